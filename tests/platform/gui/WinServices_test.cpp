// The timer component, the clipboard, popups that take the keyboard without
// activating, hints on the manual clock, and mouse enter/leave.
#include "WinTestSupport.h"

#include "platform/gui/Clipbrd.h"
#include "platform/gui/ExtCtrls.h"

TEST_F(WinTest, TimerComponentRestartsAndMayFreeItselfInItsTick) {
  auto* t = new TTimer(nullptr);
  int ticks = 0;
  t->SetInterval(100);
  EXPECT_EQ(NextTimerDue(), -1);  // no handler, no timer
  t->SetOnTimer(TNotifyEvent::Function([&](TObject*) { ++ticks; }, &ticks));
  Clock_.Advance(60);
  t->SetEnabled(false);
  t->SetEnabled(true);  // restarts the interval
  Clock_.Advance(60);
  Pump();
  EXPECT_EQ(ticks, 0);
  Clock_.Advance(40);
  Pump();
  EXPECT_EQ(ticks, 1);
  t->SetInterval(0);
  Clock_.Advance(1000);
  Pump();
  EXPECT_EQ(ticks, 1);

  TTimer* self = t;
  t->SetInterval(10);
  t->SetOnTimer(TNotifyEvent::Function([&](TObject*) { delete self, self = nullptr; }, &self));
  Clock_.Advance(10);
  Pump();
  EXPECT_EQ(self, nullptr);
  Clock_.Advance(100);
  Pump();
}

TEST_F(WinTest, ClipboardTextBitmapAndChangeNotice) {
  int changes = 0;
  TNotifyEvent listener = TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes);
  Clipboard()->AddChangeListener(listener);
  Clipboard()->SetAsText("SELECT * FROM KUNDEN");
  EXPECT_EQ(Clipboard()->AsText(), "SELECT * FROM KUNDEN");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_EQ(changes, 1);

  TBitmap bmp(4, 3);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(TRect(0, 0, 4, 3));
  Clipboard()->Open();
  Clipboard()->SetBitmap(bmp);
  Clipboard()->SetMimeData("application/x-korvada-test", TBytes{1, 2, 3});
  Clipboard()->Close();
  EXPECT_EQ(changes, 2);  // one change for both formats
  TBitmap back;
  ASSERT_TRUE(Clipboard()->GetBitmap(back));
  EXPECT_EQ(back.Width(), 4);
  EXPECT_EQ(back.Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(Clipboard()->MimeData("application/x-korvada-test"), (TBytes{1, 2, 3}));
  Clipboard()->RemoveChangeListener(listener);
  Clipboard()->Clear();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(Clipboard()->AsText(), "");
}

// A drop-down window: top-level, never activated, but focusable.
class TPopupProbe : public TProbe {
 public:
  using TProbe::TProbe;
  int AppDeactivations = 0;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_ACTIVATEAPP && !Message.WParam) ++AppDeactivations;
    TProbe::WndProc(Message);
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TProbe::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  }
};

TEST_F(WinTest, PopupTakesTheKeyboardButNeverActivates) {
  TProbe* edit = AddProbe(Form, "Edit", 10, 10);
  ShowForm();
  ASSERT_TRUE(edit->Focused());
  auto* popup = new TPopupProbe(Form);
  popup->SetParentWindow(Form->Handle());
  popup->SetBounds(200, 200, 80, 60);
  SetWindowPos(popup->Handle(), HWND_TOPMOST, 200, 200, 80, 60, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ::SetFocus(popup->Handle());
  EXPECT_EQ(GetFocus(), popup->Handle());
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  EXPECT_TRUE(Form->Active());
  EXPECT_EQ(Form->ActiveControl(), edit);
  popup->Log.clear();
  Key('X', "x");
  EXPECT_EQ(popup->Log, (std::vector<std::string>{"KeyDown 88", "KeyPress x", "KeyUp 88"}));
  SetAppActive(false);
  EXPECT_EQ(popup->AppDeactivations, 1);
  SetAppActive(true);
  delete popup;
}

TEST_F(WinTest, HintShowsAfterThePauseAndHidesOnAPress) {
  TProbe* p = AddProbe(Form, "P", 10, 10);
  p->SetHint("Tabellen zählen|Zählt alle Datensätze");
  p->SetShowHint(true);
  ShowForm();
  InputMouseMove(ScreenOf(p, 5, 5));
  Pump();
  EXPECT_TRUE(!Application->HintWindow() || !Application->HintWindow()->IsHintShowing());
  Clock_.Advance(Application->HintPause());
  Pump();
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_TRUE(Application->HintWindow()->IsHintShowing());
  EXPECT_EQ(Application->HintWindow()->Caption(), "Tabellen zählen");
  {
    // The text, drawn two pixels into the client area, is not cut at its foot.
    THintWindow* hint = Application->HintWindow();
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(hint->Font());
    EXPECT_GE(hint->ClientHeight(), 2 + measure.Canvas()->TextHeight("Tabellen zählen") + 2);
    EXPECT_GE(hint->ClientWidth(), 2 + measure.Canvas()->TextWidth("Tabellen zählen") + 2);
  }
  EXPECT_EQ(WindowFromPoint(ScreenOf(p, 5, 25)), p->Handle());  // the hint is transparent for the mouse
  Press(ScreenOf(p, 5, 5));
  EXPECT_FALSE(Application->HintWindow()->IsHintShowing());
  Release(ScreenOf(p, 5, 5));
}

TEST_F(WinTest, MouseEnterAndLeaveFollowTheCursor) {
  TProbe* a = AddProbe(Form, "A", 10, 10);
  TProbe* b = AddProbe(Form, "B", 10, 60);
  std::vector<std::string> log;
  auto track = [&log](TProbe* p) {
    p->WindowProc = TWndMethod::Function(
        [p, &log](TMessage& m) {
          if (m.Msg == CM_MOUSEENTER) log.push_back("enter " + p->Name());
          if (m.Msg == CM_MOUSELEAVE) log.push_back("leave " + p->Name());
          p->WndProc(m);
        },
        p);
  };
  track(a);
  track(b);
  ShowForm();
  InputMouseMove(ScreenOf(a, 5, 5));
  Pump();
  InputMouseMove(ScreenOf(b, 5, 5));
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"enter A", "leave A", "enter B"}));
  a->WindowProc = TWndMethod(a, &TControl::WndProc);
  b->WindowProc = TWndMethod(b, &TControl::WndProc);
}

// A drop-down of the classic editors: WS_POPUP alone, owned by the editor's form.
class TDropDown : public TProbe {
 public:
  using TProbe::TProbe;
  int NoActivateAnswers = 0;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_MOUSEACTIVATE) {
      ++NoActivateAnswers;
      Message.Result = MA_NOACTIVATE;
      return;
    }
    TProbe::WndProc(Message);
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TProbe::CreateParams(Params);
    Params.Style = WS_POPUP;
    Params.WindowClassStyle |= CS_SAVEBITS;
  }
};

TEST_F(WinTest, PopupShownActivatesAsOnThePlatformButAClickDoesNot) {
  TProbe* edit = AddProbe(Form, "Edit", 10, 10);
  ShowForm();
  auto* drop = new TDropDown(Form);
  drop->SetParentWindow(Form->Handle());
  drop->SetBounds(150, 150, 60, 60);
  ShowWindow(drop->Handle(), SW_SHOWNOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  Press(TPoint(170, 170));
  Release(TPoint(170, 170));
  EXPECT_EQ(drop->NoActivateAnswers, 1);
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(std::count(drop->Log.begin(), drop->Log.end(), "Click"), 1);
  delete drop;
  EXPECT_TRUE(edit->Focused());
}

TEST_F(WinTest, ScreenCursorsByIdAndTheScreenWideCursor) {
  EXPECT_EQ(Screen->Cursors(crArrow), LoadCursor(IDC_ARROW));
  EXPECT_EQ(Screen->Cursors(crHourGlass), LoadCursor(IDC_WAIT));
  EXPECT_NE(Screen->Cursors(crDrag), nullptr);
  EXPECT_NE(Screen->Cursors(crDrag), Screen->Cursors(crNoDrop));
  EXPECT_EQ(Screen->Cursors(-2099), Screen->Cursors(crDefault));  // unknown ids give the default
  HCURSOR own = Screen->Cursors(crHandPoint);
  Screen->SetCursors(2100, own);
  EXPECT_EQ(Screen->Cursors(2100), own);

  TProbe* p = AddProbe(Form, "P", 10, 10);
  p->SetCursor(crIBeam);
  ShowForm();
  InputMouseMove(ScreenOf(p, 5, 5));
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crIBeam));
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  InputMouseMove(ScreenOf(p, 6, 6));
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHourGlass));
  Screen->SetCursor(saved);
  EXPECT_EQ(GetCursor(), Screen->Cursors(crIBeam));
}

TEST_F(WinTest, CursorFromANamedResourceKeepsItsPictureAndHotSpot) {
  EXPECT_EQ(LoadCursorFromResourceName("NO_SUCH_CURSOR"), nullptr);
  HCURSOR hand = LoadCursorFromResourceName("QZ_HANDPOINT");
  ASSERT_NE(hand, nullptr);
  EXPECT_NE(hand, LoadCursor(IDC_HAND));
  EXPECT_NE(hand, LoadCursor(IDC_ARROW));
  TIconInfo info;
  ASSERT_TRUE(GetIconInfo(hand, info));
  EXPECT_EQ(info.xHotspot, 7u);  // the finger tip
  EXPECT_EQ(info.yHotspot, 0u);
  TBitmapInfo size;
  ASSERT_TRUE(GetObject(info.hbmColor, size));
  EXPECT_EQ(size.bmWidth, 32);
  EXPECT_EQ(size.bmHeight, 32);
  EXPECT_EQ(GetBitmapScanLine(info.hbmColor, 0)[7], 0xFF000000u);   // the outline
  EXPECT_EQ(GetBitmapScanLine(info.hbmMask, 0)[7], 0xFF000000u);
  EXPECT_EQ(GetBitmapScanLine(info.hbmMask, 31)[0], 0xFFFFFFFFu);  // a clear corner
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_FALSE(GetIconInfo(LoadCursor(IDC_ARROW), info));

  Screen->SetCursors(-1140, hand);
  EXPECT_EQ(Screen->Cursors(-1140), hand);
  Screen->SetCursors(-1140, nullptr);  // the id falls back to the default, it does not turn blank
  EXPECT_EQ(Screen->Cursors(-1140), Screen->Cursors(crDefault));
  EXPECT_NE(Screen->Cursors(crDefault), nullptr);

  EXPECT_TRUE(DestroyCursor(hand));
  EXPECT_FALSE(DestroyCursor(hand));
  EXPECT_FALSE(GetIconInfo(hand, info));
  EXPECT_FALSE(DestroyCursor(LoadCursor(IDC_ARROW)));  // shared shapes stay
  EXPECT_EQ(LoadCursor(IDC_ARROW), Screen->Cursors(crDefault));
}
