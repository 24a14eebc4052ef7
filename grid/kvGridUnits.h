// What a program adds to its ordered unit list to use the grid: the editors'
// and the page control's units it stands on, then the grid's own units
// (their shutdown runs in reverse order).
#pragma once

#include "platform/rtl/System.h"

void AddGridUnits(TUnitList& AUnits);
