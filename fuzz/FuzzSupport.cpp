#include "fuzz/FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzz {

namespace {

struct TFolder {
  String path;
  TFolder() {
    char pattern[] = "/tmp/korvada-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) Broken("no temporary folder");
    path = pattern;
  }
  ~TFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const String& TempFolder() {
  static TFolder folder;
  return folder.path;
}

String WriteTempFile(const String& Name, const void* Data, size_t Size) {
  String path = TempFolder() + "/" + Name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  if (!out) Broken("cannot write a temporary file");
  return path;
}

}  // namespace fuzz

#include "fuzz/FuzzParts.h"

namespace fuzz {
IMPLEMENT_CLASS(TFuzzItem)
IMPLEMENT_CLASS(TFuzzPart)
IMPLEMENT_CLASS(TFuzzRoot)
}  // namespace fuzz
