// Tests of SQL parameters: the ":name" scan of SQL text, typed values and the detection of
// parameters nobody assigned.
#include "platform/db/DB.h"

#include <gtest/gtest.h>

namespace {

String Join(const std::vector<String>& names) {
  String out;
  for (const String& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

TEST(Params, ParseSqlFindsParametersOutsideLiteralsAndComments) {
  struct Case {
    const char* sql;
    const char* parsed;
    const char* occurrences;
  };
  const Case cases[] = {
      {"select * from t where a = :a and b = :B", "select * from t where a = ? and b = ?", "a,B"},
      {"select ':x' from t where c = :c", "select ':x' from t where c = ?", "c"},
      {"select 'it''s :x' from t where c=:c", "select 'it''s :x' from t where c=?", "c"},
      {"select \"col:x\" from t", "select \"col:x\" from t", ""},
      {"select a -- :x\nfrom t where b = :b", "select a -- :x\nfrom t where b = ?", "b"},
      {"select /* :x\n :y */ a from t where :z = 1", "select /* :x\n :y */ a from t where ? = 1", "z"},
      {"select a::integer from t", "select a::integer from t", ""},
      {"update t set a = :v where b = :v or c = :w", "update t set a = ? where b = ? or c = ?", "v,v,w"},
      {"insert into t values (:\"Mein Wert\", :x_1, :Größe)", "insert into t values (?, ?, ?)",
       "Mein Wert,x_1,Größe"},
      {"select 1 from t where a = ':'", "select 1 from t where a = ':'", ""},
      {"select : from t", "select : from t", ""},
      {"select 'open", "select 'open", ""},
      {"select a /* open", "select a /* open", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    TParams params;
    std::vector<String> names;
    EXPECT_EQ(params.ParseSQL(c.sql, true, &names), c.parsed) << c.sql;
    EXPECT_EQ(Join(names), c.occurrences) << c.sql;
  }
}

TEST(Params, ParseSqlCreatesOneParameterPerNameAndKeepsValues) {
  TParams params;
  params.ParseSQL("select * from t where a = :a and b = :b and c = :A", true);
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params[0]->Name(), "a");
  EXPECT_EQ(params[1]->Name(), "b");
  params.ParamByName("b")->SetAsInteger(5);
  params.ParseSQL("select * from t where b = :b and d = :d", true);
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params.ParamByName("B")->AsInteger(), 5);
  EXPECT_FALSE(params.ParamByName("d")->Bound());
  params.ParseSQL("select :q from t", false);
  EXPECT_EQ(params.Count(), 2);  // without DoCreate the list stays
}

// Repeated names are found in one pass: many distinct names (each twice, in two cases)
// parse in about the time of reading them.
TEST(Params, ParseSqlOfManyNamesFindsRepeatsInOnePass) {
  constexpr int kNames = 100000;
  String sql = "insert into t values (";
  for (int i = 0; i < kNames; ++i) sql += ":p" + IntToStr(i) + ", ";
  for (int i = 0; i < kNames; ++i) sql += ":P" + IntToStr(i) + (i + 1 < kNames ? ", " : ")");
  TParams params;
  std::vector<String> names;
  params.ParseSQL(sql, true, &names);
  EXPECT_EQ(names.size(), 2u * kNames);
  ASSERT_EQ(params.Count(), kNames);
  EXPECT_EQ(params[kNames - 1]->Name(), "p" + IntToStr(kNames - 1));
  params[7]->SetAsInteger(7);
  params.ParseSQL(sql, true);
  ASSERT_EQ(params.Count(), kNames);
  EXPECT_EQ(params[7]->AsInteger(), 7) << "a parameter that stays keeps its value";
}

TEST(Params, UnassignedParametersAreDetectable) {
  TParams params;
  TParam* p = params.CreateParam(ftUnknown, "X", ptInput);
  EXPECT_FALSE(p->Bound());
  EXPECT_TRUE(VarIsEmpty(p->Value()));
  EXPECT_TRUE(p->IsNull());
  EXPECT_EQ(p->AsString(), "");
  EXPECT_EQ(p->AsInteger(), 0);

  p->Clear();  // an explicit null is assigned
  EXPECT_TRUE(p->Bound());
  EXPECT_TRUE(VarIsNull(p->Value()));

  p->SetBound(false);
  EXPECT_FALSE(p->Bound());
  EXPECT_TRUE(VarIsEmpty(p->Value()));

  p->SetValue(Unassigned());
  EXPECT_FALSE(p->Bound());
}

TEST(Params, TypedSettersSetTheDataType) {
  TParams params;
  struct Case {
    void (*set)(TParam*);
    TFieldType type;
    const char* text;
  };
  const Case cases[] = {
      {[](TParam* p) { p->SetAsString("abc"); }, ftString, "abc"},
      {[](TParam* p) { p->SetAsInteger(-7); }, ftInteger, "-7"},
      {[](TParam* p) { p->SetAsLargeInt(1LL << 40); }, ftLargeint, "1099511627776"},
      {[](TParam* p) { p->SetAsFloat(2.5); }, ftFloat, "2,5"},
      {[](TParam* p) { p->SetAsCurrency(Currency::FromInt(3)); }, ftCurrency, "3"},
      {[](TParam* p) { p->SetAsBoolean(true); }, ftBoolean, "True"},
      {[](TParam* p) { p->SetAsBlob(TBytes{65, 66}); }, ftBlob, "AB"},
      {[](TParam* p) { p->SetValue(Variant(12)); }, ftInteger, "12"},
  };
  SetFormatSettings(TFormatSettings::German());
  for (const Case& c : cases) {
    TParam* p = params.CreateParam(ftUnknown, "P", ptInput);
    c.set(p);
    EXPECT_TRUE(p->Bound());
    EXPECT_EQ(p->DataType(), c.type) << c.text;
    EXPECT_EQ(p->AsString(), c.text);
    params.RemoveParam(p);
  }
  TParam* date = params.CreateParam(ftUnknown, "D", ptInput);
  date->SetAsDateTime(EncodeDate(2024, 2, 1));
  EXPECT_EQ(date->DataType(), ftDateTime);
  EXPECT_DOUBLE_EQ(date->AsDateTime(), EncodeDate(2024, 2, 1));
  // A later type keeps the value as it was given; the value converts when it is read.
  TParam* typed = params.CreateParam(ftUnknown, "T", ptInput);
  typed->SetAsString("42");
  typed->SetDataType(ftInteger);
  EXPECT_EQ(typed->Value().VType(), varString);
  EXPECT_EQ(typed->AsInteger(), 42);
}

TEST(Params, ParamByNameAndAssignValues) {
  TParams params;
  params.ParseSQL("select * from t where a = :a and b = :b", true);
  try {
    params.ParamByName("c");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Parameter 'c' nicht gefunden");
  }
  EXPECT_EQ(params.FindParam("c"), nullptr);
  EXPECT_EQ(params.FindParam("A"), params[0]);

  TParams source;
  source.CreateParam(ftString, "B", ptInput)->SetAsString("x");
  source.CreateParam(ftString, "z", ptInput)->SetAsString("y");
  params.AssignValues(&source);
  EXPECT_EQ(params.ParamByName("b")->AsString(), "x");
  EXPECT_FALSE(params.ParamByName("a")->Bound());
  EXPECT_EQ(params.Count(), 2);

  TParams copy;
  copy.Assign(&params);
  EXPECT_TRUE(copy.IsEqual(&params));
  copy.ParamByName("a")->SetAsInteger(1);
  EXPECT_FALSE(copy.IsEqual(&params));
  params.SetParamValues("a;b", VarArrayOf({1, "y"}));
  Variant both = params.ParamValues("a;b");
  EXPECT_EQ(both.GetElement(0).AsInteger(), 1);
  EXPECT_EQ(both.GetElement(1).AsString(), "y");
}

}  // namespace
