// Registry files: a hive file read through TRegistry (keys walked, every value read in
// each typed way), one value written, and the written file read again; a write keeps the
// file within a small multiple of what was read.
#include "fuzz/FuzzSupport.h"

#include "platform/rtl/Registry.h"

#include <sys/stat.h>

namespace {

constexpr int kMaxKeysWalked = 200;

Int64 FileSize(const String& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? static_cast<Int64>(st.st_size) : 0;
}

// The keys below the root, breadth first, with their values as text.
String Walk(String& firstKey) {
  String out;
  TRegistry reg;
  std::vector<String> pending = {String()};
  int walked = 0;
  for (size_t next = 0; next < pending.size() && walked < kMaxKeysWalked; ++next, ++walked) {
    const String path = pending[next];
    if (!reg.OpenKeyReadOnly("\\" + path)) continue;
    if (firstKey.empty()) firstKey = path;
    out += "key " + path + "\n";
    TStringList names;
    reg.GetValueNames(&names);
    for (int i = 0; i < names.Count(); ++i) {
      TRegDataInfo info;
      reg.GetDataInfo(names[i], info);
      out += names[i] + ":" + IntToStr(info.RegData) + ":" + IntToStr(info.DataSize) + "\n";
      fuzz::Refusable([&] { reg.ReadString(names[i]); });
      fuzz::Refusable([&] { reg.ReadInteger(names[i]); });
      fuzz::Refusable([&] { reg.ReadFloat(names[i]); });
      Byte buffer[64];
      fuzz::Refusable([&] { reg.ReadBinaryData(names[i], buffer, sizeof buffer); });
    }
    reg.GetKeyNames(&names);
    for (int i = 0; i < names.Count(); ++i) pending.push_back(path.empty() ? names[i] : path + "\\" + names[i]);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String file = fuzz::WriteTempFile("registry", Data, Size);
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, file);
  fuzz::Refusable([&] {
    String firstKey;
    Walk(firstKey);
    TRegistry reg;
    if (!reg.OpenKey("\\" + firstKey + "\\Fuzz", true)) return;
    reg.WriteString("Wert", "Text");
    fuzz::Check(FileSize(file) <= 4 * static_cast<Int64>(Size) + 4096, "a write keeps the file small");
    String again;
    Walk(again);
    fuzz::Check(reg.ReadString("Wert") == "Text", "a written value reads back");
  });
  return 0;
}
