// Typed record storage of the data controller: value type classes (layout,
// comparison, conversion, display text and stream form of one kind of value),
// value definitions (one per column) and the storage itself, in which every
// record is one contiguous byte buffer. Internal records (negative indexes) are
// laid out by a mirror list of internal definitions.
//
// Slots that refer to heap cells (strings, wide strings, variants, display
// texts) or to objects are pointer-sized and owned by the record: releasing a
// value frees its cell or object. The buffers are internal and never streamed
// as bytes; the record stream writes each value in its own stream form.
#pragma once

#include "foundation/kvVariants.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

class TkvValueDef;
class TkvValueDefs;
class TkvInternalValueDefs;
class TkvDataStorage;
class TkvBufferPool;

// ---------------------------------------------------------------------------
// Value types: classes that are never instantiated; their behaviour lives in
// their descriptors' virtual class methods, which work on a value's bytes
// inside a record buffer (its value buffer).
// ---------------------------------------------------------------------------

class TkvValueTypeMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;

  virtual int CompareData(const Byte* A, const Byte* B) const;
  // Frees what the value buffer owns (cell or object); the bytes stay.
  virtual void ReleaseData(Byte* Buffer) const;
  // Frees the display-text cell referred to from the slot at Cell.
  virtual void ReleaseText(Byte* Cell) const;
  virtual int ValueSize() const;
  virtual void BufferToVariant(const Byte* Buffer, Variant& Value) const;
  virtual void BufferToText(const Byte* Buffer, String& Text) const;
  virtual void LoadText(const Byte* Cell, String& Text) const;
  // Reads the value's stream form and stores it; a failure leaves the buffer as it was.
  virtual void StreamReadValue(Byte* Buffer, TStream* Stream) const;
  virtual void StreamReadText(Byte* Cell, TStream* Stream) const;
  // Stores a non-Null variant. The value is converted before any byte is
  // written, so a failed conversion leaves the buffer as it was.
  virtual void VariantToBuffer(Byte* Buffer, const Variant& Value) const;
  virtual void StoreText(Byte* Cell, const String& Text) const;
  virtual void StreamWriteValue(const Byte* Buffer, TStream* Stream) const;
  virtual void StreamWriteText(const Byte* Cell, TStream* Stream) const;
  // The class name without its "Tkv" prefix and its "ValueType".
  virtual String TypeName() const;
  virtual int CompareResolved(const void* A, const void* B) const;
  virtual void ResolvedToVariant(const void* Resolved, Variant& Value) const;
  virtual TVarType VariantTypeCode() const;
  // Converts Value in place to the type's variant type; False when the
  // platform cannot convert it.
  virtual bool ConvertVariant(Variant& Value) const;
  // The names the editors use for the two above.
  TVarType GetVarType() const { return VariantTypeCode(); }
  bool CanConvertValue(Variant& Value) const { return ConvertVariant(Value); }
  virtual bool IsStringType() const;
  // What CompareResolved takes for the value buffer at Address.
  virtual const void* ResolveData(const Byte* Address) const;
  // Sort keys. OrderKey: an unsigned key whose order is the order of
  // CompareData (equal values, equal keys); False when the type, or this
  // value, has none. ComparesAsBytes: CompareData is the byte order of the
  // String cell that ResolveData answers (nil before every cell).
  virtual bool OrderKey(const Byte*, std::uint64_t&) const { return false; }
  virtual bool ComparesAsBytes() const { return false; }
  // Whether ReleaseData frees something (a cell or an object).
  virtual bool OwnsData() const { return false; }
};
using TkvValueTypeClass = const TkvValueTypeMeta*;

class TkvValueType : public TObject {
  DECLARE_CLASS_META(TkvValueType, TObject, TkvValueTypeMeta)
 protected:
  TkvValueType() = default;
};

// The string family keeps a pointer to a heap cell in its value buffer.
class TkvStringValueTypeMeta : public TkvValueTypeMeta {
 public:
  using TkvValueTypeMeta::TkvValueTypeMeta;
  void ReleaseData(Byte* Buffer) const override;
  int ValueSize() const override;
  void BufferToVariant(const Byte* Buffer, Variant& Value) const override;
  void StreamReadValue(Byte* Buffer, TStream* Stream) const override;
  void VariantToBuffer(Byte* Buffer, const Variant& Value) const override;
  void StreamWriteValue(const Byte* Buffer, TStream* Stream) const override;
  int CompareResolved(const void* A, const void* B) const override;
  void ResolvedToVariant(const void* Resolved, Variant& Value) const override;
  TVarType VariantTypeCode() const override;
  bool IsStringType() const override;
  const void* ResolveData(const Byte* Address) const override;
  bool ComparesAsBytes() const override { return true; }
  bool OwnsData() const override { return true; }
};
class TkvStringValueType : public TkvValueType {
  DECLARE_CLASS_META(TkvStringValueType, TkvValueType, TkvStringValueTypeMeta)
};

class TkvWideStringValueTypeMeta : public TkvStringValueTypeMeta {
 public:
  using TkvStringValueTypeMeta::TkvStringValueTypeMeta;
  void ReleaseData(Byte* Buffer) const override;
  void BufferToVariant(const Byte* Buffer, Variant& Value) const override;
  void StreamReadValue(Byte* Buffer, TStream* Stream) const override;
  void VariantToBuffer(Byte* Buffer, const Variant& Value) const override;
  void StreamWriteValue(const Byte* Buffer, TStream* Stream) const override;
  int CompareResolved(const void* A, const void* B) const override;
  void ResolvedToVariant(const void* Resolved, Variant& Value) const override;
  TVarType VariantTypeCode() const override;
  bool ComparesAsBytes() const override { return false; }
};
class TkvWideStringValueType : public TkvStringValueType {
  DECLARE_CLASS_META(TkvWideStringValueType, TkvStringValueType, TkvWideStringValueTypeMeta)
};

// The order key of a fixed-width value: integers with their sign bit flipped,
// doubles by their bits (negative ones inverted; -0 is 0; NaN has no order).
template <class T>
bool FixedOrderKey(T Value, std::uint64_t& Key) {
  if constexpr (std::is_floating_point_v<T>) {
    double value = static_cast<double>(Value);
    if (value != value) return false;
    if (value == 0) value = 0;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Key = (bits >> 63) ? ~bits : bits | (std::uint64_t(1) << 63);
  } else if constexpr (std::is_signed_v<T>) {
    Key = static_cast<std::uint64_t>(static_cast<std::int64_t>(Value)) ^ (std::uint64_t(1) << 63);
  } else {
    Key = static_cast<std::uint64_t>(Value);
  }
  return true;
}

// Fixed-width types: T is the C++ type of the bytes held. The stream form is
// the type's own fixed-size form.
template <class T>
class TkvFixedValueTypeMeta : public TkvValueTypeMeta {
 public:
  using TkvValueTypeMeta::TkvValueTypeMeta;
  int CompareResolved(const void* A, const void* B) const override {
    const T a = Load(A), b = Load(B);
    return a < b ? -1 : (b < a ? 1 : 0);
  }
  int ValueSize() const override { return sizeof(T); }
  void BufferToVariant(const Byte* Buffer, Variant& Value) const override { Value = ToVariant(Load(Buffer)); }
  void VariantToBuffer(Byte* Buffer, const Variant& Value) const override { Store(Buffer, FromVariant(Value)); }
  void StreamReadValue(Byte* Buffer, TStream* Stream) const override { Store(Buffer, ReadForm(Stream)); }
  void StreamWriteValue(const Byte* Buffer, TStream* Stream) const override { WriteForm(Stream, Load(Buffer)); }
  bool OrderKey(const Byte* Buffer, std::uint64_t& Key) const override { return FixedOrderKey(Load(Buffer), Key); }

 protected:
  virtual Variant ToVariant(T Value) const = 0;
  virtual T FromVariant(const Variant& Value) const = 0;
  virtual T ReadForm(TStream* Stream) const = 0;
  virtual void WriteForm(TStream* Stream, T Value) const = 0;
  static T Load(const void* Address) {
    T value;
    std::memcpy(&value, Address, sizeof(T));
    return value;
  }
  static void Store(Byte* Address, T Value) { std::memcpy(Address, &Value, sizeof(T)); }
};

#define KV_FIXED_VALUE_TYPE(Name, T, Extra)                                 \
  class Name##Meta : public TkvFixedValueTypeMeta<T> {                      \
   public:                                                                  \
    using TkvFixedValueTypeMeta<T>::TkvFixedValueTypeMeta;                  \
    TVarType VariantTypeCode() const override;                              \
    Extra                                                                   \
                                                                            \
   protected:                                                               \
    Variant ToVariant(T Value) const override;                              \
    T FromVariant(const Variant& Value) const override;                     \
    T ReadForm(TStream* Stream) const override;                             \
    void WriteForm(TStream* Stream, T Value) const override;                \
  };                                                                        \
  class Name : public TkvValueType {                                        \
    DECLARE_CLASS_META(Name, TkvValueType, Name##Meta)                      \
  };

KV_FIXED_VALUE_TYPE(TkvSmallintValueType, Smallint, )
KV_FIXED_VALUE_TYPE(TkvIntegerValueType, Integer, )
KV_FIXED_VALUE_TYPE(TkvWordValueType, Word, )
KV_FIXED_VALUE_TYPE(TkvBooleanValueType, bool, void BufferToText(const Byte* Buffer, String& Text) const override;)
KV_FIXED_VALUE_TYPE(TkvCurrencyValueType, Int64, )
KV_FIXED_VALUE_TYPE(TkvDateTimeValueType, double, void BufferToText(const Byte* Buffer, String& Text) const override;)
KV_FIXED_VALUE_TYPE(TkvLargeIntValueType, Int64, )
#undef KV_FIXED_VALUE_TYPE

// Keeps a double but streams the 10-byte extended.
class TkvFloatValueTypeMeta : public TkvValueTypeMeta {
 public:
  using TkvValueTypeMeta::TkvValueTypeMeta;
  int CompareResolved(const void* A, const void* B) const override;
  int ValueSize() const override;
  void BufferToVariant(const Byte* Buffer, Variant& Value) const override;
  void VariantToBuffer(Byte* Buffer, const Variant& Value) const override;
  void StreamReadValue(Byte* Buffer, TStream* Stream) const override;
  void StreamWriteValue(const Byte* Buffer, TStream* Stream) const override;
  TVarType VariantTypeCode() const override;
  bool OrderKey(const Byte* Buffer, std::uint64_t& Key) const override;
};
class TkvFloatValueType : public TkvValueType {
  DECLARE_CLASS_META(TkvFloatValueType, TkvValueType, TkvFloatValueTypeMeta)
};

class TkvFMTBcdValueTypeMeta : public TkvValueTypeMeta {
 public:
  using TkvValueTypeMeta::TkvValueTypeMeta;
  int CompareResolved(const void* A, const void* B) const override;
  int ValueSize() const override;
  void BufferToVariant(const Byte* Buffer, Variant& Value) const override;
  void BufferToText(const Byte* Buffer, String& Text) const override;
  void VariantToBuffer(Byte* Buffer, const Variant& Value) const override;
  TVarType VariantTypeCode() const override;
};
class TkvFMTBcdValueType : public TkvValueType {
  DECLARE_CLASS_META(TkvFMTBcdValueType, TkvValueType, TkvFMTBcdValueTypeMeta)
};

class TkvSQLTimeStampValueTypeMeta : public TkvValueTypeMeta {
 public:
  using TkvValueTypeMeta::TkvValueTypeMeta;
  int CompareResolved(const void* A, const void* B) const override;
  int ValueSize() const override;
  void BufferToVariant(const Byte* Buffer, Variant& Value) const override;
  void VariantToBuffer(Byte* Buffer, const Variant& Value) const override;
  TVarType VariantTypeCode() const override;
};
class TkvSQLTimeStampValueType : public TkvValueType {
  DECLARE_CLASS_META(TkvSQLTimeStampValueType, TkvValueType, TkvSQLTimeStampValueTypeMeta)
};

class TkvVariantValueTypeMeta : public TkvValueTypeMeta {
 public:
  using TkvValueTypeMeta::TkvValueTypeMeta;
  void ReleaseData(Byte* Buffer) const override;
  int ValueSize() const override;
  void BufferToVariant(const Byte* Buffer, Variant& Value) const override;
  void VariantToBuffer(Byte* Buffer, const Variant& Value) const override;
  int CompareResolved(const void* A, const void* B) const override;
  void ResolvedToVariant(const void* Resolved, Variant& Value) const override;
  const void* ResolveData(const Byte* Address) const override;
  bool OwnsData() const override { return true; }
};
class TkvVariantValueType : public TkvValueType {
  DECLARE_CLASS_META(TkvVariantValueType, TkvValueType, TkvVariantValueTypeMeta)
};

// An owned object: storing another object or Null frees the one held.
class TkvObjectValueTypeMeta : public TkvIntegerValueTypeMeta {
 public:
  using TkvIntegerValueTypeMeta::TkvIntegerValueTypeMeta;
  int CompareResolved(const void* A, const void* B) const override;
  void ReleaseData(Byte* Buffer) const override;
  int ValueSize() const override;
  void BufferToVariant(const Byte* Buffer, Variant& Value) const override;
  void BufferToText(const Byte* Buffer, String& Text) const override;
  void VariantToBuffer(Byte* Buffer, const Variant& Value) const override;
  void StreamReadValue(Byte* Buffer, TStream* Stream) const override;
  void StreamWriteValue(const Byte* Buffer, TStream* Stream) const override;
  TVarType VariantTypeCode() const override;
  bool ConvertVariant(Variant& Value) const override;
  bool OrderKey(const Byte*, std::uint64_t&) const override { return false; }
  bool OwnsData() const override { return true; }
};
class TkvObjectValueType : public TkvIntegerValueType {
  DECLARE_CLASS_META(TkvObjectValueType, TkvIntegerValueType, TkvObjectValueTypeMeta)
};

// Registry of the value type classes, looked up by their short names.
class TkvValueTypeClassList : public TObject {
  DECLARE_CLASS(TkvValueTypeClassList, TObject)
 public:
  TkvValueTypeClassList() = default;
  void Register(TkvValueTypeClass AClass);
  void Unregister(TkvValueTypeClass AClass);
  // Exact, case-sensitive match of TypeName, in registration order.
  TkvValueTypeClass ItemByName(const String& Name) const;
  int Count() const { return static_cast<int>(fItems.size()); }
  TkvValueTypeClass Items(int Index) const { return fItems.at(static_cast<size_t>(Index)); }

 private:
  std::vector<TkvValueTypeClass> fItems;
};

TkvValueTypeClassList* GetValueTypeClassList();
// Unit start-up and shutdown: registers the 14 value types in their order /
// unregisters them in reverse and frees the registry.
void kvDataStorageInitialization();
void kvDataStorageFinalization();

// ---------------------------------------------------------------------------
// Value definitions
// ---------------------------------------------------------------------------

class TkvValueDef : public TObject {
  DECLARE_CLASS(TkvValueDef, TObject)
 public:
  TkvValueDef(TkvValueDefs* AOwner, TkvValueTypeClass AValueTypeClass);
  // Leaves the list: the storage narrows every record first.
  ~TkvValueDef() override;

  virtual TObject* LinkedObject() const { return fLinkedObject; }
  virtual bool IsStored() const;
  virtual void AttachObject(TObject* AObject) { fLinkedObject = AObject; }
  virtual void CopySettings(const TkvValueDef* Source);

  TkvValueDefs* Owner() const { return fOwner; }
  TkvValueTypeClass ValueTypeClass() const { return fValueTypeClass; }
  int BufferSize() const { return fBufferSize; }
  int ValueSize() const { return fValueSize; }
  int Offset() const { return fOffset; }
  bool Stored() const { return fStored; }
  void SetStored(bool Value);
  bool TextStored() const { return fTextStored; }
  void SetTextStored(bool Value);
  bool StreamStored() const { return fStreamStored; }
  void SetStreamStored(bool Value) { fStreamStored = Value; }
  // Each record keeps a display-text cell for the column.
  bool IsTextKept() const { return fTextStored && IsStored(); }
  bool IsStringType() const { return fValueTypeClass->IsStringType(); }

  // Access to the column inside one record buffer.
  bool IsNull(const Byte* Record) const;
  Variant GetValue(const Byte* Record) const;
  void SetValue(Byte* Record, const Variant& Value);
  String GetText(const Byte* Record) const;
  void SetText(Byte* Record, const String& Text);
  void SetNull(Byte* Record);
  void Release(Byte* Record);
  // Null (a missing buffer included) before any value.
  int CompareBuffers(const Byte* A, const Byte* B) const;
  int CompareWithNullFlags(bool NullA, bool NullB, const void* ResolvedA, const void* ResolvedB) const;
  const void* Resolved(const Byte* Record) const { return fValueTypeClass->ResolveData(Record + fOffset + 1); }
  const Byte* ValueData(const Byte* Record) const { return Record + fOffset + 1; }

  void StreamWriteValue(const Byte* Record, TStream* Stream) const;
  void StreamReadValue(Byte* Record, TStream* Stream);

 private:
  friend class TkvValueDefs;
  friend class TkvDataStorage;
  Byte* ValueBuffer(Byte* Record) const { return Record + fOffset + 1; }
  const Byte* ValueBuffer(const Byte* Record) const { return Record + fOffset + 1; }
  Byte* TextCell(Byte* Record) const { return Record + fOffset + 1 + fValueSize; }
  const Byte* TextCell(const Byte* Record) const { return Record + fOffset + 1 + fValueSize; }

  int fBufferSize = 0;
  int fValueSize = 0;
  bool fOwnsData = false;
  bool fStored = true;
  TObject* fLinkedObject = nullptr;
  int fOffset = 0;
  bool fStreamStored = true;
  bool fTextStored = false;
  TkvValueDefs* fOwner;
  TkvValueTypeClass fValueTypeClass;
};

// Mirrors a main definition inside the internal records.
class TkvInternalValueDef : public TkvValueDef {
  DECLARE_CLASS(TkvInternalValueDef, TkvValueDef)
 public:
  using TkvValueDef::TkvValueDef;
  TObject* LinkedObject() const override;
  bool IsStored() const override { return true; }
  TkvValueDef* MainDef() const;
};

class TkvValueDefs : public TObject {
  DECLARE_CLASS(TkvValueDefs, TObject)
 public:
  explicit TkvValueDefs(TkvDataStorage* AStorage);
  ~TkvValueDefs() override;

  TkvValueDef* AddValueDef(TkvValueTypeClass AValueTypeClass, bool AStored, TObject* ALinkedObject,
                           bool ATextStored);
  int Count() const { return static_cast<int>(fItems.size()); }
  // Through the streaming order while one is set (main definitions only).
  TkvValueDef* Items(int Index) const;
  int StoredCount() const;
  int RecordSize() const { return fRecordSize; }
  int StartOffset() const { return fStartOffset; }
  TkvDataStorage* Storage() const { return fStorage; }
  bool IsInternal() const { return fInternal; }

  virtual void DefChanged(TkvValueDef* Def, bool ResyncNeeded);
  virtual void LayOutDefs(int AStartOffset);

 protected:
  virtual TkvValueDef* NewDef(TkvValueTypeClass AValueTypeClass);
  const std::vector<TkvValueDef*>& Defs() const { return fItems; }
  bool fInternal = false;

 private:
  friend class TkvValueDef;
  friend class TkvDataStorage;
  void RemoveDef(TkvValueDef* Def);

  TkvDataStorage* fStorage;
  std::vector<TkvValueDef*> fItems;
  int fStartOffset = 1;
  int fRecordSize = 1;
};

class TkvInternalValueDefs : public TkvValueDefs {
  DECLARE_CLASS(TkvInternalValueDefs, TkvValueDefs)
 public:
  explicit TkvInternalValueDefs(TkvDataStorage* AStorage);
  // Searches from the last definition backwards.
  TkvValueDef* FindByLink(const TkvValueDef* MainDef) const;
  void RemoveByLink(const TkvValueDef* MainDef);

 protected:
  TkvValueDef* NewDef(TkvValueTypeClass AValueTypeClass) override;
};

// Supplies the values of one record to TkvDataStorage::LoadFromReader.
class TkvValueDefReader : public TObject {
  DECLARE_CLASS(TkvValueDefReader, TObject)
 public:
  TkvValueDefReader() = default;
  virtual void ReadText(TkvValueDef* Def, String& Text);
  virtual void ReadValue(TkvValueDef* Def, Variant& Value);
  virtual bool IsSkipped(TkvValueDef* Def);
};

// ---------------------------------------------------------------------------
// The storage
// ---------------------------------------------------------------------------

class TkvDataStorage : public TObject {
  DECLARE_CLASS(TkvDataStorage, TObject)
 public:
  TkvDataStorage();
  ~TkvDataStorage() override;

  TkvValueDefs* ValueDefs() const { return fValueDefs; }
  TkvInternalValueDefs* InternalValueDefs() const { return fInternalValueDefs; }

  int AddRecord();
  void InsertRecordAt(int Index);
  void RemoveRecord(int RecordIndex);
  int RecordCount() const { return static_cast<int>(fRecords.size()); }
  void SetRecordCount(int Count);
  int NewInternalRecord();
  void DropInternalRecord(int RecordIndex);
  int InternalRecordCount() const { return static_cast<int>(fInternalRecords.size()); }

  Variant ValueOf(int RecordIndex, TkvValueDef* Def) const;
  void StoreValueOf(int RecordIndex, TkvValueDef* Def, const Variant& Value);
  // The typed road: a native value goes straight into a column of its own
  // type, without a Variant; a column of another type takes it as a Variant.
  void StoreIntegerOf(int RecordIndex, TkvValueDef* Def, Integer Value);
  void StoreFloatOf(int RecordIndex, TkvValueDef* Def, double Value);
  void StoreStringOf(int RecordIndex, TkvValueDef* Def, const String& Value);
  String TextOf(int RecordIndex, TkvValueDef* Def) const;
  void StoreTextOf(int RecordIndex, TkvValueDef* Def, const String& Text);
  int CompareOnDef(int RecordIndexA, int RecordIndexB, TkvValueDef* Def) const;
  int RecordIdOf(int RecordIndex);
  bool HasBuffer(int RecordIndex) const { return Buffer(RecordIndex) != nullptr; }
  // The record's bytes (nil when it holds nothing yet), for reading many values fast.
  const Byte* RecordData(int RecordIndex) const { return Buffer(RecordIndex); }
  // The same for a record 0 .. RecordCount - 1, without a call.
  const Byte* MainRecordData(int RecordIndex) const { return fRecords[static_cast<std::size_t>(RecordIndex)]; }
  // The records from RecordIndex on whose bytes follow each other in memory,
  // one every AStride bytes from AFirst: their number, 0 when the storage
  // knows of no such stretch there. A pass in record order reads them from
  // memory as it lies, without the list of buffers.
  int RecordRun(int RecordIndex, const Byte*& AFirst, std::size_t& AStride) const;
  void LoadFromReader(int RecordIndex, TkvValueDefReader* Reader);
  void ForEachDefOf(int RecordIndex, const std::function<void(TkvValueDef*)>& Proc) const;
  void StreamOutRecord(int RecordIndex, TStream* Stream);
  void StreamInRecord(int RecordIndex, TStream* Stream);
  using TDefCompare = std::function<bool(const TkvValueDef* A, const TkvValueDef* B)>;
  void BeginStreamOrder(const TDefCompare& Less);
  void EndStreamOrder();
  void ClearAll(bool KeepInternal);
  void BeginBulkLoad() {}
  void EndBulkLoad() {}

  bool UseRecordIds() const { return fUseRecordIds; }
  void SetUseRecordIds(bool Value);
  bool StoredDefsOnly() const { return fStoredDefsOnly; }
  void SetStoredDefsOnly(bool Value);
  bool Destroying() const { return fDestroying; }

  const TNotifyEvent& OnInternalRecordsCleared() const { return fOnInternalRecordsCleared; }
  void SetOnInternalRecordsCleared(TNotifyEvent Value) { fOnInternalRecordsCleared = std::move(Value); }

 protected:
  virtual void InitLayout(TkvValueDefs* Defs);
  virtual void DefsChanged(TkvValueDef* Def, bool ResyncNeeded);
  virtual TkvValueDefs* DefsForRecord(int RecordIndex) const;

 private:
  TNotifyEvent fOnInternalRecordsCleared;
  friend class TkvValueDefs;
  friend class TkvValueDef;
  Byte* Buffer(int RecordIndex) const;
  Byte* AllocBuffer(int RecordIndex);
  void FreeBuffer(TkvValueDefs* Defs, Byte*& Buf);
  TkvValueDef* ResolveDef(int RecordIndex, TkvValueDef* Def) const;
  void AssignNewId(int RecordIndex);
  void CheckIdLeft() const;
  void ReleaseAllBuffers();
  void WidenRecords(TkvValueDefs* Defs, int ExtraBytes);
  void NarrowRecords(TkvValueDefs* Defs, TkvValueDef* Def);
  void ChangeLayoutOption(bool& Option, bool Value);
  void ChangeDefLayout(TkvValueDef* Def, const std::function<void()>& Change);
  void ExtendRuns(std::size_t ARecordSize);
  void CutRuns(int RecordIndex);
  void RebuildRuns(std::size_t ARecordSize);

  bool fDestroying = false;
  std::unique_ptr<TkvBufferPool> fPool;
  std::vector<Byte*> fInternalRecords;  // index -1 - i
  TkvInternalValueDefs* fInternalValueDefs = nullptr;
  bool fStoredDefsOnly = false;
  std::vector<Byte*> fRecords;
  // The leading records 0 .. fRunEnd - 1 all have buffers, and each stretch
  // of them from a run's first record to the next run's lies in one piece:
  // record r of the run at Base + (r - First) * fRunStride. Kept as buffers
  // come and go; a storage whose buffers lie scattered stops the table early
  // rather than letting it grow with the records.
  struct TRecordRun {
    int First;
    Byte* Base;
  };
  std::vector<TRecordRun> fRuns;
  int fRunEnd = 0;
  std::size_t fRunStride = 0;
  bool fRunsStopped = false;
  Int64 fIdCounter = 1;  // the next id; past the Integer range none is left
  bool fUseRecordIds = false;
  TkvValueDefs* fValueDefs = nullptr;
  std::vector<TkvValueDef*> fStreamOrder;
  bool fStreamOrderActive = false;
};
