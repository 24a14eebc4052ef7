// Single CSV fields: quoting a value for a line, unquoting a field as read, and
// reading one field from a stream. Records end with CR LF and fields are
// separated by ";"; a quoted field may hold the separator and line breaks.
#pragma once

#include "platform/rtl/Classes.h"

// A value as the text of one field ready to be joined into a line.
String CsvQuoteField(const String& Value);
// Appends what CsvQuoteField gives for the value to Line; building a file of
// many fields this way needs no text per field.
void CsvAppendField(String& Line, std::string_view Value);
// Appends the text of a floating-point number that reads back to the very same
// value: FloatToStr's text wherever its 15 digits do, else the 16 or 17 digits
// needed, laid out as FloatToStr lays out its digits. Plain numbers need no quotes.
void CsvAppendFloat(String& Line, double Value);
// The same for a value of a single-precision column: the shortest text that
// reads back to the same single (1.1 rather than 1.100000023841858); a value
// that is no normal single is written as CsvAppendFloat writes it.
void CsvAppendSingle(String& Line, double Value);
// The value of a field as CsvReadField delivers it (quotes still in place).
String CsvUnquoteField(const String& Field);
// Reads one field from Stream. EndOfLine is set when the field ended at a CR
// outside quotes or at the end of the stream, EndOfFile when the stream had no
// more bytes. The field keeps its quotes; LF and NUL outside quotes are dropped.
void CsvReadField(TStream* Stream, bool& EndOfLine, bool& EndOfFile, String& Field,
                  const String& Separator = ";");

// What CsvReadField does, over any source of bytes: Source.Next(c) answers
// false at the end, else the next byte in c. Separator is a byte, -1 for none.
template <class TSource>
void CsvReadFieldFrom(TSource& Source, bool& EndOfLine, bool& EndOfFile, String& Field, int Separator) {
  Field.clear();
  EndOfLine = false;
  EndOfFile = false;
  bool inQuotes = false;
  for (;;) {
    unsigned char c;
    if (!Source.Next(c)) {
      EndOfFile = true;
      EndOfLine = true;
      return;
    }
    if (c == '"') inQuotes = !inQuotes;
    if (inQuotes) {
      Field += static_cast<char>(c);
      continue;
    }
    if (c == Separator) return;
    if (c == '\r') {
      EndOfLine = true;
      return;
    }
    if (c != '\n' && c != '\0') Field += static_cast<char>(c);
  }
}
