// What a program adds to its ordered unit list to use the print styles and
// print dialogs: the printing foundation's units, the header and footer
// functions, the page setup menu, the engine, the style manager, the preview,
// the page setup dialog and the format, style, composition and print dialogs
// (their shutdown runs in reverse order).
#pragma once

#include "platform/rtl/System.h"

void AddPrintStyleUnits(TUnitList& AUnits);
