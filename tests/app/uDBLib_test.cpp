// CSV export of a Firebird table and of an in-memory dataset against fixture
// files; import by the fast and the record-by-record path with bad values,
// failing rows, a last line without line break and a cancelled run; SQL quoting.
#include "TestData.h"
#include "app/uDBLib.h"

#include "app/uCommonLib.h"
#include "app/uExportHelpLib.h"
#include "memdata/qzmdaset.h"
#include "tests/app/AppDbFixture.h"
#include "tests/support/DataSetFields.h"

namespace {

String Fixture(const char* name) { return AppDbTest::ReadFile(String(KORVADA_TEST_DATA) + "/" + name); }

// Id (integer), Name (string 20), Amount (float) in memory.
struct MemData {
  TComponent owner{nullptr};
  TqzMemData* ds = new TqzMemData(&owner);
  TIntegerField* id = AddField<TIntegerField>(ds, &owner, "Id");
  TStringField* name = AddField<TStringField>(ds, &owner, "Name", 20);
  TFloatField* amount = AddField<TFloatField>(ds, &owner, "Amount");
  std::vector<String> Rows() {
    std::vector<String> rows;
    for (ds->First(); !ds->Eof(); ds->Next())
      rows.push_back((id->IsNull() ? String("<null>") : id->AsString()) + "|" + name->AsString() + "|" +
                     (amount->IsNull() ? String("<null>") : amount->AsString()));
    return rows;
  }
};

class DBLibTest : public AppDbTest {};

}  // namespace

TEST(SqlQuote, LiteralsAndIdentifiers) {
  const std::vector<std::pair<String, String>> literals = {
      {"", "''"}, {"abc", "'abc'"}, {"O'Brien", "'O''Brien'"}, {"''", "''''''"}, {"a\"b", "'a\"b'"}};
  for (const auto& [text, expected] : literals) EXPECT_EQ(SqlQuoteString(text), expected);
  struct Case {
    const char* name;
    bool foldsCase;
    const char* expected;
  };
  const std::vector<Case> names = {
      {"KUNDE", false, "KUNDE"},         {"RDB$X_1", false, "RDB$X_1"}, {"Mixed Case", false, "\"Mixed Case\""},
      {"lower", false, "\"lower\""},     {"lower", true, "lower"},      {"1ABC", false, "\"1ABC\""},
      {"A\"B", false, "\"A\"\"B\""},     {"_X", true, "\"_X\""},        {"", false, "\"\""},
      {"GRÖSSE", false, "\"GRÖSSE\""},
  };
  for (const auto& c : names) EXPECT_EQ(SqlQuoteIdentifier(c.name, c.foldsCase), c.expected) << c.name;
}

TEST_F(DBLibTest, ExportOfATableMatchesTheFixtureByteForByte) {
  OpenDatabase({
      "create table KUNDE (ID integer not null primary key, NAME varchar(40), CODE varchar(10), "
      "PRICE double precision, BORN date, BIG bigint)",
      "insert into KUNDE values (1, 'Anna', '0815', 10.5, '2003-02-01', 9007199254740993)",
      "insert into KUNDE values (2, 'Semi;colon \"q\"', 'id', null, null, null)",
      "insert into KUNDE values (3, 'Zeile1' || ascii_char(13) || ascii_char(10) || 'Zeile2', '', -1.25, "
      "'1999-12-31', -5)",
      "insert into KUNDE values (4, 'trail  ', null, 0, null, null)",
  });
  TTable table(nullptr);
  table.SetDatabaseName("_DataBase_");
  table.SetTableName("KUNDE");
  const String file = folder.File("KUNDE");  // no extension: ".csv" is added
  EXPECT_TRUE(ExportDataSetToCsv(&table, file, true, "Export KUNDE.csv", 0, true));
  EXPECT_EQ(ReadFile(file + ".csv"), Fixture("kunde.csv"));
  EXPECT_EQ(ProgressWindow(), nullptr);

  // A record limit, no header, and the hidden fields left out unless all are asked for.
  table.Fields()->FieldByName("CODE")->SetVisible(false);
  const String limited = folder.File("two.txt");
  EXPECT_TRUE(ExportDataSetToCsv(&table, limited, false, "", 2, false));
  EXPECT_EQ(ReadFile(limited), "1;Anna;10,5;01.02.2003;9007199254740993\r\n"
                               "2;\"Semi;colon \"\"q\"\"\";;;\r\n");
  EXPECT_FALSE(ExportDataSetToCsv(&table, folder.File("missing/dir/x.csv"), true, "Export", 0, true));
  EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST(DBLibMemData, ExportSkipsTheRecordNumberField) {
  SetFormatSettings(TFormatSettings::German());
  MemData m;
  m.ds->Open();
  m.ds->AppendRecord({Variant(), 1, "Anna", 2.5});
  m.ds->AppendRecord({Variant(), 2, "", 0.0});
  m.ds->AppendRecord({Variant(), 3, "x;y", -0.125});
  TTempFolder folder;
  const String file = folder.File("MEM.csv");
  EXPECT_TRUE(ExportDataSetToCsv(m.ds, file, true, "", 0, true));
  EXPECT_EQ(AppDbTest::ReadFile(file), Fixture("memdata.csv"));
}

// An export of some megabytes comes out whole and in order, line for line
// what the field quoting gives.
TEST(DBLibMemData, ALargeExportWritesEveryLineInOrder) {
  SetFormatSettings(TFormatSettings::German());
  MemData m;
  m.ds->Open();
  String expected = "\"Id\";Name;Amount\r\n";
  for (int i = 0; i < 120000; ++i) {
    const String name =
        i % 5 == 0 ? String() : String(static_cast<size_t>(i % 20), static_cast<char>('a' + i % 26)) + (i % 7 ? "" : ";");
    m.ds->AppendRecord({Variant(), i, name, i * 0.25});
    expected += IntToStr(i) + ";" + CsvQuoteField(name) + ";" + FloatToStr(i * 0.25) + "\r\n";
  }
  TTempFolder folder;
  const String file = folder.File("BIG.csv");
  EXPECT_TRUE(ExportDataSetToCsv(m.ds, file, true, "", 0, true));
  const String written = AppDbTest::ReadFile(file);
  EXPECT_GT(written.size(), size_t{2} << 20);
  const auto differs = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first;
  EXPECT_TRUE(written == expected) << "the file differs from byte " << differs - written.begin();
}

TEST_F(DBLibTest, FastImportReportsABadValueAndAFailedRowAndLosesNothingElse) {
  OpenDatabase({"create table IMP (ID integer not null primary key, NAME varchar(20), PRICE double precision, "
                "BORN date, BIG bigint, OK boolean)"});
  const String file = WriteFile("IMP.csv",
                                "ID;NAME;PRICE;BORN;BIG;OK\r\n"
                                "1;Anna;10,5;01.02.2003;9007199254740993;True\r\n"
                                "2;Bruno;abc;;;\r\n"
                                "1;Dup;1;;;False\r\n"
                                "3;\"Semi;colon\";;;;;extra;fields\r\n"
                                "4;Last;2,5;31.12.1999;-7;False");
  presenter.Answer(mrOk);  // go on after the bad value
  TTable table(nullptr);
  table.SetDatabaseName("_DataBase_");
  table.SetTableName("IMP");
  TStringList errors;
  errors.SetSorted(true);
  errors.SetDuplicates(dupIgnore);
  EXPECT_EQ(ImportCsvToTable(&table, file, true, &errors, "ImportMax IMP.csv"), 4);
  EXPECT_EQ(ProgressWindow(), nullptr);
  EXPECT_EQ(Rows("select ID, NAME, PRICE, BORN, BIG, OK from IMP order by ID"),
            (std::vector<String>{"1|Anna|10,5|01.02.2003|9007199254740993|True", "2|Bruno|<null>|<null>|<null>|<null>",
                                 "3|Semi;colon|<null>|<null>|<null>|<null>", "4|Last|2,5|31.12.1999|-7|False"}));
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0], "Fehler in Zeile 1\r'abc' is not a valid floating point value");
  EXPECT_EQ(presenter.Requests()[0].Buttons, mbOKCancel);
  EXPECT_EQ(Messages()[1], "Achtung. Es konnten 1 Records nicht importiert werden!");
  ASSERT_EQ(errors.Count(), 1) << errors.Text();
  EXPECT_EQ(errors[0].find("\r\n"), String::npos);
  EXPECT_NE(errors[0].find("PRIMARY"), String::npos) << errors[0];

  // The same failure twice gives one entry in a list that ignores duplicates.
  errors.Clear();
  presenter.ClearRequests();
  const String dups = WriteFile("DUP.csv", "1;a;;;;\r\n1;b;;;;\r\n");
  EXPECT_EQ(ImportCsvToTable(&table, dups, false, &errors, ""), 0);
  EXPECT_EQ(errors.Count(), 1);
  EXPECT_EQ(Messages(), std::vector<String>{"Achtung. Es konnten 2 Records nicht importiert werden!"});
}

TEST_F(DBLibTest, TableWithAMemoImportsRecordByRecord) {
  OpenDatabase({"create table MEMO (ID integer not null primary key, NAME varchar(20), QTY integer, "
                "NOTE blob sub_type text)"});
  const String file = WriteFile("MEMO.csv",
                                "ID;NAME;QTY;NOTE\r\n"
                                "1;Anna;5;\"multi\nline\"\r\n"
                                "2;Bruno;zwei;plain\r\n"
                                "3;;;\r\n"
                                "3;Dup;1;x\r\n"
                                "4;Last;7;end");
  presenter.Answer(mrOk);
  TTable table(nullptr);
  table.SetDatabaseName("_DataBase_");
  table.SetTableName("MEMO");
  TStringList errors;
  EXPECT_EQ(ImportCsvToTable(&table, file, true, &errors, "Import MEMO.csv"), 4);
  EXPECT_EQ(errors.Count(), 0);
  table.Close();
  EXPECT_EQ(Rows("select ID, NAME, QTY, NOTE from MEMO order by ID"),
            (std::vector<String>{"1|Anna|5|multi\r\nline", "2|Bruno|<null>|plain", "3|<null>|<null>|<null>", "4|Last|7|end"}));
  EXPECT_EQ(Messages(), (std::vector<String>{"Fehler in Zeile 1\r'zwei' is not a valid integer value for field 'QTY'",
                                             "Achtung. Es konnten 1 Records nicht importiert werden!"}));
  EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(DBLibTest, CancelEndsTheImportOnBothPaths) {
  OpenDatabase({"create table T (ID integer not null primary key, N integer)"});
  const String file = WriteFile("T.csv", "1;1\r\n2;x\r\n3;3\r\n");
  for (bool fast : {true, false}) {
    presenter.Answer(mrCancel);
    TTable table(nullptr);
    table.SetDatabaseName("_DataBase_");
    table.SetTableName("T");
    const int n = fast ? ImportCsvToTable(&table, file, false, nullptr, "Import")
                       : ImportCsvToDataSet(&table, file, false, "Import");
    EXPECT_EQ(n, 1) << fast;
    EXPECT_NE(table.State(), dsInsert);
    EXPECT_EQ(ProgressWindow(), nullptr);
    table.Close();
    EXPECT_EQ(Rows("select ID, N from T"), std::vector<String>{"1|1"});
    db->Execute("delete from T");
  }
}

TEST(DBLibMemData, ImportFillsFromFieldOneAndLfOnlyLinesRunTogether) {
  SetFormatSettings(TFormatSettings::German());
  TTempFolder folder;
  const auto write = [&](const String& name, const String& bytes) {
    std::ofstream(folder.File(name), std::ios::binary) << bytes;
    return folder.File(name);
  };
  MemData m;
  EXPECT_EQ(ImportCsvToDataSet(m.ds, write("a.csv", "1;a\n;2,5\n"), false, ""), 1);
  EXPECT_EQ(m.Rows(), std::vector<String>{"1|a|2,5"});

  MemData n;
  EXPECT_EQ(ImportCsvToDataSet(n.ds, write("b.csv", "Id;Name;Amount\r\n7;;\r\n;\"x\r\ny\";1\r\n8;last;0,5"), true, ""), 3);
  EXPECT_EQ(n.Rows(), (std::vector<String>{"7||<null>", "<null>|x\r\ny|1", "8|last|0,5"}));
  EXPECT_NE(n.ds->State(), dsInsert);
  // The empty piece after the final line break adds nothing.
  MemData e;
  EXPECT_EQ(ImportCsvToDataSet(e.ds, write("c.csv", "1;a;1\r\n\n"), false, ""), 1);
  EXPECT_THROW(ImportCsvToDataSet(e.ds, folder.File("none.csv"), false, ""), EFOpenError);
}

TEST(DBLibMemData, AnErrorThatEndsTheImportHidesTheProgressAndCancelsTheRecord) {
  TTempFolder folder;
  std::ofstream(folder.File("e.csv"), std::ios::binary) << "1;a;1\r\n2;b;2\r\n3;c;3\r\n";
  MemData m;
  int inserts = 0;
  TWeakRef<TForm> window;
  m.ds->SetBeforeInsert(TDataSetNotifyEvent::Function(
      [&](TDataSet*) {
        window.Reset(ProgressWindow());
        if (++inserts == 2) throw EDatabaseError("no more");
      },
      &inserts));
  EXPECT_THROW(ImportCsvToDataSet(m.ds, folder.File("e.csv"), false, "Import e.csv"), EDatabaseError);
  EXPECT_EQ(ProgressWindow(), nullptr);
  ASSERT_TRUE(window.Alive()) << "released, freed once the queue runs";
  Application->ProcessMessages();
  EXPECT_FALSE(window.Alive());
  EXPECT_EQ(m.ds->State(), dsBrowse);
  EXPECT_EQ(m.Rows(), std::vector<String>{"1|a|1"});
}

TEST(DBLibMemData, ProgressFollowsRecordsOnExportAndBytesOnImport) {
  SetFormatSettings(TFormatSettings::German());
  TTempFolder folder;
  MemData m;
  m.ds->Open();
  for (int i = 1; i <= 3; ++i) m.ds->AppendRecord({Variant(), i, "n", 1.0});
  std::vector<int> seen;
  const auto sample = [&](TDataSet*) {
    if (ProgressBar()) seen.push_back(ProgressBar()->Max() * 1000 + ProgressBar()->Position());
  };
  m.ds->SetAfterScroll(TDataSetNotifyEvent::Function(sample, &seen));
  EXPECT_TRUE(ExportDataSetToCsv(m.ds, folder.File("p.csv"), false, "Export p.csv", 0, true));
  EXPECT_EQ(seen, (std::vector<int>{3001, 3002, 3003}));
  EXPECT_EQ(ProgressWindow(), nullptr);

  std::ofstream(folder.File("q.csv"), std::ios::binary) << "1;a;1\r\n22;bb;2\r\n";
  MemData n;
  seen.clear();
  n.ds->SetAfterPost(TDataSetNotifyEvent::Function(sample, &seen));
  EXPECT_EQ(ImportCsvToDataSet(n.ds, folder.File("q.csv"), false, "Import q.csv"), 2);
  // A line's bytes are counted after its record is posted, up to its CR (the LF
  // goes with the next line).
  EXPECT_EQ(seen, (std::vector<int>{16000, 16006}));
  EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(DBLibTest, FastImportQuotesNamesThatAreNoPlainIdentifiers) {
  OpenDatabase({"create table \"Preis Liste\" (ID integer not null primary key, \"Größe\" varchar(20), "
                "\"it's\" integer, \"lower\" integer)"});
  const String file = WriteFile("PL.csv", "1;groß;5;6\r\n2;;;7\r\n");
  TTable table(nullptr);
  table.SetDatabaseName("_DataBase_");
  table.SetTableName("Preis Liste");
  TStringList errors;
  EXPECT_EQ(ImportCsvToTable(&table, file, false, &errors, ""), 2) << errors.Text();
  EXPECT_EQ(errors.Count(), 0);
  EXPECT_TRUE(Messages().empty());
  table.Close();
  EXPECT_EQ(Rows("select ID, \"Größe\", \"it's\", \"lower\" from \"Preis Liste\" order by ID"),
            (std::vector<String>{"1|groß|5|6", "2|<null>|<null>|7"}));
}

TEST(DBLibMemData, AnErrorThatEndsTheExportHidesTheProgressAndWritesNoFile) {
  TTempFolder folder;
  MemData m;
  m.ds->Open();
  for (int i = 1; i <= 3; ++i) m.ds->AppendRecord({Variant(), i, "n", 1.0});
  int scrolls = 0;
  TWeakRef<TForm> window;
  m.ds->SetAfterScroll(TDataSetNotifyEvent::Function(
      [&](TDataSet*) {
        window.Reset(ProgressWindow());
        if (++scrolls == 2) throw EDatabaseError("no more");
      },
      &scrolls));
  const String file = folder.File("x.csv");
  EXPECT_THROW(ExportDataSetToCsv(m.ds, file, true, "Export x.csv", 0, true), EDatabaseError);
  EXPECT_EQ(ProgressWindow(), nullptr);
  ASSERT_TRUE(window.Alive());
  Application->ProcessMessages();
  EXPECT_FALSE(window.Alive()) << "the progress window is freed";
  EXPECT_FALSE(FileExists(file));
}

// Text that does not convert to the column's type is reported per value on the
// prepared-INSERT path, never stored as 0, false or day 0.
TEST_F(DBLibTest, FastImportReportsEveryUnconvertibleValue) {
  OpenDatabase({"create table V (ID integer not null primary key, N integer, D date, B boolean, L bigint, "
                "F double precision)"});
  const String file = WriteFile("V.csv",
                                "1;x;;;;\r\n"
                                "2;;32.13.2003;;;\r\n"
                                "3;;;vielleicht;;\r\n"
                                "4;;;;9223372036854775808;\r\n"
                                "5;;;;;1,2,3\r\n"
                                "6;7;01.02.2003;True;9223372036854775807;-0,5\r\n");
  for (int i = 0; i < 5; ++i) presenter.Answer(mrOk);
  TTable table(nullptr);
  table.SetDatabaseName("_DataBase_");
  table.SetTableName("V");
  EXPECT_EQ(ImportCsvToTable(&table, file, false, nullptr, ""), 6);
  const std::vector<String> messages = Messages();
  ASSERT_EQ(messages.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(messages[static_cast<size_t>(i)].rfind("Fehler in Zeile " + IntToStr(i) + "\r", 0), 0u)
        << messages[static_cast<size_t>(i)];
  table.Close();
  EXPECT_EQ(Rows("select ID, N, D, B, L, F from V order by ID"),
            (std::vector<String>{"1|<null>|<null>|<null>|<null>|<null>", "2|<null>|<null>|<null>|<null>|<null>",
                                 "3|<null>|<null>|<null>|<null>|<null>", "4|<null>|<null>|<null>|<null>|<null>",
                                 "5|<null>|<null>|<null>|<null>|<null>",
                                 "6|7|01.02.2003|True|9223372036854775807|-0,5"}));
}

// Scaled numbers of every width, the 64-bit limits and fractions of a second
// go out and come back in by both import paths, digit for digit.
TEST_F(DBLibTest, ExactNumbersAndFractionsOfASecondSurviveExportAndImport) {
  const char* columns =
      " (ID integer not null primary key, N184 numeric(18,4), D182 decimal(18,2), N92 numeric(9,2), "
      "N180 numeric(18,0), BIG bigint, T time, TS timestamp)";
  const String ex = String("create table EX") + columns, fast = String("create table FAST") + columns,
               slow = String("create table SLOW") + columns;
  OpenDatabase({
      ex.c_str(), fast.c_str(), slow.c_str(),
      "insert into EX values (1, 12345678901234.5678, 9999999999999999.99, 9999999.99, 999999999999999999, "
      "9223372036854775807, '13:45:12.3456', '2026-12-28 23:59:59.9999')",
      "insert into EX values (2, -12345678901234.5678, -9999999999999999.99, -9999999.99, -999999999999999999, "
      "-9223372036854775808, '23:59:59.9999', '1899-12-30 00:00:00.0001')",
      "insert into EX values (3, 0, 0.5, -0.01, 0, 0, '00:00:00.5', '2000-02-29 12:00:00')",
      "insert into EX (ID) values (4)",
  });
  TTable table(nullptr);
  table.SetDatabaseName("_DataBase_");
  table.SetTableName("EX");
  const String file = folder.File("EX.csv");
  ASSERT_TRUE(ExportDataSetToCsv(&table, file, true, "", 0, true));
  EXPECT_EQ(ReadFile(file),
            "\"ID\";N184;D182;N92;N180;BIG;T;TS\r\n"
            "1;12345678901234,5678;9999999999999999,99;9999999,99;999999999999999999;9223372036854775807;"
            "13:45:12,3456;28.12.2026 23:59:59,9999\r\n"
            "2;-12345678901234,5678;-9999999999999999,99;-9999999,99;-999999999999999999;-9223372036854775808;"
            "23:59:59,9999;30.12.1899 00:00:00,0001\r\n"
            "3;0,0000;0,50;-0,01;0;0;00:00:00,500;29.02.2000 12:00:00\r\n"
            "4;;;;;;;\r\n");
  table.Close();

  TTable fastTable(nullptr);
  fastTable.SetDatabaseName("_DataBase_");
  fastTable.SetTableName("FAST");
  EXPECT_EQ(ImportCsvToTable(&fastTable, file, true, nullptr, ""), 4);
  fastTable.Close();
  TTable slowTable(nullptr);
  slowTable.SetDatabaseName("_DataBase_");
  slowTable.SetTableName("SLOW");
  EXPECT_EQ(ImportCsvToDataSet(&slowTable, file, true, ""), 4);
  slowTable.Close();
  EXPECT_TRUE(Messages().empty());
  const std::vector<String> source = Rows("select * from EX order by ID");
  EXPECT_EQ(source[0], "1|12345678901234,5678|9999999999999999,99|9999999,99|999999999999999999|9223372036854775807|"
                       "13:45:12,3456|28.12.2026 23:59:59,9999");
  EXPECT_EQ(Rows("select * from FAST order by ID"), source);
  EXPECT_EQ(Rows("select * from SLOW order by ID"), source);
}

namespace {

// The lines of a file without their CR LF; a line break inside quotes is kept.
std::vector<String> SplitLines(const String& text) {
  std::vector<String> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != String::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  return lines;
}

}  // namespace

class DBLibRoundTrip : public AppDbTest {
 protected:
  // Exports SRC with a header and imports the file into dst by the fast or the
  // record-by-record path; answers the number of rows imported.
  int RoundTrip(const String& dst, bool fast, String* written = nullptr) {
    TTable source(nullptr);
    source.SetDatabaseName("_DataBase_");
    source.SetTableName("SRC");
    const String file = folder.File("SRC.csv");
    EXPECT_TRUE(ExportDataSetToCsv(&source, file, true, "", 0, true));
    source.Close();
    if (written) *written = ReadFile(file);
    TTable target(nullptr);
    target.SetDatabaseName("_DataBase_");
    target.SetTableName(dst);
    TStringList errors;
    const int n = fast ? ImportCsvToTable(&target, file, true, &errors, "") : ImportCsvToDataSet(&target, file, true, "");
    EXPECT_EQ(errors.Count(), 0) << errors.Text();
    return n;
  }
  std::vector<String> Differing(const String& dst, std::initializer_list<const char*> columns) {
    String where;
    for (const char* c : columns) where += String(where.empty() ? "" : " or ") + "d." + c + " is distinct from s." + c;
    return Rows("select s.ID from SRC s left join " + dst + " d on d.ID = s.ID where d.ID is null or " + where +
                " order by s.ID");
  }
};

// Doubles with every digit, fractions of a second, a null text apart from an
// empty one, and a computed column go out and come back unchanged by both paths.
TEST_F(DBLibRoundTrip, ValuesComeBackAsTheyWereByBothPaths) {
  const char* columns =
      " (ID integer not null primary key, D double precision, V varchar(20), NN varchar(10) not null, "
      "C char(4), T time, TS timestamp, SI smallint, BI bigint, TWICE computed by (ID * 2))";
  const String src = String("create table SRC") + columns, fast = String("create table FAST") + columns,
               slow = String("create table SLOW") + columns;
  OpenDatabase({
      src.c_str(), fast.c_str(), slow.c_str(),
      "insert into SRC (ID, D, V, NN, C, T, TS) values (1, 0.30000000000000004, null, '', null, "
      "'23:59:59.999', '2024-02-29 13:45:12.3456')",
      "insert into SRC (ID, D, V, NN, C, T, TS) values (2, 3.141592653589793, '', 'x', '', '00:00:00.0001', "
      "'2024-02-29 13:45:12.5')",
      "insert into SRC (ID, D, V, NN, C, T, TS) values (3, 123456789012345678, 'a\"b;c', 'ID', '007', "
      "'12:00:00', '2000-01-01 23:59:59.9999')",
      "insert into SRC (ID, D, V, NN, C, T, TS) values (4, -2.2250738585072014e-200 * 1e-100, '  ', '0815', 'ab', null, null)",
      "insert into SRC (ID, D, V, NN, C, T, TS) values (5, 1.7976931348623e308, 'Grüße €', ' ', null, "
      "'08:15:00.004', '1899-12-30 00:00:00.0001')",
      "insert into SRC (ID, D, V, NN, C, T, TS) values (6, null, null, 'n', null, null, null)",
      "insert into SRC (ID, D, V, NN, C, T, TS) values (7, 0.1, 'plain', 'p', 'zz', '01:02:03', '2026-12-29 01:02:03')",
      "update SRC set SI = -32768, BI = -9223372036854775808 where ID = 1",
      "update SRC set SI = 32767, BI = 9223372036854775807 where ID = 2",
  });
  String written;
  EXPECT_EQ(RoundTrip("FAST", true, &written), 7);
  EXPECT_EQ(RoundTrip("SLOW", false), 7);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  for (const char* dst : {"FAST", "SLOW"})
    EXPECT_EQ(Differing(dst, {"D", "V", "NN", "C", "T", "TS", "SI", "BI", "TWICE"}), std::vector<String>{}) << dst;

  // Nulls are empty fields without quotes, empty texts "", every other byte as
  // before; 15 digits stay where they suffice.
  const std::vector<String> lines = SplitLines(written);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "\"ID\";D;V;NN;C;T;TS;SI;BI;TWICE");
  EXPECT_EQ(lines[1], "1;0,30000000000000004;;\"\";;23:59:59,999;29.02.2024 13:45:12,3456;-32768;-9223372036854775808;2");
  EXPECT_EQ(lines[2], "2;3,141592653589793;\"\";x;\"\";00:00:00,0001;29.02.2024 13:45:12,500;32767;9223372036854775807;4");
  EXPECT_EQ(lines[3], "3;1,2345678901234568E17;\"a\"\"b;c\";\"ID\";\"007\";12:00:00;01.01.2000 23:59:59,9999;;;6");
  EXPECT_EQ(lines[6], "6;;;n;;;;;;12");
  EXPECT_EQ(lines[7], "7;0,1;plain;p;zz;01:02:03;29.12.2026 01:02:03;;;14");
}

// A single-precision column is written with the digits a single needs, a
// double with all of its own; both come back as they were by both paths.
TEST_F(DBLibRoundTrip, SingleAndDoublePrecisionComeBackWithTheirOwnDigits) {
  const char* columns = " (ID integer not null primary key, F float, D double precision)";
  const String src = String("create table SRC") + columns, fast = String("create table FAST") + columns,
               slow = String("create table SLOW") + columns;
  OpenDatabase({src.c_str(), fast.c_str(), slow.c_str(),
                "insert into SRC values (1, 1.1, 1.1)",
                "insert into SRC values (2, -0.3, 0.30000000000000004)",
                "insert into SRC values (3, 1.2345678e38, 1.7976931348623e308)",
                "insert into SRC values (4, 9.876543e-30, -0.25)",
                "insert into SRC values (5, 123456.79, 123456.79)",
                "insert into SRC values (6, 0, null)",
                "insert into SRC values (7, null, 0)"});
  String written;
  EXPECT_EQ(RoundTrip("FAST", true, &written), 7);
  EXPECT_EQ(RoundTrip("SLOW", false), 7);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  for (const char* dst : {"FAST", "SLOW"}) EXPECT_EQ(Differing(dst, {"F", "D"}), std::vector<String>{}) << dst;
  EXPECT_EQ(SplitLines(written),
            (std::vector<String>{"\"ID\";F;D", "1;1,1;1,1", "2;-0,3;0,30000000000000004",
                                 "3;1,2345678E38;1,7976931348623E308", "4;9,876543E-30;-0,25",
                                 "5;123456,79;123456,79", "6;0;", "7;;0"}));
}

// Blob bytes that the field rules would alter go out as X"hex" and come back
// byte for byte; blobs that survive as they stand keep their bytes; an empty
// blob stays empty and a null one null. A line feed in a text blob comes back
// as CR LF, as in every text.
TEST_F(DBLibRoundTrip, BlobsComeBackByteForByte) {
  const char* columns = " (ID integer not null primary key, M blob sub_type text, B blob sub_type binary)";
  const String src = String("create table SRC") + columns, dst = String("create table DST") + columns;
  OpenDatabase({
      src.c_str(), dst.c_str(),
      "insert into SRC values (1, 'plain text', x'414243')",
      "insert into SRC values (2, 'a' || ascii_char(13) || ascii_char(10) || 'b', x'610D0A62')",
      "insert into SRC values (3, '', x'')",
      "insert into SRC values (4, null, null)",
      "insert into SRC values (5, 'a' || ascii_char(13) || 'b', x'00FF0D0A22410D')",
      "insert into SRC values (6, 'x' || ascii_char(0) || 'y', x'0A0A')",
      "insert into SRC values (7, 'X\"41\"', x'00')",
      "insert into SRC values (8, 'a' || ascii_char(13) || ascii_char(13) || ascii_char(10) || 'b', x'0D')",
      "insert into SRC values (9, 'say \"hi\"; ok', x'583F22')",
  });
  String written;
  EXPECT_EQ(RoundTrip("DST", true, &written), 9);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Differing("DST", {"M", "B"}), std::vector<String>{});

  const std::vector<String> lines = SplitLines(written);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[1], "1;plain text;ABC");
  EXPECT_EQ(lines[3], "3;\"\";\"\"");
  EXPECT_EQ(lines[4], "4;;");
  EXPECT_EQ(lines[5], "5;X\"610D62\";X\"00FF0D0A22410D\"");
  EXPECT_EQ(lines[6], "6;X\"780079\";X\"0A0A\"");
  EXPECT_EQ(lines[7], "7;\"X\"\"41\"\"\";X\"00\"");
  EXPECT_EQ(lines[9], "9;\"say \"\"hi\"\"; ok\";\"X?\"\"\"");

  db->Execute("delete from DST");
  db->Execute("update SRC set M = 'a' || ascii_char(10) || 'b' where ID = 2");
  EXPECT_EQ(RoundTrip("DST", false, &written), 9);
  EXPECT_EQ(SplitLines(written)[2], "2;\"a\nb\";\"a\nb\"");
  EXPECT_EQ(Differing("DST", {"M", "B"}), std::vector<String>{"2"});
  EXPECT_EQ(Rows("select M from DST where ID = 2"), std::vector<String>{"a\r\nb"});
}

// The in-memory dataset keeps every value over an export and an import into a
// second one: null and empty texts, doubles, milliseconds, blob bytes.
TEST(DBLibMemData, EveryValueComesBackIntoASecondDataSet) {
  SetFormatSettings(TFormatSettings::German());
  struct Data {
    TComponent owner{nullptr};
    TqzMemData* ds = new TqzMemData(&owner);
    TStringField* name = AddField<TStringField>(ds, &owner, "Name", 20);
    TFloatField* amount = AddField<TFloatField>(ds, &owner, "Amount");
    TTimeField* time = AddField<TTimeField>(ds, &owner, "T");
    TDateTimeField* when = AddField<TDateTimeField>(ds, &owner, "DT");
    TSQLTimeStampField* stamp = AddField<TSQLTimeStampField>(ds, &owner, "TS");
    TBlobField* blob = AddField<TBlobField>(ds, &owner, "B");
  };
  Data a;
  a.ds->Open();
  const auto add = [&](const Variant& name, double amount, double time, double when, int ms, const String& bytes) {
    a.ds->Append();
    if (!VarIsNull(name)) a.name->SetAsString(VarToStr(name));
    a.amount->SetAsFloat(amount);
    a.time->SetAsDateTime(time);
    a.when->SetAsDateTime(when);
    TSQLTimeStamp ts;
    ts.Year = 2024, ts.Month = 2, ts.Day = 29, ts.Hour = 13, ts.Minute = 45, ts.Second = 12;
    ts.Fractions = static_cast<LongWord>(ms);
    a.stamp->SetAsSQLTimeStamp(ts);
    if (!bytes.empty()) a.blob->SetAsString(bytes);
    a.ds->Post();
  };
  add(Null(), 0.1 + 0.2, EncodeTime(23, 59, 59, 999), EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 12, 345), 345,
      String("\0\xFF\r", 3));
  add(Variant(""), 3.141592653589793, EncodeTime(0, 0, 0, 1), EncodeDate(1999, 12, 31) + EncodeTime(0, 0, 0, 4), 0,
      "plain");
  TTempFolder folder;
  const String file = folder.File("all.csv");
  ASSERT_TRUE(ExportDataSetToCsv(a.ds, file, true, "", 0, true));
  EXPECT_EQ(AppDbTest::ReadFile(file),
            "Name;Amount;T;DT;TS;B\r\n"
            ";0,30000000000000004;23:59:59,999;29.02.2024 13:45:12,345;29.02.2024 13:45:12,345;X\"00FF0D\"\r\n"
            "\"\";3,141592653589793;00:00:00,001;31.12.1999 00:00:00,004;29.02.2024 13:45:12;plain\r\n");
  Data b;
  EXPECT_EQ(ImportCsvToDataSet(b.ds, file, true, ""), 2);
  a.ds->First();
  for (b.ds->First(); !b.ds->Eof(); b.ds->Next(), a.ds->Next()) {
    EXPECT_EQ(b.name->IsNull(), a.name->IsNull());
    EXPECT_EQ(b.name->AsString(), a.name->AsString());
    EXPECT_EQ(b.amount->AsFloat(), a.amount->AsFloat());
    EXPECT_EQ(b.time->AsString(), a.time->AsString());
    EXPECT_EQ(b.when->AsString(), a.when->AsString());
    EXPECT_EQ(SQLTimeStampCompare(b.stamp->AsSQLTimeStamp(), a.stamp->AsSQLTimeStamp()), 0);
    EXPECT_EQ(b.blob->AsString(), a.blob->AsString());
  }
}

// Byte columns take the same X"hex" form as blobs, by the prepared INSERT too.
TEST_F(DBLibRoundTrip, ByteColumnsComeBackByteForByte) {
  const char* columns = " (ID integer not null primary key, O char(4) character set octets, "
                        "VO varchar(4) character set octets)";
  const String src = String("create table SRC") + columns, fast = String("create table FAST") + columns,
               slow = String("create table SLOW") + columns;
  OpenDatabase({
      src.c_str(), fast.c_str(), slow.c_str(),
      "insert into SRC values (1, x'41424344', x'4142')",
      "insert into SRC values (2, x'00FF0D0A', x'0A')",
      "insert into SRC values (3, null, x'')",
  });
  String written;
  EXPECT_EQ(RoundTrip("FAST", true, &written), 3);
  EXPECT_EQ(RoundTrip("SLOW", false), 3);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(SplitLines(written), (std::vector<String>{"\"ID\";O;VO", "1;ABCD;AB", "2;X\"00FF0D0A\";X\"0A\"", "3;;\"\""}));
  for (const char* dst : {"FAST", "SLOW"}) EXPECT_EQ(Differing(dst, {"O", "VO"}), std::vector<String>{}) << dst;
}

// A control on the dataset hears of the export once, at its end, not at every record.
TEST(DBLibMemData, AControlOnTheDataSetFollowsTheExportOnceAtItsEnd) {
  struct Link : TDataLink {
    int scrolls = 0, changes = 0;
    void DataSetScrolled(int) override { ++scrolls; }
    void DataSetChanged() override { ++changes; }
  };
  MemData m;
  m.ds->Open();
  for (int i = 1; i <= 5; ++i) m.ds->AppendRecord({Variant(), i, "n", 1.0});
  TDataSource source(nullptr);
  source.SetDataSet(m.ds);
  Link link;
  link.SetDataSource(&source);
  TTempFolder folder;
  EXPECT_TRUE(ExportDataSetToCsv(m.ds, folder.File("c.csv"), false, "", 0, true));
  EXPECT_EQ(link.scrolls, 0);
  EXPECT_EQ(link.changes, 1);
  EXPECT_TRUE(m.ds->Eof());
  link.SetDataSource(nullptr);
}
