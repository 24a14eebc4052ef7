// Fields: the field list, field definitions, the base field with its text, validation and
// lookup properties, and the field classes that convert their native values.
#include "platform/db/DB.h"

#include "platform/db/DBConsts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace DBConsts;

IMPLEMENT_CLASS(TFieldDef)
IMPLEMENT_CLASS(TFieldDefs)
IMPLEMENT_CLASS(TFields)
IMPLEMENT_CLASS(TField)
IMPLEMENT_CLASS(TStringField)
IMPLEMENT_CLASS(TWideStringField)
IMPLEMENT_CLASS(TNumericField)
IMPLEMENT_CLASS(TIntegerField)
IMPLEMENT_CLASS(TSmallintField)
IMPLEMENT_CLASS(TWordField)
IMPLEMENT_CLASS(TAutoIncField)
IMPLEMENT_CLASS(TLargeintField)
IMPLEMENT_CLASS(TFloatField)
IMPLEMENT_CLASS(TCurrencyField)
IMPLEMENT_CLASS(TBCDField)
IMPLEMENT_CLASS(TFMTBCDField)
IMPLEMENT_CLASS(TBooleanField)
IMPLEMENT_CLASS(TDateTimeField)
IMPLEMENT_CLASS(TDateField)
IMPLEMENT_CLASS(TTimeField)
IMPLEMENT_CLASS(TSQLTimeStampField)
IMPLEMENT_CLASS(TBytesField)
IMPLEMENT_CLASS(TVarBytesField)
IMPLEMENT_CLASS(TVariantField)
IMPLEMENT_CLASS(TBlobField)
IMPLEMENT_CLASS(TMemoField)
IMPLEMENT_CLASS(TGraphicField)

// ---------------------------------------------------------------------------
// Field classes
// ---------------------------------------------------------------------------

TField* TFieldMeta::CreateField(TComponent* AOwner) const { return static_cast<TField*>(Create(AOwner)); }

TFieldClass TDefaultFieldClasses::operator[](TFieldType DataType) const {
  switch (DataType) {
    case ftString: case ftFixedChar: return TStringField::StaticClass();
    case ftSmallint: return TSmallintField::StaticClass();
    case ftInteger: return TIntegerField::StaticClass();
    case ftWord: return TWordField::StaticClass();
    case ftBoolean: return TBooleanField::StaticClass();
    case ftFloat: return TFloatField::StaticClass();
    case ftCurrency: return TCurrencyField::StaticClass();
    case ftBCD: return TBCDField::StaticClass();
    case ftDate: return TDateField::StaticClass();
    case ftTime: return TTimeField::StaticClass();
    case ftDateTime: return TDateTimeField::StaticClass();
    case ftBytes: return TBytesField::StaticClass();
    case ftVarBytes: return TVarBytesField::StaticClass();
    case ftAutoInc: return TAutoIncField::StaticClass();
    case ftBlob: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftOraBlob:
      return TBlobField::StaticClass();
    case ftMemo: case ftFmtMemo: case ftOraClob: return TMemoField::StaticClass();
    case ftGraphic: return TGraphicField::StaticClass();
    case ftWideString: return TWideStringField::StaticClass();
    case ftLargeint: return TLargeintField::StaticClass();
    case ftVariant: return TVariantField::StaticClass();
    case ftTimeStamp: return TSQLTimeStampField::StaticClass();
    case ftFMTBcd: return TFMTBCDField::StaticClass();
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// TFieldDef / TFieldDefs
// ---------------------------------------------------------------------------

TFieldDef::TFieldDef(TFieldDefs* Owner) : fOwner(Owner) {}

TFieldDef::TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, int Size, bool Required,
                     int FieldNo)
    : fOwner(Owner), fName(Name), fDataType(DataType), fSize(Size), fRequired(Required), fFieldNo(FieldNo) {}

int TFieldDef::Index() const {
  if (!fOwner) return -1;
  for (int i = 0; i < fOwner->Count(); ++i)
    if (fOwner->Items(i) == this) return i;
  return -1;
}

TPersistent* TFieldDef::GetOwner() const { return fOwner; }

void TFieldDef::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TFieldDef*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  fName = src->fName;
  fDataType = src->fDataType;
  fSize = src->fSize;
  fPrecision = src->fPrecision;
  fCharLength = src->fCharLength;
  fRequired = src->fRequired;
  fInternalCalcField = src->fInternalCalcField;
}

namespace {

bool TakesSize(TFieldType t) {
  switch (t) {
    case ftString: case ftFixedChar: case ftWideString: case ftBytes: case ftVarBytes: case ftBCD:
    case ftFMTBcd: case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftOraBlob: case ftOraClob:
      return true;
    default:
      return false;
  }
}

}  // namespace

TField* TFieldDef::CreateField(TComponent* Owner) const {
  TFieldClass cls = FieldClass();
  if (!cls) DatabaseErrorFmt(SFieldTypeUnknown, {fName});
  TField* field = cls->CreateField(Owner);
  try {
    if (TakesSize(fDataType)) field->SetSize(fSize);
    if (auto* bcd = dynamic_cast<TBCDField*>(field)) bcd->SetPrecision(fPrecision);
    if (auto* blob = dynamic_cast<TBlobField*>(field)) blob->SetBlobType(fDataType);
    if (auto* text = dynamic_cast<TStringField*>(field); text && fDataType == ftFixedChar) text->SetFixedChar(true);
    if (fInternalCalcField) field->SetFieldKind(fkInternalCalc);
    field->SetFieldName(fName);
    field->SetRequired(fRequired);
    if (fOwner && fOwner->DataSet()) field->SetDataSet(fOwner->DataSet());
  } catch (...) {
    delete field;
    throw;
  }
  return field;
}

TFieldDefs::TFieldDefs(TDataSet* DataSet) : fDataSet(DataSet) {}

TFieldDefs::~TFieldDefs() = default;

TPersistent* TFieldDefs::GetOwner() const { return fDataSet; }

TFieldDef* TFieldDefs::Add(const String& Name, TFieldType DataType, int Size, bool Required) {
  fItems.push_back(std::make_unique<TFieldDef>(this, Name, DataType, Size, Required, Count() + 1));
  return fItems.back().get();
}

TFieldDef* TFieldDefs::AddFieldDef() {
  TFieldDef* def = Add(String(), ftUnknown);
  return def;
}

void TFieldDefs::Clear() { fItems.clear(); }

void TFieldDefs::Delete(int Index) {
  Items(Index);
  fItems.erase(fItems.begin() + Index);
}

TFieldDef* TFieldDefs::Items(int Index) const {
  if (Index < 0 || Index >= Count()) DatabaseError(SFieldIndexError, fDataSet);
  return fItems[static_cast<size_t>(Index)].get();
}

int TFieldDefs::IndexOf(const String& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(fItems[static_cast<size_t>(i)]->Name(), Name)) return i;
  return -1;
}

TFieldDef* TFieldDefs::Find(const String& Name) const {
  int i = IndexOf(Name);
  if (i < 0) DatabaseErrorFmt(SFieldDefNotFound, {Name}, fDataSet);
  return Items(i);
}

void TFieldDefs::Update() {
  if (fDataSet && !fUpdated) fDataSet->InitFieldDefs();
}

void TFieldDefs::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TFieldDefs*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  Clear();
  for (int i = 0; i < src->Count(); ++i) {
    TFieldDef* def = AddFieldDef();
    def->Assign(src->Items(i));
    def->SetFieldNo(src->Items(i)->FieldNo());
  }
}

// ---------------------------------------------------------------------------
// TFields
// ---------------------------------------------------------------------------

namespace {

// Field names compare without case; the collation is needed only for names beyond ASCII.
bool NamesMatch(const String& a, const String& b) {
  if (SameText(a, b)) return true;
  auto ascii = [](const String& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  return !(ascii(a) && ascii(b)) && AnsiSameText(a, b);
}

}  // namespace

TFields::TFields(TDataSet* DataSet) : fDataSet(DataSet) {}

TFields::~TFields() = default;

void TFields::RaiseIndexError() const { DatabaseError(SFieldIndexError, fDataSet); }

TField* TFields::FindField(const String& FieldName) const {
  for (TField* field : fList)
    if (NamesMatch(field->FieldName(), FieldName)) return field;
  return nullptr;
}

TField* TFields::FieldByName(const String& FieldName) const {
  TField* field = FindField(FieldName);
  if (!field) DatabaseErrorFmt(SFieldNotFound, {FieldName}, fDataSet);
  return field;
}

TField* TFields::FieldByNumber(int FieldNo) const {
  for (TField* field : fList)
    if (field->FieldNo() == FieldNo) return field;
  return nullptr;
}

int TFields::IndexOf(const TField* Field) const {
  auto it = std::find(fList.begin(), fList.end(), Field);
  return it == fList.end() ? -1 : static_cast<int>(it - fList.begin());
}

void TFields::GetFieldNames(TStrings* List) const {
  List->BeginUpdate();
  try {
    List->Clear();
    for (TField* field : fList) List->Add(field->FieldName());
  } catch (...) {
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

void TFields::Add(TField* Field) {
  fList.push_back(Field);
  if (fDataSet) fDataSet->CountRequiredFields();
  Changed();
}

void TFields::Remove(TField* Field) {
  auto it = std::find(fList.begin(), fList.end(), Field);
  if (it == fList.end()) return;
  fList.erase(it);
  if (fDataSet) fDataSet->CountRequiredFields();
  Changed();
}

void TFields::Clear() {
  fList.clear();
  if (fDataSet) fDataSet->CountRequiredFields();
}

void TFields::SetFieldIndex(TField* Field, int Value) {
  int current = IndexOf(Field);
  if (current < 0) return;
  Value = std::clamp(Value, 0, Count() - 1);
  if (Value == current) return;
  fList.erase(fList.begin() + current);
  fList.insert(fList.begin() + Value, Field);
  Changed();
}

void TFields::Changed() {
  if (fDataSet && !fDataSet->ComponentState().Contains(csDestroying)) fDataSet->DataEvent(deFieldListChange);
}

// ---------------------------------------------------------------------------
// TField
// ---------------------------------------------------------------------------

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::~TField() {
  if (fDataSet) {
    TDataSet* dataSet = fDataSet;
    try {
      dataSet->Close();
    } catch (...) {
    }
    dataSet->fFields->Remove(this);
    fDataSet = nullptr;
  }
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fLookupDataSet) fLookupDataSet = nullptr;
}

void TField::RaiseDataSetMissing() const { DatabaseErrorFmt(SDataSetMissing, {DisplayName()}); }

void TField::SetDataSet(TDataSet* Value) {
  if (Value == fDataSet) return;
  if (fDataSet) fDataSet->CheckInactive();
  if (Value) {
    Value->CheckInactive();
    if (!fFieldName.empty() && Value->FindField(fFieldName))
      DatabaseErrorFmt(SDuplicateFieldName, {fFieldName}, Value);
  }
  if (fDataSet) fDataSet->fFields->Remove(this);
  fDataSet = Value;
  if (Value) Value->fFields->Add(this);
}

void TField::SetFieldName(const String& Value) {
  if (Value == fFieldName) return;
  if (fDataSet) {
    TField* other = fDataSet->FindField(Value);
    if (other && other != this) DatabaseErrorFmt(SDuplicateFieldName, {Value}, fDataSet);
  }
  fFieldName = Value;
  if (fDataSet) fDataSet->DataEvent(deFieldListChange);
}

int TField::Index() const { return fDataSet ? fDataSet->fFields->IndexOf(this) : -1; }

void TField::SetIndex(int Value) {
  if (fDataSet) fDataSet->fFields->SetFieldIndex(this, Value);
}

void TField::SetSize(int Value) {
  if (fDataSet) fDataSet->CheckInactive();
  CheckTypeSize(Value);
  fSize = Value;
}

void TField::CheckTypeSize(int Value) const {
  if (Value != 0) DatabaseError(SInvalidFieldSize);
}

void TField::SetFieldKind(TFieldKind Value) {
  if (Value == fFieldKind) return;
  if (fDataSet) fDataSet->CheckInactive();
  fFieldKind = Value;
}

void TField::PropertyChanged(bool LayoutAffected) {
  if (fDataSet && fDataSet->Active()) fDataSet->DataEvent(LayoutAffected ? deLayoutChange : deDataSetChange);
}

void TField::SetVisible(bool Value) {
  if (Value == fVisible) return;
  fVisible = Value;
  PropertyChanged(true);
}

void TField::SetRequired(bool Value) {
  fRequired = Value;
  if (fDataSet) fDataSet->CountRequiredFields();
}

void TField::SetReadOnly(bool Value) {
  if (Value == fReadOnly) return;
  fReadOnly = Value;
  PropertyChanged(true);
}

void TField::SetDisplayLabel(const String& Value) {
  String label = Value == fFieldName ? String() : Value;
  if (label == fDisplayLabel) return;
  fDisplayLabel = label;
  PropertyChanged(true);
}

void TField::SetDisplayWidth(int Value) {
  if (Value == fDisplayWidth) return;
  fDisplayWidth = Value;
  PropertyChanged(true);
}

void TField::SetAlignment(TAlignment Value) {
  if (Value == fAlignment) return;
  fAlignment = Value;
  PropertyChanged(false);
}

void TField::SetLookupDataSet(TDataSet* Value) {
  if (Value == fLookupDataSet) return;
  if (Value && Value == fDataSet) DatabaseError(SCircularDataLink, this);
  if (fLookupDataSet) fLookupDataSet->RemoveFreeNotification(this);
  fLookupDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

void TField::Bind(bool Binding) {
  if (Binding && fFieldKind == fkLookup &&
      (!fLookupDataSet || fKeyFields.empty() || fLookupKeyFields.empty() || fLookupResultField.empty()))
    DatabaseErrorFmt(SLookupInfoError, {DisplayName()}, fDataSet);
}

namespace {

// Copies a native value between buffers: the object kinds by assignment, the rest bytewise.
void CopyNative(const TField* field, const void* source, void* dest) {
  switch (field->DataType()) {
    case ftWideString:
      *static_cast<WideString*>(dest) = *static_cast<const WideString*>(source);
      break;
    case ftVariant:
      *static_cast<Variant*>(dest) = *static_cast<const Variant*>(source);
      break;
    default:
      std::memcpy(dest, source, static_cast<size_t>(field->DataSize()));
      break;
  }
}

bool IsDateKind(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

}  // namespace

bool TField::GetValidatingData(void* Buffer, bool NativeFormat) const {
  if (!fValueBuffer) return false;
  if (Buffer) {
    if (!NativeFormat && IsDateKind(fDataType))
      fDataSet->DataConvert(const_cast<TField*>(this), fValueBuffer, Buffer, false);
    else
      CopyNative(this, fValueBuffer, Buffer);
  }
  return true;
}

void TField::RunValidate(const void* Buffer) {
  fValidating = true;
  fValueBuffer = Buffer;
  try {
    fOnValidate(this);
  } catch (...) {
    fValidating = false;
    fValueBuffer = nullptr;
    throw;
  }
  fValidating = false;
  fValueBuffer = nullptr;
}

bool TField::IsNull() const {
  if (fValidating) return fValueBuffer == nullptr;
  return !GetData(nullptr);
}

void TField::Clear() { SetData(nullptr); }

void TField::FocusControl() {
  if (!fDataSet || !fDataSet->Active()) return;
  TField* field = this;
  fDataSet->DataEvent(deFocusControl, &field);
}

void TField::Assign(const TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  if (auto* field = dynamic_cast<const TField*>(Source)) {
    SetAsVariant(field->AsVariant());
    return;
  }
  TComponent::Assign(Source);
}

void TField::SetAsVariant(const Variant& Value) {
  if (VarIsNull(Value) || VarIsEmpty(Value))
    Clear();
  else
    SetVarValue(Value);
}

Variant TField::OldValue() const {
  CheckDataSet();
  return fDataSet->GetStateFieldValue(dsOldValue, const_cast<TField*>(this));
}

Variant TField::CurValue() const {
  CheckDataSet();
  return fDataSet->GetStateFieldValue(dsCurValue, const_cast<TField*>(this));
}

Variant TField::NewValue() const {
  CheckDataSet();
  return fDataSet->GetStateFieldValue(dsNewValue, const_cast<TField*>(this));
}

void TField::SetNewValue(const Variant& Value) {
  CheckDataSet();
  fDataSet->SetStateFieldValue(dsNewValue, this, Value);
}

String TField::Text() const {
  String text;
  if (fOnGetText)
    fOnGetText(const_cast<TField*>(this), text, false);
  else
    GetText(text, false);
  return text;
}

String TField::DisplayText() const {
  String text;
  if (fOnGetText)
    fOnGetText(const_cast<TField*>(this), text, true);
  else
    GetText(text, true);
  return text;
}

void TField::SetText(const String& Value) {
  if (fOnSetText)
    fOnSetText(this, Value);
  else
    SetAsString(Value);
}

void TField::GetText(String& Text, bool) const { Text = GetAsString(); }

bool TField::GetCanModify() const {
  if (!fDataSet) return false;
  switch (fFieldKind) {
    case fkData:
    case fkInternalCalc:
      if (fDataSet->State() == dsSetKey) return true;
      return !fReadOnly && fDataSet->CanModify();
    case fkLookup: {
      if (fReadOnly || !fDataSet->CanModify()) return false;
      for (TField* key : fDataSet->GetFieldList(fKeyFields))
        if (!key->CanModify()) return false;
      return true;
    }
    default:
      return false;
  }
}

void TField::AccessError(const char* TypeName) const {
  DatabaseErrorFmt(SFieldAccessError, {DisplayName(), TypeName});
}

void TField::RangeError(double Value, double Min, double Max) const {
  RangeError(FloatToStr(Value), FloatToStr(Min), FloatToStr(Max));
}

void TField::RangeError(const String& Value, const String& Min, const String& Max) const {
  DatabaseErrorFmt(SFieldRangeError, {Value, DisplayName(), Min, Max});
}

String TField::GetAsString() const {
  String name = ClassName();
  if (name.size() > 1 && name[0] == 'T') name.erase(0, 1);
  if (name.size() > 5 && name.compare(name.size() - 5, 5, "Field") == 0) name.erase(name.size() - 5);
  String desc = "(" + name + ")";
  return IsNull() ? desc : AnsiUpperCase(desc);
}

void TField::SetAsStringValue(const String&) { AccessError("String"); }
Integer TField::GetAsInteger() const { AccessError("Integer"); }
void TField::SetAsIntegerValue(Integer) { AccessError("Integer"); }
Int64 TField::GetAsLargeInt() const { AccessError("LargeInt"); }
void TField::SetAsLargeIntValue(Int64) { AccessError("LargeInt"); }
double TField::GetAsFloat() const { AccessError("Float"); }
void TField::SetAsFloatValue(double) { AccessError("Float"); }
Currency TField::GetAsCurrency() const { AccessError("Currency"); }
void TField::SetAsCurrencyValue(Currency) { AccessError("Currency"); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTimeValue(TDateTime) { AccessError("DateTime"); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBooleanValue(bool) { AccessError("Boolean"); }
TBcd TField::GetAsBCD() const { AccessError("BCD"); }
void TField::SetAsBCDValue(const TBcd&) { AccessError("BCD"); }
TSQLTimeStamp TField::GetAsSQLTimeStamp() const { AccessError("TimeStamp"); }
void TField::SetAsSQLTimeStampValue(const TSQLTimeStamp&) { AccessError("TimeStamp"); }
Variant TField::GetAsVariant() const { AccessError("Variant"); }
void TField::SetVarValue(const Variant&) { AccessError("Variant"); }

// ---------------------------------------------------------------------------
// Text fields
// ---------------------------------------------------------------------------

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftString);
  SetSize(20);
}

void TStringField::SetFixedChar(bool Value) {
  fFixedChar = Value;
  SetDataType(Value ? ftFixedChar : ftString);
}

void TStringField::CheckTypeSize(int Value) const {
  if (Value < 0) DatabaseError(SInvalidFieldSize);
}

bool TStringField::GetValue(String& Value) const {
  // Walking a dataset reads this for every row: the common sizes need no buffer from the heap.
  const size_t size = static_cast<size_t>(Size()) + 1;
  char local[256];
  std::unique_ptr<char[]> heap;
  char* buffer = local;
  if (size > sizeof local) {
    heap = std::make_unique<char[]>(size);
    buffer = heap.get();
  }
  std::memset(buffer, 0, size);
  if (!GetData(buffer)) return false;
  buffer[size - 1] = '\0';  // a descendant that filled every byte still gives a terminated text
  Value.assign(buffer, std::strlen(buffer));
  return true;
}

String TStringField::GetAsString() const {
  String value;
  if (!GetValue(value)) value.clear();
  return value;
}

void TStringField::SetAsStringValue(const String& Value) {
  // The value goes to the dataset as Size + 1 bytes, the text cut to Size at a character and
  // zeros after it; a text that fits and a field of the usual sizes need no heap copies.
  const size_t size = static_cast<size_t>(Size());
  String cut;
  std::string_view text = Value;
  if (text.size() > size) text = cut = Utf8Truncate(Value, size);
  char local[256];
  std::vector<char> large;
  char* buffer = local;
  if (size + 1 > sizeof local) {
    large.resize(size + 1);
    buffer = large.data();
  }
  std::memcpy(buffer, text.data(), text.size());
  std::memset(buffer + text.size(), 0, size + 1 - text.size());
  SetData(buffer);
}

Integer TStringField::GetAsInteger() const { return StrToInt(GetAsString()); }
void TStringField::SetAsIntegerValue(Integer Value) { SetAsString(IntToStr(Value)); }
Int64 TStringField::GetAsLargeInt() const { return StrToInt64(GetAsString()); }
void TStringField::SetAsLargeIntValue(Int64 Value) { SetAsString(IntToStr(Value)); }
double TStringField::GetAsFloat() const { return static_cast<double>(StrToFloat(GetAsString())); }
void TStringField::SetAsFloatValue(double Value) { SetAsString(FloatToStr(Value)); }
Currency TStringField::GetAsCurrency() const { return StrToCurr(GetAsString()); }
void TStringField::SetAsCurrencyValue(Currency Value) { SetAsString(CurrToStr(Value)); }
TDateTime TStringField::GetAsDateTime() const { return StrToDateTime(GetAsString()); }
void TStringField::SetAsDateTimeValue(TDateTime Value) { SetAsString(DateTimeToStr(Value)); }
TBcd TStringField::GetAsBCD() const { return StrToBcd(GetAsString()); }

bool TStringField::GetAsBoolean() const {
  String s = GetAsString();
  return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}

void TStringField::SetAsBooleanValue(bool Value) { SetAsString(Value ? "T" : "F"); }

Variant TStringField::GetAsVariant() const {
  String value;
  return GetValue(value) ? Variant(value) : Null();
}

void TStringField::SetVarValue(const Variant& Value) { SetAsString(VarToStr(Value)); }

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) { SetDataType(ftWideString); }

WideString TWideStringField::Value16() const {
  WideString value;
  if (!GetData(&value)) value.clear();
  return value;
}

String TWideStringField::GetAsString() const { return Utf16ToUtf8(Value16()); }

void TWideStringField::SetAsStringValue(const String& Value) {
  WideString wide = Utf8ToUtf16(Value);
  size_t limit = static_cast<size_t>(Size());
  if (wide.size() > limit) {
    wide.resize(limit);
    // Never leave half of a surrogate pair behind.
    if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) wide.pop_back();
  }
  SetData(&wide);
}

Variant TWideStringField::GetAsVariant() const {
  WideString value;
  return GetData(&value) ? Variant(value) : Null();
}

void TWideStringField::SetVarValue(const Variant& Value) { SetAsString(VarToStr(Value)); }

// ---------------------------------------------------------------------------
// Number fields
// ---------------------------------------------------------------------------

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) { SetAlignment(taRightJustify); }

void TNumericField::SetDisplayFormat(const String& Value) {
  if (Value == fDisplayFormat) return;
  fDisplayFormat = Value;
  PropertyChanged(false);
}

void TNumericField::SetEditFormat(const String& Value) {
  if (Value == fEditFormat) return;
  fEditFormat = Value;
  PropertyChanged(false);
}

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftInteger); }

bool TIntegerField::GetValue(Int64& Value) const {
  Integer v = 0;
  if (!GetData(&v)) return false;
  Value = v;
  return true;
}

void TIntegerField::SetValue64(Int64 Value) {
  Integer v = static_cast<Integer>(Value);
  SetData(&v);
}

void TIntegerField::CheckRange(Int64 Value) const {
  Int64 low = TypeMin(), high = TypeMax();
  if (fMinValue != 0 || fMaxValue != 0) {
    low = std::max<Int64>(low, fMinValue);
    high = std::min<Int64>(high, fMaxValue);
  }
  if (Value < low || Value > high) RangeError(IntToStr(Value), IntToStr(low), IntToStr(high));
}

String TIntegerField::GetAsString() const {
  Int64 v;
  return GetValue(v) ? IntToStr(v) : String();
}

void TIntegerField::SetAsStringValue(const String& Value) {
  if (Trim(Value).empty()) {
    Clear();
    return;
  }
  Int64 v;
  if (!TryStrToInt64(Value, v)) throw EConvertError(Format(SInvalidIntegerValue, {Value, DisplayName()}));
  SetAsLargeInt(v);
}

Integer TIntegerField::GetAsInteger() const {
  Int64 v;
  return GetValue(v) ? static_cast<Integer>(v) : 0;
}

void TIntegerField::SetAsIntegerValue(Integer Value) { SetAsLargeInt(Value); }

Int64 TIntegerField::GetAsLargeInt() const {
  Int64 v;
  return GetValue(v) ? v : 0;
}

void TIntegerField::SetAsLargeIntValue(Int64 Value) {
  CheckRange(Value);
  SetValue64(Value);
}

double TIntegerField::GetAsFloat() const { return static_cast<double>(GetAsLargeInt()); }

void TIntegerField::SetAsFloatValue(double Value) {
  if (!(Value >= -9.2e18 && Value <= 9.2e18))
    RangeError(Value, static_cast<double>(TypeMin()), static_cast<double>(TypeMax()));
  SetAsLargeInt(Round(Value));
}

Currency TIntegerField::GetAsCurrency() const { return Currency::FromInt(GetAsLargeInt()); }

void TIntegerField::SetAsCurrencyValue(Currency Value) { SetAsLargeInt(Round(Value.ToDouble())); }

Variant TIntegerField::GetAsVariant() const {
  Int64 v;
  return GetValue(v) ? Variant(static_cast<Integer>(v)) : Null();
}

void TIntegerField::SetVarValue(const Variant& Value) { SetAsLargeInt(Value.AsInt64()); }

void TIntegerField::GetText(String& Text, bool DisplayText) const {
  Int64 v;
  if (!GetValue(v)) {
    Text.clear();
    return;
  }
  // Edit text stays plain unless an EditFormat asks otherwise, so it reads back as a number.
  const String& format = DisplayText ? DisplayFormat() : EditFormat();
  Text = format.empty() ? IntToStr(v) : FormatFloat(format, static_cast<Extended>(v));
}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftSmallint); }

bool TSmallintField::GetValue(Int64& Value) const {
  Smallint v = 0;
  if (!GetData(&v)) return false;
  Value = v;
  return true;
}

void TSmallintField::SetValue64(Int64 Value) {
  Smallint v = static_cast<Smallint>(Value);
  SetData(&v);
}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftWord); }

bool TWordField::GetValue(Int64& Value) const {
  Word v = 0;
  if (!GetData(&v)) return false;
  Value = v;
  return true;
}

void TWordField::SetValue64(Int64 Value) {
  Word v = static_cast<Word>(Value);
  SetData(&v);
}

TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftAutoInc); }

TLargeintField::TLargeintField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftLargeint); }

bool TLargeintField::GetValue(Int64& Value) const {
  Int64 v = 0;
  if (!GetData(&v)) return false;
  Value = v;
  return true;
}

void TLargeintField::SetValue64(Int64 Value) { SetData(&Value); }

Variant TLargeintField::GetAsVariant() const {
  Int64 v;
  return GetValue(v) ? Variant(static_cast<long long>(v)) : Null();
}

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftFloat); }

void TFloatField::SetCurrency(bool Value) {
  if (Value == fCurrency) return;
  fCurrency = Value;
  PropertyChanged(false);
}

void TFloatField::SetPrecision(int Value) {
  Value = std::clamp(Value, 2, 15);
  if (Value == fPrecision) return;
  fPrecision = Value;
  PropertyChanged(false);
}

double TFloatField::GetAsFloat() const {
  double v = 0;
  return GetData(&v) ? v : 0;
}

void TFloatField::SetAsFloatValue(double Value) {
  if ((fMinValue != 0 || fMaxValue != 0) && (Value < fMinValue || Value > fMaxValue))
    RangeError(Value, fMinValue, fMaxValue);
  SetData(&Value);
}

String TFloatField::GetAsString() const {
  double v = 0;
  return GetData(&v) ? FloatToStr(v) : String();
}

void TFloatField::SetAsStringValue(const String& Value) {
  if (Trim(Value).empty()) {
    Clear();
    return;
  }
  double v;
  if (!TryStrToFloat(Value, v)) throw EConvertError(Format(SInvalidFloatValue, {Value, DisplayName()}));
  SetAsFloat(v);
}

Integer TFloatField::GetAsInteger() const { return static_cast<Integer>(Round(GetAsFloat())); }
void TFloatField::SetAsIntegerValue(Integer Value) { SetAsFloat(Value); }
Int64 TFloatField::GetAsLargeInt() const { return Round(GetAsFloat()); }
void TFloatField::SetAsLargeIntValue(Int64 Value) { SetAsFloat(static_cast<double>(Value)); }
Currency TFloatField::GetAsCurrency() const { return Currency::FromDouble(GetAsFloat()); }
void TFloatField::SetAsCurrencyValue(Currency Value) { SetAsFloat(Value.ToDouble()); }
TBcd TFloatField::GetAsBCD() const { return DoubleToBcd(GetAsFloat()); }
void TFloatField::SetAsBCDValue(const TBcd& Value) { SetAsFloat(BcdToDouble(Value)); }

Variant TFloatField::GetAsVariant() const {
  double v = 0;
  return GetData(&v) ? Variant(v) : Null();
}

void TFloatField::SetVarValue(const Variant& Value) { SetAsFloat(Value.AsDouble()); }

void TFloatField::GetText(String& Text, bool DisplayText) const {
  double v = 0;
  if (!GetData(&v)) {
    Text.clear();
    return;
  }
  const String& format = DisplayText ? DisplayFormat() : EditFormat();
  if (!format.empty()) {
    Text = FormatFloat(format, v);
  } else if (fCurrency) {
    int digits = FormatSettings().CurrencyDecimals;
    Text = FloatToStrF(v, DisplayText ? TFloatFormat::ffCurrency : TFloatFormat::ffFixed, 15, digits);
  } else {
    Text = FloatToStrF(v, TFloatFormat::ffGeneral, fPrecision, 0);
  }
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
  SetDataType(ftCurrency);
  SetCurrency(true);
}

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftBCD);
  SetSize(4);
}

void TBCDField::SetCurrency(bool Value) {
  if (Value == fCurrency) return;
  fCurrency = Value;
  PropertyChanged(false);
}

void TBCDField::SetPrecision(int Value) {
  if (DataSet()) DataSet()->CheckInactive();
  fPrecision = std::clamp(Value, 0, MaxFMTBcdDigits);
}

void TBCDField::CheckTypeSize(int Value) const {
  if (Value < 0 || Value > MaxFMTBcdDigits) DatabaseError(SInvalidFieldSize);
}

TBcd TBCDField::GetAsBCD() const {
  TBcd v;
  return GetData(&v) ? v : TBcd();
}

void TBCDField::SetAsBCDValue(const TBcd& Value) {
  TBcd stored = Value;
  const int precision = std::max(fPrecision > 0 ? fPrecision : MaxFMTBcdDigits, Size());
  const Word places = static_cast<Word>(Size());
  if (IsBcdZero(fMinValue) && IsBcdZero(fMaxValue)) {
    if (!NormalizeBcd(Value, stored, static_cast<Word>(precision), places)) {
      // The largest value of precision digits with the field's places, written from its digits.
      String nines(static_cast<size_t>(precision - places), '9');
      if (nines.empty()) nines = "0";
      if (places > 0) nines += FormatSettings().DecimalSeparator + String(places, '9');
      RangeError(BcdToStr(Value), "-" + nines, nines);
    }
  } else if (!NormalizeBcd(Value, stored, MaxFMTBcdDigits, places) || BcdCompare(stored, fMinValue) < 0 ||
             BcdCompare(stored, fMaxValue) > 0) {
    RangeError(BcdToStr(Value), BcdToStr(fMinValue), BcdToStr(fMaxValue));
  } else {
    // Within the storage; the declared precision where the value fits it.
    TBcd narrow;
    if (NormalizeBcd(stored, narrow, static_cast<Word>(precision), places)) stored = narrow;
  }
  SetData(&stored);
}

String TBCDField::GetAsString() const {
  TBcd v;
  return GetData(&v) ? BcdToStr(v) : String();
}

void TBCDField::SetAsStringValue(const String& Value) {
  if (Trim(Value).empty()) {
    Clear();
    return;
  }
  TBcd v;
  if (!TryStrToBcd(Value, v)) throw EConvertError(Format(SInvalidFloatValue, {Value, DisplayName()}));
  SetAsBCD(v);
}

Integer TBCDField::GetAsInteger() const { return IsNull() ? 0 : BcdToInteger(GetAsBCD()); }
void TBCDField::SetAsIntegerValue(Integer Value) { SetAsBCD(IntegerToBcd(Value)); }
Int64 TBCDField::GetAsLargeInt() const { return IsNull() ? 0 : BcdToInt64(GetAsBCD()); }
void TBCDField::SetAsLargeIntValue(Int64 Value) { SetAsBCD(Int64ToBcd(Value)); }
double TBCDField::GetAsFloat() const { return BcdToDouble(GetAsBCD()); }
void TBCDField::SetAsFloatValue(double Value) { SetAsBCD(DoubleToBcd(Value)); }

Currency TBCDField::GetAsCurrency() const {
  Currency c;
  TBcd v = GetAsBCD();
  if (!BCDToCurr(v, c)) RangeError(BcdToStr(v), "-922337203685477" + String(1, FormatSettings().DecimalSeparator) + "5808",
                                   "922337203685477" + String(1, FormatSettings().DecimalSeparator) + "5807");
  return c;
}

void TBCDField::SetAsCurrencyValue(Currency Value) {
  TBcd v;
  CurrToBCD(Value, v, 32, 4);
  SetAsBCD(v);
}

Variant TBCDField::GetAsVariant() const {
  TBcd v;
  if (!GetData(&v)) return Null();
  Currency c;
  if (BCDToCurr(v, c)) return Variant(c);
  return VarFMTBcdCreate(v);
}

void TBCDField::SetVarValue(const Variant& Value) { SetAsBCD(Value.AsBcd()); }

void TBCDField::GetText(String& Text, bool DisplayText) const {
  TBcd v;
  if (!GetData(&v)) {
    Text.clear();
    return;
  }
  const String& format = DisplayText ? DisplayFormat() : EditFormat();
  if (!format.empty())
    Text = FormatBcd(format, v);
  else if (fCurrency && DisplayText)
    Text = BcdToStrF(v, TFloatFormat::ffCurrency, 18, FormatSettings().CurrencyDecimals);
  else
    Text = BcdToStr(v);
}

TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TBCDField(AOwner) { SetDataType(ftFMTBcd); }

Variant TFMTBCDField::GetAsVariant() const {
  TBcd v;
  return GetData(&v) ? VarFMTBcdCreate(v) : Null();
}

// ---------------------------------------------------------------------------
// Boolean field
// ---------------------------------------------------------------------------

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftBoolean);
  SetDisplayValues("True;False");
}

void TBooleanField::SetDisplayValues(const String& Value) {
  fDisplayValues = Value;
  size_t p = Value.find(';');
  fTextTrue = Value.substr(0, p);
  fTextFalse = p == String::npos ? String() : Value.substr(p + 1);
  PropertyChanged(true);
}

int TBooleanField::GetDefaultWidth() const {
  return static_cast<int>(std::max(Utf8Length(fTextTrue), Utf8Length(fTextFalse)));
}

bool TBooleanField::GetAsBoolean() const {
  Word v = 0;
  return GetData(&v) && v != 0;
}

void TBooleanField::SetAsBooleanValue(bool Value) {
  Word v = Value ? 0xFFFF : 0;  // the platform's WordBool true
  SetData(&v);
}

String TBooleanField::GetAsString() const {
  Word v = 0;
  if (!GetData(&v)) return String();
  return v != 0 ? fTextTrue : fTextFalse;
}

void TBooleanField::SetAsStringValue(const String& Value) {
  String text = Trim(Value);
  if (text.empty()) {
    Clear();
    return;
  }
  // A leading part of either text is enough ("T" for "True").
  size_t n = Utf8Length(text);
  if (AnsiSameText(text, Utf8Copy(fTextFalse, 0, n)))
    SetAsBoolean(false);
  else if (AnsiSameText(text, Utf8Copy(fTextTrue, 0, n)))
    SetAsBoolean(true);
  else
    throw EConvertError(Format(SInvalidBoolValue, {Value, DisplayName()}));
}

Variant TBooleanField::GetAsVariant() const {
  Word v = 0;
  return GetData(&v) ? Variant(v != 0) : Null();
}

void TBooleanField::SetVarValue(const Variant& Value) {
  if (VarIsStr(Value))
    SetAsString(Value.AsString());
  else
    SetAsBoolean(Value.AsBoolean());
}

// ---------------------------------------------------------------------------
// Date and time fields
// ---------------------------------------------------------------------------

namespace {

constexpr double kTicksPerDay = 864000000.0;

Integer TicksOfDay(TDateTime value) {
  double days = std::trunc(value);
  return static_cast<Integer>(std::min(std::round(std::fabs(value - days) * kTicksPerDay), kTicksPerDay - 1));
}

// The format with the places of the second written as a literal right behind
// its last seconds ("h:nn:ss AMPM" → "h:nn:ss\",3456\" AMPM"); a format that
// shows no seconds is kept as it is.
String WithFraction(const String& format, const String& fraction) {
  size_t at = String::npos;
  char quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if ((c == 's' || c == 'S') && (i + 1 == format.size() || (format[i + 1] != 's' && format[i + 1] != 'S'))) {
      at = i + 1;
    }
  }
  if (at == String::npos || fraction.empty()) return format;
  return format.substr(0, at) + '"' + fraction + '"' + format.substr(at);
}

}  // namespace

String TimeFractionText(TDateTime Value) {
  const Integer ticks = TicksOfDay(Value) % 10000;
  if (ticks == 0) return String();
  char digits[8];
  if (ticks % 10 == 0)
    std::snprintf(digits, sizeof digits, "%03d", ticks / 10);
  else
    std::snprintf(digits, sizeof digits, "%04d", ticks);
  return String(1, FormatSettings().DecimalSeparator) + digits;
}

bool TryTextToDateTime(TFieldType DataType, std::string_view Text, TDateTime& Value) {
  const TFormatSettings& fs = FormatSettings();
  const auto parse = [&](std::string_view s, TDateTime& v) {
    switch (DataType) {
      case ftDate: return TryStrToDate(s, v);
      case ftTime: return TryStrToTime(s, v);
      default: return TryStrToDateTime(s, v);
    }
  };
  if (DataType != ftDate) {
    // "…:ss,dddd" (or "…:ss.dddd PM"): the digits behind the seconds are places
    // of the second; a time marker may follow them after a blank.
    const size_t sep = Text.rfind(fs.DecimalSeparator);
    if (sep != std::string_view::npos && sep > 0 && std::isdigit(static_cast<unsigned char>(Text[sep - 1])) &&
        Text.substr(0, sep).find(fs.TimeSeparator) != std::string_view::npos) {
      size_t stop = sep + 1;
      while (stop < Text.size() && std::isdigit(static_cast<unsigned char>(Text[stop]))) ++stop;
      const std::string_view digits = Text.substr(sep + 1, stop - sep - 1);
      const std::string_view rest = Text.substr(stop);
      const bool marker = rest.find_first_not_of(' ') == std::string_view::npos ||
                          (rest.front() == ' ' && std::none_of(rest.begin(), rest.end(), [](char c) {
                             return std::isdigit(static_cast<unsigned char>(c)) != 0;
                           }));
      if (!digits.empty() && marker) {
        TDateTime whole;
        if (!parse(String(Text.substr(0, sep)) + String(rest), whole)) return false;
        int ticks = 0;
        for (size_t i = 0; i < 4; ++i) ticks = ticks * 10 + (i < digits.size() ? digits[i] - '0' : 0);
        double days = std::trunc(whole);
        double fraction = (TicksOfDay(whole) + ticks) / kTicksPerDay;
        Value = whole < 0 ? days - fraction : days + fraction;
        return true;
      }
    }
  }
  return parse(Text, Value);
}

TDateTime TextToDateTime(TFieldType DataType, std::string_view Text) {
  TDateTime v;
  if (!TryTextToDateTime(DataType, Text, v)) {
    switch (DataType) {
      case ftDate: return StrToDate(Text);
      case ftTime: return StrToTime(Text);
      default: return StrToDateTime(Text);
    }
  }
  return v;
}

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftDateTime); }

void TDateTimeField::SetDisplayFormat(const String& Value) {
  if (Value == fDisplayFormat) return;
  fDisplayFormat = Value;
  PropertyChanged(false);
}

TDateTime TDateTimeField::GetAsDateTime() const {
  double v = 0;
  return GetData(&v, false) ? v : 0;
}

void TDateTimeField::SetAsDateTimeValue(TDateTime Value) { SetData(&Value, false); }

double TDateTimeField::GetAsFloat() const { return GetAsDateTime(); }
void TDateTimeField::SetAsFloatValue(double Value) { SetAsDateTime(Value); }

TSQLTimeStamp TDateTimeField::GetAsSQLTimeStamp() const {
  return IsNull() ? NullSQLTimeStamp : DateTimeToSQLTimeStamp(GetAsDateTime());
}

void TDateTimeField::SetAsSQLTimeStampValue(const TSQLTimeStamp& Value) {
  SetAsDateTime(SQLTimeStampToDateTime(Value));
}

String TDateTimeField::GetAsString() const {
  String text;
  GetText(text, false);
  return text;
}

void TDateTimeField::SetAsStringValue(const String& Value) {
  if (Trim(Value).empty()) {
    Clear();
    return;
  }
  SetAsDateTime(TextToDateTime(DataType(), Value));
}

Variant TDateTimeField::GetAsVariant() const {
  double v = 0;
  return GetData(&v, false) ? VarFromDateTime(v) : Null();
}

void TDateTimeField::SetVarValue(const Variant& Value) { SetAsDateTime(VarToDateTime(Value)); }

void TDateTimeField::GetText(String& Text, bool DisplayText) const {
  double v = 0;
  if (!GetData(&v, false)) {
    Text.clear();
    return;
  }
  if (DisplayText && !fDisplayFormat.empty()) {
    Text = FormatDateTime(fDisplayFormat, v);  // cut to the units the format shows
    return;
  }
  if (DataType() == ftDate) {
    Text = FormatDateTime(FormatSettings().ShortDateFormat, v);
    return;
  }
  const TFormatSettings& fs = FormatSettings();
  String format = DataType() == ftTime ? fs.LongTimeFormat : String("c");
  const String fraction = TimeFractionText(v);
  if (!fraction.empty()) {
    // "c" leaves out a midnight, which a fraction of its first second still needs.
    if (format == "c") format = fs.ShortDateFormat + " " + fs.LongTimeFormat;
    format = WithFraction(format, fraction);
  }
  Text = FormatDateTime(format, v);
}

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftDate); }

TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftTime); }

TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftTimeStamp); }

void TSQLTimeStampField::SetDisplayFormat(const String& Value) {
  if (Value == fDisplayFormat) return;
  fDisplayFormat = Value;
  PropertyChanged(false);
}

TSQLTimeStamp TSQLTimeStampField::GetAsSQLTimeStamp() const {
  TSQLTimeStamp v;
  return GetData(&v) ? v : NullSQLTimeStamp;
}

void TSQLTimeStampField::SetAsSQLTimeStampValue(const TSQLTimeStamp& Value) {
  CheckSQLTimeStamp(Value);
  SetData(&Value);
}

TDateTime TSQLTimeStampField::GetAsDateTime() const { return SQLTimeStampToDateTime(GetAsSQLTimeStamp()); }

void TSQLTimeStampField::SetAsDateTimeValue(TDateTime Value) { SetAsSQLTimeStamp(DateTimeToSQLTimeStamp(Value)); }

String TSQLTimeStampField::GetAsString() const {
  String text;
  GetText(text, false);
  return text;
}

void TSQLTimeStampField::SetAsStringValue(const String& Value) {
  if (Trim(Value).empty()) {
    Clear();
    return;
  }
  // Milliseconds as the text gives them, as date-time fields read them.
  TDateTime v;
  if (TryTextToDateTime(ftDateTime, Value, v))
    SetAsSQLTimeStamp(DateTimeToSQLTimeStamp(v));
  else
    SetAsSQLTimeStamp(StrToSQLTimeStamp(Value));
}

Variant TSQLTimeStampField::GetAsVariant() const {
  TSQLTimeStamp v;
  return GetData(&v) ? VarSQLTimeStampCreate(v) : Null();
}

void TSQLTimeStampField::SetVarValue(const Variant& Value) { SetAsSQLTimeStamp(VarToSQLTimeStamp(Value)); }

void TSQLTimeStampField::GetText(String& Text, bool DisplayText) const {
  TSQLTimeStamp v;
  if (!GetData(&v)) {
    Text.clear();
    return;
  }
  const String& format = DisplayText ? fDisplayFormat : String();
  if (format.empty() && v.Fractions != 0) {
    // The milliseconds behind the seconds, as date-time fields write them.
    const TFormatSettings& fs = FormatSettings();
    char digits[8];
    std::snprintf(digits, sizeof digits, "%c%03u", fs.DecimalSeparator, static_cast<unsigned>(v.Fractions));
    Text = SQLTimeStampToStr(WithFraction(fs.ShortDateFormat + " " + fs.LongTimeFormat, digits), v);
    return;
  }
  Text = SQLTimeStampToStr(format, v);
}

// ---------------------------------------------------------------------------
// Byte fields
// ---------------------------------------------------------------------------

TBytesField::TBytesField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftBytes);
  SetSize(16);
}

void TBytesField::CheckTypeSize(int Value) const {
  if (Value < 0) DatabaseError(SInvalidFieldSize);
}

TBytes TBytesField::GetBytes() const {
  TBytes bytes(static_cast<size_t>(DataSize()));
  if (!GetData(bytes.data())) return TBytes();
  return bytes;
}

void TBytesField::SetBytes(const TBytes& Value) {
  TBytes buffer(static_cast<size_t>(DataSize()), 0);
  std::copy_n(Value.begin(), std::min(Value.size(), buffer.size()), buffer.begin());
  SetData(buffer.data());
}

String TBytesField::GetAsString() const {
  TBytes bytes = GetBytes();
  return String(bytes.begin(), bytes.end());
}

void TBytesField::SetAsStringValue(const String& Value) { SetBytes(TBytes(Value.begin(), Value.end())); }

Variant TBytesField::GetAsVariant() const {
  if (IsNull()) return Null();
  return VarFromBytes(GetBytes());
}

void TBytesField::SetVarValue(const Variant& Value) { SetBytes(Value.AsBytes()); }

TVarBytesField::TVarBytesField(TComponent* AOwner) : TBytesField(AOwner) { SetDataType(ftVarBytes); }

TBytes TVarBytesField::GetBytes() const {
  TBytes raw(static_cast<size_t>(DataSize()));
  if (!GetData(raw.data())) return TBytes();
  Word length;
  std::memcpy(&length, raw.data(), sizeof length);
  length = static_cast<Word>(std::min<int>(length, Size()));
  return TBytes(raw.begin() + 2, raw.begin() + 2 + length);
}

void TVarBytesField::SetBytes(const TBytes& Value) {
  TBytes raw(static_cast<size_t>(DataSize()), 0);
  Word length = static_cast<Word>(std::min<size_t>(Value.size(), static_cast<size_t>(Size())));
  std::memcpy(raw.data(), &length, sizeof length);
  std::copy_n(Value.begin(), length, raw.begin() + 2);
  SetData(raw.data());
}

// ---------------------------------------------------------------------------
// Variant field
// ---------------------------------------------------------------------------

TVariantField::TVariantField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftVariant); }

Variant TVariantField::GetAsVariant() const {
  Variant v;
  return GetData(&v) ? v : Null();
}

void TVariantField::SetVarValue(const Variant& Value) { SetData(&Value); }

String TVariantField::GetAsString() const { return VarToStr(GetAsVariant()); }
void TVariantField::SetAsStringValue(const String& Value) { SetVarValue(Variant(Value)); }
Integer TVariantField::GetAsInteger() const { return GetAsVariant().AsInteger(); }
void TVariantField::SetAsIntegerValue(Integer Value) { SetVarValue(Variant(Value)); }
double TVariantField::GetAsFloat() const { return GetAsVariant().AsDouble(); }
void TVariantField::SetAsFloatValue(double Value) { SetVarValue(Variant(Value)); }
bool TVariantField::GetAsBoolean() const { return GetAsVariant().AsBoolean(); }
void TVariantField::SetAsBooleanValue(bool Value) { SetVarValue(Variant(Value)); }
TDateTime TVariantField::GetAsDateTime() const { return VarToDateTime(GetAsVariant()); }
void TVariantField::SetAsDateTimeValue(TDateTime Value) { SetVarValue(VarFromDateTime(Value)); }

// ---------------------------------------------------------------------------
// Blob fields
// ---------------------------------------------------------------------------

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBlob); }

void TBlobField::SetBlobType(TFieldType Value) {
  if (DataSet()) DataSet()->CheckInactive();
  SetDataType(Value);
}

std::unique_ptr<TStream> TBlobField::CreateBlobStream(TBlobStreamMode Mode) {
  CheckDataSet();
  std::unique_ptr<TStream> stream = DataSet()->CreateBlobStream(this, Mode);
  if (!stream) DatabaseErrorFmt(SNoBlobStream, {DisplayName()}, DataSet());
  return stream;
}

TBytes TBlobField::AsBytes() const {
  std::unique_ptr<TStream> stream = const_cast<TBlobField*>(this)->CreateBlobStream(bmRead);
  Int64 size = stream->Size();
  TBytes bytes(static_cast<size_t>(std::max<Int64>(size, 0)));
  stream->SetPosition(0);
  Int64 got = bytes.empty() ? 0 : stream->Read(bytes.data(), size);
  bytes.resize(static_cast<size_t>(std::max<Int64>(got, 0)));
  return bytes;
}

void TBlobField::SetAsBytes(const TBytes& Value) {
  std::unique_ptr<TStream> stream = CreateBlobStream(bmWrite);
  if (!Value.empty()) stream->WriteBuffer(Value.data(), static_cast<Int64>(Value.size()));
}

Int64 TBlobField::BlobSize() const {
  return const_cast<TBlobField*>(this)->CreateBlobStream(bmRead)->Size();
}

void TBlobField::Clear() { CreateBlobStream(bmWrite); }

namespace {

std::vector<std::pair<TClass, TBlobAssignProc>>& BlobAssignSources() {
  static std::vector<std::pair<TClass, TBlobAssignProc>> sources;
  return sources;
}

}  // namespace

void RegisterBlobAssignSource(TClass SourceClass, TBlobAssignProc Proc) {
  UnRegisterBlobAssignSource(SourceClass);
  BlobAssignSources().emplace_back(SourceClass, Proc);
}

void UnRegisterBlobAssignSource(TClass SourceClass) {
  auto& sources = BlobAssignSources();
  sources.erase(std::remove_if(sources.begin(), sources.end(), [&](const auto& e) { return e.first == SourceClass; }),
                sources.end());
}

void TBlobField::Assign(const TPersistent* Source) {
  if (auto* blob = dynamic_cast<const TBlobField*>(Source)) {
    SetAsBytes(blob->AsBytes());
    return;
  }
  if (auto* lines = dynamic_cast<const TStrings*>(Source)) {
    SetAsString(lines->Text());
    return;
  }
  if (Source) {
    TBlobAssignProc best = nullptr;
    int bestDistance = -1;
    for (const auto& [cls, proc] : BlobAssignSources()) {
      int d = Source->ClassType()->InheritanceDistance(cls);
      if (d >= 0 && (bestDistance < 0 || d < bestDistance)) {
        best = proc;
        bestDistance = d;
      }
    }
    if (best) {
      std::unique_ptr<TStream> stream = CreateBlobStream(bmWrite);
      best(Source, stream.get());
      return;
    }
  }
  TField::Assign(Source);
}

void TBlobField::LoadFromStream(TStream* Stream) {
  std::unique_ptr<TStream> blob = CreateBlobStream(bmWrite);
  blob->CopyFrom(Stream, 0);
}

void TBlobField::SaveToStream(TStream* Stream) {
  std::unique_ptr<TStream> blob = CreateBlobStream(bmRead);
  Stream->CopyFrom(blob.get(), 0);
}

void TBlobField::LoadFromFile(const String& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

void TBlobField::SaveToFile(const String& FileName) {
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

String TBlobField::GetAsString() const {
  TBytes bytes = AsBytes();
  return String(bytes.begin(), bytes.end());
}

void TBlobField::SetAsStringValue(const String& Value) { SetAsBytes(TBytes(Value.begin(), Value.end())); }

Variant TBlobField::GetAsVariant() const {
  if (IsNull()) return Null();
  return VarFromBytes(AsBytes());
}

void TBlobField::SetVarValue(const Variant& Value) {
  if (VarIsBytes(Value))
    SetAsBytes(Value.AsBytes());
  else
    SetAsString(VarToStr(Value));
}

void TBlobField::GetText(String& Text, bool) const { Text = TField::GetAsString(); }

void TBlobField::FreeBuffers() {
  if (!fModified) return;
  if (DataSet()) DataSet()->CloseBlob(this);
  fModified = false;
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftMemo); }

Variant TMemoField::GetAsVariant() const {
  if (IsNull()) return Null();
  return Variant(GetAsString());
}

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftGraphic); }
