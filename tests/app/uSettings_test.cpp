// The settings file: defaults, hand edits between uses, where the file lives,
// writes that cannot reach the disk, and the stored password hash and how a
// new one is set.
#include "app/uSettings.h"

#include "platform/gui/SysServices.h"
#include "platform/rtl/IniFiles.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTestDir("settings");
    file = dir + "korvada.ini";
    SetSettingsFileName(file);
  }
  void TearDown() override { SetSettingsFileName(""); }
  void HandEdit(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string dir, file;
};

TEST_F(SettingsTest, AMissingFileOrKeyGivesTheDefaults) {
  EXPECT_FALSE(PasswordCheckSwitchedOff());
  EXPECT_FALSE(FastImportSelected());
  for (const String& alias : ReadRecentAliases("anna")) EXPECT_EQ(alias, "");
  TStringList remote;
  ReadRemotePaths("anna", &remote);
  EXPECT_EQ(remote.Count(), 0);
  EXPECT_EQ(DefaultUserName(), "sysdba");
  EXPECT_EQ(DefaultPassword(), "plumbvane");
  EXPECT_EQ(DefaultOraclePassword(), "kez");
  EXPECT_TRUE(PasswordMatches("wolt", StoredPasswordHash())) << "the program's own word until another is set";
}

TEST_F(SettingsTest, HandEditsCountFromTheNextUse) {
  struct Case {
    const char* value;
    bool switchedOff;
    bool fastImport;
  };
  for (const Case& c : {Case{"-1", true, true}, Case{"1", false, true}, Case{"yes", false, true},
                        Case{"0", false, false}, Case{" -1 ", true, true}, Case{"-10", false, true}}) {
    HandEdit(std::string("[Common]\r\nNoPassword=") + c.value + "\r\nImportMax=" + c.value + "\r\n");
    EXPECT_EQ(PasswordCheckSwitchedOff(), c.switchedOff) << c.value;
    EXPECT_EQ(FastImportSelected(), c.fastImport) << c.value;
  }
  HandEdit("[Login]\nUserName=anna\nPassword=geheim\nOraclePassword=orakel\n[lastdb_anna]\n2=DEMO\n");
  EXPECT_EQ(DefaultUserName(), "anna");
  EXPECT_EQ(DefaultPassword(), "geheim");
  EXPECT_EQ(DefaultOraclePassword(), "orakel");
  EXPECT_EQ(ReadRecentAliases("anna")[2], "DEMO") << "section names ignore case";
}

TEST_F(SettingsTest, RecentAliasesAreWrittenWholeUnderTheUsersSection) {
  TRecentAliases aliases;
  aliases[0] = "DEMO";
  aliases[3] = "Lager";
  ASSERT_TRUE(WriteRecentAliases("anna", aliases));
  EXPECT_EQ(ReadRecentAliases("anna"), aliases);
  EXPECT_EQ(ReadRecentAliases("bert")[0], "") << "each user has a section of his own";
  TIniFile ini(file);
  TStringList keys;
  ini.ReadSection("LastDB_anna", &keys);
  EXPECT_EQ(keys.Count(), RecentAliasCount) << "empty entries are written too";
  ASSERT_TRUE(WriteRecentAliases("", aliases));
  EXPECT_EQ(ini.ReadString("LastDB_", "0", ""), "DEMO") << "without a user name the bare section";
}

TEST_F(SettingsTest, RemotePathsAreRewrittenInListOrderAndEmptyValuesSkipped) {
  HandEdit("[LastRemoteDB_anna]\n7=b:/x.fdb\n1=\n2=a:/y.fdb\n");
  TStringList paths;
  ReadRemotePaths("anna", &paths);
  ASSERT_EQ(paths.Count(), 2);
  EXPECT_EQ(paths[0], "b:/x.fdb") << "in the order the file holds them";
  EXPECT_EQ(paths[1], "a:/y.fdb");
  paths.Insert(0, "c:/z.fdb");
  ASSERT_TRUE(WriteRemotePaths("anna", &paths));
  TIniFile ini(file);
  TStringList values;
  ini.ReadSectionValues("LastRemoteDB_anna", &values);
  EXPECT_EQ(values.Text(), "1=c:/z.fdb\r\n2=b:/x.fdb\r\n3=a:/y.fdb\r\n");
}

TEST_F(SettingsTest, AWriteThatCannotReachTheDiskAnswersFalseAndRaisesNothing) {
  HandEdit("a file, not a folder");
  SetSettingsFileName(file + "/below/korvada.ini");
  TRecentAliases aliases;
  aliases[0] = "DEMO";
  EXPECT_FALSE(WriteRecentAliases("anna", aliases));
  TStringList paths;
  paths.Add("x:/y.fdb");
  EXPECT_FALSE(WriteRemotePaths("anna", &paths));
  EXPECT_FALSE(WriteSetting("Common", "NoPassword", "-1"));
  EXPECT_FALSE(PasswordCheckSwitchedOff());
}

TEST_F(SettingsTest, TheFileLivesBesideTheProgramUnlessThatFolderCannotBeWritten) {
  EXPECT_EQ(SettingsFileNameFor(dir + "korvada", dir + "config"), dir + "korvada.ini");
  EXPECT_EQ(SettingsFileNameFor(dir + "bin.exe", dir + "config"), dir + "bin.ini");
  EXPECT_EQ(SettingsFileNameFor(dir + "missing/korvada", dir + "config"), dir + "config/korvada/korvada.ini");
  EXPECT_EQ(SettingsFileNameFor("/proc/self/korvada", dir + "config/"), dir + "config/korvada/korvada.ini");

  // The per-user folder is made when the first setting is written.
  SetSettingsFileName(SettingsFileNameFor(dir + "missing/korvada", dir + "config"));
  TRecentAliases aliases;
  aliases[0] = "DEMO";
  ASSERT_TRUE(WriteRecentAliases("anna", aliases));
  EXPECT_EQ(ReadRecentAliases("anna")[0], "DEMO");
}

TEST_F(SettingsTest, ANewStartupPasswordGoesIntoTheFileTheProgramReads) {
  HandEdit("[Login]\r\nUserName=anna\r\n");
  String written;
  ASSERT_TRUE(SetStartupPassword(dir + "korvada", "Neu 2!", written));
  EXPECT_EQ(written, file);
  EXPECT_TRUE(PasswordMatches("Neu 2!", StoredPasswordHash()));
  EXPECT_FALSE(PasswordMatches("wolt", StoredPasswordHash())) << "the program's own word no longer opens it";
  EXPECT_EQ(DefaultUserName(), "anna") << "the other settings stay";

  // Beside a program whose folder cannot be written, the per-user file is written.
  EnvironmentScope environment;
  environment.Set("XDG_CONFIG_HOME", (dir + "config").c_str());
  ASSERT_TRUE(SetStartupPassword("/proc/self/korvada", "x", written));
  EXPECT_EQ(written, dir + "config/korvada/korvada.ini");
  SetSettingsFileName(written);
  EXPECT_TRUE(PasswordMatches("x", StoredPasswordHash()));
}

TEST(WindowsUserName, IsTheSystemsNameUnchangedAndEmptyWhenThereIsNone) {
  struct TNames : TSystemNames {
    String name;
    String UserName() const override { return name; }
  } names;
  SetSystemNames(&names);
  for (const char* n : {"Anna.Berg", "", "root"}) {
    names.name = n;
    EXPECT_EQ(GetWindowsUserName(), n);
  }
  names.name = String("anna\0rest", 9);
  EXPECT_EQ(GetWindowsUserName(), "anna") << "the text up to the first NUL";
  SetSystemNames(nullptr);
}

TEST(StartupPassword, TheProgramsOwnWordUntilAnotherIsStored) {
  for (const char* wolt : {"Wolt", "wolt ", " wolt", "WOLT", "wol", ""})
    EXPECT_FALSE(PasswordMatches(wolt, StoredPasswordHash())) << wolt;
  const String stored = MakePasswordHash("Geheim 1");
  EXPECT_FALSE(PasswordHashDamaged(stored));
  EXPECT_TRUE(PasswordMatches("Geheim 1", stored));
  EXPECT_FALSE(PasswordMatches("geheim 1", stored));
  for (const char* bad : {"", "wolt", "$argon2id$v=19$m=65536,t=2,p=1$kaputt"}) {
    EXPECT_TRUE(PasswordHashDamaged(bad)) << bad;
    EXPECT_FALSE(PasswordMatches("wolt", bad)) << bad;
  }
}

}  // namespace
