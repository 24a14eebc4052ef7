// An item's filter list: how it is built (the data controller's entries and
// values, the relative date filters and the date ranges of a date-time item,
// the recently used values), how an entry or a multi-selection becomes the
// item's conditions and how the conditions are read back as entries.
#include <algorithm>

#include "data/kvFilterConsts.h"
#include "foundation/kvClasses.h"
#include "foundation/kvVariants.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridStrs.h"

IMPLEMENT_CLASS(TkvGridFilterMRUValueItem)
IMPLEMENT_CLASS(TkvGridFilterMRUValueItems)
IMPLEMENT_CLASS(TkvGridFilterValueList)

namespace {

// The relative date filters in the order the list shows them, by the filter
// member that offers them.
struct TRelativeDateFilter {
  TkvGridDateTimeFilter Member;
  const char* const* Caption;
  CriteriaOperator Operator;
};

constexpr TRelativeDateFilter kRelativeDateFilters[] = {
    {dtfRelativeDays, &kvSGridYesterday, coYesterday},
    {dtfRelativeDays, &kvSGridToday, coToday},
    {dtfRelativeDays, &kvSGridTomorrow, coTomorrow},
    {dtfRelativeDayPeriods, &kvSGridLast30Days, coLast30Days},
    {dtfRelativeDayPeriods, &kvSGridLast14Days, coLast14Days},
    {dtfRelativeDayPeriods, &kvSGridLast7Days, coLast7Days},
    {dtfRelativeDayPeriods, &kvSGridNext7Days, coNext7Days},
    {dtfRelativeDayPeriods, &kvSGridNext14Days, coNext14Days},
    {dtfRelativeDayPeriods, &kvSGridNext30Days, coNext30Days},
    {dtfRelativeWeeks, &kvSGridLastTwoWeeks, coLastTwoWeeks},
    {dtfRelativeWeeks, &kvSGridLastWeek, coLastWeek},
    {dtfRelativeWeeks, &kvSGridThisWeek, coThisWeek},
    {dtfRelativeWeeks, &kvSGridNextWeek, coNextWeek},
    {dtfRelativeWeeks, &kvSGridNextTwoWeeks, coNextTwoWeeks},
    {dtfRelativeMonths, &kvSGridLastMonth, coLastMonth},
    {dtfRelativeMonths, &kvSGridThisMonth, coThisMonth},
    {dtfRelativeMonths, &kvSGridNextMonth, coNextMonth},
    {dtfRelativeYears, &kvSGridLastYear, coLastYear},
    {dtfRelativeYears, &kvSGridThisYear, coThisYear},
    {dtfRelativeYears, &kvSGridNextYear, coNextYear},
    {dtfPastFuture, &kvSGridPast, coInPast},
    {dtfPastFuture, &kvSGridFuture, coInFuture},
};

// Runs AWork inside the filter's update lock; the change is reported at the
// outermost end, also when the work raises.
template <class F>
void InFilterUpdate(TkvFilterCriteria* AFilter, F&& AWork) {
  AFilter->BeginUpdate();
  try {
    AWork();
  } catch (...) {
    AFilter->EndUpdate();
    throw;
  }
  AFilter->EndUpdate();
}

bool IsDateValue(const Variant& AValue) { return VarIsDateTime(AValue) || VarIsNumericEx(AValue); }

}  // namespace

// Recently used values ------------------------------------------------------------------

bool TkvGridFilterMRUValueItem::Equals(const TkvMRUItem* AItem) const {
  auto* item = dynamic_cast<const TkvGridFilterMRUValueItem*>(AItem);
  return item && VarCompareEx(fValue, item->fValue) == 0;
}

void TkvGridFilterMRUValueItems::AddValue(const Variant& AValue, const String& ADisplayText) {
  Add(new TkvGridFilterMRUValueItem(AValue, ADisplayText));
}

void TkvGridFilterMRUValueItems::AddMRUEntries(TkvFilterValueList* AValueList) {
  for (int i = 0; i < Count(); ++i) AValueList->Add(vlkRecent, Items(i)->Value(), Items(i)->DisplayText(), false);
}

// The list ------------------------------------------------------------------------------

void TkvGridFilterValueList::GetDateRangeOperators(TkvGridFilterOperators& AOperators) const {
  AOperators.reset();
  for (int op = coYesterday; op <= coInFuture; ++op) AOperators.set(static_cast<size_t>(op));
}

bool TkvGridFilterValueList::IsDateRangeOperator(int AOperator) const {
  TkvGridFilterOperators operators;
  GetDateRangeOperators(operators);
  return AOperator >= 0 && AOperator < static_cast<int>(operators.size()) && operators.test(static_cast<size_t>(AOperator));
}

void TkvGridFilterValueList::Load(int AItemIndex, bool AInitSortByDisplayText, bool AUseFilteredValues) {
  TkvDataFilterValueList::Load(AItemIndex, AInitSortByDisplayText, AUseFilteredValues);
  auto* controller = dynamic_cast<TkvGridDataController*>(DataFilter()->DataController());
  TkvCustomGridTableView* view = controller ? controller->GetTableView() : nullptr;
  if (!view || AItemIndex < 0 || AItemIndex >= view->ItemCount()) return;
  fItem = view->Items(AItemIndex);
  if (fItem->UsesDateTimeFilters(true)) AddRelativeDateFilters(fItem);
  if (fItem->UsesDateTimeFilters(false)) AddDateRanges(fItem);
}

void TkvGridFilterValueList::Load(TkvCustomGridTableItem* AItem, bool ATextCompare, bool AFilteredOnly) {
  Load(AItem->Index(), ATextCompare, AFilteredOnly);
}

void TkvGridFilterValueList::AddRelativeDateFilters(TkvCustomGridTableItem* AItem) {
  const TkvGridDateTimeFilters filters = AItem->GetDateTimeFilters();
  for (const TRelativeDateFilter& filter : kRelativeDateFilters)
    if (filters.Contains(filter.Member))
      Add(vlkDateRange, Variant(static_cast<int>(filter.Operator)), LocalizeDefaultText(*filter.Caption), false);
  Add(vlkRecentSeparator, Variant::Null(), String(), false);
}

void TkvGridFilterValueList::AddDateRanges(TkvCustomGridTableItem* AItem) {
  AItem->InitFilteringDateRanges();
  TkvGridFilteringDateRanges* ranges = AItem->FilteringDateRanges();
  const bool ignoreTime = AItem->IsFilteringByDateOnly();
  for (int i = 0; i < ranges->Count(); ++i) AddDateRange(ranges->Items(i), ignoreTime);
}

void TkvGridFilterValueList::AddDateRange(TkvCustomGridDateRange* ARange, bool AIgnoreTime) {
  // The entries of the range so far, found among the special entries above
  // the values rather than in the whole list.
  auto isListed = [this](const Variant& AValue) {
    const int start = GetStartValueIndex();
    for (int i = 0; i < start; ++i) {
      const TkvFilterValueItem& entry = GetItem(i);
      if (entry.Kind == vlkDateRange && VarCompareEx(entry.Value, AValue) == 0) return true;
    }
    return false;
  };
  for (int i = GetStartValueIndex(); i < GetCount(); ++i) {
    const Variant value = GetItem(i).Value;
    if (!IsDateValue(value)) continue;
    const TDateTime date = value.AsDateTime();
    if (!ARange->Contains(date)) continue;
    Variant rangeValue;
    ARange->RangeValueOf(AIgnoreTime, rangeValue, date);
    if (isListed(rangeValue)) continue;
    String text;
    ARange->GetDisplayText(text, date);
    // The entry goes in above the values: the value just looked at moved down by one.
    Add(vlkDateRange, rangeValue, text, false);
    ++i;
  }
}

int TkvGridFilterValueList::GetIndexByCriteriaItem(TkvFilterCriteriaItem* ACondition) const {
  if (!ACondition) return TkvDataFilterValueList::GetIndexByCriteriaItem(ACondition);
  const int op = ACondition->OperatorKind();
  int index = -1;
  if (IsDateRangeOperator(op))
    index = FindItemByKind(vlkDateRange, Variant(op));
  else if (op == coBetween && !VarIsNull(ACondition->Value()))
    index = FindItemByKind(vlkDateRange, ACondition->Value());
  return index != -1 ? index : TkvDataFilterValueList::GetIndexByCriteriaItem(ACondition);
}

void TkvGridFilterValueList::GetBetweenDisplayText(const Variant& AValue, String& AText) const {
  AText.clear();
  TkvCustomEditProperties* properties = fItem ? fItem->CurrentProperties() : nullptr;
  if (!properties || VarArrayDimCount(AValue) != 1) return;
  const int low = VarArrayLowBound(AValue, 1);
  if (VarArrayHighBound(AValue, 1) < low + 1) return;
  AText = properties->GetDisplayText(AValue.GetElement(low), false) + ";" + properties->GetDisplayText(AValue.GetElement(low + 1), false);
}

void TkvGridFilterValueList::ApplyEntry(TkvCustomGridTableItem* AItem, int AIndex, bool AAddToMRU, bool AReplace,
                                        TkvFilterCriteriaItemList* AList) {
  fItem = AItem;
  const TkvFilterValueItem& entry = GetItem(AIndex);
  const Variant value = entry.Value;
  const String text = entry.DisplayText;
  const TkvValueListEntryKind kind = entry.Kind;
  TkvGridItemDataBinding* binding = AItem->DataBinding();
  TkvDataFilterCriteria* filter = binding->GetFilterCriteria();
  InFilterUpdate(filter, [&] {
  switch (kind) {
    case vlkAll:
      AItem->SetFiltered(false);
      break;
    case vlkCustom:
      if (TkvCustomGridTableView* view = AItem->GridView()) view->Filtering()->RunCustomizeDialog(AItem);
      break;
    case vlkBlanks:
    case vlkNonBlanks:
      binding->AddFilterCondition(AList, kind == vlkBlanks ? coEqual : coNotEqual, AReplace,
                                  FilterCaption(kvSFilterBlankCaption), value);
      break;
    case vlkUser:
      AItem->DoUserFiltering(value, text);
      break;
    case vlkValue:
    case vlkRecent:
      binding->AddFilterCondition(AList, coEqual, AReplace, text, value);
      if (AAddToMRU) binding->FilterMRUValueItems()->AddValue(value, text);
      break;
    case vlkDateRange:
      if (VarIsArray(value)) {
        String between;
        GetBetweenDisplayText(value, between);
        binding->AddFilterCondition(AList, coBetween, AReplace, between, value);
      } else if (!VarIsNull(value) && IsDateRangeOperator(value.AsInteger())) {
        binding->AddFilterCondition(AList, static_cast<CriteriaOperator>(value.AsInteger()), AReplace, String(),
                                    Variant::Null());
      }
      break;
    case vlkRecentSeparator:
      break;
  }
  if (kind > vlkCustom) filter->SetActive(true);
  });
}

// The data binding's value-list operations ---------------------------------------------

TClass TkvGridItemDataBinding::GetFilterMRUValueItemsClass() const {
  return TkvGridFilterMRUValueItems::StaticClass();
}

TkvGridFilterMRUValueItems* TkvGridItemDataBinding::FilterMRUValueItems() const {
  if (!fFilterMRUValueItems) {
    TClass cls = GetFilterMRUValueItemsClass();
    if (!cls || !cls->InheritsFrom(TkvGridFilterMRUValueItems::StaticClass()))
      throw EInvalidOperation("The recent filter values class must derive from TkvGridFilterMRUValueItems");
    fFilterMRUValueItems.reset(static_cast<TkvGridFilterMRUValueItems*>(cls->NewInstance()));
    if (TkvCustomGridTableView* view = GetGridView())
      fFilterMRUValueItems->SetMaxCount(view->Filtering()->ItemMRUItemsListCount());
  }
  return fFilterMRUValueItems.get();
}

void TkvGridItemDataBinding::AddFilterCondition(TkvFilterCriteriaItemList* AList, CriteriaOperator AOperator,
                                                bool AReplace, const String& ADisplayText, const Variant& AValue) {
  TkvCustomGridTableView* view = GetGridView();
  if (TkvCustomGridTableViewData* data = view ? view->TableViewData() : nullptr)
    data->AddItemFilterCondition(AList, fItem, AReplace, AOperator, ADisplayText, AValue);
}

void TkvGridItemDataBinding::FillValueList(TkvGridFilterValueList* AValueList, bool AValuesOnly, bool AFilteredOnly,
                                           bool ATextCompare) {
  AValueList->Load(fItem, ATextCompare, AFilteredOnly && fItem->UsesFilteredItemsList());
  fItem->DoGetFilterValues(AValueList);
  if (AValuesOnly) {
    for (int i = AValueList->GetCount() - 1; i >= 0; --i)
      if (AValueList->GetItem(i).Kind != vlkValue) AValueList->Delete(i);
  } else if (fItem->HasFilterMRUItems()) {
    FilterMRUValueItems()->AddMRUEntries(AValueList);
  }
}

void TkvGridItemDataBinding::GetFilterValues(TStrings* AStrings, TkvGridFilterValueList* AValueList) {
  FillValueList(AValueList, false, true, true);
  AStrings->BeginUpdate();
  try {
    AStrings->Clear();
    for (int i = 0; i < AValueList->GetCount(); ++i) {
      const TkvFilterValueItem& entry = AValueList->GetItem(i);
      String text = entry.DisplayText;
      fItem->DoGetFilterDisplayText(entry.Value, text);
      AStrings->AddObject(text, const_cast<TkvFilterValueItem*>(&entry));
    }
  } catch (...) {
    AStrings->EndUpdate();
    throw;
  }
  AStrings->EndUpdate();
}

void TkvGridItemDataBinding::GetSelectedValueIndexes(TkvGridFilterValueList* AValueList, TkvGridIndexes& AIndexes) {
  AIndexes.clear();
  TkvFilterCriteriaItem* condition = GetFilterCriteriaItem();
  if (!condition) return;
  TkvFilterCriteriaItemList* list = condition->Parent();
  std::vector<TkvFilterCriteriaItem*> looked;
  switch (list->BoolOperatorKind()) {
    case cjAnd:
      looked.push_back(condition);
      break;
    case cjOr:
      for (int i = 0; i < list->Count(); ++i)
        if (!list->Items(i)->IsItemList()) looked.push_back(static_cast<TkvFilterCriteriaItem*>(list->Items(i)));
      break;
    case cjNotAnd:
    case cjNotOr:
      break;
  }
  for (TkvFilterCriteriaItem* each : looked) {
    if (each->GetItemLink() != fItem) continue;
    const int index = AValueList->GetIndexByCriteriaItem(each);
    if (index != -1 && AValueList->GetItem(index).Kind != vlkCustom) AIndexes.push_back(index);
  }
}

void TkvGridItemDataBinding::ApplyValueIndexes(TkvGridFilterValueList* AValueList, const TkvGridIndexes& AIndexes) {
  TkvDataFilterCriteria* filter = GetFilterCriteria();
  InFilterUpdate(filter, [&] {
    filter->RemoveItemsByItemLink(fItem);
    if (AIndexes.empty()) return;
    TkvFilterCriteriaItemList* root = filter->Root();
    const CriteriaJoin join = root->BoolOperatorKind();
    TkvFilterCriteriaItemList* target =
        join == cjOr || (join == cjAnd && AIndexes.size() == 1) ? root : root->AddItemList(cjOr);
    for (int index : AIndexes) AValueList->ApplyEntry(fItem, index, false, false, target);
  });
}
