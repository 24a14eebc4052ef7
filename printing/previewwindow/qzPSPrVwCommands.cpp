// The preview window's commands: the tests that say when each may run, the
// report file commands, page setup and printing from the preview, what the
// window does while the printer builds or prints, and closing.
#include <algorithm>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSUtl.h"
#include "printing/base/qzPrnDev.h"
#include "printing/previewwindow/qzPSExtDlgs.h"
#include "printing/previewwindow/qzPSPrVw.h"
#include "printing/preview/qzPSPrVwOpt.h"
#include "printing/preview/qzfmClr.h"
#include "printing/preview/qzfmMnPg.h"
#include "printing/preview/qzfmZoom.h"

// --- the tests -------------------------------------------------------------------------------

bool TCustomqzPSPreviewWindow::HasExplorer() const {
  TCustomqzComponentPrinter* printer = GetComponentPrinter();
  return printer && printer->Explorer();
}

bool TCustomqzPSPreviewWindow::IsBuilding() const {
  TCustomqzComponentPrinter* printer = GetComponentPrinter();
  return printer && printer->IsBuilding();
}

bool TCustomqzPSPreviewWindow::IsPrinting() const {
  TCustomqzComponentPrinter* printer = GetComponentPrinter();
  return printer && (printer->IsPrinting() || PrintDevice()->Printing());
}

bool TCustomqzPSPreviewWindow::IsBusy() const { return IsBuilding() || IsPrinting(); }

bool TCustomqzPSPreviewWindow::CanDesign() const {
  TBaseqzReportLink* link = GetReportLink();
  return IsCommandVisible(pvoReportDesign) && IsCommandEnabled(peoReportDesign) && link &&
         link->IsDesignerAvailable() && !IsBusy();
}

bool TCustomqzPSPreviewWindow::CanPrint() const {
  TBaseqzReportLink* link = GetReportLink();
  if (!IsCommandVisible(pvoPrint) || !IsCommandEnabled(peoPrint) || !link || link->GetPageCount() < 1) return false;
  String name;
  GetDefaultPrinterName(name);
  return !name.empty() && !IsPrinting();
}

bool TCustomqzPSPreviewWindow::CanPrintStyles() const {
  TBaseqzReportLink* link = GetReportLink();
  return link && link->StyleManager() && IsCommandVisible(pvoPrintStyles);
}

bool TCustomqzPSPreviewWindow::CanRebuild() const {
  TBaseqzReportLink* link = GetReportLink();
  return link && link->DataProviderPresent() && !IsBusy();
}

bool TCustomqzPSPreviewWindow::CanLoadReport() const {
  if (HasExplorer()) return fExplorerTree && fExplorerTree->CanLoadSelectedItem() && !IsBuilding();
  TBaseqzReportLink* link = GetReportLink();
  return IsCommandVisible(pvoReportFileOperations) && link && link->CanLoadData() && !IsBuilding();
}

bool TCustomqzPSPreviewWindow::CanPageSetup() const {
  return IsCommandVisible(pvoPageSetup) && IsCommandEnabled(peoPageSetup) && GetComponentPrinter() && !IsPrinting();
}

bool TCustomqzPSPreviewWindow::CanChangeMargins() const {
  return IsCommandEnabled(peoCanChangeMargins) && !IsBusy();
}

bool TCustomqzPSPreviewWindow::CanSaveReport() const {
  TCustomqzComponentPrinter* printer = GetComponentPrinter();
  if (printer && printer->IsExplorerMode()) return false;
  TBaseqzReportLink* link = GetReportLink();
  if (HasExplorer() && !link) return fExplorerTree && fExplorerTree->CanCreateItem();
  return link && IsCommandVisible(pvoReportFileOperations) && link->CanPrint();
}

bool TCustomqzPSPreviewWindow::CanUnloadReport() const {
  if (HasExplorer()) return fExplorerTree && fExplorerTree->CanUnloadItem();
  TBaseqzReportLink* link = GetReportLink();
  return IsCommandVisible(pvoReportFileOperations) && link && link->DataSourceIsStorage();
}

bool TCustomqzPSPreviewWindow::IsReportFileCommandVisible() const {
  return HasExplorer() || IsCommandVisible(pvoReportFileOperations);
}

bool TCustomqzPSPreviewWindow::HasStyleManager() const {
  TBaseqzReportLink* link = GetReportLink();
  return link && link->StyleManager();
}

// --- report commands ------------------------------------------------------------------------

void TCustomqzPSPreviewWindow::DesignReport() {
  if (TBaseqzReportLink* link = GetReportLink()) {
    link->DesignReport();
    UpdateControls();
  }
}

void TCustomqzPSPreviewWindow::LoadReport() {
  if (!CanLoadReport()) return;
  if (HasExplorer()) fExplorerTree->LoadSelectedItem();
  else LoadReportFromFile();
}

void TCustomqzPSPreviewWindow::LoadReportFromFile() {
  TBaseqzReportLink* link = GetReportLink();
  if (!link) return;
  TqzPSOpenReportDialog dialog(nullptr);
  if (!dialog.Execute()) return;
  try {
    link->LoadDataFromFile(dialog.FileName());
  } catch (const Exception& e) {
    MessageError(e.Message());
    return;
  }
  // Stored data is shown as it was read: a rebuild would build from the component again.
  ShowLoadedReport();
}

void TCustomqzPSPreviewWindow::ShowLoadedReport() {
  InitContent();
  RefreshPageCount();
  if (fPreview->PageCount() > 0 && fPreview->SelPageIndex() < 0) fPreview->SetSelPageIndex(0);
}

void TCustomqzPSPreviewWindow::SaveReport() {
  if (!CanSaveReport()) return;
  if (HasExplorer()) {
    if (fExplorerTree) fExplorerTree->CreateItem();
    SetShowExplorer(true);
  } else {
    SaveReportToFile();
  }
}

void TCustomqzPSPreviewWindow::SaveReportToFile() {
  TBaseqzReportLink* link = GetReportLink();
  if (!link) return;
  TqzPSSaveReportDialog dialog(nullptr);
  dialog.SetFileName(link->GetNewReportName());
  if (!dialog.Execute()) return;
  // The dialog has settled the name on ".rps" before it asked about overwriting.
  const String name = dialog.FileName();
  if (!link->SaveDataToFile(name)) MessageError("The report could not be saved to \"" + name + "\".");
}

void TCustomqzPSPreviewWindow::UnloadReport() {
  if (!CanUnloadReport()) return;
  if (HasExplorer()) {
    fExplorerTree->UnloadItem();
    return;
  }
  GetReportLink()->SetDataSource(TqzReportLinkDataSource::rldsComponent);
  RebuildReport();
  UpdateControls();
}

// --- page setup, printing -----------------------------------------------------------------

void TCustomqzPSPreviewWindow::ShowPageSetup(int ActivePageIndex) {
  TCustomqzComponentPrinter* printer = GetComponentPrinter();
  if (!printer) return;
  const bool canPrint = CanPrint();
  bool previewClicked = false, printClicked = false;
  if (printer->PageSetup(ActivePageIndex, false, canPrint, previewClicked, printClicked)) {
    InitContent();
    UpdateControls();
  }
  InvalidatePagesContent();
  if (printClicked) PrintReport(true);
}

void TCustomqzPSPreviewWindow::PrintReport(bool ShowDialog) {
  TCustomqzComponentPrinter* printer = GetComponentPrinter();
  if (!printer || fPrintingRuns) return;
  fPrintingRuns = true;
  try {
    printer->Print(ShowDialog);
  } catch (...) {
    fPrintingRuns = false;
    UpdateControls();
    throw;
  }
  fPrintingRuns = false;
  UpdateControls();
  AfterPrintReport(ShowDialog);
  // A close asked for while printing is granted now.
  if (fCloseRequested) Close();
}

void TCustomqzPSPreviewWindow::PrintStart(TObject* Sender, TBaseqzReportLink*, int PageCount) {
  if (Sender != GetComponentPrinter()) return;
  fPrintPageCount = PageCount;
  UpdateControls();
  StartProgress(PageCount);
}

void TCustomqzPSPreviewWindow::PrintProgress(TObject* Sender, TBaseqzReportLink*, int PageIndex) {
  if (Sender != GetComponentPrinter()) return;
  fProgressPos = PageIndex;
  fProgressBar->SetPosition(PageIndex);
  fProgressBar->Update();
}

void TCustomqzPSPreviewWindow::PrintEnd(TObject* Sender, TBaseqzReportLink*) {
  if (Sender != GetComponentPrinter()) return;
  EndProgress();
  UpdateControls();
  PostMessage(Handle(), WM_USER + 2, 0, 0);
  UpdateControls();
}

void TCustomqzPSPreviewWindow::BuildStart(TObject* Sender, TBaseqzReportLink*) {
  if (Sender != GetComponentPrinter()) return;
  for (TqzPreview* p : {fPreview, fThumbnailsPreview}) {
    p->SetPageCount(0);
    p->Update();
  }
  StartProgress(100);
  UpdateControls();
}

void TCustomqzPSPreviewWindow::BuildProgress(TObject* Sender, TBaseqzReportLink*, double Percent) {
  if (Sender != GetComponentPrinter()) return;
  fProgressPos = int(Percent);
  fProgressBar->SetPosition(fProgressPos);
  fProgressBar->Update();
}

void TCustomqzPSPreviewWindow::BuildEnd(TObject* Sender, TBaseqzReportLink* Link) {
  if (Sender != GetComponentPrinter()) return;
  EndProgress();
  PostMessage(Handle(), WM_USER + 2, 0, 0);
  if (Link && Link->HasData() && Link->GetPageCount() - 1 < fPreview->SelPageIndex())
    fPreview->SetSelPageIndex(Link->GetPageCount() - 1);
}

void TCustomqzPSPreviewWindow::StyleListChangedEvent(TObject* Sender) { StyleListChanged(Sender); }
void TCustomqzPSPreviewWindow::HFTextEntriesChangedEvent() { HFTextEntriesChanged(); }

// --- dialogs ----------------------------------------------------------------------------------

void TCustomqzPSPreviewWindow::ShowPageBackgroundDlg(TPoint Pt) {
  TqzBackgroundDlgData data;
  InitPageBackgroundDlgData(data);
  if (ShowColorPalette(fPreview->PageBackground(), Pt, data))
    if (TqzPrinterPage* page = PrinterPage()) page->SetBackground(fPreview->PageBackground());
  UpdateControls();
}

void TCustomqzPSPreviewWindow::ShowMultiplePagesChooser(TCustomImageList* Images, TPoint Origin, int Height) {
  const TPoint page = fPreview->PageSizeInPixels();
  // What fits at the smallest zoom, with the spacing the pages have there.
  const int spacing = TCustomqzPreview::PageIndentAt(fPreview->MinZoomFactor());
  const int w = std::max(1, MulDiv(page.X, fPreview->MinZoomFactor(), 100) + spacing);
  const int h = std::max(1, MulDiv(page.Y, fPreview->MinZoomFactor(), 100) + spacing);
  const int colLimit = std::max(1, (fPreview->ClientWidth() - 2 * spacing) / w);
  const int rowLimit = std::max(1, (fPreview->ClientHeight() - 2 * spacing) / h);
  int cols = std::min(colLimit, 3), rows = std::min(rowLimit, 2);
  if (!ShowPageChooser(Images, 0, TPoint(Origin.X, Origin.Y + Height), cols, rows, colLimit, rowLimit, Height)) return;
  fPreview->SetZoomMode(pzmPages);
  if (fPreview->ZoomMode() == pzmPages) fPreview->SetPageXYCount(cols, rows);
  UpdateControls();
}

void TCustomqzPSPreviewWindow::ShowZoomDlg() {
  ShowZoomDialog(fPreview);
  UpdateControls();
}

void TCustomqzPSPreviewWindow::ShowOptionsDlg() {
  TqzPreviewOptionsDlgData data;
  data.MarginColor = fPreview->MarginColor();
  data.MeasurementUnits = fPreview->MeasurementUnits();
  data.ShowMarginHintsWhileDragging = fPreview->OptionsHint().Contains(pohShowOnDrag);
  data.ShowMarginHints = fPreview->OptionsHint().Contains(pohShowForMargins);
  data.ShowMargins = fPreview->OptionsView().Contains(povMargins);
  data.ZoomOnMouseRoll = fPreview->OptionsZoom().Contains(pozZoomOnMouseRoll);
  data.ZoomStep = fPreview->ZoomStep();
  if (ShowPreviewOptionsDialog(data)) ApplyOptions(data);
  UpdateControls();
}

void TCustomqzPSPreviewWindow::ApplyOptions(const TqzPreviewOptionsDlgData& Data) {
  auto hint = fPreview->OptionsHint();
  if (Data.ShowMarginHints) hint.Include(pohShowForMargins);
  else hint.Exclude(pohShowForMargins);
  if (Data.ShowMarginHintsWhileDragging) hint.Include(pohShowOnDrag);
  else hint.Exclude(pohShowOnDrag);
  fPreview->SetOptionsHint(hint);
  auto zoom = fPreview->OptionsZoom();
  if (Data.ZoomOnMouseRoll) zoom.Include(pozZoomOnMouseRoll);
  else zoom.Exclude(pozZoomOnMouseRoll);
  fPreview->SetOptionsZoom(zoom);
  fPreview->SetZoomStep(Data.ZoomStep);
  fPreview->SetMarginColor(Data.MarginColor);
  fPreview->SetMeasurementUnits(Data.MeasurementUnits);
  SetShowPageMargins(Data.ShowMargins);
  if (TqzPrinterPage* page = PrinterPage()) {
    const TqzPreviewMeasurementUnits u = ResolveMeasurementUnits(Data.MeasurementUnits);
    page->SetMeasurementUnits(Data.MeasurementUnits == pmuDefault ? muDefault
                              : u == pmuInches                    ? muInches
                                                                  : muMillimeters);
  }
}

void TCustomqzPSPreviewWindow::ShowDateTimeFormatsDlg() {
  TBaseqzReportLink* link = GetReportLink();
  if (link && link->ShowDateTimeFormatsDlg()) {
    InvalidatePagesHeaderContent();
    InvalidatePagesFooterContent();
  }
}

void TCustomqzPSPreviewWindow::ShowPageNumberFormatsDlg() {
  TBaseqzReportLink* link = GetReportLink();
  if (link && link->ShowPageNumberFormatsDlg()) {
    InvalidatePagesHeaderContent();
    InvalidatePagesFooterContent();
  }
}

void TCustomqzPSPreviewWindow::ShowTitleDlg() {
  if (TBaseqzReportLink* link = GetReportLink()) link->ShowTitlePropertiesDlg();
}

void TCustomqzPSPreviewWindow::RefreshPageCount() {
  TBaseqzReportLink* link = GetReportLink();
  if (!link) return;
  const int count = link->GetVisiblePageCount();
  if (count == fPreview->PageCount()) {
    fPreview->InvalidatePages();
  } else {
    fPreview->SetPageCount(count);
    fThumbnailsPreview->SetPageCount(count);
  }
  UpdateControls();
}

void TCustomqzPSPreviewWindow::SetShowEmptyPages(bool Value) {
  TBaseqzReportLink* link = GetReportLink();
  if (!link) return;
  link->SetShowEmptyPages(Value);
  RefreshPageCount();
}

void TCustomqzPSPreviewWindow::SetShowPageHeaders(bool Value) {
  if (TBaseqzReportLink* link = GetReportLink()) {
    link->SetShowPageHeader(Value);
    InvalidatePagesHeaderContent();
  }
}

void TCustomqzPSPreviewWindow::SetShowPageFooters(bool Value) {
  if (TBaseqzReportLink* link = GetReportLink()) {
    link->SetShowPageFooter(Value);
    InvalidatePagesFooterContent();
  }
}

void TCustomqzPSPreviewWindow::GoToPage(int APageIndex) {
  TBaseqzReportLink* link = GetReportLink();
  if (!link) return;
  const int index = link->GetShowEmptyPages() ? link->VirtualPageIndexToRealPageIndex(APageIndex) : APageIndex;
  fPreview->SetSelPageIndex(index);
}

// The window's help context goes to the application's help (hidden and disabled by default).
void TCustomqzPSPreviewWindow::ShowHelp() {
  if (HelpContext() != 0 && Application) Application->HelpContext(HelpContext());
}

void TCustomqzPSPreviewWindow::ExplorerCreateNewFolder() {
  if (fExplorerTree && fExplorerTree->CanCreateFolder()) fExplorerTree->CreateFolder();
}
void TCustomqzPSPreviewWindow::ExplorerDelete() { if (fExplorerTree) fExplorerTree->DeleteSelection(true); }
void TCustomqzPSPreviewWindow::ExplorerRename() { if (fExplorerTree) fExplorerTree->BeginEdit(false); }
void TCustomqzPSPreviewWindow::ExplorerProperties() { if (fExplorerTree) fExplorerTree->ShowPropertySheets(); }

// --- closing -----------------------------------------------------------------------------------

bool TCustomqzPSPreviewWindow::CanClose() {
  if (fCloseRequested) return true;
  TCustomqzComponentPrinter* printer = GetComponentPrinter();
  if (!printer) return true;
  const bool terminating = Application && Application->Terminated();
  const bool building = IsBuilding(), printing = IsPrinting() || fPrintingRuns;
  const bool result = !(building || printing) || terminating;
  if (terminating) {
    fCloseRequested = false;
  } else if (building) {
    // Remembered (the next close is granted); the build is stopped at its next
    // check. The abort-printing flag stays alone: it would stop the next print.
    fCloseRequested = true;
    printer->SetAbortBuilding(true);
  } else if (printing) {
    fCloseRequested = MessageQuestion(sqzPSAbortPrinting);
    if (fCloseRequested) printer->SetAbortPrinting(true);
  } else {
    fCloseRequested = false;
  }
  return result;
}
