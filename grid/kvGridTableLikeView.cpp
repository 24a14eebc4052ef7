// The table-like view: its items with their order, IDs, visibility and the
// lists derived from them, the pending group, sort and item indexes while a
// form or a layout is read, the reactions to its data controller, the
// selection drawing rules and its events.
#include <algorithm>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridCustomTableView_p.h"
#include "grid/kvGridLevel.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomGridTableView)

using kvgridtable::Locked;
using kvgridtable::Store;

namespace {

template <class T, class Meta, class... Args>
std::unique_ptr<T> MakeOfKind(const Meta* AClass, const char* AKind, Args... AArgs) {
  if (!AClass || !AClass->InheritsFrom(T::StaticClass()))
    throw EInvalidOperation(String("A table view's ") + AKind + " class must derive from " +
                            T::StaticClass()->ClassName());
  return std::unique_ptr<T>(static_cast<T*>(AClass->Create(AArgs...)));
}

}  // namespace

// Where the navigator buttons live while no view info shows a navigator: a
// change of a button re-lays the view out, nothing is painted.
class TkvGridTableNavigatorOwner : public IkvNavigatorOwner {
 public:
  explicit TkvGridTableNavigatorOwner(TkvCustomGridTableView* AView) : fView(AView) {}
  void NotifyNavigatorChange(int AKind) override {
    if (AKind > 0) fView->Changed(1);
  }
  TRect NavigatorArea() override { return TRect(); }
  TkvCustomNavigatorButtons* ButtonSet() override { return fView->NavigatorButtons(); }
  TCanvas* PaintCanvas() override { return nullptr; }
  TWinControl* HostControl() override { return fView->GetSite(); }
  bool HasFocus() override { return fView->HasFocus(); }
  TkvLookAndFeel* PaintLookAndFeel() override { return fView->GetLookAndFeel(); }
  TComponent* PersistentOwner() override { return fView; }
  bool HintsEnabled() override { return false; }
  bool TabStopEnabled() override { return false; }
  void EnablingChanged() override {}
  void RebuildNavigator() override {}

 private:
  TkvCustomGridTableView* fView;
};

// Construction and destruction -----------------------------------------------------

TkvCustomGridTableView::TkvCustomGridTableView(TComponent* AOwner, const TkvGridViewClasses& AClasses)
    : TkvCustomGridView(AOwner, AClasses) {}

TkvCustomGridTableView::TkvCustomGridTableView(TkvControl* AGrid, bool AAssignOwner,
                                               const TkvGridViewClasses& AClasses)
    : TkvCustomGridView(AGrid, AAssignOwner, AClasses) {}

void TkvCustomGridTableView::AfterConstruction() {
  if (Constructed()) return;
  TkvCustomGridView::AfterConstruction();
  fDateTimeHandling =
      MakeOfKind<TkvCustomGridTableDateTimeHandling>(GetDateTimeHandlingClass(), "date-time handling", this);
  fFilterBox = MakeOfKind<TkvGridFilterBox>(GetFilterBoxClass(), "filter box", this);
  fFiltering = MakeOfKind<TkvCustomGridTableFiltering>(GetFilteringClass(), "filtering", this);
  fOptionsCustomize =
      MakeOfKind<TkvCustomGridTableOptionsCustomize>(GetOptionsCustomizeClass(), "customize options", this);
  fNavigatorNotifier = std::make_unique<TkvNavigatorControlNotifier>();
  fNavigatorOwner = std::make_unique<TkvGridTableNavigatorOwner>(this);
  if (GetNavigatorButtonsClass() != TkvNavigatorControlButtons::StaticClass())
    throw EInvalidOperation("A table view's navigator buttons are of the navigator's control buttons class");
  fNavigatorButtons = std::make_unique<TkvNavigatorControlButtons>(fNavigatorOwner.get());
  fNavigatorButtons->SetOnGetNavigator(TkvGetNavigatorEvent(this, &TkvCustomGridTableView::GetNavigatorInterface));
  // The view asks its own confirmation before it deletes.
  fNavigatorButtons->SetConfirmDelete(false);
  // The data controller asked for the summary item class before the view stood.
  if (GetSummaryItemClass()) DataController()->Summary()->RecreateItemCollections();
}

TkvCustomGridTableView::~TkvCustomGridTableView() {
  Destroying();
  SetEditingItem(nullptr);
  if (TkvGridEditingController* editing = EditingController()) editing->ReleaseEdit();
  DestroyItemsAndParts();
}

// Items go while the data controller still stands; the filter history's
// criteria belong to the data controller too, so the options go before it.
void TkvCustomGridTableView::DestroyItemsAndParts() {
  fDestroyingItems = true;
  ClearItems();
  fNavigatorButtons.reset();
  fNavigatorOwner.reset();
  fOptionsCustomize.reset();
  fFiltering.reset();
  fFilterBox.reset();
  fDateTimeHandling.reset();
  fNavigatorNotifier.reset();
}

TkvCustomGridOptionsClass TkvCustomGridTableView::GetDateTimeHandlingClass() const {
  return TkvCustomGridTableDateTimeHandling::StaticClass();
}
TkvCustomGridOptionsClass TkvCustomGridTableView::GetFilterBoxClass() const { return TkvGridFilterBox::StaticClass(); }
TkvCustomGridOptionsClass TkvCustomGridTableView::GetFilteringClass() const {
  return TkvCustomGridTableFiltering::StaticClass();
}
TMetaClass const* TkvCustomGridTableView::GetNavigatorButtonsClass() const {
  return TkvNavigatorControlButtons::StaticClass();
}
TkvCustomGridOptionsClass TkvCustomGridTableView::GetOptionsCustomizeClass() const {
  return TkvCustomGridTableOptionsCustomize::StaticClass();
}

TkvGridItemDataBindingClass TkvCustomGridTableView::GetItemDataBindingClass() const {
  auto* controller = dynamic_cast<TkvGridDataController*>(DataController());
  return controller ? static_cast<TkvGridItemDataBindingClass>(controller->GetItemDataBindingClass()) : nullptr;
}

// Typed access ----------------------------------------------------------------------

TkvCustomGridTableOptionsBehavior* TkvCustomGridTableView::OptionsBehavior() const {
  return static_cast<TkvCustomGridTableOptionsBehavior*>(TkvCustomGridView::OptionsBehavior());
}
TkvCustomGridTableOptionsData* TkvCustomGridTableView::OptionsData() const {
  return static_cast<TkvCustomGridTableOptionsData*>(TkvCustomGridView::OptionsData());
}
TkvCustomGridTableOptionsSelection* TkvCustomGridTableView::OptionsSelection() const {
  return static_cast<TkvCustomGridTableOptionsSelection*>(TkvCustomGridView::OptionsSelection());
}
TkvCustomGridTableOptionsView* TkvCustomGridTableView::OptionsView() const {
  return static_cast<TkvCustomGridTableOptionsView*>(TkvCustomGridView::OptionsView());
}
TkvCustomGridTableViewStyles* TkvCustomGridTableView::Styles() const {
  return static_cast<TkvCustomGridTableViewStyles*>(TkvCustomGridView::Styles());
}

// Item lists ------------------------------------------------------------------------

TkvCustomGridTableItem* TkvCustomGridTableView::GroupedItems(int Index) const {
  return Items(DataController()->Groups()->GetGroupingItemIndex(Index));
}

int TkvCustomGridTableView::GroupedItemCount() const { return DataController()->Groups()->GetGroupingItemCount(); }

TkvCustomGridTableItem* TkvCustomGridTableView::SortedItems(int Index) const {
  return Items(DataController()->GetSortingItemIndex(Index));
}

int TkvCustomGridTableView::SortedItemCount() const { return DataController()->GetSortingItemCount(); }

int TkvCustomGridTableView::IndexOfItem(const TkvCustomGridTableItem* AItem) const {
  auto it = std::find(fItems.begin(), fItems.end(), AItem);
  return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

TkvCustomGridTableItem* TkvCustomGridTableView::FindItemByID(int AID) const {
  for (TkvCustomGridTableItem* item : fItems)
    if (item->ID() == AID) return item;
  return nullptr;
}

TkvCustomGridTableItem* TkvCustomGridTableView::FindItemByName(const String& AName) const {
  for (TkvCustomGridTableItem* item : fItems)
    if (item->Name() == AName) return item;
  return nullptr;
}

TkvCustomGridTableItem* TkvCustomGridTableView::FindItemByStoringName(const String& AName) const {
  if (!HasStoringName()) return FindItemByName(AName);
  if (AName.empty()) return nullptr;
  return FindItemByID(StrToInt(AName));
}

TkvCustomGridTableItem* TkvCustomGridTableView::CreateItem() {
  TkvCustomGridTableItemClass cls = GetItemClass();
  auto* item = static_cast<TkvCustomGridTableItem*>(cls->Create(Owner()));
  try {
    AddItem(item);
  } catch (...) {
    delete item;
    throw;
  }
  return item;
}

void TkvCustomGridTableView::ClearItems() {
  Locked(this, [this] {
    while (!fItems.empty()) delete fItems.back();
  });
  fNextItemID = 0;
}

void TkvCustomGridTableView::ReleaseItemID(int AID) {
  if (AID + 1 == fNextItemID) --fNextItemID;
}

bool TkvCustomGridTableView::HasItemWithGetProperties() const {
  return std::any_of(fItems.begin(), fItems.end(),
                     [](const TkvCustomGridTableItem* item) { return item->HasOnGetProperties(); });
}

void TkvCustomGridTableView::RefreshItemIndexes() {
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->fIndex = static_cast<int>(i);
}

void TkvCustomGridTableView::ItemIndexChanged(TkvCustomGridTableItem*, int) { RefreshItemIndexes(); }

void TkvCustomGridTableView::RefreshVisibleItemsList() {
  fVisibleItems.clear();
  for (TkvCustomGridTableItem* item : fItems) {
    if (item->IsVisible()) {
      item->fVisibleIndex = static_cast<int>(fVisibleItems.size());
      fVisibleItems.push_back(item);
    } else {
      item->fVisibleIndex = -1;
    }
  }
}

void TkvCustomGridTableView::RefreshFilterItemsList() {
  if (IsDestroying() || fDestroyingItems) return;
  fFilterItems.clear();
  for (TkvCustomGridTableItem* item : fItems)
    if (item->CanFilterInBuilder()) fFilterItems.push_back(item);
}

// Adding, removing and moving items -------------------------------------------------

void TkvCustomGridTableView::AddItem(TkvCustomGridTableItem* AItem) {
  if (IsTransient()) AItem->fTransient = true;
  fItems.push_back(AItem);
  ItemIndexChanged(AItem, -1);
  AItem->fID = NextItemID();
  try {
    DataController()->AddItem(AItem);
  } catch (...) {
    fItems.pop_back();
    ReleaseItemID(AItem->fID);
    AItem->fIndex = -1;
    throw;
  }
  AItem->SetGridView(this);
  AItem->SetVisible(true);
  RefreshFilterItemsList();
}

void TkvCustomGridTableView::RemoveItem(TkvCustomGridTableItem* AItem) {
  if (IndexOfItem(AItem) < 0) return;
  const bool destroying = IsDestroying() || fDestroyingItems;
  Locked(this, [&] {
    if (OptionsBehavior()->IncSearchItem() == AItem) OptionsBehavior()->SetIncSearchItem(nullptr);
    if (!destroying) AItem->SetVisible(false);
    if (FocusedItem() == AItem) SetFocusedItem(nullptr);
    if (EditingItem() == AItem) SetEditingItem(nullptr);
    if (TkvCustomGridTableController* controller = TableController()) {
      if (controller->MovingItem() == AItem) controller->SetMovingItem(nullptr);
      // No popup goes on listing or filtering an item that is gone.
      if (controller->HasFilterPopup()) controller->GetFilterPopup()->ItemRemoved(AItem);
      if (controller->HasItemsCustomizationPopup() && controller->GetItemsCustomizationPopup()->Visible())
        controller->GetItemsCustomizationPopup()->ClosePopup();
    }
    const int oldIndex = AItem->fIndex;
    fItems.erase(fItems.begin() + oldIndex);
    AItem->fIndex = -1;
    ItemIndexChanged(AItem, oldIndex);
    RefreshVisibleItemsList();
    DataController()->RemoveItem(AItem);
  });
  AItem->SetGridView(nullptr);
  if (destroying) {
    EraseFilterItem(AItem);
    return;
  }
  fFiltering->MRUItems()->DeleteInvalidItems();
  ReleaseItemID(AItem->fID);
  RefreshFilterItemsList();
  Controller()->RefreshCustomizationForm();
  Synchronize(true);
}

void TkvCustomGridTableView::EraseFilterItem(TkvCustomGridTableItem* AItem) {
  fFilterItems.erase(std::remove(fFilterItems.begin(), fFilterItems.end(), AItem), fFilterItems.end());
}

void TkvCustomGridTableView::ChangeItemIndex(TkvCustomGridTableItem* AItem, int AIndex) {
  const int oldIndex = IndexOfItem(AItem);
  if (oldIndex < 0 || fItems.empty()) return;
  AIndex = std::clamp(AIndex, 0, ItemCount() - 1);
  if (AIndex == oldIndex) return;
  fItems.erase(fItems.begin() + oldIndex);
  fItems.insert(fItems.begin() + AIndex, AItem);
  ItemIndexChanged(AItem, oldIndex);
  if (AItem->GetVisible()) RefreshVisibleItemsList();
  DataController()->UpdateItemIndexes();
}

// Visibility ------------------------------------------------------------------------

void TkvCustomGridTableView::SnapshotItemsVisibility() {
  for (TkvCustomGridTableItem* item : fItems) item->fVisibilitySnapshot = item->IsVisible();
}

void TkvCustomGridTableView::NotifyItemsVisibilityChanged() {
  Locked(this, [this] {
    const std::vector<TkvCustomGridTableItem*> items(fItems);
    for (TkvCustomGridTableItem* item : items) {
      const bool visible = item->IsVisible();
      if (visible != item->fVisibilitySnapshot) ItemVisibilityChanged(item, visible);
    }
  });
}

void TkvCustomGridTableView::ItemVisibilityChanged(TkvCustomGridTableItem* AItem, bool AVisible) {
  // No search goes on in an item that is not shown.
  if (!AVisible && AItem->IsIncSearching()) DataController()->Search()->Cancel();
  RefreshVisibleItemsList();
  AItem->Changed(2);
  if (AVisible) {
    if (!FocusedItem() && AItem->CanFocus(nullptr)) SetFocusedItem(AItem);
  } else if (FocusedItem() == AItem) {
    SetFocusedItem(FindNextFocusableItem(0));
  }
}

TkvCustomGridTableItem* TkvCustomGridTableView::FindNextFocusableItem(int AStart) const {
  for (int i = std::max(AStart, 0); i < VisibleItemCount(); ++i)
    if (VisibleItems(i)->CanFocus(nullptr)) return VisibleItems(i);
  for (int i = 0; i < std::min(AStart, VisibleItemCount()); ++i)
    if (VisibleItems(i)->CanFocus(nullptr)) return VisibleItems(i);
  return nullptr;
}

TkvCustomGridTableItem* TkvCustomGridTableView::FocusedItem() const {
  TkvCustomGridTableController* controller = TableController();
  return controller ? controller->FocusedItem() : nullptr;
}

void TkvCustomGridTableView::SetFocusedItem(TkvCustomGridTableItem* AItem) {
  // The controller fires OnFocusedItemChanged when the item changed.
  if (TkvCustomGridTableController* controller = TableController(); controller && FocusedItem() != AItem)
    controller->SetFocusedItem(AItem);
}

TkvCustomGridTableItem* TkvCustomGridTableView::EditingItem() const {
  TkvCustomGridTableController* controller = TableController();
  return controller ? controller->EditingController()->EditingItem() : nullptr;
}

void TkvCustomGridTableView::SetEditingItem(TkvCustomGridTableItem* AItem) {
  if (TkvCustomGridTableController* controller = TableController())
    controller->EditingController()->SetEditingItem(AItem);
}

TkvGridEditingController* TkvCustomGridTableView::EditingController() const {
  TkvCustomGridTableController* controller = TableController();
  return controller ? controller->EditingController() : nullptr;
}

void TkvCustomGridTableView::ReloadEditValue() {
  // What was typed into the edit control is not thrown away by a change elsewhere.
  TkvGridEditingController* editing = EditingController();
  if (editing && editing->Edit() && !editing->Edit()->Modified()) editing->UpdateEditValue();
}

void TkvCustomGridTableView::UpdateData() {
  if (TkvGridEditingController* editing = EditingController()) editing->UpdateValue();
}

// Loading and restoring -------------------------------------------------------------

void TkvCustomGridTableView::CreatePendingIndexes() {
  fPendingGroupIndexes = std::make_unique<TkvGridOpenTableItemList>();
  fPendingSortIndexes = std::make_unique<TkvGridOpenTableItemList>();
}

void TkvCustomGridTableView::ApplyPendingIndexes() {
  for (int i = 0; i < fPendingGroupIndexes->Count(); ++i)
    if (auto* item = static_cast<TkvCustomGridTableItem*>(fPendingGroupIndexes->GetItem(i)))
      item->SetGroupIndex(i);
  for (int i = 0; i < fPendingSortIndexes->Count(); ++i)
    if (auto* item = static_cast<TkvCustomGridTableItem*>(fPendingSortIndexes->GetItem(i))) item->SetSortIndex(i);
}

void TkvCustomGridTableView::BeginLoadingIndexes() {
  CreatePendingIndexes();
  fLoadingIndexes = true;
}

void TkvCustomGridTableView::EndLoadingIndexes() {
  fLoadingIndexes = false;
  fApplyingIndexes = true;
  try {
    ApplyPendingIndexes();
  } catch (...) {
    fApplyingIndexes = false;
    fPendingGroupIndexes.reset();
    fPendingSortIndexes.reset();
    throw;
  }
  fApplyingIndexes = false;
  fPendingGroupIndexes.reset();
  fPendingSortIndexes.reset();
}

void TkvCustomGridTableView::ReadState(TReader* Reader) {
  BeginLoadingIndexes();
  try {
    TkvCustomGridView::ReadState(Reader);
  } catch (...) {
    EndLoadingIndexes();
    throw;
  }
  EndLoadingIndexes();
}

void TkvCustomGridTableView::BeginRestoring() {
  TkvCustomGridView::BeginRestoring();
  BeginLoadingIndexes();
  fPendingItemIndexes = std::make_unique<TkvGridOpenTableItemList>();
}

void TkvCustomGridTableView::EndRestoring() {
  try {
    for (int i = 0; i < fPendingItemIndexes->Count(); ++i)
      if (auto* item = static_cast<TkvCustomGridTableItem*>(fPendingItemIndexes->GetItem(i))) ChangeItemIndex(item, i);
    EndLoadingIndexes();
  } catch (...) {
    fPendingItemIndexes.reset();
    TkvCustomGridView::EndRestoring();
    throw;
  }
  fPendingItemIndexes.reset();
  TkvCustomGridView::EndRestoring();
}

// Assigning -------------------------------------------------------------------------

void TkvCustomGridTableView::AssignSettings(TkvCustomGridView* ASource) {
  auto* source = dynamic_cast<TkvCustomGridTableView*>(ASource);
  if (!source) {
    TkvCustomGridView::AssignSettings(ASource);
    return;
  }
  Locked(this, [&] {
    BeginLoadingIndexes();
    try {
      for (int i = 0; i < source->ItemCount(); ++i) {
        TkvCustomGridTableItem* sourceItem = source->Items(i);
        TkvCustomGridTableItem* item = FindItemByID(sourceItem->ID());
        if (!item) {
          item = CreateItem();
          item->fID = sourceItem->ID();
        }
        ChangeItemIndex(item, i);
        item->Assign(sourceItem);
      }
      while (ItemCount() > source->ItemCount()) delete fItems.back();
      fNextItemID = source->fNextItemID;
    } catch (...) {
      EndLoadingIndexes();
      throw;
    }
    EndLoadingIndexes();
    fDateTimeHandling->Assign(source->DateTimeHandling());
    fFilterBox->Assign(source->FilterBox());
    fFiltering->Assign(source->Filtering());
    fNavigatorButtons->Assign(source->NavigatorButtons());
    fOptionsCustomize->Assign(source->OptionsCustomize());
    SetOnCanFocusRecord(source->OnCanFocusRecord());
    SetOnCanSelectRecord(source->OnCanSelectRecord());
    SetOnCellClick(source->OnCellClick());
    SetOnCellDblClick(source->OnCellDblClick());
    SetOnCustomDrawCell(source->OnCustomDrawCell());
    SetOnCustomDrawPartBackground(source->OnCustomDrawPartBackground());
    SetOnEditing(source->OnEditing());
    SetOnEditChanged(source->OnEditChanged());
    SetOnEditKeyDown(source->OnEditKeyDown());
    SetOnEditKeyPress(source->OnEditKeyPress());
    SetOnEditKeyUp(source->OnEditKeyUp());
    SetOnEditValueChanged(source->OnEditValueChanged());
    SetOnFilterControlDialogShow(source->OnFilterControlDialogShow());
    SetOnFilterCustomization(source->OnFilterCustomization());
    SetOnFilterDialogShow(source->OnFilterDialogShow());
    SetOnFocusedItemChanged(source->OnFocusedItemChanged());
    SetOnFocusedRecordChanged(source->OnFocusedRecordChanged());
    SetOnGetCellHeight(source->OnGetCellHeight());
    SetOnGetDragDropText(source->OnGetDragDropText());
    SetOnInitFilteringDateRanges(source->OnInitFilteringDateRanges());
    SetOnInitGroupingDateRanges(source->OnInitGroupingDateRanges());
    SetOnInitEdit(source->OnInitEdit());
    SetOnSelectionChanged(source->OnSelectionChanged());
    SetOnTopRecordIndexChanged(source->OnTopRecordIndexChanged());
    TkvCustomGridView::AssignSettings(ASource);
  });
}

void TkvCustomGridTableView::PrepareItemsPreview(TkvCustomGridView* AView) {
  auto* preview = dynamic_cast<TkvCustomGridTableView*>(AView);
  if (!preview) return;
  preview->OptionsData()->SetAppending(true);
  preview->OptionsData()->SetDeleting(true);
  preview->OptionsData()->SetEditing(true);
  preview->OptionsData()->SetInserting(true);
  preview->OptionsSelection()->SetCellSelect(true);
  preview->OptionsView()->SetNavigator(true);
  for (int i = 0; i < std::min(ItemCount(), preview->ItemCount()); ++i)
    if (TkvGridItemDataBinding* binding = preview->Items(i)->DataBinding()) binding->SetData(Items(i));
}

void TkvCustomGridTableView::CopyItemsFrom(TkvCustomGridView* AView) {
  auto* preview = dynamic_cast<TkvCustomGridTableView*>(AView);
  if (!preview) return;
  BeginLoadingIndexes();
  try {
    for (int i = 0; i < preview->ItemCount(); ++i) {
      TkvCustomGridTableItem* previewItem = preview->Items(i);
      TkvGridItemDataBinding* binding = previewItem->DataBinding();
      auto* item = binding ? dynamic_cast<TkvCustomGridTableItem*>(binding->Data()) : nullptr;
      if (!item || item->GridView() != this) continue;
      const NativeInt tag = item->Tag();
      item->Assign(previewItem);
      item->TkvComponent::SetTag(tag);
      ChangeItemIndex(item, previewItem->Index());
    }
  } catch (...) {
    EndLoadingIndexes();
    throw;
  }
  EndLoadingIndexes();
}

// Component overrides ---------------------------------------------------------------

void TkvCustomGridTableView::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TkvCustomGridView::GetChildren(Proc, Root);
  for (TkvCustomGridTableItem* item : fItems)
    if (item->Owner() == Root && !item->IsTransient()) Proc(item);
}

void TkvCustomGridTableView::SetChildOrder(TComponent* Child, int Order) {
  TkvCustomGridView::SetChildOrder(Child, Order);
  if (auto* item = dynamic_cast<TkvCustomGridTableItem*>(Child); item && item->GridView() == this)
    ChangeItemIndex(item, Order);
}

namespace {
std::vector<TkvCustomGridTableItem*>* gRenamedItems = nullptr;
TComponent* RenamedItem(TComponent*, int Index) { return (*gRenamedItems)[static_cast<size_t>(Index)]; }
}  // namespace

void TkvCustomGridTableView::SetName(const String& NewName) {
  const String oldName = Name();
  TkvCustomGridView::SetName(NewName);
  if (oldName == Name() || oldName.empty()) return;
  std::vector<TkvCustomGridTableItem*> items(fItems);
  std::vector<TkvCustomGridTableItem*>* saved = gRenamedItems;
  gRenamedItems = &items;
  try {
    RenameSubComponents(this, Owner(), Name(), RenamedItem, static_cast<int>(items.size()), oldName);
  } catch (...) {
    gRenamedItems = saved;
    throw;
  }
  gRenamedItems = saved;
}

void TkvCustomGridTableView::GetDesignLinkedComponents(std::vector<TComponent*>& List) {
  TkvCustomGridView::GetDesignLinkedComponents(List);
  for (TkvCustomGridTableItem* item : fItems) item->Styles()->GetDesignLinkedComponents(List);
}

bool TkvCustomGridTableView::GetTabStop() { return TkvCustomGridView::GetTabStop() && !EditingItem(); }

void TkvCustomGridTableView::VisibleDetailLevelsChanged(TkvGridLevel* ALevel, int AOldCount, int ANewCount) {
  if (IsPattern()) {
    Locked(this, [&] {
      for (int i = 0; i < CloneCount(); ++i) GetClone(i)->VisibleDetailLevelsChanged(ALevel, AOldCount, ANewCount);
    });
    return;
  }
  if (AOldCount == 0 || ANewCount == 0) RecordsChanged();
}

bool TkvCustomGridTableView::IsControlFocused() {
  if (TkvCustomGridView::IsControlFocused()) return true;
  TkvGridEditingController* editing = EditingController();
  if (editing && editing->Edit() && editing->Edit()->IsFocused()) return true;
  TkvCustomGridTableController* controller = TableController();
  return controller && controller->IsPopupShown();
}

void TkvCustomGridTableView::AfterAssign() {
  if (!FocusedItem()) SetFocusedItem(FindNextFocusableItem(0));
}

// A record that has a view info was made already: asking makes none.
bool TkvCustomGridTableView::IsDetailVisible(TkvCustomGridView* ADetail) {
  TkvCustomGridTableViewData* data = TableViewData();
  const int row = ADetail ? ADetail->GetMasterRowIndex() : -1;
  if (!data || !data->IsIndexValid(row)) return false;
  TkvCustomGridRecord* record = data->GetStoredRecord(row);
  TkvCustomGridRecordViewInfo* info = record ? record->ViewInfo() : nullptr;
  return info && info->ShowsDetail(ADetail);
}

void TkvCustomGridTableView::AfterLoading() {
  Locked(this, [this] {
    TkvCustomGridView::AfterLoading();
    RecordsChanged();
  });
}

void TkvCustomGridTableView::ResetItemDefaults() {
  TkvCustomGridView::ResetItemDefaults();
  Locked(this, [this] {
    for (TkvCustomGridTableItem* item : std::vector<TkvCustomGridTableItem*>(fItems)) item->RestoreDefaults();
  });
}

// Data controller notifications -----------------------------------------------------

void TkvCustomGridTableView::DataChanged(TkvUpdateControlInfo* AInfo) {
  if (IsDestroying() || fDestroyingItems) return;
  if (dynamic_cast<TkvDataChangedInfo*>(AInfo)) {
    RecordsChanged();
  } else if (dynamic_cast<TkvLayoutChangedInfo*>(AInfo)) {
    DataLayoutChanged();
  } else if (auto* focus = dynamic_cast<TkvFocusedRecordChangedInfo*>(AInfo)) {
    FocusedRecordChanged(focus->PrevFocusedRowIndex, focus->FocusedRowIndex, focus->NewItemRowFocusingChanged);
  } else if (auto* selection = dynamic_cast<TkvSelectionChangedInfo*>(AInfo)) {
    SelectionChanged(selection);
  } else if (dynamic_cast<TkvSearchChangedInfo*>(AInfo)) {
    SearchChanged();
  } else if (auto* record = dynamic_cast<TkvUpdateRecordInfo*>(AInfo)) {
    RecordChanged(record->RecordIndex);
  } else if (dynamic_cast<TkvGroupingChangingInfo*>(AInfo)) {
    GroupingChanging();
  }
  UpdateNavigators();
  TkvCustomGridView::DataChanged(AInfo);
}

void TkvCustomGridTableView::RecordsChanged() {
  if (TkvCustomGridTableController* controller = TableController()) controller->SetDragHighlightedRecord(nullptr);
  for (TkvCustomGridTableItem* item : std::vector<TkvCustomGridTableItem*>(fItems)) item->DataChanged();
  PostChange(new TkvGridDataChange(this));
  ReloadEditValue();
  Synchronize(true);
}

void TkvCustomGridTableView::DataLayoutChanged() {
  if (TkvCustomGridTableViewData* data = TableViewData()) data->RefreshRecords();
  SizeChanged(false, false);
  ReloadEditValue();
  Synchronize(true);
}

void TkvCustomGridTableView::RecordChanged(int ARecordIndex) {
  TkvCustomGridTableViewData* data = TableViewData();
  if (data) data->UpdateEditingRecord();
  if (IsRecordHeightDependsOnData()) {
    SizeChanged(false, false);
  } else if (TkvCustomGridRecord* record = data ? data->FindRecordByRecordIndex(ARecordIndex) : nullptr) {
    record->Invalidate(nullptr);
  } else {
    LayoutChanged(true);
  }
  ReloadEditValue();
}

void TkvCustomGridTableView::SelectionChanged(TkvSelectionChangedInfo* AInfo) {
  if (AInfo->GetCount() > 0) {
    for (int i = 0; i < AInfo->GetCount(); ++i)
      if (TkvCustomGridRecord* record = GetRecordByIndex(AInfo->GetRowIndex(i))) record->Invalidate(nullptr);
  } else {
    LayoutChanged(true);
  }
  if (!InLoading()) DoSelectionChanged();
}

// The searched cell of the focused record shows the text found so far: the
// cell of the item searched, or, once the search ended, of the item a search
// would take.
void TkvCustomGridTableView::SearchChanged() {
  if (auto* info = dynamic_cast<TkvCustomGridTableViewInfo*>(ViewInfo()))
    if (TkvCustomGridRecordsViewInfo* records = info->RecordsViewInfo()) records->SearchChanged();
  TkvCustomGridTableController* controller = TableController();
  TkvCustomGridRecord* record = controller ? controller->GetFocusedRecord() : nullptr;
  if (!record) return;
  TkvDataControllerSearch* search = DataController()->Search();
  const int index = search->IsSearching() ? search->GetItemIndex() : -1;
  record->Invalidate(index >= 0 && index < ItemCount() ? Items(index) : controller->GetIncSearchItem());
}

void TkvCustomGridTableView::FocusedRecordChanged(int APrevRecordIndex, int ARecordIndex,
                                                  bool ANewItemRecordFocusingChanged) {
  PostChange(new TkvGridFocusedRecordChange(this, ANewItemRecordFocusingChanged, ARecordIndex, APrevRecordIndex));
}

void TkvCustomGridTableView::DoFocusedRecordChanged(int APrevRecordIndex, int ARecordIndex,
                                                    bool ANewItemRecordFocusingChanged) {
  if (fOnFocusedRecordChanged)
    fOnFocusedRecordChanged(this, GetRecordByIndex(APrevRecordIndex), GetRecordByIndex(ARecordIndex),
                            ANewItemRecordFocusingChanged);
}

void TkvCustomGridTableView::GroupingChanging() {
  for (TkvCustomGridTableItem* item : std::vector<TkvCustomGridTableItem*>(fItems)) item->GroupingChanging();
}

void TkvCustomGridTableView::FilterChanged() { fFiltering->FilterChanged(); }

void TkvCustomGridTableView::ItemCaptionChanged(TkvCustomGridTableItem* AItem) {
  if (!AItem || AItem->IsVisible() || AItem->GroupIndex() != -1 || AItem->IsFiltered())
    Changed(2);
  else
    Changed(0);
  Controller()->RefreshCustomizationForm();
}

void TkvCustomGridTableView::ItemValueTypeClassChanged(int AItemIndex) {
  if (AItemIndex >= 0 && AItemIndex < ItemCount()) Items(AItemIndex)->ValueTypeClassChanged();
}

void TkvCustomGridTableView::UpdateNavigators() {
  if (fNavigatorNotifier) fNavigatorNotifier->RefreshNavigators();
}

void TkvCustomGridTableView::MakeMasterRecordVisible() {
  auto* master = dynamic_cast<TkvCustomGridTableView*>(GetMasterView());
  if (!IsDetail() || !master || fMousePressing || master->DataController()->IsChangingDetailExpanding()) return;
  if (TkvCustomGridRecord* record = master->TableViewData()->GetRecordChecked(GetMasterRowIndex()))
    record->MakeVisible();
}

// Questions of the data controller and the editing -----------------------------------

bool TkvCustomGridTableView::CanOffsetRecords(int) {
  TkvCustomGrid* grid = Grid();
  return !(grid && grid->InDestruction()) && IsVisible();
}

void TkvCustomGridTableView::Offset(int ARecordCountDelta, int ADeltaX, int ADeltaY) {
  auto* info = dynamic_cast<TkvCustomGridTableViewInfo*>(ViewInfo());
  if (!info) return;
  const TWeakRef<TkvCustomGridView> alive(this);
  const bool inPlace = info->CanOffset(ARecordCountDelta, ADeltaX, ADeltaY) &&
                       (ARecordCountDelta == 0 || info->CanOffsetRecords(ARecordCountDelta));
  info->Offset(ARecordCountDelta, ADeltaX, ADeltaY);
  if (!alive) return;
  auto* painter = dynamic_cast<TkvCustomGridTablePainter*>(Painter());
  if (!inPlace || !painter) {
    ViewChanged();
  } else if (ARecordCountDelta != 0) {
    painter->ScrollRecordsArea(false, info->RecordsViewInfo()->ItemsOffset());
  } else if (ADeltaX != 0) {
    painter->ScrollRecordsArea(true, ADeltaX);
  } else {
    painter->ScrollRecordsArea(false, ADeltaY);
  }
}

bool TkvCustomGridTableView::CanSelectRecord(int ARecordIndex) {
  bool allow = true;
  if (fOnCanSelectRecord) fOnCanSelectRecord(this, GetRecordByIndex(ARecordIndex), allow);
  return allow;
}

void TkvCustomGridTableView::StartItemEditing(int AItemIndex, bool& AEditing) {
  if (AItemIndex >= 0 && AItemIndex < ItemCount()) SetEditingItem(Items(AItemIndex));
  AEditing = AItemIndex >= 0 && AItemIndex < ItemCount() && EditingItem() == Items(AItemIndex);
}

int TkvCustomGridTableView::GetDefaultActiveDetailIndex() {
  TkvGridLevel* level = Level();
  TkvGridLevel* first = level ? level->FirstVisibleItem() : nullptr;
  return first ? first->Index() : -1;
}

void TkvCustomGridTableView::GetItemsForClipboard(std::vector<TkvCustomGridTableItem*>& AItems, bool) {
  GetVisibleItemsForClipboard(AItems);
}

void TkvCustomGridTableView::GetVisibleItemsForClipboard(std::vector<TkvCustomGridTableItem*>& AItems) {
  AItems = fVisibleItems;
}

namespace {

// The records view info computes a height per record.
bool ComputesRecordHeights(TkvCustomGridTableView* AView, bool AHasCellHeightHandler) {
  return AView->OptionsView()->CellAutoHeight() || AHasCellHeightHandler;
}

}  // namespace

bool TkvCustomGridTableView::IsRecordHeightUniform() {
  return !ComputesRecordHeights(this, static_cast<bool>(fOnGetCellHeight));
}

// Not through IsRecordHeightUniform: a derived view may answer False there
// for rows of different kinds, whose heights still do not follow the data.
bool TkvCustomGridTableView::IsRecordHeightDependsOnData() {
  return ComputesRecordHeights(this, static_cast<bool>(fOnGetCellHeight)) || HasItemWithGetProperties();
}

bool TkvCustomGridTableView::IsRecordHeightDependsOnFocus() {
  return ComputesRecordHeights(this, static_cast<bool>(fOnGetCellHeight)) &&
         OptionsView()->ShowEditButtons() == gsebForFocusedRecord;
}

bool TkvCustomGridTableView::IsItemSortByDisplayText(int AItemIndex, bool ADefault) {
  return AItemIndex >= 0 && AItemIndex < ItemCount() && Items(AItemIndex)->IsSortByDisplayText(ADefault);
}

bool TkvCustomGridTableView::CanModifyItem(int AItemIndex) {
  return AItemIndex < 0 || AItemIndex >= ItemCount() || Items(AItemIndex)->CanModify();
}

void TkvCustomGridTableView::ApplyBestFit(TkvCustomGridTableItem* AItem, bool ACheckSizingAbility, bool AFireEvents) {
  if (AItem) {
    AItem->ApplyBestFit(ACheckSizingAbility, AFireEvents);
    return;
  }
  for (TkvCustomGridTableItem* item : std::vector<TkvCustomGridTableItem*>(fVisibleItems))
    item->ApplyBestFit(ACheckSizingAbility, AFireEvents);
}

// Selection drawing rules -----------------------------------------------------------

TkvCustomGridTableController* TkvCustomGridTableView::TableController() const {
  return dynamic_cast<TkvCustomGridTableController*>(Controller());
}

TkvCustomGridTableViewData* TkvCustomGridTableView::TableViewData() const {
  return dynamic_cast<TkvCustomGridTableViewData*>(ViewData());
}

TkvCustomGridRecord* TkvCustomGridTableView::GetRecordByIndex(int ARecordIndex) {
  TkvCustomGridTableViewData* data = TableViewData();
  return data ? data->GetRecordChecked(ARecordIndex) : nullptr;
}

bool TkvCustomGridTableView::CellAllowsSelectionPainting(TkvCustomGridCellViewInfo*) { return true; }
int TkvCustomGridTableView::CellSelectedAnswer(TkvCustomGridCellViewInfo*) { return -1; }
bool TkvCustomGridTableView::CellIsEditing(TkvCustomGridCellViewInfo* ACellViewInfo) {
  auto* cell = dynamic_cast<TkvGridTableDataCellViewInfo*>(ACellViewInfo);
  TkvGridEditingController* editing = EditingController();
  return cell && editing && editing->Edit() && cell->IsEditedCell();
}
bool TkvCustomGridTableView::ViewInfoRecordFocused(TkvCustomGridRecord* ARecord) { return IsRecordFocusDrawn(ARecord); }
bool TkvCustomGridTableView::ViewInfoRecordSelected(TkvCustomGridRecord* ARecord) {
  return IsRecordDrawnSelected(ARecord);
}

namespace {
bool IsDragHighlighted(TkvCustomGridTableController* AController, TkvCustomGridRecord* ARecord) {
  return ARecord && AController && AController->DragHighlightedRecord() == ARecord;
}
}  // namespace

bool TkvCustomGridTableView::IsRecordCellSelected(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                                  TkvCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfoFocus) {
  // Without cell selection every cell of a selected record counts.
  if (!OptionsSelection()->CellSelect()) return true;
  const bool recordFocused = AUseViewInfoFocus ? ViewInfoRecordFocused(ARecord) : IsRecordFocusDrawn(ARecord);
  const bool focused = AItem && AItem == FocusedItem() && recordFocused;
  if (OptionsSelection()->InvertSelect()) return !focused;
  if (ACellViewInfo && CellIsEditing(ACellViewInfo)) return false;
  return OptionsSelection()->MultiSelect() || focused;
}

bool TkvCustomGridTableView::IsCellDrawnSelected(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                                 TkvCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfoFocus) {
  if (ACellViewInfo && !CellAllowsSelectionPainting(ACellViewInfo)) return false;
  if (!ARecord) return false;
  const bool recordSelected = AUseViewInfoFocus ? ViewInfoRecordSelected(ARecord) : IsRecordDrawnSelected(ARecord);
  if (!recordSelected) return false;
  const int answer = ACellViewInfo ? CellSelectedAnswer(ACellViewInfo) : -1;
  const bool cellSelected =
      answer >= 0 ? answer == 1 : IsRecordCellSelected(ARecord, AItem, ACellViewInfo, AUseViewInfoFocus);
  return cellSelected && IsSelectionShown();
}

bool TkvCustomGridTableView::IsSelectionActive(TkvCustomGridRecord* ARecord) {
  return HasFocus() || IsDragHighlighted(TableController(), ARecord);
}

bool TkvCustomGridTableView::IsRecordFocusDrawn(TkvCustomGridRecord* ARecord) {
  return ARecord && ARecord->IsFocused() && IsFocusedView();
}

bool TkvCustomGridTableView::IsRecordDrawnSelected(TkvCustomGridRecord* ARecord) {
  if (!ARecord) return false;
  return (ARecord->GetSelected() && (IsFocusedView() || OptionsSelection()->MultiSelect())) ||
         IsDragHighlighted(TableController(), ARecord);
}

bool TkvCustomGridTableView::IsSelectionShown() { return HasFocus() || !OptionsSelection()->HideSelection(); }

// Events ----------------------------------------------------------------------------

bool TkvCustomGridTableView::CanFocusRecord(TkvCustomGridRecord* ARecord) {
  bool allow = true;
  if (fOnCanFocusRecord) fOnCanFocusRecord(this, ARecord, allow);
  return allow;
}

bool TkvCustomGridTableView::DoCellClick(TkvGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton,
                                         TShiftState AShift) {
  bool handled = false;
  if (fOnCellClick) fOnCellClick(this, ACellViewInfo, AButton, AShift, handled);
  return handled;
}

bool TkvCustomGridTableView::DoCellDblClick(TkvGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton,
                                            TShiftState AShift) {
  bool handled = false;
  if (fOnCellDblClick) fOnCellDblClick(this, ACellViewInfo, AButton, AShift, handled);
  return handled;
}

bool TkvCustomGridTableView::DoEditing(TkvCustomGridTableItem* AItem) {
  bool allow = true;
  if (fOnEditing) fOnEditing(this, AItem, allow);
  return allow;
}

void TkvCustomGridTableView::DoTopRecordIndexChanged() {
  if (fOnTopRecordIndexChanged) fOnTopRecordIndexChanged(this);
}

void TkvCustomGridTableView::DoFocusedItemChanged(TkvCustomGridTableItem* APrevItem, TkvCustomGridTableItem* AItem) {
  if (fOnFocusedItemChanged) fOnFocusedItemChanged(this, APrevItem, AItem);
}

void TkvCustomGridTableView::DoCustomDrawCell(TkvCanvas* ACanvas, TkvGridTableDataCellViewInfo* AViewInfo,
                                              bool& ADone) {
  if (fOnCustomDrawCell) fOnCustomDrawCell(this, ACanvas, AViewInfo, ADone);
}

void TkvCustomGridTableView::DoCustomDrawPartBackground(TkvCanvas* ACanvas, TkvCustomGridCellViewInfo* AViewInfo,
                                                        bool& ADone) {
  if (fOnCustomDrawPartBackground) fOnCustomDrawPartBackground(this, ACanvas, AViewInfo, ADone);
}

void TkvCustomGridTableView::DoEditChanged(TkvCustomGridTableItem* AItem) {
  if (fOnEditChanged) fOnEditChanged(this, AItem);
}

void TkvCustomGridTableView::DoEditKeyDown(TkvCustomGridTableItem* AItem, TkvCustomEdit* AEdit, Word& Key,
                                           TShiftState Shift) {
  if (fOnEditKeyDown) fOnEditKeyDown(this, AItem, AEdit, Key, Shift);
}

void TkvCustomGridTableView::DoEditKeyPress(TkvCustomGridTableItem* AItem, TkvCustomEdit* AEdit, WideChar& Key) {
  if (fOnEditKeyPress) fOnEditKeyPress(this, AItem, AEdit, Key);
}

void TkvCustomGridTableView::DoEditKeyUp(TkvCustomGridTableItem* AItem, TkvCustomEdit* AEdit, Word& Key,
                                         TShiftState Shift) {
  if (fOnEditKeyUp) fOnEditKeyUp(this, AItem, AEdit, Key, Shift);
}

void TkvCustomGridTableView::DoEditValueChanged(TkvCustomGridTableItem* AItem) {
  if (fOnEditValueChanged) fOnEditValueChanged(this, AItem);
}

bool TkvCustomGridTableView::DoFilterCustomization() {
  bool done = false;
  if (fOnFilterCustomization) fOnFilterCustomization(this, done);
  return done;
}

bool TkvCustomGridTableView::DoFilterDialogShow(TkvCustomGridTableItem* AItem) {
  bool done = false;
  if (fOnFilterDialogShow) fOnFilterDialogShow(this, AItem, done);
  return done;
}

void TkvCustomGridTableView::DoGetCellHeight(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                             TkvGridTableDataCellViewInfo* ACellViewInfo, int& AHeight) {
  if (fOnGetCellHeight) fOnGetCellHeight(this, ARecord, AItem, ACellViewInfo, AHeight);
}

void TkvCustomGridTableView::DoGetDragDropText(TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem,
                                               String& AText) {
  AText.clear();
  if (fOnGetDragDropText) fOnGetDragDropText(this, ARecord, AItem, AText);
}

void TkvCustomGridTableView::DoInitEdit(TkvCustomGridTableItem* AItem, TkvCustomEdit* AEdit) {
  if (fOnInitEdit) fOnInitEdit(this, AItem, AEdit);
}

void TkvCustomGridTableView::DoInitFilteringDateRanges(TkvCustomGridTableItem* AItem) {
  if (fOnInitFilteringDateRanges) fOnInitFilteringDateRanges(AItem, AItem->FilteringDateRanges());
}

void TkvCustomGridTableView::DoInitGroupingDateRanges(TkvCustomGridTableItem* AItem) {
  if (fOnInitGroupingDateRanges) fOnInitGroupingDateRanges(AItem, AItem->GroupingDateRanges());
}

void TkvCustomGridTableView::DoSelectionChanged() {
  if (fOnSelectionChanged) fOnSelectionChanged(this);
}

void TkvCustomGridTableView::SetOnCanFocusRecord(TkvGridAllowRecordOperationEvent Value) {
  Store(this, fOnCanFocusRecord, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnCanSelectRecord(TkvGridAllowRecordOperationEvent Value) {
  Store(this, fOnCanSelectRecord, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnCellClick(TkvGridCellClickEvent Value) {
  Store(this, fOnCellClick, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnCellDblClick(TkvGridCellClickEvent Value) {
  Store(this, fOnCellDblClick, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnCustomDrawCell(TkvGridTableDataCellCustomDrawEvent Value) {
  Store(this, fOnCustomDrawCell, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnCustomDrawPartBackground(TkvGridPartCustomDrawBackgroundEvent Value) {
  Store(this, fOnCustomDrawPartBackground, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnEditing(TkvGridEditingEvent Value) { Store(this, fOnEditing, std::move(Value), 0); }
void TkvCustomGridTableView::SetOnEditChanged(TkvGridCustomTableItemEvent Value) {
  Store(this, fOnEditChanged, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnEditKeyDown(TkvGridEditKeyEvent Value) {
  Store(this, fOnEditKeyDown, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnEditKeyPress(TkvGridEditKeyPressEvent Value) {
  Store(this, fOnEditKeyPress, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnEditKeyUp(TkvGridEditKeyEvent Value) {
  Store(this, fOnEditKeyUp, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnEditValueChanged(TkvGridCustomTableItemEvent Value) {
  Store(this, fOnEditValueChanged, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnFilterControlDialogShow(TNotifyEvent Value) {
  Store(this, fOnFilterControlDialogShow, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnFilterCustomization(TkvGridFilterCustomizationEvent Value) {
  Store(this, fOnFilterCustomization, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnFilterDialogShow(TkvGridFilterDialogShowEvent Value) {
  Store(this, fOnFilterDialogShow, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnFocusedItemChanged(TkvGridFocusedItemChangedEvent Value) {
  Store(this, fOnFocusedItemChanged, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnFocusedRecordChanged(TkvGridFocusedRecordChangedEvent Value) {
  Store(this, fOnFocusedRecordChanged, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnGetCellHeight(TkvGridGetCellHeightEvent Value) {
  Store(this, fOnGetCellHeight, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnGetDragDropText(TkvGridGetDragDropTextEvent Value) {
  Store(this, fOnGetDragDropText, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnInitEdit(TkvGridInitEditEvent Value) {
  Store(this, fOnInitEdit, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnInitFilteringDateRanges(TkvGridInitDateRangesEvent Value) {
  Store(this, fOnInitFilteringDateRanges, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnInitGroupingDateRanges(TkvGridInitDateRangesEvent Value) {
  Store(this, fOnInitGroupingDateRanges, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnSelectionChanged(TkvGridCustomTableViewEvent Value) {
  Store(this, fOnSelectionChanged, std::move(Value), 0);
}
void TkvCustomGridTableView::SetOnTopRecordIndexChanged(TNotifyEvent Value) {
  Store(this, fOnTopRecordIndexChanged, std::move(Value), 0);
}
