// The search and replace dialog of the SQL editor: the text to look for and
// its replacement. The caller reads the edits after OK.
#pragma once

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

class TfmSearchReplace : public TForm {
  DECLARE_CLASS(TfmSearchReplace, TForm)
 public:
  explicit TfmSearchReplace(TComponent* AOwner);

  TLabel* Label1;
  TEdit* edOld;
  TLabel* Label2;
  TEdit* ednew;
  TButton* Button2;
  TButton* Button1;
};
