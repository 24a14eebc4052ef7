// The main window's print commands: its component printer holds the links
// with the application's page (A4, margins, header and footer), fonts and
// options, and the import log prints its long entries on growing rows.
#include "app/fmMain.h"

#include "tests/app/MainWindowDbFixture.h"

#include <gtest/gtest.h>

namespace {

class PrintCommandsTest : public MainWindowTest {};

void ExpectApplicationPage(TBaseqzReportLink* Link, const char* Name) {
  SCOPED_TRACE(Name);
  EXPECT_EQ(Link->Name(), Name);
  EXPECT_EQ(Link->ReportDocument()->Caption(), Name);
  EXPECT_TRUE(Link->Active());
  EXPECT_TRUE(Link->BuiltInReportLink());
  const TqzPrinterPage* page = Link->PrinterPage();
  EXPECT_EQ(page->DMPaper(), 9);
  EXPECT_EQ(page->PageSize()->X(), 210000);
  EXPECT_EQ(page->PageSize()->Y(), 297000);
  EXPECT_EQ(page->Margins()->Rect(), TRect(12700, 12700, 12700, 12700));
  EXPECT_EQ(page->Header(), 6350);
  EXPECT_EQ(page->Footer(), 6350);
  for (const TFont* f : {page->PageHeader()->Font(), page->PageFooter()->Font()}) {
    EXPECT_EQ(f->Name(), "Tahoma");
    EXPECT_EQ(f->Height(), -11);
  }
  EXPECT_EQ(Link->ReportTitle()->Font()->Name(), "Times New Roman");
  EXPECT_EQ(Link->ReportTitle()->Font()->Height(), -19);
  EXPECT_TRUE(Link->ReportTitle()->Font()->Style().Contains(fsBold));
}

}  // namespace

TEST_F(PrintCommandsTest, TheImportLogLinkPrintsTheHiddenListOnTheApplicationsPage) {
  TqzListBoxReportLink* link = form->qzComponentPrinterLinkExportErrors;
  ASSERT_NE(link, nullptr);
  ExpectApplicationPage(link, "qzComponentPrinterLinkExportErrors");
  EXPECT_EQ(link->Component(), form->liExportErrors);
  EXPECT_EQ(link->ComponentPrinter(), form->qzComponentPrinter);
  EXPECT_EQ(link->Options(), TqzListBoxPaintOptions{});
  EXPECT_TRUE(link->Multiline());
  EXPECT_TRUE(link->RowAutoHeight());
  EXPECT_EQ(link->DrawMode(), gdmStrict);
  EXPECT_EQ(link->Font()->Name(), "Arial");
  EXPECT_EQ(link->OddFont()->Height(), -11);
  EXPECT_EQ(link->EvenFont()->Name(), "Times New Roman");
  EXPECT_EQ(link->EvenFont()->Height(), -11);
  EXPECT_EQ(link->Width(), 400) << "no width assigned";

  // A long entry wraps inside the 400 units and its row grows.
  form->liExportErrors->Items()->Add("KUNDEN: 2 Sätze importiert (0 sek )");
  form->liExportErrors->Items()->Add(
      " Der Wert des Feldes NAME ist zu lang für die Spalte, der Satz wurde nicht importiert; die Datei hat weitere "
      "Zeilen dieser Art, die hier nicht alle einzeln stehen sollen, damit das Protokoll lesbar bleibt");
  link->Rebuild();
  const TqzReportCell* root = link->ReportCells()->Cells();
  ASSERT_EQ(root->GetCellCount(), 2);
  EXPECT_GT(root->GetCell(1)->GetHeight(), 2 * root->GetCell(0)->GetHeight());
  EXPECT_EQ(root->GetCell(1)->GetWidth(), 400);
  EXPECT_GT(link->GetPageCount(), 0);
}
