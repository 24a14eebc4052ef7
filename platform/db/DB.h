// The dataset protocol of the platform: TDataSet with its record buffers, states, navigation,
// editing, bookmarks and data events; the field classes with their native data formats;
// field definitions; TDataSource and TDataLink that tie controls to a dataset; TParams for
// SQL parameters. The in-memory dataset and the database layer's queries and tables are
// descendants of TDataSet; data-aware controls reach a dataset only through a data link.
//
// How a descendant plugs in: it decides the layout of its record buffers (AllocRecordBuffer,
// FreeRecordBuffer, GetRecordSize), fills them (GetRecord), keeps a cursor (InternalFirst,
// InternalLast, InternalSetToRecord, InternalGotoBookmark), stores bookmarks and their flags
// inside the buffers, reads and writes field values in the native formats below (GetFieldData,
// SetFieldData) and carries out edits (InternalInitRecord, InternalInsert, InternalPost,
// InternalDelete, InternalAddRecord, InternalCancel). TDataSet runs the buffers, the states, the
// events and the links over these. A descendant that keeps calculated values in the default
// area behind its record (CalcFieldsSize bytes) calls GetCalcFields(Buffer) in GetRecord, and
// skips the records that FilterRecordBuffer(Buffer) rejects while FilterActive().
//
// Native data formats (what TField::GetData/SetData move with NativeFormat true, and what a
// descendant stores byte for byte):
//   ftString, ftFixedChar  Size + 1 bytes: UTF-8 text, zero-terminated (Size counts bytes;
//                          longer values are cut at a character boundary)
//   ftWideString           the buffer is a WideString object (DataSize, (Size + 1) * 2, is what
//                          a descendant reserves to store it as zero-terminated UTF-16)
//   ftSmallint, ftWord     2 bytes, signed / unsigned
//   ftInteger, ftAutoInc   4 bytes, signed
//   ftLargeint             8 bytes, signed
//   ftBoolean              2 bytes (a WordBool): 0 false, any other value true
//   ftFloat, ftCurrency    8-byte double
//   ftBCD, ftFMTBcd        the 34-byte TBcd record
//   ftDate                 4-byte Integer: days since 1 Jan 0001 plus one (TDateTimeRec.Date)
//   ftTime                 4-byte Integer: milliseconds since midnight (TDateTimeRec.Time)
//   ftDateTime             8-byte double: milliseconds since 1 Jan 0001 (TDateTimeRec.DateTime,
//                          day number * 86400000 + milliseconds of the day)
//   ftTimeStamp            the 16-byte TSQLTimeStamp record
//   ftBytes                Size bytes; ftVarBytes a 2-byte length and Size bytes
//   ftVariant              the buffer is a Variant object
//   blob types             no native buffer: values go through CreateBlobStream
// With NativeFormat false, ftDate/ftTime/ftDateTime move a TDateTime double instead; the
// dataset converts through DataConvert.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/FmtBcd.h"
#include "platform/rtl/SqlTimSt.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TFilterExpression;
class TDataSource;
class TDataLink;
class TField;
class TFields;
class TFieldDef;
class TFieldDefs;
class TParam;
class TParams;

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

DECLARE_EXCEPTION(EDatabaseError, Exception)

// Raises EDatabaseError; with a component the message is prefixed "<Name>: " (when it has one).
[[noreturn]] void DatabaseError(const String& Message, const TComponent* Component = nullptr);
[[noreturn]] void DatabaseErrorFmt(const String& Message, std::initializer_list<TVarRec> Args,
                                   const TComponent* Component = nullptr);

// ---------------------------------------------------------------------------
// Enumerations
// ---------------------------------------------------------------------------

// Keep the order: code outside the layer keeps the ordinals.
enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
  ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo,
  ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT,
  ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid,
  ftTimeStamp, ftFMTBcd
};
constexpr int FieldTypeCount = ftFMTBcd + 1;
// "String", "Integer", ...: the platform's type names as messages print them.
String FieldTypeName(TFieldType DataType);

enum TDataSetState {
  dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue, dsOldValue,
  dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};
// Edit and insert state, or the key state: the states in which a record is being written.
inline bool IsEditMode(TDataSetState State) { return State == dsEdit || State == dsInsert || State == dsSetKey; }
// The states in which SetFieldData may write a field.
inline bool IsWriteMode(TDataSetState State) {
  switch (State) {
    case dsEdit: case dsInsert: case dsSetKey: case dsCalcFields: case dsFilter: case dsNewValue:
    case dsInternalCalc:
      return true;
    default:
      return false;
  }
}

enum TDataEvent {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
  deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange, deFocusControl
};

// What a data event carries: the field of deFieldChange/deRecordChange (nullptr = the whole
// record), the field reference of deFocusControl (the link that takes focus sets it to nullptr),
// the buffer distance of deDataSetScroll.
struct TDataEventInfo {
  TField* Field = nullptr;
  TField** FieldRef = nullptr;
  int Value = 0;
  TDataEventInfo(int value = 0) : Value(value) {}             // NOLINT: implicit like the integer
  TDataEventInfo(TField* field) : Field(field) {}             // NOLINT
  TDataEventInfo(TField** fieldRef) : FieldRef(fieldRef) {}   // NOLINT
};

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };
enum TDataAction { daFail, daAbort, daRetry };
enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };
enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };
enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// Locate("A", v, {loCaseInsensitive, loPartialKey}).
enum TResyncModeFlag { rmExact, rmCenter };
constexpr TResyncModeFlag SetHigh(TResyncModeFlag) { return rmCenter; }
using TResyncMode = TSet<TResyncModeFlag>;
enum TLocateOption { loCaseInsensitive, loPartialKey };
constexpr TLocateOption SetHigh(TLocateOption) { return loPartialKey; }
using TLocateOptions = TSet<TLocateOption>;

// One key of the order a data-aware control asks of its dataset.
struct TControlOrderField {
  String FieldName;
  bool Descending = false;
  bool CaseInsensitive = false;  // where the dataset can compare texts without case
};
enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
constexpr TFilterOption SetHigh(TFilterOption) { return foNoPartialCompare; }
using TFilterOptions = TSet<TFilterOption>;

// A record buffer: a block a descendant allocates and lays out as it needs.
using TRecordBuffer = Byte*;
// A bookmark: BookmarkSize bytes; empty = no bookmark.
using TBookmark = TBytes;
// The same bytes carried in a string, for the Bookmark property.
using TBookmarkStr = String;

// The native form of date and time values (see the table at the top).
union TDateTimeRec {
  Integer Date;
  Integer Time;
  double DateTime;
};

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

using TDataSetNotifyEvent = TEvent<void(TDataSet* DataSet)>;
using TDataSetErrorEvent = TEvent<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;
using TFilterRecordEvent = TEvent<void(TDataSet* DataSet, bool& Accept)>;
using TFieldNotifyEvent = TEvent<void(TField* Sender)>;
using TFieldGetTextEvent = TEvent<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = TEvent<void(TField* Sender, const String& Text)>;
using TDataChangeEvent = TEvent<void(TObject* Sender, TField* Field)>;

// ---------------------------------------------------------------------------
// Field definitions
// ---------------------------------------------------------------------------

// Descriptor type of the field classes: a class reference creates a field of its class.
class TFieldMeta : public TComponentMeta {
 public:
  using TComponentMeta::TComponentMeta;
  TField* CreateField(TComponent* AOwner) const;
};
using TFieldClass = const TFieldMeta*;

// The field class the platform creates for a type (nullptr for a type it has none for).
struct TDefaultFieldClasses {
  TFieldClass operator[](TFieldType DataType) const;
};
inline constexpr TDefaultFieldClasses DefaultFieldClasses{};

// What a dataset's cursor offers: name, type, size. FieldNo counts from 1.
class TFieldDef : public TPersistent {
  DECLARE_CLASS(TFieldDef, TPersistent)
 public:
  explicit TFieldDef(TFieldDefs* Owner);
  TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, int Size, bool Required, int FieldNo);

  // A field of DefaultFieldClasses[DataType], named after this definition, in the dataset.
  TField* CreateField(TComponent* Owner) const;
  TFieldClass FieldClass() const { return DefaultFieldClasses[fDataType]; }
  void Assign(const TPersistent* Source) override;

  const String& Name() const { return fName; }
  void SetName(const String& Value) { fName = Value; }
  TFieldType DataType() const { return fDataType; }
  void SetDataType(TFieldType Value) { fDataType = Value; }
  int Size() const { return fSize; }
  void SetSize(int Value) { fSize = Value; }
  // BCD: the digits; a float from the server: 7 for single precision, 0 otherwise.
  int Precision() const { return fPrecision; }
  void SetPrecision(int Value) { fPrecision = Value; }
  // A text from the server: its declared length in characters (Size holds the
  // bytes the value may take on the connection); 0 when not known.
  int CharLength() const { return fCharLength; }
  void SetCharLength(int Value) { fCharLength = Value; }
  bool Required() const { return fRequired; }
  void SetRequired(bool Value) { fRequired = Value; }
  int FieldNo() const { return fFieldNo; }
  void SetFieldNo(int Value) { fFieldNo = Value; }
  bool InternalCalcField() const { return fInternalCalcField; }
  void SetInternalCalcField(bool Value) { fInternalCalcField = Value; }
  TFieldDefs* Collection() const { return fOwner; }
  int Index() const;

 protected:
  TPersistent* GetOwner() const override;

 private:
  TFieldDefs* fOwner;
  String fName;
  TFieldType fDataType = ftUnknown;
  int fSize = 0;
  int fPrecision = 0;
  int fCharLength = 0;
  bool fRequired = false;
  int fFieldNo = 0;
  bool fInternalCalcField = false;
};

class TFieldDefs : public TPersistent {
  DECLARE_CLASS(TFieldDefs, TPersistent)
 public:
  explicit TFieldDefs(TDataSet* DataSet);
  ~TFieldDefs() override;

  // FieldNo is the new definition's position + 1.
  TFieldDef* Add(const String& Name, TFieldType DataType, int Size = 0, bool Required = false);
  TFieldDef* AddFieldDef();
  void Clear();
  void Delete(int Index);
  TFieldDef* Find(const String& Name) const;  // raises SFieldDefNotFound
  int IndexOf(const String& Name) const;       // case-insensitive; -1 when absent
  // Asks the dataset for its definitions unless they are up to date.
  void Update();
  void Assign(const TPersistent* Source) override;

  int Count() const { return static_cast<int>(fItems.size()); }
  TFieldDef* Items(int Index) const;
  TFieldDef* operator[](int Index) const { return Items(Index); }
  bool Updated() const { return fUpdated; }
  void SetUpdated(bool Value) { fUpdated = Value; }
  TDataSet* DataSet() const { return fDataSet; }

 protected:
  TPersistent* GetOwner() const override;

 private:
  TDataSet* fDataSet;
  std::vector<std::unique_ptr<TFieldDef>> fItems;
  bool fUpdated = false;
};

// ---------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------

// The base field: a named column of the dataset's current record. Values are read and written
// through the dataset (GetData/SetData in the native format of DataType); the As* accessors
// convert, raising EConvertError for text that does not convert and EDatabaseError
// (SFieldAccessError) for a conversion the class does not offer.
class TField : public TComponent {
  DECLARE_CLASS_META(TField, TComponent, TFieldMeta)
 public:
  explicit TField(TComponent* AOwner);
  // Closes the dataset first: a dataset never runs with a field missing from its layout.
  ~TField() override;

  // Copies the value of another field (or clears for Null).
  void Assign(const TPersistent* Source) override;
  virtual void Clear();
  // Asks the data links to focus the control showing this field.
  void FocusControl();
  // False when the value is null (nothing copied). Buffer may be nullptr to ask only for null.
  bool GetData(void* Buffer, bool NativeFormat = true) const;
  // nullptr clears the value. ReadOnly tells controls (CanModify); code may
  // write a read-only field of a dataset that takes it. The platform's queries
  // and tables refuse such a write, the in-memory dataset one to a blob field.
  void SetData(const void* Buffer, bool NativeFormat = true);
  // Runs OnValidate with the value about to be stored; reading the field inside the handler
  // gives that new value.
  void Validate(const void* Buffer) {
    if (fOnValidate) RunValidate(Buffer);
  }
  virtual bool IsBlob() const { return false; }

  // Values
  String AsString() const { return GetAsString(); }
  void SetAsString(const String& Value) { SetAsStringValue(Value); }
  Integer AsInteger() const { return GetAsInteger(); }
  void SetAsInteger(Integer Value) { SetAsIntegerValue(Value); }
  Int64 AsLargeInt() const { return GetAsLargeInt(); }
  void SetAsLargeInt(Int64 Value) { SetAsLargeIntValue(Value); }
  double AsFloat() const { return GetAsFloat(); }
  void SetAsFloat(double Value) { SetAsFloatValue(Value); }
  Currency AsCurrency() const { return GetAsCurrency(); }
  void SetAsCurrency(Currency Value) { SetAsCurrencyValue(Value); }
  TDateTime AsDateTime() const { return GetAsDateTime(); }
  void SetAsDateTime(TDateTime Value) { SetAsDateTimeValue(Value); }
  bool AsBoolean() const { return GetAsBoolean(); }
  void SetAsBoolean(bool Value) { SetAsBooleanValue(Value); }
  TBcd AsBCD() const { return GetAsBCD(); }
  void SetAsBCD(const TBcd& Value) { SetAsBCDValue(Value); }
  TSQLTimeStamp AsSQLTimeStamp() const { return GetAsSQLTimeStamp(); }
  void SetAsSQLTimeStamp(const TSQLTimeStamp& Value) { SetAsSQLTimeStampValue(Value); }
  // Null for a null value; Null and Empty clear.
  Variant AsVariant() const { return GetAsVariant(); }
  void SetAsVariant(const Variant& Value);
  Variant Value() const { return GetAsVariant(); }
  void SetValue(const Variant& Value) { SetAsVariant(Value); }
  // The value before the current edit, the record's value in the database, the new value.
  Variant OldValue() const;
  Variant CurValue() const;
  Variant NewValue() const;
  void SetNewValue(const Variant& Value);
  bool IsNull() const;

  // Text for editing (EditFormat) and for display (DisplayFormat), through OnGetText when set.
  String Text() const;
  void SetText(const String& Value);  // through OnSetText when set, else AsString
  String DisplayText() const;

  // Properties
  TDataSet* DataSet() const { return fDataSet; }
  // Moves the field into a dataset's Fields; both datasets must be closed.
  void SetDataSet(TDataSet* Value);
  const String& FieldName() const { return fFieldName; }
  void SetFieldName(const String& Value);
  int FieldNo() const { return fFieldNo; }
  // Position in the dataset's Fields; setting moves the field.
  int Index() const;
  void SetIndex(int Value);
  TFieldType DataType() const { return fDataType; }
  // Bytes of the native value (see the table at the top).
  int DataSize() const { return GetDataSize(); }
  int Size() const { return fSize; }
  void SetSize(int Value);
  // Calculated fields: offset in the dataset's calculated-fields area; data blob fields: the
  // field's index among the dataset's blob fields. Set when the dataset binds its fields.
  int Offset() const { return fOffset; }
  TFieldKind FieldKind() const { return fFieldKind; }
  void SetFieldKind(TFieldKind Value);
  bool Calculated() const { return fFieldKind == fkCalculated; }
  void SetCalculated(bool Value) { SetFieldKind(Value ? fkCalculated : fkData); }
  bool Lookup() const { return fFieldKind == fkLookup; }
  void SetLookup(bool Value) { SetFieldKind(Value ? fkLookup : fkData); }
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool Value);
  bool Required() const { return fRequired; }
  void SetRequired(bool Value);
  bool CanModify() const { return GetCanModify(); }
  // DisplayLabel is the FieldName until it is set.
  String DisplayLabel() const { return fDisplayLabel.empty() ? fFieldName : fDisplayLabel; }
  void SetDisplayLabel(const String& Value);
  String DisplayName() const { return DisplayLabel(); }
  int DisplayWidth() const { return fDisplayWidth > 0 ? fDisplayWidth : GetDefaultWidth(); }
  void SetDisplayWidth(int Value);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment Value);
  const String& EditMask() const { return fEditMask; }
  void SetEditMask(const String& Value) { fEditMask = Value; }
  bool IsIndexField() const { return fIsIndexField; }
  void SetIsIndexField(bool Value) { fIsIndexField = Value; }

  // Lookup definition: the value of LookupResultField in the record of LookupDataSet whose
  // LookupKeyFields equal this dataset's KeyFields ("A;B" for several).
  TDataSet* LookupDataSet() const { return fLookupDataSet; }
  void SetLookupDataSet(TDataSet* Value);
  const String& LookupKeyFields() const { return fLookupKeyFields; }
  void SetLookupKeyFields(const String& Value) { fLookupKeyFields = Value; }
  const String& LookupResultField() const { return fLookupResultField; }
  void SetLookupResultField(const String& Value) { fLookupResultField = Value; }
  const String& KeyFields() const { return fKeyFields; }
  void SetKeyFields(const String& Value) { fKeyFields = Value; }
  bool LookupCache() const { return fLookupCache; }
  void SetLookupCache(bool Value) { fLookupCache = Value; }

  // Events
  const TFieldNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TFieldNotifyEvent Value) { fOnChange = std::move(Value); }
  const TFieldNotifyEvent& OnValidate() const { return fOnValidate; }
  void SetOnValidate(TFieldNotifyEvent Value) { fOnValidate = std::move(Value); }
  const TFieldGetTextEvent& OnGetText() const { return fOnGetText; }
  void SetOnGetText(TFieldGetTextEvent Value) { fOnGetText = std::move(Value); }
  const TFieldSetTextEvent& OnSetText() const { return fOnSetText; }
  void SetOnSetText(TFieldSetTextEvent Value) { fOnSetText = std::move(Value); }

 protected:
  friend class TDataSet;
  friend class TFields;
  friend class TFieldDef;

  virtual String GetAsString() const;
  virtual void SetAsStringValue(const String& Value);
  virtual Integer GetAsInteger() const;
  virtual void SetAsIntegerValue(Integer Value);
  virtual Int64 GetAsLargeInt() const;
  virtual void SetAsLargeIntValue(Int64 Value);
  virtual double GetAsFloat() const;
  virtual void SetAsFloatValue(double Value);
  virtual Currency GetAsCurrency() const;
  virtual void SetAsCurrencyValue(Currency Value);
  virtual TDateTime GetAsDateTime() const;
  virtual void SetAsDateTimeValue(TDateTime Value);
  virtual bool GetAsBoolean() const;
  virtual void SetAsBooleanValue(bool Value);
  virtual TBcd GetAsBCD() const;
  virtual void SetAsBCDValue(const TBcd& Value);
  virtual TSQLTimeStamp GetAsSQLTimeStamp() const;
  virtual void SetAsSQLTimeStampValue(const TSQLTimeStamp& Value);
  virtual Variant GetAsVariant() const;
  virtual void SetVarValue(const Variant& Value);
  // DisplayText selects DisplayFormat over EditFormat.
  virtual void GetText(String& Text, bool DisplayText) const;
  virtual int GetDataSize() const { return 0; }
  virtual int GetDefaultWidth() const { return 10; }
  virtual bool GetCanModify() const;
  // Raises EDatabaseError for a size the class does not take.
  virtual void CheckTypeSize(int Value) const;
  // Called when the dataset binds (true) or unbinds its fields.
  virtual void Bind(bool Binding);
  // Called after a post or cancel: releases what the field kept for the edit.
  virtual void FreeBuffers() {}
  // The field's value changed (OnChange).
  void Change() {
    if (fOnChange) fOnChange(this);
  }
  // Tells the dataset's links (deLayoutChange when the layout is affected, else deDataSetChange).
  void PropertyChanged(bool LayoutAffected);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetDataType(TFieldType Value) { fDataType = Value; }
  void SetFieldNo(int Value) { fFieldNo = Value; }
  void SetOffset(int Value) { fOffset = Value; }
  [[noreturn]] void AccessError(const char* TypeName) const;
  [[noreturn]] void RangeError(double Value, double Min, double Max) const;
  [[noreturn]] void RangeError(const String& Value, const String& Min, const String& Max) const;
  void CheckDataSet() const {
    if (!fDataSet) RaiseDataSetMissing();
  }
  [[noreturn]] void RaiseDataSetMissing() const;
  void RunValidate(const void* Buffer);
  // GetData inside OnValidate: the value about to be stored.
  bool GetValidatingData(void* Buffer, bool NativeFormat) const;

 private:
  void Notify(bool Binding);

  TDataSet* fDataSet = nullptr;
  String fFieldName;
  int fFieldNo = 0;
  int fOffset = 0;
  TFieldType fDataType = ftUnknown;
  int fSize = 0;
  TFieldKind fFieldKind = fkData;
  bool fVisible = true;
  bool fReadOnly = false;
  bool fRequired = false;
  bool fIsIndexField = false;
  bool fLookupCache = false;
  String fDisplayLabel;
  int fDisplayWidth = 0;
  TAlignment fAlignment = taLeftJustify;
  String fEditMask;
  TDataSet* fLookupDataSet = nullptr;
  String fLookupKeyFields;
  String fLookupResultField;
  String fKeyFields;
  mutable bool fValidating = false;
  const void* fValueBuffer = nullptr;
  TFieldNotifyEvent fOnChange;
  TFieldNotifyEvent fOnValidate;
  TFieldGetTextEvent fOnGetText;
  TFieldSetTextEvent fOnSetText;
};

// Text of at most Size bytes (UTF-8, cut at a character boundary).
class TStringField : public TField {
  DECLARE_CLASS(TStringField, TField)
 public:
  explicit TStringField(TComponent* AOwner);
  bool FixedChar() const { return fFixedChar; }
  void SetFixedChar(bool Value);

 protected:
  String GetAsString() const override;
  void SetAsStringValue(const String& Value) override;
  Integer GetAsInteger() const override;
  void SetAsIntegerValue(Integer Value) override;
  Int64 GetAsLargeInt() const override;
  void SetAsLargeIntValue(Int64 Value) override;
  double GetAsFloat() const override;
  void SetAsFloatValue(double Value) override;
  Currency GetAsCurrency() const override;
  void SetAsCurrencyValue(Currency Value) override;
  TDateTime GetAsDateTime() const override;
  void SetAsDateTimeValue(TDateTime Value) override;
  bool GetAsBoolean() const override;
  void SetAsBooleanValue(bool Value) override;
  TBcd GetAsBCD() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override;
  int GetDataSize() const override { return Size() + 1; }
  int GetDefaultWidth() const override { return Size(); }
  void CheckTypeSize(int Value) const override;
  bool GetValue(String& Value) const;

 private:
  bool fFixedChar = false;
};

// UTF-16 text; the native buffer is a WideString object.
class TWideStringField : public TStringField {
  DECLARE_CLASS(TWideStringField, TStringField)
 public:
  explicit TWideStringField(TComponent* AOwner);
  WideString Value16() const;

 protected:
  String GetAsString() const override;
  void SetAsStringValue(const String& Value) override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override;
  int GetDataSize() const override { return (Size() + 1) * 2; }
};

// Common base of the number fields: display and edit formats through FormatFloat.
class TNumericField : public TField {
  DECLARE_CLASS(TNumericField, TField)
 public:
  explicit TNumericField(TComponent* AOwner);
  const String& DisplayFormat() const { return fDisplayFormat; }
  void SetDisplayFormat(const String& Value);
  const String& EditFormat() const { return fEditFormat; }
  void SetEditFormat(const String& Value);

 private:
  String fDisplayFormat;
  String fEditFormat;
};

class TIntegerField : public TNumericField {
  DECLARE_CLASS(TIntegerField, TNumericField)
 public:
  explicit TIntegerField(TComponent* AOwner);
  // Limits checked on write; 0 and 0 mean the type's own range.
  Integer MinValue() const { return fMinValue; }
  void SetMinValue(Integer Value) { fMinValue = Value; }
  Integer MaxValue() const { return fMaxValue; }
  void SetMaxValue(Integer Value) { fMaxValue = Value; }

 protected:
  String GetAsString() const override;
  void SetAsStringValue(const String& Value) override;
  Integer GetAsInteger() const override;
  void SetAsIntegerValue(Integer Value) override;
  Int64 GetAsLargeInt() const override;
  void SetAsLargeIntValue(Int64 Value) override;
  double GetAsFloat() const override;
  void SetAsFloatValue(double Value) override;
  Currency GetAsCurrency() const override;
  void SetAsCurrencyValue(Currency Value) override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override;
  void GetText(String& Text, bool DisplayText) const override;
  int GetDataSize() const override { return 4; }
  int GetDefaultWidth() const override { return 11; }
  // The native value widened; false for null.
  virtual bool GetValue(Int64& Value) const;
  virtual void SetValue64(Int64 Value);
  // The limits of the storage type.
  virtual Int64 TypeMin() const { return -2147483647LL - 1; }
  virtual Int64 TypeMax() const { return 2147483647LL; }

 private:
  // Raises the range error for a value outside MinValue/MaxValue or the type's range.
  void CheckRange(Int64 Value) const;
  Integer fMinValue = 0;
  Integer fMaxValue = 0;
};

class TSmallintField : public TIntegerField {
  DECLARE_CLASS(TSmallintField, TIntegerField)
 public:
  explicit TSmallintField(TComponent* AOwner);

 protected:
  int GetDataSize() const override { return 2; }
  int GetDefaultWidth() const override { return 6; }
  bool GetValue(Int64& Value) const override;
  void SetValue64(Int64 Value) override;
  Int64 TypeMin() const override { return -32768; }
  Int64 TypeMax() const override { return 32767; }
};

class TWordField : public TIntegerField {
  DECLARE_CLASS(TWordField, TIntegerField)
 public:
  explicit TWordField(TComponent* AOwner);

 protected:
  int GetDataSize() const override { return 2; }
  int GetDefaultWidth() const override { return 5; }
  bool GetValue(Int64& Value) const override;
  void SetValue64(Int64 Value) override;
  Int64 TypeMin() const override { return 0; }
  Int64 TypeMax() const override { return 65535; }
};

class TAutoIncField : public TIntegerField {
  DECLARE_CLASS(TAutoIncField, TIntegerField)
 public:
  explicit TAutoIncField(TComponent* AOwner);
};

class TLargeintField : public TIntegerField {
  DECLARE_CLASS(TLargeintField, TIntegerField)
 public:
  explicit TLargeintField(TComponent* AOwner);

 protected:
  Variant GetAsVariant() const override;
  int GetDataSize() const override { return 8; }
  int GetDefaultWidth() const override { return 15; }
  bool GetValue(Int64& Value) const override;
  void SetValue64(Int64 Value) override;
  Int64 TypeMin() const override { return INT64_MIN; }
  Int64 TypeMax() const override { return INT64_MAX; }
};

class TFloatField : public TNumericField {
  DECLARE_CLASS(TFloatField, TNumericField)
 public:
  explicit TFloatField(TComponent* AOwner);
  // Display as money (ffCurrency) when no DisplayFormat is set.
  bool IsCurrency() const { return fCurrency; }
  void SetCurrency(bool Value);
  // Significant digits of the general format (default 15).
  int Precision() const { return fPrecision; }
  void SetPrecision(int Value);
  // Limits checked on write; 0 and 0 mean none.
  double MinValue() const { return fMinValue; }
  void SetMinValue(double Value) { fMinValue = Value; }
  double MaxValue() const { return fMaxValue; }
  void SetMaxValue(double Value) { fMaxValue = Value; }

 protected:
  String GetAsString() const override;
  void SetAsStringValue(const String& Value) override;
  Integer GetAsInteger() const override;
  void SetAsIntegerValue(Integer Value) override;
  Int64 GetAsLargeInt() const override;
  void SetAsLargeIntValue(Int64 Value) override;
  double GetAsFloat() const override;
  void SetAsFloatValue(double Value) override;
  Currency GetAsCurrency() const override;
  void SetAsCurrencyValue(Currency Value) override;
  TBcd GetAsBCD() const override;
  void SetAsBCDValue(const TBcd& Value) override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override;
  void GetText(String& Text, bool DisplayText) const override;
  int GetDataSize() const override { return 8; }

 private:
  bool fCurrency = false;
  int fPrecision = 15;
  double fMinValue = 0;
  double fMaxValue = 0;
};

class TCurrencyField : public TFloatField {
  DECLARE_CLASS(TCurrencyField, TFloatField)
 public:
  explicit TCurrencyField(TComponent* AOwner);
};

// Decimal values in a TBcd; Size is the number of decimal places, Precision the digits.
class TBCDField : public TNumericField {
  DECLARE_CLASS(TBCDField, TNumericField)
 public:
  explicit TBCDField(TComponent* AOwner);
  bool IsCurrency() const { return fCurrency; }
  void SetCurrency(bool Value);
  int Precision() const { return fPrecision; }
  void SetPrecision(int Value);
  // The values the field takes; both zero (the default) is the range of its
  // Precision and Size. A dataset sets what its column's storage holds.
  const TBcd& MinValue() const { return fMinValue; }
  void SetMinValue(const TBcd& Value) { fMinValue = Value; }
  const TBcd& MaxValue() const { return fMaxValue; }
  void SetMaxValue(const TBcd& Value) { fMaxValue = Value; }

 protected:
  String GetAsString() const override;
  void SetAsStringValue(const String& Value) override;
  Integer GetAsInteger() const override;
  void SetAsIntegerValue(Integer Value) override;
  Int64 GetAsLargeInt() const override;
  void SetAsLargeIntValue(Int64 Value) override;
  double GetAsFloat() const override;
  void SetAsFloatValue(double Value) override;
  Currency GetAsCurrency() const override;
  void SetAsCurrencyValue(Currency Value) override;
  TBcd GetAsBCD() const override;
  void SetAsBCDValue(const TBcd& Value) override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override;
  void GetText(String& Text, bool DisplayText) const override;
  int GetDataSize() const override { return static_cast<int>(sizeof(TBcd)); }
  void CheckTypeSize(int Value) const override;

 private:
  bool fCurrency = false;
  int fPrecision = 0;
  TBcd fMinValue, fMaxValue;
};

// The same decimals as TBCDField, read as a Variant of the FMT BCD kind.
class TFMTBCDField : public TBCDField {
  DECLARE_CLASS(TFMTBCDField, TBCDField)
 public:
  explicit TFMTBCDField(TComponent* AOwner);

 protected:
  Variant GetAsVariant() const override;
};

class TBooleanField : public TField {
  DECLARE_CLASS(TBooleanField, TField)
 public:
  explicit TBooleanField(TComponent* AOwner);
  // "True;False": the texts of the two values, also accepted when writing text.
  const String& DisplayValues() const { return fDisplayValues; }
  void SetDisplayValues(const String& Value);

 protected:
  String GetAsString() const override;
  void SetAsStringValue(const String& Value) override;
  bool GetAsBoolean() const override;
  void SetAsBooleanValue(bool Value) override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override;
  int GetDataSize() const override { return 2; }
  int GetDefaultWidth() const override;

 private:
  String fDisplayValues;
  String fTextTrue;
  String fTextFalse;
};

// Texts of times with fractions of a second, to 1/10000 s (what a database
// keeps). A time's text written with the settings' long time format gains the
// fraction when there is one: "13:45:12,3456", "13:45:12,500" (three digits
// for whole milliseconds, four else). The reader takes such a fraction as
// decimal places of the second (",5" is half a second, more than four places
// are cut) and everything else as StrToTime, StrToDate and StrToDateTime do.
String TimeFractionText(TDateTime Value);
bool TryTextToDateTime(TFieldType DataType, std::string_view Text, TDateTime& Value);
TDateTime TextToDateTime(TFieldType DataType, std::string_view Text);

// Date, time and date-time values; DisplayFormat through FormatDateTime; times
// keep fractions of a second in their texts (see TimeFractionText).
class TDateTimeField : public TField {
  DECLARE_CLASS(TDateTimeField, TField)
 public:
  explicit TDateTimeField(TComponent* AOwner);
  const String& DisplayFormat() const { return fDisplayFormat; }
  void SetDisplayFormat(const String& Value);

 protected:
  String GetAsString() const override;
  void SetAsStringValue(const String& Value) override;
  TDateTime GetAsDateTime() const override;
  void SetAsDateTimeValue(TDateTime Value) override;
  double GetAsFloat() const override;
  void SetAsFloatValue(double Value) override;
  TSQLTimeStamp GetAsSQLTimeStamp() const override;
  void SetAsSQLTimeStampValue(const TSQLTimeStamp& Value) override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override;
  void GetText(String& Text, bool DisplayText) const override;
  int GetDataSize() const override { return 8; }
  int GetDefaultWidth() const override { return 18; }

 private:
  String fDisplayFormat;
};

class TDateField : public TDateTimeField {
  DECLARE_CLASS(TDateField, TDateTimeField)
 public:
  explicit TDateField(TComponent* AOwner);

 protected:
  int GetDataSize() const override { return 4; }
  int GetDefaultWidth() const override { return 10; }
};

class TTimeField : public TDateTimeField {
  DECLARE_CLASS(TTimeField, TDateTimeField)
 public:
  explicit TTimeField(TComponent* AOwner);

 protected:
  int GetDataSize() const override { return 4; }
  int GetDefaultWidth() const override { return 8; }
};

// SQL time stamps in their 16-byte record.
class TSQLTimeStampField : public TField {
  DECLARE_CLASS(TSQLTimeStampField, TField)
 public:
  explicit TSQLTimeStampField(TComponent* AOwner);
  const String& DisplayFormat() const { return fDisplayFormat; }
  void SetDisplayFormat(const String& Value);

 protected:
  String GetAsString() const override;
  void SetAsStringValue(const String& Value) override;
  TDateTime GetAsDateTime() const override;
  void SetAsDateTimeValue(TDateTime Value) override;
  TSQLTimeStamp GetAsSQLTimeStamp() const override;
  void SetAsSQLTimeStampValue(const TSQLTimeStamp& Value) override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override;
  void GetText(String& Text, bool DisplayText) const override;
  int GetDataSize() const override { return static_cast<int>(sizeof(TSQLTimeStamp)); }
  int GetDefaultWidth() const override { return 20; }

 private:
  String fDisplayFormat;
};

// Fixed-length bytes; read as a byte-string Variant.
class TBytesField : public TField {
  DECLARE_CLASS(TBytesField, TField)
 public:
  explicit TBytesField(TComponent* AOwner);

 protected:
  String GetAsString() const override;
  void SetAsStringValue(const String& Value) override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override;
  int GetDataSize() const override { return Size(); }
  void CheckTypeSize(int Value) const override;
  virtual TBytes GetBytes() const;
  virtual void SetBytes(const TBytes& Value);
};

// Bytes of varying length up to Size: a 2-byte length, then the bytes.
class TVarBytesField : public TBytesField {
  DECLARE_CLASS(TVarBytesField, TBytesField)
 public:
  explicit TVarBytesField(TComponent* AOwner);

 protected:
  int GetDataSize() const override { return Size() + 2; }
  TBytes GetBytes() const override;
  void SetBytes(const TBytes& Value) override;
};

// A value of any kind; the native buffer is a Variant object.
class TVariantField : public TField {
  DECLARE_CLASS(TVariantField, TField)
 public:
  explicit TVariantField(TComponent* AOwner);

 protected:
  String GetAsString() const override;
  void SetAsStringValue(const String& Value) override;
  Integer GetAsInteger() const override;
  void SetAsIntegerValue(Integer Value) override;
  double GetAsFloat() const override;
  void SetAsFloatValue(double Value) override;
  bool GetAsBoolean() const override;
  void SetAsBooleanValue(bool Value) override;
  TDateTime GetAsDateTime() const override;
  void SetAsDateTimeValue(TDateTime Value) override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override;
  int GetDataSize() const override { return static_cast<int>(sizeof(Variant)); }
};

// Blob values: read and written through the dataset's blob stream. Writing through a stream
// marks the field Modified until the record is posted or cancelled.
class TBlobField : public TField {
  DECLARE_CLASS(TBlobField, TField)
 public:
  explicit TBlobField(TComponent* AOwner);
  bool IsBlob() const override { return true; }
  void Clear() override;
  // Takes another blob field's bytes, a string list's text, or a value of a class registered
  // with RegisterBlobAssignSource.
  void Assign(const TPersistent* Source) override;

  // The dataset's stream over this field's value in the current record (owned by the caller).
  std::unique_ptr<TStream> CreateBlobStream(TBlobStreamMode Mode);
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);
  // The bytes of the value.
  TBytes AsBytes() const;
  void SetAsBytes(const TBytes& Value);
  Int64 BlobSize() const;
  TFieldType BlobType() const { return DataType(); }
  void SetBlobType(TFieldType Value);
  bool Modified() const { return fModified; }
  void SetModified(bool Value) { fModified = Value; }

 protected:
  String GetAsString() const override;
  void SetAsStringValue(const String& Value) override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override;
  void GetText(String& Text, bool DisplayText) const override;
  void FreeBuffers() override;
  void CheckTypeSize(int) const override {}
  int GetDefaultWidth() const override { return 10; }

 private:
  bool fModified = false;
};

// Writes a value of a registered class into a blob stream, so that TBlobField::Assign takes it
// (a picture: the layer that knows both graphics and fields registers the graphic class at its
// start-up). The nearest registered ancestor of the source's class wins.
using TBlobAssignProc = void (*)(const TPersistent* Source, TStream* Stream);
void RegisterBlobAssignSource(TClass SourceClass, TBlobAssignProc Proc);
void UnRegisterBlobAssignSource(TClass SourceClass);

// Text blobs: AsString is the text; DisplayText shows "(Memo)", or "(MEMO)" when there is text.
class TMemoField : public TBlobField {
  DECLARE_CLASS(TMemoField, TBlobField)
 public:
  explicit TMemoField(TComponent* AOwner);

 protected:
  Variant GetAsVariant() const override;
};

class TGraphicField : public TBlobField {
  DECLARE_CLASS(TGraphicField, TBlobField)
 public:
  explicit TGraphicField(TComponent* AOwner);
};

// ---------------------------------------------------------------------------
// Field list
// ---------------------------------------------------------------------------

// The fields of a dataset in their order. Fields are owned by their owner components (the form,
// or the dataset for default fields); the list only refers to them.
class TFields : public TObject {
  DECLARE_CLASS(TFields, TObject)
 public:
  explicit TFields(TDataSet* DataSet);
  ~TFields() override;

  int Count() const { return static_cast<int>(fList.size()); }
  // Raises SFieldIndexError. Inline, for every walk over the fields asks for each of them.
  TField* Fields(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseIndexError();
    return fList[static_cast<size_t>(Index)];
  }
  TField* operator[](int Index) const { return Fields(Index); }
  TField* FindField(const String& FieldName) const;  // case-insensitive; nullptr when absent
  TField* FieldByName(const String& FieldName) const;  // raises SFieldNotFound
  TField* FieldByNumber(int FieldNo) const;
  int IndexOf(const TField* Field) const;
  void GetFieldNames(TStrings* List) const;
  TDataSet* DataSet() const { return fDataSet; }

 protected:
  friend class TField;
  friend class TDataSet;
  void Add(TField* Field);
  void Remove(TField* Field);
  void Clear();
  void SetFieldIndex(TField* Field, int Value);
  virtual void Changed();

 private:
  [[noreturn]] void RaiseIndexError() const;

  TDataSet* fDataSet;
  std::vector<TField*> fList;
};

// ---------------------------------------------------------------------------
// TDataSet
// ---------------------------------------------------------------------------

// A descendant's destructor calls Destroying() and Close() first: only the descendant's own
// buffer and cursor code can free what it allocated.
class TDataSet : public TComponent {
  DECLARE_CLASS(TDataSet, TComponent)
 public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // Opening and closing
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  bool Active() const { return fState != dsInactive && fState != dsOpening; }
  virtual void SetActive(bool Value);
  TDataSetState State() const { return fState; }
  void CheckActive() const {  // raises SDataSetClosed
    if (fState == dsInactive) RaiseClosed();
  }
  void CheckInactive();        // raises SDataSetOpen (closes instead while csUpdating)

  // Navigation
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves Distance records (negative = back); answers the distance moved.
  int MoveBy(int Distance);
  bool Bof() const { return fBOF; }
  bool Eof() const { return fEOF; }
  bool IsEmpty() const { return fBOF && fEOF; }
  // 1-based; -1 when the descendant cannot tell.
  int RecNo() const { return const_cast<TDataSet*>(this)->GetRecNo(); }
  void SetRecNo(int Value) { SetRecNoValue(Value); }
  int RecordCount() const { return const_cast<TDataSet*>(this)->GetRecordCount(); }
  virtual bool IsSequenced() const { return true; }
  // Above 0 the dataset is in dsBlockRead: a fast walk that tells no control; 0 goes back to dsBrowse.
  int BlockReadSize() const { return fBlockReadSize; }
  virtual void SetBlockReadSize(int Value);

  // Editing
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Re-reads the records from the descendant, keeping the position.
  void Refresh();
  // Refills the buffers around the current record (rmExact: it must still exist; rmCenter:
  // put it in the middle of the buffers).
  void Resync(TResyncMode Mode);
  // Posts (when modified) or cancels a pending edit.
  void CheckBrowseMode() {
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (IsEditMode(fState)) EndPendingEdit();
  }
  // Lets the links write their pending control values into the record (deUpdateRecord).
  void UpdateRecord() {
    if (!IsEditMode(fState)) RaiseNotEditing();
    DataEvent(deUpdateRecord);
  }
  // Assigns Values to the fields in order (Null clears); the dataset must be in an edit state.
  void SetFields(const std::vector<Variant>& Values);
  // Insert/append a new record with these values and post it in one step.
  void InsertRecord(const std::vector<Variant>& Values);
  void AppendRecord(const std::vector<Variant>& Values);
  bool CanModify() const { return const_cast<TDataSet*>(this)->GetCanModify(); }
  bool Modified() const { return fModified; }
  void ClearFields();

  // Searching. Locate makes the first record whose KeyFields ("A;B") match KeyValues (a
  // Variant array for several fields) current and answers true; otherwise the position stays.
  // Lookup answers the ResultFields of that record without moving (an array for "X;Y"), or
  // Null. Both walk the records through the cursor with controls disabled.
  virtual bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  virtual Variant Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields);

  // Bookmarks
  TBookmark GetBookmark();
  void GotoBookmark(const TBookmark& Bookmark);
  void FreeBookmark(TBookmark& Bookmark) { Bookmark.clear(); }
  virtual bool BookmarkValid(const TBookmark& Bookmark);
  // -1, 0 or 1; an empty bookmark sorts after every other one.
  virtual int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2);
  TBookmarkStr Bookmark();
  void SetBookmark(const TBookmarkStr& Value);
  bool BookmarkAvailable();

  // Controls. Counted; the last EnableControls sends deDataSetChange when an event was held back
  // (deLayoutChange when the layout changed meanwhile).
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return fDisableCount != 0; }
  // True while EnableControls sends the event it held back: what changed
  // meanwhile may be any record, not only the current one.
  bool SendingHeldEvent() const { return fSendingHeldEvent; }

  // Fields
  TFields* Fields() const { return fFields.get(); }
  TFieldDefs* FieldDefs() const { return fFieldDefs.get(); }
  int FieldCount() const { return fFields->Count(); }
  TField* FindField(const String& FieldName) const { return fFields->FindField(FieldName); }
  TField* FieldByName(const String& FieldName) const { return fFields->FieldByName(FieldName); }
  // The fields named in "A;B" in that order; raises SFieldNotFound for an unknown name.
  std::vector<TField*> GetFieldList(const String& FieldNames) const;
  void GetFieldNames(TStrings* List) const { fFields->GetFieldNames(List); }
  // A field's value, or a Variant array for "A;B".
  Variant FieldValues(const String& FieldName) const;
  void SetFieldValues(const String& FieldName, const Variant& Value);
  // True when the fields were created from FieldDefs at open (and are freed at close).
  bool DefaultFields() const { return fDefaultFields; }
  // Creates the fields of the field definitions, owned by the dataset.
  void CreateFields();
  void DestroyFields();
  bool AutoCalcFields() const { return fAutoCalcFields; }
  void SetAutoCalcFields(bool Value) { fAutoCalcFields = Value; }

  // Filtering: OnFilterRecord decides while Filtered is set; Filter is the text a descendant
  // evaluates (DBFilter.h).
  bool Filtered() const { return fFiltered; }
  virtual void SetFiltered(bool Value);
  const String& Filter() const { return fFilterText; }
  virtual void SetFilterText(const String& Value);
  TFilterOptions FilterOptions() const { return fFilterOptions; }
  virtual void SetFilterOptions(TFilterOptions Value);
  const TFilterRecordEvent& OnFilterRecord() const { return fOnFilterRecord; }
  virtual void SetOnFilterRecord(const TFilterRecordEvent& Value);

  // The order and filter that a data-aware control asks of the dataset (a grid
  // that shows a window of the records sorts and filters through them), kept
  // apart from the dataset's own Filter and order.
  // Orders the records by the fields, the first the main key, keeping the
  // current record where the descendant can; answers how many of the leading
  // keys were applied (the base applies none). An empty list goes back to the
  // dataset's own order.
  virtual int SetControlOrder(const std::vector<TControlOrderField>& Fields);
  // An expression of the filter language (DBFilter.h) that every record must
  // pass as well, where descendants filter (FilterActive); empty for none.
  // A malformed text raises EDatabaseError and keeps the previous one; the
  // dataset then moves to its first record.
  virtual void SetControlFilter(const String& Expression, TFilterOptions Options = {});
  const String& ControlFilter() const { return fControlFilterText; }

  // Blobs: a stream over Field's value in the current record (nullptr when the descendant has none).
  virtual std::unique_ptr<TStream> CreateBlobStream(TField* Field, TBlobStreamMode Mode);

  // Field values through the record buffers (see the native formats above). A descendant
  // overriding one overload brings the others back with `using TDataSet::GetFieldData;`.
  virtual bool GetFieldData(TField* Field, void* Buffer);
  virtual bool GetFieldData(TField* Field, void* Buffer, bool NativeFormat);
  virtual void SetFieldData(TField* Field, const void* Buffer);
  virtual void SetFieldData(TField* Field, const void* Buffer, bool NativeFormat);
  // Copies the active record's buffer (GetRecordSize bytes); false without one.
  virtual bool GetCurrentRecord(TRecordBuffer Buffer);
  // The value of Field as the state shows it. Outside an edit dsOldValue and dsCurValue give the
  // record's value; during one, a descendant that keeps the stored record answers from it.
  virtual Variant GetStateFieldValue(TDataSetState State, TField* Field);
  virtual void SetStateFieldValue(TDataSetState State, TField* Field, const Variant& Value);

  // Data sources linked to this dataset; sends an event to all of them and their links.
  // An event that no source hears and that changes nothing in the dataset itself
  // (all but a field's change and a property's) costs nothing more than the test.
  void DataEvent(TDataEvent Event, TDataEventInfo Info = {}) {
    if (fDataSources.empty() && fDisableCount == 0) {
      if (Event != deFieldChange && Event != dePropertyChange) return;
      // A field's change heard by no control: the record is modified, calculated
      // fields follow, and the field tells its own handler.
      if (Event == deFieldChange && Info.Field && !(fAutoCalcFields && fCalcFieldsSize > 0 && HasCalculations())) {
        const TFieldKind kind = Info.Field->FieldKind();
        if (kind == fkData || kind == fkInternalCalc) fModified = true;
        Info.Field->Change();
        return;
      }
    }
    SendDataEvent(Event, Info);
  }
  bool IsLinkedTo(const TDataSource* DataSource) const;
  // Whether any data source (and so any control) is linked to this dataset.
  bool HasDataSources() const { return !fDataSources.empty(); }

  // Events
  const TDataSetNotifyEvent& BeforeOpen() const { return fBeforeOpen; }
  void SetBeforeOpen(TDataSetNotifyEvent Value) { fBeforeOpen = std::move(Value); }
  const TDataSetNotifyEvent& AfterOpen() const { return fAfterOpen; }
  void SetAfterOpen(TDataSetNotifyEvent Value) { fAfterOpen = std::move(Value); }
  const TDataSetNotifyEvent& BeforeClose() const { return fBeforeClose; }
  void SetBeforeClose(TDataSetNotifyEvent Value) { fBeforeClose = std::move(Value); }
  const TDataSetNotifyEvent& AfterClose() const { return fAfterClose; }
  void SetAfterClose(TDataSetNotifyEvent Value) { fAfterClose = std::move(Value); }
  const TDataSetNotifyEvent& BeforeInsert() const { return fBeforeInsert; }
  void SetBeforeInsert(TDataSetNotifyEvent Value) { fBeforeInsert = std::move(Value); }
  const TDataSetNotifyEvent& AfterInsert() const { return fAfterInsert; }
  void SetAfterInsert(TDataSetNotifyEvent Value) { fAfterInsert = std::move(Value); }
  const TDataSetNotifyEvent& BeforeEdit() const { return fBeforeEdit; }
  void SetBeforeEdit(TDataSetNotifyEvent Value) { fBeforeEdit = std::move(Value); }
  const TDataSetNotifyEvent& AfterEdit() const { return fAfterEdit; }
  void SetAfterEdit(TDataSetNotifyEvent Value) { fAfterEdit = std::move(Value); }
  const TDataSetNotifyEvent& BeforePost() const { return fBeforePost; }
  void SetBeforePost(TDataSetNotifyEvent Value) { fBeforePost = std::move(Value); }
  const TDataSetNotifyEvent& AfterPost() const { return fAfterPost; }
  void SetAfterPost(TDataSetNotifyEvent Value) { fAfterPost = std::move(Value); }
  const TDataSetNotifyEvent& BeforeCancel() const { return fBeforeCancel; }
  void SetBeforeCancel(TDataSetNotifyEvent Value) { fBeforeCancel = std::move(Value); }
  const TDataSetNotifyEvent& AfterCancel() const { return fAfterCancel; }
  void SetAfterCancel(TDataSetNotifyEvent Value) { fAfterCancel = std::move(Value); }
  const TDataSetNotifyEvent& BeforeDelete() const { return fBeforeDelete; }
  void SetBeforeDelete(TDataSetNotifyEvent Value) { fBeforeDelete = std::move(Value); }
  const TDataSetNotifyEvent& AfterDelete() const { return fAfterDelete; }
  void SetAfterDelete(TDataSetNotifyEvent Value) { fAfterDelete = std::move(Value); }
  const TDataSetNotifyEvent& BeforeScroll() const { return fBeforeScroll; }
  void SetBeforeScroll(TDataSetNotifyEvent Value) { fBeforeScroll = std::move(Value); }
  const TDataSetNotifyEvent& AfterScroll() const { return fAfterScroll; }
  void SetAfterScroll(TDataSetNotifyEvent Value) { fAfterScroll = std::move(Value); }
  const TDataSetNotifyEvent& OnNewRecord() const { return fOnNewRecord; }
  void SetOnNewRecord(TDataSetNotifyEvent Value) { fOnNewRecord = std::move(Value); }
  const TDataSetNotifyEvent& OnCalcFields() const { return fOnCalcFields; }
  void SetOnCalcFields(TDataSetNotifyEvent Value) { fOnCalcFields = std::move(Value); }
  const TDataSetErrorEvent& OnPostError() const { return fOnPostError; }
  void SetOnPostError(TDataSetErrorEvent Value) { fOnPostError = std::move(Value); }
  const TDataSetErrorEvent& OnDeleteError() const { return fOnDeleteError; }
  void SetOnDeleteError(TDataSetErrorEvent Value) { fOnDeleteError = std::move(Value); }
  const TDataSetErrorEvent& OnEditError() const { return fOnEditError; }
  void SetOnEditError(TDataSetErrorEvent Value) { fOnEditError = std::move(Value); }

 protected:
  friend class TField;
  friend class TFields;
  friend class TFieldDefs;
  friend class TDataSource;
  friend class TDataLink;
  friend class TBlobField;

  // --- Record buffers -----------------------------------------------------
  // The default allocates GetRecordSize() + CalcFieldsSize() zero bytes.
  virtual TRecordBuffer AllocRecordBuffer();
  virtual void FreeRecordBuffer(TRecordBuffer& Buffer);
  virtual int GetRecordSize() { return 0; }
  // Buffers(0 .. BufferCount() - 1) hold the records around the current one; Buffers(BufferCount())
  // is the spare buffer GetRecord fills before it is moved into place (TempBuffer).
  TRecordBuffer Buffers(int Index) const { return fBuffers[static_cast<size_t>(Index)]; }
  int BufferCount() const { return fBufferCount; }
  // Buffers in use (0 .. BufferCount); the records a link can show.
  int BufferedRecordCount() const { return fRecordCount; }
  // Index of the current record's buffer. A link sets it temporarily to read another row.
  int ActiveRecord() const { return fActiveRecord; }
  TRecordBuffer ActiveBuffer() const { return fBuffers.empty() ? nullptr : fBuffers[static_cast<size_t>(fActiveRecord)]; }
  TRecordBuffer CalcBuffer() const { return fCalcBuffer; }
  TRecordBuffer TempBuffer() const { return fBuffers.empty() ? nullptr : fBuffers[static_cast<size_t>(fBufferCount)]; }
  // The buffer the fields read and write in the current state: the active buffer (none when
  // browsing an empty dataset), the calc buffer in dsCalcFields/dsInternalCalc, the filter
  // buffer in dsFilter, none otherwise. Every read and write of a field asks it (nothing
  // overrides it).
  TRecordBuffer GetActiveRecordBuffer() {
    switch (fState) {
      case dsBrowse:
      case dsBlockRead:
        return IsEmpty() ? nullptr : ActiveBuffer();
      case dsEdit:
      case dsInsert:
        return ActiveBuffer();
      case dsCalcFields:
      case dsInternalCalc:
        return fCalcBuffer;
      case dsFilter:
        return fFilterBuffer;
      default:
        return nullptr;
    }
  }
  // The bytes after GetRecordSize() where the default layout keeps calculated values: one
  // null flag byte and DataSize bytes per calculated or lookup field, at Field->Offset(). A
  // field whose native value is an object (ftWideString, ftVariant) has a pointer there
  // instead, to a copy of the value that the buffer owns: a zeroed area holds no values and
  // no objects, and the area is never copied bytewise.
  int CalcFieldsSize() const { return fCalcFieldsSize; }
  // Read and write a calculated field in that area (Area = buffer + GetRecordSize()). The
  // object kinds are copied by assignment; writing nullptr frees the field's object.
  static bool GetCalcFieldValue(const Byte* Area, TField* Field, void* Buffer);
  static void SetCalcFieldValue(Byte* Area, TField* Field, const void* Buffer);
  // Empties every value of that area and frees its objects. A descendant that keeps its
  // calculated values there calls it in ClearCalcFields and before it frees a buffer (the
  // default FreeRecordBuffer does); the area must have been laid out by the current binding.
  void ClearCalcArea(Byte* Area) noexcept;

  // --- Cursor ---------------------------------------------------------------
  virtual TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck);
  virtual void InternalOpen() {}
  virtual void InternalClose() {}
  virtual bool IsCursorOpen() const { return false; }
  virtual void InternalInitFieldDefs() {}
  virtual void InternalFirst() {}
  virtual void InternalLast() {}
  virtual void InternalSetToRecord(TRecordBuffer Buffer) { (void)Buffer; }
  virtual void InternalGotoBookmark(const void* Bookmark) { (void)Bookmark; }
  virtual void InternalRefresh() {}
  // Called while an error is being handled that cannot be raised further (a blob stream
  // reporting its change from its destructor): hands it to the application's exception
  // handler when there is an application object.
  virtual void InternalHandleException();
  virtual int GetRecordCount() { return -1; }
  virtual int GetRecNo() { return -1; }
  virtual void SetRecNoValue(int Value) { (void)Value; }
  // Opening in steps: OpenCursor(true) only reads the field definitions.
  virtual void OpenCursor(bool InfoQuery = false);
  virtual void CloseCursor();
  void OpenCursorComplete();
  void DoInternalOpen();
  // Field definitions from the cursor, opening it briefly when it is closed.
  virtual void InitFieldDefs();
  // Binds (or unbinds) the fields to their definitions: FieldNo, calculated offsets, blob
  // indexes, CalcFieldsSize.
  virtual void BindFields(bool Binding);
  int BlobFieldCount() const { return fBlobFieldCount; }

  // --- Editing --------------------------------------------------------------
  virtual void InternalInitRecord(TRecordBuffer Buffer) { (void)Buffer; }
  virtual void InternalInsert() {}
  virtual void InternalEdit() {}
  // The default checks the required fields; descendants call it before storing.
  virtual void InternalPost();
  virtual void InternalCancel() {}
  virtual void InternalDelete() {}
  virtual void InternalAddRecord(TRecordBuffer Buffer, bool Append);
  virtual bool GetCanModify() { return true; }
  void CheckCanModify() {
    if (!CanModify()) RaiseReadOnly();
  }
  // Raises SFieldRequired for the first required data field without a value.
  void CheckRequiredFields();
  // Initialises a new record: InternalInitRecord, ClearCalcFields, flag bfInserted.
  virtual void InitRecord(TRecordBuffer Buffer);
  virtual void ClearCalcFields(TRecordBuffer Buffer);
  // Runs the calculation pass over Buffer in dsCalcFields (lookups, then OnCalcFields).
  void GetCalcFields(TRecordBuffer Buffer) {
    if (fCalcFieldsSize > 0 && HasCalculations()) RunCalcFields(Buffer);
  }
  virtual void CalculateFields(TRecordBuffer Buffer);
  // Called by the platform after a post or cancel for a blob field written through a stream.
  virtual void CloseBlob(TField* Field) { (void)Field; }
  void SetModified(bool Value) { fModified = Value; }
  void SetState(TDataSetState Value);
  // Switches to a state for reading values of another buffer; RestoreState goes back.
  TDataSetState SetTempState(TDataSetState Value);
  void RestoreState(TDataSetState Value);
  // Runs an edit operation; an EDatabaseError goes to ErrorEvent, which may retry or abort.
  void CheckOperation(const std::function<void()>& Operation, const TDataSetErrorEvent& ErrorEvent);
  // After a post, while the dataset shows one record (a buffer count of one) and
  // has no calculated fields: true when the active buffer already holds the
  // posted record as GetRecord(gmCurrent) would give it (values, bookmark and
  // the flag bfCurrent), so that it need not be read again. By default false.
  virtual bool PostedRecordInBuffer(TRecordBuffer Buffer);
  // Whether a calculation pass (GetCalcFields) has anything to do: when
  // calculated or lookup fields exist; for a dataset that keeps their values
  // with its records (SetCalcValuesStored), when an OnCalcFields handler is there.
  bool HasCalculations() const { return fCalcFieldsSize > 0 && (!fCalcValuesStored || fOnCalcFields); }
  void SetCalcValuesStored(bool Value) { fCalcValuesStored = Value; }
  // The same for an operation of this dataset: without a handler it runs once, as
  // CheckOperation runs it, with no function object made for it.
  void CheckOperation(void (TDataSet::*Operation)(), const TDataSetErrorEvent& ErrorEvent) {
    if (ErrorEvent) {
      CheckOperation([this, Operation] { (this->*Operation)(); }, ErrorEvent);
      return;
    }
    UpdateCursorPos();
    (this->*Operation)();
  }
  // Converts between native and TDateTime forms (ToNative: TDateTime -> native).
  virtual void DataConvert(TField* Field, const void* Source, void* Dest, bool ToNative);
  static TDateTime NativeToDateTime(TFieldType DataType, const void* Source);
  static void DateTimeToNative(TFieldType DataType, TDateTime Value, void* Dest);

  // --- Bookmarks ------------------------------------------------------------
  // Bytes of a bookmark; a descendant sets it in InternalOpen (0 = no bookmarks).
  int BookmarkSize() const { return fBookmarkSize; }
  void SetBookmarkSize(int Value) { fBookmarkSize = Value; }
  virtual void GetBookmarkData(TRecordBuffer Buffer, void* Data) { (void)Buffer; (void)Data; }
  virtual void SetBookmarkData(TRecordBuffer Buffer, const void* Data) { (void)Buffer; (void)Data; }
  virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) { (void)Buffer; return bfCurrent; }
  virtual void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) { (void)Buffer; (void)Value; }

  // --- Buffer management ----------------------------------------------------
  void ClearBuffers();
  void ActivateBuffers();
  // Brings the cursor onto the active record when it is elsewhere.
  void UpdateCursorPos() {
    if (fRecordCount > 0 && fCurrentRecord != fActiveRecord) SetCurrentRecord(fActiveRecord);
  }
  // Forgets where the cursor is (the next UpdateCursorPos repositions it).
  void CursorPosChanged() { fCurrentRecord = -1; }
  void SetCurrentRecord(int Index);
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();
  void MoveBuffer(int CurIndex, int NewIndex);
  void UpdateBufferCount();
  virtual void SetBufferCount(int Value);

  // --- Events ---------------------------------------------------------------
  virtual void DoBeforeOpen() { if (fBeforeOpen) fBeforeOpen(this); }
  virtual void DoAfterOpen() { if (fAfterOpen) fAfterOpen(this); }
  virtual void DoBeforeClose() { if (fBeforeClose) fBeforeClose(this); }
  virtual void DoAfterClose() { if (fAfterClose) fAfterClose(this); }
  virtual void DoBeforeInsert() { if (fBeforeInsert) fBeforeInsert(this); }
  virtual void DoAfterInsert() { if (fAfterInsert) fAfterInsert(this); }
  virtual void DoBeforeEdit() { if (fBeforeEdit) fBeforeEdit(this); }
  virtual void DoAfterEdit() { if (fAfterEdit) fAfterEdit(this); }
  virtual void DoBeforePost() { if (fBeforePost) fBeforePost(this); }
  virtual void DoAfterPost() { if (fAfterPost) fAfterPost(this); }
  virtual void DoBeforeCancel() { if (fBeforeCancel) fBeforeCancel(this); }
  virtual void DoAfterCancel() { if (fAfterCancel) fAfterCancel(this); }
  virtual void DoBeforeDelete() { if (fBeforeDelete) fBeforeDelete(this); }
  virtual void DoAfterDelete() { if (fAfterDelete) fAfterDelete(this); }
  virtual void DoBeforeScroll() { if (fBeforeScroll) fBeforeScroll(this); }
  virtual void DoAfterScroll() { if (fAfterScroll) fAfterScroll(this); }
  virtual void DoOnNewRecord() { if (fOnNewRecord) fOnNewRecord(this); }
  virtual void DoOnCalcFields() { if (fOnCalcFields) fOnCalcFields(this); }
  // Tests the record in Buffer (state dsFilter) with the control filter, then,
  // while Filtered, with OnFilterRecord; true when it is accepted.
  bool FilterRecordBuffer(TRecordBuffer Buffer);
  bool FilterActive() const {
    return (fFiltered && static_cast<bool>(fOnFilterRecord)) || static_cast<bool>(fControlFilter);
  }

  void Loaded() override;

 private:
  void SendDataEvent(TDataEvent Event, const TDataEventInfo& Info);
  void CountRequiredFields();
  [[noreturn]] void RaiseClosed() const;
  [[noreturn]] void RaiseNotEditing() const;
  [[noreturn]] void RaiseReadOnly() const;
  // CheckBrowseMode in an edit state.
  void EndPendingEdit();
  void RunCalcFields(TRecordBuffer Buffer);
  void SetBufListSize(int Value);
  // Leaves a failed open closed, whatever step failed.
  void AbandonOpen() noexcept;
  void BeginInsertAppend();
  void EndInsertAppend();
  void AddRecordWithValues(const std::vector<Variant>& Values, bool Append);
  void FreeFieldBuffers() {
    if (fFieldBuffers) FreeBlobFieldBuffers();
  }
  void FreeBlobFieldBuffers();
  void AddDataSource(TDataSource* DataSource);
  void RemoveDataSource(TDataSource* DataSource);
  bool RecordMatches(const std::vector<TField*>& Fields, const Variant& KeyValues, TLocateOptions Options);
  // Walks from the first record to the first that matches; false leaves the cursor elsewhere.
  bool LocateRecord(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  // EnableControls; false tells the controls that only the cursor moved.
  void EnableControlsAfter(bool RecordsMayHaveChanged);

  TDataSetState fState = dsInactive;
  TDataSetState fDisableState = dsInactive;
  std::unique_ptr<TFields> fFields;
  std::unique_ptr<TFieldDefs> fFieldDefs;
  std::vector<TDataSource*> fDataSources;
  std::vector<TRecordBuffer> fBuffers;
  int fBufferCount = 0;
  int fRecordCount = 0;
  int fActiveRecord = 0;
  int fCurrentRecord = -1;
  TRecordBuffer fCalcBuffer = nullptr;
  TRecordBuffer fFilterBuffer = nullptr;
  int fCalcFieldsSize = 0;
  // Offsets (in the calculated area) of the fields whose slot points to an object, with their type.
  std::vector<std::pair<int, TFieldType>> fCalcObjectSlots;
  int fBlobFieldCount = 0;
  bool fFieldBuffers = false;  // a bound field keeps buffers of its own (a blob field)
  bool fCalcValuesStored = false;
  int fRequiredFields = 0;  // fields with Required set (CheckRequiredFields looks only when some are)
  int fBookmarkSize = 0;
  int fBlockReadSize = 0;
  int fDisableCount = 0;
  int fEnableEvent = -1;  // the event EnableControls sends, -1 = none held back
  bool fSendingHeldEvent = false;
  bool fBOF = true;
  bool fEOF = true;
  bool fModified = false;
  bool fDefaultFields = false;
  bool fAutoCalcFields = true;
  bool fInternalOpenComplete = false;
  bool fFieldsBound = false;
  bool fStreamedActive = false;
  bool fFiltered = false;
  String fFilterText;
  TFilterOptions fFilterOptions;
  TFilterRecordEvent fOnFilterRecord;
  std::unique_ptr<TFilterExpression> fControlFilter;
  String fControlFilterText;
  TDataSetNotifyEvent fBeforeOpen, fAfterOpen, fBeforeClose, fAfterClose, fBeforeInsert, fAfterInsert,
      fBeforeEdit, fAfterEdit, fBeforePost, fAfterPost, fBeforeCancel, fAfterCancel, fBeforeDelete,
      fAfterDelete, fBeforeScroll, fAfterScroll, fOnNewRecord, fOnCalcFields;
  TDataSetErrorEvent fOnPostError, fOnDeleteError, fOnEditError;
};

// A field's value is read and written through its dataset.
inline bool TField::GetData(void* Buffer, bool NativeFormat) const {
  CheckDataSet();
  if (fValidating) return GetValidatingData(Buffer, NativeFormat);
  return fDataSet->GetFieldData(const_cast<TField*>(this), Buffer, NativeFormat);
}

inline void TField::SetData(const void* Buffer, bool NativeFormat) {
  CheckDataSet();
  fDataSet->SetFieldData(this, Buffer, NativeFormat);
}

// Keeps a dataset's controls disabled while it lives: they follow it once,
// when it ends, however the scope is left.
class TDisabledControls {
 public:
  explicit TDisabledControls(TDataSet* DataSet) : fDataSet(DataSet) { fDataSet->DisableControls(); }
  ~TDisabledControls() { fDataSet->EnableControls(); }
  TDisabledControls(const TDisabledControls&) = delete;
  TDisabledControls& operator=(const TDisabledControls&) = delete;

 private:
  TDataSet* fDataSet;
};

// ---------------------------------------------------------------------------
// TDataSource and TDataLink
// ---------------------------------------------------------------------------

// The hub between one dataset and the data links of the controls that show it.
class TDataSource : public TComponent {
  DECLARE_CLASS(TDataSource, TComponent)
 public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;

  // Puts the dataset into edit state when AutoEdit is set and it is browsing.
  void Edit();
  // True when this source feeds DataSet, directly or through a master link.
  bool IsLinkedTo(const TDataSet* DataSet) const;

  TDataSet* DataSet() const { return fDataSet; }
  void SetDataSet(TDataSet* Value);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);
  bool AutoEdit() const { return fAutoEdit; }
  void SetAutoEdit(bool Value) { fAutoEdit = Value; }
  // The dataset's state; dsInactive while disabled or without a dataset.
  TDataSetState State() const { return fState; }
  int DataLinkCount() const { return static_cast<int>(fDataLinks.size()); }

  const TNotifyEvent& OnStateChange() const { return fOnStateChange; }
  void SetOnStateChange(TNotifyEvent Value) { fOnStateChange = std::move(Value); }
  const TDataChangeEvent& OnDataChange() const { return fOnDataChange; }
  void SetOnDataChange(TDataChangeEvent Value) { fOnDataChange = std::move(Value); }
  const TNotifyEvent& OnUpdateData() const { return fOnUpdateData; }
  void SetOnUpdateData(TNotifyEvent Value) { fOnUpdateData = std::move(Value); }

 protected:
  friend class TDataSet;
  friend class TDataLink;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DataEvent(TDataEvent Event, TDataEventInfo Info);
  void NotifyDataLinks(TDataEvent Event, TDataEventInfo Info);
  void UpdateState();
  void SetState(TDataSetState Value);

 private:
  void AddDataLink(TDataLink* DataLink);
  void RemoveDataLink(TDataLink* DataLink);

  TDataSet* fDataSet = nullptr;
  std::vector<TDataLink*> fDataLinks;
  bool fEnabled = true;
  bool fAutoEdit = true;
  TDataSetState fState = dsInactive;
  TNotifyEvent fOnStateChange;
  TDataChangeEvent fOnDataChange;
  TNotifyEvent fOnUpdateData;
};

// A control's view onto a data source: a window of BufferCount records of the dataset's
// buffers, with the active one among them, and the change notifications a control needs.
class TDataLink : public TPersistent {
  DECLARE_CLASS(TDataLink, TPersistent)
 public:
  TDataLink();
  ~TDataLink() override;

  // Puts the dataset into edit state through the data source (unless ReadOnly); answers Editing.
  bool Edit();
  // Writes the control's pending value (UpdateData) without reacting to the change it causes.
  void UpdateRecord();

  TDataSource* DataSource() const { return fDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  bool Active() const { return fActive; }
  bool Editing() const { return fEditing; }
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool Value);
  // Index of the dataset's current record within this link's window. Setting it moves the
  // dataset's active record while its buffers are in use (a grid paints each row so); callers
  // restore it.
  int ActiveRecord() const;
  void SetActiveRecord(int Value);
  // Records the link wants buffered; the dataset keeps the largest request of its links.
  int BufferCount() const { return fBufferCount; }
  void SetBufferCount(int Value);
  // Records available in the window (at most BufferCount).
  int RecordCount() const;
  // A link of a control: true by default; other links (master-detail, lookup) set false.
  bool VisualControl() const { return fVisualControl; }
  void SetVisualControl(bool Value) { fVisualControl = Value; }

 protected:
  friend class TDataSource;
  friend class TDataSet;
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  // The window moved Distance records (positive = forward).
  virtual void DataSetScrolled(int Distance) { (void)Distance; DataSetChanged(); }
  // Focus the control that shows *Field and set it to nullptr when this link did.
  virtual void FocusControl(TField*& Field) { (void)Field; }
  virtual void EditingChanged() {}
  virtual void LayoutChanged() { DataSetChanged(); }
  // Field nullptr: the whole record changed.
  virtual void RecordChanged(TField* Field) { (void)Field; }
  // The control writes its pending value into its field.
  virtual void UpdateData() {}
  virtual void DataEvent(TDataEvent Event, TDataEventInfo Info);
  int FirstRecord() const { return fFirstRecord; }

 private:
  void UpdateState();
  void SetActive(bool Value);
  void SetEditing(bool Value);
  void UpdateRange();

  TDataSource* fDataSource = nullptr;
  int fFirstRecord = 0;
  int fBufferCount = 1;
  bool fActive = false;
  bool fEditing = false;
  bool fReadOnly = false;
  bool fUpdating = false;
  bool fVisualControl = true;
};

// The link of a control that shows one field.
class TFieldDataLink : public TDataLink {
  DECLARE_CLASS(TFieldDataLink, TDataLink)
 public:
  TFieldDataLink() = default;

  // Marks the control's value as changed; UpdateData then calls OnUpdateData.
  void Modified() { fModified = true; }
  // Shows the field's current value again (OnDataChange), dropping the control's changes.
  void Reset() { RecordChanged(nullptr); }
  bool CanModify() const;
  bool Edit();

  TField* Field() const { return fField; }
  const String& FieldName() const { return fFieldName; }
  void SetFieldName(const String& Value);
  TComponent* Control() const { return fControl; }
  void SetControl(TComponent* Value) { fControl = Value; }
  bool Editing() const { return fEditing; }
  bool IsModified() const { return fModified; }

  const TNotifyEvent& OnDataChange() const { return fOnDataChange; }
  void SetOnDataChange(TNotifyEvent Value) { fOnDataChange = std::move(Value); }
  const TNotifyEvent& OnEditingChange() const { return fOnEditingChange; }
  void SetOnEditingChange(TNotifyEvent Value) { fOnEditingChange = std::move(Value); }
  const TNotifyEvent& OnUpdateData() const { return fOnUpdateData; }
  void SetOnUpdateData(TNotifyEvent Value) { fOnUpdateData = std::move(Value); }
  const TNotifyEvent& OnActiveChange() const { return fOnActiveChange; }
  void SetOnActiveChange(TNotifyEvent Value) { fOnActiveChange = std::move(Value); }
  // Asked to focus Control for the field (TField::FocusControl).
  const TNotifyEvent& OnFocusControl() const { return fOnFocusControl; }
  void SetOnFocusControl(TNotifyEvent Value) { fOnFocusControl = std::move(Value); }

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField*& Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

 private:
  void UpdateField();
  void SetField(TField* Value);
  void SetEditingState(bool Value);

  TField* fField = nullptr;
  String fFieldName;
  TComponent* fControl = nullptr;
  bool fEditing = false;
  bool fModified = false;
  TNotifyEvent fOnDataChange;
  TNotifyEvent fOnEditingChange;
  TNotifyEvent fOnUpdateData;
  TNotifyEvent fOnActiveChange;
  TNotifyEvent fOnFocusControl;
};

// ---------------------------------------------------------------------------
// Parameters
// ---------------------------------------------------------------------------

// One SQL parameter. A parameter nobody assigned is not Bound and its Value is Unassigned;
// the database layer refuses to run with it (SNoParameterValue) instead of sending anything.
class TParam : public TPersistent {
  DECLARE_CLASS(TParam, TPersistent)
 public:
  explicit TParam(TParams* Owner, const String& Name = String(), TFieldType DataType = ftUnknown,
                  TParamType ParamType = ptUnknown);

  void Assign(const TPersistent* Source) override;
  // Takes a field's type and value.
  void AssignField(const TField* Field);
  // Sets the value to Null; the parameter counts as assigned (it sends a null).
  void Clear();
  // Null or never assigned.
  bool IsNull() const { return VarIsNull(fValue) || VarIsEmpty(fValue); }

  const String& Name() const { return fName; }
  void SetName(const String& Value) { fName = Value; }
  TFieldType DataType() const { return fDataType; }
  void SetDataType(TFieldType Value);
  TParamType ParamType() const { return fParamType; }
  void SetParamType(TParamType Value) { fParamType = Value; }
  bool Bound() const { return fBound; }
  void SetBound(bool Value);
  int Size() const { return fSize; }
  void SetSize(int Value) { fSize = Value; }
  int Precision() const { return fPrecision; }
  void SetPrecision(int Value) { fPrecision = Value; }
  int NumericScale() const { return fNumericScale; }
  void SetNumericScale(int Value) { fNumericScale = Value; }

  // Setting a value binds the parameter; the typed setters also set DataType (the generic
  // one only while DataType is ftUnknown).
  const Variant& Value() const { return fValue; }
  void SetValue(const Variant& Value);
  String AsString() const;
  void SetAsString(const String& Value);
  Integer AsInteger() const;
  void SetAsInteger(Integer Value);
  Int64 AsLargeInt() const;
  void SetAsLargeInt(Int64 Value);
  double AsFloat() const;
  void SetAsFloat(double Value);
  Currency AsCurrency() const;
  void SetAsCurrency(Currency Value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime Value);
  void SetAsDate(TDateTime Value);
  void SetAsTime(TDateTime Value);
  bool AsBoolean() const;
  void SetAsBoolean(bool Value);
  TBcd AsBCD() const;
  void SetAsBCD(const TBcd& Value);
  TBytes AsBlob() const;
  void SetAsBlob(const TBytes& Value);
  String AsMemo() const { return AsString(); }
  void SetAsMemo(const String& Value);
  TParams* Collection() const { return fOwner; }
  int Index() const;

 protected:
  TPersistent* GetOwner() const override;

 private:
  void SetTyped(TFieldType DataType, const Variant& Value);

  TParams* fOwner;
  String fName;
  TFieldType fDataType = ftUnknown;
  TParamType fParamType = ptUnknown;
  Variant fValue;
  bool fBound = false;
  int fSize = 0;
  int fPrecision = 0;
  int fNumericScale = 0;
};

class TParams : public TPersistent {
  DECLARE_CLASS(TParams, TPersistent)
 public:
  explicit TParams(TPersistent* Owner = nullptr);
  ~TParams() override;

  TParam* CreateParam(TFieldType DataType, const String& Name, TParamType ParamType);
  TParam* AddParameter() { return CreateParam(ftUnknown, String(), ptUnknown); }
  void RemoveParam(TParam* Param);
  void Clear();
  void Delete(int Index);
  // Case-insensitive; FindParam answers nullptr, ParamByName raises SParameterNotFound.
  TParam* FindParam(const String& Name) const;
  TParam* ParamByName(const String& Name) const;
  bool IsEqual(const TParams* Other) const;
  // Copies everything (the parameters become copies of Source's).
  void Assign(const TPersistent* Source) override;
  // Copies the values of Source's parameters into the parameters of the same names here.
  void AssignValues(const TParams* Source);
  // Finds the ":name" parameters of SQL (outside '...' and "..." literals, "--" line comments
  // and "/* */" comments; "::" is no parameter; :"quoted name" is one). With DoCreate the
  // parameters are replaced by one per distinct name in order of first use (values of
  // parameters that stay are kept). Answers the SQL with every parameter replaced by "?"; the
  // names in order of occurrence (repeats included) go to Occurrences when given.
  String ParseSQL(const String& SQL, bool DoCreate, std::vector<String>* Occurrences = nullptr);
  // A parameter list "A;B" as its values: a Variant array for several.
  Variant ParamValues(const String& ParamName) const;
  void SetParamValues(const String& ParamName, const Variant& Value);

  int Count() const { return static_cast<int>(fItems.size()); }
  TParam* Items(int Index) const;
  TParam* operator[](int Index) const { return Items(Index); }

 protected:
  TPersistent* GetOwner() const override { return fOwner; }

 private:
  TPersistent* fOwner;
  std::vector<std::unique_ptr<TParam>> fItems;
};
