// The editors' painting helpers: arrow sizes and arrows, edge lines and
// polylines at named pixels, glyphs enabled and disabled, the painter of a
// kind, button offsets, the hot-light colour and the two flag maps.
#include "editors/kvEditPaintUtils.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/Messages.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "tests/editors/PixelSupport.h"

namespace {

TEST(EditPaintUtils, ArrowSizesAndArrowsAtNamedPixels) {
  const struct {
    TSize Size;
    int Direction;
    TSize Result;
  } sizes[] = {{{9, 9}, 0, {5, 3}}, {{8, 8}, 0, {3, 2}}, {{9, 9}, 2, {3, 5}}, {{20, 9}, 1, {5, 3}}};
  for (const auto& s : sizes) EXPECT_EQ(CalcArrowSize(s.Size, s.Direction), s.Result) << s.Size.cx << "x" << s.Size.cy;

  const struct {
    int Direction;
    bool Pressed;
    // Inked pixels and pixels left white.
    std::vector<TPoint> Ink, Blank;
  } arrows[] = {
      {0, false, {{4, 3}, {2, 5}, {6, 5}}, {{3, 3}, {1, 5}}},  // up: the apex on top
      {1, false, {{2, 3}, {6, 3}, {4, 5}}, {{3, 5}}},          // down
      {2, false, {{3, 4}, {5, 2}, {5, 6}}, {{3, 3}}},          // left
      {0, true, {{5, 4}, {3, 6}}, {{4, 3}}},                   // pressed: one to the right and down
  };
  for (const auto& a : arrows) {
    auto s = Surface(10, 10);
    TkvCanvas canvas(s->Canvas());
    DrawArrow(&canvas, 3, TRect(0, 0, 10, 10), clBlack, a.Pressed, false, a.Direction);
    for (const TPoint& p : a.Ink) EXPECT_EQ(Px(*s, p.X, p.Y), RGB(0, 0, 0)) << a.Direction << " at " << p.X << "," << p.Y;
    for (const TPoint& p : a.Blank)
      EXPECT_EQ(Px(*s, p.X, p.Y), RGB(255, 255, 255)) << a.Direction << " at " << p.X << "," << p.Y;
  }
  auto s = Surface(10, 10);
  TkvCanvas canvas(s->Canvas());
  DrawArrow(&canvas, 2, TRect(0, 0, 10, 10), clBlack, false, true, 1);
  EXPECT_EQ(Px(*s, 3, 3), RGB(0, 0, 0)) << "a double arrow: the first one";
  EXPECT_EQ(Px(*s, 4, 6), RGB(0, 0, 0)) << "and the tip of the second";
}

TEST(EditPaintUtils, EdgeLinesAndPolylinesKeepTheirEndPoints) {
  auto s = Surface(12, 12);
  TkvCanvas canvas(s->Canvas());
  TRect r(1, 1, 11, 11);
  DrawEdgeLines(&canvas, r, kvAllBorders, clRed);
  EXPECT_EQ(r, TRect(2, 2, 10, 10)) << "one pixel in on every side";
  for (TPoint p : {TPoint(1, 1), TPoint(10, 10), TPoint(1, 10), TPoint(10, 1), TPoint(5, 1), TPoint(10, 5)})
    EXPECT_EQ(Px(*s, p.X, p.Y), RGB(255, 0, 0)) << p.X << "," << p.Y;
  EXPECT_EQ(Px(*s, 5, 5), RGB(255, 255, 255));
  TRect left(1, 1, 11, 11);
  DrawEdgeLines(&canvas, left, TkvBorders{bLeft}, clBlue);
  EXPECT_EQ(left, TRect(2, 1, 11, 11));

  for (bool byRectangles : {false, true}) {
    auto p = Surface(12, 12);
    TkvCanvas c(p->Canvas());
    DrawPolylineWithEndPoint(&c, {TPoint(1, 1), TPoint(8, 1), TPoint(8, 6)}, 2, byRectangles, clGreen);
    EXPECT_EQ(Px(*p, 8, 6), ColorToRGB(clGreen)) << "the end point" << byRectangles;
    EXPECT_EQ(Px(*p, 8, 1), ColorToRGB(clGreen));
    EXPECT_EQ(Px(*p, 1, 1), ColorToRGB(clGreen));
    EXPECT_EQ(Px(*p, 8, 7), RGB(255, 255, 255));
  }
}

TEST(EditPaintUtils, GlyphsShowTheirBackgroundWhereTransparentAndGreyWhenDisabled) {
  TBitmap glyph(4, 4);
  glyph.Canvas()->Brush()->SetColor(clNavy);
  glyph.Canvas()->FillRect(TRect(0, 0, 4, 4));
  glyph.Canvas()->SetPixels(0, 0, clFuchsia);
  glyph.SetTransparentColor(clFuchsia);
  auto s = Surface(10, 10);
  DrawGlyph(s->Canvas(), 2, 2, nullptr, clNone, true, &glyph);
  EXPECT_EQ(Px(*s, 2, 2), RGB(255, 255, 255)) << "the transparent corner";
  EXPECT_EQ(Px(*s, 3, 3), RGB(0, 0, 128));
  auto d = Surface(10, 10);
  DrawGlyph(d->Canvas(), 2, 2, nullptr, clYellow, false, &glyph);
  EXPECT_NE(Px(*d, 3, 3), RGB(0, 0, 128)) << "greyed";
  EXPECT_NE(Px(*d, 3, 3), RGB(255, 255, 255));
  EXPECT_TRUE(IsGlyphNotEmpty(&glyph));
  TBitmap empty;
  EXPECT_FALSE(IsGlyphNotEmpty(&empty));
  EXPECT_FALSE(IsGlyphNotEmpty(nullptr));
  TImageList images(nullptr, 16, 16);
  EXPECT_TRUE(IsImageListUsable(&images));
  EXPECT_FALSE(IsImageListUsable(nullptr));
}

TEST(EditPaintUtils, PaintersOffsetsColoursAndFlagMaps) {
  EXPECT_EQ(GetPainterClass(false, lfFlat), TkvFlatLookAndFeelPainter::Painter());
  EXPECT_EQ(GetPainterClass(false, lfStandard), TkvStandardLookAndFeelPainter::Painter());
  EXPECT_EQ(GetPainterClass(false, lfUltraFlat), TkvUltraFlatLookAndFeelPainter::Painter());
  EXPECT_EQ(GetPainterClass(false, lfOffice11), TkvOffice11LookAndFeelPainter::Painter());
  EXPECT_EQ(GetPainterClass(true, lfFlat), TkvFlatLookAndFeelPainter::Painter()) << "themes never open here";

  using enum TkvEditButtonStyle;
  TBitmap b(4, 4);
  TkvCanvas canvas(b.Canvas());
  const std::pair<TkvEditButtonStyle, Integer> offsets[] = {{btsDefault, 0}, {bts3D, 4},       {btsFlat, 2},
                                                            {btsSimple, 2},  {btsHotFlat, 2},  {btsUltraFlat, 2},
                                                            {btsOffice11, 2}};
  for (const auto& [style, offset] : offsets) {
    EXPECT_EQ(CalcButtonContentVerticalOffset(&canvas, style, false), offset);
    EXPECT_EQ(CalcButtonContentVerticalOffset(&canvas, style, true), offset) << "the theme does not open";
  }
  EXPECT_EQ(Cardinal(SystemHotTrackColor()), 0xFF00001Au) << "the hot-light system colour, never pure blue";
  EXPECT_EQ(GetOffice11BorderColor(false), clHighlight);
  EXPECT_EQ(GetFlatButtonHighlightColor(true, false), TkvUltraFlatLookAndFeelPainter::Painter()->ButtonFaceColor(kvbsPressed));
  EXPECT_EQ(GetFlatButtonHighlightColor(false, true), TkvOffice11LookAndFeelPainter::Painter()->ButtonFaceColor(kvbsHot));

  using F = TkvTextOutFlags;
  const struct {
    TkvTextOutFlags Text;
    Cardinal Canvas;
  } maps[] = {
      {F::HorzCenter, kvtHCenter},
      {F::HorzRight, kvtRight},
      {F::HorzJustify, kvtRight | kvtHCenter},  // bit by bit
      {F::VertCenter, kvtVCenter},
      {F::VertBottom, kvtBottom},
      {F::VertDistribute, kvtVCenter | kvtBottom},
      {F::SingleLine | F::WordBreak, kvtSingleLine | kvtWordBreak},
      {F::EndEllipsis | F::ExpandTabs, 0},  // dropped
  };
  for (const auto& m : maps) EXPECT_EQ(TextFlagsToCanvasFlags(m.Text), m.Canvas) << Cardinal(m.Text);
  EXPECT_EQ(CanvasFlagsToTextFlags(kvtHCenter | kvtBottom | kvtWordBreak), F::HorzCenter | F::VertBottom | F::WordBreak);
  EXPECT_EQ(CanvasFlagsToTextFlags(kvtEndEllipsis | kvtLeft | kvtTop), F::None);
}

TEST(EditPaintUtils, FillsWithCachedBrushes) {
  auto s = Surface(6, 6);
  TkvCanvas canvas(s->Canvas());
  FillRectWithColor(&canvas, TRect(1, 1, 3, 3), clRed);
  EXPECT_EQ(Px(*s, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(Px(*s, 3, 3), RGB(255, 255, 255));
  FillRectWithBrush(canvas.GetHandle(), TRect(3, 3, 5, 5), GetSolidBrush(clBlue));
  EXPECT_EQ(Px(*s, 4, 4), RGB(0, 0, 255));
  EXPECT_EQ(GetSolidBrush(&canvas, clBlue), GetSolidBrush(clBlue));
}

}  // namespace

namespace {

TEST(EditPaintUtils, ButtonWidthsAndTheNativeInfoWithoutThemes) {
  TBitmap surface(10, 10);
  TkvCanvas canvas(surface.Canvas());
  const Integer scrollBar = GetSystemMetrics(SM_CYHSCROLL);
  TBitmap glyph(12, 8);
  const struct {
    const char* Name;
    TkvEditButtonKind Kind;
    Integer Width;
    TBitmap* Glyph;
    Integer Expected;
  } cases[] = {
      {"a fixed width", TkvEditButtonKind::bkEllipsis, 30, nullptr, 30},
      {"a fixed width below the margins", TkvEditButtonKind::bkEllipsis, 2, nullptr, 4},
      {"a drop-down button", TkvEditButtonKind::bkDown, 0, nullptr, scrollBar},
      {"a glyph button", TkvEditButtonKind::bkGlyph, 0, &glyph, 16},
      {"a glyph button without a picture", TkvEditButtonKind::bkGlyph, 0, nullptr, scrollBar},
      {"a text button without text", TkvEditButtonKind::bkText, 0, nullptr, scrollBar},
  };
  for (const auto& c : cases) {
    TkvEditButtonViewInfo button;
    button.Kind = c.Kind;
    button.Width = c.Width;
    button.Glyph = c.Glyph;
    EXPECT_EQ(CalcEditButtonWidth(&canvas, &button), c.Expected) << c.Name;
  }
  TkvEditButtonViewInfo text;
  text.Kind = TkvEditButtonKind::bkText;
  text.VisibleCaption = "Weitere Angaben";
  EXPECT_EQ(CalcEditButtonWidth(&canvas, &text), canvas.TextWidth("Weitere Angaben") + 7);

  TkvEditButtonViewInfo native;
  native.IsNative = true;
  native.State = TkvEditButtonViewInfo::ebsHot;
  native.NativeState = 5;
  CalcEditButtonNativeInfo(&native);
  EXPECT_EQ(native.NativePart, 0) << "the theme does not open";
  EXPECT_EQ(native.NativeState, 0);
}

TEST(EditButtonViewInfo, ChangesAreWhatPaintsOtherwise) {
  TkvEditButtonViewInfo a, b;
  a.Bounds = TRect(10, 0, 26, 20);
  b.Assign(&a);
  EXPECT_EQ(b.Bounds, a.Bounds);
  std::unique_ptr<TkvRegion> same(b.GetChangedRegion(&a));
  EXPECT_TRUE(same->IsEmpty());
  EXPECT_FALSE(b.DiffersFrom(nullptr, &a, TPoint(0, 0)));
  b.State = TkvEditButtonViewInfo::ebsPressed;
  std::unique_ptr<TkvRegion> changed(b.GetChangedRegion(&a));
  EXPECT_TRUE(changed->PtInRegion(12, 5));
  EXPECT_FALSE(changed->PtInRegion(5, 5));
  EXPECT_TRUE(b.DiffersFrom(nullptr, &a, TPoint(0, 0)));
  b.Caption = "x";
  b.State = a.State;
  EXPECT_FALSE(b.DiffersFrom(nullptr, &a, TPoint(0, 0))) << "a caption alone paints the same frame";
}

}  // namespace
