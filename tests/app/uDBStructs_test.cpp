// The metadata snapshot's file bytes from hand-built models, its refusals, and
// the column DDL text.
#include "app/uDBStructs.h"

#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

String Bytes(const TDBStruct& s) {
  TStringStream out;
  s.SaveToStream(&out);
  return out.DataString();
}

// Builders of the expected bytes, element by element.
String T(const String& cp1252) {
  const size_t n = cp1252.size() + 1;
  return String{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} + cp1252 + String(1, '\0');
}
String S(int v) { return String{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
String I(Int64 v) {
  String r;
  for (int i = 0; i < 4; ++i) r += static_cast<char>((v >> (8 * i)) & 0xFF);
  return r;
}
String F(bool v) { return String(1, v ? '\1' : '\0'); }

}  // namespace

TEST(DBStructFile, EmptySnapshotIsTheTagAndSixZeroCounts) {
  TDBStruct s;
  s.SetTag("DBUPDAT23");
  const String expected("\x0A\x00" "DBUPDAT23" "\x00"
                        "\x00\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00"
                        "\x00\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00", 12 + 24);
  EXPECT_EQ(Bytes(s), expected);
}

TEST(DBStructFile, EveryListWritesItsItemsInOrder) {
  TDBStruct s;
  s.SetTag("DBUPDAT23");
  s.Generators()->AddGenerator("GEN_A");
  s.Generators()->AddGenerator("GEN_B");
  const int t = s.Tables()->AddTable("ORDERS");
  auto* orders = s.Tables()->Items(t);
  orders->Fields()->AddField("ID", 8, 0, 4, 0, true, "", "", 0, "");
  orders->Fields()->AddField("PRICE", 8, 0, 4, 2, false, "DEFAULT 0", "", 0, "");
  orders->Indizes()->AddIndex("PK_ORDERS", "ID", "PK_ORDERS", true, true, false, false, "", "", "");
  orders->Indizes()->AddIndex("FK_X", "CUST,KIND", "FK_X", false, false, true, true, "CUST(ID,KIND)", "CASCADE", "");
  s.Tables()->AddTable("V_EMPTY");
  s.Procedures()->AddProcedure("P1", "create procedure P1\r\nAS\r\nbegin end");
  s.Triggers()->AddTrigger("TR1", "ORDERS", 5, 3, "CREATE TRIGGER TR1", true);
  s.Privileges()->AddPrivilege("PUBLIC", 8, "S", true, "ORDERS", 0, "");
  s.Privileges()->AddPrivilege("JOE", -1, "U", false, "ORDERS", 0, "PRICE");

  const String expected =
      T("DBUPDAT23") +
      I(2) + T("GEN_A") + T("") + T("GEN_B") + T("") +
      I(2) + T("ORDERS") +
        I(2) + T("ID") + S(8) + S(0) + S(4) + S(0) + F(true) + T("") + T("") + S(0) + T("") +
               T("PRICE") + S(8) + S(0) + S(4) + S(2) + F(false) + T("DEFAULT 0") + T("") + S(0) + T("") +
        I(2) + T("PK_ORDERS") + T("ID") + T("PK_ORDERS") + F(true) + F(true) + F(false) + F(false) + T("") + T("") + T("") +
               T("FK_X") + T("CUST,KIND") + T("FK_X") + F(false) + F(false) + F(true) + F(true) + T("CUST(ID,KIND)") +
               T("CASCADE") + T("") +
      T("V_EMPTY") + I(0) + I(0) +
      I(1) + T("P1") + T("create procedure P1\r\nAS\r\nbegin end") +
      I(1) + T("TR1") + T("ORDERS") + S(5) + S(3) + T("CREATE TRIGGER TR1") + F(true) +
      I(0) +
      I(2) + T("PUBLIC") + S(8) + T("S") + F(true) + T("ORDERS") + S(0) + T("") +
             T("JOE") + S(-1) + T("U") + F(false) + T("ORDERS") + S(0) + T("PRICE");
  EXPECT_EQ(Bytes(s), expected);
  // The literal bytes of the smallest elements.
  EXPECT_EQ(T(""), String("\x01\x00\x00", 3));
  EXPECT_EQ(S(-1), "\xFF\xFF");
}

TEST(DBStructFile, TextsAreWindows1252AndNamesAreCut) {
  TDBStruct s;
  s.SetTag("Größe");
  s.Generators()->AddGenerator(String(40, 'G'));
  const int t = s.Tables()->AddTable("T");
  s.Tables()->Items(t)->Fields()->AddField(String(29, 'F') + "äöü", 37, 0, 10, 0, false, "", "", 0,
                                           "CHARSET_WITH_A_VERY_LONG_NAME_XY");
  EXPECT_EQ(s.Generators()->Items(0)->Name(), String(31, 'G'));
  EXPECT_EQ(s.Tables()->Items(t)->Fields()->Items(0)->Name(), String(29, 'F') + "äö");
  EXPECT_EQ(s.Tables()->Items(t)->Fields()->Items(0)->CharSet(), "CHARSET_WITH_A_VERY_LONG_NAME_X");
  const String bytes = Bytes(s);
  EXPECT_EQ(bytes.substr(0, 8), String("\x06\x00" "Gr\xF6\xDF" "e\x00", 8));
}

TEST(DBStructFile, ObjectsTheFileCannotHoldAreNamedAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(TDBStruct&)> build;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"character outside Windows-1252", [](TDBStruct& s) { s.Procedures()->AddProcedure("P_RU", "begin /* Привет */ end"); },
       "Prozedur P_RU"},
      {"text longer than 65534", [](TDBStruct& s) { s.Triggers()->AddTrigger("TR_LONG", "T", 0, 1, String(65535, 'x'), false); },
       "Trigger TR_LONG"},
      {"field inside a table", [](TDBStruct& s) {
         s.Tables()->Items(s.Tables()->AddTable("ORDERS"))->Fields()->AddField("N", 37, 0, 1, 0, false, "DEFAULT '€ ☺'", "", 0, "");
       }, "Tabelle ORDERS: Feld N"},
  };
  for (const auto& c : cases) {
    TDBStruct s;
    s.SetTag("DBUPDAT23");
    c.build(s);
    TStringStream out;
    try {
      s.SaveToStream(&out);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EDBStructError& E) {
      EXPECT_NE(E.Message().find(c.named), String::npos) << c.what << ": " << E.Message();
    }
    EXPECT_EQ(out.Size(), 0) << c.what;
  }
  // The longest text that fits: n = 65535.
  TDBStruct s;
  s.Procedures()->AddProcedure("P", String(65534, 'x'));
  EXPECT_NO_THROW(Bytes(s));
}

TEST(DBStructFile, SaveToFileLeavesNoPartialFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("korvada-dbstruct-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(dir);
  const String name = (dir / "meta.Dat").string();

  TDBStruct good;
  good.SetTag("DBUPDAT23");
  good.SaveToFile(name);
  EXPECT_EQ(std::filesystem::file_size(name), 36u);

  TDBStruct bad;
  bad.SetTag("DBUPDAT23");
  bad.Generators()->AddGenerator("GEN_☺");
  EXPECT_THROW(bad.SaveToFile(name), EDBStructError);
  EXPECT_EQ(std::filesystem::file_size(name), 36u);  // the earlier file stands as it was
  const String fresh = (dir / "fresh.Dat").string();
  EXPECT_THROW(bad.SaveToFile(fresh), EDBStructError);
  EXPECT_FALSE(FileExists(fresh));
  std::filesystem::remove_all(dir);
}

TEST(DBStructs, ClearFreesAndIndexOfTableIgnoresCase) {
  TDBStructTables tables;
  tables.AddTable("Orders");
  tables.AddTable("ITEMS");
  EXPECT_EQ(tables.IndexOfTable("ORDERS"), 0);
  EXPECT_EQ(tables.IndexOfTable("items"), 1);
  EXPECT_EQ(tables.IndexOfTable("NONE"), -1);
  tables.Clear();
  EXPECT_EQ(tables.Count(), 0);
  EXPECT_EQ(tables.AddTable("X"), 0);
}

TEST(ColumnDefinition, TypeTextsAndClauses) {
  struct Case {
    Smallint type, subType, length, scale;
    bool notNull;
    const char* def;
    const char* computed;
    Smallint segment;
    const char* charSet;
    int dialect;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {7, 0, 2, 0, false, "", "", 0, "", 1, "C SMALLINT"},
      {7, 0, 2, 1, false, "", "", 0, "", 1, "C NUMERIC(4,1)"},
      {8, 0, 4, 0, false, "", "", 0, "", 1, "C INTEGER"},
      {8, 0, 4, 2, false, "", "", 0, "", 1, "C NUMERIC(9,2)"},
      {10, 0, 4, 3, false, "", "", 0, "", 1, "C FLOAT"},
      {14, 0, 10, 0, false, "", "", 0, "", 1, "C CHAR(10)"},
      {14, 0, 10, 0, false, "", "", 0, "WIN1252", 1, "C CHAR(10) character set WIN1252"},
      {27, 0, 8, 0, false, "", "", 0, "", 1, "C DOUBLE PRECISION"},
      {27, 0, 8, 2, false, "", "", 0, "", 1, "C NUMERIC(15,2)"},
      {35, 0, 8, 0, false, "", "", 0, "", 1, "C DATE"},
      {35, 0, 8, 0, false, "", "", 0, "", 3, "C TIMESTAMP"},
      {37, 0, 30, 0, true, "", "", 0, "", 1, "C VARCHAR(30) NOT NULL"},
      {37, 0, 30, 0, false, "", "", 0, "NONE", 1, "C VARCHAR(30) character set NONE"},
      {261, 1, 8, 0, false, "", "", 80, "", 1, "C BLOB SUB_TYPE 1"},
      {261, 0, 8, 0, false, "", "", 80, "", 1, "C BLOB"},
      {261, 0, 8, 0, false, "", "", 100, "", 1, "C BLOB SEGMENT SIZE 100"},
      {261, 1, 8, 0, false, "", "", 200, "UTF8", 1, "C BLOB SUB_TYPE 1 SEGMENT SIZE 200 character set UTF8"},
      {8, 0, 4, 0, true, "DEFAULT 0", "", 0, "", 1, "C INTEGER DEFAULT 0 NOT NULL"},
      {8, 0, 4, 0, false, "DEFAULT 0", "(A + B)", 0, "", 1, "C INTEGER COMPUTED BY (A + B)"},
      {12, 0, 4, 0, false, "", "", 0, "", 3, "C DATE"},
      {13, 0, 4, 0, false, "", "", 0, "", 3, "C TIME"},
      {16, 0, 8, 0, false, "", "", 0, "", 3, "C BIGINT"},
      {16, 0, 8, 4, false, "", "", 0, "", 3, "C NUMERIC(18,4)"},
      {23, 0, 1, 0, true, "", "", 0, "", 3, "C BOOLEAN NOT NULL"},
      {8, 0, 4, 0, false, "", "", 0, "WIN1252", 1, "C INTEGER"},  // no character set for numbers
      {45, 0, 4, 0, true, "DEFAULT 1", "", 0, "X", 1, "C"},         // an unknown type adds nothing
  };
  for (const auto& c : cases) {
    const TDBStructField f("C", c.type, c.subType, c.length, c.scale, c.notNull, c.def, c.computed, c.segment, c.charSet);
    EXPECT_EQ(ColumnDefinition(&f, c.dialect), c.expected);
  }
}

// The declared precision and, with sub type 2, the word DECIMAL; without a
// precision the digits of the storage.
TEST(ColumnDefinition, ScaledNumbersWithTheirDeclaredPrecision) {
  struct Case {
    Smallint type, subType, scale, precision;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {16, 1, 2, 10, "C NUMERIC(10,2)"}, {16, 2, 2, 12, "C DECIMAL(12,2)"}, {16, 2, 2, 0, "C DECIMAL(18,2)"},
      {8, 2, 2, 4, "C DECIMAL(4,2)"},    {7, 1, 1, 3, "C NUMERIC(3,1)"},    {27, 1, 2, 12, "C NUMERIC(12,2)"},
      {16, 1, 0, 10, "C BIGINT"},        {8, 2, 0, 5, "C INTEGER"},
  };
  for (const auto& c : cases) {
    const TDBStructField f("C", c.type, c.subType, 8, c.scale, false, "", "", 0, "", c.precision);
    EXPECT_EQ(ColumnDefinition(&f, 3), c.expected);
  }
}
