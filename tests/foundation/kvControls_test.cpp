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

TEST(kvControls, ShutdownWithTrackingTimersLeftReportsAndDoesNotThrow) {
  TObject timer;
  RegisterMouseTrackingTimer(&timer);
  EXPECT_EQ(MouseTrackingTimerCount(), 1);
  const TAssertErrorProc saved = AssertErrorProc;
  AssertErrorProc = RecordAssert;
  EXPECT_NO_THROW(kvControlsFinalization());
  AssertErrorProc = saved;
  EXPECT_EQ(gAsserts, std::vector<String>{"MouseTrackingTimerList.Count <> 0"});
  EXPECT_EQ(MouseTrackingTimerCount(), 0);
  EXPECT_NO_THROW(kvControlsFinalization()) << "the default assertion raises; shutdown catches it";
  RegisterMouseTrackingTimer(&timer);
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(kvControlsFinalization());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("MouseTrackingTimerList.Count <> 0"), std::string::npos);
  kvControlsInitialization();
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

class TLeaveRecorder : public IkvMouseTrackingCaller {
 public:
  void MouseLeave() override { ++Leaves; }
  bool PtInCaller(const TPoint& P) override { return Inside.Contains(P); }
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

}  // namespace
