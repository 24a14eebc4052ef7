// CSV export and import of datasets, and SQL quoting.
#include "app/uDBLib.h"

#include "app/uCommonLib.h"
#include "app/uExportHelpLib.h"
#include "memdata/qzmdaset.h"
#include "platform/db/DBTables.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/SysUtils.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

// Reads its source in large blocks so that the byte-wise field reader does not
// cost a system call per byte. Position is the position within the source.
class TBufferedReadStream : public TStream {
 public:
  explicit TBufferedReadStream(TStream* Source) : fSource(Source), fBase(Source->Position()) {}

  Int64 Read(void* Buffer, Int64 Count) override {
    auto* out = static_cast<Byte*>(Buffer);
    Int64 done = 0;
    while (done < Count) {
      if (fNext == fEnd && !Fill()) break;
      const Int64 n = std::min<Int64>(Count - done, fEnd - fNext);
      std::memcpy(out + done, fBuffer.data() + fNext, static_cast<size_t>(n));
      fNext += n;
      done += n;
    }
    return done;
  }
  Int64 Write(const void*, Int64) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    if (Origin == soCurrent && Offset == 0) return fBase + fNext;
    const Int64 target = Origin == soBeginning ? Offset : Origin == soCurrent ? fBase + fNext + Offset
                                                                              : fSource->Size() + Offset;
    fBase = fSource->Seek(target, soBeginning);
    fNext = fEnd = 0;
    return fBase;
  }
  Int64 Size() override { return fSource->Size(); }

 private:
  bool Fill() {
    fBase += fEnd;
    fNext = 0;
    fEnd = fSource->Read(fBuffer.data(), static_cast<Int64>(fBuffer.size()));
    return fEnd > 0;
  }

  TStream* fSource;
  std::array<Byte, 1 << 16> fBuffer{};
  Int64 fBase;  // source position of fBuffer[0]
  Int64 fNext = 0;
  Int64 fEnd = 0;
};

// The in-memory dataset's field 0 is its hidden record number.
int FirstDataField(const TDataSet* DataSet) { return dynamic_cast<const TqzMemData*>(DataSet) ? 1 : 0; }

// Types for which an empty value means null rather than an empty text.
bool EmptyIsNull(TFieldType Type) {
  switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftCurrency:
    case ftDate: case ftTime: case ftDateTime: case ftLargeint: case ftBCD: case ftFMTBcd:
      return true;
    default:
      return false;
  }
}

// Hides the progress window however the loop that showed it ends.
struct TProgressScope {
  explicit TProgressScope(const String& Caption, Int64 Maximum) {
    if (!Caption.empty()) ShowProgress(Caption, static_cast<int>(std::min<Int64>(Maximum, std::numeric_limits<int>::max())));
  }
  ~TProgressScope() { HideProgress(); }
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;
};

// Advances the progress by the bytes read since the last advance.
class TByteProgress {
 public:
  explicit TByteProgress(TStream* Stream) : fStream(Stream), fLast(Stream->Position()) {}
  void Advance() {
    const Int64 now = fStream->Position();
    StepProgress(static_cast<int>(now - fLast));
    fLast = now;
  }

 private:
  TStream* fStream;
  Int64 fLast;
};

void SkipHeaderLine(TStream* Stream) {
  bool eol = false, eof = false;
  String field;
  while (!eol) CsvReadField(Stream, eol, eof, field, ";");
}

// True to go on, false when the user chose Cancel.
bool ReportValueError(int Line, const Exception& E) {
  return MessageDlg("Fehler in Zeile " + IntToStr(Line) + "\r" + E.Message(), mtError, mbOKCancel) != mrCancel;
}

void ReportFailedRecords(int Failed) {
  if (Failed > 0)
    MessageDlg("Achtung. Es konnten " + IntToStr(Failed) + " Records nicht importiert werden!", mtError,
               TMsgDlgButtons{mbOK});
}

// Whether the piece just read is a value: the empty piece after the final line
// break is not, a last line without one is.
bool IsValuePiece(bool EndOfFile, int FieldIndex, int FirstField, const String& Raw) {
  return !EndOfFile || FieldIndex != FirstField || !Raw.empty();
}

void SetParamFromText(TParam* Param, TFieldType Type, const String& Value) {
  if (Value.empty() && EmptyIsNull(Type)) {
    Param->Clear();
    Param->SetDataType(Type);
    return;
  }
  switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: Param->SetAsInteger(StrToInt(Value)); break;
    case ftLargeint: Param->SetAsLargeInt(StrToInt64(Value)); break;
    case ftBoolean: Param->SetAsBoolean(StrToBool(Value)); break;
    case ftFloat: Param->SetAsFloat(static_cast<double>(StrToFloat(Value))); break;
    case ftCurrency: Param->SetAsCurrency(StrToCurr(Value)); break;
    // Decimals and fractions of a second as the fields write them, every digit kept.
    case ftBCD: case ftFMTBcd: Param->SetAsBCD(StrToBcd(Value)); break;
    case ftDate: Param->SetAsDate(TextToDateTime(ftDate, Value)); break;
    case ftTime: Param->SetAsTime(TextToDateTime(ftTime, Value)); break;
    case ftDateTime: Param->SetAsDateTime(TextToDateTime(ftDateTime, Value)); break;
    default: Param->SetAsString(Value); break;
  }
  Param->SetDataType(Type);
}

bool IsPlainIdentifier(const String& Name, bool FoldsCase) {
  if (Name.empty()) return false;
  const auto letter = [&](char c) { return (c >= 'A' && c <= 'Z') || (FoldsCase && c >= 'a' && c <= 'z'); };
  if (!letter(Name[0])) return false;
  for (char c : Name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$') return false;
  return true;
}

}  // namespace

String SqlQuoteString(const String& Text) { return QuotedStr(Text, '\''); }

String SqlQuoteIdentifier(const String& Name, bool FoldsCase) {
  return IsPlainIdentifier(Name, FoldsCase) ? Name : QuotedStr(Name, '"');
}

bool ExportDataSetToCsv(TDataSet* DataSet, const String& FileName, bool WithHeader, const String& ProgressCaption,
                        int MaxCount, bool AllFields) {
  DataSet->Open();
  DataSet->First();
  std::vector<TField*> fields;
  for (int i = FirstDataField(DataSet); i < DataSet->FieldCount(); ++i) {
    TField* f = DataSet->Fields()->Fields(i);
    if (f->Visible() || AllFields) fields.push_back(f);
  }
  TProgressScope progress(ProgressCaption, ProgressCaption.empty() ? 0 : DataSet->RecordCount());

  // Every line is kept in memory and the file is written only when all are
  // made. Blocks of about a megabyte spare the copies of one ever-growing text.
  constexpr size_t kBlockSize = 1 << 20;
  std::vector<String> blocks(1);
  blocks.back().reserve(kBlockSize + kBlockSize / 16);
  const auto addLine = [&](auto&& value) {
    String& text = blocks.back();
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i) text += ';';
      CsvAppendField(text, value(fields[i]));
    }
    text += "\r\n";
    if (text.size() >= kBlockSize) blocks.emplace_back().reserve(kBlockSize + kBlockSize / 16);
  };
  if (WithHeader) addLine([](TField* f) { return f->FieldName(); });
  for (int n = 0; !DataSet->Eof() && (MaxCount < 1 || n < MaxCount); ++n) {
    addLine([](TField* f) { return f->AsString(); });
    StepProgress(1);
    DataSet->Next();
  }

  const String name = ExtractFileExt(FileName).empty() ? FileName + ".csv" : FileName;
  try {
    TFileStream file(name, fmCreate);
    for (const String& text : blocks) file.WriteBuffer(text.data(), static_cast<Int64>(text.size()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int ImportCsvToDataSet(TDataSet* DataSet, const String& FileName, bool HasHeader, const String& ProgressCaption) {
  const int first = FirstDataField(DataSet);
  DataSet->Open();
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  TBufferedReadStream stream(&file);
  TProgressScope progress(ProgressCaption, file.Size());
  // An error that ends the loop leaves no half-filled record behind.
  struct TInsertScope {
    TDataSet* DataSet;
    ~TInsertScope() {
      if (DataSet->State() == dsInsert) DataSet->Cancel();
    }
  } insertScope{DataSet};

  if (HasHeader) SkipHeaderLine(&stream);
  TByteProgress bytes(&stream);
  DataSet->Append();
  int index = first, line = 0, posted = 0, failed = 0;
  bool eol = false, eof = false;
  String raw;
  for (;;) {
    CsvReadField(&stream, eol, eof, raw, ";");
    if (index < DataSet->FieldCount() && IsValuePiece(eof, index, first, raw)) {
      const String value = CsvUnquoteField(raw);
      TField* field = DataSet->Fields()->Fields(index);
      try {
        if (value.empty() && EmptyIsNull(field->DataType()))
          field->Clear();
        else
          field->SetAsString(value);
      } catch (const Exception& E) {
        if (!ReportValueError(line, E)) break;
      }
      ++index;
    }
    if (eol && index > first) {
      try {
        DataSet->Post();
        ++posted;
      } catch (const Exception&) {
        DataSet->Cancel();
        ++failed;
      }
      if (!eof) DataSet->Append();
      index = first;
      ++line;
      bytes.Advance();
    }
    if (eof) break;
  }
  if (DataSet->State() == dsInsert) DataSet->Cancel();
  ReportFailedRecords(failed);
  return posted;
}

int ImportCsvToTable(TDataSet* DataSet, const String& FileName, bool HasHeader, TStrings* ErrorList,
                     const String& ProgressCaption) {
  DataSet->Open();
  auto* table = dynamic_cast<TTable*>(DataSet);
  bool fast = table && table->Database() && table->Database()->IsSQLBased();
  for (int i = 0; fast && i < DataSet->FieldCount(); ++i) {
    const TFieldType t = DataSet->Fields()->Fields(i)->DataType();
    fast = t != ftBlob && t != ftMemo;
  }
  if (!fast) return ImportCsvToDataSet(DataSet, FileName, HasHeader, ProgressCaption);

  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  TBufferedReadStream stream(&file);
  TProgressScope progress(ProgressCaption, file.Size());
  if (HasHeader) SkipHeaderLine(&stream);

  const int count = DataSet->FieldCount();
  std::vector<TField*> fields(static_cast<size_t>(count));
  String names, values;
  for (int i = 0; i < count; ++i) {
    fields[static_cast<size_t>(i)] = DataSet->Fields()->Fields(i);
    const String& name = fields[static_cast<size_t>(i)]->FieldName();
    names += (i ? ", " : "") + SqlQuoteIdentifier(name);
    values += String(i ? ", " : "") + ":" + SqlQuoteIdentifier(name);
  }
  TQuery query(nullptr);
  query.SetDatabaseName(table->DatabaseName());
  query.SQL()->SetText("Insert into " + SqlQuoteIdentifier(table->TableName(), true) + " (" + names +
                       ") values (" + values + ")");
  query.Prepare();
  // Parameters follow the fields one to one: a name given twice would be one parameter.
  if (query.ParamCount() != count)
    DatabaseError("Die Feldnamen der Tabelle " + table->TableName() + " sind als Parameter nicht eindeutig.");
  const auto resetParams = [&] {
    for (int i = 0; i < count; ++i) {
      TParam* p = query.Params()->Items(i);
      p->Clear();
      p->SetDataType(fields[static_cast<size_t>(i)]->DataType());
    }
  };
  resetParams();
  struct TUnprepareScope {
    TQuery& Query;
    ~TUnprepareScope() {
      if (Query.Prepared()) Query.UnPrepare();
    }
  } unprepareScope{query};

  TByteProgress bytes(&stream);
  int index = 0, line = 0, inserted = 0, failed = 0;
  bool eol = false, eof = false;
  String raw;
  for (;;) {
    CsvReadField(&stream, eol, eof, raw, ";");
    if (index < count && IsValuePiece(eof, index, 0, raw)) {
      try {
        SetParamFromText(query.Params()->Items(index), fields[static_cast<size_t>(index)]->DataType(),
                         CsvUnquoteField(raw));
      } catch (const Exception& E) {
        if (!ReportValueError(line, E)) break;
      }
      ++index;
    }
    if (eol && index > 0) {
      try {
        query.ExecSQL();
        ++inserted;
      } catch (const Exception& E) {
        ++failed;
        if (ErrorList) ErrorList->Add(StringReplace(E.Message(), "\r\n", " - ", {rfReplaceAll}));
      }
      index = 0;
      ++line;
      resetParams();
      bytes.Advance();
    }
    if (eof) break;
  }
  ReportFailedRecords(failed);
  return inserted;
}
