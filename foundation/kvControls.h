// Small routines the newer controls and editors share (screen and window
// geometry, monitor work areas, keyboard and mouse state, drag detection,
// accelerator texts, popup menus, the hourglass cursor, form scaling), the
// library's mouse cursors and the unit's start-up and shutdown.
#pragma once

#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "foundation/kvClasses.h"
#include "foundation/kvGraphics.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "foundation/kvLookAndFeels.h"
#include "foundation/kvScrollBar.h"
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
class IkvMouseTrackingCaller {
 public:
  virtual ~IkvMouseTrackingCaller() = default;
  virtual void MouseLeave() = 0;
};
using IkvMouseLeaveCaller = IkvMouseTrackingCaller;

// A caller that decides itself whether a client point of the control is still
// in its area (instead of the tracked bounds).
class IkvMouseTrackingCaller2 : public IkvMouseTrackingCaller {
 public:
  virtual bool PointInTrackedArea(const TPoint& P) = 0;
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
  // An owner frees the popup with itself; without one the program does.
  explicit TkvPopupWindow(TComponent* AOwner = nullptr);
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

// ---------------------------------------------------------------------------
// The library's own drag and drop
// ---------------------------------------------------------------------------

class TkvControl;
class TkvControlChildComponent;
class TkvDragAndDropObject;

class TkvDragAndDropObjectMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvDragAndDropObject* Create(TkvControl* AControl) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvControl*> && !std::is_abstract_v<C>)
      fCreate = [](TkvControl* c) -> TkvDragAndDropObject* { return new C(c); };
  }

 private:
  TkvDragAndDropObject* (*fCreate)(TkvControl*) = nullptr;
};
using TkvDragAndDropObjectClass = const TkvDragAndDropObjectMeta*;

// One mouse operation of a control (moving a column, sizing a row): the
// control feeds it the moves and tells it how it ended.
class TkvDragAndDropObject : public TObject {
  DECLARE_CLASS_META(TkvDragAndDropObject, TObject, TkvDragAndDropObjectMeta)
 public:
  explicit TkvDragAndDropObject(TkvControl* AControl);
  TkvControl* Control() const { return fControl; }
  TkvCanvas* Canvas() const;
  bool Dirty() const { return fDirty; }
  void SetDirty(bool Value);
  // Client coordinates of the control; (-1, -1) before the first move.
  TPoint CurMousePos() const { return fCurMousePos; }
  TPoint PrevMousePos() const { return fPrevMousePos; }

  void Init();
  void Move(const TPoint& P, bool& Accepted);
  void Finish(bool Accepted);
  // Whether the operation starts with the press instead of after the drag square.
  virtual bool StartsOnPress() { return false; }

 protected:
  virtual void DirtyChanged() {}
  virtual TCursor CursorFor(bool Accepted);
  virtual void FinishOperation(bool Accepted) { (void)Accepted; }
  virtual void StartOperation() { DirtyChanged(); }
  virtual void TrackMove(const TPoint& P, bool& Accepted);
  virtual void BeforeFinish(bool Accepted);

 private:
  TkvControl* fControl;
  bool fDirty = false;
  TPoint fCurMousePos{-1, -1};
  TPoint fPrevMousePos{-1, -1};
};

class TkvDragControlObject;

class TkvDragControlObjectMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvDragControlObject* Create(TControl* AControl) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TControl*> && !std::is_abstract_v<C>)
      fCreate = [](TControl* c) -> TkvDragControlObject* { return new C(c); };
  }

 private:
  TkvDragControlObject* (*fCreate)(TControl*) = nullptr;
};
using TkvDragControlObjectClass = const TkvDragControlObjectMeta*;

// The platform drag object of kv controls: freed when the drag ends, the copy
// cursor over an accepting target while the control says the drop copies.
class TkvDragControlObject : public TDragControlObject {
  DECLARE_CLASS_META(TkvDragControlObject, TDragControlObject, TkvDragControlObjectMeta)
 public:
  using TDragControlObject::TDragControlObject;
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
  bool AutoFree() const override { return true; }
};

class TkvDragImageList : public TDragImageList {
  DECLARE_CLASS(TkvDragImageList, TDragImageList)
 public:
  using TDragImageList::TDragImageList;
};

// A control's handler of its mouse: told when another one takes over.
class IkvMouseCaptureObject {
 public:
  virtual ~IkvMouseCaptureObject() = default;
  virtual void MouseCaptureLost() = 0;
};

// Told when the control's font changes.
class IkvFontListener {
 public:
  virtual ~IkvFontListener() = default;
  virtual void Changed(TObject* Sender, TFont* AFont) = 0;
};

// ---------------------------------------------------------------------------
// The base control
// ---------------------------------------------------------------------------

enum TkvControlBorderStyle { kvcbsNone, kvcbsDefault };
enum TkvDragAndDropState { ddsNone, ddsStarting, ddsInProcess };
enum TkvKey { kAll, kArrows, kChars, kTab };
constexpr TkvKey SetHigh(TkvKey) { return kTab; }
using TkvKeys = TSet<TkvKey>;
using TkvMouseEnterLeaveEvent = TEvent<void(TObject* Sender, TControl* AControl)>;

// What a control's scroll bar shows after the next recalculation.
struct TkvScrollBarData {
  Integer Min = 0, Max = 0, Position = 0, PageSize = 0;
  Smallint SmallChange = 1, LargeChange = 1;
  bool Enabled = true, Visible = false, AllowShow = false, AllowHide = false;
};

class TkvControlScrollBar : public TkvScrollBar {
  DECLARE_CLASS(TkvControlScrollBar, TkvScrollBar)
 public:
  explicit TkvControlScrollBar(TkvControl* AOwner);
  TkvScrollBarData Data;
};

class TkvSizeGrip : public TCustomControl {
  DECLARE_CLASS(TkvSizeGrip, TCustomControl)
 public:
  explicit TkvSizeGrip(TComponent* AOwner);

 protected:
  void Paint() override;
};

// The base of every control of the newer generation.
//
// What the construction asks of the descendant (SuppliesDragImage, HasScrollBars,
// MayFocus) cannot be asked from this constructor: C++ reaches only the base
// versions there. AfterConstruction (the component's step after construction)
// does it once the most derived constructor is done; besides the RTL's ways of
// making components it runs by itself when the control first gets a parent or
// a window, and code that asks a parentless control made with plain new for
// these answers calls it first.
class TkvControl : public TCustomControl, public IkvLookAndFeelSource {
  DECLARE_CLASS(TkvControl, TCustomControl)
 public:
  explicit TkvControl(TComponent* AOwner);
  ~TkvControl() override;

  // csDisplayDragImage by SuppliesDragImage, the scroll bars by HasScrollBars
  // (InitScrollBars), TabStop := MayFocus (unless it was set meanwhile), the
  // look and feel resolved. Runs once; a descendant that overrides it calls
  // the inherited version first.
  void AfterConstruction() override;
  // Makes the bars and the size grip when HasScrollBars answers True and
  // none exist (with a window they get the control as parent), frees them
  // when it answers False.
  void InitScrollBars();
  void SetParent(TWinControl* AParent) override;

  TkvControlBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TkvControlBorderStyle Value);
  // The working rectangle; empty: the client rectangle.
  const TRect& Bounds() const { return fBounds; }
  void SetBounds(const TRect& Value) { fBounds = Value; }
  using TCustomControl::SetBounds;
  TkvCanvas* KvCanvas() const { return fKvCanvas.get(); }
  TkvLookAndFeel* LookAndFeel() const { return fLookAndFeel.get(); }
  void SetLookAndFeel(const TkvLookAndFeel* Value) { fLookAndFeel->Assign(Value); }
  TCursor DefaultCursor() const { return fDefaultCursor; }
  void SetDefaultCursor(TCursor Value) { fDefaultCursor = Value; }
  TkvDragAndDropObject* DragAndDropObject();
  TkvDragAndDropState DragAndDropState() const { return fDragAndDropState; }
  void SetDragAndDropObjectClass(TkvDragAndDropObjectClass Value) { fDragAndDropObjectClass = Value; }
  bool FocusOnClick() const { return fFocusOnClick; }
  void SetFocusOnClick(bool Value) { fFocusOnClick = Value; }
  TkvControlScrollBar* HScrollBar() const { return fHScrollBar; }
  TkvControlScrollBar* VScrollBar() const { return fVScrollBar; }
  TkvSizeGrip* SizeGrip() const { return fSizeGrip; }
  bool IsScrollingContent() const { return fScrollingByMouse; }
  TkvKeys Keys() const { return fKeys; }
  void SetKeys(TkvKeys Value) { fKeys = Value; }
  TObject* MouseCaptureObject() const { return fMouseCaptureObject; }
  void SetMouseCaptureObject(TObject* Value);
  const TPoint& MouseDownPos() const { return fMouseDownPos; }
  // A TPopupMenu or a component with the library's popup-menu interface.
  TComponent* PopupMenu() const { return fPopupMenu; }
  void SetPopupMenu(TComponent* Value);
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  const TNotifyEvent& OnFocusChanged() const { return fOnFocusChanged; }
  void SetOnFocusChanged(TNotifyEvent Value) { fOnFocusChanged = std::move(Value); }
  const TkvMouseEnterLeaveEvent& OnMouseEnter() const { return fOnMouseEnter; }
  void SetOnMouseEnter(TkvMouseEnterLeaveEvent Value) { fOnMouseEnter = std::move(Value); }
  const TkvMouseEnterLeaveEvent& OnMouseLeave() const { return fOnMouseLeave; }
  void SetOnMouseLeave(TkvMouseEnterLeaveEvent Value) { fOnMouseLeave = std::move(Value); }

  // Stores what a bar shows at the next recalculation.
  void SetScrollBarParams(TScrollBarKind AKind, Integer AMin, Integer AMax, Integer AStep, Integer APage,
                          Integer APos, bool AAllowShow, bool AAllowHide);
  void BeginScrollBarsUpdate();
  void EndScrollBarsUpdate();
  bool IsHScrollBarVisible() const;
  bool IsVScrollBarVisible() const;
  TkvCanvas* GetActiveCanvas();
  void InvalidateRect(const TRect& R, bool AEraseBackground);
  void InvalidateRgn(TkvRegion* ARegion, bool AEraseBackground);
  void RedrawWithChildren();
  void ScrollContent(Integer ADeltaX, Integer ADeltaY, const TRect& R);
  // 1 left, 2 right, 3 up, 4 down; 0 does nothing.
  void ScrollContentBy(int ADirection);
  void PostMouseMove();
  void AddFontListener(IkvFontListener* AListener);
  void RemoveFontListener(IkvFontListener* AListener);
  bool IsInDragDetectArea(Integer X, Integer Y) const;
  void DesignerModified() { NotifyDesignerModified(this); }
  // Also while a descendant's destructor runs when an owner frees the control;
  // a descendant freed directly that must see it calls Destroying() first.
  bool InDestruction() const { return fDestroying || ComponentState().Contains(csDestroying); }
  // Ends a pending or running kv drag and drop and frees its object.
  void FinishDragAndDrop(bool Accepted);

  virtual void GetBounds(TRect& R);
  virtual void GetClientBounds(TRect& R);
  virtual Integer GetBorderSize();
  virtual TkvLookAndFeel* GetLookAndFeel() { return fLookAndFeel.get(); }
  virtual TkvLookAndFeelPainterClass GetPainter();
  virtual bool IsFocused() { return Focused(); }
  virtual bool IsDesigning() { return ComponentState().Contains(csDesigning); }
  virtual bool IsCopyDragDrop() { return IsCtrlPressed(); }

  // The images of a platform drag: built once per drag when the control supplies them.
  TDragImageList* GetDragImages() override;
  void WndProc(TMessage& Message) override;

 protected:
  virtual bool PopupAt(TComponent* APopupMenu, Integer X, Integer Y);
  virtual void OnParentBackgroundChange() {}
  virtual void OnLookAndFeelChange(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) {
    (void)Sender, (void)AChangedValues;
  }
  virtual void AfterMouseDown(TMouseButton Button, Integer X, Integer Y);
  virtual bool CanAutoDragAt(Integer X, Integer Y) { (void)X, (void)Y; return true; }
  virtual void BeforeMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    (void)Button, (void)Shift, (void)X, (void)Y;
  }
  virtual void BringInternalControlsToFront();
  virtual void AfterMouseUp();
  virtual bool ClickFocuses();
  virtual bool ClickFocusesAt(Integer X, Integer Y) { (void)X, (void)Y; return ClickFocuses(); }
  virtual bool ChildClickFocuses(TControl* AControl) { (void)AControl; return ClickFocuses(); }
  virtual TCursor CursorAtPoint(Integer X, Integer Y) { (void)X, (void)Y; return fDefaultCursor; }
  // 0 none, 1 horizontal, 2 vertical.
  virtual Byte WheelScrollTarget() { return IsVScrollBarVisible() ? 2 : 0; }
  virtual bool NeedsEraseBackground() { return false; }
  virtual void HandleCreated();
  virtual bool IsOwnScrollPart(TControl* AControl);
  virtual void HorzScrollBarRect(TRect& R);
  virtual void SizeGripRect(TRect& R);
  virtual void VertScrollBarRect(TRect& R);
  virtual void PrepareScrollBarRanges() {}
  virtual bool MayHideScrollBar(TScrollBarKind AKind) { (void)AKind; return false; }
  virtual bool HasScrollBars() { return true; }
  virtual bool KeepScrollBarsOnTop() { return true; }
  virtual void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) { (void)AKind, (void)ACode, (void)APos; }
  virtual void PlaceScrollBarsAndGrip();
  virtual void RecalcScrollBars();
  virtual TkvDragAndDropObjectClass DnDObjectClass();
  // The class of the platform drag object a drag of the control makes.
  virtual TkvDragControlObjectClass PlatformDragObjectClass() { return TkvDragControlObject::StaticClass(); }
  virtual void PaintDragImage(TkvCanvas* ACanvas, const TRect& R) { (void)ACanvas, (void)R; }
  virtual TkvDragImageList* CreateDragImageList();
  virtual void DragImageSize(TPoint& P) { P = TPoint(0, 0); }
  virtual bool SuppliesDragImage() { return false; }
  virtual void BuildDragImages(TkvDragImageList* AImages);
  virtual bool CanFocusNow();
  virtual bool CanDrag(Integer X, Integer Y);

  virtual void ColorChanged() {}
  virtual void VisibleChanged() {}
  virtual void BoundsChanged() { RecalcScrollBars(); }
  virtual bool StartDragAllowed() { return fDragAndDropState == ddsNone; }
  virtual void CursorChanged() { fDefaultCursor = Cursor(); }
  virtual void ResetMouseState();
  virtual void FocusChanged();
  virtual void FontChanged();
  virtual bool HandlesMouseAt(Integer X, Integer Y, TShiftState Shift);
  virtual bool MayFocus() { return true; }
  virtual bool KeepsMouseWithoutFocus() { return false; }
  virtual void AttachChild(TkvControlChildComponent* AComponent);
  virtual void DetachChild(TkvControlChildComponent* AComponent);
  virtual void MouseEnter(TControl* AControl);
  virtual void MouseLeave(TControl* AControl);
  virtual void TextChanged() {}
  virtual void TrackDnDMove(const TPoint& P, bool& Accepted);
  virtual void FinishDnDOperation(bool Accepted);
  virtual bool WantsDnDAt(const TPoint& P) { (void)P; return false; }
  virtual bool KeepPlatformDragObject(TDragObject* ADragObject) { (void)ADragObject; return true; }
  virtual void StartDnDOperation(const TPoint& P);
  // The popup-menu shortcut test: the control's menu or that of a kv control up the parent chain.
  bool OfferShortCut(TMessage& Message);
  // While the scroll bars are being recalculated (their showing or hiding changes the bounds).
  bool IsUpdatingScrollBars() const { return fUpdatingScrollBars; }
  bool IsCreatingWindow() const { return fCreatingWindow; }

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // Remembers the platform drag object for GetCurrentDragObject.
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  void Resize() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateHandleDone() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void CreateScrollParts();
  void DestroyScrollParts();
  void ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
  void ScrollUsingMouse();
  void UpdateSystemScrollBarSizes();
  void LookAndFeelChanged(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues);

  TkvControlBorderStyle fBorderStyle = kvcbsNone;
  TRect fBounds;
  std::unique_ptr<TkvCanvas> fKvCanvas;
  std::unique_ptr<TkvLookAndFeel> fLookAndFeel;
  std::unique_ptr<TkvScreenCanvas> fScreenKvCanvas;
  TCursor fDefaultCursor = crDefault;
  TkvDragAndDropObject* fDragAndDropObject = nullptr;
  TkvDragAndDropObjectClass fDragAndDropObjectClass = nullptr;
  TCursor fDragAndDropPrevCursor = crDefault;
  TkvDragAndDropState fDragAndDropState = ddsNone;
  std::unique_ptr<TkvDragImageList> fDragImages;
  bool fFinishingDragAndDrop = false;
  bool fFocusOnClick = true;
  std::vector<IkvFontListener*> fFontListeners;
  TkvControlScrollBar* fHScrollBar = nullptr;
  TkvControlScrollBar* fVScrollBar = nullptr;
  TkvSizeGrip* fSizeGrip = nullptr;
  bool fScrollingByMouse = false;
  TkvKeys fKeys;
  bool fMouseButtonPressed = false;
  TObject* fMouseCaptureObject = nullptr;
  TPoint fMouseDownPos;
  bool fRightButtonReleased = false;
  TComponent* fPopupMenu = nullptr;
  TScrollStyle fScrollBars = ssBoth;
  int fScrollBarsLockCount = 0;
  bool fScrollBarsUpdateNeeded = false;
  bool fScrollBarsCalculating = false;
  bool fUpdatingScrollBars = false;
  bool fScrollBarsOscillating = false;
  bool fInitialHScrollBarVisible = false, fInitialVScrollBarVisible = false;
  bool fCreatingWindow = false;
  bool fPlatformDragRefused = false;
  // The parent-background style as the last paint found it.
  bool fParentBackground = true;
  bool fDestroying = false;
  friend class TkvControlChildComponent;
  TNotifyEvent fOnFocusChanged;
  TkvMouseEnterLeaveEvent fOnMouseEnter;
  TkvMouseEnterLeaveEvent fOnMouseLeave;
};

class TkvControlChildComponentMeta : public TComponentMeta {
 public:
  using TComponentMeta::TComponentMeta;
  // The virtual constructor for a control: owned by the control's owner with
  // AAssignOwner, else by nobody; it runs AfterConstruction as Create does.
  TkvControlChildComponent* CreateEx(TkvControl* AControl, bool AAssignOwner) const;

  template <class C>
  void BindFactory() {
    TComponentMeta::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvControl*, bool> && !std::is_abstract_v<C>)
      fCreateEx = [](TkvControl* c, bool a) -> TkvControlChildComponent* { return NewComponent<C>(c, a); };
  }

 private:
  TkvControlChildComponent* (*fCreateEx)(TkvControl*, bool) = nullptr;
};

// A component that belongs to a control: the control is its parent component
// and hears when it comes and goes.
class TkvControlChildComponent : public TkvComponent {
  DECLARE_CLASS_META(TkvControlChildComponent, TkvComponent, TkvControlChildComponentMeta)
 public:
  // For the form reader: the control comes with SetParentComponent.
  explicit TkvControlChildComponent(TComponent* AOwner);
  TkvControlChildComponent(TkvControl* AControl, bool AAssignOwner);
  ~TkvControlChildComponent() override;

  TkvControl* Control() const { return fControl; }
  // Detaches from the old control and attaches to the new one.
  virtual void SetControl(TkvControl* Value);
  bool InLoading() const { return ComponentState().Contains(csLoading); }
  // A descendant may count more as its destruction (a detail while its master goes).
  virtual bool InDestruction() const { return ComponentState().Contains(csDestroying); }

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return fControl != nullptr; }
  void SetParentComponent(TComponent* Value) override;

 protected:
  // Runs first in both constructors; a descendant's version runs only when it
  // is constructed through it (C++ constructors reach no override).
  virtual void Initialize() {}

 private:
  TkvControl* fControl = nullptr;
};

void kvControlsInitialization();
// Never throws: a tracking timer left over is reported through an assertion.
void kvControlsFinalization() noexcept;
