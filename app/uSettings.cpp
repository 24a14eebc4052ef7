// The settings file, the user name, the start-up password's hash and the
// default logins.
#include "app/uSettings.h"

#include "platform/gui/SysServices.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/PasswordHash.h"
#include "platform/rtl/SysUtils.h"

#include <unistd.h>

namespace {

String& SettingsOverride() {
  static String name;
  return name;
}

bool CanWrite(const String& Path) { return access(Path.c_str(), W_OK) == 0; }

bool WriteSettingTo(const String& File, const String& Section, const String& Ident, const String& Value) noexcept {
  try {
    ForceDirectories(ExtractFileDir(File));
    TIniFile ini(File);
    ini.WriteString(Section, Ident, Value);
    return true;
  } catch (...) {
    return false;
  }
}

// The program's own start-up word, kept only as its hash.
constexpr const char* DefaultPasswordHash =
    "$argon2id$v=19$m=65536,t=2,p=1$0ELn3ezQD8NnPZ5xzvk71g$vKn6cMZzY4rYDkCYOEJ+jCmpYIFkSfQe+sNln0H+AqM";

}  // namespace

String SettingsFileNameFor(const String& ExeName, const String& ConfigHome) {
  const String beside = ChangeFileExt(ExeName, ".ini");
  if ((FileExists(beside) && CanWrite(beside)) || (!FileExists(beside) && CanWrite(ExtractFileDir(beside))))
    return beside;
  return IncludeTrailingPathDelimiter(ConfigHome) + "korvada/" + ExtractFileName(beside);
}

String ProgramSettingsFileName(const String& ExeName) {
  String config = GetEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.empty()) config = IncludeTrailingPathDelimiter(GetEnvironmentVariable("HOME")) + ".config";
  return SettingsFileNameFor(ExeName, config);
}

String SettingsFileName() {
  if (!SettingsOverride().empty()) return SettingsOverride();
  return ProgramSettingsFileName(ParamStr0());
}

void SetSettingsFileName(const String& FileName) { SettingsOverride() = FileName; }

String ReadSetting(const String& Section, const String& Ident, const String& Default) {
  TIniFile ini(SettingsFileName());
  return ini.ReadString(Section, Ident, Default);
}

bool WriteSetting(const String& Section, const String& Ident, const String& Value) noexcept {
  try {
    return WriteSettingTo(SettingsFileName(), Section, Ident, Value);
  } catch (...) {
    return false;
  }
}

String GetWindowsUserName() {
  const String name = GetUserName();
  return name.substr(0, name.find('\0'));
}

bool PasswordCheckSwitchedOff() { return ReadSetting("Common", "NoPassword", "0") == "-1"; }

bool FastImportSelected() { return ReadSetting("Common", "ImportMax", "0") != "0"; }

TRecentAliases ReadRecentAliases(const String& UserName) {
  TIniFile ini(SettingsFileName());
  TRecentAliases aliases;
  for (int i = 0; i < RecentAliasCount; ++i) aliases[i] = ini.ReadString("LastDB_" + UserName, std::to_string(i), "");
  return aliases;
}

bool WriteRecentAliases(const String& UserName, const TRecentAliases& Aliases) noexcept {
  try {
    const String file = SettingsFileName();
    ForceDirectories(ExtractFileDir(file));
    TIniFile ini(file);
    for (int i = 0; i < RecentAliasCount; ++i) ini.WriteString("LastDB_" + UserName, std::to_string(i), Aliases[i]);
    return true;
  } catch (...) {
    return false;
  }
}

void ReadRemotePaths(const String& UserName, TStrings* Paths) {
  TIniFile ini(SettingsFileName());
  const String section = "LastRemoteDB_" + UserName;
  TStringList keys;
  ini.ReadSection(section, &keys);
  for (int i = 0; i < keys.Count(); ++i) {
    const String value = ini.ReadString(section, keys[i], "");
    if (!value.empty()) Paths->Add(value);
  }
}

bool WriteRemotePaths(const String& UserName, const TStrings* Paths) noexcept {
  try {
    const String file = SettingsFileName();
    ForceDirectories(ExtractFileDir(file));
    TIniFile ini(file);
    const String section = "LastRemoteDB_" + UserName;
    ini.EraseSection(section);
    for (int i = 0; i < Paths->Count(); ++i) ini.WriteString(section, std::to_string(i + 1), (*Paths)[i]);
    return true;
  } catch (...) {
    return false;
  }
}

String StoredPasswordHash() { return ReadSetting("Common", "PasswordHash", DefaultPasswordHash); }

String MakePasswordHash(const String& Word) { return HashPassword(Word); }

bool PasswordMatches(const String& Entry, const String& StoredHash) {
  return VerifyPassword(Entry, StoredHash) == TPasswordVerdict::pvMatch;
}

bool PasswordHashDamaged(const String& StoredHash) { return !IsPasswordHash(StoredHash); }

bool SetStartupPassword(const String& ExeName, const String& Word, String& FileName) noexcept {
  try {
    FileName = ProgramSettingsFileName(ExeName);
    return WriteSettingTo(FileName, "Common", "PasswordHash", MakePasswordHash(Word));
  } catch (...) {
    return false;
  }
}

String DefaultUserName() { return ReadSetting("Login", "UserName", "sysdba"); }
String DefaultPassword() { return ReadSetting("Login", "Password", "plumbvane"); }
String DefaultOraclePassword() { return ReadSetting("Login", "OraclePassword", "kez"); }
