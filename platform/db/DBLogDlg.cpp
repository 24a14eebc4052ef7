// The database login dialog, built from the standard controls.
#include "platform/db/DBLogDlg.h"

#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/StdCtrls.h"

#include <memory>

namespace {

template <class C>
C* Place(TForm* form, const char* name, Integer left, Integer top, Integer width, Integer height) {
  auto* control = new C(form);
  control->SetName(name);
  control->SetParent(form);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace

bool LoginDialogForm(const String& databaseName, String& userName, String& password) {
  if (!GuiRuntimeReady()) return false;
  auto form = std::make_unique<TForm>(nullptr);
  form->SetName("LoginDialog");
  form->SetCaption("Datenbank-Anmeldung");
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetClientWidth(300);
  form->SetClientHeight(150);

  Place<TLabel>(form.get(), "lbDatabase", 12, 12, 276, 16)->SetCaption("Datenbank: " + databaseName);
  auto* userLabel = Place<TLabel>(form.get(), "lbUserName", 12, 44, 96, 16);
  userLabel->SetCaption("&Benutzername:");
  auto* user = Place<TEdit>(form.get(), "edUserName", 112, 40, 176, 21);
  user->SetText(userName);
  userLabel->SetFocusControl(user);
  auto* passwordLabel = Place<TLabel>(form.get(), "lbPassword", 12, 76, 96, 16);
  passwordLabel->SetCaption("&Passwort:");
  auto* pass = Place<TEdit>(form.get(), "edPassword", 112, 72, 176, 21);
  pass->SetPasswordChar(U'*');
  passwordLabel->SetFocusControl(pass);

  auto* ok = Place<TButton>(form.get(), "btOK", 132, 112, 75, 25);
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = Place<TButton>(form.get(), "btCancel", 213, 112, 75, 25);
  cancel->SetCaption("Abbrechen");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);

  // A known user name needs only the password. A control takes the focus
  // only once its form is shown.
  TWinControl* first = userName.empty() ? static_cast<TWinControl*>(user) : pass;
  TForm* shown = form.get();
  form->SetOnShow(TNotifyEvent::Function([shown, first](TObject*) { shown->SetActiveControl(first); }, shown));
  if (form->ShowModal() != mrOk) return false;
  userName = user->Text();
  password = pass->Text();
  return true;
}
