// The filter popup of a table-like view's item and its list (unit
// kvGridCustomTableView).
#include "grid/kvGridTablePopups.h"

#include "editors/more/kvButtons.h"
#include "foundation/kvClasses.h"
#include "foundation/kvControls.h"
#include "grid/kvGridStrs.h"

IMPLEMENT_CLASS(TkvGridFilterPopupListBox)
IMPLEMENT_CLASS(TkvGridFilterPopup)

// ---------------------------------------------------------------------------
// The filter list
// ---------------------------------------------------------------------------

TkvGridFilterPopupListBox::TkvGridFilterPopupListBox(TkvGridFilterPopup* APopup) : TkvGridPopupListBox(APopup) {}

TkvGridFilterPopup* TkvGridFilterPopupListBox::FilterPopup() const {
  return static_cast<TkvGridFilterPopup*>(Popup());
}

void TkvGridFilterPopupListBox::DrawItemText(TkvCanvas* ACanvas, int AIndex, TOwnerDrawState AState, TRect R) {
  if (!FilterPopup()->IsSeparator(AIndex)) {
    TkvGridPopupListBox::DrawItemText(ACanvas, AIndex, AState, R);
    return;
  }
  ACanvas->FillRect(R);
  const int y = (R.Top + R.Bottom - 3) / 2;
  ACanvas->SetBrushColor(clBtnShadow);
  ACanvas->FillRect(TRect(R.Left, y, R.Right, y + 1));
  ACanvas->FillRect(TRect(R.Left, y + 2, R.Right, y + 3));
}

bool TkvGridFilterPopupListBox::GetShowChecks(int AIndex) {
  return TkvGridPopupListBox::GetShowChecks(AIndex) && !FilterPopup()->IsSeparator(AIndex);
}

bool TkvGridFilterPopupListBox::IsCheckItem(int AIndex) { return FilterPopup()->IsCheckValue(AIndex); }

// ---------------------------------------------------------------------------
// The filter popup
// ---------------------------------------------------------------------------

TkvGridFilterPopup::TkvGridFilterPopup(TkvCustomGridTableView* AGridView)
    : TkvCustomGridPopup(AGridView), fValueTexts(std::make_unique<TStringList>()) {
  SetAlignHorz(pahRight);
  fApplyButton = new TkvButton(this);
  fApplyButton->LookAndFeel()->SetMaster(AGridView->GetLookAndFeel());
  fApplyButton->SetParentFont(true);
  fApplyButton->SetCaption(LocalizeDefaultText(kvSGridFilterApplyButtonCaption));
  fApplyButton->SetOnClick(TNotifyEvent(this, &TkvGridFilterPopup::ApplyButtonClick));
  fListBox = new TkvGridFilterPopupListBox(this);
  fListBox->SetOnAction(TkvGridPopupListBoxActionEvent(this, &TkvGridFilterPopup::ListBoxAction));
  fValueList.reset(AGridView->TableViewData()->CreateFilterValueList());
}

TkvGridFilterPopup::~TkvGridFilterPopup() = default;

TkvCustomGridTableView* TkvGridFilterPopup::TableView() const {
  return static_cast<TkvCustomGridTableView*>(GridView());
}

void TkvGridFilterPopup::SetModified(bool AValue) {
  if (fModified == AValue) return;
  fModified = AValue;
  UpdateApplyButton();
}

bool TkvGridFilterPopup::IsSeparator(int AIndex) const {
  return AIndex >= 0 && AIndex < fValueList->GetCount() && fValueList->GetItem(AIndex).Kind == vlkRecentSeparator;
}

bool TkvGridFilterPopup::IsCheckValue(int AIndex) {
  if (AIndex < 0 || AIndex >= fValueList->GetCount()) return false;
  const TkvValueListEntryKind kind = fValueList->GetItem(AIndex).Kind;
  return kind == vlkBlanks || kind == vlkValue || kind == vlkDateRange;
}

bool TkvGridFilterPopup::IsMultiSelect() { return fItem && fItem->IsFilterPopupMultiSelect(); }

bool TkvGridFilterPopup::ApplyChangesImmediately() {
  return TableView()->Filtering()->ItemPopup()->ApplyMultiSelectChanges() == fpacImmediately;
}

bool TkvGridFilterPopup::IsApplyButtonVisible() { return IsMultiSelect() && !ApplyChangesImmediately(); }

void TkvGridFilterPopup::FillFilterValues() { fItem->DataBinding()->GetFilterValues(fValueTexts.get(), fValueList.get()); }

void TkvGridFilterPopup::SetupListBox() {
  TkvGridItemFilterPopupOptions* options = TableView()->Filtering()->ItemPopup();
  fListBox->SetMaxVisibleItemCount(options->MaxDropDownItemCount());
  fListBox->SetMaxWidth(options->DropDownWidth());
  fListBox->SetShowChecks(IsMultiSelect());
  fListBox->AdjustSize(fValueTexts.get());
}

void TkvGridFilterPopup::ApplyCheckedValues(const TkvGridIndexes& AIndexes) {
  fItem->DataBinding()->ApplyValueIndexes(fValueList.get(), AIndexes);
}

void TkvGridFilterPopup::ApplyValue(int AIndex) {
  if (AIndex < 0 || AIndex >= fValueList->GetCount()) return;
  const TkvValueListEntryKind kind = fValueList->GetItem(AIndex).Kind;
  TWeakRef<TkvGridFilterPopup> alive(this);
  fValueList->ApplyEntry(fItem, AIndex, true, true, nullptr);
  if (!alive) return;
  // The dialog and the item's own handler keep their own history.
  if (kind != vlkCustom && kind != vlkUser) AddFilterToHistory();
}

void TkvGridFilterPopup::GetCheckedValueIndexes(TkvGridIndexes& AIndexes) {
  TkvGridIndexes selected;
  fItem->DataBinding()->GetSelectedValueIndexes(fValueList.get(), selected);
  AIndexes.clear();
  for (int index : selected)
    if (IsCheckValue(index)) AIndexes.push_back(index);
}

int TkvGridFilterPopup::GetFocusedValueIndex() {
  return fValueList->GetIndexByCriteriaItem(fItem->DataBinding()->GetFilterCriteriaItem());
}

void TkvGridFilterPopup::PlaceApplyButton() {
  if (!IsApplyButtonVisible()) {
    fApplyButton->SetParent(nullptr);
    return;
  }
  fApplyButton->SetParent(this);
  TSize size;
  fApplyButton->GetOptimalSize(size);
  fApplyButton->SetBounds(fListBox->Left(), fListBox->Top() + fListBox->Height(), fListBox->Width(), size.cy);
}

void TkvGridFilterPopup::InitValues() {
  FillFilterValues();
  SetupListBox();
  fListBox->GetItems()->Assign(fValueTexts.get());
  TkvGridIndexes checked;
  if (fListBox->ShowChecks()) GetCheckedValueIndexes(checked);
  fListBox->SetItemIndex(checked.empty() ? GetFocusedValueIndex() : -1);
  fListBox->SetCheckedIndexes(checked);
}

void TkvGridFilterPopup::UpdateApplyButton() { fApplyButton->SetEnabled(fModified); }

void TkvGridFilterPopup::InitPopup() {
  auto* owner = dynamic_cast<IkvGridFilterPopupOwner*>(PopupOwner());
  fItem = owner ? owner->GetFilterPopupItem() : nullptr;
  BeginHourglassCursor();
  try {
    TkvCustomGridPopup::InitPopup();
    if (fItem) InitValues();
  } catch (...) {
    EndHourglassCursor();
    throw;
  }
  EndHourglassCursor();
  PlaceApplyButton();
  // Stated at each opening: a new button starts enabled.
  fModified = false;
  UpdateApplyButton();
}

void TkvGridFilterPopup::ClosePopup() {
  TWeakRef<TkvGridFilterPopup> alive(this);
  TkvCustomGridPopup::ClosePopup();
  if (!alive) return;
  // Checks of entries that are gone would stand for other values next time.
  fListBox->GetItems()->Clear();
  fListBox->SetCheckedIndexes(TkvGridIndexes());
  if (fModified && ApplyChangesImmediately()) AddFilterToHistory();
}

void TkvGridFilterPopup::ApplyButtonClick(TObject*) {
  // The checks are read first: closing clears the list.
  TkvGridIndexes checked;
  fListBox->GetCheckedIndexes(checked);
  TWeakRef<TkvGridFilterPopup> alive(this);
  ClosePopup();
  if (!alive || !fItem) return;
  ApplyCheckedValues(checked);
  if (alive) AddFilterToHistory();
}

void TkvGridFilterPopup::ListBoxAction(TObject*, int AIndex) {
  if (!fItem) return;
  if (fListBox->ItemHasCheck(AIndex)) {
    TWeakRef<TkvGridFilterPopup> alive(this);
    if (ApplyChangesImmediately()) {
      TkvGridIndexes checked;
      fListBox->GetCheckedIndexes(checked);
      ApplyCheckedValues(checked);
      if (!alive) return;
    }
    SetModified(true);
  } else {
    ApplyValue(AIndex);
  }
}

void TkvGridFilterPopup::AddFilterToHistory() { TableView()->Filtering()->AddFilterToHistory(nullptr); }
