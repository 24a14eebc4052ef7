// What a program adds to its ordered unit list to use the editor framework:
// the control foundation's units it stands on, then the container, the brush
// cache, the format controller, the smart date input and the filter edits
// registry, and the editor units (their shutdown runs in reverse order).
#pragma once

#include "platform/rtl/System.h"

void AddEditorUnits(TUnitList& AUnits);
