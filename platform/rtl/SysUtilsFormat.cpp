// Number formatting of the runtime library: Format with its argument checks,
// FormatFloat pictures, FloatToStrF and the currency texts. Every number goes
// through one decimal form (digits and exponent) that is rounded half away from
// zero, so the same value reads the same in every routine.
#include "platform/rtl/SysUtils.h"

#include "platform/rtl/FmtBcd.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// value = 0.d1d2d3... x 10^exponent; no leading zeros; empty digits = zero.
struct TDecimal {
  bool negative = false;
  String digits;
  int exponent = 0;
  const char* special = nullptr;  // "NAN", "INF" for values that have no digits

  bool IsZero() const { return digits.empty(); }
  void StripTrailingZeros() {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) {
      exponent = 0;
      negative = false;
    }
  }
  // Keeps count digits, rounding half away from zero on the digits themselves.
  void RoundAt(int count) {
    if (IsZero() || count >= static_cast<int>(digits.size())) return;
    if (count < 0) {
      digits.clear();
    } else {
      bool up = digits[static_cast<size_t>(count)] >= '5';
      digits.resize(static_cast<size_t>(count));
      if (up) {
        int i = count - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
          ++digits[static_cast<size_t>(i)];
        } else {
          digits.insert(digits.begin(), '1');
          ++exponent;
        }
      }
    }
    StripTrailingZeros();
  }
  void RoundSignificant(int count) { RoundAt(count); }
  void RoundDecimals(int decimals) { RoundAt(exponent + decimals); }
  // Digit at a decimal position (0 = first digit left of the point, 1 = the next
  // one to the left; -1 = first decimal).
  char DigitAt(int posFromPoint) const {
    int idx = exponent - 1 - posFromPoint;
    if (idx < 0 || idx >= static_cast<int>(digits.size())) return '0';
    return digits[static_cast<size_t>(idx)];
  }
};

// The value with 18 significant digits, the most a long double carries.
TDecimal DecimalOf(Extended value) {
  TDecimal d;
  if (std::isnan(value)) {
    d.special = "NAN";
    return d;
  }
  if (std::isinf(value)) {
    d.special = "INF";
    d.negative = value < 0;
    return d;
  }
  if (value == 0) return d;
  d.negative = value < 0;
  char buf[64];
  // The format is a constant: the digits of a number, never text from outside.
  std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(value));
  String s = buf;  // d.ddddddddddddddddde[+-]x
  size_t e = s.find('e');
  d.digits = s.substr(0, 1) + s.substr(2, e - 2);
  d.exponent = std::atoi(s.c_str() + e + 1) + 1;
  d.StripTrailingZeros();
  d.negative = value < 0;
  return d;
}

TDecimal DecimalOf(Currency value) {
  TDecimal d;
  d.negative = value.Value < 0;
  UInt64 mag = d.negative ? 0 - static_cast<UInt64>(value.Value) : static_cast<UInt64>(value.Value);
  if (mag == 0) return d;
  d.digits = std::to_string(mag);
  d.exponent = static_cast<int>(d.digits.size()) - 4;
  d.StripTrailingZeros();
  d.negative = value.Value < 0;
  return d;
}

// A double is good for 15 digits; integer digits beyond that are kept (up to the
// 18 the conversion has) so that large whole numbers do not lose digits.
void RoundToReliableDigits(TDecimal& d) { d.RoundSignificant(std::clamp(d.exponent, 15, 18)); }

String IntegerDigits(const TDecimal& d, bool thousands, const TFormatSettings& fs) {
  String out;
  int n = std::max(d.exponent, 1);
  for (int p = n - 1; p >= 0; --p) {
    out += d.DigitAt(p);
    if (thousands && p > 0 && p % 3 == 0) out += fs.ThousandSeparator;
  }
  return out;
}

String FractionDigits(const TDecimal& d, int decimals) {
  String out;
  for (int i = 1; i <= decimals; ++i) out += d.DigitAt(-i);
  return out;
}

String ExponentText(int exponent, bool alwaysSign, int minDigits) {
  String out;
  if (exponent < 0) out += '-';
  else if (alwaysSign) out += '+';
  String num = std::to_string(std::abs(exponent));
  if (static_cast<int>(num.size()) < minDigits) out.append(static_cast<size_t>(minDigits) - num.size(), '0');
  return out + num;
}

String SpecialText(const TDecimal& d) { return String(d.negative ? "-" : "") + d.special; }

String Fixed(const TDecimal& d, int decimals, bool thousands, const TFormatSettings& fs) {
  String out = IntegerDigits(d, thousands, fs);
  if (decimals > 0) out += fs.DecimalSeparator + FractionDigits(d, decimals);
  return out;
}

String ExponentForm(TDecimal d, int precision, int expDigits, const TFormatSettings& fs) {
  d.RoundSignificant(precision);
  String digits = d.digits;
  digits.resize(static_cast<size_t>(precision), '0');
  String out(d.negative ? "-" : "");
  out += digits[0];
  if (precision > 1) out += fs.DecimalSeparator + digits.substr(1);
  return out + "E" + ExponentText(d.IsZero() ? 0 : d.exponent - 1, true, expDigits);
}

String GeneralForm(TDecimal d, int precision, int expDigits, const TFormatSettings& fs) {
  d.RoundSignificant(precision);
  if (d.IsZero()) return "0";
  String out(d.negative ? "-" : "");
  if (d.exponent > precision || d.exponent < -3) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += fs.DecimalSeparator + d.digits.substr(1);
    return out + "E" + ExponentText(d.exponent - 1, false, expDigits);
  }
  int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.exponent);
  return out + Fixed(d, decimals, false, fs);
}

String CurrencyForm(const String& number, bool negative, const TFormatSettings& fs) {
  const String& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 0: return c + number;
      case 1: return number + c;
      case 2: return c + " " + number;
      default: return number + " " + c;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0: return "(" + c + number + ")";
    case 1: return "-" + c + number;
    case 2: return c + "-" + number;
    case 3: return c + number + "-";
    case 4: return "(" + number + c + ")";
    case 5: return "-" + number + c;
    case 6: return number + "-" + c;
    case 7: return number + c + "-";
    case 8: return "-" + number + " " + c;
    case 9: return "-" + c + " " + number;
    case 10: return number + " " + c + "-";
    case 11: return c + " " + number + "-";
    case 12: return c + " -" + number;
    case 13: return number + "- " + c;
    case 14: return "(" + c + " " + number + ")";
    default: return "(" + number + " " + c + ")";
  }
}

// The formats of FloatToStrF over a decimal form of the value; maxPrecision is
// what the source carries (18 for extended values, 19 for currency).
String FormatDecimal(TDecimal d, TFloatFormat format, int precision, int digits, int maxPrecision,
                     const TFormatSettings& fs) {
  if (d.special) return SpecialText(d);
  precision = std::clamp(precision, 1, maxPrecision);
  switch (format) {
    case TFloatFormat::ffGeneral:
      return GeneralForm(d, precision, std::clamp(digits, 0, 4), fs);
    case TFloatFormat::ffExponent:
      return ExponentForm(d, precision, std::clamp(digits, 0, 4), fs);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
      digits = std::clamp(digits, 0, 18);
      d.RoundSignificant(precision);
      if (d.exponent > precision && format != TFloatFormat::ffCurrency) return GeneralForm(d, precision, 0, fs);
      d.RoundDecimals(digits);
      bool negative = d.negative && !d.IsZero();
      String number = Fixed(d, digits, format != TFloatFormat::ffFixed, fs);
      if (format == TFloatFormat::ffCurrency) return CurrencyForm(number, negative, fs);
      return (negative ? "-" : "") + number;
    }
  }
  return String();
}

// ---------------------------------------------------------------------------
// FormatFloat pictures
// ---------------------------------------------------------------------------

std::vector<std::string_view> SplitSections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';' && sections.size() < 2) {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(format.substr(start));
  return sections;
}

struct TPicture {
  int intCount = 0;       // digit placeholders before the point
  int minInt = 0;         // from the first "0" to the point
  int decCount = 0;       // digit placeholders after the point
  int minDec = 0;         // up to the last "0" after the point
  bool thousands = false;
  bool scientific = false;
  int expDigits = 0;
};

bool IsExponentAt(std::string_view s, size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

TPicture Analyse(std::string_view section) {
  TPicture p;
  bool afterPoint = false;
  int firstZero = -1;
  for (size_t i = 0; i < section.size(); ++i) {
    char c = section[i];
    if (c == '"' || c == '\'') {
      size_t end = section.find(c, i + 1);
      i = end == std::string_view::npos ? section.size() : end;
    } else if (c == '0' || c == '#') {
      if (afterPoint) {
        ++p.decCount;
        if (c == '0') p.minDec = p.decCount;
      } else {
        if (c == '0' && firstZero < 0) firstZero = p.intCount;
        ++p.intCount;
      }
    } else if (c == '.') {
      afterPoint = true;
    } else if (c == ',') {
      p.thousands = true;
    } else if (!p.scientific && IsExponentAt(section, i)) {
      p.scientific = true;
      i += 2;
      while (i < section.size() && section[i] == '0') ++p.expDigits, ++i;
      --i;
    }
  }
  p.minInt = firstZero < 0 ? 0 : p.intCount - firstZero;
  p.expDigits = std::min(p.expDigits, 4);
  return p;
}

// Writes the section with the (already rounded) number.
String Render(std::string_view section, const TPicture& p, const TDecimal& d, bool minus,
              const TFormatSettings& fs) {
  String intDigits, fracDigits;
  int exponent = 0;
  if (p.scientific) {
    int sig = std::max(p.intCount + p.decCount, 1);
    String m = d.digits;
    m.resize(static_cast<size_t>(sig), '0');
    exponent = d.IsZero() ? 0 : d.exponent - p.intCount;
    intDigits = m.substr(0, static_cast<size_t>(std::min(p.intCount, sig)));
    fracDigits = m.substr(intDigits.size());
  } else {
    for (int pos = std::max(d.exponent, 0) - 1; pos >= 0; --pos) intDigits += d.DigitAt(pos);
    fracDigits = FractionDigits(d, p.decCount);
  }
  if (static_cast<int>(intDigits.size()) < p.minInt) intDigits.insert(0, p.minInt - intDigits.size(), '0');
  while (static_cast<int>(fracDigits.size()) > p.minDec && fracDigits.back() == '0') fracDigits.pop_back();

  String out(minus ? "-" : "");
  bool afterPoint = false, exponentDone = false;
  int intPlace = 0, fracPlace = 0;
  const int intLen = static_cast<int>(intDigits.size());
  auto emitInt = [&](int from, int to) {  // digits [from, to) of intDigits, with grouping
    for (int k = from; k < to; ++k) {
      out += intDigits[static_cast<size_t>(k)];
      int remaining = intLen - 1 - k;
      if (p.thousands && !p.scientific && remaining > 0 && remaining % 3 == 0) out += fs.ThousandSeparator;
    }
  };
  for (size_t i = 0; i < section.size(); ++i) {
    char c = section[i];
    if (c == '"' || c == '\'') {
      size_t end = section.find(c, i + 1);
      if (end == std::string_view::npos) end = section.size();
      out.append(section.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '0' || c == '#') {
      if (!afterPoint) {
        // The first placeholder takes every digit that has no place of its own.
        int offset = intLen - p.intCount;  // digits beyond the placeholders
        if (intPlace == 0) emitInt(0, std::max(offset + 1, 0));
        else if (intPlace + offset >= 0) emitInt(intPlace + offset, intPlace + offset + 1);
        ++intPlace;
      } else {
        if (fracPlace < static_cast<int>(fracDigits.size())) out += fracDigits[static_cast<size_t>(fracPlace)];
        ++fracPlace;
      }
    } else if (c == '.') {
      if (!afterPoint) {
        afterPoint = true;
        if (!fracDigits.empty()) out += fs.DecimalSeparator;
      }
    } else if (c == ',') {
      // grouping is decided for the whole section
    } else if (!exponentDone && p.scientific && IsExponentAt(section, i)) {
      exponentDone = true;
      out += c;
      bool alwaysSign = section[i + 1] == '+';
      i += 2;
      while (i < section.size() && section[i] == '0') ++i;
      --i;
      out += ExponentText(exponent, alwaysSign, p.expDigits);
    } else {
      out += c;
    }
  }
  return out;
}

String FormatPicture(std::string_view format, TDecimal value, int maxDigits, const TFormatSettings& fs,
                     const std::function<String()>& general) {
  if (format.empty() || value.special) return general();
  std::vector<std::string_view> sections = SplitSections(format);
  auto sectionFor = [&](bool negative, bool zero, bool& minus) -> std::string_view {
    minus = false;
    if (zero && sections.size() > 2 && !sections[2].empty()) return sections[2];
    if (!zero && negative) {
      if (sections.size() > 1 && !sections[1].empty()) return sections[1];
      minus = true;
    }
    return sections[0];
  };
  bool minus;
  std::string_view section = sectionFor(value.negative, value.IsZero(), minus);
  TPicture pic = Analyse(section);
  TDecimal d = value;
  if (pic.intCount + pic.decCount == 0) {
    String literal = Render(section, pic, TDecimal{}, minus, fs);
    return literal;
  }
  if (!pic.scientific && d.exponent > maxDigits) return general();
  if (pic.scientific) d.RoundSignificant(std::min(std::max(pic.intCount + pic.decCount, 1), maxDigits));
  else d.RoundDecimals(pic.decCount);
  if (d.IsZero() && !value.IsZero()) {
    // Rounded to zero: it is shown as a zero is.
    section = sectionFor(false, true, minus);
    pic = Analyse(section);
    if (pic.intCount + pic.decCount == 0) return Render(section, pic, TDecimal{}, false, fs);
    d = TDecimal{};
  }
  d.negative = false;
  return Render(section, pic, d, minus, fs);
}

// ---------------------------------------------------------------------------
// Format
// ---------------------------------------------------------------------------

[[noreturn]] void FormatError(std::string_view fmt) {
  throw EConvertError("Format '" + String(fmt) + "' invalid or incompatible with argument");
}

constexpr int kMaxWidth = 1 << 20;  // a width or precision beyond this is a caller's error

String FormatImpl(std::string_view fmt, const TVarRec* args, size_t count, const TFormatSettings& fs) {
  String out;
  size_t next = 0;
  size_t i = 0;
  auto argAt = [&](size_t index) -> const TVarRec& {
    if (index >= count) FormatError(fmt);
    return args[index];
  };
  // Digits or "*" (the next argument, which must be an integer).
  auto readNumber = [&](int& value) -> bool {
    if (i < fmt.size() && fmt[i] == '*') {
      ++i;
      const TVarRec& a = argAt(next++);
      if (a.kind != TVarRec::Kind::Integer && a.kind != TVarRec::Kind::Int64) FormatError(fmt);
      if (a.i > kMaxWidth || a.i < -kMaxWidth) FormatError(fmt);
      value = static_cast<int>(a.i);
      return true;
    }
    if (i >= fmt.size() || fmt[i] < '0' || fmt[i] > '9') return false;
    Int64 v = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
      v = v * 10 + (fmt[i++] - '0');
      if (v > kMaxWidth) FormatError(fmt);
    }
    value = static_cast<int>(v);
    return true;
  };
  while (i < fmt.size()) {
    char c = fmt[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i >= fmt.size()) FormatError(fmt);
    if (fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    int n = 0;
    bool have = readNumber(n);
    if (have && i < fmt.size() && fmt[i] == ':') {
      if (n < 0) FormatError(fmt);
      next = static_cast<size_t>(n);
      ++i;
      have = false;
    }
    bool left = false;
    if (!have && i < fmt.size() && fmt[i] == '-') {
      left = true;
      ++i;
    }
    if (!have) have = readNumber(n);
    int width = have ? n : 0;
    if (width < 0) {
      left = true;
      width = -width;
    }
    int precision = -1;
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      if (!readNumber(precision)) precision = 0;
      if (precision < 0) precision = -1;  // a negative "*" precision means none
    }
    if (i >= fmt.size()) FormatError(fmt);
    char type = static_cast<char>(fmt[i++] | 0x20);
    const TVarRec& a = argAt(next++);
    using K = TVarRec::Kind;
    bool isInt = a.kind == K::Integer || a.kind == K::Int64;
    bool isFloat = a.kind == K::Extended || a.kind == K::Currency;
    auto decimal = [&]() {
      if (a.kind == K::Currency) return DecimalOf(Currency::FromScaled(a.i));
      TDecimal d = DecimalOf(a.e);
      if (!d.special) RoundToReliableDigits(d);
      return d;
    };
    const int maxPrecision = a.kind == K::Currency ? 19 : 18;
    String text;
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        if (!isInt) FormatError(fmt);
        bool negative = false;
        UInt64 mag;
        if (type == 'd') {
          negative = a.i < 0;
          mag = negative ? 0 - static_cast<UInt64>(a.i) : static_cast<UInt64>(a.i);
        } else {
          mag = a.kind == K::Integer ? static_cast<std::uint32_t>(a.i) : static_cast<UInt64>(a.i);
        }
        if (type == 'x') {
          static const char kHex[] = "0123456789ABCDEF";
          do {
            text.insert(text.begin(), kHex[mag & 0xF]);
            mag >>= 4;
          } while (mag);
        } else {
          text = std::to_string(mag);
        }
        if (precision > static_cast<int>(text.size())) text.insert(0, precision - text.size(), '0');
        if (negative) text.insert(text.begin(), '-');
        break;
      }
      case 'e':
        if (!isFloat) FormatError(fmt);
        text = FormatDecimal(decimal(), TFloatFormat::ffExponent, precision < 0 ? 15 : precision, 3, maxPrecision, fs);
        break;
      case 'g':
        if (!isFloat) FormatError(fmt);
        text = FormatDecimal(decimal(), TFloatFormat::ffGeneral, precision < 0 ? 15 : precision, 0, maxPrecision, fs);
        break;
      case 'f':
      case 'n':
      case 'm': {
        if (!isFloat) FormatError(fmt);
        TFloatFormat ff = type == 'f' ? TFloatFormat::ffFixed : type == 'n' ? TFloatFormat::ffNumber : TFloatFormat::ffCurrency;
        int digits = precision >= 0 ? precision : (type == 'm' ? fs.CurrencyDecimals : 2);
        text = FormatDecimal(decimal(), ff, maxPrecision, digits, maxPrecision, fs);
        break;
      }
      case 'p':
        if (a.kind != K::Pointer) FormatError(fmt);
        text = IntToHex(static_cast<Int64>(reinterpret_cast<std::uintptr_t>(a.p)), 16);
        break;
      case 's':
        if (a.kind != K::String && a.kind != K::Char) FormatError(fmt);
        text = precision >= 0 ? Utf8Copy(a.s, 0, static_cast<size_t>(precision)) : a.s;
        break;
      default:
        FormatError(fmt);
    }
    size_t len = Utf8Length(text);
    if (static_cast<size_t>(width) > len) {
      String pad(static_cast<size_t>(width) - len, ' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

}  // namespace

Exception::Exception(const String& fmt, std::initializer_list<TVarRec> args)
    : fMessage(Format(fmt, args)) {}

String Format(std::string_view fmt, std::initializer_list<TVarRec> args) {
  return FormatImpl(fmt, args.begin(), args.size(), FormatSettings());
}

String Format(std::string_view fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
  return FormatImpl(fmt, args.begin(), args.size(), fs);
}

String Format(std::string_view fmt, const std::vector<TVarRec>& args, const TFormatSettings& fs) {
  return FormatImpl(fmt, args.data(), args.size(), fs);
}

String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  return FormatDecimal(DecimalOf(value), format, precision, digits, 18, fs);
}

String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

String FloatToStr(Extended value, const TFormatSettings& fs) {
  return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, fs);
}

String FloatToStr(Extended value) { return FloatToStr(value, FormatSettings()); }

String CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs) {
  return FormatDecimal(DecimalOf(value), format, 19, digits, 19, fs);
}

String CurrToStrF(Currency value, TFloatFormat format, int digits) {
  return CurrToStrF(value, format, digits, FormatSettings());
}

String CurrToStr(Currency value) { return CurrToStrF(value, TFloatFormat::ffGeneral, 0); }

String FormatFloat(std::string_view format, Extended value, const TFormatSettings& fs) {
  TDecimal d = DecimalOf(value);
  if (!d.special) RoundToReliableDigits(d);
  return FormatPicture(format, d, 18, fs, [&] { return FloatToStr(value, fs); });
}

String FormatFloat(std::string_view format, Extended value) { return FormatFloat(format, value, FormatSettings()); }

String FormatBcd(std::string_view format, const TBcd& bcd, const TFormatSettings& fs) {
  // The plain text of the value ("-123.4500") gives the decimal form.
  TFormatSettings plain = fs;
  plain.DecimalSeparator = '.';
  const String text = BcdToStr(bcd, plain);
  TDecimal d;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    d.negative = true;
    ++i;
  }
  int intDigits = 0;
  bool afterPoint = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      afterPoint = true;
      continue;
    }
    if (c < '0' || c > '9') continue;
    if (d.digits.empty() && c == '0') {
      if (afterPoint) --d.exponent;
      continue;
    }
    d.digits += c;
    if (!afterPoint) ++intDigits;
  }
  if (!d.digits.empty()) d.exponent = d.exponent + intDigits;
  d.StripTrailingZeros();
  return FormatPicture(format, d, 64, fs, [&] { return BcdToStr(bcd, fs); });
}

String FormatBcd(std::string_view format, const TBcd& bcd) { return FormatBcd(format, bcd, FormatSettings()); }

String FormatCurr(std::string_view format, Currency value) {
  const TFormatSettings& fs = FormatSettings();
  return FormatPicture(format, DecimalOf(value), 19, fs, [&] { return CurrToStrF(value, TFloatFormat::ffGeneral, 0, fs); });
}
