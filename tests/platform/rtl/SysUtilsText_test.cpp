// Text routines: UTF-8 cutting, the strict Windows-1252 codec, case mapping,
// the German collation and the string helpers.
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(Utf8, CuttingNeverSplitsACharacter) {
  const String s = "aä€😀b";  // 1 + 2 + 3 + 4 + 1 bytes
  EXPECT_EQ(Utf8Length(s), 5u);
  struct Case {
    size_t maxBytes;
    const char* expected;
  } cases[] = {{0, ""}, {1, "a"}, {2, "a"}, {3, "aä"}, {5, "aä"}, {6, "aä€"}, {9, "aä€"}, {10, "aä€😀"}, {11, s.c_str()},
               {99, s.c_str()}};
  for (const auto& c : cases) {
    String t = Utf8Truncate(s, c.maxBytes);
    EXPECT_EQ(t, c.expected) << c.maxBytes;
    EXPECT_TRUE(Utf8IsValid(t)) << c.maxBytes;
  }
  EXPECT_EQ(Utf8Copy(s, 1, 2), "ä€");
  EXPECT_EQ(Utf8Copy(s, 3, 99), "😀b");
  EXPECT_EQ(Utf8Copy(s, 9, 1), "");
  EXPECT_EQ(Utf8ByteOffset(s, 3), 6u);
  EXPECT_EQ(Utf8ByteOffset(s, 99), s.size());
  EXPECT_EQ(Utf8CharSize(s, 3), 3u);
}

TEST(Utf8, InvalidBytesCountAsOneCharacterEach) {
  struct Case {
    std::string bytes;
    bool valid;
    size_t length;
  } cases[] = {
      {"abc", true, 3},
      {"\xC3", false, 1},               // truncated sequence
      {"\xC3\xA4\xA4", false, 2},       // stray continuation byte
      {"\xC0\xAF", false, 2},           // overlong "/"
      {"\xED\xA0\x80", false, 3},       // surrogate
      {"\xF4\x90\x80\x80", false, 4},   // beyond U+10FFFF
      {"\xF0\x9F\x98\x80", true, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8IsValid(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(Utf8Length(c.bytes), c.length) << c.bytes;
  }
  EXPECT_EQ(Utf8Truncate("a\xC3", 2), "a\xC3");  // a lone byte is a character of its own
}

TEST(Utf8, SteppingForwardAndBackMeetsTheSameCharacters) {
  const std::string texts[] = {"Köln", "Straße", "aä€😀b", "\xC3\xA4\xA4", "a\xC3", "\x80\x80ö", "\xE2\x82", ""};
  for (const std::string& s : texts) {
    std::vector<size_t> forward;
    for (size_t pos = 0; pos < s.size(); pos = Utf8NextChar(s, pos)) forward.push_back(pos);
    EXPECT_EQ(forward.size(), Utf8Length(s)) << s;
    std::vector<size_t> back;
    for (size_t pos = s.size(); pos > 0;) back.insert(back.begin(), pos = Utf8PrevChar(s, pos));
    EXPECT_EQ(back, forward) << s;
    for (size_t i = 0; i < forward.size(); ++i) {
      EXPECT_EQ(Utf8CharIndex(s, forward[i]), i) << s;
      EXPECT_EQ(Utf8ByteOffset(s, i), forward[i]) << s;
    }
    EXPECT_EQ(Utf8CharIndex(s, s.size() + 5), forward.size());
    EXPECT_EQ(Utf8NextChar(s, s.size()), s.size());
  }
}

TEST(Utf8, TypedCharactersSearchTextsAndCuts) {
  struct Case {
    char32_t ch;
    const char* text;
  } typed[] = {{U'k', "k"}, {U'ö', "ö"}, {U'Ö', "Ö"}, {U'ß', "ß"}, {U'€', "€"}, {U'😀', "😀"},
               {0xD800, "\xEF\xBF\xBD"}, {0x110000, "\xEF\xBF\xBD"}};
  for (const auto& c : typed) {
    EXPECT_EQ(Utf8Char(c.ch), c.text);
    if (c.ch < 0xD800) {
      EXPECT_EQ(Utf8CharAt(c.text, 0), c.ch);
    }
  }
  EXPECT_EQ(Utf8CharAt("\xA4x", 0), char32_t(0xFFFD));
  EXPECT_EQ(Utf8CharAt("x", 1), char32_t(0));

  String search = "k";
  search += Utf8Char(U'ö');
  search += Utf8Char(U'l');
  EXPECT_EQ(search, "köl");
  Utf8DeleteLastChar(search);
  EXPECT_EQ(search, "kö");
  Utf8DeleteLastChar(search);
  EXPECT_EQ(search, "k");
  Utf8DeleteLastChar(search);
  Utf8DeleteLastChar(search);
  EXPECT_EQ(search, "");
  String stray = "a\xA4";
  Utf8DeleteLastChar(stray);
  EXPECT_EQ(stray, "a");

  EXPECT_EQ(Utf8LeftStr("Österreich", 1), "Ö");
  EXPECT_EQ(Utf8LeftStr("Straße", 5), "Straß");
  EXPECT_EQ(Utf8LeftStr("Straße", 99), "Straße");
  EXPECT_EQ(Utf8LeftStr("Straße", 0), "");
}

TEST(Utf8, Utf32RoundTrip) {
  const String s = "Grüße € 😀";
  const std::u32string u = Utf8ToUtf32(s);
  EXPECT_EQ(u, U"Grüße € 😀");
  EXPECT_EQ(Utf32ToUtf8(u), s);
  EXPECT_EQ(Utf8ToUtf32("a\xC3"), std::u32string(U"a\uFFFD"));
  EXPECT_EQ(Utf32ToUtf8(std::u32string(1, char32_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(Utf8, Utf16RoundTrip) {
  const String s = "Grüße € 😀";
  WideString w = Utf8ToUtf16(s);
  EXPECT_EQ(w.size(), 10u);  // the emoji takes a surrogate pair
  EXPECT_EQ(Utf16ToUtf8(w), s);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Cp1252, RoundTripsEveryDefinedByte) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) all += static_cast<char>(b);
  String utf8 = Cp1252ToUtf8(all);
  EXPECT_TRUE(Utf8IsValid(utf8));
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
  struct Case {
    const char* utf8;
    const char* cp1252;
  } cases[] = {{"€", "\x80"}, {"Ä", "\xC4"}, {"ß", "\xDF"}, {"Š", "\x8A"}, {"™", "\x99"}, {"Ÿ", "\x9F"}, {"‚", "\x82"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
  }
}

TEST(Cp1252, RefusesWhatItCannotEncodeAndNamesIt) {
  struct Case {
    std::string utf8;
    const char* named;
  } cases[] = {{"Straße Ω", "Ω"}, {"\xC2\x81", "U+0081"}, {"😀", "U+1F600"}, {"ok\xC3", "$C3"}};
  for (const auto& c : cases) {
    EXPECT_FALSE(TryUtf8ToCp1252(c.utf8).has_value()) << c.utf8;
    try {
      Utf8ToCp1252(c.utf8);
      ADD_FAILURE() << "no error for " << c.utf8;
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message().find(c.named), String::npos) << e.Message();
    }
  }
  // The bytes without a character decode to U+FFFD, which then cannot go back.
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");
  EXPECT_FALSE(TryUtf8ToCp1252(Cp1252ToUtf8("\x8D")).has_value());
}

TEST(Case, AsciiAndLocaleAware) {
  struct Case {
    const char* in;
    const char* upper;
    const char* ansiUpper;
    const char* ansiLower;
  } cases[] = {
      {"abc", "ABC", "ABC", "abc"},
      {"Größe", "GRößE", "GRÖßE", "größe"},
      {"ÄÖÜ äöü", "ÄÖÜ äöü", "ÄÖÜ ÄÖÜ", "äöü äöü"},
      {"çœÿ", "çœÿ", "ÇŒŸ", "çœÿ"},
      {"Ωσ", "Ωσ", "ΩΣ", "ωσ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpperCase(c.in), c.upper) << c.in;
    EXPECT_EQ(AnsiUpperCase(c.in), c.ansiUpper) << c.in;
    EXPECT_EQ(AnsiLowerCase(c.in), c.ansiLower) << c.in;
  }
  EXPECT_EQ(LowerCase("ÄBC"), "Äbc");
}

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(Collation, GermanOrder) {
  // Already in the expected order of AnsiCompareStr.
  std::vector<String> ordered = {"",      " ",     "-",       "1",      "10",    "2",     "a",     "A",
                                 "ä",     "Ä",     "Ab",      "äb",     "b",     "Mueller", "Muller", "Müller",
                                 "Muss",  "Muß",   "Musse",   "o",      "ö",     "Öl",    "Ozean", "ss",
                                 "ß",     "Straße", "Strasse2", "z",     "Zebra", "Ω"};
  for (size_t i = 0; i < ordered.size(); ++i)
    for (size_t j = 0; j < ordered.size(); ++j)
      EXPECT_EQ(Sign(AnsiCompareStr(ordered[i], ordered[j])), i < j ? -1 : (i > j ? 1 : 0))
          << ordered[i] << " / " << ordered[j];
  std::vector<String> shuffled(ordered.rbegin(), ordered.rend());
  std::sort(shuffled.begin(), shuffled.end(), [](const String& a, const String& b) { return AnsiCompareStr(a, b) < 0; });
  EXPECT_EQ(shuffled, ordered);
}

TEST(Collation, TextComparisonIgnoresCaseOnly) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"äpfel", "ÄPFEL", 0}, {"a", "A", 0},       {"a", "ä", -1},    {"Ä", "b", -1},  {"Zebra", "äffchen", 1},
      {"STRASSE", "straße", -1}, {"x1", "X1", 0}, {"abc", "ABCD", -1}, {"Œuvre", "oeuvre", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(AnsiCompareText(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(AnsiCompareText(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
    EXPECT_EQ(AnsiSameText(c.a, c.b), c.sign == 0) << c.a << " / " << c.b;
  }
  EXPECT_TRUE(AnsiStartsText("GRÖ", "größer"));
  EXPECT_FALSE(AnsiStartsText("gro", "größer"));
  EXPECT_TRUE(AnsiStartsStr("grö", "größer"));
  EXPECT_FALSE(AnsiStartsStr("GRÖ", "größer"));
}

TEST(Compare, BytewiseAndAscii) {
  EXPECT_LT(CompareStr("B", "a"), 0);
  EXPECT_GT(CompareStr("ab", "a"), 0);
  EXPECT_EQ(CompareText("Abc", "aBC"), 0);
  EXPECT_LT(CompareText("a", "B"), 0);
  EXPECT_NE(CompareText("ä", "Ä"), 0);  // ASCII only
  EXPECT_TRUE(SameText("TABLE", "table"));
  EXPECT_FALSE(SameText("TABLE", "tables"));
}

TEST(Strings, TrimQuoteAndSearch) {
  EXPECT_EQ(Trim("\t x y \r\n"), "x y");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x \x01"), "  x");
  EXPECT_EQ(Trim(" ä "), "ä");
  EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
  EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
  struct Dequote {
    const char* in;
    const char* out;
  } dequotes[] = {{"'O''Brien'", "O'Brien"}, {"''", ""}, {"abc", "abc"}, {"'abc", "'abc"}, {"'ab'cd", "ab"}, {"", ""}};
  for (const auto& d : dequotes) EXPECT_EQ(AnsiDequotedStr(d.in, '\''), d.out) << d.in;
  EXPECT_EQ(Pos("b", "abcb"), 2u);
  EXPECT_EQ(Pos("b", "abcb", 3), 4u);
  EXPECT_EQ(Pos("", "abc"), 0u);
  EXPECT_EQ(Pos("x", "abc"), 0u);
  EXPECT_EQ(AnsiPos("ö", "Köln"), 2u);
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
  EXPECT_EQ(Copy("abcdef", 5, 99), "ef");
  EXPECT_EQ(Copy("abcdef", 7, 1), "");
  EXPECT_EQ(Copy("abcdef", 2, -1), "");
  // Positions and counts are characters, so the two fit together over umlauts.
  EXPECT_EQ(Pos("e", "Straße"), 6u);
  EXPECT_EQ(Pos("ö", "Köln Köln", 3), 7u);
  EXPECT_EQ(Pos("n", "Köln", 5), 0u);
  EXPECT_EQ(Copy("Straße", 5, 2), "ße");
  EXPECT_EQ(Copy("Grüße aus Köln", 1, Pos(" ", "Grüße aus Köln") - 1), "Grüße");
  EXPECT_EQ(Copy("Grüße aus Köln", Pos("K", "Grüße aus Köln"), 99), "Köln");
  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar('-', -3), "");
}

TEST(Strings, StringReplace) {
  struct Case {
    const char* s;
    const char* pattern;
    const char* replacement;
    TReplaceFlags flags;
    const char* expected;
  } cases[] = {
      {"a-b-c", "-", "+", {}, "a+b-c"},
      {"a-b-c", "-", "+", {rfReplaceAll}, "a+b+c"},
      {"abc", "", "x", {rfReplaceAll}, "abc"},
      {"Abc abc", "ABC", "x", {rfReplaceAll, rfIgnoreCase}, "x x"},
      {"Abc abc", "ABC", "x", {rfReplaceAll}, "Abc abc"},
      {"Öl und öl", "öl", "Wasser", {rfReplaceAll, rfIgnoreCase}, "Wasser und Wasser"},
      {"aaa", "aa", "b", {rfReplaceAll}, "ba"},
      {"xx", "x", "xx", {rfReplaceAll}, "xxxx"},
      {"", "a", "b", {rfReplaceAll}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringReplace(c.s, c.pattern, c.replacement, c.flags), c.expected) << c.s << " / " << c.pattern;
}

TEST(Strings, HotkeysLineBreaksAndDelimiters) {
  EXPECT_EQ(StripHotkey("&Datei"), "Datei");
  EXPECT_EQ(StripHotkey("A&&B"), "A&B");
  EXPECT_EQ(StripHotkey("Ende&"), "Ende");
  EXPECT_EQ(AdjustLineBreaks("a\nb\rc\r\nd\n\re"), "a\r\nb\r\nc\r\nd\r\ne");
  EXPECT_EQ(WrapText("eins zwei drei", 7), "eins \r\nzwei \r\ndrei");
  EXPECT_EQ(WrapText("eins\r\nzwei drei", 6), "eins\r\nzwei \r\ndrei");
  EXPECT_EQ(WrapText("kurz", 10), "kurz");
  EXPECT_EQ(LastDelimiter("./", "/a/b.c"), 5u);
  EXPECT_EQ(LastDelimiter(";", "abc"), 0u);
  EXPECT_TRUE(IsDelimiter(",;", "a;b", 2));
  EXPECT_FALSE(IsDelimiter(",;", "a;b", 3));
  EXPECT_FALSE(IsDelimiter(",;", "a;b", 9));
}

TEST(Strings, IntToStrAndHex) {
  EXPECT_EQ(IntToStr(-9223372036854775807LL - 1), "-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0x1A2B, 1), "1A2B");
  EXPECT_EQ(IntToHex(-1, 8), "FFFFFFFF");
  EXPECT_EQ(IntToHex(-4294967296LL, 1), "FFFFFFFF00000000");
}

}  // namespace
