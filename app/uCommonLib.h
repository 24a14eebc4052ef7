// The progress window (a bar and an estimate of the remaining time) and the
// wait window (a centred message) that long operations show while they run on
// the GUI thread. Both are modeless, exist at most once each, and stay alive
// by processing the pending window messages whenever they change.
#pragma once

#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

// Shows the progress window unless one is shown or Maximum is 0 or less. The
// first time text is Italian for the language code "ITA", else German.
void ShowProgress(const String& Text, int Maximum, const String& Language = String(), int StartPosition = 0);
// Advances the bar and, about fifty times over a full run, the time estimate.
void StepProgress(int Step);
void HideProgress();

// Shows the progress window unless Text is empty and hides it however the
// scope ends, so a loop that fails leaves no window up.
class TProgressScope {
 public:
  TProgressScope(const String& Text, Int64 Maximum);
  ~TProgressScope();
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;
};

void ShowWaitMessage(const String& Caption, const String& Text);
void HideWaitMessage();

// The windows while they are shown (nullptr otherwise), for their callers' tests.
TForm* ProgressWindow();
TLabel* ProgressMessageLabel();
TLabel* ProgressTimeLabel();
TProgressBar* ProgressBar();
TForm* WaitWindow();
TLabel* WaitMessageLabel();
