// The preview window: the working body of every print preview. It holds the
// page preview control with its margin bar above and the status bar below,
// an explorer pane at the left and a thumbnails pane at the right, binds
// itself to a component printer, follows its build and print events, and
// offers the preview's commands with the rules that say when each may run.
// Menus and a tool bar are the standard preview form's (qzPSPrVwStd).
//
// The preview control and its margins work in tenths of a millimetre, the
// printer page in thousandths of its measurement unit; the window converts.
//
// The unit's code lies in files by family: qzPSPrVw.cpp (construction,
// binding, content, panes, zoom, margins, messages), qzPSPrVwBars.cpp (the
// status bar and the margin bar, the progress display, the explorer caption
// bar and its close button), qzPSPrVwCommands.cpp (the commands, their
// tests, page setup, printing, building and closing).
#pragma once

#include <memory>

#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "printing/base/qzPSEvnt.h"
#include "printing/engine/qzPSCore.h"
#include "printing/preview/qzPSPrVwOpt.h"
#include "printing/preview/qzPreVw.h"

class TCustomqzPSPreviewWindow;

// What the window lets run (a byte-wide set: bit n is option n).
enum TqzPreviewEnableOption {
  peoCanChangeMargins, peoHelp, peoPageBackground, peoPageSetup, peoPreferences, peoPrint, peoReportDesign
};
// What the window shows (a 16-bit set); pvoPageMargins also switches the preview's margins.
enum TqzPreviewVisibleOption {
  pvoHelp, pvoPageBackground, pvoPageSetup, pvoPreferences, pvoPrint, pvoPrintStyles, pvoReportFileOperations,
  pvoPageMargins, pvoReportDesign
};
constexpr int kqzDefaultEnableOptions = 125;   // all but peoHelp
constexpr int kqzDefaultVisibleOptions = 510;  // all but pvoHelp

// The panel texts of the bars.
extern const char* const sqzPSStatusReady;          // "Ready"
extern const char* const sqzPSMarginsOutside;       // "One or more margins are set outside ..."
extern const char* const sqzPSBuildingReport;       // "Building report - Press Esc to cancel"
extern const char* const sqzPSPrintingReport;       // "Printing report - Press Esc to cancel"
extern const char* const sqzPSAbortPrinting;        // "Abort printing ?"
extern const char* const sqzPSPaperSizeHint;        // "Double Click for Change Paper Size"

// --- the bars ---------------------------------------------------------------------------

// The status bar and the margin bar: owner-drawn panels added with five
// values; it repaints itself at once after each resize.
class TqzPSStatusBar : public TStatusBar {
  DECLARE_CLASS(TqzPSStatusBar, TStatusBar)
 public:
  explicit TqzPSStatusBar(TComponent* AOwner);
  // A panel: at least as wide as its text in the bar's font plus 6 unless Width is -1.
  TStatusPanel* AddPanel(TAlignment Alignment, TStatusPanelStyle Style, TStatusPanelBevel Bevel, const String& Text,
                         int Width);
  // 2 × the window border + 2 in the flat look + the height of "Wq" + 6.
  int BarHeight(bool Flat);

 protected:
  void Resize() override;
};

// The explorer pane's caption bar: a one-pixel non-client frame (flat:
// clBtnShadow, else a raised inner edge) around a panel, or a header item
// with visual themes.
class TqzPSExplorerToolBar : public TPanel {
  DECLARE_CLASS(TqzPSExplorerToolBar, TPanel)
 public:
  explicit TqzPSExplorerToolBar(TComponent* AOwner);
  bool Flat() const { return fFlat; }
  void SetFlat(bool Value);
  void WndProc(TMessage& Message) override;

 protected:
  void Paint() override;
  void DrawFrame();

 private:
  bool fFlat = false;
};

// The close button of the explorer pane.
class TqzPSExplorerCloseButton : public TSpeedButton {
  DECLARE_CLASS(TqzPSExplorerCloseButton, TSpeedButton)
 public:
  TqzPSExplorerCloseButton(TComponent* AOwner, bool AFlatLook);
  bool FlatLook() const { return fFlatLook; }
  bool Hot() const { return fHot; }
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;

 private:
  bool fFlatLook;
  bool fHot = false;
};

// Channels of clBtnFace, clHighlight and clWindow mixed by percent weights,
// each kept within 0..255 (clHighlight when clBtnFace is black or white).
TColor BlendSystemColors(int WFace, int WHighlight, int WWindow);
// clBtnFace with 63 − (its green div 4) added to each channel.
TColor LightenedBtnFace();

// --- the window -------------------------------------------------------------------------

// The explorer notifier of the window: loading and unloading refresh its controls.
class TqzPSPreviewExplorerChangeNotifier : public TqzPSExplorerChangeNotifierAdapter {
  DECLARE_CLASS(TqzPSPreviewExplorerChangeNotifier, TqzPSExplorerChangeNotifierAdapter)
 public:
  TqzPSPreviewExplorerChangeNotifier(TCustomqzPSExplorer* AExplorer, TCustomqzPSPreviewWindow* AWindow)
      : TqzPSExplorerChangeNotifierAdapter(AExplorer), fWindow(AWindow) {}
  void ItemDataLoaded(TqzPSExplorerItem*) override;
  void ItemDataUnloaded(TqzPSExplorerItem*) override;

 private:
  TCustomqzPSPreviewWindow* fWindow;
};

enum class TqzStatusPanelsMode { spmNormal, spmProgress };
using enum TqzStatusPanelsMode;

class TCustomqzPSPreviewWindow : public TBaseqzPreviewWindow, public IqzPSExplorerTreeContainerHost {
  DECLARE_CLASS(TCustomqzPSPreviewWindow, TBaseqzPreviewWindow)
 public:
  explicit TCustomqzPSPreviewWindow(TComponent* AOwner = nullptr);
  ~TCustomqzPSPreviewWindow() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // The controls.
  TqzPreview* Preview() const { return fPreview; }
  TqzPreview* ThumbnailsPreview() const { return fThumbnailsPreview; }
  TqzPSStatusBar* StatusBar() const { return fStatusBar; }
  TqzPSStatusBar* MarginBar() const { return fMarginBar; }
  TProgressBar* ProgressBar() const { return fProgressBar; }
  TPanel* ExplorerPane() const { return fExplorerPane; }
  TqzPSExplorerToolBar* ExplorerToolBar() const { return fExplorerToolBar; }
  TqzPSExplorerCloseButton* ExplorerCloseButton() const { return fExplorerCloseButton; }
  TPanel* ExplorerTreeHost() const { return fExplorerTreeHost; }
  TSplitter* ExplorerSplitter() const { return fExplorerSplitter; }
  TPanel* PreviewPane() const { return fPreviewPane; }
  TPanel* ThumbnailsPane() const { return fThumbnailsPane; }
  TSplitter* ThumbnailsSplitter() const { return fThumbnailsSplitter; }
  TStrings* ZoomFactors() const { return fZoomFactors.get(); }
  bool IsFlatLook() const;

  // The operations of the base.
  int GetSelPageIndex() const override;
  TqzBackground* GetPageBackground() const override;
  void SetPageBackground(const TqzBackground* Value) override;
  TCustomqzPSExplorerTreeContainer* GetExplorerTree() const override { return fExplorerTree.get(); }
  int GetHFEditTitlePart() const override { return fHFEditTitlePart; }
  void SetHFEditTitlePart(int Value) override { fHFEditTitlePart = Value; }
  int GetHFEditObject() const override { return fHFEditObject; }
  void SetHFEditObject(int Value) override { fHFEditObject = Value; }
  int GetPageCount() const override;
  int GetEnableOptions() const override { return fEnableOptions; }
  void SetEnableOptions(int Value) override;
  int GetVisibleOptions() const override { return fVisibleOptions; }
  void SetVisibleOptions(int Value) override;
  bool GetSaveZoomPosition() const override { return fSaveZoomPosition; }
  void SetSaveZoomPosition(bool Value) override;
  bool GetShowExplorer() const override { return fShowExplorer; }
  void SetShowExplorer(bool Value) override;
  bool GetShowThumbnails() const override { return fShowThumbnails; }
  void SetShowThumbnails(bool Value) override;
  int GetThumbnailsSize() const override { return fThumbnailsSize; }
  void SetThumbnailsSize(int Value) override;
  TPoint GetZoomedPageSize() const override;
  int GetZoomFactor() const override;
  void SetZoomFactor(int Value) override;
  void SetSelPageIndex(int Value) override;
  void SetComponentPrinter(TCustomqzComponentPrinter* Value) override;
  void SetPageCount(int Value) override;
  void BeginUpdate() override;
  void CancelUpdate() override;
  void EndUpdate() override;
  bool Locked() const override { return fLockCount > 0; }
  void RefreshVisibleOptions() override;
  // The base's answer, for a regular file only (a FIFO or device is never opened), and report file operations shown.
  bool CanLoadStorageFile() const override;
  // The base's loading, then the previews take the stored report's page and pages.
  void LoadStorageFile() override;
  void GoToFirstPage() override;
  void GoToLastPage() override;
  void GoToNextPage() override;
  void GoToPrevPage() override;
  void InitContent() override;
  void InvalidateContent() override;
  void InvalidatePage(int Index) override;
  void InvalidateAllPages() override;
  void InvalidatePagesContent() override;
  void InvalidatePagesHeaderContent() override;
  void InvalidatePagesFooterContent() override;
  // Through the printer, with the build events.
  void RebuildReport() override;
  // The window's refresh; the form's refresh follows in a descendant.
  void UpdateControls() override;

  // The explorer tree container's host.
  bool GetFlat() const override { return IsFlatLook(); }
  TBaseqzReportLink* GetReportLink() const override { return TBaseqzPreviewWindow::GetReportLink(); }
  TWinControl* GetTreeContainerParent() const override { return fExplorerTreeHost; }
  void UpdateState() override { ExplorerTreeSelectionChanged(); }
  void ExplorerTreeSelectionChanged();

  // Options of the bars.
  bool ShowMarginBar() const { return fShowMarginBar; }
  void SetShowMarginBar(bool Value);
  bool ShowStatusBar() const { return fShowStatusBar; }
  void SetShowStatusBar(bool Value);
  bool ShowPageMargins() const { return IsCommandVisible(pvoPageMargins); }
  void SetShowPageMargins(bool Value);

  // The command tests.
  bool IsCommandEnabled(TqzPreviewEnableOption Option) const { return (fEnableOptions & 0xFF) & (1 << Option); }
  bool IsCommandVisible(TqzPreviewVisibleOption Option) const { return (fVisibleOptions & 0xFFFF) & (1 << Option); }
  bool HasExplorer() const;
  bool IsBuilding() const;
  bool IsPrinting() const;
  bool IsBusy() const;
  bool CanDesign() const;
  bool CanPrint() const;
  bool CanPrintStyles() const;
  bool CanRebuild() const;
  bool CanLoadReport() const;
  bool CanPageSetup() const;
  bool CanChangeMargins() const;
  bool CanSaveReport() const;
  bool CanUnloadReport() const;
  bool IsReportFileCommandVisible() const;
  bool HasStyleManager() const;

  // The commands.
  void DesignReport();
  void LoadReport();
  void LoadReportFromFile();
  void SaveReport();
  void SaveReportToFile();
  void UnloadReport();
  void PrintReport(bool ShowDialog);
  void ShowPageSetup(int ActivePageIndex);
  void ShowPageBackgroundDlg(TPoint Pt);
  void ShowMultiplePagesChooser(TCustomImageList* Images, TPoint Origin, int Height);
  void ShowZoomDlg();
  void ShowOptionsDlg();
  // The preferences go to the preview (and the units to the printer page).
  void ApplyOptions(const TqzPreviewOptionsDlgData& Data);
  void ShowDateTimeFormatsDlg();
  void ShowPageNumberFormatsDlg();
  void ShowTitleDlg();
  // The previews take the page and page count of what the link shows now (a report loaded as stored data).
  void ShowLoadedReport();
  void SetShowEmptyPages(bool Value);
  void SetShowPageHeaders(bool Value);
  void SetShowPageFooters(bool Value);
  void RefreshPageCount();
  void ApplyZoomText(const String& Text);
  void GoToPage(int APageIndex);
  void ShowHelp();
  void ExplorerCreateNewFolder();
  void ExplorerDelete();
  void ExplorerRename();
  void ExplorerProperties();

  // The bars (qzPSPrVwBars.cpp).
  void UpdateStatusTexts(int Flags);
  // One margin's text (nil: all six).
  void UpdateMarginTexts(TqzPreviewPageMargin* Margin);
  void RefreshStatusText();
  void RefreshMarginBar();
  bool CloseRequested() const { return fCloseRequested; }
  int LastZoomFactor() const { return fLastZoomFactor; }
  // True without a printer page or when the page accepts its margins; a descendant may ask more.
  virtual bool ValidateMargins() const;
  // CanClose first; only when it agrees the form's own close query runs.
  bool CloseQuery() override;

 protected:
  virtual bool CanClose();
  virtual void CreateControls();
  virtual void CreateEventSubscribers();
  virtual void CreateExplorerPane();
  virtual void CreateExplorerSplitter();
  virtual void CreateExplorerToolBar();
  virtual void CreateExplorerTreeHost();
  virtual void CreateMarginBar();
  virtual void CreatePreviewControl();
  virtual void CreatePreviewPane();
  virtual void CreateProgressBar();
  virtual void CreateStatusBar();
  virtual void CreateThumbnailsPane();
  virtual void CreateThumbnailsSplitter();
  virtual void CreateThumbnailsPreview();
  virtual void RefreshStatusPanels(TqzStatusPanelsMode Mode);
  virtual void AfterPrintReport(bool) {}
  virtual void DoAfterDragMargin(TCustomqzPreview* Sender, TqzPreviewPageMargin* Margin);
  virtual void DoBeforeDragMargin(TCustomqzPreview* Sender, TqzPreviewPageMargin* Margin);
  virtual void DoPreviewDblClick(TCustomqzPreview*) {}
  virtual void DoDragMargin(TCustomqzPreview* Sender, TqzPreviewPageMargin* Margin);
  virtual void DoMarginChanged(TCustomqzPreview* Sender, TqzPreviewPageMargin* Margin);
  virtual void DoZoomFactorChanged(TCustomqzPreview*) {}
  virtual void DoZoomModeChanged(TCustomqzPreview*) {}
  virtual bool CanShowMarginHint(TqzPreviewPageMargin*) { return true; }
  virtual void HFTextEntriesChanged() {}
  virtual void LoadStrings();
  virtual void StyleListChanged(TObject*) {}

  void LoadFromRegistry(const String& Key) override;
  void SaveToRegistry(const String& Key) override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Resize() override;
  void DoShow() override;
  void Activate() override;
  void DoClose(TCloseAction& Action) override;

  // The progress display (qzPSPrVwBars.cpp).
  void StartProgress(int Max);
  void EndProgress();

 private:
  friend class TqzPSPreviewExplorerChangeNotifier;
  void FillZoomFactors();
  // The previews' page content: the base's PaintPage and PaintThumbnailsPage.
  void DrawPageContent(TObject*, TCanvas* ACanvas, TRect ARect, int APageIndex);
  void DrawThumbnailsPageContent(TObject*, TCanvas* ACanvas, TRect ARect, int APageIndex);
  void DoCalcPageCount(TObject*);
  void DoSelectedPageChanged(TObject*, int APageIndex);
  void ThumbnailsSelectedPageChanged(TObject*, int APageIndex);
  void DoSelectingPage(TObject*, int APageIndex, bool& ACanSelect);
  void PreviewDblClick(TObject*);
  void PageBackgroundChanged(TObject*);
  void PreviewCanShowMarginHint(TObject*, bool& ACanShow);
  void PreviewMarginChanged(TObject* Sender, TqzPreviewPageMargin* Margin);
  void PreviewBeforeDragMargin(TObject* Sender, TqzPreviewPageMargin* Margin);
  void PreviewDragMargin(TObject* Sender, TqzPreviewPageMargin* Margin);
  void PreviewAfterDragMargin(TObject* Sender, TqzPreviewPageMargin* Margin);
  void PreviewZoomFactorChanged(TObject*);
  void PreviewZoomModeChanged(TObject*);
  void SplitterCanResize(TObject* Sender, int& NewSize, bool& Accept);
  void SplitterMoved(TObject* Sender);
  void PreviewPaneResize(TObject*);
  void ThumbnailsPaneResize(TObject*);
  void ExplorerToolBarResize(TObject*);
  void ExplorerCloseClick(TObject*);
  void LayoutThumbnailsPane();
  void LayoutExplorerPane();
  void StatusBarDrawPanel(TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect);
  void MarginBarDrawPanel(TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect);
  void StatusBarDblClick(TObject*);
  void StatusBarMouseMove(TObject*, TShiftState, int X, int Y);
  void MarginBarDblClick(TObject*);
  void DrawFlatBox(TStatusBar* Bar, TRect& R, bool Last);
  // Build and print events.
  void BuildStart(TObject* Sender, TBaseqzReportLink*);
  void BuildProgress(TObject* Sender, TBaseqzReportLink*, double Percent);
  void BuildEnd(TObject* Sender, TBaseqzReportLink*);
  void PrintStart(TObject* Sender, TBaseqzReportLink*, int PageCount);
  void PrintProgress(TObject* Sender, TBaseqzReportLink*, int PageIndex);
  void PrintEnd(TObject* Sender, TBaseqzReportLink*);
  void StyleListChangedEvent(TObject* Sender);
  void HFTextEntriesChangedEvent();
  TqzPrinterPage* PrinterPage() const;
  int MarginPanelIndex(const TqzPreviewPageMargin* Margin) const;

  TqzPreview* fPreview = nullptr;
  TqzPreview* fThumbnailsPreview = nullptr;
  TqzPSStatusBar* fStatusBar = nullptr;
  TqzPSStatusBar* fMarginBar = nullptr;
  TProgressBar* fProgressBar = nullptr;
  TPanel* fExplorerPane = nullptr;
  TqzPSExplorerToolBar* fExplorerToolBar = nullptr;
  TqzPSExplorerCloseButton* fExplorerCloseButton = nullptr;
  TPanel* fExplorerTreeHost = nullptr;
  TSplitter* fExplorerSplitter = nullptr;
  TPanel* fPreviewPane = nullptr;
  TPanel* fThumbnailsPane = nullptr;
  TSplitter* fThumbnailsSplitter = nullptr;
  std::unique_ptr<TStringList> fZoomFactors;
  std::unique_ptr<TqzPSPrintReportSubscriber> fPrintSubscriber;
  std::unique_ptr<TqzPSBuildReportSubscriber> fBuildSubscriber;
  std::unique_ptr<TqzStyleListChangedSubscriber> fStyleListSubscriber;
  std::unique_ptr<TqzHFTextEntriesChangedSubscriber> fHFTextSubscriber;
  std::unique_ptr<TCustomqzPSExplorerTreeContainer> fExplorerTree;
  std::unique_ptr<TqzPSPreviewExplorerChangeNotifier> fExplorerNotifier;

  int fEnableOptions = kqzDefaultEnableOptions;
  int fVisibleOptions = kqzDefaultVisibleOptions;
  bool fSaveZoomPosition = true, fShowExplorer = false, fShowThumbnails = false;
  int fThumbnailsSize = 1;
  int fHFEditObject = 0, fHFEditTitlePart = 0;
  bool fShowMarginBar = true, fShowStatusBar = true;
  int fStoredExplorerVisibility = 0, fExplorerPaneWidth = 220;
  int fStoredThumbnailsVisibility = 0, fThumbnailsPaneWidth = 400;
  int fStoredPageMargins = 0;
  int fLastZoomFactor = 100;
  int fLockCount = 0;
  int fProgressPos = 0, fPrintPageCount = 0;
  bool fMarginsValid = true;
  bool fCloseRequested = false;
  bool fThumbnailsSync = false;
  bool fPaperSizeHintOn = false;
  bool fPrintingRuns = false;
};

// The zoom factors of the thumbnails preview (5 small, 10 large).
int ThumbnailsZoomFactor(int ThumbnailsSize);

// Unit start-up (the close button's glyph) and shutdown.
void qzPSPrVwInitialization();
void qzPSPrVwFinalization();
