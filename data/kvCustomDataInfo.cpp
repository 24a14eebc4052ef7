// The data controller's engine: requests, the recalculation (filter, sort,
// group), the row model, and the keeping of focus, expanded groups and
// selection across a recalculation.
#include "data/kvCustomData.h"

#include "foundation/kvDataConsts.h"

#include <algorithm>
#include <optional>
#include <utility>

IMPLEMENT_CLASS(TkvCustomDataControllerInfo)

namespace {

// Requests that make a recalculation do work (as opposed to reporting).
constexpr Word kWorkBits = kvdcRecords | kvdcGrouping | kvdcSorting | kvdcSummary;
// Requests made while a recalculation runs are applied by further passes of
// the same recalculation; a handler that keeps requesting cannot hold it forever.
constexpr int kMaxPasses = 16;

template <class Compare>
void QuickSortIndexes(std::vector<int>& List, int L, int R, Compare& Compare_) {
  // Hoare's partition around the middle element. The scans stop at the range
  // ends, so an inconsistent compare cannot run them off the list; the smaller
  // part is sorted by recursion and the larger by the loop, which bounds the
  // depth without changing the result (the parts are disjoint).
  while (L < R) {
    int i = L, j = R;
    const int pivot = List[static_cast<size_t>((L + R) >> 1)];
    do {
      while (i < R && Compare_(List[static_cast<size_t>(i)], pivot) < 0) ++i;
      while (j > L && Compare_(List[static_cast<size_t>(j)], pivot) > 0) --j;
      if (i <= j) {
        std::swap(List[static_cast<size_t>(i)], List[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - L < R - i) {
      if (L < j) QuickSortIndexes(List, L, j, Compare_);
      L = i;
    } else {
      if (i < R) QuickSortIndexes(List, i, R, Compare_);
      R = j;
    }
  }
}

}  // namespace

void TkvCustomDataControllerInfo::SortIndexList(std::vector<int>& List, int L, int R, const TCompareRecords& Compare) {
  auto compare = [&Compare](int a, int b) { return Compare(a, b); };
  QuickSortIndexes(List, L, R, compare);
}

// Requests ----------------------------------------------------------------------

void TkvCustomDataControllerInfo::Request(Word Bits) {
  fChanges |= Bits;
  if (fCalculating) fDeferred |= Bits & kWorkBits;
}

void TkvCustomDataControllerInfo::ApplyIfUnlocked() {
  if (fLockCount == 0 && fChanges != 0 && !fCalculating) Calculate();
}

void TkvCustomDataControllerInfo::UnlockUpdate() {
  if (fLockCount > 0) --fLockCount;
  ApplyIfUnlocked();
}

void TkvCustomDataControllerInfo::GroupingListChanged(TObject*) { Request(kvdcGrouping | kvdcSorting | kvdcSummary); }
void TkvCustomDataControllerInfo::SortingListChanged(TObject*) { Request(kvdcSorting); }

void TkvCustomDataControllerInfo::SelectionChanged(TObject*) {
  Word bits = kvdcSelection;
  const TkvDataSummary* summary = fDataController->Summary();
  if (summary && (summary->Options().Contains(soSelectedRecords) ||
                  summary->Options().Contains(soMultipleSelectedRecords)))
    bits |= kvdcSummary;
  Request(bits);
}

void TkvCustomDataControllerInfo::RequestRefresh() {
  Word bits = kvdcRecords | kvdcSummary;
  if (fSortingFieldList->Count() > 0) bits |= kvdcSorting;
  if (fGroupingFieldList->Count() > 0) bits |= kvdcGrouping;
  Request(bits);
  ApplyIfUnlocked();
}

void TkvCustomDataControllerInfo::RequestRecordsChanged() {
  // Inside a bracket the first change of a record already asked for everything
  // a refresh does; the lists it depends on ask for themselves when they change.
  if (fLockCount > 0 && !fCalculating && (fChanges & kvdcRecords)) return;
  RequestRefresh();
}

void TkvCustomDataControllerInfo::RequestFocusCheck() {
  Request(kvdcFocusCheck);
  fFocusingInfo->TakeControllerFocus();
  ApplyIfUnlocked();
}

void TkvCustomDataControllerInfo::RequestSummaryUpdate(bool AValuesOnly) {
  const bool groupSummaries = fDataController->HasGroupSummaries();
  Request(!AValuesOnly || groupSummaries ? kvdcSummary : kvdcItemData);
  if (groupSummaries) Request(kvdcGrouping);
  ApplyIfUnlocked();
}

void TkvCustomDataControllerInfo::MarkExpandingChanged() {
  fChanges |= kvdcExpansion;
  fExpansionChanged = true;
}

void TkvCustomDataControllerInfo::MarkPrevFocusChanged(bool AFlag) {
  fChanges |= kvdcPrevFocus;
  if (AFlag) fPrevFocusingInfo->Changed = true;
}

void TkvCustomDataControllerInfo::ForgetField(TkvCustomDataField* AField) {
  fSortingFieldList->RemoveSorting(AField);
  if (fGroupingFieldList->FindField(AField) >= 0) fSelection->EmptyAll();
  fGroupingFieldList->RemoveSorting(AField);
  fGroupingFieldList->SyncOrders(fSortingFieldList.get());
  fExpandingInfos->ResetIfField(AField);
  ApplyIfUnlocked();
}

void TkvCustomDataControllerInfo::FieldDataChanged(TkvCustomDataField* AField) {
  Request(kvdcItemData);
  fSortingFieldList->NotifyIfListed(AField);
  if (fGroupingFieldList->FindField(AField) >= 0) {
    fSelection->EmptyAll();
    fGroupingFieldList->NotifyIfListed(AField);
  }
  fExpandingInfos->ResetIfField(AField);
  ApplyIfUnlocked();
}

void TkvCustomDataControllerInfo::MoveSortingField(TkvCustomDataField* AField, int AIndex) {
  const int current = fSortingFieldList->FindField(AField);
  if (current < 0) return;
  AIndex = std::clamp(AIndex, 0, fSortingFieldList->Count() - 1);
  if (AIndex == current) return;
  fSortingFieldList->MoveSorting(current, AIndex);
  if (!fDataController->PostBeforeSortingChange()) return;
  fDataController->MarkSortingChanged();
  ApplyIfUnlocked();
}

void TkvCustomDataControllerInfo::ChangeSortOrder(TkvCustomDataField* AField, TkvDataSortOrder AOrder) {
  fSortingFieldList->ChangeSorting(AField, AOrder);
  fGroupingFieldList->SyncOrders(fSortingFieldList.get());
  ApplyIfUnlocked();
}

void TkvCustomDataControllerInfo::ClearSortingFields(bool AKeepGrouping) {
  const int before = fSortingFieldList->Count();
  if (AKeepGrouping) {
    for (int i = fSortingFieldList->Count() - 1; i >= 0; --i)
      if (fGroupingFieldList->FindField(fSortingFieldList->Items(i).Field) < 0) fSortingFieldList->DeleteSorting(i);
  } else {
    fSortingFieldList->ClearSorting();
    fGroupingFieldList->SyncOrders(fSortingFieldList.get());
  }
  if (fSortingFieldList->Count() != before) {
    if (!fDataController->PostBeforeSortingChange()) return;
    fDataController->MarkSortingChanged();
  }
  ApplyIfUnlocked();
}

void TkvCustomDataControllerInfo::ChangeGroupIndex(TkvCustomDataField* AField, int AIndex) {
  fGroupingFieldList->PlaceField(AField, AIndex);
  fGroupingFieldList->SyncOrders(fSortingFieldList.get());
  ApplyIfUnlocked();
}

void TkvCustomDataControllerInfo::ClearGroupingFields() {
  fGroupingFieldList->ClearSorting();
  ApplyIfUnlocked();
}

// Queries -------------------------------------------------------------------------

int TkvCustomDataControllerInfo::RowCount() const { return IsGrouped() ? fGroups->RowCount() : RecordListCount(); }

void TkvCustomDataControllerInfo::CheckRowIndex(int ARowIndex) const {
  if (ARowIndex < 0 || ARowIndex >= RowCount()) throw EkvInvalidDataControllerOperation(kvSRowIndexError);
}

TkvRowInfo TkvCustomDataControllerInfo::RowInfoAt(int ARowIndex) const {
  CheckRowIndex(ARowIndex);
  TkvRowInfo info;
  if (IsGrouped()) {
    info = fGroups->RowInfo(ARowIndex);
  } else {
    info.RecordListIndex = ARowIndex;
  }
  info.RecordIndex = GetRecordIndexByListIndex(info.RecordListIndex);
  return info;
}

int TkvCustomDataControllerInfo::ListIndexOfRecord(int ARecordIndex) const {
  auto it = std::find(fRecordList.begin(), fRecordList.end(), ARecordIndex);
  return it == fRecordList.end() ? -1 : static_cast<int>(it - fRecordList.begin());
}

int TkvCustomDataControllerInfo::RowOfRecord(int ARecordIndex, bool AExpand) {
  const int position = ListIndexOfRecord(ARecordIndex);
  if (position < 0) return -1;
  if (!IsGrouped()) return position;
  const int group = fGroups->LowestGroupOfListIndex(position);
  if (group < 0) return -1;
  if (AExpand) {
    if (fGroups->ExpandPath(group, true)) {
      MarkExpandingChanged();
      ApplyIfUnlocked();
    }
  } else if (!fGroups->IsDisplayed(group) || !fGroups->Items(group).Expanded) {
    return -1;
  }
  const TkvDataGroupInfo& g = fGroups->Items(group);
  return g.RowIndex + 1 + position - g.First;
}

int TkvCustomDataControllerInfo::FocusedRecordIndex() const {
  const int row = fFocusingInfo->RowIndex;
  return row >= 0 && row < RowCount() ? RowInfoAt(row).RecordIndex : -1;
}

int TkvCustomDataControllerInfo::CompareRecords(int A, int B) {
  if (A == B) return 0;
  const TkvCustomDataProvider* provider = fDataController->Provider();
  const int before = provider->RecordBefore();
  const int after = provider->RecordAfter();
  if (before != kvNoEditingRecord || after != kvNoEditingRecord) {
    // The record being edited or inserted holds its place beside its neighbour.
    const int editing = provider->EditingRecordIndex();
    if (A == editing) {
      if (before != kvNoEditingRecord) return 1;
      if (B == after) return -1;
      A = after;
    } else if (B == editing) {
      if (before != kvNoEditingRecord) return -1;
      if (A == after) return 1;
      B = after;
    }
  }
  for (int i = 0; i < fTotalSortingFieldList->Count(); ++i) {
    const int result =
        fDataController->CompareRecordsBySortingField(A, B, fTotalSortingFieldList->Items(i), kvcmSorting);
    if (result != 0) return result;
  }
  return fDataController->CompareRecordIndexes(A, B);
}

int TkvCustomDataControllerInfo::CompareGroupLevel(int A, int B, int ALevel) {
  if (A == B) return 0;
  const TkvCustomDataProvider* provider = fDataController->Provider();
  const int editing = provider->EditingRecordIndex();
  const int saved = provider->SavedRecordIndex();
  if (saved < 0) {
    // An edited record stays in its old group until it is posted.
    if (A == editing) A = saved;
    if (B == editing) B = saved;
  } else if (provider->RecordBefore() != kvNoEditingRecord || provider->RecordAfter() != kvNoEditingRecord) {
    const int after = provider->RecordAfter();
    if (A == editing || B == editing) {
      if (provider->RecordBefore() != kvNoEditingRecord) return 0;
      if (A == after || B == after) return 0;
      if (A == editing) A = after;
      if (B == editing) B = after;
    }
  }
  return fDataController->CompareRecordsBySortingField(A, B, fTotalSortingFieldList->Items(ALevel), kvcmGrouping);
}

// The recalculation ------------------------------------------------------------------

void TkvCustomDataControllerInfo::Calculate() {
  fDeferred = 0;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    CalculatePass();
    if (fDeferred == 0) return;
    fChanges |= fDeferred;
    fDeferred = 0;
  }
}

namespace {
// The groups follow a summary only when some grouping level has a sorting
// summary item and the summaries are over all records: summaries of the
// selected records would move the groups at every click.
bool SortsGroupsBySummary(TkvCustomDataController* AController, const TkvGroupingFieldList* AGrouping) {
  if (!AController->HasGroupSummaries()) return false;
  TkvDataSummary* summary = AController->Summary();
  if (summary->IsSelectedRecordsSummary()) return false;
  for (int i = 0; i < AGrouping->Count(); ++i) {
    auto* items = dynamic_cast<TkvDataGroupSummaryItems*>(summary->GetGroupSummaryItems(i));
    if (items && items->GetSortedItem()) return true;
  }
  return false;
}
}  // namespace

void TkvCustomDataControllerInfo::CalculatePass() {
  fCalculating = true;
  try {
    fDataController->UpdateProviderGrouping();
    if (fDataController->SortingBySummary()) {
      fChanges |= kvdcSorting;
      if (!fDataController->HasGroupSummaries()) fChanges |= kvdcGrouping | kvdcSummary;
    }
    TkvDataSummary* summary = fDataController->Summary();
    const bool summaries = summary && (fChanges & kvdcSummary) && !fDataController->IsReading() &&
                           !fDataController->IsDestroying();
    const Word sortBits = fChanges & (kvdcGrouping | kvdcSorting);
    fExpansionChanged = false;
    int saveFlags = 0;
    if (fDataController->Options().Contains(dcoSaveExpanding) && (fChanges & (kvdcRecords | kvdcGrouping))) saveFlags |= 1;
    if (fSelection->Count() > 0 && (fChanges & (kvdcRecords | kvdcGrouping | kvdcSorting | kvdcExpansion))) saveFlags |= 2;
    SaveExpandingStates(saveFlags);
    if (fChanges & kvdcRecords) DoFilter();
    if (summaries && !summary->IsSelectedRecordsSummary()) summary->UpdateFooterSummary();
    if (fChanges & (kvdcGrouping | kvdcSorting)) DoSort();
    if (fChanges & kvdcGrouping) {
      fDataController->DoGroupingChanging();
      BuildGroups();
    }
    if (fChanges & (kvdcGrouping | kvdcSorting)) FocusTopRowAfterSorting();
    RestoreExpandingStates();
    CheckFocus();
    fDataController->CheckBookmarkOnDelete(-1);
    if (summaries) {
      if (summary->IsSelectedRecordsSummary())
        summary->Calculate();
      else
        summary->UpdateGroupSummary();
    }
    if ((summaries || sortBits) && SortsGroupsBySummary(fDataController, fGroupingFieldList.get())) {
      if (TkvSortingBySummaryEngineClass engineClass = fDataController->GetSortingBySummaryEngineClass()) {
        std::unique_ptr<TkvSortingBySummaryEngine> engine(engineClass->Create(this));
        engine->Sort();
        RestoreExpandingStates();
        CheckFocus();
        fDataController->CheckBookmarkOnDelete(-1);
      }
    }
  } catch (...) {
    DropSortKeys();
    fExpandingInfos->ResetAll();
    if (fExpansionChanged) RecomputeSelectionRows();
    fCalculating = false;
    Report();
    throw;
  }
  DropSortKeys();
  fExpandingInfos->ResetAll();
  if (fExpansionChanged) RecomputeSelectionRows();
  if (fChanges & (kvdcSorting | kvdcExpansion)) fDataController->UpdateSelectionChangedInfo();
  fCalculating = false;
  Report();
}

void TkvCustomDataControllerInfo::Report() {
  Word flags = 0;
  if (fChanges & (kvdcSorting | kvdcItemData)) flags |= kvcfLayout;
  if (fChanges & (kvdcRecords | kvdcGrouping | kvdcExpansion)) flags |= kvcfData;
  if (fChanges & (kvdcFocus | kvdcFocusCheck | kvdcPrevFocus)) flags |= kvcfFocus;
  if (fChanges & kvdcSelection) flags |= kvcfSelection;
  if (fChanges & kvdcSummary) flags |= kvcfSummary;
  if (fDataController->GroupingChanged()) flags |= kvcfGrouping;
  if (fDataController->SortingChanged()) flags |= kvcfSorting;
  fChanges = 0;
  fDataController->ClearEngineFlags();
  fDataController->Changed(flags);
}

void TkvCustomDataControllerInfo::ResetRecordList() {
  const int count = fDataController->GetRecordCount();
  fRecordList.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) fRecordList[static_cast<size_t>(i)] = i;
  fRecordListInRecordOrder = true;
}

void TkvCustomDataControllerInfo::DoFilter() {
  const bool checkFocus = fDataController->TakeFocusCheckAfterFilter();
  const bool byEvent = !fDataController->IsProviderBuffered() && fDataController->HasFilterRecordHandler();
  const bool byIncremental = fDataController->IsIncrementalFilterActive();
  TkvDataFilterCriteria* filter = fDataController->Filter();
  const bool byCriteria = filter && filter->IsFiltering();
  if (!byEvent && !byIncremental && !byCriteria) {
    ResetRecordList();
    return;
  }
  const int editing = fDataController->Provider()->EditingRecordIndex();
  std::optional<TkvFilterRecordTest> criteria;
  if (byCriteria) criteria.emplace(filter);
  bool removed = false;
  // One condition on stored values fills the list with the records that
  // pass, in one pass.
  if (byEvent || byIncremental ||
      !criteria->FillDirectly(fDataController->GetRecordCount(), fRecordList, editing, removed)) {
    ResetRecordList();
    std::vector<bool> keep(fRecordList.size(), true);
    for (size_t p = fRecordList.size(); p-- > 0;) {
      const int record = fRecordList[p];
      if (record == editing) continue;
      if ((byEvent && !fDataController->DoFilterRecord(record)) ||
          (byIncremental && !fDataController->MatchesIncrementalFilter(record)) ||
          (byCriteria && !criteria->Accepts(record))) {
        keep[p] = false;
        removed = true;
      }
    }
    if (removed) {
      size_t out = 0;
      for (size_t p = 0; p < fRecordList.size(); ++p)
        if (keep[p]) fRecordList[out++] = fRecordList[p];
      fRecordList.resize(out);
    }
  }
  fRecordListInRecordOrder = !removed;
  if (!removed) return;
  fSelection->DropMissingRecords(this);
  if (checkFocus) fDataController->SetFilterChangedFlag(true);
}

void TkvCustomDataControllerInfo::RebuildTotalSortingList() {
  fTotalSortingFieldList->ClearSorting();
  for (int i = 0; i < fGroupingFieldList->Count(); ++i)
    fTotalSortingFieldList->AddSorting(fGroupingFieldList->Items(i).Field, fGroupingFieldList->Items(i).SortOrder);
  for (int i = 0; i < fSortingFieldList->Count(); ++i) {
    const TkvDataSortInfo& info = fSortingFieldList->Items(i);
    if (fTotalSortingFieldList->FindField(info.Field) < 0) fTotalSortingFieldList->AddSorting(info.Field, info.SortOrder);
  }
}

void TkvCustomDataControllerInfo::PrepareCompareModes() {
  for (int i = 0; i < fTotalSortingFieldList->Count(); ++i) {
    TkvCustomDataField* field = fTotalSortingFieldList->Items(i).Field;
    field->SetCompareMode(0);
    int mode = -1;
    if (fDataController->IsCustomCompareField(field)) mode = fDataController->IsSortByDisplayText(field) ? 2 : 1;
    field->SetCompareMode(mode);
  }
}

void TkvCustomDataControllerInfo::ResetCompareModes() {
  for (int i = 0; i < fTotalSortingFieldList->Count(); ++i) fTotalSortingFieldList->Items(i).Field->SetCompareMode(0);
}

void TkvCustomDataControllerInfo::DoSort() {
  DropSortKeys();
  RebuildTotalSortingList();
  if (fDataController->IsProviderBuffered() || fRecordList.empty()) return;
  fRecordListInRecordOrder = false;
  PrepareCompareModes();
  try {
    if (fDataController->IsProviderMode() && fDataController->Provider()->IsCustomSorting()) {
      fDataController->Provider()->CustomSort();
    } else if (!SortByKeys()) {
      auto compare = [this](int a, int b) { return CompareRecords(a, b); };
      QuickSortIndexes(fRecordList, 0, RecordListCount() - 1, compare);
    }
  } catch (...) {
    ResetCompareModes();
    throw;
  }
  ResetCompareModes();
}

// Focus ------------------------------------------------------------------------------

bool TkvCustomDataControllerInfo::CanFocusRow(int ARowIndex) {
  // The controller's answer may post, and a handler of the post may free the
  // controller and this object with it: then nothing of it is touched.
  TkvDataListenerLink guard(fDataController);
  fInCanFocus = true;
  try {
    const int record = ARowIndex < 0 ? -1 : RowInfoAt(ARowIndex).RecordIndex;
    const bool allowed = fDataController->CanFocusRecord(record);
    if (!guard.Alive()) return false;
    fInCanFocus = false;
    return allowed;
  } catch (...) {
    if (guard.Alive()) fInCanFocus = false;
    throw;
  }
}

void TkvCustomDataControllerInfo::ChangeFocusedRow(int ARowIndex, bool AForce) {
  ARowIndex = std::clamp(ARowIndex, -1, RowCount() - 1);
  if (ARowIndex == fFocusingInfo->RowIndex) return;
  fFocusing = true;
  if (!(fChanges & kvdcFocus)) fPrevFocusingInfo->CopyFrom(fFocusingInfo.get());
  bool allowed = false;
  auto finish = [&] {
    const int rows = RowCount();
    if (fFocusingInfo->RowIndex >= rows) fFocusingInfo->RowIndex = -1;
    if (fPrevFocusingInfo->RowIndex >= rows) fPrevFocusingInfo->RowIndex = -1;
    if (allowed || fPrevFocusingInfo->RowIndex >= 0) {
      const int focusedRecord = fFocusingInfo->RecordIndex;
      fFocusingInfo->RefreshFromRow();
      if (!allowed && focusedRecord != fFocusingInfo->RecordIndex && focusedRecord >= 0) {
        fFocusingInfo->RecordIndex = focusedRecord;
        fFocusingInfo->RowIndex = FindFocusedRow(false);
        fFocusingInfo->RefreshFromRow();
      }
    }
    if (!fFocusingInfo->SameFocus(fPrevFocusingInfo.get())) {
      fChanges |= kvdcFocus | kvdcPrevFocus;
      // In single selection the focused record is the selection a summary
      // over the selected records sums.
      const TkvDataSummary* summary = fDataController->Summary();
      if (summary && summary->Options().Contains(soSelectedRecords) && fDataController->IsSingleSelection())
        fChanges |= kvdcSummary;
      fDataController->ResetNewItemRowFocused();
      fDataController->AfterFocusedRowChange();
      fDataController->SetFocusedSelected();
    }
    fFocusing = false;
  };
  TkvDataListenerLink guard(fDataController);
  try {
    allowed = AForce || CanFocusRow(ARowIndex);
    if (!guard.Alive()) return;
    if (allowed) {
      fDataController->BeforeFocusedRowChange(ARowIndex);
      fFocusingInfo->RowIndex = ARowIndex;
    }
  } catch (...) {
    if (guard.Alive()) finish();
    throw;
  }
  finish();
}

void TkvCustomDataControllerInfo::FocusRowReset(int ARowIndex) {
  fFocusingInfo->ResetFocus();
  ChangeFocusedRow(ARowIndex, false);
}

void TkvCustomDataControllerInfo::FocusRowInUpdate(int ARowIndex) {
  TkvCustomDataController* controller = fDataController;
  TkvDataListenerLink guard(controller);
  controller->BeginUpdateAll();
  try {
    ChangeFocusedRow(ARowIndex, false);
  } catch (...) {
    if (guard.Alive()) controller->EndUpdateAll();
    throw;
  }
  if (guard.Alive()) controller->EndUpdateAll();
}

int TkvCustomDataControllerInfo::FindFocusedRow(bool ANoExpand) {
  const int record = fFocusingInfo->RecordIndex;
  if (record < 0) return -1;
  const int position = ListIndexOfRecord(record);
  if (position < 0) return -1;
  if (!IsGrouped()) return position;
  const int group = fGroups->LowestGroupOfListIndex(position);
  if (group < 0) return -1;
  const int level = fFocusingInfo->Level;
  const int levels = fGroups->LevelCount();
  const TkvDataGroupInfo& lowest = fGroups->Items(group);
  if (!ANoExpand) {
    if (position == lowest.First && level < levels) {
      int current = group;
      for (;;) {
        const int parent = fGroups->ParentGroupIndex(current);
        if (parent < 0 || fGroups->Items(parent).First != current || fGroups->Items(current).Level == level) break;
        current = parent;
      }
      if (fGroups->ExpandPath(current, false)) MarkExpandingChanged();
      return fGroups->Items(current).RowIndex;
    }
    if (fGroups->ExpandPath(group, true)) MarkExpandingChanged();
    return fGroups->Items(group).RowIndex + 1 + position - fGroups->Items(group).First;
  }
  if (level == levels && fGroups->IsDisplayed(group) && lowest.Expanded) return lowest.RowIndex + 1 + position - lowest.First;
  if (level >= 0) {
    int ancestor = group;
    const int target = level == levels ? levels - 1 : level;
    while (fGroups->Items(ancestor).Level > target) ancestor = fGroups->ParentGroupIndex(ancestor);
    return fGroups->Items(ancestor).RowIndex;
  }
  return fGroups->IsDisplayed(group) ? lowest.RowIndex : -1;
}

int TkvCustomDataControllerInfo::GetNearestRowIndex(int ARowIndex) const {
  CheckRowIndex(ARowIndex);
  const int rows = RowCount();
  const bool hasNext = ARowIndex + 1 < rows;
  if (!IsGrouped()) return hasNext ? ARowIndex + 1 : ARowIndex - 1;
  const int level = RowInfoAt(ARowIndex).Level;
  if (hasNext && RowInfoAt(ARowIndex + 1).Level == level) return ARowIndex + 1;
  if (ARowIndex > 0 && RowInfoAt(ARowIndex - 1).Level == level) return ARowIndex - 1;
  if (!hasNext) return ARowIndex > 0 ? ARowIndex - 1 : ARowIndex;
  return ARowIndex + 1;
}

void TkvCustomDataControllerInfo::CheckFocus() {
  const int row = FindFocusedRow(false);
  const int focused = fFocusingInfo->RowIndex;
  if (row != focused &&
      (focused < 0 || focused >= RowCount() || RowInfoAt(focused).RecordIndex != fFocusingInfo->RecordIndex))
    ChangeFocusedRow(row, true);
  if ((fChanges & kvdcFocus) && fPrevFocusingInfo->RowIndex >= RowCount()) fPrevFocusingInfo->RowIndex = -1;
  if (fDataController->FilterChangedFlag() && fFocusingInfo->RowIndex < 0 && !fDataController->IsNewItemRowEditing()) {
    fDataController->SetFilterChangedFlag(false);
    if (fDataController->Provider()->LocateCount() == 0 && RowCount() > 0) ChangeFocusedRow(0, false);
  }
}

void TkvCustomDataControllerInfo::RestoreFocusAfterCollapse() {
  const int row = FindFocusedRow(true);
  if (row == fFocusingInfo->RowIndex) return;
  if (fDataController->IsPostResyncNeeded()) fFocusingInfo->ResetFocus();
  ChangeFocusedRow(row, true);
}

void TkvCustomDataControllerInfo::FocusTopRowAfterSorting() {
  if (!fDataController->Options().Contains(dcoFocusTopRowAfterSorting) || fDataController->InsideNotification()) return;
  if (!fDataController->GroupingChanged() && !fDataController->SortingChanged() && !fDataController->LoadedStorageFlag())
    return;
  fFocusingInfo->ResetFocus();
  ChangeFocusedRow(0, true);
  if (fSelection->Count() > 0) fSelection->Empty();
}

// Expansion ------------------------------------------------------------------------------

void TkvCustomDataControllerInfo::ExpandRow(int ARowIndex, bool AExpand, bool ARecursive) {
  CheckRowIndex(ARowIndex);
  if (!IsGrouped() || fDataController->Options().Contains(dcoGroupsAlwaysExpanded)) return;
  if (!AExpand) {
    const int focused = fFocusingInfo->RowIndex;
    if (focused >= 0 && fDataController->Groups()->IsRowInGroup(focused, ARowIndex)) fDataController->MasterFocusChanging();
  }
  fGroups->ChangeExpanded(ARowIndex, AExpand, ARecursive);
  MarkExpandingChanged();
  LockUpdate();
  try {
    if (!AExpand) RestoreFocusAfterCollapse();
  } catch (...) {
    UnlockUpdate();
    throw;
  }
  UnlockUpdate();
}

void TkvCustomDataControllerInfo::CollapseAll() {
  if (!IsGrouped() || fDataController->Options().Contains(dcoGroupsAlwaysExpanded)) return;
  fGroups->SetAllExpanded(false);
  MarkExpandingChanged();
  LockUpdate();
  try {
    RestoreFocusAfterCollapse();
  } catch (...) {
    UnlockUpdate();
    throw;
  }
  UnlockUpdate();
}

void TkvCustomDataControllerInfo::ExpandAll() {
  if (!IsGrouped()) return;
  fGroups->SetAllExpanded(true);
  MarkExpandingChanged();
  ApplyIfUnlocked();
}

// Selection ------------------------------------------------------------------------------

void TkvCustomDataControllerInfo::SelectRowState(int ARowIndex, bool ASelected) {
  CheckRowIndex(ARowIndex);
  int position = 0;
  const bool found = fSelection->FindRow(ARowIndex, position);
  if (found && !ASelected) {
    fSelection->Remove(position);
  } else if (!found && ASelected && fDataController->CanSelectRow(ARowIndex)) {
    const TkvRowInfo info = RowInfoAt(ARowIndex);
    if (IsGrouped() && info.Level < fGroups->LevelCount()) {
      int last = -1;
      fSelection->Add(position, ARowIndex, fGroups->FindByRowIndex(ARowIndex, last), -1);
    } else {
      fSelection->Add(position, ARowIndex, info.RecordIndex, info.Level);
    }
  }
  ApplyIfUnlocked();
}

void TkvCustomDataControllerInfo::ClearRowSelection() {
  fSelection->Empty();
  ApplyIfUnlocked();
}

bool TkvCustomDataControllerInfo::IsRowSelectedAt(int ARowIndex) const {
  CheckRowIndex(ARowIndex);
  return fSelection->HasRow(ARowIndex);
}

void TkvCustomDataControllerInfo::CorrectSelection() {
  if (fSelection->Count() == 0) return;
  const int records = fDataController->GetRecordCount();
  if (records == 0) {
    fSelection->Empty();
    return;
  }
  if (fDataController->DeletingSelection()) return;
  if (fDataController->IsProviderKeyMode() && !fDataController->IsPostResyncNeeded()) return;
  bool changed = false;
  for (int i = fSelection->Count() - 1; i >= 0; --i) {
    if (fSelection->Entry(i).Index >= records) {
      fSelection->DeleteEntry(i);
      changed = true;
    }
  }
  if (changed) Request(kvdcSelection);
}

void TkvCustomDataControllerInfo::SaveExpandingStates(int AFlags) {
  if (AFlags == fExpandingInfos->SaveStates) return;
  bool sameGrouping = fGroups->LevelCount() == fGroupingFieldList->Count() && RecordListCount() > 0 && IsGrouped();
  for (int i = 0; sameGrouping && i < fGroups->LevelCount(); ++i)
    sameGrouping = fGroups->LevelField(i) == fGroupingFieldList->Items(i).Field;
  fExpandingInfos->ResetAll();
  fExpandingInfos->SaveStates = AFlags;
  if (!sameGrouping) return;
  for (int i = 0; i < fGroups->LevelCount(); ++i) fExpandingInfos->AddField(fGroups->LevelField(i));
  const bool alwaysExpanded = fDataController->Options().Contains(dcoGroupsAlwaysExpanded);
  int openLevel = 0;
  for (int g = 0; g < fGroups->Count(); ++g) {
    const TkvDataGroupInfo& info = fGroups->Items(g);
    if (info.Level > openLevel) continue;
    openLevel = info.Level + (info.Expanded ? 1 : 0);
    const int position = fGroups->GetFirstRecordListIndex(g);
    if (position < 0 || position >= RecordListCount()) continue;
    int state = 0;
    if (info.Expanded && (fSelection->Count() > 0 || !alwaysExpanded)) state |= 1;
    if ((AFlags & 2) && fSelection->FindGroupEntry(g) >= 0) state |= 2;
    if (state == 0) continue;
    TkvDataExpandingInfo saved;
    saved.Level = info.Level;
    saved.Value = fDataController->GetComparedValue(GetRecordIndexByListIndex(position), fGroups->LevelField(info.Level));
    saved.State = state;
    fExpandingInfos->AddInfo(saved);
  }
}

void TkvCustomDataControllerInfo::RestoreExpandingStates() {
  const bool alwaysExpanded = fDataController->Options().Contains(dcoGroupsAlwaysExpanded);
  if (IsGrouped() && alwaysExpanded) fGroups->SetAllExpanded(true);
  const int saved = fExpandingInfos->SaveStates;
  if (saved == 0) return;
  bool sameLevels = fExpandingInfos->FieldCount() == fGroupingFieldList->Count();
  for (int i = 0; sameLevels && i < fExpandingInfos->FieldCount(); ++i)
    sameLevels = fExpandingInfos->Fields(i) == fGroupingFieldList->Items(i).Field;
  if (!sameLevels && IsGrouped()) {
    if (saved & 2) fSelection->Empty();
    return;
  }
  const int dataLevel = fGroups->LevelCount();
  for (int i = fSelection->Count() - 1; i >= 0; --i) {
    const TkvDataSelectionEntry& e = fSelection->Entry(i);
    if (e.Level < 0 || e.Level != dataLevel) fSelection->DeleteEntry(i);
  }
  if (IsGrouped()) {
    // The remembered groups are found again through a group locate object: by
    // a binary search over the sorted records, or linearly when some grouping
    // field sorts by display text (the list is then not in value order).
    TkvDataControllerGroupLocateObject locate(fDataController);
    TkvValueDefUnboundReader reader;
    auto finish = [&] {
      locate.Clear();
      if ((saved & 1) && !alwaysExpanded) fGroups->UpdateRowIndexes();
      RecomputeSelectionRows();
    };
    try {
      for (int i = 0; i < fExpandingInfos->Count(); ++i) {
        const TkvDataExpandingInfo& info = fExpandingInfos->Items(i);
        TkvCustomDataField* field = fGroups->LevelField(info.Level);
        if (info.Level < locate.Level()) reader.Truncate(info.Level);
        locate.SetLevel(info.Level);
        if (TkvValueDef* def = field->ValueDef()) reader.SetValue(def, info.Value);
        locate.ReadRecord(&reader);
        const int record = locate.FindRecordIndex();
        if (record < 0 || info.State == 0) continue;
        const int group = fGroups->GroupAtLevelOfListIndex(ListIndexOfRecord(record), info.Level);
        if (group < 0) continue;
        if ((info.State & 1) && (saved & 1)) fGroups->Items(group).Expanded = true;
        if (info.State & 2) fSelection->AddEntry(-1, -1, group, -1);
      }
    } catch (...) {
      finish();
      throw;
    }
    finish();
  } else if ((saved & 2) && !fDataController->IsProviderBuffered()) {
    RecomputeSelectionRows();
  }
  const int anchor = fSelection->AnchorRowIndex();
  if (anchor >= 0 && !fSelection->HasRow(anchor)) fSelection->ClearAnchor();
}

void TkvCustomDataControllerInfo::RecomputeSelectionRows() {
  if (fSelection->Count() == 0) return;
  std::vector<int> positionOf(static_cast<size_t>(fDataController->GetRecordCount()), -1);
  for (int i = 0; i < RecordListCount(); ++i) {
    const int record = fRecordList[static_cast<size_t>(i)];
    if (record >= 0 && static_cast<size_t>(record) < positionOf.size()) positionOf[static_cast<size_t>(record)] = i;
  }
  auto position = [&](int record) {
    return record >= 0 && static_cast<size_t>(record) < positionOf.size() ? positionOf[static_cast<size_t>(record)] : -1;
  };
  for (int i = fSelection->Count() - 1; i >= 0; --i) {
    TkvDataSelectionEntry& e = fSelection->Entry(i);
    if (e.Level < 0) {
      if (e.Index < 0 || e.Index >= fGroups->Count()) {
        fSelection->DeleteEntry(i);
      } else {
        e.RowIndex = fGroups->Items(e.Index).RowIndex;
      }
      continue;
    }
    const int pos = position(e.Index);
    if (pos < 0) {
      fSelection->DeleteEntry(i);
      continue;
    }
    if (!IsGrouped()) {
      e.RowIndex = pos;
      continue;
    }
    const int group = fGroups->LowestGroupOfListIndex(pos);
    if (group < 0 || !fGroups->IsDisplayed(group) || !fGroups->Items(group).Expanded) {
      fSelection->DeleteEntry(i);
      continue;
    }
    e.RowIndex = fGroups->Items(group).RowIndex + 1 + pos - fGroups->Items(group).First;
  }
  fSelection->SortByRow();
}
