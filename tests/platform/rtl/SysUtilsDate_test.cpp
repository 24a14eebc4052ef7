// Dates and times: encoding and decoding with the negative-date rule, month
// arithmetic, FormatDateTime pictures, parsing by the settings, and the clock.
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

const TFormatSettings kDe = TFormatSettings::German();
const TFormatSettings kEn = TFormatSettings::English();

TDateTime At(Word y, Word m, Word d, Word h = 0, Word n = 0, Word s = 0, Word z = 0) {
  return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, n, s, z));
}

// Installs a fake clock on 26 Dec 2026 for the tests that read the current year.
class WithClock : public ::testing::Test {
 protected:
  void SetUp() override { SetClock(&clock); }
  void TearDown() override { SetClock(nullptr); }
  TManualClock clock{EncodeDate(2026, 12, 26) + 0.5, 1000};
};

TEST(Dates, EncodeKnownDays) {
  struct Case {
    Word y, m, d;
    double serial;
    Word dow;
  } cases[] = {
      {1899, 12, 30, 0, 7},      {1899, 12, 31, 1, 1},       {1900, 1, 1, 2, 2},   {1899, 12, 29, -1, 6},
      {2000, 1, 1, 36526, 7},    {2024, 2, 29, 45351, 5},    {1800, 1, 1, -36522, 4},
      {1, 1, 1, -693593, 2},     {9999, 12, 31, 2958465, 6}, {2026, 12, 26, 46382, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(DayOfWeek(c.serial), c.dow) << c.y << "-" << c.m << "-" << c.d;
    Word y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.serial;
  }
  TDateTime dummy;
  for (auto [y, m, d] : {std::tuple<Word, Word, Word>{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {0, 1, 1}, {10000, 1, 1}, {2024, 4, 31}})
    EXPECT_FALSE(TryEncodeDate(y, m, d, dummy)) << y << "-" << m << "-" << d;
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);
}

TEST(Dates, RoundTripsEveryFewDaysOfTheRange) {
  for (Integer serial = -693593; serial <= 2958465; serial += 997) {
    Word y, m, d;
    DecodeDate(serial, y, m, d);
    ASSERT_EQ(EncodeDate(y, m, d), serial) << serial;
  }
}

TEST(Dates, NegativeDatesKeepAPositiveTimeOfDay) {
  struct Case {
    double serial;
    Word y, m, d, h, n;
  } cases[] = {
      {-1.25, 1899, 12, 29, 6, 0}, {-0.5, 1899, 12, 30, 12, 0}, {0.5, 1899, 12, 30, 12, 0},
      {-2.75, 1899, 12, 28, 18, 0}, {1.75, 1899, 12, 31, 18, 0}, {-36522.5, 1800, 1, 1, 12, 0},
  };
  for (const auto& c : cases) {
    Word y, m, d, h, n, s, z;
    DecodeDate(c.serial, y, m, d);
    DecodeTime(c.serial, h, n, s, z);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.serial;
    EXPECT_EQ(h * 100 + n, c.h * 100 + c.n) << c.serial;
  }
  EXPECT_EQ(ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)), -1.25);
  EXPECT_EQ(At(1899, 12, 28, 18), -2.75);
  TDateTime dt = -1.25;
  ReplaceTime(dt, EncodeTime(18, 0, 0, 0));
  EXPECT_EQ(dt, -1.75);
  ReplaceDate(dt, EncodeDate(2000, 1, 1));
  EXPECT_EQ(dt, 36526.75);
  // A time just before midnight is cut, never rounded into the next day.
  Word y, m, d, h, n, s, z;
  DecodeDate(0.9999999999, y, m, d);
  DecodeTime(0.9999999999, h, n, s, z);
  EXPECT_EQ(d, 30);
  EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + z, 235959999);
  TTimeStamp ts = DateTimeToTimeStamp(-1.25);
  EXPECT_EQ(ts.Date, 693593);
  EXPECT_EQ(ts.Time, 21600000);
  EXPECT_EQ(TimeStampToDateTime(ts), -1.25);
  EXPECT_EQ(TimeStampToMSecs(ts), 693593 * MSecsPerDay + 21600000);
  TTimeStamp back = MSecsToTimeStamp(TimeStampToMSecs(ts));
  EXPECT_EQ(back.Date, ts.Date);
  EXPECT_EQ(back.Time, ts.Time);
  EXPECT_THROW(TimeStampToDateTime(TTimeStamp{-1, 5}), EConvertError);
  EXPECT_THROW(DateTimeToTimeStamp(1e300), EConvertError);
}

TEST(Dates, IncMonthClampsToTheMonthsEnd) {
  struct Case {
    TDateTime from;
    int months;
    TDateTime to;
  } cases[] = {
      {At(2024, 1, 31), 1, At(2024, 2, 29)},        {At(2023, 1, 31), 1, At(2023, 2, 28)},
      {At(2024, 3, 31), -1, At(2024, 2, 29)},       {At(2023, 12, 31), 2, At(2024, 2, 29)},
      {At(2024, 1, 15), -13, At(2022, 12, 15)},     {At(2024, 1, 31, 12), 1, At(2024, 2, 29, 12)},
      {At(1899, 10, 31, 6), 1, At(1899, 11, 30, 6)}, {At(2024, 5, 31), 0, At(2024, 5, 31)},
      {At(2024, 8, 31), 12, At(2025, 8, 31)},
  };
  for (const auto& c : cases) EXPECT_EQ(IncMonth(c.from, c.months), c.to) << c.from << " + " << c.months;
  EXPECT_THROW(IncMonth(At(9999, 12, 1), 1), EConvertError);
}

TEST(FormatDateTime, Pictures) {
  const TDateTime dt = At(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday
  struct Case {
    const char* format;
    TDateTime value;
    const char* de;
    const char* en;
  } cases[] = {
      {"dd.mm.yyyy hh:nn:ss", dt, "05.03.2024 14:07:09", "05.03.2024 14:07:09"},
      {"d.m.yy", dt, "5.3.24", "5.3.24"},
      {"ddd, dddd", dt, "Di, Dienstag", "Tue, Tuesday"},
      {"mmm mmmm", dt, "Mär März", "Mar March"},
      {"hh:mm", dt, "14:07", "14:07"},
      {"h:m:s", dt, "14:7:9", "14:7:9"},
      {"hh 'Uhr' mm", dt, "14 Uhr 07", "14 Uhr 07"},
      {"mm hh", dt, "03 14", "03 14"},
      {"mm/dd/yyyy", dt, "03.05.2024", "03/05/2024"},
      {"hh:nn:ss.zzz|z", dt, "14:07:09.045|45", "14:07:09.045|45"},
      {"h:nn am/pm", dt, "2:07 pm", "2:07 pm"},
      {"h:nn AM/PM", dt, "2:07 PM", "2:07 PM"},
      {"h:nn a/p", dt, "2:07 p", "2:07 p"},
      {"h:nn ampm", dt, "2:07 ", "2:07 PM"},
      {"h am/pm", At(2024, 3, 5, 0, 30), "12 am", "12 am"},
      {"h am/pm", At(2024, 3, 5, 12), "12 pm", "12 pm"},
      {"hh", At(2024, 3, 5, 0, 30), "00", "00"},
      {"c", dt, "05.03.2024 14:07:09", "3/5/2024 2:07:09 PM"},
      {"c", At(2024, 3, 5), "05.03.2024", "3/5/2024"},
      {"", dt, "05.03.2024 14:07:09", "3/5/2024 2:07:09 PM"},
      {"ddddd", dt, "05.03.2024", "3/5/2024"},
      {"dddddd", dt, "Dienstag, 5. März 2024", "Tuesday, March 5, 2024"},
      {"t|tt", dt, "14:07|14:07:09", "2:07 PM|2:07:09 PM"},
      {"\"Heute ist\" dddd", dt, "Heute ist Dienstag", "Heute ist Tuesday"},
      {"dd.mm.yyyy hh:nn", -1.25, "29.12.1899 06:00", "29.12.1899 06:00"},
      {"dd.mm.yyyy", At(5, 1, 2), "02.01.0005", "02.01.0005"},
      {"yyyy x", 1e300, "0000 x", "0000 x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDateTime(c.format, c.value, kDe), c.de) << c.format;
    EXPECT_EQ(FormatDateTime(c.format, c.value, kEn), c.en) << c.format;
  }
  TFormatSettings looping = kDe;
  looping.ShortDateFormat = "c";
  EXPECT_EQ(FormatDateTime("c", At(2024, 3, 5), looping), "");  // stops instead of recursing for ever
}

TEST(FormatDateTime, DateAndTimeTexts) {
  const TDateTime dt = At(2024, 3, 5, 14, 7, 9);
  EXPECT_EQ(DateToStr(dt, kDe), "05.03.2024");
  EXPECT_EQ(TimeToStr(dt, kDe), "14:07:09");
  EXPECT_EQ(DateTimeToStr(dt, kDe), "05.03.2024 14:07:09");
  EXPECT_EQ(DateTimeToStr(At(2024, 3, 5), kDe), "05.03.2024");
  EXPECT_EQ(DateToStr(dt, kEn), "3/5/2024");
  EXPECT_EQ(TimeToStr(dt, kEn), "2:07:09 PM");
}

// The last tick of a day (1/10000 s before midnight) and the last half
// millisecond stay on their day in every text: the time is cut to the unit a
// format shows, never rounded up across midnight.
TEST(FormatDateTime, TheLastTickOfADayStaysOnItsDay) {
  const TDateTime lastTick = EncodeDate(2026, 12, 31) + (MSecsPerDay - 0.1) / MSecsPerDay;
  const TDateTime lastHalfMs = EncodeDate(2026, 12, 31) + (MSecsPerDay - 0.5) / MSecsPerDay;
  struct Case {
    const char* what;
    String german, english;
  };
  for (TDateTime v : {lastTick, lastHalfMs}) {
    const Case cases[] = {
        {"DateToStr", DateToStr(v, kDe), DateToStr(v, kEn)},
        {"TimeToStr", TimeToStr(v, kDe), TimeToStr(v, kEn)},
        {"DateTimeToStr", DateTimeToStr(v, kDe), DateTimeToStr(v, kEn)},
        {"FormatDateTime", FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", v, kDe),
         FormatDateTime("m/d/yyyy h:nn:ss.zzz ampm", v, kEn)},
        {"FormatDateTime hh:nn", FormatDateTime("hh:nn", v, kDe), FormatDateTime("h:nn ampm", v, kEn)},
        {"FormatDateTimePicture", FormatDateTimePicture("dd.MM.yyyy HH:mm:ss", v, kDe),
         FormatDateTimePicture("M/d/yyyy h:mm:ss tt", v, kEn)},
    };
    const Case expected[] = {
        {"DateToStr", "31.12.2026", "12/31/2026"},
        {"TimeToStr", "23:59:59", "11:59:59 PM"},
        {"DateTimeToStr", "31.12.2026 23:59:59", "12/31/2026 11:59:59 PM"},
        {"FormatDateTime", "31.12.2026 23:59:59.999", "12/31/2026 11:59:59.999 PM"},
        {"FormatDateTime hh:nn", "23:59", "11:59 PM"},
        {"FormatDateTimePicture", "31.12.2026 23:59:59", "12/31/2026 11:59:59 PM"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(cases[i].german, expected[i].german) << cases[i].what;
      EXPECT_EQ(cases[i].english, expected[i].english) << cases[i].what;
    }
    TTimeStamp ts = DateTimeToTimeStamp(v);
    EXPECT_EQ(ts.Time, 86399999);
    EXPECT_EQ(TimeStampToDateTime(ts), EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 59, 999));
  }
  // A millisecond whose binary value lies just below it is not cut to the one before.
  for (Word z : {1, 7, 123, 999}) {
    Word h, n, s, ms;
    DecodeTime(EncodeDate(2026, 12, 31) + EncodeTime(13, 45, 12, z), h, n, s, ms);
    EXPECT_EQ(ms, z);
  }
}

TEST_F(WithClock, StrToDateBySettings) {
  TFormatSettings iso = kDe;
  iso.ShortDateFormat = "yyyy-mm-dd";
  iso.DateSeparator = '-';
  struct Case {
    const char* text;
    const TFormatSettings* fs;
    TDateTime expected;  // -700000 = refused
  } cases[] = {
      {"24.12.2024", &kDe, At(2024, 12, 24)}, {" 1.2.03", &kDe, At(2003, 2, 1)},   {"1.2.99", &kDe, At(1999, 2, 1)},
      {"1.2.76", &kDe, At(1976, 2, 1)},       {"1.2.75", &kDe, At(2075, 2, 1)},    {"24.12.", &kDe, At(2026, 12, 24)},
      {"24.12", &kDe, At(2026, 12, 24)},      {"24.12.2024 ", &kDe, At(2024, 12, 24)},
      {"31.02.2024", &kDe, -700000},          {"24/12/2024", &kDe, -700000},       {"24.12.2024 x", &kDe, -700000},
      {"", &kDe, -700000},                    {"1.2.3.4", &kDe, -700000},          {"12345.1.2020", &kDe, -700000},
      {"24", &kDe, -700000},                  {"12/24/2024", &kEn, At(2024, 12, 24)}, {"2/1/03", &kEn, At(2003, 2, 1)},
      {"24/12/2024", &kEn, -700000},          {"12/24", &kEn, At(2026, 12, 24)},   {"2024-12-24", &iso, At(2024, 12, 24)},
      {"29.12.1899", &kDe, -1},
  };
  for (const auto& c : cases) {
    TDateTime v = -700000;
    EXPECT_EQ(TryStrToDate(c.text, v, *c.fs), c.expected != -700000) << c.text;
    EXPECT_EQ(v, c.expected) << c.text;
  }
  TFormatSettings saved = FormatSettings();
  SetFormatSettings(kDe);
  EXPECT_EQ(StrToDate("5.3.2024"), At(2024, 3, 5));
  EXPECT_EQ(StrToDateDef("x", -700000), -700000);
  try {
    StrToDate("32.1.2024");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'32.1.2024' is not a valid date");
  }
  SetFormatSettings(saved);
}

TEST_F(WithClock, StrToTimeAndDateTime) {
  struct Case {
    const char* text;
    const TFormatSettings* fs;
    TDateTime expected;  // -1 = refused
  } cases[] = {
      {"14:07", &kDe, EncodeTime(14, 7, 0, 0)},     {"14:07:09", &kDe, EncodeTime(14, 7, 9, 0)},
      {"7", &kDe, EncodeTime(7, 0, 0, 0)},          {"25:00", &kDe, -1},
      {"14:60", &kDe, -1},                          {"14:", &kDe, -1},
      {"2:07 PM", &kEn, EncodeTime(14, 7, 0, 0)},   {"12:00 AM", &kEn, 0},
      {"12:30 pm", &kEn, EncodeTime(12, 30, 0, 0)}, {"13:00 PM", &kEn, -1},
      {"PM 2:07", &kEn, EncodeTime(14, 7, 0, 0)},   {"14:07:09,5", &kDe, EncodeTime(14, 7, 9, 5)},
      {"14.07", &kDe, -1},
  };
  for (const auto& c : cases) {
    TDateTime v = -1;
    EXPECT_EQ(TryStrToTime(c.text, v, *c.fs), c.expected != -1) << c.text;
    EXPECT_EQ(v, c.expected) << c.text;
  }
  struct Both {
    const char* text;
    TDateTime expected;
  } both[] = {
      {"24.12.2024 18:30", At(2024, 12, 24, 18, 30)}, {"18:30", EncodeTime(18, 30, 0, 0)},
      {"24.12.2024", At(2024, 12, 24)},               {"29.12.1899 06:00", -1.25},
      {"24.12.2024 25:00", -9},                       {"x", -9},
  };
  for (const auto& b : both) {
    TDateTime v = -9;
    EXPECT_EQ(TryStrToDateTime(b.text, v, kDe), b.expected != -9) << b.text;
    EXPECT_EQ(v, b.expected) << b.text;
  }
}

// The locale reading of typed dates: order of the short date format, the
// separators the locale takes, month names, an optional time; a two-digit year
// by the century window and a left-out year as this year (2026 on the clock).
TEST_F(WithClock, LocaleStrToDateTimeReadsTheLocalesOrderSeparatorsNamesAndTime) {
  TFormatSettings ymd = kDe;
  ymd.ShortDateFormat = "yyyy-MM-dd";
  struct Case {
    const char* text;
    const TFormatSettings* fs;
    TDateTime expected;  // -9 = refused
  } cases[] = {
      {"12.05.2024", &kDe, At(2024, 5, 12)},          {"12 05 2024", &kDe, At(2024, 5, 12)},
      {"12/05/2024", &kDe, At(2024, 5, 12)},          {"12-5-24", &kDe, At(2024, 5, 12)},
      {"12  05   2024", &kDe, At(2024, 5, 12)},       {"05/12/2024", &kEn, At(2024, 5, 12)},
      {"12 Mär 2024", &kDe, At(2024, 3, 12)},     {"12 märz 2024", &kDe, At(2024, 3, 12)},
      {"MAI 12 2024", &kDe, At(2024, 5, 12)},         {"May 12 2024", &kEn, At(2024, 5, 12)},
      {"12 December 2024", &kEn, At(2024, 12, 12)},   {"24.12.", &kDe, At(2026, 12, 24)},
      {"24 12", &kDe, At(2026, 12, 24)},              {"2024 5 12", &ymd, At(2024, 5, 12)},
      {"12.05.2024 18:30", &kDe, At(2024, 5, 12, 18, 30)},
      {"12 05 18:30", &kDe, At(2026, 5, 12, 18, 30)}, {"5/12/2024 2:07 PM", &kEn, At(2024, 5, 12, 14, 7)},
      {"5/12/2024 PM 2:07", &kEn, At(2024, 5, 12, 14, 7)},
      {"18:30", &kDe, EncodeTime(18, 30, 0, 0)},      {"31.02.2024", &kDe, -9},
      {"00.05.2024", &kDe, -9},                       {"12 Foo 2024", &kDe, -9},
      {"12 Mär Mai", &kDe, -9},                       {"12.05.20245", &kDe, -9},
      {"12.05.2024 x", &kDe, -9},                     {"", &kDe, -9},
      {"12", &kDe, EncodeTime(12, 0, 0, 0)},          {"12.05.2024 25:00", &kDe, -9},
  };
  for (const auto& c : cases) {
    TDateTime v = -9;
    EXPECT_EQ(TryLocaleStrToDateTime(c.text, v, *c.fs), c.expected != -9) << c.text;
    EXPECT_EQ(v, c.expected) << c.text;
  }
}

TEST_F(WithClock, NowDateTimeAndTicksComeFromTheInstalledClock) {
  EXPECT_EQ(Now(), EncodeDate(2026, 12, 26) + 0.5);
  EXPECT_EQ(Date(), EncodeDate(2026, 12, 26));
  EXPECT_EQ(Time(), 0.5);
  EXPECT_EQ(GetTickCount(), 1000u);
  clock.Advance(6 * 3600 * 1000);
  EXPECT_EQ(Time(), 0.75);
  EXPECT_EQ(GetTickCount64(), 1000u + 6 * 3600 * 1000);
  clock.SetNow(-1.25);
  EXPECT_EQ(Date(), -1);
  EXPECT_EQ(Time(), 0.25);
  TManualClock wrapped(0, (UInt64{1} << 32) + 5);
  SetClock(&wrapped);
  EXPECT_EQ(GetTickCount(), 5u);  // wraps after 49.7 days
  EXPECT_EQ(GetTickCount64(), (UInt64{1} << 32) + 5);
  SetClock(nullptr);
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));  // the system clock is back
  EXPECT_NE(&Clock(), &wrapped);
}

}  // namespace
