// The control helpers of the newer library: texts, characters, work areas,
// the hourglass, drag detection with a window that may die, the cursors and
// a shutdown that reports instead of throwing.
#include "foundation/kvControls.h"

#include <gtest/gtest.h>

#include "platform/gui/SysServices.h"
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

}  // namespace
