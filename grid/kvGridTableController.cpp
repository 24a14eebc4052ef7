// The table view's controller: the focus rules of the filter row and the new
// item row, the arrow keys, Home and End, and horizontal scrolling.
#include "grid/kvGridTableView.h"

#include <limits>
#include <utility>

#include "grid/kvGridRows.h"
#include "platform/gui/Forms.h"

IMPLEMENT_CLASS(TkvGridTableController)

namespace {

using TViewLink = TWeakRef<TkvCustomGridView>;

// Pixels a line step scrolls the content horizontally.
constexpr int kScrollStep = 10;

}  // namespace

TkvGridTableView* TkvGridTableController::GridTableView() const {
  return dynamic_cast<TkvGridTableView*>(GridView());
}

TkvGridViewData* TkvGridTableController::GridViewData() const { return dynamic_cast<TkvGridViewData*>(ViewData()); }

TkvGridTableViewInfo* TkvGridTableController::GridTableViewInfo() const {
  return dynamic_cast<TkvGridTableViewInfo*>(ViewInfo());
}

void TkvGridTableController::SetLeftPos(int Value) {
  TkvGridTableViewInfo* info = GridTableViewInfo();
  if (info && info->HasBounds()) {
    TRect client;
    info->GetClientBounds(client);
    Value = std::min(Value, info->DataWidth() - client.Width());
  }
  Value = std::max(Value, 0);
  if (Value == fLeftPos) return;
  const int delta = fLeftPos - Value;
  fLeftPos = Value;
  TkvGridTableView* view = GridTableView();
  if (!view) return;
  const TViewLink link(view);
  if (info && info->HasBounds() && view->CanScrollContentInPlace()) {
    view->Offset(0, delta, 0);
    if (!link) return;
    if (TkvGridSite* site = Site()) site->UpdateScrollBars();
  } else {
    view->LayoutChanged();
  }
  if (link) view->DoLeftPosChanged();
}

void TkvGridTableController::InitScrollBarsParameters() {
  TkvGridTableViewInfo* info = GridTableViewInfo();
  TkvGridSite* site = Site();
  if (!info || !site || !info->HasBounds()) return;
  TRect client;
  info->GetClientBounds(client);
  site->SetScrollBarParams(sbHorizontal, 0, info->DataWidth() - 1, kScrollStep, client.Width(), fLeftPos, true, true);
  site->SetScrollBarParams(sbVertical, 0, GetScrollBarRecordCount() - 1, 1, info->VisibleRecordCount(),
                           GetScrollBarPos(), true, true);
}

void TkvGridTableController::Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) {
  const TViewLink view(GridView());
  if (AKind == sbHorizontal) {
    TkvGridTableViewInfo* info = GridTableViewInfo();
    TRect client;
    if (info) info->GetClientBounds(client);
    switch (ACode) {
      case scLineUp: SetLeftPos(fLeftPos - kScrollStep); break;
      case scLineDown: SetLeftPos(fLeftPos + kScrollStep); break;
      case scPageUp: SetLeftPos(fLeftPos - client.Width()); break;
      case scPageDown: SetLeftPos(fLeftPos + client.Width()); break;
      case scTrack:
      case scPosition: SetLeftPos(APos); break;
      case scTop: SetLeftPos(0); break;
      case scBottom: SetLeftPos(std::numeric_limits<int>::max()); break;
      default: break;
    }
    if (view) APos = fLeftPos;
    return;
  }
  // A buffered provider moves only when the thumb is let go.
  const bool buffered = DataController()->IsProviderBuffered();
  switch (ACode) {
    case scLineUp: ScrollRecords(false, 1); break;
    case scLineDown: ScrollRecords(true, 1); break;
    case scPageUp: ScrollPage(false); break;
    case scPageDown: ScrollPage(true); break;
    case scPosition:
      if (buffered) SetScrollBarPos(APos);
      break;
    case scTrack:
      if (!buffered) SetScrollBarPos(APos);
      break;
    case scTop: SetTopRecordIndexChecked(0); break;
    case scBottom: SetTopRecordIndexChecked(std::numeric_limits<int>::max()); break;
    default: break;
  }
  if (view) APos = GetScrollBarPos();
}

bool TkvGridTableController::IsLastMasterRowCut(bool AIgnoreScrollPos) {
  TkvGridTableView* view = GridTableView();
  TkvCustomGridTableViewData* data = TableViewData();
  if (!view || !data || !view->IsMaster() || data->RecordCount() == 0) return false;
  const bool lastPage = TopRecordIndex() >= TkvCustomGridTableController::GetMaxTopRecordIndex();
  if (!lastPage && !(AIgnoreScrollPos && data->RecordCount() == 1)) return false;
  TkvCustomGridRecord* last = data->GetStoredRecord(data->RecordCount() - 1);
  auto* row = last ? dynamic_cast<TkvGridMasterDataRowViewInfo*>(last->ViewInfo()) : nullptr;
  return row && row->Expanded() && !row->IsDetailsSiteFullyVisible() && !row->IsDetailsSiteAtMaxHeight();
}

int TkvGridTableController::GetMaxTopRecordIndex() {
  return TkvCustomGridTableController::GetMaxTopRecordIndex() + (IsLastMasterRowCut(false) ? 1 : 0);
}

int TkvGridTableController::GetScrollBarRecordCount() {
  return TkvCustomGridTableController::GetScrollBarRecordCount() + (IsLastMasterRowCut(false) ? 1 : 0);
}

void TkvGridTableController::MakeColumnVisible(TkvGridColumn* AColumn) {
  TkvGridTableView* view = GridTableView();
  if (!view || !AColumn) return;
  const int index = AColumn->VisibleIndex();
  if (index < 0 || index >= view->VisibleColumnCount()) return;
  const TViewLink link(view);
  MakeFocusedRecordVisible();
  if (!link) return;
  TkvGridTableViewInfo* info = GridTableViewInfo();
  if (!info || !info->HasBounds()) return;
  TRect client;
  info->GetClientBounds(client);
  int left = 0;
  int width = 0;
  info->GetColumnCellBounds(index, true, left, width);
  if (width < client.Width()) {
    if (left + width > client.Right) SetLeftPos(fLeftPos + left + width - client.Right);
    if (!link) return;
    info = GridTableViewInfo();
    if (!info) return;
    info->GetColumnCellBounds(index, true, left, width);
    if (left < client.Left) SetLeftPos(fLeftPos - (client.Left - left));
  } else {
    SetLeftPos(fLeftPos + left - client.Left);
  }
}

void TkvGridTableController::ColumnHeaderClick(TkvGridColumn* AColumn, TShiftState AShift) {
  TkvGridTableView* view = GridTableView();
  if (!view || !AColumn || !AColumn->CanSort()) return;
  const TViewLink link(view);
  const bool groupBySorting = view->OptionsCustomize()->GroupBySorting();
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  view->BeginUpdate();
  try {
    // The first sorted column that may be grouped becomes the one grouping.
    const auto groupByFirstSorted = [&] {
      if (!groupBySorting || view->GroupedColumnCount() > 0 || view->SortedItemCount() == 0) return;
      auto* first = dynamic_cast<TkvGridColumn*>(view->SortedItems(0));
      if (first && first->CanGroup()) first->SetGroupIndex(0);
    };
    if (AShift.Contains(ssCtrl)) {
      if (groupBySorting && AColumn->GroupIndex() == 0 && AColumn->CanGroup()) {
        AColumn->SetGroupIndex(-1);
        AColumn->SetVisible(true);
      }
      AColumn->SetSortOrder(soNone);
      groupByFirstSorted();
    } else {
      // The order the click toggles is the one before the sorting is cleared.
      const TkvDataSortOrder order = AColumn->SortOrder();
      if (!AShift.Contains(ssShift) && AColumn->GroupIndex() < 0) {
        if (groupBySorting && AColumn->CanGroup()) {
          while (view->GroupedColumnCount() > 0) {
            TkvGridColumn* grouped = view->GroupedColumns(view->GroupedColumnCount() - 1);
            grouped->SetGroupIndex(-1);
            grouped->SetVisible(true);
          }
          DataController()->Groups()->ClearGrouping();
        }
        DataController()->ClearSorting(true);
      }
      AColumn->SetSortOrder(order == soAscending ? soDescending : soAscending);
      if (groupBySorting && view->SortedItemCount() > 0 && view->SortedItems(0) == AColumn &&
          AColumn->CanGroup())
        groupByFirstSorted();
    }
  } catch (...) {
    if (link) view->EndUpdate();
    Screen->SetCursor(cursor);
    throw;
  }
  if (link) view->EndUpdate();
  Screen->SetCursor(cursor);
  if (link) MakeFocusedRecordVisible();
}

void TkvGridTableController::SetPressedColumn(TkvGridColumn* Value) {
  if (Value == fPressedColumn) return;
  TkvGridColumn* previous = std::exchange(fPressedColumn, Value);
  TkvCustomGridViewInfo* info = ViewInfo();
  if (!info || info->IsCalculating()) return;
  RepaintColumnHeaders(previous);
  RepaintColumnHeaders(Value);
  if (TkvGridSite* site = Site(); site && site->HandleAllocated()) site->Update();
}

void TkvGridTableController::RepaintColumnHeaders(TkvGridColumn* AColumn) {
  TkvGridTableViewInfo* info = GridTableViewInfo();
  if (!AColumn || !info) return;
  const auto repaint = [AColumn](TkvCustomGridPartViewInfo* APart, int AIndex) {
    auto* container = dynamic_cast<TkvGridColumnContainerViewInfo*>(APart);
    if (!container || AIndex < 0 || AIndex >= container->Count()) return;
    TkvGridColumnHeaderViewInfo* item = container->GetItem(AIndex);
    if (item->Column() == AColumn && item->Calculated()) item->Invalidate();
  };
  repaint(info->HeaderViewInfo(), AColumn->VisibleIndex());
  repaint(info->GroupByBoxViewInfo(), AColumn->GroupIndex());
}

bool TkvGridTableController::KeepsWidthWhileSizing(TkvGridColumn* AColumn) {
  auto* sized = dynamic_cast<TkvGridColumn*>(ForcingWidthItem());
  if (!sized || !AColumn) return false;
  if (AColumn == sized) return true;
  TkvGridTableView* view = GridTableView();
  const int index = AColumn->VisibleIndex();
  const int sizedIndex = sized->VisibleIndex();
  return view && index >= 0 && sizedIndex != view->VisibleColumnCount() - 1 && index < sizedIndex;
}

void TkvGridTableController::MakeItemVisible(TkvCustomGridTableItem* AItem) {
  MakeColumnVisible(dynamic_cast<TkvGridColumn*>(AItem));
}

void TkvGridTableController::DoCheckCoordinates() {
  const TViewLink view(GridView());
  TkvCustomGridTableController::DoCheckCoordinates();
  if (view) SetLeftPos(fLeftPos);
}

bool TkvGridTableController::IsFilterRowFocused() const {
  TkvGridViewData* data = GridViewData();
  return data && data->FilterRow() && data->FilterRow()->Selected();
}

bool TkvGridTableController::IsNewItemRowFocused() const {
  TkvGridViewData* data = GridViewData();
  return data && data->NewItemRecord() && DataController()->NewItemRowFocused();
}

TkvCustomGridRecord* TkvGridTableController::GetFocusedRecord() {
  if (IsFilterRowFocused()) return GridViewData()->FilterRow();
  if (TkvCustomGridRecord* record = TkvCustomGridTableController::GetFocusedRecord()) return record;
  return IsNewItemRowFocused() ? GridViewData()->NewItemRecord() : nullptr;
}

void TkvGridTableController::SetFocusedRecord(TkvCustomGridRecord* ARecord) {
  TkvGridViewData* data = GridViewData();
  TkvGridFilterRow* filter = data ? data->FilterRow() : nullptr;
  TkvCustomGridRecord* newItem = data ? data->NewItemRecord() : nullptr;
  const TViewLink view(GridView());
  if (ARecord && ARecord == filter) {
    // The data controller keeps its focus on the row it had.
    filter->SetSelected(true);
    return;
  }
  if (IsFilterRowFocused()) {
    filter->SetSelected(false);
    if (!view || !ARecord) return;
  }
  if (ARecord && ARecord == newItem) {
    newItem->SetSelected(true);
    return;
  }
  if (!ARecord && IsNewItemRowFocused()) {
    newItem->SetSelected(false);
    if (!view) return;
  }
  TkvCustomGridTableController::SetFocusedRecord(ARecord);
}

bool TkvGridTableController::FocusSpecialRowAbove() {
  TkvGridViewData* data = GridViewData();
  if (!data || IsFilterRowFocused()) return false;
  TkvGridFilterRow* filter = data->FilterRow();
  TkvCustomGridRecord* target = IsNewItemRowFocused() ? filter : (data->NewItemRecord() ? data->NewItemRecord() : filter);
  if (!target) return false;
  SetFocusedRecord(target);
  return true;
}

bool TkvGridTableController::FocusSpecialRowBelow() {
  TkvGridViewData* data = GridViewData();
  if (!data || !IsSpecialRowFocused()) return false;
  TkvCustomGridRecord* target = IsFilterRowFocused() ? data->NewItemRecord() : nullptr;
  if (!target) target = data->GetRecordChecked(std::max(TopRecordIndex(), 0));
  if (!target) return false;
  SetFocusedRecord(target);
  return true;
}

void TkvGridTableController::FilterRowFocusChanging(bool AFocused) {
  if (AFocused)
    DataController()->PostEditingData();
  else
    EditingController()->HideEdit(!GridView()->ComponentState().Contains(csDestroying));
}

void TkvGridTableController::FilterRowFocusChanged() {
  if (auto* view = GridTableView()) {
    const int row = DataController()->GetFocusedRowIndex();
    view->FocusedRecordChanged(row, row, false);
  }
}

void TkvGridTableController::FocusedRecordChanged(int APrevRowIndex, int AFocusedRowIndex,
                                                  bool ANewItemRecordFocusingChanged) {
  if (IsFilterRowFocused() && fFilterRowApplying) return;
  const TViewLink view(GridView());
  TkvCustomGridTableController::FocusedRecordChanged(APrevRowIndex, AFocusedRowIndex, ANewItemRecordFocusingChanged);
  if (view && (APrevRowIndex != AFocusedRowIndex || ANewItemRecordFocusingChanged) && IsFilterRowFocused())
    GridViewData()->FilterRow()->SetSelected(false);
}

bool TkvGridTableController::CanAppend() {
  TkvGridViewData* data = GridViewData();
  return !(data && data->NewItemRecord()) && TkvCustomGridTableController::CanAppend();
}

void TkvGridTableController::ScrollPage(bool ADown) {
  TkvGridTableViewInfo* info = GridTableViewInfo();
  const int visible = std::max(info ? info->VisibleRecordCount() : 1, 1);
  const int top = TopRecordIndex();
  if (ADown) {
    SetTopRecordIndexChecked(top + std::max(visible - 1, 1));
    return;
  }
  // A buffered provider has rows before the first one it holds.
  if (DataController()->IsProviderBuffered() && (top <= 0 || top < visible)) {
    SetTopRecordIndexChecked(top - std::max(visible - 1, 1));
    return;
  }
  if (top <= 0) return;
  SetTopRecordIndexChecked(top - std::max(GetPageRecordCount(top, false) - 1, 1));
}

bool TkvGridTableController::CanDelete(bool ACheckOptions) {
  return !IsSpecialRowFocused() && TkvCustomGridTableController::CanDelete(ACheckOptions);
}

bool TkvGridTableController::CanEdit() { return !IsFilterRowFocused() && TkvCustomGridTableController::CanEdit(); }

bool TkvGridTableController::CanInsert(bool ACheckOptions) {
  return !IsFilterRowFocused() && TkvCustomGridTableController::CanInsert(ACheckOptions);
}

bool TkvGridTableController::IsMultiSelectKey(Word Key, TShiftState Shift, bool AFocusedRecordChanged) {
  if (Key == VK_UP || Key == VK_DOWN) return true;
  if (Key == VK_HOME || Key == VK_END) {
    TkvGridTableView* view = GridTableView();
    TkvCustomGridRecord* record = GetFocusedRecord();
    const bool cellsMove = view && view->OptionsSelection()->CellSelect() && record && record->HasCells();
    if (!cellsMove) return true;
  }
  return TkvCustomGridTableController::IsMultiSelectKey(Key, Shift, AFocusedRecordChanged);
}

void TkvGridTableController::DoKeyDown(Word& Key, TShiftState Shift) {
  const TViewLink view(GridView());
  if (Key == VK_PRIOR) {
    // Up from the first data row goes to the special rows; nothing further
    // up is swallowed.
    if (IsFilterRowFocused()) {
      Key = 0;
      return;
    }
    if (IsNewItemRowFocused() || IsAtFirstRecord()) {
      const bool special = IsNewItemRowFocused();
      if (FocusSpecialRowAbove() || special) {
        if (view) Key = 0;
        return;
      }
    }
  }
  TkvCustomGridTableController::DoKeyDown(Key, Shift);
  if (!view) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_UP:
      if (IsFilterRowFocused()) {
        Key = 0;
      } else if (IsNewItemRowFocused()) {
        FocusSpecialRowAbove();
        if (view) Key = 0;
      } else if (!FocusNextRecord(DataController()->GetFocusedRowIndex(), false, true, true, false) && view) {
        FocusSpecialRowAbove();
      }
      break;
    case VK_DOWN:
      if (IsSpecialRowFocused())
        FocusSpecialRowBelow();
      else
        FocusNextRecord(DataController()->GetFocusedRowIndex(), true, true, true, false);
      break;
    case VK_HOME:
    case VK_END: {
      const bool home = Key == VK_HOME;
      TkvCustomGridRecord* record = GetFocusedRecord();
      if (ctrl || !record || !record->HasCells() || !record->CanFocusCells()) {
        if (home)
          GoToFirst(false);
        else
          GoToLast(false, false);
      } else if (FocusNextItem(-1, home, false, !home) && view) {
        Key = 0;
      }
      break;
    }
    case VK_LEFT:
    case VK_RIGHT:
      // When no cell takes the focus the content scrolls instead.
      if (FocusNextCell(Key == VK_RIGHT, true, false)) {
        if (view) Key = 0;
      } else if (view) {
        SetLeftPos(fLeftPos + (Key == VK_RIGHT ? kScrollStep : -kScrollStep));
      }
      break;
    default:
      break;
  }
}

void TkvGridTableController::FocusLost() {
  const TViewLink view(GridView());
  TkvCustomGridTableController::FocusLost();
  if (!view) return;
  if (IsFilterRowFocused()) GridViewData()->FilterRow()->SetSelected(false);
  if (view && IsNewItemRowFocused()) GridViewData()->NewItemRecord()->SetSelected(false);
}
