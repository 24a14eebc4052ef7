// The standard controls: push buttons, labels and static text, edits and memos
// (over the text control), check boxes and radio buttons, group boxes, the
// own-drawn list box over a row-count model (owner draw and virtual styles
// with exact item rectangles), the combo box and the scroll bar. Every control
// paints through the platform canvas.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/TextControl.h"

class TCustomListBox;

enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// The state of an owner-drawn item.
enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odComboBoxEdit };
constexpr TOwnerDrawStateItem SetHigh(TOwnerDrawStateItem) { return odComboBoxEdit; }
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;

using TDrawItemEvent = TEvent<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = TEvent<void(TWinControl* Control, int Index, int& Height)>;
using TLBGetDataEvent = TEvent<void(TWinControl* Control, int Index, String& Data)>;
// The virtual styles' answer to a search: the index of the first item that
// starts with FindString (case-insensitively), or -1.
using TLBFindDataEvent = TEvent<int(TWinControl* Control, const String& FindString)>;
// The virtual styles' object of an item (what Objects holds in the others).
using TLBGetDataObjectEvent = TEvent<void(TWinControl* Control, int Index, TObject*& DataObject)>;

// ---------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------

// The base of push buttons, check boxes and radio buttons: pressed look while
// the mouse or the space bar holds it, a click on release.
// A completed press goes out as CN_COMMAND with BN_CLICKED (a double click of
// a kind that reports it with BN_DOUBLECLICKED first), and the click happens
// where the message reaches this class: a descendant that keeps the message
// from it vetoes the click.
class TButtonControl : public TCustomControl {
  DECLARE_CLASS(TButtonControl, TCustomControl)
 public:
  explicit TButtonControl(TComponent* AOwner);
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  // While set, checking a radio button fires no click.
  bool ClicksDisabled() const { return fClicksDisabled; }
  void SetClicksDisabled(bool v) { fClicksDisabled = v; }

 protected:
  bool Pressed() const { return fPressed; }
  // Sends CN_COMMAND with the notification code to the control itself.
  void Notify(Word ACode);
  // Radio buttons and owner-drawn buttons report double clicks.
  virtual bool NotifiesDoubleClicks() { return false; }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DoExit() override;
  // The click of a completed press (mouse release inside, space release).
  virtual void PressClick() { Click(); }
  // Draws the caption with its "&" underline, centred or left in R.
  void DrawCaption(TRect R, UINT Format);

 private:
  void SetPressed(bool v);
  bool fPressed = false;
  bool fMouseDown = false;
  bool fClicksDisabled = false;
};

class TButton : public TButtonControl {
  DECLARE_CLASS(TButton, TButtonControl)
 public:
  explicit TButton(TComponent* AOwner);
  bool Default() const { return fDefault; }
  void SetDefault(bool v);
  bool Cancel() const { return fCancel; }
  void SetCancel(bool v) { fCancel = v; }
  TModalResult ModalResult() const { return fModalResult; }
  void SetModalResult(TModalResult v) { fModalResult = v; }
  // Sets the form's ModalResult (which ends a modal form), then fires OnClick.
  void Click() override;
  void Dispatch(TMessage& Message) override;
  // Shown as the active default button: the focused button, or the default
  // one while the focus is on a control that is no button.
  bool Active() const { return fActive; }

 protected:
  // With BS_OWNERDRAW in the style the face is the owner's: a paint becomes
  // CN_DRAWITEM (ODS_SELECTED while pressed, ODS_FOCUS while focused,
  // ODS_DISABLED while disabled).
  void Paint() override;
  bool IsOwnerDrawn();
  bool NotifiesDoubleClicks() override { return IsOwnerDrawn(); }
  // Told whenever the active default look moves to or from the button.
  virtual void SetButtonStyle(bool ADefault);

 private:
  bool fActive = false;
  bool fDefault = false;
  bool fCancel = false;
  TModalResult fModalResult = mrNone;
};

class TCustomCheckBox : public TButtonControl {
  DECLARE_CLASS(TCustomCheckBox, TButtonControl)
 public:
  explicit TCustomCheckBox(TComponent* AOwner);
  bool Checked() const { return fState == cbChecked; }
  void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return fState; }
  // A change fires OnClick, as a click does.
  void SetState(TCheckBoxState v);
  bool AllowGrayed() const { return fAllowGrayed; }
  void SetAllowGrayed(bool v) { fAllowGrayed = v; }
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment v);
  // Unchecked → checked → grayed (only with AllowGrayed) → unchecked.
  virtual void Toggle();
  void Dispatch(TMessage& Message) override;

 protected:
  void PressClick() override { Toggle(); }
  void Paint() override;

 private:
  TCheckBoxState fState = cbUnchecked;
  bool fAllowGrayed = false;
  TAlignment fAlignment = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  DECLARE_CLASS(TCheckBox, TCustomCheckBox)
 public:
  using TCustomCheckBox::TCustomCheckBox;
};

class TRadioButton : public TButtonControl {
  DECLARE_CLASS(TRadioButton, TButtonControl)
 public:
  explicit TRadioButton(TComponent* AOwner);
  bool Checked() const { return fChecked; }
  // Checking unchecks the other radio buttons of the same parent; fires
  // OnClick unless clicks are disabled.
  virtual void SetChecked(bool v);
  // taRightJustify (the default): the caption right of the mark; taLeftJustify: left of it.
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment v);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool v);
  void Dispatch(TMessage& Message) override;

 protected:
  void PressClick() override { SetChecked(true); }
  bool NotifiesDoubleClicks() override { return true; }
  void DoEnter() override;
  void Paint() override;

 private:
  bool fChecked = false;
  TAlignment fAlignment = taRightJustify;
  bool fWordWrap = false;
};

class TGroupBox : public TCustomControl {
  DECLARE_CLASS(TGroupBox, TCustomControl)
 public:
  explicit TGroupBox(TComponent* AOwner);

 protected:
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
};

// ---------------------------------------------------------------------------
// Labels
// ---------------------------------------------------------------------------

class TCustomLabel : public TGraphicControl {
  DECLARE_CLASS(TCustomLabel, TGraphicControl)
 public:
  explicit TCustomLabel(TComponent* AOwner);
  ~TCustomLabel() override;
  TWinControl* FocusControl() const { return fFocusControl; }
  void SetFocusControl(TWinControl* v);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool v);
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool v);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment v);
  TTextLayout Layout() const { return fLayout; }
  void SetLayout(TTextLayout v);
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool v);
  bool ShowAccelChar() const { return fShowAccelChar; }
  void SetShowAccelChar(bool v);
  void SetText(const String& v) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The DT_* flags the caption is drawn with.
  UINT TextFormat() const;
  void AdjustBounds();

 private:
  TWinControl* fFocusControl = nullptr;
  bool fWordWrap = false;
  bool fAutoSize = true;
  TAlignment fAlignment = taLeftJustify;
  TTextLayout fLayout = tlTop;
  bool fTransparent = false;
  bool fShowAccelChar = true;
};

class TLabel : public TCustomLabel {
  DECLARE_CLASS(TLabel, TCustomLabel)
 public:
  using TCustomLabel::TCustomLabel;
};

// A label with a window of its own (it can sit above windowed siblings).
class TStaticText : public TCustomControl {
  DECLARE_CLASS(TStaticText, TCustomControl)
 public:
  explicit TStaticText(TComponent* AOwner);
  ~TStaticText() override;
  TWinControl* FocusControl() const { return fFocusControl; }
  void SetFocusControl(TWinControl* v);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment v);
  bool ShowAccelChar() const { return fShowAccelChar; }
  void SetShowAccelChar(bool v);
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TWinControl* fFocusControl = nullptr;
  TAlignment fAlignment = taLeftJustify;
  bool fShowAccelChar = true;
};

// ---------------------------------------------------------------------------
// Edits
// ---------------------------------------------------------------------------

class TCustomEdit : public TCustomTextControl {
  DECLARE_CLASS(TCustomEdit, TCustomTextControl)
 public:
  explicit TCustomEdit(TComponent* AOwner, bool MultiLine = false);
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle v);
  // Kept for callers that set it: text is Unicode throughout, so no
  // conversion through an OEM code page is made.
  bool OEMConvert() const { return fOEMConvert; }
  void SetOEMConvert(bool v) { fOEMConvert = v; }

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  TBorderStyle fBorderStyle = bsSingle;
  bool fOEMConvert = false;
};

class TEdit : public TCustomEdit {
  DECLARE_CLASS(TEdit, TCustomEdit)
 public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner, false) {}
};

class TCustomMemo : public TCustomEdit {
  DECLARE_CLASS(TCustomMemo, TCustomEdit)
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;
  // A live view of the text's lines (a last empty line after a final CR LF is not counted).
  TStrings* Lines() const { return fLines.get(); }
  void SetLines(const TStrings* v);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool v);
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle v);
  // Where each line stands between the left and right edge of the text.
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment v);
  bool WantReturns() const { return fWantReturns; }
  void SetWantReturns(bool v) { fWantReturns = v; }
  bool WantTabs() const { return fWantTabs; }
  void SetWantTabs(bool v) { fWantTabs = v; }
  void WndProc(TMessage& Message) override;

 protected:
  void CreateHandleDone() override;

 private:
  std::unique_ptr<TStrings> fLines;
  bool fWordWrap = true;
  TScrollStyle fScrollBars = ssNone;
  TAlignment fAlignment = taLeftJustify;
  bool fWantReturns = true;
  bool fWantTabs = false;
};

class TMemo : public TCustomMemo {
  DECLARE_CLASS(TMemo, TCustomMemo)
 public:
  using TCustomMemo::TCustomMemo;
};

// ---------------------------------------------------------------------------
// List box
// ---------------------------------------------------------------------------

class TCustomListBox : public TCustomControl {
  DECLARE_CLASS(TCustomListBox, TCustomControl)
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  // Every change of Items is announced afterwards by LB_INSERTSTRING,
  // LB_DELETESTRING or LB_RESETCONTENT; the same messages sent by others change Items.
  TStrings* Items() const;
  void SetItems(const TStrings* v);
  TListBoxStyle Style() const { return fStyle; }
  void SetStyle(TListBoxStyle v);
  // The row count of a virtual list (whose texts come from OnData).
  int Count() const;
  void SetCount(int v);
  int ItemHeight() const { return fItemHeight; }
  void SetItemHeight(int v);
  bool MultiSelect() const { return fMultiSelect; }
  void SetMultiSelect(bool v);
  bool ExtendedSelect() const { return fExtendedSelect; }
  void SetExtendedSelect(bool v) { fExtendedSelect = v; }
  bool Selected(int Index) const;
  void SetSelected(int Index, bool v);
  int SelCount() const;
  void ClearSelection();
  void SelectAll();
  // The focused item (in a single-select list also the selected one); -1 for none.
  int ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int v);
  int TopIndex() const { return fTopIndex; }
  void SetTopIndex(int v);
  // The item at a client point; with Existing, -1 where there is none, else the nearest.
  int ItemAtPos(TPoint Pos, bool Existing) const;
  TRect ItemRect(int Index) const;
  int Columns() const { return fColumns; }
  void SetColumns(int v);
  // The horizontal extent in pixels; a wider extent than the client adds a horizontal scroll bar.
  int ScrollWidth() const { return fScrollWidth; }
  void SetScrollWidth(int v);
  bool Sorted() const { return fSorted; }
  void SetSorted(bool v);
  bool IntegralHeight() const { return fIntegralHeight; }
  void SetIntegralHeight(bool v) { fIntegralHeight = v; }
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle v);
  // The current item looks focused whether or not the window has the focus:
  // for a list that gets its keys from another control.
  bool FocusedLook() const { return fFocusedLook; }
  void SetFocusedLook(bool v);
  // Typing selects the first item that starts with the characters typed
  // within 500 ms (on by default); off, characters reach only KeyPress.
  bool AutoComplete() const { return fAutoComplete; }
  void SetAutoComplete(bool v) { fAutoComplete = v; }
  // Tab stops of the items the list draws itself, every TabWidth dialog
  // units (a quarter of the font's average character width each); 0 draws a
  // tab as it is. LB_SETTABSTOPS sets it as well.
  int TabWidth() const { return fTabWidth; }
  void SetTabWidth(int v);
  void Clear();
  // The text an item shows (OnData's answer in the virtual styles).
  String ItemText(int Index) const;
  // The object of an item: Objects, or OnDataObject's answer in the virtual
  // styles; nil out of range. LB_GETITEMDATA answers it.
  TObject* ItemObject(int Index) const;

  const TDrawItemEvent& OnDrawItem() const { return fOnDrawItem; }
  void SetOnDrawItem(TDrawItemEvent Value) { fOnDrawItem = std::move(Value); }
  const TMeasureItemEvent& OnMeasureItem() const { return fOnMeasureItem; }
  void SetOnMeasureItem(TMeasureItemEvent Value) { fOnMeasureItem = std::move(Value); }
  const TLBGetDataEvent& OnData() const { return fOnData; }
  void SetOnData(TLBGetDataEvent Value) { fOnData = std::move(Value); }
  // LB_FINDSTRING in the virtual styles asks it when assigned (else the
  // texts OnData gives are searched).
  const TLBFindDataEvent& OnDataFind() const { return fOnDataFind; }
  void SetOnDataFind(TLBFindDataEvent Value) { fOnDataFind = std::move(Value); }
  const TLBGetDataObjectEvent& OnDataObject() const { return fOnDataObject; }
  void SetOnDataObject(TLBGetDataObjectEvent Value) { fOnDataObject = std::move(Value); }

  void WndProc(TMessage& Message) override;

 protected:
  void Paint() override;
  virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);
  virtual TOwnerDrawState ItemState(int Index);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void Resize() override;
  void DoEnter() override;
  void DoExit() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateHandleDone() override;
  bool IsOwnerDraw() const;
  bool IsVirtual() const { return fStyle == lbVirtual || fStyle == lbVirtualOwnerDraw; }
  // Rows that fit in the client area (at least one).
  int RowsPerPage() const;
  int HeightOf(int Index) const;
  // Moves the focus to Index as a key or click would (Extend: range from the anchor; Toggle: ctrl).
  void MoveTo(int Index, bool Extend, bool Toggle);
  void ItemsChanged();
  // An item is about to come in at, or go from, Index (Items is not changed
  // yet); the base moves the selection and the measured heights along.
  virtual void ItemInserted(int Index);
  virtual void ItemDeleted(int Index);
  virtual void ItemsCleared();
  void UpdateScrollBars();
  void MakeVisible(int Index);
  // Fires OnClick when the selection has changed by the user.
  void SelectionChangedByUser();
  // An automatic drag waits for the press to select first, so that clicks and
  // double clicks work as in any list; Shift and Ctrl presses of a multiple
  // selection only select.
  void AutoDragPress(TMessage& Message);
  // Items are painted and measured through CN_DRAWITEM and CN_MEASUREITEM, so
  // that a subclass may take them over; these are the default answers.
  void CNDrawItem(TDrawItemStruct& Item);
  void CNMeasureItem(TMeasureItemStruct& Item);

 private:
  TDrawItemEvent fOnDrawItem;
  TMeasureItemEvent fOnMeasureItem;
  TLBGetDataEvent fOnData;
  TLBFindDataEvent fOnDataFind;
  TLBGetDataObjectEvent fOnDataObject;
  class TListBoxStrings;
  friend class TListBoxStrings;
  std::unique_ptr<TListBoxStrings> fItems;
  TListBoxStyle fStyle = lbStandard;
  int fVirtualCount = 0;
  int fItemHeight = 16;
  bool fMultiSelect = false;
  bool fExtendedSelect = true;
  std::vector<bool> fSelected;
  mutable std::vector<int> fHeights;  // measured heights of the variable style
  int fItemIndex = -1;
  int fAnchor = -1;
  int fTopIndex = 0;
  int fColumns = 0;
  int fScrollWidth = 0;
  int fTabWidth = 0;
  int fHorzOffset = 0;
  bool fSorted = false;
  bool fIntegralHeight = false;
  bool fMouseSelecting = false;
  bool fFocusedLook = false;
  bool fAutoComplete = true;
  TBorderStyle fBorderStyle = bsSingle;
  bool fItemsNotifying = false;  // Items itself announces a change through an LB_ message
  String fSearch;
  UInt64 fSearchTime = 0;
};

class TListBox : public TCustomListBox {
  DECLARE_CLASS(TListBox, TCustomListBox)
 public:
  using TCustomListBox::TCustomListBox;
};

// ---------------------------------------------------------------------------
// Combo box
// ---------------------------------------------------------------------------

class TCustomComboBox : public TCustomControl {
  DECLARE_CLASS(TCustomComboBox, TCustomControl)
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  TStrings* Items() const;
  void SetItems(const TStrings* v);
  TComboBoxStyle Style() const { return fStyle; }
  void SetStyle(TComboBoxStyle v);
  int ItemIndex() const { return fItemIndex; }
  // Selects the item and shows its text; -1 clears the text of a list-only style.
  void SetItemIndex(int v);
  String Text() const;
  void SetText(const String& v) override;
  int DropDownCount() const { return fDropDownCount; }
  void SetDropDownCount(int v) { fDropDownCount = std::max(1, v); }
  bool DroppedDown() const { return fDroppedDown; }
  void SetDroppedDown(bool v);
  int ItemHeight() const { return fItemHeight; }
  void SetItemHeight(int v) { fItemHeight = std::max(1, v); }
  bool Sorted() const;
  void SetSorted(bool v);
  int MaxLength() const;
  void SetMaxLength(int v);
  // The edit of the editable styles (nullptr for the list-only ones).
  TCustomEdit* EditControl() const { return fEdit; }
  // The drop-down list while it exists.
  TCustomListBox* DropDownList() const { return fList; }
  void SelectAll();

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  const TNotifyEvent& OnDropDown() const { return fOnDropDown; }
  void SetOnDropDown(TNotifyEvent Value) { fOnDropDown = std::move(Value); }
  const TNotifyEvent& OnCloseUp() const { return fOnCloseUp; }
  void SetOnCloseUp(TNotifyEvent Value) { fOnCloseUp = std::move(Value); }
  const TDrawItemEvent& OnDrawItem() const { return fOnDrawItem; }
  void SetOnDrawItem(TDrawItemEvent Value) { fOnDrawItem = std::move(Value); }
  const TMeasureItemEvent& OnMeasureItem() const { return fOnMeasureItem; }
  void SetOnMeasureItem(TMeasureItemEvent Value) { fOnMeasureItem = std::move(Value); }

  void WndProc(TMessage& Message) override;

 protected:
  virtual void Change();
  virtual void DropDown();
  virtual void CloseUp();
  virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  void DoExit() override;
  TRect ButtonRect();
  bool IsOwnerDraw() const { return fStyle == csOwnerDrawFixed || fStyle == csOwnerDrawVariable; }
  bool IsListOnly() const { return fStyle == csDropDownList || IsOwnerDraw(); }

 private:
  TNotifyEvent fOnChange;
  TNotifyEvent fOnDropDown;
  TNotifyEvent fOnCloseUp;
  TDrawItemEvent fOnDrawItem;
  TMeasureItemEvent fOnMeasureItem;
  class TComboItems;
  friend class TComboItems;
  friend class TComboList;
  void SelectByUser(int Index);
  void EditChanged(TObject* Sender);
  void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ListItemChosen(int Index);
  void PlaceEdit();
  void ItemsChanged();

  std::unique_ptr<TComboItems> fItems;
  TComboBoxStyle fStyle = csDropDown;
  int fItemIndex = -1;
  String fListText;  // the text of the list-only styles
  int fDropDownCount = 8;
  bool fDroppedDown = false;
  int fItemHeight = 16;
  TCustomEdit* fEdit = nullptr;
  TCustomListBox* fList = nullptr;
  bool fSettingText = false;
  String fSearch;
  UInt64 fSearchTime = 0;
};

class TComboBox : public TCustomComboBox {
  DECLARE_CLASS(TComboBox, TCustomComboBox)
 public:
  using TCustomComboBox::TCustomComboBox;
};

// ---------------------------------------------------------------------------
// Scroll bar
// ---------------------------------------------------------------------------

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = TEvent<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// A scroll bar control: the window's own scroll bar filling it.
class TScrollBar : public TWinControl {
  DECLARE_CLASS(TScrollBar, TWinControl)
 public:
  explicit TScrollBar(TComponent* AOwner);
  TScrollBarKind Kind() const { return fKind; }
  void SetKind(TScrollBarKind v);
  int Min() const { return fMin; }
  int Max() const { return fMax; }
  int Position() const { return fPosition; }
  void SetParams(int APosition, int AMin, int AMax);
  void SetPosition(int v) { SetParams(v, fMin, fMax); }
  void SetMin(int v) { SetParams(fPosition, v, fMax); }
  void SetMax(int v) { SetParams(fPosition, fMin, v); }
  int PageSize() const { return fPageSize; }
  void SetPageSize(int v);
  int SmallChange() const { return fSmallChange; }
  void SetSmallChange(int v) { fSmallChange = v; }
  int LargeChange() const { return fLargeChange; }
  void SetLargeChange(int v) { fLargeChange = v; }

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  const TScrollEvent& OnScroll() const { return fOnScroll; }
  void SetOnScroll(TScrollEvent Value) { fOnScroll = std::move(Value); }

  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandleDone() override;

 private:
  TNotifyEvent fOnChange;
  TScrollEvent fOnScroll;
  void UpdateBar();
  TScrollBarKind fKind = sbHorizontal;
  int fMin = 0, fMax = 100, fPosition = 0, fPageSize = 0;
  int fSmallChange = 1, fLargeChange = 1;
};
