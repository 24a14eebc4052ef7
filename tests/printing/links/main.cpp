// Test runner of the report links: the application object on the offscreen
// platform, the classic editor and tree list units, the printing units with the
// link registrations, then GoogleTest.
#include <gtest/gtest.h>

#include "classic/editors/qzCntner.h"
#include "classic/editors/qzEditor.h"
#include "classic/editors/qzExEdtr.h"
#include "classic/editors/qzUtils.h"
#include "classic/treelist/qzTL.h"
#include "classic/treelist/qzTLClms.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "printing/links/qzPSLinkUnits.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  TUnitList units;
  units.Add("qzUtils", qzUtilsInitialization, qzUtilsFinalization);
  units.Add("qzCntner", qzCntnerInitialization, qzCntnerFinalization);
  units.Add("qzEditor", qzEditorInitialization, qzEditorFinalization);
  units.Add("qzExEdtr", qzExEdtrInitialization, qzExEdtrFinalization);
  units.Add("qzTL", qzTLInitialization, qzTLFinalization);
  units.Add("qzTLClms", qzTLClmsInitialization, qzTLClmsFinalization);
  AddReportLinkUnits(units);
  units.Initialize();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
