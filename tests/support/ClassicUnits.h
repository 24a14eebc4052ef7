// The classic editor and tree list units in the order the program starts
// them, for the test programs that show classic tree lists.
#pragma once

#include "classic/editors/qzCntner.h"
#include "classic/editors/qzEditor.h"
#include "classic/editors/qzExEdtr.h"
#include "classic/editors/qzUtils.h"
#include "classic/treelist/qzTL.h"
#include "classic/treelist/qzTLClms.h"
#include "platform/gui/GuiRuntime.h"

inline void AddClassicTreeListUnits(TUnitList& units) {
  units.Add("qzUtils", qzUtilsInitialization, qzUtilsFinalization);
  units.Add("qzCntner", qzCntnerInitialization, qzCntnerFinalization);
  units.Add("qzEditor", qzEditorInitialization, qzEditorFinalization);
  units.Add("qzExEdtr", qzExEdtrInitialization, qzExEdtrFinalization);
  units.Add("qzTL", qzTLInitialization, qzTLFinalization);
  units.Add("qzTLClms", qzTLClmsInitialization, qzTLClmsFinalization);
}
