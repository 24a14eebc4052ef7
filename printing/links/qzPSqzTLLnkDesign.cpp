// The design window of the tree list links: five pages of settings written
// into the link at once, a fonts list, and a sample tree list painted in the
// link's colours, fonts and paint options.
#include <algorithm>

#include "foundation/kvClasses.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "printing/base/qzPSForm.h"
#include "printing/base/qzPSGlbl.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/links/qzPSqzTLLnk.h"

IMPLEMENT_CLASS(TqzTLFontsListBox)
IMPLEMENT_CLASS(TqzTLReportLinkDesignWindow)

namespace {

const char* const sqzTLOptions = "Options";
const char* const sqzTLFonts = "Fonts";
const char* const sqzTLColors = "Colors";
const char* const sqzTLBehaviors = "Behaviors";
const char* const sqzTLPreviewPage = "Previe&w";
const char* const sqzTLPreview = "Preview";
const char* const sqzTLDrawMode = "Draw &Mode:";
const char* const sqzTLStrict = "Strict";
const char* const sqzTLOddEven = "Odd/Even Rows Mode";
const char* const sqzTLBorrowSource = "Borrow From Source";
const char* const sqzTLShow = "Show";
const char* const sqzTLExpandButtons = "E&xpand Buttons";
const char* const sqzTLTreeLines = "&TreeLines";
const char* const sqzTLGridLines = "Grid Lines";
const char* const sqzTLNodeGridLines = "Node Grid Lines";
const char* const sqzTLImages = "&Images";
const char* const sqzTLStateImages = "&State Images";
const char* const sqzTLBandsOnPage = "Bands";
const char* const sqzTLHeadersOnPage = "Headers";
const char* const sqzTLFootersOnPage = "Footers";
const char* const sqzTLAutoNodesExpand = "A&uto Nodes Expand";
const char* const sqzTLOnlySelected = "Only &Selected";
const char* const sqzTLExtendedSelect = "&Extended Select";
const char* const sqzTLExpandLevel = "Expand &Level:";
const char* const sqzTLTransparent = "&Transparent";
const char* const sqzTLFixedTransparent = "Fi&xed Transparent";
const char* const sqzTLColor = "Co&lor:";
const char* const sqzTLOddColor = "Odd Co&lor:";
const char* const sqzTLEvenColor = "E&ven Color:";
const char* const sqzTLPreviewColor = "&Preview Color:";
const char* const sqzTLBandColor = "&Band Color:";
const char* const sqzTLHeaderColor = "H&eader Color:";
const char* const sqzTLRowFooterColor = "&Group Footer Color:";
const char* const sqzTLGroupNodeColor = "Group &Node Color:";
const char* const sqzTLGridLineColor = "Gri&d Line Color:";
const char* const sqzTLTreeLineColor = "T&ree Line Color:";
const char* const sqzTLChangeFont = "Change Fo&nt...";
const char* const sqzTLBands = "&Bands";
const char* const sqzTLHeaders = "H&eaders";
const char* const sqzTLFooters = "Foote&rs";
const char* const sqzTLGroupFooters = "&Group Footers";
const char* const sqzTLVisible = "&Visible";
const char* const sqzTLAutoCalcPreviewLines = "A&uto Calculate Preview Lines";
const char* const sqzTLPreviewLineCount = "Preview Line Coun&t:";
const char* const sqzTLOnEveryPage = "On Every Page";
const char* const sqzTLSelection = "Selection";
const char* const sqzTLExpanding = "Expanding";
const char* const sqzTLLookAndFeel = "Look and Feel";
const char* const sqzTLRefinements = "Refinements";
const char* const sqzTLUse3DEffects = "Use &3D Effects";
const char* const sqzTLUseSoft3D = "Sof&t3D";
const char* const sqzTLTransparentGraphics = "Transparent &Graphics";
const char* const sqzTLGraphicsAsText = "Display Graphic As &Text";
const char* const sqzTLFlatCheckMarks = "F&lat CheckMarks";
const char* const sqzTLCheckMarksAsText = "&Display CheckMarks as Text";
const char* const sqzTLItemData = "Item Data";
const char* const sqzTLName = "Name";
const char* const sqzTLAxisymmetric = "Axisymmetric";
const char* const sqzTLShape = "Shape";
const char* const sqzTLRegular = "Regular";
const char* const sqzTLIrregular = "Irregular";
const char* const sqzTLCylinder = "Cylinder";
const char* const sqzTLCone = "Cone";
const char* const sqzTLPyramid = "Pyramid";
const char* const sqzTLBox = "Box";
const char* const sqzTLFreeSurface = "Free Surface";
const char* const sqzTLAxisymmetricFigure = "Axisymmetric geometry figure";
const char* const sqzTLAcuteAngledFigure = "Acute-angled geometry figure";
const char* const sqzTLExtrusionSurface = "Simple extrusion surface";
const char* const sqzTLCountIs = "Count is: %d";
const char* const sqzTLFontItems[] = {"Band Font",   "Font",        "Odd Font",     "Even Font",        "Group Node Font",
                                      "Footer Font", "Header Font", "Preview Font", "Group Footer Font"};
constexpr int kFontItemCount = 9;

String Res(const char* const& S) { return LoadLocalizedResString(S); }

// A caption without its accelerator character.
String WithoutAccel(const String& S) {
  String r;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '&' && i + 1 < S.size() && S[i + 1] != '&') continue;
    r += S[i];
  }
  return r;
}

// The width of the fonts list's caption column (computed at the first item
// drawn) and the item whose description the list's hint shows.
int gFontCaptionWidth = 0;
int gHintItem = -1;

// The option check boxes by the bit of their paint option.
TqzTreeListPaintOption OptionOf(const TComponent* C) { return static_cast<TqzTreeListPaintOption>(C->Tag()); }

}  // namespace

// --- the fonts list ---------------------------------------------------------

void TqzTLFontsListBox::WndProc(TMessage& Message) {
  // An unavailable item draws no focus rectangle at all (rather than
  // drawing it twice and counting on the XOR to cancel out).
  if (Message.Msg == CN_DRAWITEM && IsItemAvailable)
    if (auto* item = reinterpret_cast<TDrawItemStruct*>(Message.LParam))
      if (!IsItemAvailable(static_cast<int>(item->itemID))) item->itemState &= ~UINT(ODS_FOCUS);
  TListBox::WndProc(Message);
}

// --- construction -----------------------------------------------------------

TqzTLReportLinkDesignWindow::TqzTLReportLinkDesignWindow(TComponent* AOwner)
    : TStandardqzReportLinkDesignWindow(AOwner), fSampleFont(std::make_unique<TFont>()) {
  PageControl1 = SetUpPagedForm("qzTLReportLinkDesigner", 582, 434, 570, 390,
                                {{&tshOptions, "tshOptions"},
                                 {&tshColors, "tshColors"},
                                 {&tshFonts, "tshFonts"},
                                 {&tshBehaviors, "tshBehaviors"},
                                 {&tshPreview, "tshPreview"}});
  auto check = [this](TWinControl* Parent, const char* Name, int L, int T, int W, int Tag) {
    auto* c = PlaceControl<TCheckBox>(this, Parent, Name, L, T, W, 17);
    c->SetTag(Tag);
    return c;
  };
  auto label = [this](TWinControl* Parent, const char* Name, int L, int T, int W) {
    return PlaceControl<TLabel>(this, Parent, Name, L, T, W, 13);
  };

  // Options.
  lblShow = label(tshOptions, "lblShow", 8, 8, 120);
  chbxShowBands = check(tshOptions, "chbxShowBands", 16, 26, 180, tlpoBands);
  chbxShowHeaders = check(tshOptions, "chbxShowHeaders", 16, 46, 180, tlpoHeaders);
  chbxShowFooters = check(tshOptions, "chbxShowFooters", 16, 66, 180, tlpoFooters);
  chbxShowGroupFooters = check(tshOptions, "chbxShowGroupFooters", 16, 86, 180, tlpoRowFooters);
  chbxShowGrid = check(tshOptions, "chbxShowGrid", 16, 106, 180, tlpoGrid);
  chbxShowNodeGrid = check(tshOptions, "chbxShowNodeGrid", 32, 126, 164, tlpoPreviewGrid);
  chbxShowImages = check(tshOptions, "chbxShowImages", 16, 146, 180, tlpoImages);
  chbxShowStateImages = check(tshOptions, "chbxShowStateImages", 16, 166, 180, tlpoStateImages);
  chbxShowExpandButtons = check(tshOptions, "chbxShowExpandButtons", 16, 186, 180, tlpoExpandButtons);
  chbxShowTreeLines = check(tshOptions, "chbxShowTreeLines", 16, 206, 180, tlpoTreeLines);
  lblOnEveryPage = label(tshOptions, "lblOnEveryPage", 8, 236, 120);
  chbxBandsOnEveryPage = check(tshOptions, "chbxBandsOnEveryPage", 16, 254, 180, 0);
  chbxHeadersOnEveryPage = check(tshOptions, "chbxHeadersOnEveryPage", 32, 274, 164, 0);
  chbxFootersOnEveryPage = check(tshOptions, "chbxFootersOnEveryPage", 16, 294, 180, 0);
  lblPreviewWindow = label(tshOptions, "lblPreviewWindow", 306, 8, 120);

  // Colors.
  lblDrawMode = label(tshColors, "lblDrawMode", 8, 12, 70);
  cbxDrawMode = PlaceControl<TComboBox>(this, tshColors, "cbxDrawMode", 84, 8, 196, 22);
  cbxDrawMode->SetStyle(csOwnerDrawFixed);
  cbxDrawMode->SetItemHeight(18);
  lblDrawMode->SetFocusControl(cbxDrawMode);
  gbxTransparent = PlaceControl<TGroupBox>(this, tshColors, "gbxTransparent", 8, 42, 272, 98);
  chbxTransparent = PlaceControl<TCheckBox>(this, tshColors, "chbxTransparent", 16, 40, 14, 17);
  chbxTransparent->SetTag(0);
  stTransparent = PlaceControl<TStaticText>(this, tshColors, "stTransparent", 32, 41, 90, 15);
  gbxFixedTransparent = PlaceControl<TGroupBox>(this, tshColors, "gbxFixedTransparent", 8, 150, 272, 124);
  chbxFixedTransparent = PlaceControl<TCheckBox>(this, tshColors, "chbxFixedTransparent", 16, 148, 14, 17);
  chbxFixedTransparent->SetTag(1);
  stFixedTransparent = PlaceControl<TStaticText>(this, tshColors, "stFixedTransparent", 32, 149, 120, 15);
  stTransparent->SetFocusControl(chbxTransparent);
  stFixedTransparent->SetFocusControl(chbxFixedTransparent);
  auto colorRow = [&](TWinControl* Parent, const char* LabelName, const char* HolderName, int Top, TLabel*& L,
                      TBevel*& B) {
    L = label(Parent, LabelName, 10, Top + 4, 110);
    B = PlaceControl<TBevel>(this, Parent, HolderName, 124, Top, 138, 21);
  };
  colorRow(gbxTransparent, "lblColor", "bvlColorHolder", 18, lblColor, bvlColorHolder);
  colorRow(gbxTransparent, "lblEvenColor", "bvlEvenColorHolder", 44, lblEvenColor, bvlEvenColorHolder);
  colorRow(gbxTransparent, "lblPreviewColor", "bvlPreviewColorHolder", 70, lblPreviewColor, bvlPreviewColorHolder);
  colorRow(gbxFixedTransparent, "lblBandColor", "bvlBandColorHolder", 18, lblBandColor, bvlBandColorHolder);
  colorRow(gbxFixedTransparent, "lblHeaderColor", "bvlHeaderColorHolder", 44, lblHeaderColor, bvlHeaderColorHolder);
  colorRow(gbxFixedTransparent, "lblRowFooterColor", "bvlRowFooterColorHolder", 70, lblRowFooterColor,
           bvlRowFooterColorHolder);
  colorRow(gbxFixedTransparent, "lblGroupNodeColor", "bvlGroupNodeColorHolder", 96, lblGroupNodeColor,
           bvlGroupNodeColorHolder);
  lblGridLineColor = label(tshColors, "lblGridLineColor", 18, 288, 110);
  bvlGridLineColorHolder = PlaceControl<TBevel>(this, tshColors, "bvlGridLineColorHolder", 132, 284, 138, 21);
  lblTreeLineColor = label(tshColors, "lblTreeLineColor", 18, 314, 110);
  bvlTreeLineColorHolder = PlaceControl<TBevel>(this, tshColors, "bvlTreeLineColorHolder", 132, 310, 138, 21);

  // Fonts.
  lbxFonts = PlaceControl<TqzTLFontsListBox>(this, tshFonts, "lbxFonts", 8, 8, 284, 160);
  lbxFonts->SetStyle(lbOwnerDrawFixed);
  lbxFonts->SetMultiSelect(true);
  lbxFonts->SetExtendedSelect(true);
  lbxFonts->SetShowHint(true);
  lbxFonts->IsItemAvailable = [this](int Index) { return IsFontItemAvailable(Index); };
  btnChangeFont = PlaceControl<TButton>(this, tshFonts, "btnChangeFont", 8, 176, 120, 23);
  pmChangeFont = new TPopupMenu(this);
  pmChangeFont->SetName("pmChangeFont");
  miChangeFont = new TMenuItem(this);
  miChangeFont->SetName("miChangeFont");
  miChangeFont->SetShortCut(ShortCut('F', TShiftState{ssCtrl}));
  miChangeFont->SetDefault(true);
  pmChangeFont->Items()->Add(miChangeFont);
  lbxFonts->SetPopupMenu(pmChangeFont);

  // Behaviors.
  lblSelection = label(tshBehaviors, "lblSelection", 8, 8, 120);
  chbxOnlySelected = check(tshBehaviors, "chbxOnlySelected", 16, 26, 200, 0);
  chbxExtendedSelect = check(tshBehaviors, "chbxExtendedSelect", 32, 46, 184, 0);
  lblExpanding = label(tshBehaviors, "lblExpanding", 8, 74, 120);
  chbxAutoNodesExpand = check(tshBehaviors, "chbxAutoNodesExpand", 16, 92, 200, 0);
  lblExpandLevel = label(tshBehaviors, "lblExpandLevel", 32, 116, 90);
  bvlExpandLevelHolder = PlaceControl<TBevel>(this, tshBehaviors, "bvlExpandLevelHolder", 124, 112, 60, 21);
  lblRefinements = label(tshBehaviors, "lblRefinements", 8, 144, 120);
  chbxTransparentColumnGraphic =
      check(tshBehaviors, "chbxTransparentColumnGraphic", 16, 162, 220, tlpoTransparentColumnGraphic);
  chbxDisplayGraphicsAsText = check(tshBehaviors, "chbxDisplayGraphicsAsText", 16, 182, 220, tlpoGraphicAsText);
  chbxFlatCheckMarks = check(tshBehaviors, "chbxFlatCheckMarks", 16, 202, 220, tlpoFlatCheckMarks);
  chbxCheckMarksAsText = check(tshBehaviors, "chbxCheckMarksAsText", 16, 222, 220, tlpoCheckMarksAsText);
  lblLookAndFeel = label(tshBehaviors, "lblLookAndFeel", 8, 250, 120);
  chbxUse3DEffects = check(tshBehaviors, "chbxUse3DEffects", 16, 268, 200, tlpo3DEffects);
  chbxUseSoft3D = check(tshBehaviors, "chbxUseSoft3D", 32, 288, 184, tlpoSoft3D);

  // Preview.
  lblPreview = label(tshPreview, "lblPreview", 8, 8, 120);
  chbxShowPreview = check(tshPreview, "chbxShowPreview", 16, 26, 200, tlpoPreview);
  chbxAutoCalcPreviewLines = check(tshPreview, "chbxAutoCalcPreviewLines", 32, 46, 220, 0);
  lblPreviewLineCount = label(tshPreview, "lblPreviewLineCount", 32, 74, 110);
  bvlPreviewLineCountHolder = PlaceControl<TBevel>(this, tshPreview, "bvlPreviewLineCountHolder", 146, 70, 60, 21);

  // The sample, over the pages' right half.
  pnlPreview = PlaceControl<TPanel>(this, this, "pnlPreview", 312, 50, 258, 336);
  pnlPreview->SetColor(clWindow);
  pnlPreview->SetBevelInner(bvNone);
  pnlPreview->SetBevelOuter(bvLowered);
  pnlPreview->SetCaption("");
  ilTLImages = new TImageList(this, 16, 16);
  ilTLImages->SetName("ilTLImages");
  {
    // Seven small shapes: a folder, a state mark, and the five figures.
    const TColor colors[] = {TColor(0x00C0FF), TColor(0x0000C0), clNavy, clGreen, clMaroon, clTeal, clPurple};
    for (int i = 0; i < 7; ++i) {
      TBitmap glyph;
      glyph.SetSize(16, 16);
      TCanvas* c = glyph.Canvas();
      c->Brush()->SetColor(clWhite);
      c->FillRect(TRect(0, 0, 16, 16));
      c->Brush()->SetColor(colors[i]);
      c->FillRect(i < 2 ? TRect(2, 4, 14, 13) : TRect(8 - i, 8 - i, 8 + i, 8 + i));
      ilTLImages->Add(&glyph, nullptr);
    }
  }
  qzTLPreview = new TqzTreeList(this);
  qzTLPreview->SetName("qzTLPreview");
  qzTLPreview->SetParent(pnlPreview);
  qzTLPreview->SetBounds(2, 2, pnlPreview->Width() - 8, pnlPreview->Height() - 8);
  qzTLPreview->SetEnabled(false);
  qzTLPreview->SetVisible(false);

  for (TCheckBox* c : {chbxShowBands, chbxShowHeaders, chbxShowFooters, chbxShowGroupFooters, chbxShowGrid,
                       chbxShowNodeGrid, chbxShowImages, chbxShowStateImages, chbxShowExpandButtons,
                       chbxShowTreeLines, chbxTransparentColumnGraphic, chbxDisplayGraphicsAsText,
                       chbxFlatCheckMarks, chbxCheckMarksAsText, chbxUse3DEffects, chbxUseSoft3D, chbxShowPreview})
    c->SetOnClick(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::OptionClick));
  for (TCheckBox* c : {chbxTransparent, chbxFixedTransparent})
    c->SetOnClick(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::TransparentClick));
  for (TStaticText* s : {stTransparent, stFixedTransparent})
    s->SetOnClick(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::StaticTextClick));
  for (TCheckBox* c : {chbxBandsOnEveryPage, chbxHeadersOnEveryPage, chbxFootersOnEveryPage, chbxAutoNodesExpand,
                       chbxOnlySelected, chbxExtendedSelect})
    c->SetOnClick(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::LinkFlagClick));
  chbxAutoCalcPreviewLines->SetOnClick(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::AutoCalcPreviewLinesClick));
  cbxDrawMode->SetOnClick(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::DrawModeClick));
  cbxDrawMode->SetOnDrawItem(TDrawItemEvent(this, &TqzTLReportLinkDesignWindow::DrawModeDrawItem));
  for (TLabel* l : {lblDrawMode, lblExpandLevel, lblPreviewLineCount})
    l->SetOnClick(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::LabelClick));
  PageControl1->SetOnChange(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::PageChange));
  btnChangeFont->SetOnClick(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::ChangeFontClick));
  miChangeFont->SetOnClick(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::ChangeFontClick));
  lbxFonts->SetOnDrawItem(TDrawItemEvent(this, &TqzTLReportLinkDesignWindow::FontsDrawItem));
  lbxFonts->SetOnKeyDown(TKeyEvent(this, &TqzTLReportLinkDesignWindow::FontsKeyDown));
  lbxFonts->SetOnMouseMove(TMouseMoveEvent(this, &TqzTLReportLinkDesignWindow::FontsMouseMove));
  lbxFonts->SetOnClick(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::FontsClick));
  lbxFonts->SetOnDblClick(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::FontsDblClick));

  CreateStandardButtons(this, 6, 404, 576);
  CreateControls();
  CreateSampleData();
  qzTLPreview->FullExpand();
  PageControl1->SetActivePage(tshOptions);
  PSPopupMenuController()->RegisterControl(lbxFonts);
}

TqzTLReportLinkDesignWindow::~TqzTLReportLinkDesignWindow() { PSPopupMenuController()->UnregisterControl(lbxFonts); }

TqzPSSpinEdit* TqzTLReportLinkDesignWindow::CreateSpinEdit(TBevel* Holder, TLabel* Label, int Min, int Max,
                                                           TControl* After) {
  auto* edit = new TqzPSSpinEdit(this);
  edit->SetParent(Holder->Parent());
  edit->SetBoundsRect(Holder->BoundsRect());
  edit->SetMinValue(Min);
  edit->SetMaxValue(Max);
  edit->SetFlat(false);
  if (auto* after = dynamic_cast<TWinControl*>(After)) edit->SetTabOrder(after->TabOrder() + 1);
  Holder->SetVisible(false);
  Label->SetFocusControl(edit);
  return edit;
}

void TqzTLReportLinkDesignWindow::CreateControls() {
  struct Row {
    TBevel* Holder;
    TColor Auto;
    TLabel* Label;
    const char* Name;
  } rows[9] = {{bvlColorHolder, clWhite, lblColor, "ccbxColor"},
               {bvlEvenColorHolder, clWhite, lblEvenColor, "ccbxEvenColor"},
               {bvlPreviewColorHolder, clWhite, lblPreviewColor, "ccbxPreviewColor"},
               {bvlBandColorHolder, clBtnFace, lblBandColor, "ccbxBandColor"},
               {bvlGroupNodeColorHolder, clBtnFace, lblGroupNodeColor, "ccbxGroupNodeColor"},
               {bvlHeaderColorHolder, clBtnFace, lblHeaderColor, "ccbxHeaderColor"},
               {bvlRowFooterColorHolder, clBtnFace, lblRowFooterColor, "ccbxRowFooterColor"},
               {bvlGridLineColorHolder, clBlack, lblGridLineColor, "ccbxGridLineColor"},
               {bvlTreeLineColorHolder, clGray, lblTreeLineColor, "ccbxTreeLineColor"}};
  for (int i = 0; i < 9; ++i) {
    auto* combo = new TqzPSColorCombo(this);
    combo->SetName(rows[i].Name);
    combo->SetParent(rows[i].Holder->Parent());
    combo->SetBoundsRect(rows[i].Holder->BoundsRect());
    combo->SetTag(i);
    combo->SetColorTypes(ctPure);
    combo->SetShowColorName(true);
    combo->SetShowAutoColor(true);
    combo->SetAutoColor(rows[i].Auto);
    combo->SetOnChange(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::ColorChange));
    rows[i].Holder->SetVisible(false);
    rows[i].Label->SetFocusControl(combo);
    rows[i].Label->SetOnClick(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::LabelClick));
    ccbxColors[i] = combo;
  }
  // The two combos of the page itself come last in its tab order.
  ccbxColors[7]->SetTabOrder(tshColors->ControlCount());
  ccbxColors[8]->SetTabOrder(tshColors->ControlCount());
  seExpandLevel = CreateSpinEdit(bvlExpandLevelHolder, lblExpandLevel, -1, 100, chbxAutoNodesExpand);
  seExpandLevel->SetName("seExpandLevel");
  seExpandLevel->SetOnChange(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::ExpandLevelChange));
  sePreviewLineCount = CreateSpinEdit(bvlPreviewLineCountHolder, lblPreviewLineCount, 0, 100, chbxAutoCalcPreviewLines);
  sePreviewLineCount->SetName("sePreviewLineCount");
  sePreviewLineCount->SetOnChange(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::PreviewLineCountChange));

  pbxPreview = new TqzPSPaintPanel(this);
  pbxPreview->SetName("pbxPreview");
  pbxPreview->SetParent(pnlPreview);
  pbxPreview->SetEdgeInner(bvNone);
  pbxPreview->SetEdgeOuter(bvNone);
  const TRect client = pnlPreview->ClientRect();
  const int w = qzTLPreview->Width() + 1, h = qzTLPreview->Height() + 1;
  pbxPreview->SetBounds((client.Width() - w) / 2, (client.Height() - h) / 2, w, h);
  pbxPreview->SetOnPaint(TNotifyEvent(this, &TqzTLReportLinkDesignWindow::PreviewPaint));
}

void TqzTLReportLinkDesignWindow::CreateSampleData() {
  TqzTreeList* tl = qzTLPreview;
  tl->BeginUpdate();
  tl->SetPaintStyle(psOutlook);
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoPreview});
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoAutoCalcPreviewLines});
  TqzTreeListBand* band = tl->Bands()->Count() ? tl->Bands()->GetItem(0) : tl->Bands()->Add();
  band->SetCaption(Res(sqzTLItemData));
  qzTLPreviewColumn1 = tl->CreateColumn(TqzTreeListColumn::StaticClass());
  qzTLPreviewColumn1->SetName("qzTLPreviewColumn1");
  qzTLPreviewColumn1->SetCaption(Res(sqzTLName));
  qzTLPreviewColumn1->SetWidth(112);
  qzTLPreviewColumn3 = static_cast<TqzTreeListCheckColumn*>(
      tl->CreateColumn(static_cast<TqzTreeListColumnClass>(TqzTreeListCheckColumn::StaticClass())));
  qzTLPreviewColumn3->SetName("qzTLPreviewColumn3");
  qzTLPreviewColumn3->SetCaption(Res(sqzTLAxisymmetric));
  qzTLPreviewColumn3->SetValueChecked("True");
  qzTLPreviewColumn3->SetValueUnchecked("False");
  qzTLPreviewColumn3->SetAllowGrayed(true);
  qzTLPreviewColumn3->SetShowNullFieldStyle(nsInactive);
  qzTLPreviewColumn3->SetWidth(80);
  qzTLPreviewColumn4 = static_cast<TqzTreeListImageColumn*>(
      tl->CreateColumn(static_cast<TqzTreeListColumnClass>(TqzTreeListImageColumn::StaticClass())));
  qzTLPreviewColumn4->SetName("qzTLPreviewColumn4");
  qzTLPreviewColumn4->SetCaption(Res(sqzTLShape));
  qzTLPreviewColumn4->SetImages(ilTLImages);
  for (int i = 0; i <= 6; ++i) qzTLPreviewColumn4->ImageIndexes()->Add(IntToStr(i));
  qzTLPreviewColumn4->SetWidth(52);
  struct Figure {
    const char* Name;
    bool Axisymmetric;
    int Image;
    bool Top;
  } figures[] = {{sqzTLRegular, true, -1, true},      {sqzTLCylinder, true, 2, false}, {sqzTLCone, true, 3, false},
                 {sqzTLPyramid, true, 4, false},      {sqzTLBox, false, 6, false},     {sqzTLIrregular, false, -1, true},
                 {sqzTLFreeSurface, false, 5, false}};
  TqzTreeListNode* parent = nullptr;
  for (int i = 0; i < 7; ++i) {
    TqzTreeListNode* n = figures[i].Top ? tl->Add() : parent->AddChild();
    if (figures[i].Top) parent = n;
    n->SetString(0, Res(figures[i].Name));
    n->SetString(1, figures[i].Axisymmetric ? "True" : "False");
    n->SetString(2, IntToStr(figures[i].Image));
    n->SetData(i);
    n->SetStateIndex(1);
    n->SetImageIndex(0);
    n->SetSelectedIndex(0);
  }
  tl->SetOnGetPreviewText(TTLGetPreviewTextEvent(this, &TqzTLReportLinkDesignWindow::SampleGetPreviewText));
  tl->SetOnCustomDrawCell(TqzTLCustomDrawCell(this, &TqzTLReportLinkDesignWindow::SampleCustomDrawCell));
  tl->SetOnCustomDrawPreviewCell(TqzTLCustomDrawPreview(this, &TqzTLReportLinkDesignWindow::SampleCustomDrawPreview));
  // Footer and group footer cells under the first column only, at every level.
  tl->SetOnIsExistFooterCell(TTLIsExistFooterCellEvent::Function(
      [this](TObject*, TqzTreeListColumn* c, bool& exist) { exist = c == qzTLPreviewColumn1; }, this));
  tl->SetOnIsLevelFooter(TTLIsLevelFooterEvent::Function([](TObject*, int, bool& exist) { exist = true; }, this));
  tl->SetOnIsExistRowFooterCell(TTLIsExistRowFooterCellEvent::Function(
      [this](TObject*, TqzTreeListNode*, TqzTreeListColumn* c, int, bool& exist) { exist = c == qzTLPreviewColumn1; },
      this));
  tl->SetOnGetFooterCellText(TTLGetFooterCellTextEvent::Function(
      [](TObject*, TqzTreeListNode* n, TqzTreeListColumn*, int index, String& text) {
        const int count = index < 0 || !n || !n->Parent() ? 6 : n->Parent()->GetCount();
        text = Format(Res(sqzTLCountIs), {count});
      },
      this));
  tl->SetOnGetPreviewLineCount(TTLGetLineCountEvent::Function(
      [this](TObject*, TqzTreeListNode* n, int& count) {
        if (TCustomqzTreeListReportLink* link = TreeListReportLink(); link && link->IsGrid() && n->GetCount() > 0)
          count = 0;
      },
      this));
  tl->SetOnCustomDrawBand(TqzTLCustomDrawBand(this, &TqzTLReportLinkDesignWindow::SampleCustomDrawBand));
  tl->SetOnCustomDrawColumnHeader(
      TqzTLCustomDrawHeader(this, &TqzTLReportLinkDesignWindow::SampleCustomDrawHeader));
  tl->SetOnCustomDrawFooter(TqzTLCustomDrawFooter::Function(
      [this](TObject*, TCanvas* canvas, const TRect& r, TqzTreeListNode*, TqzTreeListColumn* column, String& text,
             TColor&, TFont* font, TAlignment& alignment, bool& done) {
        done = SampleDrawFooterCell(false, canvas, r, column, text, font, alignment);
      },
      this));
  tl->SetOnCustomDrawFooterNode(TqzTLCustomDrawFooterNode::Function(
      [this](TObject*, TCanvas* canvas, const TRect& r, TqzTreeListNode*, TqzTreeListColumn* column, int,
             String& text, TColor&, TFont* font, TAlignment& alignment, bool& done) {
        done = SampleDrawFooterCell(true, canvas, r, column, text, font, alignment);
      },
      this));
  tl->EndUpdate();
}

TCustomqzTreeListReportLink* TqzTLReportLinkDesignWindow::TreeListReportLink() const {
  return dynamic_cast<TCustomqzTreeListReportLink*>(ReportLink());
}

// --- texts and settings -----------------------------------------------------

void TqzTLReportLinkDesignWindow::LoadStrings() {
  TStandardqzReportLinkDesignWindow::LoadStrings();
  tshOptions->SetCaption(Res(sqzTLOptions));
  tshFonts->SetCaption(Res(sqzTLFonts));
  tshColors->SetCaption(Res(sqzTLColors));
  tshBehaviors->SetCaption(Res(sqzTLBehaviors));
  tshPreview->SetCaption(WithoutAccel(Res(sqzTLPreviewPage)));
  lblPreviewWindow->SetCaption(Res(sqzTLPreview));
  lblDrawMode->SetCaption(Res(sqzTLDrawMode));
  cbxDrawMode->Items()->Clear();
  for (const char* const& s : {sqzTLStrict, sqzTLOddEven, sqzTLBorrowSource}) cbxDrawMode->Items()->Add(Res(s));
  const std::pair<TControl*, const char* const*> captions[] = {
      {lblShow, &sqzTLShow},
      {chbxShowExpandButtons, &sqzTLExpandButtons},
      {chbxShowTreeLines, &sqzTLTreeLines},
      {chbxShowGrid, &sqzTLGridLines},
      {chbxShowNodeGrid, &sqzTLNodeGridLines},
      {chbxShowImages, &sqzTLImages},
      {chbxShowStateImages, &sqzTLStateImages},
      {chbxBandsOnEveryPage, &sqzTLBandsOnPage},
      {chbxHeadersOnEveryPage, &sqzTLHeadersOnPage},
      {chbxFootersOnEveryPage, &sqzTLFootersOnPage},
      {chbxAutoNodesExpand, &sqzTLAutoNodesExpand},
      {chbxOnlySelected, &sqzTLOnlySelected},
      {chbxExtendedSelect, &sqzTLExtendedSelect},
      {lblExpandLevel, &sqzTLExpandLevel},
      {lblPreview, &sqzTLPreview},
      {lblColor, &sqzTLColor},
      {lblEvenColor, &sqzTLEvenColor},
      {lblPreviewColor, &sqzTLPreviewColor},
      {lblBandColor, &sqzTLBandColor},
      {lblHeaderColor, &sqzTLHeaderColor},
      {lblRowFooterColor, &sqzTLRowFooterColor},
      {lblGroupNodeColor, &sqzTLGroupNodeColor},
      {lblGridLineColor, &sqzTLGridLineColor},
      {lblTreeLineColor, &sqzTLTreeLineColor},
      {btnChangeFont, &sqzTLChangeFont},
      {chbxShowBands, &sqzTLBands},
      {chbxShowHeaders, &sqzTLHeaders},
      {chbxShowFooters, &sqzTLFooters},
      {chbxShowGroupFooters, &sqzTLGroupFooters},
      {chbxAutoCalcPreviewLines, &sqzTLAutoCalcPreviewLines},
      {lblPreviewLineCount, &sqzTLPreviewLineCount},
      {lblOnEveryPage, &sqzTLOnEveryPage},
      {lblSelection, &sqzTLSelection},
      {lblExpanding, &sqzTLExpanding},
      {lblLookAndFeel, &sqzTLLookAndFeel},
      {lblRefinements, &sqzTLRefinements},
      {chbxUse3DEffects, &sqzTLUse3DEffects},
      {chbxUseSoft3D, &sqzTLUseSoft3D},
      {chbxTransparentColumnGraphic, &sqzTLTransparentGraphics},
      {chbxDisplayGraphicsAsText, &sqzTLGraphicsAsText},
      {chbxFlatCheckMarks, &sqzTLFlatCheckMarks},
      {chbxCheckMarksAsText, &sqzTLCheckMarksAsText}};
  for (const auto& [control, text] : captions) control->SetCaption(Res(*text));
  stTransparent->SetCaption(" " + Res(sqzTLTransparent) + " ");
  stFixedTransparent->SetCaption(" " + Res(sqzTLFixedTransparent) + " ");
  lbxFonts->Items()->Clear();
  for (const char* const& s : sqzTLFontItems) lbxFonts->Items()->Add(Res(s));
  miChangeFont->SetCaption(Res(sqzTLChangeFont));
  chbxShowPreview->SetCaption(WithoutAccel(Res(sqzTLVisible)));
}

TFont* TqzTLReportLinkDesignWindow::FontOfItem(int Index) const {
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  if (!link) return nullptr;
  switch (Index) {
    case 0: return link->BandFont();
    case 1: return link->Font();
    case 2: return link->OddFont();
    case 3: return link->EvenFont();
    case 4: return link->GroupNodeFont();
    case 5: return link->FooterFont();
    case 6: return link->HeaderFont();
    case 7: return link->PreviewFont();
    case 8: return link->RowFooterFont();
    default: return nullptr;
  }
}

bool TqzTLReportLinkDesignWindow::IsFontItemAvailable(int Index) const {
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  return (Index != 2 && Index != 3) || (link && link->DrawMode() == tldmOddEven);
}

void TqzTLReportLinkDesignWindow::LoadLinkSettings() {
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  if (!link) return;
  {
    TBitmap measure;
    measure.Canvas()->SetFont(lbxFonts->Font());
    lbxFonts->SetItemHeight(measure.Canvas()->TextHeight("Wg") + 3);
  }
  lbxFonts->SetHeight(lbxFonts->Items()->Count() * lbxFonts->ItemHeight() + GetSystemMetrics(SM_CYHSCROLL) + 4);
  btnChangeFont->SetTop(lbxFonts->Top() + lbxFonts->Height() + 6);

  const std::pair<TCheckBox*, bool> checks[] = {
      {chbxShowBands, link->HasOption(tlpoBands)},
      {chbxShowHeaders, link->HasOption(tlpoHeaders)},
      {chbxShowFooters, link->HasOption(tlpoFooters)},
      {chbxShowGroupFooters, link->HasOption(tlpoRowFooters)},
      {chbxShowPreview, link->HasOption(tlpoPreview)},
      {chbxAutoCalcPreviewLines, link->PreviewLineCount() == -1},
      {chbxShowGrid, link->HasGridLines()},
      {chbxShowNodeGrid, link->HasPreviewGridLines()},
      {chbxShowImages, link->HasOption(tlpoImages)},
      {chbxShowStateImages, link->HasOption(tlpoStateImages)},
      {chbxTransparent, link->Transparent()},
      {chbxFixedTransparent, link->FixedTransparent()},
      {chbxOnlySelected, link->OnlySelected()},
      {chbxExtendedSelect, link->ExtendedSelect()},
      {chbxUse3DEffects, link->HasOption(tlpo3DEffects)},
      {chbxUseSoft3D, link->HasOption(tlpoSoft3D)},
      {chbxTransparentColumnGraphic, link->HasOption(tlpoTransparentColumnGraphic)},
      {chbxDisplayGraphicsAsText, link->HasOption(tlpoGraphicAsText)},
      {chbxFlatCheckMarks, link->HasOption(tlpoFlatCheckMarks)},
      {chbxCheckMarksAsText, link->HasOption(tlpoCheckMarksAsText)},
      {chbxShowExpandButtons, link->HasOption(tlpoExpandButtons)},
      {chbxShowTreeLines, link->HasOption(tlpoTreeLines)}};
  for (const auto& [box, value] : checks) box->SetChecked(value);

  const bool automatic = link->PreviewLineCount() == -1;
  sePreviewLineCount->SetEnabled(link->HasOption(tlpoPreview) && !automatic);
  sePreviewLineCount->SetMinValue(automatic ? -1 : 0);
  sePreviewLineCount->SetAsInteger(link->PreviewLineCount());

  cbxDrawMode->SetItemIndex(link->DrawMode());
  if (link->DrawMode() == tldmOddEven) lblColor->SetCaption(Res(sqzTLOddColor));

  const TColor colors[9] = {link->Color(),          link->EvenColor(),     link->PreviewColor(),
                            link->BandColor(),      link->GroupNodeColor(), link->HeaderColor(),
                            link->RowFooterColor(), link->GridLineColor(), link->TreeLineColor()};
  for (int i = 0; i < 9; ++i) ccbxColors[i]->SetColorValue(colors[i]);

  seExpandLevel->SetEnabled(!chbxOnlySelected->Checked());
  seExpandLevel->SetAsInteger(link->ExpandLevel());

  if (TCustomqzTreeListControl* source = link->TreeList(); source || link->Component()) {
    if (link->IsGrid()) {
      qzTLPreview->SetImages(nullptr);
      qzTLPreview->SetStateImages(nullptr);
    }
    qzTLPreview->SetPaintStyle(link->BuiltPaintStyle());
    qzTLPreview->FullExpand();
  }
  UpdatePreview();
  lbxFonts->Invalidate();
}

void TqzTLReportLinkDesignWindow::UpdateControlsState() {
  TStandardqzReportLinkDesignWindow::UpdateControlsState();
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  if (!link) return;
  const bool oddEven = link->DrawMode() == tldmOddEven;
  lblColor->SetCaption(Res(oddEven ? sqzTLOddColor : sqzTLColor));

  // Boxes shown from the link change nothing in it (nor mark the window modified).
  WhileUpdatingControls([&] {
    chbxBandsOnEveryPage->SetChecked(link->BandsOnEveryPage());
    chbxHeadersOnEveryPage->SetChecked(link->HeadersOnEveryPage());
    chbxFootersOnEveryPage->SetChecked(link->FootersOnEveryPage());
    chbxOnlySelected->SetChecked(link->OnlySelected());
    chbxAutoNodesExpand->SetChecked(link->AutoNodesExpand());
  });
  const bool aggregated = link->IsAggregated();
  chbxBandsOnEveryPage->SetEnabled(!aggregated);
  chbxHeadersOnEveryPage->SetEnabled(!aggregated && chbxBandsOnEveryPage->Checked());
  chbxFootersOnEveryPage->SetEnabled(!aggregated);

  if (TCustomqzTreeListControl* source = link->TreeList()) {
    const bool standard = source->PaintStyle() == psStandard;
    lblTreeLineColor->SetVisible(standard);
    ccbxColors[8]->SetVisible(standard);
    chbxShowTreeLines->SetEnabled(standard);
  }

  chbxExtendedSelect->SetEnabled(chbxOnlySelected->Checked());

  const bool levels = link->SupportsNodeImages();
  seExpandLevel->SetVisible(levels);
  lblExpandLevel->SetVisible(levels);
  if (levels) {
    seExpandLevel->SetEnabled(chbxAutoNodesExpand->Checked() && !chbxOnlySelected->Checked());
    lblExpandLevel->SetEnabled(seExpandLevel->Enabled());
  }

  chbxShowStateImages->SetEnabled(!link->IsGrid());
  chbxShowImages->SetEnabled(!link->IsGrid());

  const bool preview = link->HasOption(tlpoPreview);
  chbxAutoCalcPreviewLines->SetEnabled(preview);
  sePreviewLineCount->SetEnabled(preview && link->PreviewLineCount() != -1);
  lblPreviewLineCount->SetEnabled(sePreviewLineCount->Enabled());

  chbxShowNodeGrid->SetEnabled(chbxShowGrid->Checked());
  chbxUseSoft3D->SetEnabled(chbxUse3DEffects->Checked());

  const bool opaque = !chbxTransparent->Checked(), fixedOpaque = !chbxFixedTransparent->Checked();
  const std::pair<int, bool> enables[] = {{0, opaque},      {1, opaque && oddEven}, {2, opaque && !oddEven},
                                          {3, fixedOpaque}, {4, fixedOpaque},       {5, fixedOpaque},
                                          {6, fixedOpaque}};
  TLabel* labels[9] = {lblColor,          lblEvenColor,      lblPreviewColor,   lblBandColor,    lblGroupNodeColor,
                       lblHeaderColor,    lblRowFooterColor, lblGridLineColor,  lblTreeLineColor};
  for (const auto& [i, on] : enables) {
    ccbxColors[i]->SetEnabled(on);
    labels[i]->SetEnabled(on);
  }

  if (link->HasOption(tlpo3DEffects))
    qzTLPreview->SetLookAndFeel(link->HasOption(tlpoSoft3D) ? lfFlat : lfStandard);
  else
    qzTLPreview->SetLookAndFeel(lfFlat);

  bool canChange = false;
  for (int i = 0; i < lbxFonts->Items()->Count(); ++i)
    if (lbxFonts->Selected(i) && IsFontItemAvailable(i)) canChange = true;
  btnChangeFont->SetEnabled(canChange);
  miChangeFont->SetEnabled(canChange);

  int captions = 0, descriptions = 0;
  TCanvas* c = lbxFonts->Canvas();
  c->SetFont(lbxFonts->Font());
  for (int i = 0; i < lbxFonts->Items()->Count(); ++i) {
    captions = std::max(captions, c->TextWidth(lbxFonts->Items()->Strings(i) + "X"));
    if (TFont* f = FontOfItem(i)) descriptions = std::max(descriptions, c->TextWidth(GetFontDescription(f) + "X"));
  }
  lbxFonts->Perform(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(captions + descriptions + 13), 0);
}

// --- change handlers --------------------------------------------------------

void TqzTLReportLinkDesignWindow::Changed(bool Preview) {
  if (Preview) UpdatePreview();
  SetModified(true);
}

void TqzTLReportLinkDesignWindow::OptionClick(TObject* Sender) {
  if (IsUpdatingControls()) return;
  auto* box = static_cast<TCheckBox*>(Sender);
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  TqzTreeListPaintOptions options = link->Options();
  if (box->Checked())
    options += TqzTreeListPaintOptions{OptionOf(box)};
  else
    options -= TqzTreeListPaintOptions{OptionOf(box)};
  link->SetOptions(options);
  Changed(true);
}

void TqzTLReportLinkDesignWindow::TransparentClick(TObject* Sender) {
  if (IsUpdatingControls()) return;
  auto* box = static_cast<TCheckBox*>(Sender);
  if (box->Tag() == 0)
    TreeListReportLink()->SetTransparent(box->Checked());
  else
    TreeListReportLink()->SetFixedTransparent(box->Checked());
  Changed(true);
}

void TqzTLReportLinkDesignWindow::StaticTextClick(TObject* Sender) {
  auto* box = static_cast<TCheckBox*>(static_cast<TStaticText*>(Sender)->FocusControl());
  if (!box || !box->CanFocus()) return;
  box->SetFocus();
  box->SetChecked(!box->Checked());
}

void TqzTLReportLinkDesignWindow::LinkFlagClick(TObject* Sender) {
  if (IsUpdatingControls()) return;
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  auto* box = static_cast<TCheckBox*>(Sender);
  const bool on = box->Checked();
  if (box == chbxBandsOnEveryPage) link->SetBandsOnEveryPage(on);
  else if (box == chbxHeadersOnEveryPage) link->SetHeadersOnEveryPage(on);
  else if (box == chbxFootersOnEveryPage) link->SetFootersOnEveryPage(on);
  else if (box == chbxAutoNodesExpand) link->SetAutoNodesExpand(on);
  else if (box == chbxOnlySelected) link->SetOnlySelected(on);
  else if (box == chbxExtendedSelect) link->SetExtendedSelect(on);
  Changed(false);
}

void TqzTLReportLinkDesignWindow::ColorChange(TObject* Sender) {
  if (IsUpdatingControls()) return;
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  auto* combo = static_cast<TqzPSColorCombo*>(Sender);
  const TColor c = combo->GetColorValue();
  switch (combo->Tag()) {
    case 0: link->SetColor(c); break;
    case 1: link->SetEvenColor(c); break;
    case 2: link->SetPreviewColor(c); break;
    case 3: link->SetBandColor(c); break;
    case 4: link->SetGroupNodeColor(c); break;
    case 5: link->SetHeaderColor(c); break;
    case 6: link->SetRowFooterColor(c); break;
    case 7: link->SetGridLineColor(c); break;
    default: link->SetTreeLineColor(c); break;
  }
  Changed(true);
}

void TqzTLReportLinkDesignWindow::ExpandLevelChange(TObject*) {
  if (IsUpdatingControls()) return;
  TreeListReportLink()->SetExpandLevel(seExpandLevel->GetAsInteger());
  Changed(false);
}

void TqzTLReportLinkDesignWindow::PreviewLineCountChange(TObject*) {
  if (IsUpdatingControls()) return;
  TreeListReportLink()->SetPreviewLineCount(sePreviewLineCount->GetAsInteger());
  Changed(false);
}

void TqzTLReportLinkDesignWindow::AutoCalcPreviewLinesClick(TObject*) {
  if (IsUpdatingControls()) return;
  const int count = chbxAutoCalcPreviewLines->Checked() ? -1 : 0;
  TreeListReportLink()->SetPreviewLineCount(count);
  SetUpdatingControls(true);
  sePreviewLineCount->SetMinValue(count);
  sePreviewLineCount->SetAsInteger(count);
  SetUpdatingControls(false);
  Changed(false);
}

void TqzTLReportLinkDesignWindow::DrawModeClick(TObject*) {
  if (IsUpdatingControls()) return;
  const int i = cbxDrawMode->ItemIndex();
  if (i < tldmStrict || i > tldmBorrowSource) return;
  TreeListReportLink()->SetDrawMode(static_cast<TqzTreeListDrawMode>(i));
  lbxFonts->Invalidate();
  Changed(true);
}

void TqzTLReportLinkDesignWindow::DrawModeDrawItem(TWinControl* Control, int Index, TRect Rect,
                                                   TOwnerDrawState State) {
  static const int glyphs[] = {0, 1, 3};
  if (Index < 0 || Index > 2) return;
  DrawTextWithImage(OwnerDrawCanvas(Control, cbxDrawMode), Rect, cbxDrawMode->Items()->Strings(Index), State, glyphs[Index],
                    GetDrawModeImages());
}

void TqzTLReportLinkDesignWindow::LabelClick(TObject* Sender) {
  auto* target = dynamic_cast<TWinControl*>(static_cast<TLabel*>(Sender)->FocusControl());
  if (!target || !target->CanFocus()) return;
  if (auto* edit = dynamic_cast<TqzPSSpinEdit*>(target)) {
    edit->Edit()->SetFocus();
    return;
  }
  target->SetFocus();
  if (auto* combo = dynamic_cast<TCustomComboBox*>(target)) combo->SetDroppedDown(true);
}

void TqzTLReportLinkDesignWindow::PageChange(TObject*) {
  if (TTabSheet* page = PageControl1->ActivePage()) lblPreviewWindow->SetParent(page);
}

// --- the fonts page ---------------------------------------------------------

void TqzTLReportLinkDesignWindow::ChangeFont() {
  int focused = lbxFonts->ItemIndex();
  bool any = false;
  for (int i = 0; i < lbxFonts->Items()->Count(); ++i)
    if (lbxFonts->Selected(i) && IsFontItemAvailable(i)) any = true;
  if (!any) return;
  if (focused < 0 || !IsFontItemAvailable(focused)) {
    focused = 0;
    while (!(lbxFonts->Selected(focused) && IsFontItemAvailable(focused))) ++focused;
  }
  TqzPSFontDialog* dialog = PSFontDialog();
  dialog->Font()->Assign(FontOfItem(focused));
  if (!dialog->Execute()) return;
  for (int i = 0; i < lbxFonts->Items()->Count(); ++i)
    if (lbxFonts->Selected(i) && IsFontItemAvailable(i)) FontOfItem(i)->Assign(dialog->Font());
  TreeListReportLink()->SetRebuildNeeded(true);
  lbxFonts->Invalidate();
  Changed(true);
}

void TqzTLReportLinkDesignWindow::ChangeFontClick(TObject*) { ChangeFont(); }

void TqzTLReportLinkDesignWindow::FontsDblClick(TObject*) {
  if (btnChangeFont->Enabled()) ChangeFont();
}

void TqzTLReportLinkDesignWindow::FontsClick(TObject*) { UpdateControlsState(); }

void TqzTLReportLinkDesignWindow::FontsDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = lbxFonts->Canvas();
  if (gFontCaptionWidth == 0) {
    for (int i = 0; i < lbxFonts->Items()->Count(); ++i)
      gFontCaptionWidth = std::max(gFontCaptionWidth, c->TextWidth(lbxFonts->Items()->Strings(i)));
    gFontCaptionWidth += 8;
  }
  const bool available = IsFontItemAvailable(Index);
  if (!available) {
    c->Brush()->SetColor(clWindow);
    c->Font()->SetColor(clBtnFace);
  }
  c->FillRect(Rect);
  TRect caption(Rect.Left, Rect.Top, Rect.Left + gFontCaptionWidth, Rect.Bottom);
  TRect text = caption;
  text.Left += 2;
  DrawText(c->Handle(), lbxFonts->Items()->Strings(Index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  const TColor textColor = c->Font()->Color();
  c->Brush()->SetColor(clBtnShadow);
  c->FillRect(TRect(caption.Right - 1, Rect.Top, caption.Right, Rect.Bottom));
  if (!available)
    c->Brush()->SetColor(clWindow);
  else
    c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : lbxFonts->Color());
  c->Font()->SetColor(textColor);
  if (TFont* f = FontOfItem(Index)) {
    TRect desc(caption.Right + 3, Rect.Top, Rect.Right, Rect.Bottom);
    DrawText(c->Handle(), GetFontDescription(f), desc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  }
}

void TqzTLReportLinkDesignWindow::FontsKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && Shift.Contains(ssCtrl)) {
    ChangeFont();
    Key = 0;
    return;
  }
  if (TreeListReportLink() && TreeListReportLink()->DrawMode() == tldmOddEven) return;
  int target = -1;
  if (Key == VK_DOWN && lbxFonts->ItemIndex() == 1) target = 4;
  if (Key == VK_UP && lbxFonts->ItemIndex() == 4) target = 1;
  if (target < 0) return;
  Key = 0;
  if (!Shift.Contains(ssShift)) lbxFonts->ClearSelection();
  lbxFonts->SetItemIndex(target);
  lbxFonts->SetSelected(target, true);
  UpdateControlsState();
}

void TqzTLReportLinkDesignWindow::FontsMouseMove(TObject*, TShiftState, int X, int Y) {
  const int index = lbxFonts->ItemAtPos(TPoint(X, Y), true);
  if (index == gHintItem) return;
  gHintItem = index;
  String hint;
  if (TFont* f = index >= 0 ? FontOfItem(index) : nullptr) {
    const String desc = GetFontDescription(f);
    TCanvas* c = lbxFonts->Canvas();
    c->SetFont(lbxFonts->Font());
    if (c->TextWidth(desc) > lbxFonts->ClientWidth() - gFontCaptionWidth - 3) hint = desc;
  }
  lbxFonts->SetHint(hint);
}

// --- the sample -------------------------------------------------------------

void TqzTLReportLinkDesignWindow::SampleGetPreviewText(TObject*, TqzTreeListNode* ANode, String& AText) {
  switch (ANode->Data()) {
    case 1:
    case 2: AText = Res(sqzTLAxisymmetricFigure); break;
    case 3: AText = Res(sqzTLAcuteAngledFigure); break;
    case 6: AText = Res(sqzTLExtrusionSurface); break;
    default: AText = ""; break;
  }
}

int TqzTLReportLinkDesignWindow::SampleRowNumber(TqzTreeListNode* ANode) const {
  if (qzTLPreview->PaintStyle() == psStandard) return ANode->GetAbsoluteIndex() + 1;
  if (ANode->GetCount() > 0) return 0;
  TqzTreeListNode* parent = ANode->Parent();
  if (!parent) return 1;
  for (int i = 0; i < parent->GetCount(); ++i)
    if (parent->GetItem(i) == ANode) return i + 1;
  return 1;
}

void TqzTLReportLinkDesignWindow::SampleCustomDrawCell(TObject*, TCanvas* ACanvas, const TRect& ARect,
                                                       TqzTreeListNode* ANode, TqzTreeListColumn* AColumn, bool,
                                                       bool, bool, bool, bool, HBRUSH&, String& AText,
                                                       TColor& AColor, TFont* AFont, TAlignment& AAlignment,
                                                       bool& ADone) {
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  if (!link) return;
  const int row = SampleRowNumber(ANode);
  const bool group = ANode->GetCount() > 0;
  const bool outlookGroup = group && qzTLPreview->PaintStyle() == psOutlook;
  const bool oddEven = link->DrawMode() == tldmOddEven && !outlookGroup;
  if (!link->Transparent() || outlookGroup) {
    if (outlookGroup)
      AColor = link->FixedTransparent() ? clWindow : link->GroupNodeColor();
    else if (oddEven && row > 0)
      AColor = row % 2 ? link->OddColor() : link->EvenColor();
    else
      AColor = link->Color();
  } else {
    AColor = clWindow;
  }
  TFont* font = group ? link->GroupNodeFont() : oddEven ? (row % 2 ? link->OddFont() : link->EvenFont()) : link->Font();
  AFont->Assign(font);
  AFont->SetSize(8);
  if (AColumn == qzTLPreviewColumn4) {
    ACanvas->Brush()->SetColor(AColor);
    ACanvas->FillRect(ARect);
    const int image = StrToIntDef(AText, -1);
    if (link->HasOption(tlpoGraphicAsText)) {
      ACanvas->SetFont(AFont);
      ACanvas->Brush()->SetStyle(bsClear);
      const UINT align = AAlignment == taRightJustify ? DT_RIGHT : AAlignment == taCenter ? DT_CENTER : DT_LEFT;
      TRect r = ARect;
      InflateRect(r, -2, 0);
      DrawText(ACanvas->Handle(), image != -1 ? link->GraphicAsTextValue() : String(), r,
               DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
      ACanvas->Brush()->SetStyle(bsSolid);
    } else if (image >= 0 && image < ilTLImages->Count()) {
      ilTLImages->Draw(ACanvas, ARect.Left + (ARect.Width() - ilTLImages->Width()) / 2, ARect.Top + 1, image);
    }
    ADone = true;
  } else if (AColumn == qzTLPreviewColumn3 && link->HasOption(tlpoCheckMarksAsText)) {
    ACanvas->Brush()->SetColor(AColor);
    ACanvas->FillRect(ARect);
    ACanvas->SetFont(AFont);
    ACanvas->Brush()->SetStyle(bsClear);
    TRect r = ARect;
    InflateRect(r, -2, 0);
    DrawText(ACanvas->Handle(), AText, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    ACanvas->Brush()->SetStyle(bsSolid);
    ADone = true;
  }
}

void TqzTLReportLinkDesignWindow::SampleCustomDrawPreview(TObject*, TCanvas*, const TRect&, TqzTreeListNode* ANode,
                                                          bool, String&, TColor& AColor, TColor& ATextColor,
                                                          TFont* AFont, bool&) {
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  if (!link) return;
  if (!link->Transparent()) AColor = link->PreviewColor();
  TFont* font = link->PreviewFont();
  if (link->DrawMode() == tldmOddEven) {
    const int row = SampleRowNumber(ANode);
    font = row % 2 ? link->OddFont() : link->EvenFont();
  }
  AFont->Assign(font);
  AFont->SetSize(8);
  ATextColor = AFont->Color();
}

namespace {

// Text of a band, header or footer cell: one line, centred vertically,
// inside the cell's edge.
void DrawCellText(TCanvas* ACanvas, const TRect& ARect, const String& AText, TFont* AFont, TAlignment AAlignment) {
  ACanvas->SetFont(AFont);
  HDC dc = ACanvas->Handle();
  SetTextColor(dc, ColorToRGB(AFont->Color()));
  SetBkMode(dc, TRANSPARENT);
  TRect r = ARect;
  InflateRect(r, -2, -1);
  const UINT align = AAlignment == taRightJustify ? DT_RIGHT : AAlignment == taCenter ? DT_CENTER : DT_LEFT;
  DrawText(dc, AText, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
}

void FrameIn(TCanvas* ACanvas, const TRect& ARect, TColor AColor) {
  ACanvas->Brush()->SetColor(AColor);
  ACanvas->FrameRect(ARect);
}

}  // namespace

bool TqzTLReportLinkDesignWindow::SampleDrawFixedCell(TCanvas* ACanvas, const TRect& ARect, const String& AText,
                                                      TColor AColor, TFont* AFont, TAlignment AAlignment) const {
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  if (!link) return false;
  ACanvas->Brush()->SetColor(AColor);
  ACanvas->FillRect(ARect);
  // The edges the printout gives bands and headers: raised in 3D (the soft
  // edge a single ring), else a frame in the grid line colour.
  if (link->HasOption(tlpo3DEffects)) {
    TRect r = ARect;
    DrawEdge(ACanvas->Handle(), r, link->HasOption(tlpoSoft3D) ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
  } else {
    // One line between neighbours: a cell right of or below another one
    // draws its left or top line over the neighbour's.
    TRect frame = ARect;
    if (frame.Left > 0) --frame.Left;
    if (frame.Top > 0) --frame.Top;
    FrameIn(ACanvas, frame, link->GridLineColor());
  }
  DrawCellText(ACanvas, ARect, AText, AFont, AAlignment);
  return true;
}

void TqzTLReportLinkDesignWindow::SampleCustomDrawBand(TObject*, TqzTreeListBand*, TCanvas* ACanvas,
                                                       const TRect& ARect, String& AText, TColor& AColor,
                                                       TFont* AFont, TAlignment& AAlignment, bool& ADone) {
  ADone = SampleDrawFixedCell(ACanvas, ARect, AText, AColor, AFont, AAlignment);
}

void TqzTLReportLinkDesignWindow::SampleCustomDrawHeader(TObject*, TqzTreeListColumn*, TCanvas* ACanvas,
                                                         const TRect& ARect, String& AText, TColor& AColor,
                                                         TFont* AFont, TAlignment& AAlignment,
                                                         TqzTreeListColumnSort&, bool& ADone) {
  ADone = SampleDrawFixedCell(ACanvas, ARect, AText, AColor, AFont, AAlignment);
}

bool TqzTLReportLinkDesignWindow::SampleDrawFooterCell(bool AGroup, TCanvas* ACanvas, const TRect& ARect,
                                                       TqzTreeListColumn* AColumn, const String& AText,
                                                       TFont* AFont, TAlignment AAlignment) const {
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  if (!link) return false;
  AFont->Assign(AGroup ? link->RowFooterFont() : link->FooterFont());
  AFont->SetSize(8);
  const TColor color = link->FixedTransparent() ? clWindow : AGroup ? link->RowFooterColor() : link->HeaderColor();
  const bool threeD = link->HasOption(tlpo3DEffects);
  // The tree list hands the cell inside the frame it drew; the link's edge
  // takes the frame's place.
  TRect frame = ARect;
  InflateRect(frame, 1, 1);
  // Flat, the footer panel loses the tree list's own edges: its background
  // is filled once, before its first cell. (A group footer's strip is filled
  // in its colour by the tree list itself.)
  if (!threeD && !AGroup && AColumn == qzTLPreviewColumn1 && !fSampleFooterRect.IsEmpty()) {
    ACanvas->Brush()->SetColor(color);
    ACanvas->FillRect(fSampleFooterRect);
  }
  ACanvas->Brush()->SetColor(color);
  ACanvas->FillRect(frame);
  if (threeD)
    DrawEdge(ACanvas->Handle(), frame, BDR_SUNKENOUTER, BF_RECT | BF_SOFT);
  else
    FrameIn(ACanvas, frame,
            link->HasGridLines() && link->HasOption(tlpoRowFooterGrid) ? link->GridLineColor() : color);
  DrawCellText(ACanvas, ARect, AText, AFont, AAlignment);
  return true;
}

void TqzTLReportLinkDesignWindow::UpdatePreview() {
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  if (!link || !pbxPreview) return;
  TqzTreeList* tl = qzTLPreview;
  tl->BeginUpdate();
  const bool fixed = link->FixedTransparent();
  tl->SetBandColor(fixed ? clWindow : link->BandColor());
  tl->SetHeaderColor(fixed ? clWindow : link->HeaderColor());
  tl->SetRowFooterColor(fixed ? clWindow : link->RowFooterColor());
  tl->SetGroupNodeColor(fixed ? clWindow : link->GroupNodeColor());
  tl->SetColor(link->Transparent() ? clWindow : link->Color());
  tl->SetGridLineColor(link->GridLineColor());
  tl->SetTreeLineColor(link->TreeLineColor());
  auto sized = [this](const TFont* F) {
    fSampleFont->Assign(F);
    fSampleFont->SetSize(8);
    return fSampleFont.get();
  };
  tl->SetBandFont(sized(link->BandFont()));
  tl->SetHeaderFont(sized(link->HeaderFont()));
  tl->Font()->Assign(sized(link->Font()));
  tl->SetPreviewFont(sized(link->PreviewFont()));
  tl->SetShowGrid(link->HasGridLines());
  tl->SetShowPreviewGrid(link->HasPreviewGridLines());
  tl->SetShowBands(link->HasOption(tlpoBands));
  tl->SetShowHeader(link->HasOption(tlpoHeaders));
  tl->SetShowFooter(link->HasOption(tlpoFooters));
  tl->SetShowRowFooter(link->HasOption(tlpoRowFooters));
  tl->SetShowButtons(link->HasOption(tlpoExpandButtons));
  tl->SetShowLines(link->HasOption(tlpoTreeLines));
  if (tl->PaintStyle() == psOutlook)
    tl->SetLookAndFeel(!link->HasOption(tlpo3DEffects) ? lfUltraFlat
                       : link->HasOption(tlpoSoft3D)   ? lfFlat
                                                       : lfStandard);
  TqzTreeListOptions options = tl->Options();
  if (link->HasOption(tlpoPreview))
    options += TqzTreeListOptions{aoPreview};
  else
    options -= TqzTreeListOptions{aoPreview};
  tl->SetOptions(options);
  tl->SetImages(link->HasOption(tlpoImages) && !link->IsGrid() ? ilTLImages : nullptr);
  tl->SetStateImages(link->HasOption(tlpoStateImages) && !link->IsGrid() ? ilTLImages : nullptr);
  qzTLPreviewColumn3->SetBorder3D(!link->HasOption(tlpoFlatCheckMarks));
  tl->EndUpdate();
  pbxPreview->Invalidate();
}

void TqzTLReportLinkDesignWindow::PreviewPaint(TObject*) {
  PaintPreview(pbxPreview->Canvas(), pbxPreview->ClientRect());
}

void TqzTLReportLinkDesignWindow::PaintPreview(TCanvas* ACanvas, const TRect& ARect) {
  TStandardqzReportLinkDesignWindow::PaintPreview(ACanvas, ARect);
  TCustomqzTreeListReportLink* link = TreeListReportLink();
  if (!link) return;
  // Measured as it paints: inside its frame (a window it gets first).
  qzTLPreview->HandleNeeded();
  TTreeListViewInfo view;
  qzTLPreview->CalcViewInfo(view);
  fSampleFooterRect = view.Footer;
  qzTLPreview->PaintTo(ACanvas->Handle(), ARect.Left + 1, ARect.Top + 1);
  fSampleFooterRect = TRect();
  // Below the last row the sample shows the window colour.
  if (!view.EmptyBottom.IsEmpty()) {
    const int dx = ARect.Left + 1 + (qzTLPreview->Width() - qzTLPreview->ClientWidth()) / 2;
    const int dy = ARect.Top + 1 + (qzTLPreview->Height() - qzTLPreview->ClientHeight()) / 2;
    TRect empty = view.EmptyBottom;
    OffsetRect(empty, dx, dy);
    ACanvas->Brush()->SetColor(clWindow);
    ACanvas->FillRect(empty);
  }
  qzTLPreview->FreeViewInfo(view);
  const TRect sample(ARect.Left, ARect.Top, ARect.Left + qzTLPreview->Width() + 1,
                     ARect.Top + qzTLPreview->Height() + 1);
  ACanvas->Brush()->SetColor(link->GridLineColor());
  ACanvas->FrameRect(sample);
}
