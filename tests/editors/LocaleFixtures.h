// Three locales for the tests of the editors' formats: German, English (U.S.)
// and one whose month names and time format hold apostrophes and whose short
// date holds a literal word.
#pragma once

#include "editors/kvFormats.h"
#include "platform/rtl/SysUtils.h"

inline TFormatSettings ApostropheLocale() {
  TFormatSettings fs = TFormatSettings::German();
  fs.DateSeparator = '/';
  fs.ShortDateFormat = "d mmm \"de\" yyyy";
  fs.LongTimeFormat = "hh:nn:ss \"o'clock\"";
  fs.ShortTimeFormat = "hh:nn";
  static const char* const shortMonths[12] = {"gen", "febr", "març", "d'abr", "maig", "juny",
                                              "jul", "d'ag", "set", "d'oct", "nov", "des"};
  static const char* const longMonths[12] = {"gener", "febrer", "març",    "abril",   "maig",     "juny",
                                             "juliol", "agost", "setembre", "octubre", "novembre", "desembre"};
  for (int i = 0; i < 12; ++i) {
    fs.ShortMonthNames[i] = shortMonths[i];
    fs.LongMonthNames[i] = longMonths[i];
  }
  fs.ShortDatePictures = {"d MMM 'de' yyyy"};
  fs.TimePictures = {"HH:mm:ss"};
  fs.CurrencyString = "€";
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  fs.FirstDayOfWeek = 1;
  return fs;
}

// The settings for the length of a test, with the format controller following.
class FormatSettingsScope {
 public:
  explicit FormatSettingsScope(const TFormatSettings& ASettings) : fSaved(FormatSettings()) { Set(ASettings); }
  ~FormatSettingsScope() { Set(fSaved); }
  FormatSettingsScope(const FormatSettingsScope&) = delete;
  FormatSettingsScope& operator=(const FormatSettingsScope&) = delete;
  static void Set(const TFormatSettings& ASettings) {
    SetFormatSettings(ASettings);
    FormatController().UpdateFormats();
  }

 private:
  TFormatSettings fSaved;
};
