// The tree list's typed columns: each pairs a column with one classic
// in-place editor, keeps that editor's settings as its own, copies them into
// the tree list's editor object when editing starts, moves the cell value
// between node and editor in the editor's form and fills the editor class's
// view data, so that cells outside the editor paint as the editor would.
// The wrapper column has no editor of its own: another column, chosen per
// node, answers for its cells.
#pragma once

#include <memory>

#include "classic/editors/qzExEdtr.h"
#include "classic/treelist/qzTL.h"

// ---------------------------------------------------------------------------
// The editor classes of the columns (no operations of their own)
// ---------------------------------------------------------------------------

#define QZ_TL_EDITOR_CLASS(Name, Base)         \
  class Name : public Base {                   \
    DECLARE_CLASS(Name, Base)                  \
   public:                                     \
    explicit Name(TComponent* AOwner) : Base(AOwner) {} \
  };

QZ_TL_EDITOR_CLASS(TqzInplaceTreeListMemoEdit, TqzInplaceMemoEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListDropDownEdit, TqzInplaceDropDownEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListDateEdit, TqzInplaceDateEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListButtonEdit, TqzInplaceButtonEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListCheckEdit, TqzInplaceCheckEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListImageEdit, TqzInplaceImageEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListSpinEdit, TqzInplaceSpinEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListPickEdit, TqzInplacePickEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListCalcEdit, TqzInplaceCalcEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListHyperLinkEdit, TqzInplaceHyperLinkEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListTimeEdit, TqzInplaceTimeEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListCurrencyEdit, TqzInplaceCurrencyEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListMRUEdit, TqzInplaceMRUEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListGraphicEdit, TqzInplaceGraphicEdit)
QZ_TL_EDITOR_CLASS(TqzInplaceTreeListBlobEdit, TqzInplaceBlobEdit)

#undef QZ_TL_EDITOR_CLASS

// ---------------------------------------------------------------------------
// Shared
// ---------------------------------------------------------------------------

using TqzToggleEvent = TEvent<void(TObject* Sender, const String& Text, TqzCheckBoxState State)>;
using TqzTLImageColumnCloseUp = TEvent<void(TObject* Sender, String& Value, bool& Accept)>;
using TqzTLPickColumnCloseUp = TEvent<void(TObject* Sender, Variant& Value, bool& Accept)>;

// Loads the default check texts and registers the column classes; the
// finalization clears the texts. Counted, so nested start-ups are harmless.
void qzTLClmsInitialization();
void qzTLClmsFinalization();
// "True" and "False" of the editors' string table once initialised.
const String& qzTLDefaultValueChecked();
const String& qzTLDefaultValueUnchecked();

// ---------------------------------------------------------------------------
// Memo column
// ---------------------------------------------------------------------------

// What a memo column hands its memo editor; the tree list's memo column and
// the data-aware one keep these and copy them alike.
struct TqzMemoColumnSettings {
  bool HideScrollBars = true;
  TScrollStyle ScrollBars = ssNone;
  bool SelectionBar = false;
  bool WantReturns = true;
  bool WantTabs = false;
  bool WordWrap = true;
  // Copies the settings into a memo editor (any other editor is left alone).
  void InitEditor(TqzInplaceEdit* Editor) const;
  // The memo's view data shows the selection bar.
  void PrepareViewData(TqzEditViewData* ViewData) const;
};

// A memo column over the column class it builds on (the tree list's column or
// the data-aware one): its settings, their accessors, and the memo editor and
// view data they go to.
template <class TColumn>
class TqzMemoColumnOf : public TColumn {
 public:
  explicit TqzMemoColumnOf(TComponent* AOwner) : TColumn(AOwner) { this->SetHeaderMaxLineCount(0); }
  void RestoreDefaults() override {
    TColumn::RestoreDefaults();
    fMemo.ScrollBars = ssNone;
    fMemo.WordWrap = true;
    this->SetHeaderMaxLineCount(0);
  }
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListMemoEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override {
    TColumn::InitEditor(Editor);
    fMemo.InitEditor(Editor);
  }
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override {
    TColumn::PrepareViewData(ViewData, Cell);
    fMemo.PrepareViewData(ViewData);
  }
  bool IsMultiLine() override { return true; }

  bool HideScrollBars() const { return fMemo.HideScrollBars; }
  void SetHideScrollBars(bool Value) { fMemo.HideScrollBars = Value; }
  TScrollStyle ScrollBars() const { return fMemo.ScrollBars; }
  void SetScrollBars(TScrollStyle Value) { fMemo.ScrollBars = Value; }
  bool SelectionBar() const { return fMemo.SelectionBar; }
  void SetSelectionBar(bool Value) {
    if (fMemo.SelectionBar == Value) return;
    fMemo.SelectionBar = Value;
    this->Changed(true);
  }
  bool WantReturns() const { return fMemo.WantReturns; }
  void SetWantReturns(bool Value) { fMemo.WantReturns = Value; }
  bool WantTabs() const { return fMemo.WantTabs; }
  void SetWantTabs(bool Value) { fMemo.WantTabs = Value; }
  bool WordWrap() const { return fMemo.WordWrap; }
  void SetWordWrap(bool Value) { fMemo.WordWrap = Value; }

 protected:
  TqzMemoColumnSettings fMemo;
};

class TqzTreeListMemoColumn : public TqzMemoColumnOf<TqzTreeListColumn> {
  DECLARE_CLASS(TqzTreeListMemoColumn, TqzTreeListColumn)
 public:
  using TqzMemoColumnOf::TqzMemoColumnOf;
  void Assign(const TPersistent* Source) override;
};

// ---------------------------------------------------------------------------
// Drop-down column base
// ---------------------------------------------------------------------------

class TqzTreeListDropDownColumn : public TqzTreeListColumn {
  DECLARE_CLASS(TqzTreeListDropDownColumn, TqzTreeListColumn)
 public:
  explicit TqzTreeListDropDownColumn(TComponent* AOwner);
  ~TqzTreeListDropDownColumn() override;
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListDropDownEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override;
  bool NeedsHotTrack(const TTreeListHitData&) override { return true; }
  bool IsEditButtonVisible(bool HostAnswer) override;

  virtual void DoCloseUp(String& Value, bool& Accept);
  virtual void DoEditButtonClick();
  virtual bool IsButtonShown(const TqzTreeListNode* Node);

  // Made empty on first read; writing none or an empty bitmap frees it.
  TBitmap* ButtonGlyph();
  bool HasButtonGlyph() const { return fButtonGlyph != nullptr; }
  void SetButtonGlyph(const TBitmap* Value);
  int DropDownRows() const { return fDropDownRows; }
  void SetDropDownRows(int Value) { fDropDownRows = Value; }
  int DropDownWidth() const { return fDropDownWidth; }
  void SetDropDownWidth(int Value) { fDropDownWidth = Value; }
  bool ImmediateDropDown() const { return fImmediateDropDown; }
  void SetImmediateDropDown(bool Value) { fImmediateDropDown = Value; }
  bool ImmediatePopup() const { return fImmediatePopup; }
  void SetImmediatePopup(bool Value) { fImmediatePopup = Value; }
  TAlignment PopupAlignment() const { return fPopupAlignment; }
  void SetPopupAlignment(TAlignment Value) { fPopupAlignment = Value; }
  TqzPopupBorder PopupBorder() const { return fPopupBorder; }
  void SetPopupBorder(TqzPopupBorder Value) { fPopupBorder = Value; }
  TqzShowButtonStyle ShowButtonStyle() const { return fShowButtonStyle; }
  void SetShowButtonStyle(TqzShowButtonStyle Value);

  const TNotifyEvent& OnEditButtonClick() const { return fOnEditButtonClick; }
  void SetOnEditButtonClick(TNotifyEvent Value) { fOnEditButtonClick = std::move(Value); }

 private:
  void CloseUpHandler(TObject*, String& Value, bool& Accept) { DoCloseUp(Value, Accept); }
  void DropDownHandler(TObject*) { DoEditButtonClick(); }

  TNotifyEvent fOnEditButtonClick;
  std::unique_ptr<TBitmap> fButtonGlyph;
  int fDropDownRows = 7;
  int fDropDownWidth = 0;
  bool fImmediateDropDown = false;
  bool fImmediatePopup = false;
  TAlignment fPopupAlignment = taLeftJustify;
  TqzPopupBorder fPopupBorder = pbDefault;
  TqzShowButtonStyle fShowButtonStyle = sbDefault;
};

// Whether a cell of a column with the style shows its button outside the editor.
bool qzTLIsButtonShown(TCustomqzTreeListControl* TreeList, TqzShowButtonStyle Style, const TqzTreeListNode* Node);

// ---------------------------------------------------------------------------
// Date column
// ---------------------------------------------------------------------------

class TqzTreeListDateColumn : public TqzTreeListDropDownColumn {
  DECLARE_CLASS(TqzTreeListDateColumn, TqzTreeListDropDownColumn)
 public:
  explicit TqzTreeListDateColumn(TComponent* AOwner) : TqzTreeListDropDownColumn(AOwner) {}
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListDateEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;

  TDateButtons DateButtons() const { return fDateButtons; }
  void SetDateButtons(TDateButtons Value) { fDateButtons = Value; }
  TDateOnError DateOnError() const { return fDateOnError; }
  void SetDateOnError(TDateOnError Value) { fDateOnError = Value; }
  bool DateValidation() const { return fDateValidation; }
  void SetDateValidation(bool Value) { fDateValidation = Value; }
  bool SaveTime() const { return fSaveTime; }
  void SetSaveTime(bool Value) { fSaveTime = Value; }
  bool UseEditMask() const { return fUseEditMask; }
  void SetUseEditMask(bool Value) { fUseEditMask = Value; }

  const TqzDateValidateInput& OnDateValidateInput() const { return fOnDateValidateInput; }
  void SetOnDateValidateInput(TqzDateValidateInput Value) { fOnDateValidateInput = std::move(Value); }

 private:
  void ValidateHandler(TObject*, const String& AText, TDateTime& ADate, String& AMessage, bool& AError);

  TqzDateValidateInput fOnDateValidateInput;
  TDateButtons fDateButtons{btnToday, btnClear};
  TDateOnError fDateOnError = deToday;
  bool fDateValidation = false;
  bool fSaveTime = true;
  bool fUseEditMask = false;
};

// ---------------------------------------------------------------------------
// Button column
// ---------------------------------------------------------------------------

enum TqzEditButtonStyle { ebsSimple, ebsEllipsis, ebsDown, ebsGlyph };

// The button column's buttons: a change of a button repaints all columns.
class TqzColumnEditButtons : public TqzEditButtons {
  DECLARE_CLASS(TqzColumnEditButtons, TqzEditButtons)
 public:
  explicit TqzColumnEditButtons(TComponent* Owner) : TqzEditButtons(Owner, TqzEditButton::StaticClass()) {}

 protected:
  void Update(TCollectionItem* Item) override;
};

class TqzTreeListButtonColumn : public TqzTreeListDropDownColumn {
  DECLARE_CLASS(TqzTreeListButtonColumn, TqzTreeListDropDownColumn)
 public:
  explicit TqzTreeListButtonColumn(TComponent* AOwner);
  ~TqzTreeListButtonColumn() override;
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListButtonEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override;

  virtual void DoButtonClick(TObject* Sender, Integer AbsoluteIndex);

  bool ButtonOnly() const { return fButtonOnly; }
  void SetButtonOnly(bool Value);
  TqzEditButtons* Buttons() const { return fButtons.get(); }
  void SetButtons(const TqzEditButtons* Value) { fButtons->Assign(Value); }
  TqzEditButtonStyle EditButtonStyle() const { return fEditButtonStyle; }
  void SetEditButtonStyle(TqzEditButtonStyle Value);
  TShortCut ClickKey() const { return fClickKey; }
  void SetClickKey(TShortCut Value) { fClickKey = Value; }
  TBitmap* Glyph() const { return fGlyph.get(); }
  void SetGlyph(const TBitmap* Value);
  bool HideEditCursor() const { return fHideEditCursor; }
  void SetHideEditCursor(bool Value);

  const TqzEditButtonClickEvent& OnButtonClick() const { return fOnButtonClick; }
  void SetOnButtonClick(TqzEditButtonClickEvent Value) { fOnButtonClick = std::move(Value); }

 private:
  TqzEditButtonClickEvent fOnButtonClick;
  bool fButtonOnly = false;
  std::unique_ptr<TqzColumnEditButtons> fButtons;
  TqzEditButtonStyle fEditButtonStyle = ebsEllipsis;
  TShortCut fClickKey = 16397;  // Ctrl+Enter
  std::unique_ptr<TBitmap> fGlyph;
  bool fHideEditCursor = false;
};

// ---------------------------------------------------------------------------
// Check column
// ---------------------------------------------------------------------------

class TqzTreeListCheckColumn : public TqzTreeListColumn {
  DECLARE_CLASS(TqzTreeListCheckColumn, TqzTreeListColumn)
 public:
  explicit TqzTreeListCheckColumn(TComponent* AOwner);
  ~TqzTreeListCheckColumn() override;
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListCheckEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override;
  void DoChange(TObject* Sender) override;
  int GetMinCellHeight(TCanvas* ACanvas) override;
  void ConvertDisplayText(const TqzTreeListNode* Node, const String& Stored, String& Display) override;

  TqzCheckBoxState StateOfText(const String& Text) const;
  const String& TextOfState(TqzCheckBoxState State) const;

  bool AllowGrayed() const { return fAllowGrayed; }
  void SetAllowGrayed(bool Value) { fAllowGrayed = Value; }
  bool Border3D() const { return fBorder3D; }
  void SetBorder3D(bool Value);
  // Made empty on first read; writing none frees it.
  TBitmap* Glyph();
  bool HasGlyph() const { return fGlyph != nullptr; }
  void SetGlyph(const TBitmap* Value);
  int GlyphCount() const { return fGlyphCount; }
  void SetGlyphCount(int Value);
  TqzShowNullFieldStyle ShowNullFieldStyle() const { return fShowNullFieldStyle; }
  void SetShowNullFieldStyle(TqzShowNullFieldStyle Value);
  const String& ValueChecked() const { return fValueChecked; }
  void SetValueChecked(const String& Value);
  const String& ValueGrayed() const { return fValueGrayed; }
  void SetValueGrayed(const String& Value);
  const String& ValueUnchecked() const { return fValueUnchecked; }
  void SetValueUnchecked(const String& Value);

  const TqzToggleEvent& OnToggleClick() const { return fOnToggleClick; }
  void SetOnToggleClick(TqzToggleEvent Value) { fOnToggleClick = std::move(Value); }

 private:
  TqzToggleEvent fOnToggleClick;
  bool fAllowGrayed = false;
  bool fBorder3D = false;
  std::unique_ptr<TBitmap> fGlyph;
  int fGlyphCount = 6;
  TqzShowNullFieldStyle fShowNullFieldStyle = nsUnchecked;
  String fValueChecked, fValueGrayed, fValueUnchecked;
};

// ---------------------------------------------------------------------------
// Image column
// ---------------------------------------------------------------------------

class TqzTreeListImageColumn : public TqzTreeListDropDownColumn {
  DECLARE_CLASS(TqzTreeListImageColumn, TqzTreeListDropDownColumn)
 public:
  explicit TqzTreeListImageColumn(TComponent* AOwner);
  ~TqzTreeListImageColumn() override;
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListImageEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override;
  int GetMinCellHeight(TCanvas* ACanvas) override;
  int GetCellTextWidth(TCanvas* ACanvas, const TqzTreeListNode* Node) override;
  void ConvertDisplayText(const TqzTreeListNode* Node, const String& Stored, String& Display) override;
  void DoCloseUp(String& Value, bool& Accept) override;

  bool DefaultImages() const { return fDefaultImages; }
  void SetDefaultImages(bool Value);
  TStrings* Descriptions() const { return fDescriptions.get(); }
  void SetDescriptions(const TStrings* Value);
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* Value);
  TStrings* ImageIndexes() const { return fImageIndexes.get(); }
  void SetImageIndexes(const TStrings* Value);
  bool Incremental() const { return fIncremental; }
  void SetIncremental(bool Value) { fIncremental = Value; }
  TCustomImageList* LargeImages() const { return fLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  int ListWidth() const { return DropDownWidth(); }
  void SetListWidth(int Value) { SetDropDownWidth(Value); }
  bool MultiLineText() const { return fMultiLineText; }
  void SetMultiLineText(bool Value);
  bool ShowDescription() const { return fShowDescription; }
  void SetShowDescription(bool Value);
  TStrings* Values() const { return fValues.get(); }
  void SetValues(const TStrings* Value);

  const TqzTLImageColumnCloseUp& OnCloseUp() const { return fOnCloseUp; }
  void SetOnCloseUp(TqzTLImageColumnCloseUp Value) { fOnCloseUp = std::move(Value); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ReferImageList(TCustomImageList*& Field, TChangeLink& Link, TCustomImageList* Value);
  void ImagesChanged(TObject*) { Changed(true); }
  // The description of a stored text, when it has one.
  bool DescriptionOf(const String& Text, String& Description) const;

  TqzTLImageColumnCloseUp fOnCloseUp;
  bool fDefaultImages = true;
  std::unique_ptr<TStringList> fDescriptions, fImageIndexes, fValues;
  TChangeLink fImagesLink, fLargeImagesLink;
  TCustomImageList* fImages = nullptr;       // referenced
  TCustomImageList* fLargeImages = nullptr;  // referenced
  bool fIncremental = false;
  bool fMultiLineText = false;
  bool fShowDescription = false;
};

// ---------------------------------------------------------------------------
// Spin column
// ---------------------------------------------------------------------------

class TqzTreeListSpinColumn : public TqzTreeListColumn {
  DECLARE_CLASS(TqzTreeListSpinColumn, TqzTreeListColumn)
 public:
  explicit TqzTreeListSpinColumn(TComponent* AOwner) : TqzTreeListColumn(AOwner) {}
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListSpinEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override;
  bool NeedsHotTrack(const TTreeListHitData&) override { return true; }
  bool IsEditButtonVisible(bool HostAnswer) override;

  virtual bool IsButtonShown(const TqzTreeListNode* Node);

  bool EditorEnabled() const { return fEditorEnabled; }
  void SetEditorEnabled(bool Value) { fEditorEnabled = Value; }
  Double Increment() const { return fIncrement; }
  void SetIncrement(Double Value) { fIncrement = Value; }
  Double MinValue() const { return fMinValue; }
  void SetMinValue(Double Value) { fMinValue = Value; }
  Double MaxValue() const { return fMaxValue; }
  void SetMaxValue(Double Value) { fMaxValue = Value; }
  TqzShowButtonStyle ShowButtonStyle() const { return fShowButtonStyle; }
  void SetShowButtonStyle(TqzShowButtonStyle Value);
  bool UseCtrlIncrement() const { return fUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool Value) { fUseCtrlIncrement = Value; }
  TqzValueType ValueType() const { return fValueType; }
  void SetValueType(TqzValueType Value) { fValueType = Value; }

 private:
  bool fEditorEnabled = true;
  Double fIncrement = 1;
  Double fMinValue = 0, fMaxValue = 0;
  TqzShowButtonStyle fShowButtonStyle = sbDefault;
  bool fUseCtrlIncrement = false;
  TqzValueType fValueType = vtInt;
};

// ---------------------------------------------------------------------------
// Pick column
// ---------------------------------------------------------------------------

class TqzTreeListPickColumn : public TqzTreeListDropDownColumn {
  DECLARE_CLASS(TqzTreeListPickColumn, TqzTreeListDropDownColumn)
 public:
  explicit TqzTreeListPickColumn(TComponent* AOwner);
  ~TqzTreeListPickColumn() override;
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListPickEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void DoCloseUp(String& Value, bool& Accept) override;

  bool DropDownListStyle() const { return fDropDownListStyle; }
  void SetDropDownListStyle(bool Value) { fDropDownListStyle = Value; }
  TStrings* Items() const { return fItems.get(); }
  void SetItems(const TStrings* Value);
  bool ItemsSorted() const { return fItemsSorted; }
  void SetItemsSorted(bool Value) { fItemsSorted = Value; }
  bool CanDeleteText() const { return fCanDeleteText; }
  void SetCanDeleteText(bool Value) { fCanDeleteText = Value; }
  bool Revertable() const { return fRevertable; }
  void SetRevertable(bool Value) { fRevertable = Value; }

  const TqzTLPickColumnCloseUp& OnCloseUp() const { return fOnCloseUp; }
  void SetOnCloseUp(TqzTLPickColumnCloseUp Value) { fOnCloseUp = std::move(Value); }

 private:
  TqzTLPickColumnCloseUp fOnCloseUp;
  bool fDropDownListStyle = false;
  std::unique_ptr<TStringList> fItems;
  bool fItemsSorted = false;
  bool fCanDeleteText = false;
  bool fRevertable = false;
};

// ---------------------------------------------------------------------------
// Calculator column
// ---------------------------------------------------------------------------

class TqzTreeListCalcColumn : public TqzTreeListDropDownColumn {
  DECLARE_CLASS(TqzTreeListCalcColumn, TqzTreeListDropDownColumn)
 public:
  explicit TqzTreeListCalcColumn(TComponent* AOwner) : TqzTreeListDropDownColumn(AOwner) {}
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListCalcEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;

  bool BeepOnError() const { return fBeepOnError; }
  void SetBeepOnError(bool Value) { fBeepOnError = Value; }
  TqzButtonStyle ButtonStyle() const { return fButtonStyle; }
  void SetButtonStyle(TqzButtonStyle Value) { fButtonStyle = Value; }
  Byte Precision() const { return fPrecision; }
  void SetPrecision(Byte Value) { fPrecision = Value; }
  bool QuickClose() const { return fQuickClose; }
  void SetQuickClose(bool Value) { fQuickClose = Value; }
  bool ShowButtonFrame() const { return fShowButtonFrame; }
  void SetShowButtonFrame(bool Value) { fShowButtonFrame = Value; }

 private:
  bool fBeepOnError = true;
  TqzButtonStyle fButtonStyle = bsStandard;
  Byte fPrecision = 13;
  bool fQuickClose = false;
  bool fShowButtonFrame = false;
};

// ---------------------------------------------------------------------------
// Hyperlink column
// ---------------------------------------------------------------------------

class TqzTreeListHyperLinkColumn : public TqzTreeListColumn {
  DECLARE_CLASS(TqzTreeListHyperLinkColumn, TqzTreeListColumn)
 public:
  explicit TqzTreeListHyperLinkColumn(TComponent* AOwner);
  ~TqzTreeListHyperLinkColumn() override;
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListHyperLinkEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override;
  void HotTrackNode(TqzTreeListNode* Node, TCursor& Cursor) override;

  virtual void DoStartClick();

  TColor EditBackgroundColor() const { return fEditBackgroundColor; }
  void SetEditBackgroundColor(TColor Value);
  TColor EditFontColor() const { return fEditFontColor; }
  void SetEditFontColor(TColor Value);
  bool SingleClick() const { return fSingleClick; }
  void SetSingleClick(bool Value);
  TShortCut StartKey() const { return fStartKey; }
  void SetStartKey(TShortCut Value) { fStartKey = Value; }
  TFont* LinkFont() const { return fLinkFont.get(); }

  const TNotifyEvent& OnStartClick() const { return fOnStartClick; }
  void SetOnStartClick(TNotifyEvent Value) { fOnStartClick = std::move(Value); }

 private:
  void RebuildLinkFont();
  void StartClickHandler(TObject*) { DoStartClick(); }

  TNotifyEvent fOnStartClick;
  TColor fEditBackgroundColor = clWhite;
  TColor fEditFontColor = clBlue;
  bool fSingleClick = false;
  TShortCut fStartKey = 16397;  // Ctrl+Enter
  std::unique_ptr<TFont> fLinkFont;
};

// ---------------------------------------------------------------------------
// Time column
// ---------------------------------------------------------------------------

class TqzTreeListTimeColumn : public TqzTreeListColumn {
  DECLARE_CLASS(TqzTreeListTimeColumn, TqzTreeListColumn)
 public:
  explicit TqzTreeListTimeColumn(TComponent* AOwner) : TqzTreeListColumn(AOwner) {}
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListTimeEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;

  TqzTimeEditFormat TimeEditFormat() const { return fTimeEditFormat; }
  void SetTimeEditFormat(TqzTimeEditFormat Value) { fTimeEditFormat = Value; }
  bool UseCtrlIncrement() const { return fUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool Value) { fUseCtrlIncrement = Value; }

 private:
  TqzTimeEditFormat fTimeEditFormat = tfHourMinSec;
  bool fUseCtrlIncrement = false;
};

// ---------------------------------------------------------------------------
// Currency column
// ---------------------------------------------------------------------------

class TqzTreeListCurrencyColumn : public TqzTreeListColumn {
  DECLARE_CLASS(TqzTreeListCurrencyColumn, TqzTreeListColumn)
 public:
  explicit TqzTreeListCurrencyColumn(TComponent* AOwner);
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListCurrencyEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override;

  Cardinal DecimalPlaces() const { return fDecimalPlaces; }
  void SetDecimalPlaces(Cardinal Value) { fDecimalPlaces = Value; }
  const String& DisplayFormat() const { return fDisplayFormat; }
  void SetDisplayFormat(const String& Value);
  // Whether DisplayFormat was written (and is therefore stored).
  bool IsDisplayFormatStored() const { return fDisplayFormatAssigned; }
  Double MinValue() const { return fMinValue; }
  void SetMinValue(Double Value) { fMinValue = Value; }
  Double MaxValue() const { return fMaxValue; }
  void SetMaxValue(Double Value) { fMaxValue = Value; }
  bool UseThousandSeparator() const { return fUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value) { fUseThousandSeparator = Value; }

 private:
  Cardinal fDecimalPlaces = 2;
  String fDisplayFormat;
  bool fDisplayFormatAssigned = false;
  Double fMinValue = 0, fMaxValue = 0;
  bool fUseThousandSeparator = false;
};

// ---------------------------------------------------------------------------
// MRU column
// ---------------------------------------------------------------------------

class TqzTreeListMRUColumn : public TqzTreeListPickColumn {
  DECLARE_CLASS(TqzTreeListMRUColumn, TqzTreeListPickColumn)
 public:
  explicit TqzTreeListMRUColumn(TComponent* AOwner);
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListMRUEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override;

  virtual void DoButtonClick();

  int MaxItemCount() const { return fMaxItemCount; }
  void SetMaxItemCount(int Value) { fMaxItemCount = Value; }
  bool ShowEllipsis() const { return fShowEllipsis; }
  void SetShowEllipsis(bool Value);

  const TNotifyEvent& OnButtonClick() const { return fOnButtonClick; }
  void SetOnButtonClick(TNotifyEvent Value) { fOnButtonClick = std::move(Value); }

 private:
  void ButtonClickHandler(TObject*) { DoButtonClick(); }

  TNotifyEvent fOnButtonClick;
  int fMaxItemCount = 7;
  bool fShowEllipsis = true;
};

// ---------------------------------------------------------------------------
// Graphic column
// ---------------------------------------------------------------------------

using TqzGraphicEditAssignPictureEvent = TEvent<void(TObject* Sender, TPicture*& Picture)>;
using TqzGraphicEditGetGraphicClassEvent =
    TEvent<void(TObject* Sender, TqzTreeListNode* Node, TGraphicClass& GraphicClass)>;

// Each node keeps its picture as a string of bytes at the column's index; the
// bytes are outside input and are read only through the checked decoders of
// the picture classes, which raise on damaged or oversized pictures.
class TqzTreeListGraphicColumn : public TqzTreeListColumn {
  DECLARE_CLASS(TqzTreeListGraphicColumn, TqzTreeListColumn)
 public:
  explicit TqzTreeListGraphicColumn(TComponent* AOwner);
  ~TqzTreeListGraphicColumn() override;
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListGraphicEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override;
  int GetCellTextWidth(TCanvas* ACanvas, const TqzTreeListNode* Node) override;

  virtual TGraphicClass GetGraphicClass(TqzTreeListNode* Node);

  bool Center() const { return fCenter; }
  void SetCenter(bool Value);
  const String& CustomFilter() const { return fCustomFilter; }
  void SetCustomFilter(const String& Value) { fCustomFilter = Value; }
  bool CustomGraphic() const { return fCustomGraphic; }
  void SetCustomGraphic(bool Value);
  bool DblClickActivate() const { return fDblClickActivate; }
  void SetDblClickActivate(bool Value) { fDblClickActivate = Value; }
  TqzGraphicEditTransparency GraphicTransparency() const { return fGraphicTransparency; }
  void SetGraphicTransparency(TqzGraphicEditTransparency Value);
  TqzPopupToolBarWindow* PopupToolBar() const { return fPopupToolBar.get(); }
  void SetPopupToolBar(const TqzPopupToolBarWindow* Value) { fPopupToolBar->Assign(Value); }
  bool PopupToolbarPosStored() const { return fPopupToolbarPosStored; }
  void SetPopupToolbarPosStored(bool Value);
  TPoint PopupToolbarStoredPos() const { return fStoredPos; }
  bool QuickDraw() const { return fQuickDraw; }
  void SetQuickDraw(bool Value);
  bool ShadowSelection() const { return fShadowSelection; }
  void SetShadowSelection(bool Value);
  bool Stretch() const { return fStretch; }
  void SetStretch(bool Value);
  // The picture the last painted or measured cell was loaded into.
  TPicture* CellPicture() const { return fPicture.get(); }

  const TqzGraphicEditAssignPictureEvent& OnAssignPicture() const { return fOnAssignPicture; }
  void SetOnAssignPicture(TqzGraphicEditAssignPictureEvent Value) { fOnAssignPicture = std::move(Value); }
  const TNotifyEvent& OnCustomClick() const { return fOnCustomClick; }
  void SetOnCustomClick(TNotifyEvent Value) { fOnCustomClick = std::move(Value); }
  const TqzGraphicEditGetGraphicClassEvent& OnGetGraphicClass() const { return fOnGetGraphicClass; }
  void SetOnGetGraphicClass(TqzGraphicEditGetGraphicClassEvent Value) { fOnGetGraphicClass = std::move(Value); }

 private:
  void LoadNodePicture(TqzTreeListNode* Node);
  void EditorAssignPicture(TObject*, TPicture*& Picture);
  void EditorCustomClick(TObject*);
  void EditorGetGraphicClass(TObject*, TGraphicClass& GraphicClass);

  TqzGraphicEditAssignPictureEvent fOnAssignPicture;
  TNotifyEvent fOnCustomClick;
  TqzGraphicEditGetGraphicClassEvent fOnGetGraphicClass;
  bool fCenter = true;
  String fCustomFilter;
  bool fCustomGraphic = false;
  bool fDblClickActivate = true;
  TqzGraphicEditTransparency fGraphicTransparency = gtDefault;
  std::unique_ptr<TqzPopupToolBarWindow> fPopupToolBar;
  bool fPopupToolbarPosStored = true;
  TPoint fStoredPos{-10000, -10000};
  bool fQuickDraw = false;
  bool fShadowSelection = true;
  bool fStretch = true;
  std::unique_ptr<TPicture> fPicture;
  Word fClipboardFormat = CF_PICTURE;
};

// ---------------------------------------------------------------------------
// Blob column
// ---------------------------------------------------------------------------

class TqzTreeListBlobColumn : public TqzTreeListDropDownColumn {
  DECLARE_CLASS(TqzTreeListBlobColumn, TqzTreeListDropDownColumn)
 public:
  explicit TqzTreeListBlobColumn(TComponent* AOwner);
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;
  TqzInplaceEditClass GetEditorClass() const override { return TqzInplaceTreeListBlobEdit::StaticClass(); }
  void InitEditor(TqzInplaceEdit* Editor) override;
  void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override;

  virtual void DoAssignPicture(TObject* Sender, TPicture*& Picture);
  virtual void GetEditorGraphicClass(TObject* Sender, TGraphicClass& GraphicClass);
  virtual void PopupResized(TObject* Sender);
  virtual TGraphicClass GetGraphicClass(TqzTreeListNode* Node);

  bool AlwaysSaveText() const { return fAlwaysSaveText; }
  void SetAlwaysSaveText(bool Value) { fAlwaysSaveText = Value; }
  TqzBlobEditKind BlobEditKind() const { return fBlobEditKind; }
  void SetBlobEditKind(TqzBlobEditKind Value);
  TqzBlobPaintStyle BlobPaintStyle() const { return fBlobPaintStyle; }
  void SetBlobPaintStyle(TqzBlobPaintStyle Value);
  int MaxDisplayLength() const { return fMaxDisplayLength; }
  void SetMaxDisplayLength(int Value) { fMaxDisplayLength = Value; }
  TEditCharCase MemoCharCase() const { return fMemoCharCase; }
  void SetMemoCharCase(TEditCharCase Value) { fMemoCharCase = Value; }
  bool MemoHideScrollBars() const { return fMemoHideScrollBars; }
  void SetMemoHideScrollBars(bool Value) { fMemoHideScrollBars = Value; }
  int MemoMaxLength() const { return fMemoMaxLength; }
  void SetMemoMaxLength(int Value) { fMemoMaxLength = Value; }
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
  const String& PictureFilter() const { return fPictureFilter; }
  void SetPictureFilter(const String& Value) { fPictureFilter = Value; }
  TqzGraphicEditTransparency PictureTransparency() const { return fPictureTransparency; }
  void SetPictureTransparency(TqzGraphicEditTransparency Value) { fPictureTransparency = Value; }
  int PopupHeight() const { return fPopupHeight; }
  void SetPopupHeight(int Value) { fPopupHeight = Value; }
  int PopupWidth() const { return fPopupWidth; }
  void SetPopupWidth(int Value) { fPopupWidth = Value; }
  bool ShowExPopupItems() const { return fShowExPopupItems; }
  void SetShowExPopupItems(bool Value) { fShowExPopupItems = Value; }
  bool ShowPicturePopup() const { return fShowPicturePopup; }
  void SetShowPicturePopup(bool Value) { fShowPicturePopup = Value; }
  bool SizeablePopup() const { return fSizeablePopup; }
  void SetSizeablePopup(bool Value) { fSizeablePopup = Value; }

  const TqzGraphicEditAssignPictureEvent& OnAssignPicture() const { return fOnAssignPicture; }
  void SetOnAssignPicture(TqzGraphicEditAssignPictureEvent Value) { fOnAssignPicture = std::move(Value); }
  const TqzGraphicEditGetGraphicClassEvent& OnGetGraphicClass() const { return fOnGetGraphicClass; }
  void SetOnGetGraphicClass(TqzGraphicEditGetGraphicClassEvent Value) { fOnGetGraphicClass = std::move(Value); }

 private:
  TqzGraphicEditAssignPictureEvent fOnAssignPicture;
  TqzGraphicEditGetGraphicClassEvent fOnGetGraphicClass;
  bool fAlwaysSaveText = false;
  TqzBlobEditKind fBlobEditKind = bekMemo;
  TqzBlobPaintStyle fBlobPaintStyle = bpsIcon;
  int fMaxDisplayLength = 255;
  TEditCharCase fMemoCharCase = ecNormal;
  bool fMemoHideScrollBars = true;
  int fMemoMaxLength = 0;
  bool fMemoOEMConvert = false;
  TScrollStyle fMemoScrollBars = ssBoth;
  bool fMemoSelectionBar = false;
  bool fMemoWantReturns = true;
  bool fMemoWantTabs = true;
  bool fMemoWordWrap = true;
  bool fPictureAutoSize = true;
  String fPictureFilter;
  TqzGraphicEditTransparency fPictureTransparency = gtDefault;
  int fPopupHeight = 140;
  int fPopupWidth = 200;
  bool fShowExPopupItems = false;
  bool fShowPicturePopup = false;
  bool fSizeablePopup = true;
  Word fPictureClipboardFormat = CF_PICTURE;
  TGraphicClass fGraphicClass = nullptr;  // nothing sets it
};

// ---------------------------------------------------------------------------
// Wrapper column
// ---------------------------------------------------------------------------

using TqzTLGetReferenceColumnEvent =
    TEvent<void(TObject* Sender, TqzTreeListNode* Node, TqzTreeListColumn*& Column)>;

// Answers for each node's cell through the column its event names; a node
// without one is a plain text cell. A wrapper is never the answer: the event
// naming this or another wrapper column counts as naming none.
class TqzTreeListWrapperColumn : public TqzTreeListColumn {
  DECLARE_CLASS(TqzTreeListWrapperColumn, TqzTreeListColumn)
 public:
  explicit TqzTreeListWrapperColumn(TComponent* AOwner) : TqzTreeListColumn(AOwner) {}

  virtual TqzTreeListColumn* GetReferenceColumn(TqzTreeListNode* Node);

  TqzInplaceEditClass GetEditorClass() const override;
  TqzEditViewData* GetViewData() override;
  void InitEditor(TqzInplaceEdit* Editor) override;
  void InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) override;
  void PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) override;
  void HotTrackNode(TqzTreeListNode* Node, TCursor& Cursor) override;
  bool IsEditButtonVisible(bool HostAnswer) override;

  const TqzTLGetReferenceColumnEvent& OnGetReferenceColumn() const { return fOnGetReferenceColumn; }
  void SetOnGetReferenceColumn(TqzTLGetReferenceColumnEvent Value) { fOnGetReferenceColumn = std::move(Value); }

 private:
  // The node the class-level questions are about: the cell being drawn, else the focused node.
  TqzTreeListNode* CurrentNode() const;
  TqzTreeListColumn* CurrentReference() const;

  TqzTLGetReferenceColumnEvent fOnGetReferenceColumn;
};
