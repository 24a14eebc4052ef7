// INI files: private-profile behaviour of TIniFile (no cache, order kept,
// case-insensitive names, erase, write failures) and the cached TMemIniFile.
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class IniFile : public testing::Test {
 protected:
  String dir;
  String path;
  void SetUp() override {
    dir = MakeTestDir(String("ini_") + testing::UnitTest::GetInstance()->current_test_info()->name() + "_");
    path = dir + "settings.ini";
    ::unlink(path.c_str());
  }
  void Put(const String& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  String Get() const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::vector<String> Lines(const TStrings& s) {
    std::vector<String> out;
    for (int i = 0; i < s.Count(); ++i) out.push_back(s[i]);
    return out;
  }
};

TEST_F(IniFile, AHandEditBetweenTwoReadsIsSeen) {
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Common", "NoPassword", "0"), "0");
  Put("[Common]\nNoPassword=-1\n");
  EXPECT_EQ(ini.ReadString("Common", "NoPassword", "0"), "-1");
  Put("[Common]\r\nNoPassword = 7 \r\n");
  EXPECT_EQ(ini.ReadInteger("Common", "NoPassword", 0), 7);
}

TEST_F(IniFile, ReadingRules) {
  Put("\xEF\xBB\xBF; comment\n"
      "[Common]\n"
      "  Name  =  \"quoted value\"  \n"
      "Empty=\n"
      "Hex=0x1F\n"
      "Dollar=$10\n"
      "Bad=12abc\n"
      "Zero=0\n"
      "Two=2\n"
      "Yes=yes\n"
      "Float=2,5\n"
      "noequals\n"
      "Name=second\n"
      "=empty key\n"
      "[ common ]\n"
      "Other=1\n");
  TIniFile ini(path);
  struct Case {
    const char* ident;
    String expected;
  };
  const Case strings[] = {
      {"name", "\"quoted value\""},  // blanks trimmed, quotes kept, first match
      {"EMPTY", ""},                 // present but empty: not the default
      {"missing", "default"},
      {"", "empty key"},
      {"Other", "default"},  // in the second, duplicate section
  };
  for (const Case& c : strings) EXPECT_EQ(ini.ReadString("COMMON", c.ident, "default"), c.expected) << c.ident;
  const std::pair<const char*, Integer> ints[] = {{"Hex", 31}, {"Dollar", 16}, {"Bad", -1}, {"Empty", -1}, {"Two", 2}};
  for (const auto& [ident, expected] : ints) EXPECT_EQ(ini.ReadInteger("Common", ident, -1), expected) << ident;
  const std::tuple<const char*, bool, bool> bools[] = {
      {"Zero", true, false}, {"Two", false, true}, {"Yes", false, false}, {"Yes", true, true}, {"missing", true, true}};
  for (const auto& [ident, def, expected] : bools) EXPECT_EQ(ini.ReadBool("Common", ident, def), expected) << ident;
  TFormatSettings saved = FormatSettings();
  SetFormatSettings(TFormatSettings::German());
  EXPECT_EQ(ini.ReadFloat("Common", "Float", 0), 2.5);
  EXPECT_EQ(ini.ReadFloat("Common", "Bad", 1.5), 1.5);
  SetFormatSettings(saved);
}

TEST_F(IniFile, SectionsAndKeysKeepTheirOrder) {
  Put("[B]\nz=1\na=2\n\n[A]\nm=3\n");
  TIniFile ini(path);
  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(Lines(list), (std::vector<String>{"B", "A"}));
  ini.WriteString("b", "new", "4");  // added after the section's last key, before the blank line
  ini.WriteString("B", "Z", "9");    // replaced in place
  ini.WriteString("C", "k", "5");    // a new section at the end
  ini.ReadSection("B", &list);
  EXPECT_EQ(Lines(list), (std::vector<String>{"Z", "a", "new"}));
  ini.ReadSectionValues("b", &list);
  EXPECT_EQ(Lines(list), (std::vector<String>{"Z=9", "a=2", "new=4"}));
  EXPECT_EQ(Get(), "[B]\r\nZ=9\r\na=2\r\nnew=4\r\n\r\n[A]\r\nm=3\r\n[C]\r\nk=5\r\n");
  EXPECT_TRUE(ini.SectionExists("c"));
  EXPECT_FALSE(ini.SectionExists("D"));
  EXPECT_TRUE(ini.ValueExists("a", "M"));
  EXPECT_FALSE(ini.ValueExists("a", "z"));
}

TEST_F(IniFile, EraseSectionAndDeleteKey) {
  Put("[LastRemoteDB_jörg]\n1=a\n2=b\n[Keep]\nx=1\n[LASTREMOTEDB_JÖRG]\n3=c\n");
  TIniFile ini(path);
  ini.EraseSection("LastRemoteDB_Jörg");
  EXPECT_EQ(Get(), "[Keep]\r\nx=1\r\n");
  ini.DeleteKey("keep", "X");
  EXPECT_EQ(Get(), "[Keep]\r\n");
  ini.DeleteKey("keep", "absent");
  ini.EraseSection("absent");
  EXPECT_FALSE(ini.SectionExists("Keep"));  // no keys left
}

TEST_F(IniFile, TypedWritesAndTheEmptyKeyRoundTrip) {
  TIniFile ini(path);
  ini.WriteBool("S", "On", true);
  ini.WriteBool("S", "Off", false);
  ini.WriteInteger("S", "N", -42);
  ini.WriteString("MetaDataFileNames", "", "/tmp/meta.sql");
  ini.WriteString("S", "Line", "one\r\n[Forged]\nkey=x");
  EXPECT_EQ(ini.ReadString("S", "On", ""), "1");
  EXPECT_EQ(ini.ReadString("S", "Off", ""), "0");
  EXPECT_EQ(ini.ReadInteger("S", "N", 0), -42);
  EXPECT_EQ(ini.ReadString("MetaDataFileNames", "", "none"), "/tmp/meta.sql");
  EXPECT_FALSE(ini.SectionExists("Forged"));  // a line break cannot start a section
  ini.UpdateFile();
}

TEST_F(IniFile, DatesFollowTheFormatSettings) {
  TFormatSettings saved = FormatSettings();
  SetFormatSettings(TFormatSettings::German());
  TIniFile ini(path);
  const TDateTime day = EncodeDate(2026, 12, 24);
  const TDateTime moment = day + EncodeTime(18, 30, 5, 0);
  ini.WriteDate("D", "Day", day);
  ini.WriteDateTime("D", "Moment", moment);
  ini.WriteTime("D", "Time", EncodeTime(7, 5, 0, 0));
  ini.WriteString("D", "Bad", "32.13.2026");
  EXPECT_EQ(ini.ReadString("D", "Day", ""), "24.12.2026");
  EXPECT_EQ(ini.ReadDate("D", "Day", 0), day);
  EXPECT_NEAR(ini.ReadDateTime("D", "Moment", 0), moment, 1e-8);
  EXPECT_NEAR(ini.ReadTime("D", "Time", 0), EncodeTime(7, 5, 0, 0), 1e-8);
  EXPECT_EQ(ini.ReadDate("D", "Bad", -1), -1);
  EXPECT_EQ(ini.ReadDateTime("D", "Missing", -2), -2);
  ini.WriteFloat("D", "F", 2.5);
  EXPECT_EQ(ini.ReadString("D", "F", ""), "2,5");
  SetFormatSettings(saved);
}

TEST_F(IniFile, AWriteThatCannotBeMadeRaises) {
  TIniFile ini(dir + "no/such/dir/settings.ini");
  try {
    ini.WriteString("S", "k", "v");
    FAIL();
  } catch (const EIniFileException& e) {
    EXPECT_EQ(String(e.what()), "Unable to write to " + dir + "no/such/dir/settings.ini");
  }
  EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
}

TEST_F(IniFile, WritesReplaceTheFileAndKeepItsPermissions) {
  Put("[S]\nk=1\n");
  ::chmod(path.c_str(), 0640);
  TIniFile ini(path);
  ini.WriteString("S", "k", "2");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::vector<String> entries;  // no temporary file left beside it
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') entries.push_back(e->d_name);
    ::closedir(d);
  }
  EXPECT_EQ(entries, (std::vector<String>{"settings.ini"}));
}

TEST_F(IniFile, MemIniFileIsCachedUntilUpdateFile) {
  Put("[S]\nk=1\n");
  TMemIniFile mem(path);
  Put("[S]\nk=2\n");
  EXPECT_EQ(mem.ReadString("s", "K", ""), "1");  // the copy read at creation
  mem.WriteString("S", "j", "3");
  mem.EraseSection("absent");
  EXPECT_EQ(Get(), "[S]\nk=2\n");
  mem.UpdateFile();
  EXPECT_EQ(Get(), "[S]\r\nk=1\r\nj=3\r\n");
  TStringList lines;
  mem.GetStrings(&lines);
  EXPECT_EQ(Lines(lines), (std::vector<String>{"[S]", "k=1", "j=3"}));
  lines.SetText("[T]\nx = y\n");
  mem.SetStrings(&lines);
  EXPECT_EQ(mem.ReadString("t", "x", ""), "y");
  mem.Rename(dir + "other.ini", false);
  mem.UpdateFile();
  TIniFile other(dir + "other.ini");
  EXPECT_EQ(other.ReadString("T", "X", ""), "y");
  TMemIniFile bad(dir + "no/dir.ini");
  EXPECT_THROW(bad.UpdateFile(), EIniFileException);
}

}  // namespace
