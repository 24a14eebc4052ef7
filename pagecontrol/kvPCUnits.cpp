#include "pagecontrol/kvPCUnits.h"

#include "foundation/kvFoundationUnits.h"
#include "pagecontrol/kvPCPainters.h"
#include "pagecontrol/kvPCPaintersFactory.h"

void AddPageControlUnits(TUnitList& AUnits) {
  AddControlFoundationUnits(AUnits);
  AUnits.Add("kvPCPaintersFactory", [] {}, kvPCPaintersFactoryFinalization);
  AUnits.Add("kvPCPainters", kvPCPaintersInitialization, kvPCPaintersFinalization);
}
