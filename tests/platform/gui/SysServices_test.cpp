// The system services' fixed defaults and their replacement by tests.
#include <gtest/gtest.h>

#include "platform/gui/SysServices.h"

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

TEST(ShellOpen, OnlyAllowedSchemesReachTheOpener) {
  TRecordingShellOpener opener;
  SetShellOpener(&opener);
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/a?b=c", true},
      {"http://example.org", true},
      {"mailto:dba@example.org", true},
      {"file:///tmp/bericht.pdf", true},
      {"/tmp/bericht.pdf", true},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"bericht.pdf; rm -rf ~", false},
      {"https://example.org\nzweite Zeile", false},
      {"", false},
  };
  for (auto [target, allowed] : cases) EXPECT_EQ(ShellOpen(target), allowed) << target;
  EXPECT_EQ(opener.Opened().size(), 5u);
  EXPECT_EQ(opener.Opened()[0], "https://example.org/a?b=c");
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
