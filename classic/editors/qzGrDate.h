// Date arithmetic of the classic calendar popup, shared with the classic date
// and time editors: months, leap years, day numbers, the week position of a
// date, the first date a month page shows and the calendar's key moves.
#pragma once

#include "platform/gui/Messages.h"
#include "platform/rtl/System.h"

// The date that stands for "no date" in the calendar and the date editor.
constexpr TDateTime NullDate = -700000.0;

// The first day of the week: 0 = Sunday ... 6 = Saturday.
extern Byte FirstWeekDay;

// Takes the first day of the week from the format settings (which count
// Monday 1 ... Sunday 7, like the locale's 0 ... 6 plus one).
void ReadFirstDayOfWeek();

void PrevMonth(Word& Year, Word& Month);
void NextMonth(Word& Year, Word& Month);
// Moves by Delta months; answers the whole years moved (Delta div 12).
Integer AddMonths(Word& Year, Word& Month, Integer Delta);
// Kind 1 year, 2 month, 3 day; -1 for any other kind.
Integer DateElement(Integer Kind, TDateTime Date);
bool IsLeap(Integer Year);
Integer DaysPerMonth(Integer Year, Integer Month);
Integer CheckDay(Integer Year, Integer Month, Integer Day);
// The day number of Date, robust against the rounding of stored fractions.
Integer DatePart(TDateTime Date);
TDateTime TimeOfDay(TDateTime Date);

// The column of Date in a week that starts with FirstWeekDay (0 ... 6).
Integer DayIndex(TDateTime Date);
// The first cell of the month page that shows MonthDate's month: the first row
// always holds at least one day of the previous month.
TDateTime CalendarFirstVisibleDate(TDateTime MonthDate);

// The calendar's navigation keys: the date a key moves the selection to from
// SelStart, or false for a key that does not move it.
bool CalendarKeyMove(Word Key, TShiftState Shift, TDateTime SelStart, TDateTime& NewDate);
