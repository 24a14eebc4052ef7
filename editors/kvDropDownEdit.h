// The drop-down edit unit: the popup window every drop-down editor shows its
// content in (frame, client edge, shadow, the system panel with its size grip
// and close button, sizing to the content and by the user, the anchored
// corner next to the editor), and the mask edit with a drop-down button that
// owns that window's life: when and how it opens, how it is placed, which
// reason closes it and what becomes of the value on each road, the popup size
// remembered per host, and the events around it.
#pragma once

#include <memory>

#include "editors/kvMaskEdit.h"

class TkvCustomDropDownEdit;
class TkvCustomDropDownEditProperties;

// The corner of a popup that carries the size grip: diagonally away from the
// corner anchored to the editor. Left corners are 0 and 2, top corners 0 and 1.
enum TkvPopupGripCorner : Byte { pgcTopLeft, pgcTopRight, pgcBottomLeft, pgcBottomRight };

// Why a drop-down closed (OnPopupClosed's AReason).
enum TkvPopupCloseReason : Byte { pcrUnknown, pcrTab, pcrClose, pcrCancel, pcrEnter };

// ---------------------------------------------------------------------------
// Drop-down popup window
// ---------------------------------------------------------------------------

// The layout and paint state of a drop-down popup; Bounds is the whole window.
class TkvCustomEditPopupWindowViewInfo : public TkvContainerViewInfo {
  DECLARE_CLASS(TkvCustomEditPopupWindowViewInfo, TkvContainerViewInfo)
 public:
  TkvCustomEditPopupWindowViewInfo() = default;

  TkvEditPopupBorderStyle PopupBorderStyle = TkvEditPopupBorderStyle::epbsSingle;
  bool ClientEdge = false;
  bool CloseButton = false;
  TRect CloseButtonRect;  // empty without close button
  TkvLookAndFeelKind LookAndFeelKind = lfStandard;
  // 0 unless the close button is drawn by the theme; then 1 normal, 2 hot, 3 pushed.
  int CloseButtonThemeState = 0;
  // 1 normal, 2 hot, 3 pressed (the painters' button states).
  Byte CloseButtonState = 1;
  Integer MinSysPanelHeight = 0;
  // A named painter draws the close button and the size grip (none by default).
  TkvLookAndFeelPainterClass ExtendedPainter = nullptr;
  bool Sizeable = false;
  TkvPopupGripCorner SizeGripCorner = pgcBottomRight;
  TRect SizeGripPaintRect;
  TRect SizeGripRect;
  // Inside the frame (and, while the panel shows, outside the client edge).
  TRect FrameInnerRect;
  Integer SizingZoneWidth = 0;
  Integer SysPanelHeight = 0;
  bool SysPanelVisible = false;

  // Paints the whole window: shadow, frame, separator, client edge, panel, content background.
  void DrawContent(TkvCanvas* ACanvas) override;
  // Lays the window out for Bounds.
  virtual void Calculate();
  // Draws the frame in R and shrinks R by its width.
  virtual void DrawFrame(TkvCanvas* ACanvas, TRect& R);
  // Per side, the distance from the window edge to ClientRect.
  virtual void CalculateClientExtent(TRect& AExtent);
  virtual void GetClientExtent(TRect& AExtent);
  virtual Integer GetSysPanelHeight();
  // The sizing hit test at (X, Y) in window coordinates; sets the unit's two
  // sizing directions (PopupSizingState).
  virtual bool GetSizingDirection(Integer X, Integer Y);

  // The frame width of the style (1 with NativeStyle).
  Integer FrameWidth() const;
  // The client edge width of the style while ClientEdge is set, else 0.
  Integer ClientEdgeWidth() const;
  // The larger of the horizontal scroll bar height and the caption button
  // height, the themed close button and size box included for a native panel.
  Integer MinimalSysPanelHeight();
  // The panel's height plus the separator line where the style draws one.
  Integer SysPanelBandHeight();
  // The sizes the panel's grip and close button take (the close button 0 x 0 without CloseButton).
  TSize SizeGripSize();
  TSize CloseButtonSize();
  static bool IsLeftCorner(TkvPopupGripCorner ACorner) { return ACorner == pgcTopLeft || ACorner == pgcBottomLeft; }
  static bool IsTopCorner(TkvPopupGripCorner ACorner) { return ACorner == pgcTopLeft || ACorner == pgcTopRight; }

 protected:
  virtual void DrawCloseButton(TkvCanvas* ACanvas);
  virtual void DrawSizeGrip(TkvCanvas* ACanvas);
};

// The popup edit's frame: its 3-D frame looks the same with or without client edge.
class TkvPopupEditPopupWindowViewInfo : public TkvCustomEditPopupWindowViewInfo {
  DECLARE_CLASS(TkvPopupEditPopupWindowViewInfo, TkvCustomEditPopupWindowViewInfo)
 public:
  TkvPopupEditPopupWindowViewInfo() = default;
  void DrawFrame(TkvCanvas* ACanvas, TRect& R) override;
};

// The interactive resizing of the one popup resized at a time.
struct TkvPopupSizingState {
  bool Sizing = false;
  bool CursorChanged = false;
  // -1, 0 or +1 each.
  int HorzDirection = 0;
  int VertDirection = 0;
  Integer GrabX = 0, GrabY = 0;
  // Screen rectangles: drawn last, and the last one drawn that was not empty.
  TRect TrackingRect;
  TRect LastTrackingRect;
};
const TkvPopupSizingState& PopupSizingState();
// The sizing cursor of a pair of directions.
TCursor PopupSizingCursor(int AHorzDirection, int AVertDirection);

// The popup window of one drop-down edit (its owner control).
class TkvCustomEditPopupWindow : public TkvCustomPopupWindow {
  DECLARE_CLASS(TkvCustomEditPopupWindow, TkvCustomPopupWindow)
 public:
  explicit TkvCustomEditPopupWindow(TControl* AOwnerControl);
  ~TkvCustomEditPopupWindow() override;

  // The owning edit (nil when the owner is not a drop-down edit).
  TkvCustomDropDownEdit* Edit() const;
  TkvCustomEditPopupWindowViewInfo* EditViewInfo() const {
    return static_cast<TkvCustomEditPopupWindowViewInfo*>(ViewInfo());
  }

  bool PopupAutoSize() const { return fPopupAutoSize; }
  void SetPopupAutoSize(bool Value) { fPopupAutoSize = Value; }
  TkvEditPopupBorderStyle PopupBorderStyle() const { return fPopupBorderStyle; }
  void SetPopupBorderStyle(TkvEditPopupBorderStyle Value);
  bool ClientEdge() const { return fClientEdge; }
  void SetClientEdge(bool Value);
  bool CloseButton() const { return fCloseButton; }
  void SetCloseButton(bool Value);
  Integer MinHeight() const { return fMinHeight; }
  void SetMinHeight(Integer Value) { fMinHeight = Value; }
  Integer MinWidth() const { return fMinWidth; }
  void SetMinWidth(Integer Value) { fMinWidth = Value; }
  bool NativeStyle() const { return fNativeStyle; }
  void SetNativeStyle(bool Value);
  Integer PopupHeight() const { return fPopupHeight; }
  void SetPopupHeight(Integer Value) { fPopupHeight = Value; }
  Integer PopupWidth() const { return fPopupWidth; }
  void SetPopupWidth(Integer Value) { fPopupWidth = Value; }
  bool Shadow() const { return fShadow; }
  void SetShadow(bool Value);
  bool Sizeable() const { return fSizeable; }
  void SetSizeable(bool Value);
  bool SysPanelStyle() const { return fSysPanelStyle; }
  void SetSysPanelStyle(bool Value);
  // Kept in the view info only.
  Integer MinSysPanelHeight() const { return EditViewInfo()->MinSysPanelHeight; }
  void SetMinSysPanelHeight(Integer Value) { EditViewInfo()->MinSysPanelHeight = Value; }
  // The control the popup gives the focus to when it shows.
  void SetFocusTarget(TWinControl* AControl) { fFocusTarget = AControl; }
  TWinControl* FocusTarget() const { return fFocusTarget; }

  // Lays the view info out for the window's size and takes the look from the edit.
  virtual void CalculateClientArea();
  // Sends the character on to the focused window (incremental search, typing in a hosted control).
  virtual void ForwardChar(WideChar Ch);
  virtual void GetMinSize(TSize& ASize);

  // Repaints a part of the window, background erased.
  void InvalidateRect(const TRect& R);
  // Takes the owner bounds again, lays out, tells the edit the content rectangle and repaints.
  void Realign();
  // The tracking rectangle of an interactive resize, on the screen (empty: erase only).
  void DrawTrackingRect(const TRect& R);
  // The window region of the frame and the shadow (none for a native frame).
  void UpdateWindowRegion();
  // The window goes with its owner's (it is made again when next needed).
  void DestroyPopupHandle() {
    if (HandleAllocated()) DestroyHandle();
  }

  Integer ShowPopup(TWinControl* AFocusedControl) override;
  bool IsSizeable() override;
  void CalculatePosition(TPoint& P) override;
  void CalculateSize() override;
  void DoCloseUp() override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void WndProc(TMessage& Message) override;

 protected:
  // The view info is of a descendant's class (C++ reaches no descendant's
  // GetViewInfoClass from the constructor, so the descendant hands it over).
  TkvCustomEditPopupWindow(TControl* AOwnerControl, std::unique_ptr<TkvCustomEditPopupWindowViewInfo> AViewInfo);
  TClass GetViewInfoClass() const override { return EditViewInfo()->ClassType(); }
  // The owner bounds from the edit.
  void TakeOwnerBounds();
  void DoClosed() override;
  void DoClosing() override;
  void AdjustClientRect(TRect& Rect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void PopupMouseLeave(TControl* AControl) override;
  void Resize() override;

 private:
  void SetCloseButtonState(Byte AState);
  void UpdateCloseButtonState(TShiftState AShift, Integer X, Integer Y);
  void ResizeTo(Integer X, Integer Y);
  void EndSizing(Integer X, Integer Y);

  bool fPopupAutoSize = true;
  TkvEditPopupBorderStyle fPopupBorderStyle = TkvEditPopupBorderStyle::epbsSingle;
  bool fClientEdge = false;
  bool fCloseButton = false;
  Integer fMinHeight = 0;
  Integer fMinWidth = 0;
  bool fNativeStyle = false;
  Integer fPopupHeight = 0;
  Integer fPopupWidth = 0;
  bool fShadow = false;
  bool fSizeable = false;
  bool fSysPanelStyle = false;
  TWinControl* fFocusTarget = nullptr;
};

// The combo box's popup: sized by whole list rows, the user's size kept.
class TkvComboBoxPopupWindow : public TkvCustomEditPopupWindow {
  DECLARE_CLASS(TkvComboBoxPopupWindow, TkvCustomEditPopupWindow)
 public:
  explicit TkvComboBoxPopupWindow(TControl* AOwnerControl) : TkvCustomEditPopupWindow(AOwnerControl) {}
  void CalculateSize() override;
};

// The popup of the popup edit, the blob, calculator and date editors.
class TkvPopupEditPopupWindow : public TkvCustomEditPopupWindow {
  DECLARE_CLASS(TkvPopupEditPopupWindow, TkvCustomEditPopupWindow)
 public:
  explicit TkvPopupEditPopupWindow(TControl* AOwnerControl);

 protected:
  TkvPopupEditPopupWindow(TControl* AOwnerControl, std::unique_ptr<TkvCustomEditPopupWindowViewInfo> AViewInfo)
      : TkvCustomEditPopupWindow(AOwnerControl, std::move(AViewInfo)) {}
};

// ---------------------------------------------------------------------------
// Drop-down edit properties, view data and host data
// ---------------------------------------------------------------------------

using TkvPopupWindowClass = const TkvCustomPopupWindowMeta*;

// The settings the drop-down editors share (stand-alone, grid cells, repository items).
class TkvCustomDropDownEditProperties : public TkvCustomMaskEditProperties {
  DECLARE_CLASS(TkvCustomDropDownEditProperties, TkvCustomMaskEditProperties)
 public:
  // The buttons become one drop-down button.
  explicit TkvCustomDropDownEditProperties(TPersistent* AOwner);
  ~TkvCustomDropDownEditProperties() override;
  void Assign(const TPersistent* Source) override;

  // The index of the drop-down button: 0.
  virtual Integer GetDropDownButtonIndex() const { return 0; }
  // A left click in the text area opens the popup.
  virtual bool IsDropDownOnClick() { return false; }
  // The popup sets the edit value itself while open (the immediate post waits for the close).
  virtual bool IsEditValueSetByPopup() { return false; }
  virtual TkvPopupWindowClass GetPopupWindowClass() const;
  // The popup may be moved and shrunk into the monitor's work area.
  virtual bool IsPopupSizeable() { return true; }
  // The popup takes the input focus.
  virtual bool PopupWindowCapturesFocus() { return false; }

  TkvCustomEditViewDataClass GetViewDataClass() const override;
  TClass GetContainerClass() const override;
  void Changed() override;
  bool HasLookupPopup() override { return true; }

  // The values of the drop-down settings a form stream leaves out (the
  // defaults of the published class).
  struct TStreamDefaults {
    bool ImmediateDropDown = true;
    bool ImmediatePopup = false;
    bool PopupAutoSize = true;
    bool PopupSizeable = false;
    Integer PopupHeight = 0;
    Integer PopupMinHeight = 0;
    Integer PopupMinWidth = 0;
    Integer PopupWidth = 0;
  };
  virtual TStreamDefaults StreamDefaults() const { return {}; }
  // The drop-down settings the published class publishes, each unless at its default.
  void DefineProperties(TFiler* Filer) override;

  // The glyph of button GlyphButtonIndex (kind bkGlyph while not empty).
  TBitmap* ButtonGlyph() const { return fButtonGlyph.get(); }
  void SetButtonGlyph(const TBitmap* Value);
  Integer GlyphButtonIndex() const { return fGlyphButtonIndex; }
  void SetGlyphButtonIndex(Integer Value);
  bool ImmediateDropDown() const { return fImmediateDropDown; }
  void SetImmediateDropDown(bool Value) { fImmediateDropDown = Value; }
  bool ImmediatePopup() const { return fImmediatePopup; }
  void SetImmediatePopup(bool Value) { fImmediatePopup = Value; }
  bool InternalChanging() const { return fInternalChanging; }
  bool KeepArrowButtonPressedWhenDroppedDown() const { return fKeepArrowButtonPressedWhenDroppedDown; }
  void SetKeepArrowButtonPressedWhenDroppedDown(bool Value);
  // taLeftJustify, taRightJustify, taCenter: horizontal alignment left, right, centre.
  TAlignment PopupAlignment() const;
  void SetPopupAlignment(TAlignment Value);
  bool PopupAutoSize() const { return fPopupAutoSize; }
  void SetPopupAutoSize(bool Value) { fPopupAutoSize = Value; }
  bool PopupClientEdge() const { return fPopupClientEdge; }
  void SetPopupClientEdge(bool Value);
  // 0 horizontal, 1 vertical.
  Byte PopupDirection() const { return fPopupDirection; }
  void SetPopupDirection(Byte Value) { fPopupDirection = Value; }
  Integer PopupHeight() const { return fPopupHeight; }
  void SetPopupHeight(Integer Value);
  // 0 left, 1 centre, 2 right.
  Byte PopupHorzAlignment() const { return fPopupHorzAlignment; }
  void SetPopupHorzAlignment(Byte Value) { fPopupHorzAlignment = Value; }
  Integer PopupMinHeight() const { return fPopupMinHeight; }
  void SetPopupMinHeight(Integer Value);
  Integer PopupMinWidth() const { return fPopupMinWidth; }
  void SetPopupMinWidth(Integer Value);
  bool PopupSizeable() const { return fPopupSizeable; }
  void SetPopupSizeable(bool Value);
  bool PopupSysPanelStyle() const { return fPopupSysPanelStyle; }
  void SetPopupSysPanelStyle(bool Value);
  // 0 top, 1 centre, 2 bottom.
  Byte PopupVertAlignment() const { return fPopupVertAlignment; }
  void SetPopupVertAlignment(Byte Value) { fPopupVertAlignment = Value; }
  Integer PopupWidth() const { return fPopupWidth; }
  void SetPopupWidth(Integer Value);
  bool PostPopupValueOnTab() const { return fPostPopupValueOnTab; }
  void SetPostPopupValueOnTab(bool Value) { fPostPopupValueOnTab = Value; }

  const TCloseQueryEvent& OnCloseQuery() const { return fOnCloseQuery; }
  void SetOnCloseQuery(TCloseQueryEvent Value) { fOnCloseQuery = std::move(Value); }
  const TNotifyEvent& OnCloseUp() const { return fOnCloseUp; }
  void SetOnCloseUp(TNotifyEvent Value) { fOnCloseUp = std::move(Value); }
  const TNotifyEvent& OnInitPopup() const { return fOnInitPopup; }
  void SetOnInitPopup(TNotifyEvent Value) { fOnInitPopup = std::move(Value); }
  const TNotifyEvent& OnPopup() const { return fOnPopup; }
  void SetOnPopup(TNotifyEvent Value) { fOnPopup = std::move(Value); }


 protected:
  // A kind with assigned flags of its own names their class.
  TkvCustomDropDownEditProperties(TPersistent* AOwner, TkvCustomEditPropertiesValuesClass AValuesClass);
  // The glyph button's kind follows its glyph.
  void UpdateGlyphButtonKind();
  // A setting in a form stream, written when it is published and not at ADefault.
  void DefinePublished(TFiler* Filer, const char* AName, bool AValue, bool ADefault, std::function<void(bool)> ASet);
  void DefinePublished(TFiler* Filer, const char* AName, Integer AValue, Integer ADefault,
                       std::function<void(Integer)> ASet);

 private:
  void Construct();
  std::unique_ptr<TBitmap> fButtonGlyph;
  Integer fGlyphButtonIndex = 0;
  bool fImmediateDropDown = true;
  bool fImmediatePopup = false;
  bool fInternalChanging = false;
  bool fKeepArrowButtonPressedWhenDroppedDown = false;
  bool fPopupAutoSize = true;
  bool fPopupClientEdge = false;
  Byte fPopupDirection = 1;
  Integer fPopupHeight = 0;
  Byte fPopupHorzAlignment = 0;
  Integer fPopupMinHeight = 0;
  Integer fPopupMinWidth = 0;
  bool fPopupSizeable = false;
  bool fPopupSysPanelStyle = false;
  Byte fPopupVertAlignment = 2;
  Integer fPopupWidth = 0;
  bool fPostPopupValueOnTab = false;
  TCloseQueryEvent fOnCloseQuery;
  TNotifyEvent fOnCloseUp;
  TNotifyEvent fOnInitPopup;
  TNotifyEvent fOnPopup;
};

// The drop-down edit's layout: the popup's state from the edit, the
// drop-down button neither hot nor pressed again while the popup is open.
class TkvCustomDropDownEditViewData : public TkvCustomTextEditViewData {
  DECLARE_CLASS(TkvCustomDropDownEditViewData, TkvCustomTextEditViewData)
 public:
  using TkvCustomTextEditViewData::TkvCustomTextEditViewData;

  bool PopupOpen = false;
  bool HotWithPopup = false;

  TkvCustomDropDownEditProperties* DropDownProperties() const {
    return static_cast<TkvCustomDropDownEditProperties*>(Properties);
  }

  void Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TkvMouseButtonCode AButton,
                 TShiftState AShift, TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) override;
  bool CanHotTrackButtons(TkvCustomEditViewInfo* AViewInfo, Integer AIndex) override;
  bool IsButtonPressed(TkvCustomEditViewInfo* AViewInfo, Integer AIndex) override;
};

// What a drop-down editor keeps per host: the popup size the user chose there.
class TkvCustomDropDownEditData : public TkvCustomEditData {
  DECLARE_CLASS(TkvCustomDropDownEditData, TkvCustomEditData)
 public:
  explicit TkvCustomDropDownEditData(TkvCustomEdit* AEdit) : TkvCustomEditData(AEdit) {}
  bool HasStoredSize = false;
  Integer StoredPopupWidth = 0;
  Integer StoredPopupHeight = 0;
};

// The look and feel of the popup's controls, resolved from the edit: its
// kind from the edit's buttons (in place: from the edit's style), its native
// style from the edit's layout.
class TkvEditPopupControlLookAndFeel : public TkvLookAndFeel {
  DECLARE_CLASS(TkvEditPopupControlLookAndFeel, TkvLookAndFeel)
 public:
  explicit TkvEditPopupControlLookAndFeel(TkvCustomDropDownEdit* AEdit);
  TkvCustomDropDownEdit* Edit() const { return fEdit; }
  // Tells the listeners when the resolved kind (1) or native style (2) changed.
  void CheckChanges();

 protected:
  TkvLookAndFeelKind ResolveKind() const override;
  bool ResolveNativeStyle() const override;

 private:
  TkvCustomDropDownEdit* fEdit;
};

// ---------------------------------------------------------------------------
// Drop-down edit
// ---------------------------------------------------------------------------

// The inner edit of a drop-down editor: no hint shows over it while the popup is open.
class TkvCustomDropDownInnerEdit : public TkvCustomInnerTextEdit {
  DECLARE_CLASS(TkvCustomDropDownInnerEdit, TkvCustomInnerTextEdit)
 public:
  explicit TkvCustomDropDownInnerEdit(TComponent* AOwner) : TkvCustomInnerTextEdit(AOwner) {}
  // The owning drop-down editor, or nil.
  TkvCustomDropDownEdit* DropDownEdit() const;
  void WndProc(TMessage& Message) override;
};

// The mask edit with a drop-down button and a popup window; descendants supply the content.
class TkvCustomDropDownEdit : public TkvCustomMaskEdit {
  DECLARE_CLASS(TkvCustomDropDownEdit, TkvCustomMaskEdit)
 public:
  explicit TkvCustomDropDownEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TkvCustomDropDownEdit() override;

  TkvCustomDropDownEditProperties* ActiveDropDownProperties() const {
    return static_cast<TkvCustomDropDownEditProperties*>(ActiveProperties());
  }
  TkvCustomDropDownEditProperties* DropDownProperties() const {
    return static_cast<TkvCustomDropDownEditProperties*>(Properties());
  }
  TkvCustomEditPopupWindow* PopupWindow() const { return fPopupWindow.get(); }
  TkvEditPopupControlLookAndFeel* PopupLookAndFeel() const { return fPopupLookAndFeel.get(); }
  bool IsActivatingByMouse() const { return fIsActivatingByMouse; }
  bool HotWhilePopupOpen() const { return fHotWhilePopupOpen; }
  bool PopupInitialized() const { return fPopupInitialized; }
  bool IgnoreNextListMouseMove() const { return fIgnoreNextListMouseMove; }
  void SetIgnoreNextListMouseMove(bool Value) { fIgnoreNextListMouseMove = Value; }
  bool PopupUserSized() const { return fPopupUserSized; }
  void SetPopupUserSized(bool Value) { fPopupUserSized = Value; }
  bool PopupResizedWhileOpen() const { return fPopupResizedWhileOpen; }
  void SetPopupResizedWhileOpen(bool Value) { fPopupResizedWhileOpen = Value; }
  TkvPopupCloseReason CloseReason() const { return fCloseReason; }
  // The reason of a close the popup's content asks for.
  void SetCloseReasonOnly(TkvPopupCloseReason Value) { fCloseReason = Value; }

  bool DroppedDown() const { return HasPopupWindow(); }
  void SetDroppedDown(bool Value);
  // In the parent's client coordinates: the host's bounds in place, else the content rectangle.
  TRect GetPopupOwnerBounds();
  void UpdateHotWhilePopupOpen();
  // A show request still queued is withdrawn, and the popup counts as shown and closed.
  void DiscardPendingPopupShow();
  // A show request is queued for the popup window.
  bool IsPopupShowPending() const;

  // Whether the popup may open now.
  virtual bool CanOpenPopup() { return false; }
  // Closes an open popup for the reason.
  virtual void CloseDropDown(TkvPopupCloseReason AReason);
  virtual void CreatePopupWindow();
  // OnPopupClosed with the close reason, then OnCloseUp.
  virtual void DoCloseUp();
  // Ends an opening: the list's selection goes back to the current item.
  virtual void FinalizePopup();
  // Starts an opening: OnInitPopup, once.
  virtual void InitializePopupWindow();
  virtual void DoPopup();
  virtual void DropDown();
  virtual TWinControl* GetPopupFocusedControl();
  virtual void GetPopupContentSize(TSize& ASize) { ASize = TSize(0, 0); }
  virtual void PrepareLookupList();
  virtual void SetupPopupWindow();
  virtual void PopupContentBoundsChanged(const TRect& R);
  virtual void UpdatePopupWindowSettings();

  // The popup window's events.
  virtual void PopupClosed(TObject* Sender);
  void PopupCloseQuery(TObject* Sender, bool& CanClose);
  virtual void PopupShowed(TObject* Sender);
  void SyncLookupAfterPaste();

  bool Focused() override;
  bool HasPopupWindow() const override;
  bool CanDropDown(int AKind) override;
  void PasteFromClipboard() override;
  void Activate(TkvCustomEditData*& AEditData) override;
  void ActivateByKey(WideChar AKey, TkvCustomEditData*& AEditData) override;
  void ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TkvCustomEditData*& AEditData) override;
  bool Deactivate() override;
  void InitializeEditData(TkvCustomEditData* AData) override;
  TkvCustomEditData* CreateEditData() override;
  bool IsClickKey(Word AKey, TShiftState AShift) override;
  bool WantsTabKey() override;
  void DoButtonDown(Integer AButtonViewInfoIndex) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The popup window takes the editor's reading order, at its making and at every change.
  void WndProc(TMessage& Message) override;

 protected:
  TkvCustomDropDownEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass,
                        TComponentClass AInnerEditClass = TkvCustomDropDownInnerEdit::StaticClass());

  void CreateHandle() override;
  void DestroyWnd() override;
  void DoExit() override;
  void FocusChanged() override;
  void ContainerStyleChanged(TObject* Sender) override;
  TkvContainerStyleValues GetUnusedStyleValues() const override { return 0; }
  bool RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                        bool AIsMouseEvent) override;
  TkvCustomEditViewData* CreateViewData() override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(WideChar& Key) override;
  bool IsActivationKey(WideChar AKey) override;
  void BeforeTabExit(TShiftState AShift) override;
  void PropertiesChanged(TObject* Sender) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  void Construct();
  // Posts the character to the popup window for its focused control.
  void PostCharToPopup(WideChar AChar);

  bool fIsActivatingByMouse = false;
  bool fHotWhilePopupOpen = false;
  std::unique_ptr<TkvEditPopupControlLookAndFeel> fPopupLookAndFeel;
  bool fPopupInitialized = false;
  bool fIgnoreNextListMouseMove = false;
  bool fPopupUserSized = false;
  bool fPopupResizedWhileOpen = false;
  TkvPopupCloseReason fCloseReason = pcrUnknown;
  std::unique_ptr<TkvCustomEditPopupWindow> fPopupWindow;
};

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

// A filter value editor of a drop-down kind keeps its drop-down button.
class TkvFilterDropDownEditHelperMeta : public TkvFilterMaskEditHelperMeta {
 public:
  using TkvFilterMaskEditHelperMeta::TkvFilterMaskEditHelperMeta;
  bool KeepsEditButtons() const override { return true; }
};

class TkvFilterDropDownEditHelper : public TkvFilterMaskEditHelper {
  DECLARE_CLASS_META(TkvFilterDropDownEditHelper, TkvFilterMaskEditHelper, TkvFilterDropDownEditHelperMeta)
};

// ---------------------------------------------------------------------------
// Combo box
// ---------------------------------------------------------------------------

class TkvCustomComboBox;

// Free text with the list as help, text that must match an item, pure list.
enum TkvEditDropDownListStyle : Byte { lsEditFixedList, lsEditList, lsFixedList };

// Draws item AIndex (a grid cell's value: AControl nil).
using TkvEditDrawItemEvent = TEvent<void(TkvCustomComboBox* AControl, TkvCanvas* ACanvas, Integer AIndex,
                                         const TRect& ARect, TOwnerDrawState AState)>;
// Gives the height of item AIndex.
using TkvEditMeasureItemEvent =
    TEvent<void(TkvCustomComboBox* AControl, Integer AIndex, TkvCanvas* ACanvas, Integer& AHeight)>;

class TkvCustomComboBoxProperties : public TkvCustomDropDownEditProperties {
  DECLARE_CLASS(TkvCustomComboBoxProperties, TkvCustomDropDownEditProperties)
 public:
  explicit TkvCustomComboBoxProperties(TPersistent* AOwner) : TkvCustomDropDownEditProperties(AOwner) {}
  void Assign(const TPersistent* Source) override;

  TClass GetContainerClass() const override;
  TkvCustomEditViewDataClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  Integer GetLookupDropDownRows() override { return fDropDownRows; }
  Byte GetEditingStyle() override;
  TClass GetLookupDataClass() const override;
  // Also with an edit mask.
  bool UseLookupData() const override { return true; }
  bool IsDropDownOnClick() override { return fDropDownListStyle == lsFixedList; }
  TkvPopupWindowClass GetPopupWindowClass() const override;

  TkvEditDropDownListStyle DropDownListStyle() const { return fDropDownListStyle; }
  void SetDropDownListStyle(TkvEditDropDownListStyle Value);
  // Values of 0 or less are ignored.
  Integer DropDownRows() const { return fDropDownRows; }
  void SetDropDownRows(Integer Value);
  // 0 or less: the list box's standard height.
  Integer ItemHeight() const { return fItemHeight; }
  void SetItemHeight(Integer Value);
  bool Revertable() const { return fRevertable; }
  void SetRevertable(bool Value) { fRevertable = Value; }
  bool DropDownAutoWidth() const { return PopupAutoSize(); }
  void SetDropDownAutoWidth(bool Value) { SetPopupAutoSize(Value); }
  bool DropDownSizeable() const { return PopupSizeable(); }
  void SetDropDownSizeable(bool Value) { SetPopupSizeable(Value); }
  Integer DropDownWidth() const { return PopupWidth(); }
  void SetDropDownWidth(Integer Value) { SetPopupWidth(Value); }
  TStringList* Items() const { return LookupItems(); }
  void SetItems(const TStrings* Value) { SetLookupItems(Value); }
  bool Sorted() const { return LookupItemsSorted(); }
  void SetSorted(bool Value) { SetLookupItemsSorted(Value); }

  const TkvEditDrawItemEvent& OnDrawItem() const { return fOnDrawItem; }
  void SetOnDrawItem(TkvEditDrawItemEvent Value) { fOnDrawItem = std::move(Value); }
  const TkvEditMeasureItemEvent& OnMeasureItem() const { return fOnMeasureItem; }
  void SetOnMeasureItem(TkvEditMeasureItemEvent Value) { fOnMeasureItem = std::move(Value); }

  // The list settings, under the combo box's names, each unless at its default.
  void DefineProperties(TFiler* Filer) override;

 private:
  TkvEditDropDownListStyle fDropDownListStyle = lsEditList;
  Integer fDropDownRows = 8;
  Integer fItemHeight = 0;
  bool fRevertable = false;
  TkvEditDrawItemEvent fOnDrawItem;
  TkvEditMeasureItemEvent fOnMeasureItem;
};

// The combo box's settings as forms stream them.
class TkvComboBoxProperties : public TkvCustomComboBoxProperties {
  DECLARE_CLASS(TkvComboBoxProperties, TkvCustomComboBoxProperties)
 public:
  explicit TkvComboBoxProperties(TPersistent* AOwner) : TkvCustomComboBoxProperties(AOwner) {}
  bool PublishesProperty(const String& AName) const override;
};

// The combo box's items, shown in its list box.
class TkvComboBoxLookupData : public TkvCustomTextEditLookupData {
  DECLARE_CLASS(TkvComboBoxLookupData, TkvCustomTextEditLookupData)
 public:
  explicit TkvComboBoxLookupData(IkvTextEditLookupDataOwner* AOwner) : TkvCustomTextEditLookupData(AOwner) {}
  TComponentClass GetListBoxClass() const override;
  // Fits a requested content size to whole rows (always accepted).
  bool AdjustListSize(TSize& ASize, Integer AMaxHeight) override;
  TSize GetListSize(Integer AMaxHeight, Integer AMaxWidth) override;
  void CreateList(TWinControl* AParent) override;
  TkvCustomComboBox* ComboBox() const;
  // The next list size measures the items again.
  void ForgetItemWidths() { fWidestItem = -1; }

 private:
  // The widest item measured since the list was last prepared, -1 for none:
  // one opening asks for the size twice (to place the popup and to show it).
  Integer fWidestItem = -1;
};

// The list box of a combo box's popup: owner-drawn, items from the lookup data.
class TkvCustomComboBoxListBox : public TkvCustomEditListBox {
  DECLARE_CLASS(TkvCustomComboBoxListBox, TkvCustomEditListBox)
 public:
  explicit TkvCustomComboBoxListBox(TComponent* AOwner);
  TkvCustomComboBox* ComboBox() const;

  bool IsItemDrawnSpecially(Integer AIndex, const TRect& R, TOwnerDrawState AState) override;
  String GetItemText(Integer AIndex) override;
  Integer GetHeightForRows(Integer ARowCount) override;
  // The keys stay with the editor: a press in the list leaves the focus there.
  bool CanFocus() override { return false; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void MeasureItem(int Index, int& Height) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
};

class TkvComboBoxListBox : public TkvCustomComboBoxListBox {
  DECLARE_CLASS(TkvComboBoxListBox, TkvCustomComboBoxListBox)
 public:
  explicit TkvComboBoxListBox(TComponent* AOwner) : TkvCustomComboBoxListBox(AOwner) {}
  Integer GetItemHeight(Integer AIndex) override;
  void ItemsChanged() override;
  // A selection made by code is not undone by the next mouse move.
  void SetItemIndex(int AIndex) override;

 protected:
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;

 private:
  bool fTracking = false;
};

class TkvCustomComboBoxViewData : public TkvCustomDropDownEditViewData {
  DECLARE_CLASS(TkvCustomComboBoxViewData, TkvCustomDropDownEditViewData)
 public:
  using TkvCustomDropDownEditViewData::TkvCustomDropDownEditViewData;
  TkvCustomComboBoxProperties* ComboBoxProperties() const {
    return static_cast<TkvCustomComboBoxProperties*>(Properties);
  }
  void Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TkvMouseButtonCode AButton,
                 TShiftState AShift, TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) override;
  void EditValueToDrawValue(TkvCanvas* ACanvas, const Variant& AValue, TkvCustomEditViewInfo* AViewInfo) override;
  bool HasDropDownList() override { return true; }
};

// A combo box's paint state: an owner-drawn item in place of the text.
class TkvCustomComboBoxViewInfo : public TkvCustomTextEditViewInfo {
  DECLARE_CLASS(TkvCustomComboBoxViewInfo, TkvCustomTextEditViewInfo)
 public:
  TkvCustomComboBoxViewInfo();
  // The item drawn in the editor, -1 for none.
  Integer ItemIndex = -1;
  void Assign(const TkvContainerViewInfo* ASource) override;
  virtual void DrawItemText(TkvCanvas* ACanvas, const TRect& ARect);
};

// The drop-down edit whose popup lists the items: three list styles, the
// list's size in rows, whole-row resizing, owner drawing and double-click cycling.
// The inner edit of a combo box: releasing the button over it is no click,
// as over the combo box itself.
class TkvCustomComboBoxInnerEdit : public TkvCustomDropDownInnerEdit {
  DECLARE_CLASS(TkvCustomComboBoxInnerEdit, TkvCustomDropDownInnerEdit)
 public:
  explicit TkvCustomComboBoxInnerEdit(TComponent* AOwner) : TkvCustomDropDownInnerEdit(AOwner) {}
  void WndProc(TMessage& Message) override;
};

class TkvCustomComboBox : public TkvCustomDropDownEdit {
  DECLARE_CLASS(TkvCustomComboBox, TkvCustomDropDownEdit)
 public:
  explicit TkvCustomComboBox(TComponent* AOwner, bool AIsInplace = false);
  TkvCustomComboBoxProperties* ComboBoxProperties() const {
    return static_cast<TkvCustomComboBoxProperties*>(Properties());
  }
  TkvCustomComboBoxProperties* ActiveComboBoxProperties() const {
    return static_cast<TkvCustomComboBoxProperties*>(ActiveProperties());
  }
  TkvComboBoxLookupData* ComboBoxLookupData() const { return static_cast<TkvComboBoxLookupData*>(LookupData()); }

  // The lookup data finds the current item again from the text.
  void SyncLookupWithText();
  bool NeedsLookupSync();
  void DoDrawItem(TkvCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState);
  void DoMeasureItem(Integer AIndex, TkvCanvas* ACanvas, Integer& AHeight);
  bool IsOwnerDrawing();
  bool IsVariableItemHeight();

  void Activate(TkvCustomEditData*& AEditData) override;
  bool CanOpenPopup() override;
  void GetPopupContentSize(TSize& ASize) override;
  void SetupPopupWindow() override;
  void DblClick() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;
  // A resting cursor over the list leaves the selection alone.
  void PopupShowed(TObject* Sender) override;

 protected:
  TkvCustomComboBox(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass,
                    TComponentClass AInnerEditClass = TkvCustomComboBoxInnerEdit::StaticClass());
  void ContentChanged() override;
  void PropertiesChanged(TObject* Sender) override;
};

class TkvComboBox : public TkvCustomComboBox {
  DECLARE_CLASS(TkvComboBox, TkvCustomComboBox)
 public:
  explicit TkvComboBox(TComponent* AOwner, bool AIsInplace = false);
  TkvComboBoxProperties* Properties() const {
    return static_cast<TkvComboBoxProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvComboBoxProperties* Value) { Properties()->Assign(Value); }

 protected:
  // The text edit's published face: BeepOnEnter, Properties, the styles and Text.
  void DefineProperties(TFiler* Filer) override;
};

// A filter value is typed or picked in a plain combo box.
class TkvFilterComboBoxHelperMeta : public TkvFilterDropDownEditHelperMeta {
 public:
  using TkvFilterDropDownEditHelperMeta::TkvFilterDropDownEditHelperMeta;
  TClass GetEditorClass() const override;
  void PrepareProperties(TkvCustomEditProperties* AProperties, TkvCustomEditProperties* ASourceProperties,
                         bool AKeepButtons) const override;
};

class TkvFilterComboBoxHelper : public TkvFilterDropDownEditHelper {
  DECLARE_CLASS_META(TkvFilterComboBoxHelper, TkvFilterDropDownEditHelper, TkvFilterComboBoxHelperMeta)
};

// ---------------------------------------------------------------------------
// Popup edit
// ---------------------------------------------------------------------------

class TkvCustomPopupEditProperties : public TkvCustomDropDownEditProperties {
  DECLARE_CLASS(TkvCustomPopupEditProperties, TkvCustomDropDownEditProperties)
 public:
  explicit TkvCustomPopupEditProperties(TPersistent* AOwner);
  ~TkvCustomPopupEditProperties() override;
  void Assign(const TPersistent* Source) override;

  TClass GetContainerClass() const override;
  TkvPopupWindowClass GetPopupWindowClass() const override;
  bool HasLookupPopup() override { return false; }
  bool PopupWindowCapturesFocus() override { return true; }
  TStreamDefaults StreamDefaults() const override;

  // Not owned; forgotten when it goes.
  TControl* PopupControl() const { return fPopupControl; }
  void SetPopupControl(TControl* Value);
  // PopupControl by name, found among the components of the form being read
  // (or of the editor's owner).
  void DefineProperties(TFiler* Filer) override;
  void FreeNotification(TComponent* AComponent) override;

 protected:
  // A kind with assigned flags of its own names their class.
  TkvCustomPopupEditProperties(TPersistent* AOwner, TkvCustomEditPropertiesValuesClass AValuesClass);

 private:
  void Construct();
  TControl* fPopupControl = nullptr;
  std::unique_ptr<TkvFreeNotificator> fFreeNotificator;
};

class TkvPopupEditProperties : public TkvCustomPopupEditProperties {
  DECLARE_CLASS(TkvPopupEditProperties, TkvCustomPopupEditProperties)
 public:
  explicit TkvPopupEditProperties(TPersistent* AOwner);
  bool PublishesProperty(const String& AName) const override;
  TStreamDefaults StreamDefaults() const override;
};

// The drop-down edit whose popup hosts a control of the application, taken
// from its parent while the popup is open and given back as it was.
class TkvCustomPopupEdit : public TkvCustomDropDownEdit {
  DECLARE_CLASS(TkvCustomPopupEdit, TkvCustomDropDownEdit)
 public:
  explicit TkvCustomPopupEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TkvCustomPopupEdit() override;
  TkvCustomPopupEditProperties* ActivePopupEditProperties() const {
    return static_cast<TkvCustomPopupEditProperties*>(ActiveProperties());
  }

  TAlign SavedAlign = alNone;
  TRect SavedBounds;
  TWinControl* SavedParent = nullptr;
  bool SavedVisible = false;
  TBorderStyle SavedBorderStyle = bsSizeable;

  // A close request of a hosted control: the popup closes for AReason.
  virtual void SetCloseReason(TObject* Sender, TkvPopupCloseReason AReason);
  virtual void RestorePopupControl();
  virtual void SavePopupControlState();

  bool CanOpenPopup() override;
  void InitializePopupWindow() override;
  TWinControl* GetPopupFocusedControl() override;
  void GetPopupContentSize(TSize& ASize) override;
  void PopupContentBoundsChanged(const TRect& R) override;
  void UpdatePopupWindowSettings() override;
  // The control goes back first.
  void PopupClosed(TObject* Sender) override;

 protected:
  TkvCustomPopupEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);

 private:
  // The control in the popup now (given back at the close).
  TWeakRef<TControl> fHostedControl;
};

class TkvPopupEdit : public TkvCustomPopupEdit {
  DECLARE_CLASS(TkvPopupEdit, TkvCustomPopupEdit)
 public:
  explicit TkvPopupEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvPopupEditProperties* Properties() const {
    return static_cast<TkvPopupEditProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvPopupEditProperties* Value) { Properties()->Assign(Value); }

 protected:
  // The text edit's published face: BeepOnEnter, Properties, the styles and Text.
  void DefineProperties(TFiler* Filer) override;
};

// The unit's start-up and shut-down: the combo box and the popup edit in the
// editor registry, the combo box's filter helper with the filter edits controller.
void kvDropDownEditInitialization();
void kvDropDownEditFinalization();
