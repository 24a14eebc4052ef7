// The mask editor: its settings, the control that hands keys, pastes and
// texts to its mask mode, the filter helper and the registration.
#include "editors/kvMaskEdit.h"

#include <optional>

#include "editors/kvEditConsts.h"
#include "platform/gui/Clipbrd.h"

IMPLEMENT_CLASS(TkvCustomMaskEditProperties)
IMPLEMENT_CLASS(TkvMaskEditProperties)
IMPLEMENT_CLASS(TkvCustomMaskEdit)
IMPLEMENT_CLASS(TkvMaskEdit)
IMPLEMENT_CLASS(TkvFilterMaskEditHelper)

namespace {

struct TFlagSet {
  bool& Flag;
  bool Saved;
  TFlagSet(bool& AFlag, bool AValue) : Flag(AFlag), Saved(AFlag) { Flag = AValue; }
  ~TFlagSet() { Flag = Saved; }
};

}  // namespace

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomMaskEditProperties::TkvCustomMaskEditProperties(TPersistent* AOwner) : TkvCustomTextEditProperties(AOwner) {
  BeginUpdate();
  SetValidateOnEnter(DefaultValidateOnEnter());
  EndUpdate(false);
}

TkvCustomMaskEditProperties::TkvCustomMaskEditProperties(TPersistent* AOwner,
                                                         TkvCustomEditPropertiesValuesClass AValuesClass)
    : TkvCustomTextEditProperties(AOwner, AValuesClass) {
  BeginUpdate();
  SetValidateOnEnter(DefaultValidateOnEnter());
  EndUpdate(false);
}

TkvCustomMaskEditProperties::~TkvCustomMaskEditProperties() = default;

bool TkvCustomMaskEditProperties::IsMaskBlank(const String& AText) {
  for (char c : AText)
    if (c != 0 && c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != ' ') return false;
  return true;
}

String TkvCustomMaskEditProperties::GetEditMask() const {
  if (fMaskKind == emkStandard && IsMaskBlank(fEditMask)) {
    IkvEditDefaultValuesProvider* provider = DefaultValuesProvider();
    return provider ? provider->DefaultEditMask() : String();
  }
  return fEditMask;
}

void TkvCustomMaskEditProperties::SetEditMask(const TkvEditMask& Value) {
  if (Value == GetEditMask()) {
    fEditMask = Value;
    return;
  }
  // A probe of the present kind raises for a mask that does not compile, before anything is stored.
  std::unique_ptr<TkvMaskEditCustomMode> probe(GetModeClass(fMaskKind)->Create(nullptr, this));
  probe->LoadMask(Value);
  fEditMask = Value;
  Changed();
}

void TkvCustomMaskEditProperties::SetMaskKind(TkvEditMaskKind Value) {
  if (fMaskKind == Value) return;
  fMaskKind = Value;
  Changed();
}

void TkvCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(bool Value) {
  if (fAlwaysShowBlanksAndLiterals == Value) return;
  fAlwaysShowBlanksAndLiterals = Value;
  Changed();
}

void TkvCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  fCaseInsensitive = Value || CharCase() != ecNormal;
  Changed();
}

void TkvCustomMaskEditProperties::SetIgnoreMaskBlank(bool Value) {
  if (fIgnoreMaskBlank == Value) return;
  fIgnoreMaskBlank = Value;
  Changed();
}

void TkvCustomMaskEditProperties::ChangeCharCase(TEditCharCase Value) {
  TkvCustomTextEditProperties::ChangeCharCase(Value);
  if (Value == ecUpperCase || Value == ecLowerCase) SetCaseInsensitive(true);
}

TkvMaskEditModeClass TkvCustomMaskEditProperties::GetModeClass(TkvEditMaskKind AKind) const {
  switch (AKind) {
    case emkRegExpr: return TkvMaskEditRegExprMode::StaticClass();
    case emkRegExprEx: return TkvMaskEditRegExprExMode::StaticClass();
    default: return TkvMaskEditStandardMode::StaticClass();
  }
}

void TkvCustomMaskEditProperties::Changed() {
  fTempMode.reset();
  TkvCustomTextEditProperties::Changed();
}

TClass TkvCustomMaskEditProperties::GetContainerClass() const { return TkvMaskEdit::StaticClass(); }

bool TkvCustomMaskEditProperties::UseLookupData() const {
  return !IsMasked() && TkvCustomTextEditProperties::UseLookupData();
}

bool TkvCustomMaskEditProperties::IsEditValueValid(Variant& AValue, bool AEditing) {
  return IsMasked() || TkvCustomTextEditProperties::IsEditValueValid(AValue, AEditing);
}

Cardinal TkvCustomMaskEditProperties::GetDisplayFormatOptions() {
  return IsMasked() ? 0 : TkvCustomTextEditProperties::GetDisplayFormatOptions();
}

void TkvCustomMaskEditProperties::MaxLengthChanged() {
  if (!IsMasked() || fMaxLengthSetting) {
    TkvCustomTextEditProperties::MaxLengthChanged();
    return;
  }
  TFlagSet guard(fMaxLengthSetting, true);
  BeginUpdate();
  try {
    SetMaxLength(0);
    TkvCustomTextEditProperties::MaxLengthChanged();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomMaskEditProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomMaskEditProperties*>(Source);
  if (!source || source == this) {
    TkvCustomTextEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TkvCustomTextEditProperties::Assign(Source);
    SetMaskKind(source->fMaskKind);
    SetEditMask(source->GetEditMask());
    SetCaseInsensitive(source->fCaseInsensitive);
    SetIgnoreMaskBlank(source->fIgnoreMaskBlank);
    SetAlwaysShowBlanksAndLiterals(source->fAlwaysShowBlanksAndLiterals);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TkvMaskEditCustomMode* TkvCustomMaskEditProperties::TempMode() {
  const String mask = GetEditMask();
  if (IsMaskBlank(mask)) {
    fTempMode.reset();
    return nullptr;
  }
  if (!fTempMode || fTempMode->ClassType() != GetModeClass(fMaskKind) || fTempMode->Mask() != mask) {
    fTempMode.reset(GetModeClass(fMaskKind)->Create(nullptr, this));
    try {
      fTempMode->LoadMask(mask);
    } catch (const EkvMaskEditError&) {
      // A mask that no longer compiles (set with another kind) converts nothing.
      fTempMode.reset();
    }
  }
  return fTempMode.get();
}

void TkvCustomMaskEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AFocused) {
  IkvEditDefaultValuesProvider* provider = DefaultValuesProvider();
  TkvMaskEditCustomMode* mode =
      !IsMasked() || (!AFocused && provider && provider->HasOwnDisplayFormat(false)) ? nullptr : TempMode();
  if (!mode) {
    TkvCustomTextEditProperties::EditValueToDisplayValue(AEditValue, ADisplayValue, AFocused);
    return;
  }
  const String text = VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ? String() : VarToStr(AEditValue);
  const bool applied = AFocused || mode->ModeKind() != emkStandard || fAlwaysShowBlanksAndLiterals;
  ADisplayValue = Variant(applied ? mode->ApplyMask(text, false) : mode->TextToValue(text, false));
}

void TkvCustomMaskEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       IkvEditValidationHost* AEditor) {
  if (IsMasked() && !AError) {
    auto* edit = AEditor ? dynamic_cast<TkvCustomMaskEdit*>(AEditor->ValidationSender()) : nullptr;
    TkvMaskEditCustomMode* mode = edit ? edit->Mode() : TempMode();
    const String text = VarIsNull(ADisplayValue) || VarIsEmpty(ADisplayValue) ? String() : VarToStr(ADisplayValue);
    if (mode && !mode->IsValueValid(text)) {
      AError = true;
      AErrorText = LoadLocalizedResString(kvSMaskEditInvalidEditValue);
    }
  }
  TkvCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEditor);
}

bool TkvCustomMaskEditProperties::PublishesProperty(const String& AName) const {
  return TkvCustomTextEditProperties::PublishesProperty(AName);
}

void TkvCustomMaskEditProperties::DefineProperties(TFiler* Filer) {
  TkvCustomTextEditProperties::DefineProperties(Filer);
  auto boolean = [&](const char* AName, bool AValue, bool AStored, void (TkvCustomMaskEditProperties::*ASet)(bool)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadBoolean()); },
        [AValue](TWriter* w) { w->WriteBoolean(AValue); }, AStored && PublishesProperty(AName));
  };
  boolean("AlwaysShowBlanksAndLiterals", fAlwaysShowBlanksAndLiterals, fAlwaysShowBlanksAndLiterals,
          &TkvCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals);
  boolean("CaseInsensitive", fCaseInsensitive, !fCaseInsensitive, &TkvCustomMaskEditProperties::SetCaseInsensitive);
  // The kind before the mask: a mask is read for the kind it was written with.
  Filer->DefineProperty(
      "MaskKind", [this](TReader* r) { SetMaskKind(TkvEditMaskKind(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fMaskKind); }, fMaskKind != emkStandard && PublishesProperty("MaskKind"));
  Filer->DefineProperty(
      "EditMask", [this](TReader* r) { SetEditMask(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(fEditMask); }, !fEditMask.empty() && PublishesProperty("EditMask"));
  boolean("IgnoreMaskBlank", fIgnoreMaskBlank, fIgnoreMaskBlank, &TkvCustomMaskEditProperties::SetIgnoreMaskBlank);
}

bool TkvMaskEditProperties::PublishesProperty(const String& AName) const {
  return IsMaskEditPublishedProperty(AName);
}

bool IsMaskEditPublishedProperty(const String& AName) {
  static const char* const kMaskProperties[] = {"AlwaysShowBlanksAndLiterals", "CaseInsensitive", "EditMask",
                                                "IgnoreMaskBlank", "MaskKind"};
  for (const char* name : kMaskProperties)
    if (AName == name) return true;
  return IsTextEditPublishedProperty(AName);
}

// ---------------------------------------------------------------------------
// Control: construction, mode and properties
// ---------------------------------------------------------------------------

TkvCustomMaskEdit::TkvCustomMaskEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomTextEdit(AOwner, AIsInplace, TkvCustomMaskEditProperties::StaticClass()) {
  Construct();
}

TkvCustomMaskEdit::TkvCustomMaskEdit(TComponent* AOwner, bool AIsInplace,
                                     TkvCustomEditPropertiesClass APropertiesClass, TComponentClass AInnerEditClass)
    : TkvCustomTextEdit(AOwner, AIsInplace, APropertiesClass, AInnerEditClass) {
  Construct();
}

TkvCustomMaskEdit::~TkvCustomMaskEdit() = default;

TkvMaskEdit::TkvMaskEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomMaskEdit(AOwner, AIsInplace, TkvMaskEditProperties::StaticClass()) {}

void TkvCustomMaskEdit::Construct() {
  CreateMode(emkStandard);
  ActiveMaskProperties()->SetEmptyValueText(fMode->EmptyValueText());
}

void TkvCustomMaskEdit::CreateMode(TkvEditMaskKind AKind) {
  TkvCustomMaskEditProperties* properties = ActiveMaskProperties();
  fMode.reset(properties->GetModeClass(AKind)->Create(this, properties));
}

void TkvCustomMaskEdit::PropertiesChanged(TObject* Sender) {
  if (!fMode || IsPendingInnerEdit()) {
    TkvCustomTextEdit::PropertiesChanged(Sender);
    return;
  }
  TkvCustomMaskEditProperties* properties = ActiveMaskProperties();
  bool kindChanged = false, maskChanged = false, caseChanged = false;
  std::optional<std::pair<Integer, Integer>> selection;
  {
    struct TUnlock {
      TkvCustomMaskEditProperties* Properties;
      bool Saved;
      ~TUnlock() { Properties->SetChangedLocked(Saved); }
    } unlock{properties, properties->ChangedLocked()};
    properties->SetChangedLocked(true);
    const String mask = properties->GetEditMask();
    const bool changing = fMode->Mask() != mask || properties->FormatChangeInProgress();
    bool cleared = false;
    if (fMode->ModeKind() != properties->MaskKind()) {
      kindChanged = true;
      const bool wasStandard = fMode->ModeKind() == emkStandard;
      CreateMode(properties->MaskKind());
      // A mask of one family is no mask of the other.
      if (wasStandard != (properties->MaskKind() == emkStandard)) {
        properties->StoreOwnEditMask(String());
        cleared = true;
      }
      const String effective = properties->GetEditMask();
      fMode->LoadMask(effective);
      if (!TkvCustomMaskEditProperties::IsMaskBlank(effective)) fMode->UpdateEditValue();
      properties->SetEmptyValueText(fMode->EmptyValueText());
    }
    if (changing) {
      maskChanged = true;
      properties->SetMaxLength(0);
      fMode->LoadMask(mask);
      // A kind and a mask assigned together: the mask survives the kind's change.
      if (cleared) properties->StoreOwnEditMask(mask);
      if (!TkvCustomMaskEditProperties::IsMaskBlank(mask))
        fMode->UpdateEditValue();
      else if (fMode->ModeKind() == emkStandard && GetSelLength() == 1)
        SetSelLengthInternal(0);
      properties->SetEmptyValueText(fMode->EmptyValueText());
    }
    if (fMode->CharCase() != properties->CharCase()) {
      caseChanged = true;
      if (properties->CharCase() == ecNormal) {
        if (InnerTextEdit()) InnerTextEdit()->SetCharCase(ecNormal);
        fMode->UpdateEditValue();
      }
      fMode->SetCharCase(properties->CharCase());
    }
    if (fMode->EchoMode() != properties->EchoMode() && HandleAllocated()) {
      selection.emplace(GetSelStart(), GetSelLength());
      if ((!InnerEdit() || !VarIsNull(EditValue())) && properties->IsMasked()) fMode->InitEditValue();
    }
  }
  if (auto* regExpr = dynamic_cast<TkvMaskEditRegExprMode*>(fMode.get()))
    regExpr->Engine()->SetCaseInsensitive(properties->CaseInsensitive());
  TkvCustomTextEdit::PropertiesChanged(Sender);
  if (selection) {
    SetSelStartInternal(selection->first);
    SetSelLengthInternal(selection->second);
  }
  fMode->SetEchoMode(properties->EchoMode());
  if (kindChanged || caseChanged || maskChanged) fDisplayText = fMode->TextToValue(GetInnerEditText(), true);
}

void TkvCustomMaskEdit::Loaded() {
  TkvCustomTextEdit::Loaded();
  if (!IsMasked()) return;
  LockChangeEvents(true);
  try {
    UpdateMaskText();
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TkvCustomMaskEdit::UpdateMaskText() { InternalSetDisplayValue(Variant(Text())); }

// ---------------------------------------------------------------------------
// Display and value
// ---------------------------------------------------------------------------

String TkvCustomMaskEdit::GetDisplayText() { return IsMasked() ? fDisplayText : TkvCustomTextEdit::GetDisplayText(); }

void TkvCustomMaskEdit::InternalSetDisplayValue(const Variant& Value) {
  if (!fMode || !IsMasked() || ComponentState().Contains(csLoading)) {
    TkvCustomTextEdit::InternalSetDisplayValue(Value);
    return;
  }
  const String text = VarIsNull(Value) || VarIsEmpty(Value) ? String() : VarToStr(Value);
  // An unfocused standard mask shows the value without blanks (and without
  // the literals it does not save).
  const bool applied =
      Focused() || fMode->ModeKind() != emkStandard || ActiveMaskProperties()->AlwaysShowBlanksAndLiterals();
  TkvCustomTextEdit::InternalSetDisplayValue(
      Variant(applied ? fMode->ApplyMask(text, true) : fMode->TextToValue(text, true)));
  if (IsMaskInForce()) fMode->TextChanged(Text());
}

void TkvCustomMaskEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditing) {
  if (!fMode || !IsMasked()) {
    TkvCustomTextEdit::DisplayValueToEditValue(ADisplayValue, AEditValue, AEditing);
    return;
  }
  const String text = VarIsNull(ADisplayValue) || VarIsEmpty(ADisplayValue) ? String() : VarToStr(ADisplayValue);
  const auto* standard = dynamic_cast<const TkvMaskEditStandardMode*>(fMode.get());
  if (AEditing || fMode->ModeKind() != emkStandard ||
      (standard && !standard->StandardMask().SaveLiterals() && ActiveMaskProperties()->AlwaysShowBlanksAndLiterals()))
    AEditValue = Variant(fMode->TextToValue(text, true));
  else
    AEditValue = ADisplayValue;
}

void TkvCustomMaskEdit::SynchronizeDisplayValue() {
  TkvCustomTextEdit::SynchronizeDisplayValue();
  if (fMode && IsMasked() && IsMaskInForce()) fMode->TextChanged(Text());
}

void TkvCustomMaskEdit::ContentChanged() {
  if (fMode) fDisplayText = fMode->TextToValue(GetInnerEditText(), true);
  TkvCustomTextEdit::ContentChanged();
}

bool TkvCustomMaskEdit::SetDisplayTextFromItem(const String& AText) {
  if (!IsMasked()) return TkvCustomTextEdit::SetDisplayTextFromItem(AText);
  SetEditValueIfAllowed(Variant(AText));
  UpdateDrawValue();
  return true;
}

void TkvCustomMaskEdit::SelChange() {
  TkvCustomTextEdit::SelChange();
  if (fMode && !fInternalSelection && IsMasked()) fMode->SelectionChanged();
}

// ---------------------------------------------------------------------------
// Selection, sent keys and clipboard
// ---------------------------------------------------------------------------

void TkvCustomMaskEdit::SetSelStartInternal(Integer Value) {
  TFlagSet internal(fInternalSelection, true);
  SetSelStart(Value);
}

void TkvCustomMaskEdit::SetSelLengthInternal(Integer Value) {
  TFlagSet internal(fInternalSelection, true);
  SetSelLength(Value);
}

Integer TkvCustomMaskEdit::CaretIndex() {
  auto* inner = dynamic_cast<TkvCustomInnerTextEdit*>(InnerControl());
  return inner ? inner->TextControl().CaretIndex() : GetSelStart();
}

// The keys are sent, not posted: the modes rely on their effect at once.
void TkvCustomMaskEdit::SendKeyDown(Word AKey) {
  auto* inner = dynamic_cast<TWinControl*>(InnerControl());
  if (!inner || !inner->HandleAllocated()) return;
  TFlagSet internal(fInternalKey, true);
  SendMessage(inner->Handle(), WM_KEYDOWN, AKey, 0);
}

void TkvCustomMaskEdit::SendChar(WideChar AChar) {
  auto* inner = dynamic_cast<TWinControl*>(InnerControl());
  if (!inner || !inner->HandleAllocated()) return;
  TFlagSet internal(fInternalKey, true);
  SendMessage(inner->Handle(), WM_CHAR, AChar, 0);
}

void TkvCustomMaskEdit::SetInnerEditText(const String& AText) {
  if (!fMode || !IsMasked()) {
    TkvCustomTextEdit::SetInnerEditText(AText);
    return;
  }
  fMode->SetPasteLength(static_cast<Integer>(Utf8Length(AText)));
  fMode->PasteStarting();
  TkvCustomTextEdit::SetInnerEditText(AText);
  fMode->PasteDone();
}

void TkvCustomMaskEdit::PasteFromClipboard() {
  if (!IsMasked()) {
    TkvCustomTextEdit::PasteFromClipboard();
    return;
  }
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  String text = Clipboard()->AsText();
  text = text.substr(0, std::min(text.size(), text.find_first_of("\r\n")));
  fMode->SetPasteLength(static_cast<Integer>(Utf8Length(text)));
  fMode->PasteStarting();
  SetInnerEditText(text);
  fMode->PasteDone();
}

void TkvCustomMaskEdit::CutToClipboard() {
  if (!IsMasked()) {
    TkvCustomTextEdit::CutToClipboard();
    return;
  }
  if (GetSelLength() <= 0 || ActiveTextProperties()->EchoMode() == eemPassword) return;
  CopyToClipboard();
  if (fMode->DeleteKey()) SendChar(VK_BACK);
}

// ---------------------------------------------------------------------------
// Keys and mouse
// ---------------------------------------------------------------------------

// What the editor sends itself reaches the inner edit without the application's key events.
void TkvCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (!fInternalKey) {
    TkvCustomTextEdit::KeyDown(Key, Shift);
    return;
  }
  // Not the host's either: a sent key that moves nothing is no key left unhandled.
  if (InnerTextEdit()) InnerTextEdit()->SetKeyConsumed(true);
}

void TkvCustomMaskEdit::KeyPress(WideChar& Key) {
  if (!fInternalKey) TkvCustomTextEdit::KeyPress(Key);
}

void TkvCustomMaskEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (!fInternalKey) TkvCustomTextEdit::KeyUp(Key, Shift);
}

void TkvCustomMaskEdit::UnhandledKey(Word& Key, TShiftState Shift) {
  if (OnUnhandledKeyDown()) OnUnhandledKeyDown()(this, Key, Shift);
}

void TkvCustomMaskEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TkvCustomEditProperties* properties = ActiveProperties();
  const TShortCut shortCut = ShortCut(Key, Shift);
  const bool clearOrClick =
      (properties->ClearKey() != 0 && shortCut == properties->ClearKey()) || IsClickKey(Key, Shift);
  if (!fMode || !IsMasked() || clearOrClick || Key == 0) {
    TkvCustomTextEdit::DoEditKeyDown(Key, Shift);
    return;
  }
  if (!CanKeyDownModifyEdit(Key, Shift)) {
    UnhandledKey(Key, Shift);
    Key = 0;
    return;
  }
  if (Key != VK_TAB) {
    fShiftFlag = Shift.Contains(ssShift);
    switch (Key) {
      case VK_UP:
      case VK_DOWN:
        if (!HasPopupWindow()) {
          UnhandledKey(Key, Shift);
          Key = 0;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT: {
        const bool left = Key == VK_LEFT;
        if (Shift.Contains(ssCtrl)) {
          SendKeyDown(left ? VK_HOME : VK_END);
          if (!(left ? fMode->HomeKey() : fMode->EndKey())) Key = 0;
        } else {
          const bool edge = left ? fMode->AtLeftEdge() : fMode->AtRightEdge();
          if (!(left ? fMode->LeftKey() : fMode->RightKey())) {
            // At the edge the host may move on (a grid to the neighbouring cell).
            if (edge) UnhandledKey(Key, Shift);
            Key = 0;
          }
        }
        break;
      }
      case VK_DELETE:
        if (!Shift.Contains(ssShift)) {
          if (!fMode->DeleteKey()) Key = 0;
        } else if (GetSelLength() == 0) {
          // Shift+Delete without a selection deletes backwards; with one it is the platform's cut.
          if (fMode->BackspaceKey()) SendChar(VK_BACK);
          Key = 0;
        }
        break;
      case VK_HOME:
        if (!fMode->HomeKey()) Key = 0;
        break;
      case VK_END:
        if (!fMode->EndKey()) Key = 0;
        break;
      default: break;
    }
  }
  if (Key != 0) TkvCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TkvCustomMaskEdit::DoEditKeyPress(WideChar& Key) {
  if (!fMode || !IsMasked()) {
    TkvCustomTextEdit::DoEditKeyPress(Key);
    return;
  }
  // A mask deletes by its own units, never a word: Ctrl+Backspace is Backspace here.
  if (Key == 0x7F) Key = VK_BACK;
  if (Key == VK_TAB || Key == VK_ESCAPE || !CheckKeyPress(Key)) {
    Key = 0;
    return;
  }
  if (Key == VK_RETURN) return;
  if (Key == 3 || Key == 22 || Key == 24) {
    TkvCustomTextEdit::DoEditKeyPress(Key);
    return;
  }
  if (!(Key == VK_BACK ? fMode->BackspaceKey() : fMode->CharKey(Key))) Key = 0;
}

void TkvCustomMaskEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TWeakRef<TkvCustomMaskEdit> alive(this);
  TkvCustomTextEdit::MouseDown(Button, Shift, X, Y);
  if (alive && Button == mbLeft && fMode && IsMasked()) fMode->SelectionChanged();
}

void TkvCustomMaskEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TkvCustomTextEdit::MouseMove(Shift, X, Y);
  if (Shift.Contains(ssLeft) && fMode && IsMasked()) {
    fShiftFlag = true;
    fMode->SelectionChanged();
  }
}

void TkvCustomMaskEdit::DblClick() {
  const TWeakRef<TkvCustomMaskEdit> alive(this);
  TkvCustomTextEdit::DblClick();
  if (alive && fMode && IsMasked()) fMode->CursorToEnd();
}

void TkvCustomMaskEdit::DoEditEnter() {
  TkvCustomTextEdit::DoEditEnter();
  if (fMode && IsMasked() && ActiveProperties()->AutoSelect()) fMode->CursorToEnd();
}

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

TClass TkvFilterMaskEditHelperMeta::GetEditorClass() const { return TkvMaskEdit::StaticClass(); }

void TkvFilterMaskEditHelperMeta::GetOperatorSet(const TkvCustomEditProperties* AEditProperties,
                                                 TkvValueTypeClass AValueTypeClass, BuilderOperatorSet& ASet,
                                                 bool AExtended) const {
  ASet = kvFilterComparisons + kvFilterBlanks;
  const auto* properties = dynamic_cast<const TkvCustomMaskEditProperties*>(AEditProperties);
  if ((!properties || !properties->IsMasked()) && AValueTypeClass && AValueTypeClass->IsStringType())
    ASet += kvFilterPatterns;
  if (AExtended) ASet += kvFilterRangesAndLists;
}

void TkvFilterMaskEditHelperMeta::PrepareProperties(TkvCustomEditProperties* AProperties,
                                                    TkvCustomEditProperties* ASourceProperties,
                                                    bool AKeepButtons) const {
  TkvFilterTextEditHelperMeta::PrepareProperties(AProperties, ASourceProperties, AKeepButtons);
  auto* properties = dynamic_cast<TkvCustomMaskEditProperties*>(AProperties);
  if (!properties) return;
  const auto* source = dynamic_cast<const TkvCustomMaskEditProperties*>(ASourceProperties);
  if (source && source->MaskKind() == emkRegExpr) properties->SetMaskKind(emkRegExprEx);
  properties->SetAutoSelect(!properties->IsMasked());
}

void kvMaskEditInitialization() {
  EditPropertiesRegistry()->Register(TkvMaskEditProperties::StaticClass(),
                                     LoadLocalizedResString(kvSMaskEditDescription));
  FilterEditsController()->Register(TkvMaskEditProperties::StaticClass(), TkvFilterMaskEditHelper::StaticClass());
}

void kvMaskEditFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvMaskEditProperties::StaticClass(), TkvFilterMaskEditHelper::StaticClass());
}
