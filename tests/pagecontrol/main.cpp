// Test runner of the page control: the application object on the offscreen
// platform, the foundation's and the page control's unit start-up, then GoogleTest.
#include <gtest/gtest.h>

#include "pagecontrol/kvPCPainters.h"
#include "pagecontrol/kvPCUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  TUnitList units;
  AddPageControlUnits(units);
  units.Initialize();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
