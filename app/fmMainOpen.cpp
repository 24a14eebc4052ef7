// The main window: opening and closing a database, the file menu's database commands.
#include "app/fmMain.h"

void TfmMainForm::mDAliasClick(TObject*) {}
