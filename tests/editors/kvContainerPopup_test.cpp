// The popup window and its closing hooks, driven by scripted messages and
// input through the platform's boundary: showing twice, clicks outside, on
// the owner and in nested popups, a hidden owner, Alt+F4, deactivation, system
// keys, a close handler that reopens its popup, the modal loop ended by a
// timer and by termination, the work area correction, the per-window swallow
// and a popup's window destroyed under it.
#include "tests/editors/ContainerFixtures.h"

#include <vector>

namespace {

class TTestPopup : public TkvCustomPopupWindow {
 public:
  using TkvCustomPopupWindow::TkvCustomPopupWindow;
  bool Sizeable = false;
  int OwnerClicks = 0;
  bool IsSizeable() override { return Sizeable; }
  bool CanCloseOnClick(const TMessage& AMessage, TShiftState AShift, Integer X, Integer Y) override {
    ++OwnerClicks;
    return TkvCustomPopupWindow::CanCloseOnClick(AMessage, AShift, X, Y);
  }
};

// A control that counts the presses it receives.
class TPressProbe : public TTestContainer {
 public:
  using TTestContainer::TTestContainer;
  int Presses = 0;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    ++Presses;
    TTestContainer::MouseDown(Button, Shift, X, Y);
  }
};

class PopupTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    Owner = AddProbe(20, 20, 120, 24);
    Other = AddProbe(20, 200, 120, 24);
  }
  void TearDown() override {
    while (OpenPopupCount() > 0) OpenPopup(0)->ClosePopup();
    ContainerWindowTest::TearDown();
  }
  TPressProbe* AddProbe(int x, int y, int w, int h) {
    auto* c = new TPressProbe(Form);
    c->SetBounds(x, y, w, h);
    c->SetParent(Form);
    return c;
  }
  // A popup below its owner; focus-capturing ones run no loop unless asked.
  TTestPopup* MakePopup(TControl* AOwner, bool AFocusCapture, std::vector<String>* ALog = nullptr,
                        const String& AName = String()) {
    auto* p = new TTestPopup(AOwner);
    p->SetFocusCapture(AFocusCapture);
    p->SetModalMode(false);
    p->SetBounds(0, 0, 120, 60);
    p->SetOwnerParent(AOwner->Parent());
    p->SetOwnerBounds(AOwner->BoundsRect());
    if (ALog) {
      p->SetOnPopupClosed(TNotifyEvent::Function([ALog, AName](TObject*) { ALog->push_back(AName); }, p));
    }
    return p;
  }
  static bool IsOpen(TkvCustomPopupWindow* p) { return p->HandleAllocated() && IsPopupWindowOpen(p->Handle()); }

  TPressProbe* Owner = nullptr;
  TPressProbe* Other = nullptr;
};

TEST_F(PopupTest, ShowingAnOpenPopupAgainChangesNothing) {
  ShowForm();
  TTestPopup* p = MakePopup(Owner, false);
  int showing = 0, shown = 0;
  p->SetOnPopupShowing(TNotifyEvent::Function([&](TObject*) { ++showing; }, &showing));
  p->SetOnPopupShown(TNotifyEvent::Function([&](TObject*) { ++shown; }, &shown));
  p->ShowPopup(nullptr);
  p->ShowPopup(nullptr);
  EXPECT_EQ(OpenPopupCount(), 1);
  EXPECT_EQ(showing, 1);
  EXPECT_EQ(shown, 1);
  TRect owner;
  p->GetOwnerScreenBounds(owner);
  EXPECT_EQ(p->BoundsRect().TopLeft(), TPoint(owner.Left, owner.Bottom)) << "below the owner";
  EXPECT_TRUE(p->Visible());
  p->ClosePopup();
  EXPECT_FALSE(p->Visible());
  EXPECT_EQ(OpenPopupCount(), 0);

  Owner->Hide();
  p->ShowPopup(nullptr);
  EXPECT_EQ(OpenPopupCount(), 0) << "an owner without a visible window shows none";
}

TEST_F(PopupTest, AClickElsewhereInTheOwnersFormClosesThePopupAndStillReachesItsTarget) {
  ShowForm();
  TTestPopup* p = MakePopup(Owner, false);
  p->ShowPopup(nullptr);
  ASSERT_TRUE(IsOpen(p));
  Click(ScreenOf(p, 10, 10));
  EXPECT_TRUE(IsOpen(p)) << "a click inside the popup";
  Click(ScreenOf(Other, 10, 10));
  EXPECT_FALSE(IsOpen(p));
  EXPECT_EQ(Other->Presses, 1) << "the click is not swallowed";
  EXPECT_EQ(p->OwnerClicks, 0);
}

TEST_F(PopupTest, ALeftClickOnTheOwnerClosesThePopupAndIsSwallowedOnlyWhenTheOwnerWentAway) {
  ShowForm();
  TTestPopup* p = MakePopup(Owner, false);
  p->ShowPopup(nullptr);
  Click(ScreenOf(Owner, 10, 10));
  EXPECT_FALSE(IsOpen(p));
  EXPECT_EQ(p->OwnerClicks, 1) << "asked on a click on the owner";
  EXPECT_EQ(Owner->Presses, 1);

  // A close handler hides the owner: the click that closed the popup is swallowed.
  p->SetOnPopupClosed(TNotifyEvent::Function([&](TObject*) { Owner->SetVisible(false); }, &Owner));
  p->ShowPopup(nullptr);
  Click(ScreenOf(Owner, 10, 10));
  EXPECT_FALSE(IsOpen(p));
  EXPECT_EQ(Owner->Presses, 1);

  // A right click on the owner closes it without asking.
  Owner->SetVisible(true);
  p->SetOnPopupClosed(TNotifyEvent());
  Pump();
  p->ShowPopup(nullptr);
  Click(ScreenOf(Owner, 10, 10), TInputButton::Right);
  EXPECT_FALSE(IsOpen(p));
  EXPECT_EQ(p->OwnerClicks, 2 - 0) << "unchanged by the right click";
}

TEST_F(PopupTest, AClickInAPopupOpenedFromAnotherPopupClosesNeither) {
  ShowForm();
  TTestPopup* outer = MakePopup(Owner, false);
  auto* inner = new TPressProbe(outer);
  inner->SetBounds(5, 5, 80, 20);
  inner->SetParent(outer);
  outer->ShowPopup(nullptr);
  TTestPopup* nested = MakePopup(inner, false);
  nested->ShowPopup(nullptr);
  ASSERT_EQ(OpenPopupCount(), 2);
  Click(ScreenOf(nested, 10, 10));
  EXPECT_TRUE(IsOpen(outer));
  EXPECT_TRUE(IsOpen(nested));
  Click(ScreenOf(inner, 3, 3));
  EXPECT_TRUE(IsOpen(outer)) << "the nested popup's owner lies in the outer popup";
  EXPECT_FALSE(IsOpen(nested));
  Click(ScreenOf(Other, 10, 10));
  EXPECT_FALSE(IsOpen(outer));
}

TEST_F(PopupTest, HidingTheOwnerOfTheSecondOfThreePopupsClosesTheThirdThenTheSecond) {
  TPressProbe* owner2 = AddProbe(160, 20, 100, 24);
  TPressProbe* owner3 = AddProbe(280, 20, 100, 24);
  ShowForm();
  std::vector<String> closed;
  TTestPopup* p1 = MakePopup(Owner, false, &closed, "1");
  TTestPopup* p2 = MakePopup(owner2, false, &closed, "2");
  TTestPopup* p3 = MakePopup(owner3, false, &closed, "3");
  for (TTestPopup* p : {p1, p2, p3}) p->ShowPopup(nullptr);
  ASSERT_EQ(OpenPopupCount(), 3);
  ShowWindow(owner2->Handle(), SW_HIDE);
  EXPECT_EQ(closed, (std::vector<String>{"3", "2"}));
  EXPECT_TRUE(IsOpen(p1));

  // An owner moved out of sight by its parent closes its popup too.
  ShowWindow(owner2->Handle(), SW_SHOW);
  p2->ShowPopup(nullptr);
  closed.clear();
  Owner->Hide();
  EXPECT_EQ(closed, (std::vector<String>{"2", "1"}));
}

TEST_F(PopupTest, AltF4InAFocusCapturingPopupClosesItAndTheOwnersWindowIsAskedToClose) {
  ShowForm();
  int asked = 0;
  Form->SetOnCloseQuery(TCloseQueryEvent::Function([&](TObject*, bool& can) { ++asked, can = false; }, &asked));
  TTestPopup* p = MakePopup(Owner, true);
  p->ShowPopup(nullptr);
  ASSERT_TRUE(IsOpen(p));
  SendMessage(p->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsOpen(p));
  EXPECT_EQ(asked, 1) << "the owner's top-level window received WM_CLOSE";
  EXPECT_TRUE(Form->Visible());
}

TEST_F(PopupTest, DeactivatingTheApplicationClosesThePopupsThatDoNotHoldTheFocus) {
  ShowForm();
  TTestPopup* loose = MakePopup(Owner, false);
  TTestPopup* focused = MakePopup(Other, true);
  loose->ShowPopup(nullptr);
  focused->ShowPopup(nullptr);
  ASSERT_TRUE(focused->Active());
  Owner->FocusChanges = 0;
  SendMessage(Form->Handle(), WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(IsOpen(loose));
  EXPECT_TRUE(IsOpen(focused)) << "an active focus-capturing popup stays";
  EXPECT_EQ(Owner->FocusChanges, 1) << "the container owner is told";
  TMsg m;
  EXPECT_TRUE(PeekMessage(m, Form->Handle(), WM_NCACTIVATE, WM_NCACTIVATE, PM_REMOVE) && m.wParam == 0)
      << "the owner form draws its caption inactive";
}

TEST_F(PopupTest, TheOwnerFormsCaptionStaysActiveWhileItsPopupIsOpen) {
  ShowForm();
  int inactive = 0;
  Form->WindowProc = TWndMethod::Function(
      [&, previous = Form->WindowProc](TMessage& m) {
        if (m.Msg == WM_NCACTIVATE && m.WParam == 0) ++inactive;
        previous(m);
      },
      &inactive);
  TTestPopup* p = MakePopup(Owner, false);
  p->ShowPopup(nullptr);
  EXPECT_EQ(SendMessage(Form->Handle(), WM_NCACTIVATE, 0, 0), 1) << "swallowed";
  EXPECT_EQ(inactive, 0);
  EXPECT_EQ(SendMessage(Form->Handle(), WM_NCACTIVATE, 0, 0), 1) << "each time";
  p->ClosePopup();
  SendMessage(Form->Handle(), WM_NCACTIVATE, 0, 0);
  EXPECT_EQ(inactive, 1) << "without a popup it arrives";
  Form->WindowProc = TWndMethod(Form, &TForm::WndProc);
}

TEST_F(PopupTest, SystemKeysThePopupDoesNotWantAreDroppedUnlessItRunsItsOwnLoop) {
  ShowForm();
  TTestPopup* p = MakePopup(Owner, false);
  p->ShowPopup(nullptr);
  struct Case {
    Word key;
    UINT delivered;
  } cases[] = {{VK_SPACE, WM_NULL}, {VK_RETURN, WM_NULL}, {'X', WM_NULL}, {VK_DOWN, WM_SYSKEYDOWN},
               {VK_HOME, WM_SYSKEYDOWN}, {VK_F4, WM_SYSKEYDOWN}};
  for (const Case& k : cases) {
    PostMessage(Owner->Handle(), WM_SYSKEYDOWN, k.key, 0);
    TMsg m;
    ASSERT_TRUE(PeekMessage(m, Owner->Handle(), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, k.delivered) << "key " << k.key;
  }
  TMsg m;
  PostMessage(Owner->Handle(), WM_SYSKEYDOWN, VK_SPACE, 0);
  ASSERT_TRUE(PeekMessage(m, Owner->Handle(), 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_SYSKEYDOWN) << "only a message being taken out is rewritten";
  PeekMessage(m, Owner->Handle(), 0, 0, PM_REMOVE);
}

TEST_F(PopupTest, ACloseHandlerThatReopensItsPopupCannotKeepTheHookWalking) {
  ShowForm();
  TTestPopup* first = MakePopup(Owner, false);
  TTestPopup* second = MakePopup(Owner, false);
  int closings = 0;
  first->SetOnPopupClosed(TNotifyEvent::Function(
      [&](TObject*) {
        // Bounded, so that a walk that never ends fails the test instead of hanging it.
        if (++closings < 50) first->ShowPopup(nullptr);
      },
      &closings));
  first->ShowPopup(nullptr);
  second->ShowPopup(nullptr);
  Click(ScreenOf(Other, 5, 5));
  EXPECT_EQ(closings, 1) << "closed once per hook call";
  EXPECT_TRUE(IsOpen(first)) << "reopened by its handler";
  EXPECT_FALSE(IsOpen(second));
  EXPECT_EQ(Other->Presses, 1);
  first->SetOnPopupClosed(TNotifyEvent());
}

TEST_F(PopupTest, TheModalLoopEndsWhenATimerClosesThePopupOrTheApplicationTerminates) {
  ShowForm();
  TTestPopup* p = MakePopup(Owner, true);
  p->SetModalMode(true);
  // Each run arms its timer once the popup is shown, just before its loop
  // starts, and lets the fake clock run past it.
  auto showArmed = [&](UINT AId, TIMERPROC ATick, bool APostAlt = false) {
    p->SetOnPopupShown(TNotifyEvent::Function(
        [&, AId, ATick, APostAlt](TObject*) {
          if (APostAlt) PostMessage(Owner->Handle(), WM_SYSKEYDOWN, VK_MENU, 0);
          SetTimer(Form->Handle(), AId, 100, ATick);
          Clock.Advance(150);
        },
        p));
    p->ShowPopup(nullptr);
    p->SetOnPopupShown(TNotifyEvent());
  };
  int ticks = 0;
  showArmed(
      77,
      [&](HWND wnd, UINT, NativeUInt id, DWORD) {
        ++ticks;
        KillTimer(wnd, id);
        p->ClosePopup();
      },
      true);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(IsOpen(p));
  EXPECT_FALSE(HasPendingMessage(nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN)) << "a lone Alt waiting is taken out";

  // ModalResult asks CloseQuery: refused at the first tick, which lets the
  // fake clock run on to a second one.
  int queries = 0, asks = 0;
  p->SetOnCloseQuery(TCloseQueryEvent::Function([&](TObject*, bool& can) { can = ++queries > 1; }, &queries));
  showArmed(78, [&](HWND wnd, UINT, NativeUInt id, DWORD) {
    p->SetModalResult(mrOk);
    if (++asks == 1)
      Clock.Advance(150);
    else
      KillTimer(wnd, id);
  });
  EXPECT_FALSE(IsOpen(p));
  EXPECT_EQ(queries, 2);
  p->SetOnCloseQuery(TCloseQueryEvent());

  showArmed(80, [&](HWND wnd, UINT, NativeUInt id, DWORD) {
    KillTimer(wnd, id);
    Application->Terminate();
  });
  EXPECT_TRUE(IsOpen(p)) << "the loop ended, the popup stays";
  TMsg quit;
  EXPECT_TRUE(PeekMessage(quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is left for the outer loop";
  p->ClosePopup();
}

TEST_F(PopupTest, ASizeablePopupIsFittedIntoTheMonitorsWorkArea) {
  TSystemMetricsService metrics;
  metrics.SetMonitors({TMonitorInfo{TRect(0, 0, 800, 600), TRect(0, 20, 800, 570), true},
                       TMonitorInfo{TRect(800, 0, 1600, 600), TRect(800, 0, 1600, 600), false}});
  SetSystemMetricsService(&metrics);
  TTestPopup* p = MakePopup(Owner, false);
  struct Case {
    bool sizeable;
    TPoint p;
    TSize size;
    TPoint movedTo;
    TSize sizedTo;
  } cases[] = {
      {false, {700, 550}, {200, 100}, {700, 550}, {200, 100}},   // not sizeable: untouched
      {true, {100, 100}, {200, 100}, {100, 100}, {200, 100}},    // fits
      {true, {700, 500}, {200, 100}, {700, 500}, {100, 70}},     // cut to the room right and below
      {true, {-50, 300}, {200, 100}, {0, 300}, {150, 100}},      // moved onto the left edge, narrower
      {true, {100, -100}, {200, 400}, {100, 20}, {200, 280}},    // above its owner: cut at the top, bottom kept
      {true, {100, -200}, {200, 800}, {100, 50}, {200, 550}},    // taller than the area: moved down by the cut
      {true, {1500, 500}, {200, 200}, {1500, 500}, {100, 100}},  // the second monitor's area
  };
  for (const Case& k : cases) {
    p->Sizeable = k.sizeable;
    p->SetBounds(0, 0, k.size.cx, k.size.cy);
    TPoint pt = k.p;
    p->CorrectBoundsWithWorkArea(pt);
    EXPECT_EQ(pt, k.movedTo) << k.p.X << "," << k.p.Y;
    EXPECT_EQ(TSize(p->Width(), p->Height()), k.sizedTo) << k.p.X << "," << k.p.Y;
  }
  SetSystemMetricsService(nullptr);
}

TEST_F(PopupTest, TwoPendingSwallowsEachGiveTheirWindowItsOwnProcedureBack) {
  ShowForm();
  std::vector<UINT> seen1, seen2;
  auto watch = [](TWinControl* c, std::vector<UINT>& seen) {
    c->WindowProc = TWndMethod::Function(
        [&seen, c](TMessage& m) {
          if (m.Msg == WM_USER + 7) seen.push_back(m.Msg);
          c->WndProc(m);
        },
        &seen);
  };
  watch(Owner, seen1);
  watch(Other, seen2);
  SwallowNextWindowMessage(Owner->Handle());
  SwallowNextWindowMessage(Other->Handle());
  SwallowNextWindowMessage(Owner->Handle());  // one pending swallow per window
  EXPECT_EQ(SendMessage(Owner->Handle(), WM_USER + 7, 0, 0), 1);
  EXPECT_EQ(SendMessage(Other->Handle(), WM_USER + 7, 0, 0), 1);
  EXPECT_TRUE(seen1.empty() && seen2.empty());
  SendMessage(Owner->Handle(), WM_USER + 7, 0, 0);
  SendMessage(Other->Handle(), WM_USER + 7, 0, 0);
  EXPECT_EQ(seen1.size(), 1u) << "the first window's own procedure";
  EXPECT_EQ(seen2.size(), 1u) << "the second window's own procedure";
  Owner->WindowProc = TWndMethod(Owner, &TControl::WndProc);
  Other->WindowProc = TWndMethod(Other, &TControl::WndProc);
}

TEST_F(PopupTest, APopupWhoseWindowIsDestroyedIsClosedWithoutItsUsersCloseHandlers) {
  ShowForm();
  TTestPopup* p = MakePopup(Owner, false);
  int onClose = 0, closed = 0;
  p->SetOnClose(TCloseEvent::Function([&](TObject*, TCloseAction&) { ++onClose; }, &onClose));
  p->SetOnPopupClosed(TNotifyEvent::Function([&](TObject*) { ++closed; }, &closed));
  p->ShowPopup(nullptr);
  SendMessage(p->Handle(), WM_DESTROY, 0, 0);
  EXPECT_FALSE(IsOpen(p));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(onClose, 0);
}

TEST_F(PopupTest, WindowTestsTellOwnChildAndPopupWindows) {
  ShowForm();
  TTestPopup* p = MakePopup(Owner, false);
  auto* child = new TPressProbe(p);
  child->SetBounds(2, 2, 40, 20);
  child->SetParent(p);
  p->ShowPopup(nullptr);
  EXPECT_TRUE(IsOwnWindow(Owner, Owner->Handle()));
  EXPECT_FALSE(IsInsideControl(Owner, Owner->Handle()));
  EXPECT_TRUE(IsInsideControl(Owner, p->Handle())) << "the owner's open popup";
  EXPECT_TRUE(IsControlWindow(Owner, child->Handle(), true)) << "inside the owner's popup";
  EXPECT_FALSE(IsControlWindow(Owner, child->Handle(), false));
  EXPECT_FALSE(IsInsideControl(Other, p->Handle()));
  EXPECT_TRUE(IsWindowInOwnerForm(Owner, Other->Handle()));
  EXPECT_FALSE(IsWindowInOwnerForm(Owner, p->Handle())) << "a popup is a window of its own";
  EXPECT_EQ(GetTopLevelWindowOf(Owner->Handle()), Form->Handle());
  EXPECT_EQ(FindMDIChildOrTopWindow(Owner->Handle()), Form->Handle());
  TCustomForm* form = nullptr;
  TFormStyle style = fsMDIForm;
  EXPECT_TRUE(GetFormOfWindow(Form->Handle(), form, style));
  EXPECT_EQ(form, Form);
  EXPECT_EQ(style, fsNormal);
  EXPECT_FALSE(GetFormOfWindow(Owner->Handle(), form, style));
  EXPECT_TRUE(IsControlVisibleOnScreen(Owner));
  p->ClosePopup();
  EXPECT_FALSE(IsInsideControl(Owner, p->Handle())) << "closed, it no longer counts";
}

}  // namespace

namespace {

TEST_F(PopupTest, TheCloseMessageRefocusesTheOwnerAndTheReopenMessageShowsThePopupAgain) {
  auto* edit = new TEdit(Form);
  edit->SetBounds(20, 100, 100, 24);
  edit->SetParent(Form);
  ShowForm();
  TTestPopup* p = MakePopup(Owner, false);
  p->ShowPopup(edit);
  EXPECT_EQ(p->FocusedControl(), edit) << "without focus capture the given control keeps the focus";
  EXPECT_TRUE(edit->Focused());
  Owner->FocusChanges = 0;
  PostClosePopupMessage(p);
  Pump();
  EXPECT_FALSE(IsOpen(p));
  EXPECT_FALSE(p->IsExternalClosing()) << "lowered again";
  EXPECT_EQ(Owner->FocusChanges, 1) << "the owner is told it has the focus";
  PostMessage(p->Handle(), KM_REPOPUP, 0, 0);
  Pump();
  EXPECT_TRUE(IsOpen(p));
  EXPECT_TRUE(edit->Focused()) << "shown again for the remembered control";

  // Changing how the window is made makes it anew and shows the open popup again.
  int shown = 0;
  p->SetOnPopupShown(TNotifyEvent::Function([&](TObject*) { ++shown; }, &shown));
  p->SetTopMostWithOwnerForm(true);
  EXPECT_TRUE(IsOpen(p));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(edit->Focused());
  p->SetTopMostWithOwnerForm(true);
  EXPECT_EQ(shown, 1) << "unchanged: nothing happens";
}

}  // namespace

// ShowPopup answers the popup's place in the open list; an open popup only
// answers it, without a second entry or events.
TEST_F(PopupTest, ShowingAnswersThePlaceInTheOpenList) {
  ShowForm();
  TTestPopup* first = MakePopup(Owner, false);
  TTestPopup* second = MakePopup(Other, false);
  int shows = 0;
  for (TTestPopup* p : {first, second})
    p->SetOnPopupShowing(TNotifyEvent::Function([&](TObject*) { ++shows; }, p));
  const struct {
    TTestPopup* popup;
    Integer place;
    int shows, open;
  } steps[] = {
      {first, 0, 1, 1},   // shown: the first place
      {second, 1, 2, 2},  // shown after it
      {first, 0, 2, 2},   // open: its place only
      {second, 1, 2, 2},
  };
  int step = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(s.popup->ShowPopup(nullptr), s.place) << "step " << step;
    EXPECT_EQ(shows, s.shows) << "step " << step;
    EXPECT_EQ(OpenPopupCount(), s.open) << "step " << step;
    ++step;
  }
  first->ClosePopup();
  EXPECT_EQ(second->ShowPopup(nullptr), 0) << "the first place once the popup before it closed";
  Owner->Hide();
  Pump();
  EXPECT_EQ(first->ShowPopup(nullptr), -1) << "an owner without a visible window shows none";
}

// Changing the modal flag closes an open popup and shows it again, so that
// its showing follows the new flag; a closed popup only takes the flag.
TEST_F(PopupTest, ChangingTheModalModeShowsAnOpenPopupAgain) {
  ShowForm();
  const struct {
    const char* what;
    bool focusCapture, open, from, to;
    int closes, shows;
    bool openAfter;
  } cases[] = {
      {"open, the same flag", false, true, false, false, 0, 0, true},
      {"open, modal without focus capture", false, true, false, true, 1, 1, true},
      {"open, modal back off", false, true, true, false, 1, 1, true},
      {"open, modal with focus capture: its loop runs", true, true, false, true, 2, 1, false},
      {"closed", true, false, false, true, 0, 0, false},
  };
  for (const auto& k : cases) {
    TTestPopup* p = MakePopup(Owner, k.focusCapture);
    p->SetModalMode(k.from);
    if (k.open) p->ShowPopup(nullptr);
    ASSERT_EQ(OpenPopupCount(), k.open ? 1 : 0) << k.what;
    int closes = 0, shows = 0;
    p->SetOnPopupClosed(TNotifyEvent::Function([&](TObject*) { ++closes; }, &closes));
    // Shown again in a loop of its own, a timer closes it.
    p->SetOnPopupShown(TNotifyEvent::Function(
        [&](TObject*) {
          ++shows;
          if (k.focusCapture && k.to) {
            SetTimer(Form->Handle(), 81, 100, [p](HWND wnd, UINT, NativeUInt id, DWORD) {
              KillTimer(wnd, id);
              p->ClosePopup();
            });
            Clock.Advance(150);
          }
        },
        p));
    p->SetModalMode(k.to);
    EXPECT_EQ(p->ModalMode(), k.to) << k.what;
    EXPECT_EQ(closes, k.closes) << k.what;
    EXPECT_EQ(shows, k.shows) << k.what;
    EXPECT_EQ(OpenPopupCount(), k.openAfter ? 1 : 0) << k.what;
    p->SetOnPopupShown(TNotifyEvent());
    p->SetOnPopupClosed(TNotifyEvent());
    p->ClosePopup();
    delete p;
    Pump();
  }
}
