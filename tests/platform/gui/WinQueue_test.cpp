// The own message queue: posted messages to dead windows, timers by window and
// id on the manual clock, range peeks, hooks, window scroll bars and painting
// through the window's DC, and errors handled once the event is over.
#include "WinTestSupport.h"

#include "platform/gui/Gdi.h"

namespace {

// Keeps timer ticks and private messages (the window's own life-cycle messages are left out).
struct TRecorder {
  std::vector<TMessage> Got;
  void Proc(TMessage& m) {
    if (m.Msg == WM_TIMER || m.Msg >= WM_USER) Got.push_back(m);
    m.Result = 0;
  }
};

}  // namespace

TEST_F(WinTest, PostedMessageToADestroyedWindowIsDropped) {
  TRecorder rec;
  HWND w = AllocateHWnd(TWndMethod(&rec, &TRecorder::Proc));
  ASSERT_TRUE(PostMessage(w, WM_APP + 101, 7, 8));
  DeallocateHWnd(w);
  Pump();
  EXPECT_TRUE(rec.Got.empty());
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(PostMessage(w, WM_APP + 101, 0, 0));
  HWND again = AllocateHWnd(TWndMethod(&rec, &TRecorder::Proc));
  EXPECT_NE(again, w);  // handles are never reused
  PostMessage(again, WM_APP + 101, 7, 8);
  Pump();
  ASSERT_EQ(rec.Got.size(), 1u);
  EXPECT_EQ(rec.Got[0].Msg, WM_APP + 101);
  EXPECT_EQ(rec.Got[0].WParam, 7u);
  DeallocateHWnd(again);
}

TEST_F(WinTest, TimersByIdAreReplacedAndFollowTheManualClock) {
  TRecorder rec;
  HWND w = AllocateHWnd(TWndMethod(&rec, &TRecorder::Proc));
  auto ticks = [&rec](NativeUInt id) {
    return std::count_if(rec.Got.begin(), rec.Got.end(),
                         [id](const TMessage& m) { return m.Msg == WM_TIMER && m.WParam == id; });
  };
  SetTimer(w, 1, 100);
  SetTimer(w, 2, 30);
  Clock_.Advance(50);
  Pump();
  EXPECT_EQ(ticks(1), 0);
  EXPECT_EQ(ticks(2), 1);
  SetTimer(w, 1, 500);  // the same id: replaced, restarted
  Clock_.Advance(100);
  Pump();
  EXPECT_EQ(ticks(1), 0);
  Clock_.Advance(5000);  // many intervals late: one tick
  Pump();
  EXPECT_EQ(ticks(1), 1);
  KillTimer(w, 2);
  const auto before = ticks(2);
  Clock_.Advance(1000);
  Pump();
  EXPECT_EQ(ticks(2), before);
  DeallocateHWnd(w);
}

TEST_F(WinTest, TimerKilledAndRestartedInsideItsOwnTick) {
  HWND w = nullptr;
  int fired = 0;
  TWndMethod proc = TWndMethod::Function(
      [&](TMessage& m) {
        if (m.Msg != WM_TIMER) return;
        ++fired;
        KillTimer(w, 1);
        SetTimer(w, 1, 10);
      },
      &fired);
  w = AllocateHWnd(proc);
  SetTimer(w, 1, 10);
  Clock_.Advance(10);
  ProcessTimers();
  EXPECT_EQ(fired, 1);
  ProcessTimers();
  EXPECT_EQ(fired, 1);
  Clock_.Advance(10);
  ProcessTimers();
  EXPECT_EQ(fired, 2);
  DeallocateHWnd(w);
}

TEST_F(WinTest, PeekOverARangeAndQuitInTheQueue) {
  TRecorder rec;
  HWND w = AllocateHWnd(TWndMethod(&rec, &TRecorder::Proc));
  PostMessage(w, WM_USER + 1);
  PostMessage(w, WM_APP + 5);
  PostMessage(w, WM_USER + 2);
  TMsg m;
  ASSERT_TRUE(PeekMessage(m, nullptr, WM_APP, WM_APP + 10, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_APP + 5);
  ASSERT_TRUE(PeekMessage(m, w, WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  EXPECT_TRUE(HasPendingMessage(w, WM_APP, WM_APP + 10));
  Pump();
  ASSERT_EQ(rec.Got.size(), 2u);
  EXPECT_EQ(rec.Got[0].Msg, WM_APP + 5);
  EXPECT_EQ(rec.Got[1].Msg, WM_USER + 2u);
  DeallocateHWnd(w);
}

TEST_F(WinTest, HooksFilterMessagesAndMouseInput) {
  TProbe* p = AddProbe(Form, "P", 10, 10);
  ShowForm();
  p->Log.clear();
  int seen = 0;
  HHOOK getMsg = SetWindowsHookEx(WH_GETMESSAGE, [&seen](int, WPARAM, LPARAM l) -> LRESULT {
    auto* m = reinterpret_cast<TMsg*>(l);
    if (m->message == WM_LBUTTONDOWN) {
      ++seen;
      m->message = WM_NULL;
    }
    return 0;
  });
  const TPoint pt = ScreenOf(p, 5, 5);
  Press(pt);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(std::count(p->Log.begin(), p->Log.end(), "WM_LBUTTONDOWN"), 0);
  UnhookWindowsHookEx(getMsg);
  Release(pt);

  HHOOK mouse = SetWindowsHookEx(WH_MOUSE, [](int, WPARAM msg, LPARAM) -> LRESULT { return msg == WM_LBUTTONDOWN; });
  p->Log.clear();
  Clock_.Advance(1000);
  Press(pt);
  EXPECT_EQ(std::count(p->Log.begin(), p->Log.end(), "WM_LBUTTONDOWN"), 0);
  UnhookWindowsHookEx(mouse);
  Release(pt);
}

// A control with a vertical window scroll bar that logs the scroll codes.
class TScroller : public TProbe {
 public:
  using TProbe::TProbe;
  std::vector<int> Codes;
  std::vector<int> TrackPositions;  // the tracking position each code saw
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_VSCROLL) {
      Codes.push_back(static_cast<Smallint>(LOWORD(Message.WParam)));
      TScrollInfo track;
      track.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_VERT, track);
      TrackPositions.push_back(track.nTrackPos);
    }
    TProbe::WndProc(Message);
  }
};

TEST_F(WinTest, WindowScrollBarsSizeTheClientAndSendScrollCodes) {
  auto* s = new TScroller(Form);
  s->SetBounds(10, 10, 120, 100);
  s->SetParent(Form);
  ShowForm();
  const HWND h = s->Handle();
  EXPECT_EQ(s->ClientWidth(), 120);

  TScrollInfo si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 95;
  SetScrollInfo(h, SB_VERT, si, true);
  EXPECT_TRUE(IsScrollBarVisible(h, SB_VERT));
  EXPECT_EQ(s->ClientWidth(), 104);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 90);  // clamped to max - page + 1

  si.nMax = 5;  // nothing to scroll: the bar goes
  SetScrollInfo(h, SB_VERT, si, true);
  EXPECT_FALSE(IsScrollBarVisible(h, SB_VERT));
  EXPECT_EQ(s->ClientWidth(), 120);
  si.fMask |= SIF_DISABLENOSCROLL;  // ... unless it is kept disabled
  SetScrollInfo(h, SB_VERT, si, true);
  EXPECT_TRUE(IsScrollBarVisible(h, SB_VERT));

  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = 99;
  si.nPos = 0;
  SetScrollInfo(h, SB_VERT, si, true);
  TRect bar = ScrollBarRect(h, SB_VERT);
  TRect wr;
  GetWindowRect(h, wr);
  const TPoint downArrow(wr.Left + bar.Left + 8, wr.Top + bar.Bottom - 4);
  EXPECT_EQ(WindowFromPoint(downArrow), h);
  Press(downArrow);
  Release(downArrow);
  EXPECT_EQ(s->Codes, (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
}

// A graphic child painted by its parent's WM_PAINT.
class TSwatch : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(ClientRect());
  }
};

TEST_F(WinTest, PaintingGoesThroughTheWindowDCWithGraphicChildren) {
  TProbe* p = AddProbe(Form, "P", 10, 10, 60, 40);
  p->PaintColor = clRed;
  auto* sw = new TSwatch(Form);
  sw->SetBounds(20, 10, 10, 10);
  sw->SetParent(p);
  ShowForm();
  HDC dc = GetDC(p->Handle());
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 25, 15), RGB(0, 0, 255));
  ReleaseDC(p->Handle(), dc);

  p->PaintColor = clLime;
  p->Invalidate();
  TRect upd;
  EXPECT_TRUE(GetUpdateRect(p->Handle(), &upd, false));
  Pump();
  EXPECT_FALSE(GetUpdateRect(p->Handle(), &upd, false));
  dc = GetDC(p->Handle());
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 25, 15), RGB(0, 0, 255));
  ReleaseDC(p->Handle(), dc);
}

TEST_F(WinTest, ExceptionInAHandlerGoesToTheApplication) {
  TProbe* p = AddProbe(Form, "P", 10, 10);
  ShowForm();
  p->SetOnClick(TNotifyEvent::Function([](TObject*) { throw EConvertError("'x' is not a valid integer value"); },
                                      nullptr));
  const TPoint pt = ScreenOf(p, 5, 5);
  Press(pt);
  Release(pt);
  ASSERT_EQ(Presenter.Requests().size(), 1u);
  EXPECT_EQ(Presenter.Requests()[0].Text, "'x' is not a valid integer value.");
  EXPECT_EQ(Presenter.Requests()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));

  p->SetOnClick(TNotifyEvent::Function([](TObject*) { Abort(); }, nullptr));
  Clock_.Advance(1000);
  Press(pt);
  Release(pt);
  EXPECT_EQ(Presenter.Requests().size(), 1u);  // EAbort is silent

  TObject* sender = nullptr;
  String text;
  Application->SetOnException(TExceptionEvent::Function(
      [&](TObject* s, const Exception& e) {
        sender = s;
        text = e.Message();
      },
      &text));
  p->SetOnClick(TNotifyEvent::Function([](TObject*) { throw Exception("kaputt"); }, nullptr));
  Clock_.Advance(1000);
  Press(pt);
  Release(pt);
  Application->SetOnException(nullptr);
  EXPECT_EQ(sender, p);
  EXPECT_EQ(text, "kaputt");
}

TEST_F(WinTest, AnErrorHandledLaterReachesTheHandlerOnceTheEventIsOver) {
  std::vector<String> texts;
  Application->SetOnException(TExceptionEvent::Function(
      [&](TObject*, const Exception& e) { texts.push_back(e.Message()); }, &texts));
  for (const char* text : {"first", "second"}) {
    try {
      throw Exception(text);
    } catch (...) {
      Application->HandleExceptionLater(nullptr);
    }
  }
  EXPECT_TRUE(texts.empty()) << "nothing is shown on the spot";
  Pump();
  EXPECT_EQ(texts, (std::vector<String>{"first", "second"}));
  Pump();
  Application->SetOnException(nullptr);
  EXPECT_EQ(texts.size(), 2u);
}

TEST_F(WinTest, ThumbTrackingReportsPositionsAndTheFinalOne) {
  auto* s = new TScroller(Form);
  s->SetBounds(10, 10, 120, 116);
  s->SetParent(Form);
  ShowForm();
  const HWND h = s->Handle();
  TScrollInfo si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = 99;
  si.nPage = 20;
  SetScrollInfo(h, SB_VERT, si, true);
  TRect bar = ScrollBarRect(h, SB_VERT);  // 116 high: arrows of 16, a track of 84, a thumb of 16
  TRect wr;
  GetWindowRect(h, wr);
  const int x = wr.Left + bar.Left + 8;
  Press(TPoint(x, wr.Top + 16 + 4));  // on the thumb at the top of the track
  InputMouseMove(TPoint(x, wr.Top + 16 + 4 + 34));  // half of the free track further down
  Pump();
  TScrollInfo track;
  track.fMask = SIF_TRACKPOS;
  GetScrollInfo(h, SB_VERT, track);
  EXPECT_EQ(track.nTrackPos, 40);
  Release(TPoint(x, wr.Top + 16 + 4 + 34));
  EXPECT_EQ(s->Codes, (std::vector<int>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  // The final position is still the tracking position; after it the scroll position again.
  EXPECT_EQ(s->TrackPositions, (std::vector<int>{40, 40, 0}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinTest, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip) {
  TProbe* p = AddProbe(Form, "P", 10, 10, 60, 40);
  p->PaintColor = clRed;
  ShowForm();
  HDC dc = GetDC(p->Handle());
  SetPixel(dc, 5, 5, RGB(0, 0, 255));
  ReleaseDC(p->Handle(), dc);
  TRect upd;
  ScrollWindowEx(p->Handle(), 0, 10, nullptr, nullptr, nullptr, &upd, SW_INVALIDATE);
  EXPECT_EQ(upd, TRect(0, 0, 60, 10));
  TRect pending;
  EXPECT_TRUE(GetUpdateRect(p->Handle(), &pending, false));
  EXPECT_EQ(pending, TRect(0, 0, 60, 10));
  dc = GetDC(p->Handle());
  EXPECT_EQ(GetPixel(dc, 5, 15), RGB(0, 0, 255));
  ReleaseDC(p->Handle(), dc);
}

TEST_F(WinTest, RecreatedFormKeepsItsControlsAndFocus) {
  TProbe* a = AddProbe(Form, "A", 10, 10);
  TProbe* b = AddProbe(Form, "B", 10, 60);
  ShowForm();
  b->SetFocus();
  const HWND old = Form->Handle();
  a->Log.clear();
  b->Log.clear();
  Form->SetBorderStyle(bsSingle);
  Pump();
  EXPECT_NE(Form->Handle(), old);
  EXPECT_TRUE(Form->Showing());
  EXPECT_TRUE(a->HandleAllocated());
  EXPECT_EQ(GetParent(a->Handle()), Form->Handle());
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(std::count(b->Log.begin(), b->Log.end(), "Enter"), 0);  // the focus never left it
  EXPECT_EQ(Form->ClientHeight(), 200 - 19 - 3 * 2);  // caption and dialog frame of the single border
}

TEST_F(WinTest, FlatScrollBarCallsWorkOnTheWindowBars) {
  TProbe* p = AddProbe(Form, "P", 10, 10, 100, 100);
  ShowForm();
  const HWND h = p->Handle();
  NativeInt v = -1;
  EXPECT_FALSE(FlatSB_SetScrollProp(h, WSB_PROP_VSTYLE, FSB_FLAT_MODE, false));  // not initialised yet
  ASSERT_TRUE(InitializeFlatSB(h));
  EXPECT_TRUE(FlatSB_SetScrollProp(h, WSB_PROP_VSTYLE, FSB_FLAT_MODE, true));
  EXPECT_TRUE(FlatSB_GetScrollProp(h, WSB_PROP_VSTYLE, &v));
  EXPECT_EQ(v, FSB_FLAT_MODE);
  TScrollInfo si;
  si.fMask = SIF_ALL;
  si.nMax = 199;
  si.nPage = 50;
  si.nPos = 20;
  FlatSB_SetScrollInfo(h, SB_HORZ, si, true);
  EXPECT_TRUE(IsScrollBarVisible(h, SB_HORZ));
  EXPECT_EQ(FlatSB_GetScrollPos(h, SB_HORZ), 20);
  EXPECT_EQ(p->ClientHeight(), 84);
}

TEST_F(WinTest, NotificationsToTheParentAreReflectedToTheChild) {
  TProbe* child = AddProbe(Form, "Child", 10, 10);
  ShowForm();
  std::vector<UINT> reflected;
  child->WindowProc = TWndMethod::Function(
      [&reflected, child](TMessage& m) {
        if (m.Msg >= CN_BASE && m.Msg < CN_BASE + 0x400) {
          reflected.push_back(m.Msg);
          m.Result = 42;
          return;
        }
        child->WndProc(m);
      },
      &reflected);
  EXPECT_EQ(SendMessage(Form->Handle(), WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(child->Handle())),
            42);
  TDrawItemStruct di;
  di.CtlType = ODT_LISTBOX;
  di.hwndItem = child->Handle();
  SendMessage(Form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di));
  TNMHdr hdr;
  hdr.hwndFrom = child->Handle();
  SendMessage(Form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
  SendMessage(Form->Handle(), WM_COMMAND, 0, 0);  // a menu command: not reflected
  EXPECT_EQ(reflected, (std::vector<UINT>{CN_COMMAND, CN_DRAWITEM, CN_NOTIFY}));
  child->WindowProc = TWndMethod(child, &TControl::WndProc);
}

TEST_F(WinTest, AWaitNothingCouldEndRaisesInTestRuns) {
  TMsg m;
  EXPECT_THROW(GetMessage(m, nullptr, 0, 0), EInvalidOperation);
  HWND w = AllocateHWnd(TWndMethod::Function([](TMessage&) {}, nullptr));
  SetTimer(w, 1, 100);  // never due on the manual clock unless the test advances it
  EXPECT_THROW(WaitMessage(), EInvalidOperation);
  Clock_.Advance(100);
  ASSERT_TRUE(GetMessage(m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  DeallocateHWnd(w);
}

// A DC held while its window is covered, moved and uncovered answers for
// what the window shows at each moment, within the clip selected before.
TEST_F(WinTest, AHeldDCFollowsWhatItsWindowShows) {
  TProbe* p = AddProbe(Form, "P", 10, 10, 60, 40);
  ShowForm();
  HDC dc = GetDC(p->Handle());
  IntersectClipRect(dc, 0, 0, 50, 40);
  EXPECT_TRUE(RectVisible(dc, Rect(40, 5, 45, 10)));
  EXPECT_FALSE(RectVisible(dc, Rect(52, 5, 58, 10)));  // outside the clip
  TProbe* cover = AddProbe(Form, "C", 45, 10, 40, 40);  // over the probe's columns from 35 on
  cover->BringToFront();
  Pump();
  EXPECT_FALSE(RectVisible(dc, Rect(40, 5, 45, 10)));
  EXPECT_TRUE(RectVisible(dc, Rect(20, 5, 30, 10)));
  p->SetBounds(10, 60, 60, 40);  // below the cover
  Pump();
  EXPECT_TRUE(RectVisible(dc, Rect(40, 5, 45, 10)));
  EXPECT_FALSE(RectVisible(dc, Rect(52, 5, 58, 10)));
  ReleaseDC(p->Handle(), dc);
}
