// The classic in-place editor framework: edit styles and their controllers,
// the view data a cell is painted from, the editor base class TqzInplaceEdit
// (a live window while a cell is edited, and through its class descriptor a
// painter of cells without any window), the host container, the hint window
// and the base of the editors' drop-down windows.
#pragma once

#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/TextControl.h"
#include "platform/rtl/Variants.h"

class TqzInplaceEdit;
class TqzEditStyle;
class TqzEditStyleController;
class TCustomqzContainer;
class TqzEditViewData;

// ---------------------------------------------------------------------------
// Style enumerations
// ---------------------------------------------------------------------------

enum TqzEditBorderStyle { xbsNone, xbsSingle, xbsThick, xbsFlat, xbs3D };
enum TqzEditButtonViewStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat };
enum TqzEditButtonTransparence { ebtNone, ebtInactive, ebtAlways, ebtHideInactive };
enum TqzEditEdge { edgLeft, edgTop, edgRight, edgBottom };
constexpr TqzEditEdge SetHigh(TqzEditEdge) { return edgBottom; }
using TqzEditEdges = TSet<TqzEditEdge>;
constexpr TqzEditEdges qzAllEdges{edgLeft, edgTop, edgRight, edgBottom};

enum TqzEditStyleValue { svBorderColor, svBorderStyle, svButtonStyle, svButtonTransparence, svEdges, svHotTrack, svShadow };
constexpr TqzEditStyleValue SetHigh(TqzEditStyleValue) { return svShadow; }
using TqzEditStyleValues = TSet<TqzEditStyleValue>;

// The stored values: values set explicitly that defaults must not replace. A set of 16
// ordinals (the stream's 16 bits), of which these are named.
enum TqzEditStoredValue {
  qzsvAlignment, qzsvMaxLength, qzsvEditMask, qzsvValueType, qzsvMaxValue, qzsvMinValue, qzsvReadOnly,
  qzsvDisplayFormat = 8
};
constexpr TqzEditStoredValue SetHigh(TqzEditStoredValue) { return static_cast<TqzEditStoredValue>(15); }
using TqzEditStoredValues = TSet<TqzEditStoredValue>;

enum TqzPopupBorder { pbDefault, pbSingle, pbFrame3D, pbFlat };

// The private message a drop-down window posts to its owner editor when it closes.
constexpr UINT WM_QZPOPUPCLOSED = WM_APP + 101;

using TqzStyleChangedEvent = TEvent<void(TObject* Sender, TObject* Link)>;
using TqzEditValidateEvent = TEvent<void(TObject* Sender, String& ErrorText, bool& Accept)>;

DECLARE_EXCEPTION(EqzEditInvalidInput, Exception)

// ---------------------------------------------------------------------------
// Style controllers
// ---------------------------------------------------------------------------

// Keeps the editors it governs and repaints them when one of its values changes.
class TqzStyleController : public TComponent {
  DECLARE_CLASS(TqzStyleController, TComponent)
 public:
  explicit TqzStyleController(TComponent* AOwner);
  ~TqzStyleController() override;

  virtual void AddEditor(TqzInplaceEdit* Editor);
  virtual void RemoveEditor(TqzInplaceEdit* Editor);
  virtual void EditorStyleChanged(TqzInplaceEdit* Editor);
  void BeginUpdate() { ++fLockCount; }
  void EndUpdate();
  void Changed();
  int EditorCount() const { return static_cast<int>(fEditors.size()); }
  TqzInplaceEdit* Editors(int Index) const { return fEditors.at(static_cast<size_t>(Index)); }

  const TqzStyleChangedEvent& OnStyleChanged() const { return fOnStyleChanged; }
  void SetOnStyleChanged(TqzStyleChangedEvent Value) { fOnStyleChanged = std::move(Value); }

 protected:
  void Loaded() override;

 private:
  TqzStyleChangedEvent fOnStyleChanged;
  std::vector<TqzInplaceEdit*> fEditors;
  int fLockCount = 0;
};

class TqzEditStyleController : public TqzStyleController {
  DECLARE_CLASS(TqzEditStyleController, TqzStyleController)
 public:
  explicit TqzEditStyleController(TComponent* AOwner) : TqzStyleController(AOwner) {}

  void EditorStyleChanged(TqzInplaceEdit* Editor) override;
  virtual void RestoreDefaults();
  void Assign(const TPersistent* Source) override;

  TColor BorderColor() const { return fBorderColor; }
  void SetBorderColor(TColor Value);
  TqzEditBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TqzEditBorderStyle Value);
  TqzEditButtonViewStyle ButtonStyle() const { return fButtonStyle; }
  void SetButtonStyle(TqzEditButtonViewStyle Value);
  TqzEditButtonTransparence ButtonTransparence() const { return fButtonTransparence; }
  void SetButtonTransparence(TqzEditButtonTransparence Value);
  TqzEditEdges Edges() const { return fEdges; }
  void SetEdges(TqzEditEdges Value);
  bool HotTrack() const { return fHotTrack; }
  void SetHotTrack(bool Value);
  bool Shadow() const { return fShadow; }
  void SetShadow(bool Value);

 private:
  template <class T>
  void SetValue(T& Field, T Value);

  TColor fBorderColor = clWindowFrame;
  TqzEditBorderStyle fBorderStyle = xbs3D;
  TqzEditButtonViewStyle fButtonStyle = btsDefault;
  TqzEditButtonTransparence fButtonTransparence = ebtNone;
  TqzEditEdges fEdges = qzAllEdges;
  bool fHotTrack = false;
  bool fShadow = false;
};

// The process-wide controller of every editor without one of its own (made by
// the unit's start-up).
TqzEditStyleController* DefaultEditStyleController();

// ---------------------------------------------------------------------------
// Edit style
// ---------------------------------------------------------------------------

// Descriptor type of the style classes: the constructor taking the editor, and
// the controller a style falls back on.
class TqzEditStyleMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  TqzEditStyle* Create(TqzInplaceEdit* Editor) const;
  virtual TqzEditStyleController* GetDefaultStyleController() const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TqzInplaceEdit*> && !std::is_abstract_v<C>)
      fCreate = [](TqzInplaceEdit* e) -> TqzEditStyle* { return new C(e); };
  }

 private:
  TqzEditStyle* (*fCreate)(TqzInplaceEdit*) = nullptr;
};
using TqzEditStyleClass = const TqzEditStyleMeta*;

// The look of one editor: each value is its own when assigned, else the
// editor's controller's, else the default controller's, else a constant.
class TqzEditStyle : public TPersistent {
  DECLARE_CLASS_META(TqzEditStyle, TPersistent, TqzEditStyleMeta)
 public:
  explicit TqzEditStyle(TqzInplaceEdit* Editor) : TqzEditStyle(Editor, StaticClass()) {}
  ~TqzEditStyle() override;

  void Assign(const TPersistent* Source) override;
  virtual void Changed();
  virtual void RestoreDefaults();

  TqzInplaceEdit* Edit() const { return fEdit; }
  TqzEditStyleValues AssignedValues() const { return fAssignedValues; }
  void SetAssignedValues(TqzEditStyleValues Value);
  bool IsAssigned(TqzEditStyleValue Value) const { return fAssignedValues.Contains(Value); }

  TColor BorderColor() const;
  void SetBorderColor(TColor Value);
  TqzEditBorderStyle BorderStyle() const;
  void SetBorderStyle(TqzEditBorderStyle Value);
  TqzEditButtonViewStyle ButtonStyle() const;
  void SetButtonStyle(TqzEditButtonViewStyle Value);
  TqzEditButtonTransparence ButtonTransparence() const;
  void SetButtonTransparence(TqzEditButtonTransparence Value);
  TqzEditEdges Edges() const;
  void SetEdges(TqzEditEdges Value);
  bool HotTrack() const;
  void SetHotTrack(bool Value);
  bool Shadow() const;
  void SetShadow(bool Value);

 protected:
  virtual TColor GetDefaultBorderColor() const;
  virtual TqzEditBorderStyle GetDefaultBorderStyle() const;
  virtual TqzEditButtonViewStyle GetDefaultButtonStyle() const;
  virtual TqzEditButtonTransparence GetDefaultButtonTransparence() const;
  virtual TqzEditEdges GetDefaultEdges() const;
  virtual bool GetDefaultHotTrack() const;
  virtual bool GetDefaultShadow() const;
  // The controller the defaults come from: the editor's own, else the class's default one.
  TqzEditStyleController* SourceController() const;
  // A derived constructor names its own class: while the base is being built
  // and destroyed, ClassType would answer the base's default controller.
  TqzEditStyle(TqzInplaceEdit* Editor, TqzEditStyleClass Cls);

 private:
  template <class T>
  void SetValue(TqzEditStyleValue Flag, T& Field, T Value);

  TqzInplaceEdit* fEdit;
  TqzEditStyleClass fClass;
  TqzEditStyleValues fAssignedValues;
  TColor fBorderColor = clWindowFrame;
  TqzEditBorderStyle fBorderStyle = xbs3D;
  TqzEditButtonViewStyle fButtonStyle = btsDefault;
  TqzEditButtonTransparence fButtonTransparence = ebtNone;
  TqzEditEdges fEdges = qzAllEdges;
  bool fHotTrack = false;
  bool fShadow = false;
};

// ---------------------------------------------------------------------------
// View data and draw layout
// ---------------------------------------------------------------------------

// What one cell or one editor window is painted from. Each editor kind adds
// its fields in a class of its own (GetViewDataClass).
class TqzEditViewData : public TObject {
  DECLARE_CLASS(TqzEditViewData, TObject)
 public:
  TqzEditViewData() = default;

  bool Enabled = true;
  bool Focused = false;
  bool Selected = false;
  TColor BorderColor = clWindowFrame;
  TqzEditBorderStyle BorderStyle = xbs3D;
  TqzEditButtonViewStyle ButtonStyle = bts3D;
  bool ButtonsTransparent = false;
  bool OwnFocusRect = false;
  TqzEditEdges Edges = qzAllEdges;
  bool Shadow = false;
  bool KeepBkMode = false;
  bool Transparent = false;
  TRect TextOffsets;
  TRect Bounds;
  TAlignment Alignment = taLeftJustify;
  Byte Layout = 0;  // 0 top, 1 centre, 2 bottom, 3 word-wrapped lines
  HBRUSH Brush = nullptr;
  COLORREF BackColor = 0;
  HFONT FontHandle = nullptr;
  COLORREF FontColor = 0;
  bool IsTextEditor = false;
  Variant Value;
  Integer DrawLength = 0;  // 0: the whole text
  TBitmap* BufferBitmap = nullptr;
  bool MeasureOnly = false;
  Integer MeasuredLineCount = 0;
  Integer MeasuredHeight = 0;
  Integer MeasuredLineHeight = 0;
  TCursor Cursor = crDefault;
};

struct TqzEditDrawInfo {
  Integer BorderWidth = 0;
  Integer ShadowSize = 0;
  TRect Bounds;
  TRect ContentRect;
  bool EdgeLeft = false, EdgeTop = false, EdgeRight = false, EdgeBottom = false;
  TRect BoxRect;
  TRect ShadowRect;
};

// The process-wide shadow brush (clBtnShadow) of editor and popup shadows.
HBRUSH qzShadowBrush();

// ---------------------------------------------------------------------------
// The editor class descriptor
// ---------------------------------------------------------------------------

// The class-level operations of an editor class: a column holds the editor
// class (TqzInplaceEditClass) and paints its cells through it.
class TqzInplaceEditMeta : public TComponentMeta {
 public:
  using TComponentMeta::TComponentMeta;

  virtual TClass GetViewDataClass() const;
  // A new object of GetViewDataClass; the caller frees it.
  TqzEditViewData* NewViewData() const;
  virtual bool IsInplace() const { return true; }
  virtual TqzEditStyleClass GetEditStyleClass() const;
  virtual void CalcViewInfo(TqzEditViewData* ViewData, bool AutoHeight, TqzEditDrawInfo& Info) const;
  // Border and content at the view data's bounds; the painted shape is taken
  // out of Rgn (when given) so that the host does not paint over the cell again.
  virtual void Draw(HDC DC, const TRect& Rect, HRGN Rgn, TqzEditViewData* ViewData) const;
  virtual void DrawBorder(HDC DC, const TqzEditDrawInfo& Info, TqzEditViewData* ViewData) const;
  // OwnWindow: the editor paints its own live window.
  virtual bool DrawContent(HDC DC, const TRect& Rect, bool OwnWindow, TqzEditViewData* ViewData) const;
  virtual TCursor GetCursorForViewData(TPoint P, TqzEditViewData* ViewData) const;
  virtual Integer CalcEditHeight(TqzEditViewData* ViewData) const;
  // The content's natural size; an empty rectangle lets CalcEditHeight decide.
  virtual void GetContentSize(TqzEditViewData* ViewData, TRect& Size) const;
  // The shape the editor covers: nullptr for the whole rectangle, else a new region.
  HRGN CreateVisibleRegion(const TqzEditDrawInfo& Info) const;
};
using TqzInplaceEditClass = const TqzInplaceEditMeta*;

// ---------------------------------------------------------------------------
// The editor base
// ---------------------------------------------------------------------------

// The base of every classic editor. Hosted (IsInplace, owned by a container)
// it is shown over the focused cell and routes keys and questions to the
// host; standing alone it behaves as an ordinary control. The window is the
// platform's text control; editors that are not text editors keep it hidden.
class TqzInplaceEdit : public TCustomTextControl {
  DECLARE_CLASS_META(TqzInplaceEdit, TCustomTextControl, TqzInplaceEditMeta)
 public:
  explicit TqzInplaceEdit(TComponent* AOwner) : TqzInplaceEdit(AOwner, StaticClass(), false) {}
  ~TqzInplaceEdit() override;

  // The protocol with the host
  virtual void SetEditValue(const Variant& Value);
  virtual void GetDataValue(Variant& Value, bool FromData);
  virtual void GetEditValue(Variant& Value);
  virtual void TrySetFocus(bool& Done);
  virtual bool IsValidChar(WideChar Key);
  virtual TqzEditViewData* CreateViewData(bool FromData);
  virtual bool CanModify();
  virtual bool IsCloseEditorDisabled();
  virtual bool GetModified();
  virtual bool IsTextChangingKey(Word Key, TShiftState Shift);
  virtual bool IsCtrlOnlyDown();
  virtual bool NeedsFocusRepaint();
  virtual bool WantsMouseWheel() { return false; }
  virtual bool WantsTabChar() { return false; }
  virtual void SelectAdjacentColumn(bool Previous);
  virtual void RestorePreviousValue();
  virtual void SetActive(bool Value);
  virtual void SetAlignment(TAlignment Value);
  // These hide the text control's plain setters: the editors override them.
  virtual void SetReadOnly(bool Value);
  virtual void SetModified(bool Value);
  virtual void SetSelected(bool Value) { fSelected = Value; }
  virtual void StyleChanged();
  virtual bool IsEditable();
  virtual TAlignment GetDefaultAlignment() { return taLeftJustify; }
  virtual bool GetDefaultReadOnly() { return false; }
  virtual bool GetDataReadOnly() { return false; }
  virtual void MoveCaretToEnd() {}
  virtual void GetDisplayText(String& Text);
  virtual void HideEditor();
  virtual bool IsTextEditor() { return false; }
  virtual bool ValidatesOnEnter() { return false; }
  virtual bool IsFocused();
  virtual bool IsActiveLookDifferent();
  virtual bool IsSelected();
  virtual bool IsButtonShownAlways();
  virtual bool CanRestoreText() { return IsTextEditor(); }
  virtual bool HasTextCursor() { return IsTextEditor(); }
  virtual void MouseDownAt(TMouseButton, TShiftState, int, int) {}
  virtual void ActivateByClick() {}
  virtual void RestoreDefaults();
  virtual void SelectAll();
  virtual void SetEditText(const String& Text);
  virtual void ShowEditor();
  virtual void ValidateEdit();

  void ShowAt(const TRect& CellRect);
  bool IsVisibleNow();
  void LockActivate() { ++fActivateLock; }
  void UnlockActivate() { --fActivateLock; }
  void LockValidate();
  void UnlockValidate();
  bool ValidateLocked() const { return fValidateLock > 0; }
  bool GetReadOnly();
  bool IsAutoHeight();
  void UpdateRegion();
  void UpdateLook();
  void SetAlignmentExplicit(TAlignment Value);
  void SetReadOnlyExplicit(bool Value);
  TCustomqzContainer* Container() const;
  void Undo() { RestorePreviousValue(); }

  bool Active() const { return fActive; }
  TAlignment Alignment() const { return fAlignment; }
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool Value);
  TRect TextOffsets() const { return fTextOffsets; }
  void SetTextOffsets(const TRect& Value);
  bool Selected() const { return fSelected; }
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool Value) { fTransparent = Value; }
  TqzEditStyle* Style() const { return fStyle; }
  TqzEditStyleController* StyleController() const { return fStyleController; }
  void SetStyleController(TqzEditStyleController* Value);
  TqzEditStoredValues StoredValues() const { return fStoredValues; }
  void SetStoredValues(TqzEditStoredValues Value) { fStoredValues = Value; }
  bool DisableCloseEditor() const { return fDisableCloseEditor; }
  void SetDisableCloseEditor(bool Value) { fDisableCloseEditor = Value; }
  // The message time of the click that opened the editor (written by the host).
  DWORD ClickTime() const { return fClickTime; }
  void SetClickTime(DWORD Value) { fClickTime = Value; }
  bool Closing() const { return fClosing; }
  void SetClosing(bool Value) { fClosing = Value; }
  bool ValueLock() const { return fValueLock; }
  void SetValueLock(bool Value) { fValueLock = Value; }
  bool ClickOpensPopup() const { return fClickOpensPopup; }
  void SetClickOpensPopup(bool Value) { fClickOpensPopup = Value; }
  bool InternalChange() const { return fInternalChange; }
  void SetInternalChange(bool Value) { fInternalChange = Value; }

  const TNotifyEvent& OnMouseEnter() const { return fOnMouseEnter; }
  void SetOnMouseEnter(TNotifyEvent Value) { fOnMouseEnter = std::move(Value); }
  const TNotifyEvent& OnMouseLeave() const { return fOnMouseLeave; }
  void SetOnMouseLeave(TNotifyEvent Value) { fOnMouseLeave = std::move(Value); }
  const TqzEditValidateEvent& OnValidate() const { return fOnValidate; }
  void SetOnValidate(TqzEditValidateEvent Value) { fOnValidate = std::move(Value); }

  void WndProc(TMessage& Message) override;

 protected:
  // A derived constructor names its own class: while the base is being built,
  // the class operations (IsInplace, GetEditStyleClass) would answer for the base.
  TqzInplaceEdit(TComponent* AOwner, TqzInplaceEditClass Cls, bool MultiLine);
  void Change() override;
  virtual void DoFocusIn();
  virtual void DoFocusOut(TMessage& Message);
  virtual void AfterShow() {}
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void DblClick() override;
  // The editors select on entering themselves (AutoSelect, re-entering after a refusal).
  void DoEnter() override { TWinControl::DoEnter(); }
  void CreateHandleDone() override;
  void PaintWindow(HDC DC) override;
  // Inactive, an editor may paint itself as a cell, which its text box covers.
  bool TextWidgetOnDemand() const override { return false; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // "StoredValues" (only when some value was set explicitly) and "Height"
  // (only while the editor does not size itself).
  void DefineProperties(TFiler* Filer) override;
  // The layout of the editor's own window, from fresh view data.
  void CurrentDrawInfo(TqzEditDrawInfo& Info);
  // What Escape goes back to (the text and Modified flag of the activation).
  void SetRestorePoint(const String& Text, bool Modified) {
    fPrevText = Text;
    fPrevModified = Modified;
  }

 private:
  TNotifyEvent fOnMouseEnter;
  TNotifyEvent fOnMouseLeave;
  TqzEditValidateEvent fOnValidate;
  friend class TqzInplacePopupControl;
  void HandleNCCalcSize(TMessage& Message);
  void HandleNCPaint();
  void HandlePaint(TMessage& Message);

  bool fActive = false;
  TAlignment fAlignment = taLeftJustify;
  bool fAutoSize = true;
  int fActivateLock = 0;
  bool fModified = false;
  TRect fTextOffsets;
  bool fPrevModified = false;
  String fPrevText;
  bool fReadOnly = false;
  bool fSelected = false;
  TqzEditStyle* fStyle = nullptr;
  TqzEditStyleController* fStyleController = nullptr;
  bool fTransparent = false;
  bool fHostedVisible = false;
  int fValidateLock = 0;
  bool fDisableCloseEditor = false;
  TqzEditStoredValues fStoredValues;
  DWORD fClickTime = 0;
  bool fClosing = false;
  bool fValueLock = false;
  bool fClickOpensPopup = false;
  bool fInternalChange = false;
  bool fUpdatingRegion = false;
};

// ---------------------------------------------------------------------------
// The host container
// ---------------------------------------------------------------------------

// The host side of the editor protocol; the classic tree list overrides every answer.
class TCustomqzContainer : public TCustomControl {
  DECLARE_CLASS(TCustomqzContainer, TCustomControl)
 public:
  explicit TCustomqzContainer(TComponent* AOwner);

  virtual bool CanEditModify() { return false; }
  virtual bool IsEditValidChar(WideChar) { return false; }
  virtual bool CanEditorAcceptInput() { return true; }
  virtual TqzEditStyle* CreateEditStyle(TqzInplaceEdit* Editor);
  virtual void ScrollByWheel(bool Up, int Lines);
  virtual TColor GetEditColor() { return Color(); }
  virtual TFont* GetEditFont() { return Font(); }
  virtual bool IsEditReadOnly() { return false; }
  virtual bool IsFocusRectHidden() { return false; }
  virtual void EditorKeyDown(Word& Key, TShiftState Shift);
  virtual bool IsEditorOutOfDate() { return false; }
  virtual bool IsImmediateEditor() { return false; }
  virtual bool IsButtonShownAlways() { return false; }
  virtual bool WantsEditorTabs() { return false; }
  virtual void SelectAdjacentColumn(bool) {}
  virtual void EditorFocusChanged() {}
  virtual void BeginInitEdit() { fInitEdit = true; }
  virtual void EndInitEdit() { fInitEdit = false; }
  virtual TqzPopupBorder GetEditPopupBorder(TqzEditBorderStyle) { return pbFrame3D; }

  bool InitEdit() const { return fInitEdit; }
  // 0 regular, 1 Encarta-style, 2 flat.
  Byte ScrollBarStyle() const { return fScrollBarStyle; }
  void SetScrollBarStyle(Byte Value);
  BOOL FlatGetScrollInfo(int Bar, TScrollInfo& Info);
  BOOL FlatSetScrollInfo(int Bar, const TScrollInfo& Info, bool Redraw);

  void WndProc(TMessage& Message) override;

 private:
  friend class TqzInplaceEdit;
  Byte fScrollBarStyle = 0;
  bool fInitEdit = false;
};

// ---------------------------------------------------------------------------
// Hint window
// ---------------------------------------------------------------------------

// A small top-most window with a word-wrapped text; the mouse passes through it.
class TqzContainerHintWindow : public TCustomControl {
  DECLARE_CLASS(TqzContainerHintWindow, TCustomControl)
 public:
  explicit TqzContainerHintWindow(TComponent* AOwner);

  void ShowHintAt(TPoint P, const String& Text, TFont* Font);
  // MaxWidth <= 0: the screen width.
  void ActivateHint(TPoint P, int MaxWidth, bool UseFontSize, TFont* Font, const String& Text);

  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
};

// ---------------------------------------------------------------------------
// Popup frame
// ---------------------------------------------------------------------------

// Every drop-down window of the classic editors, whatever control class it
// descends from, draws the same frame and shadow. Its window procedure calls
// these: qzAdjustPopupClientRect on WM_NCCALCSIZE, qzPaintPopupFrame on
// WM_NCPAINT and qzSetPopupRegion on WM_SIZE. ShadowSize is 0 for a popup
// without a shadow; the shadow lies along the right and bottom.

// The frame width of Border on each side: 1 for pbSingle, 4 for pbFrame3D,
// 2 for pbFlat, none for pbDefault.
Integer qzPopupFrameWidth(TqzPopupBorder Border);

// The non-client insets of a popup (Left, Top, Right, Bottom each the width
// taken from that side): the frame on all sides, the shadow at right and bottom.
TRect qzPopupFrameInsets(TqzPopupBorder Border, Integer ShadowSize);

// Shrinks R, a window rectangle proposed as client area, by the insets.
void qzAdjustPopupClientRect(TRect& R, TqzPopupBorder Border, Integer ShadowSize);

// Paints the frame and the shadow on the window DC of Wnd. With both scroll
// bars shown the square between them is filled with the button face, as the
// frame painting covers the whole non-client area.
void qzPaintPopupFrame(HWND Wnd, TqzPopupBorder Border, Integer ShadowSize, bool BothScrollBars);

// Sets the window region of Wnd so the corners beside the shadow stay
// see-through: without a shadow no region, else the window less the shadow
// united with that rectangle moved by the shadow size.
void qzSetPopupRegion(HWND Wnd, Integer ShadowSize);

// Whether a closing popup may give the focus back to Control: it and its
// form are not being destroyed, it is on a form, and it can take the focus.
bool qzCanTakeFocusBack(TWinControl* Control);

// ---------------------------------------------------------------------------
// Popup control
// ---------------------------------------------------------------------------

// The base of the classic editors' drop-down windows: marked as a popup it is
// a top-level window over the owner editor's form, draws its frame and shadow
// and closes when it loses the focus.
class TqzInplacePopupControl : public TCustomControl {
  DECLARE_CLASS(TqzInplacePopupControl, TCustomControl)
 public:
  explicit TqzInplacePopupControl(TComponent* AOwner);

  virtual void ClosePopup();
  virtual void ShowPopup();

  TqzInplaceEdit* OwnerControl() const { return fOwnerControl; }
  void SetOwnerControl(TqzInplaceEdit* Value) { fOwnerControl = Value; }
  bool IsPopupControl() const { return fIsPopupControl; }
  void SetIsPopupControl(bool Value) { fIsPopupControl = Value; }
  TqzPopupBorder PopupBorderStyle() const { return fPopupBorderStyle; }
  void SetPopupBorderStyle(TqzPopupBorder Value);
  bool Shadow() const { return fShadow; }
  void SetShadow(bool Value);
  Integer ShadowSize() const { return fShadowSize; }
  void SetShadowSize(Integer Value) { fShadowSize = Value; }
  bool DrawNonClient() const { return fDrawNonClient; }
  void SetDrawNonClient(bool Value) { fDrawNonClient = Value; }
  // The frame width of the border style at the left and top.
  Integer FrameWidth() const { return qzPopupFrameWidth(fPopupBorderStyle); }

  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  Integer RealShadowSize() const { return fShadow ? fShadowSize : 0; }

  TqzInplaceEdit* fOwnerControl = nullptr;
  bool fIsPopupControl = false;
  TqzPopupBorder fPopupBorderStyle = pbDefault;
  bool fShadow = false;
  Integer fShadowSize = 2;
  bool fDrawNonClient = true;
};

void qzCntnerInitialization();
void qzCntnerFinalization();
