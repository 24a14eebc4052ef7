// The inner EDIT window of the text editors and the helper that hands its
// operations to the editor.
#include <algorithm>
#include "editors/kvTextEdit.h"

IMPLEMENT_CLASS(TkvCustomInnerTextEditHelper)
IMPLEMENT_CLASS(TkvCustomInnerTextEdit)

// ---------------------------------------------------------------------------
// Helper
// ---------------------------------------------------------------------------

TkvCustomInnerTextEditHelper::TkvCustomInnerTextEditHelper(TkvCustomInnerTextEdit* AEdit)
    : TkvInterfacedPersistent(nullptr), fEdit(AEdit) {}

TWinControl* TkvCustomInnerTextEditHelper::GetInnerControl() { return fEdit; }
TkvContainer* TkvCustomInnerTextEditHelper::GetContainer() { return fEdit->GetContainer(); }

LRESULT TkvCustomInnerTextEditHelper::CallDefaultWindowProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
  // The EDIT's own handling, past the editor's routing and any subclassing.
  TMessage message{AMsg, AWParam, ALParam, 0};
  fEdit->TCustomEdit::WndProc(message);
  return message.Result;
}

Variant TkvCustomInnerTextEditHelper::GetValue() { return Variant(fEdit->Text()); }
TNotifyEvent TkvCustomInnerTextEditHelper::GetOnChange() { return fEdit->OnChange(); }
bool TkvCustomInnerTextEditHelper::GetReadOnly() { return fEdit->ReadOnly(); }

void TkvCustomInnerTextEditHelper::LockBounds(bool ALock) {
  if (ALock)
    ++fEdit->BoundsLockCount;
  else if (fEdit->BoundsLockCount > 0)
    --fEdit->BoundsLockCount;
}

void TkvCustomInnerTextEditHelper::FocusKeepingSelection() {
  const bool autoSelect = fEdit->AutoSelect();
  fEdit->SetAutoSelect(false);
  try {
    fEdit->SetFocus();
  } catch (...) {
    fEdit->SetAutoSelect(autoSelect);
    throw;
  }
  fEdit->SetAutoSelect(autoSelect);
}

void TkvCustomInnerTextEditHelper::SetValue(const Variant& AValue) {
  const String text = VarToStr(AValue);
  const bool differs = text != fEdit->Text();
  fEdit->SetText(text);
  if (differs && fEdit->ComponentState().Contains(csDesigning)) fEdit->Change();
}

void TkvCustomInnerTextEditHelper::SetParentControl(TWinControl* AParent) { fEdit->SetParent(AParent); }
void TkvCustomInnerTextEditHelper::SetOnChange(TNotifyEvent AValue) { fEdit->SetOnChange(std::move(AValue)); }
void TkvCustomInnerTextEditHelper::SetReadOnly(bool AValue) { fEdit->SetReadOnly(AValue); }
void TkvCustomInnerTextEditHelper::ClearSelection() { fEdit->Perform(WM_CLEAR); }
void TkvCustomInnerTextEditHelper::CopyToClipboard() { fEdit->Perform(WM_COPY); }
TAlignment TkvCustomInnerTextEditHelper::GetAlignment() { return fEdit->fAlignment; }
bool TkvCustomInnerTextEditHelper::GetAutoSelect() { return fEdit->AutoSelect(); }
TEditCharCase TkvCustomInnerTextEditHelper::GetCharCase() { return fEdit->CharCase(); }
TkvEditEchoMode TkvCustomInnerTextEditHelper::GetEchoMode() { return fEdit->fEchoMode; }
bool TkvCustomInnerTextEditHelper::GetHideSelection() { return fEdit->HideSelection(); }

WideChar TkvCustomInnerTextEditHelper::GetPendingTrailByte() {
  return fEdit->PendingCharCount == 2 ? fEdit->PendingTrailByte : WideChar(0);
}

TImeMode TkvCustomInnerTextEditHelper::GetImeMode() { return fEdit->ImeMode(); }
TImeName TkvCustomInnerTextEditHelper::GetImeName() { return fEdit->ImeName(); }
bool TkvCustomInnerTextEditHelper::GetKeyConsumed() { return fEdit->KeyConsumed; }
Integer TkvCustomInnerTextEditHelper::GetMaxLength() { return fEdit->MaxLength(); }
bool TkvCustomInnerTextEditHelper::GetOEMConvert() { return fEdit->OEMConvert(); }
TNotifyEvent TkvCustomInnerTextEditHelper::GetOnSelChange() { return fEdit->OnSelChange; }
WideChar TkvCustomInnerTextEditHelper::GetPasswordChar() { return fEdit->PasswordCharValue; }

Integer TkvCustomInnerTextEditHelper::GetSelLength() {
  return fEdit->PendingCharCount > 0 ? PendingSelLength : fEdit->SelLength();
}

Integer TkvCustomInnerTextEditHelper::GetSelStart() {
  return fEdit->PendingCharCount > 0 ? PendingSelStart : fEdit->SelStart();
}

String TkvCustomInnerTextEditHelper::GetSelText() { return fEdit->SelText(); }

void TkvCustomInnerTextEditHelper::SelectAll() {
  if (fEdit->HandleAllocated()) fEdit->SelectAll();
}

void TkvCustomInnerTextEditHelper::SetAlignment(TAlignment Value) {
  auto* edit = fEdit->Container();
  auto* properties = edit ? dynamic_cast<TkvCustomEditProperties*>(edit->ActiveProperties()) : nullptr;
  if (properties && properties->UseLeftAlignmentOnEditing()) Value = taLeftJustify;
  fEdit->SetStoredAlignment(Value);
}

void TkvCustomInnerTextEditHelper::SetAutoSelect(bool Value) { fEdit->SetAutoSelect(Value); }
void TkvCustomInnerTextEditHelper::SetCharCase(TEditCharCase Value) { fEdit->SetCharCase(Value); }
void TkvCustomInnerTextEditHelper::SetEchoMode(TkvEditEchoMode Value) { fEdit->SetStoredEchoMode(Value); }
void TkvCustomInnerTextEditHelper::SetHideSelection(bool Value) { fEdit->SetHideSelection(Value); }
void TkvCustomInnerTextEditHelper::SetKeyConsumed(bool Value) { fEdit->KeyConsumed = Value; }
void TkvCustomInnerTextEditHelper::SetImeMode(TImeMode Value) { fEdit->SetImeMode(Value); }
void TkvCustomInnerTextEditHelper::SetImeName(const TImeName& Value) { fEdit->SetImeName(Value); }
void TkvCustomInnerTextEditHelper::SetMaxLength(Integer Value) { fEdit->SetMaxLength(Value); }
void TkvCustomInnerTextEditHelper::SetOEMConvert(bool Value) { fEdit->SetOEMConvert(Value); }
void TkvCustomInnerTextEditHelper::SetOnSelChange(TNotifyEvent Value) { fEdit->OnSelChange = std::move(Value); }

void TkvCustomInnerTextEditHelper::SetPasswordChar(WideChar Value) {
  if (fEdit->PasswordCharValue == Value) return;
  fEdit->PasswordCharValue = Value;
  if (fEdit->fEchoMode == eemPassword) fEdit->UpdateEchoMode();
}

void TkvCustomInnerTextEditHelper::SetSelLength(Integer Value) {
  if (!fEdit->HandleAllocated()) return;
  if (fEdit->PendingCharCount > 0) {
    PendingSelLength = Value;
  } else {
    // As EM_SETSEL, so that OnSelChange hears the program's selection too.
    const int start = fEdit->SelStart();
    fEdit->Perform(EM_SETSEL, static_cast<WPARAM>(start), start + std::max<Integer>(Value, 0));
  }
}

void TkvCustomInnerTextEditHelper::SetSelStart(Integer Value) {
  if (!fEdit->HandleAllocated()) return;
  if (fEdit->PendingCharCount > 0)
    PendingSelStart = Value;
  else
    fEdit->Perform(EM_SETSEL, static_cast<WPARAM>(Value), Value);
}

void TkvCustomInnerTextEditHelper::SetSelText(const String& Value) { fEdit->SetSelText(Value); }

// ---------------------------------------------------------------------------
// Inner edit
// ---------------------------------------------------------------------------

TkvCustomInnerTextEdit::TkvCustomInnerTextEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  fHelper = std::make_unique<TkvCustomInnerTextEditHelper>(this);
  SetBorderStyle(bsNone);
  SetControlStyle(ControlStyle() + TControlStyle{csDoubleClicks});
  SetParentColor(true);
  SetParentFont(false);
  KeyConsumed = false;
  UpdateEchoMode();
  fCreating = false;
}

TkvCustomInnerTextEdit::~TkvCustomInnerTextEdit() { fHelper.reset(); }

TkvCustomEdit* TkvCustomInnerTextEdit::Container() const { return dynamic_cast<TkvCustomEdit*>(Owner()); }
TkvContainer* TkvCustomInnerTextEdit::GetContainer() { return dynamic_cast<TkvContainer*>(Owner()); }
IkvCustomInnerEdit* TkvCustomInnerTextEdit::GetHelper() { return fHelper.get(); }

void TkvCustomInnerTextEdit::SavePrevState(TkvCustomInnerTextEditPrevState& AState, bool ASaveText) {
  AState.TextSaved = ASaveText;
  if (ASaveText) AState.Text = Text();
  AState.SelLength = SelLength();
  AState.SelStart = SelStart();
}

bool TkvCustomInnerTextEdit::HasChangedSince(const TkvCustomInnerTextEditPrevState& AState) {
  if (!HandleAllocated()) return true;
  if (SelStart() != AState.SelStart || SelLength() != AState.SelLength) return true;
  return AState.TextSaved && AnsiCompareText(Text(), AState.Text) != 0;
}

void TkvCustomInnerTextEdit::SetStoredAlignment(TAlignment Value) {
  if (fAlignment == Value) return;
  fAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TkvCustomInnerTextEdit::SetStoredEchoMode(TkvEditEchoMode Value) {
  if (fEchoMode == Value) return;
  fEchoMode = Value;
  UpdateEchoMode();
}

void TkvCustomInnerTextEdit::UpdateEchoMode() {
  if (fEchoMode == eemPassword)
    SetPasswordChar(PasswordCharValue ? char32_t(PasswordCharValue) : U'*');
  else
    SetPasswordChar(0);
}

void TkvCustomInnerTextEdit::CreateHandle() {
  if (TkvContainer* container = GetContainer()) container->ResetInnerControlBounds();
  TCustomEdit::CreateHandle();
}

void TkvCustomInnerTextEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  static constexpr DWORD kAlignStyles[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  Params.Style |= kAlignStyles[fAlignment];
  Params.Style &= ~(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  Params.Style |= ES_AUTOHSCROLL;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TkvCustomInnerTextEdit::CreateWindowHandle(const TCreateParams& Params) {
  // Made without caption; the text goes to the EDIT's own handling, past the editor's.
  TCreateParams params = Params;
  params.Caption = String();
  TCustomEdit::CreateWindowHandle(params);
}

void TkvCustomInnerTextEdit::CreateHandleDone() {
  TCustomEdit::CreateHandleDone();
  SetMargins();
}

void TkvCustomInnerTextEdit::SetMargins() {
  TMessage message{EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0x10000, 0};
  TCustomEdit::WndProc(message);
}

void TkvCustomInnerTextEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (fCreating || BoundsLockCount > 0) return;
  // The owner's alignment does not react to its own resizing of the inner edit.
  TkvContainer* container = GetContainer();
  if (!container) return TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  ++container->fAlignLockCount;
  try {
    TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  } catch (...) {
    --container->fAlignLockCount;
    throw;
  }
  --container->fAlignLockCount;
}

void TkvCustomInnerTextEdit::DefaultHandler(TMessage& Message) {
  if (TkvContainer* container = GetContainer())
    if (container->InnerControlDefaultHandler(Message)) return;
  TCustomEdit::DefaultHandler(Message);
}

void TkvCustomInnerTextEdit::RunClipboardMessage(TMessage& Message) {
  TkvCustomEdit* edit = Container();
  if (!edit) {
    TCustomEdit::WndProc(Message);
    return;
  }
  if (Message.Msg != WM_CUT && ReadOnly()) return;
  const bool saved = edit->fUserAction;
  edit->fUserAction = true;
  try {
    switch (Message.Msg) {
      case WM_CUT:
        if (ReadOnly())
          edit->CopyToClipboard();
        else
          edit->CutToClipboard();
        break;
      case WM_PASTE: edit->PasteFromClipboard(); break;
      default:
        if (auto* textEdit = dynamic_cast<TkvCustomTextEdit*>(edit))
          textEdit->ClearSelection();
        else
          TCustomEdit::WndProc(Message);
        break;
    }
  } catch (...) {
    edit->fUserAction = saved;
    throw;
  }
  edit->fUserAction = saved;
}

void TkvCustomInnerTextEdit::RunCharMessage(TMessage& Message) {
  TkvCustomInnerTextEditPrevState state;
  SavePrevState(state, true);
  KeyConsumed = false;
  const Integer pending = PendingCharCount;
  const TWeakRef<TkvCustomInnerTextEdit> alive(this);
  TCustomEdit::WndProc(Message);
  // The editor's handlers may have freed it and this edit with it.
  if (!alive) return;
  auto* edit = dynamic_cast<TkvCustomTextEdit*>(Container());
  if (pending > 0 && --PendingCharCount == 0 && edit && edit->LookupCompleted()) {
    SetSelStart(fHelper->PendingSelStart);
    SetSelLength(fHelper->PendingSelLength);
  }
  if (!edit) return;
  edit->SetLookupTextUpdating(false);
  if (!KeyConsumed && HasChangedSince(state)) edit->SetLookupCompletedFlag(false);
}

void TkvCustomInnerTextEdit::RunKeyDownMessage(TMessage& Message) {
  TkvCustomEdit* edit = Container();
  if (edit && edit->HasPopupWindow()) {
    auto* properties = dynamic_cast<TkvCustomTextEditProperties*>(edit->ActiveProperties());
    auto* textEdit = dynamic_cast<TkvCustomTextEdit*>(edit);
    TControl* list = textEdit && textEdit->LookupData() ? textEdit->LookupData()->GetActiveControl() : nullptr;
    if (properties && properties->IsPopupKey(static_cast<Word>(Message.WParam), KeyDataToShiftState(Message.LParam)) &&
        list && list->IsWindowed()) {
      auto* window = static_cast<TWinControl*>(list);
      Message.Result = SendMessage(window->Handle(), WM_KEYDOWN, Message.WParam, Message.LParam);
      return;
    }
  }
  TkvCustomInnerTextEditPrevState state;
  SavePrevState(state, true);
  KeyConsumed = false;
  const TWeakRef<TkvCustomInnerTextEdit> alive(this);
  TCustomEdit::WndProc(Message);
  if (!alive || !edit || KeyConsumed || HasChangedSince(state) || Message.WParam == 0) return;
  const TKeyEvent& hook = edit->OnUnhandledKeyDown();
  if (!hook) return;
  Word key = static_cast<Word>(Message.WParam);
  hook(edit, key, KeyDataToShiftState(Message.LParam));
  Message.WParam = key;
}

void TkvCustomInnerTextEdit::WndProc(TMessage& Message) {
  TkvCustomEdit* edit = Container();
  if (edit && (Message.Msg == CN_KEYDOWN || Message.Msg == CN_SYSKEYDOWN) && edit->ProcessNotifiedKeyDown(Message))
    return;
  if (edit && (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) &&
      edit->DragMode() == dmAutomatic && !edit->IsDesigning()) {
    edit->BeginDrag(false);
    return;
  }
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TCustomEdit::WndProc(Message);
      Message.Result |= DLGC_WANTCHARS;
      if (edit && edit->WantsTabKey() && GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      if (edit && (edit->IsInplace() || edit->HasPopupWindow())) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR: RunClipboardMessage(Message); return;
    case EM_SETSEL:
      TCustomEdit::WndProc(Message);
      if (OnSelChange) OnSelChange(this);
      return;
    case WM_SIZE:
      TCustomEdit::WndProc(Message);
      SetMargins();
      return;
    case WM_SETFOCUS:
      TCustomEdit::WndProc(Message);
      if (edit && !ComponentState().Contains(csDestroying) &&
          !(edit->HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == edit->Handle()))
        edit->FocusChanged();
      return;
    case WM_KILLFOCUS:
      TCustomEdit::WndProc(Message);
      if (edit && !ComponentState().Contains(csDestroying)) edit->FocusChanged();
      return;
    case WM_IME_COMPOSITION:
      if (edit && !edit->DoEditing()) return;
      break;
    case WM_IME_CHAR:
      // A character of an input method arrives whole: one WM_CHAR follows.
      PendingCharCount = 1;
      PendingTrailByte = 0;
      fHelper->PendingSelStart = SelStart();
      fHelper->PendingSelLength = SelLength();
      Perform(WM_CHAR, Message.WParam, Message.LParam);
      return;
    case WM_CHAR: RunCharMessage(Message); return;
    case WM_KEYDOWN: RunKeyDownMessage(Message); return;
    case CM_MOUSELEAVE:
      TCustomEdit::WndProc(Message);
      if (edit) edit->RefreshIfPossible();
      return;
    default: break;
  }
  TCustomEdit::WndProc(Message);
}

void TkvCustomInnerTextEdit::KeyDown(Word& Key, TShiftState Shift) {
  KeyConsumed = false;
  if (TkvCustomEdit* edit = Container()) {
    const TWeakRef<TkvCustomInnerTextEdit> alive(this);
    try {
      edit->KeyDown(Key, Shift);
    } catch (...) {
      if (alive && Key == 0) KeyConsumed = true;
      throw;
    }
    // Validating may hand on messages that free the editor and this edit.
    if (!alive) {
      Key = 0;
      return;
    }
    if (Key == 0) {
      KeyConsumed = true;
      return;
    }
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TkvCustomInnerTextEdit::KeyPress(WideChar& Key) {
  KeyConsumed = false;
  if (Key == VK_TAB) Key = 0;
  TkvCustomEdit* edit = Container();
  if (edit && Key != 0) {
    const TWeakRef<TkvCustomInnerTextEdit> alive(this);
    edit->KeyPress(Key);
    if (!alive) {
      Key = 0;
      return;
    }
    auto* textEdit = dynamic_cast<TkvCustomTextEdit*>(edit);
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
      const bool pending = textEdit && textEdit->ClosePopupKeyPending();
      if (edit->IsInplace() || pending || (Key == VK_RETURN && textEdit && !textEdit->BeepOnEnter())) {
        Key = 0;
        if (textEdit) textEdit->SetClosePopupKeyPending(false);
      }
    }
  }
  if (Key == 0) {
    KeyConsumed = true;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TkvCustomInnerTextEdit::KeyUp(Word& Key, TShiftState Shift) {
  KeyConsumed = false;
  if (Key == VK_TAB) Key = 0;
  if (TkvCustomEdit* edit = Container(); edit && Key != 0) {
    // A key-up handler may free the editor and this edit.
    const TWeakRef<TkvCustomInnerTextEdit> alive(this);
    edit->KeyUp(Key, Shift);
    if (!alive) {
      Key = 0;
      return;
    }
  }
  if (Key == 0) {
    KeyConsumed = true;
    return;
  }
  TCustomEdit::KeyUp(Key, Shift);
}

void TkvCustomInnerTextEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomEdit::MouseDown(Button, Shift, X, Y);
  TkvCustomEdit* edit = Container();
  if (!edit) return;
  edit->SetInnerControlMouseDown(true);
  try {
    edit->MouseDown(Button, Shift, X + Left(), Y + Top());
  } catch (...) {
    edit->SetInnerControlMouseDown(false);
    throw;
  }
  edit->SetInnerControlMouseDown(false);
}

void TkvCustomInnerTextEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomEdit::MouseMove(Shift, X, Y);
  if (TkvCustomEdit* edit = Container()) edit->MouseMove(Shift, X + Left(), Y + Top());
}

void TkvCustomInnerTextEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomEdit::MouseUp(Button, Shift, X, Y);
  if (TkvCustomEdit* edit = Container()) edit->MouseUp(Button, Shift, X + Left(), Y + Top());
}

void TkvCustomInnerTextEdit::Click() {
  TCustomEdit::Click();
  if (TkvCustomEdit* edit = Container()) edit->Click();
}

void TkvCustomInnerTextEdit::DblClick() {
  TCustomEdit::DblClick();
  if (TkvCustomEdit* edit = Container()) edit->DblClick();
}

void TkvCustomInnerTextEdit::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  if (TkvCustomEdit* edit = Container())
    edit->DragOver(Source, X + Left(), Y + Top(), State, Accept);
  else
    TCustomEdit::DragOver(Source, X, Y, State, Accept);
}

void TkvCustomInnerTextEdit::DoDragDrop(TObject* Source, int X, int Y) {
  if (TkvCustomEdit* edit = Container())
    edit->DoDragDrop(Source, X + Left(), Y + Top());
  else
    TCustomEdit::DoDragDrop(Source, X, Y);
}

bool TkvCustomInnerTextEdit::DoMouseWheel(TShiftState, int, TPoint) { return false; }

bool TkvCustomInnerTextEdit::CanFocus() {
  TkvCustomEdit* edit = Container();
  return edit ? edit->CanFocusNow() : TCustomEdit::CanFocus();
}

bool TkvCustomInnerTextEdit::ExecuteAction(TBasicAction* Action) {
  if (TCustomEdit::ExecuteAction(Action)) return true;
  TkvCustomEdit* edit = Container();
  return edit && edit->DataBinding() && edit->DataBinding()->ExecuteAction(Action);
}

bool TkvCustomInnerTextEdit::UpdateAction(TBasicAction* Action) {
  if (TCustomEdit::UpdateAction(Action)) return true;
  TkvCustomEdit* edit = Container();
  return edit && edit->DataBinding() && edit->DataBinding()->UpdateAction(Action);
}
