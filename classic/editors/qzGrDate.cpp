// Date arithmetic of the classic calendar popup.
#include "classic/editors/qzGrDate.h"

#include <cmath>

#include "platform/rtl/SysUtils.h"

Byte FirstWeekDay = 0;

void ReadFirstDayOfWeek() {
  // The settings' 0 also means Monday; the locale value is one less than that.
  const Integer settingsDay = FormatSettings().FirstDayOfWeek;
  const Integer localeDay = settingsDay <= 1 ? 0 : settingsDay - 1;
  const Integer day = localeDay + 1;
  FirstWeekDay = static_cast<Byte>(day > 6 ? 0 : day);
}

void PrevMonth(Word& Year, Word& Month) {
  if (Month == 1) {
    --Year;
    Month = 12;
  } else {
    --Month;
  }
}

void NextMonth(Word& Year, Word& Month) {
  if (Month == 12) {
    ++Year;
    Month = 1;
  } else {
    ++Month;
  }
}

Integer AddMonths(Word& Year, Word& Month, Integer Delta) {
  Integer year = Year + Delta / 12;
  Integer month = Month + Delta % 12;
  if (month <= 0) {
    month += 12;
    --year;
  } else if (month > 12) {
    month -= 12;
    ++year;
  }
  Year = static_cast<Word>(year);
  Month = static_cast<Word>(month);
  return Delta / 12;
}

Integer DateElement(Integer Kind, TDateTime Date) {
  Word year = 0, month = 0, day = 0;
  DecodeDate(Date, year, month, day);
  switch (Kind) {
    case 1: return year;
    case 2: return month;
    case 3: return day;
    default: return -1;
  }
}

bool IsLeap(Integer Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

Integer DaysPerMonth(Integer Year, Integer Month) {
  static constexpr Integer kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) return 0;
  if (Month == 2 && IsLeap(Year)) return 29;
  return kDays[Month - 1];
}

Integer CheckDay(Integer Year, Integer Month, Integer Day) {
  if (Day <= 0) return 1;
  const Integer last = DaysPerMonth(Year, Month);
  return Day > last ? last : Day;
}

Integer DatePart(TDateTime Date) {
  return static_cast<Integer>(std::trunc(Date < 0 ? Date - 1e-11 : Date + 1e-11));
}

TDateTime TimeOfDay(TDateTime Date) {
  Word hour = 0, min = 0, sec = 0, msec = 0;
  DecodeTime(Date, hour, min, sec, msec);
  return EncodeTime(hour, min, sec, msec);
}

Integer DayIndex(TDateTime Date) {
  const Integer d = Integer(DayOfWeek(Date)) - FirstWeekDay;
  return d > 0 ? d - 1 : d + 6;
}

TDateTime CalendarFirstVisibleDate(TDateTime MonthDate) {
  const TDateTime first = DatePart(MonthDate) - DateElement(3, MonthDate) + 1;
  const Integer index = DayIndex(first);
  return index == 0 ? first - 7 : first - index;
}

namespace {

TDateTime SameDayInMonth(TDateTime date, bool next) {
  Word year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  if (next) {
    NextMonth(year, month);
  } else {
    PrevMonth(year, month);
  }
  return EncodeDate(year, month, static_cast<Word>(CheckDay(year, month, day)));
}

}  // namespace

bool CalendarKeyMove(Word Key, TShiftState Shift, TDateTime SelStart, TDateTime& NewDate) {
  const TShiftState modifiers = Shift * TShiftState{ssShift, ssAlt, ssCtrl};
  const bool exactlyCtrl = modifiers == TShiftState{ssCtrl};
  const bool exactlyAlt = modifiers == TShiftState{ssAlt};
  const TDateTime day = DatePart(SelStart);
  Word year = 0, month = 0, dayOfMonth = 0;
  DecodeDate(day, year, month, dayOfMonth);
  switch (Key) {
    case VK_PRIOR: NewDate = SameDayInMonth(day, false); return true;
    case VK_NEXT: NewDate = SameDayInMonth(day, true); return true;
    case VK_END:
      NewDate = exactlyCtrl ? EncodeDate(year, month, static_cast<Word>(DaysPerMonth(year, month)))
                            : day + 6 - DayIndex(day);
      return true;
    case VK_HOME:
      NewDate = exactlyCtrl ? EncodeDate(year, month, 1) : day - DayIndex(day);
      return true;
    case VK_LEFT: NewDate = day - 1; return true;
    case VK_RIGHT: NewDate = day + 1; return true;
    case VK_UP:
      if (exactlyAlt) return false;
      NewDate = day - 7;
      return true;
    case VK_DOWN:
      if (exactlyAlt) return false;
      NewDate = day + 7;
      return true;
    default: return false;
  }
}
