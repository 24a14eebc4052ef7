// The program's wiring, kept in the application library so that it can be
// tested: its units in their start-up order and the logging switch of its
// settings.
#pragma once

#include "platform/rtl/System.h"

// Every unit of the program in start-up order: pictures, the classic editors,
// the tree list and its columns, the data controller's storage, the printers
// with the printing system, its preview and the report links, the control
// foundation with the page control's tab styles, the editors and the grid,
// the logging client, the URL label. Finalization runs in reverse.
void AddKorvadaUnits(TUnitList& Units);
// Logging stays off unless the settings file switches it on ("Enabled=1" in
// "[Logging]"); switched off, no logger sends anything or looks for a
// dispatcher.
void SwitchLoggingBySettings();
