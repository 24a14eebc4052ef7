// The typed columns of the tree list and their editor classes.
#include "classic/treelist/qzTLClms.h"

#include <cmath>

#include "classic/editors/qzEdStr.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzInplaceTreeListMemoEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListDropDownEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListDateEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListButtonEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListCheckEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListImageEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListSpinEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListPickEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListCalcEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListHyperLinkEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListTimeEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListCurrencyEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListMRUEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListGraphicEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListBlobEdit)

IMPLEMENT_CLASS(TqzTreeListMemoColumn)
IMPLEMENT_CLASS(TqzTreeListDropDownColumn)
IMPLEMENT_CLASS(TqzTreeListDateColumn)
IMPLEMENT_CLASS(TqzColumnEditButtons)
IMPLEMENT_CLASS(TqzTreeListButtonColumn)
IMPLEMENT_CLASS(TqzTreeListCheckColumn)
IMPLEMENT_CLASS(TqzTreeListImageColumn)
IMPLEMENT_CLASS(TqzTreeListSpinColumn)
IMPLEMENT_CLASS(TqzTreeListPickColumn)
IMPLEMENT_CLASS(TqzTreeListCalcColumn)
IMPLEMENT_CLASS(TqzTreeListHyperLinkColumn)
IMPLEMENT_CLASS(TqzTreeListTimeColumn)
IMPLEMENT_CLASS(TqzTreeListCurrencyColumn)
IMPLEMENT_CLASS(TqzTreeListMRUColumn)
IMPLEMENT_CLASS(TqzTreeListGraphicColumn)
IMPLEMENT_CLASS(TqzTreeListBlobColumn)
IMPLEMENT_CLASS(TqzTreeListWrapperColumn)

// ---------------------------------------------------------------------------
// Unit start-up
// ---------------------------------------------------------------------------

namespace {

int gInitCount = 0;
String gValueChecked = "True", gValueUnchecked = "False";

// Copies between columns of one class run inside the control's update bracket.
class TUpdateBracket {
 public:
  explicit TUpdateBracket(TCustomqzTreeListControl* TreeList) : fTreeList(TreeList) {
    if (fTreeList) fTreeList->BeginUpdate();
  }
  ~TUpdateBracket() {
    if (fTreeList) fTreeList->EndUpdate();
  }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

 private:
  TCustomqzTreeListControl* fTreeList;
};

String NodeString(TCustomqzTreeListControl* TreeList, const TqzTreeListNode* Node, int Index) {
  String text;
  if (TreeList && Node) TreeList->GetNodeString(Node, Index, text);
  return text;
}

// A text that holds no digit at all: an editor with nothing typed into its mask.
bool HoldsNoDigit(const String& Text) {
  for (char c : Text)
    if (c >= '0' && c <= '9') return false;
  return true;
}

}  // namespace

void qzTLClmsInitialization() {
  if (gInitCount++ > 0) return;
  gValueChecked = qzEdLoadStr(sqzEdTrue);
  gValueUnchecked = qzEdLoadStr(sqzEdFalse);
  for (TClass cls : {static_cast<TClass>(TqzTreeListMemoColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListDateColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListButtonColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListCheckColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListImageColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListSpinColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListPickColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListCalcColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListHyperLinkColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListTimeColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListCurrencyColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListGraphicColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListBlobColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListMRUColumn::StaticClass()),
                     static_cast<TClass>(TqzTreeListWrapperColumn::StaticClass())})
    RegisterClass(cls);
}

void qzTLClmsFinalization() {
  if (gInitCount == 0 || --gInitCount > 0) return;
  gValueChecked.clear();
  gValueUnchecked.clear();
}

const String& qzTLDefaultValueChecked() { return gValueChecked; }
const String& qzTLDefaultValueUnchecked() { return gValueUnchecked; }

// ---------------------------------------------------------------------------
// Memo column
// ---------------------------------------------------------------------------

void TqzMemoColumnSettings::InitEditor(TqzInplaceEdit* Editor) const {
  auto* memo = dynamic_cast<TqzInplaceMemoEdit*>(Editor);
  if (!memo) return;
  memo->SetHideScrollBars(HideScrollBars);
  memo->SetScrollBars(ScrollBars);
  memo->SetSelectionBar(SelectionBar);
  memo->SetWantReturns(WantReturns);
  memo->SetWantTabs(WantTabs);
  memo->SetWordWrap(WordWrap);
}

void TqzMemoColumnSettings::PrepareViewData(TqzEditViewData* ViewData) const {
  if (auto* text = dynamic_cast<TqzTextEditViewData*>(ViewData)) text->SelectionBar = SelectionBar;
}

void TqzTreeListMemoColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListMemoColumn*>(Source);
  if (!src) return TqzTreeListColumn::Assign(Source);
  TUpdateBracket bracket(TreeList());
  TqzTreeListColumn::Assign(Source);
  fMemo.ScrollBars = src->fMemo.ScrollBars;
  fMemo.WordWrap = src->fMemo.WordWrap;
}

// ---------------------------------------------------------------------------
// Drop-down column base
// ---------------------------------------------------------------------------

bool qzTLIsButtonShown(TCustomqzTreeListControl* TreeList, TqzShowButtonStyle Style, const TqzTreeListNode* Node) {
  if (Style == sbNone || !TreeList || !TreeList->IsButtonShownAlways()) return false;
  return Style == sbAlways || (Node && Node->GetFocused());
}

TqzTreeListDropDownColumn::TqzTreeListDropDownColumn(TComponent* AOwner) : TqzTreeListColumn(AOwner) {}
TqzTreeListDropDownColumn::~TqzTreeListDropDownColumn() = default;

TBitmap* TqzTreeListDropDownColumn::ButtonGlyph() {
  if (!fButtonGlyph) fButtonGlyph = std::make_unique<TBitmap>();
  return fButtonGlyph.get();
}

void TqzTreeListDropDownColumn::SetButtonGlyph(const TBitmap* Value) {
  if (!Value || Value->Empty())
    fButtonGlyph.reset();
  else
    ButtonGlyph()->Assign(Value);
  Changed(false);
}

void TqzTreeListDropDownColumn::SetShowButtonStyle(TqzShowButtonStyle Value) {
  if (fShowButtonStyle == Value) return;
  fShowButtonStyle = Value;
  Changed(false);
}

void TqzTreeListDropDownColumn::DoCloseUp(String&, bool&) {}

void TqzTreeListDropDownColumn::DoEditButtonClick() {
  if (fOnEditButtonClick) fOnEditButtonClick(this);
}

bool TqzTreeListDropDownColumn::IsButtonShown(const TqzTreeListNode* Node) {
  return qzTLIsButtonShown(TreeList(), fShowButtonStyle, Node);
}

bool TqzTreeListDropDownColumn::IsEditButtonVisible(bool HostAnswer) {
  if (DisableEditor() || fShowButtonStyle == sbNone) return false;
  return fShowButtonStyle == sbAlways || HostAnswer;
}

void TqzTreeListDropDownColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListColumn::InitEditor(Editor);
  auto* dd = dynamic_cast<TqzInplaceDropDownEdit*>(Editor);
  if (!dd) return;
  dd->SetButtonGlyph(fButtonGlyph.get());
  dd->SetImmediateDropDown(fImmediateDropDown);
  dd->SetDropDownRows(fDropDownRows);
  dd->SetDropDownWidth(fDropDownWidth);
  dd->SetImmediatePopup(fImmediatePopup);
  dd->SetPopupAlignment(fPopupAlignment);
  dd->SetPopupBorder(fPopupBorder);
  dd->CloseUpHook = TEvent<void(TObject*, String&, bool&)>(this, &TqzTreeListDropDownColumn::CloseUpHandler);
  dd->DropDownHook = TNotifyEvent(this, &TqzTreeListDropDownColumn::DropDownHandler);
}

void TqzTreeListDropDownColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  TqzTreeListColumn::PrepareViewData(ViewData, Cell);
  auto* vd = dynamic_cast<TqzDropDownEditViewData*>(ViewData);
  if (!vd) return;
  vd->ButtonGlyph = fButtonGlyph && !fButtonGlyph->Empty() ? fButtonGlyph.get() : nullptr;
  vd->HideButtons = !IsButtonShown(Cell.Node);
  vd->ActiveButton = -1;
  vd->PressedButton = -1;
}

void TqzTreeListDropDownColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListDropDownColumn*>(Source);
  if (!src) return TqzTreeListColumn::Assign(Source);
  TUpdateBracket bracket(TreeList());
  TqzTreeListColumn::Assign(Source);
  fDropDownRows = src->fDropDownRows;
  fDropDownWidth = src->fDropDownWidth;
  fImmediateDropDown = src->fImmediateDropDown;
  fImmediatePopup = src->fImmediatePopup;
  fPopupAlignment = src->fPopupAlignment;
  fPopupBorder = src->fPopupBorder;
  SetShowButtonStyle(src->fShowButtonStyle);
}

void TqzTreeListDropDownColumn::RestoreDefaults() {
  TqzTreeListColumn::RestoreDefaults();
  fDropDownRows = 7;
  fDropDownWidth = 0;
  fImmediateDropDown = false;
  fImmediatePopup = false;
  fPopupAlignment = taLeftJustify;
  fPopupBorder = pbDefault;
  fShowButtonStyle = sbDefault;
}

// ---------------------------------------------------------------------------
// Date column
// ---------------------------------------------------------------------------

void TqzTreeListDateColumn::ValidateHandler(TObject*, const String& AText, TDateTime& ADate, String& AMessage,
                                            bool& AError) {
  if (fOnDateValidateInput) fOnDateValidateInput(this, AText, ADate, AMessage, AError);
}

void TqzTreeListDateColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListDropDownColumn::InitEditor(Editor);
  auto* date = dynamic_cast<TqzInplaceDateEdit*>(Editor);
  if (!date) return;
  date->SetDateButtons(fDateButtons);
  date->SetDateOnError(fDateOnError);
  date->SetDateValidation(fDateValidation);
  date->SetSaveTime(fSaveTime);
  date->SetUseEditMask(fUseEditMask);
  date->DateValidateHook = TqzDateValidateInput(this, &TqzTreeListDateColumn::ValidateHandler);
}

void TqzTreeListDateColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListDateColumn*>(Source);
  if (!src) return TqzTreeListDropDownColumn::Assign(Source);
  TUpdateBracket bracket(TreeList());
  TqzTreeListDropDownColumn::Assign(Source);
  fDateButtons = src->fDateButtons;
  fDateOnError = src->fDateOnError;
  fDateValidation = src->fDateValidation;
  fSaveTime = src->fSaveTime;
  fUseEditMask = src->fUseEditMask;
}

void TqzTreeListDateColumn::RestoreDefaults() {
  TqzTreeListDropDownColumn::RestoreDefaults();
  fDateButtons = TDateButtons{btnToday, btnClear};
  fDateOnError = deToday;
  fDateValidation = false;
  fSaveTime = true;
  fUseEditMask = false;
}

// ---------------------------------------------------------------------------
// Button column
// ---------------------------------------------------------------------------

void TqzColumnEditButtons::Update(TCollectionItem* Item) {
  TqzEditButtons::Update(Item);
  if (auto* column = dynamic_cast<TqzTreeListButtonColumn*>(GetOwner())) column->Changed(true);
}

TqzTreeListButtonColumn::TqzTreeListButtonColumn(TComponent* AOwner)
    : TqzTreeListDropDownColumn(AOwner),
      fButtons(std::make_unique<TqzColumnEditButtons>(this)),
      fGlyph(std::make_unique<TBitmap>()) {
  fButtons->Add();
}

TqzTreeListButtonColumn::~TqzTreeListButtonColumn() = default;

void TqzTreeListButtonColumn::SetButtonOnly(bool Value) {
  if (fButtonOnly == Value) return;
  fButtonOnly = Value;
  Changed(false);
}

void TqzTreeListButtonColumn::SetHideEditCursor(bool Value) {
  if (fHideEditCursor == Value) return;
  fHideEditCursor = Value;
  Changed(false);
}

void TqzTreeListButtonColumn::SetEditButtonStyle(TqzEditButtonStyle Value) {
  if (fEditButtonStyle == Value) return;
  fEditButtonStyle = Value;
  if (Value == ebsSimple) {
    fButtons->Clear();
  } else {
    if (fButtons->Count() == 0) fButtons->Add();
    static constexpr TqzEditButtonKind kinds[] = {bkEllipsis, bkEllipsis, bkDown, bkGlyph};
    fButtons->Items(0)->SetKind(kinds[Value]);
  }
  Changed(false);
}

void TqzTreeListButtonColumn::SetGlyph(const TBitmap* Value) {
  fGlyph->Assign(Value);
  if (fButtons->Count() > 0) fButtons->Items(0)->SetGlyph(Value);
}

void TqzTreeListButtonColumn::DoButtonClick(TObject*, Integer AbsoluteIndex) {
  if (fOnButtonClick) fOnButtonClick(this, AbsoluteIndex);
}

void TqzTreeListButtonColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListDropDownColumn::InitEditor(Editor);
  auto* button = dynamic_cast<TqzInplaceButtonEdit*>(Editor);
  if (!button) return;
  button->SetButtons(fButtons.get());
  button->SetClickKey(fClickKey);
  button->SetViewStyle(fButtonOnly ? 2 : fHideEditCursor ? 1 : 0);
  button->SetOnButtonClick(TqzEditButtonClickEvent(this, &TqzTreeListButtonColumn::DoButtonClick));
}

void TqzTreeListButtonColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  TqzTreeListDropDownColumn::PrepareViewData(ViewData, Cell);
  auto* vd = dynamic_cast<TqzButtonEditViewData*>(ViewData);
  if (!vd) return;
  if (vd->HideButtons) {
    vd->ButtonOnly = false;
    vd->EditButtons = nullptr;
  } else {
    vd->ButtonOnly = fButtonOnly && fButtons->Count() > 0;
    vd->EditButtons = fButtons.get();
  }
  vd->HideEditCursor = fHideEditCursor;
}

void TqzTreeListButtonColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListButtonColumn*>(Source);
  if (!src) return TqzTreeListDropDownColumn::Assign(Source);
  TUpdateBracket bracket(TreeList());
  TqzTreeListDropDownColumn::Assign(Source);
  SetButtonOnly(src->fButtonOnly);
  fButtons->Assign(src->fButtons.get());
  SetEditButtonStyle(src->fEditButtonStyle);
  fClickKey = src->fClickKey;
  SetGlyph(src->fGlyph.get());
  SetHideEditCursor(src->fHideEditCursor);
}

// The buttons come back as one default ellipsis button, however many there were.
void TqzTreeListButtonColumn::RestoreDefaults() {
  TqzTreeListDropDownColumn::RestoreDefaults();
  fButtonOnly = false;
  fButtons->BeginUpdate();
  try {
    fButtons->Clear();
    fButtons->Add();
  } catch (...) {
    fButtons->EndUpdate();
    throw;
  }
  fButtons->EndUpdate();
  fEditButtonStyle = ebsEllipsis;
  fClickKey = 16397;
  DeleteObject(fGlyph->ReleaseHandle());  // the released picture is ours to free
  fGlyph->SetSize(0, 0);
  fHideEditCursor = false;
}

// ---------------------------------------------------------------------------
// Check column
// ---------------------------------------------------------------------------

TqzTreeListCheckColumn::TqzTreeListCheckColumn(TComponent* AOwner)
    : TqzTreeListColumn(AOwner), fValueChecked(gValueChecked), fValueUnchecked(gValueUnchecked) {
  SetMinWidth(16);
}

TqzTreeListCheckColumn::~TqzTreeListCheckColumn() = default;

TqzCheckBoxState TqzTreeListCheckColumn::StateOfText(const String& Text) const {
  if (AnsiCompareText(Text, fValueChecked) == 0) return cbsChecked;
  if (Text != fValueUnchecked) return cbsGrayed;
  return cbsUnchecked;
}

const String& TqzTreeListCheckColumn::TextOfState(TqzCheckBoxState State) const {
  switch (State) {
    case cbsChecked: return fValueChecked;
    case cbsGrayed: return fValueGrayed;
    default: return fValueUnchecked;
  }
}

TBitmap* TqzTreeListCheckColumn::Glyph() {
  if (!fGlyph) fGlyph = std::make_unique<TBitmap>();
  return fGlyph.get();
}

void TqzTreeListCheckColumn::SetGlyph(const TBitmap* Value) {
  if (!Value)
    fGlyph.reset();
  else
    Glyph()->Assign(Value);
  Changed(true);
}

void TqzTreeListCheckColumn::SetBorder3D(bool Value) {
  if (fBorder3D == Value) return;
  fBorder3D = Value;
  Changed(true);
}

void TqzTreeListCheckColumn::SetGlyphCount(int Value) {
  if (fGlyphCount == Value) return;
  fGlyphCount = Value;
  if (fGlyph) Changed(true);
}

void TqzTreeListCheckColumn::SetShowNullFieldStyle(TqzShowNullFieldStyle Value) {
  if (fShowNullFieldStyle == Value) return;
  fShowNullFieldStyle = Value;
  Changed(true);
}

void TqzTreeListCheckColumn::SetValueChecked(const String& Value) {
  if (fValueChecked == Value) return;
  fValueChecked = Value;
  Changed(true);
}

void TqzTreeListCheckColumn::SetValueGrayed(const String& Value) {
  if (fValueGrayed == Value) return;
  fValueGrayed = Value;
  Changed(true);
}

void TqzTreeListCheckColumn::SetValueUnchecked(const String& Value) {
  if (fValueUnchecked == Value) return;
  fValueUnchecked = Value;
  Changed(true);
}

void TqzTreeListCheckColumn::ConvertDisplayText(const TqzTreeListNode*, const String& Stored, String& Display) {
  Display = TextOfState(StateOfText(Stored));
}

void TqzTreeListCheckColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListColumn::InitEditor(Editor);
  auto* check = dynamic_cast<TqzInplaceCheckEdit*>(Editor);
  if (!check) return;
  check->SetAlignmentExplicit(taCenter);
  check->SetAllowGrayed(fAllowGrayed);
  check->Style()->SetButtonStyle(fBorder3D ? bts3D : btsSimple);
  check->SetGlyph(Glyph());
  check->SetGlyphCount(fGlyphCount);
  check->SetShowNullFieldStyle(fShowNullFieldStyle);
}

void TqzTreeListCheckColumn::InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  TqzTreeListColumn::InitEditValue(Node, Editor, Value);
  if (auto* check = dynamic_cast<TqzInplaceCheckEdit*>(Editor))
    check->SetState(StateOfText(NodeString(TreeList(), Node, GetIndex())));
}

void TqzTreeListCheckColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  if (!TreeList()) return;
  if (auto* check = dynamic_cast<TqzInplaceCheckEdit*>(Editor))
    TreeList()->SetNodeString(Node, GetIndex(), TextOfState(check->State()));
  Value = TreeList()->GetNodeVariant(Node, GetIndex());
}

void TqzTreeListCheckColumn::DoChange(TObject* Sender) {
  TqzTreeListColumn::DoChange(Sender);
  if (!TreeList() || TreeList()->InitEdit() || !fOnToggleClick) return;
  if (auto* check = dynamic_cast<TqzInplaceCheckEdit*>(TreeList()->InplaceEditor()))
    fOnToggleClick(this, TextOfState(check->State()), check->State());
}

void TqzTreeListCheckColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  TqzTreeListColumn::PrepareViewData(ViewData, Cell);
  auto* vd = dynamic_cast<TqzCheckEditViewData*>(ViewData);
  if (!vd) return;
  vd->Caption.clear();
  vd->Value = Variant(static_cast<Integer>(StateOfText(Cell.Text)));
  vd->Alignment = taCenter;
  vd->ButtonStyle = fBorder3D ? bts3D : btsSimple;
  vd->Glyph = Glyph();
  vd->GlyphCount = fGlyphCount;
  vd->NullStyle = fShowNullFieldStyle;
}

int TqzTreeListCheckColumn::GetMinCellHeight(TCanvas*) {
  Integer w = 0, h = 0;
  if (fGlyph && GetCheckGlyphSize(fGlyph.get(), fGlyphCount, w, h)) return fGlyph->Height();
  return qzCheckBoxHeight() + 2;
}

void TqzTreeListCheckColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListCheckColumn*>(Source);
  if (!src) return TqzTreeListColumn::Assign(Source);
  TUpdateBracket bracket(TreeList());
  TqzTreeListColumn::Assign(Source);
  fAllowGrayed = src->fAllowGrayed;
  SetBorder3D(src->fBorder3D);
  if (src->fGlyph) SetGlyph(src->fGlyph.get());
  SetGlyphCount(src->fGlyphCount);
  SetShowNullFieldStyle(src->fShowNullFieldStyle);
  SetValueChecked(src->fValueChecked);
  SetValueGrayed(src->fValueGrayed);
  SetValueUnchecked(src->fValueUnchecked);
}

void TqzTreeListCheckColumn::RestoreDefaults() {
  TqzTreeListColumn::RestoreDefaults();
  SetMinWidth(16);
  fAllowGrayed = false;
  fBorder3D = false;
  fGlyph.reset();
  fGlyphCount = 6;
  fShowNullFieldStyle = nsUnchecked;
  fValueChecked = gValueChecked;
  fValueUnchecked = gValueUnchecked;
  fValueGrayed.clear();
}

// ---------------------------------------------------------------------------
// Image column
// ---------------------------------------------------------------------------

TqzTreeListImageColumn::TqzTreeListImageColumn(TComponent* AOwner)
    : TqzTreeListDropDownColumn(AOwner),
      fDescriptions(std::make_unique<TStringList>()),
      fImageIndexes(std::make_unique<TStringList>()),
      fValues(std::make_unique<TStringList>()) {
  fImagesLink.SetOnChange(TNotifyEvent(this, &TqzTreeListImageColumn::ImagesChanged));
  SetAlignment(taLeftJustify);
  SetMinWidth(16);
}

TqzTreeListImageColumn::~TqzTreeListImageColumn() {
  SetImages(nullptr);
  SetLargeImages(nullptr);
}

void TqzTreeListImageColumn::ReferImageList(TCustomImageList*& Field, TChangeLink& Link, TCustomImageList* Value) {
  if (Field == Value) return;
  if (Field) {
    Field->UnRegisterChanges(&Link);
    Field->RemoveFreeNotification(this);
  }
  Field = Value;
  if (Field) {
    Field->RegisterChanges(&Link);
    Field->FreeNotification(this);
  }
}

void TqzTreeListImageColumn::SetImages(TCustomImageList* Value) {
  ReferImageList(fImages, fImagesLink, Value);
  Changed(true);
}

void TqzTreeListImageColumn::SetLargeImages(TCustomImageList* Value) {
  ReferImageList(fLargeImages, fLargeImagesLink, Value);
  Changed(true);
}

void TqzTreeListImageColumn::Notification(TComponent* AComponent, TOperation Operation) {
  TqzTreeListDropDownColumn::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The list is going: forget it without talking to it again.
  if (AComponent == fImages) fImages = nullptr;
  if (AComponent == fLargeImages) fLargeImages = nullptr;
}

void TqzTreeListImageColumn::SetDefaultImages(bool Value) {
  if (fDefaultImages == Value) return;
  fDefaultImages = Value;
  Changed(false);
}

void TqzTreeListImageColumn::SetDescriptions(const TStrings* Value) {
  fDescriptions->Assign(Value);
  Changed(false);
}

void TqzTreeListImageColumn::SetImageIndexes(const TStrings* Value) {
  fImageIndexes->Assign(Value);
  Changed(false);
}

void TqzTreeListImageColumn::SetValues(const TStrings* Value) {
  fValues->Assign(Value);
  Changed(false);
}

void TqzTreeListImageColumn::SetMultiLineText(bool Value) {
  if (fMultiLineText == Value) return;
  fMultiLineText = Value;
  Changed(false);
}

void TqzTreeListImageColumn::SetShowDescription(bool Value) {
  if (fShowDescription == Value) return;
  fShowDescription = Value;
  Changed(false);
}

bool TqzTreeListImageColumn::DescriptionOf(const String& Text, String& Description) const {
  Integer description = -1, image = -1;
  GetImageIndexForValue(Text, fImageIndexes.get(), description, image, fDefaultImages, fValues.get(),
                        fDescriptions.get());
  if (description < 0 || description >= fDescriptions->Count()) return false;
  Description = fDescriptions->Strings(description);
  return true;
}

void TqzTreeListImageColumn::ConvertDisplayText(const TqzTreeListNode*, const String& Stored, String& Display) {
  if (!DescriptionOf(Stored, Display)) Display = Stored;
}

int TqzTreeListImageColumn::GetCellTextWidth(TCanvas* ACanvas, const TqzTreeListNode* Node) {
  int width = 0;
  String description;
  if (ACanvas && DescriptionOf(NodeString(TreeList(), Node, GetIndex()), description))
    width = ACanvas->TextWidth(description);
  if (fImages) width += fImages->Width();
  return width;
}

int TqzTreeListImageColumn::GetMinCellHeight(TCanvas*) { return fImages ? fImages->Height() : 0; }

void TqzTreeListImageColumn::DoCloseUp(String& Value, bool& Accept) {
  if (fOnCloseUp) fOnCloseUp(this, Value, Accept);
}

void TqzTreeListImageColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListDropDownColumn::InitEditor(Editor);
  auto* image = dynamic_cast<TqzInplaceImageEdit*>(Editor);
  if (!image) return;
  image->SetDefaultImages(fDefaultImages);
  image->SetDescriptions(fDescriptions.get());
  image->SetImages(fImages);
  image->SetImageIndexes(fImageIndexes.get());
  image->SetIncremental(fIncremental);
  image->SetLargeImages(fLargeImages);
  image->SetMultiLineText(fMultiLineText);
  image->SetShowDescription(fShowDescription);
  image->SetValues(fValues.get());
}

void TqzTreeListImageColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  TqzTreeListDropDownColumn::PrepareViewData(ViewData, Cell);
  auto* vd = dynamic_cast<TqzImageEditViewData*>(ViewData);
  if (!vd) return;
  if (fMultiLineText) vd->Layout = 3;
  vd->DefaultImages = fDefaultImages;
  vd->Descriptions = fDescriptions.get();
  vd->ImageIndexes = fImageIndexes.get();
  vd->Images = fImages;
  vd->ShowDescription = fShowDescription;
  vd->Values = fValues.get();
}

void TqzTreeListImageColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListImageColumn*>(Source);
  if (!src) return TqzTreeListDropDownColumn::Assign(Source);
  TUpdateBracket bracket(TreeList());
  TqzTreeListDropDownColumn::Assign(Source);
  SetDefaultImages(src->fDefaultImages);
  SetDescriptions(src->fDescriptions.get());
  SetImages(src->fImages);
  SetImageIndexes(src->fImageIndexes.get());
  fIncremental = src->fIncremental;
  SetLargeImages(src->fLargeImages);
  SetMultiLineText(src->fMultiLineText);
  SetShowDescription(src->fShowDescription);
  SetValues(src->fValues.get());
}

void TqzTreeListImageColumn::RestoreDefaults() {
  TqzTreeListDropDownColumn::RestoreDefaults();
  SetMinWidth(16);
  fDefaultImages = true;
  fIncremental = false;
  fMultiLineText = false;
  fShowDescription = false;
}

// ---------------------------------------------------------------------------
// Spin column
// ---------------------------------------------------------------------------

void TqzTreeListSpinColumn::SetShowButtonStyle(TqzShowButtonStyle Value) {
  if (fShowButtonStyle == Value) return;
  fShowButtonStyle = Value;
  Changed(false);
}

bool TqzTreeListSpinColumn::IsButtonShown(const TqzTreeListNode* Node) {
  return qzTLIsButtonShown(TreeList(), fShowButtonStyle, Node);
}

bool TqzTreeListSpinColumn::IsEditButtonVisible(bool HostAnswer) {
  if (DisableEditor() || fShowButtonStyle == sbNone) return false;
  return fShowButtonStyle == sbAlways || HostAnswer;
}

void TqzTreeListSpinColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListColumn::InitEditor(Editor);
  auto* spin = dynamic_cast<TqzInplaceSpinEdit*>(Editor);
  if (!spin) return;
  spin->SetEditorEnabled(fEditorEnabled);
  spin->SetIncrement(fIncrement);
  spin->SetValueRange(fMinValue, fMaxValue);
  spin->SetUseCtrlIncrement(fUseCtrlIncrement);
  spin->SetValueTypeExplicit(fValueType);
}

void TqzTreeListSpinColumn::InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  TqzTreeListColumn::InitEditValue(Node, Editor, Value);
  auto* spin = dynamic_cast<TqzInplaceSpinEdit*>(Editor);
  if (!spin) return;
  try {
    const String text = Value.AsString();
    spin->SetValue(text.empty() ? 0.0 : static_cast<Double>(StrToFloat(text)));
    Value = Variant(spin->GetValue());
  } catch (...) {
    spin->SetValue(0);
  }
}

void TqzTreeListSpinColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  if (!TreeList()) return;
  if (auto* spin = dynamic_cast<TqzInplaceSpinEdit*>(Editor)) {
    const Double value = spin->GetValue();
    const String text = fValueType == vtFloat ? FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0)
                                              : IntToStr(static_cast<Int64>(std::llround(value)));
    TreeList()->SetNodeString(Node, GetIndex(), text);
  }
  Value = TreeList()->GetNodeVariant(Node, GetIndex());
}

void TqzTreeListSpinColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  TqzTreeListColumn::PrepareViewData(ViewData, Cell);
  if (auto* vd = dynamic_cast<TqzSpinEditViewData*>(ViewData)) vd->ShowSpinButtons = IsButtonShown(Cell.Node);
}

void TqzTreeListSpinColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListSpinColumn*>(Source);
  if (!src) return TqzTreeListColumn::Assign(Source);
  TUpdateBracket bracket(TreeList());
  TqzTreeListColumn::Assign(Source);
  fEditorEnabled = src->fEditorEnabled;
  fIncrement = src->fIncrement;
  fMinValue = src->fMinValue;
  fMaxValue = src->fMaxValue;
  SetShowButtonStyle(src->fShowButtonStyle);
  fUseCtrlIncrement = src->fUseCtrlIncrement;
  fValueType = src->fValueType;
}

void TqzTreeListSpinColumn::RestoreDefaults() {
  TqzTreeListColumn::RestoreDefaults();
  fEditorEnabled = true;
  fIncrement = 1;
  fMinValue = fMaxValue = 0;
  fShowButtonStyle = sbDefault;
  fUseCtrlIncrement = false;
  fValueType = vtInt;
}

// ---------------------------------------------------------------------------
// Pick column
// ---------------------------------------------------------------------------

TqzTreeListPickColumn::TqzTreeListPickColumn(TComponent* AOwner)
    : TqzTreeListDropDownColumn(AOwner), fItems(std::make_unique<TStringList>()) {
  SetImmediateDropDown(true);
}

TqzTreeListPickColumn::~TqzTreeListPickColumn() = default;

void TqzTreeListPickColumn::SetItems(const TStrings* Value) {
  fItems->Assign(Value);
  Changed(false);
}

void TqzTreeListPickColumn::DoCloseUp(String& Value, bool& Accept) {
  Variant v(Value);
  if (fOnCloseUp) fOnCloseUp(this, v, Accept);
  Value = v.AsString();
}

void TqzTreeListPickColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListDropDownColumn::InitEditor(Editor);
  auto* pick = dynamic_cast<TqzInplacePickEdit*>(Editor);
  if (!pick) return;
  pick->SetDropDownListStyle(fDropDownListStyle);
  pick->SetItems(fItems.get());
  pick->SetCanDeleteText(fCanDeleteText);
  pick->SetRevertable(fRevertable);
  pick->SetItemsSorted(fItemsSorted);
}

void TqzTreeListPickColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListPickColumn*>(Source);
  if (!src) return TqzTreeListDropDownColumn::Assign(Source);
  TUpdateBracket bracket(TreeList());
  // The sorting of the items stays the target's own.
  const bool sorted = fItemsSorted;
  TqzTreeListDropDownColumn::Assign(Source);
  fItemsSorted = sorted;
  fDropDownListStyle = src->fDropDownListStyle;
  SetItems(src->fItems.get());
  fCanDeleteText = src->fCanDeleteText;
  fRevertable = src->fRevertable;
}

void TqzTreeListPickColumn::RestoreDefaults() {
  TqzTreeListDropDownColumn::RestoreDefaults();
  fDropDownListStyle = false;
  SetImmediateDropDown(true);
  fCanDeleteText = false;
  fRevertable = false;
  fItemsSorted = false;
}

// ---------------------------------------------------------------------------
// Calculator column
// ---------------------------------------------------------------------------

void TqzTreeListCalcColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListDropDownColumn::InitEditor(Editor);
  auto* calc = dynamic_cast<TqzInplaceCalcEdit*>(Editor);
  if (!calc) return;
  calc->SetBeepOnError(fBeepOnError);
  calc->SetButtonStyle(fButtonStyle);
  calc->SetPrecision(fPrecision);
  calc->SetQuickClose(fQuickClose);
  calc->SetShowButtonFrame(fShowButtonFrame);
}

void TqzTreeListCalcColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListCalcColumn*>(Source);
  if (!src) return TqzTreeListDropDownColumn::Assign(Source);
  TqzTreeListDropDownColumn::Assign(Source);
  fBeepOnError = src->fBeepOnError;
  fButtonStyle = src->fButtonStyle;
  fPrecision = src->fPrecision;
  fQuickClose = src->fQuickClose;
  fShowButtonFrame = src->fShowButtonFrame;
}

void TqzTreeListCalcColumn::RestoreDefaults() {
  TqzTreeListDropDownColumn::RestoreDefaults();
  fBeepOnError = true;
  fButtonStyle = bsStandard;
  fPrecision = 13;
  fQuickClose = false;
  fShowButtonFrame = false;
}

// ---------------------------------------------------------------------------
// Hyperlink column
// ---------------------------------------------------------------------------

TqzTreeListHyperLinkColumn::TqzTreeListHyperLinkColumn(TComponent* AOwner)
    : TqzTreeListColumn(AOwner), fLinkFont(std::make_unique<TFont>()) {
  RebuildLinkFont();
}

TqzTreeListHyperLinkColumn::~TqzTreeListHyperLinkColumn() = default;

void TqzTreeListHyperLinkColumn::RebuildLinkFont() {
  fLinkFont->SetStyle(fLinkFont->Style() + TFontStyles{fsUnderline});
  fLinkFont->SetColor(fSingleClick ? fEditFontColor : clDefault);
}

void TqzTreeListHyperLinkColumn::SetEditBackgroundColor(TColor Value) {
  if (fEditBackgroundColor == Value) return;
  fEditBackgroundColor = Value;
  RebuildLinkFont();
  Changed(false);
}

void TqzTreeListHyperLinkColumn::SetEditFontColor(TColor Value) {
  if (fEditFontColor == Value) return;
  fEditFontColor = Value;
  RebuildLinkFont();
  Changed(false);
}

void TqzTreeListHyperLinkColumn::SetSingleClick(bool Value) {
  if (fSingleClick == Value) return;
  fSingleClick = Value;
  RebuildLinkFont();
  Changed(false);
}

void TqzTreeListHyperLinkColumn::DoStartClick() {
  if (fOnStartClick) fOnStartClick(this);
}

// Without a handler the editor opens the link itself, through its own checked way.
void TqzTreeListHyperLinkColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListColumn::InitEditor(Editor);
  auto* link = dynamic_cast<TqzInplaceHyperLinkEdit*>(Editor);
  if (!link) return;
  link->SetColor(fEditBackgroundColor);
  link->SetLinkColor(fEditFontColor);
  link->SetSingleClick(fSingleClick);
  link->SetStartKey(fStartKey);
  if (fOnStartClick)
    link->StartClickHook = TNotifyEvent(this, &TqzTreeListHyperLinkColumn::StartClickHandler);
  else
    link->StartClickHook = TNotifyEvent();
}

void TqzTreeListHyperLinkColumn::HotTrackNode(TqzTreeListNode* Node, TCursor& Cursor) {
  if (fSingleClick && !NodeString(TreeList(), Node, GetIndex()).empty()) Cursor = crqzHandPoint;
}

void TqzTreeListHyperLinkColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  TqzTreeListColumn::PrepareViewData(ViewData, Cell);
  if (!Cell.Selected && fLinkFont->Color() != clDefault)
    ViewData->FontColor = static_cast<COLORREF>(ColorToRGB(fLinkFont->Color()));
  ViewData->FontHandle = fLinkFont->Handle();
}

void TqzTreeListHyperLinkColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListHyperLinkColumn*>(Source);
  if (!src) return TqzTreeListColumn::Assign(Source);
  TUpdateBracket bracket(TreeList());
  TqzTreeListColumn::Assign(Source);
  SetEditBackgroundColor(src->fEditBackgroundColor);
  SetEditFontColor(src->fEditFontColor);
  SetSingleClick(src->fSingleClick);
  fStartKey = src->fStartKey;
}

void TqzTreeListHyperLinkColumn::RestoreDefaults() {
  TqzTreeListColumn::RestoreDefaults();
  fEditBackgroundColor = clWhite;
  fEditFontColor = clBlue;
  fSingleClick = false;
  fStartKey = 16397;
}

// ---------------------------------------------------------------------------
// Time column
// ---------------------------------------------------------------------------

void TqzTreeListTimeColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListColumn::InitEditor(Editor);
  auto* time = dynamic_cast<TqzInplaceTimeEdit*>(Editor);
  if (!time) return;
  time->SetTimeEditFormat(fTimeEditFormat);
  time->SetUseCtrlIncrement(fUseCtrlIncrement);
}

// Midnight is a time like any other: only an editor with nothing in it
// leaves the cell empty.
void TqzTreeListTimeColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  if (!TreeList()) return;
  if (auto* time = dynamic_cast<TqzInplaceTimeEdit*>(Editor)) {
    const String text = time->GetRawText();
    TreeList()->SetNodeString(Node, GetIndex(), HoldsNoDigit(text) ? String() : text);
  }
  Value = TreeList()->GetNodeVariant(Node, GetIndex());
}

void TqzTreeListTimeColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListTimeColumn*>(Source);
  if (!src) return TqzTreeListColumn::Assign(Source);
  TqzTreeListColumn::Assign(Source);
  fTimeEditFormat = src->fTimeEditFormat;
  fUseCtrlIncrement = src->fUseCtrlIncrement;
}

void TqzTreeListTimeColumn::RestoreDefaults() {
  TqzTreeListColumn::RestoreDefaults();
  fTimeEditFormat = tfHourMinSec;
  fUseCtrlIncrement = false;
}

// ---------------------------------------------------------------------------
// Currency column
// ---------------------------------------------------------------------------

TqzTreeListCurrencyColumn::TqzTreeListCurrencyColumn(TComponent* AOwner) : TqzTreeListColumn(AOwner) {
  DefaultCurrencyDisplayFormat(fDisplayFormat);
}

void TqzTreeListCurrencyColumn::SetDisplayFormat(const String& Value) {
  if (fDisplayFormat == Value) return;
  fDisplayFormat = Value;
  fDisplayFormatAssigned = true;
  Changed(true);
}

void TqzTreeListCurrencyColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListColumn::InitEditor(Editor);
  auto* cur = dynamic_cast<TqzInplaceCurrencyEdit*>(Editor);
  if (!cur) return;
  cur->SetDecimalPlaces(static_cast<Integer>(fDecimalPlaces));
  cur->SetDisplayFormatExplicit(String());
  cur->SetValueRange(fMinValue, fMaxValue);
  cur->SetUseThousandSeparator(fUseThousandSeparator);
}

// An empty cell starts as an empty editor; a stored 0 shows as 0.
void TqzTreeListCurrencyColumn::InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  TqzTreeListColumn::InitEditValue(Node, Editor, Value);
  auto* cur = dynamic_cast<TqzInplaceCurrencyEdit*>(Editor);
  if (!cur) return;
  try {
    const String text = Value.AsString();
    cur->SetValueText(String());
    if (text.empty()) return;
    cur->SetValue(StrToCurr(text).ToDouble());
    Value = Variant(cur->GetValue());
  } catch (...) {
    cur->SetValue(0);
  }
}

// A zero amount is an amount: only an editor with nothing in it leaves the cell empty.
void TqzTreeListCurrencyColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  if (!TreeList()) return;
  if (auto* cur = dynamic_cast<TqzInplaceCurrencyEdit*>(Editor)) {
    const String text = cur->GetRawText();
    TreeList()->SetNodeString(Node, GetIndex(), HoldsNoDigit(text) ? String() : text);
  }
  Value = TreeList()->GetNodeVariant(Node, GetIndex());
}

void TqzTreeListCurrencyColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  TqzTreeListColumn::PrepareViewData(ViewData, Cell);
  if (fDisplayFormat.empty()) return;
  try {
    const Extended number = Cell.Text.empty() ? 0 : StrToFloat(Cell.Text);
    ViewData->Value = Variant(FormatFloat(fDisplayFormat, number));
  } catch (const Exception&) {
    // Text that is no number is shown as stored.
  }
}

void TqzTreeListCurrencyColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListCurrencyColumn*>(Source);
  if (!src) return TqzTreeListColumn::Assign(Source);
  TqzTreeListColumn::Assign(Source);
  fDecimalPlaces = src->fDecimalPlaces;
  SetDisplayFormat(src->fDisplayFormat);
  fMinValue = src->fMinValue;
  fMaxValue = src->fMaxValue;
  fUseThousandSeparator = src->fUseThousandSeparator;
}

void TqzTreeListCurrencyColumn::RestoreDefaults() {
  TqzTreeListColumn::RestoreDefaults();
  fDecimalPlaces = 2;
  fDisplayFormat.clear();
  DefaultCurrencyDisplayFormat(fDisplayFormat);
  fDisplayFormatAssigned = false;
  fMinValue = fMaxValue = 0;
  fUseThousandSeparator = false;
}

// ---------------------------------------------------------------------------
// MRU column
// ---------------------------------------------------------------------------

// A new MRU column opens its list on the button only; its defaults (as
// RestoreDefaults gives them) are the pick column's, which open it at once.
TqzTreeListMRUColumn::TqzTreeListMRUColumn(TComponent* AOwner) : TqzTreeListPickColumn(AOwner) {
  SetImmediateDropDown(false);
}

void TqzTreeListMRUColumn::SetShowEllipsis(bool Value) {
  if (fShowEllipsis == Value) return;
  fShowEllipsis = Value;
  Changed(true);
}

void TqzTreeListMRUColumn::DoButtonClick() {
  if (fOnButtonClick) fOnButtonClick(this);
}

void TqzTreeListMRUColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListPickColumn::InitEditor(Editor);
  auto* mru = dynamic_cast<TqzInplaceMRUEdit*>(Editor);
  if (!mru) return;
  mru->SetMaxItemCount(fMaxItemCount);
  mru->SetShowEllipsis(fShowEllipsis);
  mru->SetOnButtonClick(TNotifyEvent(this, &TqzTreeListMRUColumn::ButtonClickHandler));
}

void TqzTreeListMRUColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  TqzTreeListPickColumn::AssignEditValue(Node, Editor, Value);
  if (auto* mru = dynamic_cast<TqzInplaceMRUEdit*>(Editor)) SetItems(mru->Items());
}

void TqzTreeListMRUColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  TqzTreeListPickColumn::PrepareViewData(ViewData, Cell);
  if (auto* vd = dynamic_cast<TqzMRUEditViewData*>(ViewData)) vd->ShowEllipsis = fShowEllipsis;
}

void TqzTreeListMRUColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListMRUColumn*>(Source);
  if (!src) return TqzTreeListPickColumn::Assign(Source);
  TUpdateBracket bracket(TreeList());
  TqzTreeListPickColumn::Assign(Source);
  fMaxItemCount = src->fMaxItemCount;
  SetShowEllipsis(src->fShowEllipsis);
}

void TqzTreeListMRUColumn::RestoreDefaults() {
  TqzTreeListPickColumn::RestoreDefaults();
  fMaxItemCount = 7;
  fShowEllipsis = true;
}

// ---------------------------------------------------------------------------
// Graphic column
// ---------------------------------------------------------------------------

TqzTreeListGraphicColumn::TqzTreeListGraphicColumn(TComponent* AOwner)
    : TqzTreeListColumn(AOwner),
      fPopupToolBar(std::make_unique<TqzPopupToolBarWindow>(nullptr)),
      fPicture(std::make_unique<TPicture>()) {
  SetHeaderMaxLineCount(0);
}

TqzTreeListGraphicColumn::~TqzTreeListGraphicColumn() = default;

void TqzTreeListGraphicColumn::SetCenter(bool Value) {
  if (fCenter == Value) return;
  fCenter = Value;
  Changed(false);
}

void TqzTreeListGraphicColumn::SetCustomGraphic(bool Value) {
  if (fCustomGraphic == Value) return;
  fCustomGraphic = Value;
  Changed(false);
}

void TqzTreeListGraphicColumn::SetGraphicTransparency(TqzGraphicEditTransparency Value) {
  if (fGraphicTransparency == Value) return;
  fGraphicTransparency = Value;
  Changed(false);
}

void TqzTreeListGraphicColumn::SetPopupToolbarPosStored(bool Value) {
  fPopupToolbarPosStored = Value;
  if (!Value) fStoredPos = TPoint(-10000, -10000);
}

void TqzTreeListGraphicColumn::SetQuickDraw(bool Value) {
  if (fQuickDraw == Value) return;
  fQuickDraw = Value;
  Changed(false);
}

void TqzTreeListGraphicColumn::SetShadowSelection(bool Value) {
  if (fShadowSelection == Value) return;
  fShadowSelection = Value;
  Changed(false);
}

void TqzTreeListGraphicColumn::SetStretch(bool Value) {
  if (fStretch == Value) return;
  fStretch = Value;
  Changed(false);
}

TGraphicClass TqzTreeListGraphicColumn::GetGraphicClass(TqzTreeListNode* Node) {
  TGraphicClass cls = nullptr;
  if (fOnGetGraphicClass) fOnGetGraphicClass(this, Node, cls);
  return cls;
}

// A damaged or oversized picture raises from its decoder; the column's
// picture is emptied first, so no earlier cell's picture is shown for it.
void TqzTreeListGraphicColumn::LoadNodePicture(TqzTreeListNode* Node) {
  fPicture->Assign(nullptr);
  if (fCustomGraphic && ComponentState().Contains(csDesigning)) return;
  if (!TreeList() || !Node) return;
  LoadPictureFromVariant(fPicture.get(), GetGraphicClass(Node), TreeList()->GetNodeVariant(Node, GetIndex()));
}

void TqzTreeListGraphicColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  TqzTreeListColumn::PrepareViewData(ViewData, Cell);
  auto* vd = dynamic_cast<TqzGraphicEditViewData*>(ViewData);
  if (!vd) return;
  LoadNodePicture(Cell.Node);
  if (fGraphicTransparency != gtDefault && !IsPictureEmpty(fPicture.get()))
    fPicture->Graphic()->SetTransparent(fGraphicTransparency == gtTransparent);
  vd->Picture = fPicture.get();
  vd->Value = Variant(String());
  vd->BackColor = static_cast<COLORREF>(ColorToRGB(Cell.CellColor));
  vd->Brush = Cell.CellBrush ? Cell.CellBrush : Cell.Brush;
  vd->Center = fCenter;
  vd->ShowShadow = Cell.Selected && fShadowSelection;
  vd->QuickDraw = fQuickDraw;
  vd->ShadowColor = static_cast<COLORREF>(ColorToRGB(Cell.SelectionColor));
  vd->Stretch = fStretch;
  vd->TransparentBitmap = nullptr;
  vd->TextOffsets = TRect(0, 0, 0, 0);
}

int TqzTreeListGraphicColumn::GetCellTextWidth(TCanvas*, const TqzTreeListNode* Node) {
  if (fStretch) return 0;
  LoadNodePicture(const_cast<TqzTreeListNode*>(Node));
  return IsPictureEmpty(fPicture.get()) ? 0 : fPicture->Width();
}

void TqzTreeListGraphicColumn::EditorAssignPicture(TObject*, TPicture*& Picture) {
  if (!fOnAssignPicture) return;
  // The handler may change the picture; another picture it names is not taken.
  TPicture* picture = Picture;
  fOnAssignPicture(this, picture);
}

void TqzTreeListGraphicColumn::EditorCustomClick(TObject*) {
  if (fOnCustomClick) fOnCustomClick(this);
}

void TqzTreeListGraphicColumn::EditorGetGraphicClass(TObject*, TGraphicClass& GraphicClass) {
  GraphicClass = GetGraphicClass(TreeList() ? TreeList()->FocusedNode() : nullptr);
}

void TqzTreeListGraphicColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListColumn::InitEditor(Editor);
  auto* g = dynamic_cast<TqzInplaceGraphicEdit*>(Editor);
  if (!g) return;
  g->SetCenter(fCenter);
  g->SetClipboardFormat(fClipboardFormat);
  g->SetCustomFilter(fCustomFilter);
  g->SetCustomGraphic(fCustomGraphic);
  g->SetDblClickActivate(fDblClickActivate);
  g->SetGraphicTransparency(fGraphicTransparency);
  g->SetPopupToolBarWindow(fPopupToolBar.get());
  g->SetPopupToolbarStoredPos(fStoredPos);
  g->SetPopupToolbarPosStored(fPopupToolbarPosStored);
  g->SetQuickDraw(fQuickDraw);
  g->SetStretch(fStretch);
  g->SetOnAssignPicture(TqzAssignPictureEvent(this, &TqzTreeListGraphicColumn::EditorAssignPicture));
  g->SetOnCustomClick(TNotifyEvent(this, &TqzTreeListGraphicColumn::EditorCustomClick));
  g->SetOnGetGraphicClass(TqzGetGraphicClassEvent(this, &TqzTreeListGraphicColumn::EditorGetGraphicClass));
}

void TqzTreeListGraphicColumn::InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  auto* g = dynamic_cast<TqzInplaceGraphicEdit*>(Editor);
  if (!g || !TreeList()) return TqzTreeListColumn::InitEditValue(Node, Editor, Value);
  g->SetTextOffsets(TRect(0, 0, 0, 0));
  g->SetEditText(String());
  Value = TreeList()->GetNodeVariant(Node, GetIndex());
  LoadPictureFromVariant(g->Picture(), GetGraphicClass(Node), Value);
}

void TqzTreeListGraphicColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  if (!TreeList()) return;
  if (auto* g = dynamic_cast<TqzInplaceGraphicEdit*>(Editor)) {
    TPicture* picture = g->Picture();
    EditorAssignPicture(g, picture);
    String bytes;
    SavePictureToString(g->Picture(), bytes);
    TreeList()->SetNodeVariant(Node, GetIndex(), Variant(bytes));
  }
  Value = TreeList()->GetNodeVariant(Node, GetIndex());
}

void TqzTreeListGraphicColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListGraphicColumn*>(Source);
  if (!src) return TqzTreeListColumn::Assign(Source);
  TUpdateBracket bracket(TreeList());
  TqzTreeListColumn::Assign(Source);
  SetCenter(src->fCenter);
  fCustomFilter = src->fCustomFilter;
  SetCustomGraphic(src->fCustomGraphic);
  fDblClickActivate = src->fDblClickActivate;
  SetGraphicTransparency(src->fGraphicTransparency);
  SetPopupToolBar(src->fPopupToolBar.get());
  SetPopupToolbarPosStored(src->fPopupToolbarPosStored);
  SetQuickDraw(src->fQuickDraw);
  SetShadowSelection(src->fShadowSelection);
  SetStretch(src->fStretch);
}

void TqzTreeListGraphicColumn::RestoreDefaults() {
  TqzTreeListColumn::RestoreDefaults();
  SetHeaderMaxLineCount(0);
  fCenter = true;
  fCustomGraphic = false;
  fDblClickActivate = true;
  fGraphicTransparency = gtDefault;
  fPopupToolbarPosStored = true;
  fQuickDraw = false;
  fShadowSelection = true;
  fStretch = true;
}

// ---------------------------------------------------------------------------
// Blob column
// ---------------------------------------------------------------------------

TqzTreeListBlobColumn::TqzTreeListBlobColumn(TComponent* AOwner) : TqzTreeListDropDownColumn(AOwner) {
  SetMinWidth(20);
}

void TqzTreeListBlobColumn::SetBlobEditKind(TqzBlobEditKind Value) {
  if (fBlobEditKind == Value) return;
  fBlobEditKind = Value;
  Changed(false);
}

void TqzTreeListBlobColumn::SetBlobPaintStyle(TqzBlobPaintStyle Value) {
  if (fBlobPaintStyle == Value) return;
  fBlobPaintStyle = Value;
  Changed(false);
}

void TqzTreeListBlobColumn::DoAssignPicture(TObject*, TPicture*& Picture) {
  if (fOnAssignPicture) fOnAssignPicture(this, Picture);
}

void TqzTreeListBlobColumn::GetEditorGraphicClass(TObject*, TGraphicClass& GraphicClass) {
  GraphicClass = GetGraphicClass(TreeList() ? TreeList()->FocusedNode() : nullptr);
}

void TqzTreeListBlobColumn::PopupResized(TObject* Sender) {
  if (auto* editor = dynamic_cast<TqzInplaceTreeListBlobEdit*>(Sender)) {
    fPopupWidth = editor->PopupWidth();
    fPopupHeight = editor->PopupHeight();
  }
}

TGraphicClass TqzTreeListBlobColumn::GetGraphicClass(TqzTreeListNode* Node) {
  TGraphicClass cls = fGraphicClass;
  if (fOnGetGraphicClass) fOnGetGraphicClass(this, Node, cls);
  return cls;
}

void TqzTreeListBlobColumn::InitEditor(TqzInplaceEdit* Editor) {
  TqzTreeListDropDownColumn::InitEditor(Editor);
  auto* blob = dynamic_cast<TqzInplaceBlobEdit*>(Editor);
  if (!blob) return;
  blob->SetAlwaysSaveText(fAlwaysSaveText);
  blob->SetBlobEditKind(fBlobEditKind);
  blob->SetBlobPaintStyle(fBlobPaintStyle);
  blob->AssignText(NodeString(TreeList(), TreeList() ? TreeList()->FocusedNode() : nullptr, GetIndex()));
  blob->SetMemoCharCase(fMemoCharCase);
  blob->SetMemoHideScrollBars(fMemoHideScrollBars);
  blob->SetMemoMaxLength(fMemoMaxLength);
  blob->SetMemoOEMConvert(fMemoOEMConvert);
  blob->SetMemoScrollBars(fMemoScrollBars);
  blob->SetMemoSelectionBar(fMemoSelectionBar);
  blob->SetMemoWantReturns(fMemoWantReturns);
  blob->SetMemoWantTabs(fMemoWantTabs);
  blob->SetMemoWordWrap(fMemoWordWrap);
  blob->SetPictureAutoSize(fPictureAutoSize);
  blob->SetPictureClipboardFormat(fPictureClipboardFormat);
  blob->SetPictureFilter(fPictureFilter);
  blob->SetPictureGraphicClass(fGraphicClass);
  blob->SetPictureTransparency(fPictureTransparency);
  blob->SetPopupHeight(fPopupHeight);
  blob->SetPopupWidth(fPopupWidth);
  blob->SetShowExPopupItems(fShowExPopupItems);
  blob->SetShowPicturePopup(fShowPicturePopup);
  blob->SetSizeablePopup(fSizeablePopup);
  blob->SetOnAssignPicture(TqzAssignPictureEvent(this, &TqzTreeListBlobColumn::DoAssignPicture));
  blob->SetOnGetGraphicClass(TqzGetGraphicClassEvent(this, &TqzTreeListBlobColumn::GetEditorGraphicClass));
  blob->PopupResizedHook = TNotifyEvent(this, &TqzTreeListBlobColumn::PopupResized);
}

void TqzTreeListBlobColumn::InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  TqzTreeListDropDownColumn::InitEditValue(Node, Editor, Value);
  const String text = NodeString(TreeList(), Node, GetIndex());
  Value = Variant(text);
  if (auto* blob = dynamic_cast<TqzInplaceBlobEdit*>(Editor)) blob->SetBlobData(text);
}

void TqzTreeListBlobColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  if (!TreeList()) return;
  if (auto* blob = dynamic_cast<TqzInplaceBlobEdit*>(Editor)) TreeList()->SetNodeString(Node, GetIndex(), blob->BlobData());
  Value = TreeList()->GetNodeVariant(Node, GetIndex());
}

void TqzTreeListBlobColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  TqzTreeListDropDownColumn::PrepareViewData(ViewData, Cell);
  auto* vd = dynamic_cast<TqzBlobEditViewData*>(ViewData);
  if (!vd) return;
  vd->BlobEditKind = fBlobEditKind;
  vd->BlobPaintStyle = fBlobPaintStyle;
  vd->Images = qzBlobImages();
  const Variant value = TreeList() && Cell.Node ? TreeList()->GetNodeVariant(Cell.Node, GetIndex()) : Variant::Null();
  vd->Value = value;
  vd->IsEmpty = VarIsNull(value) || (VarIsStr(value) && VarToStr(value).empty());
}

void TqzTreeListBlobColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListBlobColumn*>(Source);
  if (!src) return TqzTreeListDropDownColumn::Assign(Source);
  TUpdateBracket bracket(TreeList());
  TqzTreeListDropDownColumn::Assign(Source);
  fAlwaysSaveText = src->fAlwaysSaveText;
  SetBlobEditKind(src->fBlobEditKind);
  SetBlobPaintStyle(src->fBlobPaintStyle);
  fMaxDisplayLength = src->fMaxDisplayLength;
  fMemoMaxLength = src->fMemoMaxLength;
  fMemoCharCase = src->fMemoCharCase;
  fMemoHideScrollBars = src->fMemoHideScrollBars;
  fMemoOEMConvert = src->fMemoOEMConvert;
  fMemoScrollBars = src->fMemoScrollBars;
  fMemoSelectionBar = src->fMemoSelectionBar;
  fMemoWantReturns = src->fMemoWantReturns;
  fMemoWantTabs = src->fMemoWantTabs;
  fMemoWordWrap = src->fMemoWordWrap;
  fPictureAutoSize = src->fPictureAutoSize;
  fPictureFilter = src->fPictureFilter;
  fPictureTransparency = src->fPictureTransparency;
  fPopupHeight = src->fPopupHeight;
  fPopupWidth = src->fPopupWidth;
  fShowExPopupItems = src->fShowExPopupItems;
  fShowPicturePopup = src->fShowPicturePopup;
  fSizeablePopup = src->fSizeablePopup;
}

void TqzTreeListBlobColumn::RestoreDefaults() {
  TqzTreeListDropDownColumn::RestoreDefaults();
  SetMinWidth(20);
  fAlwaysSaveText = false;
  fBlobEditKind = bekMemo;
  fBlobPaintStyle = bpsIcon;
  fMaxDisplayLength = 255;
  fMemoCharCase = ecNormal;
  fMemoHideScrollBars = true;
  fMemoMaxLength = 0;
  fMemoOEMConvert = false;
  fMemoScrollBars = ssBoth;
  fMemoSelectionBar = false;
  fMemoWantReturns = true;
  fMemoWantTabs = true;
  fMemoWordWrap = true;
  fPictureAutoSize = true;
  fPictureTransparency = gtDefault;
  fPopupHeight = 140;
  fPopupWidth = 200;
  fShowExPopupItems = false;
  fShowPicturePopup = false;
  fSizeablePopup = true;
}

// ---------------------------------------------------------------------------
// Wrapper column
// ---------------------------------------------------------------------------

TqzTreeListColumn* TqzTreeListWrapperColumn::GetReferenceColumn(TqzTreeListNode* Node) {
  if (!Node && TreeList()) Node = TreeList()->FocusedNode();
  if (!Node || !fOnGetReferenceColumn) return nullptr;
  TqzTreeListColumn* column = nullptr;
  fOnGetReferenceColumn(this, Node, column);
  // A wrapper answering for a wrapper would ask round in a circle.
  if (dynamic_cast<TqzTreeListWrapperColumn*>(column)) return nullptr;
  return column;
}

TqzTreeListNode* TqzTreeListWrapperColumn::CurrentNode() const {
  if (IndexOverrideNode()) return IndexOverrideNode();
  return TreeList() ? TreeList()->FocusedNode() : nullptr;
}

TqzTreeListColumn* TqzTreeListWrapperColumn::CurrentReference() const {
  return const_cast<TqzTreeListWrapperColumn*>(this)->GetReferenceColumn(CurrentNode());
}

TqzInplaceEditClass TqzTreeListWrapperColumn::GetEditorClass() const {
  if (TqzTreeListColumn* r = CurrentReference()) return r->GetEditorClass();
  return TqzTreeListColumn::GetEditorClass();
}

TqzEditViewData* TqzTreeListWrapperColumn::GetViewData() {
  if (TqzTreeListColumn* r = CurrentReference()) return r->GetViewData();
  return TqzTreeListColumn::GetViewData();
}

void TqzTreeListWrapperColumn::InitEditor(TqzInplaceEdit* Editor) {
  if (TqzTreeListColumn* r = CurrentReference())
    r->InitEditor(Editor);
  else
    TqzTreeListColumn::InitEditor(Editor);
}

bool TqzTreeListWrapperColumn::IsEditButtonVisible(bool HostAnswer) {
  if (TqzTreeListColumn* r = CurrentReference()) return r->IsEditButtonVisible(HostAnswer);
  return TqzTreeListColumn::IsEditButtonVisible(HostAnswer);
}

namespace {

// The referenced column reads and writes the wrapper's cell while it answers.
class TIndexOverride {
 public:
  TIndexOverride(TqzTreeListColumn* Column, int Index) : fColumn(Column) { fColumn->SetIndexOverride(Index); }
  ~TIndexOverride() { fColumn->SetIndexOverride(-1); }
  TIndexOverride(const TIndexOverride&) = delete;
  TIndexOverride& operator=(const TIndexOverride&) = delete;

 private:
  TqzTreeListColumn* fColumn;
};

}  // namespace

void TqzTreeListWrapperColumn::InitEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  TqzTreeListColumn* r = GetReferenceColumn(Node);
  if (!r) return TqzTreeListColumn::InitEditValue(Node, Editor, Value);
  TIndexOverride override(r, GetIndex());
  r->InitEditValue(Node, Editor, Value);
}

void TqzTreeListWrapperColumn::AssignEditValue(TqzTreeListNode* Node, TqzInplaceEdit* Editor, Variant& Value) {
  TqzTreeListColumn* r = GetReferenceColumn(Node);
  if (!r) return TqzTreeListColumn::AssignEditValue(Node, Editor, Value);
  TIndexOverride override(r, GetIndex());
  r->AssignEditValue(Node, Editor, Value);
}

// Painting and hot-tracking read the wrapper's cell too: columns such as the
// blob, picture and link columns read their cell's value themselves.
void TqzTreeListWrapperColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  TqzTreeListColumn* r = GetReferenceColumn(Cell.Node);
  if (!r) return TqzTreeListColumn::PrepareViewData(ViewData, Cell);
  TIndexOverride override(r, GetIndex());
  r->PrepareViewData(ViewData, Cell);
}

void TqzTreeListWrapperColumn::HotTrackNode(TqzTreeListNode* Node, TCursor& Cursor) {
  TqzTreeListColumn* r = GetReferenceColumn(Node);
  if (!r) return TqzTreeListColumn::HotTrackNode(Node, Cursor);
  TIndexOverride override(r, GetIndex());
  r->HotTrackNode(Node, Cursor);
}
