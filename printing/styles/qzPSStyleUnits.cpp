#include "printing/styles/qzPSStyleUnits.h"

#include "printing/base/qzPSBaseUnits.h"
#include "printing/engine/qzPSCore.h"
#include "printing/preview/qzPreVw.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPSAutoHFTextMnuBld.h"
#include "printing/styles/qzPSHFToolBarBld.h"
#include "printing/styles/qzPSPgsMnuBld.h"
#include "printing/styles/qzPSfmAutoHFTextFmt.h"
#include "printing/styles/qzPSfmCompositionDsg.h"
#include "printing/styles/qzPSfmTtl.h"
#include "printing/styles/qzPgsDlg.h"
#include "printing/styles/qzPgsDlgPageSetup.h"
#include "printing/styles/qzPrnDlg.h"
#include "printing/styles/qzfmDTFmt.h"
#include "printing/styles/qzfmDfnStl.h"
#include "printing/styles/qzfmPNFmt.h"

void AddPrintStyleUnits(TUnitList& AUnits) {
  AddPrintingFoundationUnits(AUnits);
  AUnits.Add("qzHFFunctions", qzHFFunctionsInitialization, qzHFFunctionsFinalization);
  AUnits.Add("qzPSPgsMnuBld", qzPSPgsMnuBldInitialization, qzPSPgsMnuBldFinalization);
  AUnits.Add("qzPSCore", qzPSCoreInitialization, qzPSCoreFinalization);
  AUnits.Add("qzPgsDlg", qzPgsDlgInitialization, qzPgsDlgFinalization);
  AUnits.Add("qzPreVw", qzPreVwInitialization, qzPreVwFinalization);
  AUnits.Add("qzPSHFToolBarBld", qzPSHFToolBarBldInitialization, qzPSHFToolBarBldFinalization);
  AUnits.Add("qzPgsDlgPageSetup", qzPgsDlgPageSetupInitialization, qzPgsDlgPageSetupFinalization);
  AUnits.Add("qzPSAutoHFTextMnuBld", qzPSAutoHFTextMnuBldInitialization, qzPSAutoHFTextMnuBldFinalization);
  AUnits.Add("qzPSfmAutoHFTextFmt", qzPSfmAutoHFTextFmtInitialization, qzPSfmAutoHFTextFmtFinalization);
  AUnits.Add("qzfmDfnStl", qzfmDfnStlInitialization, qzfmDfnStlFinalization);
  AUnits.Add("qzPSfmCompositionDsg", qzPSfmCompositionDsgInitialization, qzPSfmCompositionDsgFinalization);
  AUnits.Add("qzPrnDlg", qzPrnDlgInitialization, qzPrnDlgFinalization);
  AUnits.Add("qzfmDTFmt", qzfmDTFmtInitialization, qzfmDTFmtFinalization);
  AUnits.Add("qzfmPNFmt", qzfmPNFmtInitialization, qzfmPNFmtFinalization);
  AUnits.Add("qzPSfmTtl", qzPSfmTtlInitialization, qzPSfmTtlFinalization);
}
