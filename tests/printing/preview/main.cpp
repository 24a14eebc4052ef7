// Test runner of the print preview: the application object on the offscreen
// platform, the printing foundation's, the engine's, the styles' and the
// preview's units started (the standard preview form registered), then GoogleTest.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/print/Printers.h"
#include "printing/base/qzBase.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzPSGlbl.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/base/qzPrnDev.h"
#include "printing/base/qzPrnPg.h"
#include "printing/engine/qzPSCore.h"
#include "printing/preview/qzPSPrVw.h"
#include "printing/preview/qzPSPrVwStd.h"
#include "printing/preview/qzPSXplorerTreeView.h"
#include "printing/preview/qzPreVw.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPSPgsMnuBld.h"
#include "printing/styles/qzPgsDlg.h"
#include "printing/styles/qzPgsDlgPageSetup.h"
#include "printing/styles/qzPrnDlg.h"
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
  units.Add("qzHFFunctions", qzHFFunctionsInitialization, qzHFFunctionsFinalization);
  units.Add("qzPSPgsMnuBld", qzPSPgsMnuBldInitialization, qzPSPgsMnuBldFinalization);
  units.Add("qzPSCore", qzPSCoreInitialization, qzPSCoreFinalization);
  units.Add("qzPgsDlg", qzPgsDlgInitialization, qzPgsDlgFinalization);
  units.Add("qzPreVw", qzPreVwInitialization, qzPreVwFinalization);
  units.Add("qzPgsDlgPageSetup", qzPgsDlgPageSetupInitialization, qzPgsDlgPageSetupFinalization);
  units.Add("qzPrnDlg", qzPrnDlgInitialization, qzPrnDlgFinalization);
  units.Add("qzPSPrVw", qzPSPrVwInitialization, qzPSPrVwFinalization);
  units.Add("qzPSPrVwStd", qzPSPrVwStdInitialization, qzPSPrVwStdFinalization);
  units.Add("qzPSXplorerTreeView", qzPSXplorerTreeViewInitialization, qzPSXplorerTreeViewFinalization);
  units.Initialize();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
