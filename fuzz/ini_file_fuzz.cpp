// INI files: a file read by TMemIniFile and TIniFile, every section and key read in each
// typed way, one write, and the written file read again the same by both.
#include "fuzz/FuzzSupport.h"

#include "platform/rtl/IniFiles.h"

namespace {

String Everything(const TCustomIniFile& ini) {
  String out;
  TStringList sections, keys;
  ini.ReadSections(&sections);
  for (int s = 0; s < sections.Count(); ++s) {
    ini.ReadSectionValues(sections[s], &keys);
    out += "[" + sections[s] + "]" + keys.Text();
    ini.ReadSection(sections[s], &keys);
    for (int k = 0; k < keys.Count() && k < 64; ++k) {
      ini.ReadInteger(sections[s], keys[k], 0);
      ini.ReadBool(sections[s], keys[k], false);
      ini.ReadFloat(sections[s], keys[k], 0);
      ini.ReadDateTime(sections[s], keys[k], 0);
      ini.ReadTime(sections[s], keys[k], 0);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String file = fuzz::WriteTempFile("settings.ini", Data, Size);
  fuzz::Refusable([&] {
    TMemIniFile memory(file);
    const String before = Everything(memory);
    fuzz::Check(before == Everything(TIniFile(file)), "both readers see the same file");
    memory.WriteString("Fuzz", "Key", "Wert = mit Blanks");
    memory.UpdateFile();
    TIniFile direct(file);
    fuzz::Check(direct.ReadString("Fuzz", "Key", "") == "Wert = mit Blanks", "a written value reads back");
    fuzz::Check(Everything(TMemIniFile(file)) == Everything(direct), "both readers see the written file");
  });
  return 0;
}
