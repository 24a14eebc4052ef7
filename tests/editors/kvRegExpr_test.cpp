// The regular-expression mask engine: compile errors with their positions, the
// automaton's answers for typed texts, forced literals and stepping back, the
// locale's separators, and the caps that keep a mask from growing without end.
#include "editors/kvRegExpr.h"

#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"

namespace {

// The errors of a compile joined by " | ", or "" when it compiled.
String CompileErrors(const String& AMask) {
  TkvRegExpr e;
  try {
    e.Compile(AMask);
  } catch (const EkvRegExprError& error) {
    String result;
    for (const auto& item : error.Errors()) result += (result.empty() ? "" : " | ") + item.FullText();
    EXPECT_FALSE(e.IsCompiled());
    return result;
  }
  EXPECT_TRUE(e.IsCompiled());
  return String();
}

// Feeds the text; the answer is "refused at <n>" or "complete"/"incomplete".
String Feed(TkvRegExpr& e, const String& AText) {
  int n = 0;
  for (char32_t c : Utf8ToUtf32(AText)) {
    if (!e.Accept(c)) return "refused at " + IntToStr(n);
    ++n;
  }
  return e.IsComplete() ? "complete" : "incomplete";
}

String Typed(const String& AMask, const String& AText, bool ACaseInsensitive = false) {
  TkvRegExpr e;
  e.SetCaseInsensitive(ACaseInsensitive);
  e.Compile(AMask);
  return Feed(e, AText);
}

class RegExprTest : public ::testing::Test {
 protected:
  void SetUp() override { saved = FormatSettings(); SetFormatSettings(TFormatSettings::German()); }
  void TearDown() override { SetFormatSettings(saved); }
  TFormatSettings saved;
};

TEST_F(RegExprTest, CompileErrorsCarryTheirPositions) {
  struct Case {
    const char* mask;
    const char* errors;
  } cases[] = {
      {"", "The source stream is empty"},
      {"  \t\r\n ", "The source stream is empty"},
      {"a b", ""},
      {"(a", "Missing ')'"},
      {"a)", "Unnecessary ')'"},
      {")(a", "Line1, Char1: Illegal ')'"},
      {"*a", "Line1, Char1: Illegal quantifier '*'"},
      {"a**", "Line1, Char3: The '*' quantifier cannot be applied here"},
      {"a*+", "Line1, Char3: The '+' quantifier cannot be applied here"},
      {"a*?", ""},
      {"a+*", ""},
      {"a?{2}", "Line1, Char3: The parameter quantifier cannot be applied here"},
      {"a{3,2}", "Line1, Char5: Incorrect parameter quantifier | Line1, Char6: Illegal '}'"},
      {"{2}", "Line1, Char1: Incorrect parameter quantifier | Line1, Char2: Illegal integer value | "
              "Line1, Char3: Illegal '}'"},
      {"(a|)", "Line1, Char4: The block should not be empty"},
      {"|a", "Line1, Char1: The alternative should not be empty"},
      {"a|", "The alternative should not be empty"},
      {"[]", "Line1, Char2: Can't create empty enumeration"},
      {"[^]", "Line1, Char3: Can't create empty enumeration"},
      {"[z-a]", "Line1, Char4: The starting character of the subrange must be less than the finishing one"},
      {"[a-a]", "Line1, Char4: The starting character of the subrange must be less than the finishing one"},
      {"[a-]", ""},
      {"[-a]", ""},
      {"[a", "Line1, Char3: Missing ']'"},
      {"a{2", "Line1, Char4: Missing '}'"},
      {"a{x}", "Line1, Char3: Illegal 'x'"},
      {"a{'}", "Line1, Char3: Illegal ' ' '"},
      {"'abc", "Line1, Char5: Missing ' ' '"},
      {"\\x4", "Line1, Char4: Hexadecimal number expected"},
      {"\\x4g", "Line1, Char4: Hexadecimal number expected but 'g' found"},
      {"\\ a", "Line1, Char2: The space character is not allowed after '\\'"},
      {"(a)\\2", "Line1, Char4: Too big reference number"},
      {"ab\\", ""},
      {"ab\r\n(", "Missing ')'"},
      {"ab|\r\n*", "Line2, Char1: Illegal quantifier '*'"},
      // A line feed alone starts a line as well.
      {"ab|\n*", "Line2, Char1: Illegal quantifier '*'"},
      {"ab\n\n|\n\n*", "Line5, Char1: Illegal quantifier '*'"},
      // An integer beyond 32 bits and counts above the cap.
      {"a{99999999999}", "Line1, Char3: Illegal integer value | Line1, Char14: Illegal '}'"},
      {"a{2147483648}", "Line1, Char3: Illegal integer value | Line1, Char13: Illegal '}'"},
      {"a{256}", "Line1, Char3: Incorrect parameter quantifier | Line1, Char6: Illegal '}'"},
      {"a{255}", ""},
      {"a{1,256}", "Line1, Char5: Incorrect parameter quantifier | Line1, Char8: Illegal '}'"},
      // An open count over an item that matches the empty text.
      {"(a?){1,}", "Line1, Char5: The parameter quantifier cannot be applied here"},
      {"(a*){2,}", "Line1, Char5: The parameter quantifier cannot be applied here"},
      {"(a?){2}", ""},
      // A count of counts that would make too many states: one error, at the
      // count that crossed the cap, and parsing ends there.
      {"((a{255}){255}){255}", "Line1, Char10: The mask is too large"},
      {"(a{255}){64}", ""},
      {"(a{255}){65}", "Line1, Char9: The mask is too large"},
      {"*(a{255}){65}*", "Line1, Char1: Illegal quantifier '*' | Line1, Char10: The mask is too large"},
      // A range whose end is an empty quoted text ends at the '-'.
      {"[!-'']abc", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CompileErrors(c.mask), c.errors) << c.mask;
}

TEST_F(RegExprTest, ErrorsOutliveTheEngineAndNoStreamIsAnError) {
  TkvRegExprErrors errors;
  {
    auto e = std::make_unique<TkvRegExpr>();
    try {
      e->Compile("*a|");
      ADD_FAILURE();
    } catch (const EkvRegExprError& error) {
      errors = error.Errors();
      e.reset();  // the exception keeps its own copy
      EXPECT_EQ(error.Errors().size(), 2u);
      EXPECT_EQ(String(error.Message()), "Line1, Char1: Illegal quantifier '*'\r\nThe alternative should not be empty");
    }
  }
  EXPECT_EQ(errors.size(), 2u);
  TkvRegExpr e;
  EXPECT_THROW(e.Compile(static_cast<TStream*>(nullptr)), EkvRegExprError);
  ASSERT_EQ(e.Errors().size(), 1u);
  EXPECT_EQ(e.Errors()[0].FullText(), "The source stream is not assigned");
  char32_t c = 'a';
  try {
    e.Accept(c);
    ADD_FAILURE();
  } catch (const EkvRegExprError&) {
    ADD_FAILURE() << "not a compile error";
  } catch (const EkvEditError& error) {
    EXPECT_EQ(String(error.Message()), "Regular expression is not compiled");
  }
  EXPECT_THROW(e.Retreat(), EkvEditError);
  EXPECT_THROW(e.FilterText("a"), EkvEditError);
}

TEST_F(RegExprTest, TypedTextsAreAcceptedOrRefusedAndCompleteByTheMask) {
  struct Case {
    const char* mask;
    const char* text;
    const char* result;
  } cases[] = {
      {"a|b", "", "incomplete"},
      {"a|b", "a", "complete"},
      {"a|b", "c", "refused at 0"},
      {"a b", "ab", "complete"},
      {"'a b'", "a b", "complete"},
      {"'a b'", "ab", "refused at 1"},
      {"'it''s'", "it's", "complete"},
      {"[^a-c]", "d", "complete"},
      {"[^a-c]", "b", "refused at 0"},
      {"[a-]", "-", "complete"},
      {"[-a]", "-", "complete"},
      {"[!-'']abc", "!abc", "complete"},
      {"[!-'']abc", "-abc", "complete"},
      {"[!-'']abc", "!", "incomplete"},
      {"[!-'']abc", "\"", "refused at 0"},
      {"\\x41", "A", "complete"},
      {"\\xe4", "ä", "complete"},
      {"[a-ü]", "ä", "complete"},
      {"[a-z]", "ä", "refused at 0"},
      {"'Mär'", "Mär", "complete"},
      {"(ab)\\1", "abab", "complete"},
      {"(ab)\\1", "ab", "incomplete"},
      {"x(a?)", "x", "incomplete"},
      {"x(a?)", "xa", "complete"},
      {"x\\d{0,2}", "x", "incomplete"},
      {"x\\d{0,2}", "x5", "complete"},
      {"x\\d{0,2}", "x55", "complete"},
      {"x\\d{0,2}", "x555", "refused at 3"},
      {"xa?", "x", "complete"},
      {"x\\d?\\d?", "x", "complete"},
      {"\\d{2,4}", "1", "incomplete"},
      {"\\d{2,4}", "1234", "complete"},
      {"\\d{2,4}", "12345", "refused at 4"},
      {"\\d{3}", "123", "complete"},
      {"\\d{2,}", "12345678", "complete"},
      {"(a?){2}", "", "incomplete"},
      {"(a|a)*", "aaaa", "complete"},
      {"\\w+", "a_9", "complete"},
      {"\\W", "a", "refused at 0"},
      {"\\s\\S", " x", "complete"},
      {"\\s", "\v", "refused at 0"},
      {".", "€", "complete"},
      {"ab\\", "ab", "complete"},
      {"a{0}", "", "complete"},
      {"x\\d{0}", "x", "complete"},
      {"x\\d{0}", "x1", "refused at 1"},
      {"x\\d{0,0}y", "xy", "complete"},
      {"\\t\\n", "\t\n", "complete"},
  };
  for (const auto& c : cases) EXPECT_EQ(Typed(c.mask, c.text), c.result) << c.mask << " / " << c.text;
}

TEST_F(RegExprTest, ARefusedCharacterLeavesTheAutomatonAsItWasAndRetreatStepsBack) {
  TkvRegExpr e;
  e.Compile("ab|ac");
  EXPECT_TRUE(e.AtBeginning());
  EXPECT_FALSE(e.Retreat());
  char32_t c = 'a';
  EXPECT_TRUE(e.Accept(c));
  c = 'x';
  EXPECT_FALSE(e.Accept(c));
  EXPECT_FALSE(e.AtBeginning());
  c = 'c';
  EXPECT_TRUE(e.Accept(c));
  EXPECT_TRUE(e.IsComplete());
  EXPECT_TRUE(e.Retreat());
  EXPECT_FALSE(e.IsComplete());
  EXPECT_TRUE(e.Retreat());
  EXPECT_TRUE(e.AtBeginning());
  EXPECT_EQ(e.FilterText("xaxb"), "ab");
  EXPECT_TRUE(e.IsComplete());
  e.Restart();
  EXPECT_TRUE(e.AtBeginning());
}

TEST_F(RegExprTest, CaseInsensitiveSymbolsHandBackTheMasksOwnCharacter) {
  TkvRegExpr e;
  e.SetCaseInsensitive(true);
  e.Compile("abc'Mär'");
  String seen;
  for (char32_t c : Utf8ToUtf32("ABCmÄR")) {
    ASSERT_TRUE(e.Accept(c));
    seen += Utf8Char(c);
  }
  EXPECT_EQ(seen, "abcMär");
  EXPECT_TRUE(e.IsComplete());
  EXPECT_EQ(Typed("abc", "ABC"), "refused at 0") << "case-sensitive by default";
  TkvRegExpr f;
  f.SetCaseInsensitive(true);
  f.Compile("abc");
  EXPECT_EQ(f.FilterText("AxBC"), "ABC") << "as typed, not replaced";
}

TEST_F(RegExprTest, SeparatorsFollowTheLocaleWhenTheCharacterArrives) {
  TkvRegExpr e;
  e.Compile("\\d\\d/\\d\\d:\\d\\d");
  EXPECT_EQ(Feed(e, "12.05:30"), "complete");
  TFormatSettings en = TFormatSettings::English();
  SetFormatSettings(en);
  e.Restart();
  EXPECT_EQ(Feed(e, "12.05"), "refused at 2");
  e.Restart();
  EXPECT_EQ(Feed(e, "12/05:30"), "complete");
  EXPECT_EQ(Typed("\\/", "/"), "complete");
  SetFormatSettings(TFormatSettings::German());
  EXPECT_EQ(Typed("\\/", "/"), "complete") << "an escaped slash is the slash itself";
  EXPECT_EQ(Typed("\\/", "."), "refused at 0");
  // \p is the decimal separator when compiled.
  TkvRegExpr p;
  p.Compile("\\d\\p\\d");
  SetFormatSettings(en);
  EXPECT_EQ(Feed(p, "1,5"), "complete");
}

TEST_F(RegExprTest, ForcedLiteralsAreInsertedAndTakenBackFirst) {
  TkvRegExpr e;
  String inserted;
  int removed = 0;
  e.OnLiteralInserted = TkvRegExprLiteralInsertedEvent::Function([&](char32_t c) { inserted += Utf8Char(c); }, &e);
  e.OnLiteralRemoved = TkvRegExprLiteralRemovedEvent::Function([&] { ++removed; }, &e);
  e.SetAutoInsert(true);
  e.Compile("'('\\d\\d\\d')'");
  EXPECT_EQ(inserted, "(");
  for (char32_t c : Utf8ToUtf32("123")) ASSERT_TRUE(e.Accept(c));
  EXPECT_EQ(inserted, "()");
  EXPECT_TRUE(e.IsComplete());
  EXPECT_TRUE(e.Retreat());
  EXPECT_EQ(removed, 1) << "the inserted ')' first";
  EXPECT_FALSE(e.IsComplete());
  char32_t c = '4';
  EXPECT_TRUE(e.Accept(c)) << "the digit before it was taken back";
  EXPECT_EQ(inserted, "())");

  TkvRegExpr dash;
  String got;
  dash.OnLiteralInserted = TkvRegExprLiteralInsertedEvent::Function([&](char32_t ch) { got += Utf8Char(ch); }, &dash);
  dash.SetAutoInsert(true);
  dash.Compile("\\d+'-'\\d");
  c = '1';
  ASSERT_TRUE(dash.Accept(c));
  EXPECT_EQ(got, "") << "another digit may follow";

  TkvRegExpr same;
  String y;
  same.OnLiteralInserted = TkvRegExprLiteralInsertedEvent::Function([&](char32_t ch) { y += Utf8Char(ch); }, &same);
  same.SetAutoInsert(true);
  same.Compile("x(y|y)");
  EXPECT_EQ(y, "xy") << "the compile inserts x, and then y: every next state is the literal y";
  EXPECT_TRUE(same.IsComplete());

  // Switching insertion on after the compile inserts at once.
  TkvRegExpr late;
  String l;
  late.OnLiteralInserted = TkvRegExprLiteralInsertedEvent::Function([&](char32_t ch) { l += Utf8Char(ch); }, &late);
  late.Compile("'ab'\\d");
  EXPECT_EQ(l, "");
  late.SetAutoInsert(true);
  EXPECT_EQ(l, "ab");
}

TEST_F(RegExprTest, DuplicateStatesAreDroppedSoRepeatedAlternativesStayLinear) {
  TkvRegExpr e;
  e.Compile("(a|a)*");
  for (int i = 0; i < 200; ++i) {
    char32_t c = 'a';
    ASSERT_TRUE(e.Accept(c));
  }
  EXPECT_LE(e.Automat()->Position().Count(), 2);
  EXPECT_TRUE(e.IsComplete());
}

TEST_F(RegExprTest, DumpShowsTheTreeAndARecompileStartsAfresh) {
  TkvRegExpr e;
  e.Compile("a?(b)*");
  EXPECT_EQ(e.DumpText(),
            "<Start_Alt>\r\nitem --> ?\r\n<Start_Block>\r\n<Start_Alt>\r\nitem --> \r\n<Finish_Alt>\r\n"
            "<Finish_Block> --> *\r\n<Finish_Alt>\r\n");
  ASSERT_NE(e.Source(), nullptr);
  EXPECT_EQ(e.Source()->Size(), 6);
  EXPECT_THROW(e.Compile("("), EkvRegExprError);
  EXPECT_EQ(e.Source(), nullptr);
  EXPECT_EQ(e.DumpText(), "");
  e.Compile("x");
  EXPECT_EQ(e.Errors().size(), 0u);
  EXPECT_EQ(Feed(e, "x"), "complete");
}

// Mask texts from the outside never hang or crash the compiler: every prefix of
// some masks and random texts over the language's characters compile or raise.
TEST_F(RegExprTest, AnyMaskTextCompilesOrRaises) {
  const String masks[] = {
      "([012]?[1-9]|[123]0|31)\\/((0?[1-9]|1[012])|('Jan'|'Feb'))\\/\\d\\d",
      "(a|b){2,5}[^x-z]\\x41'it''s'\\1{3}",
      "((((a?)*)+){0,3}|[\\d\\w/:-])\\p.\\s",
  };
  for (const String& m : masks)
    for (size_t n = 0; n <= m.size(); ++n) {
      TkvRegExpr e;
      try {
        e.Compile(m.substr(0, n));
      } catch (const EkvRegExprError&) {
      }
    }
  const char alphabet[] = "ab()[]{}|*+?^-,.\\/:'0129xdws\r\n ";
  unsigned seed = 12345;
  for (int round = 0; round < 3000; ++round) {
    String text;
    const int len = static_cast<int>((seed = seed * 1103515245 + 12345) >> 16) % 24;
    for (int i = 0; i < len; ++i) text += alphabet[((seed = seed * 1103515245 + 12345) >> 16) % (sizeof alphabet - 1)];
    TkvRegExpr e;
    e.SetAutoInsert(true);
    try {
      e.Compile(text);
      e.FilterText("ab12/:x");
      while (e.Retreat()) {
      }
    } catch (const EkvRegExprError&) {
    }
  }
  // Deep nesting is refused by the cap, not by the stack.
  TkvRegExpr deep;
  EXPECT_THROW(deep.Compile(String(100000, '(') + "a" + String(100000, ')')), EkvRegExprError);
  TkvRegExpr questions;
  EXPECT_THROW(questions.Compile("a" + String(100000, '?')), EkvRegExprError);
  // Thousands of groups that may each be passed by chain their pass-through
  // states: stepping walks the chain without recursion.
  String chain;
  for (int i = 0; i < 200000; ++i) chain += "(a?)";
  TkvRegExpr chained;
  chained.Compile(chain + "b");
  EXPECT_EQ(Feed(chained, "aab"), "complete");
  // A repeated literal whose every way on is the same literal forces literals
  // in a cycle: insertion ends when a position comes again (a fuzz finding: a
  // mask that grew the trail by 65,537 positions per typed character).
  String cycle = "\x01\xfe" + String(130, '+');
  for (int i = 0; i < 76; ++i) cycle += "\xeb";
  cycle += String(10, '+') + "\xf7{0}";
  for (const String& m : {cycle, String("'a'+(a?)"), String("('a'|'a')+('a'+)+")}) {
    TkvRegExpr forced;
    forced.SetAutoInsert(true);
    forced.Compile(m);
    for (int i = 0; i < 40; ++i) {
      char32_t c = i % 2 ? U'a' : U'\xfffd';
      forced.Accept(c);
    }
    EXPECT_LT(forced.Automat()->TrailCount(), 200) << m;
  }
  // Thousands of optional items in a row link each to all that follow: capped.
  String optional;
  for (int i = 0; i < 4000; ++i) optional += "a?";
  TkvRegExpr many;
  EXPECT_THROW(many.Compile(optional), EkvRegExprError);
}

// A position as the answers see it: which states, in which order.
std::pair<int, size_t> Fingerprint(const TkvRegExpr& AEngine) {
  const TkvRegExprStates& p = AEngine.Automat()->Position();
  size_t hash = 0;
  for (int i = 0; i < p.Count(); ++i) hash = hash * 1000003u ^ reinterpret_cast<size_t>(p.Items(i));
  return {p.Count(), hash};
}

// A long text typed into a mask with large positions keeps only as many of
// them as the budget holds; stepping back, also after stepping forward again
// on the way, comes to the same positions and answers as before.
TEST_F(RegExprTest, SteppingBackOverALongTextKeepsItsMemoryWithinTheBudget) {
  TkvRegExpr e;
  e.Compile("((.?){255}){8}");
  const int n = 2040;
  std::vector<std::pair<int, size_t>> seen = {Fingerprint(e)};
  std::vector<bool> complete = {e.IsComplete()};
  size_t mostKept = 0;
  for (int i = 0; i < n; ++i) {
    char32_t c = i % 3 ? U'x' : U'ä';
    ASSERT_TRUE(e.Accept(c));
    seen.push_back(Fingerprint(e));
    complete.push_back(e.IsComplete());
    mostKept = std::max(mostKept, e.Automat()->KeptStates());
  }
  EXPECT_LE(mostKept, TkvRegExprAutomat::TrailBudget);
  EXPECT_GT(size_t(n) * 1000, TkvRegExprAutomat::TrailBudget) << "the text's positions would not all fit the budget";
  // Back to the start, with a few steps forward and back again on the way.
  int bounced = n + 1;
  for (int at = n; at > 0;) {
    ASSERT_TRUE(e.Retreat());
    --at;
    ASSERT_EQ(Fingerprint(e), seen[size_t(at)]) << "at " << at;
    EXPECT_EQ(e.IsComplete(), complete[size_t(at)]) << "at " << at;
    if (at % 500 == 7 && at < bounced) {
      bounced = at;
      for (int k = 0; k < 40 && at < n; ++k, ++at) {
        char32_t c = at % 3 ? U'x' : U'ä';
        ASSERT_TRUE(e.Accept(c));
      }
      ASSERT_EQ(Fingerprint(e), seen[size_t(at)]) << "forward again to " << at;
    }
    mostKept = std::max(mostKept, e.Automat()->KeptStates());
  }
  EXPECT_TRUE(e.AtBeginning());
  EXPECT_FALSE(e.Retreat());
  EXPECT_LE(mostKept, 2 * TkvRegExprAutomat::TrailBudget);
}

// Mask texts built to exhaust the compiler: each is refused with one error
// saying the mask is too large, at the item that crossed a cap, before it
// takes much time or memory; a mask of a million faults reports the first ones.
TEST_F(RegExprTest, HostileMasksAreRefusedAsTooLarge) {
  String refs = "(abc)";
  for (int i = 0; i < 100000; ++i) refs += "\\1";
  String optional;
  for (int i = 0; i < 1500; ++i) optional += "a?";
  struct Case {
    String mask;
    const char* error;
  } cases[] = {
      // Groups copied by counts: their pass-through states are counted too.
      {"a" + String(500, '+') + "{255}{64}", "Line1, Char502: The mask is too large"},
      {"a" + String(100, '+') + "{255}{64}", "Line1, Char107: The mask is too large"},
      {"((((a)))){255}{255}", "Line1, Char15: The mask is too large"},
      // References that copy a group past the cap.
      {refs, "Line1, Char10926: The mask is too large"},
      // Optional items in a row link each to all that follow.
      {optional, "Line1, Char2007: The mask is too large"},
  };
  for (const auto& c : cases) {
    TkvRegExpr e;
    try {
      e.Compile(c.mask);
      ADD_FAILURE() << "compiled: " << c.mask.substr(0, 40);
    } catch (const EkvRegExprError& error) {
      ASSERT_EQ(error.Errors().size(), 1u) << c.mask.substr(0, 40);
      EXPECT_EQ(error.Errors()[0].FullText(), c.error) << c.mask.substr(0, 40);
    }
  }
  // The largest masks within the caps still compile and step.
  TkvRegExpr big;
  big.Compile("((.?){255}){64}");
  EXPECT_EQ(Feed(big, String(50, 'x')), "complete");
  TkvRegExpr stars;
  try {
    stars.Compile(String(1000000, '*'));
    ADD_FAILURE();
  } catch (const EkvRegExprError& error) {
    ASSERT_EQ(error.Errors().size(), static_cast<size_t>(TkvRegExpr::MaxErrors));
    EXPECT_EQ(error.Errors()[0].FullText(), "Line1, Char1: Illegal quantifier '*'");
    EXPECT_EQ(error.Errors().back().FullText(), "Line1, Char100: Illegal quantifier '*'");
  }
}

}  // namespace
