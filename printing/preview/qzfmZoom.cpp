// The preview's zoom dialog.
#include "printing/preview/qzfmZoom.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSUtl.h"
#include "printing/preview/qzfmMnPg.h"

IMPLEMENT_CLASS(TfmZoom)

int qzZoomDlgHelpContext = 0;

namespace {

constexpr int kFactors[8] = {500, 200, 150, 100, 75, 50, 25, 10};
const char* const sqzFontSample = "AaBbCcDdEeXxYyZz";
const TRect kMonitorScreen(12, 10, 170, 93);

}  // namespace

TfmZoom::TfmZoom(TComponent* AOwner) : TCustomqzPSForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetClientWidth(470);
  SetClientHeight(300);
  gbxZoomTo = PlaceControl<TGroupBox>(this, this, "gbxZoomTo", 6, 6, 220, 250);
  TRadioButton** radios[13] = {&rbtn500,       &rbtn200,       &rbtn150,      &rbtn100,       &rbtn75,
                               &rbtn50,        &rbtn25,        &rbtn10,       &rbtnPageWidth, &rbtnWholePage,
                               &rbtnTwoPages,  &rbtnFourPages, &rbtnManyPages};
  const char* names[13] = {"rbtn500",       "rbtn200",       "rbtn150",      "rbtn100",      "rbtn75",
                           "rbtn50",        "rbtn25",        "rbtn10",       "rbtnPageWidth", "rbtnWholePage",
                           "rbtnTwoPages",  "rbtnFourPages", "rbtnManyPages"};
  for (int i = 0; i < 13; ++i) {
    const int col = i < 8 ? 0 : 1, row = i < 8 ? i : i - 8;
    TRadioButton* r = PlaceControl<TRadioButton>(this, gbxZoomTo, names[i], 10 + col * 100, 18 + row * 22, 96, 18);
    r->SetTag(i);
    r->SetOnClick(TNotifyEvent(this, &TfmZoom::rbtnClick));
    *radios[i] = r;
  }
  for (int i = 0; i < 8; ++i) Radio(i)->SetCaption(IntToStr(kFactors[i]) + "%");
  btnManyPages = PlaceControl<TSpeedButton>(this, gbxZoomTo, "btnManyPages", 110, 126, 23, 22);
  btnManyPages->SetOnClick(TNotifyEvent(this, &TfmZoom::btnManyPagesClick));
  lblPercent = PlaceControl<TLabel>(this, gbxZoomTo, "lblPercent", 10, 200, 60, 13);
  lblPercent->SetOnClick(TNotifyEvent(this, &TfmZoom::lblPercentClick));
  bvlPercentHolder = PlaceControl<TBevel>(this, gbxZoomTo, "bvlPercentHolder", 76, 196, 80, 21);
  bvlPercentHolder->SetVisible(false);
  gbxPreview = PlaceControl<TGroupBox>(this, this, "gbxPreview", 232, 6, 232, 250);
  bvlPreviewHolder = PlaceControl<TBevel>(this, gbxPreview, "bvlPreviewHolder", 24, 18, 183, 123);
  bvlPreviewHolder->SetVisible(false);
  auto* separator = PlaceControl<TPanel>(this, gbxPreview, "pnlSeparator", 8, 148, 216, 2);
  separator->SetCaption("");
  stxtFontPreview = PlaceControl<TStaticText>(this, gbxPreview, "stxtFontPreview", 8, 156, 200, 16);
  bvlFontPreviewHolder = PlaceControl<TBevel>(this, gbxPreview, "bvlFontPreviewHolder", 9, 176, 214, 54);
  bvlFontPreviewHolder->SetVisible(false);
  btnOK = PlaceControl<TButton>(this, this, "btnOK", 230, 266, 75, 25);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = PlaceControl<TButton>(this, this, "btnCancel", 310, 266, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = PlaceControl<TButton>(this, this, "btnHelp", 390, 266, 75, 25);
  const bool help = qzZoomDlgHelpContext != 0;
  btnHelp->SetVisible(help);
  if (!help) {
    btnCancel->SetLeft(390);
    btnOK->SetLeft(310);
  }
  // The many-pages glyph: a small page.
  ilStub = new TCustomImageList(this, 16, 16);
  ilStub->SetName("ilStub");
  std::unique_ptr<TBitmap> glyph(CreatePageStubGlyph());
  ilStub->AddMasked(glyph.get(), clNone);
  btnManyPages->SetGlyph(glyph.get());
  fPreview = new TqzPreview(this);
  fPreview->SetName("HiddenPreview");
  fPreview->SetVisible(false);
  fPreview->SetMinZoomFactor(10);
  fPreview->SetParent(this);
}

TfmZoom::~TfmZoom() = default;

TRadioButton* TfmZoom::Radio(int Tag) const {
  TRadioButton* all[13] = {rbtn500,      rbtn200,      rbtn150,       rbtn100,       rbtn75,
                           rbtn50,       rbtn25,       rbtn10,        rbtnPageWidth, rbtnWholePage,
                           rbtnTwoPages, rbtnFourPages, rbtnManyPages};
  return Tag >= 0 && Tag < 13 ? all[Tag] : nullptr;
}

void TfmZoom::CreateControls() {
  sePercent = new TqzPSSpinEdit(this);
  sePercent->SetName("sePercent");
  sePercent->SetParent(gbxZoomTo);
  sePercent->SetBoundsRect(bvlPercentHolder->BoundsRect());
  sePercent->SetMinValue(fPreview->MinZoomFactor());
  sePercent->SetMaxValue(fPreview->MaxZoomFactor());
  sePercent->SetValue(fPreview->ZoomFactor());
  sePercent->SetLegendText("%");
  sePercent->SetOnSpinKeyPress(TKeyPressEvent(this, &TfmZoom::PercentKeyPress));
  sePercent->SetOnExit(TNotifyEvent(this, &TfmZoom::PercentExit));
  sePercent->SetOnChange(TNotifyEvent(this, &TfmZoom::PercentChange));
  sePercent->SetOnButtonClick(TqzPSSpinButtonClickEvent(this, &TfmZoom::PercentButtonClick));
  lblPercent->SetFocusControl(sePercent);
  pbxPreview = new TqzPSPaintPanel(this);
  pbxPreview->SetName("pbxPreview");
  pbxPreview->SetParent(gbxPreview);
  pbxPreview->SetBoundsRect(bvlPreviewHolder->BoundsRect());
  pbxPreview->SetEdgeInner(bvNone);
  pbxPreview->SetEdgeOuter(bvNone);
  pbxPreview->SetOnPaint(TNotifyEvent(this, &TfmZoom::PaintPreview));
  pbxFontPreview = new TqzPSPaintPanel(this);
  pbxFontPreview->SetName("pbxFontPreview");
  pbxFontPreview->SetParent(gbxPreview);
  pbxFontPreview->SetBoundsRect(bvlFontPreviewHolder->BoundsRect());
  pbxFontPreview->SetEdgeInner(bvNone);
  pbxFontPreview->SetEdgeOuter(bvNone);
  pbxFontPreview->SetOnPaint(TNotifyEvent(this, &TfmZoom::PaintFontPreview));
}

void TfmZoom::AssignPreview(TqzPreview* APreview) {
  fPreview->HandleNeeded();
  fPreview->BeginUpdate();
  fPreview->SetMeasurementUnits(APreview->MeasurementUnits());
  fPreview->SetOrientation(APreview->Orientation());
  fPreview->SetOriginalPageSize(APreview->OriginalPageSize());
  fPreview->SetPageCount(APreview->PageCount());
  fPreview->SetPageXCount(APreview->PageXCount());
  fPreview->SetPageYCount(APreview->PageYCount());
  fPreview->SetBounds(0, 0, APreview->Width(), APreview->Height());
  fPreview->CancelUpdate();
  fPreview->SetZoomFactor(APreview->ZoomFactor());
  fPreview->SetZoomMode(APreview->ZoomMode());
  fPreview->UpdateLayout();
}

void TfmZoom::LoadStrings() {
  SetCaption("Zoom");
  gbxZoomTo->SetCaption(" Zoom To ");
  rbtnPageWidth->SetCaption("Page &Width");
  rbtnWholePage->SetCaption("W&hole Page");
  rbtnTwoPages->SetCaption("&Two Pages");
  rbtnFourPages->SetCaption("&Four Pages");
  rbtnManyPages->SetCaption("&Many Pages:");
  lblPercent->SetCaption("P&ercent:");
  gbxPreview->SetCaption(" Preview ");
  stxtFontPreview->SetCaption(" 12pt Times New Roman ");
  btnOK->SetCaption("OK");
  btnCancel->SetCaption("Cancel");
  btnHelp->SetCaption("&Help");
}

void TfmZoom::LoadControls() {
  fLoading = true;
  try {
    TRadioButton* chosen = nullptr;
    switch (fPreview->ZoomMode()) {
      case pzmPageWidth: chosen = rbtnPageWidth; break;
      case pzmPages: {
        const int cols = fPreview->ColCount();
        chosen = cols == 1 ? rbtnWholePage : cols == 2 ? rbtnTwoPages : cols == 4 ? rbtnFourPages : rbtnManyPages;
        break;
      }
      default:
        for (int i = 0; i < 8; ++i)
          if (kFactors[i] == fPreview->ZoomFactor()) chosen = Radio(i);
        break;
    }
    for (int i = 0; i < 13; ++i) Radio(i)->SetChecked(Radio(i) == chosen);
    fChosen = chosen;
    sePercent->SetValue(fPreview->ZoomFactor());
    rbtnTwoPages->SetEnabled(fPreview->PageCount() > 1);
    rbtnFourPages->SetEnabled(fPreview->PageCount() > 3);
  } catch (...) {
    fLoading = false;
    throw;
  }
  fLoading = false;
}

bool TfmZoom::Execute() {
  LoadStrings();
  LoadControls();
  fModified = false;
  return ShowModal() == mrOk && fModified;
}

void TfmZoom::DoShow() {
  TCustomqzPSForm::DoShow();
  // The chosen zoom gets the focus; with none chosen the percent box, so that
  // no radio button is checked by taking the focus.
  TWinControl* focus = fChosen ? static_cast<TWinControl*>(fChosen) : sePercent->Edit();
  if (focus->CanFocus()) SetActiveControl(focus);
}

void TfmZoom::EndUpdate() {
  if (fUpdateCount > 0 && --fUpdateCount == 0) {
    pbxPreview->Invalidate();
    pbxFontPreview->Invalidate();
  }
}

void TfmZoom::ApplyZoomFactor(int Factor) {
  const bool loading = fLoading;
  fLoading = true;
  sePercent->SetValue(Factor);
  fLoading = loading;
  fPreview->SetZoomFactor(Factor);
  pbxPreview->Invalidate();
  pbxFontPreview->Invalidate();
}

void TfmZoom::rbtnClick(TObject* Sender) {
  if (fLoading) return;
  auto* control = dynamic_cast<TControl*>(Sender);
  if (!control) return;
  const int t = int(control->Tag());
  if (t >= 0 && t < 8) {
    fPreview->SetZoomMode(pzmNone);
    ApplyZoomFactor(kFactors[t]);
  } else if (t >= 8 && t <= 11) {
    if (t == 8)
      fPreview->SetZoomMode(pzmPageWidth);
    else {
      const int cols = t == 9 ? 1 : 2, rows = t == 11 ? 2 : 1;
      fPreview->SetZoomMode(pzmPages);
      fPreview->SetPageXYCount(cols, rows);
      fPreview->UpdateLayout();
    }
    ApplyZoomFactor(fPreview->ZoomFactor());
  } else if (t == 12)
    ApplyZoomFactor(fPreview->ZoomFactor());
  fModified = true;
}

void TfmZoom::PercentKeyPress(TObject*, WideChar& Key) {
  if (Key == VK_RETURN) {
    Key = 0;
    fPreview->SetZoomMode(pzmNone);
    ApplyZoomFactor(sePercent->GetAsInteger());
    fModified = true;
  }
}

void TfmZoom::PercentExit(TObject*) {
  if (sePercent->GetAsInteger() != fPreview->ZoomFactor()) ApplyZoomFactor(sePercent->GetAsInteger());
}

void TfmZoom::PercentChange(TObject*) {
  if (!fLoading) fModified = true;
}

void TfmZoom::PercentButtonClick(TObject*, int) {
  BeginUpdate();
  ApplyZoomFactor(sePercent->GetAsInteger());
  fLoading = true;
  for (int i = 0; i < 8; ++i)
    if (kFactors[i] == fPreview->ZoomFactor()) Radio(i)->SetChecked(true);
  fLoading = false;
  fModified = true;
  EndUpdate();
}

void TfmZoom::lblPercentClick(TObject*) {
  if (sePercent->Edit()->CanFocus()) sePercent->Edit()->SetFocus();
}

void TfmZoom::btnManyPagesClick(TObject*) {
  const TPoint size = fPreview->PageSizeInPixels();
  const int min = fPreview->MinZoomFactor();
  const int colLimit = std::max(1, fPreview->Width() / std::max(1, MulDiv(size.X, min, 100)));
  const int rowLimit = std::max(1, fPreview->Height() / std::max(1, MulDiv(size.Y, 2 * min, 100)));
  int cols = std::min(colLimit, 3), rows = std::min(rowLimit, 2);
  const TPoint origin = btnManyPages->ClientToScreen(TPoint(0, btnManyPages->Height()));
  if (!ShowPageChooser(ilStub, 0, origin, cols, rows, colLimit, rowLimit, btnManyPages->Height())) return;
  fPreview->SetZoomMode(pzmPages);
  fPreview->SetPageXYCount(cols, rows);
  fPreview->UpdateLayout();
  if (rbtnManyPages->Checked()) {
    ApplyZoomFactor(fPreview->ZoomFactor());
    fModified = true;
  } else
    rbtnManyPages->SetChecked(true);
}

// --- the samples ---

TRect TfmZoom::ScaledWindowRect() const {
  TRect work;
  GetDesktopWorkArea(work);
  const int w = std::max(1, MulDiv(138, fOwnerSize.X, std::max(1, work.Width())));
  const int h = std::max(1, MulDiv(79, fOwnerSize.Y, std::max(1, work.Height())));
  const int sw = kMonitorScreen.Width(), sh = kMonitorScreen.Height();
  // Fitted into the screen with its aspect ratio, centred along the other direction.
  int fw, fh;
  if (w * sh >= h * sw) {
    fw = sw;
    fh = std::max(1, MulDiv(h, sw, w));
  } else {
    fh = sh;
    fw = std::max(1, MulDiv(w, sh, h));
  }
  const int left = kMonitorScreen.Left + (sw - fw) / 2, top = kMonitorScreen.Top + (sh - fh) / 2;
  return TRect(left, top, left + fw, top + fh);
}

void TfmZoom::DrawMonitor(TCanvas* Canvas) {
  HDC dc = Canvas->Handle();
  TRect body(kMonitorScreen.Left - 8, kMonitorScreen.Top - 7, kMonitorScreen.Right + 8, kMonitorScreen.Bottom + 12);
  DrawEdge(dc, body, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  TRect bezel = kMonitorScreen;
  InflateRect(bezel, 2, 2);
  DrawEdge(dc, bezel, EDGE_SUNKEN, BF_RECT);
  Canvas->Brush()->SetColor(clBlack);
  Canvas->FillRect(kMonitorScreen);
  // The power light and the stand.
  Canvas->Brush()->SetColor(clLime);
  Canvas->FillRect(TRect(body.Right - 14, body.Bottom - 8, body.Right - 10, body.Bottom - 5));
  TRect neck((body.Left + body.Right) / 2 - 10, body.Bottom, (body.Left + body.Right) / 2 + 10, body.Bottom + 6);
  DrawEdge(dc, neck, EDGE_RAISED, BF_LEFT | BF_RIGHT | BF_MIDDLE);
  TRect foot((body.Left + body.Right) / 2 - 30, body.Bottom + 6, (body.Left + body.Right) / 2 + 30, body.Bottom + 12);
  DrawEdge(dc, foot, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

void TfmZoom::PaintPreview(TObject*) {
  if (fUpdateCount > 0) return;
  TCanvas* c = pbxPreview->Canvas();
  HDC dc = c->Handle();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(pbxPreview->ClientRect());
  DrawMonitor(c);
  const TRect win = ScaledWindowRect();
  TRect frame = win;
  HBRUSH dark = GetSysColorBrush(COLOR_3DDKSHADOW);
  FrameRect(dc, frame, dark);
  InflateRect(frame, -1, -1);
  FrameRect(dc, frame, dark);
  InflateRect(frame, -1, -1);
  c->Brush()->SetColor(clBtnShadow);
  c->FillRect(frame);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, frame.Left, frame.Top, frame.Right, frame.Bottom);
  fPreview->LayoutPages(fPreview->TopPos(), fPreview->ContentWidth(), fPreview->ContentHeight());
  const int pw = std::max(1, fPreview->Width());
  for (int i = 0; i < fPreview->PageCount(); ++i) {
    const TRect b = fPreview->Pages(i)->Bounds();
    TRect r(MulDiv(b.Left, win.Width(), pw), MulDiv(b.Top, win.Width(), pw), MulDiv(b.Right, win.Width(), pw),
            MulDiv(b.Bottom, win.Width(), pw));
    OffsetRect(r, win.Left + (r.Width() < win.Width() ? 1 : 0), win.Top + 4);
    TRect meet;
    if (IntersectRect(meet, r, win)) DrawEdge(dc, r, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE | BF_MONO);
  }
  RestoreDC(dc, saved);
}

void TfmZoom::PaintFontPreview(TObject*) {
  if (fUpdateCount > 0) return;
  TCanvas* c = pbxFontPreview->Canvas();
  TRect r = pbxFontPreview->ClientRect();
  r.Top += 2;
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWindowText);
  c->FrameRect(r);
  InflateRect(r, -1, -1);
  c->Brush()->SetColor(clWindow);
  c->FillRect(r);
  String text;
  for (int i = 0; i < 7; ++i) text += (i ? "\r\n" : "") + String(sqzFontSample);
  c->Font()->SetName("Times New Roman");
  c->Font()->SetSize(int(std::lround(fPreview->ZoomFactor() * 12 / 100.0)));
  c->Font()->SetColor(clWindowText);
  c->Brush()->SetStyle(bsClear);
  SelectObject(c->Handle(), c->Font()->Handle());
  SetTextColor(c->Handle(), ColorToRGB(clWindowText));
  PSDrawText(c->Handle(), text, r, DT_CENTER | DT_TOP | DT_NOPREFIX);
}

bool ShowZoomDialog(TqzPreview* APreview) {
  if (!APreview) return false;
  std::unique_ptr<TfmZoom> dialog(new TfmZoom(nullptr));
  dialog->CreateControls();
  dialog->AssignPreview(APreview);
  if (auto* owner = dynamic_cast<TControl*>(APreview->Owner()))
    dialog->SetOwnerAreaSize(TPoint(owner->Width(), owner->Height()));
  else
    dialog->SetOwnerAreaSize(TPoint(APreview->Width(), APreview->Height()));
  if (!dialog->Execute()) return false;
  TqzPreview* hidden = dialog->HiddenPreview();
  // Each mode takes only what belongs to it, so that page width stays page
  // width and a number of pages is not turned into a fixed factor.
  switch (hidden->ZoomMode()) {
    case pzmPageWidth: APreview->SetZoomMode(pzmPageWidth); break;
    case pzmPages:
      APreview->SetPageXYCount(hidden->ColCount(), hidden->GetVisibleRowCount());
      APreview->SetZoomMode(pzmPages);
      APreview->UpdateLayout();
      break;
    default:
      APreview->SetZoomMode(pzmNone);
      APreview->SetZoomFactor(hidden->ZoomFactor());
      break;
  }
  return true;
}
