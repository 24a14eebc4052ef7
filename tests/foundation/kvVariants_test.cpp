// Variant comparison, the extended float form, the typed stream coding and the filers.
#include "foundation/kvVariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TBytes Bytes(TMemoryStream& s) {
  const auto* p = static_cast<const Byte*>(s.Memory());
  return TBytes(p, p + s.Size());
}

TBytes Written(const Variant& v) {
  TMemoryStream s;
  StreamWriteVariant(&s, v);
  return Bytes(s);
}

Variant RoundTrip(const Variant& v) {
  TMemoryStream s;
  StreamWriteVariant(&s, v);
  s.SetPosition(0);
  Variant back = StreamReadVariant(&s);
  EXPECT_EQ(s.Position(), s.Size());
  return back;
}

int SignOf(int v) { return (v > 0) - (v < 0); }

}  // namespace

TEST(VarCompareEx, OrdersNullFirstAndArraysAfterScalars) {
  struct Case {
    Variant a, b;
    int sign;
  };
  const Case cases[] = {
      {Variant::Null(), Variant(1), -1},
      {Variant(1), Variant::Null(), 1},
      {Variant::Null(), Variant::Null(), 0},
      {Variant(1), Variant(2), -1},
      {Variant(2), Variant(1), 1},
      {Variant(2), Variant(2.0), 0},
      {Variant("a"), Variant("b"), -1},
      {VarArrayOf({1}), Variant(5), 1},
      {Variant(5), VarArrayOf({1}), -1},
      {VarArrayOf({1, 2}), VarArrayOf({1, 2}), 0},
      {VarArrayOf({1, 3}), VarArrayOf({1, 2}), 1},
      {VarArrayOf({Variant::Null(), 2}), VarArrayOf({1, 2}), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(SignOf(VarCompareEx(c.a, c.b)), c.sign);
  // Different lengths answer the difference of the high bounds.
  EXPECT_EQ(VarCompareEx(VarArrayOf({1, 2, 3}), VarArrayOf({9})), 2);
  EXPECT_EQ(VarCompareEx(VarArrayOf({9}), VarArrayOf({1, 2, 3})), -2);
  // A comparison the platform refuses answers -1 instead of raising.
  EXPECT_EQ(VarCompareEx(Variant("abc"), Variant(1)), -1);
}

TEST(VarCompareEx, HelpersAndArrays) {
  EXPECT_TRUE(VarIsNullOrEmptyString(Variant::Null()));
  EXPECT_TRUE(VarIsNullOrEmptyString(Variant("")));
  EXPECT_FALSE(VarIsNullOrEmptyString(Variant(" ")));
  EXPECT_FALSE(VarIsNullOrEmptyString(Variant(0)));
  EXPECT_TRUE(VarIsDateTime(VarFromDateTime(1.5)));
  EXPECT_TRUE(VarIsDateTime(VarSQLTimeStampCreate(TSQLTimeStamp{2000, 1, 1, 0, 0, 0, 0})));
  EXPECT_FALSE(VarIsDateTime(Variant(1.5)));
  EXPECT_TRUE(IsCurrencyVarType(varCurrency));
  EXPECT_TRUE(IsCurrencyVarType(VarFMTBcd()));
  EXPECT_TRUE(VariantsEqual(Variant(true), Variant("True")));
  EXPECT_TRUE(VarIsEqualByCompare(Variant(3), Variant(3.0)));

  Variant a = VarArrayOfOne(Variant(7));
  EXPECT_EQ(VarArrayHighBound(a, 1), 0);
  VarArrayAppend(a, Variant("x"));
  ASSERT_EQ(VarArrayHighBound(a, 1), 1);
  EXPECT_EQ(a.GetElement(0).AsInteger(), 7);
  EXPECT_EQ(a.GetElement(1).AsString(), "x");
  const Variant two = VarArrayOfTwo(Variant(1), Variant(2));
  EXPECT_EQ(VarArrayLowBound(two, 1), 0);
  EXPECT_EQ(VarArrayHighBound(two, 1), 1);
}

TEST(ExtendedForm, KnownBitPatterns) {
  struct Case {
    double value;
    TkvExtendedBytes bytes;
  };
  const double minDenormal = std::numeric_limits<double>::denorm_min();
  const Case cases[] = {
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00}},
      {-0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80}},
      {1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {-2.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
      {0.75, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFE, 0x3F}},
      // 2^-1074: a normal extended with exponent 16383 - 1074.
      {minDenormal, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B}},
      {std::numeric_limits<double>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
      {-std::numeric_limits<double>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DoubleToExtendedBytes(c.value), c.bytes) << c.value;
    const double back = ExtendedBytesToDouble(c.bytes);
    EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    EXPECT_EQ(back, c.value);
  }
}

TEST(ExtendedForm, RoundTripsEveryKindOfDouble) {
  const double values[] = {1e-310, -4.9e-324, 2.2250738585072014e-308, 2.2250738585072009e-308,
                           std::numeric_limits<double>::max(), -123.456, 1.0 / 3.0, 6.02214076e23};
  for (double v : values) EXPECT_EQ(ExtendedBytesToDouble(DoubleToExtendedBytes(v)), v) << v;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TkvExtendedBytes nanBytes = DoubleToExtendedBytes(nan);
  EXPECT_EQ(nanBytes[9] & 0x7F, 0x7F);
  EXPECT_EQ(nanBytes[8], 0xFF);
  EXPECT_TRUE(std::isnan(ExtendedBytesToDouble(nanBytes)));
}

TEST(ExtendedForm, NarrowsWhatADoubleCannotHold) {
  // Beyond the double range: infinity; an extended denormal: zero.
  EXPECT_TRUE(std::isinf(ExtendedBytesToDouble({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x7F})));
  EXPECT_EQ(ExtendedBytesToDouble({1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00}), 0.0);
  // 1 + 2^-53 lies halfway between 1 and the next double: ties go to even (1).
  EXPECT_EQ(ExtendedBytesToDouble({0, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}), 1.0);
  // 1 + 3 * 2^-53 rounds up to 1 + 2^-51.
  EXPECT_EQ(ExtendedBytesToDouble({0, 0x0C, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}), 1.0 + std::ldexp(1.0, -51));
  // An extended that rounds into the smallest double denormal.
  EXPECT_EQ(ExtendedBytesToDouble({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xCC, 0x3B}), std::numeric_limits<double>::denorm_min());
}

TEST(TypedStream, IntegerAndStringCodesBySize) {
  struct Case {
    Variant value;
    TBytes bytes;
  };
  const Case cases[] = {
      {Variant(100), {2, 100}},
      {Variant(200), {3, 200, 0}},
      {Variant(-129), {3, 0x7F, 0xFF}},
      {Variant(70000), {4, 0x70, 0x11, 0x01, 0x00}},
      {Variant(2147483648LL), {19, 0, 0, 0, 0x80, 0, 0, 0, 0}},
      {Variant::Null(), {0}},
      {Variant::Unassigned(), {13}},
      {Variant(true), {9}},
      {Variant(false), {8}},
      {Variant(1.0), {5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {Variant(Currency::FromScaled(15000)), {16, 0x98, 0x3A, 0, 0, 0, 0, 0, 0}},
      {Variant("ab"), {6, 2, 'a', 'b'}},
      {Variant(u"\u00e4"), {18, 1, 0, 0, 0, 0xE4, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.value), c.bytes) << VarToStr(c.value);
  EXPECT_EQ(Written(Variant(String(255, 'x')))[0], 6);
  const TBytes long256 = Written(Variant(String(256, 'x')));
  EXPECT_EQ(long256[0], 12);
  EXPECT_EQ(long256.size(), 1u + 4u + 256u);
}

TEST(TypedStream, VariantsRoundTrip) {
  const Variant back = RoundTrip(VarArrayOf({1, "a", Variant::Null()}));
  ASSERT_TRUE(VarIsArray(back));
  EXPECT_EQ(VarArrayLowBound(back, 1), 0);
  ASSERT_EQ(VarArrayHighBound(back, 1), 2);
  EXPECT_EQ(back.GetElement(0).AsInteger(), 1);
  EXPECT_EQ(back.GetElement(1).AsString(), "a");
  EXPECT_TRUE(VarIsNull(back.GetElement(2)));

  EXPECT_EQ(VarType(RoundTrip(Variant(static_cast<short>(-5)))), varShortInt);
  EXPECT_EQ(VarType(RoundTrip(Variant(1234567890123LL))), varInt64);
  EXPECT_EQ(RoundTrip(Variant(-0.1)).AsDouble(), -0.1);
  EXPECT_EQ(VarType(RoundTrip(VarFromDateTime(36526.25))), varDate);
  EXPECT_EQ(RoundTrip(VarFromDateTime(36526.25)).AsDateTime(), 36526.25);
  EXPECT_EQ(RoundTrip(Variant(2.5f)).AsSingle(), 2.5f);
  EXPECT_EQ(RoundTrip(Variant(Currency::FromScaled(-7))).AsCurrency().Value, -7);
  // Characters beyond one 16-bit unit travel as their surrogate pair.
  const WideString wide = u"a\U0001F600";
  EXPECT_EQ(RoundTrip(Variant(wide)).AsWideString(), wide);
  // A time stamp is written as a date.
  const Variant stamp = VarSQLTimeStampCreate(TSQLTimeStamp{2000, 1, 1, 6, 0, 0, 0});
  EXPECT_EQ(VarType(RoundTrip(stamp)), varDate);
  // A two-dimensional array cannot be written.
  TMemoryStream s;
  EXPECT_THROW(StreamWriteVariant(&s, VarArrayCreate({0, 1, 0, 1}, varVariant)), EWriteError);
}

TEST(TypedStream, FixedSizeRoutines) {
  TMemoryStream s;
  StreamWriteBoolean(&s, true);
  StreamWriteByte(&s, 0xAB);
  StreamWriteSmallInt(&s, -2);
  StreamWriteWord(&s, 65535);
  StreamWriteInteger(&s, -2000000000);
  StreamWriteLargeInt(&s, INT64_MIN);
  StreamWriteFloat(&s, 3.25);
  StreamWriteCurrency(&s, Currency::FromScaled(123456789));
  StreamWriteDateTime(&s, 45000.5);
  StreamWriteAnsiString(&s, "Grüße");
  StreamWriteWideString(&s, u"Gr\u00fc\u00dfe");
  EXPECT_EQ(s.Size(), 1 + 1 + 2 + 2 + 4 + 8 + 10 + 8 + 8 + (4 + 7) + (4 + 10));
  s.SetPosition(0);
  EXPECT_TRUE(StreamReadBoolean(&s));
  EXPECT_EQ(StreamReadByte(&s), 0xAB);
  EXPECT_EQ(StreamReadSmallInt(&s), -2);
  EXPECT_EQ(StreamReadWord(&s), 65535);
  EXPECT_EQ(StreamReadInteger(&s), -2000000000);
  EXPECT_EQ(StreamReadLargeInt(&s), INT64_MIN);
  EXPECT_EQ(StreamReadFloat(&s), 3.25);
  EXPECT_EQ(StreamReadCurrency(&s).Value, 123456789);
  EXPECT_EQ(StreamReadDateTime(&s), 45000.5);
  EXPECT_EQ(StreamReadAnsiString(&s), "Grüße");
  EXPECT_EQ(StreamReadWideString(&s), u"Gr\u00fc\u00dfe");
}

TEST(TypedStream, TruncatedAndDamagedStreamsAreRefused) {
  auto reading = [](const TBytes& bytes, auto read) {
    TReadOnlyMemoryStream s(bytes);
    read(&s);
  };
  // A length larger than the rest of the stream is refused before anything is allocated.
  EXPECT_THROW(reading({0xE8, 0x03, 0, 0, 'a', 'b', 'c'}, [](TStream* s) { StreamReadAnsiString(s); }), EReadError);
  EXPECT_THROW(reading({0xFF, 0xFF, 0xFF, 0x7F}, [](TStream* s) { StreamReadAnsiString(s); }), EReadError);
  EXPECT_THROW(reading({0xFF, 0xFF, 0xFF, 0xFF}, [](TStream* s) { StreamReadAnsiString(s); }), EReadError);
  EXPECT_THROW(reading({2, 0, 0, 0, 'a', 0}, [](TStream* s) { StreamReadWideString(s); }), EReadError);
  EXPECT_THROW(reading({6, 5, 'a'}, [](TStream* s) { StreamReadVariant(s); }), EReadError);
  EXPECT_THROW(reading({1, 4, 0xFF, 0xFF, 0xFF, 0x0F, 0}, [](TStream* s) { StreamReadVariant(s); }), EReadError);
  EXPECT_THROW(reading({1, 2, 0xFF}, [](TStream* s) { StreamReadVariant(s); }), EReadError);
  EXPECT_THROW(reading({1, 0, 0}, [](TStream* s) { StreamReadVariant(s); }), EReadError);
  EXPECT_THROW(reading({5, 0, 0, 0}, [](TStream* s) { StreamReadVariant(s); }), EReadError);
  EXPECT_THROW(reading({0x01, 0x02}, [](TStream* s) { StreamReadInteger(s); }), EReadError);
  EXPECT_THROW(reading({}, [](TStream* s) { StreamReadVariant(s); }), EReadError);
  // Codes that name no value.
  for (Byte code : {7, 10, 11, 14, 20, 200})
    EXPECT_THROW(reading({code, 0, 0, 0, 0}, [](TStream* s) { StreamReadVariant(s); }), EReadError) << int(code);
  // Lists nested without end do not exhaust the stack.
  TBytes nested;
  for (int i = 0; i < 100000; ++i) {
    nested.push_back(1);
    nested.push_back(2);
    nested.push_back(1);
  }
  EXPECT_THROW(reading(nested, [](TStream* s) { StreamReadVariant(s); }), EReadError);
}

TEST(TypedStream, ReaderAndWriter) {
  TMemoryStream s;
  TkvWriter writer(&s);
  writer.WriteInteger(-7);
  writer.WriteString("Hallo");
  EXPECT_EQ(Bytes(s), (TBytes{0xF9, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0, 'H', 'a', 'l', 'l', 'o'}));
  s.SetPosition(0);
  TkvReader reader(&s);
  EXPECT_EQ(reader.Stream(), &s);
  EXPECT_EQ(reader.ReadInteger(), -7);
  EXPECT_EQ(reader.ReadString(), "Hallo");
  EXPECT_THROW(reader.ReadInteger(), EReadError);
}

TEST(TypedStream, RandomBytesNeverReadOutsideTheStream) {
  // Damaged streams must end in a read error or a value, never in a crash or
  // an allocation the stream cannot back.
  std::uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<Byte>(seed >> 24);
  };
  const TBytes valid = [] {
    TMemoryStream s;
    StreamWriteVariant(&s, VarArrayOf({1, "abc", 2.5, VarArrayOf({Variant(u"w"), Variant::Null()}), true}));
    return Bytes(s);
  }();
  for (int round = 0; round < 5000; ++round) {
    TBytes bytes = valid;
    if (round % 2 == 0) {
      bytes[next() % bytes.size()] = next();  // one damaged byte
      bytes.resize(bytes.size() - next() % 4);
    } else {
      bytes.resize(next() % 24);
      for (Byte& b : bytes) b = next() % 24;  // mostly valid codes
    }
    TReadOnlyMemoryStream s(bytes);
    try {
      StreamReadVariant(&s);
    } catch (const EReadError&) {
    } catch (const EVariantError&) {
    }
    EXPECT_LE(s.Position(), s.Size());
  }
}
