// What a program adds to its ordered unit list to use the further editors:
// the editor framework's units first, then one line per editor unit of this
// folder (their shutdown runs in reverse order).
#pragma once

#include "platform/rtl/System.h"

void AddMoreEditorUnits(TUnitList& AUnits);
