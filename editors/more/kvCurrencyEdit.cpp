// The currency editor: its settings with the number rules, the control that
// checks every typed character, the filter helper and the registration.
#include "editors/more/kvCurrencyEdit.h"

#include <cmath>

#include "editors/kvEditConsts.h"
#include "foundation/kvControls.h"
#include "foundation/kvVariants.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCurrencyEditPropertiesValues)
IMPLEMENT_CLASS(TkvCustomCurrencyEditProperties)
IMPLEMENT_CLASS(TkvCurrencyEditProperties)
IMPLEMENT_CLASS(TkvCustomCurrencyEdit)
IMPLEMENT_CLASS(TkvCurrencyEdit)
IMPLEMENT_CLASS(TkvFilterCurrencyEditHelper)

// ---------------------------------------------------------------------------
// Assigned values
// ---------------------------------------------------------------------------

void TkvCurrencyEditPropertiesValues::SetDecimalPlaces(bool Value) {
  if (fDecimalPlaces == Value) return;
  fDecimalPlaces = Value;
  Changed();
}

void TkvCurrencyEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  try {
    TkvTextEditPropertiesValues::RestoreDefaults();
    SetDecimalPlaces(false);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCurrencyEditPropertiesValues::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCurrencyEditPropertiesValues*>(Source);
  if (!source) {
    TkvTextEditPropertiesValues::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TkvTextEditPropertiesValues::Assign(Source);
    SetDecimalPlaces(source->fDecimalPlaces);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomCurrencyEditProperties::TkvCustomCurrencyEditProperties(TPersistent* AOwner)
    : TkvCustomTextEditProperties(AOwner, TkvCurrencyEditPropertiesValues::StaticClass()) {
  BeginUpdate();
  SetValidateOnEnter(DefaultValidateOnEnter());
  EndUpdate(false);
}

bool TkvCustomCurrencyEditProperties::ParseCurrencyText(const String& AText, Double& AValue) {
  const String text = RemoveThousandSeparators(AText);
  Extended number = 0;
  if (TextToFloat(text, number, FormatSettings())) {
    const Extended magnitude = std::fabs(number);
    if (number == 0 || (magnitude >= 5.0e-324L && magnitude <= 1.7e+308L)) {
      AValue = static_cast<Double>(number);
      return true;
    }
  }
  AValue = 0;
  return text.empty();
}

Integer TkvCustomCurrencyEditProperties::DecimalPlaces() {
  return AssignedValues()->DecimalPlaces() ? fDecimalPlaces : FormatSettings().CurrencyDecimals;
}

void TkvCustomCurrencyEditProperties::SetDecimalPlaces(Integer Value) {
  if (AssignedValues()->DecimalPlaces() && fDecimalPlaces == Value) return;
  BeginUpdate();
  try {
    fDecimalPlaces = Value;
    AssignedValues()->SetDecimalPlaces(true);
    Changed();
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TkvCustomCurrencyEditProperties::SetNullable(bool Value) {
  if (fNullable == Value) return;
  fNullable = Value;
  Changed();
}

void TkvCustomCurrencyEditProperties::SetNullString(const String& Value) {
  if (fNullString == Value) return;
  fNullString = Value;
  Changed();
}

void TkvCustomCurrencyEditProperties::SetUseThousandSeparator(bool Value) {
  if (fUseThousandSeparator == Value) return;
  fUseThousandSeparator = Value;
  Changed();
}

void TkvCustomCurrencyEditProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomCurrencyEditProperties*>(Source);
  if (!source) {
    TkvCustomTextEditProperties::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    TkvCustomTextEditProperties::Assign(Source);
    AssignedValues()->SetDecimalPlaces(false);
    if (source->AssignedValues()->DecimalPlaces()) SetDecimalPlaces(source->fDecimalPlaces);
    SetNullable(source->fNullable);
    SetNullString(source->fNullString);
    SetUseThousandSeparator(source->fUseThousandSeparator);
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

TClass TkvCustomCurrencyEditProperties::GetContainerClass() const { return TkvCurrencyEdit::StaticClass(); }

String TkvCustomCurrencyEditProperties::GetDefaultDisplayFormat() { return FormatController().CurrencyFormat(); }

void TkvCustomCurrencyEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                              bool AEditing) {
  if (VarIsNullOrEmptyString(AEditValue)) {
    if (AEditing)
      ADisplayValue = Variant(String());
    else if (fNullable)
      ADisplayValue = Variant(fNullString);
    else
      TkvCustomTextEditProperties::EditValueToDisplayValue(Variant(0), ADisplayValue, false);
    return;
  }
  try {
    TkvCustomTextEditProperties::EditValueToDisplayValue(AEditValue, ADisplayValue, AEditing);
  } catch (const EConvertError&) {
    ADisplayValue = AEditing ? Variant(String()) : AEditValue;
  } catch (const EVariantError&) {
    ADisplayValue = AEditing ? Variant(String()) : AEditValue;
  }
}

void TkvCustomCurrencyEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                           IkvEditValidationHost* AEditor) {
  Double value = 0;
  AError = !ParseCurrencyText(VarToStr(ADisplayValue), value);
  TkvCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEditor);
}

bool TkvCustomCurrencyEditProperties::UsesDisplayFormat(bool AFocused) {
  if (AFocused) return false;
  IkvEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider && provider->ProvidesOwnText();
}

bool TkvCustomCurrencyEditProperties::IsDisplayValueValid(Variant& AValue, bool AEditing) {
  if (!AEditing) return true;
  bool isCurrency = false, providerFormats = false;
  String format;
  GetEditFormatInfo(isCurrency, providerFormats, format, nullptr);
  if (!format.empty() || providerFormats) return true;
  Double value = 0;
  return ParseCurrencyText(VarToStr(AValue), value);
}

bool TkvCustomCurrencyEditProperties::PublishesProperty(const String& AName) const {
  static const char* const kPublished[] = {
      "Alignment",  "AssignedValues",  "AutoSelect",   "ClearKey",      "DecimalPlaces",
      "DisplayFormat", "EchoMode",     "EditFormat",   "HideSelection", "ImeMode",
      "ImeName",    "MaxValue",        "MinValue",     "Nullable",      "NullString",
      "PasswordChar", "ReadOnly",      "UseDisplayFormatWhenEditing",   "UseLeftAlignmentOnEditing",
      "UseThousandSeparator", "ValidateOnEnter"};
  for (const char* name : kPublished)
    if (AName == name) return true;
  return false;
}

void TkvCustomCurrencyEditProperties::DefineProperties(TFiler* Filer) {
  TkvCustomTextEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "DecimalPlaces", [this](TReader* r) { SetDecimalPlaces(static_cast<Integer>(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fDecimalPlaces); },
      AssignedValues()->DecimalPlaces() && PublishesProperty("DecimalPlaces"));
  Filer->DefineProperty(
      "Nullable", [this](TReader* r) { SetNullable(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fNullable); }, !fNullable && PublishesProperty("Nullable"));
  Filer->DefineProperty(
      "NullString", [this](TReader* r) { SetNullString(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(fNullString); }, !fNullString.empty() && PublishesProperty("NullString"));
  Filer->DefineProperty(
      "UseThousandSeparator", [this](TReader* r) { SetUseThousandSeparator(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fUseThousandSeparator); },
      fUseThousandSeparator && PublishesProperty("UseThousandSeparator"));
}

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

TkvCustomCurrencyEdit::TkvCustomCurrencyEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomTextEdit(AOwner, AIsInplace, TkvCustomCurrencyEditProperties::StaticClass()) {
  Construct();
}

TkvCustomCurrencyEdit::TkvCustomCurrencyEdit(TComponent* AOwner, bool AIsInplace,
                                             TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomTextEdit(AOwner, AIsInplace, APropertiesClass) {
  Construct();
}

// The framework's caption handling would hand the amount's text on as a caption.
void TkvCustomCurrencyEdit::Construct() { SetControlStyle(ControlStyle() - TControlStyle{csSetCaption}); }

TkvCurrencyEdit::TkvCurrencyEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomCurrencyEdit(AOwner, AIsInplace, TkvCurrencyEditProperties::StaticClass()) {}

void TkvCurrencyEdit::DefineProperties(TFiler* Filer) {
  TkvCustomCurrencyEdit::DefineProperties(Filer);
  DefineTextEditFace(Filer, this, Properties(), false);
  // The amount is a number; what is not one is not stored.
  const Variant value = EditValue();
  Filer->DefineProperty(
      "EditValue", [this](TReader* r) { SetEditValue(Variant(static_cast<Double>(r->ReadFloat()))); },
      [value](TWriter* w) { w->WriteFloat(value.AsDouble()); }, HasEditValueToStore() && VarIsNumeric(value));
}

bool TkvCustomCurrencyEdit::IsAcceptableText(const String& AText) {
  TkvCustomCurrencyEditProperties* properties = ActiveCurrencyProperties();
  const size_t p = AText.find(FormatSettings().DecimalSeparator);
  if (p != String::npos) {
    const size_t e = UpperCase(AText).find('E');
    const size_t decimals = e != String::npos && e > p ? e - p - 1 : AText.size() - p - 1;
    if (static_cast<Int64>(decimals) > properties->DecimalPlaces()) return false;
  }
  Double value = 0;
  return properties->ParseCurrencyText(AText, value);
}

bool TkvCustomCurrencyEdit::IsValidChar(WideChar AKey) {
  const TFormatSettings& fs = FormatSettings();
  TkvCustomCurrencyEditProperties* properties = ActiveCurrencyProperties();
  const bool thousand = properties->UseThousandSeparator() && AKey == static_cast<unsigned char>(fs.ThousandSeparator);
  if (!IsNumericChar(AKey, 2) && !thousand) return false;
  bool isCurrency = false, providerFormats = false;
  String format;
  properties->GetEditFormatInfo(isCurrency, providerFormats, format, this);
  const String text = Text();
  if ((!format.empty() || providerFormats) && !IsAcceptableText(text)) return true;
  // The text may hold a currency sign of several bytes.
  bool emptied = false;
  const String typed = TextAfterTyping(this, AKey, emptied);
  if (AKey == '-' && emptied) return true;
  return IsAcceptableText(typed);
}

void TkvCustomCurrencyEdit::KeyPress(WideChar& Key) {
  const TFormatSettings& fs = FormatSettings();
  const bool thousand =
      ActiveCurrencyProperties()->UseThousandSeparator() && Key == static_cast<unsigned char>(fs.ThousandSeparator);
  if (!thousand && (Key == ',' || Key == '.')) Key = static_cast<unsigned char>(fs.DecimalSeparator);
  TkvCustomTextEdit::KeyPress(Key);
}

Variant TkvCustomCurrencyEdit::InternalGetEditingValue() {
  Variant value;
  DisplayValueToEditValue(Variant(Text()), value, true);
  return value;
}

void TkvCustomCurrencyEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TkvCustomCurrencyEditProperties* properties = ActiveCurrencyProperties();
  const String text = VarToStr(ADisplayValue);
  Double value = 0;
  if (!text.empty() && text != properties->NullString() && properties->ParseCurrencyText(text, value)) {
    AEditValue = Variant(value);
    return;
  }
  AEditValue = properties->Nullable() ? Variant::Null() : Variant(Double(0));
}

void TkvCustomCurrencyEdit::PropertiesChanged(TObject* Sender) {
  if (!Focused() && !IsPendingInnerEdit()) DataBinding()->RefreshDisplayValue();
  TkvCustomTextEdit::PropertiesChanged(Sender);
}

void TkvCustomCurrencyEdit::PasteFromClipboard() {
  if (IsEditingPermitted()) TkvCustomTextEdit::PasteFromClipboard();
}

void TkvCustomCurrencyEdit::ApplyEditFormat() {
  struct TUserAction {
    bool& Flag;
    ~TUserAction() { Flag = false; }
  } restore{fUserAction};
  fUserAction = Modified();
  TkvCustomCurrencyEditProperties* properties = ActiveCurrencyProperties();
  if (properties->IsValueBoundsActive(0) && Value() < properties->MinValue())
    SetValue(static_cast<Double>(properties->MinValue()));
  else if (properties->IsValueBoundsActive(1) && !(Value() <= properties->MaxValue()))
    SetValue(static_cast<Double>(properties->MaxValue()));
}

Double TkvCustomCurrencyEdit::Value() {
  if (Focused() && !IsEditValidated() && Modified()) {
    const Variant value = InternalGetEditingValue();
    return VarIsNumericEx(value) ? value.AsDouble() : 0;
  }
  const Variant value = ReadEditValue();
  if (VarIsNull(value) || VarIsEmpty(value)) return 0;
  try {
    if (VarIsStr(value) && StrToCurrDef(VarToStr(value), Currency()).Value == 0) return 0;
    return value.AsDouble();
  } catch (const EVariantError&) {
    return 0;
  } catch (const EConvertError&) {
    return 0;
  }
}

void TkvCustomCurrencyEdit::SetValue(Double AValue) {
  TkvCustomCurrencyEditProperties* properties = ActiveCurrencyProperties();
  if (properties->IsValueBoundsActive(0) && properties->MinValue() > AValue)
    AValue = static_cast<Double>(properties->MinValue());
  else if (properties->IsValueBoundsActive(1) && !(AValue <= properties->MaxValue()))
    AValue = static_cast<Double>(properties->MaxValue());
  SetEditValueIfAllowed(Variant(AValue));
}

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

TClass TkvFilterCurrencyEditHelperMeta::GetEditorClass() const { return TkvCurrencyEdit::StaticClass(); }

void TkvFilterCurrencyEditHelperMeta::GetOperatorSet(const TkvCustomEditProperties*, TkvValueTypeClass,
                                                     BuilderOperatorSet& ASet, bool AExtended) const {
  ASet = kvFilterComparisons + kvFilterBlanks;
  if (AExtended) ASet += kvFilterRangesAndLists;
}

void TkvFilterCurrencyEditHelperMeta::PrepareProperties(TkvCustomEditProperties* AProperties,
                                                        TkvCustomEditProperties* ASourceProperties,
                                                        bool AKeepButtons) const {
  TkvFilterTextEditHelperMeta::PrepareProperties(AProperties, ASourceProperties, AKeepButtons);
  auto* properties = dynamic_cast<TkvCustomCurrencyEditProperties*>(AProperties);
  if (!properties) return;
  properties->SetMinValue(0);
  properties->SetMaxValue(0);
  properties->SetNullable(true);
  properties->SetNullString(String());
}

void kvCurrencyEditInitialization() {
  EditPropertiesRegistry()->Register(TkvCurrencyEditProperties::StaticClass(),
                                     LoadLocalizedResString(kvSCurrencyEditDescription));
  FilterEditsController()->Register(TkvCurrencyEditProperties::StaticClass(),
                                    TkvFilterCurrencyEditHelper::StaticClass());
}

void kvCurrencyEditFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvCurrencyEditProperties::StaticClass(),
                                        TkvFilterCurrencyEditHelper::StaticClass());
}
