// The program's wiring: its unit list and the logging switch of its settings.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/KorvadaUnits.h"
#include "app/uSettings.h"
#include "logclient/SelvaneLogging.h"
#include "tests/logclient/FakeDispatcher.h"
#include "tests/support/TempDir.h"

namespace {

// The grid's units follow the page control's and the editors'; the logging
// client's units stand together after the grid's and right before the URL
// label.
TEST(KorvadaUnits, TheLoggingUnitsStandBetweenTheGridsAndTheUrlLabel) {
  TUnitList units;
  AddKorvadaUnits(units);
  const std::vector<String> names = units.Names();
  const std::vector<String> logging = {"SelvaneGlobal", "QsIOHandler", "QsIOHandlerStack", "QsSocks",
                                       "SelvaneLogging"};
  const auto at = std::search(names.begin(), names.end(), logging.begin(), logging.end());
  ASSERT_NE(at, names.end());
  ASSERT_NE(at, names.begin());
  EXPECT_EQ(*(at - 1), "kvGridTableView");  // the grid's last unit
  const auto painters = std::find(names.begin(), names.end(), "kvPCPainters");
  const auto editors = std::find(names.begin(), names.end(), "kvTextEdit");
  const auto grid = std::find(names.begin(), names.end(), "kvGridCustomView");
  ASSERT_NE(grid, names.end());
  EXPECT_LT(painters, grid);
  EXPECT_LT(editors, grid) << "the editors start before the grid";
  ASSERT_NE(at + static_cast<std::ptrdiff_t>(logging.size()), names.end());
  EXPECT_EQ(*(at + static_cast<std::ptrdiff_t>(logging.size())), "aurllabl");
  EXPECT_EQ(names.back(), "aurllabl");
  EXPECT_EQ(std::count(names.begin(), names.end(), "SelvaneLogging"), 1);
}

// "Enabled=1" in "[Logging]" of the settings file: a message reaches the
// dispatcher, its code registered before and released at the end. Without
// it nothing is sent and no dispatcher is looked for.
TEST(KorvadaUnits, TheSettingsSwitchLoggingOnAndOff) {
  const String folder = MakeTestDir("korvada-logging-");
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  const String settings = folder + "korvada.ini";
  SetSettingsFileName(settings);
  struct Case {
    const char* name;
    const char* text;  // the settings file
    bool on;
  } cases[] = {{"switched on", "[Logging]\nEnabled=1\n", true},
               {"another value", "[Logging]\nEnabled=yes\n", false},
               {"another section", "[Common]\nEnabled=1\n", false},
               {"no settings file", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(settings);
    if (c.text) std::ofstream(settings) << c.text;
    std::unique_ptr<TEndpointDispatcher> dispatcher;
    if (c.on) dispatcher = std::make_unique<TEndpointDispatcher>(SelvaneDispatcherEndpointPath());
    {
      TUnitList units;
      AddSelvaneLoggingUnits(units);
      units.Initialize();
      SwitchLoggingBySettings();
      EXPECT_EQ(SelvaneManager->Enabled(), c.on);
      const Integer result = Selvane->SendMsg(lmtInfo, "Korvada gestartet");
      EXPECT_EQ(result != 0, c.on);
      // Nothing was looked for: a delivery that failed would have switched the logger off.
      EXPECT_TRUE(Selvane->Enabled());
      EXPECT_EQ(SelvaneManager->Connection()->DispatchCodeCount(), c.on ? 1 : 0);
      units.Finalize();
    }
    if (dispatcher) {
      dispatcher->Stop();
      ASSERT_EQ(dispatcher->Log.Types(), (std::vector<int>{91, 0, 92}));
      EXPECT_EQ(dispatcher->Log.Blocks()[1].Text, "Korvada gestartet");
    }
  }
  SetSettingsFileName("");
  ::unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(folder);
}

}  // namespace
