// System changes told to the windows: colour, setting and theme changes reach
// every top-level window (hidden message windows included) and, as component
// messages, every control inside a form; a colour change repaints in the new colour;
// a changed locale is read into the format settings before the controls hear of it.
#include "WinTestSupport.h"

#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "tests/support/UserLocale.h"

namespace {

// Notes the component messages of system changes that reach a control.
template <class Base>
class TListener : public Base {
 public:
  using Base::Base;
  std::vector<std::string>* Log = nullptr;
  void WndProc(TMessage& Message) override {
    if (Log && Message.Msg == CM_SYSCOLORCHANGE) Log->push_back(this->Name() + " colours");
    if (Log && Message.Msg == CM_WININICHANGE)
      Log->push_back(this->Name() + " settings " + std::string(reinterpret_cast<const char*>(Message.LParam)));
    Base::WndProc(Message);
  }
};

// Paints its face with the platform's brush for the system colour, which follows the scheme.
class TFacePanel : public TListener<TProbe> {
 public:
  using TListener<TProbe>::TListener;

 protected:
  void Paint() override { FillRect(Canvas()->Handle(), ClientRect(), GetSysColorBrush(COLOR_BTNFACE)); }
};

class SystemChangeTest : public WinTest {
 protected:
  void TearDown() override {
    if (Hidden) DeallocateHWnd(Hidden);
    WinTest::TearDown();
    SysColors().ResetToClassic();
  }
  // A hidden window that notes the system messages it hears.
  void AllocateListener() {
    Hidden = AllocateHWnd(TWndMethod::Function([this](TMessage& m) {
      if (m.Msg == WM_SYSCOLORCHANGE || m.Msg == WM_SETTINGCHANGE || m.Msg == WM_THEMECHANGED)
        HiddenGot.push_back(m.Msg);
      m.Result = 0;
    }, this));
  }
  HWND Hidden = nullptr;
  std::vector<UINT> HiddenGot;
};

TEST_F(SystemChangeTest, ColourChangeReachesHiddenWindowsAndEveryControlAndRepaints) {
  std::vector<std::string> log;
  auto* panel = new TFacePanel(Form);
  panel->SetName("Panel");
  panel->SetBounds(10, 10, 150, 100);
  panel->SetParent(Form);
  panel->Log = &log;
  auto* inner = new TListener<TProbe>(Form);
  inner->SetName("Inner");
  inner->SetBounds(60, 10, 40, 40);
  inner->SetParent(panel);
  inner->Log = &log;
  auto* label = new TListener<TGraphicControl>(Form);
  label->SetName("Graphic");
  label->SetBounds(10, 60, 20, 20);
  label->SetParent(panel);
  label->Log = &log;
  AllocateListener();
  ShowForm();
  HDC dc = GetDC(panel->Handle());
  ASSERT_EQ(GetPixel(dc, 2, 2), ColorToRGB(clBtnFace));
  ReleaseDC(panel->Handle(), dc);

  const int element = COLOR_BTNFACE;
  const Cardinal green = RGB(0, 160, 0);
  ASSERT_TRUE(SetSysColors(1, &element, &green));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), green);
  EXPECT_EQ(HiddenGot, std::vector<UINT>{WM_SYSCOLORCHANGE});
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"Graphic colours", "Inner colours", "Panel colours"}));

  Pump();
  dc = GetDC(panel->Handle());
  EXPECT_EQ(GetPixel(dc, 2, 2), green);  // painted again with the new face colour
  ReleaseDC(panel->Handle(), dc);
}

TEST_F(SystemChangeTest, SettingAndThemeBroadcastsSentAndPosted) {
  std::vector<std::string> log;
  auto* probe = new TListener<TProbe>(Form);
  probe->SetName("Probe");
  probe->SetBounds(10, 10, 50, 50);
  probe->SetParent(Form);
  probe->Log = &log;
  AllocateListener();
  ShowForm();

  static const char section[] = "intl";
  SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(section));
  EXPECT_EQ(log, std::vector<std::string>{"Probe settings intl"});
  EXPECT_EQ(HiddenGot, std::vector<UINT>{WM_SETTINGCHANGE});

  EXPECT_TRUE(PostMessage(HWND_BROADCAST, WM_THEMECHANGED));
  EXPECT_EQ(HiddenGot.size(), 1u);  // queued, not sent
  Pump();
  EXPECT_EQ(HiddenGot, (std::vector<UINT>{WM_SETTINGCHANGE, WM_THEMECHANGED}));
}

// Notes the decimal separator of the format settings when the settings change reaches it.
class TSeparatorProbe : public TProbe {
 public:
  using TProbe::TProbe;
  std::vector<char> Seen;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_WININICHANGE) Seen.push_back(FormatSettings().DecimalSeparator);
    TProbe::WndProc(Message);
  }
};

TEST_F(SystemChangeTest, ChangedLocaleIsReadIntoTheFormatSettingsBeforeTheControlsHearIt) {
  UserLocaleScope english("en_US.UTF-8");
  auto* probe = new TSeparatorProbe(Form);
  probe->SetBounds(10, 10, 50, 50);
  probe->SetParent(Form);
  AllocateListener();
  ShowForm();
  ASSERT_TRUE(Application->UpdateFormatSettings());
  SetFormatSettings(TFormatSettings::German());

  InputLocaleChange();
  EXPECT_TRUE(probe->Seen.empty()) << "posted, as all input";
  Pump();
  EXPECT_EQ(HiddenGot, std::vector<UINT>{WM_SETTINGCHANGE});
  EXPECT_EQ(probe->Seen, std::vector<char>{'.'}) << "read before the form passed it on";
  EXPECT_EQ(FormatSettings().FirstDayOfWeek, 7);

  Application->SetUpdateFormatSettings(false);
  SetFormatSettings(TFormatSettings::German());
  InputLocaleChange();
  Pump();
  Application->SetUpdateFormatSettings(true);
  EXPECT_EQ(probe->Seen, (std::vector<char>{'.', ','})) << "heard, but the settings stay as they were set";
}

}  // namespace
