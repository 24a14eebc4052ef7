#include "printing/links/qzPSLinkUnits.h"

#include "printing/links/qzPSBaseGridLnk.h"
#include "printing/links/qzPSLbxLnk.h"
#include "printing/links/qzPSqzTLLnk.h"
#include "printing/preview/qzPSPreviewWindowUnits.h"

void AddReportLinkUnits(TUnitList& AUnits) {
  AddPrintPreviewWindowUnits(AUnits);
  AUnits.Add("qzPSBaseGridLnk", qzPSBaseGridLnkInitialization, qzPSBaseGridLnkFinalization);
  AUnits.Add("qzPSLbxLnk", qzPSLbxLnkInitialization, qzPSLbxLnkFinalization);
  AUnits.Add("qzPSqzTLLnk", qzPSqzTLLnkInitialization, qzPSqzTLLnkFinalization);
}
