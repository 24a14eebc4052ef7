// The text editors' settings: what text shows a value (formats, echo, case),
// what text is edited, which typed texts are acceptable (lookup items, value
// bounds), which values were assigned on the object itself, and how they are
// streamed.
#include <algorithm>
#include <functional>

#include "editors/kvEditConsts.h"
#include "editors/kvTextEdit.h"
#include "platform/rtl/FmtBcd.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvTextEditPropertiesValues)
IMPLEMENT_CLASS(TkvCustomTextEditProperties)
IMPLEMENT_CLASS(TkvTextEditProperties)

namespace {

bool IsNumberVariant(const Variant& AValue) {
  return VarIsNumeric(AValue) || VarIsFMTBcd(AValue) || VarType(AValue) == varCurrency;
}

bool IsDateVariant(const Variant& AValue) { return VarType(AValue) == varDate || VarIsSQLTimeStamp(AValue); }

// A value's text where no format applies: a date in the locale's default form.
String PlainText(const Variant& AValue) {
  try {
    if (VarType(AValue) == varDate) return DateTimeToStr(VarToDateTime(AValue));
    return VarToStr(AValue);
  } catch (const EVariantError&) {
    return String();
  }
}

String ApplyCharCase(const String& AText, TEditCharCase ACase) {
  switch (ACase) {
    case ecUpperCase: return AnsiUpperCase(AText);
    case ecLowerCase: return AnsiLowerCase(AText);
    default: return AText;
  }
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

}  // namespace

String InsertThousandSeparators(const String& AText) {
  const TFormatSettings& fs = FormatSettings();
  size_t first = 0, last = AText.size();
  while (first < last && AText[first] == ' ') ++first;
  while (last > first && AText[last - 1] == ' ') --last;
  String number = AText.substr(first, last - first);
  String exponent;
  if (const size_t e = number.find_first_of("Ee"); e != String::npos) {
    exponent = number.substr(e);
    number.erase(e);
  }
  number.erase(std::remove(number.begin(), number.end(), fs.ThousandSeparator), number.end());
  size_t pos = number.find(fs.DecimalSeparator);
  if (pos == String::npos) pos = number.size();
  int digits = 0;
  while (pos > 0 && IsDigit(number[pos - 1])) {
    --pos;
    if (++digits % 3 == 0 && pos > 0 && IsDigit(number[pos - 1])) number.insert(pos, 1, fs.ThousandSeparator);
  }
  return AText.substr(0, first) + number + exponent + AText.substr(last);
}

String RemoveThousandSeparators(const String& AText) {
  String text = AText;
  text.erase(std::remove(text.begin(), text.end(), FormatSettings().ThousandSeparator), text.end());
  return text;
}

void DefineStringsProperty(TFiler* Filer, const String& AName, const TStrings* AList,
                           std::function<void(const TStrings*)> ASet, bool AStored) {
  Filer->DefineProperty(
      AName,
      [ASet](TReader* r) {
        TStringList read;
        r->ReadListBegin();
        while (!r->EndOfList()) read.Add(r->ReadString());
        r->ReadListEnd();
        ASet(&read);
      },
      [AList](TWriter* w) {
        w->WriteListBegin();
        for (int i = 0; i < AList->Count(); ++i) w->WriteString(AList->Strings(i));
        w->WriteListEnd();
      },
      AStored);
}

// ---------------------------------------------------------------------------
// TkvTextEditPropertiesValues
// ---------------------------------------------------------------------------

void TkvTextEditPropertiesValues::Store(bool& AFlag, bool AValue) {
  if (AFlag == AValue) return;
  AFlag = AValue;
  if (&AFlag == &fMaxLength) {
    if (auto* owner = dynamic_cast<TkvCustomTextEditProperties*>(GetOwner())) owner->MaxLengthChanged();
    return;
  }
  Changed();
}

void TkvTextEditPropertiesValues::SetDisplayFormat(bool Value) { Store(fDisplayFormat, Value); }
void TkvTextEditPropertiesValues::SetEditFormat(bool Value) { Store(fEditFormat, Value); }
void TkvTextEditPropertiesValues::SetMaxLength(bool Value) { Store(fMaxLength, Value); }
void TkvTextEditPropertiesValues::SetMaxValue(bool Value) { Store(fMaxValue, Value); }
void TkvTextEditPropertiesValues::SetMinValue(bool Value) { Store(fMinValue, Value); }

void TkvTextEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  try {
    TkvCustomEditPropertiesValues::RestoreDefaults();
    SetDisplayFormat(false);
    SetEditFormat(false);
    SetMaxLength(false);
    SetMaxValue(false);
    SetMinValue(false);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvTextEditPropertiesValues::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvTextEditPropertiesValues*>(Source);
  if (!source) {
    TkvCustomEditPropertiesValues::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TkvCustomEditPropertiesValues::Assign(Source);
    SetDisplayFormat(source->fDisplayFormat);
    SetEditFormat(source->fEditFormat);
    SetMaxLength(source->fMaxLength);
    SetMaxValue(source->fMaxValue);
    SetMinValue(source->fMinValue);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool TkvTextEditPropertiesValues::FormatFlagStored(bool AFlag, const String& AFormat, const char* AName) const {
  return AFlag && AFormat.empty() && IsPropertyPublished(AName);
}

bool TkvTextEditPropertiesValues::BoundFlagStored(bool AFlag, Extended ABound, const char* AName) const {
  return AFlag && ABound == 0 && IsPropertyPublished(AName);
}

bool TkvTextEditPropertiesValues::HasFlagsToStore() const {
  auto* owner = dynamic_cast<TkvCustomTextEditProperties*>(GetOwner());
  return owner && (FormatFlagStored(fDisplayFormat, owner->DisplayFormat(), "DisplayFormat") ||
                   FormatFlagStored(fEditFormat, owner->EditFormat(), "EditFormat") ||
                   BoundFlagStored(fMaxValue, owner->MaxValue(), "MaxValue") ||
                   BoundFlagStored(fMinValue, owner->MinValue(), "MinValue"));
}

void TkvTextEditPropertiesValues::DefineProperties(TFiler* Filer) {
  TkvCustomEditPropertiesValues::DefineProperties(Filer);
  auto* owner = dynamic_cast<TkvCustomTextEditProperties*>(GetOwner());
  auto flag = [&](const char* AName, bool AValue, bool AStored, void (TkvTextEditPropertiesValues::*ASet)(bool)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadBoolean()); },
        [AValue](TWriter* w) { w->WriteBoolean(AValue); }, AStored);
  };
  const bool displayFormatStored = owner && FormatFlagStored(fDisplayFormat, owner->DisplayFormat(), "DisplayFormat");
  const bool editFormatStored = owner && FormatFlagStored(fEditFormat, owner->EditFormat(), "EditFormat");
  const bool maxValueStored = owner && BoundFlagStored(fMaxValue, owner->MaxValue(), "MaxValue");
  const bool minValueStored = owner && BoundFlagStored(fMinValue, owner->MinValue(), "MinValue");
  flag("DisplayFormat", fDisplayFormat, displayFormatStored, &TkvTextEditPropertiesValues::SetDisplayFormat);
  flag("EditFormat", fEditFormat, editFormatStored, &TkvTextEditPropertiesValues::SetEditFormat);
  // The value itself carries its flag.
  flag("MaxLength", fMaxLength, false, &TkvTextEditPropertiesValues::SetMaxLength);
  flag("MaxValue", fMaxValue, maxValueStored, &TkvTextEditPropertiesValues::SetMaxValue);
  flag("MinValue", fMinValue, minValueStored, &TkvTextEditPropertiesValues::SetMinValue);
}

// ---------------------------------------------------------------------------
// TkvCustomTextEditProperties
// ---------------------------------------------------------------------------

TkvCustomTextEditProperties::TkvCustomTextEditProperties(TPersistent* AOwner)
    : TkvCustomTextEditProperties(AOwner, TkvTextEditPropertiesValues::StaticClass()) {}

TkvCustomTextEditProperties::TkvCustomTextEditProperties(TPersistent* AOwner,
                                                         TkvCustomEditPropertiesValuesClass AValuesClass)
    : TkvCustomEditProperties(AOwner, AValuesClass), fLookupItems(std::make_unique<TStringList>()) {
  fLookupItems->SetDuplicates(dupAccept);
  fLookupItems->SetOnChange(TNotifyEvent(this, &TkvCustomTextEditProperties::LookupItemsChanged));
  FormatController().AddListener(this);
}

TkvCustomTextEditProperties::~TkvCustomTextEditProperties() {
  if (TkvFormatController* controller = FindFormatController()) controller->RemoveListener(this);
  fLookupItems->SetOnChange(TNotifyEvent());
}

void TkvCustomTextEditProperties::FormatChanged() {
  fFormatChangeInProgress = true;
  try {
    Changed();
  } catch (...) {
    fFormatChangeInProgress = false;
    throw;
  }
  fFormatChangeInProgress = false;
}

void TkvCustomTextEditProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomTextEditProperties*>(Source);
  if (!source) {
    TkvCustomEditProperties::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    TkvCustomEditProperties::Assign(Source);
    ChangeCharCase(source->fCharCase);
    SetEchoMode(source->fEchoMode);
    SetFixedListIncrementalTyping(source->fFixedListIncrementalTyping);
    SetHideCursor(source->fHideCursor);
    SetHideSelection(source->fHideSelection);
    SetImmediateUpdateText(source->fImmediateUpdateText);
    SetIncrementalSearch(source->fIncrementalSearch);
    SetExactLookupMatch(source->fExactLookupMatch);
    SetValidChars(source->fValidChars);
    SetLookupItemsSorted(false);
    fLookupItems->Assign(source->fLookupItems.get());
    SetLookupItemsSorted(source->LookupItemsSorted());
    TkvTextEditPropertiesValues* values = AssignedValues();
    const TkvTextEditPropertiesValues* sourceValues = source->AssignedValues();
    values->SetDisplayFormat(false);
    if (sourceValues->DisplayFormat()) SetDisplayFormat(source->fDisplayFormat);
    values->SetEditFormat(false);
    if (sourceValues->EditFormat()) SetEditFormat(source->fEditFormat);
    values->SetMaxLength(false);
    if (sourceValues->MaxLength()) SetMaxLength(source->fMaxLength);
    values->SetMaxValue(false);
    if (sourceValues->MaxValue()) SetMaxValue(source->fMaxValue);
    values->SetMinValue(false);
    if (sourceValues->MinValue()) SetMinValue(source->fMinValue);
    SetOEMConvert(source->fOEMConvert);
    SetImeMode(source->fImeMode);
    SetImeName(source->fImeName);
    SetPasswordChar(source->fPasswordChar);
    SetUseDisplayFormatWhenEditing(source->fUseDisplayFormatWhenEditing);
    fOnNewLookupDisplayText = source->fOnNewLookupDisplayText;
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TkvCustomTextEditProperties::AlignmentChanged(TObject* Sender) {
  BeginUpdate();
  try {
    TkvCustomEditProperties::AlignmentChanged(Sender);
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TkvCustomTextEditProperties::SetAlignment(const TkvEditAlignment* Value) {
  BeginUpdate();
  try {
    TkvCustomEditProperties::SetAlignment(Value);
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

String TkvCustomTextEditProperties::GetValidationErrorText(Integer ACode) {
  if (ACode == 1) return LoadLocalizedResString(kvSEditValueOutOfBounds);
  return TkvCustomEditProperties::GetValidationErrorText(ACode);
}

TkvCustomEditViewDataClass TkvCustomTextEditProperties::GetViewDataClass() const {
  return TkvCustomTextEditViewData::StaticClass();
}

TClass TkvCustomTextEditProperties::GetViewInfoClass() const { return TkvCustomTextEditViewInfo::StaticClass(); }

TClass TkvCustomTextEditProperties::GetContainerClass() const { return TkvTextEdit::StaticClass(); }

TClass TkvCustomTextEditProperties::GetLookupDataClass() const { return TkvCustomTextEditLookupData::StaticClass(); }

TkvEditSupportedOperations TkvCustomTextEditProperties::GetSupportedOperations() {
  return TkvCustomEditProperties::GetSupportedOperations() | TkvEditSupportedOperations(0x15E);
}

Integer TkvCustomTextEditProperties::GetDefaultMaxLength() {
  IkvEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider ? provider->DefaultMaxLength() : 0;
}

bool TkvCustomTextEditProperties::FindLookupText(const String& AText) {
  for (int i = 0; i < fLookupItems->Count(); ++i)
    if (AnsiCompareText(fLookupItems->Strings(i), AText) == 0) return true;
  return false;
}

void TkvCustomTextEditProperties::LookupItemsChanged(TObject*) { Changed(); }

void TkvCustomTextEditProperties::ChangeCharCase(TEditCharCase Value) { Store(fCharCase, Value); }

void TkvCustomTextEditProperties::ApplyEchoMode(String& AText) {
  if (fEchoMode == eemPassword) {
    const String echo = Utf8Char(fPasswordChar ? char32_t(fPasswordChar) : U'*');
    const size_t count = Utf8Length(AText);
    AText.clear();
    for (size_t i = 0; i < count; ++i) AText += echo;
    return;
  }
  if (fCharCase != ecNormal) AText = ApplyCharCase(AText, fCharCase);
}

bool TkvCustomTextEditProperties::IsDisplayValueValid(Variant& AValue, bool) {
  const Byte style = GetEditingStyle();
  const bool listed = (style == kvesMustMatch || style == kvesFixedList) && UseLookupData();
  // A text value in its own case that no list must hold stays as it is.
  if (!listed && fCharCase == ecNormal && VarType(AValue) == varString) return true;
  const String text = PlainText(AValue);
  const bool valid = text.empty() || !listed || FindLookupText(text);
  if (valid) AValue = Variant(ApplyCharCase(text, fCharCase));
  return valid;
}

bool TkvCustomTextEditProperties::IsEditValueValid(Variant& AValue, bool AEditing) {
  if (VarIsNull(AValue) || !VarIsStr(AValue)) return true;
  return IsDisplayValueValid(AValue, AEditing);
}

Variant TkvCustomTextEditProperties::DisplayValueToEditValue(const Variant& ADisplayValue, bool) {
  if (!IsEditValueNumeric() || !VarIsStr(ADisplayValue)) return ADisplayValue;
  const String text = Trim(VarToStr(ADisplayValue));
  if (text.empty()) return Variant::Null();
  Extended number = 0;
  if (TryStrToFloat(text, number)) return Variant(Double(number));
  return ADisplayValue;
}

String TkvCustomTextEditProperties::GetDisplayText(const Variant& AValue, bool) {
  String text;
  if (IsValueFormattedByProvider()) {
    text = PlainText(AValue);
  } else {
    Variant display;
    PrepareDisplayValue(AValue, display, false);
    text = PlainText(display);
  }
  ApplyEchoMode(text);
  return text;
}

void TkvCustomTextEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                      bool AEditing) {
  Variant value = AEditValue;
  if (IsEditValueValid(value, AEditing)) {
    // A value the conversion refuses still shows, filters and searches as its plain text.
    try {
      EditValueToDisplayValue(value, ADisplayValue, AEditing);
      return;
    } catch (const EConvertError&) {
    } catch (const EVariantError&) {
    }
  }
  ADisplayValue = Variant(ShowsRefusedValueAsText() ? PlainText(AEditValue) : String());
}

void TkvCustomTextEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AFocused) {
  if (!IsEditValueNumeric()) {
    // A text value is its own display value.
    ADisplayValue = VarType(AEditValue) == varString ? AEditValue : Variant(VarToStr(AEditValue));
    return;
  }
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue) || (VarIsStr(AEditValue) && VarToStr(AEditValue).empty())) {
    ADisplayValue = Variant(String());
    return;
  }
  if (!IsNumberVariant(AEditValue) && !VarIsStr(AEditValue))
    throw EConvertError(LoadLocalizedResString(kvSEditNotNumericValue));
  ADisplayValue = Variant(NumberToText(AEditValue, AFocused));
}

String TkvCustomTextEditProperties::NumberToText(const Variant& AValue, bool AEditing) {
  if (!AEditing) {
    const String format = DisplayFormat();
    return format.empty() ? VarToStr(AValue) : FormatFloat(format, AValue.AsDouble());
  }
  bool isCurrency = false, providerFormats = false;
  String format;
  GetEditFormatInfo(isCurrency, providerFormats, format, nullptr);
  IkvEditDefaultValuesProvider* provider = DefaultValuesProvider();
  const int precision = provider ? provider->DefaultPrecision() : 15;
  const String text = VarToStr(AValue);
  TBcd bcd;
  if (isCurrency)
    return TryStrToBcd(text, bcd) ? BcdToStrF(bcd, TFloatFormat::ffFixed, precision, FormatSettings().CurrencyDecimals)
                                  : text;
  if (!format.empty()) return FormatFloat(format, AValue.AsDouble());
  String result = TryStrToBcd(text, bcd) ? BcdToStrF(bcd, TFloatFormat::ffGeneral, precision, 0) : text;
  if (IsThousandSeparatorUsed(false)) result = InsertThousandSeparators(result);
  return result;
}

void TkvCustomTextEditProperties::GetEditFormatInfo(bool& AIsCurrency, bool& AProviderFormats, String& AFormat,
                                                    TkvCustomEdit* AEdit) {
  AIsCurrency = false;
  AProviderFormats = false;
  AFormat.clear();
  if (AssignedValues()->EditFormat()) {
    AFormat = fEditFormat;
    return;
  }
  IkvEditDefaultValuesProvider* provider = DefaultValuesProvider();
  if ((!AEdit || !AEdit->IsInplace()) && provider && provider->ProvidesOwnText()) {
    AProviderFormats = true;
    return;
  }
  if (provider && !provider->DefaultEditFormat().empty()) {
    AFormat = provider->DefaultEditFormat();
    return;
  }
  bool found = true;
  String display;
  if (AssignedValues()->DisplayFormat())
    display = fDisplayFormat;
  else if (provider && !provider->DefaultDisplayFormat().empty())
    display = provider->DefaultDisplayFormat();
  else
    found = !(display = GetDefaultDisplayFormat()).empty();
  if (!found && provider) AIsCurrency = (GetDisplayFormatOptions() & 2) ? false : provider->DefaultIsCurrency();
  if (fUseDisplayFormatWhenEditing) AFormat = display;
}

bool TkvCustomTextEditProperties::IsValueBoundsActive(int ABound) {
  if (MaxValue() > MinValue()) return true;
  const bool min = AssignedValues()->MinValue(), max = AssignedValues()->MaxValue();
  return ABound == 0 ? min && !max : max && !min;
}

bool TkvCustomTextEditProperties::IsValueBoundsDefined() {
  return MaxValue() > MinValue() || AssignedValues()->MinValue() != AssignedValues()->MaxValue();
}

void TkvCustomTextEditProperties::CheckValueBounds(const Variant& ADisplayValue, String& AErrorText,
                                                   TkvCustomEdit* AEdit, bool& AError) {
  Variant value;
  if (AEdit)
    AEdit->DisplayValueToEditValue(ADisplayValue, value, AEdit->IsEditingFocused());
  else
    value = DisplayValueToEditValue(ADisplayValue, false);
  if (!IsNumberVariant(value) && !IsDateVariant(value)) return;
  const Double number = value.AsDouble();
  if ((IsValueBoundsActive(0) && number < MinValue()) || (IsValueBoundsActive(1) && number > MaxValue())) {
    AError = true;
    AErrorText = GetValidationErrorText(1);
  }
}

void TkvCustomTextEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       IkvEditValidationHost* AEditor) {
  if (IsEditValueNumeric() && IsValueBoundsDefined())
    CheckValueBounds(ADisplayValue, AErrorText,
                     AEditor ? dynamic_cast<TkvCustomEdit*>(AEditor->ValidationSender()) : nullptr, AError);
  TkvCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEditor);
}

bool TkvCustomTextEditProperties::CompareDisplayValues(const Variant& AValue1, const Variant& AValue2) {
  return GetDisplayText(AValue1, false) == GetDisplayText(AValue2, false);
}

String TkvCustomTextEditProperties::DisplayFormat() {
  if (AssignedValues()->DisplayFormat()) return fDisplayFormat;
  if (IkvEditDefaultValuesProvider* provider = DefaultValuesProvider()) {
    String format = provider->DefaultDisplayFormat();
    if (!format.empty()) return format;
  }
  return GetDefaultDisplayFormat();
}

void TkvCustomTextEditProperties::SetDisplayFormat(const String& Value) {
  if (AssignedValues()->DisplayFormat() && fDisplayFormat == Value) return;
  BeginUpdate();
  fDisplayFormat = Value;
  AssignedValues()->SetDisplayFormat(true);
  Changed();
  EndUpdate(true);
}

String TkvCustomTextEditProperties::EditFormat() {
  bool isCurrency = false, providerFormats = false;
  String format;
  GetEditFormatInfo(isCurrency, providerFormats, format, nullptr);
  return format;
}

void TkvCustomTextEditProperties::SetEditFormat(const String& Value) {
  if (AssignedValues()->EditFormat() && fEditFormat == Value) return;
  BeginUpdate();
  fEditFormat = Value;
  AssignedValues()->SetEditFormat(true);
  Changed();
  EndUpdate(true);
}

Integer TkvCustomTextEditProperties::MaxLength() {
  return AssignedValues()->MaxLength() ? fMaxLength : GetDefaultMaxLength();
}

void TkvCustomTextEditProperties::SetMaxLength(Integer Value) {
  if (Value < 0) Value = 0;
  if (AssignedValues()->MaxLength() && fMaxLength == Value) return;
  fMaxLength = Value;
  if (AssignedValues()->MaxLength())
    MaxLengthChanged();
  else
    AssignedValues()->SetMaxLength(true);
}

Extended TkvCustomTextEditProperties::MaxValue() {
  if (AssignedValues()->MaxValue()) return fMaxValue;
  IkvEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider ? provider->DefaultMaxValue() : 0;
}

void TkvCustomTextEditProperties::SetMaxValue(Extended Value) {
  if (AssignedValues()->MaxValue() && fMaxValue == Value) return;
  BeginUpdate();
  fMaxValue = Value;
  AssignedValues()->SetMaxValue(true);
  Changed();
  EndUpdate(true);
}

Extended TkvCustomTextEditProperties::MinValue() {
  if (AssignedValues()->MinValue()) return fMinValue;
  IkvEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider ? provider->DefaultMinValue() : 0;
}

void TkvCustomTextEditProperties::SetMinValue(Extended Value) {
  if (AssignedValues()->MinValue() && fMinValue == Value) return;
  BeginUpdate();
  fMinValue = Value;
  AssignedValues()->SetMinValue(true);
  Changed();
  EndUpdate(true);
}

void TkvCustomTextEditProperties::SetEchoMode(TkvEditEchoMode Value) { Store(fEchoMode, Value); }
void TkvCustomTextEditProperties::SetExactLookupMatch(bool Value) { Store(fExactLookupMatch, Value); }
void TkvCustomTextEditProperties::SetHideCursor(bool Value) { Store(fHideCursor, Value); }
void TkvCustomTextEditProperties::SetHideSelection(bool Value) { Store(fHideSelection, Value); }
void TkvCustomTextEditProperties::SetImeMode(TImeMode Value) { Store(fImeMode, Value); }
void TkvCustomTextEditProperties::SetImeName(const String& Value) { Store(fImeName, Value); }
void TkvCustomTextEditProperties::SetImmediateUpdateText(bool Value) { Store(fImmediateUpdateText, Value); }
void TkvCustomTextEditProperties::SetIncrementalSearch(bool Value) { Store(fIncrementalSearch, Value); }
void TkvCustomTextEditProperties::SetOEMConvert(bool Value) { Store(fOEMConvert, Value); }
void TkvCustomTextEditProperties::SetPasswordChar(WideChar Value) { Store(fPasswordChar, Value); }
void TkvCustomTextEditProperties::SetUseDisplayFormatWhenEditing(bool Value) {
  Store(fUseDisplayFormatWhenEditing, Value);
}
void TkvCustomTextEditProperties::SetValidChars(const TkvCharSet& Value) { Store(fValidChars, Value); }

void TkvCustomTextEditProperties::SetFixedListIncrementalTyping(bool Value) {
  if (fFixedListIncrementalTyping == Value) return;
  fFixedListIncrementalTyping = Value;
  if (GetEditingStyle() == kvesFixedList) Changed();
}

TkvTextEditViewStyle TkvCustomTextEditProperties::ViewStyle() const {
  switch (ButtonsViewStyle()) {
    case 1: return vsButtonsOnly;
    case 2: return vsButtonsAutoWidth;
    default: return fHideCursor ? vsHideCursor : vsNormal;
  }
}

void TkvCustomTextEditProperties::SetViewStyle(TkvTextEditViewStyle Value) {
  if (Value == ViewStyle()) return;
  BeginUpdate();
  try {
    SetButtonsViewStyle(Value == vsButtonsOnly ? 1 : Value == vsButtonsAutoWidth ? 2 : 0);
    SetHideCursor(Value != vsNormal);
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

bool TkvCustomTextEditProperties::PublishesProperty(const String&) const { return false; }

void TkvCustomTextEditProperties::DefineProperties(TFiler* Filer) {
  TkvCustomEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "IsDisplayFormatAssigned", [this](TReader* r) { AssignedValues()->SetDisplayFormat(r->ReadBoolean()); },
      TWriterProc(), false);
  auto published = [this](const char* AName) { return PublishesProperty(AName); };
  auto boolean = [&](const char* AName, bool AValue, bool AStored,
                     void (TkvCustomTextEditProperties::*ASet)(bool)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadBoolean()); },
        [AValue](TWriter* w) { w->WriteBoolean(AValue); }, AStored && published(AName));
  };
  auto integer = [&](const char* AName, Int64 AValue, bool AStored, std::function<void(Integer)> ASet) {
    Filer->DefineProperty(
        AName, [ASet](TReader* r) { ASet(r->ReadInteger()); }, [AValue](TWriter* w) { w->WriteInteger(AValue); },
        AStored && published(AName));
  };
  auto text = [&](const char* AName, const String& AValue, void (TkvCustomTextEditProperties::*ASet)(const String&)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadString()); },
        [AValue](TWriter* w) { w->WriteString(AValue); }, !AValue.empty() && published(AName));
  };
  auto number = [&](const char* AName, Extended AValue, bool AStored,
                    void (TkvCustomTextEditProperties::*ASet)(Extended)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadFloat()); },
        [AValue](TWriter* w) { w->WriteFloat(AValue); }, AStored && published(AName));
  };
  TkvTextEditPropertiesValues* values = AssignedValues();
  DefineNestedProperty(Filer, "AssignedValues", values, values->HasFlagsToStore() && published("AssignedValues"));
  integer("CharCase", fCharCase, fCharCase != ecNormal, [this](Integer v) { ChangeCharCase(TEditCharCase(v)); });
  text("DisplayFormat", fDisplayFormat, &TkvCustomTextEditProperties::SetDisplayFormat);
  integer("EchoMode", fEchoMode, fEchoMode != eemNormal, [this](Integer v) { SetEchoMode(TkvEditEchoMode(v)); });
  text("EditFormat", fEditFormat, &TkvCustomTextEditProperties::SetEditFormat);
  boolean("HideCursor", fHideCursor, fHideCursor, &TkvCustomTextEditProperties::SetHideCursor);
  boolean("HideSelection", fHideSelection, !fHideSelection, &TkvCustomTextEditProperties::SetHideSelection);
  integer("ImeMode", fImeMode, fImeMode != imDontCare, [this](Integer v) { SetImeMode(TImeMode(v)); });
  text("ImeName", fImeName, &TkvCustomTextEditProperties::SetImeName);
  boolean("ImmediateUpdateText", fImmediateUpdateText, fImmediateUpdateText,
          &TkvCustomTextEditProperties::SetImmediateUpdateText);
  boolean("IncrementalSearch", fIncrementalSearch, !fIncrementalSearch,
          &TkvCustomTextEditProperties::SetIncrementalSearch);
  DefineStringsProperty(
      Filer, "LookupItems", fLookupItems.get(), [this](const TStrings* AItems) { fLookupItems->Assign(AItems); },
      fLookupItems->Count() > 0 && published("LookupItems"));
  boolean("LookupItemsSorted", LookupItemsSorted(), LookupItemsSorted(),
          &TkvCustomTextEditProperties::SetLookupItemsSorted);
  integer("MaxLength", fMaxLength, values->MaxLength(), [this](Integer v) { SetMaxLength(v); });
  number("MaxValue", fMaxValue, values->MaxValue() && fMaxValue != 0, &TkvCustomTextEditProperties::SetMaxValue);
  number("MinValue", fMinValue, values->MinValue() && fMinValue != 0, &TkvCustomTextEditProperties::SetMinValue);
  boolean("OEMConvert", fOEMConvert, fOEMConvert, &TkvCustomTextEditProperties::SetOEMConvert);
  integer("PasswordChar", fPasswordChar, fPasswordChar != 0, [this](Integer v) { SetPasswordChar(WideChar(v)); });
  boolean("UseDisplayFormatWhenEditing", fUseDisplayFormatWhenEditing, fUseDisplayFormatWhenEditing,
          &TkvCustomTextEditProperties::SetUseDisplayFormatWhenEditing);
  integer("ViewStyle", ViewStyle(), ViewStyle() != vsNormal,
          [this](Integer v) { SetViewStyle(TkvTextEditViewStyle(v)); });
}

// ---------------------------------------------------------------------------
// TkvTextEditProperties
// ---------------------------------------------------------------------------

bool TkvTextEditProperties::PublishesProperty(const String& AName) const { return IsTextEditPublishedProperty(AName); }

bool IsTextEditPublishedProperty(const String& AName) {
  static const char* const kPublished[] = {
      "Alignment",     "AssignedValues", "AutoSelect",        "BeepOnError", "CharCase",   "ClearKey",
      "EchoMode",      "HideSelection",  "ImeMode",           "ImeName",     "IncrementalSearch",
      "LookupItems",   "LookupItemsSorted", "MaxLength",      "OEMConvert",  "PasswordChar", "ReadOnly",
      "UseLeftAlignmentOnEditing", "ValidateOnEnter"};
  for (const char* name : kPublished)
    if (AName == name) return true;
  return false;
}
