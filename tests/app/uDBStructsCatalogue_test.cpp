// Reading the metadata snapshot from the catalogue of embedded databases:
// procedures with and without parameters, triggers (the constraint and DDL
// ones left out), keys with their rules, views, generators and privileges;
// a procedure whose source cannot be read as text; and writing what was read.
#include "app/uDBStructs.h"

#include "platform/db/RecordingDriver.h"
#include "tests/app/AppDbFixture.h"

#include <algorithm>

namespace {

class CatalogueTest : public AppDbTest {
 protected:
  void Load() {
    query = NewQuery("");
    model.LoadFromDatabase(query.get());
  }
  TDBStructTable* Table(const String& name) {
    const int i = model.Tables()->IndexOfTable(name);
    return i < 0 ? nullptr : model.Tables()->Items(i);
  }
  TDBStructIndex* Index(TDBStructTable* t, const String& name) {
    for (int i = 0; i < t->Indizes()->Count(); ++i)
      if (t->Indizes()->Items(i)->Name() == name) return t->Indizes()->Items(i);
    return nullptr;
  }
  std::vector<String> Definitions(TDBStructTable* t, int dialect) {
    std::vector<String> defs;
    for (int i = 0; i < t->Fields()->Count(); ++i) defs.push_back(ColumnDefinition(t->Fields()->Items(i), dialect));
    return defs;
  }

  std::unique_ptr<TQuery> query;
  TDBStruct model;
};

}  // namespace

TEST_F(CatalogueTest, ReadsProceduresTriggersKeysGeneratorsAndPrivileges) {
  OpenDatabase({
      "create generator GEN_A",
      "create generator GEN_B",
      "create table ORDERS (ID integer not null primary key, PRICE numeric(9,2) default 0 not null, "
      "NOTE varchar(20) character set WIN1252, MEMO blob sub_type 1, WHEN_ timestamp, TOTAL computed by (PRICE * 2), "
      "CODE char(3))",
      "create table ITEMS (ID integer not null, ORDER_ID integer, QTY smallint, constraint PK_ITEMS primary key (ID), "
      "constraint FK_ITEMS_ORDERS foreign key (ORDER_ID) references ORDERS (ID) on delete cascade, "
      "constraint CK_QTY check (QTY > 0))",
      "create descending index IX_ITEMS_QTY on ITEMS (QTY)",
      "create view V_ORDERS as select ID, PRICE from ORDERS",
      "create table \"O'Neil list\" (\"it's\" integer not null, constraint \"PK'Q\" primary key (\"it's\"))",
      "create procedure P_IO (A integer, B numeric(9,2)) returns (C varchar(10)) as begin C = 'x'; suspend; end",
      "create procedure P_OUT returns (X integer, Y timestamp) as begin X = 1; suspend; end",
      "create procedure P_NONE as begin end",
      "create trigger TR_ORD for ORDERS inactive before update position 5 as begin new.ID = new.ID; end",
      "create trigger TR_DDL before any ddl statement as begin end",
      "grant select on ORDERS to PUBLIC",
      "grant update (PRICE) on ORDERS to JOE with grant option",
  });
  Load();
  EXPECT_EQ(model.Tag(), "DBUPDAT23");
  ASSERT_EQ(model.Generators()->Count(), 2);
  EXPECT_EQ(model.Generators()->Items(0)->Name() + "," + model.Generators()->Items(1)->Name(), "GEN_A,GEN_B");

  ASSERT_EQ(model.Procedures()->Count(), 3);
  EXPECT_EQ(model.Procedures()->Items(0)->Name(), "P_IO");
  EXPECT_EQ(model.Procedures()->Items(0)->Source(),
            "create procedure P_IO (A INTEGER,B NUMERIC(9,2))\r\n returns (C VARCHAR(10))\r\nAS\r\n"
            "begin C = 'x'; suspend; end");
  EXPECT_EQ(model.Procedures()->Items(1)->Source(), "create procedure P_NONE\r\nAS\r\nbegin end");
  EXPECT_EQ(model.Procedures()->Items(2)->Source(),
            "create procedure P_OUT\r\n returns (X INTEGER,Y TIMESTAMP)\r\nAS\r\nbegin X = 1; suspend; end");

  ASSERT_EQ(model.Triggers()->Count(), 1);  // not the constraint triggers, not the DDL trigger
  const TDBStructTrigger* tr = model.Triggers()->Items(0);
  EXPECT_EQ(tr->Name(), "TR_ORD");
  EXPECT_EQ(tr->RelationName(), "ORDERS");
  EXPECT_EQ(tr->Sequence(), 5);
  EXPECT_EQ(tr->TriggerType(), 3);
  EXPECT_TRUE(tr->Inactive());
  EXPECT_EQ(tr->Source(), "CREATE TRIGGER TR_ORD FOR ORDERS INACTIVE BEFORE UPDATE POSITION 5\r\n"
                          "as begin new.ID = new.ID; end");

  ASSERT_EQ(model.Tables()->Count(), 4);
  // Names with quotes reach the catalogue queries as literals.
  TDBStructTable* quoted = Table("O'Neil list");
  ASSERT_NE(quoted, nullptr);
  EXPECT_EQ(Definitions(quoted, 3), std::vector<String>{"it's INTEGER NOT NULL"});
  ASSERT_EQ(quoted->Indizes()->Count(), 1);
  EXPECT_EQ(quoted->Indizes()->Items(0)->FieldList(), "it's");
  EXPECT_EQ(quoted->Indizes()->Items(0)->ConstraintName(), "PK'Q");
  TDBStructTable* orders = Table("ORDERS");
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(Definitions(orders, 3),
            (std::vector<String>{"ID INTEGER NOT NULL", "PRICE NUMERIC(9,2) default 0 NOT NULL",
                                 "NOTE VARCHAR(20) character set WIN1252", "MEMO BLOB SUB_TYPE 1 character set UTF8",
                                 "WHEN_ TIMESTAMP", "TOTAL NUMERIC(18,2) COMPUTED BY (PRICE * 2)",
                                 // declared lengths in characters, not the bytes of the character set
                                 "CODE CHAR(3) character set UTF8"}));
  ASSERT_EQ(orders->Indizes()->Count(), 1);
  const TDBStructIndex* pk = orders->Indizes()->Items(0);
  EXPECT_TRUE(pk->Primary());
  EXPECT_TRUE(pk->Unique());
  EXPECT_EQ(pk->FieldList(), "ID");
  EXPECT_EQ(pk->ConstraintName().substr(0, 6), "INTEG_");

  TDBStructTable* items = Table("items");
  ASSERT_NE(items, nullptr);
  const TDBStructIndex* fk = Index(items, "FK_ITEMS_ORDERS");
  ASSERT_NE(fk, nullptr);
  EXPECT_TRUE(fk->Foreign());
  EXPECT_FALSE(fk->Primary());
  EXPECT_EQ(fk->ConstraintName(), "FK_ITEMS_ORDERS");
  EXPECT_EQ(fk->FieldList(), "ORDER_ID");
  EXPECT_EQ(fk->Reference(), "ORDERS(ID)");
  EXPECT_EQ(fk->DeleteRule(), "CASCADE");
  EXPECT_EQ(fk->UpdateRule(), "");  // RESTRICT
  const TDBStructIndex* desc = Index(items, "IX_ITEMS_QTY");
  ASSERT_NE(desc, nullptr);
  EXPECT_TRUE(desc->Descending());
  EXPECT_FALSE(desc->Unique());
  EXPECT_EQ(desc->ConstraintName(), "");
  const TDBStructIndex* pkItems = Index(items, "PK_ITEMS");
  ASSERT_NE(pkItems, nullptr);
  EXPECT_EQ(pkItems->ConstraintName(), "PK_ITEMS");

  TDBStructTable* view = Table("V_ORDERS");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Fields()->Count(), 2);
  EXPECT_EQ(view->Indizes()->Count(), 0);

  std::vector<String> privileges;
  for (int i = 0; i < model.Privileges()->Count(); ++i) {
    const TDBStructPrivilege* p = model.Privileges()->Items(i);
    privileges.push_back(p->User() + " " + p->Privilege() + " " + p->RelationName() + " " + p->FieldName() + " " +
                         (p->GrantOption() ? "grant" : "-") + " " + IntToStr(p->UserType()) + "/" +
                         IntToStr(p->ObjectType()));
  }
  EXPECT_NE(std::find(privileges.begin(), privileges.end(), "PUBLIC S ORDERS  - 8/0"), privileges.end())
      << testing::PrintToString(privileges);
  EXPECT_NE(std::find(privileges.begin(), privileges.end(), "JOE U ORDERS PRICE grant 8/0"), privileges.end())
      << testing::PrintToString(privileges);
  EXPECT_EQ(model.SQLStatements()->Count(), 0);

  // What was read is written; loading again starts afresh.
  const String file = folder.File("meta.Dat");
  model.SaveToFile(file);
  const String bytes = ReadFile(file);
  EXPECT_EQ(bytes.substr(0, 16), String("\x0A\x00" "DBUPDAT23" "\x00" "\x02\x00\x00\x00", 16));
  EXPECT_NE(bytes.find("CREATE TRIGGER TR_ORD FOR ORDERS INACTIVE BEFORE UPDATE POSITION 5\r\n"), String::npos);
  Load();
  EXPECT_EQ(model.Generators()->Count(), 2);
  EXPECT_EQ(model.Tables()->Count(), 4);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CatalogueTest, DialectThreeTypesGetTheirTypeTexts) {
  OpenDatabase({"create table T (A date, B time, C timestamp, D bigint, E numeric(18,4), F decimal(15,2), "
                "G boolean not null, H numeric(4,1), I decimal(9,3))"});
  Load();
  ASSERT_NE(Table("T"), nullptr);
  EXPECT_EQ(Definitions(Table("T"), 3),
            (std::vector<String>{"A DATE", "B TIME", "C TIMESTAMP", "D BIGINT", "E NUMERIC(18,4)", "F DECIMAL(15,2)",
                                 "G BOOLEAN NOT NULL", "H NUMERIC(4,1)", "I DECIMAL(9,3)"}));
}

// Scaled numbers keep the precision and the word they were declared with,
// whatever their storage; parameters as columns.
TEST_F(CatalogueTest, ScaledNumbersKeepTheirDeclaredPrecision) {
  OpenDatabase({"create table T (A numeric(10,2), B decimal(12,2), C numeric(3,1), D decimal(4,2), "
                "E numeric(18,3), F decimal(5,0))",
                "create procedure P (X numeric(10,2), Y decimal(12,2)) returns (Z decimal(4,1)) as begin end"});
  Load();
  EXPECT_EQ(Definitions(Table("T"), 3),
            (std::vector<String>{"A NUMERIC(10,2)", "B DECIMAL(12,2)", "C NUMERIC(3,1)", "D DECIMAL(4,2)",
                                 "E NUMERIC(18,3)", "F INTEGER"}));
  ASSERT_EQ(model.Procedures()->Count(), 1);
  EXPECT_EQ(model.Procedures()->Items(0)->Source(),
            "create procedure P (X NUMERIC(10,2),Y DECIMAL(12,2))\r\n returns (Z DECIMAL(4,1))\r\nAS\r\nbegin end");
}

// A trigger for several events gets them all in its CREATE TRIGGER; a
// database trigger belongs to no table and is left out.
TEST_F(CatalogueTest, TriggersForSeveralEventsNameThemAll) {
  OpenDatabase({"create table T (ID integer)",
                "create trigger T_BIU for T before insert or update as begin end",
                "create trigger T_AIU for T after insert or update position 2 as begin end",
                "create trigger T_BUD for T before update or delete as begin end",
                "create trigger T_BIUD for T before insert or update or delete as begin end",
                "create trigger T_ADUI for T inactive after delete or update or insert position 7 as begin end",
                "create trigger T_AD for T after delete as begin end",
                "create trigger T_CONNECT on connect as begin end"});
  Load();
  std::vector<String> heads;
  for (int i = 0; i < model.Triggers()->Count(); ++i) {
    const String& source = model.Triggers()->Items(i)->Source();
    heads.push_back(source.substr(0, source.find("\r\n")));
  }
  std::sort(heads.begin(), heads.end());
  EXPECT_EQ(heads, (std::vector<String>{
                       "CREATE TRIGGER T_AD FOR T ACTIVE AFTER DELETE POSITION 0",
                       "CREATE TRIGGER T_ADUI FOR T INACTIVE AFTER DELETE OR UPDATE OR INSERT POSITION 7",
                       "CREATE TRIGGER T_AIU FOR T ACTIVE AFTER INSERT OR UPDATE POSITION 2",
                       "CREATE TRIGGER T_BIU FOR T ACTIVE BEFORE INSERT OR UPDATE POSITION 0",
                       "CREATE TRIGGER T_BIUD FOR T ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0",
                       "CREATE TRIGGER T_BUD FOR T ACTIVE BEFORE UPDATE OR DELETE POSITION 0"}));
}

TEST_F(CatalogueTest, DialectOneTypesAndAnEmptyDatabase) {
  OpenDatabase({"create table T (A numeric(15,2), B double precision, C date, D numeric(9,2))"}, 1);
  Load();
  EXPECT_EQ(Definitions(Table("T"), 1),
            (std::vector<String>{"A NUMERIC(15,2)", "B DOUBLE PRECISION", "C DATE", "D NUMERIC(9,2)"}));
  EXPECT_EQ(model.Generators()->Count(), 0);
  EXPECT_EQ(model.Procedures()->Count(), 0);
  EXPECT_EQ(model.Triggers()->Count(), 0);
}

// Text that is no UTF-8 (a catalogue kept in character set NONE by an older
// server) cannot be delivered; a current server replaces such bytes when the
// object is created, so the recording driver hands the rows over.
TEST(CatalogueRows, ASourceThatCannotBeReadAsTextIsReported) {
  TScriptedPresenter presenter;
  SetDialogPresenter(&presenter);
  TRecordingDriver driver("CATALOGUE");
  RegisterDbDriver(&driver);
  using R = TRecordingDriver;
  driver.AddResult("from rdb$Procedures", {{R::Column("RDB$PROCEDURE_NAME", TDbType::VarChar, 31),
                                           R::Column("RDB$PROCEDURE_SOURCE", TDbType::Memo)},
                                          {{TDbValue::Text("P_BAD"), TDbValue::Text("begin /* Gr\xFC\xDF" "e */ end")},
                                           {TDbValue::Text("P_GOOD"), TDbValue::Text("begin end")}}});
  driver.AddResult("rdb$procedure_parameters",
                   {{R::Column("RDB$PARAMETER_NAME", TDbType::VarChar, 31), R::Column("T", TDbType::Smallint),
                     R::Column("FT", TDbType::Smallint), R::Column("ST", TDbType::Smallint),
                     R::Column("L", TDbType::Smallint), R::Column("S", TDbType::Smallint),
                     R::Column("CL", TDbType::Smallint)},
                    {}});
  driver.AddResult("rdb$Check_Constraints", {{R::Column("RDB$TRIGGER_NAME", TDbType::VarChar, 31)}, {}});
  driver.AddResult("from rdb$triggers",
                   {{R::Column("RDB$TRIGGER_NAME", TDbType::VarChar, 31), R::Column("RDB$RELATION_NAME", TDbType::VarChar, 31),
                     R::Column("RDB$TRIGGER_SEQUENCE", TDbType::Smallint), R::Column("RDB$TRIGGER_TYPE", TDbType::Largeint),
                     R::Column("RDB$TRIGGER_SOURCE", TDbType::Memo), R::Column("RDB$TRIGGER_INACTIVE", TDbType::Smallint)},
                    {{TDbValue::Text("TR_BAD"), TDbValue::Text("TB"), TDbValue::Int(0), TDbValue::Int(1),
                      TDbValue::Text("as begin /* \xFC */ end"), TDbValue::Int(0)},
                     {TDbValue::Text("TR_DB"), TDbValue::Null(), TDbValue::Int(0), TDbValue::Int(Int64(1) << 62),
                      TDbValue::Text("as begin end"), TDbValue::Int(0)}}});
  {
    TDatabase db(nullptr);
    db.SetDatabaseName("cat");
    db.SetDriverName("CATALOGUE");
    db.SetLoginPrompt(false);
    db.Open();
    TQuery query(nullptr);
    query.SetDatabaseName("cat");
    TDBStructProcedures procedures;
    procedures.LoadFromQuery(&query);
    ASSERT_EQ(procedures.Count(), 1);
    EXPECT_EQ(procedures.Items(0)->Source(), "create procedure P_GOOD\r\nAS\r\nbegin end");
    TDBStructTriggers triggers;
    triggers.LoadFromQuery(&query);
    ASSERT_EQ(triggers.Count(), 1);  // the database-level trigger's type does not fit the file
    EXPECT_EQ(triggers.Items(0)->Source(), "CREATE TRIGGER TR_BAD FOR TB ACTIVE BEFORE INSERT POSITION 0\r\n");
    std::vector<String> messages;
    for (const auto& r : presenter.Requests()) messages.push_back(r.Text);
    EXPECT_EQ(messages, (std::vector<String>{"Der Quellcode der Procedure P_BAD enthält ungültige Zeichen!",
                                             "Der Quellcode des Triggers TR_BAD enthält ungültige Zeichen!"}));
    EXPECT_EQ(presenter.Requests()[0].Buttons, TMsgDlgButtons{mbOK});
  }
  UnregisterDbDriver(&driver);
  SetDialogPresenter(nullptr);
}
