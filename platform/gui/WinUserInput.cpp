// The window manager's input: mouse routing with capture and double clicks,
// the text of keys, focus, activation and capture, key state and cursors, the
// boundary that turns Qt events (or test input) into messages, and files
// dropped from the desktop.
#include "platform/gui/WinUser.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/WinUserShared_p.h"
#include "platform/gui/WinUser_p.h"
#include "platform/gui/WinUserWindow_p.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinPaint_p.h"
#include "platform/rtl/SysUtils.h"

using namespace winuser_detail;

namespace winuser_detail {

HWND gFocus = nullptr;

HWND gActive = nullptr;

HWND gCapture = nullptr;

HWND gMouseWnd = nullptr;

}  // namespace winuser_detail

namespace {

bool gAppActive = false;

TAppActiveService* gAppActiveService = nullptr;

}  // namespace

namespace winuser_detail {

TPoint gCursorPos;

}  // namespace winuser_detail

namespace {

HCURSOR gCursor = nullptr;

UINT gDoubleClickTime = 500;

std::array<Byte, 256> gKeyState{};  // bit 7 down, bit 0 toggled

}  // namespace

namespace winuser_detail {

TLastClick gLastClick;

}  // namespace winuser_detail

namespace {

// ---------------------------------------------------------------------------
// Input routing
// ---------------------------------------------------------------------------

WPARAM MouseKeys() {
  WPARAM k = 0;
  if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) k |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
  return k;
}

// The deepest visible, enabled window under the point whose hit test is not
// HTTRANSPARENT, with that hit code.
HWND ChildUnder(HWND parent, TPoint screenPt, const std::vector<HWND>& skip);

}  // namespace

namespace winuser_detail {

HWND HitWindow(TPoint screenPt, LRESULT& hit) {
  std::vector<HWND> skip;
  for (int guard = 0; guard < 64; ++guard) {
    HWND cand = nullptr;
    for (HWND top : gTopLevels) {
      TWnd* t = W(top);
      if (!t || t->messageOnly || !(t->style & WS_VISIBLE) || t->kind == TTopLevelKind::Hint) continue;
      TRect r;
      GetWindowRect(top, r);
      if (!r.Contains(screenPt)) continue;
      // A shaped window (a popup with a shadow, say) lets the pointer through outside its region.
      if (t->region && !RegionContains(t->region, screenPt - r.TopLeft())) continue;
      if (std::find(skip.begin(), skip.end(), top) != skip.end()) continue;
      cand = ChildUnder(top, screenPt, skip);
      if (cand) break;
    }
    if (!cand) return nullptr;
    hit = SendMessage(cand, WM_NCHITTEST, 0, PointToLParam(screenPt));
    if (hit != HTTRANSPARENT) return cand;
    skip.push_back(cand);
  }
  return nullptr;
}

}  // namespace winuser_detail

namespace {

HWND ChildUnder(HWND parent, TPoint screenPt, const std::vector<HWND>& skip) {
  TWnd* p = W(parent);
  if (!p || !(p->style & WS_VISIBLE) || (p->style & WS_DISABLED)) return nullptr;
  if (std::find(skip.begin(), skip.end(), parent) != skip.end()) return nullptr;
  TPoint cp = screenPt - ClientOrigin(p);
  if (TRect(0, 0, p->client.Width(), p->client.Height()).Contains(cp)) {
    for (HWND c : p->children) {
      TWnd* cw = W(c);
      if (!cw || !(cw->style & WS_VISIBLE) || !cw->bounds.Contains(cp)) continue;
      if (cw->region) {
        TPoint wp = cp - cw->bounds.TopLeft();
        if (!RegionContains(cw->region, wp)) continue;
      }
      if (HWND deeper = ChildUnder(c, screenPt, skip)) return deeper;
    }
  }
  return parent;
}

UINT ButtonMsg(TInputButton b, int kind, bool nonClient) {
  // kind: 0 down, 1 up, 2 double click
  UINT base = b == TInputButton::Left ? WM_LBUTTONDOWN : b == TInputButton::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  if (nonClient) base = base - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
  return base + static_cast<UINT>(kind);
}

int ButtonVK(TInputButton b) {
  return b == TInputButton::Left ? VK_LBUTTON : b == TInputButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

bool MouseHookSwallows(UINT msg, HWND wnd, TPoint pt, LRESULT hit) {
  if (!HasHook(WH_MOUSE)) return false;
  TMouseHookStruct mh{pt, wnd, static_cast<UINT>(hit)};
  return RunHooks(WH_MOUSE, HC_ACTION, msg, reinterpret_cast<LPARAM>(&mh)) != 0;
}

void RouteMouse(TPoint screenPt, bool isMove, TInputButton button, int kind) {
  HWND target;
  LRESULT hit = HTCLIENT;
  if (gCapture && W(gCapture)) {
    target = gCapture;
  } else {
    target = HitWindow(screenPt, hit);
    if (!target) return;
  }
  TWnd* w = W(target);
  if (!w) return;
  const bool nonClient = hit != HTCLIENT;
  UINT msg;
  if (isMove) {
    msg = nonClient ? WM_NCMOUSEMOVE : WM_MOUSEMOVE;
  } else {
    int k = kind;
    if (kind == 0) {
      const UInt64 now = Ticks();
      const bool wantsDbl = nonClient || (w->classStyle & CS_DBLCLKS);
      if (gLastClick.valid && gLastClick.wnd == target && gLastClick.button == button &&
          gLastClick.nonClient == nonClient && now - gLastClick.time <= gDoubleClickTime &&
          std::abs(screenPt.X - gLastClick.pt.X) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
          std::abs(screenPt.Y - gLastClick.pt.Y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 && wantsDbl) {
        k = 2;
        gLastClick.valid = false;
      } else {
        gLastClick = TLastClick{target, button, now, screenPt, nonClient, true};
      }
    }
    msg = ButtonMsg(button, k, nonClient);
  }
  if (MouseHookSwallows(msg, target, screenPt, hit)) return;
  if (!gCapture && (isMove || kind == 0)) {
    const UINT mouseMsg = msg;
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<Word>(hit), mouseMsg));
    if (!W(target)) return;
  }
  if (!isMove && kind == 0) {
    HWND top = GetTopLevel(target);
    TWnd* t = W(top);
    if (t && top != gActive && Activates(t)) {
      LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                               MAKELPARAM(static_cast<Word>(hit), msg));
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) SetActiveWindow(top);
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
      if (!W(target)) return;
    }
  }
  if (nonClient) {
    Enqueue(target, msg, static_cast<WPARAM>(hit), PointToLParam(screenPt));
  } else {
    TPoint cp = screenPt - ClientOrigin(w);
    Enqueue(target, msg, MouseKeys(), PointToLParam(cp));
  }
  if (isMove) gMouseWnd = target;
}

// ---------------------------------------------------------------------------
// Text of the keyboard
// ---------------------------------------------------------------------------

char32_t FirstCodePoint(const String& s) {
  if (s.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  if (p[0] < 0x80) return p[0];
  if ((p[0] & 0xE0) == 0xC0 && n >= 2) return ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
  if ((p[0] & 0xF0) == 0xE0 && n >= 3) return ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
  if ((p[0] & 0xF8) == 0xF0 && n >= 4)
    return ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
  return 0;
}

}  // namespace

namespace winuser_detail {

// The character of a key without text from Qt (tests): US-style layout for
// letters, digits and the control keys.
char32_t CharOfKey(Word vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool caps = GetKeyState(VK_CAPITAL) & 1;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return vk - 'A' + 1;
    return (shift != caps) ? vk : vk + 32;
  }
  // Ctrl+Backspace has a character of its own: the edits delete a word on it.
  if (ctrl) return vk == VK_BACK ? 0x7F : 0;
  if (vk >= '0' && vk <= '9' && !shift) return vk;
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    default: return 0;
  }
}

}  // namespace winuser_detail

// ---------------------------------------------------------------------------
// Focus, activation, capture
// ---------------------------------------------------------------------------

HWND SetFocus(HWND wnd) {
  HWND old = gFocus;
  if (wnd && !W(wnd)) return nullptr;
  if (wnd == old) return old;
  if (wnd) {
    HWND top = GetTopLevel(wnd);
    TWnd* t = W(top);
    if (t && Activates(t) && gActive != top) {
      SetActiveWindow(top);
      if (gFocus == wnd || !W(wnd)) return old;
    }
  }
  old = gFocus;
  gFocus = wnd;
  if (old && W(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
  if (gFocus != wnd) return old;  // the loser moved the focus elsewhere
  if (wnd && W(wnd)) {
    if (QWidget* c = InputWidgetOf(W(wnd))) {
      ApplyInputMethod(W(wnd));
      c->setFocus(Qt::OtherFocusReason);
    }
    SendMessage(wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() { return gFocus && W(gFocus) ? gFocus : nullptr; }

void SetWindowInputMethodEnabled(HWND wnd, bool enabled) {
  TWnd* w = W(wnd);
  if (!w) return;
  w->inputMethodDisabled = !enabled;
  if (w->clientWidget || wnd == gFocus) ApplyInputMethod(w);
}

bool IsWindowInputMethodEnabled(HWND wnd) {
  const TWnd* w = W(wnd);
  return w && !w->inputMethodDisabled;
}

namespace {

HWND gCaretWnd = nullptr;

std::function<TPoint()> gCaretSource;

}  // namespace

void SetCaretSource(HWND wnd, std::function<TPoint()> source) {
  if (source) {
    gCaretWnd = wnd;
    gCaretSource = std::move(source);
  } else if (gCaretWnd == wnd) {
    gCaretWnd = nullptr;
    gCaretSource = nullptr;
  }
}

BOOL GetCaretPos(TPoint* pt) {
  if (!pt || !gCaretWnd || !gCaretSource || !W(gCaretWnd)) return false;
  *pt = gCaretSource();
  return true;
}

HWND SetActiveWindow(HWND wnd) {
  wnd = GetTopLevel(wnd);
  HWND old = gActive;
  if (wnd == old) return old;
  const bool wasAppActive = IsAppActive();
  gActive = wnd;
  if (old && W(old)) {
    if (gCapture && (gCapture == old || IsChild(old, gCapture))) ReleaseCapture();
    SendMessage(old, WM_NCACTIVATE, false, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(wnd));
    if (gFocus && W(old) && (gFocus == old || IsChild(old, gFocus)) && !wnd) {
      HWND f = gFocus;
      gFocus = nullptr;
      SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
  }
  if (gActive != wnd) return old;
  if (wnd) {
    if (TWnd* t = W(wnd)) RaiseTopLevel(t);
    gAppActive = true;
    if (!wasAppActive && !gAppActiveService)
      for (HWND t : std::vector<HWND>(gTopLevels)) SendMessage(t, WM_ACTIVATEAPP, true, 0);
    if (!W(wnd)) return old;
    // Activation is ours: Qt is told, but its activation events are not fed back
    // (stale ones would make two windows take turns).
    if (QWidget* f = WindowFrameWidget(wnd);
        f && f->isVisible() && !OffscreenPlatform() && W(wnd)->kind != TTopLevelKind::Popup)
      f->activateWindow();
    SendMessage(wnd, WM_NCACTIVATE, true, 0);
    SendMessage(wnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  }
  return old;
}

HWND GetActiveWindow() { return gActive && W(gActive) ? gActive : nullptr; }

BOOL SetForegroundWindow(HWND wnd) { return SetActiveWindow(wnd) != wnd || GetActiveWindow() == wnd; }

HWND SetCapture(HWND wnd) {
  HWND old = gCapture;
  if (wnd && !W(wnd)) return old;
  gCapture = wnd;
  if (old && old != wnd && W(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(wnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old = gCapture;
  gCapture = nullptr;
  if (gScrollTrack.wnd == old) ResetScrollTrack();
  if (old && W(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() { return gCapture && W(gCapture) ? gCapture : nullptr; }

void SetAppActiveService(TAppActiveService* service) { gAppActiveService = service; }

bool IsAppActive() { return gAppActiveService ? gAppActiveService->IsAppActive() : gAppActive; }

void SetAppActive(bool active) {
  if (gAppActive == active) return;
  gAppActive = active;
  for (HWND t : std::vector<HWND>(gTopLevels)) SendMessage(t, WM_ACTIVATEAPP, active, 0);
  if (!active) {
    if (gCapture) ReleaseCapture();
    HWND a = gActive;
    if (a && W(a)) {
      SendMessage(a, WM_NCACTIVATE, false, 0);
      SendMessage(a, WM_ACTIVATE, WA_INACTIVE, 0);
    }
  } else if (gActive && W(gActive)) {
    SendMessage(gActive, WM_NCACTIVATE, true, 0);
    SendMessage(gActive, WM_ACTIVATE, WA_ACTIVE, 0);
  }
}

// ---------------------------------------------------------------------------
// Keyboard, mouse and cursor services
// ---------------------------------------------------------------------------

Smallint GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  Byte s = gKeyState[static_cast<size_t>(vk)];
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
    const int l = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    s |= gKeyState[static_cast<size_t>(l)] | gKeyState[static_cast<size_t>(l + 1)];
    s &= 0x81;
  }
  return static_cast<Smallint>(((s & 0x80) ? 0x8000 : 0) | (s & 1));
}

BOOL GetKeyboardState(Byte* keyState) {
  if (!keyState) return false;
  for (int vk = 0; vk < 256; ++vk) {
    const Smallint st = GetKeyState(vk);
    keyState[vk] = static_cast<Byte>((st < 0 ? 0x80 : 0) | (st & 1));
  }
  return true;
}

Smallint GetAsyncKeyState(int vk) { return static_cast<Smallint>(GetKeyState(vk) & 0x8000); }

void SetKeyState(int vk, bool down) {
  if (vk < 0 || vk > 255) return;
  Byte& s = gKeyState[static_cast<size_t>(vk)];
  if (down && !(s & 0x80)) s ^= 1;
  s = static_cast<Byte>(down ? (s | 0x80) : (s & ~0x80));
}

void SetKeyToggled(int vk, bool toggled) {
  if (vk < 0 || vk > 255) return;
  Byte& s = gKeyState[static_cast<size_t>(vk)];
  s = static_cast<Byte>(toggled ? (s | 1) : (s & ~1));
}

void ResetKeyState() { gKeyState.fill(0); }

BOOL GetCursorPos(TPoint& pt) {
  pt = gCursorPos;
  return true;
}

BOOL SetCursorPos(int x, int y) {
  gCursorPos = TPoint(x, y);
  return true;
}

HWND GetMouseWindow() { return gMouseWnd && W(gMouseWnd) ? gMouseWnd : nullptr; }

UINT GetDoubleClickTime() { return gDoubleClickTime; }

BOOL SetDoubleClickTime(UINT ms) {
  gDoubleClickTime = ms ? ms : 500;
  return true;
}

namespace {

struct TCursorEntry {
  NativeInt idc;
  Qt::CursorShape shape;
};

constexpr TCursorEntry kCursors[] = {
    {IDC_ARROW, Qt::ArrowCursor},       {IDC_IBEAM, Qt::IBeamCursor},       {IDC_WAIT, Qt::WaitCursor},
    {IDC_CROSS, Qt::CrossCursor},       {IDC_UPARROW, Qt::UpArrowCursor},   {IDC_SIZENWSE, Qt::SizeFDiagCursor},
    {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},    {IDC_SIZENS, Qt::SizeVerCursor},
    {IDC_SIZEALL, Qt::SizeAllCursor},   {IDC_NO, Qt::ForbiddenCursor},      {IDC_HAND, Qt::PointingHandCursor},
    {IDC_APPSTARTING, Qt::BusyCursor},  {IDC_HELP, Qt::WhatsThisCursor},
};

}  // namespace

HCURSOR LoadCursor(NativeInt idc) {
  for (const auto& c : kCursors)
    if (c.idc == idc) return reinterpret_cast<HCURSOR>(idc);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = gCursor;
  gCursor = cursor;
  if (cursor != old) ApplyCursorToWidgets(cursor);
  return old;
}

HCURSOR GetCursor() { return gCursor; }

HCURSOR LoadCursorFromResourceName(const String& Name) {
  if (!QGuiApplication::instance()) return nullptr;  // a cursor picture needs the window system
  const QImage picture(QString::fromStdString(":/cursors/" + Name + ".png"));
  if (picture.isNull()) return nullptr;
  int x = 0, y = 0;
  const QStringList spot = picture.text("HotSpot").split(',');
  if (spot.size() == 2) {
    x = std::clamp(spot[0].trimmed().toInt(), 0, picture.width() - 1);
    y = std::clamp(spot[1].trimmed().toInt(), 0, picture.height() - 1);
  }
  return RegisterCustomCursor(QCursor(QPixmap::fromImage(picture), x, y));
}

BOOL DestroyCursor(HCURSOR cursor) { return UnregisterCustomCursor(cursor); }

BOOL GetIconInfo(HCURSOR cursor, TIconInfo& info) {
  const QCursor* found = FindCustomCursor(cursor);
  if (!found || found->pixmap().isNull()) return false;
  const QImage picture = found->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  info.fIcon = false;
  info.xHotspot = DWORD(found->hotSpot().x());
  info.yHotspot = DWORD(found->hotSpot().y());
  info.hbmColor = CreateDIBSection32(picture.width(), picture.height());
  info.hbmMask = CreateBitmap(picture.width(), picture.height(), 1, 1, nullptr);
  for (int row = 0; row < picture.height(); ++row) {
    const auto* line = reinterpret_cast<const Cardinal*>(picture.constScanLine(row));
    Cardinal* color = GetBitmapScanLine(info.hbmColor, row);
    Cardinal* mask = GetBitmapScanLine(info.hbmMask, row);
    for (int col = 0; col < picture.width(); ++col) {
      color[col] = line[col];
      mask[col] = (line[col] >> 24) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  return true;
}

void ApplyCursorToWidgets(HCURSOR cursor) {
  if (!QApplication::instance()) return;
  Qt::CursorShape shape = Qt::ArrowCursor;
  const NativeInt id = reinterpret_cast<NativeInt>(cursor);
  bool found = false;
  for (const auto& c : kCursors)
    if (c.idc == id) {
      shape = c.shape;
      found = true;
    }
  QCursor qc = found ? QCursor(shape) : CustomCursor(cursor);
  if (!cursor) qc = QCursor(Qt::BlankCursor);
  TWnd* w = W(gMouseWnd);
  if (w && !w->frame) w = RootOf(w);  // it shows on its top-level window's widget
  if (w && w->clientWidget) w->clientWidget->setCursor(qc);
  if (w && w->frame) w->frame->setCursor(qc);
}

// ---------------------------------------------------------------------------
// The input boundary
// ---------------------------------------------------------------------------

void InputMouseMove(TPoint screenPt) {
  gCursorPos = screenPt;
  if (gScrollTrack.wnd) {
    TrackScrollMove(screenPt);
    return;
  }
  RouteMouse(screenPt, true, TInputButton::Left, 0);
}

void InputMouseButton(TPoint screenPt, TInputButton button, bool down) {
  gCursorPos = screenPt;
  SetKeyState(ButtonVK(button), down);
  if (gScrollTrack.wnd) {
    if (!down) EndScrollTracking();
    return;
  }
  RouteMouse(screenPt, false, button, down ? 0 : 1);
}

void InputMouseWheel(TPoint screenPt, int delta) {
  gCursorPos = screenPt;
  if (delta == 0) return;
  HWND target = GetFocus();
  if (!target) {
    LRESULT hit = HTNOWHERE;
    target = HitWindow(screenPt, hit);
  }
  if (!target) return;
  const WPARAM keys = MouseKeys();
  if (MouseHookSwallows(WM_MOUSEWHEEL, target, screenPt, HTCLIENT)) return;
  Enqueue(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<Word>(keys), static_cast<Word>(static_cast<Smallint>(delta))),
          PointToLParam(screenPt));
}

void InputKey(Word vk, bool down, const String& text) {
  const bool wasDown = GetKeyState(vk) < 0;
  SetKeyState(vk, down);
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target) return;
  const bool alt = GetKeyState(VK_MENU) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool sys = (alt && !ctrl) || vk == VK_F10 || (vk == VK_MENU && !ctrl);
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM keyData = 1;
  if (alt) keyData |= KF_ALTDOWN_LPARAM;
  if (down && wasDown) keyData |= 0x40000000;
  if (!down) keyData |= static_cast<LPARAM>(0xC0000000u);
  char32_t c = down ? FirstCodePoint(text) : 0;
  if (c && c < 0x20 && vk != VK_RETURN && vk != VK_BACK && vk != VK_TAB && vk != VK_ESCAPE && !ctrl) c = 0;
  if (c == '\b' && vk == VK_BACK && ctrl) c = 0x7F;
  // The keyboard hooks see the key (WParam) and its key data (LParam, bit 31
  // set for a release); a non-zero answer swallows it.
  if (HasHook(WH_KEYBOARD) && RunHooks(WH_KEYBOARD, HC_ACTION, vk, keyData) != 0) return;
  Enqueue(target, msg, vk, keyData, c);
}

void InputLocaleChange() {
  static const char kSection[] = "intl";
  for (bool hidden : {true, false})
    for (HWND t : gTopLevels)
      if (TWnd* w = W(t); w && !w->destroying && w->messageOnly == hidden)
        Enqueue(t, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(kSection));
}

// ---------------------------------------------------------------------------
// Files dropped from the desktop
// ---------------------------------------------------------------------------

struct HDROP__ {
  String fileName;
  TPoint point;  // client coordinates of the receiver
  bool inClient = true;
};

namespace {

std::vector<std::unique_ptr<HDROP__>> gDrops;  // the drops not yet finished

HDROP__* LiveDrop(HDROP drop) {
  for (auto& d : gDrops)
    if (d.get() == drop) return d.get();
  return nullptr;
}

}  // namespace

void DragAcceptFiles(HWND wnd, BOOL accept) {
  TWnd* w = W(wnd);
  if (!w) return;
  if (accept) w->exStyle |= WS_EX_ACCEPTFILES;
  else w->exStyle &= ~WS_EX_ACCEPTFILES;
}

UINT DragQueryFile(HDROP drop, UINT index, String* fileName) {
  HDROP__* d = LiveDrop(drop);
  if (!d) return 0;
  if (index == 0xFFFFFFFF) return 1;
  if (index != 0) return 0;
  if (fileName) *fileName = d->fileName;
  return static_cast<UINT>(d->fileName.size());
}

BOOL DragQueryPoint(HDROP drop, TPoint& pt) {
  HDROP__* d = LiveDrop(drop);
  if (!d) return false;
  pt = d->point;
  return d->inClient;
}

void DragFinish(HDROP drop) {
  std::erase_if(gDrops, [drop](const std::unique_ptr<HDROP__>& d) { return d.get() == drop; });
}

HWND FileDropTargetAt(TPoint screenPt, const std::vector<String>& fileNames) {
  if (fileNames.size() != 1 || fileNames[0].empty() || fileNames[0][0] != '/' || !FileExists(fileNames[0]))
    return nullptr;
  LRESULT hit = HTNOWHERE;
  for (HWND wnd = HitWindow(screenPt, hit); wnd; wnd = GetParent(wnd)) {
    TWnd* w = W(wnd);
    if (!w) break;
    if (w->exStyle & WS_EX_ACCEPTFILES) return wnd;
    if (!w->child) break;  // the owner of a top-level window does not take its drops
  }
  return nullptr;
}

bool InputFileDrop(TPoint screenPt, const std::vector<String>& fileNames) {
  HWND target = FileDropTargetAt(screenPt, fileNames);
  if (!target) return false;
  auto drop = std::make_unique<HDROP__>();
  drop->fileName = fileNames[0];
  drop->point = screenPt;
  ScreenToClient(target, drop->point);
  TRect client;
  GetClientRect(target, client);
  drop->inClient = client.Contains(drop->point);
  HDROP handle = drop.get();
  gDrops.push_back(std::move(drop));
  Enqueue(target, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
  return true;
}

void InputText(const String& text) {
  HWND target = GetFocus();
  if (!target || text.empty() || !IsWindowInputMethodEnabled(target)) return;
  for (char32_t c : QString::fromStdString(text).toUcs4()) Enqueue(target, WM_CHAR, static_cast<WPARAM>(c), 1);
}
