// The main window's table overview page: its grid and toolbar, the marking by
// mouse, and the commands that walk the table list against a real database.
#include "app/fmMain.h"

#include "app/uCommonLib.h"
#include "platform/db/RecordingDriver.h"
#include "platform/gui/WinUser.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "tests/app/MainWindowDbFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class TableOverviewTest : public MainWindowTest {
 protected:
  void SetUp() override {
    SetFormatSettings(TFormatSettings::German());
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    // The progress window activates the application; later tests of the run
    // start from an inactive one.
    SetAppActive(false);
  }

  // Lists the names as opening a database does: capitalised, sorted, unmarked, not counted.
  void FillList(std::vector<String> names) {
    for (String& name : names) name = CapitalizeName(name);
    std::sort(names.begin(), names.end(), [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; });
    TDataSet* list = form->qzMTableList;
    list->DisableControls();
    for (const String& name : names) {
      list->Append();
      list->FieldByName("Checked")->SetAsInteger(0);
      list->FieldByName("TableName")->SetAsString(name);
      list->Post();
    }
    list->First();
    list->EnableControls();
  }
  // The names of the open database, listed.
  void FillListFromDatabase() {
    TStringList names;
    Session().GetTableNames("_DataBase_", "", false, false, &names);
    std::vector<String> v;
    for (int i = 0; i < names.Count(); ++i) v.push_back(names[i]);
    FillList(v);
  }
  void Connect(const String& driver, const String& path) {
    MainWindowTest::Connect(driver, path);
    form->UpdateControls();
  }
  bool Locate(const String& listed) {
    return form->qzMTableList->Locate("TableName", Variant(listed), TLocateOptions());
  }
  void Mark(std::initializer_list<const char*> listed) {
    for (const char* name : listed) {
      ASSERT_TRUE(Locate(name)) << name;
      form->qzMTableList->Edit();
      form->qzMTableList->FieldByName("Checked")->SetAsInteger(1);
      form->qzMTableList->Post();
    }
  }
  // "name=count" per listed table ("name=" while not counted), and "*" before a marked one.
  std::vector<String> ListRows() {
    std::vector<String> rows;
    TDataSet* list = form->qzMTableList;
    TBookmark at = list->GetBookmark();
    for (list->First(); !list->Eof(); list->Next()) {
      TField* count = list->FieldByName("RecordCount");
      rows.push_back(String(list->FieldByName("Checked")->AsInteger() == 1 ? "*" : "") +
                     list->FieldByName("TableName")->AsString() + "=" + (count->IsNull() ? "" : count->AsString()));
    }
    list->GotoBookmark(at);
    return rows;
  }
  String Current() { return form->qzMTableList->FieldByName("TableName")->AsString(); }
  // A walk that ended, however it ended, leaves the page as it found it.
  void ExpectWalkCleanedUp(const String& current) {
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_FALSE(form->qzMTableList->ControlsDisabled());
    EXPECT_EQ(form->qzMTableList->State(), dsBrowse);
    EXPECT_EQ(Current(), current);
    EXPECT_FALSE(form->quFind->Active());
    EXPECT_FALSE(form->Database->InTransaction());
  }
};

TEST_F(TableOverviewTest, GridColumnsAndFooters) {
  TqzDBGrid* grid = form->qzgTableNames;
  EXPECT_EQ(grid->Parent(), form->tsTabRecords);
  EXPECT_EQ(grid->DataSource(), form->dsTableList);
  EXPECT_EQ(form->dsTableList->DataSet(), form->qzMTableList);
  EXPECT_EQ(grid->KeyField(), "RecId");
  EXPECT_TRUE(grid->ShowSummaryFooter());
  EXPECT_EQ(grid->LookAndFeel(), lfFlat);
  EXPECT_EQ(grid->OptionsBehavior(),
            (TqzDBGridOptionsBehavior{edgoAnsiSort, edgoAutoCopySelectedToClipboard, edgoAutoSearch, edgoAutoSort,
                                      edgoDragScroll, edgoImmediateEditor, edgoMultiSort, edgoTabs, edgoTabThrough,
                                      edgoVertThrough}));
  EXPECT_EQ(grid->OptionsDB(), (TqzDBGridOptionsDB{edgoCancelOnExit, edgoCanNavigation, edgoConfirmDelete,
                                                   edgoLoadAllRecords, edgoUseBookmarks}));
  EXPECT_EQ(grid->OptionsView(), (TqzDBGridOptionsView{edgoAutoWidth, edgoBandHeaderWidth, edgoHideFocusRect,
                                                       edgoHotTrack, edgoInvertSelect, edgoUseBitmap}));

  ASSERT_EQ(grid->GetColumnCount(), 3);
  EXPECT_EQ(grid->GetColumn(0), form->qzgTableNamesChecked);
  EXPECT_EQ(grid->GetColumn(1), form->qzgTableNamesTableName);
  EXPECT_EQ(grid->GetColumn(2), form->qzgTableNamesRecordCount);
  EXPECT_EQ(form->qzgTableNamesChecked->FieldName(), "Checked");
  EXPECT_EQ(form->qzgTableNamesChecked->ValueChecked(), "1");
  EXPECT_EQ(form->qzgTableNamesChecked->ValueUnchecked(), "0");
  EXPECT_EQ(form->qzgTableNamesChecked->Caption(), "");
  EXPECT_EQ(form->qzgTableNamesChecked->Width(), 28);
  EXPECT_EQ(form->qzgTableNamesTableName->Caption(), "Tabellenname");
  EXPECT_EQ(form->qzgTableNamesTableName->Width(), 454);
  EXPECT_TRUE(form->qzgTableNamesTableName->DisableEditor());
  EXPECT_EQ(form->qzgTableNamesTableName->SummaryFooterType(), cstCount);
  EXPECT_EQ(form->qzgTableNamesTableName->SummaryFooterField(), "RecId");
  EXPECT_EQ(form->qzgTableNamesTableName->SummaryFooterFormat(), "Anzahl: 0");
  EXPECT_EQ(form->qzgTableNamesRecordCount->Caption(), "Anzahl Records");
  EXPECT_EQ(form->qzgTableNamesRecordCount->Width(), 269);
  EXPECT_TRUE(form->qzgTableNamesRecordCount->DisableEditor());
  EXPECT_EQ(form->qzgTableNamesRecordCount->SummaryFooterType(), cstSum);
  EXPECT_EQ(form->qzgTableNamesRecordCount->SummaryFooterFormat(), "Sum Records: 0");
}

TEST_F(TableOverviewTest, ToolbarButtonsFromLeftToRight) {
  struct Button {
    TSpeedButton* button;
    const char* hint;
  };
  const char* const printHint = "Druckt alle Tabellen und deren Recordanzahl aus";
  const std::vector<Button> buttons{
      {form->sbTURead, "Liest zu allen Tabellen die Anzahl der Records"},
      {form->sbTUMarkInvert, "Invertiert die Markierung"},
      {form->sbTUPrint, printHint},
      {form->sbTUExport, "Exportiert die ausgewählte Tabelle als CSV Datei"},
      {form->sbTUImport, "Exportiert eine CSV Datei in die ausgewählte Tabelle "},
      {form->sbTUEmpty, "Leert die markierten Tabellen"},
      {form->sbTUStructur, printHint},
      {form->sbIndex, printHint},
  };
  int right = 0;
  for (const Button& b : buttons) {
    EXPECT_EQ(b.button->Hint(), b.hint) << b.button->Name();
    EXPECT_TRUE(b.button->ShowHint()) << b.button->Name();
    EXPECT_TRUE(b.button->Flat()) << b.button->Name();
    EXPECT_EQ(b.button->Parent(), form->paTUButtons) << b.button->Name();
    EXPECT_GE(b.button->Left(), right) << b.button->Name();
    right = b.button->Left() + b.button->Width();
  }
  EXPECT_EQ(form->paTUButtons->Parent(), form->tsTabRecords);
  EXPECT_TRUE(form->sbTUPrint->Visible());
  EXPECT_EQ(form->sbIndex->Caption(), "ID&X Statistics");
}

TEST_F(TableOverviewTest, AcceleratorsFollowThePage) {
  auto captions = [this] {
    return std::vector<String>{form->sbTURead->Caption(),   form->sbTUMarkInvert->Caption(),
                               form->sbTUPrint->Caption(),  form->sbTUExport->Caption(),
                               form->sbTUImport->Caption(), form->sbTUEmpty->Caption(),
                               form->sbTUStructur->Caption()};
  };
  const std::vector<String> plain{"Count Lesen",     "Mark. invertieren", "Drucken", "Export Tabellen",
                                  "Import Tabellen", "Tabellen Leeren",   "Struktur"};
  // The window's creation has already replaced the resource's captions.
  EXPECT_EQ(captions(), plain);
  form->PageControl->SetActivePage(form->tsTabRecords);
  form->PageControlChange(form->PageControl);
  EXPECT_EQ(captions(), (std::vector<String>{"&Count Lesen", "&Mark. invertieren", "&Drucken", "&Export Tabellen",
                                             "&Import Tabellen", "Tabellen &Leeren", "&Struktur"}));
  form->PageControl->SetActivePage(form->tsTabEdit);
  form->PageControlChange(form->PageControl);
  EXPECT_EQ(captions(), plain);
}

TEST_F(TableOverviewTest, WithoutADatabaseThePagesCommandsAreDisabled) {
  for (TSpeedButton* b : {form->sbTURead, form->sbTUMarkInvert, form->sbTUPrint, form->sbTUExport, form->sbTUImport,
                          form->sbTUEmpty, form->sbTUStructur})
    EXPECT_FALSE(b->Enabled()) << b->Name();
  // Kind 2 (no InterBase or Oracle driver) hides the statistics.
  EXPECT_FALSE(form->sbIndex->Visible());
}

// A press over the grid toggles a mark only on a cell of the mark column; the
// grid has made a left- or right-clicked row current before, a middle press
// leaves the current row where it was and so toggles that row.
TEST_F(TableOverviewTest, MarkingByMouseGoesThroughTheHitTest) {
  FillList({"ALPHA", "BETA", "GAMMA", "DELTA"});  // Alpha, Beta, Delta, Gamma
  form->PageControl->SetActivePage(form->tsTabRecords);
  TqzDBGrid* grid = form->qzgTableNames;
  ASSERT_EQ(grid->GetAbsoluteCount(), 4);
  auto press = [grid](int row, int column, UINT down, UINT up, WPARAM keys) {
    const TRect cell = grid->GetCellRect(grid->GetAbsoluteNode(row), column);
    const LPARAM at = MAKELPARAM(Word((cell.Left + cell.Right) / 2), Word((cell.Top + cell.Bottom) / 2));
    grid->Perform(down, keys, at);
    grid->Perform(up, 0, at);
  };
  press(1, 0, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
  EXPECT_EQ(Current(), "Beta");
  EXPECT_EQ(ListRows(), (std::vector<String>{"Alpha=", "*Beta=", "Delta=", "Gamma="}));
  press(3, 0, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
  EXPECT_EQ(ListRows(), (std::vector<String>{"Alpha=", "*Beta=", "Delta=", "*Gamma="}));
  press(1, 0, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
  EXPECT_EQ(ListRows(), (std::vector<String>{"Alpha=", "Beta=", "Delta=", "*Gamma="}));
  // The name and count columns only move the cursor.
  press(0, 1, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
  press(2, 2, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
  EXPECT_EQ(Current(), "Delta");
  EXPECT_EQ(ListRows(), (std::vector<String>{"Alpha=", "Beta=", "Delta=", "*Gamma="}));
  // The middle button marks the current row, not the one under the mouse;
  // the press scrolls towards the mouse until the next click, queued here.
  PostMessage(grid->Handle(), WM_LBUTTONDOWN, 0, 0);
  press(0, 0, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON);
  EXPECT_EQ(ListRows(), (std::vector<String>{"Alpha=", "Beta=", "*Delta=", "*Gamma="}));

  form->sbTUMarkInvertClick(form->sbTUMarkInvert);
  EXPECT_EQ(ListRows(), (std::vector<String>{"*Alpha=", "*Beta=", "Delta=", "Gamma="}));
  ExpectWalkCleanedUp("Delta");
}

// Five tables: one referenced by a foreign key, one whose name needs quotes,
// one in mixed case, one larger; statistics of indexes created before the rows.
class TableOverviewDbTest : public TableOverviewTest {
 protected:
  void SetUp() override {
    TableOverviewTest::SetUp();
    const String path = CreateDatabase("tables.fdb", {"create table KUNDEN (ID integer not null primary key, NAME varchar(20))",
                       "create table POSTEN (ID integer not null primary key, KUNDE integer references KUNDEN(ID))",
                       "create table \"Lager Ort\" (ID integer not null, ORT varchar(20))",
                       "create index \"idx Lager\" on \"Lager Ort\" (ID)",
                       "create table \"MixedCase\" (ID integer)",
                       "create table GROSS (ID integer not null, WERT integer)",
                       "create index GROSS_ID on GROSS (ID)",
                       "insert into KUNDEN values (1, 'Meier')", "insert into KUNDEN values (2, 'Huber')",
                       "insert into KUNDEN values (3, 'Kunz')", "insert into POSTEN values (1, 1)",
                       "insert into POSTEN values (2, 1)", "insert into \"Lager Ort\" values (1, 'Nord')",
                       "insert into \"Lager Ort\" values (2, 'Süd')",
                       "execute block as declare i integer = 0; begin while (i < 250) do begin "
                       "insert into GROSS values (:i, :i * 2); i = i + 1; end end"});
    Connect("INTRBASE", path);
    form->SetDatabaseKind(dkInterBase);
    FillListFromDatabase();
    form->UpdateControls();
  }
  double Statistics(const char* index) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("_DataBase_");
    q->SQL()->SetText(String("select RDB$STATISTICS from RDB$INDICES where RDB$INDEX_NAME = '") + index + "'");
    q->Open();
    return q->Fields()->Fields(0)->AsFloat();
  }
};

TEST_F(TableOverviewDbTest, CountingWithAndWithoutMarksAndTheFooterSums) {
  EXPECT_EQ(ListRows(), (std::vector<String>{"Gross=", "Kunden=", "Lager ort=", "Mixedcase=", "Posten="}));
  TqzDBGrid* grid = form->qzgTableNames;
  EXPECT_EQ(grid->GetSummaryText(form->qzgTableNamesTableName), "Anzahl: 5");
  EXPECT_EQ(grid->GetSummaryText(form->qzgTableNamesRecordCount), "Sum Records: 0");
  for (TSpeedButton* b : {form->sbTURead, form->sbTUMarkInvert, form->sbTUPrint, form->sbTUExport, form->sbTUImport,
                          form->sbTUEmpty, form->sbTUStructur})
    EXPECT_TRUE(b->Enabled()) << b->Name();
  EXPECT_TRUE(form->sbIndex->Visible());

  ASSERT_TRUE(Locate("Lager ort"));
  form->sbTUReadClick(form->sbTURead);
  EXPECT_EQ(ListRows(), (std::vector<String>{"Gross=250", "Kunden=3", "Lager ort=2", "Mixedcase=0", "Posten=2"}));
  EXPECT_EQ(grid->GetSummaryText(form->qzgTableNamesRecordCount), "Sum Records: 257");
  ExpectWalkCleanedUp("Lager ort");

  Mark({"Kunden", "Posten"});
  form->sbTUReadClick(form->sbTURead);
  EXPECT_EQ(ListRows(), (std::vector<String>{"Gross=", "*Kunden=3", "Lager ort=", "Mixedcase=", "*Posten=2"}));
  EXPECT_EQ(grid->GetSummaryText(form->qzgTableNamesRecordCount), "Sum Records: 5");
  EXPECT_EQ(grid->GetSummaryText(form->qzgTableNamesTableName), "Anzahl: 5");
  ExpectWalkCleanedUp("Posten");
}

TEST_F(TableOverviewDbTest, EmptyingLeavesReferencedRowsAndReportsThem) {
  // No mark: the question names 0 tables and Yes empties nothing.
  presenter.Answer(mrYes);
  form->sbTUEmptyClick(form->sbTUEmpty);
  EXPECT_EQ(Messages(), (std::vector<String>{"Sollen die 0 Tabellen wirklich geleert werden?"}));
  EXPECT_EQ(presenter.Requests()[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(ListRows(), (std::vector<String>{"Gross=", "Kunden=", "Lager ort=", "Mixedcase=", "Posten="}));

  Mark({"Kunden", "Lager ort", "Posten"});
  presenter.Answer(mrNo);
  form->sbTUEmptyClick(form->sbTUEmpty);
  EXPECT_EQ(Messages().back(), "Sollen die 3 Tabellen wirklich geleert werden?");
  ExpectWalkCleanedUp("Posten");
  form->sbTUReadClick(form->sbTURead);
  EXPECT_EQ(ListRows(), (std::vector<String>{"Gross=", "*Kunden=3", "*Lager ort=2", "Mixedcase=", "*Posten=2"}));

  // Kunden comes first, while Posten still refers to it.
  presenter.Answer(mrYes);
  presenter.Answer(mrOk);
  form->sbTUEmptyClick(form->sbTUEmpty);
  ASSERT_EQ(presenter.Requests().size(), 4u);
  EXPECT_EQ(presenter.Requests()[3].Text, "Folgende Tabellen enthielten nach dem Löschen noch Records:\r\nKunden -> 3\r\n");
  EXPECT_EQ(presenter.Requests()[3].Caption, "Warning");
  EXPECT_EQ(presenter.Requests()[3].Buttons, TMsgDlgButtons{mbOK});
  EXPECT_EQ(ListRows(), (std::vector<String>{"Gross=", "*Kunden=3", "*Lager ort=0", "Mixedcase=", "*Posten=0"}));
  ExpectWalkCleanedUp("Posten");

  // Now nothing refers to Kunden any more.
  presenter.Answer(mrYes);
  form->sbTUEmptyClick(form->sbTUEmpty);
  EXPECT_EQ(presenter.Requests().size(), 5u);
  EXPECT_EQ(ListRows(), (std::vector<String>{"Gross=", "*Kunden=0", "*Lager ort=0", "Mixedcase=", "*Posten=0"}));
}

TEST_F(TableOverviewDbTest, IndexStatisticsAreComputedForTheMarkedTablesOrAll) {
  EXPECT_EQ(Statistics("GROSS_ID"), 0.0);
  EXPECT_EQ(Statistics("idx Lager"), 0.0);
  Mark({"Lager ort"});
  presenter.Answer(mrYes);
  form->sbIndexClick(form->sbIndex);
  EXPECT_EQ(Messages(), (std::vector<String>{
                            "Möchten Sie die Statistik der Indizes der ausgewählten Tabellen (1) neu berechnen?"}));
  EXPECT_NEAR(Statistics("idx Lager"), 0.5, 1e-6);
  EXPECT_EQ(Statistics("GROSS_ID"), 0.0);
  ExpectWalkCleanedUp("Lager ort");

  ASSERT_TRUE(Locate("Lager ort"));
  form->qzMTableList->Edit();
  form->qzMTableList->FieldByName("Checked")->SetAsInteger(0);
  form->qzMTableList->Post();
  presenter.Answer(mrNo);
  form->sbIndexClick(form->sbIndex);
  EXPECT_EQ(Messages().back(), "Möchten Sie die Statistik der Indizes der ausgewählten Tabellen (5) neu berechnen?");
  EXPECT_EQ(Statistics("GROSS_ID"), 0.0);
  presenter.Answer(mrYes);
  form->sbIndexClick(form->sbIndex);
  EXPECT_NEAR(Statistics("GROSS_ID"), 1.0 / 250, 1e-6);
  ExpectWalkCleanedUp("Lager ort");
}

TEST_F(TableOverviewDbTest, TheStructureReportCoversTheMarkedTablesOrAll) {
  std::vector<std::vector<String>> reported;
  presenter.SetOnModalForm([&](TCustomForm* shown) {
    auto* preview = dynamic_cast<TQRStandardPreview*>(shown);
    ASSERT_NE(preview, nullptr);
    TDataSet* tables = preview->Report()->DataSet();
    std::vector<String> names;
    for (tables->First(); !tables->Eof(); tables->Next())
      names.push_back(tables->FieldByName("RDB$RELATION_NAME")->AsString());
    reported.push_back(names);
    preview->Close();
  });
  Mark({"Posten", "Kunden"});
  form->sbTUStructurClick(form->sbTUStructur);
  for (const char* name : {"Kunden", "Posten"}) {
    ASSERT_TRUE(Locate(name));
    form->qzMTableList->Edit();
    form->qzMTableList->FieldByName("Checked")->SetAsInteger(0);
    form->qzMTableList->Post();
  }
  form->sbTUStructurClick(form->sbTUStructur);
  // Tables made in mixed case or with blanks are found by their catalogue spelling.
  Mark({"Mixedcase", "Lager ort", "Gross"});
  form->sbTUStructurClick(form->sbTUStructur);
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_EQ(reported[0], (std::vector<String>{"KUNDEN", "POSTEN"}));
  EXPECT_EQ(reported[1], (std::vector<String>{"GROSS", "KUNDEN", "Lager Ort", "MixedCase", "POSTEN"}));
  EXPECT_EQ(reported[2], (std::vector<String>{"GROSS", "Lager Ort", "MixedCase"}));
  ExpectWalkCleanedUp("Gross");
}

// The statements each command sends, through a driver that records them:
// plain names exactly as they stand, others quoted in the catalogue's spelling.
class TableOverviewSqlTest : public TableOverviewTest {
 protected:
  void SetUp() override {
    TableOverviewTest::SetUp();
    using R = TRecordingDriver;
    driver.AddResult("from RDB$RELATIONS",
                     {{R::Column("RDB$RELATION_NAME", TDbType::VarChar, 63), R::Column("RDB$SYSTEM_FLAG", TDbType::Smallint)},
                      {{TDbValue::Text("KUNDEN"), TDbValue::Int(0)},
                       {TDbValue::Text("Lager Ort"), TDbValue::Int(0)},
                       {TDbValue::Text("MixedCase"), TDbValue::Int(0)},
                       {TDbValue::Text("O\"Brien"), TDbValue::Int(0)}}});
    driver.AddResult("from rdb$indices where RDB$RELATION_NAME = 'KUNDEN'",
                     {{R::Column("RDB$INDEX_NAME", TDbType::Char, 63)}, {{TDbValue::Text("RDB$PRIMARY1")}}});
    driver.AddResult("from rdb$indices where RDB$RELATION_NAME = 'Lager Ort'",
                     {{R::Column("RDB$INDEX_NAME", TDbType::Char, 63)}, {{TDbValue::Text("idx Lager")}}});
    driver.AddResult("from rdb$indices", {{R::Column("RDB$INDEX_NAME", TDbType::Char, 63)}, {}});
    driver.AddResult("count(*)", {{R::Column("COUNT", TDbType::Largeint)}, {{TDbValue::Int(4)}}});
    RegisterDbDriver(&driver);
    Connect("RECORDING", "");
    FillList({"KUNDEN", "Lager Ort", "MixedCase", "O\"Brien"});  // Kunden, Lager ort, Mixedcase, O"brien
    driver.ClearRecords();
  }
  void TearDown() override {
    TableOverviewTest::TearDown();
    UnregisterDbDriver(&driver);
  }
  // The statements sent, without the catalogue's table list and without the
  // line break that ends a query's SQL lines.
  std::vector<String> Sent() {
    std::vector<String> sql;
    for (String s : driver.Statements()) {
      if (s.find("from RDB$RELATIONS") != String::npos) continue;
      if (s.ends_with("\r\n")) s.resize(s.size() - 2);
      sql.push_back(s);
    }
    driver.ClearRecords();
    return sql;
  }

  TRecordingDriver driver{"RECORDING"};
};

TEST_F(TableOverviewSqlTest, CountAndEmptyNameEachTableAsTheServerKnowsIt) {
  form->sbTUReadClick(form->sbTURead);
  EXPECT_EQ(Sent(), (std::vector<String>{"Select count(*) from KUNDEN", "Select count(*) from \"Lager Ort\"",
                                         "Select count(*) from \"MixedCase\"",
                                         "Select count(*) from \"O\"\"Brien\""}));
  EXPECT_EQ(ListRows(), (std::vector<String>{"Kunden=4", "Lager ort=4", "Mixedcase=4", "O\"brien=4"}));

  form->sbTUMarkInvertClick(form->sbTUMarkInvert);
  presenter.Answer(mrYes);
  presenter.Answer(mrOk);
  form->sbTUEmptyClick(form->sbTUEmpty);
  EXPECT_EQ(Sent(), (std::vector<String>{"Delete from KUNDEN", "Select count(*) from KUNDEN",
                                         "Delete from \"Lager Ort\"", "Select count(*) from \"Lager Ort\"",
                                         "Delete from \"MixedCase\"", "Select count(*) from \"MixedCase\"",
                                         "Delete from \"O\"\"Brien\"", "Select count(*) from \"O\"\"Brien\""}));
  EXPECT_EQ(Messages().back(), "Folgende Tabellen enthielten nach dem Löschen noch Records:\r\n"
                               "Kunden -> 4\r\nLager ort -> 4\r\nMixedcase -> 4\r\nO\"brien -> 4\r\n");
}

// A listed table the catalogue no longer holds is asked for as the list
// names it, in capitals.
TEST_F(TableOverviewSqlTest, ANameTheCatalogueLacksIsTakenInCapitals) {
  FillList({"GONE", "Alt lager"});
  Mark({"Gone", "Alt lager"});
  form->sbTUReadClick(form->sbTURead);
  EXPECT_EQ(Sent(), (std::vector<String>{"Select count(*) from \"ALT LAGER\"", "Select count(*) from GONE"}));
}

TEST_F(TableOverviewSqlTest, DeleteErrorsAreIgnoredAndTheCountTellsWhatIsLeft) {
  driver.AddFailure("Delete from KUNDEN", "violation of FOREIGN KEY constraint", -530);
  Mark({"Kunden"});
  presenter.Answer(mrYes);
  presenter.Answer(mrOk);
  form->sbTUEmptyClick(form->sbTUEmpty);
  EXPECT_EQ(Sent(), (std::vector<String>{"Delete from KUNDEN", "Select count(*) from KUNDEN"}));
  EXPECT_EQ(Messages().back(), "Folgende Tabellen enthielten nach dem Löschen noch Records:\r\nKunden -> 4\r\n");
  ExpectWalkCleanedUp("Kunden");
}

TEST_F(TableOverviewSqlTest, StatisticsPerDatabaseKind) {
  form->SetDatabaseKind(dkInterBase);
  presenter.Answer(mrYes);
  form->sbIndexClick(form->sbIndex);
  EXPECT_EQ(Sent(), (std::vector<String>{
                        "select RDB$INDEX_NAME from rdb$indices where RDB$RELATION_NAME = 'KUNDEN'",
                        "SET STATISTICS INDEX RDB$PRIMARY1",
                        "select RDB$INDEX_NAME from rdb$indices where RDB$RELATION_NAME = 'Lager Ort'",
                        "SET STATISTICS INDEX \"idx Lager\"",
                        "select RDB$INDEX_NAME from rdb$indices where RDB$RELATION_NAME = 'MixedCase'",
                        "select RDB$INDEX_NAME from rdb$indices where RDB$RELATION_NAME = 'O\"Brien'"}));

  // The other server takes the name as listed; its errors are ignored.
  form->SetDatabaseKind(dkOracle);
  form->UpdateControls();
  EXPECT_TRUE(form->sbIndex->Visible());
  driver.AddFailure("ANALYZE TABLE Kunden", "table does not exist", -942);
  presenter.Answer(mrYes);
  form->sbIndexClick(form->sbIndex);
  EXPECT_EQ(Messages().back(), "Möchten Sie die Statistik der Indizes der ausgewählten Tabellen (4) neu berechnen?");
  const String rest = " COMPUTE STATISTICS FOR TABLE FOR ALL INDEXES FOR ALL INDEXED COLUMNS";
  EXPECT_EQ(Sent(), (std::vector<String>{"ANALYZE TABLE Kunden" + rest, "ANALYZE TABLE \"Lager Ort\"" + rest,
                                         "ANALYZE TABLE \"MixedCase\"" + rest,
                                         "ANALYZE TABLE \"O\"\"Brien\"" + rest}));
  ExpectWalkCleanedUp("Kunden");

  form->SetDatabaseKind(dkOther);
  form->UpdateControls();
  EXPECT_FALSE(form->sbIndex->Visible());
}

// A walk that fails part of the way leaves no progress window, no disabled
// controls, no record in edit and no open query behind; the error goes on to
// the platform, which shows it.
TEST_F(TableOverviewSqlTest, AFailingWalkCleansUpAndPassesTheErrorOn) {
  driver.AddFailure("count(*) from \"MixedCase\"", "no permission for SELECT access", -551);
  ASSERT_TRUE(Locate("Lager ort"));
  EXPECT_THROW(form->sbTUReadClick(form->sbTURead), Exception);
  ExpectWalkCleanedUp("Lager ort");
  EXPECT_EQ(ListRows(), (std::vector<String>{"Kunden=4", "Lager ort=4", "Mixedcase=", "O\"brien="}));

  form->sbTUMarkInvertClick(form->sbTUMarkInvert);
  presenter.Answer(mrYes);
  EXPECT_THROW(form->sbTUEmptyClick(form->sbTUEmpty), Exception);
  ExpectWalkCleanedUp("Lager ort");

  form->SetDatabaseKind(dkInterBase);
  driver.AddFailure("SET STATISTICS INDEX", "unsuccessful metadata update", -607);
  presenter.Answer(mrYes);
  EXPECT_THROW(form->sbIndexClick(form->sbIndex), Exception);
  ExpectWalkCleanedUp("Lager ort");
}

}  // namespace
