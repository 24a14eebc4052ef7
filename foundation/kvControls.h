// Small routines the newer controls and editors share (screen and window
// geometry, monitor work areas, keyboard and mouse state, drag detection,
// accelerator texts, popup menus, the hourglass cursor, form scaling), the
// library's mouse cursors and the unit's start-up and shutdown.
#pragma once

#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Classes.h"

// The library's cursors in the screen's cursor list.
enum : TCursor {
  crkvDragCopy = 2100, crkvFullScroll = 2101, crkvHorScroll = 2102, crkvVerScroll = 2103, crkvUpScroll = 2104,
  crkvRightScroll = 2105, crkvDownScroll = 2106, crkvLeftScroll = 2107, crkvRemove = 2108, crkvVertSize = 2109,
  crkvHorzSize = 2110, crkvMultiDrag = 2111, crkvNoDrop = 2112, crkvDrag = 2113, crkvHandPoint = -2099,
  crkvColorPicker = 2114
};

constexpr char kvAccelPrefix = '&';

// Whether the unit runs on the NT line from version 4 on (read by the bitmap code).
bool IsWinNT();

bool CanAllocateHandle(TWinControl* AControl);
// Waits, with the mouse captured for AWindow, for the pointer to leave the drag
// square (1), a button release (0), or Escape, a lost capture, WM_QUIT or the
// window's destruction (2).
int WaitForDragStart(TWinControl* AWindow);
UINT SystemDoubleClickTime();
void GetMonitorWorkArea(const TPoint& P, TRect& R);
void GetCursorScreenPos(TPoint& P);
bool IsWindowChildStyle(HWND AWnd);
bool IsSameOrChildWindow(HWND AParent, HWND AWnd);
bool IsCtrlPressed();
bool IsInDragThreshold(const TPoint& P, Integer X, Integer Y);
// Mode 0: digits, "+" and "-"; 1 also the decimal separator; 2 also "e" and "E".
bool IsNumericChar(WideChar AChar, int AMode);
bool IsPrintableChar(WideChar AChar);
void FitBoundsToWorkArea(TRect& ABounds, const TPoint& P);
inline void KeepRectOnDesktop(TRect& ABounds, const TPoint& P) { FitBoundsToWorkArea(ABounds, P); }
inline bool IsInsideDragThreshold(const TPoint& P, Integer X, Integer Y) { return IsInDragThreshold(P, X, Y); }
// The width of a vertical and the height of a horizontal system scroll bar.
void GetSystemScrollBarSize(TSize& ASize);
void MapPointBetweenWindows(HWND AFrom, HWND ATo, TPoint& P);
void MapRectBetweenWindows(HWND AFrom, HWND ATo, TRect& R);
String RemoveAccelChars(const String& S);
void NotifyDesignerModified(TControl* AControl);
Word ShiftStateToMouseKeys(TShiftState AShift);
Word TranslateKeyCode(Word AKey);
void BeginHourglassCursor();
void EndHourglassCursor();
Integer GetPopupMenuHeight(TPopupMenu* APopupMenu);

// The library's popup-menu interface: a component that pops up and handles
// its shortcuts itself.
class IkvPopupMenu {
 public:
  virtual ~IkvPopupMenu() = default;
  virtual bool IsShortCut(TMessage& Message) = 0;
  virtual void Popup(Integer X, Integer Y) = 0;
};

bool ProcessPopupMenuShortCut(TComponent* APopupMenu, TMessage& Message);
bool ShowPopupComponent(TControl* AControl, TComponent* APopupMenu, Integer X, Integer Y);
// The platform drag object the drag code remembers while dragging.
TObject* GetCurrentDragObject();
void SetCurrentDragObject(TObject* AObject);
void ScaleFormToFont(TCustomForm* AForm, const TFont* AFont);
bool IsComponentLoading(const TComponent* AComponent);

// Mouse tracking registrations; at shutdown none may remain.
void RegisterMouseTrackingTimer(TObject* ATimer);
void UnregisterMouseTrackingTimer(TObject* ATimer);
int MouseTrackingTimerCount();

void kvControlsInitialization();
// Never throws: a tracking timer left over is reported through an assertion.
void kvControlsFinalization() noexcept;
