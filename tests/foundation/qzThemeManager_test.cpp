// Theme binding and the theme manager with both back ends: the platform's
// null service (no library) and the recording service that offers themes.
#include "foundation/qzThemeManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "foundation/qzUxTheme.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"

namespace {

TOSVersionInfo Version(Cardinal major, Cardinal minor) {
  TOSVersionInfo v;
  v.dwMajorVersion = major;
  v.dwMinorVersion = minor;
  v.dwPlatformId = VER_PLATFORM_WIN32_NT;
  return v;
}

// Starts the two units again over a service (nullptr: the platform's own).
void Restart(TThemeService* service, const TOSVersionInfo& version) {
  qzThemeManagerFinalization();
  SetThemeService(service);
  BindUxTheme(version);
  qzThemeManagerInitialization();
}

class ThemeManagerTest : public testing::Test {
 protected:
  void SetUp() override { Restart(&Themes, Version(5, 1)); }
  void TearDown() override {
    qzThemeManagerFinalization();
    SetThemeService(nullptr);
    qzUxThemeInitialization();
    qzThemeManagerInitialization();
  }
  TRecordingThemeService Themes;
};

TEST(ThemeBinding, TheNullBackEndOffersNothingAndNeverCallsSubscribers) {
  Restart(nullptr, Version(5, 1));
  EXPECT_TRUE(ThemeCapableSystem());
  EXPECT_FALSE(UxThemeLoaded());
  EXPECT_FALSE(UxThemeEntryPointBound("OpenThemeData"));
  EXPECT_FALSE(IsThemingAvailable());
  for (int c = 0; c < ThemeClassCount; ++c) {
    EXPECT_EQ(GetOpenTheme(static_cast<TqzThemeClass>(c)), nullptr) << c;
    EXPECT_FALSE(IsThemeClassAvailable(static_cast<TqzThemeClass>(c)));
  }
  EXPECT_EQ(CloseThemeOfClass(totButton), 1);
  EXPECT_FALSE(IsLunaOrRoyaleTheme());
  TqzThemeChangedNotificator early;
  int calls = 0;
  early.SetOnThemeChanged(TNotifyEvent::Function([&](TObject*) { ++calls; }, &calls));
  SendMessage(HWND_BROADCAST, WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(calls, 0) << "no receiver exists without the library";
}

TEST(ThemeBinding, TheLibraryIsTakenOnlyFromVersion51On) {
  TRecordingThemeService themes;
  const struct {
    Cardinal Major, Minor;
    bool Loaded;
  } cases[] = {{4, 0, false}, {5, 0, false}, {5, 1, true}, {5, 2, true}, {6, 0, true}, {10, 0, true}};
  for (const auto& c : cases) {
    Restart(&themes, Version(c.Major, c.Minor));
    EXPECT_EQ(UxThemeLoaded(), c.Loaded) << c.Major << "." << c.Minor;
    EXPECT_EQ(ThemeCapableSystem(), c.Loaded);
    EXPECT_EQ(IsThemingAvailable(), c.Loaded) << "the empty set asks only for the library and the flag";
    EXPECT_EQ(GetOpenTheme(totButton) != nullptr, c.Loaded);
  }
  qzThemeManagerFinalization();
  SetThemeService(nullptr);
  qzUxThemeInitialization();
  qzThemeManagerInitialization();
  EXPECT_EQ(themes.OpenCount(), 0) << "every handle was closed on the way";
}

TEST(ThemeBinding, TheFortySevenNamesAreBoundInOrder) {
  EXPECT_EQ(String(UxThemeEntryPointName(0)), "CloseThemeData");
  EXPECT_EQ(String(UxThemeEntryPointName(44)), "OpenThemeData");
  EXPECT_EQ(String(UxThemeEntryPointName(46)), "SetWindowTheme");
  EXPECT_EQ(String(UxThemeEntryPointName(47)), "");
  EXPECT_EQ(ThemeClassName(totButton), "Button");
  EXPECT_EQ(ThemeClassName(totScrollBar), "ScrollBar");
  EXPECT_EQ(ThemeClassName(totWindow), "Window");
}

TEST_F(ThemeManagerTest, OneHandleIsCachedPerThemeClass) {
  HTHEME button = GetOpenTheme(totButton);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(GetOpenTheme(totButton), button);
  HTHEME header = GetOpenTheme(totHeader);
  EXPECT_NE(header, button);
  EXPECT_EQ(Themes.OpenCount(), 2);
  EXPECT_EQ(CachedThemeClassList(totHeader), "Header");
  EXPECT_TRUE(IsThemingAvailable(ThemeClassBit(totButton) | ThemeClassBit(totHeader)));

  const String same = "BUTTON";
  EXPECT_EQ(GetOpenTheme(totButton, &same), button) << "the same list in other letters";
  const String other = "Explorer::Button";
  HTHEME reopened = GetOpenTheme(totButton, &other);
  EXPECT_NE(reopened, nullptr);
  EXPECT_EQ(Themes.OpenCount(), 2) << "the old handle was closed";
  EXPECT_EQ(GetOpenTheme(totButton), reopened);
  EXPECT_EQ(CachedThemeClassList(totButton), other);

  Themes.RefuseClass("TreeView");
  EXPECT_EQ(GetOpenTheme(totTreeView), nullptr);
  EXPECT_FALSE(IsThemeClassAvailable(totTreeView));
  EXPECT_FALSE(IsThemingAvailable(ThemeClassBit(totButton) | ThemeClassBit(totTreeView)));
  EXPECT_EQ(CloseThemeOfClass(totTreeView), 0) << "nothing cached";
  EXPECT_EQ(CloseThemeOfClass(totHeader), S_OK);
  EXPECT_EQ(CachedThemeClassList(totHeader), "");
}

TEST_F(ThemeManagerTest, AThemeChangeClosesEveryHandleAndTellsSubscribersInOrder) {
  const String list = "Explorer::Button";
  GetOpenTheme(totButton, &list);
  GetOpenTheme(totScrollBar);
  std::vector<String> order;
  TqzThemeChangedNotificator first, second, silent;
  first.SetOnThemeChanged(TNotifyEvent::Function([&](TObject*) { order.push_back("first"); }, &first));
  second.SetOnThemeChanged(TNotifyEvent::Function(
      [&](TObject*) { order.push_back(AreThemesActive() ? "second on" : "second off"); }, &second));
  auto* leaving = new TqzThemeChangedNotificator;
  leaving->SetOnThemeChanged(TNotifyEvent::Function([&](TObject*) { order.push_back("gone"); }, &order));
  delete leaving;

  Themes.SetThemeActive(false);
  EXPECT_EQ(order, (std::vector<String>{"first", "second off"}));
  EXPECT_EQ(Themes.OpenCount(), 0);
  EXPECT_FALSE(AreThemesActive());
  EXPECT_EQ(GetOpenTheme(totButton), nullptr) << "themes off: nothing opens";
  EXPECT_EQ(CachedThemeClassList(totButton), list);

  order.clear();
  Themes.SetThemeActive(true);
  EXPECT_EQ(order, (std::vector<String>{"first", "second on"}));
  Themes.ClearCalls();
  ASSERT_NE(GetOpenTheme(totButton), nullptr);
  EXPECT_EQ(Themes.Calls().back().ClassList, list) << "reopened with the list used before";
}

TEST_F(ThemeManagerTest, AFailingSubscriberGoesToTheExceptionHandler) {
  std::vector<String> seen;
  Application->SetOnException(
      TExceptionEvent::Function([&](TObject*, const Exception& e) { seen.push_back(e.Message()); }, &seen));
  TqzThemeChangedNotificator failing;
  failing.SetOnThemeChanged(TNotifyEvent::Function([](TObject*) { throw Exception("kaputt"); }, &failing));
  EXPECT_NO_THROW(SendMessage(HWND_BROADCAST, WM_THEMECHANGED, 0, 0));
  Application->SetOnException(nullptr);
  EXPECT_EQ(seen, std::vector<String>{"kaputt"});
}

TEST_F(ThemeManagerTest, AMissingEntryPointIsUnavailableNeverCalled) {
  Themes.RemoveEntryPoint("DrawThemeBackground");
  Themes.RemoveEntryPoint("GetThemeColor");
  Restart(&Themes, Version(5, 1));
  EXPECT_FALSE(UxThemeEntryPointBound("DrawThemeBackground"));
  EXPECT_TRUE(UxThemeEntryPointBound("DrawThemeEdge"));
  HTHEME button = GetOpenTheme(totButton);
  ASSERT_NE(button, nullptr);
  Themes.ClearCalls();
  HDC dc = CreateRecordingDC(20, 20);
  EXPECT_TRUE(FAILED(ThemedDrawBackground(button, dc, 1, 1, TRect(0, 0, 10, 10), nullptr)));
  COLORREF color = 0;
  EXPECT_TRUE(FAILED(ThemedGetColor(button, 1, 1, 3801, color)));
  EXPECT_TRUE(Themes.Calls().empty()) << "no call went through";
  DeleteDC(dc);

  Themes.RemoveEntryPoint("OpenThemeData");
  Restart(&Themes, Version(5, 1));
  EXPECT_EQ(GetOpenTheme(totButton), nullptr);
  Themes.RemoveEntryPoint("IsThemeActive");
  Restart(&Themes, Version(5, 1));
  EXPECT_FALSE(AreThemesActive()) << "a library that cannot say whether themes are on";
  EXPECT_FALSE(IsThemingAvailable());
}

TEST_F(ThemeManagerTest, TheStandardStylesAreRecognisedByTheirFileNames) {
  const struct {
    const char* File;
    bool Standard;
  } cases[] = {{"C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles", true},
               {"/themes/Royale/royale.MSSTYLES", true},
               {"/themes/Classic/Classic.theme", false},
               {"/themes/Luna.msstyles.bak", false}};
  for (const auto& c : cases) {
    Themes.SetThemeFileName(c.File);
    EXPECT_EQ(IsLunaOrRoyaleTheme(), c.Standard) << c.File;
  }
  Themes.SetThemeActive(false);
  Themes.SetThemeFileName("/themes/Luna/luna.msstyles");
  EXPECT_FALSE(IsLunaOrRoyaleTheme()) << "themes off";
}

}  // namespace
