// The platform's binary-coded decimal record TBcd (34 bytes: precision, sign and
// places, 32 bytes of packed digits) with exact conversions to and from text,
// floating point, currency and integers, exact comparison and arithmetic. The
// record is the byte form the datasets keep in their record buffers, so its
// layout is fixed.
#pragma once

#include "platform/rtl/SysUtils.h"

// Digits are packed two to a byte, the first digit in the high nibble; only the
// first Precision digits count, the last (SignSpecialPlaces & 0x3F) of them lie
// after the decimal point. Bit 7 of SignSpecialPlaces marks a negative value.
// A default TBcd is zero.
struct TBcd {
  Byte Precision = 1;
  Byte SignSpecialPlaces = 0;
  Byte Fraction[32] = {};
};
static_assert(sizeof(TBcd) == 34, "TBcd is the platform's 34-byte record");

constexpr int MaxFMTBcdDigits = 64;

// Bad text ("'%s' is not a valid BCD value"), a value that needs more than 64
// digits before the point ("BCD overflow"), division by zero ("BCD division by
// zero"), a damaged record (a digit above 9, more than 64 digits: "Invalid BCD value").
DECLARE_EXCEPTION(EBcdException, Exception)
DECLARE_EXCEPTION(EBcdOverflowException, EBcdException)

// Text: optional blanks, sign, digits with the settings' decimal separator (no
// thousands separators), an optional exponent ("1,5E3"). More than 64 significant digits after the point
// are rounded half away from zero. The places of the text are kept: "1,50" has two.
bool TryStrToBcd(std::string_view s, TBcd& bcd);
bool TryStrToBcd(std::string_view s, TBcd& bcd, const TFormatSettings& fs);
TBcd StrToBcd(std::string_view s);
TBcd StrToBcd(std::string_view s, const TFormatSettings& fs);
// Every stored place is written ("1,50"), with the settings' decimal separator.
String BcdToStr(const TBcd& bcd);
String BcdToStr(const TBcd& bcd, const TFormatSettings& fs);
// ffGeneral with precision 0 (or at least the value's digits) writes the value
// without trailing zeros after the point; ffFixed and ffNumber round exactly to
// digits places (ffNumber with thousands separators); other cases go through
// FloatToStrF.
String BcdToStrF(const TBcd& bcd, TFloatFormat format, int precision, int digits);
String BcdToStrF(const TBcd& bcd, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);

// A FormatFloat picture applied to the exact value ("#,##0.00" with every digit
// of a sum beyond a double's 15).
String FormatBcd(std::string_view format, const TBcd& bcd);
String FormatBcd(std::string_view format, const TBcd& bcd, const TFormatSettings& fs);

double BcdToDouble(const TBcd& bcd);
// value * 10^-places, keeping every place (150 with two places is "1,50").
// places is at most 18.
TBcd ScaledToBcd(Int64 value, int places);
// The value rounded half away from zero to places decimals (at most 18), times
// 10^places; false when that does not fit 64 bits.
bool BcdToScaled(const TBcd& bcd, int places, Int64& value);
// 15 significant digits, as FloatToStr writes the value. Raises EBcdException
// for infinities and NaN.
TBcd DoubleToBcd(double value);
TBcd IntegerToBcd(Integer value);
TBcd Int64ToBcd(Int64 value);
// Round half away from zero unless truncate is set; raise EBcdOverflowException
// when the value does not fit.
Integer BcdToInteger(const TBcd& bcd, bool truncate = false);
Int64 BcdToInt64(const TBcd& bcd, bool truncate = false);
// False when the value does not fit a currency (fractions beyond four places are
// rounded half away from zero).
bool BCDToCurr(const TBcd& bcd, Currency& value);
// The value with the given total digits and places; false when it needs more.
bool CurrToBCD(Currency value, TBcd& bcd, int precision = 32, int decimals = 4);

// -1, 0 or 1 by value: 1,5 equals 1,50 and -0 equals 0.
int BcdCompare(const TBcd& a, const TBcd& b);
// Digits without the leading zeros before the point (places included).
Word BcdPrecision(const TBcd& bcd);
// Digits after the point.
Word BcdScale(const TBcd& bcd);
bool IsBcdNegative(const TBcd& bcd);
bool IsBcdZero(const TBcd& bcd);
// Rewrites the value with precision digits and places places, rounding half away
// from zero; false when the digits before the point do not fit.
bool NormalizeBcd(const TBcd& in, TBcd& out, Word precision, Word places);

// Exact where the 64 digits allow; results needing more digits after the point
// are rounded to fit. Division keeps up to 64 significant digits.
TBcd BcdAdd(const TBcd& a, const TBcd& b);
TBcd BcdSubtract(const TBcd& a, const TBcd& b);
TBcd BcdMultiply(const TBcd& a, const TBcd& b);
TBcd BcdDivide(const TBcd& dividend, const TBcd& divisor);
TBcd BcdNegate(const TBcd& bcd);
