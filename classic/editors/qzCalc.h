// The keypad of the classic calculator editor: 27 buttons drawn by the
// control itself, mouse and keyboard handling, and the arithmetic with a
// pending operator, an operand and a memory. The number shown belongs to the
// user of the keypad, reached through GetDisplayText and SetDisplayText.
#pragma once

#include <array>

#include "classic/editors/qzCntner.h"
#include "platform/gui/Graphics.h"

enum TqzButtonStyle { bsStandard, bsFlat, bsExtraFlat };

// The buttons by index; cbNone (27) means no button.
enum TqzCalcButtonKind : int {
  cbBack, cbCancelEntry, cbClear, cbMC, cbMR, cbMS, cbMPlus,
  cbNum0, cbNum1, cbNum2, cbNum3, cbNum4, cbNum5, cbNum6, cbNum7, cbNum8, cbNum9,
  cbSign, cbDecimal, cbDiv, cbMul, cbSub, cbAdd, cbSqrt, cbPercent, cbRev, cbEqual, cbNone
};
constexpr int qzCalcButtonCount = cbNone;

struct TqzCalcButton {
  String Text;  // at most four characters
  TColor Color = clBlue;
  TRect BoundsRect;
  bool Down = false;
  bool Grayed = false;
};

using TqzCalcButtonClickEvent = TEvent<void(TObject* Sender, TqzCalcButtonKind& AButton)>;

class TCustomqzCalculator : public TqzInplacePopupControl {
  DECLARE_CLASS(TCustomqzCalculator, TqzInplacePopupControl)
 public:
  explicit TCustomqzCalculator(TComponent* AOwner);
  ~TCustomqzCalculator() override;

  virtual void GetDisplayText(String& S) { S.clear(); }
  virtual void SetDisplayText(const String&) {}

  // Presses a button logically, as a click or its key would.
  void Execute(TqzCalcButtonKind AButton);
  Extended GetValue();
  void SetValue(Extended Value);
  void Clear();
  void CopyToClipboard();
  void PasteFromClipboard();
  // Fits the metrics to the client size, lays the buttons out and resets.
  void UpdateLayout();
  // No pending operator, nothing being entered, an empty memory.
  void ResetOperations();

  TqzButtonStyle ButtonStyle() const { return fButtonStyle; }
  void SetButtonStyle(TqzButtonStyle Value);
  bool ShowButtonFrame() const { return fShowButtonFrame; }
  void SetShowButtonFrame(bool Value);
  bool FocusRectVisible() const { return fFocusRectVisible; }
  void SetFocusRectVisible(bool Value);
  bool AutoFontSize() const { return fAutoFontSize; }
  void SetAutoFontSize(bool Value);
  // bsNone or bsSingle; a frame only while the keypad stands alone.
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // With a single border: the sunken client edge instead of a plain line.
  bool Ctl3D() const { return fCtl3D; }
  void SetCtl3D(bool Value);
  bool BeepOnError() const { return fBeepOnError; }
  void SetBeepOnError(bool Value) { fBeepOnError = Value; }
  Integer Precision() const { return fPrecision; }
  void SetPrecision(Integer Value) { fPrecision = Value; }
  bool UsedAsPopup() const { return fUsedAsPopup; }
  void SetUsedAsPopup(bool Value) { fUsedAsPopup = Value; }

  // 0 a result is shown, 1 a number is being entered, 2 error.
  Integer Status() const { return fStatus; }
  TqzCalcButtonKind Operator() const { return fOperator; }
  Extended Operand() const { return fOperand; }
  Extended Memory() const { return fMemory; }
  const TqzCalcButton& Buttons(TqzCalcButtonKind Index) const { return fButtons[size_t(Index)]; }
  // The button under a point in client coordinates, or cbNone.
  TqzCalcButtonKind ButtonAt(TPoint P) const;
  TqzCalcButtonKind HotButton() const { return fHotButton; }

  Integer BtnWidth() const { return fBtnWidth; }
  Integer BtnHeight() const { return fBtnHeight; }
  Integer LargeBtnWidth() const { return fLargeBtnWidth; }
  Integer XOfs() const { return fXOfs; }
  Integer YOfs() const { return fYOfs; }
  Integer FontSize() const { return fFontSize; }
  Integer CalcWidth() const { return fCalcWidth; }
  Integer CalcHeight() const { return fCalcHeight; }

  const TqzCalcButtonClickEvent& OnButtonClick() const { return fOnButtonClick; }
  void SetOnButtonClick(TqzCalcButtonClickEvent Value) { fOnButtonClick = std::move(Value); }
  const TNotifyEvent& OnResult() const { return fOnResult; }
  void SetOnResult(TNotifyEvent Value) { fOnResult = std::move(Value); }
  const TNotifyEvent& OnDisplayChange() const { return fOnDisplayChange; }
  void SetOnDisplayChange(TNotifyEvent Value) { fOnDisplayChange = std::move(Value); }
  const TNotifyEvent& OnError() const { return fOnError; }
  void SetOnError(TNotifyEvent Value) { fOnError = std::move(Value); }

  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  TqzCalcButtonClickEvent fOnButtonClick;
  TNotifyEvent fOnResult;
  TNotifyEvent fOnDisplayChange;
  TNotifyEvent fOnError;

  void CalcMetrics();
  void LayoutButtons();
  void PaintButton(TqzCalcButtonKind Index);
  void InvalidateButton(TqzCalcButtonKind Index);
  void SetButtonDown(TqzCalcButtonKind Index, bool Down);
  void SetHotButton(TqzCalcButtonKind Index);
  void PressKeyButton(TqzCalcButtonKind Index);
  void ReleaseKeyButton();
  void StopTracking();
  void UpdateMemoryButtons();
  void Error();
  void BeepIfWanted();
  // Writes a changed text through SetDisplayText and tells OnDisplayChange.
  void ShowText(const String& S);
  String DisplayText();
  void BeginEntry();

  std::array<TqzCalcButton, qzCalcButtonCount> fButtons;
  TqzButtonStyle fButtonStyle = bsStandard;
  bool fShowButtonFrame = false;
  bool fFocusRectVisible = true;
  bool fAutoFontSize = true;
  TBorderStyle fBorderStyle = bsNone;
  bool fCtl3D = false;
  bool fBeepOnError = true;
  Integer fPrecision = 13;
  bool fUsedAsPopup = false;
  TqzCalcButtonKind fTrackButton = cbNone;
  TqzCalcButtonKind fHotButton = cbNone;
  TqzCalcButtonKind fKeyButton = cbNone;
  bool fTracking = false;
  bool fSizing = false;
  Integer fStatus = 0;
  TqzCalcButtonKind fOperator = cbNone;
  Extended fOperand = 0;
  Extended fMemory = 0;
  Integer fBtnWidth = 28, fBtnHeight = 22, fLargeBtnWidth = 47, fXOfs = 4, fYOfs = 4, fFontSize = 8;
  Integer fCalcWidth = 207, fCalcHeight = 137;
};

// The error text and the shared drawing bitmap.
extern String qzCalcErrorText;
void qzCalcInitialization();
void qzCalcFinalization();
