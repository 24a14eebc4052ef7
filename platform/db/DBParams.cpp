// TParam and TParams: SQL parameters, their typed values, and the scan of SQL text for
// ":name" parameters that skips literals and comments.
#include "platform/db/DB.h"

#include "platform/db/DBConsts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

using namespace DBConsts;

IMPLEMENT_CLASS(TParam)
IMPLEMENT_CLASS(TParams)

// ---------------------------------------------------------------------------
// TParam
// ---------------------------------------------------------------------------

TParam::TParam(TParams* Owner, const String& Name, TFieldType DataType, TParamType ParamType)
    : fOwner(Owner), fName(Name), fDataType(DataType), fParamType(ParamType) {}

TPersistent* TParam::GetOwner() const { return fOwner; }

int TParam::Index() const {
  if (!fOwner) return -1;
  for (int i = 0; i < fOwner->Count(); ++i)
    if (fOwner->Items(i) == this) return i;
  return -1;
}

void TParam::Assign(const TPersistent* Source) {
  if (auto* field = dynamic_cast<const TField*>(Source)) {
    AssignField(field);
    return;
  }
  auto* src = dynamic_cast<const TParam*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  fName = src->fName;
  fDataType = src->fDataType;
  fParamType = src->fParamType;
  fValue = src->fValue;
  fBound = src->fBound;
  fSize = src->fSize;
  fPrecision = src->fPrecision;
  fNumericScale = src->fNumericScale;
}

void TParam::AssignField(const TField* Field) {
  if (!Field) return;
  fDataType = Field->DataType() == ftAutoInc ? ftInteger : Field->DataType();
  fSize = Field->Size();
  SetValue(Field->IsNull() ? Null() : Field->AsVariant());
  fBound = true;
}

void TParam::Clear() {
  fValue = Null();
  fBound = true;
}

void TParam::SetBound(bool Value) {
  fBound = Value;
  if (!Value) fValue = Unassigned();
}

void TParam::SetDataType(TFieldType Value) { fDataType = Value; }

void TParam::SetValue(const Variant& Value) {
  if (fDataType == ftUnknown) {
    switch (VarType(Value) & varTypeMask) {
      case varSmallint: case varShortInt: case varByte: fDataType = ftSmallint; break;
      case varWord: fDataType = ftWord; break;
      case varInteger: case varLongWord: fDataType = ftInteger; break;
      case varInt64: fDataType = ftLargeint; break;
      case varSingle: case varDouble: fDataType = ftFloat; break;
      case varCurrency: fDataType = ftCurrency; break;
      case varDate: fDataType = ftDateTime; break;
      case varBoolean: fDataType = ftBoolean; break;
      case varString: case varOleStr: fDataType = ftString; break;
      case varBytes: fDataType = ftBlob; break;
      default:
        if (VarIsFMTBcd(Value)) fDataType = ftFMTBcd;
        else if (VarIsSQLTimeStamp(Value)) fDataType = ftTimeStamp;
        break;
    }
  }
  fValue = Value;
  fBound = !VarIsEmpty(Value);
}

void TParam::SetTyped(TFieldType DataType, const Variant& Value) {
  fDataType = DataType;
  fValue = Value;
  fBound = true;
}

String TParam::AsString() const { return IsNull() ? String() : VarToStr(fValue); }
void TParam::SetAsString(const String& Value) {
  SetTyped(fDataType == ftFixedChar || fDataType == ftWideString ? fDataType : ftString, Variant(Value));
}
Integer TParam::AsInteger() const { return IsNull() ? 0 : fValue.AsInteger(); }
void TParam::SetAsInteger(Integer Value) { SetTyped(ftInteger, Variant(Value)); }
Int64 TParam::AsLargeInt() const { return IsNull() ? 0 : fValue.AsInt64(); }
void TParam::SetAsLargeInt(Int64 Value) { SetTyped(ftLargeint, Variant(static_cast<long long>(Value))); }
double TParam::AsFloat() const { return IsNull() ? 0 : fValue.AsDouble(); }
void TParam::SetAsFloat(double Value) { SetTyped(ftFloat, Variant(Value)); }
Currency TParam::AsCurrency() const { return IsNull() ? Currency() : fValue.AsCurrency(); }
void TParam::SetAsCurrency(Currency Value) { SetTyped(ftCurrency, Variant(Value)); }
TDateTime TParam::AsDateTime() const { return IsNull() ? 0 : VarToDateTime(fValue); }
void TParam::SetAsDateTime(TDateTime Value) { SetTyped(ftDateTime, VarFromDateTime(Value)); }
void TParam::SetAsDate(TDateTime Value) { SetTyped(ftDate, VarFromDateTime(Value)); }
void TParam::SetAsTime(TDateTime Value) { SetTyped(ftTime, VarFromDateTime(Value)); }
bool TParam::AsBoolean() const { return !IsNull() && fValue.AsBoolean(); }
void TParam::SetAsBoolean(bool Value) { SetTyped(ftBoolean, Variant(Value)); }
TBcd TParam::AsBCD() const { return IsNull() ? TBcd() : fValue.AsBcd(); }
void TParam::SetAsBCD(const TBcd& Value) { SetTyped(ftBCD, VarFMTBcdCreate(Value)); }
TBytes TParam::AsBlob() const { return IsNull() ? TBytes() : fValue.AsBytes(); }
void TParam::SetAsBlob(const TBytes& Value) { SetTyped(ftBlob, VarFromBytes(Value)); }
void TParam::SetAsMemo(const String& Value) { SetTyped(ftMemo, Variant(Value)); }

// ---------------------------------------------------------------------------
// TParams
// ---------------------------------------------------------------------------

TParams::TParams(TPersistent* Owner) : fOwner(Owner) {}

TParams::~TParams() = default;

TParam* TParams::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return fItems[static_cast<size_t>(Index)].get();
}

TParam* TParams::CreateParam(TFieldType DataType, const String& Name, TParamType ParamType) {
  fItems.push_back(std::make_unique<TParam>(this, Name, DataType, ParamType));
  return fItems.back().get();
}

void TParams::RemoveParam(TParam* Param) {
  fItems.erase(std::remove_if(fItems.begin(), fItems.end(), [Param](const auto& p) { return p.get() == Param; }),
               fItems.end());
}

void TParams::Clear() { fItems.clear(); }

void TParams::Delete(int Index) {
  Items(Index);
  fItems.erase(fItems.begin() + Index);
}

TParam* TParams::FindParam(const String& Name) const {
  for (const auto& p : fItems)
    if (AnsiSameText(p->Name(), Name)) return p.get();
  return nullptr;
}

TParam* TParams::ParamByName(const String& Name) const {
  TParam* p = FindParam(Name);
  if (!p) DatabaseErrorFmt(SParameterNotFound, {Name}, dynamic_cast<const TComponent*>(fOwner));
  return p;
}

bool TParams::IsEqual(const TParams* Other) const {
  if (!Other || Other->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const TParam* a = Items(i);
    const TParam* b = Other->Items(i);
    if (a->Name() != b->Name() || a->DataType() != b->DataType() || a->ParamType() != b->ParamType() ||
        a->Bound() != b->Bound() || !VarSameValue(a->Value(), b->Value()))
      return false;
  }
  return true;
}

void TParams::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TParams*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  Clear();
  for (int i = 0; i < src->Count(); ++i) CreateParam(ftUnknown, String(), ptUnknown)->Assign(src->Items(i));
}

void TParams::AssignValues(const TParams* Source) {
  if (!Source) return;
  for (int i = 0; i < Source->Count(); ++i) {
    const TParam* src = Source->Items(i);
    if (TParam* dest = FindParam(src->Name())) dest->Assign(src);
  }
}

Variant TParams::ParamValues(const String& ParamName) const {
  if (ParamName.find(';') == String::npos) return ParamByName(ParamName)->Value();
  std::vector<Variant> values;
  size_t start = 0;
  for (;;) {
    size_t end = ParamName.find(';', start);
    String name = Trim(std::string_view(ParamName).substr(start, end == String::npos ? String::npos : end - start));
    if (!name.empty()) values.push_back(ParamByName(name)->Value());
    if (end == String::npos) break;
    start = end + 1;
  }
  return VarArrayOf(values);
}

void TParams::SetParamValues(const String& ParamName, const Variant& Value) {
  if (ParamName.find(';') == String::npos) {
    ParamByName(ParamName)->SetValue(Value);
    return;
  }
  int index = VarArrayLowBound(Value, 1);
  size_t start = 0;
  for (;;) {
    size_t end = ParamName.find(';', start);
    String name = Trim(std::string_view(ParamName).substr(start, end == String::npos ? String::npos : end - start));
    if (!name.empty()) ParamByName(name)->SetValue(Value.GetElement(index++));
    if (end == String::npos) break;
    start = end + 1;
  }
}

namespace {

bool IsNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

}  // namespace

String TParams::ParseSQL(const String& SQL, bool DoCreate, std::vector<String>* Occurrences) {
  String out;
  out.reserve(SQL.size());
  std::vector<String> names;
  const size_t n = SQL.size();
  size_t i = 0;
  while (i < n) {
    char c = SQL[i];
    if (c == '\'' || c == '"') {
      // A literal or quoted identifier; a doubled quote stays inside it.
      size_t j = i + 1;
      while (j < n) {
        if (SQL[j] == c) {
          if (j + 1 < n && SQL[j + 1] == c) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      out.append(SQL, i, j - i);
      i = j;
    } else if (c == '-' && i + 1 < n && SQL[i + 1] == '-') {
      size_t j = SQL.find('\n', i);
      if (j == String::npos) j = n;
      out.append(SQL, i, j - i);
      i = j;
    } else if (c == '/' && i + 1 < n && SQL[i + 1] == '*') {
      size_t j = SQL.find("*/", i + 2);
      j = j == String::npos ? n : j + 2;
      out.append(SQL, i, j - i);
      i = j;
    } else if (c == ':' && i + 1 < n && SQL[i + 1] == ':') {
      out.append("::");
      i += 2;
    } else if (c == ':' && i + 1 < n && SQL[i + 1] == '"') {
      size_t j = SQL.find('"', i + 2);
      if (j == String::npos) {
        out.append(SQL, i, String::npos);
        break;
      }
      names.push_back(SQL.substr(i + 2, j - i - 2));
      out.push_back('?');
      i = j + 1;
    } else if (c == ':' && i + 1 < n && IsNameChar(static_cast<unsigned char>(SQL[i + 1]))) {
      size_t j = i + 1;
      while (j < n && IsNameChar(static_cast<unsigned char>(SQL[j]))) ++j;
      names.push_back(SQL.substr(i + 1, j - i - 1));
      out.push_back('?');
      i = j;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  if (DoCreate) {
    // One parameter per distinct name: a repeated name is the same value at every place. A
    // parameter of the former list with the name (the first one, when several had it) stays
    // with its value. Names are looked up in sets, so many of them take one pass.
    struct TSameText {
      bool operator()(const String& a, const String& b) const { return AnsiCompareText(a, b) < 0; }
    };
    std::map<String, size_t, TSameText> former;
    for (size_t i = 0; i < fItems.size(); ++i)
      if (fItems[i]) former.emplace(fItems[i]->Name(), i);
    std::set<String, TSameText> seen;
    std::vector<std::unique_ptr<TParam>> kept;
    for (const String& name : names) {
      if (!seen.insert(name).second) continue;
      auto it = former.find(name);
      if (it != former.end()) {
        kept.push_back(std::move(fItems[it->second]));
        kept.back()->SetName(name);
      } else {
        kept.push_back(std::make_unique<TParam>(this, name, ftUnknown, ptInput));
      }
    }
    fItems = std::move(kept);
  }
  if (Occurrences) *Occurrences = std::move(names);
  return out;
}
