// The printing system's popup-menu controller.
#include "printing/base/qzPSPopupMan.h"

#include <algorithm>

#include "platform/gui/Forms.h"
#include "printing/base/qzPSUtl.h"

IMPLEMENT_CLASS(TqzPSPopupMenuController)

void TqzPSPopupMenuController::RegisterControl(TControl* Control) {
  if (Control && !IsControlRegistered(Control)) fControls.push_back(Control);
}

void TqzPSPopupMenuController::UnregisterControl(TControl* Control) {
  std::erase(fControls, Control);
  if (fPending == Control) fPending = nullptr;
}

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

namespace {

constexpr UINT kPopupRequest = WM_APP + 0x51;

}  // namespace

void TqzPSPopupMenuController::InitializeInstance() {
  fWindow = AllocateMessageWindow(TWndMethod(this, &TqzPSPopupMenuController::WndProc));
  fMouseHook = SetWindowsHookEx(
      WH_MOUSE, [this](int Code, WPARAM WParam, LPARAM LParam) { return MouseHook(Code, WParam, LParam); });
  fKeyboardHook = SetWindowsHookEx(
      WH_KEYBOARD, [this](int Code, WPARAM WParam, LPARAM LParam) { return KeyboardHook(Code, WParam, LParam); });
}

void TqzPSPopupMenuController::FinalizeInstance() {
  if (fKeyboardHook) UnhookWindowsHookEx(std::exchange(fKeyboardHook, nullptr));
  if (fMouseHook) UnhookWindowsHookEx(std::exchange(fMouseHook, nullptr));
  if (fWindow) DeallocateMessageWindow(std::exchange(fWindow, nullptr));
  fPending = nullptr;
}

TControl* TqzPSPopupMenuController::RegisteredTarget(HWND Window, TPoint ScreenPt) const {
  TWinControl* windowed = Window ? FindControl(Window) : nullptr;
  if (!windowed) return nullptr;
  TControl* target = windowed;
  if (!IsControlRegistered(target)) {
    target = windowed->ControlAtPos(windowed->ScreenToClient(ScreenPt), false);
    if (!target || !IsControlRegistered(target)) return nullptr;
  }
  return target->PopupMenu() ? target : nullptr;
}

void TqzPSPopupMenuController::RequestPopup(TControl* Control, TPoint ScreenPt) {
  fPending = Control;
  fPendingPt = ScreenPt;
  PostMessage(fWindow, kPopupRequest, 0, 0);
}

void TqzPSPopupMenuController::WndProc(TMessage& Message) {
  if (Message.Msg != kPopupRequest) {
    Message.Result = DefWindowProc(fWindow, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // The control may have gone (it unregisters then) or lost its menu meanwhile.
  TControl* control = std::exchange(fPending, nullptr);
  if (control && IsControlRegistered(control)) Popup(fPendingPt.X, fPendingPt.Y, control->PopupMenu(), control);
}

LRESULT TqzPSPopupMenuController::MouseHook(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION && WParam == WM_RBUTTONUP) {
    const auto* info = reinterpret_cast<const TMouseHookStruct*>(LParam);
    if (TControl* target = RegisteredTarget(info->hwnd, info->pt)) {
      RequestPopup(target, info->pt);
      return 1;
    }
  }
  return CallNextHookEx(fMouseHook, Code, WParam, LParam);
}

LRESULT TqzPSPopupMenuController::KeyboardHook(int Code, WPARAM WParam, LPARAM LParam) {
  const bool keyDown = (LParam & static_cast<LPARAM>(0x80000000u)) == 0;
  const bool menuKey = WParam == VK_APPS || (WParam == VK_F10 && GetKeyState(VK_SHIFT) < 0);
  if (Code == HC_ACTION && keyDown && menuKey) {
    const HWND focus = GetFocus();
    TWinControl* focused = focus ? FindControl(focus) : nullptr;
    if (focused && IsControlRegistered(focused) && focused->PopupMenu()) {
      RequestPopup(focused, focused->ClientToScreen(TPoint()));
      return 1;
    }
  }
  return CallNextHookEx(fKeyboardHook, Code, WParam, LParam);
}

TqzPSPopupMenuController* PSPopupMenuController() {
  return TBaseqzPSSingleton::Instance<TqzPSPopupMenuController>();
}

void qzPSPopupManInitialization() { PSPopupMenuController(); }

void qzPSPopupManFinalization() { TBaseqzPSSingleton::ReleaseInstance<TqzPSPopupMenuController>(); }
