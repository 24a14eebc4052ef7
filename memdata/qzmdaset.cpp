// The in-memory dataset's core: construction, opening and closing, the cursor over the stored
// records, record buffers and bookmarks, editing, stored calculated values, the events held
// back while records are loaded, the form-resource state and the blob stream.
#include "memdata/qzmdaset.h"
#include "memdata/qzmdaset_p.h"

#include "platform/db/DBConsts.h"

#include <algorithm>
#include <cstring>

using namespace qzmdaset;

IMPLEMENT_CLASS(TqzMemData)
IMPLEMENT_CLASS(TqzMemPersistent)
IMPLEMENT_CLASS(TMemBlobStream)

namespace {

// Blob slots hold pointers: they start at the next pointer-aligned offset after the flag.
int AlignedBlobOffset(int Base) {
  const int align = static_cast<int>(alignof(TqzBlobBlock));
  return (Base + align - 1) / align * align;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TqzMemData::TqzMemData(TComponent* AOwner)
    : TDataSet(AOwner),
      fStorage(std::make_unique<TqzMemFields>(this)),
      fIndexes(std::make_unique<TqzMemIndexes>(this)),
      fPersistent(std::make_unique<TqzMemPersistent>(this)) {
  SetCalcValuesStored(true);  // a calculation pass only runs the OnCalcFields handler (CalculateFields)
  fRecordNumberField = new TIntegerField(this);
  fRecordNumberField->SetFieldName("RecId");
  fRecordNumberField->SetName(Name() + "RecId");
  fRecordNumberField->SetFieldKind(fkCalculated);
  fRecordNumberField->SetVisible(false);
  fRecordNumberField->SetDataSet(this);
}

TqzMemData::~TqzMemData() {
  Destroying();
  try {
    Close();
  } catch (...) {
  }
  fIndexes.reset();
  for (TqzBlobArray& array : fBlobArrays) FreeBlobArray(array);
  fBlobArrays.clear();
  fStorage.reset();
  fPersistent.reset();
}

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------

bool TqzMemData::IsSupportedFieldType(TFieldType DataType) const {
  switch (DataType) {
    case ftString: case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat:
    case ftCurrency: case ftBCD: case ftDate: case ftTime: case ftDateTime: case ftAutoInc: case ftBlob:
    case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary:
    case ftWideString: case ftLargeint: case ftTimeStamp: case ftFMTBcd:
      return true;
    default:
      return false;
  }
}

void TqzMemData::InternalOpen() {
  for (int i = 0; i < FieldCount(); ++i) {
    TField* field = Fields()->Fields(i);
    if (!IsSupportedFieldType(field->DataType())) DatabaseErrorFmt(SUnsupportedFieldType, {field->FieldName()}, this);
  }
  fRecordIds.clear();
  fLastRecordId = 0;
  fCurrentIndex = -1;
  fFilteredIndex = -1;
  fFilteredRecNos.clear();
  fFilterListActive = false;
  SetBookmarkSize(static_cast<int>(sizeof(Integer)));
  fStorage->Clear();
  InternalInitFieldDefs();
  if (DefaultFields()) CreateFields();
  fBlobCount = 0;
  for (int i = 0; i < FieldCount(); ++i) {
    TField* field = Fields()->Fields(i);
    if (!field->IsBlob())
      fStorage->AddDescriptor(field);
    else if (field->FieldKind() == fkData)
      ++fBlobCount;
  }
  fStorage->CreateRecords();
  fValuesSize = fStorage->StoredRecordSize();
  fRecordBufferBase = fValuesSize + static_cast<int>(sizeof(Integer)) + 1;
  BindFields(true);
  fCursorOpen = true;
  SortRecords();
  for (int i = 0; i < fIndexes->Count(); ++i) fIndexes->Items(i)->ResolveField();
}

void TqzMemData::InternalInitFieldDefs() {
  FieldDefs()->Clear();
  fStorage->fCalculatedFields.clear();
  for (int i = 0; i < FieldCount(); ++i) {
    TField* field = Fields()->Fields(i);
    if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup) {
      fStorage->fCalculatedFields.push_back(field);
      continue;
    }
    FieldDefs()->Add(field->FieldName(), field->DataType(), field->Size(), field->Required());
  }
}

void TqzMemData::InternalClose() {
  if (ComponentState().Contains(csDestroying)) return;
  ClearRecords();
  fStorage->Clear();
  fSortField = nullptr;
  fCurrentIndex = -1;
  fFilteredIndex = -1;
  fCursorOpen = false;
}

void TqzMemData::ClearRecords() {
  fStorage->ClearRecords();
  for (TqzBlobArray& array : fBlobArrays) FreeBlobArray(array);
  fBlobArrays.clear();
  fRecordIds.clear();
  fFilteredRecNos.clear();
  fFilterListActive = false;
  fLastRecordId = 0;
  fCurrentIndex = -1;
  fFilteredIndex = -1;
  for (TqzMemField* descriptor : fStorage->fDescriptors) descriptor->fHighestAutoValue = 0;
  MarkIndexesDirty();
}

void TqzMemData::RenumberRecords() {
  for (size_t i = 0; i < fRecordIds.size(); ++i) fRecordIds[i] = static_cast<Integer>(i + 1);
  fLastRecordId = static_cast<Integer>(fRecordIds.size());
}

// ---------------------------------------------------------------------------
// Record buffers
// ---------------------------------------------------------------------------

TRecordBuffer TqzMemData::AllocRecordBuffer() {
  size_t size = static_cast<size_t>(AlignedBlobOffset(fRecordBufferBase)) +
                static_cast<size_t>(fBlobCount) * sizeof(TqzBlobBlock);
  return new Byte[std::max<size_t>(size, 1)]();
}

void TqzMemData::FreeRecordBuffer(TRecordBuffer& Buffer) {
  if (!Buffer) return;
  FreeBufferBlobs(Buffer);
  delete[] Buffer;
  Buffer = nullptr;
}

int TqzMemData::GetRecordSize() { return fValuesSize; }

TqzBlobArray TqzMemData::BufferBlobs(TRecordBuffer Buffer) const {
  return reinterpret_cast<TqzBlobArray>(Buffer + AlignedBlobOffset(fRecordBufferBase));
}

void TqzMemData::FreeBufferBlobs(TRecordBuffer Buffer) const {
  TqzBlobArray slots = BufferBlobs(Buffer);
  for (int i = 0; i < fBlobCount; ++i) FreeBlobBlock(slots[i]);
}

TqzBlobArray TqzMemData::NewBlobArray() const { return new TqzBlobBlock[static_cast<size_t>(std::max(fBlobCount, 1))](); }

void TqzMemData::FreeBlobArray(TqzBlobArray& Array) const {
  if (!Array) return;
  for (int i = 0; i < fBlobCount; ++i) FreeBlobBlock(Array[i]);
  delete[] Array;
  Array = nullptr;
}

void TqzMemData::SetBlobData(TqzBlobArray Array, int Index, std::string_view Value) {
  FreeBlobBlock(Array[Index]);
  Array[Index] = NewBlobBlock(Value);
}

// The platform's initialisation, its steps called without a dispatch.
void TqzMemData::InitRecord(TRecordBuffer Buffer) {
  InternalInitRecord(Buffer);
  ClearCalcFields(Buffer);
  SetBookmarkFlag(Buffer, bfInserted);
}

void TqzMemData::InternalInitRecord(TRecordBuffer Buffer) {
  std::memset(Buffer, 0, static_cast<size_t>(fValuesSize));
  if (fBlobCount > 0) FreeBufferBlobs(Buffer);
}

void TqzMemData::ClearCalcFields(TRecordBuffer Buffer) {
  const std::vector<TField*>& calculated = fStorage->CalculatedFields();
  // The first calculated field is the record number, which keeps its value.
  if (calculated.size() < 2 || State() == dsCalcFields || fStorage->DescriptorCount() < 2) return;
  for (size_t i = 1; i < calculated.size(); ++i)
    if (const TqzMemField* descriptor = fStorage->FindByField(calculated[i])) Buffer[descriptor->SlotOffset()] = 0;
}

// Calculated and lookup values are stored with the record and change only in a refresh or an
// edit: the platform's calculation pass stores none of them (SetFieldValue skips them), so of
// that pass only the OnCalcFields handler runs.
void TqzMemData::CalculateFields(TRecordBuffer Buffer) {
  (void)Buffer;
  DoOnCalcFields();
}

// ---------------------------------------------------------------------------
// Cursor
// ---------------------------------------------------------------------------

TGetResult TqzMemData::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) {
  TGetResult result;
  if (!fStorage->HasRecords()) {
    result = grError;
  } else if (fStorage->StoredCount() == 0) {
    result = grEOF;
  } else {
    int& cursor = fFilterListActive ? fFilteredIndex : fCurrentIndex;
    const int count = fFilterListActive ? static_cast<int>(fFilteredRecNos.size()) : fStorage->StoredCount();
    switch (GetMode) {
      case gmCurrent:
        result = cursor >= 0 && cursor < count ? grOK : grError;
        break;
      case gmNext:
        if (cursor < count - 1) {
          ++cursor;
          result = grOK;
        } else {
          result = grEOF;
        }
        break;
      default:
        if (cursor > 0) {
          --cursor;
          result = grOK;
        } else {
          result = grBOF;
        }
        break;
    }
    if (fFilterListActive)
      fCurrentIndex = result == grOK ? fFilteredRecNos[static_cast<size_t>(fFilteredIndex)] - 1 : -1;
    if (result == grOK) {
      FillBuffer(Buffer, fCurrentIndex);
      SetBookmarkFlag(Buffer, bfCurrent);
      Integer id = fRecordIds[static_cast<size_t>(fCurrentIndex)];
      SetBookmarkData(Buffer, &id);
    }
  }
  if (result == grError && DoCheck) DatabaseError(DBConsts::SNoRecords, this);
  return result;
}

void TqzMemData::InternalFirst() {
  fCurrentIndex = -1;
  fFilteredIndex = -1;
}

void TqzMemData::InternalLast() {
  if (fFilterListActive) fFilteredIndex = static_cast<int>(fFilteredRecNos.size());
  fCurrentIndex = fStorage->StoredCount();
}

int TqzMemData::FindRecordId(Integer Id) const {
  const int count = static_cast<int>(fRecordIds.size());
  // The cursor's record and its neighbours are asked for most.
  for (int i = std::max(0, fCurrentIndex - 1); i <= std::min(count - 1, fCurrentIndex + 1); ++i)
    if (fRecordIds[static_cast<size_t>(i)] == Id) return i;
  auto it = std::find(fRecordIds.begin(), fRecordIds.end(), Id);
  return it == fRecordIds.end() ? -1 : static_cast<int>(it - fRecordIds.begin());
}

void TqzMemData::InternalGotoBookmark(const void* Bookmark) {
  Integer id;
  std::memcpy(&id, Bookmark, sizeof id);
  int index = FindRecordId(id);
  if (index < 0) DatabaseError(DBConsts::SBookmarkNotFound, this);
  if (fFilterListActive) {
    auto it = std::lower_bound(fFilteredRecNos.begin(), fFilteredRecNos.end(), index + 1);
    if (it == fFilteredRecNos.end() || *it != index + 1) return;
    fFilteredIndex = static_cast<int>(it - fFilteredRecNos.begin());
  }
  fCurrentIndex = index;
}

void TqzMemData::InternalSetToRecord(TRecordBuffer Buffer) { InternalGotoBookmark(Buffer + fValuesSize); }

int TqzMemData::GetRecordCount() {
  return fFilterListActive ? static_cast<int>(fFilteredRecNos.size()) : fStorage->StoredCount();
}

int TqzMemData::GetRecNo() {
  UpdateCursorPos();
  if (fCurrentIndex == -1 && GetRecordCount() > 0) return 1;
  return fFilterListActive ? fFilteredIndex + 1 : fCurrentIndex + 1;
}

void TqzMemData::SetRecNoValue(int Value) {
  if (Active()) CheckBrowseMode();
  if (Value < 1 || Value > GetRecordCount()) return;
  UpdateCursorPos();
  int target = Value - 1;
  if (fFilterListActive) {
    target = fFilteredRecNos[static_cast<size_t>(Value - 1)] - 1;
    fFilteredIndex = Value - 1;
  }
  if (target == fCurrentIndex) return;
  DoBeforeScroll();
  fCurrentIndex = target;
  Resync({rmCenter});
  DoAfterScroll();
}

int TqzMemData::CurrentStoredIndex() const {
  const int count = fStorage->StoredCount();
  if (count == 0) return -1;
  if (fFilterListActive) {
    if (fFilteredIndex < 0 || fFilteredIndex >= static_cast<int>(fFilteredRecNos.size())) return -1;
    return fFilteredRecNos[static_cast<size_t>(fFilteredIndex)] - 1;
  }
  return std::clamp(fCurrentIndex, 0, count - 1);
}

// ---------------------------------------------------------------------------
// Bookmarks
// ---------------------------------------------------------------------------

void TqzMemData::GetBookmarkData(TRecordBuffer Buffer, void* Data) { std::memcpy(Data, Buffer + fValuesSize, sizeof(Integer)); }

void TqzMemData::SetBookmarkData(TRecordBuffer Buffer, const void* Data) {
  std::memcpy(Buffer + fValuesSize, Data, sizeof(Integer));
}

TBookmarkFlag TqzMemData::GetBookmarkFlag(TRecordBuffer Buffer) {
  return static_cast<TBookmarkFlag>(Buffer[fValuesSize + sizeof(Integer)]);
}

void TqzMemData::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) {
  Buffer[fValuesSize + sizeof(Integer)] = static_cast<Byte>(Value);
}

bool TqzMemData::BookmarkValid(const TBookmark& Bookmark) {
  if (Bookmark.size() != sizeof(Integer) || !fCursorOpen) return false;
  Integer id;
  std::memcpy(&id, Bookmark.data(), sizeof id);
  int index = FindRecordId(id);
  if (index < 0) return false;
  return !fFilterListActive || std::binary_search(fFilteredRecNos.begin(), fFilteredRecNos.end(), index + 1);
}

int TqzMemData::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  if (Bookmark1.empty() || Bookmark2.empty()) {
    if (Bookmark1.empty() && Bookmark2.empty()) return 0;
    return Bookmark1.empty() ? 1 : -1;
  }
  Integer id1 = 0, id2 = 0;
  std::memcpy(&id1, Bookmark1.data(), std::min(Bookmark1.size(), sizeof id1));
  std::memcpy(&id2, Bookmark2.data(), std::min(Bookmark2.size(), sizeof id2));
  if (id1 == id2) return 0;
  if (fSortField) {
    id1 = FindRecordId(id1);
    id2 = FindRecordId(id2);
  }
  return id1 > id2 ? 1 : -1;
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

bool TqzMemData::GetCanModify() { return fLoadingRecords || !fReadOnly; }

void TqzMemData::InternalInsert() {
  if (!fRecordNumberField) return;
  TqzMemField* descriptor = fStorage->FindByField(fRecordNumberField);
  if (!descriptor || !descriptor->AutoIncrement()) return;
  // An automatic number has a 4-byte integer slot.
  const Integer next = descriptor->HighestAutoValue() + 1;
  Byte* slot = ActiveBuffer() + descriptor->SlotOffset();
  slot[0] = 1;
  std::memcpy(slot + 1, &next, sizeof next);
}

void TqzMemData::StoreBufferBlobs(TRecordBuffer Buffer, int Index) {
  if (fBlobCount == 0 || fStorage->StoredCount() == 0) return;
  Index = std::clamp(Index, 0, fStorage->StoredCount() - 1);
  TqzBlobArray& array = fBlobArrays[static_cast<size_t>(Index)];
  if (!array) array = NewBlobArray();
  TqzBlobArray slots = BufferBlobs(Buffer);
  for (int i = 0; i < fBlobCount; ++i) SetBlobData(array, i, BlobData(slots[i]));
}

void TqzMemData::InternalPost() {
  TDataSet::InternalPost();
  TRecordBuffer buffer = ActiveBuffer();
  bool moved = false;
  if (State() == dsEdit) {
    const int index = fCurrentIndex;
    if (fSortField) {
      if (const TqzMemField* descriptor = fStorage->FindByField(fSortField)) {
        const Byte* stored = descriptor->ValuePtr(index);
        const Byte* edited = buffer[descriptor->SlotOffset()] ? buffer + descriptor->ValueOffset() : nullptr;
        // A value that became null moves too: nulls lead the sorted order.
        moved = edited ? !stored || CompareFieldValues(stored, edited, fSortOptions.Contains(soCaseInsensitive), descriptor) != 0
                       : stored != nullptr;
      }
    }
    fStorage->CopyFromBuffer(buffer, index);
    StoreBufferBlobs(buffer, index);
    AfterPostUpdate(moved);
    return;
  }
  ++fLastRecordId;
  fCurrentIndex = std::clamp(fCurrentIndex, 0, fStorage->StoredCount());
  // An appended record goes behind the others.
  const bool atEnd = fCurrentIndex == fStorage->StoredCount();
  fStorage->InsertRecord(buffer, fCurrentIndex, atEnd);
  if (atEnd)
    fRecordIds.push_back(fLastRecordId);
  else
    fRecordIds.insert(fRecordIds.begin() + fCurrentIndex, fLastRecordId);
  if (fBlobCount > 0) fBlobArrays.insert(fBlobArrays.begin() + fCurrentIndex, NewBlobArray());
  InsertIntoFilteredList();
  StoreBufferBlobs(buffer, fCurrentIndex);
  AfterPostUpdate(fSortField != nullptr);  // marks the indexes dirty too
}

// The post stored the buffer's bytes: unless blobs or a filter list have their
// part, the buffer is the record at the cursor (where a sorted order moved it)
// when their bytes agree (an automatic number the storage gave makes them differ).
bool TqzMemData::PostedRecordInBuffer(TRecordBuffer Buffer) {
  if (fBlobCount > 0 || fFilterListActive) return false;
  if (fCurrentIndex < 0 || fCurrentIndex >= fStorage->StoredCount()) return false;
  if (std::memcmp(Buffer, fStorage->StoredRecord(fCurrentIndex), static_cast<size_t>(fStorage->StoredRecordSize())) != 0)
    return false;
  SetBookmarkFlag(Buffer, bfCurrent);
  const Integer id = fRecordIds[static_cast<size_t>(fCurrentIndex)];
  SetBookmarkData(Buffer, &id);
  return true;
}

void TqzMemData::InternalAddRecord(TRecordBuffer Buffer, bool Append) {
  ++fLastRecordId;
  if (Append) InternalLast();
  fCurrentIndex = std::clamp(fCurrentIndex, 0, fStorage->StoredCount());
  fStorage->InsertRecord(ActiveBuffer(), fCurrentIndex, Append);
  fRecordIds.insert(fRecordIds.begin() + fCurrentIndex, fLastRecordId);
  if (fBlobCount > 0) fBlobArrays.insert(fBlobArrays.begin() + fCurrentIndex, NewBlobArray());
  InsertIntoFilteredList();
  StoreBufferBlobs(Buffer, fCurrentIndex);
  MarkIndexesDirty();
  AfterPostUpdate(fSortField != nullptr);
}

void TqzMemData::AfterPostUpdate(bool Moved) {
  if (fSortField && Moved) MoveToSortedPlace();
  FilterCurrentRecord();
  // An edit may have put the record out of any index's order: the next search rebuilds.
  MarkIndexesDirty();
}

void TqzMemData::InternalDelete() {
  MarkIndexesDirty();
  const int index = fCurrentIndex;
  if (index < 0 || index >= fStorage->StoredCount()) return;
  fStorage->DeleteRecord(index);
  fRecordIds.erase(fRecordIds.begin() + index);
  if (!fBlobArrays.empty()) {
    FreeBlobArray(fBlobArrays[static_cast<size_t>(index)]);
    fBlobArrays.erase(fBlobArrays.begin() + index);
  }
  if (!fFilterListActive) {
    if (fCurrentIndex >= fStorage->StoredCount()) --fCurrentIndex;
    return;
  }
  if (fFilteredIndex >= 0 && fFilteredIndex < static_cast<int>(fFilteredRecNos.size())) {
    fFilteredRecNos.erase(fFilteredRecNos.begin() + fFilteredIndex);
    for (size_t i = static_cast<size_t>(fFilteredIndex); i < fFilteredRecNos.size(); ++i) --fFilteredRecNos[i];
  }
  if (fFilteredIndex >= static_cast<int>(fFilteredRecNos.size())) --fFilteredIndex;
  fCurrentIndex = fFilteredIndex >= 0 ? fFilteredRecNos[static_cast<size_t>(fFilteredIndex)] - 1 : -1;
}

void TqzMemData::CloseBlob(TField* Field) {
  int slot = BlobSlot(Field, fBlobCount);
  TRecordBuffer buffer = ActiveBuffer();
  if (slot < 0 || !buffer) return;
  TqzBlobArray slots = BufferBlobs(buffer);
  FreeBlobBlock(slots[slot]);
  if (State() == dsEdit && fCurrentIndex >= 0 && fCurrentIndex < fStorage->StoredCount()) {
    TqzBlobArray stored = fBlobArrays[static_cast<size_t>(fCurrentIndex)];
    if (stored) slots[slot] = CopyBlobBlock(stored[slot]);
  }
}

std::unique_ptr<TStream> TqzMemData::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  auto* blob = dynamic_cast<TBlobField*>(Field);
  if (!blob) DatabaseErrorFmt(DBConsts::SNotABlobField, {Field->DisplayName()}, this);
  return std::make_unique<TMemBlobStream>(blob, Mode);
}

Variant TqzMemData::GetStateFieldValue(TDataSetState State, TField* Field) {
  if (State == dsOldValue && this->State() == dsEdit && Modified() && fCurrentIndex >= 0 &&
      fCurrentIndex < fStorage->StoredCount()) {
    if (const TqzMemField* descriptor = fStorage->FindByField(Field)) return StoredValueToVariant(descriptor, fCurrentIndex);
    return Null();
  }
  return TDataSet::GetStateFieldValue(State, Field);
}

void TqzMemData::InternalHandleException() { TDataSet::InternalHandleException(); }

// ---------------------------------------------------------------------------
// Stored calculated and lookup values
// ---------------------------------------------------------------------------

void TqzMemData::InternalRefresh() {
  std::vector<TField*> lookups;
  for (int i = 0; i < FieldCount(); ++i) {
    TField* field = Fields()->Fields(i);
    if (field->FieldKind() == fkLookup && field->LookupDataSet() && field->LookupDataSet()->Active())
      lookups.push_back(field);
  }
  if (CalcFieldsSize() <= 0 || fStorage->StoredCount() == 0 || (!OnCalcFields() && lookups.empty())) return;
  const bool wasLoading = fLoadingRecords;
  fLoadingRecords = true;
  const int remembered = GetRecNo();
  DisableControls();
  auto go = [this](int recNo) {
    if (fFilterListActive) {
      fFilteredIndex = recNo - 1;
      fCurrentIndex = fFilteredRecNos[static_cast<size_t>(recNo - 1)] - 1;
    } else {
      fCurrentIndex = recNo - 1;
    }
    Resync({rmCenter});
  };
  try {
    const int count = GetRecordCount();
    for (int recNo = 1; recNo <= count; ++recNo) {
      go(recNo);
      Edit();
      DoOnCalcFields();
      for (TField* field : lookups) {
        std::vector<String> keyNames;
        size_t start = 0;
        const String& keys = field->KeyFields();
        for (;;) {
          size_t end = keys.find(';', start);
          keyNames.push_back(keys.substr(start, end == String::npos ? String::npos : end - start));
          if (end == String::npos) break;
          start = end + 1;
        }
        auto keyValue = [this](const String& name) -> Variant {
          TField* key = FindField(name);
          if (!key) return Null();
          if (key->DataType() == ftWideString) return key->IsNull() ? Null() : Variant(key->AsString());
          return key->AsVariant();
        };
        Variant keyValues;
        if (keyNames.size() == 1) {
          keyValues = keyValue(keyNames[0]);
        } else {
          std::vector<Variant> values;
          for (const String& name : keyNames) values.push_back(keyValue(name));
          keyValues = VarArrayOf(values);
        }
        field->SetAsVariant(field->LookupDataSet()->Lookup(field->LookupKeyFields(), keyValues, field->LookupResultField()));
      }
      Post();
    }
    if (remembered >= 1 && remembered <= count) go(remembered);
  } catch (...) {
    if (State() == dsEdit) Cancel();
    EnableControls();
    fLoadingRecords = wasLoading;
    throw;
  }
  EnableControls();
  fLoadingRecords = wasLoading;
}

// ---------------------------------------------------------------------------
// Events while loading
// ---------------------------------------------------------------------------

void TqzMemData::DoBeforeOpen() {
  if (!fLoadingRecords) TDataSet::DoBeforeOpen();
}

void TqzMemData::DoAfterOpen() {
  if (!fStreamLoad && fPersistent->Option() == poActive) fPersistent->LoadData();
  // A filter set while closed takes effect with the first records.
  if (FilterActive() && !fFilterListActive) RebuildFilteredList();
  if (!fLoadingRecords) TDataSet::DoAfterOpen();
}

void TqzMemData::DoBeforeClose() {
  if (!fLoadingRecords) TDataSet::DoBeforeClose();
}

void TqzMemData::DoAfterClose() {
  if (!fLoadingRecords) TDataSet::DoAfterClose();
}

void TqzMemData::DoBeforeInsert() {
  if (!fLoadingRecords) TDataSet::DoBeforeInsert();
}

void TqzMemData::DoAfterInsert() {
  if (!fLoadingRecords) TDataSet::DoAfterInsert();
}

void TqzMemData::DoBeforePost() {
  if (!fLoadingRecords) TDataSet::DoBeforePost();
}

void TqzMemData::DoAfterPost() {
  if (!fLoadingRecords) TDataSet::DoAfterPost();
}

void TqzMemData::DoAfterCancel() {
  if (!fLoadingRecords) TDataSet::DoAfterCancel();
}

void TqzMemData::DoOnNewRecord() {
  if (!fLoadingRecords) TDataSet::DoOnNewRecord();
}

// ---------------------------------------------------------------------------
// Form resource and notifications
// ---------------------------------------------------------------------------

void TqzMemData::Loaded() {
  TDataSet::Loaded();
  for (int i = 0; i < fIndexes->Count(); ++i) {
    TqzMemIndex* index = fIndexes->Items(i);
    if (!index->fLoadedFieldName.empty()) {
      String name = std::move(index->fLoadedFieldName);
      index->fLoadedFieldName.clear();
      index->SetFieldName(name);
    }
  }
  if (Active() && fPersistent->Option() == poLoad) fPersistent->LoadData();
}

void TqzMemData::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == fLocateField) fLocateField = nullptr;
  if (AComponent == fRecordNumberField) fRecordNumberField = nullptr;
  auto* field = dynamic_cast<TField*>(AComponent);
  if (!field) return;
  if (fSortField == field) fSortField = nullptr;
  for (int i = 0; i < fIndexes->Count(); ++i) {
    TqzMemIndex* index = fIndexes->Items(i);
    if (index->fField == field) {
      index->fField = nullptr;
      index->MarkDirty();
    }
  }
  if (fCursorOpen && !ComponentState().Contains(csDestroying)) fStorage->RemoveField(field);
}

void TqzMemData::DefineProperties(TFiler* Filer) {
  TDataSet::DefineProperties(Filer);
  Filer->DefineProperty(
      "Indexes", [this](TReader* Reader) { Reader->ReadCollection(fIndexes.get()); },
      [this](TWriter* Writer) { Writer->WriteCollection(fIndexes.get()); }, fIndexes->Count() > 0);
  Filer->DefineProperty(
      "Persistent",
      [this](TReader* Reader) {
        Reader->ReadListBegin();
        Reader->ReadProperties(fPersistent.get());
      },
      [this](TWriter* Writer) {
        Writer->WriteListBegin();
        Writer->WriteProperties(fPersistent.get());
      },
      fPersistent->Option() != poActive || fPersistent->HasData());
}

// ---------------------------------------------------------------------------
// TqzMemPersistent
// ---------------------------------------------------------------------------

TqzMemPersistent::TqzMemPersistent(TqzMemData* MemData)
    : fData(std::make_unique<TMemoryStream>()), fMemData(MemData) {}

TqzMemPersistent::~TqzMemPersistent() = default;

void TqzMemPersistent::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TqzMemPersistent*>(Source)) {
    fOption = other->fOption;
    fData->Clear();
    if (other->fData->Size() > 0) fData->WriteBuffer(other->fData->Memory(), other->fData->Size());
    fData->SetPosition(0);
    return;
  }
  TPersistent::Assign(Source);
}

bool TqzMemPersistent::HasData() { return fData->Size() > 0; }

void TqzMemPersistent::LoadData() {
  if (!HasData() || fLoading) return;
  fLoading = true;
  try {
    fData->SetPosition(0);
    fMemData->ReadRecordStream(fData.get());
  } catch (...) {
    fLoading = false;
    throw;
  }
  fLoading = false;
}

void TqzMemPersistent::DefineProperties(TFiler* Filer) {
  static const char* const names[] = {"poNone", "poActive", "poLoad"};
  Filer->DefineProperty(
      "Option",
      [this](TReader* Reader) {
        String ident = Reader->ReadIdent();
        for (int i = 0; i < 3; ++i)
          if (SameText(ident, names[i])) fOption = static_cast<TqzMemPersistentOption>(i);
      },
      [this](TWriter* Writer) { Writer->WriteIdent(names[fOption]); }, fOption != poActive);
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* Stream) { fData->LoadFromStream(Stream); },
      [this](TStream* Stream) { fData->SaveToStream(Stream); }, HasData());
}

// ---------------------------------------------------------------------------
// TMemBlobStream
// ---------------------------------------------------------------------------

TMemBlobStream::TMemBlobStream(TBlobField* Field, TBlobStreamMode Mode)
    : fField(Field), fDataSet(dynamic_cast<TqzMemData*>(Field->DataSet())), fMode(Mode) {
  if (!fDataSet) DatabaseErrorFmt(DBConsts::SNoBlobStream, {Field->DisplayName()});
  fBuffer = fDataSet->GetActiveRecordBuffer();
  if (!fBuffer || BlobSlot(fField, fDataSet->fBlobCount) < 0) return;
  if (!fField->Modified() && fMode != bmRead) {
    if (fField->ReadOnly()) DatabaseErrorFmt(DBConsts::SFieldReadOnly, {fField->DisplayName()}, fDataSet);
    if (fDataSet->State() != dsEdit && fDataSet->State() != dsInsert) DatabaseError(DBConsts::SNotEditing, fDataSet);
    fCached = true;
  } else {
    // A filter is offered each record in a buffer of its own, which holds that record's
    // blob values: read from there, not from the cursor's record.
    fCached = fBuffer == fDataSet->ActiveBuffer() || fDataSet->State() == dsFilter;
  }
  fOpened = true;
  if (fMode == bmWrite) Truncate();
}

TMemBlobStream::~TMemBlobStream() {
  if (fOpened && fModified) fField->SetModified(true);
  if (!fModified) return;
  try {
    fDataSet->DataEvent(deFieldChange, fField);
  } catch (...) {
    fDataSet->InternalHandleException();
  }
}

TqzBlobBlock TMemBlobStream::CurrentBlock() const {
  const int slot = BlobSlot(fField, fDataSet->fBlobCount);
  if (fCached) return fDataSet->BufferBlobs(fBuffer)[slot];
  const int index = fDataSet->CurrentStoredIndex();
  if (index < 0) return nullptr;
  TqzBlobArray stored = fDataSet->fBlobArrays[static_cast<size_t>(index)];
  return stored ? stored[slot] : nullptr;
}

Int64 TMemBlobStream::Size() { return fOpened ? BlobLength(CurrentBlock()) : 0; }

Int64 TMemBlobStream::Read(void* Buffer, Int64 Count) {
  if (!fOpened || Count <= 0) return 0;
  std::string_view value = BlobData(CurrentBlock());
  Int64 n = std::min<Int64>(Count, static_cast<Int64>(value.size()) - fPosition);
  if (n <= 0) return 0;
  std::memcpy(Buffer, value.data() + fPosition, static_cast<size_t>(n));
  fPosition += n;
  return n;
}

Int64 TMemBlobStream::Write(const void* Buffer, Int64 Count) {
  if (!fOpened || !fCached || fMode == bmRead || Count <= 0) return 0;
  String value(BlobData(CurrentBlock()));
  if (static_cast<Int64>(value.size()) < fPosition + Count) value.resize(static_cast<size_t>(fPosition + Count));
  std::memcpy(value.data() + fPosition, Buffer, static_cast<size_t>(Count));
  if (fBuffer == fDataSet->ActiveBuffer() && fDataSet->State() != dsFilter)
    fDataSet->SetBlobData(fDataSet->BufferBlobs(fBuffer), BlobSlot(fField, fDataSet->fBlobCount), value);
  fPosition += Count;
  fModified = true;
  return Count;
}

Int64 TMemBlobStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  Int64 size = Size();
  Int64 target = Offset;
  if (Origin == soCurrent) target = fPosition + Offset;
  if (Origin == soEnd) target = size + Offset;
  if (target < 0 || target > size)
    throw EStreamError(Format(SInvalidBlobPosition, {static_cast<long long>(target), static_cast<long long>(size)}));
  fPosition = target;
  return fPosition;
}

void TMemBlobStream::SetSize(Int64 NewSize) {
  if (!fOpened || !fCached || fMode == bmRead) throw EStreamError("Blob stream cannot change its size");
  if (NewSize < 0) throw EStreamError(Format(SInvalidBlobPosition, {static_cast<long long>(NewSize), Size()}));
  String value(BlobData(CurrentBlock()));
  value.resize(static_cast<size_t>(NewSize));
  fDataSet->SetBlobData(fDataSet->BufferBlobs(fBuffer), BlobSlot(fField, fDataSet->fBlobCount), value);
  fPosition = std::min(fPosition, NewSize);
  fModified = true;
}

void TMemBlobStream::Truncate() {
  if (!fCached) return;
  fDataSet->SetBlobData(fDataSet->BufferBlobs(fBuffer), BlobSlot(fField, fDataSet->fBlobCount), {});
  fPosition = 0;
  fModified = true;
}
