// Typed text to dates and dates to text for the date editor and the calendar:
// smart input (a keyword such as «today» or «eom» with an optional day
// offset), the locale's own reading of cleaned text, and the small date
// computations of the grid's date grouping and filtering.
#pragma once

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

constexpr double NullDate = -700000;      // no date
constexpr Word kvMaxSmartInputYear = 9999;  // the latest year a typed date may have

enum TkvSmartInputKeyword : int {
  siToday, siYesterday, siTomorrow, siSunday, siMonday, siTuesday, siWednesday, siThursday, siFriday, siSaturday,
  siFirst, siSecond, siThird, siFourth, siFifth, siSixth, siSeventh, siBOM, siEOM, siNow
};
constexpr int kvSmartInputKeywordCount = siNow + 1;

// The keyword texts as they are now (each read through the text localisation).
String SmartInputKeyword(int AIndex);

bool SmartTextToDate(const String& AText, TDateTime& ADate);
bool TextToDateEx(const String& AText, TDateTime& ADate);
bool TextToDateLocale(const String& AText, bool AUseLocale, TDateTime& ADate);
String DateTimeToTextEx(bool AUseMaskedFormat, bool AWithTime, bool AFourDigitYear, TDateTime AValue);
String DateTimeToTextLocale(bool AFourDigitYear, TDateTime AValue);
String GetDateDisplayFormat(bool AFourDigitYear, TDateTime AValue);
String NormalizeDateText(const String& AText, bool AUseLocale);
// The mask with the keywords as another choice, each with an optional offset.
String AddSmartInputToMask(const String& AMask, bool AWithNow);
// A text as literal characters of a regular-expression mask: a quote becomes
// "\'" and every run of other characters stands between quotes.
String QuoteForRegExpr(const String& AText);
bool IsNullDateValue(const Variant& AValue);
TDateTime GetMinDate();

int GetMonthIndex(TDateTime ADate);
int GetDatePart(int APart, TDateTime ADate);  // 0 year, 1 month, else day
TDateTime DateTimeTimePart(TDateTime AValue);
TDateTime DateTimeDatePart(TDateTime AValue);
TDateTime GetStartOfMonth(TDateTime ADate);
TDateTime GetEndOfMonth(bool ADateOnly, TDateTime ADate);
TDateTime GetStartOfYear(TDateTime ADate);
TDateTime GetEndOfYear(bool ADateOnly, TDateTime ADate);
// The weekday counted from the format controller's start of week, 0 to 6.
int GetDayOfWeekIndex(TDateTime ADate);
void IncMonthCounter(Word& AYear, Word& AMonth);
void DecMonthCounter(Word& AYear, Word& AMonth);
int AddMonthsToCounter(Word& AYear, Word& AMonth, int ADelta);
bool IsLeapYearEx(int AYear);
int GetDaysInMonthIndex(int AYear, int AMonth);
int ClampDayOfMonth(int AYear, int AMonth, int ADay);
// AFirstDayOfWeek 0 = Sunday .. 6 = Saturday; rule 0 the locale's, 1 the week
// of 1 January, 2 the first full week, 3 the first week with four days.
int GetWeekNumber(int AFirstDayOfWeek, int ARule, TDateTime ADate);

void kvDateUtilsFinalization();
