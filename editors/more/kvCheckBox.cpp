// The check box editor's state model: edit values to states and back, the
// properties' state values and their refusals, the control's toggling by
// click, space key and accelerator, its loading and its action link, the
// filter helper and the unit's registrations.
#include "editors/more/kvCheckBox.h"

#include <algorithm>

#include "editors/kvEditConsts.h"
#include "editors/kvEditUtils.h"
#include "foundation/kvVariants.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomCheckBoxProperties)
IMPLEMENT_CLASS(TkvCheckBoxProperties)
IMPLEMENT_CLASS(TkvCheckBoxActionLink)
IMPLEMENT_CLASS(TkvCustomCheckBox)
IMPLEMENT_CLASS(TkvCheckBox)
IMPLEMENT_CLASS(TkvFilterCheckBoxHelper)

namespace {

using S = TkvCheckBoxState;

// The display texts' defaults, read through the localizer each time.
const char* const kvSCheckBoxChecked = "True";
const char* const kvSCheckBoxGrayed = "";
const char* const kvSCheckBoxUnchecked = "False";

bool EqualsSameType(const Variant& A, const Variant& B) {
  return VarType(A) == VarType(B) && VariantsEqual(A, B);
}

bool IsExactly(const Variant& AValue, bool ABoolean) {
  return VarType(AValue) == varBoolean && AValue.AsBoolean() == ABoolean;
}

}  // namespace

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomCheckBoxProperties::TkvCustomCheckBoxProperties(TPersistent* AOwner)
    : TkvCustomEditProperties(AOwner),
      fDisplayChecked(LoadLocalizedResString(kvSCheckBoxChecked)),
      fDisplayGrayed(LoadLocalizedResString(kvSCheckBoxGrayed)),
      fDisplayUnchecked(LoadLocalizedResString(kvSCheckBoxUnchecked)),
      fValueChecked(true),
      fValueGrayed(Variant::Null()),
      fValueUnchecked(false) {}

TkvCustomCheckBoxProperties::~TkvCustomCheckBoxProperties() = default;

TkvCustomEditViewDataClass TkvCustomCheckBoxProperties::GetViewDataClass() const {
  return TkvCustomCheckBoxViewData::StaticClass();
}
TClass TkvCustomCheckBoxProperties::GetContainerClass() const { return TkvCheckBox::StaticClass(); }
TkvContainerStyleClass TkvCustomCheckBoxProperties::GetStyleClass() const { return TkvCheckBoxStyle::StaticClass(); }
TClass TkvCustomCheckBoxProperties::GetViewInfoClass() const { return TkvCustomCheckBoxViewInfo::StaticClass(); }

void TkvCustomCheckBoxProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomCheckBoxProperties*>(Source);
  if (!source) {
    TkvCustomEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TkvCustomEditProperties::Assign(Source);
    fAllowGrayed = source->fAllowGrayed;
    fDisplayChecked = source->fDisplayChecked;
    fDisplayGrayed = source->fDisplayGrayed;
    fDisplayUnchecked = source->fDisplayUnchecked;
    SetFullFocusRect(source->fFullFocusRect);
    SetGlyph(source->fGlyph.get());
    SetGlyphCount(source->fGlyphCount);
    SetMultiLine(source->fMultiLine);
    SetNullStyle(source->fNullStyle);
    SetUseAlignmentWhenInplace(source->fUseAlignmentWhenInplace);
    SetStateValues(source->fValueChecked, source->fValueGrayed, source->fValueUnchecked);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool TkvCustomCheckBoxProperties::IsOwnerLoading() const {
  for (const TPersistent* owner = Owner(); owner; owner = ComponentOwnerOf(owner))
    if (const auto* component = dynamic_cast<const TComponent*>(owner))
      return component->ComponentState().Contains(csLoading);
  return false;
}

void TkvCustomCheckBoxProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  S state = S::cbsGrayed;
  if (VariantsEqual(AEditValue, fValueChecked))
    state = S::cbsChecked;
  else if (VariantsEqual(AEditValue, fValueUnchecked))
    state = S::cbsUnchecked;
  ADisplayValue = Variant(Integer(state));
}

TkvCheckBoxState TkvCustomCheckBoxProperties::GetCheckState(const Variant& AValue) {
  Variant display;
  EditValueToDisplayValue(AValue, display, false);
  return S(display.AsInteger());
}

bool TkvCustomCheckBoxProperties::IsForeignValue(const Variant& AValue) const {
  return !EqualsSameType(AValue, fValueChecked) && !EqualsSameType(AValue, fValueGrayed) &&
         !EqualsSameType(AValue, fValueUnchecked);
}

bool TkvCustomCheckBoxProperties::IsEditValueValid(const Variant& AValue) {
  return TkvCustomEditProperties::IsEditValueValid(AValue) && !IsForeignValue(AValue);
}

bool TkvCustomCheckBoxProperties::CompareDisplayValues(const Variant& AValue1, const Variant& AValue2) {
  return GetCheckState(AValue1) == GetCheckState(AValue2);
}

String TkvCustomCheckBoxProperties::GetDisplayText(const Variant& AValue, bool) {
  switch (GetCheckState(AValue)) {
    case S::cbsChecked: return fDisplayChecked;
    case S::cbsUnchecked: return fDisplayUnchecked;
    default: return fDisplayGrayed;
  }
}

void TkvCustomCheckBoxProperties::SetStateValues(const Variant& AValueChecked, const Variant& AValueGrayed,
                                                 const Variant& AValueUnchecked) {
  if (EqualsSameType(AValueChecked, AValueGrayed) || EqualsSameType(AValueChecked, AValueUnchecked) ||
      EqualsSameType(AValueGrayed, AValueUnchecked) || VarIsNull(AValueChecked) || VarIsNull(AValueUnchecked))
    return;
  fValueChecked = AValueChecked;
  fValueGrayed = AValueGrayed;
  fValueUnchecked = AValueUnchecked;
  Changed();
}

void TkvCustomCheckBoxProperties::SetValueChecked(const Variant& Value) {
  if (!IsOwnerLoading() && (VarIsNull(Value) || !IsForeignValue(Value))) return;
  fValueChecked = Value;
  Changed();
}

void TkvCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) {
  if (!IsOwnerLoading() && !IsForeignValue(Value)) return;
  fValueGrayed = Value;
  Changed();
}

void TkvCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) {
  if (!IsOwnerLoading() && (VarIsNull(Value) || !IsForeignValue(Value))) return;
  fValueUnchecked = Value;
  Changed();
}

TBitmap* TkvCustomCheckBoxProperties::GetGlyphBitmap() {
  if (!fGlyph) {
    fGlyph = std::make_unique<TBitmap>();
    fGlyph->SetOnChange(TNotifyEvent(this, &TkvCustomCheckBoxProperties::GlyphChanged));
  }
  return fGlyph.get();
}

void TkvCustomCheckBoxProperties::GlyphChanged(TObject*) { Changed(); }

void TkvCustomCheckBoxProperties::SetGlyph(const TBitmap* Value) {
  if (!Value) {
    fGlyph.reset();
  } else {
    TBitmap* glyph = GetGlyphBitmap();
    glyph->SetOnChange(TNotifyEvent());
    glyph->Assign(Value);
    glyph->SetOnChange(TNotifyEvent(this, &TkvCustomCheckBoxProperties::GlyphChanged));
  }
  Changed();
}

void TkvCustomCheckBoxProperties::SetGlyphCount(Integer Value) {
  if (fGlyphCount == Value) return;
  fGlyphCount = Value;
  if (fGlyph) Changed();
}

void TkvCustomCheckBoxProperties::SetCaption(const String& Value) {
  fCaptionAssigned = true;
  if (fCaption == Value) return;
  fCaption = Value;
  Changed();
}

void TkvCustomCheckBoxProperties::SetFullFocusRect(bool Value) {
  if (fFullFocusRect == Value) return;
  fFullFocusRect = Value;
  Changed();
}

void TkvCustomCheckBoxProperties::SetMultiLine(bool Value) {
  if (fMultiLine == Value) return;
  fMultiLine = Value;
  Changed();
}

void TkvCustomCheckBoxProperties::SetNullStyle(TkvCheckBoxNullValueShowingStyle Value) {
  if (fNullStyle == Value) return;
  fNullStyle = Value;
  Changed();
}

void TkvCustomCheckBoxProperties::SetUseAlignmentWhenInplace(bool Value) {
  if (fUseAlignmentWhenInplace == Value) return;
  fUseAlignmentWhenInplace = Value;
  Changed();
}

void TkvCustomCheckBoxProperties::DefineProperties(TFiler* Filer) {
  TkvCustomEditProperties::DefineProperties(Filer);
  auto boolean = [&](const char* AName, bool AValue, bool ADefault, std::function<void(bool)> ASet) {
    Filer->DefineProperty(
        AName, [ASet](TReader* r) { ASet(r->ReadBoolean()); }, [AValue](TWriter* w) { w->WriteBoolean(AValue); },
        AValue != ADefault && PublishesProperty(AName));
  };
  auto text = [&](const char* AName, const String& AValue, const char* ADefault, std::function<void(String)> ASet) {
    Filer->DefineProperty(
        AName, [ASet](TReader* r) { ASet(r->ReadString()); }, [AValue](TWriter* w) { w->WriteString(AValue); },
        AValue != LoadLocalizedResString(ADefault) && PublishesProperty(AName));
  };
  auto value = [&](const char* AName, const Variant& AValue, bool AStored, std::function<void(const Variant&)> ASet) {
    Filer->DefineBinaryProperty(
        AName, [ASet](TStream* s) { ASet(StreamReadVariant(s)); },
        [AValue](TStream* s) { StreamWriteVariant(s, AValue); }, AStored && PublishesProperty(AName));
  };
  boolean("AllowGrayed", fAllowGrayed, false, [this](bool v) { fAllowGrayed = v; });
  // An older form wrote the caption with the properties; it is read, never written.
  Filer->DefineProperty("Caption", [this](TReader* r) { SetCaption(r->ReadString()); }, nullptr, false);
  text("DisplayChecked", fDisplayChecked, kvSCheckBoxChecked, [this](String v) { fDisplayChecked = v; });
  text("DisplayGrayed", fDisplayGrayed, kvSCheckBoxGrayed, [this](String v) { fDisplayGrayed = v; });
  text("DisplayUnchecked", fDisplayUnchecked, kvSCheckBoxUnchecked, [this](String v) { fDisplayUnchecked = v; });
  boolean("FullFocusRect", fFullFocusRect, false, [this](bool v) { SetFullFocusRect(v); });
  Filer->DefineProperty(
      "GlyphCount", [this](TReader* r) { SetGlyphCount(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(fGlyphCount); }, fGlyphCount != 6 && PublishesProperty("GlyphCount"));
  boolean("MultiLine", fMultiLine, false, [this](bool v) { SetMultiLine(v); });
  Filer->DefineProperty(
      "NullStyle", [this](TReader* r) { SetNullStyle(TkvCheckBoxNullValueShowingStyle(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(Integer(fNullStyle)); },
      fNullStyle != TkvCheckBoxNullValueShowingStyle::nssGrayedChecked && PublishesProperty("NullStyle"));
  boolean("UseAlignmentWhenInplace", fUseAlignmentWhenInplace, false,
          [this](bool v) { SetUseAlignmentWhenInplace(v); });
  value("ValueChecked", fValueChecked, !IsExactly(fValueChecked, true), [this](const Variant& v) {
    fValueChecked = v;
    Changed();
  });
  value("ValueGrayed", fValueGrayed, !VarIsNull(fValueGrayed), [this](const Variant& v) {
    fValueGrayed = v;
    Changed();
  });
  value("ValueUnchecked", fValueUnchecked, !IsExactly(fValueUnchecked, false), [this](const Variant& v) {
    fValueUnchecked = v;
    Changed();
  });
}

bool TkvCheckBoxProperties::PublishesProperty(const String& AName) const {
  static const char* const kNames[] = {"Alignment",     "AllowGrayed",     "AssignedValues",
                                       "ClearKey",      "DisplayChecked",  "DisplayUnchecked",
                                       "DisplayGrayed", "FullFocusRect",   "Glyph",
                                       "GlyphCount",    "ImmediatePost",   "MultiLine",
                                       "NullStyle",     "ReadOnly",        "UseAlignmentWhenInplace",
                                       "ValueChecked",  "ValueGrayed",     "ValueUnchecked"};
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return AName == n; });
}

// ---------------------------------------------------------------------------
// Action link
// ---------------------------------------------------------------------------

TkvCheckBoxActionLink::TkvCheckBoxActionLink(TObject* AClient) : TWinControlActionLink(AClient) {
  AssignClient(AClient);
}

void TkvCheckBoxActionLink::AssignClient(TObject* AClient) {
  TWinControlActionLink::AssignClient(AClient);
  fCheckBox = dynamic_cast<TkvCustomCheckBox*>(AClient);
}

bool TkvCheckBoxActionLink::IsCheckedLinked() {
  return TWinControlActionLink::IsCheckedLinked() && fCheckBox && fCheckBox->State() != S::cbsGrayed &&
         fCheckBox->Checked() == CustomAction()->Checked();
}

void TkvCheckBoxActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) fCheckBox->SetCheckedFromAction(Value);
}

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

TkvCustomCheckBox::TkvCustomCheckBox(TComponent* AOwner, bool AIsInplace)
    : TkvCustomCheckBox(AOwner, AIsInplace, TkvCustomCheckBoxProperties::StaticClass()) {}

TkvCustomCheckBox::TkvCustomCheckBox(TComponent* AOwner, bool AIsInplace,
                                     TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomEdit(AOwner, AIsInplace, APropertiesClass) {
  SetControlStyle(ControlStyle() - TControlStyle{csDoubleClicks});
  SetWidth(121);
  Variant value;
  DisplayValueToEditValue(Variant(Integer(S::cbsUnchecked)), value, false);
  StoreEditValue(value);
}

TkvCheckBox::TkvCheckBox(TComponent* AOwner, bool AIsInplace)
    : TkvCustomCheckBox(AOwner, AIsInplace, TkvCheckBoxProperties::StaticClass()) {}

void TkvCustomCheckBox::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TkvCustomCheckBoxProperties* properties = ActiveCheckBoxProperties();
  Integer state = -1;
  try {
    state = ADisplayValue.AsInteger();
  } catch (const EVariantError&) {
  }
  switch (state) {
    case Integer(S::cbsChecked): AEditValue = properties->ValueChecked(); break;
    case Integer(S::cbsGrayed): AEditValue = properties->ValueGrayed(); break;
    case Integer(S::cbsUnchecked): AEditValue = properties->ValueUnchecked(); break;
    default: AEditValue = Variant(); break;
  }
}

TkvCheckBoxState TkvCustomCheckBox::State() { return ActiveCheckBoxProperties()->GetCheckState(EditValue()); }

bool TkvCustomCheckBox::Checked() { return State() == S::cbsChecked; }

void TkvCustomCheckBox::SetChecked(bool Value) { SetState(Value ? S::cbsChecked : S::cbsUnchecked); }

void TkvCustomCheckBox::SetState(TkvCheckBoxState Value) {
  if (ComponentState().Contains(csLoading)) {
    fLoadedState = Value;
    fStateLoaded = true;
    return;
  }
  if (Value == State()) return;
  Variant value;
  DisplayValueToEditValue(Variant(Integer(Value)), value, false);
  SetEditValueIfAllowed(value);
}

void TkvCustomCheckBox::Toggle() {
  const TWeakRef<TkvCustomCheckBox> alive(this);
  LockChangeEvents(true);
  const bool wasUserAction = fUserAction;
  fUserAction = true;
  try {
    switch (State()) {
      case S::cbsUnchecked: SetState(ActiveCheckBoxProperties()->AllowGrayed() ? S::cbsGrayed : S::cbsChecked); break;
      case S::cbsChecked: SetState(S::cbsUnchecked); break;
      case S::cbsGrayed: SetState(S::cbsChecked); break;
    }
  } catch (...) {
    if (alive) {
      fUserAction = wasUserAction;
      LockChangeEvents(false);
    }
    throw;
  }
  if (!alive) return;
  fUserAction = wasUserAction;
  LockChangeEvents(false);
  if (!alive) return;
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) PostEditValue();
}

void TkvCustomCheckBox::InternalSetEditValue(const Variant& Value, bool AValidate) {
  const S before = State();
  const TWeakRef<TkvCustomCheckBox> alive(this);
  TkvCustomEdit::InternalSetEditValue(Value, AValidate);
  if (!alive) return;
  if (State() != before) {
    if (TkvCustomCheckBoxViewInfo* vi = CheckBoxViewInfo()) vi->CheckState = State();
    Click();
    if (!alive) return;
    UpdateHotTrack();
  }
  RefreshIfPossible();
}

void TkvCustomCheckBox::UpdateHotTrack() {
  if (!HandleAllocated()) return;
  RefreshIfPossible(nullptr, true);
}

void TkvCustomCheckBox::InvalidateCheckArea() {
  TkvCustomCheckBoxViewInfo* vi = CheckBoxViewInfo();
  if (!vi || !HandleAllocated()) return;
  ::InvalidateRect(Handle(), &vi->CheckArea, false);
}

void TkvCustomCheckBox::SetCheckedFromAction(bool Value) {
  LockChangeEvents(true, false);
  LockClick(true);
  try {
    SetChecked(Value);
  } catch (...) {
    LockClick(false);
    LockChangeEvents(false, false);
    throw;
  }
  LockClick(false);
  LockChangeEvents(false, false);
}

bool TkvCustomCheckBox::HasOwnBorder() {
  if (!IsInplace() && !ActiveCheckBoxProperties()->IsInplaceCaptionShown()) return true;
  return TkvCustomEdit::HasOwnBorder();
}

void TkvCustomCheckBox::GetVisibleBounds(TRect& R) {
  auto* style = dynamic_cast<TkvEditStyle*>(GetStyle());
  if (!IsInplace() && IsNativeStyle() && style && style->TransparentBorder()) {
    R = ClientRect();
    InflateRect(R, -2, -2);
    return;
  }
  TkvCustomEdit::GetVisibleBounds(R);
}

TkvEditSizeRequest TkvCustomCheckBox::GetSizeConstraints() {
  TkvEditSizeRequest request;
  request.MaxLineCount = ActiveCheckBoxProperties()->MultiLine() ? 0 : 1;
  TkvCustomCheckBoxViewInfo* vi = CheckBoxViewInfo();
  request.Width = vi ? vi->TextArea.Width() : -1;
  return request;
}

bool TkvCustomCheckBox::ParentBackground() const { return ControlStyle().Contains(csParentBackground); }

void TkvCustomCheckBox::SetParentBackground(bool Value) {
  if (Value == ParentBackground()) return;
  TControlStyle style = ControlStyle();
  if (Value)
    style.Include(csParentBackground);
  else
    style.Exclude(csParentBackground);
  SetControlStyle(style);
  Invalidate();
}

bool TkvCustomCheckBox::UsesParentBackground() {
  return IsNativeStyle() && ParentBackground() && !IsInplace() && !Transparent();
}

bool TkvCustomCheckBox::CanClickWhileLoading() {
  IkvEditDefaultValuesProvider* provider = DataBinding()->DefaultValuesProvider();
  return provider && provider->IsDataSourceBound();
}

void TkvCustomCheckBox::FillViewDataParams(TkvCustomEditViewData* AViewData) {
  TkvCustomEdit::FillViewDataParams(AViewData);
}

bool TkvCustomCheckBox::RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                                         bool AIsMouseEvent) {
  TkvCustomCheckBoxViewInfo* vi = CheckBoxViewInfo();
  const TkvCheckBoxDrawState before = vi ? vi->DrawState : TkvCheckBoxDrawState::cdsNormal;
  const TWeakRef<TkvCustomCheckBox> alive(this);
  const bool result = TkvCustomEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  // The mouse button came up over the box.
  if (alive && AIsMouseEvent && vi && before == TkvCheckBoxDrawState::cdsPressed &&
      vi->DrawState == TkvCheckBoxDrawState::cdsHot)
    Toggle();
  return result;
}

void TkvCustomCheckBox::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TkvCustomEdit::DoEditKeyDown(Key, Shift);
  TkvCustomCheckBoxViewInfo* vi = CheckBoxViewInfo();
  if (Key != VK_SPACE || !vi) return;
  if (vi->DrawState == TkvCheckBoxDrawState::cdsNormal || vi->DrawState == TkvCheckBoxDrawState::cdsHot) {
    fKeyPressed = true;
    vi->DrawState = TkvCheckBoxDrawState::cdsPressed;
    RefreshIfPossible();
    Key = 0;
  }
}

void TkvCustomCheckBox::DoEditKeyPress(WideChar& Key) {
  TkvCustomEdit::DoEditKeyPress(Key);
  TkvCustomCheckBoxViewInfo* vi = CheckBoxViewInfo();
  if (IsInplace() && Key == u' ' && vi && vi->DrawState == TkvCheckBoxDrawState::cdsNormal) {
    Key = 0;
    Toggle();
  }
}

void TkvCustomCheckBox::DoEditKeyUp(Word& Key, TShiftState Shift) {
  TkvCustomEdit::DoEditKeyUp(Key, Shift);
  TkvCustomCheckBoxViewInfo* vi = CheckBoxViewInfo();
  if (Key == VK_SPACE && vi && vi->DrawState == TkvCheckBoxDrawState::cdsPressed) {
    fKeyPressed = false;
    vi->DrawState = TkvCheckBoxDrawState::cdsNormal;
    InvalidateCheckArea();
    Toggle();
  }
}

void TkvCustomCheckBox::DoExit() {
  fKeyPressed = false;
  TkvCustomEdit::DoExit();
}

void TkvCustomCheckBox::Loaded() {
  fInLoaded = true;
  LockChangeEvents(true, false);
  LockValueChanges(true);
  auto release = [this] {
    LockValueChanges(false);
    LockChangeEvents(false, false);
    fInLoaded = false;
  };
  try {
    TkvCustomEdit::Loaded();
    // The value locks hold back every other writer meanwhile; the stored
    // state goes in past them, without a click.
    LockValueChanges(false);
    LockClick(true);
    try {
      if (fStateLoaded)
        SetState(fLoadedState);
      else if (!CanClickWhileLoading())
        SetState(S::cbsUnchecked);
    } catch (...) {
      LockClick(false);
      throw;
    }
    LockClick(false);
    LockValueChanges(true);
  } catch (...) {
    release();
    throw;
  }
  release();
}

void TkvCustomCheckBox::PropertiesChanged(TObject* Sender) {
  TkvCustomCheckBoxProperties* properties = ActiveCheckBoxProperties();
  if (properties->CaptionAssigned()) {
    SetCaption(properties->Caption());
    properties->SetCaptionAssigned(false);
  }
  if (TkvCustomCheckBoxViewInfo* vi = CheckBoxViewInfo(); vi && vi->CheckState != State()) {
    vi->CheckState = State();
    InvalidateCheckArea();
    const TWeakRef<TkvCustomCheckBox> alive(this);
    Click();
    if (!alive) return;
    UpdateHotTrack();
  }
  TkvCustomEdit::PropertiesChanged(Sender);
}

void TkvCustomCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  TkvCustomEdit::ActionChange(Sender, CheckDefaults);
  if ((ComponentState().Contains(csLoading) || fInLoaded) && fStateLoaded) return;
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (action && (!CheckDefaults || !Checked())) SetCheckedFromAction(action->Checked());
}

bool TkvCustomCheckBox::StateStored() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  if (!action) return State() != S::cbsUnchecked;
  return State() != (action->Checked() ? S::cbsChecked : S::cbsUnchecked);
}

void TkvCustomCheckBox::DefineProperties(TFiler* Filer) {
  TkvCustomEdit::DefineProperties(Filer);
  Filer->DefineProperty(
      "State", [this](TReader* r) { SetState(S(std::clamp<Integer>(r->ReadInteger(), 0, 2))); },
      [this](TWriter* w) { w->WriteInteger(Integer(State())); }, StateStored());
}

void TkvCheckBox::DefineProperties(TFiler* Filer) {
  TkvCustomCheckBox::DefineProperties(Filer);
  DefineEditorFace(Filer, this, Properties());
}

void DefineEditorFace(TFiler* Filer, TkvCustomEdit* AEdit, TPersistent* AProperties) {
  DefineNestedProperty(Filer, "Properties", AProperties, true);
  for (auto [name, style] : {std::pair{"Style", AEdit->GetStyle()}, std::pair{"StyleDisabled", AEdit->GetStyleDisabled()},
                             std::pair{"StyleFocused", AEdit->GetStyleFocused()}, std::pair{"StyleHot", AEdit->GetStyleHot()}})
    DefineNestedProperty(Filer, name, style, style->HasStoredValues());
}

void TkvCustomCheckBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) {
    // The platform fires no click of its own: a click is a change of the state.
    TControlState state = ControlState();
    state.Exclude(csClicked);
    SetControlState(state);
  }
  TkvCustomEdit::WndProc(Message);
}

void TkvCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
      }
      break;
    case CM_PARENTCOLORCHANGED:
      TkvCustomEdit::Dispatch(Message);
      if (IsNativeStyle() && ParentBackground()) Invalidate();
      return;
    case CM_TEXTCHANGED:
      TkvCustomEdit::Dispatch(Message);
      if (TkvCustomCheckBoxViewInfo* vi = CheckBoxViewInfo()) vi->DisplayText = Caption();
      Invalidate();
      return;
    default: break;
  }
  TkvCustomEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// Filter helper
// ---------------------------------------------------------------------------

void TkvFilterCheckBoxHelperMeta::PrepareProperties(TkvCustomEditProperties* AProperties,
                                                    TkvCustomEditProperties* ASourceProperties, bool) const {
  auto* combo = dynamic_cast<TkvCustomComboBoxProperties*>(AProperties);
  auto* check = dynamic_cast<TkvCustomCheckBoxProperties*>(ASourceProperties);
  if (!combo || !check) return;
  combo->Items()->Clear();
  combo->Items()->Add(check->GetDisplayText(check->ValueChecked(), true));
  combo->Items()->Add(check->GetDisplayText(check->ValueUnchecked(), true));
  combo->SetDropDownListStyle(lsFixedList);
  combo->ClearDefaultValuesProvider();
  ClearEditParams(combo);
}

void TkvFilterCheckBoxHelperMeta::WriteEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties* AEditProperties,
                                                 const Variant& AValue) const {
  auto* combo = dynamic_cast<TkvCustomComboBox*>(AEdit);
  auto* check = dynamic_cast<TkvCustomCheckBoxProperties*>(AEditProperties);
  if (!combo || !check) return;
  Variant display;
  check->EditValueToDisplayValue(AValue, display, AEdit->Focused());
  const S state = S(display.AsInteger());
  // Item 0 is the checked text, item 1 the unchecked one; a grayed value selects none.
  TStrings* items = combo->ActiveComboBoxProperties()->Items();
  const Integer index = state == S::cbsChecked ? 0 : state == S::cbsUnchecked ? 1 : -1;
  combo->SetEditValue(index >= 0 && index < items->Count() ? Variant(items->Strings(index)) : Variant::Null());
}

void TkvFilterCheckBoxHelperMeta::ReadEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties* AEditProperties,
                                                Variant& AValue, String& ADisplayText) const {
  auto* combo = dynamic_cast<TkvCustomComboBox*>(AEdit);
  auto* check = dynamic_cast<TkvCustomCheckBoxProperties*>(AEditProperties);
  const Integer index =
      combo && !VarIsNull(combo->EditValue())
          ? combo->ActiveComboBoxProperties()->Items()->IndexOf(VarToStr(combo->EditValue()))
          : -1;
  if (!check || index < 0 || index > 1) {
    AValue = Variant::Null();
    ADisplayText.clear();
    return;
  }
  AValue = index == 0 ? check->ValueChecked() : check->ValueUnchecked();
  ADisplayText = check->GetDisplayText(AValue, true);
}

void TkvFilterCheckBoxHelperMeta::GetOperatorSet(const TkvCustomEditProperties*, TkvValueTypeClass,
                                                 BuilderOperatorSet& ASet, bool) const {
  ASet = BuilderOperatorSet{boEquals, boNotEquals, boBlank, boNotBlank};
}

// ---------------------------------------------------------------------------
// Start-up and shut-down
// ---------------------------------------------------------------------------

void BuildCheckMarkMask();
void FreeCheckMarkMask();

void kvCheckBoxInitialization() {
  EditPropertiesRegistry()->Register(TkvCheckBoxProperties::StaticClass(),
                                     LoadLocalizedResString(kvSCheckBoxDescription));
  FilterEditsController()->Register(TkvCheckBoxProperties::StaticClass(), TkvFilterCheckBoxHelper::StaticClass());
  BuildCheckMarkMask();
}

void kvCheckBoxFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvCheckBoxProperties::StaticClass(),
                                        TkvFilterCheckBoxHelper::StaticClass());
  EditPropertiesRegistry()->Unregister(TkvCheckBoxProperties::StaticClass());
  FreeCheckMarkMask();
}
