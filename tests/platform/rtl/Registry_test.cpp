// Registry over files: per-user round trips, key handling, data types and
// sizes, the read-only machine hive, damaged files, and TRegIniFile.
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Registry : public testing::Test {
 protected:
  String user;
  String machine;
  void SetUp() override {
    String dir = MakeTestDir(String("reg_") + testing::UnitTest::GetInstance()->current_test_info()->name() + "_");
    user = dir + "user/registry";  // the folder is made by the first write
    machine = dir + "machine";
    ::unlink(user.c_str());
    ::unlink(machine.c_str());
    TRegistry::SetHiveFileName(HKEY_CURRENT_USER, user);
    TRegistry::SetHiveFileName(HKEY_LOCAL_MACHINE, machine);
  }
  void TearDown() override {
    TRegistry::SetHiveFileName(HKEY_CURRENT_USER, "");
    TRegistry::SetHiveFileName(HKEY_LOCAL_MACHINE, "");
  }
  static void Put(const String& file, const String& content) { std::ofstream(file, std::ios::binary) << content; }
  static String Get(const String& file) {
    std::ifstream in(file, std::ios::binary);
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

TEST_F(Registry, PerUserValuesRoundTripThroughTheFile) {
  {
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.OpenKey("\\Software\\Korvada\\Test", false));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Korvada\\Test", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Korvada\\Test");
    EXPECT_NE(reg.CurrentKey(), 0u);
    reg.WriteString("Text", "Größe mit Blanks % und \\ und =");
    reg.WriteString("", "default value");
    reg.WriteExpandString("Path", "%HOME%/x");
    reg.WriteInteger("Count", -123456);
    reg.WriteBool("On", true);
    reg.WriteFloat("Ratio", 0.1);
    reg.WriteDateTime("When", 45000.75);
    const Byte blob[] = {0, 1, 2, 255};
    reg.WriteBinaryData("Blob", blob, 4);
    reg.WriteBinaryData("Nothing", nullptr, 0);
    reg.WriteString("Lines", "a\r\nb");
    reg.LazyWrite();
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\korvada\\test"));  // names are case-insensitive
  EXPECT_EQ(reg.ReadString("text"), "Größe mit Blanks % und \\ und =");
  EXPECT_EQ(reg.ReadString(""), "default value");
  EXPECT_EQ(reg.ReadString("Path"), "%HOME%/x");
  EXPECT_EQ(reg.ReadInteger("COUNT"), -123456);
  EXPECT_TRUE(reg.ReadBool("On"));
  EXPECT_EQ(reg.ReadFloat("Ratio"), 0.1);
  EXPECT_EQ(reg.ReadDateTime("When"), 45000.75);
  EXPECT_EQ(reg.ReadString("Lines"), "a\r\nb");
  Byte buf[8] = {};
  EXPECT_EQ(reg.ReadBinaryData("Blob", buf, 8), 4);
  EXPECT_EQ(buf[3], 255);
  EXPECT_EQ(reg.ReadBinaryData("Nothing", buf, 8), 0);
  TStringList names;
  reg.GetValueNames(&names);
  EXPECT_EQ(Lines(names), (std::vector<String>{"Text", "", "Path", "Count", "On", "Ratio", "When", "Blob", "Nothing",
                                               "Lines"}));
}

TEST_F(Registry, DataTypesAndSizes) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Types", true));
  const Byte blob[300] = {7};
  reg.WriteBinaryData("Blob", blob, 300);
  reg.WriteString("Text", "abc");
  reg.WriteString("Empty", "");
  reg.WriteInteger("Int", 5);
  reg.WriteFloat("Float", 1.5);
  struct Case {
    const char* name;
    TRegDataType type;
    Integer size;
  };
  const Case cases[] = {
      {"Blob", rdBinary, 300}, {"Text", rdString, 4}, {"Empty", rdString, 1}, {"Int", rdInteger, 4},
      {"Float", rdBinary, 8},  {"Missing", rdUnknown, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reg.GetDataType(c.name), c.type) << c.name;
    EXPECT_EQ(reg.GetDataSize(c.name), c.size) << c.name;
    EXPECT_EQ(reg.ValueExists(c.name), c.type != rdUnknown) << c.name;
  }
  Byte small[10];
  struct Error {
    const char* what;
    std::function<void()> op;
    const char* message;
  };
  const Error errors[] = {
      {"string as integer", [&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'"},
      {"integer as string", [&] { reg.ReadString("Int"); }, "Invalid data type for 'Int'"},
      {"blob as float", [&] { reg.ReadFloat("Blob"); }, "Invalid data type for 'Blob'"},
      {"text as binary", [&] { reg.ReadBinaryData("Text", small, 10); }, "Invalid data type for 'Text'"},
      {"buffer too small", [&] { reg.ReadBinaryData("Blob", small, 10); }, "Invalid data type for 'Blob'"},
      {"missing integer", [&] { reg.ReadInteger("Missing"); }, "Failed to get data for 'Missing'"},
      {"missing bool", [&] { reg.ReadBool("Missing"); }, "Failed to get data for 'Missing'"},
      {"missing float", [&] { reg.ReadFloat("Missing"); }, "Failed to get data for 'Missing'"},
  };
  for (const Error& e : errors) {
    try {
      e.op();
      ADD_FAILURE() << e.what;
    } catch (const ERegistryException& ex) {
      EXPECT_STREQ(ex.what(), e.message) << e.what;
    }
  }
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_EQ(reg.ReadBinaryData("Missing", small, 10), 0);
}

TEST_F(Registry, KeysOpenRelativeOrAbsoluteAndDeleteWithSubkeys) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\A", true));
  ASSERT_TRUE(reg.OpenKey("B\\C", true));  // relative to \A
  EXPECT_EQ(reg.CurrentPath(), "A\\B\\C");
  reg.WriteInteger("x", 1);
  reg.CreateKey("D");
  EXPECT_TRUE(reg.KeyExists("D"));
  EXPECT_TRUE(reg.KeyExists("\\a\\b"));
  EXPECT_FALSE(reg.KeyExists("\\A\\X"));
  ASSERT_TRUE(reg.OpenKey("\\A", false));
  reg.CreateKey("zeta");
  reg.CreateKey("Alpha");
  TStringList keys;
  reg.GetKeyNames(&keys);
  EXPECT_EQ(Lines(keys), (std::vector<String>{"Alpha", "B", "zeta"}));
  EXPECT_TRUE(reg.HasSubKeys());
  EXPECT_TRUE(reg.DeleteValue("absent") == false);
  ASSERT_TRUE(reg.OpenKey("B\\C", false));
  EXPECT_TRUE(reg.DeleteKey("\\A\\B"));  // with its subkeys; the open key went with it
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_FALSE(reg.KeyExists("\\A\\B\\C"));
  EXPECT_FALSE(reg.DeleteKey("\\A\\B"));
  ASSERT_TRUE(reg.OpenKey("\\A", false));
  reg.WriteString("v", "1");
  EXPECT_TRUE(reg.DeleteValue("V"));
  EXPECT_FALSE(reg.ValueExists("v"));
  reg.CloseKey();
  EXPECT_EQ(reg.CurrentPath(), "");
}

TEST_F(Registry, TheMachineHiveIsReadOnly) {
  Put(machine,
      "KORVADA-REGISTRY 1\n"
      "key =Software\\Mordane\\Selvane\\4.0\n"
      "value =Dispatcher string =/opt/sv/SvDispatcher\n");
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Mordane\\Selvane\\4.0"));
  EXPECT_EQ(reg.ReadString("Dispatcher"), "/opt/sv/SvDispatcher");
  EXPECT_FALSE(reg.OpenKeyReadOnly("\\Software\\Policies\\Mordane"));
  EXPECT_FALSE(reg.OpenKey("\\Software\\New", true));
  ASSERT_TRUE(reg.OpenKey("\\Software\\Mordane\\Selvane\\4.0", false));
  const String before = Get(machine);
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"string", [&] { reg.WriteString("Dispatcher", "x"); }},
      {"integer", [&] { reg.WriteInteger("n", 1); }},
      {"binary", [&] { reg.WriteBinaryData("b", "x", 1); }},
      {"create", [&] { reg.CreateKey("Sub"); }},
      {"delete key", [&] { reg.DeleteKey("\\Software"); }},
      {"delete value", [&] { reg.DeleteValue("Dispatcher"); }},
  };
  for (const auto& [what, op] : writes) EXPECT_THROW(op(), ERegistryException) << what;
  EXPECT_EQ(Get(machine), before);

  // A user key opened read-only refuses writes as well.
  TRegistry userReg;
  ASSERT_TRUE(userReg.OpenKey("\\K", true));
  ASSERT_TRUE(userReg.OpenKeyReadOnly("\\K"));
  try {
    userReg.WriteString("v", "x");
    FAIL();
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Failed to set data for 'v'");
  }
}

TEST_F(Registry, DamagedFilesAreRefusedAndNotOverwritten) {
  const std::pair<String, String> cases[] = {
      {"OTHER 1\n", "line 1: not a registry file of this format"},
      {"KORVADA-REGISTRY 1\nvalue =x string =y\n", "line 2: value outside a key"},
      {"KORVADA-REGISTRY 1\nkey =K\nvalue =x integer =12a\n", "line 3: bad integer"},
      {"KORVADA-REGISTRY 1\nkey =K\nvalue =x integer =99999999999\n", "line 3: bad integer"},
      {"KORVADA-REGISTRY 1\nkey =K\nvalue =x binary =abc\n", "line 3: odd number of hex digits"},
      {"KORVADA-REGISTRY 1\nkey =K\nvalue =x binary =zz\n", "line 3: bad hex digit"},
      {"KORVADA-REGISTRY 1\nkey =K\nvalue =x dword =1\n", "line 3: unknown value type"},
      {"KORVADA-REGISTRY 1\nkey =K\nvalue =x string =%4\n", "line 3: bad escape in a text"},
      {"KORVADA-REGISTRY 1\nkey =K\nvalue =x string\n", "line 3: malformed value line"},
      {"KORVADA-REGISTRY 1\nkey =K\nvalue =x string =a\nvalue =X string =b\n", "line 4: value named twice"},
      {"KORVADA-REGISTRY 1\ngarbage\n", "line 2: unknown line"},
  };
  for (const auto& [content, message] : cases) {
    ::mkdir(ExtractFileDir(user).c_str(), 0700);
    Put(user, content);
    TRegistry reg;
    try {
      reg.OpenKey("\\K", true);
      ADD_FAILURE() << content;
    } catch (const ERegistryException& e) {
      EXPECT_EQ(String(e.what()), "Invalid registry file \"" + user + "\", " + message);
    }
    EXPECT_EQ(Get(user), content);
  }
  Put(user, "KORVADA-REGISTRY 1\r\n# comment\r\n\r\nkey =K\r\nvalue =%20x%25 integer =-5\r\n");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\K", false));
  EXPECT_EQ(reg.ReadInteger(" x%"), -5);
}

// Keys nest at most 512 levels: a deeper one in a file refuses the file (instead of
// overflowing the stack), and none is made. A file at the cap stays about its size when
// written again: a key line makes the keys on its path, so they need no lines of their own.
TEST_F(Registry, KeysNestAtMost512LevelsAndFilesGrowWithWhatTheyHold) {
  auto path = [](size_t levels, const String& name) {
    String out;
    for (size_t i = 0; i < levels; ++i) out += (i ? "\\" : "") + name;
    return out;
  };
  ::mkdir(ExtractFileDir(user).c_str(), 0700);
  const String deep = "KORVADA-REGISTRY 1\nkey =" + path(10000, "k") + "\nvalue =v string =x\n";
  Put(user, deep);
  {
    TRegistry reg;
    try {
      reg.KeyExists("\\k");
      ADD_FAILURE() << "read a key nested 10000 levels";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(String(e.what()), "Invalid registry file \"" + user + "\", line 2: key nested deeper than 512 levels");
    }
  }
  ::unlink(user.c_str());
  {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("\\" + path(513, "k"), true));
    EXPECT_THROW(reg.CreateKey("\\" + path(513, "k")), ERegistryException);
    EXPECT_FALSE(reg.KeyExists("\\k"));
    ASSERT_TRUE(reg.OpenKey("\\" + path(512, "k"), true));
    reg.WriteString("v", "x");
  }

  const String name(100, 'n');
  const String atTheCap = "KORVADA-REGISTRY 1\r\nkey =" + path(512, name) + "\r\nvalue =v string =x\r\n";
  Put(user, atTheCap);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\" + path(256, name), false));
  reg.WriteInteger("n", 1);
  EXPECT_LT(Get(user).size(), atTheCap.size() + 30000);
  ASSERT_TRUE(reg.OpenKey("\\" + path(512, name), false));
  EXPECT_EQ(reg.ReadString("v"), "x");
  ASSERT_TRUE(reg.OpenKey("\\" + path(256, name), false));
  EXPECT_EQ(reg.ReadInteger("n"), 1);
  TStringList keys;
  reg.GetKeyNames(&keys);
  EXPECT_EQ(Lines(keys), std::vector<String>{name});
}

TEST_F(Registry, DefaultFileFollowsXdgConfigHome) {
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, "");
  const char* saved = ::getenv("XDG_CONFIG_HOME");
  String savedValue = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(TRegistry::HiveFileName(HKEY_CURRENT_USER), "/tmp/xdg-test/korvada/registry");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(TRegistry::HiveFileName(HKEY_CURRENT_USER), GetEnvironmentVariable("HOME") + "/.config/korvada/registry");
  // Without a home there is no per-user file: reads find nothing, writes are refused.
  String home = GetEnvironmentVariable("HOME");
  ::unsetenv("HOME");
  {
    TRegistry reg;
    EXPECT_EQ(TRegistry::HiveFileName(HKEY_CURRENT_USER), "");
    EXPECT_FALSE(reg.KeyExists("\\Software"));
    EXPECT_THROW(reg.OpenKey("\\Software", true), ERegistryException);
    EXPECT_FALSE(FileExists(".lock"));
  }
  ::setenv("HOME", home.c_str(), 1);
  if (saved) ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
  EXPECT_EQ(TRegistry::HiveFileName(HKEY_LOCAL_MACHINE), machine);
  TRegistry::SetHiveFileName(HKEY_LOCAL_MACHINE, "");
  EXPECT_EQ(TRegistry::HiveFileName(HKEY_LOCAL_MACHINE), "/etc/korvada/registry");
}

TEST_F(Registry, RegIniFileMapsSectionsToSubkeys) {
  TRegIniFile ini("Software\\Korvada\\Printing");
  EXPECT_EQ(ini.FileName(), "Software\\Korvada\\Printing");
  ini.WriteString("Page", "Title", "Bericht");
  ini.WriteInteger("Page", "Copies", 3);
  ini.WriteBool("Page", "Color", true);
  ini.WriteString("Margins", "Left", "10");
  EXPECT_EQ(ini.ReadString("page", "TITLE", "x"), "Bericht");
  EXPECT_EQ(ini.ReadString("Page", "Missing", "x"), "x");
  EXPECT_EQ(ini.ReadString("NoSection", "Title", "x"), "x");
  EXPECT_EQ(ini.ReadInteger("Page", "Copies", 0), 3);
  EXPECT_EQ(ini.ReadInteger("Page", "Title", -1), -1);
  EXPECT_TRUE(ini.ReadBool("Page", "Color", false));
  EXPECT_EQ(ini.GetDataType("Copies"), rdUnknown);  // the current key stays the file's key

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Korvada\\Printing\\Page", false));
  EXPECT_EQ(reg.GetDataType("Copies"), rdString);  // numbers are stored as text
  reg.WriteInteger("Native", 9);
  EXPECT_EQ(ini.ReadInteger("Page", "Native", 0), 9);

  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(Lines(list), (std::vector<String>{"Margins", "Page"}));
  ini.ReadSection("Page", &list);
  EXPECT_EQ(Lines(list), (std::vector<String>{"Title", "Copies", "Color", "Native"}));
  ini.ReadSectionValues("Page", &list);
  EXPECT_EQ(Lines(list), (std::vector<String>{"Title=Bericht", "Copies=3", "Color=1", "Native=9"}));
  ini.DeleteKey("Page", "Color");
  EXPECT_FALSE(ini.ReadBool("Page", "Color", false));
  ini.EraseSection("Page");
  ini.ReadSections(&list);
  EXPECT_EQ(Lines(list), (std::vector<String>{"Margins"}));
}

TEST_F(Registry, MutatedFilesAreReadOrRefused) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\A b\\C%", true));
    reg.WriteString("Name", "Wert mit Blanks");
    reg.WriteInteger("N", -7);
    const Byte blob[] = {1, 2, 3};
    reg.WriteBinaryData("B", blob, 3);
  }
  const String valid = Get(user);
  std::mt19937 random(7);
  for (int round = 0; round < 1000; ++round) {
    String bytes = valid;
    for (int e = 0; e < 3; ++e) {
      size_t at = random() % bytes.size();
      if (random() % 2)
        bytes[at] = static_cast<char>(random());
      else
        bytes.erase(at, 1);
    }
    Put(user, bytes);
    TRegistry reg;
    try {
      if (reg.OpenKeyReadOnly("\\Software\\A b\\C%")) {
        TStringList names;
        reg.GetValueNames(&names);
        for (int i = 0; i < names.Count(); ++i) reg.GetDataSize(names[i]);
      }
    } catch (const ERegistryException&) {
    }
  }
}

}  // namespace
