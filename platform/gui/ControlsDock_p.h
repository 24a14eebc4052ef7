// What the drag manager and the controls share of docking (ControlsDock.cpp).
#pragma once

#include "platform/gui/Controls.h"

class TDockDrag {
 public:
  // ADock's control into ADock's site, or floating at its dock rectangle.
  static bool Dock(TControl* AControl, TDragDockObject* ADock);
  static void Float(TControl* AControl, const TRect& ARect);
  // The drag manager's steps of a dock drag: OnStartDock (nullptr: the
  // manager makes the dock object), each mouse move, and the end.
  static TDragObject* Start(TControl* AControl);
  static void Move(TDragDockObject* ADock, TPoint APos);
  static void End(TDragDockObject* ADock, bool ADrop);
};
