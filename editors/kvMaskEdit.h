// The mask editor unit: the text editor with an input mask. Its settings
// choose the mask kind (a standard fixed-position mask, or a regular
// expression, plain or with the literals the mask forces inserted by
// themselves) and hold the mask text; the editor hands every key, paste and
// text change to a mask mode object of that kind, which decides what reaches
// the inner edit, converts between the shown text and the value and checks a
// value. The filter helper of the kind edits filter values in a mask editor.
#pragma once

#include <memory>

#include "editors/kvRegExpr.h"
#include "editors/kvStandardMask.h"
#include "editors/kvTextEdit.h"

class TkvCustomMaskEdit;
class TkvCustomMaskEditProperties;
class TkvMaskEditCustomMode;

DECLARE_EXCEPTION(EkvMaskEditError, EkvEditError)

enum TkvEditMaskKind : Byte { emkStandard, emkRegExpr, emkRegExprEx };
using TkvEditMask = String;

// ---------------------------------------------------------------------------
// Mask modes
// ---------------------------------------------------------------------------

class TkvMaskEditModeMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor: AEdit nil makes a mode that serves AProperties alone.
  TkvMaskEditCustomMode* Create(TkvCustomMaskEdit* AEdit, TkvCustomMaskEditProperties* AProperties) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomMaskEdit*, TkvCustomMaskEditProperties*> &&
                  !std::is_abstract_v<C>)
      fCreate = [](TkvCustomMaskEdit* e, TkvCustomMaskEditProperties* p) -> TkvMaskEditCustomMode* {
        return new C(e, p);
      };
  }

 private:
  TkvMaskEditCustomMode* (*fCreate)(TkvCustomMaskEdit*, TkvCustomMaskEditProperties*) = nullptr;
};
using TkvMaskEditModeClass = const TkvMaskEditModeMeta*;

// The strategy through which the mask editor applies its mask. Positions and
// lengths count characters. A key handler answers True when the inner edit is
// to process the key as well, False when the mode swallowed it.
class TkvMaskEditCustomMode : public TObject {
  DECLARE_CLASS_META(TkvMaskEditCustomMode, TObject, TkvMaskEditModeMeta)
 public:
  TkvMaskEditCustomMode(TkvCustomMaskEdit* AEdit, TkvCustomMaskEditProperties* AProperties);

  // 0 standard, 1 regular expression, 2 regular expression with inserted literals.
  virtual Byte ModeKind() const = 0;
  virtual void PasteDone() {}
  virtual void LoadMask(const String& AMask);
  virtual String EmptyValueText() { return String(); }
  virtual String ApplyMask(const String& AText, bool AHasLiterals) = 0;
  virtual void CursorToEnd() {}
  virtual bool AtLeftEdge() = 0;
  virtual bool AtRightEdge() = 0;
  virtual bool IsValueValid(const String& AText) = 0;
  virtual void SelectionChanged() {}
  virtual void PasteStarting() {}
  virtual bool BackspaceKey() = 0;
  virtual bool DeleteKey() = 0;
  virtual bool EndKey() = 0;
  virtual bool HomeKey() = 0;
  virtual bool LeftKey() = 0;
  virtual bool RightKey() = 0;
  virtual bool CharKey(WideChar& AChar) = 0;
  virtual void TextChanged(const String& AText) { (void)AText; }
  virtual void UpdateEditValue();
  virtual void InitEditValue() {}
  virtual String TextToValue(const String& AText, bool AHasLiterals) = 0;

  // A beep when the properties in use beep on errors.
  void SignalError();
  // The mode belongs to an editor whose inner edit exists and is usable.
  bool IsAttached() const;
  TkvCustomMaskEditProperties* PropertiesInUse() const;

  TkvCustomMaskEdit* Edit() const { return fEdit; }
  const String& Mask() const { return fMask; }
  TEditCharCase CharCase() const { return fCharCase; }
  void SetCharCase(TEditCharCase Value) { fCharCase = Value; }
  TkvEditEchoMode EchoMode() const { return fEchoMode; }
  void SetEchoMode(TkvEditEchoMode Value) { fEchoMode = Value; }
  Integer PasteLength() const { return fPasteLength; }
  void SetPasteLength(Integer Value) { fPasteLength = Value; }
  bool NeedsInitialising() const { return fNeedInitialise; }

 protected:
  // The inner edit as the modes see it (nothing without an attached editor).
  std::u32string Chars() const;
  Integer TextLength() const { return static_cast<Integer>(Chars().size()); }
  Integer SelStart() const;
  Integer SelLength() const;
  // Where the caret stands: at the end of a selection made towards the right.
  Integer Caret() const;
  bool HasWindow() const;
  void SetSelStart(Integer Value);
  void SetSelLength(Integer Value);
  // The inner edit shows the text (the caret goes to its start).
  void SetInnerText(const std::u32string& AText);
  void SendKeyDown(Word AKey);
  void SendChar(WideChar AChar);
  bool ShiftFlag() const;
  void SetShiftFlag(bool Value);

  TEditCharCase fCharCase = ecNormal;
  TkvEditEchoMode fEchoMode = eemNormal;
  String fMask;
  TkvCustomMaskEditProperties* fProperties;
  Integer fPasteLength = 0;
  TkvCustomMaskEdit* fEdit;
  bool fNeedInitialise = false;
};

// The standard mask: the caret is a one-character block that typing
// overwrites; literal positions are passed over.
class TkvMaskEditStandardMode : public TkvMaskEditCustomMode {
  DECLARE_CLASS(TkvMaskEditStandardMode, TkvMaskEditCustomMode)
 public:
  using TkvMaskEditCustomMode::TkvMaskEditCustomMode;

  // The character that marks an empty position (counted from 1).
  virtual char32_t GetBlankChar(Integer APosition);

  Byte ModeKind() const override { return 0; }
  void PasteDone() override;
  void LoadMask(const String& AMask) override;
  String EmptyValueText() override { return fMaskObject.EmptyValue(); }
  String ApplyMask(const String& AText, bool AHasLiterals) override;
  bool AtLeftEdge() override;
  bool AtRightEdge() override;
  bool IsValueValid(const String& AText) override;
  void SelectionChanged() override;
  void PasteStarting() override;
  bool BackspaceKey() override;
  bool DeleteKey() override;
  bool EndKey() override;
  bool HomeKey() override;
  bool LeftKey() override;
  bool RightKey() override;
  bool CharKey(WideChar& AChar) override;
  void TextChanged(const String& AText) override;
  void UpdateEditValue() override;
  void InitEditValue() override;
  String TextToValue(const String& AText, bool AHasLiterals) override;

  const TkvStandardMask& StandardMask() const { return fMaskObject; }

 protected:
  bool IsLiteral(Integer APosition) const;
  // Puts the caret (internal) and shows the overwrite block there.
  void PlaceCaret(Integer APosition);

 private:
  TkvStandardMask fMaskObject;
  Integer fPasteStart = 0;
};

// The regular expression: the text is split at the caret into the part the
// engine has consumed and the part after it.
class TkvMaskEditRegExprMode : public TkvMaskEditCustomMode {
  DECLARE_CLASS(TkvMaskEditRegExprMode, TkvMaskEditCustomMode)
 public:
  TkvMaskEditRegExprMode(TkvCustomMaskEdit* AEdit, TkvCustomMaskEditProperties* AProperties);

  virtual void CutSelection();
  virtual void ReinsertSelection();

  Byte ModeKind() const override { return 1; }
  void LoadMask(const String& AMask) override;
  String ApplyMask(const String& AText, bool AHasLiterals) override;
  void CursorToEnd() override;
  bool AtLeftEdge() override { return SelStart() == 0; }
  bool AtRightEdge() override { return SelStart() == TextLength(); }
  bool IsValueValid(const String& AText) override;
  void SelectionChanged() override { fResync = true; }
  bool BackspaceKey() override;
  bool DeleteKey() override;
  bool EndKey() override;
  bool HomeKey() override;
  bool LeftKey() override;
  bool RightKey() override;
  bool CharKey(WideChar& AChar) override;
  void TextChanged(const String& AText) override;
  void UpdateEditValue() override;
  String TextToValue(const String& AText, bool AHasLiterals) override {
    (void)AHasLiterals;
    return AText;
  }

  TkvRegExpr* Engine() const { return fEngine.get(); }
  const std::u32string& Consumed() const { return fConsumed; }
  const std::u32string& Remaining() const { return fRemaining; }

 protected:
  // The parts brought in step with the caret before a key is handled.
  virtual void SyncParts() { SyncSplit(); }
  void SyncSplit();
  // Whether the remaining part still follows what is consumed (the engine is left where it was).
  virtual bool RemainingFits();
  void DropRemaining();
  // Compiles AOther from this mode's compiled mask; False when there is none.
  bool CompileCopy(TkvRegExpr& AOther);
  bool Feed(char32_t& ACh) { return fEngine->Accept(ACh); }
  void StepLeft();
  void StepRight();
  bool CompleteMatch(const String& AText, TkvRegExpr& AEngine);

  bool fCaretFirst = false;
  std::u32string fConsumed;
  std::unique_ptr<TkvRegExpr> fEngine;
  std::u32string fSelected;
  std::u32string fRemaining;
  bool fResync = false;
};

// The regular expression with the forced literals inserted: a typed
// character and the literals inserted after it move and go as one unit.
class TkvMaskEditRegExprExMode : public TkvMaskEditRegExprMode {
  DECLARE_CLASS(TkvMaskEditRegExprExMode, TkvMaskEditRegExprMode)
 public:
  TkvMaskEditRegExprExMode(TkvCustomMaskEdit* AEdit, TkvCustomMaskEditProperties* AProperties);

  void CutSelection() override;
  void ReinsertSelection() override;

  Byte ModeKind() const override { return 2; }
  void PasteDone() override {}
  void LoadMask(const String& AMask) override;
  String EmptyValueText() override;
  String ApplyMask(const String& AText, bool AHasLiterals) override;
  void CursorToEnd() override;
  bool IsValueValid(const String& AText) override;
  void PasteStarting() override { SyncUnits(); }
  bool BackspaceKey() override;
  bool DeleteKey() override;
  bool EndKey() override;
  bool HomeKey() override;
  bool LeftKey() override;
  bool RightKey() override;
  bool CharKey(WideChar& AChar) override;
  void TextChanged(const String& AText) override;
  void InitEditValue() override;

 protected:
  void SyncParts() override;
  bool RemainingFits() override;
  void ResetInserted();
  void SyncUnits();
  // The remaining part fed again after an edit, so that the literals forced
  // at the end of the text are appended; the caret stays.
  void RefeedRemaining();
  // RefeedRemaining where the remaining part still fits, else DropRemaining.
  void FollowWithRemaining();
  void UnitForward();
  void UnitBack();
  // The literals forced at the start of the mask.
  String LeadingLiterals();
  // With a selection from 0 in a mask that starts with literals: they are
  // consumed again and the selection narrowed to what follows them (True then).
  bool NarrowLeadingSelection();

 private:
  String fProbeText;
  Integer fRemovedCount = 0;
  std::u32string fInserted;
};

// ---------------------------------------------------------------------------
// Mask edit properties
// ---------------------------------------------------------------------------

class TkvCustomMaskEditProperties : public TkvCustomTextEditProperties {
  DECLARE_CLASS(TkvCustomMaskEditProperties, TkvCustomTextEditProperties)
 public:
  explicit TkvCustomMaskEditProperties(TPersistent* AOwner);
  ~TkvCustomMaskEditProperties() override;
  void Assign(const TPersistent* Source) override;

  // The mode class of a kind (the date and time editors return their own).
  virtual TkvMaskEditModeClass GetModeClass(TkvEditMaskKind AKind) const;

  // Blank: empty, or only NUL, tab, line feed, form feed, carriage return and spaces.
  static bool IsMaskBlank(const String& AText);
  bool DefaultValidateOnEnter() const override { return true; }
  bool IsMasked() const { return !IsMaskBlank(GetEditMask()); }
  // A standard kind without an own mask uses the provider's edit mask.
  String GetEditMask() const;
  String EditMask() const { return GetEditMask(); }
  // An invalid regular expression raises EkvMaskEditError and keeps the old mask.
  void SetEditMask(const TkvEditMask& Value);
  const String& OwnEditMask() const { return fEditMask; }
  // The editor's step of a kind change: the own mask is set without a probe or notification.
  void StoreOwnEditMask(const String& Value) { fEditMask = Value; }
  TkvEditMaskKind MaskKind() const { return fMaskKind; }
  void SetMaskKind(TkvEditMaskKind Value);
  bool AlwaysShowBlanksAndLiterals() const { return fAlwaysShowBlanksAndLiterals; }
  void SetAlwaysShowBlanksAndLiterals(bool Value);
  bool CaseInsensitive() const { return fCaseInsensitive; }
  // True whenever CharCase is not ecNormal.
  void SetCaseInsensitive(bool Value);
  bool IgnoreMaskBlank() const { return fIgnoreMaskBlank; }
  void SetIgnoreMaskBlank(bool Value);
  // The value of an untouched editor, as the editor's mode last gave it.
  const String& GetEmptyValueText() const { return fEmptyString; }
  void SetEmptyValueText(const String& Value) { fEmptyString = Value; }

  void Changed() override;
  TClass GetContainerClass() const override;
  bool UseLookupData() const override;
  bool IsEditValueValid(Variant& AValue, bool AEditing) override;
  using TkvCustomTextEditProperties::IsEditValueValid;
  Cardinal GetDisplayFormatOptions() override;
  void MaxLengthChanged() override;
  void ChangeCharCase(TEditCharCase Value) override;
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            IkvEditValidationHost* AEditor) override;
  bool PublishesProperty(const String& AName) const override;

 protected:
  // A kind with assigned flags of its own names their class.
  TkvCustomMaskEditProperties(TPersistent* AOwner, TkvCustomEditPropertiesValuesClass AValuesClass);
  void DefineProperties(TFiler* Filer) override;

 private:
  // The value-conversion mode for the current kind and mask (none for a blank mask).
  TkvMaskEditCustomMode* TempMode();

  bool fAlwaysShowBlanksAndLiterals = false;
  bool fCaseInsensitive = true;
  String fEditMask;
  String fEmptyString;
  bool fIgnoreMaskBlank = false;
  TkvEditMaskKind fMaskKind = emkStandard;
  bool fMaxLengthSetting = false;
  std::unique_ptr<TkvMaskEditCustomMode> fTempMode;
};

// The mask editor's settings as forms stream them.
class TkvMaskEditProperties : public TkvCustomMaskEditProperties {
  DECLARE_CLASS(TkvMaskEditProperties, TkvCustomMaskEditProperties)
 public:
  explicit TkvMaskEditProperties(TPersistent* AOwner) : TkvCustomMaskEditProperties(AOwner) {}
  bool PublishesProperty(const String& AName) const override;
};

// Whether the mask editor's settings stream the property of that name: the
// mask settings and the text editor's (the kinds built on it add theirs).
bool IsMaskEditPublishedProperty(const String& AName);


// ---------------------------------------------------------------------------
// Mask edit control
// ---------------------------------------------------------------------------

// The text editor with a mask: while its properties carry one, keys, pastes
// and texts go through the mode; without one it is the text editor.
class TkvCustomMaskEdit : public TkvCustomTextEdit {
  DECLARE_CLASS(TkvCustomMaskEdit, TkvCustomTextEdit)
 public:
  explicit TkvCustomMaskEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TkvCustomMaskEdit() override;

  TkvCustomMaskEditProperties* ActiveMaskProperties() const {
    return static_cast<TkvCustomMaskEditProperties*>(ActiveProperties());
  }
  TkvMaskEditCustomMode* Mode() const { return fMode.get(); }
  bool IsMasked() const { return ActiveMaskProperties()->IsMasked(); }

  // The date and time editors decide these themselves.
  virtual bool IsMaskInForce() { return true; }
  // APosition counts from 1; a descendant may change the character (NUL refuses it).
  virtual bool IsMaskCharAccepted(WideChar& AChar, Integer APosition) {
    (void)AChar, (void)APosition;
    return true;
  }
  virtual void UpdateMaskText();

  // A key or character delivered at once to the inner edit, past the mask and
  // the application's key events.
  void SendKeyDown(Word AKey);
  void SendChar(WideChar AChar);
  void SetSelStartInternal(Integer Value);
  void SetSelLengthInternal(Integer Value);
  bool ShiftFlag() const { return fShiftFlag; }
  void SetShiftFlag(bool Value) { fShiftFlag = Value; }
  bool InternalKey() const { return fInternalKey; }
  // The caret's character index in the inner edit.
  Integer CaretIndex();

  String GetDisplayText() override;
  bool SetDisplayTextFromItem(const String& AText) override;
  void SetInnerEditText(const String& AText) override;
  void SynchronizeDisplayValue() override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditing) override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void SelChange() override;
  void Loaded() override;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void DblClick() override;

 protected:
  TkvCustomMaskEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass,
                    TComponentClass AInnerEditClass = TkvCustomInnerTextEdit::StaticClass());

  void InternalSetDisplayValue(const Variant& Value) override;
  void ContentChanged() override;
  void PropertiesChanged(TObject* Sender) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(WideChar& Key) override;
  void DoEditEnter() override;

 private:
  void Construct();
  void CreateMode(TkvEditMaskKind AKind);
  // The editor's OnKeyDown hook for a key the mask leaves to the host.
  void UnhandledKey(Word& Key, TShiftState Shift);

  bool fInternalSelection = false;
  std::unique_ptr<TkvMaskEditCustomMode> fMode;
  bool fInternalKey = false;
  bool fShiftFlag = false;
  String fDisplayText;
};

class TkvMaskEdit : public TkvCustomMaskEdit {
  DECLARE_CLASS(TkvMaskEdit, TkvCustomMaskEdit)
 public:
  explicit TkvMaskEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvMaskEditProperties* Properties() const {
    return static_cast<TkvMaskEditProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvMaskEditProperties* Value) { Properties()->Assign(Value); }
};

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

// Filter values of masked columns are typed through the column's mask; a
// plain regular expression becomes one that inserts its literals.
class TkvFilterMaskEditHelperMeta : public TkvFilterTextEditHelperMeta {
 public:
  using TkvFilterTextEditHelperMeta::TkvFilterTextEditHelperMeta;
  TClass GetEditorClass() const override;
  void GetOperatorSet(const TkvCustomEditProperties* AEditProperties, TkvValueTypeClass AValueTypeClass,
                      BuilderOperatorSet& ASet, bool AExtended) const override;
  void PrepareProperties(TkvCustomEditProperties* AProperties, TkvCustomEditProperties* ASourceProperties,
                         bool AKeepButtons) const override;
};

class TkvFilterMaskEditHelper : public TkvFilterTextEditHelper {
  DECLARE_CLASS_META(TkvFilterMaskEditHelper, TkvFilterTextEditHelper, TkvFilterMaskEditHelperMeta)
};

// The unit's start-up and shut-down: the mask editor in the editor registry
// and its filter helper with the filter edits controller.
void kvMaskEditInitialization();
void kvMaskEditFinalization();
