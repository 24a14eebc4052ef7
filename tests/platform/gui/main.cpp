// Test runner of the window layer: the application object first, then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/GuiRuntime.h"

int main(int argc, char** argv) {
  InitGuiRuntime(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  DoneGuiRuntime();
  return result;
}
