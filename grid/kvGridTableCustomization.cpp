// The moving objects of table-like views and their customization form with
// the list of hidden items (unit kvGridCustomTableView).
#include "grid/kvGridCustomTableView.h"

IMPLEMENT_CLASS(TkvCustomGridTableMovingObject)
IMPLEMENT_CLASS(TkvGridItemContainerZone)
IMPLEMENT_CLASS(TkvCustomGridTableItemMovingObject)
IMPLEMENT_CLASS(TkvCustomGridTableCustomizationForm)
IMPLEMENT_CLASS(TkvCustomGridTableItemsListBox)

// ---------------------------------------------------------------------------
// Moving objects
// ---------------------------------------------------------------------------

TkvCustomGridTableController* TkvCustomGridTableMovingObject::TableController() const {
  return static_cast<TkvCustomGridTableController*>(GridController());
}

TkvCustomGridCustomizationForm* TkvCustomGridTableMovingObject::CustomizationForm() const {
  TkvCustomGridController* controller = GridController();
  return controller ? controller->CustomizationForm() : nullptr;
}

void TkvCustomGridTableMovingObject::TrackMove(const TPoint& P, bool& Accepted) {
  TkvCustomGridMovingObject::TrackMove(P, Accepted);
  TableController()->CheckMovingScroll(P);
}

TkvCustomGridTableItemMovingObject::~TkvCustomGridTableItemMovingObject() { SetDestZone(nullptr); }

void TkvCustomGridTableItemMovingObject::SetDestArea(int AValue) {
  if (fDestArea == AValue) return;
  SetDirty(true);
  fDestArea = AValue;
}

void TkvCustomGridTableItemMovingObject::SetDestZone(TkvGridItemContainerZone* AZone) {
  if (AZone == fDestZone.get()) return;
  if (AZone && fDestZone && AZone->IsEqual(fDestZone.get()) && fDestZone->IsEqual(AZone)) {
    delete AZone;
    return;
  }
  SetDirty(true);
  fDestZone.reset(AZone);
}

TkvCustomGridTableItem* TkvCustomGridTableItemMovingObject::DraggedTableItem() const {
  return dynamic_cast<TkvCustomGridTableItem*>(DraggedItem());
}

TkvCustomGridTableCustomizationForm* TkvCustomGridTableItemMovingObject::TableCustomizationForm() const {
  return dynamic_cast<TkvCustomGridTableCustomizationForm*>(CustomizationForm());
}

void TkvCustomGridTableItemMovingObject::CalculateDestParams(TkvCustomGridHitTest* AHitTest, int& AArea,
                                                             TkvGridItemContainerZone*& AZone) {
  AArea = AHitTest && AHitTest->GetHitTestCode() == kvghtCustomizationForm ? kvgiaCustomizationForm : kvgiaNone;
  AZone = nullptr;
}

void TkvCustomGridTableItemMovingObject::CheckDestParams() {
  if (fSourceArea != kvgiaCustomizationForm && fDestArea == kvgiaCustomizationForm && !CanRemove())
    SetDestArea(kvgiaNone);
}

TCustomListBox* TkvCustomGridTableItemMovingObject::GetSourceListBox() {
  TkvCustomGridTableCustomizationForm* form = TableCustomizationForm();
  return form && form->ItemsListBox() ? form->ItemsListBox()->InnerListBox() : nullptr;
}

void TkvCustomGridTableItemMovingObject::StartOperation() {
  if (TkvCustomGridTableCustomizationForm* form = TableCustomizationForm())
    if (form->ItemsPage()) form->ActivatePage(form->ItemsPage());
  TableController()->SetMovingItem(DraggedTableItem());
  TkvCustomGridTableMovingObject::StartOperation();
}

void TkvCustomGridTableItemMovingObject::TrackMove(const TPoint& P, bool& Accepted) {
  int area = kvgiaNone;
  TkvGridItemContainerZone* zone = nullptr;
  CalculateDestParams(ViewInfo() ? ViewInfo()->GetHitTest(P) : nullptr, area, zone);
  SetDestArea(area);
  SetDestZone(zone);
  CheckDestParams();
  Accepted = fDestArea != kvgiaNone;
  TkvCustomGridTableMovingObject::TrackMove(P, Accepted);
}

void TkvCustomGridTableItemMovingObject::BeforeFinish(bool Accepted) {
  TkvCustomGridTableMovingObject::BeforeFinish(Accepted);
  TableController()->SetMovingItem(nullptr);
}

// ---------------------------------------------------------------------------
// The customization form
// ---------------------------------------------------------------------------

TkvCustomGridTableView* TkvCustomGridTableCustomizationForm::TableView() const {
  return static_cast<TkvCustomGridTableView*>(GridView());
}

TComponentClass TkvCustomGridTableCustomizationForm::GetItemsListBoxClass() const {
  return TkvCustomGridTableItemsListBox::StaticClass();
}

void TkvCustomGridTableCustomizationForm::GetItemsPageCaption(String&) {
  throw EAbstractError(String("Abstract ") + ClassName() + ".GetItemsPageCaption");
}

bool TkvCustomGridTableCustomizationForm::GetItemsPageVisible() {
  TkvCustomGridTableView* view = TableView();
  return view && view->OptionsCustomize()->ItemMoving();
}

void TkvCustomGridTableCustomizationForm::CreatePages() {
  TkvCustomGridCustomizationForm::CreatePages();
  String caption;
  GetItemsPageCaption(caption);
  fItemsPage = CreatePage(caption, GetItemsPageVisible());
}

void TkvCustomGridTableCustomizationForm::CreateControls() {
  TkvCustomGridCustomizationForm::CreateControls();
  fItemsListBox = static_cast<TkvCustomGridTableItemsListBox*>(GetItemsListBoxClass()->Create(this));
  fItemsListBox->SetAlign(alClient);
  fItemsListBox->SetParent(fItemsPage);
  fItemsListBox->RefreshItemHeight();
}

void TkvCustomGridTableCustomizationForm::RefreshItemsLayout() {
  TkvCustomGridCustomizationForm::RefreshItemsLayout();
  if (fItemsListBox) fItemsListBox->RefreshItemHeight();
}

// ---------------------------------------------------------------------------
// The list of hidden items
// ---------------------------------------------------------------------------

TkvCustomGridTableView* TkvCustomGridTableItemsListBox::GetGridView() const {
  return static_cast<TkvCustomGridTableView*>(GridView());
}

void TkvCustomGridTableItemsListBox::RefreshItems() {
  TStrings* strings = GetItems();
  TkvCustomGridTableView* view = GetGridView();
  strings->BeginUpdate();
  try {
    strings->Clear();
    for (int i = 0; i < view->ItemCount(); ++i) {
      TkvCustomGridTableItem* item = view->Items(i);
      if (item->CanMove() && item->VisibleForCustomizationFlag() && !item->GetVisible())
        strings->AddObject(item->GetAlternateOrCaption(), item);
    }
  } catch (...) {
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}
