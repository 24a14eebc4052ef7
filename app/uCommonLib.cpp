// The progress and wait windows: one of each for the whole program.
#include "app/uCommonLib.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// TCommonLabel
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TCommonLabel)

TCommonLabel::TCommonLabel(TComponent* AOwner) : TGraphicControl(AOwner) {}

void TCommonLabel::SetAutoSize(bool Value) {
  fAutoSize = Value;
  AdjustSize();
}

void TCommonLabel::SetCentered(bool Value) {
  fCentered = Value;
  Invalidate();
}

void TCommonLabel::SetWordWrap(bool Value) {
  fWordWrap = Value;
  Invalidate();
}

void TCommonLabel::SetText(const String& Value) {
  TGraphicControl::SetText(Value);
  AdjustSize();
  Invalidate();
}

void TCommonLabel::AdjustSize() {
  if (!fAutoSize) return;
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Font());
  SetBounds(Left(), Top(), measure.Canvas()->TextWidth(Caption()), Height());
}

void TCommonLabel::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  TRect r = ClientRect();
  String text = Caption();
  if (fWordWrap)
    c->TextRect(r, text, {fCentered ? TTextFormats::tfCenter : TTextFormats::tfLeft, TTextFormats::tfWordBreak});
  else
    c->TextRect(r, text, {fCentered ? TTextFormats::tfCenter : TTextFormats::tfLeft, TTextFormats::tfSingleLine});
}

// ---------------------------------------------------------------------------
// TCommonProgressBar
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TCommonProgressBar)

TCommonProgressBar::TCommonProgressBar(TComponent* AOwner) : TCustomControl(AOwner) {}

void TCommonProgressBar::SetMin(int Value) {
  fMin = Value;
  fMax = std::max(fMax, fMin);
  SetPosition(fPosition);
  Invalidate();
}

void TCommonProgressBar::SetMax(int Value) {
  fMax = Value;
  fMin = std::min(fMin, fMax);
  SetPosition(fPosition);
  Invalidate();
}

void TCommonProgressBar::SetPosition(int Value) {
  const int v = std::clamp(Value, fMin, fMax);
  if (v == fPosition) return;
  fPosition = v;
  Invalidate();
}

void TCommonProgressBar::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  c->Brush()->SetColor(clBtnShadow);
  c->FrameRect(r);
  const Int64 range = Int64(fMax) - fMin;
  if (range <= 0) return;
  const int inner = r.Width() - 4;
  const int filled = static_cast<int>(inner * (Int64(fPosition) - fMin) / range);
  if (filled <= 0) return;
  c->Brush()->SetColor(clHighlight);
  c->FillRect(TRect(r.Left + 2, r.Top + 2, r.Left + 2 + filled, r.Bottom - 2));
}

// ---------------------------------------------------------------------------
// The windows
// ---------------------------------------------------------------------------

namespace {

const String kProgressCaption = "Fortschritt";

struct TProgressState {
  TForm* Window = nullptr;
  TCommonLabel* Message = nullptr;
  TCommonLabel* Time = nullptr;
  TCommonProgressBar* Bar = nullptr;
  Cardinal StartTime = 0;
};

struct TWaitState {
  TForm* Window = nullptr;
  TCommonLabel* Message = nullptr;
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
  form->SetBorderIcons(0);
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

TCommonLabel* NewLabel(TForm* Form, const String& Name, int Left, int Top, int Width, int Height) {
  auto* label = new TCommonLabel(Form);
  label->SetName(Name);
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
  p.Message = NewLabel(form, "laMSG", 4, 4, 0, 13);
  p.Message->SetCaption(Text);
  p.Time = NewLabel(form, "laTime", 4, 24, 0, 13);
  p.Time->SetCaption(Language == "ITA" ? "Tempo rimanente: sconosciuto" : "Verbleibende Zeit: unbekannt");
  p.Bar = new TCommonProgressBar(form);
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

void ShowWaitMessage(const String& Caption, const String& Text) {
  TWaitState& w = Wait();
  if (w.Window) return;
  TForm* form = NewDialogWindow(Caption, 247, 34);
  w.Message = NewLabel(form, "laMSG", 4, 4, 239, 26);
  w.Message->SetAutoSize(false);
  w.Message->SetCentered(true);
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
TCommonLabel* ProgressMessageLabel() { return Progress().Message; }
TCommonLabel* ProgressTimeLabel() { return Progress().Time; }
TCommonProgressBar* ProgressBar() { return Progress().Bar; }
TForm* WaitWindow() { return Wait().Window; }
TCommonLabel* WaitMessageLabel() { return Wait().Message; }
