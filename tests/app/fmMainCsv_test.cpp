// The main window's CSV commands against an embedded database: export and
// import of the marked tables with existing and missing files, the import
// log with the fast import's error texts, file names that stay inside the
// chosen folder, a walk that fails, and the export of the SQL result.
#include "app/fmMain.h"

#include "app/uCommonLib.h"
#include "tests/app/MainWindowDbFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

void WriteFile(const String& file, const String& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

class CsvCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    SetFormatSettings(TFormatSettings::German());
    MainWindowTest::SetUp();
    // A test makes its window once it has written the settings the window
    // reads as it starts.
    delete form;
    form = nullptr;
    std::filesystem::create_directory(dir);
    ClosePreviews();
  }
  void MakeForm() {
    form = new TfmMainForm(nullptr);
    form->AfterConstruction();
  }
  void Connect(std::initializer_list<const char*> script) {
    if (!form) MakeForm();
    MainWindowTest::Connect("INTRBASE", CreateDatabase("csv" + std::to_string(++databases) + ".fdb", script));
  }
  // The table list as the open fills it: names capitalized, with their marks.
  void List(std::initializer_list<std::pair<const char*, bool>> tables) {
    TqzMemData* list = form->qzMTableList;
    for (const auto& [name, marked] : tables) {
      list->Append();
      list->FieldByName("Checked")->SetAsInteger(marked ? 1 : 0);
      list->FieldByName("TableName")->SetAsString(CapitalizeName(name));
      list->Post();
    }
  }
  // The folder dialog answered with a file name in dir.
  void AnswerFolder() { presenter.Answer(1, dir + "Kein Dateiname nötig"); }
  std::vector<String> Log() const { return Lines(form->liExportErrors->Items()); }
  // The log as the message that ends an import shows it.
  // After every command: the list is usable again and nothing is left running.
  void ExpectWindowRestored(const String& currentTable) {
    EXPECT_FALSE(form->qzMTableList->ControlsDisabled());
    EXPECT_EQ(form->qzMTableList->FieldByName("TableName")->AsString(), currentTable);
    EXPECT_FALSE(form->Database->InTransaction());
    EXPECT_FALSE(form->tbImpExp->Active());
    EXPECT_EQ(ProgressWindow(), nullptr);
  }

  const String dir = folder.File("out") + "/";
  int databases = 0;
};

const std::initializer_list<const char*> ThreeTables = {
    "create table KUNDEN (ID integer not null primary key, NAME varchar(20))",
    "insert into KUNDEN values (1, 'Meier')",
    "insert into KUNDEN values (2, 'Huber')",
    "create table ARTIKEL (NR integer not null primary key, MENGE integer)",
    "insert into ARTIKEL values (7, 12)",
    "create table ORTE (PLZ varchar(5) not null primary key)",
    "insert into ORTE values ('0815')",
    "create table LEER (X integer)",
};

TEST_F(CsvCommandsTest, ComponentsOfTheCommands) {
  MakeForm();
  EXPECT_EQ(form->tbImpExp->DatabaseName(), "_DataBase_");
  EXPECT_FALSE(form->tbImpExp->AutoCalcFields());
  EXPECT_EQ(form->tbImpExp->UpdateMode(), upWhereKeyOnly);
  EXPECT_EQ(form->liExportErrors->Parent(), form->tsTabRecords);
  EXPECT_FALSE(form->liExportErrors->Visible());
  EXPECT_EQ(form->liExportErrors->Width(), 749);
  EXPECT_EQ(form->liExportErrors->Height(), 57);
}

TEST_F(CsvCommandsTest, ExportAsksOnceForAnExistingFileAndStillWritesTheOthers) {
  Connect(ThreeTables);
  List({{"KUNDEN", true}, {"ARTIKEL", true}, {"LEER", false}, {"ORTE", true}});
  form->qzMTableList->First();
  form->qzMTableList->Next();
  WriteFile(dir + "ARTIKEL.csv", "alt\r\n");
  AnswerFolder();
  presenter.Answer(mrYes);  // header line
  presenter.Answer(mrNo);   // keep ARTIKEL.csv
  form->UpdateControls();
  form->sbTUExport->Click();

  EXPECT_EQ(ReadFile(dir + "KUNDEN.csv"), "\"ID\";NAME\r\n1;Meier\r\n2;Huber\r\n");
  EXPECT_EQ(ReadFile(dir + "ARTIKEL.csv"), "alt\r\n");
  EXPECT_EQ(ReadFile(dir + "ORTE.csv"), "PLZ\r\n\"0815\"\r\n");
  EXPECT_FALSE(FileExists(dir + "LEER.csv"));
  ASSERT_EQ(presenter.Requests().size(), 4u);
  EXPECT_EQ(presenter.Requests()[0].Kind, "OpenDialog");
  EXPECT_EQ(presenter.Requests()[0].Caption, "Bitte wechseln Sie ins Exportverzeichnis...");
  EXPECT_EQ(Messages(), (std::vector<String>{
                            "Soll die Exportdateien als erste Zeile die Feldnamen enthalten?",
                            "Die Datei " + dir + "ARTIKEL.csv existiert bereits. Soll sie überschrieben werden?",
                            "Das Exportieren ist abgeschlossen.",
                        }));
  ExpectWindowRestored("Artikel");

  // Yes replaces the file; without the header line.
  presenter.ClearRequests();
  AnswerFolder();
  presenter.Answer(mrNo);
  for (int i = 0; i < 3; ++i) presenter.Answer(mrYes);
  form->sbTUExportClick(nullptr);
  EXPECT_EQ(ReadFile(dir + "ARTIKEL.csv"), "7;12\r\n");
  EXPECT_EQ(ReadFile(dir + "KUNDEN.csv"), "1;Meier\r\n2;Huber\r\n");
  EXPECT_EQ(Messages().back(), "Das Exportieren ist abgeschlossen.");
}

TEST_F(CsvCommandsTest, ExportReportsFinishedWithoutMarksAndAfterCancel) {
  Connect(ThreeTables);
  // An empty list, then one without a mark: no folder is asked for.
  form->sbTUImportClick(nullptr);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(previews.size(), 1u) << "the empty log's preview";
  EXPECT_TRUE(previews[0].Rows.empty());
  presenter.ClearRequests();
  form->sbTUExportClick(nullptr);
  EXPECT_EQ(Messages(), std::vector<String>{"Das Exportieren ist abgeschlossen."});
  presenter.ClearRequests();
  List({{"KUNDEN", false}});
  form->sbTUExportClick(nullptr);
  ASSERT_EQ(presenter.Requests().size(), 1u);
  EXPECT_EQ(Messages(), std::vector<String>{"Das Exportieren ist abgeschlossen."});

  presenter.ClearRequests();
  form->qzMTableList->Edit();
  form->qzMTableList->FieldByName("Checked")->SetAsInteger(1);
  form->qzMTableList->Post();
  presenter.Answer(0);  // Cancel
  form->sbTUExportClick(nullptr);
  ASSERT_EQ(presenter.Requests().size(), 2u);
  EXPECT_EQ(presenter.Requests()[0].Kind, "OpenDialog");
  EXPECT_EQ(Messages(), std::vector<String>{"Das Exportieren ist abgeschlossen."});
  EXPECT_FALSE(FileExists(dir + "KUNDEN.csv"));
  ExpectWindowRestored("Kunden");
}

TEST_F(CsvCommandsTest, ImportLogsEachTableAndMissingFiles) {
  Connect(ThreeTables);
  List({{"KUNDEN", true}, {"ORTE", true}, {"ARTIKEL", false}});
  form->qzMTableList->Last();
  WriteFile(dir + "KUNDEN.csv", "ID;NAME\r\n3;Schulz\r\n4;\"Maier; Sohn\"\r\n");
  WriteFile(dir + "ARTIKEL.csv", "NR;MENGE\r\n8;1\r\n");
  AnswerFolder();
  presenter.Answer(mrYes);  // header line
  form->UpdateControls();
  form->sbTUImport->Click();

  EXPECT_EQ(presenter.Requests()[0].Caption, "Bitte wechseln Sie ins Importverzeichnis...");
  const std::vector<String> log = Log();
  EXPECT_EQ(Messages(), (std::vector<String>{"Enthalten die Importdatei als erste Zeile die Feldnamen?"}));
  ASSERT_EQ(previews.size(), 1u) << "the log's print preview ends the import";
  EXPECT_EQ(previews[0].Link, form->qzComponentPrinterLinkExportErrors);
  EXPECT_TRUE(previews[0].ShrinkToPageWidth);
  EXPECT_EQ(previews[0].Rows, log) << "one printed row per log line";
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(std::regex_match(log[0], std::regex("KUNDEN: 2 Sätze importiert \\(\\d+ sek \\)"))) << log[0];
  EXPECT_EQ(log[1], "ORTE: Datei nicht gefunden");
  EXPECT_EQ(Rows("select ID, NAME from KUNDEN order by ID"),
            (std::vector<String>{"1|Meier", "2|Huber", "3|Schulz", "4|Maier; Sohn"}));
  EXPECT_EQ(Rows("select count(*) from ARTIKEL"), std::vector<String>{"1"}) << "an unmarked table is left alone";
  ExpectWindowRestored("Artikel");

  // A cancelled folder dialog imports nothing; the log starts afresh.
  presenter.ClearRequests();
  presenter.Answer(0);
  form->sbTUImportClick(nullptr);
  EXPECT_EQ(presenter.Requests().size(), 1u);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Rows("select count(*) from KUNDEN"), std::vector<String>{"4"});
}

TEST_F(CsvCommandsTest, ImportModeSetting) {
  for (const auto& [value, fast] : std::vector<std::pair<const char*, bool>>{
           {nullptr, false}, {"0", false}, {"1", true}, {"ja", true}}) {
    if (value) WriteSetting("Common", "ImportMax", value);
    MakeForm();
    EXPECT_EQ(form->ImportMax(), fast) << (value ? value : "missing");
    delete form;
    form = nullptr;
  }
}

TEST_F(CsvCommandsTest, FastImportLogsItsDistinctErrorTextsAndAMemoTableFallsBack) {
  WriteSetting("Common", "ImportMax", "1");
  Connect({"create table NAMEN (ID integer not null primary key, NAME varchar(5))",
           "create table NOTIZEN (ID integer not null primary key, TXT blob sub_type text)",
           "insert into NOTIZEN values (1, 'alt')"});
  ASSERT_TRUE(form->ImportMax());
  List({{"NAMEN", true}, {"NOTIZEN", true}});
  // Two values too long by the same amount fail with the same text.
  WriteFile(dir + "NAMEN.csv", "1;kurz\r\n2;zulanger\r\n3;auchlang\r\n");
  WriteFile(dir + "NOTIZEN.csv", "1;doppelt\r\n2;neu\r\n");
  AnswerFolder();
  presenter.Answer(mrNo);  // no header line
  presenter.Answer(mrOk);  // two NAMEN rows failed
  presenter.Answer(mrOk);  // one NOTIZEN row failed
  form->sbTUImportClick(nullptr);

  EXPECT_EQ(Messages(), (std::vector<String>{"Enthalten die Importdatei als erste Zeile die Feldnamen?",
                                             "Achtung. Es konnten 2 Records nicht importiert werden!",
                                             "Achtung. Es konnten 1 Records nicht importiert werden!"}));
  const std::vector<String> log = Log();
  ASSERT_FALSE(previews.empty());
  EXPECT_EQ(previews.back().Rows, log);
  ASSERT_EQ(log.size(), 3u) << "one error text for NAMEN, none for the record-by-record import";
  EXPECT_TRUE(log[0].starts_with("NAMEN: 1 Sätze importiert (")) << log[0];
  EXPECT_TRUE(log[1].starts_with(" ")) << log[1];
  EXPECT_NE(log[1].find("truncation"), String::npos) << log[1];
  EXPECT_EQ(log[1].find("\r\n"), String::npos) << log[1];
  EXPECT_TRUE(log[2].starts_with("NOTIZEN: 1 Sätze importiert (")) << log[2];
  EXPECT_EQ(Rows("select ID, NAME from NAMEN"), std::vector<String>{"1|kurz"});
  EXPECT_EQ(Rows("select ID, TXT from NOTIZEN order by ID"), (std::vector<String>{"1|alt", "2|neu"}));
  ExpectWindowRestored("Notizen");
}

TEST_F(CsvCommandsTest, FileNamesOfTablesStayInTheChosenFolder) {
  struct Case {
    const char* table;
    const char* file;
  };
  for (const Case& c : std::vector<Case>{{"Kunden", "KUNDEN.csv"},
                                         {"A.b", "A.B.csv"},
                                         {"a/b", "A_B.csv"},
                                         {"a\\b", "A_B.csv"},
                                         {"../c", "___C.csv"},
                                         {"..", "__.csv"},
                                         {"a...b", "A___B.csv"},
                                         {"x\ty\r", "X_Y_.csv"},
                                         {"Straße", "STRAßE.csv"}})
    EXPECT_EQ(TfmMainForm::TableCsvFileName("/ziel/", c.table), String("/ziel/") + c.file) << c.table;

  Connect({"create table \"A/B\" (ID integer)", "insert into \"A/B\" values (1)",
           "create table \"../C\" (ID integer)", "insert into \"../C\" values (2)"});
  List({{"A/B", true}, {"../C", true}});
  AnswerFolder();
  presenter.Answer(mrNo);
  form->sbTUExportClick(nullptr);
  EXPECT_EQ(ReadFile(dir + "A_B.csv"), "1\r\n");
  EXPECT_EQ(ReadFile(dir + "___C.csv"), "2\r\n");
  EXPECT_FALSE(FileExists(folder.File("C.csv")));
  EXPECT_FALSE(std::filesystem::exists(dir + "A"));

  // The import reads the same files back.
  form->Database->Execute("delete from \"A/B\"");
  form->Database->Execute("delete from \"../C\"");
  WriteFile(folder.File("C.csv"), "99\r\n");
  AnswerFolder();
  presenter.Answer(mrNo);
  form->sbTUImportClick(nullptr);
  EXPECT_EQ(Rows("select ID from \"A/B\""), std::vector<String>{"1"});
  EXPECT_EQ(Rows("select ID from \"../C\""), std::vector<String>{"2"});
}

// A table made with a quoted name in mixed case is listed with one capital;
// the commands reach it by the catalogue's spelling, the file keeps the name
// in capitals. Both imports, record by record and fast, write into it.
TEST_F(CsvCommandsTest, AMixedCaseTableIsExportedAndImportedByItsCatalogueSpelling) {
  for (const bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "fast import" : "record-by-record import");
    delete form;
    form = nullptr;
    WriteSetting("Common", "ImportMax", fast ? "1" : "0");
    std::filesystem::remove(dir + "MIXEDCASE.csv");
    Connect({"create table \"MixedCase\" (ID integer not null primary key, \"Wert\" varchar(10))",
             "insert into \"MixedCase\" values (1, 'eins')", "insert into \"MixedCase\" values (2, 'zwei')"});
    ASSERT_EQ(form->ImportMax(), fast);
    List({{"MixedCase", true}});
    AnswerFolder();
    presenter.Answer(mrYes);  // header line
    form->sbTUExportClick(nullptr);
    EXPECT_EQ(Messages(), (std::vector<String>{"Soll die Exportdateien als erste Zeile die Feldnamen enthalten?",
                                               "Das Exportieren ist abgeschlossen."}));
    EXPECT_EQ(ReadFile(dir + "MIXEDCASE.csv"), "\"ID\";Wert\r\n1;eins\r\n2;zwei\r\n");
    ExpectWindowRestored("Mixedcase");

    form->Database->Execute("delete from \"MixedCase\"");
    presenter.ClearRequests();
    AnswerFolder();
    presenter.Answer(mrYes);  // header line
    form->sbTUImportClick(nullptr);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_TRUE(std::regex_match(Log()[0], std::regex("MIXEDCASE: 2 Sätze importiert \\(\\d+ sek \\)"))) << Log()[0];
    EXPECT_EQ(Rows("select ID, \"Wert\" from \"MixedCase\" order by ID"), (std::vector<String>{"1|eins", "2|zwei"}));
    ExpectWindowRestored("Mixedcase");
    presenter.ClearRequests();
  }
}

TEST_F(CsvCommandsTest, AWalkThatFailsLeavesTheWindowUsable) {
  for (bool import : {false, true}) {
    SCOPED_TRACE(import ? "import" : "export");
    delete form;
    form = nullptr;
    Connect(ThreeTables);
    List({{"KUNDEN", true}, {"FEHLT", true}, {"ORTE", true}});
    form->qzMTableList->Last();
    WriteFile(dir + "KUNDEN.csv", "5;Neu\r\n");
    WriteFile(dir + "FEHLT.csv", "1\r\n");
    std::filesystem::remove(dir + "ORTE.csv");
    AnswerFolder();
    presenter.Answer(mrNo);   // no header line
    presenter.Answer(mrYes);  // overwrite KUNDEN.csv
    if (import)
      EXPECT_THROW(form->sbTUImportClick(nullptr), std::exception);
    else
      EXPECT_THROW(form->sbTUExportClick(nullptr), std::exception);
    ExpectWindowRestored("Orte");
    // The command ended at the table that failed.
    EXPECT_FALSE(FileExists(dir + "ORTE.csv"));
    if (import) {
      ASSERT_EQ(Log().size(), 1u);
      EXPECT_TRUE(Log()[0].starts_with("KUNDEN: 1 Sätze importiert (")) << Log()[0];
      EXPECT_EQ(Rows("select count(*) from KUNDEN"), std::vector<String>{"3"}) << "the first table was committed";
    } else {
      EXPECT_EQ(ReadFile(dir + "KUNDEN.csv"), "1;Meier\r\n2;Huber\r\n");
    }
    presenter.ClearRequests();
  }
}

TEST_F(CsvCommandsTest, SqlResultExport) {
  Connect(ThreeTables);
  const String file = dir + "SQLExport.csv";
  form->quSQL->SQL()->SetText("insert into KUNDEN values (3, 'Neu')");
  form->quSQL->ExecSQL();
  form->sbSQLExportClick(nullptr);
  EXPECT_TRUE(presenter.Requests().empty()) << "nothing to export without a result";
  EXPECT_EQ(Rows("select count(*) from KUNDEN"), std::vector<String>{"3"}) << "the statement did not run again";
  form->Database->Execute("delete from KUNDEN where ID = 3");

  form->quSQL->SQL()->SetText("select ID, NAME from KUNDEN order by ID");
  form->quSQL->Open();
  form->quSQL->Last();
  form->UpdateControls();
  ASSERT_TRUE(form->sbSQLExport->Enabled());
  presenter.Answer(1, file);
  presenter.Answer(mrYes);
  form->sbSQLExport->Click();
  EXPECT_EQ(ReadFile(file), "\"ID\";NAME\r\n1;Meier\r\n2;Huber\r\n");
  EXPECT_EQ(presenter.Requests()[0].Caption, "Exporiteren ...");
  EXPECT_EQ(form->OpenDialog->FileName(), file);
  EXPECT_EQ(Messages(), (std::vector<String>{"Soll die Exportdateien als erste Zeile die Feldnamen enthalten?",
                                             "Das Exportieren ist abgeschlossen."}));
  EXPECT_TRUE(form->quSQL->Bof());
  EXPECT_FALSE(form->quSQL->ControlsDisabled());

  struct Case {
    int dialog;                   // 0 cancels the file dialog
    std::vector<int> answers;     // header, overwrite
    const char* expectedFile;     // the file afterwards
    std::vector<String> messages;
  };
  const String overwrite = "Die Datei " + file + " existiert bereits. Soll sie überschrieben werden?";
  const String header = "Soll die Exportdateien als erste Zeile die Feldnamen enthalten?";
  for (const Case& c : std::vector<Case>{
           {0, {}, "alt", {}},
           {1, {mrNo, mrNo}, "alt", {header, overwrite}},
           {1, {mrNo, mrYes}, "1;Meier\r\n2;Huber\r\n", {header, overwrite, "Das Exportieren ist abgeschlossen."}},
       }) {
    WriteFile(file, "alt");
    presenter.ClearRequests();
    presenter.Answer(c.dialog, file);
    for (int a : c.answers) presenter.Answer(a);
    form->sbSQLExport->Click();
    EXPECT_EQ(ReadFile(file), c.expectedFile);
    EXPECT_EQ(Messages(), c.messages);
  }

  // A file that cannot be written.
  presenter.ClearRequests();
  presenter.Answer(1, folder.File("fehlt/SQLExport.csv"));
  presenter.Answer(mrNo);
  form->sbSQLExport->Click();
  EXPECT_EQ(Messages().back(), "Der Export konnte nicht durchgeführt werden.");
  EXPECT_FALSE(form->quSQL->ControlsDisabled());
  EXPECT_EQ(ProgressWindow(), nullptr);
}

}  // namespace
