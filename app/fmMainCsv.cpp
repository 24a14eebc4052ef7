// The main window's CSV export and import commands.
#include "app/fmMain.h"

void TfmMainForm::CreateCsvCommands() {}
