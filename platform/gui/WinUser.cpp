// The window manager over Qt widgets: window objects and their registry, the
// default window procedure, and the state of windows (visibility, parents,
// positions, regions). The queue, input, non-client area and widgets live in
// the WinUser*.cpp files beside this one.
#include "platform/gui/WinUser.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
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

std::unordered_map<HWND, std::unique_ptr<TWnd>> gWindows;

std::vector<HWND> gTopLevels;  // z-order, topmost first

std::vector<HWND> gHosted;     // the child windows with Qt widgets of their own

}  // namespace winuser_detail

namespace {

NativeUInt gNextHandle = 0x1000;

}  // namespace

namespace winuser_detail {

// Sizes of the non-client parts come from the system metrics service.
int VBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

int HBarHeight() { return GetSystemMetrics(SM_CYHSCROLL); }

int BarThickness(int bar) { return bar == SB_VERT ? VBarWidth() : HBarHeight(); }

UInt64 Ticks() { return Clock().TickCount64(); }

// Whether a top-level window takes the activation (Win32's rule, whatever Qt shows it as).
bool Activates(const TWnd* t) { return !(t->exStyle & WS_EX_NOACTIVATE) && t->kind != TTopLevelKind::Hint; }

bool OffscreenPlatform() {
  if (!QCoreApplication::instance()) return true;
  static const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
  return offscreen;
}

TPoint WindowOrigin(const TWnd* w) {
  if (!w->child) return w->bounds.TopLeft();
  const TWnd* p = W(w->parent);
  TPoint base = p ? ClientOrigin(p) : TPoint();
  return base + w->bounds.TopLeft();
}

TPoint ClientOrigin(const TWnd* w) { return WindowOrigin(w) + w->client.TopLeft(); }

// A top-level window that the window manager gives no frame (a popup, a hint,
// a window without caption) shows its whole window rectangle, non-client area
// included, as a child window does; the others show their client area inside
// the manager's frame.
bool DrawsOwnFrame(const TWnd* w) {
  if (w->child) return false;
  switch (w->kind) {
    case TTopLevelKind::Popup:
    case TTopLevelKind::Hint: return true;
    case TTopLevelKind::Tool: return false;
    case TTopLevelKind::Normal: return !(w->style & WS_CAPTION);
  }
  return false;
}

bool VisibleChain(const TWnd* w) {
  while (w) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!w->child) return true;
    w = W(w->parent);
  }
  return false;
}

TWnd* W(HWND h) {
  if (!h) return nullptr;
  auto it = gWindows.find(h);
  return it == gWindows.end() ? nullptr : it->second.get();
}

int ScrollRange(const TScrollInfo& si) { return si.nMax - si.nMin + 1; }

int MaxScrollPos(const TScrollInfo& si) {
  int page = static_cast<int>(si.nPage);
  return page > 0 ? std::max(si.nMin, si.nMax - page + 1) : si.nMax;
}

}  // namespace winuser_detail

// ---------------------------------------------------------------------------
// Window objects
// ---------------------------------------------------------------------------

HWND CreateWindowEx(const TCreateWindowParams& params) {
  auto owned = std::make_unique<TWnd>();
  TWnd* w = owned.get();
  w->handle = reinterpret_cast<HWND>(gNextHandle);
  gNextHandle += 4;
  w->className = params.ClassName;
  w->caption = params.Caption;
  w->style = params.Style;
  w->exStyle = params.ExStyle;
  w->classStyle = params.ClassStyle;
  w->proc = params.WndProc;
  w->messageOnly = params.MessageOnly;
  w->child = (params.Style & WS_CHILD) && params.Parent && W(params.Parent);
  w->parent = params.Parent && W(params.Parent) ? params.Parent : nullptr;
  w->bounds = params.Bounds;
  w->topMost = params.ExStyle & WS_EX_TOPMOST;
  if (!w->child) {
    // Windows that never activate take the keyboard as popups; tool windows keep a small frame.
    // Qt shows captionless popups as tool windows that leave the focus of the
    // window system where it is; the keyboard reaches them through our routing.
    if ((params.ExStyle & WS_EX_NOACTIVATE) || ((params.Style & WS_POPUP) && (params.Style & WS_CAPTION) != WS_CAPTION))
      w->kind = TTopLevelKind::Popup;
    else if (params.ExStyle & WS_EX_TOOLWINDOW)
      w->kind = TTopLevelKind::Tool;
  }
  HWND h = w->handle;
  gWindows.emplace(h, std::move(owned));
  if (w->child) {
    W(w->parent)->children.insert(W(w->parent)->children.begin(), h);
  } else {
    gTopLevels.insert(gTopLevels.begin(), h);
    RaiseTopLevel(w);
  }
  Pump();  // made with the first window, so that it hears the application's events from the start
  // A child window draws on its top-level window's buffer, whose widget shows
  // it and takes its input; it has widgets of its own only when asked for them.
  w->drawn = !w->messageOnly && QApplication::instance();
  if (!w->child) MakeWidgets(w);
  SendMessage(h, WM_NCCREATE, 0, 0);
  if (!W(h)) return nullptr;
  RecalcClient(w);
  if (!W(h)) return nullptr;
  if (SendMessage(h, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!W(h)) return nullptr;
  w->paint.needsPaint = true;
  w->paint.frameDirty = true;
  w->paint.update.SetRect(TRect(0, 0, w->client.Width(), w->client.Height()));
  w->paint.erase = true;
  if (w->style & WS_VISIBLE) {
    w->style &= ~WS_VISIBLE;
    ShowWindow(h, SW_SHOWNOACTIVATE);
  }
  return h;
}

BOOL DestroyWindow(HWND wnd) {
  TWnd* w = W(wnd);
  if (!w || w->destroying) return false;
  w->destroying = true;
  if (gFocus && (gFocus == wnd || IsChild(wnd, gFocus))) {
    HWND old = gFocus;
    gFocus = nullptr;
    SendMessage(old, WM_KILLFOCUS, 0, 0);
  }
  if (gCapture && (gCapture == wnd || IsChild(wnd, gCapture))) ReleaseCapture();
  if (gScrollTrack.wnd == wnd) ResetScrollTrack();
  SendMessage(wnd, WM_DESTROY, 0, 0);
  // Owned top-level windows and children go with their window.
  std::vector<HWND> owned;
  for (HWND t : gTopLevels)
    if (W(t) && W(t)->parent == wnd) owned.push_back(t);
  for (HWND t : owned) DestroyWindow(t);
  if (!W(wnd)) return true;
  std::vector<HWND> kids = W(wnd)->children;
  for (HWND c : kids) DestroyWindow(c);
  w = W(wnd);
  if (!w) return true;
  SendMessage(wnd, WM_NCDESTROY, 0, 0);
  w = W(wnd);
  if (!w) return true;
  gTimers.erase(std::remove_if(gTimers.begin(), gTimers.end(), [wnd](const TTimer& t) { return t.wnd == wnd; }),
                gTimers.end());
  DropQueued(wnd);
  DropWindowDCs(wnd);
  std::erase(gHosted, wnd);
  if (w->child) {
    Uncover(w, w->bounds);
    TWnd* root = RootOf(W(w->parent));
    if (TWnd* p = W(w->parent)) std::erase(p->children, wnd);
    PlaceHostedWidgets(root);
  } else {
    std::erase(gTopLevels, wnd);
  }
  RefreshWindowDCs();
  if (gActive == wnd) {
    gActive = nullptr;
    if (w->parent && W(w->parent) && IsWindowVisible(w->parent)) SetActiveWindow(w->parent);
  }
  if (gMouseWnd == wnd) gMouseWnd = nullptr;
  if (gLastClick.wnd == wnd) gLastClick = TLastClick{};
  if (w->region) FreeRegion(w->region);
  QWidget* frame = w->frame.data();
  std::unique_ptr<TWnd> dead = std::move(gWindows[wnd]);
  gWindows.erase(wnd);
  if (frame) {
    frame->hide();
    // Qt may be delivering an event to this very widget.
    if (gQtEventDepth > 0) frame->deleteLater();
    else delete frame;
  }
  return true;
}

BOOL IsWindow(HWND wnd) {
  TWnd* w = W(wnd);
  return w && !w->destroying;
}

WNDPROC SetWindowProc(HWND wnd, WNDPROC proc) {
  TWnd* w = W(wnd);
  if (!w) return nullptr;
  WNDPROC old = std::move(w->proc);
  w->proc = std::move(proc);
  return old;
}

LRESULT CallWindowProc(const WNDPROC& proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(wnd, msg, wParam, lParam) : DefWindowProc(wnd, msg, wParam, lParam);
}

NativeInt GetWindowLongPtr(HWND wnd, int index) {
  TWnd* w = W(wnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<NativeInt>(w->style);
    case GWL_EXSTYLE: return static_cast<NativeInt>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    default: return 0;
  }
}

NativeInt SetWindowLongPtr(HWND wnd, int index, NativeInt value) {
  TWnd* w = W(wnd);
  if (!w) return 0;
  NativeInt old = GetWindowLongPtr(wnd, index);
  switch (index) {
    case GWL_STYLE: {
      const DWORD visible = w->style & WS_VISIBLE;
      w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | visible;
      if ((static_cast<DWORD>(value) & WS_DISABLED) != (static_cast<DWORD>(old) & WS_DISABLED))
        EnableWindow(wnd, !(static_cast<DWORD>(value) & WS_DISABLED));
      break;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_ID: w->id = value; break;
    default: break;
  }
  return old;
}

String GetClassName(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? w->className : String();
}

UINT GetClassStyle(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? w->classStyle : 0;
}

UINT SetClassStyle(HWND wnd, UINT style) {
  TWnd* w = W(wnd);
  if (!w) return 0;
  return std::exchange(w->classStyle, style);
}

void UpdateWindowSizeLimits(HWND wnd) {
  TWnd* w = W(wnd);
  if (!w || w->child || w->messageOnly) return;
  TMinMaxInfo info;
  SendMessage(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  w = W(wnd);
  if (!w) return;
  w->minTrack = info.ptMinTrackSize;
  w->maxTrack = info.ptMaxTrackSize;
  if (w->frame && !DrawsOwnFrame(w)) {
    const TSize size(w->client.Width(), w->client.Height());
    ApplySizeLimits(w, size, size);
  }
}

String GetWindowText(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? w->caption : String();
}

BOOL SetWindowText(HWND wnd, const String& text) {
  if (!W(wnd)) return false;
  SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  return true;
}

HWND AllocateHWnd(const TWndMethod& method) {
  TCreateWindowParams p;
  p.ClassName = "TPUtilWindow";
  p.MessageOnly = true;
  p.WndProc = [method](HWND h, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (!method) return DefWindowProc(h, msg, wParam, lParam);
    TMessage m{msg, wParam, lParam, 0};
    method(m);
    return m.Result;
  };
  return CreateWindowEx(p);
}

void DeallocateHWnd(HWND wnd) { DestroyWindow(wnd); }

HWND FindWindow(const String& className, const String& title) {
  for (HWND h : gTopLevels) {
    TWnd* w = W(h);
    if (!w || w->destroying) continue;
    if (!className.empty() && !SameText(w->className, className)) continue;
    if (!title.empty() && w->caption != title) continue;
    return h;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Default window procedure
// ---------------------------------------------------------------------------

LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWnd* w = W(wnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCALCSIZE: {
      auto* p = reinterpret_cast<TNCCalcSizeParams*>(lParam);
      if (!p) return 0;
      // Each side loses its own frame, so a handler that shrank the proposal first keeps its share.
      const TRect inner = InnerRect(w);
      TRect& r = p->rgrc[0];
      r = TRect(r.Left + inner.Left, r.Top + inner.Top, r.Right - (w->bounds.Width() - inner.Right),
                r.Bottom - (w->bounds.Height() - inner.Bottom));
      if (w->bars[SB_VERT].shown) r.Right -= VBarWidth();
      if (w->bars[SB_HORZ].shown) r.Bottom -= HBarHeight();
      return 0;
    }
    case WM_NCHITTEST:
      return NCHitTest(w, TPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_NCLBUTTONDOWN:
      if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))
        BeginScrollTracking(w, wParam == static_cast<WPARAM>(HTVSCROLL) ? SB_VERT : SB_HORZ,
                            TPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      else
        StartSizingFromClient(w, static_cast<LRESULT>(wParam), TPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_NCPAINT:
      PaintDefaultFrame(wnd);
      return 0;
    case WM_SETCURSOR: {
      if (w->child && w->parent && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return 1;
      const LRESULT hit = static_cast<Smallint>(LOWORD(static_cast<NativeUInt>(lParam)));
      if (hit == HTCLIENT) {
        SetCursor(LoadCursor(IDC_ARROW));
        return 1;
      }
      if (SizedFromClient(w, hit, gCursorPos)) {
        SetCursor(LoadCursor(SizingCursor(hit)));
        return 1;
      }
      return 0;
    }
    case WM_MOUSEACTIVATE:
      if (w->child && w->parent) {
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      if (w->child && w->parent) return SendMessage(w->parent, msg, wParam, lParam);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(wnd);
      return 0;
    case WM_SETTEXT:
      w->caption = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (w->frame && !w->child) w->frame->setWindowTitle(QString::fromStdString(w->caption));
      return 1;
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      size_t n = std::min<size_t>(wParam - 1, w->caption.size());
      std::memcpy(reinterpret_cast<char*>(lParam), w->caption.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->caption.size());
    case WM_SETICON: {
      // The icon's pixels go to the frame at once; the handle is kept only to be answered.
      HBITMAP& slot = w->icons[wParam == ICON_BIG ? 1 : 0];
      HBITMAP old = std::exchange(slot, reinterpret_cast<HBITMAP>(lParam));
      if (w->frame && !w->child && wParam == ICON_BIG)
        w->frame->setWindowIcon(slot ? QIcon(QPixmap::fromImage(slot->Data().image)) : QIcon());
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(w->icons[wParam == ICON_BIG ? 1 : 0]);
    case WM_PAINT: {
      TPaintStruct ps;
      BeginPaint(wnd, ps);
      EndPaint(wnd, ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 0;
    case WM_CLOSE:
      DestroyWindow(wnd);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(wnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CANCELMODE:
      if (gCapture == wnd) ReleaseCapture();
      if (gScrollTrack.wnd == wnd) ResetScrollTrack();
      return 0;
    case WM_TIMER:
      return 0;
    case WM_DROPFILES:
      DragFinish(reinterpret_cast<HDROP>(wParam));
      return 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// State of windows
// ---------------------------------------------------------------------------

BOOL IsWindowVisible(HWND wnd) {
  TWnd* w = W(wnd);
  return w && VisibleChain(w);
}

BOOL IsWindowEnabled(HWND wnd) {
  TWnd* w = W(wnd);
  return w && !(w->style & WS_DISABLED);
}

namespace {

// The minimised state a show command asks of a top-level window; the window
// system is asked to follow (offscreen there is none to ask).
void ApplyShowCommandState(TWnd* w, int cmdShow) {
  bool iconic = false;
  switch (cmdShow) {
    case SW_MINIMIZE: case SW_SHOWMINIMIZED: case SW_SHOWMINNOACTIVE: iconic = true; break;
    case SW_RESTORE: case SW_SHOWNORMAL: case SW_SHOWMAXIMIZED: iconic = false; break;
    default: return;
  }
  if (bool(w->style & WS_MINIMIZE) == iconic) return;
  if (iconic) w->style |= WS_MINIMIZE;
  else w->style &= ~WS_MINIMIZE;
  if (w->frame && !OffscreenPlatform()) {
    const Qt::WindowStates states = w->frame->windowState();
    w->frame->setWindowState(iconic ? states | Qt::WindowMinimized : states & ~Qt::WindowMinimized);
  }
}

}  // namespace

BOOL IsIconic(HWND wnd) {
  TWnd* w = W(wnd);
  return w && !w->child && (w->style & WS_MINIMIZE);
}

BOOL ShowWindow(HWND wnd, int cmdShow) {
  TWnd* w = W(wnd);
  if (!w) return false;
  const bool was = w->style & WS_VISIBLE;
  if (!w->child) ApplyShowCommandState(w, cmdShow);
  const bool show = cmdShow != SW_HIDE;
  if (was == show) return was;
  SendMessage(wnd, WM_SHOWWINDOW, show, 0);
  w = W(wnd);
  if (!w) return was;
  if (!show) Uncover(w, w->bounds);
  if (show) w->style |= WS_VISIBLE;
  else w->style &= ~WS_VISIBLE;
  RefreshWindowDCs();
  if (show) RaiseTopLevel(w);
  if (show && !w->child) {
    UpdateWindowSizeLimits(wnd);
    w = W(wnd);
    if (!w) return was;
  }
  if (w->frame && !w->child) {
    if (show) {
      SyncWidgets(w);
      w->frame->show();
      if (w->clientWidget) w->clientWidget->show();
    } else {
      w->frame->hide();
    }
  }
  PlaceHostedWidgets(RootOf(w));
  if (!show) {
    if (gFocus && (gFocus == wnd || IsChild(wnd, gFocus))) {
      HWND next = w->child ? w->parent : nullptr;
      SetFocus(next && IsWindowVisible(next) ? next : nullptr);
    }
    if (!w->child && gActive == wnd) {
      gActive = nullptr;
      SendMessage(wnd, WM_NCACTIVATE, false, 0);
      SendMessage(wnd, WM_ACTIVATE, WA_INACTIVE, 0);
    }
  } else {
    w->paint.needsPaint = true;
    w->paint.frameDirty = true;
    w->paint.update.SetRect(TRect(0, 0, w->client.Width(), w->client.Height()));
    w->paint.erase = true;
    Expose(w);
    if (!w->child && cmdShow != SW_SHOWNOACTIVATE && cmdShow != SW_SHOWNA && Activates(w) &&
        !(w->exStyle & WS_EX_NOACTIVATE))
      SetActiveWindow(wnd);
  }
  TWindowPos wp{wnd, nullptr, w->bounds.Left, w->bounds.Top, w->bounds.Width(), w->bounds.Height(),
                static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW))};
  SendMessage(wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return was;
}

BOOL EnableWindow(HWND wnd, BOOL enable) {
  TWnd* w = W(wnd);
  if (!w) return false;
  const bool wasDisabled = w->style & WS_DISABLED;
  if (wasDisabled == !enable) return wasDisabled;
  if (!enable) {
    // As on the platform, a window being disabled drops what its mouse was doing first.
    SendMessage(wnd, WM_CANCELMODE, 0, 0);
    if (!(w = W(wnd))) return false;
    w->style |= WS_DISABLED;
    if (gFocus && (gFocus == wnd || IsChild(wnd, gFocus))) SetFocus(nullptr);
    if (gCapture == wnd) ReleaseCapture();
  } else {
    w->style &= ~WS_DISABLED;
  }
  SendMessage(wnd, WM_ENABLE, enable, 0);
  return wasDisabled;
}

HWND GetParent(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? w->parent : nullptr;
}

HWND SetParent(HWND wnd, HWND newParent) {
  TWnd* w = W(wnd);
  if (!w) return nullptr;
  HWND old = w->parent;
  if (old == newParent) return old;
  if (w->child) {
    Uncover(w, w->bounds);
    if (TWnd* p = W(old)) std::erase(p->children, wnd);
  } else {
    std::erase(gTopLevels, wnd);
  }
  TWnd* np = W(newParent);
  w->parent = np ? newParent : nullptr;
  w->child = np && (w->style & WS_CHILD);
  if (w->child) np->children.insert(np->children.begin(), wnd);
  else gTopLevels.insert(gTopLevels.begin(), wnd);
  if (w->child) {
    // Its widgets, if any, go to the new top-level window's client widget.
    if (w->frame && std::find(gHosted.begin(), gHosted.end(), wnd) == gHosted.end()) gHosted.push_back(wnd);
    SyncWidgets(w);
  } else if (!w->frame) {
    MakeWidgets(w);
    if (w->frame && (w->style & WS_VISIBLE)) w->frame->show();
  } else {
    std::erase(gHosted, wnd);
    const bool vis = w->style & WS_VISIBLE;
    w->maskedBy = nullptr;
    w->frame->clearMask();
    w->frame->setParent(nullptr);
    if (w->clientWidget) w->clientWidget->show();
    ApplyTopLevelFlags(w);
    ApplyWidgetMask(wnd, w->frame.data(), w->region);
    if (vis) w->frame->show();
  }
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return old;
}

HWND GetWindow(HWND wnd, UINT cmd) {
  TWnd* w = W(wnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->child ? nullptr : w->parent;
  const std::vector<HWND>& list = w->child ? W(w->parent)->children : gTopLevels;
  auto it = std::find(list.begin(), list.end(), wnd);
  switch (cmd) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return it + 1 < list.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it > list.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
  }
}

BOOL IsChild(HWND parent, HWND wnd) {
  TWnd* w = W(wnd);
  while (w && w->child) {
    if (w->parent == parent) return true;
    w = W(w->parent);
  }
  return false;
}

HWND GetTopLevel(HWND wnd) {
  TWnd* w = W(wnd);
  while (w && w->child) w = W(w->parent);
  return w ? w->handle : nullptr;
}

BOOL SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  TWnd* w = W(wnd);
  if (!w) return false;
  TWindowPos wp{wnd, insertAfter, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    wp.x = w->bounds.Left;
    wp.y = w->bounds.Top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->bounds.Width();
    wp.cy = w->bounds.Height();
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessage(wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    w = W(wnd);
    if (!w) return false;
  }
  const TRect old = w->bounds;
  const TRect oldClient = w->client;
  w->bounds = Bounds(wp.x, wp.y, std::max(0, wp.cx), std::max(0, wp.cy));
  if (old != w->bounds) Uncover(w, old);
  bool restacked = false;
  if (!(flags & SWP_NOZORDER) && insertAfter != HWND_NOTOPMOST && insertAfter != HWND_TOPMOST) {
    std::vector<HWND>& list = w->child ? W(w->parent)->children : gTopLevels;
    const std::vector<HWND> before = list;
    std::erase(list, wnd);
    if (insertAfter == HWND_BOTTOM) list.push_back(wnd);
    else if (!insertAfter) list.insert(list.begin(), wnd);
    else {
      auto it = std::find(list.begin(), list.end(), insertAfter);
      list.insert(it == list.end() ? list.end() : it + 1, wnd);
    }
    restacked = list != before;
    if (w->frame && !w->child) {
      if (insertAfter == HWND_BOTTOM) w->frame->lower();
      else w->frame->raise();
    }
  }
  if (insertAfter == HWND_TOPMOST) SetWindowTopMost(wnd, true);
  else if (insertAfter == HWND_NOTOPMOST) SetWindowTopMost(wnd, false);
  const bool sized = old.Width() != w->bounds.Width() || old.Height() != w->bounds.Height();
  if (sized || (flags & SWP_FRAMECHANGED)) {
    RecalcClient(w, &old, &oldClient, &wp);
    w = W(wnd);
    if (!w) return false;
  } else {
    SyncWidgets(w);
  }
  if (w->client.Width() != oldClient.Width() || w->client.Height() != oldClient.Height()) {
    w->paint.needsPaint = true;
    w->paint.frameDirty = true;
    w->paint.update.SetRect(TRect(0, 0, w->client.Width(), w->client.Height()));
    w->paint.erase = true;
    // Children may show where the client area grew.
    if (w->client.Width() > oldClient.Width() || w->client.Height() > oldClient.Height())
      for (HWND c : std::vector<HWND>(w->children)) Expose(W(c));
  }
  if (restacked) Restacked(w);
  else if (old != w->bounds || oldClient != w->client) Expose(w);
  RefreshWindowDCs();
  if (flags & SWP_SHOWWINDOW) ShowWindow(wnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(wnd, SW_HIDE);
  if (!W(wnd)) return false;
  if (old != w->bounds || (flags & SWP_FRAMECHANGED)) {
    wp.x = w->bounds.Left;
    wp.y = w->bounds.Top;
    wp.cx = w->bounds.Width();
    wp.cy = w->bounds.Height();
    SendMessage(wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!W(wnd)) return true;
    if (old.TopLeft() != w->bounds.TopLeft())
      SendMessage(wnd, WM_MOVE, 0, MAKELPARAM(w->bounds.Left + w->client.Left, w->bounds.Top + w->client.Top));
    if (!W(wnd)) return true;
    if (sized || (flags & SWP_FRAMECHANGED))
      SendMessage(wnd, WM_SIZE, 0, MAKELPARAM(w->client.Width(), w->client.Height()));
  }
  return true;
}

BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(wnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND wnd, TRect& rect) {
  TWnd* w = W(wnd);
  if (!w) return false;
  TPoint o = WindowOrigin(w);
  rect = Bounds(o.X, o.Y, w->bounds.Width(), w->bounds.Height());
  return true;
}

TRect GetWindowBounds(HWND wnd) {
  TWnd* w = W(wnd);
  return w ? w->bounds : TRect();
}

BOOL GetClientRect(HWND wnd, TRect& rect) {
  TWnd* w = W(wnd);
  if (!w) return false;
  rect = TRect(0, 0, w->client.Width(), w->client.Height());
  return true;
}

void RecalcNonClient(HWND wnd) {
  TWnd* w = W(wnd);
  if (!w) return;
  SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if ((w = W(wnd))) {
    w->paint.frameDirty = true;
    UpdateWidgetOf(wnd, nullptr, true);
  }
}

BOOL ClientToScreen(HWND wnd, TPoint& pt) {
  TWnd* w = W(wnd);
  if (!w) return false;
  pt = pt + ClientOrigin(w);
  return true;
}

BOOL ScreenToClient(HWND wnd, TPoint& pt) {
  TWnd* w = W(wnd);
  if (!w) return false;
  pt = pt - ClientOrigin(w);
  return true;
}

int MapWindowPoints(HWND from, HWND to, TPoint* points, UINT count) {
  TPoint a = from && W(from) ? ClientOrigin(W(from)) : TPoint();
  TPoint b = to && W(to) ? ClientOrigin(W(to)) : TPoint();
  TPoint d = a - b;
  for (UINT i = 0; i < count; ++i) points[i] = points[i] + d;
  return MAKELONG(static_cast<Word>(d.X), static_cast<Word>(d.Y));
}

HWND WindowFromPoint(TPoint screenPt) {
  LRESULT hit = HTNOWHERE;
  return HitWindow(screenPt, hit);
}

HWND ChildWindowFromPoint(HWND parent, TPoint clientPt) {
  TWnd* p = W(parent);
  if (!p) return nullptr;
  if (!TRect(0, 0, p->client.Width(), p->client.Height()).Contains(clientPt)) return nullptr;
  for (HWND c : p->children)
    if (TWnd* cw = W(c); cw && cw->bounds.Contains(clientPt)) return c;
  return parent;
}

int SetWindowRgn(HWND wnd, HRGN rgn, BOOL redraw) {
  TWnd* w = W(wnd);
  if (!w) {
    if (rgn) FreeRegion(rgn);
    return 0;
  }
  if (w->region) FreeRegion(w->region);
  w->region = rgn;
  if (rgn) Uncover(w, w->bounds);  // the parent shows through where the region leaves out
  w->maskedBy = nullptr;
  if (w->child) PlaceHostedWidgets(RootOf(w));
  else ApplyWidgetMask(wnd, w->frame.data(), rgn);
  Expose(w);
  RefreshWindowDCs();
  if (redraw) InvalidateRect(wnd, nullptr, true);
  return 1;
}

int GetWindowRgn(HWND wnd, HRGN rgn) {
  TWnd* w = W(wnd);
  if (!w || !w->region || !rgn) return ERROR_REGION;
  return CombineRgn(rgn, w->region, nullptr, RGN_COPY);
}

bool GetWindowRgnBox(HWND wnd, TRect& box) {
  TWnd* w = W(wnd);
  if (!w || !w->region) return false;
  box = RegionBox(w->region);
  return true;
}

BOOL IsTopMost(HWND wnd) {
  TWnd* w = W(wnd);
  return w && w->topMost;
}

BOOL SetLayeredWindowAttributes(HWND wnd, Cardinal key, Byte alpha, DWORD flags) {
  TWnd* w = W(wnd);
  if (!w || w->child) return false;
  w->layeredKey = key;
  w->layeredAlpha = alpha;
  w->layeredFlags = flags;
  if (flags) w->exStyle |= WS_EX_LAYERED;
  SetWindowOpacity(wnd, (flags & LWA_ALPHA) ? alpha / 255.0 : 1.0);
  return true;
}

BOOL GetLayeredWindowAttributes(HWND wnd, Cardinal* key, Byte* alpha, DWORD* flags) {
  TWnd* w = W(wnd);
  if (!w || w->child) return false;
  if (key) *key = w->layeredKey;
  if (alpha) *alpha = w->layeredAlpha;
  if (flags) *flags = w->layeredFlags;
  return true;
}
