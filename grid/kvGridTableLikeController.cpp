// The controller of a table-like view: focus and scrolling, the key table,
// Tab and Enter across cells and out of the grid, selection by keys and
// mouse, incremental search, pull focusing, dragging over the records, and
// inserting and deleting records.
#include "grid/kvGridCustomTableView.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/kvClasses.h"
#include "grid/kvGrid.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS(TkvGridDragOpenInfoExpand)

namespace {

const char* const kvSDeleteRecordQuestion = "Delete record?";
const char* const kvSDeleteSelectedRecordsQuestion = "Delete all selected records?";
const char* const kvSDeleteConfirmationCaption = "Confirm";

constexpr Cardinal kPullFocusingScrollInterval = 50;
constexpr Cardinal kGridModeSyncInterval = 1;

using TViewLink = TWeakRef<TkvCustomGridView>;

// Only Shift, Alt, Ctrl and the double click count for the mouse selection.
TShiftState SelectionShift(TShiftState AShift) {
  TShiftState result;
  for (TShiftStateItem s : {ssShift, ssAlt, ssCtrl, ssDouble})
    if (AShift.Contains(s)) result.Include(s);
  return result;
}

TShiftState KeyShift(TShiftState AShift) {
  TShiftState result;
  for (TShiftStateItem s : {ssShift, ssAlt, ssCtrl})
    if (AShift.Contains(s)) result.Include(s);
  return result;
}

TkvGridRecordHitTest* RecordHitTest(TkvCustomGridHitTest* AHitTest) {
  return dynamic_cast<TkvGridRecordHitTest*>(AHitTest);
}

TkvCustomGridTableItem* ItemOfHitTest(TkvCustomGridHitTest* AHitTest) {
  auto* cell = AHitTest ? dynamic_cast<TkvGridTableDataCellViewInfo*>(AHitTest->HitViewInfo()) : nullptr;
  return cell ? cell->Item() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Finding the next index
// ---------------------------------------------------------------------------

int FindNextIndex(int AStart, int ACount, const TkvGridIndexTest& ATest, bool AForward, bool AWrap, bool& ACycled) {
  ACycled = false;
  if (ACount <= 0) return -1;
  int candidate;
  if (AStart < 0 || AStart >= ACount) {
    if (AForward)
      candidate = 0;
    else if (AWrap)
      candidate = ACount - 1;
    else
      return -1;
    AStart = -1;
  } else {
    candidate = AForward ? AStart + 1 : AStart - 1;
  }
  int first = -1;
  for (;;) {
    if (candidate < 0 || candidate >= ACount) {
      if (!AWrap) return -1;
      candidate = candidate < 0 ? ACount - 1 : 0;
      ACycled = true;
    }
    if (candidate == AStart) return -1;
    if (candidate == first) return -1;
    if (first == -1) first = candidate;
    if (ATest(candidate)) return candidate;
    candidate += AForward ? 1 : -1;
  }
}

// ---------------------------------------------------------------------------
// Drag opening of a record
// ---------------------------------------------------------------------------

TkvGridDragOpenInfoExpand::TkvGridDragOpenInfoExpand(TkvCustomGridRecord* ARecord) {
  if (!ARecord) return;
  fView.Reset(ARecord->GetGridView());
  fRecordIndex = ARecord->Index();
  fRecordKind = ARecord->ViewData()->GetKindOfRecord(ARecord);
}

TkvCustomGridRecord* TkvGridDragOpenInfoExpand::GridRecord() const {
  auto* view = dynamic_cast<TkvCustomGridTableView*>(fView.Get());
  TkvCustomGridTableViewData* data = view ? view->TableViewData() : nullptr;
  return data ? data->GetRecordOfKind(fRecordKind, fRecordIndex) : nullptr;
}

bool TkvGridDragOpenInfoExpand::SameAs(TkvCustomGridDragOpenInfo* AInfo) {
  if (!TkvCustomGridDragOpenInfo::SameAs(AInfo)) return false;
  auto* other = static_cast<TkvGridDragOpenInfoExpand*>(AInfo);
  return other->fView.Get() == fView.Get() && other->fRecordKind == fRecordKind &&
         other->fRecordIndex == fRecordIndex;
}

void TkvGridDragOpenInfoExpand::Open() {
  if (TkvCustomGridRecord* record = GridRecord()) record->Expand(false);
}

// ---------------------------------------------------------------------------
// Focus
// ---------------------------------------------------------------------------

TkvCustomGridTableView* TkvCustomGridTableController::TableView() const {
  return dynamic_cast<TkvCustomGridTableView*>(GridView());
}

TkvCustomGridTableViewInfo* TkvCustomGridTableController::TableViewInfo() const {
  return dynamic_cast<TkvCustomGridTableViewInfo*>(ViewInfo());
}

void TkvCustomGridTableController::UpdateSite() {
  if (TkvGridSite* site = Site(); site && site->HandleAllocated()) site->Update();
}

void TkvCustomGridTableController::SetFocusedRecord(TkvCustomGridRecord* ARecord) {
  SetFocusedRecordIndex(ARecord ? ARecord->Index() : -1);
}

bool TkvCustomGridTableController::SetFocusedRecordIndex(int AIndex) {
  TkvCustomGridTableViewData* data = TableViewData();
  if (data && data->IsIndexValid(AIndex) && !data->GetRecord(AIndex)->CanFocus()) return false;
  const bool wasFocused = DataController()->GetFocusedRowIndex() == AIndex;
  const TViewLink view(GridView());
  // A handler that frees the view frees the data controller too, which then
  // answers False: only a living view's answer counts.
  const bool changed = DataController()->ChangeFocusedRowIndex(AIndex);
  if (!view) return true;
  if (!changed) return false;
  if (fFocusRecord) {
    if (wasFocused) MakeFocusedRecordVisible();
    if (view && GetFocusedRecord()) GridView()->SetFocused(true);
  }
  return true;
}

void TkvCustomGridTableController::FocusedRecordChanged(int, int AFocusedRowIndex, bool) {
  fMouseUpShowing = false;
  const TViewLink view(GridView());
  TkvGridEditingController* editing = EditingController();
  if (editing->MustHideEditOnRecordChange()) editing->HideEdit(true);
  if (!view) return;
  TkvCustomDataController* data = DataController();
  if (AFocusedRowIndex >= 0 && !data->IsSelectionAnchorSet()) data->SetSelectionAnchor(AFocusedRowIndex);
}

bool TkvCustomGridTableController::SetFocusedItem(TkvCustomGridTableItem* AItem) {
  if (AItem && TableView() && !AItem->CanFocus(GetFocusedRecord())) return false;
  if (AItem == fFocusedItem) {
    MakeItemVisible(fFocusedItem);
    return true;
  }
  TkvCustomGridTableItem* prev = fFocusedItem;
  const TViewLink view(GridView());
  TkvGridEditingController* editing = EditingController();
  if (editing->IsEditing() && editing->EditingItem() != AItem) editing->HideEdit(true);
  if (!view) return false;
  fFocusedItem = AItem;
  FocusedItemChanged(prev);
  if (view) ShowEditIfNeeded();
  return true;
}

void TkvCustomGridTableController::FocusedItemChanged(TkvCustomGridTableItem* APrevItem) {
  TkvCustomGridTableView* view = TableView();
  if (!view || view->ComponentState().Contains(csLoading) || view->ComponentState().Contains(csDestroying)) return;
  fMouseUpShowing = false;
  DataController()->Search()->Cancel();
  MakeItemVisible(fFocusedItem);
  if (TkvCustomGridRecord* record = GetFocusedRecord()) {
    if (APrevItem) record->Invalidate(APrevItem);
    if (fFocusedItem) record->Invalidate(fFocusedItem);
  }
  if (!APrevItem || !fFocusedItem) view->UpdateNavigators();
  view->DoFocusedItemChanged(APrevItem, fFocusedItem);
}

void TkvCustomGridTableController::MakeRecordVisible(TkvCustomGridRecord* ARecord) {
  if (!ARecord || !Grid()) return;
  // A master handling a press on its cells keeps an unfocused detail where it is.
  auto* focused = dynamic_cast<TkvCustomGridTableView*>(Grid()->FocusedView());
  if (focused && focused != GridView() && GridView()->HasAsMaster(focused) && focused->IsMousePressing() &&
      !GridView()->IsFocusedView())
    return;
  const TViewLink view(GridView());
  ScrollToRecord(ARecord->Index());
  if (view && TableView()) TableView()->MakeMasterRecordVisible();
}

void TkvCustomGridTableController::ScrollToRecord(int AIndex) {
  const int index = AIndex;
  if (index < 0) return;  // the new item record stays where it is
  const TViewLink view(GridView());
  if (index < fTopRecordIndex) SetTopRecordIndexChecked(index);
  if (!view) return;
  TkvCustomGridTableViewInfo* info = TableViewInfo();
  const int visible = info ? info->VisibleRecordCount() : 0;
  if (visible > 0) {
    for (int guard = 0; guard < 2 && fTopRecordIndex + std::max(GetPageRecordCount(fTopRecordIndex, true), 1) <= index;
         ++guard) {
      const int top = index - GetPageRecordCount(index, false) + 1;
      if (top == fTopRecordIndex) break;
      SetTopRecordIndexChecked(top);
      if (!view) return;
    }
  } else if (fTopRecordIndex < index) {
    SetTopRecordIndexChecked(index);
  }
}

void TkvCustomGridTableController::MakeFocusedRecordVisible() {
  if (IsFocusing()) return;
  MakeRecordVisible(GetFocusedRecord());
}

// ---------------------------------------------------------------------------
// Top record and scrolling
// ---------------------------------------------------------------------------

void TkvCustomGridTableController::SetTopRecordIndex(int AValue) {
  if (AValue == fTopRecordIndex) return;
  const int delta = AValue - fTopRecordIndex;
  fTopRecordIndex = AValue;
  TkvCustomGridView* view = GridView();
  if (AValue != -1) {
    TkvCustomGridTableViewInfo* info = TableViewInfo();
    auto* table = TableView();
    if (info && table && table->CanOffsetRecords(delta) && info->CanOffsetRecords(delta) &&
        !info->IsCalculating()) {
      const TViewLink alive(view);
      table->Offset(delta, 0, 0);
      if (!alive) return;
      // No layout follows: the scroll bars learn the new top here.
      if (TkvGridSite* site = Site()) site->UpdateScrollBars();
    } else if (view->IsMaster()) {
      view->SizeChanged(!view->IsDetail());
    } else {
      view->LayoutChanged(true);
    }
  }
  if (auto* table = TableView()) table->DoTopRecordIndexChanged();
}

void TkvCustomGridTableController::ViewInfoCalculating() { EditingController()->ResetEditPlacement(); }

void TkvCustomGridTableController::ViewInfoCalculated() { EditingController()->PlaceEdit(); }

void TkvCustomGridTableController::RequestGridModeBufferSync() {
  if (fGridModeSyncPending || !DataController()->IsProviderBuffered()) return;
  if (!fGridModeSyncTimer) {
    fGridModeSyncTimer.reset(new TkvTimer(nullptr));
    fGridModeSyncTimer->SetEnabled(false);
    fGridModeSyncTimer->SetInterval(kGridModeSyncInterval);
    fGridModeSyncTimer->SetOnTimer(TNotifyEvent(this, &TkvCustomGridTableController::GridModeSyncTimerHandler));
  }
  fGridModeSyncPending = true;
  fGridModeSyncTimer->SetEnabled(true);
}

void TkvCustomGridTableController::GridModeSyncTimerHandler(TObject*) {
  fGridModeSyncTimer->SetEnabled(false);
  fGridModeSyncPending = false;
  TkvCustomGridViewInfo* info = ViewInfo();
  if (!info || !info->IsReady() || !info->HasBounds()) return;
  if (auto* data = dynamic_cast<TkvGridDataController*>(DataController())) data->SyncGridModeBuffer();
}

void TkvCustomGridTableController::SetTopRecordIndexChecked(int AValue) {
  CheckTopRecordIndex(AValue);
  SetTopRecordIndex(AValue);
}

void TkvCustomGridTableController::CheckTopRecordIndex(int& AIndex) {
  if (fCheckingTopIndex) return;
  fCheckingTopIndex = true;
  TkvCustomDataController* data = DataController();
  const int count = TableViewData() ? TableViewData()->RecordCount() : 0;
  if (AIndex < 0) {
    if (data->IsProviderBuffered() && !data->IsBOF()) data->MoveBy(AIndex);
    AIndex = 0;
  }
  if (AIndex > count - 1) {
    if (data->IsProviderBuffered() && !data->IsEOF()) data->MoveBy(AIndex - count + 1);
    AIndex = std::max(count - 1, 0);
  }
  if (AIndex > 0) {
    const int max = GetMaxTopRecordIndex();
    // The top the view stands at stays while the records it shows do not
    // reach the last one: rows of their own heights may answer a lower
    // maximum than what the screen shows, and lowering it then would jump.
    TkvCustomGridTableViewInfo* info = TableViewInfo();
    const bool keep = AIndex == fTopRecordIndex && info && fTopRecordIndex + info->VisibleRecordCount() < count;
    if (AIndex > max && !keep) AIndex = std::max(max, 0);
  }
  fCheckingTopIndex = false;
}

int TkvCustomGridTableController::GetMaxTopRecordIndex() {
  const int count = TableViewData() ? TableViewData()->RecordCount() : 0;
  return count - GetPageRecordCount(count - 1, false);
}

int TkvCustomGridTableController::GetPageRecordCount(int AFirstIndex, bool ADown) {
  TkvCustomGridTableViewInfo* info = TableViewInfo();
  TkvCustomGridRecordsViewInfo* records = info ? info->RecordsViewInfo() : nullptr;
  if (!info || !info->HasBounds() || !records) return 0;
  TkvCustomGridTableViewData* data = TableViewData();
  const int count = data ? data->RecordCount() : 0;
  const int left = std::max(ADown ? count - AFirstIndex : AFirstIndex + 1, 0);
  const int page = info->GetRecordsPageSize();
  TkvCustomGridTableView* view = TableView();
  if (page > 0 && view && view->IsRecordHeightUniform()) return std::min(page, left);
  // Records of their own heights fill the records area from AFirstIndex on:
  // a record on screen counts with its height, any other with the first one's.
  TRect area;
  records->GetContentBounds(area);
  const int fallback = records->Count() > 0 ? records->Items(0)->Bounds().Height() : 0;
  if (fallback <= 0) return std::min(std::max(info->VisibleRecordCount(), 1), std::max(left, 1));
  int shown = 0, height = 0;
  for (int i = AFirstIndex; i >= 0 && i < count; i += ADown ? 1 : -1) {
    TkvCustomGridRecord* record = data->GetStoredRecord(i);
    const int h = record && record->ViewInfo() ? record->ViewInfo()->Bounds().Height() : fallback;
    if (height + h > area.Height()) break;
    height += h;
    ++shown;
  }
  return std::max(shown, 1);
}

int TkvCustomGridTableController::GetBufferedRecordsBefore() {
  TkvCustomDataController* data = DataController();
  return data->IsProviderBuffered() && !data->IsBOF() ? 1 : 0;
}

int TkvCustomGridTableController::GetBufferedRecordsAfter() {
  TkvCustomDataController* data = DataController();
  return data->IsProviderBuffered() && !data->IsEOF() ? 1 : 0;
}

TkvGridDataController* TkvCustomGridTableController::GridModeDataController() const {
  TkvCustomDataController* data = DataController();
  return data->IsProviderBuffered() ? dynamic_cast<TkvGridDataController*>(data) : nullptr;
}

bool TkvCustomGridTableController::GridModeScrollsPage(bool ADown) {
  TkvGridDataController* gridMode = GridModeDataController();
  return gridMode && gridMode->GridModeScrollPage(ADown);
}

int TkvCustomGridTableController::GetScrollBarPos() {
  if (TkvGridDataController* gridMode = GridModeDataController())
    if (const int pos = gridMode->GetGridModeScrollBarPos(); pos != -1) return pos;
  return GetBufferedRecordsBefore() + fTopRecordIndex;
}

int TkvCustomGridTableController::GetScrollBarRecordCount() {
  if (TkvGridDataController* gridMode = GridModeDataController())
    if (const int count = gridMode->GetGridModeScrollBarRecordCount(); count != -1) return count;
  const int count = TableViewData() ? TableViewData()->RecordCount() : 0;
  return GetBufferedRecordsBefore() + count + GetBufferedRecordsAfter();
}

void TkvCustomGridTableController::SetScrollBarPos(int AValue) {
  TkvGridDataController* gridMode = GridModeDataController();
  if (gridMode && gridMode->SetGridModeScrollBarPos(AValue)) return;
  if (DataController()->IsProviderBuffered())
    SetTopRecordIndexChecked(AValue - GetBufferedRecordsBefore());
  else
    SetTopRecordIndex(AValue);
}

void TkvCustomGridTableController::ScrollPage(bool ADown) {
  if (GridModeScrollsPage(ADown)) return;
  if (ADown)
    ScrollPageDown();
  else
    ScrollPageUp();
}

void TkvCustomGridTableController::ScrollRecords(bool ADown, int ACount) {
  TkvGridDataController* gridMode = GridModeDataController();
  if (gridMode && gridMode->GridModeScrollRecords(ADown, ACount)) return;
  SetTopRecordIndexChecked(fTopRecordIndex + (ADown ? ACount : -ACount));
}

void TkvCustomGridTableController::ScrollPageDown() {
  TkvCustomGridTableViewInfo* info = TableViewInfo();
  SetTopRecordIndexChecked(fTopRecordIndex + std::max(info ? info->VisibleRecordCount() : 1, 1));
}

void TkvCustomGridTableController::ScrollPageUp() {
  TkvCustomGridTableViewInfo* info = TableViewInfo();
  SetTopRecordIndexChecked(fTopRecordIndex - std::max(info ? info->VisibleRecordCount() : 1, 1));
}

void TkvCustomGridTableController::DoCheckCoordinates() { SetTopRecordIndexChecked(fTopRecordIndex); }

void TkvCustomGridTableController::FocusNextPage(bool ASelect) {
  const TViewLink view(GridView());
  MakeFocusedRecordVisible();
  if (!view) return;
  TkvCustomGridTableViewInfo* info = TableViewInfo();
  const int visible = std::max(info ? info->VisibleRecordCount() : 1, 1);
  if (fTopRecordIndex + visible == DataController()->GetFocusedRowIndex() + 1) ScrollPage(true);
  if (!view) return;
  // Scrolling may have made the view info anew.
  info = TableViewInfo();
  const int visibleNow = std::max(info ? info->VisibleRecordCount() : 1, 1);
  const int last = std::min(fTopRecordIndex + visibleNow, TableViewData()->RecordCount()) - 1;
  FocusRecordByIndexAndSelect(last, ASelect);
  if (view) UpdateSite();
}

void TkvCustomGridTableController::FocusPrevPage(bool ASelect) {
  const TViewLink view(GridView());
  MakeFocusedRecordVisible();
  if (!view) return;
  if (fTopRecordIndex == DataController()->GetFocusedRowIndex()) ScrollPage(false);
  if (!view) return;
  FocusRecordByIndexAndSelect(fTopRecordIndex, ASelect);
  if (view) UpdateSite();
}

// ---------------------------------------------------------------------------
// Moving the focus
// ---------------------------------------------------------------------------

int TkvCustomGridTableController::FindNextRecord(int AStart, bool AGoForward, bool AGoOnCycle, bool& ACycled) {
  TkvCustomGridTableViewData* data = TableViewData();
  TkvCustomDataController* controller = DataController();
  if (!data) return -1;
  if (controller->IsProviderBuffered()) {
    // A buffered provider loads the next record when the search would leave
    // the records loaded.
    if (AGoForward && AStart == data->RecordCount() - 1 && !controller->IsEOF()) {
      controller->MoveBy(1);
      AStart = controller->GetFocusedRowIndex() - 1;
    } else if (!AGoForward && AStart == 0 && !controller->IsBOF()) {
      controller->MoveBy(-1);
      AStart = controller->GetFocusedRowIndex() + 1;
    }
  }
  return FindNextIndex(
      AStart, data->RecordCount(), [data](int i) { return data->GetRecord(i)->CanFocus(); }, AGoForward, AGoOnCycle,
      ACycled);
}

int TkvCustomGridTableController::FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle,
                                               bool& ACycled) {
  TkvCustomGridTableView* view = TableView();
  if (!view) return -1;
  TkvCustomGridRecord* record = GetFocusedRecord();
  return FindNextIndex(
      AFocusedItemIndex, view->VisibleItemCount(),
      [view, record](int i) { return view->VisibleItems(i)->CanFocus(record); }, AGoForward, AGoOnCycle, ACycled);
}

bool TkvCustomGridTableController::PostOrCancelBeforeMove(int& AFocusedRowIndex, bool AGoForward) {
  TkvCustomDataController* data = DataController();
  if (!data->IsEditing()) return false;
  const TViewLink view(GridView());
  TkvGridEditingController* editing = EditingController();
  if (editing->IsEditing()) GridView()->DataController()->UpdateData();
  if (!view) return true;
  const TkvDataControllerEditStates state = data->GetEditState();
  if (state.Contains(desModified)) {
    data->Post();
    if (!view) return true;
    AFocusedRowIndex = data->GetFocusedRowIndex();
    return false;
  }
  if (state == TkvDataControllerEditStates{desInserting} && (AGoForward ? !data->IsEOF() : data->IsEOF())) {
    data->Cancel();
    return true;
  }
  return false;
}

bool TkvCustomGridTableController::FocusNextRecord(int AFocusedRowIndex, bool AGoForward, bool AGoIntoDetail,
                                                   bool AGoOutOfDetail, bool AGoOnCycle) {
  const TViewLink view(GridView());
  if (PostOrCancelBeforeMove(AFocusedRowIndex, AGoForward)) return true;
  if (!view) return true;
  TkvCustomDataController* data = DataController();
  TkvCustomGridTableViewData* viewData = TableViewData();
  TkvCustomGridTableView* table = TableView();
  const bool wasFocusedView = GridView()->IsFocusedView();
  if (data->IsProviderBuffered() && AFocusedRowIndex == -1) {
    if (AGoForward)
      data->GotoFirst();
    else if (AGoOnCycle)
      data->GotoLast();
  }
  TkvCustomGridRecord* target = nullptr;
  TkvCustomGridRecord* start = viewData->GetRecordChecked(AFocusedRowIndex);
  if (AGoForward && AGoIntoDetail && GridView()->IsMaster() && start) target = start->FirstFocusableChild();
  if (!target) {
    bool cycled = false;
    const int found = FindNextRecord(AFocusedRowIndex, AGoForward, AGoOnCycle, cycled);
    if (found == -1) {
      if (AGoForward && table && table->OptionsData()->Appending() && CanAppend()) {
        CreateNewRecord(true);
        return true;
      }
      if (GridView()->IsDetail() && AGoOutOfDetail && !data->IsProviderBuffered()) {
        auto* master = dynamic_cast<TkvCustomGridTableView*>(GridView()->GetMasterView());
        TkvCustomGridRecord* masterRecord = master ? master->TableViewData()->GetRecordChecked(GridView()->GetMasterRowIndex()) : nullptr;
        if (masterRecord) {
          if (AGoForward || !masterRecord->CanFocus())
            return master->TableController()->FocusNextRecord(masterRecord->Index(), AGoForward, !AGoForward,
                                                              !AGoForward, AGoOnCycle);
          target = masterRecord;
        }
      }
      if (!target) return false;
    } else {
      target = viewData->GetRecord(found);
      if (!AGoForward && AGoIntoDetail && GridView()->IsMaster())
        if (TkvCustomGridRecord* child = target->LastFocusableChild(true)) target = child;
    }
  }
  TkvCustomGridView* targetView = target->GetGridView();
  auto* targetController = dynamic_cast<TkvCustomGridTableController*>(targetView->Controller());
  if (!targetController) return false;
  const TViewLink targetLink(targetView);
  const int before = targetView->DataController()->GetFocusedRowIndex();
  const bool changed = targetController->SetFocusedRecordIndex(target->Index());
  if (!view || !targetLink) return true;
  if (!changed && before == targetView->DataController()->GetFocusedRowIndex()) return false;
  if (GridView()->IsFocusedView() != wasFocusedView) {
    auto* options = table ? table->OptionsSelection() : nullptr;
    if (options && options->UnselectFocusedRecordOnExit() && data->MultiSelect() && data->GetSelectedCount() == 1 &&
        AFocusedRowIndex >= 0 && data->IsRowSelected(AFocusedRowIndex))
      data->ClearSelection();
    TkvCustomGrid* grid = Grid();
    auto* focused = grid ? dynamic_cast<TkvCustomGridTableView*>(grid->FocusedView()) : nullptr;
    if (focused && focused->TableController()->CanMultiSelect(false)) focused->TableController()->SelectFocusedRecordOnly();
  }
  return true;
}

bool TkvCustomGridTableController::FocusRecordAndSelect(int AFocusedRowIndex, bool AGoForward, bool AGoIntoDetail,
                                                        bool AGoOutOfDetail, bool AGoOnCycle, bool ASelect) {
  const TViewLink view(GridView());
  const bool moved = FocusNextRecord(AFocusedRowIndex, AGoForward, AGoIntoDetail, AGoOutOfDetail, AGoOnCycle);
  if (!view) return moved;
  if (moved && ASelect && CanMultiSelect(true)) {
    DataController()->SetSelectionAnchor(DataController()->GetFocusedRowIndex());
    SelectFocusedRecordOnly();
  }
  return moved;
}

void TkvCustomGridTableController::FocusRecordByIndexAndSelect(int AIndex, bool ASelect) {
  const TViewLink view(GridView());
  if (!SetFocusedRecordIndex(AIndex) || !view) return;
  if (ASelect && CanMultiSelect(true)) {
    DataController()->SetSelectionAnchor(AIndex);
    SelectFocusedRecordOnly();
  }
}

void TkvCustomGridTableController::GoToFirst(bool ASelect) { FocusRecordAndSelect(-1, true, false, false, false, ASelect); }

void TkvCustomGridTableController::GoToLast(bool AGoIntoDetail, bool ASelect) {
  FocusRecordAndSelect(-1, false, AGoIntoDetail, AGoIntoDetail, true, ASelect);
}

void TkvCustomGridTableController::GoToNext(bool AGoIntoDetail, bool ASelect) {
  FocusRecordAndSelect(DataController()->GetFocusedRowIndex(), true, AGoIntoDetail, AGoIntoDetail, false, ASelect);
}

void TkvCustomGridTableController::GoToPrev(bool AGoIntoDetail, bool ASelect) {
  FocusRecordAndSelect(DataController()->GetFocusedRowIndex(), false, AGoIntoDetail, AGoIntoDetail, false, ASelect);
}

bool TkvCustomGridTableController::IsAtFirstRecord() {
  bool cycled = false;
  return FindNextIndex(
             DataController()->GetFocusedRowIndex(), TableViewData()->RecordCount(),
             [this](int i) { return TableViewData()->GetRecord(i)->CanFocus(); }, false, false, cycled) == -1;
}

bool TkvCustomGridTableController::IsAtLastRecord() {
  bool cycled = false;
  return FindNextIndex(
             DataController()->GetFocusedRowIndex(), TableViewData()->RecordCount(),
             [this](int i) { return TableViewData()->GetRecord(i)->CanFocus(); }, true, false, cycled) == -1;
}

bool TkvCustomGridTableController::CanFocusNextItem(int, int ANextItemIndex, bool, bool, bool) {
  return ANextItemIndex != -1;
}

bool TkvCustomGridTableController::FocusNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoToNextRecordOnCycle,
                                                 bool AGoOnCycle) {
  TkvCustomGridTableView* view = TableView();
  if (!view) return false;
  bool cycled = false;
  const int next = FindNextItem(AFocusedItemIndex, AGoForward, AGoToNextRecordOnCycle || AGoOnCycle, cycled);
  if (!CanFocusNextItem(AFocusedItemIndex, next, AGoForward, AGoOnCycle, AGoToNextRecordOnCycle)) return false;
  const TViewLink alive(view);
  if (cycled && AGoToNextRecordOnCycle) {
    TkvCustomGridRecord* focused = GetFocusedRecord();
    TkvCustomGridTableViewData* data = TableViewData();
    if (focused && focused->IsNewItemRecord()) {
      DataController()->Post();
      if (!alive) return true;
      if (data->NewItemRecord()) data->NewItemRecord()->SetFocused(true);
    } else {
      if (!FocusNextRecord(DataController()->GetFocusedRowIndex(), AGoForward, false, false, false)) return false;
      if (!alive) return true;
      TkvCustomGridRecord* now = GetFocusedRecord();
      if (!now || !now->HasCells()) return false;
    }
    if (!alive) return true;
  }
  SetFocusedItem(view->VisibleItems(next));
  return true;
}

bool TkvCustomGridTableController::FocusNextCell(bool AGoForward, bool AProcessCellsOnly, bool AAllowCellsCycle) {
  TkvCustomGridTableView* view = TableView();
  if (!view) return false;
  const bool cycle = view->OptionsBehavior()->FocusCellOnCycle();
  TkvCustomGridRecord* focused = GetFocusedRecord();
  if (focused && focused->HasCells()) {
    const int from = fFocusedItem ? fFocusedItem->VisibleIndex() : -1;
    return FocusNextItem(from, AGoForward, AAllowCellsCycle && cycle, false);
  }
  if (AProcessCellsOnly || !cycle) return false;
  const TViewLink alive(view);
  if (!FocusNextRecord(DataController()->GetFocusedRowIndex(), AGoForward, false, false, false)) return false;
  if (!alive) return true;
  TkvCustomGridRecord* now = GetFocusedRecord();
  if (now && now->HasCells()) FocusNextItem(-1, AGoForward, false, true);
  return true;
}

bool TkvCustomGridTableController::FocusFirstItem() { return FocusNextItem(-1, true, false, false); }

void TkvCustomGridTableController::LeaveGrid(bool AGoForward) {
  TkvCustomGrid* grid = Grid();
  if (!grid || !grid->IsFocused()) return;
  if (TCustomForm* form = GetParentForm(grid); form && form->HandleAllocated())
    PostMessage(form->Handle(), WM_NEXTDLGCTL, AGoForward ? 0 : 1, 0);
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

bool TkvCustomGridTableController::IsIncSearching() const { return DataController()->Search()->IsSearching(); }

String TkvCustomGridTableController::IncSearchText() const { return DataController()->Search()->GetSearchText(); }

void TkvCustomGridTableController::KeyDown(Word& Key, TShiftState Shift) {
  const TViewLink view(GridView());
  const int top = fTopRecordIndex;
  try {
    if (IsIncSearching()) {
      ProcessIncSearchKey(Key, Shift);
      if (!view) {
        Key = 0;
        return;
      }
    }
    const int focused = DataController()->GetFocusedRowIndex();
    TkvCustomGridController::KeyDown(Key, Shift);
    if (view && IsKeyForMultiSelect(Key, Shift, focused != DataController()->GetFocusedRowIndex()))
      MultiSelectKeyDown(Key, Shift);
  } catch (...) {
    if (!view)
      Key = 0;
    else if (fTopRecordIndex != top)
      UpdateSite();
    throw;
  }
  if (!view)
    Key = 0;
  else if (fTopRecordIndex != top)
    UpdateSite();
}

void TkvCustomGridTableController::DoKeyDown(Word& Key, TShiftState Shift) {
  const TViewLink view(GridView());
  TkvCustomGridTableView* table = TableView();
  if (!table) return;
  // Enter handed on by the edit control moves the focus; the record would
  // open the editor with it.
  if (TkvCustomGridRecord* record = fEnterForwarding ? nullptr : GetFocusedRecord()) {
    record->KeyDown(Key, Shift);
    if (!view) return;
  }
  const TShiftState shift = KeyShift(Shift);
  TkvCustomGridTableOptionsBehavior* behavior = table->OptionsBehavior();
  TkvCustomDataController* data = DataController();
  switch (Key) {
    case VK_TAB:
      if (!behavior->FocusCellOnTab()) break;
      if (shift.Empty() || shift == TShiftState{ssShift}) {
        const bool forward = shift.Empty();
        if (FocusNextCell(forward, false, true)) {
          if (view) Key = 0;
        } else if (view && !EditingController()->IsEditing()) {
          LeaveGrid(forward);
        }
      } else if (shift == TShiftState{ssCtrl} || shift == TShiftState{ssCtrl, ssShift}) {
        LeaveGrid(!shift.Contains(ssShift));
      }
      break;
    case VK_RETURN:
      if (behavior->GoToNextCellOnEnter() && (shift.Empty() || shift == TShiftState{ssShift})) {
        FocusNextCell(shift.Empty(), false, true);
        if (view) Key = 0;
      }
      break;
    case VK_ESCAPE:
      if (data->IsEditing()) {
        data->Cancel();
        if (!view) return;
        if (!data->IsEditing() && data->MultiSelect())
          if (TkvCustomGridRecord* record = GetFocusedRecord()) record->SetSelected(true);
      }
      if (view) Key = 0;
      break;
    case VK_PRIOR:
      FocusPrevPage(false);
      break;
    case VK_NEXT:
      FocusNextPage(false);
      break;
    case VK_INSERT:
      if (shift.Empty() && CanInsert(true))
        CreateNewRecord(false);
      else if (shift == TShiftState{ssCtrl} && !EditingController()->IsEditing())
        table->CopyToClipboard(false);
      break;
    case VK_DELETE:
      if ((shift.Empty() || shift == TShiftState{ssCtrl}) && CanDelete(true)) {
        DeleteSelection();
        if (view) Key = 0;
      }
      break;
    case 'A':
      if (shift == TShiftState{ssCtrl}) SelectAll();
      break;
    case 'C':
      if (shift == TShiftState{ssCtrl} && !EditingController()->IsEditing()) table->CopyToClipboard(false);
      break;
    default:
      break;
  }
}

bool TkvCustomGridTableController::IsKeyForMultiSelect(Word Key, TShiftState Shift, bool AFocusedRecordChanged) {
  return CanMultiSelect(true) && IsMultiSelectKey(Key, Shift, AFocusedRecordChanged);
}

bool TkvCustomGridTableController::IsMultiSelectKey(Word Key, TShiftState Shift, bool AFocusedRecordChanged) {
  if (Key == VK_SPACE || Key == VK_PRIOR || Key == VK_NEXT) return true;
  const TShiftState shift = KeyShift(Shift);
  if (shift == TShiftState{ssCtrl} && (Key == VK_INSERT || Key == 'C')) return false;
  return AFocusedRecordChanged;
}

void TkvCustomGridTableController::MultiSelectKeyDown(Word& Key, TShiftState Shift) {
  const TShiftState shift = KeyShift(Shift);
  if (Key == VK_SPACE && shift == TShiftState{ssCtrl}) {
    // Set first: a handler of the selection change may free the view.
    fSpaceHandled = true;
    ToggleFocusedRecordSelection();
    return;
  }
  if (Key == VK_SPACE && shift.Empty()) {
    // A plain Space types into the incremental search or the editor.
    if (IsIncSearching() || GetFocusedRecord() == nullptr) return;
  }
  if (shift.Contains(ssShift) && Key != 0) {
    SelectFocusedRange(true);
    return;
  }
  DataController()->SetSelectionAnchor(DataController()->GetFocusedRowIndex());
  if (shift != TShiftState{ssCtrl}) SelectFocusedRecordOnly();
}

void TkvCustomGridTableController::KeyPress(WideChar& Key) {
  if (fSpaceHandled) {
    fSpaceHandled = false;
    Key = 0;
    return;
  }
  if (Key != 8 && Key < 32) return;
  const TViewLink view(GridView());
  TkvCustomGridTableItem* item = GetIncSearchItem();
  if (item && item->CanIncSearch() && !DataController()->IsEditing()) {
    if (Key != 8) SetIncSearchText(IncSearchText() + Utf8Char(Key));
    if (!view) return;
    Key = 0;
  }
  if (Key == 0) return;
  if (TkvCustomGridRecord* record = GetFocusedRecord()) record->HandleKeyPress(Key);
}

// ---------------------------------------------------------------------------
// Incremental search
// ---------------------------------------------------------------------------

TkvCustomGridTableItem* TkvCustomGridTableController::GetIncSearchItem() {
  TkvCustomGridTableView* view = TableView();
  if (!view) return nullptr;
  if (view->OptionsSelection()->CellSelect()) return fFocusedItem;
  if (TkvCustomGridTableItem* item = view->OptionsBehavior()->IncSearchItem()) return item;
  return view->VisibleItemCount() > 0 ? view->VisibleItems(0) : nullptr;
}

void TkvCustomGridTableController::SetIncSearchText(const String& AText) {
  TkvDataControllerSearch* search = DataController()->Search();
  if (AText == search->GetSearchText() && search->IsSearching()) return;
  int itemIndex = search->IsSearching() ? search->GetItemIndex() : -1;
  if (itemIndex == -1)
    if (TkvCustomGridTableItem* item = GetIncSearchItem()) itemIndex = item->Index();
  if (itemIndex == -1) return;
  if (AText.empty())
    search->Cancel();
  else
    search->Locate(itemIndex, AText);
}

void TkvCustomGridTableController::ProcessIncSearchKey(Word& Key, TShiftState Shift) {
  TkvDataControllerSearch* search = DataController()->Search();
  const TShiftState shift = KeyShift(Shift);
  switch (Key) {
    case VK_BACK: {
      String text = search->GetSearchText();
      // Back by one character, not one byte.
      std::u32string chars = Utf8ToUtf32(text);
      if (!chars.empty()) chars.pop_back();
      Key = 0;
      SetIncSearchText(Utf32ToUtf8(chars));
      break;
    }
    case VK_ESCAPE:
      Key = 0;
      search->Cancel();
      break;
    case VK_UP:
    case VK_DOWN:
      if (shift == TShiftState{ssCtrl}) {
        const bool forward = Key == VK_DOWN;
        Key = 0;
        search->LocateNext(forward);
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------

bool TkvCustomGridTableController::CanMultiSelect(bool ACheckFocusedView) {
  TkvCustomGridTableView* view = TableView();
  return view && view->OptionsSelection()->MultiSelect() && (!ACheckFocusedView || GridView()->IsFocusedView());
}

void TkvCustomGridTableController::ToggleFocusedRecordSelection() {
  if (TkvCustomGridRecord* record = GetFocusedRecord()) record->SetSelected(!record->GetSelected());
}

void TkvCustomGridTableController::DoNormalSelection() { SelectFocusedRecordOnly(); }

void TkvCustomGridTableController::SelectFocusedRange(bool AReplace) {
  TkvCustomDataController* data = DataController();
  const int focused = data->GetFocusedRowIndex();
  if (focused < 0) return;
  if (!data->IsSelectionAnchorSet()) data->SetSelectionAnchor(focused);
  data->SelectFromAnchor(focused, !AReplace);
}

void TkvCustomGridTableController::SelectFocusedRecordOnly() {
  TkvCustomDataController* data = DataController();
  const int focused = data->GetFocusedRowIndex();
  if (data->GetSelectedCount() == 1 && focused >= 0 && data->IsRowSelected(focused)) return;
  TkvCustomGridView* view = GridView();
  view->BeginUpdate();
  try {
    data->ClearSelection();
    if (TkvCustomGridRecord* record = GetFocusedRecord()) record->SetSelected(true);
  } catch (...) {
    view->EndUpdate();
    throw;
  }
  view->EndUpdate();
}

void TkvCustomGridTableController::CancelPostponedUnselect() {
  fPostponedUnselect = false;
  fPostponedUnselectRow = -1;
}

void TkvCustomGridTableController::ControlFocusChanged() {
  TkvCustomGridController::ControlFocusChanged();
  InvalidateSelection();
}

bool TkvCustomGridTableController::IsContentFullyVisible() {
  TkvCustomGridTableViewInfo* info = TableViewInfo();
  auto* data = dynamic_cast<TkvCustomGridTableViewData*>(ViewData());
  return !info || !data || info->VisibleRecordCount() == data->RecordCount();
}

TPersistent* TkvCustomGridTableController::GetDesignObject(TPersistent* APersistent) {
  auto* item = dynamic_cast<TkvCustomGridTableItem*>(APersistent);
  auto* pattern = dynamic_cast<TkvCustomGridTableView*>(GridView()->PatternView());
  if (item && pattern)
    if (TkvCustomGridTableItem* patternItem = pattern->FindItemByID(item->ID())) return patternItem;
  return TkvCustomGridController::GetDesignObject(APersistent);
}

void TkvCustomGridTableController::InvalidateSelection() {
  TkvCustomDataController* data = DataController();
  TkvCustomGridTableViewData* viewData = TableViewData();
  for (int i = 0; i < data->GetSelectedCount(); ++i)
    if (TkvCustomGridRecord* record = viewData->GetRecordChecked(data->GetSelectedRowIndex(i)); record && record->HasViewInfo())
      record->Invalidate(nullptr);
  if (TkvCustomGridRecord* record = GetFocusedRecord()) record->Invalidate(nullptr);
}

void TkvCustomGridTableController::ClearSelection() { DataController()->ClearSelection(); }

void TkvCustomGridTableController::SelectAll() {
  if (CanMultiSelect(false)) DataController()->SelectAll();
}

bool TkvCustomGridTableController::IsRecordSelectionHit(TkvCustomGridHitTest* AHitTest) {
  TkvGridRecordHitTest* hitTest = RecordHitTest(AHitTest);
  if (!hitTest || !CanMultiSelect(false)) return false;
  TkvCustomGridRecord* record = hitTest->GetRecord();
  if (!record || record->IsNewItemRecord() || record->Index() < 0) return false;
  auto* info = record->ViewInfo();
  return info ? info->IsRecordSelectionHit(AHitTest) : true;
}

void TkvCustomGridTableController::MouseSelectionDown(TkvCustomGridHitTest* AHitTest, TShiftState Shift) {
  TkvCustomDataController* data = DataController();
  TkvGridRecordHitTest* hitTest = RecordHitTest(AHitTest);
  TkvCustomGridRecord* record = hitTest ? hitTest->GetRecord() : nullptr;
  if (!record) return;
  const TShiftState shift = SelectionShift(Shift);
  const int row = record->Index();
  const bool editing = EditingController()->IsEditing();
  if (shift.Empty() || shift == TShiftState{ssCtrl}) data->SetSelectionAnchor(row);
  const bool postpone = !editing && CanPostponeRecordSelection();
  if (shift == TShiftState{ssCtrl} && CanToggleWithCtrl()) {
    if (data->IsRowSelected(row) && postpone) {
      fPostponedUnselect = true;
      fPostponedUnselectRow = row;
    } else {
      ToggleFocusedRecordSelection();
    }
  } else if (shift == TShiftState{ssShift} || shift == TShiftState{ssShift, ssCtrl}) {
    SelectFocusedRange(!(shift.Contains(ssCtrl) && CanAddRangeWithCtrl()));
  } else if (!shift.Contains(ssDouble) && data->IsRowSelected(row) && postpone) {
    fPostponedUnselect = true;
    fPostponedUnselectRow = row;
  } else {
    DoNormalSelection();
  }
}

void TkvCustomGridTableController::MouseSelectionUp(TkvCustomGridHitTest* AHitTest, TShiftState Shift) {
  TkvGridRecordHitTest* hitTest = RecordHitTest(AHitTest);
  TkvCustomGridRecord* record = hitTest ? hitTest->GetRecord() : nullptr;
  const bool postponed = fPostponedUnselect && record && record->Index() == fPostponedUnselectRow;
  // Cancelled first: the selection change may free the view.
  CancelPostponedUnselect();
  if (!postponed) return;
  if (SelectionShift(Shift) == TShiftState{ssCtrl})
    ToggleFocusedRecordSelection();
  else
    SelectFocusedRecordOnly();
}

// ---------------------------------------------------------------------------
// Mouse and pull focusing
// ---------------------------------------------------------------------------

void TkvCustomGridTableController::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TViewLink view(GridView());
  // A press ends a delayed showing: two clicks in a row never open the editor.
  EditingController()->StopEditShowingTimer();
  TkvCustomGridHitTest* hitTest = ViewInfo() ? ViewInfo()->GetHitTestAt(X, Y) : nullptr;
  // The shared hit test object is refilled by every query the cell makes:
  // what the press hit is kept apart.
  TkvCustomGridTableViewData* hitData = nullptr;
  int hitKind = -1, hitIndex = -1;
  const bool recordHit = RecordHitTest(hitTest) != nullptr;
  if (TkvGridRecordHitTest* r = RecordHitTest(hitTest)) {
    hitData = r->GridViewData();
    hitKind = r->RecordKind();
    hitIndex = r->RecordIndex();
  }
  const bool thisView = hitTest && IsHitTestOfThisView(hitTest);
  auto afterPress = [&] {
    if (!view || !thisView) return;
    TkvCustomGridHitTest* again = ViewInfo() ? ViewInfo()->GetHitTestAt(X, Y) : nullptr;
    TkvGridRecordHitTest* record = RecordHitTest(again);
    if (!record || !recordHit || record->GridViewData() != hitData || record->RecordKind() != hitKind ||
        record->RecordIndex() != hitIndex)
      return;
    if (Button == mbLeft && IsRecordSelectionHit(again)) MouseSelectionDown(again, Shift);
    if (!view) return;
    TkvGridSite* site = Site();
    if (Button == mbLeft && SelectionShift(Shift).Empty() && IsPullFocusing() && site && GetCapture() == site->Handle() &&
        GridView()->DragMode() == dmManual)
      StartPullFocusing(again);
  };
  try {
    TkvCustomGridController::MouseDown(Button, Shift, X, Y);
  } catch (...) {
    afterPress();
    throw;
  }
  afterPress();
}

void TkvCustomGridTableController::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  const TViewLink view(GridView());
  TkvCustomGridController::MouseMove(Shift, X, Y);
  if (!view || !fPullFocusing || !ViewInfo()) return;
  TkvCustomGridHitTest* hitTest = ViewInfo()->GetHitTestAt(X, Y);
  Byte direction = kvgsdNone;
  if (RecordHitTest(hitTest) && IsHitTestOfThisView(hitTest)) {
    if (fLastPullPoint == TPoint(X, Y)) return;
    fLastPullPoint = TPoint(X, Y);
    if (fPullFocusingScrollTimer) fPullFocusingScrollTimer->SetEnabled(false);
    PullFocusingMove(hitTest);
    if (!view) return;
    RememberPullFocusingPos();
    UpdateSite();
  } else if (IsPullFocusingScrollNeeded(X, Y, direction)) {
    fPullFocusingScrollDirection = direction;
    if (!fPullFocusingScrollTimer) {
      fPullFocusingScrollTimer.reset(new TkvTimer(nullptr));
      fPullFocusingScrollTimer->SetInterval(kPullFocusingScrollInterval);
      fPullFocusingScrollTimer->SetOnTimer(TNotifyEvent(this, &TkvCustomGridTableController::PullFocusingTimerHandler));
    }
    if (!fPullFocusingScrollTimer->Enabled()) fPullFocusingScrollTimer->SetEnabled(true);
  }
}

void TkvCustomGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TViewLink view(GridView());
  TkvCustomGridController::MouseUp(Button, Shift, X, Y);
  if (!view) return;
  fPressedCell = nullptr;
  EndPullFocusing();
  if (Button != mbLeft || !ViewInfo()) {
    CancelPostponedUnselect();
    return;
  }
  TkvCustomGridHitTest* hitTest = ViewInfo()->GetHitTestAt(X, Y);
  if (IsRecordSelectionHit(hitTest))
    MouseSelectionUp(hitTest, Shift);
  else
    CancelPostponedUnselect();
}

void TkvCustomGridTableController::CancelMode() {
  const TViewLink view(GridView());
  TkvCustomGridController::CancelMode();
  if (!view) return;
  fPressedCell = nullptr;
  EndPullFocusing();
  CancelPostponedUnselect();
}

bool TkvCustomGridTableController::IsPullFocusing() {
  TkvCustomGridTableView* view = TableView();
  return view && view->OptionsBehavior()->PullFocusing();
}

void TkvCustomGridTableController::StartPullFocusing(TkvCustomGridHitTest*) {
  fPullFocusing = true;
  fLastPullPoint = ViewInfo() ? ViewInfo()->MousePos() : TPoint();
  fPullFocusingRecordId = Variant::Null();
  fPullFocusingItem = nullptr;
}

void TkvCustomGridTableController::RememberPullFocusingPos() {
  TkvCustomGridRecord* record = GetFocusedRecord();
  fPullFocusingRecordId = record && record->IsValid() ? DataController()->GetRecordIdValue(record->RecordIndex()) : Variant::Null();
  fPullFocusingItem = fFocusedItem;
}

void TkvCustomGridTableController::PullFocusingMove(TkvCustomGridHitTest* AHitTest) {
  TkvGridRecordHitTest* hitTest = RecordHitTest(AHitTest);
  TkvCustomGridRecord* record = hitTest ? hitTest->GetRecord() : nullptr;
  if (!record) return;
  TkvCustomGridTableItem* item = ItemOfHitTest(AHitTest);
  const TViewLink view(GridView());
  record->SetFocused(true);
  if (!view) return;
  if (item) SetFocusedItem(item);
  if (!view || !CanMultiSelect(false)) return;
  TkvCustomGridRecord* focused = GetFocusedRecord();
  const Variant id = focused && focused->IsValid() ? DataController()->GetRecordIdValue(focused->RecordIndex()) : Variant::Null();
  if (VarCompareValue(id, fPullFocusingRecordId) != vrEqual || fPullFocusingItem != fFocusedItem)
    SelectFocusedRange(true);
}

void TkvCustomGridTableController::PullFocusingScroll(Byte ADirection) {
  TkvCustomGridTableViewInfo* info = TableViewInfo();
  const int visible = std::max(info ? info->VisibleRecordCount() : 1, 1);
  const TViewLink view(GridView());
  const int target = ADirection == kvgsdUp ? fTopRecordIndex : fTopRecordIndex + visible - 1;
  SetFocusedRecordIndex(std::min(target, TableViewData()->RecordCount() - 1));
  if (!view) return;
  FocusNextRecord(DataController()->GetFocusedRowIndex(), ADirection == kvgsdDown, false, false, false);
  if (!view) return;
  if (CanMultiSelect(false)) SelectFocusedRange(true);
}

bool TkvCustomGridTableController::IsPullFocusingScrollNeeded(int X, int Y, Byte& ADirection) {
  TkvCustomGridTableViewInfo* info = TableViewInfo();
  if (!info || !info->RecordsViewInfo()) return false;
  TRect r;
  info->RecordsViewInfo()->GetContentBounds(r);
  const bool horizontal = IsRecordsScrollHorizontal();
  const int p = horizontal ? X : Y;
  const int start = horizontal ? r.Left : r.Top;
  const int end = horizontal ? r.Right : r.Bottom;
  if (p < start) {
    ADirection = kvgsdUp;
    return true;
  }
  if (p >= end) {
    ADirection = kvgsdDown;
    return true;
  }
  return false;
}

void TkvCustomGridTableController::PullFocusingTimerHandler(TObject*) {
  const TViewLink view(GridView());
  PullFocusingScroll(fPullFocusingScrollDirection);
  if (!view) return;
  UpdateSite();
  RememberPullFocusingPos();
}

void TkvCustomGridTableController::EndPullFocusing() {
  fPullFocusingScrollTimer.reset();
  fPullFocusingRecordId = Variant::Null();
  fPullFocusingItem = nullptr;
  fPullFocusing = false;
}

// ---------------------------------------------------------------------------
// Dragging over the records
// ---------------------------------------------------------------------------

bool TkvCustomGridTableController::StartDragAllowed(Integer X, Integer Y) {
  if (!TkvCustomGridController::StartDragAllowed(X, Y) || !ViewInfo()) return false;
  TkvGridRecordHitTest* hitTest = RecordHitTest(ViewInfo()->GetHitTestAt(X, Y));
  return hitTest && hitTest->CanStartRecordDrag();
}

void TkvCustomGridTableController::BeforeStartDrag() {
  TkvCustomDataController* data = DataController();
  if (!data->IsEditing()) return;
  if (data->GetEditState().Contains(desModified))
    data->Post();
  else
    data->Cancel();
}

void TkvCustomGridTableController::StartDrag(TDragObject*& DragObject) {
  TkvCustomGridController::StartDrag(DragObject);
  if (TkvGridSite* site = Site()) site->SetDragCursor(DataController()->GetSelectedCount() < 2 ? TCursor(crDrag) : TCursor(crMultiDrag));
  fDragText = GetDragDropText();
}

String TkvCustomGridTableController::GetDragDropText() {
  TkvCustomGridTableView* view = TableView();
  if (!view || !view->OptionsBehavior()->DragDropText()) return String();
  String text;
  view->DoGetDragDropText(GetFocusedRecord(), fFocusedItem, text);
  return text;
}

Byte TkvCustomGridTableController::GetDragScrollDirection(int X, int Y) {
  TkvCustomGridTableViewInfo* info = TableViewInfo();
  TkvCustomGridRecordsViewInfo* records = info ? info->RecordsViewInfo() : nullptr;
  if (!records || records->Count() == 0) return kvgsdNone;
  const TPoint p(X, Y);
  const bool horizontal = IsRecordsScrollHorizontal();
  if (records->Items(0)->Bounds().Contains(p)) return horizontal ? kvgsdLeft : kvgsdUp;
  const int last = std::max(records->VisibleCount(), 1) - 1;
  if (last < records->Count() && records->Items(last)->Bounds().Contains(p)) return horizontal ? kvgsdRight : kvgsdDown;
  return kvgsdNone;
}

TkvCustomGridDragOpenInfo* TkvCustomGridTableController::CreateDragOpenInfo(TkvCustomGridHitTest* AHitTest) {
  if (!AHitTest || AHitTest->GetHitTestCode() != kvghtExpandButton) return nullptr;
  TkvCustomGridRecord* record = RecordHitTest(AHitTest)->GetRecord();
  return record ? new TkvGridDragOpenInfoExpand(record) : nullptr;
}

void TkvCustomGridTableController::HighlightDragRecord(TkvCustomGridRecord* Value) {
  if (fDragHighlightedRecord == Value) return;
  if (fDragHighlightedRecord) fDragHighlightedRecord->Invalidate(nullptr);
  fDragHighlightedRecord = Value;
  if (Value) Value->Invalidate(nullptr);
}

void TkvCustomGridTableController::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  const TViewLink view(GridView());
  TkvCustomGridController::DragOver(Source, X, Y, State, Accept);
  TkvCustomGridTableView* table = TableView();
  if (!view || !table || !ViewInfo()) return;
  TkvCustomGridTableOptionsBehavior* behavior = table->OptionsBehavior();
  const bool left = State == dsDragLeave;
  if (behavior->DragScrolling()) {
    const Byte direction = left ? Byte(kvgsdNone) : GetDragScrollDirection(X, Y);
    if (direction != kvgsdNone) {
      fDragScrollDirection = direction;
      if (!fDragScrollTimer) {
        fDragScrollTimer.reset(new TkvTimer(nullptr));
        fDragScrollTimer->SetOnTimer(TNotifyEvent(this, &TkvCustomGridTableController::DragScrollTimerHandler));
      }
      fDragScrollTimer->SetInterval(Cardinal(GetDragScrollInterval()));
      if (!fDragScrollTimer->Enabled()) fDragScrollTimer->SetEnabled(true);
    } else {
      StopDragScroll();
    }
  }
  TkvCustomGridHitTest* hitTest = ViewInfo()->GetHitTestAt(X, Y);
  if (behavior->DragOpening() && Grid()) {
    std::unique_ptr<TkvCustomGridDragOpenInfo> info(left ? nullptr : CreateDragOpenInfo(hitTest));
    if (info)
      Grid()->Controller()->StartDragOpen(info.release());
    else
      Grid()->Controller()->StopDragOpen();
    if (!view) return;
    hitTest = ViewInfo()->GetHitTestAt(X, Y);
  }
  TkvGridRecordHitTest* recordHit = left ? nullptr : RecordHitTest(hitTest);
  if (behavior->DragHighlighting()) HighlightDragRecord(recordHit ? recordHit->GetRecord() : nullptr);
  if (behavior->DragFocusing() == dfDragOver && !left && recordHit)
    if (TkvCustomGridRecord* record = recordHit->GetRecord()) record->SetFocused(true);
}

void TkvCustomGridTableController::DragScrollTimerHandler(TObject*) {
  const TViewLink view(GridView());
  switch (fDragScrollDirection) {
    case kvgsdUp:
    case kvgsdLeft:
      ScrollRecords(false, 1);
      break;
    case kvgsdDown:
    case kvgsdRight:
      ScrollRecords(true, 1);
      break;
    default:
      break;
  }
  if (view) UpdateSite();
}

void TkvCustomGridTableController::StopDragScroll() {
  fDragScrollTimer.reset();
  fDragScrollDirection = kvgsdNone;
}

void TkvCustomGridTableController::DragDrop(TObject* Source, Integer X, Integer Y) {
  const TViewLink view(GridView());
  TkvCustomGridTableView* table = TableView();
  if (table && ViewInfo() && table->OptionsBehavior()->DragFocusing() == dfDragDrop)
    if (TkvGridRecordHitTest* hitTest = RecordHitTest(ViewInfo()->GetHitTestAt(X, Y)))
      if (TkvCustomGridRecord* record = hitTest->GetRecord()) record->SetFocused(true);
  if (view) TkvCustomGridController::DragDrop(Source, X, Y);
}

void TkvCustomGridTableController::EndDrag(TObject* Target, Integer X, Integer Y) {
  const TViewLink view(GridView());
  HighlightDragRecord(nullptr);
  if (Grid()) Grid()->Controller()->StopDragOpen();
  StopDragScroll();
  if (view) TkvCustomGridController::EndDrag(Target, X, Y);
}

void TkvCustomGridTableController::EndDragAndDrop(bool Accepted) {
  SetScrollDirection(kvgsdNone);
  const TViewLink view(GridView());
  TkvCustomGridController::EndDragAndDrop(Accepted);
  if (view) ShowEditIfNeeded();
}

void TkvCustomGridTableController::SetScrollDirection(Byte ADirection) {
  if (ADirection == kvgsdNone || !CanScroll(ADirection)) {
    fScrollTimer.reset();
    fScrollDirection = kvgsdNone;
    return;
  }
  const Cardinal delay = Cardinal(std::max(GetScrollDelay(ADirection), 1));
  if (fScrollTimer && fScrollDirection == ADirection && fScrollTimer->Interval() == delay) return;
  fScrollDirection = ADirection;
  if (!fScrollTimer) {
    fScrollTimer.reset(new TkvTimer(nullptr));
    fScrollTimer->SetOnTimer(TNotifyEvent(this, &TkvCustomGridTableController::ScrollTimerHandler));
  }
  fScrollTimer->SetInterval(delay);
  if (!fScrollTimer->Enabled()) fScrollTimer->SetEnabled(true);
}

void TkvCustomGridTableController::ScrollTimerHandler(TObject*) {
  const Byte direction = fScrollDirection;
  if (!CanScroll(direction)) {
    SetScrollDirection(kvgsdNone);
    return;
  }
  const TViewLink view(GridView());
  // A running grid operation takes its images off the screen meanwhile.
  auto* operation = DragAndDropObject();
  if (operation) operation->HideBeforeScroll();
  DoScroll(direction);
  if (!view) return;
  UpdateSite();
  if (view && operation && operation == DragAndDropObject()) operation->ShowAfterScroll();
}

void TkvCustomGridTableController::GetDragDropTextViewParams(TkvViewParams& AParams) {
  TableView()->Styles()->GetViewParams(TkvCustomGridTableViewStyles::IndexSelection, nullptr, nullptr, AParams);
}

void TkvCustomGridTableController::GetDragImageSize(TPoint& P) {
  if (fDragText.empty()) {
    P = TPoint(0, 0);
    return;
  }
  TkvViewParams params;
  GetDragDropTextViewParams(params);
  std::unique_ptr<TBitmap> scratch(new TBitmap);
  if (params.Font) scratch->Canvas()->Font()->Assign(params.Font);
  const TSize size = scratch->Canvas()->TextExtent(fDragText);
  P = TPoint(size.cx + 35, size.cy + 10);
}

void TkvCustomGridTableController::PaintDragImageOf(TkvCanvas* ACanvas, const TRect& R) {
  if (fDragText.empty()) return;
  TkvViewParams params;
  GetDragDropTextViewParams(params);
  TRect r = R;
  ACanvas->SetBrushColor(params.Color);
  ACanvas->FillRect(r);
  r.Left += 25;
  for (int i = 0; i < 3; ++i) {
    ACanvas->DrawFocusRect(r);
    InflateRect(r, -1, -1);
  }
  r = TRect(R.Left + 25 + 5, R.Top + 5, R.Right - 5, R.Bottom - 5);
  if (params.Font) ACanvas->GetFont()->Assign(params.Font);
  ACanvas->GetFont()->SetColor(params.TextColor);
  ACanvas->GetBrush()->SetStyle(bsClear);
  ACanvas->DrawText(fDragText, r, 0);
}

// ---------------------------------------------------------------------------
// Focus of the view
// ---------------------------------------------------------------------------

void TkvCustomGridTableController::FocusLost() {
  const TViewLink view(GridView());
  TkvCustomGridController::FocusLost();
  TkvCustomGridTableView* table = TableView();
  if (!view || !table) return;
  TkvCustomDataController* data = DataController();
  const int focused = data->GetFocusedRowIndex();
  if (table->OptionsSelection()->UnselectFocusedRecordOnExit() && data->MultiSelect() &&
      data->GetSelectedCount() == 1 && focused >= 0 && data->IsRowSelected(focused))
    data->SelectRow(focused, false);
  if (!view) return;
  if (TkvCustomGridRecord* record = GetFocusedRecord()) record->Invalidate(nullptr);
}

void TkvCustomGridTableController::DoExit() {
  TkvCustomGridController::DoExit();
  TkvCustomDataController* data = DataController();
  if (ShouldCancelOnExit())
    data->Cancel();
  else
    data->PostEditingData();
}

void TkvCustomGridTableController::BeforeStartDragAndDrop() {
  TkvCustomGridController::BeforeStartDragAndDrop();
  EditingController()->HideEdit(true);
}

bool TkvCustomGridTableController::ClickFocusesAt(Integer X, Integer Y) {
  if (!TkvCustomGridController::ClickFocusesAt(X, Y)) return false;
  if (!EditingController()->IsEditing() || !GridView()->IsControlFocused() || !ViewInfo()) return true;
  return ViewInfo()->GetHitTestAt(X, Y)->GetHitTestCode() != kvghtNavigator;
}

void TkvCustomGridTableController::DetailFocused(TkvCustomGridView* ADetailView) {
  TkvCustomGridController::DetailFocused(ADetailView);
  auto* master = dynamic_cast<TkvCustomGridTableView*>(GridView());
  if (!master || !ADetailView) return;
  const bool flag = fFocusRecord;
  fFocusRecord = false;
  const TViewLink view(GridView());
  SetFocusedRecordIndex(ADetailView->GetMasterRowIndex());
  if (view) fFocusRecord = flag;
}

bool TkvCustomGridTableController::ProcessDialogChar(Word ACharCode) {
  if (TkvCustomGridRecord* record = GetFocusedRecord())
    if (record->ViewInfo() && record->ViewInfo()->ProcessDialogChar(ACharCode)) return true;
  return TkvCustomGridController::ProcessDialogChar(ACharCode);
}

bool TkvCustomGridTableController::ProcessDetailDialogChar(TkvCustomGridView* ADetailView, Word ACharCode) {
  if (TkvCustomGridController::ProcessDetailDialogChar(ADetailView, ACharCode)) return true;
  TkvCustomGridRecord* master = ADetailView ? TableViewData()->GetRecordChecked(ADetailView->GetMasterRowIndex()) : nullptr;
  return master && master->ViewInfo() && master->ViewInfo()->ProcessDialogChar(ACharCode);
}

// ---------------------------------------------------------------------------
// Inserting and deleting
// ---------------------------------------------------------------------------

bool TkvCustomGridTableController::CanEdit() {
  TkvCustomGridTableView* view = TableView();
  const TkvDataControllerEditOperations ops = DataController()->GetEditOperations();
  return view && fFocusedItem && view->OptionsData()->Editing() && ops.Contains(deoEdit) && ops.Contains(deoShowEditor);
}

bool TkvCustomGridTableController::CanAppend() {
  return DataController()->GetEditOperations().Contains(deoAppend) &&
         !DataController()->GetEditState().Contains(desEditing) && !fPullFocusing;
}

bool TkvCustomGridTableController::CanDelete(bool ACheckOptions) {
  TkvCustomGridTableView* view = TableView();
  return DataController()->GetEditOperations().Contains(deoDelete) &&
         (!ACheckOptions || (view && view->OptionsData()->Deleting()));
}

bool TkvCustomGridTableController::CanInsert(bool ACheckOptions) {
  TkvCustomGridTableView* view = TableView();
  return DataController()->GetEditOperations().Contains(deoInsert) &&
         (!ACheckOptions || (view && view->OptionsData()->Inserting()));
}

void TkvCustomGridTableController::CreateNewRecord(bool AAppend) {
  const TViewLink view(GridView());
  TkvCustomDataController* data = DataController();
  const bool wasEditing = EditingController()->IsEditing();
  if (AAppend && CanAppend()) {
    data->Append();
  } else if (CanInsert(false)) {
    data->Insert();
    if (!view) return;
    if (data->MultiSelect())
      if (TkvCustomGridRecord* record = TableViewData()->GetEditingRecordFromController()) {
        data->ClearSelection();
        record->SetSelected(true);
      }
  }
  if (!view) return;
  TkvCustomGridTableView* table = TableView();
  if (data->GetEditState().Contains(desInserting) && table && table->OptionsBehavior()->FocusFirstCellOnNewRecord()) {
    FocusFirstItem();
    if (view && wasEditing) EditingController()->ShowEdit(nullptr);
  }
}

void TkvCustomGridTableController::DeleteSelection() {
  if (!CanDelete(false)) return;
  TkvCustomDataController* data = DataController();
  TkvCustomGridTableView* table = TableView();
  const int selected = data->GetSelectedCount();
  const int focused = data->GetFocusedRowIndex();
  const bool several =
      data->MultiSelect() && (selected > 1 || (selected == 1 && data->GetSelectedRowIndex(0) != focused));
  if (table && table->OptionsData()->DeletingConfirmation()) {
    const String text = LocalizeDefaultText(several ? kvSDeleteSelectedRecordsQuestion : kvSDeleteRecordQuestion);
    if (Application->MessageBox(text, LocalizeDefaultText(kvSDeleteConfirmationCaption),
                                MB_ICONQUESTION | MB_OKCANCEL) != IDOK)
      return;
  }
  if (several)
    data->DeleteSelection();
  else
    data->DeleteFocused();
}
