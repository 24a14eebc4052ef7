// The start-up password dialog, built in code, and the password check.
#include "app/fPass.h"

#include "app/uSettings.h"
#include "platform/gui/Dialogs.h"

#include <memory>

namespace {

template <class C>
C* Place(TForm* Form, const char* Name, Integer Left, Integer Top, Integer Width, Integer Height) {
  auto* control = new C(Form);
  control->SetName(Name);
  control->SetParent(Form);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

constexpr int MaxTries = 3;

}  // namespace

IMPLEMENT_CLASS(TfmPassword)

TfmPassword::TfmPassword(TComponent* AOwner) : TForm(AOwner) {
  SetName("fmPassword");
  SetCaption("Korvada");
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poScreenCenter);
  SetClientWidth(188);
  SetClientHeight(85);

  Label1 = Place<TLabel>(this, "Label1", 8, 8, 172, 13);
  Label1->SetCaption("Password eingeben");
  edPass = Place<TEdit>(this, "edPass", 8, 24, 172, 21);
  edPass->SetPasswordChar(U'*');
  Button1 = Place<TButton>(this, "Button1", 16, 54, 75, 25);
  Button1->SetCaption("OK");
  Button1->SetDefault(true);
  Button1->SetModalResult(mrOk);
  Button2 = Place<TButton>(this, "Button2", 97, 54, 75, 25);
  Button2->SetCaption("Abbrechen");
  Button2->SetCancel(true);
  Button2->SetModalResult(mrCancel);
  // A control takes the focus only once its form is shown.
  SetOnShow(TNotifyEvent::Function([this](TObject*) { SetActiveControl(edPass); }, this));
}

String DamagedPasswordMessage() {
  return "Das gespeicherte Password ist beschädigt (PasswordHash in [Common] der Datei " + SettingsFileName() +
         "); kein Password wird angenommen. Ein neues setzt der Befehl korvada_password.";
}

bool PasswordCheck() {
  const String stored = StoredPasswordHash();
  const bool damaged = PasswordHashDamaged(stored);
  auto dialog = std::make_unique<TfmPassword>(nullptr);
  for (int tries = 1; tries <= MaxTries; ++tries) {
    if (dialog->ShowModal() != mrOk) return false;
    if (!damaged && PasswordMatches(dialog->edPass->Text(), stored)) return true;
    ShowMessage(damaged ? DamagedPasswordMessage() : String("Das eingegebene Password ist ungültig!"));
  }
  return false;
}
