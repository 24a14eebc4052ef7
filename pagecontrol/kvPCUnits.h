// What a program adds to its ordered unit list to use the page control: the
// control foundation's units it stands on, then the painter registry and the
// nine tab styles (their shutdown runs in reverse order).
#pragma once

#include "platform/rtl/System.h"

void AddPageControlUnits(TUnitList& AUnits);
