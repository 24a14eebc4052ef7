// Val-style conversions, Win32 MulDiv, banker's rounding, locale settings and
// the file-name helpers.
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

TEST(StrToInt, ValRules) {
  struct Case {
    const char* text;
    Integer expected;  // -99 = the default, i.e. refused
  } cases[] = {
      {"12", 12},           {" 12", 12},          {"12 ", -99},        {"+7", 7},          {"-7", -7},
      {"$1A", 26},          {"0x1a", 26},         {"0X1A", 26},        {"x10", 16},        {"-$10", -16},
      {"-", -99},           {"", -99},            {"$", -99},          {"0x", -99},        {" ", -99},
      {"2147483647", 2147483647}, {"2147483648", -99}, {"-2147483648", INT32_MIN}, {"-2147483649", -99},
      {"$FFFFFFFF", -1},    {"$100000000", -99},  {"1.5", -99},        {"1e3", -99},       {"\t1", -99},
      {"0012", 12},         {"12a", -99},         {"- 1", -99},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToIntDef(c.text, -99), c.expected) << '"' << c.text << '"';
    Integer v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.expected != -99) << '"' << c.text << '"';
  }
  EXPECT_THROW(StrToInt("12 "), EConvertError);
  try {
    StrToInt("abc");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
}

TEST(StrToInt, SixtyFourBits) {
  struct Case {
    const char* text;
    Int64 expected;
  } cases[] = {
      {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN}, {"9223372036854775808", -99},
      {"$FFFFFFFFFFFFFFFF", -1},          {"2147483648", 2147483648LL},       {" -$80", -128},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToInt64Def(c.text, -99), c.expected) << c.text;
  EXPECT_THROW(StrToInt64("1 2"), EConvertError);
}

TEST(StrToFloat, SettingsDecideTheSeparator) {
  const TFormatSettings de = TFormatSettings::German(), en = TFormatSettings::English();
  struct Case {
    const char* text;
    bool german;
    bool ok;
    double expected;
  } cases[] = {
      {"1,5", true, true, 1.5},      {"1.5", true, false, 0},    {"1.5", false, true, 1.5},   {" -2,25 ", true, true, -2.25},
      {"1,5E3", true, true, 1500},   {"1e-2", false, true, 0.01}, {"1.000,5", true, false, 0}, {"", true, false, 0},
      {",5", true, true, 0.5},       {"5,", true, true, 5},      {",", true, false, 0},       {"1e", false, false, 0},
      {"1e999999", false, false, 0}, {"1e-999999", false, true, 0}, {"0,1e-99999", true, true, 0}, {"nan", false, false, 0},   {"0x10", false, false, 0},   {"+3", false, true, 3},
  };
  for (const auto& c : cases) {
    Extended v = 0;
    EXPECT_EQ(TextToFloat(c.text, v, c.german ? de : en), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(static_cast<double>(v), c.expected) << c.text;
    }
  }
  EXPECT_THROW(StrToFloat("x", de), EConvertError);
}

class WithGermanSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings();
    SetFormatSettings(TFormatSettings::German());
  }
  void TearDown() override { SetFormatSettings(saved); }
  TFormatSettings saved;
};

TEST_F(WithGermanSettings, CurrencyAndBooleanText) {
  EXPECT_EQ(StrToCurr("12,3456").Value, 123456);
  EXPECT_EQ(StrToCurr("0,00005").Value, 0);   // half to even
  EXPECT_EQ(StrToCurr("0,00015").Value, 2);
  EXPECT_EQ(StrToCurrDef("x", Currency::FromInt(7)).Value, 70000);
  struct CurrCase {
    const char* text;
    Int64 scaled;  // -99 = refused
  } currCases[] = {
      {"1e20", -99},                       {"922337203685477,5807", INT64_MAX}, {"922337203685477,5808", -99},
      {"-922337203685477,5808", INT64_MIN}, {"1,23456e2", 1234560},           {"0,00025", 2},
      {"0,00035", 4},                      {"0,000250001", 3},                 {"-0,00015", -2},
      {"1e-10", 0},                        {"12e15", -99},                     {"000,10", 1000},
      {" 5 ", 50000},                      {"5.0", -99},
  };
  for (const auto& c : currCases) EXPECT_EQ(StrToCurrDef(c.text, Currency::FromScaled(-99)).Value, c.scaled) << c.text;
  struct Case {
    const char* text;
    int expected;  // -1 refused
  } cases[] = {{"True", 1}, {"false", 0}, {"TRUE", 1}, {"0", 0}, {"-1", 1}, {"2,5", 1}, {"yes", -1}, {"", -1}};
  for (const auto& c : cases) {
    bool v = false;
    EXPECT_EQ(TryStrToBool(c.text, v), c.expected >= 0) << c.text;
    if (c.expected >= 0) {
      EXPECT_EQ(v, c.expected == 1) << c.text;
    }
  }
  EXPECT_THROW(StrToBool("vielleicht"), EConvertError);
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsWithMinusOne) {
  struct Case {
    Integer a, b, c, expected;
  } cases[] = {
      {5, 1, 2, 3},          {-5, 1, 2, -3},          {5, -1, 2, -3},     {-5, -1, -2, -3},     {4, 1, 2, 2},
      {7, 1, 3, 2},          {8, 1, 3, 3},            {1, 1, 0, -1},      {0, 5, 0, -1},        {2000, 1, 101, 20},
      {400, 137, 207, 265},  {INT32_MAX, 2, 1, -1},   {INT32_MAX, 2, 2, INT32_MAX},           {INT32_MIN, 1, 1, INT32_MIN},
      {INT32_MIN, -1, 1, -1}, {65536, 65536, 65536, 65536}, {1, 1, -3, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Rounding, BankersRoundTruncAndFrac) {
  struct Case {
    Extended value;
    Int64 round, trunc;
  } cases[] = {{0.5L, 0, 0}, {1.5L, 2, 1}, {2.5L, 2, 2}, {3.5L, 4, 3}, {-2.5L, -2, -2}, {-0.5L, 0, 0}, {-1.5L, -2, -1},
               {2.4999L, 2, 2}, {-2.6L, -3, -2}, {1e15L + 0.5L, 1000000000000000LL, 1000000000000000LL}};
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.value), c.round) << static_cast<double>(c.value);
    EXPECT_EQ(Trunc(c.value), c.trunc) << static_cast<double>(c.value);
  }
  EXPECT_DOUBLE_EQ(static_cast<double>(Frac(-1.25L)), -0.25);
  EXPECT_DOUBLE_EQ(static_cast<double>(Int(-1.75L)), -1.0);
  EXPECT_THROW(Round(1e30L), EMathError);
  EXPECT_THROW(Trunc(std::nan("")), EMathError);
  EXPECT_EQ(FloorDiv(-7, 2), -4);
  EXPECT_EQ(FloorMod(-7, 2), 1);
}

TEST(Settings, GermanDefaultsAndEnglish) {
  TFormatSettings de = TFormatSettings::German();
  EXPECT_EQ(de.DecimalSeparator, ',');
  EXPECT_EQ(de.LongMonthNames[2], "März");
  EXPECT_EQ(de.ShortMonthNames[2], "Mär");
  EXPECT_EQ(de.ShortMonthNames[9], "Okt");
  EXPECT_EQ(de.ShortMonthNames[11], "Dez");
  EXPECT_EQ(de.LongDayNames[0], "Sonntag");
  EXPECT_EQ(de.ShortDayNames[6], "Sa");
  TFormatSettings plain;
  EXPECT_EQ(plain.LongMonthNames[11], "Dezember");
  TFormatSettings en = TFormatSettings::English();
  EXPECT_EQ(en.DecimalSeparator, '.');
  EXPECT_EQ(en.LongMonthNames[0], "January");
  EXPECT_EQ(en.TimePMString, "PM");
}

// Restores the locale variables a test changes.
class LocaleEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kVars) {
      const char* value = std::getenv(v);
      saved.emplace_back(v, value ? std::optional<String>(value) : std::nullopt);
      ::unsetenv(v);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }
  static constexpr const char* kVars[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LANG"};
  std::vector<std::pair<String, std::optional<String>>> saved;
};

TEST_F(LocaleEnvironment, NeutralOrUnknownLocaleGivesGerman) {
  for (const char* name : {"", "C", "POSIX", "C.UTF-8", "xx_YY.UTF-8"}) {
    if (*name) ::setenv("LANG", name, 1);
    TFormatSettings fs = FormatSettingsFromLocale();
    EXPECT_EQ(fs.DecimalSeparator, ',') << name;
    EXPECT_EQ(fs.ShortDateFormat, "dd.mm.yyyy") << name;
    EXPECT_EQ(fs.LongMonthNames[0], "Januar") << name;
  }
}

TEST_F(LocaleEnvironment, EnglishLocaleUsesItsSeparators) {
  ::setenv("LANG", "de_DE.UTF-8", 1);
  ::setenv("LC_NUMERIC", "en_US.UTF-8", 1);
  EXPECT_EQ(FormatSettingsFromLocale().DecimalSeparator, '.');
  ::setenv("LC_ALL", "C", 1);  // LC_ALL wins over the categories
  EXPECT_EQ(FormatSettingsFromLocale().DecimalSeparator, ',');
}

TEST(Files, PathHelpers) {
  struct Case {
    const char* name;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
  } cases[] = {
      {"/a/b/c.txt", "/a/b/", "/a/b", "c.txt", ".txt"},
      {"c.tar.gz", "", "", "c.tar.gz", ".gz"},
      {"/x", "/", "/", "x", ""},
      {"/a.d/file", "/a.d/", "/a.d", "file", ""},
      {"dir/", "dir/", "dir", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
  }
  EXPECT_EQ(ChangeFileExt("/a.d/file", ".csv"), "/a.d/file.csv");
  EXPECT_EQ(ChangeFileExt("x.txt", ".csv"), "x.csv");
  EXPECT_EQ(ChangeFileExt("x.txt", ""), "x");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
}

TEST(Files, CreateRenameDelete) {
  char tmpl[] = "/tmp/korvada-sysutils-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  String root = tmpl;
  String deep = root + "/a/b/c";
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_FALSE(FileExists(deep));
  String f1 = deep + "/one.txt", f2 = deep + "/two.txt";
  FILE* f = std::fopen(f1.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  f = std::fopen(f2.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(FileExists(f1));
  EXPECT_FALSE(RenameFile(f1, f2));  // an existing target stays
  EXPECT_TRUE(DeleteFile(f2));
  EXPECT_TRUE(RenameFile(f1, f2));
  EXPECT_FALSE(FileExists(f1));
  EXPECT_TRUE(DeleteFile(f2));
  EXPECT_FALSE(DeleteFile(f2));
  EXPECT_FALSE(DeleteFile(deep));  // not a file
  for (String d = deep; d != root; d = ExtractFileDir(d)) ::rmdir(d.c_str());
  ::rmdir(root.c_str());
  EXPECT_FALSE(GetCurrentDir().empty());
  EXPECT_NE(ParamStr0().find("rtl_tests"), String::npos);
  EXPECT_GT(GetCurrentProcessId(), 0u);
  EXPECT_EQ(GetEnvironmentVariable("KORVADA_SURELY_UNSET_VARIABLE"), "");
}

}  // namespace
