// The colour palette: a small pop-up form from which the user chooses the
// fill of a page background: one of 40 solid colours, no fill, any colour of
// the colour dialog (More Colors) or a fill effect (texture, pattern or
// picture) of the Fill Effects dialog.
#pragma once

#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "printing/base/qzBkgnd.h"

struct TqzBackgroundDlgData {
  TBorderStyle BorderStyle = bsNone;
  String FormCaption;
  String NoFillCaption;
  TColor AutoColor = TColor(0);
  bool ShowFillEffects = true;
  bool ShowMoreColors = true;
};

// " Page Background", "&No Fill", black, both buttons shown, no border.
void InitPageBackgroundDlgData(TqzBackgroundDlgData& Data);

// The no-fill button: a flat speed button with a sunken frame inside, and,
// with ShowColor, a square of its colour as its glyph.
class TqzNoFillButton : public TSpeedButton {
  DECLARE_CLASS(TqzNoFillButton, TSpeedButton)
 public:
  explicit TqzNoFillButton(TComponent* AOwner);
  TColor Color() const { return fColor; }
  void SetColor(TColor Value);
  bool ShowColor() const { return fShowColor; }
  void SetShowColor(bool Value);

 protected:
  void Paint() override;

 private:
  void UpdateGlyph();
  TColor fColor = TColor(0);
  bool fShowColor = false;
};

class TqzfmColorPalette : public TForm {
  DECLARE_CLASS(TqzfmColorPalette, TForm)
 public:
  explicit TqzfmColorPalette(TComponent* AOwner);
  ~TqzfmColorPalette() override;
  virtual void Setup(TqzBackground* ABackground, TPoint P, const TqzBackgroundDlgData& Data);
  bool Execute();
  // 0 running, 1 chosen, 2 dismissed.
  int ResultCode() const { return fResult; }
  // The colour button at a column (0..7) and row (0..4).
  TSpeedButton* ColorButton(int Column, int Row) const { return fButtons[Row][Column]; }
  TqzNoFillButton* NoFillButton() const { return fNoFill; }
  static TColor ButtonColor(int Tag);

  TPanel* pnlTop;
  TBevel* bvlNoFillHolder;
  TPanel* pnlMiddle;
  TPanel* pnlBottom;
  TSpeedButton* sBtnMoreColors;
  TSpeedButton* sBtnFillEffects;

  void ButtonClick(TObject* Sender);
  void sBtnMoreColorsClick(TObject* Sender);
  void sBtnFillEffectsClick(TObject* Sender);

 protected:
  void CreateParams(TCreateParams& Params) override;
  // The window offers neither restoring, minimizing, maximizing nor sizing.
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;

 private:
  void Dismiss();
  void UpdateHeight();
  void SetSolidColor(TColor Color);
  TSpeedButton* fButtons[5][8] = {};
  TqzNoFillButton* fNoFill;
  TqzBackground* fBackground = nullptr;
  TColor fCurrentColor = clWhite;
  TBorderStyle fPaletteBorder = bsNone;
  int fResult = 0;
};

// Runs the palette for the background at a screen point; True when the user
// chose something (the background has then been changed).
bool ShowColorPalette(TqzBackground* ABackground, TPoint P, const TqzBackgroundDlgData& Data);

// Called with the palette once it is shown (tests drive it from here).
extern std::function<void(TqzfmColorPalette*)> ColorPaletteShownHook;
