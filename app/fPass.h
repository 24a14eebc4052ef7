// The start-up password dialog and the check the main block runs with it.
#pragma once

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

class TfmPassword : public TForm {
  DECLARE_CLASS(TfmPassword, TForm)
 public:
  explicit TfmPassword(TComponent* AOwner);

  TLabel* Label1;
  TEdit* edPass;
  TButton* Button1;
  TButton* Button2;
};

// Asks for the start-up password with one dialog for all tries: true when the
// stored password was entered, false when the program is to end (Cancel, or
// the third wrong entry after its message). The entry stays in the edit
// between tries. A damaged stored hash refuses every entry, each with a
// message that names the settings file and the key.
bool PasswordCheck();
String DamagedPasswordMessage();
