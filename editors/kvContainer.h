// The container unit of the editors: the styles every container, editor and
// popup paints from (four per control, one per visual state, each resolving
// what it was not given through a shared style controller and the defaults of
// its state), the style controller component, the base of the container
// control the styles belong to, and the routines the containers share (frame
// widths, the ring between two rectangles, window regions, the frame shadow,
// message removal, the late-bound scroll-bar information).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "foundation/kvControls.h"
#include "foundation/kvGraphics.h"
#include "foundation/kvLookAndFeels.h"
#include "foundation/qzThemeManager.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WinUser.h"

// A font as a nested list: only what differs from a fresh font is written (the
// default font writes an empty list); reading sets what the list names.
void WriteFont(TWriter* W, const TFont* AFont);
void ReadFont(TReader* R, TFont* AFont);

class TkvContainer;
class TkvContainerStyle;
class TkvStyleController;

// The numbers are the frame width each style reserves (GetBorderWidthForStyle).
enum class TkvContainerBorderStyle : Byte { cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11 };

// A style value is an index 0..31; a set of them is a 32-bit mask, bit n = value n.
using TkvContainerStyleValue = int;
using TkvContainerStyleValues = Cardinal;
constexpr TkvContainerStyleValues kvStyleValueBit(TkvContainerStyleValue AValue) {
  return TkvContainerStyleValues(1) << AValue;
}
constexpr TkvContainerStyleValue csvBorderColor = 0, csvBorderStyle = 1, csvColor = 2, csvEdges = 3, csvFont = 4,
                                 csvHotTrack = 5, csvShadow = 6, csvTextColor = 7, csvTextStyle = 8,
                                 csvTransparentBorder = 9;

// Both the index of a style in its set and the state it stands for.
enum TkvContainerStyleState : Byte { cssNormal, cssFocused, cssDisabled, cssHot };

// The state bits of a container: 1 normal, 2 focused, 4 disabled, 8 hot.
enum TkvContainerStateItem : Byte { csfNormal = 1, csfFocused = 2, csfDisabled = 4, csfHot = 8 };

class TkvContainerStyleMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvContainerStyle* Create(TPersistent* AOwner, bool ADirectAccess, TkvContainerStyle* AParentStyle,
                            TkvContainerStyleState AState) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TPersistent*, bool, TkvContainerStyle*, TkvContainerStyleState> &&
                  !std::is_abstract_v<C>)
      fCreate = [](TPersistent* o, bool d, TkvContainerStyle* p, TkvContainerStyleState s) -> TkvContainerStyle* {
        return new C(o, d, p, s);
      };
  }

 private:
  TkvContainerStyle* (*fCreate)(TPersistent*, bool, TkvContainerStyle*, TkvContainerStyleState) = nullptr;
};
using TkvContainerStyleClass = const TkvContainerStyleMeta*;

// The look of a container in one state. It keeps only the values it was
// given; every other value is read, each time, from the style controller in
// force (only values assigned there travel) and otherwise from the default
// rule of the state. Edges, Font, HotTrack, Shadow, TransparentBorder, the
// look and feel and the controller exist once per set: a state style reads
// and writes them through the normal style.
//
// A style in direct access mode serves a host that paints cells: it borrows
// the host's font (a non-owning pointer that the host keeps alive), announces
// nothing and reports every value as assigned.
class TkvContainerStyle : public TPersistent {
  DECLARE_CLASS_META(TkvContainerStyle, TPersistent, TkvContainerStyleMeta)
 public:
  TkvContainerStyle(TPersistent* AOwner, bool ADirectAccess, TkvContainerStyle* AParentStyle,
                    TkvContainerStyleState AState);
  ~TkvContainerStyle() override;

  void Assign(const TPersistent* Source) override;

  void BeginUpdate() { ++fUpdateCount; }
  void EndUpdate();
  // Marks the style modified and announces it unless updates are held.
  virtual void Changed();
  // UpdateFont, then Changed: what a controller's change means to its listeners.
  virtual void RefreshAndChanged();
  // The controller in force goes: back to the default controller.
  virtual void ControllerFreeNotification(TkvStyleController* AController);

  virtual Integer CountStyleValues() const { return 10; }
  // False (and an empty caption) for an index outside the table.
  virtual bool StyleValueCaption(TkvContainerStyleValue AValue, String& ACaption) const;
  // Case-insensitive search of the captions.
  bool FindStyleValue(const String& AName, TkvContainerStyleValue& AValue) const;
  // Assigned here or along the controller chain (the getters' lookup without the default).
  virtual bool IsValueAssigned(TkvContainerStyleValue AValue) const;
  virtual bool HasBorder() const;
  // The values a state style shares with the normal style and never stores.
  virtual TkvContainerStyleValues GetNormalStyleOnlyValues() const;
  virtual void RestoreDefaults();
  // The controller a normal style uses when none is assigned (none for plain container styles).
  virtual TkvStyleController* GetDefaultStyleController() const { return nullptr; }
  // The background a container actually takes.
  virtual TColor GetColorInForce() const;

  TColor BorderColor() const;
  void SetBorderColor(TColor Value);
  TkvContainerBorderStyle BorderStyle() const;
  void SetBorderStyle(TkvContainerBorderStyle Value);
  TColor Color() const { return GetColor(); }
  void SetColor(TColor Value);
  TkvBorders Edges() const;
  void SetEdges(TkvBorders Value);
  // The normal style's font; borrowed in direct access mode.
  TFont* Font() const;
  void SetFont(const TFont* Value);
  bool HotTrack() const;
  void SetHotTrack(bool Value);
  bool Shadow() const;
  void SetShadow(bool Value);
  TColor TextColor() const { return GetTextColor(); }
  void SetTextColor(TColor Value);
  TFontStyles TextStyle() const { return GetTextStyle(); }
  void SetTextStyle(TFontStyles Value);
  bool TransparentBorder() const;
  void SetTransparentBorder(bool Value);
  TkvLookAndFeel* LookAndFeel() const;
  void SetLookAndFeel(const TkvLookAndFeel* Value);
  TkvContainerStyleValues AssignedValues() const { return fAssignedValues; }
  // Whether a stream holds anything of the style: assigned values, or (on a
  // normal style) a style controller known by name.
  bool HasStoredValues() const;
  void SetAssignedValues(TkvContainerStyleValues Value);
  // Forgets that a value was given, keeping it and telling nobody: what the
  // container itself passes into its style does not count as assigned.
  void ForgetAssignedValue(TkvContainerStyleValue AValue) { fAssignedValues &= ~kvStyleValueBit(AValue); }
  // Nil when the controller in force is the default one.
  TkvStyleController* StyleController() const;
  void SetStyleController(TkvStyleController* Value);
  // The normal style's stored controller, the default one included.
  TkvStyleController* GetControllerInForce() const;

  // The font in force with TextColor and TextStyle; painting draws text with it.
  TFont* GetVisibleFont();
  // The owner when it is a container.
  TkvContainer* GetContainer() const;
  TPersistent* Owner() const { return fOwner; }
  TkvContainerStyle* ParentStyle() const { return fParentStyle; }
  TkvContainerStyleState State() const { return fState; }
  bool DirectAccess() const { return fDirectAccess; }
  const TNotifyEvent& OnChanged() const { return fOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { fOnChanged = std::move(Value); }

  void UpdateFont();
  void ResetFontToDefault(TFont* AFont);

  // Whether a value is stored (assigned, and one the owner lets be stored).
  bool IsValueStored(TkvContainerStyleValue AValue) const;

 protected:
  void DefineProperties(TFiler* Filer) override;
  TPersistent* GetOwner() const override { return fOwner; }

  virtual TColor DefaultBorderColor() const;
  virtual TkvContainerBorderStyle DefaultBorderStyle() const;
  virtual TColor DefaultColor() const;
  virtual TkvBorders DefaultEdges() const { return kvAllBorders; }
  virtual bool DefaultHotTrack() const { return true; }
  virtual bool DefaultShadow() const { return false; }
  virtual TColor DefaultTextColor() const;
  virtual TFontStyles DefaultTextStyle() const;
  virtual bool DefaultTransparentBorder() const { return true; }
  virtual void FontChanged(TObject* Sender);
  virtual TColor GetColor() const;
  virtual TColor GetTextColor() const;
  virtual TFontStyles GetTextStyle() const;

  // The style that holds AValue assigned: this one, or the same-state style
  // of a controller along the chain; nil when none does. The walk is bounded,
  // so a ring of controllers made by streaming or Assign ends.
  const TkvContainerStyle* FindAssigned(TkvContainerStyleValue AValue) const;
  // The value's bit is set and the value is equal, or it is stored and the change announced.
  template <class T>
  void AssignValue(TkvContainerStyleValue AValue, T& AField, const T& ANew) {
    if (IsOwnAssigned(AValue) && AField == ANew) return;
    AField = ANew;
    fAssignedValues |= kvStyleValueBit(AValue);
    Changed();
  }
  bool IsOwnAssigned(TkvContainerStyleValue AValue) const { return (fAssignedValues & kvStyleValueBit(AValue)) != 0; }
  // The normal style of the set (this one for the normal style).
  TkvContainerStyle* NormalStyle() { return fParentStyle ? fParentStyle : this; }
  const TkvContainerStyle* NormalStyle() const { return fParentStyle ? fParentStyle : this; }
  bool IsDestroying() const { return fDestroying; }

 private:
  void LookAndFeelChanged(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues);
  void Announce();

  TColor fBorderColor = clWindowFrame;
  TkvContainerBorderStyle fBorderStyle = TkvContainerBorderStyle::cbsNone;
  TkvBorders fEdges = kvAllBorders;
  bool fHotTrack = true;
  bool fShadow = false;
  bool fTransparentBorder = true;
  bool fDirectAccess;
  Integer fFontAssignLockCount = 0;
  bool fDestroying = false;
  std::unique_ptr<TkvLookAndFeel> fLookAndFeel;
  bool fModified = false;
  TPersistent* fOwner;
  TkvContainerStyle* fParentStyle;
  TkvContainerStyleState fState;
  TFontStyles fTextStyle;
  Integer fUpdateCount = 0;
  std::unique_ptr<TFont> fVisibleFont;
  TNotifyEvent fOnChanged;
  TkvContainerStyleValues fAssignedValues = 0;
  TkvStyleController* fStyleController = nullptr;
  TColor fColor = clWindow;
  // Owned by a normal style (fOwnFont); borrowed in direct access mode.
  TFont* fFont = nullptr;
  std::unique_ptr<TFont> fOwnFont;
  TColor fTextColor = clWindowText;
};

class TkvContainerStyles;

class TkvContainerStylesMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvContainerStyles* Create(TPersistent* AOwner, TkvContainerStyleClass AStyleClass) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TPersistent*, TkvContainerStyleClass> && !std::is_abstract_v<C>)
      fCreate = [](TPersistent* o, TkvContainerStyleClass c) -> TkvContainerStyles* { return new C(o, c); };
  }

 private:
  TkvContainerStyles* (*fCreate)(TPersistent*, TkvContainerStyleClass) = nullptr;
};
using TkvContainerStylesClass = const TkvContainerStylesMeta*;

// The four styles of a control, indexed by state.
class TkvContainerStyles : public TObject {
  DECLARE_CLASS_META(TkvContainerStyles, TObject, TkvContainerStylesMeta)
 public:
  TkvContainerStyles(TPersistent* AOwner, TkvContainerStyleClass AStyleClass);
  ~TkvContainerStyles() override;

  TkvContainerStyle* GetStyle(TkvContainerStyleState AState) const { return fStyles[AState]; }
  TkvContainerStyle* GetNormalStyle() const { return fStyles[cssNormal]; }
  TkvContainerStyle* GetStyleFocused() const { return fStyles[cssFocused]; }
  TkvContainerStyle* GetStyleDisabled() const { return fStyles[cssDisabled]; }
  TkvContainerStyle* GetStyleHot() const { return fStyles[cssHot]; }
  void SetOnChanged(const TNotifyEvent& AHandler);
  void AssignStyle(TkvContainerStyleState AState, const TkvContainerStyle* ASource) {
    fStyles[AState]->Assign(ASource);
  }
  void AssignNormalStyle(const TkvContainerStyle* ASource) { AssignStyle(cssNormal, ASource); }
  void AssignStyleFocused(const TkvContainerStyle* ASource) { AssignStyle(cssFocused, ASource); }
  void AssignStyleDisabled(const TkvContainerStyle* ASource) { AssignStyle(cssDisabled, ASource); }
  void AssignStyleHot(const TkvContainerStyle* ASource) { AssignStyle(cssHot, ASource); }

 private:
  std::array<TkvContainerStyle*, 4> fStyles{};
};

// A component whose four styles many controls share: what its styles have
// assigned, the listening controls take where they have nothing of their own.
class TkvStyleController : public TComponent {
  DECLARE_CLASS(TkvStyleController, TComponent)
 public:
  explicit TkvStyleController(TComponent* AOwner);
  ~TkvStyleController() override;

  virtual void AddStyleListener(TkvContainerStyle* AStyle);
  virtual void RemoveStyleListener(TkvContainerStyle* AStyle);
  virtual TkvContainerStyleClass GetStyleClass() const { return fStyleClass; }
  virtual TkvContainerStylesClass GetStylesClass() const { return fStyles->ClassType(); }
  int ListenerCount() const { return static_cast<int>(fListeners.size()); }
  TkvContainerStyle* Listener(int Index) const { return fListeners.at(static_cast<size_t>(Index)); }

  TkvContainerStyle* GetStyle() const { return fStyles->GetNormalStyle(); }
  TkvContainerStyle* GetStyleByState(TkvContainerStyleState AState) const { return fStyles->GetStyle(AState); }
  TkvContainerStyles* Styles() const { return fStyles.get(); }
  // Tells OnStyleChanged, then (unless destroying) every listener, in list order.
  void StyleChanged();
  // Scales an assigned font once, however many controls share the controller.
  void ChangeFontScale(Integer M, Integer D);
  bool FontScaled() const { return fFontScaled; }
  TkvStyleController* FakeStyleController() const { return GetStyle()->StyleController(); }
  void SetFakeStyleController(TkvStyleController*) {}
  const TNotifyEvent& OnStyleChanged() const { return fOnStyleChanged; }
  void SetOnStyleChanged(TNotifyEvent Value) { fOnStyleChanged = std::move(Value); }
  bool IsDestroying() const { return fDestroying; }

 protected:
  // The styles are made as AStylesClass with AStyleClass (a descendant's
  // GetStylesClass and GetStyleClass answers).
  TkvStyleController(TComponent* AOwner, TkvContainerStyleClass AStyleClass,
                     TkvContainerStylesClass AStylesClass = TkvContainerStyles::StaticClass());
  void Loaded() override;

 private:
  void StylesChanged(TObject* Sender);

  std::vector<TkvContainerStyle*> fListeners;
  TkvContainerStyleClass fStyleClass;
  std::unique_ptr<TkvContainerStyles> fStyles;
  TNotifyEvent fOnStyleChanged;
  bool fDestroying = false;
  bool fFontScaled = false;
};

// What a container's paint needs, computed without a window: the grid paints
// cells through it and the container control keeps one.
class TkvContainerViewInfo : public TObject {
  DECLARE_CLASS(TkvContainerViewInfo, TObject)
 public:
  TkvContainerViewInfo() = default;

  TColor BackgroundColor = clWindow;
  TColor BorderColor = clWindowFrame;
  TRect BorderRect;  // inside the frame
  TkvContainerBorderStyle BorderStyle = TkvContainerBorderStyle::cbsNone;
  Integer BorderWidth = 0;
  TRect Bounds;      // the whole control
  TRect ClientRect;  // where the inner control goes
  Byte ContainerState = csfNormal;
  TkvBorders Edges = kvAllBorders;
  Byte HotState = 0;  // 0 hot tracking off, 1 not hot, 2 hot
  bool NativeStyle = false;
  bool Shadow = false;
  int NativePart = 0, NativeState = 0;
  TqzThemeClass ThemeKind = totEdit;

  // The frame of R in the border style (ultra-flat and Office 2003 frames are stored as single ones).
  virtual void DrawBorder(TkvCanvas* ACanvas, const TRect& R);
  virtual TkvContainerBorderStyle GetBorderStyle() const { return BorderStyle; }
  // The shadow, the frame and the background (the theme's when the frame is native and its theme opens).
  virtual void DrawContent(TkvCanvas* ACanvas);
  virtual void SetBackgroundColor(TColor AColor) { BackgroundColor = AColor; }
  // Takes the client rectangle of another container view info.
  virtual void Assign(const TkvContainerViewInfo* ASource);
  // What differs from another view info; the caller frees it (empty in the base).
  virtual TkvRegion* GetChangedRegion(const TkvContainerViewInfo* AOther) const;
  virtual void MoveBy(Integer ADeltaX, Integer ADeltaY);
  virtual void Draw(TkvCanvas* ACanvas) { DrawContent(ACanvas); }
  // The plain frame around BorderRect with its shadow, the background left alone.
  void DrawPlainFrame(TkvCanvas* ACanvas);
};

// The private messages of the editors: close a popup and refocus its owner,
// show a popup again for its focus control, recompute and repaint a
// container, place a container's scroll bars over its inner control's, hand a
// character typed in an editor on to its open popup, bring a drop-down
// editor's lookup in step after a paste.
constexpr UINT KM_CLOSEPOPUP = 0x8065, KM_REPOPUP = 0x8066, KM_REFRESHCONTAINER = 0x8067, KM_SYNCSCROLLBARS = 0x8068,
               KM_FORWARDCHAR = 0x806B, KM_SYNCLOOKUPAFTERPASTE = 0x806C;

enum TkvMouseButtonCode : Byte { mbcNone, mbcLeft, mbcRight, mbcMiddle };

// The region of a child window, in its own coordinates.
struct TkvWindowRegion {
  bool Empty = true;
  TRect Rect;
};

// The container control: hosts at most one inner window control, draws its
// frame around it in the style of its state (normal, focused, disabled, hot),
// hands it the keys and the focus, follows the mouse for the hot state and
// clips its window to the frame and the shadow.
class TkvContainer : public TkvControl, public IkvMouseLeaveCaller {
  DECLARE_CLASS(TkvContainer, TkvControl)
 public:
  explicit TkvContainer(TComponent* AOwner);
  ~TkvContainer() override;
  // Also makes the view info of the descendant's class.
  void AfterConstruction() override;

  TkvContainerStyles* Styles() const { return fStyles.get(); }
  TkvContainerStyle* GetStyle() const { return fStyles->GetNormalStyle(); }
  TkvContainerStyle* GetStyleDisabled() const { return fStyles->GetStyleDisabled(); }
  TkvContainerStyle* GetStyleFocused() const { return fStyles->GetStyleFocused(); }
  TkvContainerStyle* GetStyleHot() const { return fStyles->GetStyleHot(); }
  void SetStyle(const TkvContainerStyle* Value) { fStyles->AssignNormalStyle(Value); }
  void SetStyleDisabled(const TkvContainerStyle* Value) { fStyles->AssignStyleDisabled(Value); }
  void SetStyleFocused(const TkvContainerStyle* Value) { fStyles->AssignStyleFocused(Value); }
  void SetStyleHot(const TkvContainerStyle* Value) { fStyles->AssignStyleHot(Value); }
  // Reads the normal style's controller; writes are ignored (never stored).
  TkvStyleController* FakeStyleController() const { return GetStyle()->StyleController(); }
  void SetFakeStyleController(TkvStyleController*) {}
  TkvContainerViewInfo* ViewInfo() const { return fViewInfo.get(); }
  TWinControl* InnerControl() const { return fInnerControl; }
  // The style of the view info's state, computed again when the state changed.
  TkvContainerStyle* ActiveStyle();

  // Recomputes and repaints now, when there is a window and no refresh runs.
  bool RefreshIfPossible(TControl* AControl = nullptr, bool AIsMouseEvent = false);
  void PostScrollBarsSyncMessage();
  // While locked (counted) the container's context menu does not show.
  void LockPopupMenu(bool ALock);
  bool IsDestroying() const;
  void SetDragMode(TDragMode Value) override;

  // Whether the control works as an in-place editor of a host.
  virtual bool IsInplace() const { return false; }
  virtual bool IsTransparentBackgroundSupported() const { return false; }
  // Style values that do not apply to this control and are never stored.
  virtual TkvContainerStyleValues GetUnusedStyleValues() const { return 0; }
  // Whether a popup window of the control is open.
  virtual bool HasPopupWindow() const { return false; }
  // Offered every message reaching the inner control's default handler; True swallows it.
  virtual bool InnerControlDefaultHandler(TMessage& Message) { (void)Message; return false; }
  // CN_KEYDOWN and CN_SYSKEYDOWN reflected from the inner control: a popup
  // menu up the parent chain may take it (result 1, answer True).
  virtual bool ProcessNotifiedKeyDown(TMessage& Message);
  // The painted area: frame and shadow.
  virtual void GetVisibleBounds(TRect& R);
  // Per side, the widths of the frame plus the shadow.
  virtual void GetBorderExtent(TRect& R);
  // Where the mouse counts as over the content.
  virtual void GetContentRect(TRect& R);

  bool Focused() override;
  void SetFocus() override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void Invalidate() override;
  void Update() override;
  TDragImageList* GetDragImages() override;
  void GetClientBounds(TRect& R) override;
  TkvLookAndFeel* GetLookAndFeel() override;
  void WndProc(TMessage& Message) override;

  // The inner controls forward their mouse to these (in the container's coordinates).
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter(TControl* AControl) override;
  void MouseLeave(TControl* AControl) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  using TWinControl::KeyUp;
  using TWinControl::KeyPress;
  using TControl::Click;
  using TControl::DblClick;
  using TkvControl::DoMouseWheel;
  using TControl::DragOver;
  using TControl::DoDragDrop;
  using TControl::BeginDrag;
  // The platform's capture-driven MouseLeave of the mouse tracking.
  void MouseLeave() override { TrackedMouseLeave(); }
  // The inner control's mouse press is being forwarded.
  bool InnerControlMouseDown() const { return fInnerControlMouseDown; }
  void SetInnerControlMouseDown(bool Value) { fInnerControlMouseDown = Value; }

 protected:
  // The styles are made as AStylesClass with AStyleClass: C++ reaches no
  // descendant's GetStylesClass or GetStyleClass from this constructor, so the
  // descendant names its classes here.
  TkvContainer(TComponent* AOwner, TkvContainerStyleClass AStyleClass,
               TkvContainerStylesClass AStylesClass = TkvContainerStyles::StaticClass());
  // Descendants set the control they host (not owned).
  void SetInnerControl(TWinControl* Value) { fInnerControl = Value; }
  // While locked, the container's alignment does not react to a resizing of
  // its inner control (the inner control's own SetBounds takes the lock).
  void LockAlign(bool ALock) {
    if (ALock)
      ++fAlignLockCount;
    else if (fAlignLockCount > 0)
      --fAlignLockCount;
  }
  // Replaces the view info by one of AClass (nothing for nil, the class it
  // has, or a class that is no container view info).
  void UseViewInfoClass(TClass AClass);

  virtual bool IsContainerFocused() { return TkvControl::Focused(); }
  // The inner control takes the background colour and the visible font.
  virtual void AdjustInnerControl();
  virtual void SetContainerState(const TPoint& P, bool AHotTrack);
  virtual bool MovesFocusOnTab() { return true; }
  virtual bool HasOwnBorder();
  virtual bool CanShowPopupMenuAt(const TPoint& P) { (void)P; return true; }
  // The change handler of the four styles.
  virtual void ContainerStyleChanged(TObject* Sender);
  virtual void DataChange() {}
  virtual void DataSetChange() {}
  virtual void TrackedMouseLeave();
  // The window region that keeps a child window inside R.
  virtual void GetInnerControlClipRect(const TRect& R, TWinControl* AControl, TkvWindowRegion& ARegionInfo);
  virtual TkvContainerStyleClass GetStyleClass() const { return fStyles->GetNormalStyle()->ClassType(); }
  virtual TkvContainerStylesClass GetStylesClass() const { return fStyles->ClassType(); }
  virtual TClass GetViewInfoClass() const { return TkvContainerViewInfo::StaticClass(); }
  virtual bool HasShadow();
  virtual TkvContainerStyle* GetActiveStyle();
  // Whether the container hosts ordinary child controls (then they align and tab as usual).
  virtual bool HasInnerControlOwnPainting() { return false; }
  virtual bool IsTransparent() { return false; }
  virtual bool RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                                bool AIsMouseEvent);
  virtual void SetShadowRegion();
  virtual void AdjustInnerControlBounds();
  virtual void ClipToShadowRegion();
  virtual void UpdateData() {}
  // Places one kv scroll bar over the inner control's native one.
  virtual void AdjustScrollBar(TkvScrollBar* AScrollBar);
  virtual TqzThemeClass GetNativeThemeKind() { return totEdit; }
  virtual int GetNativePart() { return 1; }
  virtual int GetNativeState();
  virtual void GetScrollBarBounds(const TScrollBarInfo& AInfo, TRect& R);
  virtual bool IsScrollBarEnabled(TkvScrollBar* AScrollBar, const TScrollBarInfo& AInfo);
  virtual bool GetInnerScrollBarInfo(TScrollBarInfo& AInfo, TScrollBarKind AKind);
  virtual bool IsScrollBarStateValid(const TScrollBarInfo& AInfo);
  virtual bool IsNativeStyle();
  virtual void FocusInnerControl();
  virtual void SetDragKind(TDragKind AValue);
  virtual void SetInnerControlVisible(TControl* AControl, bool AVisible);
  virtual void ResetInnerControlBounds();
  virtual void SynchronizeInnerScrollBars(bool ASkipPlacing);
  // Every child kv scroll bar takes the container's Enabled, then a refresh.
  virtual void EnabledChanged();

  void Loaded() override;
  void AdjustClientRect(TRect& Rect) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CreateHandle() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void Paint() override;
  bool CanAutoDragAt(Integer X, Integer Y) override { (void)X, (void)Y; return false; }
  bool ClickFocuses() override;
  bool HasScrollBars() override { return false; }
  void ChangeScale(Integer M, Integer D) override;
  void ColorChanged() override;
  void CursorChanged() override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  void FocusChanged() override;
  bool MayFocus() override;
  void Resize() override;

 private:
  // The hooks and the inner list box tell the container of focus changes.
  friend class TkvPopupHooks;
  friend class TkvCustomInnerListBox;
  friend class TkvCustomInnerTextEdit;
  void FontChangedMessage(TMessage& Message);
  void ParentColorChangedMessage(TMessage& Message);
  void ParentFontChangedMessage(TMessage& Message);
  bool InnerControlFocused();

  TkvContainerStyle* fActiveStyle = nullptr;
  Byte fActiveStyleState = csfNormal;
  TWinControl* fInnerControl = nullptr;
  TkvWindowRegion fInnerControlRegion;
  bool fInnerControlMouseDown = false;
  bool fIsDestroying = false;
  bool fRefreshLocked = false;
  int fAlignLockCount = 0;
  int fPopupMenuLockCount = 0;
  bool fRefreshing = false;
  // A refresh asked while one ran (a resize inside it): run once more after it.
  bool fRefreshPending = false;
  bool fScrollBarsCalculating = false;
  bool fInternalSetting = false;
  bool fCreating = false;
  std::unique_ptr<TkvContainerStyles> fStyles;
  std::unique_ptr<TkvContainerViewInfo> fViewInfo;
};

// A control inside a container (an inner edit or list box) answers the container and itself.
class IkvContainerInnerControl {
 public:
  virtual TWinControl* GetInnerControl() = 0;
  virtual TkvContainer* GetContainer() = 0;

 protected:
  ~IkvContainerInnerControl() = default;
};

// A component named in a form stream: looked up among the components of the
// form being read (the filer's root, then the reader's owner).
TComponent* FindStreamedComponent(TFiler* Filer, TReader* R, const String& AName);

// ---------------------------------------------------------------------------
// Popup window and the popup closing hooks
// ---------------------------------------------------------------------------

class TkvCustomPopupWindow;

class TkvCustomPopupWindowMeta : public TComponentMeta {
 public:
  using TComponentMeta::TComponentMeta;
  // The virtual constructor.
  TkvCustomPopupWindow* Create(TControl* APopupOwner) const;

  template <class C>
  void BindFactory() {
    TComponentMeta::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TControl*> && !std::is_abstract_v<C>)
      fCreate = [](TControl* o) -> TkvCustomPopupWindow* { return new C(o); };
  }

 private:
  TkvCustomPopupWindow* (*fCreate)(TControl*) = nullptr;
};

// The popup form of the editors: shown for an owner control, either taking
// the focus and running its own message loop until it is hidden, or leaving
// the focus where it is. Every open popup is in one list; the unit's hooks
// close them when the user clicks or activates elsewhere, or when the owner
// goes out of sight.
class TkvCustomPopupWindow : public TkvPopupWindow {
  DECLARE_CLASS_META(TkvCustomPopupWindow, TkvPopupWindow, TkvCustomPopupWindowMeta)
 public:
  // Owned by the popup owner, which frees it.
  explicit TkvCustomPopupWindow(TControl* APopupOwner);
  ~TkvCustomPopupWindow() override;

  bool FocusCapture() const { return fFocusCapture; }
  void SetFocusCapture(bool Value);
  bool TopMostWithOwnerForm() const { return fTopMostWithOwnerForm; }
  void SetTopMostWithOwnerForm(bool Value);
  // With FocusCapture, showing runs a message loop until the popup is hidden.
  // Changing it closes an open popup and shows it again.
  bool ModalMode() const { return fModalMode; }
  void SetModalMode(bool Value);
  TControl* PopupOwner() const { return fPopupOwner; }
  TWinControl* FocusedControl() const { return fFocusedControl; }
  bool IsExternalClosing() const { return fExternalClosing; }
  TkvContainerStyle* Style() const { return fStyle.get(); }
  TkvContainerViewInfo* ViewInfo() const { return fViewInfo.get(); }

  const TNotifyEvent& OnPopupClosed() const { return fOnPopupClosed; }
  void SetOnPopupClosed(TNotifyEvent Value) { fOnPopupClosed = std::move(Value); }
  const TNotifyEvent& OnPopupClosing() const { return fOnPopupClosing; }
  void SetOnPopupClosing(TNotifyEvent Value) { fOnPopupClosing = std::move(Value); }
  const TNotifyEvent& OnPopupShown() const { return fOnPopupShown; }
  void SetOnPopupShown(TNotifyEvent Value) { fOnPopupShown = std::move(Value); }
  const TNotifyEvent& OnPopupShowing() const { return fOnPopupShowing; }
  void SetOnPopupShowing(TNotifyEvent Value) { fOnPopupShowing = std::move(Value); }

  virtual bool IsSizeable() { return false; }
  virtual bool HasOwnFocusHandling() { return false; }
  // The system keys a popup lets through: paging, end, home, arrows and F4.
  virtual bool IsSysKeyAccepted(Word Key);
  virtual void DoCloseUp();
  // Asked when a left click on the owner closes the popup (the answer changes nothing).
  virtual bool CanCloseOnClick(const TMessage& AMessage, TShiftState AShift, Integer X, Integer Y);
  // Fits a sizeable popup at P into the monitor's work area (moving P, shrinking the popup).
  virtual void CorrectBoundsWithWorkArea(TPoint& P);
  // Shows the popup and answers its place in the open list (-1 when it is
  // not shown); an open popup only answers its place. In modal mode it
  // returns once the popup is hidden again.
  virtual Integer ShowPopup(TWinControl* AFocusedControl);

  void GetOwnerScreenBounds(TRect& R) override;
  void ClosePopup() override;
  bool Focused() override;
  bool CanFocus() override;
  void WndProc(TMessage& Message) override;

 protected:
  virtual void DoClosed();
  virtual void DoClosing();
  virtual void DoShowed();
  virtual void DoShowing();
  // A descendant's view info and style class (C++ reaches no descendant's
  // GetViewInfoClass or GetStyleClass from the constructor).
  TkvCustomPopupWindow(TControl* APopupOwner, std::unique_ptr<TkvContainerViewInfo> AViewInfo,
                       TkvContainerStyleClass AStyleClass = TkvContainerStyle::StaticClass());
  virtual void StyleChanged(TObject* Sender) { (void)Sender; }
  virtual TClass GetViewInfoClass() const { return fViewInfo->ClassType(); }
  virtual TkvContainerStyleClass GetStyleClass() const { return fStyle->ClassType(); }
  virtual void PopupMouseEnter(TControl* AControl) { (void)AControl; }
  virtual void PopupMouseLeave(TControl* AControl) { (void)AControl; }

  void InitPopup() override {}
  void VisibleChanged() override;
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Deactivate() override;

 private:
  friend class TkvPopupHooks;
  void ReopenAfterChange();

  bool fFocusCapture = true;
  TWinControl* fFocusedControl = nullptr;
  bool fExternalClosing = false;
  bool fTopMostWithOwnerForm = false;
  bool fModalMode = true;
  TControl* fPopupOwner;
  TNotifyEvent fOnPopupClosed;
  TNotifyEvent fOnPopupClosing;
  TNotifyEvent fOnPopupShown;
  TNotifyEvent fOnPopupShowing;
  std::unique_ptr<TkvContainerStyle> fStyle;
  std::unique_ptr<TkvContainerViewInfo> fViewInfo;
};

// The open popups, first shown first.
int OpenPopupCount();
TkvCustomPopupWindow* OpenPopup(int Index);
bool IsPopupWindowOpen(HWND AWindow);
void PostClosePopupMessage(TkvCustomPopupWindow* APopup);
// The window's next message is answered 1 without processing, and its own
// procedure is back afterwards; each window keeps its own pending swallow.
void SwallowNextWindowMessage(HWND AWnd);

// Window tests of the hooks, the hot tracking and the editors.
bool IsControlWindow(TControl* AControl, HWND AWnd, bool AIncludeChildren);
bool IsOwnWindow(TControl* AControl, HWND AWnd);
bool IsInsideControl(TControl* AControl, HWND AWnd);
bool IsChildWindowOfControl(TControl* AControl, HWND AWnd);
bool IsWindowInPopup(TControl* AControl, HWND AWnd);
bool IsControlVisibleOnScreen(TControl* AControl);
bool GetFormOfWindow(HWND AWnd, TCustomForm*& AForm, TFormStyle& AFormStyle);
HWND FindMDIChildOrTopWindow(HWND AWnd);
bool IsWindowInOwnerForm(TControl* AControl, HWND AWnd);
HWND GetTopLevelWindowOf(HWND AWnd);
bool IsHotTrackAllowed(TControl* AControl);

// ---------------------------------------------------------------------------
// Inner list box
// ---------------------------------------------------------------------------

// The platform list box made to live in a container: no border of its own,
// kv scroll bars over its native ones, its input and focus told to the
// container first (in the container's coordinates), owner-drawn items in the
// system's selection colours and an incremental search over the items.
class TkvCustomInnerListBox : public TCustomListBox, public IkvContainerInnerControl {
  DECLARE_CLASS(TkvCustomInnerListBox, TCustomListBox)
 public:
  explicit TkvCustomInnerListBox(TComponent* AOwner);
  ~TkvCustomInnerListBox() override;

  // A pause of at least this long (milliseconds) starts a new search text.
  Cardinal AutoCompleteDelay() const { return fAutoCompleteDelay; }
  void SetAutoCompleteDelay(Cardinal Value) { fAutoCompleteDelay = Value; }
  const String& SearchText() const { return fSearchText; }
  TkvContainer* OwnerContainer() const { return fOwnerContainer; }
  void SetOwnerContainer(TkvContainer* Value) { fOwnerContainer = Value; }
  TkvScrollBar* HScrollBar() const { return fHScrollBar; }
  TkvScrollBar* VScrollBar() const { return fVScrollBar; }
  TkvLookAndFeel* LookAndFeel() const { return fLookAndFeel.get(); }
  TkvCanvas* KvCanvas() const { return fCanvas.get(); }
  // The corner between two shown kv bars, in the list box's window coordinates (empty otherwise).
  TRect SizeGripRect();

  TWinControl* GetInnerControl() override { return this; }
  TkvContainer* GetContainer() override { return fOwnerContainer; }
  TPopupMenu* GetPopupMenu() override;
  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  virtual void DoIncrementalSearch(WideChar& Key);
  virtual void ItemsLayoutChanged();
  virtual bool NeedsDefaultDraw() { return !OnDrawItem(); }
  virtual void UpdateContainerScrollBars();

 protected:
  virtual void InnerMouseEnter(TControl* AControl) { (void)AControl; }
  virtual void InnerMouseLeave(TControl* AControl);

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DoDragDrop(TObject* Source, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void Click() override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DestroyWindowHandle() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void HScrollHandler(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
  void VScrollHandler(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
  void LookAndFeelChanged(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues);
  void PaintSizeGrip(HDC DC, const TRect& R);
  void DrawItemMessage(TMessage& Message);
  void LeftButtonDown(TMessage& Message);
  void PlaceScrollBar(TkvScrollBar* ABar, LongInt AObjectId, int ABarCode);
  TPoint ToContainer(int X, int Y) const { return TPoint(X + Left(), Y + Top()); }

  Cardinal fAutoCompleteDelay = 500;
  String fSearchText;
  UInt64 fLastKeyTime = 0;
  std::unique_ptr<TkvCanvas> fCanvas;
  TkvScrollBar* fHScrollBar = nullptr;
  TkvScrollBar* fVScrollBar = nullptr;
  std::unique_ptr<TkvLookAndFeel> fLookAndFeel;
  TkvContainer* fOwnerContainer = nullptr;
  int fScrollBarsLockCount = 0;
  bool fRedrawLocked = false;
  bool fScrollBarsUpdating = false;
};

// ---------------------------------------------------------------------------
// Container utility routines
// ---------------------------------------------------------------------------

TRect GetControlRect(TControl* AControl);
Integer GetBorderWidthForStyle(TkvContainerBorderStyle AStyle);
Integer GetBorderWidthForKind(TkvLookAndFeelKind AKind);
// R moved by (DX, DY), each side held inside the 32-bit range: the unbounded
// rectangle (0, 0, 2147483647, 2147483647) of a size query moves safely.
TRect OffsetRectSaturated(const TRect& R, Integer DX, Integer DY);
// Moves each side named in AEdges outwards by AWidth.
void GrowRectByEdges(TRect& R, Integer AWidth, TkvBorders AEdges);
// Moves each side not named in AEdges inwards by AWidth.
void DeflateRectByMissingEdges(TRect& R, Integer AWidth, TkvBorders AEdges);
// The 3-pixel shadow below and right of a frame R; each strip is excluded from the clip after it is filled.
void DrawFrameShadow(TkvCanvas* ACanvas, const TRect& R);
// R minus AInner as four bands (left, top, right, bottom); all of R when AInner is empty.
void FillRectAroundRect(TkvCanvas* ACanvas, const TRect& R, const TRect& AInner, TColor AColor);
void InvalidateRectAroundRect(HWND AWnd, const TRect& R, const TRect& AInner, bool AErase);
void InvalidateRadioButtonRect(TWinControl* AControl, const TRect& R, bool AErase);
// 0 with ANoRegion; else R, with the shadow R moved by (3, 3), less AExcludeRect. The caller owns it.
HRGN CreateContainerRegion(const TRect& R, bool ANoRegion, const TRect& AExcludeRect, bool AShadow);
// Sets the window's region only when it differs from the one the window has.
void UpdateWindowRegion(HWND AWnd, const TRect& R, bool ANoRegion, const TRect& AExcludeRect, bool AShadow);
void SetControlWindowRegion(TWinControl* AControl, const TkvWindowRegion& ARegion);
TkvContainer* FindContainerOf(TControl* AControl);
bool HasOpenPopup(TControl* AControl);
bool StringsEqual(const String& S1, const String& S2, bool ACaseSensitive);
void GetMouseCursorPos(TPoint& P);
TShiftState GetShiftStateNow();
TkvMouseButtonCode MouseButtonToContainerButton(TMouseButton AButton);
// Removes pending messages AMsgMin..AMsgMax of the window (one unless AAll); a
// WM_QUIT met on the way is posted again and ends the removal. True when
// another message was removed.
bool RemovePendingMessages(HWND AWnd, UINT AMsgMin, UINT AMsgMax, bool AAll);
TkvScreenCanvas* GetScreenCanvas();

// The scroll-bar information of a window is late-bound. The platform's entry
// answers nothing (it offers no accessibility view of scroll bars), so it is
// bound as unavailable and the callers skip their scroll-bar forwarding; a
// test binds an entry of its own.
using TkvGetScrollBarInfoProc = BOOL (*)(HWND AWnd, LongInt AObjectId, TScrollBarInfo& AInfo);
void BindGetScrollBarInfo();
void BindGetScrollBarInfoEntry(TkvGetScrollBarInfoProc AEntry);
bool IsGetScrollBarInfoAvailable();
bool CallGetScrollBarInfo(HWND AWnd, LongInt AObjectId, TScrollBarInfo& AInfo);

bool IsNativeThemeAvailable(bool ANativeStyle, TqzThemeClass AThemeKind);
void AssignFont(TFont* ADest, const TFont* ASource);
void RecreateControlWnd(TWinControl* AControl);

// The default frame of a look and feel's kind.
TkvContainerBorderStyle BorderStyleOfKind(TkvLookAndFeelKind AKind);

void kvContainerInitialization();
void kvContainerFinalization();
