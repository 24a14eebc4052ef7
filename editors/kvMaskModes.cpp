// The mask modes: what the standard mask and the two regular-expression
// kinds make of every key, paste and text change of a mask editor.
#include <algorithm>

#include "editors/kvEditConsts.h"
#include "editors/kvMaskEdit.h"
#include "platform/gui/SysServices.h"

IMPLEMENT_CLASS(TkvMaskEditCustomMode)
IMPLEMENT_CLASS(TkvMaskEditStandardMode)
IMPLEMENT_CLASS(TkvMaskEditRegExprMode)
IMPLEMENT_CLASS(TkvMaskEditRegExprExMode)

namespace {

std::u32string Chars(const String& s) { return Utf8ToUtf32(s); }
String Utf8(const std::u32string& s) { return Utf32ToUtf8(s); }
Integer Size(const std::u32string& s) { return static_cast<Integer>(s.size()); }

}  // namespace

TkvMaskEditCustomMode* TkvMaskEditModeMeta::Create(TkvCustomMaskEdit* AEdit,
                                                   TkvCustomMaskEditProperties* AProperties) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AEdit, AProperties);
}

// ---------------------------------------------------------------------------
// Shared behaviour
// ---------------------------------------------------------------------------

TkvMaskEditCustomMode::TkvMaskEditCustomMode(TkvCustomMaskEdit* AEdit, TkvCustomMaskEditProperties* AProperties)
    : fProperties(AProperties), fEdit(AEdit) {
  if (TkvCustomMaskEditProperties* properties = PropertiesInUse()) {
    fCharCase = properties->CharCase();
    fEchoMode = properties->EchoMode();
  }
}

void TkvMaskEditCustomMode::LoadMask(const String& AMask) { fMask = AMask; }

void TkvMaskEditCustomMode::SignalError() {
  if (TkvCustomMaskEditProperties* properties = PropertiesInUse(); properties && properties->BeepOnError()) Beep();
}

bool TkvMaskEditCustomMode::IsAttached() const {
  return fEdit && fEdit->InnerTextEdit() && !fEdit->IsPendingInnerEdit();
}

TkvCustomMaskEditProperties* TkvMaskEditCustomMode::PropertiesInUse() const {
  return fEdit ? fEdit->ActiveMaskProperties() : fProperties;
}

void TkvMaskEditCustomMode::UpdateEditValue() {
  if (!IsAttached()) return;
  Variant shown;
  if (fEdit->Modified())
    shown = Variant(ApplyMask(fEdit->GetInnerEditText(), true));
  else
    PropertiesInUse()->EditValueToDisplayValue(fEdit->EditValue(), shown, fEdit->Focused());
  fEdit->UpdateInnerEditValue(shown);
}

std::u32string TkvMaskEditCustomMode::Chars() const {
  return IsAttached() ? ::Chars(fEdit->GetInnerEditText()) : std::u32string();
}

Integer TkvMaskEditCustomMode::SelStart() const { return IsAttached() ? fEdit->GetSelStart() : 0; }
Integer TkvMaskEditCustomMode::SelLength() const { return IsAttached() ? fEdit->GetSelLength() : 0; }
Integer TkvMaskEditCustomMode::Caret() const { return IsAttached() ? fEdit->CaretIndex() : 0; }

bool TkvMaskEditCustomMode::HasWindow() const {
  return IsAttached() && fEdit->HandleAllocated() && fEdit->InnerControl() &&
         fEdit->InnerControl()->HandleAllocated();
}

void TkvMaskEditCustomMode::SetSelStart(Integer Value) {
  if (IsAttached()) fEdit->SetSelStartInternal(Value);
}

void TkvMaskEditCustomMode::SetSelLength(Integer Value) {
  if (IsAttached()) fEdit->SetSelLengthInternal(Value);
}

void TkvMaskEditCustomMode::SetInnerText(const std::u32string& AText) {
  if (IsAttached()) fEdit->UpdateInnerEditValue(Variant(Utf8(AText)));
}

void TkvMaskEditCustomMode::SendKeyDown(Word AKey) {
  if (IsAttached()) fEdit->SendKeyDown(AKey);
}

void TkvMaskEditCustomMode::SendChar(WideChar AChar) {
  if (IsAttached()) fEdit->SendChar(AChar);
}

bool TkvMaskEditCustomMode::ShiftFlag() const { return fEdit && fEdit->ShiftFlag(); }

void TkvMaskEditCustomMode::SetShiftFlag(bool Value) {
  if (fEdit) fEdit->SetShiftFlag(Value);
}

// ---------------------------------------------------------------------------
// Standard mode
// ---------------------------------------------------------------------------

char32_t TkvMaskEditStandardMode::GetBlankChar(Integer) { return fMaskObject.Blank(); }

bool TkvMaskEditStandardMode::IsLiteral(Integer APosition) const {
  return APosition >= 0 && APosition < fMaskObject.ItemCount() &&
         dynamic_cast<const TkvStandardMaskLiteralItem*>(fMaskObject.Items(APosition)) != nullptr;
}

void TkvMaskEditStandardMode::PlaceCaret(Integer APosition) {
  SetSelStart(APosition);
  SelectionChanged();
}

void TkvMaskEditStandardMode::LoadMask(const String& AMask) {
  TkvMaskEditCustomMode::LoadMask(AMask);
  if (TkvCustomMaskEditProperties::IsMaskBlank(AMask))
    fMaskObject.ClearMask();
  else
    fMaskObject.SetMaskText(AMask);
  if (!IsAttached()) fNeedInitialise = true;
}

String TkvMaskEditStandardMode::ApplyMask(const String& AText, bool AHasLiterals) {
  String text = AText;
  fMaskObject.FormatText(text, true, AHasLiterals);
  return text;
}

String TkvMaskEditStandardMode::TextToValue(const String& AText, bool AHasLiterals) {
  if (fMaskObject.ItemCount() == 0) return AText;
  String text = AText;
  TkvCustomMaskEditProperties* properties = PropertiesInUse();
  fMaskObject.FormatText(text, !properties || properties->CharCase() == ecNormal, AHasLiterals);
  fMaskObject.ValueText(text);
  return text;
}

bool TkvMaskEditStandardMode::IsValueValid(const String& AText) {
  String copy = AText;
  if (fMaskObject.IsTextValid(copy)) return true;
  TkvCustomMaskEditProperties* properties = PropertiesInUse();
  return properties && properties->IgnoreMaskBlank() && AText == ApplyMask(String(), true);
}

void TkvMaskEditStandardMode::InitEditValue() {
  if (!fNeedInitialise || !fEdit) return;
  fEdit->SetEditValueIfAllowed(Variant(fMaskObject.EmptyValue()));
  fNeedInitialise = false;
}

void TkvMaskEditStandardMode::SelectionChanged() {
  if (HasWindow() && PropertiesInUse()->IsMasked() && SelLength() == 0) SetSelLength(1);
}

void TkvMaskEditStandardMode::TextChanged(const String&) { SelectionChanged(); }

void TkvMaskEditStandardMode::UpdateEditValue() {
  TkvMaskEditCustomMode::UpdateEditValue();
  SelectionChanged();
}

bool TkvMaskEditStandardMode::AtLeftEdge() {
  Integer leading = 0;
  while (IsLiteral(leading)) ++leading;
  const Integer start = SelStart();
  return start <= leading && (SelLength() < 2 || Caret() == start);
}

bool TkvMaskEditStandardMode::AtRightEdge() { return SelStart() == TextLength(); }

void TkvMaskEditStandardMode::PasteStarting() {
  fPasteStart = SelStart();
  SetSelStart(fPasteStart);
  SetSelLength(fPasteLength);
}

void TkvMaskEditStandardMode::PasteDone() {
  const Integer position = std::max<Integer>(0, std::min(fPasteStart + fPasteLength, TextLength() - 1));
  PlaceCaret(position);
  if (IsLiteral(position)) {
    SetShiftFlag(false);
    RightKey();
  }
}

bool TkvMaskEditStandardMode::CharKey(WideChar& AChar) {
  const Integer position = SelStart();
  if (position < 0 || position >= TextLength()) return false;
  if (IsLiteral(position)) {
    SetShiftFlag(false);
    if (SelLength() > 1) DeleteKey();
    RightKey();
    if (SelStart() != position) return CharKey(AChar);
    return false;
  }
  char32_t ch = AChar;
  if (position >= fMaskObject.ItemCount() || !fMaskObject.Items(position)->Fits(ch)) return false;
  WideChar accepted = static_cast<WideChar>(ch);
  if (!fEdit->IsMaskCharAccepted(accepted, position + 1)) return false;
  if (accepted == 0) {
    SignalError();
    return false;
  }
  if (SelLength() > 1) DeleteKey();
  std::u32string text = Chars();
  text[static_cast<size_t>(position)] = accepted;
  SetInnerText(text);
  SetSelStart(position);
  SetShiftFlag(false);
  RightKey();
  return false;
}

bool TkvMaskEditStandardMode::DeleteKey() {
  const Integer start = SelStart();
  const Integer end = start + SelLength();
  for (Integer i = start; i < end && i < TextLength(); ++i) {
    if (IsLiteral(i)) continue;
    const char32_t blank = GetBlankChar(i + 1);
    if (blank == 0) continue;
    std::u32string text = Chars();
    text[static_cast<size_t>(i)] = blank;
    SetInnerText(text);
    SetSelStart(start);
  }
  PlaceCaret(start);
  return false;
}

bool TkvMaskEditStandardMode::BackspaceKey() {
  if (SelLength() <= 1) LeftKey();
  DeleteKey();
  return false;
}

bool TkvMaskEditStandardMode::HomeKey() {
  if (ShiftFlag()) return true;
  PlaceCaret(0);
  if (IsLiteral(0)) RightKey();
  return false;
}

bool TkvMaskEditStandardMode::EndKey() {
  if (ShiftFlag()) return true;
  PlaceCaret(TextLength());
  return false;
}

bool TkvMaskEditStandardMode::LeftKey() {
  const Integer start = SelStart(), length = SelLength(), size = TextLength();
  if (ShiftFlag()) {
    if (length == 1) {
      SetSelStart(start + 1);
      SendKeyDown(VK_LEFT);
      SendKeyDown(VK_LEFT);
    }
    return true;
  }
  if (length >= 2) {
    Integer p = start;
    while (p < start + length && IsLiteral(p)) ++p;
    if (p < start + length)
      PlaceCaret(p);
    else
      PlaceCaret(start + length >= size ? start + length : start);
    return false;
  }
  Integer p = start - 1;
  while (p >= 0 && IsLiteral(p)) --p;
  PlaceCaret(p >= 0 ? p : start);
  return false;
}

bool TkvMaskEditStandardMode::RightKey() {
  const Integer start = SelStart(), length = SelLength(), size = TextLength();
  if (ShiftFlag()) {
    if (length == 1) SetSelStart(start);
    return true;
  }
  if (length >= 2) {
    if (start + length < size) {
      Integer p = start + length - 1;
      while (p > start && IsLiteral(p)) --p;
      PlaceCaret(IsLiteral(p) ? start + length - 1 : p);
    } else {
      PlaceCaret(start + length);
    }
    return false;
  }
  Integer p = start + 1;
  while (p < size && IsLiteral(p)) ++p;
  PlaceCaret(p <= size ? p : start);
  return false;
}

// ---------------------------------------------------------------------------
// Regular-expression mode
// ---------------------------------------------------------------------------

TkvMaskEditRegExprMode::TkvMaskEditRegExprMode(TkvCustomMaskEdit* AEdit, TkvCustomMaskEditProperties* AProperties)
    : TkvMaskEditCustomMode(AEdit, AProperties), fEngine(std::make_unique<TkvRegExpr>()) {
  if (TkvCustomMaskEditProperties* properties = PropertiesInUse())
    fEngine->SetCaseInsensitive(properties->CaseInsensitive());
}

void TkvMaskEditRegExprMode::LoadMask(const String& AMask) {
  TkvMaskEditCustomMode::LoadMask(AMask);
  if (TkvCustomMaskEditProperties::IsMaskBlank(AMask)) {
    fEngine->Discard();
    return;
  }
  try {
    TStringStream stream(AMask);
    fEngine->Compile(&stream);
  } catch (const EkvRegExprError& e) {
    String message = LoadLocalizedResString(kvSMaskEditRegExprErrors);
    for (const TkvRegExprError& error : e.Errors()) message += "\r\n" + error.FullText();
    throw EkvMaskEditError(message);
  }
}

bool TkvMaskEditRegExprMode::CompileCopy(TkvRegExpr& AOther) {
  if (!fEngine->IsCompiled()) return false;
  try {
    AOther.Compile(fMask);
  } catch (const EkvRegExprError&) {
    return false;
  }
  return true;
}

bool TkvMaskEditRegExprMode::CompleteMatch(const String& AText, TkvRegExpr& AEngine) {
  for (char32_t c : ::Chars(AText))
    if (!AEngine.Accept(c)) return false;
  TkvCustomMaskEditProperties* properties = PropertiesInUse();
  return (properties && properties->IgnoreMaskBlank()) || AEngine.IsComplete();
}

String TkvMaskEditRegExprMode::ApplyMask(const String& AText, bool) {
  if (!fEngine->IsCompiled()) return String();
  fEngine->Restart();
  std::u32string result;
  for (char32_t c : ::Chars(AText))
    if (Feed(c)) result += c;
  return Utf8(result);
}

bool TkvMaskEditRegExprMode::IsValueValid(const String& AText) {
  if (AText.empty()) return true;
  TkvRegExpr probe;
  probe.SetCaseInsensitive(fEngine->CaseInsensitive());
  return CompileCopy(probe) && CompleteMatch(AText, probe);
}

void TkvMaskEditRegExprMode::SyncSplit() {
  const std::u32string text = Chars();
  if (!((fConsumed.empty() && fRemaining.empty() && !text.empty()) || fResync)) return;
  fResync = false;
  if (fEngine->IsCompiled()) fEngine->Restart();
  fRemaining = text;
  fConsumed.clear();
  const Integer caret = std::min(Caret(), Size(text));
  for (Integer i = 0; i < caret; ++i) StepRight();
}

bool TkvMaskEditRegExprMode::RemainingFits() {
  if (!fEngine->IsCompiled()) return true;
  int fed = 0;
  bool fits = true;
  for (char32_t c : fRemaining) {
    if (!Feed(c)) {
      fits = false;
      break;
    }
    ++fed;
  }
  while (fed-- > 0) fEngine->Retreat();
  return fits;
}

void TkvMaskEditRegExprMode::DropRemaining() {
  std::u32string text = Chars();
  text.resize(text.size() - std::min(text.size(), fRemaining.size()));
  if (IsAttached()) fEdit->DataBinding()->SetDisplayValue(Variant(Utf8(text)));
  SetSelStart(Size(text));
  fRemaining.clear();
}

void TkvMaskEditRegExprMode::StepLeft() {
  if (fConsumed.empty()) return;
  if (fEngine->IsCompiled()) fEngine->Retreat();
  fRemaining.insert(fRemaining.begin(), fConsumed.back());
  fConsumed.pop_back();
}

void TkvMaskEditRegExprMode::StepRight() {
  if (fRemaining.empty()) return;
  char32_t c = fRemaining.front();
  if (fEngine->IsCompiled()) Feed(c);
  fConsumed += fRemaining.front();
  fRemaining.erase(0, 1);
}

void TkvMaskEditRegExprMode::TextChanged(const String& AText) {
  if (fEngine->IsCompiled()) fEngine->Restart();
  const std::u32string text = ::Chars(AText);
  fConsumed.clear();
  fRemaining = text;
  if (fPasteLength < 1 || text.empty()) return;
  const Integer count = std::min(SelStart() + fPasteLength, Size(text));
  for (Integer i = 0; i < count; ++i) StepRight();
  fPasteLength = 0;
}

void TkvMaskEditRegExprMode::UpdateEditValue() {
  TkvMaskEditCustomMode::UpdateEditValue();
  if (!IsAttached()) return;
  SetSelStart(TextLength());
  fConsumed = Chars();
  fRemaining.clear();
  if (!fEngine->IsCompiled()) return;
  fEngine->Restart();
  for (char32_t c : std::u32string(fConsumed)) Feed(c);
}

void TkvMaskEditRegExprMode::CursorToEnd() {
  SyncParts();
  while (!fRemaining.empty()) StepRight();
}

void TkvMaskEditRegExprMode::CutSelection() {
  const Integer start = SelStart(), length = SelLength();
  if (start == Size(fConsumed)) {
    fSelected = fRemaining.substr(0, static_cast<size_t>(length));
    fRemaining.erase(0, fSelected.size());
    fCaretFirst = true;
  } else if (start + length == Size(fConsumed)) {
    fSelected = fConsumed.substr(static_cast<size_t>(start));
    fConsumed.resize(static_cast<size_t>(start));
    if (fEngine->IsCompiled())
      for (size_t i = 0; i < fSelected.size(); ++i) fEngine->Retreat();
    fCaretFirst = false;
  }
}

void TkvMaskEditRegExprMode::ReinsertSelection() {
  if (fCaretFirst) {
    fRemaining = fSelected + fRemaining;
    return;
  }
  fConsumed += fSelected;
  if (fEngine->IsCompiled())
    for (char32_t c : fSelected) Feed(c);
}

bool TkvMaskEditRegExprMode::CharKey(WideChar& AChar) {
  SyncParts();
  const bool cut = SelLength() > 0;
  if (cut) CutSelection();
  char32_t ch = AChar;
  bool result = false;
  if (fEngine->IsCompiled() && Feed(ch)) {
    AChar = static_cast<WideChar>(ch);
    fConsumed += ch;
    result = true;
    if (!RemainingFits()) {
      if (cut) {
        SendKeyDown(VK_DELETE);
        SendChar(AChar);
        result = false;
      }
      DropRemaining();
    }
  } else if (cut) {
    ReinsertSelection();
  }
  fSelected.clear();
  if (!result) SignalError();
  return result;
}

bool TkvMaskEditRegExprMode::BackspaceKey() {
  SyncParts();
  bool result = true;
  if (SelLength() > 0) {
    CutSelection();
    if (!RemainingFits()) {
      SendChar(VK_BACK);
      DropRemaining();
      result = false;
    }
  } else if (!fConsumed.empty()) {
    if (fEngine->IsCompiled()) fEngine->Retreat();
    // The character goes in both cases: the engine no longer holds it.
    fConsumed.pop_back();
    if (!RemainingFits()) DropRemaining();
  }
  fSelected.clear();
  if (!result) SignalError();
  return result;
}

bool TkvMaskEditRegExprMode::DeleteKey() {
  SyncParts();
  bool result = true;
  if (SelLength() > 0) {
    CutSelection();
    if (!RemainingFits()) {
      SendKeyDown(VK_DELETE);
      DropRemaining();
      result = false;
    }
  } else if (!fRemaining.empty()) {
    fSelected = fRemaining.substr(0, 1);
    fRemaining.erase(0, 1);
    if (!RemainingFits()) {
      DropRemaining();
      if (SelStart() > 0) SetSelStart(SelStart() - 1);
    }
  }
  fSelected.clear();
  if (!result) SignalError();
  return result;
}

bool TkvMaskEditRegExprMode::HomeKey() {
  SyncParts();
  fRemaining = fConsumed + fRemaining;
  fConsumed.clear();
  if (fEngine->IsCompiled()) fEngine->Restart();
  return true;
}

bool TkvMaskEditRegExprMode::EndKey() {
  SyncParts();
  while (!fRemaining.empty()) StepRight();
  return true;
}

bool TkvMaskEditRegExprMode::LeftKey() {
  SyncParts();
  if (fConsumed.empty()) return true;
  const Integer start = SelStart(), length = SelLength(), caret = Caret();
  if (length > 0 && !ShiftFlag()) {
    if (start + length == caret) {
      for (Integer i = 0; i < length; ++i) StepLeft();
      return true;
    }
    if (start == caret) return true;
  }
  StepLeft();
  return true;
}

bool TkvMaskEditRegExprMode::RightKey() {
  SyncParts();
  if (fRemaining.empty()) return true;
  const Integer start = SelStart(), length = SelLength(), caret = Caret();
  if (length > 0 && !ShiftFlag()) {
    if (start == caret) {
      for (Integer i = 0; i < length; ++i) StepRight();
      return true;
    }
    if (start + length == caret) return true;
  }
  StepRight();
  return true;
}

// ---------------------------------------------------------------------------
// Regular-expression mode with inserted literals
// ---------------------------------------------------------------------------

namespace {

// The engine's auto-insertion off for a step that must not complete the
// text; on again afterwards without inserting what is forced where the step
// left the engine (that would run the engine past the consumed part).
struct TAutoInsertOff {
  TkvRegExpr& Engine;
  explicit TAutoInsertOff(TkvRegExpr& AEngine) : Engine(AEngine) { Engine.SetAutoInsert(false); }
  ~TAutoInsertOff() { Engine.SetAutoInsert(true, false); }
};

}  // namespace

TkvMaskEditRegExprExMode::TkvMaskEditRegExprExMode(TkvCustomMaskEdit* AEdit,
                                                   TkvCustomMaskEditProperties* AProperties)
    : TkvMaskEditRegExprMode(AEdit, AProperties) {
  fEngine->OnLiteralInserted =
      TkvRegExprLiteralInsertedEvent::Function([this](char32_t ACh) { fInserted += ACh; }, this);
  fEngine->OnLiteralRemoved = TkvRegExprLiteralRemovedEvent::Function([this] { ++fRemovedCount; }, this);
  fEngine->SetAutoInsert(true);
}

void TkvMaskEditRegExprExMode::ResetInserted() {
  fInserted.clear();
  fRemovedCount = 0;
}

void TkvMaskEditRegExprExMode::LoadMask(const String& AMask) {
  ResetInserted();
  TkvMaskEditRegExprMode::LoadMask(AMask);
  if (!IsAttached()) fNeedInitialise = true;
}

void TkvMaskEditRegExprExMode::InitEditValue() {
  if (!fNeedInitialise || !fEdit) return;
  fEdit->SetEditValueIfAllowed(Variant(Utf8(fInserted)));
  fNeedInitialise = false;
}

String TkvMaskEditRegExprExMode::EmptyValueText() {
  fProbeText.clear();
  if (!fEngine->IsCompiled()) return fProbeText;
  TkvRegExpr probe;
  probe.SetCaseInsensitive(fEngine->CaseInsensitive());
  if (!CompileCopy(probe)) return fProbeText;
  probe.OnLiteralInserted = TkvRegExprLiteralInsertedEvent::Function(
      [this](char32_t ACh) { fProbeText += Utf32ToUtf8(std::u32string(1, ACh)); }, this);
  probe.SetAutoInsert(true);
  return fProbeText;
}

String TkvMaskEditRegExprExMode::ApplyMask(const String& AText, bool AHasLiterals) {
  if (!fEngine->IsCompiled()) return String();
  String result;
  {
    TAutoInsertOff off(*fEngine);
    ResetInserted();
    result = TkvMaskEditRegExprMode::ApplyMask(AText, AHasLiterals);
    fEngine->SetAutoInsert(true);
  }
  return result + Utf8(fInserted);
}

bool TkvMaskEditRegExprExMode::IsValueValid(const String& AText) {
  if (AText == EmptyValueText()) return true;
  TkvRegExpr probe;
  probe.SetCaseInsensitive(fEngine->CaseInsensitive());
  return CompileCopy(probe) && CompleteMatch(AText, probe);
}

void TkvMaskEditRegExprExMode::TextChanged(const String& AText) {
  if (fEngine->IsCompiled()) {
    fEngine->SetAutoInsert(false);
    fEngine->Restart();
    for (char32_t c : ::Chars(AText)) Feed(c);
    ResetInserted();
    fEngine->SetAutoInsert(true);
  } else {
    ResetInserted();
  }
  fConsumed = ::Chars(AText) + fInserted;
  fRemaining.clear();
  if (IsAttached()) {
    fResync = true;
    SyncUnits();
  }
  fPasteLength = 0;
}

bool TkvMaskEditRegExprExMode::RemainingFits() {
  TAutoInsertOff off(*fEngine);
  return TkvMaskEditRegExprMode::RemainingFits();
}

void TkvMaskEditRegExprExMode::CutSelection() {
  TAutoInsertOff off(*fEngine);
  TkvMaskEditRegExprMode::CutSelection();
}

void TkvMaskEditRegExprExMode::ReinsertSelection() {
  TAutoInsertOff off(*fEngine);
  TkvMaskEditRegExprMode::ReinsertSelection();
}

void TkvMaskEditRegExprExMode::CursorToEnd() {
  TAutoInsertOff off(*fEngine);
  TkvMaskEditRegExprMode::CursorToEnd();
}

void TkvMaskEditRegExprExMode::UnitForward() {
  if (fRemaining.empty()) return;
  ResetInserted();
  char32_t c = fRemaining.front();
  if (fEngine->IsCompiled()) Feed(c);
  const size_t count = std::min(fRemaining.size(), 1 + fInserted.size());
  fConsumed += fRemaining.substr(0, count);
  fRemaining.erase(0, count);
}

void TkvMaskEditRegExprExMode::UnitBack() {
  if (fConsumed.empty()) return;
  ResetInserted();
  size_t count = 1;
  if (fEngine->IsCompiled()) {
    fEngine->Retreat();
    count = fEngine->AtBeginning() ? fConsumed.size() : static_cast<size_t>(fRemovedCount) + 1;
  }
  count = std::min(count, fConsumed.size());
  fRemaining.insert(0, fConsumed.substr(fConsumed.size() - count));
  fConsumed.resize(fConsumed.size() - count);
}

void TkvMaskEditRegExprExMode::SyncParts() { SyncUnits(); }

void TkvMaskEditRegExprExMode::SyncUnits() {
  if (!HasWindow()) return;
  const std::u32string text = Chars();
  if (fConsumed.empty() && fRemaining.empty() && !text.empty()) {
    fRemaining = text;
    if (fEngine->IsCompiled()) fEngine->Restart();
    fResync = true;
  }
  if (!fResync) return;
  fResync = false;
  const Integer start = SelStart();
  while (Size(fConsumed) < start && !fRemaining.empty()) {
    UnitForward();
    if (Size(fConsumed) > start) SetSelStart(Size(fConsumed));
  }
  while (Size(fConsumed) > start) {
    UnitBack();
    if (Size(fConsumed) < start) SetSelStart(Size(fConsumed));
  }
  const Integer selStart = SelStart(), selEnd = selStart + SelLength();
  if (selEnd > selStart) {
    while (Size(fConsumed) < selEnd && !fRemaining.empty()) UnitForward();
    SetSelStart(selStart);
    SetSelLength(Size(fConsumed) - selStart);
  }
}

void TkvMaskEditRegExprExMode::RefeedRemaining() {
  ResetInserted();
  fEngine->SetAutoInsert(false);
  for (char32_t c : std::u32string(fRemaining)) {
    if (fEngine->IsCompiled()) Feed(c);
    SetSelStart(SelStart() + 1);
  }
  fEngine->SetAutoInsert(true);
  for (char32_t c : std::u32string(fInserted)) {
    fRemaining += c;
    SendChar(static_cast<WideChar>(c));
  }
  fEngine->SetAutoInsert(false);
  if (fEngine->IsCompiled())
    for (size_t i = 0; i < fRemaining.size(); ++i) fEngine->Retreat();
  SetSelStart(std::max<Integer>(0, SelStart() - Size(fRemaining)));
  fEngine->SetAutoInsert(true, false);
  ResetInserted();
}

String TkvMaskEditRegExprExMode::LeadingLiterals() { return EmptyValueText(); }

bool TkvMaskEditRegExprExMode::NarrowLeadingSelection() {
  if (SelStart() != 0) return false;
  const std::u32string leading = ::Chars(LeadingLiterals());
  if (leading.empty()) return false;
  const Integer length = SelLength();
  {
    TAutoInsertOff off(*fEngine);
    if (fEngine->IsCompiled()) {
      fEngine->Restart();
      for (char32_t c : leading) Feed(c);
    }
  }
  fConsumed = leading;
  const std::u32string after = fSelected.substr(std::min(fSelected.size(), leading.size()));
  fRemaining = after + fRemaining;
  fSelected.clear();
  SetSelStart(Size(leading));
  SetSelLength(std::max<Integer>(0, length - Size(leading)));
  return true;
}

void TkvMaskEditRegExprExMode::FollowWithRemaining() {
  if (RemainingFits())
    RefeedRemaining();
  else
    DropRemaining();
}

bool TkvMaskEditRegExprExMode::CharKey(WideChar& AChar) {
  SyncUnits();
  ResetInserted();
  bool cut = false;
  if (SelLength() > 0) {
    CutSelection();
    cut = true;
    if (NarrowLeadingSelection()) return CharKey(AChar);
  }
  char32_t ch = AChar;
  if (fEngine->IsCompiled() && Feed(ch)) {
    const std::u32string unit = std::u32string(1, ch) + fInserted;
    fConsumed += unit;
    for (char32_t c : unit) SendChar(static_cast<WideChar>(c));
    FollowWithRemaining();
  } else {
    if (cut) ReinsertSelection();
    SignalError();
  }
  fSelected.clear();
  return false;
}

bool TkvMaskEditRegExprExMode::BackspaceKey() {
  SyncUnits();
  ResetInserted();
  if (SelLength() > 0) {
    CutSelection();
    if (NarrowLeadingSelection()) return BackspaceKey();
    SendChar(VK_BACK);
    FollowWithRemaining();
    fSelected.clear();
    return false;
  }
  if (fConsumed.empty() || !fEngine->IsCompiled()) return false;
  fEngine->Retreat();
  if (fEngine->AtBeginning() && SelStart() == fRemovedCount) {
    // Only the literals the mask starts with stand before the caret: they stay.
    TAutoInsertOff off(*fEngine);
    for (char32_t c : fConsumed) Feed(c);
    SignalError();
    return false;
  }
  const size_t count = std::min(fConsumed.size(), static_cast<size_t>(fRemovedCount) + 1);
  fConsumed.resize(fConsumed.size() - count);
  for (size_t i = 0; i < count; ++i) SendChar(VK_BACK);
  FollowWithRemaining();
  return false;
}

bool TkvMaskEditRegExprExMode::DeleteKey() {
  SyncUnits();
  ResetInserted();
  if (SelLength() > 0) return BackspaceKey();
  if (fRemaining.empty() || !fEngine->IsCompiled()) return false;
  if (SelStart() == 0 && !LeadingLiterals().empty()) {
    fEngine->Restart();
    SignalError();
    return false;
  }
  char32_t c = fRemaining.front();
  Feed(c);
  const size_t count = std::min(fRemaining.size(), 1 + fInserted.size());
  for (size_t i = 0; i < count; ++i) SendKeyDown(VK_DELETE);
  fRemaining.erase(0, count);
  fEngine->Retreat();
  FollowWithRemaining();
  return false;
}

bool TkvMaskEditRegExprExMode::LeftKey() {
  SyncUnits();
  ResetInserted();
  const Integer start = SelStart(), length = SelLength(), caret = Caret();
  if (length > 0 && !ShiftFlag()) {
    if (start + length == caret) {
      TAutoInsertOff off(*fEngine);
      TkvMaskEditRegExprMode::LeftKey();
      return true;
    }
    if (start == caret) return true;
  }
  TkvMaskEditRegExprMode::LeftKey();
  if (fEngine->IsCompiled() && fEngine->AtBeginning()) {
    const Integer at = SelStart();
    if ((at != 0 && at == fRemovedCount) || (at == 0 && SelLength() == fRemovedCount)) --fRemovedCount;
  }
  for (Integer i = 0; i < fRemovedCount && !fConsumed.empty(); ++i) {
    fRemaining.insert(fRemaining.begin(), fConsumed.back());
    fConsumed.pop_back();
    SendKeyDown(VK_LEFT);
  }
  return true;
}

bool TkvMaskEditRegExprExMode::RightKey() {
  SyncUnits();
  ResetInserted();
  const Integer start = SelStart(), length = SelLength(), caret = Caret();
  if (length > 0 && !ShiftFlag()) {
    if (start == caret) {
      TAutoInsertOff off(*fEngine);
      TkvMaskEditRegExprMode::RightKey();
      ResetInserted();
      return true;
    }
    if (start + length == caret) return true;
  }
  TkvMaskEditRegExprMode::RightKey();
  for (size_t i = 0; i < fInserted.size() && !fRemaining.empty(); ++i) {
    fConsumed += fRemaining.front();
    fRemaining.erase(0, 1);
    SendKeyDown(VK_RIGHT);
  }
  return true;
}

bool TkvMaskEditRegExprExMode::HomeKey() {
  SyncUnits();
  ResetInserted();
  return TkvMaskEditRegExprMode::HomeKey();
}

bool TkvMaskEditRegExprExMode::EndKey() {
  SyncUnits();
  ResetInserted();
  TAutoInsertOff off(*fEngine);
  return TkvMaskEditRegExprMode::EndKey();
}
