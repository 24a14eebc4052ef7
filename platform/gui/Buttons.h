// Speed buttons (graphic, flat or framed, grouped so that one stays down) and
// bitmap buttons (push buttons with a glyph and a kind that presets caption,
// modal result and the default and cancel roles). A glyph may hold up to four
// images side by side: up, disabled, pressed, down.
#pragma once

#include <memory>

#include "platform/gui/StdCtrls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// Where a glyph of GlyphSize and a caption of TextSize go inside Client;
// Margin -1 centres, Spacing -1 puts the caption in the middle of the rest.
void CalcButtonLayout(const TRect& Client, TSize GlyphSize, TSize TextSize, TButtonLayout Layout, int Margin,
                      int Spacing, TPoint& GlyphPos, TRect& TextBounds);

class TSpeedButton : public TGraphicControl {
  DECLARE_CLASS(TSpeedButton, TGraphicControl)
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  bool Flat() const { return fFlat; }
  void SetFlat(bool v);
  // Buttons with the same non-zero GroupIndex on one parent: one of them is down.
  int GroupIndex() const { return fGroupIndex; }
  void SetGroupIndex(int v);
  bool Down() const { return fDown; }
  // Without a group the button is never down; without AllowAllUp a down button of a group stays down.
  void SetDown(bool v);
  bool AllowAllUp() const { return fAllowAllUp; }
  void SetAllowAllUp(bool v);
  TBitmap* Glyph() const { return fGlyph.get(); }
  void SetGlyph(const TBitmap* v);
  int NumGlyphs() const { return fNumGlyphs; }
  void SetNumGlyphs(int v);
  TButtonLayout Layout() const { return fLayout; }
  void SetLayout(TButtonLayout v);
  int Spacing() const { return fSpacing; }
  void SetSpacing(int v);
  int Margin() const { return fMargin; }
  void SetMargin(int v);
  TButtonState State() const { return fState; }
  void Click() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void UpdateExclusive();
  bool fFlat = false;
  int fGroupIndex = 0;
  bool fDown = false;
  bool fAllowAllUp = false;
  std::unique_ptr<TBitmap> fGlyph;
  int fNumGlyphs = 1;
  TButtonLayout fLayout = blGlyphLeft;
  int fSpacing = 4;
  int fMargin = -1;
  TButtonState fState = bsUp;
  bool fDragging = false;
  bool fMouseInControl = false;
};

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TButton {
  DECLARE_CLASS(TBitBtn, TButton)
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;
  TBitBtnKind Kind() const { return fKind; }
  // Presets caption, modal result, Default (OK, Yes) and Cancel (Cancel, No).
  void SetKind(TBitBtnKind v);
  TBitmap* Glyph() const { return fGlyph.get(); }
  void SetGlyph(const TBitmap* v);
  int NumGlyphs() const { return fNumGlyphs; }
  void SetNumGlyphs(int v);
  TButtonLayout Layout() const { return fLayout; }
  void SetLayout(TButtonLayout v);
  int Spacing() const { return fSpacing; }
  void SetSpacing(int v);
  int Margin() const { return fMargin; }
  void SetMargin(int v);
  // bkClose closes the form; every kind then runs the push button's click.
  void Click() override;

 protected:
  void Paint() override;

 private:
  TBitBtnKind fKind = bkCustom;
  std::unique_ptr<TBitmap> fGlyph;
  int fNumGlyphs = 1;
  TButtonLayout fLayout = blGlyphLeft;
  int fSpacing = 4;
  int fMargin = -1;
};
