// Test runner of the page control: the application object on the offscreen
// platform, the foundation's and the page control's unit start-up, then GoogleTest.
#include <gtest/gtest.h>

#include "foundation/kvControls.h"
#include "foundation/kvGeometry.h"
#include "foundation/kvGraphics.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "foundation/kvLookAndFeels.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "pagecontrol/kvPCPainters.h"
#include "pagecontrol/kvPCPaintersFactory.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  TUnitList units;
  units.Add("qzUxTheme", qzUxThemeInitialization, qzUxThemeFinalization);
  units.Add("qzThemeManager", qzThemeManagerInitialization, qzThemeManagerFinalization);
  units.Add("kvGeometry", kvGeometryInitialization, kvGeometryFinalization);
  units.Add("kvGraphics", kvGraphicsInitialization, kvGraphicsFinalization);
  units.Add("kvControls", kvControlsInitialization, kvControlsFinalization);
  units.Add("kvLookAndFeelPainters", kvLookAndFeelPaintersInitialization, kvLookAndFeelPaintersFinalization);
  units.Add("kvLookAndFeels", kvLookAndFeelsInitialization, kvLookAndFeelsFinalization);
  units.Add("kvPCPaintersFactory", [] {}, kvPCPaintersFactoryFinalization);
  units.Add("kvPCPainters", kvPCPaintersInitialization, kvPCPaintersFinalization);
  units.Initialize();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
