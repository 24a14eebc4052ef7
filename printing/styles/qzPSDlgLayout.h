// Small helpers the print styles' dialogs share: placing a control, and the
// bottom row of OK, Cancel and Help with Help hidden for a help context of 0.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"

template <class C>
C* PlaceControl(TWinControl* Parent, const char* Name, int X, int Y, int W, int H) {
  auto* c = new C(Parent->Owner() ? Parent->Owner() : Parent);
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(X, Y, W, H);
  return c;
}

// With a help context Help shows (the form gets the help border icon);
// without one it hides, OK takes Cancel's place and Cancel takes Help's place.
// Called once, on the layout with Help shown.
void ArrangeHelpButton(TForm* Form, int HelpContext, TButton* OK, TButton* Cancel, TButton* Help);
