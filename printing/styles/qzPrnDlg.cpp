// The print dialog.
#include "printing/styles/qzPrnDlg.h"

#include <algorithm>
#include <tuple>

#include "foundation/kvClasses.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Registry.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/base/qzPrnDev.h"
#include "printing/engine/qzPSCore.h"
#include "printing/styles/qzPSDlgLayout.h"
#include "printing/styles/qzPgsDlg.h"

// --- texts ----------------------------------------------------------------------------------

static const char* const sqzPrintDlgPrinter = " Printer ";
static const char* const sqzPrintDlgName = "&Name:";
static const char* const sqzPrintDlgStatus = "Status:";
static const char* const sqzPrintDlgType = "Type:";
static const char* const sqzPrintDlgWhere = "Where:";
static const char* const sqzPrintDlgComment = "Comment:";
static const char* const sqzPrintDlgProperties = "P&roperties...";
static const char* const sqzPrintDlgNetwork = "Net&work...";
static const char* const sqzPrintDlgPrintToFile = "Print to &File";
static const char* const sqzPrintDlgBrowse = "&Browse...";
static const char* const sqzPrintDlgPageRange = " Page range ";
static const char* const sqzPrintDlgAll = "&All";
static const char* const sqzPrintDlgCurrentPage = "Curr&ent Page";
static const char* const sqzPrintDlgSelection = "&Selection";
static const char* const sqzPrintDlgPages = "&Pages:";
static const char* const sqzPrintDlgDescription =
    "Enter page number and/or page ranges\n\rseparated by commas. For example: 1,3,5-12.";
static const char* const sqzPrintDlgCopies = " Copies ";
static const char* const sqzPrintDlgNumberOfPages = "N&umber of Pages:";
static const char* const sqzPrintDlgPagesAll = "All";
static const char* const sqzPrintDlgPagesEven = "Even";
static const char* const sqzPrintDlgPagesOdd = "Odd";
static const char* const sqzPrintDlgNumberOfCopies = "Number of &Copies:";
static const char* const sqzPrintDlgCollate = "Colla&te Copies";
static const char* const sqzPrintDlgPageSetup = "Pa&ge Setup...";
static const char* const sqzPrintDlgPrintStyles = "Print Styles";
static const char* const sqzPrintDlgStyles = " Print St&yles ";
static const char* const sqzPrintDlgDefineStyles = "&Define Styles...";
static const char* const sqzPrintDlgPreview = "Pre&view...";
static const char* const sqzPrintDlgPrint = "Print...";
static const char* const sqzPrintDlgCancel = "Cancel";
static const char* const sqzPrintDlgClose = "Close";
static const char* const sqzPrintDlgHelp = "&Help";
static const char* const sqzPrintDlgWaiting = "Printing: %d document(s) waiting";
static const char* const sqzPrintDlgNoPrinters =
    "No printers are installed. To install a printer, point to Settings on the Windows Start menu, click Printers, "
    "and then double-click Add Printer. Follow the instructions in the wizard.";
static const char* const sqzPrintDlgPrinterBusy = "Printer is currently printing.\n\rPlease wait.";
static const char* const sqzPrintDlgChooseFile = "Choose File Name";
static const char* const sqzPrintDlgAllFiles = "All Files";
static const char* const sqzPrintDlgPrinterFiles = "Printer Files";
static const char* const sqzPrintDlgEnterFileName = "Enter file name.";
static const char* const sqzPrintDlgInvalidFileName = "Invalid File Name ";
static const char* const sqzPrintDlgFile = "File ";
static const char* const sqzPrintDlgOverwrite = " already exists. Overwrite ?";
static const char* const sqzPrintDlgEnterPages = "Enter page numbers";
static const char* const sqzPrintDlgOutOfRange = "Page numbers out of range (%d - %d)";
static const char* const sqzPrintDlgInvalidRanges = "Invalid page ranges";

static const struct {
  DWORD status;
  const char* text;
} kStatusTexts[] = {
    {0, "Ready"},           {0x1, "Paused"},        {0x2, "Error"},          {0x4, "Pending Deletion"},
    {0x8, "Paper Jam"},     {0x10, "Paper Out"},    {0x20, "Manual Feed"},   {0x40, "Paper Problem"},
    {0x80, "Offline"},      {0x100, "IO Active"},   {0x200, "Busy"},         {0x400, "Printing"},
    {0x800, "Output Bin Full"}, {0x1000, "Not Available"}, {0x2000, "Waiting"}, {0x4000, "Processing"},
    {0x8000, "Initializing"}, {0x10000, "Warming Up"}, {0x20000, "Toner Low"}, {0x40000, "No Toner"},
    {0x80000, "Page Punt"}, {0x100000, "User Intervention"}, {0x200000, "Out of Memory"}, {0x400000, "Door Open"},
};

int qzPrintDlgHelpContext = 0;

String PrinterStatusText(DWORD Status) {
  for (const auto& s : kStatusTexts)
    if (s.status == Status) return LoadLocalizedResString(s.text);
  return String();
}

String MakeFileName(const String& AName) {
  if (AName.empty()) return AName;
  if (AName.size() >= 2 && AName.front() == '"' && AName.back() == '"') return AName.substr(1, AName.size() - 2);
  return ChangeFileExt(AName, ".prn");
}

std::vector<TRect> CollationPageRects(int Width, int Height, bool Collate) {
  const int c = Collate ? 1 : 0, stacks = 3 - c, pages = 2 + c;
  const int w = Width / stacks;
  const int x0 = (w - ((c + 1) * 10 + 19)) / 2, y0 = (Height - 24 + (c + 1) * 8) / 2;
  std::vector<TRect> rects;
  for (int k = 0; k < stacks; ++k)
    for (int p = 0; p < pages; ++p) {
      const int x = k * w + x0 + p * 10, y = y0 - p * 8;
      rects.push_back(TRect(x, y, x + 19, y + 24));
    }
  return rects;
}

// --- the dialog ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzfmPrintDialog)

TqzfmPrintDialog::TqzfmPrintDialog(TComponent* AOwner) : TCustomqzPSForm(AOwner) {
  SetName("fmPrintDialog");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
  SetClientWidth(470);
  SetClientHeight(366);
  HelpContext = qzPrintDlgHelpContext;

  gbxPrinter = PlaceControl<TGroupBox>(this, "gbxPrinter", 8, 4, 454, 176);
  lblName = PlaceControl<TLabel>(gbxPrinter, "lblName", 10, 22, 60, 16);
  cbxPrinters = PlaceControl<TComboBox>(gbxPrinter, "cbxPrinters", 80, 18, 270, 24);
  cbxPrinters->SetStyle(csOwnerDrawFixed);
  cbxPrinters->SetItemHeight(20);
  int y = 50;
  for (auto [caption, value, name] : {std::tuple{&lblStatus, &lblStatusValue, "Status"},
                                      std::tuple{&lblType, &lblTypeValue, "Type"},
                                      std::tuple{&lblWhere, &lblWhereValue, "Where"},
                                      std::tuple{&lblComment, &lblCommentValue, "Comment"}}) {
    *caption = PlaceControl<TLabel>(gbxPrinter, (String("lbl") + name).c_str(), 10, y, 60, 16);
    *value = PlaceControl<TLabel>(gbxPrinter, (String("lbl") + name + "Value").c_str(), 80, y, 270, 16);
    y += 20;
  }
  btnProperties = PlaceControl<TButton>(gbxPrinter, "btnProperties", 360, 18, 86, 25);
  btnNetwork = PlaceControl<TButton>(gbxPrinter, "btnNetwork", 360, 48, 86, 25);
  chbxPrintToFile = PlaceControl<TCheckBox>(gbxPrinter, "chbxPrintToFile", 10, 142, 100, 20);
  cbxFileName = PlaceControl<TComboBox>(gbxPrinter, "cbxFileName", 112, 140, 238, 22);
  btnBrowse = PlaceControl<TButton>(gbxPrinter, "btnBrowse", 360, 138, 86, 25);

  gbxPageRange = PlaceControl<TGroupBox>(this, "gbxPageRange", 8, 186, 250, 138);
  rbtnAll = PlaceControl<TRadioButton>(gbxPageRange, "rbtnAll", 10, 20, 120, 20);
  rbtnAll->SetTag(0);
  rbtnCurrentPage = PlaceControl<TRadioButton>(gbxPageRange, "rbtnCurrentPage", 10, 42, 120, 20);
  rbtnCurrentPage->SetTag(1);
  rbtnSelection = PlaceControl<TRadioButton>(gbxPageRange, "rbtnSelection", 130, 42, 110, 20);
  rbtnSelection->SetTag(3);
  rbtnPages = PlaceControl<TRadioButton>(gbxPageRange, "rbtnPages", 10, 66, 64, 20);
  rbtnPages->SetTag(2);
  edPageRanges = PlaceControl<TEdit>(gbxPageRange, "edPageRanges", 76, 64, 140, 22);
  wpPageRanges = PlaceControl<TqzPSWarningPane>(gbxPageRange, "wpPageRanges", 220, 66, 20, 20);
  lblDescription = PlaceControl<TLabel>(gbxPageRange, "lblDescription", 10, 94, 232, 40);
  // Wrapped in its own width: sizing itself to its text would narrow it to the first word.
  lblDescription->SetAutoSize(false);
  lblDescription->SetWordWrap(true);

  gbxCopies = PlaceControl<TGroupBox>(this, "gbxCopies", 266, 186, 196, 138);
  lblNumberOfPages = PlaceControl<TLabel>(gbxCopies, "lblNumberOfPages", 10, 22, 100, 16);
  cbxNumberOfPages = PlaceControl<TComboBox>(gbxCopies, "cbxNumberOfPages", 112, 18, 76, 22);
  cbxNumberOfPages->SetStyle(csDropDownList);
  lblNumberOfCopies = PlaceControl<TLabel>(gbxCopies, "lblNumberOfCopies", 10, 50, 100, 16);
  seCopies = PlaceControl<TqzPSSpinEdit>(gbxCopies, "seCopies", 112, 46, 76, 22);
  seCopies->SetMinValue(0);
  seCopies->SetMaxValue(2147483647);
  seCopies->SetFlat(false);
  lblNumberOfCopies->SetFocusControl(seCopies->Edit());
  chbxCollate = PlaceControl<TCheckBox>(gbxCopies, "chbxCollate", 10, 76, 176, 20);
  pbxCollate = PlaceControl<TPaintBox>(gbxCopies, "pbxCollate", 10, 98, 176, 36);

  btnPageSetup = PlaceControl<TBitBtn>(this, "btnPageSetup", 8, 334, 100, 25);
  btnPreview = PlaceControl<TButton>(this, "btnPreview", 114, 334, 80, 25);
  btnOK = PlaceControl<TButton>(this, "btnOK", 220, 334, 75, 25);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = PlaceControl<TButton>(this, "btnCancel", 303, 334, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = PlaceControl<TButton>(this, "btnHelp", 386, 334, 75, 25);
  ilPrinters = new TImageList(this);
  for (const char* name : {"IDB_QZPSPRINTER_LOCAL", "IDB_QZPSPRINTER_NETWORK", "IDB_QZPSPRINTER_DEFAULT",
                           "IDB_QZPSPRINTER_DEFAULTNETWORK", "IDB_QZPSPAGESETUP", "IDB_QZPSDEFINESTYLES"}) {
    TBitmap image(16, 16);
    try {
      LoadBitmapFromImageModule(&image, name);
    } catch (const EResNotFound&) {
    }
    ilPrinters->Add(&image, nullptr);
  }
  gbxStyles = PlaceControl<TGroupBox>(this, "gbxStyles", 8, 330, 454, 120);
  gbxStyles->SetVisible(false);
  lbxStyles = PlaceControl<TListBox>(gbxStyles, "lbxStyles", 10, 20, 334, 92);
  lbxStyles->SetStyle(lbOwnerDrawFixed);
  lbxStyles->SetItemHeight(34);
  btnStylePageSetup = PlaceControl<TButton>(gbxStyles, "btnStylePageSetup", 352, 20, 94, 25);
  btnDefineStyles = PlaceControl<TButton>(gbxStyles, "btnDefineStyles", 352, 52, 94, 25);
  lbxStyles->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::StylesClick));
  lbxStyles->SetOnDblClick(TNotifyEvent(this, &TqzfmPrintDialog::StylePageSetupClick));
  lbxStyles->SetOnDrawItem(TDrawItemEvent(this, &TqzfmPrintDialog::StylesDrawItem));
  btnStylePageSetup->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::StylePageSetupClick));
  btnDefineStyles->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::DefineStylesClick));
  pmStyles = new TPopupMenu(this);
  pmStyles->SetImages(ilPrinters);
  pmStyles->SetOnPopup(TNotifyEvent(this, &TqzfmPrintDialog::StylesPopup));
  miStylePageSetup = new TMenuItem(pmStyles);
  miStylePageSetup->SetImageIndex(4);
  miStylePageSetup->SetDefault(true);
  miStylePageSetup->SetShortCut(ShortCut(VK_RETURN, TShiftState{ssCtrl}));
  miStylePageSetup->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::StylePageSetupClick));
  miDefineStyles = new TMenuItem(pmStyles);
  miDefineStyles->SetImageIndex(5);
  miDefineStyles->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::DefineStylesClick));
  pmStyles->Items()->Add(miStylePageSetup);
  pmStyles->Items()->Add(miDefineStyles);
  lbxStyles->SetPopupMenu(pmStyles);
  PSPopupMenuController()->RegisterControl(lbxStyles);
  fGlyphUp.reset(CreateDoubleMarlettGlyphBitmap(0, 8, 16, 8));
  fGlyphDown.reset(CreateDoubleMarlettGlyphBitmap(1, 8, 16, 8));
  fStyleSubscriber = std::make_unique<TqzStyleListChangedSubscriber>();
  fStyleSubscriber->SetOnStyleListChanged(TqzStyleListChangedEvent(this, &TqzfmPrintDialog::StyleListChanged));
  cbxPrinters->SetOnDrawItem(TDrawItemEvent(this, &TqzfmPrintDialog::PrintersDrawItem));

  cbxPrinters->SetOnChange(TNotifyEvent(this, &TqzfmPrintDialog::PrintersChange));
  btnProperties->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::PropertiesClick));
  btnNetwork->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::NetworkClick));
  chbxPrintToFile->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::PrintToFileClick));
  cbxFileName->SetOnChange(TNotifyEvent::Function([this](TObject*) { Modify(); }, this));
  btnBrowse->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::BrowseClick));
  for (TRadioButton* rb : {rbtnAll, rbtnCurrentPage, rbtnSelection, rbtnPages})
    rb->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::RangeClick));
  edPageRanges->SetOnChange(TNotifyEvent(this, &TqzfmPrintDialog::PageRangesChange));
  edPageRanges->SetOnKeyPress(TKeyPressEvent(this, &TqzfmPrintDialog::PageRangesKeyPress));
  edPageRanges->SetOnExit(TNotifyEvent(this, &TqzfmPrintDialog::PageRangesExit));
  cbxNumberOfPages->SetOnChange(TNotifyEvent(this, &TqzfmPrintDialog::NumberOfPagesChange));
  seCopies->SetOnChange(TNotifyEvent(this, &TqzfmPrintDialog::CopiesChange));
  seCopies->Edit()->SetOnExit(TNotifyEvent(this, &TqzfmPrintDialog::CopiesExit));
  chbxCollate->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::CollateClick));
  pbxCollate->SetOnDblClick(TNotifyEvent(this, &TqzfmPrintDialog::CollateDblClick));
  pbxCollate->SetOnPaint(TNotifyEvent(this, &TqzfmPrintDialog::CollatePaint));
  btnPageSetup->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::PageSetupClick));
  btnPreview->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::PreviewClick));
  for (TLabel* label : {lblName, lblNumberOfPages, lblNumberOfCopies})
    label->SetOnClick(TNotifyEvent(this, &TqzfmPrintDialog::LabelClick));
  SetOnCloseQuery(TCloseQueryEvent(this, &TqzfmPrintDialog::FormCloseQuery));
}

TqzfmPrintDialog::~TqzfmPrintDialog() { PSPopupMenuController()->UnregisterControl(lbxStyles); }

void TqzfmPrintDialog::Initialize(const TqzPrintDlgData& AData) {
  fUpdating = true;
  try {
    fSavedData = AData.DialogData;
    fDialogData = fSavedData;
    fValidateOnClose = AData.ValidateOnClose;
    const Byte bv = AData.ButtonsVisible, be = AData.ButtonsEnabled;
    const Byte cv = AData.ControlsVisible, ce = AData.ControlsEnabled;
    btnProperties->SetVisible(bv & pdbProperties);
    btnNetwork->SetVisible((bv & pdbNetwork) && !IsWin9x);
    for (TControl* c : std::initializer_list<TControl*>{chbxPrintToFile, cbxFileName, btnBrowse})
      c->SetVisible(cv & pdcPrintToFile);
    rbtnAll->SetVisible(cv & pdcAll);
    rbtnCurrentPage->SetVisible(cv & pdcCurrentPage);
    rbtnSelection->SetVisible(cv & pdcSelection);
    rbtnPages->SetVisible(cv & pdcPages);
    lblDescription->SetVisible(rbtnPages->Visible());
    edPageRanges->SetVisible(cv & pdcPages);
    gbxPageRange->SetVisible(cv & (pdcAll | pdcCurrentPage | pdcSelection | pdcPages));
    btnPageSetup->SetVisible(bv & pdbPageSetup);
    btnStylePageSetup->SetVisible(bv & pdbPageSetup);
    btnDefineStyles->SetVisible(bv & pdbDefineStyles);
    miStylePageSetup->SetVisible(btnStylePageSetup->Visible());
    miDefineStyles->SetVisible(btnDefineStyles->Visible());
    btnPreview->SetVisible(bv & pdbPreview);
    btnHelp->SetVisible(bv & pdbHelp);
    if (btnPreview->Visible() && !btnPageSetup->Visible()) btnPreview->SetBoundsRect(btnPageSetup->BoundsRect());
    if (!(cv & pdcPrintToFile)) {
      const int h = gbxPrinter->Height() - chbxPrintToFile->Top() + 4;
      gbxPrinter->SetHeight(gbxPrinter->Height() - h);
      for (TControl* c : std::initializer_list<TControl*>{gbxPageRange, gbxCopies, btnPageSetup, btnPreview, btnOK,
                                                          btnCancel, btnHelp})
        c->SetTop(c->Top() - h);
      SetClientHeight(ClientHeight() - h);
    }
    // The style panel waits for the style manager; without one it stays hidden.
    if (btnProperties->Visible()) btnProperties->SetEnabled(be & pdbProperties);
    if (btnNetwork->Visible()) btnNetwork->SetEnabled((be & pdbNetwork) && IsNetworkPresent());
    if (chbxPrintToFile->Visible())
      for (TControl* c : std::initializer_list<TControl*>{chbxPrintToFile, cbxFileName, btnBrowse})
        c->SetEnabled(ce & pdcPrintToFile);
    if (fDialogData.FileList) {
      cbxFileName->Items()->Assign(fDialogData.FileList);
      if (cbxFileName->Items()->Count()) cbxFileName->SetItemIndex(0);
    }
    rbtnAll->SetEnabled(ce & pdcAll);
    rbtnCurrentPage->SetEnabled(ce & pdcCurrentPage);
    rbtnSelection->SetEnabled(ce & pdcSelection);
    rbtnPages->SetEnabled(ce & pdcPages);
    edPageRanges->SetEnabled(ce & pdcPages);
    lblDescription->SetEnabled(rbtnPages->Enabled());
    if (edPageRanges->Enabled() && edPageRanges->Visible()) edPageRanges->SetText(fDialogData.Pages);
    if (btnPageSetup->Visible()) btnPageSetup->SetEnabled(be & pdbPageSetup);
    if (btnPreview->Visible()) btnPreview->SetEnabled(be & pdbPreview);
    if (btnHelp->Visible()) btnHelp->SetEnabled(be & pdbHelp);
    SetCaption(AData.Title);
    fOnClose = AData.OnClose;
    fOnShow = AData.OnShow;
    fOnPageSetup = AData.OnPageSetup;
  } catch (...) {
    fUpdating = false;
    UpdateControlsState();
    throw;
  }
  fUpdating = false;
  UpdateControlsState();
}

bool TqzfmPrintDialog::Execute() {
  if (PrintDevice()->GetPrinters()->Count() == 0) {
    MessageWarning(LoadLocalizedResString(sqzPrintDlgNoPrinters));
    return false;
  }
  LoadControls();
  SetStylesPanelVisible(ShowStylesPanel && fDialogData.StyleManager);
  if (fDialogData.StyleManager) StyleListChanged(fDialogData.StyleManager);
  if (seCopies->Edit()->CanFocus()) seCopies->Edit()->SetFocus();
  else if (cbxNumberOfPages->CanFocus()) cbxNumberOfPages->SetFocus();
  else if (btnOK->CanFocus()) btnOK->SetFocus();
  return ShowModal() == mrOk;
}

void TqzfmPrintDialog::LoadControls() {
  fUpdating = true;
  try {
    gbxPrinter->SetCaption(LoadLocalizedResString(sqzPrintDlgPrinter));
    lblName->SetCaption(LoadLocalizedResString(sqzPrintDlgName));
    lblStatus->SetCaption(LoadLocalizedResString(sqzPrintDlgStatus));
    lblType->SetCaption(LoadLocalizedResString(sqzPrintDlgType));
    lblWhere->SetCaption(LoadLocalizedResString(sqzPrintDlgWhere));
    lblComment->SetCaption(LoadLocalizedResString(sqzPrintDlgComment));
    btnProperties->SetCaption(LoadLocalizedResString(sqzPrintDlgProperties));
    btnNetwork->SetCaption(LoadLocalizedResString(sqzPrintDlgNetwork));
    chbxPrintToFile->SetCaption(LoadLocalizedResString(sqzPrintDlgPrintToFile));
    btnBrowse->SetCaption(LoadLocalizedResString(sqzPrintDlgBrowse));
    gbxPageRange->SetCaption(LoadLocalizedResString(sqzPrintDlgPageRange));
    rbtnAll->SetCaption(LoadLocalizedResString(sqzPrintDlgAll));
    rbtnCurrentPage->SetCaption(LoadLocalizedResString(sqzPrintDlgCurrentPage));
    rbtnSelection->SetCaption(LoadLocalizedResString(sqzPrintDlgSelection));
    rbtnPages->SetCaption(LoadLocalizedResString(sqzPrintDlgPages));
    lblDescription->SetCaption(LoadLocalizedResString(sqzPrintDlgDescription));
    gbxCopies->SetCaption(LoadLocalizedResString(sqzPrintDlgCopies));
    lblNumberOfPages->SetCaption(LoadLocalizedResString(sqzPrintDlgNumberOfPages));
    lblNumberOfCopies->SetCaption(LoadLocalizedResString(sqzPrintDlgNumberOfCopies));
    chbxCollate->SetCaption(LoadLocalizedResString(sqzPrintDlgCollate));
    btnPreview->SetCaption(LoadLocalizedResString(sqzPrintDlgPreview));
    btnOK->SetCaption(DropTrailingDots(LoadLocalizedResString(sqzPrintDlgPrint)));
    btnCancel->SetCaption(LoadLocalizedResString(sqzPrintDlgCancel));
    btnHelp->SetCaption(LoadLocalizedResString(sqzPrintDlgHelp));

    // The printer combo and values start 10 pixels right of the widest caption.
    int widest = 0;
    for (TLabel* l : {lblName, lblStatus, lblType, lblWhere, lblComment})
      widest = std::max(widest, Canvas()->TextWidth(StripAccelerators(l->Caption())));
    const int left = lblName->Left() + widest + 10;
    const int right = cbxPrinters->Left() + cbxPrinters->Width();
    cbxPrinters->SetBounds(left, cbxPrinters->Top(), right - left, cbxPrinters->Height());
    for (TLabel* l : {lblStatusValue, lblTypeValue, lblWhereValue, lblCommentValue}) l->SetLeft(left);

    const int pagesIndex = cbxNumberOfPages->ItemIndex() >= 0 ? cbxNumberOfPages->ItemIndex() : fDialogData.PageNums;
    cbxNumberOfPages->Items()->Clear();
    for (const char* const* t : {&sqzPrintDlgPagesAll, &sqzPrintDlgPagesEven, &sqzPrintDlgPagesOdd})
      cbxNumberOfPages->Items()->Add(LoadLocalizedResString(*t));
    cbxNumberOfPages->SetItemIndex(pagesIndex);

    FillPrinterList(cbxPrinters->Items());
    if (cbxPrinters->Items()->Count()) cbxPrinters->SetItemIndex(PrintDevice()->GetPrinterIndex());
    chbxPrintToFile->SetChecked(fDialogData.PrintToFile);
    for (TRadioButton* rb : {rbtnAll, rbtnCurrentPage, rbtnPages, rbtnSelection})
      if (rb->Tag() == fDialogData.PageRanges) rb->SetChecked(true);
    edPageRanges->SetText(fDialogData.Pages);
    cbxNumberOfPages->SetItemIndex(fDialogData.PageNums);
    seCopies->SetAsInteger(fDialogData.Copies);
    chbxCollate->SetChecked(fDialogData.Collate);
    gbxStyles->SetCaption(LoadLocalizedResString(sqzPrintDlgStyles));
    btnStylePageSetup->SetCaption(LoadLocalizedResString(sqzPrintDlgPageSetup));
    btnDefineStyles->SetCaption(LoadLocalizedResString(sqzPrintDlgDefineStyles));
    miStylePageSetup->SetCaption(btnStylePageSetup->Caption());
    miDefineStyles->SetCaption(btnDefineStyles->Caption());
    btnPageSetup->SetCaption(LoadLocalizedResString(fDialogData.StyleManager ? sqzPrintDlgPrintStyles
                                                                              : sqzPrintDlgPageSetup));
    const TBitmap none;
    btnPageSetup->SetGlyph(!fDialogData.StyleManager ? &none
                           : gbxStyles->Visible()    ? fGlyphUp.get()
                                                     : fGlyphDown.get());
    cbxPrinters->SetEnabled(cbxPrinters->Items()->Count() > 0);
    if (btnProperties->Visible() && btnProperties->Enabled()) btnProperties->SetEnabled(cbxPrinters->Enabled());
    ArrangeHelpButton(this, HelpContext, btnOK, btnCancel, btnHelp);
  } catch (...) {
    fUpdating = false;
    UpdatePrinterInfo();
    UpdateControlsState();
    throw;
  }
  fUpdating = false;
  UpdatePrinterInfo();
  UpdateControlsState();
}

void TqzfmPrintDialog::UpdateControlsState() {
  const bool toFile = chbxPrintToFile->Enabled() && chbxPrintToFile->Visible() && chbxPrintToFile->Checked();
  cbxFileName->SetEnabled(toFile);
  cbxFileName->SetColor(chbxPrintToFile->Checked() ? clWindow : clBtnFace);
  btnBrowse->SetEnabled(toFile);
  TStrings* printers = PrintDevice()->GetPrinters();
  cbxPrinters->SetEnabled(printers->Count() > 0);
  if (cbxPrinters->Items()->Count()) cbxPrinters->SetItemIndex(PrintDevice()->GetPrinterIndex());
  btnOK->SetEnabled(printers->Count() > 0 || chbxPrintToFile->Checked());
}

void TqzfmPrintDialog::UpdatePrinterInfo() {
  try {
    TqzPrintDevice* device = PrintDevice();
    const int index = device->GetPrinterIndex();
    TStrings* printers = device->GetPrinters();
    if (index < 0 || index >= printers->Count()) return;
    const auto* info = static_cast<const TqzPrintDeviceInfo*>(printers->Objects(index));
    lblStatusValue->SetCaption(info->Jobs() > 0 ? Format(LoadLocalizedResString(sqzPrintDlgWaiting), {info->Jobs()})
                                                : PrinterStatusText(info->Status()));
    lblStatusValue->Font()->SetColor(info->Status() != 0 ? clHighlight : Font()->Color());
    lblTypeValue->SetCaption(info->Driver());
    lblWhereValue->SetCaption(info->Port());
    lblCommentValue->SetCaption(info->Comment());
    seCopies->SetMaxValue(device->MaxCopies());
    seCopies->SetMinValue(1);
  } catch (const Exception&) {
    Application->HandleException(this);
  }
}

void TqzfmPrintDialog::SetCloseCaption() { btnCancel->SetCaption(LoadLocalizedResString(sqzPrintDlgClose)); }

void TqzfmPrintDialog::PrintersChange(TObject*) {
  if (fUpdating) return;
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  try {
    PrintDevice()->SelectPrinter(cbxPrinters->ItemIndex());
  } catch (...) {
    Screen->SetCursor(saved);
    throw;
  }
  Screen->SetCursor(saved);
  SetCloseCaption();
  UpdatePrinterInfo();
  Modify();
}

void TqzfmPrintDialog::PrintersDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
  if (Index < 0 || Index >= cbxPrinters->Items()->Count()) return;
  const auto* info = static_cast<const TqzPrintDeviceInfo*>(cbxPrinters->Items()->Objects(Index));
  const int image = info ? int(info->IsNetwork()) + 2 * int(info->IsDefault()) : 0;
  DrawPrinterListItem(cbxPrinters->Canvas(), Rect, cbxPrinters->Items()->Strings(Index), image, ilPrinters);
}

void TqzfmPrintDialog::PropertiesClick(TObject*) {
  TqzPrintDevice* device = PrintDevice();
  if (device->Printing()) {
    MessageWarning(LoadLocalizedResString(sqzPrintDlgPrinterBusy));
    return;
  }
  device->SetCopies(seCopies->GetAsInteger());
  device->SetCollate(chbxCollate->Checked());
  if (!device->ShowPrinterPropertiesDlg(Handle())) return;
  seCopies->SetAsInteger(device->GetCopies());
  chbxCollate->SetChecked(device->GetCollate());
  UpdatePrinterInfo();
  Modify();
  SetCloseCaption();
}

void TqzfmPrintDialog::NetworkClick(TObject*) {
  if (ConnectToNetworkPrinter(Handle())) {
    FillPrinterList(cbxPrinters->Items());
    PrintersChange(cbxPrinters);
    SetCloseCaption();
  }
  UpdateControlsState();
}

void TqzfmPrintDialog::PrintToFileClick(TObject*) {
  if (fUpdating) return;
  fDialogData.PrintToFile = chbxPrintToFile->Checked();
  if (chbxPrintToFile->Checked() && cbxFileName->Items()->Count()) cbxFileName->SetItemIndex(0);
  Modify();
  if (chbxPrintToFile->Checked() && btnBrowse->CanFocus()) btnBrowse->SetFocus();
}

void TqzfmPrintDialog::BrowseClick(TObject*) {
  TOpenDialog dialog(this);
  dialog.SetTitle(LoadLocalizedResString(sqzPrintDlgChooseFile));
  dialog.SetFilter(Format("%s (*.*)|*.*|%s (*.prn)|*.PRN", {LoadLocalizedResString(sqzPrintDlgAllFiles),
                                                            LoadLocalizedResString(sqzPrintDlgPrinterFiles)}));
  dialog.SetFilterIndex(2);
  dialog.SetDefaultExt("prn");
  dialog.SetFileName(cbxFileName->Text());
  if (dialog.Execute()) cbxFileName->SetText(dialog.FileName());
}

void TqzfmPrintDialog::RangeClick(TObject* Sender) {
  if (fUpdating) return;
  auto* radio = static_cast<TRadioButton*>(Sender);
  fDialogData.PageRanges = Byte(radio->Tag());
  Modify();
  if (radio == rbtnPages) {
    if (!edPageRanges->Focused() && edPageRanges->CanFocus()) edPageRanges->SetFocus();
    edPageRanges->SelectAll();
  } else {
    fUpdating = true;
    edPageRanges->SetText("");
    fUpdating = false;
    wpPageRanges->ShowWarning(false, String());
  }
}

void TqzfmPrintDialog::PageRangesChange(TObject*) {
  if (fUpdating || ActiveControl() != edPageRanges) return;
  fUpdating = true;
  rbtnPages->SetChecked(true);
  fUpdating = false;
  fDialogData.PageRanges = Byte(rbtnPages->Tag());
  Modify();
}

void TqzfmPrintDialog::PageRangesKeyPress(TObject*, WideChar& Key) {
  if (Key >= '0' && Key <= '9') return;
  // Separators and backspace need something typed before them.
  if ((Key == ',' || Key == '-' || Key == VK_BACK) && !edPageRanges->Text().empty()) return;
  Key = 0;
  MessageBeep(MB_ICONHAND);
}

static String WithoutBlanks(const String& Text) {
  String result;
  for (char c : Text)
    if (c != ' ') result += c;
  return result;
}

bool TqzfmPrintDialog::CheckPageRanges(const String& Text, bool& Malformed) const {
  std::vector<int> pages;
  Malformed = !ParsePageNumbers(Text, pages);
  if (Malformed) return false;
  if (fDialogData.MaxRange == -1) return true;
  const auto [lo, hi] = std::minmax_element(pages.begin(), pages.end());
  return *lo >= fDialogData.MinRange && *hi <= fDialogData.MaxRange;
}

void TqzfmPrintDialog::PageRangesExit(TObject*) {
  const String text = WithoutBlanks(edPageRanges->Text());
  fUpdating = true;
  edPageRanges->SetText(text);
  fUpdating = false;
  fDialogData.Pages = text;
  TWinControl* next = ActiveControl();
  if (rbtnAll->Checked() || rbtnCurrentPage->Checked() || rbtnSelection->Checked() || next == rbtnAll ||
      next == rbtnCurrentPage || next == rbtnSelection) {
    wpPageRanges->ShowWarning(false, String());
    return;
  }
  bool malformed = false;
  const bool accepted = CheckPageRanges(text, malformed);
  String hint;
  if (!accepted)
    hint = malformed && fDialogData.MaxRange == -1
               ? LoadLocalizedResString(sqzPrintDlgInvalidRanges)
               : Format(LoadLocalizedResString(sqzPrintDlgOutOfRange), {fDialogData.MinRange, fDialogData.MaxRange});
  if (!accepted && !wpPageRanges->Visible() && next != btnOK && next != btnCancel) MessageBeep(MB_ICONHAND);
  wpPageRanges->ShowWarning(!accepted, hint);
}

void TqzfmPrintDialog::NumberOfPagesChange(TObject*) {
  if (fUpdating) return;
  fDialogData.PageNums = Byte(std::max(0, cbxNumberOfPages->ItemIndex()));
  Modify();
}

void TqzfmPrintDialog::CopiesChange(TObject*) {
  if (!fUpdating) Modify();
}

void TqzfmPrintDialog::CopiesExit(TObject*) { fDialogData.Copies = seCopies->GetAsInteger(); }

void TqzfmPrintDialog::CollateClick(TObject*) {
  fDialogData.Collate = chbxCollate->Checked();
  pbxCollate->Invalidate();
  if (!fUpdating) Modify();
}

void TqzfmPrintDialog::CollateDblClick(TObject*) { chbxCollate->SetChecked(!chbxCollate->Checked()); }

void TqzfmPrintDialog::CollatePaint(TObject*) {
  TCanvas* canvas = pbxCollate->Canvas();
  const HDC dc = canvas->Handle();
  canvas->Font()->SetName("Tahoma");
  canvas->Font()->SetHeight(9);
  canvas->Font()->SetColor(TColor(GetSysColor(COLOR_WINDOWTEXT)));
  canvas->Brush()->SetStyle(bsClear);
  const bool collate = chbxCollate->Checked();
  const int pages = collate ? 3 : 2;
  const std::vector<TRect> rects = CollationPageRects(pbxCollate->Width(), pbxCollate->Height(), collate);
  HRGN original = nullptr;
  for (size_t i = 0; i < rects.size(); ++i) {
    TRect r = rects[i];
    DrawEdge(dc, r, BDR_RAISEDOUTER, BF_LEFT | BF_TOP | BF_FLAT);
    DrawEdge(dc, r, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
    TRect inner = rects[i];
    inner.Right -= 1, inner.Bottom -= 1;
    DrawEdge(dc, inner, BDR_SUNKENINNER, BF_RIGHT | BF_BOTTOM);
    TRect fill = rects[i];
    fill.Right -= 1, fill.Bottom -= 1;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(TColor(GetSysColor(COLOR_WINDOW)));
    canvas->FillRect(fill);
    canvas->Brush()->SetStyle(bsClear);
    const int stack = int(i) / pages, page = int(i) % pages;
    const String label = IntToStr(collate ? page + 1 : stack + 1);
    canvas->TextOut(rects[i].Right - 2 - canvas->TextWidth(label), rects[i].Bottom - 1 - canvas->TextHeight(label),
                    label);
    HRGN before = ExcludeClipRectSaving(dc, rects[i]);
    if (i == 0) original = before;
    else if (before) DeleteObject(before);
  }
  SelectClipRgn(dc, original);
  if (original) DeleteObject(original);
}

void TqzfmPrintDialog::PageSetup() {
  if (!fOnPageSetup) return;
  bool done = true;
  try {
    fOnPageSetup(this, done, &fPreviewBtnClicked, nullptr);
  } catch (const Exception&) {
    Application->HandleException(this);
  }
  if (!done) return;
  UpdatePrinterInfo();
  Modify();
  SetCloseCaption();
  if (fPreviewBtnClicked) SetModalResult(mrOk);
}

void TqzfmPrintDialog::PageSetupClick(TObject*) {
  if (fDialogData.StyleManager) SetStylesPanelVisible(!gbxStyles->Visible());
  else PageSetup();
}

void TqzfmPrintDialog::SetStylesPanelVisible(bool Value) {
  if (gbxStyles->Visible() == Value) return;
  const int h = gbxStyles->Height() + 6;
  gbxStyles->SetTop(btnOK->Top() - (Value ? 0 : h));
  for (TControl* c : std::initializer_list<TControl*>{btnPageSetup, btnPreview, btnOK, btnCancel, btnHelp})
    c->SetTop(c->Top() + (Value ? h : -h));
  gbxStyles->SetVisible(Value);
  SetClientHeight(ClientHeight() + (Value ? h : -h));
  btnPageSetup->SetGlyph(Value ? fGlyphUp.get() : fGlyphDown.get());
}

void TqzfmPrintDialog::StyleListChanged(TObject* Sender) {
  TqzPrintStyleManager* manager = fDialogData.StyleManager;
  if (!manager || Sender != static_cast<TObject*>(manager)) return;
  lbxStyles->Items()->BeginUpdate();
  lbxStyles->Items()->Clear();
  for (int i = 0; i < manager->Count(); ++i)
    lbxStyles->Items()->AddObject(manager->Styles(i)->StyleCaption(), manager->Styles(i));
  lbxStyles->Items()->EndUpdate();
  lbxStyles->SetItemIndex(manager->GetCurrentStyleIndex());
  btnStylePageSetup->SetEnabled(lbxStyles->ItemIndex() >= 0);
  UpdateControlsState();
}

void TqzfmPrintDialog::StylesClick(TObject*) {
  TqzPrintStyleManager* manager = fDialogData.StyleManager;
  const int index = lbxStyles->ItemIndex();
  if (!manager || index < 0) return;
  manager->SetCurrentStyle(static_cast<TBaseqzPrintStyle*>(lbxStyles->Items()->Objects(index)));
  btnStylePageSetup->SetEnabled(true);
  SetCloseCaption();
}

void TqzfmPrintDialog::StylePageSetupClick(TObject*) {
  const int index = lbxStyles->ItemIndex();
  if (index < 0) return;
  auto* style = static_cast<TBaseqzPrintStyle*>(lbxStyles->Items()->Objects(index));
  bool preview = false, print = false;
  if (!style->PageSetup(0, true, true, preview, print)) return;
  SetCloseCaption();
  if (preview) {
    fPreviewBtnClicked = true;
    SetModalResult(mrOk);
  }
}

void TqzfmPrintDialog::DefineStylesClick(TObject*) {
  TqzPrintStyleManager* manager = fDialogData.StyleManager;
  if (!manager) return;
  bool preview = false, print = false;
  manager->DefineStyles(preview, print);
  SetCloseCaption();
  if (preview) {
    fPreviewBtnClicked = true;
    SetModalResult(mrOk);
  }
}

void TqzfmPrintDialog::StylesDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  if (Index < 0 || Index >= lbxStyles->Items()->Count()) return;
  auto* style = static_cast<TBaseqzPrintStyle*>(lbxStyles->Items()->Objects(Index));
  DrawPrintStyleItem(style, lbxStyles, Index, State, Rect, true, false);
}

void TqzfmPrintDialog::StylesPopup(TObject*) { miStylePageSetup->SetEnabled(btnStylePageSetup->Enabled()); }

void TqzfmPrintDialog::CreateWnd() {
  TCustomqzPSForm::CreateWnd();
  if (!fIcon) {
    fIcon = std::make_unique<TIcon>();
    try {
      LoadIconFromImageModule(fIcon.get(), "IDB_QZPSPRINT");
    } catch (const EResNotFound&) {
    }
  }
  if (!fIcon->Empty()) SendMessage(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(fIcon->Handle()));
}

void TqzfmPrintDialog::WndProc(TMessage& Message) {
  TCustomqzPSForm::WndProc(Message);
  if (Message.Msg == CM_DIALOGCHAR && gbxStyles->Visible() &&
      IsAccel(Word(Message.WParam), gbxStyles->Caption()) && lbxStyles->CanFocus()) {
    lbxStyles->SetFocus();
    Message.Result = 1;
  }
}

void TqzfmPrintDialog::LoadFromRegistry(const String& Key) {
  TCustomqzPSForm::LoadFromRegistry(Key);
  try {
    TRegistry reg;
    if (reg.OpenKeyReadOnly(Key) && reg.ValueExists("Maximized")) ShowStylesPanel = reg.ReadBool("Maximized");
  } catch (const ERegistryException&) {
  }
}

void TqzfmPrintDialog::SaveToRegistry(const String& Key) {
  TCustomqzPSForm::SaveToRegistry(Key);
  if (!fDialogData.StyleManager) return;
  try {
    TRegistry reg;
    if (reg.OpenKey(Key, true)) reg.WriteBool("Maximized", gbxStyles->Visible());
  } catch (const ERegistryException&) {
  }
}

void TqzfmPrintDialog::PreviewClick(TObject*) {
  fPreviewBtnClicked = true;
  SetModalResult(mrCancel);
}

void TqzfmPrintDialog::LabelClick(TObject* Sender) {
  if (Sender == lblNumberOfCopies) {
    if (seCopies->Edit()->CanFocus()) seCopies->Edit()->SetFocus();
    return;
  }
  TComboBox* combo = Sender == lblName ? cbxPrinters : cbxNumberOfPages;
  if (!combo->CanFocus()) return;
  combo->SetFocus();
  combo->SetDroppedDown(true);
}

void TqzfmPrintDialog::DoShow() {
  TCustomqzPSForm::DoShow();
  if (fOnShow) fOnShow(this);
}

void TqzfmPrintDialog::DoHide() {
  if (fOnClose) fOnClose(this);
  TCustomqzPSForm::DoHide();
}

bool TqzfmPrintDialog::ValidateValues() {
  if (chbxPrintToFile->Checked()) {
    String name = Trim(cbxFileName->Text());
    auto fail = [this](const String& text) {
      MessageWarning(text);
      if (cbxFileName->CanFocus()) cbxFileName->SetFocus();
      return false;
    };
    if (name.empty()) return fail(LoadLocalizedResString(sqzPrintDlgEnterFileName));
    if (name.size() > 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    if (!IsValidFileName(name)) return fail(LoadLocalizedResString(sqzPrintDlgInvalidFileName) + "\"" + name + "\"");
    const String full = MakeFileName(Trim(cbxFileName->Text()));
    if (FileExists(full) &&
        !MessageQuestion(LoadLocalizedResString(sqzPrintDlgFile) + "\"" + full + "\"" +
                         LoadLocalizedResString(sqzPrintDlgOverwrite))) {
      if (cbxFileName->CanFocus()) cbxFileName->SetFocus();
      return false;
    }
  }
  // The page list is checked whenever pages are chosen, for a file as well.
  if (rbtnPages->Checked()) {
    auto fail = [this](const String& text) {
      MessageWarning(text);
      if (edPageRanges->CanFocus()) edPageRanges->SetFocus();
      return false;
    };
    const String text = WithoutBlanks(edPageRanges->Text());
    if (text.empty()) return fail(LoadLocalizedResString(sqzPrintDlgEnterPages));
    bool malformed = false;
    if (!CheckPageRanges(text, malformed))
      return fail(malformed && fDialogData.MaxRange == -1
                      ? LoadLocalizedResString(sqzPrintDlgInvalidRanges)
                      : Format(LoadLocalizedResString(sqzPrintDlgOutOfRange),
                               {fDialogData.MinRange, fDialogData.MaxRange}));
  }
  return true;
}

void TqzfmPrintDialog::StoreValues() {
  fDialogData.Pages = WithoutBlanks(edPageRanges->Text());
  fDialogData.FileName = MakeFileName(Trim(cbxFileName->Text()));
  fDialogData.Copies = seCopies->GetAsInteger();
  fDialogData.Collate = chbxCollate->Checked();
  fDialogData.PrintToFile = chbxPrintToFile->Checked();
  if (TStrings* files = fDialogData.FileList; files && !fDialogData.FileName.empty()) {
    const int index = files->IndexOf(fDialogData.FileName);
    if (index < 0) files->Insert(0, fDialogData.FileName);
    else if (index > 0) files->Exchange(index, 0);
  }
}

void TqzfmPrintDialog::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk) return;
  if (fValidateOnClose) CanClose = ValidateValues();
  if (CanClose) StoreValues();
}

bool ExecutePrintDialog(TqzPrintDlgData& AData) {
  TqzfmPrintDialog dialog(nullptr);
  dialog.Initialize(AData);
  const bool result = dialog.Execute();
  AData.DialogData = result ? dialog.DialogData() : dialog.SavedData();
  AData.PreviewBtnClicked = dialog.PreviewBtnClicked();
  return result;
}

void qzPrnDlgInitialization() { PSInstalledServices().ShowPrintDialog = ExecutePrintDialog; }

void qzPrnDlgFinalization() {
  if (PSInstalledServices().ShowPrintDialog == ExecutePrintDialog) PSInstalledServices().ShowPrintDialog = nullptr;
}
