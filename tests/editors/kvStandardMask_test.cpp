// The standard mask: laying texts out, values, validity, case control, the
// locale's separators, the blank and literal settings, and positions that
// count characters.
#include "editors/kvStandardMask.h"

#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"

namespace {

class StandardMaskTest : public ::testing::Test {
 protected:
  void SetUp() override { saved = FormatSettings(); SetFormatSettings(TFormatSettings::German()); }
  void TearDown() override { SetFormatSettings(saved); }
  TFormatSettings saved;
};

String Formatted(const String& AMask, String AText, bool AUseConverted = true, bool AHasLiterals = true) {
  TkvStandardMask m;
  m.SetMaskText(AMask);
  m.FormatText(AText, AUseConverted, AHasLiterals);
  return AText;
}

String Value(const String& AMask, String AText) {
  TkvStandardMask m;
  m.SetMaskText(AMask);
  m.ValueText(AText);
  return AText;
}

bool Valid(const String& AMask, String AText) {
  TkvStandardMask m;
  m.SetMaskText(AMask);
  return m.IsTextValid(AText);
}

TEST_F(StandardMaskTest, TextsAreLaidOutOverThePositions) {
  struct Case {
    const char* mask;
    const char* text;
    bool converted, hasLiterals;
    const char* result;
  } cases[] = {
      {"(99) 00-00;0;_", "123", true, false, "(12) 3_-__"},
      {"(99) 00-00;0;_", "(12) 34-56", true, true, "(12) 34-56"},
      {"(99) 00-00;1;_", "123", true, false, "(12) 3_-__"},
      {"!999", "12", true, true, "_12"},
      {">LL", "ab", true, true, "AB"},
      {">LL", "ab", false, true, "ab"},
      {">L<>L", "ab", true, true, "Ab"},
      {"<LL", "AB", true, true, "ab"},
      {"\\(000", "(12", true, true, "(12_"},
      {"000\\", "12", true, true, "12_"},
      {"000;1;*", "1", true, true, "1**"},
      {"000;0;", "1", true, true, "1__;_;"},
      {"00", "1a2", true, true, "12"},
      {"000", "12345", true, true, "123"},
      {"0 0", "1 2", true, true, "1 2"},
      {"09", " 5", true, true, "_5"},
      // Positions count characters: 'C' takes a letter beyond ASCII, 'L' does not.
      {"CC-C", "äöü", true, true, "äö-ü"},
      {"LL", "äa", true, true, "a_"},
      {">CC", "äb", true, true, "äB"},
      {"'ä'00", "ä12", true, true, "'ä'12"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Formatted(c.mask, c.text, c.converted, c.hasLiterals), c.result) << c.mask << " / " << c.text;
}

// The layout walked position by position, as the rule reads: each typed
// character goes to the first position from the current one on that takes it
// or, when it is a blank, to the first that is not a literal.
String WalkedLayout(const TkvStandardMask& M, const String& AText, bool AUseConverted, bool AHasLiterals) {
  std::u32string result = Utf8ToUtf32(M.EmptyText());
  const std::u32string text = Utf8ToUtf32(AText);
  const long count = M.ItemCount(), step = M.Leading() ? -1 : 1;
  long pos = M.Leading() ? count - 1 : 0;
  for (size_t k = 0; k < text.size(); ++k) {
    const char32_t typed = text[M.Leading() ? text.size() - 1 - k : k];
    for (long p = pos; p >= 0 && p < count; p += step) {
      const bool literal = dynamic_cast<const TkvStandardMaskLiteralItem*>(M.Items(Integer(p))) != nullptr;
      if (literal && !M.SaveLiterals() && !AHasLiterals) continue;
      char32_t c = typed;
      if (M.Items(Integer(p))->Fits(c)) {
        result[size_t(p)] = AUseConverted ? c : typed;
        pos = p + step;
        break;
      }
      if ((typed == M.Blank() || typed == ' ') && !literal) {
        pos = p + step;
        break;
      }
    }
  }
  return Utf32ToUtf8(result);
}

// Random masks and texts are laid out as the walk lays them out.
TEST_F(StandardMaskTest, LayoutsAreThoseOfThePositionWalk) {
  const std::u32string maskChars = U"LlAaCc09#-/:.()ä ";
  const std::u32string textChars = U"aZ5+-_ /:.(ä9x";
  unsigned seed = 7;
  auto next = [&](size_t n) { return size_t((seed = seed * 1103515245u + 12345u) >> 16) % n; };
  for (int round = 0; round < 4000; ++round) {
    std::u32string mask = next(3) == 0 ? U"!" : U"";
    for (size_t i = 0, n = next(12); i < n; ++i) mask += maskChars[next(maskChars.size())];
    if (next(2)) mask += next(2) ? U";0;_" : U";1;*";
    std::u32string text;
    for (size_t i = 0, n = next(16); i < n; ++i) text += textChars[next(textChars.size())];
    TkvStandardMask m;
    m.SetMaskText(Utf32ToUtf8(mask));
    for (int flags = 0; flags < 4; ++flags) {
      String laid = Utf32ToUtf8(text);
      m.FormatText(laid, flags & 1, flags & 2);
      ASSERT_EQ(laid, WalkedLayout(m, Utf32ToUtf8(text), flags & 1, flags & 2))
          << Utf32ToUtf8(mask) << " <- " << Utf32ToUtf8(text) << " flags " << flags;
    }
  }
}

TEST_F(StandardMaskTest, ValuesEmptyTextsAndSettings) {
  TkvStandardMask m;
  m.SetMaskText("(99) 00-00;0;_");
  EXPECT_EQ(m.EmptyText(), "(__) __-__");
  EXPECT_EQ(m.EmptyValue(), "      ");
  EXPECT_FALSE(m.SaveLiterals());
  EXPECT_EQ(Value("(99) 00-00;0;_", "(12) 3_-__"), "123   ");
  EXPECT_EQ(Value("(99) 00-00;1;_", "(12) 3_-__"), "(12) 3 -  ");
  m.SetMaskText("(99) 00-00;1;_");
  EXPECT_EQ(m.EmptyValue(), "(  )   -  ");
  m.SetMaskText("!99;0;*");
  EXPECT_TRUE(m.Leading());
  EXPECT_EQ(m.Blank(), U'*');
  EXPECT_EQ(m.ItemCount(), 2);
  m.SetMaskText("99");
  EXPECT_FALSE(m.Leading()) << "a new mask text replaces everything";
  EXPECT_EQ(m.Blank(), U'_');
  EXPECT_TRUE(m.SaveLiterals());
  m.ClearMask();
  EXPECT_EQ(m.ItemCount(), 0);
  EXPECT_EQ(m.MaskText(), "");
  EXPECT_EQ(Value("CC", "ä_"), "ä ");
}

TEST_F(StandardMaskTest, ValidityNeedsEveryRequiredPositionAndExactLiterals) {
  EXPECT_FALSE(Valid("00/00", "12.3_"));
  EXPECT_TRUE(Valid("00/00", "12.34"));
  EXPECT_FALSE(Valid("00/00", "12-34"));
  EXPECT_TRUE(Valid("99", "1_"));
  EXPECT_TRUE(Valid("99", "1 "));
  EXPECT_FALSE(Valid("99", "1"));
  EXPECT_TRUE(Valid("##", "+_"));
  EXPECT_TRUE(Valid("C", "ä"));
  EXPECT_FALSE(Valid("L", "ä"));
  TkvStandardMask m;
  m.SetMaskText(">LL");
  String text = "ab";
  EXPECT_TRUE(m.IsTextValid(text));
  EXPECT_EQ(text, "AB") << "the case is converted in place";
}

TEST_F(StandardMaskTest, SeparatorsAreTakenWhenTheMaskIsParsed) {
  TkvStandardMask m;
  m.SetMaskText("00:00 00/00");
  EXPECT_EQ(m.EmptyText(), "__:__ __.__");
  SetFormatSettings(TFormatSettings::English());
  EXPECT_EQ(m.EmptyText(), "__:__ __.__") << "a later locale change does not reach a parsed mask";
  m.SetMaskText("00/00");
  EXPECT_EQ(m.EmptyText(), "__/__");
}

}  // namespace
