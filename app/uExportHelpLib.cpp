// CSV field quoting and the byte-wise field reader.
#include "app/uExportHelpLib.h"

#include "platform/rtl/SysUtils.h"

String CsvQuoteField(const String& Value) {
  const bool hasSeparator = Value.find(';') != String::npos;
  const bool hasLineBreak = Value.find_first_of("\r\n") != String::npos;
  const bool hasQuote = Value.find('"') != String::npos;
  const bool isId = Value.size() == 2 && (Value[0] == 'I' || Value[0] == 'i') && (Value[1] == 'D' || Value[1] == 'd');

  String result;
  if (hasLineBreak || hasQuote || Value.find('\0') != String::npos) {
    result.reserve(Value.size() + 2);
    for (char c : Value) {
      if (c == '\0' || (hasLineBreak && c == '\r')) continue;
      result += c;
      if (c == '"') result += '"';
    }
  } else {
    result = Value;
  }

  // A number with a leading zero would lose it in a spreadsheet, and trailing
  // blanks or control characters (what TrimRight removes) would be trimmed by
  // the reader's consumers.
  const bool leadingZeroNumber = result.size() >= 2 && result[0] == '0' && StrToIntDef(result, -1) != -1;
  const bool trailingBlank = !result.empty() && static_cast<unsigned char>(result.back()) <= ' ';

  if (hasSeparator || hasLineBreak || hasQuote || isId || result.empty() || leadingZeroNumber || trailingBlank)
    return '"' + result + '"';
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
