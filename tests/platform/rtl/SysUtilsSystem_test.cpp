// Thread ids, sleeping, the documents folder, the time zone and GUID text.
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include "tests/support/EnvironmentScope.h"
#include "tests/support/TempDir.h"

namespace {

TEST(SystemFacts, ThreadIdsDifferPerThreadAndSleepWaitsRealTime) {
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentProcessId()) << "the main thread carries the process id";
  Cardinal other = 0;
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, GetCurrentThreadId());

  auto start = std::chrono::steady_clock::now();
  Sleep(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(SystemFacts, DocumentsFolderFollowsTheUsersFolderList) {
  const std::string home = MakeTestDir("docs");  // ends in "/"
  const std::string homeDir = home.substr(0, home.size() - 1);
  ForceDirectories(home + ".config");
  ForceDirectories(home + "cfg");
  {
    std::ofstream(home + ".config/user-dirs.dirs") << "# written by the desktop\n"
                                                   << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                   << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    std::ofstream(home + "cfg/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/akten/\"\n";
  }
  struct Case {
    const char* name;
    const char* documentsVar;
    const char* configHome;
    bool withHome;
    std::string expected;
  };
  const Case cases[] = {
      {"the list under ~/.config", nullptr, nullptr, true, homeDir + "/Dokumente"},
      {"the list under XDG_CONFIG_HOME, absolute", nullptr, "cfg", true, "/srv/akten"},
      {"the variable wins", "/data/papers/", nullptr, true, "/data/papers"},
      {"a relative variable is ignored", "papers", nullptr, true, homeDir + "/Dokumente"},
      {"no list: Documents at home", nullptr, "nowhere", true, homeDir + "/Documents"},
      {"no home: unknown", nullptr, "nowhere", false, ""},
  };
  for (const Case& c : cases) {
    EnvironmentScope env;
    env.Set("HOME", c.withHome ? homeDir.c_str() : nullptr);
    env.Set("XDG_DOCUMENTS_DIR", c.documentsVar);
    std::string config = c.configHome ? home + c.configHome : std::string();
    env.Set("XDG_CONFIG_HOME", c.configHome ? config.c_str() : nullptr);
    EXPECT_EQ(GetDocumentsFolder(), c.expected) << c.name;
  }
}

TEST(SystemFacts, TimeZoneBiasIsPositiveWestOfUtc) {
  struct Case {
    const char* tz;
    Integer bias;
    Integer daylightBias;
    bool hasDaylight;
  };
  const Case cases[] = {
      {"UTC0", 0, 0, false},
      {"CET-1CEST,M3.5.0,M10.5.0/3", -60, -60, true},
      {"EST5EDT,M3.2.0,M11.1.0", 300, -60, true},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", -600, -60, true},  // daylight time over the new year
      {"<+0530>-5:30", -330, 0, false},
  };
  for (const Case& c : cases) {
    EnvironmentScope env;
    env.Set("TZ", c.tz);
    TTimeZoneInformation info;
    Cardinal id = GetTimeZoneInformation(info);
    EXPECT_EQ(info.Bias, c.bias) << c.tz;
    EXPECT_EQ(info.StandardBias, 0) << c.tz;
    EXPECT_EQ(info.DaylightBias, c.daylightBias) << c.tz;
    if (c.hasDaylight) EXPECT_TRUE(id == TIME_ZONE_ID_STANDARD || id == TIME_ZONE_ID_DAYLIGHT) << c.tz;
    else EXPECT_EQ(id, TIME_ZONE_ID_UNKNOWN) << c.tz;
  }
  ::tzset();
}

TEST(Guid, TextIsBracedUpperCaseHexAndEveryGuidIsNew) {
  TGUID fixed;
  fixed.D1 = 0x0123ABCD;
  fixed.D2 = 0x00EF;
  fixed.D3 = 0x4A01;
  fixed.D4 = {0x8F, 0x02, 0x00, 0x11, 0xAA, 0xBB, 0xCC, 0x0D};
  EXPECT_EQ(GUIDToString(fixed), "{0123ABCD-00EF-4A01-8F02-0011AABBCC0D}");

  TGUID a, b;
  ASSERT_TRUE(CreateGUID(a));
  ASSERT_TRUE(CreateGUID(b));
  EXPECT_NE(a, b);
  const std::regex form("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
  for (const TGUID& g : {a, b}) {
    String text = GUIDToString(g);
    EXPECT_EQ(text.size(), 38u);
    EXPECT_TRUE(std::regex_match(text, form)) << text;
  }
}

TEST(SystemFacts, TheSystemIsTheNtLineAtVersionFivePointOne) {
  EXPECT_EQ(Win32Platform, static_cast<Integer>(VER_PLATFORM_WIN32_NT));
  TOSVersionInfo info;
  ASSERT_TRUE(GetVersionEx(info));
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwMinorVersion, 1u);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_TRUE(IsWin32VersionAtLeast(5, 1));
  EXPECT_TRUE(IsWin32VersionAtLeast(5, 0));
  EXPECT_TRUE(IsWin32VersionAtLeast(4, 10));
  EXPECT_FALSE(IsWin32VersionAtLeast(5, 2));
  EXPECT_FALSE(IsWin32VersionAtLeast(6, 0));
  EXPECT_TRUE(CheckWin32Version(5));
}

}  // namespace
