// Sessions, databases, queries and tables against embedded Firebird databases
// (and the loopback server of scripts/test for logins and remote paths), and
// the other server branch through the recording driver.
#include "platform/db/DBTables.h"

#include "platform/db/DbLogin.h"
#include "platform/db/RecordingDriver.h"
#include "tests/platform/db/FbTestDatabase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>

namespace {

std::vector<String> Lines(const TStrings& list) {
  std::vector<String> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

class DBTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("tables.fdb");
    auto c = CreateEmbeddedDatabase(path);
    ExecuteScript(*c, {
        "create table KUNDE (ID integer not null primary key, NAME varchar(40), CODE char(31), "
        "NOTE blob sub_type text, PRICE numeric(9,2), WHEN_ timestamp, ORT varchar(20) default 'Bern')",
        "create table NOPK (A integer, B varchar(10))",
        "create table ORDERS (ID integer not null primary key, KUNDE_ID integer, AMOUNT double precision)",
        "create table \"Mixed Case\" (\"id\" integer not null primary key, \"Wert\" varchar(5))",
        "insert into KUNDE (ID, NAME, CODE, PRICE) values (1, 'Anna', 'A1', 10.5)",
        "insert into KUNDE (ID, NAME, CODE, PRICE) values (2, 'Bruno', 'B2', 20)",
        "insert into KUNDE (ID, NAME, CODE, PRICE) values (3, 'Clara', 'C3', null)",
        "insert into NOPK values (1, 'eins')",
        "insert into NOPK values (2, 'zwei')",
        "insert into ORDERS values (10, 1, 99.5)",
        "insert into \"Mixed Case\" values (1, 'x')",
    });
    c->Close();
    db = std::make_unique<TDatabase>(nullptr);
    db->SetDatabaseName("_DataBase_");
    db->SetDriverName("INTRBASE");
    db->Params()->Add("SERVER NAME=" + path);
    db->Params()->Add("USER NAME=SYSDBA");
    db->Params()->Add("PASSWORD=masterkey");
    db->Params()->Add("LANGDRIVER=DBWINWE0");  // accepted and ignored
    db->SetLoginPrompt(false);
    db->SetTransIsolation(tiDirtyRead);
    db->Open();
  }
  void TearDown() override {
    query.reset();
    db.reset();
  }

  TQuery& Query(const String& sql, bool live = false) {
    query = std::make_unique<TQuery>(nullptr);
    query->SetDatabaseName("_Database_");  // the same database in other spelling
    query->SQL()->SetText(sql);
    query->SetRequestLive(live);
    return *query;
  }

  // A second connection to the fixture's database, whose commits the datasets
  // of db see where their isolation shows them.
  std::unique_ptr<TDatabase> OtherConnection() {
    auto other = std::make_unique<TDatabase>(nullptr);
    other->SetDatabaseName("_Other_");
    other->SetDriverName("INTRBASE");
    other->Params()->Add("SERVER NAME=" + path);
    other->Params()->Add("USER NAME=SYSDBA");
    other->Params()->Add("PASSWORD=masterkey");
    other->SetLoginPrompt(false);
    other->Open();
    return other;
  }

  std::vector<String> Column(const String& sql, const String& field) {
    TQuery q(nullptr);
    q.SetDatabaseName("_DataBase_");
    q.SQL()->SetText(sql);
    q.Open();
    std::vector<String> out;
    for (; !q.Eof(); q.Next()) out.push_back(q.FieldByName(field)->AsString());
    return out;
  }

  TTempFolder folder;
  String path;
  std::unique_ptr<TDatabase> db;
  std::unique_ptr<TQuery> query;
};

TEST_F(DBTablesTest, ConnectionByPathAndByAlias) {
  EXPECT_TRUE(db->Connected());
  EXPECT_TRUE(db->IsSQLBased());
  EXPECT_EQ(Session().FindDatabase("_database_"), db.get()) << "names are found ignoring case";

  String aliasFile = folder.File("aliases.ini");
  std::ofstream(aliasFile) << "; test aliases\n[TESTDB]\nDRIVER=INTRBASE\nSERVER NAME=tables.fdb\nUSER NAME=SYSDBA\n"
                              "[Other]\nDRIVER=ORACLE\nSERVER NAME=orcl\n";
  std::vector<String> saved = Session().AliasFiles();
  Session().SetAliasFiles({aliasFile});
  TStringList list;
  Session().GetAliasNames(&list);
  EXPECT_EQ(Lines(list), (std::vector<String>{"TESTDB", "Other"}));
  EXPECT_EQ(Session().GetAliasDriverName("testdb"), "INTRBASE");
  Session().GetAliasParams("TESTDB", &list);
  EXPECT_EQ(list.Values("SERVER NAME"), path) << "a relative path counts from the alias file";
  EXPECT_THROW(Session().GetAliasDriverName("NOSUCH"), EDatabaseError);
  Session().GetDatabaseNames(&list);
  EXPECT_NE(list.IndexOf("_DataBase_"), -1);
  EXPECT_NE(list.IndexOf("TESTDB"), -1);

  TDatabase byAlias(nullptr);
  byAlias.SetDatabaseName("ByAlias");
  byAlias.SetDriverName("INTRBASE");
  byAlias.SetAliasName("TESTDB");
  EXPECT_EQ(byAlias.DriverName(), "") << "setting the alias clears the driver";
  byAlias.SetLoginPrompt(false);
  byAlias.Open();
  EXPECT_EQ(byAlias.Execute("update KUNDE set NAME = NAME"), 3);
  EXPECT_THROW(byAlias.SetDriverName("INTRBASE"), EDatabaseError) << "not while connected";
  byAlias.Close();
  byAlias.SetDriverName("INTRBASE");
  EXPECT_EQ(byAlias.AliasName(), "") << "setting the driver clears the alias";

  // A dataset may name the alias itself: the session makes a database for it.
  Session().GetTableNames("TESTDB", "N*", false, false, &list);
  EXPECT_EQ(Lines(list), (std::vector<String>{"NOPK"}));
  EXPECT_EQ(Session().FindDatabase("TESTDB"), nullptr) << "the temporary database went with the call";
  {
    TQuery q(nullptr);
    q.SetDatabaseName("testdb");
    q.SQL()->SetText("select count(*) as N from KUNDE");
    q.Open();
    EXPECT_EQ(q.FieldByName("N")->AsInteger(), 3);
    TDatabase* temporary = q.Database();
    ASSERT_NE(temporary, nullptr);
    EXPECT_TRUE(temporary->Temporary());
    temporary->SetKeepConnection(false);
    q.Close();
    EXPECT_EQ(Session().FindDatabase("testdb"), nullptr) << "without KeepConnection it goes with its last dataset";
    q.Open();  // on a new temporary database, with the statement prepared again
    EXPECT_EQ(q.FieldByName("N")->AsInteger(), 3);
    q.Database()->SetKeepConnection(false);
  }
  EXPECT_EQ(Session().FindDatabase("testdb"), nullptr);
  Session().SetAliasFiles(saved);
}

TEST_F(DBTablesTest, TableAndFieldNames) {
  TStringList names;
  Session().GetTableNames("_DataBase_", "", false, false, &names);
  EXPECT_EQ(Lines(names), (std::vector<String>{"KUNDE", "Mixed Case", "NOPK", "ORDERS"}));
  Session().GetTableNames("_DataBase_", "k*", false, false, &names);
  EXPECT_EQ(Lines(names), (std::vector<String>{"KUNDE"}));
  Session().GetTableNames("_DataBase_", "", false, true, &names);
  EXPECT_NE(names.IndexOf("RDB$RELATIONS"), -1);
  EXPECT_NE(names.IndexOf("MON$ATTACHMENTS"), -1);
  Session().GetFieldNames("_DataBase_", "kunde", &names);
  EXPECT_EQ(Lines(names), (std::vector<String>{"ID", "NAME", "CODE", "NOTE", "PRICE", "WHEN_", "ORT"}));
}

TEST_F(DBTablesTest, LiveSelectIsEditedPostedAndReadBack) {
  TQuery& q = Query("select * from KUNDE order by ID", true);
  q.Open();
  ASSERT_TRUE(q.CanModify());
  EXPECT_EQ(q.FieldByName("CODE")->AsString(), "A1") << "CHAR values come back right-trimmed";
  EXPECT_EQ(q.FieldByName("CODE")->DataType(), ftString);
  EXPECT_DOUBLE_EQ(q.FieldByName("PRICE")->AsFloat(), 10.5);
  q.Next();
  q.Edit();
  q.FieldByName("NAME")->SetAsString("Bruno Müller");
  q.FieldByName("NOTE")->SetAsString("eine Notiz; mit 'Quote'");
  q.Post();
  EXPECT_EQ(q.FieldByName("NAME")->AsString(), "Bruno Müller");
  q.Append();
  q.FieldByName("ID")->SetAsInteger(4);
  q.FieldByName("NAME")->SetAsString("Dora");
  q.Post();
  EXPECT_EQ(q.FieldByName("ORT")->AsString(), "Bern") << "the server's default comes back with the new row";
  q.First();
  q.Delete();
  EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2);
  q.Close();

  EXPECT_EQ(Column("select NAME from KUNDE order by ID", "NAME"),
            (std::vector<String>{"Bruno Müller", "Clara", "Dora"}));
  EXPECT_EQ(Column("select NOTE from KUNDE where ID = 2", "NOTE"), (std::vector<String>{"eine Notiz; mit 'Quote'"}));
  EXPECT_FALSE(db->InTransaction()) << "every edit committed on its own";
}

TEST_F(DBTablesTest, TablesWithoutKeyAndWithQuotedNames) {
  TQuery& q = Query("select B from NOPK where A = 2", true);
  q.Open();
  ASSERT_TRUE(q.CanModify()) << "rows without a key are found by RDB$DB_KEY";
  EXPECT_EQ(q.FieldCount(), 1) << "the row key is not a field";
  q.Edit();
  q.FieldByName("B")->SetAsString("deux");
  q.Post();
  q.Close();
  EXPECT_EQ(Column("select B from NOPK order by A", "B"), (std::vector<String>{"eins", "deux"}));

  TQuery& all = Query("select * from NOPK order by A", true);
  all.Open();
  all.Next();
  all.Insert();  // before the second row
  all.FieldByName("A")->SetAsInteger(3);
  all.FieldByName("B")->SetAsString("drei");
  all.Post();
  TBookmark inserted = all.GetBookmark();
  all.Edit();
  all.FieldByName("B")->SetAsString("trois");
  all.Post();  // the new row is found by the key the server gave it
  all.First();
  all.GotoBookmark(inserted);
  EXPECT_EQ(all.FieldByName("B")->AsString(), "trois");
  EXPECT_EQ(all.RecNo(), 2);
  all.Last();
  all.Delete();
  all.Close();
  EXPECT_EQ(Column("select B from NOPK order by A", "B"), (std::vector<String>{"eins", "trois"}));

  TTable t(nullptr);
  t.SetDatabaseName("_DataBase_");
  t.SetTableName("Mixed Case");
  t.Open();
  t.Edit();
  t.FieldByName("Wert")->SetAsString("y");
  t.Post();
  t.Close();
  EXPECT_EQ(Column("select \"Wert\" from \"Mixed Case\"", "Wert"), (std::vector<String>{"y"}));

  // A name given in quotes reaches a plain-looking name that is not in capitals.
  db->Execute("create table \"klein\" (ID integer not null primary key, TXT varchar(5))");
  db->Execute("insert into \"klein\" values (1, 'a')");
  t.SetTableName("\"klein\"");
  EXPECT_TRUE(t.Exists());
  t.Open();
  t.Edit();
  t.FieldByName("TXT")->SetAsString("b");
  t.Post();
  EXPECT_EQ(Column("select TXT from \"klein\"", "TXT"), (std::vector<String>{"b"}));
  t.EmptyTable();
  EXPECT_TRUE(t.IsEmpty());
  t.Close();
}

// What a live result knows of its table is read at each opening: a key, a
// computed column and a trigger that came between two openings count.
TEST_F(DBTablesTest, ATableAlteredBetweenTwoOpeningsIsReadAnew) {
  TQuery& q = Query("select * from NOPK", true);
  q.Open();
  EXPECT_EQ(q.FieldCount(), 2);
  q.Close();
  db->Execute("alter table NOPK add C computed by (A * 2)");
  db->Execute("alter table NOPK add ID integer default 0 not null");
  db->Execute("update NOPK set ID = A");
  db->Execute("alter table NOPK add constraint NOPK_KEY primary key (ID)");
  q.Open();
  ASSERT_EQ(q.FieldCount(), 4);
  EXPECT_TRUE(q.FieldByName("C")->ReadOnly()) << "computed";
  EXPECT_FALSE(q.FieldByName("ID")->Required()) << "it has a default";
  ASSERT_TRUE(q.Locate("A", 2, {}));
  q.Edit();
  q.FieldByName("B")->SetAsString("deux");
  q.Post();  // by the new key
  EXPECT_EQ(q.FieldByName("C")->AsInteger(), 4);
  q.Close();
  EXPECT_EQ(Column("select B from NOPK order by A", "B"), (std::vector<String>{"eins", "deux"}));

  db->Execute("alter table NOPK alter ID drop default");
  q.Open();
  EXPECT_TRUE(q.FieldByName("ID")->Required()) << "the default is gone";
  q.Close();
  db->Execute("create generator NOPK_GEN");
  db->Execute("create trigger NOPK_BI for NOPK active before insert as begin new.ID = gen_id(NOPK_GEN, 10); end");
  q.Open();
  EXPECT_FALSE(q.FieldByName("ID")->Required()) << "the trigger fills it";
  q.Close();
  db->Execute("alter trigger NOPK_BI inactive");
  q.Open();
  EXPECT_TRUE(q.FieldByName("ID")->Required()) << "the trigger is off";
}

TEST_F(DBTablesTest, JoinRefusesLiveAndOpensReadOnly) {
  TQuery& q = Query("select k.NAME, o.AMOUNT from KUNDE k join ORDERS o on o.KUNDE_ID = k.ID", true);
  EXPECT_THROW(q.Open(), EDatabaseError);
  EXPECT_FALSE(q.Active());
  q.SetRequestLive(false);
  q.Open();
  EXPECT_FALSE(q.CanModify());
  EXPECT_EQ(q.FieldByName("NAME")->AsString(), "Anna");
  EXPECT_THROW(q.Edit(), EDatabaseError);
  for (const char* sql : {"select count(*) from KUNDE", "select NAME from KUNDE union select B from NOPK",
                          "select distinct NAME from KUNDE", "select * from KUNDE, ORDERS"}) {
    TQuery& other = Query(sql, true);
    EXPECT_THROW(other.Open(), EDatabaseError) << sql;
  }
}

TEST_F(DBTablesTest, ParametersAreBoundNeverSpliced) {
  TQuery& q = Query("select ID from KUNDE where NAME = :name and CODE <> ':x' -- :comment\n order by ID");
  ASSERT_EQ(q.ParamCount(), 1) << "':x' is text and the comment's name no parameter";
  EXPECT_EQ(q.Text().find(":name"), String::npos);
  q.ParamByName("NAME")->SetAsString("Anna' or '1'='1");
  q.Open();
  EXPECT_TRUE(q.IsEmpty()) << "the value is a value, not SQL";
  q.Close();
  q.ParamByName("name")->SetAsString("Clara");
  q.Open();
  EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 3);

  TQuery& unset = Query("update KUNDE set NAME = :neu where ID = :id");
  unset.ParamByName("neu")->SetAsString("x");
  try {
    unset.ExecSQL();
    FAIL() << "an unassigned parameter must not run";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("'id'"), String::npos) << e.Message();
  }
  unset.ParamByName("id")->SetAsInteger(2);
  unset.ExecSQL();
  EXPECT_EQ(unset.RowsAffected(), 1);
  TQuery& all = Query("update KUNDE set PRICE = PRICE * :f");
  all.ParamByName("f")->SetAsFloat(2);
  all.ExecSQL();
  EXPECT_EQ(all.RowsAffected(), 3);
  TQuery& nulls = Query("update KUNDE set PRICE = :p where ID = 1");
  nulls.ParamByName("p")->Clear();
  nulls.ExecSQL();
  EXPECT_EQ(Column("select PRICE from KUNDE where ID = 1", "PRICE"), (std::vector<String>{""}));
}

// The rows of an ExecSQL are counted when asked, in auto-commit and in an open
// transaction, and survive the statement being unprepared or run again as a
// SELECT; a failed run affected none.
TEST_F(DBTablesTest, RowsAffectedAnswersTheLastExecSQL) {
  TQuery& q = Query("update KUNDE set NAME = NAME where ID <= :n");
  EXPECT_EQ(q.RowsAffected(), -1);
  for (int n : {1, 3, 0}) {
    q.ParamByName("n")->SetAsInteger(n);
    q.ExecSQL();
  }
  q.ParamByName("n")->SetAsInteger(2);
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 2) << "the last run, not one before it";
  q.ParamByName("n")->SetAsInteger(3);
  q.ExecSQL();
  q.UnPrepare();
  EXPECT_EQ(q.RowsAffected(), 3);

  db->StartTransaction();
  TQuery& del = Query("delete from ORDERS");
  del.ExecSQL();
  db->Rollback();
  EXPECT_EQ(del.RowsAffected(), 1);

  TQuery& dup = Query("insert into NOPK values (:a, 'x')");
  dup.ParamByName("a")->SetAsInteger(7);
  dup.ExecSQL();
  dup.ParamByName("a")->SetAsString("keine Zahl");
  EXPECT_THROW(dup.ExecSQL(), Exception);
  EXPECT_EQ(dup.RowsAffected(), 0);

  TQuery& sel = Query("select ID from KUNDE where ID <= :n");
  sel.ParamByName("n")->SetAsInteger(2);
  sel.ExecSQL();
  EXPECT_EQ(sel.RowsAffected(), 0);
  db->Execute("update KUNDE set NAME = NAME");
  TQuery& upd = Query("update KUNDE set NAME = NAME where ID = :n");
  upd.ParamByName("n")->SetAsInteger(1);
  upd.ExecSQL();
  db->Close();
  EXPECT_EQ(upd.RowsAffected(), 1) << "counted before the connection went";
}

TEST_F(DBTablesTest, EmptyAndFailingStatements) {
  TQuery& q = Query("   ");
  EXPECT_THROW(q.Open(), EDatabaseError);
  EXPECT_THROW(q.ExecSQL(), EDatabaseError);
  EXPECT_THROW(db->Execute(""), EDatabaseError);

  try {
    db->Execute("insert into KUNDE (ID) values (1)");
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_NE(e.Message().find("PRIMARY"), String::npos) << e.Message();
    EXPECT_EQ(e.ErrorCount(), 1);
    EXPECT_NE(e.Errors(0).NativeError, 0);
  }
  EXPECT_FALSE(db->InTransaction()) << "a failed statement leaves no transaction open";
  TQuery& bad = Query("selct * from KUNDE");
  EXPECT_THROW(bad.Open(), EDBEngineError);
  EXPECT_FALSE(db->InTransaction());
  // The server itself holds no transaction of the failed statements: only the
  // one of the statement that counts them.
  EXPECT_EQ(Column("select count(*) as N from MON$TRANSACTIONS where MON$ATTACHMENT_ID = current_connection", "N"),
            (std::vector<String>{"1"}));
  EXPECT_EQ(db->Execute("update KUNDE set NAME = NAME where ID = 1"), 1) << "the connection stays usable";

  db->StartTransaction();
  db->Execute("update KUNDE set NAME = 'in tx' where ID = 1");
  EXPECT_THROW(db->Execute("insert into KUNDE (ID) values (2)"), EDBEngineError);
  EXPECT_TRUE(db->InTransaction()) << "inside a transaction the caller decides";
  db->Rollback();
  EXPECT_FALSE(db->InTransaction());
  EXPECT_EQ(Column("select NAME from KUNDE where ID = 1", "NAME"), (std::vector<String>{"Anna"}));
}

TEST_F(DBTablesTest, TransactionsAndCursorsThatOutliveThem) {
  db->Execute("execute block as declare i integer = 100; begin while (i < 400) do begin "
              "insert into ORDERS (ID, KUNDE_ID, AMOUNT) values (:i, 1, :i); i = i + 1; end end");
  db->StartTransaction();
  TQuery& q = Query("select ID from ORDERS order by ID");
  q.Open();
  db->Commit();
  int n = 0;
  for (; !q.Eof(); q.Next()) ++n;
  EXPECT_EQ(n, 301) << "committing fetched the open cursor's rows first";
  EXPECT_THROW(db->Commit(), EDatabaseError);
  db->SetTransIsolation(tiRepeatableRead);
  db->StartTransaction();
  EXPECT_EQ(Column("select count(*) as N from ORDERS", "N"), (std::vector<String>{"301"}));
  {
    TDatabase other(nullptr);
    other.SetDatabaseName("other");
    other.SetDriverName("INTRBASE");
    other.Params()->Add("SERVER NAME=" + path);
    other.SetLoginPrompt(false);
    other.Execute("delete from ORDERS where ID < 200");
  }
  EXPECT_EQ(Column("select count(*) as N from ORDERS", "N"), (std::vector<String>{"301"})) << "a snapshot";
  db->Commit();
  EXPECT_EQ(Column("select count(*) as N from ORDERS", "N"), (std::vector<String>{"200"}));
}

TEST_F(DBTablesTest, ClosingTheDatabaseClosesItsDataSets) {
  TQuery& q = Query("select NAME from KUNDE where ID = :id");
  q.ParamByName("id")->SetAsInteger(1);
  q.Prepare();
  q.Open();
  TTable t(nullptr);
  t.SetDatabaseName("_DataBase_");
  t.SetTableName("ORDERS");
  t.Open();
  ASSERT_EQ(db->DataSetCount(), 2);
  EXPECT_EQ(db->DataSets(0), &q);
  db->CloseDataSets();
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(t.Active());
  EXPECT_TRUE(db->Connected());
  q.Open();
  db->Close();
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(q.Prepared()) << "a statement does not outlive its connection";
  q.Open();  // opens the database again
  EXPECT_TRUE(db->Connected());
  EXPECT_EQ(q.FieldByName("NAME")->AsString(), "Anna");
}

TEST_F(DBTablesTest, BookmarkSurvivesDisabledControls) {
  db->Execute("execute block as declare i integer = 100; begin while (i < 200) do begin "
              "insert into ORDERS (ID, KUNDE_ID, AMOUNT) values (:i, 1, :i); i = i + 1; end end");
  TQuery& q = Query("select ID from ORDERS order by ID", true);
  q.Open();
  q.MoveBy(5);
  int id = q.FieldByName("ID")->AsInteger();
  TBookmark mark = q.GetBookmark();
  q.DisableControls();
  int n = 0;
  for (q.First(); !q.Eof(); q.Next()) ++n;
  EXPECT_EQ(n, 101);
  EXPECT_TRUE(q.BookmarkValid(mark));
  q.GotoBookmark(mark);
  q.EnableControls();
  EXPECT_EQ(q.FieldByName("ID")->AsInteger(), id);
  EXPECT_EQ(q.RecNo(), 6);
  q.Last();
  EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 199);
  q.Prior();
  EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 198) << "the cursor moves back through the row cache";
  EXPECT_EQ(q.RecordCount(), 101);
}

TEST_F(DBTablesTest, TableByNameEmptyAndExists) {
  TTable t(nullptr);
  t.SetDatabaseName("_DataBase_");
  t.SetTableName("kunde");
  EXPECT_TRUE(t.Exists()) << "plain names ignore case";
  t.Open();
  EXPECT_TRUE(t.CanModify());
  EXPECT_EQ(t.RecordCount(), 3);
  t.Last();
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 3) << "rows in key order";
  t.EmptyTable();
  EXPECT_TRUE(t.IsEmpty());
  t.Close();
  t.SetTableName("NO_SUCH");
  EXPECT_FALSE(t.Exists());
  EXPECT_THROW(t.Open(), EDBEngineError);
  t.SetTableName("ORDERS\"; drop table KUNDE; --");
  EXPECT_FALSE(t.Exists());
  EXPECT_THROW(t.Open(), EDBEngineError) << "an odd name is quoted, never run as SQL";
  TStringList names;
  Session().GetTableNames("_DataBase_", "", false, false, &names);
  EXPECT_NE(names.IndexOf("KUNDE"), -1);
}

TEST_F(DBTablesTest, UnidirectionalWalkAndUnconvertibleText) {
  db->Execute("execute block as declare i integer = 100; begin while (i < 10100) do begin "
              "insert into ORDERS (ID, KUNDE_ID, AMOUNT) values (:i, 1, :i); i = i + 1; end end");
  TQuery& q = Query("select ID from ORDERS where ID >= :von order by ID");
  q.FieldDefs()->Update();
  EXPECT_EQ(q.FieldDefs()->Count(), 1) << "the columns are known before the parameter has a value";
  q.ParamByName("von")->SetAsInteger(100);
  q.SetUniDirectional(true);
  q.Open();
  Int64 sum = 0;
  for (; !q.Eof(); q.Next()) sum += q.FieldByName("ID")->AsInteger();
  EXPECT_EQ(sum, (100LL + 10099) * 10000 / 2);
  EXPECT_THROW(q.First(), EDatabaseError) << "the first rows are gone";
  q.Close();

  db->Execute("create table RAW (ID integer, V varchar(5) character set none)");
  TParams p;
  p.CreateParam(ftInteger, "id", ptInput)->SetAsInteger(1);
  p.CreateParam(ftBytes, "v", ptInput)->SetAsBlob(TBytes{0x41, 0xE4, 0x42});  // "A", a single-byte umlaut, "B"
  db->Execute("insert into RAW values (:id, :v)", &p);
  TQuery& raw = Query("select ID, V from RAW");
  raw.Open();
  EXPECT_EQ(raw.FieldByName("ID")->AsInteger(), 1) << "the row itself reads";
  EXPECT_THROW(raw.FieldByName("V")->AsString(), EDatabaseError) << "text that is no UTF-8 is that field's read error";
}

TEST_F(DBTablesTest, AFailedPostKeepsTheRecordForCancel) {
  TTable t(nullptr);
  t.SetDatabaseName("_DataBase_");
  t.SetTableName("KUNDE");
  t.Open();
  t.Append();
  t.FieldByName("ID")->SetAsInteger(1);  // taken
  t.FieldByName("NAME")->SetAsString("Doppelt");
  EXPECT_THROW(t.Post(), EDBEngineError);
  EXPECT_EQ(t.State(), dsInsert) << "the record stays for the caller to mend or cancel";
  t.Cancel();
  EXPECT_EQ(t.RecordCount(), 3);
  t.Append();
  t.FieldByName("ID")->SetAsInteger(9);
  t.FieldByName("NOTE")->SetAsString(String(40000, 'n'));
  t.Post();
  t.First();
  t.Edit();
  t.FieldByName("ID")->SetAsInteger(2);  // taken as well
  EXPECT_THROW(t.Post(), EDBEngineError);
  t.Cancel();
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1) << "the cache keeps the row as the server has it";
  t.Close();
  EXPECT_EQ(Column("select ID from KUNDE order by ID", "ID"), (std::vector<String>{"1", "2", "3", "9"}));
  EXPECT_EQ(Column("select char_length(NOTE) as L from KUNDE where ID = 9", "L"), (std::vector<String>{"40000"}));
  EXPECT_FALSE(db->InTransaction());
}

TEST_F(DBTablesTest, TableFilterExpressions) {
  TTable t(nullptr);
  t.SetDatabaseName("_DataBase_");
  t.SetTableName("KUNDE");
  t.Open();
  auto ids = [&]() {
    std::vector<int> out;
    for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName("ID")->AsInteger());
    return out;
  };
  struct Case {
    const char* filter;
    std::vector<int> ids;
  } cases[] = {
      {"NAME = 'Bruno'", {2}},
      {"ID > 1 and ID < 3", {2}},
      {"PRICE is null", {3}},
      {"NAME = 'C*'", {3}},
      {"not (ID = 2) or PRICE >= 20", {1, 2, 3}},
      {"CODE = 'A1'", {1}},
      {"", {1, 2, 3}},
  };
  for (const auto& c : cases) {
    t.SetFilterText(c.filter);
    t.SetFiltered(true);
    EXPECT_EQ(ids(), c.ids) << c.filter;
    EXPECT_EQ(t.RecordCount(), static_cast<int>(c.ids.size())) << c.filter;
    t.SetFiltered(false);
  }
  t.SetFilterText("NAME = ");
  EXPECT_THROW(t.SetFiltered(true), EDatabaseError);
  t.SetFiltered(false);
  t.SetFilterText("");
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3})) << "all rows again";
  // An expression that fails on the rows can be switched off again.
  t.SetFilterText("NO_SUCH = 1");
  EXPECT_THROW(t.SetFiltered(true), EDatabaseError);
  t.SetFiltered(false);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
  t.SetFilterText("");
  t.SetFiltered(true);
  EXPECT_THROW(t.SetFilterText("ID = 'zwei'"), EDatabaseError);
  t.SetFiltered(false);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
  t.SetFilterText("name = 'anna'");
  t.SetFilterOptions({foCaseInsensitive});
  t.SetFiltered(true);
  EXPECT_EQ(ids(), (std::vector<int>{1}));
  t.SetFilterText("ORT = 'Genf'");
  EXPECT_TRUE(t.IsEmpty()) << "a new text applies at once while filtering";
}

TEST(DBTablesDialect, CatalogueAndLiveEditsOnADialectOneDatabase) {
  TTempFolder folder;
  String path = folder.File("d1.fdb");
  ExecuteScript(*CreateEmbeddedDatabase(path, 1), {
                    "create table ALT (NR integer not null primary key, TXT varchar(20), AM date)",
                    "insert into ALT values (1, 'eins', '1-JAN-2020')",
                });
  TDatabase db(nullptr);
  db.SetDatabaseName("dialect1");
  db.SetDriverName("INTRBASE");
  db.Params()->Add("SERVER NAME=" + path);
  db.SetLoginPrompt(false);
  TStringList names;
  Session().GetTableNames("dialect1", "", false, false, &names);
  EXPECT_EQ(Lines(names), (std::vector<String>{"ALT"}));
  TTable t(nullptr);
  t.SetDatabaseName("dialect1");
  t.SetTableName("alt");
  t.Open();
  EXPECT_EQ(t.FieldByName("AM")->DataType(), ftDateTime) << "a dialect 1 DATE holds a time stamp";
  t.Edit();
  t.FieldByName("TXT")->SetAsString("one");
  t.Post();
  t.Close();
  TQuery q(nullptr);
  q.SetDatabaseName("dialect1");
  q.SQL()->SetText("select TXT from ALT where NR = :nr");
  q.ParamByName("nr")->SetAsInteger(1);
  q.Open();
  EXPECT_EQ(q.FieldByName("TXT")->AsString(), "one");
}

TEST(DBTablesQuoting, IdentifiersAndLiterals) {
  struct Case {
    const char* name;
    const char* quoted;
  } cases[] = {
      {"kunde", "KUNDE"}, {"Kunde_1$", "KUNDE_1$"}, {"Mixed Case", "\"Mixed Case\""},
      {"1abc", "\"1abc\""}, {"a\"b", "\"a\"\"b\""}, {"Größe", "\"Größe\""},
      {"\"kunde\"", "\"kunde\""}, {"\"a\"\"b\"", "\"a\"\"b\""}, {"\"a\"b\"", "\"\"\"a\"\"b\"\"\""},
      {"\"\"", "\"\"\"\"\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteIdentifier(c.name), c.quoted) << c.name;
  EXPECT_EQ(QuoteLiteral("it's"), "'it''s'");
  EXPECT_EQ(QuoteLiteral(""), "''");
}

// ---------------------------------------------------------------------------
// Logins and remote paths against the loopback server
// ---------------------------------------------------------------------------

int gPrompts = 0;
bool gCancel = false;

bool ScriptedLogin(const String& databaseName, String& userName, String& password) {
  ++gPrompts;
  EXPECT_EQ(databaseName, "remote");
  if (gCancel) return false;
  userName = RemoteUser();
  password = RemotePassword();
  return true;
}

TEST(DBTablesRemote, DefaultCredentialsFailThenTheLoginPromptSucceeds) {
  if (RemotePrefix().empty()) GTEST_SKIP() << "KORVADA_FB_REMOTE is not set: run through scripts/test for the server";
  TTempFolder folder;
  String file = RemotePrefix() + folder.File("remote.fdb");
  {
    TDbConnectParams p;
    p.Database = file;
    p.UserName = RemoteUser();
    p.Password = RemotePassword();
    auto c = FirebirdDriver().CreateDatabase(p);
    ExecuteScript(*c, {"create table R (A varchar(10))", "insert into R values ('fern')"});
  }
  TDatabase db(nullptr);
  db.SetDatabaseName("remote");
  db.SetDriverName("INTRBASE");
  db.Params()->Add("SERVER NAME=" + file);  // "localhost/<port>:/path"
  db.Params()->Add("USER NAME=sysdba");
  db.Params()->Add("PASSWORD=plumbvane");
  db.SetLoginPrompt(false);
  EXPECT_THROW(db.Open(), EDBEngineError) << "the default password is refused";
  db.SetLoginPrompt(true);
  SetLoginDialogProc(nullptr);
  EXPECT_THROW(db.Open(), EDBEngineError) << "without a prompt to show, the server's text is the error";

  SetLoginDialogProc(ScriptedLogin);
  gPrompts = 0;
  gCancel = true;
  db.SetLoginPrompt(true);
  EXPECT_THROW(db.Open(), EDatabaseError) << "Cancel raises";
  EXPECT_EQ(gPrompts, 1);
  gCancel = false;
  db.Open();
  EXPECT_EQ(gPrompts, 2);
  TQuery q(nullptr);
  q.SetDatabaseName("remote");
  q.SQL()->SetText("select A from R");
  q.Open();
  EXPECT_EQ(q.FieldByName("A")->AsString(), "fern");
  SetLoginDialogProc(nullptr);
}

// ---------------------------------------------------------------------------
// The other server branch through the recording driver
// ---------------------------------------------------------------------------

TEST(DBTablesRecording, OracleSessionStatementsAndTableNames) {
  TRecordingDriver driver("Oracle");
  RegisterDbDriver(&driver);
  driver.SetLogin("", "kez");
  driver.AddResult("RDB$RELATIONS", {{TRecordingDriver::Column("RDB$RELATION_NAME", TDbType::VarChar, 31),
                                      TRecordingDriver::Column("RDB$SYSTEM_FLAG", TDbType::Integer)},
                                     {{TDbValue::Text("SCOTT.EMP"), TDbValue::Int(0)},
                                      {TDbValue::Text("DEPT"), TDbValue::Int(0)}}});
  TDatabase db(nullptr);
  db.SetDatabaseName("ora");
  db.SetDriverName("ORACLE");
  db.Params()->Add("PASSWORD=kez");
  db.SetLoginPrompt(false);
  db.Open();
  db.Execute("alter session set nls_date_format = \"DD-MM-YYYY HH24:MI:SS\"");
  TStringList names;
  Session().GetTableNames("ora", "", false, false, &names);
  EXPECT_EQ(Lines(names), (std::vector<String>{"SCOTT.EMP", "DEPT"}));
  TQuery q(nullptr);
  q.SetDatabaseName("ora");
  q.SQL()->SetText("update EMP set SAL = :sal where ENAME = :n");
  q.ParamByName("sal")->SetAsInteger(5000);
  q.ParamByName("n")->SetAsString("KING");
  q.ExecSQL();
  db.Close();
  const String update = "update EMP set SAL = ? where ENAME = ?\r\n";
  EXPECT_EQ(driver.Log(), (std::vector<String>{
                              "CONNECT  ",
                              "START READ COMMITTED",
                              "PREPARE alter session set nls_date_format = \"DD-MM-YYYY HH24:MI:SS\"",
                              "EXECUTE alter session set nls_date_format = \"DD-MM-YYYY HH24:MI:SS\" []",
                              "COMMIT",
                              "START READ COMMITTED READ ONLY",
                              "PREPARE select RDB$RELATION_NAME, RDB$SYSTEM_FLAG from RDB$RELATIONS order by RDB$RELATION_NAME",
                              "OPEN select RDB$RELATION_NAME, RDB$SYSTEM_FLAG from RDB$RELATIONS order by RDB$RELATION_NAME []",
                              "COMMIT",
                              "START READ COMMITTED READ ONLY",
                              "PREPARE " + update,
                              "COMMIT",
                              "START READ COMMITTED",
                              "EXECUTE " + update + " [5000, 'KING']",
                              "COMMIT",
                              "DISCONNECT",
                          }))
      << "every statement in a transaction of its own, values apart from the text";
  UnregisterDbDriver(&driver);
}

TEST(DBTablesRecording, RowsComeOnDemand) {
  TRecordingDriver driver("ONDEMAND");
  RegisterDbDriver(&driver);
  TRecordingDriver::TResultSet big;
  big.Columns = {TRecordingDriver::Column("N", TDbType::Integer)};
  for (int i = 0; i < 100000; ++i) big.Rows.push_back({TDbValue::Int(i)});
  driver.AddResult("from BIG", std::move(big));
  TDatabase db(nullptr);
  db.SetDatabaseName("ondemand");
  db.SetDriverName("ONDEMAND");
  db.SetLoginPrompt(false);
  TQuery q(nullptr);
  q.SetDatabaseName("ondemand");
  q.SQL()->SetText("select N from BIG");
  q.Open();
  EXPECT_LT(driver.RowsFetched(), 100) << "opening fetches only the first rows";
  Int64 opened = driver.RowsFetched();
  q.MoveBy(500);
  EXPECT_EQ(q.FieldByName("N")->AsInteger(), 500);
  EXPECT_LE(driver.RowsFetched(), opened + 500);
  q.First();
  EXPECT_EQ(q.FieldByName("N")->AsInteger(), 0) << "back through the cache";
  q.Last();
  EXPECT_EQ(driver.RowsFetched(), 100000);
  EXPECT_EQ(q.FieldByName("N")->AsInteger(), 99999);
  EXPECT_EQ(q.RecordCount(), 100000);
  q.Close();
  db.Close();
  UnregisterDbDriver(&driver);
}

}  // namespace

// Rows of very different lengths, some longer than the cache's memory blocks,
// read forward, back and once more one-way: each row reads back as it came.
TEST(DBTablesRecording, RowsOfEveryLengthReadBackBothWays) {
  TRecordingDriver driver("LONGROWS");
  RegisterDbDriver(&driver);
  TRecordingDriver::TResultSet rows;
  rows.Columns = {TRecordingDriver::Column("N", TDbType::Integer), TRecordingDriver::Column("T", TDbType::VarChar, 2000),
                  TRecordingDriver::Column("M", TDbType::Memo)};
  const int count = 2500;
  const auto text = [](int i) { return String(static_cast<size_t>(i * 7 % 2001), static_cast<char>('a' + i % 26)); };
  const auto memo = [](int i) { return String(i == 1200 ? size_t{3} << 20 : static_cast<size_t>(i * 37 % 3000), 'm'); };
  for (int i = 0; i < count; ++i)
    rows.Rows.push_back({TDbValue::Int(i), i % 7 == 0 ? TDbValue::Null() : TDbValue::Text(text(i)), TDbValue::Text(memo(i))});
  driver.AddResult("from LONGROWS", std::move(rows));
  TDatabase db(nullptr);
  db.SetDatabaseName("longrows");
  db.SetDriverName("LONGROWS");
  db.SetLoginPrompt(false);
  TQuery q(nullptr);
  q.SetDatabaseName("longrows");
  q.SQL()->SetText("select N, T, M from LONGROWS");
  const auto check = [&](int i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(q.FieldByName("N")->AsInteger(), i);
    EXPECT_EQ(q.FieldByName("T")->IsNull(), i % 7 == 0);
    EXPECT_EQ(q.FieldByName("T")->AsString(), i % 7 == 0 ? String() : text(i));
    EXPECT_EQ(q.FieldByName("M")->AsString(), memo(i));
  };
  q.Open();
  for (int i = 0; i < count; ++i, q.Next()) check(i);
  EXPECT_TRUE(q.Eof());
  q.Last();
  for (int i = count - 1; i >= 0; --i, q.Prior()) check(i);
  q.Close();
  q.SetUniDirectional(true);
  q.Open();
  for (int i = 0; i < count; ++i, q.Next()) check(i);
  EXPECT_TRUE(q.Eof());
  q.Close();
  db.Close();
  UnregisterDbDriver(&driver);
}

// The order a data-aware control asks for re-runs the statement with an ORDER
// BY of result positions, keeps the current record and the statement's text,
// and is refused where it would change which rows come.
TEST_F(DBTablesTest, ControlOrderReRunsTheStatementByColumnPosition) {
  struct Case {
    const char* sql;
    std::vector<TControlOrderField> order;
    int applied;
    const char* names;
  } cases[] = {
      {"select ID, NAME from KUNDE order by ID", {{"NAME", true}}, 1, "Clara|Bruno|Anna"},
      {"select * from KUNDE -- trailing comment", {{"PRICE"}, {"ID", true}}, 2, "Clara|Anna|Bruno"},
      {"select NAME, ID from KUNDE where ID > 1 ;  ", {{"ID", true}}, 1, "Clara|Bruno"},
      {"select ID, NAME from KUNDE for update", {{"NAME", true}}, 1, "Clara|Bruno|Anna"},
      {"select first 2 ID, NAME from KUNDE order by ID", {{"NAME", true}}, 0, "Anna|Bruno"},
      {"select ID, NAME from KUNDE order by ID rows 2", {{"NAME", true}}, 0, "Anna|Bruno"},
      {"select ID, NAME, NOTE from KUNDE order by ID", {{"NOTE"}}, 0, "Anna|Bruno|Clara"},
      {"select ID, NAME from KUNDE order by ID", {{"NAME"}, {"NOSUCH"}}, 1, "Anna|Bruno|Clara"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    TQuery& q = Query(c.sql, !std::strstr(c.sql, "for update"));
    q.Open();
    q.Last();
    const int lastId = q.FieldByName("ID")->AsInteger();
    EXPECT_EQ(q.SetControlOrder(c.order), c.applied);
    EXPECT_EQ(q.SQL()->Text(), String(c.sql) + "\r\n") << "the statement's text stays";
    if (c.applied > 0) {
      EXPECT_EQ(q.FieldByName("ID")->AsInteger(), lastId) << "the current record stays";
    }
    String names;
    for (q.First(); !q.Eof(); q.Next()) names += (names.empty() ? "" : "|") + q.FieldByName("NAME")->AsString();
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(DBTablesTest, ControlOrderKeepsEditingAndGoesBack) {
  TQuery& q = Query("select * from NOPK", true);  // found again by RDB$DB_KEY
  q.Open();
  ASSERT_EQ(q.SetControlOrder({{"B", true}}), 1);
  EXPECT_EQ(q.FieldByName("A")->AsInteger(), 1) << "the first record stays current";
  q.First();
  EXPECT_EQ(q.FieldByName("B")->AsString(), "zwei");
  q.Edit();
  q.FieldByName("B")->SetAsString("drei");
  q.Post();
  q.Refresh();
  q.First();
  EXPECT_EQ(q.FieldByName("B")->AsString(), "eins") << "a refresh keeps the order";
  EXPECT_EQ(q.SetControlOrder({}), 0);
  q.First();
  EXPECT_EQ(q.FieldByName("A")->AsInteger(), 1);
  EXPECT_EQ(Column("select B from NOPK where A = 2", "B"), std::vector<String>{"drei"});
  q.Close();
  q.Open();
  q.Last();
  EXPECT_EQ(q.FieldByName("A")->AsInteger(), 2) << "a new open has the statement's own order";
  TQuery& own = Query("select ID from KUNDE order by ID desc", true);
  own.Open();
  own.SetControlOrder({{"ID"}});
  own.SetControlOrder({});
  own.First();
  EXPECT_EQ(own.FieldByName("ID")->AsInteger(), 3) << "back to the statement's own ORDER BY";
}

// The control filter is the filter language beside Filter: both must pass,
// a malformed one raises and keeps the previous one.
TEST_F(DBTablesTest, ControlFilterPassesBesideTheTablesFilter) {
  TQuery& q = Query("select ID, NAME, PRICE from KUNDE order by ID");
  q.Open();
  q.SetControlFilter("[PRICE] IS NOT NULL");
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_THROW(q.SetControlFilter("[PRICE] = "), EDatabaseError);
  EXPECT_EQ(q.ControlFilter(), "[PRICE] IS NOT NULL");
  q.SetControlFilter("[NAME] = 'Br*'", TFilterOptions{foNoPartialCompare});
  EXPECT_TRUE(q.IsEmpty()) << "no prefix without partial compare";
  q.SetControlFilter("[NAME] = 'Bruno' OR [ID] = 1");
  EXPECT_EQ(q.RecordCount(), 2);
  q.SetFiltered(true);
  q.SetOnFilterRecord(TFilterRecordEvent::Function(
      [](TDataSet* D, bool& Accept) { Accept = D->FieldByName("ID")->AsInteger() != 1; }, &q));
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("NAME")->AsString(), "Bruno");
  q.SetControlFilter("");
  EXPECT_EQ(q.RecordCount(), 2);

  TTable t(nullptr);
  t.SetDatabaseName("_DataBase_");
  t.SetTableName("KUNDE");
  t.SetFilterText("[ID] >= 2");
  t.SetFiltered(true);
  t.Open();
  t.SetControlFilter("[ID] <= 2");
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.SetControlOrder({{"ID", true}}), 1);
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Bruno");
}

// A query reads in a read-only transaction of its own, read committed or a
// snapshot, where the driver fetches a plain SELECT's rows ahead: the dataset
// shows every row before one the engine fails on, the engine's error on that
// row, and its end only when it gets there.
TEST_F(DBTablesTest, RowsFetchedAheadComeAsTheyWouldOneByOne) {
  db->Execute("execute block as declare i integer = 100; begin while (i < 300) do begin "
              "insert into ORDERS (ID, KUNDE_ID, AMOUNT) values (:i, 1, :i); i = i + 1; end end");
  for (TTransIsolation isolation : {tiReadCommitted, tiRepeatableRead}) {
    SCOPED_TRACE(isolation == tiRepeatableRead ? "snapshot" : "read committed");
    db->SetTransIsolation(isolation);
    TQuery& q = Query("select ID, 100 / (ID - 250) as Q from ORDERS where ID >= 100 order by ID");
    q.Open();
    int n = 0;
    try {
      for (; !q.Eof(); q.Next()) {
        EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 100 + n);
        ++n;
      }
      ADD_FAILURE() << "the row of ID 250 divides by zero";
    } catch (const EDBEngineError& e) {
      EXPECT_NE(e.Message().find("divide by zero"), String::npos) << e.Message();
      ASSERT_GT(e.ErrorCount(), 0);
      EXPECT_EQ(e.Errors(0).ErrorCode, 335544321) << "the engine's arithmetic exception";
      EXPECT_EQ(e.Errors(0).NativeError, -802);
    }
    EXPECT_EQ(n, 150);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 249) << "the last row delivered stays current";
    q.Close();

    TQuery& all = Query("select ID from ORDERS where ID >= 100 and ID < 164 order by ID");
    all.Open();
    for (int i = 1; i < 64; ++i) all.Next();
    EXPECT_EQ(all.FieldByName("ID")->AsInteger(), 163);
    EXPECT_FALSE(all.Eof()) << "the 64th row is the last, the end is not yet reached";
    all.Next();
    EXPECT_TRUE(all.Eof());
    EXPECT_EQ(all.RecordCount(), 64);
    all.Close();
    all.Open();
    all.Next();
    all.Close();  // closed mid-batch, opened again from the start
    all.Open();
    EXPECT_EQ(all.FieldByName("ID")->AsInteger(), 100);
  }
}

// A record the dataset posts while its cursor has rows to come stands once,
// where the dataset put it: an insert, or an edit that moves a key on, reads
// the rest of the rows first, in read committed (where the post's commit shows
// to the cursor) and in an open transaction (where its own write shows). An
// edit that leaves key and order alone reads nothing more: in read committed
// a row another connection commits later still comes.
TEST_F(DBTablesTest, APostedRecordStandsOnceWhileRowsAreStillToCome) {
  db->Execute("execute block as declare i integer = 100; begin while (i < 700) do begin "
              "insert into ORDERS (ID, KUNDE_ID, AMOUNT) values (:i, 1, :i); i = i + 2; end end");
  std::unique_ptr<TDatabase> writer = OtherConnection();
  TDatabase& other = *writer;
  const auto count = [&](const String& where) {
    return std::stoi(Column("select count(*) as N from ORDERS where " + where, "N").at(0));
  };
  enum class TOp { Insert, MoveKey, EditAmount, InsertAllFetched };
  struct TCase {
    TTransIsolation Isolation;
    bool Transaction;
  };
  for (TCase k : {TCase{tiReadCommitted, false}, TCase{tiReadCommitted, true}, TCase{tiRepeatableRead, true},
                  TCase{tiRepeatableRead, false}})
    for (TOp op : {TOp::Insert, TOp::MoveKey, TOp::EditAmount, TOp::InsertAllFetched})
      for (int at : {3, 40}) {
        SCOPED_TRACE(std::string(k.Isolation == tiReadCommitted ? "read committed" : "snapshot") +
                     (k.Transaction ? " in a transaction" : "") + ", operation " +
                     std::to_string(static_cast<int>(op)) + ", at row " + std::to_string(at));
        db->SetTransIsolation(k.Isolation);
        if (k.Transaction) db->StartTransaction();
        const int rows = count("1 = 1");
        TTable t(nullptr);
        t.SetDatabaseName("_DataBase_");
        t.SetTableName("ORDERS");
        t.Open();
        if (op == TOp::InsertAllFetched) t.Last();
        t.First();
        for (int i = 1; i < at; ++i) t.Next();
        const int current = t.FieldByName("ID")->AsInteger();
        int key = 0, gone = 0;
        if (op == TOp::MoveKey || op == TOp::EditAmount) {
          t.Edit();
          if (op == TOp::MoveKey) {
            key = 1000 + current;
            gone = current;
            t.FieldByName("ID")->SetAsInteger(key);
          } else {
            t.FieldByName("AMOUNT")->SetAsFloat(-1);
          }
        } else {
          t.Insert();
          key = 501 + 2 * at;  // a key between two rows still to come
          t.FieldByName("ID")->SetAsInteger(key);
        }
        t.Post();
        EXPECT_EQ(t.FieldByName("ID")->AsInteger(), op == TOp::EditAmount ? current : key)
            << "the posted record stays current";
        EXPECT_EQ(t.RecNo(), at) << "where the dataset put it";
        other.Execute("insert into ORDERS (ID, KUNDE_ID, AMOUNT) values (5000, 2, 0)");
        const bool laterCommitShows = op == TOp::EditAmount && k.Isolation == tiReadCommitted;
        std::map<int, int> seen;
        int n = 0;
        for (t.First(); !t.Eof(); t.Next()) {
          ++seen[t.FieldByName("ID")->AsInteger()];
          ++n;
        }
        const int expected = rows + (op == TOp::Insert || op == TOp::InsertAllFetched ? 1 : 0) + (laterCommitShows ? 1 : 0);
        EXPECT_EQ(n, expected);
        EXPECT_EQ(t.RecordCount(), expected);
        if (key) {
          EXPECT_EQ(seen[key], 1) << "the posted record comes once";
        }
        if (gone) {
          EXPECT_EQ(seen[gone], 0);
        }
        EXPECT_EQ(seen[5000], laterCommitShows ? 1 : 0)
            << "rows are read ahead of a post only where the post moves a record on";
        t.Close();
        if (k.Transaction) db->Commit();
        EXPECT_EQ(count("1 = 1"), rows + (op == TOp::Insert || op == TOp::InsertAllFetched ? 1 : 0) + 1);
        // Back to the table as it was.
        other.Execute("delete from ORDERS where ID = 5000");
        if (op == TOp::Insert || op == TOp::InsertAllFetched) db->Execute("delete from ORDERS where ID = " + std::to_string(key));
        if (op == TOp::MoveKey) db->Execute("update ORDERS set ID = " + std::to_string(gone) + " where ID = " + std::to_string(key));
        if (op == TOp::EditAmount) db->Execute("update ORDERS set AMOUNT = ID where ID = " + std::to_string(current));
      }
}

// Which edit of a live query reads the rest first: one that changes a column
// its ORDER BY names, or its key; an order the dataset cannot read (an
// expression, an alias, a PLAN) counts every column. Seen in read committed
// by whether a row another connection commits after the post still comes.
TEST_F(DBTablesTest, AnEditReadsTheRestFirstWhereItMayMoveTheRecord) {
  db->Execute("execute block as declare i integer = 100; begin while (i < 400) do begin "
              "insert into ORDERS (ID, KUNDE_ID, AMOUNT) values (:i, 1, :i); i = i + 1; end end");
  // Indexes the orders below are walked along, so that the cursor meets rows as they change.
  db->Execute("create index ORDERS_KUNDE on ORDERS (KUNDE_ID, ID)");
  db->Execute("create descending index ORDERS_KUNDE_DESC on ORDERS (KUNDE_ID, ID)");
  std::unique_ptr<TDatabase> writer = OtherConnection();
  TDatabase& other = *writer;
  db->SetTransIsolation(tiReadCommitted);
  struct TCase {
    const char* Sql;
    const char* Field;
    bool ReadsFirst;
    int LaterKunde = 1;  // where the row committed later comes in the order
  };
  for (const TCase& k : {
           TCase{"select * from ORDERS order by ID", "AMOUNT", false},
           TCase{"select * from ORDERS order by ID", "ID", true},
           TCase{"select * from ORDERS order by \"ID\" ascending", "AMOUNT", false},
           TCase{"select * from ORDERS order by KUNDE_ID, ID", "AMOUNT", false},
           TCase{"select * from ORDERS order by KUNDE_ID desc, 1 desc", "AMOUNT", false, 0},
           TCase{"select * from ORDERS o order by o.KUNDE_ID, o.\"ID\"", "AMOUNT", false},
           TCase{"select * from ORDERS order by KUNDE_ID desc, 1 desc", "KUNDE_ID", true, 0},
           TCase{"select * from ORDERS o order by o.KUNDE_ID, o.\"ID\"", "KUNDE_ID", true},
           TCase{"select ID, KUNDE_ID as K, AMOUNT from ORDERS order by K, ID", "AMOUNT", true},
           TCase{"select * from ORDERS plan (ORDERS order ORDERS_KUNDE) order by KUNDE_ID, ID", "AMOUNT", true},
       }) {
    SCOPED_TRACE(std::string(k.Sql) + ", editing " + k.Field);
    TQuery& q = Query(k.Sql, true);
    q.Open();
    q.Next();
    q.Edit();
    TField* f = q.FieldByName(k.Field);
    f->SetAsInteger(f->AsInteger() + 1000);
    q.Post();
    other.Execute("insert into ORDERS (ID, KUNDE_ID, AMOUNT) values (5000, " + std::to_string(k.LaterKunde) + ", 5000)");
    bool later = false;
    for (; !q.Eof(); q.Next()) later = later || q.FieldByName("ID")->AsInteger() == 5000;
    EXPECT_EQ(later, !k.ReadsFirst);
    q.Close();
    other.Execute("delete from ORDERS where ID = 5000");
  }
}

// Calculated fields whose values are objects (a Variant, a WideString) keep a
// copy of their own in each record buffer: every row shows its own value while
// the rows are scrolled both ways and read through a window of several buffers,
// and a row whose calculation sets nothing shows nothing, not a value left over
// from the row that buffer held before.
TEST_F(DBTablesTest, CalculatedObjectFieldsShowTheirOwnRowsValues) {
  db->Execute("create table RATE (ID integer not null primary key, FACTOR numeric(9,2))");
  const std::map<int, const char*> factors = {{1, "1.25"}, {2, "0.5"}, {3, "0.01"}, {5, "7"}, {6, "12345.67"}};
  for (int id = 1; id <= 6; ++id) {
    auto f = factors.find(id);
    db->Execute("insert into RATE values (" + std::to_string(id) + ", " + (f == factors.end() ? "null" : f->second) + ")");
  }
  TQuery& q = Query("select ID, FACTOR from RATE order by ID");
  q.FieldDefs()->Update();
  for (int i = 0; i < q.FieldDefs()->Count(); ++i) q.FieldDefs()->Items(i)->CreateField(&q);
  auto* shown = new TVariantField(&q);
  shown->SetFieldName("SHOWN");
  shown->SetFieldKind(fkCalculated);
  shown->SetDataSet(&q);
  auto* label = new TWideStringField(&q);
  label->SetFieldName("LABEL");
  label->SetSize(60);
  label->SetFieldKind(fkCalculated);
  label->SetDataSet(&q);
  auto labelOf = [](int id) { return "Zeile " + std::to_string(id) + " mit einem Text, der nicht kurz ist"; };
  q.SetOnCalcFields(TDataSetNotifyEvent::Function(
      [&](TDataSet* d) {
        TField* factor = d->FieldByName("FACTOR");
        if (factor->IsNull()) return;
        d->FieldByName("SHOWN")->SetAsVariant(factor->AsVariant());
        d->FieldByName("LABEL")->SetAsString(labelOf(d->FieldByName("ID")->AsInteger()));
      },
      &q));
  TDataSource source(nullptr);
  source.SetDataSet(&q);
  TDataLink window;
  window.SetDataSource(&source);
  window.SetBufferCount(4);
  q.Open();

  auto expectOwnValues = [&](const char* where) {
    SCOPED_TRACE(where);
    int id = q.FieldByName("ID")->AsInteger();
    SCOPED_TRACE("row " + std::to_string(id));
    auto f = factors.find(id);
    if (f == factors.end()) {
      EXPECT_TRUE(shown->IsNull());
      EXPECT_TRUE(label->IsNull());
      return;
    }
    EXPECT_DOUBLE_EQ(shown->AsFloat(), std::stod(f->second));
    EXPECT_EQ(label->AsString(), labelOf(id));
  };
  auto expectWindow = [&](const char* where) {
    int saved = window.ActiveRecord();
    for (int i = 0; i < window.RecordCount(); ++i) {
      window.SetActiveRecord(i);
      expectOwnValues(where);
    }
    window.SetActiveRecord(saved);
  };

  int seen = 0;
  for (q.First(); !q.Eof(); q.Next(), ++seen) {
    expectOwnValues("forwards");
    expectWindow("window, forwards");
  }
  EXPECT_EQ(seen, 6);
  seen = 0;
  for (q.Last(); !q.Bof(); q.Prior(), ++seen) {
    expectOwnValues("backwards");
    expectWindow("window, backwards");
  }
  EXPECT_EQ(seen, 6);
  q.First();
  q.MoveBy(3);
  expectWindow("window in the middle");
  q.Close();
  q.Open();
  q.Last();
  expectWindow("opened again");
}
