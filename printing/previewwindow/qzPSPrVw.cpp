// The preview window: construction, binding to the component printer, the
// content taken from the printer page, the panes, zoom, margins, the stored
// layout and the window's messages.
#include "printing/previewwindow/qzPSPrVw.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/UxTheme.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSEngn.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/base/qzPrnDev.h"

IMPLEMENT_CLASS(TqzPSPreviewExplorerChangeNotifier)
IMPLEMENT_CLASS(TCustomqzPSPreviewWindow)

namespace {

constexpr int kMinPreviewWidth = 200;
constexpr int kDefaultExplorerWidth = 220;
constexpr int kDefaultThumbnailsWidth = 400;

template <class C>
C* NewChild(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align) {
  auto* c = new C(Owner);
  c->SetName(Name);
  if (Parent) c->SetParent(Parent);
  c->SetAlign(Align);
  return c;
}

void PlainPanel(TPanel* P) {
  P->SetCaption(String());
  P->SetBevelInner(bvNone);
  P->SetBevelOuter(bvNone);
  P->SetBorderStyle(bsNone);
}

}  // namespace

int ThumbnailsZoomFactor(int ThumbnailsSize) { return ThumbnailsSize == 0 ? 5 : 10; }

void TqzPSPreviewExplorerChangeNotifier::ItemDataLoaded(TqzPSExplorerItem*) { fWindow->UpdateControls(); }
void TqzPSPreviewExplorerChangeNotifier::ItemDataUnloaded(TqzPSExplorerItem*) { fWindow->UpdateControls(); }

// --- construction -------------------------------------------------------------------------

TCustomqzPSPreviewWindow::TCustomqzPSPreviewWindow(TComponent* AOwner)
    : TBaseqzPreviewWindow(AOwner), fZoomFactors(std::make_unique<TStringList>()) {
  SetKeyPreview(true);
}

void TCustomqzPSPreviewWindow::AfterConstruction() {
  if (fPreview) return;  // once
  fSaveZoomPosition = true;
  fShowStatusBar = true;
  fShowMarginBar = true;
  FillZoomFactors();
  CreateControls();
  LoadStrings();
  TBaseqzPreviewWindow::AfterConstruction();
}

TCustomqzPSPreviewWindow::~TCustomqzPSPreviewWindow() {
  // A descendant or the application may have handed the thumbnails to the
  // printing popup-menu controller; it must not keep a control that goes.
  if (fThumbnailsPreview && PSPopupMenuController()->IsControlRegistered(fThumbnailsPreview))
    PSPopupMenuController()->UnregisterControl(fThumbnailsPreview);
  // A link showing stored data returns to its component when that is allowed;
  // it is built from it again when next it is shown or printed, not now.
  if (CanUnloadReport()) {
    if (HasExplorer()) fExplorerTree->UnloadItem();
    else if (TBaseqzReportLink* link = GetReportLink()) {
      link->SetDataSource(TqzReportLinkDataSource::rldsComponent);
      link->SetRebuildNeeded(true);
    }
  }
  fExplorerNotifier.reset();
  fExplorerTree.reset();
  fPrintSubscriber.reset();
  fBuildSubscriber.reset();
  fStyleListSubscriber.reset();
  fHFTextSubscriber.reset();
}

void TCustomqzPSPreviewWindow::BeforeDestruction() { TBaseqzPreviewWindow::BeforeDestruction(); }

bool TCustomqzPSPreviewWindow::IsFlatLook() const {
  const int kind = PSEngine()->LookAndFeel();
  if (kind != 1 && kind != 3) return false;
  return !(PSEngine()->UseNativeLookAndFeel() && IsThemeActive() && IsAppThemed());
}

void TCustomqzPSPreviewWindow::FillZoomFactors() {
  fZoomFactors->Clear();
  for (int f : {500, 200, 150, 100, 75, 50, 25, 10})
    fZoomFactors->AddObject(IntToStr(f) + "%", reinterpret_cast<TObject*>(NativeInt(f)));
  for (const char* s : {"Page Width", "Whole Page", "Two Pages", "Four Pages", "Widen to Source Width"})
    fZoomFactors->AddObject(s, reinterpret_cast<TObject*>(NativeInt(-1)));
}

void TCustomqzPSPreviewWindow::CreateControls() {
  CreateProgressBar();
  CreateStatusBar();
  CreateExplorerPane();
  CreateExplorerSplitter();
  CreatePreviewPane();
  CreatePreviewControl();
  CreateMarginBar();
  CreateThumbnailsPane();
  CreateThumbnailsSplitter();
  CreateThumbnailsPreview();
  CreateEventSubscribers();
}

void TCustomqzPSPreviewWindow::CreateProgressBar() {
  fProgressBar = new TProgressBar(this);
  fProgressBar->SetName("ProgressBar");
}

void TCustomqzPSPreviewWindow::CreateStatusBar() {
  fStatusBar = NewChild<TqzPSStatusBar>(this, this, "StatusBar", alBottom);
  fStatusBar->SetShowHint(true);
  fStatusBar->SetHeight(fStatusBar->BarHeight(IsFlatLook()));
  RefreshStatusPanels(spmNormal);
}

void TCustomqzPSPreviewWindow::CreateExplorerPane() {
  fExplorerPane = NewChild<TPanel>(this, this, "ExplorerPane", alLeft);
  PlainPanel(fExplorerPane);
  if (IsFlatLook()) fExplorerPane->SetBevelOuter(bvLowered);
  fExplorerPane->SetWidth(0);
  fExplorerPane->SetVisible(false);
  CreateExplorerToolBar();
  CreateExplorerTreeHost();
}

void TCustomqzPSPreviewWindow::CreateExplorerToolBar() {
  fExplorerToolBar = NewChild<TqzPSExplorerToolBar>(this, fExplorerPane, "ExplorerToolBar", alTop);
  fExplorerToolBar->SetFlat(IsFlatLook());
  fExplorerToolBar->SetCaption(" Explorer");
  fExplorerToolBar->SetAlignment(taLeftJustify);
  fExplorerToolBar->SetBevelInner(bvNone);
  fExplorerToolBar->SetBevelOuter(bvNone);
  fExplorerToolBar->SetHeight(Canvas()->TextHeight("Wg") * 3 / 2);
  fExplorerToolBar->SetOnResize(TNotifyEvent(this, &TCustomqzPSPreviewWindow::ExplorerToolBarResize));
  fExplorerCloseButton = new TqzPSExplorerCloseButton(this, IsFlatLook());
  fExplorerCloseButton->SetName("ExplorerCloseButton");
  fExplorerCloseButton->SetParent(fExplorerToolBar);
  fExplorerCloseButton->SetHint("Close Explorer");
  fExplorerCloseButton->SetShowHint(true);
  fExplorerCloseButton->SetOnClick(TNotifyEvent(this, &TCustomqzPSPreviewWindow::ExplorerCloseClick));
  ExplorerToolBarResize(nullptr);
}

void TCustomqzPSPreviewWindow::CreateExplorerTreeHost() {
  fExplorerTreeHost = NewChild<TPanel>(this, fExplorerPane, "ExplorerTreeHost", alClient);
  PlainPanel(fExplorerTreeHost);
}

void TCustomqzPSPreviewWindow::CreateExplorerSplitter() {
  fExplorerSplitter = NewChild<TSplitter>(this, this, "ExplorerSplitter", alLeft);
  fExplorerSplitter->SetWidth(5);
  fExplorerSplitter->SetLeft(fExplorerPane->Left() + fExplorerPane->Width() + 1);
  fExplorerSplitter->SetVisible(false);
  fExplorerSplitter->SetOnCanResize(TCanResizeEvent(this, &TCustomqzPSPreviewWindow::SplitterCanResize));
  fExplorerSplitter->SetOnMoved(TNotifyEvent(this, &TCustomqzPSPreviewWindow::SplitterMoved));
}

void TCustomqzPSPreviewWindow::CreatePreviewPane() {
  fPreviewPane = NewChild<TPanel>(this, this, "PreviewPane", alClient);
  PlainPanel(fPreviewPane);
  fPreviewPane->SetOnResize(TNotifyEvent(this, &TCustomqzPSPreviewWindow::PreviewPaneResize));
}

void TCustomqzPSPreviewWindow::CreatePreviewControl() {
  fPreview = NewChild<TqzPreview>(this, fPreviewPane, "PreviewControl", alClient);
  fPreview->SetLookAndFeel(IsFlatLook() ? plfUltraFlat : plfStandard);
  fPreview->SetOnCanShowMarginHint(TqzCanShowMarginHintEvent(this, &TCustomqzPSPreviewWindow::PreviewCanShowMarginHint));
  fPreview->SetOnDblClick(TNotifyEvent(this, &TCustomqzPSPreviewWindow::PreviewDblClick));
  fPreview->SetOnSelectingPage(TqzSelectingPageEvent(this, &TCustomqzPSPreviewWindow::DoSelectingPage));
  fPreview->PageBackground()->SetOnChange(TNotifyEvent(this, &TCustomqzPSPreviewWindow::PageBackgroundChanged));
}

// A changed page background (also one changed from outside the window) is
// repainted and the commands follow it.
void TCustomqzPSPreviewWindow::PageBackgroundChanged(TObject*) {
  if (!fPreview) return;
  if (!fPreview->IsUpdating()) fPreview->InvalidatePages();
  UpdateControls();
}

void TCustomqzPSPreviewWindow::CreateMarginBar() {
  fMarginBar = NewChild<TqzPSStatusBar>(this, fPreviewPane, "MarginBar", alTop);
  fMarginBar->SetSizeGrip(false);
  fMarginBar->SetHeight(fMarginBar->BarHeight(IsFlatLook()));
  const TStatusPanelBevel value = IsFlatLook() ? pbNone : pbLowered;
  fMarginBar->Panels()->BeginUpdate();
  fMarginBar->AddPanel(taLeftJustify, psOwnerDraw, pbNone, "Margins", 55);
  const struct {
    const char* Label;
    int Width;
  } sides[] = {{"Left:", 40}, {"Top:", 40}, {"Right:", 50}, {"Bottom:", 60}, {"Header:", 50}, {"Footer:", 50}};
  for (const auto& s : sides) {
    fMarginBar->AddPanel(taRightJustify, psOwnerDraw, pbNone, s.Label, s.Width);
    fMarginBar->AddPanel(taRightJustify, psOwnerDraw, value, String(), 70);
  }
  fMarginBar->AddPanel(taRightJustify, psOwnerDraw, pbNone, String(), -1);
  fMarginBar->Panels()->EndUpdate();
  fMarginBar->SetOnDrawPanel(TDrawPanelEvent(this, &TCustomqzPSPreviewWindow::MarginBarDrawPanel));
  fMarginBar->SetOnDblClick(TNotifyEvent(this, &TCustomqzPSPreviewWindow::MarginBarDblClick));
}

void TCustomqzPSPreviewWindow::CreateThumbnailsPane() {
  fThumbnailsPane = NewChild<TPanel>(this, fPreviewPane, "ThumbnailsPane", alRight);
  PlainPanel(fThumbnailsPane);
  fThumbnailsPane->SetWidth(0);
  fThumbnailsPane->SetOnResize(TNotifyEvent(this, &TCustomqzPSPreviewWindow::ThumbnailsPaneResize));
}

void TCustomqzPSPreviewWindow::CreateThumbnailsSplitter() {
  fThumbnailsSplitter = NewChild<TSplitter>(this, fPreviewPane, "ThumbnailsSplitter", alRight);
  fThumbnailsSplitter->SetWidth(5);
  fThumbnailsSplitter->SetLeft(fThumbnailsPane->Left() - 1);
  fThumbnailsSplitter->SetOnCanResize(TCanResizeEvent(this, &TCustomqzPSPreviewWindow::SplitterCanResize));
  fThumbnailsSplitter->SetOnMoved(TNotifyEvent(this, &TCustomqzPSPreviewWindow::SplitterMoved));
}

void TCustomqzPSPreviewWindow::CreateThumbnailsPreview() {
  fThumbnailsPreview = NewChild<TqzPreview>(this, fThumbnailsPane, "ThumbnailsPreview", alClient);
  fThumbnailsPreview->SetLookAndFeel(fPreview->LookAndFeel());
  fThumbnailsPreview->SetMinZoomFactor(5);
  auto behavior = fThumbnailsPreview->OptionsBehavior();
  behavior.Include(pobNonCenterizePages);
  fThumbnailsPreview->SetOptionsBehavior(behavior);
  auto view = fThumbnailsPreview->OptionsView();
  view.Exclude(povMargins);
  fThumbnailsPreview->SetOptionsView(view);
  auto zoom = fThumbnailsPreview->OptionsZoom();
  zoom.Exclude(pozZoomOnClick);
  fThumbnailsPreview->SetOptionsZoom(zoom);
  fThumbnailsPreview->SetSelectionFrameWidth(4);
  fThumbnailsPreview->SetZoomFactor(ThumbnailsZoomFactor(fThumbnailsSize));
  fThumbnailsPreview->SetOnSelectedPageChanged(
      TqzPreviewPageEvent(this, &TCustomqzPSPreviewWindow::ThumbnailsSelectedPageChanged));
  fThumbnailsPreview->SetOnSelectingPage(TqzSelectingPageEvent(this, &TCustomqzPSPreviewWindow::DoSelectingPage));
}

void TCustomqzPSPreviewWindow::CreateEventSubscribers() {
  fPrintSubscriber = std::make_unique<TqzPSPrintReportSubscriber>();
  fPrintSubscriber->SetOnStartPrint(TqzStartPrintEvent(this, &TCustomqzPSPreviewWindow::PrintStart));
  fPrintSubscriber->SetOnNewPage(TqzNewPageEvent(this, &TCustomqzPSPreviewWindow::PrintProgress));
  fPrintSubscriber->SetOnEndPrint(TqzReportLinkNotifyEvent(this, &TCustomqzPSPreviewWindow::PrintEnd));
  fBuildSubscriber = std::make_unique<TqzPSBuildReportSubscriber>();
  fBuildSubscriber->SetOnStartGenerateReport(TqzReportLinkNotifyEvent(this, &TCustomqzPSPreviewWindow::BuildStart));
  fBuildSubscriber->SetOnGenerateReportProgress(
      TqzGenerateReportProgressEvent(this, &TCustomqzPSPreviewWindow::BuildProgress));
  fBuildSubscriber->SetOnEndGenerateReport(TqzReportLinkNotifyEvent(this, &TCustomqzPSPreviewWindow::BuildEnd));
  fStyleListSubscriber = std::make_unique<TqzStyleListChangedSubscriber>();
  fStyleListSubscriber->SetOnStyleListChanged(
      TqzStyleListChangedEvent(this, &TCustomqzPSPreviewWindow::StyleListChangedEvent));
  fHFTextSubscriber = std::make_unique<TqzHFTextEntriesChangedSubscriber>();
  fHFTextSubscriber->SetOnHFTextEntriesChanged(
      TqzHFTextEntriesChangedNotify(this, &TCustomqzPSPreviewWindow::HFTextEntriesChangedEvent));
}

void TCustomqzPSPreviewWindow::LoadStrings() {
  // The labels as a user reads them before any build ("of" in lower case).
  TStatusPanels* p = fStatusBar->Panels();
  if (p->Count() < 10) return;
  p->Items(0)->SetText("Page:");
  p->Items(2)->SetText("of");
  p->Items(4)->SetText("Pages");
  p->Items(6)->SetText("Paper Size:");
  p->Items(8)->SetText("Status:");
  p->Items(9)->SetText(sqzPSStatusReady);
}

// --- the base's operations ------------------------------------------------------------------

int TCustomqzPSPreviewWindow::GetSelPageIndex() const { return fPreview ? fPreview->SelPageIndex() : 0; }
int TCustomqzPSPreviewWindow::GetPageCount() const { return fPreview ? fPreview->PageCount() : 0; }
int TCustomqzPSPreviewWindow::GetZoomFactor() const { return fPreview ? fPreview->ZoomFactor() : 100; }
void TCustomqzPSPreviewWindow::SetZoomFactor(int Value) { if (fPreview) fPreview->SetZoomFactor(Value); }
void TCustomqzPSPreviewWindow::SetSelPageIndex(int Value) { if (fPreview) fPreview->SetSelPageIndex(Value); }
TPoint TCustomqzPSPreviewWindow::GetZoomedPageSize() const { return fPreview ? fPreview->ZoomedPageSize() : TPoint(); }
TqzBackground* TCustomqzPSPreviewWindow::GetPageBackground() const {
  return fPreview ? fPreview->PageBackground() : nullptr;
}

void TCustomqzPSPreviewWindow::SetPageBackground(const TqzBackground* Value) {
  if (!fPreview) return;
  fPreview->SetPageBackground(Value);
  UpdateControls();
}

void TCustomqzPSPreviewWindow::SetPageCount(int Value) {
  if (fPreview) fPreview->SetPageCount(Value);
  if (fThumbnailsPreview) fThumbnailsPreview->SetPageCount(Value);
}

void TCustomqzPSPreviewWindow::SetEnableOptions(int Value) {
  fEnableOptions = Value;
  if (TBaseqzReportLink* link = GetReportLink(); link && !link->IsDesignerAvailable())
    fEnableOptions &= ~(1 << peoReportDesign);
  UpdateControls();
}

void TCustomqzPSPreviewWindow::SetVisibleOptions(int Value) {
  fVisibleOptions = Value;
  if (fPreview) {
    auto view = fPreview->OptionsView();
    if (IsCommandVisible(pvoPageMargins)) view.Include(povMargins);
    else view.Exclude(povMargins);
    fPreview->SetOptionsView(view);
  }
  UpdateControls();
}

void TCustomqzPSPreviewWindow::SetSaveZoomPosition(bool Value) {
  fSaveZoomPosition = Value;
  if (!fPreview) return;
  auto store = fPreview->OptionsStore();
  if (Value) store.Include(posZoom);
  else store.Exclude(posZoom);
  fPreview->SetOptionsStore(store);
}

void TCustomqzPSPreviewWindow::SetShowExplorer(bool Value) {
  if (!HasExplorer()) {
    fShowExplorer = false;
    return;
  }
  if (fShowExplorer == Value) return;
  fShowExplorer = Value;
  LayoutExplorerPane();
}

void TCustomqzPSPreviewWindow::SetShowThumbnails(bool Value) {
  if (fShowThumbnails == Value) return;
  fShowThumbnails = Value;
  LayoutThumbnailsPane();
}

void TCustomqzPSPreviewWindow::SetThumbnailsSize(int Value) {
  if (fThumbnailsSize == Value) return;
  fThumbnailsSize = Value;
  if (fThumbnailsPreview) fThumbnailsPreview->SetZoomFactor(ThumbnailsZoomFactor(Value));
  UpdateControls();
}

void TCustomqzPSPreviewWindow::BeginUpdate() {
  if (fPreview) fPreview->BeginUpdate();
  ++fLockCount;
}

void TCustomqzPSPreviewWindow::CancelUpdate() {
  if (fLockCount == 0) return;
  if (fPreview) fPreview->CancelUpdate();
  --fLockCount;
}

void TCustomqzPSPreviewWindow::EndUpdate() {
  if (fLockCount == 0) return;
  if (fPreview) fPreview->EndUpdate();
  if (--fLockCount == 0) UpdateControls();
}

void TCustomqzPSPreviewWindow::RefreshVisibleOptions() {
  if (fStoredPageMargins != 0) SetShowPageMargins(fStoredPageMargins == 2);
}

bool TCustomqzPSPreviewWindow::CanLoadStorageFile() const {
  return IsCommandVisible(pvoReportFileOperations) && TBaseqzPreviewWindow::CanLoadStorageFile();
}

void TCustomqzPSPreviewWindow::LoadStorageFile() {
  TBaseqzPreviewWindow::LoadStorageFile();
  ShowLoadedReport();
}

void TCustomqzPSPreviewWindow::GoToFirstPage() { if (fPreview) fPreview->SelectFirstPage(); }
void TCustomqzPSPreviewWindow::GoToLastPage() { if (fPreview) fPreview->SelectLastPage(); }
void TCustomqzPSPreviewWindow::GoToNextPage() { if (fPreview) fPreview->SelectNextPage(); }
void TCustomqzPSPreviewWindow::GoToPrevPage() { if (fPreview) fPreview->SelectPrevPage(); }

void TCustomqzPSPreviewWindow::InvalidateContent() { InvalidatePagesContent(); }
void TCustomqzPSPreviewWindow::InvalidatePage(int Index) {
  for (TqzPreview* p : {fPreview, fThumbnailsPreview})
    if (p) p->InvalidatePage(Index);
}
void TCustomqzPSPreviewWindow::InvalidateAllPages() {
  for (TqzPreview* p : {fPreview, fThumbnailsPreview})
    if (p) p->InvalidatePages();
}
void TCustomqzPSPreviewWindow::InvalidatePagesContent() {
  for (TqzPreview* p : {fPreview, fThumbnailsPreview})
    if (p) p->InvalidatePagesContent();
}
void TCustomqzPSPreviewWindow::InvalidatePagesHeaderContent() {
  for (TqzPreview* p : {fPreview, fThumbnailsPreview})
    if (p) p->InvalidatePagesHeader();
}
void TCustomqzPSPreviewWindow::InvalidatePagesFooterContent() {
  for (TqzPreview* p : {fPreview, fThumbnailsPreview})
    if (p) p->InvalidatePagesFooter();
}

void TCustomqzPSPreviewWindow::DrawPageContent(TObject*, TCanvas* ACanvas, TRect ARect, int APageIndex) {
  PaintPage(ACanvas, APageIndex, ARect);
}

void TCustomqzPSPreviewWindow::DrawThumbnailsPageContent(TObject*, TCanvas* ACanvas, TRect ARect, int APageIndex) {
  PaintThumbnailsPage(ACanvas, APageIndex, ARect);
}

void TCustomqzPSPreviewWindow::RebuildReport() {
  if (TCustomqzComponentPrinter* printer = GetComponentPrinter()) printer->RebuildReport();
}

// --- binding and content -------------------------------------------------------------------

void TCustomqzPSPreviewWindow::SetComponentPrinter(TCustomqzComponentPrinter* Value) {
  TBaseqzPreviewWindow::SetComponentPrinter(Value);
  if (!Value) return;
  SetSaveZoomPosition(Value->PreviewOptions().SaveZoomPosition);
  fPreview->SetOnDrawPageContent(TqzDrawPageContentEvent(this, &TCustomqzPSPreviewWindow::DrawPageContent));
  fPreview->SetOnCalcPageCount(TNotifyEvent(this, &TCustomqzPSPreviewWindow::DoCalcPageCount));
  fPreview->SetOnSelectedPageChanged(TqzPreviewPageEvent(this, &TCustomqzPSPreviewWindow::DoSelectedPageChanged));
  fPreview->SetOnAfterDragMargin(TqzMarginEvent(this, &TCustomqzPSPreviewWindow::PreviewAfterDragMargin));
  fPreview->SetOnBeforeDragMargin(TqzMarginEvent(this, &TCustomqzPSPreviewWindow::PreviewBeforeDragMargin));
  fPreview->SetOnDragMargin(TqzMarginEvent(this, &TCustomqzPSPreviewWindow::PreviewDragMargin));
  fPreview->SetOnMarginChanged(TqzMarginEvent(this, &TCustomqzPSPreviewWindow::PreviewMarginChanged));
  fPreview->SetOnZoomFactorChanged(TNotifyEvent(this, &TCustomqzPSPreviewWindow::PreviewZoomFactorChanged));
  fPreview->SetOnZoomModeChanged(TNotifyEvent(this, &TCustomqzPSPreviewWindow::PreviewZoomModeChanged));
  fThumbnailsPreview->SetOnDrawPageContent(
      TqzDrawPageContentEvent(this, &TCustomqzPSPreviewWindow::DrawThumbnailsPageContent));
  fThumbnailsPreview->SetOnCalcPageCount(TNotifyEvent(this, &TCustomqzPSPreviewWindow::DoCalcPageCount));
  if (fThumbnailsPaneWidth != -1 && fShowThumbnails) fThumbnailsPane->SetWidth(fThumbnailsPaneWidth);
  SetShowThumbnails(fStoredThumbnailsVisibility == 2);
  LayoutThumbnailsPane();
  const bool explorer = HasExplorer();
  fExplorerPane->SetVisible(explorer);
  fExplorerSplitter->SetVisible(explorer);
  if (explorer) {
    fExplorerTree.reset(TqzPSExplorerTreeContainerFactory::CreateContainer(Value->Explorer(), this));
    fExplorerNotifier = std::make_unique<TqzPSPreviewExplorerChangeNotifier>(Value->Explorer(), this);
    Value->Explorer()->BuildCommandSet(this);
  }
  SetShowExplorer(explorer && fStoredExplorerVisibility == 2);
  LayoutExplorerPane();
  InitContent();
  UpdateControls();
  fMarginsValid = ValidateMargins();
  TBaseqzReportLink* link = GetReportLink();
  StyleListChanged(link ? reinterpret_cast<TObject*>(link->StyleManager()) : nullptr);
}

TqzPrinterPage* TCustomqzPSPreviewWindow::PrinterPage() const {
  TBaseqzReportLink* link = GetReportLink();
  return link ? link->GetRealPrinterPage() : nullptr;
}

void TCustomqzPSPreviewWindow::InitContent() {
  TBaseqzReportLink* link = GetReportLink();
  TqzPrinterPage* page = PrinterPage();
  if (!link || !page || !fPreview) return;
  TPoint size;
  page->GetPageSizeLoMetric(size);
  fPreview->OriginalPageSize()->SetPoint(size);
  if (!page->AutoSwapMargins()) {
    auto b = fPreview->OptionsBehavior();
    b.Exclude(pobAutoSwapMargins);
    fPreview->SetOptionsBehavior(b);
  }
  const TqzPreviewPaperOrientation orientation =
      page->Orientation() == TqzPrinterOrientation::poLandscape ? ppoLandscape : ppoPortrait;
  fPreview->SetOrientation(orientation);
  const int extent = page->GetMinPrintableExtentLoMetric();
  fPreview->SetMinPrintableExtent(TPoint(extent, extent));
  fPreview->SetPageCount(link->GetVisiblePageCount());
  fThumbnailsPreview->SetPageCount(link->GetVisiblePageCount());
  fThumbnailsPreview->SetOrientation(orientation);
  fPreview->SetMaxZoomFactor(500);
  fPreview->SetMinZoomFactor(10);
  fPreview->SetMinHeaderSize(0);
  fPreview->SetMinFooterSize(0);
  fPreview->SetMeasurementUnits(page->MeasurementUnits() == muInches        ? pmuInches
                                : page->MeasurementUnits() == muMillimeters ? pmuMillimeters
                                                                            : pmuDefault);
  TRect minMargins, margins;
  page->GetMinMarginsLoMetric(minMargins);
  page->GetMarginsLoMetric(margins);
  // The preview takes the page's margins in tenths of a millimetre; inside
  // the bracket it does not write its rounded values back to the page.
  {
    BeginUpdate();
    struct TEnd {
      TCustomqzPSPreviewWindow* W;
      ~TEnd() { W->EndUpdate(); }
    } end{this};
    TqzPreviewPageMargins* m = fPreview->Margins();
    m->Left()->SetMinValue(minMargins.Left);
    m->Top()->SetMinValue(minMargins.Top);
    m->Right()->SetMinValue(minMargins.Right);
    m->Bottom()->SetMinValue(minMargins.Bottom);
    m->Header()->SetValue(page->GetHeaderLoMetric());
    m->Footer()->SetValue(page->GetFooterLoMetric());
    m->Left()->SetValue(margins.Left);
    m->Top()->SetValue(margins.Top);
    m->Right()->SetValue(margins.Right);
    m->Bottom()->SetValue(margins.Bottom);
  }
  fPreview->SetMinFooterSize(0);
  fPreview->SetMinHeaderSize(0);
  fPreview->SetPageBackground(page->Background());
  if (!fSaveZoomPosition) fPreview->SetZoomFactor(100);
  HFTextEntriesChanged();
  RefreshStatusText();
}

void TCustomqzPSPreviewWindow::UpdateControls() {
  if (Locked()) return;
  TBaseqzPreviewWindow::UpdateControls();
  BeginUpdate();
  auto b = fPreview->OptionsBehavior();
  if (CanChangeMargins()) b.Include(pobAllowDragMargins);
  else b.Exclude(pobAllowDragMargins);
  fPreview->SetOptionsBehavior(b);
  UpdateStatusTexts(1 | 2 | 4 | 8);
  UpdateMarginTexts(nullptr);
  fMarginBar->SetVisible(fShowMarginBar);
  fStatusBar->SetVisible(fShowStatusBar);
  fMarginBar->SetShowHint(CanChangeMargins());
  CancelUpdate();
}

void TCustomqzPSPreviewWindow::ExplorerTreeSelectionChanged() {
  if (ComponentState().Contains(csDestroying)) return;
  TCustomqzComponentPrinter* printer = GetComponentPrinter();
  if (printer && printer->Explorer() && fExplorerTree) {
    TCustomqzPSExplorerItem* item = fExplorerTree->GetFocusedItem();
    printer->Explorer()->SetActiveFolder(item && item->InheritsFrom(TqzPSExplorerFolder::StaticClass())
                                             ? static_cast<TqzPSExplorerFolder*>(item)
                                             : nullptr);
  }
  UpdateControls();
}

// --- page counts and selection -------------------------------------------------------------

void TCustomqzPSPreviewWindow::DoCalcPageCount(TObject*) {
  if (TBaseqzReportLink* link = GetReportLink()) fPreview->SetPageCount(link->GetVisiblePageCount());
  if (!fPreview->DraggingMargin()) UpdateControls();
  if (fThumbnailsPreview) fThumbnailsPreview->SetPageCount(fPreview->PageCount());
}

void TCustomqzPSPreviewWindow::DoSelectedPageChanged(TObject*, int APageIndex) {
  if (TBaseqzReportLink* link = GetReportLink()) {
    const int count = link->GetPageCount();
    link->SetCurrentPage(std::clamp(link->RealPageIndexToVirtualPageIndex(APageIndex) + 1, 1, std::max(1, count)));
  }
  UpdateControls();
  fStatusBar->Update();
  if (!fThumbnailsSync && fThumbnailsPreview) {
    int index = APageIndex;
    if (index < 0 && fThumbnailsPreview->PageCount() > 0) index = 0;
    fThumbnailsSync = true;
    fThumbnailsPreview->SetSelPageIndex(index);
    fThumbnailsSync = false;
  }
}

void TCustomqzPSPreviewWindow::ThumbnailsSelectedPageChanged(TObject*, int APageIndex) {
  if (fThumbnailsSync) return;
  fThumbnailsSync = true;
  fPreview->SetSelPageIndex(APageIndex);
  fThumbnailsSync = false;
}

void TCustomqzPSPreviewWindow::DoSelectingPage(TObject*, int APageIndex, bool& ACanSelect) {
  TBaseqzReportLink* link = GetReportLink();
  if (link && link->GetShowEmptyPages() && link->IsEmptyPage(APageIndex)) ACanSelect = false;
}

// --- the panes --------------------------------------------------------------------------------

void TCustomqzPSPreviewWindow::LayoutThumbnailsPane() {
  if (!fThumbnailsPane) return;
  if (fShowThumbnails) {
    fThumbnailsPane->SetWidth(fThumbnailsPaneWidth > 0 ? fThumbnailsPaneWidth : kDefaultThumbnailsWidth);
    fThumbnailsSplitter->SetLeft(fThumbnailsPane->Left() - 1);
    PreviewPaneResize(nullptr);
    if (Visible() && Enabled() && fThumbnailsPreview->CanFocus()) fThumbnailsPreview->SetFocus();
  } else {
    fThumbnailsPane->SetWidth(0);
    fThumbnailsPane->SetLeft(fPreviewPane->ClientWidth());
    if (Visible() && Enabled() && fPreview->CanFocus()) SetActiveControl(fPreview);
  }
  fThumbnailsSplitter->SetVisible(fShowThumbnails);
  UpdateControls();
}

void TCustomqzPSPreviewWindow::LayoutExplorerPane() {
  if (!fExplorerPane) return;
  if (fShowExplorer) {
    fExplorerPane->SetWidth(fExplorerPaneWidth > 0 ? fExplorerPaneWidth : kDefaultExplorerWidth);
    fExplorerSplitter->SetLeft(fExplorerPane->Left() + fExplorerPane->Width() + 1);
    if (Visible() && Enabled() && fExplorerTree) fExplorerTree->SetFocus();
  } else {
    fExplorerPane->SetWidth(0);
    fExplorerPane->SetLeft(0);
    if (Visible() && Enabled() && fPreview->CanFocus()) SetActiveControl(fPreview);
  }
  UpdateControls();
}

void TCustomqzPSPreviewWindow::SplitterCanResize(TObject* Sender, int& NewSize, bool& Accept) {
  if (Sender == fExplorerSplitter) {
    const int room = ClientWidth() - kMinPreviewWidth - fExplorerSplitter->Width();
    if (fPreviewPane->Width() < kMinPreviewWidth && NewSize > fExplorerPane->Width()) Accept = false;
    NewSize = std::min(NewSize, std::max(0, room));
  } else {
    const int room = fPreviewPane->ClientWidth() - kMinPreviewWidth - fThumbnailsSplitter->Width();
    if (fPreview->Width() < kMinPreviewWidth && NewSize > fThumbnailsPane->Width()) Accept = false;
    NewSize = std::min(NewSize, std::max(0, room));
  }
}

void TCustomqzPSPreviewWindow::SplitterMoved(TObject* Sender) {
  if (Sender == fExplorerSplitter) {
    if (fExplorerPane->Width() != 0) fExplorerPaneWidth = fExplorerPane->Width();
  } else if (fThumbnailsPane->Width() != 0) {
    fThumbnailsPaneWidth = fThumbnailsPane->Width();
  }
}

void TCustomqzPSPreviewWindow::PreviewPaneResize(TObject*) {
  if (!fPreview || !fThumbnailsPane) return;
  if (fShowThumbnails && fPreview->Width() < kMinPreviewWidth) {
    fThumbnailsPane->SetWidth(
        std::max(0, fPreviewPane->ClientWidth() - kMinPreviewWidth - fThumbnailsSplitter->Width()));
    fPreview->SetWidth(kMinPreviewWidth);
  }
  if (HasExplorer()) SetShowExplorer(fExplorerPane->Width() != 0);
}

void TCustomqzPSPreviewWindow::ThumbnailsPaneResize(TObject*) {
  if (fThumbnailsPane) SetShowThumbnails(fThumbnailsPane->Width() != 0);
}

void TCustomqzPSPreviewWindow::ExplorerToolBarResize(TObject*) {
  if (!fExplorerCloseButton) return;
  const int h = std::max(4, fExplorerToolBar->ClientHeight() - 4);
  fExplorerCloseButton->SetBounds(fExplorerToolBar->ClientWidth() - (h + 2) - 1, 1, h + 2, h);
}

void TCustomqzPSPreviewWindow::ExplorerCloseClick(TObject*) { SetShowExplorer(false); }

// --- zoom ---------------------------------------------------------------------------------------

void TCustomqzPSPreviewWindow::ApplyZoomText(const String& Text) {
  const int index = fZoomFactors->IndexOf(Text);
  if (index < 0) {
    String s = Trim(Text);
    while (!s.empty() && s.back() == '%') s.pop_back();
    s = Trim(s);
    Integer value = 0;
    if (!TryStrToInt(s, value)) {
      // A fraction in the locale's notation, kept within the integers before it is rounded.
      double f = 0;
      if (TryStrToFloat(s, f) && std::isfinite(f)) value = int(std::lround(std::clamp(f, -1e9, 1e9)));
      else value = fLastZoomFactor;
    }
    fPreview->SetZoomMode(pzmNone);
    fPreview->SetZoomFactor(value);
  } else if (index < 8) {
    fPreview->SetZoomMode(pzmNone);
    fPreview->SetZoomFactor(int(reinterpret_cast<NativeInt>(fZoomFactors->Objects(index))));
  } else if (index == 8) {
    fPreview->SetZoomMode(pzmPageWidth);
  } else {
    int cols = 1, rows = 1;
    switch (index) {
      case 10: cols = 2; break;
      case 11: cols = 2; rows = 2; break;
      case 12:
        if (TBaseqzReportLink* link = GetReportLink()) {
          int r = 1;
          link->GetPageColRowCount(cols, r);
          cols = std::max(1, cols);
        }
        break;
      default: break;
    }
    fPreview->SetZoomMode(pzmPages);
    if (fPreview->ZoomMode() == pzmPages) fPreview->SetPageXYCount(cols, rows);
  }
  fLastZoomFactor = fPreview->ZoomFactor();
}

void TCustomqzPSPreviewWindow::PreviewZoomFactorChanged(TObject*) { DoZoomFactorChanged(fPreview); }
void TCustomqzPSPreviewWindow::PreviewZoomModeChanged(TObject*) { DoZoomModeChanged(fPreview); }

// --- margins ------------------------------------------------------------------------------------

bool TCustomqzPSPreviewWindow::ValidateMargins() const {
  TqzPrinterPage* page = PrinterPage();
  return !page || page->ValidateMargins();
}

void TCustomqzPSPreviewWindow::PreviewCanShowMarginHint(TObject*, bool& ACanShow) {
  ACanShow = CanShowMarginHint(fPreview->DraggingMargin());
}

void TCustomqzPSPreviewWindow::PreviewMarginChanged(TObject*, TqzPreviewPageMargin* Margin) {
  if (Locked()) return;
  if (TqzPrinterPage* page = PrinterPage()) {
    // The preview speaks tenths of a millimetre; the page keeps its own unit.
    const int value = page->FromLoMetric(Margin->Value());
    TqzPreviewPageMargins* m = fPreview->Margins();
    if (Margin == m->Left()) page->Margins()->SetSide(0, value);
    else if (Margin == m->Top()) page->Margins()->SetSide(1, value);
    else if (Margin == m->Right()) page->Margins()->SetSide(2, value);
    else if (Margin == m->Bottom()) page->Margins()->SetSide(3, value);
    else if (Margin == m->Header()) page->SetHeader(value);
    else if (Margin == m->Footer()) page->SetFooter(value);
  }
  DoMarginChanged(fPreview, Margin);
}

void TCustomqzPSPreviewWindow::DoMarginChanged(TCustomqzPreview*, TqzPreviewPageMargin* Margin) {
  if (!fPreview->DraggingMargin()) UpdateMarginTexts(Margin);
}

void TCustomqzPSPreviewWindow::PreviewBeforeDragMargin(TObject*, TqzPreviewPageMargin* Margin) {
  DoBeforeDragMargin(fPreview, Margin);
  UpdateControls();
}

void TCustomqzPSPreviewWindow::DoBeforeDragMargin(TCustomqzPreview*, TqzPreviewPageMargin* Margin) {
  UpdateMarginTexts(Margin);
}

void TCustomqzPSPreviewWindow::PreviewDragMargin(TObject*, TqzPreviewPageMargin* Margin) {
  DoDragMargin(fPreview, Margin);
}

void TCustomqzPSPreviewWindow::DoDragMargin(TCustomqzPreview*, TqzPreviewPageMargin* Margin) {
  UpdateMarginTexts(Margin);
}

void TCustomqzPSPreviewWindow::PreviewAfterDragMargin(TObject*, TqzPreviewPageMargin* Margin) {
  DoAfterDragMargin(fPreview, Margin);
  UpdateControls();
}

void TCustomqzPSPreviewWindow::DoAfterDragMargin(TCustomqzPreview*, TqzPreviewPageMargin* Margin) {
  UpdateMarginTexts(Margin);
  const bool valid = ValidateMargins();
  if (fMarginsValid && !valid) Beep();
  fMarginsValid = valid;
  RefreshStatusText();
  UpdateStatusTexts(8);
}

void TCustomqzPSPreviewWindow::PreviewDblClick(TObject*) {
  DoPreviewDblClick(fPreview);
  const TPoint p = fPreview->ScreenToClient(Mouse->CursorPos());
  const TqzPreviewHitTests hits = fPreview->HitTest(p);
  const bool inClient = p.X >= 0 && p.Y >= 0 && p.X < fPreview->ClientWidth() && p.Y < fPreview->ClientHeight();
  if (inClient && hits.Contains(phtNoWhere) && CanDesign()) {
    DesignReport();
    return;
  }
  const bool onMargin = hits.Contains(phtMarginLeft) || hits.Contains(phtMarginTop) || hits.Contains(phtMarginRight) ||
                        hits.Contains(phtMarginBottom) || hits.Contains(phtMarginHeader) ||
                        hits.Contains(phtMarginFooter);
  if (onMargin && CanChangeMargins() && CanPageSetup()) ShowPageSetup(1);
}

// --- options and layout ---------------------------------------------------------------------

void TCustomqzPSPreviewWindow::SetShowMarginBar(bool Value) {
  if (fShowMarginBar == Value) return;
  fShowMarginBar = Value;
  if (!ComponentState().Contains(csLoading)) UpdateControls();
}

void TCustomqzPSPreviewWindow::SetShowStatusBar(bool Value) {
  if (fShowStatusBar == Value) return;
  fShowStatusBar = Value;
  UpdateControls();
}

void TCustomqzPSPreviewWindow::SetShowPageMargins(bool Value) {
  if (ShowPageMargins() == Value) return;
  SetVisibleOptions(Value ? fVisibleOptions | (1 << pvoPageMargins) : fVisibleOptions & ~(1 << pvoPageMargins));
}

void TCustomqzPSPreviewWindow::LoadFromRegistry(const String& Key) {
  TBaseqzPreviewWindow::LoadFromRegistry(Key);
  try {
    fPreview->LoadFromRegistry(Key + "\\PreviewControl");
    fStoredPageMargins = fPreview->OptionsView().Contains(povMargins) ? 2 : 1;
    TRegistry reg;
    if (!reg.OpenKey(Key, false)) return;
    if (reg.ValueExists("MarginBar")) SetShowMarginBar(reg.ReadBool("MarginBar"));
    if (reg.ValueExists("StatusBar")) SetShowStatusBar(reg.ReadBool("StatusBar"));
    fStoredExplorerVisibility = reg.ValueExists("ExplorerVisibility") ? reg.ReadInteger("ExplorerVisibility") : 0;
    if (reg.ValueExists("ExplorerPaneWidth")) fExplorerPaneWidth = reg.ReadInteger("ExplorerPaneWidth");
    fStoredThumbnailsVisibility = reg.ValueExists("ThumbnailsVisibility") ? reg.ReadInteger("ThumbnailsVisibility") : 0;
    if (reg.ValueExists("ThumbnailsPaneWidth")) fThumbnailsPaneWidth = reg.ReadInteger("ThumbnailsPaneWidth");
  } catch (const ERegistryException&) {
    // The defaults stay.
  }
}

void TCustomqzPSPreviewWindow::SaveToRegistry(const String& Key) {
  TBaseqzPreviewWindow::SaveToRegistry(Key);
  try {
    fPreview->SaveToRegistry(Key + "\\PreviewControl");
    TRegistry reg;
    if (!reg.OpenKey(Key, true)) return;
    reg.WriteBool("MarginBar", fShowMarginBar);
    reg.WriteBool("StatusBar", fShowStatusBar);
    reg.WriteInteger("ExplorerVisibility", fShowExplorer + 1);
    if (fExplorerPane->Width() != 0) reg.WriteInteger("ExplorerPaneWidth", fExplorerPane->Width());
    reg.WriteInteger("ThumbnailsVisibility", fShowThumbnails + 1);
    if (fThumbnailsPane->Width() != 0) reg.WriteInteger("ThumbnailsPaneWidth", fThumbnailsPane->Width());
  } catch (const ERegistryException&) {
  }
}

// --- messages ------------------------------------------------------------------------------------

void TCustomqzPSPreviewWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_APPCOMMAND) {
    // The command is the low byte of the high word; the default handling follows in every case.
    switch (HIWORD(Message.LParam) & 0xFF) {
      case 1: GoToPrevPage(); Message.Result = 1; break;
      case 2: GoToNextPage(); Message.Result = 1; break;
      case 7: GoToFirstPage(); Message.Result = 1; break;
      case 27: ShowHelp(); Message.Result = 1; break;
      case 30: LoadReport(); Message.Result = 1; break;
      case 31: Close(); Message.Result = 1; break;
      case 32:
        Message.Result = CanSaveReport();
        if (Message.Result) SaveReport();
        break;
      case 33: PrintReport(true); Message.Result = 1; break;
      default: break;
    }
    const LRESULT result = Message.Result;
    TBaseqzPreviewWindow::WndProc(Message);
    Message.Result = result;
    return;
  }
  TBaseqzPreviewWindow::WndProc(Message);
  switch (Message.Msg) {
    case WM_USER + 1: RefreshMarginBar(); break;
    case WM_USER + 2: RefreshStatusText(); break;
    case WM_SETTINGCHANGE:
      if (Message.WParam == 0 && Message.LParam &&
          String(reinterpret_cast<const char*>(Message.LParam)) == "intl") {
        UpdateMarginTexts(nullptr);
        UpdateStatusTexts(4);
      }
      break;
    default: break;
  }
}

void TCustomqzPSPreviewWindow::KeyDown(Word& Key, TShiftState Shift) {
  TBaseqzPreviewWindow::KeyDown(Key, Shift);
  if (Key != VK_ESCAPE) return;
  if (TCustomqzComponentPrinter* printer = GetComponentPrinter()) {
    if (printer->IsBuilding()) printer->SetAbortBuilding(true);
    if (IsPrinting()) printer->SetAbortPrinting(true);
  }
}

void TCustomqzPSPreviewWindow::Resize() {
  TBaseqzPreviewWindow::Resize();
  // The window keeps at least 360 × 300 pixels.
  if (WindowState() == wsNormal && (Width() < 360 || Height() < 300))
    SetBounds(Left(), Top(), std::max(Width(), 360), std::max(Height(), 300));
  if (fStatusBar) fStatusBar->Invalidate();
}

void TCustomqzPSPreviewWindow::DoShow() {
  TBaseqzPreviewWindow::DoShow();
  PostMessage(Handle(), WM_USER + 1, 0, 0);
}

void TCustomqzPSPreviewWindow::Activate() {
  TBaseqzPreviewWindow::Activate();
  if (fPreview && fPreview->CanFocus()) SetActiveControl(fPreview);
}

void TCustomqzPSPreviewWindow::DoClose(TCloseAction& Action) {
  TBaseqzPreviewWindow::DoClose(Action);
  Action = caFree;
}

bool TCustomqzPSPreviewWindow::CloseQuery() { return CanClose() && TBaseqzPreviewWindow::CloseQuery(); }

// --- units ---------------------------------------------------------------------------------------

void qzPSPrVwInitialization() {}
void qzPSPrVwFinalization() {}
