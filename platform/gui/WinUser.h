// The window manager of the platform: window objects named by HWND handles,
// the own message queue (send, post, peek, get, dispatch, translate), focus,
// capture and activation, timers on the injectable clock, window scroll bars,
// key state and cursor position as settable services, coordinate mapping,
// invalidation and painting, hidden message windows, the registry of top-level
// windows and in-process hooks. Qt stays behind this interface: Qt events are
// translated into these messages once, at the widget boundary, and tests feed
// input through the same boundary with the Input* calls.
#pragma once

#include <functional>

#include "platform/gui/Messages.h"

class TGdiRegion;
class TDeviceContext;
class TGdiBitmap;
using HRGN = TGdiRegion*;
using HBITMAP = TGdiBitmap*;
using HDC = TDeviceContext*;

struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HHOOK__;
using HHOOK = HHOOK__*;

// ---------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------

constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
                WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
                WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000, WS_MAXIMIZE = 0x01000000,
                WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000,
                WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
                WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
                WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000,
                WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                                      WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001, WS_EX_NOPARENTNOTIFY = 0x00000004, WS_EX_TOPMOST = 0x00000008,
                WS_EX_ACCEPTFILES = 0x00000010, WS_EX_TRANSPARENT = 0x00000020, WS_EX_TOOLWINDOW = 0x00000080,
                WS_EX_WINDOWEDGE = 0x00000100, WS_EX_CLIENTEDGE = 0x00000200, WS_EX_CONTEXTHELP = 0x00000400,
                WS_EX_STATICEDGE = 0x00020000, WS_EX_APPWINDOW = 0x00040000, WS_EX_LAYERED = 0x00080000,
                WS_EX_NOACTIVATE = 0x08000000;
constexpr UINT CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_OWNDC = 0x0020,
               CS_CLASSDC = 0x0040, CS_PARENTDC = 0x0080, CS_NOCLOSE = 0x0200, CS_SAVEBITS = 0x0800,
               CS_DROPSHADOW = 0x00020000;

// The edit window's own styles: the text's alignment (single-line edits
// always scroll sideways, so ES_AUTOHSCROLL is accepted and changes nothing).
constexpr DWORD ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_AUTOHSCROLL = 0x0080;

// A button window's kind is the low four bits of its style.
constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF;

constexpr int GWL_STYLE = -16, GWL_EXSTYLE = -20, GWLP_USERDATA = -21, GWLP_ID = -12;
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOWNOACTIVATE = 4,
              SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9;
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
               SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040,
               SWP_HIDEWINDOW = 0x0080, SWP_NOCOPYBITS = 0x0100, SWP_NOOWNERZORDER = 0x0200,
               SWP_NOSENDCHANGING = 0x0400;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
// SendMessage and PostMessage to it reach every top-level window, the hidden message windows included.
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(0xFFFF);
constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5;

constexpr UINT RDW_INVALIDATE = 0x0001, RDW_INTERNALPAINT = 0x0002, RDW_ERASE = 0x0004, RDW_VALIDATE = 0x0008,
               RDW_NOINTERNALPAINT = 0x0010, RDW_NOERASE = 0x0020, RDW_NOCHILDREN = 0x0040,
               RDW_ALLCHILDREN = 0x0080, RDW_UPDATENOW = 0x0100, RDW_ERASENOW = 0x0200, RDW_FRAME = 0x0400,
               RDW_NOFRAME = 0x0800;
constexpr UINT SW_SCROLLCHILDREN = 0x0001, SW_INVALIDATE = 0x0002, SW_ERASE = 0x0004;

constexpr UINT PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001, PM_NOYIELD = 0x0002;

constexpr UINT SIF_RANGE = 0x0001, SIF_PAGE = 0x0002, SIF_POS = 0x0004, SIF_DISABLENOSCROLL = 0x0008,
               SIF_TRACKPOS = 0x0010, SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr UINT ESB_ENABLE_BOTH = 0, ESB_DISABLE_LEFT = 1, ESB_DISABLE_UP = 1, ESB_DISABLE_RIGHT = 2,
               ESB_DISABLE_DOWN = 2, ESB_DISABLE_BOTH = 3;

// ---------------------------------------------------------------------------
// Window objects
// ---------------------------------------------------------------------------

struct TMsg {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  TPoint pt;
  char32_t TranslatedChar = 0;  // the character a key message produces; TranslateMessage posts it
};
using MSG = TMsg;

// A window procedure. Chains of them are built with SetWindowProc and CallWindowProc.
using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
// A window procedure as a method of a control: the message record is answered in place.
using TWndMethod = TEvent<void(TMessage& Message)>;

struct TCreateWindowParams {
  String ClassName;
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  UINT ClassStyle = 0;  // CS_*
  TRect Bounds;         // in the parent's client coordinates; in screen coordinates for top-level windows
  HWND Parent = nullptr;  // the parent of a child window, the owner of a top-level one
  WNDPROC WndProc;        // nullptr: DefWindowProc
  bool MessageOnly = false;  // a hidden message window without any Qt widget
};

HWND CreateWindowEx(const TCreateWindowParams& params);
BOOL DestroyWindow(HWND wnd);
BOOL IsWindow(HWND wnd);
LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Installs a new window procedure and answers the old one.
WNDPROC SetWindowProc(HWND wnd, WNDPROC proc);
LRESULT CallWindowProc(const WNDPROC& proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
NativeInt GetWindowLongPtr(HWND wnd, int index);
NativeInt SetWindowLongPtr(HWND wnd, int index, NativeInt value);
String GetClassName(HWND wnd);
UINT GetClassStyle(HWND wnd);
// Gives the window new class styles (CS_*) and answers the old ones.
UINT SetClassStyle(HWND wnd, UINT style);
// Asks a top-level window for its size limits (WM_GETMINMAXINFO) and hands
// them to the window manager, so that a frame the user drags never shows a
// size outside them. The platform asks when the window is shown; a window
// whose limits change while it is shown calls this.
void UpdateWindowSizeLimits(HWND wnd);
String GetWindowText(HWND wnd);
BOOL SetWindowText(HWND wnd, const String& text);

// The frame the window system is asked to put around a shown top-level window,
// read back from the window it shows: a title bar with the window menu and
// the buttons its styles give (WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX,
// WS_EX_CONTEXTHELP), a dialog's or a tool window's frame, and whether the
// user may drag it to another size (WS_THICKFRAME). A window that draws its
// own frame (a child, a popup, one without caption) answers none.
struct TWindowFrameDecoration {
  bool Framed = false;
  bool Dialog = false;
  bool Tool = false;
  bool Sizeable = false;
  bool SystemMenu = false;
  bool CloseButton = false;
  bool MinimizeButton = false;
  bool MaximizeButton = false;
  bool HelpButton = false;
};
TWindowFrameDecoration GetWindowFrameDecoration(HWND wnd);

// Hidden message windows for components that need a window procedure of their own.
HWND AllocateHWnd(const TWndMethod& method);
void DeallocateHWnd(HWND wnd);

// Top-level (and message) windows by class name and title; an empty string matches any.
HWND FindWindow(const String& className, const String& title);

// ---------------------------------------------------------------------------
// Messages and the queue
// ---------------------------------------------------------------------------

// Synchronous: runs the window procedure now (the call-window-procedure hooks first).
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// In one process a notification is sent at once, as SendMessage.
inline BOOL SendNotifyMessage(HWND wnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  SendMessage(wnd, msg, wParam, lParam);
  return true;
}
// Queued; dropped when the window is destroyed before it is dispatched. A null
// window posts a thread message that GetMessage hands out with hwnd = nullptr.
BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
void PostQuitMessage(int exitCode);
// Looks for a message in [filterMin, filterMax] (0, 0 = any) for the window
// (nullptr = any). Due timers produce WM_TIMER when no posted message matches.
BOOL PeekMessage(TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// Waits (pumping Qt) until a message arrives; false for WM_QUIT.
BOOL GetMessage(TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax);
LRESULT DispatchMessage(const TMsg& msg);
// Posts WM_CHAR (WM_SYSCHAR with Alt) for a key message that produces a character.
BOOL TranslateMessage(const TMsg& msg);
// Exceptions that reach the window manager from a window procedure (through
// DispatchMessage or a Qt event) are handed to this handler instead of crossing
// Qt's event loop; the application object installs its HandleException here.
void SetDispatchExceptionHandler(std::function<void(std::exception_ptr)> handler);
void HandleDispatchException(std::exception_ptr e);
// True while Qt paints a window of ours: errors raised meanwhile are shown after the paint.
bool PaintingForQt();
// How a message taken from the queue is processed when Qt's own event loop
// drives our queue (a native dialog's loop, say): by default TranslateMessage and
// DispatchMessage; the application object installs its key preprocessing here.
void SetMessageProcessor(std::function<void(TMsg&)> processor);
std::function<void(TMsg&)> MessageProcessor();
// Blocks until the queue has something or Qt delivers an event (returns at once when a message is pending).
void WaitMessage();
// Headless test runs forbid waits that nothing could end (no message, no event,
// no timer due on a real clock): WaitMessage raises EInvalidOperation instead of blocking.
void SetBlockingWaitAllowed(bool allowed);
bool BlockingWaitAllowed();
DWORD GetMessageTime();
TPoint GetMessagePos();
// True while a posted message for the window (nullptr = any) is queued in the range.
bool HasPendingMessage(HWND wnd, UINT filterMin, UINT filterMax);
// Lets Qt deliver its pending events (which become messages here) without dispatching our queue.
void ProcessQtEvents();

// ---------------------------------------------------------------------------
// State of windows
// ---------------------------------------------------------------------------

BOOL IsWindowVisible(HWND wnd);  // the window and all its parents
BOOL IsWindowEnabled(HWND wnd);
// SW_MINIMIZE, SW_SHOWMINIMIZED and SW_SHOWMINNOACTIVE minimise a top-level
// window (it stays shown); SW_RESTORE, SW_SHOWNORMAL and SW_SHOWMAXIMIZED
// bring it back.
BOOL ShowWindow(HWND wnd, int cmdShow);
// Whether a top-level window is minimised, by ShowWindow or by the user
// through the window system.
BOOL IsIconic(HWND wnd);
BOOL EnableWindow(HWND wnd, BOOL enable);
HWND GetParent(HWND wnd);  // the parent of a child, the owner of a top-level window
HWND SetParent(HWND wnd, HWND newParent);
HWND GetWindow(HWND wnd, UINT cmd);
BOOL IsChild(HWND parent, HWND wnd);
HWND GetTopLevel(HWND wnd);
BOOL SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint);
// The window rectangle in screen coordinates.
BOOL GetWindowRect(HWND wnd, TRect& rect);
// The window rectangle in its parent's client coordinates (screen for top-level windows).
TRect GetWindowBounds(HWND wnd);
BOOL GetClientRect(HWND wnd, TRect& rect);
// Re-runs WM_NCCALCSIZE after a style change, as SetWindowPos with SWP_FRAMECHANGED does.
void RecalcNonClient(HWND wnd);
BOOL ClientToScreen(HWND wnd, TPoint& pt);
BOOL ScreenToClient(HWND wnd, TPoint& pt);
int MapWindowPoints(HWND from, HWND to, TPoint* points, UINT count);
HWND WindowFromPoint(TPoint screenPt);
HWND ChildWindowFromPoint(HWND parent, TPoint clientPt);
// A window region in window coordinates; the window takes ownership of the region (nullptr removes it).
int SetWindowRgn(HWND wnd, HRGN rgn, BOOL redraw);
bool GetWindowRgnBox(HWND wnd, TRect& box);
// Copies the window region into rgn (which the caller owns): its type, or
// ERROR_REGION when the window has none (then rgn stays as it was).
int GetWindowRgn(HWND wnd, HRGN rgn);
BOOL IsTopMost(HWND wnd);
// Translucency of a top-level window: with LWA_ALPHA it shows with opacity
// alpha / 255 (the colour key of LWA_COLORKEY is kept, not applied).
constexpr DWORD LWA_COLORKEY = 0x1, LWA_ALPHA = 0x2;
BOOL SetLayeredWindowAttributes(HWND wnd, Cardinal key, Byte alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND wnd, Cardinal* key, Byte* alpha, DWORD* flags);

// ---------------------------------------------------------------------------
// Focus, activation, capture
// ---------------------------------------------------------------------------

// Sends WM_KILLFOCUS to the old window and WM_SETFOCUS to the new one, each with
// the other window in WParam; answers the window that had the focus.
HWND SetFocus(HWND wnd);
HWND GetFocus();
// Whether text composed by an input method reaches a window (InputText drops
// it for a window where it is off); on by default.
void SetWindowInputMethodEnabled(HWND wnd, bool enabled);
bool IsWindowInputMethodEnabled(HWND wnd);
// The caret of the focused text window in its client coordinates; false
// when no text window shows a caret.
BOOL GetCaretPos(TPoint* pt);
// Text windows announce where their caret stands (nullptr: none any more).
void SetCaretSource(HWND wnd, std::function<TPoint()> source);
HWND SetActiveWindow(HWND wnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND wnd);
// Capture: every mouse message goes to this window as a client message until
// released; the loser is told with WM_CAPTURECHANGED at once.
HWND SetCapture(HWND wnd);
BOOL ReleaseCapture();
HWND GetCapture();

// Whether the application counts as active (it decides popup closing and
// hint showing). The default follows activation of our windows; tests set it.
class TAppActiveService {
 public:
  virtual ~TAppActiveService() = default;
  virtual bool IsAppActive() const = 0;
};
// nullptr restores the default.
void SetAppActiveService(TAppActiveService* service);
bool IsAppActive();
// Tells every top-level window WM_ACTIVATEAPP and the active one WM_ACTIVATE (inactive) or the reverse.
void SetAppActive(bool active);

// ---------------------------------------------------------------------------
// System menu
// ---------------------------------------------------------------------------

// The window commands a window offers to the window system's menu: restore,
// move, size, minimize, maximize, a separator (id 0) and close. The first call
// gives the window its own copy to change; with revert the copy is dropped,
// the standard commands stand again, and the answer is nullptr.
struct HMENU__;
using HMENU = HMENU__*;
constexpr UINT MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400;
HMENU GetSystemMenu(HWND wnd, BOOL revert);
// Removes the item with the command id (MF_BYCOMMAND) or at the position (MF_BYPOSITION).
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);          // -1 for no menu
UINT GetMenuItemID(HMENU menu, int position);  // UINT(-1) for no such item

// ---------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------

// Timers by (window, id): setting an existing id replaces it. WM_TIMER is
// produced by the queue when the timer is due on Clock(), once however late.
// A null window gets a fresh id. Interval 0 is treated as 1 ms.
using TIMERPROC = std::function<void(HWND, UINT, NativeUInt, DWORD)>;
NativeUInt SetTimer(HWND wnd, NativeUInt id, UINT elapse, TIMERPROC proc = nullptr);
BOOL KillTimer(HWND wnd, NativeUInt id);
// Dispatches WM_TIMER for every due timer now (the queue does it on its own when idle).
void ProcessTimers();
// Milliseconds until the next timer is due, or -1 when none is set.
Int64 NextTimerDue();

// ---------------------------------------------------------------------------
// Window scroll bars
// ---------------------------------------------------------------------------

struct TScrollInfo {
  UINT cbSize = sizeof(TScrollInfo);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};
using SCROLLINFO = TScrollInfo;

// Answers the new position. A bar with nothing to scroll hides, or is disabled
// with SIF_DISABLENOSCROLL; the frame recalculates the client area when a bar
// appears or goes.
int SetScrollInfo(HWND wnd, int bar, const TScrollInfo& info, BOOL redraw);
BOOL GetScrollInfo(HWND wnd, int bar, TScrollInfo& info);
int SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND wnd, int bar);
// A window whose scrolling lives in a view of its own (a multi-line text)
// answers GetScrollInfo and GetScrollPos from that view: the source fills the
// bar's range, page and position and answers true; nullptr removes it, and so
// does the window's destruction.
using TScrollInfoSource = std::function<bool(int bar, TScrollInfo& info)>;
void SetScrollInfoSource(HWND wnd, TScrollInfoSource source);
BOOL SetScrollRange(HWND wnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL ShowScrollBar(HWND wnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND wnd, UINT bar, UINT arrows);
bool IsScrollBarVisible(HWND wnd, int bar);

// The accessibility view of a scroll bar is not offered: GetScrollBarInfo always
// answers FALSE, and callers fall back to the plain window scroll bars.
constexpr LongInt OBJID_HSCROLL = -6, OBJID_VSCROLL = -5, OBJID_CLIENT = -4;
constexpr DWORD STATE_SYSTEM_UNAVAILABLE = 0x1, STATE_SYSTEM_PRESSED = 0x8, STATE_SYSTEM_INVISIBLE = 0x8000,
                STATE_SYSTEM_OFFSCREEN = 0x10000;
struct TScrollBarInfo {
  DWORD cbSize = sizeof(TScrollBarInfo);
  TRect rcScrollBar;
  int dxyLineButton = 0;
  int xyThumbTop = 0;
  int xyThumbBottom = 0;
  int reserved = 0;
  DWORD rgstate[6] = {};
};
using SCROLLBARINFO = TScrollBarInfo;
BOOL GetScrollBarInfo(HWND wnd, LongInt idObject, TScrollBarInfo& info);
// The bar's rectangle in window coordinates (empty when hidden).
TRect ScrollBarRect(HWND wnd, int bar);

// The flat-scroll-bar calls work on the same window scroll bars; their
// properties (styles, sizes, colours) are kept and answered, the bars look the same.
constexpr UINT WSB_PROP_CYVSCROLL = 0x1, WSB_PROP_CXHSCROLL = 0x2, WSB_PROP_CYHSCROLL = 0x4,
               WSB_PROP_CXVSCROLL = 0x8, WSB_PROP_CXHTHUMB = 0x10, WSB_PROP_CYVTHUMB = 0x20,
               WSB_PROP_VBKGCOLOR = 0x40, WSB_PROP_HBKGCOLOR = 0x80, WSB_PROP_VSTYLE = 0x100,
               WSB_PROP_HSTYLE = 0x200, WSB_PROP_WINSTYLE = 0x400, WSB_PROP_PALETTE = 0x800;
constexpr NativeInt FSB_REGULAR_MODE = 0, FSB_ENCARTA_MODE = 1, FSB_FLAT_MODE = 2;
BOOL InitializeFlatSB(HWND wnd);
void UninitializeFlatSB(HWND wnd);
BOOL FlatSB_SetScrollProp(HWND wnd, UINT index, NativeInt value, BOOL redraw);
BOOL FlatSB_GetScrollProp(HWND wnd, UINT index, NativeInt* value);
inline int FlatSB_SetScrollInfo(HWND wnd, int bar, const TScrollInfo& info, BOOL redraw) {
  return SetScrollInfo(wnd, bar, info, redraw);
}
inline BOOL FlatSB_GetScrollInfo(HWND wnd, int bar, TScrollInfo& info) { return GetScrollInfo(wnd, bar, info); }
inline int FlatSB_SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw) { return SetScrollPos(wnd, bar, pos, redraw); }
inline int FlatSB_GetScrollPos(HWND wnd, int bar) { return GetScrollPos(wnd, bar); }
inline BOOL FlatSB_ShowScrollBar(HWND wnd, int bar, BOOL show) { return ShowScrollBar(wnd, bar, show); }
inline BOOL FlatSB_EnableScrollBar(HWND wnd, UINT bar, UINT arrows) { return EnableScrollBar(wnd, bar, arrows); }

// ---------------------------------------------------------------------------
// System changes
// ---------------------------------------------------------------------------

// Sets system colours through the colour service, then tells every top-level
// window WM_SYSCOLORCHANGE and repaints all windows, as the platform does.
BOOL SetSysColors(int count, const int* elements, const Cardinal* colors);  // colours as COLORREF

// ---------------------------------------------------------------------------
// Keyboard, mouse and cursor services
// ---------------------------------------------------------------------------

// Key state: bit 15 set while down, bit 0 toggled. The input boundary keeps it
// up to date; tests set it directly.
Smallint GetKeyState(int vk);
Smallint GetAsyncKeyState(int vk);
// All 256 keys at once: bit 7 down, bit 0 toggled.
BOOL GetKeyboardState(Byte* keyState);
void SetKeyState(int vk, bool down);
void SetKeyToggled(int vk, bool toggled);
void ResetKeyState();

BOOL GetCursorPos(TPoint& pt);
BOOL SetCursorPos(int x, int y);
// The window under the mouse, as WM_MOUSEMOVE last saw it (for CM_MOUSEENTER/LEAVE).
HWND GetMouseWindow();

UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT ms);

// Cursors: shapes named by IDC_* or made from a Qt cursor in platform code.
constexpr NativeInt IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515,
                    IDC_UPARROW = 32516, IDC_SIZENWSE = 32642, IDC_SIZENESW = 32643, IDC_SIZEWE = 32644,
                    IDC_SIZENS = 32645, IDC_SIZEALL = 32646, IDC_NO = 32648, IDC_HAND = 32649,
                    IDC_APPSTARTING = 32650, IDC_HELP = 32651;
HCURSOR LoadCursor(NativeInt idc);
// A cursor drawn in the program's resources (":/cursors/<Name>.png"); the
// picture's text "HotSpot" ("x,y") gives the hot spot, else it is the top-left
// pixel. nullptr when the resource is missing. The caller destroys the answer.
HCURSOR LoadCursorFromResourceName(const String& Name);
// Frees a cursor made by the program; the shapes of LoadCursor are shared and
// stay. Answers whether a cursor was freed.
BOOL DestroyCursor(HCURSOR cursor);
struct TIconInfo {
  BOOL fIcon = false;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;   // monochrome, white where the picture is transparent
  HBITMAP hbmColor = nullptr;  // 32-bit, the picture itself
};
// The picture and hot spot of a drawn cursor; the caller deletes both bitmaps.
// The shapes of LoadCursor belong to the window system and answer FALSE.
BOOL GetIconInfo(HCURSOR cursor, TIconInfo& info);
// Sets the shape shown over our windows; answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

struct TPaintStruct {
  HDC hdc = nullptr;
  BOOL fErase = false;
  TRect rcPaint;
};
using PAINTSTRUCT = TPaintStruct;

// rect nullptr = the whole client area.
BOOL InvalidateRect(HWND wnd, const TRect* rect, BOOL erase);
BOOL InvalidateRgn(HWND wnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND wnd, const TRect* rect);
// Sends WM_PAINT now when the window has an update region.
BOOL UpdateWindow(HWND wnd);
BOOL RedrawWindow(HWND wnd, const TRect* rect, HRGN rgn, UINT flags);
// Copies what the window shows on the screen, its children included, into the
// DC at the window's top-left corner (with PW_CLIENTONLY the client area at the
// DC's origin). The frame a window manager draws around a top-level window is
// not the window's own and leaves those pixels of the DC as they were.
constexpr UINT PW_CLIENTONLY = 0x1;
BOOL PrintWindow(HWND wnd, HDC dc, UINT flags);
BOOL GetUpdateRect(HWND wnd, TRect* rect, BOOL erase);
// The update region itself, in client coordinates; its kind (NULLREGION when nothing is due).
int GetUpdateRgn(HWND wnd, HRGN rgn, BOOL erase);
// Moves the client pixels and invalidates what was uncovered (and children with SW_SCROLLCHILDREN).
int ScrollWindowEx(HWND wnd, int dx, int dy, const TRect* scroll, const TRect* clip, HRGN update,
                   TRect* updateRect, UINT flags);
// A DC on the client area (GetDC) or the whole window (GetWindowDC); painting
// on it shows when released.
HDC GetDC(HWND wnd);
HDC GetWindowDC(HWND wnd);
int ReleaseDC(HWND wnd, HDC dc);
HDC BeginPaint(HWND wnd, TPaintStruct& ps);
BOOL EndPaint(HWND wnd, const TPaintStruct& ps);

// ---------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------

constexpr int WH_KEYBOARD = 2, WH_GETMESSAGE = 3, WH_CALLWNDPROC = 4, WH_MOUSE = 7;
constexpr int HC_ACTION = 0;

// WH_CALLWNDPROC: LParam points to this before the window procedure runs.
struct TCWPStruct {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
// WH_MOUSE: WParam is the mouse message, LParam points to this; a non-zero
// answer swallows the message.
struct TMouseHookStruct {
  TPoint pt;
  HWND hwnd;
  UINT wHitTestCode;
};
// WH_GETMESSAGE: LParam points to the TMsg being handed out; the hook may rewrite it (WM_NULL drops it).
using HOOKPROC = std::function<LRESULT(int code, WPARAM wParam, LPARAM lParam)>;
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Files dropped from the desktop
// ---------------------------------------------------------------------------

// WM_DROPFILES carries an HDROP in WParam. The receiver reads it and frees it
// with DragFinish; one that leaves it to DefWindowProc has it freed there.
struct HDROP__;
using HDROP = HDROP__*;
// Lets a window take files dropped on it (WS_EX_ACCEPTFILES) or stops it.
void DragAcceptFiles(HWND wnd, BOOL accept);
// Index 0xFFFFFFFF answers the number of files; another index fills the name
// (when fileName is given) and answers its length in bytes, 0 for a bad index.
UINT DragQueryFile(HDROP drop, UINT index, String* fileName = nullptr);
// The drop point in the receiver's client coordinates; TRUE when it lies in the client area.
BOOL DragQueryPoint(HDROP drop, TPoint& pt);
// Frees a drop; a freed or unknown one is ignored.
void DragFinish(HDROP drop);

// ---------------------------------------------------------------------------
// The input boundary
// ---------------------------------------------------------------------------

// Raw input as the Qt widgets report it and as tests feed it: the window
// manager routes it (capture, hit test, double clicks, focus) and queues the
// resulting messages. Points are in screen coordinates.
enum class TInputButton : Byte { Left, Right, Middle };
void InputMouseMove(TPoint screenPt);
void InputMouseButton(TPoint screenPt, TInputButton button, bool down);
void InputMouseWheel(TPoint screenPt, int delta);  // 120 per notch; small deltas accumulate
// A key going down or up; text is the character it produces (UTF-8), if any.
void InputKey(Word vk, bool down, const String& text = String());
// Text composed by an input method: one WM_CHAR per character, to the focus.
void InputText(const String& text);
// A file dragged from the desktop over or onto a screen point: the window
// that takes it is the one under the point or its nearest ancestor with
// WS_EX_ACCEPTFILES (DragAcceptFiles), and only one local regular file (an
// absolute path) is taken. FileDropTargetAt answers that window or nullptr;
// InputFileDrop posts it WM_DROPFILES and answers whether it was taken.
HWND FileDropTargetAt(TPoint screenPt, const std::vector<String>& fileNames);
bool InputFileDrop(TPoint screenPt, const std::vector<String>& fileNames);
// The user changed the regional settings: WM_WININICHANGE "intl" is posted to
// every top-level window, the hidden message windows first, so that the state
// they keep for all (the application's format settings) is fresh when the
// forms react.
void InputLocaleChange();
