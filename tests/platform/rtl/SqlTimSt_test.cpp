// SQL time stamps: to and from TDateTime (negative dates, milliseconds cut),
// validation, text forms and the field-by-field order.
#include "platform/rtl/SqlTimSt.h"

#include <gtest/gtest.h>

namespace {

const TFormatSettings de = TFormatSettings::German();

TEST(SQLTimeStamp, FromAndToDateTime) {
  struct Case {
    TDateTime value;
    TSQLTimeStamp stamp;
  } cases[] = {
      {EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 123), {2024, 2, 29, 13, 45, 30, 123}},
      {0, {1899, 12, 30, 0, 0, 0, 0}},
      {1.5, {1899, 12, 31, 12, 0, 0, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0, 0}},
      {EncodeDate(1, 1, 1), {1, 1, 1, 0, 0, 0, 0}},
      {EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999), {9999, 12, 31, 23, 59, 59, 999}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DateTimeToSQLTimeStamp(c.value), c.stamp);
    EXPECT_NEAR(SQLTimeStampToDateTime(c.stamp), c.value, 1e-9);
  }
  // The last half millisecond of a day is cut and stays on its day.
  EXPECT_EQ(DateTimeToSQLTimeStamp(EncodeDate(2024, 12, 31) + (MSecsPerDay - 0.4) / MSecsPerDay),
            (TSQLTimeStamp{2024, 12, 31, 23, 59, 59, 999}));
  EXPECT_EQ(SQLTimeStampToDateTime(NullSQLTimeStamp), 0);
}

TEST(SQLTimeStamp, InvalidStampsAreRefused) {
  const TSQLTimeStamp bad[] = {
      {2024, 13, 1, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0},
      {2024, 1, 1, 24, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
      {0, 1, 1, 0, 0, 0, 0},     {-5, 1, 1, 0, 0, 0, 0},    {2024, 0, 1, 0, 0, 0, 0},
  };
  for (const auto& ts : bad) {
    EXPECT_FALSE(IsSQLTimeStampValid(ts));
    try {
      SQLTimeStampToDateTime(ts);
      ADD_FAILURE() << ts.Year << '-' << ts.Month << '-' << ts.Day;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid SQL date/time values");
    }
  }
  EXPECT_TRUE(IsSQLTimeStampValid(NullSQLTimeStamp));
  EXPECT_TRUE(IsSQLTimeStampValid({2024, 2, 29, 23, 59, 59, 999}));
  EXPECT_NO_THROW(CheckSQLTimeStamp({2000, 2, 29, 0, 0, 0, 0}));
  EXPECT_THROW(CheckSQLTimeStamp({1900, 2, 29, 0, 0, 0, 0}), EConvertError);
}

TEST(SQLTimeStamp, Text) {
  const TSQLTimeStamp ts{2024, 2, 29, 13, 45, 30, 123};
  EXPECT_EQ(SQLTimeStampToStr("", ts, de), "29.02.2024 13:45:30");
  EXPECT_EQ(SQLTimeStampToStr("yyyy-mm-dd hh:nn:ss.zzz", ts, de), "2024-02-29 13:45:30.123");
  EXPECT_EQ(SQLTimeStampToStr("", NullSQLTimeStamp, de), "");
  EXPECT_EQ(StrToSQLTimeStamp("29.02.2024 13:45:30", de), (TSQLTimeStamp{2024, 2, 29, 13, 45, 30, 0}));
  EXPECT_EQ(StrToSQLTimeStamp("01.03.2024", de), (TSQLTimeStamp{2024, 3, 1, 0, 0, 0, 0}));
  TSQLTimeStamp out;
  EXPECT_FALSE(TryStrToSQLTimeStamp("30.02.2024", out, de));
  EXPECT_FALSE(TryStrToSQLTimeStamp("", out, de));
  EXPECT_THROW(StrToSQLTimeStamp("gestern", de), EConvertError);
}

TEST(SQLTimeStamp, OrderIsFieldByField) {
  const TSQLTimeStamp base{2024, 5, 6, 7, 8, 9, 10};
  struct Case {
    TSQLTimeStamp other;
    int sign;
  } cases[] = {
      {{2024, 5, 6, 7, 8, 9, 10}, 0},  {{2023, 12, 31, 23, 59, 59, 999}, 1}, {{2025, 1, 1, 0, 0, 0, 0}, -1},
      {{2024, 6, 1, 0, 0, 0, 0}, -1},  {{2024, 5, 5, 23, 0, 0, 0}, 1},       {{2024, 5, 6, 8, 0, 0, 0}, -1},
      {{2024, 5, 6, 7, 9, 0, 0}, -1},  {{2024, 5, 6, 7, 8, 8, 999}, 1},      {{2024, 5, 6, 7, 8, 9, 11}, -1},
      {{-1, 5, 6, 7, 8, 9, 10}, 1},
  };
  for (const auto& c : cases) {
    int r = SQLTimeStampCompare(base, c.other);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.other.Year << '-' << c.other.Month << '-' << c.other.Day;
  }
  EXPECT_EQ(SQLTimeStampCompare(base, {2024, 5, 3, 7, 8, 9, 10}), 3);  // the field's difference
}

}  // namespace
