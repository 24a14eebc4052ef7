// Locale settings, Val-style number conversions, Win32 integer arithmetic and
// banker's rounding, and the file and process helpers of the runtime library.
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <limits>

// ---------------------------------------------------------------------------
// Locale settings
// ---------------------------------------------------------------------------

TFormatSettings TFormatSettings::German() { return TFormatSettings{}; }

TFormatSettings TFormatSettings::English() {
  TFormatSettings fs;
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = ',';
  fs.DateSeparator = '/';
  fs.TimeSeparator = ':';
  fs.ListSeparator = ',';
  fs.ShortDateFormat = "m/d/yyyy";
  fs.LongDateFormat = "dddd, mmmm d, yyyy";
  fs.ShortTimeFormat = "h:nn AMPM";
  fs.LongTimeFormat = "h:nn:ss AMPM";
  fs.TimeAMString = "AM";
  fs.TimePMString = "PM";
  fs.ShortDatePictures = {"M/d/yyyy", "M/d/yy", "MM/dd/yy", "MM/dd/yyyy", "yy/MM/dd", "yyyy-MM-dd", "dd-MMM-yy"};
  fs.LongDatePictures = {"dddd, MMMM d, yyyy", "MMMM d, yyyy", "dddd, d MMMM, yyyy", "d MMMM, yyyy"};
  fs.TimePictures = {"h:mm:ss tt", "hh:mm:ss tt", "H:mm:ss", "HH:mm:ss"};
  fs.ShortTimePictures = {"h:mm tt", "hh:mm tt", "H:mm", "HH:mm"};
  static const char* const shortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const longMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
  static const char* const shortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const longDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int i = 0; i < 12; ++i) {
    fs.ShortMonthNames[i] = shortMonths[i];
    fs.LongMonthNames[i] = longMonths[i];
  }
  for (int i = 0; i < 7; ++i) {
    fs.ShortDayNames[i] = shortDays[i];
    fs.LongDayNames[i] = longDays[i];
  }
  fs.CurrencyString = "$";
  fs.CurrencyFormat = 0;
  fs.NegCurrFormat = 0;
  fs.CurrencyDecimals = 2;
  fs.FirstDayOfWeek = 7;
  fs.FirstWeekOfYear = 0;
  fs.MeasurementSystem = 1;
  return fs;
}

namespace {

TFormatSettings& GlobalSettings() {
  static TFormatSettings settings = FormatSettingsFromLocale();
  return settings;
}

// The locale name a category takes: LC_ALL, then the category, then LANG.
String LocaleNameFor(const char* category) {
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return String();
}

bool IsNeutralLocale(const String& name) {
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

String LanguageOf(const String& name) {
  size_t end = name.find_first_of("_.@");
  return LowerCase(name.substr(0, end));
}

// Reads langinfo items of one category through a locale object of its own, so
// that the process's current locale stays untouched.
class TLocaleReader {
 public:
  TLocaleReader(int mask, const String& name) : fLocale(newlocale(mask, name.c_str(), static_cast<locale_t>(0))) {}
  ~TLocaleReader() {
    if (fLocale) freelocale(fLocale);
  }
  TLocaleReader(const TLocaleReader&) = delete;
  TLocaleReader& operator=(const TLocaleReader&) = delete;
  bool Valid() const { return fLocale != static_cast<locale_t>(0); }
  // The item when it is valid UTF-8 and not empty, else nothing.
  std::optional<String> Text(nl_item item) const {
    const char* v = nl_langinfo_l(item, fLocale);
    if (!v || !*v || !Utf8IsValid(v)) return std::nullopt;
    return String(v);
  }
  std::optional<char> SingleChar(nl_item item) const {
    auto t = Text(item);
    if (!t || t->size() != 1) return std::nullopt;
    return (*t)[0];
  }
  int Number(nl_item item) const {
    const char* v = nl_langinfo_l(item, fLocale);
    return v ? static_cast<signed char>(*v) : -1;
  }

 private:
  locale_t fLocale;
};

// strftime picture -> the platform's picture; first separator found is reported.
String PictureFromStrftime(const String& f, char& separator, bool& twelveHour) {
  String out;
  separator = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (c != '%' || i + 1 >= f.size()) {
      if (!separator && c != ' ' && !(c >= '0' && c <= '9') && !((c | 32) >= 'a' && (c | 32) <= 'z')) separator = c;
      out += c;
      continue;
    }
    switch (f[++i]) {
      case 'd': out += "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += "mm"; break;
      case 'Y': out += "yyyy"; break;
      case 'y': out += "yy"; break;
      case 'b': case 'h': out += "mmm"; break;
      case 'B': out += "mmmm"; break;
      case 'a': out += "ddd"; break;
      case 'A': out += "dddd"; break;
      case 'H': out += "hh"; break;
      case 'k': out += "h"; break;
      case 'I': out += "hh"; twelveHour = true; break;
      case 'l': out += "h"; twelveHour = true; break;
      case 'M': out += "nn"; break;
      case 'S': out += "ss"; break;
      case 'p': case 'P': out += "ampm"; twelveHour = true; break;
      case 'T': out += "hh:nn:ss"; if (!separator) separator = ':'; break;
      case 'R': out += "hh:nn"; if (!separator) separator = ':'; break;
      case 'r': out += "hh:nn:ss ampm"; twelveHour = true; if (!separator) separator = ':'; break;
      case 'D': out += "mm/dd/yy"; if (!separator) separator = '/'; break;
      case 'F': out += "yyyy-mm-dd"; if (!separator) separator = '-'; break;
      case '%': out += '%'; break;
      default: break;  // an item without an equivalent is left out
    }
  }
  return out;
}

// strftime picture -> the system's picture syntax of the locale texts; letters
// that stand as text are quoted. Empty when an item has no equivalent.
String SystemPictureFromStrftime(const String& f) {
  String out;
  auto literal = [&out](char c) {
    if ((c | 32) >= 'a' && (c | 32) <= 'z') out += String("'") + c + "'";
    else if (c == '\'') out += "''";
    else out += c;
  };
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%' || i + 1 >= f.size()) {
      literal(f[i]);
      continue;
    }
    switch (f[++i]) {
      case 'd': out += "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += "MM"; break;
      case 'Y': out += "yyyy"; break;
      case 'y': out += "yy"; break;
      case 'b': case 'h': out += "MMM"; break;
      case 'B': out += "MMMM"; break;
      case 'a': out += "ddd"; break;
      case 'A': out += "dddd"; break;
      case 'H': out += "HH"; break;
      case 'k': out += "H"; break;
      case 'I': out += "hh"; break;
      case 'l': out += "h"; break;
      case 'M': out += "mm"; break;
      case 'S': out += "ss"; break;
      case 'p': case 'P': out += "tt"; break;
      case 'T': out += "HH:mm:ss"; break;
      case 'R': out += "HH:mm"; break;
      case 'r': out += "hh:mm:ss tt"; break;
      case 'D': out += "MM/dd/yy"; break;
      case 'F': out += "yyyy-MM-dd"; break;
      case '%': out += '%'; break;
      default: return String();
    }
  }
  return out;
}

// The locale's own picture heads its list; the rest keep their order.
void PutFirst(std::vector<String>& list, const String& picture) {
  if (picture.empty()) return;
  std::erase(list, picture);
  list.insert(list.begin(), picture);
}

void ReadNumeric(TFormatSettings& fs, const String& name) {
  TLocaleReader r(LC_NUMERIC_MASK, name);
  if (!r.Valid()) return;
  if (auto c = r.SingleChar(RADIXCHAR)) fs.DecimalSeparator = *c;
  auto t = r.Text(THOUSEP);
  if (t && t->size() == 1 && (*t)[0] != fs.DecimalSeparator) fs.ThousandSeparator = (*t)[0];
  else if (t) fs.ThousandSeparator = fs.DecimalSeparator == '.' ? ',' : '.';  // a wide space: keep a usable byte
  fs.ListSeparator = fs.DecimalSeparator == ',' ? ';' : ',';
}

void ReadMonetary(TFormatSettings& fs, const String& name) {
  TLocaleReader r(LC_MONETARY_MASK, name);
  if (!r.Valid()) return;
  if (auto sym = r.Text(CURRENCY_SYMBOL)) fs.CurrencyString = *sym;
  int digits = r.Number(FRAC_DIGITS);
  if (digits >= 0 && digits <= 4) fs.CurrencyDecimals = static_cast<Byte>(digits);
  int precedes = r.Number(P_CS_PRECEDES), space = r.Number(P_SEP_BY_SPACE);
  if (precedes == 0 || precedes == 1) {
    bool sep = space == 1 || space == 2;
    fs.CurrencyFormat = static_cast<Byte>(precedes ? (sep ? 2 : 0) : (sep ? 3 : 1));
    fs.NegCurrFormat = static_cast<Byte>(precedes ? (sep ? 9 : 1) : (sep ? 8 : 5));
  }
}

void ReadTime(TFormatSettings& fs, const String& name) {
  TLocaleReader r(LC_TIME_MASK, name);
  if (!r.Valid()) return;
  for (int i = 0; i < 12; ++i) {
    if (auto t = r.Text(static_cast<nl_item>(ABMON_1 + i))) fs.ShortMonthNames[i] = *t;
    if (auto t = r.Text(static_cast<nl_item>(MON_1 + i))) fs.LongMonthNames[i] = *t;
  }
  for (int i = 0; i < 7; ++i) {
    if (auto t = r.Text(static_cast<nl_item>(ABDAY_1 + i))) fs.ShortDayNames[i] = *t;
    if (auto t = r.Text(static_cast<nl_item>(DAY_1 + i))) fs.LongDayNames[i] = *t;
  }
  bool twelve = false;
  char sep = 0;
  if (auto d = r.Text(D_FMT)) {
    PutFirst(fs.ShortDatePictures, SystemPictureFromStrftime(*d));
    String pic = PictureFromStrftime(*d, sep, twelve);
    if (sep) fs.DateSeparator = sep;
    if (!pic.empty()) fs.ShortDateFormat = pic;
  }
  if (auto t = r.Text(T_FMT)) {
    const String picture = SystemPictureFromStrftime(*t);
    PutFirst(fs.TimePictures, picture);
    const String shortPicture = StringReplace(picture, ":ss", "", {});
    if (shortPicture != picture) PutFirst(fs.ShortTimePictures, shortPicture);
    twelve = false;
    String pic = PictureFromStrftime(*t, sep, twelve);
    if (sep) fs.TimeSeparator = sep;
    if (!pic.empty()) {
      fs.LongTimeFormat = pic;
      String shortPic = StringReplace(pic, ":ss", "", {});
      fs.ShortTimeFormat = shortPic;
    }
  }
  fs.TimeAMString = r.Text(AM_STR).value_or("");
  fs.TimePMString = r.Text(PM_STR).value_or("");
  if (twelve && fs.TimeAMString.empty()) {
    fs.TimeAMString = "AM";
    fs.TimePMString = "PM";
  }
}

}  // namespace

TFormatSettings& FormatSettings() { return GlobalSettings(); }

void SetFormatSettings(const TFormatSettings& settings) {
  GlobalSettings() = settings;
}

TFormatSettings FormatSettingsFromLocale() {
  String numeric = LocaleNameFor("LC_NUMERIC");
  String timeName = LocaleNameFor("LC_TIME");
  String monetary = LocaleNameFor("LC_MONETARY");
  TFormatSettings fs;
  String lang = LanguageOf(IsNeutralLocale(numeric) ? timeName : numeric);
  if (lang == "en") fs = TFormatSettings::English();
  if (!IsNeutralLocale(numeric)) ReadNumeric(fs, numeric);
  if (!IsNeutralLocale(monetary)) ReadMonetary(fs, monetary);
  if (!IsNeutralLocale(timeName)) ReadTime(fs, timeName);
  return fs;
}

// ---------------------------------------------------------------------------
// Integers (Val rules)
// ---------------------------------------------------------------------------

namespace {

// Leading blanks, a sign, "$"/"x"/"0x" for hexadecimal, at least one digit and
// nothing after it. Hexadecimal takes the full unsigned range of the width (so
// "$FFFFFFFF" is -1 as a 32-bit value); decimal must fit the signed range.
bool ParseInteger(std::string_view s, int bits, Int64& value) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= s.size()) return false;
  const UInt64 unsignedMax = bits == 64 ? ~UInt64{0} : UInt64{0xFFFFFFFF};
  const UInt64 signedLimit = (UInt64{1} << (bits - 1)) - (negative ? 0 : 1);
  const UInt64 limit = hex ? unsignedMax : signedLimit;
  const unsigned base = hex ? 16 : 10;
  UInt64 mag = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (mag > (limit - d) / base) return false;
    mag = mag * base + d;
  }
  if (negative) mag = ~mag + 1;  // two's complement negation, wrapping like the hexadecimal bit pattern
  if (bits == 32) value = static_cast<Integer>(static_cast<std::uint32_t>(mag));
  else value = static_cast<Int64>(mag);
  return true;
}

[[noreturn]] void InvalidInteger(std::string_view s) {
  throw EConvertError("'" + String(s) + "' is not a valid integer value");
}

[[noreturn]] void InvalidFloat(std::string_view s) {
  throw EConvertError("'" + String(s) + "' is not a valid floating point value");
}

}  // namespace

bool TryStrToInt(std::string_view s, Integer& value) {
  Int64 v;
  if (!ParseInteger(s, 32, v)) return false;
  value = static_cast<Integer>(v);
  return true;
}

Integer StrToInt(std::string_view s) {
  Integer v;
  if (!TryStrToInt(s, v)) InvalidInteger(s);
  return v;
}

Integer StrToIntDef(std::string_view s, Integer def) {
  Integer v;
  return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt64(std::string_view s, Int64& value) { return ParseInteger(s, 64, value); }

Int64 StrToInt64(std::string_view s) {
  Int64 v;
  if (!TryStrToInt64(s, v)) InvalidInteger(s);
  return v;
}

Int64 StrToInt64Def(std::string_view s, Int64 def) {
  Int64 v;
  return TryStrToInt64(s, v) ? v : def;
}

String IntToStr(Int64 value) { return std::to_string(value); }

String IntToHex(Int64 value, int digits) {
  // A negative value of the 32-bit range is shown as its 32-bit pattern, as the
  // callers pass Integer values; wider negatives show all 64 bits.
  UInt64 bitsValue = (value < 0 && value >= INT32_MIN) ? static_cast<std::uint32_t>(value) : static_cast<UInt64>(value);
  static const char kHex[] = "0123456789ABCDEF";
  String out;
  do {
    out.insert(out.begin(), kHex[bitsValue & 0xF]);
    bitsValue >>= 4;
  } while (bitsValue);
  if (digits > 32) digits = 32;
  if (static_cast<int>(out.size()) < digits) out.insert(0, static_cast<size_t>(digits) - out.size(), '0');
  return out;
}

// ---------------------------------------------------------------------------
// Floating point and currency text
// ---------------------------------------------------------------------------

namespace {
// For a well-formed C number text: its magnitude is below 1 (so that a range
// error means underflow). Saturates the exponent instead of overflowing.
bool TinyMagnitude(const String& c) {
  size_t i = (c[0] == '-') ? 1 : 0;
  long long magnitude = 0;  // decimal exponent of the first significant digit, plus one
  bool seenPoint = false, seenDigit = false;
  for (; i < c.size() && c[i] != 'e'; ++i) {
    if (c[i] == '.') {
      seenPoint = true;
    } else if (!seenDigit && c[i] == '0') {
      if (seenPoint) --magnitude;
    } else {
      seenDigit = true;
      if (!seenPoint) ++magnitude;
    }
  }
  if (!seenDigit) return true;
  long long exp = 0;
  bool negative = false;
  if (i < c.size()) {
    ++i;
    if (c[i] == '-' || c[i] == '+') negative = c[i++] == '-';
    for (; i < c.size(); ++i) exp = std::min<long long>(exp * 10 + (c[i] - '0'), 1000000000LL);
  }
  return magnitude + (negative ? -exp : exp) <= 0;
}
}  // namespace

namespace {
// Checks the shape of a number text (blanks, sign, digits with the settings'
// decimal separator, exponent) and rewrites it into the C form, so that neither
// the process locale nor a stray character reaches the number parser.
bool NumberShape(std::string_view s, const TFormatSettings& fs, String& c) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  std::string_view t = s.substr(b, e - b);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') c += '-';
    ++i;
  }
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') c += t[i++], ++digits;
  if (i < t.size() && t[i] == fs.DecimalSeparator) {
    c += '.';
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') c += t[i++], ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    c += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) c += t[i++];
    size_t expDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') c += t[i++], ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != t.size()) return false;
  return true;
}

}  // namespace

bool TextToFloat(std::string_view s, Extended& value, const TFormatSettings& fs) {
  String c;
  if (!NumberShape(s, fs, c)) return false;
  long double v = 0;
  auto res = std::from_chars(c.data(), c.data() + c.size(), v);
  if (res.ec == std::errc::result_out_of_range && TinyMagnitude(c)) {
    value = 0;  // an underflow is zero, an overflow is an error
    return true;
  }
  if (res.ec != std::errc() || res.ptr != c.data() + c.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool TryStrToFloat(std::string_view s, Extended& value, const TFormatSettings& fs) { return TextToFloat(s, value, fs); }
bool TryStrToFloat(std::string_view s, Extended& value) { return TextToFloat(s, value, FormatSettings()); }

bool TryStrToFloat(std::string_view s, double& value) {
  // Straight to the nearest double: by way of an extended value a text could
  // be rounded twice and miss the double it was written from.
  String c;
  if (!NumberShape(s, FormatSettings(), c)) return false;
  double v = 0;
  auto res = std::from_chars(c.data(), c.data() + c.size(), v);
  if (res.ec == std::errc::result_out_of_range && TinyMagnitude(c)) {
    value = 0;
    return true;
  }
  if (res.ec != std::errc() || res.ptr != c.data() + c.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

Extended StrToFloat(std::string_view s, const TFormatSettings& fs) {
  Extended v;
  if (!TextToFloat(s, v, fs)) InvalidFloat(s);
  return v;
}

Extended StrToFloat(std::string_view s) { return StrToFloat(s, FormatSettings()); }

Extended StrToFloatDef(std::string_view s, Extended def) {
  Extended v;
  return TextToFloat(s, v, FormatSettings()) ? v : def;
}

bool TryStrToCurr(std::string_view s, Currency& value) {
  // Decimal text to the scaled integer directly, rounding half to even at the
  // fourth decimal, so that no binary fraction gets in between.
  String c;
  if (!NumberShape(s, FormatSettings(), c)) return false;
  size_t i = 0;
  bool negative = c[0] == '-';
  if (negative) ++i;
  String digits;
  long long fracDigits = 0;
  bool point = false;
  for (; i < c.size() && c[i] != 'e'; ++i) {
    if (c[i] == '.') {
      point = true;
      continue;
    }
    if (digits.empty() && c[i] == '0') {
      if (point) ++fracDigits;
      continue;
    }
    digits += c[i];
    if (point) ++fracDigits;
  }
  long long exp = 0;
  if (i < c.size()) {
    ++i;
    bool expNegative = c[i] == '-';
    if (c[i] == '-' || c[i] == '+') ++i;
    for (; i < c.size(); ++i) exp = std::min<long long>(exp * 10 + (c[i] - '0'), 1000000LL);
    if (expNegative) exp = -exp;
  }
  if (digits.empty()) {
    value = Currency();
    return true;
  }
  long long keep = static_cast<long long>(digits.size()) + exp - fracDigits + 4;  // digits left of the scaled point
  if (keep > 19) return false;
  unsigned __int128 mag = 0;
  for (long long k = 0; k < keep; ++k)
    mag = mag * 10 + (k < static_cast<long long>(digits.size()) ? static_cast<unsigned>(digits[static_cast<size_t>(k)] - '0') : 0u);
  if (keep >= 0 && keep < static_cast<long long>(digits.size())) {
    char first = digits[static_cast<size_t>(keep)];
    bool beyondHalf = digits.find_first_not_of('0', static_cast<size_t>(keep) + 1) != String::npos;
    if (first > '5' || (first == '5' && (beyondHalf || (mag & 1)))) ++mag;
  }
  const unsigned __int128 limit = negative ? (static_cast<unsigned __int128>(1) << 63) : INT64_MAX;
  if (mag > limit) return false;
  value = Currency::FromScaled(negative ? static_cast<Int64>(0 - static_cast<UInt64>(mag)) : static_cast<Int64>(mag));
  return true;
}

Currency StrToCurr(std::string_view s) {
  Currency v;
  if (!TryStrToCurr(s, v)) InvalidFloat(s);
  return v;
}

Currency StrToCurrDef(std::string_view s, Currency def) {
  Currency v;
  return TryStrToCurr(s, v) ? v : def;
}

bool TryStrToBool(std::string_view s, bool& value) {
  if (SameText(s, "True")) {
    value = true;
    return true;
  }
  if (SameText(s, "False")) {
    value = false;
    return true;
  }
  Extended v;
  if (!TextToFloat(s, v, FormatSettings())) return false;
  value = v != 0;
  return true;
}

bool StrToBool(std::string_view s) {
  bool v;
  if (!TryStrToBool(s, v)) throw EConvertError("'" + String(s) + "' is not a valid boolean value");
  return v;
}

bool StrToBoolDef(std::string_view s, bool def) {
  bool v;
  return TryStrToBool(s, v) ? v : def;
}

String BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? "True" : "False";
  return value ? "-1" : "0";
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

Integer MulDiv(Integer number, Integer numerator, Integer denominator) {
  if (denominator == 0) return -1;
  Int64 product = static_cast<Int64>(number) * numerator;
  bool negative = (product < 0) != (denominator < 0);
  UInt64 p = product < 0 ? 0 - static_cast<UInt64>(product) : static_cast<UInt64>(product);
  UInt64 d = denominator < 0 ? 0 - static_cast<UInt64>(static_cast<Int64>(denominator)) : static_cast<UInt64>(denominator);
  UInt64 q = p / d, r = p % d;
  if (2 * r >= d) ++q;  // half away from zero
  if (negative ? q > UInt64{1} << 31 : q > INT32_MAX) return -1;
  return negative ? static_cast<Integer>(0 - static_cast<Int64>(q)) : static_cast<Integer>(q);
}

namespace {
void CheckIntegral(Extended value) {
  if (!(value > -9223372036854775809.0L && value < 9223372036854775808.0L))
    throw EInvalidArgument("Invalid floating point operation");
}
}  // namespace

Int64 Round(Extended value) {
  Extended r = std::nearbyint(value);  // the default rounding mode rounds half to even
  CheckIntegral(r);
  return static_cast<Int64>(r);
}

Int64 Trunc(Extended value) {
  Extended t = std::trunc(value);
  CheckIntegral(t);
  return static_cast<Int64>(t);
}

Extended Frac(Extended value) { return value - std::trunc(value); }
Extended Int(Extended value) { return std::trunc(value); }

// ---------------------------------------------------------------------------
// Files and the process
// ---------------------------------------------------------------------------

namespace {
size_t LastSlash(std::string_view s) {
  size_t p = s.rfind('/');
  return p == std::string_view::npos ? 0 : p + 1;  // 1-based, 0 when none
}
}  // namespace

String ExtractFilePath(std::string_view fileName) { return String(fileName.substr(0, LastSlash(fileName))); }

String ExtractFileDir(std::string_view fileName) {
  size_t n = LastSlash(fileName);
  if (n > 1) --n;  // keep the root "/" itself
  return String(fileName.substr(0, n));
}

String ExtractFileName(std::string_view fileName) { return String(fileName.substr(LastSlash(fileName))); }

String ExtractFileExt(std::string_view fileName) {
  size_t dot = LastDelimiter("./", fileName);
  if (dot == 0 || fileName[dot - 1] != '.') return String();
  return String(fileName.substr(dot - 1));
}

String ChangeFileExt(std::string_view fileName, std::string_view ext) {
  size_t dot = LastDelimiter("./", fileName);
  size_t keep = (dot == 0 || fileName[dot - 1] != '.') ? fileName.size() : dot - 1;
  return String(fileName.substr(0, keep)) + String(ext);
}

String IncludeTrailingPathDelimiter(std::string_view path) {
  String out(path);
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

String ExcludeTrailingPathDelimiter(std::string_view path) {
  String out(path);
  if (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

bool FileExists(std::string_view fileName) {
  struct stat st {};
  return ::stat(String(fileName).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view dir) {
  struct stat st {};
  return !dir.empty() && ::stat(String(dir).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(std::string_view fileName) {
  if (!FileExists(fileName)) return false;
  return ::unlink(String(fileName).c_str()) == 0;
}

bool RenameFile(std::string_view oldName, std::string_view newName) {
  // As on the platform, an existing target is not replaced.
  struct stat st {};
  String target(newName);
  if (::lstat(target.c_str(), &st) == 0) return false;
  return ::rename(String(oldName).c_str(), target.c_str()) == 0;
}

bool ForceDirectories(std::string_view dir) {
  String path = ExcludeTrailingPathDelimiter(dir);
  if (path.empty()) return !dir.empty();  // "/" exists
  if (DirectoryExists(path)) return true;
  String parent = ExtractFileDir(path);
  if (!parent.empty() && parent != path && !ForceDirectories(parent)) return false;
  return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(path));
}

String GetCurrentDir() {
  String buf(4096, '\0');
  while (!::getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return String();
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

String GetEnvironmentVariable(std::string_view name) {
  const char* v = std::getenv(String(name).c_str());
  return v ? String(v) : String();
}

String ParamStr0() {
  String buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0) return String();
  buf.resize(static_cast<size_t>(n));
  return buf;
}

Cardinal GetCurrentProcessId() { return static_cast<Cardinal>(::getpid()); }
