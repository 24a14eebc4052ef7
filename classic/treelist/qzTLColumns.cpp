// Bands and columns of the column-owning tree list: the band collection with
// its fixed bands and renumbering of column band indexes, and the column base
// class with its assigned values, header position, font inheritance and sort
// state.
#include <algorithm>

#include "classic/treelist/qzTL.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzTreeListBand)
IMPLEMENT_CLASS(TqzTreeListBands)
IMPLEMENT_CLASS(TqzTreeListColumn)

// ---------------------------------------------------------------------------
// TqzTreeListBand
// ---------------------------------------------------------------------------

TqzTreeListBand::TqzTreeListBand(TCollection* Collection) : TCollectionItem(Collection) {}

TqzTreeListBand::~TqzTreeListBand() {
  TCustomqzTreeListControl* control = Control();
  if (!control || control->ComponentState().Contains(csDestroying) || control->IsUpdateLocked()) return;
  const int index = Index();
  for (TqzTreeListColumn* c : control->fColumns) {
    if (c->fBandIndex == index)
      c->fBandIndex = -1;
    else if (c->fBandIndex > index)
      --c->fBandIndex;
  }
}

TqzTreeListBands* TqzTreeListBand::Bands() const { return static_cast<TqzTreeListBands*>(Collection()); }
TCustomqzTreeListControl* TqzTreeListBand::Control() const { return Bands() ? Bands()->Control() : nullptr; }

void TqzTreeListBand::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListBand*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  Collection()->BeginUpdate();
  fAlignment = taCenter;
  fFixed = bfNone;
  fMinWidth = 30;
  fOnlyOwnColumns = false;
  fSizing = true;
  fWidth = 250;
  SetAlignment(src->fAlignment);
  SetCaption(src->fCaption);
  SetFixed(src->fFixed);
  SetMinWidth(src->fMinWidth);
  SetOnlyOwnColumns(src->fOnlyOwnColumns);
  SetSizing(src->fSizing);
  SetVisible(src->fVisible);
  SetWidth(src->fWidth);
  Collection()->EndUpdate();
}

void TqzTreeListBand::SetAlignment(TAlignment Value) {
  if (fAlignment == Value) return;
  fAlignment = Value;
  Changed(false);
}

void TqzTreeListBand::SetCaption(const String& Value) {
  if (fCaption == Value) return;
  fCaption = Value;
  Changed(false);
}

void TqzTreeListBand::SetDisableCustomizing(bool Value) {
  if (fDisableCustomizing == Value) return;
  fDisableCustomizing = Value;
  Changed(false);
}

void TqzTreeListBand::SetFixed(TqzGridBandFixed Value) {
  if (fFixed == Value) return;
  fFixed = bfNone;
  if (Value != bfNone) {
    TqzTreeListBands* bands = Bands();
    for (int i = 0; i < bands->Count(); ++i)
      if (bands->GetItem(i) != this && bands->GetItem(i)->fFixed == Value) bands->GetItem(i)->fFixed = bfNone;
    // The band's own move, so its columns go with it.
    SetIndex(Value == bfLeft ? 0 : bands->Count() - 1);
    if (fVisible) fFixed = Value;
  }
  Changed(false);
}

void TqzTreeListBand::SetMinWidth(int Value) {
  fMinWidth = std::max(0, Value);
  SetWidth(fWidth);
}

void TqzTreeListBand::SetSizing(bool Value) {
  if (fSizing == Value) return;
  fSizing = Value;
  Changed(false);
}

void TqzTreeListBand::SetVisible(bool Value) {
  if (fVisible == Value) return;
  fVisible = Value;
  if (!Value) fFixed = bfNone;
  Changed(true);
}

void TqzTreeListBand::SetWidth(int Value) {
  Value = std::max(Value, fMinWidth);
  TCustomqzTreeListControl* control = Control();
  if (fWidth != Value || (control && control->IsBandHeaderWidth())) {
    fWidth = Value;
    Changed(true);
  }
}

void TqzTreeListBand::SetIndex(int Value) {
  TqzTreeListBands* bands = Bands();
  Value = std::clamp(Value, 0, std::max(0, bands->Count() - 1));
  const int old = Index();
  if (fFixed != bfNone || Value == old) return;
  if (TCustomqzTreeListControl* control = bands->Control()) {
    for (TqzTreeListColumn* c : control->fColumns) {
      int& b = c->fBandIndex;
      if (b == old) b = -2;
      else if (Value < old && b >= Value && b < old) ++b;
      else if (Value > old && b > old && b <= Value) --b;
    }
    for (TqzTreeListColumn* c : control->fColumns)
      if (c->fBandIndex == -2) c->fBandIndex = Value;
  }
  TCollectionItem::SetIndex(Value);
}

int TqzTreeListBand::GetVisibleIndex() const { return Bands()->GetVisibleIndex(Index()); }

int TqzTreeListBand::GetHeaderRowCount() const {
  TCustomqzTreeListControl* c = Control();
  return c ? c->GetHeaderRowCount(GetVisibleIndex()) : 0;
}

int TqzTreeListBand::GetHeaderColCount(int Row) const {
  TCustomqzTreeListControl* c = Control();
  return c ? c->GetHeaderColCount(GetVisibleIndex(), Row) : 0;
}

TqzTreeListColumn* TqzTreeListBand::GetHeader(int Row, int Pos) const {
  TCustomqzTreeListControl* c = Control();
  return c ? c->GetColumn(c->GetHeaderAbsoluteIndex(GetVisibleIndex(), Row, Pos)) : nullptr;
}

// ---------------------------------------------------------------------------
// TqzTreeListBands
// ---------------------------------------------------------------------------

TqzTreeListBands::TqzTreeListBands(TCustomqzTreeListControl* AControl)
    : TCollection(TqzTreeListBand::StaticClass()), fControl(AControl) {}

TqzTreeListBands::~TqzTreeListBands() {
  fControl = nullptr;
  Clear();
}

TPersistent* TqzTreeListBands::GetOwner() const { return fControl; }

int TqzTreeListBands::GetVisibleCount() const {
  if (fControl && fControl->IsBandListsBuilt()) return static_cast<int>(fControl->fBandList.size());
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Visible()) ++n;
  return n;
}

int TqzTreeListBands::GetAbsoluteIndex(int VisibleIndex) const {
  if (VisibleIndex < 0) return -1;
  if (fControl && fControl->IsBandListsBuilt())
    return VisibleIndex < static_cast<int>(fControl->fBandList.size())
               ? fControl->fBandList[static_cast<size_t>(VisibleIndex)]
               : -1;
  for (int i = 0, v = 0; i < Count(); ++i)
    if (GetItem(i)->Visible() && v++ == VisibleIndex) return i;
  return -1;
}

int TqzTreeListBands::GetVisibleIndex(int Index) const {
  if (Index < 0 || Index >= Count() || !GetItem(Index)->Visible()) return -1;
  if (fControl && fControl->IsBandListsBuilt() && Index < static_cast<int>(fControl->fVisibleIndexList.size()))
    return fControl->fVisibleIndexList[static_cast<size_t>(Index)];
  int v = 0;
  for (int i = 0; i < Index; ++i)
    if (GetItem(i)->Visible()) ++v;
  return v;
}

TqzTreeListBand* TqzTreeListBands::GetVisibleItem(int VisibleIndex) const {
  const int i = GetAbsoluteIndex(VisibleIndex);
  return i >= 0 && i < Count() ? GetItem(i) : nullptr;
}

void TqzTreeListBands::CheckFixedBands() {
  TqzTreeListBand* left = nullptr;
  TqzTreeListBand* right = nullptr;
  int lefts = 0, rights = 0;
  for (int i = 0; i < Count(); ++i) {
    TqzTreeListBand* b = GetItem(i);
    if (b->fFixed == bfLeft && lefts++ == 0) left = b;
    if (b->fFixed == bfRight && rights++ == 0) right = b;
  }
  const int visible = GetVisibleCount();
  const bool leftOk = !left || (lefts == 1 && left->GetVisibleIndex() == 0);
  const bool rightOk = !right || (rights == 1 && right->GetVisibleIndex() == visible - 1);
  if (leftOk && rightOk) return;
  for (int i = 0; i < Count(); ++i) GetItem(i)->fFixed = bfNone;
  BeginUpdate();
  if (left) left->SetFixed(bfLeft);
  if (right) right->SetFixed(bfRight);
  EndUpdate();
}

void TqzTreeListBands::Update(TCollectionItem*) {
  if (!fControl) return;
  if (Count() != 1) fControl->fDefaultLayout = false;
  if (fControl->IsLoading()) return;
  fControl->ClearListNodes();
  CheckFixedBands();
  fControl->UpdateHeaderPanelHeight();
}

// ---------------------------------------------------------------------------
// TqzTreeListColumn
// ---------------------------------------------------------------------------

TqzTreeListColumn::TqzTreeListColumn(TComponent* AOwner) : TComponent(AOwner) {}

TqzTreeListColumn::~TqzTreeListColumn() {
  if (fTreeList && !fTreeList->ComponentState().Contains(csDestroying)) {
    const int index = GetIndex();
    for (int i = 0; i < fTreeList->GetCount(); ++i) fTreeList->DeleteColumnValues(fTreeList->GetItem(i), index);
    for (TqzTreeListNode* n : fTreeList->HiddenNodes()) fTreeList->DeleteColumnValues(n, index);
    fTreeList->RemoveColumn(this);
  } else if (fTreeList) {
    fTreeList->RemoveColumn(this);
  }
}

void TqzTreeListColumn::SetTreeList(TCustomqzTreeListControl* Value) {
  if (fTreeList == Value) return;
  if (fTreeList) fTreeList->RemoveColumn(this);
  if (Value) Value->AddColumn(this);
}

void TqzTreeListColumn::Changed(bool AllColumns) {
  if (fTreeList) fTreeList->ColumnChanged(AllColumns ? nullptr : this);
}

TAlignment TqzTreeListColumn::Alignment() const {
  return IsAssigned(cavAlignment) ? fAlignment : GetDefaultAlignment();
}

void TqzTreeListColumn::SetAlignment(TAlignment Value) {
  if (IsAssigned(cavAlignment) && fAlignment == Value) return;
  fAlignment = Value;
  MarkAssigned(cavAlignment);
  Changed(false);
}

String TqzTreeListColumn::Caption() const {
  if (IsAssigned(cavCaption)) return fCaption;
  String s;
  GetDefaultCaption(s);
  return s;
}

void TqzTreeListColumn::SetCaption(const String& Value) {
  if (IsAssigned(cavCaption) && fCaption == Value) return;
  fCaption = Value;
  MarkAssigned(cavCaption);
  RestoreDefaultWidth();
  Changed(false);
}

void TqzTreeListColumn::SetCharCase(TEditCharCase Value) {
  fCharCase = Value;
  Changed(true);
}

TColor TqzTreeListColumn::Color() const { return IsAssigned(cavColor) ? fColor : GetDefaultColor(); }

void TqzTreeListColumn::SetColor(TColor Value) {
  if (IsAssigned(cavColor) && fColor == Value) return;
  fColor = Value;
  MarkAssigned(cavColor);
  Changed(false);
}

void TqzTreeListColumn::SetDisableCaption(bool Value) {
  fDisableCaption = Value;
  Changed(true);
}

void TqzTreeListColumn::SetDisableCustomizing(bool Value) {
  fDisableCustomizing = Value;
  Changed(true);
}

void TqzTreeListColumn::SetDisableFilter(bool Value) {
  fDisableFilter = Value;
  Changed(true);
}

TFont* TqzTreeListColumn::Font() {
  if (!fFont) {
    fFont = std::make_unique<TFont>();
    fFont->SetOnChange(TNotifyEvent(this, &TqzTreeListColumn::FontChanged));
  }
  if (!IsAssigned(cavFont)) RefreshDefaultFont();
  return fFont.get();
}

void TqzTreeListColumn::SetFont(const TFont* Value) {
  Font()->Assign(Value);
  MarkAssigned(cavFont);
  Changed(true);
}

void TqzTreeListColumn::FontChanged(TObject*) {
  if (fChangingFont) return;
  MarkAssigned(cavFont);
  Changed(true);
}

void TqzTreeListColumn::RefreshDefaultFont() {
  if (!fFont || IsAssigned(cavFont)) return;
  fChangingFont = true;
  fFont->Assign(GetDefaultFont());
  fChangingFont = false;
}

const TFont* TqzTreeListColumn::GetDefaultFont() const {
  return fTreeList ? fTreeList->TCustomqzTreeList::Font() : fFont.get();
}

TColor TqzTreeListColumn::GetDefaultColor() const {
  return fTreeList ? fTreeList->TCustomqzTreeList::Color() : clWindow;
}

void TqzTreeListColumn::SetHeaderAlignment(TAlignment Value) {
  fHeaderAlignment = Value;
  Changed(true);
}

TBitmap* TqzTreeListColumn::HeaderGlyph() {
  if (!fHeaderGlyph) fHeaderGlyph = std::make_unique<TBitmap>();
  return fHeaderGlyph.get();
}

void TqzTreeListColumn::SetHeaderGlyph(const TBitmap* Value) {
  if (!Value)
    fHeaderGlyph.reset();
  else
    HeaderGlyph()->Assign(Value);
  Changed(true);
}

int TqzTreeListColumn::MaxLength() const { return IsAssigned(cavMaxLength) ? fMaxLength : GetDefaultMaxLength(); }

void TqzTreeListColumn::SetMaxLength(int Value) {
  if (fMaxLength == Value) return;
  fMaxLength = Value;
  MarkAssigned(cavMaxLength);
  Changed(false);
}

void TqzTreeListColumn::SetMinWidth(int Value) {
  fMinWidth = std::max(0, Value);
  SetWidth(fWidth);
}

void TqzTreeListColumn::SetOEMConvert(bool Value) {
  fOEMConvert = Value;
  Changed(false);
}

void TqzTreeListColumn::SetPasswordChar(Char Value) {
  fPasswordChar = Value;
  Changed(false);
}

bool TqzTreeListColumn::ReadOnly() const {
  if (fTreeList && fTreeList->IsEditReadOnly()) return true;
  return IsAssigned(cavReadOnly) ? fReadOnly : GetDefaultReadOnly();
}

void TqzTreeListColumn::SetReadOnly(bool Value) {
  if (IsAssigned(cavReadOnly) && fReadOnly == Value) return;
  fReadOnly = Value;
  MarkAssigned(cavReadOnly);
  Changed(false);
}

void TqzTreeListColumn::SetSizing(bool Value) {
  fSizing = Value;
  Changed(false);
}

void TqzTreeListColumn::SetSorted(TqzTreeListColumnSort Value) {
  if (fSorted == Value) return;
  if (!fTreeList || fTreeList->IsLoading()) {
    fSorted = Value;
    Changed(false);
    return;
  }
  TCustomqzTreeListControl* control = fTreeList;
  if (Value != csNone) {
    control->BeginUpdate();
    try {
      control->PrepareColumnSort(this);
      fSorted = Value;
      control->ColumnSortChanged(this);
    } catch (...) {
      control->EndUpdate();
      throw;
    }
    control->EndUpdate();
  } else {
    control->LockSorting();
    try {
      fSorted = csNone;
      control->RemoveSortedColumn(this);
      Changed(false);
    } catch (...) {
      control->UnlockSorting();
      throw;
    }
    control->UnlockSorting();
  }
}

void TqzTreeListColumn::SetVertAlignment(TTextLayout Value) {
  fVertAlignment = Value;
  Changed(false);
}

void TqzTreeListColumn::SetVisible(bool Value) {
  if (fVisible == Value) return;
  fVisible = Value;
  Changed(false);
}

void TqzTreeListColumn::SetWidth(int Value) {
  Value = std::max(Value, fMinWidth);
  if (IsAssigned(cavWidth) || Value != GetDefaultWidth()) {
    fWidth = Value;
    MarkAssigned(cavWidth);
    Changed(false);
  }
}

void TqzTreeListColumn::RestoreDefaultWidth() {
  if (!IsAssigned(cavWidth)) fWidth = std::max(GetDefaultWidth(), fMinWidth);
}

void TqzTreeListColumn::SetBandIndex(int Value) {
  if (Value < -1) Value = -1;
  if (fTreeList && Value >= fTreeList->Bands()->Count()) Value = fTreeList->Bands()->Count() - 1;
  if (fBandIndex == Value) return;
  fBandIndex = Value;
  Changed(false);
}

int TqzTreeListColumn::RowIndex() const {
  if (!fTreeList) return fRowIndex;
  return std::min(fStoredRowIndex, std::max(0, fTreeList->HeaderPanelRowCount() - 1));
}

void TqzTreeListColumn::SetRowIndex(int Value) {
  if (Value < 0) Value = 0;
  if (fTreeList) Value = std::min(Value, std::max(0, fTreeList->HeaderPanelRowCount() - 1));
  if (Value == RowIndex()) return;
  fRowIndex = fStoredRowIndex = Value;
  Changed(false);
}

int TqzTreeListColumn::ColIndex() const {
  if (!fTreeList) return -1;
  const int row = RowIndex();
  int rank = 0;
  for (TqzTreeListColumn* c : fTreeList->fColumns) {
    if (c == this) return fVisible ? rank : rank - 1;
    if (c->fVisible && c->fBandIndex == fBandIndex && c->RowIndex() == row) ++rank;
  }
  return rank - 1;
}

void TqzTreeListColumn::SetColIndex(int Value) {
  if (!fTreeList || Value == ColIndex() || fBandIndex == -1) return;
  const int band = fTreeList->Bands()->GetVisibleIndex(fBandIndex);
  const int row = RowIndex();
  std::vector<TqzTreeListColumn*> inRow;
  for (TqzTreeListColumn* c : fTreeList->fColumns)
    if (c->fVisible && c->fBandIndex == fBandIndex && c->RowIndex() == row) inRow.push_back(c);
  const int n = static_cast<int>(inRow.size());
  if (band < 0 || n == 0) return;
  Value = std::clamp(Value, 0, n - 1);
  TqzTreeListColumn* target = inRow[static_cast<size_t>(Value)];
  if (target == this) return;
  const int targetIndex = target->GetIndex();
  SetIndex(Value == n - 1 ? targetIndex + 1 : targetIndex);
}

void TqzTreeListColumn::SetHeaderMaxLineCount(int Value) {
  fHeaderMaxLineCount = std::max(0, Value);
  Changed(true);
}

int TqzTreeListColumn::GetIndex() const {
  if (fIndexOverride != -1) return fIndexOverride;
  if (!fTreeList) return -1;
  const auto& list = fTreeList->fColumns;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TqzTreeListColumn::SetIndex(int NewIndex) {
  const int old = GetIndex();
  if (!fTreeList || old < 0) return;
  auto& list = fTreeList->fColumns;
  NewIndex = std::clamp(NewIndex, 0, static_cast<int>(list.size()) - 1);
  if (NewIndex == old) return;
  fTreeList->MoveColumnValues(old, NewIndex);
  list.erase(list.begin() + old);
  list.insert(list.begin() + NewIndex, this);
  Changed(true);
}

void TqzTreeListColumn::GetDisplayText(const TqzTreeListNode* Node, String& Text) {
  if (fTreeList) fTreeList->GetNodeString(Node, GetIndex(), Text);
  else Text.clear();
}

int TqzTreeListColumn::GetCellTextWidth(TCanvas* ACanvas, const TqzTreeListNode* Node) {
  String text;
  if (fTreeList) fTreeList->GetNodeString(Node, GetIndex(), text);
  if (fCharCase == ecUpperCase) text = AnsiUpperCase(text);
  else if (fCharCase == ecLowerCase) text = AnsiLowerCase(text);
  return ACanvas->TextWidth(text);
}

void TqzTreeListColumn::ConvertDisplayText(const TqzTreeListNode*, const String& Stored, String& Display) {
  Display = Stored;
}

void TqzTreeListColumn::RestoreDefaults() {
  fAssigned = {};
  RefreshDefaultFont();
  RestoreDefaultWidth();
  fDisableEditor = fDisableCaption = fDisableCustomizing = false;
  fHeaderAlignment = taLeftJustify;
  fMinWidth = 20;
  fSizing = true;
  fSorted = csNone;
  fTabStop = true;
  fVertAlignment = tlTop;
}

int TqzTreeListColumn::GetSortedPosition() const {
  if (!fTreeList) return -1;
  const auto& list = fTreeList->fSortedColumns;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TqzTreeListColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListColumn*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  if (fTreeList) fTreeList->BeginUpdate();
  try {
    RestoreDefaults();
    if (src->IsAssigned(cavAlignment)) SetAlignment(src->fAlignment);
    if (src->IsAssigned(cavCaption)) SetCaption(src->fCaption);
    if (src->IsAssigned(cavReadOnly)) SetReadOnly(src->fReadOnly);
    if (src->IsAssigned(cavWidth)) SetWidth(src->fWidth);
    if (src->IsAssigned(cavColor)) SetColor(src->fColor);
    if (src->IsAssigned(cavFont) && src->fFont) SetFont(src->fFont.get());
    SetDisableCaption(src->fDisableCaption);
    SetDisableCustomizing(src->fDisableCustomizing);
    SetDisableEditor(src->fDisableEditor);
    SetDisableFilter(src->fDisableFilter);
    SetHeaderAlignment(src->fHeaderAlignment);
    if (src->fHeaderGlyph) SetHeaderGlyph(src->fHeaderGlyph.get());
    SetMinWidth(src->fMinWidth);
    SetSizing(src->fSizing);
    SetSorted(src->fSorted);
    SetVertAlignment(src->fVertAlignment);
    SetVisible(src->fVisible);
    SetTabStop(src->fTabStop);
    SetBandIndex(src->fBandIndex);
    SetRowIndex(src->RowIndex());
    SetColIndex(src->ColIndex());
    SetHeaderMaxLineCount(src->fHeaderMaxLineCount);
  } catch (...) {
    if (fTreeList) fTreeList->EndUpdate();
    throw;
  }
  if (fTreeList) fTreeList->EndUpdate();
}

TComponent* TqzTreeListColumn::GetParentComponent() const { return fTreeList; }

void TqzTreeListColumn::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  if (auto* control = dynamic_cast<TCustomqzTreeListControl*>(Value)) SetTreeList(control);
}

void TqzTreeListColumn::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  if (auto* control = dynamic_cast<TCustomqzTreeListControl*>(Reader->Parent())) SetTreeList(control);
}

void TqzTreeListColumn::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  const bool sortedOrder = fTreeList && fTreeList->HasOptionEx(aoMultiSort) &&
                           fTreeList->GetSortedColumnsCount() > 1 && fSorted != csNone;
  Filer->DefineProperty("SortedOrder", [this](TReader* r) { ReadSortedOrder(r); },
                        [this](TWriter* w) { WriteSortedOrder(w); }, sortedOrder);
  Filer->DefineProperty("StoredRowIndex", [this](TReader* r) { ReadStoredRowIndex(r); },
                        [this](TWriter* w) { WriteStoredRowIndex(w); }, fStoredRowIndex != 0);
}

void TqzTreeListColumn::ReadSortedOrder(TReader* Reader) { fSortedOrder = Reader->ReadInteger(); }
void TqzTreeListColumn::WriteSortedOrder(TWriter* Writer) { Writer->WriteInteger(GetSortedPosition()); }
void TqzTreeListColumn::ReadStoredRowIndex(TReader* Reader) {
  fStoredRowIndex = std::max(0, Reader->ReadInteger());
  fRowIndex = fStoredRowIndex;
}
void TqzTreeListColumn::WriteStoredRowIndex(TWriter* Writer) { Writer->WriteInteger(fStoredRowIndex); }

// ---------------------------------------------------------------------------
// TqzTreeListColumn: view data and custom drawing
// ---------------------------------------------------------------------------

bool TqzTreeListColumn::CanShowFilterButton(int, int, int&) {
  return !fDisableFilter && !ComponentState().Contains(csDesigning);
}

TqzEditViewData* TqzTreeListColumn::GetViewData() {
  TqzInplaceEditClass cls = GetEditorClass();
  if (!fViewData || fViewData->ClassType() != cls->GetViewDataClass()) fViewData.reset(cls->NewViewData());
  return fViewData.get();
}

void TqzTreeListColumn::PrepareViewData(TqzEditViewData* ViewData, const TqzTreeListCellViewData& Cell) {
  ViewData->Enabled = true;
  ViewData->Focused = false;
  ViewData->Selected = Cell.Selected;
  ViewData->BorderColor = clNone;
  ViewData->BorderStyle = xbsNone;
  ViewData->ButtonStyle = qzTLButtonStyle(fTreeList ? fTreeList->LookAndFeel() : lfStandard);
  ViewData->Edges = qzAllEdges;
  ViewData->Shadow = false;
  ViewData->ButtonsTransparent = false;
  ViewData->Transparent = Cell.Transparent;
  ViewData->KeepBkMode = Cell.Transparent;
  ViewData->TextOffsets = TRect(1, 0, 0, 0);
  ViewData->Bounds = Cell.Rect;
  ViewData->Layout = Cell.MultiLine ? 3 : static_cast<Byte>(fVertAlignment);
  ViewData->Brush = Cell.Brush;
  ViewData->FontHandle = Cell.Font;
  ViewData->BackColor = static_cast<COLORREF>(ColorToRGB(Cell.Color));
  ViewData->FontColor = static_cast<COLORREF>(ColorToRGB(Cell.TextColor));
  ViewData->Alignment = Cell.Alignment;
  ViewData->IsTextEditor = false;
  ViewData->Value = Variant(Cell.Text);
  ViewData->DrawLength = Cell.TextLength;
  ViewData->MeasureOnly = false;
  if (auto* text = dynamic_cast<TqzTextEditViewData*>(ViewData)) {
    text->CharCase = fCharCase;
    text->PasswordChar = fPasswordChar;
    text->EndEllipsis = Cell.EndEllipsis;
  }
}

void TqzTreeListColumn::DoCustomDrawCell(TCanvas* ACanvas, const TRect& ARect, TqzTreeListNode* ANode,
                                         bool ASelected, bool AFocused, bool ANewItemRow, bool ALeftEdge,
                                         bool ARightEdge, HBRUSH& ABrush, String& AText, TColor& AColor,
                                         TFont* AFont, TAlignment& AAlignment, bool& ADone) {
  if (fOnCustomDrawCell)
    fOnCustomDrawCell(fTreeList, ACanvas, ARect, ANode, this, ASelected, AFocused, ANewItemRow, ALeftEdge, ARightEdge,
                     ABrush, AText, AColor, AFont, AAlignment, ADone);
}
