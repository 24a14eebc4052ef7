// Number formatting: Format and its argument checks, FormatFloat pictures with
// German and English settings, FloatToStrF and the currency texts.
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const TFormatSettings kDe = TFormatSettings::German();
const TFormatSettings kEn = TFormatSettings::English();

TEST(Format, Specifiers) {
  int anchor = 0;
  struct Case {
    const char* fmt;
    std::vector<TVarRec> args;
    const char* de;
    const char* en;
  };
  const Case cases[] = {
      {"%d", {42}, "42", "42"},
      {"%5d|%-5d|", {42, 42}, "   42|42   |", "   42|42   |"},
      {"%.3d", {-5}, "-005", "-005"},
      {"%d", {Int64{-9000000000}}, "-9000000000", "-9000000000"},
      {"%u", {-1}, "4294967295", "4294967295"},
      {"%x|%.4x|%x", {255, 255, -1}, "FF|00FF|FFFFFFFF", "FF|00FF|FFFFFFFF"},
      {"%x", {Int64{-1}}, "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF"},
      {"%s|%5s|%-5s|", {"abc", "abc", "abc"}, "abc|  abc|abc  |", "abc|  abc|abc  |"},
      {"%.2s|%4s|", {"äöü", "ä"}, "äö|   ä|", "äö|   ä|"},
      {"%s", {'x'}, "x", "x"},
      {"%1:s %0:s", {"a", "b"}, "b a", "b a"},
      {"%s %s %0:s %s", {"a", "b"}, "a b a b", "a b a b"},
      {"%*d|%-*d|", {4, 7, 3, 7}, "   7|7  |", "   7|7  |"},
      {"%.*f", {1, 2.25}, "2,3", "2.3"},
      {"%f|%.0f|%.3f", {2.5, 2.5, -1.0005}, "2,50|3|-1,001", "2.50|3|-1.001"},
      {"%n", {1234567.891}, "1.234.567,89", "1,234,567.89"},
      {"%.0n", {-1234.5}, "-1.235", "-1,235"},
      {"%m", {12.5}, "12,50 €", "$12.50"},
      {"%m", {-12.5}, "-12,50 €", "($12.50)"},
      {"%m", {Currency::FromScaled(123456789)}, "12.345,68 €", "$12,345.68"},
      {"%e", {1234.5}, "1,23450000000000E+003", "1.23450000000000E+003"},
      {"%.3e", {-0.00012345}, "-1,23E-004", "-1.23E-004"},
      {"%g|%g|%g", {0.1, 1e20, 1.5e-7}, "0,1|1E20|1,5E-7", "0.1|1E20|1.5E-7"},
      {"%g", {1.0 / 3}, "0,333333333333333", "0.333333333333333"},
      {"%f", {std::numeric_limits<double>::infinity()}, "INF", "INF"},
      {"%8.2f|", {-3.14159}, "   -3,14|", "   -3.14|"},
      {"100%% %s", {"sicher"}, "100% sicher", "100% sicher"},
      {"%s", {"%s%d%n"}, "%s%d%n", "%s%d%n"},  // argument text is never a format
      {"%p", {static_cast<const void*>(nullptr)}, "0000000000000000", "0000000000000000"},
      {"%p", {static_cast<const void*>(&anchor)}, nullptr, nullptr},
      {"%S %D %X", {"a", 1, 10}, "a 1 A", "a 1 A"},
      {"ohne", {}, "ohne", "ohne"},
  };
  for (const auto& c : cases) {
    if (!c.de) {
      EXPECT_EQ(Format(c.fmt, c.args, kDe).size(), 16u) << c.fmt;
      continue;
    }
    EXPECT_EQ(Format(c.fmt, c.args, kDe), c.de) << c.fmt;
    EXPECT_EQ(Format(c.fmt, c.args, kEn), c.en) << c.fmt;
  }
}

TEST(Format, RefusesMismatchedOrMissingArguments) {
  struct Case {
    const char* fmt;
    std::vector<TVarRec> args;
  };
  const Case cases[] = {
      {"%d", {"abc"}},          {"%s", {5}},          {"%d %d", {1}},         {"%s", {}},
      {"%f", {5}},              {"%d", {2.5}},        {"%x", {1.0}},          {"%s", {true}},
      {"%d", {true}},           {"%p", {5}},          {"%*d", {"3", 4}},      {"%2:s", {"a", "b"}},
      {"abc %", {1}},           {"%q", {1}},          {"%5", {1}},            {"%.2", {1.0}},
      {"%1:", {1, 2}},          {"%99999999d", {1}},  {"%*d", {1 << 30, 1}},  {"%m", {"12"}},
  };
  for (const auto& c : cases) {
    try {
      Format(c.fmt, c.args, kDe);
      ADD_FAILURE() << "accepted " << c.fmt;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), String("Format '") + c.fmt + "' invalid or incompatible with argument");
    }
  }
}

TEST(Format, ExceptionMessages) {
  Exception e("Zeile %d: %s", {3, "unbekannt"});
  EXPECT_EQ(e.Message(), "Zeile 3: unbekannt");
  EConvertError ce("'%s' fehlt", {"x"});
  EXPECT_STREQ(ce.what(), "'x' fehlt");
}

TEST(FormatFloat, PicturesWithGermanAndEnglishSettings) {
  struct Case {
    const char* format;
    double value;
    const char* de;
    const char* en;
  } cases[] = {
      {"0.,", 1234.5, "1.235", "1,235"},
      {",0.00;-,0.00", 1234567.891, "1.234.567,89", "1,234,567.89"},
      {",0.00;-,0.00", -1234.567, "-1.234,57", "-1,234.57"},
      {"#,##0.00 €", 1234.5, "1.234,50 €", "1,234.50 €"},
      {"#,##0.00 €", 0, "0,00 €", "0.00 €"},
      {"#,##0.00 €", 999.999, "1.000,00 €", "1,000.00 €"},
      {"#,##0", -1234567, "-1.234.567", "-1,234,567"},
      {"#,##0", 12, "12", "12"},
      {"0.00E+00", 1234.5, "1,23E+03", "1.23E+03"},
      {"0.00E+00", 1235, "1,24E+03", "1.24E+03"},
      {"0.00E+00", 0.000123, "1,23E-04", "1.23E-04"},
      {"0.00E+00", -1234.5, "-1,23E+03", "-1.23E+03"},
      {"0.00E+00", 0, "0,00E+00", "0.00E+00"},
      {"0.00E-00", 1234.5, "1,23E03", "1.23E03"},
      {"00.0e+0", 98765, "98,8e+3", "98.8e+3"},
      {"0.00;(0.00);'null'", 5, "5,00", "5.00"},
      {"0.00;(0.00);'null'", -5, "(5,00)", "(5.00)"},
      {"0.00;(0.00);'null'", 0, "null", "null"},
      {"0.00;(0.00);'null'", -0.001, "null", "null"},
      {"0;;'zero'", -5, "-5", "-5"},
      {"0;;'zero'", 0, "zero", "zero"},
      {"0;(0)", 0, "0", "0"},
      {"'Betrag: '0.00", 3, "Betrag: 3,00", "Betrag: 3.00"},
      {"\"x\"0\" Stk.\"", 3, "x3 Stk.", "x3 Stk."},
      {"'#0.,'0", 3, "#0.,3", "#0.,3"},
      {"0", 0.5, "1", "1"},
      {"0", 1.5, "2", "2"},
      {"0", 2.5, "3", "3"},
      {"0", -2.5, "-3", "-3"},
      {"0.0", 0.25, "0,3", "0.3"},
      {"0.0", 0.35, "0,4", "0.4"},
      {"0.00", 1.005, "1,01", "1.01"},
      {"0.00", -0.001, "0,00", "0.00"},
      {"'abc'", 5, "abc", "abc"},
      {"abc", 0, "abc", "abc"},
      {"#.##", 0.5, ",5", ".5"},
      {"#.##", 0, "", ""},
      {"#", 0, "", ""},
      {"0.###", 1.5, "1,5", "1.5"},
      {"0.###", 1, "1", "1"},
      {"0.0##", 1, "1,0", "1.0"},
      {"00000", 42, "00042", "00042"},
      {"0000", 123456, "123456", "123456"},
      {"00-00", 1234, "12-34", "12-34"},
      {"00-00", 5, "00-05", "00-05"},
      {"0", 1e20, "1E20", "1E20"},
      {"", 1.5, "1,5", "1.5"},
      {"0.000000000000000000", 0.1, "0,100000000000000000", "0.100000000000000000"},
      {"0", 123456789012345678.0, "123456789012345680", "123456789012345680"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFloat(c.format, c.value, kDe), c.de) << c.format << " " << c.value;
    EXPECT_EQ(FormatFloat(c.format, c.value, kEn), c.en) << c.format << " " << c.value;
  }
  EXPECT_EQ(FormatFloat("0.00", std::nan(""), kDe), "NAN");
  EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity(), kDe), "-INF");
}

TEST(FloatToStrF, Formats) {
  struct Case {
    double value;
    TFloatFormat format;
    int precision, digits;
    const char* de;
    const char* en;
  } cases[] = {
      {1234.5678, TFloatFormat::ffFixed, 15, 2, "1234,57", "1234.57"},
      {1234.5678, TFloatFormat::ffFixed, 4, 2, "1235,00", "1235.00"},
      {-0.004, TFloatFormat::ffFixed, 15, 2, "0,00", "0.00"},
      {1234.5678, TFloatFormat::ffNumber, 15, 2, "1.234,57", "1,234.57"},
      {1234.5678, TFloatFormat::ffCurrency, 15, 2, "1.234,57 €", "$1,234.57"},
      {-1234.5678, TFloatFormat::ffCurrency, 15, 2, "-1.234,57 €", "($1,234.57)"},
      {1234.5, TFloatFormat::ffExponent, 4, 2, "1,235E+03", "1.235E+03"},
      {-0.5, TFloatFormat::ffExponent, 3, 0, "-5,00E-1", "-5.00E-1"},
      {1234.5, TFloatFormat::ffGeneral, 15, 0, "1234,5", "1234.5"},
      {123456, TFloatFormat::ffGeneral, 3, 0, "1,23E5", "1.23E5"},
      {0.0001, TFloatFormat::ffGeneral, 15, 0, "0,0001", "0.0001"},
      {0.00001, TFloatFormat::ffGeneral, 15, 0, "1E-5", "1E-5"},
      {1e20, TFloatFormat::ffGeneral, 15, 2, "1E20", "1E20"},
      {1e16, TFloatFormat::ffFixed, 15, 2, "1E16", "1E16"},
      {99.95, TFloatFormat::ffGeneral, 3, 0, "100", "100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, kDe), c.de) << c.value;
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, kEn), c.en) << c.value;
  }
  struct General {
    double value;
    const char* text;
  } general[] = {{0.1, "0,1"}, {1.0 / 3, "0,333333333333333"}, {-0.0, "0"}, {100, "100"}, {-2.5, "-2,5"},
                 {1e15, "1E15"}, {123456789012345.0, "123456789012345"}, {std::nan(""), "NAN"},
                 {std::numeric_limits<double>::infinity(), "INF"}};
  for (const auto& g : general) EXPECT_EQ(FloatToStr(g.value, kDe), g.text) << g.value;
}

TEST(FloatToStrF, CurrencyTexts) {
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(12345678), TFloatFormat::ffCurrency, 2, kDe), "1.234,57 €");
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(12345678), TFloatFormat::ffFixed, 4, kEn), "1234.5678");
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(INT64_MAX), TFloatFormat::ffFixed, 4, kEn), "922337203685477.5807");
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(INT64_MIN), TFloatFormat::ffGeneral, 0, kEn), "-922337203685477.5808");
  TFormatSettings saved = FormatSettings();
  SetFormatSettings(kDe);
  EXPECT_EQ(CurrToStr(Currency::FromScaled(123400)), "12,34");
  EXPECT_EQ(CurrToStr(Currency::FromInt(-5)), "-5");
  EXPECT_EQ(FormatCurr("#,##0.00 €", Currency::FromScaled(12345678)), "1.234,57 €");
  EXPECT_EQ(FormatCurr("0.00", Currency::FromScaled(5)), "0,00");
  EXPECT_EQ(FormatCurr("0.0000", Currency::FromScaled(5)), "0,0005");
  SetFormatSettings(saved);
}

}  // namespace
