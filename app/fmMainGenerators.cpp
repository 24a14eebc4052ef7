// The main window's generator page.
#include "app/fmMain.h"

void TfmMainForm::CreateGeneratorPage() {}

void TfmMainForm::FillGeneratorList() { tsGenerator->SetTabVisible(false); }
