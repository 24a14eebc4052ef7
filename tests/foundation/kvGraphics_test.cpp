// The canvas of the newer controls on the raster device and on the recording
// DC: saved states, clip regions, tiling, frames, text with the kv text flags,
// regions, the text measuring helpers and a parent's background.
#include "foundation/kvGraphics.h"

#include <gtest/gtest.h>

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
  canvas.FrameRect(TRect(1, 1, 11, 11), clRed, clBlue, kvAllBorders, 2);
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
