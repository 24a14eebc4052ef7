// The non-client calculation as window procedures see it (calcValidRects with
// the old rectangles, a handler that shrinks the proposal before or after the
// default one, styles changed and re-framed), non-client double clicks, the
// cursor asked of the parent first, the message time of a queued press, and
// the sizing cursor over a client area that answers a sizing code.
#include "WinTestSupport.h"

#include "platform/gui/Gdi.h"

namespace {

// Shrinks the proposed client rectangle by Margin, before or after the default calculation.
class TFramed : public TProbe {
 public:
  using TProbe::TProbe;
  int Margin = 0;
  bool ShrinkFirst = false;
  bool LastValidRects = false;
  TNCCalcSizeParams Last;
  UINT LastFlags = 0;
  DWORD PressTime = 0;

  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCCALCSIZE) {
      TWMNCCalcSize m(Message);
      LastValidRects = m.CalcValidRects;
      Last = *m.CalcSize_Params;
      LastFlags = Last.lppos ? Last.lppos->flags : 0;
      TRect& r = m.CalcSize_Params->rgrc[0];
      if (ShrinkFirst) InflateRect(r, -Margin, -Margin);
      TProbe::WndProc(Message);
      if (!ShrinkFirst) InflateRect(r, -Margin, -Margin);
      return;
    }
    if (Message.Msg == WM_LBUTTONDOWN) PressTime = GetMessageTime();
    TProbe::WndProc(Message);
  }
};

TEST_F(WinTest, NonClientCalculationSeesTheOldRectanglesAndEveryShrinkCounts) {
  auto* f = new TFramed(Form);
  f->SetBounds(10, 20, 100, 80);
  f->SetParent(Form);
  ShowForm();
  const HWND h = f->Handle();

  // A 1-pixel border by style, re-framed: the old rectangles come along.
  SetWindowLongPtr(h, GWL_STYLE, GetWindowLongPtr(h, GWL_STYLE) | WS_BORDER);
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_TRUE(f->LastValidRects);
  EXPECT_EQ(f->Last.rgrc[1], TRect(10, 20, 110, 100));  // the old window rectangle
  EXPECT_EQ(f->Last.rgrc[2], TRect(10, 20, 110, 100));  // the old client rectangle: no frame before
  EXPECT_TRUE(f->LastFlags & SWP_FRAMECHANGED);
  EXPECT_EQ(f->ClientWidth(), 98);

  struct TCase {
    bool shrinkFirst;
    int margin;
  };
  for (TCase c : {TCase{false, 3}, TCase{true, 3}}) {
    SCOPED_TRACE(c.shrinkFirst ? "shrunk before the default" : "shrunk after the default");
    f->ShrinkFirst = c.shrinkFirst;
    f->Margin = c.margin;
    SetWindowPos(h, nullptr, 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER);
    TRect client;
    GetClientRect(h, client);
    EXPECT_EQ(client.Width(), 120 - 2 - 2 * c.margin);
    EXPECT_EQ(client.Height(), 90 - 2 - 2 * c.margin);
    TPoint origin(0, 0);
    ClientToScreen(h, origin);
    TRect wr;
    GetWindowRect(h, wr);
    EXPECT_EQ(origin - wr.TopLeft(), TPoint(1 + c.margin, 1 + c.margin));
    f->SetBounds(10, 20, 100, 80);
  }

  // The bar styles follow the bars.
  TScrollInfo si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMax = 99;
  si.nPage = 10;
  SetScrollInfo(h, SB_VERT, si, true);
  EXPECT_TRUE(GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL);
  si.nMax = 5;
  SetScrollInfo(h, SB_VERT, si, true);
  EXPECT_FALSE(GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(WinTest, PressCarriesTheTimeItHappenedNotWhenItWasDispatched) {
  auto* f = new TFramed(Form);
  f->SetBounds(10, 10, 50, 50);
  f->SetParent(Form);
  ShowForm();
  const TPoint p = ScreenOf(f, 5, 5);
  InputMouseMove(p);
  const DWORD pressed = GetTickCount();
  InputMouseButton(p, TInputButton::Left, true);
  Clock_.Advance(250);  // the queue is busy elsewhere meanwhile
  Pump();
  EXPECT_EQ(f->PressTime, pressed);
  Release(p);
}

// Answers WM_SETCURSOR for its children when Claim is set.
class TCursorParent : public TProbe {
 public:
  using TProbe::TProbe;
  bool Claim = false;
  std::vector<std::string> Asked;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_SETCURSOR) {
      TWMSetCursor sc(Message);
      Asked.push_back(reinterpret_cast<HWND>(static_cast<NativeUInt>(sc.CursorWnd)) == Handle() ? "self" : "child");
      if (Claim) {
        ::SetCursor(LoadCursor(IDC_HAND));
        Message.Result = 1;
        return;
      }
    }
    TProbe::WndProc(Message);
  }
};

TEST_F(WinTest, ControlCursorWinsOtherwiseTheParentIsAskedFirst) {
  auto* parent = new TCursorParent(Form);
  parent->SetBounds(10, 10, 150, 100);
  parent->SetParent(Form);
  TProbe* child = AddProbe(parent, "Child", 10, 10, 60, 40);
  ShowForm();

  InputMouseMove(ScreenOf(child, 5, 5));
  Pump();
  EXPECT_EQ(parent->Asked, std::vector<std::string>{"child"});
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));  // nobody claimed it: the client arrow

  parent->Claim = true;
  InputMouseMove(ScreenOf(child, 6, 6));
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_HAND));  // the parent's answer wins over the default

  child->SetCursor(crIBeam);
  parent->Asked.clear();
  InputMouseMove(ScreenOf(child, 7, 7));
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crIBeam));  // a control's own cursor is set without asking
  EXPECT_TRUE(parent->Asked.empty());

  InputMouseMove(ScreenOf(parent, 120, 80));
  Pump();
  EXPECT_EQ(parent->Asked, std::vector<std::string>{"self"});
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_HAND));
}

// Logs the non-client presses of its border; the class has no CS_DBLCLKS.
class TNcLog : public TProbe {
 public:
  using TProbe::TProbe;
  std::vector<std::string> Nc;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCLBUTTONDOWN) Nc.push_back("down " + std::to_string(Message.WParam));
    if (Message.Msg == WM_NCLBUTTONUP) Nc.push_back("up");
    if (Message.Msg == WM_NCLBUTTONDBLCLK) Nc.push_back("dblclk " + std::to_string(Message.WParam));
    TProbe::WndProc(Message);
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TProbe::CreateParams(Params);
    Params.Style |= WS_BORDER;
    Params.WindowClassStyle &= ~CS_DBLCLKS;
  }
};

TEST_F(WinTest, NonClientDoubleClickNeedsNoClassStyle) {
  auto* p = new TNcLog(Form);
  p->SetBounds(10, 10, 60, 40);
  p->SetParent(Form);
  ShowForm();
  TRect wr;
  GetWindowRect(p->Handle(), wr);
  const TPoint border = wr.TopLeft();  // the 1-pixel border at the top-left corner
  for (int i = 0; i < 2; ++i) {
    Press(border);
    Release(border);
  }
  const std::string hit = std::to_string(HTBORDER);
  EXPECT_EQ(p->Nc, (std::vector<std::string>{"down " + hit, "up", "dblclk " + hit, "up"}));

  p->Log.clear();
  Clock_.Advance(1000);
  for (int i = 0; i < 2; ++i) {
    Press(ScreenOf(p, 5, 5));
    Release(ScreenOf(p, 5, 5));
  }
  EXPECT_EQ(std::count(p->Log.begin(), p->Log.end(), "WM_LBUTTONDBLCLK"), 0);  // the client needs the style
}

// Answers WM_NCHITTEST with Code where it would answer HTCLIENT (a size grip of its own, say).
class TSizingProbe : public TProbe {
 public:
  using TProbe::TProbe;
  LRESULT Code = HTCLIENT;
  void WndProc(TMessage& Message) override {
    TProbe::WndProc(Message);
    if (Message.Msg == WM_NCHITTEST && Message.Result == HTCLIENT) Message.Result = Code;
  }
};

TEST_F(WinTest, ASizingCodeOverAClientAreaShowsTheSizingCursorOfASizeableForm) {
  Form->SetBorderStyle(bsSizeable);
  auto* p = new TSizingProbe(Form);
  p->SetBounds(10, 10, 100, 60);
  p->SetParent(Form);
  ShowForm();
  const struct {
    LRESULT code;
    NativeInt cursor;
  } cases[] = {{HTLEFT, IDC_SIZEWE},     {HTRIGHT, IDC_SIZEWE},        {HTTOP, IDC_SIZENS},
               {HTBOTTOM, IDC_SIZENS},   {HTTOPLEFT, IDC_SIZENWSE},    {HTBOTTOMRIGHT, IDC_SIZENWSE},
               {HTTOPRIGHT, IDC_SIZENESW}, {HTBOTTOMLEFT, IDC_SIZENESW}};
  int x = 5;
  for (const auto& c : cases) {
    p->Code = c.code;
    InputMouseMove(ScreenOf(p, ++x, 5));
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursor(c.cursor)) << "hit code " << c.code;
  }
  // The press there is a non-client one with the code: the window manager sizes the form, not the control.
  p->Log.clear();
  Press(ScreenOf(p, 20, 20));
  Release(ScreenOf(p, 20, 20));
  EXPECT_EQ(p->Log.front(), "WM_NCLBUTTONDOWN");
  EXPECT_EQ(std::count(p->Log.begin(), p->Log.end(), "WM_LBUTTONDOWN"), 0);

  // A form of a fixed size is not sized from there: the cursor stays the arrow.
  p->Code = HTCLIENT;
  InputMouseMove(ScreenOf(p, 30, 30));
  Pump();
  Form->SetBorderStyle(bsDialog);
  Pump();
  p->Code = HTRIGHT;
  InputMouseMove(ScreenOf(p, 31, 30));
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
}

}  // namespace
