// The table view's rows and its view data: keys on rows, group rows over the
// data controller's groups, master rows over its relations, the filter row
// over the view's filter, and the view data that makes them.
#include "grid/kvGridTableView.h"

#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView_p.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridRows.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS(TkvCustomGridRow)
IMPLEMENT_CLASS(TkvGridDataRow)
IMPLEMENT_CLASS(TkvGridNewItemRow)
IMPLEMENT_CLASS(TkvGridFilterRow)
IMPLEMENT_CLASS(TkvGridMasterDataRow)
IMPLEMENT_CLASS(TkvGridGroupRow)
IMPLEMENT_CLASS(TkvGridViewData)

using kvgridtable::Locked;

namespace {

bool IsTextValue(const Variant& AValue) { return VarIsStr(AValue); }

bool IsBlankValue(const Variant& AValue) {
  return VarIsNull(AValue) || VarIsEmpty(AValue) || (IsTextValue(AValue) && AValue.AsString().empty());
}

// The controller's filter-row-applying flag, set while the filter row writes
// into the filter: the filtering moves the data controller's focus, and the
// filter row keeps the focus meanwhile.
class TFilterRowApplying {
 public:
  explicit TFilterRowApplying(TkvCustomGridRecord* ARow)
      : fView(ARow->GetGridView()), fController(dynamic_cast<TkvGridTableController*>(ARow->GetController())) {
    if (!fController) return;
    fOld = fController->FilterRowApplying();
    fController->SetFilterRowApplying(true);
  }
  ~TFilterRowApplying() {
    if (fController && fView) fController->SetFilterRowApplying(fOld);
  }
  TFilterRowApplying(const TFilterRowApplying&) = delete;
  TFilterRowApplying& operator=(const TFilterRowApplying&) = delete;

 private:
  TWeakRef<TkvCustomGridView> fView;
  TkvGridTableController* fController;
  bool fOld = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// The row base
// ---------------------------------------------------------------------------

TkvGridTableView* TkvCustomGridRow::TableView() const { return dynamic_cast<TkvGridTableView*>(GetGridView()); }

void TkvCustomGridRow::KeyDown(Word& Key, TShiftState Shift) {
  TkvCustomGridRecord::KeyDown(Key, Shift);
  switch (Key) {
    case VK_LEFT:
      if (GetExpandable() && GetExpanded()) {
        Key = 0;
        Collapse(false);
      }
      break;
    case VK_RIGHT:
      if (GetExpandable() && !GetExpanded()) {
        Key = 0;
        Expand(false);
      }
      break;
    case VK_MULTIPLY:
      if (GetExpandable()) {
        // The expansion rebuilds the records and may free this one: the view
        // data remembers that the "*" character of this stroke is swallowed.
        ViewData()->SetKeyExpansion(true);
        Key = 0;
        Expand(true);
      }
      break;
    default:
      break;
  }
}

TkvCustomGridViewInfoCacheItemClass TkvCustomGridRow::GetViewInfoCacheItemClass() {
  return TkvGridTableViewInfoCacheItem::StaticClass();
}

TClass TkvCustomGridRow::GetViewInfoClass() { return TkvGridDataRowViewInfo::StaticClass(); }

// ---------------------------------------------------------------------------
// The filter row
// ---------------------------------------------------------------------------

TkvCustomGridTableItem* TkvGridFilterRow::ItemAt(int AItemIndex) const {
  auto* view = dynamic_cast<TkvCustomGridTableView*>(GetGridView());
  return view && AItemIndex >= 0 && AItemIndex < view->ItemCount() ? view->Items(AItemIndex) : nullptr;
}

void TkvGridFilterRow::RefreshRecordInfo() {
  TkvRowInfo info;
  info.Expanded = false;
  info.Level = 0;
  info.RecordIndex = -1;
  SetRowInfo(info);
}

TkvFilterCriteriaItem* TkvGridFilterRow::GetCriteriaItem(int AItemIndex) {
  TkvCustomGridTableItem* item = ItemAt(AItemIndex);
  TkvFilterCriteriaItem* condition = item ? item->DataBinding()->GetFilterCriteriaItem() : nullptr;
  return condition && IsCriteriaItemSupported(condition->OperatorKind(), condition->Value()) ? condition : nullptr;
}

bool TkvGridFilterRow::IsCriteriaItemSupported(CriteriaOperator AOperatorKind, const Variant& AValue) {
  return AOperatorKind == coEqual || AOperatorKind == GetOperatorKind(AValue, false);
}

CriteriaOperator TkvGridFilterRow::GetOperatorKind(const Variant& AValue, bool ACheckWildcards) {
  if (!IsTextValue(AValue)) return coEqual;
  if (ACheckWildcards) {
    TkvDataFilterCriteria* filter = GetDataController()->Filter();
    const std::u32string text = Utf8ToUtf32(AValue.AsString());
    if (text.find(filter->PercentWildcard()) == std::u32string::npos &&
        text.find(filter->UnderscoreWildcard()) == std::u32string::npos)
      return coEqual;
  }
  return coLike;
}

void TkvGridFilterRow::GetDisplayText(int AItemIndex, String& AText) {
  TkvFilterCriteriaItem* condition = GetCriteriaItem(AItemIndex);
  AText = condition ? condition->DisplayValue() : String();
}

void TkvGridFilterRow::GetValue(int AItemIndex, Variant& AValue) {
  TkvFilterCriteriaItem* condition = GetCriteriaItem(AItemIndex);
  AValue = condition ? condition->Value() : Variant::Null();
}

void TkvGridFilterRow::SetDisplayText(int AItemIndex, const String& AText) {
  if (TkvFilterCriteriaItem* condition = GetCriteriaItem(AItemIndex)) condition->SetDisplayValue(AText);
}

void TkvGridFilterRow::SetValue(int AItemIndex, const Variant& AValue) {
  TkvCustomGridTableItem* item = ItemAt(AItemIndex);
  if (!item) return;
  TkvDataFilterCriteria* filter = GetDataController()->Filter();
  if (IsBlankValue(AValue)) {
    const TFilterRowApplying applying(this);
    filter->RemoveItemsByItemLink(item);
    return;
  }
  String text;
  GetValueDisplayText(AItemIndex, AValue, text);
  const CriteriaOperator kind = GetOperatorKind(AValue, true);
  const TFilterRowApplying applying(this);
  Locked(filter, [&] {
    filter->SetActive(true);
    item->DataBinding()->AddFilterCondition(nullptr, kind, true, text, AValue);
  });
}

void TkvGridFilterRow::GetValueDisplayText(int AItemIndex, const Variant& AValue, String& AText) {
  AText.clear();
  TkvCustomGridTableItem* item = ItemAt(AItemIndex);
  if (!item) return;
  std::unique_ptr<TkvGridFilterValueList> list(ViewData()->CreateFilterValueList());
  item->DataBinding()->FillValueList(list.get(), true, false, false);
  const int index = list->FindValue(AValue);
  if (index >= 0) {
    AText = list->GetItem(index).DisplayText;
    return;
  }
  if (TkvCustomEditProperties* properties = item->GetPropertiesForRecord(this))
    AText = properties->GetDisplayText(AValue, false);
  else if (!VarIsNull(AValue))
    AText = AValue.AsString();
}

void TkvGridFilterRow::SetSelected(bool Value) {
  if (fSelected == Value) return;
  auto* controller = dynamic_cast<TkvGridTableController*>(GetController());
  const TWeakRef<TkvCustomGridView> view(GetGridView());
  if (controller) controller->FilterRowFocusChanging(Value);
  if (!view) return;
  fSelected = Value;
  if (controller) controller->FilterRowFocusChanged();
  if (view) Invalidate();
}

void TkvGridFilterRow::KeyDown(Word& Key, TShiftState Shift) {
  TkvGridNewItemRow::KeyDown(Key, Shift);
  if (Key != VK_ESCAPE || !IsFocused()) return;
  Key = 0;
  GetController()->SetFocusedRecord(nullptr);
}

// ---------------------------------------------------------------------------
// Master rows
// ---------------------------------------------------------------------------

TkvGridLevel* TkvGridMasterDataRow::ChildLevel(int AIndex) const {
  TkvGridLevel* level = GetGridView()->Level();
  return level && AIndex >= 0 && AIndex < level->Count() ? level->Items(AIndex) : nullptr;
}

int TkvGridMasterDataRow::DetailCount() {
  TkvCustomDataController* data = GetDataController();
  return data->HasRelations() ? data->GetRelations()->GetCount() : 0;
}

bool TkvGridMasterDataRow::DetailExists(int AIndex) {
  return AIndex >= 0 && AIndex < DetailCount() && GetDataController()->IsDetailDataControllerExist(RecordIndex(), AIndex);
}

bool TkvGridMasterDataRow::HasDetailRecords(int AIndex) {
  return AIndex >= 0 && AIndex < DetailCount() && GetDataController()->HasDetailRecords(RecordIndex(), AIndex);
}

TkvCustomGridView* TkvGridMasterDataRow::DetailViews(int AIndex) {
  if (AIndex < 0 || AIndex >= DetailCount()) return nullptr;
  auto* detail = dynamic_cast<TkvGridDataController*>(GetDataController()->GetDetailDataController(RecordIndex(), AIndex));
  return detail ? detail->GetGridView() : nullptr;
}

bool TkvGridMasterDataRow::HasDetails() {
  TkvGridLevel* level = GetGridView()->Level();
  if (!level) return false;
  for (int i = 0; i < level->Count(); ++i)
    if (HasDetailRecords(level->Items(i)->Index())) return true;
  return false;
}

bool TkvGridMasterDataRow::GetExpandable() {
  TkvGridTableView* view = TableView();
  return (view && view->OptionsView()->ExpandButtonsForEmptyDetails()) || HasDetails() || GetExpanded();
}

bool TkvGridMasterDataRow::GetExpanded() { return IsValid() && GetDataController()->GetDetailExpanding(RecordIndex()); }

bool TkvGridMasterDataRow::ExpandOnDoubleClick() {
  TkvGridTableView* view = TableView();
  return TkvGridDataRow::ExpandOnDoubleClick() && view && view->OptionsBehavior()->ExpandMasterRowOnDblClick();
}

int TkvGridMasterDataRow::ActiveDetailIndex() {
  TkvCustomGridView* view = GetGridView();
  TkvCustomDataController* data = GetDataController();
  const int stored = data->GetDetailActiveRelationIndex(RecordIndex());
  if (stored == -1 || view->ComponentState().Contains(csDestroying)) return stored;
  TkvGridLevel* level = ChildLevel(stored);
  if (level && level->Visible()) {
    if (level->Options()->TabsForEmptyDetails() || HasDetailRecords(stored)) return stored;
    if (!view->IsUpdateLocked()) return stored;
    for (int i = 0; i < DetailCount(); ++i)
      if (HasDetailRecords(i)) {
        data->ChangeDetailActiveRelationIndex(RecordIndex(), i);
        return i;
      }
    return -1;
  }
  if (!view->IsUpdateLocked()) return stored;
  TkvGridLevel* own = view->Level();
  TkvGridLevel* first = own ? own->FirstVisibleItem() : nullptr;
  const int index = first ? first->Index() : -1;
  data->ChangeDetailActiveRelationIndex(RecordIndex(), index);
  return index;
}

void TkvGridMasterDataRow::SetActiveDetailIndex(int Value) {
  TkvCustomDataController* data = GetDataController();
  if (data->GetDetailActiveRelationIndex(RecordIndex()) == Value) return;
  data->ChangeDetailActiveRelationIndex(RecordIndex(), Value);
  TkvCustomGridView* view = GetGridView();
  // The grid lays the details out again for the row's new tab.
  if (view->Grid()) view->SizeChanged();
}

void TkvGridMasterDataRow::SetActiveDetailLevel(TkvGridLevel* ALevel) {
  if (ALevel && ALevel->Parent() == GetGridView()->Level()) SetActiveDetailIndex(ALevel->Index());
}

TkvGridLevel* TkvGridMasterDataRow::ActiveDetailLevel() { return ChildLevel(ActiveDetailIndex()); }

TkvCustomGridView* TkvGridMasterDataRow::ActiveDetailView() {
  const int index = ActiveDetailIndex();
  return index == -1 ? nullptr : DetailViews(index);
}

bool TkvGridMasterDataRow::ActiveDetailViewExists() {
  if (!IsData()) return false;
  const int index = ActiveDetailIndex();
  return index != -1 && DetailExists(index);
}

void TkvGridMasterDataRow::DoCollapse(bool ARecurse) {
  TkvCustomGridView* view = GetGridView();
  TkvCustomDataController* data = GetDataController();
  const int record = RecordIndex();
  Locked(view->ViewData(), [&] {
    if (ARecurse && GetExpanded())
      for (int i = 0; i < DetailCount(); ++i)
        if (DetailExists(i))
          if (auto* detail = dynamic_cast<TkvCustomGridTableView*>(DetailViews(i)))
            detail->TableViewData()->CollapseAll(true);
    data->ChangeDetailExpanding(record, false);
  });
}

void TkvGridMasterDataRow::DoExpand(bool ARecurse) {
  TkvCustomDataController* data = GetDataController();
  TkvCustomGridTableViewData* viewData = ViewData();
  const int record = RecordIndex();
  if (!data->ChangeDetailExpanding(record, true)) return;
  // The expansion may have made the rows anew: only the row that shows the
  // record now is touched.
  TkvCustomGridRecord* now = viewData->FindRecordByRecordIndex(record);
  if (now == this) {
    if (ARecurse && GetExpanded())
      for (int i = 0; i < DetailCount(); ++i)
        if (DetailExists(i))
          if (auto* detail = dynamic_cast<TkvCustomGridTableView*>(DetailViews(i)))
            detail->TableViewData()->ExpandAll(true);
  } else if (auto* master = dynamic_cast<TkvGridMasterDataRow*>(now)) {
    master->DoExpand(ARecurse);
  }
}

TkvCustomGridRecord* TkvGridMasterDataRow::FirstFocusableChild() {
  if (!GetExpanded()) return nullptr;
  TkvCustomGridView* view = ActiveDetailView();
  if (auto* table = dynamic_cast<TkvGridTableView*>(view))
    if (auto* data = dynamic_cast<TkvGridViewData*>(table->ViewData()); data && data->FilterRow())
      return data->FilterRow();
  auto* tableLike = dynamic_cast<TkvCustomGridTableView*>(view);
  if (!tableLike) return nullptr;
  TkvCustomGridTableViewData* data = tableLike->TableViewData();
  if (data->HasNewItemRow() && data->NewItemRecord()) return data->NewItemRecord();
  for (int i = 0; i < data->RecordCount(); ++i)
    if (data->GetRecord(i)->CanFocus()) return data->GetRecord(i);
  return nullptr;
}

TkvCustomGridRecord* TkvGridMasterDataRow::LastFocusableChild(bool ARecursive) {
  if (!GetExpanded()) return nullptr;
  auto* tableLike = dynamic_cast<TkvCustomGridTableView*>(ActiveDetailView());
  if (!tableLike) return nullptr;
  TkvCustomGridTableViewData* data = tableLike->TableViewData();
  for (int i = data->RecordCount() - 1; i >= 0; --i) {
    TkvCustomGridRecord* record = data->GetRecord(i);
    if (!record->CanFocus()) continue;
    if (ARecursive)
      if (TkvCustomGridRecord* child = record->LastFocusableChild(true)) return child;
    return record;
  }
  if (data->HasNewItemRow() && data->NewItemRecord()) return data->NewItemRecord();
  if (auto* gridData = dynamic_cast<TkvGridViewData*>(data)) return gridData->FilterRow();
  return nullptr;
}

TkvCustomGridViewInfoCacheItemClass TkvGridMasterDataRow::GetViewInfoCacheItemClass() {
  return TkvGridMasterTableViewInfoCacheItem::StaticClass();
}

TClass TkvGridMasterDataRow::GetViewInfoClass() { return TkvGridMasterDataRowViewInfo::StaticClass(); }

// ---------------------------------------------------------------------------
// Group rows
// ---------------------------------------------------------------------------

TkvGridColumn* TkvGridGroupRow::GroupedColumn() const {
  TkvGridTableView* view = TableView();
  return view && Level() >= 0 && Level() < view->GroupedColumnCount() ? view->GroupedColumns(Level()) : nullptr;
}

bool TkvGridGroupRow::GetExpandable() { return !GetDataController()->Options().Contains(dcoGroupsAlwaysExpanded); }

bool TkvGridGroupRow::IsGroup() { return Level() < GetDataController()->Groups()->GetGroupingItemCount(); }

void TkvGridGroupRow::DoCollapse(bool ARecurse) {
  if (ARecurse || GetExpanded()) GetDataController()->Groups()->ChangeExpanding(Index(), false, ARecurse);
}

void TkvGridGroupRow::DoExpand(bool ARecurse) {
  if (ARecurse || !GetExpanded()) GetDataController()->Groups()->ChangeExpanding(Index(), true, ARecurse);
}

void TkvGridGroupRow::GetDisplayText(int AItemIndex, String& AText) {
  TkvCustomGridTableViewData* data = ViewData();
  TkvGridColumn* column = GroupedColumn();
  if (column && column->Index() == AItemIndex && data->IsItemDateRangesUsed(column, 1))
    data->GetDateRangeDisplayText(RecordIndex(), AItemIndex, AText, 1);
  else
    TkvCustomGridRow::GetDisplayText(AItemIndex, AText);
}

String TkvGridGroupRow::GetCaptionText() {
  TkvGridColumn* column = GroupedColumn();
  if (!column) return String();
  String caption = column->Caption();
  if (caption.empty()) column->DataBinding()->GetDefaultCaption(caption);
  String text;
  GetDisplayText(column->Index(), text);
  return Format("%s : %s", {caption, text});
}

String TkvGridGroupRow::GetFullText() {
  String text = GetCaptionText();
  String summary;
  if (TkvDataSummary* s = GetDataController()->Summary()) s->GetGroupSummaryText(Index(), summary);
  if (!summary.empty()) text += " " + summary;
  return text;
}

Variant TkvGridGroupRow::GetGroupValue() {
  TkvGridColumn* column = GroupedColumn();
  if (!column) return Variant::Null();
  Variant value;
  GetValue(column->Index(), value);
  TkvCustomGridTableViewData* data = ViewData();
  if (data->IsItemDateRangesUsed(column, 1)) {
    Variant range;
    data->GetDateRangeValue(column, value, range, 1);
    return range;
  }
  return value;
}

TkvDataSummaryItems* TkvGridGroupRow::GetGroupSummaryItems() {
  TkvDataSummary* summary = GetDataController()->Summary();
  return summary ? summary->GetGroupSummaryItems(Level()) : nullptr;
}

bool TkvGridGroupRow::GetGroupSummaryInfo(TkvDataSummaryItems*& AItems, Variant& AValues) {
  TkvDataSummary* summary = GetDataController()->Summary();
  return summary && summary->GetGroupSummaryInfo(Index(), AItems, AValues);
}

TClass TkvGridGroupRow::GetViewInfoClass() { return TkvGridGroupRowViewInfo::StaticClass(); }

// ---------------------------------------------------------------------------
// The view data
// ---------------------------------------------------------------------------

TkvGridViewData::TkvGridViewData(TkvCustomGridView* AGridView) : TkvCustomGridTableViewData(AGridView) {
  RecreateFilterRow();
}

TkvGridViewData::~TkvGridViewData() = default;

TkvGridTableView* TkvGridViewData::TableView() const { return dynamic_cast<TkvGridTableView*>(GridView()); }

bool TkvGridViewData::HasFilterRow() {
  TkvGridTableView* view = TableView();
  return view && view->FilterRow() && view->FilterRow()->Visible();
}

bool TkvGridViewData::HasNewItemRow() {
  TkvGridTableView* view = TableView();
  return view && view->NewItemRow() && view->NewItemRow()->Visible();
}

void TkvGridViewData::RecreateFilterRow() {
  fFilterRow.reset();
  if (!HasFilterRow()) return;
  fFilterRow.reset(static_cast<TkvGridFilterRow*>(FilterRowClass()->Create(this, -1, TkvRowInfo())));
  fFilterRow->RefreshRecordInfo();
}

TkvCustomGridRecordClass TkvGridViewData::GetRecordClass(const TkvRowInfo& ARecordInfo) {
  if (ARecordInfo.Level < DataController()->Groups()->GetGroupingItemCount()) return TkvGridGroupRow::StaticClass();
  return GridView()->IsMaster() ? TkvGridMasterDataRow::StaticClass() : TkvGridDataRow::StaticClass();
}

TkvCustomGridRecord* TkvGridViewData::GetRecordOfKind(int AKind, int AIndex) {
  if (AKind == rkFilterRow) return HasFilterRow() ? fFilterRow.get() : nullptr;
  return TkvCustomGridTableViewData::GetRecordOfKind(AKind, AIndex);
}

int TkvGridViewData::GetKindOfRecord(TkvCustomGridRecord* ARecord) {
  if (ARecord && ARecord == fFilterRow.get() && HasFilterRow()) return rkFilterRow;
  return TkvCustomGridTableViewData::GetKindOfRecord(ARecord);
}

void TkvGridViewData::CollapseAll(bool ARecurse) {
  if (!ARecurse) {
    TkvCustomGridTableViewData::CollapseAll(false);
    return;
  }
  Locked(this, [this] {
    DataController()->Groups()->FullCollapse();
    DataController()->CollapseDetails();
  });
}

void TkvGridViewData::ExpandAll(bool ARecurse) {
  DataController()->Groups()->FullExpand();
  TkvCustomGridTableViewData::ExpandAll(ARecurse);
}

TkvGridMasterDataRow* TkvGridViewData::FindMasterRowForDetails() {
  if (RecordCount() == 0 || !GridView()->IsMaster()) return nullptr;
  auto* controller = dynamic_cast<TkvCustomGridTableController*>(Controller());
  if (!controller) return nullptr;
  const int top = std::max(controller->TopRecordIndex(), 0);
  auto* viewInfo = dynamic_cast<TkvCustomGridTableViewInfo*>(ViewInfo());
  const int visible = viewInfo && viewInfo->RecordsViewInfo() ? viewInfo->RecordsViewInfo()->VisibleCount() : 1;
  const int last = std::min(top + std::max(visible, 1) - 1, RecordCount() - 1);
  for (int i = top; i <= last; ++i)
    if (auto* master = dynamic_cast<TkvGridMasterDataRow*>(GetRecord(i)); master && master->GetExpanded())
      return master;
  if (top >= RecordCount()) return nullptr;
  TkvCustomGridRecord* record = GetRecord(top);
  const int recordIndex = record->RecordIndex();
  if (record->IsGroup()) {
    record->Expand(true);
    // The expansion made the rows anew: the group row is found by its record.
    const int at = DataController()->GetRowIndexByRecordIndexNoExpand(recordIndex);
    TkvGridMasterDataRow* master = nullptr;
    for (int i = std::max(at, 0); i < RecordCount() && !master; ++i)
      master = dynamic_cast<TkvGridMasterDataRow*>(GetRecord(i));
    if (!master) return nullptr;
    record = master;
  }
  auto* master = dynamic_cast<TkvGridMasterDataRow*>(record);
  if (!master) return nullptr;
  const int masterRecord = master->RecordIndex();
  master->Expand(false);
  return dynamic_cast<TkvGridMasterDataRow*>(FindRecordByRecordIndex(masterRecord));
}

TkvCustomGridView* TkvGridViewData::GetViewForDetailLevel(TkvGridLevel* ALevel) {
  TkvGridMasterDataRow* row = FindMasterRowForDetails();
  if (!row) return nullptr;
  row->SetActiveDetailLevel(ALevel);
  TkvCustomGridView* result = row->ActiveDetailLevel() == ALevel ? row->ActiveDetailView() : nullptr;
  row->MakeVisible();
  return result;
}
