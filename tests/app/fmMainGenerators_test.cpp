// The main window's generator page: the list read from an embedded database
// (64-bit values, names that need quoting), setting checked and selected
// generators, the refusal of a value that is no integer, the export file, the
// statements sent, and the Oracle and other branches.
#include "app/fmMain.h"

#include "platform/db/RecordingDriver.h"
#include "tests/app/MainWindowDbFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class GeneratorPageTest : public MainWindowTest {
 protected:
  // The window's connection on a fresh embedded database made by the script.
  void Connect(std::initializer_list<const char*> script) { Open("INTRBASE", CreateDatabase("gen.fdb", script)); }
  void Open(const String& driver, const String& path) { MainWindowTest::Connect(driver, path); }
  std::vector<String> Items() const {
    std::vector<String> items;
    for (int i = 0; i < form->liGen->Items()->Count(); ++i) items.push_back((*form->liGen->Items())[i]);
    return items;
  }
  int IndexOf(const String& item) const { return form->liGen->Items()->IndexOf(item); }
  // The generator's value as the server has it now.
  Int64 Value(const String& quotedName) {
    TQuery q(nullptr);
    q.SetDatabaseName("_DataBase_");
    q.SQL()->SetText("select GEN_ID(" + quotedName + ", 0) from RDB$DATABASE");
    q.Open();
    return q.Fields()->Fields(0)->AsLargeInt();
  }
};

const std::initializer_list<const char*> kGenerators = {
    "create generator GEN_B", "set generator GEN_B to 12", "create generator GEN_A", "set generator GEN_A to 5",
    // above what 32 bits hold
    "create generator BIG", "set generator BIG to 5000000000",
    // two generators whose names differ only in case, and names that must be quoted
    "create generator \"gen_low\"", "set generator \"gen_low\" to 7", "create generator GEN_LOW",
    "set generator GEN_LOW to 8", "create generator \"Mein \"\"Gen\"\" (x)\"", "set generator \"Mein \"\"Gen\"\" (x)\" to -3"};

}  // namespace

TEST_F(GeneratorPageTest, PageLayout) {
  EXPECT_EQ(form->laGenValue->Caption(), "Neuer Wert für");
  EXPECT_EQ(form->sbSetGen->Caption(), "Setzen");
  EXPECT_EQ(form->sbSetGen->Layout(), blGlyphRight);
  EXPECT_FALSE(form->sbSetGen->Glyph()->Empty());
  EXPECT_EQ(form->sbGenExport->Caption(), "Export");
  EXPECT_EQ(form->spGetGen->Caption(), "Aktualisiere");
  EXPECT_TRUE(form->liGen->Sorted());
  EXPECT_EQ(form->liGen->Parent(), form->tsGenerator);
  EXPECT_EQ(form->edGenValue->Parent(), form->paGenTop);
  EXPECT_FALSE(form->tsGenerator->TabVisible());
}

TEST_F(GeneratorPageTest, ListsEveryGeneratorWithItsSixtyFourBitValue) {
  Connect(kGenerators);
  form->SetDatabaseKind(dkInterBase);
  form->FillGeneratorList();
  EXPECT_TRUE(form->tsGenerator->TabVisible());
  EXPECT_EQ(Items(), (std::vector<String>{"BIG (5000000000)", "GEN_A (5)", "GEN_B (12)", "gen_low (7)",
                                          "GEN_LOW (8)", "Mein \"Gen\" (x) (-3)"}));
  for (TControl* c : std::initializer_list<TControl*>{form->sbSetGen, form->spGetGen, form->sbGenExport,
                                                      form->edGenValue})
    EXPECT_TRUE(c->Enabled()) << c->Name();
  EXPECT_TRUE(Messages().empty());
}

TEST_F(GeneratorPageTest, SetsTheCheckedGeneratorsOrElseTheSelectedOne) {
  Connect(kGenerators);
  form->SetDatabaseKind(dkInterBase);
  form->FillGeneratorList();

  form->liGen->SetChecked(IndexOf("GEN_A (5)"), true);
  form->liGen->SetChecked(IndexOf("gen_low (7)"), true);
  form->liGen->SetChecked(IndexOf("Mein \"Gen\" (x) (-3)"), true);
  form->liGen->SetItemIndex(IndexOf("GEN_B (12)"));
  form->edGenValue->SetText("10");
  form->sbSetGenClick(form->sbSetGen);
  EXPECT_EQ(Messages(), std::vector<String>{"Die ausgewählten Generatoren wurden auf 10 gesetzt."});
  EXPECT_EQ(Value("GEN_A"), 10);
  EXPECT_EQ(Value("\"gen_low\""), 10);
  EXPECT_EQ(Value("GEN_LOW"), 8) << "the name in capitals is another generator";
  EXPECT_EQ(Value("\"Mein \"\"Gen\"\" (x)\""), 10);
  EXPECT_EQ(Value("GEN_B"), 12) << "with checks, the selection is not set";
  // The list shows the new values at once and keeps the marks.
  EXPECT_EQ(Items(), (std::vector<String>{"BIG (5000000000)", "GEN_A (10)", "GEN_B (12)", "gen_low (10)",
                                          "GEN_LOW (8)", "Mein \"Gen\" (x) (10)"}));
  for (const char* item : {"GEN_A (10)", "gen_low (10)", "Mein \"Gen\" (x) (10)"})
    EXPECT_TRUE(form->liGen->Checked(IndexOf(item))) << item;
  EXPECT_FALSE(form->liGen->Checked(IndexOf("GEN_B (12)")));

  // Without checks only the selected one; a value beyond 32 bits, typed in hexadecimal.
  for (int i = 0; i < form->liGen->Items()->Count(); ++i) form->liGen->SetChecked(i, false);
  presenter.ClearRequests();
  form->liGen->SetItemIndex(IndexOf("BIG (5000000000)"));
  form->edGenValue->SetText("$200000000");
  form->sbSetGenClick(form->sbSetGen);
  EXPECT_EQ(Messages(),
            std::vector<String>{"Der Wert des Generators BIG wurde erfolgreich auf 8589934592 gesetzt."});
  EXPECT_EQ(Value("BIG"), 8589934592);
  EXPECT_EQ(form->liGen->ItemIndex(), IndexOf("BIG (8589934592)"));
  EXPECT_EQ(Value("GEN_A"), 10);

  // "Aktualisiere" reads the values again and drops the marks.
  form->liGen->SetChecked(IndexOf("GEN_B (12)"), true);
  form->spGetGenClick(form->spGetGen);
  EXPECT_EQ(Items()[0], "BIG (8589934592)");
  for (int i = 0; i < form->liGen->Items()->Count(); ++i) EXPECT_FALSE(form->liGen->Checked(i));
}

TEST_F(GeneratorPageTest, AValueThatIsNoIntegerSetsNothing) {
  Connect(kGenerators);
  form->SetDatabaseKind(dkInterBase);
  form->FillGeneratorList();
  form->liGen->SetChecked(IndexOf("GEN_A (5)"), true);
  for (const char* typed : {"1x", "10; delete from RDB$GENERATORS", "99999999999999999999", "1.5"}) {
    presenter.ClearRequests();
    form->edGenValue->SetText(typed);
    form->sbSetGenClick(form->sbSetGen);
    EXPECT_EQ(Messages(),
              std::vector<String>{"Der Wert " + String(typed) + " ist keine ganze Zahl und wurde nicht gesetzt."});
  }
  EXPECT_EQ(Value("GEN_A"), 5);
  // An empty edit, or nothing checked or selected, does nothing at all.
  presenter.ClearRequests();
  form->edGenValue->SetText("");
  form->sbSetGenClick(form->sbSetGen);
  form->liGen->SetChecked(IndexOf("GEN_A (5)"), false);
  form->liGen->SetItemIndex(-1);
  form->edGenValue->SetText("3");
  form->sbSetGenClick(form->sbSetGen);
  EXPECT_TRUE(presenter.Requests().empty());
  EXPECT_EQ(Value("GEN_A"), 5);
}

TEST_F(GeneratorPageTest, AGeneratorThatCannotBeSetIsReportedByName) {
  Connect(kGenerators);
  form->SetDatabaseKind(dkInterBase);
  form->FillGeneratorList();
  {
    TQuery drop(nullptr);
    drop.SetDatabaseName("_DataBase_");
    drop.SQL()->SetText("drop generator GEN_B");
    drop.ExecSQL();
  }
  form->liGen->SetChecked(IndexOf("GEN_A (5)"), true);
  form->liGen->SetChecked(IndexOf("GEN_B (12)"), true);
  form->edGenValue->SetText("4");
  form->sbSetGenClick(form->sbSetGen);
  EXPECT_EQ(Messages(), std::vector<String>{"Folgende Fehler sind aufgetreten: \rGEN_B konnte nicht gesetzt werden\r"});
  EXPECT_EQ(presenter.Requests().back().Caption, "Error");
  EXPECT_EQ(Value("GEN_A"), 4) << "what could be set stays set";
  EXPECT_GE(IndexOf("GEN_B (12)"), 0);

  presenter.ClearRequests();
  for (int i = 0; i < form->liGen->Items()->Count(); ++i) form->liGen->SetChecked(i, false);
  form->liGen->SetItemIndex(IndexOf("GEN_B (12)"));
  form->sbSetGenClick(form->sbSetGen);
  EXPECT_EQ(Messages(), std::vector<String>{"Der Wert des Generators GEN_B konnte nicht gesetzt werden."});
  EXPECT_GE(IndexOf("GEN_B (12)"), 0);
}

TEST_F(GeneratorPageTest, ExportWritesNameBlankSemicolonValueLines) {
  Connect({"create generator GEN_A", "set generator GEN_A to 5", "create generator GEN_B",
           "set generator GEN_B to 12", "create generator BIG", "set generator BIG to 5000000000",
           "create generator \"A(1)\"", "set generator \"A(1)\" to 2"});
  form->SetDatabaseKind(dkInterBase);
  form->FillGeneratorList();
  const String file = folder.File("Generators.csv");
  presenter.Answer(mrOk, file);
  presenter.Answer(mrOk);
  form->sbGenExportClick(form->sbGenExport);
  EXPECT_EQ(ReadFile(file), "A(1) ;2\r\nBIG ;5000000000\r\nGEN_A ;5\r\nGEN_B ;12\r\n");
  EXPECT_EQ(presenter.Requests()[0].Kind, "OpenDialog");
  EXPECT_EQ(presenter.Requests()[0].Caption, "Exporiteren ...");
  EXPECT_EQ(Messages(), std::vector<String>{"Das Exportieren ist abgeschlossen."});

  // An existing file: No keeps it, Yes replaces it.
  std::ofstream(file, std::ios::binary) << "old";
  presenter.ClearRequests();
  presenter.Answer(mrOk, file);
  presenter.Answer(mrNo);
  form->sbGenExportClick(form->sbGenExport);
  EXPECT_EQ(ReadFile(file), "old");
  EXPECT_EQ(Messages(),
            std::vector<String>{"Die Datei " + file + " existiert bereits. Soll sie überschrieben werden?"});
  presenter.Answer(mrOk, file);
  presenter.Answer(mrYes);
  presenter.Answer(mrOk);
  form->sbGenExportClick(form->sbGenExport);
  EXPECT_EQ(ReadFile(file), "A(1) ;2\r\nBIG ;5000000000\r\nGEN_A ;5\r\nGEN_B ;12\r\n");

  // Cancel writes nothing.
  presenter.ClearRequests();
  const String other = folder.File("other.csv");
  form->sbGenExportClick(form->sbGenExport);
  EXPECT_FALSE(FileExists(other));
  EXPECT_TRUE(Messages().empty());
}

// The statements as the server receives them: plain names as they stand,
// others quoted, the value as a decimal number.
TEST_F(GeneratorPageTest, StatementsSent) {
  TRecordingDriver driver("GENREC");
  RegisterDbDriver(&driver);
  using R = TRecordingDriver;
  driver.AddResult("GEN_ID(", {{R::Column("GEN_ID", TDbType::Largeint)}, {{TDbValue::Int(Int64(1) << 40)}}});
  driver.AddResult("RDB$Generator_Name from", {{R::Column("RDB$GENERATOR_NAME", TDbType::VarChar, 31)},
                                               {{TDbValue::Text("GEN_A")}, {TDbValue::Text("my \"gen\"")}}});
  Open("GENREC", "");
  form->SetDatabaseKind(dkInterBase);
  form->FillGeneratorList();
  EXPECT_EQ(Items(), (std::vector<String>{"GEN_A (1099511627776)", "my \"gen\" (1099511627776)"}));
  form->liGen->SetChecked(0, true);
  form->liGen->SetChecked(1, true);
  form->edGenValue->SetText(" 0x10");
  form->sbSetGenClick(form->sbSetGen);
  std::vector<String> statements = driver.Statements();
  for (String& sql : statements) sql = TrimRight(sql);
  EXPECT_EQ(statements,
            (std::vector<String>{
                "select RDB$Generator_Name from RDB$GENERATORS where (RDB$System_FLAG = 0 or RDB$System_FLAG is null)",
                "select GEN_ID(GEN_A,0) from RDB$GENERATORS where RDB$Generator_Name = 'GEN_A'",
                "select GEN_ID(\"my \"\"gen\"\"\",0) from RDB$GENERATORS where RDB$Generator_Name = 'my \"gen\"'",
                "set generator GEN_A to 16", "set generator \"my \"\"gen\"\"\" to 16"}));
  form->Database->Close();
  UnregisterDbDriver(&driver);
}

TEST_F(GeneratorPageTest, OracleListsSequenceNamesOnlyAndOtherDriversHideThePage) {
  TRecordingDriver driver("GENORA");
  RegisterDbDriver(&driver);
  using R = TRecordingDriver;
  driver.AddResult("user_sequences", {{R::Column("SEQUENCE_NAME", TDbType::VarChar, 30)},
                                      {{TDbValue::Text("SEQ_B")}, {TDbValue::Text("SEQ_A")}}});
  Open("GENORA", "");
  form->SetDatabaseKind(dkOracle);
  form->FillGeneratorList();
  EXPECT_TRUE(form->tsGenerator->TabVisible());
  EXPECT_EQ(Items(), (std::vector<String>{"SEQ_A", "SEQ_B"}));
  ASSERT_EQ(driver.Statements().size(), 1u);
  EXPECT_EQ(TrimRight(driver.Statements()[0]), "Select sequence_name From user_sequences");
  for (TControl* c : std::initializer_list<TControl*>{form->sbSetGen, form->spGetGen, form->sbGenExport,
                                                      form->edGenValue})
    EXPECT_FALSE(c->Enabled()) << c->Name();

  driver.ClearRecords();
  form->SetDatabaseKind(dkOther);
  form->FillGeneratorList();
  EXPECT_FALSE(form->tsGenerator->TabVisible());
  EXPECT_TRUE(driver.Statements().empty());
  EXPECT_FALSE(form->sbSetGen->Enabled());
  form->Database->Close();
  UnregisterDbDriver(&driver);
}

TEST_F(GeneratorPageTest, AnErrorWhileReadingHidesThePageSilently) {
  TRecordingDriver driver("GENFAIL");
  RegisterDbDriver(&driver);
  using R = TRecordingDriver;
  driver.AddResult("RDB$Generator_Name from",
                   {{R::Column("RDB$GENERATOR_NAME", TDbType::VarChar, 31)}, {{TDbValue::Text("GEN_A")}}});
  driver.AddFailure("GEN_ID(", "no permission for USAGE access to GENERATOR GEN_A", -551);
  Open("GENFAIL", "");
  form->SetDatabaseKind(dkInterBase);
  form->FillGeneratorList();
  EXPECT_FALSE(form->tsGenerator->TabVisible());
  EXPECT_FALSE(form->quFind->Active());
  EXPECT_TRUE(presenter.Requests().empty());
  form->Database->Close();
  UnregisterDbDriver(&driver);
}
