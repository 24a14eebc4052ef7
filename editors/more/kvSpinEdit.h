// The spin editor: a 64-bit integer or a double in a masked text with two
// spin buttons (four with the fast ones). Buttons, the arrow and page keys and
// the wheel step the value, stopping at the bounds or wrapping around them; a
// held button repeats. Its settings, the control, the filter helper and the
// unit's registration.
#pragma once

#include <memory>

#include "editors/kvMaskEdit.h"

class TkvCustomSpinEdit;
class TkvCustomSpinEditProperties;
class TkvTimer;

enum class TkvSpinEditValueType : Byte { vtInt, vtFloat };
enum class TkvSpinEditButtonsPosition : Byte { sbpHorzLeftRight, sbpHorzRight, sbpVert };

// Spin buttons by index: 0 decrement, 1 increment, 2 fast decrement, 3 fast increment.
constexpr Integer kvSpinDown = 0, kvSpinUp = 1, kvSpinFastDown = 2, kvSpinFastUp = 3;

// How a step treats the range: 0 not at all, 1 stop at a bound, 2 wrap around.
constexpr Byte kvSpinRangeNone = 0, kvSpinRangeStop = 1, kvSpinRangeWrap = 2;

// One step from AValue by AStep within AMin..AMax. False when no step is made.
// Nothing overflows: the differences to the bounds are taken in a wider type,
// and a wrap goes round modulo the range's width (AMax - AMin + 1), so a step
// wider than the range still lands inside it.
bool kvSpinStepInt(Int64 AValue, Int64 AStep, Int64 AMin, Int64 AMax, Byte ARangeMode, Int64& AResult);
bool kvSpinStepFloat(Double AValue, Double AStep, Double AMin, Double AMax, Byte ARangeMode, Double& AResult);

// The arrow a spin button shows (0 up, 1 down, 2 left, 3 right): up and down
// in the vertical column, left and right side by side.
int kvSpinButtonArrowDirection(TkvSpinEditButtonsPosition APosition, Integer AButton);

class TkvSpinEditButtons : public TPersistent {
  DECLARE_CLASS(TkvSpinEditButtons, TPersistent)
 public:
  explicit TkvSpinEditButtons(TkvCustomSpinEditProperties* AOwner) : fOwner(AOwner) {}
  void Assign(const TPersistent* Source) override;

  TkvSpinEditButtonsPosition Position() const { return fPosition; }
  void SetPosition(TkvSpinEditButtonsPosition Value);
  bool ShowFastButtons() const { return fShowFastButtons; }
  void SetShowFastButtons(bool Value);

 protected:
  TPersistent* GetOwner() const override;

 private:
  void Changed();
  TkvCustomSpinEditProperties* fOwner;
  TkvSpinEditButtonsPosition fPosition = TkvSpinEditButtonsPosition::sbpVert;
  bool fShowFastButtons = false;
};

// The text editor's assigned flags and whether ValueType was given.
class TkvSpinEditPropertiesValues : public TkvTextEditPropertiesValues {
  DECLARE_CLASS(TkvSpinEditPropertiesValues, TkvTextEditPropertiesValues)
 public:
  explicit TkvSpinEditPropertiesValues(TkvCustomEditProperties* AOwner) : TkvTextEditPropertiesValues(AOwner) {}
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;

  bool ValueType() const { return fValueType; }
  void SetValueType(bool Value);

 private:
  bool fValueType = false;
};

// The editor's program reads a text that is not a number: it may give the
// value, an error text, or clear the error.
using TkvSpinEditGetValueEvent =
    TEvent<void(TObject* Sender, const String& AText, Variant& AValue, String& ErrorText, bool& Error)>;

class TkvCustomSpinEditProperties : public TkvCustomMaskEditProperties {
  DECLARE_CLASS(TkvCustomSpinEditProperties, TkvCustomMaskEditProperties)
 public:
  explicit TkvCustomSpinEditProperties(TPersistent* AOwner);
  ~TkvCustomSpinEditProperties() override;
  void Assign(const TPersistent* Source) override;

  TkvSpinEditPropertiesValues* AssignedValues() const {
    return static_cast<TkvSpinEditPropertiesValues*>(TkvCustomEditProperties::AssignedValues());
  }

  // The text as a number of the value type; False (and Null) when it is none.
  bool TextToValue(const String& AText, Variant& AValue);
  // A double (vtFloat) or a 64-bit integer (vtInt).
  Variant ToValueType(const Variant& AValue);
  // The type's smallest and largest values.
  void GetTypeLimit(Variant& AMin, Variant& AMax);
  // A number below an active MinValue becomes MinValue, above an active MaxValue MaxValue.
  Variant ClampValue(const Variant& AValue);
  // 0 in the value type, clamped into the bounds.
  Variant ClampedZero() { return ToValueType(ClampValue(Variant(0))); }

  virtual bool HasLimitedRange() { return true; }
  virtual Byte GetRangeMode();
  // The active bound, for vtInt rounded to an integer, else the type's limit.
  virtual Variant GetMaxValueVariant();
  virtual Variant GetMinValueVariant();
  virtual bool ValidatesNumberText() { return true; }
  // Null and an empty string count as 0.
  virtual Variant PrepareValue(const Variant& AValue);
  virtual bool KeepsSelectionOnSpin() { return false; }

  TkvSpinEditButtons* SpinButtons() const { return fSpinButtons.get(); }
  void SetSpinButtons(const TkvSpinEditButtons* Value) { fSpinButtons->Assign(Value); }
  bool CanEdit() const { return fCanEdit; }
  void SetCanEdit(bool Value);
  bool Circular() const { return fCircular; }
  void SetCircular(bool Value);
  Double Increment() const { return fIncrement; }
  void SetIncrement(Double Value);
  Double LargeIncrement() const { return fLargeIncrement; }
  void SetLargeIncrement(Double Value);
  bool ExceptionOnInvalidInput() const { return fExceptionOnInvalidInput; }
  void SetExceptionOnInvalidInput(bool Value);
  bool UseCtrlIncrement() const { return fUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool Value);
  // The stored type when assigned, else by the default values provider
  // (vtFloat for floating-point data), else vtFloat.
  TkvSpinEditValueType ValueType();
  void SetValueType(TkvSpinEditValueType Value);
  const TkvSpinEditGetValueEvent& OnGetValue() const { return fOnGetValue; }
  void SetOnGetValue(TkvSpinEditGetValueEvent Value) { fOnGetValue = std::move(Value); }

  TClass GetContainerClass() const override;
  TkvCustomEditViewDataClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  // As inherited; the view data learns the button a key of the owning editor holds.
  TkvCustomEditViewData* CreateViewData(TkvCustomEditStyle* AStyle, bool AIsInplace, bool AHideValue = false) override;
  void Changed() override;
  bool IsEditValueValid(Variant& AValue, bool AEditing) override;
  using TkvCustomMaskEditProperties::IsEditValueValid;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            IkvEditValidationHost* AEditor) override;
  bool UsesDisplayFormat(bool AFocused) override;
  Variant GetEmptyDisplayValue() override;
  bool IsEditValueNumeric() override { return true; }
  bool IsDisplayValueValid(Variant& AValue, bool AEditing) override;
  bool PublishesProperty(const String& AName) const override;

  // The focused display text of a value.
  String FocusedText(const Variant& AValue);
  // The value's plain number text.
  String PlainText(const Variant& AValue);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  std::unique_ptr<TkvSpinEditButtons> fSpinButtons;
  bool fCanEdit = true;
  bool fCircular = false;
  Double fIncrement = 1;
  Double fLargeIncrement = 10;
  bool fExceptionOnInvalidInput = false;
  bool fUseCtrlIncrement = false;
  TkvSpinEditValueType fValueType = TkvSpinEditValueType::vtFloat;
  TkvSpinEditGetValueEvent fOnGetValue;
  bool fChangingButtons = false;
};

// The spin buttons painted with arrows, double ones for the fast buttons;
// their frames share one line between neighbouring spin buttons, and with
// the native spin theme a line in the background colour parts the
// increment from the decrement.
class TkvSpinEditViewInfo : public TkvCustomTextEditViewInfo {
  DECLARE_CLASS(TkvSpinEditViewInfo, TkvCustomTextEditViewInfo)
 public:
  Integer ArrowSize = 0;
  TkvSpinEditButtonsPosition ButtonsPosition = TkvSpinEditButtonsPosition::sbpVert;
  // The delimiter line from DelimiterFrom up to DelimiterTo (left out), one
  // pixel wide; empty when the two are equal.
  TPoint DelimiterFrom, DelimiterTo;
  // The spin buttons are painted with the native spin theme's parts.
  bool NativeSpinTheme = false;
  void Assign(const TkvContainerViewInfo* ASource) override;
  void DrawContent(TkvCanvas* ACanvas) override;

 protected:
  void DrawButtonBorderHotFlat(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R, TColor& ABrushColor,
                               TColor& ATextColor) override;
  void DrawButtonBorderNative(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& AContentRect) override;
  void DrawButtonBorderOffice(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, TRect& R, TRect& AContentRect,
                              TColor& ABrushColor) override;
  void DrawNativeButtonBackground(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, const TRect& R) override;
  void DrawButtonGlyph(TkvCanvas* ACanvas, TkvEditButtonViewInfo* AButton, const TRect& AContentRect,
                       TColor ATextColor) override;

 private:
  bool IsSpinButton(const TkvEditButtonViewInfo* AButton) const;
  // The sides of AButton that another spin button touches: those a frame
  // leaves to the neighbour (TowardsText: the left or right side towards the
  // text, and the top), else the top and bottom between a column's buttons.
  TkvBorders SharedSides(const TkvEditButtonViewInfo* AButton, bool ATowardsText) const;
};

// A button held by a spin key is pressed and takes no hot tracking. The
// spin buttons are laid out together: stacked in a column, side by side on
// the right, or the decrement buttons left of the text.
class TkvSpinEditViewData : public TkvCustomTextEditViewData {
  DECLARE_CLASS(TkvSpinEditViewData, TkvCustomTextEditViewData)
 public:
  using TkvCustomTextEditViewData::TkvCustomTextEditViewData;
  // 0, or the index + 1 of the button a key of the editor holds (the
  // properties' CreateViewData tells it).
  Byte HeldButton = 0;

  bool CanHotTrackButtons(TkvCustomEditViewInfo* AViewInfo, Integer AIndex) override;
  bool IsButtonPressed(TkvCustomEditViewInfo* AViewInfo, Integer AIndex) override;
  void Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TkvMouseButtonCode AButton,
                 TShiftState AShift, TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) override;
  void CalculateButtonBounds(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo, TRect& AArea,
                             Integer AIndex) override;
  void CalculateButtonParams(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo, TRect& AArea,
                             Integer AIndex) override;
  // The look paints natively and the spin theme is there.
  bool UsesSpinTheme() const;

 protected:
  // The spin parts are chosen with the layout.
  void PrepareThemeData(TkvEditButtonViewInfo* AButton) override { (void)AButton; }

 private:
  // Whether the properties' button of that index is a spin button.
  bool IsSpinButton(Integer AButtonIndex) const;
  // The decrement buttons of sbpHorzLeftRight stand left of the text.
  bool IsLeftSpinButton(Integer AButtonIndex) const;
  void LayOutSpinButtons(TkvCanvas* ACanvas, TkvSpinEditViewInfo* AViewInfo, TRect& AArea);
};

class TkvSpinEditProperties : public TkvCustomSpinEditProperties {
  DECLARE_CLASS(TkvSpinEditProperties, TkvCustomSpinEditProperties)
 public:
  explicit TkvSpinEditProperties(TPersistent* AOwner) : TkvCustomSpinEditProperties(AOwner) {}
};

class TkvCustomSpinEdit : public TkvCustomMaskEdit {
  DECLARE_CLASS(TkvCustomSpinEdit, TkvCustomMaskEdit)
 public:
  explicit TkvCustomSpinEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TkvCustomSpinEdit() override;

  TkvCustomSpinEditProperties* ActiveSpinProperties() const {
    return static_cast<TkvCustomSpinEditProperties*>(ActiveProperties());
  }

  // The step of a button in the value type's terms (negative for 0 and 2).
  virtual Variant GetIncrement(Integer AButton);
  // Focused: the typed text when the user typed, else the last accepted value;
  // unfocused: the stored value. What is no number reads as 0 in the bounds.
  virtual Variant GetValue();
  virtual void GetValueText(const Variant& AValue, String& AText);
  // Only a number the properties accept is stored.
  virtual void SetValue(const Variant& AValue);
  // One step of the button; True when the text changed.
  virtual bool DoSpin(Integer AButton);

  // Reads a display text; False when it is no number (the last good value then).
  bool TextToValueChecked(const String& ADisplayValue, bool ARaise, String& AErrorText, Variant& AValue);
  // The own properties' OnGetValue, then the repository item's; False when there is none.
  bool DoGetValue(const String& AText, Variant& AValue, String& AErrorText, bool& AError);
  bool HasGetValueHandler();

  // 0, or the index + 1 of the button a key holds.
  Byte HeldButton() const { return fHeldButton; }
  bool TextTyped() const { return fTextTyped; }
  const Variant& LastValue() const { return fValue; }
  TkvTimer* RepeatTimer() const { return fRepeatTimer.get(); }
  void StartRepeat();
  void StopRepeat();

  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditing) override;
  void SynchronizeDisplayValue() override;
  void ApplyEditFormat() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void ClearSelection() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;

 protected:
  TkvCustomSpinEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);

  TkvContainerStyleValues GetUnusedStyleValues() const override {
    return TkvCustomMaskEdit::GetUnusedStyleValues() | 4096;
  }
  bool RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                        bool AIsMouseEvent) override;
  // Also with a repository item's properties, which no editor owns, the
  // view data learns the button a key holds.
  TkvCustomEditViewData* CreateViewData() override;
  void ContentChanged() override;
  void DoButtonDown(Integer AButtonViewInfoIndex) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(WideChar& Key) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  Variant InternalGetEditingValue() override { return GetValue(); }
  bool IsValidChar(WideChar AKey) override;
  void PropertiesChanged(TObject* Sender) override;
  void SynchronizeEditValue() override;
  void FocusChanged() override;
  // What the published editors stream of themselves: BeepOnEnter, Properties and the styles.
  void DefineEditorProperties(TFiler* Filer);
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

 private:
  void Construct();
  void RepeatTick();
  template <class F>
  void AsTyping(F AEdit);
  void SetHeldButton(Byte Value);

  Variant fValue;
  bool fTextTyped = false;
  bool fTyping = false;
  Byte fHeldButton = 0;
  std::unique_ptr<TkvTimer> fRepeatTimer;
};

class TkvSpinEdit : public TkvCustomSpinEdit {
  DECLARE_CLASS(TkvSpinEdit, TkvCustomSpinEdit)
 public:
  explicit TkvSpinEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvSpinEditProperties* Properties() const {
    return static_cast<TkvSpinEditProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvSpinEditProperties* Value) { Properties()->Assign(Value); }
  Variant Value() { return GetValue(); }

 protected:
  TkvSpinEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass)
      : TkvCustomSpinEdit(AOwner, AIsInplace, APropertiesClass) {}
  // The editor's own properties and Value when it is not 0.
  void DefineProperties(TFiler* Filer) override;
};

// Filter values of numeric columns are typed into a spin editor that keeps
// the column's buttons and can always be typed into.
class TkvFilterSpinEditHelperMeta : public TkvFilterMaskEditHelperMeta {
 public:
  using TkvFilterMaskEditHelperMeta::TkvFilterMaskEditHelperMeta;
  bool KeepsEditButtons() const override { return true; }
  TClass GetEditorClass() const override;
  void GetOperatorSet(const TkvCustomEditProperties* AEditProperties, TkvValueTypeClass AValueTypeClass,
                      BuilderOperatorSet& ASet, bool AExtended) const override;
  void PrepareProperties(TkvCustomEditProperties* AProperties, TkvCustomEditProperties* ASourceProperties,
                         bool AKeepButtons) const override;
};

class TkvFilterSpinEditHelper : public TkvFilterMaskEditHelper {
  DECLARE_CLASS_META(TkvFilterSpinEditHelper, TkvFilterMaskEditHelper, TkvFilterSpinEditHelperMeta)
};

// The unit's start-up and shut-down: the spin editor in the editor registry
// and its filter helper with the filter edits controller.
void kvSpinEditInitialization();
void kvSpinEditFinalization();
