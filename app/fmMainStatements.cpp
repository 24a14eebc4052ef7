// The main window's table and field lists beside the SQL editor.
#include "app/fmMain.h"

void TfmMainForm::CreateStatementLists() {
  lbTabls = new TListBox(this);
  lbTabls->SetName("lbTabls");
  lbTabls->SetParent(paSelTabs);
}
