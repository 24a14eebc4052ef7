// Dialog keys and characters (default and cancel buttons, "&" accelerators),
// key preview, transparent hit tests, window regions, the frame painted before
// the client, and WM_COPYDATA between windows found by class and title.
#include "WinTestSupport.h"

#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"

namespace {

// Stands for a button: Return (as default), Escape (as cancel) and its "&" accelerator click it.
class TButtonProbe : public TProbe {
 public:
  using TProbe::TProbe;
  bool Default = false;
  bool Cancel = false;
  int Clicks = 0;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_DIALOGKEY) {
      const Word k = static_cast<Word>(Message.WParam);
      if ((k == VK_RETURN && Default) || (k == VK_ESCAPE && Cancel)) {
        ++Clicks;
        Message.Result = 1;
        return;
      }
    }
    if (Message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(Message.WParam), Caption())) {
      ++Clicks;
      Message.Result = 1;
      return;
    }
    TProbe::WndProc(Message);
  }
};

}  // namespace

TEST_F(WinTest, DefaultCancelAndAcceleratorsAnswerDialogKeys) {
  TProbe* edit = AddProbe(Form, "Edit", 10, 10);
  edit->DlgCode = DLGC_WANTCHARS;
  auto* ok = new TButtonProbe(Form);
  ok->SetBounds(10, 60, 80, 24);
  ok->SetParent(Form);
  ok->Default = true;
  auto* cancel = new TButtonProbe(Form);
  cancel->SetBounds(100, 60, 80, 24);
  cancel->SetParent(Form);
  cancel->Cancel = true;
  cancel->SetCaption("&Abbrechen");
  ShowForm();
  ASSERT_TRUE(edit->Focused());
  Key(VK_RETURN, "\r");
  EXPECT_EQ(ok->Clicks, 1);
  Key(VK_ESCAPE, "\x1b");
  EXPECT_EQ(cancel->Clicks, 1);
  Key('A', "a");  // the edit wants characters: no accelerator
  EXPECT_EQ(cancel->Clicks, 1);
  EXPECT_EQ(edit->Log.back(), "KeyUp 65");
  InputKey(VK_MENU, true);
  Key('A', "a");  // Alt+A
  InputKey(VK_MENU, false);
  Pump();
  EXPECT_EQ(cancel->Clicks, 2);
}

TEST_F(WinTest, KeyPreviewLetsTheFormSeeKeysFirst) {
  TProbe* edit = AddProbe(Form, "Edit", 10, 10);
  ShowForm();
  Form->SetKeyPreview(true);
  std::vector<Word> seen;
  Form->SetOnKeyDown(TKeyEvent::Function(
      [&](TObject*, Word& Key, TShiftState) {
        seen.push_back(Key);
        if (Key == VK_F5) Key = 0;
      },
      &seen));
  edit->Log.clear();
  Key(VK_F5);
  Key(VK_F6);
  EXPECT_EQ(seen, (std::vector<Word>{VK_F5, VK_F6}));
  EXPECT_EQ(edit->Log, (std::vector<std::string>{"KeyUp 116", "KeyDown 117", "KeyUp 117"}));
}

// A child that lets clicks through to its parent.
class TGhost : public TProbe {
 public:
  using TProbe::TProbe;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCHITTEST) {
      Message.Result = HTTRANSPARENT;
      return;
    }
    TProbe::WndProc(Message);
  }
};

TEST_F(WinTest, TransparentHitTestsAndRegionsPassTheMouseOn) {
  TProbe* under = AddProbe(Form, "Under", 10, 10, 200, 100);
  under->SetControlStyle(under->ControlStyle() + TControlStyle{csAcceptsControls});
  auto* ghost = new TGhost(Form);
  ghost->SetBounds(10, 10, 50, 50);
  ghost->SetParent(under);
  TProbe* round = AddProbe(under, "Round", 100, 10, 40, 40);
  ShowForm();
  EXPECT_EQ(WindowFromPoint(ScreenOf(ghost, 5, 5)), under->Handle());
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(round->Handle(), copy), ERROR_REGION) << "no region yet";
  SetWindowRgn(round->Handle(), CreateEllipticRgn(0, 0, 40, 40), true);
  EXPECT_EQ(GetWindowRgn(round->Handle(), copy), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(copy, 20, 20));
  EXPECT_FALSE(PtInRegion(copy, 1, 1));
  OffsetRgn(copy, 100, 100);
  TRect box;
  ASSERT_TRUE(GetWindowRgnBox(round->Handle(), box));
  EXPECT_EQ(box.Left, 0) << "a copy: moving it leaves the window's region";
  SetWindowRgn(Form->Handle(), CreateRectRgn(0, 0, 0, 0), false);
  EXPECT_EQ(GetWindowRgn(Form->Handle(), copy), NULLREGION);
  SetWindowRgn(Form->Handle(), nullptr, false);
  DeleteObject(copy);
  EXPECT_EQ(WindowFromPoint(ScreenOf(round, 20, 20)), round->Handle());
  EXPECT_EQ(WindowFromPoint(ScreenOf(round, 1, 1)), under->Handle());  // the corner lies outside the ellipse
  // A shaped top-level window: its cut-off corner belongs to no window of ours.
  TRect formRect;
  GetWindowRect(Form->Handle(), formRect);
  SetWindowRgn(Form->Handle(), CreateRectRgn(0, 0, formRect.Width() - 4, formRect.Height() - 4), true);
  EXPECT_EQ(WindowFromPoint(TPoint(formRect.Right - 2, formRect.Bottom - 2)), nullptr);
  EXPECT_EQ(WindowFromPoint(TPoint(formRect.Right - 6, formRect.Bottom - 6)), Form->Handle());
}

class TEdged : public TProbe {
 public:
  using TProbe::TProbe;
  std::vector<std::string> Order;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCPAINT) Order.push_back("WM_NCPAINT");
    if (Message.Msg == WM_PAINT) Order.push_back("WM_PAINT");
    TProbe::WndProc(Message);
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TProbe::CreateParams(Params);
    Params.Style |= WS_BORDER;
  }
};

TEST_F(WinTest, FrameIsPaintedBeforeTheClient) {
  auto* e = new TEdged(Form);
  e->SetBounds(10, 10, 60, 40);
  e->SetParent(Form);
  e->PaintColor = clYellow;
  ShowForm();
  ASSERT_GE(e->Order.size(), 2u);
  EXPECT_EQ(e->Order[0], "WM_NCPAINT");
  EXPECT_EQ(e->Order[1], "WM_PAINT");
  HDC wdc = GetWindowDC(e->Handle());
  EXPECT_EQ(GetPixel(wdc, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  ReleaseDC(e->Handle(), wdc);
  HDC cdc = GetDC(e->Handle());
  EXPECT_EQ(GetPixel(cdc, 0, 0), RGB(255, 255, 0));  // the client starts inside the border
  ReleaseDC(e->Handle(), cdc);
  EXPECT_EQ(e->ClientWidth(), 58);
}

TEST_F(WinTest, CopyDataReachesAWindowFoundByClassAndTitle) {
  String received;
  HWND peer = nullptr;
  TWndMethod proc = TWndMethod::Function(
      [&](TMessage& m) {
        if (m.Msg == WM_COPYDATA) {
          auto* cds = reinterpret_cast<const TCopyDataStruct*>(m.LParam);
          received.assign(static_cast<const char*>(cds->lpData), cds->cbData);
          m.Result = 1;
          return;
        }
        m.Result = DefWindowProc(peer, m.Msg, m.WParam, m.LParam);
      },
      &received);
  peer = AllocateHWnd(proc);
  SetWindowText(peer, "Protokoll");
  EXPECT_EQ(FindWindow("TPUtilWindow", "Protokoll"), peer);
  EXPECT_EQ(FindWindow("", "Unbekannt"), nullptr);
  const String text = "Verbindung geöffnet";
  TCopyDataStruct cds;
  cds.dwData = 1;
  cds.cbData = static_cast<DWORD>(text.size());
  cds.lpData = text.data();
  EXPECT_EQ(SendMessage(FindWindow("TPUtilWindow", "Protokoll"), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 1);
  EXPECT_EQ(received, text);
  DeallocateHWnd(peer);
}
