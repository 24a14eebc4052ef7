// Date arithmetic of the calendar popup: months, day numbers, week positions,
// the first visible date and the key moves.
#include "classic/editors/qzGrDate.h"

#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"

namespace {

struct FirstDayScope {
  explicit FirstDayScope(Byte settingsDay) : saved(FormatSettings()) {
    FormatSettings().FirstDayOfWeek = settingsDay;
    ReadFirstDayOfWeek();
  }
  ~FirstDayScope() {
    SetFormatSettings(saved);
    ReadFirstDayOfWeek();
  }
  TFormatSettings saved;
};

TDateTime D(Word y, Word m, Word d) { return EncodeDate(y, m, d); }

}  // namespace

TEST(QzGrDate, FirstDayOfWeekFromTheSettings) {
  struct Case { Byte settings; Byte first; };
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{6, 6}, Case{7, 0}}) {
    FirstDayScope scope(c.settings);
    EXPECT_EQ(FirstWeekDay, c.first) << int(c.settings);
  }
}

TEST(QzGrDate, MonthArithmetic) {
  Word y = 2010, m = 1;
  PrevMonth(y, m);
  EXPECT_EQ(y, 2009); EXPECT_EQ(m, 12);
  NextMonth(y, m);
  EXPECT_EQ(y, 2010); EXPECT_EQ(m, 1);
  y = 2010; m = 12;
  NextMonth(y, m);
  EXPECT_EQ(y, 2011); EXPECT_EQ(m, 1);

  struct Case { Word y, m; Integer delta; Word ey, em; Integer years; };
  for (Case c : {Case{2010, 1, -13, 2008, 12, -1}, Case{2010, 11, 3, 2011, 2, 0}, Case{2010, 5, 24, 2012, 5, 2},
                 Case{2010, 5, -5, 2009, 12, 0}, Case{2010, 12, 0, 2010, 12, 0}}) {
    y = c.y; m = c.m;
    EXPECT_EQ(AddMonths(y, m, c.delta), c.years) << c.delta;
    EXPECT_EQ(y, c.ey) << c.delta;
    EXPECT_EQ(m, c.em) << c.delta;
  }
}

TEST(QzGrDate, DaysLeapYearsAndDayNumbers) {
  EXPECT_TRUE(IsLeap(2000));
  EXPECT_FALSE(IsLeap(1900));
  EXPECT_TRUE(IsLeap(2012));
  EXPECT_FALSE(IsLeap(2010));
  EXPECT_EQ(DaysPerMonth(2012, 2), 29);
  EXPECT_EQ(DaysPerMonth(2010, 2), 28);
  EXPECT_EQ(DaysPerMonth(2010, 4), 30);
  EXPECT_EQ(CheckDay(2010, 2, 31), 28);
  EXPECT_EQ(CheckDay(2010, 2, 0), 1);
  EXPECT_EQ(CheckDay(2010, 2, 14), 14);
  EXPECT_EQ(DatePart(-1.5), -1);
  EXPECT_EQ(DatePart(2.999999999995), 3);
  EXPECT_EQ(DatePart(7.25), 7);
  const TDateTime stamp = D(2005, 1, 1) + EncodeTime(14, 30, 0, 0);
  EXPECT_NEAR(TimeOfDay(stamp), EncodeTime(14, 30, 0, 0), 1e-9);
  EXPECT_EQ(DateElement(1, stamp), 2005);
  EXPECT_EQ(DateElement(2, stamp), 1);
  EXPECT_EQ(DateElement(3, stamp), 1);
  EXPECT_EQ(DateElement(4, stamp), -1);
}

TEST(QzGrDate, WeekPositionAndFirstVisibleDate) {
  {
    FirstDayScope monday(1);
    // 1 March 2010 is a Monday: the whole week before fills the first row.
    EXPECT_EQ(DayIndex(D(2010, 3, 1)), 0);
    EXPECT_EQ(CalendarFirstVisibleDate(D(2010, 3, 17)), D(2010, 2, 22));
    EXPECT_EQ(CalendarFirstVisibleDate(D(2010, 3, 17)) + 41, D(2010, 4, 4));
    EXPECT_EQ(CalendarFirstVisibleDate(D(2010, 2, 5)), D(2010, 1, 25));
  }
  {
    FirstDayScope sunday(7);
    EXPECT_EQ(DayIndex(D(2010, 3, 7)), 0);  // a Sunday
    EXPECT_EQ(DayIndex(D(2010, 3, 13)), 6);
    EXPECT_EQ(CalendarFirstVisibleDate(D(2010, 3, 1)), D(2010, 2, 28));
    // August 2010 starts on a Sunday.
    EXPECT_EQ(CalendarFirstVisibleDate(D(2010, 8, 20)), D(2010, 7, 25));
  }
}

TEST(QzGrDate, KeyMoves) {
  FirstDayScope monday(1);
  const TShiftState none, ctrl{ssCtrl}, alt{ssAlt}, ctrlShift{ssCtrl, ssShift};
  struct Case { Word key; TShiftState shift; TDateTime from; TDateTime to; };
  const TDateTime wed = D(2010, 3, 10);
  const Case cases[] = {
      {VK_PRIOR, none, D(2010, 3, 31), D(2010, 2, 28)}, {VK_PRIOR, none, D(2012, 3, 31), D(2012, 2, 29)},
      {VK_PRIOR, none, D(2010, 3, 1), D(2010, 2, 1)},   {VK_NEXT, ctrl, D(2010, 1, 31), D(2010, 2, 28)},
      {VK_NEXT, none, D(2010, 12, 15), D(2011, 1, 15)}, {VK_END, none, wed, D(2010, 3, 14)},
      {VK_HOME, none, wed, D(2010, 3, 8)},              {VK_END, ctrl, wed, D(2010, 3, 31)},
      {VK_HOME, ctrl, wed, D(2010, 3, 1)},              {VK_END, ctrlShift, wed, D(2010, 3, 14)},
      {VK_LEFT, none, wed, wed - 1},                    {VK_RIGHT, alt, wed, wed + 1},
      {VK_UP, none, wed, wed - 7},                      {VK_DOWN, ctrl, wed, wed + 7},
  };
  for (const Case& c : cases) {
    TDateTime to = 0;
    ASSERT_TRUE(CalendarKeyMove(c.key, c.shift, c.from, to)) << c.key;
    EXPECT_EQ(to, c.to) << c.key << " from " << DateToStr(c.from);
  }
  TDateTime unchanged = 0;
  EXPECT_FALSE(CalendarKeyMove(VK_UP, alt, wed, unchanged));
  EXPECT_FALSE(CalendarKeyMove(VK_DOWN, alt, wed, unchanged));
  EXPECT_FALSE(CalendarKeyMove(VK_RETURN, none, wed, unchanged));
  EXPECT_EQ(unchanged, 0);
}
