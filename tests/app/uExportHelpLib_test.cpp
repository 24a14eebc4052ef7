// CSV fields: quoting, unquoting and the byte-wise reader on small byte fixtures.
#include "app/uExportHelpLib.h"

#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

using namespace std::string_literals;

TEST(CsvQuoteField, QuotesExactlyTheValuesThatNeedIt) {
  const std::vector<std::pair<String, String>> cases = {
      {"ID", "\"ID\""},       {"id", "\"id\""},          {"iD", "\"iD\""},       {"idx", "idx"},
      {"", "\"\""},           {"007", "\"007\""},        {"0815", "\"0815\""},   {"815", "815"},
      {"0", "0"},             {"-1", "-1"},              {"12", "12"},           {"a b", "a b"},
      {"abc ", "\"abc \""},   {"abc\t", "\"abc\t\""},    {" abc", " abc"},       {"a;b", "\"a;b\""},
      {"a\r\nb", "\"a\nb\""}, {"a\rb", "\"ab\""},        {"a\nb", "\"a\nb\""},   {"a\"b", "\"a\"\"b\""},
      {"\"", "\"\"\"\""},     {"a\0b"s, "ab"},           {"\0"s, "\"\""},        {"0\0"s, "0"},
      {"00", "\"00\""},       {"Grüße", "Grüße"},        {"x;\"\r\n", "\"x;\"\"\n\""},
      {"I\0D"s, "ID"},        {"a\0 "s, "\"a \""},       {"0\0" "7"s, "\"07\""},  {"\0a;"s, "\"a;\""},
      {"\0\"\r"s, "\"\"\"\""},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(CsvQuoteField(value), expected) << "value: " << value;
    String line = "x;";
    CsvAppendField(line, value);
    EXPECT_EQ(line, "x;" + expected) << "appended: " << value;
  }
}

TEST(CsvUnquoteField, RemovesQuotesAndRestoresLineBreaks) {
  const std::vector<std::pair<String, String>> cases = {
      {"abc", "abc"},       {"\"abc\"", "abc"},       {"\"a\"\"b\"", "a\"b"},  {"\"a\nb\"", "a\r\nb"},
      {"\"a\r\nb\"", "a\r\nb"}, {"\"\"", ""},         {"\"", ""},              {"\"abc", "\"abc"},
      {"abc\"", "abc\""},   {"\"ab\"cd", "\"ab\"cd"}, {"", ""},                {"\"\"\"\"", "\""},
      {"\"0815\"", "0815"}, {"a\nb", "a\nb"},
  };
  for (const auto& [field, expected] : cases) EXPECT_EQ(CsvUnquoteField(field), expected) << "field: " << field;
}

namespace {

struct Piece {
  String field;
  bool eol;
  bool eof;
  friend bool operator==(const Piece&, const Piece&) = default;
};

std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << "{" << testing::PrintToString(p.field) << "," << p.eol << "," << p.eof << "}";
}

std::vector<Piece> ReadAll(const String& bytes) {
  TStringStream stream(bytes);
  std::vector<Piece> pieces;
  for (;;) {
    Piece p;
    CsvReadField(&stream, p.eol, p.eof, p.field, ";");
    pieces.push_back(p);
    if (p.eof) return pieces;
  }
}

}  // namespace

TEST(CsvReadField, ReadsFieldsWithTheirQuotesAndLineEnds) {
  const std::vector<std::pair<String, std::vector<Piece>>> cases = {
      {"a;b\r\nc;d\r\n", {{"a", 0, 0}, {"b", 1, 0}, {"c", 0, 0}, {"d", 1, 0}, {"", 1, 1}}},
      // LF-only line ends do not end records: the pieces run together.
      {"a;b\nc;d\n", {{"a", 0, 0}, {"bc", 0, 0}, {"d", 1, 1}}},
      {"\"x;y\";\"1\r\n2\"\r\n", {{"\"x;y\"", 0, 0}, {"\"1\r\n2\"", 1, 0}, {"", 1, 1}}},
      // Text after a closing quote is kept.
      {"\"ab\"cd;e\r\n", {{"\"ab\"cd", 0, 0}, {"e", 1, 0}, {"", 1, 1}}},
      {"\"a\"\"b\";\r\n", {{"\"a\"\"b\"", 0, 0}, {"", 1, 0}, {"", 1, 1}}},
      // A last line without line break arrives with end-of-file.
      {"a;b\r\nc;d", {{"a", 0, 0}, {"b", 1, 0}, {"c", 0, 0}, {"d", 1, 1}}},
      {"", {{"", 1, 1}}},
      {"a\0b;\"c\0d\"\r\n"s, {{"ab", 0, 0}, {"\"c\0d\""s, 1, 0}, {"", 1, 1}}},
      // A quote that never closes takes the rest of the file.
      {"\"a;b\r\nc", {{"\"a;b\r\nc", 1, 1}}},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(ReadAll(bytes), expected) << "bytes: " << bytes;
}

TEST(CsvReadField, WrittenValuesReadBackUnchanged) {
  const std::vector<String> values = {"plain", "id", "0815", "a\r\nb", "say \"hi\"", "x;y", "", "tail  ", "Grüße"};
  String line;
  for (size_t i = 0; i < values.size(); ++i) line += (i ? ";" : "") + CsvQuoteField(values[i]);
  line += "\r\n";
  TStringStream stream(line);
  for (size_t i = 0; i < values.size(); ++i) {
    bool eol = false, eof = false;
    String field;
    CsvReadField(&stream, eol, eof, field, ";");
    EXPECT_EQ(CsvUnquoteField(field), values[i]);
    EXPECT_EQ(eol, i + 1 == values.size());
    EXPECT_FALSE(eof);
  }
}

// Numbers whose 15 digits read back keep FloatToStr's text; the others get the
// 16 or 17 digits they need in the same layout, so every one reads back exactly.
TEST(CsvAppendFloat, ShortestTextThatReadsBackAndFloatToStrWhereThatSuffices) {
  SetFormatSettings(TFormatSettings::German());
  const std::vector<std::pair<double, String>> cases = {
      {0.0, "0"},
      {-0.0, "0"},
      {10.5, "10,5"},
      {-1.25, "-1,25"},
      {0.1 + 0.2, "0,30000000000000004"},
      {3.141592653589793, "3,141592653589793"},
      {123456789012345678.0, "1,2345678901234568E17"},
      {1e15, "1E15"},
      {999999999999999.0, "999999999999999"},
      {1e16, "1E16"},
      {9007199254740993.0, "9,007199254740992E15"},
      {0.0001, "0,0001"},
      {1.5e-5, "1,5E-5"},
      {0.00012345678901234567, "0,00012345678901234567"},
      {1.7976931348623157e308, "1,7976931348623157E308"},
      {2.2250738585072014e-308, "2,2250738585072014E-308"},
      {4.9406564584124654e-324, "4,94065645841247E-324"},  // FloatToStr's digits read back
      {2.2250738585072009e-308, "2,225073858507201E-308"},  // a subnormal that needs 16
      {100.0, "100"},
      {-123456.75, "-123456,75"},
  };
  for (const auto& [value, expected] : cases) {
    String line = "x;";
    CsvAppendFloat(line, value);
    EXPECT_EQ(line, "x;" + expected) << expected;
    double back = 1;
    EXPECT_TRUE(TryStrToFloat(line.substr(2), back));
    EXPECT_EQ(back, value) << expected;
  }

  std::mt19937_64 random(20261229);
  int fifteen = 0;
  for (int i = 0; i < 200000; ++i) {
    double value;
    const uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    if (i % 2) value = static_cast<double>(static_cast<int64_t>(bits % 2000000001) - 1000000000) / 1000.0;
    String text;
    CsvAppendFloat(text, value);
    double back = 0;
    ASSERT_TRUE(TryStrToFloat(text, back)) << text;
    ASSERT_EQ(back, value) << text;
    const String today = FloatToStr(value);
    double todayBack = 0;
    if (TryStrToFloat(today, todayBack) && todayBack == value) {
      ASSERT_EQ(text, today);
      ++fifteen;
    }
  }
  EXPECT_GT(fifteen, 90000);

  // A separator that would split the field puts the number in quotes.
  TFormatSettings semicolon = TFormatSettings::German();
  semicolon.DecimalSeparator = ';';
  SetFormatSettings(semicolon);
  String line;
  CsvAppendFloat(line, 2.5);
  EXPECT_EQ(line, "\"2;5\"");
  SetFormatSettings(TFormatSettings::German());
}

TEST(CsvAppendSingle, ShortestTextThatReadsBackToTheSameSingle) {
  SetFormatSettings(TFormatSettings::German());
  const std::vector<std::pair<double, String>> cases = {
      {static_cast<float>(1.1), "1,1"},
      {static_cast<float>(-0.1), "-0,1"},
      {static_cast<float>(3.4028235e38), "3,4028235E38"},
      {static_cast<float>(1.17549435e-38), "1,1754944E-38"},
      {static_cast<float>(16777216.0), "16777216"},
      {static_cast<float>(123456.789), "123456,79"},
      {0.0, "0"},
      // No single: the double's digits, as for any other float column.
      {1.1, "1,1"},
      {0.1 + 0.2, "0,30000000000000004"},
      {1e300, "1E300"},
      {1e-45, "1E-45"},
  };
  for (const auto& [value, expected] : cases) {
    String line = "x;";
    CsvAppendSingle(line, value);
    EXPECT_EQ(line, "x;" + expected) << expected;
    double back = 1;
    EXPECT_TRUE(TryStrToFloat(line.substr(2), back));
    EXPECT_EQ(static_cast<float>(back), static_cast<float>(value)) << expected;
  }

  std::mt19937 random(20261229);
  for (int i = 0; i < 200000; ++i) {
    float value;
    const uint32_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    String text;
    CsvAppendSingle(text, value);
    double back = 0;
    ASSERT_TRUE(TryStrToFloat(text, back)) << text;
    ASSERT_EQ(static_cast<float>(back), value) << text;
  }

  TFormatSettings semicolon = TFormatSettings::German();
  semicolon.DecimalSeparator = ';';
  SetFormatSettings(semicolon);
  String line;
  CsvAppendSingle(line, static_cast<float>(2.1));
  EXPECT_EQ(line, "\"2;1\"");
  SetFormatSettings(TFormatSettings::German());
}
