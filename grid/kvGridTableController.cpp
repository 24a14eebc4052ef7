// The table view's controller: the focus rules of the filter row and the new
// item row, the arrow keys, Home and End, and horizontal scrolling.
#include "grid/kvGridTableView.h"

#include <limits>
#include <memory>
#include <utility>

#include "editors/kvTextEdit.h"
#include "grid/kvGridRows.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS(TkvGridTableController)
IMPLEMENT_CLASS(TkvGridTableEditingController)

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

TkvCustomGridDragOpenInfo* TkvGridTableController::CreateDragOpenInfo(TkvCustomGridHitTest* AHitTest) {
  if (TkvCustomGridDragOpenInfo* info = TkvCustomGridTableController::CreateDragOpenInfo(AHitTest)) return info;
  auto* tab = dynamic_cast<TkvGridDetailsSiteTabHitTest*>(AHitTest);
  TkvCustomGridRecordsViewInfo* records = GridTableViewInfo() ? GridTableViewInfo()->RecordsViewInfo() : nullptr;
  if (!tab || !tab->Level || !records || (tab->Owner && tab->Owner != Site())) return nullptr;
  // The tab lies in the details of the master row under the point.
  for (int i = 0; i < records->Count(); ++i) {
    auto* row = dynamic_cast<TkvGridMasterDataRowViewInfo*>(records->Items(i));
    if (row && row->DetailsSite() && row->DetailsSite()->Bounds().Contains(tab->HitTestPos) && row->GridRecord())
      return new TkvGridDragOpenInfoMasterDataRowTab(tab->Level, row->GridRecord());
  }
  return nullptr;
}

bool TkvGridTableController::IsContentFullyVisible() {
  return TkvCustomGridTableController::IsContentFullyVisible() && !IsLastMasterRowCut(false);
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

TkvGridEditingControllerClass TkvGridTableController::GetEditingControllerClass() const {
  return TkvGridTableEditingController::StaticClass();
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
    // Leaving the filter row applies what was typed into it, and the new
    // filter rebuilds the records: ARecord is taken again by kind and index.
    const int kind = ARecord ? data->GetKindOfRecord(ARecord) : -1;
    const int index = ARecord ? ARecord->Index() : -1;
    filter->SetSelected(false);
    if (!view || !ARecord) return;
    data = GridViewData();
    ARecord = data ? data->GetRecordOfKind(kind, index) : nullptr;
    if (!ARecord) return;
    newItem = data->NewItemRecord();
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
  if (GridModeScrollsPage(ADown)) return;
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
  if (fColumnChangedByKey && IsCellMultiSelect()) return true;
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
  TkvCustomGridTableItem* const item = FocusedItem();
  fColumnChangedByKey = false;
  DoTableKeyDown(Key, Shift);
  if (view) fColumnChangedByKey = FocusedItem() != item;
}

void TkvGridTableController::DoTableKeyDown(Word& Key, TShiftState Shift) {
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

void TkvGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TViewLink view(GridView());
  TkvGridColumn* pressed = fPressedColumn;
  TkvGridSite* site = Site();
  const bool click = pressed && Button == mbLeft && site && site->IsInDragDetectArea(X, Y);
  TkvCustomGridTableController::MouseUp(Button, Shift, X, Y);
  if (!view) return;
  // A handler may have freed the column meanwhile: it is no longer pressed then.
  const bool stillPressed = pressed && fPressedColumn == pressed;
  SetPressedColumn(nullptr);
  if (view && click && stillPressed) ColumnHeaderClick(pressed, Shift);
}

void TkvGridTableController::CancelMode() {
  const TViewLink view(GridView());
  TkvCustomGridTableController::CancelMode();
  if (view) SetPressedColumn(nullptr);
}

void TkvGridTableController::EndDragAndDrop(bool Accepted) {
  const TViewLink view(GridView());
  TkvCustomGridTableController::EndDragAndDrop(Accepted);
  if (view) SetPressedColumn(nullptr);
}

TkvCustomGridCustomizationFormClass TkvGridTableController::GetCustomizationFormClass() const {
  return TkvGridTableCustomizationForm::StaticClass();
}

TkvCustomGridPopupClass TkvGridTableController::GetItemsCustomizationPopupClass() const {
  return TkvGridColumnsCustomizationPopup::StaticClass();
}

void TkvGridTableController::AdjustCustomizationFormBounds(TRect& R) {
  TkvCustomGridTableController::AdjustCustomizationFormBounds(R);
  TkvGridTableViewInfo* info = GridTableViewInfo();
  TkvCustomGridPartViewInfo* header = info ? info->HeaderViewInfo() : nullptr;
  TkvGridSite* site = Site();
  if (!header || !site) return;
  const int bottom = site->ClientToScreen(TPoint(0, header->Bounds().Bottom)).Y;
  if (R.Top < bottom) OffsetRect(R, 0, bottom - R.Top);
}

void TkvGridTableController::FocusLost() {
  const TViewLink view(GridView());
  TkvCustomGridTableController::FocusLost();
  if (!view) return;
  if (IsFilterRowFocused()) GridViewData()->FilterRow()->SetSelected(false);
  if (view && IsNewItemRowFocused()) GridViewData()->NewItemRecord()->SetSelected(false);
}

// ---------------------------------------------------------------------------
// Editing in the filter row
// ---------------------------------------------------------------------------

void TkvGridTableController::AddTrailingWildcard(Variant& Value) {
  if (!VarIsStr(Value)) return;
  const char32_t wildcard = DataController()->Filter()->PercentWildcard();
  std::u32string text = Utf8ToUtf32(Value.AsString());
  if (text.empty() || text.back() == wildcard) return;
  text.push_back(wildcard);
  Value = Variant(Utf32ToUtf8(text));
}

void TkvGridTableController::RemoveTrailingWildcard(Variant& Value) {
  if (!VarIsStr(Value)) return;
  const char32_t wildcard = DataController()->Filter()->PercentWildcard();
  std::u32string text = Utf8ToUtf32(Value.AsString());
  if (text.empty() || text.back() != wildcard) return;
  text.pop_back();
  Value = Variant(Utf32ToUtf8(text));
}

bool TkvGridTableEditingController::IsFilterRowEditing() const {
  auto* controller = dynamic_cast<TkvGridTableController*>(Controller());
  return controller && controller->IsFilterRowFocused();
}

bool TkvGridTableEditingController::IsApplyingImmediately() const {
  auto* view = dynamic_cast<TkvGridTableView*>(GetGridView());
  return view && IsFilterRowEditing() && view->FilterRow()->ApplyChanges() == fracImmediately;
}

// A filter value asks nothing of the data controller: asking it would put
// the data row under the filter row into editing.
bool TkvGridTableEditingController::CanInitEditing() {
  return IsFilterRowEditing() ? EditingItem() != nullptr : TkvGridEditingController::CanInitEditing();
}

bool TkvGridTableEditingController::CanUpdateEditValue() {
  return !fApplyingFilterValue && TkvGridEditingController::CanUpdateEditValue();
}

bool TkvGridTableEditingController::MustHideEditOnRecordChange() {
  auto* view = dynamic_cast<TkvGridTableView*>(GetGridView());
  return (view && view->FilterRow()->Visible()) || TkvGridEditingController::MustHideEditOnRecordChange();
}

void TkvGridTableEditingController::InitEdit() {
  // The edit control's properties are its own copy of the item's: a
  // read-only item takes filter values all the same.
  if (IsFilterRowEditing() && Edit()->ActiveProperties() == Edit()->Properties())
    Edit()->Properties()->SetReadOnly(false);
  if (IsFilterRowEditing()) FillLookupItems();
  const TViewLink view(GetGridView());
  TkvGridEditingController::InitEdit();
  if (view && Edit()) fStartValue = Edit()->ReadEditValue();
}

void TkvGridTableEditingController::FillLookupItems() {
  auto* view = dynamic_cast<TkvGridTableView*>(GetGridView());
  auto* properties = dynamic_cast<TkvCustomTextEditProperties*>(Edit()->Properties());
  TkvCustomGridTableItem* item = EditingItem();
  if (!view || !properties || !item || Edit()->ActiveProperties() != properties ||
      view->FilterRow()->ApplyChanges() != fracOnCellExit)
    return;
  std::unique_ptr<TkvGridFilterValueList> values(view->TableViewData()->CreateFilterValueList());
  item->DataBinding()->FillValueList(values.get(), true, false, true);
  std::unique_ptr<TStringList> texts(new TStringList);
  for (int i = 0; i < values->GetCount(); ++i) texts->Add(values->GetItem(i).DisplayText);
  properties->SetLookupItems(texts.get());
}

void TkvGridTableEditingController::PostEditingData() {
  if (IsFilterRowEditing())
    UpdateValue();
  else
    TkvGridEditingController::PostEditingData();
}

void TkvGridTableEditingController::ApplyFilterValue(const Variant& AValue) {
  TkvCustomGridTableItem* item = EditingItem();
  if (!item) return;
  const TViewLink view(GetGridView());
  fApplyingFilterValue = true;
  try {
    item->SetEditValue(AValue);
  } catch (...) {
    if (view) fApplyingFilterValue = false;
    throw;
  }
  if (view) fApplyingFilterValue = false;
}

void TkvGridTableEditingController::EditChanged() {
  TkvGridEditingController::EditChanged();
  if (!IsApplyingImmediately() || !Edit() || fApplyingFilterValue) return;
  // A value the editor would refuse as it stands is not applied yet.
  if (!Edit()->ValidateEdit(false)) return;
  if (Edit()) ApplyFilterValue(Edit()->ReadEditValue());
}

void TkvGridTableEditingController::EditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && IsApplyingImmediately() && Edit() &&
      VarCompareValue(Edit()->ReadEditValue(), fStartValue) != vrEqual) {
    // What was typed has filtered already: the filter goes back with the editor.
    const TViewLink view(GetGridView());
    Edit()->WriteEditValue(fStartValue);
    if (!view || !Edit()) return;
    ApplyFilterValue(fStartValue);
    if (!view) return;
    HideEdit(false);
    if (view) Key = 0;
    return;
  }
  TkvGridEditingController::EditKeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------
// Cell multi-selection
// ---------------------------------------------------------------------------

bool TkvGridTableController::IsCellMultiSelect() const {
  TkvGridTableView* view = GridTableView();
  return view && view->OptionsSelection()->CellMultiSelect();
}

TkvGridColumn* TkvGridTableController::FocusedColumn() const { return dynamic_cast<TkvGridColumn*>(FocusedItem()); }

void TkvGridTableController::SelectColumn(TkvGridColumn* AColumn) {
  if (AColumn) AColumn->SetSelected(true);
}

void TkvGridTableController::UnselectColumn(TkvGridColumn* AColumn) {
  if (AColumn) AColumn->SetSelected(false);
}

void TkvGridTableController::SelectColumnRange(TkvGridColumn* AFrom, TkvGridColumn* ATo) {
  TkvGridTableView* view = GridTableView();
  if (!view || !AFrom || !ATo) return;
  int from = AFrom->VisibleIndex();
  int to = ATo->VisibleIndex();
  if (from < 0 || to < 0) return;
  if (from > to) std::swap(from, to);
  const TViewLink link(view);
  view->BeginUpdate();
  try {
    for (TkvGridColumn* column : std::vector<TkvGridColumn*>(view->SelectedColumns()))
      if (column->VisibleIndex() < from || column->VisibleIndex() > to) column->SetSelected(false);
    for (int i = from; i <= to; ++i) view->VisibleColumns(i)->SetSelected(true);
  } catch (...) {
    if (link) view->EndUpdate();
    throw;
  }
  if (!link) return;
  view->EndUpdate();
  if (link) view->DoSelectionChanged();
}

void TkvGridTableController::SelectAllColumns() {
  TkvGridTableView* view = GridTableView();
  if (view && view->VisibleColumnCount() > 0)
    SelectColumnRange(view->VisibleColumns(0), view->VisibleColumns(view->VisibleColumnCount() - 1));
}

void TkvGridTableController::ClearSelectedColumns() {
  TkvGridTableView* view = GridTableView();
  if (!view || view->SelectedColumns().empty()) return;
  const TViewLink link(view);
  view->BeginUpdate();
  try {
    for (TkvGridColumn* column : std::vector<TkvGridColumn*>(view->SelectedColumns())) column->SetSelected(false);
  } catch (...) {
    if (link) view->EndUpdate();
    throw;
  }
  if (link) view->EndUpdate();
}

void TkvGridTableController::SelectFocusedRange(bool AReplace) {
  const TViewLink view(GridView());
  TkvCustomGridTableController::SelectFocusedRange(AReplace);
  if (!view || !IsCellMultiSelect()) return;
  if (fIndicatorSelecting) {
    SelectAllColumns();
    return;
  }
  TkvGridColumn* focused = FocusedColumn();
  TkvGridColumn* start = fCellSelectionStartColumn.Get();
  SelectColumnRange(start ? start : focused, focused);
}

void TkvGridTableController::SelectFocusedRecordOnly() {
  const TViewLink view(GridView());
  TkvCustomGridTableController::SelectFocusedRecordOnly();
  if (!view || !IsCellMultiSelect()) return;
  TkvGridColumn* focused = FocusedColumn();
  if (!focused) return;
  fCellSelectionStartColumn.Reset(focused);
  const std::vector<TkvGridColumn*>& selected = GridTableView()->SelectedColumns();
  if (selected.size() != 1 || selected.front() != focused) SelectColumnRange(focused, focused);
}

void TkvGridTableController::DoNormalSelection() {
  const TViewLink view(GridView());
  TkvCustomGridTableController::DoNormalSelection();
  if (view && IsCellMultiSelect() && fIndicatorSelecting) SelectAllColumns();
}

void TkvGridTableController::SelectAll() {
  const TViewLink view(GridView());
  TkvCustomGridTableController::SelectAll();
  if (view && IsCellMultiSelect()) SelectAllColumns();
}

void TkvGridTableController::ClearSelection() {
  const TViewLink view(GridView());
  TkvCustomGridTableController::ClearSelection();
  if (view) ClearSelectedColumns();
}

void TkvGridTableController::FocusedItemChanged(TkvCustomGridTableItem* APrevItem) {
  const TViewLink view(GridView());
  TkvCustomGridTableController::FocusedItemChanged(APrevItem);
  if (view && !fCellSelectionStartColumn) fCellSelectionStartColumn.Reset(FocusedColumn());
}

bool TkvGridTableController::IsPullFocusing() {
  return IsCellMultiSelect() || TkvCustomGridTableController::IsPullFocusing();
}

void TkvGridTableController::MouseSelectionDown(TkvCustomGridHitTest* AHitTest, TShiftState Shift) {
  const TViewLink view(GridView());
  fIndicatorSelecting = AHitTest && AHitTest->GetHitTestCode() == kvghtRowIndicator;
  // The indicator takes no press of its own: the row it stands for is
  // focused first, so that the selection is that row's.
  if (fIndicatorSelecting)
    if (auto* hit = dynamic_cast<TkvGridRecordHitTest*>(AHitTest))
      if (TkvCustomGridRecord* record = hit->GetRecord(); record && !record->IsFocused()) {
        record->SetFocused(true);
        if (!view) return;
      }
  try {
    TkvCustomGridTableController::MouseSelectionDown(AHitTest, Shift);
  } catch (...) {
    if (view) fIndicatorSelecting = false;
    throw;
  }
  if (view) fIndicatorSelecting = false;
}

void TkvGridTableController::MultiSelectKeyDown(Word& Key, TShiftState Shift) {
  const bool ctrlSpace = Key == VK_SPACE && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift);
  if (!IsCellMultiSelect() || ctrlSpace) {
    TkvCustomGridTableController::MultiSelectKeyDown(Key, Shift);
    return;
  }
  // From the anchor row with Shift, else the focused row alone, whatever
  // the key left in Key.
  if (Shift.Contains(ssShift)) {
    SelectFocusedRange(true);
    return;
  }
  const TViewLink view(GridView());
  DataController()->SetSelectionAnchor(DataController()->GetFocusedRowIndex());
  if (view) SelectFocusedRecordOnly();
}

bool TkvGridTableController::WantsMouseAt(TkvCustomGridHitTest* AHitTest) {
  if (TkvCustomGridTableController::WantsMouseAt(AHitTest)) return true;
  if (!AHitTest) return false;
  if (auto* footer = dynamic_cast<TkvGridFooterCellHitTest*>(AHitTest)) return footer->SummaryItem != nullptr;
  switch (AHitTest->GetHitTestCode()) {
    case kvghtDetailsSiteTab:
    case kvghtExpandButton:
    case kvghtColumnHeader:
    case kvghtIndicatorHeader:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Scrolling while items are dragged
// ---------------------------------------------------------------------------

namespace {

// How near an edge the mouse scrolls while an item is dragged.
constexpr int kMovingScrollEdge = 15;

// ABefore near the start of AStart .. AEnd (across: AFrom .. ATo), AAfter
// near its end, else none.
Byte EdgeDirection(int APos, int AStart, int AEnd, int AAcross, int AFrom, int ATo, Byte ABefore, Byte AAfter) {
  if (AAcross < AFrom || AAcross >= ATo) return kvgsdNone;
  if (APos >= AStart && APos < AStart + kMovingScrollEdge) return ABefore;
  if (APos < AEnd && APos >= AEnd - kMovingScrollEdge) return AAfter;
  return kvgsdNone;
}

}  // namespace

void TkvGridTableController::CheckMovingScroll(const TPoint& P) {
  TkvGridTableViewInfo* info = GridTableViewInfo();
  if (!info || !info->HasBounds()) {
    SetScrollDirection(kvgsdNone);
    return;
  }
  TRect r;
  info->GetHorzScrollAreaBounds(r);
  Byte direction = EdgeDirection(P.X, r.Left, r.Right, P.Y, r.Top, r.Bottom, kvgsdLeft, kvgsdRight);
  if (direction == kvgsdNone) {
    info->GetVertScrollAreaBounds(r);
    direction = EdgeDirection(P.Y, r.Top, r.Bottom, P.X, r.Left, r.Right, kvgsdUp, kvgsdDown);
  }
  SetScrollDirection(direction);
}

bool TkvGridTableController::CanScroll(Byte ADirection) {
  TkvGridTableViewInfo* info = GridTableViewInfo();
  if (!info || !info->HasBounds()) return false;
  switch (ADirection) {
    case kvgsdLeft:
      return fLeftPos > 0;
    case kvgsdRight: {
      TRect client;
      info->GetClientBounds(client);
      return fLeftPos + kScrollStep <= info->DataWidth() - client.Width();
    }
    case kvgsdUp:
      return TopRecordIndex() > 0;
    case kvgsdDown:
      return TopRecordIndex() < GetMaxTopRecordIndex();
    default:
      return false;
  }
}

void TkvGridTableController::DoScroll(Byte ADirection) {
  switch (ADirection) {
    case kvgsdLeft:
      SetLeftPos(fLeftPos - kScrollStep);
      break;
    case kvgsdRight:
      SetLeftPos(fLeftPos + kScrollStep);
      break;
    case kvgsdUp:
      ScrollRecords(false, 1);
      break;
    case kvgsdDown:
      ScrollRecords(true, 1);
      break;
    default:
      break;
  }
}

bool TkvGridTableController::IsPullFocusingScrollNeeded(int X, int Y, Byte& ADirection) {
  if (TkvCustomGridTableController::IsPullFocusingScrollNeeded(X, Y, ADirection)) return true;
  TkvGridTableViewInfo* info = GridTableViewInfo();
  if (!info || !info->HasBounds()) return false;
  TRect client;
  info->GetClientBounds(client);
  const int right = std::min(client.Right, client.Left + info->DataWidth() - fLeftPos);
  if (X < client.Left) {
    ADirection = kvgsdLeft;
    return true;
  }
  if (X >= right) {
    ADirection = kvgsdRight;
    return true;
  }
  return false;
}

void TkvGridTableController::PullFocusingScroll(Byte ADirection) {
  if (ADirection != kvgsdLeft && ADirection != kvgsdRight) {
    TkvCustomGridTableController::PullFocusingScroll(ADirection);
    return;
  }
  const TViewLink view(GridView());
  TkvCustomGridTableItem* item = FocusedItem();
  FocusNextItem(item ? item->VisibleIndex() : -1, ADirection == kvgsdRight, false, false);
  if (view && CanMultiSelect(false)) SelectFocusedRange(true);
}

// ---------------------------------------------------------------------------
// Drag opening of a master row's detail tab
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvGridDragOpenInfoMasterDataRowTab)

TkvGridDragOpenInfoMasterDataRowTab::TkvGridDragOpenInfoMasterDataRowTab(TkvGridLevel* ALevel,
                                                                         TkvCustomGridRecord* AMasterRow)
    : TkvGridDragOpenInfoTab(ALevel) {
  if (!AMasterRow) return;
  fView.Reset(AMasterRow->GetGridView());
  fRowIndex = AMasterRow->Index();
}

TkvGridMasterDataRow* TkvGridDragOpenInfoMasterDataRowTab::MasterRow() const {
  auto* view = dynamic_cast<TkvCustomGridTableView*>(fView.Get());
  TkvCustomGridTableViewData* data = view ? view->TableViewData() : nullptr;
  return data ? dynamic_cast<TkvGridMasterDataRow*>(data->GetRecordChecked(fRowIndex)) : nullptr;
}

bool TkvGridDragOpenInfoMasterDataRowTab::SameAs(TkvCustomGridDragOpenInfo* AInfo) {
  if (!TkvGridDragOpenInfoTab::SameAs(AInfo)) return false;
  auto* other = static_cast<TkvGridDragOpenInfoMasterDataRowTab*>(AInfo);
  return other->fView.Get() == fView.Get() && other->fRowIndex == fRowIndex;
}

void TkvGridDragOpenInfoMasterDataRowTab::Open() {
  if (TkvGridMasterDataRow* row = MasterRow()) row->SetActiveDetailLevel(TabLevel());
}
