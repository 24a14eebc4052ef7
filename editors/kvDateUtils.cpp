// Smart date input, the locale's reading and writing of dates, and the date
// computations.
#include "editors/kvDateUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editors/kvEditConsts.h"
#include "editors/kvFormats.h"
#include "foundation/kvClasses.h"
#include "foundation/kvVariants.h"

namespace {

const char* const* const kKeywords[kvSmartInputKeywordCount] = {
    &kvSDatePopupToday, &kvSDateYesterday, &kvSDateTomorrow, &kvSDateSunday,   &kvSDateMonday,
    &kvSDateTuesday,    &kvSDateWednesday, &kvSDateThursday, &kvSDateFriday,   &kvSDateSaturday,
    &kvSDateFirst,      &kvSDateSecond,    &kvSDateThird,    &kvSDateFourth,   &kvSDateFifth,
    &kvSDateSixth,      &kvSDateSeventh,   &kvSDateBOM,      &kvSDateEOM,      &kvSDateNow};

// The texts of the last reading; shared module state, released at shut-down.
std::vector<String>* gKeywordTexts = nullptr;

const std::vector<String>& ReloadKeywords() {
  if (!gKeywordTexts) gKeywordTexts = new std::vector<String>(kvSmartInputKeywordCount);
  for (int i = 0; i < kvSmartInputKeywordCount; ++i) (*gKeywordTexts)[i] = LoadLocalizedResString(*kKeywords[i]);
  return *gKeywordTexts;
}

TDateTime Today() { return std::trunc(Now()); }

// No number, or a day past the year 9999, has no text, on either path.
bool IsShownDate(TDateTime AValue) { return std::isfinite(AValue) && AValue < std::floor(MaxDateTime) + 1; }

// Whole days of a date (the negative-date rule: the day is truncated).
double Day(TDateTime ADate) { return std::trunc(ADate); }

// A whole decimal number of any length; False for anything else. A number
// past every date is read as one past every date (1e12 days), so that the
// date it carries to is refused rather than the offset ignored.
bool ReadDayCount(const String& AText, double& AValue) {
  if (AText.empty()) return false;
  double v = 0;
  for (char c : AText) {
    if (c < '0' || c > '9') return false;
    v = std::min(v * 10 + (c - '0'), 1e12);
  }
  AValue = v;
  return true;
}

TDateTime KeywordDate(int AIndex) {
  const TDateTime today = Today();
  const int dow = DayOfWeek(today);  // 1 = Sunday
  switch (AIndex) {
    case siToday: return today;
    case siYesterday: return today - 1;
    case siTomorrow: return today + 1;
    case siNow: return Now();
    case siBOM: return GetStartOfMonth(today);
    case siEOM: return GetEndOfMonth(true, today);
    default: break;
  }
  if (AIndex >= siSunday && AIndex <= siSaturday) {
    const int target = AIndex - siSunday + 1;
    return today + (target - dow + 7) % 7;
  }
  const int start = FormatController().StartOfWeek();
  const TDateTime weekStart = today - ((dow - 1) - start + 7) % 7;
  return weekStart + (AIndex - siFirst);
}

bool IsProtected(const std::vector<String>& AProtected, const String& AText) {
  return std::find(AProtected.begin(), AProtected.end(), AText) != AProtected.end();
}

// Letters of any script: ASCII letters and every character beyond ASCII that
// has a case or a script of its own (close enough for word boundaries).
bool IsWordChar(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80; }

char32_t UpperChar(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 0x20 : c;
  const std::u32string u = Utf8ToUtf32(AnsiUpperCase(Utf8Char(c)));
  return u.size() == 1 ? u[0] : c;
}

std::u32string UpperText(const std::u32string& AText) {
  std::u32string result = AText;
  for (char32_t& c : result) c = UpperChar(c);
  return result;
}

String LocaleText(Cardinal AItem, const char* ADefault) {
  String s = GetLocaleInfo(AItem);
  return s.empty() ? String(ADefault) : s;
}

}  // namespace

String SmartInputKeyword(int AIndex) {
  if (AIndex < 0 || AIndex >= kvSmartInputKeywordCount) return String();
  return LoadLocalizedResString(*kKeywords[AIndex]);
}

bool SmartTextToDate(const String& AText, TDateTime& ADate) {
  const std::vector<String>& keywords = ReloadKeywords();
  const String text = Trim(AText);
  std::vector<int> order(kvSmartInputKeywordCount);
  for (int i = 0; i < kvSmartInputKeywordCount; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const size_t la = Utf8Length(keywords[a]), lb = Utf8Length(keywords[b]);
    if (la != lb) return la > lb;
    return AnsiCompareText(keywords[a], keywords[b]) > 0;
  });
  int found = -1;
  size_t length = 0;
  for (int i : order) {
    const String& kw = keywords[i];
    if (kw.empty()) continue;
    const size_t n = Utf8Length(kw);
    if (Utf8Length(text) >= n && AnsiSameText(Utf8LeftStr(text, n), kw)) {
      found = i;
      length = Utf8ByteOffset(text, n);
      break;
    }
  }
  if (found < 0) return false;
  TDateTime date = KeywordDate(found);
  const String rest = Trim(text.substr(length));
  if (rest.size() >= 2 && (rest[0] == '+' || rest[0] == '-')) {
    double days;
    if (ReadDayCount(Trim(rest.substr(1)), days)) date += rest[0] == '+' ? days : -days;
  }
  ADate = date;
  return true;
}

bool TextToDateEx(const String& AText, TDateTime& ADate) {
  try {
    const String text = Trim(AText);
    if (text.empty()) {
      ADate = NullDate;
      return false;
    }
    TDateTime date;
    if (!SmartTextToDate(text, date) && !TryLocaleStrToDateTime(NormalizeDateText(text, true), date)) {
      ADate = NullDate;
      return false;
    }
    // Usable: a 32-bit day, a year up to 9999 and a day of the month (30 Dec
    // 1899, day 0 of the count, is a date like any other).
    bool usable = date > -2147483648.0 && date < 2147483647.0 && date >= MinDateTime && date <= MaxDateTime;
    if (usable) {
      Word y, m, d;
      DecodeDate(date, y, m, d);
      usable = d != 0 && y <= kvMaxSmartInputYear;
    }
    ADate = usable ? date : NullDate;
    return usable;
  } catch (...) {
    ADate = NullDate;
    return false;
  }
}

bool TextToDateLocale(const String& AText, bool AUseLocale, TDateTime& ADate) {
  try {
    const String text = NormalizeDateText(AText, AUseLocale);
    TDateTime date;
    const bool ok = AUseLocale ? TryLocaleStrToDateTime(text, date) : TryStrToDateTime(text, date);
    ADate = ok ? date : NullDate;
    return ok;
  } catch (...) {
    ADate = NullDate;
    return false;
  }
}

String DateTimeToTextEx(bool AUseMaskedFormat, bool AWithTime, bool AFourDigitYear, TDateTime AValue) {
  if (AValue == NullDate) return String();
  if (!AUseMaskedFormat) return DateTimeToTextLocale(AFourDigitYear, AValue);
  if (!IsShownDate(AValue)) return String();
  const TkvFormatController& fc = FormatController();
  if (AWithTime) return FormatDateTime(fc.MaskedDateTimeEditFormat(), AValue);
  return FormatDateTime(fc.MaskedDateEditFormat(), DateTimeDatePart(AValue));
}

String DateTimeToTextLocale(bool AFourDigitYear, TDateTime AValue) {
  if (AValue == NullDate || !IsShownDate(AValue)) return String();
  const String picture = GetDateDisplayFormat(AFourDigitYear, AValue);
  String result = GetDateFormat(0, AValue, &picture);
  if (result.empty()) {
    try {
      return VarToStr(VarFromDateTime(AValue));
    } catch (const EVariantError&) {
      return String();
    } catch (const EConvertError&) {
      return String();
    }
  }
  if (DateTimeTimePart(AValue) != 0) {
    result += ' ';
    result += GetTimeFormat(0, AValue);
  }
  return result;
}

String GetDateDisplayFormat(bool AFourDigitYear, TDateTime) {
  String format = GetLocaleInfo(LOCALE_SSHORTDATE);
  if (AFourDigitYear) {
    const String lower = AnsiLowerCase(format);
    const size_t at = lower.find("yy");
    if (at != String::npos && lower.find("yyy") == String::npos) format.insert(at + 2, 2, format[at]);
  }
  return format;
}

String NormalizeDateText(const String& AText, bool AUseLocale) {
  const TFormatSettings& fs = FormatSettings();
  std::vector<String> protectedTexts;
  if (AUseLocale) {
    for (const String& s : {GetLocaleInfo(LOCALE_SDATE), GetLocaleInfo(LOCALE_STIME), LocaleText(LOCALE_S1159, "am"),
                            LocaleText(LOCALE_S2359, "pm")})
      protectedTexts.push_back(AnsiUpperCase(Trim(s)));
  } else {
    for (const String& s : {String(1, fs.DateSeparator), String(1, fs.TimeSeparator), fs.TimeAMString,
                            fs.TimePMString})
      protectedTexts.push_back(AnsiUpperCase(Trim(s)));
  }
  std::u32string text = Utf8ToUtf32(AText);
  const TkvFormatController& fc = FormatController();
  for (const TkvDateTimeFormatInfo* info : {&fc.DateFormatInfo(), &fc.TimeFormatInfo()})
    for (const auto& item : info->Items) {
      if (item.Kind != dtikString) continue;
      const String word = AnsiUpperCase(Trim(item.Data));
      if (word.empty() || IsProtected(protectedTexts, word)) continue;
      const std::u32string w = UpperText(Utf8ToUtf32(word));
      const std::u32string upper = UpperText(text);
      // The locale's words are taken out where they stand as words of their
      // own, never from inside a longer word (a month name holding them).
      for (size_t at = upper.find(w); at != std::u32string::npos; at = upper.find(w, at + 1)) {
        const bool joinedBefore = at > 0 && IsWordChar(w.front()) && IsWordChar(upper[at - 1]);
        const size_t end = at + w.size();
        const bool joinedAfter = end < upper.size() && IsWordChar(w.back()) && IsWordChar(upper[end]);
        if (joinedBefore || joinedAfter) continue;
        std::fill(text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(end), U' ');
      }
    }
  // Trimmed, and every run of control characters and blanks made one blank.
  std::u32string squeezed;
  for (char32_t c : text) {
    if (c <= 32) {
      if (!squeezed.empty() && squeezed.back() == U' ') continue;
      squeezed += U' ';
    } else {
      squeezed += c;
    }
  }
  String result = Trim(Utf32ToUtf8(squeezed));
  if (AUseLocale) {
    const String sep = GetLocaleInfo(LOCALE_SDATE);
    if (!sep.empty()) std::replace(result.begin(), result.end(), sep[0], ' ');
  }
  return result;
}

String QuoteForRegExpr(const String& AText) {
  String result;
  bool open = false;
  for (char c : AText) {
    if (c == '\'') {
      if (open) result += '\'';
      open = false;
      result += "\\'";
      continue;
    }
    if (!open) result += '\'';
    open = true;
    result += c;
  }
  if (open) result += '\'';
  return result;
}

String AddSmartInputToMask(const String& AMask, bool AWithNow) {
  const std::vector<String>& keywords = ReloadKeywords();
  String words;
  for (int i = 0; i < kvSmartInputKeywordCount; ++i) {
    if (i == siNow && !AWithNow) continue;
    if (keywords[i].empty()) continue;
    words += (words.empty() ? "" : "|") + QuoteForRegExpr(keywords[i]);
  }
  return "(" + AMask + ")|(" + words + ")((\\+|-)\\d(\\d(\\d\\d?)?)?)?";
}

bool IsNullDateValue(const Variant& AValue) {
  // A date or a double, the usual cases, compare as they are.
  if (VarIsType(AValue, varDate) || VarIsType(AValue, varDouble)) return AValue.AsDouble() == NullDate;
  if (!VarIsDateTime(AValue) && !VarIsNumericEx(AValue)) return false;
  try {
    return VarCompareValue(AValue, Variant(NullDate)) == vrEqual;
  } catch (const Exception&) {
    return false;
  }
}

TDateTime GetMinDate() { return EncodeDate(100, 1, 1); }

int GetMonthIndex(TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  return y * 12 + m - 12;
}

int GetDatePart(int APart, TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  return APart == 0 ? y : APart == 1 ? m : d;
}

TDateTime DateTimeTimePart(TDateTime AValue) { return AValue - std::trunc(AValue); }

TDateTime DateTimeDatePart(TDateTime AValue) { return std::trunc(AValue); }

TDateTime GetStartOfMonth(TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  return EncodeDate(y, m, 1);
}

namespace {
constexpr double kEndOfDay = (MSecsPerDay - 1.0) / MSecsPerDay;  // 23:59:59.999
}

TDateTime GetEndOfMonth(bool ADateOnly, TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  const TDateTime end = EncodeDate(y, m, DaysInAMonth(y, m));
  return ADateOnly ? end : ComposeDateTime(end, kEndOfDay);
}

TDateTime GetStartOfYear(TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  return EncodeDate(y, 1, 1);
}

TDateTime GetEndOfYear(bool ADateOnly, TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  const TDateTime end = EncodeDate(y, 12, 31);
  return ADateOnly ? end : ComposeDateTime(end, kEndOfDay);
}

int GetDayOfWeekIndex(TDateTime ADate) {
  return (DayOfWeek(ADate) - 1 - FormatController().StartOfWeek() + 7) % 7;
}

void IncMonthCounter(Word& AYear, Word& AMonth) {
  if (AMonth >= 12) {
    AMonth = 1;
    ++AYear;
  } else {
    ++AMonth;
  }
}

void DecMonthCounter(Word& AYear, Word& AMonth) {
  if (AMonth <= 1) {
    AMonth = 12;
    --AYear;
  } else {
    --AMonth;
  }
}

int AddMonthsToCounter(Word& AYear, Word& AMonth, int ADelta) {
  const int years = ADelta / 12;
  int year = AYear + years;
  int month = AMonth + ADelta % 12;
  if (month > 12) {
    month -= 12;
    ++year;
  } else if (month < 1) {
    month += 12;
    --year;
  }
  AYear = static_cast<Word>(year);
  AMonth = static_cast<Word>(month);
  return years;
}

bool IsLeapYearEx(int AYear) { return AYear % 4 == 0 && (AYear % 100 != 0 || AYear % 400 == 0); }

int GetDaysInMonthIndex(int AYear, int AMonth) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (AMonth < 1 || AMonth > 12) return 0;
  return AMonth == 2 && IsLeapYearEx(AYear) ? 29 : kDays[AMonth - 1];
}

int ClampDayOfMonth(int AYear, int AMonth, int ADay) {
  if (ADay <= 0) return 1;
  return std::min(ADay, GetDaysInMonthIndex(AYear, AMonth));
}

namespace {

double WeekStart(int AFirstDayOfWeek, double ADay) { return ADay - ((DayOfWeek(ADay) - 1 - AFirstDayOfWeek + 7) % 7); }

Word YearOf(double ADay) { return static_cast<Word>(GetDatePart(0, ADay)); }

// The first day of week 1 of a year.
double FirstWeekStart(int AFirstDayOfWeek, int ARule, Word AYear) {
  double s = WeekStart(AFirstDayOfWeek, EncodeDate(AYear, 1, 1));
  if ((ARule == 2 && YearOf(s) < AYear) || (ARule == 3 && YearOf(s + 3) < AYear)) s += 7;
  return s;
}

}  // namespace

int GetWeekNumber(int AFirstDayOfWeek, int ARule, TDateTime ADate) {
  if (ARule == 0) {
    const String text = GetLocaleInfo(LOCALE_IFIRSTWEEKOFYEAR);
    ARule = (!text.empty() && text[0] >= '0' && text[0] <= '2' ? text[0] - '0' : 0) + 1;
  }
  AFirstDayOfWeek = ((AFirstDayOfWeek % 7) + 7) % 7;
  const double day = Day(ADate);
  Word y, m, d;
  DecodeDate(day, y, m, d);
  double s = FirstWeekStart(AFirstDayOfWeek, ARule, y);
  // A day before the first week of its year lies in the last week of the year
  // before.
  if (day < s && y > 1) s = FirstWeekStart(AFirstDayOfWeek, ARule, static_cast<Word>(y - 1));
  int week = static_cast<int>((day - s) / 7) + 1;
  if (m == 12) {
    const double w = WeekStart(AFirstDayOfWeek, day);
    if ((ARule == 1 && GetDatePart(1, w + 6) == 1) || (ARule == 3 && GetDatePart(1, w + 3) == 1)) week = 1;
  }
  return week;
}

void kvDateUtilsFinalization() {
  delete gKeywordTexts;
  gKeywordTexts = nullptr;
}
