// The view data of a table-like view: record objects made on demand for the
// data controller's rows, the new item record, the record being edited, and
// finding the record that shows a data controller record.
#include "grid/kvGridCustomTableView.h"

#include <algorithm>

#include "foundation/kvVariants.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS(TkvCustomGridTableViewData)

TkvCustomGridTableViewData::TkvCustomGridTableViewData(TkvCustomGridView* AGridView)
    : TkvCustomGridViewData(AGridView) {}

TkvCustomGridTableViewData::~TkvCustomGridTableViewData() {
  DestroyNewItemRecord();
  DestroyRecordObjects();
}

std::unique_ptr<TkvCustomGridRecord>* TkvCustomGridTableViewData::StoredEntry(int AIndex) const {
  if (!IsIndexValid(AIndex)) return nullptr;
  const std::unique_ptr<TRecordPage>& page = fPages[std::size_t(AIndex) >> kPageBits];
  return page ? &(*page)[std::size_t(AIndex) & ((std::size_t{1} << kPageBits) - 1)] : nullptr;
}

TkvCustomGridRecord* TkvCustomGridTableViewData::GetStoredRecord(int AIndex) const {
  std::unique_ptr<TkvCustomGridRecord>* entry = StoredEntry(AIndex);
  return entry ? entry->get() : nullptr;
}

TkvCustomGridRecord* TkvCustomGridTableViewData::GetRecord(int AIndex) {
  if (TkvCustomGridRecord* record = GetStoredRecord(AIndex)) return record;
  return CreateRecord(AIndex);
}

TkvCustomGridRecord* TkvCustomGridTableViewData::GetRecordChecked(int AIndex) {
  return IsIndexValid(AIndex) ? GetRecord(AIndex) : nullptr;
}

TkvCustomGridRecord* TkvCustomGridTableViewData::CreateRecord(int AIndex) {
  if (!IsIndexValid(AIndex)) throw EListError("Record index out of range (" + IntToStr(AIndex) + ")");
  const TkvRowInfo info = DataController()->GetRowInfo(AIndex);
  std::unique_ptr<TkvCustomGridRecord> record(GetRecordClass(info)->Create(this, AIndex, info));
  std::unique_ptr<TRecordPage>& page = fPages[std::size_t(AIndex) >> kPageBits];
  if (!page) page = std::make_unique<TRecordPage>();
  std::unique_ptr<TkvCustomGridRecord>& entry = (*page)[std::size_t(AIndex) & ((std::size_t{1} << kPageBits) - 1)];
  entry = std::move(record);
  return entry.get();
}

TkvCustomGridRecord* TkvCustomGridTableViewData::GetRecordOfKind(int AKind, int AIndex) {
  switch (AKind) {
    case rkRow:
      return GetRecordChecked(AIndex);
    case rkNewItem:
      return NewItemRecord();
    default:
      return nullptr;
  }
}

int TkvCustomGridTableViewData::GetKindOfRecord(TkvCustomGridRecord* ARecord) {
  if (!ARecord) return -1;
  if (ARecord == NewItemRecord()) return rkNewItem;
  return GetStoredRecord(ARecord->Index()) == ARecord ? rkRow : -1;
}

void TkvCustomGridTableViewData::CollapseAll(bool ARecurse) {
  BeginUpdate();
  try {
    for (int i = RecordCount() - 1; i >= 0; --i)
      if (TkvCustomGridRecord* record = GetRecordChecked(i)) record->Collapse(ARecurse);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomGridTableViewData::ExpandAll(bool ARecurse) {
  BeginUpdate();
  try {
    // From the last row up, as collapsing: the data controller's rows change
    // at once, while the records keep their rows until the lock ends, so
    // expanding from the top would shift every row below it.
    for (int i = RecordCount() - 1; i >= 0; --i)
      if (TkvCustomGridRecord* record = GetRecordChecked(i)) record->Expand(ARecurse);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomGridTableViewData::RebuildRecords(int ACount) {
  RecreateNewItemRecord();
  DestroyRecordObjects();
  fRecordCount = std::max(ACount, 0);
  fPages.resize((std::size_t(fRecordCount) + (std::size_t{1} << kPageBits) - 1) >> kPageBits);
  UpdateEditingRecord();
  GridView()->SizeChanged(GridView()->IsPattern(), false);
}

void TkvCustomGridTableViewData::DestroyRecordObjects() {
  fEditingRecord = nullptr;
  fPages.clear();
  fRecordCount = 0;
}

void TkvCustomGridTableViewData::RefreshRecords() {
  if (HasNewItemRow() && fNewItemRecord) fNewItemRecord->RefreshRecordInfo();
  for (const std::unique_ptr<TRecordPage>& page : fPages)
    if (page)
      for (const std::unique_ptr<TkvCustomGridRecord>& record : *page)
        if (record) record->RefreshRecordInfo();
  UpdateEditingRecord();
}

TkvCustomGridRecord* TkvCustomGridTableViewData::FindRecordByRecordIndex(int ARecordIndex) {
  TkvCustomDataController* controller = DataController();
  if (HasNewItemRow() && fNewItemRecord && ARecordIndex == controller->GetNewItemRecordIndex())
    return fNewItemRecord.get();
  if (ARecordIndex < 0 || ARecordIndex >= controller->GetRecordCount()) return nullptr;
  if (GridView()->IsUpdateLocked() || !controller->IsNotCalculating()) {
    // The rows may be changing: only a record made earlier whose row still
    // holds that record counts.
    for (const std::unique_ptr<TRecordPage>& page : fPages) {
      if (!page) continue;
      for (const std::unique_ptr<TkvCustomGridRecord>& record : *page)
        if (record && record->IsValid() && record->RecordIndex() == ARecordIndex) return record.get();
    }
    return nullptr;
  }
  return GetRecordChecked(controller->GetRowIndexByRecordIndexNoExpand(ARecordIndex));
}

TkvCustomGridRecord* TkvCustomGridTableViewData::GetEditingRecordFromController() {
  TkvCustomDataController* controller = DataController();
  return controller->IsEditing() ? FindRecordByRecordIndex(controller->GetEditingRecordIndex()) : nullptr;
}

void TkvCustomGridTableViewData::UpdateEditingRecord() { fEditingRecord = GetEditingRecordFromController(); }

void TkvCustomGridTableViewData::CreateNewItemRecord() {
  TkvCustomGridRecordClass recordClass = NewItemRowClass();
  if (!recordClass) return;
  fNewItemRecord.reset(recordClass->Create(this, -1, TkvRowInfo()));
  fNewItemRecord->RefreshRecordInfo();
}

void TkvCustomGridTableViewData::DestroyNewItemRecord() {
  if (fEditingRecord && fEditingRecord == fNewItemRecord.get()) fEditingRecord = nullptr;
  fNewItemRecord.reset();
}

void TkvCustomGridTableViewData::RecreateNewItemRecord() {
  if (!HasNewItemRow()) return;
  DestroyNewItemRecord();
  CreateNewItemRecord();
}

void TkvCustomGridTableViewData::CheckNewItemRecord() {
  if (HasNewItemRow()) {
    if (!fNewItemRecord) CreateNewItemRecord();
  } else {
    DestroyNewItemRecord();
  }
}

// ---------------------------------------------------------------------------
// Display texts and date ranges
// ---------------------------------------------------------------------------

namespace {

TkvCustomGridTableItem* ItemAt(TkvCustomGridView* AView, int AItemIndex) {
  auto* view = dynamic_cast<TkvCustomGridTableView*>(AView);
  return view && AItemIndex >= 0 && AItemIndex < view->ItemCount() ? view->Items(AItemIndex) : nullptr;
}

// The date the grouping ranges of the item look at: with its time only when
// a range needs it.
TDateTime GroupingDateOf(TkvCustomGridTableItem* AItem, const Variant& AValue) {
  const TDateTime date = AValue.AsDateTime();
  return AItem && AItem->GroupingDateRanges()->UsesTime() ? date : TDateTime(Trunc(date));
}

// Whether the dates in their own order keep each group of the ranges
// together: so they do when the first range is a run of the calendar (a day,
// a month, a year), which holds every date. Ranges around today do not (the
// days of this week before and after yesterday, today and tomorrow).
bool RangesFollowDates(const TkvGridDateRanges* ARanges) {
  if (ARanges->IsEmpty()) return true;
  const TClass first = ARanges->Items(0)->ClassType();
  return first == TkvGridDayRange::StaticClass() || first == TkvGridMonthRange::StaticClass() ||
         first == TkvGridYearRange::StaticClass();
}

}  // namespace

bool TkvCustomGridTableViewData::GetItemDisplayText(int ARecordIndex, int AItemIndex, int AKind, bool AForGrouping,
                                                    String& AText) {
  AText.clear();
  TkvCustomGridTableItem* item = ItemAt(GridView(), AItemIndex);
  // The record object is looked for only when a handler chooses the
  // properties by record: the data controller asks for every record while
  // it sorts, filters and lists values, often with no record made.
  TkvCustomEditProperties* properties = item ? item->GetPropertiesForRecordIndex(ARecordIndex) : nullptr;
  if (!properties || (!AForGrouping && properties->IsEditFormatFocusDependent())) return false;
  Variant value = DataController()->GetValue(ARecordIndex, AItemIndex);
  if (AForGrouping) GetDateRangeValue(item, Variant(value), value, AKind);
  AText = properties->GetDisplayText(value, false);
  return true;
}

int TkvCustomGridTableViewData::CompareDateRangeValues(TkvCustomDataField* AField, const Variant& AValue1, int AMode,
                                                       const Variant& AValue2) {
  auto* item = dynamic_cast<TkvCustomGridTableItem*>(AField ? AField->Item() : nullptr);
  Variant v1, v2;
  GetDateRangeValue(item, AValue1, v1, AMode);
  GetDateRangeValue(item, AValue2, v2, AMode);
  return VarCompareEx(v1, v2);
}

void TkvCustomGridTableViewData::GetDateRangeDisplayText(int ARecordIndex, int AItemIndex, String& AText, int AKind) {
  AText.clear();
  TkvCustomGridTableItem* item = ItemAt(GridView(), AItemIndex);
  if (item && AKind == 1) {
    const Variant value = DataController()->GetValue(ARecordIndex, AItemIndex);
    if (!VarIsNull(value) && !VarIsEmpty(value)) {
      const TDateTime date = GroupingDateOf(item, value);
      if (TkvCustomGridDateRange* range = item->GroupingDateRanges()->Find(date)) range->GetDisplayText(AText, date);
    }
  }
  if (AText.empty()) GetItemDisplayText(ARecordIndex, AItemIndex, AKind, true, AText);
}

void TkvCustomGridTableViewData::GetDateRangeValue(TkvCustomGridTableItem* AItem, const Variant& AValue,
                                                   Variant& AResult, int AKind) {
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
    AResult = AValue;
    return;
  }
  if (AKind > 1 || !AItem) {
    AResult = VarFromDateTime(TDateTime(Trunc(AValue.AsDateTime())));
    return;
  }
  const TDateTime date = GroupingDateOf(AItem, AValue);
  TkvCustomGridDateRange* range = AItem->GroupingDateRanges()->Find(date);
  if (!range)
    AResult = VarFromDateTime(date);
  else if (AKind == 1)
    range->GetValue(AResult, date);
  else
    range->GetSortValue(AResult, date);
}

bool TkvCustomGridTableViewData::IsItemDateRangesUsed(TkvCustomGridTableItem* AItem, int AKind) {
  if (!AItem || AItem->DataBinding()->GetValueTypeClass() != TkvDateTimeValueType::StaticClass()) return false;
  switch (AKind) {
    case 1:
      return AItem->UsesGroupingDateRanges(false);
    case 2: {
      auto* view = dynamic_cast<TkvCustomGridTableView*>(GridView());
      return view && view->DateTimeHandling()->IgnoreTimeForFiltering() && AItem->Options()->IgnoreTimeForFiltering();
    }
    default:
      return false;
  }
}

bool TkvCustomGridTableViewData::IsFieldComparedByDateRanges(TkvCustomDataField* AField, int AMode) {
  auto* item = dynamic_cast<TkvCustomGridTableItem*>(AField ? AField->Item() : nullptr);
  if (!item || (AMode != 0 && AMode != 1) || !IsItemDateRangesUsed(item, 1)) return false;
  if (AMode == 1) return true;
  // Sorting: a grouped item only; the innermost grouping level only when its
  // ranges sort by the time of day or do not follow the dates' order.
  const int groupIndex = item->GroupIndex();
  if (groupIndex == -1) return false;
  const TkvGridDateRanges* ranges = item->GroupingDateRanges();
  return groupIndex != item->GridView()->GroupedItemCount() - 1 || ranges->NeedsSortByTime() ||
         !RangesFollowDates(ranges);
}

TkvGridFilterValueList* TkvCustomGridTableViewData::CreateFilterValueList() {
  return new TkvGridFilterValueList(DataController()->Filter());
}

void TkvCustomGridTableViewData::AddItemFilterCondition(TkvFilterCriteriaItemList* AList, TkvCustomGridTableItem* AItem,
                                                        bool AReplace, CriteriaOperator AOperator,
                                                        const String& ADisplayText, const Variant& AValue) {
  String text = ADisplayText;
  if (text.empty() && !VarIsNull(AValue) && !VarIsArray(AValue)) text = AValue.AsString();
  TkvDataFilterCriteria* filter = DataController()->Filter();
  filter->BeginUpdate();
  try {
    if (AReplace) filter->RemoveItemsByItemLink(AItem);
    filter->AddItem(AList, AItem, AOperator, AValue, text);
  } catch (...) {
    filter->EndUpdate();
    throw;
  }
  filter->EndUpdate();
}
