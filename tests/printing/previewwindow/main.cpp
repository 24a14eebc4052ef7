// Test runner of the preview window: the application object on the offscreen
// platform, the printing foundation's, the engine's, the styles', the preview
// control's and the window's units started (the standard preview form
// registered), then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "printing/previewwindow/qzPSPreviewWindowUnits.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  TUnitList units;
  AddPrintPreviewWindowUnits(units);
  units.Initialize();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
