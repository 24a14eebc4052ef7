// The edit control: values, change events, validation, keys, buttons and the
// in-place role; and its data binding.
#include <algorithm>

#include "editors/kvEdit.h"
#include "editors/kvEditConsts.h"
#include "foundation/kvVariants.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvEditDataBinding)
IMPLEMENT_CLASS(TkvDataBinding)
IMPLEMENT_CLASS(TkvCustomEdit)
IMPLEMENT_CLASS(TkvCustomEditData)
IMPLEMENT_CLASS(TkvInplaceEditList)

namespace {
// A raised flag of an editor lowered again on every way out, unless the
// editor died meanwhile (a handler or the messages it handed on freed it).
class TFlagScope {
 public:
  TFlagScope(TkvCustomEdit* AEdit, bool& AFlag, bool AValue = true) : fEdit(AEdit), fFlag(AFlag), fOld(AFlag) {
    fFlag = AValue;
  }
  ~TFlagScope() {
    if (fEdit) fFlag = fOld;
  }

 private:
  TWeakRef<TkvCustomEdit> fEdit;
  bool& fFlag;
  bool fOld;
};

// Change events locked for a block; released with firing unless told not to,
// and not at all when the editor died meanwhile.
class TChangeEventsLock {
 public:
  explicit TChangeEventsLock(TkvCustomEdit* AEdit, bool AInvoke = true) : fEdit(AEdit), fInvoke(AInvoke) {
    AEdit->LockChangeEvents(true);
  }
  ~TChangeEventsLock() {
    if (TkvCustomEdit* edit = fEdit.Get()) edit->LockChangeEvents(false, fInvoke);
  }
  // Released early; a handler that raises then leaves the editor unlocked.
  void Release() {
    TkvCustomEdit* edit = fEdit.Get();
    fEdit.Reset();
    if (edit) edit->LockChangeEvents(false, fInvoke);
  }

 private:
  TWeakRef<TkvCustomEdit> fEdit;
  bool fInvoke;
};

TkvContainerStyleClass StyleClassOf(TkvCustomEditPropertiesClass APropertiesClass) {
  std::unique_ptr<TkvCustomEditProperties> probe(APropertiesClass->Create(nullptr));
  return probe->GetStyleClass();
}
}  // namespace

TClass TkvCustomEditProperties::GetContainerClass() const { return TkvCustomEdit::StaticClass(); }

// ---------------------------------------------------------------------------
// Data binding
// ---------------------------------------------------------------------------

TkvEditDataBinding::TkvEditDataBinding(TkvCustomEdit* AEdit)
    : TkvEditDataBinding(AEdit, TkvCustomEditDefaultValuesProvider::StaticClass()) {}

TkvEditDataBinding::TkvEditDataBinding(TkvCustomEdit* AEdit, TClass AProviderClass) : fEdit(AEdit) {
  std::unique_ptr<TObject> made(AProviderClass->NewInstance());
  if (auto* provider = dynamic_cast<TkvCustomEditDefaultValuesProvider*>(made.get())) {
    made.release();
    fProvider.reset(provider);
  } else {
    throw EkvEditError(String(AProviderClass->ClassName()) + " is no default values provider");
  }
}

TkvEditDataBinding::~TkvEditDataBinding() = default;

TkvEditDataBinding* TkvEditDataBindingMeta::Create(TkvCustomEdit* AEdit) const {
  return fCreate ? fCreate(AEdit) : nullptr;
}

TPersistent* TkvEditDataBinding::GetOwner() const { return fEdit; }

void TkvEditDataBinding::PropertiesChanged() {
  TkvCustomEditProperties* properties = fEdit->ActiveProperties();
  if (!fEdit->RepositoryItem()) {
    properties->Changed();
    return;
  }
  // The item's other users hear nothing: the notification is swallowed.
  properties->BeginUpdate();
  try {
    properties->Changed();
  } catch (...) {
    properties->EndUpdate(false);
    throw;
  }
  properties->EndUpdate(false);
  fEdit->DataPropertiesChanged(properties);
}
void TkvEditDataBinding::GetDisplayValue(Variant& AValue) { AValue = Variant(fEdit->GetInnerEditText()); }
bool TkvEditDataBinding::IsEditing() { return fEdit->Modified(); }
void TkvEditDataBinding::GetStoredValue(Variant& AValue) { AValue = fEdit->ReadEditValue(); }
void TkvEditDataBinding::DataChanged() { fEdit->UpdateFromDataBinding(); }
void TkvEditDataBinding::SetDisplayValue(const Variant& AValue) { fEdit->UpdateInnerEditValue(AValue); }
bool TkvEditDataBinding::IsDesigningOrNotModified() {
  return fEdit->ComponentState().Contains(csDesigning) || !fEdit->Modified();
}
void TkvEditDataBinding::RefreshDisplayValue() { fEdit->SynchronizeDisplayValue(); }

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TkvCustomEdit::TkvCustomEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomEdit(AOwner, AIsInplace, TkvCustomEditProperties::StaticClass()) {}

TkvCustomEdit::TkvCustomEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass,
                             TkvEditDataBindingClass ADataBindingClass, TComponentClass AInnerEditClass)
    : TkvContainer(AOwner, StyleClassOf(APropertiesClass)),
      fIsInplace(AIsInplace),
      fAutoSize(!AIsInplace),
      fInnerEditClass(AInnerEditClass) {
  fProperties.reset(APropertiesClass->Create(this));
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse, csSetCaption, csReplicatable});
  SetTabStop(true);
  {
    std::unique_ptr<TkvCustomEditViewData> probe(
        fProperties->CreateViewData(dynamic_cast<TkvCustomEditStyle*>(GetStyle()), fIsInplace, false));
    fContentParams = probe->GetContentMargins();
  }
  fInnerEdit = CreateInnerEdit();
  if (fInnerEdit) {
    InitializeInnerEdit();
    SetInnerControl(fInnerEdit->GetInnerControl());
    fInnerEdit->GetInnerControl()->SetControlStyle(fInnerEdit->GetInnerControl()->ControlStyle() +
                                                   TControlStyle{csReplicatable});
  }
  fDataBinding.reset(ADataBindingClass->Create(this));
  if (fIsInplace) {
    TkvKeys keys{kArrows, kTab};
    if (!GetInnerEditClass()) keys.Include(kChars);
    SetKeys(keys);
  }
  fEditValue = Variant::Null();
  fProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TkvCustomEdit::PropertiesChanged));
  fDoubleClickTimer = std::make_unique<TkvTimer>(nullptr);
  fDoubleClickTimer->SetEnabled(false);
  fDoubleClickTimer->SetInterval(GetDoubleClickTime());
  fDoubleClickTimer->SetOnTimer(TNotifyEvent::Function(
      [this](TObject*) { fDoubleClickTimer->SetEnabled(false); }, this));
  if (!fIsInplace) fProperties->SetDefaultValuesProvider(fDataBinding->Provider());
  // An in-place editor's styles were made while the container base could not
  // yet tell that it is one: they ask again for the default controller, which
  // an in-place editor never follows.
  if (fIsInplace) GetStyle()->SetStyleController(nullptr);
  // The properties' view info, for an editor used before it has a parent.
  UseViewInfoClass(fProperties->GetViewInfoClass());
  if (auto* viewInfo = EditViewInfo()) viewInfo->Edit = this;
}

void TkvCustomEdit::AfterConstruction() {
  if (Constructed()) return;
  TkvContainer::AfterConstruction();
  if (auto* viewInfo = EditViewInfo()) viewInfo->Edit = this;
}

TkvCustomEdit::~TkvCustomEdit() {
  RestoreInnerEditWndProc();
  fDoubleClickTimer.reset();
  if (fRepositoryItem) fRepositoryItem->RemoveListener(this);
  fProperties->SetOnPropertiesChanged(nullptr);
  if (!fIsInplace) fProperties->SetDefaultValuesProvider(nullptr);
  if (auto* viewInfo = EditViewInfo()) viewInfo->Edit = nullptr;
  // The inner control goes with the editor's children; the editor forgets it now.
  if (fInnerEdit) fInnerEdit->SetOnChange(TNotifyEvent());
  fInnerEdit = nullptr;
  fDataBinding.reset();
  fProperties.reset();
}

// ---------------------------------------------------------------------------
// The inner edit
// ---------------------------------------------------------------------------

bool TkvCustomEdit::IsPendingInnerEdit() const {
  return ComponentState().Contains(csDestroying) || (GetInnerEditClass() && !fInnerEdit);
}

IkvCustomInnerEdit* TkvCustomEdit::CreateInnerEdit() {
  const TComponentClass innerClass = GetInnerEditClass();
  if (!innerClass) return nullptr;
  TComponent* made = innerClass->Create(this);
  if (auto* inner = dynamic_cast<IkvCustomInnerEdit*>(made)) return inner;
  if (auto* provider = dynamic_cast<IkvInnerEditHelper*>(made))
    if (IkvCustomInnerEdit* inner = provider->GetHelper()) return inner;
  delete made;
  throw EkvEditError(String(innerClass->ClassName()) + " is no inner edit");
}

void TkvCustomEdit::InitializeInnerEdit() {
  fInnerEdit->SetParentControl(this);
  fInnerEdit->SetOnChange(TNotifyEvent::Function([this](TObject*) { ContentChanged(); }, &fInnerEdit));
  fInnerEdit->GetInnerControl()->SetParentShowHint(false);
}

void TkvCustomEdit::ContentChanged() {
  if (Focused())
    SetModified(true);
  else
    fDataBinding->UpdateDisplayValue();
  FireChange();
}

void TkvCustomEdit::AdjustInnerEditPosition() { TkvContainer::AdjustInnerControlBounds(); }

void TkvCustomEdit::AdjustInnerControlBounds() {
  if (CanAutoSize()) {
    Integer width = Width(), height = Height();
    CalculateAutoSize(width, height);
    if (width != Width() || height != Height()) SetBounds(Left(), Top(), width, height);
  }
  AdjustInnerEditPosition();
}

// ---------------------------------------------------------------------------
// Size, painting and the life around a parent
// ---------------------------------------------------------------------------

void TkvCustomEdit::SetAutoSize(bool Value) {
  if (fAutoSize != Value) ChangeAutoSize(Value);
}

void TkvCustomEdit::ChangeAutoSize(bool Value) {
  fAutoSize = Value;
  if (CanAutoSize()) SetBounds(Left(), Top(), Width(), Height());
}

Variant TkvCustomEdit::GetEditingValue() {
  return Focused() && !fIsEditValidated && fModified ? InternalGetEditingValue() : ReadEditValue();
}

void TkvCustomEdit::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue) {
  ActiveProperties()->EditValueToDisplayValue(AEditValue, ADisplayValue, Focused());
}

bool TkvCustomEdit::IsNativeStyle() {
  std::unique_ptr<TkvCustomEditViewData> viewData(CreateViewData());
  return viewData->IsNative;
}

void TkvCustomEdit::GetBorderExtent(TRect& R) {
  const TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (!viewInfo) {
    TkvContainer::GetBorderExtent(R);
    return;
  }
  const TRect& b = viewInfo->Bounds;
  const TRect& t = viewInfo->TextEditingRect;
  R = TRect(t.Left - b.Left, t.Top - b.Top, b.Right - t.Right, b.Bottom - t.Bottom);
}

void TkvCustomEdit::RequestAlign() {
  const TWeakRef<TkvCustomEdit> alive(this);
  TkvContainer::RequestAlign();
  if (alive) RefreshIfPossible();
}

Integer TkvCustomEdit::GetHeight() {
  EnsureHandleForSize();
  return Height();
}

void TkvCustomEdit::EnsureHandleForSize() {
  if (fInHandleNeeded || HandleAllocated() || !CanAutoSize() || !Parent()) return;
  fInHandleNeeded = true;
  try {
    HandleNeeded();
  } catch (...) {
    fInHandleNeeded = false;
    throw;
  }
  fInHandleNeeded = false;
}

void TkvCustomEdit::CreateHandle() {
  TkvContainer::CreateHandle();
  if (fInnerEdit && Focused()) FocusInnerControl();
}

TkvEditSizeRequest TkvCustomEdit::GetSizeConstraints() {
  TkvEditSizeRequest request;
  request.MaxLineCount = 1;
  request.Width = Width();
  request.Height = -1;
  return request;
}

void TkvCustomEdit::CalculateAutoSize(Integer& AWidth, Integer& AHeight) {
  if (!CanAutoSize()) return;
  const TkvEditSizeRequest request = GetSizeConstraints();
  std::unique_ptr<TkvCustomEditViewData> viewData(CreateViewData());
  TSize size;
  viewData->GetEditSizeWithParts(ScreenCanvas(), ReadEditValue(), size, nullptr, request);
  const TAlign align = Align();
  if (CanAutoWidth() && align != alTop && align != alBottom && align != alClient && align != alCustom)
    AWidth = size.cx;
  if (align != alLeft && align != alRight && align != alClient && align != alCustom) AHeight = size.cy;
}

bool TkvCustomEdit::CanResize(Integer& NewWidth, Integer& NewHeight) {
  CalculateAutoSize(NewWidth, NewHeight);
  return TkvContainer::CanResize(NewWidth, NewHeight);
}

void TkvCustomEdit::ApplySizeConstraints(TSize& ASize) {
  Integer width = ASize.cx, height = ASize.cy;
  Constraints()->Constrain(width, height);
  ASize = TSize(width, height);
}

void TkvCustomEdit::SetTransparent(bool Value) {
  if (fTransparent == Value) return;
  fTransparent = Value;
  RefreshIfPossible();
}

void TkvCustomEdit::Paint() {
  if (IsPaintCopy())
    PaintByViewInfo();
  else
    TkvContainer::Paint();
}

void TkvCustomEdit::PaintByViewInfo() {
  std::unique_ptr<TkvCustomEditViewInfo> viewInfo(ActiveProperties()->CreateViewInfo());
  viewInfo->Edit = this;
  std::unique_ptr<TkvCustomEditViewData> viewData(CreateViewData());
  Variant value;
  fDataBinding->GetStoredValue(value);
  TkvCanvas* canvas = KvCanvas();
  viewData->EditValueToDrawValue(canvas, value, viewInfo.get());
  viewData->Calculate(canvas, ClientRect(), TPoint(-1, -1), mbcNone, TShiftState(), viewInfo.get(), false);
  viewInfo->Draw(canvas);
  canvas->ExcludeClipRect(ClientRect());
}

void TkvCustomEdit::DefineProperties(TFiler* Filer) {
  TkvContainer::DefineProperties(Filer);
  Filer->DefineProperty(
      "Height", [this](TReader* r) { SetHeight(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(Height()); }, !CanAutoSize());
  Filer->DefineProperty(
      "Width", [this](TReader* r) { SetWidth(r->ReadInteger()); }, [this](TWriter* w) { w->WriteInteger(Width()); },
      !(CanAutoSize() && CanAutoWidth()));
}

void TkvCustomEdit::SetParent(TWinControl* AParent) {
  if (AParent && fNeedsParentInit) {
    fNeedsParentInit = false;
    fDataBinding->Reset();
    PropertiesChanged(fProperties.get());
    fDataBinding->RefreshDisplayValue();
  }
  TkvContainer::SetParent(AParent);
}

void TkvCustomEdit::SetName(const String& NewName) {
  TkvContainer::SetName(NewName);
  fDataBinding->Reset();
}

void TkvCustomEdit::ReadState(TReader* Reader) {
  fProperties->SetOnPropertiesChanged(TNotifyEvent());
  TkvContainer::ReadState(Reader);
}

void TkvCustomEdit::Loaded() {
  TChangeEventsLock lock(this);
  LockClick(true);
  struct TUnlock {
    TkvCustomEdit* Edit;
    ~TUnlock() { Edit->LockClick(false); }
  } unlock{this};
  TkvContainer::Loaded();
  fDataBinding->Reset();
  RefreshIfPossible();
  if (!fRepositoryItem) fProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TkvCustomEdit::PropertiesChanged));
  PropertiesChanged(ActiveProperties());
  if (TkvContainerViewInfo* viewInfo = ViewInfo()) viewInfo->Shadow = false;
  ContainerStyleChanged(GetStyle());
}

void TkvCustomEdit::FocusInnerControl() {
  if (!fInnerEdit) {
    TkvContainer::FocusInnerControl();
    return;
  }
  TWinControl* inner = fInnerEdit->GetInnerControl();
  if (inner->CanFocus()) inner->SetFocus();
}

void TkvCustomEdit::SubclassInnerEdit() {
  if (!fInnerEdit || fInnerEditSubclassed) return;
  TWinControl* inner = fInnerEdit->GetInnerControl();
  if (!inner->HandleAllocated()) return;
  fSubclassedWindow = inner->Handle();
  fSavedInnerEditWndProc = SetWindowProc(fSubclassedWindow, [this](HWND, UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
    TMessage message;
    message.Msg = AMsg;
    message.WParam = AWParam;
    message.LParam = ALParam;
    InnerEditWndProc(message);
    return message.Result;
  });
  fInnerEditSubclassed = true;
}

void TkvCustomEdit::RestoreInnerEditWndProc() {
  if (!fInnerEditSubclassed) return;
  fInnerEditSubclassed = false;
  if (IsWindow(fSubclassedWindow)) SetWindowProc(fSubclassedWindow, std::move(fSavedInnerEditWndProc));
  fSavedInnerEditWndProc = nullptr;
  fSubclassedWindow = nullptr;
}

void TkvCustomEdit::InnerEditWndProc(TMessage& Message) {
  Message.Result =
      CallWindowProc(fSavedInnerEditWndProc, fSubclassedWindow, Message.Msg, Message.WParam, Message.LParam);
}

bool TkvCustomEdit::IsChildWindow(HWND AWindow) {
  if (!AWindow || !HandleAllocated()) return false;
  return AWindow == Handle() || IsChild(Handle(), AWindow);
}

bool TkvCustomEdit::HasFocusInForm() {
  if (Focused()) return true;
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  TWinControl* active = form->ActiveControl();
  return active && (active == this || (fInnerEdit && active == fInnerEdit->GetInnerControl()));
}

bool TkvCustomEdit::CanUseMouseWheel(TShiftState AShift) {
  return !fIsInplace || ActiveProperties()->UseMouseWheel() || AShift.Contains(ssCtrl);
}

bool TkvCustomEdit::ExecuteAction(TBasicAction* Action) {
  return TkvContainer::ExecuteAction(Action) || fDataBinding->ExecuteAction(Action);
}

bool TkvCustomEdit::UpdateAction(TBasicAction* Action) {
  return TkvContainer::UpdateAction(Action) || fDataBinding->UpdateAction(Action);
}

TkvCustomEditViewInfo* TkvCustomEdit::EditViewInfo() const {
  return dynamic_cast<TkvCustomEditViewInfo*>(ViewInfo());
}

// ---------------------------------------------------------------------------
// Properties in force and the repository item
// ---------------------------------------------------------------------------

TkvCustomEditProperties* TkvCustomEdit::ActiveProperties() const {
  if (fRepositoryItem) {
    // Shared properties take their defaults from the editor that asked last.
    TkvCustomEditProperties* properties = fRepositoryItem->Properties();
    if (fDataBinding && properties->DefaultValuesProvider() != fDataBinding->Provider())
      properties->SetDefaultValuesProvider(fDataBinding->Provider());
    return properties;
  }
  return fProperties.get();
}

TkvCustomEditProperties* TkvCustomEdit::RepositoryItemProperties() {
  return fRepositoryItem ? fRepositoryItem->Properties() : nullptr;
}

bool TkvCustomEdit::IsRepositoryItemAcceptable(TkvEditRepositoryItem* AItem) {
  return !AItem || AItem->Properties()->InheritsFrom(GetPropertiesClass());
}

void TkvCustomEdit::SetRepositoryItem(TkvEditRepositoryItem* Value) {
  if (Value == fRepositoryItem) return;
  if (!IsRepositoryItemAcceptable(Value))
    throw EkvEditError(LoadLocalizedResString(kvSEditRepositoryItemNotAcceptable));
  const bool quiet = ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying);
  RepositoryItemAssigning();
  if (fRepositoryItem) {
    fRepositoryItem->RemoveListener(this);
    fRepositoryItem->RemoveFreeNotification(this);
  }
  fRepositoryItem = Value;
  if (fRepositoryItem) {
    fRepositoryItem->AddListener(this);
    fRepositoryItem->FreeNotification(this);
    fProperties->SetDefaultValuesProvider(nullptr);
    if (!quiet) PropertiesChanged(fRepositoryItem->Properties());
    fProperties->SetOnPropertiesChanged(nullptr);
  } else {
    if (!quiet) fProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TkvCustomEdit::PropertiesChanged));
    if (!fIsInplace) fProperties->SetDefaultValuesProvider(fDataBinding->Provider());
    if (!quiet) PropertiesChanged(fProperties.get());
  }
  RepositoryItemAssigned();
}

void TkvCustomEdit::ItemRemoved(TkvEditRepositoryItem* Sender) {
  if (Sender != fRepositoryItem) return;
  fRepositoryItem = nullptr;
  if (!fIsInplace) fProperties->SetDefaultValuesProvider(fDataBinding->Provider());
  fProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TkvCustomEdit::PropertiesChanged));
  // The view info still shows the item's buttons, whose glyphs go with it.
  if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
    PropertiesChanged(fProperties.get());
}

void TkvCustomEdit::PropertiesChanged(TkvEditRepositoryItem* Sender) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  PropertiesChanged(Sender->Properties());
}

void TkvCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TkvContainer::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fRepositoryItem) SetRepositoryItem(nullptr);
}

void TkvCustomEdit::PropertiesChanged(TObject* Sender) {
  (void)Sender;
  fIsEditValidated = false;
  const bool readOnly = IsEffectiveReadOnly();
  if (fInnerEdit) fInnerEdit->SetReadOnly(readOnly);
  if (fModified && readOnly) SetModified(false);
  if (ActiveProperties()->Transparent()) fTransparent = true;
  RefreshIfPossible();
}

bool TkvCustomEdit::IsEffectiveReadOnly() { return ActiveProperties()->ReadOnly() || !fDataBinding->HasData(); }

bool TkvCustomEdit::IsEditingPermitted() {
  TkvCustomEditProperties* properties = ActiveProperties();
  if (fIsInplace) return properties->IsEditingPermittedByData();
  const bool assigned = properties->AssignedValues()->ReadOnly();
  if (assigned) return !properties->ReadOnly();
  IkvEditDefaultValuesProvider* provider = properties->DefaultValuesProvider();
  return !provider || (provider->IsEditModeAllowed() && provider->IsEditable());
}

// ---------------------------------------------------------------------------
// Values and modified flags
// ---------------------------------------------------------------------------

void TkvCustomEdit::WriteEditValue(const Variant& Value) {
  if (fValueChangeLockCount > 0) return;
  LockClick(true);
  struct TUnlock {
    TkvCustomEdit* Edit;
    ~TUnlock() { Edit->LockClick(false); }
  } unlock{this};
  if (!fUserAction || DoEditing()) InternalSetEditValue(Value, true);
}

void TkvCustomEdit::SetEditValueIfAllowed(const Variant& Value) {
  if (fValueChangeLockCount > 0) return;
  if (!fUserAction || DoEditing()) InternalSetEditValue(Value, true);
}

void TkvCustomEdit::InternalSetEditValue(const Variant& Value, bool AValidate) {
  (void)AValidate;
  if (fUserAction && !DoEditing()) return;
  const bool changed = ActiveProperties()->CanCompareEditValue() &&
                       (VarType(fEditValue) != VarType(Value) || !VariantsEqual(fEditValue, Value));
  fEditValue = Value;
  SynchronizeDisplayValue();
  if (fUserAction)
    SetModified(true);
  else
    SetModifiedAfterEnter(false);
  if (changed) {
    // The handler may free the editor.
    const TWeakRef<TkvCustomEdit> alive(this);
    FireEditValueChanged();
    if (alive && !ActiveProperties()->HasDisplayText()) FireChange();
  }
}

void TkvCustomEdit::SetInternalDisplayValue(const Variant& Value) {
  PushModifiedState();
  // A value-changed handler may free the editor.
  struct TPop {
    TWeakRef<TkvCustomEdit> Edit;
    ~TPop() {
      if (Edit) Edit->PopModifiedState();
    }
  } pop{this};
  InternalSetDisplayValue(Value);
}

void TkvCustomEdit::SetModified(bool Value) {
  fModified = Value;
  if (Value) {
    fIsEditValidated = false;
    fModifiedAfterEnter = true;
  }
}

void TkvCustomEdit::SetModifiedAfterEnter(bool Value) {
  fModifiedAfterEnter = Value;
  if (!Value) fModified = false;
}

void TkvCustomEdit::PushModifiedState() { fModifiedStateStack.emplace_back(fModifiedAfterEnter, fModified); }

void TkvCustomEdit::PopModifiedState() {
  if (fModifiedStateStack.empty()) return;
  std::tie(fModifiedAfterEnter, fModified) = fModifiedStateStack.back();
  fModifiedStateStack.pop_back();
}

void TkvCustomEdit::ModifiedByUser() {
  SetModified(true);
  if (fClickLockCount == 0) Click();
}

void TkvCustomEdit::LockValueChanges(bool ALock) {
  fValueChangeLockCount = std::max(0, fValueChangeLockCount + (ALock ? 1 : -1));
}

void TkvCustomEdit::LockClick(bool ALock) { fClickLockCount = std::max(0, fClickLockCount + (ALock ? 1 : -1)); }

void TkvCustomEdit::Click() {
  if (IsDestroying() || fClickLockCount > 0) return;
  if (ComponentState().Contains(csLoading) && !CanClickWhileLoading()) return;
  TkvContainer::Click();
}

// ---------------------------------------------------------------------------
// Change events
// ---------------------------------------------------------------------------

void TkvCustomEdit::LockChangeEvents(bool ALock, bool AInvokeChanged) {
  TkvEditChangeEventsCatcher& c = fChangeEventsCatcher;
  if (ALock) {
    if (c.LockCount == 0) c.PendingChange = c.PendingEditValueChanged = false;
    ++c.LockCount;
    return;
  }
  if (c.LockCount <= 0) return;
  --c.LockCount;
  if (c.LockCount > 0 || !AInvokeChanged) return;
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  const TWeakRef<TkvCustomEdit> alive(this);
  if (c.PendingChange && HasOnChange()) {
    c.PendingChange = false;
    DoChange();
  }
  if (alive && c.PendingEditValueChanged && HasOnEditValueChanged()) {
    c.PendingEditValueChanged = false;
    DoEditValueChanged();
  }
}

bool TkvCustomEdit::HasOnChange() const {
  return static_cast<bool>(fProperties->OnChange()) || static_cast<bool>(ActiveProperties()->OnChange());
}

bool TkvCustomEdit::HasOnValidate() const {
  return static_cast<bool>(fProperties->OnValidate()) || static_cast<bool>(ActiveProperties()->OnValidate());
}

bool TkvCustomEdit::HasOnEditValueChanged() const {
  return static_cast<bool>(fProperties->OnEditValueChanged()) ||
         static_cast<bool>(ActiveProperties()->OnEditValueChanged());
}

void TkvCustomEdit::FireChange() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  const TWeakRef<TkvCustomEdit> alive(this);
  if (HasOnChange()) RunChangeEvent(fChangeEventsCatcher.PendingChange, &TkvCustomEdit::DoChange);
  // The handler may have freed the editor.
  if (alive && !ActiveProperties()->HasDisplayText() && !ActiveProperties()->CanCompareEditValue())
    FireEditValueChanged();
}

void TkvCustomEdit::FireEditValueChanged() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (HasOnEditValueChanged())
    RunChangeEvent(fChangeEventsCatcher.PendingEditValueChanged, &TkvCustomEdit::DoEditValueChanged);
}

// Under a change lock the event waits (Pending); an in-place editor reports it as
// modified while its handler runs and takes its former state back after.
void TkvCustomEdit::RunChangeEvent(bool& Pending, void (TkvCustomEdit::*Event)()) {
  if (fChangeEventsCatcher.LockCount > 0) {
    Pending = true;
  } else if (fIsInplace) {
    PushModifiedState();
    fModifiedAfterEnter = fModified = true;
    struct TPop {
      TWeakRef<TkvCustomEdit> Edit;
      ~TPop() {
        if (Edit) Edit->PopModifiedState();
      }
    } pop{this};
    (this->*Event)();
  } else {
    (this->*Event)();
  }
}

void TkvCustomEdit::DoChange() {
  const TWeakRef<TkvCustomEdit> alive(this);
  if (fProperties->OnChange()) fProperties->OnChange()(this);
  if (alive && fRepositoryItem && fRepositoryItem->Properties()->OnChange())
    fRepositoryItem->Properties()->OnChange()(this);
}

void TkvCustomEdit::DoEditValueChanged() {
  const TWeakRef<TkvCustomEdit> alive(this);
  if (fProperties->OnEditValueChanged()) fProperties->OnEditValueChanged()(this);
  if (alive && fRepositoryItem && fRepositoryItem->Properties()->OnEditValueChanged())
    fRepositoryItem->Properties()->OnEditValueChanged()(this);
}

// ---------------------------------------------------------------------------
// Validation, editing and posting
// ---------------------------------------------------------------------------

bool TkvCustomEdit::IsEditingFocused() {
  return !ActiveProperties()->IsEditFormatFocusDependent() || Focused();
}

bool TkvCustomEdit::DoEditing() {
  if (!CanModify()) return false;
  if (fDataBinding->IsEditing()) return true;
  TFlagScope inDoEditing(this, fInDoEditing);
  bool canEdit = IsEditingPermitted();
  if (canEdit && fOnEditing) {
    if (fIsInplace) LockValueChanges(true);
    struct TUnlock {
      TkvCustomEdit* Edit;
      bool Locked;
      ~TUnlock() {
        if (Locked) Edit->LockValueChanges(false);
      }
    } unlock{this, fIsInplace};
    fOnEditing(this, canEdit);
  }
  if (canEdit && !fIsInplace) {
    LockValueChanges(true);
    struct TUnlock {
      TkvCustomEdit* Edit;
      ~TUnlock() { Edit->LockValueChanges(false); }
    } unlock{this};
    canEdit = fDataBinding->CanModify();
  }
  return canEdit;
}

void TkvCustomEdit::DoPopupClosed(Integer AReason) {
  const TWeakRef<TkvCustomEdit> alive(this);
  if (const auto& handler = Properties()->OnPopupClosed()) handler(this, AReason);
  if (!alive) return;
  if (TkvCustomEditProperties* item = RepositoryItemProperties())
    if (const auto& handler = item->OnPopupClosed()) handler(this, AReason);
}

bool TkvCustomEdit::ValidateEdit(bool ARaise) {
  if (!fModified || fIsEditValidated) return true;
  Variant displayValue(GetInnerEditText());
  bool error = false;
  String errorText;
  TkvCustomEditProperties* properties = ActiveProperties();
  const TWeakRef<TkvCustomEdit> alive(this);
  // A validation handler may free the editor or its host.
  if (properties->CanValidate()) properties->ValidateDisplayValue(displayValue, errorText, error, this);
  if (!alive) return false;
  if (error) {
    // The inner text takes the corrected value, also while the error propagates.
    auto restore = [&] {
      if (!alive) return;
      if (GetInnerEditText() != VarToStr(displayValue)) {
        UpdateInnerEditValue(displayValue);
        if (Visible()) {
          SelectAll();
          if (!IsSelectionEmpty()) UpdateDrawValue();
        }
      }
    };
    if (ARaise) {
      try {
        DoValidationError(errorText);
        // Messages handed on here may free the editor or its host.
        if (Application) Application->ProcessMessages();
      } catch (...) {
        restore();
        throw;
      }
    }
    restore();
    return false;
  }
  if (fUserAction && !DoEditing()) return true;
  SetInternalDisplayValue(displayValue);
  if (!alive) return false;
  if (!fIsInplace && !Focused()) SetModified(false);
  fIsEditValidated = true;
  return true;
}

void TkvCustomEdit::DoValidationError(const String& AErrorText) {
  if (!CanFocus()) {
    fIsEditValidated = true;
  } else if (Visible()) {
    if (!Focused()) {
      TFlagScope focusing(this, fFocusingForValidation);
      SetFocus();
    }
    SelectAll();
  }
  if (ActiveProperties()->BeepOnError()) MessageBeep(0);
  if (!AErrorText.empty()) throw EkvEditValidationError(AErrorText);
}

bool TkvCustomEdit::CanPostEditValue() {
  return !ComponentState().Contains(csDesigning) && fDataBinding->IsInnerEditModified();
}

void TkvCustomEdit::PostEditValue(bool AValidate) {
  if (AValidate) {
    TFlagScope noUserAction(this, fUserAction, false);
    if (!ValidateEdit(true)) return;
  }
  try {
    SetEditingFlag();
    struct TClear {
      TkvCustomEdit* Edit;
      ~TClear() { Edit->ClearEditingFlag(); }
    } clear{this};
    if (fIsInplace) {
      if (fOnPostEditValue) fOnPostEditValue(this);
      SetModifiedAfterEnter(false);
    } else {
      fDataBinding->SetStoredValue(ReadEditValue());
    }
  } catch (...) {
    if (!fIsInplace) DoValidationError(String());
    throw;
  }
}

void TkvCustomEdit::UpdateFromDataBinding() {
  TkvCustomEditProperties* properties = ActiveProperties();
  if (!fModified || !properties->CanReloadWhileEditing()) return;
  TChangeEventsLock lock(this);
  fModified = false;
  IkvEditDefaultValuesProvider* provider = properties->DefaultValuesProvider();
  if (provider && provider->IsDataSourceBound()) {
    Variant stored;
    fDataBinding->GetStoredValue(stored);
    SetEditValueIfAllowed(stored);
  } else {
    SetEditValueIfAllowed(fEnterValue);
  }
  SetModifiedAfterEnter(true);
  SelectAll();
  if (properties->ImmediatePost() && CanPostEditValue()) PostEditValue(false);
}

// ---------------------------------------------------------------------------
// Keys and buttons
// ---------------------------------------------------------------------------

bool TkvCustomEdit::IsClickKey(Word AKey, TShiftState AShift) {
  TkvCustomEditProperties* properties = ActiveProperties();
  bool hasDefault = false;
  for (int i = 0; i < properties->Buttons()->Count(); ++i)
    if (properties->Buttons()->GetItem(i)->Default()) hasDefault = true;
  return hasDefault && ShortCut(AKey, AShift) == properties->ClickKey();
}

bool TkvCustomEdit::IsClearOrClickKey(Word AKey, TShiftState AShift) {
  const TShortCut clearKey = ActiveProperties()->ClearKey();
  return (clearKey != 0 && ShortCut(AKey, AShift) == clearKey) || IsClickKey(AKey, AShift);
}

void TkvCustomEdit::CalculateViewInfoByCursor() {
  TPoint p;
  GetCursorPos(p);
  UpdateViewInfo(ScreenToClient(p), mbcNone, KeyboardStateToShiftState(), false);
}

void TkvCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  fEscapeHandled = false;
  const TWeakRef<TkvCustomEdit> alive(this);
  if (!IsClickKey(Key, Shift)) TkvContainer::KeyDown(Key, Shift);
  if (alive && Key != 0) DoEditKeyDown(Key, Shift);
}

void TkvCustomEdit::KeyPress(WideChar& Key) {
  if (Key == 27 && fEscapeHandled) {
    fEscapeHandled = false;
    Key = 0;
    return;
  }
  const TWeakRef<TkvCustomEdit> alive(this);
  TkvContainer::KeyPress(Key);
  if (alive && Key != 0) DoEditKeyPress(Key);
}

void TkvCustomEdit::KeyUp(Word& Key, TShiftState Shift) {
  const TWeakRef<TkvCustomEdit> alive(this);
  TkvContainer::KeyUp(Key, Shift);
  if (alive) DoEditKeyUp(Key, Shift);
}

bool TkvCustomEdit::IsValidChar(WideChar AKey) {
  IkvEditDefaultValuesProvider* provider = ActiveProperties()->DefaultValuesProvider();
  return !provider || provider->IsValidChar(AKey) || provider->AllowsAnyChar();
}

bool TkvCustomEdit::CheckKeyPress(WideChar& Key) {
  if (Key >= 32 && !IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
  } else if (!fDataBinding->IsEditing() && IsTextChangingKey(Key) && !DoEditing()) {
    Key = 0;
  }
  return Key != 0;
}

bool TkvCustomEdit::CanKeyDownModifyEdit(Word AKey, TShiftState AShift) {
  return fDataBinding->IsEditing() || !IsEditValueKey(AKey, AShift) || DoEditing();
}

void TkvCustomEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == 0) return;
  TkvCustomEditProperties* properties = ActiveProperties();
  const TShortCut shortCut = ShortCut(Key, Shift);
  if (properties->ClearKey() != 0 && shortCut == properties->ClearKey()) {
    {
      TChangeEventsLock lock(this);
      TFlagScope userAction(this, fUserAction);
      SetEditValueIfAllowed(GetEmptyValue());
      fIsEditValidated = true;
    }
    Key = 0;
    return;
  }
  if (IsClickKey(Key, Shift)) {
    // The characters typed before the click key reach the editor first; one
    // of their handlers may free it.
    Key = 0;
    const TWeakRef<TkvCustomEdit> alive(this);
    MSG msg;
    while (alive && HandleAllocated() && PeekMessage(msg, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE))
      DispatchMessage(msg);
    if (alive) ClickDefaultButton();
    return;
  }
  if (!CanKeyDownModifyEdit(Key, Shift)) {
    if (fOnUnhandledKeyDown) fOnUnhandledKeyDown(this, Key, Shift);
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_TAB:
      if (Focused() && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && !properties->AcceptsTab()) {
        BeforeTabExit(Shift);
        if (fOnUnhandledKeyDown) fOnUnhandledKeyDown(this, Key, Shift);
        if (Key != 0) {
          Key = 0;
          if (TCustomForm* form = GetParentForm(this)) form->SelectNext(form->ActiveControl(), !Shift.Contains(ssShift), true);
          // No other control took it: the inner edit takes the window focus.
          if (HandleAllocated() && GetFocus() == Handle() && InnerEdit())
            if (TWinControl* inner = InnerEdit()->GetInnerControl(); inner->CanFocus()) ::SetFocus(inner->Handle());
        }
      }
      return;
    case VK_RETURN:
      if (properties->ValidateOnEnter()) {
        Key = 0;
        TChangeEventsLock lock(this);
        if (ValidateEdit(true) && CanPostEditValue()) PostEditValue(false);
      }
      return;
    case VK_ESCAPE: {
      IkvEditDefaultValuesProvider* provider = properties->DefaultValuesProvider();
      if (fModified && ((provider && provider->IsDataSourceBound()) || properties->CanReloadWhileEditing())) {
        {
          TChangeEventsLock lock(this);
          fDataBinding->DataChanged();
          SetModifiedAfterEnter(true);
        }
        fEscapeHandled = true;
        Key = 0;
      }
      return;
    }
    default:
      break;
  }
  if (!HandlesNavigationKeys() && Key >= VK_PRIOR && Key <= VK_DOWN) {
    if (fOnUnhandledKeyDown) fOnUnhandledKeyDown(this, Key, Shift);
    Key = 0;
  }
}

void TkvCustomEdit::DoButtonClick(Integer AButtonViewInfoIndex) {
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (!viewInfo || AButtonViewInfoIndex < 0 ||
      AButtonViewInfoIndex >= static_cast<Integer>(viewInfo->ButtonsInfo.size()))
    return;
  const Integer index = viewInfo->ButtonsInfo[static_cast<size_t>(AButtonViewInfoIndex)]->ButtonIndex;
  const TWeakRef<TkvCustomEdit> alive(this);
  if (fProperties->OnButtonClick()) fProperties->OnButtonClick()(this, index);
  if (alive && fRepositoryItem && fRepositoryItem->Properties()->OnButtonClick())
    fRepositoryItem->Properties()->OnButtonClick()(this, index);
}

void TkvCustomEdit::ClickDefaultButton() {
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (!viewInfo) return;
  for (size_t i = 0; i < viewInfo->ButtonsInfo.size(); ++i)
    if (viewInfo->ButtonsInfo[i]->IsDefault) {
      DoButtonClick(static_cast<Integer>(i));
      return;
    }
}

void TkvCustomEdit::ButtonStatesChanged(Integer AOldPressed, Integer AOldHot) {
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (!viewInfo) return;
  const Integer pressed = viewInfo->PressedButtonIndex, hot = viewInfo->HotButtonIndex;
  if (pressed == AOldPressed && hot == AOldHot) return;
  const TWeakRef<TkvCustomEdit> alive(this);
  if (AOldPressed >= 0 && pressed != AOldPressed) {
    DoButtonUp(AOldPressed);
    if (alive && hot == AOldPressed) DoButtonClick(AOldPressed);
  }
  if (alive && pressed >= 0 && AOldPressed < 0) DoButtonDown(pressed);
}

Integer TkvCustomEdit::ButtonViewInfoAt(const TPoint& P) const {
  if (TkvCustomEditViewInfo* viewInfo = EditViewInfo())
    for (size_t i = 0; i < viewInfo->ButtonsInfo.size(); ++i)
      if (PtInRect(viewInfo->ButtonsInfo[i]->Bounds, P)) return static_cast<Integer>(i);
  return -1;
}

void TkvCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TWeakRef<TkvCustomEdit> alive(this);
  if (Button == mbLeft && fDoubleClickTimer->Enabled()) {
    fDoubleClickTimer->SetEnabled(false);
    if (ButtonViewInfoAt(TPoint{X, Y}) < 0) DblClick();
  }
  if (!alive) return;
  TkvContainer::MouseDown(Button, Shift, X, Y);
  if (alive && Button == mbLeft && HasMouseCapture()) {
    const Integer index = ButtonViewInfoAt(TPoint{X, Y});
    TkvCustomEditViewInfo* viewInfo = EditViewInfo();
    fMouseDownButtonIndex = index >= 0 && viewInfo && index == viewInfo->PressedButtonIndex ? index : -1;
  }
}

void TkvCustomEdit::DblClick() {
  TPoint p;
  GetMouseCursorPos(p);
  p = ScreenToClient(p);
  if (ButtonViewInfoAt(p) < 0) {
    TkvContainer::DblClick();
    return;
  }
  const TWeakRef<TkvCustomEdit> alive(this);
  MouseDown(mbLeft, KeyboardStateToShiftState() + TShiftState{ssLeft}, p.X, p.Y);
  if (alive) Click();
}

bool TkvCustomEdit::DialogChar(Word ACharCode) {
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (!viewInfo) return false;
  TkvEditButtons* buttons = ActiveProperties()->Buttons();
  for (size_t i = 0; i < viewInfo->ButtonsInfo.size(); ++i) {
    const TkvEditButtonViewInfo* info = viewInfo->ButtonsInfo[i].get();
    if (info->ButtonIndex < 0 || info->ButtonIndex >= buttons->Count()) continue;
    TkvEditButton* button = buttons->GetItem(info->ButtonIndex);
    if (button->Enabled() && info->State != TkvEditButtonViewInfo::ebsDisabled &&
        IsAccel(ACharCode, button->Caption())) {
      DoButtonClick(static_cast<Integer>(i));
      return true;
    }
  }
  return false;
}

void TkvCustomEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (DialogChar(static_cast<Word>(Message.WParam))) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_CUT: {
      TFlagScope userAction(this, fUserAction);
      if (IsEffectiveReadOnly())
        CopyToClipboard();
      else
        CutToClipboard();
      return;
    }
    case WM_COPY: CopyToClipboard(); return;
    case CM_SHOWINGCHANGED: {
      const TWeakRef<TkvCustomEdit> alive(this);
      TkvContainer::WndProc(Message);
      // Shown, the automatic size is computed again.
      if (alive && Showing()) SetBounds(Left(), Top(), Width(), Height());
      return;
    }
    case WM_NCCALCSIZE:
      if (fIgnoreNcCalcSize) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_PASTE:
      if (!IsEffectiveReadOnly()) {
        TFlagScope userAction(this, fUserAction);
        PasteFromClipboard();
      }
      return;
    default: break;
  }
  TkvContainer::WndProc(Message);
}

void TkvCustomEdit::DefaultHandler(TMessage& Message) {
  // The host's context menu stays away from its in-place editor.
  if (fIsInplace && Message.Msg == WM_CONTEXTMENU) return;
  TkvContainer::DefaultHandler(Message);
}

void TkvCustomEdit::GetTabOrderList(std::vector<TWinControl*>& List) {
  TkvContainer::GetTabOrderList(List);
  if (fIsInplace && Visible() && Parent()) List.erase(std::remove(List.begin(), List.end(), Parent()), List.end());
}

// ---------------------------------------------------------------------------
// View data, view info and focus
// ---------------------------------------------------------------------------

TkvCustomEditStyle* TkvCustomEdit::ActiveEditStyle() {
  return dynamic_cast<TkvCustomEditStyle*>(ActiveStyle());
}

TRect TkvCustomEdit::EditContentRect() {
  TRect r;
  GetContentRect(r);
  return r;
}

bool TkvCustomEdit::HasMouseCapture() { return HandleAllocated() && GetCapture() == Handle(); }

TkvCustomEditViewData* TkvCustomEdit::CreateViewData() {
  TkvCustomEditViewData* viewData = ActiveProperties()->CreateViewData(ActiveEditStyle(), fIsInplace, false);
  if (fIsInplace) {
    viewData->ContentParams = fContentParams;
    viewData->InplaceClientExtent = fInplaceClientExtent;
  }
  viewData->Edit = GetInnerEditClass() && !fInnerEdit ? nullptr : this;
  viewData->WindowHandle = HandleAllocated() ? Handle() : nullptr;
  FillViewDataParams(viewData);
  return viewData;
}

void TkvCustomEdit::FillViewDataParams(TkvCustomEditViewData* AViewData) {
  AViewData->Enabled = Enabled();
  AViewData->Focused = Focused();
  AViewData->HScrollBar = IsHScrollBarVisible() ? HScrollBar() : nullptr;
  AViewData->VScrollBar = IsVScrollBarVisible() ? VScrollBar() : nullptr;
  AViewData->InnerEdit = fInnerEdit;
  AViewData->IsDesigning = IsDesigning();
}

void TkvCustomEdit::UpdateViewInfo(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                                   bool AKeepPressed) {
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (!viewInfo) return;
  std::unique_ptr<TkvCustomEditViewData> viewData(CreateViewData());
  viewInfo->Edit = this;
  viewData->Calculate(KvCanvas(), ClientRect(), P, AButton, AShift, viewInfo, AKeepPressed);
}

bool TkvCustomEdit::RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                                     bool AIsMouseEvent) {
  if (!HandleAllocated() || IsDestroying()) return false;
  if (!HasMouseCapture()) fMouseDownButtonIndex = -1;
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (!viewInfo) return false;
  // A mouse event repaints only what it changed against the layout before it.
  std::unique_ptr<TkvCustomEditViewInfo> before;
  if (AIsMouseEvent) {
    before.reset(ActiveProperties()->CreateViewInfo());
    before->Assign(viewInfo);
  }
  const Integer oldPressed = viewInfo->PressedButtonIndex, oldHot = viewInfo->HotButtonIndex;
  UpdateViewInfo(P, AButton, AShift, AIsMouseEvent);
  if (before) {
    if (!viewInfo->Repaint(this, before.get()) && oldPressed == viewInfo->PressedButtonIndex &&
        oldHot == viewInfo->HotButtonIndex)
      return true;
  } else {
    Invalidate();
  }
  AdjustInnerControlBounds();
  {
    TFlagScope ignoring(this, fIgnoreNcCalcSize);
    SetShadowRegion();
  }
  if (before) ButtonStatesChanged(oldPressed, oldHot);
  return true;
}

void TkvCustomEdit::DoEnter() {
  if (IsDestroying() || fFocusingForValidation) return;
  DoEditEnter();
  RefreshIfPossible();
}

void TkvCustomEdit::DoEditEnter() {
  PushModifiedState();
  TkvContainer::DoEnter();
  if (RefreshesDisplayOnFocus()) fDataBinding->RefreshDisplayValue();
  if (ActiveProperties()->CanReloadWhileEditing()) fEnterValue = ReadEditValue();
  if (RefreshesDisplayOnFocus()) SynchronizeDisplayValue();
  PopModifiedState();
  fModified = false;
}

void TkvCustomEdit::DoExit() {
  // A modal form that closes hands its focused control an exit first; for
  // the editor that is no leaving: a cancelled close must not be held by an
  // invalid value nor take it, and any other close validates silently once
  // the form is hidden (DoFocusChanged).
  if (IsModalFormClosing()) return;
  TFlagScope noUserAction(this, fUserAction, false);
  DoExitProcessing(true);
}

bool TkvCustomEdit::IsModalFormClosing() {
  TCustomForm* form = GetParentForm(this);
  return form && form->Modal() && form->ModalResult() != mrNone;
}

void TkvCustomEdit::DoExitProcessing(bool AExit) {
  if (IsDestroying() || fFocusingForValidation) return;
  PushModifiedState();
  TChangeEventsLock lock(this);
  const TWeakRef<TkvCustomEdit> alive(this);
  bool valid;
  try {
    valid = ValidateEdit(true);
  } catch (...) {
    lock.Release();
    if (alive) PopModifiedState();
    throw;
  }
  // The messages handed on while validating may have freed the editor.
  if (!alive) return;
  if (valid) {
    if (!fIsInplace && CanPostEditValue()) PostEditValue(false);
    lock.Release();
    if (RefreshesDisplayOnFocus()) fDataBinding->RefreshDisplayValue();
    UpdateDrawValue();
    RefreshIfPossible();
    PopModifiedState();
    if (AExit) {
      try {
        TkvContainer::DoExit();
      } catch (...) {
        SetModified(false);
        PushModifiedState();
        PopModifiedState();
        throw;
      }
    }
    SetModified(false);
    PushModifiedState();
  } else {
    lock.Release();
  }
  PopModifiedState();
}

void TkvCustomEdit::FocusChanged() {
  if (IsDestroying() || fFocusingForValidation) return;
  const bool state = Focused() && Application && Application->Active();
  if (state == fFocusedState) return;
  fFocusedState = state;
  TkvContainer::FocusChanged();
  DoFocusChanged();
}

bool TkvCustomEdit::DoFocusChanged() {
  UpdateDrawValue();
  return IsFormClosingOrSoleControl() ? ValidateEdit(false) : true;
}

bool TkvCustomEdit::IsFormClosingOrSoleControl() {
  TCustomForm* form = GetParentForm(this);
  if (IsModalFormClosing() && !form->Visible() && form->ModalResult() != mrCancel) return true;
  if (Focused() || !HandleAllocated() || !form || Parent() != form || form->ControlCount() != 1) return false;
  HWND focus = GetFocus();
  return focus && GetTopLevel(Handle()) == GetTopLevel(focus);
}

// ---------------------------------------------------------------------------
// In-place role
// ---------------------------------------------------------------------------

void TkvCustomEdit::Activate(TkvCustomEditData*& AEditData) {
  bool fresh = false;
  if (!AEditData) {
    AEditData = CreateEditData();
    fresh = AEditData != nullptr;
  }
  fActiveEditData = AEditData;
  if (AEditData && (fresh || AEditData->Cleared())) {
    InitializeEditData(AEditData);
    AEditData->SetCleared(false);
  }
  SetVisible(true);
  if (HandleAllocated() && CanFocus()) {
    SetFocus();
    if (ActiveProperties()->AutoSelect()) SelectAll();
  }
  SynchronizeDisplayValue();
  SetModifiedAfterEnter(false);
}

void TkvCustomEdit::ActivateByKey(WideChar AKey, TkvCustomEditData*& AEditData) {
  const TWeakRef<TkvCustomEdit> alive(this);
  SubclassInnerEdit();
  try {
    Activate(AEditData);
    if (alive && IsActivationKey(AKey)) SendMessage(Handle(), WM_CHAR, AKey, 0);
  } catch (...) {
    if (alive) RestoreInnerEditWndProc();
    throw;
  }
  if (alive) RestoreInnerEditWndProc();
}

void TkvCustomEdit::ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TkvCustomEditData*& AEditData) {
  const TWeakRef<TkvCustomEdit> alive(this);
  Activate(AEditData);
  if (!alive) return;
  TPoint p{X, Y};
  if (Parent()) p = ScreenToClient(Parent()->ClientToScreen(p));
  const LPARAM pos = MAKELPARAM(p.X, p.Y);
  if (AShift.Contains(ssLeft)) {
    SendMessage(Handle(), WM_LBUTTONDOWN, ShiftStateToMouseKeys(AShift), pos);
    if (alive && HasMouseCapture() && !(GetKeyState(VK_LBUTTON) & 0x8000)) ReleaseCapture();
  } else {
    SendMessage(Handle(), WM_LBUTTONUP, 0, pos);
  }
  if (alive) fDoubleClickTimer->SetEnabled(true);
}

bool TkvCustomEdit::Deactivate() {
  fDoubleClickTimer->SetEnabled(false);
  fUserAction = false;
  const TWeakRef<TkvCustomEdit> alive(this);
  const bool result = ValidateEdit(true);
  if (!alive) return false;
  if (result) {
    SynchronizeDisplayValue();
    fIsEditValidated = true;
  }
  return result;
}

TkvCustomEdit* TkvCustomEditMeta::CreateEdit(TComponent* AOwner, bool AIsInplace) const {
  return fCreateEdit ? fCreateEdit(AOwner, AIsInplace) : nullptr;
}

// ---------------------------------------------------------------------------
// Edit data and the in-place editor list
// ---------------------------------------------------------------------------

TkvCustomEditData::TkvCustomEditData(TkvCustomEdit* AEdit) : fEdit(AEdit) { Clear(); }

void TkvCustomEditData::Clear() {
  fCleared = true;
  TkvCustomEdit* edit = fEdit.Get();
  if (edit && edit->ActiveEditData() == this) {
    edit->InitializeEditData(this);
    fCleared = false;
  }
}

TkvInplaceEditList::TkvInplaceEditList() { RegisterEditPropertiesUser(this); }

TkvInplaceEditList::~TkvInplaceEditList() {
  UnregisterEditPropertiesUser(this);
  while (!fItems.empty()) RemoveEntry(0);
}

Integer TkvInplaceEditList::FreeEntryOfClass(TClass AEditClass) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!fItems[i].Properties && fItems[i].Edit->ClassType() == AEditClass) return static_cast<Integer>(i);
  return -1;
}

TkvCustomEdit* TkvInplaceEditList::NewEdit(TClass AEditClass, TkvCustomEditProperties* AProperties) {
  auto editClass = dynamic_cast<TkvCustomEditClass>(AEditClass);
  TkvCustomEdit* edit = editClass ? editClass->CreateEdit(nullptr, true) : nullptr;
  if (!edit) throw EkvEditError("No in-place editor for " + String(AEditClass ? AEditClass->ClassName() : "nil"));
  edit->SetVisible(false);
  fItems.push_back({edit, AProperties});
  return edit;
}

TkvCustomEdit* TkvInplaceEditList::FindEdit(TkvCustomEditProperties* AProperties) {
  for (const TEntry& entry : fItems)
    if (entry.Properties == AProperties) return entry.Edit;
  const Integer index = FreeEntryOfClass(AProperties->GetContainerClass());
  if (index < 0) return nullptr;
  fItems[static_cast<size_t>(index)].Properties = AProperties;
  return fItems[static_cast<size_t>(index)].Edit;
}

TkvCustomEdit* TkvInplaceEditList::GetEdit(TkvCustomEditProperties* AProperties) {
  TkvCustomEdit* edit = FindEdit(AProperties);
  if (!edit) edit = NewEdit(AProperties->GetContainerClass(), AProperties);
  edit->LockChangeEvents(true);
  struct TUnlock {
    TkvCustomEdit* Edit;
    ~TUnlock() { Edit->LockChangeEvents(false, false); }
  } unlock{edit};
  edit->Properties()->Assign(AProperties);
  return edit;
}

TkvCustomEdit* TkvInplaceEditList::FindEditByClass(TkvCustomEditPropertiesClass APropertiesClass) {
  std::unique_ptr<TkvCustomEditProperties> probe(APropertiesClass->Create(nullptr));
  const Integer index = FreeEntryOfClass(probe->GetContainerClass());
  return index < 0 ? nullptr : fItems[static_cast<size_t>(index)].Edit;
}

TkvCustomEdit* TkvInplaceEditList::GetEditByClass(TkvCustomEditPropertiesClass APropertiesClass) {
  std::unique_ptr<TkvCustomEditProperties> probe(APropertiesClass->Create(nullptr));
  return GetEditByClass(dynamic_cast<TkvCustomEditClass>(probe->GetContainerClass()));
}

TkvCustomEdit* TkvInplaceEditList::GetEditByClass(TkvCustomEditClass AEditClass) {
  const Integer index = FreeEntryOfClass(AEditClass);
  return index < 0 ? NewEdit(AEditClass, nullptr) : fItems[static_cast<size_t>(index)].Edit;
}

void TkvInplaceEditList::DisposeEditFor(TkvCustomEditProperties* AProperties) {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].Properties == AProperties && AProperties) {
      RemoveEntry(static_cast<Integer>(i));
      return;
    }
}

void TkvInplaceEditList::DisconnectProperties(TkvCustomEditProperties* AProperties) {
  for (TEntry& entry : fItems)
    if (entry.Properties == AProperties) entry.Properties = nullptr;
}

void TkvInplaceEditList::RemoveEntry(Integer AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  TkvCustomEdit* edit = fItems[static_cast<size_t>(AIndex)].Edit;
  fItems.erase(fItems.begin() + AIndex);
  edit->SetParent(nullptr);
  delete edit;
}
