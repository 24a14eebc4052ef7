// Internal to platform/gui: the window object the window manager keeps for each
// handle, shared by the files of the window manager.
#pragma once

#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/gui/WinPaint_p.h"
#include "platform/gui/WinUser.h"
#include "platform/gui/WinUser_p.h"

namespace winuser_detail {

struct TScrollBarState {
  TScrollInfo info;
  bool shown = false;
  UINT arrows = ESB_ENABLE_BOTH;
};

struct TWnd {
  HWND handle = nullptr;
  String className;
  String caption;
  HBITMAP icons[2] = {nullptr, nullptr};  // ICON_SMALL, ICON_BIG: the caller's, not owned
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT classStyle = 0;
  WNDPROC proc;
  HWND parent = nullptr;
  bool child = false;
  bool messageOnly = false;
  bool destroying = false;
  std::vector<HWND> children;  // z-order, topmost first
  TRect bounds;                // parent client coordinates; screen for top-level windows
  TRect client;                // window coordinates
  NativeInt userData = 0;
  NativeInt id = 0;
  TScrollBarState bars[2];
  HRGN region = nullptr;
  bool flatBars = false;
  std::map<UINT, NativeInt> flatProps;
  bool topMost = false;
  Cardinal layeredKey = 0;
  Byte layeredAlpha = 255;
  DWORD layeredFlags = 0;
  TTopLevelKind kind = TTopLevelKind::Normal;
  TPoint minTrack, maxTrack;  // whole-window size limits of a framed top-level window, 0: none
  TWindowPaintState paint;
  // Whether the window shows pixels: one of a Qt application that is no message window.
  bool drawn = false;
  // The Qt widgets of the window: a top-level window always has them, a child
  // window only once Qt widgets are to live in it (MakeWidgets).
  QPointer<QWidget> frame;
  QPointer<QWidget> clientWidget;
  HRGN maskedBy = nullptr;  // of a child window with widgets: the window region its frame widget has for mask
  bool inputMethodDisabled = false;
  std::function<bool(int bar, TScrollInfo& info)> scrollSource;  // a view that keeps the window's bars
};

struct TScrollTrack {
  HWND wnd = nullptr;
  int bar = SB_VERT;
  Word code = SB_ENDSCROLL;
  bool thumb = false;
  int grabOffset = 0;
  int pos = 0;
  NativeUInt repeatTimer = 0;  // the thread timer that repeats an arrow or page code while held
  bool over = true;            // the cursor is over the pressed part (the arrow shows pushed)
};

// The thumb just let go, while its SB_THUMBPOSITION is being sent: the
// tracking position still answers where it was released, as on the platform.
struct TThumbRelease {
  HWND wnd = nullptr;
  int bar = SB_VERT;
  int pos = 0;
};

// An arrow, page or thumb of a scroll bar held by the mouse, and the thumb just let go.
extern TScrollTrack gScrollTrack;
extern TThumbRelease gThumbRelease;

// A visible bar's rectangle and the size box's, in window coordinates, and
// where the thumb lies on the bar.
TRect BarRect(const TWnd* w, int bar);
TRect SizeBoxRect(const TWnd* w);
struct TThumb {
  int trackStart, trackLen, thumbStart, thumbLen;
};
TThumb ThumbOf(const TWnd* w, int bar);

// The window object of a handle; nullptr for none or an unknown one.
TWnd* W(HWND h);

// Scroll range and the highest position the page leaves.
int ScrollRange(const TScrollInfo& si);
int MaxScrollPos(const TScrollInfo& si);

}  // namespace winuser_detail
