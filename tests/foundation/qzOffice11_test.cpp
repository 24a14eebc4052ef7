// The Office 2003 colour set against the style detection and the classic
// formulas, the gradient bands and the size grip's dots.
#include "foundation/qzOffice11.h"

#include <gtest/gtest.h>

#include "foundation/kvGraphics.h"
#include "foundation/qzThemeManager.h"
#include "platform/gui/SysServices.h"

namespace {

TColor Rgb(int r, int g, int b) { return TColor(RGB(Byte(r), Byte(g), Byte(b))); }

// A fixed classic scheme, the platform's themes off.
class Office11Test : public testing::Test {
 protected:
  void SetUp() override {
    SysColors().SetSysColor(COLOR_BTNFACE, RGB(212, 208, 200));
    SysColors().SetSysColor(COLOR_WINDOW, RGB(255, 255, 255));
    SysColors().SetSysColor(COLOR_BTNSHADOW, RGB(128, 128, 128));
    SysColors().SetSysColor(COLOR_HIGHLIGHT, RGB(10, 36, 106));
    SysColors().SetSysColor(COLOR_BTNTEXT, RGB(0, 0, 0));
    SysColors().SetSysColor(COLOR_GRAYTEXT, RGB(128, 128, 128));
    SysColors().SetSysColor(COLOR_BTNHIGHLIGHT, RGB(255, 255, 255));
    ReloadSchemeColors();
  }
  void TearDown() override {
    qzThemeManagerFinalization();
    SetThemeService(nullptr);
    qzUxThemeInitialization();
    qzThemeManagerInitialization();
    SysColors().ResetToClassic();
    ReloadSchemeColors();
  }
  void UseStyle(const char* file, const char* color) {
    qzThemeManagerFinalization();
    SetThemeService(&Themes);
    Themes.SetThemeFileName(file);
    Themes.SetThemeColorName(color);
    TOSVersionInfo v;
    v.dwMajorVersion = 5;
    v.dwMinorVersion = 1;
    BindUxTheme(v);
    qzThemeManagerInitialization();
    ReloadSchemeColors();
  }
  TRecordingThemeService Themes;
};

TEST_F(Office11Test, TheSchemeFollowsTheVisualStyle) {
  const struct {
    const char* File;
    const char* Color;
    int Scheme;
    TColor Entry2;
  } cases[] = {
      {"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", "NormalColor", 1, Rgb(158, 190, 245)},
      {"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", "HomeStead", 2, Rgb(217, 217, 167)},
      {"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", "Metallic", 3, Rgb(215, 215, 229)},
      {"/themes/Royale/royale.msstyles", "NormalColor", 1, Rgb(158, 190, 245)},
      {"/themes/Luna/luna.msstyles", "Sunset", 0, Rgb(212, 208, 200)},
      {"/themes/Other/other.msstyles", "NormalColor", 0, Rgb(212, 208, 200)},
  };
  for (const auto& c : cases) {
    UseStyle(c.File, c.Color);
    EXPECT_EQ(Office11Scheme(), c.Scheme) << c.File << " " << c.Color;
    EXPECT_EQ(IsSchemeThemed(), c.Scheme != 0);
    EXPECT_EQ(Office11SchemeColor(2), c.Entry2) << c.Color;
  }
  UseStyle("/themes/Luna/luna.msstyles", "NormalColor");
  EXPECT_EQ(Office11SchemeHeaderMix(), Rgb(62, 109, 185)) << "the middle of entries 4 and 11";
  EXPECT_EQ(Office11SchemeGroupBackground(), Rgb(253, 238, 201));
  EXPECT_EQ(Office11SchemeGroupLine(), Rgb(123, 164, 224));
  EXPECT_EQ(Office11SchemeBorderColor(), Rgb(0, 45, 150));
  EXPECT_EQ(Office11SchemeWhite(), Rgb(255, 255, 255));
  Themes.SetThemeActive(false);
  ReloadSchemeColors();
  EXPECT_EQ(Office11Scheme(), 0) << "themes switched off: the classic formulas";
  EXPECT_FALSE(IsSchemeThemed());
}

TEST_F(Office11Test, TheClassicSetFollowsTheFormulas) {
  EXPECT_EQ(Office11Scheme(), 0);
  const struct {
    int Entry;
    TColor Expected;
  } cases[] = {
      {0, Rgb(246, 245, 243)},   // GetMiddleColor(face, window, 22)
      {1, Rgb(214, 210, 202)},   // ... 96
      {2, Rgb(212, 208, 200)},   {3, Rgb(246, 246, 244)}, {4, Rgb(128, 128, 128)},
      {11, Rgb(212, 208, 200)},  {12, Rgb(158, 158, 158)},  // GetMiddleColor(shadow, window, 76)
      {13, Rgb(255, 255, 255)},  {14, Rgb(167, 167, 167)}, {15, Rgb(255, 255, 255)},
      {16, Rgb(128, 128, 128)},  {18, Rgb(128, 128, 128)}, {21, Rgb(10, 36, 106)},
      {22, Rgb(183, 191, 212)},  // MixSystemColors(-2, 30, 72)
      {23, Rgb(183, 191, 212)},  {24, Rgb(136, 147, 177)},  // MixSystemColors(14, 44, 40)
      {25, Rgb(136, 147, 177)},  {30, Rgb(0, 0, 0)},        {31, Rgb(128, 128, 128)},
      {32, Rgb(212, 208, 200)},  {33, Rgb(210, 211, 216)},  // MixSystemColors(41, 11, 48)
      {34, Rgb(212, 208, 200)},  {35, Rgb(128, 128, 128)}, {36, Rgb(128, 128, 128)},
  };
  for (const auto& c : cases) EXPECT_EQ(Office11SchemeColor(c.Entry), c.Expected) << c.Entry;
  EXPECT_EQ(Office11SchemeHeaderMix(), Rgb(170, 168, 164));
  EXPECT_EQ(Office11SchemeGroupBackground(), Rgb(212, 208, 200));
  EXPECT_EQ(Office11SchemeGroupLine(), Rgb(128, 128, 128));
  EXPECT_EQ(Office11SchemeColor(49), 0);

  SysColors().SetSysColor(COLOR_BTNFACE, RGB(255, 255, 255));
  ReloadSchemeColors();
  for (int entry = 22; entry <= 25; ++entry)
    EXPECT_EQ(Office11SchemeColor(entry), Rgb(10, 36, 106)) << "a white face: the highlight colour";
  EXPECT_EQ(ScaleColorPercent(Rgb(100, 50, 4), 150), Rgb(150, 75, 6));
  EXPECT_EQ(GetMiddleColor(Rgb(255, 255, 255), Rgb(255, 255, 255), 50), Rgb(255, 255, 255)) << "capped at 255";
}

TEST_F(Office11Test, GradientBands) {
  const struct {
    TRect R;
    bool Horizontal;
    TColor To;
    size_t Fills;
  } cases[] = {{TRect(0, 0, 600, 4), true, clWhite, 256}, {TRect(0, 0, 10, 4), true, clWhite, 10},
               {TRect(0, 0, 4, 10), false, clWhite, 10},  {TRect(0, 0, 50, 4), true, clBlack, 1},
               {TRect(0, 0, 1, 4), true, clWhite, 1},     {TRect(0, 0, 0, 4), true, clWhite, 0}};
  for (const auto& c : cases) {
    HDC dc = CreateRecordingDC(700, 20);
    FillGradientRect(dc, c.R, clBlack, c.To, c.Horizontal);
    std::vector<TDCRecord> fills;
    for (const auto& op : GetDCRecords(dc))
      if (op.Op == "FillRect") fills.push_back(op);
    EXPECT_EQ(fills.size(), c.Fills) << c.R.Width() << "x" << c.R.Height();
    if (!fills.empty()) {
      EXPECT_EQ(fills.front().Color, RGB(0, 0, 0)) << "the first band in the first colour";
      if (c.Fills > 1) {
        EXPECT_EQ(fills.back().Color, ColorToRGB(c.To)) << "the last band in the second";
      }
      EXPECT_EQ(c.Horizontal ? fills.back().Rect.Right : fills.back().Rect.Bottom,
                c.Horizontal ? c.R.Right : c.R.Bottom);
    }
    DeleteDC(dc);
  }
  // The editors' and the grid's form names the direction between the colours.
  HDC vertical = CreateRecordingDC(20, 20);
  FillGradientRect(vertical, TRect(0, 0, 4, 10), clRed, false, clBlue);
  const auto records = GetDCRecords(vertical);
  ASSERT_EQ(records.size(), 10u);
  EXPECT_EQ(records.front().Color, RGB(255, 0, 0));
  EXPECT_EQ(records.back().Color, RGB(0, 0, 255));
  EXPECT_EQ(records.back().Rect, TRect(0, 9, 4, 10)) << "vertical: bands stacked downwards";
  DeleteDC(vertical);
  HDC dc = CreateRecordingDC(20, 20);
  FillGradientRect(dc, TRect(0, 0, 10, 2), Rgb(0, 0, 0), Rgb(90, 9, 0), true);
  EXPECT_EQ(GetDCRecords(dc)[1].Color, RGB(10, 1, 0)) << "band 1 of 10: MulDiv(1, 90, 9)";
  EXPECT_EQ(GetDCRecords(dc)[1].Rect, TRect(1, 0, 2, 2));
  DeleteDC(dc);
}

TEST_F(Office11Test, TheSizeGripDotsAndTheAcquiredResources) {
  AcquireSchemeColors();
  ASSERT_NE(Office11SizeGripDarkBrush(), nullptr);
  TBitmap grip(20, 20);
  grip.Canvas()->Brush()->SetColor(clBlue);
  grip.Canvas()->FillRect(TRect(0, 0, 20, 20));
  PaintOffice11SizeGrip(grip.Canvas()->Handle(), TRect(0, 0, 20, 20));
  HDC dc = grip.Canvas()->Handle();
  const COLORREF dark = RGB(158, 158, 158), light = RGB(255, 255, 255), back = RGB(0, 0, 255);
  const struct {
    int X, Y;
    COLORREF Expected;
  } pixels[] = {{8, 17, dark},  {9, 18, dark},  {10, 19, light}, {11, 17, back}, {12, 17, dark}, {16, 17, dark},
                {12, 13, dark}, {16, 13, dark}, {8, 13, back},   {16, 9, dark},  {12, 9, back},  {19, 19, back}};
  for (const auto& p : pixels) EXPECT_EQ(GetPixel(dc, p.X, p.Y), p.Expected) << p.X << "," << p.Y;

  ASSERT_NE(Office11ExpandButtonBitmap(true), nullptr);
  EXPECT_EQ(Office11ExpandButtonBitmap(false)->Width(), 9);
  HBRUSH before = Office11SizeGripLightBrush();
  SysColors().SetSysColor(COLOR_WINDOW, RGB(250, 240, 230));
  ReloadSchemeColors();
  TLogBrush lb;
  GetObject(Office11SizeGripLightBrush(), lb);
  EXPECT_EQ(lb.lbColor, RGB(250, 240, 230)) << "rebuilt while acquired";
  (void)before;
  const int count = SchemeColorsAcquired();
  ReleaseSchemeColors();
  EXPECT_EQ(SchemeColorsAcquired(), count - 1);
  if (SchemeColorsAcquired() == 0) {
    EXPECT_EQ(Office11SizeGripDarkBrush(), nullptr);
  }
}

}  // namespace
