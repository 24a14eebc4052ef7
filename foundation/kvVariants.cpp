// Variant comparison, variant-array helpers and the typed stream coding.
#include "foundation/kvVariants.h"

#include "foundation/kvDataConsts.h"

#include <bit>
#include <cstring>

// Variant comparison ---------------------------------------------------------

int VarCompareEx(const Variant& V1, const Variant& V2) {
  if (VarIsArray(V1) || VarIsArray(V2)) return CompareVariantArrays(V1, V2);
  try {
    if (V1 == V2) return 0;
    if (VarIsNull(V1)) return -1;
    if (VarIsNull(V2)) return 1;
    return V1 > V2 ? 1 : -1;
  } catch (const EVariantError&) {
    return -1;
  }
}

int CompareVariantArrays(const Variant& V1, const Variant& V2) {
  const bool array1 = VarIsArray(V1);
  const bool array2 = VarIsArray(V2);
  if (array1 && !array2) return 1;
  if (!array1 && array2) return -1;
  if (!array1) return VarCompareEx(V1, V2);
  const int high1 = VarArrayHighBound(V1, 1);
  const int high2 = VarArrayHighBound(V2, 1);
  if (high1 != high2) return high1 - high2;
  for (int i = 0; i <= high1; ++i) {
    const int result = VarCompareEx(V1.GetElement(i), V2.GetElement(i));
    if (result != 0) return result;
  }
  return 0;
}

bool VariantsEqual(const Variant& V1, const Variant& V2) {
  const bool boolean1 = VarType(V1) == varBoolean;
  const bool boolean2 = VarType(V2) == varBoolean;
  if (VarIsNull(V1) || VarIsNull(V2) || (!boolean1 && !boolean2)) return VarCompareEx(V1, V2) == 0;
  try {
    return VarToStr(V1) == VarToStr(V2);
  } catch (const EVariantError&) {
    return false;
  }
}

bool VarIsEqualByCompare(const Variant& V1, const Variant& V2) { return VarCompareEx(V1, V2) == 0; }

bool IsDateTimeVarType(TVarType VType) { return VType == varDate || VType == VarSQLTimeStamp(); }

bool VarIsDateTime(const Variant& V) { return IsDateTimeVarType(VarType(V) & ~varByRef); }

bool VarIsNumericEx(const Variant& V) { return VarIsNumeric(V) || VarIsFMTBcd(V); }

bool IsCurrencyVarType(TVarType VType) { return VType == varCurrency || VType == VarFMTBcd(); }

bool VarIsNullOrEmptyString(const Variant& V) {
  return VarIsNull(V) || (VarIsStr(V) && VarToStr(V).empty());
}

// Variant arrays -------------------------------------------------------------

Variant VarArrayOfOne(const Variant& V) { return VarArrayOf({V}); }

Variant VarArrayOfTwo(const Variant& V1, const Variant& V2) { return VarArrayOf({V1, V2}); }

void VarArrayAppend(Variant& A, const Variant& V) {
  const int high = VarArrayHighBound(A, 1) + 1;
  Variant copy = A;
  VarArrayRedim(copy, high);
  copy.PutElement(high, V);
  A = std::move(copy);
}

// The 80-bit extended form ----------------------------------------------------

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;

// Value >> Shift rounded half to even; Shift may exceed the width.
UInt64 ShiftRoundEven(UInt64 Value, int Shift) {
  if (Shift <= 0) return Value;
  if (Shift > 64) return 0;
  const UInt64 kept = Shift == 64 ? 0 : Value >> Shift;
  const UInt64 rest = Shift == 64 ? Value : Value & ((UInt64{1} << Shift) - 1);
  const UInt64 half = UInt64{1} << (Shift - 1);
  if (rest > half || (rest == half && (kept & 1))) return kept + 1;
  return kept;
}

}  // namespace

TkvExtendedBytes DoubleToExtendedBytes(double Value) {
  const UInt64 bits = std::bit_cast<UInt64>(Value);
  const bool negative = (bits >> 63) != 0;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const UInt64 fraction = bits & ((UInt64{1} << 52) - 1);
  int outExponent = 0;
  UInt64 mantissa = 0;
  if (exponent == 0x7FF) {
    outExponent = 0x7FFF;
    mantissa = (UInt64{1} << 63) | (fraction << 11);
  } else if (exponent == 0 && fraction == 0) {
    outExponent = 0;
    mantissa = 0;
  } else if (exponent == 0) {
    // A denormal double is a normal extended: normalise its highest set bit.
    const int top = 63 - std::countl_zero(fraction);
    outExponent = top - 1074 + kExtendedBias;
    mantissa = fraction << (63 - top);
  } else {
    outExponent = exponent - kDoubleBias + kExtendedBias;
    mantissa = (UInt64{1} << 63) | (fraction << 11);
  }
  TkvExtendedBytes out{};
  for (int i = 0; i < 8; ++i) out[i] = static_cast<Byte>(mantissa >> (8 * i));
  const unsigned signExponent = (negative ? 0x8000u : 0u) | static_cast<unsigned>(outExponent);
  out[8] = static_cast<Byte>(signExponent);
  out[9] = static_cast<Byte>(signExponent >> 8);
  return out;
}

double ExtendedBytesToDouble(const TkvExtendedBytes& Bytes) {
  UInt64 mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= UInt64{Bytes[i]} << (8 * i);
  const unsigned signExponent = Bytes[8] | (unsigned{Bytes[9]} << 8);
  const UInt64 sign = UInt64{(signExponent >> 15) & 1} << 63;
  int exponent = static_cast<int>(signExponent & 0x7FFF);
  if (exponent == 0x7FFF) {
    const UInt64 fraction = mantissa & ~(UInt64{1} << 63);
    if (fraction == 0) return std::bit_cast<double>(sign | (UInt64{0x7FF} << 52));
    UInt64 payload = fraction >> 11;
    if (payload == 0) payload = UInt64{1} << 51;  // keep it a NaN
    return std::bit_cast<double>(sign | (UInt64{0x7FF} << 52) | payload);
  }
  if (mantissa == 0) return std::bit_cast<double>(sign);
  // Extended denormals (and unnormals) carry no implicit bit: normalise.
  if (exponent == 0) exponent = 1;
  const int lead = std::countl_zero(mantissa);
  mantissa <<= lead;
  exponent -= lead;
  int unbiased = exponent - kExtendedBias;
  if (unbiased > kDoubleBias) return std::bit_cast<double>(sign | (UInt64{0x7FF} << 52));
  if (unbiased >= -1022) {
    UInt64 rounded = ShiftRoundEven(mantissa, 11);
    if (rounded >> 53) {
      rounded >>= 1;
      ++unbiased;
      if (unbiased > kDoubleBias) return std::bit_cast<double>(sign | (UInt64{0x7FF} << 52));
    }
    const UInt64 biased = static_cast<UInt64>(unbiased + kDoubleBias);
    return std::bit_cast<double>(sign | (biased << 52) | (rounded & ((UInt64{1} << 52) - 1)));
  }
  // Below the normal range: the result is a denormal (or rounds up to the
  // smallest normal, which the same bit pattern expresses).
  const int shift = 11 + (-1022 - unbiased);
  const UInt64 rounded = ShiftRoundEven(mantissa, shift);
  return std::bit_cast<double>(sign | rounded);
}

// Typed stream values ----------------------------------------------------------

namespace {

template <class T>
T ReadLittle(TStream* Stream) {
  Byte raw[sizeof(T)];
  Stream->ReadBuffer(raw, sizeof(T));
  std::make_unsigned_t<T> value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<std::make_unsigned_t<T>>(raw[i]) << (8 * i);
  return static_cast<T>(value);
}

template <class T>
void WriteLittle(TStream* Stream, T Value) {
  const auto value = static_cast<std::make_unsigned_t<T>>(Value);
  Byte raw[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) raw[i] = static_cast<Byte>(value >> (8 * i));
  Stream->WriteBuffer(raw, sizeof(T));
}

[[noreturn]] void ReadError() { throw EReadError(kvSStreamReadError); }
[[noreturn]] void WriteError() { throw EWriteError(kvSStreamWriteError); }

// A length read from the stream must fit into what is left of it.
void CheckRemaining(TStream* Stream, Int64 Count, Int64 UnitSize) {
  if (Count < 0) ReadError();
  const Int64 remaining = Stream->Size() - Stream->Position();
  if (remaining < 0 || Count > remaining / UnitSize) ReadError();
}

String ReadChars(TStream* Stream, Int64 Count) {
  CheckRemaining(Stream, Count, 1);
  String text(static_cast<size_t>(Count), '\0');
  if (Count > 0) Stream->ReadBuffer(text.data(), Count);
  return text;
}

// Value codes, numbered as the platform's streaming value types (the filer
// knows fewer of them).
enum : Byte {
  kvaNull = 0,
  kvaList = 1,
  kvaInt8 = 2,
  kvaInt16 = 3,
  kvaInt32 = 4,
  kvaExtended = 5,
  kvaString = 6,
  kvaFalse = 8,
  kvaTrue = 9,
  kvaLString = 12,
  kvaNil = 13,
  kvaSingle = 15,
  kvaCurrency = 16,
  kvaDate = 17,
  kvaWString = 18,
  kvaInt64 = 19,
};

void WriteIntegerValue(TStream* Stream, Int64 Value) {
  if (Value >= -128 && Value <= 127) {
    StreamWriteByte(Stream, kvaInt8);
    WriteLittle<std::int8_t>(Stream, static_cast<std::int8_t>(Value));
  } else if (Value >= -32768 && Value <= 32767) {
    StreamWriteByte(Stream, kvaInt16);
    WriteLittle<Smallint>(Stream, static_cast<Smallint>(Value));
  } else if (Value < INT32_MIN || Value > INT32_MAX) {
    StreamWriteByte(Stream, kvaInt64);
    WriteLittle<Int64>(Stream, Value);
  } else {
    StreamWriteByte(Stream, kvaInt32);
    WriteLittle<Integer>(Stream, static_cast<Integer>(Value));
  }
}

void WriteStringValue(TStream* Stream, const String& Text) {
  if (Text.size() > 255) {
    StreamWriteByte(Stream, kvaLString);
    StreamWriteAnsiString(Stream, Text);
  } else {
    StreamWriteByte(Stream, kvaString);
    StreamWriteByte(Stream, static_cast<Byte>(Text.size()));
    Stream->WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
  }
}

Int64 ReadCount(TStream* Stream) {
  switch (StreamReadByte(Stream)) {
    case kvaInt8: return ReadLittle<std::int8_t>(Stream);
    case kvaInt16: return ReadLittle<Smallint>(Stream);
    case kvaInt32: return ReadLittle<Integer>(Stream);
    case kvaInt64: return ReadLittle<Int64>(Stream);
    default: ReadError();
  }
}

// Nested lists recurse; a stream cannot make the reader nest without bound.
constexpr int kMaxListNesting = 64;

Variant ReadVariantValue(TStream* Stream, int Depth) {
  switch (StreamReadByte(Stream)) {
    case kvaNull: return Variant::Null();
    case kvaList: {
      if (Depth >= kMaxListNesting) ReadError();
      const Int64 count = ReadCount(Stream);
      CheckRemaining(Stream, count, 1);  // every element takes at least its code byte
      Variant array = VarArrayCreate({0, static_cast<int>(count) - 1}, varVariant);
      for (int i = 0; i < count; ++i) array.PutElement(i, ReadVariantValue(Stream, Depth + 1));
      return array;
    }
    case kvaInt8: return Variant(static_cast<signed char>(ReadLittle<std::int8_t>(Stream)));
    case kvaInt16: return Variant(static_cast<short>(ReadLittle<Smallint>(Stream)));
    case kvaInt32: return Variant(static_cast<int>(ReadLittle<Integer>(Stream)));
    case kvaExtended: return Variant(StreamReadFloat(Stream));
    case kvaString: return Variant(ReadChars(Stream, StreamReadByte(Stream)));
    case kvaFalse: return Variant(false);
    case kvaTrue: return Variant(true);
    case kvaLString: return Variant(StreamReadAnsiString(Stream));
    case kvaNil: return Variant::Unassigned();
    case kvaSingle: return Variant(std::bit_cast<float>(ReadLittle<std::uint32_t>(Stream)));
    case kvaCurrency: return Variant(StreamReadCurrency(Stream));
    case kvaDate: return VarFromDateTime(StreamReadDateTime(Stream));
    case kvaWString: return Variant(StreamReadWideString(Stream));
    case kvaInt64: return Variant(static_cast<long long>(ReadLittle<Int64>(Stream)));
    default: ReadError();
  }
}

}  // namespace

bool StreamReadBoolean(TStream* Stream) { return StreamReadByte(Stream) != 0; }
void StreamWriteBoolean(TStream* Stream, bool Value) { StreamWriteByte(Stream, Value ? 1 : 0); }

Byte StreamReadByte(TStream* Stream) {
  Byte value = 0;
  Stream->ReadBuffer(&value, 1);
  return value;
}
void StreamWriteByte(TStream* Stream, Byte Value) { Stream->WriteBuffer(&Value, 1); }

Smallint StreamReadSmallInt(TStream* Stream) { return ReadLittle<Smallint>(Stream); }
void StreamWriteSmallInt(TStream* Stream, Smallint Value) { WriteLittle(Stream, Value); }

Word StreamReadWord(TStream* Stream) { return static_cast<Word>(StreamReadSmallInt(Stream)); }
void StreamWriteWord(TStream* Stream, Word Value) { StreamWriteSmallInt(Stream, static_cast<Smallint>(Value)); }

Integer StreamReadInteger(TStream* Stream) { return ReadLittle<Integer>(Stream); }
void StreamWriteInteger(TStream* Stream, Integer Value) { WriteLittle(Stream, Value); }

Int64 StreamReadLargeInt(TStream* Stream) { return ReadLittle<Int64>(Stream); }
void StreamWriteLargeInt(TStream* Stream, Int64 Value) { WriteLittle(Stream, Value); }

TkvExtendedBytes StreamReadExtended(TStream* Stream) {
  TkvExtendedBytes bytes{};
  Stream->ReadBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  return bytes;
}
void StreamWriteExtended(TStream* Stream, double Value) {
  const TkvExtendedBytes bytes = DoubleToExtendedBytes(Value);
  Stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

double StreamReadFloat(TStream* Stream) { return ExtendedBytesToDouble(StreamReadExtended(Stream)); }
void StreamWriteFloat(TStream* Stream, double Value) { StreamWriteExtended(Stream, Value); }

Currency StreamReadCurrency(TStream* Stream) { return Currency::FromScaled(ReadLittle<Int64>(Stream)); }
void StreamWriteCurrency(TStream* Stream, Currency Value) { WriteLittle<Int64>(Stream, Value.Value); }

TDateTime StreamReadDateTime(TStream* Stream) { return std::bit_cast<double>(ReadLittle<UInt64>(Stream)); }
void StreamWriteDateTime(TStream* Stream, TDateTime Value) { WriteLittle<UInt64>(Stream, std::bit_cast<UInt64>(Value)); }

String StreamReadAnsiString(TStream* Stream) { return ReadChars(Stream, StreamReadInteger(Stream)); }
void StreamReadAnsiString(TStream* Stream, String& Text) { Text = StreamReadAnsiString(Stream); }
void StreamWriteAnsiString(TStream* Stream, const String& Text) {
  if (Text.size() > static_cast<size_t>(INT32_MAX)) WriteError();
  StreamWriteInteger(Stream, static_cast<Integer>(Text.size()));
  if (!Text.empty()) Stream->WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
}

WideString StreamReadWideString(TStream* Stream) {
  const Integer count = StreamReadInteger(Stream);
  CheckRemaining(Stream, count, 2);
  WideString text(static_cast<size_t>(count), u'\0');
  for (Integer i = 0; i < count; ++i) text[static_cast<size_t>(i)] = static_cast<char16_t>(ReadLittle<Word>(Stream));
  return text;
}
void StreamReadWideString(TStream* Stream, WideString& Text) { Text = StreamReadWideString(Stream); }
void StreamWriteWideString(TStream* Stream, const WideString& Text) {
  if (Text.size() > static_cast<size_t>(INT32_MAX / 2)) WriteError();
  StreamWriteInteger(Stream, static_cast<Integer>(Text.size()));
  for (char16_t unit : Text) WriteLittle<Word>(Stream, static_cast<Word>(unit));
}

Variant StreamReadVariant(TStream* Stream) { return ReadVariantValue(Stream, 0); }
void StreamReadVariant(TStream* Stream, Variant& Value) { Value = StreamReadVariant(Stream); }

void StreamWriteVariant(TStream* Stream, const Variant& Value) {
  if (VarIsArray(Value)) {
    if (VarArrayDimCount(Value) != 1) WriteError();
    const int low = VarArrayLowBound(Value, 1);
    const int high = VarArrayHighBound(Value, 1);
    StreamWriteByte(Stream, kvaList);
    WriteIntegerValue(Stream, static_cast<Int64>(high) - low + 1);
    for (int i = low; i <= high; ++i) StreamWriteVariant(Stream, Value.GetElement(i));
    return;
  }
  const TVarType type = VarType(Value) & ~varByRef;
  switch (type) {
    case varEmpty: StreamWriteByte(Stream, kvaNil); return;
    case varNull: StreamWriteByte(Stream, kvaNull); return;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: WriteIntegerValue(Stream, Value.AsInt64()); return;
    case varSingle:
      StreamWriteByte(Stream, kvaSingle);
      WriteLittle<std::uint32_t>(Stream, std::bit_cast<std::uint32_t>(Value.AsSingle()));
      return;
    case varDouble:
      StreamWriteByte(Stream, kvaExtended);
      StreamWriteExtended(Stream, Value.AsDouble());
      return;
    case varCurrency:
      StreamWriteByte(Stream, kvaCurrency);
      StreamWriteCurrency(Stream, Value.AsCurrency());
      return;
    case varDate:
      StreamWriteByte(Stream, kvaDate);
      StreamWriteDateTime(Stream, Value.AsDateTime());
      return;
    case varOleStr:
      StreamWriteByte(Stream, kvaWString);
      StreamWriteWideString(Stream, Value.AsWideString());
      return;
    case varBoolean: StreamWriteByte(Stream, Value.AsBoolean() ? kvaTrue : kvaFalse); return;
    case varString: WriteStringValue(Stream, Value.AsString()); return;
    default: break;
  }
  if (type == VarSQLTimeStamp()) {
    StreamWriteByte(Stream, kvaDate);
    StreamWriteDateTime(Stream, VarToDateTime(Value));
    return;
  }
  String text;
  try {
    text = Value.AsString();
  } catch (const EVariantError&) {
    WriteError();
  }
  WriteStringValue(Stream, text);
}

// Filers -------------------------------------------------------------------

IMPLEMENT_CLASS(TkvFiler)
IMPLEMENT_CLASS(TkvReader)
IMPLEMENT_CLASS(TkvWriter)

Integer TkvReader::ReadInteger() { return StreamReadInteger(Stream()); }
String TkvReader::ReadString() { return StreamReadAnsiString(Stream()); }
void TkvWriter::WriteInteger(Integer Value) { StreamWriteInteger(Stream(), Value); }
void TkvWriter::WriteString(const String& Value) { StreamWriteAnsiString(Stream(), Value); }
