// The short roads of the drawing calls against their general ones: regions
// combined with a rectangle in place, clip sequences on a DC, blits and
// stretches, image lists and transparent bitmaps under clips with holes, and
// texts drawn the first time. Each road must give what the general one gives,
// pixel for pixel and band for band.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gui/Gdi.h"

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
