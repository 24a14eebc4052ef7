// The platform's SQL time stamp record (year to milliseconds, 16 bytes, the form
// the datasets keep for time-stamp columns) with conversions to and from
// TDateTime and text.
#pragma once

#include "platform/rtl/SysUtils.h"

struct TSQLTimeStamp {
  Smallint Year = 0;
  Word Month = 0;
  Word Day = 0;
  Word Hour = 0;
  Word Minute = 0;
  Word Second = 0;
  LongWord Fractions = 0;  // milliseconds

  friend bool operator==(const TSQLTimeStamp&, const TSQLTimeStamp&) = default;
};
static_assert(sizeof(TSQLTimeStamp) == 16, "TSQLTimeStamp is the platform's 16-byte record");

// The all-zero stamp: what an empty time-stamp value holds; it stands for TDateTime 0.
constexpr TSQLTimeStamp NullSQLTimeStamp{};

// Raises EConvertError "Invalid SQL date/time values" for a stamp that is not a
// real moment (month 13, 30 February, hour 24, fractions of 1000 and more, year
// before 1 or after 9999). The null stamp passes.
void CheckSQLTimeStamp(const TSQLTimeStamp& ts);
bool IsSQLTimeStampValid(const TSQLTimeStamp& ts);

// Milliseconds are rounded from the fraction of the day.
TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime dateTime);
// The null stamp gives 0; an invalid stamp raises as CheckSQLTimeStamp.
TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& ts);

// Written with FormatDateTime; an empty format means the settings' short date
// format and long time format. The null stamp gives the empty text.
String SQLTimeStampToStr(std::string_view format, const TSQLTimeStamp& ts);
String SQLTimeStampToStr(std::string_view format, const TSQLTimeStamp& ts, const TFormatSettings& fs);
// Read with StrToDateTime; raises EConvertError as it does.
TSQLTimeStamp StrToSQLTimeStamp(std::string_view s);
TSQLTimeStamp StrToSQLTimeStamp(std::string_view s, const TFormatSettings& fs);
bool TryStrToSQLTimeStamp(std::string_view s, TSQLTimeStamp& ts);
bool TryStrToSQLTimeStamp(std::string_view s, TSQLTimeStamp& ts, const TFormatSettings& fs);

// Field by field in the order Year, Month, Day, Hour, Minute, Second, Fractions;
// the first differing field decides: its difference (a - b) is the answer.
int SQLTimeStampCompare(const TSQLTimeStamp& a, const TSQLTimeStamp& b);
