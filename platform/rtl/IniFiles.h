// INI files with the Windows private-profile rules: case-insensitive section and
// key names, the order of sections and keys kept, values trimmed of blanks (not
// of quotes), UTF-8 text with CR LF written and any line end read. TIniFile reads
// or writes the file on every call; TMemIniFile works on a copy in memory that
// UpdateFile writes back.
#pragma once

#include "platform/rtl/Classes.h"

#include <memory>

class TCustomIniFile : public TObject {
  DECLARE_CLASS(TCustomIniFile, TObject)
 public:
  explicit TCustomIniFile(const String& FileName) : fFileName(FileName) {}

  const String& FileName() const { return fFileName; }

  // Default when the key is missing; an existing key with an empty value gives "".
  virtual String ReadString(const String& Section, const String& Ident, const String& Default) const = 0;
  // Raises EIniFileException "Unable to write to <file>" when the file cannot be written.
  virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
  // Decimal, "$" hex or "0x" hex; anything else gives Default.
  virtual Integer ReadInteger(const String& Section, const String& Ident, Integer Default) const;
  virtual void WriteInteger(const String& Section, const String& Ident, Integer Value);
  // "0" is false, any other number true, anything else Default.
  virtual bool ReadBool(const String& Section, const String& Ident, bool Default) const;
  virtual void WriteBool(const String& Section, const String& Ident, bool Value);  // "1" / "0"
  // In the format settings' notation; text that is no number gives Default.
  virtual double ReadFloat(const String& Section, const String& Ident, double Default) const;
  virtual void WriteFloat(const String& Section, const String& Ident, double Value);
  virtual TDateTime ReadDate(const String& Section, const String& Ident, TDateTime Default) const;
  virtual void WriteDate(const String& Section, const String& Ident, TDateTime Value);
  virtual TDateTime ReadDateTime(const String& Section, const String& Ident, TDateTime Default) const;
  virtual void WriteDateTime(const String& Section, const String& Ident, TDateTime Value);
  virtual TDateTime ReadTime(const String& Section, const String& Ident, TDateTime Default) const;
  virtual void WriteTime(const String& Section, const String& Ident, TDateTime Value);

  // The keys of the section in file order.
  virtual void ReadSection(const String& Section, TStrings* Strings) const = 0;
  virtual void ReadSections(TStrings* Strings) const = 0;
  // "name=value" lines of the section.
  virtual void ReadSectionValues(const String& Section, TStrings* Strings) const = 0;
  virtual void EraseSection(const String& Section) = 0;
  virtual void DeleteKey(const String& Section, const String& Ident) = 0;
  virtual void UpdateFile() = 0;
  // A section exists when it has at least one key.
  bool SectionExists(const String& Section) const;
  virtual bool ValueExists(const String& Section, const String& Ident) const;

 protected:
  void SetFileName(const String& Value) { fFileName = Value; }

 private:
  String fFileName;
};

namespace korvada_ini {
class Document;
}

class TIniFile : public TCustomIniFile {
  DECLARE_CLASS(TIniFile, TCustomIniFile)
 public:
  explicit TIniFile(const String& FileName) : TCustomIniFile(FileName) {}

  String ReadString(const String& Section, const String& Ident, const String& Default) const override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) const override;
  void ReadSections(TStrings* Strings) const override;
  void ReadSectionValues(const String& Section, TStrings* Strings) const override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  void UpdateFile() override {}  // every write has already reached the file

 private:
  korvada_ini::Document Load() const;
  void Save(const korvada_ini::Document& Doc) const;
};

class TMemIniFile : public TCustomIniFile {
  DECLARE_CLASS(TMemIniFile, TCustomIniFile)
 public:
  // Reads the file once; a missing file gives an empty one.
  explicit TMemIniFile(const String& FileName);
  ~TMemIniFile() override;

  String ReadString(const String& Section, const String& Ident, const String& Default) const override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) const override;
  void ReadSections(TStrings* Strings) const override;
  void ReadSectionValues(const String& Section, TStrings* Strings) const override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  // Writes the copy in memory to the file (atomically).
  void UpdateFile() override;

  void Clear();
  // The whole content as lines, and back.
  void GetStrings(TStrings* List) const;
  void SetStrings(const TStrings* List);
  // Works on another file from now on, reading it when Reload.
  void Rename(const String& FileName, bool Reload);

 private:
  std::unique_ptr<korvada_ini::Document> fDoc;
};
