#include "grid/kvGridUnits.h"

#include "data/kvDataStorage.h"
#include "editors/more/kvMoreEditUnits.h"
#include "grid/kvGrid.h"
#include "grid/kvGridCommon.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridCustomView.h"
#include "grid/kvGridTableView.h"
#include "grid/kvStyles.h"
#include "pagecontrol/kvPCUnits.h"

void AddGridUnits(TUnitList& AUnits) {
  AUnits.Add("kvDataStorage", kvDataStorageInitialization, kvDataStorageFinalization);
  AddMoreEditorUnits(AUnits);
  AddPageControlUnits(AUnits);
  AUnits.Add("kvStyles", kvStylesInitialization, kvStylesFinalization);
  AUnits.Add("kvGridCommon", kvGridCommonInitialization, kvGridCommonFinalization);
  AUnits.Add("kvGridCustomView", kvGridCustomViewInitialization, kvGridCustomViewFinalization);
  AUnits.Add("kvGrid", kvGridInitialization, kvGridFinalization);
  AUnits.Add("kvGridCustomTableView", kvGridCustomTableViewInitialization, kvGridCustomTableViewFinalization);
  AUnits.Add("kvGridTableView", kvGridTableViewInitialization, kvGridTableViewFinalization);
}
