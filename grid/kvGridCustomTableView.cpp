// The grid data controller, the data binding of an item, the changes of
// data, records and focus and the unit's start-up; the view, items, options
// and filtering are in files of their own.
#include "grid/kvGridCustomTableView.h"

#include <cstdint>
#include <utility>

#include "editors/more/kvEditDataRegisteredRepositoryItems.h"
#include "editors/more/kvFilterControlDialog.h"
#include "editors/more/kvFilterDialog.h"
#include "foundation/kvDataConsts.h"
#include "foundation/kvStoredSets.h"
#include "platform/rtl/StrTables.h"
#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvGridDataController)
IMPLEMENT_CLASS(TkvGridDefaultValuesProvider)
IMPLEMENT_CLASS(TkvGridItemDataBinding)
IMPLEMENT_CLASS(TkvCustomGridRecordViewInfo)
IMPLEMENT_CLASS(TkvCustomGridTableController)
IMPLEMENT_CLASS(TkvGridDataChange)
IMPLEMENT_CLASS(TkvGridRecordChange)
IMPLEMENT_CLASS(TkvGridFocusedRecordChange)

// ---------------------------------------------------------------------------
// The grid data controller
// ---------------------------------------------------------------------------

TkvGridDataController::TkvGridDataController(TComponent* AOwner) : TkvDataController(AOwner) {}

TkvGridDataController::~TkvGridDataController() = default;

TkvCustomGridView* TkvGridDataController::GetGridView() const { return dynamic_cast<TkvCustomGridView*>(Owner()); }

TkvCustomGridTableView* TkvGridDataController::GetTableView() const {
  return dynamic_cast<TkvCustomGridTableView*>(Owner());
}

TMetaClass const* TkvGridDataController::GetItemDataBindingClass() const {
  return TkvGridItemDataBinding::StaticClass();
}

TMetaClass const* TkvGridDataController::GetItemDefaultValuesProviderClass() const {
  return TkvGridDefaultValuesProvider::StaticClass();
}

bool TkvGridDataController::IsAtFirstRow() const {
  TkvCustomGridTableView* view = GetTableView();
  auto* controller = view ? dynamic_cast<TkvCustomGridTableController*>(view->Controller()) : nullptr;
  if (IsProviderBuffered() || !controller) return IsBOF();
  return controller->IsAtFirstRecord();
}

bool TkvGridDataController::IsAtLastRow() const {
  TkvCustomGridTableView* view = GetTableView();
  auto* controller = view ? dynamic_cast<TkvCustomGridTableController*>(view->Controller()) : nullptr;
  if (IsProviderBuffered() || !controller) return IsEOF();
  return controller->IsAtLastRecord();
}

TObject* TkvGridDataController::GetItem(int Index) const {
  TkvCustomGridTableView* view = GetTableView();
  if (view && Index >= 0 && Index < view->ItemCount()) return view->Items(Index);
  return TkvDataController::GetItem(Index);
}

int TkvGridDataController::GetItemID(const TObject* AItem) const {
  auto* item = dynamic_cast<const TkvCustomGridTableItem*>(AItem);
  return item ? item->ID() : -1;
}

void TkvGridDataController::FilterChanged() {
  // The records filtered anew and the view's filter history are laid out
  // together, once, when both are done.
  TkvCustomGridTableView* view = GetTableView();
  const TWeakRef<TkvCustomGrid> grid(view ? view->Grid() : nullptr);
  if (grid) grid->BeginUpdate();
  try {
    TkvDataListenerLink alive(this);
    TkvDataController::FilterChanged();
    if (alive.Alive())
      if (TkvCustomGridTableView* table = GetTableView()) table->FilterChanged();
  } catch (...) {
    if (grid) grid->EndUpdate();
    throw;
  }
  if (grid) grid->EndUpdate();
}

void TkvGridDataController::ItemValueTypeChanged(int AItemIndex) {
  TkvDataController::ItemValueTypeChanged(AItemIndex);
  if (TkvCustomGridTableView* view = GetTableView()) view->ItemValueTypeClassChanged(AItemIndex);
}

bool TkvGridDataController::CanSelectRow(int ARowIndex) {
  TkvCustomGridTableView* view = GetTableView();
  return !view || view->CanSelectRecord(ARowIndex);
}

String TkvGridDataController::GetDisplayText(int ARecordIndex, int AItemIndex) const {
  TkvCustomGridTableView* view = GetTableView();
  TkvCustomGridTableItem* item =
      view && AItemIndex >= 0 && AItemIndex < view->ItemCount() ? view->Items(AItemIndex) : nullptr;
  // The text the item's editor shows for the value, unless that depends on
  // the focus: then the editor is handed the controller's own text. Most
  // editors' texts do, so their properties are asked first, as they are,
  // and the view data only for the others: this runs for every record
  // while the controller sorts, filters or lists values by display text.
  TkvCustomEditProperties* properties = item && !item->HasOnGetProperties() ? item->GetProperties(nullptr) : nullptr;
  const bool steady = item && (item->HasOnGetProperties() || (properties && !properties->IsEditFormatFocusDependent()));
  TkvCustomGridTableViewData* data = steady ? view->TableViewData() : nullptr;
  String text;
  if (!data || !data->GetItemDisplayText(ARecordIndex, AItemIndex, 0, false, text))
    text = TkvDataController::GetDisplayText(ARecordIndex, AItemIndex);
  if (item) item->DoGetDataText(ARecordIndex, text);
  return text;
}

bool TkvGridDataController::GetItemIsEditable(int AItemIndex, bool& AEditable) const {
  TkvDataController::GetItemIsEditable(AItemIndex, AEditable);
  if (TkvCustomGridTableView* view = GetTableView()) view->StartItemEditing(AItemIndex, AEditable);
  return AEditable;
}

bool TkvGridDataController::CanModifyItem(int AItemIndex) const {
  TkvCustomGridTableView* view = GetTableView();
  return !view || view->CanModifyItem(AItemIndex);
}

void TkvGridDataController::UpdateData() {
  TkvDataController::UpdateData();
  if (TkvCustomGridTableView* view = GetTableView()) view->UpdateData();
}

String TkvGridDataController::GetItemDisplayName(int AItemIndex) const {
  TkvCustomGridTableView* view = GetTableView();
  if (!view || AItemIndex < 0 || AItemIndex >= view->ItemCount()) return TkvDataController::GetItemDisplayName(AItemIndex);
  return view->Items(AItemIndex)->Caption();
}

bool TkvGridDataController::GetItemSortByDisplayText(int AItemIndex, bool ADefault) const {
  TkvCustomGridTableView* view = GetTableView();
  return view ? view->IsItemSortByDisplayText(AItemIndex, ADefault)
              : TkvDataController::GetItemSortByDisplayText(AItemIndex, ADefault);
}

Variant TkvGridDataController::GetFilterDataValue(int ARecordIndex, TkvCustomDataField* AField) const {
  Variant value = TkvDataController::GetFilterDataValue(ARecordIndex, AField);
  TkvCustomGridTableView* view = GetTableView();
  auto* item = dynamic_cast<TkvCustomGridTableItem*>(AField ? AField->Item() : nullptr);
  TkvCustomGridTableViewData* data = view ? view->TableViewData() : nullptr;
  if (data && item && data->IsItemDateRangesUsed(item, 2)) data->GetDateRangeValue(item, Variant(value), value, 2);
  return value;
}

bool TkvGridDataController::FiltersByStoredValues(TkvCustomDataField* AField) const {
  TkvCustomGridTableView* view = GetTableView();
  auto* item = dynamic_cast<TkvCustomGridTableItem*>(AField ? AField->Item() : nullptr);
  TkvCustomGridTableViewData* data = view ? view->TableViewData() : nullptr;
  return !(data && item && data->IsItemDateRangesUsed(item, 2));
}

String TkvGridDataController::GetFilterDisplayText(int ARecordIndex, int AItemIndex) const {
  TkvCustomGridTableView* view = GetTableView();
  TkvCustomGridTableViewData* data = view ? view->TableViewData() : nullptr;
  if (data && AItemIndex >= 0 && AItemIndex < view->ItemCount() && data->IsItemDateRangesUsed(view->Items(AItemIndex), 2)) {
    // The caption of the grouping range of the record's date; outside every
    // range (or without ranges) the text of the day.
    String text;
    data->GetDateRangeDisplayText(ARecordIndex, AItemIndex, text, 1);
    if (!text.empty()) return text;
  }
  return TkvDataController::GetFilterDisplayText(ARecordIndex, AItemIndex);
}

namespace {
TkvCustomGridTableViewData* DateRangesOf(const TkvGridDataController* AController, TkvCustomDataField* AField,
                                         int AMode) {
  TkvCustomGridTableView* view = AController->GetTableView();
  TkvCustomGridTableViewData* data = view ? view->TableViewData() : nullptr;
  return data && AField && data->IsFieldComparedByDateRanges(AField, AMode) ? data : nullptr;
}
}  // namespace

int TkvGridDataController::CompareRecordsByField(int ARecordIndex1, int ARecordIndex2, TkvCustomDataField* AField,
                                                 int AMode) {
  if (TkvCustomGridTableViewData* data = DateRangesOf(this, AField, AMode))
    return data->CompareDateRangeValues(AField, GetComparedValue(ARecordIndex1, AField), AMode,
                                        GetComparedValue(ARecordIndex2, AField));
  return TkvDataController::CompareRecordsByField(ARecordIndex1, ARecordIndex2, AField, AMode);
}

bool TkvGridDataController::IsComparedByDerivedValue(TkvCustomDataField* AField, int AMode) {
  return DateRangesOf(this, AField, AMode) != nullptr;
}

Variant TkvGridDataController::GetDerivedCompareValue(int ARecordIndex, TkvCustomDataField* AField, int AMode) {
  const Variant value = GetComparedValue(ARecordIndex, AField);
  TkvCustomGridTableViewData* data = DateRangesOf(this, AField, AMode);
  if (!data) return value;
  Variant result;
  data->GetDateRangeValue(dynamic_cast<TkvCustomGridTableItem*>(AField->Item()), value, result, AMode);
  return result;
}

TCollectionItemClass TkvGridDataController::GetSummaryItemClass() const {
  TkvCustomGridTableView* view = GetTableView();
  if (TCollectionItemClass cls = view ? view->GetSummaryItemClass() : nullptr) return cls;
  return TkvDataController::GetSummaryItemClass();
}

TCollectionItemClass TkvGridDataController::GetSummaryGroupItemLinkClass() const {
  TkvCustomGridTableView* view = GetTableView();
  if (TCollectionItemClass cls = view ? view->GetSummaryGroupItemLinkClass() : nullptr) return cls;
  return TkvDataController::GetSummaryGroupItemLinkClass();
}

void TkvGridDataController::AssignData(TkvCustomDataController* AController) {
  TMemoryStream stream;
  AController->SaveToStream(&stream);
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

int TkvGridDataController::GetDefaultActiveRelationIndex() const {
  TkvCustomGridView* view = GetGridView();
  TkvGridLevel* level = view ? view->Level() : nullptr;
  TkvGridLevel* first = level ? level->FirstVisibleItem() : nullptr;
  return first && first->DataRelation() ? first->DataRelation()->GetIndex() : -1;
}

TObject* TkvGridDataController::CreateDetailLinkObject(TkvCustomDataRelation* ARelation, int AMasterRecordIndex) {
  auto* level = dynamic_cast<TkvGridLevel*>(ARelation->Item());
  return level ? level->CreateDetailView(ARelation, AMasterRecordIndex) : nullptr;
}

TkvCustomDataController* TkvGridDataController::GetLinkObjectDataController(TObject* ALinkObject) const {
  auto* view = dynamic_cast<TkvCustomGridView*>(ALinkObject);
  return view ? view->DataController() : nullptr;
}

TkvSortingBySummaryEngineClass TkvGridDataController::GetSortingBySummaryEngineClass() const {
  TkvCustomGridView* view = GetGridView();
  return view && view->ViewData() ? view->ViewData()->GetSortingBySummaryEngineClass()
                                  : TkvGridSortingBySummaryEngine::StaticClass();
}

void TkvGridDataController::BeginUpdateAll() {
  if (TkvCustomGridView* view = GetGridView()) view->BeginUpdate();
  TkvDataController::BeginUpdateAll();
}

void TkvGridDataController::EndUpdateAll() {
  try {
    TkvDataController::EndUpdateAll();
  } catch (...) {
    if (TkvCustomGridView* view = GetGridView()) view->EndUpdate();
    throw;
  }
  if (TkvCustomGridView* view = GetGridView()) view->EndUpdate();
}

void TkvGridDataController::Loaded() {
  TkvDataController::Loaded();
  std::unique_ptr<TMemoryStream> data = std::move(fLoadedData);
  std::unique_ptr<TMemoryStream> filter = std::move(fLoadedFilter);
  const bool active = std::exchange(fLoadedFilterActive, false);
  if (data) LoadFromStream(data.get());
  if (filter) {
    // Read whole through the checked loader before the filter changes.
    std::unique_ptr<TkvDataFilterCriteria> criteria(CreateFilter());
    try {
      criteria->LoadFromStream(filter.get());
    } catch (const Exception& E) {
      TkvCustomGridView* view = GetGridView();
      throw EReadError("The filter stored with view " + (view ? view->Name() : String()) +
                       " does not read back: " + E.Message());
    }
    Filter()->AssignCriteria(criteria.get());
  }
  if (active) Filter()->SetActive(true);
}

namespace {
const char* const kDataControllerOptionNames[] = {
    "dcoAnsiSort",         "dcoCaseInsensitive",        "dcoAssignGroupingValues", "dcoAssignMasterDetailKeys",
    "dcoSaveExpanding",    "dcoSortByDisplayText",      "dcoFocusTopRowAfterSorting", "dcoGroupsAlwaysExpanded",
    "dcoImmediatePost",    "dcoInsertOnNewItemRowFocusing"};
}  // namespace

void TkvGridDataController::DefineProperties(TFiler* Filer) {
  TkvDataController::DefineProperties(Filer);
  Filer->DefineProperty(
      "Options",
      [this](TReader* r) {
        SetOptions(SetFromNames<TkvDataControllerOption>(r->ReadSet(), kDataControllerOptionNames));
      },
      [this](TWriter* w) { w->WriteSet(SetNames(Options(), kDataControllerOptionNames)); },
      Options() != kvDefaultDataControllerOptions);
  // The filter goes under the names its criteria give it as a nested object.
  TkvDataFilterCriteria* filter = Filter();
  Filer->DefineProperty(
      "Filter.Active", [this](TReader* r) { fLoadedFilterActive = r->ReadBoolean(); },
      [filter](TWriter* w) { w->WriteBoolean(filter->Active()); }, filter->Active());
  Filer->DefineBinaryProperty(
      "Filter.Criteria",
      [this](TStream* AStream) {
        auto criteria = std::make_unique<TMemoryStream>();
        const Int64 size = AStream->Size() - AStream->Position();
        // A copy of 0 bytes would take the whole stream.
        if (size > 0) criteria->CopyFrom(AStream, size);
        criteria->SetPosition(0);
        fLoadedFilter = std::move(criteria);
      },
      [filter](TStream* AStream) { filter->SaveToStream(AStream); }, filter->HasStoredData());
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* AStream) { ReadData(AStream); }, [this](TStream* AStream) { WriteData(AStream); },
      GetRecordCount() > 0);
}

void TkvGridDataController::ReadData(TStream* AStream) {
  std::int32_t size = 0;
  AStream->ReadBuffer(&size, sizeof size);
  if (size < 0 || size > AStream->Size() - AStream->Position()) throw EReadError(LoadResString(&kvSStreamReadError));
  auto data = std::make_unique<TMemoryStream>();
  // A copy of 0 bytes would take the whole stream.
  if (size > 0) data->CopyFrom(AStream, size);
  data->SetPosition(0);
  fLoadedData = std::move(data);
}

void TkvGridDataController::WriteData(TStream* AStream) {
  TMemoryStream data;
  SaveToStream(&data);
  const std::int32_t size = static_cast<std::int32_t>(data.Size());
  AStream->WriteBuffer(&size, sizeof size);
  data.SetPosition(0);
  if (size > 0) AStream->CopyFrom(&data, size);
}

// ---------------------------------------------------------------------------
// The record view info and the table controller, as far as records reach
// them
// ---------------------------------------------------------------------------

TkvCustomGridRecordViewInfo::TkvCustomGridRecordViewInfo(TkvCustomGridViewInfo* AGridViewInfo,
                                                         TkvCustomGridRecord* ARecord)
    : TkvCustomGridViewCellViewInfo(AGridViewInfo), fRecord(ARecord) {
  // A record shown twice keeps its first view info.
  if (fRecord && !fRecord->ViewInfo()) fRecord->SetViewInfo(this);
}

TkvCustomGridRecordViewInfo::~TkvCustomGridRecordViewInfo() {
  if (fRecord && fRecord->ViewInfo() == this) fRecord->SetViewInfo(nullptr);
}

TkvCustomGridTableController::TkvCustomGridTableController(TkvCustomGridView* AGridView)
    : TkvCustomGridController(AGridView) {}

TkvCustomGridTableController::~TkvCustomGridTableController() { FreePopups(); }

TkvGridEditingController* TkvCustomGridTableController::EditingController() {
  if (!fEditingController) fEditingController.reset(GetEditingControllerClass()->Create(this));
  return fEditingController.get();
}

TkvCustomGridTableViewData* TkvCustomGridTableController::TableViewData() const {
  return dynamic_cast<TkvCustomGridTableViewData*>(ViewData());
}

TkvCustomGridRecord* TkvCustomGridTableController::GetFocusedRecord() {
  TkvCustomGridTableViewData* data = TableViewData();
  return data ? data->GetRecordChecked(DataController()->GetFocusedRowIndex()) : nullptr;
}

// ---------------------------------------------------------------------------
// Changes of data, records and focus
// ---------------------------------------------------------------------------

TkvGridRecordChange* TkvGridRecordChangeMeta::Create(TkvCustomGridView* AView, TkvCustomGridTableItem* AItem,
                                                     int ARecordIndex, TkvCustomGridRecord* ARecord) const {
  if (!fCreate) throw EAbstractError(String("Abstract record change class ") + ClassName());
  return fCreate(AView, AItem, ARecordIndex, ARecord);
}

void TkvGridDataChange::Execute() {
  TkvCustomGridView* view = View();
  if (!view) return;
  const int rows = view->DataController()->GetRowCount();
  if (TkvCustomGridViewInfoCache* cache = view->ViewInfoCache()) cache->SetCount(rows);
  if (auto* data = dynamic_cast<TkvCustomGridTableViewData*>(view->ViewData())) data->RebuildRecords(rows);
  if (TkvCustomGrid* grid = view->Grid()) grid->SendNotification(2, reinterpret_cast<NativeInt>(view));
}

void TkvGridDataChange::GetCoverKeys(TkvGridChangeKeys& AKeys) {
  AKeys.push_back({TkvGridChangeKeyKind::Data, View()});
}

void TkvGridRecordChange::Execute() {
  TkvCustomGridView* view = View();
  TkvCustomGridRecordViewInfo* viewInfo = fRecord ? fRecord->ViewInfo() : nullptr;
  if (!view || !viewInfo) return;
  if (fItem && (fItem->VisibleIndex() < 0 || !fItem->IsVisible())) return;
  if (!view->IsLayoutAllowed()) return;
  viewInfo->Recalculate();
  TRect r;
  viewInfo->GetItemCellBounds(fItem, r);
  view->InvalidateRect(r);
}

bool TkvGridRecordChange::IsCoveredBy(TkvCustomGridChange* AChange) {
  if (inherited::IsCoveredBy(AChange)) return true;
  const auto* change = dynamic_cast<TkvCustomGridViewChange*>(AChange);
  if (!change || !change->View() || change->View() != View()) return false;
  return dynamic_cast<TkvGridLayoutChange*>(AChange) || dynamic_cast<TkvGridSizeChange*>(AChange) ||
         dynamic_cast<TkvGridDataChange*>(AChange);
}

bool TkvGridRecordChange::Matches(TkvCustomGridChange* AChange) {
  if (!inherited::Matches(AChange)) return false;
  const auto* other = static_cast<TkvGridRecordChange*>(AChange);
  return other->fRecord == fRecord && other->fRecordIndex == fRecordIndex && other->fItem == fItem;
}

std::size_t TkvGridRecordChange::MergeHash() {
  std::size_t h = CombineGridChangeHash(inherited::MergeHash(), reinterpret_cast<std::uintptr_t>(fRecord));
  h = CombineGridChangeHash(h, static_cast<std::size_t>(fRecordIndex));
  return CombineGridChangeHash(h, reinterpret_cast<std::uintptr_t>(fItem));
}

bool TkvGridRecordChange::GetCoveringKeys(TkvGridChangeKeys& AKeys) {
  if (!View()) return true;
  AKeys.push_back({TkvGridChangeKeyKind::Layout, View()});
  AKeys.push_back({TkvGridChangeKeyKind::Size, View()});
  AKeys.push_back({TkvGridChangeKeyKind::Data, View()});
  return true;
}

void TkvGridFocusedRecordChange::Execute() {
  TkvCustomGridView* view = View();
  auto* controller = view ? dynamic_cast<TkvCustomGridTableController*>(view->Controller()) : nullptr;
  TkvCustomGridTableViewData* data = controller ? controller->TableViewData() : nullptr;
  if (!data) return;
  const TWeakRef<TkvCustomGridView> alive(view);
  // A buffered provider moves the scroll position with the focus.
  if (view->DataController()->IsProviderBuffered())
    if (TkvGridSite* site = view->GetSite()) site->UpdateScrollBars();
  // Not while the controller is itself focusing a record: it shows the record then.
  if (fFocusedRecordIndex != fPrevFocusedRecordIndex || fNewItemRecordFocusingChanged)
    controller->MakeFocusedRecordVisible();
  if (!alive) return;
  auto* tableView = dynamic_cast<TkvCustomGridTableView*>(view);
  if (tableView && tableView->IsRecordHeightDependsOnFocus()) {
    view->SizeChanged(false, false);
  } else {
    for (const int index : {fPrevFocusedRecordIndex, fFocusedRecordIndex})
      if (TkvCustomGridRecord* record = data->GetRecordChecked(index)) record->Invalidate(nullptr);
    if (fNewItemRecordFocusingChanged)
      if (TkvCustomGridRecord* record = data->NewItemRecord()) record->Invalidate(nullptr);
  }
  controller->FocusedRecordChanged(fPrevFocusedRecordIndex, fFocusedRecordIndex, fNewItemRecordFocusingChanged);
  if (!alive) return;
  // An edit control that stays over every record shows the new one's value.
  controller->EditingController()->UpdateEditValue();
  if (!alive) return;
  if (TkvCustomGrid* grid = view->Grid()) grid->SendNotification(1, reinterpret_cast<NativeInt>(view));
  if (tableView)
    tableView->DoFocusedRecordChanged(fPrevFocusedRecordIndex, fFocusedRecordIndex, fNewItemRecordFocusingChanged);
}

bool TkvGridFocusedRecordChange::Matches(TkvCustomGridChange* AChange) {
  if (!inherited::Matches(AChange)) return false;
  const auto* other = static_cast<TkvGridFocusedRecordChange*>(AChange);
  return other->fPrevFocusedRecordIndex == fPrevFocusedRecordIndex &&
         other->fFocusedRecordIndex == fFocusedRecordIndex &&
         other->fNewItemRecordFocusingChanged == fNewItemRecordFocusingChanged;
}

std::size_t TkvGridFocusedRecordChange::MergeHash() {
  std::size_t h = CombineGridChangeHash(inherited::MergeHash(), static_cast<std::size_t>(fPrevFocusedRecordIndex));
  h = CombineGridChangeHash(h, static_cast<std::size_t>(fFocusedRecordIndex));
  return CombineGridChangeHash(h, fNewItemRecordFocusingChanged ? 1 : 0);
}

// ---------------------------------------------------------------------------
// The data binding
// ---------------------------------------------------------------------------

TkvGridDefaultValuesProvider::TkvGridDefaultValuesProvider(TkvGridItemDataBinding* ABinding)
    : TkvCustomEditDefaultValuesProvider(ABinding), fBinding(ABinding) {}

bool TkvGridDefaultValuesProvider::HasOwnDisplayFormat(bool) {
  TkvCustomGridTableItem* item = fBinding->Item();
  if (item->HasParent() && item->OnGetDataText()) return true;
  TkvCustomDataController* controller = fBinding->GetDataController();
  const int index = item->Index();
  return controller && index >= 0 && index < controller->GetItemCount() && controller->GetItemTextStored(index);
}

TkvGridItemDataBinding* TkvGridItemDataBindingMeta::Create(TkvCustomGridTableItem* AItem) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AItem);
}

TkvGridDefaultValuesProvider* TkvGridDefaultValuesProviderMeta::Create(TkvGridItemDataBinding* ABinding) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ABinding);
}

TkvGridItemDataBinding::TkvGridItemDataBinding(TkvCustomGridTableItem* AItem) : fItem(AItem) {
  // The view's data controller names the class of the defaults.
  auto* controller = dynamic_cast<TkvGridDataController*>(GetDataController());
  auto cls = static_cast<const TkvGridDefaultValuesProviderMeta*>(
      controller ? controller->GetItemDefaultValuesProviderClass() : TkvGridDefaultValuesProvider::StaticClass());
  fDefaultValuesProvider.reset(cls->Create(this));
}

void TkvGridItemDataBinding::ProvideDefaultValues(TkvCustomEditProperties* AProperties,
                                                  IkvEditDefaultValuesProvider*& AProvider) const {
  (void)AProperties;
  AProvider = fDefaultValuesProvider.get();
}

TkvGridItemDataBinding::~TkvGridItemDataBinding() = default;

TPersistent* TkvGridItemDataBinding::GetOwner() const { return fItem; }

void TkvGridItemDataBinding::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvGridItemDataBinding*>(Source)) {
    SetData(source->Data());
    SetValueTypeClass(source->GetValueTypeClass());
    return;
  }
  TPersistent::Assign(Source);
}

TkvCustomGridTableView* TkvGridItemDataBinding::GetGridView() const { return fItem->GridView(); }

TkvCustomDataController* TkvGridItemDataBinding::GetDataController() const {
  TkvCustomGridTableView* view = GetGridView();
  return view ? view->DataController() : nullptr;
}

TkvDataFilterCriteria* TkvGridItemDataBinding::GetFilterCriteria() const {
  TkvCustomDataController* controller = GetDataController();
  return controller ? controller->Filter() : nullptr;
}

void TkvGridItemDataBinding::SetData(TObject* AData) {
  if (fData == AData) return;
  fData = AData;
  fItem->Changed(0);
}

TkvValueTypeClass TkvGridItemDataBinding::GetValueTypeClass() const {
  TkvCustomDataController* controller = GetDataController();
  const int index = fItem->Index();
  if (!controller || index < 0 || index >= controller->GetItemCount()) return nullptr;
  return controller->GetItemValueTypeClass(index);
}

void TkvGridItemDataBinding::SetValueTypeClass(TkvValueTypeClass AClass) {
  TkvCustomDataController* controller = GetDataController();
  const int index = fItem->Index();
  if (controller && index >= 0 && index < controller->GetItemCount()) controller->SetValueTypeClass(index, AClass);
}

String TkvGridItemDataBinding::ValueType() const {
  TkvValueTypeClass cls = GetValueTypeClass();
  return cls ? cls->TypeName() : String();
}

void TkvGridItemDataBinding::SetValueType(const String& Value) {
  if (Value == ValueType()) return;
  SetValueTypeClass(GetValueTypeClassList()->ItemByName(Value));
}

TkvFilterCriteriaItem* TkvGridItemDataBinding::GetFilterCriteriaItem() const {
  TkvDataFilterCriteria* criteria = GetFilterCriteria();
  return criteria ? criteria->FindItemByItemLink(fItem) : nullptr;
}

void TkvGridItemDataBinding::SetFiltered(bool Value) {
  if (Value) return;
  if (TkvDataFilterCriteria* criteria = GetFilterCriteria()) criteria->RemoveItemsByItemLink(fItem);
}

TkvValueTypeClass TkvGridItemDataBinding::GetDefaultValueTypeClass() const {
  return TkvStringValueType::StaticClass();
}

TkvEditRepositoryItem* TkvGridItemDataBinding::GetDefaultRepositoryItem() const {
  return GetDataRegisteredRepositoryItems()->GetItem(GetValueTypeClass());
}

void TkvGridItemDataBinding::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty(
      "ValueType", [this](TReader* r) { SetValueType(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(ValueType()); }, IsValueTypeStored());
}

// ---------------------------------------------------------------------------
// Filter dialogs and the unit's start-up
// ---------------------------------------------------------------------------

namespace {
TkvGridFilterDialogs EditorFilterDialogs() {
  TkvGridFilterDialogs dialogs;
  dialogs.FilterExceedsCustomDialog = [](TkvFilterCriteria* ACriteria) { return FilterExceedsCustomDialog(ACriteria); };
  dialogs.ShowCustomFilterDialog = [](TkvFilterCriteria* ACriteria, TObject* AItemLink,
                                      TkvCustomEditProperties* AProperties, TFont* AFont, TkvLookAndFeel* ALookAndFeel,
                                      TkvValueTypeClass AValueTypeClass, const String& ACaption) {
    return ShowCustomFilterDialog(ACriteria, AItemLink, AProperties, AFont, ALookAndFeel, AValueTypeClass, ACaption);
  };
  dialogs.ShowFilterBuilderDialog = [](TComponent* ALinkComponent, TkvLookAndFeel* ALookAndFeel, TColor AColor,
                                       TFont* AFont, const String& AInitialDir, const TNotifyEvent& AOnShow,
                                       const TNotifyEvent& AOnApplyFilter) {
    return ShowFilterBuilderDialog(ALinkComponent, ALookAndFeel, AColor, AFont, AInitialDir, AOnShow, AOnApplyFilter);
  };
  return dialogs;
}
}  // namespace

TkvGridFilterDialogs& GridFilterDialogs() {
  static TkvGridFilterDialogs dialogs = EditorFilterDialogs();
  return dialogs;
}

namespace {
int gInitCount = 0;
}  // namespace

void kvGridCustomTableViewInitialization() {
  if (gInitCount++ > 0) return;
  RegisterClass(TkvGridItemDataBinding::StaticClass());
}

void kvGridCustomTableViewFinalization() {
  if (gInitCount > 0) --gInitCount;
}
