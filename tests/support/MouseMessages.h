// Left-button mouse messages to a control at client points, with the
// screen cursor moved there first (drag code reads the cursor position).
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/WinUser.h"

class TMouseOn {
 public:
  explicit TMouseOn(TControl* Control) : fControl(Control) {}
  void At(TPoint p) const {
    const TPoint s = fControl->ClientToScreen(p);
    SetCursorPos(s.X, s.Y);
  }
  void Press(TPoint p, WPARAM Keys = 0) const { Send(p, WM_LBUTTONDOWN, MK_LBUTTON | Keys); }
  void Move(TPoint p) const { Send(p, WM_MOUSEMOVE, MK_LBUTTON); }
  void Release(TPoint p) const { Send(p, WM_LBUTTONUP, 0); }

 private:
  void Send(TPoint p, UINT Msg, WPARAM Keys) const {
    At(p);
    fControl->Perform(Msg, Keys, MAKELPARAM(p.X, p.Y));
  }
  TControl* fControl;
};
