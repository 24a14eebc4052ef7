// The search and replace dialog, built in code.
#include "app/fSearchReplace.h"

IMPLEMENT_CLASS(TfmSearchReplace)

TfmSearchReplace::TfmSearchReplace(TComponent* AOwner) : TForm(AOwner) {
  SetName("fmSearchReplace");
  SetCaption("Suchen-Eretzen");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(354);
  SetClientHeight(99);

  auto place = [this](auto* control, const char* name, int left, int top, int width, int height) {
    control->SetName(name);
    control->SetParent(this);
    control->SetBounds(left, top, width, height);
    return control;
  };
  Label1 = place(new TLabel(this), "Label1", 8, 12, 80, 13);
  Label1->SetCaption("Suche nach");
  edOld = place(new TEdit(this), "edOld", 96, 8, 250, 21);
  Label1->SetFocusControl(edOld);
  Label2 = place(new TLabel(this), "Label2", 8, 40, 80, 13);
  Label2->SetCaption("Ersetze durch");
  ednew = place(new TEdit(this), "ednew", 96, 36, 250, 21);
  Label2->SetFocusControl(ednew);
  Button2 = place(new TButton(this), "Button2", 190, 66, 75, 25);
  Button2->SetCaption("OK");
  Button2->SetDefault(true);
  Button2->SetModalResult(mrOk);
  Button1 = place(new TButton(this), "Button1", 271, 66, 75, 25);
  Button1->SetCaption("Abbrechen");
  Button1->SetCancel(true);
  Button1->SetModalResult(mrCancel);
}
