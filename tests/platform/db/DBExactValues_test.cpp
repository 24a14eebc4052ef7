// Values that must arrive digit for digit: scaled numbers of every width, the
// 64-bit limits and times to 1/10000 s, read, edited through a live query,
// written back and bound as parameters, each compared as text and checked on
// the server; array columns shown read-only; computed and NOT NULL columns.
#include "platform/db/DBTables.h"

#include "tests/platform/db/FbTestDatabase.h"

#include <gtest/gtest.h>
#include <ibase.h>

#include <cmath>

namespace {

// One column of the table of extremes with the text its field shows.
struct TColumn {
  const char* Name;
  const char* Type;
  TFieldType FieldType;
};

const std::vector<TColumn> kColumns = {
    {"N184", "numeric(18,4)", ftBCD},      {"D182", "decimal(18,2)", ftFMTBcd}, {"N92", "numeric(9,2)", ftBCD},
    {"N180", "numeric(18,0)", ftLargeint}, {"BIG", "bigint", ftLargeint},       {"N43", "numeric(4,3)", ftBCD},
    {"T", "time", ftTime},                 {"TS", "timestamp", ftDateTime},
};

// The rows as SQL literals and as the fields' texts (German settings).
struct TRow {
  std::vector<const char*> Sql;
  std::vector<const char*> Text;
};

const std::vector<TRow> kRows = {
    {{"12345678901234.5678", "9999999999999999.99", "9999999.99", "999999999999999999", "9223372036854775807", "9.999",
      "'13:45:12.3456'", "'2026-12-28 23:59:59.9999'"},
     {"12345678901234,5678", "9999999999999999,99", "9999999,99", "999999999999999999", "9223372036854775807", "9,999",
      "13:45:12,3456", "28.12.2026 23:59:59,9999"}},
    {{"-12345678901234.5678", "-9999999999999999.99", "-9999999.99", "-999999999999999999", "-9223372036854775808",
      "-9.999", "'23:59:59.9999'", "'1899-12-30 00:00:00.0001'"},
     {"-12345678901234,5678", "-9999999999999999,99", "-9999999,99", "-999999999999999999", "-9223372036854775808",
      "-9,999", "23:59:59,9999", "30.12.1899 00:00:00,0001"}},
    {{"0", "0", "0", "0", "0", "0", "'00:00:00'", "'2000-02-29 12:00:00'"},
     {"0,0000", "0,00", "0,00", "0", "0", "0,000", "00:00:00", "29.02.2000 12:00:00"}},
    {{"0.0001", "-0.01", "0.5", "1", "-1", "0.001", "'00:00:00.5'", "'2000-01-01 00:00:00.001'"},
     {"0,0001", "-0,01", "0,50", "1", "-1", "0,001", "00:00:00,500", "01.01.2000 00:00:00,001"}},
};

class DBExactValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFormatSettings(TFormatSettings::German());
    path = folder.File("exact.fdb");
    auto c = CreateEmbeddedDatabase(path);
    String columns = "ID integer not null primary key";
    for (const TColumn& col : kColumns) columns += String(", ") + col.Name + " " + col.Type;
    ExecuteScript(*c, {});
    auto tr = c->StartTransaction(TDbIsolation::ReadCommitted);
    c->ExecuteImmediate(*tr, "create table X (" + columns + ")");
    c->ExecuteImmediate(*tr, "create table C (ID integer not null primary key, NAME varchar(10) not null "
                             "check (NAME <> ''), QTY integer default 1 not null, PRICE numeric(9,2), "
                             "TOTAL computed by (QTY * PRICE))");
    // A key the trigger takes from a generator; CODE is looked at by the trigger but not filled.
    c->ExecuteImmediate(*tr, "create table S (ID integer not null primary key, N42 numeric(4,2), N92 numeric(9,2), "
                             "D182 decimal(18,2), N184 numeric(18,4))");
    c->ExecuteImmediate(*tr, "create generator G_K");
    c->ExecuteImmediate(*tr, "create table K (ID integer not null primary key, CODE varchar(5) not null, "
                             "NAME varchar(10) not null)");
    c->ExecuteImmediate(*tr, "create table A (ID integer not null primary key, ARR integer[3], "
                             "GRID numeric(9,2)[1:2, 0:1], NAME varchar(5))");
    c->ExecuteImmediate(*tr, "create table LA (ID integer not null primary key, LONGARR integer[20000], "
                             "WIDE integer[100, 1000])");
    tr->Commit();
    ExecuteScript(*c, {"create trigger K_BI for K active before update or insert position 0 as begin "
                       "if (new.ID is null) then new.ID = gen_id(G_K, 1); if (new.CODE = '-') then new.CODE = 'x'; end",
                       "create trigger C_AI for C active after insert as declare n varchar(10); begin n = new.NAME; end",
                       "create trigger K_OFF for K inactive before insert as declare n varchar(10); begin n = new.NAME; end",
                       "set generator G_K to 40"});
    for (size_t r = 0; r < kRows.size(); ++r) {
      String sql = "insert into X values (" + std::to_string(r + 1);
      for (const char* v : kRows[r].Sql) sql += String(", ") + v;
      auto t = c->StartTransaction(TDbIsolation::ReadCommitted);
      c->ExecuteImmediate(*t, sql + ")");
      t->Commit();
    }
    // The storage limits: more than each declaration names.
    ExecuteScript(*c, {"insert into S values (1, 327.67, 21474836.47, 92233720368547758.07, 922337203685477.5807)",
                       "insert into S values (2, -327.68, -21474836.48, -92233720368547758.08, -922337203685477.5808)"});
    ExecuteScript(*c, {"insert into A (ID, NAME) values (1, 'eins')", "insert into A (ID, NAME) values (2, 'zwei')"});
    c->Close();
    db = std::make_unique<TDatabase>(nullptr);
    db->SetDatabaseName("exact");
    db->SetDriverName("INTRBASE");
    db->Params()->Add("SERVER NAME=" + path);
    db->Params()->Add("USER NAME=SYSDBA");
    db->SetLoginPrompt(false);
    db->Open();
  }
  void TearDown() override { db.reset(); }

  std::unique_ptr<TQuery> Query(const String& sql, bool live = false) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("exact");
    q->SQL()->SetText(sql);
    q->SetRequestLive(live);
    return q;
  }
  void ExecuteScriptOn(const char* sql) {
    TDbConnectParams params;
    params.Database = path;
    params.UserName = "SYSDBA";
    auto c = FirebirdDriver().Connect(params);
    ExecuteScript(*c, {sql});
  }
  // The first column of every row as the server writes it (text, no field in between).
  std::vector<String> ServerTexts(const String& sql) {
    TDbConnectParams params;
    params.Database = path;
    params.UserName = "SYSDBA";
    auto c = FirebirdDriver().Connect(params);
    auto tr = c->StartTransaction(TDbIsolation::ReadCommitted);
    auto st = c->Prepare(*tr, sql);
    auto cursor = st->Open(*tr, {});
    std::vector<String> out;
    while (cursor->Fetch()) {
      TDbValue v = cursor->Value(0);
      String t = v.IsNull() ? String("<null>") : v.AsText();
      out.push_back(t.substr(0, t.find_last_not_of(' ') + 1));
    }
    return out;
  }
  // Writes the elements of an array column through the client library.
  void PutArray(const char* column, int id, void* data, ISC_LONG bytes, const char* table = "A") {
    ISC_STATUS_ARRAY st{};
    isc_db_handle handle = 0;
    isc_tr_handle tr = 0;
    char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
    auto check = [&](ISC_STATUS rc) {
      if (!rc) return true;
      char buf[512];
      const ISC_STATUS* p = st;
      fb_interpret(buf, sizeof buf, &p);
      ADD_FAILURE() << buf;
      return false;
    };
    if (!check(isc_attach_database(st, 0, path.c_str(), &handle, sizeof dpb, dpb))) return;
    check(isc_start_transaction(st, &tr, 1, &handle, 0, nullptr));
    ISC_ARRAY_DESC desc{};
    check(isc_array_lookup_bounds(st, &handle, &tr, table, column, &desc));
    ISC_QUAD arr{};
    check(isc_array_put_slice(st, &handle, &tr, &arr, &desc, data, &bytes));
    std::vector<char> memory(XSQLDA_LENGTH(1));
    auto* da = reinterpret_cast<XSQLDA*>(memory.data());
    da->version = SQLDA_VERSION1;
    da->sqln = da->sqld = 1;
    da->sqlvar[0].sqltype = SQL_ARRAY;
    da->sqlvar[0].sqllen = sizeof arr;
    da->sqlvar[0].sqldata = reinterpret_cast<char*>(&arr);
    String sql = String("update ") + table + " set " + column + " = ? where ID = " + std::to_string(id);
    check(isc_dsql_execute_immediate(st, &handle, &tr, 0, sql.c_str(), 3, da));
    check(isc_commit_transaction(st, &tr));
    isc_detach_database(st, &handle);
  }

  TTempFolder folder;
  String path;
  std::unique_ptr<TDatabase> db;
};

}  // namespace

TEST_F(DBExactValuesTest, EveryDigitAndTickReadsIntoTheFieldsTexts) {
  auto q = Query("select * from X order by ID");
  q->Open();
  for (size_t c = 0; c < kColumns.size(); ++c)
    EXPECT_EQ(q->FieldByName(kColumns[c].Name)->DataType(), kColumns[c].FieldType) << kColumns[c].Name;
  auto* n184 = dynamic_cast<TBCDField*>(q->FieldByName("N184"));
  ASSERT_NE(n184, nullptr);
  EXPECT_EQ(n184->Precision(), 18);
  EXPECT_EQ(q->FieldByName("N184")->Size(), 4);
  for (size_t r = 0; r < kRows.size(); ++r, q->Next()) {
    ASSERT_FALSE(q->Eof());
    for (size_t c = 0; c < kColumns.size(); ++c) {
      TField* f = q->FieldByName(kColumns[c].Name);
      EXPECT_EQ(f->AsString(), kRows[r].Text[c]) << "row " << r + 1 << ", " << kColumns[c].Name;
      EXPECT_EQ(f->Text(), kRows[r].Text[c]) << "row " << r + 1 << ", " << kColumns[c].Name;
      EXPECT_EQ(f->DisplayText(), kRows[r].Text[c]) << "row " << r + 1 << ", " << kColumns[c].Name;
    }
  }
  // The last tick of a day stays in that day.
  q->First();
  EXPECT_EQ(std::trunc(q->FieldByName("TS")->AsDateTime()), EncodeDate(2026, 12, 28));
  EXPECT_LT(q->FieldByName("TS")->AsDateTime(), EncodeDate(2026, 12, 29));
  q->Next();
  EXPECT_LT(q->FieldByName("T")->AsDateTime(), 1.0);
  // Exact values through the other accessors.
  q->First();
  EXPECT_EQ(BcdToStr(q->FieldByName("D182")->AsBCD()), "9999999999999999,99");
  EXPECT_EQ(q->FieldByName("N184")->AsCurrency(), StrToCurr("12345678901234,5678"));
  EXPECT_EQ(VarToStr(q->FieldByName("D182")->AsVariant()), "9999999999999999,99");
  EXPECT_EQ(q->FieldByName("BIG")->AsLargeInt(), INT64_MAX);
}

// Each value is replaced by the next row's through its edit text, posted, read
// back, and compared on the server as the server writes it.
TEST_F(DBExactValuesTest, EditedTextsArePostedAndReadBackDigitForDigit) {
  {
    auto q = Query("select * from X order by ID", true);
    q->Open();
    for (size_t r = 0; r < kRows.size(); ++r, q->Next()) {
      q->Edit();
      for (size_t c = 0; c < kColumns.size(); ++c)
        q->FieldByName(kColumns[c].Name)->SetText(kRows[(r + 1) % kRows.size()].Text[c]);
      q->Post();
    }
  }
  auto q = Query("select * from X order by ID");
  q->Open();
  for (size_t r = 0; r < kRows.size(); ++r, q->Next())
    for (size_t c = 0; c < kColumns.size(); ++c)
      EXPECT_EQ(q->FieldByName(kColumns[c].Name)->AsString(), kRows[(r + 1) % kRows.size()].Text[c])
          << "row " << r + 1 << ", " << kColumns[c].Name;
  EXPECT_EQ(ServerTexts("select cast(N184 as varchar(30)) from X order by ID"),
            (std::vector<String>{"-12345678901234.5678", "0.0000", "0.0001", "12345678901234.5678"}));
  EXPECT_EQ(ServerTexts("select cast(D182 as varchar(30)) from X order by ID"),
            (std::vector<String>{"-9999999999999999.99", "0.00", "-0.01", "9999999999999999.99"}));
  EXPECT_EQ(ServerTexts("select cast(T as varchar(30)) from X order by ID"),
            (std::vector<String>{"23:59:59.9999", "00:00:00.0000", "00:00:00.5000", "13:45:12.3456"}));
  EXPECT_EQ(ServerTexts("select cast(TS as varchar(30)) from X order by ID"),
            (std::vector<String>{"1899-12-30 00:00:00.0001", "2000-02-29 12:00:00.0000", "2000-01-01 00:00:00.0010",
                                 "2026-12-28 23:59:59.9999"}));
}

TEST_F(DBExactValuesTest, InsertedRowsAndParametersKeepEveryDigit) {
  {
    auto q = Query("select ID, N184, D182, T, TS from X", true);
    q->Open();
    q->Append();
    q->FieldByName("ID")->SetAsInteger(10);
    q->FieldByName("N184")->SetAsString("98765432109876,5432");
    q->FieldByName("D182")->SetAsBCD(StrToBcd("1234567890123456,78"));
    q->FieldByName("T")->SetAsString("01:02:03,0405");
    q->FieldByName("TS")->SetAsDateTime(TextToDateTime(ftDateTime, "31.12.2026 23:59:59,9999"));
    q->Post();
    // The row as the server returned it.
    EXPECT_EQ(q->FieldByName("D182")->AsString(), "1234567890123456,78");
    EXPECT_EQ(q->FieldByName("TS")->AsString(), "31.12.2026 23:59:59,9999");
  }
  auto ins = Query("insert into X (ID, D182, N92, T) values (:ID, :D, :N, :T)");
  ins->ParamByName("ID")->SetAsInteger(11);
  ins->ParamByName("D")->SetAsBCD(StrToBcd("1234567890123456,78"));
  ins->ParamByName("N")->SetValue(VarFMTBcdCreate(StrToBcd("-1234567,89")));
  ins->ParamByName("T")->SetAsTime(TextToDateTime(ftTime, "23:59:59,9999"));
  ins->ExecSQL();
  ins->ParamByName("ID")->SetAsInteger(12);
  // A value beyond 64 bits at its places travels as text.
  ins->ParamByName("D")->SetAsBCD(StrToBcd("0,125"));
  ins->ParamByName("N")->SetAsBCD(StrToBcd("1,005"));
  ins->ParamByName("T")->SetAsTime(TextToDateTime(ftTime, "00:00:00,00005"));
  ins->ExecSQL();
  EXPECT_EQ(ServerTexts("select cast(N184 as varchar(30)) from X where ID = 10"), (std::vector<String>{"98765432109876.5432"}));
  EXPECT_EQ(ServerTexts("select cast(D182 as varchar(30)) from X where ID >= 10 order by ID"),
            (std::vector<String>{"1234567890123456.78", "1234567890123456.78", "0.13"}));
  EXPECT_EQ(ServerTexts("select cast(N92 as varchar(30)) from X where ID >= 11 order by ID"),
            (std::vector<String>{"-1234567.89", "1.01"}));
  EXPECT_EQ(ServerTexts("select cast(T as varchar(30)) from X where ID >= 10 order by ID"),
            (std::vector<String>{"01:02:03.0405", "23:59:59.9999", "00:00:00.0000"}));
  EXPECT_EQ(ServerTexts("select cast(TS as varchar(30)) from X where ID = 10"),
            (std::vector<String>{"2026-12-31 23:59:59.9999"}));
}

// Scaled numbers at the limits of their storage: every digit under a display
// format, their own texts typed back and posted, and one step beyond refused
// with a message written from the digits.
TEST_F(DBExactValuesTest, ScaledValuesAtTheStorageLimitsKeepEveryDigit) {
  struct TLimit {
    const char *Name, *Format, *Shown[2], *Server[2], *Beyond, *Range;
  };
  const TLimit limits[] = {
      {"N42", "#,##0.00", {"327,67", "-327,68"}, {"327.67", "-327.68"}, "327,68", "-327,68 to 327,67"},
      {"N92", "#,##0.00", {"21.474.836,47", "-21.474.836,48"}, {"21474836.47", "-21474836.48"}, "-21474836,49",
       "-21474836,48 to 21474836,47"},
      {"D182", "#,##0.00", {"92.233.720.368.547.758,07", "-92.233.720.368.547.758,08"},
       {"92233720368547758.07", "-92233720368547758.08"}, "92233720368547758,08",
       "-92233720368547758,08 to 92233720368547758,07"},
      {"N184", "#,##0.0000", {"922.337.203.685.477,5807", "-922.337.203.685.477,5808"},
       {"922337203685477.5807", "-922337203685477.5808"}, "922337203685477,5808",
       "-922337203685477,5808 to 922337203685477,5807"},
  };
  auto q = Query("select * from S order by ID", true);
  q->Open();
  for (const TLimit& l : limits) {
    auto* f = dynamic_cast<TBCDField*>(q->FieldByName(l.Name));
    ASSERT_NE(f, nullptr) << l.Name;
    f->SetDisplayFormat(l.Format);
    q->First();
    for (int r = 0; r < 2; ++r, q->Next()) {
      EXPECT_EQ(f->DisplayText(), l.Shown[r]) << l.Name;
      const String own = f->AsString();
      q->Edit();
      f->SetText("0");
      f->SetText(own);  // its own text is taken back
      q->Post();
      EXPECT_EQ(f->AsString(), own);
    }
    q->First();
    q->Edit();
    try {
      f->SetAsString(l.Beyond);
      ADD_FAILURE() << l.Name << " took " << l.Beyond;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), String(l.Beyond) + " is not a valid value for field '" + l.Name + "'. The allowed range is " +
                                 l.Range);
    }
    q->Cancel();
    EXPECT_EQ(ServerTexts(String("select cast(") + l.Name + " as varchar(30)) from S order by ID"),
              (std::vector<String>{l.Server[0], l.Server[1]}));
  }
}

TEST_F(DBExactValuesTest, ATextAndAValueBeyondTheColumnAreRefused) {
  auto q = Query("select ID, N92 from X", true);
  q->Open();
  q->Edit();
  EXPECT_THROW(q->FieldByName("N92")->SetAsString("12,3,4"), EConvertError);
  EXPECT_THROW(q->FieldByName("N92")->SetAsString("12345678901"), EDatabaseError);
  q->FieldByName("N92")->SetAsString("1,255");  // rounded to the column's places
  EXPECT_EQ(q->FieldByName("N92")->AsString(), "1,26");
  q->Cancel();
}

TEST_F(DBExactValuesTest, ArrayColumnsShowTheirElementsAndRefuseWrites) {
  ISC_LONG values[3] = {7, -8, 2147483647};
  PutArray("ARR", 1, values, sizeof values);
  ISC_LONG grid[4] = {100, 250, -1, 99999};  // numeric(9,2) at [1,0], [1,1], [2,0], [2,1]
  PutArray("GRID", 1, grid, sizeof grid);

  TStringList names;
  Session().GetFieldNames("exact", "A", &names);
  auto q = Query("select * from A order by ID", true);
  q->Open();
  ASSERT_EQ(q->FieldCount(), names.Count());
  for (int i = 0; i < names.Count(); ++i) EXPECT_EQ(q->Fields()->Fields(i)->FieldName(), names.Strings(i));
  TField* arr = q->FieldByName("ARR");
  EXPECT_TRUE(arr->ReadOnly());
  EXPECT_EQ(arr->AsString(), "[7; -8; 2147483647]");
  EXPECT_EQ(q->FieldByName("GRID")->AsString(), "[[1,00; 2,50]; [-0,01; 999,99]]");
  q->Next();
  EXPECT_TRUE(arr->IsNull());
  q->First();
  q->Edit();
  try {
    arr->SetAsString("[1; 2; 3]");
    ADD_FAILURE() << "an array column took a value";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'ARR' shows the elements of an array column and cannot be written");
  }
  q->FieldByName("NAME")->SetAsString("neu");
  q->Post();  // the other columns are still written
  EXPECT_EQ(ServerTexts("select NAME from A where ID = 1"), (std::vector<String>{"neu"}));

  // Only the array column selected: one field.
  auto only = Query("select ARR from A where ID = 1");
  only->Open();
  ASSERT_EQ(only->FieldCount(), 1);
  EXPECT_EQ(only->Fields()->Fields(0)->AsString(), "[7; -8; 2147483647]");
}

// An array whose text would pass the field's 32,000 bytes ends after its last
// whole element with a closed marker of the cut, in one and in two dimensions.
TEST_F(DBExactValuesTest, AnArraysLongTextEndsWithAClosedMarkerOfTheCut) {
  ExecuteScriptOn("insert into LA (ID) values (1)");
  std::vector<ISC_LONG> values(100000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = 1000000 + static_cast<ISC_LONG>(i);
  PutArray("LONGARR", 1, values.data(), 20000 * sizeof(ISC_LONG), "LA");
  PutArray("WIDE", 1, values.data(), 100000 * sizeof(ISC_LONG), "LA");
  auto q = Query("select * from LA");
  q->Open();
  const String text = q->FieldByName("LONGARR")->AsString();
  EXPECT_LE(text.size(), 32000u);
  EXPECT_EQ(text.substr(0, 26), "[1000000; 1000001; 1000002");
  EXPECT_EQ(text.substr(text.size() - 15), "; 1003553; …]") << "the last whole element, then the marker";
  const String wide = q->FieldByName("WIDE")->AsString();
  EXPECT_LE(wide.size(), 32000u);
  EXPECT_EQ(wide.substr(0, 20), "[[1000000; 1000001; ");
  EXPECT_EQ(wide.substr(wide.size() - 7), "; …]]");
  EXPECT_NE(wide.find("1000999]; [1001000; "), String::npos) << "the first row whole";
}

// A computed column is a read-only field: a program's write is refused with the
// field error and leaves the dataset as it was, and after every post the field
// shows what the server computed (an insert, an edit of its inputs), through a
// query and a table alike.
TEST_F(DBExactValuesTest, ComputedColumnsAreReadOnlyAndShowTheServersValueAfterEveryPost) {
  auto q = Query("select * from C", true);
  q->Open();
  EXPECT_TRUE(q->FieldByName("TOTAL")->ReadOnly());
  EXPECT_TRUE(q->FieldByName("ID")->Required());
  EXPECT_TRUE(q->FieldByName("NAME")->Required()) << "a CHECK constraint or an AFTER trigger fills nothing";
  EXPECT_FALSE(q->FieldByName("QTY")->Required()) << "the server fills a default";
  EXPECT_FALSE(q->FieldByName("PRICE")->Required());
  EXPECT_FALSE(q->FieldByName("TOTAL")->Required());
  const auto refused = [](TField* f, const char* text) {
    try {
      f->SetAsString(text);
      ADD_FAILURE() << "a computed column took " << text;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "Feld '" + f->DisplayName() + "' kann nicht verändert werden");
    }
  };

  q->Append();
  q->FieldByName("ID")->SetAsInteger(1);
  q->FieldByName("PRICE")->SetAsString("2,50");
  try {
    q->Post();
    ADD_FAILURE() << "a row without its NOT NULL column was posted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Feld 'NAME' muß einen Wert haben");
  }
  q->FieldByName("NAME")->SetAsString("Stift");
  refused(q->FieldByName("TOTAL"), "99");
  EXPECT_THROW(q->FieldByName("TOTAL")->Clear(), EDatabaseError);
  EXPECT_EQ(q->State(), dsInsert);
  EXPECT_EQ(q->FieldByName("PRICE")->AsString(), "2,50");
  q->Post();
  EXPECT_EQ(q->FieldByName("QTY")->AsString(), "1");
  EXPECT_EQ(q->FieldByName("TOTAL")->AsString(), "2,50") << "the new row shows the computed value";
  q->Edit();
  q->FieldByName("PRICE")->SetAsString("3,25");
  q->FieldByName("QTY")->SetAsInteger(4);
  refused(q->FieldByName("TOTAL"), "77");
  q->Post();
  EXPECT_EQ(q->FieldByName("TOTAL")->AsString(), "13,00") << "without a refresh";
  EXPECT_EQ(ServerTexts("select cast(TOTAL as varchar(20)) from C"), (std::vector<String>{"13.00"}));

  TTable t(nullptr);
  t.SetDatabaseName("exact");
  t.SetTableName("C");
  t.Open();
  EXPECT_EQ(t.FieldByName("TOTAL")->AsString(), "13,00");
  t.Edit();
  refused(t.FieldByName("TOTAL"), "1");
  t.FieldByName("QTY")->SetAsInteger(2);
  t.Post();
  EXPECT_EQ(t.FieldByName("TOTAL")->AsString(), "6,50");
  t.Append();
  t.FieldByName("ID")->SetAsInteger(2);
  t.FieldByName("NAME")->SetAsString("Heft");
  t.FieldByName("PRICE")->SetAsString("0,10");
  t.FieldByName("QTY")->SetAsInteger(3);
  t.Post();
  EXPECT_EQ(t.FieldByName("TOTAL")->AsString(), "0,30");
}

// The Firebird driver under another name: the datasets ask RETURNING of their
// own driver only, so this one stands for a server that has none.
class TNoReturningDriver final : public TDbDriver {
 public:
  String Name() const override { return "OHNE_RETURNING"; }
  std::unique_ptr<TDbConnection> Connect(const TDbConnectParams& Params) override {
    return FirebirdDriver().Connect(Params);
  }
  std::unique_ptr<TDbConnection> CreateDatabase(const TDbConnectParams& Params) override {
    return FirebirdDriver().CreateDatabase(Params);
  }
};

// A computed column of a blob type is read-only like the others: a write
// through its value or through a blob stream is refused, and after every post
// the field shows what the server computed. With RETURNING and without it (the
// posted row read again by its key), after an insert as after an edit.
TEST_F(DBExactValuesTest, ComputedBlobColumnsAreRefusedAndFreshAfterEveryPost) {
  ExecuteScriptOn("create table CB (ID integer not null primary key, MEMO blob sub_type text, QTY integer, "
                  "MEMO2 computed by (MEMO || '!'), TWICE computed by (QTY * 2))");
  ExecuteScriptOn("insert into CB (ID, MEMO, QTY) values (1, 'xyz', 1)");
  TNoReturningDriver plain;
  RegisterDbDriver(&plain);
  TDatabase other(nullptr);
  other.SetDatabaseName("ohne");
  other.SetDriverName(plain.Name());
  other.Params()->Add("SERVER NAME=" + path);
  other.Params()->Add("USER NAME=SYSDBA");
  other.SetLoginPrompt(false);
  other.Open();
  const auto refused = [](const std::function<void()>& write, const String& field) {
    try {
      write();
      ADD_FAILURE() << "the computed column " << field << " took a value";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "Feld '" + field + "' kann nicht verändert werden");
    }
  };
  int id = 1;
  for (const char* database : {"exact", "ohne"}) {
    SCOPED_TRACE(database);
    const String memo = String(database) == "exact" ? "mit" : "ohne";
    auto q = Query("select * from CB order by ID", true);
    q->SetDatabaseName(database);
    q->Open();
    ASSERT_TRUE(q->Locate("ID", 1, {}));
    TField* memo2 = q->FieldByName("MEMO2");
    EXPECT_TRUE(memo2->ReadOnly());
    q->Edit();
    refused([&] { memo2->SetAsString("zz"); }, "MEMO2");
    refused([&] { q->CreateBlobStream(memo2, bmWrite); }, "MEMO2");
    EXPECT_EQ(q->State(), dsEdit);
    q->FieldByName("MEMO")->SetAsString(memo);
    q->FieldByName("QTY")->SetAsInteger(4);
    q->Post();
    EXPECT_EQ(memo2->AsString(), memo + "!") << "after an edit";
    EXPECT_EQ(q->FieldByName("TWICE")->AsString(), "8");
    q->Append();
    q->FieldByName("ID")->SetAsInteger(++id);
    q->FieldByName("MEMO")->SetAsString("neu " + memo);
    q->FieldByName("QTY")->SetAsInteger(id);
    refused([&] { memo2->SetAsString("zz"); }, "MEMO2");
    q->Post();
    EXPECT_EQ(memo2->AsString(), "neu " + memo + "!") << "after an insert";
    EXPECT_EQ(q->FieldByName("TWICE")->AsString(), IntToStr(2 * id));
    EXPECT_EQ(ServerTexts("select MEMO2 from CB where ID = " + IntToStr(id)),
              (std::vector<String>{"neu " + memo + "!"}));
  }
  other.Close();
  UnregisterDbDriver(&plain);
}

// A NOT NULL key that an active BEFORE INSERT trigger sets from a generator
// needs no value: the new row shows the key the trigger gave. A column the
// trigger leaves NULL comes back as the server's refusal, the record still in
// the insert state.
TEST_F(DBExactValuesTest, AKeyATriggerFillsIsTakenFromTheServer) {
  auto q = Query("select * from K order by ID", true);
  q->Open();
  EXPECT_FALSE(q->FieldByName("ID")->Required()) << "the trigger sets it";
  EXPECT_FALSE(q->FieldByName("CODE")->Required()) << "the trigger refers to it";
  EXPECT_TRUE(q->FieldByName("NAME")->Required()) << "only an inactive trigger refers to it";
  q->Append();
  q->FieldByName("CODE")->SetAsString("-");
  q->FieldByName("NAME")->SetAsString("erster");
  q->Post();
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 41);
  EXPECT_EQ(q->FieldByName("CODE")->AsString(), "x");
  q->Append();
  q->FieldByName("NAME")->SetAsString("zweiter");
  try {
    q->Post();
    ADD_FAILURE() << "the server took a NULL into a NOT NULL column";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("CODE"), String::npos) << e.Message();
  }
  EXPECT_EQ(q->State(), dsInsert);
  q->FieldByName("CODE")->SetAsString("b");
  q->Post();
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 43) << "the refused insert used a number too";
  q->Edit();
  q->FieldByName("NAME")->SetAsString("dritter");
  q->Post();
  EXPECT_EQ(ServerTexts("select ID || ' ' || CODE || ' ' || NAME from K order by ID"),
            (std::vector<String>{"41 x erster", "43 b dritter"}));

  TTable t(nullptr);
  t.SetDatabaseName("exact");
  t.SetTableName("K");
  t.Open();
  t.Append();
  t.FieldByName("CODE")->SetAsString("t");
  t.FieldByName("NAME")->SetAsString("Tabelle");
  t.Post();
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 44);
}

// Time stamps before the platform's day zero keep their time of day; a text of a column
// without a character set is checked for valid UTF-8 past a run of plain ASCII too.
TEST_F(DBExactValuesTest, EarlyTimeStampsAndUncheckedTextsReadAsTheServerHoldsThem) {
  ExecuteScriptOn("create table P (ID integer not null primary key, TS timestamp, "
                  "RAW varchar(30) character set none, U varchar(30))");
  ExecuteScriptOn("insert into P values (1, '1850-06-15 18:30:00.0001', "
                  "cast(x'6162636465666768696AFC' as varchar(30) character set none), "
                  "'abcdefghij' || _utf8 'ü')");
  ExecuteScriptOn("insert into P values (2, '1899-12-29 23:59:59.9999', 'abcdefghijklmnopq', 'abcdefgh')");
  auto q = Query("select ID, TS, RAW, U from P order by ID");
  q->Open();
  EXPECT_EQ(q->FieldByName("TS")->AsString(), "15.06.1850 18:30:00,0001");
  EXPECT_THROW(q->FieldByName("RAW")->AsString(), EDatabaseError);
  EXPECT_EQ(q->FieldByName("U")->AsString(), "abcdefghijü");
  q->Next();
  EXPECT_EQ(q->FieldByName("TS")->AsString(), "29.12.1899 23:59:59,9999");
  EXPECT_EQ(q->FieldByName("RAW")->AsString(), "abcdefghijklmnopq");
  EXPECT_EQ(q->FieldByName("U")->AsString(), "abcdefgh");
}

// The last tick of a day (23:59:59.9999) keeps its day in every text a field
// gives, with and without a display format, in German and English, typed back
// as text, and read as an SQL time stamp and written back: the server still
// holds that day.
TEST_F(DBExactValuesTest, TheLastTickOfADayKeepsItsDayInEveryTextAndField) {
  struct TLocale {
    TFormatSettings Settings;
    const char *Stamp, *Time, *DateTimeText, *Picture;
  };
  const TLocale locales[] = {
      {TFormatSettings::German(), "28.12.2026 23:59:59,9999", "23:59:59,9999", "28.12.2026 23:59:59",
       "28.12.2026 23:59:59"},
      {TFormatSettings::English(), "12/28/2026 11:59:59.9999 PM", "11:59:59.9999 PM", "12/28/2026 11:59:59 PM",
       "12/28/2026 11:59:59 PM"},
  };
  for (const TLocale& l : locales) {
    SetFormatSettings(l.Settings);
    SCOPED_TRACE(l.Stamp);
    auto q = Query("select ID, T, TS from X where ID = 1", true);
    q->Open();
    TField* ts = q->FieldByName("TS");
    q->Edit();
    q->FieldByName("T")->SetAsString(l.Time);
    q->Post();
    TField* t = q->FieldByName("T");
    EXPECT_EQ(ts->AsString(), l.Stamp);
    EXPECT_EQ(ts->DisplayText(), l.Stamp);
    EXPECT_EQ(t->AsString(), l.Time);
    EXPECT_EQ(DateTimeToStr(ts->AsDateTime()), l.DateTimeText);
    EXPECT_EQ(VarToStr(ts->AsVariant()), l.DateTimeText);
    EXPECT_EQ(DateToStr(ts->AsDateTime()), DateToStr(EncodeDate(2026, 12, 28)));
    EXPECT_EQ(FormatDateTimePicture(l.Settings.ShortDatePictures.front() + " " + l.Settings.TimePictures.front(),
                                    ts->AsDateTime()),
              l.Picture);
    // Display formats show what they name, cut and never rounded.
    auto* stamp = dynamic_cast<TDateTimeField*>(ts);
    auto* time = dynamic_cast<TDateTimeField*>(t);
    ASSERT_TRUE(stamp && time);
    stamp->SetDisplayFormat("dd.mm.yyyy");
    EXPECT_EQ(ts->DisplayText(), "28.12.2026");
    stamp->SetDisplayFormat("yyyy-mm-dd hh:nn:ss.zzz");
    EXPECT_EQ(ts->DisplayText(), "2026-12-28 23:59:59.999");
    time->SetDisplayFormat("hh:nn");
    EXPECT_EQ(t->DisplayText(), "23:59");
    EXPECT_EQ(t->AsString(), l.Time) << "the display format is no edit text";
    // The texts typed back, and the SQL time stamp read and written back.
    const TSQLTimeStamp read = ts->AsSQLTimeStamp();
    EXPECT_EQ(read, (TSQLTimeStamp{2026, 12, 28, 23, 59, 59, 999}));
    q->Edit();
    ts->SetAsString(l.Stamp);
    EXPECT_EQ(ts->AsString(), l.Stamp);
    ts->SetAsSQLTimeStamp(read);
    q->Post();
    EXPECT_EQ(ServerTexts("select cast(TS as varchar(30)) from X where ID = 1"),
              (std::vector<String>{"2026-12-28 23:59:59.9990"}));
    EXPECT_EQ(ServerTexts("select cast(T as varchar(30)) from X where ID = 1"), (std::vector<String>{"23:59:59.9999"}));
    q->Edit();
    ts->SetAsString(l.Stamp);
    q->Post();
    EXPECT_EQ(ServerTexts("select cast(TS as varchar(30)) from X where ID = 1"),
              (std::vector<String>{"2026-12-28 23:59:59.9999"}));
  }
  SetFormatSettings(TFormatSettings::German());
}

TEST(TimeFractionTexts, FractionsOfASecondAreWrittenAndReadAsPlaces) {
  SetFormatSettings(TFormatSettings::German());
  struct Case {
    TFieldType Type;
    const char* Text;
    const char* Fraction;  // as TimeFractionText writes the value read
  };
  const std::vector<Case> cases = {
      {ftTime, "13:45:12,3456", ",3456"},   {ftTime, "13:45:12,5", ",500"},     {ftTime, "13:45:12,050", ",050"},
      {ftTime, "23:59:59,99999", ",9999"},  {ftTime, "13:45:12", ""},           {ftTime, "00:00:00,0001", ",0001"},
      {ftDateTime, "28.12.2026 23:59:59,9999", ",9999"}, {ftDateTime, "28.12.2026", ""},
  };
  for (const Case& c : cases) {
    TDateTime v;
    ASSERT_TRUE(TryTextToDateTime(c.Type, c.Text, v)) << c.Text;
    EXPECT_EQ(TimeFractionText(v), c.Fraction) << c.Text;
  }
  TDateTime v;
  EXPECT_FALSE(TryTextToDateTime(ftTime, "13:45:12,x", v));
  EXPECT_FALSE(TryTextToDateTime(ftDate, "28.12.2026 13:00", v));
  ASSERT_TRUE(TryTextToDateTime(ftDateTime, "28.12.2026 23:59:59,99999", v));
  EXPECT_LT(v, EncodeDate(2026, 12, 29)) << "more places are cut, never rounded into the next day";
}
