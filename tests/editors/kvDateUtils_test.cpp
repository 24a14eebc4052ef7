// Smart date input on an injected clock, the cleaning of typed dates, round
// trips through the locale's texts, week numbers across year ends and the
// small date computations.
#include "editors/kvDateUtils.h"

#include <gtest/gtest.h>

#include <limits>

#include "editors/kvFormats.h"
#include "platform/rtl/Variants.h"
#include "tests/editors/LocaleFixtures.h"

namespace {

TDateTime At(Word y, Word m, Word d, Word h = 0, Word n = 0) {
  return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, n, 0, 0));
}

// The clock stands on Wednesday, 30 December 2026, 09:15.
class DateUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetClock(&clock); }
  void TearDown() override { SetClock(nullptr); }
  TManualClock clock{At(2026, 12, 30, 9, 15), 1000};
  FormatSettingsScope scope{TFormatSettings::German()};
};

TEST_F(DateUtilsTest, SmartInputKeywordsOffsetsAndCase) {
  ASSERT_EQ(DayOfWeek(Date()), 4) << "a Wednesday";
  const TDateTime today = EncodeDate(2026, 12, 30);
  struct Case {
    String text;
    bool smart;
    TDateTime date;
  } cases[] = {
      {"today", true, today},
      {"TODAY", true, today},
      {"  Today  ", true, today},
      {"todays", true, today},
      {"today x", true, today},
      {"today+", true, today},
      {"today+3", true, today + 3},
      {"today + 3", true, today + 3},
      {"today- 1", true, today - 1},
      {"today+x3", true, today},
      // Offsets of any length are read: the date they carry to is refused later.
      {"today+1500000000", true, today + 1500000000.0},
      {"today+99999999999", true, today + 99999999999.0},
      {"today+" + std::string(400, '9'), true, today + 1e12},
      {"yesterday", true, today - 1},
      {"tomorrow", true, today + 1},
      {"Sunday", true, today + 4},
      {"Wednesday", true, today},
      {"tuesday", true, today + 6},
      {"first", true, EncodeDate(2026, 12, 28)},    // the week starts on Monday
      {"seventh", true, EncodeDate(2027, 1, 3)},    // even in the future
      {"bom", true, EncodeDate(2026, 12, 1)},
      {"eom", true, EncodeDate(2026, 12, 31)},
      {"eom+1", true, EncodeDate(2027, 1, 1)},
      {"now", true, At(2026, 12, 30, 9, 15)},
      {"nowhere", true, At(2026, 12, 30, 9, 15)},
      {"to", false, 0},
      {"12.05.2024", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    TDateTime d = -1;
    EXPECT_EQ(SmartTextToDate(c.text, d), c.smart) << c.text;
    if (c.smart) {
      EXPECT_DOUBLE_EQ(d, c.date) << c.text;
    }
  }
  FormatSettingsScope english(TFormatSettings::English());
  TDateTime d;
  ASSERT_TRUE(SmartTextToDate("first", d));
  EXPECT_EQ(d, EncodeDate(2026, 12, 27)) << "the week starts on Sunday";
}

TEST_F(DateUtilsTest, TextToDateExTakesSmartInputThenTheLocalesReading) {
  struct Case {
    const char* text;
    bool ok;
    TDateTime date;
  } cases[] = {
      {"today+3", true, EncodeDate(2027, 1, 2)},
      {"12.05.2024", true, EncodeDate(2024, 5, 12)},
      {" 12.05.2024 ", true, EncodeDate(2024, 5, 12)},
      {"12 Mai 2024", true, EncodeDate(2024, 5, 12)},
      {"12.05.2024 18:30", true, At(2024, 5, 12, 18, 30)},
      {"30.12.1899", true, 0},  // day 0 of the count is a date like any other
      {"31.02.2024", false, NullDate},
      {"", false, NullDate},
      {"   ", false, NullDate},
      {"kein Datum", false, NullDate},
      {"today+3000000", false, NullDate},  // past the year 9999
      {"today-800000", false, NullDate},
      {"today+1500000000", false, NullDate},
      {"today-1500000000", false, NullDate},
      {"today+99999999999", false, NullDate},
  };
  for (const auto& c : cases) {
    TDateTime d = -1;
    EXPECT_EQ(TextToDateEx(c.text, d), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(d, c.date) << c.text;
  }
  TDateTime d;
  EXPECT_TRUE(TextToDateLocale("12.05.2024", true, d));
  EXPECT_EQ(d, EncodeDate(2024, 5, 12));
  EXPECT_TRUE(TextToDateLocale("12.05.2024", false, d));
  EXPECT_EQ(d, EncodeDate(2024, 5, 12));
  EXPECT_FALSE(TextToDateLocale("12 05 2024", false, d)) << "the library's reading needs the separator";
  EXPECT_EQ(d, NullDate);
}

TEST_F(DateUtilsTest, NormalizingTakesOutTheLocalesWordsAndSeparators) {
  EXPECT_EQ(NormalizeDateText("12.05.2024", true), "12 05 2024");
  EXPECT_EQ(NormalizeDateText("12.05.2024", false), "12.05.2024");
  EXPECT_EQ(NormalizeDateText("  12\t\t05\r\n2024 ", false), "12 05 2024");
  FormatSettingsScope apostrophes(ApostropheLocale());
  EXPECT_EQ(NormalizeDateText("3 d'abr de 2024", true), "3 d'abr 2024");
  EXPECT_EQ(NormalizeDateText("3 D'ABR DE 2024", true), "3 D'ABR 2024");
  // A word of the format inside a longer word (a month name) stays.
  EXPECT_EQ(NormalizeDateText("3 des de 2024", true), "3 des 2024");
  EXPECT_EQ(NormalizeDateText("14:30:00 o'clock", true), "14:30:00");
  TDateTime d;
  ASSERT_TRUE(TextToDateEx("3 des de 2024", d));
  EXPECT_EQ(d, EncodeDate(2024, 12, 3));
  ASSERT_TRUE(TextToDateEx("3 d'abr de 2024 14:30:00 o'clock", d));
  EXPECT_EQ(d, At(2024, 4, 3, 14, 30));
}

TEST_F(DateUtilsTest, DatesGoToTextAndBackInEveryLocale) {
  const TDateTime values[] = {EncodeDate(2024, 4, 3), At(2024, 12, 31, 23, 59), EncodeDate(1899, 12, 30),
                              EncodeDate(100, 1, 1), EncodeDate(9999, 12, 31)};
  for (const TFormatSettings& fs : {TFormatSettings::German(), TFormatSettings::English(), ApostropheLocale()}) {
    FormatSettingsScope scope(fs);
    for (TDateTime v : values) {
      for (bool masked : {true, false}) {
        const String text = DateTimeToTextEx(masked, true, true, v);
        TDateTime back;
        ASSERT_TRUE(TextToDateEx(text, back)) << fs.ShortDateFormat << ": " << text;
        EXPECT_DOUBLE_EQ(back, v) << fs.ShortDateFormat << ": " << text;
      }
      const String dateOnly = DateTimeToTextEx(true, false, true, v);
      TDateTime back;
      ASSERT_TRUE(TextToDateEx(dateOnly, back)) << dateOnly;
      EXPECT_EQ(back, DateTimeDatePart(v)) << dateOnly;
    }
  }
  EXPECT_EQ(DateTimeToTextEx(true, true, true, NullDate), "");
  EXPECT_EQ(DateTimeToTextEx(false, true, true, NullDate), "");
  // No date and dates past the year 9999 have no text, masked or not.
  for (TDateTime v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity(), 1e300, EncodeDate(9999, 12, 31) + 1.0})
    for (bool withTime : {true, false}) {
      EXPECT_EQ(DateTimeToTextEx(true, withTime, true, v), "") << v;
      EXPECT_EQ(DateTimeToTextEx(false, withTime, true, v), "") << v;
    }
  EXPECT_NE(DateTimeToTextEx(true, true, true, At(9999, 12, 31, 23, 59)), "");
  EXPECT_EQ(DateTimeToTextLocale(true, NullDate), "");
  EXPECT_EQ(DateTimeToTextLocale(true, At(2024, 5, 12, 18, 30)), "12.05.2024 18:30:00");
  TFormatSettings twoDigits = TFormatSettings::German();
  twoDigits.ShortDatePictures = {"dd.MM.yy"};
  FormatSettingsScope scope(twoDigits);
  EXPECT_EQ(GetDateDisplayFormat(true, 0), "dd.MM.yyyy");
  EXPECT_EQ(GetDateDisplayFormat(false, 0), "dd.MM.yy");
  EXPECT_EQ(DateTimeToTextLocale(false, EncodeDate(2024, 5, 12)), "12.05.24");
}

TEST_F(DateUtilsTest, NullDatesAndTheEarliestDate) {
  EXPECT_FALSE(IsNullDateValue(Variant::Null()));
  EXPECT_FALSE(IsNullDateValue(Variant()));
  EXPECT_TRUE(IsNullDateValue(Variant(-700000)));
  EXPECT_TRUE(IsNullDateValue(Variant(-700000.0)));
  EXPECT_TRUE(IsNullDateValue(VarFromDateTime(-700000)));
  EXPECT_FALSE(IsNullDateValue(Variant(String("-700000"))));
  EXPECT_FALSE(IsNullDateValue(VarFromDateTime(0)));
  EXPECT_EQ(GetMinDate(), EncodeDate(100, 1, 1));
}

TEST_F(DateUtilsTest, AQuoteInAMaskTextStillCompiles) {
  EXPECT_EQ(QuoteForRegExpr("o'clock"), "'o'\\''clock'");
  EXPECT_EQ(QuoteForRegExpr("'"), "\\'");
  EXPECT_EQ(QuoteForRegExpr("it''s"), "'it'\\'\\''s'");
  EXPECT_EQ(QuoteForRegExpr(""), "");
  EXPECT_EQ(AddSmartInputToMask("\\d", false).substr(0, 12), "(\\d)|('today");
}

TEST_F(DateUtilsTest, WeekNumbersPerRuleAcrossYearEnds) {
  struct Case {
    int firstDay, rule;
    Word y, m, d;
    int week;
  } cases[] = {
      // Weeks of four days, from Monday.
      {1, 3, 2020, 12, 31, 53}, {1, 3, 2021, 1, 1, 53},  {1, 3, 2021, 1, 4, 1},   {1, 3, 2024, 12, 30, 1},
      {1, 3, 2025, 1, 1, 1},    {1, 3, 2026, 12, 31, 53}, {1, 3, 2027, 1, 1, 53},  {1, 3, 2027, 1, 4, 1},
      // First full week, from Monday: days before it are the last week of the year before.
      {1, 2, 2027, 1, 1, 52},   {1, 2, 2026, 1, 4, 52},   {1, 2, 2026, 1, 5, 1},   {1, 2, 2026, 12, 31, 52},
      // The week of 1 January, from Sunday.
      {0, 1, 2026, 12, 26, 52}, {0, 1, 2026, 12, 31, 1},  {0, 1, 2027, 1, 2, 1},   {0, 1, 2027, 1, 3, 2},
      // Rule 0 follows the locale (German: the week of 1 January).
      {1, 0, 2026, 12, 31, 1},  {1, 0, 2026, 1, 1, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetWeekNumber(c.firstDay, c.rule, EncodeDate(c.y, c.m, c.d)), c.week)
        << c.firstDay << "/" << c.rule << " " << c.y << "-" << c.m << "-" << c.d;
}

TEST_F(DateUtilsTest, DateComputations) {
  const TDateTime d = At(2024, 2, 14, 12, 0);
  EXPECT_EQ(GetMonthIndex(d), 2024 * 12 + 2 - 12);
  EXPECT_EQ(GetDatePart(0, d), 2024);
  EXPECT_EQ(GetDatePart(1, d), 2);
  EXPECT_EQ(GetDatePart(7, d), 14);
  EXPECT_DOUBLE_EQ(DateTimeTimePart(d), 0.5);
  EXPECT_EQ(DateTimeDatePart(d), EncodeDate(2024, 2, 14));
  EXPECT_EQ(GetStartOfMonth(d), EncodeDate(2024, 2, 1));
  EXPECT_EQ(GetEndOfMonth(true, d), EncodeDate(2024, 2, 29));
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", GetEndOfMonth(false, d)), "29.02.2024 23:59:59.999");
  EXPECT_EQ(GetStartOfYear(d), EncodeDate(2024, 1, 1));
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", GetEndOfYear(false, d)), "31.12.2024 23:59:59.999");
  EXPECT_EQ(GetDayOfWeekIndex(EncodeDate(2026, 12, 28)), 0) << "Monday begins the German week";
  {
    FormatSettingsScope english(TFormatSettings::English());
    EXPECT_EQ(GetDayOfWeekIndex(EncodeDate(2026, 12, 28)), 1);
  }
  Word y = 2024, m = 12;
  IncMonthCounter(y, m);
  EXPECT_EQ(y * 100 + m, 202501);
  DecMonthCounter(y, m);
  DecMonthCounter(y, m);
  EXPECT_EQ(y * 100 + m, 202411);
  struct Add {
    Word y, m;
    int delta;
    Word ry, rm;
    int years;
  } adds[] = {{2024, 11, 3, 2025, 2, 0},   {2024, 1, -1, 2023, 12, 0}, {2024, 6, 25, 2026, 7, 2},
              {2024, 3, -15, 2022, 12, -1}, {2024, 12, 12, 2025, 12, 1}};
  for (const auto& a : adds) {
    y = a.y;
    m = a.m;
    EXPECT_EQ(AddMonthsToCounter(y, m, a.delta), a.years) << a.delta;
    EXPECT_EQ(y * 100 + m, a.ry * 100 + a.rm) << a.delta;
  }
  EXPECT_TRUE(IsLeapYearEx(2000));
  EXPECT_FALSE(IsLeapYearEx(1900));
  EXPECT_EQ(GetDaysInMonthIndex(2024, 2), 29);
  EXPECT_EQ(GetDaysInMonthIndex(2023, 2), 28);
  EXPECT_EQ(ClampDayOfMonth(2023, 2, 31), 28);
  EXPECT_EQ(ClampDayOfMonth(2024, 2, 31), 29);
  EXPECT_EQ(ClampDayOfMonth(2024, 2, 0), 1);
  EXPECT_EQ(ClampDayOfMonth(2024, 2, 15), 15);
}

}  // namespace
