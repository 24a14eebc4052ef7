// What a table-like view adds around its data controller's filter: the
// filtering options with the history of the most recently used filters, the
// choice of the filter dialog, the filter box options and the options of an
// item's filter drop-down.
#include <algorithm>
#include <cstring>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridCustomTableView_p.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvGridFilterBox)
IMPLEMENT_CLASS(TkvGridItemFilterPopupOptions)
IMPLEMENT_CLASS(TkvGridFilterMRUItem)
IMPLEMENT_CLASS(TkvGridFilterMRUItems)
IMPLEMENT_CLASS(TkvCustomGridTableFiltering)

namespace {

constexpr const char* kFilterPositionNames[] = {"fpTop", "fpBottom"};
constexpr const char* kFilterVisibleNames[] = {"fvNever", "fvNonEmpty", "fvAlways"};

void SaveFilter(const TkvFilterCriteria* ACriteria, TMemoryStream& AStream) { ACriteria->SaveToStream(&AStream); }

bool FiltersEqual(const TkvFilterCriteria* A, const TkvFilterCriteria* B) {
  TMemoryStream streamA;
  TMemoryStream streamB;
  SaveFilter(A, streamA);
  SaveFilter(B, streamB);
  return StreamsEqual(&streamA, &streamB);
}

}  // namespace

// The filter box and the popup options -----------------------------------------------

void TkvGridFilterBox::Assign(const TPersistent* Source) {
  TkvCustomGridOptions::Assign(Source);
  if (auto* source = dynamic_cast<const TkvGridFilterBox*>(Source)) {
    SetCustomizeDialog(source->CustomizeDialog());
    SetMRUItemsListDropDownCount(source->MRUItemsListDropDownCount());
    SetPosition(source->Position());
    SetVisible(source->Visible());
  }
}

void TkvGridFilterBox::SetCustomizeDialog(bool Value) {
  if (fCustomizeDialog == Value) return;
  fCustomizeDialog = Value;
  Changed(1);
}

void TkvGridFilterBox::SetMRUItemsListDropDownCount(int Value) {
  Value = std::max(Value, 0);
  if (fMRUItemsListDropDownCount == Value) return;
  fMRUItemsListDropDownCount = Value;
  Changed(0);
}

void TkvGridFilterBox::SetPosition(TkvGridFilterPosition Value) {
  if (fPosition == Value) return;
  fPosition = Value;
  Changed(1);
}

void TkvGridFilterBox::SetVisible(TkvGridFilterVisible Value) {
  if (fVisible == Value) return;
  fVisible = Value;
  Changed(2);
}

void TkvGridFilterBox::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptions::DefineProperties(Filer);
  kvgridtable::DefineBoolean(Filer, this, "CustomizeDialog", fCustomizeDialog, true,
                             &TkvGridFilterBox::SetCustomizeDialog);
  kvgridtable::DefineInteger(Filer, this, "MRUItemsListDropDownCount", fMRUItemsListDropDownCount, 0,
                             &TkvGridFilterBox::SetMRUItemsListDropDownCount);
  kvgridtable::DefineIdent<TkvGridFilterPosition>(Filer, "Position", kFilterPositionNames, fPosition,
                                                  fPosition != fpBottom,
                                                  [this](TkvGridFilterPosition v) { SetPosition(v); });
  kvgridtable::DefineIdent<TkvGridFilterVisible>(Filer, "Visible", kFilterVisibleNames, fVisible,
                                                 fVisible != fvNonEmpty,
                                                 [this](TkvGridFilterVisible v) { SetVisible(v); });
}

void TkvGridItemFilterPopupOptions::Assign(const TPersistent* Source) {
  TkvCustomGridOptions::Assign(Source);
  if (auto* source = dynamic_cast<const TkvGridItemFilterPopupOptions*>(Source)) {
    SetApplyMultiSelectChanges(source->ApplyMultiSelectChanges());
    SetDropDownWidth(source->DropDownWidth());
    SetMaxDropDownItemCount(source->MaxDropDownItemCount());
    SetMultiSelect(source->MultiSelect());
  }
}

void TkvGridItemFilterPopupOptions::SetApplyMultiSelectChanges(TkvGridItemFilterPopupApplyChangesMode Value) {
  if (fApplyMultiSelectChanges == Value) return;
  fApplyMultiSelectChanges = Value;
  Changed(0);
}

void TkvGridItemFilterPopupOptions::SetDropDownWidth(int Value) {
  Value = std::max(Value, 0);
  if (fDropDownWidth == Value) return;
  fDropDownWidth = Value;
  Changed(0);
}

void TkvGridItemFilterPopupOptions::SetMaxDropDownItemCount(int Value) {
  Value = std::max(Value, 0);
  if (fMaxDropDownItemCount == Value) return;
  fMaxDropDownItemCount = Value;
  Changed(0);
}

void TkvGridItemFilterPopupOptions::SetMultiSelect(bool Value) {
  if (fMultiSelect == Value) return;
  fMultiSelect = Value;
  Changed(0);
}

void TkvGridItemFilterPopupOptions::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptions::DefineProperties(Filer);
  using O = TkvGridItemFilterPopupOptions;
  kvgridtable::DefineEnum(Filer, this, "ApplyMultiSelectChanges", fApplyMultiSelectChanges, fpacImmediately,
                          fpacOnButtonClick, &O::SetApplyMultiSelectChanges);
  kvgridtable::DefineInteger(Filer, this, "DropDownWidth", fDropDownWidth, 0, &O::SetDropDownWidth);
  kvgridtable::DefineInteger(Filer, this, "MaxDropDownItemCount", fMaxDropDownItemCount, 15,
                             &O::SetMaxDropDownItemCount);
  kvgridtable::DefineBoolean(Filer, this, "MultiSelect", fMultiSelect, true, &O::SetMultiSelect);
}

// History entries --------------------------------------------------------------------

TkvGridFilterMRUItem::TkvGridFilterMRUItem(TkvGridFilterMRUItems* AOwner, const TkvFilterCriteria* ACriteria)
    : fFilter(AOwner->Filtering()->GetGridView()->DataController()->CreateFilter()) {
  try {
    fFilter->Assign(ACriteria);
  } catch (...) {
    delete fFilter;
    throw;
  }
}

// The criteria leaves the data controller's list of extra filters itself.
TkvGridFilterMRUItem::~TkvGridFilterMRUItem() { delete fFilter; }

bool TkvGridFilterMRUItem::Equals(const TkvMRUItem* AItem) const {
  auto* item = dynamic_cast<const TkvGridFilterMRUItem*>(AItem);
  return item && FiltersEqual(fFilter, item->fFilter);
}

bool TkvGridFilterMRUItem::IsFilterEqual(const TkvFilterCriteria* ACriteria) const {
  return ACriteria && FiltersEqual(fFilter, ACriteria);
}

void TkvGridFilterMRUItem::GetCaption(String& ACaption) const { fFilter->GetFilterCaption(ACaption); }

TMemoryStream* TkvGridFilterMRUItem::GetFilterStream() const {
  auto stream = std::make_unique<TMemoryStream>();
  SaveFilter(fFilter, *stream);
  stream->SetPosition(0);
  return stream.release();
}

void TkvGridFilterMRUItem::ApplyTo(TkvFilterCriteria* ACriteria) const { ACriteria->AssignCriteria(fFilter); }

// The history ------------------------------------------------------------------------

TkvGridFilterMRUItems* TkvGridFilterMRUItemsMeta::Create(TkvCustomGridTableFiltering* AFiltering) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AFiltering);
}

void TkvGridFilterMRUItems::AddFilter(const TkvFilterCriteria* ACriteria) {
  if (!ACriteria || ACriteria->IsEmpty()) return;
  Add(new TkvGridFilterMRUItem(this, ACriteria));
  RefreshVisibleItems();
}

void TkvGridFilterMRUItems::RefreshVisibleItems() {
  const int oldCount = VisibleCount();
  TkvCustomGridView* view = fFiltering->GetGridView();
  const TkvFilterCriteria* current = view && view->DataController() ? view->DataController()->Filter() : nullptr;
  fVisibleItems.clear();
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->IsFilterEqual(current)) fVisibleItems.push_back(Items(i));
  if (VisibleCount() != oldCount) fFiltering->VisibleMRUItemsCountChanged(oldCount, VisibleCount());
}

void TkvGridFilterMRUItems::DeleteInvalidItems() {
  const int oldCount = Count();
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->Filter()->IsEmpty()) Delete(i);
  if (Count() != oldCount) RefreshVisibleItems();
}

// The filtering options --------------------------------------------------------------

// The history and the popup options are of the classes every kind of view
// answers; a constructor reaches no descendant's factory.
TkvCustomGridTableFiltering::TkvCustomGridTableFiltering(TkvCustomGridView* AGridView)
    : TkvCustomGridOptions(AGridView),
      fMRUItems(std::make_unique<TkvGridFilterMRUItems>(this)),
      fItemPopup(std::make_unique<TkvGridItemFilterPopupOptions>(AGridView)) {
  fMRUItems->SetMaxCount(fMRUItemsListCount + 1);
}

// The history goes first, then the popup options.
TkvCustomGridTableFiltering::~TkvCustomGridTableFiltering() {
  fMRUItems.reset();
  fItemPopup.reset();
}

void TkvCustomGridTableFiltering::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridTableFiltering*>(Source)) {
    SetItemFilteredItemsList(source->ItemFilteredItemsList());
    SetItemMRUItemsList(source->ItemMRUItemsList());
    SetItemMRUItemsListCount(source->ItemMRUItemsListCount());
    SetItemPopup(source->ItemPopup());
    SetMRUItemsList(source->MRUItemsList());
    SetMRUItemsListCount(source->MRUItemsListCount());
    return;
  }
  TkvCustomGridOptions::Assign(Source);
}

TkvCustomGridTableView* TkvCustomGridTableFiltering::TableView() const {
  return dynamic_cast<TkvCustomGridTableView*>(GetGridView());
}

void TkvCustomGridTableFiltering::SetItemFilteredItemsList(bool Value) {
  if (fItemFilteredItemsList == Value) return;
  fItemFilteredItemsList = Value;
  Changed(0);
}

void TkvCustomGridTableFiltering::SetItemMRUItemsList(bool Value) {
  if (fItemMRUItemsList == Value) return;
  fItemMRUItemsList = Value;
  Changed(0);
}

void TkvCustomGridTableFiltering::SetItemMRUItemsListCount(int Value) {
  Value = std::max(Value, 0);
  if (fItemMRUItemsListCount == Value) return;
  fItemMRUItemsListCount = Value;
  if (TkvCustomGridTableView* view = TableView())
    for (int i = 0; i < view->ItemCount(); ++i)
      if (TkvGridItemDataBinding* binding = view->Items(i)->DataBinding())
        binding->FilterMRUValueItems()->SetMaxCount(Value);
  Changed(0);
}

void TkvCustomGridTableFiltering::SetMRUItemsList(bool Value) {
  if (fMRUItemsList == Value) return;
  fMRUItemsList = Value;
  Changed(2);
}

void TkvCustomGridTableFiltering::SetMRUItemsListCount(int Value) {
  Value = std::max(Value, 0);
  if (fMRUItemsListCount == Value) return;
  fMRUItemsListCount = Value;
  // One entry more is kept: the one equal to the current filter is not shown.
  fMRUItems->SetMaxCount(Value > 0 ? Value + 1 : 0);
  fMRUItems->RefreshVisibleItems();
  Changed(0);
}

void TkvCustomGridTableFiltering::FilterChanged() { fMRUItems->RefreshVisibleItems(); }

TkvCustomGridOptionsClass TkvCustomGridTableFiltering::ItemPopupOptionsClass() const {
  return TkvGridItemFilterPopupOptions::StaticClass();
}

TkvGridFilterMRUItemsClass TkvCustomGridTableFiltering::FilterMRUItemsClass() const {
  return TkvGridFilterMRUItems::StaticClass();
}

bool TkvCustomGridTableFiltering::HasVisibleMRUItems() const {
  return fMRUItemsList && fMRUItems->VisibleCount() > 0;
}

void TkvCustomGridTableFiltering::VisibleMRUItemsCountChanged(int AOldCount, int ANewCount) {
  if (fMRUItemsList && (AOldCount == 0 || ANewCount == 0)) Changed(2);
}

void TkvCustomGridTableFiltering::AddFilterToHistory(const TkvFilterCriteria* ACriteria) {
  if (!ACriteria) {
    TkvCustomGridView* view = GetGridView();
    ACriteria = view && view->DataController() ? view->DataController()->Filter() : nullptr;
  }
  fMRUItems->AddFilter(ACriteria);
}

void TkvCustomGridTableFiltering::FilterControlDialogApply(TObject*) {
  TkvCustomGridView* view = GetGridView();
  if (!view || !view->DataController()) return;
  view->DataController()->Filter()->SetActive(true);
  AddFilterToHistory(nullptr);
}

void TkvCustomGridTableFiltering::RunCustomizeDialog(TkvCustomGridTableItem* AItem) {
  TkvCustomGridTableView* view = TableView();
  if (!view || view->DoFilterDialogShow(AItem)) return;
  TkvDataFilterCriteria* filter = view->DataController()->Filter();
  const TkvGridFilterDialogs& dialogs = GridFilterDialogs();
  TkvCustomGrid* grid = view->Grid();
  TFont* font = grid ? grid->Font() : nullptr;
  const bool exceeds = !dialogs.FilterExceedsCustomDialog || dialogs.FilterExceedsCustomDialog(filter);
  if (!AItem || exceeds) {
    if (view->DoFilterCustomization()) return;
    if (dialogs.ShowFilterBuilderDialog)
      dialogs.ShowFilterBuilderDialog(view, view->GetLookAndFeel(), clDefault, font, String(),
                                      view->OnFilterControlDialogShow(),
                                      TNotifyEvent(this, &TkvCustomGridTableFiltering::FilterControlDialogApply));
    return;
  }
  if (!dialogs.ShowCustomFilterDialog) return;
  const int index = AItem->Index();
  const TkvValueTypeClass valueType = view->DataController()->GetItemValueTypeClass(index);
  if (dialogs.ShowCustomFilterDialog(filter, AItem, AItem->CurrentProperties(), font, view->GetLookAndFeel(),
                                     valueType, AItem->GetAlternateOrCaption())) {
    filter->SetActive(true);
    AddFilterToHistory(nullptr);
  }
}

void TkvCustomGridTableFiltering::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptions::DefineProperties(Filer);
  using F = TkvCustomGridTableFiltering;
  kvgridtable::DefineBoolean(Filer, this, "MRUItemsList", fMRUItemsList, true, &F::SetMRUItemsList);
  kvgridtable::DefineInteger(Filer, this, "MRUItemsListCount", fMRUItemsListCount, 10, &F::SetMRUItemsListCount);
  TkvCustomGridTableView* view = TableView();
  if (!view) return;
  TkvGridFilterBox* box = view->FilterBox();
  Filer->DefineProperty(
      "CustomizeDialog", [box](TReader* r) { box->SetCustomizeDialog(r->ReadBoolean()); }, TWriterProc(), false);
  Filer->DefineProperty(
      "DropDownWidth", [this](TReader* r) { fItemPopup->SetDropDownWidth(r->ReadInteger()); }, TWriterProc(),
      false);
  Filer->DefineProperty(
      "MaxDropDownCount", [this](TReader* r) { fItemPopup->SetMaxDropDownItemCount(r->ReadInteger()); },
      TWriterProc(), false);
  Filer->DefineProperty(
      "MRUItemsListDropDownCount", [box](TReader* r) { box->SetMRUItemsListDropDownCount(r->ReadInteger()); },
      TWriterProc(), false);
  Filer->DefineProperty(
      "Position",
      [box](TReader* r) {
        kvgridtable::ReadIdent<TkvGridFilterPosition>(r, kFilterPositionNames,
                                             [box](TkvGridFilterPosition v) { box->SetPosition(v); });
      },
      TWriterProc(), false);
  Filer->DefineProperty(
      "Visible",
      [box](TReader* r) {
        kvgridtable::ReadIdent<TkvGridFilterVisible>(r, kFilterVisibleNames,
                                            [box](TkvGridFilterVisible v) { box->SetVisible(v); });
      },
      TWriterProc(), false);
}
