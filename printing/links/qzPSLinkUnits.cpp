#include "printing/links/qzPSLinkUnits.h"

#include "printing/preview/qzPSPreviewWindowUnits.h"

void AddReportLinkUnits(TUnitList& AUnits) {
  AddPrintPreviewWindowUnits(AUnits);
}
