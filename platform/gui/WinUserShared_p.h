// Internal to the window manager's files (WinUser*.cpp): the state they share
// and the helpers one family offers the others.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gui/WinUserWindow_p.h"

namespace winuser_detail {

// Window objects and their registry (WinUser.cpp)
extern std::unordered_map<HWND, std::unique_ptr<TWnd>> gWindows;
extern std::vector<HWND> gTopLevels;
extern std::vector<HWND> gHosted;
int VBarWidth();
int HBarHeight();
int BarThickness(int bar);
UInt64 Ticks();
bool Activates(const TWnd* t);
bool OffscreenPlatform();
TPoint ClientOrigin(const TWnd* w);
TPoint WindowOrigin(const TWnd* w);
bool DrawsOwnFrame(const TWnd* w);
bool VisibleChain(const TWnd* w);

// Qt widgets and surfaces (WinUserWidgets.cpp)
void ApplySizeLimits(TWnd* w, TSize Least, TSize Most);
TWnd* RootOf(TWnd* w);
void PlaceHostedWidgets(TWnd* root);
void MakeWidgets(TWnd* w);
void SyncWidgets(TWnd* w);
void RaiseTopLevel(TWnd* w);
void ApplyTopLevelFlags(TWnd* w);
void RecalcClient(TWnd* w, const TRect* oldBounds = nullptr, const TRect* oldClient = nullptr,
                  TWindowPos* pos = nullptr);
TWnd* SizedFromClient(TWnd* w, LRESULT hit, TPoint screenPt);
NativeInt SizingCursor(LRESULT hit);
void StartSizingFromClient(TWnd* w, LRESULT hit, TPoint screenPt);
void Expose(TWnd* w);
void Uncover(TWnd* w, const TRect& place);
QWidget* InputWidgetOf(TWnd* w);
void ApplyInputMethod(TWnd* w);
void Restacked(TWnd* w);

// Non-client area (WinUserNonClient.cpp)
TRect InnerRect(const TWnd* w);
void ResetScrollTrack();
void BeginScrollTracking(TWnd* w, int bar, TPoint screenPt);
void TrackScrollMove(TPoint screenPt);
void EndScrollTracking();
LRESULT NCHitTest(TWnd* w, TPoint screenPt);

// Message queue, timers and hooks (WinUserMessages.cpp)
class TQueuePump;
struct TTimer {
  HWND wnd;
  NativeUInt id;
  UINT elapse;
  UInt64 due;
  TIMERPROC proc;
  UInt64 serial;
};
extern std::vector<TTimer> gTimers;
extern int gQtEventDepth;
LRESULT RunHooks(int id, int code, WPARAM wParam, LPARAM lParam);
bool HasHook(int id);
TQueuePump* Pump();
void DropQueued(HWND h);
void Enqueue(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, char32_t chr = 0);

// Input, focus and capture (WinUserInput.cpp)
extern HWND gFocus;
extern HWND gActive;
extern HWND gCapture;
extern HWND gMouseWnd;
extern TPoint gCursorPos;
struct TLastClick {
  HWND wnd = nullptr;
  TInputButton button = TInputButton::Left;
  UInt64 time = 0;
  TPoint pt;
  bool nonClient = false;
  bool valid = false;
};
extern TLastClick gLastClick;
HWND HitWindow(TPoint screenPt, LRESULT& hit);
char32_t CharOfKey(Word vk);

}  // namespace winuser_detail
