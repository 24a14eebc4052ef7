// Small routines the newer controls and editors share (screen and window
// geometry, monitor work areas, keyboard and mouse state, drag detection,
// accelerator texts, popup menus, the hourglass cursor, form scaling), the
// library's mouse cursors and the unit's start-up and shutdown.
#pragma once

#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "foundation/kvGraphics.h"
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

// ---------------------------------------------------------------------------
// Hidden message windows, the component timer and mouse tracking
// ---------------------------------------------------------------------------

// A hidden window whose messages reach the virtual WndProc.
class TkvMessageWindow : public TObject {
  DECLARE_CLASS(TkvMessageWindow, TObject)
 public:
  TkvMessageWindow();
  ~TkvMessageWindow() override;
  HWND Handle() const { return fHandle; }

 protected:
  virtual void WndProc(TMessage& Message);

 private:
  void MainWndProc(TMessage& Message);
  HWND fHandle = nullptr;
};

// The window every TkvTimer runs on: WM_TIMER reaches a timer only while its id
// is among the running ones, so a late tick of a freed timer is dropped.
class TkvTimerWindow : public TkvMessageWindow {
  DECLARE_CLASS(TkvTimerWindow, TkvMessageWindow)
 public:
  using TkvMessageWindow::TkvMessageWindow;

 protected:
  void WndProc(TMessage& Message) override;
};

// A timer that needs no window of its own. It runs while Enabled and OnTimer
// is set; every change restarts the interval from the beginning.
class TkvTimer : public TComponent {
  DECLARE_CLASS(TkvTimer, TComponent)
 public:
  explicit TkvTimer(TComponent* AOwner);
  ~TkvTimer() override;

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return fInterval; }
  // 0 is ignored: the timer keeps its interval.
  void SetInterval(Cardinal Value);
  const TNotifyEvent& OnTimer() const { return fOnTimer; }
  void SetOnTimer(const TNotifyEvent& Value);
  // Whether a system timer is set for this object now.
  bool Running() const { return fTimerOn; }
  // The id on the shared timer window; unique for the process's lifetime.
  NativeUInt TimerID() const { return fTimerID; }

 protected:
  virtual void DoTimer();

 private:
  friend class TkvTimerWindow;
  friend void kvControlsFinalization() noexcept;
  void KillTimer();
  void UpdateTimer();

  bool fEnabled = true;
  Cardinal fInterval = 1000;
  TNotifyEvent fOnTimer;
  bool fTimerOn = false;
  NativeUInt fTimerID;
};

// What a mouse tracking reports to when the mouse has left.
class IkvMouseLeaveCaller {
 public:
  virtual ~IkvMouseLeaveCaller() = default;
  virtual void MouseLeave() = 0;
};

// A caller that decides itself whether a client point of the control is still
// its own (instead of the tracked bounds).
class IkvMouseTrackingCaller : public IkvMouseLeaveCaller {
 public:
  virtual bool PtInCaller(const TPoint& P) = 0;
};

// Polls every 10 ms whether the mouse is still over its caller.
class TMouseTrackingTimer : public TkvTimer {
  DECLARE_CLASS(TMouseTrackingTimer, TkvTimer)
 public:
  explicit TMouseTrackingTimer(TComponent* AOwner);
  ~TMouseTrackingTimer() override;
  IkvMouseLeaveCaller* Caller() const { return fCaller; }
  TWinControl* Control() const { return fControl.Get(); }
  // Screen coordinates.
  const TRect& Bounds() const { return fBounds; }

 private:
  friend void BeginMouseTracking(TWinControl*, const TRect&, IkvMouseLeaveCaller*);
  void TimerHandler(TObject* Sender);
  IkvMouseLeaveCaller* fCaller = nullptr;
  TWeakRef<TWinControl> fControl;
  TRect fBounds;
};

// ABounds are client coordinates of AControl, or screen coordinates without one.
void BeginMouseTracking(TWinControl* AControl, const TRect& ABounds, IkvMouseLeaveCaller* ACaller);
void EndMouseTracking(IkvMouseLeaveCaller* ACaller);
bool IsMouseTracking(IkvMouseLeaveCaller* ACaller);

// Tells the registered controls (message 33073) when the system's non-client
// metrics change.
constexpr UINT CM_NCSIZECHANGED = WM_APP + 305;
class TkvSettingsController : public TObject {
  DECLARE_CLASS(TkvSettingsController, TObject)
 public:
  TkvSettingsController() = default;
  ~TkvSettingsController() override;
  void AddControl(TWinControl* AControl);
  void RemoveControl(TWinControl* AControl);
  int ControlCount() const { return static_cast<int>(fList.size()); }
  HWND WindowHandle() const { return fWindow; }

 protected:
  virtual void WndProc(TMessage& Message);

 private:
  void MainWndProc(TMessage& Message);
  std::vector<TWinControl*> fList;
  HWND fWindow = nullptr;
};

// The process-wide objects, made on first use.
TkvMessageWindow* kvMessageWindow();
TkvTimerWindow* kvTimerWindow();
TkvSettingsController* kvSettingsController();

// ---------------------------------------------------------------------------
// Popup window
// ---------------------------------------------------------------------------

enum TkvPopupAlignHorz { pahLeft, pahCenter, pahRight };
enum TkvPopupAlignVert { pavTop, pavCenter, pavBottom };
enum TkvPopupBorderStyle { pbsNone, pbsSingle, pbsFlat, pbs3D };
enum TkvPopupDirection { pdHorizontal, pdVertical };
enum TkvPopupSide { psLeft, psTop, psRight, psBottom };

// A borderless stay-on-top form placed next to a rectangle of its owner
// parent; it keeps the caption of the window it took the activation from
// active and closes when it or the application is deactivated.
class TkvPopupWindow : public TForm {
  DECLARE_CLASS(TkvPopupWindow, TForm)
 public:
  TkvPopupWindow();
  ~TkvPopupWindow() override;

  bool Adjustable() const { return fAdjustable; }
  void SetAdjustable(bool Value) { fAdjustable = Value; }
  TkvPopupAlignHorz AlignHorz() const { return fAlignHorz; }
  void SetAlignHorz(TkvPopupAlignHorz Value) { fAlignHorz = Value; }
  TkvPopupAlignVert AlignVert() const { return fAlignVert; }
  void SetAlignVert(TkvPopupAlignVert Value) { fAlignVert = Value; }
  Integer BorderSpace() const { return fBorderSpace; }
  void SetBorderSpace(Integer Value) { fBorderSpace = Value; }
  TkvPopupBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TkvPopupBorderStyle Value);
  TkvCanvas* KvCanvas() const { return fCanvas.get(); }
  TkvPopupDirection Direction() const { return fDirection; }
  void SetDirection(TkvPopupDirection Value) { fDirection = Value; }
  TColor FrameColor() const { return fFrameColor; }
  void SetFrameColor(TColor Value) { fFrameColor = Value; }
  // In the owner parent's client coordinates.
  const TRect& OwnerBounds() const { return fOwnerBounds; }
  void SetOwnerBounds(const TRect& Value) { fOwnerBounds = Value; }
  TControl* OwnerParent() const { return fOwnerParent; }
  void SetOwnerParent(TControl* Value) { fOwnerParent = Value; }
  // The window whose caption the popup keeps active.
  HWND ActiveWindowBefore() const { return fPrevActiveWindow; }

  Integer GetHorzBordersWidth();
  Integer GetVertBordersWidth();
  virtual void CalculatePosition(TPoint& P);
  virtual void CalculateSize();
  virtual Integer GetBorderWidth(TkvPopupSide ASide);
  virtual void GetClientBounds(TRect& R);
  virtual Integer GetFrameWidth(TkvPopupSide ASide);
  virtual void GetOwnerScreenBounds(TRect& R);
  virtual void ClosePopup();
  virtual void Popup();

  void WndProc(TMessage& Message) override;

 protected:
  virtual void InitPopup();
  virtual void DrawFrame();
  virtual void VisibleChanged() {}
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void MoveChildren(Integer DX, Integer DY);

  bool fAdjustable = true;
  TkvPopupAlignHorz fAlignHorz = pahLeft;
  TkvPopupAlignVert fAlignVert = pavBottom;
  Integer fBorderSpace = 0;
  TkvPopupBorderStyle fBorderStyle = pbsNone;
  std::unique_ptr<TkvCanvas> fCanvas;
  TkvPopupDirection fDirection = pdVertical;
  TColor fFrameColor = clWindowText;
  TRect fOwnerBounds;
  TControl* fOwnerParent = nullptr;
  HWND fPrevActiveWindow = nullptr;
  // How far CalculateSize has moved the children for the borders.
  TPoint fChildShift;
};

void kvControlsInitialization();
// Never throws: a tracking timer left over is reported through an assertion.
void kvControlsFinalization() noexcept;
