// Variant: type codes, conversions and their messages, arithmetic promotion,
// comparison (Null ordering, text against numbers), the sort order, arrays,
// object references and byte strings.
#include "platform/rtl/Variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

class TFruit : public TObject {
  DECLARE_CLASS(TFruit, TObject)
};
IMPLEMENT_CLASS(TFruit)

class TApple : public TFruit {
  DECLARE_CLASS(TApple, TFruit)
};
IMPLEMENT_CLASS(TApple)

class TStone : public TObject {
  DECLARE_CLASS(TStone, TObject)
};
IMPLEMENT_CLASS(TStone)

class VariantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FormatSettings();
    SetFormatSettings(TFormatSettings::German());
  }
  void TearDown() override { SetFormatSettings(saved_); }
  TFormatSettings saved_;
};

// The message of the EVariantError that f raises, or "<none>".
template <class E = EVariantError>
String ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "<none>";
}

String Describe(const Variant& v) {
  if (VarIsNull(v)) return "Null";
  return VarTypeAsText(VarType(v)) + ":" + VarToStr(v);
}

TEST_F(VariantTest, ConstructionGivesThePlatformTypeCodes) {
  struct Case {
    Variant value;
    TVarType type;
  } cases[] = {
      {Variant(), varEmpty},
      {Null(), varNull},
      {Variant(true), varBoolean},
      {Variant(static_cast<ShortInt>(-5)), varShortInt},
      {Variant(static_cast<Byte>(5)), varByte},
      {Variant(static_cast<Smallint>(5)), varSmallint},
      {Variant(static_cast<Word>(5)), varWord},
      {Variant(5), varInteger},
      {Variant(5u), varLongWord},
      {Variant(static_cast<Int64>(5)), varInt64},
      {Variant(1.5f), varSingle},
      {Variant(1.5), varDouble},
      {Variant(Currency::FromInt(2)), varCurrency},
      {VarFromDateTime(45000.5), varDate},
      {Variant("text"), varString},
      {Variant('c'), varString},
      {Variant(String("text")), varString},
      {Variant(std::string_view("text")), varString},
      {Variant(WideString(u"text")), varOleStr},
      {Variant(u"text"), varOleStr},
      {VarFromBytes(TBytes{1, 2}), varBytes},
      {VarFromObject(nullptr), varObject},
      {Variant(StrToBcd("1")), VarFMTBcd()},
      {Variant(TSQLTimeStamp{2024, 1, 2, 3, 4, 5, 6}), VarSQLTimeStamp()},
      {VarArrayOf({1, 2}), static_cast<TVarType>(varArray | varVariant)},
  };
  for (const auto& c : cases) EXPECT_EQ(VarType(c.value), c.type) << VarTypeAsText(c.type);
  EXPECT_THROW(Variant{std::numeric_limits<UInt64>::max()}, EVariantOverflowError);
  EXPECT_EQ(VarToStr(Variant('c')), "c");
}

TEST_F(VariantTest, DataSizeOfBytesAndTextWithoutCopying) {
  const struct {
    Variant Value;
    size_t Size;
  } cases[] = {
      {VarFromBytes(std::string(3000, 'x')), 3000}, {VarFromBytes(TBytes{}), 0}, {Variant(String("äb")), 3},
      {Variant(WideString(u"äb")), 2},              {Variant(String()), 0},      {Variant(12345), 0},
      {Variant::Null(), 0},                         {Variant(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VarDataSize(c.Value), c.Size) << VarTypeAsText(c.Value.VType());
}

TEST_F(VariantTest, TypeNamesAsThePlatformPrintsThem) {
  struct Case {
    TVarType type;
    const char* name;
  } cases[] = {
      {varEmpty, "Empty"},       {varNull, "Null"},         {varSmallint, "Smallint"},
      {varInteger, "Integer"},   {varSingle, "Single"},     {varDouble, "Double"},
      {varCurrency, "Currency"}, {varDate, "Date"},         {varOleStr, "OleStr"},
      {varBoolean, "Boolean"},   {varShortInt, "ShortInt"}, {varByte, "Byte"},
      {varWord, "Word"},         {varLongWord, "LongWord"}, {varInt64, "Int64"},
      {varString, "String"},     {varVariant, "Variant"},   {varBytes, "Bytes"},
      {varObject, "Object"},     {VarFMTBcd(), "FMTBcd"},   {VarSQLTimeStamp(), "SQLTimeStamp"},
      {varArray | varInteger, "Array Integer"},
  };
  for (const auto& c : cases) EXPECT_EQ(VarTypeAsText(c.type), c.name);
}

TEST_F(VariantTest, ConversionTable) {
  const TDateTime feb1 = EncodeDate(2024, 2, 1);
  struct Case {
    Variant from;
    TVarType to;
    String expected;  // Describe() of the result, or the message of the EVariantError
  } cases[] = {
      // integers
      {42, varString, "String:42"},
      {42, varDouble, "Double:42"},
      {42, varBoolean, "Boolean:True"},
      {0, varBoolean, "Boolean:False"},
      {42, varCurrency, "Currency:42"},
      {42, varByte, "Byte:42"},
      {300, varByte, "Overflow while converting variant of type (Integer) into type (Byte)"},
      {-1, varWord, "Overflow while converting variant of type (Integer) into type (Word)"},
      {-1, varLongWord, "Overflow while converting variant of type (Integer) into type (LongWord)"},
      {static_cast<Int64>(1) << 40, varInteger, "Overflow while converting variant of type (Int64) into type (Integer)"},
      {static_cast<Int64>(1) << 40, varDouble, "Double:1099511627776"},
      {40000, varSmallint, "Overflow while converting variant of type (Integer) into type (Smallint)"},
      // floating point: half to even, German separator
      {2.5, varInteger, "Integer:2"},
      {3.5, varInteger, "Integer:4"},
      {-2.5, varInteger, "Integer:-2"},
      {2.5, varString, "String:2,5"},
      {1e300, varInteger, "Overflow while converting variant of type (Double) into type (Integer)"},
      {1e300, varCurrency, "Overflow while converting variant of type (Double) into type (Currency)"},
      {0.1f, varString, "String:0,1"},
      {0.0, varBoolean, "Boolean:False"},
      // text
      {"12,5", varDouble, "Double:12,5"},
      {"42", varInteger, "Integer:42"},
      {" $10", varInteger, "Integer:16"},
      {"12,5", varInteger, "Integer:12"},
      {"abc", varDouble, "Could not convert variant of type (String) into type (Double)"},
      {"abc", varInteger, "Could not convert variant of type (String) into type (Integer)"},
      {"", varInteger, "Could not convert variant of type (String) into type (Integer)"},
      {"1,25", varCurrency, "Currency:1,25"},
      {"True", varBoolean, "Boolean:True"},
      {"false", varBoolean, "Boolean:False"},
      {"yes", varBoolean, "Could not convert variant of type (String) into type (Boolean)"},
      {"01.02.2024", varDate, "Date:01.02.2024"},
      {"31.02.2024", varDate, "Could not convert variant of type (String) into type (Date)"},
      {"2024-02-01", varDate, "Date:01.02.2024"},
      {" 2024-02-01T13:45:10 ", varDate, "Date:01.02.2024 13:45:10"},
      {"2024-02-01 06:00", varDate, "Date:01.02.2024 06:00:00"},
      {"2024-02-30", varDate, "Could not convert variant of type (String) into type (Date)"},
      {"2024-02-01 25:00", varDate, "Could not convert variant of type (String) into type (Date)"},
      {"2024-2-1x", varDate, "Could not convert variant of type (String) into type (Date)"},
      // thousands separators only between groups of three digits
      {"1.000,5", varDouble, "Double:1000,5"},
      {"-12.345.678", varInteger, "Integer:-12345678"},
      {"1.234,5", varCurrency, "Currency:1234,5"},
      {"1.5", varDouble, "Could not convert variant of type (String) into type (Double)"},
      {"1.0000", varDouble, "Could not convert variant of type (String) into type (Double)"},
      {".100", varDouble, "Could not convert variant of type (String) into type (Double)"},
      {"1,000.5", varDouble, "Could not convert variant of type (String) into type (Double)"},
      {"äb", varOleStr, "OleStr:äb"},
      {u"äb", varString, "String:äb"},
      {u"7", varInteger, "Integer:7"},
      // Boolean: True is -1
      {true, varInteger, "Integer:-1"},
      {true, varString, "String:True"},
      {false, varString, "String:False"},
      {true, varDouble, "Double:-1"},
      // currency
      {Currency::FromScaled(15000), varString, "String:1,5"},
      {Currency::FromScaled(15000), varInteger, "Integer:2"},
      {Currency::FromScaled(25000), varInteger, "Integer:2"},
      {Currency::FromScaled(-15000), varInteger, "Integer:-2"},
      {Currency::FromScaled(15000), varDouble, "Double:1,5"},
      // dates
      {VarFromDateTime(feb1), varString, "String:01.02.2024"},
      {VarFromDateTime(feb1 + 0.5), varString, "String:01.02.2024 12:00:00"},
      {VarFromDateTime(feb1), varDouble, "Double:45323"},
      {VarFromDateTime(3e6), varString, "Could not convert variant of type (Date) into type (String)"},
      {VarFromDateTime(std::nan("")), varString, "Could not convert variant of type (Date) into type (String)"},
      {VarFromDateTime(MinDateTime), varString, "String:01.01.0100"},
      {45323, varDate, "Date:01.02.2024"},
      // Null and Empty
      {Null(), varInteger, "Could not convert variant of type (Null) into type (Integer)"},
      {Null(), varString, "Could not convert variant of type (Null) into type (String)"},
      {Null(), varDate, "Could not convert variant of type (Null) into type (Date)"},
      {Null(), varBoolean, "Could not convert variant of type (Null) into type (Boolean)"},
      {Null(), varNull, "Null"},
      {Null(), varVariant, "Null"},
      {Variant(), varInteger, "Integer:0"},
      {Variant(), varString, "String:"},
      {Variant(), varBoolean, "Boolean:False"},
      {Variant(), varDouble, "Double:0"},
      {42, varEmpty, "Empty:"},
      // kinds that are not numbers or text
      {VarFromBytes("ab"), varInteger, "Could not convert variant of type (Bytes) into type (Integer)"},
      {VarFromBytes("ab"), varOleStr, "Could not convert variant of type (Bytes) into type (OleStr)"},
      {VarFromObject(nullptr), varString, "Could not convert variant of type (Object) into type (String)"},
      {VarArrayOf({1}), varInteger, "Could not convert variant of type (Array Variant) into type (Integer)"},
      {42, varArray | varInteger, "Could not convert variant of type (Integer) into type (Array Integer)"},
  };
  for (const auto& c : cases) {
    String got;
    try {
      got = Describe(VarAsType(c.from, c.to));
    } catch (const EVariantError& e) {
      got = e.Message();
    }
    EXPECT_EQ(got, c.expected) << Describe(c.from) << " -> " << VarTypeAsText(c.to);
  }
}

TEST_F(VariantTest, VariantErrorsAreNotConvertErrors) {
  EXPECT_THROW(Variant("abc").AsDouble(), EVariantTypeCastError);
  try {
    Variant("abc").AsInteger();
    FAIL();
  } catch (const EConvertError&) {
    FAIL() << "an EConvertError escaped";
  } catch (const EVariantError&) {
  }
  EXPECT_THROW(Variant(1e10).AsInteger(), EVariantOverflowError);
}

TEST_F(VariantTest, ToStrAndAccessors) {
  EXPECT_EQ(VarToStr(Null()), "");
  EXPECT_EQ(VarToStr(Variant()), "");
  EXPECT_EQ(VarToStrDef(Null(), "-"), "-");
  EXPECT_EQ(VarToStrDef(Variant(), "-"), "");
  EXPECT_EQ(VarToStrDef(3, "-"), "3");
  EXPECT_EQ(VarToWideStr(Variant("ä")), u"ä");
  EXPECT_EQ(VarToDateTime(Variant("01.02.2024 06:00")), EncodeDate(2024, 2, 1) + 0.25);
  EXPECT_THROW(VarToDateTime(Null()), EVariantTypeCastError);
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant("2024-02-01 06:00:00.5")), EncodeDate(2024, 2, 1) + EncodeTime(6, 0, 0, 500));
  EXPECT_EQ(Variant(-5).AsInt64(), -5);
  EXPECT_EQ(Variant("255").AsByte(), 255);
  EXPECT_EQ(Variant(2.75).AsSingle(), 2.75f);
  EXPECT_EQ(Variant(2.5).AsCurrency(), Currency::FromScaled(25000));
  EXPECT_EQ(Variant(std::numeric_limits<Int64>::min()).AsInt64(), std::numeric_limits<Int64>::min());
  EXPECT_THROW(Variant(1e39).AsSingle(), EVariantOverflowError);

  Variant v;
  VarCast(v, Variant("17"), varSmallint);
  EXPECT_EQ(VarType(v), varSmallint);
  EXPECT_EQ(v.AsInteger(), 17);
}

TEST_F(VariantTest, TypePredicates) {
  struct Case {
    Variant v;
    bool ordinal, floating, numeric, str, clear;
  } cases[] = {
      {Variant(), false, false, false, false, true},
      {Null(), false, false, false, false, false},
      {5, true, false, true, false, false},
      {true, true, false, true, false, false},
      {static_cast<Int64>(5), true, false, true, false, false},
      {1.5, false, true, true, false, false},
      {Currency(), false, true, true, false, false},
      {VarFromDateTime(1), false, false, false, false, false},
      {"x", false, false, false, true, false},
      {u"x", false, false, false, true, false},
      {VarFromBytes("x"), false, false, false, false, false},
      {Variant(StrToBcd("1")), false, false, false, false, false},
      {VarFromObject(nullptr), false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VarTypeAsText(VarType(c.v)));
    EXPECT_EQ(VarIsOrdinal(c.v), c.ordinal);
    EXPECT_EQ(VarIsFloat(c.v), c.floating);
    EXPECT_EQ(VarIsNumeric(c.v), c.numeric);
    EXPECT_EQ(VarIsStr(c.v), c.str);
    EXPECT_EQ(VarIsClear(c.v), c.clear);
  }
  EXPECT_TRUE(VarIsNull(Null()));
  EXPECT_TRUE(VarIsEmpty(Unassigned()));
  EXPECT_FALSE(VarIsEmpty(Null()));
  EXPECT_TRUE(VarIsFMTBcd(Variant(StrToBcd("1"))));
  EXPECT_TRUE(VarIsSQLTimeStamp(Variant(NullSQLTimeStamp)));
}

TEST_F(VariantTest, ArithmeticPromotion) {
  const TDateTime day = EncodeDate(2024, 2, 1);
  const Int64 big = std::numeric_limits<Int64>::max();
  struct Case {
    char op;
    Variant a, b;
    String expected;  // Describe() of the result
  } cases[] = {
      {'+', 2, 3, "Integer:5"},
      {'+', static_cast<Smallint>(2), static_cast<Byte>(3), "Integer:5"},
      {'+', 2147483647, 1, "Int64:2147483648"},
      {'*', 65536, 65536, "Int64:4294967296"},
      {'+', static_cast<Int64>(1), 1, "Int64:2"},
      {'+', 1u, 1, "Int64:2"},
      {'-', 2, 5, "Integer:-3"},
      {'/', 7, 2, "Double:3,5"},
      {'/', 6, 3, "Double:2"},
      {'%', 7, 3, "Integer:1"},
      {'%', -7, 3, "Integer:-1"},
      {'%', 7.6, 3, "Integer:2"},
      {'+', 1, 2.5, "Double:3,5"},
      {'*', 2.5f, 2, "Double:5"},
      {'+', Currency::FromScaled(15000), 1, "Currency:2,5"},
      {'+', Currency::FromScaled(15000), 0.25, "Currency:1,75"},
      {'/', Currency::FromInt(1), 3, "Currency:0,3333"},
      {'+', VarFromDateTime(day), 1, "Date:02.02.2024"},
      {'+', 0.5, VarFromDateTime(day), "Date:01.02.2024 12:00:00"},
      {'-', VarFromDateTime(day), 1, "Date:31.01.2024"},
      {'-', VarFromDateTime(day + 2), VarFromDateTime(day), "Double:2"},
      {'*', VarFromDateTime(2), 2, "Double:4"},
      {'+', "a", "b", "String:ab"},
      {'+', u"a", u"b", "OleStr:ab"},
      {'+', "a", u"b", "String:ab"},
      {'+', "2", 3, "Double:5"},
      {'+', 3, "2", "Double:5"},
      {'-', "5", "2", "Double:3"},
      {'*', "2", "3", "Double:6"},
      {'+', "1,5", Currency::FromInt(1), "Currency:2,5"},
      {'+', Null(), 1, "Null"},
      {'*', 1, Null(), "Null"},
      {'+', Null(), "a", "Null"},
      {'+', Variant(), 1, "Integer:1"},
      {'+', Variant(), "x", "String:x"},
      {'+', Variant(), Variant(), "Integer:0"},
      {'+', true, true, "Integer:-2"},
      {'+', true, 1.5, "Double:0,5"},
      {'+', Variant(StrToBcd("0,1")), Variant(StrToBcd("0,2")), "FMTBcd:0,3"},
      {'*', Variant(StrToBcd("1,5")), 3, "FMTBcd:4,5"},
      {'/', Variant(StrToBcd("1")), Variant(StrToBcd("4")), "FMTBcd:0,25"},
      {'-', big, -1, "Variant overflow"},
      {'*', big, 2, "Variant overflow"},
      {'+', Currency::FromScaled(big), Currency::FromScaled(1), "Variant overflow"},
      {'+', "abc", 1, "Could not convert variant of type (String) into type (Double)"},
      {'+', VarFromBytes("a"), VarFromBytes("b"), "Invalid variant operation"},
      {'+', VarFromObject(nullptr), 1, "Invalid variant operation"},
      {'+', VarArrayOf({1}), 1, "Invalid variant operation"},
  };
  for (const auto& c : cases) {
    String got;
    try {
      switch (c.op) {
        case '+': got = Describe(c.a + c.b); break;
        case '-': got = Describe(c.a - c.b); break;
        case '*': got = Describe(c.a * c.b); break;
        case '/': got = Describe(c.a / c.b); break;
        default: got = Describe(c.a % c.b); break;
      }
    } catch (const EVariantError& e) {
      got = e.Message();
    }
    EXPECT_EQ(got, c.expected) << Describe(c.a) << ' ' << c.op << ' ' << Describe(c.b);
  }
}

// Summaries add a column's values one after another and take their mean: no
// digit is lost past the 64-bit range or in a quotient, and the kind that came
// first keeps the road for the kinds that follow.
TEST_F(VariantTest, SummarySumsAndMeansKeepEveryDigit) {
  const Int64 big = std::numeric_limits<Int64>::max();
  const Variant bcdMax = StrToBcd("922337203685477,5807");  // NUMERIC(18,4) at its limit
  struct Case {
    const char* what;
    std::vector<Variant> values;
    String sum, mean, rounded;  // Describe() of the sum, the whole mean, the mean at the sum's places plus 4
  } cases[] = {
      {"integers", {1, 2, 4}, "Integer:7", "FMTBcd:2," + String(63, '3'),
       "FMTBcd:2,3333"},
      {"past 32 bits", {2147483647, 1}, "Int64:2147483648", "FMTBcd:1073741824", "FMTBcd:1073741824,0000"},
      {"past 64 bits", {big, big, Variant(static_cast<Int64>(1))}, "FMTBcd:18446744073709551615",
       "FMTBcd:6148914691236517205", "FMTBcd:6148914691236517205,0000"},
      {"BCD past 64 bits", {bcdMax, bcdMax, Variant(StrToBcd("-0,0001"))}, "FMTBcd:1844674407370955,1613",
       "FMTBcd:614891469123651,7204" + String(45, '3'),
       "FMTBcd:614891469123651,72043333"},
      {"currency past 64 bits", {Currency::FromScaled(big), Currency::FromScaled(1)}, "FMTBcd:922337203685477,5808",
       "FMTBcd:461168601842738,7904", "FMTBcd:461168601842738,79040000"},
      {"two places", {Variant(StrToBcd("0,05")), Variant(StrToBcd("0,10"))}, "FMTBcd:0,15", "FMTBcd:0,075",
       "FMTBcd:0,075000"},
      {"rounded half away from zero", {Variant(StrToBcd("-0,00001")), Variant(StrToBcd("-0,00002"))},
       "FMTBcd:-0,00003", "FMTBcd:-0,000015", "FMTBcd:-0,000015000"},
      {"a double after BCD", {Variant(StrToBcd("0,1")), 0.2}, "FMTBcd:0,3", "FMTBcd:0,15", "FMTBcd:0,15000"},
      {"BCD after a double", {0.5, Variant(StrToBcd("0,25"))}, "Double:0,75", "Double:0,375", "Double:0,375"},
      {"an integer after a double", {0.5, big}, "Double:9,22337203685478E18", "Double:4,61168601842739E18",
       "Double:4,61168601842739E18"},
      {"doubles", {0.1, 0.2}, "Double:0,3", "Double:0,15", "Double:0,15"},
      {"dates", {VarFromDateTime(EncodeDate(2024, 2, 1)), VarFromDateTime(1)}, "Date:02.02.2024",
       "Date:16.01.1962", "Date:16.01.1962"},
      {"a Null", {1, Null()}, "Null", "Null", "Null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Variant sum;
    for (const Variant& v : c.values) sum = VarSumAdd(sum, v);
    EXPECT_EQ(Describe(sum), c.sum);
    const Int64 count = static_cast<Int64>(c.values.size());
    EXPECT_EQ(Describe(VarSumAverage(sum, count)), c.mean);
    EXPECT_EQ(Describe(VarSumAverage(sum, count, VarSumScale(sum) + 4)), c.rounded);
  }
  EXPECT_TRUE(VarIsNull(VarSumAverage(Variant(5), 0))) << "no values, no mean";
  EXPECT_TRUE(VarIsNull(VarSumAverage(Variant(), 3)));
  EXPECT_EQ(VarSumScale(Variant(StrToBcd("1,500"))), 3);
  EXPECT_EQ(VarSumScale(Variant(Currency::FromInt(1))), 4);
  EXPECT_EQ(VarSumScale(Variant(big)), 0);
}

TEST_F(VariantTest, DivisionByZeroAndNegation) {
  EXPECT_THROW(Variant(1) / Variant(0), EZeroDivide);
  EXPECT_THROW(Variant(1.0) / Variant(0.0), EZeroDivide);
  EXPECT_THROW(Variant(Currency::FromInt(1)) / Variant(0), EZeroDivide);
  EXPECT_THROW(Variant(StrToBcd("1")) / Variant(0), EZeroDivide);
  EXPECT_THROW(Variant(1) % Variant(0), EDivByZero);
  EXPECT_EQ(Describe(Variant(std::numeric_limits<Int64>::min()) % Variant(-1)), "Int64:0");

  EXPECT_EQ(Describe(-Variant(5)), "Integer:-5");
  EXPECT_EQ(Describe(-Variant(std::numeric_limits<Integer>::min())), "Int64:2147483648");
  EXPECT_EQ(Describe(-Variant(true)), "Integer:1");
  EXPECT_EQ(Describe(-Variant("2,5")), "Double:-2,5");
  EXPECT_EQ(Describe(-Null()), "Null");
  EXPECT_EQ(Describe(-Variant(StrToBcd("1,5"))), "FMTBcd:-1,5");
  EXPECT_THROW(-Variant(std::numeric_limits<Int64>::min()), EVariantOverflowError);
  EXPECT_THROW(-VarFromBytes("a"), EVariantInvalidOpError);

  Variant sum = 1;
  sum += 2;
  sum *= "3";
  EXPECT_EQ(Describe(sum), "Double:9");
}

TEST_F(VariantTest, ComparisonTable) {
  const Int64 p53 = Int64(1) << 53;
  struct Case {
    Variant a, b;
    bool eq, lt, gt;
  } cases[] = {
      {1, 2, false, true, false},
      {2, 1, false, false, true},
      {1, 1.0, true, false, false},
      {static_cast<Byte>(200), static_cast<ShortInt>(-1), false, false, true},
      {"10", 9, false, false, true},  // numerically, not as text
      {9, "10", false, true, false},
      {"1,5", 1.5, true, false, false},
      {"9223372036854775807", std::numeric_limits<Int64>::max() - 1, false, false, true},
      {"1,5", 1, false, false, true},
      {"a", "b", false, true, false},
      {"a", "A", false, true, false},
      {"abc", "abc", true, false, false},
      {"a", u"a", true, false, false},
      {Null(), Null(), true, false, false},
      {Null(), 1, false, true, false},
      {1, Null(), false, false, true},
      {Null(), "", false, true, false},
      {Null(), Variant(), false, true, false},
      {Variant(), 0, true, false, false},
      {Variant(), "", true, false, false},
      {Variant(), Variant(), true, false, false},
      {Variant(), -1, false, false, true},
      {true, -1, true, false, false},
      {false, 0, true, false, false},
      {false, true, false, true, false},
      {"True", true, true, false, false},
      {Currency::FromInt(1), 1, true, false, false},
      {Currency::FromScaled(10001), 1, false, false, true},
      {Currency::FromScaled(5000), 0.5, true, false, false},
      {Currency::FromScaled(1000), 0.1, true, false, false},  // the float as currency
      {0.1001, Currency::FromScaled(1000), false, false, true},
      {VarFromDateTime(2), 2.0, true, false, false},
      {"01.02.2024", VarFromDateTime(EncodeDate(2024, 2, 1)), true, false, false},
      {p53 + 1, static_cast<double>(p53), false, false, true},
      {std::numeric_limits<Int64>::max(), std::numeric_limits<Int64>::max() - 1, false, false, true},
      {Variant(StrToBcd("1,50")), Variant(StrToBcd("1,5")), true, false, false},
      {Variant(StrToBcd("0,1")), 0.1, true, false, false},
      {Variant(StrToBcd("2")), 3, false, true, false},
      {Variant(StrToBcd("2")), "10", false, true, false},
      {Variant(TSQLTimeStamp{2024, 1, 1, 0, 0, 0, 1}), Variant(TSQLTimeStamp{2024, 1, 1, 0, 0, 0, 0}), false, false, true},
      {Variant(TSQLTimeStamp{1899, 12, 31, 0, 0, 0, 0}), VarFromDateTime(1), true, false, false},
      {VarFromBytes(std::string_view("a\0", 2)), VarFromBytes("a"), false, false, true},
      {VarFromBytes("\x80"), VarFromBytes("\x7f"), false, false, true},
      {VarFromBytes("abc"), "abc", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.a) + " vs " + Describe(c.b));
    EXPECT_EQ(c.a == c.b, c.eq);
    EXPECT_EQ(c.a != c.b, !c.eq);
    EXPECT_EQ(c.a < c.b, c.lt);
    EXPECT_EQ(c.a > c.b, c.gt);
    EXPECT_EQ(c.a <= c.b, c.lt || c.eq);
    EXPECT_EQ(c.a >= c.b, c.gt || c.eq);
  }
}

TEST_F(VariantTest, ComparisonRefusals) {
  EXPECT_EQ(ErrorOf([] { (void)(Variant("abc") == 1); }),
            "Could not convert variant of type (String) into type (Double)");
  EXPECT_EQ(ErrorOf([] { (void)(Variant("abc") < true); }),
            "Could not convert variant of type (String) into type (Boolean)");
  EXPECT_EQ(ErrorOf([] { (void)(VarFromBytes("a") < 1); }),
            "Could not convert variant of type (Integer) into type (Bytes)");
  EXPECT_EQ(ErrorOf([] { (void)(VarArrayOf({1}) == VarArrayOf({1})); }), "Invalid variant operation");
  TFruit fruit, other;
  EXPECT_TRUE(VarFromObject(&fruit) == VarFromObject(&fruit));
  EXPECT_FALSE(VarFromObject(&fruit) == VarFromObject(&other));
  EXPECT_FALSE(VarFromObject(&fruit) == 1);
  EXPECT_THROW((void)(VarFromObject(&fruit) < VarFromObject(&other)), EVariantInvalidOpError);
}

TEST_F(VariantTest, SameValueAndCompareValue) {
  struct Case {
    Variant a, b;
    bool same;
    TVariantRelationship rel;
  } cases[] = {
      {Variant(), Variant(), true, vrEqual},
      {Null(), Null(), true, vrEqual},
      {Null(), 1, false, vrNotEqual},
      {1, Null(), false, vrNotEqual},
      {Variant(), 0, false, vrEqual},
      {0, Variant(), false, vrEqual},
      {Variant(), Null(), false, vrNotEqual},
      {1, 1.0, true, vrEqual},
      {1, 2, false, vrLessThan},
      {"b", "a", false, vrGreaterThan},
      {"2", 2, true, vrEqual},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.a) + " vs " + Describe(c.b));
    EXPECT_EQ(VarSameValue(c.a, c.b), c.same);
    EXPECT_EQ(VarCompareValue(c.a, c.b), c.rel);
  }
  TFruit fruit;
  EXPECT_EQ(VarCompareValue(VarFromObject(&fruit), VarFromObject(&fruit)), vrEqual);
  EXPECT_EQ(VarCompareValue(VarFromObject(&fruit), VarFromObject(nullptr)), vrNotEqual);
}

TEST_F(VariantTest, SortOrderIsAStrictWeakOrderOverEveryKind) {
  TFruit f1, f2;
  const std::vector<Variant> values = {
      VarArrayOf({1, 2}),
      VarArrayOf({1}),
      VarArrayOf({"a"}),
      VarArrayOf({1, 3}),
      VarFromObject(&f1),
      VarFromObject(&f2),
      VarFromObject(nullptr),
      VarFromBytes("b"),
      VarFromBytes("a"),
      VarFromBytes(std::string_view("a\0", 2)),
      Variant("b"),
      Variant(u"a"),
      Variant("a"),
      Variant("A"),
      Variant(""),
      Variant("10"),
      Variant(std::nan("")),
      Variant(-std::numeric_limits<double>::infinity()),
      Variant(1e300),
      Variant(2),
      Variant(2.0),
      Variant(Currency::FromInt(2)),
      Variant(StrToBcd("2,00")),
      Variant(StrToBcd("-12345678901234567890123456789,5")),
      VarFromDateTime(2),
      Variant(TSQLTimeStamp{1900, 1, 1, 0, 0, 0, 0}),
      Variant(std::numeric_limits<Int64>::max()),
      Variant(std::numeric_limits<Int64>::max() - 1),
      Variant(9.2233720368547758e18),
      Variant(-1),
      Variant(0.1),
      Variant(std::nextafter(0.1, 1.0)),
      Variant(std::nextafter(0.1, 0.0)),
      Variant(0.1f),
      Variant(Currency::FromScaled(1000)),
      Variant(StrToBcd("0,1")),
      Variant(StrToBcd("0,1000000000000000055511151231257827021181583404541015625")),  // the double 0.1
      Variant(StrToBcd("0,10000000000000000555")),
      VarFromDateTime(0.1),
      Variant(true),
      Variant(false),
      Null(),
      Variant(),
  };
  auto cmp = [](const Variant& a, const Variant& b) { return VarCompareForSort(a, b); };
  for (const auto& a : values) {
    EXPECT_EQ(cmp(a, a), 0) << Describe(a);
    for (const auto& b : values) {
      EXPECT_EQ(cmp(a, b), -cmp(b, a)) << Describe(a) << " / " << Describe(b);
      for (const auto& c : values) {
        if (cmp(a, b) <= 0 && cmp(b, c) <= 0) {
          EXPECT_LE(cmp(a, c), 0) << Describe(a) << " / " << Describe(b) << " / " << Describe(c);
        }
      }
    }
  }

  std::vector<Variant> sorted = values;
  std::sort(sorted.begin(), sorted.end(), TVarSortLess());
  std::vector<String> kinds;
  for (const auto& v : sorted) {
    String k = VarIsEmpty(v) ? "E" : VarIsNull(v) ? "N" : VarType(v) == varBoolean ? "B"
               : VarIsStr(v) ? "S" : VarIsBytes(v) ? "Y" : VarIsObject(v) ? "O" : VarIsArray(v) ? "A" : "#";
    if (kinds.empty() || kinds.back() != k) kinds.push_back(k);
  }
  EXPECT_EQ(kinds, (std::vector<String>{"E", "N", "B", "#", "S", "Y", "O", "A"}));
  EXPECT_EQ(VarCompareForSort(false, true), -1);
  EXPECT_EQ(VarCompareForSort(-1, Variant(std::nan(""))), -1);  // NaN after every number
  EXPECT_EQ(VarCompareForSort("a", "b"), -1);
  EXPECT_EQ(VarCompareForSort(VarArrayOf({1}), VarArrayOf({1, 0})), -1);
  EXPECT_EQ(VarCompareForSort(2, Variant(StrToBcd("2,00"))), 0);
  // Across kinds numbers sort by their true value.
  const Variant exactTenth(StrToBcd("0,1000000000000000055511151231257827021181583404541015625"));
  EXPECT_EQ(VarCompareForSort(0.1, exactTenth), 0);
  EXPECT_EQ(VarCompareForSort(Variant(StrToBcd("0,10000000000000000555")), 0.1), -1);
  EXPECT_EQ(VarCompareForSort(Currency::FromScaled(1000), 0.1), -1);
  EXPECT_EQ(VarCompareForSort(Currency::FromScaled(1000), Variant(StrToBcd("0,1"))), 0);
  EXPECT_EQ(VarCompareForSort(std::nextafter(0.1, 0.0), Currency::FromScaled(1000)), -1);
  EXPECT_EQ(VarCompareForSort(Variant(TSQLTimeStamp{2023, 2, 29, 0, 0, 0, 0}), Variant(std::nan(""))), 0);
  TBcd damaged;
  damaged.Fraction[0] = 0xF0;
  EXPECT_EQ(VarCompareForSort(Variant(damaged), Variant(std::nan(""))), 0);
  EXPECT_EQ(VarCompareForSort(Variant(damaged), 1e300), 1);
  EXPECT_THROW(VarToStr(Variant(damaged)), EVariantTypeCastError);
  EXPECT_THROW((void)(Variant(damaged) + 1), EVariantTypeCastError);
  EXPECT_THROW((void)(Variant(damaged) == Variant(damaged)), EVariantTypeCastError);
}

TEST_F(VariantTest, ArraysOfOneAndMoreDimensions) {
  Variant a = VarArrayCreate({1, 3}, varInteger);
  EXPECT_EQ(VarType(a), varArray | varInteger);
  EXPECT_TRUE(VarIsArray(a));
  EXPECT_EQ(VarArrayDimCount(a), 1);
  EXPECT_EQ(VarArrayLowBound(a, 1), 1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 3);
  EXPECT_EQ(Describe(a.GetElement(2)), "Integer:0");
  a.PutElement(2, "7");  // converted to the element type
  EXPECT_EQ(Describe(a.GetElement(2)), "Integer:7");
  EXPECT_THROW(a.PutElement(1, Null()), EVariantTypeCastError);
  EXPECT_THROW(a.PutElement(1, "x"), EVariantTypeCastError);

  Variant grid = VarArrayCreate({0, 1, 10, 12}, varVariant);
  EXPECT_EQ(VarArrayDimCount(grid), 2);
  EXPECT_EQ(VarArrayLowBound(grid, 2), 10);
  EXPECT_EQ(VarArrayHighBound(grid, 2), 12);
  EXPECT_TRUE(VarIsEmpty(grid.GetElement({1, 11})));
  grid.PutElement({1, 11}, "x");
  grid.PutElement({0, 12}, 5);
  EXPECT_EQ(VarToStr(grid.GetElement({1, 11})), "x");
  EXPECT_EQ(VarToStr(grid.GetElement({0, 12})), "5");
  VarArrayRedim(grid, 13);  // the last dimension grows, the elements stay
  EXPECT_EQ(VarArrayHighBound(grid, 2), 13);
  EXPECT_EQ(VarToStr(grid.GetElement({1, 11})), "x");
  EXPECT_EQ(VarToStr(grid.GetElement({0, 12})), "5");
  EXPECT_TRUE(VarIsEmpty(grid.GetElement({1, 13})));
  VarArrayRedim(grid, 9);  // empty
  EXPECT_EQ(VarArrayHighBound(grid, 2), 9);
  EXPECT_THROW(grid.GetElement({0, 10}), EVariantBadIndexError);

  Variant mixed = VarArrayOf({1, "a", Null(), VarArrayOf({2})});
  EXPECT_EQ(VarType(mixed), varArray | varVariant);
  EXPECT_EQ(VarArrayLowBound(mixed, 1), 0);
  EXPECT_EQ(VarArrayHighBound(mixed, 1), 3);
  EXPECT_TRUE(VarIsNull(mixed.GetElement(2)));
  EXPECT_EQ(VarToStr(mixed.GetElement(3).GetElement(0)), "2");
  Variant none = VarArrayOf({});
  EXPECT_EQ(VarArrayHighBound(none, 1), -1);

  EXPECT_EQ(VarToStr(VarArrayCreate({0, 0}, varString).GetElement(0)), "");
  EXPECT_EQ(Describe(VarArrayCreate({0, 0}, varDate).GetElement(0)), "Date:30.12.1899");
}

TEST_F(VariantTest, ArrayRefusals) {
  Variant a = VarArrayOf({1, 2});
  const String outOfBounds = "Variant or safe array index out of bounds";
  EXPECT_EQ(ErrorOf([&] { a.GetElement(2); }), outOfBounds);
  EXPECT_EQ(ErrorOf([&] { a.GetElement(-1); }), outOfBounds);
  EXPECT_EQ(ErrorOf([&] { a.PutElement(5, 1); }), outOfBounds);
  EXPECT_EQ(ErrorOf([&] { a.GetElement({0, 0}); }), outOfBounds);
  EXPECT_EQ(ErrorOf([&] { Variant(1).GetElement(0); }), "Invalid argument");
  EXPECT_EQ(ErrorOf([&] { VarArrayLowBound(a, 2); }), "Invalid argument");
  EXPECT_EQ(ErrorOf([&] { VarArrayHighBound(Variant(1), 1); }), "Invalid argument");
  EXPECT_EQ(VarArrayDimCount(Variant(1)), 0);
  const String createError = "Error creating variant or safe array";
  EXPECT_EQ(ErrorOf([] { VarArrayCreate({5, 3}, varVariant); }), createError);
  EXPECT_EQ(ErrorOf([] { VarArrayCreate({0}, varVariant); }), createError);
  EXPECT_EQ(ErrorOf([] { VarArrayCreate({}, varVariant); }), createError);
  EXPECT_EQ(ErrorOf([] { VarArrayCreate({0, 1}, varNull); }), createError);
  EXPECT_EQ(ErrorOf([] { VarArrayCreate({0, 1}, varArray | varInteger); }), createError);
  EXPECT_EQ(ErrorOf([] { VarArrayCreate({0, 1 << 20, 0, 1 << 20}, varVariant); }), createError);
  EXPECT_EQ(ErrorOf([&] { VarArrayRedim(a, -2); }), createError);
  EXPECT_EQ(ErrorOf([] { Variant v = 1; VarArrayRedim(v, 3); }), "Invalid argument");
}

TEST_F(VariantTest, CopiesAreIndependentAndMovesEmptyTheSource) {
  Variant a = VarArrayOf({1, 2});
  Variant b = a;
  b.PutElement(0, "changed");
  EXPECT_EQ(VarToStr(a.GetElement(0)), "1");
  EXPECT_EQ(VarToStr(b.GetElement(0)), "changed");
  Variant c = a;
  VarArrayRedim(c, 5);
  EXPECT_EQ(VarArrayHighBound(a, 1), 1);

  Variant text = "abc";
  Variant moved = std::move(text);
  EXPECT_TRUE(VarIsEmpty(text));  // NOLINT: a moved-from variant is Unassigned
  EXPECT_EQ(VarToStr(moved), "abc");
  Variant& same = moved;
  moved = std::move(same);
  EXPECT_EQ(VarToStr(moved), "abc");
  moved.Clear();
  EXPECT_TRUE(VarIsEmpty(moved));
}

TEST_F(VariantTest, ObjectReferencesAreTypedAndChecked) {
  TApple apple;
  Variant v = VarFromObject(&apple);
  EXPECT_TRUE(VarIsObject(v));
  EXPECT_EQ(VarToObject<TApple>(v), &apple);
  EXPECT_EQ(VarToObject<TFruit>(v), &apple);
  EXPECT_EQ(VarToObject<TObject>(v), &apple);
  EXPECT_EQ(ErrorOf([&] { VarToObject<TStone>(v); }),
            "Could not convert variant of type (Object TApple) into type (TStone)");
  EXPECT_EQ(ErrorOf([] { VarToObject<TFruit>(Variant(12345)); }),
            "Could not convert variant of type (Integer) into type (Object)");
  EXPECT_EQ(ErrorOf([] { VarToObject<TFruit>(Null()); }),
            "Could not convert variant of type (Null) into type (Object)");
  EXPECT_EQ(VarToObject<TFruit>(VarFromObject(nullptr)), nullptr);
  EXPECT_THROW(v.AsInteger(), EVariantTypeCastError);  // never a pointer in an integer
  Variant copy = v;
  EXPECT_EQ(VarToObject<TApple>(copy), &apple);
  EXPECT_EQ(VarType(VarAsType(v, varObject)), varObject);
  EXPECT_THROW(VarAsType(Variant(1), varObject), EVariantTypeCastError);
}

TEST_F(VariantTest, ByteStringsStayByteExact) {
  String all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  Variant v = VarFromBytes(all);
  EXPECT_EQ(VarType(v), varBytes);
  EXPECT_FALSE(VarIsStr(v));
  EXPECT_EQ(VarToStr(v), all);
  TBytes bytes = v.AsBytes();
  ASSERT_EQ(bytes.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(bytes[static_cast<size_t>(i)], i);
  EXPECT_EQ(VarToStr(VarAsType(v, varString)), all);
  EXPECT_EQ(VarToStr(VarAsType(Variant("\xff\xfe"), varBytes)), "\xff\xfe");
  EXPECT_EQ(VarFromBytes(TBytes{0, 200}).AsBytes(), (TBytes{0, 200}));
  Variant copy = v;
  EXPECT_TRUE(copy == v);
  EXPECT_EQ(VarCompareForSort(VarFromBytes("\x01"), VarFromBytes("\xff")), -1);
}

TEST_F(VariantTest, BcdAndTimeStampVariants) {
  Variant bcd = VarFMTBcdCreate(StrToBcd("12,34"));
  EXPECT_EQ(VarToStr(bcd), "12,34");
  EXPECT_EQ(BcdToStr(VarToBcd(bcd)), "12,34");
  EXPECT_EQ(bcd.AsDouble(), 12.34);
  EXPECT_EQ(bcd.AsInteger(), 12);
  EXPECT_EQ(bcd.AsCurrency(), Currency::FromScaled(123400));
  EXPECT_EQ(BcdToStr(VarToBcd(Variant("0,5"))), "0,5");
  EXPECT_EQ(BcdToStr(VarToBcd(Variant(7))), "7");
  EXPECT_EQ(BcdToStr(VarToBcd(Variant(Currency::FromScaled(12345)))), "1,2345");
  EXPECT_EQ(ErrorOf([] { VarToBcd(Variant("x")); }), "Could not convert variant of type (String) into type (FMTBcd)");
  EXPECT_EQ(ErrorOf([] { VarToBcd(Variant(std::nan(""))); }),
            "Overflow while converting variant of type (Double) into type (FMTBcd)");
  EXPECT_EQ(ErrorOf([] { Variant(StrToBcd("1E20")).AsInt64(); }),
            "Overflow while converting variant of type (FMTBcd) into type (Int64)");

  const TDateTime moment = EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 123);
  Variant stamp = VarSQLTimeStampCreate(DateTimeToSQLTimeStamp(moment));
  EXPECT_EQ(VarToStr(stamp), "29.02.2024 13:45:30");
  EXPECT_DOUBLE_EQ(stamp.AsDateTime(), moment);
  EXPECT_EQ(VarToSQLTimeStamp(VarFromDateTime(moment)), (TSQLTimeStamp{2024, 2, 29, 13, 45, 30, 123}));
  EXPECT_EQ(VarToSQLTimeStamp(Variant("29.02.2024 13:45")), (TSQLTimeStamp{2024, 2, 29, 13, 45, 0, 0}));
  EXPECT_EQ(Describe(stamp + 1), "Date:01.03.2024 13:45:30");
  EXPECT_EQ(ErrorOf([] { VarToSQLTimeStamp(Variant(1e9)); }),
            "Overflow while converting variant of type (Double) into type (SQLTimeStamp)");
  EXPECT_EQ(ErrorOf([] { VarToSQLTimeStamp(Null()); }),
            "Could not convert variant of type (Null) into type (SQLTimeStamp)");
}

}  // namespace

namespace {

TEST_F(VariantTest, EveryConversionAndComparisonFailsOnlyWithAVariantError) {
  TFruit fruit;
  TBcd damaged;
  damaged.Precision = 70;
  const std::vector<Variant> values = {
      Variant(damaged), Variant(), Null(), true, false, 0, -1, std::numeric_limits<Integer>::min(), std::numeric_limits<Int64>::max(),
      std::numeric_limits<Int64>::min(), 4294967295u, static_cast<Byte>(255), 0.5, -2.5, 1e300, -1e300,
      std::numeric_limits<double>::infinity(), std::nan(""), std::numeric_limits<float>::max(),
      Currency::FromScaled(std::numeric_limits<Int64>::max()), Currency::FromScaled(std::numeric_limits<Int64>::min()),
      VarFromDateTime(1e300), VarFromDateTime(-1e12), VarFromDateTime(std::nan("")), VarFromDateTime(45000.75),
      "", " ", "abc", "1,5", "-7", "True", "01.02.2024 10:00", "1e400", "$FFFFFFFFFFFFFFFFF", u"12",
      VarFromBytes(std::string_view("\0\xff", 2)), VarFromObject(&fruit), VarFromObject(nullptr),
      Variant(StrToBcd("-123456789012345678901234567890,5")), Variant(StrToBcd("0,0001")),
      Variant(TSQLTimeStamp{2024, 2, 29, 1, 2, 3, 4}), Variant(TSQLTimeStamp{2023, 2, 29, 0, 0, 0, 0}),
      Variant(NullSQLTimeStamp), VarArrayOf({1}), VarArrayCreate({0, 1, 0, 1}, varInteger),
  };
  const TVarType types[] = {varEmpty,    varNull,     varSmallint, varInteger,  varSingle,   varDouble,
                            varCurrency, varDate,     varOleStr,   varError,    varBoolean,  varVariant,
                            varShortInt, varByte,     varWord,     varLongWord, varInt64,    varString,
                            varBytes,    varObject,   VarFMTBcd(), VarSQLTimeStamp(), varArray | varVariant, 0x0FFF};
  // The operators agree with each other wherever they answer.
  for (const auto& a : values) {
    for (const auto& b : values) {
      try {
        bool eq = a == b, lt = a < b, gt = a > b, le = a <= b;
        EXPECT_EQ(eq, b == a) << Describe(a) << " / " << Describe(b);
        EXPECT_FALSE(lt && gt) << Describe(a) << " / " << Describe(b);
        EXPECT_EQ(le, lt || eq) << Describe(a) << " / " << Describe(b);
        if (!VarIsObject(a) && !VarIsObject(b) && !(VarIsNull(a) || VarIsNull(b))) {
          EXPECT_EQ(eq, !lt && !gt) << Describe(a) << " / " << Describe(b);
        }
      } catch (const EVariantError&) {
      }
      for (char op : {'+', '-', '*', '/', '%'}) {
        try {
          switch (op) {
            case '+': (void)(a + b); break;
            case '-': (void)(a - b); break;
            case '*': (void)(a * b); break;
            case '/': (void)(a / b); break;
            default: (void)(a % b); break;
          }
        } catch (const EVariantError&) {
        } catch (const EZeroDivide&) {
        } catch (const EDivByZero&) {
        } catch (const std::exception& e) {
          ADD_FAILURE() << VarTypeAsText(VarType(a)) << ' ' << op << ' ' << VarTypeAsText(VarType(b)) << ": "
                        << e.what();
        }
      }
    }
  }
  for (const auto& v : values) {
    for (TVarType t : types) {
      try {
        Variant r = VarAsType(v, t);
        if (t != varVariant) {
          EXPECT_EQ(VarType(r), t) << VarTypeAsText(VarType(v)) << " -> " << VarTypeAsText(t);
        }
      } catch (const EVariantError&) {
      } catch (const std::exception& e) {
        ADD_FAILURE() << VarTypeAsText(VarType(v)) << " -> " << VarTypeAsText(t) << ": " << e.what();
      }
      try {
        (void)VarToStr(v);
        (void)(v == Variant(1));
        (void)(v < Variant("a"));
      } catch (const EVariantError&) {
      } catch (const std::exception& e) {
        ADD_FAILURE() << VarTypeAsText(VarType(v)) << ": " << e.what();
      }
    }
  }
}

}  // namespace
