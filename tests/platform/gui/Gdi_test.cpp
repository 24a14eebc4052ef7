// Pixel rules of the GDI-style API on raster DCs: regions, clipping, origins,
// the DC-state stack, pens, brushes, raster operations and edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"

namespace {

// A memory DC with a 32-bit bitmap filled white.
class Surface {
 public:
  Surface(int w, int h) : fDC(CreateCompatibleDC(nullptr)), fBitmap(CreateDIBSection32(w, h)) {
    fOld = SelectObject(fDC, fBitmap);
    Fill(Rect(0, 0, w, h), 0xFFFFFF);
  }
  ~Surface() {
    SelectObject(fDC, fOld);
    DeleteDC(fDC);
    DeleteObject(fBitmap);
  }
  HDC dc() const { return fDC; }
  HBITMAP bitmap() const { return fBitmap; }
  void Fill(const TRect& r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(fDC, r, b);
    DeleteObject(b);
  }
  // The pixel in device space, whatever the DC's origins and clip are.
  COLORREF At(int x, int y) const { return fBitmap->Pixel(x, y); }

 private:
  HDC fDC;
  HBITMAP fBitmap;
  HGDIOBJ fOld;
};

constexpr COLORREF White = 0xFFFFFF, Black = 0, Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255);

std::vector<TRect> RectsOf(HRGN r) { return r->Rects(); }

}  // namespace

// ---------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------

TEST(Region, CombineModes) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    int kind;
    std::vector<std::pair<int, int>> in, out;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {{5, 5}, {9, 9}}, {{4, 4}, {10, 10}, {0, 0}}},
      {RGN_OR, COMPLEXREGION, {{0, 0}, {14, 14}, {9, 5}}, {{15, 15}, {12, 2}, {2, 12}}},
      {RGN_XOR, COMPLEXREGION, {{0, 0}, {14, 14}, {9, 4}}, {{5, 5}, {9, 9}, {12, 2}}},
      {RGN_DIFF, COMPLEXREGION, {{0, 0}, {9, 4}, {4, 9}}, {{5, 5}, {9, 9}, {14, 14}}},
      {RGN_COPY, SIMPLEREGION, {{0, 0}, {9, 9}}, {{10, 10}, {14, 14}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.kind) << c.mode;
    for (auto [x, y] : c.in) EXPECT_TRUE(PtInRegion(r, x, y)) << c.mode << " " << x << "," << y;
    for (auto [x, y] : c.out) EXPECT_FALSE(PtInRegion(r, x, y)) << c.mode << " " << x << "," << y;
  }
  // Disjoint operands of AND give the null region; its box is empty.
  HRGN far = CreateRectRgn(100, 100, 110, 110);
  EXPECT_EQ(CombineRgn(r, a, far, RGN_AND), NULLREGION);
  TRect box;
  EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
  EXPECT_TRUE(box.IsEmpty());
  for (HRGN h : {a, b, r, far}) DeleteObject(h);
}

TEST(Region, NormalisedFormMakesEqualRegionsEqual) {
  // Two halves joined give the same bands as the whole.
  HRGN top = CreateRectRgn(0, 0, 10, 5), bottom = CreateRectRgn(0, 5, 10, 10);
  HRGN whole = CreateRectRgn(0, 0, 10, 10), joined = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(joined, top, bottom, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(joined, whole));
  EXPECT_EQ(RectsOf(joined), std::vector<TRect>{Rect(0, 0, 10, 10)});
  // Offsetting keeps the shape; the box moves.
  EXPECT_EQ(OffsetRgn(joined, 3, -2), SIMPLEREGION);
  TRect box;
  GetRgnBox(joined, &box);
  EXPECT_EQ(box, Rect(3, -2, 13, 8));
  EXPECT_FALSE(EqualRgn(joined, whole));
  EXPECT_TRUE(RectInRegion(whole, Rect(9, 9, 20, 20)));
  EXPECT_FALSE(RectInRegion(whole, Rect(10, 0, 20, 20)));
  // A reversed rectangle is normalised.
  HRGN reversed = CreateRectRgn(10, 10, 0, 0);
  EXPECT_TRUE(EqualRgn(reversed, whole));
  for (HRGN h : {top, bottom, whole, joined, reversed}) DeleteObject(h);
}

// Cutting to one rectangle (the way clipping goes) gives the same region as
// the general sweep: the same pixels in the same normalised bands.
TEST(Region, AndWithOneRectangleMatchesTheGeneralSweep) {
  HRGN shape = CreateRectRgn(0, 0, 20, 6);
  HRGN part = CreateRectRgn(4, 6, 12, 14);
  HRGN hole = CreateRectRgn(6, 2, 9, 10);
  CombineRgn(shape, shape, part, RGN_OR);
  CombineRgn(shape, shape, hole, RGN_DIFF);
  const TRect cuts[] = {Rect(0, 0, 20, 14), Rect(5, 1, 10, 12), Rect(-5, -5, 7, 3), Rect(9, 0, 30, 30),
                        Rect(6, 2, 9, 10),  Rect(0, 4, 20, 8),  Rect(50, 50, 60, 60)};
  HRGN far = CreateRectRgn(100, 100, 101, 101);
  for (const TRect& cut : cuts) {
    HRGN rect = CreateRectRgnIndirect(cut), two = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(two, rect, far, RGN_OR);  // not one rectangle: the sweep
    HRGN fast = CreateRectRgn(0, 0, 0, 0), swept = CreateRectRgn(0, 0, 0, 0), flipped = CreateRectRgn(0, 0, 0, 0);
    const int kind = CombineRgn(fast, shape, rect, RGN_AND);
    CombineRgn(swept, shape, two, RGN_AND);
    CombineRgn(flipped, rect, shape, RGN_AND);
    EXPECT_EQ(RectsOf(fast), RectsOf(swept)) << cut.Left << "," << cut.Top;
    EXPECT_EQ(RectsOf(flipped), RectsOf(swept)) << cut.Left << "," << cut.Top;
    EXPECT_EQ(kind, RectsOf(swept).empty() ? NULLREGION : RectsOf(swept).size() == 1 ? SIMPLEREGION : COMPLEXREGION);
    for (int y = -1; y < 16; ++y)
      for (int x = -1; x < 22; ++x)
        EXPECT_EQ(PtInRegion(fast, x, y), PtInRegion(shape, x, y) && cut.Contains(TPoint(x, y))) << x << "," << y;
    for (HRGN h : {rect, two, fast, swept, flipped}) DeleteObject(h);
  }
  for (HRGN h : {shape, part, hole, far}) DeleteObject(h);
}

// Every set operation on shapes of several bands and spans (holes, touching
// and overlapping pieces, empty operands) takes exactly the pixels its rule
// names, and comes out in the one normalised form: bands top to bottom, none
// empty, no two that touch with the same spans, spans ordered and apart.
TEST(Region, CombineGivesTheExactPixelsInNormalisedForm) {
  constexpr int kSize = 24;
  unsigned seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(n));
  };
  // A shape of a few rectangles joined, with a hole or two cut out.
  auto shape = [&]() {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    const int pieces = next(5);
    for (int k = 0; k < pieces; ++k) {
      const int x = next(kSize) - 2, y = next(kSize) - 2;
      HRGN piece = CreateRectRgn(x, y, x + 1 + next(12), y + 1 + next(12));
      CombineRgn(r, r, piece, k > 0 && next(4) == 0 ? RGN_DIFF : RGN_OR);
      DeleteObject(piece);
    }
    return r;
  };
  auto normalised = [](HRGN r) {
    const auto& bands = r->Bands();
    for (size_t i = 0; i < bands.size(); ++i) {
      if (bands[i].Top >= bands[i].Bottom || bands[i].Spans.empty()) return false;
      if (i > 0 && (bands[i - 1].Bottom > bands[i].Top ||
                    (bands[i - 1].Bottom == bands[i].Top && bands[i - 1].Spans == bands[i].Spans)))
        return false;
      for (size_t k = 0; k < bands[i].Spans.size(); ++k) {
        if (bands[i].Spans[k].first >= bands[i].Spans[k].second) return false;
        if (k > 0 && bands[i].Spans[k - 1].second >= bands[i].Spans[k].first) return false;
      }
    }
    return true;
  };
  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  for (int round = 0; round < 300; ++round) {
    HRGN a = round % 25 == 0 ? CreateRectRgn(0, 0, 0, 0) : shape();
    HRGN b = round % 31 == 0 ? CreateRectRgn(0, 0, 0, 0) : shape();
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
      HRGN r = CreateRectRgn(0, 0, 0, 0);
      const int kind = CombineRgn(r, a, b, mode);
      ASSERT_TRUE(normalised(r)) << round << " " << mode;
      EXPECT_EQ(kind, r->IsEmpty() ? NULLREGION : RectsOf(r).size() == 1 ? SIMPLEREGION : COMPLEXREGION);
      EXPECT_EQ(EqualRgn(r, empty), bool(r->IsEmpty()));
      for (int y = -3; y < kSize + 14; ++y)
        for (int x = -3; x < kSize + 14; ++x) {
          const bool ia = PtInRegion(a, x, y), ib = PtInRegion(b, x, y);
          const bool want = mode == RGN_AND ? ia && ib : mode == RGN_OR ? ia || ib : mode == RGN_XOR ? ia != ib : ia && !ib;
          ASSERT_EQ(bool(PtInRegion(r, x, y)), want) << round << " " << mode << " at " << x << "," << y;
        }
      DeleteObject(r);
    }
    DeleteObject(a);
    DeleteObject(b);
  }
  DeleteObject(empty);
}

TEST(Region, PolygonPixelsFollowTheCentreRule) {
  // A square polygon covers the same pixels as the half-open rectangle.
  const TPoint square[] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
  HRGN p = CreatePolygonRgn(square, 4, ALTERNATE);
  HRGN r = CreateRectRgn(2, 2, 6, 6);
  EXPECT_TRUE(EqualRgn(p, r));
  // A right triangle: row y holds the pixels whose centres lie left of the
  // diagonal; a centre on that right-hand edge stays outside.
  const TPoint tri[] = {{0, 0}, {8, 8}, {0, 8}};
  HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_FALSE(PtInRegion(t, 0, 0));
  for (int y = 1; y < 8; ++y) {
    EXPECT_TRUE(PtInRegion(t, 0, y)) << y;
    EXPECT_TRUE(PtInRegion(t, y - 1, y)) << y;
    EXPECT_FALSE(PtInRegion(t, y, y)) << y;
  }
  EXPECT_FALSE(PtInRegion(t, 0, 8));
  // Mirrored, the diagonal is the left-hand edge: centres on it count inside.
  const TPoint mirrored[] = {{8, 0}, {8, 8}, {0, 8}};
  HRGN m = CreatePolygonRgn(mirrored, 3, ALTERNATE);
  for (int y = 0; y < 8; ++y) {
    EXPECT_TRUE(PtInRegion(m, 7 - y, y)) << y;
    EXPECT_FALSE(PtInRegion(m, 6 - y, y)) << y;
  }
  DeleteObject(m);
  for (HRGN h : {p, r, t}) DeleteObject(h);
}

TEST(Region, WindingAndAlternateDifferForOverlappingLoops) {
  // Two overlapping squares drawn as one outline in the same direction.
  const TPoint pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 4}, {14, 4}, {14, 14}, {4, 14}, {4, 4}};
  HRGN alt = CreatePolygonRgn(pts, 10, ALTERNATE);
  HRGN wind = CreatePolygonRgn(pts, 10, WINDING);
  EXPECT_FALSE(PtInRegion(alt, 6, 6));
  EXPECT_TRUE(PtInRegion(wind, 6, 6));
  EXPECT_TRUE(PtInRegion(alt, 1, 1));
  EXPECT_TRUE(PtInRegion(wind, 12, 12));
  DeleteObject(alt);
  DeleteObject(wind);
}

TEST(Region, EllipseAndRoundRectStayInsideTheirBox) {
  HRGN e = CreateEllipticRgn(0, 0, 10, 6);
  TRect box;
  GetRgnBox(e, &box);
  EXPECT_EQ(box, Rect(0, 0, 10, 6));
  EXPECT_TRUE(PtInRegion(e, 5, 3));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  EXPECT_FALSE(PtInRegion(e, 9, 5));
  HRGN rr = CreateRoundRectRgn(0, 0, 20, 20, 6, 6);
  EXPECT_FALSE(PtInRegion(rr, 0, 0));
  EXPECT_FALSE(PtInRegion(rr, 19, 19));
  EXPECT_TRUE(PtInRegion(rr, 10, 0));
  EXPECT_TRUE(PtInRegion(rr, 0, 10));
  EXPECT_TRUE(PtInRegion(rr, 19, 10));
  GetRgnBox(rr, &box);
  EXPECT_EQ(box, Rect(0, 0, 20, 20));
  DeleteObject(e);
  DeleteObject(rr);
}

TEST(Region, FillFrameAndInvertRegionsOnPixels) {
  Surface s(20, 20);
  HRGN r = CreateRectRgn(2, 2, 8, 8);
  HBRUSH red = CreateSolidBrush(Red);
  FrameRgn(s.dc(), r, red, 2, 1);
  EXPECT_EQ(s.At(2, 4), Red);
  EXPECT_EQ(s.At(3, 4), Red);
  EXPECT_EQ(s.At(4, 4), White);
  EXPECT_EQ(s.At(4, 2), Red);
  EXPECT_EQ(s.At(4, 3), White);
  FillRgn(s.dc(), r, red);
  EXPECT_EQ(s.At(5, 5), Red);
  InvertRgn(s.dc(), r);
  EXPECT_EQ(s.At(5, 5), RGB(0, 255, 255));
  EXPECT_EQ(s.At(8, 8), White);
  DeleteObject(r);
  DeleteObject(red);
}

// ---------------------------------------------------------------------------
// Clipping, origins and the DC-state stack
// ---------------------------------------------------------------------------

TEST(Clip, IntersectExcludeAndSelectWorkInDeviceSpace) {
  Surface s(30, 30);
  HDC dc = s.dc();
  TRect box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, Rect(0, 0, 30, 30));
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, probe), 0);

  IntersectClipRect(dc, 5, 5, 20, 20);
  ExcludeClipRect(dc, 10, 10, 15, 15);
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, Rect(5, 5, 20, 20));
  EXPECT_TRUE(RectVisible(dc, Rect(0, 0, 6, 6)));
  EXPECT_FALSE(RectVisible(dc, Rect(10, 10, 15, 15)));
  EXPECT_FALSE(RectVisible(dc, Rect(0, 0, 5, 5)));
  s.Fill(Rect(0, 0, 30, 30), Red);
  EXPECT_EQ(s.At(5, 5), Red);
  EXPECT_EQ(s.At(4, 5), White);
  EXPECT_EQ(s.At(12, 12), White);
  EXPECT_EQ(GetClipRgn(dc, probe), 1);
  EXPECT_TRUE(PtInRegion(probe, 19, 19));
  EXPECT_FALSE(PtInRegion(probe, 12, 12));

  // A moved origin moves logical rectangles, not the clip region already set.
  SetWindowOrgEx(dc, 5, 5, nullptr);
  EXPECT_FALSE(RectVisible(dc, Rect(15, 15, 20, 20)));  // device (10,10)-(15,15) is excluded
  EXPECT_TRUE(RectVisible(dc, Rect(10, 10, 12, 12)));
  GetClipBox(dc, &box);
  EXPECT_EQ(box, Rect(10, 10, 25, 25));

  // XOR and COPY with a region, and removal of the clip.
  HRGN rg = CreateRectRgn(0, 0, 10, 10);
  EXPECT_EQ(SelectClipRgn(dc, rg), SIMPLEREGION);
  EXPECT_EQ(ExtSelectClipRgn(dc, rg, RGN_XOR), NULLREGION);
  EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(dc, probe), 0);
  DeleteObject(rg);
  DeleteObject(probe);
}

TEST(DCState, RestoreDCRestoresClipOriginsAndModesButNotTheFont) {
  Surface s(40, 40);
  HDC dc = s.dc();
  TLogFont lf;
  lf.lfHeight = -12;
  lf.lfFaceName = "Arial";
  HFONT first = CreateFontIndirect(lf);
  lf.lfHeight = -20;
  HFONT second = CreateFontIndirect(lf);
  HGDIOBJ oldFont = SelectObject(dc, first);

  const int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  IntersectClipRect(dc, 0, 0, 10, 10);
  SetWindowOrgEx(dc, 3, 4, nullptr);
  SetViewportOrgEx(dc, 7, 8, nullptr);
  SetROP2(dc, R2_XORPEN);
  SetBkMode(dc, TRANSPARENT);
  SetBkColor(dc, Red);
  SetTextColor(dc, Blue);
  SetBrushOrgEx(dc, 2, 3, nullptr);
  SelectObject(dc, second);
  EXPECT_EQ(SaveDC(dc), 2);
  OffsetWindowOrgEx(dc, 1, 1, nullptr);
  EXPECT_TRUE(RestoreDC(dc, -1));
  TPoint p;
  GetWindowOrgEx(dc, &p);
  EXPECT_EQ(p, TPoint(3, 4));

  EXPECT_TRUE(RestoreDC(dc, level));
  GetWindowOrgEx(dc, &p);
  EXPECT_EQ(p, TPoint(0, 0));
  GetViewportOrgEx(dc, &p);
  EXPECT_EQ(p, TPoint(0, 0));
  GetBrushOrgEx(dc, &p);
  EXPECT_EQ(p, TPoint(0, 0));
  TRect box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, Rect(0, 0, 40, 40));
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetBkColor(dc), White);
  EXPECT_EQ(GetTextColor(dc), Black);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), second);  // the selected font stays
  EXPECT_FALSE(RestoreDC(dc, 1));                      // nothing left to restore

  SelectObject(dc, oldFont);
  DeleteObject(first);
  DeleteObject(second);
}

TEST(DCState, DeletingASelectedObjectWaitsForItsDeselection) {
  Surface s(10, 10);
  HBRUSH b = CreateSolidBrush(Red);
  HGDIOBJ old = SelectObject(s.dc(), b);
  EXPECT_TRUE(DeleteObject(b));
  PatBlt(s.dc(), 0, 0, 5, 5, PATCOPY);  // the brush is still usable while selected
  EXPECT_EQ(s.At(1, 1), Red);
  SelectObject(s.dc(), old);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects survive
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
}

TEST(Origins, ViewportAndWindowOriginsMapLogicalToDevice) {
  Surface s(30, 30);
  HDC dc = s.dc();
  SetViewportOrgEx(dc, 10, 10, nullptr);
  SetWindowOrgEx(dc, 2, 3, nullptr);
  s.Fill(Rect(2, 3, 4, 5), Red);  // device (10,10)-(12,12)
  EXPECT_EQ(s.At(10, 10), Red);
  EXPECT_EQ(s.At(11, 11), Red);
  EXPECT_EQ(s.At(12, 12), White);
  EXPECT_EQ(GetPixel(dc, 2, 3), Red);
  TPoint pts[] = {{2, 3}};
  LPtoDP(dc, pts, 1);
  EXPECT_EQ(pts[0], TPoint(10, 10));
  DPtoLP(dc, pts, 1);
  EXPECT_EQ(pts[0], TPoint(2, 3));
}

TEST(Mapping, ExtentsScaleCoordinatesBothWays) {
  Surface s(100, 100);
  HDC dc = s.dc();
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  // Extents are kept only in the two free modes.
  EXPECT_TRUE(SetWindowExtEx(dc, 10, 10, nullptr));
  TSize ext;
  GetWindowExtEx(dc, &ext);
  EXPECT_EQ(ext, TSize(1, 1));

  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  SetWindowExtEx(dc, 1000, 1000, nullptr);
  SetViewportExtEx(dc, 50, 25, nullptr);
  SetViewportOrgEx(dc, 10, 10, nullptr);
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 5, nullptr));
  s.Fill(Rect(0, 0, 200, 400), Red);  // device (10,10)-(20,20)
  EXPECT_EQ(s.At(10, 10), Red);
  EXPECT_EQ(s.At(19, 19), Red);
  EXPECT_EQ(s.At(20, 19), White);
  EXPECT_EQ(s.At(19, 20), White);
  TPoint pts[] = {{1000, 1000}, {-30, 10}};
  LPtoDP(dc, pts, 2);
  EXPECT_EQ(pts[0], TPoint(60, 35));
  EXPECT_EQ(pts[1], TPoint(8, 10));  // -1.5 rounds away from zero
  TPoint back[] = {{60, 35}};
  DPtoLP(dc, back, 1);
  EXPECT_EQ(back[0], TPoint(1000, 1000));
  // The clip box answers in logical units.
  IntersectClipRect(dc, 0, 0, 400, 400);
  TRect box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box, Rect(0, 0, 400, 400));

  // A saved state keeps the mapping.
  const int level = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  RestoreDC(dc, level);
  EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
}

TEST(Mapping, IsotropicTakesTheSmallerScaleAndMetricModesRunUpwards) {
  Surface s(100, 100);
  HDC dc = s.dc();
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 80, 40, nullptr);
  TSize v;
  GetViewportExtEx(dc, &v);
  EXPECT_EQ(v, TSize(40, 40));

  // 96 pixels to the inch: 254 tenths of a millimetre are 96 pixels, y upwards.
  SetMapMode(dc, MM_LOMETRIC);
  s.Fill(Rect(0, 0, 254, -127), Blue);
  EXPECT_EQ(s.At(0, 0), Blue);
  EXPECT_EQ(s.At(95, 47), Blue);
  EXPECT_EQ(s.At(96, 47), White);
  EXPECT_EQ(s.At(95, 48), White);
  SetMapMode(dc, MM_TEXT);
  EXPECT_EQ(GetPixel(dc, 95, 47), Blue);
}

TEST(Mapping, BlitsStretchOverTheMappedRectangle) {
  Surface src(4, 4);
  src.Fill(Rect(0, 0, 4, 4), Red);
  src.Fill(Rect(0, 0, 2, 4), Blue);  // the key colour
  for (const char* op : {"StretchBlt", "TransparentBlt", "AlphaBlend"}) {
    Surface dst(20, 20);
    SetMapMode(dst.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(dst.dc(), 1, 1, nullptr);
    SetViewportExtEx(dst.dc(), 3, 3, nullptr);
    const String name = op;
    if (name == "StretchBlt") StretchBlt(dst.dc(), 1, 1, 4, 4, src.dc(), 0, 0, 4, 4, SRCCOPY);
    if (name == "TransparentBlt") TransparentBlt(dst.dc(), 1, 1, 4, 4, src.dc(), 0, 0, 4, 4, Blue);
    if (name == "AlphaBlend") AlphaBlend(dst.dc(), 1, 1, 4, 4, src.dc(), 0, 0, 4, 4, TBlendFunction{});
    // Device (3, 3) to (15, 15): the right half red all the way down.
    EXPECT_EQ(dst.At(14, 14), Red) << op;
    EXPECT_EQ(dst.At(9, 3), Red) << op;
    EXPECT_EQ(dst.At(15, 14), White) << op;
    EXPECT_EQ(dst.At(14, 15), White) << op;
    EXPECT_EQ(dst.At(3, 3), name == "TransparentBlt" ? White : Blue) << op;
  }
}

TEST(Mapping, PensAndTextScaleWithTheMapping) {
  auto inkBox = [](Surface& s, int w, int h) {
    TRect r(w, h, 0, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (s.At(x, y) != White) r = TRect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1));
    return r;
  };
  TLogFont lf;
  lf.lfHeight = -12;
  lf.lfFaceName = "Arial";
  HFONT font = CreateFontIndirect(lf);
  Surface plain(200, 60), twice(200, 60);
  for (Surface* s : {&plain, &twice}) {
    SelectObject(s->dc(), font);
    SetBkMode(s->dc(), TRANSPARENT);
  }
  SetMapMode(twice.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(twice.dc(), 1, 1, nullptr);
  SetViewportExtEx(twice.dc(), 2, 2, nullptr);
  TextOut(plain.dc(), 2, 2, "Wappen");
  TextOut(twice.dc(), 2, 2, "Wappen");
  const TRect a = inkBox(plain, 200, 60), b = inkBox(twice, 200, 60);
  EXPECT_NEAR(b.Width(), 2 * a.Width(), 3);
  EXPECT_NEAR(b.Height(), 2 * a.Height(), 3);
  EXPECT_NEAR(b.Left, 2 * a.Left, 2);
  // Measuring stays logical.
  TSize m1, m2;
  GetTextExtentPoint32(plain.dc(), "Wappen", &m1);
  GetTextExtentPoint32(twice.dc(), "Wappen", &m2);
  EXPECT_EQ(m1, m2);
  SelectObject(plain.dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(twice.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);

  // A pen 3 units wide is 6 pixels wide at twice the size.
  Surface pen(40, 40);
  SetMapMode(pen.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(pen.dc(), 1, 1, nullptr);
  SetViewportExtEx(pen.dc(), 2, 2, nullptr);
  HPEN wide = CreatePen(PS_SOLID, 3, Black);
  HGDIOBJ old = SelectObject(pen.dc(), wide);
  MoveToEx(pen.dc(), 2, 10, nullptr);
  LineTo(pen.dc(), 18, 10);
  SelectObject(pen.dc(), old);
  DeleteObject(wide);
  int rows = 0;
  for (int y = 0; y < 40; ++y) rows += pen.At(16, y) == Black;
  EXPECT_EQ(rows, 6);
}

// ---------------------------------------------------------------------------
// Brushes and raster operations
// ---------------------------------------------------------------------------

TEST(Brush, PatternIsAnchoredAtTheBrushOriginInDeviceSpace) {
  // An 8x8 monochrome pattern with only its top-left pixel black.
  HBITMAP pat = CreateBitmap(8, 8, 1, 1, nullptr);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pat->ScanLine(y)[x] = (x == 0 && y == 0) ? 0xFF000000u : 0xFFFFFFFFu;
  HBRUSH brush = CreatePatternBrush(pat);
  DeleteObject(pat);  // the brush keeps its own copy
  Surface s(32, 32);
  HDC dc = s.dc();
  SetTextColor(dc, Blue);  // 0 bits
  SetBkColor(dc, Red);     // 1 bits
  // A moved window origin leaves the pattern where the device grid puts it.
  SetWindowOrgEx(dc, 3, 3, nullptr);
  FillRect(dc, Rect(3, 3, 35, 35), brush);
  EXPECT_EQ(s.At(0, 0), Blue);
  EXPECT_EQ(s.At(8, 16), Blue);
  EXPECT_EQ(s.At(3, 3), Red);
  // The brush origin moves it.
  SetBrushOrgEx(dc, 2, 1, nullptr);
  FillRect(dc, Rect(3, 3, 35, 35), brush);
  EXPECT_EQ(s.At(2, 1), Blue);
  EXPECT_EQ(s.At(10, 9), Blue);
  EXPECT_EQ(s.At(0, 0), Red);
  DeleteObject(brush);
}

TEST(Brush, HatchGapsShowTheBackgroundOnlyWhenOpaque) {
  Surface s(16, 16);
  HBRUSH h = CreateHatchBrush(HS_HORIZONTAL, Red);
  SetBkColor(s.dc(), Blue);
  SetBkMode(s.dc(), TRANSPARENT);
  FillRect(s.dc(), Rect(0, 0, 16, 16), h);
  EXPECT_EQ(s.At(0, 4), Red);
  EXPECT_EQ(s.At(0, 0), White);
  SetBkMode(s.dc(), OPAQUE);
  FillRect(s.dc(), Rect(0, 0, 16, 16), h);
  EXPECT_EQ(s.At(0, 0), Blue);
  EXPECT_EQ(s.At(5, 12), Red);
  DeleteObject(h);
}

TEST(Rop, DstInvertTwiceRestoresThePixels) {
  Surface s(10, 10);
  s.Fill(Rect(0, 0, 5, 10), RGB(12, 34, 56));
  PatBlt(s.dc(), 0, 0, 10, 10, DSTINVERT);
  EXPECT_EQ(s.At(1, 1), RGB(243, 221, 199));
  EXPECT_EQ(s.At(7, 1), Black);
  BitBlt(s.dc(), 0, 0, 10, 10, s.dc(), 0, 0, DSTINVERT);
  EXPECT_EQ(s.At(1, 1), RGB(12, 34, 56));
  EXPECT_EQ(s.At(7, 1), White);
}

TEST(Rop, ACopyWithinOneSurfaceMovesThePixelsInEveryDirection) {
  // Every pixel tells its place; the copy must read each before it is overwritten.
  constexpr int W = 12, H = 10;
  auto colourAt = [](int x, int y) { return RGB(x * 20, y * 20, 7); };
  for (const bool clipped : {false, true}) {
    for (int dy = -2; dy <= 2; dy += 2) {
      for (int dx = -3; dx <= 3; dx += 3) {
        Surface s(W, H);
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) SetPixel(s.dc(), x, y, colourAt(x, y));
        // Two spans a row: the left and the right third.
        HRGN clip = CreateRectRgn(0, 0, 4, H);
        HRGN right = CreateRectRgn(8, 0, W, H);
        CombineRgn(clip, clip, right, RGN_OR);
        if (clipped) SelectClipRgn(s.dc(), clip);
        BitBlt(s.dc(), 2 + dx, 2 + dy, 6, 5, s.dc(), 2, 2, SRCCOPY);
        SelectClipRgn(s.dc(), nullptr);
        DeleteObject(clip);
        DeleteObject(right);
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            const bool inside = x >= 2 + dx && x < 8 + dx && y >= 2 + dy && y < 7 + dy;
            const bool visible = !clipped || x < 4 || x >= 8;
            const COLORREF expected = inside && visible ? colourAt(x - dx, y - dy) : colourAt(x, y);
            ASSERT_EQ(s.At(x, y), expected) << "dx " << dx << " dy " << dy << " clipped " << clipped << " at " << x
                                            << ", " << y;
          }
      }
    }
  }
}

TEST(Rop, TernaryCodesFollowTheirTruthTables) {
  // Destination, source and pattern bits are chosen so that each channel tests one combination.
  const COLORREF D = RGB(0xF0, 0xCC, 0xAA), S = RGB(0xFF, 0x0F, 0x33), P = RGB(0x55, 0xAA, 0x0F);
  auto apply = [&](DWORD rop) {
    Surface dst(4, 4), src(4, 4);
    dst.Fill(Rect(0, 0, 4, 4), D);
    src.Fill(Rect(0, 0, 4, 4), S);
    HBRUSH b = CreateSolidBrush(P);
    HGDIOBJ old = SelectObject(dst.dc(), b);
    BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, rop);
    SelectObject(dst.dc(), old);
    DeleteObject(b);
    return dst.At(2, 2);
  };
  auto bits = [](COLORREF c, int shift) { return Byte(c >> shift); };
  auto expect = [&](DWORD rop, auto fn) {
    const COLORREF got = apply(rop);
    for (int shift : {0, 8, 16}) {
      const Byte d = bits(D, shift), s = bits(S, shift), p = bits(P, shift);
      EXPECT_EQ(bits(got, shift), Byte(fn(p, s, d))) << std::hex << rop << " channel " << shift;
    }
  };
  expect(SRCAND, [](Byte, Byte s, Byte d) { return s & d; });
  expect(SRCPAINT, [](Byte, Byte s, Byte d) { return s | d; });
  expect(SRCINVERT, [](Byte, Byte s, Byte d) { return s ^ d; });
  expect(0x00B8074A, [](Byte p, Byte s, Byte d) { return (s & d) | (~s & p); });
  expect(0x00220326, [](Byte, Byte s, Byte d) { return d & ~s; });
  expect(0x00E20746, [](Byte p, Byte s, Byte d) { return (s & p) | (~s & d); });
  expect(0x00200F09, [](Byte p, Byte s, Byte d) { return (d & ~s) & p; });
  expect(MERGECOPY, [](Byte p, Byte s, Byte) { return p & s; });
  expect(MERGEPAINT, [](Byte, Byte s, Byte d) { return ~s | d; });
  expect(NOTSRCERASE, [](Byte, Byte s, Byte d) { return ~(s | d); });
  expect(SRCERASE, [](Byte, Byte s, Byte d) { return s & ~d; });
  expect(PATINVERT, [](Byte p, Byte, Byte d) { return p ^ d; });
  expect(PATPAINT, [](Byte p, Byte s, Byte d) { return p | ~s | d; });
  expect(BLACKNESS, [](Byte, Byte, Byte) { return 0; });
  expect(WHITENESS, [](Byte, Byte, Byte) { return 0xFF; });
}

TEST(Blit, MonochromeSourceTakesTheDestinationsTextAndBackgroundColours) {
  HDC monoDC = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);  // all black
  mono->ScanLine(0)[2] = 0xFFFFFFFFu;
  HGDIOBJ old = SelectObject(monoDC, mono);
  Surface dst(4, 1);
  SetTextColor(dst.dc(), Red);
  SetBkColor(dst.dc(), Blue);
  BitBlt(dst.dc(), 0, 0, 4, 1, monoDC, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), Red);
  EXPECT_EQ(dst.At(2, 0), Blue);
  // Colour onto monochrome: the source's background colour becomes white.
  Surface colour(4, 1);
  colour.Fill(Rect(0, 0, 2, 1), Red);
  SetBkColor(colour.dc(), Red);
  BitBlt(monoDC, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(mono->Pixel(0, 0), White);
  EXPECT_EQ(mono->Pixel(3, 0), Black);
  SelectObject(monoDC, old);
  DeleteDC(monoDC);
  DeleteObject(mono);
}

TEST(Blit, StretchWithNegativeExtentMirrors) {
  Surface src(4, 1), dst(8, 1);
  src.Fill(Rect(0, 0, 1, 1), Red);
  StretchBlt(dst.dc(), 0, 0, 8, 1, src.dc(), 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), Red);
  EXPECT_EQ(dst.At(1, 0), Red);
  EXPECT_EQ(dst.At(2, 0), White);
  // A negative extent runs from the origin pixel itself: (7, -8) covers 7 down to 0.
  StretchBlt(dst.dc(), 7, 0, -8, 1, src.dc(), 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(dst.At(7, 0), Red);
  EXPECT_EQ(dst.At(6, 0), Red);
  EXPECT_EQ(dst.At(0, 0), White);
}

TEST(Blit, MirroredCopiesTakeEveryColumnAndRowOfTheSource) {
  // A 3x3 source with distinct pixels, copied mirrored from its last column or
  // row (origin w - 1, extent -w) and mirrored at the destination (the same form).
  Surface src(3, 3);
  auto colourAt = [](int x, int y) { return RGB(40 + 80 * x, 40 + 80 * y, 7); };
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) src.Fill(Rect(x, y, x + 1, y + 1), colourAt(x, y));
  struct Case {
    const char* name;
    int dx, dy, dw, dh, sx, sy, sw, sh;
    bool flipX, flipY;
  } cases[] = {
      {"source mirrored across", 1, 1, 3, 3, 2, 0, -3, 3, true, false},
      {"source mirrored down", 1, 1, 3, 3, 0, 2, 3, -3, false, true},
      {"source mirrored both ways", 1, 1, 3, 3, 2, 2, -3, -3, true, true},
      {"destination mirrored", 3, 3, -3, -3, 0, 0, 3, 3, true, true},
      {"mirrored twice", 3, 1, -3, 3, 2, 0, -3, 3, false, false},
  };
  for (const Case& c : cases) {
    Surface dst(5, 5);
    StretchBlt(dst.dc(), c.dx, c.dy, c.dw, c.dh, src.dc(), c.sx, c.sy, c.sw, c.sh, SRCCOPY);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(dst.At(1 + x, 1 + y), colourAt(c.flipX ? 2 - x : x, c.flipY ? 2 - y : y))
            << c.name << " at " << x << "," << y;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(dst.At(i, 0), White) << c.name;
      EXPECT_EQ(dst.At(0, i), White) << c.name;
      EXPECT_EQ(dst.At(i, 4), White) << c.name;
      EXPECT_EQ(dst.At(4, i), White) << c.name;
    }
  }
}

TEST(Blit, TransparentBltLeavesOnlyTheKeyColour) {
  // Keys whose red and blue differ (olive, teal, the classic glyph backgrounds) as well as grey.
  const COLORREF keys[] = {RGB(128, 128, 0), RGB(0, 128, 128), RGB(255, 0, 0), RGB(192, 192, 192)};
  for (COLORREF key : keys) {
    Surface src(2, 1), dst(2, 1);
    src.Fill(Rect(0, 0, 1, 1), key);
    src.Fill(Rect(1, 0, 2, 1), Blue);
    dst.Fill(Rect(0, 0, 2, 1), Black);
    ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 2, 1, key));
    EXPECT_EQ(dst.At(0, 0), Black) << std::hex << key;
    EXPECT_EQ(dst.At(1, 0), Blue) << std::hex << key;
  }
}

TEST(Blit, MaskBltChoosesTheCodePerMaskBit) {
  Surface src(4, 1), dst(4, 1);
  src.Fill(Rect(0, 0, 4, 1), Red);
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
  mask->ScanLine(0)[1] = 0xFFFFFFFFu;
  // Foreground (1 bits) copies the source, background keeps the destination.
  MaskBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029));
  EXPECT_EQ(dst.At(0, 0), White);
  EXPECT_EQ(dst.At(1, 0), Red);
  DeleteObject(mask);
}

// ---------------------------------------------------------------------------
// Pens and shapes
// ---------------------------------------------------------------------------

TEST(Pen, LineToLeavesOutItsEndPoint) {
  Surface s(12, 12);
  HDC dc = s.dc();
  MoveToEx(dc, 1, 1, nullptr);
  LineTo(dc, 6, 1);
  EXPECT_EQ(s.At(1, 1), Black);
  EXPECT_EQ(s.At(5, 1), Black);
  EXPECT_EQ(s.At(6, 1), White);
  LineTo(dc, 6, 6);
  EXPECT_EQ(s.At(6, 1), Black);  // drawn as the start of the second line
  EXPECT_EQ(s.At(6, 5), Black);
  EXPECT_EQ(s.At(6, 6), White);
  TPoint p;
  GetCurrentPositionEx(dc, &p);
  EXPECT_EQ(p, TPoint(6, 6));
  // A diagonal covers one pixel per step.
  MoveToEx(dc, 0, 11, nullptr);
  LineTo(dc, 4, 7);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.At(i, 11 - i), Black) << i;
  EXPECT_EQ(s.At(4, 7), White);
}

// Lines along a row or a column under a clip of several pieces, drawn either
// way, with the copy and a mixing pen: every pixel of the line but its end
// point inside the clip, nothing else.
TEST(Pen, RowAndColumnLinesUnderAClipOfSeveralPieces) {
  HRGN clip = CreateRectRgn(0, 0, 16, 16);
  HRGN hole = CreateRectRgn(4, 4, 9, 12), bite = CreateRectRgn(12, 0, 16, 3);
  CombineRgn(clip, clip, hole, RGN_DIFF);
  CombineRgn(clip, clip, bite, RGN_DIFF);
  struct Case {
    TPoint from, to;
  } cases[] = {{{-3, 6}, {20, 6}}, {{20, 6}, {-3, 6}}, {{6, -2}, {6, 18}}, {{6, 18}, {6, -2}},
               {{2, 1}, {14, 1}},  {{13, 14}, {13, 0}}, {{5, 5}, {5, 5}},  {{1, 15}, {15, 15}}};
  const COLORREF ground = RGB(10, 20, 30), ink = RGB(200, 100, 50);
  for (int rop : {R2_COPYPEN, R2_NOTXORPEN}) {
    for (const Case& c : cases) {
      Surface s(16, 16);
      s.Fill(Rect(0, 0, 16, 16), ground);
      HPEN pen = CreatePen(PS_SOLID, 1, ink);
      HGDIOBJ old = SelectObject(s.dc(), pen);
      SelectClipRgn(s.dc(), clip);
      SetROP2(s.dc(), rop);
      MoveToEx(s.dc(), c.from.X, c.from.Y, nullptr);
      LineTo(s.dc(), c.to.X, c.to.Y);
      const COLORREF drawn = rop == R2_COPYPEN ? ink : RGB(255 - (10 ^ 200), 255 - (20 ^ 100), 255 - (30 ^ 50));
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const bool onRow = c.from.Y == c.to.Y && y == c.from.Y && x >= std::min(c.from.X, c.to.X) &&
                             x <= std::max(c.from.X, c.to.X) && x != c.to.X;
          const bool onColumn = c.from.X == c.to.X && x == c.from.X && y >= std::min(c.from.Y, c.to.Y) &&
                                y <= std::max(c.from.Y, c.to.Y) && y != c.to.Y;
          const bool set = (onRow || onColumn) && PtInRegion(clip, x, y);
          ASSERT_EQ(s.At(x, y), set ? drawn : ground) << rop << " " << c.from.X << "," << c.from.Y << " -> " << c.to.X
                                                      << "," << c.to.Y << " at " << x << "," << y;
        }
      SelectClipRgn(s.dc(), nullptr);
      SelectObject(s.dc(), old);
      DeleteObject(pen);
    }
  }
  for (HRGN h : {clip, hole, bite}) DeleteObject(h);
}

TEST(Pen, XorAndNotXorPensCancelWhenDrawnTwice) {
  Surface s(10, 3);
  s.Fill(Rect(0, 0, 5, 3), RGB(10, 20, 30));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 100, 50));
  HGDIOBJ old = SelectObject(s.dc(), pen);
  for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
    SetROP2(s.dc(), rop);
    for (int k = 0; k < 2; ++k) {
      MoveToEx(s.dc(), 0, 1, nullptr);
      LineTo(s.dc(), 10, 1);
    }
    EXPECT_EQ(s.At(2, 1), RGB(10, 20, 30)) << rop;
    EXPECT_EQ(s.At(7, 1), White) << rop;
  }
  SetROP2(s.dc(), R2_NOTXORPEN);
  MoveToEx(s.dc(), 0, 1, nullptr);
  LineTo(s.dc(), 10, 1);
  EXPECT_EQ(s.At(7, 1), RGB(200, 100, 50));  // NOT(pen XOR white) = pen
  SelectObject(s.dc(), old);
  DeleteObject(pen);
}

TEST(Pen, DottedPenAndNullPen) {
  Surface s(20, 3);
  HPEN dot = CreatePen(PS_DOT, 1, Black);
  HGDIOBJ old = SelectObject(s.dc(), dot);
  SetBkMode(s.dc(), TRANSPARENT);
  MoveToEx(s.dc(), 0, 0, nullptr);
  LineTo(s.dc(), 12, 0);
  EXPECT_EQ(s.At(0, 0), Black);
  EXPECT_EQ(s.At(2, 0), Black);
  EXPECT_EQ(s.At(3, 0), White);
  EXPECT_EQ(s.At(6, 0), Black);
  SelectObject(s.dc(), GetStockObject(NULL_PEN));
  MoveToEx(s.dc(), 0, 2, nullptr);
  LineTo(s.dc(), 12, 2);
  EXPECT_EQ(s.At(1, 2), White);
  SelectObject(s.dc(), old);
  DeleteObject(dot);
}

TEST(Shape, RectangleOutlinesAndFillsInsideItsBounds) {
  Surface s(12, 12);
  HBRUSH red = CreateSolidBrush(Red);
  HGDIOBJ old = SelectObject(s.dc(), red);
  Rectangle(s.dc(), 2, 2, 8, 8);
  EXPECT_EQ(s.At(2, 2), Black);
  EXPECT_EQ(s.At(7, 7), Black);
  EXPECT_EQ(s.At(8, 8), White);
  EXPECT_EQ(s.At(3, 3), Red);
  EXPECT_EQ(s.At(6, 6), Red);
  // Without a pen the fill leaves out the right column and the bottom row.
  SelectObject(s.dc(), GetStockObject(NULL_PEN));
  s.Fill(Rect(0, 0, 12, 12), White);
  Rectangle(s.dc(), 2, 2, 8, 8);
  EXPECT_EQ(s.At(2, 2), Red);
  EXPECT_EQ(s.At(6, 6), Red);
  EXPECT_EQ(s.At(7, 7), White);
  SelectObject(s.dc(), old);
  DeleteObject(red);
}

TEST(Shape, PolygonAndEllipseStayInsideTheirOutline) {
  Surface s(20, 20);
  HBRUSH red = CreateSolidBrush(Red);
  HGDIOBJ old = SelectObject(s.dc(), red);
  Ellipse(s.dc(), 0, 0, 20, 20);
  EXPECT_EQ(s.At(10, 10), Red);
  EXPECT_EQ(s.At(0, 0), White);
  EXPECT_EQ(s.At(19, 19), White);
  EXPECT_EQ(s.At(10, 0), Black);
  const TPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
  s.Fill(Rect(0, 0, 20, 20), White);
  Polygon(s.dc(), tri, 3);
  EXPECT_EQ(s.At(2, 2), Red);
  EXPECT_EQ(s.At(0, 0), Black);
  EXPECT_EQ(s.At(9, 9), White);
  SelectObject(s.dc(), old);
  DeleteObject(red);
}

// Small outlined polygons as the controls draw them: the outline and the
// fill together leave no pixel of background inside the shape, and where the
// outline and the region's own pixels already met, nothing moved.
TEST(Shape, AnOutlinedPolygonLeavesNoGapBetweenItsOutlineAndItsFill) {
  struct Case {
    const char* name;
    std::vector<TPoint> points;
  };
  const Case cases[] = {
      {"arrow pointing right", {{4, 2}, {4, 5}, {1, 5}, {1, 9}, {4, 9}, {4, 12}, {9, 7}}},
      {"arrow pointing down", {{4, 2}, {8, 2}, {8, 5}, {11, 5}, {6, 10}, {1, 5}, {4, 5}}},
      {"arrow pointing left", {{6, 2}, {6, 5}, {9, 5}, {9, 9}, {6, 9}, {6, 12}, {1, 7}}},
      {"arrow pointing up", {{4, 10}, {8, 10}, {8, 7}, {11, 7}, {6, 2}, {1, 7}, {4, 7}}},
      {"triangle pointing down", {{2, 4}, {10, 4}, {6, 8}}},
      {"triangle pointing up", {{2, 8}, {10, 8}, {6, 4}}},
      {"triangle pointing right", {{4, 2}, {8, 6}, {4, 10}}},
      {"triangle pointing left", {{8, 2}, {4, 6}, {8, 10}}},
      {"steep triangle", {{3, 1}, {6, 13}, {1, 13}}},
      {"shallow triangle", {{1, 3}, {13, 6}, {1, 8}}},
      {"slanted tab", {{1, 12}, {4, 2}, {10, 2}, {13, 12}}},
  };
  constexpr int kSize = 16;
  const COLORREF Green = RGB(0, 160, 0);
  // Pixels of background a walk from the border cannot reach without
  // stepping on paint: enclosed by the outline.
  auto enclosed = [&](const Surface& s) {
    std::vector<bool> outside(kSize * kSize, false);
    std::vector<TPoint> todo;
    for (int i = 0; i < kSize; ++i)
      for (TPoint p : {TPoint(i, 0), TPoint(i, kSize - 1), TPoint(0, i), TPoint(kSize - 1, i)}) todo.push_back(p);
    while (!todo.empty()) {
      const TPoint p = todo.back();
      todo.pop_back();
      if (p.X < 0 || p.Y < 0 || p.X >= kSize || p.Y >= kSize || outside[p.Y * kSize + p.X]) continue;
      if (s.At(p.X, p.Y) != White) continue;
      outside[p.Y * kSize + p.X] = true;
      for (TPoint d : {TPoint(1, 0), TPoint(-1, 0), TPoint(0, 1), TPoint(0, -1)}) todo.push_back(p + d);
    }
    std::vector<TPoint> gaps;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (s.At(x, y) == White && !outside[y * kSize + x]) gaps.push_back(TPoint(x, y));
    return gaps;
  };
  HBRUSH green = CreateSolidBrush(Green);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = int(c.points.size());
    Surface drawn(kSize, kSize), apart(kSize, kSize);
    HGDIOBJ old = SelectObject(drawn.dc(), green);
    Polygon(drawn.dc(), c.points.data(), n);
    SelectObject(drawn.dc(), old);
    const std::vector<TPoint> holes = enclosed(drawn);
    EXPECT_TRUE(holes.empty()) << holes.size() << " pixels, the first at " << holes[0].X << ", " << holes[0].Y;
    // The same shape as its region filled and then outlined.
    HRGN rgn = CreatePolygonRgn(c.points.data(), n, ALTERNATE);
    FillRgn(apart.dc(), rgn, green);
    DeleteObject(rgn);
    std::vector<TPoint> closed = c.points;
    closed.push_back(c.points[0]);
    Polyline(apart.dc(), closed.data(), n + 1);
    const std::vector<TPoint> gaps = enclosed(apart);
    int painted = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const bool gap = std::find(gaps.begin(), gaps.end(), TPoint(x, y)) != gaps.end();
        painted += drawn.At(x, y) != White;
        EXPECT_EQ(drawn.At(x, y), gap ? Green : apart.At(x, y)) << x << ", " << y;
      }
    EXPECT_GT(painted, 10);
  }
  DeleteObject(green);
}

TEST(Focus, DrawFocusRectTwiceRestoresThePixels) {
  Surface s(12, 12);
  s.Fill(Rect(0, 0, 6, 12), RGB(10, 200, 30));
  DrawFocusRect(s.dc(), Rect(1, 1, 11, 11));
  int changed = 0;
  for (int x = 1; x < 11; ++x) changed += s.At(x, 1) != (x < 6 ? RGB(10, 200, 30) : White);
  EXPECT_EQ(changed, 5);  // every other pixel
  EXPECT_EQ(s.At(5, 5), RGB(10, 200, 30));  // the inside is untouched
  DrawFocusRect(s.dc(), Rect(1, 1, 11, 11));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(s.At(x, y), x < 6 ? RGB(10, 200, 30) : White) << x << "," << y;
}

// ---------------------------------------------------------------------------
// Edges
// ---------------------------------------------------------------------------

TEST(Edge, ClassicColoursPerBorder) {
  const COLORREF light = GetSysColor(COLOR_3DLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW),
                 hi = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW),
                 face = GetSysColor(COLOR_BTNFACE);
  struct Case {
    UINT edge, flags;
    COLORREF outerTL, outerBR, innerTL, innerBR;
  } cases[] = {
      {EDGE_RAISED, BF_RECT, light, dark, hi, shadow},
      {EDGE_SUNKEN, BF_RECT, shadow, hi, dark, light},
      {EDGE_ETCHED, BF_RECT, shadow, hi, hi, shadow},
      {EDGE_BUMP, BF_RECT, light, dark, dark, light},
      {EDGE_RAISED, BF_RECT | BF_SOFT, hi, dark, light, shadow},
      {EDGE_SUNKEN, BF_RECT | BF_FLAT, shadow, shadow, face, face},
      {EDGE_SUNKEN, BF_RECT | BF_MONO, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME),
       GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)},
  };
  for (const auto& c : cases) {
    Surface s(10, 10);
    s.Fill(Rect(0, 0, 10, 10), Red);
    TRect r(0, 0, 10, 10);
    DrawEdge(s.dc(), r, c.edge, c.flags);
    EXPECT_EQ(r, Rect(0, 0, 10, 10)) << "no BF_ADJUST";
    EXPECT_EQ(s.At(0, 5), c.outerTL) << c.edge << "/" << c.flags;
    EXPECT_EQ(s.At(5, 0), c.outerTL);
    EXPECT_EQ(s.At(9, 5), c.outerBR);
    EXPECT_EQ(s.At(5, 9), c.outerBR);
    EXPECT_EQ(s.At(9, 0), c.outerBR);  // top-right corner belongs to the right side
    EXPECT_EQ(s.At(0, 9), c.outerBR);  // bottom-left corner to the bottom side
    EXPECT_EQ(s.At(1, 5), c.innerTL);
    EXPECT_EQ(s.At(8, 5), c.innerBR);
    EXPECT_EQ(s.At(5, 5), Red) << "no BF_MIDDLE";
  }
}

TEST(Edge, SidesAdjustAndMiddle) {
  Surface s(10, 10);
  s.Fill(Rect(0, 0, 10, 10), Red);
  TRect r(0, 0, 10, 10);
  DrawEdge(s.dc(), r, BDR_SUNKENOUTER, BF_LEFT | BF_BOTTOM | BF_ADJUST | BF_MIDDLE);
  EXPECT_EQ(r, Rect(1, 0, 10, 9));
  EXPECT_EQ(s.At(0, 3), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(s.At(4, 9), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(s.At(9, 0), GetSysColor(COLOR_BTNFACE));  // no right or top border: middle reaches the edge
  EXPECT_EQ(s.At(5, 5), GetSysColor(COLOR_BTNFACE));
  TRect both(0, 0, 10, 10);
  DrawEdge(s.dc(), both, EDGE_RAISED, BF_RECT | BF_ADJUST);
  EXPECT_EQ(both, Rect(2, 2, 8, 8));
}

TEST(Frame, FrameRectPaintsTheRingsPixelsUnderAClipWithAHole) {
  // The frame is the rectangle less its inside shrunk by one: compared pixel by
  // pixel with the fill of that ring as a region, for thin frames (one or two
  // pixels across, where the sides meet) and brushes anchored at the origin.
  HBITMAP pattern = CreateDIBSection32(2, 2);
  pattern->ScanLine(0)[0] = pattern->ScanLine(1)[1] = 0xFF0000FF;
  pattern->ScanLine(0)[1] = pattern->ScanLine(1)[0] = 0xFF00FF00;
  HBRUSH brushes[] = {CreateSolidBrush(Red), CreateHatchBrush(HS_DIAGCROSS, Blue), CreatePatternBrush(pattern)};
  const TRect rects[] = {Rect(3, 3, 17, 12), Rect(4, 5, 5, 15), Rect(2, 6, 16, 7), Rect(6, 6, 8, 8), Rect(5, 5, 6, 6)};
  for (HBRUSH brush : brushes)
    for (const TRect& r : rects) {
      Surface framed(20, 16), filled(20, 16);
      for (Surface* s : {&framed, &filled}) {
        SetBrushOrgEx(s->dc(), 1, 0, nullptr);
        HRGN clip = CreateRectRgn(0, 0, 20, 16), hole = CreateRectRgn(5, 4, 9, 9);
        CombineRgn(clip, clip, hole, RGN_DIFF);
        SelectClipRgn(s->dc(), clip);
        DeleteObject(clip);
        DeleteObject(hole);
      }
      FrameRect(framed.dc(), r, brush);
      HRGN ring = CreateRectRgnIndirect(r), inside = CreateRectRgn(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
      if (r.Width() > 2 && r.Height() > 2) CombineRgn(ring, ring, inside, RGN_DIFF);
      FillRgn(filled.dc(), ring, brush);
      DeleteObject(ring);
      DeleteObject(inside);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
          ASSERT_EQ(framed.At(x, y), filled.At(x, y)) << r.Left << "," << r.Top << "-" << r.Right << "," << r.Bottom
                                                      << " at " << x << "," << y;
    }
  for (HBRUSH b : brushes) DeleteObject(b);
  DeleteObject(pattern);
}

// ---------------------------------------------------------------------------
// Recording DC
// ---------------------------------------------------------------------------

TEST(Recording, KeepsOperationsWithRectanglesColoursAndTexts) {
  TFakeTextMetrics fake;
  HDC dc = CreateRecordingDC(200, 100, &fake);
  HBRUSH red = CreateSolidBrush(Red);
  SetWindowOrgEx(dc, 5, 0, nullptr);
  FillRect(dc, Rect(10, 10, 20, 20), red);
  SetTextColor(dc, Blue);
  TextOut(dc, 1, 2, "Hallo");
  TRect r(0, 0, 100, 20);
  DrawText(dc, "Zeile", r, DT_SINGLELINE);
  const auto& rec = GetDCRecords(dc);
  ASSERT_GE(rec.size(), 3u);
  EXPECT_EQ(rec[0].Op, "FillRect");
  EXPECT_EQ(rec[0].Rect, Rect(10, 10, 20, 20));
  EXPECT_EQ(rec[0].Color, Red);
  EXPECT_EQ(rec[1].Op, "ExtTextOut");
  EXPECT_EQ(rec[1].Text, "Hallo");
  EXPECT_EQ(rec[1].Color, Blue);
  EXPECT_EQ(rec[1].Rect, Rect(1, 2, 1 + 5 * fake.CharWidth, 2 + fake.Ascent + fake.Descent));
  EXPECT_EQ(rec[2].Op, "DrawText");
  TSize size;
  GetTextExtentPoint32(dc, "abc", &size);
  EXPECT_EQ(size, TSize(3 * fake.CharWidth, fake.Ascent + fake.Descent));
  ClearDCRecords(dc);
  EXPECT_TRUE(GetDCRecords(dc).empty());
  DeleteObject(red);
  DeleteDC(dc);
}

// ---------------------------------------------------------------------------
// Frame controls
// ---------------------------------------------------------------------------

TEST(FrameControl, CheckBoxIsA13PixelSunkenBox) {
  const COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT),
                 face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  struct Case {
    UINT state;
    COLORREF corner, inside, mark;
  } cases[] = {
      {0, shadow, window, window},
      {DFCS_CHECKED, shadow, window, text},
      {DFCS_CHECKED | DFCS_INACTIVE, shadow, face, shadow},
      {DFCS_BUTTON3STATE | DFCS_CHECKED, shadow, face, shadow},
      {DFCS_PUSHED, shadow, face, face},
      {DFCS_CHECKED | DFCS_FLAT, shadow, window, text},
  };
  for (const auto& c : cases) {
    Surface s(13, 13);
    TRect r(0, 0, 13, 13);
    DrawFrameControl(s.dc(), r, DFC_BUTTON, DFCS_BUTTONCHECK | c.state);
    EXPECT_EQ(s.At(0, 0), c.corner) << c.state;
    EXPECT_EQ(s.At(12, 12), (c.state & DFCS_FLAT) ? shadow : GetSysColor(COLOR_BTNHIGHLIGHT)) << c.state;
    EXPECT_EQ(s.At(1, 1), (c.state & DFCS_FLAT) ? window : GetSysColor(COLOR_3DDKSHADOW)) << c.state;
    EXPECT_EQ(s.At(4, 2), c.inside) << c.state;
    EXPECT_EQ(s.At(9, 3), c.mark) << c.state;  // the tip of the check mark
  }
}

TEST(FrameControl, RadioMaskAndDotCanBeMeasured) {
  // The circle as the radio-glyph measurement finds it on a black cell.
  Surface s(13, 13);
  PatBlt(s.dc(), 0, 0, 13, 13, BLACKNESS);
  TRect r(0, 0, 13, 13);
  DrawFrameControl(s.dc(), r, DFC_BUTTON, DFCS_BUTTONRADIOMASK | DFCS_FLAT);
  // The first column and row holding a black pixel, and how many do.
  int left = -1, width = 0, top = -1, height = 0;
  for (int i = 0; i < 13; ++i) {
    bool column = false, row = false;
    for (int j = 0; j < 13; ++j) {
      column |= s.At(i, j) == Black;
      row |= s.At(j, i) == Black;
    }
    if (column && left < 0) left = i;
    if (row && top < 0) top = i;
    width += column;
    height += row;
  }
  EXPECT_EQ(left, 0);
  EXPECT_EQ(width, 12);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(height, 12);
  EXPECT_EQ(s.At(0, 0), White);
  EXPECT_EQ(s.At(6, 6), Black);
  EXPECT_EQ(s.At(12, 12), White);  // the mask covers the whole cell

  PatBlt(s.dc(), 0, 0, 13, 13, BLACKNESS);
  DrawFrameControl(s.dc(), r, DFC_BUTTON, DFCS_BUTTONRADIOIMAGE | DFCS_CHECKED | DFCS_FLAT);
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  // The dot is a 4x4 disc in the middle, on the window colour.
  EXPECT_EQ(s.At(5, 4), text);
  EXPECT_EQ(s.At(5, 3), window);
  EXPECT_EQ(s.At(5, 7), text);
  EXPECT_EQ(s.At(5, 8), window);
  EXPECT_EQ(s.At(4, 5), text);
  EXPECT_EQ(s.At(7, 5), text);
  EXPECT_EQ(s.At(8, 5), window);
  EXPECT_EQ(s.At(4, 4), window);  // a round dot: no corners
}

TEST(FrameControl, ScrollArrowsComboButtonAndSizeGrip) {
  const COLORREF text = GetSysColor(COLOR_BTNTEXT), face = GetSysColor(COLOR_BTNFACE);
  Surface s(16, 16);
  TRect r(0, 0, 16, 16);
  DrawFrameControl(s.dc(), r, DFC_SCROLL, DFCS_SCROLLUP);
  EXPECT_EQ(s.At(7, 6), text);  // apex
  EXPECT_EQ(s.At(6, 6), face);
  EXPECT_EQ(s.At(4, 9), text);  // base, seven pixels wide
  EXPECT_EQ(s.At(10, 9), text);
  EXPECT_EQ(s.At(11, 9), face);
  EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(s.At(15, 15), GetSysColor(COLOR_3DDKSHADOW));
  DrawFrameControl(s.dc(), r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_PUSHED);
  EXPECT_EQ(s.At(5, 7), text);  // a down arrow, shifted one pixel right and down
  EXPECT_EQ(s.At(8, 10), text);
  EXPECT_EQ(s.At(8, 11), face);
  DrawFrameControl(s.dc(), r, DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_INACTIVE);
  EXPECT_EQ(s.At(6, 7), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(s.At(10, 11), GetSysColor(COLOR_BTNHIGHLIGHT));  // the embossed copy

  Surface grip(16, 16);
  DrawFrameControl(grip.dc(), r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  EXPECT_EQ(grip.At(14, 15), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(grip.At(15, 15), White);
  EXPECT_EQ(grip.At(1, 1), White);

  TRect adjust(0, 0, 16, 16);
  DrawFrameControl(grip.dc(), adjust, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
  EXPECT_EQ(adjust, Rect(2, 2, 14, 14));
}

TEST(Dib, BottomUpAndTopDownRowsAndCopies) {
  HBITMAP b = CreateDIBSection32(2, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) b->ScanLine(y)[x] = 0xFF000000u | Cardinal(y * 16 + x);
  TBitmapInfoHeader info;
  info.biWidth = 2;
  info.biHeight = 3;
  Cardinal px[6] = {};
  EXPECT_EQ(GetDIBits(nullptr, b, 0, 3, px, &info, DIB_RGB_COLORS), 3);
  EXPECT_EQ(px[0] & 0xFF, 0x20u);  // bottom row first
  EXPECT_EQ(px[5] & 0xFF, 0x01u);
  info.biHeight = -3;
  GetDIBits(nullptr, b, 0, 3, px, &info, DIB_RGB_COLORS);
  EXPECT_EQ(px[0] & 0xFF, 0x00u);
  px[0] = 0xFF123456u;
  EXPECT_EQ(SetDIBits(nullptr, b, 0, 1, px, &info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(b->ScanLine(0)[0], 0xFF123456u);
  info.biBitCount = 24;
  EXPECT_EQ(GetDIBits(nullptr, b, 0, 3, px, &info, DIB_RGB_COLORS), 0);
  HBITMAP big = CopyImage(b, IMAGE_BITMAP, 4, 6, LR_CREATEDIBSECTION);
  EXPECT_EQ(big->Width(), 4);
  EXPECT_EQ(big->ScanLine(0)[1], 0xFF123456u);
  EXPECT_EQ(big->ScanLine(5)[3], b->ScanLine(2)[1]);
  DeleteObject(big);
  DeleteObject(b);
}

TEST(Pen, PolyPolylineDrawsEachRunWithoutClosingIt) {
  Surface s(10, 10);
  const TPoint pts[] = {{0, 0}, {5, 0}, {5, 5}, {0, 8}, {9, 8}};
  const DWORD counts[] = {3, 2};
  PolyPolyline(s.dc(), pts, counts, 2);
  EXPECT_EQ(s.At(4, 0), Black);
  EXPECT_EQ(s.At(5, 4), Black);
  EXPECT_EQ(s.At(5, 5), White);  // end point of the first run
  EXPECT_EQ(s.At(2, 3), White);  // no line back from (5,5) to the second run
  EXPECT_EQ(s.At(8, 8), Black);
  EXPECT_EQ(s.At(9, 8), White);
}

TEST(FrameControl, SystemCheckBoxBitmapHas13PixelCells) {
  HBITMAP b = LoadBitmap(nullptr, OBM_CHECKBOXES);
  ASSERT_NE(b, nullptr);
  TBitmapInfo info;
  GetObject(b, info);
  EXPECT_EQ(info.bmWidth / 4, 13);
  EXPECT_EQ(info.bmHeight / 3, 13);
  EXPECT_EQ(b->Pixel(13 + 9, 3), GetSysColor(COLOR_WINDOWTEXT));  // the checked box's mark
  EXPECT_EQ(b->Pixel(9, 3), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(LoadBitmap(nullptr, 1), nullptr);
  DeleteObject(b);
}

TEST(Shape, DottedAndXorRectangleOutlinesTouchEachBorderPixelOnce) {
  Surface s(12, 12);
  HPEN dot = CreatePen(PS_DOT, 1, Black);
  HGDIOBJ oldPen = SelectObject(s.dc(), dot);
  HGDIOBJ oldBrush = SelectObject(s.dc(), GetStockObject(NULL_BRUSH));
  SetBkMode(s.dc(), TRANSPARENT);
  Rectangle(s.dc(), 0, 0, 12, 12);
  EXPECT_EQ(s.At(0, 0), Black);
  EXPECT_EQ(s.At(3, 0), White);  // a gap of the dot pattern
  SelectObject(s.dc(), GetStockObject(BLACK_PEN));
  s.Fill(Rect(0, 0, 12, 12), White);
  SetROP2(s.dc(), R2_NOT);
  Rectangle(s.dc(), 0, 0, 12, 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(s.At(i, 0), Black) << i;  // corners inverted once, not twice
    EXPECT_EQ(s.At(11, i), Black) << i;
  }
  Rectangle(s.dc(), 0, 0, 12, 12);
  EXPECT_EQ(s.At(0, 0), White);
  EXPECT_EQ(s.At(11, 11), White);
  SelectObject(s.dc(), oldPen);
  SelectObject(s.dc(), oldBrush);
  DeleteObject(dot);
}

TEST(Bitmap, CompatibleBitmapsFollowTheDCsBitmap) {
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(fresh, 4, 4);
  EXPECT_EQ(mono->BitsPerPixel(), 1);
  Surface colour(4, 4);
  HBITMAP full = CreateCompatibleBitmap(colour.dc(), 4, 4);
  EXPECT_EQ(full->BitsPerPixel(), 32);
  EXPECT_EQ(GetDeviceCaps(fresh, BITSPIXEL), 1);
  EXPECT_EQ(GetDeviceCaps(colour.dc(), BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(colour.dc(), LOGPIXELSY), 96);
  DeleteObject(mono);
  DeleteObject(full);
  DeleteDC(fresh);
}

TEST(Clip, CombiningWithoutAClipStartsFromTheWholeSurface) {
  Surface s(20, 20);
  HRGN r = CreateRectRgn(30, 30, 40, 40);
  // OR with a region outside the surface keeps the whole surface visible.
  EXPECT_EQ(ExtSelectClipRgn(s.dc(), r, RGN_OR), SIMPLEREGION);
  TRect box;
  GetClipBox(s.dc(), &box);
  EXPECT_EQ(box, Rect(0, 0, 20, 20));
  // A clip that shuts everything out.
  EXPECT_EQ(ExtSelectClipRgn(s.dc(), r, RGN_AND), NULLREGION);
  EXPECT_EQ(GetClipBox(s.dc(), &box), NULLREGION);
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_FALSE(RectVisible(s.dc(), Rect(0, 0, 20, 20)));
  EXPECT_EQ(GetPixel(s.dc(), 1, 1), CLR_INVALID);
  s.Fill(Rect(0, 0, 20, 20), Red);
  EXPECT_EQ(s.At(1, 1), White);
  EXPECT_EQ(SelectClipRgn(s.dc(), nullptr), SIMPLEREGION);
  EXPECT_FALSE(RectVisible(s.dc(), Rect(5, 5, 5, 9)));  // an empty rectangle is never visible
  DeleteObject(r);
}

TEST(Edge, DiagonalEdgesDrawOneLinePerBorder) {
  Surface s(8, 8);
  TRect r(0, 0, 8, 8);
  DrawEdge(s.dc(), r, BDR_RAISEDOUTER, BF_DIAGONAL_ENDTOPRIGHT);
  EXPECT_EQ(s.At(0, 7), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(s.At(7, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(s.At(0, 0), White);
}
