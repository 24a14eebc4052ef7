// Panels' client areas, the splitter resizing its neighbour within the limits,
// the paint box's handler and the image's destination rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinTestSupport.h"
#include "platform/gui/ExtCtrls.h"

namespace {

class ExtCtrlsTest : public WinTest {};

TEST_F(ExtCtrlsTest, PanelBevelsAndBordersShrinkTheAlignedArea) {
  auto* panel = new TPanel(Form);
  panel->SetBounds(0, 0, 200, 100);
  panel->SetParent(Form);
  auto* inner = new TPanel(Form);
  inner->SetParent(panel);
  inner->SetAlign(alClient);
  const struct {
    TBevelCut outer, inner;
    int bevelWidth, borderWidth;
    TBorderStyle border;
    int frame;
  } cases[] = {{bvRaised, bvNone, 1, 0, bsNone, 1},
               {bvRaised, bvLowered, 2, 0, bsNone, 4},
               {bvNone, bvNone, 1, 3, bsSingle, 4},
               {bvLowered, bvRaised, 1, 2, bsSingle, 5}};
  for (const auto& c : cases) {
    panel->SetBevelOuter(c.outer);
    panel->SetBevelInner(c.inner);
    panel->SetBevelWidth(c.bevelWidth);
    panel->SetBorderWidth(c.borderWidth);
    panel->SetBorderStyle(c.border);
    EXPECT_EQ(panel->FrameWidth(), c.frame);
    EXPECT_EQ(inner->BoundsRect(), TRect(c.frame, c.frame, 200 - c.frame, 100 - c.frame));
  }
}

TEST_F(ExtCtrlsTest, SplitterResizesItsNeighbourWithinMinSize) {
  Form->SetBounds(100, 100, 400, 200);
  auto* left = new TPanel(Form);
  left->SetParent(Form);
  left->SetAlign(alLeft);
  left->SetWidth(100);
  auto* splitter = new TSplitter(Form);
  splitter->SetParent(Form);
  splitter->SetLeft(110);
  splitter->SetAlign(alLeft);
  auto* client = new TPanel(Form);
  client->SetParent(Form);
  client->SetAlign(alClient);
  int moved = 0;
  splitter->SetOnMoved(TNotifyEvent::Function([&](TObject*) { ++moved; }, &moved));
  splitter->SetMinSize(40);
  ShowForm();
  ASSERT_EQ(splitter->Left(), 100);
  const struct {
    int dx;
    int width;
  } drags[] = {{50, 150}, {-200, 40}, {400, 400 - 3 - 40}};
  for (const auto& d : drags) {
    const int start = left->Width();
    const TPoint at = ScreenOf(splitter, 1, 50);
    Press(at);
    InputMouseMove(TPoint(at.X + d.dx, at.Y));
    Pump();
    Release(TPoint(at.X + d.dx, at.Y));
    EXPECT_EQ(left->Width(), d.width) << "drag by " << d.dx << " from " << start;
    EXPECT_EQ(splitter->Left(), left->Width());
    EXPECT_EQ(client->Width(), 400 - 3 - left->Width());
  }
  EXPECT_EQ(splitter->ResizeControl(), left);
  EXPECT_EQ(moved, 3);
}

TEST_F(ExtCtrlsTest, PaintBoxPaintsThroughItsHandler) {
  auto* box = new TPaintBox(Form);
  box->SetBounds(10, 10, 50, 50);
  box->SetParent(Form);
  int paints = 0;
  box->SetOnPaint(TNotifyEvent::Function(
      [&](TObject* s) {
        ++paints;
        auto* b = static_cast<TPaintBox*>(s);
        b->Canvas()->Brush()->SetColor(clRed);
        b->Canvas()->FillRect(TRect(0, 0, 50, 50));
      },
      &paints));
  ShowForm();
  EXPECT_GE(paints, 1);
}

TEST_F(ExtCtrlsTest, ImageDestinationFollowsStretchCenterAndProportion) {
  auto* image = new TImage(Form);
  image->SetBounds(0, 0, 100, 50);
  image->SetParent(Form);
  EXPECT_TRUE(image->DestRect().IsEmpty());
  TBitmap bmp(40, 20);
  image->Picture()->SetBitmap(&bmp);
  const struct {
    bool stretch, center, proportional;
    TRect dest;
  } cases[] = {{false, false, false, TRect(0, 0, 40, 20)},  {false, true, false, TRect(30, 15, 70, 35)},
               {true, false, false, TRect(0, 0, 100, 50)},  {true, false, true, TRect(0, 0, 100, 50)},
               {false, false, true, TRect(0, 0, 40, 20)}};
  for (const auto& c : cases) {
    image->SetStretch(c.stretch);
    image->SetCenter(c.center);
    image->SetProportional(c.proportional);
    EXPECT_EQ(image->DestRect(), c.dest);
  }
  TBitmap tall(20, 100);
  image->Picture()->SetBitmap(&tall);
  image->SetStretch(false);
  image->SetProportional(true);
  image->SetCenter(true);
  EXPECT_EQ(image->DestRect(), TRect(45, 0, 55, 50));
  image->SetAutoSize(true);
  EXPECT_EQ(image->Width(), 20);
  EXPECT_EQ(image->Height(), 100);
}

}  // namespace
