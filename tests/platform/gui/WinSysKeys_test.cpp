// System keys: Alt with a key is a WM_SYSKEYDOWN with the Alt bit that gives no
// WM_CHAR, F10 alone is a system key, Ctrl+Alt (AltGr) types characters as
// ordinary keys, and the asynchronous key state follows the keys held.
#include "WinTestSupport.h"

namespace {

class TKeyLog : public TProbe {
 public:
  using TProbe::TProbe;
  std::vector<std::string> Msgs;
  void WndProc(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_KEYDOWN: Msgs.push_back("KEYDOWN " + std::to_string(Message.WParam)); break;
      case WM_SYSKEYDOWN:
        Msgs.push_back(std::string("SYSKEYDOWN ") + std::to_string(Message.WParam) +
                       ((Message.LParam & KF_ALTDOWN_LPARAM) ? " alt" : ""));
        break;
      case WM_CHAR: Msgs.push_back("CHAR " + std::string(1, static_cast<char>(Message.WParam))); break;
      default: break;
    }
    TProbe::WndProc(Message);
  }
};

TEST_F(WinTest, AltKeysAreSystemKeysWithoutCharactersButAltGrTypes) {
  auto* p = new TKeyLog(Form);
  p->SetBounds(10, 10, 80, 40);
  p->SetParent(Form);
  ShowForm();
  p->SetFocus();
  Pump();

  InputKey(VK_MENU, true);
  Pump();
  EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);
  p->Msgs.clear();
  Key('X', "x");
  EXPECT_EQ(p->Msgs, std::vector<std::string>{"SYSKEYDOWN 88 alt"});
  InputKey(VK_MENU, false);
  Pump();
  EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);

  p->Msgs.clear();
  Key(VK_F10);
  EXPECT_EQ(p->Msgs, std::vector<std::string>{"SYSKEYDOWN 121"});

  SetKeyState(VK_CONTROL, true);
  SetKeyState(VK_MENU, true);
  p->Msgs.clear();
  Key('Q', "@");
  EXPECT_EQ(p->Msgs, (std::vector<std::string>{"KEYDOWN 81", "CHAR @"}));
  ResetKeyState();
}

}  // namespace
