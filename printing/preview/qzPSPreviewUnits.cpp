#include "printing/preview/qzPSPreviewUnits.h"

#include "printing/base/qzPSBaseUnits.h"
#include "printing/preview/qzPreVw.h"

void AddPrintPreviewUnits(TUnitList& AUnits) {
  AddPrintingFoundationUnits(AUnits);
  AUnits.Add("qzPreVw", qzPreVwInitialization, qzPreVwFinalization);
}
