// In-place editing of a table-like view: the editing controller that shows
// one edit control over the focused record's cell of the edited item, places
// it after every layout and moves it at the next paint, carries the value
// between the record and the edit control, and hides it, accepting what was
// typed or not; and what the table controller does for it around focus,
// painting and the mouse.
//
// Handlers of the view, the data controller or the edit control may free
// the view (and with it this controller and every edit control) while a
// call is running: each entry point keeps a liveness link on the view and
// touches nothing once it is gone.
#include <memory>

#include "foundation/kvControls.h"
#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvGridEditingController)

namespace {

using TViewLink = TWeakRef<TkvCustomGridView>;

// A re-entry guard of the editing controller, lowered again on every way
// out unless the view (and the controller with it) died meanwhile.
class TGuard {
 public:
  TGuard(const TViewLink& AView, bool& AFlag, bool AValue = true) : fView(AView), fFlag(AFlag), fOld(AFlag) {
    fFlag = AValue;
  }
  ~TGuard() {
    if (fView) fFlag = fOld;
  }
  TGuard(const TGuard&) = delete;
  TGuard& operator=(const TGuard&) = delete;

 private:
  TViewLink fView;
  bool& fFlag;
  bool fOld;
};

// The pattern view tells the items of every clone to ignore property
// changes while an edit control is taken from the list.
class TEditorPreparing {
 public:
  explicit TEditorPreparing(TkvCustomGridTableView* AView)
      : fView(AView ? dynamic_cast<TkvCustomGridTableView*>(AView->GetPatternView()) : nullptr) {
    if (!fView) fView = AView;
    fLink.Reset(fView);
    if (fView) {
      fOld = fView->IsEditorPreparing();
      fView->SetEditorPreparing(true);
    }
  }
  ~TEditorPreparing() {
    if (fLink) fView->SetEditorPreparing(fOld);
  }
  TEditorPreparing(const TEditorPreparing&) = delete;
  TEditorPreparing& operator=(const TEditorPreparing&) = delete;

 private:
  TkvCustomGridTableView* fView;
  TViewLink fLink;
  bool fOld = false;
};

bool SupportsSingleClick(TkvCustomEditProperties* AProperties) {
  return AProperties && (AProperties->GetSupportedOperations() & esoSingleClickActivation) != 0;
}

TkvCustomGridTableOptionsBehavior* BehaviorOf(TkvCustomGridTableView* AView) {
  return AView ? AView->OptionsBehavior() : nullptr;
}

}  // namespace

TkvGridEditingController* TkvGridEditingControllerMeta::Create(TkvCustomGridTableController* AController) const {
  if (!fCreate) throw EAbstractError(String("Abstract editing controller class ") + ClassName());
  return fCreate(AController);
}

// ---------------------------------------------------------------------------
// Construction and state
// ---------------------------------------------------------------------------

TkvGridEditingController::TkvGridEditingController(TkvCustomGridTableController* AController)
    : fController(AController), fEditList(std::make_unique<TkvInplaceEditList>()) {}

TkvGridEditingController::~TkvGridEditingController() {
  StopEditShowingTimer();
  fEdit = nullptr;
  fEditList.reset();
}

TkvCustomGridTableView* TkvGridEditingController::GetGridView() const {
  return dynamic_cast<TkvCustomGridTableView*>(fController->GridView());
}

TkvCustomEditProperties* TkvGridEditingController::GetEditingProperties() {
  return fEditingItem ? fEditingItem->GetPropertiesForEdit() : nullptr;
}

TkvGridTableDataCellViewInfo* TkvGridEditingController::EditingCell() const {
  return fEditingItem ? fEditingItem->GetFocusedCellViewInfo() : nullptr;
}

// ---------------------------------------------------------------------------
// Which item is edited
// ---------------------------------------------------------------------------

void TkvGridEditingController::SetEditingItem(TkvCustomGridTableItem* AItem) {
  if (AItem == fEditingItem || fItemSetting || !GetGridView()) return;
  const TViewLink view(GetGridView());
  TGuard setting(view, fItemSetting);
  if (AItem) {
    if (!AItem->CanEdit()) return;
    const bool allowed = GetGridView()->DoEditing(AItem);
    if (!view || !allowed) return;
    AItem->SetFocused(true);
    if (!view) return;
  }
  // The controller's change of the focused item has hidden an earlier edit
  // control with acceptance already; what is left goes unposted.
  HideEdit(false);
  if (!view) return;
  fEditingItem = AItem;
  if (!fEditingItem) return;
  try {
    ShowEdit(AItem);
  } catch (...) {
    if (view) fEditingItem = nullptr;
    throw;
  }
  if (view && !fPreparing && !fEdit) fEditingItem = nullptr;
}

bool TkvGridEditingController::PrepareEdit(TkvCustomGridTableItem* AItem, bool AOnMouseEvent) {
  fController->ClearEditAutoShowPending();
  if (fPreparing || fHiding || !AItem || !GetGridView() || !fController->GetFocusedRecord()) return false;
  const TViewLink view(GetGridView());
  bool result = false;
  {
    TGuard preparing(view, fPreparing);
    TkvGridSite* site = fController->Site();
    if (AItem == fEditingItem && !fItemSetting) {
      if (!fEdit) return false;
      result = AOnMouseEvent || (site && site->Focused() && !fEdit->IsFocused());
      if (result)
        if (TkvGridTableDataCellViewInfo* cell = EditingCell()) cell->UpdateCell(true);
    } else {
      if (!site || !site->Focused()) return false;
      AItem->SetEditing(true);
      if (!view || AItem != fEditingItem) return false;
      if (AItem->IsEditPartlyOutside()) {
        AItem->SetEditing(false);
        return false;
      }
      // An item with properties of its own that edits with its repository
      // item's keeps one edit control, which takes the repository item.
      TkvCustomEditProperties* properties = GetEditingProperties();
      TkvEditRepositoryItem* repositoryItem = AItem->RepositoryItem();
      const bool byOwnProperties =
          AItem->Properties() && repositoryItem && properties == repositoryItem->Properties();
      try {
        TEditorPreparing ignoring(GetGridView());
        fEdit = fEditList->GetEdit(byOwnProperties ? AItem->Properties() : properties);
        if (byOwnProperties) fEdit->SetRepositoryItem(repositoryItem);
      } catch (...) {
        if (view) {
          fEdit = nullptr;
          AItem->SetEditing(false);
        }
        throw;
      }
      if (TkvGridTableDataCellViewInfo* cell = EditingCell()) cell->UpdateCell(true);
      InitEdit();
      if (!view) return false;
      result = fEdit != nullptr;
    }
  }
  if (!view) return false;
  if (result) GetGridView()->SetTabStop(false);
  return result;
}

template <class F>
void TkvGridEditingController::ActivateEdit(TkvCustomGridTableItem* AItem, bool AOnMouseEvent, F AActivate) {
  const TViewLink view(GetGridView());
  if (!PrepareEdit(AItem, AOnMouseEvent) || !view || !fEdit || !fEditingItem) return;
  // The edit control makes the item's edit data on its first activation;
  // the item keeps it unless a handler freed the item meanwhile.
  TkvCustomGridTableItem* item = fEditingItem;
  const TWeakRef<TkvCustomGridTableItem> itemLink(item);
  TkvCustomEditData* data = item->EditData();
  TkvCustomEditData* const kept = data;
  auto keep = [&] {
    if (itemLink)
      item->EditData() = data;
    else if (data != kept)
      delete data;
  };
  try {
    AActivate(fEdit, data);
  } catch (...) {
    keep();
    throw;
  }
  keep();
}

void TkvGridEditingController::ShowEdit(TkvCustomGridTableItem* AItem) {
  ActivateEdit(AItem ? AItem : fController->FocusedItem(), false,
               [](TkvCustomEdit* AEdit, TkvCustomEditData*& AData) { AEdit->Activate(AData); });
}

void TkvGridEditingController::ShowEditByKey(TkvCustomGridTableItem* AItem, WideChar Key) {
  ActivateEdit(AItem, false,
               [Key](TkvCustomEdit* AEdit, TkvCustomEditData*& AData) { AEdit->ActivateByKey(Key, AData); });
}

void TkvGridEditingController::ShowEditByMouse(TkvCustomGridTableItem* AItem, TShiftState Shift, int X, int Y) {
  ActivateEdit(AItem, true, [Shift, X, Y](TkvCustomEdit* AEdit, TkvCustomEditData*& AData) {
    AEdit->ActivateByMouse(Shift, X, Y, AData);
  });
}

void TkvGridEditingController::InitEdit() {
  TkvCustomEditProperties* active = fEdit->ActiveProperties();
  fSavedOnChange = active->OnChange();
  fSavedOnEditValueChanged = active->OnEditValueChanged();
  active->SetOnChange(nullptr);
  active->SetOnEditValueChanged(nullptr);
  fEdit->SetInplaceHostItem(fEditingItem);
  TkvCustomGridRecord* record = fController->GetFocusedRecord();
  fEdit->SetInplaceRecordIndex(record ? record->Index() : -1);
  fEdit->SetParent(fController->Site());
  const TViewLink view(GetGridView());
  PlaceEdit();
  if (!view || !fEdit) return;
  UpdateEditValue();
  if (!view || !fEdit) return;
  AssignEditEvents();
}

void TkvGridEditingController::AssignEditEvents() {
  fEdit->SetOnUnhandledKeyDown(TKeyEvent(this, &TkvGridEditingController::EditAfterKeyDown));
  fEdit->SetOnEditing(TkvEditEditingEvent(this, &TkvGridEditingController::HandleEditEditing));
  fEdit->SetOnPostEditValue(TNotifyEvent(this, &TkvGridEditingController::HandleEditPostValue));
  fEdit->SetOnExit(TNotifyEvent(this, &TkvGridEditingController::HandleEditExit));
  fEdit->SetOnFocusChanged(TNotifyEvent(this, &TkvGridEditingController::HandleEditFocusChanged));
  fEdit->SetOnKeyDown(TKeyEvent(this, &TkvGridEditingController::HandleEditKeyDown));
  fEdit->SetOnKeyPress(TKeyPressEvent(this, &TkvGridEditingController::HandleEditKeyPress));
  fEdit->SetOnKeyUp(TKeyEvent(this, &TkvGridEditingController::HandleEditKeyUp));
  TkvCustomEditProperties* active = fEdit->ActiveProperties();
  active->SetOnChange(TNotifyEvent(this, &TkvGridEditingController::HandleEditChange));
  active->SetOnEditValueChanged(TNotifyEvent(this, &TkvGridEditingController::HandleEditValueChanged));
}

void TkvGridEditingController::UnassignEditEvents() {
  fEdit->SetOnUnhandledKeyDown(nullptr);
  fEdit->SetOnEditing(nullptr);
  fEdit->SetOnPostEditValue(nullptr);
  fEdit->SetOnExit(nullptr);
  fEdit->SetOnFocusChanged(nullptr);
  fEdit->SetOnKeyDown(nullptr);
  fEdit->SetOnKeyPress(nullptr);
  fEdit->SetOnKeyUp(nullptr);
  TkvCustomEditProperties* active = fEdit->ActiveProperties();
  active->SetOnChange(fSavedOnChange);
  active->SetOnEditValueChanged(fSavedOnEditValueChanged);
  fSavedOnChange = nullptr;
  fSavedOnEditValueChanged = nullptr;
}

// ---------------------------------------------------------------------------
// Hiding and removing
// ---------------------------------------------------------------------------

void TkvGridEditingController::HideEdit(bool Accept) {
  fController->ClearEditAutoShowPending();
  CancelEditUpdate();
  StopEditShowingTimer();
  if (fHiding || !fEditingItem) return;
  const TViewLink view(GetGridView());
  TkvCustomGridTableItem* const item = fEditingItem;
  TGuard hiding(view, fHiding);
  if (Accept && fEdit) {
    // A value the edit control refuses keeps it shown; the key or focus
    // change that asked for the hiding ends without a message.
    const bool deactivated = fEdit->Deactivate();
    if (!view) return;
    if (!deactivated) Abort();
    PostEditingData();
    if (!view || !fEdit || !fEditingItem) return;
    if (TkvCustomEditProperties* target = fEditingItem->GetPropertiesForEdit())
      fEdit->ActiveProperties()->UpdateProperties(target);
  }
  SetEditingItem(nullptr);
  TkvCustomGridTableView* gridView = GetGridView();
  if (!view || !gridView) return;
  if (gridView->IsFocusedView()) gridView->SetTabStop(true);
  if (TkvCustomEdit* edit = fEdit) {
    DoneEdit();
    if (edit->Focused() && gridView->IsFocusedView()) {
      edit->SetModifiedAfterEnter(false);
      if (!gridView->IsDestroying()) {
        const bool autoShow = fController->AutoShow();
        fController->SetAutoShow(false);
        try {
          fController->GiveFocus(false);
        } catch (...) {
          if (view) fController->SetAutoShow(autoShow);
          throw;
        }
        if (!view) return;
        fController->SetAutoShow(autoShow);
      }
    } else {
      fController->InvalidateFocusedRecord();
    }
    if (!view) return;
    edit->SetParent(nullptr);
    edit->SetRepositoryItem(nullptr);
    edit->SetActiveEditData(nullptr);
    fEdit = nullptr;
    // The cell shows its own look again, selection included.
    if (gridView->IndexOfItem(item) >= 0)
      if (TkvGridTableDataCellViewInfo* cell = item->GetFocusedCellViewInfo()) cell->UpdateCell(true);
  }
  fErrorOnExit = false;
}

void TkvGridEditingController::ReleaseEdit() {
  StopEditShowingTimer();
  fEditingItem = nullptr;
  if (!fEdit) return;
  UnassignEditEvents();
  fEdit->SetParent(nullptr);
  fEdit = nullptr;
}

void TkvGridEditingController::RemoveEdit(TkvCustomEditProperties* AProperties) {
  const TViewLink view(GetGridView());
  if (fEditingItem && fEdit)
    for (int i = 0; i < fEditList->Count(); ++i)
      if (fEditList->PropertiesOf(i) == AProperties && fEditList->Edits(i) == fEdit) {
        SetEditingItem(nullptr);
        break;
      }
  if (view) fEditList->DisposeEditFor(AProperties);
}

void TkvGridEditingController::PostEditingData() { fController->DataController()->PostEditingData(); }

// ---------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------

void TkvGridEditingController::UpdateEdit() {
  fUpdatePending = false;
  TkvGridTableDataCellViewInfo* cell = EditingCell();
  if (!fEdit || !cell || fEditingItem->IsEditPartlyOutside() || cell->Bounds().IsEmpty()) return;
  TRect bounds;
  cell->GetEditBounds(bounds);
  if (fEditingItem->ClipEditBounds()) {
    TRect area;
    cell->GetEditingAreaBounds(area);
    if (!IntersectRect(bounds, bounds, area)) bounds = TRect();
  }
  fEdit->SetBoundsRect(bounds);
  cell->InitEditStyle();
  fEdit->SetStyle(cell->EditStyle());
  GetGridView()->DoInitEdit(fEditingItem, fEdit);
}

void TkvGridEditingController::CheckEditUpdate() {
  if (fUpdatePending) UpdateEdit();
}

void TkvGridEditingController::PlaceEdit() {
  TkvGridTableDataCellViewInfo* cell = EditingCell();
  if (fEdit && cell && !cell->Bounds().IsEmpty()) {
    // Inside a preparation the edit control must stand on its cell before
    // it shows; otherwise the move waits for the paint.
    if (fInitiating || !fPreparing)
      PostEditUpdate();
    else
      UpdateEdit();
    fPlaced = true;
  }
  CheckEditPosition();
}

void TkvGridEditingController::CheckEditPosition() {
  if (!fEditingItem || (fPlaced && !fEditingItem->IsEditPartlyOutside())) return;
  CancelEditUpdate();
  // Out of sight but alive: it keeps the focus and what was typed.
  if (!fPreparing && fEdit) fEdit->SetLeft(30000);
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

bool TkvGridEditingController::CanUpdateEditValue() {
  TkvCustomGridTableView* view = GetGridView();
  return view && !view->IsPattern() && fEditingItem && fEdit && !fHiding && !fInitiating && !fEdit->IsPosting();
}

void TkvGridEditingController::UpdateEditValue() {
  if (!CanUpdateEditValue()) return;
  Variant value;
  fEditingItem->GetEditValue(value);
  const TWeakRef<TkvCustomEdit> edit(fEdit);
  edit->LockChangeEvents(true);
  try {
    edit->WriteEditValue(value);
  } catch (...) {
    if (edit) edit->LockChangeEvents(false);
    throw;
  }
  if (!edit) return;
  edit->LockChangeEvents(false);
  if (edit) edit->SelectAll();
}

void TkvGridEditingController::UpdateValue() {
  if (!fEditingItem || !fEdit || !fEdit->Modified()) return;
  const TViewLink view(GetGridView());
  const TWeakRef<TkvCustomEdit> edit(fEdit);
  const bool valid = edit->ValidateEdit(true);
  if (!view || !edit || !valid || !fEditingItem) return;
  const Variant value = edit->ReadEditValue();
  fEditingItem->SetEditValue(value);
  if (view && edit) edit->SetModified(false);
}

void TkvGridEditingController::RefreshEditing() {
  if (fEditingItem && !fEditingItem->GetFocusedCellViewInfo())
    HideEdit(false);
  else
    ShowEdit(nullptr);
}

// ---------------------------------------------------------------------------
// Decisions
// ---------------------------------------------------------------------------

bool TkvGridEditingController::CanInitEditing() { return fEditingItem && fEditingItem->IsDataEditable(); }

bool TkvGridEditingController::MayFocusSite() { return !(fEditingItem && fEdit && fEdit->IsFocused() && !fHiding); }

bool TkvGridEditingController::MustHideEditOnRecordChange() {
  TkvCustomGridTableView* view = GetGridView();
  TkvCustomGridTableOptionsBehavior* behavior = BehaviorOf(view);
  if (!behavior || !behavior->AlwaysShowEditor()) return true;
  if (fEditingItem && (fEditingItem->OnGetProperties() || fEditingItem->OnGetPropertiesForEdit() ||
                       fEditingItem->ShowButtons(false) || SupportsSingleClick(fEditingItem->CurrentProperties())))
    return true;
  return static_cast<bool>(view->OnEditing()) || static_cast<bool>(view->OnInitEdit());
}

// ---------------------------------------------------------------------------
// Delayed showing
// ---------------------------------------------------------------------------

void TkvGridEditingController::StartEditShowingTimer(TkvCustomGridTableItem* AItem) {
  StopEditShowingTimer();
  fEditShowingTimerItem = AItem;
  fEditShowingTimer = std::make_unique<TkvTimer>(nullptr);
  fEditShowingTimer->SetInterval(SystemDoubleClickTime());
  fEditShowingTimer->SetOnTimer(TNotifyEvent(this, &TkvGridEditingController::EditShowingTimerHandler));
}

void TkvGridEditingController::StopEditShowingTimer() {
  fEditShowingTimer.reset();
  fEditShowingTimerItem = nullptr;
}

void TkvGridEditingController::EditShowingTimerHandler(TObject*) {
  TkvCustomGridTableItem* item = fEditShowingTimerItem;
  StopEditShowingTimer();
  // The item may have left the view while the timer waited.
  TkvCustomGridTableView* view = GetGridView();
  if (item && view && view->IndexOfItem(item) >= 0) item->SetEditing(true);
}

// ---------------------------------------------------------------------------
// The edit control's events
// ---------------------------------------------------------------------------

void TkvGridEditingController::HandleEditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  const TViewLink view(GetGridView());
  if (Key < VK_SHIFT || Key > VK_MENU) fController->MakeFocusedItemVisible();
  if (!view) {
    Key = 0;
    return;
  }
  EditKeyDown(Key, Shift);
  if (!view) Key = 0;
}

void TkvGridEditingController::EditKeyDown(Word& Key, TShiftState Shift) {
  const TViewLink view(GetGridView());
  GetGridView()->DoEditKeyDown(fEditingItem, fEdit, Key, Shift);
  if (!view || !fEdit) return;
  TkvCustomGridTableOptionsBehavior* behavior = BehaviorOf(GetGridView());
  switch (Key) {
    case VK_RETURN: {
      HideEdit(true);
      if (!view) return;
      if (behavior && behavior->GoToNextCellOnEnter()) {
        fController->SetEnterForwarding(true);
        try {
          fController->KeyDown(Key, Shift);
        } catch (...) {
          if (view) fController->SetEnterForwarding(false);
          throw;
        }
        if (!view) return;
        fController->SetEnterForwarding(false);
        ShowEdit(nullptr);
      } else {
        fController->ShowEditIfNeeded();
      }
      Key = 0;
      break;
    }
    case VK_ESCAPE: {
      // A first Escape drops what was typed; one in a cell not typed into
      // goes on to the controller, which cancels the record's editing.
      const bool modified = fEdit->Modified();
      HideEdit(false);
      if (!view) return;
      fController->ShowEditIfNeeded();
      if (!view) return;
      if (modified)
        Key = 0;
      else
        fController->KeyDown(Key, Shift);
      break;
    }
    case VK_DELETE:
      if (Shift == TShiftState{ssCtrl}) fController->KeyDown(Key, Shift);
      break;
    default:
      break;
  }
}

void TkvGridEditingController::EditAfterKeyDown(TObject*, Word& Key, TShiftState Shift) {
  const TViewLink view(GetGridView());
  if (fController->IsKeyForController(Key, Shift)) fController->KeyDown(Key, Shift);
  if (!view) Key = 0;
}

void TkvGridEditingController::HandleEditKeyPress(TObject*, WideChar& Key) {
  const TViewLink view(GetGridView());
  GetGridView()->DoEditKeyPress(fEditingItem, fEdit, Key);
  if (!view) Key = 0;
}

void TkvGridEditingController::HandleEditKeyUp(TObject*, Word& Key, TShiftState Shift) {
  const TViewLink view(GetGridView());
  GetGridView()->DoEditKeyUp(fEditingItem, fEdit, Key, Shift);
  if (!view) Key = 0;
}

void TkvGridEditingController::HandleEditChange(TObject* Sender) {
  const TViewLink view(GetGridView());
  TkvCustomGridTableItem* item = fEditingItem;
  EditChanged();
  if (!view) return;
  if (const TNotifyEvent handler = fSavedOnChange) handler(Sender);
  if (view) GetGridView()->DoEditChanged(item);
}

void TkvGridEditingController::HandleEditValueChanged(TObject* Sender) {
  const TViewLink view(GetGridView());
  TkvCustomGridTableItem* item = fEditingItem;
  if (const TNotifyEvent handler = fSavedOnEditValueChanged) handler(Sender);
  if (view) GetGridView()->DoEditValueChanged(item);
}

void TkvGridEditingController::HandleEditEditing(TObject*, bool& CanEdit) {
  const TViewLink view(GetGridView());
  TGuard initiating(view, fInitiating);
  CanEdit = CanInitEditing();
  if (!view) CanEdit = false;
}

void TkvGridEditingController::HandleEditPostValue(TObject*) { UpdateValue(); }

void TkvGridEditingController::HandleEditFocusChanged(TObject*) {
  if (TkvGridSite* site = fController->Site()) site->NotifyFocusChanged();
}

void TkvGridEditingController::HandleEditExit(TObject*) {
  if (!CanHideEditOnExit()) return;
  const TViewLink view(GetGridView());
  try {
    HideEdit(!fController->ShouldCancelOnExit());
  } catch (...) {
    if (view) {
      fErrorOnExit = true;
      if (fEdit && fEdit->CanFocus()) fEdit->SetFocus();
    }
    throw;
  }
}

// ---------------------------------------------------------------------------
// The table controller's editing support
// ---------------------------------------------------------------------------

TkvGridEditingControllerClass TkvCustomGridTableController::GetEditingControllerClass() const {
  return TkvGridEditingController::StaticClass();
}

void TkvCustomGridTableController::ShowEditIfNeeded() {
  fEditAutoShowPending = false;
  auto* view = dynamic_cast<TkvCustomGridTableView*>(GridView());
  TkvCustomGridTableOptionsBehavior* behavior = BehaviorOf(view);
  if (!fAutoShow || !behavior || !behavior->AlwaysShowEditor()) return;
  if (Grid() && Grid()->IsUpdateLocked())
    RequestEditAutoShow();
  else
    EditingController()->RefreshEditing();
}

void TkvCustomGridTableController::RequestEditAutoShow() {
  if (fAutoShow) fEditAutoShowPending = true;
}

bool TkvCustomGridTableController::IsKeyForController(Word Key, TShiftState) {
  switch (Key) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT:
      return true;
    case VK_LEFT:
    case VK_RIGHT: {
      TkvCustomGridTableOptionsBehavior* behavior = BehaviorOf(dynamic_cast<TkvCustomGridTableView*>(GridView()));
      return behavior && behavior->AlwaysShowEditor();
    }
    default:
      return false;
  }
}

bool TkvCustomGridTableController::ShouldCancelOnExit() {
  auto* view = dynamic_cast<TkvCustomGridTableView*>(GridView());
  if (!view || !view->OptionsData()->CancelOnExit()) return false;
  // Inserted and not touched since.
  return DataController()->GetEditState() == TkvDataControllerEditStates{desInserting};
}

void TkvCustomGridTableController::InvalidateFocusedRecord() {
  if (TkvCustomGridRecord* record = GetFocusedRecord()) record->Invalidate(nullptr);
}

void TkvCustomGridTableController::BeforePaint() {
  TkvCustomGridController::BeforePaint();
  EditingController()->CheckEditUpdate();
}

void TkvCustomGridTableController::AfterPaint() {
  const TViewLink view(GridView());
  TkvCustomGridController::AfterPaint();
  if (view && fEditAutoShowPending) ShowEditIfNeeded();
}

bool TkvCustomGridTableController::MayFocus() {
  if (!TkvCustomGridController::MayFocus()) return false;
  TkvGridSite* site = Site();
  TkvGridEditingController* editing = EditingController();
  if (!site || !site->IsFocused() || !editing->IsEditing() || !editing->Edit()) return true;
  TkvCustomGridTableOptionsBehavior* behavior = BehaviorOf(dynamic_cast<TkvCustomGridTableView*>(GridView()));
  if (behavior && behavior->AlwaysShowEditor()) return false;
  // An invalid value raises its error here and the focus stays.
  return editing->Edit()->ValidateEdit(true);
}

void TkvCustomGridTableController::FocusGained(bool AFocusMaster) {
  if (!EditingController()->MayFocusSite()) return;
  const TViewLink view(GridView());
  TkvCustomGridController::FocusGained(AFocusMaster);
  if (!view) return;
  InvalidateFocusedRecord();
  RequestEditAutoShow();
}

void TkvCustomGridTableController::BeforeFocusLost() {
  const TViewLink view(GridView());
  TkvCustomGridController::BeforeFocusLost();
  if (!view) return;
  EditingController()->HideEdit(!GridView()->IsDestroying());
  if (!view || GridView()->IsDestroying() || !DataController()->IsEditing()) return;
  TkvCustomGridTableView* table = TableView();
  const bool pressing = table && table->IsMousePressing();
  if (table) table->SetMousePressing(true);
  try {
    DataController()->MasterFocusChanging();
  } catch (...) {
    if (view && table) table->SetMousePressing(pressing);
    throw;
  }
  if (view && table) table->SetMousePressing(pressing);
}

bool TkvCustomGridTableController::HasFocusedInnerControl() {
  if (TkvCustomGridController::HasFocusedInnerControl()) return true;
  TkvGridEditingController* editing = EditingController();
  return editing->Edit() && editing->Edit()->IsFocused();
}

void TkvCustomGridTableController::DoEnter() {
  TkvCustomGridController::DoEnter();
  RequestEditAutoShow();
}

