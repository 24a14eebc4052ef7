// The control layer: TControl (anything with bounds on a parent), TWinControl
// (a control with a window of its own), TCustomControl and TGraphicControl (the
// bases of self-painted controls), their canvas, the in-process drag manager
// with its drag objects, and the mouse object. Controls receive messages in
// WndProc/Dispatch; events are comparable delegates with the platform's
// signatures (reference parameters where a handler may change a value).
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/ActnList.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Messages.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/Classes.h"

class TWinControl;
class TCustomForm;
class TDragObject;
class TControlCanvas;
class TPopupMenu;

// ---------------------------------------------------------------------------
// Enumerations and sets
// ---------------------------------------------------------------------------

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
constexpr TAnchorKind SetHigh(TAnchorKind) { return akBottom; }
using TAnchors = TSet<TAnchorKind>;
constexpr TAnchors akLeftTop{akLeft, akTop};

enum TControlStyleItem {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption, csOpaque,
  csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable, csNoStdEvents, csDisplayDragImage,
  csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint, csParentBackground
};
constexpr TControlStyleItem SetHigh(TControlStyleItem) { return csParentBackground; }
using TControlStyle = TSet<TControlStyleItem>;

enum TControlStateItem {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating, csPaintCopy,
  csCustomPaint, csDestroyingHandle, csDocking
};
constexpr TControlStateItem SetHigh(TControlStateItem) { return csDocking; }
using TControlState = TSet<TControlStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// What a control scales when its form scales it: while loading only the
// flags set, otherwise everything.
enum TScalingFlag { sfLeft, sfTop, sfWidth, sfHeight, sfFont };
constexpr TScalingFlag SetHigh(TScalingFlag) { return sfFont; }
using TScalingFlags = TSet<TScalingFlag>;
constexpr TScalingFlags AllScalingFlags{sfLeft, sfTop, sfWidth, sfHeight, sfFont};
enum TDragMode { dmManual, dmAutomatic };
// The reading order a control asks for. The value is kept and handed on to
// children; the layer mirrors no layout and lays no text out right to left.
enum TBiDiMode : Byte { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TDragKind { dkDrag, dkDock };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget };
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
// The input method's mode a window control asks for, and its name.
enum TImeMode {
  imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel, imHanguel
};
using TImeName = String;

// Cursor ids: negative ones are the platform's shapes, positive ones are
// registered by the program in Screen.Cursors.
using TCursor = Smallint;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSize = -22,
                  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
                  crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
                  crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
                  crHandPoint = -21, crSizeAll = -22;

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = TEvent<void(TObject* Sender, Word& Key, TShiftState Shift)>;
// Characters are UTF-16 code units so that every character of the BMP reaches
// the handler; Key = 0 suppresses it.
using TKeyPressEvent = TEvent<void(TObject* Sender, WideChar& Key)>;
using TMouseWheelEvent =
    TEvent<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = TEvent<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TDragOverEvent =
    TEvent<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TEvent<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TStartDragEvent = TEvent<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = TEvent<void(TObject* Sender, TObject* Target, int X, int Y)>;
class TDragDockObject;
class TControl;
using TStartDockEvent = TEvent<void(TObject* Sender, TDragDockObject*& DragObject)>;
using TDockDropEvent = TEvent<void(TObject* Sender, TDragDockObject* Source, int X, int Y)>;
using TDockOverEvent =
    TEvent<void(TObject* Sender, TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TUnDockEvent = TEvent<void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;
using TGetSiteInfoEvent =
    TEvent<void(TObject* Sender, TControl* DockClient, TRect& InfluenceRect, TPoint MousePos, bool& CanDock)>;
using TContextPopupEvent = TEvent<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// The record behind CM_DRAG's LParam.
struct TDragRec {
  TPoint Pos;  // screen coordinates
  TDragObject* Source = nullptr;
  void* Target = nullptr;  // the control found (dmFindTarget answers it in Result)
};

// CM_HINTSHOW's LParam.
struct THintInfo {
  class TControl* HintControl = nullptr;
  TPoint HintPos;  // screen
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;  // client coordinates of HintControl
  TPoint CursorPos;  // client coordinates
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  String HintStr;
};

// The smallest and largest size a control may take, by code or by the user
// dragging a window's frame; 0 leaves that side open. A change applies to the
// control's present size at once.
class TSizeConstraints : public TPersistent {
  DECLARE_CLASS(TSizeConstraints, TPersistent)
 public:
  explicit TSizeConstraints(class TControl* Control) : fControl(Control) {}
  Integer MinWidth() const { return fMinWidth; }
  Integer MinHeight() const { return fMinHeight; }
  Integer MaxWidth() const { return fMaxWidth; }
  Integer MaxHeight() const { return fMaxHeight; }
  void SetMinWidth(Integer v);
  void SetMinHeight(Integer v);
  void SetMaxWidth(Integer v);
  void SetMaxHeight(Integer v);
  void Assign(const TPersistent* Source) override;
  // Brings a width and height inside the limits (a minimum wins over a smaller maximum).
  void Constrain(Integer& Width, Integer& Height) const;

 private:
  void Changed();
  class TControl* fControl;
  Integer fMinWidth = 0, fMinHeight = 0, fMaxWidth = 0, fMaxHeight = 0;
};

// ---------------------------------------------------------------------------
// Action links of controls
// ---------------------------------------------------------------------------

class TControlActionLink;

class TControlActionLinkMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TControlActionLink* Create(TControl* AClient) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TObject*> && !std::is_abstract_v<C>)
      fCreate = [](TObject* c) -> TControlActionLink* { return new C(c); };
  }

 private:
  TControlActionLink* (*fCreate)(TObject*) = nullptr;
};
using TControlActionLinkClass = const TControlActionLinkMeta*;

// A control's link: a setting is linked while the control's value equals the
// action's, and the control takes the new value then.
class TControlActionLink : public TActionLink {
  DECLARE_CLASS_META(TControlActionLink, TActionLink, TControlActionLinkMeta)
 public:
  explicit TControlActionLink(TObject* AClient);
  bool IsCaptionLinked() override;
  bool IsEnabledLinked() override;
  bool IsHintLinked() override;
  bool IsVisibleLinked() override;
  bool IsOnExecuteLinked() override;
  void SetCaption(const String& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetVisible(bool Value) override;

 protected:
  void AssignClient(TObject* AClient) override;
  TControl* fClient = nullptr;
};

class TWinControlActionLink : public TControlActionLink {
  DECLARE_CLASS(TWinControlActionLink, TControlActionLink)
 public:
  using TControlActionLink::TControlActionLink;
};

// ---------------------------------------------------------------------------
// TControl
// ---------------------------------------------------------------------------

class TControl : public TComponent {
  DECLARE_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Parent and position
  TWinControl* Parent() const { return fParent; }
  virtual void SetParent(TWinControl* AParent);
  Integer Left() const { return fLeft; }
  Integer Top() const { return fTop; }
  Integer Width() const { return fWidth; }
  Integer Height() const { return fHeight; }
  void SetLeft(Integer v) { SetBounds(v, fTop, fWidth, fHeight); }
  void SetTop(Integer v) { SetBounds(fLeft, v, fWidth, fHeight); }
  void SetWidth(Integer v) { SetBounds(fLeft, fTop, v, fHeight); }
  void SetHeight(Integer v) { SetBounds(fLeft, fTop, fWidth, v); }
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect BoundsRect() const { return Bounds(fLeft, fTop, fWidth, fHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  virtual TRect ClientRect();
  Integer ClientWidth() { return ClientRect().Width(); }
  Integer ClientHeight() { return ClientRect().Height(); }
  void SetClientWidth(Integer v);
  void SetClientHeight(Integer v);
  // The screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin();
  TPoint ClientToScreen(TPoint p) { return p + ClientOrigin(); }
  TPoint ScreenToClient(TPoint p) { return p - ClientOrigin(); }
  TAlign Align() const { return fAlign; }
  void SetAlign(TAlign v);
  TAnchors Anchors() const { return fAnchors; }
  void SetAnchors(TAnchors v);
  TSizeConstraints* Constraints() const { return fConstraints.get(); }
  void SetConstraints(const TSizeConstraints* v) { fConstraints->Assign(v); }

  // Appearance
  bool Visible() const { return fVisible; }
  void SetVisible(bool v);
  void Show();
  void Hide();
  // Visible with every parent visible, up to a showing form.
  virtual bool ShowingOnScreen();
  bool Enabled() const { return fEnabled; }
  virtual void SetEnabled(bool v);
  TColor Color() const { return fColor; }
  void SetColor(TColor v);
  bool ParentColor() const { return fParentColor; }
  void SetParentColor(bool v);
  TFont* Font() const { return fFont.get(); }
  void SetFont(const TFont* v) { fFont->Assign(v); }
  bool ParentFont() const { return fParentFont; }
  void SetParentFont(bool v);
  TCursor Cursor() const { return fCursor; }
  void SetCursor(TCursor v);
  const String& Hint() const { return fHint; }
  void SetHint(const String& v) { fHint = v; }
  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool v);
  bool ParentShowHint() const { return fParentShowHint; }
  void SetParentShowHint(bool v);
  // A control's own reading order ends ParentBiDiMode; a change sends
  // CM_BIDIMODECHANGED, and a windowed control passes it on to its children.
  TBiDiMode BiDiMode() const { return fBiDiMode; }
  void SetBiDiMode(TBiDiMode v);
  bool ParentBiDiMode() const { return fParentBiDiMode; }
  void SetParentBiDiMode(bool v);
  // An opaque hook for the menu unit: the component shown on a context click.
  TPopupMenu* PopupMenu() const { return fPopupMenu; }
  void SetPopupMenu(TPopupMenu* v);
  // The menu a context click and the shortcut search use: PopupMenu unless
  // a control answers another's (an inner control its host's).
  virtual TPopupMenu* GetPopupMenu() { return fPopupMenu; }
  const String& Caption() const { return fText; }
  void SetCaption(const String& v) { SetText(v); }
  const String& Text() const { return fText; }
  virtual void SetText(const String& v);

  TControlStyle ControlStyle() const { return fControlStyle; }
  void SetControlStyle(TControlStyle v) { fControlStyle = v; }
  TControlState ControlState() const { return fControlState; }
  void SetControlState(TControlState v) { fControlState = v; }
  // What the next scaling while loading applies (cleared by it).
  TScalingFlags ScalingFlags() const { return fScalingFlags; }
  void SetScalingFlags(TScalingFlags v) { fScalingFlags = v; }
  // Scales the bounds (and an own font) by M / D, windowed controls with
  // their children; nothing when M equals D.
  void ScaleBy(Integer M, Integer D) { ChangeScale(M, D); }

  // Drag and drop
  TDragMode DragMode() const { return fDragMode; }
  // Virtual: a control made of others passes the mode on to them.
  virtual void SetDragMode(TDragMode v) { fDragMode = v; }
  TCursor DragCursor() const { return fDragCursor; }
  void SetDragCursor(TCursor v) { fDragCursor = v; }
  // With dkDock, BeginDrag drags the control to dock it: the dock site under
  // the mouse (DockSite, GetSiteInfo, DockOver) shows its dock rectangle in
  // an overlay, a drop docks it there (ManualDock), a drop elsewhere floats
  // it; OnStartDock and OnEndDock frame the drag.
  TDragKind DragKind() const { return fDragKind; }
  void SetDragKind(TDragKind v) { fDragKind = v; }
  const TStartDockEvent& OnStartDock() const { return fOnStartDock; }
  void SetOnStartDock(TStartDockEvent Value) { fOnStartDock = std::move(Value); }
  const TEndDragEvent& OnEndDock() const { return fOnEndDock; }
  void SetOnEndDock(TEndDragEvent Value) { fOnEndDock = std::move(Value); }
  // Threshold < 0: the system's drag distance.
  void BeginDrag(bool Immediate, int Threshold = -1);
  void EndDrag(bool Drop);
  bool Dragging() const;

  // Docking (ControlsDock.cpp). A control docked into a dock site has it as
  // its HostDockSite; its caption and visibility changes reach the site.
  TWinControl* HostDockSite() const { return fHostDockSite; }
  // Docks into NewDockSite through its DockDrop; nullptr floats: a form as
  // itself, another control in a tool window of its own. False, with nothing
  // moved, when NewDockSite is no dock site or lies in this control, or the
  // host refuses to let it go (OnUnDock).
  bool ManualDock(TWinControl* NewDockSite, TControl* DropControl = nullptr, TAlign ControlSide = alNone);
  // Floats with the floating window's outer bounds at a screen rectangle.
  bool ManualFloat(const TRect& ScreenRect);
  // A form without a parent, or a control in a floating tool window of its own.
  bool Floating() const;

  // Messages
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  // The message entry: WindowProc points to WndProc unless a subclasser replaced it.
  TWndMethod WindowProc;
  virtual void WndProc(TMessage& Message);
  // Routes to the handler of the message's number; unhandled numbers reach DefaultHandler.
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // Painting
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();
  bool MouseCapture();
  void SetMouseCapture(bool v);
  bool IsWindowed() const { return fWindowed; }
  // The images a drag of this control shows (none by default).
  virtual TDragImageList* GetDragImages() { return nullptr; }

  // The action the control follows (not owned; cleared when it goes): the
  // control takes its settings at once and on every change, and a click runs it.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);

  const TNotifyEvent& OnClick() const { return fOnClick; }
  void SetOnClick(TNotifyEvent Value) { fOnClick = std::move(Value); }
  const TNotifyEvent& OnDblClick() const { return fOnDblClick; }
  void SetOnDblClick(TNotifyEvent Value) { fOnDblClick = std::move(Value); }
  const TMouseEvent& OnMouseDown() const { return fOnMouseDown; }
  void SetOnMouseDown(TMouseEvent Value) { fOnMouseDown = std::move(Value); }
  const TMouseMoveEvent& OnMouseMove() const { return fOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent Value) { fOnMouseMove = std::move(Value); }
  const TMouseEvent& OnMouseUp() const { return fOnMouseUp; }
  void SetOnMouseUp(TMouseEvent Value) { fOnMouseUp = std::move(Value); }
  const TMouseWheelEvent& OnMouseWheel() const { return fOnMouseWheel; }
  void SetOnMouseWheel(TMouseWheelEvent Value) { fOnMouseWheel = std::move(Value); }
  const TMouseWheelUpDownEvent& OnMouseWheelDown() const { return fOnMouseWheelDown; }
  void SetOnMouseWheelDown(TMouseWheelUpDownEvent Value) { fOnMouseWheelDown = std::move(Value); }
  const TMouseWheelUpDownEvent& OnMouseWheelUp() const { return fOnMouseWheelUp; }
  void SetOnMouseWheelUp(TMouseWheelUpDownEvent Value) { fOnMouseWheelUp = std::move(Value); }
  const TNotifyEvent& OnResize() const { return fOnResize; }
  void SetOnResize(TNotifyEvent Value) { fOnResize = std::move(Value); }
  const TDragOverEvent& OnDragOver() const { return fOnDragOver; }
  void SetOnDragOver(TDragOverEvent Value) { fOnDragOver = std::move(Value); }
  const TDragDropEvent& OnDragDrop() const { return fOnDragDrop; }
  void SetOnDragDrop(TDragDropEvent Value) { fOnDragDrop = std::move(Value); }
  const TStartDragEvent& OnStartDrag() const { return fOnStartDrag; }
  void SetOnStartDrag(TStartDragEvent Value) { fOnStartDrag = std::move(Value); }
  const TEndDragEvent& OnEndDrag() const { return fOnEndDrag; }
  void SetOnEndDrag(TEndDragEvent Value) { fOnEndDrag = std::move(Value); }
  const TContextPopupEvent& OnContextPopup() const { return fOnContextPopup; }
  void SetOnContextPopup(TContextPopupEvent Value) { fOnContextPopup = std::move(Value); }
  // The palette the control draws with; nil, as everything is true colour.
  virtual HPALETTE GetPalette() { return nullptr; }

 protected:
  // OnClick, unless an action follows: then the action runs (OnClick still
  // fires when it is not the action's OnExecute).
  virtual void Click();
  virtual void DblClick();
  // The action (Sender) changed or was set; with CheckDefaults (an action
  // set while it loads) only values still at their defaults take the
  // action's. The base takes a TCustomAction's caption, enabled state, hint,
  // visibility and OnExecute.
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  virtual TControlActionLinkClass GetActionLinkClass() const { return TControlActionLink::StaticClass(); }
  TControlActionLink* ActionLink() const { return fActionLink.get(); }
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  virtual void Resize();
  virtual void Changed();
  // Position and size by the scaling flags, the font (unless it is the
  // parent's) by sfFont; the flags are cleared afterwards.
  virtual void ChangeScale(Integer M, Integer D);
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void DoDragDrop(TObject* Source, int X, int Y);
  virtual void DoStartDrag(TDragObject*& DragObject);
  virtual void DoEndDrag(TObject* Target, int X, int Y);
  virtual TDragObject* CreateDragObject();
  virtual void VisibleChanging() {}
  virtual void FontChanged();
  virtual void RequestAlign();
  // The font, colour and show-hint values parents pass down.
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  virtual bool CanResize(Integer& NewWidth, Integer& NewHeight);
  virtual void UpdateBoundsRect(const TRect& R);
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  void SendCancelMode();
  void Notification(TComponent* AComponent, TOperation Operation) override;

  bool fWindowed = false;

 private:
  TNotifyEvent fOnClick;
  TNotifyEvent fOnDblClick;
  TMouseEvent fOnMouseDown;
  TMouseMoveEvent fOnMouseMove;
  TMouseEvent fOnMouseUp;
  TMouseWheelEvent fOnMouseWheel;
  TMouseWheelUpDownEvent fOnMouseWheelDown;
  TMouseWheelUpDownEvent fOnMouseWheelUp;
  TNotifyEvent fOnResize;
  TDragOverEvent fOnDragOver;
  TDragDropEvent fOnDragDrop;
  TStartDragEvent fOnStartDrag;
  TEndDragEvent fOnEndDrag;
  TContextPopupEvent fOnContextPopup;
  void MakeOwnWindowForClientSize();
  friend class TWinControl;
  friend class TCustomForm;
  friend class TDragManager;
  friend class TBaseDragControlObject;
  void HandleMouseButton(TMessage& Message, TMouseButton Button, int Kind);
  void HandleWheel(TMessage& Message);
  void HandleDrag(TMessage& Message);
  void FontChangedEvent(TObject* Sender);
  void RecordAnchorDistances();
  void DoActionChange(TObject* Sender);
  std::unique_ptr<TControlActionLink> fActionLink;

  TWinControl* fParent = nullptr;
  Integer fLeft = 0, fTop = 0, fWidth = 0, fHeight = 0;
  TAlign fAlign = alNone;
  TAnchors fAnchors = akLeftTop;
  Integer fAnchorRight = 0, fAnchorBottom = 0;  // distances to the parent's client edges
  bool fAnchorsKnown = false;
  bool fVisible = true;
  bool fEnabled = true;
  TColor fColor = clWindow;
  bool fParentColor = false;
  std::unique_ptr<TFont> fFont;
  std::unique_ptr<TSizeConstraints> fConstraints;
  bool fParentFont = true;
  TCursor fCursor = crDefault;
  String fHint;
  bool fShowHint = false;
  bool fParentShowHint = true;
  TBiDiMode fBiDiMode = bdLeftToRight;
  bool fParentBiDiMode = true;
  TPopupMenu* fPopupMenu = nullptr;
  String fText;
  TControlStyle fControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState fControlState;
  TScalingFlags fScalingFlags;
  TDragMode fDragMode = dmManual;
  TCursor fDragCursor = crDrag;
  TDragKind fDragKind = dkDrag;
  TStartDockEvent fOnStartDock;
  TEndDragEvent fOnEndDock;
  friend class TDockDrag;
  void DockNotify(UINT Msg);
  TWinControl* fHostDockSite = nullptr;
  TWinControl* fFloatHost = nullptr;  // the tool window floating a control that is no form
  int fWheelAccumulator = 0;
  bool fUpdatingFont = false;
};

// ---------------------------------------------------------------------------
// TWinControl
// ---------------------------------------------------------------------------

// What CreateParams fills in before a window is made.
struct TCreateParams {
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  Integer X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  UINT WindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  String WinClassName;
};

class TWinControl : public TControl {
  DECLARE_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // A control parented by a window that is not one of our controls (a popup's owner, say).
  static TWinControl* CreateParented(TComponent* AOwner, HWND ParentWindow);
  HWND ParentWindow() const { return fParentWindow; }
  void SetParentWindow(HWND v);

  HWND Handle();
  bool HandleAllocated() const { return fHandle != nullptr; }
  void HandleNeeded();
  void RecreateWnd();

  int ControlCount() const { return static_cast<int>(fControls.size()); }
  TControl* Controls(int Index) const { return fControls.at(static_cast<size_t>(Index)); }
  bool ContainsControl(const TControl* Control) const;
  // The child at a client point: windowed ones only when AllowWindowed, disabled ones only when AllowDisabled.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWindowed = false);
  TControl* FindChildControl(const String& ControlName) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  void Broadcast(TMessage& Message);
  void NotifyControls(UINT Msg);

  bool TabStop() const { return fTabStop; }
  void SetTabStop(bool v);
  // The input method the window asks for: imDisable turns it off for the
  // window (no composed text reaches it); the other modes and the name are kept.
  TImeMode ImeMode() const { return fImeMode; }
  void SetImeMode(TImeMode v);
  const TImeName& ImeName() const { return fImeName; }
  void SetImeName(const TImeName& v) { fImeName = v; }
  int TabOrder() const;
  void SetTabOrder(int v);
  // The windowed children in tab order, each followed by its own (a host may put its inner control instead).
  virtual void GetTabOrderList(std::vector<TWinControl*>& List);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  // Makes the first control in tab order (a tab stop if there is one) the form's active control.
  void SelectFirst();
  // The window has the keyboard focus (a host also answers for its inner control).
  virtual bool Focused();
  virtual bool CanFocus();
  virtual void SetFocus();
  // Docking (ControlsDock.cpp): a dock site takes controls dragged or docked onto it.
  bool DockSite() const { return fDockSite; }
  void SetDockSite(bool v) { fDockSite = v; }
  int DockClientCount() const { return int(fDockClients.size()); }
  TControl* DockClients(int Index) const { return fDockClients.at(size_t(Index)); }
  // Whether Client may dock here with the mouse at a screen point, and the
  // screen rectangle in which the site takes it (the window grown by 10).
  virtual void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock);
  // A dock drag over the site, X and Y in client coordinates: fills the
  // source's DockRect (screen; the base: the client area) and Accept.
  virtual void DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept);
  // Takes the source's control (the base: as a child in its dock rectangle), then OnDockDrop.
  virtual void DockDrop(TDragDockObject* Source, int X, int Y);
  // Whether Client may leave for NewTarget (nullptr: floating): OnUnDock.
  virtual bool DoUnDock(TWinControl* NewTarget, TControl* Client);
  // Client has left the site.
  virtual void DoRemoveDockClient(TControl* Client) { (void)Client; }
  // A docked client's CM_TEXTCHANGED or CM_VISIBLECHANGED.
  virtual void DockNotification(TControl* Client, UINT Msg) { (void)Client, (void)Msg; }
  const TGetSiteInfoEvent& OnGetSiteInfo() const { return fOnGetSiteInfo; }
  void SetOnGetSiteInfo(TGetSiteInfoEvent Value) { fOnGetSiteInfo = std::move(Value); }
  const TDockOverEvent& OnDockOver() const { return fOnDockOver; }
  void SetOnDockOver(TDockOverEvent Value) { fOnDockOver = std::move(Value); }
  const TDockDropEvent& OnDockDrop() const { return fOnDockDrop; }
  void SetOnDockDrop(TDockDropEvent Value) { fOnDockDrop = std::move(Value); }
  const TUnDockEvent& OnUnDock() const { return fOnUnDock; }
  void SetOnUnDock(TUnDockEvent Value) { fOnUnDock = std::move(Value); }

  // Show() of a child asks its parent first: the base shows itself through its
  // own parents; a container that shows one child at a time brings AControl
  // forward. False when something refused it: then AControl stays hidden.
  virtual bool ShowControl(TControl* AControl);
  bool Showing() const { return fShowing; }
  bool ShowingOnScreen() override { return fShowing; }

  TBrush* Brush() const { return fBrush.get(); }
  Integer BorderWidth() const { return fBorderWidth; }
  void SetBorderWidth(Integer v);
  bool DoubleBuffered() const { return fDoubleBuffered; }
  void SetDoubleBuffered(bool v) { fDoubleBuffered = v; }

  TRect ClientRect() override;
  TPoint ClientOrigin() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetText(const String& v) override;
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void DisableAlign();
  void EnableAlign();
  void Realign();
  // Mirrors the children left to right inside the client area (a child
  // aligned left goes right and the other way round); with AllLevels the
  // windowed children mirror their own children too.
  virtual void FlipChildren(bool AllLevels);
  // ChangeScale of every child (the form scaling to a font uses it).
  void ScaleControls(Integer M, Integer D);
  void ScrollBy(int DeltaX, int DeltaY);
  // Paints the control's window into a foreign DC at X, Y.
  void PaintTo(HDC DC, int X, int Y);

  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  const TNotifyEvent& OnEnter() const { return fOnEnter; }
  void SetOnEnter(TNotifyEvent Value) { fOnEnter = std::move(Value); }
  const TNotifyEvent& OnExit() const { return fOnExit; }
  void SetOnExit(TNotifyEvent Value) { fOnExit = std::move(Value); }
  const TKeyEvent& OnKeyDown() const { return fOnKeyDown; }
  void SetOnKeyDown(TKeyEvent Value) { fOnKeyDown = std::move(Value); }
  const TKeyPressEvent& OnKeyPress() const { return fOnKeyPress; }
  void SetOnKeyPress(TKeyPressEvent Value) { fOnKeyPress = std::move(Value); }
  const TKeyEvent& OnKeyUp() const { return fOnKeyUp; }
  void SetOnKeyUp(TKeyEvent Value) { fOnKeyUp = std::move(Value); }

 protected:
  TControlActionLinkClass GetActionLinkClass() const override { return TWinControlActionLink::StaticClass(); }
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  virtual void CreateHandle();
  virtual void DestroyHandle();
  // Called once the window exists (children still to come).
  virtual void CreateHandleDone() {}
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect);
  // The children first, then the control itself, with the alignment held.
  void ChangeScale(Integer M, Integer D) override;
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(WideChar& Key);
  // True when the key was consumed (form preview, a handler setting it to 0).
  virtual bool DoKeyDown(TMessage& Message);
  virtual bool DoKeyUp(TMessage& Message);
  virtual bool DoKeyPress(TMessage& Message);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void PaintWindow(HDC DC);
  void PaintHandler(TMessage& Message);
  void PaintControls(HDC DC, TControl* First);
  void UpdateShowing();
  void UpdateControlState();
  void AlignControl(TControl* AControl);
  bool AlignDisabled() const { return fAlignLevel > 0; }
  // Whether the control can be a top-level window of its own (forms; controls with a parent window).
  virtual bool IsTopLevelHost() const { return fParentWindow != nullptr; }
  // The original window procedure of the window: DefWindowProc unless a subclass installed its own.
  WNDPROC fDefWndProc;

 private:
  TNotifyEvent fOnEnter;
  TNotifyEvent fOnExit;
  TKeyEvent fOnKeyDown;
  TKeyPressEvent fOnKeyPress;
  TKeyEvent fOnKeyUp;
  friend class TControl;
  friend class TCustomForm;
  void MainWndProc(TMessage& Message);
  bool IsControlMouseMsg(TMessage& Message);
  void HandleCNKey(TMessage& Message);
  void HandleCNChar(TMessage& Message);
  bool ReflectToChild(HWND Child, TMessage& Message);
  void DestroyChildHandles();

  HWND fHandle = nullptr;
  HWND fParentWindow = nullptr;
  std::vector<TControl*> fControls;     // all children, z-order bottom first
  std::vector<TWinControl*> fTabList;   // windowed children in tab order
  bool fTabStop = false;
  TImeMode fImeMode = imDontCare;
  TImeName fImeName;
  bool fShowing = false;
  std::unique_ptr<TBrush> fBrush;
  Integer fBorderWidth = 0;
  bool fDoubleBuffered = false;
  int fAlignLevel = 0;
  bool fAligning = false;
  friend class TDockDrag;
  bool fDockSite = false;
  std::vector<TControl*> fDockClients;
  TGetSiteInfoEvent fOnGetSiteInfo;
  TDockOverEvent fOnDockOver;
  TDockDropEvent fOnDockDrop;
  TUnDockEvent fOnUnDock;
};

// ---------------------------------------------------------------------------
// Self-painted controls
// ---------------------------------------------------------------------------

// A canvas on a control: the DC is the control's own (or its parent's for a
// graphic control, moved and clipped to the control) while painting, or made
// on demand outside painting.
class TControlCanvas : public TCanvas {
  DECLARE_CLASS(TControlCanvas, TCanvas)
 public:
  TControlCanvas() = default;
  ~TControlCanvas() override;
  TControl* Control() const { return fControl; }
  void SetControl(TControl* v);
  void FreeHandle();
  void UpdateTextFlags() {}
  // The window whose device context the canvas holds (none without one).
  HWND WindowHandle() const { return fWindowHandle; }

 protected:
  void CreateHandle() override;

 private:
  TControl* fControl = nullptr;
  HDC fDeviceContext = nullptr;
  HWND fWindowHandle = nullptr;
};

// One paint through a canvas: locked and bound to the paint's device context
// for the scope, unbound and unlocked again however the paint ends.
class TCanvasPaintScope {
 public:
  TCanvasPaintScope(TCanvas& Canvas, HDC DC) : fCanvas(Canvas) {
    fCanvas.Lock();
    fCanvas.SetHandle(DC);
  }
  ~TCanvasPaintScope() {
    fCanvas.SetHandle(nullptr);
    fCanvas.Unlock();
  }
  TCanvasPaintScope(const TCanvasPaintScope&) = delete;
  TCanvasPaintScope& operator=(const TCanvasPaintScope&) = delete;

 private:
  TCanvas& fCanvas;
};

class TCustomControl : public TWinControl {
  DECLARE_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  // Made on first use: most controls of a form are not drawn before it shows.
  TCanvas* Canvas() const;
  void Dispatch(TMessage& Message) override;

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;

 private:
  mutable std::unique_ptr<TControlCanvas> fCanvas;
};

class TGraphicControl : public TControl {
  DECLARE_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  // Made on first use, as a custom control's.
  TCanvas* Canvas() const;
  void Dispatch(TMessage& Message) override;

 protected:
  virtual void Paint() {}

 private:
  mutable std::unique_ptr<TControlCanvas> fCanvas;
};

// ---------------------------------------------------------------------------
// Drag and drop
// ---------------------------------------------------------------------------

class TDragObject : public TObject {
  DECLARE_CLASS(TDragObject, TObject)
 public:
  TDragObject() = default;
  // The control under the mouse and the last screen position.
  TControl* DragTarget() const { return fDragTarget; }
  TPoint DragPos() const { return fDragPos; }
  bool Cancelling() const { return fCancelling; }
  bool Dropped() const { return fDropped; }
  virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
  // The image list dragged along, if any; the drag manager moves it with the
  // mouse and shows it over controls with csDisplayDragImage.
  virtual TDragImageList* GetDragImages() { return nullptr; }
  virtual void HideDragImage();
  virtual void ShowDragImage();
  // Freed by the drag manager when the drag ends.
  virtual bool AutoFree() const { return false; }

 protected:
  virtual void Finished(TObject* Target, int X, int Y, bool Accepted);

 private:
  friend class TDragManager;
  TControl* fDragTarget = nullptr;
  TPoint fDragPos;
  bool fCancelling = false;
  bool fDropped = false;
};

// A drag object that stands for a control (what BeginDrag makes when
// OnStartDrag supplies nothing).
class TBaseDragControlObject : public TDragObject {
  DECLARE_CLASS(TBaseDragControlObject, TDragObject)
 public:
  explicit TBaseDragControlObject(TControl* AControl) : fControl(AControl) {}
  TControl* Control() const { return fControl; }
  void SetControl(TControl* v) { fControl = v; }

 protected:
  void Finished(TObject* Target, int X, int Y, bool Accepted) override;

 private:
  TControl* fControl;
};

class TDragControlObject : public TBaseDragControlObject {
  DECLARE_CLASS(TDragControlObject, TBaseDragControlObject)
 public:
  using TBaseDragControlObject::TBaseDragControlObject;
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
  TDragImageList* GetDragImages() override;
};

// What a dock drag or ManualDock carries: the control, the rectangle it
// would take (screen coordinates), the dock site it goes to (nullptr while it
// would float) and where on the site it was dropped.
class TDragDockObject : public TBaseDragControlObject {
  DECLARE_CLASS(TDragDockObject, TBaseDragControlObject)
 public:
  using TBaseDragControlObject::TBaseDragControlObject;
  TRect DockRect() const { return fDockRect; }
  void SetDockRect(const TRect& v) { fDockRect = v; }
  TWinControl* DockSiteTarget() const { return fSite; }
  TControl* DropOnControl() const { return fDropOnControl; }
  TAlign DropAlign() const { return fDropAlign; }
  bool Floating() const { return fSite == nullptr; }

 private:
  friend class TDockDrag;
  friend class TControl;
  TRect fDockRect;
  TWinControl* fSite = nullptr;
  TControl* fDropOnControl = nullptr;
  TAlign fDropAlign = alNone;
};

// The drag manager's state, for the controls that show it.
TDragObject* CurrentDragObject();
TControl* CurrentDragTarget();
// The cursor id the drag manager shows now (crNone when no drag runs).
TCursor CurrentDragCursor();
void CancelDrag();
// The control (windowed or graphic) under a screen point.
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);
TWinControl* FindControl(HWND Handle);
TControl* FindVCLWindow(TPoint Pos);

// ---------------------------------------------------------------------------
// The mouse
// ---------------------------------------------------------------------------

class TMouse : public TObject {
  DECLARE_CLASS(TMouse, TObject)
 public:
  TMouse() = default;
  TControl* Capture() const;
  void SetCapture(TControl* c);
  TPoint CursorPos() const;
  void SetCursorPos(TPoint p);
  bool MousePresent() const { return true; }
  bool WheelPresent() const { return true; }
  int WheelScrollLines() const { return fWheelScrollLines; }
  void SetWheelScrollLines(int v) { fWheelScrollLines = v; }
  int DragThreshold() const { return fDragThreshold; }
  void SetDragThreshold(int v) { fDragThreshold = v; }
  bool DragImmediate() const { return fDragImmediate; }
  void SetDragImmediate(bool v) { fDragImmediate = v; }

 private:
  int fWheelScrollLines = 3;
  int fDragThreshold = 5;
  bool fDragImmediate = true;
};

extern TMouse* Mouse;

// Releases the DCs that control canvases took outside painting (the application does it when idle).
void FreeDeviceContexts();
// Releases the device contexts canvases hold of the window (before it is destroyed).
void FreeDeviceContextsOf(HWND Wnd);

// Text measured in a font as a DC holding it measures, for controls that size
// or lay out themselves whether or not they have a window: the rectangle
// DrawText answers with DT_CALCRECT added to Format, and GetTextExtentPoint32's
// extent.
TRect CalcTextRect(const TFont* Font, const String& Text, TRect Rect, UINT Format);
TSize FontTextExtent(const TFont* Font, const String& Text);

// The graphic control holding the mouse capture inside its parent's window.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

// Installed by the menu unit: shows a popup menu component at a screen point,
// and offers a key message to the menus of a control's form (true = a shortcut ran).
extern void (*PopupMenuHandler)(TPopupMenu* Menu, TControl* Control, TPoint ScreenPos);
extern bool (*MenuShortCutHandler)(TWinControl* Control, TMessage& Message);
// Installed by the menu unit: the system keys no control handled (WM_SYSKEYDOWN,
// WM_SYSKEYUP, WM_SYSCHAR) reach the menu bar of the control's form (true = taken).
extern bool (*MenuKeyHandler)(TWinControl* Control, TMessage& Message);
// True when the text has the key as its "&" accelerator (case-insensitive).
bool IsAccel(Word VK, const String& Str);
// Shift+F10 or the menu key: the keys that ask for a context menu.
bool IsContextMenuKey(Word VK);
// Removes "&" prefixes ("&&" stays one "&").
String StripHotkey(const String& Text);
// The part of a hint shown in a hint window: the text up to the first "|"
// (the rest is the long hint a status line may show); all of it without one.
String GetShortHint(const String& Hint);
