// Header and footer functions: placeholder expansion, the function values in
// every page-number notation, dates and times in German and English, the
// shared picture lists and the splitting of auto-text entries.
#include "printing/styles/qzHFFunctions.h"

#include <gtest/gtest.h>

#include "printing/base/qzPSUtl.h"
#include "printing/engine/qzPSCore.h"

namespace {

// A set locale for the length of a test, and a fixed moment: Tuesday 29 December 2026, 14:05:09.
class HFFunctionsTest : public testing::Test {
 protected:
  void SetUp() override { fSaved = FormatSettings(); }
  void TearDown() override { SetFormatSettings(fSaved); }
  void UseLocale(const TFormatSettings& Settings) {
    SetFormatSettings(Settings);
    fFormat.RestoreDefaults();
    fFormat.DateTime = EncodeDate(2026, 12, 29) + EncodeTime(14, 5, 9, 0);
    fFormat.StartPageIndex = 1;
    fFormat.MachineName = "ws-07";
    fFormat.UserName = "sysdba";
  }
  String Expand(const String& Text) const { return fLibrary.ProcessText(Text, &fFormat); }

  TFormatSettings fSaved;
  TqzStandardHFFunctionLibrary fLibrary;
  TqzHFFunctionFormatObject fFormat;
};

TEST_F(HFFunctionsTest, ExpansionFindsTemplatesAndLeavesEverythingElse) {
  UseLocale(TFormatSettings::English());
  fFormat.CurrentPage = 3;
  const struct {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"Page [Page #]", "Page  3 "},
      {"[page #]", " 3 "},
      {"[]", "[]"},
      {"[", "["},
      {"x[", "x["},
      {"[Seite]", "[Seite]"},
      {"[x[Page #]", "[x[Page #]"},
      {"[[Page #]]", "[[Page #]]"},
      {"[Page #", "[Page #"},
      {"a [Total Pages] b [Page #]", "a  1  b  3 "},
      {"[Machine Name]/[User Name]", " ws-07 / sysdba "},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
}

// A long text of blocks met again and again, beside more different blocks
// than the expansion keeps in mind at once (unknown ones, a function's
// template in other letters, an empty value) and text between them, expands
// as each of its pieces does alone.
TEST_F(HFFunctionsTest, BlocksMetAgainExpandAsTheFirstTime) {
  UseLocale(TFormatSettings::English());
  fFormat.CurrentPage = 7;
  fFormat.UserName = "";
  String text, expected;
  for (int i = 0; i < 60; ++i)
    for (const String& piece : {String("[Page #]"), "[Seite " + IntToStr(i % 23) + "]", String(i % 3 ? "" : " - "),
                                String("[PAGE #]"), String("[User Name]"), String("[Total Pages]"), String("[[x]")}) {
      text += piece;
      expected += Expand(piece);
    }
  EXPECT_EQ(Expand(text), expected);
}

TEST_F(HFFunctionsTest, AnEmptyValueRemovesItsPlaceholderAndAValueIsNotScannedAgain) {
  UseLocale(TFormatSettings::English());
  fFormat.UserName = "";
  EXPECT_EQ(Expand("[User Name][Page #]"), " 1 ");
  fFormat.UserName = "[Page #]";
  EXPECT_EQ(Expand("[User Name]"), " [Page #] ");
  EXPECT_EQ(fLibrary.ProcessText("[Page #]", nullptr), " [Page #] ") << "without a format object the template stays";
}

TEST_F(HFFunctionsTest, PageNumbersInEveryNotation) {
  UseLocale(TFormatSettings::English());
  fFormat.StartPageIndex = 5;
  fFormat.TotalPages = 3;
  fFormat.CurrentPage = 2;
  const struct {
    TqzPageNumberFormat format;
    const char* page;
    const char* total;
    const char* pageOfPages;
  } cases[] = {
      {pnfNumeral, " 6 ", " 7 ", " 6 Of 7 "},     {pnfChars, " f ", " g ", " f Of g "},
      {pnfUpperChars, " F ", " G ", " F Of G "},  {pnfRoman, " vi ", " vii ", " vi Of vii "},
      {pnfUpperRoman, " VI ", " VII ", " VI Of VII "},
  };
  for (const auto& c : cases) {
    fFormat.PageNumberFormat = c.format;
    EXPECT_EQ(Expand("[Page #]"), c.page) << static_cast<int>(c.format);
    EXPECT_EQ(Expand("[Total Pages]"), c.total) << static_cast<int>(c.format);
    EXPECT_EQ(Expand("[Page # of Pages #]"), c.pageOfPages) << static_cast<int>(c.format);
  }
  fFormat.StartPageIndex = 1;
  fFormat.CurrentPage = 27;
  fFormat.PageNumberFormat = pnfChars;
  EXPECT_EQ(Expand("[Page #]"), " aa ");
}

TEST_F(HFFunctionsTest, PageNumbersAtTheThirtyTwoBitLimitGoOnCounting) {
  UseLocale(TFormatSettings::English());
  const int max = 2147483647;
  const struct {
    int start, current, total;
    TqzPageNumberFormat format;
    const char* expanded;
  } cases[] = {
      {max, 1, 1, pnfNumeral, " 2147483647 Of 2147483647 "},
      {max, 1, 2, pnfNumeral, " 2147483647 Of 2147483648 "},
      {max, 2, 2, pnfNumeral, " 2147483648 Of 2147483648 "},
      {2, max, max, pnfNumeral, " 2147483648 Of 2147483648 "},
      {max, max, max, pnfUpperRoman, " 4294967293 Of 4294967293 "},
      {max, 2, 2, pnfChars, " 2147483648 Of 2147483648 "},
  };
  for (const auto& c : cases) {
    fFormat.StartPageIndex = c.start;
    fFormat.CurrentPage = c.current;
    fFormat.TotalPages = c.total;
    fFormat.PageNumberFormat = c.format;
    EXPECT_EQ(Expand("[Page # of Pages #]"), c.expanded) << c.start << " " << c.current << " " << c.total;
  }
  TqzHFExpandContext context;
  context.StartPageIndex = max;
  context.CurrentPage = 2;
  EXPECT_EQ(context.PageNumber(), Int64(max) + 1);
}

TEST_F(HFFunctionsTest, ManyTemplatesInOneTextAreAllExpanded) {
  UseLocale(TFormatSettings::English());
  fFormat.CurrentPage = 4;
  String text, expected;
  for (int i = 0; i < 20000; ++i) {
    text += i % 3 == 0 ? "[Page #]" : i % 3 == 1 ? "ä[x]" : "[Total Pages]]";
    expected += i % 3 == 0 ? " 4 " : i % 3 == 1 ? "ä[x]" : " 1 ]";
  }
  EXPECT_EQ(Expand(text), expected);
  EXPECT_EQ(Expand(text + "["), expected + "[");
}

TEST_F(HFFunctionsTest, NumbersBelowOneAreWrittenInDigitsInEveryNotation) {
  UseLocale(TFormatSettings::English());
  fFormat.StartPageIndex = 0;  // a printer that did not set the first number
  for (TqzPageNumberFormat f : {pnfNumeral, pnfChars, pnfUpperChars, pnfRoman, pnfUpperRoman}) {
    fFormat.PageNumberFormat = f;
    EXPECT_EQ(Expand("[Page #]"), " 0 ") << static_cast<int>(f);
    EXPECT_EQ(FormatPageNumber(-3, f), "-3") << static_cast<int>(f);
  }
}

TEST_F(HFFunctionsTest, DatesAndTimesFollowTheLocale) {
  const struct {
    TFormatSettings settings;
    const char* date;
    const char* time;
  } cases[] = {
      {TFormatSettings::English(), " Tuesday, December 29, 2026 ", " 2:05:09 PM "},
      {TFormatSettings::German(), " Dienstag, 29. Dezember 2026 ", " 14:05:09 "},
  };
  for (const auto& c : cases) {
    UseLocale(c.settings);
    EXPECT_EQ(Expand("[Date Printed]"), c.date);
    EXPECT_EQ(Expand("[Time Printed]"), c.time);
    EXPECT_EQ(Expand("[Date & Time Printed]"), String(c.date).substr(0, strlen(c.date) - 1) + c.time);
  }
  UseLocale(TFormatSettings::German());
  fFormat.DateFormat = "d-MMM-yy";
  fFormat.TimeFormat = "";
  EXPECT_EQ(Expand("[Date Printed]|[Time Printed]|"), " 29-Dez-26 ||") << "an empty picture gives no value";
}

TEST_F(HFFunctionsTest, TheSharedPictureListsInGermanAndEnglish) {
  const struct {
    TFormatSettings settings;
    std::vector<String> dates, times;
    std::vector<String> todayTexts;
  } cases[] = {
      {TFormatSettings::English(),
       {"M/d/yyyy", "dddd, MMMM d, yyyy", "MMMM d, yyyy", "M/d/yy", "yyyy-MM-dd", "d-MMM-yy", "M.d.yyyy",
        "MMMM , yyyy", "d MMMM yyyy", "MMMM yy", "MMM-yy"},
       {"h:mm tt", "h:mm:ss tt", "H:mm", "H:mm:ss"},
       {"12/29/2026", "Tuesday, December 29, 2026"}},
      {TFormatSettings::German(),
       {"dd.MM.yyyy", "dddd, d. MMMM yyyy", "d. MMMM yyyy", "dd.MM.yy", "yyyy-MM-dd", "d-MMM-yy", "dd/MM/yyyy",
        "MMMM yyyy", "d MMMM yyyy", "MMMM yy", "MMM-yy"},
       {"hh:mm tt", "hh:mm:ss tt", "HH:mm", "HH:mm:ss"},
       {"29.12.2026", "Dienstag, 29. Dezember 2026"}},
  };
  for (const auto& c : cases) {
    UseLocale(c.settings);
    TStringList dates, times, texts;
    FillDateFormats(&dates);
    FillTimeFormats(&times);
    ASSERT_EQ(dates.Count(), 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(dates[i], c.dates[size_t(i)]) << i;
    ASSERT_EQ(times.Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(times[i], c.times[size_t(i)]) << i;
    AddFormattedDates(&dates, &texts, fFormat.DateTime);
    ASSERT_EQ(texts.Count(), 11);
    EXPECT_EQ(texts[0], c.todayTexts[0]);
    EXPECT_EQ(texts[1], c.todayTexts[1]);
  }
  TStrings* samples = PageNumberFormatSamples();
  ASSERT_EQ(samples->Count(), 5);
  EXPECT_EQ(samples->Strings(0), "1, 2, 3, 4, 5, ...");
  EXPECT_EQ(samples->Strings(4), "I, II, III, IV, V, ...");
  EXPECT_EQ(reinterpret_cast<NativeInt>(samples->Objects(3)), NativeInt(3));
  EXPECT_EQ(DateFormats(), DateFormats()) << "made once";
  EXPECT_EQ(DateFormats()->Count(), 11);
  EXPECT_EQ(TimeFormats()->Count(), 4);
}

TEST_F(HFFunctionsTest, TheStandardLibraryItsTemplatesAndAssign) {
  UseLocale(TFormatSettings::English());
  const std::vector<String> templates = {"[Page #]",   "[Total Pages]", "[Page # of Pages #]", "[Date & Time Printed]",
                                         "[Date Printed]", "[Time Printed]", "[User Name]", "[Machine Name]"};
  TStringList list;
  list.Add("kept");
  fLibrary.GetTemplates(&list);
  ASSERT_EQ(list.Count(), 9);
  for (size_t i = 0; i < templates.size(); ++i) {
    EXPECT_EQ(list[int(i) + 1], templates[i]);
    EXPECT_EQ(list.Objects(int(i) + 1), fLibrary.GetFunction(int(i)));
  }
  EXPECT_EQ(fLibrary.IndexOf("[DATE PRINTED]"), 4);
  EXPECT_EQ(fLibrary.IndexOf("Date Printed"), -1);
  EXPECT_EQ(fLibrary.IndexOfClass(TqzHFTimeFunction::StaticClass()), 5);
  EXPECT_EQ(fLibrary.IndexOfClass(TqzHFDateTimeFunctions::StaticClass()), -1) << "the exact class only";
  EXPECT_EQ(fLibrary.FindByClass(TqzHFCustomFunction::StaticClass()), nullptr);
  EXPECT_EQ(fLibrary.GetFunction(0)->GetCategory(), TqzHFFunctionPagesCategory::StaticClass());
  EXPECT_EQ(fLibrary.GetFunction(3)->GetCategory(), TqzHFFunctionDateTimeCategory::StaticClass());
  EXPECT_EQ(fLibrary.GetFunction(7)->GetCategory(), TqzHFFunctionAuthenticationCategory::StaticClass());
  EXPECT_EQ(fLibrary.GetFunction(3)->Hint(), "Date and Time Printed");
  EXPECT_EQ(fLibrary.GetFunction(3)->GetDisplayName(), "Date and Time");
  EXPECT_EQ(fLibrary.GetFunction(2)->GetDisplayName(), "Page # of Pages #");

  TqzHFFunctionLibrary copy;
  copy.Add(TqzHFUserNameFunction::StaticClass());
  copy.Assign(&fLibrary);
  ASSERT_EQ(copy.Count(), 8);
  EXPECT_EQ(copy.GetFunction(7)->ClassType(), TqzHFMachineNameFunction::StaticClass());
  copy.Delete(0);
  EXPECT_EQ(copy.IndexOf("[Page #]"), -1);
  EXPECT_EQ(copy.ProcessText("[Page #] [Total Pages]", &fFormat), "[Page #]  1 ");
  EXPECT_THROW(copy.Add(TStringList::StaticClass()), Exception);
  EXPECT_EQ(copy.Count(), 7);

  int seen = 0;
  fLibrary.EnumFunctions([](void* data, TqzHFFunctionLibrary*, TqzHFCustomFunction*) { ++*static_cast<int*>(data); },
                         &seen);
  fLibrary.EnumFunctions(nullptr, &seen);
  EXPECT_EQ(seen, 8);
}

TEST_F(HFFunctionsTest, TemplatesGetTheirBracketsOnceAndAssignCopiesThem) {
  TqzHFCustomFunction f;
  const struct {
    const char* set;
    const char* stored;
  } cases[] = {{"Page #", "[Page #]"}, {"[Page #]", "[Page #]"}, {"[x", "[x]"}, {"x]", "[x]"}, {"", ""}, {"[", "[]"}};
  for (const auto& c : cases) {
    f.SetTemplate(c.set);
    EXPECT_EQ(f.Template(), c.stored) << c.set;
  }
  EXPECT_EQ(f.GetDisplayName(), "Unknown");
  EXPECT_EQ(f.Process("[x]", &fFormat), "[x]");
  TqzHFPageNumberFunction page;
  f.Assign(&page);
  EXPECT_EQ(f.Template(), "[Page #]");
  EXPECT_EQ(f.Hint(), "Page Number");
}

TEST_F(HFFunctionsTest, TheProcessWideLibraryExpandsHeaderTexts) {
  UseLocale(TFormatSettings::English());
  ASSERT_NE(HFFunctionLibrary, nullptr);
  ASSERT_NE(HFFunctionFormatObject, nullptr);
  HFFunctionFormatObject->StartPageIndex = 1;
  HFFunctionFormatObject->CurrentPage = 2;
  HFFunctionFormatObject->TotalPages = 4;
  EXPECT_EQ(ExpandHFText("[Page # of Pages #]"), " 2 Of 4 ");
  TStringList templates;
  GetHFFunctionTemplates(&templates);
  EXPECT_EQ(templates.Count(), 8);
  TqzHFFunctionLibrary* own = HFFunctionLibrary;
  HFFunctionLibrary = nullptr;
  EXPECT_EQ(ExpandHFText("[Page #]"), "[Page #]");
  GetHFFunctionTemplates(&templates);
  EXPECT_EQ(templates.Count(), 8);
  HFFunctionLibrary = own;
  HFFunctionFormatObject->RestoreDefaults();
  EXPECT_EQ(HFFunctionFormatObject->CurrentPage, 1);
  EXPECT_EQ(HFFunctionFormatObject->DateFormat, "dddd, MMMM d, yyyy");
  EXPECT_EQ(HFFunctionFormatObject->TimeFormat, "h:mm:ss tt");
  EXPECT_EQ(HFFunctionFormatObject->UserName, GetCurrentUserName());
}

TEST(HFAutoTextEntries, SplitIntoLeftCentreAndRight) {
  const struct {
    const char* entry;
    const char* left;
    const char* centre;
    const char* right;
  } cases[] = {
      {"a, b, c", "a", "b", "c"}, {"x", "x", "", ""},        {" a ,b", "a", "b", ""},
      {"a,b,c,d", "a", "b", "c"}, {",,c", "", "", "c"},      {"", "", "", ""},
      {"a,", "a", "", ""},
  };
  for (const auto& c : cases) {
    String left = "old", centre = "old", right = "old";
    SplitAutoHFTextEntry(c.entry, left, centre, right);
    EXPECT_EQ(left, c.left) << c.entry;
    EXPECT_EQ(centre, c.centre) << c.entry;
    EXPECT_EQ(right, c.right) << c.entry;
  }
}

}  // namespace
