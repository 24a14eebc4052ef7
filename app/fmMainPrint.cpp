// The main window's print commands: the component printer with the report
// links of the SQL result, the table list and the import log, all on A4 with
// the application's margins and fonts; each command shows a modal preview.
#include "app/fmMain.h"

namespace {

void SetLinkFont(TFont* Font, const char* Name, int Height, TFontStyles Style = {}) {
  Font->SetName(Name);
  Font->SetHeight(Height);
  Font->SetStyle(Style);
}

// What every link of the window holds: A4 in thousandths of a millimetre,
// margins of 12.7 mm, header and footer 6.35 mm, its page titles in Tahoma,
// its report title in Times New Roman, and its own name as the document's caption.
void SetUpLink(TBaseqzReportLink* Link, const char* Name, TComponent* Component) {
  Link->SetName(Name);
  Link->SetComponent(Component);
  Link->SetActive(true);
  Link->SetBuiltInReportLink(true);
  TqzPrinterPage* page = Link->PrinterPage();
  page->SetMeasurementUnits(muMillimeters);
  page->SetDMPaper(9);
  page->PageSize()->SetPoint(TPoint(210000, 297000));
  page->Margins()->SetRect(TRect(12700, 12700, 12700, 12700));
  page->SetHeader(6350);
  page->SetFooter(6350);
  SetLinkFont(page->PageHeader()->Font(), "Tahoma", -11);
  SetLinkFont(page->PageFooter()->Font(), "Tahoma", -11);
  Link->ReportDocument()->SetCaption(Name);
  SetLinkFont(Link->ReportTitle()->Font(), "Times New Roman", -19, {fsBold});
}

}  // namespace

void TfmMainForm::CreatePrintCommands() {
  qzComponentPrinter = new TqzComponentPrinter(this);
  qzComponentPrinter->SetName("qzComponentPrinter");

  // The SQL result and the table list: headers, footers, group footers and
  // previews with their grid lines, flat check marks, soft edges, every font Arial.
  auto gridLink = [this](const char* Name, TqzDBGrid* Grid) {
    auto* link = new TqzDBGridReportLink(this);
    SetUpLink(link, Name, Grid);
    link->SetOptions({tlpoHeaders, tlpoFooters, tlpoRowFooters, tlpoPreview, tlpoPreviewGrid, tlpoGrid,
                      tlpoFlatCheckMarks, tlpoSoft3D, tlpoRowFooterGrid});
    for (TFont* f : {link->Font(), link->BandFont(), link->EvenFont(), link->OddFont(), link->FooterFont(),
                     link->GroupNodeFont(), link->HeaderFont(), link->PreviewFont(), link->RowFooterFont()})
      SetLinkFont(f, "Arial", -11);
    qzComponentPrinter->AddLink(link);
    return link;
  };
  qzComponentPrinterLinkSQL = gridLink("qzComponentPrinterLinkSQL", qzgSql);
  qzComponentPrinterLinkTableName = gridLink("qzComponentPrinterLinkTableName", qzgTableNames);
  sbSqlPrint->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbSqlPrintClick));
  sbTUPrint->SetOnClick(TNotifyEvent(this, &TfmMainForm::sbTUPrintClick));

  // The import log: long entries wrap and their rows grow; no frame, no lines.
  qzComponentPrinterLinkExportErrors = new TqzListBoxReportLink(this);
  SetUpLink(qzComponentPrinterLinkExportErrors, "qzComponentPrinterLinkExportErrors", liExportErrors);
  qzComponentPrinterLinkExportErrors->SetOptions({});
  qzComponentPrinterLinkExportErrors->SetMultiline(true);
  qzComponentPrinterLinkExportErrors->SetRowAutoHeight(true);
  SetLinkFont(qzComponentPrinterLinkExportErrors->Font(), "Arial", -11);
  SetLinkFont(qzComponentPrinterLinkExportErrors->EvenFont(), "Times New Roman", -11);
  qzComponentPrinter->AddLink(qzComponentPrinterLinkExportErrors);
}

void TfmMainForm::PreviewReport(TBaseqzReportLink* Link) {
  Link->SetShrinkToPageWidth(true);
  qzComponentPrinter->Preview(true, Link);
}

void TfmMainForm::sbSqlPrintClick(TObject*) {
  TqzDBGridOptionsDB options = qzgSql->GetOptionsDB();
  options.Exclude(edgoCanNavigation);
  qzgSql->SetOptionsDB(options);
  // Afterwards the grid shows a window of its records again and follows them,
  // however the preview ends.
  auto followAgain = [this] {
    TqzDBGridOptionsDB o = qzgSql->GetOptionsDB();
    o.Exclude(edgoLoadAllRecords);
    o.Include(edgoCanNavigation);
    qzgSql->SetOptionsDB(o);
  };
  try {
    PreviewReport(qzComponentPrinterLinkSQL);
  } catch (...) {
    followAgain();
    throw;
  }
  followAgain();
}

void TfmMainForm::sbTUPrintClick(TObject*) { PreviewReport(qzComponentPrinterLinkTableName); }
