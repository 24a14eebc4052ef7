// Pixel work on raster DCs: brushes (solid, hatched, pattern) anchored at the
// brush origin in device space, fills, pens with ROP2, lines without their end
// point, shapes, the focus rectangle, and blits with any ternary raster code.
// Everything here writes QImage pixels directly; nothing is antialiased.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/SysServices.h"

#include <QBrush>
#include <QPen>
#include <QTransform>

using namespace gdi_detail;

namespace {

constexpr Cardinal kRgbMask = 0x00FFFFFF;

inline Cardinal* Row(QImage& img, int y) { return reinterpret_cast<Cardinal*>(img.scanLine(y)); }

// 8x8 hatch patterns, one byte per row, bit 7 = leftmost pixel; a set bit is the hatch line.
constexpr Byte kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

inline int Mod(int a, int m) { return ((a % m) + m) % m; }

COLORREF PenColor(TDeviceContext& dc) {
  static const HPEN dcPen = static_cast<HPEN>(GetStockObject(DC_PEN));
  if (dc.Pen == dcPen) return dc.DCPenColor;
  return dc.Pen ? dc.Pen->LogPen().lopnColor : 0;
}

// A solid brush's colour: the DC's own for the DC brush.
COLORREF SolidColor(const TDeviceContext& dc, HBRUSH brush) {
  static const HBRUSH dcBrush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
  return brush == dcBrush ? dc.DCBrushColor : brush->LogBrush().lbColor;
}

bool NullPen(TDeviceContext& dc) { return !dc.Pen || (dc.Pen->LogPen().lopnStyle & PS_STYLE_MASK) == PS_NULL; }
bool NullBrush(HBRUSH b) { return !b || b->LogBrush().lbStyle == BS_NULL; }

// The same for every visible span of a device region.
template <class F>
void ForVisibleSpans(TDeviceContext& dc, const TRegionData& area, F&& fn) {
  QImage* img = dc.Surface();
  if (!img) return;
  if (area.Bands().size() == 1 && area.Bands()[0].Spans.size() == 1) {
    ForVisibleSpansInRect(dc, area.Box(), fn);
    return;
  }
  const TRegionData vis = Combine(area, dc.Visible(), RGN_AND);
  for (auto& band : vis.Bands())
    for (int y = band.Top; y < band.Bottom; ++y) {
      Cardinal* row = Row(*img, y);
      for (auto& s : band.Spans) fn(s.first, s.second, y, row);
    }
}

const TRegionData& NoPixels() {
  static const TRegionData none;
  return none;
}

// Pen pixels: one device pixel with the pen colour and the DC's ROP2.
struct TPenPlotter {
  TDeviceContext& dc;
  QImage* img;
  // What is visible: the DC's own region, which no call changes while a line is drawn.
  const TRegionData& vis;
  Cardinal pen;
  Cardinal bk;
  int rop2;
  int width;
  int style;
  bool opaque;
  int step = 0;
  // On a vector device the pixels go out as runs of one row and colour.
  QPainter* vector = nullptr;
  int runY = 0, runX0 = 0, runX1 = 0;
  Cardinal runColour = 0;

  explicit TPenPlotter(TDeviceContext& d)
      : dc(d), img(d.Surface()), vis(img ? d.Visible() : NoPixels()), pen(ColorRefToPixel(PenColor(d))),
        bk(ColorRefToPixel(d.St.BkColor)), rop2(d.St.Rop2), width(d.Pen && d.Pen->LogPen().lopnWidth.X > 0 ? d.LengthToDevice(d.Pen->LogPen().lopnWidth.X) : 1),
        style(d.Pen ? int(d.Pen->LogPen().lopnStyle & PS_STYLE_MASK) : int(PS_SOLID)), opaque(d.St.BkMode == OPAQUE) {
    if (width > 1 && style != PS_SOLID && style != PS_INSIDEFRAME) width = 1;  // styled pens are cosmetic
    if (!img) vector = VectorPainter(d);
  }
  ~TPenPlotter() { Flush(); }
  TPenPlotter(const TPenPlotter&) = delete;
  TPenPlotter& operator=(const TPenPlotter&) = delete;

  void Flush() {
    if (vector && runX1 > runX0) vector->fillRect(QRect(runX0, runY, runX1 - runX0, 1), QColor::fromRgb(runColour));
    runX0 = runX1 = 0;
  }

  // A pen pixel where the pixel below is not known: the mix with white paper,
  // left out where the mix would keep what is there.
  void VectorPut(int x, int y, Cardinal colour) {
    Cardinal v = colour;
    if (rop2 != R2_COPYPEN) {
      const Cardinal r0 = Rop2(rop2, colour, 0) & kRgbMask, r1 = Rop2(rop2, colour, kRgbMask) & kRgbMask;
      if (r0 == 0 && r1 == kRgbMask) return;
      v = 0xFF000000u | r1;
    }
    if (runX1 > runX0 && y == runY && x == runX1 && v == runColour) {
      ++runX1;
      return;
    }
    Flush();
    runY = y;
    runX0 = x;
    runX1 = x + 1;
    runColour = v;
  }

  // Whether the style's dash pattern is "on" at this step.
  bool On(int n) const {
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6}, dashdotdot{9, 3, 3, 3, 3, 3},
        alternate{1, 1};
    const std::vector<int>* pattern = nullptr;
    switch (style) {
      case PS_DASH: pattern = &dash; break;
      case PS_DOT: pattern = &dot; break;
      case PS_DASHDOT: pattern = &dashdot; break;
      case PS_DASHDOTDOT: pattern = &dashdotdot; break;
      case PS_ALTERNATE: pattern = &alternate; break;
      default: return true;
    }
    int total = 0;
    for (int v : *pattern) total += v;
    int k = n % total;
    for (size_t i = 0; i < pattern->size(); ++i) {
      if (k < (*pattern)[i]) return i % 2 == 0;
      k -= (*pattern)[i];
    }
    return true;
  }

  void Put(int x, int y, Cardinal colour) {
    if (vector) return VectorPut(x, y, colour);
    if (!vis.Contains(x, y)) return;
    Set(Row(*img, y)[x], colour);
  }

  void Set(Cardinal& d, Cardinal colour) const {
    d = rop2 == R2_COPYPEN ? colour : 0xFF000000u | (Rop2(rop2, colour, d) & kRgbMask);
  }

  bool Dashed() const {
    return style == PS_DASH || style == PS_DOT || style == PS_DASHDOT || style == PS_DASHDOTDOT || style == PS_ALTERNATE;
  }

  // A one-pixel solid line along a row or a column of a raster device: the
  // pixels Plot would set, found span by span instead of pixel by pixel.
  bool Straight(TPoint a, TPoint b) {
    if (!img || width > 1 || Dashed() || (a.X != b.X && a.Y != b.Y)) return false;
    const int n = std::abs(b.X - a.X) + std::abs(b.Y - a.Y);
    step += n;
    const int lo = a.X == b.X ? (a.Y < b.Y ? a.Y : b.Y + 1) : (a.X < b.X ? a.X : b.X + 1), hi = lo + n;
    for (const auto& band : vis.Bands()) {
      if (a.Y == b.Y) {
        if (a.Y < band.Top || a.Y >= band.Bottom) continue;
        Cardinal* row = Row(*img, a.Y);
        for (const auto& sp : band.Spans) {
          const int from = std::max(lo, sp.first), to = std::min(hi, sp.second);
          if (from >= to) continue;
          if (rop2 == R2_COPYPEN) FillPixels(row + from, size_t(to - from), pen);
          else
            for (int x = from; x < to; ++x) Set(row[x], pen);
        }
        break;
      }
      const int top = std::max(lo, band.Top), bottom = std::min(hi, band.Bottom);
      if (top >= bottom) continue;
      for (const auto& sp : band.Spans)
        if (a.X >= sp.first && a.X < sp.second) {
          uchar* bits = img->bits();
          const qsizetype line = img->bytesPerLine();
          for (int y = top; y < bottom; ++y) Set(reinterpret_cast<Cardinal*>(bits + y * line)[a.X], pen);
          break;
        }
    }
    return true;
  }

  void Plot(int x, int y) {
    if (!img && !vector) return;
    const bool on = On(step++);
    if (!on && !opaque) return;
    const Cardinal c = on ? pen : bk;
    if (width <= 1) {
      Put(x, y, c);
      return;
    }
    const int half = width / 2;
    for (int dy = -half; dy < width - half; ++dy)
      for (int dx = -half; dx < width - half; ++dx) Put(x + dx, y + dy, c);
  }

  // Bresenham from a to b (device), leaving out b.
  void Line(TPoint a, TPoint b) {
    // Wide solid pens are shapes a vector device draws itself; cosmetic and
    // styled ones go pixel by pixel as on a raster device, so that dots fall alike.
    if (vector && width > 1 && rop2 == R2_COPYPEN) {
      QPen qp(QColor::fromRgb(pen), width, Qt::SolidLine, Qt::FlatCap);
      vector->setPen(qp);
      vector->drawLine(QPoint(a.X, a.Y), QPoint(b.X, b.Y));
      return;
    }
    if (Straight(a, b)) return;
    int x = a.X, y = a.Y;
    const int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
    const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    int err = dx + dy;
    while (x != b.X || y != b.Y) {
      Plot(x, y);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }

  void Region(const TRegionData& rgn) {
    if (vector) {
      for (auto& r : rgn.Rects()) vector->fillRect(RectToQRect(r), QColor::fromRgb(pen));
      return;
    }
    if (!img) return;
    const TRegionData r = Combine(rgn, vis, RGN_AND);
    for (auto& band : r.Bands())
      for (int y = band.Top; y < band.Bottom; ++y)
        for (auto& s : band.Spans)
          for (int x = s.first; x < s.second; ++x) Put(x, y, pen);
  }
};

TRegionData Outline(const TRegionData& shape, int width) {
  TRegionData eroded = shape;
  for (auto [dx, dy] : {std::pair{-width, 0}, std::pair{width, 0}, std::pair{0, -width}, std::pair{0, width}}) {
    TRegionData s = shape;
    s.Offset(dx, dy);
    eroded = Combine(eroded, s, RGN_AND);
  }
  return Combine(shape, eroded, RGN_DIFF);
}

int PenWidth(TDeviceContext& dc) {
  return dc.Pen && dc.Pen->LogPen().lopnWidth.X > 0 ? dc.LengthToDevice(dc.Pen->LogPen().lopnWidth.X) : 1;
}

// Fills a shape region (device space) with the brush and outlines it with the pen.
void FillAndOutline(TDeviceContext& dc, const TRegionData& shape) {
  if (!NullBrush(dc.Brush)) FillRegionDevice(dc, shape, dc.Brush, 0xF0);
  if (!NullPen(dc)) {
    TPenPlotter pen(dc);
    pen.Region(Outline(shape, PenWidth(dc)));
  }
}

Cardinal SysPixel(int index) { return ColorRefToPixel(GetSysColor(index)); }

bool NeedsSource(Byte code) { return ((code >> 2) & 0x33) != (code & 0x33); }
bool NeedsPattern(Byte code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

}  // namespace

namespace gdi_detail {

bool LayerPixel(Byte code, Cardinal p, Cardinal s, Cardinal& out) {
  const Cardinal r0 = Rop3(code, p, s, 0) & kRgbMask, r1 = Rop3(code, p, s, kRgbMask) & kRgbMask;
  if (r0 == r1) {
    out = 0xFF000000u | r0;
    return true;
  }
  if (r0 == 0 && r1 == kRgbMask) return false;
  out = 0xFF000000u | (NeedsSource(code) ? s & kRgbMask : r1);
  return true;
}

QPainter* VectorPainter(TDeviceContext& dc) {
  if (dc.Surface()) return nullptr;
  QPainter* p = dc.Device().Painter();
  if (!p) return nullptr;
  p->setClipRegion(RegionToQRegion(dc.Visible()));
  p->setRenderHint(QPainter::Antialiasing, false);
  return p;
}

bool BrushPixel(TDeviceContext& dc, HBRUSH brush, Integer x, Integer y, Cardinal& pixel) {
  if (!brush) return false;
  const TLogBrush& lb = brush->LogBrush();
  // The brush origin is the window's, wherever the window lies on the surface.
  x -= dc.Org.X;
  y -= dc.Org.Y;
  const int px = Mod(x - dc.St.BrushOrg.X, 8), py = Mod(y - dc.St.BrushOrg.Y, 8);
  switch (lb.lbStyle) {
    case BS_NULL: return false;
    case BS_HATCHED: {
      const int h = lb.lbHatch >= 0 && lb.lbHatch < 6 ? int(lb.lbHatch) : 0;
      if (kHatch[h][py] & (0x80 >> px)) {
        pixel = ColorRefToPixel(lb.lbColor);
        return true;
      }
      if (dc.St.BkMode != OPAQUE) return false;
      pixel = ColorRefToPixel(dc.St.BkColor);
      return true;
    }
    case BS_PATTERN: {
      const auto& pat = brush->Pattern();
      if (!pat) return false;
      const int w = pat->Width(), h = pat->Height();
      const Cardinal p = pat->ScanLine(Mod(y - dc.St.BrushOrg.Y, h))[Mod(x - dc.St.BrushOrg.X, w)];
      if (pat->BitsPerPixel() == 1)
        pixel = ColorRefToPixel((p & kRgbMask) ? dc.St.BkColor : dc.St.TextColor);
      else
        pixel = 0xFF000000u | p;
      return true;
    }
    default:
      pixel = ColorRefToPixel(SolidColor(dc, brush));
      return true;
  }
}

// Fills on a vector device: copies of the pattern, black and white only.
void PaintRegion(QPainter& p, TDeviceContext& dc, const TRegionData& rgn, HBRUSH brush, Byte rop3) {
  QBrush qb;
  if (rop3 == 0x00 || rop3 == 0xFF) {
    qb = QBrush(rop3 ? Qt::white : Qt::black);
  } else if (rop3 == 0xF0 && brush) {
    const TLogBrush& lb = brush->LogBrush();
    if (lb.lbStyle == BS_HATCHED) {
      static constexpr Qt::BrushStyle hatch[6] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                  Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      if (dc.St.BkMode == OPAQUE)
        for (auto& r : rgn.Rects()) p.fillRect(RectToQRect(r), ColorRefToQColor(dc.St.BkColor));
      qb = QBrush(ColorRefToQColor(lb.lbColor), hatch[lb.lbHatch >= 0 && lb.lbHatch < 6 ? lb.lbHatch : 0]);
    } else if (lb.lbStyle == BS_PATTERN && brush->Pattern()) {
      QImage tile = brush->Pattern()->Data().image.copy();
      if (brush->Pattern()->BitsPerPixel() == 1)
        for (int y = 0; y < tile.height(); ++y) {
          auto* line = reinterpret_cast<Cardinal*>(tile.scanLine(y));
          for (int x = 0; x < tile.width(); ++x)
            line[x] = ColorRefToPixel((line[x] & kRgbMask) ? dc.St.BkColor : dc.St.TextColor);
        }
      qb = QBrush(tile);
      qb.setTransform(QTransform::fromTranslate(dc.St.BrushOrg.X + dc.Org.X, dc.St.BrushOrg.Y + dc.Org.Y));
    } else {
      Cardinal px = 0;
      if (!BrushPixel(dc, brush, 0, 0, px)) return;
      qb = QBrush(QColor::fromRgb(px));
    }
  } else {
    return;
  }
  for (auto& r : rgn.Rects()) p.fillRect(RectToQRect(r), qb);
}

void FillRegionDevice(TDeviceContext& dc, const TRegionData& rgn, HBRUSH brush, Byte rop3) {
  const bool usesPattern = NeedsPattern(rop3);
  if (usesPattern && NullBrush(brush)) return;
  if (QPainter* p = VectorPainter(dc)) {
    if (rop3 == 0x00 || rop3 == 0xFF || (rop3 == 0xF0 && brush)) {
      PaintRegion(*p, dc, rgn, brush, rop3);
      return;
    }
    if (rgn.IsEmpty()) return;
    const TRect box = rgn.Box();
    QImage layer(box.Width(), box.Height(), QImage::Format_ARGB32);
    layer.fill(0);
    for (auto& band : rgn.Bands())
      for (int y = band.Top; y < band.Bottom; ++y) {
        Cardinal* row = Row(layer, y - box.Top);
        for (auto& sp : band.Spans)
          for (int x = sp.first; x < sp.second; ++x) {
            Cardinal pat = 0;
            if (usesPattern && !BrushPixel(dc, brush, x, y, pat)) continue;
            LayerPixel(rop3, pat, 0, row[x - box.Left]);
          }
      }
    p->drawImage(box.Left, box.Top, layer);
    return;
  }
  // The common case, a solid colour copied, fills whole spans.
  Cardinal solid = 0;
  if (rop3 == 0xF0 && brush->LogBrush().lbStyle == BS_SOLID && BrushPixel(dc, brush, 0, 0, solid)) {
    ForVisibleSpans(dc, rgn, [&](int x0, int x1, int, Cardinal* row) {
      FillPixels(row + x0, static_cast<size_t>(x1 - x0), solid);
    });
    return;
  }
  // A pattern copied, as a tiled picture is filled: each span takes its
  // row of the pattern again and again, from the column under its start.
  if (rop3 == 0xF0 && brush->LogBrush().lbStyle == BS_PATTERN && brush->Pattern()) {
    const TGdiBitmap& pattern = *brush->Pattern();
    const int w = pattern.Width(), h = pattern.Height();
    const bool mono = pattern.BitsPerPixel() == 1;
    const Cardinal text = ColorRefToPixel(dc.St.TextColor), back = ColorRefToPixel(dc.St.BkColor);
    // The pattern's column and row of a device pixel, as BrushPixel finds them.
    const int ox = dc.Org.X + dc.St.BrushOrg.X, oy = dc.Org.Y + dc.St.BrushOrg.Y;
    if (w > 0 && h > 0) {
      ForVisibleSpans(dc, rgn, [&](int x0, int x1, int y, Cardinal* row) {
        const Cardinal* in = pattern.ScanLine(Mod(y - oy, h));
        if (w == 1) {
          FillPixels(row + x0, size_t(x1 - x0), mono ? ((in[0] & kRgbMask) ? back : text) : 0xFF000000u | in[0]);
          return;
        }
        for (int x = x0, column = Mod(x0 - ox, w); x < x1; column = 0) {
          const int n = std::min(w - column, x1 - x);
          Cardinal* out = row + x;
          if (mono)
            for (int i = 0; i < n; ++i) out[i] = (in[column + i] & kRgbMask) ? back : text;
          else
            for (int i = 0; i < n; ++i) out[i] = 0xFF000000u | in[column + i];
          x += n;
        }
      });
      return;
    }
  }
  ForVisibleSpans(dc, rgn, [&](int x0, int x1, int y, Cardinal* row) {
    for (int x = x0; x < x1; ++x) {
      Cardinal p = 0;
      if (usesPattern && !BrushPixel(dc, brush, x, y, p)) continue;
      row[x] = 0xFF000000u | (Rop3(rop3, p, 0, row[x]) & kRgbMask);
    }
  });
}

void FillRectDevice(TDeviceContext& dc, const TRect& r, HBRUSH brush, Byte rop3) {
  // A solid colour copied on a raster surface, the common case, makes no region.
  if (rop3 == 0xF0 && brush && brush->LogBrush().lbStyle == BS_SOLID && dc.Surface()) {
    const Cardinal solid = ColorRefToPixel(SolidColor(dc, brush));
    ForVisibleBlocksInRect(dc, r, [&](int x0, int x1, int top, int bottom, uchar* bits, qsizetype line) {
      FillPixelBlock(bits, line, x0, x1, top, bottom, solid);
    });
    return;
  }
  FillRegionDevice(dc, RectRegion(r), brush, rop3);
}

namespace {

// A block filled by 32-byte stores, the last ones of a row overlapping the
// ones before (they set the same value): a cell's rows then fill at the speed
// the caches take the pixels in, which the C library's fill, called row by
// row, does not reach.
__attribute__((target("avx2"))) void FillBlockWide(uchar* bits, qsizetype line, int x0, int x1, int top,
                                                   int bottom, Cardinal value) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
  const size_t count = size_t(x1 - x0);
  for (int y = top; y < bottom; ++y) {
    Cardinal* p = reinterpret_cast<Cardinal*>(bits + y * line) + x0;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), v);
    if (i < count) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + count - 8), v);
  }
}

const bool gWideStores = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

}  // namespace

void FillPixelBlock(uchar* bits, qsizetype line, int x0, int x1, int top, int bottom, Cardinal value) {
  if (x1 - x0 >= 8 && gWideStores) return FillBlockWide(bits, line, x0, x1, top, bottom, value);
  for (int y = top; y < bottom; ++y) FillPixels(reinterpret_cast<Cardinal*>(bits + y * line) + x0, size_t(x1 - x0), value);
}

HBRUSH SolidBrushFor(COLORREF color) {
  // The most recent colours; an evicted brush is freed, as these brushes are
  // only ever used for the call at hand, never selected.
  static std::vector<HBRUSH>& cache = *new std::vector<HBRUSH>;
  color &= kRgbMask;
  for (size_t i = cache.size(); i-- > 0;)
    if (cache[i]->LogBrush().lbColor == color) return cache[i];
  if (cache.size() >= 64) {
    delete cache.front();
    cache.erase(cache.begin());
  }
  HBRUSH brush = CreateSolidBrush(color);
  MarkStockObject(brush);
  cache.push_back(brush);
  return brush;
}

}  // namespace gdi_detail

// ---------------------------------------------------------------------------
// Fills
// ---------------------------------------------------------------------------

int FillRect(HDC dc, const TRect& r, HBRUSH brush) {
  if (!dc || !brush) return 0;
  if (dc->Recording()) dc->Record({"FillRect", r, brush->LogBrush().lbColor, {}, 0});
  FillRectDevice(*dc, dc->ToDevice(r), brush, 0xF0);
  return 1;
}

int FrameRect(HDC dc, const TRect& r, HBRUSH brush) {
  if (!dc || !brush || r.IsEmpty()) return 0;
  if (dc->Recording()) dc->Record({"FrameRect", r, brush->LogBrush().lbColor, {}, 0});
  const TRect d = dc->ToDevice(r);
  if (dc->Surface()) {
    // The ring as four sides, each filled on its own: the same pixels as the
    // ring's region, without making it (a side of a thin frame is filled twice,
    // which a copy leaves as it is).
    FillRectDevice(*dc, TRect(d.Left, d.Top, d.Right, d.Top + 1), brush, 0xF0);
    FillRectDevice(*dc, TRect(d.Left, d.Bottom - 1, d.Right, d.Bottom), brush, 0xF0);
    FillRectDevice(*dc, TRect(d.Left, d.Top + 1, d.Left + 1, d.Bottom - 1), brush, 0xF0);
    FillRectDevice(*dc, TRect(d.Right - 1, d.Top + 1, d.Right, d.Bottom - 1), brush, 0xF0);
    return 1;
  }
  TRect inner = d;
  InflateRect(inner, -1, -1);
  FillRegionDevice(*dc, Combine(RectRegion(d), RectRegion(inner), RGN_DIFF), brush, 0xF0);
  return 1;
}

BOOL InvertRect(HDC dc, const TRect& r) {
  if (!dc) return false;
  if (dc->Recording()) dc->Record({"InvertRect", r, 0, {}, 0});
  FillRectDevice(*dc, dc->ToDevice(r), nullptr, 0x55);
  return true;
}

BOOL DrawFocusRect(HDC dc, const TRect& r) {
  if (!dc || r.IsEmpty()) return false;
  if (dc->Recording()) dc->Record({"DrawFocusRect", r, 0, {}, 0});
  const TRect d = dc->ToDevice(r);
  TRect inner = d;
  InflateRect(inner, -1, -1);
  const TRegionData frame = Combine(RectRegion(d), RectRegion(inner), RGN_DIFF);
  // Every other pixel of the frame, counted in device space (the window's, wherever
  // it lies on its surface), is inverted.
  const Cardinal text = ColorRefToPixel(dc->St.TextColor), bk = ColorRefToPixel(dc->St.BkColor);
  const int phase = dc->Org.X + dc->Org.Y;
  if (QPainter* p = VectorPainter(*dc)) {
    // Inverted against white paper: the dots that would not stay white.
    QImage layer(d.Width(), d.Height(), QImage::Format_ARGB32);
    layer.fill(0);
    for (const TRect& r : frame.Rects())
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
          const Cardinal v = (kRgbMask ^ ((((x + y - phase) & 1) == 0 ? bk : text))) & kRgbMask;
          if (v != kRgbMask) Row(layer, y - d.Top)[x - d.Left] = 0xFF000000u | v;
        }
    p->drawImage(d.Left, d.Top, layer);
    return true;
  }
  ForVisibleSpans(*dc, frame, [&](int x0, int x1, int y, Cardinal* row) {
    for (int x = x0; x < x1; ++x) row[x] ^= (((x + y - phase) & 1) == 0 ? bk : text) & kRgbMask;
  });
  return true;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (!dc) return false;
  TRect r(std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height));
  if (dc->Recording()) dc->Record({"PatBlt", r, dc->Brush ? dc->Brush->LogBrush().lbColor : 0, {}, rop});
  FillRectDevice(*dc, dc->ToDevice(r), dc->Brush, Byte(rop >> 16));
  return true;
}

// ---------------------------------------------------------------------------
// Lines and shapes
// ---------------------------------------------------------------------------

BOOL MoveToEx(HDC dc, int x, int y, TPoint* old) {
  if (!dc) return false;
  if (old) *old = dc->Pos;
  dc->Pos = {x, y};
  return true;
}

BOOL GetCurrentPositionEx(HDC dc, TPoint* pos) {
  if (!dc || !pos) return false;
  *pos = dc->Pos;
  return true;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!dc) return false;
  if (dc->Recording()) dc->Record({"LineTo", TRect(dc->Pos, TPoint(x, y)), PenColor(*dc), {}, 0});
  if (!NullPen(*dc)) {
    TPenPlotter pen(*dc);
    pen.Line(dc->ToDevice(dc->Pos), dc->ToDevice(TPoint(x, y)));
  }
  dc->Pos = {x, y};
  return true;
}

BOOL Polyline(HDC dc, const TPoint* points, int count) {
  if (!dc || !points || count < 2) return false;
  if (dc->Recording()) dc->Record({"Polyline", TRect(points[0], points[count - 1]), PenColor(*dc), {}, UINT(count)});
  if (NullPen(*dc)) return true;
  TPenPlotter pen(*dc);
  for (int i = 0; i + 1 < count; ++i) pen.Line(dc->ToDevice(points[i]), dc->ToDevice(points[i + 1]));
  return true;
}

// Recorded as one call: the rectangle spans every point, the flags count the runs.
BOOL PolyPolyline(HDC dc, const TPoint* points, const DWORD* counts, DWORD polylines) {
  if (!dc || !points || !counts) return false;
  if (dc->Recording()) {
    DWORD total = 0;
    for (DWORD i = 0; i < polylines; ++i) total += counts[i];
    TRect span;
    if (total > 0) span = TRect(points[0], points[0]);
    for (DWORD k = 1; k < total; ++k)
      span = TRect(std::min(span.Left, points[k].X), std::min(span.Top, points[k].Y), std::max(span.Right, points[k].X),
                   std::max(span.Bottom, points[k].Y));
    dc->Record({"PolyPolyline", span, PenColor(*dc), {}, UINT(polylines)});
  }
  if (NullPen(*dc)) return true;
  TPenPlotter pen(*dc);
  const TPoint* p = points;
  for (DWORD i = 0; i < polylines; ++i) {
    for (DWORD k = 0; k + 1 < counts[i]; ++k) pen.Line(dc->ToDevice(p[k]), dc->ToDevice(p[k + 1]));
    p += counts[i];
  }
  return true;
}

BOOL Polygon(HDC dc, const TPoint* points, int count) {
  if (!dc || !points || count < 2) return false;
  if (dc->Recording())
    dc->Record({"Polygon", TRect(points[0], points[count - 1]), dc->Brush ? dc->Brush->LogBrush().lbColor : 0, {},
                UINT(count)});
  std::vector<TPoint> dev(points, points + count);
  for (auto& p : dev) p = dc->ToDevice(p);
  if (!NullBrush(dc->Brush)) {
    const TRegionData fill = PolygonPixels(dev.data(), &count, 1, dc->St.PolyFillMode, !NullPen(*dc));
    FillRegionDevice(*dc, fill, dc->Brush, 0xF0);
  }
  if (!NullPen(*dc)) {
    TPenPlotter pen(*dc);
    for (int i = 0; i < count; ++i) pen.Line(dev[i], dev[(i + 1) % count]);
  }
  return true;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return false;
  TRect r(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
  if (dc->Recording()) dc->Record({"Rectangle", r, dc->Brush ? dc->Brush->LogBrush().lbColor : 0, {}, PenColor(*dc)});
  const TRect d = dc->ToDevice(r);
  if (NullPen(*dc)) {
    // Without a pen GDI fills one pixel less to the right and bottom.
    if (!NullBrush(dc->Brush)) FillRectDevice(*dc, TRect(d.Left, d.Top, d.Right - 1, d.Bottom - 1), dc->Brush, 0xF0);
    return true;
  }
  if (PenWidth(*dc) > 1) {
    FillAndOutline(*dc, RectRegion(d));
    return true;
  }
  // A cosmetic pen walks the border once, so dotted and XOR pens come out right.
  if (!NullBrush(dc->Brush)) FillRectDevice(*dc, TRect(d.Left + 1, d.Top + 1, d.Right - 1, d.Bottom - 1), dc->Brush, 0xF0);
  if (d.IsEmpty()) return true;
  TPenPlotter pen(*dc);
  const TPoint corners[] = {{d.Left, d.Top}, {d.Right - 1, d.Top}, {d.Right - 1, d.Bottom - 1}, {d.Left, d.Bottom - 1}};
  if (d.Width() == 1 || d.Height() == 1) {
    pen.Line(corners[0], corners[2] + TPoint(d.Width() == 1 ? 0 : 1, d.Height() == 1 ? 0 : 1));
    return true;
  }
  for (int i = 0; i < 4; ++i) pen.Line(corners[i], corners[(i + 1) % 4]);
  return true;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return false;
  TRect r(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
  if (dc->Recording()) dc->Record({"Ellipse", r, dc->Brush ? dc->Brush->LogBrush().lbColor : 0, {}, PenColor(*dc)});
  const TRect d = dc->ToDevice(r);
  HRGN rgn = CreateEllipticRgnIndirect(d);
  FillAndOutline(*dc, *rgn);
  DeleteObject(rgn);
  return true;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  if (!dc) return false;
  TRect r(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
  if (dc->Recording()) dc->Record({"RoundRect", r, dc->Brush ? dc->Brush->LogBrush().lbColor : 0, {}, PenColor(*dc)});
  const TRect d = dc->ToDevice(r);
  HRGN rgn = CreateRoundRectRgn(d.Left, d.Top, d.Right, d.Bottom, width, height);
  FillAndOutline(*dc, *rgn);
  DeleteObject(rgn);
  return true;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (!dc) return CLR_INVALID;
  if (dc->Recording()) dc->Record({"SetPixel", TRect(x, y, x + 1, y + 1), color & kRgbMask, {}, 0});
  const TPoint d = dc->ToDevice(TPoint(x, y));
  QImage* img = dc->Surface();
  if (!img || !dc->Visible().Contains(d.X, d.Y)) return CLR_INVALID;
  Row(*img, d.Y)[d.X] = ColorRefToPixel(color);
  return color & kRgbMask;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  if (!dc) return CLR_INVALID;
  const TPoint d = dc->ToDevice(TPoint(x, y));
  QImage* img = dc->Surface();
  if (!img || !dc->Visible().Contains(d.X, d.Y)) return CLR_INVALID;
  return PixelToColorRef(Row(*img, d.Y)[d.X]);
}

// ---------------------------------------------------------------------------
// Blits
// ---------------------------------------------------------------------------

namespace {

// The source pixel in the destination's terms: a monochrome source gives the
// destination's text (0) and background (1) colours. The pixels are read
// where they lie; a source that overlaps the destination on the same surface
// is copied first, since the blit changes it while reading, unless the caller
// reads every source pixel before writing over it (AInPlace: rows copied top
// down, spans of a row left to right, each moved as one block, from a source
// below the destination or level with it and not to its left). Outside the source surface a pixel reads as 0.
struct TSourceReader {
  QImage copy;
  const uchar* bits = nullptr;
  qsizetype line = 0;
  TRect rect;  // the source rectangle (device space)
  bool copied = false;
  bool mono = false;
  bool valid = false;
  int srcWidth = 0, srcHeight = 0;
  Cardinal zero = 0, one = 0;

  TSourceReader(HDC dst, HDC src, const TRect& srcDevice, const TRect& dstDevice, bool AInPlace = false)
      : rect(srcDevice) {
    if (!src || !src->Surface()) return;
    QImage* img = src->Surface();
    srcWidth = img->width();
    srcHeight = img->height();
    if (srcDevice.IsEmpty()) return;
    TRect meet;
    const bool readFirst = srcDevice.Top > dstDevice.Top ||
                           (srcDevice.Top == dstDevice.Top && srcDevice.Left >= dstDevice.Left);
    if (img == dst->Surface() && IntersectRect(meet, srcDevice, dstDevice) && AInPlace && readFirst) {
      // Detached now, so that the writer's rows are these.
      bits = img->bits();
      line = img->bytesPerLine();
    } else if (img == dst->Surface() && IntersectRect(meet, srcDevice, dstDevice)) {
      copy = img->copy(RectToQRect(srcDevice));
      if (copy.isNull()) return;
      copied = true;
      bits = copy.constBits();
      line = copy.bytesPerLine();
    } else {
      bits = img->constBits();
      line = img->bytesPerLine();
    }
    valid = true;
    mono = src->Bitmap && src->Bitmap->BitsPerPixel() == 1;
    zero = ColorRefToPixel(dst->St.TextColor);
    one = ColorRefToPixel(dst->St.BkColor);
  }
  int Width() const { return rect.Width(); }
  int Height() const { return rect.Height(); }
  // Whether the source rectangle's pixel (jx, jy) lies on the source surface.
  bool Inside(int jx, int jy) const {
    return rect.Left + jx >= 0 && rect.Top + jy >= 0 && rect.Left + jx < srcWidth && rect.Top + jy < srcHeight;
  }
  // The pixels of the source rectangle's row jy (a row on the surface):
  // column jx is Row(jy)[Column(jx)].
  const Cardinal* Row(int jy) const { return reinterpret_cast<const Cardinal*>(bits + qsizetype(copied ? jy : rect.Top + jy) * line); }
  int Column(int jx) const { return copied ? jx : rect.Left + jx; }
  Cardinal Raw(int jx, int jy) const { return Inside(jx, jy) ? Row(jy)[Column(jx)] : 0; }
  Cardinal At(int jx, int jy) const {
    const Cardinal p = Raw(jx, jy);
    if (mono) return (p & kRgbMask) ? one : zero;
    return p;
  }
};

// The stretch's sampling: the source column or row of destination column or
// row i (the source pixel under the destination pixel's centre), from the
// other end when mirrored.
inline int Sample(int i, int from, int to, bool flip) {
  const int j = int((Int64(i) * 2 + 1) * from / (Int64(to) * 2));
  return flip ? from - 1 - j : j;
}

// The source column of each destination column, worked out once per blit: -1
// where it lies outside the source surface.
std::vector<int> SourceColumns(const TSourceReader& reader, int dw, int sw, bool flip) {
  std::vector<int> columns(size_t(std::max(dw, 0)));
  for (int ix = 0; ix < dw; ++ix) {
    const int jx = Sample(ix, sw, dw, flip);
    columns[size_t(ix)] = reader.rect.Left + jx >= 0 && reader.rect.Left + jx < reader.srcWidth ? jx : -1;
  }
  return columns;
}

bool DestMono(HDC dst) { return dst->Bitmap && dst->Bitmap->BitsPerPixel() == 1; }

// Writes a raster-op result; monochrome destinations keep black or white only.
// SRCCOPY keeps the source's alpha; every other code works on colour bits only.
inline void Store(Cardinal& d, Cardinal value, bool mono, Byte code) {
  d = code == 0xCC ? value : 0xFF000000u | (value & kRgbMask);
  if (mono) d = (d & kRgbMask) ? 0xFFFFFFFFu : 0xFF000000u;
}

// The pixels a blit's origin and extent cover: a negative extent runs from the
// origin pixel itself towards smaller coordinates, as GDI takes it, so that
// (w - 1, -w) mirrors the columns 0 to w - 1.
TRect ExtentRect(int x, int y, int width, int height) {
  const int left = width < 0 ? x + width + 1 : x, top = height < 0 ? y + height + 1 : y;
  return TRect(left, top, left + std::abs(width), top + std::abs(height));
}

BOOL Blit(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
          DWORD rop, HBITMAP mask, int mx, int my, const char* op) {
  if (!dst) return false;
  const Byte fore = Byte(rop >> 16);
  const Byte back = mask ? Byte(rop >> 24) : fore;
  const TRect logical = ExtentRect(x, y, width, height);
  if (dst->Recording()) dst->Record({op, logical, dst->Brush ? dst->Brush->LogBrush().lbColor : 0, {}, rop});
  if (width == 0 || height == 0) return true;
  const bool source = NeedsSource(fore) || NeedsSource(back);
  if (source && (!src || swidth == 0 || sheight == 0)) return false;

  const TRect d = dst->ToDevice(logical);
  const TRect srcLogical = ExtentRect(sx, sy, swidth, sheight);
  const TRect sd = source ? src->ToDevice(srcLogical) : TRect();
  const bool monoSource = source && src->Bitmap && src->Bitmap->BitsPerPixel() == 1;
  if (QPainter* p = VectorPainter(*dst)) {
    // A vector device takes a plain copy as an image (mirrored as asked) and a
    // plain fill as a fill; any other code is worked out on a layer of the
    // destination's size, as far as it does not depend on what is below.
    if (!source && !mask && (fore == 0x00 || fore == 0xFF || (fore == 0xF0 && dst->Brush))) {
      PaintRegion(*p, *dst, RectRegion(d), dst->Brush, fore);
      return true;
    }
    if (source && !src->Surface()) return true;
    if (source && !mask && fore == 0xCC && !monoSource) {
      const QImage part = src->Surface()->copy(RectToQRect(sd)).mirrored((width < 0) != (swidth < 0),
                                                                         (height < 0) != (sheight < 0));
      p->drawImage(RectToQRect(d), part);
      return true;
    }
    TSourceReader reader(dst, source ? src : nullptr, sd, d);
    if (source && !reader.valid) return false;
    const bool flipX = (width < 0) != (swidth < 0), flipY = (height < 0) != (sheight < 0);
    const int dw = d.Width(), dh = d.Height(), sw = sd.Width(), shh = sd.Height();
    QImage layer(dw, dh, QImage::Format_ARGB32);
    layer.fill(0);
    for (int iy = 0; iy < dh; ++iy) {
      int jy = source ? int((Int64(iy) * 2 + 1) * shh / (Int64(dh) * 2)) : 0;
      if (flipY) jy = shh - 1 - jy;
      Cardinal* row = Row(layer, iy);
      for (int ix = 0; ix < dw; ++ix) {
        Byte code = fore;
        if (mask) {
          const COLORREF m = mask->Pixel(mx + ix, my + iy);
          code = (m != CLR_INVALID && m != 0) ? fore : back;
        }
        Cardinal sp = 0, pp = 0;
        if (NeedsSource(code)) {
          int jx = int((Int64(ix) * 2 + 1) * sw / (Int64(dw) * 2));
          if (flipX) jx = sw - 1 - jx;
          if (sd.Left + jx < 0 || sd.Top + jy < 0 || sd.Left + jx >= reader.srcWidth || sd.Top + jy >= reader.srcHeight)
            continue;
          sp = reader.At(jx, jy);
        }
        if (NeedsPattern(code) && !BrushPixel(*dst, dst->Brush, d.Left + ix, d.Top + iy, pp)) continue;
        LayerPixel(code, pp, sp, row[ix]);
      }
    }
    p->drawImage(d.Left, d.Top, layer);
    return true;
  }
  const bool flipX = (width < 0) != (swidth < 0), flipY = (height < 0) != (sheight < 0);
  const int dw = d.Width(), dh = d.Height(), sw = sd.Width(), shh = sd.Height();
  const bool mono = DestMono(dst);
  // A plain copy of the same size within one surface (a scroll) moves its
  // rows in place when it moves them up or sideways.
  const bool inPlace = source && !mask && fore == 0xCC && !mono && !monoSource && !flipX && !flipY && sw == dw &&
                       shh == dh;
  TSourceReader reader(dst, source ? src : nullptr, sd, d, inPlace);
  if (source && !reader.valid && src->Surface()) return false;
  // A colour source onto a monochrome destination: the source's background colour becomes white.
  const Cardinal srcBk = source ? ColorRefToPixel(src->St.BkColor) : 0;
  const bool monoFromColour = mono && source && !(src->Bitmap && src->Bitmap->BitsPerPixel() == 1);
  // A plain copy from a colour source takes whole runs at the same width or
  // from one column (a gradient's strip, say) and the columns' table
  // otherwise; every other code goes pixel by pixel, its needs known once
  // where no mask chooses the code.
  const bool plainCopy = source && !mask && fore == 0xCC && !mono && !monoFromColour && !reader.mono;
  const bool oneColumn = plainCopy && sw == 1;
  const std::vector<int> columns = source && !oneColumn ? SourceColumns(reader, dw, sw, flipX) : std::vector<int>();
  const bool sameWidth = !flipX && sw == dw && std::find(columns.begin(), columns.end(), -1) == columns.end();
  const bool needsSource = NeedsSource(fore), needsPattern = NeedsPattern(fore);
  ForVisibleSpansInRect(*dst, d, [&](int x0, int x1, int yy, Cardinal* row) {
    const int iy = yy - d.Top;
    const int jy = source ? Sample(iy, shh, dh, flipY) : 0;
    if (plainCopy) {
      if (!(sd.Top + jy >= 0 && sd.Top + jy < reader.srcHeight) || !reader.valid) return;
      const Cardinal* in = reader.Row(jy);
      if (oneColumn) {
        if (reader.Inside(0, jy)) FillPixels(row + x0, size_t(x1 - x0), in[reader.Column(0)]);
        return;
      }
      if (sameWidth) {
        // A row read in place may overlap itself.
        std::memmove(row + x0, in + reader.Column(x0 - d.Left), size_t(x1 - x0) * sizeof(Cardinal));
        return;
      }
      for (int xx = x0; xx < x1; ++xx) {
        const int jx = columns[size_t(xx - d.Left)];
        if (jx >= 0) row[xx] = in[reader.Column(jx)];
      }
      return;
    }
    const bool rowOnSource = source && reader.valid && sd.Top + jy >= 0 && sd.Top + jy < reader.srcHeight;
    for (int xx = x0; xx < x1; ++xx) {
      const int ix = xx - d.Left;
      Byte code = fore;
      bool withSource = needsSource, withPattern = needsPattern;
      if (mask) {
        const COLORREF m = mask->Pixel(mx + ix, my + iy);
        code = (m != CLR_INVALID && m != 0) ? fore : back;
        withSource = NeedsSource(code);
        withPattern = NeedsPattern(code);
      }
      Cardinal s = 0;
      if (withSource) {
        // Source pixels outside the source surface leave the destination alone.
        const int jx = columns[size_t(ix)];
        if (jx < 0 || !rowOnSource) continue;
        s = reader.At(jx, jy);
        if (monoFromColour) s = ((s & kRgbMask) == (srcBk & kRgbMask)) ? 0xFFFFFFFFu : 0xFF000000u;
      }
      Cardinal p = 0;
      if (withPattern && !BrushPixel(*dst, dst->Brush, xx, yy, p)) continue;
      Store(row[xx], code == 0xCC ? s : Rop3(code, p, s, row[xx]), mono, code);
    }
  });
  return true;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  return Blit(dst, x, y, width, height, src, sx, sy, width, height, rop, nullptr, 0, 0, "BitBlt");
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
                DWORD rop) {
  return Blit(dst, x, y, width, height, src, sx, sy, swidth, sheight, rop, nullptr, 0, 0, "StretchBlt");
}

BOOL MaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, HBITMAP mask, int mx, int my,
             DWORD rop) {
  return Blit(dst, x, y, width, height, src, sx, sy, width, height, rop, mask, mx, my, "MaskBlt");
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth,
                    int sheight, COLORREF transparent) {
  if (!dst || !src || !src->Surface() || width <= 0 || height <= 0 || swidth <= 0 || sheight <= 0) return false;
  if (dst->Recording()) dst->Record({"TransparentBlt", Bounds(x, y, width, height), transparent & kRgbMask, {}, 0});
  const TRect d = dst->ToDevice(Bounds(x, y, width, height));
  const TRect sd = src->ToDevice(Bounds(sx, sy, swidth, sheight));
  TSourceReader reader(dst, src, sd, d);
  if (!reader.valid) return false;
  const Cardinal key = ColorRefToPixel(transparent) & kRgbMask;
  if (QPainter* p = VectorPainter(*dst)) {
    // The source on a layer with the transparent colour left out.
    QImage layer(d.Width(), d.Height(), QImage::Format_ARGB32);
    layer.fill(0);
    for (int iy = 0; iy < d.Height(); ++iy) {
      const int jy = int((Int64(iy) * 2 + 1) * sd.Height() / (Int64(d.Height()) * 2));
      Cardinal* row = Row(layer, iy);
      for (int ix = 0; ix < d.Width(); ++ix) {
        const int jx = int((Int64(ix) * 2 + 1) * sd.Width() / (Int64(d.Width()) * 2));
        if (jx >= reader.Width() || jy >= reader.Height()) continue;
        const Cardinal s = reader.At(jx, jy);
        if ((s & kRgbMask) != key) row[ix] = 0xFF000000u | (s & kRgbMask);
      }
    }
    p->drawImage(d.Left, d.Top, layer);
    return true;
  }
  // The columns sampled once; a colour source's rows read in place (a pixel
  // outside the source surface reads as 0, as everywhere).
  const std::vector<int> columns = SourceColumns(reader, d.Width(), sd.Width(), false);
  ForVisibleSpansInRect(*dst, d, [&](int x0, int x1, int yy, Cardinal* row) {
    const int jy = Sample(yy - d.Top, sd.Height(), d.Height(), false);
    if (!reader.mono && sd.Top + jy >= 0 && sd.Top + jy < reader.srcHeight) {
      const Cardinal* in = reader.Row(jy);
      for (int xx = x0; xx < x1; ++xx) {
        const int jx = columns[size_t(xx - d.Left)];
        const Cardinal s = jx >= 0 ? in[reader.Column(jx)] & kRgbMask : 0;
        if (s != key) row[xx] = 0xFF000000u | s;
      }
      return;
    }
    for (int xx = x0; xx < x1; ++xx) {
      const Cardinal s = reader.At(Sample(xx - d.Left, sd.Width(), d.Width(), false), jy);
      if ((s & kRgbMask) != key) row[xx] = 0xFF000000u | (s & kRgbMask);
    }
  });
  return true;
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
                TBlendFunction blend) {
  if (!dst || !src || !src->Surface() || width <= 0 || height <= 0 || swidth <= 0 || sheight <= 0) return false;
  if (dst->Recording()) dst->Record({"AlphaBlend", Bounds(x, y, width, height), 0, {}, blend.SourceConstantAlpha});
  const TRect d = dst->ToDevice(Bounds(x, y, width, height));
  const TRect sd = src->ToDevice(Bounds(sx, sy, swidth, sheight));
  TSourceReader reader(dst, src, sd, d);
  if (!reader.valid) return false;
  const double c = blend.SourceConstantAlpha / 255.0;
  const bool perPixel = blend.AlphaFormat & AC_SRC_ALPHA;
  if (QPainter* p = VectorPainter(*dst)) {
    // The blend is "source over": a premultiplied layer gives the same sum.
    QImage layer(d.Width(), d.Height(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(0);
    for (int iy = 0; iy < d.Height(); ++iy) {
      const int jy = int((Int64(iy) * 2 + 1) * sd.Height() / (Int64(d.Height()) * 2));
      Cardinal* row = Row(layer, iy);
      for (int ix = 0; ix < d.Width(); ++ix) {
        const int jx = int((Int64(ix) * 2 + 1) * sd.Width() / (Int64(d.Width()) * 2));
        if (jx >= reader.Width() || jy >= reader.Height()) continue;
        const Cardinal s = reader.At(jx, jy);
        const Cardinal a = Cardinal(std::min(255.0, std::round(perPixel ? c * (s >> 24) : c * 255.0)));
        auto ch = [&](int shift) { return std::min(a, Cardinal(std::min(255.0, std::round(c * ((s >> shift) & 0xFF))))); };
        row[ix] = (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
      }
    }
    p->drawImage(d.Left, d.Top, layer);
    return true;
  }
  ForVisibleSpans(*dst, RectRegion(d), [&](int x0, int x1, int yy, Cardinal* row) {
    const int jy = int((Int64(yy - d.Top) * 2 + 1) * sd.Height() / (Int64(d.Height()) * 2));
    for (int xx = x0; xx < x1; ++xx) {
      const int jx = int((Int64(xx - d.Left) * 2 + 1) * sd.Width() / (Int64(d.Width()) * 2));
      if (jx >= reader.Width() || jy >= reader.Height()) continue;
      const Cardinal s = reader.At(jx, jy);
      Cardinal& t = row[xx];
      const double a = perPixel ? c * (s >> 24) : c * 255.0;
      const double e = 1.0 - a / 255.0;
      auto channel = [&](int shift) {
        const double sv = (s >> shift) & 0xFF, dv = (t >> shift) & 0xFF;
        const double v = (perPixel ? c * sv : c * sv) + e * dv;
        return Cardinal(std::min(255.0, std::round(v)));
      };
      const Cardinal na = Cardinal(std::min(255.0, std::round(a + e * (t >> 24))));
      t = (na << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
  });
  return true;
}

// ---------------------------------------------------------------------------
// Edges
// ---------------------------------------------------------------------------

namespace {

void FillDevice(TDeviceContext& dc, const TRect& r, Cardinal pixel) {
  if (r.IsEmpty()) return;
  if (!dc.Surface()) {
    FillRectDevice(dc, r, SolidBrushFor(PixelToColorRef(pixel)), 0xF0);
    return;
  }
  ForVisibleSpansInRect(dc, r, [&](int x0, int x1, int, Cardinal* row) {
    FillPixels(row + x0, static_cast<size_t>(x1 - x0), pixel);
  });
}

// One ring of an edge: left/top in lt, right/bottom in rb (device rect). The
// top-right and bottom-left corner pixels belong to the right and bottom sides.
void EdgeRing(TDeviceContext& dc, const TRect& r, UINT flags, Cardinal lt, Cardinal rb) {
  if (flags & BF_LEFT) FillDevice(dc, TRect(r.Left, r.Top, r.Left + 1, r.Bottom - ((flags & BF_BOTTOM) ? 1 : 0)), lt);
  if (flags & BF_TOP) FillDevice(dc, TRect(r.Left, r.Top, r.Right - ((flags & BF_RIGHT) ? 1 : 0), r.Top + 1), lt);
  if (flags & BF_RIGHT) FillDevice(dc, TRect(r.Right - 1, r.Top, r.Right, r.Bottom), rb);
  if (flags & BF_BOTTOM) FillDevice(dc, TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), rb);
}

void Shrink(TRect& r, UINT flags) {
  if (flags & BF_LEFT) ++r.Left;
  if (flags & BF_TOP) ++r.Top;
  if (flags & BF_RIGHT) --r.Right;
  if (flags & BF_BOTTOM) --r.Bottom;
}

}  // namespace

BOOL DrawEdge(HDC dc, TRect& r, UINT edge, UINT flags) {
  if (!dc) return false;
  if (dc->Recording()) dc->Record({"DrawEdge", r, edge, {}, flags});
  const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  Cardinal olt = 0, orb = 0, ilt = 0, irb = 0;
  if (flags & BF_MONO) {
    olt = orb = SysPixel(COLOR_WINDOWFRAME);
    ilt = irb = SysPixel(COLOR_WINDOW);
  } else if (flags & BF_FLAT) {
    olt = orb = SysPixel(COLOR_BTNSHADOW);
    ilt = irb = SysPixel(COLOR_BTNFACE);
  } else {
    const bool soft = flags & BF_SOFT;
    if (outer & BDR_RAISEDOUTER) {
      olt = SysPixel(soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT);
      orb = SysPixel(COLOR_3DDKSHADOW);
    } else {
      olt = SysPixel(COLOR_BTNSHADOW);
      orb = SysPixel(COLOR_BTNHIGHLIGHT);
    }
    if (inner & BDR_RAISEDINNER) {
      ilt = SysPixel(soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT);
      irb = SysPixel(COLOR_BTNSHADOW);
    } else {
      ilt = SysPixel(COLOR_3DDKSHADOW);
      irb = SysPixel(COLOR_3DLIGHT);
    }
  }
  TRect d = dc->ToDevice(r);
  if (flags & BF_DIAGONAL) {
    // A diagonal edge: one line per ring from one corner to the opposite one.
    TPenPlotter pen(*dc);
    pen.rop2 = R2_COPYPEN;
    pen.style = PS_SOLID;
    pen.width = 1;
    const bool up = (flags & (BF_TOP | BF_RIGHT)) == (BF_TOP | BF_RIGHT) ||
                    (flags & (BF_BOTTOM | BF_LEFT)) == (BF_BOTTOM | BF_LEFT);
    const TPoint a = up ? TPoint(d.Left, d.Bottom - 1) : TPoint(d.Left, d.Top);
    const TPoint b = up ? TPoint(d.Right, d.Top - 1) : TPoint(d.Right, d.Bottom);
    if (outer) {
      pen.pen = (flags & (BF_TOP | BF_LEFT)) ? olt : orb;
      pen.Line(a, b);
    }
    if (inner) {
      pen.pen = (flags & (BF_TOP | BF_LEFT)) ? ilt : irb;
      pen.Line(a + TPoint(0, up ? -1 : 1), b + TPoint(0, up ? -1 : 1));
    }
    return true;
  }
  if (outer) {
    EdgeRing(*dc, d, flags, olt, orb);
    Shrink(d, flags);
  }
  if (inner) {
    EdgeRing(*dc, d, flags, ilt, irb);
    Shrink(d, flags);
  }
  if (flags & BF_MIDDLE) FillDevice(*dc, d, SysPixel((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
  if (flags & BF_ADJUST) r = dc->ToLogical(d);
  return true;
}

// ---------------------------------------------------------------------------
// Paths and device-independent pixels
// ---------------------------------------------------------------------------

BOOL BeginPath(HDC dc) {
  if (!dc) return false;
  if (dc->Recording()) dc->Record({"BeginPath", {}, 0, {}, 0});
  return true;
}

BOOL EndPath(HDC dc) {
  if (!dc) return false;
  if (dc->Recording()) dc->Record({"EndPath", {}, 0, {}, 0});
  return true;
}

static bool DibUsable(HBITMAP bitmap, const TBitmapInfoHeader* info) {
  return bitmap && info && info->biBitCount == 32 && info->biCompression == BI_RGB && info->biPlanes == 1 &&
         info->biWidth == bitmap->Width() && info->biHeight != INT32_MIN;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT startRow, UINT rows, void* bits, TBitmapInfoHeader* info, UINT) {
  if (!DibUsable(bitmap, info) || !bits) return 0;
  const int h = std::min(std::abs(info->biHeight), bitmap->Height());
  auto* out = static_cast<Cardinal*>(bits);
  int copied = 0;
  for (UINT i = 0; i < rows && int(startRow + i) < h; ++i) {
    // Row startRow + i of the DIB, counted from the bottom unless top-down.
    const int dibRow = int(startRow + i);
    const int y = info->biHeight > 0 ? h - 1 - dibRow : dibRow;
    std::copy_n(bitmap->ScanLine(y), bitmap->Width(), out + size_t(i) * bitmap->Width());
    ++copied;
  }
  return copied;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT startRow, UINT rows, const void* bits, const TBitmapInfoHeader* info, UINT) {
  if (!DibUsable(bitmap, info) || !bits) return 0;
  const int h = std::min(std::abs(info->biHeight), bitmap->Height());
  const auto* in = static_cast<const Cardinal*>(bits);
  int copied = 0;
  for (UINT i = 0; i < rows && int(startRow + i) < h; ++i) {
    const int dibRow = int(startRow + i);
    const int y = info->biHeight > 0 ? h - 1 - dibRow : dibRow;
    std::copy_n(in + size_t(i) * bitmap->Width(), bitmap->Width(), bitmap->ScanLine(y));
    ++copied;
  }
  return copied;
}

HBITMAP CopyImage(HBITMAP bitmap, UINT type, int width, int height, UINT flags) {
  if (!bitmap || type != IMAGE_BITMAP) return nullptr;
  const int w = width > 0 ? width : bitmap->Width(), h = height > 0 ? height : bitmap->Height();
  auto* copy = new TGdiBitmap(w, h, (flags & LR_CREATEDIBSECTION) ? 32 : bitmap->BitsPerPixel());
  for (int y = 0; y < h && bitmap->Height() > 0; ++y) {
    const Cardinal* src = bitmap->ScanLine(int(Int64(y) * bitmap->Height() / h));
    Cardinal* dst = copy->ScanLine(y);
    for (int x = 0; x < w; ++x) dst[x] = src[Int64(x) * bitmap->Width() / w];
  }
  if (flags & LR_COPYDELETEORG) DeleteObject(bitmap);
  return copy;
}
