// Shared fixture of the window-layer tests: a manual clock, a scripted dialog
// presenter, a fresh key state, and a shown form with input helpers that feed
// the input boundary in screen coordinates and pump the queue.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

// A self-painted control that records the messages and events it sees.
class TProbe : public TCustomControl {
 public:
  explicit TProbe(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  std::vector<std::string> Log;
  int DlgCode = 0;
  bool LogMouseMoves = false;
  TColor PaintColor = clNone;

  void WndProc(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_LBUTTONDOWN: Log.push_back("WM_LBUTTONDOWN"); break;
      case WM_LBUTTONUP: Log.push_back("WM_LBUTTONUP"); break;
      case WM_LBUTTONDBLCLK: Log.push_back("WM_LBUTTONDBLCLK"); break;
      case WM_NCLBUTTONDOWN: Log.push_back("WM_NCLBUTTONDOWN"); break;
      case WM_CAPTURECHANGED: Log.push_back("WM_CAPTURECHANGED"); break;
      case WM_MOUSEMOVE:
        if (LogMouseMoves)
          Log.push_back("WM_MOUSEMOVE " + std::to_string(GET_X_LPARAM(Message.LParam)) + "," +
                        std::to_string(GET_Y_LPARAM(Message.LParam)));
        break;
      case WM_GETDLGCODE:
        Message.Result = DlgCode;
        return;
      default: break;
    }
    TCustomControl::WndProc(Message);
  }

 protected:
  void Click() override {
    Log.push_back("Click");
    TCustomControl::Click();
  }
  void DblClick() override {
    Log.push_back("DblClick");
    TCustomControl::DblClick();
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Log.push_back(std::string("MouseDown") + (Shift.Contains(ssDouble) ? " double" : ""));
    TCustomControl::MouseDown(Button, Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Log.push_back("MouseUp");
    TCustomControl::MouseUp(Button, Shift, X, Y);
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    Log.push_back("KeyDown " + std::to_string(Key));
    TCustomControl::KeyDown(Key, Shift);
  }
  void KeyPress(WideChar& Key) override {
    Log.push_back("KeyPress " + std::string(1, static_cast<char>(Key)));
    TCustomControl::KeyPress(Key);
  }
  void KeyUp(Word& Key, TShiftState Shift) override {
    Log.push_back("KeyUp " + std::to_string(Key));
    TCustomControl::KeyUp(Key, Shift);
  }
  void DoEnter() override {
    Log.push_back("Enter");
    TCustomControl::DoEnter();
  }
  void DoExit() override {
    Log.push_back("Exit");
    TCustomControl::DoExit();
  }
  void Paint() override {
    if (PaintColor == clNone) return;
    Canvas()->Brush()->SetColor(PaintColor);
    Canvas()->FillRect(ClientRect());
  }
};

class WinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock(&Clock_);
    SetDialogPresenter(&Presenter);
    ResetKeyState();
    SetDoubleClickTime(500);
    Form = new TForm(Application);
    Form->SetName("Form1");
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 300, 200);
  }
  void TearDown() override {
    delete Form;
    Pump();
    SetDialogPresenter(nullptr);
    SetClock(nullptr);
  }

  TProbe* AddProbe(TWinControl* parent, const char* name, int x, int y, int w = 100, int h = 40) {
    auto* p = new TProbe(Form);
    p->SetName(name);
    p->SetBounds(x, y, w, h);
    p->SetParent(parent);
    return p;
  }
  void ShowForm() {
    Form->Show();
    Pump();
  }
  static void Pump() { Application->ProcessMessages(); }
  static TPoint ScreenOf(TControl* c, int x, int y) { return c->ClientToScreen(TPoint(x, y)); }
  void Press(TPoint screen) {
    InputMouseMove(screen);
    InputMouseButton(screen, TInputButton::Left, true);
    Pump();
  }
  void Release(TPoint screen) {
    InputMouseButton(screen, TInputButton::Left, false);
    Pump();
  }
  void Key(Word vk, const String& text = String()) {
    InputKey(vk, true, text);
    Pump();
    InputKey(vk, false);
    Pump();
  }

  TManualClock Clock_{45000.0, 1000000};
  TScriptedPresenter Presenter;
  TForm* Form = nullptr;
};
