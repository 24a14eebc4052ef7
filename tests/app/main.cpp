// Test runner of the application's libraries: the application object first
// (the progress and wait windows are real forms), then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/GuiRuntime.h"

int main(int argc, char** argv) {
  InitGuiRuntime(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  DoneGuiRuntime();
  return result;
}
