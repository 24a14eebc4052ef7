#include "editors/kvEditUnits.h"

#include "editors/kvContainer.h"
#include "editors/kvDateUtils.h"
#include "editors/kvDropDownEdit.h"
#include "editors/kvEdit.h"
#include "editors/kvEditUtils.h"
#include "editors/kvFilterControlUtils.h"
#include "editors/kvFormats.h"
#include "editors/kvMaskEdit.h"
#include "editors/kvTextEdit.h"
#include "foundation/kvFoundationUnits.h"

void AddEditorUnits(TUnitList& AUnits) {
  AddControlFoundationUnits(AUnits);
  AUnits.Add("kvContainer", kvContainerInitialization, kvContainerFinalization);
  AUnits.Add("kvEditUtils", kvEditUtilsInitialization, kvEditUtilsFinalization);
  // What these three make on first use goes after the editor units that use it.
  AUnits.Add("kvFormats", nullptr, kvFormatsFinalization);
  AUnits.Add("kvDateUtils", nullptr, kvDateUtilsFinalization);
  AUnits.Add("kvFilterControlUtils", nullptr, kvFilterControlUtilsFinalization);
  AUnits.Add("kvEdit", kvEditInitialization, kvEditFinalization);
  AUnits.Add("kvTextEdit", kvTextEditInitialization, kvTextEditFinalization);
  AUnits.Add("kvMaskEdit", kvMaskEditInitialization, kvMaskEditFinalization);
  AUnits.Add("kvDropDownEdit", kvDropDownEditInitialization, kvDropDownEditFinalization);
}
