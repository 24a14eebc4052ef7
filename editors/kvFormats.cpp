// The format controller: format items, the masks and display formats derived
// from them, the currency format and the listeners' window.
#include "editors/kvFormats.h"

#include <algorithm>
#include <memory>

#include "data/kvDataUtils.h"
#include "editors/kvDateUtils.h"
#include "platform/gui/Forms.h"

IMPLEMENT_CLASS(TkvFormatController)

// Format items ----------------------------------------------------------------------

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

bool StartsNoCase(std::string_view s, size_t pos, std::string_view word) {
  if (pos + word.size() > s.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (Upper(s[pos + i]) != word[i]) return false;
  return true;
}

class TFormatReader {
 public:
  explicit TFormatReader(TkvDateTimeFormatInfo& AInfo) : fInfo(AInfo) {}

  void Read(const String& AFormat, int ALevel) {
    if (ALevel > 1) return;  // expansions nest one level only
    const TFormatSettings& fs = FormatSettings();
    const std::string_view f = AFormat;
    size_t i = 0;
    while (i < f.size()) {
      const char c = f[i];
      const char u = Upper(c);
      if (c == '"' || c == '\'') {
        const size_t close = f.find(c, i + 1);
        const size_t end = close == std::string_view::npos ? f.size() : close;
        Literal(f.substr(i + 1, end - i - 1));
        i = close == std::string_view::npos ? f.size() : close + 1;
        continue;
      }
      if (c == '/') {
        Add(dtikDateSeparator, String(), ALevel);
        ++i;
        continue;
      }
      if (c == ':') {
        Add(dtikTimeSeparator, String(), ALevel);
        ++i;
        continue;
      }
      if (StartsNoCase(f, i, "AM/PM")) {
        Designator(String(f.substr(i, 5)), ALevel);
        i += 5;
        continue;
      }
      if (StartsNoCase(f, i, "A/P")) {
        Designator(String(f.substr(i, 3)), ALevel);
        i += 3;
        continue;
      }
      if (StartsNoCase(f, i, "AMPM")) {
        Designator("AMPM", ALevel);
        i += 4;
        continue;
      }
      if (StartsNoCase(f, i, "AAAA")) {
        Add(dtikDay, "DDDD", ALevel);
        i += 4;
        continue;
      }
      if (StartsNoCase(f, i, "AAA")) {
        Add(dtikDay, "DDD", ALevel);
        i += 3;
        continue;
      }
      const size_t run = Run(f, i);
      switch (u) {
        case 'C':
          Read(fs.ShortDateFormat, ALevel + 1);
          if (ALevel + 1 <= 1) Literal(" ");
          Read(fs.LongTimeFormat, ALevel + 1);
          i += 1;
          continue;
        case 'D':
          if (run <= 4) Add(dtikDay, String(run, 'D'), ALevel);
          else Read(run == 5 ? fs.ShortDateFormat : fs.LongDateFormat, ALevel + 1);
          i += run;
          continue;
        case 'E': case 'Y':
          Add(dtikYear, run > 2 ? "YYYY" : "YY", ALevel);
          i += run;
          continue;
        case 'H':
          Add(dtikHour, String(std::min<size_t>(run, 2), 'H'), ALevel);
          fHourLevel = ALevel;
          fAfterHour = true;
          i += run;
          continue;
        case 'N':
          Add(dtikMin, String(std::min<size_t>(run, 2), 'N'), ALevel);
          i += run;
          continue;
        case 'M':
          if (fAfterHour) Add(dtikMin, String(std::min<size_t>(run, 2), 'N'), ALevel);
          else Add(dtikMonth, String(std::min<size_t>(run, 4), 'M'), ALevel);
          i += run;
          continue;
        case 'S':
          Add(dtikSec, String(std::min<size_t>(run, 2), 'S'), ALevel);
          i += run;
          continue;
        case 'Z':
          Add(dtikMSec, String(std::min<size_t>(run, 3), 'Z'), ALevel);
          i += run;
          continue;
        case 'T':
          Read(run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, ALevel + 1);
          i += run;
          continue;
        case 'G':
          fUnusable = true;
          i += run;
          continue;
        default: {
          // Any other character is literal text (a multi-byte character whole).
          const size_t size = std::max<size_t>(Utf8CharSize(f, i), 1);
          Literal(f.substr(i, size));
          i += size;
        }
      }
    }
  }

  void Finish() {
    if (fUnusable) {
      fInfo = TkvDateTimeFormatInfo();
      return;
    }
    auto& items = fInfo.Items;
    auto hour = std::find_if(items.begin(), items.end(), [](const auto& it) { return it.Kind == dtikHour; });
    if (hour != items.end()) {
      const bool twelve = std::find(fDesignatorLevels.begin(), fDesignatorLevels.end(), fHourLevel) !=
                          fDesignatorLevels.end();
      hour->Data = (twelve ? "12" : "24") + hour->Data;
    } else {
      std::erase_if(items, [](const auto& it) { return it.Kind == dtikTimeSuffix; });
      fInfo.DefinedItems[dtikTimeSuffix] = false;
    }
  }

 private:
  static size_t Run(std::string_view f, size_t i) {
    size_t n = 1;
    while (i + n < f.size() && Upper(f[i + n]) == Upper(f[i])) ++n;
    return n;
  }

  void Literal(std::string_view AText) {
    if (AText.empty()) return;
    auto& items = fInfo.Items;
    if (!items.empty() && items.back().Kind == dtikString && fLastWasLiteral) items.back().Data += AText;
    else items.push_back({dtikString, String(AText)});
    fInfo.DefinedItems[dtikString] = true;
    fLastWasLiteral = true;
  }

  void Designator(const String& AText, int ALevel) {
    fDesignatorLevels.push_back(ALevel);
    Add(dtikTimeSuffix, AText, ALevel);
  }

  void Add(Byte AKind, const String& AData, int) {
    fLastWasLiteral = false;
    if (AKind != dtikHour && AKind != dtikDateSeparator && AKind != dtikTimeSeparator) fAfterHour = false;
    const bool once = AKind != dtikDateSeparator && AKind != dtikTimeSeparator;
    if (once && fInfo.DefinedItems[AKind]) return;
    fInfo.DefinedItems[AKind] = true;
    fInfo.Items.push_back({AKind, AData});
  }

  TkvDateTimeFormatInfo& fInfo;
  bool fUnusable = false;
  bool fAfterHour = false;
  bool fLastWasLiteral = false;
  int fHourLevel = -1;
  std::vector<int> fDesignatorLevels;
};

String UpperAscii(const String& s) {
  String r = s;
  for (char& c : r) c = Upper(c);
  return r;
}

int LongerAmPmLength() {
  const TFormatSettings& fs = FormatSettings();
  return static_cast<int>(std::max(Utf8Length(fs.TimeAMString), Utf8Length(fs.TimePMString)));
}

}  // namespace

void GetDateTimeFormatInfo(const String& AFormat, TkvDateTimeFormatInfo& AInfo) {
  AInfo = TkvDateTimeFormatInfo();
  TFormatReader reader(AInfo);
  reader.Read(AFormat.empty() ? String("C") : AFormat, 0);
  reader.Finish();
}

int FormatItemLength(const TkvDateTimeFormatItem& AItem) {
  switch (AItem.Kind) {
    case dtikString: return static_cast<int>(Utf8Length(AItem.Data));
    case dtikYear: return AItem.Data == "YY" ? 2 : 4;
    case dtikMonth: case dtikDay: return AItem.Data.size() > 2 ? 3 : 2;
    case dtikHour: case dtikMin: case dtikSec: return 2;
    case dtikTimeSuffix: {
      const String d = UpperAscii(AItem.Data);
      if (d == "A/P") return 1;
      if (d == "AM/PM") return 2;
      return LongerAmPmLength();
    }
    case dtikDateSeparator: case dtikTimeSeparator: return 1;
    default: return 0;
  }
}

int FormatInfoLength(const TkvDateTimeFormatInfo& AInfo) {
  int n = 0;
  for (const auto& item : AInfo.Items) n += FormatItemLength(item);
  return n;
}

bool FindFormatItemAt(const TkvDateTimeFormatInfo& AInfo, int APosition, TkvFormatItemPosition& AResult) {
  if (APosition < 1) return false;
  int start = 1;
  for (const auto& item : AInfo.Items) {
    const int length = FormatItemLength(item);
    if (start + length > APosition) {
      AResult.Kind = item.Kind;
      AResult.Start = start;
      AResult.Length = length;
      AResult.Variant = 0;
      if (item.Kind == dtikTimeSuffix) {
        const String d = UpperAscii(item.Data);
        AResult.Variant = d == "A/P" ? 0 : d == "AM/PM" ? 1 : 2;
      }
      return true;
    }
    start += length;
  }
  return false;
}

// Masks and formats -------------------------------------------------------------------

String BuildStandardMask(const TkvDateTimeFormatInfo& AInfo, TkvStandardMaskPurpose APurpose) {
  if (AInfo.Items.empty()) return String();
  const bool time = APurpose == smpTime;
  String result = time ? "" : "!";
  for (const auto& item : AInfo.Items) {
    switch (item.Kind) {
      case dtikString:
        for (char32_t c : Utf8ToUtf32(item.Data)) result += "\\" + Utf8Char(c);
        break;
      case dtikYear: result += item.Data == "YY" ? "99" : "9999"; break;
      case dtikMonth: case dtikDay: result += item.Data.size() > 2 ? "lll" : "99"; break;
      case dtikHour: case dtikMin: case dtikSec: result += time ? "00" : "99"; break;
      case dtikTimeSuffix: {
        const String d = UpperAscii(item.Data);
        result += d == "A/P" ? String("c") : d == "AM/PM" ? String("cc") : String(LongerAmPmLength(), 'c');
        break;
      }
      case dtikDateSeparator: result += "/"; break;
      case dtikTimeSeparator: result += ":"; break;
      default: break;
    }
  }
  return result + (time ? ";1;0" : ";1; ");
}

namespace {

// A separator of the locale in a regular-expression mask.
String SeparatorMask(char ACh) {
  if (ACh == 0) return String();
  if (ACh == ' ') return "' '";
  const bool plain = (ACh >= 'a' && ACh <= 'z') || (ACh >= 'A' && ACh <= 'Z') || (ACh >= '0' && ACh <= '9') ||
                     static_cast<unsigned char>(ACh) >= 0x80;
  // An escaped letter or digit would be a class or a reference: quote those.
  return plain ? QuoteForRegExpr(String(1, ACh)) : "\\" + String(1, ACh);
}

}  // namespace

String BuildRegExprMask(const TkvDateTimeFormatInfo& AInfo) {
  const TFormatSettings& fs = FormatSettings();
  String result;
  for (const auto& item : AInfo.Items) {
    switch (item.Kind) {
      case dtikString: result += QuoteForRegExpr(item.Data); break;
      case dtikYear: result += item.Data == "YY" ? "\\d\\d" : "\\d\\d\\d\\d"; break;
      case dtikMonth: {
        // A locale may leave a month without a name: an empty alternative would
        // make the mask uncompilable, so only the names there are are offered.
        const String* names = item.Data == "MMMM" ? fs.LongMonthNames : fs.ShortMonthNames;
        String named;
        for (int i = 0; i < 12; ++i)
          if (!names[i].empty()) named += (named.empty() ? "" : "|") + QuoteForRegExpr(names[i]);
        result += "((0?[1-9]|1[012])" + (named.empty() ? String() : "|(" + named + ")") + ")";
        break;
      }
      case dtikDay: result += "([012]?[1-9]|[123]0|31)"; break;
      case dtikHour:
        result += item.Data.starts_with("12") ? "(0?[1-9]|1[012])" : "([01]?\\d|2[0-3])";
        break;
      case dtikMin: case dtikSec: result += "[0-5]?\\d"; break;
      case dtikTimeSuffix: {
        const String d = UpperAscii(item.Data);
        if (d == "A/P") {
          result += "(A|P)?";
        } else if (d == "AM/PM") {
          result += "(AM|PM)?";
        } else if (!fs.TimeAMString.empty() || !fs.TimePMString.empty()) {
          String texts;
          for (const String& t : {fs.TimeAMString, fs.TimePMString})
            if (!t.empty()) texts += (texts.empty() ? "" : "|") + QuoteForRegExpr(t);
          result += "(" + texts + ")?";
        }
        break;
      }
      case dtikDateSeparator: result += SeparatorMask(fs.DateSeparator); break;
      case dtikTimeSeparator: result += SeparatorMask(fs.TimeSeparator); break;
      default: break;
    }
  }
  return result;
}

String BuildMaskedEditFormat(const TkvDateTimeFormatInfo& AInfo) {
  String result;
  for (const auto& item : AInfo.Items) {
    switch (item.Kind) {
      case dtikString:
        // A literal holding an apostrophe goes between double quotes.
        if (item.Data.find('\'') != String::npos && item.Data.find('"') == String::npos)
          result += "\"" + item.Data + "\"";
        else
          result += "'" + item.Data + "'";
        break;
      case dtikYear: result += item.Data == "YY" ? "yy" : "yyyy"; break;
      case dtikMonth: result += item.Data.size() > 2 ? "mmm" : "mm"; break;
      case dtikDay: result += item.Data.size() > 2 ? "ddd" : "dd"; break;
      case dtikHour: result += "hh"; break;
      case dtikMin: result += "nn"; break;
      case dtikSec: result += "ss"; break;
      case dtikTimeSuffix: result += AnsiLowerCase(item.Data); break;
      case dtikDateSeparator: result += "/"; break;
      case dtikTimeSeparator: result += ":"; break;
      default: break;
    }
  }
  return result;
}

String BuildCurrencyFormat() {
  const TFormatSettings& fs = FormatSettings();
  const String number = ",0." + String(fs.CurrencyDecimals, '0');
  String symbol;
  for (char c : fs.CurrencyString) {
    if (c == ',' || c == '.') symbol += String("'") + c + "'";
    else symbol += c;
  }
  // The sixteen negative patterns: '$' the symbol, 'n' the number.
  static const char* const kNegative[16] = {"($n)", "-$n", "$-n", "$n-", "(n$)", "-n$", "n-$", "n$-",
                                            "-n $", "-$ n", "n $-", "$ n-", "$ -n", "n- $", "($ n)", "(n $)"};
  String pattern = kNegative[fs.NegCurrFormat < 16 ? fs.NegCurrFormat : 0];
  if (symbol.empty()) {
    // Without a symbol the blank beside it goes too, as in the positive section.
    for (const char* gap : {"$ ", " $"})
      if (auto at = pattern.find(gap); at != String::npos) pattern.erase(at, 2);
  }
  String negative;
  for (char c : pattern) {
    if (c == '$') negative += symbol;
    else if (c == 'n') negative += number;
    else negative += c;
  }
  return CurrencyDisplayFormat() + ";" + negative;
}

// The controller ----------------------------------------------------------------------

namespace {
TkvFormatController* gFormatController = nullptr;
}  // namespace

TkvFormatController::TkvFormatController() { UpdateFormats(); }

TkvFormatController::~TkvFormatController() {
  fListeners.clear();
  if (fWindow) DeallocateHWnd(fWindow);
  if (gFormatController == this) gFormatController = nullptr;
}

void TkvFormatController::UpdateFormats() {
  if (!gFormatController) gFormatController = this;
  fCurrencyFormat = BuildCurrencyFormat();
  fStartOfWeek = static_cast<Byte>(FirstDayOfWeekFromLocale());
  UpdateDateMasks();
  // Single day and month letters doubled: «d/M/yyyy» edits as «dd/MM/yyyy».
  // The platform's formats write the month in either case; quoted text stays.
  const String& f = FormatSettings().ShortDateFormat;
  fDateEditFormat.clear();
  char quote = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    fDateEditFormat += c;
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    const char u = Upper(c);
    const bool single = (u == 'D' || u == 'M') && (i == 0 || Upper(f[i - 1]) != u) &&
                        (i + 1 >= f.size() || Upper(f[i + 1]) != u);
    if (single) fDateEditFormat += c;
  }
}

void TkvFormatController::UpdateDateMasks() {
  const TFormatSettings& fs = FormatSettings();
  GetDateTimeFormatInfo(fs.ShortDateFormat, fDateFormatInfo);
  GetDateTimeFormatInfo(fs.LongTimeFormat, fTimeFormatInfo);
  GetDateTimeFormatInfo(fs.ShortDateFormat + " " + fs.LongTimeFormat, fDateTimeFormatInfo);
  fDateEditMask = BuildStandardMask(fDateFormatInfo, smpDate);
  fStandardDateEditMask = fDateEditMask;
  fStandardDateTimeEditMask = BuildStandardMask(fDateTimeFormatInfo, smpDateTime);
  // A format the controller cannot read gives no mask at all (not one of
  // keywords only).
  const String date = BuildRegExprMask(fDateFormatInfo);
  fRegExprDateEditMask = date.empty() ? String() : AddSmartInputToMask(date, false);
  if (date.empty()) {
    fRegExprDateTimeEditMask.clear();
  } else {
    const String time = BuildRegExprMask(fTimeFormatInfo);
    const String dateTime = time.empty() ? date : date + "' '(" + time + ")?";
    fRegExprDateTimeEditMask = AddSmartInputToMask(dateTime, true);
  }
  fMaskedDateEditFormat = BuildMaskedEditFormat(fDateFormatInfo);
  fMaskedDateTimeEditFormat = BuildMaskedEditFormat(fDateTimeFormatInfo);
}

void TkvFormatController::AddListener(IkvFormatControllerListener* AListener) {
  if (!AListener || std::find(fListeners.begin(), fListeners.end(), AListener) != fListeners.end()) return;
  fListeners.push_back(AListener);
  if (!fWindow) fWindow = AllocateHWnd(TWndMethod(this, &TkvFormatController::WndProc));
}

void TkvFormatController::RemoveListener(IkvFormatControllerListener* AListener) {
  std::erase(fListeners, AListener);
  if (fListeners.empty() && fWindow) {
    DeallocateHWnd(fWindow);
    fWindow = nullptr;
  }
}

void TkvFormatController::WndProc(TMessage& Message) {
  try {
    HandleSettingChange(Message);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

namespace {
// The listeners of the moment: one that removes itself (or another) while it
// is told is not told again, and none is skipped.
template <class F>
void TellListeners(const std::vector<IkvFormatControllerListener*>& AListeners,
                   const std::vector<IkvFormatControllerListener*>& ALive, F&& ATell) {
  const auto snapshot = AListeners;
  for (IkvFormatControllerListener* l : snapshot)
    if (std::find(ALive.begin(), ALive.end(), l) != ALive.end()) ATell(l);
}
}  // namespace

void TkvFormatController::HandleSettingChange(TMessage& Message) {
  if (Message.Msg == WM_WININICHANGE) {
    const char* section = reinterpret_cast<const char*>(Message.LParam);
    if (Message.WParam == 0 && section && AnsiSameText(section, "intl") && Application &&
        Application->UpdateFormatSettings()) {
      SetFormatSettings(FormatSettingsFromLocale());
      UpdateFormats();
      TellListeners(fListeners, fListeners, [](IkvFormatControllerListener* l) { l->FormatChanged(); });
    }
    Message.Result = 0;
    return;
  }
  if (Message.Msg == WM_TIMECHANGE) {
    TellListeners(fListeners, fListeners, [](IkvFormatControllerListener* l) {
      if (auto* timeListener = dynamic_cast<IkvFormatControllerListener2*>(l)) timeListener->TimeChanged();
    });
    Message.Result = 0;
    return;
  }
  Message.Result = DefWindowProc(fWindow, Message.Msg, Message.WParam, Message.LParam);
}

TkvFormatController& FormatController() {
  if (!gFormatController) new TkvFormatController();  // it makes itself the global one
  return *gFormatController;
}

TkvFormatController* FindFormatController() { return gFormatController; }

void kvFormatsFinalization() { delete gFormatController; }
