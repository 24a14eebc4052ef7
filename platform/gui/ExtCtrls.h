// Timer component of the platform: OnTimer every Interval milliseconds while
// Enabled, on a hidden window of its own and the injectable clock.
#pragma once

#include "platform/gui/Controls.h"

class TTimer : public TComponent {
  DECLARE_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return fEnabled; }
  // Switching off and on restarts the interval from the beginning.
  void SetEnabled(bool v);
  Cardinal Interval() const { return fInterval; }
  // 0 stops the timer (it runs again once an interval is set).
  void SetInterval(Cardinal v);
  const TNotifyEvent& OnTimer() const { return fOnTimer; }
  // A timer without a handler never runs.
  void SetOnTimer(const TNotifyEvent& v);

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();
  void WndProc(TMessage& Message);

  bool fEnabled = true;
  Cardinal fInterval = 1000;
  TNotifyEvent fOnTimer;
  HWND fWindow = nullptr;
};
