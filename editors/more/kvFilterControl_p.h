// What the filter builder's files share: the caption tables every control
// fills at its window's making, and the dotted brush of the level lines.
#pragma once

#include "platform/gui/Gdi.h"

void FillFilterControlCaptionTables();
// Made by the unit's start-up, freed by its shut-down.
HBRUSH FilterControlDottedBrush();
