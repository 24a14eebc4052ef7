// SQL time stamps: validation and conversion through TDateTime. The time is cut
// to milliseconds by DateTimeToTimeStamp, as every other date routine does, so
// the last tick of a day stays on its day.
#include "platform/rtl/SqlTimSt.h"

namespace {

[[noreturn]] void InvalidStamp() { throw EConvertError("Invalid SQL date/time values"); }

bool IsNull(const TSQLTimeStamp& ts) { return ts == NullSQLTimeStamp; }

}  // namespace

bool IsSQLTimeStampValid(const TSQLTimeStamp& ts) {
  if (IsNull(ts)) return true;
  if (ts.Year < 1 || ts.Year > 9999 || ts.Month < 1 || ts.Month > 12) return false;
  if (ts.Day < 1 || ts.Day > DaysInAMonth(static_cast<Word>(ts.Year), ts.Month)) return false;
  return ts.Hour < 24 && ts.Minute < 60 && ts.Second < 60 && ts.Fractions < 1000;
}

void CheckSQLTimeStamp(const TSQLTimeStamp& ts) {
  if (!IsSQLTimeStampValid(ts)) InvalidStamp();
}

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime dateTime) {
  TTimeStamp stamp = DateTimeToTimeStamp(dateTime);
  TSQLTimeStamp ts;
  Word year, month, day;
  DecodeDate(static_cast<TDateTime>(stamp.Date - DateDelta), year, month, day);
  ts.Year = static_cast<Smallint>(year);
  ts.Month = month;
  ts.Day = day;
  Integer ms = stamp.Time;
  ts.Hour = static_cast<Word>(ms / 3600000);
  ts.Minute = static_cast<Word>(ms / 60000 % 60);
  ts.Second = static_cast<Word>(ms / 1000 % 60);
  ts.Fractions = static_cast<LongWord>(ms % 1000);
  return ts;
}

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& ts) {
  if (IsNull(ts)) return 0;
  CheckSQLTimeStamp(ts);
  return ComposeDateTime(EncodeDate(static_cast<Word>(ts.Year), ts.Month, ts.Day),
                         EncodeTime(ts.Hour, ts.Minute, ts.Second, static_cast<Word>(ts.Fractions)));
}

String SQLTimeStampToStr(std::string_view format, const TSQLTimeStamp& ts) {
  return SQLTimeStampToStr(format, ts, FormatSettings());
}

String SQLTimeStampToStr(std::string_view format, const TSQLTimeStamp& ts, const TFormatSettings& fs) {
  if (IsNull(ts)) return String();
  String picture = format.empty() ? fs.ShortDateFormat + " " + fs.LongTimeFormat : String(format);
  return FormatDateTime(picture, SQLTimeStampToDateTime(ts), fs);
}

TSQLTimeStamp StrToSQLTimeStamp(std::string_view s) { return StrToSQLTimeStamp(s, FormatSettings()); }

TSQLTimeStamp StrToSQLTimeStamp(std::string_view s, const TFormatSettings& fs) {
  TSQLTimeStamp ts;
  if (!TryStrToSQLTimeStamp(s, ts, fs)) throw EConvertError("'" + String(s) + "' is not a valid date and time");
  return ts;
}

bool TryStrToSQLTimeStamp(std::string_view s, TSQLTimeStamp& ts) {
  return TryStrToSQLTimeStamp(s, ts, FormatSettings());
}

bool TryStrToSQLTimeStamp(std::string_view s, TSQLTimeStamp& ts, const TFormatSettings& fs) {
  TDateTime value;
  if (!TryStrToDateTime(s, value, fs)) return false;
  ts = DateTimeToSQLTimeStamp(value);
  return true;
}

int SQLTimeStampCompare(const TSQLTimeStamp& a, const TSQLTimeStamp& b) {
  if (a.Year != b.Year) return a.Year - b.Year;
  if (a.Month != b.Month) return a.Month - b.Month;
  if (a.Day != b.Day) return a.Day - b.Day;
  if (a.Hour != b.Hour) return a.Hour - b.Hour;
  if (a.Minute != b.Minute) return a.Minute - b.Minute;
  if (a.Second != b.Second) return a.Second - b.Second;
  if (a.Fractions != b.Fractions) return a.Fractions < b.Fractions ? -1 : 1;
  return 0;
}
