// Text, number and date routines with the platform's rules: Format/FormatFloat/FormatDateTime,
// Val-style conversions, locale settings, Win32 MulDiv, banker's rounding, TDateTime
// arithmetic and the injectable clock.
#pragma once

#include "platform/rtl/Sets.h"
#include "platform/rtl/System.h"

#include <optional>
#include <string_view>

// ---------------------------------------------------------------------------
// Format arguments ("array of const")
// ---------------------------------------------------------------------------

// One argument of Format. Built implicitly from the usual C++ values, so that
// Format("%d of %s", {n, name}) reads like the platform's call.
struct TVarRec {
  enum class Kind { Integer, Int64, Extended, Currency, String, Char, Boolean, Pointer };
  Kind kind;
  Int64 i = 0;
  Extended e = 0;
  String s;
  const void* p = nullptr;

  TVarRec(int v) : kind(Kind::Integer), i(v) {}                   // NOLINT
  TVarRec(unsigned v) : kind(Kind::Int64), i(v) {}                // NOLINT
  TVarRec(long v) : kind(Kind::Int64), i(v) {}                    // NOLINT
  TVarRec(long long v) : kind(Kind::Int64), i(v) {}               // NOLINT
  TVarRec(unsigned long v) : kind(Kind::Int64), i(static_cast<Int64>(v)) {}       // NOLINT
  TVarRec(unsigned long long v) : kind(Kind::Int64), i(static_cast<Int64>(v)) {}  // NOLINT
  TVarRec(short v) : kind(Kind::Integer), i(v) {}                 // NOLINT
  TVarRec(unsigned short v) : kind(Kind::Integer), i(v) {}        // NOLINT
  TVarRec(signed char v) : kind(Kind::Integer), i(v) {}           // NOLINT
  TVarRec(unsigned char v) : kind(Kind::Integer), i(v) {}         // NOLINT
  TVarRec(double v) : kind(Kind::Extended), e(v) {}               // NOLINT
  TVarRec(float v) : kind(Kind::Extended), e(v) {}                // NOLINT
  TVarRec(long double v) : kind(Kind::Extended), e(v) {}          // NOLINT
  TVarRec(Currency v) : kind(Kind::Currency), i(v.Value) {}       // NOLINT
  TVarRec(bool v) : kind(Kind::Boolean), i(v) {}                  // NOLINT
  TVarRec(char v) : kind(Kind::Char), s(1, v) {}                  // NOLINT
  TVarRec(const char* v) : kind(Kind::String), s(v ? v : "") {}   // NOLINT
  TVarRec(std::string_view v) : kind(Kind::String), s(v) {}       // NOLINT
  TVarRec(const String& v) : kind(Kind::String), s(v) {}          // NOLINT
  TVarRec(const void* v) : kind(Kind::Pointer), p(v) {}           // NOLINT
};

// ---------------------------------------------------------------------------
// Locale settings
// ---------------------------------------------------------------------------

struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '.';
  char TimeSeparator = ':';
  char ListSeparator = ';';
  String ShortDateFormat = "dd.mm.yyyy";
  String LongDateFormat = "dddd, d. mmmm yyyy";
  String ShortTimeFormat = "hh:nn";
  String LongTimeFormat = "hh:nn:ss";
  String TimeAMString = "";
  String TimePMString = "";
  String ShortMonthNames[12] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  String LongMonthNames[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                               "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  String ShortDayNames[7] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};  // Sunday first
  String LongDayNames[7] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                            "Donnerstag", "Freitag", "Samstag"};  // Sunday first
  String CurrencyString = "€";
  Byte CurrencyFormat = 3;     // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  Byte NegCurrFormat = 8;      // the platform's 0..15 table
  Byte CurrencyDecimals = 2;
  Byte FirstDayOfWeek = 1;     // 1 = Monday ... 7 = Sunday (0 = Monday as well)
  Byte FirstWeekOfYear = 0;    // 0 = week holding 1 Jan, 1 = first full week, 2 = first four-day week
  Byte MeasurementSystem = 0;  // 0 = metric, 1 = U.S.
  Word TwoDigitYearCenturyWindow = 50;
  // The locale's own date and time pictures in the system's picture syntax
  // (FormatDateTimePicture), as the locale lists them: its choice first.
  std::vector<String> ShortDatePictures = {"dd.MM.yyyy", "dd.MM.yy", "d.M.yyyy", "d.M.yy", "yyyy-MM-dd"};
  std::vector<String> LongDatePictures = {"dddd, d. MMMM yyyy", "d. MMMM yyyy", "dddd, d. MMM yyyy", "d. MMM yyyy"};
  std::vector<String> TimePictures = {"HH:mm:ss", "H:mm:ss"};
  std::vector<String> ShortTimePictures = {"HH:mm", "H:mm"};

  static TFormatSettings German();   // the fixed German defaults
  static TFormatSettings English();  // en-US, for tests of the other separators
};

// The process-wide settings: filled from the user's locale on first use (German
// defaults for whatever the locale leaves open); tests assign them directly.
TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);
// Reads the user's locale (LC_ALL, else LC_NUMERIC/LC_MONETARY/LC_TIME, else LANG)
// into the settings; a C/POSIX, unset or unknown locale leaves the German defaults.
TFormatSettings FormatSettingsFromLocale();

// ---------------------------------------------------------------------------
// Strings (UTF-8)
// ---------------------------------------------------------------------------

// Characters, not bytes: these step over whole UTF-8 sequences. A byte that
// starts no valid sequence counts as one character of its own. Whatever a user
// sees as characters (a typed key, a caret or selection position, a search
// text, MaxLength, a cut) goes through these, never through byte counts.
size_t Utf8Length(std::string_view s);                   // number of characters
// Bytes of the character at bytePos: 1 for an invalid byte, 0 at or after the end.
size_t Utf8CharSize(std::string_view s, size_t bytePos);
// Stepping: the byte position of the next character after the one at bytePos
// (s.size() at the end), and of the character that ends at bytePos (0 at the start).
size_t Utf8NextChar(std::string_view s, size_t bytePos);
size_t Utf8PrevChar(std::string_view s, size_t bytePos);
// The character at bytePos; U+FFFD for an invalid byte, 0 at or after the end.
char32_t Utf8CharAt(std::string_view s, size_t bytePos);
size_t Utf8ByteOffset(std::string_view s, size_t charIndex);  // byte offset of the charIndex-th character (clamped)
size_t Utf8CharIndex(std::string_view s, size_t bytePos);     // characters before bytePos (clamped)
String Utf8Copy(std::string_view s, size_t charIndex, size_t charCount);  // 0-based, clamped
String Utf8LeftStr(std::string_view s, size_t charCount);                 // the first charCount characters
// Removes the last character (a Backspace on a search text); nothing when empty.
void Utf8DeleteLastChar(String& s);
// Longest prefix of at most maxBytes bytes that ends on a character boundary.
String Utf8Truncate(std::string_view s, size_t maxBytes);
// The text of one character, as a key typed it (a WM_CHAR or KeyPress code):
// a surrogate half or a value beyond U+10FFFF gives U+FFFD.
String Utf8Char(char32_t ch);
// Whole texts as code points, for editors that work on characters; an invalid
// byte becomes U+FFFD.
std::u32string Utf8ToUtf32(std::string_view s);
String Utf32ToUtf8(std::u32string_view s);
bool Utf8IsValid(std::string_view s);
WideString Utf8ToUtf16(std::string_view s);
String Utf16ToUtf8(std::u16string_view s);

// Windows-1252, for the peer formats that fix single-byte text. The strict form
// raises EConvertError naming the first character it cannot encode.
std::string Utf8ToCp1252(std::string_view s);
std::optional<std::string> TryUtf8ToCp1252(std::string_view s);
// The five bytes without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD.
String Cp1252ToUtf8(std::string_view s);

String UpperCase(std::string_view s);  // ASCII only
String LowerCase(std::string_view s);  // ASCII only
String AnsiUpperCase(std::string_view s);  // every letter, umlauts included
String AnsiLowerCase(std::string_view s);
int CompareStr(std::string_view a, std::string_view b);   // bytes
int CompareText(std::string_view a, std::string_view b);  // ASCII case-insensitive
bool SameText(std::string_view a, std::string_view b);
// Locale-aware collation (German rules, deterministic, independent of the
// machine's locale): base letters first ("ä" sorts with "a", "ß" as "ss"), then
// accents, then case, lower first: "a" < "A" < "ä" < "Ä" < "b". Punctuation sorts
// before digits, digits before letters.
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
bool AnsiSameStr(std::string_view a, std::string_view b);
bool AnsiStartsText(std::string_view sub, std::string_view s);
bool AnsiStartsStr(std::string_view sub, std::string_view s);
// 1-based character position of sub in s, 0 when absent (the platform's AnsiPos);
// offset is a character position too, so Pos and Copy fit together.
size_t AnsiPos(std::string_view sub, std::string_view s);
size_t Pos(std::string_view sub, std::string_view s, size_t offset = 1);

String Trim(std::string_view s);       // removes characters <= ' ' at both ends
String TrimLeft(std::string_view s);
String TrimRight(std::string_view s);
String QuotedStr(std::string_view s, char quote = '\'');
String AnsiQuotedStr(std::string_view s, char quote);
// Removes the quotes of a quoted string, undoubling inner quotes.
String AnsiDequotedStr(std::string_view s, char quote);

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
constexpr TReplaceFlag SetHigh(TReplaceFlag) { return rfIgnoreCase; }
using TReplaceFlags = TSet<TReplaceFlag>;
// An empty pattern changes nothing.
String StringReplace(std::string_view s, std::string_view pattern, std::string_view replacement,
                     TReplaceFlags flags);
String StringOfChar(char c, int count);
// count characters from the 1-based character index1, clamped like the platform's Copy.
String Copy(std::string_view s, int index1, int count);
String IntToStr(Int64 value);
// Upper case, at least digits digits; a negative value of the 32-bit range shows
// its 32-bit pattern (IntToHex(-1, 8) = "FFFFFFFF"), a wider one all 64 bits.
String IntToHex(Int64 value, int digits);
String CurrToStr(Currency value);
// Strips accelerator marks: "&&" -> "&", a lone "&" is dropped.
String StripHotkey(std::string_view s);
String AdjustLineBreaks(std::string_view s);  // every line break becomes CR LF
String WrapText(std::string_view s, int maxCol);
bool IsDelimiter(std::string_view delimiters, std::string_view s, size_t index1);
size_t LastDelimiter(std::string_view delimiters, std::string_view s);  // 1-based, 0 when none

// ---------------------------------------------------------------------------
// Conversions (Val rules: leading blanks, sign, "$"/"0x" hex)
// ---------------------------------------------------------------------------

// Raises EConvertError "'%s' is not a valid integer value".
Integer StrToInt(std::string_view s);
Integer StrToIntDef(std::string_view s, Integer def);
bool TryStrToInt(std::string_view s, Integer& value);
Int64 StrToInt64(std::string_view s);
Int64 StrToInt64Def(std::string_view s, Int64 def);
bool TryStrToInt64(std::string_view s, Int64& value);

// Floating point text with the settings' decimal separator (no thousands).
// Raises EConvertError "'%s' is not a valid floating point value".
Extended StrToFloat(std::string_view s);
Extended StrToFloat(std::string_view s, const TFormatSettings& fs);
Extended StrToFloatDef(std::string_view s, Extended def);
bool TryStrToFloat(std::string_view s, Extended& value);
bool TryStrToFloat(std::string_view s, Extended& value, const TFormatSettings& fs);
bool TryStrToFloat(std::string_view s, double& value);
bool TextToFloat(std::string_view s, Extended& value, const TFormatSettings& fs);
Currency StrToCurr(std::string_view s);
Currency StrToCurrDef(std::string_view s, Currency def);
bool TryStrToCurr(std::string_view s, Currency& value);

// "True"/"False" (case-insensitive) or a number (non-zero is true).
// Raises EConvertError "'%s' is not a valid boolean value".
bool StrToBool(std::string_view s);
bool StrToBoolDef(std::string_view s, bool def);
bool TryStrToBool(std::string_view s, bool& value);
String BoolToStr(bool value, bool useBoolStrs = false);  // "-1"/"0", or "True"/"False"

// ---------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------

// %d %u %s %x %f %g %e %n %m %p with index ("%1:s"), width, precision and "*".
// A specifier that does not fit its argument, or a missing argument, raises
// EConvertError "Format '%s' invalid or incompatible with argument".
String Format(std::string_view fmt, std::initializer_list<TVarRec> args);
String Format(std::string_view fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs);
String Format(std::string_view fmt, const std::vector<TVarRec>& args, const TFormatSettings& fs);

// Sections "pos;neg;zero", digits "0" and "#", "." and ",", "E+"/"E-"/"e+"/"e-",
// quoted literals; the separators come from the settings.
String FormatFloat(std::string_view format, Extended value);
String FormatFloat(std::string_view format, Extended value, const TFormatSettings& fs);
String FormatCurr(std::string_view format, Currency value);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits);
String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);
String FloatToStr(Extended value);  // ffGeneral, 15 digits
String FloatToStr(Extended value, const TFormatSettings& fs);
String CurrToStrF(Currency value, TFloatFormat format, int digits);
String CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs);

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

// Win32 MulDiv: 64-bit product, rounded half away from zero; -1 when the
// divisor is 0 or the result does not fit 32 bits.
Integer MulDiv(Integer number, Integer numerator, Integer denominator);
// Banker's rounding (2.5 -> 2, 3.5 -> 4).
Int64 Round(Extended value);
Int64 Trunc(Extended value);
Extended Frac(Extended value);
Extended Int(Extended value);
// Division rounding toward minus infinity, for tiling from negative origins.
constexpr Integer FloorDiv(Integer a, Integer b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
constexpr Integer FloorMod(Integer a, Integer b) { return a - FloorDiv(a, b) * b; }

// ---------------------------------------------------------------------------
// Dates and times
// ---------------------------------------------------------------------------

constexpr double MSecsPerDay = 86400000.0;
constexpr Integer DateDelta = 693594;  // days from 1 Jan 0001 to 30 Dec 1899
constexpr double MinDateTime = -657434.0;        // 1 Jan 0100
constexpr double MaxDateTime = 2958465.99999999;  // 31 Dec 9999 23:59:59.999

// Day 1 = 1 Jan 0001; milliseconds of the day.
struct TTimeStamp {
  Integer Time = 0;
  Integer Date = 0;
};

bool IsLeapYear(Word year);
Word DaysInAMonth(Word year, Word month);
// Raise EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(Word year, Word month, Word day);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
bool DecodeDateFully(TDateTime date, Word& year, Word& month, Word& day, Word& dow);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
Word DayOfWeek(TDateTime date);  // Sunday = 1 ... Saturday = 7
TDateTime IncMonth(TDateTime date, int months = 1);
void ReplaceTime(TDateTime& dateTime, TDateTime newTime);
void ReplaceDate(TDateTime& dateTime, TDateTime newDate);
// Adds a time of day to a date, honouring the negative-date rule.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
TTimeStamp DateTimeToTimeStamp(TDateTime dateTime);
TDateTime TimeStampToDateTime(const TTimeStamp& ts);
double TimeStampToMSecs(const TTimeStamp& ts);
TTimeStamp MSecsToTimeStamp(double msecs);

// The platform's picture syntax: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz t tt am/pm a/p ampm / : 'text' "text".
String FormatDateTime(std::string_view format, TDateTime dateTime);
String FormatDateTime(std::string_view format, TDateTime dateTime, const TFormatSettings& fs);
String DateToStr(TDateTime date);
String TimeToStr(TDateTime time);
String DateTimeToStr(TDateTime dateTime);
String DateToStr(TDateTime date, const TFormatSettings& fs);
String TimeToStr(TDateTime time, const TFormatSettings& fs);
String DateTimeToStr(TDateTime dateTime, const TFormatSettings& fs);
// Parse by the settings' ShortDateFormat order and separators. Raise
// EConvertError "'%s' is not a valid date" / "time" / "date and time".
TDateTime StrToDate(std::string_view s);
TDateTime StrToDate(std::string_view s, const TFormatSettings& fs);
TDateTime StrToDateDef(std::string_view s, TDateTime def);
bool TryStrToDate(std::string_view s, TDateTime& value);
bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& fs);
TDateTime StrToTime(std::string_view s);
TDateTime StrToTimeDef(std::string_view s, TDateTime def);
bool TryStrToTime(std::string_view s, TDateTime& value);
bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& fs);
TDateTime StrToDateTime(std::string_view s);
TDateTime StrToDateTimeDef(std::string_view s, TDateTime def);
bool TryStrToDateTime(std::string_view s, TDateTime& value);
bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& fs);
// The locale's own reading of a typed date, as the system's date conversion of
// user input does it: day, month and year in the order of ShortDateFormat,
// separated by the date separator, blanks, '/' or '-'; the month may also be
// written as its short or long name (any case); the year may be left out (this
// year) and a two-digit year follows the century window. An optional time
// follows (hour[:min[:sec[<decimal>msec]]], the AM/PM text or "AM"/"PM" before
// or after it); a time alone is a time on day 0. False for anything else.
bool TryLocaleStrToDateTime(std::string_view s, TDateTime& value);
bool TryLocaleStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& fs);

// The system's date and time pictures, as the locale's texts use them:
// d dd (day of month), ddd dddd (day name), M MM (month), MMM MMMM (month
// name), y (year in the century without leading zero) yy yyyy, h hh (12-hour)
// H HH (24-hour), m mm (minutes), s ss (seconds), t tt (the AM/PM text or its
// first character), 'text' (two quotes inside for one). Letters beyond the
// longest form count as the longest; every other character stands as it is.
String FormatDateTimePicture(std::string_view picture, TDateTime value);
String FormatDateTimePicture(std::string_view picture, TDateTime value, const TFormatSettings& fs);

constexpr Cardinal DATE_SHORTDATE = 0x1, DATE_LONGDATE = 0x2;
constexpr Cardinal TIME_NOMINUTESORSECONDS = 0x1, TIME_NOSECONDS = 0x2, TIME_NOTIMEMARKER = 0x4,
                   TIME_FORCE24HOURFORMAT = 0x8;
// The date by a picture's date letters (time letters stand as text), without a
// picture by the locale's short date (or long date with DATE_LONGDATE).
String GetDateFormat(Cardinal flags, TDateTime date, const String* picture = nullptr);
String GetDateFormat(Cardinal flags, TDateTime date, const String* picture, const TFormatSettings& fs);
// The time by a picture's time letters (date letters stand as text), without a
// picture by the locale's time format. The flags leave out the seconds, the
// minutes and seconds, or the AM/PM text, each with the text just before it,
// or force 24 hours.
String GetTimeFormat(Cardinal flags, TDateTime time, const String* picture = nullptr);
String GetTimeFormat(Cardinal flags, TDateTime time, const String* picture, const TFormatSettings& fs);

// What the locale says, as text, by the system's item numbers.
constexpr Cardinal LOCALE_SLIST = 0x0C, LOCALE_IMEASURE = 0x0D, LOCALE_SDECIMAL = 0x0E, LOCALE_STHOUSAND = 0x0F,
                   LOCALE_SCURRENCY = 0x14, LOCALE_ICURRDIGITS = 0x19, LOCALE_ICURRENCY = 0x1B,
                   LOCALE_INEGCURR = 0x1C, LOCALE_SDATE = 0x1D, LOCALE_STIME = 0x1E, LOCALE_SSHORTDATE = 0x1F,
                   LOCALE_SLONGDATE = 0x20, LOCALE_ITIME = 0x23, LOCALE_ITLZERO = 0x25, LOCALE_S1159 = 0x28,
                   LOCALE_S2359 = 0x29, LOCALE_SDAYNAME1 = 0x2A, LOCALE_SABBREVDAYNAME1 = 0x31,
                   LOCALE_SMONTHNAME1 = 0x38, LOCALE_SABBREVMONTHNAME1 = 0x44, LOCALE_SSHORTTIME = 0x79,
                   LOCALE_STIMEFORMAT = 0x1003, LOCALE_IFIRSTDAYOFWEEK = 0x100C, LOCALE_IFIRSTWEEKOFYEAR = 0x100D;
// Day names count from Monday (LOCALE_SDAYNAME1 .. +6), the first day of the
// week likewise (0 = Monday); ITIME is 1 for a 24-hour clock, ITLZERO 1 for
// hours with a leading zero. Unknown items answer an empty text.
String GetLocaleInfo(Cardinal lcType);
String GetLocaleInfo(Cardinal lcType, const TFormatSettings& fs);

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

// The one source of wall-clock and monotonic time. Timers, tick counts and
// message times all read it, so tests install a fake and advance it.
class TClock {
 public:
  virtual ~TClock() = default;
  virtual TDateTime Now() const = 0;       // local time
  virtual UInt64 TickCount64() const = 0;  // monotonic milliseconds
};

class TManualClock : public TClock {
 public:
  explicit TManualClock(TDateTime now = 0, UInt64 ticks = 0) : fNow(now), fTicks(ticks) {}
  TDateTime Now() const override { return fNow; }
  UInt64 TickCount64() const override { return fTicks; }
  void SetNow(TDateTime now) { fNow = now; }
  // Moves both the wall clock and the tick count forward.
  void Advance(UInt64 ms) {
    fTicks += ms;
    fNow += static_cast<double>(ms) / MSecsPerDay;
  }

 private:
  TDateTime fNow;
  UInt64 fTicks;
};

TClock& Clock();
// Installs a clock (nullptr restores the system clock); the caller keeps ownership.
void SetClock(TClock* clock);
TDateTime Now();
TDateTime Date();
TDateTime Time();
Cardinal GetTickCount();  // wraps after 49.7 days, as the platform's does
UInt64 GetTickCount64();

// ---------------------------------------------------------------------------
// System facts and files
// ---------------------------------------------------------------------------

String ExtractFilePath(std::string_view fileName);  // with the trailing separator
String ExtractFileDir(std::string_view fileName);   // without it
String ExtractFileName(std::string_view fileName);
String ExtractFileExt(std::string_view fileName);   // with the dot
String ChangeFileExt(std::string_view fileName, std::string_view ext);
String IncludeTrailingPathDelimiter(std::string_view path);
String ExcludeTrailingPathDelimiter(std::string_view path);
bool FileExists(std::string_view fileName);  // a regular file
bool DirectoryExists(std::string_view dir);
bool DeleteFile(std::string_view fileName);
bool RenameFile(std::string_view oldName, std::string_view newName);
bool ForceDirectories(std::string_view dir);
String GetCurrentDir();
String GetEnvironmentVariable(std::string_view name);
String ParamStr0();  // the executable's full path
Cardinal GetCurrentProcessId();
Cardinal GetCurrentThreadId();  // the system's id of the calling thread
// Suspends the calling thread for at least the given milliseconds of real time.
void Sleep(Cardinal milliseconds);

// The user's documents folder: XDG_DOCUMENTS_DIR from the environment or from
// the user's folder list ($XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/.config/user-dirs.dirs), else "Documents" in the home folder; without a
// trailing delimiter. Empty when no home folder is known.
String GetDocumentsFolder();

// The local time zone as the platform describes it, in minutes, positive west
// of UTC: UTC = local time + Bias (+ DaylightBias while daylight saving time
// holds). Central Europe: Bias -60, DaylightBias -60.
struct TTimeZoneInformation {
  Integer Bias = 0;
  Integer StandardBias = 0;
  Integer DaylightBias = 0;
};
enum : Cardinal { TIME_ZONE_ID_UNKNOWN = 0, TIME_ZONE_ID_STANDARD = 1, TIME_ZONE_ID_DAYLIGHT = 2 };
// Answers whether daylight saving time holds now (TIME_ZONE_ID_UNKNOWN for a
// zone without it).
Cardinal GetTimeZoneInformation(TTimeZoneInformation& info);

// ---------------------------------------------------------------------------
// GUIDs
// ---------------------------------------------------------------------------

struct TGUID {
  Cardinal D1 = 0;
  Word D2 = 0;
  Word D3 = 0;
  std::array<Byte, 8> D4{};
  friend bool operator==(const TGUID&, const TGUID&) = default;
};
// Count bytes from the system's random source; false when it cannot be read.
bool ReadRandomBytes(Byte* Buffer, size_t Count);
// Replaces the random source (nullptr: the system's again), for tests that
// need one that fails or repeats.
using TRandomSource = bool (*)(Byte* Buffer, size_t Count);
void SetRandomSource(TRandomSource Source);
// A new random GUID (version 4) from the random source; false when that
// source cannot be read.
bool CreateGUID(TGUID& guid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal, 38 characters.
String GUIDToString(const TGUID& guid);

// ---------------------------------------------------------------------------
// The system's version
// ---------------------------------------------------------------------------

// This platform answers as the NT line at version 5.1: every branch the
// program makes for "5.1 or later" takes the newer road, none for a 9x system.
constexpr Cardinal VER_PLATFORM_WIN32s = 0, VER_PLATFORM_WIN32_WINDOWS = 1, VER_PLATFORM_WIN32_NT = 2;
constexpr Integer Win32Platform = VER_PLATFORM_WIN32_NT;
constexpr Integer Win32MajorVersion = 5;
constexpr Integer Win32MinorVersion = 1;
constexpr Integer Win32BuildNumber = 2600;
struct TOSVersionInfo {
  Cardinal dwOSVersionInfoSize = sizeof(TOSVersionInfo);
  Cardinal dwMajorVersion = 0;
  Cardinal dwMinorVersion = 0;
  Cardinal dwBuildNumber = 0;
  Cardinal dwPlatformId = 0;
  String szCSDVersion;
};
bool GetVersionEx(TOSVersionInfo& info);
// The running system is at least major.minor.
bool CheckWin32Version(Integer major, Integer minor = 0);
bool IsWin32VersionAtLeast(Integer major, Integer minor);
