// The main window's print commands: its component printer holds the links
// with the application's page (A4, margins, header and footer), fonts and
// options, and the import log prints its long entries on growing rows.
#include "app/fmMain.h"

#include "tests/app/MainWindowDbFixture.h"

#include <gtest/gtest.h>

namespace {

class PrintCommandsTest : public MainWindowTest {
 protected:
  // Connected to a database of three customers, the result of a SELECT in the grid.
  void RunSelect() {
    Connect("INTRBASE", CreateDatabase("print.fdb", {"create table KUNDEN (NR integer not null primary key, "
                                                     "NAME varchar(30), ORT varchar(20))",
                                                     "insert into KUNDEN values (1, 'Müller Bau', 'München')",
                                                     "insert into KUNDEN values (2, 'Bäckerei Schröder', 'Köln')",
                                                     "insert into KUNDEN values (3, 'Weiß & Söhne', 'Düsseldorf')"}));
    form->SQLEditor()->SetText("select NR, NAME, ORT from KUNDEN order by NR");
    form->sbSQLRunClick(nullptr);
    ASSERT_TRUE(form->quSQL->Active());
  }
};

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

TEST_F(PrintCommandsTest, TheGridLinksPrintTheResultAndTheTableListWithTheApplicationsSettings) {
  const std::pair<TqzDBGridReportLink*, const char*> links[] = {
      {form->qzComponentPrinterLinkSQL, "qzComponentPrinterLinkSQL"},
      {form->qzComponentPrinterLinkTableName, "qzComponentPrinterLinkTableName"}};
  for (const auto& [link, name] : links) {
    ASSERT_NE(link, nullptr);
    ExpectApplicationPage(link, name);
    EXPECT_EQ(link->ComponentPrinter(), form->qzComponentPrinter);
    EXPECT_EQ(link->Options(), (TqzTreeListPaintOptions{tlpoHeaders, tlpoFooters, tlpoRowFooters, tlpoPreview,
                                                        tlpoPreviewGrid, tlpoGrid, tlpoFlatCheckMarks, tlpoSoft3D,
                                                        tlpoRowFooterGrid}));
    for (const TFont* f : {link->Font(), link->BandFont(), link->EvenFont(), link->OddFont(), link->FooterFont(),
                           link->GroupNodeFont(), link->HeaderFont(), link->PreviewFont(), link->RowFooterFont()}) {
      EXPECT_EQ(f->Name(), "Arial") << name;
      EXPECT_EQ(f->Height(), -11) << name;
    }
  }
  EXPECT_EQ(form->qzComponentPrinterLinkSQL->Component(), form->qzgSql);
  EXPECT_EQ(form->qzComponentPrinterLinkTableName->Component(), form->qzgTableNames);
  EXPECT_TRUE(form->sbSqlPrint->Visible());
  EXPECT_TRUE(form->sbTUPrint->Visible());
}

TEST_F(PrintCommandsTest, DruckenPreviewsTheResultAndTheGridFollowsItsRecordsAgain) {
  RunSelect();
  ClosePreviews();
  form->UpdateControls();
  ASSERT_TRUE(form->sbSqlPrint->Enabled());
  form->sbSqlPrint->Click();
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].Link, form->qzComponentPrinterLinkSQL);
  EXPECT_TRUE(previews[0].ShrinkToPageWidth);
  String all;
  for (const String& row : previews[0].Rows) all += row + "\n";
  for (const char* value : {"NR", "NAME", "ORT", "Müller Bau", "München", "Bäckerei Schröder", "Köln",
                            "Weiß & Söhne", "Düsseldorf"})
    EXPECT_NE(all.find(value), String::npos) << value << " in\n" << all;
  const TqzDBGridOptionsDB options = form->qzgSql->GetOptionsDB();
  EXPECT_TRUE(options.Contains(edgoCanNavigation));
  EXPECT_FALSE(options.Contains(edgoLoadAllRecords));
  EXPECT_FALSE(form->qzgSql->RecordFollowingLocked());
  form->quSQL->Last();
  EXPECT_EQ(form->qzgSql->FocusedNode(), form->qzgSql->NodeOfCurrentRecord()) << "the grid follows its records";

  // The table list prints through its own link.
  previews.clear();
  form->sbTUPrintClick(nullptr);
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].Link, form->qzComponentPrinterLinkTableName);
}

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
