// CSV export and import of datasets, and SQL quoting.
#include "app/uDBLib.h"

#include "app/uCommonLib.h"
#include "app/uExportHelpLib.h"
#include "memdata/qzmdaset.h"
#include "platform/db/DBTables.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/SysUtils.h"

#include <charconv>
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
  // The next byte without a call through the stream interface.
  bool Next(unsigned char& c) {
    if (fNext == fEnd && !Fill()) return false;
    c = fBuffer[static_cast<size_t>(fNext++)];
    return true;
  }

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

void ReadField(TBufferedReadStream& Stream, bool& EndOfLine, bool& EndOfFile, String& Field) {
  CsvReadFieldFrom(Stream, EndOfLine, EndOfFile, Field, ';');
}

void SkipHeaderLine(TBufferedReadStream& Stream) {
  bool eol = false, eof = false;
  String field;
  while (!eol) ReadField(Stream, eol, eof, field);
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

// Binary values are bytes, never text: not one of them may change on the way.
bool IsBinary(TFieldType Type) {
  return Type == ftBlob || Type == ftGraphic || Type == ftTypedBinary || Type == ftBytes || Type == ftVarBytes ||
         Type == ftOraBlob;
}

// Text blobs follow the text rule for line breaks (a line feed comes back as
// CR LF); every other byte of them must come back as it went out.
bool IsTextBlob(TFieldType Type) { return Type == ftMemo || Type == ftFmtMemo || Type == ftOraClob; }

// Whether the field as written reads back as the value: exactly for bytes; for
// a text blob with each line feed that has no CR before it read as CR LF.
bool ReadsBackAs(std::string_view Written, std::string_view Value, bool Text) {
  const String back = CsvUnquoteField(String(Written));
  if (!Text) return back == Value;
  size_t j = 0;
  for (size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] == '\n' && (i == 0 || Value[i - 1] != '\r') && (j >= back.size() || back[j++] != '\r')) return false;
    if (j >= back.size() || back[j++] != Value[i]) return false;
  }
  return j == back.size();
}

// A blob or byte value the field rules would alter is written as X"hex": a
// field that starts with a character other than a quote and holds a quote is
// never written for a value, so the form cannot be taken for one.
constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendBinaryValue(String& Line, std::string_view Value, bool Text) {
  const size_t start = Line.size();
  CsvAppendField(Line, Value);
  if (ReadsBackAs(std::string_view(Line).substr(start), Value, Text)) return;
  Line.resize(start);
  Line.reserve(start + 3 + 2 * Value.size());
  Line += "X\"";
  for (const char c : Value) {
    Line += kHexDigits[static_cast<unsigned char>(c) >> 4];
    Line += kHexDigits[static_cast<unsigned char>(c) & 15];
  }
  Line += '"';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of a field in the X"hex" form; false for any other field.
bool DecodeBinaryField(const String& Raw, String& Bytes) {
  if (Raw.size() < 3 || Raw[0] != 'X' || Raw[1] != '"' || Raw.back() != '"' || (Raw.size() - 3) % 2) return false;
  String bytes;
  bytes.reserve((Raw.size() - 3) / 2);
  for (size_t i = 2; i + 1 < Raw.size(); i += 2) {
    const int high = HexValue(Raw[i]), low = HexValue(Raw[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high << 4 | low);
  }
  Bytes = std::move(bytes);
  return true;
}

// How a field's values are written, chosen once per export: the common kinds
// are read in their native form, each with one call and no text of its own.
enum class TValueKind { Integer, Float, Single, Text, Binary, TextBlob, Other };

struct TFieldWriter {
  TField* Field;
  TValueKind Kind;
  std::vector<char> Buffer;  // the native value of a string field, reused from row to row
};

TFieldWriter WriterOf(TField* Field) {
  const TFieldType type = Field->DataType();
  TValueKind kind = TValueKind::Other;
  std::vector<char> buffer;
  const bool integer = type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc ||
                       type == ftLargeint;
  if (integer && dynamic_cast<TIntegerField*>(Field)) {
    kind = TValueKind::Integer;
  } else if ((type == ftFloat || type == ftCurrency) && dynamic_cast<TFloatField*>(Field)) {
    kind = TValueKind::Float;
    // A single-precision column: its values are written with the digits a single needs.
    if (const TDataSet* data = Field->DataSet(); data && type == ftFloat) {
      const int index = data->FieldDefs()->IndexOf(Field->FieldName());
      if (index >= 0 && data->FieldDefs()->Items(index)->Precision() == 7) kind = TValueKind::Single;
    }
  } else if ((type == ftString || type == ftFixedChar) && dynamic_cast<TStringField*>(Field)) {
    kind = TValueKind::Text;
    buffer.resize(static_cast<size_t>(Field->DataSize()));
  } else if (IsBinary(type)) {
    kind = TValueKind::Binary;
  } else if (IsTextBlob(type)) {
    kind = TValueKind::TextBlob;
  }
  return {Field, kind, std::move(buffer)};
}

// An integer field's native value widened; false for null.
bool IntegerValue(TField* Field, Int64& Value) {
  switch (Field->DataType()) {
    case ftSmallint: { Smallint v; if (!Field->GetData(&v)) return false; Value = v; return true; }
    case ftWord: { Word v; if (!Field->GetData(&v)) return false; Value = v; return true; }
    case ftLargeint: return Field->GetData(&Value);
    default: { Integer v; if (!Field->GetData(&v)) return false; Value = v; return true; }
  }
}

// One field's value into a line. A null is an empty field without quotes (an
// empty text is written ""), floating-point numbers get every digit they need.
void AppendFieldValue(String& Line, TFieldWriter& Writer) {
  TField* field = Writer.Field;
  switch (Writer.Kind) {
    case TValueKind::Integer: {
      // Digits and a sign need no quotes: no leading zero, no separator.
      Int64 v;
      if (!IntegerValue(field, v)) return;
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
      Line.append(digits, static_cast<size_t>(end - digits));
      return;
    }
    case TValueKind::Float: {
      double v;
      if (field->GetData(&v)) CsvAppendFloat(Line, v);
      return;
    }
    case TValueKind::Single: {
      double v;
      if (field->GetData(&v)) CsvAppendSingle(Line, v);
      return;
    }
    case TValueKind::Text: {
      std::vector<char>& buffer = Writer.Buffer;
      std::memset(buffer.data(), 0, buffer.size());
      if (!field->GetData(buffer.data())) return;
      buffer.back() = '\0';  // a dataset that filled every byte still gives a terminated text
      CsvAppendField(Line, std::string_view(buffer.data(), std::strlen(buffer.data())));
      return;
    }
    case TValueKind::Binary:
    case TValueKind::TextBlob:
      if (!field->IsNull()) AppendBinaryValue(Line, field->AsString(), Writer.Kind == TValueKind::TextBlob);
      return;
    case TValueKind::Other:
      if (!field->IsNull()) CsvAppendField(Line, field->AsString());
      return;
  }
}

// What a field read from the file means for a column: null for an unquoted
// empty field when the column takes nulls, the bytes of the X"hex" form for a
// blob or byte column, else the unquoted text.
enum class TFieldValue { Null, Text };

TFieldValue FieldValueOf(const String& Raw, TFieldType Type, bool Required, String& Value) {
  if (Raw.empty() && !Required) return TFieldValue::Null;
  if ((IsBinary(Type) || IsTextBlob(Type)) && DecodeBinaryField(Raw, Value)) return TFieldValue::Text;
  if (Raw.empty() || Raw.front() != '"')
    Value.assign(Raw);  // nothing to unquote: the text as it stands, into the buffer of the last one
  else
    Value = CsvUnquoteField(Raw);
  if (Value.empty() && EmptyIsNull(Type)) return TFieldValue::Null;
  return TFieldValue::Text;
}

// The nearest double of the text, read straight: an extended value in between
// could round twice and miss the double the text was written from.
double TextToDouble(const String& Value) {
  double v;
  if (TryStrToFloat(Value, v)) return v;
  return static_cast<double>(StrToFloat(Value));  // raises the error for a text that is no number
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
    case ftFloat: Param->SetAsFloat(TextToDouble(Value)); break;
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
  // A grid showing the dataset follows it once at the end, not at every record.
  const TDisabledControls controls(DataSet);
  DataSet->First();
  std::vector<TFieldWriter> fields;
  for (int i = FirstDataField(DataSet); i < DataSet->FieldCount(); ++i) {
    TField* f = DataSet->Fields()->Fields(i);
    if (f->Visible() || AllFields) fields.push_back(WriterOf(f));
  }
  TProgressScope progress(ProgressCaption, ProgressCaption.empty() ? 0 : DataSet->RecordCount());

  // Every line is kept in memory and the file is written only when all are
  // made. Blocks of about a megabyte spare the copies of one ever-growing text.
  constexpr size_t kBlockSize = 1 << 20;
  std::vector<String> blocks(1);
  blocks.back().reserve(kBlockSize + kBlockSize / 16);
  const auto addLine = [&](auto&& append) {
    String& text = blocks.back();
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i) text += ';';
      append(text, fields[i]);
    }
    text += "\r\n";
    if (text.size() >= kBlockSize) blocks.emplace_back().reserve(kBlockSize + kBlockSize / 16);
  };
  if (WithHeader) addLine([&](String& text, TFieldWriter& w) { CsvAppendField(text, w.Field->FieldName()); });
  for (int n = 0; !DataSet->Eof() && (MaxCount < 1 || n < MaxCount); ++n) {
    addLine(AppendFieldValue);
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

  if (HasHeader) SkipHeaderLine(stream);
  TByteProgress bytes(&stream);
  DataSet->Append();
  int index = first, line = 0, posted = 0, failed = 0;
  bool eol = false, eof = false;
  String raw, value;
  for (;;) {
    ReadField(stream, eol, eof, raw);
    if (index < DataSet->FieldCount() && IsValuePiece(eof, index, first, raw)) {
      TField* field = DataSet->Fields()->Fields(index);
      // A computed column takes no value: the server makes it.
      if (!field->ReadOnly()) {
        try {
          if (FieldValueOf(raw, field->DataType(), field->Required(), value) == TFieldValue::Null)
            field->Clear();
          else if (value.empty() && field->IsBlob())
            DataSet->CreateBlobStream(field, bmWrite)->SetSize(0);  // an empty blob, not a null one
          else
            field->SetAsString(value);
        } catch (const Exception& E) {
          if (!ReportValueError(line, E)) break;
        }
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
  if (HasHeader) SkipHeaderLine(stream);

  // The file holds every field; computed ones (read-only) are left out of the
  // statement and their values in the file are passed over.
  const int count = DataSet->FieldCount();
  std::vector<TField*> fields(static_cast<size_t>(count));
  std::vector<int> paramOf(static_cast<size_t>(count), -1);
  std::vector<TField*> written;
  String names, values;
  for (int i = 0; i < count; ++i) {
    TField* field = fields[static_cast<size_t>(i)] = DataSet->Fields()->Fields(i);
    if (field->ReadOnly()) continue;
    const String& name = field->FieldName();
    names += (written.empty() ? "" : ", ") + SqlQuoteIdentifier(name);
    values += String(written.empty() ? "" : ", ") + ":" + SqlQuoteIdentifier(name);
    paramOf[static_cast<size_t>(i)] = static_cast<int>(written.size());
    written.push_back(field);
  }
  TQuery query(nullptr);
  query.SetDatabaseName(table->DatabaseName());
  // The table's name as the table itself reaches it: a name given in quotes
  // stays as it is.
  query.SQL()->SetText("Insert into " + QuoteIdentifier(table->TableName()) + " (" + names +
                       ") values (" + values + ")");
  query.Prepare();
  // Parameters follow the fields one to one: a name given twice would be one parameter.
  if (query.ParamCount() != static_cast<int>(written.size()))
    DatabaseError("Die Feldnamen der Tabelle " + table->TableName() + " sind als Parameter nicht eindeutig.");
  const auto resetParams = [&] {
    for (size_t i = 0; i < written.size(); ++i) {
      TParam* p = query.Params()->Items(static_cast<int>(i));
      p->Clear();
      p->SetDataType(written[i]->DataType());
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
  String raw, value;
  for (;;) {
    ReadField(stream, eol, eof, raw);
    if (index < count && IsValuePiece(eof, index, 0, raw)) {
      const int param = paramOf[static_cast<size_t>(index)];
      if (param >= 0) {
        TField* field = fields[static_cast<size_t>(index)];
        try {
          if (FieldValueOf(raw, field->DataType(), field->Required(), value) == TFieldValue::Null)
            query.Params()->Items(param)->Clear();
          else
            SetParamFromText(query.Params()->Items(param), field->DataType(), value);
        } catch (const Exception& E) {
          if (!ReportValueError(line, E)) break;
        }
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
