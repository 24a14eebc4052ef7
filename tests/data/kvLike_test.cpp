// The LIKE matcher and the wildcard helpers of the filter's LIKE operator.
#include "data/kvLike.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct LikeCase {
  const char* text;
  const char* pattern;
  char32_t escape;
  bool expected;
};

const LikeCase kLikeCases[] = {
    // A single wildcard matches everything, the empty pattern only the empty text.
    {"", "%", 0, true},
    {"abc", "%", 0, true},
    {"", "", 0, true},
    {"a", "", 0, false},
    {"", "_", 0, false},
    {"", "%%", 0, true},
    {"", "a", 0, false},
    // Single and multi-character wildcards.
    {"abc", "a_c", 0, true},
    {"ac", "a_c", 0, false},
    {"abbc", "a_c", 0, false},
    {"ac", "a%c", 0, true},
    {"abc", "a%c", 0, true},
    {"abbbc", "a%c", 0, true},
    {"abcd", "a%c", 0, false},
    {"abcd", "a%", 0, true},
    {"a", "a%%", 0, true},
    {"xabc", "%abc", 0, true},
    {"abcabd", "%abd", 0, true},
    {"abcab", "%abd", 0, false},
    {"mississippi", "m%iss%pi", 0, true},
    {"mississippi", "m%iss%ppa", 0, false},
    {"abc", "%_%_%_%", 0, true},
    {"ab", "%_%_%_%", 0, false},
    {"aaab", "%a%a%a%b", 0, true},
    {"aab", "%a%a%a%b", 0, false},
    // Bytes compared exactly: no case folding.
    {"ABC", "abc", 0, false},
    {"abc", "abc", 0, true},
    // An escape character makes the next one stand for itself.
    {"a%", "a\\%", U'\\', true},
    {"ab", "a\\%", U'\\', false},
    {"a", "a\\%", U'\\', false},
    {"a%b", "a\\%b", U'\\', true},
    {"a_", "a\\_", U'\\', true},
    {"ax", "a\\_", U'\\', false},
    {"a\\", "a\\\\", U'\\', true},
    {"x%y%", "%\\%", U'\\', true},
    {"x%y", "%\\%", U'\\', false},
    {"a", "a\\", U'\\', true},  // a trailing escape stands for nothing
    // Without an escape character the backslash is an ordinary character.
    {"a\\x", "a\\%", 0, true},
    // Whole UTF-8 characters.
    {"ä", "_", 0, true},
    {"ä", "__", 0, false},
    {"aäc", "a_c", 0, true},
    {"Bärbel", "B_rb%", 0, true},
    {"Größe", "%ö%e", 0, true},
    {"Ä", "ä", 0, false},
    {"ä%", "ä\\%", U'\\', true},
};

class LikeTable : public ::testing::TestWithParam<LikeCase> {};

TEST_P(LikeTable, MatchesAsTheTableSays) {
  const LikeCase& c = GetParam();
  EXPECT_EQ(MatchLikePattern(c.text, c.pattern, U'%', U'_', c.escape), c.expected)
      << "text \"" << c.text << "\" pattern \"" << c.pattern << "\"";
  if (c.escape == 0) {
    EXPECT_EQ(MatchLikeText(c.text, c.pattern, U'%', U'_'), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LikeTable, ::testing::ValuesIn(kLikeCases));

TEST(Like, CaseInsensitiveByUpperCasingBothSides) {
  EXPECT_TRUE(MatchLikeText(AnsiUpperCase("Müller"), AnsiUpperCase("%ül%")));
  EXPECT_FALSE(MatchLikeText("Müller", "%ÜL%"));
}

TEST(Like, OtherWildcardsAndNonAsciiWildcards) {
  EXPECT_TRUE(MatchLikeText("abc", "a*", U'*', U'?'));
  EXPECT_TRUE(MatchLikeText("abc", "?b?", U'*', U'?'));
  EXPECT_TRUE(MatchLikeText("a%", "a%", U'*', U'?'));
  EXPECT_FALSE(MatchLikeText("ab", "a%", U'*', U'?'));
  EXPECT_TRUE(MatchLikeText("Straße", "St§e", U'§', U'¤'));
  EXPECT_TRUE(MatchLikeText("Straße", "Stra¤e", U'§', U'¤'));
  EXPECT_FALSE(MatchLikeText("Strasse", "Stra¤e", U'§', U'¤'));
}

// Answers of patterns that would take exponential time with one retry per
// wildcard and position; here they finish at once.
TEST(Like, ManyWildcardsAgainstALongText) {
  const String text(100000, 'a');
  EXPECT_FALSE(MatchLikeText(text, "%a%a%a%b"));
  EXPECT_TRUE(MatchLikeText(text + "b", "%a%a%a%b"));
  EXPECT_FALSE(MatchLikeText(text, "%a%a%a%a%a%a%a%a%a%a%b"));
  EXPECT_FALSE(MatchLikeText(text, "%_%_%_%_%_%_%_%_%_%_%b"));
  String umlauts;
  for (int i = 0; i < 100000; ++i) umlauts += "ä";
  EXPECT_FALSE(MatchLikeText(umlauts, "%ä%ä%ä%b"));
  EXPECT_TRUE(MatchLikeText(umlauts, "%ä%ä_%ä"));
}

// The matcher written as the plain recursion: each multi-character wildcard
// tries the rest of the pattern from each text position in turn.
bool Recursive(std::string_view t, std::string_view p, bool escaped = false) {
  if (p.empty()) return t.empty();
  if (!escaped && p[0] == '\\') return Recursive(t, p.substr(1), true);
  if (!escaped && p[0] == '%') {
    if (p.size() == 1) return true;
    for (size_t i = 0; i <= t.size(); ++i)
      if (Recursive(t.substr(i), p.substr(1))) return true;
    return false;
  }
  if (t.empty()) return false;
  if ((escaped || p[0] != '_') && p[0] != t[0]) return false;
  return Recursive(t.substr(1), p.substr(1));
}

TEST(Like, SameAnswersAsTheRecursion) {
  std::mt19937 random(2712);
  const char textChars[] = "ab%_\\";
  const char patternChars[] = "ab%%__\\";
  for (int round = 0; round < 20000; ++round) {
    String text, pattern;
    for (size_t n = random() % 8; n > 0; --n) text += textChars[random() % 5];
    for (size_t n = random() % 7; n > 0; --n) pattern += patternChars[random() % 7];
    ASSERT_EQ(MatchLikePattern(text, pattern, U'%', U'_', U'\\'), Recursive(text, pattern))
        << "text \"" << text << "\" pattern \"" << pattern << "\"";
  }
}

TEST(Like, CollapseDoubledWildcard) {
  const std::pair<const char*, const char*> cases[] = {
      {"a%%%b%%", "a%b%"}, {"%%", "%"}, {"", ""}, {"a%b", "a%b"}, {"ä%%ö", "ä%ö"}, {"__%%", "__%"}};
  for (const auto& [pattern, expected] : cases) {
    String s = pattern;
    CollapseDoubledWildcard(s, U'%');
    EXPECT_EQ(s, expected) << pattern;
  }
  String s = "a**b";
  CollapseDoubledWildcard(s, U'*');
  EXPECT_EQ(s, "a*b");
}

TEST(Like, TrimOuterWildcards) {
  struct Case {
    const char* pattern;
    const char* trimmed;
    int result;
  };
  const Case cases[] = {{"%abc%", "abc", 3}, {"abc%", "abc", 1}, {"%abc", "abc", 2}, {"%%", "%", 0},
                        {"%", "%", 0},       {"abc", "abc", 0},  {"", "", 0},       {"%%a%%", "a", 3},
                        {"%ä", "ä", 2},      {"ä", "ä", 0},      {"a%b", "a%b", 0}};
  for (const Case& c : cases) {
    String s = c.pattern;
    EXPECT_EQ(TrimOuterWildcards(s, U'%'), c.result) << c.pattern;
    EXPECT_EQ(s, c.trimmed) << c.pattern;
  }
}

}  // namespace
