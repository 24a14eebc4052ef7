// Test runner of the classic editors: the application object on the offscreen
// platform, then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"

int main(int argc, char** argv) {
  FormsInitialization(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
