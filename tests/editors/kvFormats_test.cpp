// The format controller: format items of the platform's format language, the
// masks and display formats of three locales, the currency format over every
// pattern, the week start, and the listeners' window.
#include "editors/kvFormats.h"

#include <gtest/gtest.h>

#include "editors/kvDateUtils.h"
#include "editors/kvRegExpr.h"
#include "editors/kvStandardMask.h"
#include "platform/gui/Forms.h"
#include "tests/editors/LocaleFixtures.h"
#include "tests/support/UserLocale.h"

namespace {

String Items(const TkvDateTimeFormatInfo& AInfo) {
  String result;
  for (const auto& item : AInfo.Items) result += (result.empty() ? "" : " ") + IntToStr(item.Kind) + ":" + item.Data;
  return result;
}

String InfoOf(const String& AFormat) {
  TkvDateTimeFormatInfo info;
  GetDateTimeFormatInfo(AFormat, info);
  return Items(info);
}

class FormatsTest : public ::testing::Test {
 protected:
  FormatSettingsScope scope{TFormatSettings::German()};
};

TEST_F(FormatsTest, FormatsAreReadIntoItems) {
  struct Case {
    const char* format;
    const char* items;
  } cases[] = {
      {"d/M/yy", "3:D 9: 2:M 9: 1:YY"},
      {"h:mm:ss AMPM", "4:12H 10: 5:NN 10: 6:SS 0:  8:AMPM"},
      {"HH:mm:ss", "4:24HH 10: 5:NN 10: 6:SS"},
      {"h:mm a/p", "4:12H 10: 5:NN 0:  8:a/p"},
      {"am/pm hh", "8:am/pm 0:  4:12HH"},
      {"yyyy/yyyy", "1:YYYY 9:"},
      {"gg yyyy", ""},
      {"yyyy g", ""},
      {"ampm yy", "0:  1:YY"},
      {"dddd", "3:DDDD"},
      {"ddddd", "3:DD 0:. 2:MM 0:. 1:YYYY"},
      {"AAAA AAA", "3:DDDD 0: "},
      {"AAAA A", "3:DDDD 0: A"},
      {"aaa", "3:DDD"},
      {"mmmmm nnn zzzz", "2:MMMM 0:  5:NN 0:  7:ZZZ"},
      {"eeeee", "1:YYYY"},
      {"t", "4:24HH 10: 5:NN"},
      {"tt", "4:24HH 10: 5:NN 10: 6:SS"},
      {"", "3:DD 0:. 2:MM 0:. 1:YYYY 0:  4:24HH 10: 5:NN 10: 6:SS"},
      {"d \"x\" d", "3:D 0: x "},
      {"d 'it''s", "3:D 0: its"},
      {"d 'de", "3:D 0: de"},
      {"Mär d", "2:M 0:är  3:D"},
      {"h 'Uhr' mm", "4:24H 0: Uhr  5:NN"},
  };
  for (const auto& c : cases) EXPECT_EQ(InfoOf(c.format), c.items) << c.format;
}

TEST_F(FormatsTest, ItemLengthsAndPositions) {
  TkvDateTimeFormatInfo info;
  GetDateTimeFormatInfo("dd.mm.yyyy hh:nn:ss", info);
  EXPECT_EQ(FormatInfoLength(info), 19);
  struct Case {
    int position;
    bool found;
    Byte kind;
    int start, length;
  } cases[] = {{0, false, 0, 0, 0},        {1, true, dtikDay, 1, 2},    {2, true, dtikDay, 1, 2},
               {3, true, dtikString, 3, 1}, {7, true, dtikYear, 7, 4},   {11, true, dtikString, 11, 1},
               {12, true, dtikHour, 12, 2}, {19, true, dtikSec, 18, 2},  {20, false, 0, 0, 0}};
  for (const auto& c : cases) {
    TkvFormatItemPosition at;
    ASSERT_EQ(FindFormatItemAt(info, c.position, at), c.found) << c.position;
    if (!c.found) continue;
    EXPECT_EQ(at.Kind, c.kind) << c.position;
    EXPECT_EQ(at.Start, c.start) << c.position;
    EXPECT_EQ(at.Length, c.length) << c.position;
  }
  FormatSettingsScope english(TFormatSettings::English());
  struct Designator {
    const char* format;
    int length, variant;
  } designators[] = {{"h a/p", 1, 0}, {"h am/pm", 2, 1}, {"h ampm", 2, 2}};
  for (const auto& d : designators) {
    GetDateTimeFormatInfo(d.format, info);
    ASSERT_EQ(info.Items.size(), 3u) << d.format;
    EXPECT_EQ(FormatItemLength(info.Items[2]), d.length) << d.format;
    TkvFormatItemPosition at;
    ASSERT_TRUE(FindFormatItemAt(info, 4, at)) << d.format;
    EXPECT_EQ(at.Variant, d.variant) << d.format;
  }
  TFormatSettings longer = TFormatSettings::English();
  longer.TimeAMString = "vorm.";
  longer.TimePMString = "nachm.";
  FormatSettingsScope german(longer);
  GetDateTimeFormatInfo("h ampm", info);
  EXPECT_EQ(FormatItemLength(info.Items[2]), 6);
  EXPECT_EQ(BuildStandardMask(info, smpTime), "00\\ cccccc;1;0");
}

struct LocaleCase {
  const char* name;
  TFormatSettings settings;
  const char* standardDate;
  const char* standardDateTime;
  const char* regExprDate;  // without the keyword part
  const char* regExprTime;
  const char* maskedDate;
  const char* maskedDateTime;
  const char* dateEditFormat;
  const char* currency;
  int startOfWeek;
};

const char* const kKeywordsWithoutNow =
    "'today'|'yesterday'|'tomorrow'|'Sunday'|'Monday'|'Tuesday'|'Wednesday'|'Thursday'|'Friday'|'Saturday'|"
    "'first'|'second'|'third'|'fourth'|'fifth'|'sixth'|'seventh'|'bom'|'eom'";
const char* const kOffset = ")((\\+|-)\\d(\\d(\\d\\d?)?)?)?";

std::vector<LocaleCase> Locales() {
  return {
      {"German", TFormatSettings::German(), "!99\\.99\\.9999;1; ", "!99\\.99\\.9999\\ 99:99:99;1; ",
       "([012]?[1-9]|[123]0|31)'.'((0?[1-9]|1[012])|('Jan'|'Feb'|'Mär'|'Apr'|'Mai'|'Jun'|'Jul'|'Aug'|'Sep'|'Okt'|"
       "'Nov'|'Dez'))'.'\\d\\d\\d\\d",
       "([01]?\\d|2[0-3])\\:[0-5]?\\d\\:[0-5]?\\d", "dd'.'mm'.'yyyy", "dd'.'mm'.'yyyy' 'hh:nn:ss", "dd.mm.yyyy",
       ",0.00 €;-,0.00 €", 1},
      {"English", TFormatSettings::English(), "!99/99/9999;1; ", "!99/99/9999\\ 99:99:99\\ cc;1; ",
       "((0?[1-9]|1[012])|('Jan'|'Feb'|'Mar'|'Apr'|'May'|'Jun'|'Jul'|'Aug'|'Sep'|'Oct'|'Nov'|'Dec'))\\/"
       "([012]?[1-9]|[123]0|31)\\/\\d\\d\\d\\d",
       "(0?[1-9]|1[012])\\:[0-5]?\\d\\:[0-5]?\\d' '('AM'|'PM')?", "mm/dd/yyyy", "mm/dd/yyyy' 'hh:nn:ss' 'ampm",
       "mm/dd/yyyy", "$,0.00;($,0.00)", 0},
      {"apostrophes", ApostropheLocale(), "!99\\ lll\\ \\d\\e\\ 9999;1; ",
       "!99\\ lll\\ \\d\\e\\ 9999\\ 99:99:99\\ \\o\\'\\c\\l\\o\\c\\k;1; ",
       "([012]?[1-9]|[123]0|31)' '((0?[1-9]|1[012])|('gen'|'febr'|'març'|'d'\\''abr'|'maig'|'juny'|'jul'|"
       "'d'\\''ag'|'set'|'d'\\''oct'|'nov'|'des'))' de '\\d\\d\\d\\d",
       "([01]?\\d|2[0-3])\\:[0-5]?\\d\\:[0-5]?\\d' o'\\''clock'", "dd' 'mmm' de 'yyyy",
       "dd' 'mmm' de 'yyyy' 'hh:nn:ss\" o'clock\"", "dd mmm \"de\" yyyy", ",0.00 €;-,0.00 €", 1},
  };
}

TEST_F(FormatsTest, EachLocaleGivesItsMasksFormatsCurrencyAndWeekStart) {
  for (const LocaleCase& c : Locales()) {
    FormatSettingsScope scope(c.settings);
    const TkvFormatController& fc = FormatController();
    EXPECT_EQ(fc.StandardDateEditMask(), c.standardDate) << c.name;
    EXPECT_EQ(fc.DateEditMask(), c.standardDate) << c.name;
    EXPECT_EQ(fc.StandardDateTimeEditMask(), c.standardDateTime) << c.name;
    EXPECT_EQ(fc.RegExprDateEditMask(), String("(") + c.regExprDate + ")|(" + kKeywordsWithoutNow + kOffset)
        << c.name;
    EXPECT_EQ(fc.RegExprDateTimeEditMask(), String("(") + c.regExprDate + "' '(" + c.regExprTime + ")?)|(" +
                                                kKeywordsWithoutNow + "|'now'" + kOffset)
        << c.name;
    EXPECT_EQ(fc.MaskedDateEditFormat(), c.maskedDate) << c.name;
    EXPECT_EQ(fc.MaskedDateTimeEditFormat(), c.maskedDateTime) << c.name;
    EXPECT_EQ(fc.DateEditFormat(), c.dateEditFormat) << c.name;
    EXPECT_EQ(fc.CurrencyFormat(), c.currency) << c.name;
    EXPECT_EQ(fc.StartOfWeek(), c.startOfWeek) << c.name;
    EXPECT_EQ(fc.FirstWeekOfYear(), 0) << c.name;
    EXPECT_FALSE(fc.UsePlatformLibraryFormats()) << c.name;
  }
}

// Every mask built compiles and takes a date as the locale writes it, a
// date-time, and «today+3»; the standard masks lay the date out validly.
TEST_F(FormatsTest, EveryMaskBuiltCompilesAndTakesTypedDates) {
  const TDateTime date = EncodeDate(2024, 4, 3);
  const TDateTime dateTime = ComposeDateTime(date, EncodeTime(14, 30, 5, 0));
  for (const LocaleCase& c : Locales()) {
    FormatSettingsScope scope(c.settings);
    const TkvFormatController& fc = FormatController();
    const String typedDate = FormatDateTime(fc.MaskedDateEditFormat(), date);
    const String typedDateTime = FormatDateTime(fc.MaskedDateTimeEditFormat(), dateTime);
    struct Mask {
      String mask;
      std::vector<String> texts;
    } masks[] = {{fc.RegExprDateEditMask(), {typedDate, "today+3", "eom-12", "Today"}},
                 // The blank after the date belongs to the date-time mask; the time is optional.
                 {fc.RegExprDateTimeEditMask(), {typedDate + " ", typedDateTime, "today+3", "now"}}};
    for (const Mask& m : masks)
      for (const String& text : m.texts) {
        TkvRegExpr e;
        e.SetCaseInsensitive(true);
        ASSERT_NO_THROW(e.Compile(m.mask)) << c.name << ": " << m.mask;
        for (char32_t ch : Utf8ToUtf32(text)) ASSERT_TRUE(e.Accept(ch)) << c.name << ": " << text;
        EXPECT_TRUE(e.IsComplete()) << c.name << ": " << text;
      }
    for (const String& m : {fc.StandardDateEditMask(), fc.StandardDateTimeEditMask()}) {
      TkvStandardMask mask;
      mask.SetMaskText(m);
      String text = m == fc.StandardDateEditMask() ? typedDate : typedDateTime;
      if (c.settings.ShortMonthNames[3].find('\'') != String::npos) continue;  // a name the letters cannot hold
      mask.FormatText(text);
      EXPECT_TRUE(mask.IsTextValid(text)) << c.name << ": " << text;
    }
    TDateTime back;
    EXPECT_TRUE(TextToDateEx(typedDate, back)) << c.name << ": " << typedDate;
    EXPECT_EQ(back, date) << c.name;
  }
}

// A locale that names no month, or only some, still gives date masks that
// compile and take the names it has and the numbers of all months.
TEST_F(FormatsTest, MonthsWithoutANameLeaveTheMasksCompilable) {
  for (int named : {0, 11}) {
    TFormatSettings fs = TFormatSettings::German();
    for (int i = named; i < 12; ++i) fs.ShortMonthNames[i] = fs.LongMonthNames[i] = "";
    FormatSettingsScope scope(fs);
    const TkvFormatController& fc = FormatController();
    for (const String& mask : {fc.RegExprDateEditMask(), fc.RegExprDateTimeEditMask()}) {
      TkvRegExpr e;
      e.SetCaseInsensitive(true);
      ASSERT_NO_THROW(e.Compile(mask)) << named << ": " << mask;
      std::vector<String> texts = {"03.12.2024", "today+3"};
      if (named > 0) texts.push_back("03.Jan.2024");
      for (const String& text : texts) {
        e.Restart();
        for (char32_t ch : Utf8ToUtf32(text)) ASSERT_TRUE(e.Accept(ch)) << named << ": " << text << " in " << mask;
      }
    }
  }
}

TEST_F(FormatsTest, AnEraLetterGivesNoMasks) {
  TFormatSettings era = TFormatSettings::German();
  era.ShortDateFormat = "gg yyyy";
  FormatSettingsScope scope(era);
  const TkvFormatController& fc = FormatController();
  EXPECT_TRUE(fc.DateFormatInfo().Items.empty());
  EXPECT_EQ(fc.StandardDateEditMask(), "");
  EXPECT_EQ(fc.RegExprDateEditMask(), "");
  EXPECT_EQ(fc.RegExprDateTimeEditMask(), "");
  EXPECT_EQ(fc.MaskedDateEditFormat(), "");
}

TEST_F(FormatsTest, CurrencyFormatFollowsEveryPositiveAndNegativePattern) {
  const char* const positive[4] = {"€,0.00", ",0.00€", "€ ,0.00", ",0.00 €"};
  const char* const negative[16] = {"(€,0.00)", "-€,0.00",  "€-,0.00",  "€,0.00-",   "(,0.00€)",   "-,0.00€",
                                    ",0.00-€",  ",0.00€-",  "-,0.00 €", "-€ ,0.00",  ",0.00 €-",   "€ ,0.00-",
                                    "€ -,0.00", ",0.00- €", "(€ ,0.00)", "(,0.00 €)"};
  const char* const bare[16] = {"(,0.00)", "-,0.00", "-,0.00", ",0.00-", "(,0.00)", "-,0.00", ",0.00-", ",0.00-",
                                "-,0.00",  "-,0.00", ",0.00-", ",0.00-", "-,0.00",  ",0.00-", "(,0.00)", "(,0.00)"};
  TFormatSettings fs = TFormatSettings::German();
  for (int p = 0; p < 4; ++p)
    for (int n = 0; n < 16; ++n) {
      fs.CurrencyString = "€";
      fs.CurrencyFormat = static_cast<Byte>(p);
      fs.NegCurrFormat = static_cast<Byte>(n);
      FormatSettingsScope scope(fs);
      EXPECT_EQ(FormatController().CurrencyFormat(), String(positive[p]) + ";" + negative[n]) << p << "/" << n;
      fs.CurrencyString = "";
      FormatSettingsScope empty(fs);
      EXPECT_EQ(FormatController().CurrencyFormat(), String(",0.00;") + bare[n]) << p << "/" << n;
    }
  fs.CurrencyString = "S/.";
  fs.CurrencyFormat = 2;
  fs.NegCurrFormat = 9;
  fs.CurrencyDecimals = 0;
  FormatSettingsScope dotted(fs);
  EXPECT_EQ(FormatController().CurrencyFormat(), "S/'.' ,0.;-S/'.' ,0.");
}

// Notes what reaches it.
class TProbeListener : public IkvFormatControllerListener {
 public:
  int Formats = 0;
  void FormatChanged() override { ++Formats; }
};

class TTimeProbeListener : public TProbeListener, public IkvFormatControllerListener2 {
 public:
  int Times = 0;
  void TimeChanged() override { ++Times; }
};

TEST_F(FormatsTest, LocaleChangesReachEachListenerOnceAndTimeChangesOnlyTimeListeners) {
  UserLocaleScope english("en_US.UTF-8");
  TkvFormatController& fc = FormatController();
  TProbeListener plain;
  TTimeProbeListener timed;
  EXPECT_EQ(fc.WindowHandle(), nullptr);
  fc.AddListener(&plain);
  fc.AddListener(&plain);
  fc.AddListener(&timed);
  EXPECT_EQ(fc.ListenerCount(), 2);
  ASSERT_NE(fc.WindowHandle(), nullptr);
  EXPECT_EQ(fc.StartOfWeek(), 1);

  InputLocaleChange();
  Application->ProcessMessages();
  EXPECT_EQ(plain.Formats, 1);
  EXPECT_EQ(timed.Formats, 1);
  EXPECT_EQ(fc.StartOfWeek(), 0) << "the locale's values were read again";
  EXPECT_EQ(fc.StandardDateEditMask(), "!99/99/9999;1; ");

  PostMessage(HWND_BROADCAST, WM_TIMECHANGE, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(plain.Formats, 1);
  EXPECT_EQ(timed.Formats, 1);
  EXPECT_EQ(timed.Times, 1);

  Application->SetUpdateFormatSettings(false);
  InputLocaleChange();
  Application->ProcessMessages();
  Application->SetUpdateFormatSettings(true);
  EXPECT_EQ(plain.Formats, 1) << "an application that keeps its settings tells no one";

  fc.RemoveListener(&plain);
  EXPECT_NE(fc.WindowHandle(), nullptr);
  fc.RemoveListener(&timed);
  EXPECT_EQ(fc.WindowHandle(), nullptr) << "the last listener removed releases the window";
  EXPECT_EQ(fc.ListenerCount(), 0);
}

class TFailingListener : public IkvFormatControllerListener {
 public:
  void FormatChanged() override { throw EConvertError("listener failed"); }
};

TEST_F(FormatsTest, AFailureWhileListenersAreToldGoesToTheApplicationsHandler) {
  UserLocaleScope english("en_US.UTF-8");
  TFailingListener failing;
  FormatController().AddListener(&failing);
  std::vector<String> seen;
  Application->SetOnException(TExceptionEvent::Function(
      [&](TObject*, const Exception& e) { seen.push_back(e.Message()); }, &seen));
  InputLocaleChange();
  Application->ProcessMessages();
  Application->SetOnException(nullptr);
  FormatController().RemoveListener(&failing);
  EXPECT_EQ(seen, std::vector<String>{"listener failed"});
}

}  // namespace
