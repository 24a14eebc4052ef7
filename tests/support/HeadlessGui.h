// The window layer for a test program on the offscreen platform: the
// application object once, and no waiting for input that nothing will give
// (such a wait, a native dialog included, raises and fails the test).
#pragma once

#include <cstdio>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"

inline void StartHeadlessGui(int& argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  SetBlockingWaitAllowed(false);
}

// For test suites of programs whose runner does not start the window layer.
inline void StartHeadlessGui(const char* programName) {
  static int argc = 1;
  static char name[64] = {};
  static char* argv[] = {name, nullptr};
  if (!name[0]) std::snprintf(name, sizeof name, "%s", programName);
  StartHeadlessGui(argc, argv);
}
