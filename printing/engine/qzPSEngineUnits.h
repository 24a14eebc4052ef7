// What a program adds to its ordered unit list to use the printing engine: the
// printing foundation's units, then the engine with its report link registry
// (their shutdown runs in reverse order).
#pragma once

#include "platform/rtl/System.h"

void AddPrintingEngineUnits(TUnitList& AUnits);
