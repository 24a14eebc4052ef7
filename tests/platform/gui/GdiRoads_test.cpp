// The short roads of the drawing calls against their general ones: regions
// combined with a rectangle in place, clip sequences on a DC, blits and
// stretches, pattern fills, image lists and transparent bitmaps under clips
// with holes, and texts drawn the first time. Each road must give what the general one gives,
// pixel for pixel and band for band.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"

namespace {

unsigned gSeed = 2024;
int Next(int n) {
  gSeed = gSeed * 1103515245u + 12345u;
  return int((gSeed >> 16) % unsigned(n));
}

// A region of the rectangle and a pixel far away: never one rectangle, so that
// combining with it takes the general sweep.
TRegionData WithFarPixel(const TRect& r, int far) {
  std::vector<TRegionData::Band> bands;
  if (!r.IsEmpty()) bands.push_back({r.Top, r.Bottom, {{r.Left, r.Right}}});
  bands.push_back({far, far + 1, {{far, far + 1}}});
  TRegionData out;
  out.SetBands(std::move(bands));
  return out;
}

// The general sweep of two regions.
TRegionData Sweep(const TRegionData& a, const TRegionData& b, int mode) {
  HRGN ha = CreateRectRgn(0, 0, 0, 0), hb = CreateRectRgn(0, 0, 0, 0), out = CreateRectRgn(0, 0, 0, 0);
  *ha = a;
  *hb = b;
  CombineRgn(out, ha, hb, mode);
  TRegionData result = *out;
  for (HRGN h : {ha, hb, out}) DeleteObject(h);
  return result;
}

// The far pixels dropped again, by the sweep.
TRegionData WithoutFar(const TRegionData& a) { return Sweep(a, WithFarPixel(Rect(-500, -500, 500, 500), 3000), RGN_AND); }

// A shape of a few rectangles with holes, made by the general sweep.
TRegionData Shape(int size) {
  TRegionData r;
  const int pieces = 1 + Next(5);
  for (int k = 0; k < pieces; ++k) {
    const int x = Next(size) - 2, y = Next(size) - 2;
    r = Sweep(r, WithFarPixel(Rect(x, y, x + 1 + Next(12), y + 1 + Next(12)), 1000), k > 0 && Next(3) == 0 ? RGN_DIFF : RGN_OR);
  }
  return WithoutFar(r);
}

TRegionData Swept(const TRegionData& a, const TRect& r, int mode) { return WithoutFar(Sweep(a, WithFarPixel(r, 2000), mode)); }

}  // namespace

// Rectangles kept, added and taken out, in place and into another region, on
// rectangles and banded regions with holes (rectangles across, inside, beside,
// touching and outside them, empty ones too): the same bands as the sweep.
TEST(RegionRoads, RectangleRoadsGiveTheSweepsBands) {
  for (int round = 0; round < 400; ++round) {
    const TRegionData a = round % 40 == 0 ? TRegionData() : round % 7 == 0 ? WithoutFar(WithFarPixel(Rect(2, 3, 15, 12), 1000)) : Shape(24);
    const int x = Next(30) - 4, y = Next(30) - 4;
    const TRect r = round % 37 == 0 ? Rect(x, y, x, y + 4) : Rect(x, y, x + 1 + Next(14), y + 1 + Next(14));
    for (int mode : {RGN_AND, RGN_OR, RGN_DIFF}) {
      const TRegionData want = Swept(a, r, mode);
      HRGN ha = CreateRectRgn(0, 0, 0, 0), hr = CreateRectRgnIndirect(r), into = CreateRectRgn(5, 5, 6, 6);
      *ha = a;
      const int kindInto = CombineRgn(into, ha, hr, mode);
      const int kind = CombineRgn(ha, ha, hr, mode);
      EXPECT_EQ(ha->Bands(), want.Bands()) << round << " mode " << mode;
      EXPECT_EQ(into->Bands(), want.Bands()) << round << " mode " << mode;
      const int wantKind = want.IsEmpty() ? NULLREGION : want.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
      EXPECT_EQ(kind, wantKind);
      EXPECT_EQ(kindInto, wantKind);
      for (HRGN h : {ha, hr, into}) DeleteObject(h);
    }
  }
}

namespace {

// A memory DC over a 32-bit bitmap.
struct TSurface {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  HGDIOBJ old;
  TSurface(int w, int h) : bitmap(CreateDIBSection32(w, h)) { old = SelectObject(dc, bitmap); }
  ~TSurface() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  COLORREF At(int x, int y) const { return bitmap->Pixel(x, y); }
};

int KindOf(const TRegionData& r) { return r.IsEmpty() ? NULLREGION : r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION; }

}  // namespace

// Sequences of clip calls (save, intersect, exclude, select, combine with a
// region, offset, restore by level and counted back), with the window origin
// moved now and then: after each call the DC fills exactly the pixels a fresh
// DC fills with the clip worked out by the sweep, and answers its kind.
TEST(ClipRoads, ClipSequencesTouchThePixelsOfAFreshDCsClip) {
  constexpr int kSize = 40;
  const TRegionData whole = WithoutFar(WithFarPixel(Rect(0, 0, kSize, kSize), 1000));
  for (int round = 0; round < 60; ++round) {
    TSurface dc(kSize, kSize);
    // The model: the clip (none: the whole surface), the saved clips, the window origin.
    bool hasClip = false;
    TRegionData clip;
    std::vector<std::pair<bool, TRegionData>> saved;
    TPoint org;
    for (int step = 0; step < 40; ++step) {
      const int x = Next(kSize + 10) - 5, y = Next(kSize + 10) - 5;
      const TRect r = Rect(x, y, x + Next(20), y + Next(20));  // empty now and then
      const TRect d = Rect(r.Left - org.X, r.Top - org.Y, r.Right - org.X, r.Bottom - org.Y);  // device space
      const TRegionData operand = hasClip ? clip : whole;
      int kind = 0;
      switch (Next(9)) {
        case 0:
          kind = IntersectClipRect(dc.dc, r.Left, r.Top, r.Right, r.Bottom);
          clip = Swept(operand, d, RGN_AND);
          hasClip = true;
          break;
        case 1:
        case 2:
          kind = ExcludeClipRect(dc.dc, r.Left, r.Top, r.Right, r.Bottom);
          clip = Swept(operand, d, RGN_DIFF);
          hasClip = true;
          break;
        case 3: {
          const int mode = RGN_AND + Next(5);
          const TRegionData shape = Shape(kSize);
          HRGN h = CreateRectRgn(0, 0, 0, 0);
          *h = shape;
          kind = ExtSelectClipRgn(dc.dc, h, mode);
          DeleteObject(h);
          clip = mode == RGN_COPY ? shape : Sweep(operand, shape, mode);
          hasClip = true;
          break;
        }
        case 4: {
          HRGN h = CreateRectRgnIndirect(d);
          kind = ExtSelectClipRgn(dc.dc, h, RGN_OR);
          DeleteObject(h);
          clip = Swept(operand, d, RGN_OR);
          hasClip = true;
          break;
        }
        case 5:
          SaveDC(dc.dc);
          saved.emplace_back(hasClip, clip);
          continue;
        case 6: {
          if (saved.empty() || Next(5) == 0) {
            EXPECT_FALSE(RestoreDC(dc.dc, int(saved.size()) + 1));
            continue;
          }
          const int back = 1 + Next(int(saved.size()));
          ASSERT_TRUE(Next(2) ? RestoreDC(dc.dc, -back) : RestoreDC(dc.dc, int(saved.size()) + 1 - back));
          hasClip = saved[saved.size() - size_t(back)].first;
          clip = saved[saved.size() - size_t(back)].second;
          saved.resize(saved.size() - size_t(back));
          SetWindowOrgEx(dc.dc, org.X, org.Y, nullptr);  // the origin is the state's too
          kind = -1;
          break;
        }
        case 7: {
          const int dx = Next(7) - 3, dy = Next(7) - 3;
          kind = OffsetClipRgn(dc.dc, dx, dy);
          if (hasClip) clip.Offset(dx, dy);
          break;
        }
        default:
          org = TPoint(Next(9) - 4, Next(9) - 4);
          SetWindowOrgEx(dc.dc, org.X, org.Y, nullptr);
          continue;
      }
      const TRegionData visible = hasClip ? Sweep(clip, whole, RGN_AND) : whole;
      if (kind >= 0) {
        EXPECT_EQ(kind, KindOf(visible)) << round << "/" << step;
      }
      // Fill everything with a new colour: the visible pixels take it, the rest keeps the former one.
      const COLORREF colour = RGB(Byte(step * 5), Byte(round * 3), 0x80);
      HRGN probe = CreateRectRgn(0, 0, 0, 0);
      std::vector<COLORREF> before;
      for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) before.push_back(dc.At(px, py));
      HBRUSH b = CreateSolidBrush(colour);
      FillRect(dc.dc, Rect(-100, -100, 100, 100), b);
      DeleteObject(b);
      for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px)
          ASSERT_EQ(dc.At(px, py), visible.Contains(px, py) ? colour : before[size_t(py * kSize + px)])
              << round << "/" << step << " at " << px << "," << py;
      EXPECT_EQ(GetClipRgn(dc.dc, probe), hasClip ? 1 : 0);
      if (hasClip) {
        EXPECT_EQ(probe->Bands(), clip.Bands()) << round << "/" << step;
      }
      DeleteObject(probe);
    }
  }
}

namespace {

// A clip of a rectangle with two holes, in device space.
HRGN ClipWithHoles(int w, int h) {
  HRGN r = CreateRectRgn(1, 1, w - 1, h - 1);
  HRGN hole = CreateRectRgn(6, 4, 13, 9);
  CombineRgn(r, r, hole, RGN_DIFF);
  SetRectRgn(hole, w - 12, h - 10, w - 4, h - 3);
  CombineRgn(r, r, hole, RGN_DIFF);
  DeleteObject(hole);
  return r;
}

// The pixels a blit's origin and extent cover (a negative extent runs from the origin pixel backwards).
TRect Covered(int x, int y, int w, int h) {
  const int left = w < 0 ? x + w + 1 : x, top = h < 0 ? y + h + 1 : y;
  return Rect(left, top, left + std::abs(w), top + std::abs(h));
}

// The source pixel under the centre of destination pixel i of n, of m source pixels, from the far end when mirrored.
int Under(int i, int m, int n, bool flip) {
  const int j = int((2LL * i + 1) * m / (2LL * n));
  return flip ? m - 1 - j : j;
}

}  // namespace

// Blits enlarging, shrinking, mirrored either way, one pixel wide, from a
// source partly off its surface, with the raster codes copying and inverting,
// each with and without a clip with holes, and TransparentBlt: every
// destination pixel in the clip is the source pixel under its centre (none
// where that lies off the source surface), every other one stays.
TEST(BlitRoads, StretchesTakeTheSourcePixelUnderEachCentre) {
  constexpr int kSW = 20, kSH = 12, kDW = 48, kDH = 30;
  TSurface source(kSW, kSH), dest(kDW, kDH);
  for (int y = 0; y < kSH; ++y)
    for (int x = 0; x < kSW; ++x) GetBitmapScanLine(source.bitmap, y)[x] = 0xFF000000u | Cardinal(x * 12 << 16 | y * 20 << 8 | (x + y));
  struct Case {
    int x, y, w, h, sx, sy, sw, sh;
  } cases[] = {
      {2, 3, 20, 10, 0, 0, 20, 10}, {1, 1, 40, 18, 0, 0, 20, 9},  {0, 0, 10, 5, 0, 0, 20, 10},
      {5, 2, 30, 7, 3, 1, 17, 9},   {20, 4, -15, 8, 0, 0, 15, 8}, {3, 12, 15, -8, 0, 0, 15, 8},
      {3, 3, 12, 12, 19, 0, -12, 12}, {4, 4, 1, 10, 7, 0, 1, 10}, {4, 4, 25, 3, 7, 2, 1, 1},
      {-5, -3, 30, 20, -4, -2, 30, 20}, {2, 2, 30, 14, 15, 5, 10, 10}, {40, 20, -37, -17, 2, 2, 11, 7}};
  HRGN clip = ClipWithHoles(kDW, kDH);
  for (const Case& c : cases)
    for (int variant = 0; variant < 6; ++variant) {
      const bool clipped = variant & 1;
      const int kind = variant / 2;  // 0: copy, 1: inverted copy, 2: transparent
      if (kind == 2 && (c.w < 0 || c.h < 0 || c.sw < 0 || c.sh < 0)) continue;
      for (int y = 0; y < kDH; ++y)
        for (int x = 0; x < kDW; ++x) GetBitmapScanLine(dest.bitmap, y)[x] = 0xFF000000u | Cardinal(x * 5 + y * 300);
      std::vector<COLORREF> before;
      for (int y = 0; y < kDH; ++y)
        for (int x = 0; x < kDW; ++x) before.push_back(dest.At(x, y));
      SelectClipRgn(dest.dc, clipped ? clip : nullptr);
      const COLORREF key = source.At(5, 5);
      if (kind == 2)
        TransparentBlt(dest.dc, c.x, c.y, c.w, c.h, source.dc, c.sx, c.sy, c.sw, c.sh, key);
      else
        StretchBlt(dest.dc, c.x, c.y, c.w, c.h, source.dc, c.sx, c.sy, c.sw, c.sh, kind ? NOTSRCCOPY : SRCCOPY);
      const TRect d = Covered(c.x, c.y, c.w, c.h), sd = Covered(c.sx, c.sy, c.sw, c.sh);
      const bool flipX = (c.w < 0) != (c.sw < 0), flipY = (c.h < 0) != (c.sh < 0);
      int wrong = 0;
      for (int y = 0; y < kDH; ++y)
        for (int x = 0; x < kDW; ++x) {
          COLORREF want = before[size_t(y * kDW + x)];
          if (d.Contains(TPoint(x, y)) && (!clipped || PtInRegion(clip, x, y))) {
            const int jx = sd.Left + Under(x - d.Left, sd.Width(), d.Width(), flipX);
            const int jy = sd.Top + Under(y - d.Top, sd.Height(), d.Height(), flipY);
            const bool on = jx >= 0 && jy >= 0 && jx < kSW && jy < kSH;
            const COLORREF s = on ? source.At(jx, jy) : 0;
            if (kind == 0 && on) want = s;
            if (kind == 1 && on) want = ~s & 0xFFFFFF;
            if (kind == 2 && s != key) want = s;
          }
          wrong += dest.At(x, y) != want;
        }
      EXPECT_EQ(wrong, 0) << "case " << (&c - cases) << " variant " << variant;
    }
  DeleteObject(clip);
}

// Blits within one surface whose source and destination overlap read the
// source as it was before the blit, in every direction.
TEST(BlitRoads, OverlappingBlitsOnOneSurfaceReadTheSourceAsItWas) {
  constexpr int kW = 30, kH = 20;
  TSurface s(kW, kH);
  for (const TPoint shift : {TPoint(3, 2), TPoint(-4, 1), TPoint(2, -3), TPoint(0, -1), TPoint(5, 0)})
    for (const int stretch : {0, 1}) {
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) GetBitmapScanLine(s.bitmap, y)[x] = 0xFF000000u | Cardinal(x * 7 << 8 | y * 11);
      std::vector<COLORREF> before;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) before.push_back(s.At(x, y));
      const TRect src = Rect(6, 5, 22, 15);
      const int w = src.Width() * (stretch + 1), h = src.Height();
      StretchBlt(s.dc, src.Left + shift.X, src.Top + shift.Y, w, h, s.dc, src.Left, src.Top, src.Width(), src.Height(), SRCCOPY);
      int wrong = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          COLORREF want = before[size_t(y * kW + x)];
          const int ix = x - src.Left - shift.X, iy = y - src.Top - shift.Y;
          if (ix >= 0 && iy >= 0 && ix < w && iy < h)
            want = before[size_t((src.Top + Under(iy, src.Height(), h, false)) * kW + src.Left + Under(ix, src.Width(), w, false))];
          wrong += s.At(x, y) != want;
        }
      EXPECT_EQ(wrong, 0) << shift.X << "," << shift.Y << " stretch " << stretch;
    }
}

// Fills with a pattern brush, colour patterns of one pixel, of a few and of
// more than eight columns and rows, and a monochrome one, from brush origins
// either side of 0, through FillRect, FillRgn of a region with a hole and
// PatBlt, under a clip with holes: every pixel in the clip and the filled
// shape is the pattern's pixel at its place less the origin (the text or
// background colour for a monochrome pattern), every other one stays.
TEST(PatternRoads, PatternFillsSetEachPixelFromThePatternUnderIt) {
  struct Pattern {
    int w, h;
    bool mono;
  } patterns[] = {{1, 1, false}, {3, 5, false}, {8, 8, false}, {17, 2, false}, {1, 3, false}, {8, 8, true}};
  const TPoint origins[] = {TPoint(0, 0), TPoint(2, 7), TPoint(-5, -3)};
  for (const Pattern& pt : patterns)
    for (const TPoint& origin : origins)
      for (int call = 0; call < 3; ++call) {
        HBITMAP bits = pt.mono ? CreateBitmap(pt.w, pt.h, 1, 1, nullptr) : CreateDIBSection32(pt.w, pt.h);
        auto patternPixel = [&](int x, int y) -> Cardinal {
          if (pt.mono) return (x + 2 * y) % 3 ? 0xFFFFFFFFu : 0xFF000000u;
          return 0xFF000000u | Cardinal((x * 40) << 16 | (y * 30) << 8 | (x ^ y) * 9);
        };
        for (int y = 0; y < pt.h; ++y)
          for (int x = 0; x < pt.w; ++x) bits->ScanLine(y)[x] = patternPixel(x, y);
        HBRUSH brush = CreatePatternBrush(bits);
        DeleteObject(bits);
        TSurface s(40, 30);
        PatBlt(s.dc, 0, 0, 40, 30, WHITENESS);
        SetTextColor(s.dc, RGB(0, 0, 255));
        SetBkColor(s.dc, RGB(255, 0, 0));
        SetBrushOrgEx(s.dc, origin.X, origin.Y, nullptr);
        HRGN clip = ClipWithHoles(40, 30);
        SelectClipRgn(s.dc, clip);
        HRGN shape = CreateRectRgn(3, 2, 37, 27), hole = CreateRectRgn(20, 10, 30, 14);
        CombineRgn(shape, shape, hole, RGN_DIFF);
        if (call == 0) {
          FillRect(s.dc, Rect(3, 2, 37, 27), brush);
          SetRectRgn(shape, 3, 2, 37, 27);
        } else if (call == 1) {
          FillRgn(s.dc, shape, brush);
        } else {
          HGDIOBJ old = SelectObject(s.dc, brush);
          PatBlt(s.dc, 3, 2, 34, 25, PATCOPY);
          SelectObject(s.dc, old);
          SetRectRgn(shape, 3, 2, 37, 27);
        }
        int wrong = 0, filled = 0;
        for (int y = 0; y < 30; ++y)
          for (int x = 0; x < 40; ++x) {
            COLORREF expected = RGB(255, 255, 255);
            if (PtInRegion(clip, x, y) && PtInRegion(shape, x, y)) {
              const int px = ((x - origin.X) % pt.w + pt.w) % pt.w, py = ((y - origin.Y) % pt.h + pt.h) % pt.h;
              const Cardinal p = patternPixel(px, py);
              expected = pt.mono ? ((p & 0xFFFFFF) ? RGB(255, 0, 0) : RGB(0, 0, 255))
                                 : RGB(Byte(p >> 16), Byte(p >> 8), Byte(p));
              ++filled;
            }
            wrong += s.At(x, y) != expected;
          }
        EXPECT_EQ(wrong, 0) << pt.w << " x " << pt.h << (pt.mono ? " mono" : "") << " from " << origin.X << ","
                            << origin.Y << " call " << call;
        EXPECT_GT(filled, 500);
        DeleteObject(clip);
        DeleteObject(shape);
        DeleteObject(hole);
        DeleteObject(brush);
      }
}

// Solid fills set their pixels block by block, with wide stores where the
// processor has them: rectangles of every width from none to past a few
// stores, at each offset from a store's alignment, with and without a clip
// with holes, set exactly the pixels of the rectangle inside the clip, and
// frames exactly their ring.
TEST(FillRoads, SolidFillsOfEveryWidthSetThePixelsOfTheRectangleInsideTheClip) {
  HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
  for (bool clipped : {false, true})
    for (int call = 0; call < 2; ++call) {
      int wrong = 0, filled = 0;
      for (int width = 0; width <= 41; ++width)
        for (int left = 0; left < 9; ++left) {
          TSurface s(60, 16);
          PatBlt(s.dc, 0, 0, 60, 16, WHITENESS);
          HRGN clip = ClipWithHoles(60, 16);
          if (clipped) SelectClipRgn(s.dc, clip);
          const TRect r = Rect(left, 2, left + width, 14);
          if (call == 0)
            FillRect(s.dc, r, brush);
          else
            FrameRect(s.dc, r, brush);
          TRect inner = r;
          InflateRect(inner, -1, -1);
          for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 60; ++x) {
              const bool inRect = PtInRect(r, TPoint(x, y)) && (call == 0 || !PtInRect(inner, TPoint(x, y)));
              const bool set = inRect && (!clipped || PtInRegion(clip, x, y));
              filled += set;
              wrong += s.At(x, y) != (set ? RGB(10, 200, 30) : RGB(255, 255, 255));
            }
          DeleteObject(clip);
        }
      EXPECT_EQ(wrong, 0) << (clipped ? "clipped " : "") << (call == 0 ? "FillRect" : "FrameRect");
      EXPECT_GT(filled, 2000);
    }
  DeleteObject(brush);
}

// Image lists drawn under a clip with holes, in each style, set the pixels
// they set without the clip, inside the clip only.
TEST(ImageListRoads, ImagesUnderAClipWithHolesSetTheirPixelsInsideIt) {
  TImageList list(nullptr, 12, 10);
  TBitmap image;
  image.SetPixelFormat(pf32bit);
  image.SetSize(12, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      image.ScanLine(y)[x] = (x + y) % 5 == 0 ? 0xFFFF00FFu : x == 3 ? 0xFFFFFFFFu : 0xFF000000u | Cardinal(x * 20 << 16 | y * 25);
  list.AddMasked(&image, TColor(0xFF00FF));
  struct Style {
    UINT flags;
    COLORREF bk;
    bool enabled;
  } styles[] = {{ILD_TRANSPARENT, CLR_NONE, true}, {ILD_NORMAL, RGB(0, 128, 0), true}, {ILD_BLEND50, CLR_NONE, true},
                {ILD_MASK, CLR_NONE, true},        {ILD_MASK, RGB(1, 2, 3), true},     {ILD_TRANSPARENT, CLR_NONE, false},
                {ILD_NORMAL, RGB(9, 9, 99), false}};
  constexpr int kW = 40, kH = 26;
  HRGN clip = ClipWithHoles(kW, kH);
  for (const Style& st : styles)
    for (const TPoint at : {TPoint(2, 2), TPoint(4, 6), TPoint(-3, 17), TPoint(30, -4)}) {
      TSurface whole(kW, kH), cut(kW, kH);
      for (TSurface* s : {&whole, &cut}) PatBlt(s->dc, 0, 0, kW, kH, WHITENESS);
      SelectClipRgn(cut.dc, clip);
      list.DrawImage(0, whole.dc, at.X, at.Y, st.flags, st.bk, CLR_DEFAULT, st.enabled);
      list.DrawImage(0, cut.dc, at.X, at.Y, st.flags, st.bk, CLR_DEFAULT, st.enabled);
      int wrong = 0, drawn = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          drawn += whole.At(x, y) != 0xFFFFFF;
          wrong += cut.At(x, y) != (PtInRegion(clip, x, y) ? whole.At(x, y) : 0xFFFFFF);
        }
      EXPECT_EQ(wrong, 0) << st.flags << " at " << at.X << "," << at.Y;
      EXPECT_GT(drawn, 0);
    }
  DeleteObject(clip);
}

namespace {

// A raster of w x h pixels, white, with a font selected.
struct TTextRaster : TSurface {
  TTextRaster(int w, int h) : TSurface(w, h) { PatBlt(dc, 0, 0, w, h, WHITENESS); }
};

}  // namespace

// Texts in the test fonts (sizes, bold, italic, umlauts; transparent and
// opaque, clipped to a rectangle and to a clip with a hole, through
// ExtTextOut and DrawText with an end ellipsis) drawn the first time from
// their glyphs set the pixels the painter sets on the general road, and so
// does their second drawing, from the text's mask; their widths and partial
// extents and DrawText's CALCRECT rectangles are the general road's.
TEST(TextRoads, FirstDrawingsFromGlyphsEqualThePaintersPixelsAndWidths) {
  struct Font {
    const char* face;
    int height, weight;
    bool italic;
  } fonts[] = {{"MS Sans Serif", -11, 400, false}, {"Tahoma", -11, 700, false}, {"Arial", -13, 400, true},
               {"Times New Roman", -15, 400, false}, {"Times New Roman", -12, 700, true}, {"Courier New", -12, 400, false},
               {"Tahoma", -8, 400, false}, {"Verdana", 16, 400, false}, {"Arial", -20, 700, true}};
  const char* texts[] = {"Müller 12345", "Größe: 12,5 € – ÄÖÜ äöü ß", "fi ff ffl office W/V To Ta \"Ja\"",
                         "Bestellung für Gärtnerei Schönberg & Söhne, Überlingen", "Zeile 7, Wert 42 …"};
  HRGN region = CreateRectRgn(0, 0, 300, 40);
  HRGN hole = CreateRectRgn(30, 6, 61, 30);
  CombineRgn(region, region, hole, RGN_DIFF);
  int n = 0;
  for (const Font& f : fonts)
    for (const char* base : texts)
      for (int variant = 0; variant < 4; ++variant) {
        const String text = String(base) + " " + std::to_string(n++);
        TLogFont lf;
        lf.lfFaceName = f.face;
        lf.lfHeight = f.height;
        lf.lfWeight = f.weight;
        lf.lfItalic = f.italic;
        TLogFont general = lf;  // the same font, kept apart: its texts are new to it too
        general.lfOutPrecision = OUT_TT_PRECIS;
        HFONT roadFont = CreateFontIndirect(lf), generalFont = CreateFontIndirect(general);
        const TRect box(3, 2, 250, 36);
        struct TResult {
          int width = 0;
          std::vector<int> partial;
          TRect calc;
        };
        auto draw = [&](TTextRaster& ras, HFONT font, TResult& result) {
          HGDIOBJ old = SelectObject(ras.dc, font);
          TSize size;
          GetTextExtentPoint32(ras.dc, text, &size);
          result.width = size.cx;
          result.partial.assign(text.size(), -1);
          GetTextExtentExPoint(ras.dc, text, 100, nullptr, result.partial.data(), nullptr);
          if (variant == 2) SelectClipRgn(ras.dc, region);
          SetTextColor(ras.dc, RGB(20, 40, 60));
          SetBkColor(ras.dc, RGB(200, 220, 240));
          SetBkMode(ras.dc, variant == 1 ? OPAQUE : TRANSPARENT);
          if (variant == 3) {
            TRect narrow(5, 4, 5 + size.cx * 2 / 3, 30), calc = narrow;
            DrawText(ras.dc, text, calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_CALCRECT);
            result.calc = calc;
            DrawText(ras.dc, text, narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_VCENTER);
          } else {
            ExtTextOut(ras.dc, 9, 5, variant == 0 ? 0u : UINT(ETO_CLIPPED), &box, text, nullptr);
          }
          SelectClipRgn(ras.dc, nullptr);
          SelectObject(ras.dc, old);
        };
        TTextRaster painter(300, 40), first(300, 40), second(300, 40);
        TResult a, b, c;
        SetGlyphRoad(false);
        draw(painter, generalFont, a);
        SetGlyphRoad(true);
        draw(first, roadFont, b);
        draw(second, roadFont, c);
        const std::string what = std::string(f.face) + " " + std::to_string(f.height) + " \"" + text + "\" variant " +
                                 std::to_string(variant);
        EXPECT_EQ(b.width, a.width) << what;
        EXPECT_EQ(b.partial, a.partial) << what;
        EXPECT_EQ(b.calc, a.calc) << what;
        int firstDiffers = 0, secondDiffers = 0, ink = 0;
        for (int y = 0; y < 40; ++y)
          for (int x = 0; x < 300; ++x) {
            ink += painter.At(x, y) == RGB(20, 40, 60);
            firstDiffers += first.At(x, y) != painter.At(x, y);
            secondDiffers += second.At(x, y) != painter.At(x, y);
          }
        EXPECT_EQ(firstDiffers, 0) << what;
        EXPECT_EQ(secondDiffers, 0) << what;
        EXPECT_GT(ink, 0) << what;
        DeleteObject(roadFont);
        DeleteObject(generalFont);
      }
  SetGlyphRoad(true);
  DeleteObject(region);
  DeleteObject(hole);
}

// A text reaching further from its origin than a mask's columns hold (tens of
// thousands of pixels) is drawn the second time as the first, its far end
// where the first drawing put it: left of the surface, and past the reach.
TEST(TextRoads, ATextTooLongForAMaskIsDrawnAgainAsTheFirstTime) {
  TLogFont lf;
  lf.lfFaceName = "Tahoma";
  lf.lfHeight = -11;
  HFONT font = CreateFontIndirect(lf);
  String text;
  for (int i = 0; i < 9000; ++i) text += i % 10 == 9 ? ' ' : char('a' + i % 26);
  text += " Ende 1234";
  TTextRaster first(300, 20), second(300, 20);
  int width = 0;
  for (TTextRaster* ras : {&first, &second}) {
    SelectObject(ras->dc, font);
    TSize size;
    GetTextExtentPoint32(ras->dc, text, &size);
    width = size.cx;
    SetBkMode(ras->dc, TRANSPARENT);
    TextOut(ras->dc, 250 - size.cx, 3, text);
  }
  ASSERT_GT(width, 40000);
  int ink = 0, differ = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 300; ++x) {
      ink += first.At(x, y) == 0;
      differ += second.At(x, y) != first.At(x, y);
    }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(differ, 0);
  for (TTextRaster* ras : {&first, &second}) SelectObject(ras->dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}
