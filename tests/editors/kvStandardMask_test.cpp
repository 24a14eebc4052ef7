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
