// A small dataset over a vector of rows, for testing the dataset protocol without a
// database. Rows keep the native bytes of their data fields; the record buffer is
// [data fields: flag + native bytes each][calculated area][record id, 4 bytes][bookmark flag].
#pragma once

#include "platform/db/DB.h"
#include "platform/db/DBConsts.h"

#include <algorithm>
#include <cstring>
#include <map>

class TVectorDataSet : public TDataSet {
 public:
  explicit TVectorDataSet(TComponent* AOwner = nullptr) : TDataSet(AOwner) {}
  ~TVectorDataSet() override {
    Destroying();
    Close();
  }

  struct Def {
    String name;
    TFieldType type;
    int size;
    bool required;
  };
  std::vector<Def> defs;
  bool readOnly = false;

  void AddDef(const String& name, TFieldType type, int size = 0, bool required = false) {
    defs.push_back({name, type, size, required});
  }
  int StoredCount() const { return static_cast<int>(fRows.size()); }
  // The native bytes of a field in a stored row (without the flag), for format checks.
  TBytes RawValue(int row, const String& fieldName) {
    TField* f = FieldByName(fieldName);
    size_t off = fOffsets.at(f);
    const TBytes& data = fRows.at(static_cast<size_t>(row)).data;
    return TBytes(data.begin() + static_cast<long>(off) + 1, data.begin() + static_cast<long>(off) + 1 + f->DataSize());
  }
  using TDataSet::ActiveRecord;
  using TDataSet::GetActiveRecordBuffer;
  using TDataSet::BufferCount;

  using TDataSet::GetFieldData;
  using TDataSet::SetFieldData;

  bool GetFieldData(TField* Field, void* Buffer) override {
    TRecordBuffer rb = GetActiveRecordBuffer();
    if (!rb) return false;
    if (Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup)
      return GetCalcFieldValue(rb + fRecordSize, Field, Buffer);
    if (Field->IsBlob()) return !fBlobs[rb][Field].empty();
    const Byte* slot = rb + fOffsets.at(Field);
    if (!slot[0]) return false;
    if (!Buffer) return true;
    if (Field->DataType() == ftWideString) {
      // Stored as zero-terminated UTF-16; the field's buffer is a WideString.
      WideString text;
      for (size_t i = 1; i + 1 < static_cast<size_t>(Field->DataSize()) + 1; i += 2) {
        char16_t ch = static_cast<char16_t>(slot[i] | (slot[i + 1] << 8));
        if (!ch) break;
        text.push_back(ch);
      }
      *static_cast<WideString*>(Buffer) = text;
      return true;
    }
    std::memcpy(Buffer, slot + 1, static_cast<size_t>(Field->DataSize()));
    return true;
  }

  void SetFieldData(TField* Field, const void* Buffer) override {
    if (!IsWriteMode(State())) DatabaseError(DBConsts::SNotEditing, this);
    TRecordBuffer rb = GetActiveRecordBuffer();
    if (!rb) return;
    if (Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup) {
      SetCalcFieldValue(rb + fRecordSize, Field, Buffer);
      return;
    }
    Field->Validate(Buffer);
    Byte* slot = rb + fOffsets.at(Field);
    slot[0] = Buffer ? 1 : 0;
    if (Buffer && Field->DataType() == ftWideString) {
      std::memset(slot + 1, 0, static_cast<size_t>(Field->DataSize()));
      const WideString& text = *static_cast<const WideString*>(Buffer);
      for (size_t i = 0; i < text.size() && i < static_cast<size_t>(Field->Size()); ++i) {
        slot[1 + 2 * i] = static_cast<Byte>(text[i] & 0xFF);
        slot[2 + 2 * i] = static_cast<Byte>(text[i] >> 8);
      }
    } else if (Buffer) {
      std::memcpy(slot + 1, Buffer, static_cast<size_t>(Field->DataSize()));
    }
    if (State() != dsCalcFields && State() != dsFilter) DataEvent(deFieldChange, Field);
  }

  int CompareBookmarks(const TBookmark& A, const TBookmark& B) override {
    if (A.empty() || B.empty()) return TDataSet::CompareBookmarks(A, B);
    int a = IndexOfId(IdOf(A.data())), b = IndexOfId(IdOf(B.data()));
    return a == b ? 0 : (a < b ? -1 : 1);
  }
  std::unique_ptr<TStream> CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;

  bool BookmarkValid(const TBookmark& Bookmark) override {
    return Bookmark.size() == 4 && IndexOfId(IdOf(Bookmark.data())) >= 0;
  }

 protected:
  struct Row {
    Integer id;
    TBytes data;
    std::map<const TField*, String> blobs;
  };
  friend class TVectorBlobStream;

  TRecordBuffer AllocRecordBuffer() override {
    return new Byte[static_cast<size_t>(fRecordSize + CalcFieldsSize() + 5)]();
  }
  void FreeRecordBuffer(TRecordBuffer& Buffer) override {
    if (Buffer) ClearCalcArea(Buffer + fRecordSize);
    fBlobs.erase(Buffer);
    delete[] Buffer;
    Buffer = nullptr;
  }
  int GetRecordSize() override { return fRecordSize; }
  bool IsCursorOpen() const override { return fOpen; }

  void InternalInitFieldDefs() override {
    FieldDefs()->Clear();
    for (const Def& d : defs) FieldDefs()->Add(d.name, d.type, d.size, d.required);
  }

  void InternalOpen() override {
    InternalInitFieldDefs();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    fOffsets.clear();
    fRecordSize = 0;
    for (int i = 0; i < FieldCount(); ++i) {
      TField* f = Fields()->Fields(i);
      if (f->FieldKind() != fkData || f->IsBlob()) continue;
      fOffsets[f] = static_cast<size_t>(fRecordSize);
      fRecordSize += f->DataSize() + 1;
    }
    SetBookmarkSize(4);
    for (Row& row : fRows) row.data.resize(static_cast<size_t>(fRecordSize));
    fCursor = -1;
    fOpen = true;
  }

  void InternalClose() override { fOpen = false; }
  void InternalFirst() override { fCursor = -1; }
  void InternalLast() override { fCursor = StoredCount(); }

  TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override {
    const int n = StoredCount();
    for (;;) {
      switch (GetMode) {
        case gmCurrent:
          if (fCursor < 0 || fCursor >= n) {
            if (DoCheck) DatabaseError(DBConsts::SNoRecords, this);
            return grError;
          }
          break;
        case gmNext:
          if (fCursor >= n - 1) {
            fCursor = n;
            return grEOF;
          }
          ++fCursor;
          break;
        case gmPrior:
          if (fCursor <= 0) {
            fCursor = -1;
            return grBOF;
          }
          --fCursor;
          break;
      }
      const Row& row = fRows[static_cast<size_t>(fCursor)];
      if (!row.data.empty()) std::memcpy(Buffer, row.data.data(), row.data.size());
      std::memcpy(Buffer + IdOffset(), &row.id, 4);
      fBlobs[Buffer] = row.blobs;
      Buffer[IdOffset() + 4] = bfCurrent;
      GetCalcFields(Buffer);
      if (!FilterActive() || FilterRecordBuffer(Buffer)) return grOK;
      if (GetMode == gmCurrent) GetMode = gmNext;
    }
  }

  void InternalSetToRecord(TRecordBuffer Buffer) override { InternalGotoBookmark(Buffer + IdOffset()); }
  void InternalGotoBookmark(const void* Bookmark) override {
    int index = IndexOfId(IdOf(Bookmark));
    if (index < 0) DatabaseError(DBConsts::SRecordNotFound, this);
    fCursor = index;
  }
  void GetBookmarkData(TRecordBuffer Buffer, void* Data) override { std::memcpy(Data, Buffer + IdOffset(), 4); }
  void SetBookmarkData(TRecordBuffer Buffer, const void* Data) override { std::memcpy(Buffer + IdOffset(), Data, 4); }
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) override {
    return static_cast<TBookmarkFlag>(Buffer[IdOffset() + 4]);
  }
  void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override {
    Buffer[IdOffset() + 4] = static_cast<Byte>(Value);
  }

  void InternalInitRecord(TRecordBuffer Buffer) override {
    fBlobs[Buffer].clear();
    std::memset(Buffer, 0, static_cast<size_t>(fRecordSize));
    ClearCalcArea(Buffer + fRecordSize);
  }
  void ClearCalcFields(TRecordBuffer Buffer) override { ClearCalcArea(Buffer + fRecordSize); }

  void InternalPost() override {
    TDataSet::InternalPost();
    TRecordBuffer rb = ActiveBuffer();
    if (State() == dsEdit) {
      fRows[static_cast<size_t>(fCursor)].data.assign(rb, rb + fRecordSize);
      fRows[static_cast<size_t>(fCursor)].blobs = fBlobs[rb];
      return;
    }
    StoreNew(rb, GetBookmarkFlag(rb) == bfEOF);
  }
  void InternalAddRecord(TRecordBuffer Buffer, bool Append) override {
    if (Append) InternalLast();
    StoreNew(Buffer, Append);
  }
  void InternalDelete() override {
    fRows.erase(fRows.begin() + fCursor);
    if (fCursor >= StoredCount()) fCursor = StoredCount() - 1;
  }
  bool GetCanModify() override { return !readOnly; }
  int GetRecordCount() override { return StoredCount(); }
  int GetRecNo() override {
    TRecordBuffer rb = GetActiveRecordBuffer();
    if (!rb || State() == dsInsert) return -1;
    return IndexOfId(IdOf(rb + IdOffset())) + 1;
  }
  void SetRecNoValue(int Value) override {
    CheckBrowseMode();
    if (Value < 1 || Value > StoredCount()) return;
    DoBeforeScroll();
    fCursor = Value - 1;
    Resync({rmCenter});
    DoAfterScroll();
  }

 private:
  static Integer IdOf(const void* p) {
    Integer id;
    std::memcpy(&id, p, 4);
    return id;
  }
  int IdOffset() const { return fRecordSize + CalcFieldsSize(); }
  int IndexOfId(Integer id) const {
    for (size_t i = 0; i < fRows.size(); ++i)
      if (fRows[i].id == id) return static_cast<int>(i);
    return -1;
  }
  void StoreNew(TRecordBuffer Buffer, bool Append) {
    int at = Append ? StoredCount() : std::clamp(fCursor, 0, StoredCount());
    Row row{fNextId++, TBytes(Buffer, Buffer + fRecordSize), fBlobs[Buffer]};
    fRows.insert(fRows.begin() + at, row);
    fCursor = at;
  }

  std::vector<Row> fRows;
  std::map<const TField*, size_t> fOffsets;
  std::map<const Byte*, std::map<const TField*, String>> fBlobs;
  int fRecordSize = 0;
  int fCursor = -1;
  Integer fNextId = 1;
  bool fOpen = false;
};

// A blob value of the current buffer; what is written goes back into the buffer when the
// stream is freed, and marks the field modified.
class TVectorBlobStream : public TMemoryStream {
 public:
  TVectorBlobStream(TVectorDataSet* DataSet, TField* Field, TBlobStreamMode Mode)
      : fDataSet(DataSet), fField(Field), fMode(Mode), fBuffer(DataSet->GetActiveRecordBuffer()) {
    if (Mode != bmRead) {
      if (!IsEditMode(DataSet->State())) DatabaseError(DBConsts::SNotEditing, DataSet);
      if (Field->ReadOnly()) DatabaseErrorFmt(DBConsts::SFieldReadOnly, {Field->DisplayName()}, DataSet);
    }
    if (fBuffer && Mode != bmWrite) {
      const String& value = DataSet->fBlobs[fBuffer][Field];
      TMemoryStream::Write(value.data(), static_cast<Int64>(value.size()));
      SetPosition(0);
    }
    if (Mode == bmWrite) fModified = true;
  }
  ~TVectorBlobStream() override {
    if (!fModified || !fBuffer) return;
    const Byte* bytes = static_cast<const Byte*>(Memory());
    fDataSet->fBlobs[fBuffer][fField] = String(bytes, bytes + Size());
    static_cast<TBlobField*>(fField)->SetModified(true);
    fDataSet->DataEvent(deFieldChange, fField);
  }
  Int64 Write(const void* Buffer, Int64 Count) override {
    if (fMode == bmRead) return 0;
    fModified = true;
    return TMemoryStream::Write(Buffer, Count);
  }

 private:
  TVectorDataSet* fDataSet;
  TField* fField;
  TBlobStreamMode fMode;
  TRecordBuffer fBuffer;
  bool fModified = false;
};

inline std::unique_ptr<TStream> TVectorDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  return std::make_unique<TVectorBlobStream>(this, Field, Mode);
}
