// The in-memory dataset's record stream reader and its tab-separated text export and import.
//
// The record stream comes from the "Data" property of a form resource, so it is outside
// input: every count, size and length is checked against the bytes that remain, and the
// whole stream is read once without touching the dataset before the records are replaced.
// Single-byte texts of the stream are Windows-1252; the dataset keeps UTF-8.
#include "memdata/qzmdaset.h"
#include "memdata/qzmdaset_p.h"

#include "platform/db/DBConsts.h"

#include <cmath>
#include <cstring>

using namespace qzmdaset;

namespace {

// The record stream's type codes, 1 ... 23, and the types they stand for.
constexpr TFieldType StreamTypes[] = {
    ftUnknown,  ftString,    ftSmallint,  ftInteger,   ftWord,        ftBoolean,     ftFloat,     ftCurrency,
    ftBCD,      ftDate,      ftTime,      ftDateTime,  ftAutoInc,     ftBlob,        ftMemo,      ftGraphic,
    ftFmtMemo,  ftParadoxOle, ftDBaseOle, ftTypedBinary, ftWideString, ftLargeint,  ftTimeStamp, ftFMTBcd};

TFieldType StreamCodeType(int Code) {
  return Code >= 1 && Code <= 23 ? StreamTypes[Code] : ftUnknown;
}

bool IsBlobType(TFieldType Type) { return Type >= ftBlob && Type <= ftTypedBinary; }

// The versions at which the string format changed. A stored double lies a hair either side
// of the decimal it was written as; reaching the limit within that hair counts as reaching it.
bool VersionReaches(double Version, double Limit) { return Version + 1e-9 >= Limit; }

// A bounded view of the stream's bytes.
class TqzStreamCursor {
 public:
  explicit TqzStreamCursor(const TBytes& Bytes) : fData(Bytes.data()), fSize(static_cast<Int64>(Bytes.size())) {}

  Int64 Position() const { return fPosition; }
  Int64 Remaining() const { return fSize - fPosition; }
  bool AtEnd() const { return fPosition >= fSize; }
  void Rewind() { fPosition = 0; }
  void SetContext(String Context) { fContext = std::move(Context); }

  void Need(Int64 Count) const {
    if (Count < 0) Malformed("negative length");
    if (Count > Remaining()) throw EReadError(Format(SRecordStreamTruncated, {fContext}));
  }
  [[noreturn]] void Malformed(const String& What) const {
    throw EReadError(Format(SRecordStreamMalformed, {What + (fContext.empty() ? String() : ", " + fContext)}));
  }
  std::string_view Bytes(Int64 Count) {
    Need(Count);
    std::string_view out(reinterpret_cast<const char*>(fData + fPosition), static_cast<size_t>(Count));
    fPosition += Count;
    return out;
  }
  template <class T>
  T Read() {
    T value;
    std::memcpy(&value, Bytes(sizeof value).data(), sizeof value);
    return value;
  }

 private:
  const Byte* fData;
  Int64 fSize;
  Int64 fPosition = 0;
  String fContext;
};

}  // namespace

// ---------------------------------------------------------------------------
// Field readers
// ---------------------------------------------------------------------------

// What every field entry of the stream has: its name, type and declared size.
class TqzFieldStreamer : public TObject {
 public:
  TqzFieldStreamer(const String& Name, int TypeCode, Integer DeclaredSize)
      : fName(Name), fTypeCode(TypeCode), fFieldType(StreamCodeType(TypeCode)), fDeclaredSize(DeclaredSize) {}

  const String& Name() const { return fName; }
  int TypeCode() const { return fTypeCode; }
  TFieldType FieldType() const { return fFieldType; }

 protected:
  String fName;
  int fTypeCode;
  TFieldType fFieldType;
  Integer fDeclaredSize;
};

// Reads one field's values, record by record. A reader whose entry matches no dataset field
// (or one of another type) still consumes exactly the bytes of its values.
class TqzFieldReader : public TqzFieldStreamer {
 public:
  TqzFieldReader(const String& Name, int TypeCode, Integer DeclaredSize)
      : TqzFieldStreamer(Name, TypeCode, DeclaredSize) {}

  // The sizes follow from the declared size; the constructor cannot ask the virtuals.
  void Setup(TqzMemData* Data, TqzStreamCursor& Cursor) {
    fValueSize = ValueSizeFrom(fDeclaredSize);
    fFieldSize = FieldSizeFrom(fDeclaredSize);
    if (fValueSize < 0 || fFieldSize < 0) Cursor.Malformed("negative size of field '" + fName + "'");
    TField* field = Data->FindField(fName);
    if (field && field->FieldKind() != fkCalculated && field->FieldKind() != fkLookup && Accepts(Data, field))
      fField = field;
  }
  // In 64 bits: a declared size near the 32-bit limit must not wrap.
  virtual Int64 ValueSizeFrom(Int64 Declared) const { return Declared; }
  virtual Int64 FieldSizeFrom(Int64 Declared) const { return Declared; }
  virtual void ReadValue(TqzStreamCursor& Cursor, double Version) = 0;
  // The value in the form TqzMemField::SetValue takes; nullptr for null.
  virtual const void* Native() const = 0;

  TField* Field() const { return fField; }
  bool HasValue() const { return fHasValue; }
  const String& BlobText() const { return fBlobText; }

 protected:
  virtual bool Accepts(TqzMemData* Data, TField* Field) const = 0;

  TField* fField = nullptr;
  Int64 fValueSize = 0;
  Int64 fFieldSize = 0;
  String fBlobText;
  Integer fLastCount = 0;
  bool fHasValue = true;
};

class TqzBlobFieldReader : public TqzFieldReader {
 public:
  using TqzFieldReader::TqzFieldReader;

  void ReadValue(TqzStreamCursor& Cursor, double) override {
    fLastCount = Cursor.Read<Integer>();
    fHasValue = fLastCount > 0;
    fBlobText.clear();
    if (!fHasValue) return;
    std::string_view bytes = Cursor.Bytes(fLastCount);
    if (!fField) return;
    const bool text = fFieldType == ftMemo || fFieldType == ftFmtMemo;
    fBlobText = text ? Cp1252ToUtf8(bytes) : String(bytes);
  }
  const void* Native() const override { return nullptr; }

 protected:
  bool Accepts(TqzMemData*, TField* Field) const override { return Field->IsBlob(); }
};

class TqzOrdinalFieldReader : public TqzFieldReader {
 public:
  using TqzFieldReader::TqzFieldReader;

  void ReadValue(TqzStreamCursor& Cursor, double Version) override {
    fHasValue = Version > 0 ? Cursor.Read<Byte>() != 0 : true;
    fValue = Cursor.Bytes(fValueSize);
    if (fHasValue && fField && !Valid()) Cursor.Malformed("value of field '" + fName + "'");
  }
  const void* Native() const override { return fHasValue ? fValue.data() : nullptr; }

 protected:
  // Only a field of the same type whose value fits the declared size takes the bytes.
  bool Accepts(TqzMemData*, TField* Field) const override {
    if (Field->IsBlob() || Field->DataType() != fFieldType || fFieldType == ftUnknown) return false;
    return Field->DataSize() <= fValueSize;
  }

 private:
  // Values the dataset could not show again: decimals with digits beyond 9 or too many of
  // them, impossible time stamps, days and times outside the calendar.
  bool Valid() const {
    switch (fFieldType) {
      case ftBCD:
      case ftFMTBcd: {
        TBcd bcd;
        std::memcpy(&bcd, fValue.data(), sizeof bcd);
        try {
          BcdToStr(bcd);
          return true;
        } catch (const EBcdException&) {
          return false;
        }
      }
      case ftTimeStamp: {
        TSQLTimeStamp stamp;
        std::memcpy(&stamp, fValue.data(), sizeof stamp);
        return IsSQLTimeStampValid(stamp);
      }
      case ftDate: {
        Integer day;
        std::memcpy(&day, fValue.data(), sizeof day);
        return day >= 0 && day <= kLastDay;
      }
      case ftTime: {
        Integer msecs;
        std::memcpy(&msecs, fValue.data(), sizeof msecs);
        return msecs >= 0 && msecs < 86400000;
      }
      case ftDateTime: {
        double msecs;
        std::memcpy(&msecs, fValue.data(), sizeof msecs);
        return msecs == 0 || (msecs >= MSecsPerDay && msecs < (kLastDay + 1) * MSecsPerDay);
      }
      default:
        return true;
    }
  }

  // The day number of 31 Dec 9999.
  static constexpr Integer kLastDay = 3652059;

  std::string_view fValue;
};

// Strings below version 1.85: a count, then the characters (wide ones after a pad byte).
class TqzStringFieldReader : public TqzFieldReader {
 public:
  using TqzFieldReader::TqzFieldReader;

  Int64 ValueSizeFrom(Int64 Declared) const override { return fFieldType == ftWideString ? (Declared + 1) * 2 : Declared; }
  Int64 FieldSizeFrom(Int64 Declared) const override { return fFieldType == ftWideString ? Declared : Declared - 1; }

  void ReadValue(TqzStreamCursor& Cursor, double) override {
    fLastCount = Cursor.Read<Integer>();
    if (fLastCount < 0) Cursor.Malformed("negative length");
    fHasValue = fLastCount > 1;
    if (fFieldType == ftWideString) {
      if (!fHasValue) return;
      Cursor.Bytes(1);
      TakeCharacters(Cursor);
    } else {
      TakeCharacters(Cursor);
    }
  }
  const void* Native() const override {
    if (!fHasValue) return nullptr;
    return fFieldType == ftWideString ? static_cast<const void*>(fWide.c_str()) : fText.c_str();
  }

 protected:
  bool Accepts(TqzMemData*, TField* Field) const override { return Field->DataType() == fFieldType; }

  // The first field-size characters of the count, up to a NUL; the rest is skipped.
  void TakeCharacters(TqzStreamCursor& Cursor) {
    const Int64 width = fFieldType == ftWideString ? 2 : 1;
    std::string_view bytes = Cursor.Bytes(static_cast<Int64>(fLastCount) * width);
    if (!fField) return;
    const size_t taken = static_cast<size_t>(std::min<Int64>(fLastCount, fFieldSize));
    if (width == 1) {
      std::string_view chars = bytes.substr(0, taken);
      chars = chars.substr(0, std::min(chars.size(), chars.find('\0')));
      fText = Cp1252ToUtf8(chars);
    } else {
      fWide.clear();
      for (size_t i = 0; i < taken; ++i) {
        char16_t unit;
        std::memcpy(&unit, bytes.data() + 2 * i, 2);
        if (unit == 0) break;
        fWide.push_back(unit);
      }
    }
  }

  String fText;
  std::u16string fWide;
};

// From version 1.85: a has-value byte, then for a value its count and characters.
class TqzStringFieldReaderVer190 : public TqzStringFieldReader {
 public:
  using TqzStringFieldReader::TqzStringFieldReader;

  void ReadValue(TqzStreamCursor& Cursor, double) override {
    fHasValue = Cursor.Read<Byte>() != 0;
    if (!fHasValue) return;
    fLastCount = Cursor.Read<Integer>();
    if (fLastCount < 0) Cursor.Malformed("negative length");
    TakeCharacters(Cursor);
  }
};

// From version 1.905 both string types declare their size in characters.
class TqzStringFieldReaderVer191 : public TqzStringFieldReaderVer190 {
 public:
  using TqzStringFieldReaderVer190::TqzStringFieldReaderVer190;

  Int64 ValueSizeFrom(Int64 Declared) const override { return (Declared + 1) * (fFieldType == ftWideString ? 2 : 1); }
  Int64 FieldSizeFrom(Int64 Declared) const override { return Declared; }
};

// ---------------------------------------------------------------------------
// The stream reader
// ---------------------------------------------------------------------------

class TqzMemDataStreamer {
 public:
  TqzMemDataStreamer(TqzMemData* DataSet, const TBytes& Bytes) : fCursor(Bytes), fDataSet(DataSet) {}

 protected:
  TqzStreamCursor fCursor;
  TqzMemData* fDataSet;
  std::vector<TField*> fDataFields;
  std::vector<std::unique_ptr<TqzFieldReader>> fReaders;
};

class TqzMemDataStreamReader : public TqzMemDataStreamer {
 public:
  using TqzMemDataStreamer::TqzMemDataStreamer;

  // Reads the header and the field table; false for an empty stream.
  bool ReadHeader() {
    if (fCursor.AtEnd()) return false;
    fCursor.SetContext("header");
    std::string_view signature = fCursor.Bytes(3);
    if (signature == "Ver") {
      fVersion = fCursor.Read<double>();
      if (!std::isfinite(fVersion)) fCursor.Malformed("version");
      if (fVersion < 1) fVersion = 1;
    } else {
      fCursor.Rewind();
      fVersion = 0;
    }
    fCursor.SetContext("field table");
    Integer count = fCursor.Read<Integer>();
    // Every entry takes at least eight bytes.
    if (count < 0) fCursor.Malformed("negative field count");
    fCursor.Need(static_cast<Int64>(count) * 8);
    for (Integer i = 0; i < count; ++i) {
      Integer size = fCursor.Read<Integer>();
      Smallint code = fCursor.Read<Smallint>();
      Smallint nameLength = fCursor.Read<Smallint>();
      if (nameLength < 0 || nameLength > 255) throw EReadError(SDataIncorrect);
      std::string_view name = fCursor.Bytes(nameLength);
      name = name.substr(0, std::min(name.size(), name.find('\0')));
      fReaders.push_back(CreateReader(Cp1252ToUtf8(name), code, size));
      fReaders.back()->Setup(fDataSet, fCursor);
    }
    fRecordsStart = fCursor.Position();
    return true;
  }

  // Reads every record; with Load the records are added to the dataset. The first pass
  // (without Load) proves the stream sound, so the second one cannot fail halfway. A record
  // that takes no bytes is refused (it would never reach the end), so there are never more
  // records than bytes left.
  int ReadRecords(bool Load) {
    if (fReaders.empty()) return 0;
    if (Load) PrepareLoad();
    int records = 0;
    while (!fCursor.AtEnd()) {
      const Int64 start = fCursor.Position();
      for (auto& reader : fReaders) {
        fCursor.SetContext("record " + IntToStr(records + 1) + ", field '" + reader->Name() + "'");
        reader->ReadValue(fCursor, fVersion);
      }
      if (fCursor.Position() == start) {
        fCursor.SetContext("record " + IntToStr(records + 1));
        fCursor.Malformed("a record that takes no bytes");
      }
      if (Load) AddRecord();
      ++records;
    }
    return records;
  }

  void RewindRecords() {
    fCursor.Rewind();
    fCursor.Bytes(fRecordsStart);
  }

  double Version() const { return fVersion; }

 private:
  std::unique_ptr<TqzFieldReader> CreateReader(const String& Name, int Code, Integer Size) const {
    TFieldType type = StreamCodeType(Code);
    if (IsBlobType(type)) return std::make_unique<TqzBlobFieldReader>(Name, Code, Size);
    if (type == ftString || type == ftWideString) {
      if (VersionReaches(fVersion, 1.905)) return std::make_unique<TqzStringFieldReaderVer191>(Name, Code, Size);
      if (VersionReaches(fVersion, 1.85)) return std::make_unique<TqzStringFieldReaderVer190>(Name, Code, Size);
      return std::make_unique<TqzStringFieldReader>(Name, Code, Size);
    }
    return std::make_unique<TqzOrdinalFieldReader>(Name, Code, Size);
  }

  void PrepareLoad() {
    fDataFields.clear();
    for (int i = 0; i < fDataSet->FieldCount(); ++i) {
      TField* field = fDataSet->Fields()->Fields(i);
      if (field->FieldKind() != fkCalculated && field->FieldKind() != fkLookup) fDataFields.push_back(field);
    }
    fFeeders.assign(fDataFields.size(), nullptr);
    for (size_t i = 0; i < fDataFields.size(); ++i)
      for (auto& reader : fReaders)
        if (reader->Field() == fDataFields[i]) {
          fFeeders[i] = reader.get();
          break;
        }
  }

  void AddRecord() {
    TqzMemFields* storage = fDataSet->Storage();
    const Integer number = fDataSet->GetRecordCount() + 1;
    for (int d = 0; d < storage->DescriptorCount(); ++d) {
      TqzMemField* descriptor = storage->Descriptors(d);
      const void* source = nullptr;
      if (descriptor->BoundField() == fDataSet->RecordNumberField()) {
        source = &number;
      } else {
        for (size_t i = 0; i < fDataFields.size(); ++i)
          if (fDataFields[i] == descriptor->BoundField() && fFeeders[i]) source = fFeeders[i]->Native();
      }
      descriptor->AppendValue(source);
    }
    fDataSet->fRecordIds.push_back(number);
    if (fDataSet->fBlobCount == 0) return;
    TqzBlobArray array = fDataSet->NewBlobArray();
    fDataSet->fBlobArrays.push_back(array);
    for (size_t i = 0; i < fDataFields.size(); ++i) {
      const int slot = BlobSlot(fDataFields[i], fDataSet->fBlobCount);
      if (slot >= 0 && fFeeders[i] && fFeeders[i]->HasValue()) fDataSet->SetBlobData(array, slot, fFeeders[i]->BlobText());
    }
  }

  double fVersion = -1;
  Int64 fRecordsStart = 0;
  std::vector<TqzFieldReader*> fFeeders;
};

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

void TqzMemData::DropRecords() {
  if (!Active()) {
    fStreamLoad = true;
    try {
      Open();
    } catch (...) {
      fStreamLoad = false;
      throw;
    }
    fStreamLoad = false;
  } else if (State() == dsEdit || State() == dsInsert) {
    Cancel();
  }
  ClearRecords();
  ClearBuffers();
}

void TqzMemData::FinishLoad() {
  fLoadingRecords = false;
  RenumberRecords();
  SortRecords();
  if (!fSortField) RebuildFilteredList();
  if (!fFilterListActive) First();
  Resync({});
  Refresh();
}

void TqzMemData::ReadRecordStream(TStream* Stream) {
  Int64 size = std::max<Int64>(0, Stream->Size() - Stream->Position());
  TBytes bytes(static_cast<size_t>(size));
  if (size > 0) Stream->ReadBuffer(bytes.data(), size);
  TqzMemDataStreamReader reader(this, bytes);
  const bool hasTable = reader.ReadHeader();
  if (hasTable) reader.ReadRecords(false);
  // The stream is sound: only now is the dataset touched.
  DisableControls();
  try {
    DropRecords();
    fLoadingRecords = true;
    if (hasTable) {
      reader.RewindRecords();
      reader.ReadRecords(true);
    }
    FinishLoad();
  } catch (...) {
    // Whatever was added stays numbered and sorted: the dataset remains usable.
    if (fLoadingRecords) {
      try {
        FinishLoad();
      } catch (...) {
      }
    }
    fLoadingRecords = false;
    EnableControls();
    throw;
  }
  EnableControls();
}

// ---------------------------------------------------------------------------
// Tab-separated text
// ---------------------------------------------------------------------------

namespace {

bool IsTextTransferField(const TField* Field) {
  return Field->FieldKind() != fkCalculated && Field->FieldKind() != fkLookup && !Field->IsBlob();
}

std::vector<String> SplitLine(const String& Line, char Separator) {
  std::vector<String> parts;
  String rest = Line;
  for (;;) {
    size_t at = rest.find(Separator);
    if (at == String::npos) {
      parts.push_back(rest);
      break;
    }
    parts.push_back(rest.substr(0, at));
    rest = rest.substr(at + 1);
    if (rest.empty()) break;
  }
  return parts;
}

}  // namespace

void TqzMemData::ExportTextRecords(const String& FileName) {
  if (!Active()) return;
  std::vector<TField*> fields;
  for (int i = 0; i < FieldCount(); ++i)
    if (IsTextTransferField(Fields()->Fields(i))) fields.push_back(Fields()->Fields(i));
  TStringList lines;
  DisableControls();
  TBookmark bookmark = GetBookmark();
  auto join = [this, &fields](auto text) {
    String line;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) line += fTextDelimiter;
      line += text(fields[i]);
    }
    return line;
  };
  try {
    lines.Add(join([](TField* f) { return f->FieldName(); }));
    First();
    while (!Eof()) {
      lines.Add(join([](TField* f) { return f->Text(); }));
      Next();
    }
    if (!bookmark.empty()) GotoBookmark(bookmark);
  } catch (...) {
    EnableControls();
    throw;
  }
  FreeBookmark(bookmark);
  EnableControls();
  lines.SaveToFile(FileName);
}

void TqzMemData::ImportTextRecords(const String& FileName) {
  TStringList lines;
  lines.LoadFromFile(FileName);
  if (lines.Count() == 0) return;
  fLoadingRecords = true;
  DisableControls();
  try {
    DropRecords();
    std::vector<TField*> header;
    for (const String& name : SplitLine(lines[0], fTextDelimiter)) {
      TField* field = FindField(name);
      header.push_back(field && IsTextTransferField(field) ? field : nullptr);
    }
    for (int i = 1; i < lines.Count(); ++i) {
      Append();
      std::vector<String> parts = SplitLine(lines[i], fTextDelimiter);
      for (size_t p = 0; p < parts.size() && p < header.size(); ++p)
        if (header[p] && !parts[p].empty()) header[p]->SetText(parts[p]);
      Post();
    }
  } catch (...) {
    // The record that failed is dropped; those read before it stay, in sorted order.
    try {
      if (State() == dsInsert || State() == dsEdit) Cancel();
      fLoadingRecords = false;
      First();
      SortRecords();
    } catch (...) {
    }
    fLoadingRecords = false;
    EnableControls();
    throw;
  }
  fLoadingRecords = false;
  First();
  SortRecords();
  EnableControls();
}
