// What a program adds to its ordered unit list to use the printing foundation:
// the printers, the printing base with its event system, the printing
// utilities, print devices, printer pages, the printing globals, the extended
// controls and the popup menu manager (their shutdown runs in reverse order).
#pragma once

#include "platform/rtl/System.h"

void AddPrintingFoundationUnits(TUnitList& AUnits);
