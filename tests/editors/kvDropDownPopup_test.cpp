// The drop-down popup window's geometry with fixed metrics (horizontal scroll
// bar 16, caption button 18, so the panel is 18 high and its grip 16) and one
// 800 x 600 monitor whose work area ends at 570: client extents by style,
// layout rectangles by grip corner, the sizing hit test and cursors, the grip
// corner from the position next to the editor, both size rules, the minimum
// size and the resize adjustment.
#include "tests/editors/DropDownFixtures.h"
#include "tests/editors/PixelSupport.h"

namespace {

using enum TkvEditPopupBorderStyle;

bool PtInWindowRegion(TWinControl* AControl, int X, int Y) {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  const bool has = GetWindowRgn(AControl->Handle(), rgn) != ERROR_REGION;
  const bool inside = !has || PtInRegion(rgn, X, Y);
  DeleteObject(rgn);
  return inside;
}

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

// ---------------------------------------------------------------------------
// Painting, read back at named pixels
// ---------------------------------------------------------------------------

COLORREF Rgb(TColor AColor) { return COLORREF(ColorToRGB(AColor)); }

std::unique_ptr<TBitmap> Paint(TkvCustomEditPopupWindowViewInfo& vi, const TLayout& l, Integer w = 60,
                               Integer h = 50) {
  Apply(vi, l, w, h);
  vi.Calculate();
  auto bitmap = Surface(w, h);
  TkvCanvas canvas(bitmap->Canvas());
  vi.DrawContent(&canvas);
  return bitmap;
}

TEST_F(PopupGeometryTest, EachStyleDrawsItsFrame) {
  struct Probe {
    TPoint p;
    TColor color;
  };
  struct Case {
    const char* name;
    TLayout layout;
    bool popupEdit;
    std::vector<Probe> probes;
  } cases[] = {
      {"single", {epbsSingle}, false, {{{0, 0}, clBtnText}, {{59, 49}, clBtnText}, {{1, 1}, clBtnFace}}},
      {"native", {epbsFrame3D, true}, false, {{{0, 0}, clBtnText}, {{1, 1}, clBtnFace}}},
      {"frame 3-D",
       {epbsFrame3D},
       false,
       {{{0, 0}, cl3DLight}, {{59, 49}, cl3DDkShadow}, {{1, 1}, clBtnHighlight}, {{58, 48}, clBtnShadow},
        {{2, 2}, clBtnFace}, {{3, 3}, clBtnShadow}, {{56, 46}, clBtnHighlight}, {{4, 4}, clBtnFace}}},
      {"frame 3-D with client edge",
       {epbsFrame3D, false, true},
       false,
       {{{2, 2}, clInactiveBorder}, {{3, 3}, clBtnFace}, {{4, 4}, clBtnShadow}, {{55, 45}, clBtnHighlight},
        {{5, 5}, cl3DDkShadow}, {{54, 44}, cl3DLight}, {{6, 6}, clBtnFace}}},
      {"the popup edit's frame 3-D without client edge",
       {epbsFrame3D},
       true,
       {{{1, 1}, clBtnHighlight}, {{2, 2}, clInactiveBorder}, {{3, 3}, clBtnFace}, {{56, 46}, clBtnFace}}},
      {"flat", {epbsFlat}, false, {{{0, 0}, cl3DLight}, {{1, 1}, clBtnHighlight}, {{58, 48}, clBtnShadow}}},
      {"flat with client edge: the outer sunken edge only",
       {epbsFlat, false, true},
       false,
       {{{2, 2}, clBtnShadow}, {{57, 47}, clBtnHighlight}, {{3, 3}, clBtnFace}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TkvCustomEditPopupWindowViewInfo> vi(c.popupEdit ? new TkvPopupEditPopupWindowViewInfo
                                                                      : new TkvCustomEditPopupWindowViewInfo);
    auto b = Paint(*vi, c.layout);
    for (const Probe& p : c.probes)
      EXPECT_EQ(Px(*b, p.p.X, p.p.Y), Rgb(p.color)) << c.name << " at " << p.p.X << "," << p.p.Y;
  }
}

TEST_F(PopupGeometryTest, TheSeparatorAndTheClientEdgeLieBetweenContentAndPanel) {
  {
    TkvCustomEditPopupWindowViewInfo vi;
    auto b = Paint(vi, {epbsSingle, false, true, false, true, false, false, pgcBottomRight});
    ASSERT_EQ(vi.ClientRect, TRect(3, 3, 57, 28));
    EXPECT_EQ(Px(*b, 30, 27), Rgb(clBtnFace)) << "content";
    EXPECT_EQ(Px(*b, 30, 28), Rgb(cl3DLight)) << "inner sunken edge";
    EXPECT_EQ(Px(*b, 30, 29), Rgb(clBtnHighlight)) << "outer sunken edge";
    EXPECT_EQ(Px(*b, 30, 30), Rgb(clBtnText)) << "separator";
    EXPECT_EQ(Px(*b, 1, 30), Rgb(clBtnText)) << "the separator spans the edge";
    EXPECT_EQ(Px(*b, 30, 31), Rgb(clBtnFace)) << "panel";
  }
  {
    TkvCustomEditPopupWindowViewInfo vi;
    auto b = Paint(vi, {epbsSingle, false, true, false, true, false, false, pgcTopLeft});
    ASSERT_EQ(vi.ClientRect, TRect(3, 22, 57, 47));
    EXPECT_EQ(Px(*b, 30, 18), Rgb(clBtnFace)) << "panel";
    EXPECT_EQ(Px(*b, 30, 19), Rgb(clBtnText)) << "separator above the content";
    EXPECT_EQ(Px(*b, 30, 20), Rgb(clBtnShadow)) << "outer sunken edge";
    EXPECT_EQ(Px(*b, 30, 21), Rgb(cl3DDkShadow)) << "inner sunken edge";
  }
  {
    TkvCustomEditPopupWindowViewInfo vi;
    auto b = Paint(vi, {epbsFrame3D, false, false, false, true, false, false, pgcBottomRight});
    for (int y = 4; y < 46; ++y)
      EXPECT_NE(Px(*b, 30, y), Rgb(clBtnText)) << "no separator in a 3-D frame, row " << y;
  }
}

TEST_F(PopupGeometryTest, TheShadowIsThreePixelsOffsetBelowAndRight) {
  TkvCustomEditPopupWindowViewInfo vi;
  auto b = Paint(vi, {epbsSingle, false, false, true});
  EXPECT_EQ(Px(*b, 56, 46), Rgb(clBtnText)) << "the frame ends 3 pixels in";
  EXPECT_EQ(Px(*b, 58, 10), Rgb(clBtnShadow));
  EXPECT_EQ(Px(*b, 10, 48), Rgb(clBtnShadow));
  EXPECT_EQ(Px(*b, 58, 1), RGB(255, 255, 255)) << "the shadow starts 3 pixels down";
  EXPECT_EQ(Px(*b, 1, 48), RGB(255, 255, 255)) << "and 3 pixels right";
}

TEST_F(PopupGeometryTest, TheGripIsMirroredIntoItsCorner) {
  // Single frame, 60 x 50: the glyph is 14 x 14 inside the grip's paint rectangle.
  struct Case {
    TkvPopupGripCorner corner;
    TRect glyph;
    bool mirrorX, mirrorY;
  } cases[] = {
      {pgcBottomRight, {43, 33, 57, 47}, false, false},
      {pgcBottomLeft, {3, 33, 17, 47}, true, false},
      {pgcTopRight, {43, 3, 57, 17}, false, true},
      {pgcTopLeft, {3, 3, 17, 17}, true, true},
  };
  TkvCustomEditPopupWindowViewInfo reference;
  auto a = Paint(reference, {epbsSingle, false, false, false, true, true, false, pgcBottomRight});
  int marks = 0;
  for (int j = 0; j < 14; ++j)
    for (int i = 0; i < 14; ++i) marks += Px(*a, 43 + i, 33 + j) != Rgb(clBtnFace);
  EXPECT_GT(marks, 10) << "the grip has its glyph";
  for (const Case& c : cases) {
    TkvCustomEditPopupWindowViewInfo vi;
    auto b = Paint(vi, {epbsSingle, false, false, false, true, true, false, c.corner});
    for (int j = 0; j < 14; ++j)
      for (int i = 0; i < 14; ++i) {
        const int x = c.mirrorX ? c.glyph.Right - 1 - i : c.glyph.Left + i;
        const int y = c.mirrorY ? c.glyph.Bottom - 1 - j : c.glyph.Top + j;
        ASSERT_EQ(Px(*b, x, y), Px(*a, 43 + i, 33 + j)) << c.corner << " glyph pixel " << i << "," << j;
      }
  }
}

TEST_F(PopupGeometryTest, ANativePanelDrawsItsCloseButtonAndGripFromTheTheme) {
  UseThemes();
  Themes.SetPartSize(TSize(14, 14));
  Themes.SetPartiallyTransparent(18, 3);
  TkvCustomEditPopupWindowViewInfo vi;
  vi.CloseButtonState = 3;
  auto b = Paint(vi, {epbsSingle, true, false, false, true, true, true, pgcTopLeft}, 80, 60);
  ASSERT_EQ(vi.CloseButtonThemeState, 3);
  std::vector<TRecordingThemeService::TCall> drawn;
  for (const auto& c : Themes.Calls())
    if (c.Name == "DrawThemeBackground") drawn.push_back(c);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].ClassList, ThemeClassName(totScrollBar)) << "the grip first";
  EXPECT_EQ(drawn[0].Part, 10);
  EXPECT_EQ(drawn[0].State, 1);
  EXPECT_EQ(drawn[0].Rect, TRect(0, 0, 14, 14)) << "off screen, then mirrored into its corner";
  EXPECT_EQ(drawn[1].ClassList, ThemeClassName(totWindow));
  EXPECT_EQ(drawn[1].Part, 18);
  EXPECT_EQ(drawn[1].State, 3) << "pressed";
  EXPECT_EQ(drawn[1].Rect, vi.CloseButtonRect);
  // Partially transparent: the button face under it first.
  EXPECT_EQ(Px(*b, vi.CloseButtonRect.Left, vi.CloseButtonRect.Top), Rgb(clBtnFace));
  TkvCustomEditPopupWindowViewInfo plain;
  Themes.ClearCalls();
  Paint(plain, {epbsSingle, false, false, false, true, true, true, pgcTopLeft}, 80, 60);
  for (const auto& c : Themes.Calls()) EXPECT_NE(c.Name, "DrawThemeBackground") << "not native: the classic look";
}

TEST_F(PopupGeometryTest, TheCloseButtonIsDrawnInItsState) {
  TkvCustomEditPopupWindowViewInfo vi;
  std::unique_ptr<TBitmap> shown[4];
  for (Byte state : {Byte(1), Byte(2), Byte(3)}) {
    vi.CloseButtonState = state;
    shown[state] = Paint(vi, {epbsSingle, false, false, false, true, false, true, pgcBottomRight});
    ASSERT_EQ(vi.CloseButtonRect, TRect(4, 33, 18, 47));
    // What the standard painter draws for that state.
    auto expected = Surface(60, 50);
    TkvCanvas canvas(expected->Canvas());
    LookAndFeelPainterOfKind(lfStandard)
        ->PaintFilterCloseButton(&canvas, vi.CloseButtonRect, static_cast<TkvButtonState>(state));
    for (int y = 33; y < 47; ++y)
      for (int x = 4; x < 18; ++x)
        ASSERT_EQ(Px(*shown[state], x, y), Px(*expected, x, y)) << "state " << int(state) << " at " << x << "," << y;
  }
  bool differs = false;
  for (int y = 33; y < 47 && !differs; ++y)
    for (int x = 4; x < 18 && !differs; ++x) differs = Px(*shown[1], x, y) != Px(*shown[3], x, y);
  EXPECT_TRUE(differs) << "pressed looks otherwise than normal";
}

// ---------------------------------------------------------------------------
// A real window next to its editor
// ---------------------------------------------------------------------------

class PopupPlacementTest : public DropDownTest {
 protected:
  void SetUp() override {
    DropDownTest::SetUp();
    ShowForm();
    Edit = AddEdit(20, 20);
    Edit->DropDownProperties()->LookupItems()->Add("Anna");
    Pump();
    // The popup's owner is the content rectangle: made 120 wide.
    Edit->SetWidth(Edit->Width() + 120 - Edit->GetPopupOwnerBounds().Width());
    Pump();
  }
  TkvCustomEditPopupWindow* Popup() { return Edit->PopupWindow(); }
  TTestDropDownEdit* Edit = nullptr;
};

TEST_F(PopupPlacementTest, TheGripGoesToTheCornerAwayFromTheEditor) {
  struct Case {
    const char* name;
    TPoint form;  // the form's position
    int editX;
    Byte horz;    // 0 left, 2 right
    bool shadow;
    TkvPopupGripCorner corner;
    bool above;
  } cases[] = {
      {"below, left-aligned", {100, 100}, 20, 0, false, pgcBottomRight, false},
      {"below, right-aligned", {100, 100}, 20, 2, false, pgcBottomLeft, false},
      {"pushed left by the work area's right edge", {600, 100}, 100, 0, false, pgcBottomLeft, false},
      {"above: too little room below", {100, 480}, 20, 0, false, pgcTopRight, true},
      {"above, right-aligned", {100, 480}, 20, 2, false, pgcTopLeft, true},
      {"above with a shadow", {100, 480}, 20, 0, true, pgcTopRight, true},
  };
  for (const Case& c : cases) {
    Form->SetBounds(c.form.X, c.form.Y, 400, 100);
    Edit->SetLeft(c.editX);
    Edit->DropDownProperties()->SetPopupHorzAlignment(c.horz);
    Edit->GetStyle()->SetShadow(c.shadow);
    Pump();
    Open(Edit);
    ASSERT_TRUE(IsOpen(Edit)) << c.name;
    const TRect o = ScreenOwner(Edit);
    const TRect p = Popup()->BoundsRect();
    EXPECT_EQ(Popup()->EditViewInfo()->SizeGripCorner, c.corner) << c.name;
    const Integer shadow = c.shadow ? 3 : 0;
    if (c.above)
      EXPECT_EQ(p.Bottom, o.Top + shadow) << c.name << ": only the shadow overlaps the editor";
    else
      EXPECT_EQ(p.Top, o.Bottom) << c.name;
    if (c.shadow) {
      // The shadow band over the editor is cut out of the region; elsewhere it is kept.
      EXPECT_FALSE(PtInWindowRegion(Popup(), o.Left - p.Left + 5, p.Height() - 1)) << c.name;
      EXPECT_TRUE(PtInWindowRegion(Popup(), p.Width() - 2, p.Height() - 1)) << c.name;
    }
    Edit->CloseDropDown(pcrCancel);
    Pump();
  }
}

TEST_F(PopupPlacementTest, BothSizeRulesAndTheMinimumSize) {
  // The custom window: content 120 x 80 and a single frame; the owner is 120 wide.
  struct Case {
    const char* name;
    bool autoSize, sizeable, panel;
    Integer width, height, minWidth, minHeight;
    TSize size;
  } cases[] = {
      {"auto size", true, false, false, 0, 0, 0, 0, {122, 82}},
      {"stored size", false, false, false, 150, 60, 0, 0, {150, 60}},
      {"width 0: the owner's; height 0: the minimum", false, false, false, 0, 0, 0, 50, {120, 50}},
      {"a small width is raised only while sizeable", false, false, false, 90, 60, 100, 70, {90, 60}},
      {"raised while sizeable", false, true, false, 90, 60, 100, 70, {100, 70}},
      {"the panel's minimum width", false, true, true, 30, 60, 0, 0, {42, 60}},
  };
  TkvCustomEditPopupWindow* w = Popup();
  Lookup(Edit)->RowHeight = 1;  // no row fitting here
  ASSERT_EQ(Edit->GetPopupOwnerBounds().Width(), 120);
  for (const Case& c : cases) {
    w->SetPopupAutoSize(c.autoSize);
    w->SetSizeable(c.sizeable);
    w->SetSysPanelStyle(c.panel);
    w->SetCloseButton(c.panel);
    w->SetPopupWidth(c.width);
    w->SetPopupHeight(c.height);
    w->SetMinWidth(c.minWidth);
    w->SetMinHeight(c.minHeight);
    w->CalculateSize();
    EXPECT_EQ(TSize(w->Width(), w->Height()), c.size) << c.name;
  }
  TSize m;
  w->GetMinSize(m);
  EXPECT_EQ(m, TSize(42, 21)) << "frame, panel band and separator; close button + grip + 10";
  w->SetSizeable(false);
  w->GetMinSize(m);
  EXPECT_EQ(m, TSize(2, 21)) << "not sizeable: the extent alone";
}

TEST_F(PopupPlacementTest, TheComboBoxRuleKeepsTheUsersSizeAndFollowsTheContent) {
  auto* w = new TkvComboBoxPopupWindow(Edit);
  w->SetPopupBorderStyle(TkvEditPopupBorderStyle::epbsSingle);
  Lookup(Edit)->RowHeight = 1;
  struct Case {
    const char* name;
    bool autoSize, sizeable, userSized;
    Integer width, height;
    Integer contentWidth;
    TSize size;
  } cases[] = {
      {"auto size: the content, at least the owner", true, false, false, 0, 0, 120, {122, 82}},
      {"narrow content: the owner's width", true, false, false, 0, 0, 50, {120, 82}},
      {"a stored width without auto size", false, false, false, 150, 0, 120, {150, 82}},
      {"no stored width: the owner's", false, false, false, 0, 0, 120, {120, 82}},
      {"the user's size", true, true, true, 200, 150, 120, {200, 150}},
      {"sizeable with a stored height", true, true, false, 0, 100, 120, {122, 100}},
      {"not sizeable: auto size wins over the height", true, false, false, 0, 100, 120, {122, 82}},
  };
  for (const Case& c : cases) {
    Edit->Content.cx = c.contentWidth;
    Edit->SetPopupUserSized(c.userSized);
    w->SetPopupAutoSize(c.autoSize);
    w->SetSizeable(c.sizeable);
    w->SetPopupWidth(c.width);
    w->SetPopupHeight(c.height);
    w->CalculateSize();
    EXPECT_EQ(TSize(w->Width(), w->Height()), c.size) << c.name;
  }
  delete w;
}

TEST_F(PopupPlacementTest, AResizeRequestIsRaisedToTheMinimumAndFittedToWholeRows) {
  TkvCustomEditPopupWindow* w = Popup();
  Edit->DropDownProperties()->SetPopupSizeable(true);
  Edit->DropDownProperties()->SetPopupSysPanelStyle(true);
  Open(Edit);
  ASSERT_TRUE(IsOpen(Edit));
  ASSERT_EQ(w->EditViewInfo()->SizeGripCorner, pgcBottomRight);
  // Extent: 1 left and right, 1 top, 1 + 18 + 1 bottom: 21 rows of frame and panel.
  Integer width = 10, height = 10;
  EXPECT_TRUE(w->CanResize(width, height));
  EXPECT_EQ(TSize(width, height), TSize(42, 21)) << "the minimum; no whole row fits";
  w->SetMinWidth(60);
  w->SetMinHeight(50);
  width = 10, height = 10;
  w->CanResize(width, height);
  EXPECT_EQ(TSize(width, height), TSize(60, 50));
  width = 150, height = 21 + 40;
  w->CanResize(width, height);
  EXPECT_EQ(TSize(width, height), TSize(150, 21 + 32)) << "between rows: down to two whole rows";
  Lookup(Edit)->Refuse = true;
  const TSize before(w->Width(), w->Height());
  width = 150, height = 100;
  w->CanResize(width, height);
  EXPECT_EQ(TSize(width, height), before) << "refused: the current size";
}

TEST_F(PopupPlacementTest, TheCloseButtonClosesOnlyByARelease) {
  Edit->DropDownProperties()->SetPopupSysPanelStyle(true);
  Log(Edit);
  Open(Edit);
  TkvCustomEditPopupWindow* w = Popup();
  const TRect r = w->EditViewInfo()->CloseButtonRect;
  ASSERT_FALSE(r.IsEmpty()) << "the style's close button is on by default";
  const TPoint on = w->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  const TPoint off = w->ClientToScreen(TPoint(r.Right + 20, (r.Top + r.Bottom) / 2));
  MoveTo(on);
  EXPECT_EQ(w->EditViewInfo()->CloseButtonState, 2) << "hot under the pointer";
  InputMouseButton(on, TInputButton::Left, true);
  Pump();
  EXPECT_EQ(w->EditViewInfo()->CloseButtonState, 3);
  MoveTo(off);
  EXPECT_EQ(w->EditViewInfo()->CloseButtonState, 1) << "dragged off: normal";
  InputMouseButton(off, TInputButton::Left, false);
  Pump();
  EXPECT_TRUE(IsOpen(Edit)) << "a press dragged off closes nothing";

  bool allow = false;
  Edit->DropDownProperties()->SetOnCloseQuery(
      TCloseQueryEvent::Function([&](TObject*, bool& CanClose) { CanClose = allow; }, this));
  MoveTo(on);
  InputMouseButton(on, TInputButton::Left, true);
  Pump();
  InputMouseButton(on, TInputButton::Left, false);
  Pump();
  EXPECT_TRUE(IsOpen(Edit)) << "the close query refused";
  EXPECT_EQ(w->EditViewInfo()->CloseButtonState, 2) << "and the button is hot again";
  allow = true;
  Events.clear();
  InputMouseButton(on, TInputButton::Left, true);
  Pump();
  InputMouseButton(on, TInputButton::Left, false);
  Pump();
  EXPECT_FALSE(IsOpen(Edit));
  EXPECT_EQ(Events, (std::vector<String>{"Closed 0", "CloseUp"}));
}

TEST_F(PopupPlacementTest, OnlyTheEdgesAtTheGripCornerResizeAndTheAnchoredEdgeStays) {
  TkvCustomDropDownEditProperties* p = Edit->DropDownProperties();
  p->SetPopupSizeable(true);
  p->SetPopupSysPanelStyle(true);
  p->SetPopupHorzAlignment(2);
  Lookup(Edit)->RowHeight = 1;
  Open(Edit);
  TkvCustomEditPopupWindow* w = Popup();
  ASSERT_EQ(w->EditViewInfo()->SizeGripCorner, pgcBottomLeft) << "right-aligned: the grip at the left";
  const TRect before = w->BoundsRect();
  auto drag = [&](TPoint AFrom, TPoint ATo) {
    const TPoint from = w->ClientToScreen(AFrom), to = w->ClientToScreen(ATo);
    MoveTo(from);
    InputMouseButton(from, TInputButton::Left, true);
    Pump();
    MoveTo(to);
    InputMouseButton(to, TInputButton::Left, false);
    Pump();
  };
  const Integer wd = w->Width(), ht = w->Height();
  drag(TPoint(wd - 1, ht / 2), TPoint(wd + 30, ht / 2));
  EXPECT_EQ(w->BoundsRect(), before) << "the right edge of a left-grip popup does not move";
  drag(TPoint(0, ht / 2), TPoint(-30, ht / 2));
  EXPECT_EQ(w->BoundsRect(), TRect(before.Left - 30, before.Top, before.Right, before.Bottom))
      << "the left edge moves, the right one is anchored";
  EXPECT_TRUE(Edit->PopupUserSized());
  drag(TPoint(wd / 2, 0), TPoint(wd / 2, -20));
  EXPECT_EQ(w->Height(), ht) << "the top edge (next to the editor) does not move";
}

TEST_F(PopupPlacementTest, GrowingInsideTheWindowFollowsOnlyTheGripsColumn) {
  TkvCustomDropDownEditProperties* p = Edit->DropDownProperties();
  p->SetPopupSizeable(true);
  p->SetPopupSysPanelStyle(true);
  Lookup(Edit)->RowHeight = 1;
  Open(Edit);
  TkvCustomEditPopupWindow* w = Popup();
  const Integer wd = w->Width();
  // The frame band is the window's last column; the pointer is inside up to the width itself.
  const TPoint band = w->ClientToScreen(TPoint(wd - 1, 5));
  MoveTo(band);
  InputMouseButton(band, TInputButton::Left, true);
  Pump();
  ASSERT_TRUE(PopupSizingState().Sizing);
  MoveTo(TPoint(band.X + 1, band.Y));
  EXPECT_EQ(PopupSizingState().TrackingRect.Width(), wd) << "inside the window, off the grip: no growth";
  MoveTo(TPoint(band.X + 25, band.Y));
  EXPECT_EQ(PopupSizingState().TrackingRect.Width(), wd + 25) << "beyond the right edge it follows";
  InputMouseButton(TPoint(band.X + 25, band.Y), TInputButton::Left, false);
  Pump();
  EXPECT_EQ(w->Width(), wd + 25);
}

}  // namespace
