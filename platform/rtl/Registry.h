// The registry over files: HKEY_CURRENT_USER is a per-user file
// ($XDG_CONFIG_HOME/korvada/registry, else ~/.config/korvada/registry) that is
// read and written; HKEY_LOCAL_MACHINE is the system-wide /etc/korvada/registry,
// read-only (every write raises ERegistryException). Key and value names are
// case-insensitive. Every call reads the file; every write replaces it
// atomically, so several registry objects and processes see each other's changes.
// Keys nest at most 512 levels below the root: a deeper key is not opened or
// created, and a file that holds one is refused.
// TRegIniFile puts the INI-file interface over a registry key.
#pragma once

#include "platform/rtl/Classes.h"

using HKEY = NativeUInt;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  Integer DataSize = 0;
};

struct TRegKeyInfo {
  Integer NumSubKeys = 0;
  Integer NumValues = 0;
};

class TRegistry : public TObject {
  DECLARE_CLASS(TRegistry, TObject)
 public:
  TRegistry() = default;
  ~TRegistry() override { CloseKey(); }

  // The file behind a root key, for tests and installations; "" restores the default.
  static void SetHiveFileName(HKEY Root, const String& FileName);
  static String HiveFileName(HKEY Root);

  // Key is absolute with a leading "\", else relative to the current key.
  // Without CanCreate a missing key is not opened (false).
  bool OpenKey(const String& Key, bool CanCreate);
  // Opens for reading; writes through the key then raise.
  bool OpenKeyReadOnly(const String& Key);
  void CloseKey();
  bool KeyExists(const String& Key);
  bool ValueExists(const String& Name);
  // Raises ERegistryException "Failed to create key %s" when it cannot be made.
  void CreateKey(const String& Key);
  // With all its subkeys; false when there was no such key.
  bool DeleteKey(const String& Key);
  bool DeleteValue(const String& Name);
  bool HasSubKeys();
  bool GetKeyInfo(TRegKeyInfo& Value);
  void GetKeyNames(TStrings* Strings);    // sorted case-insensitively
  void GetValueNames(TStrings* Strings);  // in the order they were written
  bool GetDataInfo(const String& ValueName, TRegDataInfo& Value);
  Integer GetDataSize(const String& ValueName);  // -1 when missing; strings count a terminator
  TRegDataType GetDataType(const String& ValueName);

  // A missing string reads as ""; a missing number, Boolean, float or date
  // raises "Failed to get data for '%s'"; a value of another type raises
  // "Invalid data type for '%s'".
  String ReadString(const String& Name);
  Integer ReadInteger(const String& Name);
  bool ReadBool(const String& Name);
  double ReadFloat(const String& Name);
  TDateTime ReadDateTime(const String& Name);
  TDateTime ReadDate(const String& Name) { return ReadDateTime(Name); }
  TDateTime ReadTime(const String& Name) { return ReadDateTime(Name); }
  // Copies the binary value into Buffer and returns its size; raises when
  // BufSize is too small or the value is not binary; 0 when it is missing.
  Integer ReadBinaryData(const String& Name, void* Buffer, Integer BufSize);

  void WriteString(const String& Name, const String& Value);
  void WriteExpandString(const String& Name, const String& Value);
  void WriteInteger(const String& Name, Integer Value);
  void WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }
  void WriteFloat(const String& Name, double Value);  // 8 binary bytes
  void WriteDateTime(const String& Name, TDateTime Value) { WriteFloat(Name, Value); }
  void WriteDate(const String& Name, TDateTime Value) { WriteFloat(Name, Value); }
  void WriteTime(const String& Name, TDateTime Value) { WriteFloat(Name, Value); }
  void WriteBinaryData(const String& Name, const void* Buffer, Integer BufSize);

  HKEY RootKey() const { return fRootKey; }
  void SetRootKey(HKEY Value);
  // Non-zero while a key is open.
  HKEY CurrentKey() const { return fCurrentKey; }
  // The open key's path below the root, without a leading "\".
  const String& CurrentPath() const { return fCurrentPath; }
  // Writes reach the file at once either way; kept for the callers that set it.
  bool LazyWrite() const { return fLazyWrite; }
  void SetLazyWrite(bool Value) { fLazyWrite = Value; }

 private:
  String ResolvePath(const String& Key) const;
  bool Open(const String& Key, bool CanCreate, bool ReadOnly);
  void CheckWritable(const String& What) const;
  void PutValue(const String& Name, TRegDataType Type, const TBytes& Data);
  bool GetValue(const String& Name, TRegDataType& Type, TBytes& Data);

  HKEY fRootKey = HKEY_CURRENT_USER;
  HKEY fCurrentKey = 0;
  String fCurrentPath;
  bool fReadOnlyKey = false;
  bool fLazyWrite = true;
};

// The INI-file interface over the registry: FileName is a key below
// HKEY_CURRENT_USER (created when missing), sections are its subkeys and
// idents their values. Numbers and Booleans are written as strings.
class TRegIniFile : public TRegistry {
  DECLARE_CLASS(TRegIniFile, TRegistry)
 public:
  explicit TRegIniFile(const String& FileName);

  const String& FileName() const { return fFileName; }
  String ReadString(const String& Section, const String& Ident, const String& Default);
  void WriteString(const String& Section, const String& Ident, const String& Value);
  Integer ReadInteger(const String& Section, const String& Ident, Integer Default);
  void WriteInteger(const String& Section, const String& Ident, Integer Value);
  bool ReadBool(const String& Section, const String& Ident, bool Default);
  void WriteBool(const String& Section, const String& Ident, bool Value);
  void ReadSection(const String& Section, TStrings* Strings);
  void ReadSections(TStrings* Strings);
  void ReadSectionValues(const String& Section, TStrings* Strings);
  void EraseSection(const String& Section);
  void DeleteKey(const String& Section, const String& Ident);
  using TRegistry::DeleteKey;
  using TRegistry::ReadBool;
  using TRegistry::ReadInteger;
  using TRegistry::ReadString;
  using TRegistry::WriteBool;
  using TRegistry::WriteInteger;
  using TRegistry::WriteString;

 private:
  // Runs Action with Section (below the file's key) as the current key and
  // restores the current key after; false when the section cannot be opened.
  template <class F>
  bool InSection(const String& Section, bool Create, F&& Action);

  String fFileName;
};
