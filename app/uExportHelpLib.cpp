// CSV field quoting and the byte-wise field reader.
#include "app/uExportHelpLib.h"

#include "platform/rtl/SysUtils.h"

namespace {

// A value that needs no change of its own, quoted when a flag of the scan
// asks for it or when it would not survive as it stands: empty, a number with
// a leading zero (a spreadsheet drops it), or ending in a blank or control
// character (TrimRight in the reader's consumers would cut it).
void AppendPlain(String& Line, std::string_view Value, bool Quote) {
  Quote = Quote || Value.empty() || static_cast<unsigned char>(Value.back()) <= ' ' ||
          (Value.size() >= 2 && Value[0] == '0' && StrToIntDef(Value, -1) != -1);
  if (Quote) Line += '"';
  Line += Value;
  if (Quote) Line += '"';
}

}  // namespace

void CsvAppendField(String& Line, std::string_view Value) {
  bool hasSeparator = false, hasLineBreak = false, hasQuote = false, hasNul = false;
  for (const char c : Value) {
    // Every byte the rules look at sorts at or below the double quote, but the separator.
    if (static_cast<unsigned char>(c) > '"' && c != ';') continue;
    hasSeparator |= c == ';';
    hasLineBreak |= c == '\r' || c == '\n';
    hasQuote |= c == '"';
    hasNul |= c == '\0';
  }
  const bool isId = Value.size() == 2 && (Value[0] == 'I' || Value[0] == 'i') && (Value[1] == 'D' || Value[1] == 'd');

  if (hasLineBreak || hasQuote) {
    // Quoted in any case: NUL goes, CR goes where the value has line breaks, quotes are doubled.
    Line += '"';
    for (const char c : Value) {
      if (c == '\0' || (hasLineBreak && c == '\r')) continue;
      Line += c;
      if (c == '"') Line += '"';
    }
    Line += '"';
    return;
  }
  if (hasNul) {
    String kept;
    kept.reserve(Value.size());
    for (const char c : Value)
      if (c != '\0') kept += c;
    AppendPlain(Line, kept, hasSeparator || isId);
    return;
  }
  AppendPlain(Line, Value, hasSeparator || isId);
}

String CsvQuoteField(const String& Value) {
  String result;
  result.reserve(Value.size() + 2);
  CsvAppendField(result, Value);
  return result;
}

String CsvUnquoteField(const String& Field) {
  if (Field.empty() || Field.front() != '"' || Field.back() != '"') return Field;
  const std::string_view inner =
      Field.size() < 2 ? std::string_view() : std::string_view(Field).substr(1, Field.size() - 2);
  String result;
  result.reserve(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    const char c = inner[i];
    if (c == '"' && i + 1 < inner.size() && inner[i + 1] == '"') {
      result += '"';
      ++i;
    } else if (c == '\r') {
      continue;
    } else if (c == '\n') {
      result += "\r\n";
    } else {
      result += c;
    }
  }
  return result;
}

void CsvReadField(TStream* Stream, bool& EndOfLine, bool& EndOfFile, String& Field, const String& Separator) {
  Field.clear();
  EndOfLine = false;
  EndOfFile = false;
  const int separator = Separator.empty() ? -1 : static_cast<unsigned char>(Separator[0]);
  bool inQuotes = false;
  for (;;) {
    unsigned char c;
    if (Stream->Read(&c, 1) != 1) {
      EndOfFile = true;
      EndOfLine = true;
      return;
    }
    if (c == '"') inQuotes = !inQuotes;
    if (inQuotes) {
      Field += static_cast<char>(c);
      continue;
    }
    if (c == separator) return;
    if (c == '\r') {
      EndOfLine = true;
      return;
    }
    if (c != '\n' && c != '\0') Field += static_cast<char>(c);
  }
}
