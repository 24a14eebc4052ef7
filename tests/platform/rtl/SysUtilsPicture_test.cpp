// The system's date and time pictures and the locale's texts by item, in German and English.
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/UserLocale.h"

namespace {

TDateTime At(Word y, Word mo, Word d, Word h = 0, Word mi = 0, Word s = 0) {
  return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
}

TEST(DatePicture, FormatsEveryLetterInGermanAndEnglish) {
  const TFormatSettings de = TFormatSettings::German(), en = TFormatSettings::English();
  const TDateTime thursday = At(2026, 3, 5, 14, 7, 9);
  struct Case {
    const char* picture;
    TDateTime value;
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {"d.M.yy", thursday, "5.3.26", "5.3.26"},
      {"dd.MM.yyyy", thursday, "05.03.2026", "05.03.2026"},
      {"ddd dddd ddddd", thursday, "Do Donnerstag Donnerstag", "Thu Thursday Thursday"},
      {"MMM MMMM MMMMM", thursday, "Mär März März", "Mar March March"},
      {"y yy yyy yyyy", At(2005, 1, 2), "5 05 2005 2005", "5 05 2005 2005"},
      {"H:mm:ss HH:m:s", At(2026, 3, 5, 4, 7, 9), "4:07:09 04:7:9", "4:07:09 04:7:9"},
      {"h hh tt t", thursday, "2 02  ", "2 02 PM P"},
      {"h tt", At(2026, 3, 5, 0, 30), "12 ", "12 AM"},
      {"hh:mm tt", At(2026, 3, 5, 12, 0), "12:00 ", "12:00 PM"},
      {"'Tag' d 'of' MMMM", thursday, "Tag 5 of März", "Tag 5 of March"},
      {"'it''s' yyyy, ''", thursday, "it's 2026, '", "it's 2026, '"},
      {"'open d", thursday, "open d", "open d"},
      {"dddd, d. MMMM yyyy", thursday, "Donnerstag, 5. März 2026", "Thursday, 5. March 2026"},
      {"[x] -/ z", thursday, "[x] -/ z", "[x] -/ z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateTimePicture(c.picture, c.value, de), c.german) << c.picture;
    EXPECT_EQ(FormatDateTimePicture(c.picture, c.value, en), c.english) << c.picture;
  }
}

// A value that names no date (NaN, infinities, far outside years 1..9999) has
// no picture: the text is empty, never names read beside the tables.
TEST(DatePicture, AnInvalidDateGivesAnEmptyText) {
  const TFormatSettings de = TFormatSettings::German();
  for (TDateTime v : {std::nan(""), 1e12, -1e12, std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(FormatDateTimePicture("dddd MMMM", v, de), "") << v;
    EXPECT_EQ(FormatDateTimePicture("ddd MMM yyyy HH:mm:ss", v, de), "") << v;
    EXPECT_EQ(GetDateFormat(DATE_LONGDATE, v, nullptr, de), "") << v;
    EXPECT_EQ(GetTimeFormat(0, v, nullptr, de), "") << v;
  }
  EXPECT_EQ(FormatDateTimePicture("dddd MMMM", At(1, 1, 1), de), "Montag Januar");
  EXPECT_EQ(FormatDateTimePicture("dddd d. MMMM yyyy", At(9999, 12, 31), de), "Freitag 31. Dezember 9999");
}

TEST(DatePicture, DateAndTimeFormatsTakeTheLocalesPicturesAndTheirOwnLetters) {
  const TFormatSettings de = TFormatSettings::German(), en = TFormatSettings::English();
  const TDateTime value = At(2026, 3, 5, 14, 7, 9);
  EXPECT_EQ(GetDateFormat(0, value, nullptr, de), "05.03.2026");
  EXPECT_EQ(GetDateFormat(DATE_LONGDATE, value, nullptr, de), "Donnerstag, 5. März 2026");
  EXPECT_EQ(GetDateFormat(0, value, nullptr, en), "3/5/2026");
  EXPECT_EQ(GetDateFormat(DATE_LONGDATE, value, nullptr, en), "Thursday, March 5, 2026");
  const String mixed = "d.M. 'at' h:mm";
  EXPECT_EQ(GetDateFormat(0, value, &mixed, de), "5.3. at h:mm") << "time letters are text here";
  EXPECT_EQ(GetTimeFormat(0, value, &mixed, de), "d.M. at 2:07") << "date letters are text here";

  EXPECT_EQ(GetTimeFormat(0, value, nullptr, de), "14:07:09");
  EXPECT_EQ(GetTimeFormat(0, value, nullptr, en), "2:07:09 PM");
  struct Case {
    Cardinal flags;
    const char* english;
  };
  for (const Case& c : {Case{TIME_NOSECONDS, "2:07 PM"}, Case{TIME_NOMINUTESORSECONDS, "2 PM"},
                        Case{TIME_NOTIMEMARKER, "2:07:09"}, Case{TIME_FORCE24HOURFORMAT, "14:07:09"},
                        Case{TIME_NOSECONDS | TIME_NOTIMEMARKER, "2:07"}})
    EXPECT_EQ(GetTimeFormat(c.flags, value, nullptr, en), c.english) << c.flags;
  EXPECT_EQ(GetTimeFormat(TIME_NOSECONDS, value, nullptr, de), "14:07");
}

TEST(DatePicture, LocaleTextsByItem) {
  const TFormatSettings de = TFormatSettings::German(), en = TFormatSettings::English();
  struct Case {
    Cardinal item;
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {LOCALE_SSHORTDATE, "dd.MM.yyyy", "M/d/yyyy"},
      {LOCALE_SLONGDATE, "dddd, d. MMMM yyyy", "dddd, MMMM d, yyyy"},
      {LOCALE_STIMEFORMAT, "HH:mm:ss", "h:mm:ss tt"},
      {LOCALE_SSHORTTIME, "HH:mm", "h:mm tt"},
      {LOCALE_SDATE, ".", "/"},
      {LOCALE_STIME, ":", ":"},
      {LOCALE_S1159, "", "AM"},
      {LOCALE_S2359, "", "PM"},
      {LOCALE_ITIME, "1", "0"},
      {LOCALE_ITLZERO, "1", "0"},
      {LOCALE_SDAYNAME1, "Montag", "Monday"},
      {LOCALE_SDAYNAME1 + 6, "Sonntag", "Sunday"},
      {LOCALE_SABBREVDAYNAME1 + 2, "Mi", "Wed"},
      {LOCALE_SMONTHNAME1 + 2, "März", "March"},
      {LOCALE_SABBREVMONTHNAME1 + 11, "Dez", "Dec"},
      {LOCALE_SDECIMAL, ",", "."},
      {LOCALE_STHOUSAND, ".", ","},
      {LOCALE_IMEASURE, "0", "1"},
      {0xFFFF, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetLocaleInfo(c.item, de), c.german) << c.item;
    EXPECT_EQ(GetLocaleInfo(c.item, en), c.english) << c.item;
  }
  TFormatSettings sundayFirst = de;
  sundayFirst.FirstDayOfWeek = 7;
  EXPECT_EQ(GetLocaleInfo(LOCALE_IFIRSTDAYOFWEEK, de), "0");
  EXPECT_EQ(GetLocaleInfo(LOCALE_IFIRSTDAYOFWEEK, sundayFirst), "6");
}

TEST(DatePicture, ListsComeFromTheUsersLanguageWithGermanDefaults) {
  struct Case {
    const char* lang;
    const char* shortDate;
    const char* longDate;
    const char* time;
  };
  for (const Case& c : {Case{"de_DE.UTF-8", "dd.MM.yyyy", "dddd, d. MMMM yyyy", "HH:mm:ss"},
                        Case{"en_US.UTF-8", "M/d/yyyy", "dddd, MMMM d, yyyy", "h:mm:ss tt"},
                        Case{"C", "dd.MM.yyyy", "dddd, d. MMMM yyyy", "HH:mm:ss"}}) {
    UserLocaleScope scope(c.lang);
    const TFormatSettings fs = FormatSettingsFromLocale();
    ASSERT_FALSE(fs.ShortDatePictures.empty()) << c.lang;
    // A machine with the locale installed puts the locale's own picture first.
    EXPECT_TRUE(fs.ShortDatePictures.front() == c.shortDate ||
                std::find(fs.ShortDatePictures.begin(), fs.ShortDatePictures.end(), c.shortDate) !=
                    fs.ShortDatePictures.end())
        << c.lang;
    EXPECT_EQ(fs.LongDatePictures.front(), c.longDate) << c.lang;
    EXPECT_NE(std::find(fs.TimePictures.begin(), fs.TimePictures.end(), c.time), fs.TimePictures.end()) << c.lang;
    EXPECT_FALSE(fs.ShortTimePictures.empty()) << c.lang;
  }
}

}  // namespace
