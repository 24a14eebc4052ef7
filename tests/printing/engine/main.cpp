// Test runner of the printing engine: the application object on the
// offscreen platform, the printer and printing foundation and engine units started, then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/print/Printers.h"
#include "printing/base/qzBase.h"
#include "printing/base/qzPrnDev.h"
#include "printing/base/qzPrnPg.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzPSGlbl.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/engine/qzPSCore.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  TUnitList units;
  units.Add("Printers", PrintersInitialization, PrintersFinalization);
  units.Add("qzBase", qzBaseInitialization, qzBaseFinalization);
  units.Add("qzPSUtl", qzPSUtlInitialization, qzPSUtlFinalization);
  units.Add("qzPrnDev", qzPrnDevInitialization, qzPrnDevFinalization);
  units.Add("qzPrnPg", qzPrnPgInitialization, qzPrnPgFinalization);
  units.Add("qzPSGlbl", qzPSGlblInitialization, qzPSGlblFinalization);
  units.Add("qzExtCtrls", qzExtCtrlsInitialization, qzExtCtrlsFinalization);
  units.Add("qzPSPopupMan", qzPSPopupManInitialization, qzPSPopupManFinalization);
  units.Add("qzPSCore", qzPSCoreInitialization, qzPSCoreFinalization);
  units.Initialize();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
