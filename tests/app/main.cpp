// Test runner of the application's libraries: the forms unit first (the
// application object, Screen and Application; the progress and wait windows
// are real forms), the printing units with the report links (the window's
// print commands show their previews), the grid's units (the parameter
// dialog), then GoogleTest.
#include <gtest/gtest.h>

#include "grid/kvGridUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "printing/links/qzPSLinkUnits.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  TUnitList units;
  AddReportLinkUnits(units);
  AddGridUnits(units);
  units.Initialize();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Windows released by the last test are freed by their queued release message.
  Application->ProcessMessages();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
