// CSV fields: a file read field by field to its end, and any value quoted for a line and
// read back (NUL dropped; a value with line breaks keeps them as CR LF).
#include "fuzz/FuzzSupport.h"

#include "app/uExportHelpLib.h"

namespace {

String Expected(const String& value) {
  String kept;
  bool lineBreak = false;
  for (char c : value) {
    if (c == '\0') continue;
    lineBreak |= c == '\r' || c == '\n';
    kept += c;
  }
  if (!lineBreak) return kept;
  String out;
  for (char c : kept) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider in(Data, Size);
  const bool asFile = in.ConsumeBool();
  const std::string text = in.ConsumeRemainingBytesAsString();
  if (asFile) {
    TReadOnlyMemoryStream stream(text.data(), static_cast<Int64>(text.size()));
    bool endOfLine = false, endOfFile = false;
    String field;
    size_t fields = 0;
    while (!endOfFile) {
      CsvReadField(&stream, endOfLine, endOfFile, field);
      CsvUnquoteField(field);
      fuzz::Check(++fields <= text.size() + 1, "every field takes a byte");
    }
    return 0;
  }
  const String line = CsvQuoteField(text);
  TReadOnlyMemoryStream stream(line.data(), static_cast<Int64>(line.size()));
  bool endOfLine = false, endOfFile = false;
  String field;
  CsvReadField(&stream, endOfLine, endOfFile, field);
  fuzz::Check(endOfFile, "a quoted value is one field");
  fuzz::Check(CsvUnquoteField(field) == Expected(text), "a quoted value reads back");
  return 0;
}
