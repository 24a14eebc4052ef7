// Variant storage, conversions, arithmetic and comparison. Scalars live in the
// variant itself; text, bytes, BCD, time stamps and arrays in a heap block that
// copies share until one of them writes (only arrays are ever written in place).
#include "platform/rtl/Variants.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <variant>

namespace {

struct TArrayData {
  TVarType elementType = varVariant;
  std::vector<int> lows;
  std::vector<int> counts;
  std::vector<Variant> items;
};

// Classes of operands in arithmetic and comparison.
enum class TKind { Empty, Null, Int, Int64, Float, Cur, Str, Bool, Date, Bcd, Bytes, Object, Array, Other };

constexpr size_t MaxArrayElements = size_t{1} << 26;

}  // namespace

struct Variant::THeap {
  std::variant<String, WideString, TBcd, TSQLTimeStamp, TArrayData> data;
};

// The one friend of Variant: everything below reaches the storage through it.
struct TVariantAccess {
  using THeap = Variant::THeap;

  static Variant Make(TVarType type) {
    Variant v;
    v.fType = type;
    return v;
  }
  static Variant MakeDouble(TVarType type, double value) {
    Variant v = Make(type);
    v.fDouble = value;
    return v;
  }
  template <class T>
  static Variant MakeHeap(TVarType type, T&& value) {
    Variant v = Make(type);
    v.fHeap = std::make_shared<THeap>(THeap{std::forward<T>(value)});
    return v;
  }
  static Variant MakeObject(TObject* obj) {
    Variant v = Make(varObject);
    v.fObject = obj;
    return v;
  }

  static Int64 Int(const Variant& v) { return v.fInt; }
  static double Dbl(const Variant& v) { return v.fDouble; }
  static float Sgl(const Variant& v) { return v.fSingle; }
  static TObject* Obj(const Variant& v) { return v.fObject; }
  static const String& Text(const Variant& v) { return std::get<String>(v.fHeap->data); }
  static const WideString& Wide(const Variant& v) { return std::get<WideString>(v.fHeap->data); }
  static const TBcd& Bcd(const Variant& v) { return std::get<TBcd>(v.fHeap->data); }
  static const TSQLTimeStamp& Stamp(const Variant& v) { return std::get<TSQLTimeStamp>(v.fHeap->data); }
  static const TArrayData& Array(const Variant& v) { return std::get<TArrayData>(v.fHeap->data); }
  // The array for writing: a block shared with copies is copied first.
  static TArrayData& MutableArray(Variant& v) {
    if (v.fHeap.use_count() > 1) v.fHeap = std::make_shared<THeap>(*v.fHeap);
    return std::get<TArrayData>(v.fHeap->data);
  }
};

using Access = TVariantAccess;

namespace {

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

[[noreturn]] void CastError(TVarType from, TVarType to) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(from) + ") into type (" +
                              VarTypeAsText(to) + ")");
}

[[noreturn]] void OverflowError(TVarType from, TVarType to) {
  throw EVariantOverflowError("Overflow while converting variant of type (" + VarTypeAsText(from) +
                              ") into type (" + VarTypeAsText(to) + ")");
}

[[noreturn]] void InvalidOp() { throw EVariantInvalidOpError("Invalid variant operation"); }
[[noreturn]] void ArithmeticOverflow() { throw EVariantOverflowError("Variant overflow"); }
[[noreturn]] void BadIndex() { throw EVariantBadIndexError("Variant or safe array index out of bounds"); }
[[noreturn]] void ArrayCreateError() { throw EVariantArrayCreateError("Error creating variant or safe array"); }
[[noreturn]] void InvalidArg() { throw EVariantInvalidArgError("Invalid argument"); }
[[noreturn]] void FloatDivByZero() { throw EZeroDivide("Floating point division by zero"); }

bool IsTextType(TVarType t) { return t == varString || t == varOleStr; }

TKind KindOf(const Variant& v) {
  TVarType t = v.VType();
  if (t & varArray) return TKind::Array;
  switch (t) {
    case varEmpty: return TKind::Empty;
    case varNull: return TKind::Null;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord: return TKind::Int;
    case varLongWord:
    case varInt64: return TKind::Int64;
    case varSingle:
    case varDouble: return TKind::Float;
    case varCurrency: return TKind::Cur;
    case varDate: return TKind::Date;
    case varString:
    case varOleStr: return TKind::Str;
    case varBoolean: return TKind::Bool;
    case varBytes: return TKind::Bytes;
    case varObject: return TKind::Object;
    default:
      if (t == VarFMTBcd()) return TKind::Bcd;
      if (t == VarSQLTimeStamp()) return TKind::Date;
      return TKind::Other;
  }
}

String TextOf(const Variant& v) { return v.VType() == varOleStr ? Utf16ToUtf8(Access::Wide(v)) : Access::Text(v); }

// Text, bytes or Empty without a copy where the variant holds UTF-8 already;
// scratch keeps a converted wide string alive.
std::string_view TextView(const Variant& v, String& scratch) {
  switch (v.VType()) {
    case varString:
    case varBytes: return Access::Text(v);
    case varOleStr: return scratch = Utf16ToUtf8(Access::Wide(v));
    default: return {};
  }
}

// ---------------------------------------------------------------------------
// Text as the system's parser behind the platform's variant conversion reads it
// ---------------------------------------------------------------------------

// The text without its thousands separators, when each of them stands between
// digits of the whole part and is followed by exactly three digits ("1.000,5");
// empty otherwise. "1.5" in German stays refused rather than becoming 15.
String WithoutThousands(std::string_view s) {
  const TFormatSettings& fs = FormatSettings();
  char sep = fs.ThousandSeparator;
  if (sep == 0 || sep == fs.DecimalSeparator || s.find(sep) == std::string_view::npos) return String();
  size_t end = s.find_first_of(String(1, fs.DecimalSeparator) + "eE");
  if (end == std::string_view::npos) end = s.size();
  auto digit = [&](size_t i) { return i < end && s[i] >= '0' && s[i] <= '9'; };
  String out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i < end && s[i] == sep) {
      bool grouped = i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9' && digit(i + 1) && digit(i + 2) && digit(i + 3) &&
                     !digit(i + 4);
      if (!grouped) return String();
      continue;
    }
    out += s[i];
  }
  return out;
}

bool TryTextToFloat(std::string_view s, Extended& value) {
  if (TryStrToFloat(s, value)) return true;
  String plain = WithoutThousands(s);
  return !plain.empty() && TryStrToFloat(plain, value);
}

bool TryTextToCurr(std::string_view s, Currency& value) {
  if (TryStrToCurr(s, value)) return true;
  String plain = WithoutThousands(s);
  return !plain.empty() && TryStrToCurr(plain, value);
}

// Reads up to maxDigits digits (at least one) at pos.
bool ReadNumber(std::string_view s, size_t& pos, size_t maxDigits, Word& value) {
  size_t start = pos;
  value = 0;
  while (pos < s.size() && pos - start < maxDigits && s[pos] >= '0' && s[pos] <= '9')
    value = static_cast<Word>(value * 10 + (s[pos++] - '0'));
  return pos > start;
}

// "yyyy-mm-dd", optionally followed by " " or "T" and "hh:nn[:ss[.zzz]]".
bool TryIsoDateTime(std::string_view text, TDateTime& value) {
  String trimmed = Trim(text);
  std::string_view s = trimmed;
  size_t pos = 0;
  Word y, m, d, h = 0, n = 0, sec = 0, ms = 0;
  if (!ReadNumber(s, pos, 4, y) || pos != 4 || pos >= s.size() || s[pos++] != '-') return false;
  if (!ReadNumber(s, pos, 2, m) || pos >= s.size() || s[pos++] != '-' || !ReadNumber(s, pos, 2, d)) return false;
  if (pos < s.size()) {
    if (s[pos] != ' ' && s[pos] != 'T') return false;
    ++pos;
    if (!ReadNumber(s, pos, 2, h) || pos >= s.size() || s[pos++] != ':' || !ReadNumber(s, pos, 2, n)) return false;
    if (pos < s.size() && s[pos] == ':') {
      ++pos;
      if (!ReadNumber(s, pos, 2, sec)) return false;
      if (pos < s.size() && s[pos] == '.') {
        ++pos;
        size_t start = pos;
        if (!ReadNumber(s, pos, 3, ms)) return false;
        for (size_t k = pos - start; k < 3; ++k) ms = static_cast<Word>(ms * 10);
      }
    }
    if (pos != s.size()) return false;
  }
  TDateTime date, time;
  if (!TryEncodeDate(y, m, d, date) || !TryEncodeTime(h, n, sec, ms, time)) return false;
  value = ComposeDateTime(date, time);
  return true;
}

// ---------------------------------------------------------------------------
// Conversions of one value; `to` names the target in messages
// ---------------------------------------------------------------------------

Int64 RoundToInt64(long double value, TVarType from, TVarType to) {
  if (!std::isfinite(value) || value >= 9223372036854775808.0L || value < -9223372036854775808.0L)
    OverflowError(from, to);
  return static_cast<Int64>(std::nearbyintl(value));  // the default rounding mode: half to even
}

Int64 RoundCurrency(Currency c) {
  Int64 q = c.Value / 10000, r = c.Value % 10000;
  if (r > 5000 || (r == 5000 && (q & 1))) ++q;
  if (r < -5000 || (r == -5000 && (q & 1))) --q;
  return q;
}

double ToDouble(const Variant& v, TVarType to);

// A stamp that is no real moment converts to nothing.
const TSQLTimeStamp& ValidStamp(const Variant& v, TVarType to) {
  const TSQLTimeStamp& ts = Access::Stamp(v);
  if (!IsSQLTimeStampValid(ts)) CastError(v.VType(), to);
  return ts;
}

// A damaged BCD record (from outside bytes) converts to nothing.
const TBcd& ValidBcd(const Variant& v, TVarType to) {
  const TBcd& bcd = Access::Bcd(v);
  try {
    IsBcdZero(bcd);
  } catch (const EBcdException&) {
    CastError(v.VType(), to);
  }
  return bcd;
}

Int64 ToInt64(const Variant& v, TVarType to) {
  TVarType t = v.VType();
  switch (KindOf(v)) {
    case TKind::Empty: return 0;
    case TKind::Int:
    case TKind::Int64: return Access::Int(v);
    case TKind::Bool: return Access::Int(v) ? -1 : 0;
    case TKind::Float:
    case TKind::Date: return RoundToInt64(ToDouble(v, to), t, to);
    case TKind::Cur: return RoundCurrency(Currency::FromScaled(Access::Int(v)));
    case TKind::Str: {
      String s = TextOf(v);
      Int64 i;
      if (TryStrToInt64(s, i)) return i;
      Extended e;
      if (TryTextToFloat(s, e)) return RoundToInt64(e, t, to);
      CastError(t, to);
    }
    case TKind::Bcd:
      try {
        return BcdToInt64(ValidBcd(v, to));
      } catch (const EBcdOverflowException&) {
        OverflowError(t, to);
      }
    default: CastError(t, to);
  }
}

Int64 ToRange(const Variant& v, TVarType to, Int64 low, Int64 high) {
  Int64 value = ToInt64(v, to);
  if (value < low || value > high) OverflowError(v.VType(), to);
  return value;
}

double ToDouble(const Variant& v, TVarType to) {
  TVarType t = v.VType();
  switch (KindOf(v)) {
    case TKind::Empty: return 0;
    case TKind::Int:
    case TKind::Int64: return static_cast<double>(Access::Int(v));
    case TKind::Bool: return Access::Int(v) ? -1 : 0;
    case TKind::Float: return t == varSingle ? Access::Sgl(v) : Access::Dbl(v);
    case TKind::Date: return t == varDate ? Access::Dbl(v) : SQLTimeStampToDateTime(ValidStamp(v, to));
    case TKind::Cur: return Currency::FromScaled(Access::Int(v)).ToDouble();
    case TKind::Str: {
      Extended e;
      if (TryTextToFloat(TextOf(v), e)) return static_cast<double>(e);
      CastError(t, to);
    }
    case TKind::Bcd: return BcdToDouble(ValidBcd(v, to));
    default: CastError(t, to);
  }
}

Currency ToCurrency(const Variant& v, TVarType to) {
  TVarType t = v.VType();
  constexpr Int64 maxWhole = std::numeric_limits<Int64>::max() / 10000;
  auto fromDouble = [&](double d) {
    try {
      return Currency::FromDouble(d);
    } catch (const EMathError&) {
      OverflowError(t, to);
    }
  };
  switch (KindOf(v)) {
    case TKind::Empty: return Currency();
    case TKind::Int:
    case TKind::Int64:
    case TKind::Bool: {
      Int64 i = ToInt64(v, to);
      if (i > maxWhole || i < -maxWhole) OverflowError(t, to);
      return Currency::FromInt(i);
    }
    case TKind::Cur: return Currency::FromScaled(Access::Int(v));
    case TKind::Str: {
      String s = TextOf(v);
      Currency c;
      if (TryTextToCurr(s, c)) return c;
      Extended e;
      if (TryTextToFloat(s, e)) return fromDouble(static_cast<double>(e));
      CastError(t, to);
    }
    case TKind::Bcd: {
      Currency c;
      if (!BCDToCurr(ValidBcd(v, to), c)) OverflowError(t, to);
      return c;
    }
    case TKind::Float:
    case TKind::Date: return fromDouble(ToDouble(v, to));
    default: CastError(t, to);
  }
}

TDateTime ToDate(const Variant& v, TVarType to) {
  TVarType t = v.VType();
  switch (KindOf(v)) {
    case TKind::Str: {
      TDateTime d;
      String s = TextOf(v);
      if (TryStrToDateTime(s, d) || TryIsoDateTime(s, d)) return d;
      CastError(t, to);
    }
    case TKind::Empty:
    case TKind::Int:
    case TKind::Int64:
    case TKind::Bool:
    case TKind::Float:
    case TKind::Date:
    case TKind::Cur:
    case TKind::Bcd: return ToDouble(v, to);
    default: CastError(t, to);
  }
}

bool ToBool(const Variant& v, TVarType to) {
  TVarType t = v.VType();
  switch (KindOf(v)) {
    case TKind::Empty: return false;
    case TKind::Int:
    case TKind::Int64:
    case TKind::Bool:
    case TKind::Cur: return Access::Int(v) != 0;
    case TKind::Float:
    case TKind::Date: return ToDouble(v, to) != 0;
    case TKind::Bcd: return !IsBcdZero(ValidBcd(v, to));
    case TKind::Str: {
      bool b;
      if (TryStrToBool(TextOf(v), b)) return b;
      CastError(t, to);
    }
    default: CastError(t, to);
  }
}

String ToString(const Variant& v, TVarType to) {
  TVarType t = v.VType();
  switch (KindOf(v)) {
    case TKind::Empty: return String();
    case TKind::Int:
    case TKind::Int64: return IntToStr(Access::Int(v));
    case TKind::Bool: return BoolToStr(Access::Int(v) != 0, true);
    case TKind::Float:
      // A Single holds about seven digits; more would print its binary noise.
      return t == varSingle ? FloatToStrF(Access::Sgl(v), TFloatFormat::ffGeneral, 7, 0) : FloatToStr(Access::Dbl(v));
    case TKind::Cur: return CurrToStr(Currency::FromScaled(Access::Int(v)));
    case TKind::Date:
      if (t != varDate) return SQLTimeStampToStr("", ValidStamp(v, to));
      // Only the years 100 to 9999 have a text (NaN neither).
      if (!(Access::Dbl(v) >= MinDateTime && Access::Dbl(v) < MaxDateTime + 1)) CastError(t, to);
      return DateTimeToStr(Access::Dbl(v));
    case TKind::Str:
    case TKind::Bytes: return TextOf(v);
    case TKind::Bcd: return BcdToStr(ValidBcd(v, to));
    default: CastError(t, to);
  }
}

TBcd ToBcd(const Variant& v, TVarType to) {
  TVarType t = v.VType();
  switch (KindOf(v)) {
    case TKind::Empty: return TBcd();
    case TKind::Int:
    case TKind::Int64:
    case TKind::Bool: return Int64ToBcd(ToInt64(v, to));
    case TKind::Cur: {
      TBcd bcd;
      CurrToBCD(Currency::FromScaled(Access::Int(v)), bcd);
      return bcd;
    }
    case TKind::Float:
    case TKind::Date: {
      double d = ToDouble(v, to);
      if (!std::isfinite(d)) OverflowError(t, to);
      try {
        return DoubleToBcd(d);
      } catch (const EBcdException&) {
        OverflowError(t, to);
      }
    }
    case TKind::Bcd: return ValidBcd(v, to);
    case TKind::Str: {
      TBcd bcd;
      if (TryStrToBcd(TextOf(v), bcd)) return bcd;
      CastError(t, to);
    }
    default: CastError(t, to);
  }
}

TSQLTimeStamp ToStamp(const Variant& v, TVarType to) {
  TVarType t = v.VType();
  if (t == VarSQLTimeStamp()) return Access::Stamp(v);
  if (t == varEmpty) return NullSQLTimeStamp;
  double d = ToDate(v, to);
  if (!std::isfinite(d) || d < MinDateTime || d >= MaxDateTime + 1) OverflowError(t, to);
  return DateTimeToSQLTimeStamp(d);
}

TBytes ToBytes(const Variant& v, TVarType to) {
  switch (KindOf(v)) {
    case TKind::Empty: return TBytes();
    case TKind::Str:
    case TKind::Bytes: {
      String s = TextOf(v);
      return TBytes(s.begin(), s.end());
    }
    default: CastError(v.VType(), to);
  }
}

void CheckNotNull(const Variant& v, TVarType to) {
  if (v.VType() == varNull) CastError(varNull, to);
}

// Every value type but Empty, Null and Error can be an element type.
bool IsElementType(TVarType t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varOleStr:
    case varBoolean:
    case varVariant:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varString:
    case varBytes:
    case varObject: return true;
    default: return t == VarFMTBcd() || t == VarSQLTimeStamp();
  }
}

// The zero value of an element type: what fresh array elements hold.
Variant ZeroOf(TVarType type) {
  if (type == varVariant) return Variant();
  if (type == varObject) return VarFromObject(nullptr);
  return VarAsType(Variant(), type);
}

// ---------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------

enum class TOp { Add, Sub, Mul, Div, Mod };

bool IsIntegral(TKind k) { return k == TKind::Int || k == TKind::Int64 || k == TKind::Bool || k == TKind::Empty; }

Variant IntegerResult(Int64 value, bool wide) {
  if (!wide && value >= std::numeric_limits<Integer>::min() && value <= std::numeric_limits<Integer>::max())
    return Variant(static_cast<Integer>(value));
  return Variant(static_cast<long long>(value));
}

Variant IntegerOp(TOp op, Int64 x, Int64 y, bool wide) {
  Int64 r = 0;
  switch (op) {
    case TOp::Add:
      if (__builtin_add_overflow(x, y, &r)) ArithmeticOverflow();
      break;
    case TOp::Sub:
      if (__builtin_sub_overflow(x, y, &r)) ArithmeticOverflow();
      break;
    case TOp::Mul:
      if (__builtin_mul_overflow(x, y, &r)) ArithmeticOverflow();
      break;
    case TOp::Mod:
      if (y == 0) throw EDivByZero("Division by zero");
      r = (y == -1) ? 0 : x % y;
      break;
    case TOp::Div:
      if (y == 0) FloatDivByZero();
      return Variant(static_cast<double>(x) / static_cast<double>(y));
  }
  return IntegerResult(r, wide);
}

double FloatOp(TOp op, double x, double y) {
  switch (op) {
    case TOp::Add: return x + y;
    case TOp::Sub: return x - y;
    case TOp::Mul: return x * y;
    default:
      if (y == 0) FloatDivByZero();
      return x / y;
  }
}

Variant CurrencyOp(TOp op, Currency x, Currency y) {
  Int64 r = 0;
  switch (op) {
    case TOp::Add:
      if (__builtin_add_overflow(x.Value, y.Value, &r)) ArithmeticOverflow();
      return Variant(Currency::FromScaled(r));
    case TOp::Sub:
      if (__builtin_sub_overflow(x.Value, y.Value, &r)) ArithmeticOverflow();
      return Variant(Currency::FromScaled(r));
    default:
      if (op == TOp::Div && y.Value == 0) FloatDivByZero();
      try {
        return Variant(op == TOp::Mul ? x * y : x / y);
      } catch (const EOverflow&) {
        ArithmeticOverflow();
      }
  }
}

Variant BcdOp(TOp op, const TBcd& x, const TBcd& y) {
  try {
    switch (op) {
      case TOp::Add: return Variant(BcdAdd(x, y));
      case TOp::Sub: return Variant(BcdSubtract(x, y));
      case TOp::Mul: return Variant(BcdMultiply(x, y));
      default:
        if (IsBcdZero(y)) FloatDivByZero();
        return Variant(BcdDivide(x, y));
    }
  } catch (const EBcdOverflowException&) {
    ArithmeticOverflow();
  }
}

Variant BinaryOp(TOp op, const Variant& a, const Variant& b) {
  TKind ka = KindOf(a), kb = KindOf(b);
  auto invalid = [](TKind k) {
    return k == TKind::Bytes || k == TKind::Object || k == TKind::Array || k == TKind::Other;
  };
  if (invalid(ka) || invalid(kb)) InvalidOp();
  if (ka == TKind::Null || kb == TKind::Null) return Null();

  bool textA = ka == TKind::Str || (ka == TKind::Empty && kb == TKind::Str);
  bool textB = kb == TKind::Str || (kb == TKind::Empty && ka == TKind::Str);
  if (op == TOp::Add && textA && textB) {
    if (a.VType() == varOleStr && b.VType() == varOleStr) return Variant(Access::Wide(a) + Access::Wide(b));
    return Variant(ToString(a, varString) + ToString(b, varString));
  }
  // Text beside anything else counts as the number it spells.
  Variant na = ka == TKind::Str ? Variant(ToDouble(a, varDouble)) : a;
  Variant nb = kb == TKind::Str ? Variant(ToDouble(b, varDouble)) : b;
  ka = KindOf(na);
  kb = KindOf(nb);

  if (op == TOp::Mod) {
    bool wide = ka == TKind::Int64 || kb == TKind::Int64;
    return IntegerOp(op, ToInt64(na, varInt64), ToInt64(nb, varInt64), wide);
  }
  if (ka == TKind::Date || kb == TKind::Date) {
    double r = FloatOp(op, ToDouble(na, varDate), ToDouble(nb, varDate));
    bool dateResult = (op == TOp::Add || op == TOp::Sub) && !(op == TOp::Sub && ka == TKind::Date && kb == TKind::Date);
    return dateResult ? VarFromDateTime(r) : Variant(r);
  }
  if (ka == TKind::Bcd || kb == TKind::Bcd) return BcdOp(op, ToBcd(na, VarFMTBcd()), ToBcd(nb, VarFMTBcd()));
  if (ka == TKind::Cur || kb == TKind::Cur)
    return CurrencyOp(op, ToCurrency(na, varCurrency), ToCurrency(nb, varCurrency));
  if (ka == TKind::Float || kb == TKind::Float)
    return Variant(FloatOp(op, ToDouble(na, varDouble), ToDouble(nb, varDouble)));
  bool wide = ka == TKind::Int64 || kb == TKind::Int64;
  return IntegerOp(op, ToInt64(na, varInt64), ToInt64(nb, varInt64), wide);
}

// ---------------------------------------------------------------------------
// Comparison
// ---------------------------------------------------------------------------

template <class T>
int Cmp(const T& x, const T& y) {
  return (y < x) - (x < y);
}

int CompareBytes(std::string_view x, std::string_view y) {
  size_t n = std::min(x.size(), y.size());
  int c = n ? std::memcmp(x.data(), y.data(), n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  return Cmp(x.size(), y.size());
}

// Equal only when the bytes are, so that the collation never merges two texts.
int CompareTexts(std::string_view x, std::string_view y) {
  if (x == y) return 0;
  int c = AnsiCompareStr(x, y);
  if (c != 0) return c < 0 ? -1 : 1;
  return CompareBytes(x, y);
}

// NaN compares equal to NaN and above every number, so that the order stays strict.
int CompareDoubles(long double x, long double y) {
  bool nx = std::isnan(x), ny = std::isnan(y);
  if (nx || ny) return Cmp(nx, ny);
  return Cmp(x, y);
}

long double NumberOf(const Variant& v) {
  switch (KindOf(v)) {
    case TKind::Int:
    case TKind::Int64: return static_cast<long double>(Access::Int(v));
    case TKind::Bool: return Access::Int(v) ? -1 : 0;
    case TKind::Cur: return static_cast<long double>(Access::Int(v)) / 10000.0L;
    case TKind::Empty: return 0;
    default: return ToDouble(v, varDouble);
  }
}

// Integers, Booleans, Empty and currency, scaled by 10000: exact.
__int128 ScaledOf(const Variant& v) {
  if (v.VType() == varCurrency) return Access::Int(v);
  return static_cast<__int128>(static_cast<Int64>(NumberOf(v))) * 10000;
}

// Two numeric operands (integers, Booleans, floats, currency, dates, BCD, Empty)
// by the platform's rules: BCD against a float converts the float to BCD (15
// digits), currency against a float converts the float to currency.
int CompareNumbers(const Variant& a, const Variant& b) {
  TKind ka = KindOf(a), kb = KindOf(b);
  if (ka == TKind::Bcd && kb == TKind::Bcd) {
    // Both exact: compared as they are, a damaged record converting to nothing.
    try {
      return BcdCompare(Access::Bcd(a), Access::Bcd(b));
    } catch (const EBcdException&) {
      ValidBcd(a, VarFMTBcd());
      ValidBcd(b, VarFMTBcd());
      throw;
    }
  }
  if (ka == TKind::Bcd || kb == TKind::Bcd) {
    // Beyond 64 digits or not finite no BCD holds the other side.
    long double x = NumberOf(a), y = NumberOf(b);
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) >= 1e63L || std::fabs(y) >= 1e63L)
      return CompareDoubles(x, y);
    return BcdCompare(ToBcd(a, VarFMTBcd()), ToBcd(b, VarFMTBcd()));
  }
  if (a.VType() == VarSQLTimeStamp() && b.VType() == VarSQLTimeStamp()) {
    int c = SQLTimeStampCompare(Access::Stamp(a), Access::Stamp(b));
    return (c > 0) - (c < 0);
  }
  if (IsIntegral(ka) && IsIntegral(kb)) return Cmp(NumberOf(a), NumberOf(b));  // exact: 64-bit mantissa
  if ((ka == TKind::Cur || IsIntegral(ka)) && (kb == TKind::Cur || IsIntegral(kb)))
    return Cmp(ScaledOf(a), ScaledOf(b));
  if ((ka == TKind::Cur && kb == TKind::Float) || (ka == TKind::Float && kb == TKind::Cur)) {
    double d = ToDouble(ka == TKind::Float ? a : b, varCurrency);
    if (std::isfinite(d) && std::fabs(d) < 9.2e14) {
      Int64 c = Access::Int(ka == TKind::Cur ? a : b), f = Currency::FromDouble(d).Value;
      return ka == TKind::Cur ? Cmp(c, f) : Cmp(f, c);
    }
  }
  return CompareDoubles(NumberOf(a), NumberOf(b));
}

// The exact order of numbers for sorting. Every pair is compared by its true
// value, so that the order stays transitive across kinds; values without a
// number (NaN, impossible time stamps, damaged BCD records) come after all numbers.
bool IsNaNLike(const Variant& v) {
  switch (KindOf(v)) {
    case TKind::Float: return std::isnan(v.VType() == varSingle ? Access::Sgl(v) : Access::Dbl(v));
    case TKind::Date: return v.VType() == varDate ? std::isnan(Access::Dbl(v)) : !IsSQLTimeStampValid(Access::Stamp(v));
    case TKind::Bcd:
      try {
        IsBcdZero(Access::Bcd(v));
        return false;
      } catch (const EBcdException&) {
        return true;
      }
    default: return false;
  }
}

bool IsBinaryFloat(TKind k) { return k == TKind::Float || k == TKind::Date; }

// "-12.5": every digit of the value, with a point.
String ExactDecimal(const Variant& v) {
  if (KindOf(v) == TKind::Bcd) {
    static const TFormatSettings point = TFormatSettings::English();
    return BcdToStr(Access::Bcd(v), point);
  }
  if (KindOf(v) == TKind::Cur) {
    Int64 scaled = Access::Int(v);
    unsigned __int128 m = scaled < 0 ? static_cast<unsigned __int128>(-static_cast<__int128>(scaled))
                                     : static_cast<unsigned __int128>(scaled);
    String digits;
    for (int i = 0; i < 5 || m != 0; ++i, m /= 10) {
      if (i == 4) digits.insert(digits.begin(), '.');
      digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    }
    return (scaled < 0 ? "-" : "") + digits;
  }
  char buf[1500];  // 309 digits before the point, at most 1074 after
  auto end = std::to_chars(buf, buf + sizeof buf, ToDouble(v, varDouble), std::chars_format::fixed, 1074).ptr;
  return String(buf, end);
}

int CompareDecimals(const String& x, const String& y) {
  struct TParts {
    bool negative;
    std::string_view whole, fraction;
  };
  auto split = [](std::string_view s) {
    TParts p{!s.empty() && s[0] == '-', {}, {}};
    if (p.negative) s.remove_prefix(1);
    size_t dot = s.find('.');
    p.whole = s.substr(0, dot);
    p.fraction = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    while (!p.whole.empty() && p.whole.front() == '0') p.whole.remove_prefix(1);
    while (!p.fraction.empty() && p.fraction.back() == '0') p.fraction.remove_suffix(1);
    if (p.whole.empty() && p.fraction.empty()) p.negative = false;
    return p;
  };
  TParts a = split(x), b = split(y);
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  int magnitude = Cmp(a.whole.size(), b.whole.size());
  if (magnitude == 0) magnitude = Cmp(a.whole, b.whole);
  if (magnitude == 0) magnitude = Cmp(a.fraction, b.fraction);
  return a.negative ? -magnitude : magnitude;
}

int CompareNumbersExactly(const Variant& a, const Variant& b) {
  bool na = IsNaNLike(a), nb = IsNaNLike(b);
  if (na || nb) return Cmp(na, nb);
  TKind ka = KindOf(a), kb = KindOf(b);
  if (!IsBinaryFloat(ka) && !IsBinaryFloat(kb)) {
    if (ka == TKind::Bcd || kb == TKind::Bcd) return BcdCompare(ToBcd(a, VarFMTBcd()), ToBcd(b, VarFMTBcd()));
    return CompareNumbers(a, b);  // integers and currency: exact
  }
  auto exactInLongDouble = [](TKind k) { return IsBinaryFloat(k) || IsIntegral(k); };
  long double x = NumberOf(a), y = NumberOf(b);
  if (exactInLongDouble(ka) && exactInLongDouble(kb)) return Cmp(x, y);
  // A binary float against currency or BCD, whose long double is only near its value.
  if (!std::isfinite(x) || !std::isfinite(y)) return Cmp(x, y);
  long double margin = (std::fabs(x) + std::fabs(y)) * 0x1p-50L;
  if (x - y > margin) return 1;
  if (y - x > margin) return -1;
  return CompareDecimals(ExactDecimal(a), ExactDecimal(b));
}

// Three-way comparison of two non-Null variants by the platform's rules.
int CompareValues(const Variant& a, const Variant& b) {
  TKind ka = KindOf(a), kb = KindOf(b);
  if (ka == TKind::Array || kb == TKind::Array || ka == TKind::Other || kb == TKind::Other) InvalidOp();
  if (ka == TKind::Object || kb == TKind::Object) InvalidOp();
  if (ka == TKind::Bytes || kb == TKind::Bytes) {
    auto bytesLike = [](TKind k) { return k == TKind::Bytes || k == TKind::Str || k == TKind::Empty; };
    if (!bytesLike(ka)) CastError(a.VType(), varBytes);
    if (!bytesLike(kb)) CastError(b.VType(), varBytes);
    String sa, sb;
    return CompareBytes(TextView(a, sa), TextView(b, sb));
  }
  bool textA = ka == TKind::Str, textB = kb == TKind::Str;
  if ((textA && (textB || kb == TKind::Empty)) || (textB && ka == TKind::Empty)) {
    String sa, sb;
    return CompareTexts(TextView(a, sa), TextView(b, sb));
  }
  if (ka == TKind::Bool && kb == TKind::Bool) return Cmp(Access::Int(a) != 0, Access::Int(b) != 0);
  if (textA || textB) {
    const Variant& text = textA ? a : b;
    const Variant& other = textA ? b : a;
    TKind ko = textA ? kb : ka;
    Variant converted;
    Int64 whole;
    if ((ko == TKind::Int || ko == TKind::Int64) && TryStrToInt64(TextOf(text), whole))
      converted = Variant(whole);  // exact, beyond the 53 bits of a double
    else if (ko == TKind::Bool)
      converted = Variant(ToBool(text, varBoolean));
    else if (ko == TKind::Date)
      converted = VarFromDateTime(ToDate(text, varDate));
    else if (ko == TKind::Bcd)
      converted = Variant(ToBcd(text, VarFMTBcd()));
    else
      converted = Variant(ToDouble(text, varDouble));
    if (ko == TKind::Bool) {
      int c = Cmp(Access::Int(converted) != 0, Access::Int(other) != 0);
      return textA ? c : -c;
    }
    return textA ? CompareNumbers(converted, other) : CompareNumbers(other, converted);
  }
  return CompareNumbers(a, b);
}

int SortRank(TKind k) {
  switch (k) {
    case TKind::Empty: return 0;
    case TKind::Null: return 1;
    case TKind::Bool: return 2;
    case TKind::Int:
    case TKind::Int64:
    case TKind::Float:
    case TKind::Cur:
    case TKind::Date:
    case TKind::Bcd: return 3;
    case TKind::Str: return 4;
    case TKind::Bytes: return 5;
    case TKind::Object: return 6;
    case TKind::Array: return 7;
    default: return 8;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Variant
// ---------------------------------------------------------------------------

Variant::Variant(bool value) : fType(varBoolean), fInt(value ? 1 : 0) {}
Variant::Variant(signed char value) : fType(varShortInt), fInt(value) {}
Variant::Variant(unsigned char value) : fType(varByte), fInt(value) {}
Variant::Variant(short value) : fType(varSmallint), fInt(value) {}
Variant::Variant(unsigned short value) : fType(varWord), fInt(value) {}
Variant::Variant(int value) : fType(varInteger), fInt(value) {}
Variant::Variant(unsigned int value) : fType(varLongWord), fInt(value) {}
Variant::Variant(long value) : fType(varInt64), fInt(value) {}
Variant::Variant(long long value) : fType(varInt64), fInt(value) {}
Variant::Variant(unsigned long value) : Variant(static_cast<unsigned long long>(value)) {}
Variant::Variant(unsigned long long value) : fType(varInt64) {
  if (value > static_cast<unsigned long long>(std::numeric_limits<Int64>::max())) ArithmeticOverflow();
  fInt = static_cast<Int64>(value);
}
Variant::Variant(float value) : fType(varSingle) { fSingle = value; }
Variant::Variant(double value) : fType(varDouble) { fDouble = value; }
Variant::Variant(long double value) : fType(varDouble) { fDouble = static_cast<double>(value); }
Variant::Variant(Currency value) : fType(varCurrency), fInt(value.Value) {}
Variant::Variant(char c) : Variant(String(1, c)) {}
Variant::Variant(const char* text) : Variant(String(text ? text : "")) {}
Variant::Variant(std::string_view text) : Variant(String(text)) {}
Variant::Variant(const String& text) : Variant(String(text)) {}
Variant::Variant(String&& text)
    : fType(varString), fHeap(std::make_shared<THeap>(THeap{std::move(text)})) {}
Variant::Variant(const WideString& text) : fType(varOleStr), fHeap(std::make_shared<THeap>(THeap{text})) {}
Variant::Variant(const char16_t* text) : Variant(WideString(text ? text : u"")) {}
Variant::Variant(const TBcd& value) : fType(VarFMTBcd()), fHeap(std::make_shared<THeap>(THeap{value})) {}
Variant::Variant(const TSQLTimeStamp& value)
    : fType(VarSQLTimeStamp()), fHeap(std::make_shared<THeap>(THeap{value})) {}

Variant::Variant(Variant&& other) noexcept : fType(other.fType), fInt(other.fInt), fHeap(std::move(other.fHeap)) {
  other.fType = varEmpty;
  other.fInt = 0;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    fType = other.fType;
    fInt = other.fInt;
    fHeap = std::move(other.fHeap);
    other.fType = varEmpty;
    other.fInt = 0;
  }
  return *this;
}

Variant Variant::Null() { return Access::Make(varNull); }
Variant Variant::Unassigned() { return Variant(); }

void Variant::Clear() noexcept {
  fType = varEmpty;
  fInt = 0;
  fHeap.reset();
}

Integer Variant::AsInteger() const {
  CheckNotNull(*this, varInteger);
  return static_cast<Integer>(
      ToRange(*this, varInteger, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

Int64 Variant::AsInt64() const {
  CheckNotNull(*this, varInt64);
  return ToInt64(*this, varInt64);
}

Smallint Variant::AsSmallint() const {
  CheckNotNull(*this, varSmallint);
  return static_cast<Smallint>(ToRange(*this, varSmallint, -32768, 32767));
}

ShortInt Variant::AsShortInt() const {
  CheckNotNull(*this, varShortInt);
  return static_cast<ShortInt>(ToRange(*this, varShortInt, -128, 127));
}

Byte Variant::AsByte() const {
  CheckNotNull(*this, varByte);
  return static_cast<Byte>(ToRange(*this, varByte, 0, 255));
}

Word Variant::AsWord() const {
  CheckNotNull(*this, varWord);
  return static_cast<Word>(ToRange(*this, varWord, 0, 65535));
}

LongWord Variant::AsLongWord() const {
  CheckNotNull(*this, varLongWord);
  return static_cast<LongWord>(ToRange(*this, varLongWord, 0, 4294967295LL));
}

Single Variant::AsSingle() const {
  CheckNotNull(*this, varSingle);
  double d = ToDouble(*this, varSingle);
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) OverflowError(fType, varSingle);
  return static_cast<Single>(d);
}

Double Variant::AsDouble() const {
  CheckNotNull(*this, varDouble);
  return ToDouble(*this, varDouble);
}

Currency Variant::AsCurrency() const {
  CheckNotNull(*this, varCurrency);
  return ToCurrency(*this, varCurrency);
}

TDateTime Variant::AsDateTime() const {
  CheckNotNull(*this, varDate);
  return ToDate(*this, varDate);
}

bool Variant::AsBoolean() const {
  CheckNotNull(*this, varBoolean);
  return ToBool(*this, varBoolean);
}

String Variant::AsString() const {
  CheckNotNull(*this, varString);
  return ToString(*this, varString);
}

WideString Variant::AsWideString() const {
  CheckNotNull(*this, varOleStr);
  if (fType == varOleStr) return Access::Wide(*this);
  if (fType == varBytes) CastError(fType, varOleStr);
  return Utf8ToUtf16(ToString(*this, varOleStr));
}

TBytes Variant::AsBytes() const {
  CheckNotNull(*this, varBytes);
  return ToBytes(*this, varBytes);
}

TBcd Variant::AsBcd() const {
  CheckNotNull(*this, VarFMTBcd());
  return ToBcd(*this, VarFMTBcd());
}

TSQLTimeStamp Variant::AsSQLTimeStamp() const {
  CheckNotNull(*this, VarSQLTimeStamp());
  return ToStamp(*this, VarSQLTimeStamp());
}

namespace {

size_t ElementOffset(const TArrayData& a, const std::vector<int>& indexes) {
  if (indexes.size() != a.lows.size()) BadIndex();
  size_t offset = 0, stride = 1;
  for (size_t d = 0; d < indexes.size(); ++d) {
    Int64 i = static_cast<Int64>(indexes[d]) - a.lows[d];
    if (i < 0 || i >= a.counts[d]) BadIndex();
    offset += static_cast<size_t>(i) * stride;
    stride *= static_cast<size_t>(a.counts[d]);
  }
  return offset;
}

// The same for one index, without a list of them.
size_t ElementOffset(const TArrayData& a, int index) {
  if (a.lows.size() != 1) BadIndex();
  const Int64 i = static_cast<Int64>(index) - a.lows[0];
  if (i < 0 || i >= a.counts[0]) BadIndex();
  return static_cast<size_t>(i);
}

// Stores a value at an element's offset, converted to a typed array's type.
void PutElementAt(Variant& array, size_t offset, const Variant& value) {
  TVarType elementType = Access::Array(array).elementType;
  Variant stored = elementType == varVariant ? value : VarAsType(value, elementType);
  Access::MutableArray(array).items[offset] = std::move(stored);
}

}  // namespace

Variant Variant::GetElement(int index) const {
  if (!(fType & varArray)) InvalidArg();
  const TArrayData& a = Access::Array(*this);
  return a.items[ElementOffset(a, index)];
}

Variant Variant::GetElement(const std::vector<int>& indexes) const {
  if (!(fType & varArray)) InvalidArg();
  const TArrayData& a = Access::Array(*this);
  return a.items[ElementOffset(a, indexes)];
}

void Variant::PutElement(int index, const Variant& value) {
  if (!(fType & varArray)) InvalidArg();
  PutElementAt(*this, ElementOffset(Access::Array(*this), index), value);
}

void Variant::PutElement(const std::vector<int>& indexes, const Variant& value) {
  if (!(fType & varArray)) InvalidArg();
  PutElementAt(*this, ElementOffset(Access::Array(*this), indexes), value);
}

Variant operator+(const Variant& a, const Variant& b) { return BinaryOp(TOp::Add, a, b); }
Variant operator-(const Variant& a, const Variant& b) { return BinaryOp(TOp::Sub, a, b); }
Variant operator*(const Variant& a, const Variant& b) { return BinaryOp(TOp::Mul, a, b); }
Variant operator/(const Variant& a, const Variant& b) { return BinaryOp(TOp::Div, a, b); }
Variant operator%(const Variant& a, const Variant& b) { return BinaryOp(TOp::Mod, a, b); }

// ---------------------------------------------------------------------------
// Summaries
// ---------------------------------------------------------------------------

namespace {

bool IsExactKind(TKind k) { return IsIntegral(k) || k == TKind::Cur || k == TKind::Bcd; }

Variant BcdSum(const Variant& a, const Variant& b) {
  return BcdOp(TOp::Add, ToBcd(a, VarFMTBcd()), ToBcd(b, VarFMTBcd()));
}

// The value rounded half away from zero to places places, as many as 64
// digits leave beside the digits before the point and a carry.
TBcd RoundedBcd(const TBcd& value, int places) {
  const int before = std::max(1, static_cast<int>(BcdPrecision(value)) - static_cast<int>(BcdScale(value)));
  places = std::clamp(places, 0, MaxFMTBcdDigits - 1 - before);
  TBcd rounded;
  if (!NormalizeBcd(value, rounded, static_cast<Word>(before + 1 + places), static_cast<Word>(places))) return value;
  return rounded;
}

}  // namespace

Variant VarSumAdd(const Variant& Sum, const Variant& Value) {
  const TKind ks = KindOf(Sum), kv = KindOf(Value);
  if (ks == TKind::Empty) return Value;
  if (ks == TKind::Null || kv == TKind::Null) return Null();
  if (ks == TKind::Date || kv == TKind::Date) return Sum + Value;
  if (ks == TKind::Float && (IsExactKind(kv) || kv == TKind::Float))
    return Variant(ToDouble(Sum, varDouble) + ToDouble(Value, varDouble));
  if (!IsExactKind(ks) || !(IsExactKind(kv) || kv == TKind::Float)) return Sum + Value;
  // The exact road: a double joins it as the BCD of its 15 digits.
  if (ks == TKind::Bcd || kv == TKind::Bcd || kv == TKind::Float) return BcdSum(Sum, Value);
  try {
    return Sum + Value;
  } catch (const EVariantOverflowError&) {
    return BcdSum(Sum, Value);
  }
}

int VarSumScale(const Variant& Sum) {
  switch (KindOf(Sum)) {
    case TKind::Bcd: return BcdScale(Access::Bcd(Sum));
    case TKind::Cur: return 4;
    default: return 0;
  }
}

Variant VarSumAverage(const Variant& Sum, Int64 Count, int Places) {
  const TKind k = KindOf(Sum);
  if (Count <= 0 || k == TKind::Null || k == TKind::Empty) return Null();
  if (k == TKind::Date) return VarFromDateTime(ToDouble(Sum, varDate) / static_cast<double>(Count));
  if (!IsExactKind(k)) return Variant(ToDouble(Sum, varDouble) / static_cast<double>(Count));
  const TBcd mean = BcdDivide(ToBcd(Sum, VarFMTBcd()), Int64ToBcd(Count));
  return Variant(Places < 0 ? mean : RoundedBcd(mean, Places));
}

Variant operator-(const Variant& a) {
  switch (KindOf(a)) {
    case TKind::Null: return a;
    case TKind::Empty: return Variant(0);
    case TKind::Int:
    case TKind::Bool: return IntegerResult(-ToInt64(a, varInteger), false);
    case TKind::Int64: {
      Int64 i = Access::Int(a);
      if (i == std::numeric_limits<Int64>::min()) ArithmeticOverflow();
      return Variant(static_cast<long long>(-i));
    }
    case TKind::Float: return a.VType() == varSingle ? Variant(-Access::Sgl(a)) : Variant(-Access::Dbl(a));
    case TKind::Cur: {
      if (Access::Int(a) == std::numeric_limits<Int64>::min()) ArithmeticOverflow();
      return Variant(Currency::FromScaled(-Access::Int(a)));
    }
    case TKind::Date: return VarFromDateTime(-ToDouble(a, varDate));
    case TKind::Str: return Variant(-ToDouble(a, varDouble));
    case TKind::Bcd: return Variant(BcdNegate(Access::Bcd(a)));
    default: InvalidOp();
  }
}

bool operator==(const Variant& a, const Variant& b) {
  TKind ka = KindOf(a), kb = KindOf(b);
  if (ka == TKind::Null || kb == TKind::Null) return ka == kb;
  if (ka == TKind::Object || kb == TKind::Object) return ka == kb && Access::Obj(a) == Access::Obj(b);
  return CompareValues(a, b) == 0;
}

bool operator<(const Variant& a, const Variant& b) {
  bool na = a.VType() == varNull, nb = b.VType() == varNull;
  if (na || nb) return na && !nb;
  return CompareValues(a, b) < 0;
}

bool operator<=(const Variant& a, const Variant& b) {
  bool na = a.VType() == varNull, nb = b.VType() == varNull;
  if (na || nb) return na;
  return CompareValues(a, b) <= 0;
}

// ---------------------------------------------------------------------------
// Free functions
// ---------------------------------------------------------------------------

Variant Null() { return Variant::Null(); }
Variant Unassigned() { return Variant(); }

TVarType VarType(const Variant& v) { return v.VType(); }
bool VarIsType(const Variant& v, TVarType type) { return v.VType() == type; }
bool VarIsEmpty(const Variant& v) { return v.VType() == varEmpty; }
bool VarIsNull(const Variant& v) { return v.VType() == varNull; }
bool VarIsClear(const Variant& v) { return v.VType() == varEmpty || (v.VType() == varObject && !Access::Obj(v)); }

bool VarIsOrdinal(const Variant& v) {
  switch (v.VType()) {
    case varSmallint:
    case varInteger:
    case varBoolean:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return true;
    default: return false;
  }
}

bool VarIsFloat(const Variant& v) {
  TVarType t = v.VType();
  return t == varSingle || t == varDouble || t == varCurrency;
}

bool VarIsNumeric(const Variant& v) { return VarIsOrdinal(v) || VarIsFloat(v); }
bool VarIsStr(const Variant& v) { return IsTextType(v.VType()); }
bool VarIsArray(const Variant& v) { return (v.VType() & varArray) != 0; }
bool VarIsBytes(const Variant& v) { return v.VType() == varBytes; }
size_t VarDataSize(const Variant& v) {
  switch (v.VType()) {
    case varString:
    case varBytes: return Access::Text(v).size();
    case varOleStr: return Access::Wide(v).size();
    default: return 0;
  }
}
bool VarIsObject(const Variant& v) { return v.VType() == varObject; }
bool VarIsFMTBcd(const Variant& v) { return v.VType() == VarFMTBcd(); }
bool VarIsSQLTimeStamp(const Variant& v) { return v.VType() == VarSQLTimeStamp(); }

String VarTypeAsText(TVarType type) {
  if (type & varArray) return "Array " + VarTypeAsText(type & ~varArray);
  if (type & varByRef) return "^" + VarTypeAsText(type & ~varByRef);
  switch (type) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case varError: return "Error";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "LongWord";
    case varInt64: return "Int64";
    case varString: return "String";
    case varBytes: return "Bytes";
    case varObject: return "Object";
    default:
      if (type == VarFMTBcd()) return "FMTBcd";
      if (type == VarSQLTimeStamp()) return "SQLTimeStamp";
      return "Unknown";
  }
}

String VarToStr(const Variant& v) { return VarToStrDef(v, String()); }

String VarToStrDef(const Variant& v, const String& def) {
  if (v.VType() == varNull) return def;
  return ToString(v, varString);
}

WideString VarToWideStr(const Variant& v) {
  if (v.VType() == varNull) return WideString();
  return v.AsWideString();
}

TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }
Variant VarFromDateTime(TDateTime value) { return Access::MakeDouble(varDate, value); }

Variant VarFromBytes(const TBytes& bytes) { return Access::MakeHeap(varBytes, String(bytes.begin(), bytes.end())); }
Variant VarFromBytes(std::string_view bytes) { return Access::MakeHeap(varBytes, String(bytes)); }

Variant VarFromObject(TObject* obj) { return Access::MakeObject(obj); }

TObject* VarToObjectRef(const Variant& v) {
  if (v.VType() != varObject) CastError(v.VType(), varObject);
  return Access::Obj(v);
}

void VarObjectClassError(const TObject* obj, const char* wantedClass) {
  throw EVariantTypeCastError(String("Could not convert variant of type (Object ") + obj->ClassName() +
                              ") into type (" + wantedClass + ")");
}

Variant VarFMTBcdCreate(const TBcd& value) { return Variant(value); }
TBcd VarToBcd(const Variant& v) { return v.AsBcd(); }
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& value) { return Variant(value); }
TSQLTimeStamp VarToSQLTimeStamp(const Variant& v) { return v.AsSQLTimeStamp(); }

Variant VarAsType(const Variant& v, TVarType type) {
  TVarType from = v.VType();
  if (type == varEmpty) return Variant();
  if (type == varNull) return Null();
  if (type == varVariant || type == from) return v;
  if (from == varNull) CastError(from, type);
  if ((type & (varArray | varByRef)) || (from & varArray)) CastError(from, type);
  switch (type) {
    case varSmallint: return Variant(v.AsSmallint());
    case varInteger: return Variant(v.AsInteger());
    case varSingle: return Variant(v.AsSingle());
    case varDouble: return Variant(v.AsDouble());
    case varCurrency: return Variant(v.AsCurrency());
    case varDate: return VarFromDateTime(v.AsDateTime());
    case varOleStr: return Variant(v.AsWideString());
    case varBoolean: return Variant(v.AsBoolean());
    case varShortInt: return Variant(v.AsShortInt());
    case varByte: return Variant(v.AsByte());
    case varWord: return Variant(v.AsWord());
    case varLongWord: return Variant(v.AsLongWord());
    case varInt64: return Variant(static_cast<long long>(v.AsInt64()));
    case varString: return Variant(v.AsString());
    case varBytes: return VarFromBytes(v.AsBytes());
    default:
      if (type == VarFMTBcd()) return Variant(v.AsBcd());
      if (type == VarSQLTimeStamp()) return Variant(v.AsSQLTimeStamp());
      CastError(from, type);
  }
}

void VarCast(Variant& dest, const Variant& source, TVarType type) { dest = VarAsType(source, type); }
void VarClear(Variant& v) { v.Clear(); }

bool VarSameValue(const Variant& a, const Variant& b) {
  if (a.VType() == varEmpty) return b.VType() == varEmpty;
  if (a.VType() == varNull) return b.VType() == varNull;
  if (b.VType() == varEmpty || b.VType() == varNull) return false;
  return a == b;
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  TKind ka = KindOf(a), kb = KindOf(b);
  if (ka == TKind::Empty && kb == TKind::Empty) return vrEqual;
  if (ka == TKind::Null || kb == TKind::Null) return ka == kb ? vrEqual : vrNotEqual;
  if (ka == TKind::Object || kb == TKind::Object) return a == b ? vrEqual : vrNotEqual;
  int c = CompareValues(a, b);
  return c == 0 ? vrEqual : (c < 0 ? vrLessThan : vrGreaterThan);
}

int VarCompareForSort(const Variant& a, const Variant& b) {
  TKind ka = KindOf(a), kb = KindOf(b);
  int ra = SortRank(ka), rb = SortRank(kb);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 2: return Cmp(Access::Int(a) != 0, Access::Int(b) != 0);
    case 3: return CompareNumbersExactly(a, b);
    case 4: {
      String sa, sb;
      return CompareTexts(TextView(a, sa), TextView(b, sb));
    }
    case 5: return CompareBytes(Access::Text(a), Access::Text(b));
    case 6: {
      std::less<const TObject*> less;
      return less(Access::Obj(a), Access::Obj(b)) ? -1 : (less(Access::Obj(b), Access::Obj(a)) ? 1 : 0);
    }
    case 7: {
      const TArrayData& x = Access::Array(a);
      const TArrayData& y = Access::Array(b);
      if (int c = Cmp(x.lows.size(), y.lows.size())) return c;
      for (size_t d = 0; d < x.lows.size(); ++d) {
        if (int c = Cmp(x.lows[d], y.lows[d])) return c;
        if (int c = Cmp(x.counts[d], y.counts[d])) return c;
      }
      for (size_t i = 0; i < x.items.size(); ++i)
        if (int c = VarCompareForSort(x.items[i], y.items[i])) return c;
      return 0;
    }
    case 8: return Cmp(a.VType(), b.VType());
    default: return 0;  // Empty or Null on both sides
  }
}

Variant VarArrayCreate(const std::vector<int>& bounds, TVarType elementType) {
  if (bounds.empty() || bounds.size() % 2 != 0) ArrayCreateError();
  TVarType t = elementType;
  if (!IsElementType(t)) ArrayCreateError();
  TArrayData a;
  a.elementType = t;
  size_t total = 1;
  for (size_t i = 0; i < bounds.size(); i += 2) {
    Int64 count = static_cast<Int64>(bounds[i + 1]) - bounds[i] + 1;
    if (count < 0 || (count > 0 && total > MaxArrayElements / static_cast<size_t>(count))) ArrayCreateError();
    a.lows.push_back(bounds[i]);
    a.counts.push_back(static_cast<int>(count));
    total *= static_cast<size_t>(count);
  }
  a.items.assign(total, ZeroOf(t));
  return Access::MakeHeap(static_cast<TVarType>(varArray | t), std::move(a));
}

Variant VarArrayOf(const std::vector<Variant>& values) {
  TArrayData a;
  a.lows = {0};
  a.counts = {static_cast<int>(values.size())};
  a.items = values;
  return Access::MakeHeap(static_cast<TVarType>(varArray | varVariant), std::move(a));
}

int VarArrayDimCount(const Variant& v) {
  return VarIsArray(v) ? static_cast<int>(Access::Array(v).lows.size()) : 0;
}

int VarArrayLowBound(const Variant& v, int dim) {
  if (dim < 1 || dim > VarArrayDimCount(v)) InvalidArg();
  return Access::Array(v).lows[static_cast<size_t>(dim - 1)];
}

int VarArrayHighBound(const Variant& v, int dim) {
  if (dim < 1 || dim > VarArrayDimCount(v)) InvalidArg();
  const TArrayData& a = Access::Array(v);
  size_t d = static_cast<size_t>(dim - 1);
  return static_cast<int>(static_cast<Int64>(a.lows[d]) + a.counts[d] - 1);
}

void VarArrayRedim(Variant& v, int highBound) {
  if (!VarIsArray(v)) InvalidArg();
  const TArrayData& current = Access::Array(v);
  Int64 count = static_cast<Int64>(highBound) - current.lows.back() + 1;
  if (count < 0) ArrayCreateError();
  size_t slice = 1;
  for (size_t d = 0; d + 1 < current.counts.size(); ++d) slice *= static_cast<size_t>(current.counts[d]);
  if (slice != 0 && static_cast<size_t>(count) > MaxArrayElements / slice) ArrayCreateError();
  TArrayData& a = Access::MutableArray(v);
  a.counts.back() = static_cast<int>(count);
  a.items.resize(slice * static_cast<size_t>(count), ZeroOf(a.elementType));
}
