// Test runner of the JPEG graphic class: the application object on the
// offscreen platform, the class registered, then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/jpeg/Jpeg.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  JpegInitialization();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  JpegFinalization();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
