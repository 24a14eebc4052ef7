// The registry over files. A hive file is text:
//
//   KORVADA-REGISTRY 1
//   key =Software\Firm\Tool
//   value =Name string =text
//   value =Count integer =42
//   value =Blob binary =00ff10
//
// Names and texts are written after "=" so that an empty one stays visible;
// "%", blanks, control characters (and "\" inside a key name) are written as %XX.
// A key line makes every key on its path, so only keys with values and keys
// without subkeys get a line of their own: a file grows with what it holds,
// not with the square of its depth. Keys nest at most 512 levels deep.
// Every line is checked when the file is read; a line that does not fit
// refuses the whole file with ERegistryException naming the file and line, so
// a damaged file is neither misread nor overwritten.
#include "platform/rtl/Registry.h"

#include "platform/rtl/SettingsFiles.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

IMPLEMENT_CLASS(TRegistry)
IMPLEMENT_CLASS(TRegIniFile)

namespace {

const char* const kHeader = "KORVADA-REGISTRY 1";
// The depth of keys below a root, as the system's registry allows it.
constexpr size_t kMaxKeyDepth = 512;

struct RegValue {
  String name;
  TRegDataType type;
  TBytes data;
};

struct RegKey {
  String name;
  std::vector<std::unique_ptr<RegKey>> subkeys;
  std::vector<RegValue> values;

  RegKey* Sub(const String& n) const {
    for (const auto& k : subkeys)
      if (AnsiSameText(k->name, n)) return k.get();
    return nullptr;
  }
  RegValue* Value(const String& n) {
    for (auto& v : values)
      if (AnsiSameText(v.name, n)) return &v;
    return nullptr;
  }
};

std::vector<String> SplitPath(const String& path) {
  std::vector<String> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == String::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

String Escape(const String& s, bool inKeyName) {
  static const char* hex = "0123456789ABCDEF";
  String out;
  for (unsigned char c : s) {
    if (c == '%' || c <= ' ' || c == 0x7F || (inKeyName && c == '\\')) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(const String& s, String& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    int h = HexDigit(s[i + 1]), l = HexDigit(s[i + 2]);
    if (h < 0 || l < 0) return false;
    out += static_cast<char>(h * 16 + l);
    i += 2;
  }
  return true;
}

const char* TypeName(TRegDataType t) {
  switch (t) {
    case rdString: return "string";
    case rdExpandString: return "expand";
    case rdInteger: return "integer";
    case rdBinary: return "binary";
    case rdUnknown: break;
  }
  return "unknown";
}

class Hive {
 public:
  RegKey root;

  RegKey* Find(const String& path) {
    RegKey* k = &root;
    for (const String& part : SplitPath(path))
      if (!(k = k->Sub(part))) return nullptr;
    return k;
  }

  // nullptr when the path is deeper than keys may nest.
  RegKey* Create(const String& path) {
    const std::vector<String> parts = SplitPath(path);
    if (parts.size() > kMaxKeyDepth) return nullptr;
    RegKey* k = &root;
    for (const String& part : parts) {
      RegKey* sub = k->Sub(part);
      if (!sub) {
        auto made = std::make_unique<RegKey>();
        made->name = part;
        sub = made.get();
        // Kept sorted, as the system lists subkeys.
        auto at = std::find_if(k->subkeys.begin(), k->subkeys.end(),
                               [&](const auto& other) { return AnsiCompareText(other->name, part) > 0; });
        k->subkeys.insert(at, std::move(made));
      }
      k = sub;
    }
    return k;
  }

  bool Delete(const String& path) {
    std::vector<String> parts = SplitPath(path);
    if (parts.empty()) return false;
    String last = parts.back();
    parts.pop_back();
    RegKey* parent = &root;
    for (const String& part : parts)
      if (!(parent = parent->Sub(part))) return false;
    auto it = std::find_if(parent->subkeys.begin(), parent->subkeys.end(),
                           [&](const auto& k) { return AnsiSameText(k->name, last); });
    if (it == parent->subkeys.end()) return false;
    parent->subkeys.erase(it);
    return true;
  }

  void Parse(const String& content, const String& fileName) {
    std::vector<String> lines;
    size_t start = 0;
    while (start < content.size()) {
      size_t end = content.find_first_of("\r\n", start);
      if (end == String::npos) end = content.size();
      lines.push_back(content.substr(start, end - start));
      if (end < content.size() && content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') ++end;
      start = end + 1;
    }
    auto bad = [&](size_t line, const char* why) {
      throw ERegistryException("Invalid registry file \"" + fileName + "\", line " + std::to_string(line + 1) + ": " +
                               why);
    };
    if (lines.empty()) return;
    if (lines[0] != kHeader) bad(0, "not a registry file of this format");
    RegKey* current = nullptr;
    for (size_t i = 1; i < lines.size(); ++i) {
      const String& line = lines[i];
      if (line.empty() || line[0] == '#') continue;
      std::vector<String> tokens;
      size_t p = 0;
      while (p <= line.size()) {
        size_t sp = line.find(' ', p);
        if (sp == String::npos) sp = line.size();
        tokens.push_back(line.substr(p, sp - p));
        p = sp + 1;
      }
      String text;
      if (tokens[0] == "key") {
        if (tokens.size() != 2 || tokens[1].empty() || tokens[1][0] != '=') bad(i, "malformed key line");
        std::vector<String> parts;
        for (const String& raw : SplitPath(tokens[1].substr(1))) {
          if (!Unescape(raw, text)) bad(i, "bad escape in a key name");
          parts.push_back(text);
        }
        if (parts.size() > kMaxKeyDepth) bad(i, "key nested deeper than 512 levels");
        current = &root;
        for (const String& part : parts) {
          RegKey* sub = current->Sub(part);
          if (!sub) {
            auto made = std::make_unique<RegKey>();
            made->name = part;
            sub = made.get();
            current->subkeys.push_back(std::move(made));
          }
          current = sub;
        }
      } else if (tokens[0] == "value") {
        if (!current) bad(i, "value outside a key");
        if (tokens.size() != 4 || tokens[1].empty() || tokens[1][0] != '=' || tokens[3].empty() || tokens[3][0] != '=')
          bad(i, "malformed value line");
        RegValue v;
        if (!Unescape(tokens[1].substr(1), v.name)) bad(i, "bad escape in a value name");
        if (current->Value(v.name)) bad(i, "value named twice");
        String data = tokens[3].substr(1);
        if (tokens[2] == "string" || tokens[2] == "expand") {
          v.type = tokens[2] == "string" ? rdString : rdExpandString;
          if (!Unescape(data, text)) bad(i, "bad escape in a text");
          v.data.assign(text.begin(), text.end());
        } else if (tokens[2] == "integer") {
          v.type = rdInteger;
          Int64 n = 0;
          bool ok = !data.empty() && data.size() <= 11;
          size_t d = data[0] == '-' ? 1 : 0;
          ok = ok && d < data.size();
          for (size_t j = d; ok && j < data.size(); ++j) {
            ok = data[j] >= '0' && data[j] <= '9';
            n = n * 10 + (data[j] - '0');
          }
          if (d) n = -n;
          if (!ok || n < INT32_MIN || n > INT32_MAX) bad(i, "bad integer");
          auto u = static_cast<uint32_t>(static_cast<int32_t>(n));
          v.data = {static_cast<Byte>(u), static_cast<Byte>(u >> 8), static_cast<Byte>(u >> 16),
                    static_cast<Byte>(u >> 24)};
        } else if (tokens[2] == "binary") {
          v.type = rdBinary;
          if (data.size() % 2) bad(i, "odd number of hex digits");
          for (size_t j = 0; j < data.size(); j += 2) {
            int h = HexDigit(data[j]), l = HexDigit(data[j + 1]);
            if (h < 0 || l < 0) bad(i, "bad hex digit");
            v.data.push_back(static_cast<Byte>(h * 16 + l));
          }
        } else {
          bad(i, "unknown value type");
        }
        current->values.push_back(std::move(v));
      } else {
        bad(i, "unknown line");
      }
    }
    SortKeys(root);
  }

  static void SortKeys(RegKey& k) {
    std::stable_sort(k.subkeys.begin(), k.subkeys.end(),
                     [](const auto& a, const auto& b) { return AnsiCompareText(a->name, b->name) < 0; });
    for (auto& s : k.subkeys) SortKeys(*s);
  }

  String Text() const {
    String out = String(kHeader) + "\r\n";
    Write(root, String(), out);
    return out;
  }

 private:
  static void Write(const RegKey& k, const String& path, String& out) {
    if (!k.values.empty() || (!path.empty() && k.subkeys.empty())) out += "key =" + path + "\r\n";
    for (const RegValue& v : k.values) {
      out += "value =" + Escape(v.name, false) + " " + TypeName(v.type) + " =";
      if (v.type == rdInteger) {
        int32_t n = 0;
        for (int i = 0; i < 4 && i < static_cast<int>(v.data.size()); ++i)
          n |= static_cast<int32_t>(static_cast<uint32_t>(v.data[static_cast<size_t>(i)]) << (8 * i));
        out += std::to_string(n);
      } else if (v.type == rdBinary) {
        static const char* hex = "0123456789abcdef";
        for (Byte b : v.data) {
          out += hex[b >> 4];
          out += hex[b & 15];
        }
      } else {
        out += Escape(String(v.data.begin(), v.data.end()), false);
      }
      out += "\r\n";
    }
    for (const auto& s : k.subkeys) Write(*s, path.empty() ? Escape(s->name, true) : path + "\\" + Escape(s->name, true), out);
  }
};

std::mutex& HiveMutex() {
  static std::mutex m;
  return m;
}

std::map<HKEY, String>& HiveOverrides() {
  static std::map<HKEY, String> overrides;
  return overrides;
}

bool Writable(HKEY root) { return root == HKEY_CURRENT_USER; }

Hive LoadHive(HKEY root) {
  Hive hive;
  String file = TRegistry::HiveFileName(root);
  String content;
  if (!file.empty() && ReadSettingsFile(file, content)) hive.Parse(content, file);
  return hive;
}

// Holds an advisory lock on a file beside the hive across a read-modify-write,
// so two processes do not lose each other's changes.
class HiveLock {
 public:
  explicit HiveLock(const String& file) {
    ForceDirectories(ExtractFileDir(file));
    fFd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fFd >= 0) ::flock(fFd, LOCK_EX);
  }
  ~HiveLock() {
    if (fFd >= 0) ::close(fFd);
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;

 private:
  int fFd = -1;
};

// Loads the hive, lets change alter it and writes it back when change says so.
template <class F>
bool ModifyHive(HKEY root, F&& change) {
  std::lock_guard<std::mutex> guard(HiveMutex());
  String file = TRegistry::HiveFileName(root);
  if (file.empty()) throw ERegistryException("No registry file for this root key (is HOME set?)");
  HiveLock lock(file);
  Hive hive = LoadHive(root);
  if (!change(hive)) return false;
  if (!ReplaceSettingsFile(file, hive.Text()))
    throw ERegistryException("Unable to write to " + file);
  return true;
}

template <class F>
auto ReadHive(HKEY root, F&& read) {
  std::lock_guard<std::mutex> guard(HiveMutex());
  Hive hive = LoadHive(root);
  return read(hive);
}

[[noreturn]] void ReadError(const String& name) {
  throw ERegistryException("Invalid data type for '" + name + "'");
}

[[noreturn]] void GetDataError(const String& name) {
  throw ERegistryException("Failed to get data for '" + name + "'");
}

}  // namespace

// ---------------------------------------------------------------------------
// TRegistry
// ---------------------------------------------------------------------------

void TRegistry::SetHiveFileName(HKEY Root, const String& FileName) {
  std::lock_guard<std::mutex> guard(HiveMutex());
  if (FileName.empty())
    HiveOverrides().erase(Root);
  else
    HiveOverrides()[Root] = FileName;
}

String TRegistry::HiveFileName(HKEY Root) {
  auto it = HiveOverrides().find(Root);
  if (it != HiveOverrides().end()) return it->second;
  if (Root == HKEY_LOCAL_MACHINE) return "/etc/korvada/registry";
  if (Root != HKEY_CURRENT_USER) return String();
  String base = GetEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.empty()) {
    String home = GetEnvironmentVariable("HOME");
    if (home.empty()) return String();
    base = IncludeTrailingPathDelimiter(home) + ".config";
  }
  return IncludeTrailingPathDelimiter(base) + "korvada/registry";
}

String TRegistry::ResolvePath(const String& Key) const {
  bool relative = Key.empty() || Key[0] != '\\';
  String path = relative && fCurrentKey ? fCurrentPath + "\\" + Key : Key;
  String joined;
  for (const String& part : SplitPath(path)) joined += (joined.empty() ? "" : "\\") + part;
  return joined;
}

void TRegistry::SetRootKey(HKEY Value) {
  if (Value == fRootKey) return;
  CloseKey();
  fRootKey = Value;
}

bool TRegistry::Open(const String& Key, bool CanCreate, bool ReadOnly) {
  String path = ResolvePath(Key);
  bool exists = ReadHive(fRootKey, [&](Hive& h) { return h.Find(path) != nullptr; });
  if (!exists) {
    if (!CanCreate || ReadOnly || !Writable(fRootKey)) return false;
    if (!ModifyHive(fRootKey, [&](Hive& h) { return h.Create(path) != nullptr; })) return false;
  }
  static HKEY nextHandle = 1;
  CloseKey();
  fCurrentKey = nextHandle++;
  fCurrentPath = path;
  fReadOnlyKey = ReadOnly;
  return true;
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate) { return Open(Key, CanCreate, false); }

bool TRegistry::OpenKeyReadOnly(const String& Key) { return Open(Key, false, true); }

void TRegistry::CloseKey() {
  fCurrentKey = 0;
  fCurrentPath.clear();
  fReadOnlyKey = false;
}

bool TRegistry::KeyExists(const String& Key) {
  String path = ResolvePath(Key);
  return ReadHive(fRootKey, [&](Hive& h) { return h.Find(path) != nullptr; });
}

bool TRegistry::ValueExists(const String& Name) {
  TRegDataInfo info;
  return GetDataInfo(Name, info);
}

void TRegistry::CheckWritable(const String& What) const {
  if (fReadOnlyKey || !Writable(fRootKey)) throw ERegistryException(What);
}

void TRegistry::CreateKey(const String& Key) {
  CheckWritable("Failed to create key " + Key);
  String path = ResolvePath(Key);
  bool tooDeep = false;
  ModifyHive(fRootKey, [&](Hive& h) {
    if (h.Find(path)) return false;
    tooDeep = !h.Create(path);
    return !tooDeep;
  });
  if (tooDeep) throw ERegistryException("Failed to create key " + Key);
}

bool TRegistry::DeleteKey(const String& Key) {
  CheckWritable("Failed to delete key " + Key);
  String path = ResolvePath(Key);
  bool deleted = ModifyHive(fRootKey, [&](Hive& h) { return h.Delete(path); });
  // The open key went with it when it lay inside.
  if (deleted && fCurrentKey && !ReadHive(fRootKey, [&](Hive& h) { return h.Find(fCurrentPath) != nullptr; }))
    CloseKey();
  return deleted;
}

bool TRegistry::DeleteValue(const String& Name) {
  CheckWritable("Failed to delete value " + Name);
  return ModifyHive(fRootKey, [&](Hive& h) {
    RegKey* k = h.Find(fCurrentPath);
    if (!k) return false;
    auto it = std::find_if(k->values.begin(), k->values.end(), [&](const RegValue& v) { return AnsiSameText(v.name, Name); });
    if (it == k->values.end()) return false;
    k->values.erase(it);
    return true;
  });
}

bool TRegistry::HasSubKeys() {
  TRegKeyInfo info;
  return GetKeyInfo(info) && info.NumSubKeys > 0;
}

bool TRegistry::GetKeyInfo(TRegKeyInfo& Value) {
  Value = TRegKeyInfo();
  return ReadHive(fRootKey, [&](Hive& h) {
    RegKey* k = h.Find(fCurrentPath);
    if (!k) return false;
    Value.NumSubKeys = static_cast<Integer>(k->subkeys.size());
    Value.NumValues = static_cast<Integer>(k->values.size());
    return true;
  });
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  std::vector<String> names = ReadHive(fRootKey, [&](Hive& h) {
    std::vector<String> out;
    if (RegKey* k = h.Find(fCurrentPath))
      for (const auto& s : k->subkeys) out.push_back(s->name);
    return out;
  });
  Strings->BeginUpdate();
  Strings->Clear();
  for (const String& n : names) Strings->Add(n);
  Strings->EndUpdate();
}

void TRegistry::GetValueNames(TStrings* Strings) {
  std::vector<String> names = ReadHive(fRootKey, [&](Hive& h) {
    std::vector<String> out;
    if (RegKey* k = h.Find(fCurrentPath))
      for (const auto& v : k->values) out.push_back(v.name);
    return out;
  });
  Strings->BeginUpdate();
  Strings->Clear();
  for (const String& n : names) Strings->Add(n);
  Strings->EndUpdate();
}

bool TRegistry::GetValue(const String& Name, TRegDataType& Type, TBytes& Data) {
  return ReadHive(fRootKey, [&](Hive& h) {
    RegKey* k = h.Find(fCurrentPath);
    RegValue* v = k ? k->Value(Name) : nullptr;
    if (!v) return false;
    Type = v->type;
    Data = v->data;
    return true;
  });
}

bool TRegistry::GetDataInfo(const String& ValueName, TRegDataInfo& Value) {
  Value = TRegDataInfo();
  TRegDataType type;
  TBytes data;
  if (!GetValue(ValueName, type, data)) return false;
  Value.RegData = type;
  Value.DataSize = static_cast<Integer>(data.size()) + (type == rdString || type == rdExpandString ? 1 : 0);
  return true;
}

Integer TRegistry::GetDataSize(const String& ValueName) {
  TRegDataInfo info;
  return GetDataInfo(ValueName, info) ? info.DataSize : -1;
}

TRegDataType TRegistry::GetDataType(const String& ValueName) {
  TRegDataInfo info;
  GetDataInfo(ValueName, info);
  return info.RegData;
}

String TRegistry::ReadString(const String& Name) {
  TRegDataType type;
  TBytes data;
  if (!GetValue(Name, type, data)) return String();
  if (type != rdString && type != rdExpandString) ReadError(Name);
  return String(data.begin(), data.end());
}

Integer TRegistry::ReadInteger(const String& Name) {
  TRegDataType type;
  TBytes data;
  if (!GetValue(Name, type, data)) GetDataError(Name);
  if (type != rdInteger || data.size() != 4) ReadError(Name);
  return static_cast<Integer>(data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24));
}

bool TRegistry::ReadBool(const String& Name) { return ReadInteger(Name) != 0; }

double TRegistry::ReadFloat(const String& Name) {
  TRegDataType type;
  TBytes data;
  if (!GetValue(Name, type, data)) GetDataError(Name);
  if (type != rdBinary || data.size() != sizeof(double)) ReadError(Name);
  UInt64 bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<UInt64>(data[static_cast<size_t>(i)]) << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TDateTime TRegistry::ReadDateTime(const String& Name) { return ReadFloat(Name); }

Integer TRegistry::ReadBinaryData(const String& Name, void* Buffer, Integer BufSize) {
  TRegDataType type;
  TBytes data;
  if (!GetValue(Name, type, data)) return 0;
  if (type != rdBinary || static_cast<Integer>(data.size()) > BufSize) ReadError(Name);
  if (!data.empty()) std::memcpy(Buffer, data.data(), data.size());
  return static_cast<Integer>(data.size());
}

void TRegistry::PutValue(const String& Name, TRegDataType Type, const TBytes& Data) {
  CheckWritable("Failed to set data for '" + Name + "'");
  ModifyHive(fRootKey, [&](Hive& h) {
    RegKey* k = h.Create(fCurrentPath);
    if (!k) throw ERegistryException("Failed to set data for '" + Name + "'");
    if (RegValue* v = k->Value(Name)) {
      v->type = Type;
      v->data = Data;
    } else {
      k->values.push_back(RegValue{Name, Type, Data});
    }
    return true;
  });
}

void TRegistry::WriteString(const String& Name, const String& Value) {
  PutValue(Name, rdString, TBytes(Value.begin(), Value.end()));
}

void TRegistry::WriteExpandString(const String& Name, const String& Value) {
  PutValue(Name, rdExpandString, TBytes(Value.begin(), Value.end()));
}

void TRegistry::WriteInteger(const String& Name, Integer Value) {
  auto u = static_cast<uint32_t>(Value);
  PutValue(Name, rdInteger,
           TBytes{static_cast<Byte>(u), static_cast<Byte>(u >> 8), static_cast<Byte>(u >> 16), static_cast<Byte>(u >> 24)});
}

void TRegistry::WriteFloat(const String& Name, double Value) {
  UInt64 bits;
  std::memcpy(&bits, &Value, sizeof bits);
  TBytes data(8);
  for (int i = 0; i < 8; ++i) data[static_cast<size_t>(i)] = static_cast<Byte>(bits >> (8 * i));
  PutValue(Name, rdBinary, data);
}

void TRegistry::WriteBinaryData(const String& Name, const void* Buffer, Integer BufSize) {
  if (BufSize < 0) throw ERegistryException("Failed to set data for '" + Name + "'");
  const auto* p = static_cast<const Byte*>(Buffer);
  PutValue(Name, rdBinary, TBytes(p, p + BufSize));
}

// ---------------------------------------------------------------------------
// TRegIniFile
// ---------------------------------------------------------------------------

TRegIniFile::TRegIniFile(const String& FileName) : fFileName(FileName) {
  SetRootKey(HKEY_CURRENT_USER);
  OpenKey(FileName, true);
}

template <class F>
bool TRegIniFile::InSection(const String& Section, bool Create, F&& Action) {
  const HKEY savedKey = CurrentKey();
  const String savedPath = CurrentPath();
  const String base = fFileName.empty() || fFileName[0] == '\\' ? fFileName : "\\" + fFileName;
  bool opened = Section.empty() ? OpenKey(base, Create) : OpenKey(base + "\\" + Section, Create);
  auto restore = [&] {
    CloseKey();
    if (savedKey) OpenKey("\\" + savedPath, false);
  };
  if (!opened) {
    restore();
    return false;
  }
  try {
    Action();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return true;
}

String TRegIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  String result = Default;
  InSection(Section, false, [&] {
    if (ValueExists(Ident)) result = TRegistry::ReadString(Ident);
  });
  return result;
}

void TRegIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  if (!InSection(Section, true, [&] { TRegistry::WriteString(Ident, Value); }))
    throw ERegistryException("Failed to create key " + Section);
}

Integer TRegIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) {
  Integer result = Default;
  InSection(Section, false, [&] {
    TRegDataType type = GetDataType(Ident);
    if (type == rdString || type == rdExpandString)
      result = StrToIntDef(TRegistry::ReadString(Ident), Default);
    else if (type == rdInteger)
      result = TRegistry::ReadInteger(Ident);
  });
  return result;
}

void TRegIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TRegIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteInteger(Section, Ident, Value ? 1 : 0);
}

void TRegIniFile::ReadSection(const String& Section, TStrings* Strings) {
  Strings->Clear();
  InSection(Section, false, [&] { GetValueNames(Strings); });
}

void TRegIniFile::ReadSections(TStrings* Strings) {
  Strings->Clear();
  InSection(String(), false, [&] { GetKeyNames(Strings); });
}

void TRegIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  Strings->Clear();
  InSection(Section, false, [&] {
    TStringList names;
    GetValueNames(&names);
    Strings->BeginUpdate();
    for (int i = 0; i < names.Count(); ++i) {
      TRegDataType type = GetDataType(names[i]);
      String value = type == rdInteger ? IntToStr(TRegistry::ReadInteger(names[i]))
                     : type == rdString || type == rdExpandString ? TRegistry::ReadString(names[i])
                                                                  : String();
      Strings->Add(names[i] + "=" + value);
    }
    Strings->EndUpdate();
  });
}

void TRegIniFile::EraseSection(const String& Section) {
  InSection(String(), false, [&] { TRegistry::DeleteKey(Section); });
}

void TRegIniFile::DeleteKey(const String& Section, const String& Ident) {
  InSection(Section, false, [&] { DeleteValue(Ident); });
}
