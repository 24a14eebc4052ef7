// The canvas of the newer controls on the raster device and on the recording
// DC: saved states, clip regions, tiling, frames, text with the kv text flags,
// regions, the text measuring helpers and a parent's background.
#include "foundation/kvGraphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/kvGeometry.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"

namespace {

// The stored pixel, whatever clip or origin the bitmap's DC has now.
COLORREF Px(TBitmap& b, int x, int y) {
  const Cardinal p = b.ScanLine(y)[x];
  return RGB(Byte(p >> 16), Byte(p >> 8), Byte(p));
}

// A bitmap whose pixel (x, y) is RGB(x * 8, y * 8, 77): every tile pixel names its place.
std::unique_ptr<TBitmap> PositionTile(int w, int h) {
  auto tile = std::make_unique<TBitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(tile->Canvas()->Handle(), x, y, RGB(Byte(x * 8), Byte(y * 8), 77));
  return tile;
}

std::unique_ptr<TBitmap> Surface(int w, int h, TColor color = clWhite) {
  auto b = std::make_unique<TBitmap>(w, h);
  b->Canvas()->Brush()->SetColor(color);
  b->Canvas()->FillRect(TRect(0, 0, w, h));
  return b;
}

// A canvas over a recording DC with fixed text metrics (8 pixels a character, 16 a line).
struct TRecordingCanvas {
  TRecordingCanvas() {
    TFakeTextMetrics metrics;
    dc = CreateRecordingDC(200, 100, &metrics);
    canvas.SetHandle(dc);
  }
  ~TRecordingCanvas() {
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
  }
  std::vector<TDCRecord> Ops(const char* name) const {
    std::vector<TDCRecord> r;
    for (const auto& op : GetDCRecords(dc))
      if (op.Op == name) r.push_back(op);
    return r;
  }
  HDC dc;
  TCanvas canvas;
  TkvCanvas kv{&canvas};
};

TEST(kvCanvas, TextFlagsMapOntoTheDrawTextFlags) {
  const struct {
    Cardinal Flags;
    UINT Expected;
  } cases[] = {
      {kvtLeft | kvtTop, DT_NOPREFIX},
      {kvtRight, DT_RIGHT | DT_NOPREFIX},
      {kvtHCenter | kvtVCenter | kvtSingleLine, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX},
      {kvtBottom | kvtNoClip | kvtExpandTabs, DT_BOTTOM | DT_NOCLIP | DT_EXPANDTABS | DT_NOPREFIX},
      {kvtShowPrefix, 0},
      {kvtWordBreak, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX},
      {kvtWordBreak | kvtKeepWords, DT_WORDBREAK | DT_NOPREFIX},
      {kvtKeepWords, DT_NOPREFIX},
      {kvtEndEllipsis | kvtCalcOnly | kvtPathEllipsis, DT_END_ELLIPSIS | DT_CALCRECT | DT_PATH_ELLIPSIS | DT_NOPREFIX},
  };
  for (const auto& c : cases) EXPECT_EQ(TextFlagsToDrawTextFlags(c.Flags), c.Expected) << c.Flags;
}

TEST(kvCanvas, ABitmapIsTiledFromTheLogicalOriginAlsoLeftOfIt) {
  auto tile = PositionTile(16, 16);
  auto surface = Surface(64, 16);
  TkvCanvas canvas(surface->Canvas());
  canvas.FillRect(TRect(16, 0, 48, 16), tile.get());
  EXPECT_EQ(Px(*surface, 15, 3), RGB(255, 255, 255)) << "left of the rectangle";
  EXPECT_EQ(Px(*surface, 16, 3), RGB(0, 24, 77)) << "the first tile starts at x = 16";
  EXPECT_EQ(Px(*surface, 40, 5), RGB(64, 40, 77));
  EXPECT_EQ(Px(*surface, 47, 15), RGB(120, 120, 77));
  EXPECT_EQ(Px(*surface, 48, 3), RGB(255, 255, 255)) << "right of the rectangle";

  // Logical -32 lies at device 0: the rectangle (-20, 0, -4, 16) crosses two tile columns.
  auto shifted = Surface(64, 16);
  TkvCanvas moved(shifted->Canvas());
  moved.SetWindowOrg(TPoint(-32, 0));
  moved.FillRect(TRect(-20, 2, -4, 16), tile.get());
  const struct {
    int DeviceX, DeviceY;
    COLORREF Expected;
  } pixels[] = {{11, 5, RGB(255, 255, 255)}, {12, 5, RGB(96, 40, 77)},  {15, 2, RGB(120, 16, 77)},
                {16, 2, RGB(0, 16, 77)},     {27, 15, RGB(88, 120, 77)}, {28, 5, RGB(255, 255, 255)},
                {12, 1, RGB(255, 255, 255)}};
  for (const auto& p : pixels) EXPECT_EQ(Px(*shifted, p.DeviceX, p.DeviceY), p.Expected) << p.DeviceX << "," << p.DeviceY;
}

TEST(kvCanvas, FillRectWithoutBitmapUsesTheBrushAndMayExcludeTheRectangle) {
  auto surface = Surface(20, 20);
  TkvCanvas canvas(surface->Canvas());
  canvas.SetBrushColor(clRed);
  canvas.FillRect(TRect(2, 2, 6, 6), nullptr, true);
  canvas.FillColor(TRect(0, 0, 20, 20), clBlue);
  EXPECT_EQ(Px(*surface, 3, 3), RGB(255, 0, 0)) << "excluded from the later fill";
  EXPECT_EQ(Px(*surface, 10, 10), RGB(0, 0, 255));
  canvas.FillColor(TRect(0, 0, 20, 20), clNone);
  EXPECT_EQ(Px(*surface, 10, 10), RGB(0, 0, 255)) << "clNone fills nothing";
  canvas.FillRect(TRect(5, 5, 5, 9), nullptr, true);
  canvas.SetBrushColor(clLime);
  canvas.FillRect(TRect(0, 0, 20, 20));
  EXPECT_EQ(Px(*surface, 5, 6), RGB(0, 255, 0)) << "an empty rectangle excludes nothing";
}

TEST(kvCanvas, EdgesAndFramesColourTheirSides) {
  TRecordingCanvas rec;
  rec.kv.DrawEdges(TRect(0, 0, 4, 3), clRed, false, kvAllBorders, 10);
  const auto fills = rec.Ops("FillRect");
  ASSERT_EQ(fills.size(), 4u) << "once per side";
  for (const auto& f : fills) EXPECT_EQ(f.Rect, TRect(0, 0, 4, 3));

  auto surface = Surface(12, 12);
  TkvCanvas canvas(surface->Canvas());
  canvas.FrameRect(TRect(1, 1, 11, 11), clRed, 2, kvAllBorders, clBlue);
  EXPECT_EQ(Px(*surface, 1, 5), RGB(255, 0, 0));
  EXPECT_EQ(Px(*surface, 2, 5), RGB(255, 0, 0));
  EXPECT_EQ(Px(*surface, 3, 5), RGB(255, 255, 255));
  EXPECT_EQ(Px(*surface, 5, 1), RGB(255, 0, 0));
  EXPECT_EQ(Px(*surface, 10, 5), RGB(0, 0, 255));
  EXPECT_EQ(Px(*surface, 5, 9), RGB(0, 0, 255));
  EXPECT_EQ(Px(*surface, 10, 1), RGB(0, 0, 255)) << "right and bottom come after left and top";

  const struct {
    bool Sunken, Outer;
    TColor LeftTop, RightBottom;
  } frames[] = {{true, true, clBtnShadow, clBtnHighlight},
                {true, false, cl3DDkShadow, cl3DLight},
                {false, true, cl3DLight, cl3DDkShadow},
                {false, false, clBtnHighlight, clBtnShadow}};
  for (const auto& f : frames) {
    auto s = Surface(10, 10, clLime);
    TkvCanvas c(s->Canvas());
    c.DrawComplexFrame(TRect(0, 0, 10, 10), f.Sunken, f.Outer);
    EXPECT_EQ(Px(*s, 0, 5), ColorToRGB(f.LeftTop)) << f.Sunken << f.Outer;
    EXPECT_EQ(Px(*s, 9, 5), ColorToRGB(f.RightBottom));
    EXPECT_EQ(Px(*s, 5, 5), RGB(0, 255, 0));
  }

  auto b = Surface(10, 10);
  TkvCanvas bc(b->Canvas());
  bc.FillRectWithBorders(TRect(0, 0, 10, 10), TkvBackground{nullptr, clYellow}, false, 2, clNavy,
                         TkvBorders{bLeft, bBottom});
  EXPECT_EQ(Px(*b, 1, 0), RGB(0, 0, 128));
  EXPECT_EQ(Px(*b, 5, 8), RGB(0, 0, 128));
  EXPECT_EQ(Px(*b, 2, 0), RGB(255, 255, 0));
  EXPECT_EQ(Px(*b, 9, 7), RGB(255, 255, 0));
  bc.FillRectWithBorders(TRect(0, 0, 10, 10), TkvBackground{nullptr, clNone}, false, 1, clRed, TkvBorders{bTop});
  EXPECT_EQ(Px(*b, 5, 0), RGB(255, 0, 0));
  EXPECT_EQ(Px(*b, 5, 5), RGB(255, 255, 0)) << "clNone fills nothing inside the borders";
}

// TColor is an integer: the forms the editors and the grid write must mean
// what they say, and a frame call that leaves out its width does not compile.
template <class... A>
concept FrameRectCall = requires(TkvCanvas& c, A... a) { c.FrameRect(TRect(), a...); };
template <class... A>
concept ComplexFrameCall = requires(TkvCanvas& c, A... a) { c.DrawComplexFrame(TRect(), a...); };
static_assert(FrameRectCall<TColor, Integer, TkvBorders>);
static_assert(FrameRectCall<TColor, Integer, TkvBorders, TColor>);
static_assert(!FrameRectCall<TColor, TColor>, "two colours with nothing else would take the second for a width");
static_assert(!FrameRectCall<TColor>);
static_assert(ComplexFrameCall<bool, bool> && ComplexFrameCall<TColor, TColor, TkvBorders, Integer>);
static_assert(!ComplexFrameCall<TColor, bool> && !ComplexFrameCall<bool, TColor>);

TEST(kvCanvas, TheFrameFormsOfTheEditorsAndTheGrid) {
  const struct {
    const char* Form;
    std::function<void(TkvCanvas&)> Draw;
    // Colours at x = 0, 1, 2 and 9 in row 5, and at (5, 9).
    COLORREF Left0, Left1, Left2, Right, Bottom;
  } cases[] = {
      {"colour, width 2, all sides", [](TkvCanvas& c) { c.FrameRect(TRect(0, 0, 10, 10), clRed, 2, kvAllBorders); },
       RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 0, 0), RGB(255, 0, 0)},
      {"colour, width 1, left and bottom",
       [](TkvCanvas& c) { c.FrameRect(TRect(0, 0, 10, 10), clRed, 1, TkvBorders{bLeft, bBottom}); },
       RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 255, 0), RGB(0, 255, 0), RGB(255, 0, 0)},
      {"left-top colour, width, sides, right-bottom colour",
       [](TkvCanvas& c) { c.FrameRect(TRect(0, 0, 10, 10), clRed, 1, kvAllBorders, clBlue); }, RGB(255, 0, 0),
       RGB(0, 255, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 255)},
      {"complex frame in two colours, width 2",
       [](TkvCanvas& c) { c.DrawComplexFrame(TRect(0, 0, 10, 10), clRed, clBlue, kvAllBorders, 2); },
       RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 255)},
  };
  for (const auto& c : cases) {
    auto s = Surface(10, 10, clLime);
    TkvCanvas canvas(s->Canvas());
    c.Draw(canvas);
    EXPECT_EQ(Px(*s, 0, 5), c.Left0) << c.Form;
    EXPECT_EQ(Px(*s, 1, 5), c.Left1) << c.Form;
    EXPECT_EQ(Px(*s, 2, 5), c.Left2) << c.Form;
    EXPECT_EQ(Px(*s, 9, 5), c.Right) << c.Form;
    EXPECT_EQ(Px(*s, 5, 9), c.Bottom) << c.Form;
  }
}

TEST(kvCanvas, ClipRegionsStayInLogicalCoordinates) {
  auto surface = Surface(40, 40);
  TkvCanvas canvas(surface->Canvas());
  canvas.SetWindowOrg(TPoint(10, 10));
  EXPECT_EQ(canvas.GetDCOrigin(), TPoint(-10, -10));
  std::unique_ptr<TkvRegion> none(canvas.CopyClipRegion(false));
  EXPECT_TRUE(none->IsEqual(std::make_unique<TkvRegion>(0, 0, 30000, 30000).get())) << "no clip yet";

  canvas.ApplyClipRegion(new TkvRegion(20, 20, 30, 30));
  std::unique_ptr<TkvRegion> clip(canvas.CopyClipRegion());
  EXPECT_TRUE(clip->IsEqual(std::make_unique<TkvRegion>(20, 20, 30, 30).get()));
  canvas.SaveDC();
  canvas.ApplyClipRegion(new TkvRegion(25, 20, 40, 40), roSubtract);
  canvas.SetBrushColor(clRed);
  canvas.FillRect(TRect(0, 0, 50, 50));
  EXPECT_EQ(Px(*surface, 10, 10), RGB(255, 0, 0)) << "logical (20, 20)";
  EXPECT_EQ(Px(*surface, 15, 10), RGB(255, 255, 255)) << "subtracted";
  EXPECT_EQ(Px(*surface, 25, 25), RGB(255, 255, 255)) << "device (25, 25) is logical (35, 35)";
  canvas.RestoreDC();
  canvas.RestoreDC();  // nothing saved any more: nothing changes
  std::unique_ptr<TkvRegion> back(canvas.CopyClipRegion());
  EXPECT_TRUE(back->IsEqual(clip.get())) << "the clip of before SaveDC";

  auto* kept = new TkvRegion(0, 0, 5, 5);
  canvas.ApplyClipRegion(kept, roIntersect, true, false);
  EXPECT_TRUE(kept->IsEqual(std::make_unique<TkvRegion>(0, 0, 5, 5).get())) << "a kept region is moved back";
  delete kept;
  std::unique_ptr<TkvRegion> empty(canvas.CopyClipRegion());
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_FALSE(canvas.RectVisible(TRect(20, 20, 30, 30)));
}

TEST(kvCanvas, RegionOperations) {
  const struct {
    TkvRegionOperation Op;
    bool In5, In15, In25;
  } cases[] = {{roSet, false, true, true}, {roAdd, true, true, true}, {roSubtract, true, false, false},
               {roIntersect, false, true, false}};
  for (const auto& c : cases) {
    TkvRegion a(0, 0, 20, 20);
    a.Combine(new TkvRegion(10, 0, 30, 20), c.Op);
    EXPECT_EQ(a.PtInRegion(5, 5), c.In5) << c.Op;
    EXPECT_EQ(a.PtInRegion(TPoint(15, 5)), c.In15) << c.Op;
    EXPECT_EQ(a.PtInRegion(25, 5), c.In25) << c.Op;
  }
  TkvRegion empty, otherEmpty(5, 5, 5, 9);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.IsEqual(&otherEmpty)) << "two empty regions are equal";
  EXPECT_FALSE(empty.IsEqual(static_cast<const TkvRegion*>(nullptr)));
  TkvRegion moved(0, 0, 4, 4);
  moved.Offset(10, 20);
  EXPECT_TRUE(moved.PtInRegion(10, 20));
  EXPECT_FALSE(moved.PtInRegion(3, 3));
}

TEST(kvCanvas, SavedStatesBringBackBrushAndFont) {
  auto surface = Surface(4, 4);
  TkvCanvas canvas(surface->Canvas());
  canvas.SetBrushColor(clRed);
  canvas.GetFont()->SetName("Courier New");
  canvas.GetFont()->SetColor(clGreen);
  TkvCanvasState state;
  canvas.SaveState(state);
  canvas.SetBrushColor(clBlue);
  canvas.GetFont()->SetName("Arial");
  canvas.GetFont()->SetColor(clYellow);
  canvas.RestoreState(state);
  EXPECT_EQ(canvas.GetBrush()->Color(), clRed);
  EXPECT_EQ(canvas.GetFont()->Name(), "Courier New");
  EXPECT_EQ(canvas.GetFont()->Color(), clGreen);
  canvas.SetFontAngle(90);
  EXPECT_EQ(canvas.GetFont()->LogFont().lfEscapement, 900);
  EXPECT_EQ(canvas.GetFont()->LogFont().lfOutPrecision, OUT_TT_ONLY_PRECIS);
}

TEST(kvCanvas, FocusRectanglesAndInversionCancelOut) {
  auto surface = Surface(10, 10, clTeal);
  TkvCanvas canvas(surface->Canvas());
  canvas.DrawFocusRectEx(TRect(0, 0, 10, 10), 2);
  EXPECT_NE(Px(*surface, 0, 0), RGB(0, 128, 128));
  EXPECT_NE(Px(*surface, 1, 1), RGB(0, 128, 128)) << "the second, one pixel further in";
  canvas.DrawFocusRectEx(TRect(0, 0, 10, 10), 2);
  EXPECT_EQ(Px(*surface, 0, 0), RGB(0, 128, 128));
  EXPECT_EQ(Px(*surface, 1, 1), RGB(0, 128, 128));
  canvas.InvertRect(TRect(0, 0, 5, 5));
  EXPECT_EQ(Px(*surface, 2, 2), RGB(255, 127, 127));
  EXPECT_EQ(Px(*surface, 7, 7), RGB(0, 128, 128));
  EXPECT_EQ(canvas.Canvas()->CopyMode(), TCopyMode(SRCCOPY));
}

TEST(kvCanvas, DisabledTextIsDrawnTwiceOnePixelApart) {
  const struct {
    Cardinal Flags;
    bool Enabled;
    int FirstX, FirstY, Count;
  } cases[] = {
      {kvtSingleLine | kvtRight, false, 76, 1, 2},      // 100 - 24 - 1 for the offset copy, then + 1
      {kvtSingleLine | kvtRight, true, 76, 0, 1},
      {kvtSingleLine | kvtBottom, false, 1, 4, 2},      // 20 - 16 - 1, + 1
      {kvtSingleLine | kvtHCenter | kvtVCenter, true, 38, 2, 1},
  };
  for (const auto& c : cases) {
    TRecordingCanvas rec;
    rec.kv.GetFont()->SetColor(clRed);
    rec.kv.DrawText("abc", TRect(0, 0, 100, 20), c.Flags, c.Enabled);
    const auto texts = rec.Ops("ExtTextOut");
    ASSERT_EQ(static_cast<int>(texts.size()), c.Count) << c.Flags;
    EXPECT_EQ(texts[0].Rect.Left, c.FirstX) << c.Flags;
    EXPECT_EQ(texts[0].Rect.Top, c.FirstY) << c.Flags;
    if (c.Count == 2) {
      EXPECT_EQ(texts[0].Color, ColorToRGB(clBtnHighlight));
      EXPECT_EQ(texts[1].Color, ColorToRGB(clBtnShadow));
      EXPECT_EQ(texts[1].Rect.Left, c.FirstX - 1);
      EXPECT_EQ(texts[1].Rect.Top, c.FirstY - 1);
    } else {
      EXPECT_EQ(texts[0].Color, RGB(255, 0, 0));
    }
    EXPECT_EQ(rec.kv.GetFont()->Color(), clRed) << "the font colour is restored";
  }
  TRecordingCanvas rec;
  rec.kv.DrawText("a&bc", TRect(0, 0, 100, 20), kvtSingleLine | kvtShowPrefix);
  ASSERT_EQ(rec.Ops("DrawText").size(), 1u) << "a prefix goes through DrawText";
  EXPECT_EQ(rec.Ops("DrawText")[0].Flags & DT_NOPREFIX, 0u);
  EXPECT_NE(rec.Ops("DrawText")[0].Flags & DT_NOCLIP, 0u) << "the text fits";
  rec.kv.DrawText("", TRect(0, 0, 100, 20), 0);
  EXPECT_EQ(rec.Ops("DrawText").size(), 1u) << "empty text draws nothing";
}

TEST(kvCanvas, MeasuringAlignsTheTextInTheRectangleItHad) {
  const struct {
    Cardinal Flags;
    TRect Expected;
  } cases[] = {
      {kvtLeft | kvtTop | kvtSingleLine, TRect(10, 10, 34, 26)},
      {kvtRight | kvtSingleLine, TRect(86, 10, 110, 26)},
      {kvtHCenter | kvtVCenter | kvtSingleLine, TRect(48, 22, 72, 38)},
      {kvtBottom | kvtSingleLine, TRect(10, 34, 34, 50)},
  };
  for (const auto& c : cases) {
    TRecordingCanvas rec;
    TRect r(10, 10, 110, 50);
    rec.kv.MeasureText("abc", r, c.Flags);
    EXPECT_EQ(r, c.Expected) << c.Flags;
  }
  TRecordingCanvas rec;
  TRect r(0, 0, 60, 60);
  rec.kv.AlignTextRectVertically(r, "aaaa bbbb", false, true, false, true, true);
  EXPECT_EQ(r.Top, 60 - 32) << "two lines at the bottom";
}

TEST(kvCanvas, TextRectForLines) {
  TRecordingCanvas rec;
  const struct {
    int Lines;
    TRect Expected;
  } cases[] = {{0, TRect()}, {-1, TRect()}, {1, TRect(0, 0, 72, 16)}, {3, TRect(0, 0, 32, 48)},
               {9, TRect(0, 0, 32, 48)}, {2, TRect(0, 0, 48, 32)}};
  for (const auto& c : cases) {
    TRect r(1, 2, 3, 4);
    CalcTextRectForLines(rec.dc, "aa bbbb c", c.Lines, r);
    EXPECT_EQ(r, c.Expected) << c.Lines;
  }
  TRect fixed;
  CalcTextRectForLines(rec.dc, "aa bbbb c", 5, fixed, true);
  EXPECT_EQ(fixed.Bottom, 80) << "the height of five lines";
  EXPECT_EQ(MeasureTextSize(rec.dc, "abcd"), TSize(32, 16));
}

TEST(kvCanvas, FarEastCharsetsAndObjectInfo) {
  EXPECT_FALSE(IsFarEastCharsetText(GB2312_CHARSET, "abc"));
  EXPECT_TRUE(IsFarEastCharsetText(GB2312_CHARSET, "\xE4\xB8\xAD"));
  EXPECT_TRUE(IsFarEastCharsetText(ARABIC_CHARSET, ""));
  EXPECT_FALSE(IsFarEastCharsetText(DEFAULT_CHARSET, "\xE4\xB8\xAD"));
  EXPECT_FALSE(IsFarEastCharsetText(SHIFTJIS_CHARSET, "\xE4\xB8\xAD"));
  TBitmap b(7, 5);
  EXPECT_EQ(GetBitmapObjectInfo(b.Handle()).bmWidth, 7);
  TFont f;
  f.SetName("Arial");
  EXPECT_EQ(GetFontLogInfo(f.Handle()).lfFaceName, "Arial");
  EXPECT_NE(ScreenCanvas()->GetHandle(), nullptr);
  EXPECT_EQ(ScreenCanvas(), ScreenCanvas());
}

TEST(kvCanvas, AGlyphShowsTheBackgroundAtItsTransparentColour) {
  TBitmap glyph(4, 4);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect(0, 0, 4, 4));
  glyph.Canvas()->Brush()->SetColor(clBlack);
  glyph.Canvas()->FillRect(TRect(1, 1, 3, 3));
  glyph.SetTransparentColor(clFuchsia);
  auto surface = Surface(10, 10, clLime);
  TkvCanvas canvas(surface->Canvas());
  canvas.DrawGlyph(2, 2, &glyph, true, clYellow);
  EXPECT_EQ(Px(*surface, 2, 2), RGB(255, 255, 0)) << "the background colour shows";
  EXPECT_EQ(Px(*surface, 3, 3), RGB(0, 0, 0));
  canvas.DrawGlyph(6, 6, &glyph, true, clNone);
  EXPECT_EQ(Px(*surface, 6, 6), RGB(0, 255, 0)) << "no background: the surface shows";
  EXPECT_EQ(Px(*surface, 7, 7), RGB(0, 0, 0));
  EXPECT_EQ(canvas.GetBrush()->Style(), bsSolid);
}

// A parent that marks one pixel pair of its client area.
class TMarkedParent : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(TRect(12, 22, 14, 24));
  }
};

TEST(kvCanvas, AParentsBackgroundShowsUnderTheControl) {
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 200, 150);
  auto* parent = new TMarkedParent(form);
  parent->SetBounds(0, 0, 200, 150);
  parent->SetColor(clRed);
  parent->SetParent(form);
  auto* child = new TCustomControl(form);
  child->SetBounds(10, 20, 40, 30);
  child->SetParent(parent);

  auto surface = Surface(40, 30, clLime);
  TkvCanvas canvas(surface->Canvas());
  DrawThemeParentBackgroundEx(child, &canvas, TRect(0, 0, 40, 30));
  EXPECT_EQ(Px(*surface, 5, 5), RGB(255, 0, 0)) << "the parent's colour";
  EXPECT_EQ(Px(*surface, 2, 2), RGB(0, 0, 255)) << "the parent's (12, 22)";
  EXPECT_FALSE(parent->ControlState().Contains(csPaintCopy));

  auto part = Surface(40, 30, clLime);
  TkvCanvas partCanvas(part->Canvas());
  PaintParentBackground(child, &partCanvas, TRect(2, 2, 6, 6), false);
  EXPECT_EQ(Px(*part, 2, 2), RGB(0, 0, 255)) << "a part lands at its own place";
  EXPECT_EQ(Px(*part, 7, 7), RGB(0, 255, 0)) << "outside the part nothing is painted";
  delete form;
}

TEST(kvGeometry, RectangleHelpersAndThePersistentRectangle) {
  EXPECT_TRUE(kvRectIsEqual(TRect(1, 2, 3, 4), kvRect(1, 2, 3, 4)));
  EXPECT_EQ(kvRectOffset(TRect(1, 2, 3, 4), 10, -2), TRect(11, 0, 13, 2));
  EXPECT_EQ(kvRectBounds(5, 6, 10, 20), TRect(5, 6, 15, 26));
  EXPECT_TRUE(kvRectIsEqualSize(TRect(0, 0, 5, 5), TRect(10, 10, 15, 15)));
  EXPECT_EQ(kvRectCenter(TRect(0, 0, 11, 10), 4, 3), TRect(3, 3, 7, 6));
  EXPECT_EQ(kvRectCenter(TRect(-11, -10, 0, 0), 4, 3), TRect(-7, -6, -3, -3)) << "halves truncated toward zero";
  EXPECT_EQ(DeflateRectBy(TRect(0, 0, 20, 20), TRect(1, 2, 3, 4)), TRect(1, 2, 17, 16));

  TPersistent owner;
  TkvRect r(&owner);
  int changes = 0;
  r.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  r.SetRight(10);
  r.SetRight(10);
  r.SetBottom(5);
  EXPECT_EQ(changes, 2) << "an unchanged side fires nothing";
  EXPECT_TRUE(r.IsEqual(TRect(0, 0, 10, 5)));
  TkvRect copy(nullptr);
  copy.Assign(&r);
  EXPECT_EQ(copy.Rect(), TRect(0, 0, 10, 5));
  EXPECT_EQ(copy.Value(2), 10);
  EXPECT_EQ(FindClass("TkvRect"), TkvRect::StaticClass());
}

}  // namespace

// ---------------------------------------------------------------------------
// Bitmaps, image states, resampling, blending, colours
// ---------------------------------------------------------------------------

namespace {

// 0xAARRGGBB of the stored pixel.
Cardinal Raw(TBitmap& b, int x, int y) { return b.ScanLine(y)[x]; }
void Put(TBitmap& b, int x, int y, Cardinal p) { b.ScanLine(y)[x] = p; }
Cardinal Argb(int a, int r, int g, int b) { return (Cardinal(a) << 24) | (r << 16) | (g << 8) | b; }
int Red(Cardinal p) { return int((p >> 16) & 0xFF); }

// A 4 x 4 picture: a red 2 x 2 square at (1, 1) on fuchsia, the transparent colour.
std::unique_ptr<TBitmap> RedSquareGlyph() {
  auto g = std::make_unique<TBitmap>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Put(*g, x, y, (x == 1 || x == 2) && (y == 1 || y == 2) ? Argb(255, 255, 0, 0) : Argb(255, 255, 0, 255));
  g->SetTransparentColor(clFuchsia);
  return g;
}

struct TSysColorScope {
  TSysColorScope() = default;
  ~TSysColorScope() { SysColors().ResetToClassic(); }
};

TEST(kvBitmap, ResamplingToTheSameSizeKeepsThePicture) {
  TBitmap source(5, 4), target(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) Put(source, x, y, Argb(255, x * 50, y * 60, (x * y * 13) & 0xFF));
  ResampleBitmap(&source, &target, true);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Raw(target, x, y), Raw(source, x, y)) << x << "," << y;
}

TEST(kvBitmap, ResamplingFromOneColumnToTenAndBack) {
  TBitmap column(1, 3);
  const Cardinal colours[] = {Argb(255, 200, 10, 40), Argb(255, 0, 128, 255), Argb(128, 60, 60, 60)};
  for (int y = 0; y < 3; ++y) Put(column, 0, y, colours[y]);
  TBitmap wide(10, 3);
  ResampleBitmap(&column, &wide);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x)
      for (int shift : {0, 8, 16, 24})
        // The weights are not normalised: their sums lie between 254 and 256.
        EXPECT_NEAR(int((Raw(wide, x, y) >> shift) & 0xFF), int((colours[y] >> shift) & 0xFF), 3)
            << "the single column spreads: " << x << "," << y;
  for (int y = 0; y < 3; ++y) EXPECT_EQ(Raw(wide, 0, y), colours[y]) << "weight 256 at the first column";
  TBitmap back(1, 3);
  ResampleBitmap(&wide, &back);
  for (int y = 0; y < 3; ++y)
    for (int shift : {0, 8, 16, 24})
      EXPECT_NEAR(int((Raw(back, 0, y) >> shift) & 0xFF), int((colours[y] >> shift) & 0xFF), 3) << y;
  TBitmap empty;
  ResampleBitmap(&empty, &wide);  // nothing happens for a zero size
  EXPECT_NEAR(Red(Raw(wide, 0, 0)), 200, 1);
}

TEST(kvBitmap, ResampledChannelsAreClampedNotWrapped) {
  // A bright bar on black: the filter's lobes undershoot beside it and overshoot on it.
  TBitmap row(8, 1), wide(29, 1);
  for (int x = 0; x < 8; ++x) Put(row, x, 0, x == 3 || x == 4 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0));
  ResampleBitmap(&row, &wide);
  int lowest = 255, highest = 0;
  for (int x = 0; x < 29; ++x) {
    lowest = std::min(lowest, Red(Raw(wide, x, 0)));
    highest = std::max(highest, Red(Raw(wide, x, 0)));
  }
  EXPECT_EQ(Red(Raw(wide, 0, 0)), 0);
  EXPECT_EQ(Red(Raw(wide, 6, 0)), 0) << "a negative sum becomes 0";
  EXPECT_EQ(Red(Raw(wide, 14, 0)), 255) << "a sum above 255 * 256 becomes 255";
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 255);
}

TEST(kvBitmap, RotationAndFlipping) {
  // 3 x 2, pixel value = 10 * row + column.
  auto make = [] {
    auto b = std::make_unique<TBitmap>(3, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) Put(*b, x, y, Cardinal(10 * y + x));
    return b;
  };
  const struct {
    int Mode;
    bool Flip;
    int W, H;
    std::vector<Cardinal> Rows;  // top-down
  } cases[] = {
      {0, false, 3, 2, {0, 1, 2, 10, 11, 12}},
      {0, true, 3, 2, {10, 11, 12, 0, 1, 2}},
      {1, false, 2, 3, {2, 12, 1, 11, 0, 10}},
      {1, true, 2, 3, {0, 10, 1, 11, 2, 12}},
      {2, false, 2, 3, {10, 0, 11, 1, 12, 2}},
      {2, true, 2, 3, {12, 2, 11, 1, 10, 0}},
      {3, false, 3, 2, {12, 11, 10, 2, 1, 0}},
      {3, true, 3, 2, {2, 1, 0, 12, 11, 10}},
  };
  auto surface = Surface(4, 4);
  TkvCanvas canvas(surface->Canvas());
  for (const auto& c : cases) {
    auto b = make();
    canvas.RotateBitmap(b.get(), c.Mode, c.Flip);
    ASSERT_EQ(b->Width(), c.W) << c.Mode << c.Flip;
    ASSERT_EQ(b->Height(), c.H);
    std::vector<Cardinal> rows;
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x) rows.push_back(Raw(*b, x, y));
    EXPECT_EQ(rows, c.Rows) << c.Mode << c.Flip;
  }
}

TEST(kvBitmap, TransformationsPerPixel) {
  const struct {
    TkvBitmapTransform Mode;
    Cardinal In, Out;
  } cases[] = {
      {btLight, Argb(0, 0, 100, 255), Argb(77, 77, 147, 255)},
      {btOpaque, Argb(0, 1, 2, 3), Argb(255, 1, 2, 3)},
      {btMask, Argb(255, 1, 2, 3), 0u},
      {btMask, 0u, 0xFFFFFFFFu},
      {btMakeOpaque, Argb(0, 1, 2, 3), Argb(255, 1, 2, 3)},
      {btMakeOpaque, 0u, 0u},
      {btAverageGrey, Argb(255, 30, 60, 91), Argb(255, 60, 60, 60)},
      {btGrey, Argb(255, 255, 0, 0), Argb(255, 76, 76, 76)},
      {btGreyAlpha, Argb(200, 0, 255, 0), Argb(200, 182, 182, 182)},
      {btGrey, 0u, 0u},  // a transparent pixel stays
  };
  for (const auto& c : cases) {
    TkvBitmap b(1, 1);
    Put(b, 0, 0, c.In);
    b.Transform(c.Mode);
    EXPECT_EQ(Raw(b, 0, 0), c.Out) << c.Mode << " " << std::hex << c.In;
  }
  TkvBitmap listed(2, 1);
  Put(listed, 0, 0, Argb(255, 255, 0, 255));
  Put(listed, 1, 0, Argb(255, 255, 0, 0));
  listed.TransparentPixels()->Add(clFuchsia);
  listed.Transform(btMask);
  EXPECT_EQ(Raw(listed, 0, 0), 0xFFFFFFFFu) << "a listed colour is transparent, alpha ignored";
  EXPECT_EQ(Raw(listed, 1, 0), 0u);

  TkvBitmap fresh(3, 3);
  EXPECT_EQ(Raw(fresh, 2, 2), 0u) << "a new bitmap is black with alpha 0";
  EXPECT_FALSE(fresh.HasAlpha());
  Put(fresh, 1, 1, Argb(255, 9, 9, 9));
  EXPECT_TRUE(fresh.HasAlpha()) << "clear and opaque pixels side by side";
  TBitmap opaque(2, 2);
  TkvBitmap copy(2, 2);
  copy.CopyFrom(&opaque);
  EXPECT_FALSE(copy.HasAlpha()) << "every pixel opaque";
  EXPECT_EQ(copy.BitmapInfo().biWidth, 2);
  copy.SetSize(5, 1);
  EXPECT_EQ(copy.BitmapInfo().biWidth, 5) << "kept equal to the size";
}

TEST(kvBitmap, BlendingByTheSystemAndByTheFormulasAgree) {
  for (bool system : {true, false}) {
    SetSystemAlphaBlendAvailable(system);
    TkvBitmap dest(1, 1), source(1, 1);
    Put(dest, 0, 0, Argb(255, 100, 100, 100));
    Put(source, 0, 0, Argb(128, 50, 0, 128));
    BlendBitmaps(&dest, &source, 200);
    // c = 200/255, a = c * 128 = 100.39, e = 1 - a / 255 = 0.6063
    EXPECT_EQ(Raw(dest, 0, 0), Argb(255, 100, 61, 161)) << system;
  }
  SetSystemAlphaBlendAvailable(true);

  for (bool system : {true, false}) {
    SetSystemAlphaBlendAvailable(system);
    auto surface = Surface(4, 4, clBlue);
    TkvCanvas canvas(surface->Canvas());
    TBitmap red(2, 2);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect(0, 0, 2, 2));
    canvas.DrawBlended(1, 1, nullptr, 64, &red);
    EXPECT_EQ(Px(*surface, 1, 1), RGB(64, 0, 191)) << system;
    EXPECT_EQ(Px(*surface, 0, 0), RGB(0, 0, 255));
  }
  SetSystemAlphaBlendAvailable(true);
}

TEST(kvBitmap, ImageStatesAtNamedPixels) {
  auto glyph = RedSquareGlyph();
  // Without an alpha channel: the transparent colour shows the green background.
  const struct {
    TkvImageDrawState State;
    COLORREF At11, At22, At33, At00;
  } cases[] = {
      {idsNormal, RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 255, 0)},
      // grey 76 blended with the shadow colour, then the white copy one pixel right and down
      {idsDisabled, RGB(142, 142, 142), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 255, 0)},
      {idsGrayScale, RGB(85, 85, 85), RGB(85, 85, 85), RGB(0, 255, 0), RGB(0, 255, 0)},
      {idsLight, RGB(255, 77, 77), RGB(255, 77, 77), RGB(0, 255, 0), RGB(0, 255, 0)},
      // the shadow copy two pixels right and down, all shifted up and left by one
      {idsShadow, RGB(255, 0, 0), RGB(128, 128, 128), RGB(0, 255, 0), RGB(255, 0, 0)},
  };
  for (const auto& c : cases) {
    auto surface = Surface(4, 4, clLime);
    DrawImage(surface->Canvas()->Handle(), TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), true, clNone, nullptr, false, c.State,
              -1, nullptr, glyph.get());
    EXPECT_EQ(Px(*surface, 1, 1), c.At11) << c.State;
    EXPECT_EQ(Px(*surface, 2, 2), c.At22) << c.State;
    EXPECT_EQ(Px(*surface, 3, 3), c.At33) << c.State;
    EXPECT_EQ(Px(*surface, 0, 0), c.At00) << c.State;
  }
  auto plain = Surface(4, 4, clLime);
  DrawImage(plain->Canvas()->Handle(), TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), false, clNone, nullptr, false, idsNormal,
            -1, nullptr, glyph.get());
  EXPECT_EQ(Px(*plain, 0, 0), RGB(255, 0, 255)) << "without glyph transparency the colour is drawn";

  // With an alpha channel: red where opaque, clear elsewhere.
  TBitmap alpha(4, 4);
  alpha.SetPixelFormat(pf32bit);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Put(alpha, x, y, x < 2 ? Argb(255, 255, 0, 0) : 0u);
  const struct {
    TkvImageDrawState State;
    COLORREF At00;
  } alphaCases[] = {
      {idsNormal, RGB(255, 0, 0)},
      {idsDisabled, RGB(11, 115, 11)},  // grey 19 at constant alpha 151 over green
      {idsFaded, RGB(19, 210, 19)},     // grey 76 at constant alpha 64
  };
  for (const auto& c : alphaCases) {
    auto surface = Surface(4, 4, clLime);
    DrawImage(surface->Canvas()->Handle(), TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), false, clNone, nullptr, false, c.State,
              -1, nullptr, &alpha);
    EXPECT_EQ(Px(*surface, 0, 0), c.At00) << c.State;
    EXPECT_EQ(Px(*surface, 3, 0), RGB(0, 255, 0)) << c.State;
  }
  auto untouched = Surface(4, 4, clLime);
  DrawImage(untouched->Canvas()->Handle(), TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), false, clNone, nullptr, false,
            idsNormal, 5, nullptr, nullptr);
  EXPECT_EQ(Px(*untouched, 1, 1), RGB(0, 255, 0)) << "no image: nothing drawn";
}

TEST(kvImageList, CopyingAnImageLeavesTheSourceListIntact) {
  TImageList source(nullptr, 4, 4);
  auto glyph = RedSquareGlyph();
  source.AddMasked(glyph.get(), clFuchsia);
  for (int round = 0; round < 3; ++round) {
    TBitmap image, mask;
    GetImageListBitmaps(&source, 0, &mask, &image);
    EXPECT_EQ(Red(Raw(image, 1, 1)), 255) << round;
    EXPECT_EQ(Raw(mask, 0, 0) & 0xFFFFFF, 0xFFFFFFu) << "white where transparent";
    EXPECT_EQ(Raw(mask, 1, 1) & 0xFFFFFF, 0u);
  }
  TBitmap still;
  source.GetBitmap(0, &still);
  EXPECT_EQ(Red(Raw(still, 2, 2)), 255) << "the source's storage is untouched";

  TkvImageList copy(nullptr);
  int changes = 0;
  copy.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  copy.Assign(&source);
  EXPECT_EQ(changes, 1) << "one notice at the end of the update";
  EXPECT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Width(), 4);
  EXPECT_EQ(source.Count(), 1);
  auto surface = Surface(4, 4, clLime);
  copy.Draw(surface->Canvas(), 0, 0, 0, true);
  EXPECT_EQ(Px(*surface, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(Px(*surface, 0, 0), RGB(0, 255, 0)) << "the mask came along";
  copy.Draw(surface->Canvas(), 0, 0, 0, false);
  EXPECT_EQ(Px(*surface, 1, 1), RGB(142, 142, 142)) << "drawn disabled through the image states";

  changes = 0;
  copy.BeginUpdate();
  copy.BeginUpdate();
  copy.AddImage(glyph.get(), nullptr);
  copy.EndUpdate();
  EXPECT_EQ(changes, 0);
  copy.EndUpdate();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(copy.Count(), 2);
}

TEST(kvColors, MixedSystemColours) {
  TSysColorScope scope;
  SysColors().SetSysColor(COLOR_BTNFACE, RGB(200, 100, 50));
  SysColors().SetSysColor(COLOR_HIGHLIGHT, RGB(0, 0, 128));
  SysColors().SetSysColor(COLOR_WINDOW, RGB(255, 255, 255));
  const struct {
    int Face, Highlight, Window;
    TColor Expected;
  } cases[] = {{14, 44, 40, TColor(RGB(130, 116, 165))},
               {-2, 30, 72, TColor(RGB(180, 182, 221))},
               {100, 100, 100, TColor(RGB(255, 255, 255))},
               {-100, 0, 0, TColor(RGB(0, 0, 0))}};
  for (const auto& c : cases) EXPECT_EQ(MixSystemColors(c.Face, c.Highlight, c.Window), c.Expected) << c.Face;
  EXPECT_EQ(HighlightMixColor(), TColor(RGB(130, 116, 165)));
  EXPECT_EQ(LightHighlightMixColor(), TColor(RGB(180, 182, 221)));
  SysColors().SetSysColor(COLOR_BTNFACE, RGB(255, 255, 255));
  EXPECT_EQ(MixSystemColors(14, 44, 40), TColor(RGB(0, 0, 128))) << "a white face gives the highlight";
  SysColors().SetSysColor(COLOR_BTNFACE, RGB(0, 0, 0));
  EXPECT_EQ(MixSystemColors(-2, 30, 72), TColor(RGB(0, 0, 128)));
  EXPECT_EQ(SystemBrush(COLOR_BTNFACE)->Color(), clBtnFace);
  EXPECT_EQ(SystemBrush(31), nullptr);
  ASSERT_NE(HalftoneBrush(), nullptr);
  auto checker = Surface(4, 2);
  ::FillRect(checker->Canvas()->Handle(), TRect(0, 0, 4, 2), HalftoneBrush()->Handle());
  EXPECT_NE(Px(*checker, 0, 0), Px(*checker, 1, 0)) << "a checkerboard";
  EXPECT_EQ(Px(*checker, 0, 0), Px(*checker, 1, 1));
}

}  // namespace

namespace {

TEST(kvGraphics, TheNamesOtherControlsUseReachTheSameServices) {
  TRect r(1, 2, 5, 9);
  OffsetRectBy(r, 2, -2);
  EXPECT_EQ(r, TRect(3, 0, 7, 7));
  EXPECT_EQ(RectWidth(r), 4);
  EXPECT_EQ(RectHeight(r), 7);
  EXPECT_EQ(MakeSize(3, 4), TSize(3, 4));
  TRecordingCanvas rec;
  TSize size;
  MeasureTextExtent(rec.dc, "abcd", size);
  EXPECT_EQ(size, TSize(32, 16));
  auto glyph = RedSquareGlyph();
  auto surface = Surface(4, 4, clLime);
  DrawGlyphWithMode(surface->Canvas()->Handle(), TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), clFuchsia, 1, -1, nullptr,
                    glyph.get());
  EXPECT_EQ(Px(*surface, 0, 0), RGB(0, 255, 0)) << "the transparent colour left out";
  EXPECT_EQ(Px(*surface, 1, 1), RGB(142, 142, 142)) << "mode 1: the disabled look";
}

}  // namespace
