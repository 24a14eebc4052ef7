// The in-memory dataset: a TDataSet whose records live only in memory, with its own field
// storage and blob blocks, sorting on one field, sorted indexes, Locate and Lookup with a
// binary search over sorted data, filtering through OnFilterRecord, the read-only binary
// record stream carried by the "Data" property of its Persistent object, and the
// tab-separated text export and import.
//
// Layout of a record buffer (AllocRecordBuffer):
//   values        StoredRecordSize bytes: per stored field one has-value byte and the native
//                 value (strings UTF-8 and zero-terminated, Size counting bytes)
//   record id     4 bytes: the bookmark
//   bookmark flag 1 byte
//   blob slots    one pointer per blob field: a block of a 4-byte length and the bytes, or nil
#pragma once

#include "platform/db/DB.h"

#include <cstring>
#include <memory>
#include <vector>

class TqzMemData;
class TqzMemFields;
class TqzMemIndexes;
class TqzMemPersistent;

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

enum TqzSortOption { soDesc, soCaseInsensitive };
constexpr TqzSortOption SetHigh(TqzSortOption) { return soCaseInsensitive; }
using TqzSortOptions = TSet<TqzSortOption>;

enum TqzMemPersistentOption { poNone, poActive, poLoad };

// A blob value: nil for the empty value, else a block of a 4-byte length and the bytes.
using TqzBlobBlock = Byte*;
// The blob values of one record, one per blob field (by the field's Offset).
using TqzBlobArray = TqzBlobBlock*;

// ---------------------------------------------------------------------------
// Field storage
// ---------------------------------------------------------------------------

// The storage of one non-blob field: where its slot lies in a stored record and how its
// value is copied.
class TqzMemField : public TObject {
  DECLARE_CLASS(TqzMemField, TObject)
 public:
  TqzMemField(TqzMemFields* OwnerFields, int Position);

  // Binds the descriptor to Field and places its slot after the previous descriptor's.
  virtual void Setup(TField* Field);

  // The value bytes of stored record Index, or nullptr when the value is null.
  Byte* ValuePtr(int Index) const;
  bool HasValueAt(int Index) const;
  // Record is a stored record or the values part of a buffer. Answers the has-value byte;
  // copies the value into Dest when it is set and Dest is given.
  bool GetValue(const Byte* Record, void* Dest) const;
  // nullptr clears the value (its bytes stay).
  void SetValue(Byte* Record, const void* Source) const;
  // While loading: descriptor 0 starts a new stored record, the others fill the last one.
  void AppendValue(const void* Source);
  // The auto-increment rule for the slot at Slot (has-value byte first).
  void ApplyAutoIncrement(const void* Source, Byte* Slot);

  TField* BoundField() const { return fBoundField; }
  TFieldType DataType() const { return fDataType; }
  int ValueSize() const { return fValueSize; }
  int SlotOffset() const { return fSlotOffset; }
  int ValueOffset() const { return fValueOffset; }
  Integer HighestAutoValue() const { return fHighestAutoValue; }
  TqzMemFields* OwnerFields() const { return fOwnerFields; }
  int Position() const { return fPosition; }
  bool IsRecordNumberField() const { return fIsRecordNumberField; }
  bool AutoIncrement() const { return fAutoIncrement; }

 private:
  friend class TqzMemData;
  // Copies a text value into the slot's value bytes, cut to the field's Size.
  void StoreText(Byte* Value, const void* Source) const;

  TField* fBoundField = nullptr;
  TFieldType fDataType = ftUnknown;
  int fValueSize = 0;
  int fSlotOffset = 0;
  int fValueOffset = 1;
  Integer fHighestAutoValue = 0;
  TqzMemFields* fOwnerFields;
  int fPosition;
  bool fIsRecordNumberField = false;
  bool fAutoIncrement = false;
};

// The descriptors of a dataset and its stored records, in record order.
class TqzMemFields : public TObject {
  DECLARE_CLASS(TqzMemFields, TObject)
 public:
  explicit TqzMemFields(TqzMemData* MemData);
  ~TqzMemFields() override;

  TqzMemField* AddDescriptor(TField* Field);
  // A data field found once is found again under its field number without a search.
  TqzMemField* FindByField(const TField* Field) const {
    const int number = Field->FieldNo();
    if (number > 0 && static_cast<size_t>(number) < fByFieldNo.size())
      if (TqzMemField* descriptor = fByFieldNo[static_cast<size_t>(number)]; descriptor && descriptor->BoundField() == Field)
        return descriptor;
    for (TqzMemField* descriptor : fDescriptors)
      if (descriptor->BoundField() == Field) {
        if (number > 0) Remember(number, descriptor);
        return descriptor;
      }
    return nullptr;
  }
  void AddMissing(TField* Field);
  void RemoveField(TField* Field);
  void Clear();

  // The stored records exist from open to close.
  void CreateRecords();
  // Frees every stored record (the descriptors stay).
  void ClearRecords();
  bool HasRecords() const { return fHasRecords; }
  int DescriptorCount() const { return static_cast<int>(fDescriptors.size()); }
  TqzMemField* Descriptors(int Index) const { return fDescriptors[static_cast<size_t>(Index)]; }
  int StoredCount() const { return static_cast<int>(fRecords.size()); }
  Byte* StoredRecord(int Index) const { return fRecords[static_cast<size_t>(Index)]; }
  int StoredRecordSize() const { return fStoredRecordSize; }
  // Counts every change of the stored records or of their order.
  UInt64 Changes() const { return fChanges; }
  void Changed() { ++fChanges; }
  TqzMemData* MemData() const { return fMemData; }
  const std::vector<TField*>& CalculatedFields() const { return fCalculatedFields; }
  const std::vector<TqzMemField*>& AutoIncrementFields() const { return fAutoIncrementFields; }

  // Copies the buffer's values into a new stored record at Index (-1 counts as 0), or at the
  // end with Append, then applies the auto-increment rule.
  void InsertRecord(const Byte* Buffer, int Index, bool Append);
  void CopyToBuffer(Byte* Buffer, int Index) const;
  void CopyFromBuffer(const Byte* Buffer, int Index);
  void DeleteRecord(int Index);
  bool GetFieldValue(const Byte* Buffer, void* Dest, const TField* Field) const;
  void SetFieldValue(Byte* Buffer, const void* Source, const TField* Field) const;

 private:
  friend class TqzMemField;
  friend class TqzMemData;
  friend class TqzMemIndex;

  // Keeps Descriptor under its field's number (field numbers count from 1).
  void Remember(int Number, TqzMemField* Descriptor) const;

  std::vector<TqzMemField*> fDescriptors;
  mutable std::vector<TqzMemField*> fByFieldNo;
  std::vector<TField*> fCalculatedFields;
  TqzMemData* fMemData;
  std::vector<Byte*> fRecords;
  bool fHasRecords = false;
  std::vector<TqzMemField*> fAutoIncrementFields;
  int fStoredRecordSize = 0;
  UInt64 fChanges = 0;

  // Each stored record is a block of its own, carved from chunks of many blocks: adding a
  // record takes the next free block instead of a heap allocation of its own.
  Byte* NewRecord();
  void FreeRecord(Byte* Record);
  std::vector<std::unique_ptr<Byte[]>> fChunks;
  Byte* fChunkNext = nullptr;
  Byte* fChunkEnd = nullptr;
  size_t fRecordStride = 0;
  std::vector<Byte*> fFreeRecords;
};

// Every write of a value goes through here: inline, the usual sizes copied without a call.
inline void TqzMemField::SetValue(Byte* Record, const void* Source) const {
  if (!Source) {
    Record[fSlotOffset] = 0;
    return;
  }
  Record[fSlotOffset] = 1;
  Byte* value = Record + fValueOffset;
  switch (fDataType == ftString || fDataType == ftWideString ? 0 : fValueSize) {
    case 0:
      StoreText(value, Source);
      break;
    case 2:
      std::memcpy(value, Source, 2);
      break;
    case 4:
      std::memcpy(value, Source, 4);
      break;
    case 8:
      std::memcpy(value, Source, 8);
      break;
    default:
      std::memmove(value, Source, static_cast<size_t>(fValueSize));
      break;
  }
}

// ---------------------------------------------------------------------------
// Indexes
// ---------------------------------------------------------------------------

// A sorted view of the records on one field, rebuilt lazily before a search.
class TqzMemIndex : public TCollectionItem {
  DECLARE_CLASS(TqzMemIndex, TCollectionItem)
 public:
  explicit TqzMemIndex(TCollection* Collection);

  void Assign(const TPersistent* Source) override;
  // The stored record index of the first record whose value equals Key (nullptr = null),
  // or -1.
  int Search(const void* Key);

  const String& FieldName() const { return fFieldName; }
  void SetFieldName(const String& Value);
  TqzSortOptions SortOptions() const { return fSortOptions; }
  void SetSortOptions(TqzSortOptions Value);
  TField* Field() const { return fField; }
  bool Dirty() const { return fDirty; }
  void MarkDirty();
  TqzMemData* MemData() const;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  friend class TqzMemData;
  void Rebuild();
  void ResolveField();

  bool fDirty = true;
  TField* fField = nullptr;
  TqzSortOptions fSortOptions;
  String fLoadedFieldName;
  String fFieldName;
  std::vector<Byte*> fValueList;
  std::vector<int> fPositionList;
};

class TqzMemIndexes : public TOwnedCollection {
  DECLARE_CLASS(TqzMemIndexes, TOwnedCollection)
 public:
  explicit TqzMemIndexes(TqzMemData* Owner);
  TqzMemIndex* Items(int Index) const { return ItemAs<TqzMemIndex>(Index); }
  TqzMemIndex* Add() { return static_cast<TqzMemIndex*>(TCollection::Add()); }
  // The first index over Field, or nullptr.
  TqzMemIndex* FindIndexForField(const TField* Field) const;
  TqzMemData* MemData() const { return fMemData; }

 private:
  TqzMemData* fMemData;
};

// ---------------------------------------------------------------------------
// Stored records of the form resource
// ---------------------------------------------------------------------------

// The record stream a form resource carries for the dataset ("Data"), loaded on open
// (poActive) or once after the form is read (poLoad).
class TqzMemPersistent : public TPersistent {
  DECLARE_CLASS(TqzMemPersistent, TPersistent)
 public:
  explicit TqzMemPersistent(TqzMemData* MemData);
  ~TqzMemPersistent() override;

  void Assign(const TPersistent* Source) override;
  // Loads the stored stream into the dataset unless it is empty or a load is running.
  void LoadData();
  bool HasData();

  TqzMemPersistentOption Option() const { return fOption; }
  void SetOption(TqzMemPersistentOption Value) { fOption = Value; }
  TMemoryStream* Data() const { return fData.get(); }
  TqzMemData* MemData() const { return fMemData; }
  bool Loading() const { return fLoading; }

 protected:
  // The "Option" and "Data" properties of the form resource.
  void DefineProperties(TFiler* Filer) override;

 private:
  std::unique_ptr<TMemoryStream> fData;
  TqzMemPersistentOption fOption = poActive;
  TqzMemData* fMemData;
  bool fLoading = false;
};

// ---------------------------------------------------------------------------
// The dataset
// ---------------------------------------------------------------------------

class TqzMemData : public TDataSet {
  DECLARE_CLASS(TqzMemData, TDataSet)
 public:
  explicit TqzMemData(TComponent* AOwner);
  ~TqzMemData() override;

  // Published state
  TqzMemIndexes* Indexes() const { return fIndexes.get(); }
  void SetIndexes(const TqzMemIndexes* Value) { fIndexes->Assign(Value); }
  TqzMemPersistent* Persistent() const { return fPersistent.get(); }
  void SetPersistent(const TqzMemPersistent* Value) { fPersistent->Assign(Value); }
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool Value) { fReadOnly = Value; }
  TqzSortOptions SortOptions() const { return fSortOptions; }
  void SetSortOptions(TqzSortOptions Value);
  const String& SortedField() const { return fSortedField; }
  void SetSortedField(const String& Value);

  // State
  TField* SortField() const { return fSortField; }
  TIntegerField* RecordNumberField() const { return fRecordNumberField; }
  TqzMemFields* Storage() const { return fStorage.get(); }
  bool LoadingRecords() const { return fLoadingRecords; }
  bool FilterListActive() const { return fFilterListActive; }
  int LastRecordId() const { return fLastRecordId; }
  char TextDelimiter() const { return fTextDelimiter; }

  // Sorting, searching, filtering
  void SortRecords();
  bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) override;
  Variant Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) override;
  // The position + 1 of the first record whose KeyFields equal KeyValues, or -1.
  virtual int LocateRecNo(const String& KeyFields, const Variant& KeyValues);
  virtual bool IsSupportedFieldType(TFieldType DataType) const;
  virtual void RebuildFilteredList();
  void SetFiltered(bool Value) override;
  void SetOnFilterRecord(const TFilterRecordEvent& Value) override;
  // A control's order: the records sort on the first key (the one field the
  // dataset sorts on), the current record staying current; an empty order
  // keeps the records where they are.
  int SetControlOrder(const std::vector<TControlOrderField>& Fields) override;
  void SetControlFilter(const String& Expression, TFilterOptions Options = {}) override;

  // -1, 0 or 1 for two value addresses of the field of Descriptor (nullptr = null, first).
  int CompareFieldValues(const void* Value1, const void* Value2, bool CaseInsensitive,
                         const TqzMemField* Descriptor) const;

  // Streams
  // Replaces every record with those of a record stream. A stream that does not parse
  // raises EReadError and leaves the dataset as it was.
  void ReadRecordStream(TStream* Stream);
  virtual void ExportTextRecords(const String& FileName);
  virtual void ImportTextRecords(const String& FileName);

  // Bookmarks and blobs
  bool BookmarkValid(const TBookmark& Bookmark) override;
  int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override;
  std::unique_ptr<TStream> CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;

  // Field values
  using TDataSet::GetFieldData;
  using TDataSet::SetFieldData;
  bool GetFieldData(TField* Field, void* Buffer) override;
  void SetFieldData(TField* Field, const void* Buffer) override;
  void SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) override;
  bool GetCurrentRecord(TRecordBuffer Buffer) override;
  Variant GetStateFieldValue(TDataSetState State, TField* Field) override;

 protected:
  friend class TqzMemField;
  friend class TqzMemFields;
  friend class TqzMemIndex;
  friend class TqzMemPersistent;
  friend class TMemBlobStream;
  friend class TqzMemDataStreamReader;

  // Stores Value (bytes) into slot Index of Array, freeing the old block.
  virtual void SetBlobData(TqzBlobArray Array, int Index, std::string_view Value);
  // Runs OnFilterRecord for the posted record and drops it from the list when rejected.
  virtual void FilterCurrentRecord();

  // Buffers
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& Buffer) override;
  int GetRecordSize() override;
  void InitRecord(TRecordBuffer Buffer) override;
  void InternalInitRecord(TRecordBuffer Buffer) final;
  void ClearCalcFields(TRecordBuffer Buffer) final;
  void CalculateFields(TRecordBuffer Buffer) override;

  // Cursor
  TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override;
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return fCursorOpen; }
  void InternalInitFieldDefs() override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalSetToRecord(TRecordBuffer Buffer) override;
  void InternalGotoBookmark(const void* Bookmark) override;
  void InternalRefresh() override;
  void InternalHandleException() override;
  int GetRecordCount() override;
  int GetRecNo() override;
  void SetRecNoValue(int Value) override;

  // Editing
  bool GetCanModify() override;
  void InternalInsert() override;
  void InternalPost() override;
  bool PostedRecordInBuffer(TRecordBuffer Buffer) override;
  void InternalDelete() override;
  void InternalAddRecord(TRecordBuffer Buffer, bool Append) override;
  void CloseBlob(TField* Field) override;

  // Bookmarks
  void GetBookmarkData(TRecordBuffer Buffer, void* Data) final;
  void SetBookmarkData(TRecordBuffer Buffer, const void* Data) final;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) final;
  void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) final;

  // Events, suppressed while records are loaded
  void DoBeforeOpen() override;
  void DoAfterOpen() override;
  void DoBeforeClose() override;
  void DoAfterClose() override;
  void DoBeforeInsert() override;
  void DoAfterInsert() override;
  void DoBeforePost() override;
  void DoAfterPost() override;
  void DoAfterCancel() override;
  void DoOnNewRecord() override;

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;

 private:
  // Stores a field's value (native form) into the record the state writes.
  void WriteFieldData(TField* Field, const void* Buffer);
  // Positions and stored records
  int CurrentStoredIndex() const;
  int FindRecordId(Integer Id) const;
  TqzBlobArray NewBlobArray() const;
  void FreeBlobArray(TqzBlobArray& Array) const;
  void FreeBufferBlobs(TRecordBuffer Buffer) const;
  TqzBlobArray BufferBlobs(TRecordBuffer Buffer) const;
  // Copies stored record Index with its blob values into Buffer.
  void FillBuffer(TRecordBuffer Buffer, int Index);
  void ClearRecords();
  void RenumberRecords();
  void StoreBufferBlobs(TRecordBuffer Buffer, int Index);
  void InsertIntoFilteredList();
  void MarkIndexesDirty();
  void AfterPostUpdate(bool Moved);
  void MoveToSortedPlace();
  void MoveRecord(int From, int To);
  // The position of the first match (a stored index, or a FilteredRecNos position while the
  // list is active), or -1.
  int LocateByFields(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  Variant StoredValueToVariant(const TqzMemField* Descriptor, int Index) const;
  // The native form of Value for Descriptor's field into Dest (ValueSize bytes; a wide
  // string as UTF-16); false when the type has none.
  bool VariantToNative(const Variant& Value, const TqzMemField* Descriptor, std::vector<Byte>& Dest) const;
  bool MatchesKey(const TqzMemField* Descriptor, const void* Key, int Index, TLocateOptions Options) const;
  // The order of List sorted on Descriptor's field: Order[i] is the entry that goes to place i.
  // Nulls come first in either direction; equal keys (nulls among themselves too) go by the
  // record-number field, ascending, and where that does not decide keep their relative order.
  void SortedOrder(const std::vector<Byte*>& List, const TqzMemField* Descriptor, TqzSortOptions Options,
                   std::vector<int>& Order) const;
  bool FindSortedPosition(const std::vector<Byte*>& List, const TqzMemField* Descriptor, TqzSortOptions Options,
                          const void* Key, int& Index) const;
  // The sort field's values as ordered numbers, read from the sorted records; used by the
  // binary search while no record has changed since.
  void ReadSortKeys(const TqzMemField* Descriptor) const;
  bool SearchSortKeys(const TqzMemField* Descriptor, const void* Key, int& Index) const;
  // A locate of one key over the sorted number field while its keys are current: true with
  // the position found (or -1); false when the general search must answer.
  bool LocateSortKey(const Variant& Key, int& Position) const;
  // Drops every record, as closing and opening again would.
  void DropRecords();
  void FinishLoad();

  bool fCursorOpen = false;
  std::unique_ptr<TqzMemFields> fStorage;
  int fRecordBufferBase = 0;
  int fValuesSize = 0;
  int fCurrentIndex = -1;
  int fFilteredIndex = -1;
  std::vector<Integer> fRecordIds;
  std::vector<TqzBlobArray> fBlobArrays;
  std::vector<Integer> fFilteredRecNos;
  Integer fLastRecordId = 0;
  bool fReadOnly = false;
  TIntegerField* fRecordNumberField = nullptr;
  TqzSortOptions fSortOptions;
  String fSortedField;
  TField* fSortField = nullptr;
  bool fLoadingRecords = false;
  char fTextDelimiter = '\t';
  bool fFilterListActive = false;
  int fSearchLow = -1;
  int fSearchHigh = -1;
  int fBlobCount = 0;
  bool fStreamLoad = false;
  std::vector<Byte> fLocateKey;
  // The field the last single-name search named.
  TField* fLocateField = nullptr;
  mutable std::vector<UInt64> fSortKeys;
  mutable int fSortKeysFirst = 0;  // the place of the first record with a value
  mutable UInt64 fSortKeysStamp = ~UInt64{0};
  mutable const TqzMemField* fSortKeysField = nullptr;
  mutable TqzSortOptions fSortKeysOptions;
  mutable int fStaleSearches = 0;
  std::unique_ptr<TqzMemIndexes> fIndexes;
  std::unique_ptr<TqzMemPersistent> fPersistent;
};

// Calculated and lookup values are not stored by the calculation pass.
inline void TqzMemFields::SetFieldValue(Byte* Buffer, const void* Source, const TField* Field) const {
  if (fMemData->State() == dsCalcFields && (Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup))
    return;
  if (const TqzMemField* descriptor = FindByField(Field)) descriptor->SetValue(Buffer, Source);
}

// ---------------------------------------------------------------------------
// Blob stream
// ---------------------------------------------------------------------------

// Reads and writes one blob field's value in the dataset's current buffer. Positions stay
// within 0 .. Size: a seek outside raises EStreamError.
class TMemBlobStream : public TStream {
  DECLARE_CLASS(TMemBlobStream, TStream)
 public:
  TMemBlobStream(TBlobField* Field, TBlobStreamMode Mode);
  ~TMemBlobStream() override;

  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override;
  void SetSize(Int64 NewSize) override;

 private:
  TqzBlobBlock CurrentBlock() const;
  void Truncate();

  TBlobField* fField;
  TqzMemData* fDataSet;
  TRecordBuffer fBuffer = nullptr;
  TBlobStreamMode fMode;
  bool fOpened = false;
  bool fModified = false;
  Int64 fPosition = 0;
  bool fCached = false;
};
