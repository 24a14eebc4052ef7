// The timer component: a system timer on a hidden window, restarted on every
// change; its handler may free or restart the timer.
#include "platform/gui/ExtCtrls.h"

#include "platform/gui/Forms.h"

IMPLEMENT_CLASS(TTimer)

namespace {
constexpr NativeUInt kTimerId = 1;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  fWindow = AllocateHWnd(TWndMethod(this, &TTimer::WndProc));
}

TTimer::~TTimer() {
  fEnabled = false;
  KillTimer(fWindow, kTimerId);
  DeallocateHWnd(fWindow);
}

void TTimer::SetEnabled(bool v) {
  if (fEnabled == v) return;
  fEnabled = v;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal v) {
  if (fInterval == v) return;
  fInterval = v;
  UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& v) {
  fOnTimer = v;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  KillTimer(fWindow, kTimerId);
  if (fInterval != 0 && fEnabled && fOnTimer) SetTimer(fWindow, kTimerId, fInterval);
}

void TTimer::Timer() {
  if (fOnTimer) fOnTimer(this);
}

void TTimer::WndProc(TMessage& Message) {
  if (Message.Msg != WM_TIMER) {
    Message.Result = DefWindowProc(fWindow, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // Nothing of this object may be touched after the handler: it may have freed the timer.
  try {
    Timer();
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}
