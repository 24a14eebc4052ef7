// The drop-down popup window's geometry with fixed metrics (horizontal scroll
// bar 16, caption button 18, so the panel is 18 high and its grip 16) and one
// 800 x 600 monitor whose work area ends at 570: client extents by style,
// layout rectangles by grip corner, the sizing hit test and cursors, the grip
// corner from the position next to the editor, both size rules, the minimum
// size and the resize adjustment.
#include "tests/editors/DropDownFixtures.h"

namespace {

using enum TkvEditPopupBorderStyle;

struct TLayout {
  TkvEditPopupBorderStyle Style = epbsSingle;
  bool Native = false, Edge = false, Shadow = false, Panel = false, Sizeable = false, Close = false;
  TkvPopupGripCorner Corner = pgcBottomRight;
  Integer MinPanel = 0;
};

void Apply(TkvCustomEditPopupWindowViewInfo& vi, const TLayout& l, Integer w = 200, Integer h = 150) {
  vi.PopupBorderStyle = l.Style;
  vi.NativeStyle = l.Native;
  vi.ClientEdge = l.Edge;
  vi.Shadow = l.Shadow;
  vi.SysPanelVisible = l.Panel;
  vi.Sizeable = l.Sizeable;
  vi.CloseButton = l.Close;
  vi.SizeGripCorner = l.Corner;
  vi.MinSysPanelHeight = l.MinPanel;
  vi.Bounds = TRect(0, 0, w, h);
}

class PopupGeometryTest : public DropDownTest {};

TEST_F(PopupGeometryTest, TheClientExtentAddsFrameClientEdgeShadowAndPanelByStyle) {
  struct Case {
    const char* name;
    TLayout layout;
    TRect extent;  // left, top, right, bottom
    Integer panel;
  } cases[] = {
      {"default", {epbsDefault}, {0, 0, 0, 0}, 0},
      {"default, the edge has no width", {epbsDefault, false, true}, {0, 0, 0, 0}, 0},
      {"single", {epbsSingle}, {1, 1, 1, 1}, 0},
      {"single with edge", {epbsSingle, false, true}, {3, 3, 3, 3}, 0},
      {"frame 3-D", {epbsFrame3D}, {4, 4, 4, 4}, 0},
      {"frame 3-D with edge and shadow", {epbsFrame3D, false, true, true}, {6, 6, 9, 9}, 0},
      {"flat with edge", {epbsFlat, false, true}, {3, 3, 3, 3}, 0},
      {"native flat with edge", {epbsFlat, true, true}, {3, 3, 3, 3}, 0},
      {"native default", {epbsDefault, true}, {1, 1, 1, 1}, 0},
      {"single, panel below with its separator", {epbsSingle, false, false, false, true}, {1, 1, 1, 20}, 18},
      {"single, panel above", {epbsSingle, false, false, false, true, false, false, pgcTopLeft}, {1, 20, 1, 1}, 18},
      {"frame 3-D, panel: no separator",
       {epbsFrame3D, false, true, true, true, false, false, pgcBottomLeft},
       {6, 6, 9, 27},
       18},
      {"flat, native panel: a separator",
       {epbsFlat, true, false, false, true, false, false, pgcTopRight},
       {1, 20, 1, 1},
       18},
      {"a larger minimum panel height", {epbsSingle, false, false, false, true, false, false, pgcBottomRight, 25},
       {1, 1, 1, 27},
       25},
      {"a smaller one is ignored", {epbsSingle, false, false, false, true, false, false, pgcBottomRight, 10},
       {1, 1, 1, 20},
       18},
  };
  for (const Case& c : cases) {
    TkvCustomEditPopupWindowViewInfo vi;
    Apply(vi, c.layout);
    TRect e;
    vi.GetClientExtent(e);
    EXPECT_EQ(e, c.extent) << c.name;
    EXPECT_EQ(vi.SysPanelHeight, c.panel) << c.name;
    EXPECT_EQ(vi.SizingZoneWidth, 18) << c.name;
  }
}

TEST_F(PopupGeometryTest, TheLayoutPutsGripAndCloseButtonIntoThePanelByCorner) {
  struct Case {
    TkvPopupGripCorner corner;
    TRect client, grip, gripPaint, close;
  } cases[] = {
      {pgcBottomRight, {3, 3, 197, 128}, {183, 133, 199, 149}, {183, 133, 197, 147}, {4, 133, 18, 147}},
      {pgcBottomLeft, {3, 3, 197, 128}, {1, 133, 17, 149}, {3, 133, 17, 147}, {182, 133, 196, 147}},
      {pgcTopRight, {3, 22, 197, 147}, {183, 1, 199, 17}, {183, 3, 197, 17}, {4, 3, 18, 17}},
      {pgcTopLeft, {3, 22, 197, 147}, {1, 1, 17, 17}, {3, 3, 17, 17}, {182, 3, 196, 17}},
  };
  for (const Case& c : cases) {
    TkvCustomEditPopupWindowViewInfo vi;
    Apply(vi, {epbsSingle, false, true, false, true, true, true, c.corner});
    vi.Calculate();
    EXPECT_EQ(vi.ClientRect, c.client) << c.corner;
    EXPECT_EQ(vi.FrameInnerRect, TRect(1, 1, 199, 149)) << "the client edge lies inside the panel's frame";
    EXPECT_EQ(vi.SizeGripRect, c.grip) << c.corner;
    EXPECT_EQ(vi.SizeGripPaintRect, c.gripPaint) << c.corner;
    EXPECT_EQ(vi.CloseButtonRect, c.close) << c.corner;
    EXPECT_EQ(vi.CloseButtonThemeState, 0);
  }
  TkvCustomEditPopupWindowViewInfo plain;
  Apply(plain, {epbsFrame3D, false, true, true});
  plain.Calculate();
  EXPECT_EQ(plain.FrameInnerRect, TRect(6, 6, 191, 141)) << "without panel the edge and the shadow are outside";
  EXPECT_EQ(plain.ClientRect, TRect(6, 6, 191, 141));
  EXPECT_TRUE(plain.SizeGripRect.IsEmpty());
  EXPECT_TRUE(plain.CloseButtonRect.IsEmpty());
  TkvCustomEditPopupWindowViewInfo noClose;
  Apply(noClose, {epbsSingle, false, false, false, true, false, false});
  noClose.Calculate();
  EXPECT_TRUE(noClose.SizeGripRect.IsEmpty()) << "not sizeable: no grip";
  EXPECT_TRUE(noClose.CloseButtonRect.IsEmpty());
}

TEST_F(PopupGeometryTest, ThemedPartsSizeThePanelAndCentreTheCloseButton) {
  UseThemes();
  Themes.SetPartSize(TSize(21, 22));
  TkvCustomEditPopupWindowViewInfo vi;
  Apply(vi, {epbsFlat, true, false, false, true, true, true, pgcBottomRight});
  vi.CloseButtonState = 2;
  vi.Calculate();
  EXPECT_EQ(vi.SysPanelHeight, 22) << "the parts are taller than the metrics";
  EXPECT_EQ(vi.CloseButtonThemeState, 2);
  EXPECT_EQ(vi.SizeGripRect, TRect(176, 125, 199, 149)) << "the size box part + 2 each way";
  // Themed: no 2-pixel margin; centred in the 22-pixel panel (d = 0).
  EXPECT_EQ(vi.CloseButtonRect, TRect(2, 127, 23, 149));
}

TEST_F(PopupGeometryTest, TheSizingHitTestDragsOnlyTheEdgesAtTheGripCorner) {
  struct Case {
    TkvPopupGripCorner corner;
    TPoint p;
    bool hit;
    int h, v;
  } cases[] = {
      {pgcBottomRight, {190, 140}, true, 1, 1},   // on the grip
      {pgcBottomRight, {100, 75}, false, 0, 0},   // inside the frame
      {pgcBottomRight, {0, 75}, true, 0, 0},      // the left band: a hit without direction
      {pgcBottomRight, {199, 75}, true, 1, 0},    // the right band
      {pgcBottomRight, {100, 149}, true, 0, 1},   // the bottom band
      {pgcBottomRight, {199, 5}, true, 1, 0},     // the top-right corner of the band: right only
      {pgcBottomRight, {-1, 5}, false, 0, 0},     // outside
      {pgcBottomRight, {200, 0}, false, 0, 0},
      {pgcTopLeft, {0, 0}, true, -1, -1},         // the band's corner next to the grip
      {pgcTopLeft, {5, 5}, true, -1, -1},         // the grip
      {pgcTopLeft, {199, 149}, true, 0, 0},
      {pgcBottomLeft, {0, 149}, true, -1, 1},
      {pgcTopRight, {199, 0}, true, 1, -1},
  };
  for (const Case& c : cases) {
    TkvCustomEditPopupWindowViewInfo vi;
    Apply(vi, {epbsSingle, false, false, false, true, true, true, c.corner});
    vi.Calculate();
    EXPECT_EQ(vi.GetSizingDirection(c.p.X, c.p.Y), c.hit) << c.corner << " " << c.p.X << "," << c.p.Y;
    EXPECT_EQ(PopupSizingState().HorzDirection, c.h) << c.corner << " " << c.p.X << "," << c.p.Y;
    EXPECT_EQ(PopupSizingState().VertDirection, c.v) << c.corner << " " << c.p.X << "," << c.p.Y;
  }
  TkvCustomEditPopupWindowViewInfo fixed;
  Apply(fixed, {epbsSingle, false, false, false, true, false, true});
  fixed.Calculate();
  EXPECT_FALSE(fixed.GetSizingDirection(199, 149)) << "not sizeable";
}

TEST_F(PopupGeometryTest, EachPairOfDirectionsHasItsCursor) {
  EXPECT_EQ(PopupSizingCursor(-1, -1), crSizeNWSE);
  EXPECT_EQ(PopupSizingCursor(1, 1), crSizeNWSE);
  EXPECT_EQ(PopupSizingCursor(-1, 1), crSizeNESW);
  EXPECT_EQ(PopupSizingCursor(1, -1), crSizeNESW);
  EXPECT_EQ(PopupSizingCursor(-1, 0), crSizeWE);
  EXPECT_EQ(PopupSizingCursor(0, 1), crSizeNS);
  EXPECT_EQ(PopupSizingCursor(0, 0), crDefault);
}

}  // namespace
