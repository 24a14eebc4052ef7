// Test runner of the tree list: the application object first (through the
// forms unit, which also makes Screen, Mouse and Application), the start-up
// of the classic editor and tree list units, then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/jpeg/Jpeg.h"
#include "tests/support/ClassicUnits.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  TUnitList units;
  AddClassicTreeListUnits(units);
  units.Add("Jpeg", JpegInitialization, JpegFinalization);
  units.Initialize();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
