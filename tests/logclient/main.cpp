// Test runner of the logging client: the window layer first (the in-process
// dispatcher is a window), then GoogleTest.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "tests/support/HeadlessGui.h"

int ServeFakeDispatcher();

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--serve-dispatcher") return ServeFakeDispatcher();
  StartHeadlessGui(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
