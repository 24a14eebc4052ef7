// The preview window's bars as they are painted, in the ordinary and the flat
// look: the status bar's value boxes and its status panel (face colour while
// the margins fit, info colour when they do not, short of the size grip only
// while the window is not maximized), and the margin bar's value panels, the
// one of the margin being dragged in the preview drawn hot.
#include "printing/base/qzPSEngn.h"
#include "printing/previewwindow/qzPSPrVw.h"
#include "tests/printing/previewwindow/PreviewFixture.h"
#include "tests/support/MouseMessages.h"

namespace {

class PreviewBarsTest : public PreviewWindowTest {
 protected:
  void TearDown() override {
    PSEngine()->SetLookAndFeel(0);
    PreviewWindowTest::TearDown();
  }
  // The window made in the look (read when its controls are made), shown.
  void OpenIn(int Look) {
    delete Window;
    Window = nullptr;
    PSEngine()->SetLookAndFeel(Look);
    Open();
    Window->Show();
    Application->ProcessMessages();
  }
  static TColorRef PixelOf(TWinControl* Bar, int X, int Y) {
    Bar->Repaint();
    HDC dc = GetDC(Bar->Handle());
    const TColorRef c = GetPixel(dc, X, Y);
    ReleaseDC(Bar->Handle(), dc);
    return c;
  }
  // How many pixels of the colour the panel shows.
  static int CountIn(TStatusBar* Bar, int Panel, TColor Color) {
    Bar->Repaint();
    const TRect r = Bar->PanelRect(Panel);
    HDC dc = GetDC(Bar->Handle());
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += GetPixel(dc, x, y) == ColorToRGB(Color);
    ReleaseDC(Bar->Handle(), dc);
    return n;
  }
  static int MidY(TStatusBar* Bar) { return Bar->ClientHeight() / 2; }
};

TEST_F(PreviewBarsTest, TheFlatLookBoxesTheValuesAndTheStatusPanelShowsWhetherTheMarginsFit) {
  OpenIn(1);
  TqzPSStatusBar* bar = Window->StatusBar();
  const int y = MidY(bar);
  // A value panel: a shadow frame around the bar's colour; a label panel has none.
  const TRect page = bar->PanelRect(1);
  EXPECT_EQ(PixelOf(bar, page.Left + 1, y), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelOf(bar, page.Left + 3, y), ColorToRGB(bar->Color()));
  EXPECT_EQ(PixelOf(bar, page.Left + 3, bar->ClientHeight() - 2), ColorToRGB(bar->Color())) << "the bottom row";
  EXPECT_EQ(PixelOf(bar, bar->PanelRect(0).Left + 1, y), ColorToRGB(bar->Color()));
  EXPECT_EQ(PixelOf(bar, bar->PanelRect(7).Left + 1, y), ColorToRGB(clBtnShadow));

  // The status panel ends short of the size grip while the window is not maximized.
  const TRect status = bar->PanelRect(9);
  const int grip = GetSystemMetrics(SM_CXVSCROLL);
  ASSERT_TRUE(bar->SizeGrip());
  EXPECT_EQ(PixelOf(bar, status.Right - 3 - grip - 1, y), ColorToRGB(clBtnShadow)) << "its right frame";
  EXPECT_EQ(PixelOf(bar, status.Right - 3 - grip - 6, y), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelOf(bar, status.Left + 1, y), ColorToRGB(clBtnShadow));

  // Margins outside the printable area: the info colour and the warning.
  TqzPrinterPage* pageSetup = Link.GetRealPrinterPage();
  pageSetup->Margins()->SetSide(0, 0);
  Window->RefreshStatusText();
  EXPECT_EQ(Panel(9), sqzPSMarginsOutside);
  EXPECT_EQ(PixelOf(bar, status.Right - 3 - grip - 6, y), ColorToRGB(clInfoBk));
  EXPECT_GT(CountIn(bar, 9, clInfoBk), CountIn(bar, 9, clBtnFace));
  pageSetup->Margins()->SetSide(0, 20000);
  Window->RefreshStatusText();
  EXPECT_EQ(PixelOf(bar, status.Right - 3 - grip - 6, y), ColorToRGB(clBtnFace));

  // Maximized, the panel reaches the bar's end.
  Window->SetWindowState(wsMaximized);
  Application->ProcessMessages();
  const TRect wide = bar->PanelRect(9);
  EXPECT_EQ(PixelOf(bar, wide.Right - 4, y), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelOf(bar, wide.Right - 3 - grip - 1, y), ColorToRGB(clBtnFace));
}

// The margin bar while the left margin is dragged in the preview: its value
// panel is hot (highlight in the ordinary look, a blend in the flat one), the
// other value panels keep the bar's colour, lightened in the flat look.
TEST_F(PreviewBarsTest, TheDraggedMarginsValuePanelIsHot) {
  const struct {
    int Look;
    TColor Hot, HotText, Cold;
  } cases[] = {{0, clHighlight, clHighlightText, clBtnFace},
               {1, BlendSystemColors(-22, 30, 72), clWindowText, LightenedBtnFace()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Look);
    OpenIn(c.Look);
    TqzPSStatusBar* bar = Window->MarginBar();
    TqzPreview* preview = Window->Preview();
    const int y = MidY(bar);
    EXPECT_EQ(PixelOf(bar, bar->PanelRect(2).Left + 3, y), ColorToRGB(c.Cold)) << "not dragged";
    TqzPreviewPageMargin* left = preview->Margins()->Left();
    const TRect sheet = preview->Pages(0)->Bounds();
    const int lineX = left->ValueToScreen(left->Value());
    const int lineY = (sheet.Top + std::min(sheet.Bottom, preview->ClientHeight())) / 2;
    TMouseOn mouse(preview);
    mouse.Press(TPoint(lineX, lineY));
    ASSERT_EQ(preview->DraggingMargin(), left);
    mouse.Move(TPoint(lineX + 15, lineY));
    EXPECT_EQ(PixelOf(bar, bar->PanelRect(2).Left + 3, y), ColorToRGB(c.Hot));
    EXPECT_GT(CountIn(bar, 2, c.HotText), 10) << "the value in the hot text colour";
    EXPECT_EQ(PixelOf(bar, bar->PanelRect(4).Left + 3, y), ColorToRGB(c.Cold)) << "the top margin's panel";
    EXPECT_EQ(PixelOf(bar, bar->PanelRect(1).Left + 3, y), ColorToRGB(bar->Color())) << "a label";
    mouse.Release(TPoint(lineX + 15, lineY));
    EXPECT_EQ(preview->DraggingMargin(), nullptr);
    EXPECT_EQ(PixelOf(bar, bar->PanelRect(2).Left + 3, y), ColorToRGB(c.Cold));
  }
}

TEST_F(PreviewBarsTest, TheExplorerPanesOuterBevelIsLoweredInTheFlatLookOnly) {
  for (auto [look, bevel] : {std::pair{0, bvNone}, std::pair{1, bvLowered}, std::pair{3, bvLowered}}) {
    SCOPED_TRACE(look);
    OpenIn(look);
    EXPECT_EQ(Window->ExplorerPane()->BevelOuter(), bevel);
  }
}

}  // namespace
