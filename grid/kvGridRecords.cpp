// The records of a table-like view: a row's position, its answers as a plain
// record, its keys, and what it asks of the view data and the controllers;
// the hit tests that address a record by kind and index.
#include "grid/kvGridCustomTableView.h"

#include "grid/kvGrid.h"
#include "platform/gui/Messages.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvCustomGridRecord)
IMPLEMENT_CLASS(TkvGridFilterHitTest)
IMPLEMENT_CLASS(TkvGridFilterActivateButtonHitTest)
IMPLEMENT_CLASS(TkvGridFilterCloseButtonHitTest)
IMPLEMENT_CLASS(TkvGridFilterDropDownButtonHitTest)
IMPLEMENT_CLASS(TkvGridFilterCustomizeButtonHitTest)
IMPLEMENT_CLASS(TkvGridRecordHitTest)
IMPLEMENT_CLASS(TkvGridRecordCellHitTest)
IMPLEMENT_CLASS(TkvGridExpandButtonHitTest)

TkvCustomGridRecord* TkvCustomGridRecordMeta::Create(TkvCustomGridTableViewData* AViewData, int AIndex,
                                                     const TkvRowInfo& ARowInfo) const {
  if (!fCreate) throw EAbstractError(String("Abstract record class ") + ClassName());
  return fCreate(AViewData, AIndex, ARowInfo);
}

bool IsRecordEditingChar(WideChar AKey) {
  if (AKey == 8 || AKey == 22 || AKey == 24) return true;
  return AKey >= 32 && AKey != 127 && !(AKey >= 0x80 && AKey < 0xA0);
}

// ---------------------------------------------------------------------------
// The record
// ---------------------------------------------------------------------------

TkvCustomGridRecord::TkvCustomGridRecord(TkvCustomGridTableViewData* AViewData, int AIndex,
                                         const TkvRowInfo& ARowInfo)
    : fIndex(AIndex), fViewData(AViewData), fRowInfo(ARowInfo) {}

TkvCustomGridRecord::~TkvCustomGridRecord() {
  if (fViewInfo) fViewInfo->RecordDestroyed();
}

TkvCustomGridTableController* TkvCustomGridRecord::GetController() const {
  return dynamic_cast<TkvCustomGridTableController*>(fViewData->Controller());
}

TkvCustomDataController* TkvCustomGridRecord::GetDataController() const { return fViewData->DataController(); }

TkvCustomGridView* TkvCustomGridRecord::GetGridView() const { return fViewData->GridView(); }

void TkvCustomGridRecord::RefreshRecordInfo() {
  if (IsNewItemRecord()) {
    TkvRowInfo info;
    info.Level = 0;
    info.RecordIndex = GetDataController()->GetNewItemRecordIndex();
    fRowInfo = info;
  } else {
    fRowInfo = GetDataController()->GetRowInfo(fIndex);
  }
}

bool TkvCustomGridRecord::IsLast() { return fIndex + 1 == fViewData->RecordCount(); }

TkvCustomGridRecord* TkvCustomGridRecord::GetParentRecord() {
  if (Level() == 0) {
    TkvCustomGridView* view = GetGridView();
    TkvCustomGridView* master = view->IsDetail() ? view->GetMasterView() : nullptr;
    auto* masterData = master ? dynamic_cast<TkvCustomGridTableViewData*>(master->ViewData()) : nullptr;
    return masterData ? masterData->GetRecordChecked(view->GetMasterRowIndex()) : nullptr;
  }
  for (int i = fIndex - 1; i >= 0; --i) {
    TkvCustomGridRecord* record = fViewData->GetRecord(i);
    if (record->Level() < Level()) return record;
  }
  return nullptr;
}

bool TkvCustomGridRecord::GetSelected() {
  if (IsNewItemRecord()) return GetDataController()->NewItemRowFocused();
  return GetDataController()->IsRowSelected(fIndex);
}

bool TkvCustomGridRecord::IsVisible() {
  if (IsNewItemRecord()) return true;
  return fViewInfo && fViewInfo->GetVisible();
}

void TkvCustomGridRecord::SetSelected(bool Value) {
  TkvCustomDataController* controller = GetDataController();
  if (IsNewItemRecord())
    controller->SetNewItemRowFocused(Value);
  else if (controller->MultiSelect())
    controller->SelectRow(fIndex, Value);
}

void TkvCustomGridRecord::GetDisplayText(int AItemIndex, String& AText) {
  AText = GetDataController()->GetRowDisplayText(fRowInfo, AItemIndex);
}

int TkvCustomGridRecord::GetValueCount() { return GetDataController()->GetItemCount(); }

void TkvCustomGridRecord::GetValue(int AItemIndex, Variant& AValue) {
  AValue = GetDataController()->GetRowValue(fRowInfo, AItemIndex);
}

void TkvCustomGridRecord::SetDisplayText(int AItemIndex, const String& AText) {
  GetDataController()->SetDisplayText(RecordIndex(), AItemIndex, AText);
}

void TkvCustomGridRecord::SetValue(int AItemIndex, const Variant& AValue) {
  GetDataController()->SetValue(RecordIndex(), AItemIndex, AValue);
}

bool TkvCustomGridRecord::CanFocus() {
  auto* view = dynamic_cast<TkvCustomGridTableView*>(GetGridView());
  return !view || view->CanFocusRecord(this);
}

bool TkvCustomGridRecord::CanFocusCells() {
  auto* view = dynamic_cast<TkvCustomGridTableView*>(GetGridView());
  return view && view->OptionsSelection()->CellSelect();
}

void TkvCustomGridRecord::Invalidate(TkvCustomGridTableItem* AItem) {
  TkvCustomGridView* view = GetGridView();
  view->PostChange(TkvGridRecordChange::StaticClass()->Create(view, AItem, fIndex, this));
}

bool TkvCustomGridRecord::IsFocused() const {
  TkvCustomGridTableController* controller = GetController();
  return controller && controller->GetFocusedRecord() == this;
}

bool TkvCustomGridRecord::IsNewItemRecord() const { return fViewData->NewItemRecord() == this; }

bool TkvCustomGridRecord::IsEditing() const { return fViewData->EditingRecord() == this; }

bool TkvCustomGridRecord::IsDragTarget() const {
  TkvCustomGridTableController* controller = GetController();
  return controller && controller->DragHighlightedRecord() == this;
}

bool TkvCustomGridRecord::IsValid() const {
  return RecordIndex() >= 0 && RecordIndex() < GetDataController()->GetRecordCount();
}

void TkvCustomGridRecord::SetExpanded(bool Value) {
  if (Value == GetExpanded()) return;
  if (Value)
    Expand(false);
  else
    Collapse(false);
}

void TkvCustomGridRecord::Expand(bool ARecurse) {
  if (GetExpandable()) DoExpand(ARecurse);
}

void TkvCustomGridRecord::Collapse(bool ARecurse) {
  if (GetExpandable()) DoCollapse(ARecurse);
}

void TkvCustomGridRecord::SetFocused(bool Value) {
  TkvCustomGridTableController* controller = GetController();
  if (!controller) return;
  if (Value)
    controller->SetFocusedRecord(this);
  else if (IsFocused())
    controller->SetFocusedRecord(nullptr);
}

void TkvCustomGridRecord::MakeVisible() {
  if (TkvCustomGridTableController* controller = GetController()) controller->MakeRecordVisible(this);
}

bool TkvCustomGridRecord::IsLastOfLevel(int ALevelOffset) {
  if (IsLast() || fIndex < 0) return true;
  return fViewData->GetRecord(fIndex + 1)->Level() < Level() - ALevelOffset;
}

int TkvCustomGridRecord::GetExpandedLevelCount() {
  int count = 0;
  while (count < Level() && IsLastOfLevel(count)) ++count;
  return count;
}

void TkvCustomGridRecord::KeyDown(Word& Key, TShiftState Shift) {
  // A new key: the character of an earlier "+" or "-" has come, or never will.
  fViewData->SetKeyExpansion(false);
  switch (Key) {
    case VK_RETURN:
    case VK_F2:
    case VK_PROCESSKEY: {
      if (!(Shift.Empty() || (Key == VK_RETURN && Shift == TShiftState{ssShift}))) break;
      TkvCustomGridTableController* controller = GetController();
      if (!controller || !HasCells() || !controller->FocusedItem()) break;
      TkvGridEditingController* editing = controller->EditingController();
      editing->ShowEdit(controller->FocusedItem());
      // The input method goes on composing into the editor.
      if (editing->IsEditing() && Key != VK_PROCESSKEY) Key = 0;
      break;
    }
    case VK_ADD:
    case VK_SUBTRACT:
      if (GetExpandable()) {
        // The expansion may free this record: nothing of it is touched after.
        const bool expand = Key == VK_ADD;
        fViewData->SetKeyExpansion(true);
        Key = 0;
        SetExpanded(expand);
      }
      break;
    default:
      break;
  }
}

void TkvCustomGridRecord::HandleKeyPress(WideChar& Key) {
  if (fViewData->KeyExpansion()) {
    fViewData->SetKeyExpansion(false);
    return;
  }
  KeyPress(Key);
}

void TkvCustomGridRecord::KeyPress(WideChar& Key) {
  if (!IsRecordEditingChar(Key)) return;
  TkvCustomGridTableController* controller = GetController();
  if (!controller || !HasCells() || !controller->FocusedItem()) return;
  TkvGridEditingController* editing = controller->EditingController();
  // An input method's text comes as one character after another, all of
  // them queued for the site before the first opened the editor: the rest
  // goes on into the editor, in order.
  TkvCustomEdit* edit = editing->Edit();
  if (edit && editing->EditingItem() == controller->FocusedItem() && edit->IsFocused()) {
    if (const HWND focus = GetFocus()) SendMessage(focus, WM_CHAR, WPARAM(Key), 0);
    Key = 0;
    return;
  }
  editing->ShowEditByKey(controller->FocusedItem(), Key);
  Key = 0;
}

// ---------------------------------------------------------------------------
// Record hit tests
// ---------------------------------------------------------------------------

TkvCustomGridRecord* TkvGridRecordHitTest::GetRecord() const {
  return fViewData ? fViewData->GetRecordOfKind(fRecordKind, fRecordIndex) : nullptr;
}

void TkvGridRecordHitTest::SetRecord(TkvCustomGridRecord* ARecord) {
  if (!ARecord) {
    fViewData = nullptr;
    fRecordKind = -1;
    fRecordIndex = -1;
    return;
  }
  fViewData = ARecord->ViewData();
  fRecordIndex = ARecord->Index();
  fRecordKind = fViewData->GetKindOfRecord(ARecord);
}
