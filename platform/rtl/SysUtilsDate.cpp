// Dates and times of the runtime library: TDateTime arithmetic with the
// negative-date rule, FormatDateTime pictures, date and time parsing by the
// settings, and the injectable clock behind Now and GetTickCount.
#include "platform/rtl/SysUtils.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

namespace {

constexpr Integer kMSecsPerDay = 86400000;
constexpr Word kDaysInMonth[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                      {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Day number (1 = 1 Jan 0001) and milliseconds of the day; false for values
// that name no day of years 1..9999 (NaN, infinities, far beyond the range).
// The time is cut, never rounded, to the millisecond: the value is first taken
// to the nearest 1/10000 s (which absorbs the binary error of a fraction such
// as 0.001 s), held to the day's last tick, and that tick is cut to whole
// milliseconds, so 23:59:59.9999 stays 23:59:59.999 of its own day.
bool Split(TDateTime dt, Integer& date, Integer& ms) {
  if (!std::isfinite(dt) || dt <= -693594.0 || dt >= MaxDateTime + 1) return false;
  double day = std::trunc(dt);
  date = DateDelta + static_cast<Integer>(day);
  constexpr Int64 kTicksPerDay = Int64{kMSecsPerDay} * 10;
  Int64 ticks = std::min<Int64>(std::llround(std::fabs(dt - day) * static_cast<double>(kTicksPerDay)), kTicksPerDay - 1);
  ms = static_cast<Integer>(ticks / 10);
  return true;
}

bool DecodeDays(Integer days, Word& year, Word& month, Word& day) {
  if (days <= 0 || days > 3652059) return false;
  constexpr Integer D1 = 365, D4 = D1 * 4 + 1, D100 = D4 * 25 - 1, D400 = D100 * 4 + 1;
  Integer t = days - 1;
  Integer y = 1;
  y += (t / D400) * 400;
  t %= D400;
  Integer i = t / D100, d = t % D100;
  if (i == 4) {
    --i;
    d += D100;
  }
  y += i * 100;
  y += (d / D4) * 4;
  d %= D4;
  i = d / D1;
  d %= D1;
  if (i == 4) {
    --i;
    d += D1;
  }
  y += i;
  const Word* table = kDaysInMonth[IsLeapYear(static_cast<Word>(y)) ? 1 : 0];
  Integer m = 0;
  while (d >= table[m]) d -= table[m++];
  year = static_cast<Word>(y);
  month = static_cast<Word>(m + 1);
  day = static_cast<Word>(d + 1);
  return true;
}

}  // namespace

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

Word DaysInAMonth(Word year, Word month) {
  if (month < 1 || month > 12) return 0;
  return kDaysInMonth[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
  const Word* table = kDaysInMonth[IsLeapYear(year) ? 1 : 0];
  Integer days = day;
  for (int m = 0; m < month - 1; ++m) days += table[m];
  Integer y = year - 1;
  date = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + days - DateDelta);
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
  if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
  time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

bool DecodeDateFully(TDateTime date, Word& year, Word& month, Word& day, Word& dow) {
  Integer days, ms;
  year = month = day = dow = 0;
  if (!Split(date, days, ms) || !DecodeDays(days, year, month, day)) return false;
  dow = static_cast<Word>(days % 7 + 1);
  return IsLeapYear(year);
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
  Word dow;
  DecodeDateFully(date, year, month, day, dow);
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  Integer days, ms;
  if (!Split(time, days, ms)) ms = 0;
  hour = static_cast<Word>(ms / 3600000);
  min = static_cast<Word>(ms / 60000 % 60);
  sec = static_cast<Word>(ms / 1000 % 60);
  msec = static_cast<Word>(ms % 1000);
}

Word DayOfWeek(TDateTime date) {
  Integer days, ms;
  if (!Split(date, days, ms)) return 0;
  return static_cast<Word>(FloorMod(days, 7) + 1);
}

TDateTime IncMonth(TDateTime date, int months) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  if (y == 0) throw EConvertError("Invalid argument to date encode");
  Int64 total = Int64{y} * 12 + (m - 1) + months;
  if (total < 12 || total >= 120000) throw EConvertError("Invalid argument to date encode");
  Word ny = static_cast<Word>(total / 12), nm = static_cast<Word>(total % 12 + 1);
  Word nd = std::min(d, DaysInAMonth(ny, nm));
  TDateTime result = EncodeDate(ny, nm, nd);
  ReplaceTime(result, date);
  return result;
}

void ReplaceTime(TDateTime& dateTime, TDateTime newTime) {
  dateTime = ComposeDateTime(dateTime, newTime);
}

void ReplaceDate(TDateTime& dateTime, TDateTime newDate) {
  dateTime = ComposeDateTime(newDate, dateTime);
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  double day = std::trunc(date);
  double fraction = std::fabs(time - std::trunc(time));
  return day < 0 ? day - fraction : day + fraction;
}

TTimeStamp DateTimeToTimeStamp(TDateTime dateTime) {
  TTimeStamp ts;
  if (!Split(dateTime, ts.Date, ts.Time)) throw EConvertError("Invalid date/time value");
  return ts;
}

TDateTime TimeStampToDateTime(const TTimeStamp& ts) {
  if (ts.Time < 0 || ts.Time >= kMSecsPerDay || ts.Date <= 0)
    throw EConvertError("'" + IntToStr(ts.Date) + "." + IntToStr(ts.Time) + "' is not a valid timestamp");
  return ComposeDateTime(ts.Date - DateDelta, ts.Time / MSecsPerDay);
}

double TimeStampToMSecs(const TTimeStamp& ts) { return ts.Date * MSecsPerDay + ts.Time; }

TTimeStamp MSecsToTimeStamp(double msecs) {
  TTimeStamp ts;
  double days = std::trunc(msecs / MSecsPerDay);
  ts.Date = static_cast<Integer>(days);
  ts.Time = static_cast<Integer>(std::floor(msecs - days * MSecsPerDay + 1e-6));
  return ts;
}

// ---------------------------------------------------------------------------
// FormatDateTime
// ---------------------------------------------------------------------------

namespace {

struct TParts {
  Word year = 0, month = 0, day = 0, dow = 0, hour = 0, min = 0, sec = 0, msec = 0;
};

String Number(unsigned value, int minDigits) {
  String s = std::to_string(value);
  if (static_cast<int>(s.size()) < minDigits) s.insert(0, static_cast<size_t>(minDigits) - s.size(), '0');
  return s;
}

bool StartsNoCase(std::string_view s, size_t pos, std::string_view word) {
  return s.size() - pos >= word.size() && SameText(s.substr(pos, word.size()), word);
}

// The hour that follows uses the 12-hour clock when an am/pm marker comes
// before the next hour specifier.
bool TwelveHourAhead(std::string_view f, size_t pos) {
  char quote = 0;
  for (size_t i = pos; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == 'a' || c == 'A') {
      return StartsNoCase(f, i, "am/pm") || StartsNoCase(f, i, "a/p") || StartsNoCase(f, i, "ampm");
    } else if (c == 'h' || c == 'H') {
      return false;
    }
  }
  return false;
}

void AppendFormat(String& out, std::string_view f, const TParts& t, const TFormatSettings& fs, int depth) {
  if (depth > 2) return;  // a format naming itself ("c" inside ShortDateFormat) stops here
  char lastToken = ' ';
  size_t i = 0;
  while (i < f.size()) {
    char starter = f[i];
    if (static_cast<unsigned char>(starter) >= 0x80) {
      size_t len = Utf8CharSize(f, i);
      out.append(f.substr(i, len));
      i += len;
      continue;
    }
    char token = (starter >= 'a' && starter <= 'z') ? static_cast<char>(starter - 32) : starter;
    if (token >= 'A' && token <= 'Z') {
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    size_t start = i++;
    auto count = [&]() {
      while (i < f.size() && f[i] == starter) ++i;
      return static_cast<int>(i - start);
    };
    switch (token) {
      case 'Y': {
        int n = count();
        out += n <= 2 ? Number(t.year % 100, 2) : Number(t.year, 4);
        break;
      }
      case 'M': {
        int n = count();
        if (n <= 2) out += Number(t.month, n);
        else if (t.month >= 1) out += (n == 3 ? fs.ShortMonthNames : fs.LongMonthNames)[t.month - 1];
        break;
      }
      case 'D': {
        int n = count();
        if (n <= 2) out += Number(t.day, n);
        else if (n <= 4) {
          if (t.dow >= 1) out += (n == 3 ? fs.ShortDayNames : fs.LongDayNames)[t.dow - 1];
        } else {
          AppendFormat(out, n == 5 ? fs.ShortDateFormat : fs.LongDateFormat, t, fs, depth + 1);
        }
        break;
      }
      case 'H': {
        int n = count();
        unsigned h = t.hour;
        if (TwelveHourAhead(f, i)) {
          h %= 12;
          if (h == 0) h = 12;
        }
        out += Number(h, n >= 2 ? 2 : 1);
        break;
      }
      case 'N':
        out += Number(t.min, count() >= 2 ? 2 : 1);
        break;
      case 'S':
        out += Number(t.sec, count() >= 2 ? 2 : 1);
        break;
      case 'Z':
        out += Number(t.msec, count() >= 3 ? 3 : 1);
        break;
      case 'T':
        AppendFormat(out, count() == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, t, fs, depth + 1);
        break;
      case 'C':
        count();
        AppendFormat(out, fs.ShortDateFormat, t, fs, depth + 1);
        if (t.hour != 0 || t.min != 0 || t.sec != 0) {
          out += ' ';
          AppendFormat(out, fs.LongTimeFormat, t, fs, depth + 1);
        }
        break;
      case 'A': {
        bool pm = t.hour >= 12;
        if (StartsNoCase(f, start, "am/pm")) {
          out.append(f.substr(start + (pm ? 3 : 0), 2));
          i = start + 5;
        } else if (StartsNoCase(f, start, "a/p")) {
          out += f[start + (pm ? 2 : 0)];
          i = start + 3;
        } else if (StartsNoCase(f, start, "ampm")) {
          out += pm ? fs.TimePMString : fs.TimeAMString;
          i = start + 4;
        } else {
          out += starter;
        }
        break;
      }
      case '/':
        if (fs.DateSeparator) out += fs.DateSeparator;
        break;
      case ':':
        if (fs.TimeSeparator) out += fs.TimeSeparator;
        break;
      case '\'':
      case '"': {
        size_t end = f.find(starter, i);
        if (end == std::string_view::npos) end = f.size();
        out.append(f.substr(i, end - i));
        i = end < f.size() ? end + 1 : end;
        break;
      }
      default:
        out += starter;
        break;
    }
  }
}

TParts PartsOf(TDateTime dt) {
  TParts t;
  DecodeDateFully(dt, t.year, t.month, t.day, t.dow);
  DecodeTime(dt, t.hour, t.min, t.sec, t.msec);
  return t;
}

}  // namespace

String FormatDateTime(std::string_view format, TDateTime dateTime, const TFormatSettings& fs) {
  String out;
  AppendFormat(out, format.empty() ? std::string_view("c") : format, PartsOf(dateTime), fs, 0);
  return out;
}

String FormatDateTime(std::string_view format, TDateTime dateTime) {
  return FormatDateTime(format, dateTime, FormatSettings());
}

String DateToStr(TDateTime date, const TFormatSettings& fs) { return FormatDateTime("ddddd", date, fs); }
String TimeToStr(TDateTime time, const TFormatSettings& fs) { return FormatDateTime("tt", time, fs); }
String DateTimeToStr(TDateTime dateTime, const TFormatSettings& fs) { return FormatDateTime("c", dateTime, fs); }
String DateToStr(TDateTime date) { return DateToStr(date, FormatSettings()); }
String TimeToStr(TDateTime time) { return TimeToStr(time, FormatSettings()); }
String DateTimeToStr(TDateTime dateTime) { return DateTimeToStr(dateTime, FormatSettings()); }

// ---------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------

namespace {

enum class TDateOrder { MDY, DMY, YMD };

TDateOrder DateOrder(std::string_view format) {
  char quote = 0;
  for (char c : format) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    else if (c == 'd' || c == 'D') return TDateOrder::DMY;
    else if (c == 'm' || c == 'M') return TDateOrder::MDY;
    else if (c == 'y' || c == 'Y') return TDateOrder::YMD;
  }
  return TDateOrder::DMY;
}

class TScanner {
 public:
  explicit TScanner(std::string_view s) : fS(s) {}
  void SkipBlanks() {
    while (fPos < fS.size() && fS[fPos] == ' ') ++fPos;
  }
  bool Number(Word& value, int& digits) {
    SkipBlanks();
    size_t start = fPos;
    unsigned v = 0;
    while (fPos < fS.size() && fS[fPos] >= '0' && fS[fPos] <= '9' && fPos - start < 4) v = v * 10 + (fS[fPos++] - '0');
    digits = static_cast<int>(fPos - start);
    if (digits == 0 || (fPos < fS.size() && fS[fPos] >= '0' && fS[fPos] <= '9')) return false;
    value = static_cast<Word>(v);
    return true;
  }
  bool Char(char c) {
    size_t save = fPos;
    SkipBlanks();
    if (c && fPos < fS.size() && fS[fPos] == c) {
      ++fPos;
      return true;
    }
    fPos = save;
    return false;
  }
  // Case-insensitive word, for the am/pm markers.
  bool Word_(std::string_view word) {
    size_t save = fPos;
    SkipBlanks();
    if (!word.empty() && StartsNoCase(fS, fPos, word)) {
      fPos += word.size();
      return true;
    }
    fPos = save;
    return false;
  }
  bool AtEnd() {
    SkipBlanks();
    return fPos >= fS.size();
  }
  size_t Position() const { return fPos; }
  void SetPosition(size_t p) { fPos = p; }

 private:
  std::string_view fS;
  size_t fPos = 0;
};

Word CurrentYear() {
  Word y, m, d;
  DecodeDate(Clock().Now(), y, m, d);
  return y;
}

// A year typed with one or two digits lies in the century window.
Word ExpandYear(Word y, int yearDigits, const TFormatSettings& fs) {
  if (yearDigits > 2) return y;
  int pivot = CurrentYear() - fs.TwoDigitYearCenturyWindow;
  int full = y + pivot / 100 * 100;
  if (fs.TwoDigitYearCenturyWindow > 0 && full < pivot) full += 100;
  return static_cast<Word>(full);
}

bool ScanDate(TScanner& sc, const TFormatSettings& fs, TDateTime& date) {
  Word n1, n2, n3 = 0;
  int l1, l2, l3 = 0;
  if (!sc.Number(n1, l1) || !sc.Char(fs.DateSeparator) || !sc.Number(n2, l2)) return false;
  bool three = false;
  if (sc.Char(fs.DateSeparator)) {
    size_t save = sc.Position();
    three = sc.Number(n3, l3);
    if (!three) sc.SetPosition(save);  // "24.12." leaves the year open
  }
  Word y, m, d;
  int yearDigits = 4;
  TDateOrder order = DateOrder(fs.ShortDateFormat);
  if (!three) {
    y = CurrentYear();
    if (order == TDateOrder::DMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  } else if (order == TDateOrder::MDY) {
    m = n1, d = n2, y = n3, yearDigits = l3;
  } else if (order == TDateOrder::DMY) {
    d = n1, m = n2, y = n3, yearDigits = l3;
  } else {
    y = n1, m = n2, d = n3, yearDigits = l1;
  }
  return TryEncodeDate(ExpandYear(y, yearDigits, fs), m, d, date);
}

bool ScanAmPm(TScanner& sc, const TFormatSettings& fs, int& ampm) {
  for (auto [word, value] : {std::pair<std::string_view, int>{fs.TimeAMString, 1}, {"AM", 1},
                             {fs.TimePMString, 2}, {"PM", 2}}) {
    if (sc.Word_(word)) {
      ampm = value;
      return true;
    }
  }
  return false;
}

bool ScanTime(TScanner& sc, const TFormatSettings& fs, TDateTime& time) {
  int ampm = 0, digits;
  ScanAmPm(sc, fs, ampm);
  Word hour, min = 0, sec = 0, msec = 0;
  if (!sc.Number(hour, digits)) return false;
  if (sc.Char(fs.TimeSeparator)) {
    if (!sc.Number(min, digits)) return false;
    if (sc.Char(fs.TimeSeparator)) {
      if (!sc.Number(sec, digits)) return false;
      if (sc.Char(fs.DecimalSeparator) && !sc.Number(msec, digits)) return false;
    }
  }
  if (ampm == 0) ScanAmPm(sc, fs, ampm);
  if (ampm != 0) {
    if (hour > 12) return false;
    if (ampm == 1 && hour == 12) hour = 0;
    else if (ampm == 2 && hour < 12) hour += 12;
  }
  return TryEncodeTime(hour, min, sec, msec, time);
}

// The locale reading: up to three date parts, each a number or a month name,
// between the separators the locale's conversion takes.
bool IsLocaleDateSeparator(char c, const TFormatSettings& fs) {
  return c == ' ' || c == '\t' || c == '/' || c == '-' || (fs.DateSeparator && c == fs.DateSeparator);
}

// 1..12 for a short or long month name of the settings, 0 otherwise.
int MonthOfName(std::string_view name, const TFormatSettings& fs) {
  for (int i = 0; i < 12; ++i)
    if (AnsiSameText(name, fs.LongMonthNames[i]) || AnsiSameText(name, fs.ShortMonthNames[i])) return i + 1;
  return 0;
}

bool ScanLocaleDate(std::string_view s, size_t& pos, const TFormatSettings& fs, TDateTime& date) {
  struct TPart {
    Word value;
    int digits;  // 0: a month name
  };
  TPart parts[3];
  int count = 0;
  size_t p = pos;
  while (count < 3) {
    size_t start = p;
    while (start < s.size() && IsLocaleDateSeparator(s[start], fs)) ++start;
    if (start >= s.size()) break;
    size_t end = start;
    if (s[start] >= '0' && s[start] <= '9') {
      while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
      if (end - start > 4) return false;
      // A number followed by the time separator begins the time.
      size_t after = end;
      while (after < s.size() && s[after] == ' ') ++after;
      if (after < s.size() && fs.TimeSeparator && s[after] == fs.TimeSeparator) break;
      unsigned v = 0;
      for (size_t i = start; i < end; ++i) v = v * 10 + static_cast<unsigned>(s[i] - '0');
      parts[count++] = {static_cast<Word>(v), static_cast<int>(end - start)};
    } else {
      while (end < s.size() && !IsLocaleDateSeparator(s[end], fs) && !(s[end] >= '0' && s[end] <= '9')) ++end;
      const int month = MonthOfName(s.substr(start, end - start), fs);
      if (month == 0) break;  // the AM/PM text of a time, or no date at all
      parts[count++] = {static_cast<Word>(month), 0};
    }
    p = end;
  }
  if (count < 2) return false;
  int names = 0;
  for (int i = 0; i < count; ++i) names += parts[i].digits == 0;
  if (names > 1) return false;
  // The parts in the order of the short date format; a month name takes the
  // month's place wherever it was written.
  TDateOrder order = DateOrder(fs.ShortDateFormat);
  const char* roles = order == TDateOrder::MDY ? "mdy" : order == TDateOrder::YMD ? "ymd" : "dmy";
  Word y = CurrentYear(), m = 0, d = 0;
  int yearDigits = 4;
  if (names == 1) {
    std::vector<TPart> numbers;
    for (int i = 0; i < count; ++i)
      if (parts[i].digits == 0) m = parts[i].value;
      else numbers.push_back(parts[i]);
    size_t next = 0;
    for (const char* r = roles; *r && next < numbers.size(); ++r) {
      if (*r == 'm') continue;
      if (*r == 'd') d = numbers[next++].value;
      else if (count == 3) y = numbers[next].value, yearDigits = numbers[next].digits, ++next;
    }
  } else if (count == 2) {
    const bool monthFirst = order == TDateOrder::MDY || order == TDateOrder::YMD;
    m = parts[monthFirst ? 0 : 1].value;
    d = parts[monthFirst ? 1 : 0].value;
  } else {
    for (int i = 0; i < 3; ++i) {
      if (roles[i] == 'd') d = parts[i].value;
      else if (roles[i] == 'm') m = parts[i].value;
      else y = parts[i].value, yearDigits = parts[i].digits;
    }
  }
  if (d == 0) return false;
  while (p < s.size() && IsLocaleDateSeparator(s[p], fs)) ++p;  // "24.12." leaves the year open
  pos = p;
  return TryEncodeDate(ExpandYear(y, yearDigits, fs), m, d, date);
}

}  // namespace

bool TryLocaleStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
  size_t pos = 0;
  TDateTime d = 0, t = 0;
  const bool hasDate = ScanLocaleDate(s, pos, fs, d);
  TScanner sc(s.substr(pos));
  if (hasDate && sc.AtEnd()) {
    value = d;
    return true;
  }
  if (!ScanTime(sc, fs, t) || !sc.AtEnd()) return false;
  value = hasDate ? ComposeDateTime(d, t) : t;
  return true;
}

bool TryLocaleStrToDateTime(std::string_view s, TDateTime& value) {
  return TryLocaleStrToDateTime(s, value, FormatSettings());
}

bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
  TScanner sc(s);
  TDateTime d;
  if (!ScanDate(sc, fs, d) || !sc.AtEnd()) return false;
  value = d;
  return true;
}

bool TryStrToDate(std::string_view s, TDateTime& value) { return TryStrToDate(s, value, FormatSettings()); }

TDateTime StrToDate(std::string_view s, const TFormatSettings& fs) {
  TDateTime d;
  if (!TryStrToDate(s, d, fs)) throw EConvertError("'" + String(s) + "' is not a valid date");
  return d;
}

TDateTime StrToDate(std::string_view s) { return StrToDate(s, FormatSettings()); }

TDateTime StrToDateDef(std::string_view s, TDateTime def) {
  TDateTime d;
  return TryStrToDate(s, d) ? d : def;
}

bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
  TScanner sc(s);
  TDateTime t;
  if (!ScanTime(sc, fs, t) || !sc.AtEnd()) return false;
  value = t;
  return true;
}

bool TryStrToTime(std::string_view s, TDateTime& value) { return TryStrToTime(s, value, FormatSettings()); }

TDateTime StrToTime(std::string_view s) {
  TDateTime t;
  if (!TryStrToTime(s, t)) throw EConvertError("'" + String(s) + "' is not a valid time");
  return t;
}

TDateTime StrToTimeDef(std::string_view s, TDateTime def) {
  TDateTime t;
  return TryStrToTime(s, t) ? t : def;
}

bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
  TScanner sc(s);
  TDateTime d, t = 0;
  if (ScanDate(sc, fs, d) && (sc.AtEnd() || (ScanTime(sc, fs, t) && sc.AtEnd()))) {
    value = ComposeDateTime(d, t);
    return true;
  }
  return TryStrToTime(s, value, fs);
}

bool TryStrToDateTime(std::string_view s, TDateTime& value) { return TryStrToDateTime(s, value, FormatSettings()); }

TDateTime StrToDateTime(std::string_view s) {
  TDateTime v;
  if (!TryStrToDateTime(s, v)) throw EConvertError("'" + String(s) + "' is not a valid date and time");
  return v;
}

TDateTime StrToDateTimeDef(std::string_view s, TDateTime def) {
  TDateTime v;
  return TryStrToDateTime(s, v) ? v : def;
}

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

namespace {

class TSystemClock final : public TClock {
 public:
  TDateTime Now() const override {
    using namespace std::chrono;
    auto now = system_clock::now();
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    TDateTime date = EncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                                static_cast<Word>(local.tm_mday));
    // A leap second reads as the last millisecond of its minute.
    Word sec = static_cast<Word>(std::min(local.tm_sec, 59));
    return date + EncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min), sec,
                             static_cast<Word>(ms % 1000));
  }
  UInt64 TickCount64() const override {
    using namespace std::chrono;
    return static_cast<UInt64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

std::atomic<TClock*> gClock{nullptr};

}  // namespace

TClock& Clock() {
  static TSystemClock systemClock;
  TClock* c = gClock.load(std::memory_order_acquire);
  return c ? *c : systemClock;
}

void SetClock(TClock* clock) { gClock.store(clock, std::memory_order_release); }

TDateTime Now() { return Clock().Now(); }
TDateTime Date() { return std::trunc(Clock().Now()); }

TDateTime Time() {
  TDateTime now = Clock().Now();
  return std::fabs(now - std::trunc(now));
}

Cardinal GetTickCount() { return static_cast<Cardinal>(Clock().TickCount64()); }
UInt64 GetTickCount64() { return Clock().TickCount64(); }
