#include "printing/base/qzPSBaseUnits.h"

#include "platform/print/Printers.h"
#include "printing/base/qzBase.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzPSGlbl.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/base/qzPrnDev.h"
#include "printing/base/qzPrnPg.h"

void AddPrintingFoundationUnits(TUnitList& AUnits) {
  AUnits.Add("Printers", PrintersInitialization, PrintersFinalization);
  AUnits.Add("qzBase", qzBaseInitialization, qzBaseFinalization);
  AUnits.Add("qzPSUtl", qzPSUtlInitialization, qzPSUtlFinalization);
  AUnits.Add("qzPrnDev", qzPrnDevInitialization, qzPrnDevFinalization);
  AUnits.Add("qzPrnPg", qzPrnPgInitialization, qzPrnPgFinalization);
  AUnits.Add("qzPSGlbl", qzPSGlblInitialization, qzPSGlblFinalization);
  AUnits.Add("qzExtCtrls", qzExtCtrlsInitialization, qzExtCtrlsFinalization);
  AUnits.Add("qzPSPopupMan", qzPSPopupManInitialization, qzPSPopupManFinalization);
}
