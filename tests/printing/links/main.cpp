// Test runner of the report links: the application object on the offscreen
// platform, the classic editor and tree list units, the printing units with the
// link registrations, then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "printing/links/qzPSLinkUnits.h"
#include "tests/support/ClassicUnits.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  TUnitList units;
  AddClassicTreeListUnits(units);
  AddReportLinkUnits(units);
  units.Initialize();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
