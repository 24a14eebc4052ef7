// The main window's metadata file command.
#include "app/fmMain.h"

void TfmMainForm::mDMetadatenClick(TObject*) {}
