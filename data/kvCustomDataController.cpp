// The data controller: items and fields, record values, record comparison,
// update brackets, the recording and merging of changes and their
// notifications to the owning view.
#include "data/kvCustomData.h"

#include "foundation/kvDataConsts.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

IMPLEMENT_CLASS(TkvCustomDataController)

TkvCustomDataController* TkvDataControllerMeta::Create(TComponent* AOwner) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AOwner);
}
IMPLEMENT_CLASS(TkvDataListenerLink)

namespace {
int Sign(int Value) { return (Value > 0) - (Value < 0); }
}  // namespace

TkvCustomDataController::TkvCustomDataController(TComponent* AOwner) : fOwner(AOwner) {
  fDataStorage = std::make_unique<TkvDataStorage>();
  fGroups = std::make_unique<TkvDataControllerGroups>(this);
  fFields = std::make_unique<TkvCustomDataFieldList>(this);
  fFilters = std::make_unique<TkvDataFilterList>();
  fFilter.reset(GetFilterCriteriaClass()->Create(this));
  fSearch.reset(GetSearchClass()->Create(this));
  fSummary.reset(GetSummaryClass()->Create(this));
  fProvider.reset(GetDataProviderClass()->Create(this));
  fInfo = std::make_unique<TkvCustomDataControllerInfo>(this);
  ResetDataChangeInfo();
  fNotifier.Reset(new TkvDataControllerNotifier(AOwner, this));
  fDataStorage->SetOnInternalRecordsCleared(TNotifyEvent(this, &TkvCustomDataController::ResetNewItemRecord));
}

TkvCustomDataController::~TkvCustomDataController() {
  fDestroying = true;
  delete fNotifier.Get();
  fNotifier.Reset();
  ReleaseDetails();
  fSummary.reset();
  fFilter.reset();
  fFilters.reset();
  fRelations.reset();
  fInfo.reset();
  fProvider.reset();
  // The records go first, so that the fields' definitions leave an empty
  // storage; the fields free their definitions before the storage goes.
  fDataStorage->ClearAll(false);
  fFields.reset();
  fDataStorage->ClearAll(false);
  fDataStorage.reset();
  fGroups.reset();
  fSearch.reset();
  for (TkvDataListenerLink* link : fListenerLinks) link->Ref = nullptr;
  fListenerLinks.clear();
}

void TkvCustomDataController::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomDataController*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  SetOptions(source->fOptions);
  fOnAfterCancel = source->OnAfterCancel();
  fOnAfterDelete = source->OnAfterDelete();
  fOnAfterInsert = source->OnAfterInsert();
  fOnAfterPost = source->OnAfterPost();
  fOnBeforeCancel = source->OnBeforeCancel();
  fOnBeforeDelete = source->OnBeforeDelete();
  fOnBeforeInsert = source->OnBeforeInsert();
  fOnBeforePost = source->OnBeforePost();
  fOnNewRecord = source->OnNewRecord();
  fOnCompare = source->OnCompare();
  fOnDataChanged = source->OnDataChanged();
  fOnDetailCollapsing = source->OnDetailCollapsing();
  fOnDetailCollapsed = source->OnDetailCollapsed();
  fOnDetailExpanding = source->OnDetailExpanding();
  fOnDetailExpanded = source->OnDetailExpanded();
  SetOnFilterRecord(source->fOnFilterRecord);
  fFilter->Assign(source->fFilter.get());
  fSummary->Assign(source->fSummary.get());
  fOnGroupingChanged = source->OnGroupingChanged();
  fOnRecordChanged = source->OnRecordChanged();
  fOnSortingChanged = source->OnSortingChanged();
}

TkvDataFilterCriteriaClass TkvCustomDataController::GetFilterCriteriaClass() const {
  return TkvDataFilterCriteria::StaticClass();
}

TkvDataFilterCriteria* TkvCustomDataController::CreateFilter() {
  TkvDataFilterCriteria* filter = GetFilterCriteriaClass()->Create(this);
  fFilters->Add(filter);
  return filter;
}

TkvDataSummaryClass TkvCustomDataController::GetSummaryClass() const { return TkvDataSummary::StaticClass(); }

TCollectionItemClass TkvCustomDataController::GetSummaryItemClass() const {
  return TkvDataSummaryItem::StaticClass();
}

TCollectionItemClass TkvCustomDataController::GetSummaryGroupItemLinkClass() const {
  return TkvDataSummaryGroupItemLink::StaticClass();
}

void TkvCustomDataController::SummaryChanged(bool AValuesOnly) { fInfo->RequestSummaryUpdate(AValuesOnly); }

bool TkvCustomDataController::IsPattern() const {
  return (fMasterRelation && fMasterRecordIndex == -1) || fIsPattern;
}

bool TkvCustomDataController::HasGroupSummaries() const { return fSummary && fSummary->HasGroupSummaryItems(); }

void TkvCustomDataController::SetSortingBySummaryItemIndex(int AItemIndex) {
  if (AItemIndex != -1) CheckItemIndex(AItemIndex);
  TkvCustomDataField* field = AItemIndex == -1 ? nullptr : GetItemField(AItemIndex);
  if (field == fSortingBySummaryField) return;
  fSortingBySummaryField = field;
  fSortingBySummaryChanged = true;
  Changed(kvcfSorting);
  fInfo->RequestSummaryUpdate(false);
}

int TkvCustomDataController::GetSortingBySummaryItemIndex() const {
  return fSortingBySummaryField ? ItemIndexOfField(fSortingBySummaryField) : -1;
}

void TkvCustomDataController::RecreateProvider() { fProvider.reset(GetDataProviderClass()->Create(this)); }

TkvCustomDataProviderClass TkvCustomDataController::GetDataProviderClass() const {
  return TkvCustomDataProvider::StaticClass();
}
TkvDataSelectionClass TkvCustomDataController::GetDataSelectionClass() const { return TkvDataSelection::StaticClass(); }
TkvCustomDataFieldClass TkvCustomDataController::GetFieldClass() const { return TkvCustomDataField::StaticClass(); }
TkvCustomDataRelationClass TkvCustomDataController::GetRelationClass() const {
  return TkvCustomDataRelation::StaticClass();
}
TkvDataControllerSearchClass TkvCustomDataController::GetSearchClass() const {
  return TkvDataControllerSearch::StaticClass();
}

// Master-detail state ---------------------------------------------------------------------

TkvCustomDataRelationList* TkvCustomDataController::GetRelations() {
  if (!fRelations) fRelations = std::make_unique<TkvCustomDataRelationList>(this);
  return fRelations.get();
}

TkvDetailObject* TkvCustomDataController::GetDetailObject(int ARecordIndex) {
  CheckRecordIndex(ARecordIndex);
  if (!fRelations || !fRelations->DetailField()) return nullptr;
  TkvValueDef* def = fRelations->DetailField()->ValueDef();
  const Variant stored = fDataStorage->ValueOf(ARecordIndex, def);
  auto* detail = VarIsNull(stored) ? nullptr : VarToObject<TkvDetailObject>(stored);
  const int count = fRelations->GetCount();
  // Details are possible when a relation of the pattern (this controller, or
  // for a detail clone the pattern of its relation) has a detail controller.
  TkvCustomDataController* pattern = GetPatternDataController();
  TkvCustomDataRelationList* patternRelations = pattern->HasRelations() ? pattern->GetRelations() : nullptr;
  auto hasDetailController = [&](int i) {
    return patternRelations && i < patternRelations->GetCount() &&
           patternRelations->Items(i)->DetailDataController() != nullptr;
  };
  bool possible = false;
  for (int i = 0; i < count && !possible; ++i) possible = hasDetailController(i);
  if (!possible) {
    if (detail) {
      for (int i = 0; i < detail->InfoCount(); ++i)
        if (TkvDetailInfoObject* info = detail->InfoObject(i); info && info->LinkObject)
          if (TkvCustomDataController* dc = GetLinkObjectDataController(info->LinkObject))
            dc->SetMasterRelation(nullptr, -1);
      fDataStorage->StoreValueOf(ARecordIndex, def, Variant::Null());
    }
    return nullptr;
  }
  if (!detail) {
    auto owned = std::make_unique<TkvDetailObject>();
    owned->ActiveRelationIndex = GetDefaultActiveRelationIndex();
    fDataStorage->StoreValueOf(ARecordIndex, def, VarFromObject(owned.get()));
    detail = owned.release();
  }
  detail->GrowTo(count);
  detail->ActiveRelationIndex = std::clamp(detail->ActiveRelationIndex, 0, count - 1);
  if (!hasDetailController(detail->ActiveRelationIndex)) {
    for (int i = 0; i < count; ++i) {
      if (hasDetailController(i)) {
        detail->ActiveRelationIndex = i;
        break;
      }
    }
  }
  return detail;
}

void TkvCustomDataController::ClearDetails(int ARecordIndex, int ARelationIndex) {
  if (TkvDetailObject* detail = GetDetailObject(ARecordIndex)) detail->ClearInfoObject(ARelationIndex);
}

bool TkvCustomDataController::HasDetails(int ARecordIndex, int ARelationIndex) {
  const TkvDetailObject* detail = GetDetailObject(ARecordIndex);
  return detail && detail->HasLinkObject(ARelationIndex);
}

void TkvCustomDataController::SetOptions(TkvDataControllerOptions Value) {
  if (fOptions == Value) return;
  fOptions = Value;
  Refresh();
}

void TkvCustomDataController::SetOnFilterRecord(const TkvDataFilterRecordEvent& Value) {
  if (fOnFilterRecord == Value) return;
  fOnFilterRecord = Value;
  // The filter announces the change (posting a pending edit, refiltering).
  fFilter->Changed();
}

void TkvCustomDataController::FilterChanged() {
  // The pending edit is cancelled first (its record may no longer pass); the
  // recalculation then drops a bookmark whose record lost its row.
  fCheckFocusAfterFilter = true;
  Cancel();
  Refresh();
  if (fPrevSelectedCount == 1) UpdateSelectionChangedInfo();
}

bool TkvCustomDataController::TakeFocusCheckAfterFilter() {
  const bool requested = fCheckFocusAfterFilter;
  fCheckFocusAfterFilter = false;
  return requested;
}

// Items and fields ---------------------------------------------------------------------

TkvCustomDataField* TkvCustomDataController::CreateField() {
  TkvCustomDataField* field = GetFieldClass()->Create(fFields.get());
  fFields->AddField(field);
  return field;
}

TkvCustomDataField* TkvCustomDataController::AddInternalField() {
  TkvCustomDataField* field = GetFieldClass()->Create(fFields.get());
  field->SetInternal(true);
  fFields->AddField(field);
  return field;
}

TkvCustomDataField* TkvCustomDataController::AddItem(TObject* AItem) {
  if (AItem && fFields->FieldByItem(AItem)) throw EkvInvalidDataControllerOperation(kvSItemExists);
  TkvCustomDataField* field = CreateField();
  field->SetItem(AItem);
  return field;
}

void TkvCustomDataController::RemoveItem(TObject* AItem) {
  TkvCustomDataField* field = fFields->FieldByItem(AItem);
  if (!field) return;
  BeginUpdate();
  try {
    fInfo->ForgetField(field);
    delete field;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomDataController::UpdateItemIndexes() {
  for (int i = 0; i < GetItemCount(); ++i)
    if (TkvCustomDataField* field = fFields->FieldByItem(GetItem(i))) field->SetFieldIndex(i);
  Changed(kvcfLayout);
}

TObject* TkvCustomDataController::GetItem(int Index) const { return fFields->Items(Index)->Item(); }
int TkvCustomDataController::GetItemCount() const { return fFields->ItemCount(); }
TkvCustomDataField* TkvCustomDataController::GetItemField(int AItemIndex) const { return fFields->Items(AItemIndex); }
bool TkvCustomDataController::GetItemFlag(int) const { return false; }

void TkvCustomDataController::SetItemFlag(int AItemIndex, bool Value) {
  CheckItemIndex(AItemIndex);
  TkvCustomDataField* field = GetItemField(AItemIndex);
  if (field->ItemFlag() == Value) return;
  field->SetItemFlag(Value);
  fInfo->FieldDataChanged(field);
}

bool TkvCustomDataController::GetDisplayTextStored(int AItemIndex) const {
  CheckItemIndex(AItemIndex);
  return GetItemField(AItemIndex)->TextStored();
}

void TkvCustomDataController::SetDisplayTextStored(int AItemIndex, bool Value) {
  CheckItemIndex(AItemIndex);
  TkvCustomDataField* field = GetItemField(AItemIndex);
  if (field->TextStored() == Value) return;
  field->SetTextStored(Value);
  fInfo->FieldDataChanged(field);
}

TkvValueTypeClass TkvCustomDataController::GetItemValueTypeClass(int AItemIndex) const {
  CheckItemIndex(AItemIndex);
  return GetItemField(AItemIndex)->ValueTypeClass();
}

void TkvCustomDataController::SetValueTypeClass(int AItemIndex, TkvValueTypeClass AClass) {
  CheckItemIndex(AItemIndex);
  TkvCustomDataField* field = GetItemField(AItemIndex);
  if (field->ValueTypeClass() == AClass) return;
  field->SetValueTypeClass(AClass);
  fInfo->FieldDataChanged(field);
  ItemValueTypeChanged(AItemIndex);
}

String TkvCustomDataController::GetItemName(const TObject* AItem) const {
  const auto* component = dynamic_cast<const TComponent*>(AItem);
  return component ? component->Name() : String();
}

TObject* TkvCustomDataController::FindItemByID(int AID) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemID(GetItem(i)) == AID) return GetItem(i);
  return nullptr;
}

TObject* TkvCustomDataController::FindItemByName(const String& AName) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (AnsiSameText(GetItemName(GetItem(i)), AName)) return GetItem(i);
  return nullptr;
}

void TkvCustomDataController::FieldRemoved(TkvCustomDataField* AField) {
  if (fDestroying) return;
  fFilters->RemoveItemsByItemLink(AField);
  fFilter->RemoveItemsByItemLink(AField);
  fSummary->RemoveFieldItems(AField);
  if (fSortingBySummaryField == AField) fSortingBySummaryField = nullptr;
  if (fIncrementalFilterField == AField) ResetIncrementalFilter();
  if (fSearchField == AField) {
    fSearch->Cancel();
    fSearchField = nullptr;
  }
}

bool TkvCustomDataController::IsProviderField(const TkvCustomDataField* AField) const {
  if (!AField->IsInternalField()) return true;
  const TkvCustomDataField* reference = AField->ReferenceField();
  return reference && !reference->IsInternalField();
}

void TkvCustomDataController::RemoveNotification(TComponent* AComponent) { fFields->RemoveNotification(AComponent); }

int TkvCustomDataController::ItemIndexOfField(const TkvCustomDataField* AField) const {
  const int index = fFields->IndexOf(AField);
  return index < GetItemCount() ? index : -1;
}

// Records and values -----------------------------------------------------------------------

void TkvCustomDataController::CheckRecordIndex(int ARecordIndex) const {
  if (ARecordIndex >= 0 && ARecordIndex < GetRecordCount()) return;
  if (ARecordIndex < 0 && (ARecordIndex == fNewItemRecordIndex || ARecordIndex == fProvider->SavedRecordIndex())) return;
  throw EkvInvalidDataControllerOperation(kvSRecordIndexError);
}

void TkvCustomDataController::CheckItemIndex(int AItemIndex) const {
  if (AItemIndex < 0 || AItemIndex >= GetItemCount()) throw EkvInvalidDataControllerOperation(kvSItemIndexError);
}

void TkvCustomDataController::CheckRecordAndItemIndex(int ARecordIndex, int AItemIndex) const {
  CheckRecordIndex(ARecordIndex);
  CheckItemIndex(AItemIndex);
}

int TkvCustomDataController::GetRecordCount() const { return fDataStorage->RecordCount(); }

void TkvCustomDataController::SetRecordCount(int ACount) {
  if (IsProviderBuffered()) return;
  ACount = std::max(ACount, 0);
  const int old = GetRecordCount();
  if (ACount == old) return;
  fDataStorage->SetRecordCount(ACount);
  BeforeRecordsChange(-1);
  CheckEditingRecordOnDelete(-1);
  DataChanged(ACount > old ? dckRecordsAdded : dckRecordsRemoved, -1, -1);
}

Variant TkvCustomDataController::GetValue(int ARecordIndex, int AItemIndex) const {
  CheckRecordAndItemIndex(ARecordIndex, AItemIndex);
  return GetFieldValue(ARecordIndex, GetItemField(AItemIndex));
}

String TkvCustomDataController::GetDisplayText(int ARecordIndex, int AItemIndex) const {
  CheckRecordAndItemIndex(ARecordIndex, AItemIndex);
  return GetFieldDisplayText(ARecordIndex, GetItemField(AItemIndex));
}

void TkvCustomDataController::SetValue(int ARecordIndex, int AItemIndex, const Variant& Value) {
  if (IsProviderBuffered()) return;
  CheckRecordAndItemIndex(ARecordIndex, AItemIndex);
  TkvValueDef* def = GetItemField(AItemIndex)->ValueDef();
  if (!def) return;
  fDataStorage->StoreValueOf(ARecordIndex, def, Value);
  DataChanged(dckValue, AItemIndex, ARecordIndex);
}

void TkvCustomDataController::SetDisplayText(int ARecordIndex, int AItemIndex, const String& Text) {
  if (IsProviderBuffered()) return;
  CheckRecordAndItemIndex(ARecordIndex, AItemIndex);
  TkvValueDef* def = GetItemField(AItemIndex)->ValueDef();
  if (!def) return;
  fDataStorage->StoreTextOf(ARecordIndex, def, Text);
  DataChanged(dckValue, AItemIndex, ARecordIndex);
}

Variant TkvCustomDataController::GetFieldValue(int ARecordIndex, TkvCustomDataField* AField) const {
  TkvValueDef* def = AField->ValueDef();
  return def ? fDataStorage->ValueOf(ARecordIndex, def) : Variant::Null();
}

String TkvCustomDataController::GetFieldDisplayText(int ARecordIndex, TkvCustomDataField* AField) const {
  TkvValueDef* def = AField->ValueDef();
  return def ? fDataStorage->TextOf(ARecordIndex, def) : String();
}

Variant TkvCustomDataController::GetRecordId(int ARecordIndex) {
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) throw EkvInvalidDataControllerOperation(kvSRecordIndexError);
  if (fDataStorage->UseRecordIds()) return Variant(static_cast<int>(fDataStorage->RecordIdOf(ARecordIndex)));
  return Variant::Null();
}

Variant TkvCustomDataController::GetKeyFieldValues(int ARecordIndex,
                                                   const std::vector<TkvCustomDataField*>& AFields) const {
  if (AFields.empty()) return Variant::Null();
  if (AFields.size() == 1) return GetFieldValue(ARecordIndex, AFields[0]);
  std::vector<Variant> values;
  values.reserve(AFields.size());
  for (TkvCustomDataField* field : AFields) values.push_back(GetFieldValue(ARecordIndex, field));
  return VarArrayOf(values);
}

std::vector<Variant> TkvCustomDataController::GetGroupingValues(int ARecordIndex) const {
  const TkvSortingFieldList* grouping = fInfo->GroupingFieldList();
  std::vector<Variant> values(static_cast<size_t>(grouping->Count()), Variant::Null());
  const bool valid = (ARecordIndex >= 0 && ARecordIndex < GetRecordCount()) ||
                     (ARecordIndex < 0 && ARecordIndex == fNewItemRecordIndex);
  if (valid)
    for (int i = 0; i < grouping->Count(); ++i)
      values[static_cast<size_t>(i)] = GetFieldValue(ARecordIndex, grouping->Items(i).Field);
  return values;
}

int TkvCustomDataController::AppendStorageRecord() {
  const int index = fDataStorage->AddRecord();
  DataChanged(dckRecordsAdded, -1, index);
  return index;
}

int TkvCustomDataController::InsertStorageRecord(int AIndex) {
  if (AIndex < 0 || AIndex > GetRecordCount()) throw EkvInvalidDataControllerOperation(kvSRecordIndexError);
  fDataStorage->InsertRecordAt(AIndex);
  ShiftDetailsAfterInsert(AIndex);
  DataChanged(dckRecordsAdded, -1, AIndex);
  return AIndex;
}

void TkvCustomDataController::DeleteRecord(int ARecordIndex) {
  BeforeRecordsChange(ARecordIndex);
  if (ARecordIndex == fProvider->EditingRecordIndex()) fProvider->ResetEditing();
  fDataStorage->RemoveRecord(ARecordIndex);
  ShiftDetailsAfterDelete(ARecordIndex);
  CheckEditingRecordOnDelete(ARecordIndex);
  if (ARecordIndex == fNewItemRecordIndex) fNewItemRecordIndex = 0;
  DataChanged(dckRecordsRemoved, -1, ARecordIndex);
}

void TkvCustomDataController::CopyRecord(int ASourceIndex, int ADestIndex) {
  // The reader skips the columns of internal fields: an object held there
  // (a master record's detail state) belongs to its record alone.
  TkvValueDefRecordReader reader(this, ASourceIndex);
  fDataStorage->LoadFromReader(ADestIndex, &reader);
  if (ADestIndex >= 0) DataChanged(dckRecord, -1, ADestIndex);
}

void TkvCustomDataController::BeginLoadRecords() {
  fProvider->IncLockCount();
  fProvider->BeginUpdate();
  fDataStorage->BeginBulkLoad();
}

int TkvCustomDataController::AppendRecordFromReader(TkvValueDefReader* AReader) {
  const int index = fDataStorage->AddRecord();
  fDataStorage->LoadFromReader(index, AReader);
  return index;
}

void TkvCustomDataController::EndLoadRecords() {
  fDataStorage->EndBulkLoad();
  fProvider->EndUpdate();
  fProvider->DecLockCount();
  UpdateFocusing();
  fInfo->RequestRefresh();
  CheckChanges();
}

Variant TkvCustomDataController::GetComparedValue(int ARecordIndex, TkvCustomDataField* AField) const {
  if (AField->CompareMode() == 2) {
    // The view's text of the record (GetDisplayText is what a view replaces).
    const int item = ItemIndexOfField(AField);
    return Variant(item >= 0 ? GetDisplayText(ARecordIndex, item) : GetFieldDisplayText(ARecordIndex, AField));
  }
  return GetFieldValue(ARecordIndex, AField);
}

bool TkvCustomDataController::IsDestroying() const {
  return fDestroying || (fOwner && fOwner->ComponentState().Contains(csDestroying));
}

bool TkvCustomDataController::IsLoading() const { return fOwner && fOwner->ComponentState().Contains(csLoading); }
bool TkvCustomDataController::IsReading() const { return fOwner && fOwner->ComponentState().Contains(csReading); }

bool TkvCustomDataController::DoFilterRecord(int ARecordIndex) {
  bool accept = true;
  if (fOnFilterRecord) fOnFilterRecord(this, ARecordIndex, accept);
  return accept;
}

// Comparison ------------------------------------------------------------------------------

int TkvCustomDataController::CompareRecordsByField(int ARecordIndex1, int ARecordIndex2, TkvCustomDataField* AField,
                                                  int) {
  const bool byHandler = fOnCompare && !AField->IsInternalField();
  if (byHandler || IsCustomCompareField(AField)) {
    const Variant v1 = GetComparedValue(ARecordIndex1, AField);
    const Variant v2 = GetComparedValue(ARecordIndex2, AField);
    if (byHandler) {
      int compare = 0;
      fOnCompare(this, ARecordIndex1, ARecordIndex2, ItemIndexOfField(AField), v1, v2, compare);
      return compare;
    }
    if (VarIsStr(v1) && VarIsStr(v2)) {
      const bool caseInsensitive = fOptions.Contains(dcoCaseInsensitive);
      if (fOptions.Contains(dcoAnsiSort))
        return caseInsensitive ? AnsiCompareText(v1.AsString(), v2.AsString()) : AnsiCompareStr(v1.AsString(), v2.AsString());
      if (!caseInsensitive) return VarCompareEx(v1, v2);
      return Sign(CompareStr(AnsiUpperCase(v1.AsString()), AnsiUpperCase(v2.AsString())));
    }
    return VarCompareEx(v1, v2);
  }
  TkvValueDef* def = AField->ValueDef();
  return def ? fDataStorage->CompareOnDef(ARecordIndex1, ARecordIndex2, def) : 0;
}

int TkvCustomDataController::CompareRecordsBySortingField(int ARecordIndex1, int ARecordIndex2,
                                                          const TkvDataSortInfo& ASortInfo, int AMode) {
  const int result = CompareRecordsByField(ARecordIndex1, ARecordIndex2, ASortInfo.Field, AMode);
  return ASortInfo.SortOrder == soDescending ? -result : result;
}

bool TkvCustomDataController::IsCustomCompareField(TkvCustomDataField* AField) const {
  if (AField->CompareMode() != 0) return AField->CompareMode() > 0;
  return AField->ItemFlag() || NeedsStringConversion(AField) || IsSortByDisplayText(AField);
}

bool TkvCustomDataController::NeedsStringConversion(TkvCustomDataField* AField) const {
  const TkvValueDef* def = AField->ValueDef();
  return !(fOptions * TkvDataControllerOptions{dcoAnsiSort, dcoCaseInsensitive}).Empty() && def && def->IsStringType();
}

bool TkvCustomDataController::IsSortByDisplayText(TkvCustomDataField* AField) const {
  if (AField->IsInternalField() || fInternalFind) return false;
  return GetItemSortByDisplayText(ItemIndexOfField(AField), fOptions.Contains(dcoSortByDisplayText));
}

bool TkvCustomDataController::GetItemSortByDisplayText(int, bool) const { return false; }

bool TkvCustomDataController::IsTextCompareItem(int AItemIndex) const {
  if (GetItemSortByDisplayText(AItemIndex, true)) return true;
  return fOptions.Contains(dcoAnsiSort) && GetItemField(AItemIndex)->ValueDef() &&
         GetItemField(AItemIndex)->ValueDef()->IsStringType();
}

int TkvCustomDataController::CompareRecordsByKeys(int ARecordIndex, int ACount) {
  const TkvSortingFieldList* sorting = fInfo->TotalSortingFieldList();
  ACount = std::min(ACount, sorting->Count());
  int low = 0, high = fInfo->RecordListCount() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int record = fInfo->GetRecordIndexByListIndex(middle);
    int result = 0;
    for (int i = 0; i < ACount && result == 0; ++i)
      result = CompareRecordsBySortingField(ARecordIndex, record, sorting->Items(i));
    if (result == 0) return record;
    // The key sorts after the middle record: only the upper half can hold it.
    if (result > 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

int TkvCustomDataController::FindRecordByFieldValues(int ARecordIndex, const std::vector<TkvCustomDataField*>& AFields) {
  if (AFields.empty()) return -1;
  for (int record = 0; record < GetRecordCount(); ++record) {
    bool match = true;
    for (TkvCustomDataField* field : AFields) {
      if (CompareRecordsByField(record, ARecordIndex, field, kvcmLocating) != 0) {
        match = false;
        break;
      }
    }
    if (match) return record;
  }
  return -1;
}

void TkvCustomDataController::ChangeSorting(int AItemIndex, TkvDataSortOrder AOrder) {
  CheckItemIndex(AItemIndex);
  if (fInfo->SortingFieldList()->OrderOf(GetItemField(AItemIndex)) == AOrder) return;
  // The pending edit's post may free the controller: then the bracket stays
  // as it is, with nothing left to close.
  TkvDataListenerLink guard(this);
  BeginUpdate();
  try {
    if (!PostBeforeSortingChange()) return;
    MarkSortingChanged();
    fInfo->ChangeSortOrder(GetItemField(AItemIndex), AOrder);
  } catch (...) {
    if (guard.Alive()) EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomDataController::ClearSorting(bool AKeepGroupIndex) {
  TkvDataListenerLink guard(this);
  BeginUpdate();
  try {
    fInfo->ClearSortingFields(AKeepGroupIndex);
  } catch (...) {
    if (guard.Alive()) EndUpdate();
    throw;
  }
  if (guard.Alive()) EndUpdate();
}

void TkvCustomDataController::ClearEngineFlags() {
  fGroupingChanged = false;
  fSortingChanged = false;
  fLoadedStorage = false;
  fFilterChanged = false;
  fSortingBySummaryChanged = false;
}

// Rows, focus and selection ---------------------------------------------------------------

int TkvCustomDataController::GetFocusedDataRecordIndex() const { return fInfo->FocusedRecordIndex(); }

void TkvCustomDataController::CheckEditingRecordOnDelete(int ARecordIndex) {
  const int editing = fProvider->EditingRecordIndex();
  if (editing == kvNoEditingRecord) return;
  // Removing a record at or before the edited one moves the edited record to
  // another index: the edit ends rather than go on in another record.
  const bool keep = (ARecordIndex == -1 || ARecordIndex > editing) && editing < GetRecordCount();
  if (!keep) fProvider->ResetEditing();
}

void TkvCustomDataController::BeforeRecordsChange(int ARecordIndex) {
  fInfo->CorrectSelection();
  CheckBookmarkOnDelete(ARecordIndex);
}

void TkvCustomDataController::SetFocusedSelected() {
  if (IsSingleSelection() && fFocusedSelected) fChanges |= kvcfSelection;
}

void TkvCustomDataController::UpdateSelectionChangedInfo() {
  const TkvDataSelection* selection = fInfo->Selection();
  fPrevSelectedCount = selection->Count();
  fPrevSelectedRow = fPrevSelectedCount == 1 ? selection->Entry(0).RowIndex : -1;
}

void TkvCustomDataController::UpdateProviderGrouping() {
  fProvider->SetGrouped(fInfo->GroupingFieldList()->Count() > 0);
}

void TkvCustomDataController::DoGroupingChanging() { Notify(new TkvGroupingChangingInfo()); }

void TkvCustomDataController::ResetNewItemRecord(TObject*) {
  // The storage dropped every internal record: the saved copy is gone too,
  // and its slot may be handed out again.
  fNewItemRecordIndex = 0;
  if (fProvider) fProvider->ForgetSavedRecord();
}

// Updates and notifications -------------------------------------------------------------------

void TkvCustomDataController::BeginUpdate() { fInfo->LockUpdate(); }

void TkvCustomDataController::EndUpdate() {
  fInfo->UnlockUpdate();
  CheckChanges();
}

void TkvCustomDataController::BeginFullUpdate() {
  if (fSaveObjectCount++ > 0) return;
  BeginUpdateAll();
  fSaveObject = std::make_unique<TkvSaveObject>();
  fSaveObject->Save(this);
}

void TkvCustomDataController::EndFullUpdate() {
  if (fSaveObjectCount == 0 || --fSaveObjectCount > 0) return;
  try {
    fSaveObject->Restore(this);
  } catch (...) {
    fSaveObject.reset();
    EndUpdateAll();
    throw;
  }
  fSaveObject.reset();
  EndUpdateAll();
}

void TkvCustomDataController::Refresh() {
  BeginUpdate();
  fInfo->RequestRefresh();
  EndUpdate();
}

void TkvCustomDataController::Changed(Word AFlags) {
  fChanges |= AFlags;
  CheckChanges();
}

void TkvCustomDataController::CheckChanges() {
  if (GetLockCount() > 0 || !IsNotCalculating()) return;
  BeforeUpdateApplied();
  // A structure change marked while locked is applied as soon as the lock is
  // gone, even with no change flags: left for a later change it would reset
  // the data and wipe the records set in between.
  if (fStructureChanged) {
    fStructureChanged = false;
    ProviderStateChanged();
  }
  if (fChanges == 0) return;
  NotifyChanges();
}

bool TkvCustomDataController::IsRecordConcerned(int ARecordIndex) const {
  return ARecordIndex != -1 ||
         (fNewItemRecordIndex != 0 && ARecordIndex == fNewItemRecordIndex && fUseNewItemRowForEditing);
}

void TkvCustomDataController::DataChanged(TkvDataChangeKind AKind, int AItemIndex, int ARecordIndex) {
  // A change that already covers all records, or records added or removed,
  // is never narrowed by a later value change: the view must redraw them all.
  const bool wide = fChangePending &&
                    (fChangeKind == dckAll || ((fChangeKind == dckRecordsAdded || fChangeKind == dckRecordsRemoved) &&
                                               AKind != fChangeKind));
  if (wide) {
    fChangeKind = dckAll;
  } else if (IsRecordConcerned(fChangeRecordIndex) && ARecordIndex != fChangeRecordIndex) {
    fChangeKind = dckAll;
  } else if (AKind != dckValue || fChangeItemIndex == -1 || AItemIndex == fChangeItemIndex) {
    fChangeKind = AKind;
  } else {
    fChangeKind = dckRecord;
    AItemIndex = -1;
  }
  fChangeItemIndex = AItemIndex;
  fChangeRecordIndex = ARecordIndex;
  fChangePending = true;
  if (AKind == dckAll && IsStructureReloadNeeded()) UpdateFields(false);
  fInfo->RequestRecordsChanged();
  CheckChanges();
  UpdateMasterDetails();
}

void TkvCustomDataController::ResetDataChangeInfo() {
  fChangeKind = dckAll;
  fChangeItemIndex = -1;
  fChangeRecordIndex = -1;
  fChangePending = false;
}

void TkvCustomDataController::NotifyControl(TkvUpdateControlInfo* AInfo) {
  if (fOnUpdateControl) fOnUpdateControl(AInfo);
}

void TkvCustomDataController::Notify(TkvUpdateControlInfo* AInfo) {
  std::unique_ptr<TkvUpdateControlInfo> info(AInfo);
  const bool wasNotifying = fInNotify;
  fInNotify = true;
  try {
    NotifyControl(info.get());
  } catch (...) {
    fInNotify = wasNotifying;
    throw;
  }
  fInNotify = wasNotifying;
}

void TkvCustomDataController::NotifyChanges() {
  const Word flags = fChanges;
  fChanges = 0;
  if (flags & kvcfData) {
    TkvDataChangeKind kind = fChangeKind;
    if (kind == dckValue && fChangeItemIndex == -1) kind = dckRecord;
    if ((kind == dckValue || kind == dckRecord) && !IsRecordConcerned(fChangeRecordIndex)) kind = dckAll;
    fChangeKind = kind;
    auto* info = new TkvDataChangedInfo();
    info->Kind = kind;
    info->ItemIndex = fChangeItemIndex;
    info->RecordIndex = fChangeRecordIndex;
    try {
      Notify(info);
      DoDataChanged();
    } catch (...) {
      ResetDataChangeInfo();
      throw;
    }
    ResetDataChangeInfo();
  } else if (flags & (kvcfLayout | kvcfDetail | kvcfSummary)) {
    Notify(new TkvLayoutChangedInfo());
  } else if (flags & kvcfFocusedRecord) {
    Notify(new TkvUpdateRecordInfo(GetFocusedRecordIndex()));
    fSearch->Cancel();
  }
  if (flags & kvcfFocus) DoFocusedChanged();
  if (flags & kvcfSelection) DoSelectionChanged();
  if (flags & kvcfSearch) Notify(new TkvSearchChangedInfo());
  if (flags & kvcfBookmark) Notify(new TkvBookmarkChangedInfo());
  if ((flags & kvcfGrouping) && !IsReading() && fOnGroupingChanged) fOnGroupingChanged(this);
  if ((flags & kvcfSorting) && !IsReading() && !fInSortingChangedEvent && fOnSortingChanged) {
    fInSortingChangedEvent = true;
    try {
      fOnSortingChanged(this);
    } catch (...) {
      fInSortingChangedEvent = false;
      throw;
    }
    fInSortingChangedEvent = false;
  }
  if ((flags & kvcfPatternFocus) && GetDetailState() == 2) GetPatternDataController()->UpdateFocusing();
}

void TkvCustomDataController::DoFocusedChanged() {
  const int prevRow = fInfo->PrevFocusedRowIndex();
  const int row = fInfo->FocusedRowIndex();
  const int prevRecord = fInfo->PrevFocusedRecordIndex();
  const int record = fInfo->FocusedRecordIndex();
  const bool marked = fInfo->PrevFocusChanged();
  fInfo->PrevFocusingInfo()->CopyFrom(fInfo->FocusingInfo());
  if (prevRow != row) Notify(new TkvFocusedRowChangedInfo(prevRow, row));
  if (prevRecord >= 0 || record >= 0 || marked) {
    Notify(new TkvFocusedRecordChangedInfo(prevRecord, record, prevRow, row, false));
    fSearch->FocusedRecordChanged(record);
  }
}

void TkvCustomDataController::DoSelectionChanged() {
  const TkvDataSelection* selection = fInfo->Selection();
  int count = selection->Count();
  int row = count == 1 ? selection->Entry(0).RowIndex : -1;
  if (count == 0 && IsSingleSelection() && fFocusedSelected && fInfo->FocusedRowIndex() >= 0) {
    count = 1;
    row = fInfo->FocusedRowIndex();
  }
  const int prevRow = fPrevSelectedCount == 1 ? fPrevSelectedRow : -1;
  fPrevSelectedCount = count;
  fPrevSelectedRow = row;
  Notify(new TkvSelectionChangedInfo(prevRow, count == 1 ? row : -1));
}

void TkvCustomDataController::DoDataChanged() {
  if (IsDestroying() || (!fOnDataChanged && !fOnRecordChanged)) return;
  if (IsLoading()) {
    fDataChangedEventPending = true;
    return;
  }
  fDataChangedEventPending = false;
  if (IsPattern()) return;
  if ((fChangeKind == dckValue || fChangeKind == dckRecord) &&
      (fChangeRecordIndex >= 0 || (fNewItemRecordIndex != 0 && fChangeRecordIndex == fNewItemRecordIndex)) &&
      fOnRecordChanged)
    fOnRecordChanged(this, fChangeRecordIndex, fChangeItemIndex);
  if (fOnDataChanged) fOnDataChanged(this);
}

void TkvCustomDataController::Loaded() {
  if (fDataChangedEventPending) DoDataChanged();
  if (fAfterSummaryPending) {
    fAfterSummaryPending = false;
    fSummary->FireAfterSummary();
  }
}

void TkvCustomDataController::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  DefineNestedProperty(Filer, "Summary", Summary(), true);
}
