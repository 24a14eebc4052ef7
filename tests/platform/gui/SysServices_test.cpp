// The system services' fixed defaults and their replacement by tests.
#include <gtest/gtest.h>

#include "platform/gui/SysServices.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

TEST(SysColors, ClassicSchemeAndReplacement) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
  EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), RGB(64, 64, 64));
  EXPECT_EQ(GetSysColor(99), 0u);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  TLogBrush lb;
  ASSERT_TRUE(GetObject(face, lb));
  EXPECT_EQ(lb.lbColor, RGB(212, 208, 200));
  EXPECT_TRUE(DeleteObject(face));
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);  // shared and never deleted

  TSysColorService scheme;
  scheme.SetSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
  SetSysColorService(&scheme);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
  GetObject(GetSysColorBrush(COLOR_BTNFACE), lb);
  EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
  SetSysColorService(nullptr);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
}

TEST(SystemMetrics, DefaultsMonitorsAndOverrides) {
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 13);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(ScreenDPI(), 96);
  EXPECT_EQ(GetDesktopWorkArea(), Rect(0, 0, 1024, 738));

  TSystemMetricsService two;
  two.SetMonitors({{Rect(0, 0, 800, 600), Rect(0, 0, 800, 570), true},
                   {Rect(800, 0, 2080, 1024), Rect(800, 0, 2080, 1000), false}});
  two.SetMetric(SM_CXVSCROLL, 17);
  SetSystemMetricsService(&two);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2080);
  EXPECT_EQ(MonitorFromPoint(TPoint(3000, 10)).WorkArea, Rect(800, 0, 2080, 1000));
  EXPECT_EQ(MonitorFromRect(Rect(700, 0, 1000, 100)).Bounds.Left, 800);
  EXPECT_EQ(MonitorFromPoint(TPoint(-50, -50)).Primary, true);
  SetSystemMetricsService(nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
}

TEST(Beep, GoesIntoTheRecorder) {
  TBeepSink sink;
  SetBeepSink(&sink);
  MessageBeep(MB_ICONEXCLAMATION);
  Beep();
  EXPECT_EQ(sink.Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION, MB_OK}));
  SetBeepSink(nullptr);
}

TEST(ShellOpen, OnlyAllowedSchemesAndDocumentsReachTheOpenerAsOneArgument) {
  const std::string dir = MakeTestDir("shellopen");
  auto write = [&dir](const char* name, const std::string& bytes, mode_t mode) {
    const std::string path = dir + name;
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
    return path;
  };
  const std::string pdf = write("Bericht Müller.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", 0644);
  const std::string script = write("start", "#!/bin/sh\necho hallo\n", 0755);
  const std::string quietScript = write("start.sh", "#!/bin/sh\necho hallo\n", 0644);
  const std::string launcher = write("programm.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n", 0644);
  std::ifstream elf("/bin/true", std::ios::binary);
  const std::string program = write("werkzeug", std::string(std::istreambuf_iterator<char>(elf), {}), 0644);
  TRecordingShellOpener opener;
  SetShellOpener(&opener);
  const std::pair<std::string, bool> cases[] = {
      {"https://example.org/a?b=c", true},
      {"http://example.org", true},
      {"ftp://example.org/pub/datei.txt", true},
      {"MAILTO:dba@example.org", true},
      {"https://example.org/suche?q=a;b&c=$(id)'x'!", true},  // arrives as it stands
      {"file://" + dir + "Bericht%20M%C3%BCller.pdf", true},
      {pdf, true},
      {dir, true},                                   // a folder opens in the file manager
      {"file://localhost" + dir + "Bericht%20M%C3%BCller.pdf", true},
      {"javascript:alert(1)", false},
      {"smb://server/share/datei.txt", false},
      {"bericht.pdf; rm -rf ~", false},
      {"https://example.org/`id`|cat", false},        // not a well-formed address
      {"https://example.org\nzweite Zeile", false},
      {"", false},
      {script, false},                               // executable: never run
      {"file://" + script, false},
      {quietScript, false},                          // a script by its type
      {launcher, false},                             // a launcher
      {program, false},                              // a program without its execute bit
      {dir + "fehlt.pdf", false},
      {"file:relativ.pdf", false},
      {"file://server/share/bericht.pdf", false},    // another machine's file
  };
  std::vector<String> expected;
  for (const auto& [target, allowed] : cases) {
    EXPECT_EQ(ShellOpen(target), allowed) << target;
    if (allowed) expected.push_back(target);
  }
  EXPECT_EQ(opener.Opened(), expected) << "each target whole, unchanged, as one argument";
  opener.Result = false;
  EXPECT_FALSE(ShellOpen("https://example.org"));
  SetShellOpener(nullptr);
}

TEST(Names, FixedDefaultsUnlessReplaced) {
  EXPECT_EQ(GetUserName(), "user");
  EXPECT_EQ(GetComputerName(), "KORVADA");
  auto real = CreateSystemNames();
  EXPECT_FALSE(real->UserName().empty());
  EXPECT_FALSE(real->ComputerName().empty());
}

TEST(SystemParameters, WorkAreaAndNonClientFonts) {
  TRect work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work, GetDesktopWorkArea());
  TNonClientMetrics m;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
  EXPECT_EQ(m.lfStatusFont.lfHeight, -11);
  EXPECT_EQ(m.lfCaptionFont.lfWeight, FW_BOLD);
  EXPECT_EQ(m.iScrollWidth, 16);
  EXPECT_FALSE(SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof m, &m, 0));
}

// Two monitors side by side; the left one's work area leaves 30 pixels at the
// bottom, the right one's 24.
TEST(PopupPlacement, FlipsAtTheEdgesAndStaysOnTheAnchorsMonitor) {
  TSystemMetricsService screens;
  screens.SetMonitors({{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true},
                       {TRect(1024, 0, 2304, 1024), TRect(1024, 0, 2304, 1000), false}});
  SetSystemMetricsService(&screens);
  using S = TPopupSide;
  using A = TPopupAlign;
  struct Case {
    const char* name;
    TRect anchor;
    TSize size;
    S side;
    A align;
    TRect expected;
    S went;
  };
  const Case cases[] = {
      {"fits below", TRect(100, 100, 200, 120), {150, 200}, S::Below, A::Start, Bounds(100, 120, 150, 200), S::Below},
      {"bottom edge: flips above", TRect(100, 700, 200, 720), {150, 200}, S::Below, A::Start,
       Bounds(100, 500, 150, 200), S::Above},
      {"top edge: above flips below", TRect(100, 10, 200, 30), {150, 200}, S::Above, A::Start,
       Bounds(100, 30, 150, 200), S::Below},
      {"left edge: held at the left", TRect(5, 100, 25, 120), {150, 100}, S::Below, A::End, Bounds(0, 120, 150, 100),
       S::Below},
      {"right edge: held at the right", TRect(1000, 100, 1020, 120), {150, 100}, S::Below, A::Start,
       Bounds(874, 120, 150, 100), S::Below},
      {"right edge: a side popup flips left", TRect(900, 100, 1000, 120), {150, 100}, S::Right, A::Start,
       Bounds(750, 100, 150, 100), S::Left},
      {"left edge: a side popup flips right", TRect(20, 600, 120, 620), {150, 200}, S::Left, A::Start,
       Bounds(120, 538, 150, 200), S::Right},
      {"centred under a narrow anchor at the left", TRect(0, 100, 40, 120), {100, 50}, S::Below, A::Center,
       Bounds(0, 120, 100, 50), S::Below},
      {"too tall for both rooms: the larger one", TRect(100, 300, 200, 320), {150, 800}, S::Below, A::Start,
       Bounds(100, 320, 150, 800), S::Below},
      {"a tie stays below", TRect(100, 359, 200, 379), {150, 400}, S::Below, A::Start, Bounds(100, 379, 150, 400),
       S::Below},
      {"second monitor: its right edge", TRect(2250, 100, 2300, 120), {150, 100}, S::Below, A::Start,
       Bounds(2154, 120, 150, 100), S::Below},
      {"second monitor: its bottom", TRect(1100, 900, 1200, 990), {100, 50}, S::Below, A::Start,
       Bounds(1100, 850, 100, 50), S::Above},
      {"wider than the area: starts at its left", TRect(100, 100, 200, 120), {1100, 50}, S::Below, A::Start,
       Bounds(0, 120, 1100, 50), S::Below},
  };
  for (const Case& c : cases) {
    const TPopupPlacement p = CalcPopupPlacement(c.anchor, c.size, c.side, c.align);
    EXPECT_EQ(p.Bounds, c.expected) << c.name;
    EXPECT_EQ(p.Side, c.went) << c.name;
  }
  SetSystemMetricsService(nullptr);
}
