// Window scroll bars: arrows held down repeat on the manual clock and pause off
// the arrow, the arrows are drawn as the platform's scroll frame controls
// (pushed while held, inactive when disabled), and the accessibility view of a
// bar is answered as unavailable.
#include "WinTestSupport.h"

#include "platform/gui/Gdi.h"

namespace {

class TScroller : public TProbe {
 public:
  using TProbe::TProbe;
  std::vector<int> Codes;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_VSCROLL) Codes.push_back(static_cast<Smallint>(LOWORD(Message.WParam)));
    TProbe::WndProc(Message);
  }
};

class ScrollBarTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    S = new TScroller(Form);
    S->SetBounds(10, 10, 120, 100);
    S->SetParent(Form);
    ShowForm();
    H = S->Handle();
    TScrollInfo si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 99;
    si.nPage = 10;
    SetScrollInfo(H, SB_VERT, si, true);
    Pump();
    Bar = ScrollBarRect(H, SB_VERT);
    GetWindowRect(H, Window);
  }
  // The arrow buttons in window coordinates: square, as thick as the bar.
  TRect UpArrow() const { return Bounds(Bar.Left, Bar.Top, Bar.Width(), Bar.Width()); }
  TRect DownArrow() const { return TRect(Bar.Left, Bar.Bottom - Bar.Width(), Bar.Right, Bar.Bottom); }
  TPoint OnScreen(const TRect& r) const { return TPoint(Window.Left + r.Left + r.Width() / 2, Window.Top + r.Top + r.Height() / 2); }
  // Steps the clock in 10 ms slices, running the queue each time as an idle loop would.
  void Hold(int ms) {
    for (int t = 0; t < ms; t += 10) {
      Clock_.Advance(10);
      Pump();
    }
  }
  int Count(int code) const { return static_cast<int>(std::count(S->Codes.begin(), S->Codes.end(), code)); }
  // Whether the window shows at r exactly what DrawFrameControl draws with the state.
  bool ShowsFrameControl(const TRect& r, UINT state) {
    HDC ref = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection32(r.Width(), r.Height());
    HGDIOBJ old = SelectObject(ref, bmp);
    TRect cell(0, 0, r.Width(), r.Height());
    DrawFrameControl(ref, cell, DFC_SCROLL, state);
    HDC win = GetWindowDC(H);
    bool same = true;
    for (int y = 0; y < r.Height() && same; ++y)
      for (int x = 0; x < r.Width() && same; ++x) same = GetPixel(win, r.Left + x, r.Top + y) == GetPixel(ref, x, y);
    ReleaseDC(H, win);
    SelectObject(ref, old);
    DeleteObject(bmp);
    DeleteDC(ref);
    return same;
  }

  TScroller* S = nullptr;
  HWND H = nullptr;
  TRect Bar, Window;
};

TEST_F(ScrollBarTest, HeldArrowRepeatsAfterTheDelayAndPausesOffTheArrow) {
  const TPoint down = OnScreen(DownArrow());
  Press(down);
  EXPECT_EQ(Count(SB_LINEDOWN), 1);  // at once
  Hold(390);
  EXPECT_EQ(Count(SB_LINEDOWN), 1);  // nothing before the first delay
  Hold(20);
  EXPECT_EQ(Count(SB_LINEDOWN), 2);
  Hold(300);
  EXPECT_EQ(Count(SB_LINEDOWN), 5);  // then every 100 ms

  const TPoint aside(Window.Left + 5, Window.Top + 5);
  InputMouseMove(aside);
  Hold(500);
  EXPECT_EQ(Count(SB_LINEDOWN), 5);  // off the arrow: paused, still tracking
  InputMouseMove(down);
  Hold(100);
  EXPECT_EQ(Count(SB_LINEDOWN), 6);  // back on it: resumed

  Release(down);
  EXPECT_EQ(S->Codes.back(), SB_ENDSCROLL);
  Hold(1000);
  EXPECT_EQ(Count(SB_LINEDOWN), 6);  // the repeat ends with the press
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, HeldPageAreaRepeatsAndCaptureLossEndsTheRepeat) {
  const TPoint track(Window.Left + Bar.Left + Bar.Width() / 2, Window.Top + Bar.Bottom - Bar.Width() - 4);
  Press(track);
  Hold(510);
  EXPECT_EQ(Count(SB_PAGEDOWN), 3);
  ReleaseCapture();  // taken away, as by a menu or a modal form
  Hold(1000);
  EXPECT_EQ(Count(SB_PAGEDOWN), 3);
  Release(track);
}

TEST_F(ScrollBarTest, ArrowsAreScrollFrameControlsPushedWhileHeldAndInactiveWhenDisabled) {
  EXPECT_TRUE(ShowsFrameControl(UpArrow(), DFCS_SCROLLUP));
  EXPECT_TRUE(ShowsFrameControl(DownArrow(), DFCS_SCROLLDOWN));

  const TPoint down = OnScreen(DownArrow());
  Press(down);
  EXPECT_TRUE(ShowsFrameControl(DownArrow(), DFCS_SCROLLDOWN | DFCS_PUSHED));
  EXPECT_TRUE(ShowsFrameControl(UpArrow(), DFCS_SCROLLUP));
  InputMouseMove(TPoint(Window.Left + 5, Window.Top + 5));
  Pump();
  EXPECT_TRUE(ShowsFrameControl(DownArrow(), DFCS_SCROLLDOWN));  // pops up off the arrow
  InputMouseMove(down);
  Pump();
  EXPECT_TRUE(ShowsFrameControl(DownArrow(), DFCS_SCROLLDOWN | DFCS_PUSHED));
  Release(down);
  EXPECT_TRUE(ShowsFrameControl(DownArrow(), DFCS_SCROLLDOWN));

  EnableScrollBar(H, SB_VERT, ESB_DISABLE_UP);
  Pump();
  EXPECT_TRUE(ShowsFrameControl(UpArrow(), DFCS_SCROLLUP | DFCS_INACTIVE));
  EXPECT_TRUE(ShowsFrameControl(DownArrow(), DFCS_SCROLLDOWN));
  S->Codes.clear();
  Press(OnScreen(UpArrow()));
  Release(OnScreen(UpArrow()));
  EXPECT_TRUE(S->Codes.empty());  // a disabled arrow does not scroll

  TScrollInfo si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
  si.nMax = 5;
  si.nPage = 10;
  SetScrollInfo(H, SB_VERT, si, true);
  Pump();
  EXPECT_TRUE(ShowsFrameControl(UpArrow(), DFCS_SCROLLUP | DFCS_INACTIVE));
  EXPECT_TRUE(ShowsFrameControl(DownArrow(), DFCS_SCROLLDOWN | DFCS_INACTIVE));
}

TEST_F(ScrollBarTest, ScrollBarInfoIsUnavailable) {
  TScrollBarInfo info;
  EXPECT_FALSE(GetScrollBarInfo(H, OBJID_VSCROLL, info));
  EXPECT_FALSE(GetScrollBarInfo(H, OBJID_HSCROLL, info));
}

}  // namespace

namespace {

// Takes a frame of its own from every side before the platform takes the bars.
class TOwnFramed : public TProbe {
 public:
  using TProbe::TProbe;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCCALCSIZE && Message.LParam) {
      TRect& r = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->rgrc[0];
      r = TRect(r.Left + 4, r.Top + 4, r.Right - 6, r.Bottom - 6);
    }
    TProbe::WndProc(Message);
  }
};

}  // namespace

TEST_F(WinTest, ScrollBarsLieBesideTheClientAreaAFrameHandlerLeft) {
  auto* c = new TOwnFramed(Form);
  c->SetBounds(10, 10, 120, 100);
  c->SetParent(Form);
  ShowForm();
  TScrollInfo si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMax = 99;
  si.nPage = 10;
  SetScrollInfo(c->Handle(), SB_VERT, si, true);
  SetScrollInfo(c->Handle(), SB_HORZ, si, true);
  const int vw = GetSystemMetrics(SM_CXVSCROLL), hh = GetSystemMetrics(SM_CYHSCROLL);
  EXPECT_EQ(c->ClientRect(), TRect(0, 0, 110 - vw, 90 - hh));
  EXPECT_EQ(ScrollBarRect(c->Handle(), SB_VERT), TRect(114 - vw, 4, 114, 94 - hh));
  EXPECT_EQ(ScrollBarRect(c->Handle(), SB_HORZ), TRect(4, 94 - hh, 114 - vw, 94));
  TRect window;
  GetWindowRect(c->Handle(), window);
  EXPECT_EQ(SendMessage(c->Handle(), WM_NCHITTEST, 0, PointToLParam(TPoint(window.Left + 112, window.Top + 92))),
            HTGROWBOX);
  EXPECT_EQ(SendMessage(c->Handle(), WM_NCHITTEST, 0, PointToLParam(TPoint(window.Left + 116, window.Top + 50))),
            HTBORDER) << "the own frame stays frame";
}
