#include "editors/more/kvMoreEditUnits.h"

#include "editors/kvEditUnits.h"

void AddMoreEditorUnits(TUnitList& AUnits) {
  AddEditorUnits(AUnits);
}
