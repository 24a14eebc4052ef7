// The blob editor and its popup.
// One family of the extended classic editors: their interface is qzExEdtr.h,
// their shared resources and routines are in qzExEdtr.cpp.
#include "classic/editors/qzExEdtr.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "classic/editors/qzCommon.h"
#include "classic/editors/qzEdStr.h"
#include "classic/editors/qzUtils.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// Blob editor and blob popup
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzBlobEditViewData)
IMPLEMENT_CLASS(TCustomqzBlobPopup)
IMPLEMENT_CLASS(TqzInplaceBlobEdit)

Integer qzBlobIconIndex(TqzBlobEditKind Kind, bool Empty) {
  Integer index = 1;
  switch (Kind) {
    case bekMemo: index = 3; break;
    case bekPict: index = 5; break;
    case bekOle: index = 7; break;
    case bekBlob: index = 1; break;
  }
  return Empty ? index - 1 : index;
}

TClass TqzInplaceBlobEditMeta::GetViewDataClass() const { return TqzBlobEditViewData::StaticClass(); }

void TqzInplaceBlobEditMeta::FillButtonViewData(TqzDropDownEditViewData* ViewData) const {
  TqzInplaceDropDownEditMeta::FillButtonViewData(ViewData);
  auto* d = static_cast<TqzBlobEditViewData*>(ViewData);
  if ((d->BlobEditKind == bekOle || d->BlobEditKind == bekBlob) && d->ButtonCount > 0) d->Buttons[0].Kind = bkEllipsis;
}

bool TqzInplaceBlobEditMeta::DrawContent(HDC DC, const TRect& Rect, bool OwnWindow, TqzEditViewData* ViewData) const {
  auto* d = static_cast<TqzBlobEditViewData*>(ViewData);
  if (d->BlobPaintStyle == bpsIcon && d->Images) {
    if (!d->MeasureOnly) {
      if (!d->Transparent) FillRect(DC, Rect, d->Brush);
      const Integer index = qzBlobIconIndex(d->BlobEditKind, d->IsEmpty);
      if (index >= 0 && index < d->Images->Count())
        DrawImageListItem(DC, (Rect.Left + Rect.Right - d->Images->Width()) / 2,
                          (Rect.Top + Rect.Bottom - d->Images->Height()) / 2, d->Images, index);
    }
    d->Transparent = true;
    d->Value = Variant(String());
  } else {
    d->Layout = 3;
    d->EndEllipsis = true;
  }
  return TqzInplaceDropDownEditMeta::DrawContent(DC, Rect, OwnWindow, ViewData);
}

// The memo of a blob popup: its keys go to the popup first, and losing the
// focus to anything but the popup closes the popup.
class TqzBlobPopupMemo : public TMemo {
  DECLARE_CLASS(TqzBlobPopupMemo, TMemo)
 public:
  explicit TqzBlobPopupMemo(TCustomqzBlobPopup* Popup) : TMemo(nullptr), fPopup(Popup) {
    SetBorderStyle(bsNone);
  }

  void CreateHandleDone() override {
    TMemo::CreateHandleDone();
    ApplyScrollBars();
  }

  // The bars the popup asks for: with HideScrollBars only while the text
  // does not fit, else always.
  void ApplyScrollBars() {
    const TScrollStyle bars = fPopup->ScrollBars();
    SetScrollBars(bars);
    TextControl().SetScrollBars(bars == ssHorizontal || bars == ssBoth, bars == ssVertical || bars == ssBoth,
                                fPopup->HideScrollBars());
  }

  void WndProc(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        Word key = static_cast<Word>(Message.WParam);
        fPopup->PopupKeyDown(key, KeyDataToShiftState(Message.LParam));
        if (key == 0) return;
        break;
      }
      case WM_CHAR: {
        WideChar key = static_cast<WideChar>(Message.WParam);
        fPopup->PopupKeyPress(key);
        if (key == 0) return;
        Message.WParam = key;
        break;
      }
      case WM_GETDLGCODE:
        TMemo::WndProc(Message);
        if (fPopup->WantTabs()) {
          Message.Result |= DLGC_WANTTAB;
        } else {
          Message.Result &= ~DLGC_WANTTAB;
        }
        if (!fPopup->WantReturns()) Message.Result &= ~DLGC_WANTALLKEYS;
        return;
      case WM_CONTEXTMENU:
        fPopup->ShowContextMenu(Message);
        if (Message.Result != 0) return;
        break;
      case WM_KILLFOCUS: {
        TMemo::WndProc(Message);
        const HWND to = reinterpret_cast<HWND>(Message.WParam);
        if (!fPopup->HandleAllocated() || to != fPopup->Handle()) fPopup->Perform(WM_KILLFOCUS, Message.WParam, 0);
        return;
      }
      default: break;
    }
    TMemo::WndProc(Message);
  }

 private:
  TCustomqzBlobPopup* fPopup;
};

IMPLEMENT_CLASS(TqzBlobPopupMemo)

namespace {

// The frame on each side as the popup's sizing counts it.
Integer BlobFrameWidth(TqzPopupBorder Border) {
  switch (Border) {
    case pbFrame3D: return 4;
    case pbFlat: return 2;
    default: return 1;
  }
}

Integer AcceleratorOf(const String& Caption) {
  const size_t amp = Caption.find('&');
  if (amp == String::npos || amp + 1 >= Caption.size()) return 0;
  return std::toupper(static_cast<unsigned char>(Caption[amp + 1]));
}

}  // namespace

TCustomqzBlobPopup::TCustomqzBlobPopup(TComponent* AOwner)
    : TqzInplacePopupControl(AOwner), fClipboardFormat(CF_PICTURE) {
  SetIsPopupControl(true);
  SetTabStop(true);
  SetParentColor(false);
  SetVisible(false);
  SetBounds(Left(), Top(), 185, 89);
  // The panel and the grip are drawn here after the base frame.
  fMemo = new TqzBlobPopupMemo(this);
  fMemo->SetParent(this);
  fMemo->SetOnChange(TNotifyEvent(this, &TCustomqzBlobPopup::PictureChanged));
}

TCustomqzBlobPopup::~TCustomqzBlobPopup() {
  if (fPicture) fPicture->SetOnChange(nullptr);
  delete fMemo;
}

TqzInplaceBlobEdit* TCustomqzBlobPopup::Editor() const { return dynamic_cast<TqzInplaceBlobEdit*>(OwnerControl()); }

bool TCustomqzBlobPopup::EditorCanModify() const {
  TqzInplaceEdit* e = OwnerControl();
  return !e || e->CanModify();
}

TCustomTextControl* TCustomqzBlobPopup::Memo() const { return fBlobEditKind == bekMemo ? fMemo : nullptr; }

TPicture* TCustomqzBlobPopup::Picture() {
  if (!fPicture) {
    fPicture = std::make_unique<TPicture>();
    fPicture->SetOnChange(TNotifyEvent(this, &TCustomqzBlobPopup::PictureChanged));
  }
  return fPicture.get();
}

String TCustomqzBlobPopup::Text() { return fBlobEditKind == bekMemo ? fMemo->Text() : String(); }

void TCustomqzBlobPopup::SetText(const String& Value) {
  fInternalChange = true;
  fMemo->SetText(Value);
  fInternalChange = false;
}

void TCustomqzBlobPopup::SetBlobEditKind(TqzBlobEditKind Value) {
  if (fBlobEditKind == Value) return;
  fBlobEditKind = Value;
  fMemo->SetVisible(Value == bekMemo);
  if (HandleAllocated()) RecreateWnd();
}

void TCustomqzBlobPopup::SetReadOnly(bool Value) {
  fReadOnly = Value;
  fButtons = Value ? TqzBlobPopupButtons{qzbbClose} : TqzBlobPopupButtons{qzbbOK, qzbbCancel};
  fMemo->SetReadOnly(Value);
  RepaintPanel();
}

void TCustomqzBlobPopup::SetSizeable(bool Value) {
  if (fSizeable == Value) return;
  fSizeable = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomqzBlobPopup::SetCharCase(TEditCharCase Value) {
  fCharCase = Value;
  fMemo->SetCharCase(Value);
}

void TCustomqzBlobPopup::SetMaxLength(Integer Value) {
  fMaxLength = Value;
  SetTextLimit(Value);
}

void TCustomqzBlobPopup::SetScrollBars(TScrollStyle Value) {
  fScrollBars = Value;
  fMemo->ApplyScrollBars();
}

void TCustomqzBlobPopup::SetHideScrollBars(bool Value) {
  fHideScrollBars = Value;
  fMemo->ApplyScrollBars();
}

void TCustomqzBlobPopup::SetSelectionBar(bool Value) {
  fSelectionBar = Value;
  LayoutMemo();
}

void TCustomqzBlobPopup::SetWordWrap(bool Value) {
  fWordWrap = Value;
  fMemo->SetWordWrap(Value);
}

void TCustomqzBlobPopup::SetAutoSize(bool Value) {
  if (fAutoSize == Value) return;
  fAutoSize = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomqzBlobPopup::SetTextLimit(Integer Limit) { fMemo->SetMaxLength(Limit); }
Integer TCustomqzBlobPopup::GetSelLength() { return fMemo->SelLength(); }
Integer TCustomqzBlobPopup::GetSelStart() { return fMemo->SelStart(); }
String TCustomqzBlobPopup::GetSelText() { return fMemo->SelText(); }

void TCustomqzBlobPopup::SetSelLength(Integer Value) {
  fMemo->SetSelStart(0);
  fMemo->SetSelLength(Value);
  fMemo->Perform(EM_SCROLLCARET);
}

void TCustomqzBlobPopup::SetSelStart(Integer Value) { fMemo->SetSelStart(Value); }

// The memo shows the text in its case already (the text control converts it).
void TCustomqzBlobPopup::ApplyCharCase() {}

bool TCustomqzBlobPopup::Modified() {
  return fBlobEditKind == bekMemo ? fMemo->Modified() : fPictureModified;
}

void TCustomqzBlobPopup::SetModified(bool Value) {
  fMemo->SetModified(Value);
  fPictureModified = Value;
  if (fOKEnabled != Value) {
    fOKEnabled = Value;
    RepaintPanel();
  }
}

void TCustomqzBlobPopup::TextChanged() {
  if (fOnChange) fOnChange(this);
  const bool modified = Modified();
  if (fOKEnabled != modified) {
    fOKEnabled = modified;
    RepaintPanel();
  }
}

void TCustomqzBlobPopup::DoResize() {
  if (ResizeHook) ResizeHook(this);
}

void TCustomqzBlobPopup::SaveBlobText() {
  if (!fSaved && Modified() && SaveHook) {
    const TNotifyEvent hook = SaveHook;
    hook(this);
  }
  fSaved = true;
}

void TCustomqzBlobPopup::CloseByButton(TqzBlobPopupButton Button) {
  if (Button == qzbbCancel || Button == qzbbClose) fSaved = true;
  ClosePopup();
  if (Button == qzbbOK) SaveBlobText();
}

void TCustomqzBlobPopup::ClosePopup() {
  if (fTracking || GetCapture() == (HandleAllocated() ? Handle() : nullptr)) {
    fTracking = false;
    fPressedButton = -1;
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  }
  const bool visible = HandleAllocated() && IsWindowVisible(Handle());
  if (fBlobEditKind == bekMemo) fBlobText = fMemo->Text();
  if (visible) DoResize();
  TqzInplacePopupControl::ClosePopup();
  if (fAlwaysSaveText) SaveBlobText();
}

void TCustomqzBlobPopup::ShowPopup() {
  TqzInplacePopupControl::ShowPopup();
  fSaved = false;
  if (fBlobEditKind == bekMemo) {
    fMemo->HandleNeeded();
    ::SetFocus(fMemo->Handle());
  } else if (HandleAllocated()) {
    ::SetFocus(Handle());
  }
}

void TCustomqzBlobPopup::CalcButtonMetrics() {
  TBitmap measure(1, 1);
  TCanvas* c = measure.Canvas();
  c->Font()->Assign(Font());
  const TqzPopupBorder border = PopupBorderStyle();
  fTopGap = border == pbSingle || border == pbFlat ? 2 : 4;
  fGripWidth = fSizeable ? GetSystemMetrics(SM_CXVSCROLL) : c->TextWidth("0");
  const Integer textHeight = c->TextHeight("Wg");
  fMargin = textHeight / 3;
  fSpacing = c->TextWidth("0");
  fButtonHeight = MulDiv(textHeight, 20, 13);
  fButtonWidth = 0;
  fButtonCount = 0;
  for (int b = qzbbOK; b <= qzbbClose; ++b) {
    if (!fButtons.Contains(TqzBlobPopupButton(b))) continue;
    fButtonWidth = std::max<Integer>(fButtonWidth, c->TextWidth(qzPopupButtonCaptions[size_t(b)] + "00"));
    ++fButtonCount;
  }
  fPanelHeight = 2 * fMargin + fTopGap + fButtonHeight;
}

void TCustomqzBlobPopup::CalcMinSize(Integer& Width, Integer& Height) {
  CalcButtonMetrics();
  Width = 2 * fGripWidth + (fButtonWidth + fSpacing) * fButtonCount + 2 * FrameWidth() - fSpacing + 2;
  Height = 3 * GetSystemMetrics(SM_CYHSCROLL) + fPanelHeight;
}

void TCustomqzBlobPopup::PlaceAndSize(TPoint P, Integer W, Integer H) {
  fHScroll = fVScroll = 0;
  Integer minW = 0, minH = 0;
  CalcMinSize(minW, minH);
  fCorner = 3;
  bool rightOf = true, below = true;
  TRect e;
  if (TqzInplaceEdit* editor = OwnerControl(); editor && editor->HandleAllocated()) {
    GetWindowRect(editor->Handle(), e);
  } else {
    e = TRect(P.X, P.Y, P.X, P.Y);
  }
  TRect area;
  GetWorkAreaAt(P, area);
  CalcButtonMetrics();
  const Integer maxW = area.Width();
  const Integer maxH = std::max<Integer>(area.Bottom - P.Y, P.Y - e.Height() - area.Top);
  const Integer b = 2 * BlobFrameWidth(PopupBorderStyle());
  const Integer v = fTopGap + 2 * fMargin + fButtonHeight + b;
  Integer iw = W - b, ih = H - v;
  if (fBlobEditKind == bekPict && fAutoSize && HasPicture()) {
    const Integer pw = fPicture->Width(), ph = fPicture->Height();
    iw = pw;
    ih = ph;
    if (b + iw > maxW) {
      iw = maxW - b;
      ih = Integer(Int64(ph) * iw / pw);
    }
    if (v + ih > maxH) {
      ih = maxH - v;
      iw = Integer(Int64(pw) * ih / ph);
    }
  }
  const Integer width = std::min(std::max(b + iw, minW), maxW);
  const Integer height = std::min(std::max(v + ih, minH), maxH);
  TRect r(P.X, P.Y, P.X + width, P.Y + height);
  if (width > e.Width() && r.Right > area.Right && area.Right - e.Left < e.Right - area.Left) {
    OffsetRect(r, -(width - e.Width()), 0);
    rightOf = false;
  }
  if (r.Bottom > area.Bottom && area.Bottom - e.Bottom < e.Top - area.Top) {
    OffsetRect(r, 0, -(height + e.Height()));
    below = false;
  }
  fCorner = rightOf ? (below ? 3 : 1) : (below ? 2 : 0);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  if (HandleAllocated()) RecalcNonClient(Handle());
  LayoutMemo();
}

TRect TCustomqzBlobPopup::PanelRect() {
  TRect w;
  if (HandleAllocated()) {
    GetWindowRect(Handle(), w);
  } else {
    w = BoundsRect();
  }
  const TRect ins = qzPopupFrameInsets(PopupBorderStyle(), Shadow() ? ShadowSize() : 0);
  const TRect inner(ins.Left, ins.Top, w.Width() - ins.Right, w.Height() - ins.Bottom);
  if (fCorner <= 1) return TRect(inner.Left, inner.Top, inner.Right, inner.Top + fPanelHeight);
  return TRect(inner.Left, inner.Bottom - fPanelHeight, inner.Right, inner.Bottom);
}

TRect TCustomqzBlobPopup::ButtonRect(TqzBlobPopupButton Button) {
  if (!fButtons.Contains(Button)) return TRect();
  const TRect panel = PanelRect();
  const Integer top = fCorner <= 1 ? panel.Top + fMargin : panel.Top + fTopGap + fMargin;
  Integer right = panel.Right - fGripWidth;
  for (int b = qzbbClose; b >= qzbbOK; --b) {
    if (!fButtons.Contains(TqzBlobPopupButton(b))) continue;
    const TRect r(right - fButtonWidth, top, right, top + fButtonHeight);
    if (b == Button) return r;
    right -= fButtonWidth + fSpacing;
  }
  return TRect();
}

Integer TCustomqzBlobPopup::ButtonAtPoint(TPoint P) {
  if (!HandleAllocated()) return -1;
  TRect w;
  GetWindowRect(Handle(), w);
  const TPoint p(P.X - w.Left, P.Y - w.Top);
  for (int b = qzbbOK; b <= qzbbClose; ++b)
    if (ButtonRect(TqzBlobPopupButton(b)).Contains(p)) return b;
  return -1;
}

void TCustomqzBlobPopup::RepaintPanel() {
  if (HandleAllocated() && IsWindowVisible(Handle())) SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

void TCustomqzBlobPopup::PaintPanel(HDC DC) {
  const TRect panel = PanelRect();
  const TqzPopupBorder border = PopupBorderStyle();
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(DC, panel, face);
  // The separator along the client side of the panel.
  TRect line = panel;
  if (fCorner <= 1) {
    line.Top = line.Bottom - 2;
  } else {
    line.Bottom = line.Top + 2;
  }
  if (border == pbFrame3D) {
    DrawEdge(DC, line, EDGE_RAISED, fCorner <= 1 ? BF_BOTTOM : BF_TOP);
  } else {
    DrawEdge(DC, line, BDR_RAISEDINNER | BDR_SUNKENOUTER, fCorner <= 1 ? BF_BOTTOM : BF_TOP);
  }
  HGDIOBJ oldFont = SelectObject(DC, Font()->Handle());
  SetBkMode(DC, TRANSPARENT);
  for (int b = qzbbOK; b <= qzbbClose; ++b) {
    TRect r = ButtonRect(TqzBlobPopupButton(b));
    if (r.IsEmpty()) continue;
    const bool pressed = fPressedButton == b && fOverPressed;
    const bool enabled = b != qzbbOK || fOKEnabled;
    if (border == pbSingle || border == pbFlat) {
      FillRect(DC, r, face);
      TRect edge = r;
      DrawEdge(DC, edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    } else if (border == pbFrame3D) {
      TRect edge = r;
      DrawEdge(DC, edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    } else {
      TRect edge = r;
      DrawFrameControl(DC, edge, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? UINT(DFCS_PUSHED) : 0u));
    }
    SetTextColor(DC, ColorToRGB(enabled ? clBtnText : clBtnShadow));
    if (pressed) OffsetRect(r, 1, 1);
    DrawText(DC, qzPopupButtonCaptions[size_t(b)], r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(DC, oldFont);
  if (fSizeable) {
    TRect grip = panel;
    DrawCornerGrip(DC, grip, fCorner);
  }
}

Integer TCustomqzBlobPopup::HitTest(TPoint Screen, Integer Default) {
  if (!fSizeable || fTracking || !HandleAllocated()) return Default;
  TRect w;
  GetWindowRect(Handle(), w);
  const Integer shadow = Shadow() ? ShadowSize() : 0;
  const TPoint p(Screen.X - w.Left, Screen.Y - w.Top);
  const Integer ww = w.Width() - shadow, wh = w.Height() - shadow;
  if (p.X >= ww || p.Y >= wh) return Default;  // the shadow
  const Integer gx = GetSystemMetrics(SM_CXVSCROLL), gy = GetSystemMetrics(SM_CYHSCROLL);
  const Integer frame = GetSystemMetrics(SM_CYDLGFRAME);
  const bool left = fCorner == 0 || fCorner == 2, top = fCorner <= 1;
  const bool inGripX = left ? p.X < gx : p.X >= ww - gx;
  const bool inGripY = top ? p.Y < gy : p.Y >= wh - gy;
  if (inGripX && inGripY) {
    static constexpr Integer grips[] = {HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT};
    return grips[fCorner];
  }
  if (top ? p.Y < frame : p.Y >= wh - frame) return top ? HTTOP : HTBOTTOM;
  if (left ? p.X < frame : p.X >= ww - frame) return left ? HTLEFT : HTRIGHT;
  return Default == HTNOWHERE ? HTBORDER : Default;
}

void TCustomqzBlobPopup::SizeTo(TPoint Screen) {
  Integer minW = 0, minH = 0;
  CalcMinSize(minW, minH);
  const Integer dx = Screen.X - fSizingFrom.X, dy = Screen.Y - fSizingFrom.Y;
  TRect r = fSizingRect;
  const Integer hit = fSizingHit;
  const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  if (left) r.Left = std::min(r.Left + dx, r.Right - minW);
  if (right) r.Right = std::max(r.Right + dx, r.Left + minW);
  if (top) r.Top = std::min(r.Top + dy, r.Bottom - minH);
  if (bottom) r.Bottom = std::max(r.Bottom + dy, r.Top + minH);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TCustomqzBlobPopup::TrackButton(TPoint Screen) {
  const bool over = ButtonAtPoint(Screen) == fPressedButton;
  if (over == fOverPressed) return;
  fOverPressed = over;
  RepaintPanel();
}

void TCustomqzBlobPopup::LayoutMemo() {
  if (!HandleAllocated()) return;
  const TRect client = ClientRect();
  fMemo->SetBounds(0, 0, client.Width(), client.Height());
  if (fMemo->HandleAllocated())
    fMemo->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(fSelectionBar ? 9 : 1, 1));
}

void TCustomqzBlobPopup::CreateParams(TCreateParams& Params) {
  TqzInplacePopupControl::CreateParams(Params);
  Params.Style &= ~WS_BORDER;
  Params.WindowClassStyle |= CS_SAVEBITS;
  if (fBlobEditKind == bekPict && !fAutoSize) Params.Style |= WS_HSCROLL | WS_VSCROLL;
}

void TCustomqzBlobPopup::CreateWnd() {
  fCreating = true;
  TqzInplacePopupControl::CreateWnd();
  CalcButtonMetrics();
  RecalcNonClient(Handle());
  fMemo->SetVisible(fBlobEditKind == bekMemo);
  fMemo->SetColor(Color());
  fMemo->ApplyScrollBars();
  fMemo->Font()->Assign(Font());
  LayoutMemo();
  SetTextLimit(fMaxLength);
  SetModified(fKeptModified);
  fCreating = false;
  UpdateScrollBars();
}

void TCustomqzBlobPopup::DestroyWnd() {
  fKeptModified = Modified();
  TqzInplacePopupControl::DestroyWnd();
}

void TCustomqzBlobPopup::Resize() {
  TqzInplacePopupControl::Resize();
  LayoutMemo();
  if (fBlobEditKind == bekPict) ScrollTo(fHScroll, fVScroll);
}

void TCustomqzBlobPopup::Paint() {
  if (fBlobEditKind != bekPict) return;
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(Color());
  if (!HasPicture()) {
    canvas->FillRect(client);
    return;
  }
  TGraphic* graphic = fPicture->Graphic();
  const TRect pic = fAutoSize ? qzPictureRect(client, graphic->Width(), graphic->Height(), true, false)
                              : Bounds(-fHScroll, -fVScroll, graphic->Width(), graphic->Height());
  if (graphic->Transparent()) {
    if (!fTransparentBitmap) fTransparentBitmap = std::make_unique<TBitmap>();
    SetBitmapSize(fTransparentBitmap.get(), client.Width(), client.Height());
    TCanvas* b = fTransparentBitmap->Canvas();
    b->Brush()->SetColor(Color());
    b->FillRect(client);
    graphic->Draw(b, pic);
    canvas->Draw(0, 0, fTransparentBitmap.get());
  } else {
    graphic->Draw(canvas, pic);
    HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, pic.Left, pic.Top, pic.Right, pic.Bottom);
    canvas->FillRect(client);
    RestoreDC(dc, saved);
  }
}

void TCustomqzBlobPopup::UpdateScrollBars() {
  if (!HandleAllocated() || fBlobEditKind != bekPict || fAutoSize) return;
  const TRect client = ClientRect();
  const Integer pw = HasPicture() ? fPicture->Width() : 0, ph = HasPicture() ? fPicture->Height() : 0;
  TScrollInfo info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  info.nMax = client.Width() >= pw ? 0 : pw - 1;
  info.nPage = UINT(client.Width());
  info.nPos = fHScroll;
  SetScrollInfo(Handle(), SB_HORZ, info, true);
  info.nMax = client.Height() >= ph ? 0 : ph - 1;
  info.nPage = UINT(client.Height());
  info.nPos = fVScroll;
  SetScrollInfo(Handle(), SB_VERT, info, true);
}

void TCustomqzBlobPopup::ScrollTo(Integer X, Integer Y) {
  const TRect client = ClientRect();
  const Integer pw = HasPicture() ? fPicture->Width() : 0, ph = HasPicture() ? fPicture->Height() : 0;
  X = std::max<Integer>(0, std::min<Integer>(X, pw - client.Width()));
  Y = std::max<Integer>(0, std::min<Integer>(Y, ph - client.Height()));
  if (X == fHScroll && Y == fVScroll) return;
  fHScroll = X;
  fVScroll = Y;
  Invalidate();
  UpdateScrollBars();
}

void TCustomqzBlobPopup::Scroll(int Bar, WPARAM Code) {
  if (!HasPicture()) return;
  const bool horz = Bar == SB_HORZ;
  const TRect client = ClientRect();
  const Integer size = horz ? fPicture->Width() : fPicture->Height();
  const Integer page = horz ? client.Width() : client.Height();
  const Integer line = horz ? GetSystemMetrics(SM_CXHSCROLL) : GetSystemMetrics(SM_CYVSCROLL);
  Integer pos = horz ? fHScroll : fVScroll;
  switch (LOWORD(Code)) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      const Integer p = static_cast<Smallint>(HIWORD(Code));
      pos = p > 0 ? p + 1 : 0;
      if (p > 0 && size - pos > page) pos &= ~3;
      break;
    }
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = size; break;
    case SB_ENDSCROLL:
      if (!horz && GetCapture() == Handle()) ReleaseCapture();
      return;
    default: return;
  }
  if (horz) {
    ScrollTo(pos, fVScroll);
  } else {
    ScrollTo(fHScroll, pos);
  }
}

void TCustomqzBlobPopup::PictureChanged(TObject* Sender) {
  if (Sender == fMemo) {
    // The memo's text changed.
    if (!fCreating && !fInternalChange) TextChanged();
    return;
  }
  if (!HandleAllocated() || fBlobEditKind != bekPict) return;
  if (fGraphicTransparency != gtDefault && HasPicture()) {
    fPicture->SetOnChange(nullptr);
    fPicture->Graphic()->SetTransparent(fGraphicTransparency == gtTransparent);
    fPicture->SetOnChange(TNotifyEvent(this, &TCustomqzBlobPopup::PictureChanged));
  }
  if (!fInternalChange) {
    fPictureModified = true;
    TextChanged();
  }
  Invalidate();
  UpdateScrollBars();
  RepaintPanel();
}

void TCustomqzBlobPopup::PictureEdited() {
  Invalidate();
  fPictureModified = true;
  TextChanged();
  RepaintPanel();
}

void TCustomqzBlobPopup::CopyToClipboard() {
  if (fBlobEditKind == bekMemo) {
    fMemo->CopyToClipboard();
  } else if (HasPicture()) {
    Clipboard()->Assign(fPicture.get());
  }
}

void TCustomqzBlobPopup::CutToClipboard() {
  if (fBlobEditKind == bekMemo) {
    fMemo->CutToClipboard();
    return;
  }
  if (!HasPicture()) return;
  CopyToClipboard();
  if (!fReadOnly && EditorCanModify()) {
    fPicture->Assign(nullptr);
    PictureEdited();
  }
}

void TCustomqzBlobPopup::PasteFromClipboard() {
  if (fReadOnly) return;
  if (fBlobEditKind == bekMemo) {
    fMemo->PasteFromClipboard();
    return;
  }
  if (!Clipboard()->HasFormat(fClipboardFormat)) return;
  try {
    if (EditorCanModify()) Picture()->Assign(Clipboard());
    PictureEdited();
  } catch (...) {
    ClosePopup();
    throw;
  }
}

void TCustomqzBlobPopup::ClearPicture() {
  if (fBlobEditKind != bekPict || !HasPicture() || fReadOnly) return;
  fPicture->Assign(nullptr);
  PictureEdited();
}

void TCustomqzBlobPopup::LoadPicture() {
  if (fReadOnly || fBlobEditKind != bekPict) return;
  TOpenPictureDialog dialog(nullptr);
  if (!fPictureFilter.empty()) dialog.SetFilter(fPictureFilter);
  if (dialog.Execute() && EditorCanModify()) {
    try {
      Picture()->LoadFromFile(dialog.FileName());
      PictureEdited();
    } catch (...) {
      ClosePopup();
      throw;
    }
  }
  ShowPopup();
}

void TCustomqzBlobPopup::SavePicture() {
  if (fBlobEditKind != bekPict || !HasPicture()) return;
  TSavePictureDialog dialog(nullptr);
  TGraphicClass cls = fPicture->Graphic()->ClassType();
  dialog.SetFilter(!fPictureFilter.empty() ? fPictureFilter : GraphicFilter(cls));
  dialog.SetDefaultExt(GraphicExtension(cls));
  if (dialog.Execute()) fPicture->SaveToFile(dialog.FileName());
  ShowPopup();
}

namespace {

// Tags of the memo's menu items, beyond the picture commands.
enum : NativeInt { kMemoUndo = 100, kMemoRedo, kMemoCut, kMemoCopy, kMemoPaste, kMemoDelete, kMemoSelectAll };

}  // namespace

void TCustomqzBlobPopup::MenuItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  switch (item->Tag()) {
    case ptbCut: CutToClipboard(); break;
    case ptbCopy: CopyToClipboard(); break;
    case ptbPaste: PasteFromClipboard(); break;
    case ptbDelete: ClearPicture(); break;
    case ptbLoad: LoadPicture(); break;
    case ptbSave: SavePicture(); break;
    case kMemoUndo: fMemo->Perform(EM_UNDO); break;
    case kMemoRedo: fMemo->Perform(EM_REDO); break;
    case kMemoCut: fMemo->Perform(WM_CUT); break;
    case kMemoCopy: fMemo->Perform(WM_COPY); break;
    case kMemoPaste: fMemo->Perform(WM_PASTE); break;
    case kMemoDelete: fMemo->Perform(WM_CLEAR); break;
    case kMemoSelectAll: fMemo->SelectAll(); break;
    default: break;
  }
}

void TCustomqzBlobPopup::ShowContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  for (TControl* c = this; c; c = c->Parent())
    if (c->PopupMenu()) return;
  TqzInplaceBlobEdit* editor = Editor();
  const bool picture = fBlobEditKind == bekPict;
  if (picture && editor && !editor->ShowPicturePopup()) return;
  if (!fMenu) fMenu = new TPopupMenu(this);
  fMenu->Items()->Clear();
  fMenu->SetImages(picture ? qzToolImages() : nullptr);
  auto add = [this](const String& caption, TShortCut shortCut, bool enabled, NativeInt tag, int image) {
    TMenuItem* item = NewItem(caption, shortCut, false, enabled, TNotifyEvent(this, &TCustomqzBlobPopup::MenuItemClick));
    item->SetImageIndex(image);
    item->SetTag(tag);
    fMenu->Items()->Add(item);
  };
  TPoint pt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  if (picture) {
    const bool has = HasPicture();
    add(qzToolCaptions[ptbCut], ShortCut('X', TShiftState{ssCtrl}), has && !fReadOnly, ptbCut, ptbCut);
    add(qzToolCaptions[ptbCopy], ShortCut('C', TShiftState{ssCtrl}), has, ptbCopy, ptbCopy);
    add(qzToolCaptions[ptbPaste], ShortCut('V', TShiftState{ssCtrl}),
        !fReadOnly && Clipboard()->HasFormat(fClipboardFormat), ptbPaste, ptbPaste);
    add(qzToolCaptions[ptbDelete], 0, has && !fReadOnly, ptbDelete, ptbDelete);
    if (!editor || editor->ShowExPopupItems()) {
      fMenu->Items()->Add(NewLine());
      add(qzToolCaptions[ptbLoad], 0, !fReadOnly, ptbLoad, ptbLoad);
      add(qzToolCaptions[ptbSave], 0, has, ptbSave, ptbSave);
    }
    if (pt.X == -1 && pt.Y == -1) pt = ClientToScreen(TPoint(0, 0));
  } else {
    const bool selection = fMemo->SelLength() > 0;
    add(qzMemoMenuCaptions[0], 0, fMemo->Perform(EM_CANUNDO) != 0, kMemoUndo, -1);
    add(qzMemoMenuCaptions[1], 0, fMemo->Perform(EM_CANREDO) != 0, kMemoRedo, -1);
    fMenu->Items()->Add(NewLine());
    add(qzMemoMenuCaptions[2], 0, selection && !fReadOnly, kMemoCut, -1);
    add(qzMemoMenuCaptions[3], 0, selection, kMemoCopy, -1);
    add(qzMemoMenuCaptions[4], 0, !fReadOnly && fMemo->Perform(EM_CANPASTE) != 0, kMemoPaste, -1);
    add(qzMemoMenuCaptions[5], 0, selection && !fReadOnly, kMemoDelete, -1);
    fMenu->Items()->Add(NewLine());
    add(qzMemoMenuCaptions[6], 0, fMemo->SelLength() != fMemo->TextControl().TextLength(), kMemoSelectAll, -1);
    if (pt.X == -1 && pt.Y == -1) {
      TPoint caret = fMemo->TextControl().PosFromChar(fMemo->TextControl().CaretIndex());
      caret.X = std::min(caret.X, fMemo->ClientWidth());
      pt = fMemo->ClientToScreen(caret);
    }
  }
  fMenu->SetPopupComponent(this);
  fMenu->Popup(pt.X, pt.Y);
  Message.Result = 1;
}

void TCustomqzBlobPopup::PopupKeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt), ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  TqzInplaceBlobEdit* editor = Editor();
  auto dropPendingChar = [this] {
    TMsg pending;
    const HWND wnd = fBlobEditKind == bekMemo && fMemo->HandleAllocated() ? fMemo->Handle() : Handle();
    PeekMessage(pending, wnd, WM_CHAR, WM_SYSCHAR, PM_REMOVE);
  };
  if (Key == VK_TAB && !fWantTabs && editor && editor->ClassType()->IsInplace()) {
    ClosePopup();
    editor->SelectAdjacentColumn(shift);
    Key = 0;
    dropPendingChar();
    return;
  }
  if ((alt && (Key == VK_UP || Key == VK_DOWN)) || (Key == VK_F4 && !alt)) {
    ClosePopup();
    SetModified(false);
    Key = 0;
    return;
  }
  const bool cancelAccel = alt && (Key == AcceleratorOf(qzPopupButtonCaptions[qzbbCancel]) ||
                                   Key == AcceleratorOf(qzPopupButtonCaptions[qzbbClose]));
  if (Key == VK_ESCAPE || cancelAccel) {
    SetModified(false);
    CloseByButton(qzbbCancel);
    if (cancelAccel) dropPendingChar();
    Key = 0;
    return;
  }
  const bool okAccel = alt && fButtons.Contains(qzbbOK) && Key == AcceleratorOf(qzPopupButtonCaptions[qzbbOK]);
  if ((Key == VK_RETURN && (ctrl || !fWantReturns || fBlobEditKind == bekPict)) || okAccel) {
    // Ctrl+Enter and the accelerator in a read-only popup close it like Close.
    CloseByButton(fButtons.Contains(qzbbOK) ? qzbbOK : qzbbClose);
    dropPendingChar();
    Key = 0;
    return;
  }
  if (fBlobEditKind == bekPict) {
    if (Key == VK_INSERT && shift) {
      PasteFromClipboard();
      Key = 0;
    } else if (Key == VK_INSERT && ctrl) {
      CopyToClipboard();
      Key = 0;
    } else if (Key == VK_DELETE && shift) {
      CutToClipboard();
      Key = 0;
    }
  }
}

void TCustomqzBlobPopup::PopupKeyPress(WideChar& Key) {
  if ((Key == 10 && fButtons.Contains(qzbbOK)) || (Key == VK_TAB && !fWantTabs)) {
    Key = 0;
    return;
  }
  if (fBlobEditKind == bekPict) {
    switch (Key) {
      case 3: CopyToClipboard(); Key = 0; break;
      case 22: PasteFromClipboard(); Key = 0; break;
      case 24: CutToClipboard(); Key = 0; break;
      default: break;
    }
  }
}

void TCustomqzBlobPopup::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_COLORCHANGED:
      // The memo shows the popup's colour at every opening, not only the first.
      TqzInplacePopupControl::WndProc(Message);
      fMemo->SetColor(Color());
      return;
    case WM_NCCALCSIZE: {
      TqzInplacePopupControl::WndProc(Message);
      if (auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)) {
        TRect& r = params->rgrc[0];
        if (fCorner <= 1) {
          r.Top = std::min(r.Bottom, r.Top + fPanelHeight);
        } else {
          r.Bottom = std::max(r.Top, r.Bottom - fPanelHeight);
        }
        if (fBlobEditKind == bekPict && !fAutoSize && HandleAllocated()) {
          const NativeInt style = GetWindowLongPtr(Handle(), GWL_STYLE);
          if (style & WS_VSCROLL) r.Right -= GetSystemMetrics(SM_CXVSCROLL);
          if (style & WS_HSCROLL) r.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
        }
      }
      return;
    }
    case WM_NCPAINT:
      TqzInplacePopupControl::WndProc(Message);
      if (HandleAllocated()) {
        HDC dc = GetWindowDC(Handle());
        PaintPanel(dc);
        ReleaseDC(Handle(), dc);
      }
      return;
    case WM_NCHITTEST: {
      TqzInplacePopupControl::WndProc(Message);
      const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      if (Message.Result != HTCLIENT && Message.Result != HTHSCROLL && Message.Result != HTVSCROLL)
        Message.Result = HitTest(p, Message.Result == HTNOWHERE ? HTBORDER : Message.Result);
      return;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      const Integer button = ButtonAtPoint(p);
      if (button >= 0 && (button != qzbbOK || fOKEnabled)) {
        fPressedButton = button;
        fOverPressed = true;
        fTracking = true;
        SetCapture(Handle());
        RepaintPanel();
        return;
      }
      if (fSizeable && Message.WParam >= HTLEFT && Message.WParam <= HTBOTTOMRIGHT) {
        // The window system of this platform has no sizing loop of its own.
        fSizingHit = Integer(Message.WParam);
        fSizingFrom = p;
        fSizingRect = BoundsRect();
        SetCapture(Handle());
        return;
      }
      TqzInplacePopupControl::WndProc(Message);
      return;
    }
    case WM_MOUSEMOVE:
      if (fSizingHit != 0) {
        SizeTo(ClientToScreen(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam))));
        return;
      }
      if (fTracking) {
        TrackButton(ClientToScreen(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam))));
        return;
      }
      break;
    case WM_LBUTTONUP:
      if (fSizingHit != 0) {
        fSizingHit = 0;
        if (GetCapture() == Handle()) ReleaseCapture();
        return;
      }
      if (fTracking) {
        const TPoint p = ClientToScreen(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
        const Integer pressed = fPressedButton;
        fTracking = false;
        fPressedButton = -1;
        fOverPressed = false;
        if (GetCapture() == Handle()) ReleaseCapture();
        RepaintPanel();
        if (pressed >= 0 && ButtonAtPoint(p) == pressed) CloseByButton(TqzBlobPopupButton(pressed));
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(Message.LParam) != Handle()) fSizingHit = 0;
      if (fTracking && reinterpret_cast<HWND>(Message.LParam) != Handle()) {
        fTracking = false;
        fPressedButton = -1;
        RepaintPanel();
      }
      break;
    case WM_KILLFOCUS: {
      // The focus going to the memo stays inside the popup.
      const HWND to = reinterpret_cast<HWND>(Message.WParam);
      if (to && HandleAllocated() && IsChild(Handle(), to)) {
        TCustomControl::WndProc(Message);
        return;
      }
      break;
    }
    case WM_HSCROLL:
      Scroll(SB_HORZ, Message.WParam);
      return;
    case WM_VSCROLL:
      Scroll(SB_VERT, Message.WParam);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      Word key = static_cast<Word>(Message.WParam);
      PopupKeyDown(key, KeyDataToShiftState(Message.LParam));
      if (key == 0) return;
      break;
    }
    case WM_CHAR: {
      WideChar key = static_cast<WideChar>(Message.WParam);
      PopupKeyPress(key);
      if (key == 0) return;
      break;
    }
    case WM_GETDLGCODE:
      TqzInplacePopupControl::WndProc(Message);
      Message.Result |= DLGC_WANTARROWS | (fWantTabs ? DLGC_WANTTAB : 0);
      if (fWantReturns) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_CONTEXTMENU:
      TqzInplacePopupControl::WndProc(Message);
      ShowContextMenu(Message);
      return;
    case WM_ERASEBKGND:
      if (fBlobEditKind == bekPict) {
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TqzInplacePopupControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Blob editor
// ---------------------------------------------------------------------------

TqzInplaceBlobEdit::TqzInplaceBlobEdit(TComponent* AOwner)
    : TqzInplaceDropDownEdit(AOwner, StaticClass()), fPictureClipboardFormat(CF_PICTURE) {
  SetForwardKeysToPopup(false);
  SetClickOpensPopup(true);
}

TqzInplaceBlobEdit::~TqzInplaceBlobEdit() {
  if (fPopup) {
    fPopup->SaveHook = nullptr;
    fPopup->ResizeHook = nullptr;
  }
}

bool TqzInplaceBlobEdit::IsEmptyValue(const Variant& Value) {
  return VarIsNull(Value) || VarIsEmpty(Value) || ((VarIsStr(Value) || VarIsBytes(Value)) && VarToStr(Value).empty());
}

void TqzInplaceBlobEdit::DoAssignPicture(TPicture*& Picture) {
  if (fOnAssignPicture) fOnAssignPicture(this, Picture);
}

TGraphicClass TqzInplaceBlobEdit::GetGraphicClass() {
  TGraphicClass cls = fPictureGraphicClass;
  if (fOnGetGraphicClass) fOnGetGraphicClass(this, cls);
  return cls;
}

void TqzInplaceBlobEdit::PopupResized(Integer Width, Integer Height) {
  fPopupWidth = Width;
  fPopupHeight = Height;
  if (PopupResizedHook) PopupResizedHook(this);
}

void TqzInplaceBlobEdit::PopupSizeChanged(TObject*) {
  if (fPopup) PopupResized(fPopup->Width(), fPopup->Height());
}

void TqzInplaceBlobEdit::SetEditValue(const Variant& Value) {
  fBlobData = VarIsNull(Value) || VarIsEmpty(Value) ? String() : VarToStr(Value);
  Invalidate();
}

void TqzInplaceBlobEdit::GetDataValue(Variant& Value, bool) {
  String text;
  GetValueText(text);
  Value = Variant(text);
}

void TqzInplaceBlobEdit::GetEditValue(Variant& Value) {
  if (fBlobEditKind == bekPict) {
    if (!fTempPicture) fTempPicture = std::make_unique<TPicture>();
    LoadPictureFromVariant(fTempPicture.get(), fPictureGraphicClass, VarFromBytes(fBlobData));
    TPicture* picture = fTempPicture.get();
    DoAssignPicture(picture);
    Value = VarFromObject(picture ? picture->Graphic() : nullptr);
    return;
  }
  if (fBlobData.empty()) {
    Value = Variant::Null();
  } else if (fBlobEditKind == bekMemo) {
    Value = Variant(fBlobData);
  } else {
    Value = VarFromBytes(fBlobData);
  }
}

bool TqzInplaceBlobEdit::PopupFocused() {
  if (!fPopup || !fPopup->HandleAllocated()) return false;
  const HWND focus = GetFocus();
  return focus && (focus == fPopup->Handle() || IsChild(fPopup->Handle(), focus));
}

TqzEditViewData* TqzInplaceBlobEdit::CreateViewData(bool FromData) {
  auto* d = static_cast<TqzBlobEditViewData*>(TqzInplaceDropDownEdit::CreateViewData(FromData));
  d->Focused = d->Focused && !ClassType()->IsInplace() && !PopupFocused();
  d->BlobEditKind = fBlobEditKind;
  d->BlobPaintStyle = fBlobPaintStyle;
  if (fBlobPaintStyle == bpsIcon) {
    d->Images = qzBlobImages();
    d->IsEmpty = FromData ? IsEmptyValue(d->Value) : fBlobData.empty();
  }
  return d;
}

void TqzInplaceBlobEdit::SetBlobData(const String& Value) {
  if (fBlobData == Value) return;
  TCustomqzContainer* host = Container();
  if (host && host->InitEdit()) {
    fBlobData = Value;
  } else if (CanModify()) {
    fBlobData = Value;
    Change();
  }
  Invalidate();
}

void TqzInplaceBlobEdit::SetBlobEditKind(TqzBlobEditKind Value) {
  fBlobEditKind = Value;
  StyleChanged();
}

void TqzInplaceBlobEdit::SetBlobPaintStyle(TqzBlobPaintStyle Value) {
  fBlobPaintStyle = Value;
  Invalidate();
}

void TqzInplaceBlobEdit::AssignText(const String& S) {
  SetAssigning(true);
  SetValueText(S);
  SetAssigning(false);
}

void TqzInplaceBlobEdit::DropDown() {
  if ((fPopup && fPopup->HandleAllocated() && IsWindowVisible(fPopup->Handle())) ||
      (ActiveList() && ActiveList()->Focused()))
    return;
  DoDropDown();
  if (fBlobEditKind == bekOle || fBlobEditKind == bekBlob) return;
  if (!fPopup) {
    fPopup = std::make_unique<TCustomqzBlobPopup>(nullptr);
    fPopup->SetOwnerControl(this);
  }
  TCustomqzBlobPopup* p = fPopup.get();
  SetActiveList(p);
  p->SetColor(Color());
  p->Font()->Assign(Font());
  p->SetBlobText(String());
  p->SetSaved(false);
  p->SetBlobEditKind(fBlobEditKind);
  p->SetPopupBorderStyle(GetEffectivePopupBorder());
  p->SetShadow(Style()->Shadow());
  p->SetSizeable(fSizeablePopup);
  p->SetAlwaysSaveText(fAlwaysSaveText);
  p->SetCharCase(fMemoCharCase);
  p->SetHideScrollBars(fMemoHideScrollBars);
  p->SetMaxLength(fMemoMaxLength);
  p->SetOEMConvert(fMemoOEMConvert);
  p->SetScrollBars(fMemoScrollBars);
  p->SetSelectionBar(fMemoSelectionBar);
  p->SetWantReturns(fMemoWantReturns);
  p->SetWantTabs(fMemoWantTabs);
  p->SetWordWrap(fMemoWordWrap);
  p->SetAutoSize(fPictureAutoSize);
  p->SetClipboardFormat(fPictureClipboardFormat);
  p->SetGraphicClass(GetGraphicClass());
  p->SetGraphicTransparency(fPictureTransparency);
  p->SetPictureFilter(fPictureFilter);
  if (fBlobEditKind == bekPict) {
    try {
      LoadPictureFromVariant(p->Picture(), p->GraphicClass(), VarFromBytes(fBlobData));
    } catch (...) {
      p->Picture()->Assign(nullptr);
      throw;
    }
  } else {
    p->SetText(fBlobData);
  }
  p->SetReadOnly(!IsEditable());
  p->SetModified(false);
  p->SaveHook = TNotifyEvent(this, &TqzInplaceBlobEdit::CloseBlobPopup);
  p->ResizeHook = TNotifyEvent(this, &TqzInplaceBlobEdit::PopupSizeChanged);
  const TPoint below = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top() + Height())) : TPoint(Left(), Top() + Height());
  p->PlaceAndSize(below, fPopupWidth, fPopupHeight);
  PlacePopup(p, false);
  SetListVisible(true);
  p->ShowPopup();
}

void TqzInplaceBlobEdit::CloseBlobPopup(TObject*) {
  if (!fPopup) return;
  fPopup->SaveHook = nullptr;
  if (!CanModify()) return;
  if (fBlobEditKind == bekMemo) {
    SetBlobData(fPopup->BlobText());
    if (fBlobPaintStyle == bpsText) AssignText(fBlobData);
  } else if (fBlobEditKind == bekPict) {
    if (!fPopup->HasPicture()) {
      SetBlobData(String());
      fPictureGraphicClass = nullptr;
    } else {
      fPictureGraphicClass = fPopup->Picture()->Graphic()->ClassType();
      String bytes;
      SavePictureToString(fPopup->Picture(), bytes);
      SetBlobData(bytes);
    }
  }
  SetModified(true);
}

void TqzInplaceBlobEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (ClassType()->IsInplace()) {
    if (Key == VK_LEFT) SelectAdjacentColumn(true);
    if (Key == VK_RIGHT) SelectAdjacentColumn(false);
  }
  if (Key == VK_DELETE) Key = 0;
  TqzInplaceDropDownEdit::KeyDown(Key, Shift);
}

void TqzInplaceBlobEdit::KeyPress(WideChar& Key) {
  if (fPopup && fPopup->HandleAllocated() && IsWindowVisible(fPopup->Handle()) && PopupFocused() &&
      fPopup->Text().empty()) {
    TCustomTextControl* memo = fPopup->Memo();
    PostMessage(memo && memo->HandleAllocated() ? memo->Handle() : fPopup->Handle(), WM_CHAR, Key, 0);
  }
  Key = 0;
}

void TqzInplaceBlobEdit::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    TqzInplaceDropDownEdit::WndProc(Message);
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return;
  }
  TqzInplaceDropDownEdit::WndProc(Message);
}
