// The printing system's popup-menu controller.
#include "printing/base/qzPSPopupMan.h"

#include <algorithm>

#include "platform/gui/Forms.h"

IMPLEMENT_CLASS(TqzPSPopupMenuController)

void TqzPSPopupMenuController::RegisterControl(TControl* Control) {
  if (Control && !IsControlRegistered(Control)) fControls.push_back(Control);
}

void TqzPSPopupMenuController::UnregisterControl(TControl* Control) { std::erase(fControls, Control); }

bool TqzPSPopupMenuController::IsControlRegistered(TControl* Control) const {
  return std::find(fControls.begin(), fControls.end(), Control) != fControls.end();
}

void TqzPSPopupMenuController::Popup(int X, int Y, TPopupMenu* PopupMenu, TControl* Control) {
  if (!PopupMenu) return;
  try {
    PopupMenu->SetPopupComponent(Control);
    PopupMenu->Popup(X, Y);
  } catch (...) {
    if (!Application) throw;
    Application->HandleException(this);
  }
}

TqzPSPopupMenuController* PSPopupMenuController() {
  return TBaseqzPSSingleton::Instance<TqzPSPopupMenuController>();
}

void qzPSPopupManInitialization() { PSPopupMenuController(); }

void qzPSPopupManFinalization() { TBaseqzPSSingleton::ReleaseInstance<TqzPSPopupMenuController>(); }
