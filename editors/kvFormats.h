// The format controller: the one place where the editors learn the user's
// locale formats. It tokenizes the short date and long time formats into
// format items and derives the standard and regular-expression date masks, the
// display formats of masked date editing, the currency display format and the
// first day of the week; while anyone listens it keeps a hidden window and
// tells its listeners when the locale or the system time changes.
#pragma once

#include <vector>

#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

enum TkvDateTimeFormatItemKind : Byte {
  dtikString, dtikYear, dtikMonth, dtikDay, dtikHour, dtikMin, dtikSec, dtikMSec, dtikTimeSuffix,
  dtikDateSeparator, dtikTimeSeparator
};
constexpr int kvDateTimeFormatItemKindCount = dtikTimeSeparator + 1;

// Kind and text: the literal characters; "YY" or "YYYY"; one to four M or D;
// the hour letters behind "12" or "24" («24HH», «12H»); one or two N or S; one
// to three Z; the designator as written ("AM/PM", "A/P") or "AMPM"; nothing
// for the separators.
struct TkvDateTimeFormatItem {
  Byte Kind = dtikString;
  String Data;
  bool operator==(const TkvDateTimeFormatItem&) const = default;
};

struct TkvDateTimeFormatInfo {
  bool DefinedItems[kvDateTimeFormatItemKindCount] = {};
  Byte Spare = 0;
  std::vector<TkvDateTimeFormatItem> Items;
};

enum TkvStandardMaskPurpose : Byte { smpDate, smpTime, smpDateTime };

// Reads a format of the platform's date-time format language into an info; a
// format with an era letter gives an empty info.
void GetDateTimeFormatInfo(const String& AFormat, TkvDateTimeFormatInfo& AInfo);
// Characters an item takes in a masked text, and their sum over an info.
int FormatItemLength(const TkvDateTimeFormatItem& AItem);
int FormatInfoLength(const TkvDateTimeFormatInfo& AInfo);
// The item at a 1-based position of a masked text: kind, start, length and,
// for a designator, its variant (0 "A/P", 1 "AM/PM", 2 the locale's texts).
struct TkvFormatItemPosition {
  Byte Kind = dtikString;
  int Start = 0;
  int Length = 0;
  int Variant = 0;
};
bool FindFormatItemAt(const TkvDateTimeFormatInfo& AInfo, int APosition, TkvFormatItemPosition& AResult);

String BuildStandardMask(const TkvDateTimeFormatInfo& AInfo, TkvStandardMaskPurpose APurpose);
String BuildRegExprMask(const TkvDateTimeFormatInfo& AInfo);
String BuildMaskedEditFormat(const TkvDateTimeFormatInfo& AInfo);
// The locale's currency display format: positive section, ";", negative section.
String BuildCurrencyFormat();

// Told when the locale's formats changed (after the controller re-derived them).
class IkvFormatControllerListener {
 public:
  virtual ~IkvFormatControllerListener() = default;
  virtual void FormatChanged() = 0;
};

// A listener that also wants to hear of a change of the system time.
class IkvFormatControllerListener2 {
 public:
  virtual ~IkvFormatControllerListener2() = default;
  virtual void TimeChanged() = 0;
};

class TkvFormatController : public TObject {
  DECLARE_CLASS(TkvFormatController, TObject)
 public:
  TkvFormatController();
  ~TkvFormatController() override;

  virtual void HandleSettingChange(TMessage& Message);
  // A listener is added once; the first one makes the hidden window, the last
  // one removed releases it.
  virtual void AddListener(IkvFormatControllerListener* AListener);
  virtual void RemoveListener(IkvFormatControllerListener* AListener);

  // Re-derives every value from the current format settings.
  void UpdateFormats();

  const String& CurrencyFormat() const { return fCurrencyFormat; }
  const String& DateEditFormat() const { return fDateEditFormat; }
  const String& DateEditMask() const { return fDateEditMask; }
  const TkvDateTimeFormatInfo& DateFormatInfo() const { return fDateFormatInfo; }
  const TkvDateTimeFormatInfo& DateTimeFormatInfo() const { return fDateTimeFormatInfo; }
  const TkvDateTimeFormatInfo& TimeFormatInfo() const { return fTimeFormatInfo; }
  Byte FirstWeekOfYear() const { return fFirstWeekOfYear; }
  const String& MaskedDateEditFormat() const { return fMaskedDateEditFormat; }
  const String& MaskedDateTimeEditFormat() const { return fMaskedDateTimeEditFormat; }
  const String& RegExprDateEditMask() const { return fRegExprDateEditMask; }
  const String& RegExprDateTimeEditMask() const { return fRegExprDateTimeEditMask; }
  const String& StandardDateEditMask() const { return fStandardDateEditMask; }
  const String& StandardDateTimeEditMask() const { return fStandardDateTimeEditMask; }
  // 0 = Sunday .. 6 = Saturday.
  Byte StartOfWeek() const { return fStartOfWeek; }
  bool UsePlatformLibraryFormats() const { return fUsePlatformLibraryFormats; }
  int ListenerCount() const { return static_cast<int>(fListeners.size()); }
  HWND WindowHandle() const { return fWindow; }

 private:
  void UpdateDateMasks();
  void WndProc(TMessage& Message);

  String fCurrencyFormat;
  String fDateEditFormat;
  String fDateEditMask;
  TkvDateTimeFormatInfo fDateFormatInfo;
  TkvDateTimeFormatInfo fDateTimeFormatInfo;
  Byte fFirstWeekOfYear = 0;  // 0: follow the locale
  std::vector<IkvFormatControllerListener*> fListeners;
  String fMaskedDateEditFormat;
  String fMaskedDateTimeEditFormat;
  String fRegExprDateEditMask;
  String fRegExprDateTimeEditMask;
  String fStandardDateEditMask;
  String fStandardDateTimeEditMask;
  Byte fStartOfWeek = 0;
  TkvDateTimeFormatInfo fTimeFormatInfo;
  bool fUsePlatformLibraryFormats = false;
  HWND fWindow = nullptr;
};

// The process's one controller, made (and computed) on first use.
TkvFormatController& FormatController();
// The controller when there is one (none after the unit's shut-down); a listener that
// goes late leaves it alone then.
TkvFormatController* FindFormatController();
void kvFormatsFinalization();
