// The Firebird driver against real databases: the embedded engine for local
// paths, the loopback server of scripts/test for "host/port:path".
#include "platform/db/DbDriver.h"

#include "tests/platform/db/FbTestDatabase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class FbDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = CreateEmbeddedDatabase(folder.File("driver.fdb"));
    ExecuteScript(*db, {
        "create table T (ID integer not null primary key, NAME varchar(40), CODE char(31), "
        "PRICE numeric(9,2), RATE double precision, BIG bigint, WHEN_ timestamp, DAY_ date, AT_ time, "
        "FLAG boolean, NOTE blob sub_type text, DATA blob sub_type binary)",
    });
  }

  std::vector<std::vector<TDbValue>> Rows(const String& sql, const std::vector<TDbValue>& params = {}) {
    auto tr = db->StartTransaction(TDbIsolation::ReadCommitted, true);
    auto st = db->Prepare(*tr, sql);
    auto cursor = st->Open(*tr, params);
    std::vector<std::vector<TDbValue>> rows;
    while (cursor->Fetch()) {
      rows.emplace_back();
      for (int i = 0; i < cursor->ColumnCount(); ++i) rows.back().push_back(cursor->Value(i));
    }
    EXPECT_FALSE(cursor->Fetch()) << "stays at the end";
    return rows;
  }

  void Exec(const String& sql, const std::vector<TDbValue>& params, Int64* rows = nullptr) {
    auto tr = db->StartTransaction(TDbIsolation::ReadCommitted);
    auto st = db->Prepare(*tr, sql);
    st->Execute(*tr, params);
    if (rows) *rows = st->RowsAffected();
    tr->Commit();
  }

  TTempFolder folder;
  std::unique_ptr<TDbConnection> db;
};

TEST_F(FbDriverTest, ValuesOfEveryKindTravelAsParametersAndComeBack) {
  String longText(70000, 'x');
  longText[69999] = 'y';
  String bytes("\x00\x01\xFF\x7F", 4);
  TDateTime when = 45000.75;      // 13 Mar 2023 18:00
  TDateTime before1899 = -1.25;  // 29 Dec 1899 06:00: negative day, positive time
  Exec("insert into T values (?,?,?,?,?,?,?,?,?,?,?,?)",
       {TDbValue::Int(1), TDbValue::Text("Grüße; 'quoted'"), TDbValue::Text("abc"), TDbValue::Int(-150, -2),
        TDbValue::Float(2.5), TDbValue::Int(9007199254740993LL), TDbValue::DateTime(when), TDbValue::Date(45000),
        TDbValue::Time(0.5), TDbValue::Boolean(true), TDbValue::Text(longText), TDbValue::Bytes(bytes)});
  Exec("insert into T (ID, WHEN_, PRICE) values (?, ?, ?)",
       {TDbValue::Int(2), TDbValue::DateTime(before1899), TDbValue::Float(1.005)});
  Exec("insert into T (ID) values (?)", {TDbValue::Int(3)});
  Exec("insert into T (ID, NAME, CODE, NOTE) values (?, ?, ?, ?)",
       {TDbValue::Int(4), TDbValue::Text(""), TDbValue::Text(""), TDbValue::Text("")});

  auto rows = Rows("select * from T order by ID");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3][1], TDbValue::Text("")) << "an empty text is a value, not null";
  EXPECT_EQ(rows[3][2].AsText().find_first_not_of(' '), String::npos);
  EXPECT_EQ(rows[3][10], TDbValue::Text(""));
  const auto& r = rows[0];
  EXPECT_EQ(r[0], TDbValue::Int(1));
  EXPECT_EQ(r[1], TDbValue::Text("Grüße; 'quoted'"));
  EXPECT_EQ(r[2].AsText().find_last_not_of(' '), 2u) << "the driver hands CHAR over as padded by the server";
  EXPECT_EQ(r[3], TDbValue::Int(-150, -2));
  EXPECT_EQ(r[3].DebugText(), "-1.50");
  EXPECT_EQ(r[4], TDbValue::Float(2.5));
  EXPECT_EQ(r[5], TDbValue::Int(9007199254740993LL)) << "64-bit values stay exact";
  EXPECT_EQ(r[6], TDbValue::DateTime(when));
  EXPECT_EQ(r[7], TDbValue::Date(45000));
  EXPECT_EQ(r[8], TDbValue::Time(0.5));
  EXPECT_EQ(r[9], TDbValue::Boolean(true));
  EXPECT_EQ(r[10], TDbValue::Text(longText)) << "blobs longer than one segment";
  EXPECT_EQ(r[11], TDbValue::Bytes(bytes));
  EXPECT_NEAR(rows[1][6].AsDateTime(), before1899, 1e-9);
  EXPECT_EQ(rows[1][3], TDbValue::Int(101, -2)) << "the server rounds a float to the column's scale";
  for (size_t i = 1; i < rows[2].size(); ++i) EXPECT_TRUE(rows[2][i].IsNull()) << "column " << i;
}

TEST_F(FbDriverTest, BlobsReadByTheirIdentifier) {
  Exec("insert into T (ID, NOTE, DATA) values (?, ?, ?)",
       {TDbValue::Int(1), TDbValue::Text(String(100000, 'a')), TDbValue::Bytes(String("\x00\x01", 2))});
  auto tr = db->StartTransaction(TDbIsolation::ReadCommitted, true);
  auto st = db->Prepare(*tr, "select NOTE, DATA from T");
  auto cursor = st->Open(*tr, {});
  ASSERT_TRUE(cursor->Fetch());
  String id(cursor->AsText(0));
  EXPECT_EQ(id.size(), 8u);
  EXPECT_EQ(db->ReadBlob(*tr, id), String(100000, 'a'));
  EXPECT_EQ(db->ReadBlob(*tr, String(cursor->AsText(1))), String("\x00\x01", 2));
  EXPECT_THROW(db->ReadBlob(*tr, "short"), EDbError);
}

TEST_F(FbDriverTest, DescribesColumnsAndParametersWithTheLayersTypes) {
  auto tr = db->StartTransaction(TDbIsolation::ReadCommitted);
  auto st = db->Prepare(*tr, "select ID, NAME as N, CODE, PRICE, RATE, BIG, WHEN_, DAY_, AT_, FLAG, NOTE, DATA, "
                             "RDB$DB_KEY, 1 + 1 from T where ID = ? and NAME = ?");
  EXPECT_EQ(st->Type(), TDbStatementType::Select);
  ASSERT_EQ(st->ColumnCount(), 14);
  struct Expected {
    const char* alias;
    TDbType type;
    int size;
  };
  const Expected expected[] = {
      {"ID", TDbType::Integer, 4},     {"N", TDbType::VarChar, 40},     {"CODE", TDbType::Char, 31},
      {"PRICE", TDbType::Integer, 4},  {"RATE", TDbType::Double, 8},    {"BIG", TDbType::Largeint, 8},
      {"WHEN_", TDbType::TimeStamp, 8}, {"DAY_", TDbType::Date, 4},     {"AT_", TDbType::Time, 4},
      {"FLAG", TDbType::Boolean, 1},   {"NOTE", TDbType::Memo, 8},      {"DATA", TDbType::Blob, 8},
      {"DB_KEY", TDbType::Bytes, 8},   {"ADD", TDbType::Largeint, 8},
  };
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(st->Column(i).Alias, expected[i].alias);
    EXPECT_EQ(st->Column(i).Type, expected[i].type);
    EXPECT_EQ(st->Column(i).Size, expected[i].size);
  }
  EXPECT_EQ(st->Column(1).Name, "NAME");
  EXPECT_EQ(st->Column(1).Relation, "T");
  EXPECT_FALSE(st->Column(0).Nullable);
  EXPECT_TRUE(st->Column(1).Nullable);
  EXPECT_EQ(st->Column(3).Scale, -2);
  EXPECT_EQ(st->Column(13).Relation, "");
  ASSERT_EQ(st->ParamCount(), 2);
  EXPECT_EQ(st->Param(0).Type, TDbType::Integer);
  EXPECT_EQ(st->Param(1).Type, TDbType::VarChar);
}

TEST_F(FbDriverTest, StatementTypesAndRowsAffected) {
  for (int id = 1; id <= 5; ++id) Exec("insert into T (ID, NAME) values (?, ?)", {TDbValue::Int(id), TDbValue::Text("n")});
  Int64 rows = -1;
  Exec("update T set NAME = ? where ID > ?", {TDbValue::Text("m"), TDbValue::Int(2)}, &rows);
  EXPECT_EQ(rows, 3);
  Exec("delete from T where ID = ?", {TDbValue::Int(1)}, &rows);
  EXPECT_EQ(rows, 1);
  Exec("update T set NAME = 'z' where ID = 99", {}, &rows);
  EXPECT_EQ(rows, 0);

  auto tr = db->StartTransaction(TDbIsolation::ReadCommitted);
  struct Case {
    const char* sql;
    TDbStatementType type;
  } cases[] = {
      {"select * from T", TDbStatementType::Select},
      {"select * from T for update", TDbStatementType::SelectForUpdate},
      {"insert into T (ID) values (10)", TDbStatementType::Insert},
      {"update T set ID = 1 where 1 = 0", TDbStatementType::Update},
      {"delete from T where 1 = 0", TDbStatementType::Delete},
      {"create table U (A integer)", TDbStatementType::Ddl},
      {"execute block as begin end", TDbStatementType::ExecProcedure},
  };
  for (const auto& c : cases) EXPECT_EQ(db->Prepare(*tr, c.sql)->Type(), c.type) << c.sql;

  auto ret = db->Prepare(*tr, "update T set NAME = ? where ID = ? returning NAME, ID");
  ret->Execute(*tr, {TDbValue::Text("neu"), TDbValue::Int(4)});
  ASSERT_EQ(ret->Output().size(), 2u);
  EXPECT_EQ(ret->Output()[0], TDbValue::Text("neu"));
  EXPECT_EQ(ret->RowsAffected(), 1);
  tr->Rollback();
}

TEST_F(FbDriverTest, FailuresCarryTheServersTextAndCode) {
  auto tr = db->StartTransaction(TDbIsolation::ReadCommitted);
  try {
    db->Prepare(*tr, "selec * from T");
    FAIL() << "a syntax error must raise";
  } catch (const EDbError& e) {
    EXPECT_EQ(e.SqlCode(), -104);
    EXPECT_NE(e.Message().find("Token unknown"), String::npos) << e.Message();
    EXPECT_FALSE(e.LoginFailure());
  }
  try {
    db->Prepare(*tr, "select * from NO_SUCH_TABLE");
    FAIL();
  } catch (const EDbError& e) {
    EXPECT_EQ(e.SqlCode(), -204);
    EXPECT_NE(e.Message().find("NO_SUCH_TABLE"), String::npos) << e.Message();
  }
  auto insert = db->Prepare(*tr, "insert into T (ID) values (?)");
  insert->Execute(*tr, {TDbValue::Int(1)});
  EXPECT_THROW(insert->Execute(*tr, {TDbValue::Int(1)}), EDbError) << "primary key violation";
  EXPECT_THROW(insert->Execute(*tr, {TDbValue::Text("eins")}), EDbError) << "text that is no number";
  EXPECT_THROW(insert->Execute(*tr, {}), EDbError) << "missing parameter value";
  EXPECT_THROW(insert->Open(*tr, {TDbValue::Int(2)}), EDbError) << "an INSERT has no rows";
  EXPECT_TRUE(tr->Active()) << "a failed statement does not end the transaction by itself";
  tr->Rollback();
  EXPECT_FALSE(tr->Active());
  EXPECT_THROW(tr->Commit(), EDbError);
}

TEST_F(FbDriverTest, IsolationLevels) {
  auto snapshot = db->StartTransaction(TDbIsolation::Snapshot, true);
  auto committed = db->StartTransaction(TDbIsolation::ReadCommitted, true);
  auto count = [&](TDbTransaction& tr) {
    auto st = db->Prepare(tr, "select count(*) from T");
    auto c = st->Open(tr, {});
    EXPECT_TRUE(c->Fetch());
    return c->AsInt64(0);
  };
  EXPECT_EQ(count(*snapshot), 0);
  Exec("insert into T (ID) values (1)", {});
  EXPECT_EQ(count(*snapshot), 0) << "a snapshot keeps what it saw first";
  EXPECT_EQ(count(*committed), 1) << "read committed sees the commit";
}

TEST_F(FbDriverTest, CursorFetchesOnDemandAndClosesEarly) {
  Exec("execute block as declare i integer = 0; begin while (i < 2000) do begin "
       "insert into T (ID, NAME) values (:i, 'row ' || :i); i = i + 1; end end",
       {});
  auto tr = db->StartTransaction(TDbIsolation::ReadCommitted, true);
  auto st = db->Prepare(*tr, "select ID, NAME from T order by ID");
  for (int pass = 0; pass < 2; ++pass) {
    auto cursor = st->Open(*tr, {});
    ASSERT_TRUE(cursor->Fetch());
    EXPECT_EQ(cursor->AsInt64(0), 0);
    EXPECT_EQ(cursor->AsText(1), "row 0");
    ASSERT_TRUE(cursor->Fetch());
    EXPECT_DOUBLE_EQ(cursor->AsDouble(0), 1.0);
    cursor->Close();  // the statement is opened again on the next pass
    EXPECT_FALSE(cursor->Fetch());
  }
}

TEST_F(FbDriverTest, ClosingTheConnectionEndsItsChildren) {
  auto tr = db->StartTransaction(TDbIsolation::ReadCommitted);
  auto st = db->Prepare(*tr, "select ID from T");
  auto cursor = st->Open(*tr, {});
  db->Close();
  EXPECT_FALSE(db->Connected());
  EXPECT_FALSE(tr->Active());
  EXPECT_THROW(cursor->Fetch(), EDbError);
  EXPECT_THROW(st->Execute(*tr, {}), EDbError);
  EXPECT_THROW(db->StartTransaction(TDbIsolation::ReadCommitted), EDbError);
}

TEST(FbDriver, DialectOneDatabase) {
  TTempFolder folder;
  auto db = CreateEmbeddedDatabase(folder.File("d1.fdb"), 1);
  EXPECT_EQ(db->Dialect(), 1);
  ExecuteScript(*db, {"create table T (ID integer, D date, N numeric(15,2))"});
  auto tr = db->StartTransaction(TDbIsolation::ReadCommitted);
  auto ins = db->Prepare(*tr, "insert into T values (?, ?, ?)");
  ins->Execute(*tr, {TDbValue::Int(7), TDbValue::Date(45000), TDbValue::Int(12345, -2)});
  auto sel = db->Prepare(*tr, "select ID, D, N from T");
  EXPECT_EQ(sel->Column(1).Type, TDbType::TimeStamp) << "a dialect 1 DATE holds a time stamp";
  EXPECT_EQ(sel->Column(2).Type, TDbType::Double) << "large dialect 1 numerics are doubles";
  auto c = sel->Open(*tr, {});
  ASSERT_THROW(ins->Execute(*tr, {TDbValue::Int(1LL << 40), TDbValue::Null(), TDbValue::Null()}), EDbError)
      << "integer overflow of a 32-bit column";
  ASSERT_TRUE(c->Fetch());
  EXPECT_DOUBLE_EQ(c->AsDouble(1), 45000);
  EXPECT_DOUBLE_EQ(c->AsDouble(2), 123.45);
}

TEST(FbDriver, ConnectionParametersAreChecked) {
  TDbConnectParams p;
  p.Database = "/tmp/x.fdb\n";
  EXPECT_THROW(FirebirdDriver().Connect(p), EDbError) << "control characters never reach the server";
  p.Database = "";
  EXPECT_THROW(FirebirdDriver().Connect(p), EDbError);
  p.Database = "/nonexistent/folder/none.fdb";
  try {
    FirebirdDriver().Connect(p);
    FAIL();
  } catch (const EDbError& e) {
    EXPECT_FALSE(e.LoginFailure());
    EXPECT_NE(e.Message().find("none.fdb"), String::npos) << e.Message();
  }
  EXPECT_EQ(FindDbDriver("intrbase"), &FirebirdDriver());
  EXPECT_EQ(FindDbDriver("NOSUCH"), nullptr);
}

TEST(FbDriver, RemoteServerChecksThePassword) {
  if (RemotePrefix().empty()) GTEST_SKIP() << "KORVADA_FB_REMOTE is not set: run through scripts/test for the server";
  TTempFolder folder;
  TDbConnectParams p;
  p.Database = RemotePrefix() + folder.File("remote.fdb");
  p.UserName = RemoteUser();
  p.Password = RemotePassword();
  FirebirdDriver().CreateDatabase(p)->Close();
  p.Password = "wrong-password";
  try {
    FirebirdDriver().Connect(p);
    FAIL() << "a wrong password must be refused";
  } catch (const EDbError& e) {
    EXPECT_TRUE(e.LoginFailure()) << e.Message();
  }
  p.Password = RemotePassword();
  auto db = FirebirdDriver().Connect(p);
  ExecuteScript(*db, {"create table R (A varchar(10))", "insert into R values ('fern')"});
  db->Drop();
  EXPECT_FALSE(db->Connected());
}

}  // namespace

// Rows of a SELECT that only reads tables are fetched from the engine in
// batches; what a caller sees must be what it sees fetching row by row, but
// for commits and the transaction's own writes made between two fetches.
class FbFetchAheadTest : public FbDriverTest {
 protected:
  void SetUp() override {
    FbDriverTest::SetUp();
    ExecuteScript(*db, {
        "create table LOG_ (N integer)",
        "create generator G",
        // Each row of these counts on the generator.
        "create procedure LOGGED returns (N integer) as begin n = 0; while (n < 200) do begin "
        "n = gen_id(G, 1); suspend; end end",
        "create view LOGGED_VIEW as select N from LOGGED",
        "create function LOG_ID(N integer) returns integer as begin return n + 0 * gen_id(G, 1); end",
        "create view LOGGING_VIEW as select LOG_ID(ID) as N from T",
        "create table COUNTING (ID integer, NAME varchar(40), N computed by (gen_id(G, 1) - 1))",
        "create table CALLING (ID integer, NAME varchar(40), N computed by (LOG_ID(ID)))",
        // A table of the program's own under a name like the engine's tables.
        "create table RDB$COUNTING (ID integer, N computed by (gen_id(G, 1) - 1))",
        // A computed column that only reads.
        "create table TWICE (ID integer, NAME varchar(40), N computed by (ID * 2))",
        "execute block as declare i integer = 0; begin while (i < 200) do begin "
        "insert into T (ID, NAME) values (:i, iif(:i = 150, 'x', :i)); i = i + 1; end end",
        "insert into COUNTING (ID, NAME) select ID, NAME from T",
        "insert into CALLING (ID, NAME) select ID, NAME from T",
        "insert into RDB$COUNTING (ID) select ID from T",
        "insert into TWICE (ID, NAME) select ID, NAME from T",
    });
  }

  // The first rows of a cursor come one by one, the rest may come ahead.
  static constexpr int kOneByOne = 32;
  static void Take(TDbCursor& cursor, int rows) {
    for (int i = 0; i < rows; ++i) ASSERT_TRUE(cursor.Fetch()) << "row " << i;
  }

  // Every kind of transaction a cursor reads in.
  struct TKind {
    TDbIsolation isolation;
    bool readOnly;
    const char* name;
  };
  static constexpr TKind kKinds[] = {{TDbIsolation::Snapshot, true, "read-only snapshot"},
                                     {TDbIsolation::Snapshot, false, "snapshot"},
                                     {TDbIsolation::ReadCommitted, true, "read-only read committed"},
                                     {TDbIsolation::ReadCommitted, false, "read committed"}};

  // Fetches until the cursor ends or fails; the rows it gave and the error.
  struct TWalk {
    int rows = 0;
    bool failed = false;
    String message;
    int sqlCode = 0;
    Int64 errorCode = 0;
  };
  static TWalk Walk(TDbCursor& cursor) {
    TWalk w;
    try {
      while (cursor.Fetch()) {
        EXPECT_EQ(cursor.AsInt64(0), w.rows) << "row " << w.rows;
        ++w.rows;
      }
    } catch (const EDbError& e) {
      w.failed = true;
      w.message = e.Message();
      w.sqlCode = e.SqlCode();
      w.errorCode = e.ErrorCode();
    }
    return w;
  }

  Int64 Scalar(TDbTransaction& tr, const String& sql) {
    auto st = db->Prepare(tr, sql);
    auto cursor = st->Open(tr, {});
    EXPECT_TRUE(cursor->Fetch());
    return cursor->AsInt64(0);
  }
};

TEST_F(FbFetchAheadTest, AnErrorOfALaterRowComesWhenThatRowIsReached) {
  // The reference is the same failure on the first row fetched, which no row precedes.
  struct {
    const char* sql;
    const char* failsAtOnce;
    const char* text;
  } cases[] = {
      {"select ID, 100 / (ID - 150) from T order by ID",
       "select ID, 100 / (ID - 150) from T where ID >= 150 order by ID", "divide by zero"},
      {"select ID, cast(NAME as integer) from T order by ID",
       "select ID, cast(NAME as integer) from T where ID >= 150 order by ID", "conversion error from string \"x\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    auto tr = db->StartTransaction(TDbIsolation::Snapshot, true);
    auto batched = db->Prepare(*tr, c.sql);
    auto single = db->Prepare(*tr, c.failsAtOnce);
    const TWalk a = Walk(*batched->Open(*tr, {}));
    const TWalk b = Walk(*single->Open(*tr, {}));
    EXPECT_EQ(a.rows, 150) << "every row before the failing one comes";
    EXPECT_TRUE(a.failed);
    EXPECT_NE(a.message.find(c.text), String::npos) << a.message;
    EXPECT_EQ(b.rows, 0);
    EXPECT_EQ(a.message, b.message);
    EXPECT_EQ(a.sqlCode, b.sqlCode);
    EXPECT_EQ(a.errorCode, b.errorCode);
    EXPECT_NE(a.errorCode, 0);
  }
}

TEST_F(FbFetchAheadTest, TheEndIsReportedWhenTheCallerReachesIt) {
  auto tr = db->StartTransaction(TDbIsolation::Snapshot, true);
  // 32 rows one by one, then batches of 64: counts at and beside their ends.
  for (int count : {0, 1, 31, 32, 33, 96, 97, 160, 161, 200}) {
    SCOPED_TRACE(count);
    auto st = db->Prepare(*tr, "select ID, NAME from T where ID < " + std::to_string(count) + " order by ID");
    auto cursor = st->Open(*tr, {});
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(cursor->Fetch());
      EXPECT_EQ(cursor->AsInt64(0), i);
      EXPECT_EQ(cursor->AsText(1), i == 150 ? "x" : std::to_string(i));
      EXPECT_FALSE(cursor->Eof()) << "the last row is read, the end not yet asked for";
    }
    EXPECT_FALSE(cursor->Fetch());
    EXPECT_TRUE(cursor->Eof());
    EXPECT_FALSE(cursor->Fetch());
  }
}

TEST_F(FbFetchAheadTest, StatementsWhoseFetchingIsSeenGoRowByRow) {
  // Two rows past those that come one by one, each has done exactly that
  // many rows' work, in every kind of transaction (a plain SELECT fetches
  // ahead in each).
  struct {
    const char* sql;
    bool writes;
  } cases[] = {
      {"select N from LOGGED", false},
      {"select N from LOGGED_VIEW", false},
      {"select L.N from LOGGED L join T on T.ID = L.N - 1", false},
      {"execute block returns (N integer) as begin n = 0; while (n < 200) do begin "
       "n = gen_id(G, 1); suspend; end end",
       false},
      {"select LOG_ID(ID) from T", false},
      {"select N from LOGGING_VIEW", false},
      {"with W as (select LOG_ID(ID) as N from T) select N from W", false},
      {"select gen_id(G, 1) - 1 from T", false},
      {"select next value for G - 1 from T", false},
      // Computed columns that take a generator's value or call a function.
      {"select N from COUNTING", false},
      {"select ID from CALLING where N >= 0", false},
      {"select N from RDB$COUNTING", false},
      // A block's cursor that updates the row it stands on.
      {"execute block returns (N integer) as begin for select ID from T order by ID as cursor C do begin "
       "update T set NAME = NAME where current of C; n = gen_id(G, 1); suspend; end end",
       true},
  };
  for (const auto& c : cases) {
    for (const TKind& kind : kKinds) {
      if (c.writes && kind.readOnly) continue;
      SCOPED_TRACE(String(c.sql) + " (" + kind.name + ")");
      ExecuteScript(*db, {"set generator G to 0"});
      auto tr = db->StartTransaction(kind.isolation, kind.readOnly);
      auto st = db->Prepare(*tr, c.sql);
      auto cursor = st->Open(*tr, {});
      Take(*cursor, kOneByOne + 2);
      EXPECT_EQ(Scalar(*tr, "select gen_id(G, 0) from rdb$database"), kOneByOne + 2);
      int rows = kOneByOne + 2;
      while (cursor->Fetch()) ++rows;
      EXPECT_EQ(rows, 200);
    }
  }
  // A computed column added after the table was first read counts as well.
  {
    auto tr = db->StartTransaction(TDbIsolation::ReadCommitted, true);
    auto st = db->Prepare(*tr, "select ID, N from TWICE order by ID");
    EXPECT_EQ(Walk(*st->Open(*tr, {})).rows, 200);
  }
  ExecuteScript(*db, {"alter table TWICE add COUNTED computed by (gen_id(G, 1))", "set generator G to 0"});
  {
    auto tr = db->StartTransaction(TDbIsolation::ReadCommitted, true);
    auto st = db->Prepare(*tr, "select COUNTED from TWICE");
    auto cursor = st->Open(*tr, {});
    Take(*cursor, kOneByOne + 2);
    EXPECT_EQ(Scalar(*tr, "select gen_id(G, 0) from rdb$database"), kOneByOne + 2);
  }
  // A selectable block's side effect counted in a table.
  auto tr = db->StartTransaction(TDbIsolation::ReadCommitted);
  auto st = db->Prepare(*tr, "execute block returns (N integer) as begin n = 0; while (n < 200) do begin "
                             "insert into LOG_ values (:n); suspend; n = n + 1; end end");
  auto cursor = st->Open(*tr, {});
  Take(*cursor, kOneByOne + 1);
  EXPECT_EQ(Scalar(*tr, "select count(*) from LOG_"), kOneByOne + 1);
}

TEST_F(FbFetchAheadTest, AWriteBetweenTwoFetchesShowsOnlyInRowsFetchedOneByOne) {
  // A commit of another transaction or a write of the cursor's own, once the
  // first batch is fetched, on a row in it: rows fetched ahead were read
  // before it; rows fetched one by one show it where the isolation does
  // (read committed: a commit; every transaction: its own write).
  struct {
    const char* table;
    const char* sql;
    bool ahead;
  } cases[] = {
      {"T", "select ID, NAME from T", true},
      {"TWICE", "select ID, NAME, N from TWICE", true},
      {"T", "select ID, NAME from T for update", false},
      {"COUNTING", "select ID, NAME, N from COUNTING", false},
      {"CALLING", "select ID, NAME, N from CALLING", false},
      // A blob's id comes ahead only in a read-only snapshot.
      {"T", "select ID, NAME, NOTE from T", false},
  };
  for (const auto& c : cases) {
    for (const TKind& kind : kKinds) {
      for (bool own : {false, true}) {
        if (own && kind.readOnly) continue;
        SCOPED_TRACE(String(c.sql) + " (" + kind.name + (own ? ", own write)" : ")"));
        Exec("update " + String(c.table) + " set NAME = '40' where ID = 40", {});
        auto tr = db->StartTransaction(kind.isolation, kind.readOnly);
        auto st = db->Prepare(*tr, c.sql);
        auto cursor = st->Open(*tr, {});
        Take(*cursor, kOneByOne + 1);
        const String update = "update " + String(c.table) + " set NAME = 'neu' where ID = 40";
        if (own)
          db->Prepare(*tr, update)->Execute(*tr, {});
        else
          Exec(update, {});
        Take(*cursor, 40 - kOneByOne);
        EXPECT_EQ(cursor->AsInt64(0), 40);
        const bool shows = !c.ahead && (own || kind.isolation == TDbIsolation::ReadCommitted);
        EXPECT_EQ(cursor->AsText(1), shows ? "neu" : "40");
      }
    }
  }
}

TEST_F(FbFetchAheadTest, ABlobIsReadAfterACommitThatReplacedIt) {
  // The old blob of a row another transaction has since changed twice and
  // whose old versions the engine has collected: read committed reads the
  // row's new blob, a snapshot its own.
  for (const TKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Exec("update T set NOTE = 'alt' || ID", {});
    Rows("select count(*) from T");
    auto tr = db->StartTransaction(kind.isolation, kind.readOnly);
    auto st = db->Prepare(*tr, "select ID, NOTE from T order by ID");
    auto cursor = st->Open(*tr, {});
    Take(*cursor, kOneByOne + 1);
    Exec("update T set NOTE = 'neu' where ID = 40", {});
    Exec("update T set NOTE = 'neuer' where ID = 40", {});
    Rows("select count(*), max(char_length(NOTE)) from T");  // collects the old versions
    Take(*cursor, 40 - kOneByOne);
    EXPECT_EQ(cursor->AsInt64(0), 40);
    EXPECT_EQ(cursor->Value(1),
              TDbValue::Text(kind.isolation == TDbIsolation::Snapshot ? "alt40" : "neuer"));
  }
}

TEST_F(FbFetchAheadTest, RowsLockedByTheirFetchAreLockedOneByOne) {
  auto tr = db->StartTransaction(TDbIsolation::ReadCommitted);
  auto st = db->Prepare(*tr, "select ID from T order by ID with lock");
  auto cursor = st->Open(*tr, {});
  Take(*cursor, kOneByOne + 1);
  auto other = db->StartTransaction(TDbIsolation::ReadCommitted);
  auto update = db->Prepare(*other, "update T set NAME = 'frei' where ID = ?");
  EXPECT_THROW(update->Execute(*other, {TDbValue::Int(kOneByOne)}), EDbError) << "the fetched row is locked";
  EXPECT_NO_THROW(update->Execute(*other, {TDbValue::Int(kOneByOne + 1)})) << "the next one is not yet";
  other->Rollback();
}

TEST_F(FbFetchAheadTest, ClosingMidBatchLeavesTheStatementAsBefore) {
  auto tr = db->StartTransaction(TDbIsolation::Snapshot, true);
  auto st = db->Prepare(*tr, "select ID, NAME from T order by ID");
  for (int stop : {1, 3, 32, 33, 40, 96, 100}) {
    SCOPED_TRACE(stop);
    auto cursor = st->Open(*tr, {});
    for (int i = 0; i < stop; ++i) ASSERT_TRUE(cursor->Fetch());
    EXPECT_EQ(cursor->AsInt64(0), stop - 1);
    cursor->Close();
    EXPECT_FALSE(cursor->Fetch());
    EXPECT_TRUE(cursor->Eof());
  }
  // Opened anew, the statement starts from its first row; a cursor left
  // open mid-batch is closed by the next Open.
  auto first = st->Open(*tr, {});
  ASSERT_TRUE(first->Fetch());
  auto second = st->Open(*tr, {});
  EXPECT_FALSE(first->Fetch());
  EXPECT_EQ(Walk(*second).rows, 200);
  // The statement's own row is what a closed cursor leaves.
  auto last = st->Open(*tr, {});
  ASSERT_TRUE(last->Fetch());
  last.reset();
  EXPECT_EQ(Walk(*st->Open(*tr, {})).rows, 200);
}
