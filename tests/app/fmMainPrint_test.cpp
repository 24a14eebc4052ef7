// The main window's print commands: its component printer holds the links
// with the application's page (A4, margins, header and footer), fonts and
// options, the import log prints its long entries on growing rows, every
// preview shows the data of its moment, and a rebuild in the preview shows
// the new report at once.
#include "app/fmMain.h"

#include "printing/previewwindow/qzPSPrVwStd.h"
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
    Select("select NR, NAME, ORT from KUNDEN order by NR");
  }
  void Select(const String& Sql) {
    form->SQLEditor()->SetText(Sql);
    form->sbSQLRunClick(nullptr);
    ASSERT_TRUE(form->quSQL->Active()) << Sql;
  }
  // The rows of the last preview joined by line breaks.
  String LastPreview() const {
    String all;
    for (const String& row : previews.back().Rows) all += row + "\n";
    return all;
  }
  // Marks only the named table of the table list.
  void MarkOnly(const String& Table) {
    TqzMemData* list = form->qzMTableList;
    for (list->First(); !list->Eof(); list->Next()) {
      list->Edit();
      list->FieldByName("Checked")->SetAsInteger(list->FieldByName("TableName")->AsString() == Table ? 1 : 0);
      list->Post();
    }
  }
};

// How many pixels of the window's client area, as it shows on the screen, are dark (text and lines).
int DarkPixels(TWinControl* Control) {
  HDC dc = GetDC(Control->Handle());
  int n = 0;
  for (int y = 0; y < Control->ClientHeight(); ++y)
    for (int x = 0; x < Control->ClientWidth(); ++x) {
      const TColorRef c = GetPixel(dc, x, y);
      n += GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
    }
  ReleaseDC(Control->Handle(), dc);
  return n;
}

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

TEST_F(PrintCommandsTest, EveryPreviewShowsTheDataOfItsMoment) {
  const String first = CreateDatabase("erste.fdb", {"create table KUNDEN (NR integer not null primary key, "
                                                    "NAME varchar(30), ORT varchar(20))",
                                                    "create table LAGER (ID integer)",
                                                    "insert into KUNDEN values (1, 'Müller Bau', 'München')",
                                                    "insert into KUNDEN values (2, 'Bäckerei Schröder', 'Köln')",
                                                    "insert into KUNDEN values (3, 'Weiß & Söhne', 'Düsseldorf')"});
  const String second = CreateDatabase("zweite.fdb", {"create table ARTIKEL (NR integer)"});
  form->OpenDatabase("", first);
  ASSERT_TRUE(form->Database->Connected());
  ClosePreviews();

  // The SQL result: a second, smaller SELECT prints only its own columns and rows.
  Select("select NR, NAME, ORT from KUNDEN order by NR");
  form->sbSqlPrintClick(nullptr);
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_NE(LastPreview().find("Düsseldorf"), String::npos) << LastPreview();
  Select("select NR, NAME from KUNDEN where NR < 3 order by NR");
  form->sbSqlPrintClick(nullptr);
  ASSERT_EQ(previews.size(), 2u);
  EXPECT_EQ(previews[1].Rows[0], "NR|NAME");
  EXPECT_EQ(previews[1].Rows[1], "1|Müller Bau");
  EXPECT_EQ(previews[1].Rows[2], "2|Bäckerei Schröder");
  for (const char* gone : {"ORT", "München", "Weiß", "Düsseldorf"})
    EXPECT_EQ(LastPreview().find(gone), String::npos) << gone << " in\n" << LastPreview();

  // The import log: the second import's log alone.
  MarkOnly("Kunden");
  presenter.Answer(1, folder.File("Kein Dateiname nötig"));
  presenter.Answer(mrNo);
  form->sbTUImportClick(nullptr);
  ASSERT_EQ(previews.size(), 3u);
  EXPECT_EQ(previews[2].Link, form->qzComponentPrinterLinkExportErrors);
  EXPECT_EQ(previews[2].Rows, std::vector<String>{"KUNDEN: Datei nicht gefunden"});
  MarkOnly("Lager");
  presenter.Answer(1, folder.File("Kein Dateiname nötig"));
  presenter.Answer(mrNo);
  form->sbTUImportClick(nullptr);
  ASSERT_EQ(previews.size(), 4u);
  EXPECT_EQ(previews[3].Rows, std::vector<String>{"LAGER: Datei nicht gefunden"});

  // The table list: after another database is opened, its tables.
  form->sbTUPrintClick(nullptr);
  ASSERT_EQ(previews.size(), 5u);
  EXPECT_EQ(previews[4].Link, form->qzComponentPrinterLinkTableName);
  EXPECT_NE(LastPreview().find("Kunden"), String::npos) << LastPreview();
  EXPECT_NE(LastPreview().find("Lager"), String::npos) << LastPreview();
  form->OpenDatabase("", second);
  ASSERT_TRUE(form->Database->Connected());
  form->sbTUPrintClick(nullptr);
  ASSERT_EQ(previews.size(), 6u);
  EXPECT_NE(LastPreview().find("Artikel"), String::npos) << LastPreview();
  for (const char* gone : {"Kunden", "Lager"}) EXPECT_EQ(LastPreview().find(gone), String::npos) << LastPreview();
}

TEST_F(PrintCommandsTest, ARebuildInThePreviewShowsTheNewReportAtOnceAtTheSameZoom) {
  RunSelect();
  int afterRebuild = -1, repainted = -1, zoomBefore = 0, zoomAfter = 0;
  TBaseqzReportLink* link = form->qzComponentPrinterLinkSQL;
  String shown;
  presenter.SetOnModalForm([&](TCustomForm* Form) {
    auto* w = dynamic_cast<TqzfmStdPreview*>(Form);
    ASSERT_NE(w, nullptr);
    w->SetBounds(0, 0, 1000, 700);
    w->Show();
    Application->ProcessMessages();
    zoomBefore = w->Preview()->ZoomFactor();
    // A result of many pages, then a small one, each rebuilt by Ctrl+F5 in the preview.
    auto rebuild = [&] {
      TMenuItem* item = w->MenuItem("miFileRebuild");
      ASSERT_EQ(item->ShortCut(), ShortCut(VK_F5, {ssCtrl}));
      item->Click();
      Application->ProcessMessages();
    };
    Select("select k.NR, k.NAME, k.ORT, f.RDB$FIELD_NAME from KUNDEN k, RDB$RELATION_FIELDS f");
    rebuild();
    ASSERT_GT(w->GetPageCount(), 1);
    Select("select NR, NAME from KUNDEN where NR < 3 order by NR");
    rebuild();
    EXPECT_EQ(w->GetPageCount(), 1);
    zoomAfter = w->Preview()->ZoomFactor();
    const TqzReportCell* row = link->ReportCells()->Cells()->GetCell(0);
    for (int k = 0; k < row->GetDataItemCount(); ++k)
      if (auto* text = dynamic_cast<const TqzReportCellText*>(row->GetDataItem(k))) shown += text->GetText() + "|";
    afterRebuild = DarkPixels(w->Preview());
    // What a fresh paint of the same page shows.
    w->Preview()->Invalidate();
    Application->ProcessMessages();
    repainted = DarkPixels(w->Preview());
    Form->SetModalResult(mrCancel);
  });
  form->sbSqlPrintClick(nullptr);
  EXPECT_EQ(shown, "1|Müller Bau|");
  EXPECT_EQ(zoomAfter, zoomBefore);
  EXPECT_GT(repainted, 0);
  EXPECT_EQ(afterRebuild, repainted) << "the values of the rebuilt report show at once";
}
