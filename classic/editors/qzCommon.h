// Drawing shared by the classic popups: the size grip of sizeable popups.
#pragma once

#include "platform/gui/Gdi.h"

// Draws the system size grip in the corner cell of R turned towards Corner
// (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right); R becomes that cell.
void DrawCornerGrip(HDC DC, TRect& R, int Corner);
