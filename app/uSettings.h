// The program's settings file: an INI file named after the executable, read
// and written through a fresh TIniFile for every use, so that nothing is
// cached and a hand edit counts from the next use on. Also the Windows user
// name that keys the per-user sections, the start-up password's stored hash
// and the default database logins.
#pragma once

#include "platform/rtl/Classes.h"

#include <array>

// The executable's path with ".ini" when its folder (or the file itself) can
// be written; otherwise "korvada/" + that file's name in the per-user config
// folder ($XDG_CONFIG_HOME, else ~/.config).
String SettingsFileNameFor(const String& ExeName, const String& ConfigHome);
// The settings file of the program at ExeName, as that program finds it
// ($XDG_CONFIG_HOME, else ~/.config, for the per-user folder).
String ProgramSettingsFileName(const String& ExeName);
// The settings file of this program; tests may put another in its place
// (an empty name restores the normal one).
String SettingsFileName();
void SetSettingsFileName(const String& FileName);

String ReadSetting(const String& Section, const String& Ident, const String& Default);
// False, and nothing raised, when the file cannot be written (the folder made
// on demand for the per-user file included).
bool WriteSetting(const String& Section, const String& Ident, const String& Value) noexcept;

// The name of the user the process runs as, unchanged in case; empty when it
// cannot be had.
String GetWindowsUserName();

// "NoPassword" in "Common" is exactly "-1".
bool PasswordCheckSwitchedOff();
// "ImportMax" in "Common" is anything but "0".
bool FastImportSelected();

constexpr int RecentAliasCount = 9;
using TRecentAliases = std::array<String, RecentAliasCount>;
// Keys "0".."8" of "LastDB_" + the user name, empty when missing.
TRecentAliases ReadRecentAliases(const String& UserName);
// All nine keys, empty ones included; false when the file cannot be written.
bool WriteRecentAliases(const String& UserName, const TRecentAliases& Aliases) noexcept;

// The non-empty values of "LastRemoteDB_" + the user name, in file order.
void ReadRemotePaths(const String& UserName, TStrings* Paths);
// Erases the section and writes the paths under "1", "2", ...
bool WriteRemotePaths(const String& UserName, const TStrings* Paths) noexcept;

// The start-up password is kept as "PasswordHash" in "Common", an Argon2id
// hash in libsodium's text form (see platform/rtl/PasswordHash.h). Missing, it
// is the hash of the program's own word.
String StoredPasswordHash();
// The stored form of Word with a fresh random salt.
String MakePasswordHash(const String& Word);
// Exact and case-sensitive: the entry is neither trimmed nor folded. A damaged
// stored text matches no entry.
bool PasswordMatches(const String& Entry, const String& StoredHash);
// The stored text is no hash that could match anything.
bool PasswordHashDamaged(const String& StoredHash);
// Writes the hash of Word as the start-up password of the program at ExeName
// into the settings file that program reads (its name in FileName); false
// when it cannot be written.
bool SetStartupPassword(const String& ExeName, const String& Word, String& FileName) noexcept;

// The credentials an open tries before it asks the user: "UserName",
// "Password" and "OraclePassword" in "Login". They are handed to the database
// layer only; nothing logs or shows them.
String DefaultUserName();
String DefaultPassword();
String DefaultOraclePassword();
