// Test runner of the window layer: the application object first (through the
// forms unit, which also makes Screen, Mouse and Application), then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
