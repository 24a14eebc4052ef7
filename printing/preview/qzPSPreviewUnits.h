// What a program adds to its ordered unit list to use the print preview: the
// printing foundation's units, then the preview control (their shutdown runs
// in reverse order).
#pragma once

#include "platform/rtl/System.h"

void AddPrintPreviewUnits(TUnitList& AUnits);
