// CSV field quoting and the byte-wise field reader.
#include "app/uExportHelpLib.h"

#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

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

namespace {

// Single: Value holds a single-precision number, and the digits are the
// shortest that read back to that single.
void AppendFloatText(String& Line, double Value, bool Single = false) {
  const double magnitude = std::fabs(Value);
  if (!std::isfinite(Value) || magnitude < std::numeric_limits<double>::min()) {
    // Zero, subnormal or no number at all: FloatToStr's text, unless its digits
    // do not read back (the largest subnormals need more than 15).
    const String text = FloatToStr(Value);
    double back = 0;
    if (!std::isfinite(Value) || Value == 0 || (TryStrToFloat(text, back) && back == Value)) {
      Line += text;
      return;
    }
  }
  // The shortest digits that read back; for a normal number with at most 15 of
  // them they are FloatToStr's digits too, so the layout below gives its text.
  char buffer[32];
  const auto result =
      Single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(magnitude), std::chars_format::scientific)
             : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));  // d[.ddd]e[+-]xx
  const size_t e = text.find('e');
  String digits(1, text[0]);
  if (e > 1) digits.append(text.substr(2, e - 2));
  int exponent = 0;  // of the form 0.ddd x 10^exponent
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  exponent += 1;

  const TFormatSettings& fs = FormatSettings();
  if (Value < 0) Line += '-';
  const int count = static_cast<int>(digits.size());
  if (exponent > 15 || exponent < -3) {
    Line += digits[0];
    if (count > 1) {
      Line += fs.DecimalSeparator;
      Line.append(digits, 1);
    }
    Line += 'E';
    Line += std::to_string(exponent - 1);
    return;
  }
  if (exponent <= 0) {
    Line += '0';
    Line += fs.DecimalSeparator;
    Line.append(static_cast<size_t>(-exponent), '0');
    Line += digits;
  } else if (count <= exponent) {
    Line += digits;
    Line.append(static_cast<size_t>(exponent - count), '0');
  } else {
    Line.append(digits, 0, static_cast<size_t>(exponent));
    Line += fs.DecimalSeparator;
    Line.append(digits, static_cast<size_t>(exponent));
  }
}

// The number as a field: plain digits need no quotes, unless the decimal
// separator is one of the characters that ask for them.
void AppendFloatField(String& Line, double Value, bool Single) {
  const char separator = FormatSettings().DecimalSeparator;
  if (separator != ';' && separator != '"') {
    AppendFloatText(Line, Value, Single);
    return;
  }
  String text;
  AppendFloatText(text, Value, Single);
  CsvAppendField(Line, text);
}

}  // namespace

void CsvAppendFloat(String& Line, double Value) { AppendFloatField(Line, Value, false); }

void CsvAppendSingle(String& Line, double Value) {
  const double magnitude = std::fabs(Value);
  // Only a normal single as such; anything else keeps every digit of the double.
  if (!(magnitude >= std::numeric_limits<float>::min() && magnitude <= std::numeric_limits<float>::max()) ||
      static_cast<double>(static_cast<float>(Value)) != Value) {
    CsvAppendFloat(Line, Value);
    return;
  }
  AppendFloatField(Line, Value, true);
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
  struct TByteSource {
    TStream* Stream;
    bool Next(unsigned char& c) { return Stream->Read(&c, 1) == 1; }
  } source{Stream};
  CsvReadFieldFrom(source, EndOfLine, EndOfFile, Field, Separator.empty() ? -1 : static_cast<unsigned char>(Separator[0]));
}
