// The spin editor: the step arithmetic, its settings, the control with its
// keys, wheel and repeating buttons, the filter helper and the registration.
#include "editors/more/kvSpinEdit.h"

#include <cmath>
#include <limits>

#include "editors/kvEditConsts.h"
#include "editors/kvEditPaintUtils.h"
#include "foundation/kvControls.h"
#include "foundation/kvGeometry.h"
#include "foundation/kvVariants.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvSpinEditButtons)
IMPLEMENT_CLASS(TkvSpinEditPropertiesValues)
IMPLEMENT_CLASS(TkvCustomSpinEditProperties)
IMPLEMENT_CLASS(TkvSpinEditProperties)
IMPLEMENT_CLASS(TkvCustomSpinEdit)
IMPLEMENT_CLASS(TkvSpinEdit)
IMPLEMENT_CLASS(TkvFilterSpinEditHelper)
IMPLEMENT_CLASS(TkvSpinEditViewInfo)
IMPLEMENT_CLASS(TkvSpinEditViewData)

namespace {

constexpr Double kFloatLimit = 1.7e308;
constexpr Cardinal kFirstRepeatDelay = 400, kRepeatInterval = 100;

bool IsUpButton(Integer AButton) { return AButton == kvSpinUp || AButton == kvSpinFastUp; }

// The step arithmetic for both value types: T the value type, W a type that
// holds every sum and difference of two T without overflow.
template <class T, class W>
bool SpinStep(T AValue, T AStep, T AMin, T AMax, Byte ARangeMode, T& AResult, W (*AModulo)(W, W)) {
  const bool up = AStep >= 0;
  if (AValue < AMin) {
    if (up) {
      AResult = AMin;
      return true;
    }
    if (ARangeMode != kvSpinRangeWrap) return false;
    AResult = AMax;
    return true;
  }
  if (AValue > AMax) {
    if (!up) {
      AResult = AMax;
      return true;
    }
    if (ARangeMode != kvSpinRangeWrap) return false;
    AResult = AMin;
    return true;
  }
  const W sum = static_cast<W>(AValue) + static_cast<W>(AStep);
  if (sum >= static_cast<W>(AMin) && sum <= static_cast<W>(AMax)) {
    AResult = static_cast<T>(sum);
    return true;
  }
  switch (ARangeMode) {
    case kvSpinRangeStop:
      AResult = up ? AMax : AMin;
      return true;
    case kvSpinRangeWrap: {
      // Within one width this is Min + (Value + S - Max) - 1 upward and
      // Max + (Value + S - Min) + 1 downward; a wider step goes round again.
      // A fraction past a bound by less than one would land beyond the
      // other bound: it lands on that bound instead.
      const W width = static_cast<W>(AMax) - static_cast<W>(AMin) + 1;
      W result;
      if (up) {
        result = static_cast<W>(AMin) + AModulo(sum - static_cast<W>(AMax) - 1, width);
        if (result > static_cast<W>(AMax)) result = static_cast<W>(AMin);
      } else {
        result = static_cast<W>(AMax) - AModulo(static_cast<W>(AMin) - sum - 1, width);
        if (result < static_cast<W>(AMin)) result = static_cast<W>(AMax);
      }
      AResult = static_cast<T>(result);
      return true;
    }
    default:
      return false;
  }
}

__int128 ModuloInt(__int128 A, __int128 B) { return A % B; }
long double ModuloFloat(long double A, long double B) {
  const long double r = std::fmod(A, B);
  return r < 0 ? r + B : r;
}

bool IsNumber(const Variant& AValue) { return VarIsNumeric(AValue) && !VarIsType(AValue, varBoolean); }

}  // namespace

bool kvSpinStepInt(Int64 AValue, Int64 AStep, Int64 AMin, Int64 AMax, Byte ARangeMode, Int64& AResult) {
  return SpinStep<Int64, __int128>(AValue, AStep, AMin, AMax, ARangeMode, AResult, &ModuloInt);
}

bool kvSpinStepFloat(Double AValue, Double AStep, Double AMin, Double AMax, Byte ARangeMode, Double& AResult) {
  if (std::isnan(AValue) || std::isnan(AStep)) return false;
  return SpinStep<Double, long double>(AValue, AStep, AMin, AMax, ARangeMode, AResult, &ModuloFloat);
}

// ---------------------------------------------------------------------------
// Spin buttons
// ---------------------------------------------------------------------------

int kvSpinButtonArrowDirection(TkvSpinEditButtonsPosition APosition, Integer AButton) {
  const bool up = IsUpButton(AButton);
  if (APosition == TkvSpinEditButtonsPosition::sbpVert && AButton < 2) return up ? 0 : 1;
  return up ? 3 : 2;
}

void TkvSpinEditViewInfo::Assign(const TkvContainerViewInfo* ASource) {
  TkvCustomTextEditViewInfo::Assign(ASource);
  if (const auto* source = dynamic_cast<const TkvSpinEditViewInfo*>(ASource)) {
    ArrowSize = source->ArrowSize;
    ButtonsPosition = source->ButtonsPosition;
  }
}

void TkvSpinEditViewInfo::DrawButtonGlyph(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton,
                                          const TRect& AContentRect, TColor ATextColor) {
  if (Painter || AButton->ButtonIndex > kvSpinFastUp) {
    TkvCustomTextEditViewInfo::DrawButtonGlyph(ACanvas, AButton, AContentRect, ATextColor);
    return;
  }
  using V = TkvEditButtonViewInfo;
  const int direction = kvSpinButtonArrowDirection(ButtonsPosition, AButton->ButtonIndex);
  const bool fast = AButton->ButtonIndex >= kvSpinFastDown;
  const TSize box(AContentRect.Width() / (fast && direction >= 2 ? 2 : 1),
                  AContentRect.Height() / (fast && direction <= 1 ? 2 : 1));
  const TSize arrow = CalcArrowSize(box, direction);
  Integer size = direction <= 1 ? arrow.cy : arrow.cx;
  if (ArrowSize > 0) size = std::min(size, ArrowSize);
  const bool pressed = AButton->State == V::ebsPressed && ShiftPressedContent;
  if (AButton->State == V::ebsDisabled) {
    DrawArrow(ACanvas, size, kvRectOffset(AContentRect, 1, 1), clBtnHighlight, false, fast, direction);
    DrawArrow(ACanvas, size, AContentRect, clBtnShadow, false, fast, direction);
  } else {
    DrawArrow(ACanvas, size, AContentRect, ATextColor, pressed, fast, direction);
  }
}

Byte TkvSpinEditViewData::HeldButton() const {
  auto* edit = Edit ? dynamic_cast<TkvCustomSpinEdit*>(Edit->EditControl()) : nullptr;
  return edit ? edit->HeldButton() : 0;
}

bool TkvSpinEditViewData::CanHotTrackButtons(TkvCustomEditViewInfo* AViewInfo, Integer AIndex) {
  return HeldButton() == 0 && TkvCustomTextEditViewData::CanHotTrackButtons(AViewInfo, AIndex);
}

bool TkvSpinEditViewData::IsButtonPressed(TkvCustomEditViewInfo* AViewInfo, Integer AIndex) {
  const Byte held = HeldButton();
  return held != 0 ? AIndex == held - 1 : TkvCustomTextEditViewData::IsButtonPressed(AViewInfo, AIndex);
}

void TkvSpinEditViewData::Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                    TkvMouseButtonCode AButton, TShiftState AShift, TkvCustomEditViewInfo* AViewInfo,
                                    bool AKeepPressed) {
  TkvCustomTextEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AKeepPressed);
  auto* viewInfo = dynamic_cast<TkvSpinEditViewInfo*>(AViewInfo);
  auto* properties = dynamic_cast<TkvCustomSpinEditProperties*>(Properties);
  if (!viewInfo || !properties) return;
  viewInfo->ButtonsPosition = properties->SpinButtons()->Position();
  // The arrow of a box a button wide and half the buttons' height.
  viewInfo->ArrowSize = 0;
  if (!viewInfo->ButtonsInfo.empty()) {
    const TRect& r = viewInfo->ButtonsInfo.front()->Bounds;
    viewInfo->ArrowSize = CalcArrowSize(TSize(r.Width() + 2, r.Height() / 2 + 2), 0).cy;
  }
}

TPersistent* TkvSpinEditButtons::GetOwner() const { return fOwner; }

void TkvSpinEditButtons::Changed() {
  if (fOwner) fOwner->Changed();
}

void TkvSpinEditButtons::SetPosition(TkvSpinEditButtonsPosition Value) {
  if (fPosition == Value) return;
  fPosition = Value;
  Changed();
}

void TkvSpinEditButtons::SetShowFastButtons(bool Value) {
  if (fShowFastButtons == Value) return;
  fShowFastButtons = Value;
  Changed();
}

void TkvSpinEditButtons::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvSpinEditButtons*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (fOwner) fOwner->BeginUpdate();
  try {
    SetPosition(source->fPosition);
    SetShowFastButtons(source->fShowFastButtons);
  } catch (...) {
    if (fOwner) fOwner->EndUpdate();
    throw;
  }
  if (fOwner) fOwner->EndUpdate();
}

// ---------------------------------------------------------------------------
// Assigned values
// ---------------------------------------------------------------------------

void TkvSpinEditPropertiesValues::SetValueType(bool Value) {
  if (fValueType == Value) return;
  fValueType = Value;
  Changed();
}

void TkvSpinEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  try {
    TkvTextEditPropertiesValues::RestoreDefaults();
    SetValueType(false);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvSpinEditPropertiesValues::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvSpinEditPropertiesValues*>(Source);
  BeginUpdate();
  try {
    TkvTextEditPropertiesValues::Assign(Source);
    if (source) SetValueType(source->fValueType);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomSpinEditProperties::TkvCustomSpinEditProperties(TPersistent* AOwner)
    : TkvCustomMaskEditProperties(AOwner, TkvSpinEditPropertiesValues::StaticClass()) {
  BeginUpdate();
  fChangingButtons = true;
  Buttons()->Add();
  Buttons()->Add();
  fChangingButtons = false;
  fSpinButtons = std::make_unique<TkvSpinEditButtons>(this);
  EndUpdate(false);
}

TkvCustomSpinEditProperties::~TkvCustomSpinEditProperties() = default;

TClass TkvCustomSpinEditProperties::GetContainerClass() const { return TkvSpinEdit::StaticClass(); }
TkvCustomEditViewDataClass TkvCustomSpinEditProperties::GetViewDataClass() const {
  return TkvSpinEditViewData::StaticClass();
}
TClass TkvCustomSpinEditProperties::GetViewInfoClass() const { return TkvSpinEditViewInfo::StaticClass(); }

void TkvCustomSpinEditProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomSpinEditProperties*>(Source);
  if (!source) {
    TkvCustomMaskEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TkvCustomMaskEditProperties::Assign(Source);
    fSpinButtons->Assign(source->fSpinButtons.get());
    SetCanEdit(source->fCanEdit);
    SetCircular(source->fCircular);
    SetIncrement(source->fIncrement);
    SetLargeIncrement(source->fLargeIncrement);
    SetExceptionOnInvalidInput(source->fExceptionOnInvalidInput);
    SetUseCtrlIncrement(source->fUseCtrlIncrement);
    AssignedValues()->SetValueType(false);
    if (source->AssignedValues()->ValueType()) SetValueType(source->fValueType);
    fOnGetValue = source->fOnGetValue;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomSpinEditProperties::Changed() {
  // The fast buttons come and go with ShowFastButtons; the collection's own
  // change notice comes back here and must not add or free again.
  if (fSpinButtons && !fChangingButtons && UpdateCount() == 0) {
    fChangingButtons = true;
    try {
      TkvEditButtons* buttons = Buttons();
      if (fSpinButtons->ShowFastButtons() && buttons->Count() == 2) {
        buttons->Add();
        buttons->Add();
      } else if (!fSpinButtons->ShowFastButtons() && buttons->Count() == 4) {
        buttons->Delete(3);
        buttons->Delete(2);
      }
    } catch (...) {
      fChangingButtons = false;
      throw;
    }
    fChangingButtons = false;
  }
  TkvCustomMaskEditProperties::Changed();
}

void TkvCustomSpinEditProperties::SetCanEdit(bool Value) {
  if (fCanEdit == Value) return;
  fCanEdit = Value;
  Changed();
}

void TkvCustomSpinEditProperties::SetCircular(bool Value) {
  if (fCircular == Value) return;
  fCircular = Value;
  Changed();
}

void TkvCustomSpinEditProperties::SetIncrement(Double Value) {
  if (fIncrement == Value) return;
  fIncrement = Value;
  Changed();
}

void TkvCustomSpinEditProperties::SetLargeIncrement(Double Value) {
  if (fLargeIncrement == Value) return;
  fLargeIncrement = Value;
  Changed();
}

void TkvCustomSpinEditProperties::SetExceptionOnInvalidInput(bool Value) {
  if (fExceptionOnInvalidInput == Value) return;
  fExceptionOnInvalidInput = Value;
  Changed();
}

void TkvCustomSpinEditProperties::SetUseCtrlIncrement(bool Value) {
  if (fUseCtrlIncrement == Value) return;
  fUseCtrlIncrement = Value;
  Changed();
}

TkvSpinEditValueType TkvCustomSpinEditProperties::ValueType() {
  if (AssignedValues()->ValueType()) return fValueType;
  if (IkvEditDefaultValuesProvider* provider = DefaultValuesProvider())
    return provider->DefaultNumericKind() == static_cast<Integer>(TkvSpinEditValueType::vtFloat)
               ? TkvSpinEditValueType::vtFloat
               : TkvSpinEditValueType::vtInt;
  return TkvSpinEditValueType::vtFloat;
}

void TkvCustomSpinEditProperties::SetValueType(TkvSpinEditValueType Value) {
  if (AssignedValues()->ValueType() && fValueType == Value) return;
  BeginUpdate();
  AssignedValues()->SetValueType(true);
  fValueType = Value;
  EndUpdate();
}

bool TkvCustomSpinEditProperties::TextToValue(const String& AText, Variant& AValue) {
  AValue = Variant::Null();
  if (ValueType() == TkvSpinEditValueType::vtFloat) {
    Extended number = 0;
    if (!TextToFloat(AText, number, FormatSettings())) return false;
    if (!(number >= -kFloatLimit && number <= kFloatLimit)) return false;
    AValue = Variant(static_cast<Double>(number));
    return true;
  }
  Int64 number = 0;
  if (!TryStrToInt64(AText, number)) return false;
  AValue = Variant(number);
  return true;
}

Variant TkvCustomSpinEditProperties::ToValueType(const Variant& AValue) {
  if (ValueType() == TkvSpinEditValueType::vtFloat) return Variant(AValue.AsDouble());
  if (VarIsFloat(AValue)) {
    // Rounded to the nearest integer; what lies beyond the type stops at its limit.
    const long double d = std::nearbyint(static_cast<long double>(AValue.AsDouble()));
    if (std::isnan(d)) return Variant(Int64(0));
    if (d >= 9223372036854775807.0L) return Variant(std::numeric_limits<Int64>::max());
    if (d <= -9223372036854775808.0L) return Variant(std::numeric_limits<Int64>::min());
    return Variant(static_cast<Int64>(d));
  }
  return Variant(AValue.AsInt64());
}

void TkvCustomSpinEditProperties::GetTypeLimit(Variant& AMin, Variant& AMax) {
  if (ValueType() == TkvSpinEditValueType::vtFloat) {
    AMin = Variant(-kFloatLimit);
    AMax = Variant(kFloatLimit);
  } else {
    AMin = Variant(std::numeric_limits<Int64>::min());
    AMax = Variant(std::numeric_limits<Int64>::max());
  }
}

Variant TkvCustomSpinEditProperties::GetMaxValueVariant() {
  Variant lo, hi;
  GetTypeLimit(lo, hi);
  return IsValueBoundsActive(1) ? ToValueType(Variant(static_cast<Double>(MaxValue()))) : hi;
}

Variant TkvCustomSpinEditProperties::GetMinValueVariant() {
  Variant lo, hi;
  GetTypeLimit(lo, hi);
  return IsValueBoundsActive(0) ? ToValueType(Variant(static_cast<Double>(MinValue()))) : lo;
}

Byte TkvCustomSpinEditProperties::GetRangeMode() {
  if (fCircular) return kvSpinRangeWrap;
  return HasLimitedRange() ? kvSpinRangeStop : kvSpinRangeNone;
}

Variant TkvCustomSpinEditProperties::ClampValue(const Variant& AValue) {
  if (!IsNumber(AValue)) return AValue;
  const Double value = AValue.AsDouble();
  if (IsValueBoundsActive(0) && value < MinValue()) return Variant(static_cast<Double>(MinValue()));
  if (IsValueBoundsActive(1) && value > MaxValue()) return Variant(static_cast<Double>(MaxValue()));
  return AValue;
}

Variant TkvCustomSpinEditProperties::PrepareValue(const Variant& AValue) {
  if (VarIsNull(AValue) || VarIsEmpty(AValue) || (VarIsStr(AValue) && VarToStr(AValue).empty()))
    return ToValueType(Variant(0));
  return ToValueType(AValue);
}

String TkvCustomSpinEditProperties::FocusedText(const Variant& AValue) {
  // A 64-bit integer keeps all its digits where no format asks otherwise.
  if (IsNumber(AValue) && !VarIsFloat(AValue) && EditFormat().empty()) return IntToStr(AValue.AsInt64());
  Variant display;
  EditValueToDisplayValue(AValue, display, true);
  return VarToStr(display);
}

String TkvCustomSpinEditProperties::PlainText(const Variant& AValue) {
  if (VarIsFloat(AValue)) return FloatToStr(AValue.AsDouble(), FormatSettings());
  return IntToStr(AValue.AsInt64());
}

bool TkvCustomSpinEditProperties::UsesDisplayFormat(bool AFocused) {
  return !AFocused && DisplayFormat() != String() && !AssignedValues()->DisplayFormat();
}

Variant TkvCustomSpinEditProperties::GetEmptyDisplayValue() { return Variant(FocusedText(ClampedZero())); }

bool TkvCustomSpinEditProperties::IsEditValueValid(Variant& AValue, bool AEditing) {
  try {
    if (VarIsStr(AValue) || IsNumber(AValue)) {
      if (VarIsStr(AValue) && VarToStr(AValue).empty()) {
        AValue = PrepareValue(AValue);
        return true;
      }
      Variant number;
      if (VarIsStr(AValue)) {
        if (!TextToValue(VarToStr(AValue), number)) return false;
      } else {
        number = AValue;
      }
      AValue = ToValueType(number);
      return true;
    }
    (void)AEditing;
    if (VarIsNull(AValue) || VarIsEmpty(AValue)) return true;
    if (VarIsType(AValue, varDate)) {
      AValue = PrepareValue(AValue);
      return true;
    }
    return false;
  } catch (const Exception&) {
    return false;
  }
}

bool TkvCustomSpinEditProperties::IsDisplayValueValid(Variant& AValue, bool AEditing) {
  try {
    if (!TkvCustomMaskEditProperties::IsDisplayValueValid(AValue, AEditing)) return false;
    if (!ValidatesNumberText()) return true;
    const String text = VarToStr(AValue);
    if (text.empty()) return true;
    Variant number;
    if (!TextToValue(text, number)) return false;
    const Variant clamped = ClampValue(number);
    if (clamped.AsDouble() != number.AsDouble()) AValue = Variant(PlainText(number));
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

void TkvCustomSpinEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       IkvEditValidationHost* AEditor) {
  auto* edit = AEditor ? dynamic_cast<TkvCustomSpinEdit*>(AEditor->ValidationSender()) : nullptr;
  Variant value;
  if (edit && edit->TextTyped()) {
    AError = !edit->TextToValueChecked(VarToStr(ADisplayValue), false, AErrorText, value);
  } else {
    value = edit ? edit->LastValue() : Variant::Null();
    if (!edit && !TextToValue(VarToStr(ADisplayValue), value)) value = Variant::Null();
  }
  if (!AError) {
    if (VarIsNull(value) || VarIsEmpty(value)) value = ClampedZero();
    const Variant clamped = ToValueType(ClampValue(value));
    if (!fExceptionOnInvalidInput) value = clamped;
    ADisplayValue = Variant(PlainText(ToValueType(value)));
    if (fExceptionOnInvalidInput && clamped.AsDouble() != ToValueType(value).AsDouble()) {
      AError = true;
      AErrorText = LoadLocalizedResString(kvSEditValueOutOfBounds);
    }
  }
  DoValidate(ADisplayValue, AErrorText, AError, AEditor);
}

bool TkvCustomSpinEditProperties::PublishesProperty(const String& AName) const {
  static const char* const kPublished[] = {
      "Alignment",     "AssignedValues",  "AutoSelect",      "BeepOnError",  "CanEdit",
      "ClearKey",      "DisplayFormat",   "EchoMode",        "EditFormat",   "ExceptionOnInvalidInput",
      "HideSelection", "ImeMode",         "ImeName",         "ImmediatePost", "Increment",
      "LargeIncrement", "MaxValue",       "MinValue",        "PasswordChar", "ReadOnly",
      "SpinButtons",   "UseCtrlIncrement", "UseDisplayFormatWhenEditing", "UseLeftAlignmentOnEditing",
      "ValidateOnEnter", "ValueType"};
  for (const char* name : kPublished)
    if (AName == name) return true;
  return false;
}

void TkvCustomSpinEditProperties::DefineProperties(TFiler* Filer) {
  TkvCustomMaskEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "CanEdit", [this](TReader* r) { SetCanEdit(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fCanEdit); }, !fCanEdit && PublishesProperty("CanEdit"));
  Filer->DefineProperty(
      "Circular", [this](TReader* r) { SetCircular(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fCircular); }, fCircular && PublishesProperty("Circular"));
  Filer->DefineProperty(
      "ExceptionOnInvalidInput", [this](TReader* r) { SetExceptionOnInvalidInput(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fExceptionOnInvalidInput); },
      fExceptionOnInvalidInput && PublishesProperty("ExceptionOnInvalidInput"));
  Filer->DefineProperty(
      "Increment", [this](TReader* r) { SetIncrement(static_cast<Double>(r->ReadFloat())); },
      [this](TWriter* w) { w->WriteFloat(fIncrement); }, fIncrement != 1 && PublishesProperty("Increment"));
  Filer->DefineProperty(
      "LargeIncrement", [this](TReader* r) { SetLargeIncrement(static_cast<Double>(r->ReadFloat())); },
      [this](TWriter* w) { w->WriteFloat(fLargeIncrement); },
      fLargeIncrement != 10 && PublishesProperty("LargeIncrement"));
  Filer->DefineProperty(
      "UseCtrlIncrement", [this](TReader* r) { SetUseCtrlIncrement(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fUseCtrlIncrement); },
      fUseCtrlIncrement && PublishesProperty("UseCtrlIncrement"));
  Filer->DefineProperty(
      "ValueType",
      [this](TReader* r) {
        SetValueType(r->ReadIdent() == "vtInt" ? TkvSpinEditValueType::vtInt : TkvSpinEditValueType::vtFloat);
      },
      [this](TWriter* w) { w->WriteIdent(fValueType == TkvSpinEditValueType::vtInt ? "vtInt" : "vtFloat"); },
      AssignedValues()->ValueType() && PublishesProperty("ValueType"));
}

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

TkvCustomSpinEdit::TkvCustomSpinEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomMaskEdit(AOwner, AIsInplace, TkvCustomSpinEditProperties::StaticClass()) {
  Construct();
}

TkvCustomSpinEdit::TkvCustomSpinEdit(TComponent* AOwner, bool AIsInplace,
                                     TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomMaskEdit(AOwner, AIsInplace, APropertiesClass) {
  Construct();
}

TkvCustomSpinEdit::~TkvCustomSpinEdit() = default;

void TkvCustomSpinEdit::Construct() {
  StoreEditValue(Variant(0));
  fValue = ActiveSpinProperties()->ToValueType(Variant(0));
  fHeldButton = 0;
}

TkvSpinEdit::TkvSpinEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomSpinEdit(AOwner, AIsInplace, TkvSpinEditProperties::StaticClass()) {}

void TkvCustomSpinEdit::DefineEditorProperties(TFiler* Filer) {
  Filer->DefineProperty(
      "BeepOnEnter", [this](TReader* r) { SetBeepOnEnter(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(BeepOnEnter()); }, !BeepOnEnter());
  DefineNestedProperty(Filer, "Properties", TkvCustomEdit::Properties(), true);
  for (auto [name, style] : {std::pair{"Style", GetStyle()}, std::pair{"StyleDisabled", GetStyleDisabled()},
                             std::pair{"StyleFocused", GetStyleFocused()}, std::pair{"StyleHot", GetStyleHot()}})
    DefineNestedProperty(Filer, name, style, style->HasStoredValues());
}

void TkvSpinEdit::DefineProperties(TFiler* Filer) {
  TkvCustomSpinEdit::DefineProperties(Filer);
  DefineEditorProperties(Filer);
  const Variant value = GetValue();
  Filer->DefineProperty(
      "Value", [this](TReader* r) { SetValue(Variant(static_cast<Double>(r->ReadFloat()))); },
      [value](TWriter* w) { w->WriteFloat(value.AsDouble()); }, value.AsDouble() != 0);
}

Variant TkvCustomSpinEdit::GetIncrement(Integer AButton) {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  Double step = AButton == kvSpinFastDown || AButton == kvSpinFastUp ? properties->LargeIncrement()
                                                                       : properties->Increment();
  if (!IsUpButton(AButton)) step = -step;
  return properties->ToValueType(Variant(step));
}

Variant TkvCustomSpinEdit::GetValue() {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  Variant result;
  if (Focused()) {
    if (fTextTyped)
      DisplayValueToEditValue(Variant(GetDisplayText()), result, true);
    else
      result = fValue;
  } else {
    const Variant stored = ReadEditValue();
    if (IsNumber(stored)) {
      result = stored;
    } else if (VarIsStr(stored) && !VarToStr(stored).empty()) {
      if (!properties->TextToValue(VarToStr(stored), result)) result = Variant::Null();
    }
  }
  if (!IsNumber(result)) result = properties->ClampValue(Variant(0));
  return properties->ToValueType(result);
}

void TkvCustomSpinEdit::GetValueText(const Variant& AValue, String& AText) {
  AText = ActiveSpinProperties()->FocusedText(AValue);
}

void TkvCustomSpinEdit::SetValue(const Variant& AValue) {
  if (!IsNumber(AValue)) return;
  Variant value = AValue;
  if (!ActiveSpinProperties()->IsEditValueValid(value, false)) return;
  SetEditValueIfAllowed(value);
}

bool TkvCustomSpinEdit::DoSpin(Integer AButton) {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  bool changed = false;
  LockChangeEvents(true);
  try {
    if (DoEditing()) {
      const Variant value = GetValue();
      const Variant minValue = properties->GetMinValueVariant(), maxValue = properties->GetMaxValueVariant();
      const Variant step = GetIncrement(AButton);
      const Byte mode = properties->GetRangeMode();
      Variant next;
      bool stepped;
      if (properties->ValueType() == TkvSpinEditValueType::vtInt) {
        Int64 result = 0;
        stepped = kvSpinStepInt(value.AsInt64(), step.AsInt64(), minValue.AsInt64(), maxValue.AsInt64(), mode,
                                result);
        next = Variant(result);
      } else {
        Double result = 0;
        stepped = kvSpinStepFloat(value.AsDouble(), step.AsDouble(), minValue.AsDouble(), maxValue.AsDouble(), mode,
                                  result);
        next = Variant(result);
      }
      if (stepped) {
        next = properties->ToValueType(next);
        String text;
        GetValueText(next, text);
        const Integer selStart = GetSelStart(), selLength = GetSelLength();
        const String oldText = GetDisplayText();
        fValue = next;
        LockValueChanges(true);
        try {
          InternalSetDisplayValue(Variant(text));
        } catch (...) {
          LockValueChanges(false);
          throw;
        }
        LockValueChanges(false);
        changed = text != oldText;
        if (changed) {
          ModifiedByUser();
          if (properties->KeepsSelectionOnSpin()) {
            SetSelStart(selStart);
            SetSelLength(selLength);
          } else {
            SetSelStart(static_cast<Integer>(Utf8ToUtf32(text).size()));
          }
          if (properties->ImmediatePost() && ModifiedAfterEnter() && ValidateEdit(true)) {
            PostEditValue(false);
            SynchronizeDisplayValue();
          }
        }
      }
    }
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
  return changed;
}

bool TkvCustomSpinEdit::HasGetValueHandler() {
  auto* own = dynamic_cast<TkvCustomSpinEditProperties*>(Properties());
  auto* item = dynamic_cast<TkvCustomSpinEditProperties*>(RepositoryItemProperties());
  return (own && own->OnGetValue()) || (item && item->OnGetValue());
}

bool TkvCustomSpinEdit::DoGetValue(const String& AText, Variant& AValue, String& AErrorText, bool& AError) {
  bool handled = false;
  for (TkvCustomEditProperties* p : {Properties(), RepositoryItemProperties()}) {
    auto* properties = dynamic_cast<TkvCustomSpinEditProperties*>(p);
    if (properties && properties->OnGetValue()) {
      properties->OnGetValue()(this, AText, AValue, AErrorText, AError);
      handled = true;
    }
  }
  return handled;
}

bool TkvCustomSpinEdit::TextToValueChecked(const String& ADisplayValue, bool ARaise, String& AErrorText,
                                           Variant& AValue) {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  if (ADisplayValue.empty()) {
    IkvEditDefaultValuesProvider* provider = properties->DefaultValuesProvider();
    AValue = provider && provider->RequiresValue() ? properties->ClampedZero() : Variant::Null();
    return true;
  }
  bool error = !properties->TextToValue(ADisplayValue, AValue);
  if (error) {
    AErrorText.clear();
    if (HasGetValueHandler()) {
      try {
        DoGetValue(ADisplayValue, AValue, AErrorText, error);
      } catch (const Exception& e) {
        if (ARaise) throw;
        AErrorText = e.Message();
        return false;
      }
    }
  }
  if (!error && !IsNumber(AValue) && !VarIsNull(AValue)) error = true;
  if (error) {
    if (AErrorText.empty()) AErrorText = LoadLocalizedResString(kvSEditInvalidNumericValue);
    if (!properties->ExceptionOnInvalidInput())
      AErrorText.clear();
    else if (ARaise)
      throw EkvEditError(AErrorText);
    AValue = fValue;
  }
  if (!VarIsNull(AValue)) AValue = properties->ToValueType(AValue);
  return !error;
}

void TkvCustomSpinEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  String errorText;
  TextToValueChecked(VarToStr(ADisplayValue), true, errorText, AEditValue);
}

void TkvCustomSpinEdit::SynchronizeDisplayValue() {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  Variant value = ReadEditValue();
  if (properties->IsEditValueValid(value, false))
    fValue = properties->PrepareValue(value);
  else
    fValue = properties->ClampedZero();
  TkvCustomMaskEdit::SynchronizeDisplayValue();
}

void TkvCustomSpinEdit::SynchronizeEditValue() {
  TkvCustomMaskEdit::SynchronizeEditValue();
  fValue = ActiveSpinProperties()->PrepareValue(ReadEditValue());
}

void TkvCustomSpinEdit::ApplyEditFormat() {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  LockValueChanges(true);
  try {
    const Variant value = GetValue();
    if (properties->IsValueBoundsActive(0) && value.AsDouble() < properties->MinValue())
      SetValue(properties->GetMinValueVariant());
    else if (properties->IsValueBoundsActive(1) && value.AsDouble() > properties->MaxValue())
      SetValue(properties->GetMaxValueVariant());
  } catch (...) {
    LockValueChanges(false);
    throw;
  }
  LockValueChanges(false);
}

void TkvCustomSpinEdit::PropertiesChanged(TObject* Sender) {
  TkvCustomMaskEdit::PropertiesChanged(Sender);
  if (!CanPostEditValue() && ModifiedAfterEnter()) ApplyEditFormat();
}

void TkvCustomSpinEdit::ContentChanged() {
  fTextTyped = fTyping;
  TkvCustomMaskEdit::ContentChanged();
  fTyping = false;
}

// A clipboard or clearing edit counts as typing; with CanEdit off a focused
// editor refuses it.
template <class F>
void TkvCustomSpinEdit::AsTyping(F AEdit) {
  if (Focused() && !ActiveSpinProperties()->CanEdit()) return;
  const bool old = fTyping;
  fTyping = true;
  try {
    AEdit();
  } catch (...) {
    fTyping = old;
    throw;
  }
  fTyping = old;
}

void TkvCustomSpinEdit::CutToClipboard() {
  AsTyping([this] { TkvCustomMaskEdit::CutToClipboard(); });
}
void TkvCustomSpinEdit::PasteFromClipboard() {
  AsTyping([this] { TkvCustomMaskEdit::PasteFromClipboard(); });
}
void TkvCustomSpinEdit::ClearSelection() {
  AsTyping([this] { TkvCustomMaskEdit::ClearSelection(); });
}

void TkvCustomSpinEdit::SetHeldButton(Byte Value) {
  if (fHeldButton == Value) return;
  fHeldButton = Value;
  // The held button is painted pressed (and the others not hot) at once.
  if (HandleAllocated()) {
    CalculateViewInfoByCursor();
    Invalidate();
  }
}

void TkvCustomSpinEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  fTyping = false;
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  const bool spinKey = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT;
  if (spinKey && (!properties->UseCtrlIncrement() || Shift.Contains(ssCtrl))) {
    if (!ModifiedAfterEnter() && !DoEditing()) return;
    const Integer button = Key == VK_PRIOR ? kvSpinFastUp : Key == VK_UP ? kvSpinUp : Key == VK_DOWN ? kvSpinDown
                                                                                                   : kvSpinFastDown;
    SetHeldButton(static_cast<Byte>(button + 1));
    if (GetCapture() == Handle()) ReleaseCapture();
    DoSpin(button);
    Key = 0;
    return;
  }
  StopRepeat();
  if (Key != VK_ESCAPE) fTyping = true;
  if (!properties->CanEdit() && IsEditValueKey(Key, Shift)) {
    if (OnKeyDown()) OnKeyDown()(this, Key, Shift);
    Key = 0;
    return;
  }
  TkvCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TkvCustomSpinEdit::DoEditKeyUp(Word& Key, TShiftState Shift) {
  fTyping = false;
  const bool spinKey = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT;
  TkvCustomMaskEdit::DoEditKeyUp(Key, Shift);
  if (spinKey) StopRepeat();
}

void TkvCustomSpinEdit::DoEditKeyPress(WideChar& Key) {
  if (Key == '.' || Key == ',') Key = static_cast<unsigned char>(FormatSettings().DecimalSeparator);
  if (Key == '.' || Key == VK_BACK || IsPrintableChar(Key)) {
    if (!IsValidChar(Key)) {
      Key = 0;
      if (ActiveProperties()->BeepOnError()) MessageBeep(0);
      return;
    }
    fTyping = true;
  }
  TkvCustomMaskEdit::DoEditKeyPress(Key);
}

bool TkvCustomSpinEdit::IsValidChar(WideChar AKey) {
  TkvCustomSpinEditProperties* properties = ActiveSpinProperties();
  if (!properties->CanEdit()) return !(AKey == VK_BACK || IsPrintableChar(AKey));
  if (HasGetValueHandler()) return true;
  if (properties->ValueType() == TkvSpinEditValueType::vtFloat ? IsNumericChar(AKey, 2)
                                                                 : IsNumericChar(AKey, 0) || AKey == 'e' || AKey == 'E')
    return true;
  if (AKey < 32) return true;
  return AKey < 256 && properties->ValidChars().test(AKey);
}

void TkvCustomSpinEdit::DoButtonDown(Integer AButtonViewInfoIndex) {
  if (fHeldButton != 0) return;
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (!viewInfo || viewInfo->PressedButtonIndex < 0) {
    (void)AButtonViewInfoIndex;
    return;
  }
  DoSpin(viewInfo->PressedButtonIndex);
  StartRepeat();
}

void TkvCustomSpinEdit::StartRepeat() {
  if (ActiveProperties()->ReadOnly() || !DataBinding()->HasData()) return;
  fRepeatTimer = std::make_unique<TkvTimer>(nullptr);
  fRepeatTimer->SetInterval(kFirstRepeatDelay);
  fRepeatTimer->SetOnTimer(TNotifyEvent::Function([this](TObject*) { RepeatTick(); }, this));
}

void TkvCustomSpinEdit::RepeatTick() {
  if (!fRepeatTimer) return;
  fRepeatTimer->SetInterval(kRepeatInterval);
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (viewInfo && viewInfo->PressedButtonIndex >= 0) DoSpin(viewInfo->PressedButtonIndex);
}

void TkvCustomSpinEdit::StopRepeat() {
  ForgetMouseDownButton();
  SetHeldButton(0);
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (viewInfo && viewInfo->PressedButtonIndex >= 0 && viewInfo->PressedButtonIndex < 2) {
    viewInfo->PressedButtonIndex = -1;
    if (HandleAllocated()) Invalidate();
  }
  fRepeatTimer.reset();
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

bool TkvCustomSpinEdit::RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                                         bool AIsMouseEvent) {
  const bool result = TkvCustomMaskEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (fRepeatTimer && viewInfo && !viewInfo->HasPressedButton() && MouseDownButtonIndex() < 0) StopRepeat();
  return result;
}

void TkvCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TkvCustomMaskEdit::MouseUp(Button, Shift, X, Y);
  StopRepeat();
}

void TkvCustomSpinEdit::DblClick() {
  TkvCustomMaskEdit::DblClick();
  TPoint p;
  GetMouseCursorPos(p);
  if (ButtonViewInfoAt(ScreenToClient(p)) < 0) StopRepeat();
}

void TkvCustomSpinEdit::FocusChanged() {
  TkvCustomMaskEdit::FocusChanged();
  StopRepeat();
}

bool TkvCustomSpinEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TkvCustomMaskEdit::DoMouseWheelDown(Shift, MousePos)) return true;
  if (!CanUseMouseWheel(Shift)) return false;
  DoSpin(kvSpinDown);
  return true;
}

bool TkvCustomSpinEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TkvCustomMaskEdit::DoMouseWheelUp(Shift, MousePos)) return true;
  if (!CanUseMouseWheel(Shift)) return false;
  DoSpin(kvSpinUp);
  return true;
}

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

TClass TkvFilterSpinEditHelperMeta::GetEditorClass() const { return TkvSpinEdit::StaticClass(); }

void TkvFilterSpinEditHelperMeta::GetOperatorSet(const TkvCustomEditProperties*, TkvValueTypeClass,
                                                 BuilderOperatorSet& ASet, bool AExtended) const {
  ASet = kvFilterComparisons + kvFilterBlanks;
  if (AExtended) ASet += kvFilterRangesAndLists;
}

void TkvFilterSpinEditHelperMeta::PrepareProperties(TkvCustomEditProperties* AProperties,
                                                    TkvCustomEditProperties* ASourceProperties,
                                                    bool AKeepButtons) const {
  TkvFilterMaskEditHelperMeta::PrepareProperties(AProperties, ASourceProperties, AKeepButtons);
  if (auto* properties = dynamic_cast<TkvCustomSpinEditProperties*>(AProperties)) properties->SetCanEdit(true);
}

void kvSpinEditInitialization() {
  EditPropertiesRegistry()->Register(TkvSpinEditProperties::StaticClass(),
                                     LoadLocalizedResString(kvSSpinEditDescription));
  FilterEditsController()->Register(TkvSpinEditProperties::StaticClass(), TkvFilterSpinEditHelper::StaticClass());
}

void kvSpinEditFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvSpinEditProperties::StaticClass(),
                                        TkvFilterSpinEditHelper::StaticClass());
}
