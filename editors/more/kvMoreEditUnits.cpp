#include "editors/more/kvMoreEditUnits.h"

#include "editors/kvEditUnits.h"
#include "editors/more/kvButtonEdit.h"
#include "editors/more/kvCurrencyEdit.h"
#include "editors/more/kvFilterControl.h"

void AddMoreEditorUnits(TUnitList& AUnits) {
  AddEditorUnits(AUnits);
  AUnits.Add("kvButtonEdit", kvButtonEditInitialization, nullptr);
  AUnits.Add("kvCurrencyEdit", kvCurrencyEditInitialization, kvCurrencyEditFinalization);
  AUnits.Add("kvFilterControl", kvFilterControlInitialization, kvFilterControlFinalization);
}
