// The system's date and time pictures (GetDateFormat, GetTimeFormat) and the
// locale's texts by item number (GetLocaleInfo), over the format settings.
#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace {

enum TLetters { kDateLetters = 1, kTimeLetters = 2 };

struct TParts {
  Word year = 0, month = 0, day = 0, dow = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

// False for a value that names no day of years 1..9999 (NaN, infinities, far
// out of range): such a value has no picture.
bool Split(TDateTime value, TParts& p, int letters) {
  DecodeDateFully(value, p.year, p.month, p.day, p.dow);
  if (letters & kTimeLetters) DecodeTime(value, p.hour, p.minute, p.second, p.msec);
  return p.year != 0;
}

// A number of at least AMinDigits digits appended to AOut (the pictures'
// fields are never negative).
void AppendNumber(String& AOut, int n, int AMinDigits) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count < AMinDigits) digits[count++] = '0';
  std::reverse(digits, digits + count);
  AOut.append(digits, static_cast<size_t>(count));
}

bool IsDateLetter(char c) { return c == 'd' || c == 'M' || c == 'y'; }
bool IsTimeLetter(char c) { return c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't'; }

// The first character of a text, a whole UTF-8 character.
String FirstCharacter(const String& s) { return s.substr(0, Utf8CharSize(s, 0)); }

String FormatPicture(std::string_view picture, TDateTime value, const TFormatSettings& fs, int letters,
                     Cardinal timeFlags) {
  TParts p;
  if (!Split(value, p, letters)) return String();  // an invalid date gives an empty text
  String out;
  // Text between two fields; it is left out together with a field the flags drop.
  String pending;
  for (size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'') {
      pending += '\'';
      i += 2;
      continue;
    }
    if (c == '\'') {
      ++i;
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            pending += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        pending += picture[i++];
      }
      continue;
    }
    const bool field = ((letters & kDateLetters) && IsDateLetter(c)) || ((letters & kTimeLetters) && IsTimeLetter(c));
    if (!field) {
      pending += c;
      ++i;
      continue;
    }
    size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == c) ++n;
    i += n;
    bool drop = false;
    // A field's text goes straight behind the pending text; a dropped one takes that text with it.
    const size_t fieldStart = out.size();
    out += pending;
    switch (c) {
      case 'd':
        if (n <= 2) AppendNumber(out, p.day, static_cast<int>(n));
        else out += n == 3 ? fs.ShortDayNames[p.dow - 1] : fs.LongDayNames[p.dow - 1];
        break;
      case 'M':
        if (n <= 2) AppendNumber(out, p.month, static_cast<int>(n));
        else out += n == 3 ? fs.ShortMonthNames[p.month - 1] : fs.LongMonthNames[p.month - 1];
        break;
      case 'y':
        if (n <= 2) AppendNumber(out, p.year % 100, static_cast<int>(n));
        else AppendNumber(out, p.year, 1);
        break;
      case 'h':
      case 'H': {
        const bool twentyFour = c == 'H' || (timeFlags & TIME_FORCE24HOURFORMAT);
        const int hour = twentyFour ? p.hour : (p.hour % 12 == 0 ? 12 : p.hour % 12);
        AppendNumber(out, hour, n == 1 ? 1 : 2);
        break;
      }
      case 'm':
        drop = timeFlags & TIME_NOMINUTESORSECONDS;
        AppendNumber(out, p.minute, n == 1 ? 1 : 2);
        break;
      case 's':
        drop = timeFlags & (TIME_NOMINUTESORSECONDS | TIME_NOSECONDS);
        AppendNumber(out, p.second, n == 1 ? 1 : 2);
        break;
      case 't': {
        drop = timeFlags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT);
        const String& marker = p.hour < 12 ? fs.TimeAMString : fs.TimePMString;
        out += n == 1 ? FirstCharacter(marker) : marker;
        break;
      }
    }
    if (drop) out.resize(fieldStart);
    pending.clear();
  }
  out += pending;
  return out;
}

const String& FirstOr(const std::vector<String>& list, const String& fallback) {
  return list.empty() ? fallback : list.front();
}

String NumberText(int n) { return IntToStr(n); }

}  // namespace

String FormatDateTimePicture(std::string_view picture, TDateTime value) {
  return FormatDateTimePicture(picture, value, FormatSettings());
}

String FormatDateTimePicture(std::string_view picture, TDateTime value, const TFormatSettings& fs) {
  return FormatPicture(picture, value, fs, kDateLetters | kTimeLetters, 0);
}

String GetDateFormat(Cardinal flags, TDateTime date, const String* picture) {
  return GetDateFormat(flags, date, picture, FormatSettings());
}

String GetDateFormat(Cardinal flags, TDateTime date, const String* picture, const TFormatSettings& fs) {
  static const String german = TFormatSettings::German().ShortDatePictures.front();
  static const String germanLong = TFormatSettings::German().LongDatePictures.front();
  const String& chosen = picture ? *picture
                         : (flags & DATE_LONGDATE) ? FirstOr(fs.LongDatePictures, germanLong)
                                                   : FirstOr(fs.ShortDatePictures, german);
  return FormatPicture(chosen, date, fs, kDateLetters, 0);
}

String GetTimeFormat(Cardinal flags, TDateTime time, const String* picture) {
  return GetTimeFormat(flags, time, picture, FormatSettings());
}

String GetTimeFormat(Cardinal flags, TDateTime time, const String* picture, const TFormatSettings& fs) {
  static const String german = TFormatSettings::German().TimePictures.front();
  const String& chosen = picture ? *picture : FirstOr(fs.TimePictures, german);
  return FormatPicture(chosen, time, fs, kTimeLetters, flags);
}

String GetLocaleInfo(Cardinal lcType) { return GetLocaleInfo(lcType, FormatSettings()); }

String GetLocaleInfo(Cardinal lcType, const TFormatSettings& fs) {
  const String none;
  const String& time = FirstOr(fs.TimePictures, none);
  if (lcType >= LOCALE_SDAYNAME1 && lcType < LOCALE_SDAYNAME1 + 7)
    return fs.LongDayNames[(lcType - LOCALE_SDAYNAME1 + 1) % 7];
  if (lcType >= LOCALE_SABBREVDAYNAME1 && lcType < LOCALE_SABBREVDAYNAME1 + 7)
    return fs.ShortDayNames[(lcType - LOCALE_SABBREVDAYNAME1 + 1) % 7];
  if (lcType >= LOCALE_SMONTHNAME1 && lcType < LOCALE_SMONTHNAME1 + 12) return fs.LongMonthNames[lcType - LOCALE_SMONTHNAME1];
  if (lcType >= LOCALE_SABBREVMONTHNAME1 && lcType < LOCALE_SABBREVMONTHNAME1 + 12)
    return fs.ShortMonthNames[lcType - LOCALE_SABBREVMONTHNAME1];
  switch (lcType) {
    case LOCALE_SLIST: return String(1, fs.ListSeparator);
    case LOCALE_IMEASURE: return NumberText(fs.MeasurementSystem);
    case LOCALE_SDECIMAL: return String(1, fs.DecimalSeparator);
    case LOCALE_STHOUSAND: return String(1, fs.ThousandSeparator);
    case LOCALE_SCURRENCY: return fs.CurrencyString;
    case LOCALE_ICURRDIGITS: return NumberText(fs.CurrencyDecimals);
    case LOCALE_ICURRENCY: return NumberText(fs.CurrencyFormat);
    case LOCALE_INEGCURR: return NumberText(fs.NegCurrFormat);
    case LOCALE_SDATE: return String(1, fs.DateSeparator);
    case LOCALE_STIME: return String(1, fs.TimeSeparator);
    case LOCALE_SSHORTDATE: return FirstOr(fs.ShortDatePictures, none);
    case LOCALE_SLONGDATE: return FirstOr(fs.LongDatePictures, none);
    case LOCALE_STIMEFORMAT: return time;
    case LOCALE_SSHORTTIME: return FirstOr(fs.ShortTimePictures, none);
    case LOCALE_ITIME: return time.find('H') != String::npos ? "1" : "0";
    case LOCALE_ITLZERO: return time.find("hh") != String::npos || time.find("HH") != String::npos ? "1" : "0";
    case LOCALE_S1159: return fs.TimeAMString;
    case LOCALE_S2359: return fs.TimePMString;
    case LOCALE_IFIRSTDAYOFWEEK: return NumberText(fs.FirstDayOfWeek == 0 ? 0 : (fs.FirstDayOfWeek - 1) % 7);
    case LOCALE_IFIRSTWEEKOFYEAR: return NumberText(fs.FirstWeekOfYear);
    default: return String();
  }
}
