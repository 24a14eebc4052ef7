#include "printing/engine/qzPSEngineUnits.h"

#include "printing/base/qzPSBaseUnits.h"
#include "printing/engine/qzPSCore.h"

void AddPrintingEngineUnits(TUnitList& AUnits) {
  AddPrintingFoundationUnits(AUnits);
  AUnits.Add("qzPSCore", qzPSCoreInitialization, qzPSCoreFinalization);
}
