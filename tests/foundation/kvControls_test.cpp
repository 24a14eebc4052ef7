// The control helpers of the newer library: texts, characters, work areas,
// the hourglass, drag detection with a window that may die, the cursors and
// a shutdown that reports instead of throwing.
#include "foundation/kvControls.h"

#include <gtest/gtest.h>

#include "platform/gui/SysServices.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

TEST(kvControls, AcceleratorCharactersAreRemoved) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {{"&Datei", "Datei"}, {"Speichern &unter", "Speichern unter"}, {"A&&B", "A&B"},
               {"Ende&", "Ende_"}, {"&&&x", "&x"}, {"&\xC3\xBC" "ber", "\xC3\xBC" "ber"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(RemoveAccelChars(c.In), c.Out) << c.In;
}

TEST(kvControls, NumericAndPrintableCharacters) {
  const char saved = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = ',';
  const struct {
    WideChar Char;
    bool Mode0, Mode1, Mode2;
  } cases[] = {{'7', true, true, true},   {'+', true, true, true},  {'-', true, true, true},
               {',', false, true, true},  {'e', false, false, true}, {'E', false, false, true},
               {'.', false, false, false}, {'x', false, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsNumericChar(c.Char, 0), c.Mode0) << char(c.Char);
    EXPECT_EQ(IsNumericChar(c.Char, 1), c.Mode1) << char(c.Char);
    EXPECT_EQ(IsNumericChar(c.Char, 2), c.Mode2) << char(c.Char);
    EXPECT_EQ(IsNumericChar(c.Char, 5), c.Mode0) << "other modes add nothing";
  }
  FormatSettings().DecimalSeparator = saved;
  EXPECT_FALSE(IsPrintableChar(31));
  EXPECT_TRUE(IsPrintableChar(32));
  EXPECT_TRUE(IsPrintableChar(0xFC));
}

TEST(kvControls, BoundsAreMovedIntoTheWorkAreaOfTheMonitor) {
  TSystemMetricsService metrics;
  metrics.SetMonitors({{TRect(0, 0, 800, 600), TRect(0, 0, 800, 560), true},
                       {TRect(800, 0, 1600, 600), TRect(800, 0, 1600, 600), false}});
  SetSystemMetricsService(&metrics);
  const struct {
    TRect In;
    TPoint At;
    TRect Out;
  } cases[] = {
      {TRect(700, 500, 900, 600), TPoint(10, 10), TRect(600, 460, 800, 560)},
      {TRect(-50, -20, 50, 30), TPoint(10, 10), TRect(0, 0, 100, 50)},
      {TRect(-100, -100, 1000, 1000), TPoint(10, 10), TRect(0, 0, 1100, 1100)},  // larger: left and top win
      {TRect(1500, 100, 1700, 200), TPoint(1000, 10), TRect(1400, 100, 1600, 200)},
      {TRect(10, 10, 20, 20), TPoint(10, 10), TRect(10, 10, 20, 20)},
  };
  for (const auto& c : cases) {
    TRect r = c.In;
    FitBoundsToWorkArea(r, c.At);
    EXPECT_EQ(r, c.Out) << c.In.Left << "," << c.In.Top;
  }
  TRect work;
  GetMonitorWorkArea(TPoint(900, 10), work);
  EXPECT_EQ(work, TRect(800, 0, 1600, 600));
  SetSystemMetricsService(nullptr);
}

TEST(kvControls, NestedHourglassesRestoreTheCursorOfBeforeTheFirst) {
  Screen->SetCursor(crHandPoint);
  BeginHourglassCursor();
  BeginHourglassCursor();
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  EndHourglassCursor();
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  EndHourglassCursor();
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  EndHourglassCursor();  // nothing at level 0
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  Screen->SetCursor(crDefault);
}

TEST(kvControls, KeysMouseKeysAndDragThreshold) {
  EXPECT_EQ(ShiftStateToMouseKeys(TShiftState{ssShift, ssCtrl, ssLeft, ssRight, ssMiddle, ssAlt}),
            Word(MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_RBUTTON | MK_MBUTTON));
  EXPECT_EQ(ShiftStateToMouseKeys(TShiftState{}), 0);
  EXPECT_EQ(TranslateKeyCode(VK_F2), VK_F2);
  const int t = Mouse->DragThreshold();
  EXPECT_TRUE(IsInDragThreshold(TPoint(100, 100), 100 + t - 1, 100 - t + 1));
  EXPECT_FALSE(IsInDragThreshold(TPoint(100, 100), 100 + t, 100));
  SetKeyState(VK_CONTROL, true);
  EXPECT_TRUE(IsCtrlPressed());
  SetKeyState(VK_CONTROL, false);
  EXPECT_FALSE(IsCtrlPressed());
  EXPECT_TRUE(IsWinNT());
}

TEST(kvControls, TheLibraryCursorsAreInTheScreensList) {
  const HCURSOR arrow = Screen->Cursors(crDefault);
  for (int id = 2100; id <= 2114; ++id) {
    EXPECT_NE(Screen->Cursors(id), nullptr) << id;
    EXPECT_NE(Screen->Cursors(id), arrow) << id;
  }
  EXPECT_EQ(Screen->Cursors(crkvHandPoint), LoadCursor(IDC_HAND));
  TIconInfo info;
  ASSERT_TRUE(GetIconInfo(Screen->Cursors(crkvVertSize), info));
  EXPECT_EQ(info.xHotspot, 15u);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
}

class DragStartTest : public testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 200, 100);
    Form->Show();
    Application->ProcessMessages();
    Wnd = Form->Handle();
    SetCursorPos(150, 150);  // client (50, 50)
  }
  void TearDown() override {
    delete Form;
    Application->ProcessMessages();
  }
  TForm* Form = nullptr;
  HWND Wnd = nullptr;
};

TEST_F(DragStartTest, TheAnswerTellsHowTheWaitEnded) {
  const int t = Mouse->DragThreshold();
  const struct {
    const char* Name;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    int Expected;
  } cases[] = {
      {"released without moving", WM_LBUTTONUP, 0, MAKELPARAM(50, 50), 0},
      {"right button released", WM_RBUTTONUP, 0, MAKELPARAM(50, 50), 0},
      {"moved out of the square", WM_MOUSEMOVE, 0, MAKELPARAM(50 + t, 50), 1},
      {"escape", WM_KEYDOWN, VK_ESCAPE, 0, 2},
  };
  for (const auto& c : cases) {
    PostMessage(Wnd, WM_MOUSEMOVE, 0, MAKELPARAM(50 + t - 1, 50 - t + 1));  // still inside
    PostMessage(Wnd, c.Msg, c.WParam, c.LParam);
    EXPECT_EQ(WaitForDragStart(Form), c.Expected) << c.Name;
    EXPECT_EQ(GetCapture(), nullptr) << c.Name;
  }
}

TEST_F(DragStartTest, ALostCaptureOrADestroyedWindowEndsWithTwo) {
  HWND helper = AllocateHWnd(TWndMethod::Function(
      [this](TMessage& m) {
        if (m.Msg == WM_APP + 1) ReleaseCapture();
        if (m.Msg == WM_APP + 2) {
          delete Form;
          Form = nullptr;
        }
      },
      this));
  PostMessage(helper, WM_APP + 1);
  PostMessage(Wnd, WM_LBUTTONUP);
  EXPECT_EQ(WaitForDragStart(Form), 2);
  Application->ProcessMessages();

  PostMessage(helper, WM_APP + 2);
  PostMessage(helper, WM_LBUTTONUP);
  EXPECT_EQ(WaitForDragStart(Form), 2) << "the window died while waiting";
  EXPECT_EQ(Form, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  DeallocateHWnd(helper);
}

TEST(kvControls, HandlesCanBeMadeForControlsThatReachAWindow) {
  TForm form(nullptr);
  TCustomControl child(nullptr);
  EXPECT_TRUE(CanAllocateHandle(&form)) << "a top-level window";
  EXPECT_FALSE(CanAllocateHandle(&child)) << "a child window without parent";
  child.SetParent(&form);
  EXPECT_TRUE(CanAllocateHandle(&child));
  child.SetParent(nullptr);
  EXPECT_FALSE(CanAllocateHandle(nullptr));
}

std::vector<String> gAsserts;
void RecordAssert(const String& message, const char*, int) { gAsserts.push_back(message); }

TEST(kvControls, ShutdownWithTrackingTimersLeftReportsFreesThemAndDoesNotThrow) {
  struct TCaller : IkvMouseLeaveCaller {
    void MouseLeave() override {}
  } caller;
  auto track = [&] { BeginMouseTracking(nullptr, TRect(0, 0, 10, 10), &caller); };
  track();
  EXPECT_EQ(MouseTrackingTimerCount(), 1);
  const TAssertErrorProc saved = AssertErrorProc;
  AssertErrorProc = RecordAssert;
  EXPECT_NO_THROW(kvControlsFinalization());
  AssertErrorProc = saved;
  EXPECT_EQ(gAsserts, std::vector<String>{"MouseTrackingTimerList.Count <> 0"});
  EXPECT_EQ(MouseTrackingTimerCount(), 0) << "the timer left over is freed (the leak checker sees it otherwise)";
  EXPECT_FALSE(IsMouseTracking(&caller));
  EXPECT_NO_THROW(kvControlsFinalization()) << "the default assertion raises; shutdown catches it";
  kvControlsInitialization();
  track();
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(kvControlsFinalization());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("MouseTrackingTimerList.Count <> 0"), std::string::npos);
  kvControlsInitialization();
}

// Records what its child components tell it.
class TChildHost : public TkvControl {
 public:
  using TkvControl::TkvControl;
  std::vector<String> Log;

 protected:
  void AttachChild(TkvControlChildComponent* AComponent) override {
    Log.push_back("attach");
    TkvControl::AttachChild(AComponent);
  }
  void DetachChild(TkvControlChildComponent* AComponent) override {
    Log.push_back("detach");
    TkvControl::DetachChild(AComponent);
  }
};

TEST(kvControls, AChildComponentAttachesToItsControlAndLeavesIt) {
  TComponent owner(nullptr);
  auto* first = new TChildHost(&owner);
  auto* second = new TChildHost(&owner);
  TkvControlChildComponent* child =
      TkvControlChildComponent::StaticClass()->CreateEx(first, true);
  EXPECT_EQ(child->Owner(), &owner) << "the control's owner";
  EXPECT_EQ(child->Control(), first);
  EXPECT_EQ(child->GetParentComponent(), first);
  EXPECT_TRUE(child->HasParent());
  EXPECT_EQ(first->Log, std::vector<String>{"attach"});
  child->SetControl(second);
  EXPECT_EQ(first->Log, (std::vector<String>{"attach", "detach"}));
  EXPECT_EQ(second->Log, std::vector<String>{"attach"});
  child->SetParentComponent(first);
  EXPECT_EQ(child->Control(), first) << "the form reader's road";
  EXPECT_FALSE(child->InLoading());
  delete child;
  EXPECT_EQ(first->Log.back(), "detach") << "leaves its control when freed";
  auto* loose = new TkvControlChildComponent(first, false);
  EXPECT_EQ(loose->Owner(), nullptr);
  delete loose;
}

// Tells what InDestruction answered in its own destructor.
class TDestructionWatcher : public TkvControl {
 public:
  TDestructionWatcher(TComponent* AOwner, bool* ASeen) : TkvControl(AOwner), fSeen(ASeen) {}
  ~TDestructionWatcher() override { *fSeen = InDestruction(); }

 private:
  bool* fSeen;
};

TEST(kvControls, InDestructionHoldsInADescendantsDestructor) {
  bool seen = false;
  auto* owner = new TComponent(nullptr);
  new TDestructionWatcher(owner, &seen);
  delete owner;
  EXPECT_TRUE(seen) << "freed by its owner";
  seen = false;
  auto* alone = new TDestructionWatcher(nullptr, &seen);
  alone->Destroying();
  delete alone;
  EXPECT_TRUE(seen) << "freed directly after Destroying";
}

TEST(kvControls, ACanvasBeforeTheWindowMeasuresOnTheScreenAndGivesItsDeviceContextBack) {
  // The leak checker of the sanitizer build reports a device context kept.
  auto* control = new TkvControl(nullptr);
  EXPECT_FALSE(control->HandleAllocated());
  EXPECT_GT(control->GetActiveCanvas()->TextWidth("Qq"), 0);
  EXPECT_EQ(control->GetActiveCanvas(), control->GetActiveCanvas()) << "made once";
  delete control;
}

TEST(kvControls, PopupMenuHeightCountsVisibleItems) {
  TPopupMenu menu(nullptr);
  for (int i = 0; i < 3; ++i) menu.Items()->Add(new TMenuItem(&menu));
  menu.Items()->Items(1)->SetVisible(false);
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.SetFont(Screen->MenuFont());
  const int item = canvas.TextHeight("Qg") + 4;
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(GetPopupMenuHeight(&menu), 2 * item + 4);
  EXPECT_EQ(GetPopupMenuHeight(nullptr), 0);
}

// ---------------------------------------------------------------------------
// Timers, mouse tracking, the settings controller and the popup window
// ---------------------------------------------------------------------------

class kvTimerTest : public testing::Test {
 protected:
  void SetUp() override { SetClock(&clock_); }
  void TearDown() override { SetClock(nullptr); }
  void Advance(UInt64 ms) {
    clock_.Advance(ms);
    Application->ProcessMessages();
  }
  // Only the timers: the window layer's own mouse-leave bookkeeping stays out.
  void Tick(UInt64 ms) {
    clock_.Advance(ms);
    ProcessTimers();
  }
  TManualClock clock_{45000.0, 1000000};
};

struct TTickCounter {
  int Count = 0;
  void Tick(TObject*) { ++Count; }
};

TEST_F(kvTimerTest, RunsOnlyWithAHandlerAndRestartsOnEveryChange) {
  TTickCounter ticks;
  TkvTimer timer(nullptr);
  timer.SetInterval(100);
  Advance(300);
  EXPECT_FALSE(timer.Running()) << "no handler: never runs";
  timer.SetOnTimer(TNotifyEvent(&ticks, &TTickCounter::Tick));
  EXPECT_TRUE(timer.Running());
  Advance(100);
  EXPECT_EQ(ticks.Count, 1);
  timer.SetInterval(0);
  EXPECT_EQ(timer.Interval(), 100u) << "0 keeps the interval";
  Advance(60);
  timer.SetEnabled(false);
  timer.SetEnabled(true);
  Advance(60);
  EXPECT_EQ(ticks.Count, 1) << "re-enabling restarts the interval from the beginning";
  Advance(40);
  EXPECT_EQ(ticks.Count, 2);
  timer.SetEnabled(false);
  Advance(500);
  EXPECT_EQ(ticks.Count, 2);
}

TEST_F(kvTimerTest, IdsAreUniqueAndALateTickOfAFreedTimerIsDropped) {
  TTickCounter ticks;
  auto* first = new TkvTimer(nullptr);
  first->SetOnTimer(TNotifyEvent(&ticks, &TTickCounter::Tick));
  const NativeUInt firstID = first->TimerID();
  EXPECT_NE(firstID, reinterpret_cast<NativeUInt>(first));
  delete first;
  // A new timer at the same address gets another id: the old tick stays dropped.
  TkvTimer second(nullptr);
  EXPECT_NE(second.TimerID(), firstID);
  second.SetOnTimer(TNotifyEvent(&ticks, &TTickCounter::Tick));
  SendMessage(kvTimerWindow()->Handle(), WM_TIMER, firstID);
  EXPECT_EQ(ticks.Count, 0);
  SendMessage(kvTimerWindow()->Handle(), WM_TIMER, second.TimerID());
  EXPECT_EQ(ticks.Count, 1);
}

TEST_F(kvTimerTest, ATimerMayBeFreedInItsOwnTick) {
  auto* timer = new TkvTimer(nullptr);
  int ticks = 0;
  timer->SetInterval(50);
  timer->SetOnTimer(TNotifyEvent::Function(
      [&](TObject* sender) {
        ++ticks;
        delete static_cast<TkvTimer*>(sender);
      },
      &ticks));
  Advance(50);
  Advance(50);
  EXPECT_EQ(ticks, 1);
}

TEST_F(kvTimerTest, ShutdownWithTimersLeftStopsThemWithoutThrowing) {
  TTickCounter ticks;
  TkvTimer timer(nullptr);
  timer.SetOnTimer(TNotifyEvent(&ticks, &TTickCounter::Tick));
  ASSERT_TRUE(timer.Running());
  EXPECT_NO_THROW(kvControlsFinalization());
  EXPECT_FALSE(timer.Running());
  kvControlsInitialization();
  Advance(2000);
  EXPECT_EQ(ticks.Count, 0);
  timer.SetInterval(10);  // runs again on a new timer window
  Advance(10);
  EXPECT_EQ(ticks.Count, 1);
}

class TLeaveRecorder : public IkvMouseTrackingCaller2 {
 public:
  void MouseLeave() override { ++Leaves; }
  bool PointInTrackedArea(const TPoint& P) override { return Inside.Contains(P); }
  int Leaves = 0;
  TRect Inside;
};

class TBoundsCaller : public IkvMouseLeaveCaller {
 public:
  void MouseLeave() override { ++Leaves; }
  int Leaves = 0;
};

class TLeaveCounter : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int Leaves = 0;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_MOUSELEAVE && Message.LParam == reinterpret_cast<LPARAM>(this)) ++Leaves;
    TCustomControl::WndProc(Message);
  }
};

TEST_F(kvTimerTest, MouseTrackingReportsTheLeaveOnceAndEnds) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  auto* control = new TLeaveCounter(&form);
  control->SetParent(&form);
  control->SetBounds(10, 10, 100, 50);
  form.Show();
  const TPoint origin = control->ClientToScreen(TPoint(0, 0));

  // A caller that decides itself: inside its own area, outside the control.
  TLeaveRecorder precise;
  precise.Inside = TRect(0, 0, 40, 20);
  SetCursorPos(origin.X + 5, origin.Y + 5);
  BeginMouseTracking(control, TRect(0, 0, 100, 50), &precise);
  BeginMouseTracking(control, TRect(0, 0, 100, 50), &precise);
  EXPECT_EQ(MouseTrackingTimerCount(), 1) << "one timer per caller";
  Tick(10);
  EXPECT_EQ(precise.Leaves, 0);
  SetCursorPos(origin.X + 60, origin.Y + 5);  // left the caller, still on the control
  Tick(10);
  EXPECT_EQ(precise.Leaves, 1);
  EXPECT_EQ(control->Leaves, 0) << "the control is left only when the cursor is off its client area";
  EXPECT_FALSE(IsMouseTracking(&precise));
  Tick(50);
  EXPECT_EQ(precise.Leaves, 1);

  // A plain caller is judged by the bounds.
  TBoundsCaller plain;
  BeginMouseTracking(control, TRect(50, 0, 100, 50), &plain);
  Tick(10);
  EXPECT_EQ(plain.Leaves, 0);
  SetCursorPos(origin.X + 200, origin.Y + 5);
  Tick(10);
  EXPECT_EQ(plain.Leaves, 1);
  EXPECT_EQ(control->Leaves, 1);
  EXPECT_EQ(MouseTrackingTimerCount(), 0);

  BeginMouseTracking(nullptr, TRect(0, 0, 10, 10), &plain);
  EXPECT_TRUE(IsMouseTracking(&plain));
  EndMouseTracking(&plain);
  EXPECT_FALSE(IsMouseTracking(&plain));
}

class TMetricsListener : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int Notified = 0;
  bool Raise = false;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_NCSIZECHANGED) {
      ++Notified;
      if (Raise) throw Exception("kaputt");
    }
    TCustomControl::WndProc(Message);
  }
};

TEST(kvSettingsController, TellsRegisteredControlsOfNewMetricsAndContainsExceptions) {
  TForm form(nullptr);
  auto* a = new TMetricsListener(&form);
  auto* b = new TMetricsListener(&form);
  a->SetParent(&form);
  b->SetParent(&form);
  form.Show();
  TkvSettingsController controller;
  EXPECT_EQ(controller.WindowHandle(), nullptr);
  controller.AddControl(a);
  controller.AddControl(a);
  controller.AddControl(b);
  EXPECT_EQ(controller.ControlCount(), 2);
  ASSERT_NE(controller.WindowHandle(), nullptr);
  SendMessage(controller.WindowHandle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS);
  EXPECT_EQ(a->Notified, 1);
  EXPECT_EQ(b->Notified, 1);
  SendMessage(controller.WindowHandle(), WM_SETTINGCHANGE, 0);
  EXPECT_EQ(a->Notified, 1) << "other settings are not passed on";

  int handled = 0;
  const TExceptionEvent saved = Application->OnException();
  Application->SetOnException(TExceptionEvent::Function([&](TObject*, const Exception&) { ++handled; }, &handled));
  a->Raise = true;
  EXPECT_NO_THROW(SendMessage(controller.WindowHandle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS));
  Application->SetOnException(saved);
  EXPECT_EQ(handled, 1);

  controller.RemoveControl(a);
  controller.RemoveControl(b);
  EXPECT_EQ(controller.WindowHandle(), nullptr);
}

class kvPopupWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    metrics_.SetMonitors({{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true}});
    SetSystemMetricsService(&metrics_);
  }
  void TearDown() override { SetSystemMetricsService(nullptr); }
  TSystemMetricsService metrics_;
};

TEST_F(kvPopupWindowTest, FlipsToTheSideWithMoreRoomAndClampsToTheWorkArea) {
  const struct {
    TRect Owner;
    TkvPopupDirection Direction;
    TkvPopupAlignHorz Horz;
    TkvPopupAlignVert Vert;
    TPoint Expected;
  } cases[] = {
      // 200 high below an owner ending 50 above the work area's bottom, 300 free above: above.
      {TRect(100, 320, 200, 688), pdVertical, pahLeft, pavBottom, TPoint(100, 120)},
      // Below with room enough.
      {TRect(100, 100, 200, 120), pdVertical, pahLeft, pavBottom, TPoint(100, 120)},
      // Above without room above, more room below: below.
      {TRect(100, 50, 200, 70), pdVertical, pahLeft, pavTop, TPoint(100, 70)},
      // Centred under a narrow owner at the left edge: starts at the work area's left.
      {TRect(0, 100, 20, 120), pdVertical, pahCenter, pavBottom, TPoint(0, 120)},
      // Right-aligned past the right edge is moved back in.
      {TRect(1000, 100, 1020, 120), pdVertical, pahLeft, pavBottom, TPoint(874, 120)},
      // Horizontal: to the right, flipping left when the right has less room.
      {TRect(100, 100, 200, 120), pdHorizontal, pahRight, pavTop, TPoint(200, 100)},
      {TRect(950, 100, 1000, 120), pdHorizontal, pahRight, pavTop, TPoint(800, 100)},
      // Horizontal with a bottom alignment that would pass the top: clamped.
      {TRect(100, 10, 200, 30), pdHorizontal, pahRight, pavBottom, TPoint(200, 0)},
  };
  for (const auto& c : cases) {
    TkvPopupWindow popup;
    popup.SetAdjustable(false);
    popup.SetBounds(0, 0, 150, 200);
    popup.SetOwnerBounds(c.Owner);
    popup.SetDirection(c.Direction);
    popup.SetAlignHorz(c.Horz);
    popup.SetAlignVert(c.Vert);
    TPoint p;
    popup.CalculatePosition(p);
    EXPECT_EQ(p, c.Expected) << c.Owner.Left << "," << c.Owner.Top << " direction " << c.Direction;
  }
}

TEST_F(kvPopupWindowTest, SizesToItsChildrenInsideTheBorders) {
  TkvPopupWindow popup;
  auto* child = new TCustomControl(&popup);
  child->SetParent(&popup);
  child->SetBounds(0, 0, 80, 40);
  auto* other = new TCustomControl(&popup);
  other->SetParent(&popup);
  other->SetBounds(20, 30, 100, 20);
  popup.SetBorderStyle(pbs3D);
  popup.SetBorderSpace(1);
  EXPECT_EQ(popup.GetBorderWidth(psLeft), 3);
  EXPECT_EQ(popup.GetHorzBordersWidth(), 6);
  popup.CalculateSize();
  EXPECT_EQ(popup.Width(), 3 + 120 + 3);
  EXPECT_EQ(popup.Height(), 3 + 50 + 3);
  EXPECT_EQ(child->BoundsRect(), TRect(3, 3, 83, 43));
  popup.CalculateSize();
  EXPECT_EQ(child->BoundsRect(), TRect(3, 3, 83, 43)) << "sizing again does not move the children further";
  TRect client;
  popup.GetClientBounds(client);
  EXPECT_EQ(client, TRect(3, 3, 123, 53));
  popup.SetBorderStyle(pbsSingle);
  EXPECT_EQ(child->BoundsRect(), TRect(0, 0, 80, 40)) << "a new style moves them back first";
  popup.CalculateSize();
  EXPECT_EQ(popup.Width(), 2 + 120 + 2);
  EXPECT_EQ(other->BoundsRect(), TRect(22, 32, 122, 52));
}

TEST_F(kvPopupWindowTest, DrawsTheFrameOfItsStyle) {
  const struct {
    TkvPopupBorderStyle Style;
    TColor Outer0, OuterBR, Inner0, InnerBR;
  } cases[] = {
      {pbsSingle, clRed, clRed, clBtnFace, clBtnFace},
      {pbsFlat, clBtnHighlight, clBtnShadow, clBtnFace, clBtnFace},
      {pbs3D, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow},
  };
  for (const auto& c : cases) {
    TkvPopupWindow popup;
    popup.SetColor(clBtnFace);
    popup.SetFrameColor(clRed);
    popup.SetBorderStyle(c.Style);
    popup.SetBounds(0, 0, 40, 30);
    TBitmap image;
    image.SetSize(40, 30);
    popup.PaintTo(image.Canvas()->Handle(), 0, 0);
    auto at = [&](int x, int y) { return ColorToRGB(image.Canvas()->Pixels(x, y)); };
    EXPECT_EQ(at(0, 0), ColorToRGB(c.Outer0)) << c.Style;
    EXPECT_EQ(at(39, 29), ColorToRGB(c.OuterBR)) << c.Style;
    EXPECT_EQ(at(1, 1), ColorToRGB(c.Inner0)) << c.Style;
    EXPECT_EQ(at(38, 28), ColorToRGB(c.InnerBR)) << c.Style;
    EXPECT_EQ(at(20, 15), ColorToRGB(clBtnFace)) << c.Style;
  }
}

class TNCActivateRecorder : public TForm {
 public:
  using TForm::TForm;
  std::vector<WPARAM> NCActivates;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCACTIVATE) NCActivates.push_back(Message.WParam);
    TForm::WndProc(Message);
  }
};

TEST_F(kvPopupWindowTest, KeepsTheOwnersCaptionActiveAndClosesWithTheApplication) {
  TNCActivateRecorder owner(nullptr);
  owner.SetBounds(100, 100, 300, 200);
  owner.Show();
  SetActiveWindow(owner.Handle());
  auto* anchor = new TCustomControl(&owner);
  anchor->SetParent(&owner);
  anchor->SetBounds(10, 10, 100, 20);

  TkvPopupWindow popup;
  popup.SetAdjustable(false);
  popup.SetBounds(0, 0, 120, 80);
  popup.SetOwnerParent(anchor);
  popup.SetOwnerBounds(anchor->ClientRect());
  owner.NCActivates.clear();
  popup.Popup();
  ASSERT_TRUE(popup.Visible());
  EXPECT_EQ(popup.Left(), anchor->ClientToScreen(TPoint(0, 0)).X);
  EXPECT_EQ(popup.Top(), anchor->ClientToScreen(TPoint(0, 20)).Y);
  ASSERT_EQ(GetActiveWindow(), popup.Handle());
  EXPECT_EQ(popup.ActiveWindowBefore(), owner.Handle());
  ASSERT_FALSE(owner.NCActivates.empty());
  EXPECT_EQ(owner.NCActivates.back(), 1u) << "the owner's caption stays active";

  SetAppActive(false);
  EXPECT_FALSE(popup.Visible());
  EXPECT_EQ(owner.NCActivates.back(), 0u);
  SetAppActive(true);

  popup.Popup();
  ASSERT_TRUE(popup.Visible());
  SetActiveWindow(owner.Handle());
  EXPECT_FALSE(popup.Visible()) << "losing the activation closes the popup";
}

// ---------------------------------------------------------------------------
// The base control
// ---------------------------------------------------------------------------

// A control showing content of a given size through its own scroll bars.
class TContentControl : public TkvControl {
 public:
  using TkvControl::TkvControl;
  TSize Content{0, 0};
  bool MayHide = true;
  bool AllowHide = true;
  int Prepares = 0;
  // Content whose horizontal need flips with the shown bar (client area feedback).
  bool Contrary = false;
  // The page is the content's size whatever the bars take: an exact fit.
  bool ExactFit = false;
  std::vector<std::pair<TScrollBarKind, TScrollCode>> Scrolls;
  std::function<void()> OnScrolled;
  int ParentBackgroundChanges = 0;
  using TkvControl::GetClientBounds;
  using TkvControl::ScrollContentBy;

 protected:
  void PrepareScrollBarRanges() override {
    ++Prepares;
    TRect r;
    GetClientBounds(r);
    Integer width = Content.cx;
    if (Contrary) width = HScrollBar()->Visible() ? 10 : 10000;
    const Integer pageX = ExactFit ? Content.cx : r.Width(), pageY = ExactFit ? Content.cy : r.Height();
    SetScrollBarParams(sbHorizontal, 0, width - 1, 1, pageX, 0, true, AllowHide);
    SetScrollBarParams(sbVertical, 0, Content.cy - 1, 1, pageY, 0, true, AllowHide);
  }
  bool MayHideScrollBar(TScrollBarKind) override { return MayHide; }
  void OnParentBackgroundChange() override { ++ParentBackgroundChanges; }
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) override {
    Scrolls.emplace_back(AKind, ACode);
    (void)APos;
    // A copy: the handler may free this control and the function with it.
    if (OnScrolled) {
      const std::function<void()> handler = OnScrolled;
      handler();
    }
  }
};

class kvControlTest : public testing::Test {
 protected:
  void SetUp() override {
    SetClock(&clock_);
    form_ = new TForm(nullptr);
    form_->SetBounds(100, 100, 400, 300);
    control_ = new TContentControl(form_);
    control_->SetBorderStyle(kvcbsDefault);
    control_->LookAndFeel()->SetKind(lfStandard);  // a border of 2
    control_->SetParent(form_);
    control_->SetBounds(10, 10, 204, 104);  // 200 x 100 inside the border
    form_->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete form_;
    SetClock(nullptr);
  }
  void Show(TSize content) {
    control_->Content = content;
    control_->Perform(WM_SIZE);  // any bounds change recalculates
    control_->BeginScrollBarsUpdate();
    control_->EndScrollBarsUpdate();
    control_->SetBounds(10, 10, 204, 105);
    control_->SetBounds(10, 10, 204, 104);
  }
  bool H() { return control_->HScrollBar()->Visible(); }
  bool V() { return control_->VScrollBar()->Visible(); }
  TManualClock clock_{45000.0, 1000000};
  TForm* form_ = nullptr;
  TContentControl* control_ = nullptr;
};

// Answers what the base constructor could only ask of the base.
class TNoBarsControl : public TkvControl {
 public:
  using TkvControl::TkvControl;

 protected:
  bool HasScrollBars() override { return false; }
  bool MayFocus() override { return false; }
  bool SuppliesDragImage() override { return true; }
};

TEST_F(kvControlTest, TheConstructionHearsTheDescendantsAnswers) {
  const int registered = kvSettingsController()->ControlCount();
  auto* own = new TNoBarsControl(form_);
  EXPECT_FALSE(own->Constructed());
  own->SetParent(form_);
  EXPECT_TRUE(own->Constructed()) << "a parent finishes the construction";
  EXPECT_EQ(own->HScrollBar(), nullptr);
  EXPECT_EQ(own->VScrollBar(), nullptr);
  EXPECT_EQ(own->SizeGrip(), nullptr);
  EXPECT_FALSE(own->TabStop());
  EXPECT_TRUE(own->ControlStyle().Contains(csDisplayDragImage));
  EXPECT_EQ(kvSettingsController()->ControlCount(), registered) << "without bars nothing asks for new bar sizes";
  own->HandleNeeded();
  EXPECT_EQ(own->HScrollBar(), nullptr) << "the window makes none either";
  auto* made = NewComponent<TNoBarsControl>(form_);
  EXPECT_TRUE(made->Constructed()) << "the platform's ways of making a component take the step";
  EXPECT_FALSE(made->TabStop());
  EXPECT_EQ(made->HScrollBar(), nullptr);

  auto* base = new TkvControl(form_);
  base->AfterConstruction();
  ASSERT_NE(base->HScrollBar(), nullptr);
  EXPECT_NE(base->SizeGrip(), nullptr);
  EXPECT_TRUE(base->TabStop());
  EXPECT_FALSE(base->ControlStyle().Contains(csDisplayDragImage));
  EXPECT_EQ(kvSettingsController()->ControlCount(), registered + 1);
  EXPECT_EQ(base->BorderStyle(), kvcbsNone) << "a newer control has no painter border unless it asks";
  EXPECT_EQ(base->GetBorderSize(), 0);
  IkvLookAndFeelSource* source = base;
  EXPECT_EQ(source->GetLookAndFeel(), base->LookAndFeel());

  auto* quiet = new TkvControl(form_);
  quiet->SetTabStop(false);
  quiet->SetParent(form_);
  EXPECT_FALSE(quiet->TabStop()) << "a Tab stop set before the construction ended stays";
}

TEST_F(kvControlTest, ScrollBarsShowWhatTheContentNeedsAndTheGripFillsTheCorner) {
  const struct {
    TSize Content;
    TScrollStyle Style;
    bool MayHide, H, V, HEnabled, VEnabled;
  } cases[] = {
      {{100, 50}, ssBoth, true, false, false, true, true},
      {{500, 50}, ssBoth, true, true, false, true, true},
      {{100, 500}, ssBoth, true, false, true, true, true},
      {{500, 500}, ssBoth, true, true, true, true, true},
      // Only vertical: the horizontal bar never shows.
      {{500, 500}, ssVertical, true, false, true, true, true},
      {{500, 50}, ssVertical, true, false, false, true, true},
      // Each bar needed only because the other takes room.
      {{195, 110}, ssBoth, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    control_->SetScrollBars(c.Style);
    control_->MayHide = c.MayHide;
    Show(c.Content);
    const String label = IntToStr(c.Content.cx) + "x" + IntToStr(c.Content.cy) + " style " + IntToStr(c.Style);
    EXPECT_EQ(H(), c.H) << label;
    EXPECT_EQ(V(), c.V) << label;
    EXPECT_EQ(control_->SizeGrip()->Visible(), c.H && c.V) << label;
    TRect client;
    control_->GetClientBounds(client);
    EXPECT_EQ(client, TRect(2, 2, 202 - (c.V ? 16 : 0), 102 - (c.H ? 16 : 0))) << label;
    if (c.H) {
      EXPECT_EQ(control_->HScrollBar()->BoundsRect(), TRect(2, client.Bottom, client.Right, client.Bottom + 16));
    }
    if (c.V) {
      EXPECT_EQ(control_->VScrollBar()->BoundsRect(), TRect(client.Right, 2, client.Right + 16, client.Bottom));
    }
    if (c.H && c.V) {
      EXPECT_EQ(control_->SizeGrip()->BoundsRect(), TRect(client.Right, client.Bottom, client.Right + 16, client.Bottom + 16));
    }
  }
  control_->SetScrollBars(ssBoth);
  Show({500, 300});
  EXPECT_EQ(control_->VScrollBar()->Max(), 299);
  EXPECT_EQ(control_->VScrollBar()->PageSize(), 84);
  EXPECT_EQ(control_->VScrollBar()->LargeChange(), 84);
}

TEST_F(kvControlTest, AnExactFitHidesABarThatMayHideAndDisablesOneThatMayNot) {
  control_->ExactFit = true;
  Show({200, 100});
  EXPECT_FALSE(H());
  EXPECT_FALSE(V());
  control_->AllowHide = false;
  Show({200, 100});
  EXPECT_TRUE(H());
  EXPECT_TRUE(V());
  EXPECT_FALSE(control_->HScrollBar()->Enabled());
  EXPECT_FALSE(control_->VScrollBar()->Enabled());
}

TEST_F(kvControlTest, BarsThatWouldFlipOnEveryRecalculationSettleShownButDisabled) {
  control_->Contrary = true;
  Show({100, 50});
  EXPECT_TRUE(H());
  EXPECT_FALSE(control_->HScrollBar()->Enabled());
  EXPECT_FALSE(V());
}

TEST_F(kvControlTest, ALockedUpdateRecalculatesOnceAtTheEnd) {
  control_->Content = {500, 500};
  control_->Prepares = 0;
  control_->BeginScrollBarsUpdate();
  control_->BeginScrollBarsUpdate();
  control_->SetBounds(10, 10, 250, 150);
  control_->SetBounds(10, 10, 260, 160);
  control_->EndScrollBarsUpdate();
  EXPECT_EQ(control_->Prepares, 0);
  EXPECT_FALSE(H());
  control_->EndScrollBarsUpdate();
  EXPECT_GT(control_->Prepares, 0);
  const int afterOne = control_->Prepares;
  control_->BeginScrollBarsUpdate();
  control_->EndScrollBarsUpdate();
  EXPECT_EQ(control_->Prepares, afterOne) << "nothing asked meanwhile: no calculation";
  EXPECT_TRUE(H());
  EXPECT_TRUE(V());
}

TEST_F(kvControlTest, TheBorderIsThePaintersAndTheClientIsClipped) {
  Show({100, 50});
  TBitmap shot, expected;
  shot.SetSize(204, 104);
  expected.SetSize(204, 104);
  control_->PaintTo(shot.Canvas()->Handle(), 0, 0);
  TkvCanvas canvas(expected.Canvas());
  TkvStandardLookAndFeelPainter::Painter()->PaintBorder(&canvas, TRect(0, 0, 204, 104));
  for (const TPoint p : {TPoint(0, 0), TPoint(1, 1), TPoint(203, 103), TPoint(202, 102), TPoint(0, 50), TPoint(203, 50)})
    EXPECT_EQ(ColorToRGB(shot.Canvas()->Pixels(p.X, p.Y)), ColorToRGB(expected.Canvas()->Pixels(p.X, p.Y)))
        << p.X << "," << p.Y;
  control_->SetBorderStyle(kvcbsNone);
  TRect client;
  control_->GetClientBounds(client);
  EXPECT_EQ(client, TRect(0, 0, 204, 104));
}

TEST_F(kvControlTest, TheScrollBarsFollowTheControlsLook) {
  EXPECT_EQ(control_->GetPainter(), TkvStandardLookAndFeelPainter::Painter());
  EXPECT_EQ(control_->HScrollBar()->LookAndFeel()->Master(), control_->LookAndFeel());
  EXPECT_EQ(control_->VScrollBar()->LookAndFeel()->Kind(), lfStandard);
  control_->LookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(control_->GetPainter(), TkvFlatLookAndFeelPainter::Painter());
  EXPECT_EQ(control_->HScrollBar()->LookAndFeel()->Kind(), lfFlat);
  EXPECT_EQ(control_->VScrollBar()->LookAndFeel()->Painter(), TkvFlatLookAndFeelPainter::Painter());
  TRect client;
  control_->GetClientBounds(client);
  EXPECT_EQ(client.Left, TkvFlatLookAndFeelPainter::Painter()->BorderWidth());
}

TEST_F(kvControlTest, TheWheelScrollsByTheSystemsLinesAndTheDialogCodeFollowsTheKeys) {
  Show({100, 500});
  ASSERT_TRUE(V());
  control_->Scrolls.clear();
  control_->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(control_->Scrolls, (std::vector<std::pair<TScrollBarKind, TScrollCode>>(3, {sbVertical, scLineDown})));
  control_->Scrolls.clear();
  control_->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(control_->Scrolls, (std::vector<std::pair<TScrollBarKind, TScrollCode>>(3, {sbVertical, scLineUp})));
  Show({100, 50});
  control_->Scrolls.clear();
  control_->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_TRUE(control_->Scrolls.empty()) << "no vertical bar: no wheel target";
  control_->ScrollContentBy(1);
  control_->ScrollContentBy(0);
  EXPECT_EQ(control_->Scrolls, (std::vector<std::pair<TScrollBarKind, TScrollCode>>{{sbHorizontal, scLineUp}}));

  const struct {
    TkvKeys Keys;
    bool Ctrl;
    LRESULT Code;
  } cases[] = {
      {TkvKeys{kAll, kTab}, false, DLGC_WANTALLKEYS + DLGC_WANTTAB},
      {TkvKeys{kAll, kTab}, true, DLGC_WANTALLKEYS},
      {TkvKeys{kArrows, kChars}, false, DLGC_WANTARROWS + DLGC_WANTCHARS},
      {TkvKeys{}, false, 0},
  };
  for (const auto& c : cases) {
    if (c.Ctrl) InputKey(VK_CONTROL, true);
    control_->SetKeys(c.Keys);
    EXPECT_EQ(control_->Perform(WM_GETDLGCODE), c.Code);
    if (c.Ctrl) InputKey(VK_CONTROL, false);
    Application->ProcessMessages();
  }
}

TEST_F(kvControlTest, AClickFocusesAndTellsOfTheFocusChange) {
  auto* other = new TContentControl(form_);
  other->SetParent(form_);
  other->SetBounds(250, 10, 100, 100);
  int focusChanges = 0;
  control_->SetOnFocusChanged(TNotifyEvent::Function([&](TObject*) { ++focusChanges; }, &focusChanges));
  int presses = 0;
  control_->SetOnMouseDown(
      TMouseEvent::Function([&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; }, &presses));
  other->SetFocus();
  focusChanges = 0;
  control_->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  control_->Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_TRUE(control_->Focused());
  EXPECT_EQ(focusChanges, 1);
  EXPECT_EQ(presses, 1);

  other->SetFocus();
  EXPECT_EQ(focusChanges, 2);
  control_->SetFocusOnClick(false);
  control_->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  control_->Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_TRUE(other->Focused()) << "without FocusOnClick the focus stays";
  EXPECT_EQ(presses, 2);

  // A press whose focusing fails is ignored.
  control_->SetFocusOnClick(true);
  control_->SetOnEnter(TNotifyEvent::Function([&](TObject*) { other->SetFocus(); }, other));
  control_->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_FALSE(control_->MouseCapture());
  EXPECT_EQ(presses, 2);
  control_->Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
}

TEST_F(kvControlTest, AHandlerMayFreeTheControlDuringAMessage) {
  control_->SetOnMouseDown(TMouseEvent::Function(
      [&](TObject*, TMouseButton, TShiftState, int, int) {
        delete control_;
        control_ = nullptr;
      },
      &control_));
  form_->Perform(WM_NULL);
  TContentControl* control = control_;
  control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(control_, nullptr);
  EXPECT_EQ(form_->ControlCount(), 0);
}

// Posts the clock forward in 20 ms steps as messages, so that a nested loop
// sees its timer ticks one by one.
class TClockStepper {
 public:
  explicit TClockStepper(TManualClock& AClock) : fClock(AClock) {
    fWindow = AllocateHWnd(TWndMethod(this, &TClockStepper::WndProc));
  }
  ~TClockStepper() { DeallocateHWnd(fWindow); }
  void Post(int ASteps) {
    for (int i = 0; i < ASteps; ++i) PostMessage(fWindow, WM_USER, 20);
  }
  void PostCall(std::function<void()> ACall) {
    fCalls.push_back(std::move(ACall));
    PostMessage(fWindow, WM_USER + 1, fCalls.size() - 1);
  }
  HWND Window() const { return fWindow; }

 private:
  void WndProc(TMessage& Message) {
    if (Message.Msg == WM_USER) {
      fClock.Advance(Message.WParam);
      // The tick goes to whoever filters the messages now, as the queue hands it on.
      TMsg tick;
      while (PeekMessage(tick, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        if (const auto processor = MessageProcessor())
          processor(tick);
        else
          DispatchMessage(tick);
      }
    } else if (Message.Msg == WM_USER + 1) {
      fCalls[Message.WParam]();
    } else {
      Message.Result = DefWindowProc(fWindow, Message.Msg, Message.WParam, Message.LParam);
    }
  }
  TManualClock& fClock;
  HWND fWindow;
  std::vector<std::function<void()>> fCalls;
};

TEST_F(kvControlTest, MiddleButtonPanningScrollsBySpeedAndSurvivesTheControlsDeath) {
  Show({100, 500});
  ASSERT_TRUE(V());
  const TPoint anchor = control_->ClientToScreen(TPoint(100, 40));
  SetCursorPos(anchor.X, anchor.Y);
  TClockStepper stepper(clock_);
  // 40 below the anchor with a 32-pixel picture: speed (40 - 16) div 5 + 1 = 5,
  // one step every eighth tick.
  auto moveBelow = [&] {
    stepper.PostCall([&] { SetCursorPos(anchor.X, anchor.Y + 40); });
    PostMessage(control_->Handle(), WM_MOUSEMOVE, 0, PointToLParam(control_->ScreenToClient(anchor) + TPoint(0, 40)));
  };
  moveBelow();
  stepper.Post(16);
  PostMessage(control_->Handle(), WM_KEYDOWN, VK_ESCAPE);
  control_->Scrolls.clear();
  control_->Perform(WM_MBUTTONDOWN, MK_MBUTTON, PointToLParam(control_->ScreenToClient(anchor)));
  EXPECT_EQ(control_->Scrolls, (std::vector<std::pair<TScrollBarKind, TScrollCode>>(2, {sbVertical, scLineDown})));
  EXPECT_FALSE(control_->IsScrollingContent());
  EXPECT_FALSE(control_->MouseCapture());
  Application->ProcessMessages();

  // A scroll handler that frees the control ends the loop; nothing touches it afterwards.
  SetCursorPos(anchor.X, anchor.Y);
  control_->OnScrolled = [&] {
    delete control_;
    control_ = nullptr;
  };
  moveBelow();
  stepper.Post(8);
  PostMessage(form_->Handle(), WM_KEYDOWN, VK_ESCAPE);
  control_->Perform(WM_MBUTTONDOWN, MK_MBUTTON, PointToLParam(control_->ScreenToClient(anchor)));
  EXPECT_EQ(control_, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  Application->ProcessMessages();
}

// The library's drag and drop, recorded.
std::vector<String> gDnDLog;

class TRecordingDnDObject : public TkvDragAndDropObject {
  DECLARE_CLASS(TRecordingDnDObject, TkvDragAndDropObject)
 public:
  using TkvDragAndDropObject::TkvDragAndDropObject;
  ~TRecordingDnDObject() override { gDnDLog.push_back("free"); }

 protected:
  void StartOperation() override {
    gDnDLog.push_back("start");
    TkvDragAndDropObject::StartOperation();
  }
  void TrackMove(const TPoint& P, bool& Accepted) override {
    gDnDLog.push_back("move " + IntToStr(P.X) + "," + IntToStr(P.Y));
    Accepted = true;
    TkvDragAndDropObject::TrackMove(P, Accepted);
  }
  void FinishOperation(bool Accepted) override { gDnDLog.push_back(Accepted ? "drop" : "cancel"); }
};
IMPLEMENT_CLASS(TRecordingDnDObject)

class TDnDControl : public TContentControl {
 public:
  using TContentControl::TContentControl;

 protected:
  bool WantsDnDAt(const TPoint&) override { return true; }
  TkvDragAndDropObjectClass DnDObjectClass() override { return TRecordingDnDObject::StaticClass(); }
};

TEST_F(kvControlTest, TheLibrarysDragAndDropStartsAfterTheDragSquareAndEndsByReleaseOrEscape) {
  auto* control = new TDnDControl(form_);
  control->SetParent(form_);
  control->SetBounds(250, 10, 100, 100);
  gDnDLog.clear();
  auto press = [&](TPoint p) {
    const TPoint s = control->ClientToScreen(p);
    SetCursorPos(s.X, s.Y);
    control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
  };
  auto move = [&](TPoint p) { control->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(p)); };
  press(TPoint(10, 10));
  EXPECT_EQ(control->DragAndDropState(), ddsStarting);
  move(TPoint(11, 11));
  EXPECT_EQ(control->DragAndDropState(), ddsStarting) << "inside the drag square";
  control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(11, 11));
  EXPECT_EQ(gDnDLog, (std::vector<String>{"free"})) << "a pending operation ends without finishing";

  gDnDLog.clear();
  press(TPoint(10, 10));
  move(TPoint(30, 10));
  EXPECT_EQ(control->DragAndDropState(), ddsInProcess);
  EXPECT_TRUE(control->MouseCapture());
  move(TPoint(40, 12));
  control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(40, 12));
  EXPECT_EQ(gDnDLog, (std::vector<String>{"start", "move 30,10", "move 40,12", "drop", "free"}));
  EXPECT_EQ(control->DragAndDropState(), ddsNone);
  EXPECT_FALSE(control->MouseCapture());

  gDnDLog.clear();
  press(TPoint(10, 10));
  move(TPoint(30, 10));
  control->Perform(CN_KEYDOWN, 'A');
  control->Perform(CN_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(gDnDLog, (std::vector<String>{"start", "move 30,10", "cancel", "free"}));
  control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(30, 10));

  gDnDLog.clear();
  press(TPoint(10, 10));
  move(TPoint(30, 10));
  control->Perform(WM_CANCELMODE);
  EXPECT_EQ(gDnDLog, (std::vector<String>{"start", "move 30,10", "cancel", "free"}));
}

TEST_F(kvControlTest, APlatformDragGoesFromOneBaseControlToAnotherWithTheCopyCursorWhileCtrlIsHeld) {
  auto* target = new TContentControl(form_);
  target->SetParent(form_);
  target->SetBounds(250, 10, 100, 100);
  control_->SetDragMode(dmAutomatic);
  std::vector<String> log;
  // The source is the kv drag object standing for the control.
  auto fromControl = [&](TObject* source) {
    auto* object = dynamic_cast<TkvDragControlObject*>(source);
    return object && object->Control() == control_;
  };
  target->SetOnDragOver(TDragOverEvent::Function(
      [&](TObject*, TObject* source, int, int, TDragState, bool& accept) { accept = fromControl(source); }, &log));
  target->SetOnDragDrop(TDragDropEvent::Function(
      [&](TObject*, TObject* source, int x, int y) {
        log.push_back(String(fromControl(source) ? "drop from source " : "drop ") + IntToStr(x) + "," + IntToStr(y));
      },
      &log));
  control_->SetOnEndDrag(TEndDragEvent::Function(
      [&](TObject*, TObject* t, int, int) { log.push_back(t == target ? "end on target" : "end"); }, &log));
  const TPoint start = control_->ClientToScreen(TPoint(20, 20));
  InputMouseMove(start);
  Application->ProcessMessages();
  TClockStepper stepper(clock_);
  InputMouseButton(start, TInputButton::Left, true);
  // Leaves the drag square while the press waits for it.
  stepper.PostCall([&] { InputMouseMove(TPoint(start.X + 20, start.Y)); });
  Application->ProcessMessages();
  ASSERT_TRUE(control_->Dragging());
  EXPECT_TRUE(dynamic_cast<TkvDragControlObject*>(CurrentDragObject()));
  InputMouseMove(target->ClientToScreen(TPoint(30, 30)));
  Application->ProcessMessages();
  EXPECT_EQ(CurrentDragCursor(), crDrag);
  EXPECT_EQ(GetCurrentDragObject(), CurrentDragObject()) << "the target remembers the platform drag object";
  InputKey(VK_CONTROL, true);
  InputMouseMove(target->ClientToScreen(TPoint(31, 30)));
  Application->ProcessMessages();
  EXPECT_EQ(CurrentDragCursor(), crkvDragCopy);
  InputKey(VK_CONTROL, false);
  InputMouseMove(target->ClientToScreen(TPoint(32, 30)));
  Application->ProcessMessages();
  EXPECT_EQ(CurrentDragCursor(), crDrag);
  InputMouseButton(target->ClientToScreen(TPoint(32, 30)), TInputButton::Left, false);
  Application->ProcessMessages();
  EXPECT_EQ(log, (std::vector<String>{"drop from source 32,30", "end on target"}));
  EXPECT_FALSE(control_->Dragging());
  EXPECT_EQ(GetCurrentDragObject(), nullptr) << "the drag object freed itself";
}


// A component with the library's popup-menu interface.
class TOwnPopup : public TComponent, public IkvPopupMenu {
 public:
  using TComponent::TComponent;
  std::vector<TPoint> Shown;
  bool TakesShortCut = false;
  int ShortCutsOffered = 0;
  bool IsShortCut(TMessage&) override {
    ++ShortCutsOffered;
    return TakesShortCut;
  }
  void Popup(Integer X, Integer Y) override { Shown.emplace_back(X, Y); }
};

TEST_F(kvControlTest, TheContextPopupTakesTheLibrarysPopupComponents) {
  TComponent plain(nullptr);
  control_->SetPopupMenu(&plain);
  EXPECT_EQ(control_->PopupMenu(), nullptr) << "neither a popup menu nor the library's popup";
  auto* popup = new TOwnPopup(nullptr);
  control_->SetPopupMenu(popup);
  ASSERT_EQ(control_->PopupMenu(), popup);

  const TPoint inside = control_->ClientToScreen(TPoint(30, 40));
  EXPECT_EQ(control_->Perform(WM_CONTEXTMENU, 0, PointToLParam(inside)), 1);
  control_->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
  EXPECT_EQ(popup->Shown, (std::vector<TPoint>{inside, control_->ClientToScreen(TPoint(0, 0))}))
      << "a keyboard request pops up at the client origin";
  control_->Perform(WM_CONTEXTMENU, 0, PointToLParam(control_->ClientToScreen(TPoint(-5, 40))));
  EXPECT_EQ(popup->Shown.size(), 2u) << "outside the client area the platform decides";
  control_->SetOnContextPopup(TContextPopupEvent::Function([](TObject*, TPoint, bool& handled) { handled = true; },
                                                           popup));
  control_->Perform(WM_CONTEXTMENU, 0, PointToLParam(inside));
  EXPECT_EQ(popup->Shown.size(), 2u) << "a handled event pops nothing up";

  popup->TakesShortCut = true;
  EXPECT_EQ(control_->Perform(CN_KEYDOWN, 'K'), 1);
  EXPECT_EQ(popup->ShortCutsOffered, 1);
  delete popup;
  EXPECT_EQ(control_->PopupMenu(), nullptr) << "a freed popup is let go";
}

TEST_F(kvControlTest, NewSystemScrollBarSizesResizeTheBars) {
  Show({500, 500});
  TSystemMetricsService metrics;
  metrics.SetMetric(SM_CXVSCROLL, 20);
  metrics.SetMetric(SM_CYHSCROLL, 18);
  SetSystemMetricsService(&metrics);
  SendMessage(kvSettingsController()->WindowHandle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS);
  SetSystemMetricsService(nullptr);
  EXPECT_EQ(control_->VScrollBar()->Width(), 20);
  EXPECT_EQ(control_->HScrollBar()->Height(), 18);
  TRect client;
  control_->GetClientBounds(client);
  EXPECT_EQ(client, TRect(2, 2, 182, 84));
  EXPECT_EQ(control_->SizeGrip()->BoundsRect(), TRect(182, 84, 202, 102));
}


TEST_F(kvControlTest, APaintFindsTheParentBackgroundStyleChanged) {
  EXPECT_TRUE(control_->ControlStyle().Contains(csParentBackground));
  control_->Repaint();
  EXPECT_EQ(control_->ParentBackgroundChanges, 0);
  TControlStyle style = control_->ControlStyle();
  style.Exclude(csParentBackground);
  control_->SetControlStyle(style);
  control_->Repaint();
  control_->Repaint();
  EXPECT_EQ(control_->ParentBackgroundChanges, 1);
}


class TImageDragControl : public TContentControl {
 public:
  using TContentControl::TContentControl;
  TPoint Size{10, 8};
  int Builds = 0;
  using TkvControl::DoEndDrag;

 protected:
  bool SuppliesDragImage() override { return true; }
  void DragImageSize(TPoint& P) override { P = Size; }
  void PaintDragImage(TkvCanvas* ACanvas, const TRect& R) override {
    ++Builds;
    ACanvas->FillColor(R, clRed);
  }
};

TEST_F(kvControlTest, DragImagesAreBuiltOncePerDragFromThePaintedPicture) {
  auto* control = new TImageDragControl(form_);
  control->SetParent(form_);
  EXPECT_EQ(control_->GetDragImages(), nullptr) << "a control that supplies none";
  TDragImageList* images = control->GetDragImages();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->Count(), 1);
  EXPECT_EQ(images->Width(), 10);
  EXPECT_EQ(images->Height(), 8);
  EXPECT_TRUE(dynamic_cast<TkvDragImageList*>(images));
  EXPECT_EQ(control->GetDragImages(), images);
  EXPECT_EQ(control->Builds, 1);
  control->DoEndDrag(nullptr, 0, 0);
  control->Size = TPoint(0, 8);
  EXPECT_EQ(control->GetDragImages(), nullptr) << "no size: no image";
}

}  // namespace
