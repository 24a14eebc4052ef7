#include "printing/links/qzPSLinkUnits.h"

#include "printing/links/qzPSBaseGridLnk.h"
#include "printing/links/qzPSLbxLnk.h"
#include "printing/links/qzPSqzDBCtrlLnk.h"
#include "printing/links/qzPSqzDBGrLnk.h"
#include "printing/links/qzPSqzTLLnk.h"
#include "printing/previewwindow/qzPSPreviewWindowUnits.h"

void AddReportLinkUnits(TUnitList& AUnits) {
  AddPrintPreviewWindowUnits(AUnits);
  AUnits.Add("qzPSBaseGridLnk", qzPSBaseGridLnkInitialization, qzPSBaseGridLnkFinalization);
  AUnits.Add("qzPSLbxLnk", qzPSLbxLnkInitialization, qzPSLbxLnkFinalization);
  AUnits.Add("qzPSqzTLLnk", qzPSqzTLLnkInitialization, qzPSqzTLLnkFinalization);
  AUnits.Add("qzPSqzDBCtrlLnk", qzPSqzDBCtrlLnkInitialization, qzPSqzDBCtrlLnkFinalization);
  AUnits.Add("qzPSqzDBGrLnk", qzPSqzDBGrLnkInitialization, qzPSqzDBGrLnkFinalization);
}
