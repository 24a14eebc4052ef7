// The page setup's Margins and Header\Footer pages: the six margin fields,
// their limits and rules, the fixes and the sample page; the header and
// footer texts, fonts, backgrounds, alignment, functions and auto texts.
#include <algorithm>
#include <cmath>

#include "foundation/kvClasses.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSUtl.h"
#include "printing/base/qzPrnDev.h"
#include "printing/preview/qzfmClr.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPSHFToolBarBld.h"
#include "printing/styles/qzPgsDlgPageSetup.h"

static const char* const sqzTop = "&Top:";
static const char* const sqzLeft = "&Left:";
static const char* const sqzRight = "Ri&ght:";
static const char* const sqzBottom = "&Bottom:";
static const char* const sqzHeaderDistance = "H&eader:";
static const char* const sqzFooterDistance = "Foote&r:";
static const char* const sqzFix = "&Fix";
static const char* const sqzRestoreOriginal = "Restore &Original";
static const char* const sqzClose = "Close";
static const char* const sqzCenterOnPage = "Center on page";
static const char* const sqzHorizontally = "Hori&zontally";
static const char* const sqzVertically = "&Vertically";
static const char* const sqzPreview = "Previe&w";
static const char* const sqzHeader = "Header ";
static const char* const sqzHeaderFont = "&Font...";
static const char* const sqzHeaderBackground = "&Background";
static const char* const sqzFooter = "Footer ";
static const char* const sqzFooterFont = "Fo&nt...";
static const char* const sqzFooterBackground = "Back&ground";
static const char* const sqzVerticalAlignment = " Vertical Alignment ";
static const char* const sqzPredefinedFunctions = " Predefined Functions ";
static const char* const sqzReverseOnEvenPages = "&Reverse on even pages";
static const char* const sqzNoFill = "&No Fill";
static const char* const sqzPicture = "P&icture";
static const char* const sqzMarginsInvalid = "One or more margins has invalid values";
static const char* const sqzMarginsOutside = "One or more margins are set outside the printable area of the page";
static const char* const sqzMarginsInvalidMessage =
    "One or more margins are set to the invalid values.\r\nChoose the Fix button to correct this problem.\r\n"
    "Choose the Restore button to restore original values.";
static const char* const sqzMarginsOutsideMessage =
    "One or more margins are set outside the printable area of the page.\r\nChoose the Fix button to increase the "
    "appropriate margins.";

namespace {
// a <= b with the tolerance of typed two-decimal values.
constexpr double kEps = 0.00001;
bool LessEq(double a, double b) { return a < b || std::fabs(a - b) < kEps; }
bool Below(double a, double b) { return a < b && !(std::fabs(a - b) < kEps); }

TqzPSSpinEdit* MakeMarginSpin(TWinControl* Parent, const char* Name, int L, int T, int Tag, int TabOrder) {
  auto* e = PlaceControl<TqzPSSpinEdit>(Parent, Name, L, T, 110, 22);
  e->SetValueType(svtFloat);
  e->SetDecimal(2);
  e->SetIncrement(0.1);
  e->SetPageIncrement(1.0);
  e->SetTag(Tag);
  e->SetTabOrder(TabOrder);
  return e;
}

TMemo* MakeMemo(TWinControl* Parent, const char* Name, int L, int Tag) {
  auto* m = PlaceControl<TMemo>(Parent, Name, L, 0, 160, 54);
  m->SetTag(Tag);
  m->SetScrollBars(ssVertical);
  m->SetWordWrap(false);
  return m;
}
}  // namespace

// --- building --------------------------------------------------------------------------------

void TqzfmPageSetupDialog::CreateMarginsTab() {
  gbxMargins = PlaceControl<TGroupBox>(tshMargins, "gbxMargins", 6, 6, 240, 316);
  lblMarginTop = PlaceControl<TLabel>(gbxMargins, "lblMarginTop", 12, 26, 80, 16);
  seMarginTop = MakeMarginSpin(gbxMargins, "seMarginTop", 100, 22, 1, 0);
  lblMarginBottom = PlaceControl<TLabel>(gbxMargins, "lblMarginBottom", 12, 54, 80, 16);
  seMarginBottom = MakeMarginSpin(gbxMargins, "seMarginBottom", 100, 50, 3, 1);
  lblMarginLeft = PlaceControl<TLabel>(gbxMargins, "lblMarginLeft", 12, 82, 80, 16);
  seMarginLeft = MakeMarginSpin(gbxMargins, "seMarginLeft", 100, 78, 0, 2);
  lblMarginRight = PlaceControl<TLabel>(gbxMargins, "lblMarginRight", 12, 110, 80, 16);
  seMarginRight = MakeMarginSpin(gbxMargins, "seMarginRight", 100, 106, 2, 3);
  pnlHFMargins = PlaceControl<TPanel>(gbxMargins, "pnlHFMargins", 2, 134, 236, 58);
  pnlHFMargins->SetBevelOuter(bvNone);
  pnlHFMargins->SetTabOrder(4);
  lblMarginHeader = PlaceControl<TLabel>(pnlHFMargins, "lblMarginHeader", 10, 6, 80, 16);
  seMarginHeader = MakeMarginSpin(pnlHFMargins, "seMarginHeader", 98, 2, 5, 0);
  lblMarginFooter = PlaceControl<TLabel>(pnlHFMargins, "lblMarginFooter", 10, 34, 80, 16);
  seMarginFooter = MakeMarginSpin(pnlHFMargins, "seMarginFooter", 98, 30, 6, 1);
  btnFix = PlaceControl<TButton>(gbxMargins, "btnFix", 12, 200, 90, 25);
  btnRestoreOriginalMargins = PlaceControl<TButton>(gbxMargins, "btnRestoreOriginalMargins", 108, 200, 122, 25);
  wpMargins = PlaceControl<TqzPSWarningPane>(gbxMargins, "wpMargins", 8, 234, 224, 74);

  pnlInMargins = PlaceControl<TPanel>(tshMargins, "pnlInMargins", 252, 6, 248, 250);
  pnlInMargins->SetBevelOuter(bvNone);
  lblPreview = PlaceControl<TLabel>(pnlInMargins, "lblPreview", 4, 2, 100, 16);
  prvMargins = PlaceControl<TqzPreview>(pnlInMargins, "prvMargins", 4, 20, 240, 228);
  pnlCenterOnPage = PlaceControl<TPanel>(tshMargins, "pnlCenterOnPage", 252, 262, 248, 60);
  pnlCenterOnPage->SetBevelOuter(bvNone);
  lblCenterOnPage = PlaceControl<TLabel>(pnlCenterOnPage, "lblCenterOnPage", 4, 4, 100, 16);
  bvlCenterOnPage = PlaceControl<TBevel>(pnlCenterOnPage, "bvlCenterOnPage", 100, 11, 144, 2);
  bvlCenterOnPage->SetShape(bsTopLine);
  chbxCenterHorz = PlaceControl<TCheckBox>(pnlCenterOnPage, "chbxCenterHorz", 12, 28, 112, 20);
  chbxCenterHorz->SetTag(0);
  chbxCenterVert = PlaceControl<TCheckBox>(pnlCenterOnPage, "chbxCenterVert", 130, 28, 112, 20);
  chbxCenterVert->SetTag(1);

  const std::pair<TLabel*, TqzPSSpinEdit*> pairs[] = {{lblMarginTop, seMarginTop},       {lblMarginBottom, seMarginBottom},
                                                      {lblMarginLeft, seMarginLeft},     {lblMarginRight, seMarginRight},
                                                      {lblMarginHeader, seMarginHeader}, {lblMarginFooter, seMarginFooter}};
  for (const auto& [label, edit] : pairs) {
    label->SetFocusControl(edit->Edit());
    edit->SetOnChange(TNotifyEvent(this, &TqzfmPageSetupDialog::MarginEditChange));
    TqzPSSpinEdit* const e = edit;
    e->Edit()->SetOnExit(TNotifyEvent::Function(
        [this, e](TObject*) {
          const bool lock = std::exchange(fMarginLock, true);
          e->SetValue(e->GetValue());
          fMarginLock = lock;
          MarginEditExit(e);
        },
        e));
    edit->SetOnButtonClick(TqzPSSpinButtonClickEvent(this, &TqzfmPageSetupDialog::MarginButtonClick));
  }
  btnFix->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::FixClick));
  btnRestoreOriginalMargins->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::RestoreOriginalMarginsClick));
  chbxCenterHorz->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::CenterOnPageClick));
  chbxCenterVert->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::CenterOnPageClick));

  // The sample page: one page filling the panel, its margin lines draggable.
  prvMargins->SetOptionsZoom({});
  TqzPreviewOptionsView view = prvMargins->OptionsView();
  view.Exclude(povPageSelection);
  prvMargins->SetOptionsView(view);
  prvMargins->SetMinHeaderSize(0);
  prvMargins->SetMinFooterSize(0);
  prvMargins->SetScrollBars(ssNone);
  prvMargins->SetPageXYCount(1, 1);
  prvMargins->SetZoomMode(pzmPages);
  prvMargins->SetOnCalcPageCount(TNotifyEvent(this, &TqzfmPageSetupDialog::MarginsPreviewCalcPageCount));
  prvMargins->SetSelPageIndex(0);
  prvMargins->SetOnAfterDragMargin(TqzMarginEvent(this, &TqzfmPageSetupDialog::MarginDragged));
  prvMargins->SetOnDrawPageContent(TqzDrawPageContentEvent(this, &TqzfmPageSetupDialog::DrawSamplePage));
}

void TqzfmPageSetupDialog::MarginsPreviewCalcPageCount(TObject* Sender) {
  auto* preview = static_cast<TqzPreview*>(Sender);
  preview->SetPageCount(1);
  if (preview->SelPageIndex() < 0) preview->SetSelPageIndex(0);
}

void TqzfmPageSetupDialog::CreateHeaderFooterTab() {
  auto makeSection = [this](const char* panel, const char* label, const char* bevel, const char* fontPanel,
                            const char* fontButton, const char* fontInfo, const char* background,
                            const char* textPanel, int tagBase, TPanel*& pnl, TLabel*& lbl, TBevel*& bvl,
                            TPanel*& pnlFont, TButton*& btnFont, TEdit*& edInfo, TSpeedButton*& btnBackground,
                            TPanel*& pnlText, TMemo* (&memos)[3]) {
    pnl = PlaceControl<TPanel>(tshHeaderFooter, panel, 0, 0, 506, 108);
    pnl->SetBevelOuter(bvNone);
    lbl = PlaceControl<TLabel>(pnl, label, 6, 4, 60, 16);
    bvl = PlaceControl<TBevel>(pnl, bevel, 60, 11, 440, 2);
    bvl->SetShape(bsTopLine);
    pnlFont = PlaceControl<TPanel>(pnl, fontPanel, 0, 20, 506, 30);
    pnlFont->SetBevelOuter(bvNone);
    btnFont = PlaceControl<TButton>(pnlFont, fontButton, 6, 2, 80, 25);
    btnFont->SetTag(tagBase / 3);
    edInfo = PlaceControl<TEdit>(pnlFont, fontInfo, 92, 3, 200, 22);
    edInfo->SetReadOnly(true);
    edInfo->SetTabStop(false);
    // Wide enough for its caption beside the 95 pixels of its glyph.
    btnBackground = PlaceControl<TSpeedButton>(pnlFont, background, 298, 1, 198, 27);
    btnBackground->SetTag(tagBase / 3);
    btnBackground->SetLayout(blGlyphRight);
    pnlText = PlaceControl<TPanel>(pnl, textPanel, 0, 52, 506, 56);
    pnlText->SetBevelOuter(bvNone);
    const char* names[2][3] = {{"memHeaderLeft", "memHeaderCenter", "memHeaderRight"},
                               {"memFooterLeft", "memFooterCenter", "memFooterRight"}};
    for (int i = 0; i < 3; ++i) memos[i] = MakeMemo(pnlText, names[tagBase / 3][i], 6 + i * 166, tagBase + i);
  };
  TMemo* header[3];
  TMemo* footer[3];
  makeSection("pnlHeader", "lblHeader", "bvlHeader", "pnlHeaderFont", "btnHeaderFont", "edHeaderFontInfo",
              "btnHeaderBackground", "pnlHeaderText", 0, pnlHeader, lblHeader, bvlHeader, pnlHeaderFont,
              btnHeaderFont, edHeaderFontInfo, btnHeaderBackground, pnlHeaderText, header);
  makeSection("pnlFooter", "lblFooter", "bvlFooter", "pnlFooterFont", "btnFooterFont", "edFooterFontInfo",
              "btnFooterBackGround", "pnlFooterText", 3, pnlFooter, lblFooter, bvlFooter, pnlFooterFont,
              btnFooterFont, edFooterFontInfo, btnFooterBackGround, pnlFooterText, footer);
  pnlFooter->SetTop(pnlHeader->Top() + pnlHeader->Height());
  memHeaderLeft = header[0], memHeaderCenter = header[1], memHeaderRight = header[2];
  memFooterLeft = footer[0], memFooterCenter = footer[1], memFooterRight = footer[2];
  for (TMemo* m : {memHeaderCenter, memFooterCenter}) m->SetAlignment(taCenter);
  for (TMemo* m : {memHeaderRight, memFooterRight}) m->SetAlignment(taRightJustify);

  // The vertical alignment and the function bar side by side, the reversal check box below them.
  pnlVertAlignment = PlaceControl<TPanel>(tshHeaderFooter, "pnlVertAlignment", 0, 216, 116, 48);
  pnlVertAlignment->SetBevelOuter(bvNone);
  lblVertAlignment = PlaceControl<TLabel>(pnlVertAlignment, "lblVertAlignment", 6, 4, 106, 16);
  tbTAVert = PlaceControl<TToolBar>(pnlVertAlignment, "tbTAVert", 6, 22, 76, 24);
  // A tool bar starts aligned to its parent's top: placed again once it is free.
  tbTAVert->SetAlign(alNone);
  tbTAVert->SetBounds(6, 22, 76, 24);
  tbTAVert->SetFlat(true);
  tbTAVert->SetImages(ilPaperTypes);
  for (int i = 0; i < 3; ++i) {
    auto* b = new TToolButton(tbTAVert);
    b->SetParent(tbTAVert);
    b->SetStyle(tbsCheck);
    b->SetGrouped(true);
    b->SetTag(i);
    b->SetImageIndex(i);
    b->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::VertTextAlignClick));
  }
  pnlPredefinedFunctions = PlaceControl<TPanel>(tshHeaderFooter, "pnlPredefinedFunctions", 116, 216, 384, 50);
  pnlPredefinedFunctions->SetBevelOuter(bvNone);
  lblPredefinedFunctions = PlaceControl<TLabel>(pnlPredefinedFunctions, "lblPredefinedFunctions", 6, 4, 160, 16);
  tbPredefined = PlaceControl<TToolBar>(pnlPredefinedFunctions, "tbPredefined", 6, 22, 374, 26);
  tbPredefined->SetAlign(alNone);
  tbPredefined->SetBounds(6, 22, 374, 26);
  tbPredefined->SetFlat(true);
  tbPredefined->SetButtonWidth(25);
  tbPredefined->SetButtonHeight(24);
  tbPredefined->SetWrapable(false);
  tbPredefined->SetShowHint(true);
  pnlReverse = PlaceControl<TPanel>(tshHeaderFooter, "pnlReverse", 0, 266, 500, 26);
  pnlReverse->SetBevelOuter(bvNone);
  chbxReverseOnEvenPages = PlaceControl<TCheckBox>(pnlReverse, "chbxReverseOnEvenPages", 6, 4, 240, 20);

  for (int tag = 0; tag < 6; ++tag) {
    TMemo* m = Memo(tag);
    m->SetOnEnter(TNotifyEvent(this, &TqzfmPageSetupDialog::MemoEnter));
    m->SetOnExit(TNotifyEvent(this, &TqzfmPageSetupDialog::MemoExit));
    m->SetOnChange(TNotifyEvent(this, &TqzfmPageSetupDialog::MemoChange));
  }
  btnHeaderFont->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::btnHFFontClick));
  btnFooterFont->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::btnHFFontClick));
  btnHeaderBackground->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::BackgroundClick));
  btnFooterBackGround->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::BackgroundClick));
  chbxReverseOnEvenPages->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::chbxReverseOnEvenPagesClick));
  fDropDownGlyph.reset(CreateMarlettGlyphBitmap(1, 12, 16, 10));
}

void TqzfmPageSetupDialog::LoadMarginsStrings() {
  auto res = [](const char* const& s) { return LoadLocalizedResString(s); };
  lblMarginTop->SetCaption(res(sqzTop));
  lblMarginLeft->SetCaption(res(sqzLeft));
  lblMarginRight->SetCaption(res(sqzRight));
  lblMarginBottom->SetCaption(res(sqzBottom));
  lblMarginHeader->SetCaption(res(sqzHeaderDistance));
  lblMarginFooter->SetCaption(res(sqzFooterDistance));
  btnFix->SetCaption(res(sqzFix));
  btnRestoreOriginalMargins->SetCaption(res(sqzRestoreOriginal));
  lblCenterOnPage->SetCaption(res(sqzCenterOnPage));
  chbxCenterHorz->SetCaption(res(sqzHorizontally));
  chbxCenterVert->SetCaption(res(sqzVertically));
  lblPreview->SetCaption(StripAccelerators(res(sqzPreview)));
  lblHeader->SetCaption(res(sqzHeader));
  btnHeaderFont->SetCaption(res(sqzHeaderFont));
  btnHeaderBackground->SetCaption(res(sqzHeaderBackground));
  lblFooter->SetCaption(res(sqzFooter));
  btnFooterFont->SetCaption(res(sqzFooterFont));
  btnFooterBackGround->SetCaption(res(sqzFooterBackground));
  lblVertAlignment->SetCaption(res(sqzVerticalAlignment));
  lblPredefinedFunctions->SetCaption(res(sqzPredefinedFunctions));
  chbxReverseOnEvenPages->SetCaption(res(sqzReverseOnEvenPages));
  PlaceBevelAfterLabel(lblCenterOnPage, bvlCenterOnPage);
  PlaceBevelAfterLabel(lblHeader, bvlHeader);
  PlaceBevelAfterLabel(lblFooter, bvlFooter);
}

TqzPSSpinEdit* TqzfmPageSetupDialog::MarginEdit(int Index) const {
  switch (Index) {
    case 0: return seMarginLeft;
    case 1: return seMarginTop;
    case 2: return seMarginRight;
    case 3: return seMarginBottom;
    case 5: return seMarginHeader;
    case 6: return seMarginFooter;
    default: return nullptr;
  }
}

TMemo* TqzfmPageSetupDialog::Memo(int Tag) const {
  TMemo* const memos[] = {memHeaderLeft, memHeaderCenter, memHeaderRight, memFooterLeft, memFooterCenter, memFooterRight};
  return Tag >= 0 && Tag < 6 ? memos[Tag] : nullptr;
}

TMemo* TqzfmPageSetupDialog::FocusedMemo() const {
  for (int tag = 0; tag < 6; ++tag)
    if (Memo(tag)->Focused()) return Memo(tag);
  return nullptr;
}

TCustomqzPageObject* TqzfmPageSetupDialog::TitlePageObject(int MemoTag) const {
  if (MemoTag < 3) return WorkingPage()->PageHeader();
  return WorkingPage()->PageFooter();
}

// --- options at load ---------------------------------------------------------------------------

void TqzfmPageSetupDialog::LoadMarginsOptions(const TqzPageSetupDlgData&) {
  gbxMargins->SetVisible(fOptionsVisible.Contains(psoMargins));
  TqzPreviewOptionsView view = prvMargins->OptionsView();
  if (fOptionsVisible.Contains(psoMargins)) view.Include(povMargins);
  else view.Exclude(povMargins);
  prvMargins->SetOptionsView(view);
  const bool hfMargins = fOptionsVisible.Contains(psoHFMargins) && gbxMargins->Visible();
  if (!hfMargins && pnlHFMargins->Visible()) {
    pnlHFMargins->SetVisible(false);
    const int h = pnlHFMargins->Height();
    for (TControl* c : std::initializer_list<TControl*>{btnFix, btnRestoreOriginalMargins, wpMargins})
      c->SetTop(c->Top() - h);
    gbxMargins->SetHeight(gbxMargins->Height() - h);
  }
  pnlCenterOnPage->SetVisible(fOptionsVisible.Contains(psoCenterOnPage));
  tshMargins->SetTabVisible(gbxMargins->Visible() || pnlCenterOnPage->Visible());

  const bool marginsEnabled = fWorkingStyle->GetAllowChangeMargins() && fOptionsEnabled.Contains(psoMargins);
  gbxMargins->SetEnabled(marginsEnabled);
  for (TLabel* l : {lblMarginTop, lblMarginBottom, lblMarginLeft, lblMarginRight}) l->SetEnabled(marginsEnabled);
  for (TqzPSSpinEdit* e : {seMarginTop, seMarginBottom, seMarginLeft, seMarginRight})
    SetSpinReadOnly(e, !marginsEnabled);
  const bool hfEnabled = marginsEnabled && fOptionsEnabled.Contains(psoHFMargins);
  pnlHFMargins->SetEnabled(hfEnabled);
  for (TLabel* l : {lblMarginHeader, lblMarginFooter}) l->SetEnabled(hfEnabled);
  for (TqzPSSpinEdit* e : {seMarginHeader, seMarginFooter}) SetSpinReadOnly(e, !hfEnabled);
  const bool center = fOptionsEnabled.Contains(psoCenterOnPage);
  pnlCenterOnPage->SetEnabled(center);
  for (TControl* c : std::initializer_list<TControl*>{lblCenterOnPage, chbxCenterHorz, chbxCenterVert})
    c->SetEnabled(center);

  // The sample's lines: dragged while the group is enabled; header and footer with their panel.
  TqzPreviewOptionsBehavior behavior = prvMargins->OptionsBehavior();
  if (marginsEnabled) behavior.Include(pobAllowDragMargins);
  else behavior.Exclude(pobAllowDragMargins);
  prvMargins->SetOptionsBehavior(behavior);
  for (TqzPreviewPageMargin* m : {prvMargins->Margins()->Header(), prvMargins->Margins()->Footer()}) {
    m->SetVisible(hfMargins);
    m->SetEnabled(hfEnabled);
  }
}

void TqzfmPageSetupDialog::LoadHeaderFooterOptions(const TqzPageSetupDlgData& AData) {
  const bool font = fOptionsVisible.Contains(psoHFFont), background = fOptionsVisible.Contains(psoHFBackground);
  const bool text = fOptionsVisible.Contains(psoHFText);
  for (int section = 0; section < 2; ++section) {
    TPanel* pnl = section ? pnlFooter : pnlHeader;
    TPanel* pnlFont = section ? pnlFooterFont : pnlHeaderFont;
    TPanel* pnlText = section ? pnlFooterText : pnlHeaderText;
    TButton* btnFont = section ? btnFooterFont : btnHeaderFont;
    TEdit* edInfo = section ? edFooterFontInfo : edHeaderFontInfo;
    TSpeedButton* btnBackground = section ? btnFooterBackGround : btnHeaderBackground;
    btnFont->SetVisible(font);
    edInfo->SetVisible(font);
    btnBackground->SetVisible(background);
    if (!font) btnBackground->SetLeft(btnFont->Left());
    pnlFont->SetVisible(font || background);
    pnlText->SetVisible(text);
    if (fHFMode == hfmOneSection) {
      Memo(section * 3 + 1)->SetVisible(false);
      Memo(section * 3 + 2)->SetVisible(false);
    }
    pnl->SetVisible(pnlFont->Visible() || pnlText->Visible());
    // Hidden parts give their height back.
    int top = 20;
    for (TPanel* part : {pnlFont, pnlText})
      if (part->Visible()) {
        part->SetTop(top);
        top += part->Height() + 2;
      }
    pnl->SetHeight(top);
    btnFont->SetEnabled(fOptionsEnabled.Contains(psoHFFont));
    btnBackground->SetEnabled(fOptionsEnabled.Contains(psoHFBackground));
    const bool textEnabled = fWorkingStyle->GetAllowChangeHFText() && fOptionsEnabled.Contains(psoHFText);
    pnlText->SetEnabled(textEnabled);
    for (int i = 0; i < 3; ++i) SetReadOnlyLook(Memo(section * 3 + i), !textEnabled);
  }
  pnlPredefinedFunctions->SetVisible(fOptionsVisible.Contains(psoHFFunctions));
  pnlVertAlignment->SetVisible(fOptionsVisible.Contains(psoHFVertAlignment));
  pnlReverse->SetVisible(fOptionsVisible.Contains(psoHFReverse));
  // Header, footer, the row of vertical alignment and functions, reversal: a hidden part gives its place back.
  int top = 0;
  for (TPanel* p : {pnlHeader, pnlFooter})
    if (p->Visible()) {
      p->SetTop(top);
      top += p->Height();
    }
  int left = 0, rowHeight = 0;
  for (TPanel* p : {pnlVertAlignment, pnlPredefinedFunctions})
    if (p->Visible()) {
      p->SetBounds(left, top, p->Width(), p->Height());
      left += p->Width();
      rowHeight = std::max(rowHeight, p->Height());
    }
  pnlReverse->SetTop(top + rowHeight);
  tshHeaderFooter->SetTabVisible(pnlHeader->Visible() || pnlFooter->Visible() || pnlVertAlignment->Visible() ||
                                 pnlPredefinedFunctions->Visible() || pnlReverse->Visible());
  pnlPredefinedFunctions->SetEnabled(fOptionsEnabled.Contains(psoHFFunctions));
  pnlVertAlignment->SetEnabled(fOptionsEnabled.Contains(psoHFVertAlignment));
  chbxReverseOnEvenPages->SetEnabled(fOptionsEnabled.Contains(psoHFReverse));
  BuildFunctionBar(AData);
}

void TqzfmPageSetupDialog::BuildFunctionBar(const TqzPageSetupDlgData&) {
  if (!pnlPredefinedFunctions->Visible()) return;
  fFunctionTemplates = std::make_unique<TStringList>();
  GetHFFunctionTemplates(fFunctionTemplates.get());
  const bool autoText = fStyleManager && fOptionsVisible.Contains(psoHFAutoText);
  TqzPSHFToolBarBuilder::Build(tbPredefined, ilFunctions, true,
                               TNotifyEvent(this, &TqzfmPageSetupDialog::AutoTextEntryClick),
                               TNotifyEvent(this, &TqzfmPageSetupDialog::SpecialInsertClick),
                               autoText ? fStyleManager->AutoHFTextEntries() : nullptr, fFunctionTemplates.get(),
                               autoText);
}

// --- initialisation --------------------------------------------------------------------------

void TqzfmPageSetupDialog::InitializeMargins() {
  TqzPrinterPage* page = WorkingPage();
  LoadMarginEdits();
  prvMargins->BeginUpdate();
  const bool inches = page->GetRealMeasurementUnits() == muInches;
  prvMargins->SetMeasurementUnits(inches ? pmuInches : pmuMillimeters);
  const int extent = page->GetMinPrintableExtentLoMetric();
  prvMargins->SetMinPrintableExtent(TPoint(extent, extent));
  prvMargins->SetOrientation(page->Orientation() == TqzPrinterOrientation::poLandscape ? ppoLandscape : ppoPortrait);
  prvMargins->EndUpdate();
  prvOrientation->SetMeasurementUnits(inches ? pmuInches : pmuMillimeters);
  UpdatePreviewMargins();
  MarginEditExit(nullptr);
  chbxCenterHorz->SetChecked(page->CenterOnPageH());
  chbxCenterVert->SetChecked(page->CenterOnPageV());
}

void TqzfmPageSetupDialog::InitializeHeaderFooter() {
  TqzPrinterPage* page = WorkingPage();
  for (int tag = 0; tag < 6; ++tag) Memo(tag)->Lines()->Assign(TitlePageObject(tag)->GetTitleByPart(tag % 3));
  FontToEdit(page->PageHeader()->Font(), edHeaderFontInfo);
  FontToEdit(page->PageFooter()->Font(), edFooterFontInfo);
  chbxReverseOnEvenPages->SetChecked(page->ReverseTitlesOnEvenPages());
}

// --- margin fields -----------------------------------------------------------------------------

void TqzfmPageSetupDialog::SetMarginLimits() {
  const TqzPrinterPage* page = WorkingPage();
  const TPoint size = page->RealPageSize();
  const double W = size.X, H = size.Y, E = page->GetMinPrintableExtent();
  const TqzRectWrapper* M = page->MinMargins();
  auto limit = [](TqzPSSpinEdit* e, double low, double high) {
    e->SetMinValue(low / 1000);
    e->SetMaxValue(std::max(low, high) / 1000);
  };
  const bool lock = std::exchange(fMarginLock, true);
  limit(seMarginHeader, M->Top(), H - E - M->Bottom());
  limit(seMarginFooter, M->Bottom(), H - E - M->Top());
  limit(seMarginTop, M->Top(), H - E - M->Bottom());
  limit(seMarginBottom, M->Bottom(), H - E - M->Top());
  limit(seMarginLeft, M->Left(), W - E - M->Right());
  limit(seMarginRight, M->Right(), W - E - M->Left());
  fMarginLock = lock;
}

void TqzfmPageSetupDialog::LoadMarginEdits() {
  SetMarginLimits();
  const TqzPrinterPage* page = WorkingPage();
  const bool lock = std::exchange(fMarginLock, true);
  seMarginHeader->SetValue(page->Header() / 1000.0);
  seMarginFooter->SetValue(page->Footer() / 1000.0);
  seMarginTop->SetValue(page->Margins()->Top() / 1000.0);
  seMarginBottom->SetValue(page->Margins()->Bottom() / 1000.0);
  seMarginLeft->SetValue(page->Margins()->Left() / 1000.0);
  seMarginRight->SetValue(page->Margins()->Right() / 1000.0);
  fMarginLock = lock;
  if (!fLoading) MarginEditExit(nullptr);
}

void TqzfmPageSetupDialog::ApplyMarginEdits() {
  TqzPrinterPage* page = WorkingPage();
  auto thousandths = [](TqzPSSpinEdit* e) { return int(std::lround(e->GetValue() * 1000)); };
  page->BeginUpdate();
  try {
    page->SetHeaderFooterDistance(1, thousandths(seMarginHeader));
    page->SetHeaderFooterDistance(3, thousandths(seMarginFooter));
    page->Margins()->SetSide(0, thousandths(seMarginLeft));
    page->Margins()->SetSide(1, thousandths(seMarginTop));
    page->Margins()->SetSide(2, thousandths(seMarginRight));
    page->Margins()->SetSide(3, thousandths(seMarginBottom));
  } catch (...) {
    page->EndUpdate();
    throw;
  }
  page->EndUpdate();
}

bool TqzfmPageSetupDialog::AreMarginsValid(TqzPSSpinEdit*& Offending) {
  const TqzPrinterPage* page = WorkingPage();
  const TPoint size = page->RealPageSize();
  const double E = page->GetMinPrintableExtent();
  const double f = (size.Y - E) / 1000, g = (size.X - E) / 1000;
  const double header = seMarginHeader->GetValue(), footer = seMarginFooter->GetValue();
  const double top = seMarginTop->GetValue(), bottom = seMarginBottom->GetValue();
  const double left = seMarginLeft->GetValue(), right = seMarginRight->GetValue();
  const std::pair<bool, TqzPSSpinEdit*> tests[] = {
      {LessEq(0, header) && LessEq(header, f), seMarginHeader},
      {LessEq(0, footer) && LessEq(footer, f - header), seMarginFooter},
      {LessEq(header, top) && LessEq(top, f - bottom), seMarginTop},
      {LessEq(footer, bottom) && LessEq(bottom, f - top), seMarginBottom},
      {LessEq(0, left) && LessEq(left, g), seMarginLeft},
      {LessEq(0, right) && LessEq(right, g - left), seMarginRight},
  };
  for (const auto& [passed, edit] : tests)
    if (!passed) {
      Offending = edit;
      return false;
    }
  Offending = nullptr;
  return true;
}

bool TqzfmPageSetupDialog::AreMarginsInPrintableArea(TqzPSSpinEdit*& Offending) {
  double x = 0, y = 0;
  if (IsPrinterAvailable()) {
    HDC dc = PrintDevice()->GetHandle();
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpiX > 0) x = double(PrintDevice()->GetPhysicalOffset(0)) / dpiX;
    if (dpiY > 0) y = double(PrintDevice()->GetPhysicalOffset(1)) / dpiY;
    if (WorkingPage()->GetRealMeasurementUnits() == muMillimeters) {
      x *= 25.4;
      y *= 25.4;
    }
  }
  const std::pair<bool, TqzPSSpinEdit*> tests[] = {
      {Below(seMarginHeader->GetValue(), y), seMarginHeader},
      {Below(seMarginFooter->GetValue(), y), seMarginFooter},
      {Below(seMarginLeft->GetValue(), x), seMarginLeft},
      {Below(seMarginRight->GetValue(), x), seMarginRight},
  };
  for (const auto& [failed, edit] : tests)
    if (failed) {
      Offending = edit;
      return false;
    }
  Offending = nullptr;
  return true;
}

void TqzfmPageSetupDialog::SetPreviewMargin(TqzPreviewPageMargin* Margin, double Value) {
  const int thousandths = int(std::lround(Value * 1000));
  Margin->SetValue(fDivisor == 254 ? MulDiv(thousandths, 254, 1000) : thousandths / 100);
}

double TqzfmPageSetupDialog::PreviewValueToField(int Value) const {
  return fDivisor == 254 ? Value / 254.0 : Value / 10.0;
}

void TqzfmPageSetupDialog::UpdatePreviewMargins() {
  TqzPreviewPageMargins* m = prvMargins->Margins();
  m->BeginUpdate();
  SetPreviewMargin(m->Header(), seMarginHeader->GetValue());
  SetPreviewMargin(m->Top(), seMarginTop->GetValue());
  SetPreviewMargin(m->Footer(), seMarginFooter->GetValue());
  SetPreviewMargin(m->Bottom(), seMarginBottom->GetValue());
  SetPreviewMargin(m->Left(), seMarginLeft->GetValue());
  SetPreviewMargin(m->Right(), seMarginRight->GetValue());
  m->EndUpdate();
}

void TqzfmPageSetupDialog::MarginEditExit(TObject*) {
  if (fMarginLock) return;
  fMarginLock = true;
  TqzPSSpinEdit* offending = nullptr;
  const bool valid = AreMarginsValid(offending);
  SetMarginsInvalid(!valid);
  SetMarginsOutside(!AreMarginsInPrintableArea(offending));
  if (valid) UpdatePreviewMargins();
  fMarginLock = false;
  UpdateControlsState();
}

void TqzfmPageSetupDialog::MarginEditChange(TObject*) {
  if (fLoading || fMarginLock) return;
  fMarginsChanged = true;
  Modified();
}

void TqzfmPageSetupDialog::MarginButtonClick(TObject* Sender, int) {
  Modified();
  MarginEditExit(Sender);
}

namespace {
void ShowMarginWarning(TqzPSWarningPane* Pane, bool Invalid, bool Outside) {
  if (Invalid) Pane->ShowWarning(true, LoadLocalizedResString(sqzMarginsInvalid));
  else if (Outside) Pane->ShowWarning(true, LoadLocalizedResString(sqzMarginsOutside));
  else Pane->ShowWarning(false, String());
}
}  // namespace

void TqzfmPageSetupDialog::SetMarginsInvalid(bool Value) {
  if (fMarginsInvalid == Value) return;
  fMarginsInvalid = Value;
  ShowMarginWarning(wpMargins, fMarginsInvalid, fMarginsOutside);
  // Lines of invalid margins would contradict each other: the sample shows none.
  const bool hf = pnlHFMargins->Visible() && gbxMargins->Visible();
  TqzPreviewPageMargins* m = prvMargins->Margins();
  for (int i = 0; i < m->Count(); ++i) {
    TqzPreviewPageMargin* margin = m->Margins(i);
    const bool isHF = margin == m->Header() || margin == m->Footer();
    margin->SetVisible(!Value && (!isHF || hf));
  }
  prvMargins->Invalidate();
}

void TqzfmPageSetupDialog::SetMarginsOutside(bool Value) {
  if (fMarginsOutside == Value) return;
  fMarginsOutside = Value;
  ShowMarginWarning(wpMargins, fMarginsInvalid, fMarginsOutside);
}

void TqzfmPageSetupDialog::FixClick(TObject*) {
  if (fMarginsOutside) FixMarginsOutsidePrintableArea();
  else if (fMarginsInvalid) FixInvalidMargins();
}

void TqzfmPageSetupDialog::FixMarginsOutsidePrintableArea() {
  int left, right, bottom, top;
  WorkingPage()->GetPrinterMinMargins(left, right, bottom, top);
  const bool lock = std::exchange(fMarginLock, true);
  TqzPreviewPageMargins* m = prvMargins->Margins();
  auto raise = [this](TqzPSSpinEdit* e, int minimum, TqzPreviewPageMargin* line) {
    if (Below(e->GetValue(), minimum / 1000.0)) {
      e->SetValue(minimum / 1000.0);
      SetPreviewMargin(line, e->GetValue());
    }
  };
  raise(seMarginTop, top, m->Top());
  raise(seMarginHeader, top, m->Header());
  raise(seMarginBottom, bottom, m->Bottom());
  raise(seMarginFooter, bottom, m->Footer());
  raise(seMarginLeft, left, m->Left());
  raise(seMarginRight, right, m->Right());
  fMarginLock = lock;
  SetMarginsInvalid(false);
  SetMarginsOutside(false);
  Modified();
}

void TqzfmPageSetupDialog::FixInvalidMargins() {
  int minLeft, minRight, minBottom, minTop;
  WorkingPage()->GetPrinterMinMargins(minLeft, minRight, minBottom, minTop);
  const TPoint size = WorkingPage()->RealPageSize();
  const double E = WorkingPage()->GetMinPrintableExtent();
  const double H = size.Y, W = size.X;
  const bool lock = std::exchange(fMarginLock, true);
  auto clamp = [](TqzPSSpinEdit* e, double low, double high) {
    const double v = e->GetValue();
    if (Below(v, low)) e->SetValue(low);
    else if (v > high && !(std::fabs(v - high) < kEps)) e->SetValue(high);
  };
  clamp(seMarginHeader, minTop / 1000.0, (H - E - minBottom) / 1000);
  clamp(seMarginFooter, minBottom / 1000.0, (H - E) / 1000 - seMarginHeader->GetValue());
  clamp(seMarginTop, seMarginHeader->GetValue(), (H - E) / 1000 - seMarginFooter->GetValue());
  clamp(seMarginBottom, seMarginFooter->GetValue(), (H - E) / 1000 - seMarginTop->GetValue());
  clamp(seMarginLeft, minLeft / 1000.0, (W - E - minRight) / 1000);
  clamp(seMarginRight, minRight / 1000.0, (W - E) / 1000 - seMarginLeft->GetValue());
  TqzPreviewPageMargins* m = prvMargins->Margins();
  m->BeginUpdate();
  for (TqzPreviewPageMargin* line : {m->Footer(), m->Bottom(), m->Right()}) line->SetValue(0);
  SetPreviewMargin(m->Top(), seMarginTop->GetValue());
  SetPreviewMargin(m->Header(), seMarginHeader->GetValue());
  SetPreviewMargin(m->Bottom(), seMarginBottom->GetValue());
  SetPreviewMargin(m->Footer(), seMarginFooter->GetValue());
  SetPreviewMargin(m->Left(), seMarginLeft->GetValue());
  SetPreviewMargin(m->Right(), seMarginRight->GetValue());
  m->EndUpdate();
  fMarginLock = lock;
  SetMarginsInvalid(false);
  Modified();
}

void TqzfmPageSetupDialog::RestoreOriginalMargins() {
  const TqzPrinterPage* source = fSourceStyle->PrinterPage();
  const bool lock = std::exchange(fMarginLock, true);
  seMarginHeader->SetValue(source->Header() / 1000.0);
  seMarginFooter->SetValue(source->Footer() / 1000.0);
  seMarginTop->SetValue(source->Margins()->Top() / 1000.0);
  seMarginBottom->SetValue(source->Margins()->Bottom() / 1000.0);
  seMarginLeft->SetValue(source->Margins()->Left() / 1000.0);
  seMarginRight->SetValue(source->Margins()->Right() / 1000.0);
  TqzPreviewPageMargins* m = prvMargins->Margins();
  TRect lo;
  source->GetMarginsLoMetric(lo);
  m->BeginUpdate();
  m->Header()->SetValue(source->GetHeaderLoMetric());
  m->Top()->SetValue(lo.Top);
  m->Footer()->SetValue(source->GetFooterLoMetric());
  m->Bottom()->SetValue(lo.Bottom);
  m->Left()->SetValue(lo.Left);
  m->Right()->SetValue(lo.Right);
  m->EndUpdate();
  fMarginLock = lock;
  SetMarginsInvalid(false);
  SetMarginsOutside(false);
  Modified();
}

void TqzfmPageSetupDialog::RestoreOriginalMarginsClick(TObject*) { RestoreOriginalMargins(); }

void TqzfmPageSetupDialog::MarginDragged(TObject*, TqzPreviewPageMargin* AMargin) {
  if (!AMargin) return;
  TqzPreviewPageMargins* m = prvMargins->Margins();
  const double value = PreviewValueToField(AMargin->Value());
  if (AMargin == m->Header() || AMargin == m->Footer()) {
    const bool header = AMargin == m->Header();
    TqzPSSpinEdit* distance = header ? seMarginHeader : seMarginFooter;
    TqzPSSpinEdit* margin = header ? seMarginTop : seMarginBottom;
    fMarginLock = true;
    distance->SetValue(value);
    if (distance->GetValue() > margin->GetValue()) margin->SetValue(distance->GetValue());
    fMarginsChanged = true;
    fMarginLock = false;
    // The change handler slept under the lock; a dragged line is a change to keep on OK.
    Modified();
    MarginEditExit(distance);
    return;
  }
  TqzPSSpinEdit* edit = AMargin == m->Left() ? seMarginLeft : AMargin == m->Top() ? seMarginTop
                                                             : AMargin == m->Right() ? seMarginRight
                                                                                     : seMarginBottom;
  edit->SetValue(value);
  MarginEditExit(edit);
}

void TqzfmPageSetupDialog::CenterOnPageClick(TObject* Sender) {
  if (fLoading) return;
  if (Sender == chbxCenterHorz) WorkingPage()->SetCenterOnPageH(chbxCenterHorz->Checked());
  else WorkingPage()->SetCenterOnPageV(chbxCenterVert->Checked());
  Modified();
  prvMargins->Invalidate();
}

void TqzfmPageSetupDialog::PageChanging(TObject*, bool& AllowChange) {
  if (pgctrlMain->ActivePage() != tshMargins) return;
  TqzPSSpinEdit* offending = nullptr;
  if (AreMarginsValid(offending)) return;
  AllowChange = false;
  MessageBeep(MB_ICONEXCLAMATION);
  switch (ShowMarginsInvalidMessage()) {
    case 1: FixInvalidMargins(); break;
    case 2: RestoreOriginalMargins(); break;
    default: break;
  }
  if (offending && offending->Edit()->CanFocus()) offending->Edit()->SetFocus();
}

void TqzfmPageSetupDialog::PageChange(TObject*) { SetHFToolsEnabled(false); }

int TqzfmPageSetupDialog::ShowMarginsInvalidMessage() {
  std::unique_ptr<TForm> box(
      CreateMessageDialog(LoadLocalizedResString(sqzMarginsInvalidMessage), mtWarning, {mbYes, mbNo, mbCancel}));
  auto* yes = dynamic_cast<TButton*>(box->FindComponent("Yes"));
  auto* no = dynamic_cast<TButton*>(box->FindComponent("No"));
  auto* cancel = dynamic_cast<TButton*>(box->FindComponent("Cancel"));
  if (yes && no && cancel) {
    const int w = yes->Width();
    for (TButton* b : {yes, no, cancel}) b->SetWidth(w * 3 / 2);
    no->SetLeft(no->Left() + w / 2);
    cancel->SetLeft(cancel->Left() + w);
    box->SetClientWidth(box->ClientWidth() + w * 3 / 2);
    yes->SetCaption(LoadLocalizedResString(sqzFix));
    no->SetCaption(LoadLocalizedResString(sqzRestoreOriginal));
    cancel->SetCaption(LoadLocalizedResString(sqzClose));
  }
  switch (box->ShowModal()) {
    case mrYes: return 1;
    case mrNo: return 2;
    default: return 0;
  }
}

bool TqzfmPageSetupDialog::ShowMarginsOutsideMessage() {
  std::unique_ptr<TForm> box(
      CreateMessageDialog(LoadLocalizedResString(sqzMarginsOutsideMessage), mtWarning, {mbYes, mbIgnore}));
  if (auto* yes = dynamic_cast<TButton*>(box->FindComponent("Yes"))) yes->SetCaption(LoadLocalizedResString(sqzFix));
  return box->ShowModal() == mrYes;
}

// --- the sample page ------------------------------------------------------------------------

void TqzfmPageSetupDialog::DrawSamplePage(TObject*, TCanvas* ACanvas, TRect ARect, int) {
  TqzPSSpinEdit* offending = nullptr;
  if (!AreMarginsValid(offending)) return;
  TqzPreviewPageMargins* m = prvMargins->Margins();
  const int left = m->Left()->GetPixelValue(), top = m->Top()->GetPixelValue();
  const int right = m->Right()->GetPixelValue(), bottom = m->Bottom()->GetPixelValue();
  const int header = m->Header()->GetPixelValue(), footer = m->Footer()->GetPixelValue();
  const TRect content(ARect.Left + left, ARect.Top + top, ARect.Right - right, ARect.Bottom - bottom);
  const TRect headerRect(ARect.Left + left, ARect.Top + header, ARect.Right - right, ARect.Top + top);
  const TRect footerRect(ARect.Left + left, ARect.Bottom - bottom, ARect.Right - right, ARect.Bottom - footer);
  if (fOnCustomDrawPreview) fOnCustomDrawPreview(fWorkingStyle.get(), ACanvas, ARect, content, headerRect, footerRect);
  else DrawDefaultSamplePageContent(ACanvas, content);
}

void TqzfmPageSetupDialog::DrawDefaultSamplePageContent(TCanvas* ACanvas, const TRect& R) {
  const int cols = (R.Width() - 1) / 15, rows = (R.Height() - 1) / 7;
  if (cols < 0 || rows < 0) return;
  TRect G(R.Left, R.Top, R.Left + cols * 15, R.Top + rows * 7);
  if (WorkingPage()->CenterOnPageH()) {
    const int dx = (R.Width() - cols * 15) / 2;
    G.Left += dx, G.Right += dx;
  }
  if (WorkingPage()->CenterOnPageV()) {
    const int dy = (R.Height() - G.Height()) / 2;
    G.Top += dy, G.Bottom += dy;
  }
  ACanvas->Brush()->SetColor(clBtnFace);
  HDC dc = ACanvas->Handle();
  for (int i = 0; i <= cols; ++i) {
    const TRect line(G.Left + 15 * i, G.Top, G.Left + 15 * i + 1, G.Bottom);
    if (IsRectVisibleOnDC(dc, line)) ACanvas->FillRect(line);
  }
  for (int j = 0; j <= rows; ++j) {
    const TRect line(G.Left, G.Top + 7 * j, G.Right + 1, G.Top + 7 * j + 1);
    if (IsRectVisibleOnDC(dc, line)) ACanvas->FillRect(line);
  }
}

// --- header and footer -------------------------------------------------------------------------

void TqzfmPageSetupDialog::SetHFToolsEnabled(bool Value) {
  tbTAVert->SetEnabled(Value);
  tbPredefined->SetEnabled(Value);
}

void TqzfmPageSetupDialog::MemoEnter(TObject* Sender) {
  auto* memo = static_cast<TMemo*>(Sender);
  SetHFToolsEnabled(true);
  const int align = int(TitlePageObject(memo->Tag())->GetTitleTextAlignY(memo->Tag() % 3));
  if (align >= 0 && align < tbTAVert->ButtonCount()) tbTAVert->Buttons(align)->SetDown(true);
}

void TqzfmPageSetupDialog::MemoExit(TObject* Sender) {
  // A tool button takes no focus, so leaving a text field always goes to
  // another kind of control or to another text field, which enables the
  // tools again as it is entered.
  SetHFToolsEnabled(false);
  auto* memo = static_cast<TMemo*>(Sender);
  TitlePageObject(memo->Tag())->GetTitleByPart(memo->Tag() % 3)->Assign(memo->Lines());
}

void TqzfmPageSetupDialog::MemoChange(TObject*) {
  if (!fLoading) Modified();
}

void TqzfmPageSetupDialog::VertTextAlignClick(TObject* Sender) {
  TMemo* memo = FocusedMemo();
  if (!memo) return;
  const int tag = int(static_cast<TComponent*>(Sender)->Tag());
  TitlePageObject(memo->Tag())->SetTextAlignY(memo->Tag() % 3, TqzTextAlignY(tag));
  Modified();
}

void TqzfmPageSetupDialog::SpecialInsertClick(TObject* Sender) {
  TMemo* memo = FocusedMemo();
  if (!memo || !fFunctionTemplates) return;
  const int tag = int(static_cast<TComponent*>(Sender)->Tag());
  if (tag < 0 || tag >= fFunctionTemplates->Count()) return;
  memo->SetSelText(fFunctionTemplates->Strings(tag));
  Modified();
}

void TqzfmPageSetupDialog::AutoTextEntryClick(TObject* Sender) {
  if (!fStyleManager) return;
  TStrings* entries = fStyleManager->AutoHFTextEntries();
  const int index = int(static_cast<TComponent*>(Sender)->Tag());
  if (!entries || index < 0 || index >= entries->Count()) return;
  String left, centre, right;
  SplitAutoHFTextEntry(entries->Strings(index), left, centre, right);
  TMemo* focused = FocusedMemo();
  if (centre.empty() && right.empty()) {
    if (focused) focused->SetSelText(left);
  } else {
    const int base = focused && focused->Tag() >= 3 ? 3 : 0;
    const String* parts[] = {&left, &centre, &right};
    for (int i = 0; i < 3; ++i)
      if (!parts[i]->empty()) Memo(base + i)->SetSelText(*parts[i]);
  }
  Modified();
}

void TqzfmPageSetupDialog::btnHFFontClick(TObject* Sender) {
  const int tag = int(static_cast<TComponent*>(Sender)->Tag());
  TCustomqzPageObject* object = tag == 0 ? static_cast<TCustomqzPageObject*>(WorkingPage()->PageHeader())
                                         : WorkingPage()->PageFooter();
  TqzPSFontDialog* dialog = PSFontDialog();
  dialog->Font()->Assign(object->Font());
  if (!dialog->Execute()) return;
  object->SetFont(dialog->Font());
  FontToEdit(object->Font(), tag == 0 ? edHeaderFontInfo : edFooterFontInfo);
  Modified();
}

void TqzfmPageSetupDialog::BackgroundClick(TObject* Sender) {
  auto* button = static_cast<TControl*>(Sender);
  const int tag = int(button->Tag());
  TCustomqzPageObject* object = tag == 0 ? static_cast<TCustomqzPageObject*>(WorkingPage()->PageHeader())
                                         : WorkingPage()->PageFooter();
  TqzBackgroundDlgData data;
  InitPageBackgroundDlgData(data);
  data.NoFillCaption = LoadLocalizedResString(sqzNoFill);
  data.ShowFillEffects = true;
  data.ShowMoreColors = true;
  const TPoint p = button->ClientToScreen(TPoint(0, button->Height()));
  if (!ShowColorPalette(object->Background(), p, data)) return;
  DrawBackgroundGlyph(tag);
  Modified();
}

void TqzfmPageSetupDialog::DrawBackgroundGlyph(int Tag) {
  TSpeedButton* button = Tag == 0 ? btnHeaderBackground : btnFooterBackGround;
  const TqzBackground* background =
      Tag == 0 ? WorkingPage()->PageHeader()->Background() : WorkingPage()->PageFooter()->Background();
  auto& glyph = fBackgroundGlyphs[Tag];
  if (!glyph) glyph = std::make_unique<TBitmap>();
  const int h = std::max(1, button->Height() - 10);
  glyph->SetSize(95, h);
  TCanvas* c = glyph->Canvas();
  c->Font()->Assign(Font());
  const int arrowW = fDropDownGlyph ? fDropDownGlyph->Width() : 12;
  TRect sample(0, 0, 95 - arrowW - 4, h);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, 95, h));
  c->FrameRect(sample);
  sample = TRect(sample.Left + 1, sample.Top + 1, sample.Right - 1, sample.Bottom - 1);
  auto textSample = [&](const char* const& caption) {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(sample);
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(clHighlight);
    String text = "[" + StripAccelerators(LoadLocalizedResString(caption)) + "]";
    TRect r = sample;
    c->TextRect(r, text, TTextFormat{TTextFormats::tfCenter, TTextFormats::tfVerticalCenter, TTextFormats::tfSingleLine});
    c->Brush()->SetStyle(bsSolid);
  };
  switch (background->Mode()) {
    case bmNone: textSample(sqzNoFill); break;
    case bmPicture: textSample(sqzPicture); break;
    case bmBrush:
    case bmBrushBitmap: {
      c->Brush()->SetColor(clBtnShadow);
      c->FrameRect(sample);
      const TRect inner(sample.Left + 1, sample.Top + 1, sample.Right - 1, sample.Bottom - 1);
      const_cast<TqzBackground*>(background)->Paint(c, inner);
      break;
    }
  }
  // The drop-down strip with its arrow, after an etched line.
  const int strip = 95 - arrowW;
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(strip, 0, 95, h));
  if (fDropDownGlyph) c->Draw(strip, (h - fDropDownGlyph->Height()) / 2, fDropDownGlyph.get());
  const TColor columns[] = {clBtnFace, clBtnFace, clBtnShadow, clBtnHighlight};
  for (int i = 0; i < 4; ++i) {
    c->Brush()->SetColor(columns[i]);
    c->FillRect(TRect(strip - 4 + i, 0, strip - 3 + i, h));
  }
  button->SetGlyph(glyph.get());
}

void TqzfmPageSetupDialog::chbxReverseOnEvenPagesClick(TObject*) {
  if (fLoading) return;
  WorkingPage()->SetReverseTitlesOnEvenPages(chbxReverseOnEvenPages->Checked());
  Modified();
}
