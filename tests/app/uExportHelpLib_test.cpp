// CSV fields: quoting, unquoting and the byte-wise reader on small byte fixtures.
#include "app/uExportHelpLib.h"

#include <gtest/gtest.h>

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
