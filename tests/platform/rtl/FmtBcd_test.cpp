// TBcd: the record layout, text round trips, precision and scale, comparison,
// conversions with their rounding and overflow, and exact arithmetic.
#include "platform/rtl/FmtBcd.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

const TFormatSettings de = TFormatSettings::German();
const TFormatSettings en = TFormatSettings::English();

TBcd B(const char* text) { return StrToBcd(text, de); }
String S(const TBcd& bcd) { return BcdToStr(bcd, de); }

TEST(Bcd, RecordLayout) {
  TBcd bcd = B("-12,34");
  EXPECT_EQ(bcd.Precision, 4);
  EXPECT_EQ(bcd.SignSpecialPlaces, 0x82);
  EXPECT_EQ(bcd.Fraction[0], 0x12);
  EXPECT_EQ(bcd.Fraction[1], 0x34);
  EXPECT_EQ(bcd.Fraction[2], 0);

  TBcd odd = B("123");
  EXPECT_EQ(odd.Precision, 3);
  EXPECT_EQ(odd.SignSpecialPlaces, 0);
  EXPECT_EQ(odd.Fraction[0], 0x12);
  EXPECT_EQ(odd.Fraction[1], 0x30);

  // A zero-filled record buffer reads as zero.
  TBcd zeroed;
  zeroed.Precision = 0;
  EXPECT_EQ(S(zeroed), "0");
  EXPECT_TRUE(IsBcdZero(zeroed));
  EXPECT_EQ(S(TBcd()), "0");

  // Damaged records from outside bytes are refused, not misread.
  TBcd badDigit = B("12");
  badDigit.Fraction[0] = 0xA2;
  TBcd tooLong;
  tooLong.Precision = 65;
  for (const TBcd& bad : {badDigit, tooLong}) {
    try {
      (void)S(bad);
      ADD_FAILURE();
    } catch (const EBcdException& e) {
      EXPECT_EQ(e.Message(), "Invalid BCD value");
    }
  }
}

TEST(Bcd, TextRoundTripsWithPrecisionAndScale) {
  const char* sixtyFour = "1234567890123456789012345678901234567890123456789012345678901234";
  struct Case {
    const char* text;
    const char* back;
    Word precision, scale;
  } cases[] = {
      {"0", "0", 1, 0},
      {"1", "1", 1, 0},
      {"-1", "-1", 1, 0},
      {"+7", "7", 1, 0},
      {"  42 ", "42", 2, 0},
      {"12,34", "12,34", 4, 2},
      {"1,50", "1,50", 3, 2},
      {"0,5", "0,5", 1, 1},
      {",5", "0,5", 1, 1},
      {"5,", "5", 1, 0},
      {"-0,001", "-0,001", 3, 3},
      {"-0", "0", 1, 0},
      {"007,10", "7,10", 3, 2},
      {"1,5E3", "1500", 4, 0},
      {"15e-3", "0,015", 3, 3},
      {"123456789012345678901234567890,123456789", "123456789012345678901234567890,123456789", 39, 9},
      {sixtyFour, sixtyFour, 64, 0},
      // beyond 64 digits the places are rounded away
      {"1234567890123456789012345678901234567890123456789012345678901234,5",
       "1234567890123456789012345678901234567890123456789012345678901235", 64, 0},
      {"0,1234567890123456789012345678901234567890123456789012345678901234", "0,123456789012345678901234567890123456789012345678901234567890123", 63, 63},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TBcd bcd;
    ASSERT_TRUE(TryStrToBcd(c.text, bcd, de));
    EXPECT_EQ(S(bcd), c.back);
    EXPECT_EQ(BcdPrecision(bcd), c.precision);
    EXPECT_EQ(BcdScale(bcd), c.scale);
    EXPECT_EQ(S(B(S(bcd).c_str())), c.back);
  }
  EXPECT_EQ(BcdToStr(StrToBcd("1.25", en), en), "1.25");
}

TEST(Bcd, BadTextIsRefused) {
  const char* bad[] = {"", " ", "abc", "1,2,3", "1e", "--1", "1-", "1.5", "1,5x", "e5", "1e99999",
                       "12345678901234567890123456789012345678901234567890123456789012345"};
  for (const char* text : bad) {
    TBcd bcd;
    EXPECT_FALSE(TryStrToBcd(text, bcd, de)) << text;
  }
  try {
    StrToBcd("abc", de);
    FAIL();
  } catch (const EBcdException& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid BCD value");
  }
}

TEST(Bcd, CompareByValue) {
  struct Case {
    const char *a, *b;
    int expected;
  } cases[] = {
      {"1,5", "1,50", 0},      {"-0", "0", 0},         {"-1", "1", -1},          {"1", "-1", 1},
      {"0,001", "0,0001", 1},  {"-0,001", "-0,0001", -1}, {"10", "9,999", 1},    {"99", "100", -1},
      {"-99", "-100", 1},      {"0", "0,0000", 0},
      {"123456789012345678901234567890", "123456789012345678901234567891", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BcdCompare(B(c.a), B(c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(BcdCompare(B(c.b), B(c.a)), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(Bcd, ConversionsToNumbers) {
  EXPECT_EQ(BcdToDouble(B("12,34")), 12.34);
  EXPECT_EQ(BcdToDouble(B("-0,1")), -0.1);
  EXPECT_EQ(S(DoubleToBcd(0.1)), "0,1");
  EXPECT_EQ(S(DoubleToBcd(0.1 + 0.2)), "0,3");
  EXPECT_EQ(S(DoubleToBcd(-2.5)), "-2,5");
  EXPECT_EQ(S(DoubleToBcd(1e20)), "100000000000000000000");
  EXPECT_EQ(S(DoubleToBcd(1.5e-10)), "0,00000000015");
  EXPECT_THROW(DoubleToBcd(std::numeric_limits<double>::infinity()), EBcdException);
  EXPECT_THROW(DoubleToBcd(1e100), EBcdOverflowException);

  EXPECT_EQ(S(IntegerToBcd(std::numeric_limits<Integer>::min())), "-2147483648");
  EXPECT_EQ(S(Int64ToBcd(std::numeric_limits<Int64>::min())), "-9223372036854775808");
  EXPECT_EQ(S(Int64ToBcd(0)), "0");

  struct Case {
    const char* text;
    Int64 rounded, truncated;
  } cases[] = {
      {"2,5", 3, 2}, {"-2,5", -3, -2}, {"2,4", 2, 2}, {"2,9", 3, 2}, {"0,5", 1, 0}, {"-0,4", 0, 0},
      {"9223372036854775807", std::numeric_limits<Int64>::max(), std::numeric_limits<Int64>::max()},
      {"-9223372036854775808", std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::min()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BcdToInt64(B(c.text)), c.rounded) << c.text;
    EXPECT_EQ(BcdToInt64(B(c.text), true), c.truncated) << c.text;
  }
  EXPECT_EQ(BcdToInteger(B("-2147483648")), std::numeric_limits<Integer>::min());
  EXPECT_THROW(BcdToInteger(B("2147483648")), EBcdOverflowException);
  EXPECT_THROW(BcdToInteger(B("2147483647,5")), EBcdOverflowException);
  EXPECT_EQ(BcdToInteger(B("2147483647,5"), true), 2147483647);
  EXPECT_THROW(BcdToInt64(B("9223372036854775808")), EBcdOverflowException);
}

TEST(Bcd, Currency) {
  TBcd bcd;
  ASSERT_TRUE(CurrToBCD(Currency::FromScaled(12345), bcd));
  EXPECT_EQ(S(bcd), "1,2345");
  EXPECT_EQ(BcdScale(bcd), 4);
  ASSERT_TRUE(CurrToBCD(Currency::FromScaled(-12355), bcd, 10, 2));
  EXPECT_EQ(S(bcd), "-1,24");
  EXPECT_EQ(bcd.Precision, 10);
  EXPECT_FALSE(CurrToBCD(Currency::FromInt(1000), bcd, 4, 2));

  Currency c;
  ASSERT_TRUE(BCDToCurr(B("1,23456"), c));
  EXPECT_EQ(c.Value, 12346);
  ASSERT_TRUE(BCDToCurr(B("-1,23455"), c));
  EXPECT_EQ(c.Value, -12346);
  ASSERT_TRUE(BCDToCurr(B("922337203685477,5807"), c));
  EXPECT_EQ(c.Value, std::numeric_limits<Int64>::max());
  EXPECT_FALSE(BCDToCurr(B("922337203685477,5808"), c));
  EXPECT_FALSE(BCDToCurr(B("1E30"), c));
}

TEST(Bcd, Normalize) {
  struct Case {
    const char* text;
    Word precision, places;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"1,255", 5, 2, "1,26"},  {"-1,255", 5, 2, "-1,26"}, {"12345", 4, 0, nullptr}, {"1,5", 4, 3, "1,500"},
      {"9,99", 3, 1, "10,0"},   {"9,99", 2, 1, nullptr},   {"1", 0, 0, nullptr},     {"1", 65, 0, nullptr},
      {"1", 2, 3, nullptr},
  };
  for (const auto& c : cases) {
    TBcd out;
    bool ok = NormalizeBcd(B(c.text), out, c.precision, c.places);
    EXPECT_EQ(ok, c.expected != nullptr) << c.text;
    if (ok && c.expected) {
      EXPECT_EQ(S(out), c.expected) << c.text;
      EXPECT_EQ(out.Precision, c.precision);
      EXPECT_EQ(BcdScale(out), c.places);
    }
  }
}

TEST(Bcd, FormattedText) {
  EXPECT_EQ(BcdToStrF(B("1,50"), TFloatFormat::ffGeneral, 0, 0, de), "1,5");
  EXPECT_EQ(BcdToStrF(B("100"), TFloatFormat::ffGeneral, 0, 0, de), "100");
  EXPECT_EQ(BcdToStrF(B("-0,0"), TFloatFormat::ffGeneral, 0, 0, de), "0");
  EXPECT_EQ(BcdToStrF(B("1,005"), TFloatFormat::ffFixed, 18, 2, de), "1,01");
  EXPECT_EQ(BcdToStrF(B("1,5"), TFloatFormat::ffFixed, 18, 3, de), "1,500");
  EXPECT_EQ(BcdToStrF(B("-1234567,891"), TFloatFormat::ffNumber, 18, 2, de), "-1.234.567,89");
  EXPECT_EQ(BcdToStrF(B("123"), TFloatFormat::ffNumber, 18, 0, de), "123");
  EXPECT_EQ(BcdToStrF(B("1234"), TFloatFormat::ffNumber, 18, 0, en), "1,234");
}

TEST(Bcd, PicturesKeepEveryDigit) {
  struct Case {
    const char* Format;
    const char* Value;
    const char* Text;
  } cases[] = {
      {"0", "9232379236109516801", "9232379236109516801"},
      {"#,##0.00", "199999999999999,9997", "200.000.000.000.000,00"},
      {"0.0000", "1234567890123,4567", "1234567890123,4567"},
      {"0.00", "-0,0001", "0,00"},  // as FormatFloat: no sign on a zero
      {"0.000", "0,0012", "0,001"},
      {"Summe: 0.0", "100", "Summe: 100,0"},
      {"0;(0)", "-5", "(5)"},
      {"", "12,50", "12,50"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatBcd(c.Format, B(c.Value), de), c.Text) << c.Format << " " << c.Value;
}

// FormatFloat's pictures over every digit of the value, beyond what a double holds.
TEST(Bcd, PicturesKeepEveryDigitInGermanAndEnglish) {
  struct Case {
    const char *format, *value, *german, *english;
  } cases[] = {
      {"#,##0.00", "9999999999999999,99", "9.999.999.999.999.999,99", "9,999,999,999,999,999.99"},
      {"#,##0.00", "-92233720368547758,08", "-92.233.720.368.547.758,08", "-92,233,720,368,547,758.08"},
      {"#,##0.0000", "12345678901234,5678", "12.345.678.901.234,5678", "12,345,678,901,234.5678"},
      {"0.00", "1,005", "1,01", "1.01"},
      {"0.00", "-0,004", "0,00", "0.00"},
      {"#,##0.00;(#,##0.00);'null'", "-1234,5", "(1.234,50)", "(1,234.50)"},
      {"#,##0.00;(#,##0.00);'null'", "0", "null", "null"},
      {"0.###", "0,0001", "0", "0"},
      {"000000", "42", "000042", "000042"},
      {"0.000E+00", "123456789012345678901", "1,235E+20", "1.235E+20"},
      {"#,##0", "123456789012345678901234567890", "123.456.789.012.345.678.901.234.567.890",
       "123,456,789,012,345,678,901,234,567,890"},
      {"", "-1,50", "-1,50", "-1.50"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatBcd(c.format, B(c.value), de), c.german) << c.format << " " << c.value;
    EXPECT_EQ(FormatBcd(c.format, B(c.value), en), c.english) << c.format << " " << c.value;
  }
}

TEST(Bcd, Arithmetic) {
  struct Case {
    char op;
    const char *a, *b, *expected;
  } cases[] = {
      {'+', "0,1", "0,2", "0,3"},
      {'+', "-5", "3", "-2"},
      {'+', "-5", "5", "0"},
      {'+', "99,99", "0,01", "100,00"},
      {'-', "1", "0,001", "0,999"},
      {'-', "-1", "-1", "0"},
      {'*', "1,5", "1,5", "2,25"},
      {'*', "-2", "0,5", "-1,0"},
      {'*', "0", "-7", "0"},
      {'/', "10", "4", "2,5"},
      {'/', "1", "8", "0,125"},
      {'/', "-9", "3", "-3"},
      {'/', "1", "3", "0,333333333333333333333333333333333333333333333333333333333333333"},
      {'/', "2", "3", "0,666666666666666666666666666666666666666666666666666666666666667"},
      {'/', "1", "0,001", "1000"},
      {'/', "0", "5", "0"},
  };
  for (const auto& c : cases) {
    TBcd a = B(c.a), b = B(c.b), r;
    switch (c.op) {
      case '+': r = BcdAdd(a, b); break;
      case '-': r = BcdSubtract(a, b); break;
      case '*': r = BcdMultiply(a, b); break;
      default: r = BcdDivide(a, b); break;
    }
    EXPECT_EQ(S(r), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
  }
  EXPECT_THROW(BcdDivide(B("1"), B("0")), EBcdException);
  const char* huge = "9999999999999999999999999999999999999999999999999999999999999999";
  EXPECT_THROW(BcdAdd(B(huge), B("1")), EBcdOverflowException);
  EXPECT_THROW(BcdMultiply(B(huge), B("10")), EBcdOverflowException);
  EXPECT_EQ(S(BcdNegate(B("1,5"))), "-1,5");
  EXPECT_TRUE(IsBcdNegative(B("-0,1")));
  EXPECT_FALSE(IsBcdNegative(B("-0")));
}

// Scaled integers as text: value / 10^scale.
String ScaledText(__int128 value, int scale) {
  bool negative = value < 0;
  unsigned __int128 m = negative ? static_cast<unsigned __int128>(-value) : static_cast<unsigned __int128>(value);
  String digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m != 0);
  while (static_cast<int>(digits.size()) <= scale) digits.insert(digits.begin(), '0');
  if (scale > 0) digits.insert(digits.end() - scale, ',');
  return (negative ? "-" : "") + digits;
}

__int128 Pow10(int n) {
  __int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

TEST(Bcd, ArithmeticAgreesWithWideIntegers) {
  std::mt19937_64 rng(20241226);
  std::uniform_int_distribution<Int64> value(-999999999999LL, 999999999999LL);
  std::uniform_int_distribution<int> scale(0, 6);
  for (int i = 0; i < 3000; ++i) {
    Int64 x = value(rng), y = value(rng);
    int sx = scale(rng), sy = scale(rng), s = std::max(sx, sy);
    TBcd a = B(ScaledText(x, sx).c_str()), b = B(ScaledText(y, sy).c_str());
    SCOPED_TRACE(ScaledText(x, sx) + " , " + ScaledText(y, sy));
    __int128 sum = x * Pow10(s - sx) + y * Pow10(s - sy);
    EXPECT_EQ(S(BcdAdd(a, b)), ScaledText(sum, s));
    EXPECT_EQ(S(BcdSubtract(a, b)), ScaledText(x * Pow10(s - sx) - y * Pow10(s - sy), s));
    EXPECT_EQ(S(BcdMultiply(a, b)), ScaledText(static_cast<__int128>(x) * y, sx + sy));
    int order = (x * Pow10(s - sx) > y * Pow10(s - sy)) - (x * Pow10(s - sx) < y * Pow10(s - sy));
    EXPECT_EQ(BcdCompare(a, b), order);
    if (y != 0) {  // (x * y) / y gives x back exactly
      TBcd product = BcdMultiply(a, b);
      EXPECT_EQ(BcdCompare(BcdDivide(product, b), a), 0) << S(BcdDivide(product, b));
    }
  }
}

TEST(Bcd, RandomTextNeverBreaksTheParser) {
  std::mt19937 rng(7);
  const char alphabet[] = "0123456789,,--++eE. x";
  std::uniform_int_distribution<int> length(0, 24), pick(0, sizeof(alphabet) - 2);
  for (int i = 0; i < 20000; ++i) {
    String text;
    for (int n = length(rng); n > 0; --n) text += alphabet[pick(rng)];
    TBcd bcd;
    if (!TryStrToBcd(text, bcd, de)) continue;
    String back = S(bcd);
    TBcd again;
    ASSERT_TRUE(TryStrToBcd(back, again, de)) << text;
    EXPECT_EQ(S(again), back) << text;
    EXPECT_EQ(BcdCompare(bcd, again), 0) << text;
  }
}

}  // namespace
