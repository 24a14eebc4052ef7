// The bottom row of OK, Cancel and Help that the print styles' dialogs share,
// with Help hidden for a help context of 0 (controls are placed with
// PlaceControl of the base form's unit).
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzPSForm.h"

// With a help context Help shows (the form gets the help border icon);
// without one it hides, OK takes Cancel's place and Cancel takes Help's place.
// Called once, on the layout with Help shown.
void ArrangeHelpButton(TForm* Form, int HelpContext, TButton* OK, TButton* Cancel, TButton* Help);
