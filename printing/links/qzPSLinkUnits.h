// What a program adds to its ordered unit list to print controls through the
// report links: the preview window's units (which start the foundation, the
// engine, the styles and the preview), then the link units that register their
// links with the engine's link registry (their shutdown runs in reverse order).
// The classic editor and tree list units are the program's own and come first.
#pragma once

#include "platform/rtl/System.h"

void AddReportLinkUnits(TUnitList& AUnits);
