#include "printing/preview/qzPSPreviewWindowUnits.h"

#include "printing/preview/qzPSPrVw.h"
#include "printing/preview/qzPSPrVwStd.h"
#include "printing/preview/qzPSXplorerTreeView.h"
#include "printing/styles/qzPSStyleUnits.h"

void AddPrintPreviewWindowUnits(TUnitList& AUnits) {
  AddPrintStyleUnits(AUnits);
  AUnits.Add("qzPSPrVw", qzPSPrVwInitialization, qzPSPrVwFinalization);
  AUnits.Add("qzPSPrVwStd", qzPSPrVwStdInitialization, qzPSPrVwStdFinalization);
  AUnits.Add("qzPSXplorerTreeView", qzPSXplorerTreeViewInitialization, qzPSXplorerTreeViewFinalization);
}
