// Value types, value definitions and the record storage of the data controller.
#include "data/kvDataStorage.h"

#include "foundation/kvDataConsts.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace {

template <class P>
P* LoadPtr(const void* Address) {
  P* p = nullptr;
  std::memcpy(&p, Address, sizeof(p));
  return p;
}

template <class P>
void StorePtr(void* Address, P* Pointer) {
  std::memcpy(Address, &Pointer, sizeof(Pointer));
}

constexpr int kPtrSize = static_cast<int>(sizeof(void*));
constexpr Byte kRecordInUse = 1;

#if defined(__SANITIZE_ADDRESS__)
#define KV_POOLED_RECORDS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_POOLED_RECORDS 0
#endif
#endif
#ifndef KV_POOLED_RECORDS
#define KV_POOLED_RECORDS 1
#endif

int Sign(int Value) { return (Value > 0) - (Value < 0); }

// The String objects of string columns: slots of one size from large chunks,
// for a column of a million strings would otherwise be a million heap blocks
// with a header each. The value types keep no storage of their own, so the
// slots are shared by every storage, behind a lock; the chunks stay for the
// process. Under the address sanitizer each String is a heap block of its own.
class TStringCells {
 public:
  template <class T>
  String* New(T&& Text) {
#if KV_POOLED_RECORDS
    void* slot = Take();
    try {
      return new (slot) String(std::forward<T>(Text));
    } catch (...) {
      Give(slot);
      throw;
    }
#else
    return new String(std::forward<T>(Text));
#endif
  }
  void Delete(String* Cell) {
    if (!Cell) return;
#if KV_POOLED_RECORDS
    Cell->~String();
    Give(Cell);
#else
    delete Cell;
#endif
  }

 private:
  static constexpr size_t kSlotsPerChunk = 2048;
  class TLock {
   public:
    explicit TLock(std::atomic_flag& Flag) : fFlag(Flag) {
      while (fFlag.test_and_set(std::memory_order_acquire)) {
      }
    }
    ~TLock() { fFlag.clear(std::memory_order_release); }

   private:
    std::atomic_flag& fFlag;
  };
  void* Take() {
    TLock lock(fBusy);
    if (fFree) {
      void* slot = fFree;
      fFree = LoadPtr<void>(slot);
      return slot;
    }
    if (fNext == fEnd) {
      auto* chunk = static_cast<Byte*>(std::malloc(kSlotsPerChunk * sizeof(String)));
      if (!chunk) throw EOutOfMemory("Out of memory");
      fChunks.push_back(chunk);
      fNext = chunk;
      fEnd = chunk + kSlotsPerChunk * sizeof(String);
    }
    void* slot = fNext;
    fNext += sizeof(String);
    return slot;
  }
  void Give(void* Slot) {
    TLock lock(fBusy);
    StorePtr<void>(Slot, fFree);
    fFree = Slot;
  }

  std::atomic_flag fBusy = ATOMIC_FLAG_INIT;
  void* fFree = nullptr;
  Byte* fNext = nullptr;
  Byte* fEnd = nullptr;
  std::vector<Byte*> fChunks;
};

TStringCells& StringCells() {
  static TStringCells* cells = new TStringCells;  // never freed: strings may outlive any static
  return *cells;
}

// Puts a text into a string column's value buffer, in its String or a new one.
void StoreStringCell(Byte* Buffer, String Text) {
  if (String* cell = LoadPtr<String>(Buffer))
    *cell = std::move(Text);
  else
    StorePtr(Buffer, StringCells().New(std::move(Text)));
}

}  // namespace

// ---------------------------------------------------------------------------
// TkvValueType
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvValueType)
IMPLEMENT_CLASS(TkvStringValueType)
IMPLEMENT_CLASS(TkvWideStringValueType)
IMPLEMENT_CLASS(TkvSmallintValueType)
IMPLEMENT_CLASS(TkvIntegerValueType)
IMPLEMENT_CLASS(TkvWordValueType)
IMPLEMENT_CLASS(TkvBooleanValueType)
IMPLEMENT_CLASS(TkvFloatValueType)
IMPLEMENT_CLASS(TkvCurrencyValueType)
IMPLEMENT_CLASS(TkvDateTimeValueType)
IMPLEMENT_CLASS(TkvLargeIntValueType)
IMPLEMENT_CLASS(TkvFMTBcdValueType)
IMPLEMENT_CLASS(TkvSQLTimeStampValueType)
IMPLEMENT_CLASS(TkvVariantValueType)
IMPLEMENT_CLASS(TkvObjectValueType)

int TkvValueTypeMeta::CompareData(const Byte* A, const Byte* B) const {
  return CompareResolved(ResolveData(A), ResolveData(B));
}

void TkvValueTypeMeta::ReleaseData(Byte*) const {}

void TkvValueTypeMeta::ReleaseText(Byte* Cell) const {
  delete LoadPtr<String>(Cell);
  StorePtr<String>(Cell, nullptr);
}

int TkvValueTypeMeta::ValueSize() const { return 0; }

void TkvValueTypeMeta::BufferToVariant(const Byte*, Variant& Value) const { Value = Variant::Null(); }

void TkvValueTypeMeta::BufferToText(const Byte* Buffer, String& Text) const {
  try {
    Variant value;
    BufferToVariant(Buffer, value);
    Text = VarToStr(value);
  } catch (const EVariantError&) {
    Text.clear();
  }
}

void TkvValueTypeMeta::LoadText(const Byte* Cell, String& Text) const {
  const String* cell = LoadPtr<String>(Cell);
  Text = cell ? *cell : String();
}

void TkvValueTypeMeta::StreamReadValue(Byte* Buffer, TStream* Stream) const {
  const Variant value = StreamReadVariant(Stream);
  if (!VarIsNull(value)) VariantToBuffer(Buffer, value);
}

void TkvValueTypeMeta::StreamReadText(Byte* Cell, TStream* Stream) const { StoreText(Cell, StreamReadAnsiString(Stream)); }

void TkvValueTypeMeta::VariantToBuffer(Byte*, const Variant&) const {}

void TkvValueTypeMeta::StoreText(Byte* Cell, const String& Text) const {
  String* cell = LoadPtr<String>(Cell);
  if (!cell) {
    StorePtr(Cell, new String(Text));
    return;
  }
  *cell = Text;
}

void TkvValueTypeMeta::StreamWriteValue(const Byte* Buffer, TStream* Stream) const {
  Variant value;
  BufferToVariant(Buffer, value);
  StreamWriteVariant(Stream, value);
}

void TkvValueTypeMeta::StreamWriteText(const Byte* Cell, TStream* Stream) const {
  String text;
  LoadText(Cell, text);
  StreamWriteAnsiString(Stream, text);
}

String TkvValueTypeMeta::TypeName() const {
  String name = ClassName();
  if (name.rfind("Tkv", 0) == 0) name.erase(0, 3);
  const size_t pos = name.find("ValueType");
  if (pos != String::npos) name.erase(pos, 9);
  return name;
}

int TkvValueTypeMeta::CompareResolved(const void* A, const void* B) const {
  Variant a, b;
  ResolvedToVariant(A, a);
  ResolvedToVariant(B, b);
  return VarCompareEx(a, b);
}

void TkvValueTypeMeta::ResolvedToVariant(const void* Resolved, Variant& Value) const {
  BufferToVariant(static_cast<const Byte*>(Resolved), Value);
}

TVarType TkvValueTypeMeta::VariantTypeCode() const { return varVariant; }

bool TkvValueTypeMeta::ConvertVariant(Variant& Value) const {
  const TVarType code = VariantTypeCode();
  if (VarIsNull(Value) || code == varVariant) return true;
  try {
    VarCast(Value, Value, code);
    return true;
  } catch (const EVariantError&) {
    return false;
  }
}

bool TkvValueTypeMeta::IsStringType() const { return false; }

const void* TkvValueTypeMeta::ResolveData(const Byte* Address) const { return Address; }

// Strings -----------------------------------------------------------------------

void TkvStringValueTypeMeta::ReleaseData(Byte* Buffer) const {
  StringCells().Delete(LoadPtr<String>(Buffer));
  StorePtr<String>(Buffer, nullptr);
}

int TkvStringValueTypeMeta::ValueSize() const { return kPtrSize; }

void TkvStringValueTypeMeta::BufferToVariant(const Byte* Buffer, Variant& Value) const {
  ResolvedToVariant(ResolveData(Buffer), Value);
}

void TkvStringValueTypeMeta::StreamReadValue(Byte* Buffer, TStream* Stream) const {
  StoreStringCell(Buffer, StreamReadAnsiString(Stream));
}

void TkvStringValueTypeMeta::VariantToBuffer(Byte* Buffer, const Variant& Value) const {
  StoreStringCell(Buffer, Value.AsString());
}

void TkvStringValueTypeMeta::StreamWriteValue(const Byte* Buffer, TStream* Stream) const {
  const String* cell = LoadPtr<String>(Buffer);
  StreamWriteAnsiString(Stream, cell ? *cell : String());
}

int TkvStringValueTypeMeta::CompareResolved(const void* A, const void* B) const {
  const auto* a = static_cast<const String*>(A);
  const auto* b = static_cast<const String*>(B);
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  return Sign(a->compare(*b));  // std::string compares its chars as unsigned
}

void TkvStringValueTypeMeta::ResolvedToVariant(const void* Resolved, Variant& Value) const {
  const auto* cell = static_cast<const String*>(Resolved);
  Value = cell ? Variant(*cell) : Variant::Null();
}

TVarType TkvStringValueTypeMeta::VariantTypeCode() const { return varString; }
bool TkvStringValueTypeMeta::IsStringType() const { return true; }
const void* TkvStringValueTypeMeta::ResolveData(const Byte* Address) const { return LoadPtr<void>(Address); }

void TkvWideStringValueTypeMeta::ReleaseData(Byte* Buffer) const {
  delete LoadPtr<WideString>(Buffer);
  StorePtr<WideString>(Buffer, nullptr);
}

void TkvWideStringValueTypeMeta::BufferToVariant(const Byte* Buffer, Variant& Value) const {
  ResolvedToVariant(ResolveData(Buffer), Value);
}

namespace {

void StoreWide(Byte* Buffer, WideString Text) {
  WideString* cell = LoadPtr<WideString>(Buffer);
  if (!cell) {
    StorePtr(Buffer, new WideString(std::move(Text)));
    return;
  }
  *cell = std::move(Text);
}

}  // namespace

void TkvWideStringValueTypeMeta::StreamReadValue(Byte* Buffer, TStream* Stream) const {
  StoreWide(Buffer, StreamReadWideString(Stream));
}

void TkvWideStringValueTypeMeta::VariantToBuffer(Byte* Buffer, const Variant& Value) const {
  StoreWide(Buffer, Value.AsWideString());
}

// The code units themselves: no detour through 8-bit text that could lose characters.
void TkvWideStringValueTypeMeta::StreamWriteValue(const Byte* Buffer, TStream* Stream) const {
  const WideString* cell = LoadPtr<WideString>(Buffer);
  StreamWriteWideString(Stream, cell ? *cell : WideString());
}

int TkvWideStringValueTypeMeta::CompareResolved(const void* A, const void* B) const {
  const auto* a = static_cast<const WideString*>(A);
  const auto* b = static_cast<const WideString*>(B);
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  return Sign(a->compare(*b));
}

void TkvWideStringValueTypeMeta::ResolvedToVariant(const void* Resolved, Variant& Value) const {
  const auto* cell = static_cast<const WideString*>(Resolved);
  Value = cell ? Variant(*cell) : Variant::Null();
}

TVarType TkvWideStringValueTypeMeta::VariantTypeCode() const { return varOleStr; }

// Fixed-width types ---------------------------------------------------------------

TVarType TkvSmallintValueTypeMeta::VariantTypeCode() const { return varSmallint; }
Variant TkvSmallintValueTypeMeta::ToVariant(Smallint Value) const { return Variant(static_cast<short>(Value)); }
Smallint TkvSmallintValueTypeMeta::FromVariant(const Variant& Value) const { return static_cast<Smallint>(Value.AsInt64()); }
Smallint TkvSmallintValueTypeMeta::ReadForm(TStream* Stream) const { return StreamReadSmallInt(Stream); }
void TkvSmallintValueTypeMeta::WriteForm(TStream* Stream, Smallint Value) const { StreamWriteSmallInt(Stream, Value); }

TVarType TkvIntegerValueTypeMeta::VariantTypeCode() const { return varInteger; }
Variant TkvIntegerValueTypeMeta::ToVariant(Integer Value) const { return Variant(static_cast<int>(Value)); }
Integer TkvIntegerValueTypeMeta::FromVariant(const Variant& Value) const { return static_cast<Integer>(Value.AsInt64()); }
Integer TkvIntegerValueTypeMeta::ReadForm(TStream* Stream) const { return StreamReadInteger(Stream); }
void TkvIntegerValueTypeMeta::WriteForm(TStream* Stream, Integer Value) const { StreamWriteInteger(Stream, Value); }

TVarType TkvWordValueTypeMeta::VariantTypeCode() const { return varWord; }
Variant TkvWordValueTypeMeta::ToVariant(Word Value) const { return Variant(static_cast<unsigned short>(Value)); }
Word TkvWordValueTypeMeta::FromVariant(const Variant& Value) const { return static_cast<Word>(Value.AsInt64()); }
Word TkvWordValueTypeMeta::ReadForm(TStream* Stream) const { return StreamReadWord(Stream); }
void TkvWordValueTypeMeta::WriteForm(TStream* Stream, Word Value) const { StreamWriteWord(Stream, Value); }

TVarType TkvBooleanValueTypeMeta::VariantTypeCode() const { return varBoolean; }
Variant TkvBooleanValueTypeMeta::ToVariant(bool Value) const { return Variant(Value); }
bool TkvBooleanValueTypeMeta::FromVariant(const Variant& Value) const { return Value.AsBoolean(); }
bool TkvBooleanValueTypeMeta::ReadForm(TStream* Stream) const { return StreamReadBoolean(Stream); }
void TkvBooleanValueTypeMeta::WriteForm(TStream* Stream, bool Value) const { StreamWriteBoolean(Stream, Value); }
void TkvBooleanValueTypeMeta::BufferToText(const Byte* Buffer, String& Text) const {
  Text = BoolToStr(Load(Buffer), true);
}

TVarType TkvCurrencyValueTypeMeta::VariantTypeCode() const { return varCurrency; }
Variant TkvCurrencyValueTypeMeta::ToVariant(Int64 Value) const { return Variant(Currency::FromScaled(Value)); }
Int64 TkvCurrencyValueTypeMeta::FromVariant(const Variant& Value) const { return Value.AsCurrency().Value; }
Int64 TkvCurrencyValueTypeMeta::ReadForm(TStream* Stream) const { return StreamReadCurrency(Stream).Value; }
void TkvCurrencyValueTypeMeta::WriteForm(TStream* Stream, Int64 Value) const {
  StreamWriteCurrency(Stream, Currency::FromScaled(Value));
}

TVarType TkvDateTimeValueTypeMeta::VariantTypeCode() const { return varDate; }
Variant TkvDateTimeValueTypeMeta::ToVariant(double Value) const { return VarFromDateTime(Value); }
double TkvDateTimeValueTypeMeta::FromVariant(const Variant& Value) const { return VarToDateTime(Value); }
double TkvDateTimeValueTypeMeta::ReadForm(TStream* Stream) const { return StreamReadDateTime(Stream); }
void TkvDateTimeValueTypeMeta::WriteForm(TStream* Stream, double Value) const { StreamWriteDateTime(Stream, Value); }
void TkvDateTimeValueTypeMeta::BufferToText(const Byte* Buffer, String& Text) const {
  try {
    Text = VarFromDateTime(Load(Buffer)).AsString();
  } catch (const EVariantError&) {
    Text = DateTimeToStr(Load(Buffer));
  }
}

TVarType TkvLargeIntValueTypeMeta::VariantTypeCode() const { return varInt64; }
Variant TkvLargeIntValueTypeMeta::ToVariant(Int64 Value) const { return Variant(static_cast<long long>(Value)); }
Int64 TkvLargeIntValueTypeMeta::FromVariant(const Variant& Value) const { return Value.AsInt64(); }
Int64 TkvLargeIntValueTypeMeta::ReadForm(TStream* Stream) const { return StreamReadLargeInt(Stream); }
void TkvLargeIntValueTypeMeta::WriteForm(TStream* Stream, Int64 Value) const { StreamWriteLargeInt(Stream, Value); }

// Float ----------------------------------------------------------------------------

namespace {
double LoadDouble(const void* Address) {
  double value;
  std::memcpy(&value, Address, sizeof(value));
  return value;
}
}  // namespace

int TkvFloatValueTypeMeta::CompareResolved(const void* A, const void* B) const {
  const double a = LoadDouble(A), b = LoadDouble(B);
  return a < b ? -1 : (b < a ? 1 : 0);
}
int TkvFloatValueTypeMeta::ValueSize() const { return sizeof(double); }
bool TkvFloatValueTypeMeta::OrderKey(const Byte* Buffer, std::uint64_t& Key) const {
  return FixedOrderKey(LoadDouble(Buffer), Key);
}
void TkvFloatValueTypeMeta::BufferToVariant(const Byte* Buffer, Variant& Value) const { Value = Variant(LoadDouble(Buffer)); }
void TkvFloatValueTypeMeta::VariantToBuffer(Byte* Buffer, const Variant& Value) const {
  const double value = Value.AsDouble();
  std::memcpy(Buffer, &value, sizeof(value));
}
void TkvFloatValueTypeMeta::StreamReadValue(Byte* Buffer, TStream* Stream) const {
  const double value = StreamReadFloat(Stream);
  std::memcpy(Buffer, &value, sizeof(value));
}
void TkvFloatValueTypeMeta::StreamWriteValue(const Byte* Buffer, TStream* Stream) const {
  StreamWriteFloat(Stream, LoadDouble(Buffer));
}
TVarType TkvFloatValueTypeMeta::VariantTypeCode() const { return varDouble; }

// FMT BCD and SQL time stamps -----------------------------------------------------

namespace {
TBcd LoadBcd(const void* Address) {
  TBcd value;
  std::memcpy(&value, Address, sizeof(value));
  return value;
}
TSQLTimeStamp LoadStamp(const void* Address) {
  TSQLTimeStamp value;
  std::memcpy(&value, Address, sizeof(value));
  return value;
}
}  // namespace

int TkvFMTBcdValueTypeMeta::CompareResolved(const void* A, const void* B) const {
  return BcdCompare(LoadBcd(A), LoadBcd(B));
}
int TkvFMTBcdValueTypeMeta::ValueSize() const { return sizeof(TBcd); }
void TkvFMTBcdValueTypeMeta::BufferToVariant(const Byte* Buffer, Variant& Value) const {
  Value = VarFMTBcdCreate(LoadBcd(Buffer));
}
void TkvFMTBcdValueTypeMeta::BufferToText(const Byte* Buffer, String& Text) const {
  Text = BcdToStrF(LoadBcd(Buffer), TFloatFormat::ffGeneral, 0, 0);
}
void TkvFMTBcdValueTypeMeta::VariantToBuffer(Byte* Buffer, const Variant& Value) const {
  const TBcd value = VarToBcd(Value);
  std::memcpy(Buffer, &value, sizeof(value));
}
TVarType TkvFMTBcdValueTypeMeta::VariantTypeCode() const { return VarFMTBcd(); }

int TkvSQLTimeStampValueTypeMeta::CompareResolved(const void* A, const void* B) const {
  return SQLTimeStampCompare(LoadStamp(A), LoadStamp(B));
}
int TkvSQLTimeStampValueTypeMeta::ValueSize() const { return sizeof(TSQLTimeStamp); }
void TkvSQLTimeStampValueTypeMeta::BufferToVariant(const Byte* Buffer, Variant& Value) const {
  Value = VarFromDateTime(SQLTimeStampToDateTime(LoadStamp(Buffer)));
}
void TkvSQLTimeStampValueTypeMeta::VariantToBuffer(Byte* Buffer, const Variant& Value) const {
  const TSQLTimeStamp value = VarToSQLTimeStamp(Value);
  std::memcpy(Buffer, &value, sizeof(value));
}
TVarType TkvSQLTimeStampValueTypeMeta::VariantTypeCode() const { return VarSQLTimeStamp(); }

// Variants and objects ---------------------------------------------------------------

void TkvVariantValueTypeMeta::ReleaseData(Byte* Buffer) const {
  delete LoadPtr<Variant>(Buffer);
  StorePtr<Variant>(Buffer, nullptr);
}
int TkvVariantValueTypeMeta::ValueSize() const { return kPtrSize; }
void TkvVariantValueTypeMeta::BufferToVariant(const Byte* Buffer, Variant& Value) const {
  ResolvedToVariant(ResolveData(Buffer), Value);
}
void TkvVariantValueTypeMeta::VariantToBuffer(Byte* Buffer, const Variant& Value) const {
  Variant* cell = LoadPtr<Variant>(Buffer);
  if (!cell) {
    StorePtr(Buffer, new Variant(Value));
    return;
  }
  *cell = Value;
}
int TkvVariantValueTypeMeta::CompareResolved(const void* A, const void* B) const {
  const auto* a = static_cast<const Variant*>(A);
  const auto* b = static_cast<const Variant*>(B);
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  return VarCompareEx(*a, *b);
}
void TkvVariantValueTypeMeta::ResolvedToVariant(const void* Resolved, Variant& Value) const {
  const auto* cell = static_cast<const Variant*>(Resolved);
  Value = cell ? *cell : Variant::Null();
}
const void* TkvVariantValueTypeMeta::ResolveData(const Byte* Address) const { return LoadPtr<void>(Address); }

int TkvObjectValueTypeMeta::CompareResolved(const void* A, const void* B) const {
  const auto a = reinterpret_cast<std::uintptr_t>(LoadPtr<TObject>(A));
  const auto b = reinterpret_cast<std::uintptr_t>(LoadPtr<TObject>(B));
  return a < b ? -1 : (b < a ? 1 : 0);
}
void TkvObjectValueTypeMeta::ReleaseData(Byte* Buffer) const {
  TObject* obj = LoadPtr<TObject>(Buffer);
  StorePtr<TObject>(Buffer, nullptr);
  delete obj;
}
int TkvObjectValueTypeMeta::ValueSize() const { return kPtrSize; }
void TkvObjectValueTypeMeta::BufferToVariant(const Byte* Buffer, Variant& Value) const {
  Value = VarFromObject(LoadPtr<TObject>(Buffer));
}
void TkvObjectValueTypeMeta::BufferToText(const Byte*, String& Text) const { Text.clear(); }
void TkvObjectValueTypeMeta::VariantToBuffer(Byte* Buffer, const Variant& Value) const {
  TObject* obj = VarToObjectRef(Value);
  TObject* old = LoadPtr<TObject>(Buffer);
  if (old == obj) return;
  StorePtr(Buffer, obj);
  delete old;
}
void TkvObjectValueTypeMeta::StreamReadValue(Byte*, TStream*) const {}
void TkvObjectValueTypeMeta::StreamWriteValue(const Byte*, TStream*) const {}
TVarType TkvObjectValueTypeMeta::VariantTypeCode() const { return varObject; }
bool TkvObjectValueTypeMeta::ConvertVariant(Variant& Value) const {
  return VarIsNull(Value) || VarIsObject(Value);
}

// Registry --------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvValueTypeClassList)

void TkvValueTypeClassList::Register(TkvValueTypeClass AClass) {
  if (std::find(fItems.begin(), fItems.end(), AClass) == fItems.end()) fItems.push_back(AClass);
}

void TkvValueTypeClassList::Unregister(TkvValueTypeClass AClass) {
  fItems.erase(std::remove(fItems.begin(), fItems.end(), AClass), fItems.end());
}

TkvValueTypeClass TkvValueTypeClassList::ItemByName(const String& Name) const {
  for (TkvValueTypeClass cls : fItems)
    if (cls->TypeName() == Name) return cls;
  return nullptr;
}

namespace {

TkvValueTypeClassList* gValueTypeClassList = nullptr;

std::vector<TkvValueTypeClass> RegisteredValueTypes() {
  return {TkvStringValueType::StaticClass(),   TkvWideStringValueType::StaticClass(),
          TkvSmallintValueType::StaticClass(), TkvIntegerValueType::StaticClass(),
          TkvWordValueType::StaticClass(),     TkvBooleanValueType::StaticClass(),
          TkvFloatValueType::StaticClass(),    TkvCurrencyValueType::StaticClass(),
          TkvDateTimeValueType::StaticClass(), TkvLargeIntValueType::StaticClass(),
          TkvFMTBcdValueType::StaticClass(),   TkvSQLTimeStampValueType::StaticClass(),
          TkvVariantValueType::StaticClass(),  TkvObjectValueType::StaticClass()};
}

}  // namespace

TkvValueTypeClassList* GetValueTypeClassList() {
  if (!gValueTypeClassList) gValueTypeClassList = new TkvValueTypeClassList();
  return gValueTypeClassList;
}

void kvDataStorageInitialization() {
  for (TkvValueTypeClass cls : RegisteredValueTypes()) GetValueTypeClassList()->Register(cls);
}

void kvDataStorageFinalization() {
  if (!gValueTypeClassList) return;
  const auto classes = RegisteredValueTypes();
  for (auto it = classes.rbegin(); it != classes.rend(); ++it) gValueTypeClassList->Unregister(*it);
  FreeAndNil(gValueTypeClassList);
}

// ---------------------------------------------------------------------------
// Value definitions
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvValueDef)
IMPLEMENT_CLASS(TkvInternalValueDef)
IMPLEMENT_CLASS(TkvValueDefs)
IMPLEMENT_CLASS(TkvInternalValueDefs)
IMPLEMENT_CLASS(TkvValueDefReader)

TkvValueDef::TkvValueDef(TkvValueDefs* AOwner, TkvValueTypeClass AValueTypeClass)
    : fOwnsData(AValueTypeClass->OwnsData()), fOwner(AOwner), fValueTypeClass(AValueTypeClass) {}

TkvValueDef::~TkvValueDef() {
  if (fOwner) fOwner->RemoveDef(this);
}

bool TkvValueDef::IsStored() const { return fStored || !fOwner->Storage()->StoredDefsOnly(); }

void TkvValueDef::CopySettings(const TkvValueDef* Source) {
  fStored = Source->IsStored();
  fTextStored = Source->IsTextKept();
}

void TkvValueDef::SetStored(bool Value) {
  if (fStored == Value) return;
  fOwner->Storage()->ChangeDefLayout(this, [&] { fStored = Value; });
  fOwner->DefChanged(this, true);
}

void TkvValueDef::SetTextStored(bool Value) {
  if (fTextStored == Value) return;
  fOwner->Storage()->ChangeDefLayout(this, [&] { fTextStored = Value; });
  fOwner->DefChanged(this, true);
}

bool TkvValueDef::IsNull(const Byte* Record) const {
  return !Record || fBufferSize == 0 || Record[fOffset] == 0;
}

Variant TkvValueDef::GetValue(const Byte* Record) const {
  Variant value = Variant::Null();
  if (!IsNull(Record)) fValueTypeClass->BufferToVariant(ValueBuffer(Record), value);
  return value;
}

void TkvValueDef::SetValue(Byte* Record, const Variant& Value) {
  if (fBufferSize == 0) return;
  if (VarIsNull(Value)) {
    SetNull(Record);
    return;
  }
  // The type converts before it writes; the flag follows only a stored value.
  fValueTypeClass->VariantToBuffer(ValueBuffer(Record), Value);
  Record[fOffset] = 1;
}

String TkvValueDef::GetText(const Byte* Record) const {
  String text;
  if (!Record || fBufferSize == 0) return text;
  if (IsTextKept()) {
    fValueTypeClass->LoadText(TextCell(Record), text);
  } else if (!IsNull(Record)) {
    fValueTypeClass->BufferToText(ValueBuffer(Record), text);
  }
  return text;
}

void TkvValueDef::SetText(Byte* Record, const String& Text) {
  if (IsTextKept()) fValueTypeClass->StoreText(TextCell(Record), Text);
}

void TkvValueDef::SetNull(Byte* Record) {
  if (IsNull(Record)) return;
  fValueTypeClass->ReleaseData(ValueBuffer(Record));
  std::memset(ValueBuffer(Record), 0, static_cast<size_t>(fValueSize));
  Record[fOffset] = 0;
}

void TkvValueDef::Release(Byte* Record) {
  if (!Record || fBufferSize == 0) return;
  if (fOwnsData && !IsNull(Record)) fValueTypeClass->ReleaseData(ValueBuffer(Record));
  if (IsTextKept()) fValueTypeClass->ReleaseText(TextCell(Record));
}

int TkvValueDef::CompareBuffers(const Byte* A, const Byte* B) const {
  const bool nullA = IsNull(A), nullB = IsNull(B);
  if (nullA || nullB) return nullB - nullA;
  return fValueTypeClass->CompareData(ValueBuffer(A), ValueBuffer(B));
}

int TkvValueDef::CompareWithNullFlags(bool NullA, bool NullB, const void* ResolvedA, const void* ResolvedB) const {
  if (NullA || NullB) return NullB - NullA;
  return fValueTypeClass->CompareResolved(ResolvedA, ResolvedB);
}

void TkvValueDef::StreamWriteValue(const Byte* Record, TStream* Stream) const {
  fValueTypeClass->StreamWriteValue(ValueBuffer(Record), Stream);
}

void TkvValueDef::StreamReadValue(Byte* Record, TStream* Stream) {
  if (fBufferSize == 0) return;
  fValueTypeClass->StreamReadValue(ValueBuffer(Record), Stream);
  Record[fOffset] = 1;
}

TObject* TkvInternalValueDef::LinkedObject() const {
  const TkvValueDef* main = MainDef();
  return main ? main->LinkedObject() : nullptr;
}

TkvValueDef* TkvInternalValueDef::MainDef() const { return static_cast<TkvValueDef*>(TkvValueDef::LinkedObject()); }

// TkvValueDefs ---------------------------------------------------------------------

TkvValueDefs::TkvValueDefs(TkvDataStorage* AStorage) : fStorage(AStorage) { fStorage->InitLayout(this); }

TkvValueDefs::~TkvValueDefs() {
  while (!fItems.empty()) delete fItems.back();
}

TkvValueDef* TkvValueDefs::NewDef(TkvValueTypeClass AValueTypeClass) { return new TkvValueDef(this, AValueTypeClass); }

TkvValueDef* TkvValueDefs::AddValueDef(TkvValueTypeClass AValueTypeClass, bool AStored, TObject* ALinkedObject,
                                       bool ATextStored) {
  TkvValueDef* def = NewDef(AValueTypeClass);
  def->AttachObject(ALinkedObject);
  def->fStored = AStored;
  def->fTextStored = ATextStored;
  def->fValueSize = AValueTypeClass->ValueSize();
  def->fBufferSize = def->IsStored() ? 1 + def->fValueSize + (def->IsTextKept() ? kPtrSize : 0) : 0;
  if (!fInternal) {
    fStorage->fInternalValueDefs->AddValueDef(AValueTypeClass, true, def, def->IsTextKept());
  }
  fStorage->WidenRecords(this, def->fBufferSize);
  fItems.push_back(def);
  fStorage->InitLayout(this);
  return def;
}

TkvValueDef* TkvValueDefs::Items(int Index) const {
  if (!fInternal && fStorage->fStreamOrderActive) return fStorage->fStreamOrder.at(static_cast<size_t>(Index));
  return fItems.at(static_cast<size_t>(Index));
}

int TkvValueDefs::StoredCount() const {
  return static_cast<int>(std::count_if(fItems.begin(), fItems.end(), [](const TkvValueDef* d) { return d->IsStored(); }));
}

void TkvValueDefs::DefChanged(TkvValueDef* Def, bool ResyncNeeded) { fStorage->DefsChanged(Def, ResyncNeeded); }

void TkvValueDefs::LayOutDefs(int AStartOffset) {
  fStartOffset = AStartOffset;
  int offset = AStartOffset;
  for (TkvValueDef* def : fItems) {
    def->fValueSize = def->fValueTypeClass->ValueSize();
    def->fOffset = offset;
    if (def->IsStored()) {
      offset += 1 + def->fValueSize;
      if (def->IsTextKept()) offset += kPtrSize;
      def->fBufferSize = offset - def->fOffset;
    } else {
      def->fBufferSize = 0;
    }
  }
  fRecordSize = offset;
}

void TkvValueDefs::RemoveDef(TkvValueDef* Def) {
  auto it = std::find(fItems.begin(), fItems.end(), Def);
  if (it == fItems.end()) return;
  if (!fInternal) fStorage->fInternalValueDefs->RemoveByLink(Def);
  fStorage->NarrowRecords(this, Def);
  fItems.erase(std::find(fItems.begin(), fItems.end(), Def));
  auto& order = fStorage->fStreamOrder;
  order.erase(std::remove(order.begin(), order.end(), Def), order.end());
  fStorage->InitLayout(this);
}

TkvInternalValueDefs::TkvInternalValueDefs(TkvDataStorage* AStorage) : TkvValueDefs(AStorage) { fInternal = true; }

TkvValueDef* TkvInternalValueDefs::NewDef(TkvValueTypeClass AValueTypeClass) {
  return new TkvInternalValueDef(this, AValueTypeClass);
}

TkvValueDef* TkvInternalValueDefs::FindByLink(const TkvValueDef* MainDef) const {
  for (auto it = Defs().rbegin(); it != Defs().rend(); ++it)
    if (static_cast<TkvInternalValueDef*>(*it)->MainDef() == MainDef) return *it;
  return nullptr;
}

void TkvInternalValueDefs::RemoveByLink(const TkvValueDef* MainDef) { delete FindByLink(MainDef); }

void TkvValueDefReader::ReadText(TkvValueDef*, String& Text) { Text.clear(); }
void TkvValueDefReader::ReadValue(TkvValueDef*, Variant& Value) { Value = Variant::Null(); }
bool TkvValueDefReader::IsSkipped(TkvValueDef*) { return false; }

// ---------------------------------------------------------------------------
// Record buffers: slots of one size taken from large chunks, so that making
// and dropping a million records is not a million calls into the heap. A
// slot is as long as the record (every value is read and written by memcpy,
// so nothing needs a word boundary), and records made one after the other
// lie one after the other: a pass over them reads memory in one stream. When
// a size's last slot is freed its chunks are used again from the start; they
// go back to the heap when the storage is cleared or freed. Under the address
// sanitizer every buffer is a heap block of its own, so that the sanitizer
// sees each one.
// ---------------------------------------------------------------------------

class TkvBufferPool {
 public:
  TkvBufferPool() = default;
  TkvBufferPool(const TkvBufferPool&) = delete;
  TkvBufferPool& operator=(const TkvBufferPool&) = delete;
  ~TkvBufferPool() {
    for (auto& size : fSizes) size->Release();
  }

  // Zeroed.
  Byte* Alloc(size_t ASize) {
#if KV_POOLED_RECORDS
    TSize& size = SizeOf(ASize);
    Byte* p;
    if (size.FreeList) {
      p = static_cast<Byte*>(size.FreeList);
      size.FreeList = LoadPtr<void>(p);
    } else {
      if (size.Next == size.End) size.NextChunk();
      p = size.Next;
      size.Next += size.Size;
    }
    ++size.Live;
    std::memset(p, 0, size.Size);
    return p;
#else
    auto* p = static_cast<Byte*>(std::calloc(1, ASize));
    if (!p) throw EOutOfMemory("Out of memory");
    return p;
#endif
  }

  void Free(Byte* ABuffer, size_t ASize) {
#if KV_POOLED_RECORDS
    TSize& size = SizeOf(ASize);
    StorePtr<void>(ABuffer, size.FreeList);
    size.FreeList = ABuffer;
    if (--size.Live == 0) size.Rewind();
#else
    (void)ASize;
    std::free(ABuffer);
#endif
  }

  // Gives the chunks back to the heap where no slot is in use.
  void Trim() {
    for (auto& size : fSizes)
      if (size->Live == 0) size->Release();
  }

  // The bytes a buffer of the size takes, and the distance between two
  // buffers of that size made one after the other from one chunk.
  static size_t SlotSize(size_t ASize) {
#if KV_POOLED_RECORDS
    // A free slot holds the link to the next one.
    return std::max(ASize, sizeof(void*));
#else
    return ASize;
#endif
  }

  // The first bytes kept; grown bytes are zero.
  Byte* Resize(Byte* ABuffer, size_t AOldSize, size_t ANewSize) {
    Byte* p = Alloc(ANewSize);
    std::memcpy(p, ABuffer, std::min(AOldSize, ANewSize));
    Free(ABuffer, AOldSize);
    return p;
  }

 private:
  struct TSize {
    size_t Size = 0;
    void* FreeList = nullptr;
    Byte* Next = nullptr;
    Byte* End = nullptr;
    size_t Live = 0;
    std::vector<Byte*> Chunks;
    size_t Current = 0;  // chunks before this one are handed out
    size_t ChunkBytes() const { return std::max<size_t>(64, (size_t(1) << 16) / Size) * Size; }
    void NextChunk() {
      if (Current == Chunks.size()) {
        auto* chunk = static_cast<Byte*>(std::malloc(ChunkBytes()));
        if (!chunk) throw EOutOfMemory("Out of memory");
        Chunks.push_back(chunk);
      }
      Next = Chunks[Current++];
      End = Next + ChunkBytes();
    }
    void Rewind() {
      FreeList = nullptr;
      Next = End = nullptr;
      Current = 0;
    }
    void Release() {
      for (Byte* chunk : Chunks) std::free(chunk);
      Chunks.clear();
      Rewind();
      Live = 0;
    }
  };
  TSize& SizeOf(size_t ASize) {
    ASize = SlotSize(ASize);
    if (fLast && fLast->Size == ASize) return *fLast;
    for (auto& size : fSizes)
      if (size->Size == ASize) return *(fLast = size.get());
    fSizes.push_back(std::make_unique<TSize>());
    fSizes.back()->Size = ASize;
    return *(fLast = fSizes.back().get());
  }
  std::vector<std::unique_ptr<TSize>> fSizes;
  TSize* fLast = nullptr;
};

// ---------------------------------------------------------------------------
// TkvDataStorage
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvDataStorage)

TkvDataStorage::TkvDataStorage() : fPool(std::make_unique<TkvBufferPool>()) {
  fInternalValueDefs = new TkvInternalValueDefs(this);
  fValueDefs = new TkvValueDefs(this);
}

TkvDataStorage::~TkvDataStorage() {
  fDestroying = true;
  ClearAll(false);
  delete fValueDefs;  // frees the mirrors with the main definitions
  fValueDefs = nullptr;
  delete fInternalValueDefs;
  fInternalValueDefs = nullptr;
}

void TkvDataStorage::InitLayout(TkvValueDefs* Defs) {
  // Record ids live in ordinary records only.
  Defs->LayOutDefs(fUseRecordIds && !Defs->IsInternal() ? 5 : 1);
}

void TkvDataStorage::DefsChanged(TkvValueDef*, bool) {}

TkvValueDefs* TkvDataStorage::DefsForRecord(int RecordIndex) const {
  return RecordIndex < 0 ? static_cast<TkvValueDefs*>(fInternalValueDefs) : fValueDefs;
}

Byte* TkvDataStorage::Buffer(int RecordIndex) const {
  if (RecordIndex >= 0) {
    return static_cast<size_t>(RecordIndex) < fRecords.size() ? fRecords[static_cast<size_t>(RecordIndex)] : nullptr;
  }
  const size_t slot = static_cast<size_t>(-1 - static_cast<Int64>(RecordIndex));
  return slot < fInternalRecords.size() ? fInternalRecords[slot] : nullptr;
}

Byte* TkvDataStorage::AllocBuffer(int RecordIndex) {
  Byte*& slot = RecordIndex >= 0 ? fRecords.at(static_cast<size_t>(RecordIndex))
                                 : fInternalRecords.at(static_cast<size_t>(-1 - static_cast<Int64>(RecordIndex)));
  if (!slot) {
    slot = fPool->Alloc(static_cast<size_t>(DefsForRecord(RecordIndex)->RecordSize()));
    if (RecordIndex == fRunEnd && !fRunsStopped) ExtendRuns(static_cast<size_t>(fValueDefs->RecordSize()));
  }
  return slot;
}

// ---------------------------------------------------------------------------
// The table of record runs (see fRuns).
// ---------------------------------------------------------------------------

namespace {
// A table may hold this many runs, and one more for every so many records it
// covers: a storage loaded in order has one run per chunk of the pool.
constexpr std::size_t kFreeRuns = 16;
constexpr int kRecordsPerRun = 64;
}  // namespace

// The table takes the buffers from fRunEnd on as far as they follow on;
// ARecordSize is the size of the records' buffers.
void TkvDataStorage::ExtendRuns(size_t ARecordSize) {
  if (fRunEnd == 0) {
    fRuns.clear();
    fRunStride = TkvBufferPool::SlotSize(ARecordSize);
  }
  const int count = RecordCount();
  while (fRunEnd < count) {
    Byte* buf = fRecords[static_cast<size_t>(fRunEnd)];
    if (!buf) return;
    if (fRunEnd == 0 || buf != fRecords[static_cast<size_t>(fRunEnd) - 1] + fRunStride) {
      if (fRuns.size() >= kFreeRuns + static_cast<size_t>(fRunEnd / kRecordsPerRun)) {
        fRunsStopped = true;
        return;
      }
      fRuns.push_back({fRunEnd, buf});
    }
    ++fRunEnd;
  }
}

// The buffers from RecordIndex on are no longer what the table says.
void TkvDataStorage::CutRuns(int RecordIndex) {
  if (RecordIndex >= fRunEnd) return;
  fRunEnd = std::max(RecordIndex, 0);
  while (!fRuns.empty() && fRuns.back().First >= fRunEnd) fRuns.pop_back();
  fRunsStopped = false;
}

// After every buffer moved: the table anew.
void TkvDataStorage::RebuildRuns(size_t ARecordSize) {
  CutRuns(0);
  ExtendRuns(ARecordSize);
}

int TkvDataStorage::RecordRun(int RecordIndex, const Byte*& AFirst, std::size_t& AStride) const {
  if (RecordIndex < 0 || RecordIndex >= fRunEnd) return 0;
  auto next = std::upper_bound(fRuns.begin(), fRuns.end(), RecordIndex,
                               [](int AIndex, const TRecordRun& ARun) { return AIndex < ARun.First; });
  const TRecordRun& run = *(next - 1);
  AFirst = run.Base + static_cast<size_t>(RecordIndex - run.First) * fRunStride;
  AStride = fRunStride;
  return (next == fRuns.end() ? fRunEnd : next->First) - RecordIndex;
}

void TkvDataStorage::FreeBuffer(TkvValueDefs* Defs, Byte*& Buf) {
  if (!Buf) return;
  for (TkvValueDef* def : Defs->fItems) def->Release(Buf);
  fPool->Free(Buf, static_cast<size_t>(Defs->RecordSize()));
  Buf = nullptr;
}

TkvValueDef* TkvDataStorage::ResolveDef(int RecordIndex, TkvValueDef* Def) const {
  if (!Def) return nullptr;
  TkvValueDefs* defs = DefsForRecord(RecordIndex);
  if (Def->Owner() == defs) return Def;
  if (RecordIndex < 0 && Def->Owner() == fValueDefs) return fInternalValueDefs->FindByLink(Def);
  return nullptr;
}

void TkvDataStorage::AssignNewId(int RecordIndex) {
  if (!fUseRecordIds) return;
  Byte* buf = AllocBuffer(RecordIndex);
  Integer id;
  std::memcpy(&id, buf + 1, sizeof(id));
  if (id != 0) return;
  CheckIdLeft();
  id = static_cast<Integer>(fIdCounter++);
  std::memcpy(buf + 1, &id, sizeof(id));
}

// Past the last id of the range there is none to hand out: no record is added.
void TkvDataStorage::CheckIdLeft() const {
  if (fUseRecordIds && fIdCounter > std::numeric_limits<Integer>::max()) throw EIntOverflow("No record id is left");
}

int TkvDataStorage::AddRecord() {
  CheckIdLeft();
  fRecords.push_back(nullptr);
  const int index = RecordCount() - 1;
  AssignNewId(index);
  return index;
}

void TkvDataStorage::InsertRecordAt(int Index) {
  CheckIdLeft();
  CutRuns(Index);
  fRecords.insert(fRecords.begin() + Index, nullptr);
  AssignNewId(Index);
}

void TkvDataStorage::RemoveRecord(int RecordIndex) {
  if (RecordIndex < 0) {
    DropInternalRecord(RecordIndex);
    return;
  }
  FreeBuffer(fValueDefs, fRecords.at(static_cast<size_t>(RecordIndex)));
  CutRuns(RecordIndex);
  fRecords.erase(fRecords.begin() + RecordIndex);
  if (fRecords.empty()) fIdCounter = 1;
}

void TkvDataStorage::SetRecordCount(int Count) {
  if (Count < 0) Count = 0;
  if (Count > RecordCount()) {
    fRecords.reserve(static_cast<size_t>(Count));
    if (!fUseRecordIds) fRecords.resize(static_cast<size_t>(Count), nullptr);
  }
  while (RecordCount() < Count) AddRecord();
  CutRuns(Count);
  while (RecordCount() > Count) {
    FreeBuffer(fValueDefs, fRecords.back());
    fRecords.pop_back();
  }
  if (fRecords.empty()) fIdCounter = 1;
}

int TkvDataStorage::NewInternalRecord() {
  size_t slot = 0;
  while (slot < fInternalRecords.size() && fInternalRecords[slot] && (fInternalRecords[slot][0] & kRecordInUse)) ++slot;
  if (slot == fInternalRecords.size()) fInternalRecords.push_back(nullptr);
  const int index = -1 - static_cast<int>(slot);
  if (fInternalRecords[slot]) {
    // A slot left with a buffer but no mark holds nothing anyone uses.
    FreeBuffer(fInternalValueDefs, fInternalRecords[slot]);
  }
  AllocBuffer(index)[0] |= kRecordInUse;
  return index;
}

void TkvDataStorage::DropInternalRecord(int RecordIndex) {
  const size_t slot = static_cast<size_t>(-1 - static_cast<Int64>(RecordIndex));
  if (slot < fInternalRecords.size()) FreeBuffer(fInternalValueDefs, fInternalRecords[slot]);
}

Variant TkvDataStorage::ValueOf(int RecordIndex, TkvValueDef* Def) const {
  const Byte* buf = Buffer(RecordIndex);
  if (!buf) return Variant::Null();
  const TkvValueDef* def = ResolveDef(RecordIndex, Def);
  return def ? def->GetValue(buf) : Variant::Null();
}

void TkvDataStorage::StoreValueOf(int RecordIndex, TkvValueDef* Def, const Variant& Value) {
  Byte* buf = AllocBuffer(RecordIndex);
  if (TkvValueDef* def = ResolveDef(RecordIndex, Def)) def->SetValue(buf, Value);
}

namespace {

// The value buffer of a column of type T in the record, flagged as holding a
// value; nullptr when the column keeps no value of that type.
Byte* TypedCell(Byte* Record, TkvValueDef* Def, TkvValueTypeClass Type) {
  if (!Def || Def->ValueTypeClass() != Type || Def->BufferSize() == 0) return nullptr;
  Record[Def->Offset()] = 1;
  return Record + Def->Offset() + 1;
}

}  // namespace

void TkvDataStorage::StoreIntegerOf(int RecordIndex, TkvValueDef* Def, Integer Value) {
  Byte* buf = AllocBuffer(RecordIndex);
  TkvValueDef* def = ResolveDef(RecordIndex, Def);
  if (Byte* cell = TypedCell(buf, def, TkvIntegerValueType::StaticClass()))
    std::memcpy(cell, &Value, sizeof(Value));
  else if (def)
    def->SetValue(buf, Variant(static_cast<int>(Value)));
}

void TkvDataStorage::StoreFloatOf(int RecordIndex, TkvValueDef* Def, double Value) {
  Byte* buf = AllocBuffer(RecordIndex);
  TkvValueDef* def = ResolveDef(RecordIndex, Def);
  if (Byte* cell = TypedCell(buf, def, TkvFloatValueType::StaticClass()))
    std::memcpy(cell, &Value, sizeof(Value));
  else if (def)
    def->SetValue(buf, Variant(Value));
}

void TkvDataStorage::StoreStringOf(int RecordIndex, TkvValueDef* Def, const String& Value) {
  Byte* buf = AllocBuffer(RecordIndex);
  TkvValueDef* def = ResolveDef(RecordIndex, Def);
  if (Byte* cell = TypedCell(buf, def, TkvStringValueType::StaticClass())) {
    StoreStringCell(cell, Value);
  } else if (def) {
    def->SetValue(buf, Variant(Value));
  }
}

String TkvDataStorage::TextOf(int RecordIndex, TkvValueDef* Def) const {
  const Byte* buf = Buffer(RecordIndex);
  if (!buf) return String();
  const TkvValueDef* def = ResolveDef(RecordIndex, Def);
  return def ? def->GetText(buf) : String();
}

void TkvDataStorage::StoreTextOf(int RecordIndex, TkvValueDef* Def, const String& Text) {
  Byte* buf = AllocBuffer(RecordIndex);
  if (TkvValueDef* def = ResolveDef(RecordIndex, Def)) def->SetText(buf, Text);
}

int TkvDataStorage::CompareOnDef(int RecordIndexA, int RecordIndexB, TkvValueDef* Def) const {
  if (RecordIndexA >= 0 && RecordIndexB >= 0 && Def->Owner() == fValueDefs) {
    // Two ordinary records: the sort's case, without resolving the lists.
    const size_t count = fRecords.size();
    const Byte* a = static_cast<size_t>(RecordIndexA) < count ? fRecords[static_cast<size_t>(RecordIndexA)] : nullptr;
    const Byte* b = static_cast<size_t>(RecordIndexB) < count ? fRecords[static_cast<size_t>(RecordIndexB)] : nullptr;
    return Def->CompareBuffers(a, b);
  }
  // The two records may lie in different lists (an internal record against an
  // ordinary one), so each side is read through its own definition.
  const TkvValueDef* defA = ResolveDef(RecordIndexA, Def);
  const TkvValueDef* defB = ResolveDef(RecordIndexB, Def);
  const Byte* a = defA ? Buffer(RecordIndexA) : nullptr;
  const Byte* b = defB ? Buffer(RecordIndexB) : nullptr;
  const bool nullA = !defA || defA->IsNull(a);
  const bool nullB = !defB || defB->IsNull(b);
  if (nullA || nullB) return nullB - nullA;
  return Def->ValueTypeClass()->CompareResolved(defA->Resolved(a), defB->Resolved(b));
}

int TkvDataStorage::RecordIdOf(int RecordIndex) {
  Byte* buf = AllocBuffer(RecordIndex);
  if (!fUseRecordIds || RecordIndex < 0) return 0;
  Integer id;
  std::memcpy(&id, buf + 1, sizeof(id));
  return id;
}

void TkvDataStorage::LoadFromReader(int RecordIndex, TkvValueDefReader* Reader) {
  Byte* buf = AllocBuffer(RecordIndex);
  TkvValueDefs* defs = DefsForRecord(RecordIndex);
  for (TkvValueDef* def : defs->fItems) {
    if (Reader->IsSkipped(def)) continue;
    Variant value;
    Reader->ReadValue(def, value);
    def->SetValue(buf, value);
    if (def->IsTextKept()) {
      String text;
      Reader->ReadText(def, text);
      def->SetText(buf, text);
    }
  }
}

void TkvDataStorage::ForEachDefOf(int RecordIndex, const std::function<void(TkvValueDef*)>& Proc) const {
  for (TkvValueDef* def : DefsForRecord(RecordIndex)->fItems) Proc(def);
}

void TkvDataStorage::StreamOutRecord(int RecordIndex, TStream* Stream) {
  const Byte* buf = Buffer(RecordIndex);
  StreamWriteBoolean(Stream, buf == nullptr);
  if (!buf) return;
  if (fUseRecordIds) StreamWriteInteger(Stream, RecordIdOf(RecordIndex));
  for (int i = 0; i < fValueDefs->Count(); ++i) {
    TkvValueDef* def = fValueDefs->Items(i);
    if (!def->StreamStored()) continue;
    const bool isNull = def->IsNull(buf);
    StreamWriteBoolean(Stream, isNull);
    if (!isNull) def->StreamWriteValue(buf, Stream);
    if (def->IsTextKept()) StreamWriteAnsiString(Stream, def->GetText(buf));
  }
}

void TkvDataStorage::StreamInRecord(int RecordIndex, TStream* Stream) {
  if (StreamReadBoolean(Stream)) {
    FreeBuffer(fValueDefs, fRecords.at(static_cast<size_t>(RecordIndex)));
    CutRuns(RecordIndex);
    return;
  }
  Byte* buf = AllocBuffer(RecordIndex);
  if (fUseRecordIds) {
    const Integer id = StreamReadInteger(Stream);
    // The counter hands out the id after the highest one read: an id at the
    // top of the range leaves none, so such a stream is damaged.
    if (id == std::numeric_limits<Integer>::max()) throw EReadError(kvSStreamReadError);
    std::memcpy(buf + 1, &id, sizeof(id));
    if (id >= fIdCounter) fIdCounter = id + 1;
  }
  for (int i = 0; i < fValueDefs->Count(); ++i) {
    TkvValueDef* def = fValueDefs->Items(i);
    if (!def->StreamStored()) continue;
    if (StreamReadBoolean(Stream)) {
      def->SetNull(buf);
    } else {
      def->StreamReadValue(buf, Stream);
    }
    if (def->IsTextKept()) def->SetText(buf, StreamReadAnsiString(Stream));
  }
}

void TkvDataStorage::BeginStreamOrder(const TDefCompare& Less) {
  fStreamOrder = fValueDefs->fItems;
  std::stable_sort(fStreamOrder.begin(), fStreamOrder.end(), Less);
  fStreamOrderActive = true;
}

void TkvDataStorage::EndStreamOrder() {
  fStreamOrderActive = false;
  fStreamOrder.clear();
}

void TkvDataStorage::ClearAll(bool KeepInternal) {
  if (!KeepInternal) {
    for (Byte*& buf : fInternalRecords) FreeBuffer(fInternalValueDefs, buf);
    fInternalRecords.clear();
    if (fOnInternalRecordsCleared && !fDestroying) fOnInternalRecordsCleared(this);
  }
  CutRuns(0);
  for (Byte*& buf : fRecords) FreeBuffer(fValueDefs, buf);
  fRecords.clear();
  fIdCounter = 1;
  fPool->Trim();
}

void TkvDataStorage::ReleaseAllBuffers() {
  CutRuns(0);
  for (Byte*& buf : fRecords) FreeBuffer(fValueDefs, buf);
}

void TkvDataStorage::ChangeDefLayout(TkvValueDef* Def, const std::function<void()>& Change) {
  // A stored or text-kept flag changes the layout of every record: the
  // records let go of their values under the old layout, then both lists are
  // laid out anew. Internal records keep their in-use mark.
  ReleaseAllBuffers();
  std::vector<Byte> marks(fInternalRecords.size(), 0);
  for (size_t i = 0; i < fInternalRecords.size(); ++i) {
    if (!fInternalRecords[i]) continue;
    marks[i] = fInternalRecords[i][0];
    FreeBuffer(fInternalValueDefs, fInternalRecords[i]);
  }
  Change();
  if (Def->Owner() == fValueDefs) {
    if (TkvValueDef* mirror = fInternalValueDefs->FindByLink(Def)) mirror->fTextStored = Def->IsTextKept();
  }
  InitLayout(fValueDefs);
  InitLayout(fInternalValueDefs);
  for (size_t i = 0; i < fInternalRecords.size(); ++i)
    if (marks[i] & kRecordInUse) AllocBuffer(-1 - static_cast<int>(i))[0] = marks[i];
}

void TkvDataStorage::ChangeLayoutOption(bool& Option, bool Value) {
  if (Option == Value) return;
  ReleaseAllBuffers();
  Option = Value;
  InitLayout(fValueDefs);
  if (fUseRecordIds)
    for (int i = 0; i < RecordCount(); ++i) AssignNewId(i);
}

void TkvDataStorage::SetUseRecordIds(bool Value) { ChangeLayoutOption(fUseRecordIds, Value); }
void TkvDataStorage::SetStoredDefsOnly(bool Value) { ChangeLayoutOption(fStoredDefsOnly, Value); }

void TkvDataStorage::WidenRecords(TkvValueDefs* Defs, int ExtraBytes) {
  if (ExtraBytes == 0) return;
  const size_t oldSize = static_cast<size_t>(Defs->RecordSize());
  const size_t newSize = oldSize + static_cast<size_t>(ExtraBytes);
  auto& list = Defs->IsInternal() ? fInternalRecords : fRecords;
  for (Byte*& buf : list) {
    if (!buf) continue;
    buf = fPool->Resize(buf, oldSize, newSize);
  }
  if (!Defs->IsInternal()) RebuildRuns(newSize);
}

void TkvDataStorage::NarrowRecords(TkvValueDefs* Defs, TkvValueDef* Def) {
  if (Def->BufferSize() == 0) return;
  const bool internal = Defs->IsInternal();
  const bool othersStored = Defs->StoredCount() > 1;
  const size_t recordSize = static_cast<size_t>(Defs->RecordSize());
  const size_t offset = static_cast<size_t>(Def->Offset());
  const size_t width = static_cast<size_t>(Def->BufferSize());
  auto& list = internal ? fInternalRecords : fRecords;
  for (Byte*& buf : list) {
    if (!buf) continue;
    Def->Release(buf);
    // An internal record keeps its header: it carries the in-use mark.
    if (!othersStored && !internal) {
      fPool->Free(buf, recordSize);
      buf = nullptr;
      continue;
    }
    std::memmove(buf + offset, buf + offset + width, recordSize - offset - width);
    buf = fPool->Resize(buf, recordSize, recordSize - width);
  }
  if (!internal) RebuildRuns(recordSize - width);
}
