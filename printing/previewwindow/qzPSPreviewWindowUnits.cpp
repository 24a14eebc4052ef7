#include "printing/previewwindow/qzPSPreviewWindowUnits.h"

#include "printing/previewwindow/qzPSPrVw.h"
#include "printing/previewwindow/qzPSPrVwStd.h"
#include "printing/previewwindow/qzPSXplorerTreeView.h"
#include "printing/styles/qzPSStyleUnits.h"

void AddPrintPreviewWindowUnits(TUnitList& AUnits) {
  AddPrintStyleUnits(AUnits);
  AUnits.Add("qzPSPrVw", qzPSPrVwInitialization, qzPSPrVwFinalization);
  AUnits.Add("qzPSPrVwStd", qzPSPrVwStdInitialization, qzPSPrVwStdFinalization);
  AUnits.Add("qzPSXplorerTreeView", qzPSXplorerTreeViewInitialization, qzPSXplorerTreeViewFinalization);
}
