// The time editor: a time of day in a masked text ("hh:nn:ss", "hh:nn" or
// "hh", with or without the locale's AM/PM text) with spin buttons. Its
// numeric value is the number of seconds since midnight; its edit value is a
// date-time whose date part survives while the time is edited. Typed digits
// are corrected within their item so that it stays a valid number. Its
// settings, the control, the typing rule the date editor shares, the filter
// helper and the unit's registration.
#pragma once

#include "editors/more/kvSpinEdit.h"

enum class TkvTimeEditTimeFormat : Byte { tfHourMinSec, tfHourMin, tfHour };

// Items of a time text, and where and how one lies in it. Positions count
// characters from 1.
enum class TkvTimeEditItemKind : Byte { tikHour, tikMinute, tikSecond, tikAmPm };

struct TkvTimeEditItem {
  TkvTimeEditItemKind Kind = TkvTimeEditItemKind::tikHour;
  Integer Start = 1;
  Integer Length = 2;
  // 0 "A" and "P", 1 "AM" and "PM", 2 the locale's texts.
  Byte AmPmStyle = 2;
  bool Use24HourFormat = true;
};

// The AM and PM texts of a style.
void kvGetAmPmTexts(Byte AStyle, String& AAm, String& APm);

// The typing rule of a time item for the key typed at APosition (from 1) of
// AText. True: the key (perhaps changed) is typed there as usual, a key of 0
// refused with the mask's refusal. False: the rule handled the key itself,
// AText and ACaret (0-based) are what the editor now shows.
bool kvCheckTimeItemKey(std::u32string& AText, Integer& ACaret, WideChar& AKey, Integer APosition,
                        const TkvTimeEditItem& AItem);
// The typing rule applied to a masked editor's text and caret: the answer of
// its IsMaskCharAccepted for a key typed into the time item.
bool kvTypeTimeItemKey(TkvCustomMaskEdit* AEdit, WideChar& AKey, Integer APosition, const TkvTimeEditItem& AItem);

// The display format and edit mask of a time format.
String kvTimeEditDisplayFormat(TkvTimeEditTimeFormat AFormat, bool AUse24HourFormat);
String kvTimeEditMask(TkvTimeEditTimeFormat AFormat, bool AUse24HourFormat);
// The 12-hour masks follow the locale's PM text.
void RebuildTimeEditMasks();

// An empty time shows as zeros; the AM/PM item has no blank.
class TkvTimeEditMaskMode : public TkvMaskEditStandardMode {
  DECLARE_CLASS(TkvTimeEditMaskMode, TkvMaskEditStandardMode)
 public:
  using TkvMaskEditStandardMode::TkvMaskEditStandardMode;
  char32_t GetBlankChar(Integer APosition) override;
};

class TkvCustomTimeEditProperties : public TkvCustomSpinEditProperties {
  DECLARE_CLASS(TkvCustomTimeEditProperties, TkvCustomSpinEditProperties)
 public:
  explicit TkvCustomTimeEditProperties(TPersistent* AOwner);
  void Assign(const TPersistent* Source) override;

  // The item at a position (from 1).
  TkvTimeEditItemKind GetTimeItemKindAt(Integer APosition);
  virtual void GetTimeItemAt(Integer APosition, TkvTimeEditItem& AItem);
  virtual Integer GetTimeItemLength() { return 2; }
  virtual Integer GetTimeItemStart(TkvTimeEditItemKind AKind);
  virtual Byte GetAmPmStyle() { return 2; }
  // Characters of the digits part: 8, 5 or 2.
  Integer DigitsLength() const;
  String DisplayTimeFormat() const { return kvTimeEditDisplayFormat(fTimeFormat, fUse24HourFormat); }
  // The time in the table's display format, trailing blanks removed.
  String FormatTime(TDateTime ATime) const;
  void UpdateEditMask();

  bool AutoCorrectHours() const { return fAutoCorrectHours; }
  void SetAutoCorrectHours(bool Value) { fAutoCorrectHours = Value; }
  bool ShowDate() const { return fShowDate; }
  void SetShowDate(bool Value);
  TkvTimeEditTimeFormat TimeFormat() const { return fTimeFormat; }
  void SetTimeFormat(TkvTimeEditTimeFormat Value);
  bool Use24HourFormat() const { return fUse24HourFormat; }
  void SetUse24HourFormat(bool Value);
  bool UseTimeFormatWhenUnfocused() const { return fUseTimeFormatWhenUnfocused; }
  void SetUseTimeFormatWhenUnfocused(bool Value);

  Cardinal GetDisplayFormatOptions() override { return 3; }
  TClass GetContainerClass() const override;
  bool IsEditValueValid(Variant& AValue, bool AEditing) override;
  using TkvCustomSpinEditProperties::IsEditValueValid;
  // An unreadable text shows as no time; a value of another kind raises
  // "Could not convert to time".
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            IkvEditValidationHost* AEditor) override;
  bool UsesDisplayFormat(bool AFocused) override;
  void FormatChanged() override;
  Variant GetEmptyDisplayValue() override { return Variant(FormatTime(0)); }
  // A value that is no time, or that the conversion refuses, shows as no text.
  bool ShowsRefusedValueAsText() override { return false; }
  bool IsEditValueNumeric() override { return false; }
  bool IsDisplayValueValid(Variant& AValue, bool AEditing) override;
  TkvMaskEditModeClass GetModeClass(TkvEditMaskKind AKind) const override;
  bool HasLimitedRange() override { return false; }
  bool ValidatesNumberText() override { return false; }
  bool KeepsSelectionOnSpin() override { return true; }
  bool PublishesProperty(const String& AName) const override;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fAutoCorrectHours = true;
  bool fShowDate = false;
  TkvTimeEditTimeFormat fTimeFormat = TkvTimeEditTimeFormat::tfHourMinSec;
  bool fUse24HourFormat = true;
  bool fUseTimeFormatWhenUnfocused = true;
};

class TkvTimeEditProperties : public TkvCustomTimeEditProperties {
  DECLARE_CLASS(TkvTimeEditProperties, TkvCustomTimeEditProperties)
 public:
  explicit TkvTimeEditProperties(TPersistent* AOwner) : TkvCustomTimeEditProperties(AOwner) {}
};

class TkvCustomTimeEdit : public TkvCustomSpinEdit {
  DECLARE_CLASS(TkvCustomTimeEdit, TkvCustomSpinEdit)
 public:
  explicit TkvCustomTimeEdit(TComponent* AOwner, bool AIsInplace = false);

  TkvCustomTimeEditProperties* ActiveTimeProperties() const {
    return static_cast<TkvCustomTimeEditProperties*>(ActiveProperties());
  }
  // The whole days of the edit value.
  Double DatePart() const { return fDatePart; }
  // The time of day; focused as typed, else of the edit value.
  TDateTime Time();
  // The edit value becomes the time on the kept date.
  void SetTime(TDateTime Value);
  // Clearing keeps the date and sets the time to midnight.
  void Clear() override { SetTime(0); }
  // The item the caret stands in.
  void GetCaretItem(TkvTimeEditItem& AItem);

  Variant GetIncrement(Integer AButton) override;
  // Seconds since midnight, read from the text.
  Variant GetValue() override;
  void GetValueText(const Variant& AValue, String& AText) override;
  void SetValue(const Variant& AValue) override;
  bool DoSpin(Integer AButton) override;

  bool IsMaskCharAccepted(WideChar& AChar, Integer APosition) override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditing) override;
  String GetDisplayText() override { return GetInnerEditText(); }
  bool SetDisplayTextFromItem(const String& AText) override { return TrySetDisplayText(AText); }

 protected:
  TkvCustomTimeEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);

  Variant InternalGetEditingValue() override;
  void InternalSetDisplayValue(const Variant& Value) override;
  void InternalSetEditValue(const Variant& Value, bool AValidate) override;
  bool IsValidChar(WideChar AKey) override {
    (void)AKey;
    return true;
  }
  void PropertiesChanged(TObject* Sender) override;

 private:
  void Construct();
  // The text read as a time on no day (0 when unreadable).
  TDateTime TextToTime(const String& AText);
  Double fDatePart = 0;
};

class TkvTimeEdit : public TkvCustomTimeEdit {
  DECLARE_CLASS(TkvTimeEdit, TkvCustomTimeEdit)
 public:
  explicit TkvTimeEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvTimeEditProperties* Properties() const {
    return static_cast<TkvTimeEditProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvTimeEditProperties* Value) { Properties()->Assign(Value); }

 protected:
  // The editor's own properties and the edit value; Time is not stored.
  void DefineProperties(TFiler* Filer) override;
};

// Filter values of time columns start at midnight.
class TkvFilterTimeEditHelperMeta : public TkvFilterSpinEditHelperMeta {
 public:
  using TkvFilterSpinEditHelperMeta::TkvFilterSpinEditHelperMeta;
  TClass GetEditorClass() const override;
  void PrepareEdit(TkvCustomEdit* AEdit, TkvCustomEditProperties* ASourceProperties) const override;
};

class TkvFilterTimeEditHelper : public TkvFilterSpinEditHelper {
  DECLARE_CLASS_META(TkvFilterTimeEditHelper, TkvFilterSpinEditHelper, TkvFilterTimeEditHelperMeta)
};

// The unit's start-up and shut-down: the 12-hour masks kept in step with the
// locale, the time editor in the editor registry and its filter helper.
void kvTimeEditInitialization();
void kvTimeEditFinalization();
