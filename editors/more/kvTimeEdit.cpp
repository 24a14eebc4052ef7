// The time editor: the format table and the 12-hour masks, the items of a
// time text and their typing rule, the settings, the control with its steps
// per item, the filter helper and the registration.
#include "editors/more/kvTimeEdit.h"

#include <array>
#include <cmath>

#include "editors/kvEditConsts.h"
#include "editors/kvFormats.h"
#include "foundation/kvClasses.h"
#include "foundation/kvControls.h"
#include "foundation/kvVariants.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvTimeEditMaskMode)
IMPLEMENT_CLASS(TkvCustomTimeEditProperties)
IMPLEMENT_CLASS(TkvTimeEditProperties)
IMPLEMENT_CLASS(TkvCustomTimeEdit)
IMPLEMENT_CLASS(TkvTimeEdit)
IMPLEMENT_CLASS(TkvFilterTimeEditHelper)

namespace {

constexpr Double kSecondsPerDay = 86400;
// Seconds a step moves in each item: AM/PM, hour, minute, second.
constexpr std::array<Integer, 4> kItemSteps = {43200, 3600, 60, 1};
constexpr std::array<Integer, 3> kDigitsLength = {8, 5, 2};

Integer FormatIndex(TkvTimeEditTimeFormat AFormat) { return static_cast<Integer>(AFormat); }

// The 12-hour masks, rebuilt with the locale.
std::array<String, 3> g12HourMasks = {"00:00:00 LL;1;0", "00:00 LL;1;0", "00 LL;1;0"};

bool SameChar(char32_t A, char32_t B) {
  auto upper = [](char32_t c) { return c < 128 ? static_cast<char32_t>(std::toupper(static_cast<int>(c))) : c; };
  return upper(A) == upper(B);
}

bool EndsWithText(const String& AText, const String& ASuffix) {
  if (ASuffix.empty() || AText.size() < ASuffix.size()) return false;
  return AnsiSameText(std::string_view(AText).substr(AText.size() - ASuffix.size()), ASuffix);
}

Integer DigitsAt(const std::u32string& AText, size_t AIndex) {
  Integer result = 0;
  for (size_t i = AIndex; i < AIndex + 2; ++i) {
    const char32_t c = i < AText.size() ? AText[i] : U'0';
    result = result * 10 + (c >= U'0' && c <= U'9' ? static_cast<Integer>(c - U'0') : 0);
  }
  return result;
}

Double WholeDays(Double AValue) { return static_cast<Double>(Trunc(AValue)); }

// The time on the date: the time goes away from zero with the date's sign.
Double OnDate(Double ADatePart, Double ATime) { return ADatePart + (ADatePart < 0 ? -ATime : ATime); }

class TkvTimeEditFormatListener : public TkvInterfacedPersistent, public IkvFormatControllerListener {
 public:
  TkvTimeEditFormatListener() : TkvInterfacedPersistent(nullptr) {
    RebuildTimeEditMasks();
    FormatController().AddListener(this);
  }
  ~TkvTimeEditFormatListener() override {
    if (TkvFormatController* controller = FindFormatController()) controller->RemoveListener(this);
  }
  void FormatChanged() override { RebuildTimeEditMasks(); }
};

std::unique_ptr<TkvTimeEditFormatListener> gFormatListener;

}  // namespace

// ---------------------------------------------------------------------------
// Format table, items and the typing rule
// ---------------------------------------------------------------------------

String kvTimeEditDisplayFormat(TkvTimeEditTimeFormat AFormat, bool AUse24HourFormat) {
  static const char* const k24[] = {"hh:nn:ss", "hh:nn", "hh"};
  static const char* const k12[] = {"hh:nn:ss ampm", "hh:nn ampm", "hh ampm"};
  return AUse24HourFormat ? k24[FormatIndex(AFormat)] : k12[FormatIndex(AFormat)];
}

String kvTimeEditMask(TkvTimeEditTimeFormat AFormat, bool AUse24HourFormat) {
  static const char* const k24[] = {"00:00:00;1;0", "00:00;1;0", "00;1;0"};
  return AUse24HourFormat ? String(k24[FormatIndex(AFormat)]) : g12HourMasks[FormatIndex(AFormat)];
}

void RebuildTimeEditMasks() {
  std::u32string noon = Utf8ToUtf32(FormatDateTime("hh:mm:ss AMPM", 0.5));
  std::u32string suffix;
  for (size_t i = 8; i < noon.size(); ++i) suffix += noon[i] == U' ' ? U' ' : U'c';
  while (!suffix.empty() && suffix.back() == U' ') suffix.pop_back();
  const String tail = Utf32ToUtf8(suffix) + ";1;0";
  g12HourMasks = {String("00:00:00") + tail, String("00:00") + tail, String("00") + tail};
}

void kvGetAmPmTexts(Byte AStyle, String& AAm, String& APm) {
  switch (AStyle) {
    case 0:
      AAm = "A";
      APm = "P";
      break;
    case 1:
      AAm = "AM";
      APm = "PM";
      break;
    default:
      AAm = FormatSettings().TimeAMString;
      APm = FormatSettings().TimePMString;
  }
}

bool kvCheckTimeItemKey(std::u32string& AText, Integer& ACaret, WideChar& AKey, Integer APosition,
                        const TkvTimeEditItem& AItem) {
  const size_t start = static_cast<size_t>(std::max<Integer>(AItem.Start, 1) - 1);
  const size_t index = static_cast<size_t>(std::max<Integer>(APosition - AItem.Start, 0));
  if (AItem.Kind == TkvTimeEditItemKind::tikAmPm) {
    String amText, pmText;
    kvGetAmPmTexts(AItem.AmPmStyle, amText, pmText);
    const std::u32string am = Utf8ToUtf32(amText), pm = Utf8ToUtf32(pmText);
    size_t d = 0;  // 0-based: the first place where the two texts differ
    while (d < am.size() && d < pm.size() && SameChar(am[d], pm[d])) ++d;
    if (index < d) {
      if (!SameChar(AKey, am[index])) {
        AKey = 0;
        return true;
      }
      AKey = static_cast<WideChar>(am[index]);
      return true;
    }
    if (index > d) {
      const size_t at = start + index;
      if (at >= AText.size() || !SameChar(AKey, AText[at])) {
        AKey = 0;
        return true;
      }
      AKey = static_cast<WideChar>(AText[at]);
      return true;
    }
    const std::u32string* chosen = nullptr;
    if (d < am.size() && SameChar(AKey, am[d]))
      chosen = &am;
    else if (d < pm.size() && SameChar(AKey, pm[d]))
      chosen = &pm;
    if (!chosen) {
      AKey = 0;
      return true;
    }
    AText = AText.substr(0, std::min(start, AText.size())) + *chosen;
    ACaret = static_cast<Integer>(start + chosen->size());
    return false;
  }
  if (AKey < '0' || AKey > '9' || start + 1 >= AText.size() + 1) {
    AKey = 0;
    return true;
  }
  while (AText.size() < start + 2) AText += U'0';
  const Integer lo = AItem.Kind == TkvTimeEditItemKind::tikHour && !AItem.Use24HourFormat ? 1 : 0;
  const Integer hi = AItem.Kind == TkvTimeEditItemKind::tikHour ? (AItem.Use24HourFormat ? 23 : 12) : 59;
  const char32_t key = static_cast<char32_t>(AKey);
  std::u32string item = AText.substr(start, 2);
  std::u32string probe = item;
  probe[index] = key;
  const Integer number = DigitsAt(probe, 0);
  const bool digits = probe[0] >= U'0' && probe[0] <= U'9' && probe[1] >= U'0' && probe[1] <= U'9';
  if (digits && number >= lo && number <= hi) return true;
  const char32_t firstOfMax = static_cast<char32_t>(U'0' + hi / 10);
  if (index == 0) {
    if (key == U'0') {
      item = {U'0', item[0]};
      ACaret = static_cast<Integer>(start + 1);
    } else if (key > firstOfMax) {
      item = {U'0', key};
      ACaret = static_cast<Integer>(start + 2);
    } else {
      item = {key, U'0'};
      ACaret = static_cast<Integer>(start + 1);
    }
    AText.replace(start, 2, item);
    return false;
  }
  if (key == U'0') {
    AKey = 0;
    return true;
  }
  AText[start] = U'0';
  ACaret = static_cast<Integer>(start + 1);
  return true;
}

bool kvTypeTimeItemKey(TkvCustomMaskEdit* AEdit, WideChar& AKey, Integer APosition, const TkvTimeEditItem& AItem) {
  std::u32string text = Utf8ToUtf32(AEdit->GetInnerEditText());
  const std::u32string before = text;
  Integer caret = AEdit->GetSelStart();
  const Integer selStart = caret;
  const bool accepted = kvCheckTimeItemKey(text, caret, AKey, APosition, AItem);
  if (text != before) AEdit->UpdateInnerEditValue(Variant(Utf32ToUtf8(text)));
  // A key the rule handled leaves the caret where the rule put it; one typed
  // on is placed by the mask.
  AEdit->SetSelStartInternal(accepted ? selStart : caret);
  return accepted;
}

// ---------------------------------------------------------------------------
// Mask mode
// ---------------------------------------------------------------------------

char32_t TkvTimeEditMaskMode::GetBlankChar(Integer APosition) {
  auto* properties = dynamic_cast<TkvCustomTimeEditProperties*>(PropertiesInUse());
  if (properties && properties->GetTimeItemKindAt(APosition) == TkvTimeEditItemKind::tikAmPm) return 0;
  return U'0';
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomTimeEditProperties::TkvCustomTimeEditProperties(TPersistent* AOwner) : TkvCustomSpinEditProperties(AOwner) {
  BeginUpdate();
  SetValueType(TkvSpinEditValueType::vtFloat);
  SetIgnoreMaskBlank(true);
  SetIncrement(1);
  SetMinValue(0);
  SetMaxValue(86399);
  SetAlwaysShowBlanksAndLiterals(true);
  UpdateEditMask();
  EndUpdate(false);
}

TClass TkvCustomTimeEditProperties::GetContainerClass() const { return TkvTimeEdit::StaticClass(); }

void TkvCustomTimeEditProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomTimeEditProperties*>(Source);
  BeginUpdate();
  try {
    TkvCustomSpinEditProperties::Assign(Source);
    if (source) {
      fAutoCorrectHours = source->fAutoCorrectHours;
      SetShowDate(source->fShowDate);
      SetTimeFormat(source->fTimeFormat);
      SetUse24HourFormat(source->fUse24HourFormat);
      SetUseTimeFormatWhenUnfocused(source->fUseTimeFormatWhenUnfocused);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomTimeEditProperties::UpdateEditMask() { SetEditMask(kvTimeEditMask(fTimeFormat, fUse24HourFormat)); }

void TkvCustomTimeEditProperties::SetShowDate(bool Value) {
  if (fShowDate == Value) return;
  fShowDate = Value;
  Changed();
}

void TkvCustomTimeEditProperties::SetTimeFormat(TkvTimeEditTimeFormat Value) {
  if (fTimeFormat == Value) return;
  fTimeFormat = Value;
  BeginUpdate();
  UpdateEditMask();
  EndUpdate();
}

void TkvCustomTimeEditProperties::SetUse24HourFormat(bool Value) {
  if (fUse24HourFormat == Value) return;
  fUse24HourFormat = Value;
  BeginUpdate();
  UpdateEditMask();
  EndUpdate();
}

void TkvCustomTimeEditProperties::SetUseTimeFormatWhenUnfocused(bool Value) {
  if (fUseTimeFormatWhenUnfocused == Value) return;
  fUseTimeFormatWhenUnfocused = Value;
  Changed();
}

void TkvCustomTimeEditProperties::FormatChanged() {
  BeginUpdate();
  try {
    TkvCustomSpinEditProperties::FormatChanged();
    UpdateEditMask();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

Integer TkvCustomTimeEditProperties::DigitsLength() const { return kDigitsLength[FormatIndex(fTimeFormat)]; }

String TkvCustomTimeEditProperties::FormatTime(TDateTime ATime) const {
  return TrimRight(FormatDateTime(DisplayTimeFormat(), ATime));
}

TkvTimeEditItemKind TkvCustomTimeEditProperties::GetTimeItemKindAt(Integer APosition) {
  const Integer maxLength = MaxLength();
  if (maxLength > 0 && APosition > maxLength) APosition = maxLength;
  if (!fUse24HourFormat && APosition > DigitsLength()) return TkvTimeEditItemKind::tikAmPm;
  const String format = UpperCase(DisplayTimeFormat());
  const Integer length = static_cast<Integer>(format.size());
  for (Integer p = std::clamp<Integer>(APosition, 1, length);; ++p) {
    const char c = format[static_cast<size_t>(std::min(p, length) - 1)];
    if (c == 'H') return TkvTimeEditItemKind::tikHour;
    if (c == 'N') return TkvTimeEditItemKind::tikMinute;
    if (c == 'S') return TkvTimeEditItemKind::tikSecond;
    if (p >= length) return TkvTimeEditItemKind::tikHour;
  }
}

Integer TkvCustomTimeEditProperties::GetTimeItemStart(TkvTimeEditItemKind AKind) {
  switch (AKind) {
    case TkvTimeEditItemKind::tikHour:
      return 1;
    case TkvTimeEditItemKind::tikMinute:
      return 4;
    case TkvTimeEditItemKind::tikSecond:
      return 7;
    default:
      return DigitsLength() + 2;
  }
}

void TkvCustomTimeEditProperties::GetTimeItemAt(Integer APosition, TkvTimeEditItem& AItem) {
  AItem.Kind = GetTimeItemKindAt(APosition);
  AItem.Start = GetTimeItemStart(AItem.Kind);
  AItem.Length = GetTimeItemLength();
  AItem.AmPmStyle = GetAmPmStyle();
  AItem.Use24HourFormat = fUse24HourFormat;
}

void TkvCustomTimeEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AFocused) {
  TDateTime value = 0;
  bool readable = !(VarIsNull(AEditValue) || VarIsEmpty(AEditValue));
  if (readable) {
    if (VarIsStr(AEditValue))
      readable = TryStrToDateTime(VarToStr(AEditValue), value);
    else if (VarIsNumeric(AEditValue) || VarIsType(AEditValue, varDate))
      value = VarToDateTime(AEditValue);
    else
      throw EConvertError(LoadLocalizedResString(kvSTimeEditConvertError));
  }
  // What holds no readable time shows as no time, never as the clock's.
  if (!readable) {
    ADisplayValue = Variant(AFocused ? FormatTime(0) : String());
    return;
  }
  const bool dated = value != 0 && WholeDays(value) != 0;
  if (!AFocused && (!fUseTimeFormatWhenUnfocused || (fShowDate && dated)))
    ADisplayValue = Variant(TrimRight(fShowDate && dated ? DateTimeToStr(value) : TimeToStr(value)));
  else
    ADisplayValue = Variant(FormatTime(value));
}

void TkvCustomTimeEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       IkvEditValidationHost* AEditor) {
  if (AErrorText.empty()) AErrorText = LoadLocalizedResString(kvSTimeEditConvertError);
  DoValidate(ADisplayValue, AErrorText, AError, AEditor);
}

bool TkvCustomTimeEditProperties::UsesDisplayFormat(bool) { return HasProviderDisplayFormat(false); }

bool TkvCustomTimeEditProperties::IsDisplayValueValid(Variant& AValue, bool) {
  TDateTime value = 0;
  if (!TryStrToDateTime(VarToStr(AValue), value)) return false;
  AValue = Variant(FormatTime(value));
  return true;
}

bool TkvCustomTimeEditProperties::IsEditValueValid(Variant& AValue, bool AEditing) {
  if (VarIsStr(AValue)) return IsDisplayValueValid(AValue, AEditing);
  return VarIsNull(AValue) || VarIsEmpty(AValue) || VarIsType(AValue, varDate) || VarIsNumeric(AValue);
}

TkvMaskEditModeClass TkvCustomTimeEditProperties::GetModeClass(TkvEditMaskKind) const {
  return TkvTimeEditMaskMode::StaticClass();
}

bool TkvCustomTimeEditProperties::PublishesProperty(const String& AName) const {
  static const char* const kPublished[] = {
      "Alignment",        "AssignedValues", "AutoCorrectHours", "AutoSelect",     "BeepOnError",
      "Circular",         "ClearKey",       "HideSelection",    "ImeMode",        "ImeName",
      "ImmediatePost",    "ReadOnly",       "ShowDate",         "TimeFormat",     "UseCtrlIncrement",
      "UseLeftAlignmentOnEditing",          "Use24HourFormat",  "UseTimeFormatWhenUnfocused", "ValidateOnEnter"};
  for (const char* name : kPublished)
    if (AName == name) return true;
  return false;
}

void TkvCustomTimeEditProperties::DefineProperties(TFiler* Filer) {
  TkvCustomSpinEditProperties::DefineProperties(Filer);
  static const char* const kFormats[] = {"tfHourMinSec", "tfHourMin", "tfHour"};
  Filer->DefineProperty(
      "AutoCorrectHours", [this](TReader* r) { SetAutoCorrectHours(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fAutoCorrectHours); }, !fAutoCorrectHours);
  Filer->DefineProperty(
      "ShowDate", [this](TReader* r) { SetShowDate(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fShowDate); }, fShowDate);
  Filer->DefineProperty(
      "TimeFormat",
      [this](TReader* r) {
        const String ident = r->ReadIdent();
        for (Integer i = 0; i < 3; ++i)
          if (ident == kFormats[i]) SetTimeFormat(static_cast<TkvTimeEditTimeFormat>(i));
      },
      [this](TWriter* w) { w->WriteIdent(kFormats[FormatIndex(fTimeFormat)]); },
      fTimeFormat != TkvTimeEditTimeFormat::tfHourMinSec);
  Filer->DefineProperty(
      "Use24HourFormat", [this](TReader* r) { SetUse24HourFormat(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fUse24HourFormat); }, !fUse24HourFormat);
  Filer->DefineProperty(
      "UseTimeFormatWhenUnfocused", [this](TReader* r) { SetUseTimeFormatWhenUnfocused(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fUseTimeFormatWhenUnfocused); }, !fUseTimeFormatWhenUnfocused);
}

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

TkvCustomTimeEdit::TkvCustomTimeEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomSpinEdit(AOwner, AIsInplace, TkvCustomTimeEditProperties::StaticClass()) {
  Construct();
}

TkvCustomTimeEdit::TkvCustomTimeEdit(TComponent* AOwner, bool AIsInplace,
                                     TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomSpinEdit(AOwner, AIsInplace, APropertiesClass) {
  Construct();
}

void TkvCustomTimeEdit::Construct() { SetControlStyle(ControlStyle() - TControlStyle{csSetCaption}); }

TkvTimeEdit::TkvTimeEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomTimeEdit(AOwner, AIsInplace, TkvTimeEditProperties::StaticClass()) {}

void TkvTimeEdit::DefineProperties(TFiler* Filer) {
  TkvCustomTimeEdit::DefineProperties(Filer);
  DefineEditorProperties(Filer);
  const Variant value = EditValue();
  Filer->DefineProperty(
      "EditValue", [this](TReader* r) { SetEditValue(VarFromDateTime(static_cast<Double>(r->ReadFloat()))); },
      [value](TWriter* w) { w->WriteFloat(VarToDateTime(value)); },
      HasEditValueToStore() && (VarIsNumeric(value) || VarIsType(value, varDate)));
}

void TkvCustomTimeEdit::GetCaretItem(TkvTimeEditItem& AItem) {
  ActiveTimeProperties()->GetTimeItemAt(GetSelStart() + 1, AItem);
}

Variant TkvCustomTimeEdit::GetIncrement(Integer AButton) {
  TkvTimeEditItem item;
  GetCaretItem(item);
  const bool fast = AButton == kvSpinFastDown || AButton == kvSpinFastUp;
  const bool up = AButton == kvSpinUp || AButton == kvSpinFastUp;
  Double step;
  switch (item.Kind) {
    case TkvTimeEditItemKind::tikAmPm: {
      // Up and down alike go into the other half of the day.
      return Variant(GetValue().AsDouble() >= kItemSteps[0] ? -kItemSteps[0] : kItemSteps[0]);
    }
    case TkvTimeEditItemKind::tikHour:
      step = kItemSteps[1];
      break;
    case TkvTimeEditItemKind::tikMinute:
      step = kItemSteps[2] * (fast ? 10 : 1);
      break;
    default:
      step = kItemSteps[3] * (fast ? 10 : 1);
  }
  return Variant(up ? step : -step);
}

Variant TkvCustomTimeEdit::GetValue() {
  TkvCustomTimeEditProperties* properties = ActiveTimeProperties();
  const String display = GetDisplayText();
  const std::u32string text = Utf8ToUtf32(display);
  Integer hours = DigitsAt(text, 0);
  if (!properties->Use24HourFormat()) hours %= 12;
  Integer seconds = hours * 3600;
  if (properties->TimeFormat() != TkvTimeEditTimeFormat::tfHour) seconds += DigitsAt(text, 3) * 60;
  if (properties->TimeFormat() == TkvTimeEditTimeFormat::tfHourMinSec) seconds += DigitsAt(text, 6);
  if (!properties->Use24HourFormat() && EndsWithText(TrimRight(display), FormatSettings().TimePMString))
    seconds += kItemSteps[0];
  return Variant(static_cast<Double>(seconds));
}

void TkvCustomTimeEdit::GetValueText(const Variant& AValue, String& AText) {
  TkvCustomSpinEdit::GetValueText(Variant(AValue.AsDouble() / kSecondsPerDay), AText);
}

void TkvCustomTimeEdit::SetValue(const Variant& AValue) {
  if (VarIsNumeric(AValue)) SetTime(AValue.AsDouble() / kSecondsPerDay);
}

bool TkvCustomTimeEdit::DoSpin(Integer AButton) {
  TkvCustomTimeEditProperties* properties = ActiveTimeProperties();
  TkvTimeEditItem item;
  GetCaretItem(item);
  Integer selStart, selLength = 1;
  if (item.Kind == TkvTimeEditItemKind::tikAmPm) {
    const std::u32string text = Utf8ToUtf32(GetDisplayText());
    selStart = properties->DigitsLength();
    while (selStart < static_cast<Integer>(text.size()) && text[static_cast<size_t>(selStart)] == U' ') ++selStart;
    const bool afternoon = GetValue().AsDouble() >= kItemSteps[0];
    selLength = static_cast<Integer>(
        Utf8ToUtf32(afternoon ? FormatSettings().TimeAMString : FormatSettings().TimePMString).size());
  } else {
    const Integer caret = GetSelStart();
    selStart = caret <= 1 ? 1 : caret <= 4 ? 4 : 7;
  }
  const bool result = TkvCustomSpinEdit::DoSpin(AButton);
  SetSelStart(selStart);
  SetSelLength(selLength);
  return result;
}

bool TkvCustomTimeEdit::IsMaskCharAccepted(WideChar& AChar, Integer APosition) {
  TkvTimeEditItem item;
  ActiveTimeProperties()->GetTimeItemAt(APosition, item);
  return kvTypeTimeItemKey(this, AChar, APosition, item);
}

TDateTime TkvCustomTimeEdit::TextToTime(const String& AText) {
  TkvCustomTimeEditProperties* properties = ActiveTimeProperties();
  String text = AText;
  if (!properties->Use24HourFormat()) {
    const std::u32string chars = Utf8ToUtf32(AText);
    const size_t digits = static_cast<size_t>(properties->DigitsLength());
    const String rest = Utf32ToUtf8(chars.substr(std::min(digits, chars.size())));
    text = Utf32ToUtf8(chars.substr(0, std::min(digits, chars.size())));
    if (Utf8ToUtf32(text).size() == 2) text += ":00";
    const String& am = FormatSettings().TimeAMString;
    text += " ";
    text += !am.empty() && AnsiUpperCase(rest).find(AnsiUpperCase(am)) != String::npos ? am
                                                                                       : FormatSettings().TimePMString;
  } else if (Utf8ToUtf32(text).size() == 2) {
    text += ":00";
  }
  TDateTime time = 0;
  if (!TryStrToTime(text, time)) time = 0;
  return time;
}

void TkvCustomTimeEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  const Double value = OnDate(fDatePart, TextToTime(VarToStr(ADisplayValue)));
  AEditValue = value != 0 ? VarFromDateTime(value) : Variant(value);
}

Variant TkvCustomTimeEdit::InternalGetEditingValue() {
  Variant value;
  DisplayValueToEditValue(Variant(GetDisplayText()), value, true);
  return value;
}

void TkvCustomTimeEdit::InternalSetDisplayValue(const Variant& Value) {
  if (ActiveTimeProperties()->Use24HourFormat() || !VarToStr(Value).empty())
    TkvCustomSpinEdit::InternalSetDisplayValue(Value);
  else
    TkvCustomTextEdit::InternalSetDisplayValue(Value);
}

void TkvCustomTimeEdit::InternalSetEditValue(const Variant& Value, bool AValidate) {
  fDatePart = 0;
  Variant checked = Value;
  if (!VarIsNull(Value) && !VarIsEmpty(Value) &&
      (!AValidate || ActiveTimeProperties()->IsEditValueValid(checked, false))) {
    TDateTime value = 0;
    if (VarIsStr(Value)) {
      if (TryStrToDateTime(VarToStr(Value), value)) fDatePart = WholeDays(value);
    } else if (VarIsNumeric(Value) || VarIsType(Value, varDate)) {
      fDatePart = WholeDays(VarToDateTime(Value));
    }
  }
  TkvCustomSpinEdit::InternalSetEditValue(Value, AValidate);
}

TDateTime TkvCustomTimeEdit::Time() {
  TDateTime result = Now();
  if (Focused()) {
    Variant value;
    DisplayValueToEditValue(Variant(GetDisplayText()), value, true);
    result = VarToDateTime(value);
  } else {
    const Variant stored = ReadEditValue();
    TDateTime value = 0;
    if (VarIsStr(stored)) {
      if (TryStrToDateTime(VarToStr(stored), value)) result = value;
    } else if (VarIsNumeric(stored) || VarIsType(stored, varDate)) {
      result = VarToDateTime(stored);
    }
  }
  return std::fabs(Frac(result));
}

void TkvCustomTimeEdit::SetTime(TDateTime Value) {
  SetEditValueIfAllowed(VarFromDateTime(OnDate(fDatePart, std::fabs(Frac(Value)))));
}

void TkvCustomTimeEdit::PropertiesChanged(TObject* Sender) {
  if (!Focused() && DataBinding()) {
    DataBinding()->RefreshDisplayValue();
    SetSelStart(static_cast<Integer>(Utf8ToUtf32(GetInnerEditText()).size()));
  }
  TkvCustomSpinEdit::PropertiesChanged(Sender);
}

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

TClass TkvFilterTimeEditHelperMeta::GetEditorClass() const { return TkvTimeEdit::StaticClass(); }

void TkvFilterTimeEditHelperMeta::PrepareEdit(TkvCustomEdit* AEdit, TkvCustomEditProperties* ASourceProperties) const {
  TkvFilterSpinEditHelperMeta::PrepareEdit(AEdit, ASourceProperties);
  if (auto* edit = dynamic_cast<TkvCustomTimeEdit*>(AEdit)) edit->SetTime(0);
}

void kvTimeEditInitialization() {
  gFormatListener = std::make_unique<TkvTimeEditFormatListener>();
  EditPropertiesRegistry()->Register(TkvTimeEditProperties::StaticClass(),
                                     LoadLocalizedResString(kvSTimeEditDescription));
  FilterEditsController()->Register(TkvTimeEditProperties::StaticClass(), TkvFilterTimeEditHelper::StaticClass());
}

void kvTimeEditFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvTimeEditProperties::StaticClass(),
                                        TkvFilterTimeEditHelper::StaticClass());
  gFormatListener.reset();
}
