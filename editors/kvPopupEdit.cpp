// The popup edit: the drop-down edit whose popup hosts a control of the
// application (a panel, a form, a grid). The control is taken from its parent
// into the popup while it is open and given back afterwards with its parent,
// alignment, bounds, visibility and, for a form, its border; a control that
// contains the editor is refused.
#include "editors/kvDropDownEdit.h"
#include "editors/kvEditConsts.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvCustomPopupEditProperties)
IMPLEMENT_CLASS(TkvPopupEditProperties)
IMPLEMENT_CLASS(TkvCustomPopupEdit)
IMPLEMENT_CLASS(TkvPopupEdit)

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomPopupEditProperties::TkvCustomPopupEditProperties(TPersistent* AOwner)
    : TkvCustomDropDownEditProperties(AOwner), fFreeNotificator(std::make_unique<TkvFreeNotificator>(nullptr)) {
  Construct();
}

TkvCustomPopupEditProperties::TkvCustomPopupEditProperties(TPersistent* AOwner,
                                                           TkvCustomEditPropertiesValuesClass AValuesClass)
    : TkvCustomDropDownEditProperties(AOwner, AValuesClass),
      fFreeNotificator(std::make_unique<TkvFreeNotificator>(nullptr)) {
  Construct();
}

void TkvCustomPopupEditProperties::Construct() {
  fFreeNotificator->SetOnSenderFreed(
      TkvSenderFreedEvent::Function([this](TComponent* c) { FreeNotification(c); }, this));
  SetPopupAutoSize(true);
  SetPopupMinHeight(100);
  SetPopupMinWidth(100);
  SetPopupHeight(200);
  SetPopupWidth(250);
  SetPopupSizeable(true);
}

TkvCustomPopupEditProperties::~TkvCustomPopupEditProperties() {
  if (fPopupControl) fFreeNotificator->RemoveSender(fPopupControl);
}

void TkvCustomPopupEditProperties::DefineProperties(TFiler* Filer) {
  TkvCustomDropDownEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "PopupControl",
      [this, Filer](TReader* r) {
        const String name = r->ReadIdent();
        TComponent* found = FindStreamedComponent(Filer, r, name);
        if (!found)
          if (auto* edit = dynamic_cast<TComponent*>(GetOwner()); edit && edit->Owner())
            found = edit->Owner()->FindComponent(name);
        if (auto* control = dynamic_cast<TControl*>(found)) SetPopupControl(control);
      },
      [this](TWriter* w) { w->WriteIdent(fPopupControl->Name()); },
      fPopupControl && !fPopupControl->Name().empty() && PublishesProperty("PopupControl"));
}

void TkvCustomPopupEditProperties::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TkvCustomPopupEditProperties*>(Source);
  if (!source) return TkvCustomDropDownEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TkvCustomDropDownEditProperties::Assign(Source);
    SetPopupControl(source->fPopupControl);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TClass TkvCustomPopupEditProperties::GetContainerClass() const { return TkvPopupEdit::StaticClass(); }

TkvPopupWindowClass TkvCustomPopupEditProperties::GetPopupWindowClass() const {
  return TkvPopupEditPopupWindow::StaticClass();
}

void TkvCustomPopupEditProperties::SetPopupControl(TControl* Value) {
  if (fPopupControl == Value) return;
  if (fPopupControl) fFreeNotificator->RemoveSender(fPopupControl);
  fPopupControl = Value;
  if (fPopupControl) fFreeNotificator->AddSender(fPopupControl);
}

void TkvCustomPopupEditProperties::FreeNotification(TComponent* AComponent) {
  TkvCustomDropDownEditProperties::FreeNotification(AComponent);
  if (AComponent == fPopupControl) fPopupControl = nullptr;
}

TkvPopupEditProperties::TkvPopupEditProperties(TPersistent* AOwner) : TkvCustomPopupEditProperties(AOwner) {
  SetImmediateDropDown(true);
  SetImmediatePopup(true);
}

TkvCustomDropDownEditProperties::TStreamDefaults TkvCustomPopupEditProperties::StreamDefaults() const {
  TStreamDefaults d;
  d.PopupAutoSize = true;
  d.PopupHeight = 200;
  d.PopupMinHeight = 100;
  d.PopupMinWidth = 100;
  d.PopupSizeable = true;
  d.PopupWidth = 250;
  return d;
}

TkvCustomDropDownEditProperties::TStreamDefaults TkvPopupEditProperties::StreamDefaults() const {
  TStreamDefaults d = TkvCustomPopupEditProperties::StreamDefaults();
  d.ImmediateDropDown = true;
  d.ImmediatePopup = true;
  return d;
}

bool TkvPopupEditProperties::PublishesProperty(const String& AName) const {
  static const char* const kPopupProperties[] = {
      "ButtonGlyph",    "ImmediateDropDown", "ImmediatePopup", "PopupAlignment",     "PopupAutoSize",
      "PopupClientEdge", "PopupControl",     "PopupHeight",    "PopupMinHeight",     "PopupMinWidth",
      "PopupSizeable",  "PopupSysPanelStyle", "PopupWidth"};
  for (const char* name : kPopupProperties)
    if (AName == name) return true;
  return IsMaskEditPublishedProperty(AName);
}

void TkvPopupEdit::DefineProperties(TFiler* Filer) {
  TkvCustomPopupEdit::DefineProperties(Filer);
  DefineTextEditFace(Filer, this, Properties());
}

// ---------------------------------------------------------------------------
// TkvCustomPopupEdit
// ---------------------------------------------------------------------------

TkvCustomPopupEdit::TkvCustomPopupEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomDropDownEdit(AOwner, AIsInplace, TkvCustomPopupEditProperties::StaticClass()) {}

TkvCustomPopupEdit::TkvCustomPopupEdit(TComponent* AOwner, bool AIsInplace,
                                       TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomDropDownEdit(AOwner, AIsInplace, APropertiesClass) {}

TkvCustomPopupEdit::~TkvCustomPopupEdit() {
  // Also a control taken in for a show request still queued goes back.
  RestorePopupControl();
}

void TkvCustomPopupEdit::SetCloseReason(TObject*, TkvPopupCloseReason AReason) {
  SetCloseReasonOnly(AReason);
  if (TkvCustomEditPopupWindow* popup = PopupWindow(); popup && popup->HandleAllocated())
    PostMessage(popup->Handle(), KM_CLOSEPOPUP, 0, 0);
}

void TkvCustomPopupEdit::SavePopupControlState() {
  TControl* control = ActivePopupEditProperties()->PopupControl();
  if (!control) return;
  SavedAlign = control->Align();
  if (auto* form = dynamic_cast<TCustomForm*>(control)) {
    SavedBorderStyle = form->BorderStyle();
    form->SetBorderStyle(bsNone);
  }
  SavedBounds = control->BoundsRect();
  SavedParent = control->Parent();
  SavedVisible = control->Visible();
  fHostedControl = TWeakRef<TControl>(control);
}

void TkvCustomPopupEdit::RestorePopupControl() {
  TControl* control = fHostedControl.Get();
  fHostedControl = TWeakRef<TControl>();
  if (!control) return;
  TkvCustomEditPopupWindow* popup = PopupWindow();
  const HWND focus = GetFocus();
  // A hidden popup leaves no window with the focus.
  const bool focusInPopup = popup && popup->HandleAllocated() && popup->FocusCapture() &&
                            (!focus || focus == popup->Handle() || IsChild(popup->Handle(), focus));
  control->SetVisible(false);
  // The leaving control must not keep the focus.
  if (focusInPopup && IsWindowVisible(popup->Handle())) ::SetFocus(popup->Handle());
  auto* form = dynamic_cast<TCustomForm*>(control);
  control->SetParent(SavedParent);
  control->SetAlign(SavedAlign);
  if (form) form->SetBorderStyle(SavedBorderStyle);
  control->SetBoundsRect(SavedBounds);
  control->SetVisible(SavedVisible);
  // A popup hidden already left the focus nowhere: the editor takes it back.
  if (focusInPopup && !IsWindowVisible(popup->Handle()) && CanFocus()) SetFocus();
}

bool TkvCustomPopupEdit::CanOpenPopup() { return ActivePopupEditProperties()->PopupControl() != nullptr; }

void TkvCustomPopupEdit::InitializePopupWindow() {
  if (TControl* control = ActivePopupEditProperties()->PopupControl()) {
    bool circular = control == this || control == PopupWindow();
    for (TWinControl* parent = Parent(); parent && !circular; parent = parent->Parent()) circular = parent == control;
    if (circular) throw EkvEditError(LoadLocalizedResString(kvSEditCircularReference));
  }
  TkvCustomDropDownEdit::InitializePopupWindow();
}

TWinControl* TkvCustomPopupEdit::GetPopupFocusedControl() {
  return dynamic_cast<TWinControl*>(ActivePopupEditProperties()->PopupControl());
}

void TkvCustomPopupEdit::GetPopupContentSize(TSize& ASize) {
  TControl* control = ActivePopupEditProperties()->PopupControl();
  ASize = control ? TSize(control->Width(), control->Height()) : TSize(0, 0);
}

void TkvCustomPopupEdit::PopupContentBoundsChanged(const TRect& R) {
  if (TControl* control = ActivePopupEditProperties()->PopupControl())
    control->SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

void TkvCustomPopupEdit::UpdatePopupWindowSettings() {
  TControl* control = ActivePopupEditProperties()->PopupControl();
  if (control && fHostedControl.Get() != control) {
    // A control hosted already (settings again while open) keeps the state saved at the opening.
    RestorePopupControl();
    SavePopupControlState();
    control->SetParent(PopupWindow());
    control->SetVisible(true);
  }
  TkvCustomDropDownEdit::UpdatePopupWindowSettings();
  if (control) control->SetAlign(alClient);
}

void TkvCustomPopupEdit::PopupClosed(TObject* Sender) {
  RestorePopupControl();
  TkvCustomDropDownEdit::PopupClosed(Sender);
}

TkvPopupEdit::TkvPopupEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomPopupEdit(AOwner, AIsInplace, TkvPopupEditProperties::StaticClass()) {}
