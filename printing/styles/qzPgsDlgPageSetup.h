// The page setup of a print style: the component that holds the dialog's
// options (a style manager may share one), and the modal form with the
// pages Page (paper, source, orientation, print order, shading), Margins
// (six margin fields with their limits, the fixes, the sample page whose
// margin lines drag), Header\Footer (three texts each, font, background,
// vertical alignment, the functions and auto texts, reversal on even pages)
// and Scaling. The form edits a working copy of the style; only OK with a
// change assigns the copy back.
//
// The unit's code lies in files by family: qzPgsDlgPageSetup.cpp (the
// component, the form's frame and the Page and Scaling pages) and
// qzPgsDlgPageSetupMargins.cpp (the Margins and Header\Footer pages).
#pragma once

#include <memory>

#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Sets.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzPSForm.h"
#include "printing/preview/qzPreVw.h"
#include "printing/styles/qzPgsDlg.h"

enum TqzPageSetupDlgButtonKind { psbHelp, psbStyleOptions, psbPreview, psbPrint };
constexpr TqzPageSetupDlgButtonKind SetHigh(TqzPageSetupDlgButtonKind) { return psbPrint; }
using TqzPageSetupDlgButtons = TSet<TqzPageSetupDlgButtonKind>;

enum TqzPageSetupDlgOption {
  psoCenterOnPage, psoMargins, psoPageOrder, psoShading, psoStyleCaption, psoHFAutoText, psoHFBackground, psoHFFont,
  psoHFText, psoHFFunctions, psoHFMargins, psoHFReverse, psoHFVertAlignment
};
constexpr TqzPageSetupDlgOption SetHigh(TqzPageSetupDlgOption) { return psoHFVertAlignment; }
using TqzPageSetupDlgOptions = TSet<TqzPageSetupDlgOption>;

enum TqzHFMode { hfmThreeSections, hfmOneSection };

// (style, canvas, page, content, header and footer rectangles in the sample's pixels).
using TqzCustomDrawPreviewEvent = TEvent<void(TBaseqzPrintStyle* AStyle, TCanvas* ACanvas, TRect APageRect,
                                              TRect AContentRect, TRect AHeaderRect, TRect AFooterRect)>;

TqzPageSetupDlgButtons DefaultPageSetupDlgButtons();
TqzPageSetupDlgOptions AllPageSetupDlgOptions();

// What the form gets and gives back.
struct TqzPageSetupDlgData {
  TBaseqzPrintStyle* PrintStyle = nullptr;
  int ActivePageIndex = 0;  // in: the page wanted; out: the page shown last
  String Caption;
  int HelpContext = 0;
  TqzHFMode HFMode = hfmThreeSections;
  TqzPageSetupDlgButtons ButtonsEnabled = DefaultPageSetupDlgButtons();
  TqzPageSetupDlgButtons ButtonsVisible = DefaultPageSetupDlgButtons();
  TqzPageSetupDlgOptions OptionsEnabled = AllPageSetupDlgOptions();
  TqzPageSetupDlgOptions OptionsVisible = AllPageSetupDlgOptions();
  TNotifyEvent OnClose;
  TqzCustomDrawPreviewEvent OnCustomDrawPreview;
  TNotifyEvent OnShow;
  bool PreviewBtnClicked = false;
  bool PrintBtnClicked = false;
};

// Runs the form on the record's style; on OK with a change the style takes
// the working copy's values (and becomes its manager's current style when
// Preview or Print closed the form). False for a nil style.
bool ShowPageSetupDialog(TqzPageSetupDlgData& Data);

class TqzPageSetupDialog : public TComponent {
  DECLARE_CLASS(TqzPageSetupDialog, TComponent)
 public:
  explicit TqzPageSetupDialog(TComponent* AOwner);
  ~TqzPageSetupDialog() override;
  void Assign(const TPersistent* Source) override;

  // False without a style; otherwise the form's result.
  bool Execute();
  // Title, then ": " and the style's caption when the style has a manager
  // (without the colon when that caption is empty).
  String GetCaption() const;
  virtual String GetDefaultTitle() const;
  virtual void RestoreDefaults();

  int ActivePageIndex() const { return fActivePageIndex; }
  void SetActivePageIndex(int Value) { fActivePageIndex = Value; }
  TqzPageSetupDlgButtons ButtonsEnabled() const { return fButtonsEnabled; }
  void SetButtonsEnabled(TqzPageSetupDlgButtons Value) { fButtonsEnabled = Value; }
  TqzPageSetupDlgButtons ButtonsVisible() const { return fButtonsVisible; }
  void SetButtonsVisible(TqzPageSetupDlgButtons Value) { fButtonsVisible = Value; }
  int HelpContext() const { return fHelpContext; }
  void SetHelpContext(int Value) { fHelpContext = Value; }
  TqzHFMode HFMode() const { return fHFMode; }
  void SetHFMode(TqzHFMode Value) { fHFMode = Value; }
  TqzPageSetupDlgOptions OptionsEnabled() const { return fOptionsEnabled; }
  void SetOptionsEnabled(TqzPageSetupDlgOptions Value) { fOptionsEnabled = Value; }
  TqzPageSetupDlgOptions OptionsVisible() const { return fOptionsVisible; }
  void SetOptionsVisible(TqzPageSetupDlgOptions Value) { fOptionsVisible = Value; }
  TBaseqzPrintStyle* PrintStyle() const { return fPrintStyle; }
  void SetPrintStyle(TBaseqzPrintStyle* Value);
  String Title() const;
  // Stored and marked assigned only when it differs from the current title.
  void SetTitle(const String& Value);
  bool IsTitleAssigned() const { return fIsTitleAssigned; }
  bool PreviewBtnClicked() const { return fPreviewBtnClicked; }
  bool PrintBtnClicked() const { return fPrintBtnClicked; }

  const TNotifyEvent& OnClose() const { return fOnClose; }
  void SetOnClose(TNotifyEvent Value) { fOnClose = std::move(Value); }
  const TqzCustomDrawPreviewEvent& OnCustomDrawPreview() const { return fOnCustomDrawPreview; }
  void SetOnCustomDrawPreview(TqzCustomDrawPreviewEvent Value) { fOnCustomDrawPreview = std::move(Value); }
  const TNotifyEvent& OnShow() const { return fOnShow; }
  void SetOnShow(TNotifyEvent Value) { fOnShow = std::move(Value); }

 protected:
  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  int fActivePageIndex = 0;
  TqzPageSetupDlgButtons fButtonsEnabled = DefaultPageSetupDlgButtons();
  TqzPageSetupDlgButtons fButtonsVisible = DefaultPageSetupDlgButtons();
  int fHelpContext = 0;
  TqzHFMode fHFMode = hfmThreeSections;
  TqzPageSetupDlgOptions fOptionsEnabled = AllPageSetupDlgOptions();
  TqzPageSetupDlgOptions fOptionsVisible = AllPageSetupDlgOptions();
  TBaseqzPrintStyle* fPrintStyle = nullptr;
  String fTitle;
  bool fIsTitleAssigned = false;
  bool fPreviewBtnClicked = false, fPrintBtnClicked = false;
  TNotifyEvent fOnClose, fOnShow;
  TqzCustomDrawPreviewEvent fOnCustomDrawPreview;
};

// Places the separator bevel 10 pixels right of its section label, keeping its right edge.
void PlaceBevelAfterLabel(TLabel* Label, TBevel* Bevel);

// Gives the form's window the icon made from an image module bitmap (kept in
// Icon, made on first use; none when the module has no such bitmap).
void SetWindowIconFromImageModule(TCustomForm* Form, std::unique_ptr<TIcon>& Icon, const String& ResourceName);

// The page setup a style runs through its PageSetup: the manager's shared
// dialog when it has one, else a dialog made for the call.
bool PageSetupPrintStyle(TBaseqzPrintStyle* AStyle, int AActivePageIndex, bool AShowPreviewBtn, bool AShowPrintBtn,
                         bool& APreviewBtnClicked, bool& APrintBtnClicked);

// The help context of the page setup form when the record gives none.
extern int qzPageSetupDlgHelpContext;

class TqzfmPageSetupDialog : public TCustomqzPSForm {
  DECLARE_CLASS(TqzfmPageSetupDialog, TCustomqzPSForm)
 public:
  explicit TqzfmPageSetupDialog(TComponent* AOwner);
  ~TqzfmPageSetupDialog() override;

  void Load(const TqzPageSetupDlgData& AData);
  // False without a working copy; else True when closed with OK.
  bool Execute();
  void Initialize();
  void UpdateControlsState();
  void Modified();

  TBaseqzPrintStyle* WorkingStyle() const { return fWorkingStyle.get(); }
  TBaseqzPrintStyle* SourceStyle() const { return fSourceStyle; }
  TqzPrinterPage* WorkingPage() const { return fWorkingStyle->PrinterPage(); }
  bool IsModified() const { return fModified; }
  bool PreviewBtnClicked() const { return fPreviewBtnClicked; }
  bool PrintBtnClicked() const { return fPrintBtnClicked; }
  bool MarginsInvalid() const { return fMarginsInvalid; }
  bool MarginsOutside() const { return fMarginsOutside; }
  bool MarginsChanged() const { return fMarginsChanged; }
  int HelpContext = 0;

  // Page tab.
  void FillPaperTypes();
  void FillPaperSources();
  void ApplyPaperSizeFromEdits();
  // Margins tab (qzPgsDlgPageSetupMargins.cpp).
  void SetMarginLimits();
  void LoadMarginEdits();
  void ApplyMarginEdits();
  // The first field that breaks a rule (or is outside the printable area) in Offending.
  bool AreMarginsValid(TqzPSSpinEdit*& Offending);
  bool AreMarginsInPrintableArea(TqzPSSpinEdit*& Offending);
  void FixMarginsOutsidePrintableArea();
  void FixInvalidMargins();
  void RestoreOriginalMargins();
  void UpdatePreviewMargins();
  void SetMarginsInvalid(bool Value);
  void SetMarginsOutside(bool Value);
  void MarginEditExit(TObject* Sender);
  void MarginEditChange(TObject* Sender);
  void MarginDragged(TObject* Sender, TqzPreviewPageMargin* AMargin);
  void DrawSamplePage(TObject* Sender, TCanvas* ACanvas, TRect ARect, int APageIndex);
  void DrawDefaultSamplePageContent(TCanvas* ACanvas, const TRect& R);
  // The invalid-margins box: 0 Close, 1 Fix, 2 Restore Original.
  int ShowMarginsInvalidMessage();
  // The outside box: True for Fix.
  bool ShowMarginsOutsideMessage();
  // Header\Footer tab.
  void SetHFToolsEnabled(bool Value);
  void DrawBackgroundGlyph(int Tag);
  TBitmap* BackgroundGlyph(int Tag) const { return fBackgroundGlyphs[Tag].get(); }
  TStrings* FunctionTemplates() const { return fFunctionTemplates.get(); }

  // The form's controls (names as the form's own).
  TPanel* pnlStyleName;
  TLabel* lblStyleName;
  TEdit* edStyleName;
  TButton* btnOptions;
  TPanel* pnlButtons;
  TButton* btnPrint;
  TButton* btnPrintPreview;
  TButton* btnOK;
  TButton* btnCancel;
  TButton* btnHelp;
  TPageControl* pgctrlMain;
  TTabSheet* tshPage;
  TTabSheet* tshMargins;
  TTabSheet* tshHeaderFooter;
  TTabSheet* tshScaling;
  // Page.
  TGroupBox* gbxPaper;
  TLabel* lblPaperType;
  TListBox* lbxPaperType;
  TLabel* lblPaperDimension;
  TBevel* bvlPaperDimension;
  TLabel* lblPaperWidth;
  TqzPSSpinEdit* sePaperWidth;
  TLabel* lblPaperHeight;
  TqzPSSpinEdit* sePaperHeight;
  TLabel* lblPaperSource;
  TComboBox* cbxPaperSource;
  TGroupBox* gbxOrientation;
  TqzPreview* prvOrientation;
  TRadioButton* rBtnPortrait;
  TRadioButton* rBtnLandscape;
  TGroupBox* gbxPrintOrder;
  TPaintBox* pbxPageOrder;
  TRadioButton* rbtnOverThenDown;
  TRadioButton* rbtnDownThenOver;
  TGroupBox* gbxShading;
  TCheckBox* chbxShading;
  // Margins.
  TGroupBox* gbxMargins;
  TLabel* lblMarginTop;
  TLabel* lblMarginBottom;
  TLabel* lblMarginLeft;
  TLabel* lblMarginRight;
  TqzPSSpinEdit* seMarginTop;
  TqzPSSpinEdit* seMarginBottom;
  TqzPSSpinEdit* seMarginLeft;
  TqzPSSpinEdit* seMarginRight;
  TPanel* pnlHFMargins;
  TLabel* lblMarginHeader;
  TLabel* lblMarginFooter;
  TqzPSSpinEdit* seMarginHeader;
  TqzPSSpinEdit* seMarginFooter;
  TButton* btnFix;
  TButton* btnRestoreOriginalMargins;
  TqzPSWarningPane* wpMargins;
  TPanel* pnlInMargins;
  TLabel* lblPreview;
  TqzPreview* prvMargins;
  TPanel* pnlCenterOnPage;
  TLabel* lblCenterOnPage;
  TBevel* bvlCenterOnPage;
  TCheckBox* chbxCenterHorz;
  TCheckBox* chbxCenterVert;
  // Header\Footer.
  TPanel* pnlHeader;
  TLabel* lblHeader;
  TBevel* bvlHeader;
  TPanel* pnlHeaderFont;
  TButton* btnHeaderFont;
  TEdit* edHeaderFontInfo;
  TSpeedButton* btnHeaderBackground;
  TPanel* pnlHeaderText;
  TMemo* memHeaderLeft;
  TMemo* memHeaderCenter;
  TMemo* memHeaderRight;
  TPanel* pnlFooter;
  TLabel* lblFooter;
  TBevel* bvlFooter;
  TPanel* pnlFooterFont;
  TButton* btnFooterFont;
  TEdit* edFooterFontInfo;
  TSpeedButton* btnFooterBackGround;
  TPanel* pnlFooterText;
  TMemo* memFooterLeft;
  TMemo* memFooterCenter;
  TMemo* memFooterRight;
  TPanel* pnlVertAlignment;
  TLabel* lblVertAlignment;
  TToolBar* tbTAVert;
  TPanel* pnlPredefinedFunctions;
  TLabel* lblPredefinedFunctions;
  TToolBar* tbPredefined;
  TPanel* pnlReverse;
  TCheckBox* chbxReverseOnEvenPages;
  // Scaling.
  TRadioButton* rbtnAdjustTo;
  TqzPSSpinEdit* seScaleFactor;
  TLabel* lblPercentOfNormalSize;
  TRadioButton* rbtnFitTo;
  TqzPSSpinEdit* seFitToPagesByWide;
  TLabel* lblPagesWideBy;
  TqzPSSpinEdit* seFitToPagesByTall;
  TLabel* lblTall;
  TImageList* ilPrintOrders;
  TImageList* ilPaperTypes;
  TImageList* ilBins;
  TImageList* ilPapers;
  TImageList* ilFunctions;

  // Handlers.
  void PaperTypeClick(TObject* Sender);
  void PaperSizeExit(TObject* Sender);
  void PaperSizeButtonClick(TObject* Sender, int Button);
  void PaperSizeChange(TObject* Sender);
  void PaperSourceChange(TObject* Sender);
  void PaperSourceLabelClick(TObject* Sender);
  void DrawPaperItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void DrawPaperSourceItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void OrientationClick(TObject* Sender);
  void OrientationDblClick(TObject* Sender);
  void PrintOrderClick(TObject* Sender);
  void PageOrderPaint(TObject* Sender);
  void PageOrderDblClick(TObject* Sender);
  void ShadingClick(TObject* Sender);
  void ScalingClick(TObject* Sender);
  void ScaleFactorChange(TObject* Sender);
  void ScaleFactorExit(TObject* Sender);
  void FitToPagesChange(TObject* Sender);
  void FitToPagesExit(TObject* Sender);
  void StyleNameChange(TObject* Sender);
  void StyleNameExit(TObject* Sender);
  void PreviewClick(TObject* Sender);
  void PrintClick(TObject* Sender);
  void FixClick(TObject* Sender);
  void RestoreOriginalMarginsClick(TObject* Sender);
  void MarginButtonClick(TObject* Sender, int Button);
  void CenterOnPageClick(TObject* Sender);
  void PageChanging(TObject* Sender, bool& AllowChange);
  void PageChange(TObject* Sender);
  void MemoEnter(TObject* Sender);
  void MemoExit(TObject* Sender);
  void MemoChange(TObject* Sender);
  void btnHFFontClick(TObject* Sender);
  void BackgroundClick(TObject* Sender);
  void VertTextAlignClick(TObject* Sender);
  void SpecialInsertClick(TObject* Sender);
  void AutoTextEntryClick(TObject* Sender);
  void chbxReverseOnEvenPagesClick(TObject* Sender);

 protected:
  void CreateWnd() override;
  void DoShow() override;
  void DoHide() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;

 private:
  void CreatePageTab();
  void CreateMarginsTab();
  void CreateHeaderFooterTab();
  void CreateScalingTab();
  void LoadStrings();
  void LoadMarginsStrings();
  void LoadMarginsOptions(const TqzPageSetupDlgData& AData);
  void LoadHeaderFooterOptions(const TqzPageSetupDlgData& AData);
  void InitializeMargins();
  void InitializeHeaderFooter();
  void BuildFunctionBar(const TqzPageSetupDlgData& AData);
  void ApplyStyleName();
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  bool ValidateOnClose();
  TqzPSSpinEdit* MarginEdit(int Index) const;
  TMemo* Memo(int Tag) const;
  TMemo* FocusedMemo() const;
  TCustomqzPageObject* TitlePageObject(int MemoTag) const;
  void SetPreviewMargin(TqzPreviewPageMargin* Margin, double Value);
  double PreviewValueToField(int Value) const;
  void SetReadOnlyLook(TCustomTextControl* Edit, bool ReadOnly);
  void SetSpinReadOnly(TqzPSSpinEdit* Edit, bool ReadOnly);
  void FocusOnItsPage(TWinControl* Control);
  void UpdatePaperLimits();
  void SwapPaperFields();
  void MarginsPreviewCalcPageCount(TObject* Sender);
  // Visible and enabled up to the form (which shows later).
  bool CouldFocus(TWinControl* Control) const;

  std::unique_ptr<TBaseqzPrintStyle> fWorkingStyle;
  TBaseqzPrintStyle* fSourceStyle = nullptr;
  TqzPrintStyleManager* fStyleManager = nullptr;
  TqzHFMode fHFMode = hfmThreeSections;
  TqzPageSetupDlgButtons fButtonsEnabled, fButtonsVisible;
  TqzPageSetupDlgOptions fOptionsEnabled, fOptionsVisible;
  TNotifyEvent fOnShowHandler, fOnCloseHandler;
  TqzCustomDrawPreviewEvent fOnCustomDrawPreview;
  std::unique_ptr<TStrings> fFunctionTemplates;
  std::unique_ptr<TBitmap> fDropDownGlyph;
  std::unique_ptr<TIcon> fIcon;
  std::unique_ptr<TBitmap> fBackgroundGlyphs[2];
  TWinControl* fInitialFocus = nullptr;
  int fDivisor = 10;  // 0.1 mm per shown unit
  bool fLoading = false, fModified = false, fMarginsChanged = false, fMarginLock = false, fMarginsInvalid = false,
       fMarginsOutside = false, fApplyingPaperSize = false, fPreviewBtnClicked = false, fPrintBtnClicked = false;
  friend bool ShowPageSetupDialog(TqzPageSetupDlgData& Data);
};

// Start-up installs the page setup as the styles' and the engine's page
// setup; shutdown takes it back.
void qzPgsDlgPageSetupInitialization();
void qzPgsDlgPageSetupFinalization();
