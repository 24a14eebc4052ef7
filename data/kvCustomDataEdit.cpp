// The edit cycle of the data provider and of the controller (edit, insert,
// append, post, cancel, delete, the new item row), the controller's rows,
// focus, selection, sorting, incremental filter and bookmarks, and its
// structure updates.
#include "data/kvCustomData.h"
#include "data/kvDataUtils.h"

#include "foundation/kvDataConsts.h"

#include <algorithm>

namespace {

template <class F>
// The bracket closes only on a controller that is still there: an event
// raised inside may free it.
void InBracket(TkvCustomDataController* AController, F&& Operation) {
  TkvDataListenerLink guard(AController);
  AController->BeginUpdate();
  try {
    Operation();
  } catch (...) {
    if (guard.Alive()) AController->EndUpdate();
    throw;
  }
  if (guard.Alive()) AController->EndUpdate();
}

template <class F>
void InBracketAll(TkvCustomDataController* AController, F&& Operation) {
  TkvDataListenerLink guard(AController);
  AController->BeginUpdateAll();
  try {
    Operation();
  } catch (...) {
    if (guard.Alive()) AController->EndUpdateAll();
    throw;
  }
  if (guard.Alive()) AController->EndUpdateAll();
}

}  // namespace

// ---------------------------------------------------------------------------
// Destruction guard
// ---------------------------------------------------------------------------

TkvDataListenerLink::TkvDataListenerLink(TkvCustomDataController* ADataController) : Ref(ADataController) {
  if (Ref) Ref->AddListenerLink(this);
}

TkvDataListenerLink::~TkvDataListenerLink() {
  if (Ref) Ref->RemoveListenerLink(this);
}

void TkvCustomDataController::AddListenerLink(TkvDataListenerLink* ALink) { fListenerLinks.push_back(ALink); }

void TkvCustomDataController::RemoveListenerLink(TkvDataListenerLink* ALink) {
  fListenerLinks.erase(std::remove(fListenerLinks.begin(), fListenerLinks.end(), ALink), fListenerLinks.end());
}

// ---------------------------------------------------------------------------
// The provider's edit cycle
// ---------------------------------------------------------------------------

bool TkvCustomDataProvider::BeginValueChange(int ARecordIndex) {
  fDataController->CheckRecordIndex(ARecordIndex);
  if (!IsEditing()) StartEdit();
  BeginChanging();
  return true;
}

void TkvCustomDataProvider::UpdateData() {
  if (fInUpdateData) return;
  fInUpdateData = true;
  try {
    if (IsChanging()) fDataController->UpdateData();
  } catch (...) {
    fInUpdateData = false;
    throw;
  }
  fInUpdateData = false;
}

void TkvCustomDataProvider::PostEditingData() {
  UpdateData();
  EndChanging();
}

Variant TkvCustomDataProvider::GetEditingValue(int ARecordIndex, TkvCustomDataField* AField) {
  if (ARecordIndex == kvNoEditingRecord) throw EkvInvalidDataControllerOperation(kvSRecordIndexError);
  return fDataController->GetFieldValue(ARecordIndex, AField);
}

bool TkvCustomDataProvider::SetEditingValue(int ARecordIndex, TkvCustomDataField* AField, int AValueKind,
                                            const Variant& Value) {
  const bool emptyText = AValueKind == 1 && VarIsStr(Value) && Value.AsString().empty();
  StoreFieldValue(ARecordIndex, AField, emptyText ? Variant::Null() : Value);
  SetModified();
  return true;
}

void TkvCustomDataProvider::StoreFieldValue(int ARecordIndex, TkvCustomDataField* AField, const Variant& Value) {
  const int item = fDataController->ItemIndexOfField(AField);
  if (item >= 0) {
    fDataController->SetValue(ARecordIndex, item, Value);
  } else if (TkvValueDef* def = AField->ValueDef()) {
    fDataController->DataStorage()->StoreValueOf(ARecordIndex, def, Value);
  }
}

void TkvCustomDataProvider::InitNewRecord(int ARecordIndex, const std::vector<Variant>& AGroupingValues) {
  const TkvGroupingFieldList* grouping = fDataController->DataControllerInfo()->GroupingFieldList();
  if (grouping->Count() > 0 && fDataController->Options().Contains(dcoAssignGroupingValues)) {
    for (int level = 0; level < grouping->Count() && level < static_cast<int>(AGroupingValues.size()); ++level)
      StoreFieldValue(ARecordIndex, grouping->Items(level).Field, AGroupingValues[static_cast<size_t>(level)]);
  }
  fDataController->DoNewRecord(ARecordIndex);
}

void TkvCustomDataProvider::EditRecord() {
  TkvCustomDataController* c = fDataController;
  if (c->UseNewItemRowForEditing() && c->IsNewItemRowEditing() && !IsInserting()) {
    Insert();
    return;
  }
  const int active = c->GetActiveRecordIndex();
  // Editing the record that is being edited already keeps its saved copy.
  if (IsEditing() && !IsInserting() && active == fEditingRecordIndex) return;
  fEditingRecordIndex = active;
  if (active >= 0) {
    fRecordBefore = kvNoEditingRecord;
    fRecordAfter = kvNoEditingRecord;
    const int row = c->GetFocusedRowIndex();
    if (row >= 0) {
      const int rows = c->GetRowCount();
      if (row < rows - 1) {
        fRecordAfter = c->GetRowInfo(row + 1).RecordIndex;
      } else {
        fRecordBefore = c->GetRowInfo(row > 0 ? row - 1 : row).RecordIndex;
      }
    }
  }
  if (fEditingRecordIndex == kvNoEditingRecord) return;
  if (!IsInserting() && (!TracksCurrentRecord() || c->IsPostResyncNeeded())) {
    if (fSavedRecordIndex == 0) fSavedRecordIndex = c->DataStorage()->NewInternalRecord();
    c->CopyRecord(fEditingRecordIndex, fSavedRecordIndex);
  }
  c->Changed(kvcfFocusedRecord);
}

void TkvCustomDataProvider::InsertOrAppend(bool AAppend) {
  TkvCustomDataController* c = fDataController;
  if (IsInserting() && !IsChanging() && !IsModified() && !TracksCurrentRecord()) return;
  if (IsEditing() && !TracksCurrentRecord()) {
    if (IsChanging() || IsModified()) {
      // A handler of the post may free the controller, and this provider
      // with it: then nothing is inserted.
      TkvDataListenerLink guard(c);
      if (IsChanging()) PostEditingData();
      if (!guard.Alive()) return;
      Post();
      if (!guard.Alive()) return;
    } else if (!IsInserting()) {
      // An untouched edit of another record ends here; its saved copy goes with it.
      ResetEditing();
    }
  }
  c->DoBeforeInsert();
  InBracket(c, [&] {
    int reference = -1;
    std::vector<Variant> groupingValues;
    if (c->UseNewItemRowForEditing()) {
      reference = c->GetFocusedRecordIndex();
      if (reference < 0 && c->GetRowCount() > 0) reference = c->GetRowInfo(0).RecordIndex;
      groupingValues = c->GetGroupingValues(reference);
      // Leaving the focused row posts nothing of the record about to be edited.
      c->SetNewItemRowFocused(true);
      fEditingRecordIndex = c->GetNewItemRecordIndex();
    } else {
      if (!AAppend) c->ClearSelection();
      if (IsBuffered()) {
        reference = c->GetCurrentRecordIndex();
        groupingValues = c->GetGroupingValues(reference);
        fEditingRecordIndex = reference;
      } else if (AAppend) {
        reference = c->GetLastRowRecordIndex();
        groupingValues = c->GetGroupingValues(reference);
        fEditingRecordIndex = c->AppendStorageRecord();
        fRecordBefore = reference;
        fRecordAfter = kvNoEditingRecord;
      } else {
        const int row = c->GetFocusedRowIndex();
        reference = row >= 0 ? c->GetRowInfo(row).RecordIndex : 0;
        groupingValues = c->GetGroupingValues(reference);
        fEditingRecordIndex = c->InsertStorageRecord(reference);
        fRecordBefore = kvNoEditingRecord;
        fRecordAfter = fEditingRecordIndex <= reference ? reference + 1 : reference;
      }
    }
    InitNewRecord(fEditingRecordIndex, groupingValues);
    EndChanging();
    fInserting = true;
  });
  if (fEditingRecordIndex >= 0) c->ChangeFocusedRecordIndex(fEditingRecordIndex);
  c->DoAfterInsert();
}

void TkvCustomDataProvider::Post() {
  TkvCustomDataController* c = fDataController;
  TkvDataListenerLink guard(c);
  c->BeginUpdateAll();
  // Every step that fires an event checks the guard: a handler may have freed
  // the controller, and with it this provider.
  auto finish = [&] {
    if (guard.Alive()) c->EndUpdateAll();
  };
  try {
    UpdateData();
    int posted = -1;
    bool done = false;
    if (!IsInserting() || IsModified()) {
      c->DoBeforePost();
      if (!guard.Alive()) return;
      posted = fEditingRecordIndex;
      if (IsInserting() && c->UseNewItemRowForEditing() && fEditingRecordIndex != kvNoEditingRecord &&
          fEditingRecordIndex == c->NewItemRecordIndexValue()) {
        if (fCustomDataSource) fDataChangeLock = true;
        try {
          posted = c->AppendStorageRecord();
        } catch (...) {
          fDataChangeLock = false;
          throw;
        }
        fDataChangeLock = false;
        fInsertedRecordIndex = posted;
        c->CopyRecord(fEditingRecordIndex, posted);
      }
      ResetEditing();
      done = true;
    } else {
      Cancel();
      if (!guard.Alive()) return;
    }
    c->DataChanged(dckRecord, -1, posted);
    if (done) {
      c->DoAfterPost();
      if (!guard.Alive()) return;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TkvCustomDataProvider::Cancel() {
  TkvCustomDataController* c = fDataController;
  TkvDataListenerLink guard(c);
  c->DoBeforeCancel();
  if (!guard.Alive()) return;
  InBracket(c, [&] {
    const int editing = fEditingRecordIndex;
    const bool present = editing != kvNoEditingRecord &&
                         ((editing >= 0 && editing < c->GetRecordCount()) ||
                          (editing < 0 && editing == c->NewItemRecordIndexValue()));
    if (present) {
      if (IsInserting()) {
        const int focused = c->GetFocusedRecordIndex();
        if (editing >= 0) c->DeleteRecord(editing);
        if (!c->InCancel() && focused >= c->GetRecordCount() && focused > 0) c->ChangeFocusedRecordIndex(focused - 1);
      } else if (fSavedRecordIndex < 0) {
        c->CopyRecord(fSavedRecordIndex, editing);
      }
    }
    ResetEditing();
  });
  c->DoAfterCancel();
}

void TkvCustomDataProvider::PrepareNearestRecord() {
  TkvCustomDataController* c = fDataController;
  if (IsBuffered()) return;
  const int focused = c->GetFocusedRowIndex();
  if (focused < 0) return;
  int nearest = focused;
  if (c->IsSingleSelection() || c->IsRowSelected(focused) || c->GetSelectedCount() == 0)
    nearest = c->DataControllerInfo()->GetNearestRowIndex(focused);
  c->SetNearestRecordIndex(nearest >= 0 && nearest < c->GetRowCount() ? c->GetRowInfo(nearest).RecordIndex : -1);
}

int TkvCustomDataProvider::DeleteFocused() {
  TkvCustomDataController* c = fDataController;
  const int record = c->GetFocusedRecordIndex();
  if (record < 0) return -1;
  try {
    if (c->NearestRecordIndex() >= record) c->SetNearestRecordIndex(c->NearestRecordIndex() - 1);
    c->DoBeforeDelete(record);
    if (c->IsProviderMode()) c->BeginFullUpdate();
    try {
      c->DeleteRecord(record);
    } catch (...) {
      if (c->IsProviderMode()) c->EndFullUpdate();
      throw;
    }
    if (c->IsProviderMode()) c->EndFullUpdate();
    c->FocusNearestRecord();
  } catch (...) {
    c->SetNearestRecordIndex(c->GetFocusedRecordIndex());
    throw;
  }
  c->DoAfterDelete();
  return record;
}

void TkvCustomDataProvider::DeleteRecords(const std::vector<int>& AList) {
  TkvCustomDataController* c = fDataController;
  try {
    if (c->IsProviderMode()) c->BeginFullUpdate();
    try {
      InBracketAll(c, [&] {
        for (size_t i = AList.size(); i-- > 0;) {
          const int record = AList[i];
          c->DoBeforeDelete(record);
          c->DeleteRecord(record);
          c->DoAfterDelete();
        }
        if (c->DeletingSelection()) c->ClearSelection();
      });
      c->FocusNearestRecord();
    } catch (...) {
      if (c->IsProviderMode()) c->EndFullUpdate();
      throw;
    }
    if (c->IsProviderMode()) c->EndFullUpdate();
  } catch (...) {
    c->SetNearestRecordIndex(c->GetFocusedRecordIndex());
    throw;
  }
}

void TkvCustomDataProvider::DeleteSelection() {
  TkvCustomDataController* c = fDataController;
  std::vector<int> records;
  for (int i = 0; i < c->GetSelectedCount(); ++i) {
    const int row = c->GetSelectedRowIndex(i);
    if (row < 0 || row >= c->GetRowCount()) continue;
    // A data row gives its own record; only a group row gives its group's.
    const TkvRowInfo info = c->GetRowInfo(row);
    if (info.Level < c->Groups()->GetGroupingItemCount())
      c->Groups()->CollectRowRecordIndexes(records, row);
    else if (info.RecordIndex >= 0)
      records.push_back(info.RecordIndex);
  }
  c->SetDeletingSelection(true);
  try {
    c->DeleteRecordList(records);
  } catch (...) {
    c->SetDeletingSelection(false);
    throw;
  }
  c->SetDeletingSelection(false);
}

void TkvCustomDataProvider::FocusChanged(int ARecordIndex) {
  fDataController->UpdateFocusingWithIndex(ARecordIndex);
  EndChanging();
}

// ---------------------------------------------------------------------------
// The controller's editing
// ---------------------------------------------------------------------------

void TkvCustomDataController::Edit() {
  if (fProvider->CanModify()) fProvider->Edit();
}

void TkvCustomDataController::Insert() {
  if (fProvider->CanInsert()) fProvider->Insert();
}

void TkvCustomDataController::Append() {
  if (fProvider->CanAppend()) fProvider->Append();
}

void TkvCustomDataController::Post() {
  TkvDataListenerLink guard(this);
  fCheckFocusAfterFilter = true;
  if (fProvider->IsEditing()) fProvider->Post();
  if (guard.Alive()) fProvider->ForgetInsertedRecord();
}

void TkvCustomDataController::PostEditingData() { fProvider->PostEditingData(); }

void TkvCustomDataController::Cancel() {
  if (fInCancel) return;
  TkvDataListenerLink guard(this);
  fInCancel = true;
  const int row = GetFocusedRowIndex();
  try {
    if (fProvider->IsEditing()) fProvider->Cancel();
  } catch (...) {
    if (guard.Alive()) fInCancel = false;
    throw;
  }
  if (!guard.Alive()) return;
  fInCancel = false;
  const int target = std::min(row, GetRowCount() - 1);
  if (!fInfo->InCanFocus()) ChangeFocusedRowIndex(target);
}

void TkvCustomDataController::DeleteFocused() {
  const int row = GetFocusedRowIndex();
  if (row < 0 || !fProvider->CanDelete()) return;
  try {
    fProvider->PrepareNearestRecord();
    const TkvRowInfo info = GetRowInfo(row);
    if (info.Level < fInfo->GroupingFieldList()->Count() && fInfo->IsGrouped()) {
      std::vector<int> records;
      fGroups->CollectRowRecordIndexes(records, row);
      DeleteRecordList(records);
    } else {
      fProvider->DeleteFocused();
    }
    ClearSelection();
  } catch (...) {
    fProvider->ResetNearestRecord();
    throw;
  }
  fProvider->ResetNearestRecord();
}

void TkvCustomDataController::DeleteSelection() {
  if (GetSelectedCount() == 0 || !fProvider->CanDelete()) return;
  try {
    fProvider->PrepareNearestRecord();
    if (IsSingleSelection()) {
      fProvider->DeleteFocused();
    } else {
      fProvider->DeleteSelection();
    }
  } catch (...) {
    fProvider->ResetNearestRecord();
    throw;
  }
  fProvider->ResetNearestRecord();
}

void TkvCustomDataController::DeleteRecordList(std::vector<int>& AList) {
  std::sort(AList.begin(), AList.end());
  AList.erase(std::unique(AList.begin(), AList.end()), AList.end());
  int nearest = fNearestRecordIndex;
  if (nearest >= 0) {
    for (int record : AList)
      if (record <= fNearestRecordIndex) --nearest;
    fNearestRecordIndex = nearest;
  }
  fProvider->DeleteRecords(AList);
}

void TkvCustomDataController::FocusNearestRecord() {
  if (fNearestRecordIndex >= 0 && fNearestRecordIndex < GetRecordCount()) {
    ChangeFocusedRecordIndex(fNearestRecordIndex);
  } else if (fNearestRecordIndex == -1 && GetLockCount() == 0 && GetFocusedRecordIndex() < 0 && GetRowCount() > 0) {
    ChangeFocusedRowIndex(GetRowCount() - 1);
  }
}

int TkvCustomDataController::GetLastRowRecordIndex() const {
  const int rows = GetRowCount();
  return rows > 0 ? GetRowInfo(rows - 1).RecordIndex : -1;
}

bool TkvCustomDataController::IsEditing() const {
  return !(GetEditState() * TkvDataControllerEditStates{desInserting, desEditing}).Empty() &&
         fProvider->EditingRecordIndex() != kvNoEditingRecord;
}

TkvDataControllerEditStates TkvCustomDataController::GetEditState() const {
  TkvDataControllerEditStates state;
  if (fProvider->IsInserting()) {
    state.Include(desInserting);
  } else if (fProvider->IsEditing()) {
    state.Include(desEditing);
  }
  if (!state.Empty()) {
    if (fProvider->IsChanging()) state.Include(desChanging);
    if (fProvider->IsModified()) state.Include(desModified);
  }
  return state;
}

TkvDataControllerEditOperations TkvCustomDataController::GetEditOperations() const {
  TkvDataControllerEditOperations ops;
  if (fProvider->CanAppend()) ops.Include(deoAppend);
  if (fProvider->CanDelete()) ops.Include(deoDelete);
  if (fProvider->CanModify()) ops.Include(deoEdit);
  if (fProvider->CanInsert()) ops.Include(deoInsert);
  if (!fProvider->TracksCurrentRecord() || fProvider->HasOwnFocus()) ops.Include(deoShowEditor);
  return ops;
}

int TkvCustomDataController::GetActiveRecordIndex() {
  if (IsNewItemRowEditing()) return GetNewItemRecordIndex();
  const int row = GetFocusedRowIndex();
  return row < 0 ? kvNoEditingRecord : GetRowInfo(row).RecordIndex;
}

int TkvCustomDataController::GetEditingRecordIndex() {
  return fProvider->IsEditing() ? fProvider->EditingRecordIndex() : GetActiveRecordIndex();
}

Variant TkvCustomDataController::GetEditValue(int AItemIndex, int) {
  CheckItemIndex(AItemIndex);
  if (IsNewItemRowEditing() && !fProvider->IsEditing()) return Variant::Null();
  return fProvider->GetEditingValue(GetEditingRecordIndex(), GetItemField(AItemIndex));
}

bool TkvCustomDataController::CanEditItem(int AItemIndex) {
  CheckItemIndex(AItemIndex);
  const bool allowed =
      (fProvider->CanModify() || GetItemField(AItemIndex)->EditableWithoutProvider()) && CanModifyItem(AItemIndex);
  if (!allowed) return false;
  return fProvider->BeginValueChange(GetEditingRecordIndex());
}

bool TkvCustomDataController::SetEditValue(int AItemIndex, const Variant& Value, int AEditValueSource) {
  if (!CanEditItem(AItemIndex)) return false;
  const bool stored =
      fProvider->SetEditingValue(GetEditingRecordIndex(), GetItemField(AItemIndex), AEditValueSource, Value);
  if (stored && IsImmediatePost()) Post();
  return stored;
}

bool TkvCustomDataController::GetItemIsEditable(int, bool& AEditable) const {
  AEditable = false;
  return false;
}

bool TkvCustomDataController::IsImmediatePost() const {
  return fOptions.Contains(dcoImmediatePost) || fProvider->IsImmediatePostWanted();
}

bool TkvCustomDataController::CanFocusRecord(int ARecordIndex) {
  if (!fProvider->TracksCurrentRecord() && ARecordIndex != fProvider->EditingRecordIndex()) {
    // A handler of the post may free the controller: then nothing is focused.
    TkvDataListenerLink guard(this);
    Post();
    if (!guard.Alive()) return false;
  }
  return true;
}

bool TkvCustomDataController::PostBeforeSortingChange() {
  if (!fProvider->IsEditing()) return true;
  TkvDataListenerLink guard(this);
  Post();
  return guard.Alive();
}

// The new item row ---------------------------------------------------------------------------

int TkvCustomDataController::GetNewItemRecordIndex() {
  if (fNewItemRecordIndex == 0) fNewItemRecordIndex = fDataStorage->NewInternalRecord();
  return fNewItemRecordIndex;
}

void TkvCustomDataController::SetNewItemRowFocused(bool Value) {
  if (fNewItemRowFocused == Value) return;
  TkvDataListenerLink guard(this);
  InBracket(this, [&] {
    if (Value) {
      ChangeFocusedRowIndex(-1);
    } else if (!IsDestroying()) {
      Post();
      if (!guard.Alive()) return;
    }
    fInfo->MarkPrevFocusChanged(true);
    fNewItemRowFocused = Value;
  });
  if (!guard.Alive()) return;
  if (fOptions.Contains(dcoInsertOnNewItemRowFocusing) && IsNewItemRowEditing() && !fProvider->IsInserting()) Insert();
}

void TkvCustomDataController::SetUseNewItemRowForEditing(bool Value) {
  if (fUseNewItemRowForEditing == Value) return;
  Cancel();
  ClearSelection();
  fUseNewItemRowForEditing = Value;
  Changed(kvcfData);
}

bool TkvCustomDataController::IsNewItemRowEditing() const {
  return fNewItemRowFocused && fUseNewItemRowForEditing && GetFocusedRecordIndex() < 0;
}

void TkvCustomDataController::ResetNewItemRowFocused() {
  if (fNewItemRowFocused) fInfo->PrevFocusingInfo()->Changed = true;
  fNewItemRowFocused = false;
}

// ---------------------------------------------------------------------------
// Rows, focus and selection
// ---------------------------------------------------------------------------

int TkvCustomDataController::GetRowIndexByRecordIndex(int ARecordIndex, bool AMakeVisible) {
  CheckRecordIndex(ARecordIndex);
  return fInfo->RowOfRecord(ARecordIndex, AMakeVisible);
}

int TkvCustomDataController::GetRowIndexByRecordIndexNoExpand(int ARecordIndex) const {
  return const_cast<TkvCustomDataControllerInfo*>(fInfo.get())->RowOfRecord(ARecordIndex, false);
}

String TkvCustomDataController::GetRowDisplayText(const TkvRowInfo& ARowInfo, int& AItemIndex) const {
  if (ARowInfo.RecordIndex != fNewItemRecordIndex || fNewItemRecordIndex == 0) {
    const TkvGroupingFieldList* grouping = fInfo->GroupingFieldList();
    if (ARowInfo.Level < fInfo->Groups()->LevelCount() && ARowInfo.Level < grouping->Count())
      AItemIndex = ItemIndexOfField(grouping->Items(ARowInfo.Level).Field);
  }
  return GetDisplayText(ARowInfo.RecordIndex, AItemIndex);
}

Variant TkvCustomDataController::GetRowValue(const TkvRowInfo& ARowInfo, int AItemIndex) const {
  if (ARowInfo.RecordIndex != fNewItemRecordIndex || fNewItemRecordIndex == 0) {
    const TkvGroupingFieldList* grouping = fInfo->GroupingFieldList();
    if (ARowInfo.Level < fInfo->Groups()->LevelCount() && ARowInfo.Level < grouping->Count())
      AItemIndex = ItemIndexOfField(grouping->Items(ARowInfo.Level).Field);
  }
  return GetValue(ARowInfo.RecordIndex, AItemIndex);
}

void TkvCustomDataController::ForEachRow(bool ASelectedOnly, const TkvDataControllerEachRowProc& AProc,
                                         void* AUserData) {
  if (ASelectedOnly) {
    for (int i = 0; i < GetSelectedCount(); ++i) {
      const int row = GetSelectedRowIndex(i);
      AProc(AUserData, row, GetRowInfo(row));
    }
  } else {
    for (int row = 0; row < GetRowCount(); ++row) AProc(AUserData, row, GetRowInfo(row));
  }
}

bool TkvCustomDataController::ChangeFocusedRowIndex(int ARowIndex) {
  if (fProvider->HasOwnFocus() && !fProvider->IsInserting() && ARowIndex != GetFocusedRowIndex() &&
      !CanChangeFocusedRow())
    return false;
  if (ARowIndex != GetFocusedRowIndex()) NotifyDetailsFocusChanging();
  TkvDataListenerLink guard(this);
  fInfo->FocusRowInUpdate(ARowIndex);
  return guard.Alive();
}

void TkvCustomDataController::ChangeFocusedRecordIndex(int ARecordIndex) {
  ChangeFocusedRowIndex(GetRowIndexByRecordIndex(ARecordIndex, true));
}

void TkvCustomDataController::FocusFirstRowIfNone() {
  if (GetFocusedRowIndex() < 0 && !IsNewItemRowEditing() && GetRowCount() > 0) ChangeFocusedRowIndex(0);
}

void TkvCustomDataController::GotoFirst() {
  if (IsProviderBuffered()) {
    fProvider->MoveToFirst();
  } else if (GetRowCount() > 0) {
    ChangeFocusedRowIndex(0);
  }
}

void TkvCustomDataController::GotoLast() {
  if (IsProviderBuffered()) {
    fProvider->MoveToLast();
  } else if (GetRowCount() > 0) {
    ChangeFocusedRowIndex(GetRowCount() - 1);
  }
}

bool TkvCustomDataController::IsBOF() const {
  if (IsProviderBuffered()) return fProvider->AtFirstRecord();
  return GetRowCount() == 0 || GetFocusedRowIndex() == 0;
}

bool TkvCustomDataController::IsEOF() const {
  if (IsProviderBuffered()) return fProvider->AtLastRecord();
  return GetRowCount() == 0 || GetFocusedRowIndex() == GetRowCount() - 1;
}

void TkvCustomDataController::MoveBy(int ADistance) {
  if (IsProviderBuffered()) fProvider->MoveByRecords(ADistance);
}

void TkvCustomDataController::UpdateFocusing() {
  if (fProvider->LocateCount() > 0 && fInfo->Focusing()) return;
  fInfo->RequestFocusRecheck();
  CheckChanges();
}

bool TkvCustomDataController::ChangeRowSelection(int AIndex) {
  const int row = GetSelectedRowIndex(AIndex);
  if (row < 0) return false;
  ChangeFocusedRowIndex(row);
  return GetFocusedRowIndex() == row;
}

void TkvCustomDataController::SetMultiSelect(bool Value) {
  if (fMultiSelect == Value) return;
  fMultiSelect = Value;
  fFocusedSelected = true;
  InBracket(this, [&] {
    if (!Value) {
      fInfo->ClearRowSelection();
    } else if (GetFocusedRowIndex() >= 0) {
      SelectRow(GetFocusedRowIndex(), true);
    }
  });
  if (fSummary->Options().Contains(soSelectedRecords) || fSummary->Options().Contains(soMultipleSelectedRecords))
    fSummary->Changed(false);
}

void TkvCustomDataController::SelectRow(int ARowIndex, bool ASelect) {
  if (IsSingleSelection()) return;
  fInfo->SelectRowState(ARowIndex, ASelect);
  CheckChanges();
}

void TkvCustomDataController::ClearSelection() {
  fInfo->ClearRowSelection();
  CheckChanges();
}

int TkvCustomDataController::GetSelectedCount() const {
  if (!IsSingleSelection()) return fInfo->SelectedCount();
  return GetFocusedRowIndex() >= 0 && fFocusedSelected ? 1 : 0;
}

int TkvCustomDataController::GetSelectedRowIndex(int AIndex) const {
  if (!IsSingleSelection()) return fInfo->SelectedRowIndex(AIndex);
  return AIndex == 0 && fFocusedSelected ? GetFocusedRowIndex() : -1;
}

bool TkvCustomDataController::IsRowSelected(int ARowIndex) const {
  if (!IsSingleSelection()) return fInfo->IsRowSelectedAt(ARowIndex);
  return ARowIndex == GetFocusedRowIndex() && ARowIndex >= 0 && fFocusedSelected;
}

void TkvCustomDataController::SetSelectionAnchor(int ARowIndex) {
  fInfo->CheckRowIndex(ARowIndex);
  fInfo->Selection()->SetAnchorRowIndex(ARowIndex);
}

void TkvCustomDataController::SelectRowRange(int AFromRowIndex, int AToRowIndex) {
  if (IsSingleSelection()) return;
  if (AToRowIndex < AFromRowIndex) std::swap(AFromRowIndex, AToRowIndex);
  InBracket(this, [&] {
    for (int row = AFromRowIndex; row <= AToRowIndex; ++row) fInfo->SelectRowState(row, true);
  });
}

void TkvCustomDataController::SelectAll() {
  if (GetRowCount() > 0) SelectRowRange(0, GetRowCount() - 1);
}

void TkvCustomDataController::SelectFromAnchor(int ARowIndex, bool AKeepSelection) {
  if (!IsSelectionAnchorSet()) return;
  const int anchor = GetSelectionAnchorRowIndex();
  InBracket(this, [&] {
    if (!AKeepSelection) fInfo->ClearRowSelection();
    SelectRowRange(anchor, ARowIndex);
  });
}

void TkvCustomDataController::SelectFocused() {
  InBracket(this, [&] {
    fInfo->ClearRowSelection();
    const int row = GetFocusedRowIndex();
    if (row >= 0) SelectRowRange(row, row);
  });
}

void TkvCustomDataController::SelectFocusedOnly() {
  if (!IsSingleSelection()) SelectFocused();
}

void TkvCustomDataController::SetFocusedSelected(bool Value) {
  if (!IsSingleSelection() || fFocusedSelected == Value) return;
  fFocusedSelected = Value;
  if (GetFocusedRowIndex() >= 0) {
    fPrevSelectedCount = 1;
    fPrevSelectedRow = GetFocusedRowIndex();
    Changed(kvcfSelection);
  }
}

// Sorting ------------------------------------------------------------------------------------

TkvDataSortOrder TkvCustomDataController::GetItemSortOrder(int AItemIndex) const {
  CheckItemIndex(AItemIndex);
  const TkvCustomDataField* field = GetItemField(AItemIndex);
  const TkvDataSortOrder order = fInfo->SortingFieldList()->OrderOf(field);
  return order != soNone ? order : fInfo->GroupingFieldList()->OrderOf(field);
}

int TkvCustomDataController::GetItemSortingIndex(int AItemIndex) const {
  CheckItemIndex(AItemIndex);
  return fInfo->SortingFieldList()->FindField(GetItemField(AItemIndex));
}

int TkvCustomDataController::GetSortingItemCount() const { return fInfo->SortingFieldList()->Count(); }

int TkvCustomDataController::GetSortingItemIndex(int AIndex) const {
  return ItemIndexOfField(fInfo->SortingFieldList()->Items(AIndex).Field);
}

void TkvCustomDataController::ChangeItemSortingIndex(int AItemIndex, int AIndex) {
  if (GetItemSortingIndex(AItemIndex) == AIndex) return;
  InBracket(this, [&] {
    TkvCustomDataField* field = GetItemField(AItemIndex);
    const bool grouping = fInfo->GroupingFieldList()->FindField(field) >= 0;
    if (grouping && GetItemSortOrder(AItemIndex) == soAscending && AIndex == -1) {
      ChangeSorting(AItemIndex, soNone);
      return;
    }
    TkvDataListenerLink guard(this);
    if (GetItemSortingIndex(AItemIndex) < 0) ChangeSorting(AItemIndex, GetItemSortOrder(AItemIndex));
    if (!guard.Alive()) return;
    if (GetItemSortOrder(AItemIndex) != soNone) fInfo->MoveSortingField(field, AIndex);
  });
}

bool TkvCustomDataController::RefreshItemSorting(int AItemIndex) {
  const bool refresh = AItemIndex == -1 || GetItemSortOrder(AItemIndex) != soNone;
  if (refresh) Refresh();
  return refresh;
}

// Incremental filter and text search -----------------------------------------------------------

bool TkvCustomDataController::MatchesIncrementalFilter(int ARecordIndex) const {
  if (!IsIncrementalFilterActive()) return true;
  return CompareDisplayText(GetFieldDisplayText(ARecordIndex, fIncrementalFilterField), fIncrementalFilterText, true);
}

int TkvCustomDataController::SetIncrementalFilter(int AItemIndex, const String& AText) {
  CheckItemIndex(AItemIndex);
  fIncrementalFilterField = GetItemField(AItemIndex);
  fIncrementalFilterText = AText;
  Refresh();
  return GetFilteredRecordCount() > 0 ? GetFilteredRecordIndex(0) : -1;
}

void TkvCustomDataController::ResetIncrementalFilter() {
  const bool active = IsIncrementalFilterActive();
  fIncrementalFilterField = nullptr;
  fIncrementalFilterText.clear();
  if (active && !IsDestroying()) Refresh();
}

int TkvCustomDataController::FindRecordByDisplayText(int AStartPosition, int AItemIndex, const String& AText,
                                                     bool APartialCompare, bool AWrap, bool AForward) {
  const int count = GetFilteredRecordCount();
  if (AStartPosition < 0 || AStartPosition >= count) return -1;
  CheckItemIndex(AItemIndex);
  TkvCustomDataField* field = GetItemField(AItemIndex);
  auto matches = [&](int position) {
    const int record = GetFilteredRecordIndex(position);
    return CompareDisplayText(GetFieldDisplayText(record, field), AText, APartialCompare) ? record : -1;
  };
  if (AForward) {
    for (int p = AStartPosition; p < count; ++p)
      if (const int r = matches(p); r >= 0) return r;
    if (AWrap)
      for (int p = 0; p < AStartPosition; ++p)
        if (const int r = matches(p); r >= 0) return r;
  } else {
    for (int p = AStartPosition; p >= 0; --p)
      if (const int r = matches(p); r >= 0) return r;
    if (AWrap)
      for (int p = count - 1; p > AStartPosition; --p)
        if (const int r = matches(p); r >= 0) return r;
  }
  return -1;
}

// Bookmarks ----------------------------------------------------------------------------------

bool TkvCustomDataController::SetBookmark() {
  const int record = GetFocusedRecordIndex();
  if (record == fBookmarkRecordIndex) return false;
  fBookmarkRecordIndex = record;
  return true;
}

void TkvCustomDataController::NotifyBookmarkSet() {
  if (SetBookmark()) Changed(kvcfBookmark);
}

void TkvCustomDataController::ClearBookmarkAndNotify() {
  if (!IsBookmarkAvailable()) return;
  ClearBookmark();
  Changed(kvcfBookmark);
}

bool TkvCustomDataController::IsBookmarkRow(int ARowIndex) const {
  return IsBookmarkAvailable() && GetRowInfo(ARowIndex).RecordIndex == fBookmarkRecordIndex;
}

bool TkvCustomDataController::IsBookmarkInvalidated(int ARecordIndex) {
  if (ARecordIndex == fBookmarkRecordIndex) return true;
  if (fBookmarkRecordIndex < 0 || fBookmarkRecordIndex >= GetRecordCount()) return true;
  return GetRowIndexByRecordIndexNoExpand(fBookmarkRecordIndex) < 0 &&
         fInfo->ListIndexOfRecord(fBookmarkRecordIndex) < 0;
}

void TkvCustomDataController::CheckBookmarkOnDelete(int ARecordIndex) {
  if (!IsBookmarkAvailable() || !IsBookmarkInvalidated(ARecordIndex)) return;
  ClearBookmark();
  fChanges |= kvcfBookmark;
}

// ---------------------------------------------------------------------------
// Structure updates
// ---------------------------------------------------------------------------

void TkvCustomDataController::CheckStructure(bool AReload) {
  if (fInStructureCheck) return;
  fInStructureCheck = true;
  try {
    if (GetLockCount() > 0) {
      fStructureChanged = true;
    } else if (IsStructureReloadNeeded()) {
      UpdateFields(AReload);
    }
  } catch (...) {
    fInStructureCheck = false;
    throw;
  }
  fInStructureCheck = false;
}

void TkvCustomDataController::UpdateFields(bool AReload) {
  InBracketAll(this, [&] {
    if (!IsStructureReloadNeeded()) return;
    if (AReload || fProvider->IsItemUpdateNeeded()) {
      if (fProvider->PrepareFieldsWhenIdleOnly() && fProvider->LockCount() > 0) {
        fUpdateFieldsPending = true;
      } else {
        PrepareFields();
      }
    }
    if (!fStructureChanged) ResetData();
    fInfo->RequestRefresh();
    fStructureRecreated = false;
  });
}

void TkvCustomDataController::PrepareFields() {
  for (int i = 0; i < fFields->Count(); ++i) fFields->Items(i)->SetPrepared(false);
  fFields->SetFieldDestroyed(false);
  int i = 0;
  while (i < fFields->Count()) {
    TkvCustomDataField* field = fFields->Items(i);
    if (!field->Prepared()) {
      PrepareField(field);
      if (fFields->FieldDestroyed()) {
        // The list changed under the scan: it starts again from the first field.
        fFields->SetFieldDestroyed(false);
        i = 0;
        continue;
      }
      field->SetPrepared(true);
    }
    ++i;
  }
}

void TkvCustomDataController::RebuildStructure() {
  InBracketAll(this, [&] {
    fProvider->ResetEditing();
    if (!IsUnboundMode()) fDataStorage->ClearAll(true);
    ClearBookmark();
    fInfo->CorrectSelection();
    fDataStorage->SetStoredDefsOnly(IsProviderMode() || IsProviderBuffered());
    fStructureRecreated = true;
    ProviderStateChanged();
  });
}

void TkvCustomDataController::ResetData() {
  if (!IsSmartLoad()) fDataStorage->ClearAll(true);
  Changed(kvcfData);
  DataReset();
}

void TkvCustomDataController::DataReset() {
  if (GetDetailState() == 2) Changed(kvcfPatternFocus);
  AfterDataReset();
}

void TkvCustomDataController::SetActive(bool Value) {
  fActive = Value;
  CheckStructure(fProvider->IsActive());
  UpdateMasterDetails();
}

void TkvCustomDataController::ProviderStateChanged() { CheckStructure(fProvider->IsActive()); }
