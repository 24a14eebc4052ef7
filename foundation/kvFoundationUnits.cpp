#include "foundation/kvFoundationUnits.h"

#include "foundation/kvControls.h"
#include "foundation/kvGeometry.h"
#include "foundation/kvGraphics.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "foundation/kvLookAndFeels.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"

void AddControlFoundationUnits(TUnitList& AUnits) {
  AUnits.Add("qzUxTheme", qzUxThemeInitialization, qzUxThemeFinalization);
  AUnits.Add("qzThemeManager", qzThemeManagerInitialization, qzThemeManagerFinalization);
  AUnits.Add("kvGeometry", kvGeometryInitialization, kvGeometryFinalization);
  AUnits.Add("kvGraphics", kvGraphicsInitialization, kvGraphicsFinalization);
  AUnits.Add("kvControls", kvControlsInitialization, kvControlsFinalization);
  AUnits.Add("kvLookAndFeelPainters", kvLookAndFeelPaintersInitialization, kvLookAndFeelPaintersFinalization);
  AUnits.Add("kvLookAndFeels", kvLookAndFeelsInitialization, kvLookAndFeelsFinalization);
}
