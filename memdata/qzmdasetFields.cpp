// Field storage of the in-memory dataset: the slot descriptors, the stored records, the blob
// blocks, the auto-increment rule and the conversions between stored values and Variants.
#include "memdata/qzmdaset.h"
#include "memdata/qzmdaset_p.h"

#include "platform/db/DBConsts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace qzmdaset;

IMPLEMENT_CLASS(TqzMemField)
IMPLEMENT_CLASS(TqzMemFields)

// ---------------------------------------------------------------------------
// Blob blocks and slot texts
// ---------------------------------------------------------------------------

namespace qzmdaset {

TqzBlobBlock NewBlobBlock(std::string_view Data) {
  if (Data.empty()) return nullptr;
  if (Data.size() > static_cast<size_t>(std::numeric_limits<Integer>::max()) - sizeof(Integer))
    throw EOutOfMemory(SBlobTooLarge);
  auto* block = new Byte[sizeof(Integer) + Data.size()];
  Integer length = static_cast<Integer>(Data.size());
  std::memcpy(block, &length, sizeof length);
  std::memcpy(block + sizeof(Integer), Data.data(), Data.size());
  return block;
}

void FreeBlobBlock(TqzBlobBlock& Block) {
  delete[] Block;
  Block = nullptr;
}

Int64 BlobLength(const Byte* Block) {
  if (!Block) return 0;
  Integer length;
  std::memcpy(&length, Block, sizeof length);
  return length < 1 ? 0 : length;
}

std::string_view BlobData(const Byte* Block) {
  Int64 length = BlobLength(Block);
  if (length == 0) return {};
  return {reinterpret_cast<const char*>(Block + sizeof(Integer)), static_cast<size_t>(length)};
}

std::string_view SlotText(const Byte* Value, int MaxBytes) {
  const char* text = reinterpret_cast<const char*>(Value);
  const size_t max = static_cast<size_t>(std::max(0, MaxBytes));
  const void* end = std::memchr(text, 0, max);
  return {text, end ? static_cast<size_t>(static_cast<const char*>(end) - text) : max};
}

std::u16string SlotWideText(const Byte* Value, int MaxUnits) {
  std::u16string out;
  for (int i = 0; i < MaxUnits; ++i) {
    char16_t unit;
    std::memcpy(&unit, Value + 2 * i, 2);
    if (unit == 0) break;
    out.push_back(unit);
  }
  return out;
}

void StoreWideText(Byte* Value, std::u16string_view Text, int MaxUnits) {
  size_t n = std::min(Text.size(), static_cast<size_t>(std::max(0, MaxUnits)));
  for (size_t i = 0; i < n; ++i)
    if (Text[i] == 0) {
      n = i;
      break;
    }
  // A high surrogate without its low half would be half a character.
  if (n > 0 && n < Text.size() && Text[n - 1] >= 0xD800 && Text[n - 1] <= 0xDBFF) --n;
  std::memcpy(Value, Text.data(), n * 2);
  std::memset(Value + n * 2, 0, 2);
}

}  // namespace qzmdaset

// ---------------------------------------------------------------------------
// TqzMemField
// ---------------------------------------------------------------------------

TqzMemField::TqzMemField(TqzMemFields* OwnerFields, int Position) : fOwnerFields(OwnerFields), fPosition(Position) {}

void TqzMemField::Setup(TField* Field) {
  fBoundField = Field;
  fDataType = Field->DataType();
  switch (fDataType) {
    case ftString:
      fValueSize = Field->Size() + 1;
      break;
    case ftWideString:
      fValueSize = (Field->Size() + 1) * 2;
      break;
    default:
      fValueSize = Field->DataSize();
      break;
  }
  fIsRecordNumberField = UpperCase(Field->FieldName()) == "RECID";
  // Numbers are handed out as 32-bit integers: only a 4-byte integer slot can take them.
  const bool integerSlot = (fDataType == ftInteger || fDataType == ftAutoInc) && fValueSize == 4;
  fAutoIncrement = (fIsRecordNumberField || fDataType == ftAutoInc) && integerSlot;
  if (fAutoIncrement) fOwnerFields->fAutoIncrementFields.push_back(this);
  if (fPosition == 0) {
    fSlotOffset = 0;
    fOwnerFields->fStoredRecordSize = 0;
  } else {
    const TqzMemField* previous = fOwnerFields->Descriptors(fPosition - 1);
    fSlotOffset = previous->fSlotOffset + previous->fValueSize + 1;
  }
  fValueOffset = fSlotOffset + 1;
  fOwnerFields->fStoredRecordSize += fValueSize + 1;
  fHighestAutoValue = 0;
}

Byte* TqzMemField::ValuePtr(int Index) const {
  Byte* record = fOwnerFields->StoredRecord(Index);
  return record[fSlotOffset] ? record + fValueOffset : nullptr;
}

bool TqzMemField::HasValueAt(int Index) const { return fOwnerFields->StoredRecord(Index)[fSlotOffset] != 0; }

bool TqzMemField::GetValue(const Byte* Record, void* Dest) const {
  const bool has = Record[fSlotOffset] != 0;
  if (!has || !Dest) return has;
  const Byte* value = Record + fValueOffset;
  auto* dest = static_cast<Byte*>(Dest);
  switch (fDataType) {
    case ftString: {
      std::string_view text = SlotText(value, fValueSize - 1);
      std::memcpy(dest, text.data(), text.size());
      dest[text.size()] = 0;
      break;
    }
    case ftWideString: {
      std::u16string text = SlotWideText(value, fValueSize / 2 - 1);
      StoreWideText(dest, text, fValueSize / 2 - 1);
      break;
    }
    default:
      std::memcpy(dest, value, static_cast<size_t>(fValueSize));
      break;
  }
  return true;
}

void TqzMemField::StoreText(Byte* Value, const void* Source) const {
  if (fDataType == ftString) {
    const int size = fValueSize - 1;
    // The source may be longer than the slot: look no further than one byte past it.
    std::string_view text = SlotText(static_cast<const Byte*>(Source), size + 1);
    if (text.size() <= static_cast<size_t>(size)) {
      std::memcpy(Value, text.data(), text.size());
      Value[text.size()] = 0;
      return;
    }
    String cut = Utf8Truncate(text, static_cast<size_t>(size));
    std::memcpy(Value, cut.data(), cut.size());
    Value[cut.size()] = 0;
  } else {
    const int units = fValueSize / 2 - 1;
    std::u16string text = SlotWideText(static_cast<const Byte*>(Source), units + 1);
    StoreWideText(Value, text, units);
  }
}

void TqzMemField::AppendValue(const void* Source) {
  std::vector<Byte*>& records = fOwnerFields->fRecords;
  fOwnerFields->Changed();
  if (fPosition == 0) {
    Byte* fresh = fOwnerFields->NewRecord();
    std::memset(fresh, 0, static_cast<size_t>(fOwnerFields->fStoredRecordSize));
    records.push_back(fresh);
  }
  Byte* record = records.back();
  SetValue(record, Source);
  if (fAutoIncrement) ApplyAutoIncrement(Source, record + fSlotOffset);
}

void TqzMemField::ApplyAutoIncrement(const void* Source, Byte* Slot) {
  Integer v = -1;
  if (Source) std::memcpy(&v, Source, sizeof v);
  if (Source && v > fHighestAutoValue) {
    Slot[0] = 1;
    std::memcpy(Slot + 1, &v, sizeof v);
    fHighestAutoValue = v;
    return;
  }
  if (Source && fOwnerFields->MemData()->LoadingRecords()) return;
  ++fHighestAutoValue;
  Slot[0] = 1;
  std::memcpy(Slot + 1, &fHighestAutoValue, sizeof fHighestAutoValue);
}

// ---------------------------------------------------------------------------
// TqzMemFields
// ---------------------------------------------------------------------------

TqzMemFields::TqzMemFields(TqzMemData* MemData) : fMemData(MemData) {}

TqzMemFields::~TqzMemFields() { Clear(); }

TqzMemField* TqzMemFields::AddDescriptor(TField* Field) {
  auto* descriptor = new TqzMemField(this, DescriptorCount());
  fDescriptors.push_back(descriptor);
  descriptor->Setup(Field);
  return descriptor;
}


void TqzMemFields::Remember(int Number, TqzMemField* Descriptor) const {
  if (Number > fMemData->FieldCount()) return;
  if (fByFieldNo.size() <= static_cast<size_t>(Number)) fByFieldNo.resize(static_cast<size_t>(Number) + 1);
  fByFieldNo[static_cast<size_t>(Number)] = Descriptor;
}

void TqzMemFields::AddMissing(TField* Field) {
  if (!FindByField(Field)) AddDescriptor(Field);
}

void TqzMemFields::RemoveField(TField* Field) {
  TqzMemField* descriptor = FindByField(Field);
  if (!descriptor) return;
  Changed();
  std::replace(fByFieldNo.begin(), fByFieldNo.end(), descriptor, static_cast<TqzMemField*>(nullptr));
  fDescriptors.erase(std::find(fDescriptors.begin(), fDescriptors.end(), descriptor));
  fAutoIncrementFields.erase(std::remove(fAutoIncrementFields.begin(), fAutoIncrementFields.end(), descriptor),
                             fAutoIncrementFields.end());
  delete descriptor;
}

Byte* TqzMemFields::NewRecord() {
  if (!fFreeRecords.empty()) {
    Byte* record = fFreeRecords.back();
    fFreeRecords.pop_back();
    return record;
  }
  if (fChunkNext == fChunkEnd) {
    // The layout is fixed while records exist: the first record of an open sets the size.
    // Values are read and written byte-wise (their slots have no alignment anyway), so the
    // records follow each other without padding.
    if (fChunks.empty()) fRecordStride = static_cast<size_t>(std::max(1, fStoredRecordSize));
    constexpr size_t kRecordsPerChunk = 4096;
    fChunks.emplace_back(new Byte[fRecordStride * kRecordsPerChunk]);
    fChunkNext = fChunks.back().get();
    fChunkEnd = fChunkNext + fRecordStride * kRecordsPerChunk;
  }
  Byte* record = fChunkNext;
  fChunkNext += fRecordStride;
  return record;
}

void TqzMemFields::FreeRecord(Byte* Record) { fFreeRecords.push_back(Record); }

void TqzMemFields::ClearRecords() {
  Changed();
  fRecords.clear();
  fFreeRecords.clear();
  fChunks.clear();
  fChunkNext = fChunkEnd = nullptr;
}

void TqzMemFields::Clear() {
  ClearRecords();
  fHasRecords = false;
  for (TqzMemField* descriptor : fDescriptors) delete descriptor;
  fDescriptors.clear();
  fByFieldNo.clear();
  fCalculatedFields.clear();
  fAutoIncrementFields.clear();
  fStoredRecordSize = 0;
}

void TqzMemFields::CreateRecords() { fHasRecords = true; }

void TqzMemFields::InsertRecord(const Byte* Buffer, int Index, bool Append) {
  Byte* record = NewRecord();
  std::memcpy(record, Buffer, static_cast<size_t>(fStoredRecordSize));
  Changed();
  if (Append) {
    fRecords.push_back(record);
  } else {
    Index = std::clamp(Index, 0, StoredCount());
    fRecords.insert(fRecords.begin() + Index, record);
  }
  for (TqzMemField* descriptor : fAutoIncrementFields)
    descriptor->ApplyAutoIncrement(Buffer + descriptor->ValueOffset(), record + descriptor->SlotOffset());
}

void TqzMemFields::CopyToBuffer(Byte* Buffer, int Index) const {
  std::memcpy(Buffer, StoredRecord(Index), static_cast<size_t>(fStoredRecordSize));
}

void TqzMemFields::CopyFromBuffer(const Byte* Buffer, int Index) {
  if (Index < 0 || Index >= StoredCount()) return;
  Changed();
  std::memcpy(StoredRecord(Index), Buffer, static_cast<size_t>(fStoredRecordSize));
}

void TqzMemFields::DeleteRecord(int Index) {
  Changed();
  FreeRecord(fRecords[static_cast<size_t>(Index)]);
  fRecords.erase(fRecords.begin() + Index);
}

bool TqzMemFields::GetFieldValue(const Byte* Buffer, void* Dest, const TField* Field) const {
  const TqzMemField* descriptor = FindByField(Field);
  return descriptor && descriptor->GetValue(Buffer, Dest);
}

// ---------------------------------------------------------------------------
// Field access of the dataset
// ---------------------------------------------------------------------------

bool TqzMemData::GetFieldData(TField* Field, void* Buffer) {
  TRecordBuffer record = GetActiveRecordBuffer();
  if (!record) return false;
  if (Field->IsBlob()) {
    int slot = Field->Offset();
    return slot >= 0 && slot < fBlobCount && BlobLength(BufferBlobs(record)[slot]) > 0;
  }
  if (Field->DataType() == ftWideString) {
    const TqzMemField* descriptor = fStorage->FindByField(Field);
    if (!descriptor) return false;
    std::vector<Byte> value(static_cast<size_t>(descriptor->ValueSize()));
    if (!descriptor->GetValue(record, value.data())) return false;
    if (Buffer) *static_cast<WideString*>(Buffer) = SlotWideText(value.data(), descriptor->ValueSize() / 2 - 1);
    return true;
  }
  return fStorage->GetFieldValue(record, Buffer, Field);
}

// A field's write comes here straight; only a date or time in TDateTime form
// goes through the platform's conversion to the native form first.
void TqzMemData::SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) {
  const TFieldType type = Field->DataType();
  if (!NativeFormat && Buffer && (type == ftDate || type == ftTime || type == ftDateTime))
    TDataSet::SetFieldData(Field, Buffer, NativeFormat);
  else
    WriteFieldData(Field, Buffer);
}

void TqzMemData::SetFieldData(TField* Field, const void* Buffer) { WriteFieldData(Field, Buffer); }

void TqzMemData::WriteFieldData(TField* Field, const void* Buffer) {
  const TDataSetState state = State();
  if (!IsWriteMode(state)) DatabaseError(DBConsts::SNotEditing, this);
  // An edited or new record is the active buffer.
  TRecordBuffer record = state == dsEdit || state == dsInsert ? ActiveBuffer() : GetActiveRecordBuffer();
  if (!record) return;
  Field->Validate(Buffer);
  if (Field->DataType() == ftWideString && Buffer) {
    const TqzMemField* descriptor = fStorage->FindByField(Field);
    if (descriptor) {
      std::vector<Byte> value(static_cast<size_t>(descriptor->ValueSize()));
      StoreWideText(value.data(), *static_cast<const WideString*>(Buffer), descriptor->ValueSize() / 2 - 1);
      fStorage->SetFieldValue(record, value.data(), Field);
    }
  } else {
    fStorage->SetFieldValue(record, Buffer, Field);
  }
  if (state != dsCalcFields && state != dsFilter && state != dsNewValue) DataEvent(deFieldChange, Field);
}

bool TqzMemData::GetCurrentRecord(TRecordBuffer Buffer) {
  TRecordBuffer active = ActiveBuffer();
  if (!active || !fCursorOpen) return false;
  std::memcpy(Buffer, active, static_cast<size_t>(fValuesSize));
  return true;
}

// ---------------------------------------------------------------------------
// Comparing and converting stored values
// ---------------------------------------------------------------------------

namespace {

template <class T>
T Load(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int SignOf(int d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Not-a-number would equal every value and break the order: it sorts after all numbers.
int DoubleSign(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) ? (std::isnan(b) ? 0 : 1) : -1;
  return Sign(a, b);
}

}  // namespace

int TqzMemData::CompareFieldValues(const void* Value1, const void* Value2, bool CaseInsensitive,
                                   const TqzMemField* Descriptor) const {
  if (!Value1 || !Value2) return Value1 ? 1 : (Value2 ? -1 : 0);
  const auto* a = static_cast<const Byte*>(Value1);
  const auto* b = static_cast<const Byte*>(Value2);
  switch (Descriptor->DataType()) {
    case ftString: {
      std::string_view s1 = SlotText(a, Descriptor->ValueSize());
      std::string_view s2 = SlotText(b, Descriptor->ValueSize());
      return SignOf(CaseInsensitive ? AnsiCompareText(s1, s2) : AnsiCompareStr(s1, s2));
    }
    case ftWideString: {
      String s1 = Utf16ToUtf8(SlotWideText(a, Descriptor->ValueSize() / 2));
      String s2 = Utf16ToUtf8(SlotWideText(b, Descriptor->ValueSize() / 2));
      return SignOf(CaseInsensitive ? AnsiCompareText(s1, s2) : AnsiCompareStr(s1, s2));
    }
    case ftSmallint:
      return Sign(Load<Smallint>(a), Load<Smallint>(b));
    case ftWord:
      return Sign(Load<Word>(a), Load<Word>(b));
    case ftInteger:
    case ftAutoInc:
      return Sign(Load<Integer>(a), Load<Integer>(b));
    case ftLargeint:
      return Sign(Load<Int64>(a), Load<Int64>(b));
    case ftFloat:
    case ftCurrency:
      return DoubleSign(Load<double>(a), Load<double>(b));
    case ftBCD: {
      Currency c1, c2;
      BCDToCurr(Load<TBcd>(a), c1);
      BCDToCurr(Load<TBcd>(b), c2);
      return Sign(c1, c2);
    }
    case ftFMTBcd:
      return SignOf(BcdCompare(Load<TBcd>(a), Load<TBcd>(b)));
    case ftDate:
    case ftTime:
    case ftDateTime: {
      TDateTime d1 = 0, d2 = 0;
      const_cast<TqzMemData*>(this)->DataConvert(Descriptor->BoundField(), a, &d1, false);
      const_cast<TqzMemData*>(this)->DataConvert(Descriptor->BoundField(), b, &d2, false);
      return DoubleSign(d1, d2);
    }
    case ftTimeStamp:
      return SignOf(SQLTimeStampCompare(Load<TSQLTimeStamp>(a), Load<TSQLTimeStamp>(b)));
    case ftBoolean:
      return Sign(Load<Word>(a) != 0, Load<Word>(b) != 0);
    default:
      return 0;
  }
}

Variant TqzMemData::StoredValueToVariant(const TqzMemField* Descriptor, int Index) const {
  const Byte* value = Descriptor->ValuePtr(Index);
  if (!value) return Null();
  switch (Descriptor->DataType()) {
    case ftString:
      return Variant(String(SlotText(value, Descriptor->ValueSize() - 1)));
    case ftWideString:
      return Variant(SlotWideText(value, Descriptor->ValueSize() / 2 - 1));
    case ftSmallint:
      return Variant(static_cast<int>(Load<Smallint>(value)));
    case ftWord:
      return Variant(static_cast<int>(Load<Word>(value)));
    case ftInteger:
    case ftAutoInc:
      return Variant(Load<Integer>(value));
    case ftFloat:
    case ftCurrency:
      return Variant(Load<double>(value));
    case ftBCD: {
      Currency c;
      BCDToCurr(Load<TBcd>(value), c);
      return Variant(c);
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
      TDateTime d = 0;
      const_cast<TqzMemData*>(this)->DataConvert(Descriptor->BoundField(), value, &d, false);
      return VarFromDateTime(d);
    }
    case ftBoolean:
      return Variant(Load<Word>(value) != 0);
    case ftLargeint:
      return Variant(static_cast<long long>(Load<Int64>(value)));
    case ftTimeStamp:
      return VarSQLTimeStampCreate(Load<TSQLTimeStamp>(value));
    case ftFMTBcd:
      return VarFMTBcdCreate(Load<TBcd>(value));
    default:
      return Null();
  }
}

bool TqzMemData::VariantToNative(const Variant& Value, const TqzMemField* Descriptor, std::vector<Byte>& Dest) const {
  Dest.assign(static_cast<size_t>(std::max(Descriptor->ValueSize(), 1)), 0);
  Byte* out = Dest.data();
  auto store = [out](const auto& v) { std::memcpy(out, &v, sizeof v); };
  switch (Descriptor->DataType()) {
    case ftString: {
      String text = Utf8Truncate(VarToStr(Value), static_cast<size_t>(Descriptor->ValueSize() - 1));
      std::memcpy(out, text.data(), text.size());
      return true;
    }
    case ftWideString:
      StoreWideText(out, VarToWideStr(Value), Descriptor->ValueSize() / 2 - 1);
      return true;
    case ftSmallint:
      store(static_cast<Smallint>(Value.AsInteger()));
      return true;
    case ftWord:
      store(static_cast<Word>(Value.AsInteger()));
      return true;
    case ftInteger:
    case ftAutoInc:
      store(Value.AsInteger());
      return true;
    case ftBoolean:
      store(static_cast<Word>(Value.AsBoolean() ? 1 : 0));
      return true;
    case ftFloat:
    case ftCurrency:
      store(Value.AsDouble());
      return true;
    case ftBCD: {
      TBcd bcd;
      CurrToBCD(Value.AsCurrency(), bcd, 32, 4);
      store(bcd);
      return true;
    }
    case ftFMTBcd:
      store(VarToBcd(Value));
      return true;
    case ftDate:
    case ftTime:
    case ftDateTime: {
      TDateTime d = VarToDateTime(Value);
      const_cast<TqzMemData*>(this)->DataConvert(Descriptor->BoundField(), &d, out, true);
      return true;
    }
    case ftLargeint:
      store(Value.AsInt64());
      return true;
    case ftTimeStamp:
      store(Value.AsSQLTimeStamp());
      return true;
    default:
      return false;
  }
}
