// Cancel mode: a press elsewhere tells the form's active control CM_CANCELMODE
// with the pressed control, and a capture holder hears WM_CANCELMODE and loses
// the capture when a modal form, a message box or a message dialog starts,
// or when its window is disabled.
#include "WinTestSupport.h"

namespace {

class TCancelProbe : public TProbe {
 public:
  using TProbe::TProbe;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_CANCELMODE)
      Log.push_back("CM_CANCELMODE " + reinterpret_cast<TControl*>(Message.LParam)->Name());
    if (Message.Msg == WM_CANCELMODE) Log.push_back("WM_CANCELMODE");
    if (Message.Msg == WM_ENABLE) Log.push_back(Message.WParam ? "WM_ENABLE on" : "WM_ENABLE off");
    TProbe::WndProc(Message);
  }
};

class CancelModeTest : public WinTest {
 protected:
  TCancelProbe* Add(const char* name, int x) {
    auto* p = new TCancelProbe(Form);
    p->SetName(name);
    p->SetBounds(x, 10, 80, 40);
    p->SetParent(Form);
    return p;
  }
  // Presses on the probe and keeps the button down: the probe holds the capture.
  void Hold(TCancelProbe* p) {
    Press(ScreenOf(p, 5, 5));
    ASSERT_EQ(GetCapture(), p->Handle());
    p->Log.clear();
  }
};

TEST_F(CancelModeTest, PressElsewhereTellsTheActiveControlWhoWasPressed) {
  TCancelProbe* a = Add("A", 10);
  TCancelProbe* b = Add("B", 100);
  ShowForm();
  a->SetFocus();
  Pump();
  a->Log.clear();
  Press(ScreenOf(b, 5, 5));
  Release(ScreenOf(b, 5, 5));
  ASSERT_FALSE(a->Log.empty());
  EXPECT_EQ(a->Log.front(), "CM_CANCELMODE B");
}

TEST_F(CancelModeTest, ModalStartCancelsTheCaptureHolder) {
  TCancelProbe* a = Add("A", 10);
  ShowForm();
  Hold(a);
  auto* dlg = new TForm(Form);
  dlg->SetBounds(0, 0, 120, 80);
  Presenter.SetOnModalForm([&](TCustomForm* f) {
    EXPECT_EQ(GetCapture(), nullptr);
    f->SetModalResult(mrCancel);
  });
  dlg->ShowModal();
  ASSERT_FALSE(a->Log.empty());
  EXPECT_EQ(a->Log.front(), "WM_CANCELMODE");
  EXPECT_FALSE(a->MouseCapture());
  Release(ScreenOf(a, 5, 5));
  EXPECT_EQ(std::count(a->Log.begin(), a->Log.end(), "Click"), 0);  // the press was cancelled
}

// An error shown in the middle of a press leaves nothing captured.
TEST_F(CancelModeTest, AMessageBoxOrDialogCancelsTheCaptureHolder) {
  TCancelProbe* a = Add("A", 10);
  ShowForm();
  for (const bool box : {true, false}) {
    SCOPED_TRACE(box ? "message box" : "message dialog");
    Hold(a);
    Presenter.Answer(box ? IDOK : mrOk);
    if (box)
      Application->MessageBox("Fehler", "Korvada", MB_OK);
    else
      MessageDlg("Fehler", mtError, TMsgDlgButtons{mbOK}, 0);
    ASSERT_FALSE(a->Log.empty());
    EXPECT_EQ(a->Log.front(), "WM_CANCELMODE");
    EXPECT_EQ(GetCapture(), nullptr);
    Release(ScreenOf(a, 5, 5));
    EXPECT_EQ(std::count(a->Log.begin(), a->Log.end(), "Click"), 0);
  }
}

TEST_F(CancelModeTest, DisablingTheCaptureHolderCancelsBeforeItIsDisabled) {
  TCancelProbe* a = Add("A", 10);
  ShowForm();
  Hold(a);
  EnableWindow(a->Handle(), false);
  EXPECT_EQ(a->Log, (std::vector<std::string>{"WM_CANCELMODE", "WM_CAPTURECHANGED", "WM_ENABLE off"}));
  EXPECT_EQ(GetCapture(), nullptr);
  EnableWindow(a->Handle(), true);
}

}  // namespace
