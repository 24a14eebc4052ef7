#include "editors/kvEditUnits.h"

#include "editors/kvContainer.h"
#include "editors/kvEdit.h"
#include "editors/kvEditUtils.h"
#include "foundation/kvControls.h"
#include "foundation/kvGeometry.h"
#include "foundation/kvGraphics.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "foundation/kvLookAndFeels.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"

void AddEditorUnits(TUnitList& AUnits) {
  AUnits.Add("qzUxTheme", qzUxThemeInitialization, qzUxThemeFinalization);
  AUnits.Add("qzThemeManager", qzThemeManagerInitialization, qzThemeManagerFinalization);
  AUnits.Add("kvGeometry", kvGeometryInitialization, kvGeometryFinalization);
  AUnits.Add("kvGraphics", kvGraphicsInitialization, kvGraphicsFinalization);
  AUnits.Add("kvControls", kvControlsInitialization, kvControlsFinalization);
  AUnits.Add("kvLookAndFeelPainters", kvLookAndFeelPaintersInitialization, kvLookAndFeelPaintersFinalization);
  AUnits.Add("kvLookAndFeels", kvLookAndFeelsInitialization, kvLookAndFeelsFinalization);
  AUnits.Add("kvContainer", kvContainerInitialization, kvContainerFinalization);
  AUnits.Add("kvEditUtils", kvEditUtilsInitialization, kvEditUtilsFinalization);
  AUnits.Add("kvEdit", kvEditInitialization, kvEditFinalization);
}
