// The extended classic editors' unit: the resources its editors share (image
// lists of tool and blob icons, the hand cursor, the measuring canvas, time
// constants, the check-box size, the date words), the drop-down, pick, MRU,
// calculator, hyperlink, check, button, image and date editors, the date text
// routines of the date editor and its columns, and the picture-value
// conversions of the picture editors and columns.
#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "classic/editors/qzCalc.h"
#include "classic/editors/qzCntner.h"
#include "classic/editors/qzEditor.h"
#include "classic/editors/qzGrDate.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"

// ---------------------------------------------------------------------------
// Shared resources
// ---------------------------------------------------------------------------

constexpr int crqzHandPoint = -1140;

enum TqzTimeEditFormat { tfHourMinSec, tfHourMin, tfHour };
// What a blob cell holds.
enum TqzBlobEditKind { bekMemo, bekPict, bekOle, bekBlob };

// The size of one box of the system check-box strip.
Integer qzCheckBoxWidth();
Integer qzCheckBoxHeight();

extern TDateTime qzOneSecond, qzOneMinute, qzOneHour, qzMinTime, qzMaxTime;
extern const std::array<const char*, 3> qzTimeEditFormats;
extern const std::array<const char*, 3> qzTimeEditMasks;

// "QZTOOL_CUT" ... "QZTOOL_SAVE" at the indexes of the commands Cut, Copy,
// Paste, Delete, Load, Save.
TImageList* qzToolImages();
// "QZINPLACE_BLOB_NULL" ... "QZINPLACE_OLE" at the indexes 0 to 7.
TImageList* qzBlobImages();

// The date words in the order of the string table; the English words until
// the unit is initialised.
constexpr int qzDateWordCount = 20;
extern std::array<String, qzDateWordCount> qzDateWords;
const String& qzInvalidDateText();
// Captions and hints of the tool commands Cut, Copy, Paste, Delete, Load,
// Save and the custom one (empty).
extern std::array<String, 7> qzToolCaptions, qzToolHints;
// "&OK", "&Cancel", "&Close" of the blob popup.
extern std::array<String, 3> qzPopupButtonCaptions;
// Undo, Redo, Cut, Copy, Paste, Delete, Select All of the blob popup's memo menu.
extern std::array<String, 7> qzMemoMenuCaptions;

// The measuring canvas shared by the picture editors. Holding a lock binds it
// to a device context for the lifetime of the lock. The lock is recursive on
// the owning thread: a drawing nested in another (a picture drawn while a cell
// is painted) rebinds the canvas and hands the outer context back when it
// ends; other threads wait.
class TqzSharedCanvasLock {
 public:
  explicit TqzSharedCanvasLock(HDC DC);
  ~TqzSharedCanvasLock();
  TqzSharedCanvasLock(const TqzSharedCanvasLock&) = delete;
  TqzSharedCanvasLock& operator=(const TqzSharedCanvasLock&) = delete;
  TCanvas* Canvas() const;

 private:
  std::unique_lock<std::recursive_mutex> fLock;
  HDC fOuterDC;
};

// Counted: only the first call creates and the matching last call releases.
void qzExEdtrInitialization();
void qzExEdtrFinalization();

// ---------------------------------------------------------------------------
// Edit buttons
// ---------------------------------------------------------------------------

enum TqzEditButtonKind { bkEllipsis, bkDown, bkGlyph };

// One button drawn inside a button editor's border.
class TqzEditButton : public TCollectionItem {
  DECLARE_CLASS(TqzEditButton, TCollectionItem)
 public:
  // A collection holds at most eight buttons: a ninth raises Exception.
  explicit TqzEditButton(TCollection* Collection);
  ~TqzEditButton() override;
  void Assign(const TPersistent* Source) override;
  // Everything but Default back to its initial value.
  virtual void RestoreDefaults();

  bool Default() const { return fDefault; }
  // Only one button of a collection is the default.
  void SetDefault(bool Value);
  TBitmap* Glyph();
  bool HasGlyph() const { return fGlyph != nullptr; }
  // nullptr frees the glyph; anything else is copied.
  void SetGlyph(const TBitmap* Value);
  TqzEditButtonKind Kind() const { return fKind; }
  void SetKind(TqzEditButtonKind Value);
  bool LeftAlignment() const { return fLeftAlignment; }
  void SetLeftAlignment(bool Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  // 0: the width the editor computes.
  Integer Width() const { return fWidth; }
  void SetWidth(Integer Value);

 protected:
  // The values that differ from their defaults.
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fDefault = false;
  std::unique_ptr<TBitmap> fGlyph;
  TqzEditButtonKind fKind = bkEllipsis;
  bool fLeftAlignment = false;
  bool fVisible = true;
  Integer fWidth = 0;
};

class TqzEditButtons : public TCollection {
  DECLARE_CLASS(TqzEditButtons, TCollection)
 public:
  TqzEditButtons(TComponent* Owner, TCollectionItemClass ItemClass);
  ~TqzEditButtons() override;
  TqzEditButton* Add() { return static_cast<TqzEditButton*>(TCollection::Add()); }
  TqzEditButton* Items(int Index) const { return ItemAs<TqzEditButton>(Index); }
  Integer VisibleCount() const;
  // The N-th visible button, or nullptr.
  TqzEditButton* VisibleItem(Integer N) const;
  // The collection index of the N-th visible button, or -1.
  Integer VisibleIndexToIndex(Integer N) const;
  void RestoreDefaults();

 protected:
  TPersistent* GetOwner() const override;
  // A sole button becomes the default one (not while the owner is loading).
  void Update(TCollectionItem* Item) override;

 private:
  TComponent* fOwner;
};

// ---------------------------------------------------------------------------
// Drop-down editor
// ---------------------------------------------------------------------------

// The private message a drop-down editor posts to itself so that a button
// press is finished before its popup opens.
constexpr UINT WM_QZDROPDOWN = WM_APP + 102;
constexpr int qzMaxViewButtons = 8;

struct TqzEditButtonRecord {
  TBitmap* Glyph = nullptr;  // not owned
  Integer Index = 0;
  TqzEditButtonKind Kind = bkDown;
  bool LeftAlignment = false;
  Integer Width = 0;
};

class TqzDropDownEditViewData : public TqzTextEditViewData {
  DECLARE_CLASS(TqzDropDownEditViewData, TqzTextEditViewData)
 public:
  TqzDropDownEditViewData() = default;
  Integer ButtonCount = 0;
  std::array<TqzEditButtonRecord, qzMaxViewButtons> Buttons{};
  TBitmap* ButtonGlyph = nullptr;  // not owned
  bool HideButtons = false;
  Integer ActiveButton = -1;
  Integer PressedButton = -1;
};

class TqzInplaceDropDownEditMeta : public TqzInplaceTextEditMeta {
 public:
  using TqzInplaceTextEditMeta::TqzInplaceTextEditMeta;
  TClass GetViewDataClass() const override;
  void CalcViewInfo(TqzEditViewData* ViewData, bool AutoHeight, TqzEditDrawInfo& Info) const override;
  void DrawBorder(HDC DC, const TqzEditDrawInfo& Info, TqzEditViewData* ViewData) const override;
  virtual void FillButtonViewData(TqzDropDownEditViewData* ViewData) const;
  virtual Integer GetButtonWidth(TqzDropDownEditViewData* ViewData, const TqzEditButtonRecord& Button) const;
  // The rectangles of the view data's buttons, by button index; drawing and
  // hit testing share them.
  void GetButtonRects(const TqzEditDrawInfo& Info, const TqzDropDownEditViewData* ViewData,
                      std::array<TRect, qzMaxViewButtons>& Rects) const;
};

// A mask editor with buttons inside its border and a popup below it.
class TqzInplaceDropDownEdit : public TqzInplaceMaskEdit {
  DECLARE_CLASS_META(TqzInplaceDropDownEdit, TqzInplaceMaskEdit, TqzInplaceDropDownEditMeta)
 public:
  explicit TqzInplaceDropDownEdit(TComponent* AOwner) : TqzInplaceDropDownEdit(AOwner, StaticClass()) {}
  ~TqzInplaceDropDownEdit() override;

  virtual void PlacePopup(TControl* Popup, bool AtLeastEditorWidth);
  virtual void CloseUp(bool) {}
  virtual void PressButton(bool NoCapture, Integer Index);
  virtual void ButtonReleased(Integer) {}
  virtual void DoCloseUp(String& Value, bool& Accept);
  virtual void DropDownKeyDown(Word& Key, TShiftState Shift);
  virtual void SelectPopupItem(Integer, bool) {}
  virtual void DropDown() {}
  virtual void DoDropDown();
  virtual void FindPopupText(const String&) {}

  TqzEditViewData* CreateViewData(bool FromData) override;
  void HideEditor() override;
  void ShowEditor() override;
  void SetSelected(bool Value) override;
  bool WantsMouseWheel() override { return true; }
  void ActivateByClick() override;
  void MouseDownAt(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;
  // The button under a point in window coordinates, or -1.
  Integer ButtonAt(TPoint P);

  TBitmap* GetButtonGlyph();
  // nullptr or an empty bitmap frees the own glyph; anything else is copied.
  void SetButtonGlyph(const TBitmap* Bitmap);
  bool IsPopupActive();
  bool IsFocused() override;
  void SetActiveButton(Integer Index);
  void SetDroppedDown(bool Value);
  void ReleaseButton();
  void FocusEditor();
  TqzPopupBorder GetEffectivePopupBorder();
  // The OnMouseUp of a popup list: a left-button release closes the list,
  // accepting when it was released inside the list's client area.
  void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  Integer ActiveButton() const { return fActiveButton; }
  Integer PressedButton() const { return fPressedButton; }
  Integer DropDownRows() const { return fDropDownRows; }
  void SetDropDownRows(Integer Value) { fDropDownRows = Value; }
  Integer DropDownWidth() const { return fDropDownWidth; }
  void SetDropDownWidth(Integer Value) { fDropDownWidth = Value; }
  bool ImmediateDropDown() const { return fImmediateDropDown; }
  void SetImmediateDropDown(bool Value) { fImmediateDropDown = Value; }
  bool ImmediatePopup() const { return fImmediatePopup; }
  void SetImmediatePopup(bool Value) { fImmediatePopup = Value; }
  TAlignment PopupAlignment() const { return fPopupAlignment; }
  void SetPopupAlignment(TAlignment Value) { fPopupAlignment = Value; }
  TqzPopupBorder PopupBorder() const { return fPopupBorder; }
  void SetPopupBorder(TqzPopupBorder Value) { fPopupBorder = Value; }
  TWinControl* ActiveList() const { return fActiveList; }
  void SetActiveList(TWinControl* Value) { fActiveList = Value; }
  bool ListVisible() const { return fListVisible; }
  void SetListVisible(bool Value) { fListVisible = Value; }
  bool ForwardKeysToPopup() const { return fForwardKeysToPopup; }
  void SetForwardKeysToPopup(bool Value) { fForwardKeysToPopup = Value; }
  bool SearchInPopup() const { return fSearchInPopup; }
  void SetSearchInPopup(bool Value) { fSearchInPopup = Value; }

  TEvent<void(TObject* Sender, String& Value, bool& Accept)> CloseUpHook;
  TNotifyEvent DropDownHook;
  const TNotifyEvent& OnDropDown() const { return fOnDropDown; }
  void SetOnDropDown(TNotifyEvent Value) { fOnDropDown = std::move(Value); }

 protected:
  TqzInplaceDropDownEdit(TComponent* AOwner, TqzInplaceEditClass Cls);
  void AfterShow() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Dragging from a pressed button into the open popup hands the mouse to it.
  void MouseMove(TShiftState Shift, int X, int Y) override;

 private:
  TNotifyEvent fOnDropDown;
  bool RouteKeyToPopup(TMessage& Message);

  Integer fActiveButton = -1;
  std::unique_ptr<TBitmap> fButtonGlyph;
  Integer fDropDownRows = 7;
  Integer fDropDownWidth = 0;
  bool fImmediateDropDown = true;
  bool fImmediatePopup = false;
  TAlignment fPopupAlignment = taLeftJustify;
  TqzPopupBorder fPopupBorder = pbDefault;
  Integer fPressedButton = -1;
  TWinControl* fActiveList = nullptr;
  bool fListVisible = false;
  bool fForwardKeysToPopup = true;
  bool fSearchInPopup = false;
};

// ---------------------------------------------------------------------------
// Popup list box
// ---------------------------------------------------------------------------

// The list a drop-down editor opens below itself: a top-most top-level tool
// window with the popup frame and shadow. It never takes the focus (the
// editor keeps it and passes keys on) yet draws its selection as focused, and
// with HotTrack the item under the mouse becomes the selected one.
class TCustomqzPopupListBox : public TCustomListBox {
  DECLARE_CLASS(TCustomqzPopupListBox, TCustomListBox)
 public:
  explicit TCustomqzPopupListBox(TComponent* AOwner);

  TqzPopupBorder PopupBorderStyle() const { return fPopupBorderStyle; }
  void SetPopupBorderStyle(TqzPopupBorder Value);
  bool HotTrack() const { return fHotTrack; }
  void SetHotTrack(bool Value) { fHotTrack = Value; }
  // The measured height of an item; a list that measured none yet measures now.
  Integer RealItemHeight();
  bool Shadow() const { return fShadow; }
  void SetShadow(bool Value);
  Integer ShadowSize() const { return fShadowSize; }
  void SetShadowSize(Integer Value) { fShadowSize = Value; }

  bool CanFocus() override { return false; }
  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  // An item is one line of the list's font high.
  void MeasureItem(int Index, int& Height) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void SetRealItemHeight(Integer Value) { fRealItemHeight = Value; }
  // The height of "Wg" on the list's canvas in the list's font.
  Integer TextHeightOfFont();

 private:
  Integer RealShadowSize() const { return fShadow ? fShadowSize : 0; }

  TqzPopupBorder fPopupBorderStyle = pbDefault;
  bool fHotTrack = true;
  Integer fRealItemHeight = 0;
  bool fShadow = false;
  Integer fShadowSize = 2;
};

// ---------------------------------------------------------------------------
// Pick editor
// ---------------------------------------------------------------------------

// The pick editor's list: typed characters select the first item beginning
// with what was typed within two seconds of each other.
class TCustomqzPopupPickListBox : public TCustomqzPopupListBox {
  DECLARE_CLASS(TCustomqzPopupPickListBox, TCustomqzPopupListBox)
 public:
  explicit TCustomqzPopupPickListBox(TComponent* AOwner) : TCustomqzPopupListBox(AOwner) {}

  const String& SearchText() const { return fSearchText; }

 protected:
  void KeyPress(WideChar& Key) override;

 private:
  String fSearchText;
  Cardinal fSearchTickCount = 0;
};

// A release of the mouse closes the list through its owner editor as well.
class TqzPopupPickListBox : public TCustomqzPopupPickListBox {
  DECLARE_CLASS(TqzPopupPickListBox, TCustomqzPopupPickListBox)
 public:
  explicit TqzPopupPickListBox(TComponent* AOwner) : TCustomqzPopupPickListBox(AOwner) {}

 protected:
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};

// Picks a value from Items: typing completes the text from the list, and in
// list style only list values can be entered.
class TqzInplacePickEdit : public TqzInplaceDropDownEdit {
  DECLARE_CLASS(TqzInplacePickEdit, TqzInplaceDropDownEdit)
 public:
  explicit TqzInplacePickEdit(TComponent* AOwner) : TqzInplacePickEdit(AOwner, StaticClass()) {}
  ~TqzInplacePickEdit() override;

  // Empties the value, keeping the search state.
  virtual void ClearText();
  virtual void SetPickedText(const String& Text);

  bool IsEditable() override;
  bool CanRestoreText() override { return true; }
  void SetEditValue(const Variant& Value) override;
  void SetActive(bool Value) override;
  void SetReadOnly(bool Value) override;
  void CloseUp(bool Accept) override;
  void SelectPopupItem(Integer Delta, bool Wrap) override;
  void DropDown() override;
  void FindPopupText(const String& Text) override;

  void ResetSearch();
  // The first item beginning with Text (the user's locale, ignoring case), or -1.
  Integer FindItem(const String& Text);
  void PrepareList();

  bool DropDownListStyle() const { return fDropDownListStyle; }
  void SetDropDownListStyle(bool Value);
  bool IsSearching() const { return fIsSearching; }
  const String& SearchPrefix() const { return fSearchPrefix; }
  Integer ItemIndex() const { return fItemIndex; }
  TStringList* Items() const { return fItems.get(); }
  void SetItems(const TStrings* Value) { fItems->Assign(Value); }
  bool CanDeleteText() const { return fCanDeleteText; }
  void SetCanDeleteText(bool Value) { fCanDeleteText = Value; }
  TqzPopupPickListBox* PickList() const { return fPickList; }
  bool Revertable() const { return fRevertable; }
  void SetRevertable(bool Value) { fRevertable = Value; }
  bool ItemsSorted() const { return fItemsSorted; }
  void SetItemsSorted(bool Value);

 protected:
  TqzInplacePickEdit(TComponent* AOwner, TqzInplaceEditClass Cls);
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // A window made anew keeps the list style's read-only text.
  void CreateHandleDone() override;

 private:
  String ValueText();
  bool WholeTextSelected();
  // Completes the text from the first item beginning with the search prefix.
  bool Complete();
  // Backspace during a search shortens the prefix; true when it completed again.
  bool BackspaceKey();

  bool fDropDownListStyle = false;
  bool fIsSearching = false;
  String fSearchPrefix;
  Integer fItemIndex = -1;
  std::unique_ptr<TStringList> fItems;
  bool fCanDeleteText = false;
  TqzPopupPickListBox* fPickList;  // owned as a component
  bool fRevertable = false;
  bool fItemsSorted = false;
};

// ---------------------------------------------------------------------------
// Calculator editor
// ---------------------------------------------------------------------------

class TqzInplaceCalcEdit;

// The keypad the calculator editor drops down; it computes on the editor's text.
class TqzPopupCalculator : public TCustomqzCalculator {
  DECLARE_CLASS(TqzPopupCalculator, TCustomqzCalculator)
 public:
  explicit TqzPopupCalculator(TComponent* AOwner);

  void GetDisplayText(String& S) override;
  void SetDisplayText(const String& S) override;
  // An error left in the editor becomes "0" when the keypad closes.
  void ClosePopup() override;

  TqzInplaceCalcEdit* Editor() const { return fEditor; }
  void SetEditor(TqzInplaceCalcEdit* Value) { fEditor = Value; }
  bool QuickClose() const { return fQuickClose; }
  void SetQuickClose(bool Value) { fQuickClose = Value; }
  // The editor makes the window anew on each drop-down.
  using TCustomqzCalculator::DestroyHandle;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;

 private:
  TqzInplaceCalcEdit* fEditor = nullptr;  // not owned
  bool fQuickClose = false;
};

class TqzInplaceCalcEdit : public TqzInplaceDropDownEdit {
  DECLARE_CLASS(TqzInplaceCalcEdit, TqzInplaceDropDownEdit)
 public:
  explicit TqzInplaceCalcEdit(TComponent* AOwner);
  ~TqzInplaceCalcEdit() override;

  void DropDown() override;

  bool BeepOnError() const { return fBeepOnError; }
  void SetBeepOnError(bool Value) { fBeepOnError = Value; }
  TqzButtonStyle ButtonStyle() const { return fButtonStyle; }
  void SetButtonStyle(TqzButtonStyle Value) { fButtonStyle = Value; }
  // "=" closes the keypad as well.
  bool QuickClose() const { return fQuickClose; }
  void SetQuickClose(bool Value) { fQuickClose = Value; }
  TqzPopupCalculator* PopupCalculator() const { return fPopupCalculator.get(); }
  Byte Precision() const { return fPrecision; }
  void SetPrecision(Byte Value) { fPrecision = Value; }
  bool ShowButtonFrame() const { return fShowButtonFrame; }
  void SetShowButtonFrame(bool Value) { fShowButtonFrame = Value; }

 private:
  bool fBeepOnError = true;
  TqzButtonStyle fButtonStyle = bsStandard;
  bool fQuickClose = false;
  std::unique_ptr<TqzPopupCalculator> fPopupCalculator;
  Byte fPrecision = 13;
  bool fShowButtonFrame = false;
};

// ---------------------------------------------------------------------------
// Hyperlink editor
// ---------------------------------------------------------------------------

class TqzHyperLinkEditViewData : public TqzTextEditViewData {
  DECLARE_CLASS(TqzHyperLinkEditViewData, TqzTextEditViewData)
 public:
  TqzHyperLinkEditViewData() = default;
  bool HandCursor = false;
};

class TqzInplaceHyperLinkEditMeta : public TqzInplaceTextEditMeta {
 public:
  using TqzInplaceTextEditMeta::TqzInplaceTextEditMeta;
  TClass GetViewDataClass() const override;
  TCursor GetCursorForViewData(TPoint P, TqzEditViewData* ViewData) const override;
};

// A text editor that shows its text as an underlined link and opens it with
// the desktop's handler for documents and addresses.
class TqzInplaceHyperLinkEdit : public TqzInplaceTextEdit {
  DECLARE_CLASS_META(TqzInplaceHyperLinkEdit, TqzInplaceTextEdit, TqzInplaceHyperLinkEditMeta)
 public:
  explicit TqzInplaceHyperLinkEdit(TComponent* AOwner);
  ~TqzInplaceHyperLinkEdit() override;

  // The hook when one is installed; otherwise the text, when not blank, is
  // opened whole as one argument. A refused or failed opening is ignored.
  virtual void StartLink();

  void ActivateByClick() override;
  // Only a standalone editor selects its whole text.
  void SelectAll() override;
  TqzEditViewData* CreateViewData(bool FromData) override;
  void WndProc(TMessage& Message) override;

  TFont* GetLinkFont();
  TColor LinkColor() const { return fLinkColor; }
  void SetLinkColor(TColor Value);
  bool SingleClick() const { return fSingleClick; }
  void SetSingleClick(bool Value) { fSingleClick = Value; }
  TShortCut StartKey() const { return fStartKey; }
  void SetStartKey(TShortCut Value) { fStartKey = Value; }

  // Installed by the hosting column from its OnStartClick.
  TNotifyEvent StartClickHook;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CreateHandleDone() override;

 private:
  bool OpensOnClick();
  // The window's text in the link colour and underlined.
  void ApplyWindowFormat();

  TColor fLinkColor = clBlue;
  std::unique_ptr<TFont> fLinkFont;
  bool fSingleClick = false;
  // One double click opens the link once: the release before it may have
  // opened it already, and the release after it opens nothing.
  bool fReleaseStarted = false;
  bool fSkipRelease = false;
  TShortCut fStartKey = 16397;  // Ctrl+Enter
};

// ---------------------------------------------------------------------------
// MRU editor
// ---------------------------------------------------------------------------

class TqzMRUEditViewData : public TqzDropDownEditViewData {
  DECLARE_CLASS(TqzMRUEditViewData, TqzDropDownEditViewData)
 public:
  TqzMRUEditViewData() = default;
  bool ShowEllipsis = false;
};

class TqzInplaceMRUEditMeta : public TqzInplaceDropDownEditMeta {
 public:
  using TqzInplaceDropDownEditMeta::TqzInplaceDropDownEditMeta;
  TClass GetViewDataClass() const override;
  // An ellipsis button beside the drop-down button; a button glyph goes to it.
  void FillButtonViewData(TqzDropDownEditViewData* ViewData) const override;
};

// A pick editor whose list holds the values confirmed most recently, the
// latest first, with an ellipsis button beside its drop-down button.
class TqzInplaceMRUEdit : public TqzInplacePickEdit {
  DECLARE_CLASS_META(TqzInplaceMRUEdit, TqzInplacePickEdit, TqzInplaceMRUEditMeta)
 public:
  explicit TqzInplaceMRUEdit(TComponent* AOwner);
  ~TqzInplaceMRUEdit() override;

  virtual void DoButtonClick();
  // Moves S to the top of the list, or adds it there and trims the list.
  virtual void AddMRUItem(const String& S);

  TqzEditViewData* CreateViewData(bool FromData) override;
  // The ellipsis button never opens the list.
  void PressButton(bool NoCapture, Integer Index) override;
  void ButtonReleased(Integer Index) override;
  // A modified value, once validated, goes to the top of the list.
  void ValidateEdit() override;

  // 0: no limit.
  Integer MaxItemCount() const { return fMaxItemCount; }
  void SetMaxItemCount(Integer Value);
  bool ShowEllipsis() const { return fShowEllipsis; }
  void SetShowEllipsis(bool Value);

  const TNotifyEvent& OnButtonClick() const { return fOnButtonClick; }
  void SetOnButtonClick(TNotifyEvent Value) { fOnButtonClick = std::move(Value); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  void TrimItems();

  TNotifyEvent fOnButtonClick;
  Integer fMaxItemCount = 7;
  bool fShowEllipsis = true;
};

// ---------------------------------------------------------------------------
// Image and check cells
// ---------------------------------------------------------------------------

// The value's position in Values gives the description (when there is one)
// and the image; without DefaultImages an ImageIndexes entry at that position
// names the image (-1 when it is not a number).
void GetImageIndexForValue(const String& Value, const TStrings* ImageIndexes, Integer& DescriptionIndex,
                           Integer& ImageIndex, bool DefaultImages, const TStrings* Values,
                           const TStrings* Descriptions);

// The size of one check image: from a strip of GlyphCount images when there
// is one (answer true), else the system check box.
bool GetCheckGlyphSize(TBitmap* Glyph, Integer GlyphCount, Integer& W, Integer& H);
// Places a W x H check and its caption in TextRect (which becomes the caption
// area; empty for a centred check).
void CalcCheckRects(Integer W, Integer H, TRect& CheckRect, TRect& TextRect, TAlignment Alignment);

// ---------------------------------------------------------------------------
// Check editor
// ---------------------------------------------------------------------------

enum TqzCheckBoxState { cbsUnchecked, cbsChecked, cbsGrayed };
enum TqzShowNullFieldStyle { nsUnchecked, nsInactive, nsGrayedChecked };

// The controller of check editors: no border and 3D boxes by default.
class TqzCheckEditStyleController : public TqzEditStyleController {
  DECLARE_CLASS(TqzCheckEditStyleController, TqzEditStyleController)
 public:
  explicit TqzCheckEditStyleController(TComponent* AOwner);
  void RestoreDefaults() override;
};

// The process-wide controller of check editors without one of their own
// (made by the unit's start-up).
TqzCheckEditStyleController* DefaultCheckEditStyleController();

class TqzCheckEditStyleMeta : public TqzEditStyleMeta {
 public:
  using TqzEditStyleMeta::TqzEditStyleMeta;
  TqzEditStyleController* GetDefaultStyleController() const override;
};

// The style of check editors: unassigned values come from the check-edit controller.
class TqzCheckEditStyle : public TqzEditStyle {
  DECLARE_CLASS_META(TqzCheckEditStyle, TqzEditStyle, TqzCheckEditStyleMeta)
 public:
  explicit TqzCheckEditStyle(TqzInplaceEdit* Editor) : TqzEditStyle(Editor, StaticClass()) {}
};

class TqzCheckEditViewData : public TqzEditViewData {
  DECLARE_CLASS(TqzCheckEditViewData, TqzEditViewData)
 public:
  TqzCheckEditViewData() = default;
  String Caption;
  bool TextFocusOnly = true;
  TBitmap* Glyph = nullptr;  // not owned
  Integer GlyphCount = 6;
  TqzShowNullFieldStyle NullStyle = nsGrayedChecked;
  bool Pressed = false;
};

class TqzInplaceCheckEditMeta : public TqzInplaceEditMeta {
 public:
  using TqzInplaceEditMeta::TqzInplaceEditMeta;
  TClass GetViewDataClass() const override;
  TqzEditStyleClass GetEditStyleClass() const override;
  bool DrawContent(HDC DC, const TRect& Rect, bool OwnWindow, TqzEditViewData* ViewData) const override;
  // At least the check and, unless centred, the caption measured in its place.
  Integer CalcEditHeight(TqzEditViewData* ViewData) const override;
};

// The glyph strip image of a state: pressed states fall back to the plain
// ones when the strip has fewer images.
Integer CheckGlyphIndex(TqzCheckBoxState State, bool Pressed, Integer GlyphCount);

// A three-state check box with an optional caption; its value is the state.
class TqzInplaceCheckEdit : public TqzInplaceEdit {
  DECLARE_CLASS_META(TqzInplaceCheckEdit, TqzInplaceEdit, TqzInplaceCheckEditMeta)
 public:
  explicit TqzInplaceCheckEdit(TComponent* AOwner);
  ~TqzInplaceCheckEdit() override;

  virtual void Toggle();
  void GetDataValue(Variant& Value, bool FromData) override;
  void GetEditValue(Variant& Value) override;
  void SetEditValue(const Variant& Value) override;
  void ActivateByClick() override { Toggle(); }
  TqzEditViewData* CreateViewData(bool FromData) override;

  bool AllowGrayed() const { return fAllowGrayed; }
  void SetAllowGrayed(bool Value) { fAllowGrayed = Value; }
  bool FullFocusRect() const { return fFullFocusRect; }
  void SetFullFocusRect(bool Value) { fFullFocusRect = Value; }
  TBitmap* Glyph();
  // nullptr frees the glyph; anything else is copied.
  void SetGlyph(const TBitmap* Value);
  Integer GlyphCount() const { return fGlyphCount; }
  void SetGlyphCount(Integer Value);
  bool MultiLine() const { return fMultiLine; }
  void SetMultiLine(bool Value) { fMultiLine = Value; }
  TqzShowNullFieldStyle NullStyle() const { return fNullStyle; }
  void SetShowNullFieldStyle(TqzShowNullFieldStyle Value);
  TqzCheckBoxState State() const { return fState; }
  void SetState(TqzCheckBoxState Value);
  bool Pressed() const { return fPressed; }

 protected:
  void Click() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;

 private:
  void InvalidateCheck();
  void UpdatePressed(int X, int Y);
  void StopTracking();

  bool fAllowGrayed = false;
  bool fFullFocusRect = false;
  std::unique_ptr<TBitmap> fGlyph;
  Integer fGlyphCount = 6;
  bool fMultiLine = false;
  TqzShowNullFieldStyle fNullStyle = nsGrayedChecked;
  bool fPressed = false;
  TqzCheckBoxState fState = cbsUnchecked;
  bool fTracking = false;
};

// ---------------------------------------------------------------------------
// Button editor
// ---------------------------------------------------------------------------

class TqzButtonEditViewData : public TqzDropDownEditViewData {
  DECLARE_CLASS(TqzButtonEditViewData, TqzDropDownEditViewData)
 public:
  TqzButtonEditViewData() = default;
  bool ButtonOnly = false;
  TqzEditButtons* EditButtons = nullptr;  // not owned
  bool HideEditCursor = false;
};

class TqzInplaceButtonEditMeta : public TqzInplaceDropDownEditMeta {
 public:
  using TqzInplaceDropDownEditMeta::TqzInplaceDropDownEditMeta;
  TClass GetViewDataClass() const override;
  void CalcViewInfo(TqzEditViewData* ViewData, bool AutoHeight, TqzEditDrawInfo& Info) const override;
  // Without a text box the text is drawn in the editor's own window as well.
  bool DrawContent(HDC DC, const TRect& Rect, bool OwnWindow, TqzEditViewData* ViewData) const override;
  void FillButtonViewData(TqzDropDownEditViewData* ViewData) const override;
};

class TqzInplaceButtonEdit;

// The button editor's collection: a change of its buttons restyles the editor.
class TqzInplaceEditButtons : public TqzEditButtons {
  DECLARE_CLASS(TqzInplaceEditButtons, TqzEditButtons)
 public:
  explicit TqzInplaceEditButtons(TqzInplaceButtonEdit* Editor);

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TqzInplaceButtonEdit* fEditor;
};

using TqzEditButtonClickEvent = TEvent<void(TObject* Sender, Integer AbsoluteIndex)>;

// A drop-down editor whose buttons are a collection of up to eight.
class TqzInplaceButtonEdit : public TqzInplaceDropDownEdit {
  DECLARE_CLASS_META(TqzInplaceButtonEdit, TqzInplaceDropDownEdit, TqzInplaceButtonEditMeta)
 public:
  explicit TqzInplaceButtonEdit(TComponent* AOwner);
  ~TqzInplaceButtonEdit() override;

  virtual void ClickDefaultButton();
  void ButtonReleased(Integer Index) override;
  void DropDownKeyDown(Word&, TShiftState) override {}
  bool IsTextEditor() override { return fViewStyle == 0; }
  bool CanRestoreText() override { return true; }
  TqzEditViewData* CreateViewData(bool FromData) override;
  void WndProc(TMessage& Message) override;
  // An editor stored without buttons loses the button its constructor made.
  void Loaded() override;

  TqzEditButtons* Buttons() const { return fButtons.get(); }
  void SetButtons(const TqzEditButtons* Value) { fButtons->Assign(Value); }
  TShortCut ClickKey() const { return fClickKey; }
  void SetClickKey(TShortCut Value) { fClickKey = Value; }
  // 0 normal, 1 no text box, 2 buttons only. A change makes the window anew,
  // with or without its text box.
  Byte ViewStyle() const { return fViewStyle; }
  void SetViewStyle(Byte Value);

  const TqzEditButtonClickEvent& OnButtonClick() const { return fOnButtonClick; }
  void SetOnButtonClick(TqzEditButtonClickEvent Value) { fOnButtonClick = std::move(Value); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  // "Buttons" (when there are any), "ClickKey", "ViewStyle" (when not the
  // default) and "ExistButtons": whether there were buttons at all.
  void DefineProperties(TFiler* Filer) override;

 private:
  TqzEditButtonClickEvent fOnButtonClick;
  std::unique_ptr<TqzEditButtons> fButtons;
  TShortCut fClickKey = 16397;  // Ctrl+Enter
  bool fExistButtons = true;
  Byte fViewStyle = 0;
};

// ---------------------------------------------------------------------------
// Image editor
// ---------------------------------------------------------------------------

class TqzImageEditViewData : public TqzDropDownEditViewData {
  DECLARE_CLASS(TqzImageEditViewData, TqzDropDownEditViewData)
 public:
  TqzImageEditViewData() = default;
  bool DefaultImages = true;
  const TStrings* Descriptions = nullptr;  // the editor's lists, not owned
  const TStrings* ImageIndexes = nullptr;
  TCustomImageList* Images = nullptr;
  bool ShowDescription = true;
  const TStrings* Values = nullptr;
};

class TqzInplaceImageEditMeta : public TqzInplaceDropDownEditMeta {
 public:
  using TqzInplaceDropDownEditMeta::TqzInplaceDropDownEditMeta;
  TClass GetViewDataClass() const override;
  bool DrawContent(HDC DC, const TRect& Rect, bool OwnWindow, TqzEditViewData* ViewData) const override;
  Integer CalcEditHeight(TqzEditViewData* ViewData) const override;
};

// The image editor's list: each item's text is a description, its object an
// image index (-2 for none).
class TqzPopupImageListBox : public TCustomqzPopupListBox {
  DECLARE_CLASS(TqzPopupImageListBox, TCustomqzPopupListBox)
 public:
  explicit TqzPopupImageListBox(TComponent* AOwner);
  ~TqzPopupImageListBox() override;

  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* Value);
  bool IsMultiLineText() const { return fIsMultiLineText; }
  void SetIsMultiLineText(bool Value) { fIsMultiLineText = Value; }
  void AddItem(const String& Text, Integer ImageIndex);
  Integer ItemImageIndex(Integer Index) const;

 protected:
  void MeasureItem(int Index, int& Height) override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TCustomImageList* fImages = nullptr;
  bool fIsMultiLineText = false;
};

// Shows the image (and description) of a value; values are chosen, not typed.
class TqzInplaceImageEdit : public TqzInplaceDropDownEdit {
  DECLARE_CLASS_META(TqzInplaceImageEdit, TqzInplaceDropDownEdit, TqzInplaceImageEditMeta)
 public:
  explicit TqzInplaceImageEdit(TComponent* AOwner);
  ~TqzInplaceImageEdit() override;

  virtual void ApplySelectedValue(const String& Value);
  void SelectPopupItem(Integer Delta, bool Wrap) override;
  void DropDown() override;
  void CloseUp(bool Accept) override;
  bool IsTextEditor() override { return false; }
  bool CanRestoreText() override { return true; }
  TqzEditViewData* CreateViewData(bool FromData) override;
  void WndProc(TMessage& Message) override;

  TStrings* Values() const { return fValues.get(); }
  TStrings* Descriptions() const { return fDescriptions.get(); }
  TStrings* ImageIndexes() const { return fImageIndexes.get(); }
  // Copy the list and restyle the editor.
  void SetValues(TStrings* Value);
  void SetDescriptions(TStrings* Value);
  void SetImageIndexes(TStrings* Value);
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* Value);
  bool DefaultImages() const { return fDefaultImages; }
  void SetDefaultImages(bool Value);
  bool ShowDescription() const { return fShowDescription; }
  void SetShowDescription(bool Value);
  bool Incremental() const { return fIncremental; }
  void SetIncremental(bool Value) { fIncremental = Value; }
  // The images of the popup list; without them the list shows Images.
  TCustomImageList* LargeImages() const { return fLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  bool MultiLineText() const { return fMultiLineText; }
  void SetMultiLineText(bool Value);
  TqzPopupImageListBox* PopupListBox() const { return fPopupListBox; }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  Integer ValuePosition();
  void ApplyPosition(Integer Position);
  void ImagesChanged(TObject* Sender);
  void ReferImageList(TCustomImageList*& Field, TChangeLink& Link, TCustomImageList* Value);

  bool fDefaultImages = true;
  std::unique_ptr<TStringList> fDescriptions, fImageIndexes, fValues;
  TChangeLink fImagesLink, fLargeImagesLink;
  TCustomImageList* fImages = nullptr;
  TCustomImageList* fLargeImages = nullptr;
  bool fIncremental = false;
  bool fMultiLineText = false;
  TqzPopupImageListBox* fPopupListBox;  // owned as a component
  bool fShowDescription = true;
};

// ---------------------------------------------------------------------------
// Date editor
// ---------------------------------------------------------------------------

enum TDateButton { btnToday, btnClear };
constexpr TDateButton SetHigh(TDateButton) { return btnClear; }
using TDateButtons = TSet<TDateButton>;
enum TDateOnError { deToday, deNull };
using TqzDateValidateInput =
    TEvent<void(TObject* Sender, const String& AText, TDateTime& ADate, String& AMessage, bool& AError)>;

class TqzInplaceDateEdit : public TqzInplaceDropDownEdit {
  DECLARE_CLASS(TqzInplaceDateEdit, TqzInplaceDropDownEdit)
 public:
  explicit TqzInplaceDateEdit(TComponent* AOwner);
  ~TqzInplaceDateEdit() override;

  virtual void DoDateValidateInput(const String& Text, TDateTime& Date, String& Message, bool& Error);
  void GetDisplayText(String& Text) override;
  bool ValidatesOnEnter() override { return true; }
  void ValidateEdit() override;
  void SetEditValue(const Variant& Value) override;
  void GetEditValue(Variant& Value) override;
  bool IsCloseEditorDisabled() override { return false; }
  void DropDown() override;
  void WndProc(TMessage& Message) override;

  TDateTime GetDate() const { return fDate; }
  void SetDate(TDateTime Value);
  void SetDateValue(TDateTime Value);
  void UpdateEditMask();
  bool UseEditMask() const { return fUseEditMask; }
  void SetUseEditMask(bool Value);
  TDateButtons DateButtons() const { return fDateButtons; }
  void SetDateButtons(TDateButtons Value) { fDateButtons = Value; }
  TDateTime DateDropDown() const { return fDateDropDown; }
  TDateOnError DateOnError() const { return fDateOnError; }
  void SetDateOnError(TDateOnError Value) { fDateOnError = Value; }
  bool DateValidation() const { return fDateValidation; }
  void SetDateValidation(bool Value) { fDateValidation = Value; }
  bool SaveTime() const { return fSaveTime; }
  void SetSaveTime(bool Value) { fSaveTime = Value; }
  TqzGridDatePopup* DateNavigator() const { return fDateNavigator.get(); }

  const TNotifyEvent& OnDateChange() const { return fOnDateChange; }
  void SetOnDateChange(TNotifyEvent Value) { fOnDateChange = std::move(Value); }
  TqzDateValidateInput DateValidateHook;

 protected:
  void Change() override;

 private:
  TNotifyEvent fOnDateChange;
  void DatePicked(TObject* Sender);
  // Puts the activation text back and the date it reads as.
  void RestoreActivationValue();

  TDateTime fDate = NullDate;
  TDateButtons fDateButtons{btnToday, btnClear};
  TDateTime fDateDropDown = NullDate;
  TDateOnError fDateOnError = deNull;
  std::unique_ptr<TqzGridDatePopup> fDateNavigator;
  bool fDateValidation = false;
  bool fSaveTime = true;
  bool fTextChanged = false;
  bool fUseEditMask = false;
};

// ---------------------------------------------------------------------------
// Memo editor
// ---------------------------------------------------------------------------

class TqzInplaceMemoEdit;

// The memo's lines, read and written directly on its text.
class TqzMemoStrings : public TStrings {
 public:
  explicit TqzMemoStrings(TqzInplaceMemoEdit* Memo) : fMemo(Memo) {}
  void Clear() override;
  void Delete(int Index) override;
  void Insert(int Index, const String& S) override;
  String Text() const override;
  void SetText(const String& Value) override;

 protected:
  String Get(int Index) const override;
  int GetCount() const override;
  void Put(int Index, const String& S) override;
  void SetUpdateState(bool Updating) override;

 private:
  ITextControl& Control() const;
  TqzInplaceMemoEdit* fMemo;  // not owned: the editor owns its lines
};

// The multi-line text editor: word wrap, scroll bars, and the choice whether
// Enter and Tab are typed into the text or go to the host.
class TqzInplaceMemoEdit : public TqzInplaceTextEdit {
  DECLARE_CLASS(TqzInplaceMemoEdit, TqzInplaceTextEdit)
 public:
  explicit TqzInplaceMemoEdit(TComponent* AOwner) : TqzInplaceMemoEdit(AOwner, StaticClass()) {}
  ~TqzInplaceMemoEdit() override;

  bool IsActiveLookDifferent() override { return false; }
  bool WantsTabChar() override { return fWantTabs; }
  TqzEditViewData* CreateViewData(bool FromData) override;
  void SelectAll() override;

  TqzMemoStrings* Lines() const { return fLines.get(); }
  void SetLines(const TStrings* Value) { fLines->Assign(Value); }
  bool HideScrollBars() const { return fHideScrollBars; }
  void SetHideScrollBars(bool Value);
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool Value);
  bool WantReturns() const { return fWantReturns; }
  void SetWantReturns(bool Value) { fWantReturns = Value; }
  bool WantTabs() const { return fWantTabs; }
  void SetWantTabs(bool Value) { fWantTabs = Value; }

  void WndProc(TMessage& Message) override;

 protected:
  TqzInplaceMemoEdit(TComponent* AOwner, TqzInplaceEditClass Cls);
  void CreateHandleDone() override;
  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  friend class TqzMemoStrings;
  void ApplyLook();
  // Replaces the whole text with one change notice; CR, LF and CR LF breaks all become CR LF.
  void SetMemoText(const String& Value);

  bool fHideScrollBars = true;
  std::unique_ptr<TqzMemoStrings> fLines;
  TScrollStyle fScrollBars = ssNone;
  bool fWordWrap = true;
  bool fWantReturns = true;
  bool fWantTabs = false;
};

// ---------------------------------------------------------------------------
// Spin, time and currency editors
// ---------------------------------------------------------------------------

enum TqzValueType { vtInt, vtFloat };

class TqzSpinEditViewData : public TqzTextEditViewData {
  DECLARE_CLASS(TqzSpinEditViewData, TqzTextEditViewData)
 public:
  TqzSpinEditViewData() = default;
  bool ShowSpinButtons = false;
  Byte ActiveSpinButton = 0;   // 0 none, 1 up, 2 down
  Byte PressedSpinButton = 0;  // the same values
};

class TqzInplaceSpinEditMeta : public TqzInplaceTextEditMeta {
 public:
  using TqzInplaceTextEditMeta::TqzInplaceTextEditMeta;
  TClass GetViewDataClass() const override;
  void CalcViewInfo(TqzEditViewData* ViewData, bool AutoHeight, TqzEditDrawInfo& Info) const override;
  void DrawBorder(HDC DC, const TqzEditDrawInfo& Info, TqzEditViewData* ViewData) const override;
  // The width of the spin strip; 0 when the view data shows no spin buttons.
  virtual Integer CalcSpinButtonWidth(TqzEditViewData* ViewData) const;
  // The up and down buttons of a layout; drawing and hit testing share them.
  void GetSpinButtonRects(const TqzEditDrawInfo& Info, TqzEditViewData* ViewData, TRect& Up, TRect& Down) const;
};

// A number with two spin buttons at the right end of its box; the buttons,
// Up and Down and the wheel step it by Increment within MinValue..MaxValue
// (no range while they are equal).
class TqzInplaceSpinEdit : public TqzInplaceMaskEdit {
  DECLARE_CLASS_META(TqzInplaceSpinEdit, TqzInplaceMaskEdit, TqzInplaceSpinEditMeta)
 public:
  explicit TqzInplaceSpinEdit(TComponent* AOwner) : TqzInplaceSpinEdit(AOwner, StaticClass()) {}
  ~TqzInplaceSpinEdit() override;

  virtual Double GetIncrement() { return fIncrement; }
  virtual Double GetValue();
  virtual bool IsValidValueChar(WideChar Ch);
  virtual void SetMaxValue(Double Value);
  virtual void SetMinValue(Double Value);
  virtual void SetRange(Double AMin, Double AMax);
  virtual void SetValueType(TqzValueType Value);
  virtual void SetValue(Double Value);
  virtual Double GetDefaultMaxValue() { return 0; }
  virtual Double GetDefaultMinValue() { return 0; }
  virtual bool GetDefaultIsFloat() { return false; }

  bool IsCloseEditorDisabled() override { return false; }
  bool WantsMouseWheel() override { return true; }
  void MouseDownAt(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void SetSelected(bool Value) override;
  TqzEditViewData* CreateViewData(bool FromData) override;
  void RestoreDefaults() override;
  void ValidateEdit() override;
  void WndProc(TMessage& Message) override;

  // Steps the value by the pressed button (a beep when the editor is not editable).
  void Step();
  void SetValueRange(Double AMin, Double AMax);
  void SetValueTypeExplicit(TqzValueType Value);

  bool EditorEnabled() const { return fEditorEnabled; }
  void SetEditorEnabled(bool Value) { fEditorEnabled = Value; }
  Double Increment() const { return fIncrement; }
  void SetIncrement(Double Value) { fIncrement = Value; }
  Double MaxValue() const { return fMaxValue; }
  Double MinValue() const { return fMinValue; }
  bool UseCtrlIncrement() const { return fUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool Value) { fUseCtrlIncrement = Value; }
  TqzValueType ValueType() const { return fValueType; }
  Byte ActiveSpinButton() const { return fActiveSpinButton; }
  Byte PressedSpinButton() const { return fPressedSpinButton; }

 protected:
  TqzInplaceSpinEdit(TComponent* AOwner, TqzInplaceEditClass Cls);
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  // The spin button (1 up, 2 down) under a point in window coordinates, or 0.
  Byte SpinButtonAt(TPoint P);
  void SetActiveSpinButton(Byte Value);
  void RepaintSpinButtons();
  void EndPress();
  void RepeatTick();

  bool fEditorEnabled = true;
  Double fIncrement = 1.0;
  Double fMaxValue = 0;
  Double fMinValue = 0;
  Byte fActiveSpinButton = 0;
  Byte fPressedSpinButton = 0;
  Cardinal fRepeatTimer = 0;
  bool fUseCtrlIncrement = false;
  TqzValueType fValueType = vtInt;
};

// A time of day in one of three masked formats; the spin buttons step the
// hour, minute or second under the caret. The date part of a cell's value is
// kept aside and given back with the edited time.
class TqzInplaceTimeEdit : public TqzInplaceSpinEdit {
  DECLARE_CLASS(TqzInplaceTimeEdit, TqzInplaceSpinEdit)
 public:
  explicit TqzInplaceTimeEdit(TComponent* AOwner);

  void SetEditValue(const Variant& Value) override;
  void GetEditValue(Variant& Value) override;
  Double GetIncrement() override;
  Double GetValue() override;
  bool IsValidValueChar(WideChar Ch) override;
  void SetValue(Double Value) override;

  TDateTime GetTime() const { return fTime; }
  void SetTime(TDateTime Value);
  TDateTime SavedDate() const { return fSavedDate; }
  TqzTimeEditFormat TimeEditFormat() const { return fTimeEditFormat; }
  void SetTimeEditFormat(TqzTimeEditFormat Value);

 private:
  // 'H', 'N' or 'S': the section of the caret.
  char CaretSection();

  TDateTime fSavedDate = 0;
  TDateTime fTime = 0;
  TqzTimeEditFormat fTimeEditFormat = tfHourMinSec;
};

// An amount with at most DecimalPlaces decimals, painted through a display
// format while it is not being edited.
class TqzInplaceCurrencyEdit : public TqzInplaceMaskEdit {
  DECLARE_CLASS(TqzInplaceCurrencyEdit, TqzInplaceMaskEdit)
 public:
  explicit TqzInplaceCurrencyEdit(TComponent* AOwner);

  virtual bool IsValidValueChar(WideChar Ch);
  virtual void SetDisplayFormat(const String& Value);
  virtual void SetMaxValue(Double Value);
  virtual void SetMinValue(Double Value);
  virtual void SetRange(Double AMin, Double AMax);
  virtual void GetDefaultDisplayFormat(String& Format);
  virtual Double GetDefaultMaxValue() { return 0; }
  virtual Double GetDefaultMinValue() { return 0; }

  void SetEditMask(const String&) override {}
  bool IsActiveLookDifferent() override;
  bool NeedsOleCallback() override { return true; }
  void GetDataValue(Variant& Value, bool FromData) override;
  void GetEditValue(Variant& Value) override;
  void RestoreDefaults() override;
  void ValidateEdit() override;
  void WndProc(TMessage& Message) override;

  Double GetValue();
  void SetValue(Double Value);
  void SetValueRange(Double AMin, Double AMax);
  void SetDisplayFormatExplicit(const String& Value);

  Integer DecimalPlaces() const { return fDecimalPlaces; }
  void SetDecimalPlaces(Integer Value) { fDecimalPlaces = Value; }
  const String& DisplayFormat() const { return fDisplayFormat; }
  Double MaxValue() const { return fMaxValue; }
  Double MinValue() const { return fMinValue; }
  bool Nullable() const { return fNullable; }
  void SetNullable(bool Value);
  const String& NullString() const { return fNullString; }
  void SetNullString(const String& Value);
  bool UseThousandSeparator() const { return fUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value) { fUseThousandSeparator = Value; }

 protected:
  void KeyPress(WideChar& Key) override;

 private:
  Integer fDecimalPlaces = 2;
  String fDisplayFormat;
  Double fMaxValue = 0;
  Double fMinValue = 0;
  bool fNullable = false;
  String fNullString;
  bool fUseThousandSeparator = false;
};

// The display format of amounts from the locale's currency settings:
// ",0.00 €;-,0.00 €" for two decimals and the currency after the number.
void DefaultCurrencyDisplayFormat(String& S);
// Reads an amount, thousand separators left out: false (and 0) for text that
// is no number or lies outside the range of a Double.
bool TextToCurrencyFloat(const String& Text, Double& Value);

// ---------------------------------------------------------------------------
// Date text routines
// ---------------------------------------------------------------------------

// "!" + the short date format with its day, month and year runs as digit
// places + ";1; ".
String DateEditMask();
// The short date format with one-letter day and month runs doubled, so that
// every date fits DateEditMask.
String DateEditFormat();
// Reads a leading date word ("today +3", "EOM", "Monday" ...).
bool SmartDateToDate(const String& Text, TDateTime& Date);
bool TextToDate(const String& Text, TDateTime& Date);
String DateToLocaleText(TDateTime Date);
String DateToText(bool ForMask, TDateTime Date);

// ---------------------------------------------------------------------------
// Picture values
// ---------------------------------------------------------------------------

// A read stream over memory it does not own; writing writes nothing.
class TMemoryStreamReadOnly : public TCustomMemoryStream {
  DECLARE_CLASS(TMemoryStreamReadOnly, TCustomMemoryStream)
 public:
  TMemoryStreamReadOnly() = default;
  void SetPointer(const void* Ptr, Int64 Size) { TCustomMemoryStream::SetPointer(Ptr, Size); }
  Int64 Write(const void* Buffer, Int64 Count) override;
};

// Value: a byte string or a text holding the graphic's stored form, with or
// without the 8-byte graphic header; any other kind, or fewer than 8 bytes,
// clears the picture. Malformed bytes raise EInvalidGraphic.
void LoadPictureFromVariant(TPicture* Picture, TGraphicClass GraphicClass, const Variant& Value);
void SavePictureToString(const TPicture* Picture, String& S);

// ---------------------------------------------------------------------------
// Popup toolbar
// ---------------------------------------------------------------------------

class TqzInplaceGraphicEdit;
class TqzPopupToolBar;
class TSpeedButton;
class TPopupMenu;

enum TqzPopupToolBarAlignment { ptaLeft, ptaRight, ptaTop, ptaBottom };
// In command order: the index of a command is its button's and menu item's.
enum TqzPopupToolBarButton { ptbCut, ptbCopy, ptbPaste, ptbDelete, ptbLoad, ptbSave, ptbCustom };
constexpr TqzPopupToolBarButton SetHigh(TqzPopupToolBarButton) { return ptbCustom; }
using TqzPopupToolBarButtons = TSet<TqzPopupToolBarButton>;
constexpr TqzPopupToolBarButtons qzStandardToolButtons{ptbCut, ptbCopy, ptbPaste, ptbDelete, ptbLoad, ptbSave};
enum TqzGraphicEditTransparency { gtDefault, gtOpaque, gtTransparent };
constexpr int qzToolCommandCount = 7;

using TqzPopupToolBarClickEvent = TEvent<void(TObject* Sender, Integer Index)>;

// How a graphic editor offers its commands: a floating tool window or a
// context menu. A graphic column publishes it and copies it into its editor.
class TqzPopupToolBarWindow : public TPersistent {
  DECLARE_CLASS(TqzPopupToolBarWindow, TPersistent)
 public:
  explicit TqzPopupToolBarWindow(TqzInplaceGraphicEdit* Editor);
  ~TqzPopupToolBarWindow() override;
  // All seven values; the glyph is copied.
  void Assign(const TPersistent* Source) override;

  TqzInplaceGraphicEdit* Editor() const { return fEditor; }
  TqzPopupToolBarAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TqzPopupToolBarAlignment Value) { fAlignment = Value; }
  TqzPopupToolBarButtons Buttons() const { return fButtons; }
  void SetButtons(TqzPopupToolBarButtons Value) { fButtons = Value; }
  const String& CustomButtonCaption() const { return fCustomButtonCaption; }
  void SetCustomButtonCaption(const String& Value) { fCustomButtonCaption = Value; }
  // Created empty on first read.
  virtual TBitmap* GetCustomButtonGlyph();
  TBitmap* CustomButtonGlyph() { return GetCustomButtonGlyph(); }
  bool HasCustomButtonGlyph() const { return fCustomButtonGlyph != nullptr; }
  // nullptr frees the glyph; anything else is copied.
  void SetCustomButtonGlyph(const TBitmap* Value);
  bool IsPopupMenu() const { return fIsPopupMenu; }
  // Also tells the editor's tool window.
  void SetIsPopupMenu(bool Value);
  bool ShowCaptions() const { return fShowCaptions; }
  void SetShowCaptions(bool Value) { fShowCaptions = Value; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value) { fVisible = Value; }

 private:
  TqzInplaceGraphicEdit* fEditor;  // not owned
  TqzPopupToolBarAlignment fAlignment = ptaBottom;
  TqzPopupToolBarButtons fButtons = qzStandardToolButtons;
  String fCustomButtonCaption;
  std::unique_ptr<TBitmap> fCustomButtonGlyph;
  bool fIsPopupMenu = true;
  bool fShowCaptions = true;
  bool fVisible = true;
};

// The floating tool window of a graphic editor (its owner): a stay-on-top
// tool window with one flat button per command, placed beside the editor. It
// never takes the activation, and it follows the clipboard to enable Paste.
class TqzPopupToolBar : public TForm {
  DECLARE_CLASS(TqzPopupToolBar, TForm)
 public:
  explicit TqzPopupToolBar(TComponent* AOwner);
  ~TqzPopupToolBar() override;

  // Sizes and places the buttons, then refreshes their states.
  virtual void UpdateLayout();
  virtual void UpdateButtonStates();
  // P: the editor window's top-left on the screen.
  void PlaceNear(TPoint P);
  // Shows the window when it may show and the user did not close it.
  void ShowToolBar();
  void HideToolBar();
  bool IsShown();

  TSpeedButton* Button(Integer Index) const { return fButtons[size_t(Index)]; }
  TqzPopupToolBarAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TqzPopupToolBarAlignment Value);
  TqzPopupToolBarButtons Buttons() const { return fButtonSet; }
  void SetButtons(TqzPopupToolBarButtons Value);
  const String& CustomCaption() const { return fCustomCaption; }
  void SetCustomCaption(const String& Value);
  void SetCustomGlyph(const TBitmap* Value);
  bool ShowCaptions() const { return fShowCaptions; }
  void SetShowCaptions(bool Value);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool Value) { fReadOnly = Value; }
  bool IsEmpty() const { return fEmpty; }
  void SetEmpty(bool Value) { fEmpty = Value; }
  Word ClipboardFormat() const { return fClipboardFormat; }
  void SetClipboardFormat(Word Value) { fClipboardFormat = Value; }
  bool CanShow() const { return fCanShow; }
  void SetCanShow(bool Value) { fCanShow = Value; }
  bool ClosedByUser() const { return fClosedByUser; }
  void SetClosedByUser(bool Value) { fClosedByUser = Value; }
  bool IsMenu() const { return fIsMenu; }
  void SetIsMenu(bool Value) { fIsMenu = Value; }
  // The context menu built from the same commands (owned; nullptr until built).
  TPopupMenu* Menu() const { return fMenu; }
  void SetMenu(TPopupMenu* Value) { fMenu = Value; }

  const TqzPopupToolBarClickEvent& OnButtonClick() const { return fOnButtonClick; }
  void SetOnButtonClick(TqzPopupToolBarClickEvent Value) { fOnButtonClick = std::move(Value); }

  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  // The window follows the clipboard while it exists.
  void CreateWnd() override;
  void DestroyWnd() override;

 private:
  TqzPopupToolBarClickEvent fOnButtonClick;
  void ButtonClick(TObject* Sender);
  void ClipboardChanged(TObject* Sender);
  TControl* OwnerEditor() const;

  std::array<TSpeedButton*, qzToolCommandCount> fButtons{};
  TqzPopupToolBarAlignment fAlignment = ptaRight;
  TqzPopupToolBarButtons fButtonSet = qzStandardToolButtons;
  String fCustomCaption;
  bool fShowCaptions = true;
  bool fReadOnly = false;
  bool fEmpty = true;
  Word fClipboardFormat;
  bool fCanShow = false;
  bool fClosedByUser = false;
  bool fIsMenu = false;
  TPopupMenu* fMenu = nullptr;
  bool fInClipboardChain = false;
};

// ---------------------------------------------------------------------------
// Graphic editor
// ---------------------------------------------------------------------------

class TqzGraphicEditViewData : public TqzEditViewData {
  DECLARE_CLASS(TqzGraphicEditViewData, TqzEditViewData)
 public:
  TqzGraphicEditViewData() = default;
  bool Center = false;
  bool ShowShadow = false;
  TPicture* Picture = nullptr;  // not owned
  bool QuickDraw = false;
  COLORREF ShadowColor = 0;
  bool Stretch = false;
  TBitmap* TransparentBitmap = nullptr;  // not owned
};

class TqzInplaceGraphicEditMeta : public TqzInplaceEditMeta {
 public:
  using TqzInplaceEditMeta::TqzInplaceEditMeta;
  TClass GetViewDataClass() const override;
  void CalcViewInfo(TqzEditViewData* ViewData, bool AutoHeight, TqzEditDrawInfo& Info) const override;
  bool DrawContent(HDC DC, const TRect& Rect, bool OwnWindow, TqzEditViewData* ViewData) const override;
  void GetContentSize(TqzEditViewData* ViewData, TRect& Size) const override;
};

// The picture R of a Width x Height picture takes in Area: proportionally
// fitted at the top-left with Stretch, else its own size, centred with Center
// (a larger picture moves left and up).
TRect qzPictureRect(const TRect& Area, Integer Width, Integer Height, bool Stretch, bool Center);

using TqzAssignPictureEvent = TEvent<void(TObject* Sender, TPicture*& Picture)>;
using TqzGetGraphicClassEvent = TEvent<void(TObject* Sender, TGraphicClass& GraphicClass)>;

// A picture in a cell: the cell's value is the picture's stored form, the
// host reads the picture itself through a typed reference. Cut, copy, paste,
// delete, load, save and a custom command come from keys and from a tool
// window or context menu.
class TqzInplaceGraphicEdit : public TqzInplaceEdit {
  DECLARE_CLASS_META(TqzInplaceGraphicEdit, TqzInplaceEdit, TqzInplaceGraphicEditMeta)
 public:
  explicit TqzInplaceGraphicEdit(TComponent* AOwner);
  ~TqzInplaceGraphicEdit() override;

  virtual void DoCustomClick();
  virtual void DoAssignPicture(TPicture*& Picture);
  virtual TGraphicClass GetGraphicClass();

  // The value a host stores is the picture's stored form (GetDataValue gives
  // the editor's text); GetEditValue hands the graphic itself, not owned.
  void SetEditValue(const Variant& Value) override;
  void GetDataValue(Variant& Value, bool FromData) override;
  void GetEditValue(Variant& Value) override;
  TqzEditViewData* CreateViewData(bool FromData) override;
  bool IsFocused() override;
  bool IsActiveLookDifferent() override { return false; }
  void WndProc(TMessage& Message) override;

  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearPicture();
  void LoadFromFile();
  void SaveToFile();
  // Hands the settings to the tool window, or builds the menu.
  void PrepareToolBar();
  void ShowPopupToolBar();
  // Runs command Index (0 Cut ... 6 custom) and refreshes the tool window.
  void RunCommand(Integer Index);

  TPicture* Picture() const { return fPicture.get(); }
  void SetPicture(const TPicture* Value) { fPicture->Assign(Value); }
  bool Center() const { return fCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return fStretch; }
  void SetStretch(bool Value);
  bool QuickDraw() const { return fQuickDraw; }
  void SetQuickDraw(bool Value) { fQuickDraw = Value; }
  TqzGraphicEditTransparency GraphicTransparency() const { return fGraphicTransparency; }
  void SetGraphicTransparency(TqzGraphicEditTransparency Value);
  bool CustomGraphic() const { return fCustomGraphic; }
  void SetCustomGraphic(bool Value) { fCustomGraphic = Value; }
  const String& CustomFilter() const { return fCustomFilter; }
  void SetCustomFilter(const String& Value) { fCustomFilter = Value; }
  bool DblClickActivate() const { return fDblClickActivate; }
  void SetDblClickActivate(bool Value) { fDblClickActivate = Value; }
  Word ClipboardFormat() const { return fClipboardFormat; }
  void SetClipboardFormat(Word Value) { fClipboardFormat = Value; }
  TqzPopupToolBar* PopupToolBar() const { return fPopupToolBar; }
  TqzPopupToolBarWindow* PopupToolBarWindow() const { return fPopupToolBarWindow.get(); }
  void SetPopupToolBarWindow(const TqzPopupToolBarWindow* Value) { fPopupToolBarWindow->Assign(Value); }
  bool PopupToolbarPosStored() const { return fPopupToolbarPosStored; }
  // Turning it off forgets the stored position.
  void SetPopupToolbarPosStored(bool Value);
  // (-10000, -10000) when not set; a graphic column hands that before each edit.
  TPoint PopupToolbarStoredPos() const { return fStoredPos; }
  void SetPopupToolbarStoredPos(TPoint Value) { fStoredPos = Value; }

  const TqzAssignPictureEvent& OnAssignPicture() const { return fOnAssignPicture; }
  void SetOnAssignPicture(TqzAssignPictureEvent Value) { fOnAssignPicture = std::move(Value); }
  const TNotifyEvent& OnCustomClick() const { return fOnCustomClick; }
  void SetOnCustomClick(TNotifyEvent Value) { fOnCustomClick = std::move(Value); }
  const TqzGetGraphicClassEvent& OnGetGraphicClass() const { return fOnGetGraphicClass; }
  void SetOnGetGraphicClass(TqzGetGraphicClassEvent Value) { fOnGetGraphicClass = std::move(Value); }

 protected:
  void DoFocusIn() override;
  void DoFocusOut(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DefaultHandler(TMessage& Message) override;

 private:
  TqzAssignPictureEvent fOnAssignPicture;
  TNotifyEvent fOnCustomClick;
  TqzGetGraphicClassEvent fOnGetGraphicClass;
  void PictureChanged(TObject* Sender);
  void ToolBarClick(TObject* Sender, Integer Index);
  void MenuItemClick(TObject* Sender);
  void ShowContextMenu(TMessage& Message);
  bool ToolBarFocused();

  std::unique_ptr<TPicture> fPicture;
  bool fCenter = true;
  bool fStretch = false;
  bool fQuickDraw = false;
  TqzGraphicEditTransparency fGraphicTransparency = gtDefault;
  bool fCustomGraphic = false;
  String fCustomFilter;
  bool fDblClickActivate = true;
  Word fClipboardFormat;
  TqzPopupToolBar* fPopupToolBar;  // owned as a component
  std::unique_ptr<TqzPopupToolBarWindow> fPopupToolBarWindow;
  bool fPopupToolbarPosStored = true;
  TPoint fStoredPos{-10000, -10000};
  TPoint fShownPos{-10000, -10000};
  std::unique_ptr<TBitmap> fTransparentBitmap;
};

// ---------------------------------------------------------------------------
// Blob editor and blob popup
// ---------------------------------------------------------------------------

enum TqzBlobPaintStyle { bpsDefault, bpsIcon, bpsText };
// The buttons of the blob popup's panel.
enum TqzBlobPopupButton { qzbbOK, qzbbCancel, qzbbClose };
constexpr TqzBlobPopupButton SetHigh(TqzBlobPopupButton) { return qzbbClose; }
using TqzBlobPopupButtons = TSet<TqzBlobPopupButton>;

class TqzBlobEditViewData : public TqzDropDownEditViewData {
  DECLARE_CLASS(TqzBlobEditViewData, TqzDropDownEditViewData)
 public:
  TqzBlobEditViewData() = default;
  TqzBlobEditKind BlobEditKind = bekMemo;
  TqzBlobPaintStyle BlobPaintStyle = bpsIcon;
  TCustomImageList* Images = nullptr;  // not owned
  bool IsEmpty = true;
};

// The blob icon of a kind: 3 memo, 5 picture, 7 OLE, 1 other bytes; one less when empty.
Integer qzBlobIconIndex(TqzBlobEditKind Kind, bool Empty);

class TqzInplaceBlobEditMeta : public TqzInplaceDropDownEditMeta {
 public:
  using TqzInplaceDropDownEditMeta::TqzInplaceDropDownEditMeta;
  TClass GetViewDataClass() const override;
  bool DrawContent(HDC DC, const TRect& Rect, bool OwnWindow, TqzEditViewData* ViewData) const override;
  // OLE objects and other bytes have an ellipsis button: they open no popup.
  void FillButtonViewData(TqzDropDownEditViewData* ViewData) const override;
};

class TqzInplaceBlobEdit;
class TqzBlobPopupMemo;

// The sizeable drop-down of a blob editor: a plain-text memo or a picture
// view, with a panel of OK and Cancel (Close when read-only) buttons and a
// size grip drawn in its frame along the edge of its sizing corner.
class TCustomqzBlobPopup : public TqzInplacePopupControl {
  DECLARE_CLASS(TCustomqzBlobPopup, TqzInplacePopupControl)
 public:
  explicit TCustomqzBlobPopup(TComponent* AOwner);
  ~TCustomqzBlobPopup() override;

  virtual void CloseByButton(TqzBlobPopupButton Button);
  virtual void TextChanged();
  virtual void ApplyCharCase();
  virtual void DoResize();
  virtual void SaveBlobText();
  virtual void SetTextLimit(Integer Limit);
  virtual Integer GetSelLength();
  virtual Integer GetSelStart();
  virtual String GetSelText();
  virtual void SetSelLength(Integer Value);
  virtual void SetSelStart(Integer Value);
  void ClosePopup() override;
  void ShowPopup() override;

  // P: the screen point below the editor's left edge; Width, Height: the size
  // wanted (a picture with AutoSize asks for its own, within the work area).
  void PlaceAndSize(TPoint P, Integer Width, Integer Height);
  void CalcButtonMetrics();
  void CalcMinSize(Integer& Width, Integer& Height);
  // The panel button at a screen point, or -1.
  Integer ButtonAtPoint(TPoint P);
  // The panel's buttons in window coordinates (empty for a button not shown).
  TRect ButtonRect(TqzBlobPopupButton Button);
  TRect PanelRect();

  bool Modified();
  void SetModified(bool Value);
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearPicture();
  void LoadPicture();
  void SavePicture();

  // The memo's text (the picture kind has none).
  String Text();
  void SetText(const String& Value);
  // The memo of the memo kind while its window exists, else nullptr.
  TCustomTextControl* Memo() const;
  TPicture* Picture();
  bool HasPicture() const { return fPicture && fPicture->Graphic() && !fPicture->Graphic()->Empty(); }

  TqzBlobEditKind BlobEditKind() const { return fBlobEditKind; }
  void SetBlobEditKind(TqzBlobEditKind Value);
  bool ReadOnly() const { return fReadOnly; }
  // Read-only popups offer Close, the others OK and Cancel.
  void SetReadOnly(bool Value);
  TqzBlobPopupButtons Buttons() const { return fButtons; }
  bool OKEnabled() const { return fOKEnabled; }
  Integer PressedButton() const { return fPressedButton; }
  bool Sizeable() const { return fSizeable; }
  void SetSizeable(bool Value);
  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
  Integer SizingCorner() const { return fCorner; }
  Integer PanelHeight() const { return fPanelHeight; }
  bool AlwaysSaveText() const { return fAlwaysSaveText; }
  void SetAlwaysSaveText(bool Value) { fAlwaysSaveText = Value; }
  TEditCharCase CharCase() const { return fCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool HideScrollBars() const { return fHideScrollBars; }
  void SetHideScrollBars(bool Value);
  Integer MaxLength() const { return fMaxLength; }
  void SetMaxLength(Integer Value);
  bool OEMConvert() const { return fOEMConvert; }
  void SetOEMConvert(bool Value) { fOEMConvert = Value; }
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool SelectionBar() const { return fSelectionBar; }
  void SetSelectionBar(bool Value);
  bool WantReturns() const { return fWantReturns; }
  void SetWantReturns(bool Value) { fWantReturns = Value; }
  bool WantTabs() const { return fWantTabs; }
  void SetWantTabs(bool Value) { fWantTabs = Value; }
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool Value);
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool Value);
  Word ClipboardFormat() const { return fClipboardFormat; }
  void SetClipboardFormat(Word Value) { fClipboardFormat = Value; }
  TGraphicClass GraphicClass() const { return fGraphicClass; }
  void SetGraphicClass(TGraphicClass Value) { fGraphicClass = Value; }
  TqzGraphicEditTransparency GraphicTransparency() const { return fGraphicTransparency; }
  void SetGraphicTransparency(TqzGraphicEditTransparency Value) { fGraphicTransparency = Value; }
  const String& PictureFilter() const { return fPictureFilter; }
  void SetPictureFilter(const String& Value) { fPictureFilter = Value; }
  const String& BlobText() const { return fBlobText; }
  void SetBlobText(const String& Value) { fBlobText = Value; }
  bool Saved() const { return fSaved; }
  void SetSaved(bool Value) { fSaved = Value; }
  TPoint ScrollOffset() const { return TPoint(fHScroll, fVScroll); }

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  TNotifyEvent SaveHook;
  TNotifyEvent ResizeHook;

  void WndProc(TMessage& Message) override;
  // The popup's keys; the memo hands its keys here first (Key 0: taken).
  void PopupKeyDown(Word& Key, TShiftState Shift);
  void PopupKeyPress(WideChar& Key);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Paint() override;
  void Resize() override;

 private:
  friend class TqzBlobPopupMemo;
  TNotifyEvent fOnChange;
  TqzInplaceBlobEdit* Editor() const;
  bool EditorCanModify() const;
  void PictureChanged(TObject* Sender);
  void PictureEdited();
  void RepaintPanel();
  void PaintPanel(HDC DC);
  void TrackButton(TPoint Screen);
  // Sizing by the grip or an edge: the window follows the pointer, never
  // below the minimum size.
  void SizeTo(TPoint Screen);
  Integer HitTest(TPoint Screen, Integer Default);
  void ShowContextMenu(TMessage& Message);
  void MenuItemClick(TObject* Sender);
  void UpdateScrollBars();
  void ScrollTo(Integer X, Integer Y);
  void Scroll(int Bar, WPARAM Code);
  void UpdateButtons();
  void LayoutMemo();

  TqzBlobEditKind fBlobEditKind = bekMemo;
  bool fReadOnly = false;
  TqzBlobPopupButtons fButtons{qzbbOK, qzbbCancel};
  Integer fPressedButton = -1;
  bool fOverPressed = false;
  bool fTracking = false;
  bool fOKEnabled = false;
  Integer fPanelHeight = 26;
  bool fSizeable = true;
  Integer fCorner = 3;
  bool fAlwaysSaveText = true;
  TEditCharCase fCharCase = ecNormal;
  bool fHideScrollBars = true;
  Integer fMaxLength = 0;
  bool fOEMConvert = false;
  TScrollStyle fScrollBars = ssNone;
  bool fSelectionBar = true;
  bool fWantReturns = true;
  bool fWantTabs = true;
  bool fWordWrap = true;
  bool fAutoSize = false;
  Word fClipboardFormat;
  TGraphicClass fGraphicClass = nullptr;
  TqzGraphicEditTransparency fGraphicTransparency = gtDefault;
  String fPictureFilter;
  std::unique_ptr<TPicture> fPicture;
  std::unique_ptr<TBitmap> fTransparentBitmap;
  Integer fHScroll = 0, fVScroll = 0;
  String fBlobText;
  bool fSaved = false;
  bool fKeptModified = false;
  bool fPictureModified = false;
  bool fCreating = false;
  bool fInternalChange = false;
  TqzBlobPopupMemo* fMemo = nullptr;  // a child while the memo kind's window exists
  TPopupMenu* fMenu = nullptr;       // owned as a component
  // The panel's metrics (CalcButtonMetrics).
  Integer fTopGap = 4, fGripWidth = 16, fMargin = 4, fSpacing = 8, fButtonHeight = 20, fButtonWidth = 50;
  Integer fButtonCount = 2;
  Integer fSizingHit = 0;
  TPoint fSizingFrom;
  TRect fSizingRect;
};

// Edits a blob in a cell: memo text or a picture in the sizeable popup; OLE
// objects and other bytes are only shown by their icon. The value is a byte
// string kept as it is (no text encoding is applied to it).
class TqzInplaceBlobEdit : public TqzInplaceDropDownEdit {
  DECLARE_CLASS_META(TqzInplaceBlobEdit, TqzInplaceDropDownEdit, TqzInplaceBlobEditMeta)
 public:
  explicit TqzInplaceBlobEdit(TComponent* AOwner);
  ~TqzInplaceBlobEdit() override;

  virtual bool IsEmptyValue(const Variant& Value);
  virtual void DoAssignPicture(TPicture*& Picture);
  virtual TGraphicClass GetGraphicClass();
  virtual bool CanEditPicture() { return true; }
  virtual void PopupResized(Integer Width, Integer Height);
  // The save hook of the popup: takes the popup's content as the new value.
  virtual void CloseBlobPopup(TObject* Sender);

  // Null becomes the empty byte string; bytes and text are kept as they are.
  void SetEditValue(const Variant& Value) override;
  void GetDataValue(Variant& Value, bool FromData) override;
  // A picture: a reference to the graphic read from the value (not owned).
  // Memo text as text, other kinds as bytes; Null when empty.
  void GetEditValue(Variant& Value) override;
  TqzEditViewData* CreateViewData(bool FromData) override;
  bool IsTextEditor() override { return false; }
  void DropDown() override;
  void CloseUp(bool) override {}
  void WndProc(TMessage& Message) override;

  const String& BlobData() const { return fBlobData; }
  void SetBlobData(const String& Value);
  // Shows S as the editor's text, as an assignment rather than typing.
  void AssignText(const String& S);
  TCustomqzBlobPopup* Popup() const { return fPopup.get(); }
  TqzBlobEditKind BlobEditKind() const { return fBlobEditKind; }
  void SetBlobEditKind(TqzBlobEditKind Value);
  TqzBlobPaintStyle BlobPaintStyle() const { return fBlobPaintStyle; }
  void SetBlobPaintStyle(TqzBlobPaintStyle Value);
  Integer PopupWidth() const { return fPopupWidth; }
  void SetPopupWidth(Integer Value) { fPopupWidth = Value; }
  Integer PopupHeight() const { return fPopupHeight; }
  void SetPopupHeight(Integer Value) { fPopupHeight = Value; }
  bool SizeablePopup() const { return fSizeablePopup; }
  void SetSizeablePopup(bool Value) { fSizeablePopup = Value; }
  bool AlwaysSaveText() const { return fAlwaysSaveText; }
  void SetAlwaysSaveText(bool Value) { fAlwaysSaveText = Value; }
  TEditCharCase MemoCharCase() const { return fMemoCharCase; }
  void SetMemoCharCase(TEditCharCase Value) { fMemoCharCase = Value; }
  bool MemoHideScrollBars() const { return fMemoHideScrollBars; }
  void SetMemoHideScrollBars(bool Value) { fMemoHideScrollBars = Value; }
  Integer MemoMaxLength() const { return fMemoMaxLength; }
  void SetMemoMaxLength(Integer Value) { fMemoMaxLength = Value; }
  bool MemoOEMConvert() const { return fMemoOEMConvert; }
  void SetMemoOEMConvert(bool Value) { fMemoOEMConvert = Value; }
  TScrollStyle MemoScrollBars() const { return fMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle Value) { fMemoScrollBars = Value; }
  bool MemoSelectionBar() const { return fMemoSelectionBar; }
  void SetMemoSelectionBar(bool Value) { fMemoSelectionBar = Value; }
  bool MemoWantReturns() const { return fMemoWantReturns; }
  void SetMemoWantReturns(bool Value) { fMemoWantReturns = Value; }
  bool MemoWantTabs() const { return fMemoWantTabs; }
  void SetMemoWantTabs(bool Value) { fMemoWantTabs = Value; }
  bool MemoWordWrap() const { return fMemoWordWrap; }
  void SetMemoWordWrap(bool Value) { fMemoWordWrap = Value; }
  bool PictureAutoSize() const { return fPictureAutoSize; }
  void SetPictureAutoSize(bool Value) { fPictureAutoSize = Value; }
  Word PictureClipboardFormat() const { return fPictureClipboardFormat; }
  void SetPictureClipboardFormat(Word Value) { fPictureClipboardFormat = Value; }
  TGraphicClass PictureGraphicClass() const { return fPictureGraphicClass; }
  void SetPictureGraphicClass(TGraphicClass Value) { fPictureGraphicClass = Value; }
  const String& PictureFilter() const { return fPictureFilter; }
  void SetPictureFilter(const String& Value) { fPictureFilter = Value; }
  TqzGraphicEditTransparency PictureTransparency() const { return fPictureTransparency; }
  void SetPictureTransparency(TqzGraphicEditTransparency Value) { fPictureTransparency = Value; }
  bool ShowExPopupItems() const { return fShowExPopupItems; }
  void SetShowExPopupItems(bool Value) { fShowExPopupItems = Value; }
  bool ShowPicturePopup() const { return fShowPicturePopup; }
  void SetShowPicturePopup(bool Value) { fShowPicturePopup = Value; }

  const TqzAssignPictureEvent& OnAssignPicture() const { return fOnAssignPicture; }
  void SetOnAssignPicture(TqzAssignPictureEvent Value) { fOnAssignPicture = std::move(Value); }
  const TqzGetGraphicClassEvent& OnGetGraphicClass() const { return fOnGetGraphicClass; }
  void SetOnGetGraphicClass(TqzGetGraphicClassEvent Value) { fOnGetGraphicClass = std::move(Value); }
  // The column learns the new popup size.
  TNotifyEvent PopupResizedHook;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;

 private:
  TqzAssignPictureEvent fOnAssignPicture;
  TqzGetGraphicClassEvent fOnGetGraphicClass;
  void PopupSizeChanged(TObject* Sender);
  bool PopupFocused();

  std::unique_ptr<TCustomqzBlobPopup> fPopup;
  String fBlobData;
  TqzBlobEditKind fBlobEditKind = bekMemo;
  TqzBlobPaintStyle fBlobPaintStyle = bpsIcon;
  Integer fPopupWidth = 200, fPopupHeight = 140;
  bool fSizeablePopup = true;
  bool fAlwaysSaveText = true;
  TEditCharCase fMemoCharCase = ecNormal;
  bool fMemoHideScrollBars = true;
  Integer fMemoMaxLength = 0;
  bool fMemoOEMConvert = false;
  TScrollStyle fMemoScrollBars = ssNone;
  bool fMemoSelectionBar = true;
  bool fMemoWantReturns = true;
  bool fMemoWantTabs = true;
  bool fMemoWordWrap = true;
  bool fPictureAutoSize = true;
  Word fPictureClipboardFormat;
  TGraphicClass fPictureGraphicClass = nullptr;
  String fPictureFilter;
  TqzGraphicEditTransparency fPictureTransparency = gtDefault;
  bool fShowExPopupItems = true;
  bool fShowPicturePopup = true;
  std::unique_ptr<TPicture> fTempPicture;
};
