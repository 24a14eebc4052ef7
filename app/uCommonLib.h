// The progress window (a bar and an estimate of the remaining time) and the
// wait window (a centred message) that long operations show while they run on
// the GUI thread. Both are modeless, exist at most once each, and stay alive
// by processing the pending window messages whenever they change.
#pragma once

#include "platform/gui/Forms.h"

// The text of a window line, painted on the window's background.
class TCommonLabel : public TGraphicControl {
  DECLARE_CLASS(TCommonLabel, TGraphicControl)
 public:
  explicit TCommonLabel(TComponent* AOwner);
  // An auto-sized label takes the width of its text (its height stays).
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool Value);
  bool Centered() const { return fCentered; }
  void SetCentered(bool Value);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool Value);
  void SetText(const String& Value) override;

 protected:
  void Paint() override;

 private:
  void AdjustSize();
  bool fAutoSize = true;
  bool fCentered = false;
  bool fWordWrap = false;
};

// A horizontal bar filled in proportion to Position within Min..Max.
class TCommonProgressBar : public TCustomControl {
  DECLARE_CLASS(TCommonProgressBar, TCustomControl)
 public:
  explicit TCommonProgressBar(TComponent* AOwner);
  int Min() const { return fMin; }
  void SetMin(int Value);
  int Max() const { return fMax; }
  void SetMax(int Value);
  // Kept within Min..Max.
  int Position() const { return fPosition; }
  void SetPosition(int Value);
  void StepBy(int Delta) { SetPosition(static_cast<int>(std::clamp<Int64>(Int64(fPosition) + Delta, fMin, fMax))); }

 protected:
  void Paint() override;

 private:
  int fMin = 0;
  int fMax = 100;
  int fPosition = 0;
};

// Shows the progress window unless one is shown or Maximum is 0 or less. The
// first time text is Italian for the language code "ITA", else German.
void ShowProgress(const String& Text, int Maximum, const String& Language = String(), int StartPosition = 0);
// Advances the bar and, about fifty times over a full run, the time estimate.
void StepProgress(int Step);
void HideProgress();

void ShowWaitMessage(const String& Caption, const String& Text);
void HideWaitMessage();

// The windows while they are shown (nullptr otherwise), for their callers' tests.
TForm* ProgressWindow();
TCommonLabel* ProgressMessageLabel();
TCommonLabel* ProgressTimeLabel();
TCommonProgressBar* ProgressBar();
TForm* WaitWindow();
TCommonLabel* WaitMessageLabel();
