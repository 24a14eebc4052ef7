// What a program adds to its ordered unit list to use the editor framework:
// the control foundation's units it stands on, then the container, the brush
// cache and the edit unit (their shutdown runs in reverse order).
#pragma once

#include "platform/rtl/System.h"

void AddEditorUnits(TUnitList& AUnits);
