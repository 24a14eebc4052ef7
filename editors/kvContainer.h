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
#include "platform/gui/WinUser.h"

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
  void SetAssignedValues(TkvContainerStyleValues Value);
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

// The four styles of a control, indexed by state.
class TkvContainerStyles : public TObject {
  DECLARE_CLASS(TkvContainerStyles, TObject)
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
  // The styles are made with AStyleClass (a descendant's GetStyleClass answer).
  TkvStyleController(TComponent* AOwner, TkvContainerStyleClass AStyleClass);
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

// The base of the container control: the control that owns a set of styles.
// What it draws and how it hosts its inner control builds on this.
class TkvContainer : public TkvControl {
  DECLARE_CLASS(TkvContainer, TkvControl)
 public:
  explicit TkvContainer(TComponent* AOwner);
  ~TkvContainer() override;

  TkvContainerStyles* Styles() const { return fStyles.get(); }
  TkvContainerStyle* GetStyle() const { return fStyles->GetNormalStyle(); }
  TkvContainerStyle* GetStyleDisabled() const { return fStyles->GetStyleDisabled(); }
  TkvContainerStyle* GetStyleFocused() const { return fStyles->GetStyleFocused(); }
  TkvContainerStyle* GetStyleHot() const { return fStyles->GetStyleHot(); }

  // Whether the control works as an in-place editor of a host.
  virtual bool IsInplace() const { return false; }
  virtual bool IsTransparentBackgroundSupported() const { return false; }
  // Style values that do not apply to this control and are never stored.
  virtual TkvContainerStyleValues GetUnusedStyleValues() const { return 0; }
  // Whether a popup window of the control is open.
  virtual bool HasPopupWindow() const { return false; }

 protected:
  // The styles are made with AStyleClass: C++ reaches no descendant's
  // GetStyleClass from this constructor, so the descendant names its class here.
  TkvContainer(TComponent* AOwner, TkvContainerStyleClass AStyleClass);
  bool HasScrollBars() override { return false; }
  // The change handler of the four styles.
  virtual void ContainerStyleChanged(TObject* Sender) { (void)Sender; }

 private:
  std::unique_ptr<TkvContainerStyles> fStyles;
};

// A control inside a container (an inner edit or list box) answers the container and itself.
class IkvContainerInnerControl {
 public:
  virtual TWinControl* GetInnerControl() = 0;
  virtual TkvContainer* GetContainer() = 0;

 protected:
  ~IkvContainerInnerControl() = default;
};

enum TkvMouseButtonCode : Byte { mbcNone, mbcLeft, mbcRight, mbcMiddle };

// The region of a child window, in its own coordinates.
struct TkvWindowRegion {
  bool Empty = true;
  TRect Rect;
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
