// Mouse and keyboard through the input boundary: message order of clicks and
// double clicks, capture after a non-client press, the key pipeline with the
// TranslateMessage model, dialog codes, focus moves with a vetoing exit handler.
#include "WinTestSupport.h"

#include <functional>

using Log = std::vector<std::string>;

TEST_F(WinTest, ClickAndDoubleClickArriveInPlatformOrder) {
  TProbe* p = AddProbe(Form, "P", 10, 10);
  ShowForm();
  p->Log.clear();
  const TPoint pt = ScreenOf(p, 5, 5);
  Press(pt);
  Release(pt);
  // The release gives the capture up (told at once), then clicks.
  EXPECT_EQ(p->Log, (Log{"WM_LBUTTONDOWN", "MouseDown", "WM_LBUTTONUP", "WM_CAPTURECHANGED", "Click", "MouseUp"}));

  p->Log.clear();
  Clock_.Advance(1000);
  Press(pt);
  Release(pt);
  Clock_.Advance(100);
  Press(pt);
  Release(pt);
  EXPECT_EQ(p->Log, (Log{"WM_LBUTTONDOWN", "MouseDown", "WM_LBUTTONUP", "WM_CAPTURECHANGED", "Click", "MouseUp",
                         "WM_LBUTTONDBLCLK", "DblClick", "MouseDown double", "WM_LBUTTONUP", "WM_CAPTURECHANGED",
                         "MouseUp"}));
}

TEST_F(WinTest, NoDoubleClickAfterTheTimeOrWithoutTheStyle) {
  TProbe* p = AddProbe(Form, "P", 10, 10);
  TProbe* q = AddProbe(Form, "Q", 10, 60);
  q->SetControlStyle(q->ControlStyle() - TControlStyle{csDoubleClicks});
  ShowForm();
  const TPoint pp = ScreenOf(p, 5, 5);
  Press(pp);
  Release(pp);
  Clock_.Advance(600);
  Press(pp);
  Release(pp);
  EXPECT_EQ(std::count(p->Log.begin(), p->Log.end(), "Click"), 2);
  EXPECT_EQ(std::count(p->Log.begin(), p->Log.end(), "WM_LBUTTONDBLCLK"), 0);

  const TPoint qp = ScreenOf(q, 5, 5);
  Press(qp);
  Release(qp);
  Clock_.Advance(50);
  Press(qp);
  Release(qp);
  EXPECT_EQ(std::count(q->Log.begin(), q->Log.end(), "Click"), 2);
  EXPECT_EQ(std::count(q->Log.begin(), q->Log.end(), "DblClick"), 0);
}

// A control with a 2-pixel sunken frame that captures the mouse on a frame press.
class TFramed : public TProbe {
 public:
  using TProbe::TProbe;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCLBUTTONDOWN) {
      Log.push_back("WM_NCLBUTTONDOWN " + std::to_string(Message.WParam));
      SetCapture(Handle());
      return;
    }
    TProbe::WndProc(Message);
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TProbe::CreateParams(Params);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
};

TEST_F(WinTest, NonClientPressWithCaptureDeliversClientMovesAndRelease) {
  auto* f = new TFramed(Form);
  f->SetBounds(20, 20, 100, 50);
  f->SetParent(Form);
  f->LogMouseMoves = true;
  ShowForm();
  EXPECT_EQ(f->ClientWidth(), 96);
  f->Log.clear();
  const TPoint frame = Form->ClientToScreen(TPoint(21, 30));  // inside the edge, outside the client
  Press(frame);
  ASSERT_FALSE(f->Log.empty());
  EXPECT_EQ(f->Log.front(), "WM_NCLBUTTONDOWN " + std::to_string(HTBORDER));
  f->Log.clear();
  InputMouseMove(Form->ClientToScreen(TPoint(200, 100)));  // far outside the control
  Pump();
  Release(Form->ClientToScreen(TPoint(200, 100)));
  // Client coordinates: the client area starts at 22,22 of the form.
  EXPECT_EQ(f->Log, (Log{"WM_MOUSEMOVE 178,78", "WM_LBUTTONUP", "WM_CAPTURECHANGED", "MouseUp"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinTest, KeyDownCanRemoveThePendingCharacter) {
  TProbe* p = AddProbe(Form, "P", 10, 10);
  ShowForm();
  ASSERT_TRUE(p->Focused());
  p->Log.clear();
  p->SetOnKeyDown(TKeyEvent::Function(
      [](TObject*, Word& Key, TShiftState) {
        if (Key == 'A') {
          TMsg m;
          PeekMessage(m, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE);
        }
        if (Key == 'B') Key = 0;  // cancels the key, keeps its character
      },
      nullptr));
  Key('A', "a");
  Key('B', "b");
  Key('C', "c");
  EXPECT_EQ(p->Log, (Log{"KeyDown 65", "KeyUp 65", "KeyDown 66", "KeyPress b", "KeyUp 66", "KeyDown 67",
                         "KeyPress c", "KeyUp 67"}));
}

TEST_F(WinTest, DialogCodeDecidesWhoGetsTheArrowKeys) {
  TProbe* a = AddProbe(Form, "A", 10, 10);
  TProbe* b = AddProbe(Form, "B", 10, 60);
  TProbe* c = AddProbe(Form, "C", 10, 110);
  a->DlgCode = DLGC_WANTARROWS;
  ShowForm();
  ASSERT_TRUE(a->Focused());
  Key(VK_DOWN);
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(a->Log.back(), "KeyUp 40");
  b->SetFocus();
  Pump();
  b->Log.clear();
  Key(VK_DOWN);  // b does not want arrows: the form moves the focus on
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(Form->ActiveControl(), c);
  EXPECT_EQ(std::count(b->Log.begin(), b->Log.end(), "KeyDown 40"), 0);
  Key(VK_TAB);  // wraps to the first control
  EXPECT_TRUE(a->Focused());
  a->DlgCode = DLGC_WANTTAB;
  Key(VK_TAB);
  EXPECT_TRUE(a->Focused());
}

TEST_F(WinTest, ExitHandlerRaisingKeepsTheFocusAndShowsTheMessage) {
  TProbe* a = AddProbe(Form, "A", 10, 10);
  TProbe* b = AddProbe(Form, "B", 10, 60);
  ShowForm();
  ASSERT_TRUE(a->Focused());
  a->SetOnExit(TNotifyEvent::Function([](TObject*) { throw Exception("Wert ungültig"); }, nullptr));
  SetCapture(a->Handle());
  b->SetFocus();
  Pump();
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(Form->ActiveControl(), a);
  EXPECT_EQ(Form->FocusedControl(), a);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(std::count(b->Log.begin(), b->Log.end(), "Enter"), 0);
  ASSERT_EQ(Presenter.Requests().size(), 1u);
  EXPECT_EQ(Presenter.Requests()[0].Kind, "MessageBox");
  EXPECT_EQ(Presenter.Requests()[0].Text, "Wert ungültig.");

  a->SetOnExit(nullptr);
  b->SetFocus();
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(b->Log.back(), "Enter");
}

TEST_F(WinTest, AFocusMoveTheExitRefusesLeavesTheFormNamingTheControlThatKeptIt) {
  TProbe* a = AddProbe(Form, "A", 10, 10);
  TProbe* b = AddProbe(Form, "B", 10, 60);
  ShowForm();
  ASSERT_TRUE(a->Focused());
  // Refusing by raising, and (as editors validate) taking the focus back first, then raising.
  const TNotifyEvent refusals[] = {
      TNotifyEvent::Function([](TObject*) { throw Exception("Wert ungültig"); }, nullptr),
      TNotifyEvent::Function(
          [a](TObject*) {
            a->SetFocus();
            throw Exception("Wert ungültig");
          },
          a),
  };
  struct Route {
    const char* name;
    std::function<void()> move;
  } routes[] = {
      {"SetFocus", [&] { b->SetFocus(); }},
      {"ActiveControl", [&] {
         try {
           Form->SetActiveControl(b);
         } catch (const Exception&) {
         }
       }},
      {"Tab", [&] { Key(VK_TAB); }},
      {"click", [&] {
         Press(ScreenOf(b, 5, 5));
         Release(ScreenOf(b, 5, 5));
       }},
  };
  for (size_t k = 0; k < std::size(refusals); ++k) {
    a->SetOnExit(refusals[k]);
    for (const Route& r : routes) {
      r.move();
      Pump();
      EXPECT_TRUE(a->Focused()) << r.name << " " << k;
      EXPECT_EQ(Form->ActiveControl(), a) << r.name << " " << k;
      EXPECT_EQ(Form->FocusedControl(), a) << r.name << " " << k;
    }
  }
}

TEST_F(WinTest, EnterAndExitRunUpAndDownTheParentChain) {
  auto* panel = new TProbe(Form);
  panel->SetName("Panel");
  panel->SetControlStyle(panel->ControlStyle() + TControlStyle{csAcceptsControls});
  panel->SetBounds(0, 0, 200, 100);
  panel->SetParent(Form);
  panel->SetTabStop(false);
  TProbe* inner = AddProbe(panel, "Inner", 5, 5);
  TProbe* outer = AddProbe(Form, "Outer", 10, 120);
  ShowForm();
  outer->SetFocus();
  panel->Log.clear();
  inner->SetFocus();
  EXPECT_EQ(panel->Log, (Log{"Enter"}));
  EXPECT_EQ(inner->Log.back(), "Enter");
  outer->SetFocus();
  EXPECT_EQ(inner->Log.back(), "Exit");
  EXPECT_EQ(panel->Log, (Log{"Enter", "Exit"}));
}

TEST_F(WinTest, WheelDeltasAccumulateToNotches) {
  TProbe* p = AddProbe(Form, "P", 10, 10);
  ShowForm();
  int ups = 0, downs = 0;
  p->SetOnMouseWheelUp(TMouseWheelUpDownEvent::Function(
      [&](TObject*, TShiftState, TPoint, bool& h) { ++ups, h = true; }, &ups));
  p->SetOnMouseWheelDown(TMouseWheelUpDownEvent::Function(
      [&](TObject*, TShiftState, TPoint, bool& h) { ++downs, h = true; }, &downs));
  const TPoint pt = ScreenOf(p, 5, 5);
  InputMouseWheel(pt, 60);
  Pump();
  EXPECT_EQ(ups, 0);
  InputMouseWheel(pt, 60);
  Pump();
  EXPECT_EQ(ups, 1);
  InputMouseWheel(pt, -240);
  Pump();
  EXPECT_EQ(downs, 2);
}

TEST_F(WinTest, ShortcutTexts) {
  struct Case {
    TShortCut sc;
    const char* text;
  } cases[] = {
      {static_cast<TShortCut>('S' | scCtrl), "Ctrl+S"},
      {static_cast<TShortCut>(VK_F5 | scShift | scCtrl), "Shift+Ctrl+F5"},
      {VK_DELETE, "Del"},
      {static_cast<TShortCut>('X' | scAlt), "Alt+X"},
      {static_cast<TShortCut>(VK_RETURN | scCtrl), "Ctrl+Enter"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortCutToText(c.sc), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.sc) << c.text;
  }
  EXPECT_EQ(TextToShortCut("ctrl+s"), static_cast<TShortCut>('S' | scCtrl));
  EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
  EXPECT_EQ(TextToShortCut("Hyper+Q"), 0);
  EXPECT_EQ(ShortCut(VK_F2, TShiftState{ssAlt}), static_cast<TShortCut>(VK_F2 | scAlt));
}

TEST_F(WinTest, ComposedTextAndQueuedFocusMoves) {
  TProbe* a = AddProbe(Form, "A", 10, 10);
  TProbe* b = AddProbe(Form, "B", 10, 60);
  ShowForm();
  std::u16string typed;
  a->SetOnKeyPress(TKeyPressEvent::Function([&](TObject*, WideChar& Key) { typed += Key; }, &typed));
  InputText("ä€");
  Pump();
  EXPECT_EQ(typed, u"ä€");
  PostMessage(Form->Handle(), WM_NEXTDLGCTL, 0, 0);
  EXPECT_TRUE(a->Focused());  // queued: nothing happens before the message is handled
  Pump();
  EXPECT_TRUE(b->Focused());
  PostMessage(Form->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(a->Handle()), 1);
  Pump();
  EXPECT_TRUE(a->Focused());
}

TEST_F(WinTest, KeyStateServiceDrivesShiftStatesAndCharacters) {
  TProbe* p = AddProbe(Form, "P", 10, 10);
  ShowForm();
  TShiftState seen;
  p->SetOnKeyDown(TKeyEvent::Function([&](TObject*, Word&, TShiftState s) { seen = s; }, &seen));
  InputKey(VK_SHIFT, true);
  Pump();
  Byte keys[256];
  ASSERT_TRUE(GetKeyboardState(keys));
  EXPECT_TRUE(keys[VK_SHIFT] & 0x80);
  p->Log.clear();
  Key('Q');  // no text from the window system: the character comes from the key state
  EXPECT_EQ(seen, TShiftState{ssShift});
  EXPECT_EQ(p->Log[1], "KeyPress Q");
  InputKey(VK_SHIFT, false);
  Pump();
  SetKeyToggled(VK_CAPITAL, true);
  p->Log.clear();
  Key('Q');
  EXPECT_EQ(p->Log[1], "KeyPress Q");
  SetKeyToggled(VK_CAPITAL, false);
  p->Log.clear();
  Key('Q');
  EXPECT_EQ(p->Log[1], "KeyPress q");
  SetKeyState(VK_CONTROL, true);
  EXPECT_EQ(KeyboardStateToShiftState(), TShiftState{ssCtrl});
  SetKeyState(VK_CONTROL, false);
}
