// Test runner of the editor framework: the application object on the
// offscreen platform, the editor units' start-up, then GoogleTest.
#include <gtest/gtest.h>

#include "editors/kvContainer.h"
#include "editors/kvDateUtils.h"
#include "editors/kvEdit.h"
#include "editors/kvEditPaintUtils.h"
#include "editors/kvEditUtils.h"
#include "editors/kvFilterControlUtils.h"
#include "editors/kvFormats.h"
#include "foundation/kvControls.h"
#include "foundation/kvGraphics.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "foundation/kvLookAndFeels.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "tests/support/HeadlessGui.h"

int main(int argc, char** argv) {
  StartHeadlessGui(argc, argv);
  TUnitList units;
  units.Add("qzUxTheme", qzUxThemeInitialization, qzUxThemeFinalization);
  units.Add("qzThemeManager", qzThemeManagerInitialization, qzThemeManagerFinalization);
  units.Add("kvGraphics", kvGraphicsInitialization, kvGraphicsFinalization);
  units.Add("kvControls", kvControlsInitialization, kvControlsFinalization);
  units.Add("kvLookAndFeelPainters", kvLookAndFeelPaintersInitialization, kvLookAndFeelPaintersFinalization);
  units.Add("kvLookAndFeels", kvLookAndFeelsInitialization, kvLookAndFeelsFinalization);
  units.Add("kvContainer", kvContainerInitialization, kvContainerFinalization);
  units.Add("kvEditUtils", kvEditUtilsInitialization, kvEditUtilsFinalization);
  units.Add("kvEdit", kvEditInitialization, kvEditFinalization);
  units.Add("kvFormats", nullptr, kvFormatsFinalization);
  units.Add("kvDateUtils", nullptr, kvDateUtilsFinalization);
  units.Add("kvFilterControlUtils", nullptr, kvFilterControlUtilsFinalization);
  units.Initialize();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return result;
}
