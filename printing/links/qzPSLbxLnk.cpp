#include "printing/links/qzPSLbxLnk.h"

#include <algorithm>

#include "foundation/kvClasses.h"
#include "platform/gui/Gdi.h"
#include "printing/base/qzPSForm.h"
#include "printing/base/qzPSGlbl.h"
#include "printing/base/qzPSUtl.h"

IMPLEMENT_CLASS(TCustomqzListBoxReportLinkControl)
IMPLEMENT_CLASS(TqzListBoxReportLink)
IMPLEMENT_CLASS(TqzLBxReportLinkDesignWindow)

TCustomqzListBoxReportLinkControl::TCustomqzListBoxReportLinkControl(TComponent* AOwner)
    : TqzCustomListBoxReportLink(AOwner) {
  RestoreDefaults();
  SetRebuildNeeded(false);
}

void TCustomqzListBoxReportLinkControl::Assign(const TPersistent* Source) {
  TqzCustomListBoxReportLink::Assign(Source);
  if (const auto* src = dynamic_cast<const TCustomqzListBoxReportLinkControl*>(Source)) {
    fOptions = src->fOptions;
    fPaintItemsGraphics = src->fPaintItemsGraphics;
    fTransparentGraphics = src->fTransparentGraphics;
  }
}

void TCustomqzListBoxReportLinkControl::RestoreDefaults() {
  TqzCustomListBoxReportLink::RestoreDefaults();
  fOptions = TqzListBoxPaintOptions{lbxpoBorder, lbxpoHorzLines};
  fPaintItemsGraphics = false;
  fTransparentGraphics = false;
}

// The options, item graphics and their transparency, each stored only when
// it differs from its default.
void TCustomqzListBoxReportLinkControl::DefineProperties(TFiler* Filer) {
  TqzCustomListBoxReportLink::DefineProperties(Filer);
  const TqzListBoxPaintOptions byDefault{lbxpoBorder, lbxpoHorzLines};
  DefineNumberProperty(Filer, "Options", int(fOptions.Bits()), int(byDefault.Bits()),
                       [this](int v) { SetOptions(TqzListBoxPaintOptions::FromBits(std::uint32_t(v))); });
  DefineFlagProperty(Filer, "PaintItemsGraphics", fPaintItemsGraphics, false,
                     [this](bool v) { SetPaintItemsGraphics(v); });
  DefineFlagProperty(Filer, "TransparentGraphics", fTransparentGraphics, false,
                     [this](bool v) { SetTransparentGraphics(v); });
}

void TCustomqzListBoxReportLinkControl::SetOptions(TqzListBoxPaintOptions Value) {
  if (fOptions == Value) return;
  fOptions = Value;
  SetRebuildNeeded(true);
}

void TCustomqzListBoxReportLinkControl::SetPaintItemsGraphics(bool Value) {
  if (fPaintItemsGraphics == Value) return;
  fPaintItemsGraphics = Value;
  SetRebuildNeeded(true);
}

void TCustomqzListBoxReportLinkControl::SetTransparentGraphics(bool Value) {
  if (fTransparentGraphics == Value) return;
  fTransparentGraphics = Value;
  SetRebuildNeeded(true);
}

void TCustomqzListBoxReportLinkControl::SetDrawMode(TqzGridDrawMode Value) {
  TqzCustomListBoxReportLink::SetDrawMode(Value == gdmChess || Value == gdmBorrowSource ? gdmOddEven : Value);
}

TClass TCustomqzListBoxReportLinkControl::GetDataItemClass(int ACol, int ARow) {
  return fPaintItemsGraphics ? TqzReportCellImage::StaticClass() : TqzCustomListBoxReportLink::GetDataItemClass(ACol, ARow);
}

TGraphic* TCustomqzListBoxReportLinkControl::ItemGraphic(int ARow) const {
  TCustomListBox* list = GetListBox();
  if (!list || ARow < 0 || ARow >= list->Items()->Count()) return nullptr;
  try {
    return dynamic_cast<TGraphic*>(list->Items()->Objects(ARow));
  } catch (...) {
    return nullptr;  // an item whose object cannot be asked has no graphic
  }
}

bool TCustomqzListBoxReportLinkControl::GetCellHasImage(int, int ARow) {
  return fPaintItemsGraphics && ItemGraphic(ARow) != nullptr;
}

TGraphic* TCustomqzListBoxReportLinkControl::GetCellImage(int, int ARow) { return ItemGraphic(ARow); }

void TCustomqzListBoxReportLinkControl::InitializeDataItem(int ACol, int ARow, TAbstractqzReportCellData* ADataItem) {
  TqzCustomListBoxReportLink::InitializeDataItem(ACol, ARow, ADataItem);
  auto* image = dynamic_cast<TqzReportCellImage*>(ADataItem);
  if (!image) return;
  image->SetImageTransparent(fTransparentGraphics);
  image->SetImageFlag(true);
  if (TGraphic* g = ItemGraphic(ARow)) image->SetImage(g);
}

// ---------------------------------------------------------------------------
// The design window
// ---------------------------------------------------------------------------

namespace {

const char* const sqzLbxOptions = "Options";
const char* const sqzLbxColors = "Colors";
const char* const sqzLbxFonts = "Fonts";
const char* const sqzLbxBehaviors = "Behaviors";
const char* const sqzLbxShow = "Show";
const char* const sqzLbxBorder = "&Border";
const char* const sqzLbxHorzLines = "Hori&zontal Lines";
const char* const sqzLbxPaintItemGraphics = "&Paint Item Graphics";
const char* const sqzLbxTransparentGraphics = "&Transparent Graphics";
const char* const sqzLbxPreview = "Preview";
const char* const sqzLbxDrawMode = "Draw &Mode:";
const char* const sqzLbxStrict = "Strict";
const char* const sqzLbxOddEven = "Odd/Even Rows Mode";
const char* const sqzLbxTransparent = " &Transparent ";
const char* const sqzLbxColor = "Co&lor:";
const char* const sqzLbxOddColor = "Odd Co&lor:";
const char* const sqzLbxEvenColor = "E&ven Color:";
const char* const sqzLbxGridLineColor = "Gri&d Line Color:";
const char* const sqzLbxFont = "Fo&nt...";
const char* const sqzLbxOddFont = "Odd Fo&nt...";
const char* const sqzLbxEvenFont = "E&ven Font...";
const char* const sqzLbxSelection = "Selection";
const char* const sqzLbxOnlySelected = "Only &Selected";
const char* const sqzLbxMiscellaneous = "Miscellaneous";
const char* const sqzLbxAutoWidth = "Auto &Width";
const char* const sqzLbxRowAutoHeight = "Ro&w AutoHeight";

String Res(const char* const& S) { return LoadLocalizedResString(S); }

// The sample rows' texts (made on first use, freed at the unit's shutdown).
std::vector<String>* gPreviewTexts = nullptr;

bool OddEvenLook(TqzGridDrawMode Mode) { return Mode == gdmOddEven || Mode == gdmChess; }

}  // namespace

const String& TqzLBxReportLinkDesignWindow::PreviewText(int Index) {
  if (!gPreviewTexts)
    gPreviewTexts = new std::vector<String>{"Aster", "Birke", "Clematis", "Dahlie", "Eberesche", "Flieder"};
  return gPreviewTexts->at(static_cast<size_t>(Index));
}

TqzLBxReportLinkDesignWindow::TqzLBxReportLinkDesignWindow(TComponent* AOwner)
    : TStandardqzReportLinkDesignWindow(AOwner), fPreviewFont(std::make_unique<TFont>()) {
  PageControl1 = SetUpPagedForm("qzLbxReportLinkDesigner", 546, 300, 534, 254,
                                {{&tshOptions, "tshOptions"},
                                 {&tshColor, "tshColor"},
                                 {&tshFont, "tshFont"},
                                 {&tshBehaviors, "tshBehaviors"}});

  lblShow = PlaceControl<TLabel>(this, tshOptions, "lblShow", 8, 8, 120, 13);
  chbxShowBorders = PlaceControl<TCheckBox>(this, tshOptions, "chbxShowBorders", 16, 26, 200, 17);
  chbxShowBorders->SetTag(0);
  chbxShowHorzLines = PlaceControl<TCheckBox>(this, tshOptions, "chbxShowHorzLines", 16, 46, 200, 17);
  chbxShowHorzLines->SetTag(1);
  chbxPaintItemGraphics = PlaceControl<TCheckBox>(this, tshOptions, "chbxPaintItemGraphics", 16, 74, 200, 17);
  chbxTransparentGraphics = PlaceControl<TCheckBox>(this, tshOptions, "chbxTransparentGraphics", 32, 94, 184, 17);
  lblPreview = PlaceControl<TLabel>(this, tshOptions, "lblPreview", 320, 8, 120, 13);

  lblDrawMode = PlaceControl<TLabel>(this, tshColor, "lblDrawMode", 8, 12, 70, 13);
  cbxDrawMode = PlaceControl<TComboBox>(this, tshColor, "cbxDrawMode", 80, 8, 148, 22);
  cbxDrawMode->SetStyle(csOwnerDrawFixed);
  cbxDrawMode->SetItemHeight(18);
  lblDrawMode->SetFocusControl(cbxDrawMode);
  gbxTransparent = PlaceControl<TGroupBox>(this, tshColor, "gbxTransparent", 8, 40, 220, 80);
  chbxTransparent = PlaceControl<TCheckBox>(this, tshColor, "chbxTransparent", 16, 38, 14, 17);
  stTransparent = PlaceControl<TStaticText>(this, tshColor, "stTransparent", 32, 39, 90, 15);
  stTransparent->SetFocusControl(chbxTransparent);
  lblColor = PlaceControl<TLabel>(this, gbxTransparent, "lblColor", 10, 24, 70, 13);
  bvlColorHolder = PlaceControl<TBevel>(this, gbxTransparent, "bvlColorHolder", 84, 20, 126, 21);
  lblEvenColor = PlaceControl<TLabel>(this, gbxTransparent, "lblEvenColor", 10, 52, 70, 13);
  bvlEvenColorHolder = PlaceControl<TBevel>(this, gbxTransparent, "bvlEvenColorHolder", 84, 48, 126, 21);
  lblGridLinesColor = PlaceControl<TLabel>(this, tshColor, "lblGridLinesColor", 8, 134, 80, 13);
  bvlLineColorHolder = PlaceControl<TBevel>(this, tshColor, "bvlLineColorHolder", 92, 130, 136, 21);

  btnFont = PlaceControl<TButton>(this, tshFont, "btnFont", 8, 10, 90, 23);
  btnFont->SetTag(0);
  edFont = PlaceControl<TEdit>(this, tshFont, "edFont", 104, 11, 124, 21);
  btnEvenFont = PlaceControl<TButton>(this, tshFont, "btnEvenFont", 8, 42, 90, 23);
  btnEvenFont->SetTag(1);
  edEvenFont = PlaceControl<TEdit>(this, tshFont, "edEvenFont", 104, 43, 124, 21);
  for (TEdit* e : {edFont, edEvenFont}) {
    e->SetReadOnly(true);
    e->SetColor(clBtnFace);
  }

  lblSelection = PlaceControl<TLabel>(this, tshBehaviors, "lblSelection", 8, 8, 120, 13);
  chbxOnlySelected = PlaceControl<TCheckBox>(this, tshBehaviors, "chbxOnlySelected", 16, 26, 200, 17);
  lblMiscellaneous = PlaceControl<TLabel>(this, tshBehaviors, "lblMiscellaneous", 8, 54, 120, 13);
  chbxAutoWidth = PlaceControl<TCheckBox>(this, tshBehaviors, "chbxAutoWidth", 16, 72, 200, 17);
  chbxRowAutoHeight = PlaceControl<TCheckBox>(this, tshBehaviors, "chbxRowAutoHeight", 16, 92, 200, 17);

  // The sample lies on the pages' right half, above them.
  pnlPreview = PlaceControl<TPanel>(this, this, "pnlPreview", 330, 56, 198, 192);
  pnlPreview->SetColor(clWindow);
  pnlPreview->SetBevelInner(bvNone);
  pnlPreview->SetBevelOuter(bvLowered);
  pnlPreview->SetCaption("");
  ilPreview = new TImageList(this, 16, 16);
  ilPreview->SetName("ilPreview");
  {
    // The glyph of an item's graphic in the sample: a small framed picture.
    TBitmap glyph;
    glyph.SetSize(16, 16);
    TCanvas* c = glyph.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect(0, 0, 16, 16));
    c->Brush()->SetColor(TColor(0x00A000));
    c->FillRect(TRect(2, 9, 14, 14));
    c->Brush()->SetColor(TColor(0x00C0FF));
    c->FillRect(TRect(9, 3, 13, 7));
    c->Brush()->SetColor(clGray);
    c->FrameRect(TRect(1, 1, 15, 15));
    ilPreview->Add(&glyph, nullptr);
  }

  chbxShowBorders->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::chbxShowBordersClick));
  chbxShowHorzLines->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::chbxShowBordersClick));
  chbxPaintItemGraphics->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::chbxPaintItemGraphicsClick));
  chbxTransparentGraphics->SetOnClick(
      TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::chbxTransparentGraphicsClick));
  chbxTransparent->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::chbxTransparentClick));
  stTransparent->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::stTransparentClick));
  cbxDrawMode->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::cbxDrawModeClick));
  cbxDrawMode->SetOnDrawItem(TDrawItemEvent(this, &TqzLBxReportLinkDesignWindow::cbxDrawModeDrawItem));
  lblDrawMode->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::lblComboClick));
  btnFont->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::btnFontClick));
  btnEvenFont->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::btnFontClick));
  chbxOnlySelected->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::chbxOnlySelectedClick));
  chbxAutoWidth->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::chbxAutoWidthClick));
  chbxRowAutoHeight->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::chbxRowAutoHeightClick));
  PageControl1->SetOnChange(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::PageControl1Change));
  CreateStandardButtons(this, 6, 268, 540);
  CreateControls();
  PageControl1->SetActivePage(tshOptions);
  fPreviewFont->SetName("Tahoma");
}

TqzLBxReportLinkDesignWindow::~TqzLBxReportLinkDesignWindow() = default;

TqzPSColorCombo* TqzLBxReportLinkDesignWindow::CreateColorCombo(TBevel* Holder, int Tag, TColor AutoColor,
                                                                TLabel* Label) {
  auto* combo = new TqzPSColorCombo(this);
  combo->SetName(Holder->Name() == "bvlColorHolder"       ? "ccbxColor"
                 : Holder->Name() == "bvlEvenColorHolder" ? "ccbxEvenColor"
                                                          : "ccbxGridLineColor");
  combo->SetParent(Holder->Parent());
  combo->SetBoundsRect(Holder->BoundsRect());
  combo->SetTag(Tag);
  combo->SetColorTypes(ctPure);
  combo->SetShowColorName(true);
  combo->SetShowAutoColor(true);
  combo->SetAutoColor(AutoColor);
  combo->SetOnChange(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::ccbxColorChange));
  Holder->SetVisible(false);
  Label->SetFocusControl(combo);
  Label->SetOnClick(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::lblComboClick));
  return combo;
}

void TqzLBxReportLinkDesignWindow::CreateControls() {
  ccbxColor = CreateColorCombo(bvlColorHolder, 0, clWhite, lblColor);
  ccbxEvenColor = CreateColorCombo(bvlEvenColorHolder, 1, clWhite, lblEvenColor);
  ccbxGridLineColor = CreateColorCombo(bvlLineColorHolder, 2, clBlack, lblGridLinesColor);
  pbxPreview = new TqzPSPaintPanel(this);
  pbxPreview->SetName("pbxPreview");
  pbxPreview->SetParent(pnlPreview);
  pbxPreview->SetEdgeInner(bvNone);
  pbxPreview->SetEdgeOuter(bvNone);
  TRect r = pnlPreview->ClientRect();
  InflateRect(r, -1, -1);
  pbxPreview->SetBoundsRect(r);
  pbxPreview->SetOnPaint(TNotifyEvent(this, &TqzLBxReportLinkDesignWindow::pbxPreviewPaint));
}

TCustomqzListBoxReportLinkControl* TqzLBxReportLinkDesignWindow::GetListBoxLink() const {
  return dynamic_cast<TCustomqzListBoxReportLinkControl*>(ReportLink());
}

void TqzLBxReportLinkDesignWindow::LoadStrings() {
  TStandardqzReportLinkDesignWindow::LoadStrings();
  tshOptions->SetCaption(Res(sqzLbxOptions));
  tshColor->SetCaption(Res(sqzLbxColors));
  tshFont->SetCaption(Res(sqzLbxFonts));
  tshBehaviors->SetCaption(Res(sqzLbxBehaviors));
  lblShow->SetCaption(Res(sqzLbxShow));
  chbxShowBorders->SetCaption(Res(sqzLbxBorder));
  chbxShowHorzLines->SetCaption(Res(sqzLbxHorzLines));
  chbxPaintItemGraphics->SetCaption(Res(sqzLbxPaintItemGraphics));
  chbxTransparentGraphics->SetCaption(Res(sqzLbxTransparentGraphics));
  lblPreview->SetCaption(Res(sqzLbxPreview));
  lblDrawMode->SetCaption(Res(sqzLbxDrawMode));
  cbxDrawMode->Items()->Clear();
  fDrawModes.clear();
  for (const auto& [text, mode] : {std::pair{sqzLbxStrict, gdmStrict}, std::pair{sqzLbxOddEven, gdmOddEven}}) {
    cbxDrawMode->Items()->Add(Res(text));
    fDrawModes.push_back(mode);
  }
  stTransparent->SetCaption(Res(sqzLbxTransparent));
  lblColor->SetCaption(Res(sqzLbxColor));
  lblEvenColor->SetCaption(Res(sqzLbxEvenColor));
  lblGridLinesColor->SetCaption(Res(sqzLbxGridLineColor));
  btnFont->SetCaption(Res(sqzLbxFont));
  btnEvenFont->SetCaption(Res(sqzLbxEvenFont));
  lblSelection->SetCaption(Res(sqzLbxSelection));
  chbxOnlySelected->SetCaption(Res(sqzLbxOnlySelected));
  lblMiscellaneous->SetCaption(Res(sqzLbxMiscellaneous));
  chbxAutoWidth->SetCaption(Res(sqzLbxAutoWidth));
  chbxRowAutoHeight->SetCaption(Res(sqzLbxRowAutoHeight));
}

void TqzLBxReportLinkDesignWindow::LoadLinkSettings() {
  TCustomqzListBoxReportLinkControl* link = GetListBoxLink();
  if (!link) return;
  const auto it = std::find(fDrawModes.begin(), fDrawModes.end(), link->DrawMode());
  cbxDrawMode->SetItemIndex(it == fDrawModes.end() ? -1 : static_cast<int>(it - fDrawModes.begin()));
  chbxShowBorders->SetChecked(link->Options().Contains(lbxpoBorder));
  chbxShowHorzLines->SetChecked(link->Options().Contains(lbxpoHorzLines));
  chbxPaintItemGraphics->SetChecked(link->PaintItemsGraphics());
  chbxTransparentGraphics->SetChecked(link->TransparentGraphics());
  chbxTransparent->SetChecked(link->Transparent());
  chbxOnlySelected->SetChecked(link->OnlySelected());
  chbxAutoWidth->SetChecked(link->AutoWidth());
  chbxRowAutoHeight->SetChecked(link->RowAutoHeight());
  ccbxColor->SetColorValue(link->Color());
  ccbxEvenColor->SetColorValue(link->EvenColor());
  ccbxGridLineColor->SetColorValue(link->GridLineColor());
  FontToEdit(link->Font(), edFont);
  FontToEdit(link->EvenFont(), edEvenFont);
}

void TqzLBxReportLinkDesignWindow::UpdateControlsState() {
  TStandardqzReportLinkDesignWindow::UpdateControlsState();
  TCustomqzListBoxReportLinkControl* link = GetListBoxLink();
  if (!link) return;
  TCustomListBox* list = link->GetListBox();
  const bool oddEven = OddEvenLook(link->DrawMode());
  const bool opaque = !chbxTransparent->Checked();
  ccbxColor->SetEnabled(opaque);
  lblColor->SetEnabled(opaque);
  ccbxEvenColor->SetEnabled(opaque && oddEven);
  lblEvenColor->SetEnabled(opaque && oddEven);
  chbxOnlySelected->SetEnabled(!list || list->MultiSelect());
  bool graphics = !list;
  for (int i = 0; list && !graphics && i < list->Items()->Count(); ++i) graphics = link->ItemGraphic(i) != nullptr;
  chbxPaintItemGraphics->SetEnabled(graphics);
  chbxTransparentGraphics->SetEnabled(chbxPaintItemGraphics->Checked());
  lblColor->SetCaption(Res(oddEven ? sqzLbxOddColor : sqzLbxColor));
  btnFont->SetCaption(Res(oddEven ? sqzLbxOddFont : sqzLbxFont));
  btnEvenFont->SetEnabled(oddEven);
}

void TqzLBxReportLinkDesignWindow::UpdatePreview() {
  if (pbxPreview) pbxPreview->Invalidate();
}

void TqzLBxReportLinkDesignWindow::pbxPreviewPaint(TObject*) {
  PaintPreview(pbxPreview->Canvas(), pbxPreview->ClientRect());
}

void TqzLBxReportLinkDesignWindow::PaintPreview(TCanvas* ACanvas, const TRect& ARect) {
  TStandardqzReportLinkDesignWindow::PaintPreview(ACanvas, ARect);
  TCustomqzListBoxReportLinkControl* link = GetListBoxLink();
  if (!link) return;
  TRect r = ARect;
  InflateRect(r, -4, -4);
  const int h = r.Height() / 6;
  const bool border = link->GetShowBorder(), lines = link->GetShowHorzLines();
  ACanvas->Brush()->SetColor(link->GridLineColor());
  auto horz = [&](int i) { ACanvas->FillRect(TRect(r.Left, r.Top + i * h, r.Right, r.Top + i * h + 1)); };
  if (border) {
    horz(0);
    horz(6);
  }
  if (lines)
    for (int i = 1; i <= 5; ++i) horz(i);
  if (border) {
    ACanvas->FillRect(TRect(r.Left, r.Top, r.Left + 1, r.Top + 6 * h + 1));
    ACanvas->FillRect(TRect(r.Right - 1, r.Top, r.Right, r.Top + 6 * h + 1));
  }
  const int inset = border ? 1 : 0;
  for (int i = 0; i < 6; ++i) {
    TRect row(r.Left + inset, r.Top + i * h + 1, r.Right - inset, r.Top + (i + 1) * h + (!lines && i < 5 ? 1 : 0));
    if (!link->Transparent()) {
      ACanvas->Brush()->SetColor(link->GetCellColor(0, i));
      ACanvas->FillRect(row);
    }
    TRect text = row;
    if (link->PaintItemsGraphics()) {
      ilPreview->Draw(ACanvas, row.Left, row.Top + (row.Height() - ilPreview->Height()) / 2, 0);
      text.Left += ilPreview->Width() + 2;
    }
    InflateRect(text, -2, -2);
    fPreviewFont->Assign(link->GetCellFont(0, i));
    fPreviewFont->SetSize(8);
    ACanvas->SetFont(fPreviewFont.get());
    ACanvas->Brush()->SetStyle(bsClear);
    UINT flags = DT_SINGLELINE | DT_NOPREFIX;
    switch (link->TextAlignX()) {
      case taRight: flags |= DT_RIGHT; break;
      case taCenterX: flags |= DT_CENTER; break;
      default: flags |= DT_LEFT; break;
    }
    switch (link->TextAlignY()) {
      case taTop: flags |= DT_TOP; break;
      case taBottom: flags |= DT_BOTTOM; break;
      default: flags |= DT_VCENTER; break;
    }
    DrawText(ACanvas->Handle(), PreviewText(i), text, flags);
    ACanvas->Brush()->SetStyle(bsSolid);
  }
}

void TqzLBxReportLinkDesignWindow::cbxDrawModeDrawItem(TWinControl* Control, int Index, TRect Rect,
                                                       TOwnerDrawState State) {
  if (Index < 0 || static_cast<size_t>(Index) >= fDrawModes.size()) return;
  DrawTextWithImage(OwnerDrawCanvas(Control, cbxDrawMode), Rect, cbxDrawMode->Items()->Strings(Index), State,
                    static_cast<int>(fDrawModes[static_cast<size_t>(Index)]), GetDrawModeImages());
}

void TqzLBxReportLinkDesignWindow::Changed(bool Preview) {
  SetModified(true);
  if (Preview) UpdatePreview();
}

void TqzLBxReportLinkDesignWindow::chbxShowBordersClick(TObject* Sender) {
  if (IsUpdatingControls()) return;
  auto* box = static_cast<TCheckBox*>(Sender);
  TqzListBoxPaintOptions options = GetListBoxLink()->Options();
  const auto option = static_cast<TqzListBoxPaintOption>(box->Tag());
  if (box->Checked())
    options += TqzListBoxPaintOptions{option};
  else
    options -= TqzListBoxPaintOptions{option};
  GetListBoxLink()->SetOptions(options);
  Changed(true);
}

void TqzLBxReportLinkDesignWindow::chbxPaintItemGraphicsClick(TObject*) {
  if (IsUpdatingControls()) return;
  GetListBoxLink()->SetPaintItemsGraphics(chbxPaintItemGraphics->Checked());
  Changed(true);
}

void TqzLBxReportLinkDesignWindow::chbxTransparentGraphicsClick(TObject*) {
  if (IsUpdatingControls()) return;
  GetListBoxLink()->SetTransparentGraphics(chbxTransparentGraphics->Checked());
  Changed(false);
}

void TqzLBxReportLinkDesignWindow::chbxTransparentClick(TObject*) {
  if (IsUpdatingControls()) return;
  GetListBoxLink()->SetTransparent(chbxTransparent->Checked());
  Changed(true);
}

void TqzLBxReportLinkDesignWindow::cbxDrawModeClick(TObject*) {
  if (IsUpdatingControls()) return;
  const int i = cbxDrawMode->ItemIndex();
  if (i < 0 || static_cast<size_t>(i) >= fDrawModes.size()) return;
  GetListBoxLink()->SetDrawMode(fDrawModes[static_cast<size_t>(i)]);
  Changed(true);
}

void TqzLBxReportLinkDesignWindow::ccbxColorChange(TObject* Sender) {
  if (IsUpdatingControls()) return;
  auto* combo = static_cast<TqzPSColorCombo*>(Sender);
  TCustomqzListBoxReportLinkControl* link = GetListBoxLink();
  switch (combo->Tag()) {
    case 0: link->SetColor(combo->GetColorValue()); break;
    case 1: link->SetEvenColor(combo->GetColorValue()); break;
    default: link->SetGridLineColor(combo->GetColorValue()); break;
  }
  Changed(true);
}

void TqzLBxReportLinkDesignWindow::btnFontClick(TObject* Sender) {
  if (IsUpdatingControls()) return;
  TCustomqzListBoxReportLinkControl* link = GetListBoxLink();
  const bool even = static_cast<TComponent*>(Sender)->Tag() == 1;
  TFont* font = even ? link->EvenFont() : link->Font();
  TqzPSFontDialog* dialog = PSFontDialog();
  dialog->Font()->Assign(font);
  if (!dialog->Execute()) return;
  if (even)
    link->SetEvenFont(dialog->Font());
  else
    link->SetFont(dialog->Font());
  FontToEdit(font, even ? edEvenFont : edFont);
  Changed(true);
}

void TqzLBxReportLinkDesignWindow::chbxOnlySelectedClick(TObject*) {
  if (IsUpdatingControls()) return;
  GetListBoxLink()->SetOnlySelected(chbxOnlySelected->Checked());
  Changed(false);
}

void TqzLBxReportLinkDesignWindow::chbxAutoWidthClick(TObject*) {
  if (IsUpdatingControls()) return;
  GetListBoxLink()->SetAutoWidth(chbxAutoWidth->Checked());
  Changed(false);
}

void TqzLBxReportLinkDesignWindow::chbxRowAutoHeightClick(TObject*) {
  if (IsUpdatingControls()) return;
  GetListBoxLink()->SetRowAutoHeight(chbxRowAutoHeight->Checked());
  Changed(false);
}

void TqzLBxReportLinkDesignWindow::stTransparentClick(TObject*) {
  if (!chbxTransparent->CanFocus()) return;
  chbxTransparent->SetFocus();
  chbxTransparent->SetChecked(!chbxTransparent->Checked());
}

void TqzLBxReportLinkDesignWindow::lblComboClick(TObject* Sender) {
  auto* label = static_cast<TLabel*>(Sender);
  auto* combo = dynamic_cast<TCustomComboBox*>(label->FocusControl());
  if (!combo || !combo->CanFocus()) return;
  combo->SetFocus();
  combo->SetDroppedDown(true);
}

void TqzLBxReportLinkDesignWindow::PageControl1Change(TObject*) {
  if (TTabSheet* page = PageControl1->ActivePage()) lblPreview->SetParent(page);
}

namespace {
int gInitCount = 0;
}

void qzPSLbxLnkInitialization() {
  if (gInitCount++ > 0) return;
  RegisterReportLink(TqzListBoxReportLink::StaticClass(), TListBox::StaticClass(),
                     TqzLBxReportLinkDesignWindow::StaticClass());
}

void qzPSLbxLnkFinalization() {
  if (gInitCount == 0 || --gInitCount > 0) return;
  UnregisterReportLink(TqzListBoxReportLink::StaticClass(), TListBox::StaticClass(),
                       TqzLBxReportLinkDesignWindow::StaticClass());
  delete gPreviewTexts;
  gPreviewTexts = nullptr;
}
