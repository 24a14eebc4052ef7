// Test runner of the print preview: the application object on the offscreen
// platform, the printing foundation's and the preview's units started, then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/print/Printers.h"
#include "printing/base/qzBase.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/preview/qzPreVw.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  TUnitList units;
  units.Add("Printers", PrintersInitialization, PrintersFinalization);
  units.Add("qzBase", qzBaseInitialization, qzBaseFinalization);
  units.Add("qzExtCtrls", qzExtCtrlsInitialization, qzExtCtrlsFinalization);
  units.Add("qzPreVw", qzPreVwInitialization, qzPreVwFinalization);
  units.Initialize();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
