#include "editors/kvEditUnits.h"

#include "editors/kvContainer.h"
#include "editors/kvEdit.h"
#include "editors/kvDropDownEdit.h"
#include "editors/kvEditUtils.h"
#include "editors/kvMaskEdit.h"
#include "editors/kvTextEdit.h"
#include "foundation/kvFoundationUnits.h"

void AddEditorUnits(TUnitList& AUnits) {
  AddControlFoundationUnits(AUnits);
  AUnits.Add("kvContainer", kvContainerInitialization, kvContainerFinalization);
  AUnits.Add("kvEditUtils", kvEditUtilsInitialization, kvEditUtilsFinalization);
  AUnits.Add("kvEdit", kvEditInitialization, kvEditFinalization);
  AUnits.Add("kvTextEdit", kvTextEditInitialization, kvTextEditFinalization);
  AUnits.Add("kvMaskEdit", kvMaskEditInitialization, kvMaskEditFinalization);
  AUnits.Add("kvDropDownEdit", kvDropDownEditInitialization, kvDropDownEditFinalization);
}
