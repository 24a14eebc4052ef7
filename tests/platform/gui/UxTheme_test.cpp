// The theme service: the null answers of this platform, the recording service
// of tests with its theme-change broadcast, and a parent's background painted
// into a child's device context.
#include "platform/gui/UxTheme.h"

#include <gtest/gtest.h>

#include "platform/gui/Graphics.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "WinTestSupport.h"

namespace {

TEST(ThemeService, ThisPlatformAnswersNotThemedEverywhere) {
  EXPECT_FALSE(ThemeService().ThemeLibraryAvailable());
  EXPECT_FALSE(IsThemeActive());
  EXPECT_FALSE(IsAppThemed());
  HTHEME theme = OpenThemeData(nullptr, "Button");
  EXPECT_EQ(theme, nullptr);
  HDC dc = CreateRecordingDC(20, 20);
  const TRect r(0, 0, 10, 10);
  TRect content;
  COLORREF color = 0;
  TSize size;
  HRGN region = nullptr;
  Word hit = 0;
  String name;
  EXPECT_TRUE(FAILED(DrawThemeBackground(theme, dc, 1, 1, r, nullptr)));
  EXPECT_TRUE(FAILED(DrawThemeEdge(theme, dc, 0, 0, r, 4, 15, &content)));
  EXPECT_TRUE(FAILED(DrawThemeText(theme, dc, 1, 1, "Text", -1, 0, 0, r)));
  EXPECT_TRUE(FAILED(GetThemeColor(theme, 1, 1, 3801, color)));
  EXPECT_TRUE(FAILED(GetThemePartSize(theme, dc, 1, 1, nullptr, TS_TRUE, size)));
  EXPECT_TRUE(FAILED(GetThemeBackgroundContentRect(theme, dc, 1, 1, r, content)));
  EXPECT_TRUE(FAILED(GetThemeBackgroundRegion(theme, dc, 1, 1, r, region)));
  EXPECT_TRUE(FAILED(HitTestThemeBackground(theme, dc, 1, 1, 0, r, nullptr, TPoint(1, 1), hit)));
  EXPECT_TRUE(FAILED(CloseThemeData(theme)));
  EXPECT_TRUE(FAILED(GetCurrentThemeName(name, nullptr, nullptr)));
  EXPECT_FALSE(IsThemeBackgroundPartiallyTransparent(theme, 1, 1));
  EXPECT_TRUE(GetDCRecords(dc).empty()) << "nothing is drawn";
  DeleteDC(dc);
}

TEST(ThemeService, EntryPointsAndStyleNamesOfTheLibrary) {
  EXPECT_FALSE(ThemeService().HasEntryPoint("OpenThemeData")) << "no library, no entry point";
  TRecordingThemeService themes;
  EXPECT_TRUE(themes.HasEntryPoint("OpenThemeData"));
  EXPECT_FALSE(themes.HasEntryPoint(""));
  themes.RemoveEntryPoint("DrawThemeTextEx");
  EXPECT_FALSE(themes.HasEntryPoint("DrawThemeTextEx")) << "an older library without it";
  EXPECT_TRUE(themes.HasEntryPoint("DrawThemeText"));

  themes.SetThemeFileName("C:/Themes/Luna/luna.msstyles");
  themes.SetThemeColorName("Metallic");
  String file, color, size;
  EXPECT_EQ(themes.GetCurrentThemeName(file, &color, &size), S_OK);
  EXPECT_EQ(file, "C:/Themes/Luna/luna.msstyles");
  EXPECT_EQ(color, "Metallic");
  EXPECT_EQ(size, "NormalSize");
}

class ThemeChangeTest : public WinTest {};

TEST_F(ThemeChangeTest, TheRecordingServiceRecordsAndSwitchingThemesTellsEveryWindow) {
  TRecordingThemeService themes;
  SetThemeService(&themes);
  int changes = 0;
  bool activeWhenTold = true;
  HWND receiver = AllocateHWnd(TWndMethod::Function(
      [&](TMessage& m) {
        if (m.Msg == WM_THEMECHANGED) {
          ++changes;
          activeWhenTold = IsThemeActive();
        }
      },
      &changes));

  EXPECT_TRUE(IsThemeActive());
  HTHEME button = OpenThemeData(nullptr, "Button");
  ASSERT_NE(button, nullptr);
  themes.RefuseClass("TreeView");
  EXPECT_EQ(OpenThemeData(nullptr, "TreeView"), nullptr);
  themes.SetColor(1, 1, 204, RGB(1, 2, 3));
  COLORREF color = 0;
  EXPECT_EQ(GetThemeColor(button, 1, 1, 204, color), S_OK);
  EXPECT_EQ(color, RGB(1, 2, 3));
  EXPECT_TRUE(FAILED(GetThemeColor(button, 1, 1, 3803, color))) << "a colour the theme does not define";
  TRect content;
  themes.SetContentMargin(3);
  EXPECT_EQ(GetThemeBackgroundContentRect(button, nullptr, 1, 1, TRect(0, 0, 100, 100), content), S_OK);
  EXPECT_EQ(content, TRect(3, 3, 97, 97));
  EXPECT_EQ(DrawThemeBackground(button, nullptr, 3, 5, TRect(1, 2, 14, 15), nullptr), S_OK);
  const auto& last = themes.Calls().back();
  EXPECT_EQ(last, (TRecordingThemeService::TCall{"DrawThemeBackground", "Button", 3, 5, TRect(1, 2, 14, 15), ""}));
  themes.SetPartiallyTransparent(1, 1);
  EXPECT_TRUE(IsThemeBackgroundPartiallyTransparent(button, 1, 1));
  EXPECT_FALSE(IsThemeBackgroundPartiallyTransparent(button, 1, 2));
  EXPECT_EQ(themes.OpenCount(), 1);
  EXPECT_EQ(CloseThemeData(button), S_OK);
  EXPECT_EQ(themes.OpenCount(), 0);

  themes.SetThemeActive(false);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(activeWhenTold);
  EXPECT_EQ(OpenThemeData(nullptr, "Button"), nullptr);
  themes.SetThemeActive(false);
  EXPECT_EQ(changes, 1) << "no change, no message";
  themes.SetThemeActive(true);
  EXPECT_EQ(changes, 2);

  DeallocateHWnd(receiver);
  SetThemeService(nullptr);
}

// A parent that paints a mark into its own client area.
class TMarkedParent : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(TRect(12, 22, 14, 24));
  }
};

TEST_F(ThemeChangeTest, AParentsBackgroundIsPaintedIntoTheChildsDeviceContext) {
  auto* parent = new TMarkedParent(Form);
  parent->SetBounds(0, 0, 200, 150);
  parent->SetColor(clRed);
  parent->SetParent(Form);
  TProbe* child = AddProbe(parent, "Child", 10, 20, 40, 30);
  ShowForm();

  TBitmap picture(40, 30);
  HDC dc = picture.Canvas()->Handle();
  HFONT font = picture.Canvas()->Font()->Handle();
  SelectObject(dc, font);
  ASSERT_EQ(DrawThemeParentBackground(child->Handle(), dc, nullptr), S_OK);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0)) << "the parent's brush, erased";
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255)) << "the parent's painting at (12, 22)";
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 0, 0));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font) << "the DC's font is kept";

  TBitmap part(40, 30);
  part.Canvas()->Brush()->SetColor(clLime);
  part.Canvas()->FillRect(TRect(0, 0, 40, 30));
  const TRect only(0, 0, 3, 3);
  ASSERT_EQ(DrawThemeParentBackground(child->Handle(), part.Canvas()->Handle(), &only), S_OK);
  EXPECT_EQ(GetPixel(part.Canvas()->Handle(), 2, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(part.Canvas()->Handle(), 10, 10), RGB(0, 255, 0)) << "outside the rectangle nothing changes";

  EXPECT_EQ(DrawThemeParentBackground(Form->Handle(), dc, nullptr), E_FAIL) << "a top-level window has no parent";
}

TEST_F(ThemeChangeTest, PrintClientPaintsAControlIntoAForeignDc) {
  TProbe* probe = AddProbe(Form, "Probe", 5, 5, 20, 10);
  probe->PaintColor = clYellow;
  ShowForm();
  TBitmap picture(20, 10);
  HDC dc = picture.Canvas()->Handle();
  probe->Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 255, 0));

  TBitmap hidden(20, 10);
  hidden.Canvas()->Brush()->SetColor(clBlack);
  hidden.Canvas()->FillRect(TRect(0, 0, 20, 10));
  probe->SetVisible(false);
  probe->Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hidden.Canvas()->Handle()), PRF_CLIENT | PRF_CHECKVISIBLE);
  EXPECT_EQ(GetPixel(hidden.Canvas()->Handle(), 3, 3), RGB(0, 0, 0)) << "a hidden control asked to check stays away";
}

}  // namespace
