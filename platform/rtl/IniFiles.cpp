// INI files: one document model (the file's lines, kept as they are unless a
// write changes them) used by TIniFile on every call and by TMemIniFile once.
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/SettingsFiles.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TCustomIniFile)
IMPLEMENT_CLASS(TIniFile)
IMPLEMENT_CLASS(TMemIniFile)

namespace korvada_ini {

// One line of the file. Lines a write does not touch are written back as they
// were read, so comments and hand formatting survive.
struct Line {
  enum Kind { Other, Section, Key } kind = Other;
  String text;   // as read, or as a write made it
  String name;   // section or key name, trimmed
  String value;  // key value, trimmed
};

class Document {
 public:
  void Parse(const String& content) {
    lines.clear();
    size_t start = content.size() >= 3 && content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < content.size()) {
      size_t end = content.find_first_of("\r\n", start);
      if (end == String::npos) end = content.size();
      lines.push_back(ParseLine(content.substr(start, end - start)));
      if (end < content.size() && content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n')
        ++end;
      start = end + 1;
    }
  }

  String Text() const {
    String out;
    for (const Line& l : lines) {
      out += l.text;
      out += "\r\n";
    }
    return out;
  }

  static Line ParseLine(const String& text) {
    Line l;
    l.text = text;
    String t = Trim(text);
    if (t.empty() || t[0] == ';') return l;
    if (t[0] == '[') {
      size_t close = t.find(']');
      l.kind = Line::Section;
      l.name = Trim(t.substr(1, close == String::npos ? String::npos : close - 1));
      return l;
    }
    size_t eq = t.find('=');
    if (eq == String::npos) return l;
    l.kind = Line::Key;
    l.name = Trim(t.substr(0, eq));
    l.value = Trim(t.substr(eq + 1));
    return l;
  }

  // Index of the header of the first section named so, or -1.
  int FindSection(const String& section) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].kind == Line::Section && AnsiSameText(lines[i].name, section)) return static_cast<int>(i);
    return -1;
  }

  // One past the last line of the section whose header is at index.
  size_t SectionEnd(int header) const {
    size_t i = static_cast<size_t>(header) + 1;
    while (i < lines.size() && lines[i].kind != Line::Section) ++i;
    return i;
  }

  int FindKey(const String& section, const String& ident) const {
    int header = FindSection(section);
    if (header < 0) return -1;
    size_t end = SectionEnd(header);
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
      if (lines[i].kind == Line::Key && AnsiSameText(lines[i].name, ident)) return static_cast<int>(i);
    return -1;
  }

  const String* Value(const String& section, const String& ident) const {
    int k = FindKey(section, ident);
    return k < 0 ? nullptr : &lines[static_cast<size_t>(k)].value;
  }

  // A line break in a name or value would start a line of its own (a forged
  // key or section), so it is written as a blank.
  static String OneLine(String s) {
    for (char& c : s)
      if (c == '\r' || c == '\n') c = ' ';
    return s;
  }

  void Write(const String& rawSection, const String& rawIdent, const String& value) {
    const String section = OneLine(rawSection);
    const String ident = OneLine(rawIdent);
    Line key = ParseLine(ident + "=" + OneLine(value));
    key.kind = Line::Key;
    key.name = ident;
    int k = FindKey(section, ident);
    if (k >= 0) {
      lines[static_cast<size_t>(k)] = key;
      return;
    }
    int header = FindSection(section);
    if (header < 0) {
      Line head;
      head.kind = Line::Section;
      head.name = section;
      head.text = "[" + section + "]";
      lines.push_back(head);
      lines.push_back(key);
      return;
    }
    // After the section's last non-blank line, so the blank line before the next section stays.
    size_t at = SectionEnd(header);
    while (at > static_cast<size_t>(header) + 1 && Trim(lines[at - 1].text).empty()) --at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), key);
  }

  bool EraseSection(const String& section) {
    bool erased = false;
    for (int header = FindSection(section); header >= 0; header = FindSection(section)) {
      lines.erase(lines.begin() + header, lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
      erased = true;
    }
    return erased;
  }

  bool DeleteKey(const String& section, const String& ident) {
    int k = FindKey(section, ident);
    if (k < 0) return false;
    lines.erase(lines.begin() + k);
    return true;
  }

  void Keys(const String& section, TStrings* strings, bool withValues) const {
    strings->BeginUpdate();
    try {
      strings->Clear();
      int header = FindSection(section);
      if (header >= 0) {
        size_t end = SectionEnd(header);
        for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
          if (lines[i].kind == Line::Key) strings->Add(withValues ? lines[i].name + "=" + lines[i].value : lines[i].name);
      }
    } catch (...) {
      strings->EndUpdate();
      throw;
    }
    strings->EndUpdate();
  }

  void Sections(TStrings* strings) const {
    strings->BeginUpdate();
    try {
      strings->Clear();
      for (const Line& l : lines) {
        if (l.kind != Line::Section) continue;
        bool seen = false;
        for (int i = 0; i < strings->Count() && !seen; ++i) seen = AnsiSameText(strings->Strings(i), l.name);
        if (!seen) strings->Add(l.name);
      }
    } catch (...) {
      strings->EndUpdate();
      throw;
    }
    strings->EndUpdate();
  }

  std::vector<Line> lines;
};

}  // namespace korvada_ini

using korvada_ini::Document;

namespace {

[[noreturn]] void WriteFailed(const String& fileName) {
  throw EIniFileException("Unable to write to " + fileName);
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomIniFile
// ---------------------------------------------------------------------------

Integer TCustomIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) const {
  String s = ReadString(Section, Ident, String());
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
  return StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) const {
  return StrToIntDef(ReadString(Section, Ident, String()), Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const String& Section, const String& Ident, double Default) const {
  String s = ReadString(Section, Ident, String());
  Extended v;
  return !s.empty() && TryStrToFloat(s, v) ? static_cast<double>(v) : Default;
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Ident, double Value) {
  WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDate(const String& Section, const String& Ident, TDateTime Default) const {
  String s = ReadString(Section, Ident, String());
  TDateTime v;
  return !s.empty() && TryStrToDate(s, v) ? v : Default;
}

void TCustomIniFile::WriteDate(const String& Section, const String& Ident, TDateTime Value) {
  WriteString(Section, Ident, DateToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const String& Section, const String& Ident, TDateTime Default) const {
  String s = ReadString(Section, Ident, String());
  TDateTime v;
  return !s.empty() && TryStrToDateTime(s, v) ? v : Default;
}

void TCustomIniFile::WriteDateTime(const String& Section, const String& Ident, TDateTime Value) {
  WriteString(Section, Ident, DateTimeToStr(Value));
}

TDateTime TCustomIniFile::ReadTime(const String& Section, const String& Ident, TDateTime Default) const {
  String s = ReadString(Section, Ident, String());
  TDateTime v;
  return !s.empty() && TryStrToTime(s, v) ? v : Default;
}

void TCustomIniFile::WriteTime(const String& Section, const String& Ident, TDateTime Value) {
  WriteString(Section, Ident, TimeToStr(Value));
}

bool TCustomIniFile::SectionExists(const String& Section) const {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) const {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.IndexOf(Ident) >= 0;
}

// ---------------------------------------------------------------------------
// TIniFile
// ---------------------------------------------------------------------------

Document TIniFile::Load() const {
  Document doc;
  String content;
  if (ReadSettingsFile(FileName(), content)) doc.Parse(content);
  return doc;
}

void TIniFile::Save(const Document& Doc) const {
  if (!ReplaceSettingsFile(FileName(), Doc.Text())) WriteFailed(FileName());
}

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const {
  Document doc = Load();
  const String* v = doc.Value(Section, Ident);
  return v ? *v : Default;
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  Document doc = Load();
  doc.Write(Section, Ident, Value);
  Save(doc);
}

void TIniFile::ReadSection(const String& Section, TStrings* Strings) const { Load().Keys(Section, Strings, false); }

void TIniFile::ReadSections(TStrings* Strings) const { Load().Sections(Strings); }

void TIniFile::ReadSectionValues(const String& Section, TStrings* Strings) const {
  Load().Keys(Section, Strings, true);
}

void TIniFile::EraseSection(const String& Section) {
  Document doc = Load();
  if (doc.EraseSection(Section)) Save(doc);
}

void TIniFile::DeleteKey(const String& Section, const String& Ident) {
  Document doc = Load();
  if (doc.DeleteKey(Section, Ident)) Save(doc);
}

// ---------------------------------------------------------------------------
// TMemIniFile
// ---------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const String& FileName) : TCustomIniFile(FileName), fDoc(std::make_unique<Document>()) {
  String content;
  if (ReadSettingsFile(FileName, content)) fDoc->Parse(content);
}

TMemIniFile::~TMemIniFile() = default;

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const {
  const String* v = fDoc->Value(Section, Ident);
  return v ? *v : Default;
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  fDoc->Write(Section, Ident, Value);
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) const { fDoc->Keys(Section, Strings, false); }

void TMemIniFile::ReadSections(TStrings* Strings) const { fDoc->Sections(Strings); }

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) const {
  fDoc->Keys(Section, Strings, true);
}

void TMemIniFile::EraseSection(const String& Section) { fDoc->EraseSection(Section); }

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) { fDoc->DeleteKey(Section, Ident); }

void TMemIniFile::UpdateFile() {
  if (!ReplaceSettingsFile(FileName(), fDoc->Text())) WriteFailed(FileName());
}

void TMemIniFile::Clear() { fDoc->lines.clear(); }

void TMemIniFile::GetStrings(TStrings* List) const {
  List->BeginUpdate();
  try {
    List->Clear();
    for (const auto& l : fDoc->lines) List->Add(l.text);
  } catch (...) {
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

void TMemIniFile::SetStrings(const TStrings* List) {
  fDoc->lines.clear();
  for (int i = 0; i < List->Count(); ++i) fDoc->lines.push_back(Document::ParseLine(List->Strings(i)));
}

void TMemIniFile::Rename(const String& FileName, bool Reload) {
  SetFileName(FileName);
  if (!Reload) return;
  String content;
  fDoc->lines.clear();
  if (ReadSettingsFile(FileName, content)) fDoc->Parse(content);
}
