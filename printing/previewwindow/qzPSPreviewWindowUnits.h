// What a program adds to its ordered unit list to use the preview window: the
// print styles' units (which start the foundation, the engine and the preview
// control), then the preview window, the standard preview form and the report
// explorer's tree view (their shutdown runs in reverse order).
#pragma once

#include "platform/rtl/System.h"

void AddPrintPreviewWindowUnits(TUnitList& AUnits);
