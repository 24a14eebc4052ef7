// The printing system's popup-menu controller: controls registered with it
// show their printing-system popup menus through it, at a screen point, with
// any failure reported to the application instead of reaching the control.
// While the controller lives, its keyboard and mouse hooks take a right-button
// release on a registered control, and the menu key or Shift+F10 in it, and
// show the control's popup menu through the controller (at the pointer, or at
// the control's top left corner for the keys) once the input has been handed on.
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

 protected:
  void InitializeInstance() override;
  void FinalizeInstance() override;

 private:
  // The registered control with a popup menu that input to the window at the
  // screen point goes to (a registered graphic control under the point inside it too).
  TControl* RegisteredTarget(HWND Window, TPoint ScreenPt) const;
  // Asks for the control's menu at the screen point once the input is handed on.
  void RequestPopup(TControl* Control, TPoint ScreenPt);
  void WndProc(TMessage& Message);
  LRESULT MouseHook(int Code, WPARAM WParam, LPARAM LParam);
  LRESULT KeyboardHook(int Code, WPARAM WParam, LPARAM LParam);

  std::vector<TControl*> fControls;
  HWND fWindow = nullptr;
  HHOOK fMouseHook = nullptr;
  HHOOK fKeyboardHook = nullptr;
  TControl* fPending = nullptr;
  TPoint fPendingPt;
};

TqzPSPopupMenuController* PSPopupMenuController();

void qzPSPopupManInitialization();
void qzPSPopupManFinalization();
