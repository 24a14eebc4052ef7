// The settings file, the user name, the start-up password's hash and the
// default logins.
#include "app/uSettings.h"

#include "platform/gui/SysServices.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

String& SettingsOverride() {
  static String name;
  return name;
}

bool CanWrite(const String& Path) { return access(Path.c_str(), W_OK) == 0; }

// ---------------------------------------------------------------------------
// SHA-256, HMAC and PBKDF2 for the stored password
// ---------------------------------------------------------------------------

using TBytes = std::vector<std::uint8_t>;

class TSha256 {
 public:
  TSha256() { Reset(); }
  void Reset() {
    static constexpr std::uint32_t Init[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(fState, Init, sizeof fState);
    fLength = 0;
    fFill = 0;
  }
  void Update(const std::uint8_t* Data, size_t Size) {
    for (size_t i = 0; i < Size; ++i) {
      fBlock[fFill++] = Data[i];
      if (fFill == 64) {
        Compress();
        fFill = 0;
      }
    }
    fLength += Size;
  }
  void Update(const TBytes& Data) { Update(Data.data(), Data.size()); }
  TBytes Final() {
    const std::uint64_t bits = fLength * 8;
    const std::uint8_t pad = 0x80, zero = 0;
    Update(&pad, 1);
    while (fFill != 56) Update(&zero, 1);
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    Update(length, 8);
    TBytes digest(32);
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(fState[i] >> (24 - 8 * j));
    Reset();
    return digest;
  }

 private:
  static std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
  void Compress() {
    static constexpr std::uint32_t K[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = std::uint32_t(fBlock[4 * i]) << 24 | std::uint32_t(fBlock[4 * i + 1]) << 16 |
             std::uint32_t(fBlock[4 * i + 2]) << 8 | std::uint32_t(fBlock[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
      const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = fState[0], b = fState[1], c = fState[2], d = fState[3], e = fState[4], f = fState[5],
                  g = fState[6], h = fState[7];
    for (int i = 0; i < 64; ++i) {
      const std::uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
      const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    fState[0] += a;
    fState[1] += b;
    fState[2] += c;
    fState[3] += d;
    fState[4] += e;
    fState[5] += f;
    fState[6] += g;
    fState[7] += h;
  }

  std::uint32_t fState[8];
  std::uint8_t fBlock[64];
  size_t fFill;
  std::uint64_t fLength;
};

// HMAC-SHA-256 with the key's inner and outer pads prepared once.
class THmac {
 public:
  explicit THmac(const TBytes& Key) : fInner(64, 0x36), fOuter(64, 0x5c) {
    TBytes key = Key;
    if (key.size() > 64) {
      TSha256 h;
      h.Update(key);
      key = h.Final();
    }
    for (size_t i = 0; i < key.size(); ++i) {
      fInner[i] ^= key[i];
      fOuter[i] ^= key[i];
    }
  }
  TBytes Mac(const TBytes& Message) const {
    TSha256 h;
    h.Update(fInner);
    h.Update(Message);
    const TBytes inner = h.Final();
    h.Update(fOuter);
    h.Update(inner);
    return h.Final();
  }

 private:
  TBytes fInner, fOuter;
};

// One 32-byte block of PBKDF2-HMAC-SHA-256.
TBytes Pbkdf2(const String& Word, const TBytes& Salt, int Iterations) {
  const THmac hmac(TBytes(Word.begin(), Word.end()));
  TBytes block = Salt;
  block.insert(block.end(), {0, 0, 0, 1});
  TBytes u = hmac.Mac(block), key = u;
  for (int i = 1; i < Iterations; ++i) {
    u = hmac.Mac(u);
    for (size_t j = 0; j < key.size(); ++j) key[j] ^= u[j];
  }
  return key;
}

String Hex(const TBytes& Bytes) {
  static const char Digits[] = "0123456789abcdef";
  String text;
  for (std::uint8_t b : Bytes) {
    text += Digits[b >> 4];
    text += Digits[b & 15];
  }
  return text;
}

bool FromHex(const String& Text, TBytes& Bytes) {
  if (Text.empty() || Text.size() % 2) return false;
  Bytes.clear();
  for (size_t i = 0; i < Text.size(); i += 2) {
    int value = 0;
    for (size_t j = i; j < i + 2; ++j) {
      const char c = Text[j];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    Bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

constexpr const char* HashScheme = "pbkdf2-sha256";
constexpr int MaxIterations = 10000000;
// The program's own start-up word, kept only as its hash.
constexpr const char* DefaultPasswordHash =
    "pbkdf2-sha256$100000$3c6076fdc8626f2cee9a18dfe4d130e7$"
    "031cdccc5faa64753c1aa0fe5cc5c82bdd8b34858404e38d57dbadb05e842403";

String FormatHash(const TBytes& Salt, int Iterations, const TBytes& Key) {
  return String(HashScheme) + "$" + std::to_string(Iterations) + "$" + Hex(Salt) + "$" + Hex(Key);
}

}  // namespace

String SettingsFileNameFor(const String& ExeName, const String& ConfigHome) {
  const String beside = ChangeFileExt(ExeName, ".ini");
  if ((FileExists(beside) && CanWrite(beside)) || (!FileExists(beside) && CanWrite(ExtractFileDir(beside))))
    return beside;
  return IncludeTrailingPathDelimiter(ConfigHome) + "korvada/" + ExtractFileName(beside);
}

String SettingsFileName() {
  if (!SettingsOverride().empty()) return SettingsOverride();
  String config = GetEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.empty()) config = IncludeTrailingPathDelimiter(GetEnvironmentVariable("HOME")) + ".config";
  return SettingsFileNameFor(ParamStr0(), config);
}

void SetSettingsFileName(const String& FileName) { SettingsOverride() = FileName; }

String ReadSetting(const String& Section, const String& Ident, const String& Default) {
  TIniFile ini(SettingsFileName());
  return ini.ReadString(Section, Ident, Default);
}

bool WriteSetting(const String& Section, const String& Ident, const String& Value) noexcept {
  try {
    const String file = SettingsFileName();
    ForceDirectories(ExtractFileDir(file));
    TIniFile ini(file);
    ini.WriteString(Section, Ident, Value);
    return true;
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

String MakePasswordHash(const String& Word, int Iterations) {
  std::random_device random;
  TBytes salt(16);
  for (auto& b : salt) b = static_cast<std::uint8_t>(random());
  return FormatHash(salt, Iterations, Pbkdf2(Word, salt, Iterations));
}

bool PasswordMatches(const String& Entry, const String& StoredHash) {
  std::vector<String> parts;
  size_t start = 0;
  for (size_t pos; (pos = StoredHash.find('$', start)) != String::npos; start = pos + 1)
    parts.push_back(StoredHash.substr(start, pos - start));
  parts.push_back(StoredHash.substr(start));
  if (parts.size() != 4 || parts[0] != HashScheme) return false;
  const String& count = parts[1];
  if (count.empty() || count.size() > 8 || count.find_first_not_of("0123456789") != String::npos) return false;
  const int iterations = std::stoi(count);
  TBytes salt, key;
  if (iterations < 1 || iterations > MaxIterations || !FromHex(parts[2], salt) || !FromHex(parts[3], key) ||
      key.size() != 32)
    return false;
  const TBytes derived = Pbkdf2(Entry, salt, iterations);
  std::uint8_t difference = 0;
  for (size_t i = 0; i < key.size(); ++i) difference |= derived[i] ^ key[i];
  return difference == 0;
}

String DefaultUserName() { return ReadSetting("Login", "UserName", "sysdba"); }
String DefaultPassword() { return ReadSetting("Login", "Password", "plumbvane"); }
String DefaultOraclePassword() { return ReadSetting("Login", "OraclePassword", "kez"); }
