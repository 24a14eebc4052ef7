// The printing system's small controls: a panel its owner paints, a box
// that shows a picture centred (or a hint without one), a warning pane that
// slides in with its text, a numeric edit with up and down buttons and a
// legend, and an owner-drawn colour combo box.
#pragma once

#include <cmath>
#include <memory>

#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"

// A panel whose owner paints it (OnPaint with the panel as sender; its Canvas).
class TqzPSPaintPanel : public TCustomPanel {
  DECLARE_CLASS(TqzPSPaintPanel, TCustomPanel)
 public:
  explicit TqzPSPaintPanel(TComponent* AOwner);
  void SetEdgeInner(TBevelCut Value) { SetBevelInner(Value); }
  void SetEdgeOuter(TBevelCut Value) { SetBevelOuter(Value); }
  TCanvas* Canvas() const { return TCustomControl::Canvas(); }
  const TNotifyEvent& OnPaint() const { return fOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { fOnPaint = std::move(Value); }

 protected:
  void Paint() override;

 private:
  TNotifyEvent fOnPaint;
};

// Shows its picture centred (clipped when larger), else its hint text centred.
class TqzPSImageScrollBox : public TCustomControl {
  DECLARE_CLASS(TqzPSImageScrollBox, TCustomControl)
 public:
  explicit TqzPSImageScrollBox(TComponent* AOwner);
  ~TqzPSImageScrollBox() override;
  TPicture* Picture() const { return fPicture.get(); }
  void SetPicture(const TPicture* Value) { fPicture->Assign(Value); }
  // The picture has a graphic that is not empty.
  bool HasPicture() const;
  const String& HintText() const { return fHintText; }
  void SetHintText(const String& Value);

 protected:
  void Paint() override;

 private:
  void PictureChanged(TObject*) { Invalidate(); }
  std::unique_ptr<TPicture> fPicture;
  String fHintText;
};

// Slides a pane into view (State true) or out of it (false); here at once.
class TqzPSBitmapAnimator : public TCustomControl {
  DECLARE_CLASS(TqzPSBitmapAnimator, TCustomControl)
 public:
  using TCustomControl::TCustomControl;
  bool State() const { return fState; }
  void SetState(bool Value);

 private:
  bool fState = false;
};

// A warning sign and a hint text.
class TqzPSWarningPane : public TqzPSBitmapAnimator {
  DECLARE_CLASS(TqzPSWarningPane, TqzPSBitmapAnimator)
 public:
  explicit TqzPSWarningPane(TComponent* AOwner);
  // Shown: the pane comes with the text (only the text changes when it is
  // shown already); not shown: it goes.
  void ShowWarning(bool Visible, const String& Text);
  const String& Hint() const { return fHint; }
  void SetHint(const String& Value);

 protected:
  void Paint() override;

 private:
  String fHint;
};

enum class TqzPSSpinValueType { svtInteger, svtFloat };
using enum TqzPSSpinValueType;
using TqzPSSpinButtonClickEvent = TEvent<void(TObject* Sender, int Button)>;

// A numeric edit with an up and a down button (0 up, 1 down) at its right and
// a legend after the number ("%", say). Up and Down step by Increment, Page Up
// and Page Down by PageIncrement; characters the value type refuses are
// dropped with a beep; the value is kept within MinValue .. MaxValue.
class TqzPSSpinEdit : public TCustomControl {
  DECLARE_CLASS(TqzPSSpinEdit, TCustomControl)
 public:
  explicit TqzPSSpinEdit(TComponent* AOwner);
  ~TqzPSSpinEdit() override;

  TqzPSSpinValueType ValueType() const { return fValueType; }
  void SetValueType(TqzPSSpinValueType Value);
  int Decimal() const { return fDecimal; }
  void SetDecimal(int Value);
  double Increment() const { return fIncrement; }
  void SetIncrement(double Value) { fIncrement = Value; }
  double PageIncrement() const { return fPageIncrement; }
  void SetPageIncrement(double Value) { fPageIncrement = Value; }
  double MinValue() const { return fMinValue; }
  void SetMinValue(double Value);
  double MaxValue() const { return fMaxValue; }
  void SetMaxValue(double Value);
  // Both bounds hold unless MinValue and MaxValue are equal (no bounds then).
  bool CheckBounds() const { return fMinValue != fMaxValue; }
  virtual double GetValue();
  virtual void SetValue(double Value);
  int GetAsInteger() { return int(std::lround(GetValue())); }
  void SetAsInteger(int Value) { SetValue(Value); }
  void SetDefaultValue() { SetValue(DefaultValue()); }
  String GetLegendText() const { return fLegendText; }
  void SetLegendText(const String& Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  bool Flat() const { return fFlat; }
  void SetFlat(bool Value);
  // The edit inside (for focus and tests).
  TEdit* Edit() const { return fEdit; }
  String Text() const;

  // Presses a button: 0 steps up, 1 down.
  void ButtonClick(int Button);
  TRect ButtonRect(int Button) const;

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  const TqzPSSpinButtonClickEvent& OnButtonClick() const { return fOnButtonClick; }
  void SetOnButtonClick(TqzPSSpinButtonClickEvent Value) { fOnButtonClick = std::move(Value); }
  const TKeyPressEvent& OnSpinKeyPress() const { return fOnSpinKeyPress; }
  void SetOnSpinKeyPress(TKeyPressEvent Value) { fOnSpinKeyPress = std::move(Value); }

 protected:
  virtual String GetTextWithoutLegend() const;
  virtual bool IsValidChar(WideChar Key);
  virtual double CheckValue(double Value);
  virtual double DefaultValue() { return CheckBounds() ? fMinValue : 0; }
  // The number as the edit shows it (the legend follows).
  virtual String FormatValue(double Value) const;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void EditKeyDown(TObject*, Word& Key, TShiftState Shift);
  void EditKeyPress(TObject*, WideChar& Key);
  void EditExit(TObject*);
  void EditChange(TObject*);
  void ShowValue(double Value);
  TEdit* fEdit;
  TqzPSSpinValueType fValueType = svtInteger;
  int fDecimal = 2;
  double fIncrement = 1, fPageIncrement = 10, fMinValue = 0, fMaxValue = 0;
  String fLegendText;
  bool fFlat = false, fShowing = false;
  TNotifyEvent fOnChange;
  TqzPSSpinButtonClickEvent fOnButtonClick;
  TKeyPressEvent fOnSpinKeyPress;
};

enum class TqzColorType { ctPure, ctAll };
using enum TqzColorType;

// An owner-drawn list of colours: the automatic colour first (when shown),
// the sixteen pure colours, and "Custom..." last (when shown), which asks the
// colour dialog. Each item shows a swatch and, when asked, the colour's name.
class TqzPSColorCombo : public TCustomComboBox {
  DECLARE_CLASS(TqzPSColorCombo, TCustomComboBox)
 public:
  explicit TqzPSColorCombo(TComponent* AOwner);
  TqzColorType ColorTypes() const { return fColorTypes; }
  void SetColorTypes(TqzColorType Value);
  bool ShowColorName() const { return fShowColorName; }
  void SetShowColorName(bool Value);
  TColor AutoColor() const { return fAutoColor; }
  void SetAutoColor(TColor Value);
  bool ShowAutoColor() const { return fShowAutoColor; }
  void SetShowAutoColor(bool Value);
  bool ShowCustomColor() const { return fShowCustomColor; }
  void SetShowCustomColor(bool Value);
  // The chosen colour (the automatic one for the auto item); a colour not in
  // the list is kept as the custom colour.
  TColor GetColorValue() const;
  void SetColorValue(TColor Value);
  // The colour an item stands for.
  TColor ItemColor(int Index) const;

 protected:
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void Change() override;

 private:
  void Fill();
  int IndexOfColor(TColor Value) const;
  TqzColorType fColorTypes = ctPure;
  bool fShowColorName = true, fShowAutoColor = false, fShowCustomColor = true;
  TColor fAutoColor = clWindowText;
  TColor fCustomColor = clBlack;
  TColor fColor = clBlack;
  bool fFilling = false;
  int fLastIndex = -1;
};

// The printing system's shared colour and font dialogs, made on first use
// and freed at the unit's shutdown.
class TqzPSColorDialog : public TColorDialog {
  DECLARE_CLASS(TqzPSColorDialog, TColorDialog)
 public:
  using TColorDialog::TColorDialog;
};
class TqzPSFontDialog : public TFontDialog {
  DECLARE_CLASS(TqzPSFontDialog, TFontDialog)
 public:
  using TFontDialog::TFontDialog;
};
TqzPSColorDialog* PSColorDialog();
TqzPSFontDialog* PSFontDialog();

void qzExtCtrlsInitialization();
void qzExtCtrlsFinalization();
