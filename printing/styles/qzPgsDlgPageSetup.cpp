// The page setup: the component, the form's frame (loading, buttons, the
// style name, closing) and its Page and Scaling pages.
#include "printing/styles/qzPgsDlgPageSetup.h"

#include <algorithm>
#include <cmath>

#include "foundation/kvClasses.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSUtl.h"
#include "printing/base/qzPrnDev.h"
#include "printing/engine/qzPSCore.h"
#include "printing/styles/qzPSDlgLayout.h"

// The style name field takes this many characters.
static constexpr int kStyleNameLength = 31;

static const char* const sqzPageSetup = "Page Setup";
static const char* const sqzOK = "OK";
static const char* const sqzCancel = "Cancel";
static const char* const sqzHelp = "&Help";
static const char* const sqzPrint = "Print...";
static const char* const sqzPrintPreview = "Print Pre&view...";
static const char* const sqzOptions = "&Options...";
static const char* const sqzStyleName = "Style &Name:";
static const char* const sqzPage = "&Page";
static const char* const sqzMargins = "&Margins";
static const char* const sqzHeaderFooter = "&Header\\Footer";
static const char* const sqzScaling = "&Scaling";
static const char* const sqzPaper = " Paper ";
static const char* const sqzPaperType = "T&ype";
static const char* const sqzDimension = "Dimension";
static const char* const sqzWidth = "&Width:";
static const char* const sqzHeight = "H&eight:";
static const char* const sqzPaperSource = "Paper so&urce";
static const char* const sqzOrientation = " Orientation ";
static const char* const sqzPortrait = "P&ortrait";
static const char* const sqzLandscape = "&Landscape";
static const char* const sqzPrintOrder = " Print Order ";
static const char* const sqzDownThenOver = "&Down, then over";
static const char* const sqzOverThenDown = "O&ver, then down";
static const char* const sqzShading = " Shading ";
static const char* const sqzPrintUsingGrayShading = "Print using &gray shading";
static const char* const sqzAdjustTo = "&Adjust To:";
static const char* const sqzFitTo = "&Fit To:";
static const char* const sqzPercentOfNormalSize = "% normal size";
static const char* const sqzPagesWideBy = "page(s) &wide by";
static const char* const sqzTall = "&tall";
static const char* const sqzInchesLegend = "\"";
static const char* const sqzMillimetersLegend = "mm";
static const char* const sqzStyleNameExists = "The style name \"%s\" already exists. Please supply another name.";

int qzPageSetupDlgHelpContext = 0;

TqzPageSetupDlgButtons DefaultPageSetupDlgButtons() { return {psbStyleOptions, psbPreview, psbPrint}; }

TqzPageSetupDlgOptions AllPageSetupDlgOptions() {
  TqzPageSetupDlgOptions all;
  for (int i = 0; i <= int(psoHFVertAlignment); ++i) all.Include(TqzPageSetupDlgOption(i));
  return all;
}

// --- the component ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzPageSetupDialog)

TqzPageSetupDialog::TqzPageSetupDialog(TComponent* AOwner) : TComponent(AOwner) {}

TqzPageSetupDialog::~TqzPageSetupDialog() { SetPrintStyle(nullptr); }

void TqzPageSetupDialog::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TqzPageSetupDialog*>(Source);
  if (!source) return TComponent::Assign(Source);
  fActivePageIndex = source->fActivePageIndex;
  fButtonsEnabled = source->fButtonsEnabled;
  fOptionsEnabled = source->fOptionsEnabled;
  fHFMode = source->fHFMode;
  SetTitle(source->Title());
  fButtonsVisible = source->fButtonsVisible;
  fOptionsVisible = source->fOptionsVisible;
  fIsTitleAssigned = source->fIsTitleAssigned;
}

String TqzPageSetupDialog::GetDefaultTitle() const { return LoadLocalizedResString(sqzPageSetup); }

void TqzPageSetupDialog::RestoreDefaults() {
  fIsTitleAssigned = false;
  fTitle.clear();
  fActivePageIndex = 0;
  fButtonsEnabled = fButtonsVisible = DefaultPageSetupDlgButtons();
  fOptionsEnabled = fOptionsVisible = AllPageSetupDlgOptions();
  fHFMode = hfmThreeSections;
}

String TqzPageSetupDialog::Title() const { return fIsTitleAssigned ? fTitle : GetDefaultTitle(); }

void TqzPageSetupDialog::SetTitle(const String& Value) {
  if (Value == Title()) return;
  fTitle = Value;
  fIsTitleAssigned = true;
}

void TqzPageSetupDialog::SetPrintStyle(TBaseqzPrintStyle* Value) {
  if (fPrintStyle == Value) return;
  if (fPrintStyle) fPrintStyle->RemoveFreeNotification(this);
  fPrintStyle = Value;
  if (fPrintStyle) fPrintStyle->FreeNotification(this);
}

void TqzPageSetupDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fPrintStyle) fPrintStyle = nullptr;
}

void TqzPageSetupDialog::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      "Title", [this](TReader* r) { SetTitle(r->ReadString()); }, [this](TWriter* w) { w->WriteString(Title()); },
      fIsTitleAssigned && Title() != GetDefaultTitle());
  Filer->DefineProperty(
      "IsTitleAssigned", [this](TReader* r) { fIsTitleAssigned = r->ReadBoolean(); },
      [this](TWriter* w) { w->WriteBoolean(fIsTitleAssigned); }, fIsTitleAssigned && fTitle.empty());
}

String TqzPageSetupDialog::GetCaption() const {
  String result = Title();
  if (fPrintStyle && fPrintStyle->StyleManager()) {
    result += ": " + fPrintStyle->StyleCaption();
    // An empty caption leaves "Title: ": the colon goes.
    if (result.size() >= 2 && result[result.size() - 2] == ':') result.erase(result.size() - 2, 1);
  }
  return result;
}

bool TqzPageSetupDialog::Execute() {
  if (!fPrintStyle) return false;
  TqzPageSetupDlgData data;
  data.PrintStyle = fPrintStyle;
  data.ActivePageIndex = fActivePageIndex;
  data.Caption = GetCaption();
  data.HelpContext = fHelpContext;
  data.HFMode = fHFMode;
  data.ButtonsEnabled = fButtonsEnabled;
  data.ButtonsVisible = fButtonsVisible;
  data.OptionsEnabled = fOptionsEnabled;
  data.OptionsVisible = fOptionsVisible;
  data.OnClose = fOnClose;
  data.OnCustomDrawPreview = fOnCustomDrawPreview;
  data.OnShow = fOnShow;
  const bool result = ShowPageSetupDialog(data);
  fPreviewBtnClicked = data.PreviewBtnClicked;
  fPrintBtnClicked = data.PrintBtnClicked;
  return result;
}

bool ShowPageSetupDialog(TqzPageSetupDlgData& Data) {
  if (!Data.PrintStyle) return false;
  auto form = std::make_unique<TqzfmPageSetupDialog>(nullptr);
  form->Load(Data);
  const bool result = form->Execute();
  if (result) {
    if (form->IsModified()) Data.PrintStyle->Assign(form->WorkingStyle());
    if (form->PreviewBtnClicked() || form->PrintBtnClicked()) Data.PrintStyle->SetIsCurrentStyle(true);
  }
  Data.ActivePageIndex = form->pgctrlMain->ActivePageIndex();
  Data.PreviewBtnClicked = form->PreviewBtnClicked();
  Data.PrintBtnClicked = form->PrintBtnClicked();
  return result;
}

// --- what the styles and the engine call -----------------------------------------------------

bool PageSetupPrintStyle(TBaseqzPrintStyle* AStyle, int AActivePageIndex, bool AShowPreviewBtn, bool AShowPrintBtn,
                         bool& APreviewBtnClicked, bool& APrintBtnClicked) {
  APreviewBtnClicked = APrintBtnClicked = false;
  if (!AStyle) return false;
  // The manager's shared dialog, else one for this call.
  std::unique_ptr<TqzPageSetupDialog> own;
  TqzPageSetupDialog* dialog = nullptr;
  if (TqzPrintStyleManager* manager = AStyle->StyleManager())
    dialog = dynamic_cast<TqzPageSetupDialog*>(manager->PageSetupDialog());
  if (!dialog) {
    own = std::make_unique<TqzPageSetupDialog>(nullptr);
    dialog = own.get();
  }
  TBaseqzPrintStyle* const previous = dialog->PrintStyle();
  dialog->SetPrintStyle(AStyle);
  dialog->SetActivePageIndex(AActivePageIndex);
  TqzPageSetupDlgButtons visible = dialog->ButtonsVisible();
  if (!AShowPreviewBtn) visible.Exclude(psbPreview);
  if (!AShowPrintBtn) visible.Exclude(psbPrint);
  dialog->SetButtonsVisible(visible);
  if (!AStyle->StyleManager()) {
    TqzPageSetupDlgOptions options = dialog->OptionsVisible();
    options.Exclude(psoStyleCaption);
    dialog->SetOptionsVisible(options);
  }
  bool result = false;
  try {
    result = dialog->Execute();
  } catch (...) {
    dialog->SetPrintStyle(previous);
    throw;
  }
  dialog->SetPrintStyle(previous);
  APreviewBtnClicked = AShowPreviewBtn && dialog->PreviewBtnClicked();
  APrintBtnClicked = AShowPrintBtn && dialog->PrintBtnClicked();
  return result;
}

namespace {

// A link's page setup: its style manager's current style; a link without one
// edits its own page through a standard style made for the call.
bool PageSetupReportLink(TBaseqzReportLink* Link, int ActivePage, bool ShowPreviewBtn, bool ShowPrintBtn,
                         bool& PreviewClicked, bool& PrintClicked) {
  PreviewClicked = PrintClicked = false;
  if (!Link) return false;
  if (TqzPrintStyleManager* manager = Link->StyleManager(); manager && manager->CurrentStyle())
    return manager->CurrentStyle()->PageSetup(ActivePage, ShowPreviewBtn, ShowPrintBtn, PreviewClicked,
                                              PrintClicked);
  TqzPSPrintStyle style(nullptr);
  style.PrinterPage()->Assign(Link->PrinterPage());
  if (!style.PageSetup(ActivePage, ShowPreviewBtn, ShowPrintBtn, PreviewClicked, PrintClicked)) return false;
  Link->PrinterPage()->Assign(style.PrinterPage());
  return true;
}

bool ContainsText(const String& Text, const String& Part) {
  return AnsiUpperCase(Text).find(AnsiUpperCase(Part)) != String::npos;
}

// The pictures of the form's image lists, drawn here.
void DrawPaperIcon(TCanvas* c, bool Envelope) {
  c->Brush()->SetColor(clWindow);
  c->Pen()->SetColor(clBtnShadow);
  if (Envelope) {
    c->Rectangle(1, 4, 15, 13);
    c->MoveTo(1, 4);
    c->LineTo(8, 9);
    c->LineTo(15, 3);
  } else {
    c->Rectangle(3, 1, 13, 15);
    for (int y = 4; y < 13; y += 2) {
      c->MoveTo(5, y);
      c->LineTo(11, y);
    }
  }
}

void DrawBinIcon(TCanvas* c, bool Auto) {
  c->Brush()->SetColor(clBtnFace);
  c->Pen()->SetColor(clBtnShadow);
  c->Rectangle(1, 7, 15, 14);
  c->Brush()->SetColor(clWindow);
  c->Rectangle(4, 2, 12, 9);
  if (Auto) {
    c->Pen()->SetColor(clHighlight);
    c->MoveTo(6, 11);
    c->LineTo(11, 11);
  }
}

void DrawAlignIcon(TCanvas* c, int Align) {
  c->Pen()->SetColor(clWindowText);
  const int top = Align == 0 ? 2 : Align == 1 ? 6 : 10;
  for (int y = top; y < top + 5; y += 2) {
    c->MoveTo(3, y);
    c->LineTo(13, y);
  }
  c->Pen()->SetColor(clBtnShadow);
  c->MoveTo(1, 0);
  c->LineTo(1, 16);
}

// Four numbered pages in the order they are printed.
void DrawPrintOrderIcon(TCanvas* c, bool DownThenOver) {
  const int order[2][4] = {{1, 2, 3, 4}, {1, 3, 2, 4}};
  c->Brush()->SetColor(clWindow);
  c->Pen()->SetColor(clBtnShadow);
  c->Font()->SetHeight(-9);
  for (int i = 0; i < 4; ++i) {
    const int x = (i % 2) * 24 + 4, y = (i / 2) * 32 + 4;
    c->Rectangle(x, y, x + 20, y + 28);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(x + 7, y + 8, IntToStr(order[DownThenOver][i]));
    c->Brush()->SetStyle(bsSolid);
  }
  c->Pen()->SetColor(clHighlight);
  if (DownThenOver) {
    c->MoveTo(14, 30);
    c->LineTo(14, 38);
    c->MoveTo(18, 62);
    c->LineTo(34, 4);
  } else {
    c->MoveTo(24, 18);
    c->LineTo(28, 18);
    c->MoveTo(44, 30);
    c->LineTo(14, 38);
  }
}

TImageList* MakeImageList(TComponent* Owner, int Width, int Height, int Count, void (*Draw)(TCanvas*, int)) {
  auto* list = new TImageList(Owner);
  list->SetWidth(Width);
  list->SetHeight(Height);
  for (int i = 0; i < Count; ++i) {
    TBitmap bitmap;
    bitmap.SetSize(Width, Height);
    bitmap.Canvas()->Brush()->SetColor(clFuchsia);
    bitmap.Canvas()->FillRect(TRect(0, 0, Width, Height));
    Draw(bitmap.Canvas(), i);
    list->AddMasked(&bitmap, clFuchsia);
  }
  return list;
}

}  // namespace

// --- the form ------------------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzfmPageSetupDialog)

TqzfmPageSetupDialog::TqzfmPageSetupDialog(TComponent* AOwner) : TCustomqzPSForm(AOwner) {
  SetName("fmPageSetupDialog");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
  SetClientWidth(526);
  SetClientHeight(435);

  pnlStyleName = PlaceControl<TPanel>(this, "pnlStyleName", 0, 0, 526, 38);
  pnlStyleName->SetAlign(alTop);
  pnlStyleName->SetBevelOuter(bvNone);
  lblStyleName = PlaceControl<TLabel>(pnlStyleName, "lblStyleName", 8, 13, 76, 16);
  edStyleName = PlaceControl<TEdit>(pnlStyleName, "edStyleName", 88, 9, 294, 22);
  edStyleName->SetMaxLength(kStyleNameLength);
  lblStyleName->SetFocusControl(edStyleName);
  btnOptions = PlaceControl<TButton>(pnlStyleName, "btnOptions", 392, 8, 126, 25);

  pnlButtons = PlaceControl<TPanel>(this, "pnlButtons", 0, 395, 526, 40);
  pnlButtons->SetAlign(alBottom);
  pnlButtons->SetBevelOuter(bvNone);
  btnPrint = PlaceControl<TButton>(pnlButtons, "btnPrint", 8, 8, 86, 25);
  btnPrintPreview = PlaceControl<TButton>(pnlButtons, "btnPrintPreview", 100, 8, 100, 25);
  btnOK = PlaceControl<TButton>(pnlButtons, "btnOK", 283, 8, 75, 25);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = PlaceControl<TButton>(pnlButtons, "btnCancel", 363, 8, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = PlaceControl<TButton>(pnlButtons, "btnHelp", 443, 8, 75, 25);

  pgctrlMain = PlaceControl<TPageControl>(this, "pgctrlMain", 6, 38, 514, 357);
  pgctrlMain->SetMultiLine(true);
  tshPage = new TTabSheet(this);
  tshPage->SetName("tshPage");
  tshPage->SetPageControl(pgctrlMain);
  tshMargins = new TTabSheet(this);
  tshMargins->SetName("tshMargins");
  tshMargins->SetPageControl(pgctrlMain);
  tshHeaderFooter = new TTabSheet(this);
  tshHeaderFooter->SetName("tshHeaderFooter");
  tshHeaderFooter->SetPageControl(pgctrlMain);
  tshScaling = new TTabSheet(this);
  tshScaling->SetName("tshScaling");
  tshScaling->SetPageControl(pgctrlMain);

  ilPrintOrders = MakeImageList(this, 48, 68, 2, [](TCanvas* c, int i) { DrawPrintOrderIcon(c, i == 0); });
  ilPaperTypes = MakeImageList(this, 16, 16, 3, DrawAlignIcon);
  ilBins = MakeImageList(this, 16, 16, 2, [](TCanvas* c, int i) { DrawBinIcon(c, i == 1); });
  ilPapers = MakeImageList(this, 16, 16, 2, [](TCanvas* c, int i) { DrawPaperIcon(c, i == 1); });
  ilFunctions = new TImageList(this);

  CreatePageTab();
  CreateMarginsTab();
  CreateHeaderFooterTab();
  CreateScalingTab();
  LoadStrings();

  btnPrintPreview->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::PreviewClick));
  btnPrint->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::PrintClick));
  edStyleName->SetOnChange(TNotifyEvent(this, &TqzfmPageSetupDialog::StyleNameChange));
  edStyleName->SetOnExit(TNotifyEvent(this, &TqzfmPageSetupDialog::StyleNameExit));
  pgctrlMain->SetOnChanging(TTabChangingEvent(this, &TqzfmPageSetupDialog::PageChanging));
  pgctrlMain->SetOnChange(TNotifyEvent(this, &TqzfmPageSetupDialog::PageChange));
  SetOnCloseQuery(TCloseQueryEvent(this, &TqzfmPageSetupDialog::FormCloseQuery));
}

TqzfmPageSetupDialog::~TqzfmPageSetupDialog() = default;

namespace {
TqzPSSpinEdit* MakeSpin(TWinControl* Parent, const char* Name, int L, int T, int W, bool Float) {
  auto* e = PlaceControl<TqzPSSpinEdit>(Parent, Name, L, T, W, 22);
  e->SetValueType(Float ? svtFloat : svtInteger);
  return e;
}
// A spin edit's exit: its own clamping first, then the form's handling.
void HookSpinExit(TqzPSSpinEdit* Edit, TNotifyEvent Handler) {
  Edit->Edit()->SetOnExit(TNotifyEvent::Function(
      [Edit, Handler](TObject*) {
        Edit->SetValue(Edit->GetValue());
        if (Handler) Handler(Edit);
      },
      Edit));
}
}  // namespace

void TqzfmPageSetupDialog::CreatePageTab() {
  gbxPaper = PlaceControl<TGroupBox>(tshPage, "gbxPaper", 6, 6, 300, 316);
  lblPaperType = PlaceControl<TLabel>(gbxPaper, "lblPaperType", 10, 20, 120, 16);
  lbxPaperType = PlaceControl<TListBox>(gbxPaper, "lbxPaperType", 10, 38, 280, 128);
  lbxPaperType->SetStyle(lbOwnerDrawFixed);
  lbxPaperType->SetItemHeight(18);
  lbxPaperType->SetIntegralHeight(true);
  lblPaperType->SetFocusControl(lbxPaperType);
  lblPaperDimension = PlaceControl<TLabel>(gbxPaper, "lblPaperDimension", 10, 174, 70, 16);
  bvlPaperDimension = PlaceControl<TBevel>(gbxPaper, "bvlPaperDimension", 80, 181, 210, 2);
  bvlPaperDimension->SetShape(bsTopLine);
  lblPaperWidth = PlaceControl<TLabel>(gbxPaper, "lblPaperWidth", 20, 198, 60, 16);
  sePaperWidth = MakeSpin(gbxPaper, "sePaperWidth", 90, 194, 110, true);
  lblPaperWidth->SetFocusControl(sePaperWidth->Edit());
  lblPaperHeight = PlaceControl<TLabel>(gbxPaper, "lblPaperHeight", 20, 226, 60, 16);
  sePaperHeight = MakeSpin(gbxPaper, "sePaperHeight", 90, 222, 110, true);
  lblPaperHeight->SetFocusControl(sePaperHeight->Edit());
  lblPaperSource = PlaceControl<TLabel>(gbxPaper, "lblPaperSource", 10, 258, 120, 16);
  cbxPaperSource = PlaceControl<TComboBox>(gbxPaper, "cbxPaperSource", 10, 276, 280, 22);
  cbxPaperSource->SetStyle(csOwnerDrawFixed);
  cbxPaperSource->SetItemHeight(18);
  lblPaperSource->SetFocusControl(cbxPaperSource);

  gbxOrientation = PlaceControl<TGroupBox>(tshPage, "gbxOrientation", 312, 6, 188, 120);
  prvOrientation = PlaceControl<TqzPreview>(gbxOrientation, "prvOrientation", 10, 20, 64, 92);
  rBtnPortrait = PlaceControl<TRadioButton>(gbxOrientation, "rBtnPortrait", 82, 38, 100, 20);
  rBtnPortrait->SetTag(0);
  rBtnLandscape = PlaceControl<TRadioButton>(gbxOrientation, "rBtnLandscape", 82, 70, 100, 20);
  rBtnLandscape->SetTag(1);

  gbxPrintOrder = PlaceControl<TGroupBox>(tshPage, "gbxPrintOrder", 312, 132, 188, 118);
  pbxPageOrder = PlaceControl<TPaintBox>(gbxPrintOrder, "pbxPageOrder", 8, 22, 52, 70);
  rbtnOverThenDown = PlaceControl<TRadioButton>(gbxPrintOrder, "rbtnOverThenDown", 66, 36, 118, 20);
  rbtnOverThenDown->SetTag(0);
  rbtnDownThenOver = PlaceControl<TRadioButton>(gbxPrintOrder, "rbtnDownThenOver", 66, 68, 118, 20);
  rbtnDownThenOver->SetTag(1);

  gbxShading = PlaceControl<TGroupBox>(tshPage, "gbxShading", 312, 256, 188, 66);
  chbxShading = PlaceControl<TCheckBox>(gbxShading, "chbxShading", 10, 28, 172, 20);

  // The orientation sample: a flat page without margins or selection.
  prvOrientation->SetShowHint(false);
  prvOrientation->SetOptionsView({});
  prvOrientation->SetOptionsZoom({});
  prvOrientation->SetOptionsBehavior({});
  prvOrientation->SetOptionsHint({});
  prvOrientation->SetPreviewColor(clBtnFace);
  prvOrientation->SetScrollBars(ssNone);
  prvOrientation->SetLookAndFeel(plfFlat);
  prvOrientation->SetBorderStyle(bsNone);
  for (int i = 0; i < prvOrientation->Margins()->Count(); ++i) {
    prvOrientation->Margins()->Margins(i)->SetMinValue(0);
    prvOrientation->Margins()->Margins(i)->SetValue(0);
  }
  prvOrientation->SetMinHeaderSize(0);
  prvOrientation->SetMinFooterSize(0);
  prvOrientation->SetPageXYCount(1, 1);
  prvOrientation->SetZoomMode(pzmPages);
  prvOrientation->SetPageCount(1);

  lbxPaperType->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::PaperTypeClick));
  lbxPaperType->SetOnDrawItem(TDrawItemEvent(this, &TqzfmPageSetupDialog::DrawPaperItem));
  cbxPaperSource->SetOnDrawItem(TDrawItemEvent(this, &TqzfmPageSetupDialog::DrawPaperSourceItem));
  cbxPaperSource->SetOnChange(TNotifyEvent(this, &TqzfmPageSetupDialog::PaperSourceChange));
  lblPaperSource->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::PaperSourceLabelClick));
  for (TqzPSSpinEdit* e : {sePaperWidth, sePaperHeight}) {
    e->SetDecimal(1);
    e->SetIncrement(1);
    e->SetPageIncrement(10);
    HookSpinExit(e, TNotifyEvent(this, &TqzfmPageSetupDialog::PaperSizeExit));
    e->SetOnButtonClick(TqzPSSpinButtonClickEvent(this, &TqzfmPageSetupDialog::PaperSizeButtonClick));
    e->SetOnChange(TNotifyEvent(this, &TqzfmPageSetupDialog::PaperSizeChange));
  }
  for (TRadioButton* b : {rBtnPortrait, rBtnLandscape}) {
    b->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::OrientationClick));
    b->SetOnDblClick(TNotifyEvent(this, &TqzfmPageSetupDialog::OrientationDblClick));
  }
  for (TRadioButton* b : {rbtnOverThenDown, rbtnDownThenOver})
    b->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::PrintOrderClick));
  pbxPageOrder->SetOnPaint(TNotifyEvent(this, &TqzfmPageSetupDialog::PageOrderPaint));
  pbxPageOrder->SetOnDblClick(TNotifyEvent(this, &TqzfmPageSetupDialog::PageOrderDblClick));
  chbxShading->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::ShadingClick));
}

void TqzfmPageSetupDialog::CreateScalingTab() {
  rbtnAdjustTo = PlaceControl<TRadioButton>(tshScaling, "rbtnAdjustTo", 16, 22, 96, 20);
  rbtnAdjustTo->SetTag(0);
  seScaleFactor = MakeSpin(tshScaling, "seScaleFactor", 116, 20, 70, false);
  lblPercentOfNormalSize = PlaceControl<TLabel>(tshScaling, "lblPercentOfNormalSize", 192, 24, 120, 16);
  rbtnFitTo = PlaceControl<TRadioButton>(tshScaling, "rbtnFitTo", 16, 58, 96, 20);
  rbtnFitTo->SetTag(1);
  seFitToPagesByWide = MakeSpin(tshScaling, "seFitToPagesByWide", 116, 56, 60, false);
  lblPagesWideBy = PlaceControl<TLabel>(tshScaling, "lblPagesWideBy", 182, 60, 104, 16);
  seFitToPagesByTall = MakeSpin(tshScaling, "seFitToPagesByTall", 290, 56, 60, false);
  lblTall = PlaceControl<TLabel>(tshScaling, "lblTall", 356, 60, 60, 16);
  seScaleFactor->SetMinValue(10);
  seScaleFactor->SetMaxValue(500);
  for (TqzPSSpinEdit* e : {seFitToPagesByWide, seFitToPagesByTall}) {
    e->SetMinValue(1);
    e->SetMaxValue(100);
  }
  for (TqzPSSpinEdit* e : {seScaleFactor, seFitToPagesByWide, seFitToPagesByTall}) {
    e->SetIncrement(1);
    e->SetPageIncrement(10);
  }
  lblPercentOfNormalSize->SetFocusControl(seScaleFactor->Edit());
  lblPagesWideBy->SetFocusControl(seFitToPagesByWide->Edit());
  lblTall->SetFocusControl(seFitToPagesByTall->Edit());
  rbtnAdjustTo->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::ScalingClick));
  rbtnFitTo->SetOnClick(TNotifyEvent(this, &TqzfmPageSetupDialog::ScalingClick));
  seScaleFactor->SetOnChange(TNotifyEvent(this, &TqzfmPageSetupDialog::ScaleFactorChange));
  HookSpinExit(seScaleFactor, TNotifyEvent(this, &TqzfmPageSetupDialog::ScaleFactorExit));
  for (TqzPSSpinEdit* e : {seFitToPagesByWide, seFitToPagesByTall}) {
    e->SetOnChange(TNotifyEvent(this, &TqzfmPageSetupDialog::FitToPagesChange));
    HookSpinExit(e, TNotifyEvent(this, &TqzfmPageSetupDialog::FitToPagesExit));
  }
}

void TqzfmPageSetupDialog::LoadStrings() {
  auto res = [](const char* const& s) { return LoadLocalizedResString(s); };
  SetCaption(res(sqzPageSetup));
  btnOK->SetCaption(res(sqzOK));
  btnCancel->SetCaption(res(sqzCancel));
  btnHelp->SetCaption(res(sqzHelp));
  btnPrint->SetCaption(res(sqzPrint));
  btnPrintPreview->SetCaption(res(sqzPrintPreview));
  btnOptions->SetCaption(res(sqzOptions));
  lblStyleName->SetCaption(res(sqzStyleName));
  tshPage->SetCaption(res(sqzPage));
  tshMargins->SetCaption(res(sqzMargins));
  tshHeaderFooter->SetCaption(res(sqzHeaderFooter));
  tshScaling->SetCaption(res(sqzScaling));
  gbxPaper->SetCaption(res(sqzPaper));
  lblPaperType->SetCaption(res(sqzPaperType));
  lblPaperDimension->SetCaption(res(sqzDimension));
  lblPaperWidth->SetCaption(res(sqzWidth));
  lblPaperHeight->SetCaption(res(sqzHeight));
  lblPaperSource->SetCaption(res(sqzPaperSource));
  gbxOrientation->SetCaption(res(sqzOrientation));
  rBtnPortrait->SetCaption(res(sqzPortrait));
  rBtnLandscape->SetCaption(res(sqzLandscape));
  gbxPrintOrder->SetCaption(res(sqzPrintOrder));
  rbtnDownThenOver->SetCaption(res(sqzDownThenOver));
  rbtnOverThenDown->SetCaption(res(sqzOverThenDown));
  gbxShading->SetCaption(res(sqzShading));
  chbxShading->SetCaption(res(sqzPrintUsingGrayShading));
  rbtnAdjustTo->SetCaption(res(sqzAdjustTo));
  rbtnFitTo->SetCaption(res(sqzFitTo));
  lblPercentOfNormalSize->SetCaption(res(sqzPercentOfNormalSize));
  lblPagesWideBy->SetCaption(res(sqzPagesWideBy));
  lblTall->SetCaption(res(sqzTall));
  PlaceBevelAfterLabel(lblPaperDimension, bvlPaperDimension);
  LoadMarginsStrings();
}

void PlaceBevelAfterLabel(TLabel* Label, TBevel* Bevel) {
  Label->SetAutoSize(true);
  const int right = Bevel->Left() + Bevel->Width();
  Bevel->SetLeft(Label->Left() + Label->Width() + 10);
  Bevel->SetWidth(std::max(0, right - Bevel->Left()));
}

// --- loading -------------------------------------------------------------------------------------

void TqzfmPageSetupDialog::SetReadOnlyLook(TCustomTextControl* Edit, bool ReadOnly) {
  Edit->SetReadOnly(ReadOnly);
  Edit->SetTabStop(!ReadOnly);
  Edit->SetColor(ReadOnly ? clBtnFace : clWindow);
}

void TqzfmPageSetupDialog::SetSpinReadOnly(TqzPSSpinEdit* Edit, bool ReadOnly) { SetReadOnlyLook(Edit->Edit(), ReadOnly); }

void TqzfmPageSetupDialog::Load(const TqzPageSetupDlgData& AData) {
  fLoading = true;
  TBaseqzPrintStyle* style = AData.PrintStyle;
  fWorkingStyle.reset(
      static_cast<TBaseqzPrintStyle*>(static_cast<TComponentClass>(style->ClassType())->Create(nullptr)));
  fWorkingStyle->Assign(style);
  fSourceStyle = style;
  fStyleManager = style->StyleManager();

  SetCaption(AData.Caption);
  HelpContext = AData.HelpContext ? AData.HelpContext : qzPageSetupDlgHelpContext;
  fOnShowHandler = AData.OnShow;
  fOnCloseHandler = AData.OnClose;
  fOnCustomDrawPreview = AData.OnCustomDrawPreview;
  fHFMode = AData.HFMode;
  fButtonsEnabled = AData.ButtonsEnabled;
  fButtonsVisible = AData.ButtonsVisible;
  fOptionsEnabled = AData.OptionsEnabled;
  fOptionsVisible = AData.OptionsVisible;

  btnOptions->SetEnabled(fButtonsEnabled.Contains(psbStyleOptions));
  btnPrintPreview->SetEnabled(fButtonsEnabled.Contains(psbPreview));
  btnPrint->SetEnabled(fButtonsEnabled.Contains(psbPrint));
  btnOptions->SetVisible(fButtonsVisible.Contains(psbStyleOptions));
  btnPrintPreview->SetVisible(fButtonsVisible.Contains(psbPreview));
  btnPrint->SetVisible(fButtonsVisible.Contains(psbPrint));
  if (!btnPrint->Visible() && btnPrintPreview->Visible()) btnPrintPreview->SetLeft(btnPrint->Left());

  if (!fOptionsVisible.Contains(psoStyleCaption) && pnlStyleName->Visible()) {
    const int h = pnlStyleName->Height();
    pnlStyleName->SetVisible(false);
    pgctrlMain->SetTop(pgctrlMain->Top() - h);
    SetClientHeight(ClientHeight() - h);
  }
  const TqzPrinterPage* page = WorkingPage();
  rBtnPortrait->SetChecked(page->Orientation() == TqzPrinterOrientation::poPortrait);
  rBtnLandscape->SetChecked(page->Orientation() == TqzPrinterOrientation::poLandscape);

  LoadMarginsOptions(AData);
  LoadHeaderFooterOptions(AData);
  gbxPrintOrder->SetVisible(fOptionsVisible.Contains(psoPageOrder));
  gbxShading->SetVisible(fOptionsVisible.Contains(psoShading));
  tshScaling->SetTabVisible(fWorkingStyle->GetAllowChangeScale());

  // Enabled states.
  const bool nameEnabled = !fSourceStyle->BuiltIn();
  pnlStyleName->SetEnabled(nameEnabled);
  SetReadOnlyLook(edStyleName, !nameEnabled);
  edStyleName->SetMaxLength(kStyleNameLength);
  lbxPaperType->SetEnabled(fWorkingStyle->GetAllowChangePaper());
  lbxPaperType->SetColor(lbxPaperType->Enabled() ? clWindow : clBtnFace);
  rBtnPortrait->SetEnabled(fWorkingStyle->GetAllowChangeOrientation());
  rBtnLandscape->SetEnabled(fWorkingStyle->GetAllowChangeOrientation());
  gbxPrintOrder->SetEnabled(fOptionsEnabled.Contains(psoPageOrder));
  rbtnOverThenDown->SetEnabled(gbxPrintOrder->Enabled());
  rbtnDownThenOver->SetEnabled(gbxPrintOrder->Enabled());
  gbxShading->SetEnabled(fOptionsEnabled.Contains(psoShading));
  chbxShading->SetEnabled(gbxShading->Enabled());
  if (tshScaling->TabVisible()) {
    const bool scaling = tshScaling->Enabled();
    for (TControl* c : std::initializer_list<TControl*>{rbtnAdjustTo, rbtnFitTo, lblPercentOfNormalSize,
                                                        lblPagesWideBy, lblTall, seScaleFactor, seFitToPagesByWide,
                                                        seFitToPagesByTall})
      c->SetEnabled(scaling);
  }

  // Units: a legend after every length, and 0.1 mm per shown unit.
  const bool inches = page->GetRealMeasurementUnits() == muInches;
  const String legend = LoadLocalizedResString(inches ? sqzInchesLegend : sqzMillimetersLegend);
  fDivisor = inches ? 254 : 10;
  for (TqzPSSpinEdit* e : {sePaperWidth, sePaperHeight, seMarginTop, seMarginBottom, seMarginLeft, seMarginRight,
                           seMarginHeader, seMarginFooter})
    e->SetLegendText(legend);

  UpdatePaperLimits();
  SetSpinReadOnly(sePaperWidth, !fWorkingStyle->GetAllowCustomPaperSizes());
  SetSpinReadOnly(sePaperHeight, !fWorkingStyle->GetAllowCustomPaperSizes());

  // The page shown first: a hidden one gives way to the first.
  const int index = std::clamp(AData.ActivePageIndex, 0, pgctrlMain->PageCount() - 1);
  pgctrlMain->SetActivePage(pgctrlMain->Pages(pgctrlMain->Pages(index)->TabVisible() ? index : 0));

  fLoading = false;
  if (fSourceStyle->Creating()) fModified = true;
}

void TqzfmPageSetupDialog::UpdatePaperLimits() {
  const double d = fDivisor;
  double minW = PrintDevice()->GetMinPaperExtent(0) / d, maxW = PrintDevice()->GetMaxPaperExtent(0) / d;
  double minH = PrintDevice()->GetMinPaperExtent(1) / d, maxH = PrintDevice()->GetMaxPaperExtent(1) / d;
  if (WorkingPage()->Orientation() == TqzPrinterOrientation::poLandscape) {
    std::swap(minW, minH);
    std::swap(maxW, maxH);
  }
  sePaperWidth->SetMinValue(minW);
  sePaperWidth->SetMaxValue(maxW);
  sePaperHeight->SetMinValue(minH);
  sePaperHeight->SetMaxValue(maxH);
}

bool TqzfmPageSetupDialog::Execute() {
  if (!fWorkingStyle) return false;
  Initialize();
  return ShowModal() == mrOk;
}

void TqzfmPageSetupDialog::Initialize() {
  fLoading = true;
  TqzPrinterPage* page = WorkingPage();
  FillPaperTypes();
  if (lbxPaperType->Items()->Count() > 0) PaperTypeClick(lbxPaperType);
  FillPaperSources();
  DrawBackgroundGlyph(0);
  DrawBackgroundGlyph(1);
  edStyleName->SetText(Utf8LeftStr(fSourceStyle->StyleCaption(), kStyleNameLength));
  chbxShading->SetChecked(page->GrayShading());
  SetHFToolsEnabled(false);
  InitializeMargins();
  prvOrientation->SetOrientation(page->Orientation() == TqzPrinterOrientation::poLandscape ? ppoLandscape
                                                                                          : ppoPortrait);
  rbtnDownThenOver->SetChecked(page->PageOrder() == TqzPageOrder::poDownThenOver);
  rbtnOverThenDown->SetChecked(page->PageOrder() == TqzPageOrder::poOverThenDown);
  InitializeHeaderFooter();
  rbtnAdjustTo->SetChecked(page->ScaleMode() == smAdjust);
  rbtnFitTo->SetChecked(page->ScaleMode() == smFit);
  seScaleFactor->SetValue(page->ScaleFactor());
  seFitToPagesByWide->SetValue(page->FitToPagesByWide());
  seFitToPagesByTall->SetValue(page->FitToPagesByTall());

  ArrangeHelpButton(this, HelpContext, btnOK, btnCancel, btnHelp);

  // The first focus, given once the form shows.
  fInitialFocus = nullptr;
  if (fStyleManager && CouldFocus(edStyleName)) fInitialFocus = edStyleName;
  else if (pgctrlMain->ActivePage() == tshPage && CouldFocus(lbxPaperType)) fInitialFocus = lbxPaperType;
  else if (pgctrlMain->ActivePage() == tshMargins && CouldFocus(seMarginTop->Edit()) && !seMarginTop->ReadOnly())
    fInitialFocus = seMarginTop->Edit();
  fLoading = false;
  UpdateControlsState();
}

// --- the Page tab ----------------------------------------------------------------------------

void TqzfmPageSetupDialog::FillPaperTypes() {
  TStrings* items = lbxPaperType->Items();
  items->BeginUpdate();
  items->Clear();
  // The working copy has no events: the source style's filter decides.
  fSourceStyle->GetFilteredPapers(items);
  if (items->Count() > 0) {
    if (!fWorkingStyle->GetAllowCustomPaperSizes())
      for (int i = items->Count() - 1; i >= 0; --i)
        if (static_cast<TqzPaperInfo*>(items->Objects(i))->DMPaper() >= DMPAPER_USER) items->Delete(i);
    int selected = -1;
    for (int i = 0; i < items->Count() && selected < 0; ++i)
      if (static_cast<TqzPaperInfo*>(items->Objects(i))->DMPaper() == WorkingPage()->DMPaper()) selected = i;
    if (selected < 0 && fWorkingStyle->GetAllowCustomPaperSizes())
      for (int i = 0; i < items->Count() && selected < 0; ++i)
        if (ContainsText(items->Strings(i), "Custom")) selected = i;
    if (selected < 0 && items->Count() > 0) selected = 0;
    items->EndUpdate();
    lbxPaperType->SetItemIndex(selected);
  } else {
    items->EndUpdate();
  }
  if (lbxPaperType->Enabled() && items->Count() == 0) lbxPaperType->SetEnabled(false);
}

void TqzfmPageSetupDialog::PaperTypeClick(TObject*) {
  if (fApplyingPaperSize) return;
  const int index = lbxPaperType->ItemIndex();
  if (index < 0) return;
  auto* paper = static_cast<TqzPaperInfo*>(lbxPaperType->Items()->Objects(index));
  const TPoint size(paper->GetExtent(0), paper->GetExtent(1));
  prvOrientation->OriginalPageSize()->SetPoint(size);
  prvMargins->OriginalPageSize()->SetPoint(size);
  WorkingPage()->SetDMPaper(paper->DMPaper());
  const TPoint real = WorkingPage()->RealPageSize();
  const bool loading = std::exchange(fLoading, true);
  sePaperWidth->SetValue(real.X / 1000.0);
  sePaperHeight->SetValue(real.Y / 1000.0);
  fLoading = loading;
  SetMarginLimits();
  if (!fLoading) Modified();
}

void TqzfmPageSetupDialog::ApplyPaperSizeFromEdits() {
  TPoint size(int(std::lround(sePaperWidth->GetValue() * 1000)), int(std::lround(sePaperHeight->GetValue() * 1000)));
  WorkingPage()->SetRealPageSize(size);
  TPoint lo;
  WorkingPage()->GetPageSizeLoMetric(lo);
  prvOrientation->OriginalPageSize()->SetPoint(lo);
  prvMargins->OriginalPageSize()->SetPoint(lo);
  SetMarginLimits();
  fApplyingPaperSize = true;
  for (int i = 0; i < lbxPaperType->Items()->Count(); ++i)
    if (static_cast<TqzPaperInfo*>(lbxPaperType->Items()->Objects(i))->DMPaper() == WorkingPage()->DMPaper()) {
      lbxPaperType->SetItemIndex(i);
      break;
    }
  fApplyingPaperSize = false;
}

void TqzfmPageSetupDialog::PaperSizeExit(TObject*) {
  if (!fLoading && !sePaperWidth->ReadOnly()) ApplyPaperSizeFromEdits();
}

void TqzfmPageSetupDialog::PaperSizeButtonClick(TObject* Sender, int) { PaperSizeExit(Sender); }

void TqzfmPageSetupDialog::PaperSizeChange(TObject*) {
  if (!fLoading) Modified();
}

void TqzfmPageSetupDialog::FillPaperSources() {
  TStrings* items = cbxPaperSource->Items();
  items->BeginUpdate();
  items->Clear();
  if (TStrings* bins = PrintDevice()->GetBins()) items->AddStrings(bins);
  items->EndUpdate();
  cbxPaperSource->SetEnabled(items->Count() > 0);
  if (!cbxPaperSource->Enabled()) return;
  int selected = 0;
  for (int i = 0; i < items->Count(); ++i)
    if (TagToInt(MakeTagFromObject(items->Objects(i))) == WorkingPage()->PaperSource()) {
      selected = i;
      break;
    }
  cbxPaperSource->SetItemIndex(selected);
}

void TqzfmPageSetupDialog::PaperSourceChange(TObject*) {
  if (fLoading) return;
  const int index = cbxPaperSource->ItemIndex();
  if (index < 0) return;
  WorkingPage()->SetPaperSource(TagToInt(MakeTagFromObject(cbxPaperSource->Items()->Objects(index))));
  Modified();
}

void TqzfmPageSetupDialog::PaperSourceLabelClick(TObject*) {
  if (!cbxPaperSource->CanFocus()) return;
  cbxPaperSource->SetFocus();
  cbxPaperSource->SetDroppedDown(true);
}

void TqzfmPageSetupDialog::DrawPaperItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
  TCanvas* c = lbxPaperType->Canvas();
  c->FillRect(Rect);
  TRect r = Rect;
  r.Left += 2;
  r.Top += 1;
  const int image = PrintDevice()->IsEnvelopePaper(Index) ? 1 : 0;
  ilPapers->Draw(c, r.Left, r.Top + (r.Height() - ilPapers->Height()) / 2, image, lbxPaperType->Enabled());
  if (!lbxPaperType->Enabled()) c->Font()->SetColor(clGrayText);
  r.Left += ilPapers->Width() + 2;
  c->Brush()->SetStyle(bsClear);
  String text = lbxPaperType->Items()->Strings(Index);
  c->TextRect(r, text, TTextFormat{TTextFormats::tfVerticalCenter, TTextFormats::tfSingleLine});
  c->Brush()->SetStyle(bsSolid);
  if (!lbxPaperType->Enabled()) c->Font()->SetColor(clWindowText);
}

void TqzfmPageSetupDialog::DrawPaperSourceItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
  TCanvas* c = cbxPaperSource->Canvas();
  c->FillRect(Rect);
  TRect r = Rect;
  r.Left += 2;
  r.Top += 1;
  const int image = PrintDevice()->IsAutoBin(Index) ? 1 : 0;
  ilBins->Draw(c, r.Left, r.Top + (r.Height() - ilBins->Height()) / 2, image);
  r.Left += ilBins->Width() + 2;
  c->Brush()->SetStyle(bsClear);
  String text = cbxPaperSource->Items()->Strings(Index);
  c->TextRect(r, text, TTextFormat{TTextFormats::tfVerticalCenter, TTextFormats::tfSingleLine});
  c->Brush()->SetStyle(bsSolid);
}

void TqzfmPageSetupDialog::SwapPaperFields() {
  const bool loading = std::exchange(fLoading, true);
  const double w = sePaperWidth->GetValue(), h = sePaperHeight->GetValue();
  UpdatePaperLimits();
  sePaperWidth->SetValue(h);
  sePaperHeight->SetValue(w);
  fLoading = loading;
}

void TqzfmPageSetupDialog::OrientationClick(TObject* Sender) {
  if (fLoading) return;
  auto* button = static_cast<TRadioButton*>(Sender);
  if (!button->Checked()) return;
  const auto orientation = button->Tag() == 1 ? TqzPrinterOrientation::poLandscape : TqzPrinterOrientation::poPortrait;
  if (WorkingPage()->Orientation() == orientation) return;
  if (!WorkingPage()->AutoSwapMargins())
    for (TqzPreview* p : {prvOrientation, prvMargins}) {
      TqzPreviewOptionsBehavior b = p->OptionsBehavior();
      b.Exclude(pobAutoSwapMargins);
      p->SetOptionsBehavior(b);
    }
  const TqzPreviewPaperOrientation po = button->Tag() == 1 ? ppoLandscape : ppoPortrait;
  prvOrientation->SetOrientation(po);
  prvMargins->SetOrientation(po);
  ApplyMarginEdits();
  WorkingPage()->SetOrientation(orientation);
  SwapPaperFields();
  LoadMarginEdits();
  Modified();
}

void TqzfmPageSetupDialog::OrientationDblClick(TObject*) { SetModalResult(mrOk); }

void TqzfmPageSetupDialog::PrintOrderClick(TObject* Sender) {
  if (fLoading) return;
  auto* button = static_cast<TRadioButton*>(Sender);
  if (!button->Checked()) return;
  WorkingPage()->SetPageOrder(button->Tag() == 1 ? TqzPageOrder::poDownThenOver : TqzPageOrder::poOverThenDown);
  pbxPageOrder->Invalidate();
  Modified();
}

void TqzfmPageSetupDialog::PageOrderPaint(TObject*) {
  TCanvas* c = pbxPageOrder->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(pbxPageOrder->ClientRect());
  ilPrintOrders->Draw(c, 0, 0, rbtnDownThenOver->Checked() ? 0 : 1, gbxPrintOrder->Enabled());
}

void TqzfmPageSetupDialog::PageOrderDblClick(TObject*) {
  if (!gbxPrintOrder->Enabled()) return;
  if (rbtnDownThenOver->Checked()) rbtnOverThenDown->SetChecked(true);
  else rbtnDownThenOver->SetChecked(true);
}

void TqzfmPageSetupDialog::ShadingClick(TObject*) {
  if (fLoading) return;
  WorkingPage()->SetGrayShading(chbxShading->Checked());
  Modified();
}

// --- the Scaling tab -------------------------------------------------------------------------

void TqzfmPageSetupDialog::ScalingClick(TObject* Sender) {
  if (fLoading) return;
  if (Sender == rbtnAdjustTo && rbtnAdjustTo->Checked()) {
    WorkingPage()->SetScaleMode(smAdjust);
    if (seScaleFactor->Edit()->CanFocus()) seScaleFactor->Edit()->SetFocus();
  } else if (Sender == rbtnFitTo && rbtnFitTo->Checked()) {
    WorkingPage()->SetScaleMode(smFit);
    if (seFitToPagesByWide->Edit()->CanFocus()) seFitToPagesByWide->Edit()->SetFocus();
    else if (seFitToPagesByTall->Edit()->CanFocus()) seFitToPagesByTall->Edit()->SetFocus();
  } else {
    return;
  }
  Modified();
}

void TqzfmPageSetupDialog::ScaleFactorChange(TObject*) {
  if (fLoading) return;
  const bool loading = std::exchange(fLoading, true);
  rbtnAdjustTo->SetChecked(true);
  fLoading = loading;
  if (seScaleFactor->Edit()->CanFocus() && !seScaleFactor->Edit()->Focused()) seScaleFactor->Edit()->SetFocus();
  Modified();
}

void TqzfmPageSetupDialog::ScaleFactorExit(TObject*) {
  if (fLoading) return;
  WorkingPage()->SetScaleFactor(seScaleFactor->GetAsInteger());
  const bool loading = std::exchange(fLoading, true);
  rbtnAdjustTo->SetChecked(true);
  fLoading = loading;
}

void TqzfmPageSetupDialog::FitToPagesChange(TObject* Sender) {
  if (fLoading) return;
  const bool loading = std::exchange(fLoading, true);
  rbtnFitTo->SetChecked(true);
  fLoading = loading;
  auto* e = static_cast<TqzPSSpinEdit*>(Sender);
  if (e->Edit()->CanFocus() && !e->Edit()->Focused()) e->Edit()->SetFocus();
  Modified();
}

void TqzfmPageSetupDialog::FitToPagesExit(TObject* Sender) {
  if (fLoading) return;
  if (Sender == seFitToPagesByWide) WorkingPage()->SetFitToPagesByWide(seFitToPagesByWide->GetAsInteger());
  else WorkingPage()->SetFitToPagesByTall(seFitToPagesByTall->GetAsInteger());
}

// --- style name, buttons, state ----------------------------------------------------------

void TqzfmPageSetupDialog::StyleNameChange(TObject*) {
  if (!fLoading) Modified();
}

void TqzfmPageSetupDialog::StyleNameExit(TObject*) {
  if (edStyleName->ReadOnly()) return;
  ApplyStyleName();
  // A shared dialog's caption shows the style it was opened for.
  auto* shared = fStyleManager ? dynamic_cast<TqzPageSetupDialog*>(fStyleManager->PageSetupDialog()) : nullptr;
  SetCaption(shared ? shared->GetCaption()
                    : LoadLocalizedResString(sqzPageSetup) + ": " + fWorkingStyle->StyleCaption());
}

void TqzfmPageSetupDialog::ApplyStyleName() {
  if (!edStyleName->ReadOnly()) fWorkingStyle->SetStyleCaption(edStyleName->Text());
}

void TqzfmPageSetupDialog::UpdateControlsState() {
  btnPrintPreview->SetEnabled(fButtonsEnabled.Contains(psbPreview));
  btnPrint->SetEnabled(fButtonsEnabled.Contains(psbPrint));
  btnFix->SetEnabled(fMarginsOutside || fMarginsInvalid);
  btnRestoreOriginalMargins->SetEnabled(gbxMargins->Enabled() && fMarginsChanged);
}

void TqzfmPageSetupDialog::Modified() {
  fModified = true;
  UpdateControlsState();
}

void TqzfmPageSetupDialog::PreviewClick(TObject*) {
  Modified();
  fPreviewBtnClicked = true;
  SetModalResult(mrOk);
}

void TqzfmPageSetupDialog::PrintClick(TObject*) {
  Modified();
  fPrintBtnClicked = true;
  SetModalResult(mrOk);
}

void SetWindowIconFromImageModule(TCustomForm* Form, std::unique_ptr<TIcon>& Icon, const String& ResourceName) {
  if (!Icon) {
    Icon = std::make_unique<TIcon>();
    try {
      LoadIconFromImageModule(Icon.get(), ResourceName);
    } catch (const EResNotFound&) {
    }
  }
  if (!Icon->Empty()) SendMessage(Form->Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon->Handle()));
}

void TqzfmPageSetupDialog::CreateWnd() {
  TCustomqzPSForm::CreateWnd();
  SetWindowIconFromImageModule(this, fIcon, "IDB_QZPSPAGESETUP");
}

bool TqzfmPageSetupDialog::CouldFocus(TWinControl* Control) const {
  for (TWinControl* c = Control; c && c != this; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return Control != nullptr;
}

void TqzfmPageSetupDialog::DoShow() {
  TCustomqzPSForm::DoShow();
  if (fInitialFocus && fInitialFocus->CanFocus()) SetActiveControl(fInitialFocus);
  fInitialFocus = nullptr;
  if (fOnShowHandler) fOnShowHandler(this);
}

void TqzfmPageSetupDialog::DoHide() {
  if (fOnCloseHandler) fOnCloseHandler(this);
  TCustomqzPSForm::DoHide();
}

void TqzfmPageSetupDialog::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && Shift.Empty() && FocusedMemo()) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  TCustomqzPSForm::KeyDown(Key, Shift);
}

void TqzfmPageSetupDialog::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SYSCOLORCHANGE && pgctrlMain->ActivePage() == tshMargins) prvMargins->Invalidate();
  TCustomqzPSForm::WndProc(Message);
}

void TqzfmPageSetupDialog::FocusOnItsPage(TWinControl* Control) {
  for (TWinControl* p = Control ? Control->Parent() : nullptr; p; p = p->Parent())
    if (auto* sheet = dynamic_cast<TTabSheet*>(p)) {
      pgctrlMain->SetActivePage(sheet);
      break;
    }
  if (Control && Control->CanFocus()) Control->SetFocus();
}

void TqzfmPageSetupDialog::FormCloseQuery(TObject*, bool& CanClose) {
  // A margin line being dragged keeps the form open.
  if (prvMargins->DraggingMargin()) {
    CanClose = false;
    return;
  }
  if (ModalResult() != mrOk) return;
  CanClose = ValidateOnClose();
  if (!CanClose) {
    fPreviewBtnClicked = fPrintBtnClicked = false;
    return;
  }
  ApplyStyleName();
  ApplyMarginEdits();
  // Every text field, also one an auto text filled without its focus.
  for (int tag = 0; tag < 6; ++tag) TitlePageObject(tag)->GetTitleByPart(tag % 3)->Assign(Memo(tag)->Lines());
}

bool TqzfmPageSetupDialog::ValidateOnClose() {
  if (fStyleManager && !edStyleName->ReadOnly()) {
    const String name = edStyleName->Text();
    for (int i = 0; i < fStyleManager->Count(); ++i) {
      TBaseqzPrintStyle* other = fStyleManager->Styles(i);
      if (other != fSourceStyle && AnsiCompareText(other->StyleCaption(), name) == 0) {
        MessageWarning(Format(LoadLocalizedResString(sqzStyleNameExists), {name}));
        FocusOnItsPage(edStyleName);
        return false;
      }
    }
  }
  TqzPSSpinEdit* offending = nullptr;
  if (!AreMarginsInPrintableArea(offending)) {
    MessageBeep(MB_ICONEXCLAMATION);
    if (ShowMarginsOutsideMessage()) {
      FixMarginsOutsidePrintableArea();
      // The fix may leave a header above its top margin: such margins are shown, not applied.
      if (AreMarginsValid(offending)) return true;
      MarginEditExit(nullptr);
      FocusOnItsPage(offending ? offending->Edit() : nullptr);
      return false;
    }
  }
  if (!AreMarginsValid(offending)) {
    MessageBeep(MB_ICONEXCLAMATION);
    switch (ShowMarginsInvalidMessage()) {
      case 1: FixInvalidMargins(); break;
      case 2: RestoreOriginalMargins(); break;
      default: break;
    }
    // Invalid margins would leave the report no room: the form stays until they are mended.
    if (!AreMarginsValid(offending)) {
      FocusOnItsPage(offending ? offending->Edit() : nullptr);
      return false;
    }
  }
  return true;
}

// --- installation ----------------------------------------------------------------------------

void qzPgsDlgPageSetupInitialization() {
  PrintStylePageSetup = PageSetupPrintStyle;
  PSInstalledServices().PageSetupDialog = PageSetupReportLink;
}

void qzPgsDlgPageSetupFinalization() {
  if (PrintStylePageSetup == PageSetupPrintStyle) PrintStylePageSetup = nullptr;
  if (PSInstalledServices().PageSetupDialog == PageSetupReportLink) PSInstalledServices().PageSetupDialog = nullptr;
}
