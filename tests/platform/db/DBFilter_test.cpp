// Tests of the filter-expression language: a table of expressions against a fixture of
// records, and the parse errors.
#include "platform/db/DBFilter.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Record = std::map<String, Variant>;

std::vector<Record> Fixture() {
  return {
      {{"ID", 1}, {"NAME", "Müller"}, {"CITY", "Köln"}, {"AMOUNT", 10.5}, {"BORN", VarFromDateTime(EncodeDate(1970, 5, 1))},
       {"ACTIVE", true}, {"NOTE", Null()}},
      {{"ID", 2}, {"NAME", "Maier"}, {"CITY", "Bonn"}, {"AMOUNT", 200.0}, {"BORN", VarFromDateTime(EncodeDate(1985, 1, 15))},
       {"ACTIVE", false}, {"NOTE", "O'Brien"}},
      {{"ID", 3}, {"NAME", "möller"}, {"CITY", "Köln"}, {"AMOUNT", Null()}, {"BORN", Null()}, {"ACTIVE", true},
       {"NOTE", "x*y"}},
      {{"ID", 4}, {"NAME", "Schulz"}, {"CITY", "Bremen"}, {"AMOUNT", -3.0}, {"BORN", VarFromDateTime(EncodeDate(2001, 12, 31))},
       {"ACTIVE", false}, {"NOTE", "Mühe"}},
  };
}

// The IDs of the fixture records the expression accepts, as "1,3".
String Matches(const String& text, TFilterOptions options = {}) {
  TFilterExpression expr(text, options);
  String out;
  for (const Record& r : Fixture()) {
    bool accepted = expr.Evaluate([&r](const String& name) {
      auto it = r.find(UpperCase(name));
      if (it == r.end()) throw EDatabaseError("Das Feld '" + name + "' wurde nicht gefunden");
      return it->second;
    });
    if (accepted) out += (out.empty() ? "" : ",") + IntToStr(r.at("ID").AsInteger());
  }
  return out;
}

class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFormatSettings(TFormatSettings::German()); }
};

TEST_F(FilterTest, ExpressionsSelectTheExpectedRecords) {
  struct Case {
    const char* text;
    TFilterOptions options;
    const char* ids;
  };
  const Case cases[] = {
      {"", {}, "1,2,3,4"},
      {"   ", {}, "1,2,3,4"},
      {"ID = 2", {}, "2"},
      {"ID <> 2", {}, "1,3,4"},
      {"ID > 2", {}, "3,4"},
      {"ID >= 2", {}, "2,3,4"},
      {"ID < 2", {}, "1"},
      {"ID <= 2", {}, "1,2"},
      {"2 < ID", {}, "3,4"},
      {"AMOUNT > 10.25", {}, "1,2"},
      {"AMOUNT < -1", {}, "4"},
      {"AMOUNT = '10,5'", {}, "1"},
      {"NAME = 'Müller'", {}, "1"},
      {"NAME = 'müller'", {}, ""},
      {"NAME = 'müller'", {foCaseInsensitive}, "1"},
      {"NAME = 'M*'", {}, "1,2"},
      {"NAME = 'm*'", {foCaseInsensitive}, "1,2,3"},
      {"NAME = 'Mü*'", {}, "1"},
      {"NAME <> 'M*'", {}, "3,4"},
      {"NOTE = 'x*'", {foNoPartialCompare}, ""},
      {"NOTE = 'x*y'", {foNoPartialCompare}, "3"},
      {"NOTE = 'O''Brien'", {}, "2"},
      {"NAME > 'Maier'", {}, "1,3,4"},
      {"CITY = 'Köln' AND ACTIVE = 'True'", {}, "1,3"},
      {"CITY = 'Bonn' OR CITY = 'Bremen'", {}, "2,4"},
      {"city = 'Bonn' or id = 1", {}, "1,2"},
      {"NOT CITY = 'Köln'", {}, "2,4"},
      {"NOT (CITY = 'Köln' OR ID = 2)", {}, "4"},
      {"(ID = 1 OR ID = 2) AND AMOUNT > 100", {}, "2"},
      {"ID = 1 OR ID = 2 AND AMOUNT > 100", {}, "1,2"},  // AND binds tighter
      {"NOTE IS NULL", {}, "1"},
      {"NOTE IS NOT NULL", {}, "2,3,4"},
      {"AMOUNT is null or BORN is null", {}, "3"},
      {"AMOUNT <> 0", {}, "1,2,4"},  // a null value matches no comparison
      {"BORN < '01.01.1980'", {}, "1"},
      {"BORN >= '15.01.1985'", {}, "2,4"},
      {"[NAME] = 'Schulz'", {}, "4"},
      {"\"CITY\" = 'Bremen'", {}, "4"},
      {"ACTIVE = 'False'", {}, "2,4"},
      {"ID = AMOUNT", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Matches(c.text, c.options), c.ids) << c.text;
}

TEST_F(FilterTest, FieldNamesAreCollectedOnce) {
  TFilterExpression expr("[First Name] = 'a' and CITY = 'x' or city = 'y' and \"Zip\" is null");
  EXPECT_EQ(expr.FieldNames(), (std::vector<String>{"First Name", "CITY", "Zip"}));
  EXPECT_TRUE(TFilterExpression("").IsEmpty());
}

TEST_F(FilterTest, MalformedExpressionsRaiseDatabaseErrors) {
  const char* bad[] = {
      "NAME = 'open",  "[NAME = 'x'",   "NAME =",        "NAME 'x'",      "= 'x'",
      "(ID = 1",       "ID = 1)",       "ID = 1 AND",    "NOT",           "ID = 1 ID = 2",
      "'a' = 'b'",     "1 = 2",         "NAME IS 'x'",   "'x' IS NULL",   "ID == 1",
      "ID = 1 ; drop", "ID = 12abc",    "NAME ! 'x'",    "[] = 1",        "ID = 1 OR OR ID = 2", "ID = 1.2.3",
  };
  for (const char* text : bad) {
    EXPECT_THROW(TFilterExpression expr(text), EDatabaseError) << text;
  }
  try {
    TFilterExpression expr("(ID = 1");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Filter expression: ')' expected but end of expression found");
  }
}

TEST_F(FilterTest, LiteralsThatDoNotFitTheFieldAreReported) {
  EXPECT_THROW(Matches("ID = 'eins'"), EDatabaseError);
  EXPECT_THROW(Matches("BORN = 'gestern'"), EDatabaseError);
  EXPECT_THROW(Matches("ACTIVE = 'vielleicht'"), EDatabaseError);
  EXPECT_THROW(Matches("NOSUCH = 1"), EDatabaseError);
}

TEST_F(FilterTest, DeepNestingIsRefusedInsteadOfOverflowing) {
  String text(5000, '(');
  text += "ID = 1";
  text += String(5000, ')');
  EXPECT_THROW(TFilterExpression expr(text), EDatabaseError);
  String nots;
  for (int i = 0; i < 5000; ++i) nots += "NOT ";
  EXPECT_THROW(TFilterExpression expr(nots + "ID = 1"), EDatabaseError);
}

// Long flat chains of terms are no nesting: they parse and evaluate on any stack, and many
// distinct field names are collected in one pass.
TEST_F(FilterTest, LongChainsOfTermsParseAndEvaluate) {
  struct Case {
    const char* join;
    int terms;
    bool distinctNames;
    const char* matches;
  } cases[] = {{" or ", 400000, false, "1,2,3,4"}, {" and ", 400000, false, ""}, {" OR ", 40000, true, "1,2,3,4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.join);
    String text;
    for (int i = 0; i < c.terms; ++i) {
      if (i > 0) text += c.join;
      text += c.distinctNames ? "F" + IntToStr(i) + " = " + IntToStr(i % 5) : "ID = " + IntToStr(i % 5);
    }
    TFilterExpression expr(text);
    EXPECT_EQ(expr.FieldNames().size(), c.distinctNames ? static_cast<size_t>(c.terms) : 1u);
    String out;
    for (const Record& r : Fixture()) {
      const Variant id = r.at("ID");
      if (expr.Evaluate([&](const String&) { return id; })) out += (out.empty() ? "" : ",") + IntToStr(id.AsInteger());
    }
    EXPECT_EQ(out, c.matches);
  }
  // Nesting inside a long chain still counts only its own depth.
  String nested;
  for (int i = 0; i < 2000; ++i) nested += (i ? " or " : "") + String("((ID = 1) and not (ID = 2))");
  EXPECT_EQ(Matches(nested), "1");
}

}  // namespace

namespace {

// Arbitrary text either parses or raises EDatabaseError, and a parsed expression evaluates
// or raises EDatabaseError: no other failure, whatever the bytes.
TEST_F(FilterTest, ArbitraryTextNeverFailsOtherwise) {
  const char* pieces[] = {"ID", "NAME", "[x y]", "\"q\"", "'a''b'", "'", "'M*'", "12", "-3.5", "1e5",
                          "=", "<>", "<", ">=", "(", ")", "AND", "OR", "NOT", "IS", "NULL",
                          " ", "ü", "\xff", ";", "*", "[", "\"", "BORN", "'01.01.1990'"};
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  int parsed = 0;
  for (int round = 0; round < 3000; ++round) {
    String text;
    int n = 1 + static_cast<int>(next() % 9);
    for (int i = 0; i < n; ++i) text += String(pieces[next() % std::size(pieces)]) + " ";
    try {
      TFilterExpression expr(text);
      ++parsed;
      try {
        Matches(text);
      } catch (const EDatabaseError&) {
      }
    } catch (const EDatabaseError&) {
    }
  }
  EXPECT_GT(parsed, 0);
}

TEST_F(FilterTest, ParseSqlOfArbitraryTextCountsItsParameters) {
  const char* pieces[] = {":a", "::", ":", "'", "\"", "--", "\n", "/*", "*/", "x", " ", ":\"p q\"", "''", "ü"};
  unsigned seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int round = 0; round < 3000; ++round) {
    String sql;
    int n = static_cast<int>(next() % 12);
    for (int i = 0; i < n; ++i) sql += pieces[next() % std::size(pieces)];
    TParams params;
    std::vector<String> names;
    String out = params.ParseSQL(sql, true, &names);
    EXPECT_LE(out.size(), sql.size()) << sql;
    EXPECT_LE(params.Count(), static_cast<int>(names.size())) << sql;
  }
}

}  // namespace
