// Variant comparison (nulls, arrays, Booleans), small variant-array helpers, the
// binary coding of typed values on a stream (fixed-size integers, the 10-byte
// extended float, currency, date-times, strings, whole variants) and the filer
// objects that read and write through it. All multi-byte values are
// little-endian; lengths and counts read from a stream are checked against the
// bytes that remain before anything is allocated.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"

#include <array>

// Variant comparison ---------------------------------------------------------

// < 0, 0 or > 0 as V1 orders before, equal to or after V2. Null orders first;
// an array orders after a non-array; a variant error of the comparison answers -1.
int VarCompareEx(const Variant& V1, const Variant& V2);
// Two arrays: the difference of their high bounds, else the first element
// difference; one array against a scalar: the array orders after.
int CompareVariantArrays(const Variant& V1, const Variant& V2);
bool VariantsEqual(const Variant& V1, const Variant& V2);
bool VarIsEqualByCompare(const Variant& V1, const Variant& V2);

bool IsDateTimeVarType(TVarType VType);
bool VarIsDateTime(const Variant& V);
bool VarIsNumericEx(const Variant& V);
bool IsCurrencyVarType(TVarType VType);
bool VarIsNullOrEmptyString(const Variant& V);

// Variant arrays -------------------------------------------------------------

Variant VarArrayOfOne(const Variant& V);
Variant VarArrayOfTwo(const Variant& V1, const Variant& V2);
// A (one dimension, low bound 0) becomes a copy one element longer with V last.
void VarArrayAppend(Variant& A, const Variant& V);

// The 80-bit extended stream form ---------------------------------------------

using TkvExtendedBytes = std::array<Byte, 10>;

// Bit-exact for every double, zero, denormals, infinities and NaN included.
TkvExtendedBytes DoubleToExtendedBytes(double Value);
// Rounds half to even; values beyond the double range become infinities,
// values below its smallest denormal signed zeros.
double ExtendedBytesToDouble(const TkvExtendedBytes& Bytes);

// Typed stream values ----------------------------------------------------------

// Short reads raise the stream's read error (EReadError "Stream read error").
bool StreamReadBoolean(TStream* Stream);
void StreamWriteBoolean(TStream* Stream, bool Value);
Byte StreamReadByte(TStream* Stream);
void StreamWriteByte(TStream* Stream, Byte Value);
Smallint StreamReadSmallInt(TStream* Stream);
void StreamWriteSmallInt(TStream* Stream, Smallint Value);
// The same under the printing's names.
inline Smallint StreamReadSmallint(TStream* Stream) { return StreamReadSmallInt(Stream); }
inline void StreamWriteSmallint(TStream* Stream, Smallint Value) { StreamWriteSmallInt(Stream, Value); }
Word StreamReadWord(TStream* Stream);
void StreamWriteWord(TStream* Stream, Word Value);
Integer StreamReadInteger(TStream* Stream);
void StreamWriteInteger(TStream* Stream, Integer Value);
Int64 StreamReadLargeInt(TStream* Stream);
void StreamWriteLargeInt(TStream* Stream, Int64 Value);
// 10 bytes, the extended form.
double StreamReadFloat(TStream* Stream);
void StreamWriteFloat(TStream* Stream, double Value);
TkvExtendedBytes StreamReadExtended(TStream* Stream);
void StreamWriteExtended(TStream* Stream, double Value);
Currency StreamReadCurrency(TStream* Stream);
void StreamWriteCurrency(TStream* Stream, Currency Value);
TDateTime StreamReadDateTime(TStream* Stream);
void StreamWriteDateTime(TStream* Stream, TDateTime Value);
// A 4-byte byte count, then the bytes.
String StreamReadAnsiString(TStream* Stream);
void StreamReadAnsiString(TStream* Stream, String& Text);
void StreamWriteAnsiString(TStream* Stream, const String& Text);
// A 4-byte count of UTF-16 code units, then 2 bytes per unit.
WideString StreamReadWideString(TStream* Stream);
void StreamReadWideString(TStream* Stream, WideString& Text);
void StreamWriteWideString(TStream* Stream, const WideString& Text);
// A value code, then that code's payload.
Variant StreamReadVariant(TStream* Stream);
void StreamReadVariant(TStream* Stream, Variant& Value);
void StreamWriteVariant(TStream* Stream, const Variant& Value);

// Filers -------------------------------------------------------------------

// Works on the stream given; does not own it.
class TkvFiler : public TObject {
  DECLARE_CLASS(TkvFiler, TObject)
 public:
  explicit TkvFiler(TStream* AStream) : fStream(AStream) {}
  TStream* Stream() const { return fStream; }

 private:
  TStream* fStream;
};

class TkvReader : public TkvFiler {
  DECLARE_CLASS(TkvReader, TkvFiler)
 public:
  using TkvFiler::TkvFiler;
  Integer ReadInteger();
  String ReadString();
};

class TkvWriter : public TkvFiler {
  DECLARE_CLASS(TkvWriter, TkvFiler)
 public:
  using TkvFiler::TkvFiler;
  void WriteInteger(Integer Value);
  void WriteString(const String& Value);
};
