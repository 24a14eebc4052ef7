// The text edit control: values, selection and clipboard, keys and lookup
// completion, the inner edit's place and the window text messages.
#include <algorithm>

#include "editors/kvEditConsts.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Clipbrd.h"

IMPLEMENT_CLASS(TkvCustomTextEdit)
IMPLEMENT_CLASS(TkvTextEdit)
IMPLEMENT_CLASS(TkvFilterTextEditHelper)

namespace {

// Positions and lengths count characters, not bytes.
std::u32string Chars(const String& s) { return Utf8ToUtf32(s); }
String Utf8(const std::u32string& s) { return Utf32ToUtf8(s); }

// A single-line text keeps what stands before its first line break.
String FirstLine(const String& s) {
  const size_t brk = s.find_first_of("\r\n");
  return brk == String::npos ? s : s.substr(0, brk);
}

struct TFlagSet {
  bool& Flag;
  bool Saved;
  TFlagSet(bool& AFlag, bool AValue) : Flag(AFlag), Saved(AFlag) { Flag = AValue; }
  ~TFlagSet() { Flag = Saved; }
};

}  // namespace

TkvCustomTextEdit::TkvCustomTextEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomEdit(AOwner, AIsInplace, TkvCustomTextEditProperties::StaticClass(), TkvEditDataBinding::StaticClass(),
                    TkvCustomInnerTextEdit::StaticClass()) {
  Construct();
}

TkvCustomTextEdit::TkvCustomTextEdit(TComponent* AOwner, bool AIsInplace,
                                     TkvCustomEditPropertiesClass APropertiesClass, TComponentClass AInnerEditClass)
    : TkvCustomEdit(AOwner, AIsInplace, APropertiesClass, TkvEditDataBinding::StaticClass(), AInnerEditClass) {
  Construct();
}

void TkvCustomTextEdit::Construct() {
  fBeepOnEnter = true;
  fLookupCompleted = false;
  if (auto* inner = dynamic_cast<TkvCustomInnerTextEdit*>(InnerControl())) {
    inner->SetColor(clWindow);
    inner->OnSelChange = TNotifyEvent::Function([this](TObject*) { SelChange(); }, this);
  }
  SetBounds(Left(), Top(), 121, 21);
  TkvCustomTextEditProperties* properties = GetProperties();
  if (TClass lookupClass = properties->GetLookupDataClass()) {
    fLookupData.reset(static_cast<const TkvCustomTextEditLookupDataMeta*>(lookupClass)->Create(this));
    fLookupData->SetOnSelectItem(TNotifyEvent(this, &TkvCustomTextEdit::LookupItemSelected));
  }
  FormatController().AddListener(this);
}

TkvCustomTextEdit::~TkvCustomTextEdit() {
  // A password is not kept past the editor.
  fSavedText = ActiveTextProperties()->EchoMode() == eemPassword ? String() : Text();
  if (TkvFormatController* controller = FindFormatController()) controller->RemoveListener(this);
  if (fLookupData) fLookupData->EditDestroying();
  fLookupData.reset();
}

TkvTextEdit::TkvTextEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomTextEdit(AOwner, AIsInplace, TkvTextEditProperties::StaticClass()) {}

void TkvTextEdit::DefineProperties(TFiler* Filer) {
  TkvCustomTextEdit::DefineProperties(Filer);
  DefineTextEditFace(Filer, this, Properties());
}

void DefineTextEditFace(TFiler* Filer, TkvCustomTextEdit* AEdit, TPersistent* AProperties, bool AStoresText) {
  Filer->DefineProperty(
      "BeepOnEnter", [AEdit](TReader* r) { AEdit->SetBeepOnEnter(r->ReadBoolean()); },
      [AEdit](TWriter* w) { w->WriteBoolean(AEdit->BeepOnEnter()); }, !AEdit->BeepOnEnter());
  DefineNestedProperty(Filer, "Properties", AProperties, true);
  for (auto [name, style] : {std::pair{"Style", AEdit->GetStyle()}, std::pair{"StyleDisabled", AEdit->GetStyleDisabled()},
                             std::pair{"StyleFocused", AEdit->GetStyleFocused()}, std::pair{"StyleHot", AEdit->GetStyleHot()}})
    DefineNestedProperty(Filer, name, style, style->HasStoredValues());
  if (!AStoresText) return;
  Filer->DefineProperty(
      "Text", [AEdit](TReader* r) { AEdit->SetText(r->ReadString()); },
      [AEdit](TWriter* w) { w->WriteString(AEdit->Text()); }, !AEdit->Text().empty());
}

// ---------------------------------------------------------------------------
// Text and values
// ---------------------------------------------------------------------------

String TkvCustomTextEdit::Text() { return GetInnerEditText(); }

// The text set by the program becomes the edit value too, so that refreshing
// the display (on entering or leaving) keeps it.
void TkvCustomTextEdit::SetText(const String& Value) {
  if (InnerEdit())
    InternalSetDisplayValue(Variant(Value));
  else
    TkvCustomEdit::SetText(Value);
}

String TkvCustomTextEdit::GetInnerEditText() {
  return InnerEdit() ? VarToStr(InnerEdit()->GetValue()) : String();
}

void TkvCustomTextEdit::UpdateInnerEditValue(const Variant& AValue) {
  if (InnerEdit()) InnerEdit()->SetValue(AValue);
}

void TkvCustomTextEdit::SynchronizeDisplayValue() {
  TkvCustomTextEditProperties* properties = ActiveTextProperties();
  const bool focused = IsEditingFocused();
  Variant display;
  Variant v = EditValue();
  if (properties->IsEditValueValid(v, focused))
    properties->EditValueToDisplayValue(v, display, focused);
  else if (focused)
    display = properties->GetEmptyDisplayValue();
  else {
    try {
      display = Variant(VarToStr(EditValue()));
    } catch (const EVariantError&) {
      display = Variant(String());
    }
  }
  PushModifiedState();
  try {
    TFlagSet sync(fSynchronizing, true);
    DataBinding()->SetDisplayValue(display);
  } catch (...) {
    PopModifiedState();
    ResetLookupCompletion();
    UpdateDrawValue();
    throw;
  }
  PopModifiedState();
  ResetLookupCompletion();
  UpdateDrawValue();
}

void TkvCustomTextEdit::SynchronizeEditValue() {
  TkvCustomTextEditProperties* properties = ActiveTextProperties();
  const Variant old = properties->CanCompareEditValue() ? EditValue() : Variant();
  Variant value;
  DisplayValueToEditValue(Variant(GetInnerEditText()), value, IsEditingFocused());
  const bool changed = properties->CanCompareEditValue() && !VarSameValue(value, old);
  StoreEditValue(value);
  if (UserAction())
    SetModified(true);
  else
    SetModifiedAfterEnter(false);
  if (changed) {
    // The handler may free the editor and its properties.
    const TWeakRef<TkvCustomEdit> alive(this);
    FireEditValueChanged();
    if (alive && !properties->HasDisplayText()) FireChange();
  }
}

void TkvCustomTextEdit::InternalSetDisplayValue(const Variant& Value) {
  DataBinding()->SetDisplayValue(Value);
  if (!UserAction()) {
    ResetLookupCompletion();
    const TWeakRef<TkvCustomEdit> alive(this);
    SynchronizeEditValue();
    if (alive) SetModifiedAfterEnter(false);
  }
}

bool TkvCustomTextEdit::TrySetDisplayText(const String& AText) {
  Variant v(AText);
  bool accepted = ActiveTextProperties()->IsDisplayValueValid(v, IsEditingFocused());
  if (accepted && UserAction()) accepted = DoEditing();
  if (accepted) InternalSetDisplayValue(v);
  return accepted;
}

void TkvCustomTextEdit::ResetLookupCompletion() {
  if (ActiveTextProperties()->UseLookupData()) SetLookupCompleted(false);
}

void TkvCustomTextEdit::SetLookupCompleted(bool Value) {
  if (!HandleAllocated() || fLookupCompleted == Value) return;
  fLookupCompleted = Value;
  CalculateViewInfoByCursor();
  UpdateDrawValue();
}

bool TkvCustomTextEdit::IsStandaloneUnbound() {
  if (IsInplace()) return false;
  IkvEditDefaultValuesProvider* provider = DataBinding()->DefaultValuesProvider();
  return !provider || !provider->IsDataSourceBound();
}

// The text to paint is taken also before there is a window, so that the
// first paint shows a text set early.
void TkvCustomTextEdit::UpdateDrawValue() {
  if (IsPendingInnerEdit()) return;
  auto* viewInfo = dynamic_cast<TkvCustomTextEditViewInfo*>(EditViewInfo());
  if (viewInfo) {
    std::unique_ptr<TkvCustomEditViewData> viewData(CreateViewData());
    viewData->EditValueToDrawValue(nullptr, Variant(GetInnerEditText()), viewInfo);
  }
  if (!HandleAllocated()) return;
  TPoint cursor;
  GetCursorPos(cursor);
  UpdateViewInfo(ScreenToClient(cursor), mbcNone, TShiftState(), false);
  if (viewInfo) {
    const Byte style = EditingStyle();
    if (style >= kvesFixedList) {
      if (style == kvesNoEdit || !fLookupCompleted || !ActiveTextProperties()->FixedListIncrementalTyping()) {
        viewInfo->SelectionLength = 0;
      } else if (viewInfo->SelectionBarShown) {
        viewInfo->SelectionStart = 0;
        viewInfo->SelectionLength = static_cast<Integer>(Utf8Length(viewInfo->DisplayText)) - GetSelLength();
        viewInfo->SelectionTextColor = clHighlight;
        viewInfo->SelectionBackColor = clHighlightText;
      } else {
        viewInfo->SelectionStart = GetSelStart();
        viewInfo->SelectionLength = GetSelLength();
        viewInfo->SelectionTextColor = clHighlightText;
        viewInfo->SelectionBackColor = clHighlight;
      }
    }
  }
  TRect r = Rect(0, 0, Width(), Height());
  ::InvalidateRect(Handle(), &r, false);
}

void TkvCustomTextEdit::PropertiesChanged(TObject* Sender) {
  TkvCustomTextEditProperties* properties = ActiveTextProperties();
  IkvInnerTextEdit* inner = InnerTextEdit();
  if (inner) inner->SetAlignment(properties->Alignment()->Horz());
  if (fLookupData && properties->UseLookupData()) {
    fLookupData->Refresh();
    if (!fLookupTextUpdating) fLookupData->UpdateFromText();
  }
  if (inner && !IsPendingInnerEdit() && !IsInnerEditShown()) UpdateDrawValue();
  if (!inner) return;
  SetImeMode(properties->ImeMode());
  SetImeName(properties->ImeName());
  inner->SetAlignment(properties->Alignment()->Horz());
  inner->SetAutoSelect(properties->AutoSelect() && !IsInplace());
  inner->SetCharCase(properties->CharCase());
  inner->SetEchoMode(properties->EchoMode());
  inner->SetHideSelection(properties->HideSelection());
  inner->SetImeMode(properties->ImeMode());
  inner->SetImeName(properties->ImeName());
  inner->SetMaxLength(properties->MaxLength());
  inner->SetOEMConvert(properties->OEMConvert());
  inner->SetPasswordChar(properties->PasswordChar());
  ApplyEditFormatIfUnmodified();
  if (!IsPosting()) RevertDisplayValue();
  UpdateDrawValue();
  TkvCustomEdit::PropertiesChanged(Sender);
  inner->GetInnerControl()->Invalidate();
}

void TkvCustomTextEdit::RevertDisplayValue() {
  if (!InnerEdit() || IsPendingInnerEdit()) return;
  const Byte style = EditingStyle();
  if (style == kvesFreeText || style == kvesNoEdit) {
    if (!Modified()) DataBinding()->RefreshDisplayValue();
    return;
  }
  if (!(Modified() && !IsEditValidated()) && !IsStandaloneUnbound()) {
    SynchronizeDisplayValue();
    return;
  }
  Variant text(GetInnerEditText());
  if (ActiveTextProperties()->IsDisplayValueValid(text, true)) return;
  PushModifiedState();
  try {
    DataBinding()->SetDisplayValue(ActiveTextProperties()->GetEmptyDisplayValue());
  } catch (...) {
    PopModifiedState();
    throw;
  }
  PopModifiedState();
  if (!Modified()) SynchronizeEditValue();
}

void TkvCustomTextEdit::ApplyEditFormatIfUnmodified() {
  TkvCustomTextEditProperties* properties = ActiveTextProperties();
  if (DataBinding()->IsDesigningOrNotModified() && properties->IsEditValueNumeric() &&
      properties->IsValueBoundsDefined() && InnerEdit() && !IsPendingInnerEdit())
    ApplyEditFormat();
}

void TkvCustomTextEdit::FormatChanged() {
  ActiveProperties()->Changed();
  SynchronizeDisplayValue();
}

void TkvCustomTextEdit::SetInternalDisplayValue(const Variant& Value) {
  if (EditingStyle() == kvesFreeText && ActiveTextProperties()->UseLookupData() && fLookupData) {
    const String text = VarToStr(Value);
    if (!fLookupData->HasItemText(text)) DoNewLookupDisplayText(text);
  }
  TkvCustomEdit::SetInternalDisplayValue(Value);
}

void TkvCustomTextEdit::DoNewLookupDisplayText(const String& AText) {
  TkvCustomTextEditProperties* own = GetProperties();
  if (own->OnNewLookupDisplayText()) own->OnNewLookupDisplayText()(this, AText);
  TkvCustomTextEditProperties* active = ActiveTextProperties();
  if (RepositoryItem() && active != own && active->OnNewLookupDisplayText())
    active->OnNewLookupDisplayText()(this, AText);
}

void TkvCustomTextEdit::SetEditingText(const String& AText) {
  if (!DoEditing()) return;
  SetText(AText);
  SetModified(true);
}

// The EDIT's text changed (typed, pasted or set): a number being typed gets
// its thousand separators back, the caret staying behind the same digit.
void TkvCustomTextEdit::ContentChanged() {
  LockChangeEvents(true, true);
  try {
    TkvCustomEdit::ContentChanged();
    auto* viewInfo = dynamic_cast<TkvCustomTextEditViewInfo*>(EditViewInfo());
    if (!viewInfo || !viewInfo->InnerEditShown) UpdateDrawValue();
    TkvCustomTextEditProperties* properties = ActiveTextProperties();
    if (Focused() && properties->IsEditValueNumeric() && properties->IsThousandSeparatorUsed(fSynchronizing))
      RestoreThousandSeparators();
  } catch (...) {
    LockChangeEvents(false, true);
    throw;
  }
  LockChangeEvents(false, true);
}

void TkvCustomTextEdit::RestoreThousandSeparators() {
  const char32_t separator = static_cast<unsigned char>(FormatSettings().ThousandSeparator);
  const String old = GetInnerEditText();
  const String separated = InsertThousandSeparators(old);
  if (separated == old) return;
  String plain = separated;
  plain.erase(std::remove(plain.begin(), plain.end(), FormatSettings().ThousandSeparator), plain.end());
  Extended number;
  if (!TryStrToFloat(Trim(plain), number)) return;
  const std::u32string before = Chars(old).substr(0, static_cast<size_t>(std::max<Integer>(GetSelStart(), 0)));
  const auto n = std::count_if(before.begin(), before.end(), [&](char32_t c) { return c != separator; });
  UpdateInnerEditValue(Variant(separated));
  if (n == 0) return;
  const std::u32string chars = Chars(separated);
  Integer caret = 0, counted = 0;
  while (caret < Integer(chars.size()) && counted < n)
    if (chars[static_cast<size_t>(caret++)] != separator) ++counted;
  SetSelStart(caret);
  SetSelLength(0);
}

// ---------------------------------------------------------------------------
// Selection and clipboard
// ---------------------------------------------------------------------------

Integer TkvCustomTextEdit::GetSelStart() {
  const Byte style = EditingStyle();
  if (style == kvesNoEdit || (style == kvesFixedList && !fLookupCompleted) || !InnerTextEdit()) return 0;
  return InnerTextEdit()->GetSelStart();
}

Integer TkvCustomTextEdit::GetSelLength() {
  const Byte style = EditingStyle();
  if (style == kvesNoEdit || (style == kvesFixedList && !fLookupCompleted) || !InnerTextEdit()) return 0;
  return InnerTextEdit()->GetSelLength();
}

void TkvCustomTextEdit::SetSelStart(Integer Value) {
  if (EditingStyle() != kvesNoEdit && InnerTextEdit()) InnerTextEdit()->SetSelStart(Value);
}

void TkvCustomTextEdit::SetSelLength(Integer Value) {
  if (EditingStyle() != kvesNoEdit && InnerTextEdit()) InnerTextEdit()->SetSelLength(Value);
}

void TkvCustomTextEdit::SelectAll() {
  if (InnerTextEdit()) InnerTextEdit()->SelectAll();
}

bool TkvCustomTextEdit::CanChangeSelText(const String& AText, String& ANewText, Integer& ANewSelStart) {
  ANewText.clear();
  ANewSelStart = 0;
  const Byte style = EditingStyle();
  if (UserAction() && style == kvesNoEdit) return false;
  if (style >= kvesFixedList) SelectAll();
  const std::u32string text = Chars(GetInnerEditText());
  const std::u32string inserted = Chars(AText);
  const auto selStart = static_cast<size_t>(std::clamp<Integer>(GetSelStart(), 0, Integer(text.size())));
  const auto selEnd = std::min(text.size(), selStart + static_cast<size_t>(std::max<Integer>(GetSelLength(), 0)));
  const Integer limit = ActiveTextProperties()->MaxLength();
  std::u32string result;
  if (UserAction() && style == kvesFreeText && limit > 0) {
    // The limit counts characters: what it leaves before the caret must not end before the selection.
    const std::u32string before = text.substr(0, selStart) + inserted;
    const auto caret = std::min(static_cast<size_t>(limit), before.size());
    if (caret < selStart) return false;
    result = (before + text.substr(selEnd)).substr(0, static_cast<size_t>(limit));
    ANewSelStart = static_cast<Integer>(caret);
  } else {
    result = style == kvesFixedList ? inserted : text.substr(0, selStart) + inserted + text.substr(selEnd);
    ANewSelStart = static_cast<Integer>(selStart + inserted.size());
  }
  Variant v(Utf8(result));
  if (!ActiveTextProperties()->IsDisplayValueValid(v, IsEditingFocused())) return false;
  if (UserAction() && !DoEditing()) return false;
  ANewText = VarToStr(v);
  return true;
}

void TkvCustomTextEdit::SetInnerEditText(const String& AText) {
  TFlagSet user(fUserAction, Focused());
  String newText;
  Integer caret = 0;
  if (!CanChangeSelText(AText, newText, caret)) return;
  InternalSetDisplayValue(Variant(newText));
  SetSelStart(caret);
}

void TkvCustomTextEdit::ClearSelection() {
  if (GetSelLength() <= 0) return;
  TFlagSet user(fUserAction, Focused());
  std::u32string text = Chars(GetInnerEditText());
  const auto start = static_cast<size_t>(std::min<Integer>(GetSelStart(), Integer(text.size())));
  text.erase(start, static_cast<size_t>(GetSelLength()));
  if (TrySetDisplayText(Utf8(text))) SetSelStart(static_cast<Integer>(start));
}

void TkvCustomTextEdit::CopyToClipboard() {
  // An echoed password never leaves the editor.
  if (ActiveTextProperties()->EchoMode() == eemPassword) return;
  if (EditingStyle() >= kvesFixedList) SelectAll();
  if (GetSelLength() > 0 && InnerTextEdit()) Clipboard()->SetAsText(InnerTextEdit()->GetSelText());
}

void TkvCustomTextEdit::CutToClipboard() {
  if (GetSelLength() <= 0 || ActiveTextProperties()->EchoMode() == eemPassword) return;
  TFlagSet user(fUserAction, Focused() ? true : fUserAction);
  String newText;
  Integer caret = 0;
  const String selected = InnerTextEdit() ? InnerTextEdit()->GetSelText() : String();
  if (Focused()) {
    if (!CanChangeSelText(String(), newText, caret)) return;
    Clipboard()->SetAsText(selected);
    InternalSetDisplayValue(Variant(newText));
    SetSelStart(caret);
  } else {
    Clipboard()->SetAsText(selected);
    SetInnerEditText(String());
  }
}

void TkvCustomTextEdit::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  // The line breaks go before the text is validated: what is checked is what is inserted.
  const String text = FirstLine(Clipboard()->AsText());
  if (Focused()) {
    TFlagSet user(fUserAction, true);
    String newText;
    Integer caret = 0;
    if (!CanChangeSelText(text, newText, caret)) return;
    InternalSetDisplayValue(Variant(newText));
    SetSelStart(caret);
    SynchronizeEditValue();
  } else {
    SetInnerEditText(text);
  }
}

Integer TkvCustomTextEdit::GetCaretCharIndex() {
  auto* inner = dynamic_cast<TkvCustomInnerTextEdit*>(InnerControl());
  if (!inner || !inner->HandleAllocated()) return 0;
  TPoint caret;
  if (!GetCaretPos(&caret)) return 0;
  auto xOf = [inner](Integer i) {
    return static_cast<Smallint>(LOWORD(static_cast<DWORD>(inner->Perform(EM_POSFROMCHAR, i, 0))));
  };
  Integer lo = 0, hi = static_cast<Integer>(Utf8Length(inner->Text())) - 1;
  if (hi < 0) return 0;
  do {
    const Integer mid = (lo + hi) / 2;
    if (xOf(mid) < caret.X)
      lo = mid;
    else
      hi = mid;
  } while (hi - lo >= 2);
  if (xOf(lo) == caret.X) return lo;
  if (xOf(hi) == caret.X) return hi;
  return hi + 1;
}

// ---------------------------------------------------------------------------
// Keys and lookup items
// ---------------------------------------------------------------------------

bool TkvCustomTextEdit::IsTextChangingKey(WideChar AKey) { return AKey == 8 || AKey == 22 || AKey == 24 || AKey >= 32; }

bool TkvCustomTextEdit::IsValidChar(WideChar AKey) {
  return TkvCustomEdit::IsValidChar(AKey) || (AKey < 256 && ActiveTextProperties()->ValidChars().test(AKey));
}

bool TkvCustomTextEdit::IsEditValueKey(Word AKey, TShiftState AShift) {
  const bool r = TkvCustomEdit::IsEditValueKey(AKey, AShift) || AKey == VK_DELETE;
  if (ActiveTextProperties()->UseLookupData() && fLookupData && !fLookupData->IsEmpty() && CanDropDown(0)) {
    if (AKey == VK_PRIOR || AKey == VK_NEXT) return !HasPopupWindow();
    if (AKey == VK_UP || AKey == VK_DOWN) return !AShift.Contains(ssAlt) && !HasPopupWindow();
  }
  return r;
}

void TkvCustomTextEdit::NavigateLookup(int ADirection, bool ACircular) {
  if (!fLookupData) return;
  // Validating pumps messages, and a handler may free the editor on the way:
  // nothing of it is touched once it died.
  const TWeakRef<TkvCustomTextEdit> alive(this);
  const bool wasNavigating = fLookupNavigating;
  LockChangeEvents(true, true);
  fLookupNavigating = true;
  auto release = [&] {
    if (alive) LockChangeEvents(false, true);
    if (alive) fLookupNavigating = wasNavigating;
  };
  try {
    const Variant k0 = fLookupData->GetCurrentKey();
    LockClick(true);
    try {
      fLookupData->Go(ADirection, ACircular);
    } catch (...) {
      if (alive) LockClick(false);
      throw;
    }
    if (!alive) return;
    LockClick(false);
    if (!VarSameValue(fLookupData->GetCurrentKey(), k0)) {
      ModifiedByUser();
      if (alive && CanPostEditValue() && ActiveProperties()->ImmediatePost() && ValidateEdit(true) && alive)
        PostEditValue(false);
    }
  } catch (...) {
    release();
    throw;
  }
  release();
}

void TkvCustomTextEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const Byte style = EditingStyle();
  IkvInnerTextEdit* inner = InnerTextEdit();
  const bool clearOrClick = IsClearOrClickKey(Key, Shift);
  if (style == kvesFixedList && !clearOrClick && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)) {
    SetLookupCompleted(false);
    if (OnUnhandledKeyDown()) OnUnhandledKeyDown()(this, Key, Shift);
    Key = 0;
    return;
  }
  if (inner) inner->SetKeyConsumed(true);
  const Word incoming = Key;
  const bool completed = fLookupCompleted;
  TkvCustomEdit::DoEditKeyDown(Key, Shift);
  if (incoming == VK_RETURN && completed) SelectAll();
  if (Key >= 33 && Key <= 46) {
    switch (Key) {
      case VK_LEFT:
      case VK_RIGHT:
        if (!Shift.Contains(ssShift) && GetSelLength() > 0) {
          SetSelStart(Key == VK_RIGHT ? GetSelStart() + GetSelLength() : GetSelStart());
          SetSelLength(0);
          Key = 0;
        }
        SetLookupCompleted(false);
        break;
      case VK_DELETE:
        if (style == kvesMustMatch) {
          if (OnUnhandledKeyDown()) OnUnhandledKeyDown()(this, Key, Shift);
          Key = 0;
        } else {
          SetLookupCompleted(false);
        }
        break;
      case VK_PRIOR:
      case VK_NEXT:
      case VK_UP:
      case VK_DOWN:
      case VK_HOME:
      case VK_END: {
        const bool homeEnd = Key == VK_HOME || Key == VK_END;
        if (homeEnd && style != kvesFixedList) break;
        if (ActiveTextProperties()->UseLookupData() && fLookupData && CanDropDown(0) && !fLookupData->IsEmpty()) {
          static constexpr int kFirst = 0, kLast = 1, kNext = 2, kPrevious = 3, kPageUp = 4, kPageDown = 5;
          const bool ctrl = Shift.Contains(ssCtrl);
          int direction = kNext;
          switch (Key) {
            case VK_PRIOR: direction = ctrl ? kFirst : kPageUp; break;
            case VK_NEXT: direction = ctrl ? kLast : kPageDown; break;
            case VK_END: direction = kLast; break;
            case VK_HOME: direction = kFirst; break;
            case VK_UP: direction = kPrevious; break;
            default: direction = kNext; break;
          }
          // A step that posts at once may end in a handler that frees the editor.
          const TWeakRef<TkvCustomTextEdit> alive(this);
          NavigateLookup(direction);
          Key = 0;
          if (!alive) return;
        }
        if (homeEnd || (inner && inner->IsMultiLine())) break;
        if (Key != 0) {
          if (OnUnhandledKeyDown()) OnUnhandledKeyDown()(this, Key, Shift);
          Key = 0;
        }
        break;
      }
      default: break;
    }
  }
  if (Key == VK_END && GetSelLength() == 0 && style != kvesFixedList) SetLookupCompleted(false);
  if (Key != 0 && inner) inner->SetKeyConsumed(false);
}

bool TkvCustomTextEdit::CanAcceptInput() {
  const Byte style = EditingStyle();
  if (style == kvesMustMatch || style == kvesFixedList) return true;
  const Integer length = static_cast<Integer>(Utf8Length(Text()));
  if (GetSelLength() == 0 && GetSelStart() == length) return true;
  return fLookupCompleted || GetSelLength() > 0;
}

bool TkvCustomTextEdit::LookupMatch(String& AText) {
  String t = AText;
  String tail;
  const bool found = fLookupData && fLookupData->Locate(t, tail, false);
  if (found) AText = t;
  fLookupCompleted = found;
  if (AText.empty()) {
    if (EditingStyle() != kvesFixedList) InternalSetDisplayValue(Variant(String()));
    fLookupCompleted = false;
  }
  if (found) {
    DataBinding()->SetDisplayValue(Variant(AText + tail));
    SetSelStart(static_cast<Integer>(Utf8Length(AText)));
    SetSelLength(static_cast<Integer>(Utf8Length(tail)));
  }
  UpdateDrawValue();
  return found;
}

void TkvCustomTextEdit::DoEditKeyPress(WideChar& Key) {
  IkvInnerTextEdit* inner = InnerTextEdit();
  if (inner) inner->SetKeyConsumed(true);
  TkvCustomEdit::DoEditKeyPress(Key);
  if (Key == 0) return;
  fLookupTextUpdating = false;
  TFlagSet user(fUserAction, true);
  TkvCustomTextEditProperties* properties = ActiveTextProperties();
  const Byte style = EditingStyle();
  if (style == kvesFixedList && Key == 8 && !properties->FixedListIncrementalTyping()) {
    Key = 0;
    SetLookupCompleted(false);
    return;
  }
  const bool lookup = properties->UseLookupData() && fLookupData;
  const Variant k0 = lookup ? fLookupData->GetCurrentKey() : Variant();
  const bool completed0 = fLookupCompleted;
  bool matched = false;
  const bool completion = style == kvesMustMatch || style == kvesFixedList || properties->IncrementalSearch();
  LockClick(true);
  try {
    if (Key == 8 && lookup && completion) {
      std::u32string text = Chars(Text());
      if (style == kvesMustMatch && !text.empty() && !fLookupCompleted) {
        SetSelLength(static_cast<Integer>(text.size()) - GetSelStart());
        SetLookupCompleted(true);
      }
      if (fLookupCompleted) {
        std::u32string t = text.substr(0, std::min<size_t>(text.size(), static_cast<size_t>(GetSelStart())));
        if (!t.empty()) t.pop_back();
        fLookupTextUpdating = true;
        String s = Utf8(t);
        matched = LookupMatch(s);
      }
      if (style == kvesFixedList) Key = 0;
    } else if (Key >= 32 && lookup) {
      if (completion && CanAcceptInput()) {
        fLookupTextUpdating = true;
        std::u32string text = Chars(Text());
        const std::u32string ch(1, char32_t(Key));
        const auto selStart = std::min<size_t>(text.size(), static_cast<size_t>(GetSelStart()));
        std::u32string t;
        if (GetSelLength() > 0) {
          t = text.substr(0, selStart) + ch;
        } else if (style != kvesFixedList) {
          t = text.substr(0, selStart) + ch + text.substr(selStart);
        } else if (fLookupCompleted) {
          String s = Utf8(text + ch);
          matched = LookupMatch(s);
          if (!matched) t = ch;
        } else {
          t = ch;
        }
        if (!matched) {
          String s = Utf8(t);
          matched = LookupMatch(s);
        }
        if (!matched && style == kvesFixedList && !properties->FixedListIncrementalTyping()) {
          String s = Utf8(ch);
          matched = LookupMatch(s);
        }
      }
      if (!matched && (style == kvesMustMatch || style == kvesFixedList)) {
        if (style == kvesMustMatch && !Text().empty()) SetLookupCompleted(true);
        if (style == kvesFixedList && properties->FixedListIncrementalTyping() && completed0) SetLookupCompleted(true);
        Key = 0;
      }
    }
  } catch (...) {
    LockClick(false);
    if (lookup && !VarSameValue(fLookupData->GetCurrentKey(), k0)) ModifiedByUser();
    throw;
  }
  LockClick(false);
  if (lookup && !VarSameValue(fLookupData->GetCurrentKey(), k0)) ModifiedByUser();
  if (matched) Key = 0;
  if (Key != 0 && inner) inner->SetKeyConsumed(false);
}

bool TkvCustomTextEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TkvCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  const bool result = CanDropDown(1) && !HasPopupWindow() && ActiveTextProperties()->UseLookupData() && fLookupData &&
                      !fLookupData->IsEmpty() && CanUseMouseWheel(Shift);
  if (result && DoEditing()) NavigateLookup(WheelDelta > 0 ? 3 : 2);
  return result;
}

Integer TkvCustomTextEdit::GetLookupItemIndex() {
  return fLookupData ? LookupKeyToItemIndex(fLookupData->GetCurrentKey()) : -1;
}

Integer TkvCustomTextEdit::LookupKeyToItemIndex(const Variant& AKey) { return static_cast<Integer>(AKey.AsInteger()); }

Variant TkvCustomTextEdit::LookupKeyToEditValue(const Variant& AKey) {
  Variant value;
  if (fLookupData) DisplayValueToEditValue(Variant(fLookupData->GetDisplayText(AKey)), value, false);
  return value;
}

TObject* TkvCustomTextEdit::GetItemObject() {
  const Integer index = ItemIndex();
  TStringList* items = ActiveTextProperties()->LookupItems();
  return index < 0 || index >= items->Count() ? nullptr : items->Objects(index);
}

void TkvCustomTextEdit::SetLookupItemIndex(Integer Value) {
  if (!fLookupData) return;
  const Integer i0 = ItemIndex();
  LockClick(true);
  try {
    fLookupData->SetCurrentKey(ItemIndexToLookupKey(Value));
    const Variant v = LookupKeyToEditValue(fLookupData->GetCurrentKey());
    if (!VarSameValue(v, EditValue())) WriteEditValue(v);
  } catch (...) {
    LockClick(false);
    throw;
  }
  LockClick(false);
  if (ItemIndex() != i0) {
    SetModifiedAfterEnter(false);
    Click();
  }
}

void TkvCustomTextEdit::LookupItemSelected(TObject*) {
  if (!fLookupData) return;
  const Variant v = LookupKeyToEditValue(fLookupData->GetCurrentKey());
  const bool changed = !VarSameValue(v, EditValue());
  if (changed && !DoEditing()) return;
  PushModifiedState();
  try {
    SetEditValueIfAllowed(v);
  } catch (...) {
    PopModifiedState();
    throw;
  }
  PopModifiedState();
  if (changed) SetModified(true);
  SelectAll();
  RefreshIfPossible();
}

void TkvCustomTextEdit::DoExit() {
  const TWeakRef<TkvCustomTextEdit> alive(this);
  TkvCustomEdit::DoExit();
  // Leaving validates, and the messages handed on meanwhile may free the editor.
  if (alive) SetLookupCompleted(false);
}

// ---------------------------------------------------------------------------
// Inner edit and window messages
// ---------------------------------------------------------------------------

bool TkvCustomTextEdit::IsInnerEditShown() {
  const Byte style = EditingStyle();
  return (style == kvesFreeText || style == kvesMustMatch) && InnerEdit() && !IsPendingInnerEdit() &&
         !IsDesigning() && (HasFocusInForm() || ActiveProperties()->Alignment()->Horz() == taLeftJustify);
}

Integer TkvCustomTextEdit::GetInnerEditTextHeight() {
  TWinControl* control = InnerEdit() ? InnerEdit()->GetInnerControl() : nullptr;
  return ScreenCanvas()->GetTextLineHeight(control ? control->Font() : Font());
}

// The EDIT is one text line high, placed by the vertical alignment inside the
// content offsets; its window region shows it only where it shows the text.
void TkvCustomTextEdit::AdjustInnerEditPosition() {
  IkvInnerTextEdit* inner = InnerTextEdit();
  auto* viewInfo = dynamic_cast<TkvCustomTextEditViewInfo*>(EditViewInfo());
  if (!inner || !viewInfo || fPositioning) return;
  TFlagSet positioning(fPositioning, true);
  const Integer h = GetInnerEditTextHeight();
  TRect r = viewInfo->ClientRect;
  const TRect& c = ContentParams().ContentOffsets;
  Integer y;
  switch (ActiveProperties()->Alignment()->Vert()) {
    case taTopJustify: y = r.Top + c.Top; break;
    case taBottomJustify: y = r.Bottom - h - c.Bottom; break;
    default: y = r.Top + c.Top + (r.Bottom - r.Top - h - c.Top - c.Bottom) / 2; break;
  }
  y = std::max(y, r.Top + c.Top);
  TWinControl* control = inner->GetInnerControl();
  // The platform's EDIT keeps a margin of its own above and below its text
  // line: the window reaches that far beyond the line, so that the line
  // itself stands at Y, and the window region below cuts it to R.
  const auto textTop = std::max<Integer>(
      0, static_cast<Smallint>(HIWORD(static_cast<DWORD>(control->Perform(EM_POSFROMCHAR, 0, 0)))));
  const Integer left = r.Left + c.Left, width = r.Right - r.Left - c.Left - c.Right + 1;
  const Integer top = y - textTop, height = h + 2 * textTop;
  if (control->Left() != left || control->Top() != top || control->Width() != width || control->Height() != height)
    control->SetBounds(left, top, width, height);
  if (IsInplace()) {
    ++r.Top;
    --r.Bottom;
  } else if (viewInfo->NativeState != 0 && viewInfo->HasDropDownList && EditingStyle() < kvesFixedList) {
    --r.Right;
    --r.Bottom;
  }
  AlignControls(control, r);
}

bool TkvCustomTextEdit::RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                                         bool AIsMouseEvent) {
  if (!HandleAllocated() || IsDestroying()) return false;
  const bool result = TkvCustomEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  if (result) {
    TWinControl* control = InnerEdit() ? InnerEdit()->GetInnerControl() : nullptr;
    const Integer lineHeight = control ? GetInnerEditTextHeight() : 0;
    UpdateInnerEditAppearance();
    // The EDIT is one line of its font high: a new font places it again.
    if (control && GetInnerEditTextHeight() != lineHeight) AdjustInnerControlBounds();
  }
  SetDoubleBuffered(!IsInnerEditShown());
  return result;
}

void TkvCustomTextEdit::UpdateInnerEditAppearance() {
  IkvInnerTextEdit* inner = InnerTextEdit();
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (!inner || !viewInfo || !Constructed()) return;
  TWinControl* control = inner->GetInnerControl();
  inner->LockBounds(true);
  try {
    control->SetColor(viewInfo->BackgroundColor);
    TFont font;
    font.Assign(ActiveStyle()->GetVisibleFont());
    font.SetColor(viewInfo->TextColor);
    control->SetFont(&font);
  } catch (...) {
    inner->LockBounds(false);
    throw;
  }
  inner->LockBounds(false);
}

void TkvCustomTextEdit::GetInnerControlClipRect(const TRect& R, TWinControl* AControl, TkvWindowRegion& ARegionInfo) {
  if (IsInnerEditShown()) {
    TkvCustomEdit::GetInnerControlClipRect(R, AControl, ARegionInfo);
    return;
  }
  // The EDIT keeps the focus but shows nothing while the view info paints the text.
  ARegionInfo.Empty = false;
  ARegionInfo.Rect = Rect(0, 0, 0, 0);
}

// While an activating key is on its way the EDIT's focus message is held
// back; the text is selected instead when the EDIT selects on entry.
void TkvCustomTextEdit::InnerEditWndProc(TMessage& Message) {
  if (Message.Msg == WM_SETFOCUS) {
    if (InnerTextEdit() && InnerTextEdit()->GetAutoSelect()) SelectAll();
    return;
  }
  TkvCustomEdit::InnerEditWndProc(Message);
}

// The EDIT hears of its focus afterwards, without selecting what the key typed.
void TkvCustomTextEdit::RestoreInnerEditWndProc() {
  TkvCustomEdit::RestoreInnerEditWndProc();
  IkvInnerTextEdit* inner = InnerTextEdit();
  if (!inner || !inner->GetInnerControl()->HandleAllocated()) return;
  const bool autoSelect = inner->GetAutoSelect();
  inner->SetAutoSelect(false);
  try {
    SendMessage(inner->GetInnerControl()->Handle(), WM_SETFOCUS, 0, 0);
  } catch (...) {
    inner->SetAutoSelect(autoSelect);
    throw;
  }
  inner->SetAutoSelect(autoSelect);
}

void TkvCustomTextEdit::Activate(TkvCustomEditData*& AEditData) {
  TkvCustomEdit::Activate(AEditData);
  if (!HandleAllocated()) return;
  SetSelStart(0);
  if (ActiveProperties()->AutoSelect()) SelectAll();
}

void TkvCustomTextEdit::KeyPress(WideChar& Key) {
  if (Key == VK_ESCAPE && EscapeHandled() && fClosePopupKeyPending && !HasPopupWindow())
    fClosePopupKeyPending = false;
  TkvCustomEdit::KeyPress(Key);
}

TkvEditSizeRequest TkvCustomTextEdit::GetSizeConstraints() {
  if (!EditViewInfo()) return TkvCustomEdit::GetSizeConstraints();
  TkvEditSizeRequest request;
  request.MaxLineCount = 1;
  request.Width = -1;
  request.Height = -1;
  return request;
}

void TkvCustomTextEdit::Loaded() {
  TkvCustomEdit::Loaded();
  RefreshIfPossible();
}

void TkvCustomTextEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      // The buffer's size and the answer count bytes; the text is cut at a
      // character boundary, so the buffer holds valid text and its end mark.
      Message.Result = 0;
      if (Message.WParam < 1) return;
      const String cut = Utf8Truncate(Properties() ? GetDisplayText() : fSavedText, Message.WParam - 1);
      if (auto* buffer = reinterpret_cast<char*>(Message.LParam)) {
        std::copy(cut.begin(), cut.end(), buffer);
        buffer[cut.size()] = 0;
      }
      Message.Result = static_cast<LRESULT>(cut.size());
      return;
    }
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>((Properties() ? GetDisplayText() : fSavedText).size());
      return;
    case WM_SETTEXT: {
      if (fSetTextGuard) break;
      Message.Result = 0;
      const auto* text = reinterpret_cast<const char*>(Message.LParam);
      TFlagSet guard(fSetTextGuard, true);  // lowered also when setting the text fails
      if (SetDisplayTextFromItem(text ? String(text) : String())) Message.Result = 1;
      return;
    }
    case WM_CLEAR: {
      TFlagSet user(fUserAction, true);
      if (!ActiveProperties()->ReadOnly() && DataBinding()->HasData()) ClearSelection();
      return;
    }
    default: break;
  }
  TkvCustomEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

TClass TkvFilterTextEditHelperMeta::GetEditorClass() const { return TkvTextEdit::StaticClass(); }

void TkvFilterTextEditHelperMeta::PrepareProperties(TkvCustomEditProperties* AProperties,
                                                    TkvCustomEditProperties* ASourceProperties,
                                                    bool AKeepButtons) const {
  TkvFilterEditHelperMeta::PrepareProperties(AProperties, ASourceProperties, AKeepButtons);
  AProperties->SetAutoSelect(true);
  if (auto* text = dynamic_cast<TkvCustomTextEditProperties*>(AProperties)) {
    text->SetHideSelection(true);
    text->SetViewStyle(vsNormal);
  }
}

void TkvFilterTextEditHelperMeta::WriteEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties*,
                                                 const Variant& AValue) const {
  AEdit->WriteEditValue(AValue);
}

void kvTextEditInitialization() {
  EditPropertiesRegistry()->Register(TkvTextEditProperties::StaticClass(),
                                     LoadLocalizedResString(kvSTextEditDescription));
  FilterEditsController()->Register(TkvTextEditProperties::StaticClass(), TkvFilterTextEditHelper::StaticClass());
}

void kvTextEditFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvTextEditProperties::StaticClass(), TkvFilterTextEditHelper::StaticClass());
}

// Positions count characters: the text may hold characters of several bytes.
String TextAfterTyping(TkvCustomTextEdit* AEdit, WideChar AChar, bool& AEmptied) {
  std::u32string chars = Utf8ToUtf32(AEdit->Text());
  const size_t start = std::min<size_t>(static_cast<size_t>(std::max<Integer>(AEdit->GetSelStart(), 0)), chars.size());
  const size_t length =
      std::min<size_t>(static_cast<size_t>(std::max<Integer>(AEdit->GetSelLength(), 0)), chars.size() - start);
  chars.erase(start, length);
  AEmptied = chars.empty();
  chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(start), static_cast<char32_t>(AChar));
  return Utf32ToUtf8(chars);
}
