// The option objects of a table-like view and of its items: each setter
// does nothing for an unchanged value, stores a changed one and reports the
// change with its kind (0 a property, 1 the layout, 2 the size).
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridCustomTableView_p.h"

using kvgridtable::Locked;
using kvgridtable::Store;

IMPLEMENT_CLASS(TkvCustomGridTableOptionsBehavior)
IMPLEMENT_CLASS(TkvCustomGridTableOptionsCustomize)
IMPLEMENT_CLASS(TkvCustomGridTableOptionsData)
IMPLEMENT_CLASS(TkvCustomGridTableOptionsSelection)
IMPLEMENT_CLASS(TkvCustomGridTableOptionsView)
IMPLEMENT_CLASS(TkvCustomGridTableDateTimeHandling)
IMPLEMENT_CLASS(TkvCustomGridTableBackgroundBitmaps)
IMPLEMENT_CLASS(TkvCustomGridTableViewStyles)
IMPLEMENT_CLASS(TkvCustomGridTableItemCustomOptions)
IMPLEMENT_CLASS(TkvCustomGridTableItemOptions)
IMPLEMENT_CLASS(TkvCustomGridTableItemStyles)

namespace {

TkvCustomGridTableView* TableViewOf(const TkvCustomGridOptions* AOptions) {
  return dynamic_cast<TkvCustomGridTableView*>(AOptions->GetGridView());
}

}  // namespace

// Behaviour -------------------------------------------------------------------------

void TkvCustomGridTableOptionsBehavior::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableOptionsBehavior*>(Source)) {
    SetBestFitMaxRecordCount(source->BestFitMaxRecordCount());
    SetCellHints(source->CellHints());
    SetIncSearch(source->IncSearch());
    TkvCustomGridTableView* view = TableViewOf(this);
    TkvCustomGridTableItem* item = source->IncSearchItem();
    SetIncSearchItem(view && item ? view->FindItemByID(item->ID()) : nullptr);
    SetNavigatorHints(source->NavigatorHints());
  }
  TkvCustomGridOptionsBehavior::Assign(Source);
}

void TkvCustomGridTableOptionsBehavior::SetBestFitMaxRecordCount(int Value) {
  Store(this, fBestFitMaxRecordCount, Value < 0 ? 0 : Value, 0);
}

void TkvCustomGridTableOptionsBehavior::SetCellHints(bool Value) { Store(this, fCellHints, Value, 0); }

void TkvCustomGridTableOptionsBehavior::SetIncSearch(bool Value) { Store(this, fIncSearch, Value, 0); }

void TkvCustomGridTableOptionsBehavior::SetNavigatorHints(bool Value) { Store(this, fNavigatorHints, Value, 0); }

void TkvCustomGridTableOptionsBehavior::SetIncSearchItem(TkvCustomGridTableItem* Value) {
  Store(this, fIncSearchItem, Value, 0);
}

// Customize -------------------------------------------------------------------------

void TkvCustomGridTableOptionsCustomize::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableOptionsCustomize*>(Source)) {
    SetItemFiltering(source->ItemFiltering());
    SetItemGrouping(source->ItemGrouping());
    SetItemHiding(source->ItemHiding());
    SetItemMoving(source->ItemMoving());
    SetItemSorting(source->ItemSorting());
  }
  TkvCustomGridOptions::Assign(Source);
}

void TkvCustomGridTableOptionsCustomize::SetItemFiltering(bool Value) { Store(this, fItemFiltering, Value, 2); }
void TkvCustomGridTableOptionsCustomize::SetItemGrouping(bool Value) { Store(this, fItemGrouping, Value, 0); }
void TkvCustomGridTableOptionsCustomize::SetItemHiding(bool Value) { Store(this, fItemHiding, Value, 0); }
void TkvCustomGridTableOptionsCustomize::SetItemMoving(bool Value) { Store(this, fItemMoving, Value, 0); }
void TkvCustomGridTableOptionsCustomize::SetItemSorting(bool Value) { Store(this, fItemSorting, Value, 0); }

// Data ------------------------------------------------------------------------------

void TkvCustomGridTableOptionsData::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableOptionsData*>(Source)) {
    SetAppending(source->Appending());
    SetCancelOnExit(source->CancelOnExit());
    SetDeleting(source->Deleting());
    SetDeletingConfirmation(source->DeletingConfirmation());
    SetEditing(source->Editing());
    SetInserting(source->Inserting());
  }
  TkvCustomGridOptionsData::Assign(Source);
}

void TkvCustomGridTableOptionsData::SetAppending(bool Value) { Store(this, fAppending, Value, 0); }
void TkvCustomGridTableOptionsData::SetCancelOnExit(bool Value) { Store(this, fCancelOnExit, Value, 0); }

void TkvCustomGridTableOptionsData::SetDeleting(bool Value) {
  if (fDeleting == Value) return;
  fDeleting = Value;
  if (TkvCustomGridTableView* view = TableViewOf(this)) view->UpdateNavigators();
  Changed(0);
}

void TkvCustomGridTableOptionsData::SetDeletingConfirmation(bool Value) {
  Store(this, fDeletingConfirmation, Value, 0);
}

void TkvCustomGridTableOptionsData::SetEditing(bool Value) {
  if (fEditing == Value) return;
  TkvCustomGridTableView* view = TableViewOf(this);
  if (!Value && view) view->SetEditingItem(nullptr);
  fEditing = Value;
  if (view) view->UpdateNavigators();
  Changed(1);
}

void TkvCustomGridTableOptionsData::SetInserting(bool Value) {
  if (fInserting == Value) return;
  fInserting = Value;
  if (TkvCustomGridTableView* view = TableViewOf(this)) view->UpdateNavigators();
  Changed(0);
}

// Selection -------------------------------------------------------------------------

void TkvCustomGridTableOptionsSelection::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableOptionsSelection*>(Source)) {
    SetCellSelect(source->CellSelect());
    SetHideFocusRect(source->HideFocusRect());
    SetHideSelection(source->HideSelection());
    SetInvertSelect(source->InvertSelect());
    SetMultiSelect(source->MultiSelect());
    SetUnselectFocusedRecordOnExit(source->UnselectFocusedRecordOnExit());
  }
  TkvCustomGridOptionsSelection::Assign(Source);
}

void TkvCustomGridTableOptionsSelection::SetCellSelect(bool Value) {
  if (fCellSelect == Value) return;
  fCellSelect = Value;
  if (TkvCustomGridTableView* view = TableViewOf(this)) {
    if (Value)
      view->SetFocusedItem(view->FindNextFocusableItem(0));
    else
      view->SetFocusedItem(nullptr);
  }
  Changed(0);
}

void TkvCustomGridTableOptionsSelection::SetHideFocusRect(bool Value) { Store(this, fHideFocusRect, Value, 1); }
void TkvCustomGridTableOptionsSelection::SetHideSelection(bool Value) { Store(this, fHideSelection, Value, 1); }
void TkvCustomGridTableOptionsSelection::SetInvertSelect(bool Value) { Store(this, fInvertSelect, Value, 1); }

bool TkvCustomGridTableOptionsSelection::MultiSelect() const {
  TkvCustomGridView* view = GetGridView();
  return view && view->DataController() && view->DataController()->MultiSelect();
}

void TkvCustomGridTableOptionsSelection::SetMultiSelect(bool Value) {
  TkvCustomGridView* view = GetGridView();
  if (!view || !view->DataController() || view->DataController()->MultiSelect() == Value) return;
  view->DataController()->SetMultiSelect(Value);
  Changed(0);
}

void TkvCustomGridTableOptionsSelection::SetUnselectFocusedRecordOnExit(bool Value) {
  Store(this, fUnselectFocusedRecordOnExit, Value, 0);
}

void TkvCustomGridTableOptionsSelection::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptionsSelection::DefineProperties(Filer);
  Filer->DefineProperty(
      "CellSelect", [this](TReader* r) { SetCellSelect(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(CellSelect()); }, IsCellSelectStored());
  // HideFocusRect is read (older forms) and never written.
  Filer->DefineProperty(
      "HideFocusRect", [this](TReader* r) { SetHideFocusRect(r->ReadBoolean()); }, TWriterProc(), false);
  Filer->DefineProperty(
      "HideFocusRectOnExit", [this](TReader* r) { SetHideFocusRectOnExit(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(HideFocusRectOnExit()); }, IsHideFocusRectOnExitStored());
  Filer->DefineProperty(
      "InvertSelect", [this](TReader* r) { SetInvertSelect(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(InvertSelect()); }, IsInvertSelectStored());
  Filer->DefineProperty(
      "MultiSelect", [this](TReader* r) { SetMultiSelect(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(MultiSelect()); }, IsMultiSelectStored());
}

// View ------------------------------------------------------------------------------

void TkvCustomGridTableOptionsView::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableOptionsView*>(Source)) {
    SetCellAutoHeight(source->CellAutoHeight());
    SetCellEndEllipsis(source->CellEndEllipsis());
    SetCellTextMaxLineCount(source->CellTextMaxLineCount());
    SetFocusRect(source->FocusRect());
    SetNavigator(source->Navigator());
    SetNavigatorOffset(source->NavigatorOffset());
    SetNoDataToDisplayInfoText(source->NoDataToDisplayInfoText());
    SetShowEditButtons(source->ShowEditButtons());
  }
  TkvCustomGridOptionsView::Assign(Source);
}

void TkvCustomGridTableOptionsView::SetCellAutoHeight(bool Value) { Store(this, fCellAutoHeight, Value, 2); }

void TkvCustomGridTableOptionsView::SetCellTextMaxLineCount(int Value) {
  Store(this, fCellTextMaxLineCount, Value < 0 ? 0 : Value, 2);
}

void TkvCustomGridTableOptionsView::SetCellEndEllipsis(bool Value) { Store(this, fCellEndEllipsis, Value, 1); }

void TkvCustomGridTableOptionsView::SetFocusRect(bool Value) { Store(this, fFocusRect, Value, 1); }

void TkvCustomGridTableOptionsView::SetNavigator(bool Value) { Store(this, fNavigator, Value, 2); }

void TkvCustomGridTableOptionsView::SetNavigatorOffset(int Value) {
  Store(this, fNavigatorOffset, Value < 0 ? 0 : Value, 2);
}

const char* const TkvCustomGridTableOptionsView::DefaultNoDataToDisplayInfoText = "<No data to display>";

void TkvCustomGridTableOptionsView::SetNoDataToDisplayInfoText(const String& Value) {
  Store(this, fNoDataToDisplayInfoText, Value, 1);
}

String TkvCustomGridTableOptionsView::GetNoDataToDisplayText() const {
  if (IsNoDataToDisplayInfoTextStored()) return fNoDataToDisplayInfoText;
  return LocalizeDefaultText(DefaultNoDataToDisplayInfoText);
}

bool TkvCustomGridTableOptionsView::IsNoDataToDisplayInfoTextStored() const {
  return fNoDataToDisplayInfoText != DefaultNoDataToDisplayInfoText;
}

void TkvCustomGridTableOptionsView::SetShowEditButtons(TkvGridShowEditButtons Value) {
  Store(this, fShowEditButtons, Value, 2);
}

// Date-time handling ----------------------------------------------------------------

void TkvCustomGridTableDateTimeHandling::Assign(const TPersistent* Source) {
  TkvCustomGridOptions::Assign(Source);
  if (auto* source = dynamic_cast<const TkvCustomGridTableDateTimeHandling*>(Source)) {
    SetFilters(source->Filters());
    SetGrouping(source->Grouping());
    SetIgnoreTimeForFiltering(source->IgnoreTimeForFiltering());
  }
}

void TkvCustomGridTableDateTimeHandling::SetFilters(TkvGridDateTimeFilters Value) { Store(this, fFilters, Value, 0); }

void TkvCustomGridTableDateTimeHandling::SetGrouping(TkvGridDateTimeGrouping Value) {
  if (Value == dtgDefault) Value = dtgByDateAndTime;
  if (fGrouping == Value) return;
  fGrouping = Value;
  GroupingChanged();
}

void TkvCustomGridTableDateTimeHandling::GroupingChanged() {
  TkvCustomGridTableView* view = TableViewOf(this);
  if (!view || view->ItemCount() == 0) {
    Changed(0);
    return;
  }
  Locked(view, [view] {
    for (int i = 0; i < view->ItemCount(); ++i) view->Items(i)->DateTimeGroupingChanged();
  });
}

void TkvCustomGridTableDateTimeHandling::SetIgnoreTimeForFiltering(bool Value) {
  if (fIgnoreTimeForFiltering == Value) return;
  fIgnoreTimeForFiltering = Value;
  if (TkvCustomGridView* view = GetGridView())
    if (view->DataController()) view->DataController()->Refresh();
}

// Item options ----------------------------------------------------------------------

TkvCustomGridTableItemCustomOptions* TkvCustomGridTableItemCustomOptionsMeta::Create(
    TkvCustomGridTableItem* AItem) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AItem);
}

void TkvCustomGridTableItemCustomOptions::Assign(const TPersistent* Source) {
  if (dynamic_cast<const TkvCustomGridTableItemCustomOptions*>(Source)) return;
  TPersistent::Assign(Source);
}

TkvCustomGridTableView* TkvCustomGridTableItemCustomOptions::GridView() const { return fItem->GridView(); }

void TkvCustomGridTableItemCustomOptions::Changed(int AKind) { fItem->Changed(AKind); }

TPersistent* TkvCustomGridTableItemCustomOptions::GetOwner() const { return fItem; }

void TkvCustomGridTableItemOptions::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableItemOptions*>(Source)) {
    SetEditing(source->Editing());
    SetFiltering(source->Filtering());
    SetFilteringFilteredItemsList(source->FilteringFilteredItemsList());
    SetFilteringMRUItemsList(source->FilteringMRUItemsList());
    SetFilteringPopup(source->FilteringPopup());
    SetFilteringPopupMultiSelect(source->FilteringPopupMultiSelect());
    SetFocusing(source->Focusing());
    SetGrouping(source->Grouping());
    SetIgnoreTimeForFiltering(source->IgnoreTimeForFiltering());
    SetIncSearch(source->IncSearch());
    SetMoving(source->Moving());
    SetShowCaption(source->ShowCaption());
    SetShowEditButtons(source->ShowEditButtons());
    SetSortByDisplayText(source->SortByDisplayText());
    SetSorting(source->Sorting());
  }
  TkvCustomGridTableItemCustomOptions::Assign(Source);
}

void TkvCustomGridTableItemOptions::SetEditing(bool Value) {
  if (fEditing == Value) return;
  if (!Value && Item()->IsEditing() && GridView()) GridView()->SetEditingItem(nullptr);
  fEditing = Value;
  Changed(1);
}

void TkvCustomGridTableItemOptions::SetFiltering(bool Value) {
  if (fFiltering == Value) return;
  fFiltering = Value;
  if (GridView()) GridView()->RefreshFilterItemsList();
  Changed(1);
}

void TkvCustomGridTableItemOptions::SetFilteringFilteredItemsList(bool Value) {
  Store(this, fFilteringFilteredItemsList, Value, 0);
}
void TkvCustomGridTableItemOptions::SetFilteringMRUItemsList(bool Value) {
  Store(this, fFilteringMRUItemsList, Value, 0);
}
void TkvCustomGridTableItemOptions::SetFilteringPopup(bool Value) { Store(this, fFilteringPopup, Value, 2); }
void TkvCustomGridTableItemOptions::SetFilteringPopupMultiSelect(bool Value) {
  Store(this, fFilteringPopupMultiSelect, Value, 0);
}

void TkvCustomGridTableItemOptions::SetFocusing(bool Value) {
  if (fFocusing == Value) return;
  fFocusing = Value;
  if (!Value && GridView() && GridView()->FocusedItem() == Item()) {
    TkvCustomGridTableView* view = GridView();
    view->SetFocusedItem(view->FindNextFocusableItem(Item()->VisibleIndex() < 0 ? 0 : Item()->VisibleIndex()));
  }
  Changed(0);
}

void TkvCustomGridTableItemOptions::SetGrouping(bool Value) { Store(this, fGrouping, Value, 0); }

void TkvCustomGridTableItemOptions::SetIgnoreTimeForFiltering(bool Value) {
  if (fIgnoreTimeForFiltering == Value) return;
  fIgnoreTimeForFiltering = Value;
  if (TkvCustomDataController* controller = Item()->DataController()) controller->Refresh();
}

void TkvCustomGridTableItemOptions::SetIncSearch(bool Value) { Store(this, fIncSearch, Value, 0); }
void TkvCustomGridTableItemOptions::SetMoving(bool Value) { Store(this, fMoving, Value, 0); }
void TkvCustomGridTableItemOptions::SetShowCaption(bool Value) { Store(this, fShowCaption, Value, 2); }

void TkvCustomGridTableItemOptions::SetShowEditButtons(TkvGridItemShowEditButtons Value) {
  Store(this, fShowEditButtons, Value, 2);
}

void TkvCustomGridTableItemOptions::SetSortByDisplayText(TkvGridItemSortByDisplayText Value) {
  if (fSortByDisplayText == Value) return;
  fSortByDisplayText = Value;
  if (TkvCustomDataController* controller = Item()->DataController()) controller->RefreshAll();
}

void TkvCustomGridTableItemOptions::SetSorting(bool Value) { Store(this, fSorting, Value, 0); }

// Item styles -----------------------------------------------------------------------

TkvCustomGridTableItem* TkvCustomGridTableItemStyles::Item() const {
  return dynamic_cast<TkvCustomGridTableItem*>(GetOwner());
}

TkvCustomGridView* TkvCustomGridTableItemStyles::GetGridView() const {
  TkvCustomGridTableItem* item = Item();
  return item ? item->GridView() : nullptr;
}

void TkvCustomGridTableItemStyles::StylesChanged(int) {
  if (TkvCustomGridTableItem* item = Item()) item->Changed(0);
}
