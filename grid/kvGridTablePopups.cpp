// The filter popup of a table-like view's item and its list (unit
// kvGridCustomTableView).
#include "grid/kvGridTablePopups.h"

#include <algorithm>

#include "editors/more/kvButtons.h"
#include "editors/more/kvCheckListBox.h"
#include "foundation/kvClasses.h"
#include "foundation/kvControls.h"
#include "grid/kvGridStrs.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvGridFilterPopupListBox)
IMPLEMENT_CLASS(TkvGridFilterPopup)
IMPLEMENT_CLASS(TkvGridFilterMRUItemsPopup)
IMPLEMENT_CLASS(TkvCustomGridCustomizationPopup)
IMPLEMENT_CLASS(TkvCustomGridItemsCustomizationPopup)

// ---------------------------------------------------------------------------
// The filter list
// ---------------------------------------------------------------------------

TkvGridFilterPopupListBox::TkvGridFilterPopupListBox(TkvGridFilterPopup* APopup) : TkvGridPopupListBox(APopup) {}

TkvGridFilterPopup* TkvGridFilterPopupListBox::FilterPopup() const {
  return static_cast<TkvGridFilterPopup*>(Popup());
}

void TkvGridFilterPopupListBox::DrawItemText(TkvCanvas* ACanvas, int AIndex, TOwnerDrawState AState, TRect R) {
  if (!FilterPopup()->IsSeparator(AIndex)) {
    TkvGridPopupListBox::DrawItemText(ACanvas, AIndex, AState, R);
    return;
  }
  ACanvas->FillRect(R);
  const int y = (R.Top + R.Bottom - 3) / 2;
  ACanvas->SetBrushColor(clBtnShadow);
  ACanvas->FillRect(TRect(R.Left, y, R.Right, y + 1));
  ACanvas->FillRect(TRect(R.Left, y + 2, R.Right, y + 3));
}

bool TkvGridFilterPopupListBox::GetShowChecks(int AIndex) {
  return TkvGridPopupListBox::GetShowChecks(AIndex) && !FilterPopup()->IsSeparator(AIndex);
}

bool TkvGridFilterPopupListBox::IsCheckItem(int AIndex) { return FilterPopup()->IsCheckValue(AIndex); }

// ---------------------------------------------------------------------------
// The filter popup
// ---------------------------------------------------------------------------

TkvGridFilterPopup::TkvGridFilterPopup(TkvCustomGridView* AGridView)
    : TkvCustomGridPopup(AGridView), fValueTexts(std::make_unique<TStringList>()) {
  SetAlignHorz(pahRight);
  fApplyButton = new TkvButton(this);
  fApplyButton->LookAndFeel()->SetMaster(AGridView->GetLookAndFeel());
  fApplyButton->SetParentFont(true);
  fApplyButton->SetCaption(LocalizeDefaultText(kvSGridFilterApplyButtonCaption));
  fApplyButton->SetOnClick(TNotifyEvent(this, &TkvGridFilterPopup::ApplyButtonClick));
  fListBox = new TkvGridFilterPopupListBox(this);
  fListBox->SetOnAction(TkvGridPopupListBoxActionEvent(this, &TkvGridFilterPopup::ListBoxAction));
  fValueList.reset(TableView()->TableViewData()->CreateFilterValueList());
}

TkvGridFilterPopup::~TkvGridFilterPopup() = default;

TkvCustomGridTableView* TkvGridFilterPopup::TableView() const {
  return static_cast<TkvCustomGridTableView*>(GridView());
}

void TkvGridFilterPopup::SetModified(bool AValue) {
  if (fModified == AValue) return;
  fModified = AValue;
  UpdateApplyButton();
}

bool TkvGridFilterPopup::IsSeparator(int AIndex) const {
  return AIndex >= 0 && AIndex < fValueList->GetCount() && fValueList->GetItem(AIndex).Kind == vlkRecentSeparator;
}

bool TkvGridFilterPopup::IsCheckValue(int AIndex) {
  if (AIndex < 0 || AIndex >= fValueList->GetCount()) return false;
  const TkvValueListEntryKind kind = fValueList->GetItem(AIndex).Kind;
  return kind == vlkBlanks || kind == vlkValue || kind == vlkDateRange;
}

bool TkvGridFilterPopup::IsMultiSelect() { return fItem && fItem->IsFilterPopupMultiSelect(); }

bool TkvGridFilterPopup::ApplyChangesImmediately() {
  return TableView()->Filtering()->ItemPopup()->ApplyMultiSelectChanges() == fpacImmediately;
}

bool TkvGridFilterPopup::IsApplyButtonVisible() { return IsMultiSelect() && !ApplyChangesImmediately(); }

void TkvGridFilterPopup::FillFilterValues() { fItem->DataBinding()->GetFilterValues(fValueTexts.get(), fValueList.get()); }

void TkvGridFilterPopup::SetupListBox() {
  TkvGridItemFilterPopupOptions* options = TableView()->Filtering()->ItemPopup();
  fListBox->SetMaxVisibleItemCount(options->MaxDropDownItemCount());
  fListBox->SetMaxWidth(options->DropDownWidth());
  fListBox->SetShowChecks(IsMultiSelect());
  fListBox->AdjustSize(fValueTexts.get());
}

void TkvGridFilterPopup::ApplyCheckedValues(const TkvGridIndexes& AIndexes) {
  fItem->DataBinding()->ApplyValueIndexes(fValueList.get(), AIndexes);
}

void TkvGridFilterPopup::ApplyValue(int AIndex) {
  if (AIndex < 0 || AIndex >= fValueList->GetCount()) return;
  const TkvValueListEntryKind kind = fValueList->GetItem(AIndex).Kind;
  TWeakRef<TkvGridFilterPopup> alive(this);
  fValueList->ApplyEntry(fItem, AIndex, true, true, nullptr);
  if (!alive) return;
  // The dialog and the item's own handler keep their own history.
  if (kind != vlkCustom && kind != vlkUser) AddFilterToHistory();
}

void TkvGridFilterPopup::GetCheckedValueIndexes(TkvGridIndexes& AIndexes) {
  TkvGridIndexes selected;
  fItem->DataBinding()->GetSelectedValueIndexes(fValueList.get(), selected);
  AIndexes.clear();
  for (int index : selected)
    if (IsCheckValue(index)) AIndexes.push_back(index);
}

int TkvGridFilterPopup::GetFocusedValueIndex() {
  return fValueList->GetIndexByCriteriaItem(fItem->DataBinding()->GetFilterCriteriaItem());
}

void TkvGridFilterPopup::PlaceApplyButton() {
  if (!IsApplyButtonVisible()) {
    fApplyButton->SetParent(nullptr);
    return;
  }
  fApplyButton->SetParent(this);
  TSize size;
  fApplyButton->GetOptimalSize(size);
  fApplyButton->SetBounds(fListBox->Left(), fListBox->Top() + fListBox->Height(), fListBox->Width(), size.cy);
}

void TkvGridFilterPopup::InitValues() {
  FillFilterValues();
  SetupListBox();
  fListBox->GetItems()->Assign(fValueTexts.get());
  TkvGridIndexes checked;
  if (fListBox->ShowChecks()) GetCheckedValueIndexes(checked);
  fListBox->SetItemIndex(checked.empty() ? GetFocusedValueIndex() : -1);
  fListBox->SetCheckedIndexes(checked);
}

void TkvGridFilterPopup::UpdateApplyButton() { fApplyButton->SetEnabled(fModified); }

void TkvGridFilterPopup::InitPopup() {
  auto* owner = dynamic_cast<IkvGridFilterPopupOwner*>(PopupOwner());
  fItem = owner ? owner->GetFilterPopupItem() : nullptr;
  BeginHourglassCursor();
  try {
    TkvCustomGridPopup::InitPopup();
    if (fItem) InitValues();
  } catch (...) {
    EndHourglassCursor();
    throw;
  }
  EndHourglassCursor();
  PlaceApplyButton();
  // Stated at each opening: a new button starts enabled.
  fModified = false;
  UpdateApplyButton();
}

void TkvGridFilterPopup::ClosePopup() {
  TWeakRef<TkvGridFilterPopup> alive(this);
  TkvCustomGridPopup::ClosePopup();
  if (!alive) return;
  // Checks of entries that are gone would stand for other values next time.
  fListBox->GetItems()->Clear();
  fListBox->SetCheckedIndexes(TkvGridIndexes());
  if (fModified && ApplyChangesImmediately()) AddFilterToHistory();
}

void TkvGridFilterPopup::ItemRemoved(TkvCustomGridTableItem* AItem) {
  if (AItem != fItem) return;
  TWeakRef<TkvGridFilterPopup> alive(this);
  // Its checks would reach the history without the item's conditions.
  fModified = false;
  if (Visible()) ClosePopup();
  if (alive) fItem = nullptr;
}

void TkvGridFilterPopup::ApplyButtonClick(TObject*) {
  // The checks are read first: closing clears the list.
  TkvGridIndexes checked;
  fListBox->GetCheckedIndexes(checked);
  TWeakRef<TkvGridFilterPopup> alive(this);
  ClosePopup();
  if (!alive || !fItem) return;
  ApplyCheckedValues(checked);
  if (alive) AddFilterToHistory();
}

void TkvGridFilterPopup::ListBoxAction(TObject*, int AIndex) {
  if (!fItem) return;
  if (fListBox->ItemHasCheck(AIndex)) {
    TWeakRef<TkvGridFilterPopup> alive(this);
    if (ApplyChangesImmediately()) {
      TkvGridIndexes checked;
      fListBox->GetCheckedIndexes(checked);
      ApplyCheckedValues(checked);
      if (!alive) return;
    }
    SetModified(true);
  } else {
    ApplyValue(AIndex);
  }
}

void TkvGridFilterPopup::AddFilterToHistory() { TableView()->Filtering()->AddFilterToHistory(nullptr); }

// ---------------------------------------------------------------------------
// The filter history popup
// ---------------------------------------------------------------------------

TkvGridFilterMRUItemsPopup::TkvGridFilterMRUItemsPopup(TkvCustomGridView* AGridView) : TkvCustomGridPopup(AGridView) {
  fListBox = new TkvGridPopupListBox(this);
  fListBox->SetOnAction(TkvGridPopupListBoxActionEvent(this, &TkvGridFilterMRUItemsPopup::ListBoxAction));
}

TkvCustomGridTableView* TkvGridFilterMRUItemsPopup::TableView() const {
  return static_cast<TkvCustomGridTableView*>(GridView());
}

int TkvGridFilterMRUItemsPopup::GetTextOffset() { return fListBox->LeftPadding(); }

void TkvGridFilterMRUItemsPopup::InitPopup() {
  TkvCustomGridPopup::InitPopup();
  fListBox->SetVertPadding(2);
  fListBox->SetMaxVisibleItemCount(TableView()->FilterBox()->MRUItemsListDropDownCount());
  FillMRUItems(fListBox->GetItems());
  fListBox->AdjustSize();
}

void TkvGridFilterMRUItemsPopup::FillMRUItems(TStrings* AStrings) {
  TkvGridFilterMRUItems* history = TableView()->Filtering()->MRUItems();
  AStrings->BeginUpdate();
  try {
    AStrings->Clear();
    for (int i = 0; i < history->VisibleCount(); ++i) {
      TkvGridFilterMRUItem* entry = history->VisibleItems(i);
      String caption;
      entry->GetCaption(caption);
      AStrings->AddObject(caption, entry);
    }
  } catch (...) {
    AStrings->EndUpdate();
    throw;
  }
  AStrings->EndUpdate();
}

void TkvGridFilterMRUItemsPopup::ApplyMRUItem(int AIndex) {
  TStrings* entries = fListBox->GetItems();
  if (AIndex < 0 || AIndex >= entries->Count()) return;
  // The list was filled when the popup opened: an entry the history has
  // let go of since is not applied.
  // The stored object is only compared, never cast: it may be gone.
  TkvGridFilterMRUItems* history = TableView()->Filtering()->MRUItems();
  const TObject* chosen = entries->Objects(AIndex);
  int at = history->Count() - 1;
  while (at >= 0 && static_cast<const TObject*>(history->Items(at)) != chosen) --at;
  if (at < 0) return;
  TkvCustomGridTableView* view = TableView();
  TWeakRef<TkvCustomGridTableView> alive(view);
  history->Items(at)->ApplyTo(view->DataController()->Filter());
  if (alive) view->Filtering()->AddFilterToHistory(nullptr);
}

void TkvGridFilterMRUItemsPopup::ListBoxAction(TObject*, int AIndex) { ApplyMRUItem(AIndex); }

// ---------------------------------------------------------------------------
// The quick customization popup
// ---------------------------------------------------------------------------

namespace {
constexpr int kScrollInterval = 400;
// How near the list's left and right edges a drag scrolls a multi-column list.
constexpr int kScrollZoneLeft = 14, kScrollZoneRight = 15;
constexpr TColor kDropMarkFill = TColor(65280);
constexpr TColor kDropMarkOutline = TColor(0);

[[noreturn]] void AbstractPopupCall(const TObject* APopup, const char* AName) {
  throw EAbstractError(String("Abstract ") + APopup->ClassName() + "." + AName);
}
}  // namespace

TkvCustomGridCustomizationPopup::TkvCustomGridCustomizationPopup(TkvCustomGridView* AGridView)
    : TkvCustomGridPopup(AGridView) {
  CreateCheckListBox();
}

TkvCustomGridCustomizationPopup::~TkvCustomGridCustomizationPopup() = default;

TkvCustomGridTableView* TkvCustomGridCustomizationPopup::TableView() const {
  return static_cast<TkvCustomGridTableView*>(GridView());
}

void TkvCustomGridCustomizationPopup::CreateCheckListBox() {
  fCheckListBox = new TkvCheckListBox(this);
  fCheckListBox->GetStyle()->LookAndFeel()->SetMaster(GridView()->GetLookAndFeel());
  fCheckListBox->GetStyle()->SetBorderStyle(TkvContainerBorderStyle::cbsNone);
  fCheckListBox->GetStyle()->SetHotTrack(false);
  fCheckListBox->GetStyle()->SetTransparentBorder(false);
  fCheckListBox->GetStyleFocused()->SetBorderStyle(TkvContainerBorderStyle::cbsNone);
  fCheckListBox->GetStyleHot()->SetBorderStyle(TkvContainerBorderStyle::cbsNone);
  fCheckListBox->SetParentFont(true);
  fCheckListBox->SetParent(this);
  fCheckListBox->SetOnClick(TNotifyEvent(this, &TkvCustomGridCustomizationPopup::CheckListBoxClick));
  fCheckListBox->SetOnMouseDown(TMouseEvent(this, &TkvCustomGridCustomizationPopup::CheckListBoxMouseDown));
  fCheckListBox->SetOnClickCheck(TkvClickCheckEvent(this, &TkvCustomGridCustomizationPopup::CheckListBoxClickCheck));
  fCheckListBox->SetOnKeyDown(TKeyEvent(this, &TkvCustomGridCustomizationPopup::CheckListBoxKeyDown));
  fCheckListBox->SetOnStartDrag(TStartDragEvent(this, &TkvCustomGridCustomizationPopup::CheckListBoxStartDrag));
  fCheckListBox->SetOnDragOver(TDragOverEvent(this, &TkvCustomGridCustomizationPopup::CheckListBoxDragOver));
  fCheckListBox->SetOnDragDrop(TDragDropEvent(this, &TkvCustomGridCustomizationPopup::CheckListBoxDragDrop));
  fCheckListBox->SetOnEndDrag(TEndDragEvent(this, &TkvCustomGridCustomizationPopup::CheckListBoxEndDrag));
}

void TkvCustomGridCustomizationPopup::InitPopup() {
  TkvCustomGridPopup::InitPopup();
  fCheckListBox->InnerCheckListBox()->Canvas()->Font()->Assign(Font());
  fCheckListBox->SetDragMode(SupportsReordering() ? dmAutomatic : dmManual);
  fCheckListBox->InnerCheckListBox()->SetMultiSelect(fCheckListBox->DragMode() == dmAutomatic);
  AddCheckListBoxItems();
  SetCheckListBoxSize(false);
}

void TkvCustomGridCustomizationPopup::Popup() {
  GridView()->SetFocused(true);
  TkvCustomGridPopup::Popup();
}

void TkvCustomGridCustomizationPopup::ClosePopup() {
  TWeakRef<TkvCustomGridCustomizationPopup> alive(this);
  TkvCustomGridPopup::ClosePopup();
  if (!alive) return;
  SetScrollDirection(kvcsdNone);
  fDropIndex = -1;
  fCheckListBox->Clear();
  fCheckListBox->SetColumns(0);
}

void TkvCustomGridCustomizationPopup::AddCheckListBoxItems() { AbstractPopupCall(this, "AddCheckListBoxItems"); }
int TkvCustomGridCustomizationPopup::GetDropDownCount() { AbstractPopupCall(this, "GetDropDownCount"); }
bool TkvCustomGridCustomizationPopup::SupportsReordering() { AbstractPopupCall(this, "SupportsReordering"); }
void TkvCustomGridCustomizationPopup::SetItemChecked(TObject*, bool) { AbstractPopupCall(this, "SetItemChecked"); }
int TkvCustomGridCustomizationPopup::GetItemIndex(TObject*) { AbstractPopupCall(this, "GetItemIndex"); }
void TkvCustomGridCustomizationPopup::SetItemIndex(TObject*, int) { AbstractPopupCall(this, "SetItemIndex"); }

void TkvCustomGridCustomizationPopup::CheckItem(int AIndex, bool AChecked) {
  SetItemChecked(fCheckListBox->Items()->GetItemObject(AIndex), AChecked);
}

int TkvCustomGridCustomizationPopup::GetCheckListBoxColumnWidth() { return fCheckListBox->GetMaxItemWidth() + 10; }

void TkvCustomGridCustomizationPopup::SetCheckListBoxSize(bool AWithHorzScrollBar) {
  const int count = fCheckListBox->Count(), columns = fCheckListBox->Columns();
  int rows = 0;
  if (!AWithHorzScrollBar) {
    if (columns < 2) {
      rows = GetDropDownCount();
      if (rows == 0 || rows > count) rows = count;
    } else {
      rows = (count + columns - 1) / columns;
    }
  }
  TSize bars;
  GetSystemScrollBarSize(bars);
  int width;
  if (columns < 2) {
    width = fCheckListBox->GetMaxItemWidth();
    if (!AWithHorzScrollBar && rows < count) width += bars.cx;
  } else {
    width = GetCheckListBoxColumnWidth() * columns;
  }
  const int height =
      AWithHorzScrollBar ? fCheckListBox->ClientHeight() + bars.cy : fCheckListBox->GetHeightForItems(rows);
  fCheckListBox->SetClientWidth(width);
  fCheckListBox->SetClientHeight(height);
}

void TkvCustomGridCustomizationPopup::CorrectBoundsWithWorkArea(TPoint& P) {
  TRect owner;
  GetOwnerScreenBounds(owner);
  TRect area;
  GetMonitorWorkArea(owner.TopLeft(), area);
  int fitting;
  if (P.Y < area.Top)
    fitting = P.Y + Height() - area.Top;
  else if (P.Y + Height() > area.Bottom)
    fitting = area.Bottom - P.Y;
  else
    return;
  TSize bars;
  GetSystemScrollBarSize(bars);
  const int count = std::max(1, fCheckListBox->Count());
  const int available = fitting - GetVertBordersWidth();
  int columns = available > 0 ? (fCheckListBox->Height() + available - 1) / available : count;
  columns = std::clamp(columns, 1, count);
  // Each step takes the fewest columns that make the columns a row shorter:
  // the growth ends at one row per column, however low the work area is.
  for (;;) {
    fCheckListBox->SetColumns(columns);
    SetCheckListBoxSize(false);
    CalculateSize();
    CalculatePosition(P);
    const bool fits = P.Y - bars.cy >= area.Top && P.Y + Height() + bars.cy <= area.Bottom;
    const int rows = (count + columns - 1) / columns;
    if (fits || rows <= 1) break;
    columns = (count + rows - 2) / (rows - 1);
  }
  if (P.X + Width() <= area.Right) return;
  const int columnWidth = std::max(1, GetCheckListBoxColumnWidth());
  fCheckListBox->SetColumns(std::max(1, (area.Right - P.X - GetHorzBordersWidth()) / columnWidth));
  SetCheckListBoxSize(true);
  CalculateSize();
  CalculatePosition(P);
}

void TkvCustomGridCustomizationPopup::CheckListBoxClickCheck(TObject*, Integer AIndex, TkvCheckBoxState,
                                                             TkvCheckBoxState ANewState) {
  CheckItem(AIndex, ANewState == TkvCheckBoxState::cbsChecked);
}

void TkvCustomGridCustomizationPopup::CheckListBoxClick(TObject*) {}

void TkvCustomGridCustomizationPopup::CheckListBoxMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}

void TkvCustomGridCustomizationPopup::CheckListBoxKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  ClosePopup();
}

int TkvCustomGridCustomizationPopup::GetDropIndex(int X, int Y) {
  const int count = fCheckListBox->Count();
  if (count == 0) return -1;
  const TPoint p(X, Y);
  const int index = fCheckListBox->ItemAtPos(p, true);
  if (index != -1) {
    const TRect r = fCheckListBox->ItemRect(index);
    return Y >= (r.Top + r.Bottom) / 2 ? index + 1 : index;
  }
  TRect last = fCheckListBox->ItemRect(count - 1);
  last.Bottom = fCheckListBox->ClientHeight();
  return PtInRect(last, p) ? count : -1;
}

void TkvCustomGridCustomizationPopup::CheckListBoxStartDrag(TObject*, TDragObject*&) {
  const TPoint p = fCheckListBox->ScreenToClient(Mouse->CursorPos());
  if (fCheckListBox->ItemAtPos(p, true) == -1) {
    CancelDrag();
    return;
  }
  fDropIndex = -1;
}

void TkvCustomGridCustomizationPopup::CheckListBoxDragOver(TObject*, TObject*, int X, int Y, TDragState State,
                                                           bool& Accept) {
  int index = GetDropIndex(X, Y);
  Accept = index != -1;
  if (State == dsDragLeave) index = -1;
  if (index != fDropIndex) {
    HideDropMarks();
    fDropIndex = index;
    ShowDropMarks();
  }
  CheckScrolling(X);
}

bool TkvCustomGridCustomizationPopup::GetDropMarkBounds(TRect (&ARects)[2]) {
  const int count = fCheckListBox->Count();
  if (fDropIndex < 0 || count == 0) return false;
  TkvCustomInnerCheckListBox* inner = fCheckListBox->InnerCheckListBox();
  TRect line;
  if (fDropIndex < count) {
    line = inner->ItemRect(fDropIndex);
    line.Bottom = line.Top;
  } else {
    line = inner->ItemRect(count - 1);
    line.Top = line.Bottom;
  }
  const TRect clip = inner->ClientRect();
  const int places[2] = {0, 2};
  for (int i = 0; i < 2; ++i) {
    TkvCustomGridMovingObject::PlaceArrow(places[i], line, clip, ARects[i]);
    const int shift = ARects[i].Width() + 1;
    OffsetRect(ARects[i], places[i] == 0 ? shift : -shift, 0);
  }
  return true;
}

void TkvCustomGridCustomizationPopup::ShowDropMarks() {
  TRect marks[2];
  if (!GetDropMarkBounds(marks)) return;
  TCanvas* canvas = fCheckListBox->InnerCheckListBox()->Canvas();
  canvas->Pen()->SetColor(kDropMarkOutline);
  canvas->Brush()->SetColor(kDropMarkFill);
  const int places[2] = {0, 2};
  for (int i = 0; i < 2; ++i) {
    TPoint points[7];
    TkvCustomGridMovingObject::GetArrowPolygon(places[i], marks[i], points);
    Polygon(canvas->Handle(), points, 7);
  }
}

void TkvCustomGridCustomizationPopup::HideDropMarks() {
  TRect marks[2];
  TkvCustomInnerCheckListBox* inner = fCheckListBox->InnerCheckListBox();
  if (!GetDropMarkBounds(marks) || !inner->HandleAllocated()) return;
  for (const TRect& r : marks) ::InvalidateRect(inner->Handle(), &r, true);
  ::UpdateWindow(inner->Handle());
}

void TkvCustomGridCustomizationPopup::CheckScrolling(int X) {
  Byte direction = kvcsdNone;
  if (fDropIndex != -1 && fCheckListBox->Columns() >= 2) {
    if (X <= kScrollZoneLeft)
      direction = kvcsdLeft;
    else if (X >= fCheckListBox->ClientWidth() - kScrollZoneRight)
      direction = kvcsdRight;
  }
  SetScrollDirection(direction);
}

void TkvCustomGridCustomizationPopup::SetScrollDirection(Byte AValue) {
  if (fScrollDirection == AValue) return;
  fScrollDirection = AValue;
  fScrollTimer.reset();
  if (AValue == kvcsdNone) return;
  fScrollTimer = std::make_unique<TkvTimer>(nullptr);
  fScrollTimer->SetInterval(kScrollInterval);
  fScrollTimer->SetOnTimer(TNotifyEvent(this, &TkvCustomGridCustomizationPopup::ScrollTimerHandler));
}

void TkvCustomGridCustomizationPopup::ScrollTimerHandler(TObject*) {
  const int top = fCheckListBox->TopIndex();
  if (fScrollDirection == kvcsdLeft) {
    fCheckListBox->SetTopIndex(top - 1);
  } else {
    // A multi-column list moves its top by whole columns: the index goes up
    // until the top really changes.
    for (int index = top + 1; index < fCheckListBox->Count() && fCheckListBox->TopIndex() == top; ++index)
      fCheckListBox->SetTopIndex(index);
  }
  bool accept = false;
  const TPoint p = fCheckListBox->ScreenToClient(Mouse->CursorPos());
  CheckListBoxDragOver(fCheckListBox, nullptr, p.X, p.Y, dsDragMove, accept);
}

void TkvCustomGridCustomizationPopup::CheckListBoxEndDrag(TObject*, TObject*, int, int) {
  SetScrollDirection(kvcsdNone);
}

void TkvCustomGridCustomizationPopup::CheckListBoxDragDrop(TObject*, TObject*, int X, int Y) {
  const int index = GetDropIndex(X, Y);
  if (index == -1) return;
  HideDropMarks();
  fDropIndex = -1;
  TkvCheckListBoxItems* entries = fCheckListBox->Items();
  const int count = entries->Count();
  int target = index == count ? GetItemIndex(entries->GetItemObject(count - 1)) + 1
                              : GetItemIndex(entries->GetItemObject(index));
  std::vector<TObject*> moved;
  for (int i = 0; i < count; ++i)
    if (fCheckListBox->Selected(i)) moved.push_back(entries->GetItemObject(i));
  if (moved.empty()) return;
  // A handler told of a moved item may free the view, and this popup with it.
  TWeakRef<TkvCustomGridCustomizationPopup> alive(this);
  TWeakRef<TkvCustomGridView> view(GridView());
  view->BeginUpdate();
  try {
    for (TObject* item : moved) {
      SetItemIndex(item, target);
      if (!alive) break;
      target = GetItemIndex(item) + 1;
    }
  } catch (...) {
    if (view) view->EndUpdate();
    throw;
  }
  if (view) view->EndUpdate();
  if (!alive) return;
  RefillCheckListBox();
  // The first moved entry is the current one (which also unselects the
  // others), and every moved entry is selected again.
  fCheckListBox->SetItemIndex(entries->IndexOfObject(moved.front()));
  for (TObject* item : moved)
    if (const int at = entries->IndexOfObject(item); at != -1) fCheckListBox->SetSelected(at, true);
}

void TkvCustomGridCustomizationPopup::RefillCheckListBox() {
  TkvCheckListBoxItems* entries = fCheckListBox->Items();
  entries->BeginUpdate();
  try {
    entries->Clear();
    AddCheckListBoxItems();
  } catch (...) {
    entries->EndUpdate();
    throw;
  }
  entries->EndUpdate();
}

// ---------------------------------------------------------------------------
// The quick customization of items
// ---------------------------------------------------------------------------

void TkvCustomGridItemsCustomizationPopup::AddCheckListBoxItems() {
  TkvCheckListBoxItems* entries = CheckListBox()->Items();
  TkvCustomGridTableView* view = TableView();
  entries->BeginUpdate();
  try {
    for (int i = 0; i < view->ItemCount(); ++i) {
      TkvCustomGridTableItem* item = view->Items(i);
      if (!item->IsVisibleForCustomization()) continue;
      TkvCheckListBoxItem* entry = entries->Add();
      entry->SetText(item->GetAlternateOrCaption());
      entry->SetItemObject(item);
      entry->SetChecked(item->GetVisible());
    }
  } catch (...) {
    entries->EndUpdate();
    throw;
  }
  entries->EndUpdate();
}

int TkvCustomGridItemsCustomizationPopup::GetDropDownCount() {
  return TableView()->OptionsCustomize()->ItemsQuickCustomizationMaxDropDownCount();
}

bool TkvCustomGridItemsCustomizationPopup::SupportsReordering() {
  return TableView()->OptionsCustomize()->AllowsQuickReordering();
}

void TkvCustomGridItemsCustomizationPopup::SetItemChecked(TObject* AItem, bool AChecked) {
  static_cast<TkvCustomGridTableItem*>(AItem)->SetVisible(AChecked);
  UpdateSite();
}

int TkvCustomGridItemsCustomizationPopup::GetItemIndex(TObject* AItem) {
  return static_cast<TkvCustomGridTableItem*>(AItem)->Index();
}

void TkvCustomGridItemsCustomizationPopup::SetItemIndex(TObject* AItem, int AIndex) {
  auto* item = static_cast<TkvCustomGridTableItem*>(AItem);
  item->SetIndex(item->Index() < AIndex ? AIndex - 1 : AIndex);
  UpdateSite();
}

void TkvCustomGridItemsCustomizationPopup::UpdateSite() {
  // The grid shows the change before the next click.
  if (TkvGridSite* site = GridView()->GetSite(); site && site->HandleAllocated()) site->Update();
}

// ---------------------------------------------------------------------------
// The controller's popups
// ---------------------------------------------------------------------------

namespace {
template <class T>
T* PopupMadeOnFirstUse(TWeakRef<TkvCustomGridPopup>& APopup, TkvCustomGridPopupClass AClass,
                       TkvCustomGridView* AGridView) {
  if (!APopup) APopup.Reset(AClass->Create(AGridView));
  return static_cast<T*>(APopup.Get());
}
}  // namespace

TkvGridFilterPopup* TkvCustomGridTableController::GetFilterPopup() {
  return PopupMadeOnFirstUse<TkvGridFilterPopup>(fFilterPopup, GetFilterPopupClass(), GridView());
}

TkvGridFilterMRUItemsPopup* TkvCustomGridTableController::GetFilterMRUItemsPopup() {
  return PopupMadeOnFirstUse<TkvGridFilterMRUItemsPopup>(fFilterMRUItemsPopup, GetFilterMRUItemsPopupClass(),
                                                         GridView());
}

TkvCustomGridItemsCustomizationPopup* TkvCustomGridTableController::GetItemsCustomizationPopup() {
  return PopupMadeOnFirstUse<TkvCustomGridItemsCustomizationPopup>(fItemsCustomizationPopup,
                                                                   GetItemsCustomizationPopupClass(), GridView());
}

TkvCustomGridPopupClass TkvCustomGridTableController::GetFilterPopupClass() const {
  return TkvGridFilterPopup::StaticClass();
}

TkvCustomGridPopupClass TkvCustomGridTableController::GetFilterMRUItemsPopupClass() const {
  return TkvGridFilterMRUItemsPopup::StaticClass();
}

TkvCustomGridPopupClass TkvCustomGridTableController::GetItemsCustomizationPopupClass() const {
  return TkvCustomGridItemsCustomizationPopup::StaticClass();
}

bool TkvCustomGridTableController::IsPopupShown() const {
  for (const TWeakRef<TkvCustomGridPopup>* popup : {&fFilterPopup, &fFilterMRUItemsPopup, &fItemsCustomizationPopup})
    if (TkvCustomGridPopup* shown = popup->Get(); shown && shown->Visible()) return true;
  return false;
}

void TkvCustomGridTableController::FreePopups() {
  delete fFilterPopup.Get();
  delete fFilterMRUItemsPopup.Get();
  delete fItemsCustomizationPopup.Get();
}
