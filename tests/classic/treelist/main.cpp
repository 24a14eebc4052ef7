// Test runner of the tree list: the application object first (through the
// forms unit, which also makes Screen, Mouse and Application), then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"

int main(int argc, char** argv) {
  FormsInitialization(argc, argv);
  SetBlockingWaitAllowed(false);  // a test that would wait for input fails instead of hanging
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
