// The printing system's popup-menu controller: controls registered with it
// show their printing-system popup menus through it, at a screen point, with
// any failure reported to the application instead of reaching the control.
#pragma once

#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Menus.h"
#include "printing/base/qzBase.h"

class TqzPSPopupMenuController : public TBaseqzPSSingleton {
  DECLARE_CLASS(TqzPSPopupMenuController, TBaseqzPSSingleton)
 public:
  void RegisterControl(TControl* Control);
  void UnregisterControl(TControl* Control);
  bool IsControlRegistered(TControl* Control) const;
  int ControlCount() const { return int(fControls.size()); }
  // Shows the menu at the screen point for the control (its popup component).
  void Popup(int X, int Y, TPopupMenu* PopupMenu, TControl* Control);

 private:
  std::vector<TControl*> fControls;
};

TqzPSPopupMenuController* PSPopupMenuController();

void qzPSPopupManInitialization();
void qzPSPopupManFinalization();
