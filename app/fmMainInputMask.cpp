// The main window's input mask page.
#include "app/fmMain.h"

void TfmMainForm::CreateInputMaskPage() {
  cbTableNames = new TComboBox(this);
  cbTableNames->SetName("cbTableNames");
  cbTableNames->SetParent(tsTabEdit);
  cbTableNames->SetStyle(csDropDownList);
}
