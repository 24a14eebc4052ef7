// The window layer for fuzz targets that draw or make controls: the application object on
// the offscreen platform, made once before the first input.
#pragma once

#include <cstdlib>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"

namespace fuzz {

inline void StartGui() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  SetBlockingWaitAllowed(false);
}

}  // namespace fuzz
