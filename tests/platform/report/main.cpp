// Test runner of the report layer: the application object on the offscreen
// platform, the printer unit started, then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/print/Printers.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  PrintersInitialization();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  PrintersFinalization();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
