// The progress and wait windows: one of each for the whole program.
#include "app/uCommonLib.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <limits>

namespace {

const String kProgressCaption = "Fortschritt";

struct TProgressState {
  TForm* Window = nullptr;
  TLabel* Message = nullptr;
  TLabel* Time = nullptr;
  TProgressBar* Bar = nullptr;
  Cardinal StartTime = 0;
};

struct TWaitState {
  TForm* Window = nullptr;
  TLabel* Message = nullptr;
};

TProgressState& Progress() {
  static TProgressState state;
  return state;
}

TWaitState& Wait() {
  static TWaitState state;
  return state;
}

TForm* NewDialogWindow(const String& Caption, int ClientWidth, int ClientHeight) {
  auto* form = new TForm(nullptr);
  form->SetBorderStyle(bsDialog);
  form->SetBorderIcons({});
  form->SetCaption(Caption);
  // The client size counts from the frame that the window's border style gives.
  form->HandleNeeded();
  form->SetLeft(200);
  form->SetTop(131);
  form->SetClientWidth(ClientWidth);
  form->SetClientHeight(ClientHeight);
  form->SetPosition(poScreenCenter);
  return form;
}

// An auto-sized label takes the size of its text in the form's font.
TLabel* NewLabel(TForm* Form, const String& Name, bool AutoSize, int Left, int Top, int Width, int Height) {
  auto* label = new TLabel(Form);
  label->SetName(Name);
  label->SetAutoSize(AutoSize);
  label->SetBounds(Left, Top, Width, Height);
  label->SetParent(Form);
  return label;
}

void ShowAndRefresh(TForm* Form) {
  Form->Show();
  Form->Repaint();
  Application->ProcessMessages();
}

void CloseWindow(TForm*& Window) {
  if (!Window) return;
  TForm* form = Window;
  Window = nullptr;
  form->Hide();
  form->Release();
}

String RemainingTimeText(double Remaining) {
  if (Remaining < 0) return "Verbleibende Zeit: ?";
  const Int64 n = Trunc(Remaining);
  if (n <= 60) return "Verbleibende Zeit: " + IntToStr(n) + " Sekunden";
  return "Verbleibende Zeit: " + IntToStr(n / 60) + " Minuten und " + IntToStr(n % 60) + " Sekunden";
}

}  // namespace

void ShowProgress(const String& Text, int Maximum, const String& Language, int StartPosition) {
  TProgressState& p = Progress();
  if (p.Window || Maximum <= 0) return;
  TForm* form = NewDialogWindow(kProgressCaption, 247, 74);
  form->SetFormStyle(fsStayOnTop);
  p.Message = NewLabel(form, "laMSG", true, 4, 4, 0, 13);
  p.Message->SetCaption(Text);
  p.Time = NewLabel(form, "laTime", true, 4, 24, 0, 13);
  p.Time->SetCaption(Language == "ITA" ? "Tempo rimanente: sconosciuto" : "Verbleibende Zeit: unbekannt");
  p.Bar = new TProgressBar(form);
  p.Bar->SetBounds(4, 44, 237, 21);
  p.Bar->SetMin(0);
  p.Bar->SetMax(Maximum);
  p.Bar->SetPosition(StartPosition);
  p.Bar->SetTag(0);
  p.Bar->SetParent(form);
  p.Window = form;
  ShowAndRefresh(form);
  p.StartTime = GetTickCount();
}

void StepProgress(int Step) {
  TProgressState& p = Progress();
  if (!p.Window) return;
  p.Bar->StepBy(Step);
  p.Bar->SetTag(p.Bar->Tag() + Step);
  const Int64 elapsed = static_cast<Cardinal>(GetTickCount() - p.StartTime) / 1000;
  const int position = p.Bar->Position();
  const double remaining =
      elapsed * position != 0 ? double(p.Bar->Max()) / position * double(elapsed) - double(elapsed) : -1.0;
  if (p.Bar->Tag() >= p.Bar->Max() / 50) {
    p.Time->SetCaption(RemainingTimeText(remaining));
    p.Time->Repaint();
    Application->ProcessMessages();
    // The window may have been closed by a message handled just now.
    if (p.Bar) p.Bar->SetTag(0);
  }
}

void HideProgress() {
  TProgressState& p = Progress();
  TForm* window = p.Window;
  p = TProgressState();
  CloseWindow(window);
}

TProgressScope::TProgressScope(const String& Text, Int64 Maximum) {
  if (!Text.empty()) ShowProgress(Text, static_cast<int>(std::min<Int64>(Maximum, std::numeric_limits<int>::max())));
}

TProgressScope::~TProgressScope() { HideProgress(); }

void ShowWaitMessage(const String& Caption, const String& Text) {
  TWaitState& w = Wait();
  if (w.Window) return;
  TForm* form = NewDialogWindow(Caption, 247, 34);
  w.Message = NewLabel(form, "laMSG", false, 4, 4, 239, 26);
  w.Message->SetAlignment(taCenter);
  w.Message->SetWordWrap(true);
  w.Message->SetCaption(Text);
  w.Window = form;
  ShowAndRefresh(form);
}

void HideWaitMessage() {
  TWaitState& w = Wait();
  TForm* window = w.Window;
  w = TWaitState();
  CloseWindow(window);
}

TForm* ProgressWindow() { return Progress().Window; }
TLabel* ProgressMessageLabel() { return Progress().Message; }
TLabel* ProgressTimeLabel() { return Progress().Time; }
TProgressBar* ProgressBar() { return Progress().Bar; }
TForm* WaitWindow() { return Wait().Window; }
TLabel* WaitMessageLabel() { return Wait().Message; }
