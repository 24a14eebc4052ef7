// The calculator and the calculator editor. The calculator is a control of
// 27 push buttons on a grid that scales with the control or with its font,
// with a memory, one pending two-operand operation worked from left to right,
// keyboard shortcuts and hot tracking; it keeps no display of its own but
// reads and writes its number through two virtual operations. The calculator
// editor is a popup edit for floating-point numbers whose popup holds such a
// calculator writing every result straight into the editor's text. With the
// editor's settings, its filter helper and the unit's registration.
#pragma once

#include <array>
#include <limits>

#include "editors/kvDropDownEdit.h"
#include "foundation/kvControls.h"
#include "foundation/kvLookAndFeelPainters.h"

// The calculator works on 80-bit floats: its memory, accumulator and every
// result keep the 64-bit mantissa of the extended type.
static_assert(std::numeric_limits<Extended>::digits >= 64, "the calculator needs an extended float of 80 bits");

class TkvCustomCalcEdit;

// The buttons in value order; cbtNone is no button.
enum TkvCalcButtonId : Byte {
  cbtBack, cbtClearEntry, cbtClear, cbtMemClear, cbtMemRecall, cbtMemStore, cbtMemAdd,
  cbtDigit0, cbtDigit1, cbtDigit2, cbtDigit3, cbtDigit4, cbtDigit5, cbtDigit6, cbtDigit7, cbtDigit8, cbtDigit9,
  cbtNegate, cbtDecimal, cbtDivide, cbtMultiply, cbtSubtract, cbtAdd, cbtSqrt, cbtPercent, cbtReciprocal,
  cbtEquals, cbtNone
};
constexpr int kvCalcButtonCount = cbtNone;

// cesReady: the display shows a result or a cleared value (the next digit
// starts a number); cesEntering: the display holds the operand being typed;
// cesError: the display shows the error text (only CE and C act).
enum TkvCalcEntryState : Byte { cesReady, cesEntering, cesError };

struct TkvCalcButtonInfo {
  TkvCalcButtonId Kind = cbtNone;
  // At most four characters.
  String Caption;
  TColor TextColor = clBlack;
  // Client coordinates.
  TRect Bounds;
  // Drawn pressed.
  bool Down = false;
  // Drawn disabled and deaf to the mouse (the keyboard still reaches it).
  bool Grayed = false;
};

using TkvCalcButtonClickEvent = TEvent<void(TObject* Sender, TkvCalcButtonId& AButton)>;
using TkvCalcCloseRequestEvent = TEvent<void(TObject* Sender, TkvPopupCloseReason AReason)>;

// The number texts of the calculator, with the locale's decimal separator.
// General: rounded to APrecision significant digits, fixed for magnitudes
// from 0.0001 up to APrecision integer digits, else "1.5E-7" or "1E20".
String CalcGeneralText(Extended AValue, int APrecision);
// Scientific: always APrecision digits, "1.23450000000000E+3".
String CalcScientificText(Extended AValue, int APrecision);

class TkvCustomCalculator : public TkvControl {
  DECLARE_CLASS(TkvCustomCalculator, TkvControl)
 public:
  explicit TkvCustomCalculator(TComponent* AOwner);

  // True: the buttons follow the control's size and the font follows the
  // buttons; False: the buttons follow the font.
  bool FontFollowsSize() const { return fFontFollowsSize; }
  // The layout follows at the next resize.
  void SetFontFollowsSize(bool Value);
  bool BeepOnError() const { return fBeepOnError; }
  void SetBeepOnError(bool Value) { fBeepOnError = Value; }
  TBorderStyle CalcBorderStyle() const { return fBorderStyle; }
  void SetCalcBorderStyle(TBorderStyle Value);
  bool ShowFocusRect() const { return fShowFocusRect; }
  void SetShowFocusRect(bool Value);
  // Significant digits of results and the limit of typed characters (at least 2 act).
  Byte Precision() const { return fPrecision; }
  void SetPrecision(Byte Value) { fPrecision = Value; }

  Integer ButtonFontSize() const { return fButtonFontSize; }
  Integer ButtonWidth() const { return fButtonWidth; }
  Integer ButtonHeight() const { return fButtonHeight; }
  Integer WideButtonWidth() const { return fWideButtonWidth; }
  Integer HorzGap() const { return fHorzGap; }
  Integer VertGap() const { return fVertGap; }
  Integer CalcWidth() const { return fCalcWidth; }
  Integer CalcHeight() const { return fCalcHeight; }
  Extended Memory() const { return fMemory; }
  Extended Accumulator() const { return fAccumulator; }
  TkvCalcButtonId LastOperation() const { return fLastOperation; }
  TkvCalcEntryState EntryState() const { return fEntryState; }
  const TkvCalcButtonInfo& Button(TkvCalcButtonId AButton) const { return fButtons[AButton]; }
  TkvCalcButtonId HotButton() const { return fHotButton; }
  TkvCalcButtonId MousePressedButton() const { return fMousePressedButton; }
  TkvCalcButtonId KeyPressedButton() const { return fKeyPressedButton; }
  bool MouseTracking() const { return fMouseTracking; }
  bool IsPopup() const { return fIsPopup; }

  const TNotifyEvent& OnDisplayChange() const { return fOnDisplayChange; }
  void SetOnDisplayChange(TNotifyEvent Value) { fOnDisplayChange = std::move(Value); }
  const TkvCalcButtonClickEvent& OnCalcButtonClick() const { return fOnCalcButtonClick; }
  void SetOnCalcButtonClick(TkvCalcButtonClickEvent Value) { fOnCalcButtonClick = std::move(Value); }
  const TNotifyEvent& OnResult() const { return fOnResult; }
  void SetOnResult(TNotifyEvent Value) { fOnResult = std::move(Value); }
  const TkvCalcCloseRequestEvent& OnCloseRequest() const { return fOnCloseRequest; }
  void SetOnCloseRequest(TkvCalcCloseRequestEvent Value) { fOnCloseRequest = std::move(Value); }

  virtual TkvLookAndFeelPainterClass GetButtonPainter();
  virtual String GetDisplayText() { return String(); }
  virtual void SetDisplayText(const String& AText) { (void)AText; }
  virtual void RequestClose(TObject* Sender, TkvPopupCloseReason AReason);

  void ExecuteButton(TkvCalcButtonId AButton);
  // 0 in the error state and for a text that is no number (a lone "-").
  Extended GetDisplayValue();
  // Shown with max(2, Precision) significant digits; OnDisplayChange when the text changed.
  void SetDisplayValue(Extended AValue);
  void CopyToClipboard();
  void PasteFromClipboard();

  // The button under the client point, cbtNone for none.
  TkvCalcButtonId ButtonAt(Integer X, Integer Y) const;
  TkvCalcButtonId ButtonForKey(Word AKey, TShiftState AShift) const;
  static TkvCalcButtonId ButtonForChar(WideChar AChar);
  // The metrics for a client area of AWidth x AHeight, then the layout.
  void CalculateMetrics(Integer AWidth, Integer AHeight);

  void SetEnabled(bool Value) override;
  // The metrics from the client size (or the font), then the client takes the size they need.
  void Resize() override;
  // Also the popup edit sizes its calculator from the style font through these two.
  void FontChanged() override;
  void MouseLeave(TControl* AControl) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void FocusChanged() override;

  void LayoutButtons();
  void ResetState();
  void UpdateMemoryButtons();
  void PressButton(TkvCalcButtonId AButton);
  void ReleaseButton(TkvCalcButtonId AButton);
  void TrackPressedButton(Integer X, Integer Y);
  void StopPressTracking();
  void InvalidateButton(TkvCalcButtonId AButton);
  void StartEntry();
  void ClearAll();
  void ShowError();
  // An action of a key or mouse handler: a failure leaves no button held and
  // goes to the application's exception handling instead of out of the handler.
  template <class F>
  void Guarded(F&& AAction);
  void ForgetKeyButton() { fKeyPressedButton = cbtNone; }

  bool fIsPopup = false;

 private:
  void ExecuteOperation(TkvCalcButtonId AButton);
  bool HotTracks();
  void SetHotButton(TkvCalcButtonId AButton);

  bool fFontFollowsSize = true;
  bool fBeepOnError = true;
  TBorderStyle fBorderStyle = bsNone;
  bool fShowFocusRect = true;
  Integer fButtonFontSize = 8;
  Integer fButtonWidth = 28;
  Integer fButtonHeight = 22;
  Integer fWideButtonWidth = 47;
  Integer fHorzGap = 3;
  Integer fVertGap = 3;
  Integer fCalcWidth = 198;
  Integer fCalcHeight = 131;
  Extended fMemory = 0;
  TkvCalcButtonId fLastOperation = cbtEquals;
  Extended fAccumulator = 0;
  Byte fPrecision = 15;
  TkvCalcEntryState fEntryState = cesReady;
  std::array<TkvCalcButtonInfo, kvCalcButtonCount> fButtons;
  TkvCalcButtonId fHotButton = cbtNone;
  TkvCalcButtonId fMousePressedButton = cbtNone;
  TkvCalcButtonId fKeyPressedButton = cbtNone;
  bool fMouseTracking = false;
  bool fResizing = false;
  TNotifyEvent fOnDisplayChange;
  TkvCalcButtonClickEvent fOnCalcButtonClick;
  TNotifyEvent fOnResult;
  TkvCalcCloseRequestEvent fOnCloseRequest;
};

class TkvCalculator : public TkvCustomCalculator {
  DECLARE_CLASS(TkvCalculator, TkvCustomCalculator)
 public:
  explicit TkvCalculator(TComponent* AOwner) : TkvCustomCalculator(AOwner) {}
};

// The calculator in the editor's popup: its display is the editor's text.
class TkvPopupCalculator : public TkvCustomCalculator {
  DECLARE_CLASS(TkvPopupCalculator, TkvCustomCalculator)
 public:
  explicit TkvPopupCalculator(TComponent* AOwner);

  // Not owned.
  TkvCustomCalcEdit* Edit() const { return fEdit; }
  void SetEdit(TkvCustomCalcEdit* Value) { fEdit = Value; }

  TkvLookAndFeelPainterClass GetButtonPainter() override;
  String GetDisplayText() override;
  void SetDisplayText(const String& AText) override;
  // No key of an earlier opening counts as held.
  virtual void ResetKeyButton();

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;

 private:
  TkvCustomCalcEdit* fEdit = nullptr;
};

// ---------------------------------------------------------------------------
// Calculator editor
// ---------------------------------------------------------------------------

// The text editor's assigned flags and whether Precision was given.
class TkvCalcEditPropertiesValues : public TkvTextEditPropertiesValues {
  DECLARE_CLASS(TkvCalcEditPropertiesValues, TkvTextEditPropertiesValues)
 public:
  explicit TkvCalcEditPropertiesValues(TkvCustomEditProperties* AOwner) : TkvTextEditPropertiesValues(AOwner) {}
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;

  // Never streamed: the properties stream Precision themselves.
  bool Precision() const { return fPrecision; }
  void SetPrecision(bool Value);

 private:
  bool fPrecision = false;
};

class TkvCustomCalcEditProperties : public TkvCustomPopupEditProperties {
  DECLARE_CLASS(TkvCustomCalcEditProperties, TkvCustomPopupEditProperties)
 public:
  explicit TkvCustomCalcEditProperties(TPersistent* AOwner);
  void Assign(const TPersistent* Source) override;

  TkvCalcEditPropertiesValues* AssignedValues() const {
    return static_cast<TkvCalcEditPropertiesValues*>(TkvCustomEditProperties::AssignedValues());
  }
  // The calculator's own setting, apart from the base properties' one of that name.
  bool BeepOnError() const { return fBeepOnError; }
  void SetBeepOnError(bool Value);
  // The own value when assigned, else the default values provider's, else
  // 15; never above 15.
  Byte GetPrecision();
  Byte Precision() { return GetPrecision(); }
  void SetPrecision(Byte Value);
  bool QuickClose() const { return fQuickClose; }
  void SetQuickClose(bool Value);
  bool ScientificFormat() const { return fScientificFormat; }
  void SetScientificFormat(bool Value);
  bool UseThousandSeparator() const { return fUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value);

  // The text without thousand separators read as a number: accepted when it
  // reads as 0 or as a magnitude a double holds; an empty text is refused.
  bool ParseCalcText(const String& AText, Extended& AValue);

  TClass GetContainerClass() const override;
  // Numbers, Null, the empty string and strings that read as numbers.
  bool IsEditValueValid(Variant& AValue, bool AEditing) override;
  using TkvCustomPopupEditProperties::IsEditValueValid;
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditing) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            IkvEditValidationHost* AEditor) override;
  bool UsesDisplayFormat(bool AFocused) override;
  bool IsThousandSeparatorUsed(bool AEditing) override {
    (void)AEditing;
    return fUseThousandSeparator && !fScientificFormat;
  }
  bool IsDisplayValueValid(Variant& AValue, bool AEditing) override {
    (void)AValue, (void)AEditing;
    return true;
  }
  bool IsEditValueSetByPopup() override { return true; }
  bool IsPopupSizeable() override { return false; }
  bool PublishesProperty(const String& AName) const override;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fBeepOnError = true;
  Byte fPrecision = 15;
  bool fQuickClose = false;
  bool fScientificFormat = false;
  bool fUseThousandSeparator = false;
};

class TkvCalcEditProperties : public TkvCustomCalcEditProperties {
  DECLARE_CLASS(TkvCalcEditProperties, TkvCustomCalcEditProperties)
 public:
  explicit TkvCalcEditProperties(TPersistent* AOwner) : TkvCustomCalcEditProperties(AOwner) {}
};

class TkvCustomCalcEdit : public TkvCustomPopupEdit {
  DECLARE_CLASS(TkvCustomCalcEdit, TkvCustomPopupEdit)
 public:
  explicit TkvCustomCalcEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TkvCustomCalcEdit() override;

  TkvCustomCalcEditProperties* ActiveCalcProperties() const {
    return static_cast<TkvCustomCalcEditProperties*>(ActiveProperties());
  }
  TkvPopupCalculator* Calculator() const { return fCalculator; }

  // The edit value as a number: Null and the empty string read as 0.
  Extended Value();
  void SetValue(Extended AValue);

  // The display text as the edit value: Null for an empty or unreadable text.
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditing) override;
  void FormatChanged() override;
  bool CanOpenPopup() override;
  void CreatePopupWindow() override;
  void InitializePopupWindow() override;
  void SetupPopupWindow() override;
  void KeyPress(WideChar& Key) override;
  void PopupClosed(TObject* Sender) override;
  void PopupShowed(TObject* Sender) override;
  void PasteFromClipboard() override;
  // The calculator's way in: the text when the host allows editing.
  void SetCalculatorText(const String& AText);
  // The calculator's way back: DoEditKeyDown for a key the popup hands on.
  void HandOnKey(Word& Key, TShiftState Shift) { DoEditKeyDown(Key, Shift); }

 protected:
  TkvCustomCalcEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);
  void DoEnter() override;
  void DoExit() override;
  Variant InternalGetEditingValue() override;
  bool IsValidChar(WideChar AKey) override;
  void PropertiesChanged(TObject* Sender) override;

 private:
  void Construct();
  // Owned by the edit (freed first in the destructor).
  TkvPopupCalculator* fCalculator = nullptr;
};

class TkvCalcEdit : public TkvCustomCalcEdit {
  DECLARE_CLASS(TkvCalcEdit, TkvCustomCalcEdit)
 public:
  explicit TkvCalcEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvCalcEditProperties* Properties() const {
    return static_cast<TkvCalcEditProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvCalcEditProperties* Value) { Properties()->Assign(Value); }

 protected:
  // The text editor's face without Text, and the edit value.
  void DefineProperties(TFiler* Filer) override;
};

// Filter values of calculator columns are typed into a calculator editor
// whose "=" closes the popup.
class TkvFilterCalcEditHelperMeta : public TkvFilterDropDownEditHelperMeta {
 public:
  using TkvFilterDropDownEditHelperMeta::TkvFilterDropDownEditHelperMeta;
  TClass GetEditorClass() const override;
  void GetOperatorSet(const TkvCustomEditProperties* AEditProperties, TkvValueTypeClass AValueTypeClass,
                      BuilderOperatorSet& ASet, bool AExtended) const override;
  void PrepareProperties(TkvCustomEditProperties* AProperties, TkvCustomEditProperties* ASourceProperties,
                         bool AKeepButtons) const override;
};

class TkvFilterCalcEditHelper : public TkvFilterDropDownEditHelper {
  DECLARE_CLASS_META(TkvFilterCalcEditHelper, TkvFilterDropDownEditHelper, TkvFilterCalcEditHelperMeta)
};

// The unit's start-up and shut-down: the calculator editor in the editor
// registry and its filter helper with the filter edits controller.
void kvCalcInitialization();
void kvCalcFinalization();
