// TBcd: packing and unpacking of the 34-byte record and exact decimal arithmetic
// on digit strings. Every operation unpacks into TDecimal, works there and packs
// again, so the rounding and overflow rules live in one place (Pack).
#include "platform/rtl/FmtBcd.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr int MaxPlaces = 63;  // six bits of SignSpecialPlaces

// value = (negative ? -1 : 1) * digits * 10^-scale; digits most significant
// first, each 0..9. Digits may carry leading zeros; Trim removes them.
struct TDecimal {
  bool negative = false;
  std::vector<Byte> digits;
  int scale = 0;

  int IntDigits() const { return static_cast<int>(digits.size()) - scale; }
  bool IsZero() const {
    return std::all_of(digits.begin(), digits.end(), [](Byte d) { return d == 0; });
  }
  void Trim() {
    size_t lead = 0;
    while (lead < digits.size() && digits[lead] == 0 && static_cast<int>(digits.size() - lead) > std::max(scale, 1))
      ++lead;
    digits.erase(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(lead));
    if (IsZero()) negative = false;
  }
  void SetScale(int newScale) {  // only raises the scale (appends zeros)
    if (newScale > scale) {
      digits.insert(digits.end(), static_cast<size_t>(newScale - scale), 0);
      scale = newScale;
    }
  }
  // Drops places beyond newScale, rounding half away from zero.
  void RoundTo(int newScale) {
    if (newScale >= scale) return;
    int drop = scale - newScale;
    if (drop > static_cast<int>(digits.size())) {
      digits.clear();
    } else {
      bool up = digits[digits.size() - static_cast<size_t>(drop)] >= 5;
      digits.resize(digits.size() - static_cast<size_t>(drop));
      for (size_t i = digits.size(); up && i-- > 0;) {
        if (digits[i] == 9) {
          digits[i] = 0;
        } else {
          ++digits[i];
          up = false;
        }
      }
      if (up) digits.insert(digits.begin(), 1);
    }
    scale = newScale;
    PadToScale();
  }
  // At least one digit, and at least one per place.
  void PadToScale() {
    if (digits.empty()) digits.push_back(0);
    if (static_cast<int>(digits.size()) < scale)
      digits.insert(digits.begin(), static_cast<size_t>(scale) - digits.size(), 0);
  }
  void TruncateTo(int newScale) {
    if (newScale >= scale) return;
    size_t drop = static_cast<size_t>(scale - newScale);
    digits.resize(drop >= digits.size() ? 0 : digits.size() - drop);
    scale = newScale;
    PadToScale();
  }
};

[[noreturn]] void Overflow() { throw EBcdOverflowException("BCD overflow"); }

TDecimal Unpack(const TBcd& bcd) {
  TDecimal d;
  int precision = bcd.Precision;
  int places = bcd.SignSpecialPlaces & 0x3F;
  if (precision > MaxFMTBcdDigits) throw EBcdException("Invalid BCD value");
  for (int i = 0; i < precision; ++i) {
    Byte b = bcd.Fraction[i / 2];
    Byte digit = (i % 2 == 0) ? static_cast<Byte>(b >> 4) : static_cast<Byte>(b & 0x0F);
    if (digit > 9) throw EBcdException("Invalid BCD value");
    d.digits.push_back(digit);
  }
  d.scale = places;
  d.PadToScale();
  d.negative = (bcd.SignSpecialPlaces & 0x80) != 0;
  d.Trim();
  return d;
}

// Fits the value into 64 digits with at most 63 places, rounding places away
// as needed; raises when the digits before the point alone do not fit.
TBcd Pack(TDecimal d) {
  d.Trim();
  if (d.scale < 0) {
    d.digits.insert(d.digits.end(), static_cast<size_t>(-d.scale), 0);
    d.scale = 0;
  }
  d.PadToScale();
  if (d.IntDigits() > MaxFMTBcdDigits) Overflow();
  int maxScale = std::min(MaxPlaces, MaxFMTBcdDigits - std::max(d.IntDigits(), 0));
  d.RoundTo(std::min(d.scale, maxScale));
  d.Trim();
  if (d.IntDigits() > MaxFMTBcdDigits) Overflow();  // rounding carried into a new digit
  if (static_cast<int>(d.digits.size()) > MaxFMTBcdDigits) {
    d.RoundTo(d.scale - 1);  // the carry left a zero in the last place
    d.Trim();
  }
  TBcd bcd;
  bcd.Precision = static_cast<Byte>(d.digits.size());
  bcd.SignSpecialPlaces = static_cast<Byte>((d.negative ? 0x80 : 0) | d.scale);
  for (size_t i = 0; i < d.digits.size(); ++i)
    bcd.Fraction[i / 2] |= static_cast<Byte>(i % 2 == 0 ? d.digits[i] << 4 : d.digits[i]);
  return bcd;
}

// Magnitudes only, both at the same scale.
int CompareMagnitude(const TDecimal& a, const TDecimal& b) {
  TDecimal x = a, y = b;
  int scale = std::max(x.scale, y.scale);
  x.SetScale(scale);
  y.SetScale(scale);
  size_t n = std::max(x.digits.size(), y.digits.size());
  x.digits.insert(x.digits.begin(), n - x.digits.size(), 0);
  y.digits.insert(y.digits.begin(), n - y.digits.size(), 0);
  for (size_t i = 0; i < n; ++i)
    if (x.digits[i] != y.digits[i]) return x.digits[i] < y.digits[i] ? -1 : 1;
  return 0;
}

int Compare(const TDecimal& a, const TDecimal& b) {
  bool za = a.IsZero(), zb = b.IsZero();
  bool na = a.negative && !za, nb = b.negative && !zb;
  if (na != nb) return na ? -1 : 1;
  int m = CompareMagnitude(a, b);
  return na ? -m : m;
}

// Digit vectors of equal length: x + y and x - y (x >= y).
std::vector<Byte> AddDigits(const std::vector<Byte>& x, const std::vector<Byte>& y) {
  std::vector<Byte> r(x.size() + 1, 0);
  int carry = 0;
  for (size_t i = x.size(); i-- > 0;) {
    int s = x[i] + y[i] + carry;
    r[i + 1] = static_cast<Byte>(s % 10);
    carry = s / 10;
  }
  r[0] = static_cast<Byte>(carry);
  return r;
}

std::vector<Byte> SubDigits(const std::vector<Byte>& x, const std::vector<Byte>& y) {
  std::vector<Byte> r(x.size(), 0);
  int borrow = 0;
  for (size_t i = x.size(); i-- > 0;) {
    int s = x[i] - y[i] - borrow;
    borrow = s < 0;
    r[i] = static_cast<Byte>(s < 0 ? s + 10 : s);
  }
  return r;
}

TDecimal Add(TDecimal a, TDecimal b) {
  int scale = std::max(a.scale, b.scale);
  a.SetScale(scale);
  b.SetScale(scale);
  size_t n = std::max(a.digits.size(), b.digits.size());
  a.digits.insert(a.digits.begin(), n - a.digits.size(), 0);
  b.digits.insert(b.digits.begin(), n - b.digits.size(), 0);
  TDecimal r;
  r.scale = scale;
  if (a.negative == b.negative) {
    r.digits = AddDigits(a.digits, b.digits);
    r.negative = a.negative;
  } else if (CompareMagnitude(a, b) >= 0) {
    r.digits = SubDigits(a.digits, b.digits);
    r.negative = a.negative;
  } else {
    r.digits = SubDigits(b.digits, a.digits);
    r.negative = b.negative;
  }
  r.Trim();
  return r;
}

TDecimal Multiply(const TDecimal& a, const TDecimal& b) {
  std::vector<int> acc(a.digits.size() + b.digits.size(), 0);
  for (size_t i = a.digits.size(); i-- > 0;)
    for (size_t j = b.digits.size(); j-- > 0;) acc[i + j + 1] += a.digits[i] * b.digits[j];
  for (size_t k = acc.size(); k-- > 1;) {
    acc[k - 1] += acc[k] / 10;
    acc[k] %= 10;
  }
  TDecimal r;
  for (int v : acc) r.digits.push_back(static_cast<Byte>(v));
  r.scale = a.scale + b.scale;
  r.negative = a.negative != b.negative;
  r.Trim();
  return r;
}

// Enough quotient digits for 64 significant ones plus one for rounding.
TDecimal Divide(const TDecimal& a, const TDecimal& b) {
  if (b.IsZero()) throw EBcdException("BCD division by zero");
  TDecimal r;
  r.negative = a.negative != b.negative;
  if (a.IsZero()) {
    r.digits = {0};
    r.negative = false;
    return r;
  }
  // Integers: A = a.digits, B = b.digits; a / b = (A / B) * 10^(b.scale - a.scale).
  std::vector<Byte> divisor = b.digits;
  while (divisor.size() > 1 && divisor.front() == 0) divisor.erase(divisor.begin());
  std::vector<Byte> rem;
  std::vector<Byte> quotient;
  int extra = 0;  // digits brought down beyond A's own
  size_t pos = 0;
  int significant = 0;
  auto lessThan = [](const std::vector<Byte>& x, const std::vector<Byte>& y) {
    if (x.size() != y.size()) return x.size() < y.size();
    return x < y;
  };
  while (true) {
    bool more = pos < a.digits.size();
    if (!more && (significant > MaxFMTBcdDigits || a.scale - b.scale + extra > MaxPlaces)) break;
    if (!more && std::all_of(rem.begin(), rem.end(), [](Byte d) { return d == 0; })) break;
    rem.push_back(more ? a.digits[pos++] : 0);
    if (!more) ++extra;
    while (rem.size() > 1 && rem.front() == 0) rem.erase(rem.begin());
    Byte q = 0;
    while (!lessThan(rem, divisor)) {
      std::vector<Byte> d(rem.size() - divisor.size(), 0);
      d.insert(d.end(), divisor.begin(), divisor.end());
      rem = SubDigits(rem, d);
      while (rem.size() > 1 && rem.front() == 0) rem.erase(rem.begin());
      ++q;
    }
    quotient.push_back(q);
    if (q != 0 || significant > 0) ++significant;
  }
  r.digits = quotient.empty() ? std::vector<Byte>{0} : quotient;
  r.scale = a.scale - b.scale + extra;
  r.Trim();
  return r;
}

bool ParseDecimal(std::string_view s, char separator, TDecimal& d) {
  size_t i = 0, n = s.size();
  while (i < n && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  while (n > i && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  d = TDecimal();
  if (i < n && (s[i] == '+' || s[i] == '-')) d.negative = s[i++] == '-';
  bool any = false, point = false;
  for (; i < n; ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      d.digits.push_back(static_cast<Byte>(c - '0'));
      if (point) ++d.scale;
      any = true;
    } else if (c == separator && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negExp = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negExp = s[i++] == '-';
    if (i >= n) return false;
    int exp = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
      if ((exp = exp * 10 + (s[i] - '0')) > 10000) return false;
    d.scale += negExp ? exp : -exp;
  }
  if (i != n) return false;
  d.Trim();
  return true;
}

String DigitsToText(const TDecimal& d, char separator) {
  String text;
  if (d.negative && !d.IsZero()) text += '-';
  int intDigits = d.IntDigits();
  if (intDigits <= 0) text += '0';
  for (int i = 0; i < static_cast<int>(d.digits.size()); ++i) {
    if (i == intDigits && d.scale > 0) text += separator;
    if (i == 0 && intDigits < 0) {
      text += separator;
      text.append(static_cast<size_t>(-intDigits), '0');
    }
    text += static_cast<char>('0' + d.digits[static_cast<size_t>(i)]);
  }
  return text;
}

// The integer part as a signed 128-bit number; false beyond that.
bool ToInt128(const TDecimal& d, __int128& value) {
  value = 0;
  int intDigits = d.IntDigits();
  if (intDigits > 38) return false;
  for (int i = 0; i < intDigits; ++i) value = value * 10 + d.digits[static_cast<size_t>(i)];
  if (d.negative) value = -value;
  return true;
}

TDecimal FromUnsigned(unsigned __int128 magnitude, bool negative, int scale) {
  TDecimal d;
  do {
    d.digits.insert(d.digits.begin(), static_cast<Byte>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  d.negative = negative;
  d.scale = scale;
  d.PadToScale();
  d.Trim();
  return d;
}

TDecimal FromInt64(Int64 value, int scale) {
  unsigned __int128 magnitude = value < 0 ? static_cast<unsigned __int128>(-static_cast<__int128>(value))
                                          : static_cast<unsigned __int128>(value);
  return FromUnsigned(magnitude, value < 0, scale);
}

Int64 ToInt64Checked(const TBcd& bcd, bool truncate, Int64 low, Int64 high) {
  TDecimal d = Unpack(bcd);
  if (truncate)
    d.TruncateTo(0);
  else
    d.RoundTo(0);
  __int128 v;
  if (!ToInt128(d, v) || v < low || v > high) Overflow();
  return static_cast<Int64>(v);
}

String InsertThousands(const String& text, char decimal, char thousands) {
  size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
  size_t end = text.find(decimal);
  if (end == String::npos) end = text.size();
  String out = text.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    out += text[i];
    size_t left = end - i - 1;
    if (left > 0 && left % 3 == 0) out += thousands;
  }
  return out + text.substr(end);
}

}  // namespace

bool TryStrToBcd(std::string_view s, TBcd& bcd) { return TryStrToBcd(s, bcd, FormatSettings()); }

bool TryStrToBcd(std::string_view s, TBcd& bcd, const TFormatSettings& fs) {
  TDecimal d;
  if (!ParseDecimal(s, fs.DecimalSeparator, d)) return false;
  try {
    bcd = Pack(d);
  } catch (const EBcdException&) {
    return false;
  }
  return true;
}

TBcd StrToBcd(std::string_view s) { return StrToBcd(s, FormatSettings()); }

TBcd StrToBcd(std::string_view s, const TFormatSettings& fs) {
  TBcd bcd;
  if (!TryStrToBcd(s, bcd, fs)) throw EBcdException("'" + String(s) + "' is not a valid BCD value");
  return bcd;
}

String BcdToStr(const TBcd& bcd) { return BcdToStr(bcd, FormatSettings()); }

String BcdToStr(const TBcd& bcd, const TFormatSettings& fs) { return DigitsToText(Unpack(bcd), fs.DecimalSeparator); }

String BcdToStrF(const TBcd& bcd, TFloatFormat format, int precision, int digits) {
  return BcdToStrF(bcd, format, precision, digits, FormatSettings());
}

String BcdToStrF(const TBcd& bcd, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  TDecimal d = Unpack(bcd);
  switch (format) {
    case TFloatFormat::ffGeneral:
      if (precision <= 0 || precision >= BcdPrecision(bcd)) {
        while (d.scale > 0 && d.digits.back() == 0) d.digits.pop_back(), --d.scale;
        d.Trim();
        return DigitsToText(d, fs.DecimalSeparator);
      }
      break;
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
      int places = std::clamp(digits, 0, MaxPlaces);
      d.RoundTo(places);
      d.SetScale(places);
      d.Trim();
      String text = DigitsToText(d, fs.DecimalSeparator);
      return format == TFloatFormat::ffNumber ? InsertThousands(text, fs.DecimalSeparator, fs.ThousandSeparator)
                                               : text;
    }
    default:
      break;
  }
  return FloatToStrF(BcdToDouble(bcd), format, precision, digits, fs);
}

double BcdToDouble(const TBcd& bcd) {
  String text = DigitsToText(Unpack(bcd), '.');
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

TBcd DoubleToBcd(double value) {
  if (!std::isfinite(value)) throw EBcdException("Invalid BCD value");
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general, 15);
  TDecimal d;
  ParseDecimal(std::string_view(buf, static_cast<size_t>(res.ptr - buf)), '.', d);
  return Pack(d);
}

TBcd ScaledToBcd(Int64 value, int places) {
  places = std::clamp(places, 0, 18);
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  Byte digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<Byte>(magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n < places + 1) digits[n++] = 0;  // "0,05": a digit before the point
  TBcd bcd;
  bcd.Precision = static_cast<Byte>(n);
  bcd.SignSpecialPlaces = static_cast<Byte>((value < 0 ? 0x80 : 0) | places);
  for (int i = 0; i < n; ++i) {
    Byte digit = digits[n - 1 - i];
    bcd.Fraction[i / 2] |= static_cast<Byte>(i % 2 == 0 ? digit << 4 : digit);
  }
  return bcd;
}

bool BcdToScaled(const TBcd& bcd, int places, Int64& value) {
  if (places < 0 || places > 18) return false;
  TDecimal d = Unpack(bcd);
  d.RoundTo(places);
  d.SetScale(places);
  d.Trim();
  d.scale = 0;  // every digit now counts in the integer
  __int128 v;
  if (!ToInt128(d, v) || v < std::numeric_limits<Int64>::min() || v > std::numeric_limits<Int64>::max()) return false;
  value = static_cast<Int64>(v);
  return true;
}

TBcd IntegerToBcd(Integer value) { return Pack(FromInt64(value, 0)); }
TBcd Int64ToBcd(Int64 value) { return Pack(FromInt64(value, 0)); }

Integer BcdToInteger(const TBcd& bcd, bool truncate) {
  return static_cast<Integer>(ToInt64Checked(bcd, truncate, std::numeric_limits<Integer>::min(),
                                             std::numeric_limits<Integer>::max()));
}

Int64 BcdToInt64(const TBcd& bcd, bool truncate) {
  return ToInt64Checked(bcd, truncate, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max());
}

bool BCDToCurr(const TBcd& bcd, Currency& value) {
  TDecimal d = Unpack(bcd);
  d.RoundTo(4);
  d.SetScale(4);
  d.scale = 0;  // the digits are now the scaled value
  __int128 v;
  if (!ToInt128(d, v) || v < std::numeric_limits<Int64>::min() || v > std::numeric_limits<Int64>::max()) return false;
  value = Currency::FromScaled(static_cast<Int64>(v));
  return true;
}

bool CurrToBCD(Currency value, TBcd& bcd, int precision, int decimals) {
  return NormalizeBcd(Pack(FromInt64(value.Value, 4)), bcd, static_cast<Word>(std::max(precision, 0)),
                      static_cast<Word>(std::max(decimals, 0)));
}

int BcdCompare(const TBcd& a, const TBcd& b) { return Compare(Unpack(a), Unpack(b)); }

Word BcdPrecision(const TBcd& bcd) {
  TDecimal d = Unpack(bcd);  // trimmed: no leading zeros before the point
  return static_cast<Word>(std::max<size_t>(d.digits.size(), 1));
}

Word BcdScale(const TBcd& bcd) { return static_cast<Word>(bcd.SignSpecialPlaces & 0x3F); }

bool IsBcdNegative(const TBcd& bcd) {
  TDecimal d = Unpack(bcd);
  return d.negative && !d.IsZero();
}

bool IsBcdZero(const TBcd& bcd) { return Unpack(bcd).IsZero(); }

bool NormalizeBcd(const TBcd& in, TBcd& out, Word precision, Word places) {
  if (precision < 1 || precision > MaxFMTBcdDigits || places > precision || places > MaxPlaces) return false;
  TDecimal d = Unpack(in);
  d.RoundTo(places);
  d.SetScale(places);
  d.Trim();
  if (d.IntDigits() > precision - places) return false;
  d.digits.insert(d.digits.begin(), static_cast<size_t>(precision) - d.digits.size(), 0);
  TBcd result;
  result.Precision = static_cast<Byte>(precision);
  result.SignSpecialPlaces = static_cast<Byte>((d.negative ? 0x80 : 0) | places);
  for (size_t i = 0; i < d.digits.size(); ++i)
    result.Fraction[i / 2] |= static_cast<Byte>(i % 2 == 0 ? d.digits[i] << 4 : d.digits[i]);
  out = result;
  return true;
}

TBcd BcdAdd(const TBcd& a, const TBcd& b) { return Pack(Add(Unpack(a), Unpack(b))); }

TBcd BcdSubtract(const TBcd& a, const TBcd& b) {
  TDecimal nb = Unpack(b);
  nb.negative = !nb.negative;
  return Pack(Add(Unpack(a), nb));
}

TBcd BcdMultiply(const TBcd& a, const TBcd& b) { return Pack(Multiply(Unpack(a), Unpack(b))); }

TBcd BcdDivide(const TBcd& dividend, const TBcd& divisor) { return Pack(Divide(Unpack(dividend), Unpack(divisor))); }

TBcd BcdNegate(const TBcd& bcd) {
  TDecimal d = Unpack(bcd);
  d.negative = !d.negative;
  return Pack(d);
}
