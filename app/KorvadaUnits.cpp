// The program's units and its logging switch.
#include "app/KorvadaUnits.h"

#include "app/aurllabl.h"
#include "app/uSettings.h"
#include "classic/editors/qzCalc.h"
#include "classic/editors/qzCntner.h"
#include "classic/editors/qzDBEdtr.h"
#include "classic/editors/qzEditor.h"
#include "classic/editors/qzExEdtr.h"
#include "classic/editors/qzGrDate.h"
#include "classic/editors/qzUtils.h"
#include "classic/treelist/qzTL.h"
#include "classic/treelist/qzTLClms.h"
#include "data/kvDataStorage.h"
#include "grid/kvGridUnits.h"
#include "logclient/SelvaneLogging.h"
#include "pagecontrol/kvPCUnits.h"
#include "platform/jpeg/Jpeg.h"
#include "printing/links/qzPSLinkUnits.h"

void AddKorvadaUnits(TUnitList& Units) {
  Units.Add("Jpeg", JpegInitialization, JpegFinalization);
  Units.Add("qzUtils", qzUtilsInitialization, qzUtilsFinalization);
  Units.Add("qzCntner", qzCntnerInitialization, qzCntnerFinalization);
  Units.Add("qzEditor", qzEditorInitialization, qzEditorFinalization);
  Units.Add("qzExEdtr", qzExEdtrInitialization, qzExEdtrFinalization);
  Units.Add("qzCalc", qzCalcInitialization, qzCalcFinalization);
  Units.Add("qzGrDate", qzGrDateInitialization, qzGrDateFinalization);
  Units.Add("qzDBEdtr", qzDBEdtrInitialization, qzDBEdtrFinalization);
  Units.Add("qzTL", qzTLInitialization, qzTLFinalization);
  Units.Add("qzTLClms", qzTLClmsInitialization, qzTLClmsFinalization);
  Units.Add("kvDataStorage", kvDataStorageInitialization, kvDataStorageFinalization);
  // The printers, the printing system with its preview and the report links.
  AddReportLinkUnits(Units);
  AddPageControlUnits(Units);
  // The parameter dialog's grid, the editors it stands on before it.
  AddGridUnits(Units);
  AddSelvaneLoggingUnits(Units);
  Units.Add("aurllabl", AurlLablInitialization, AurlLablFinalization);
}

void SwitchLoggingBySettings() { SwitchSelvaneLogging(ReadSetting("Logging", "Enabled", "0") == "1"); }
