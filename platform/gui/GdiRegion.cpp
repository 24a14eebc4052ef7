// Regions as exact pixel sets (bands of spans): set algebra, the shapes GDI
// builds regions from (rectangles, polygons by fill rule, ellipses, rounded
// rectangles), and the region drawing calls.
#include <algorithm>
#include <cmath>

#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"

using Band = TRegionData::Band;
using Spans = std::vector<std::pair<Integer, Integer>>;

namespace {

// Whether set operation mode takes a pixel that is (or is not) in either operand.
bool Takes(int mode, bool ina, bool inb) {
  switch (mode) {
    case RGN_AND: return ina && inb;
    case RGN_OR: return ina || inb;
    case RGN_XOR: return ina != inb;
    case RGN_DIFF: return ina && !inb;
    default: return ina;
  }
}

// Walks two lists of ordered intervals (bands down, spans across) in one pass:
// at(k) is the start of interval k / 2 for even k, its end for odd k. For each
// stretch between two boundaries of either list, fn(from, to, i, j) learns
// where the walk stands in each: odd i means inside interval i / 2 of the first.
template <class AtA, class AtB, class Fn>
void ForStretches(size_t na, AtA atA, size_t nb, AtB atB, Fn fn) {
  if (na == 0 && nb == 0) return;
  size_t i = 0, j = 0;
  Integer x = na && nb ? std::min(atA(0), atB(0)) : na ? atA(0) : atB(0);
  for (;;) {
    while (i < na && atA(i) <= x) ++i;
    while (j < nb && atB(j) <= x) ++j;
    if (i == na && j == nb) return;
    const Integer next = i < na && j < nb ? std::min(atA(i), atB(j)) : i < na ? atA(i) : atB(j);
    fn(x, next, i, j);
    x = next;
  }
}

auto SpanBoundaries(const Spans& s) {
  return [&s](size_t k) { return (k & 1) ? s[k >> 1].second : s[k >> 1].first; };
}
auto BandBoundaries(const std::vector<Band>& b) {
  return [&b](size_t k) { return (k & 1) ? b[k >> 1].Bottom : b[k >> 1].Top; };
}

// Combines the spans of two bands; spans that touch come out as one.
void CombineSpans(const Spans& a, const Spans& b, int mode, Spans& out) {
  out.clear();
  ForStretches(a.size() * 2, SpanBoundaries(a), b.size() * 2, SpanBoundaries(b),
               [&](Integer from, Integer to, size_t i, size_t j) {
                 if (!Takes(mode, i & 1, j & 1)) return;
                 if (!out.empty() && out.back().second == from) out.back().second = to;
                 else out.emplace_back(from, to);
               });
}

const Spans* SpansAt(const std::vector<Band>& bands, Integer y) {
  auto it = std::upper_bound(bands.begin(), bands.end(), y, [](Integer v, const Band& b) { return v < b.Bottom; });
  if (it != bands.end() && it->Top <= y) return &it->Spans;
  return nullptr;
}

// Builds a region from per-row spans starting at row top.
TRegionData FromRows(Integer top, const std::vector<Spans>& rows) {
  std::vector<Band> bands;
  for (size_t i = 0; i < rows.size(); ++i)
    bands.push_back(Band{top + Integer(i), top + Integer(i) + 1, rows[i]});
  TRegionData r;
  r.SetBands(std::move(bands));
  return r;
}

Spans NormaliseSpans(Spans s) {
  std::sort(s.begin(), s.end());
  Spans out;
  for (auto& sp : s) {
    if (sp.first >= sp.second) continue;
    if (!out.empty() && sp.first <= out.back().second)
      out.back().second = std::max(out.back().second, sp.second);
    else
      out.push_back(sp);
  }
  return out;
}

}  // namespace

void TRegionData::SetBands(std::vector<Band> bands) {
  // In place: the list taken is kept, its bands moved down over the dropped ones.
  fBands = std::move(bands);
  size_t n = 0;
  for (size_t i = 0; i < fBands.size(); ++i) {
    Band& b = fBands[i];
    if (b.Top >= b.Bottom || b.Spans.empty()) continue;
    if (n > 0 && fBands[n - 1].Bottom == b.Top && fBands[n - 1].Spans == b.Spans)
      fBands[n - 1].Bottom = b.Bottom;
    else if (n++ != i)
      fBands[n - 1] = std::move(b);
  }
  fBands.resize(n);
}

void TRegionData::SetRect(const TRect& r) {
  fBands.clear();
  if (!r.IsEmpty()) fBands.push_back(Band{r.Top, r.Bottom, {{r.Left, r.Right}}});
}

TRect TRegionData::Box() const {
  if (fBands.empty()) return TRect();
  TRect box(fBands.front().Spans.front().first, fBands.front().Top, fBands.front().Spans.back().second,
            fBands.back().Bottom);
  for (auto& b : fBands) {
    box.Left = std::min(box.Left, b.Spans.front().first);
    box.Right = std::max(box.Right, b.Spans.back().second);
  }
  return box;
}

bool TRegionData::Contains(Integer x, Integer y) const {
  const Spans* s = SpansAt(fBands, y);
  if (!s) return false;
  for (auto& sp : *s)
    if (x >= sp.first && x < sp.second) return true;
  return false;
}

void TRegionData::Offset(Integer dx, Integer dy) {
  for (auto& b : fBands) {
    b.Top += dy;
    b.Bottom += dy;
    for (auto& s : b.Spans) {
      s.first += dx;
      s.second += dx;
    }
  }
}

std::vector<TRect> TRegionData::Rects() const {
  std::vector<TRect> out;
  for (auto& b : fBands)
    for (auto& s : b.Spans) out.emplace_back(s.first, b.Top, s.second, b.Bottom);
  return out;
}

namespace {

// Takes [l, r) out of the spans, in place.
void SubtractSpan(Spans& spans, Integer l, Integer r) {
  auto it = std::partition_point(spans.begin(), spans.end(), [&](const auto& s) { return s.second <= l; });
  if (it == spans.end() || it->first >= r) return;
  if (it->first < l && it->second > r) {
    // The span reaches over both sides: it splits in two.
    const Integer end = it->second;
    it->second = l;
    spans.insert(it + 1, {r, end});
    return;
  }
  if (it->first < l) {
    it->second = l;
    ++it;
  }
  auto last = it;
  while (last != spans.end() && last->second <= r) ++last;
  if (last != spans.end() && last->first < r) last->first = r;
  spans.erase(it, last);
}

// Adds [l, r) to the spans, in place; spans it meets or touches become one.
void AddSpan(Spans& spans, Integer l, Integer r) {
  auto it = std::partition_point(spans.begin(), spans.end(), [&](const auto& s) { return s.second < l; });
  if (it == spans.end() || it->first > r) {
    spans.insert(it, {l, r});
    return;
  }
  auto last = it;
  while (last + 1 != spans.end() && (last + 1)->first <= r) ++last;
  it->first = std::min(it->first, l);
  it->second = std::max(last->second, r);
  spans.erase(it + 1, last + 1);
}

// Cuts the spans to [l, r), in place.
void CutSpans(Spans& spans, Integer l, Integer r) {
  auto first = std::partition_point(spans.begin(), spans.end(), [&](const auto& s) { return s.second <= l; });
  auto last = first;
  while (last != spans.end() && last->first < r) ++last;
  spans.erase(last, spans.end());
  spans.erase(spans.begin(), first);
  if (spans.empty()) return;
  spans.front().first = std::max(spans.front().first, l);
  spans.back().second = std::min(spans.back().second, r);
}

}  // namespace

void TRegionData::CombineRect(const TRect& r, int mode) {
  if (mode == RGN_COPY) {
    SetRect(r);
    return;
  }
  if (r.IsEmpty()) {
    if (mode == RGN_AND) fBands.clear();
    return;
  }
  if (mode == RGN_XOR) {
    *this = gdi_detail::Combine(*this, gdi_detail::RectRegion(r), mode);
    return;
  }
  // The first band at or below the rectangle's top, and the first one below its bottom.
  auto below = [&](Integer y) {
    return size_t(std::partition_point(fBands.begin(), fBands.end(), [&](const Band& b) { return b.Bottom <= y; }) -
                  fBands.begin());
  };
  if (mode == RGN_AND) {
    size_t first = below(r.Top);
    fBands.erase(fBands.begin(), fBands.begin() + Integer(first));
    size_t end = below(r.Bottom);
    if (end < fBands.size() && fBands[end].Top < r.Bottom) ++end;
    fBands.erase(fBands.begin() + Integer(end), fBands.end());
    for (Band& b : fBands) {
      b.Top = std::max(b.Top, r.Top);
      b.Bottom = std::min(b.Bottom, r.Bottom);
      CutSpans(b.Spans, r.Left, r.Right);
    }
    Normalise(0, fBands.size());
    return;
  }
  // Bands split where the rectangle's top and bottom cross them, so that each
  // band from first to end lies within the rectangle's rows or outside them.
  auto split = [&](Integer y) {
    const size_t i = below(y);
    if (i < fBands.size() && fBands[i].Top < y) {
      Band upper = fBands[i];
      upper.Bottom = y;
      fBands[i].Top = y;
      fBands.insert(fBands.begin() + Integer(i), std::move(upper));
    }
  };
  split(r.Top);
  split(r.Bottom);
  size_t first = below(r.Top);
  if (mode == RGN_DIFF) {
    size_t end = first;
    for (; end < fBands.size() && fBands[end].Top < r.Bottom; ++end) SubtractSpan(fBands[end].Spans, r.Left, r.Right);
    Normalise(first, end);
    return;
  }
  // RGN_OR: the span goes into each band within the rows; the rows between
  // them get bands of the span alone.
  Integer y = r.Top;
  size_t i = first;
  while (y < r.Bottom) {
    if (i < fBands.size() && fBands[i].Top <= y) {
      AddSpan(fBands[i].Spans, r.Left, r.Right);
      y = fBands[i].Bottom;
      ++i;
      continue;
    }
    const Integer to = i < fBands.size() ? std::min(fBands[i].Top, r.Bottom) : r.Bottom;
    fBands.insert(fBands.begin() + Integer(i), Band{y, to, {{r.Left, r.Right}}});
    y = to;
    ++i;
  }
  Normalise(first, i);
}

// Drops the empty bands from first to end and joins the bands from first - 1 to
// end (inclusive) with their neighbours where they touch and carry the same
// spans: the bands before and after were in normal form and stay so.
void TRegionData::Normalise(size_t first, size_t end) {
  const size_t from = first > 0 ? first - 1 : 0;
  const size_t to = std::min(end + 1, fBands.size());
  size_t n = from;
  for (size_t i = from; i < to; ++i) {
    Band& b = fBands[i];
    if (b.Top >= b.Bottom || b.Spans.empty()) continue;
    if (n > from && fBands[n - 1].Bottom == b.Top && fBands[n - 1].Spans == b.Spans)
      fBands[n - 1].Bottom = b.Bottom;
    else if (n++ != i)
      fBands[n - 1] = std::move(b);
  }
  fBands.erase(fBands.begin() + Integer(n), fBands.begin() + Integer(to));
}

namespace gdi_detail {

TRegionData RectRegion(const TRect& r) {
  TRegionData rgn;
  rgn.SetRect(r);
  return rgn;
}

bool Intersects(const TRegionData& rgn, const TRect& r) {
  if (r.IsEmpty()) return false;
  for (const Band& band : rgn.Bands()) {
    if (band.Bottom <= r.Top) continue;
    if (band.Top >= r.Bottom) break;
    for (const auto& s : band.Spans)
      if (s.first < r.Right && s.second > r.Left) return true;
  }
  return false;
}

bool Covers(const TRegionData& rgn, const TRect& r) {
  if (r.IsEmpty()) return true;
  // The bands over the rectangle follow each other without a gap, and each
  // has one span over all of its width. (Spans that touch without being
  // merged answer false: the caller then takes its general way.)
  Integer y = r.Top;
  for (const Band& band : rgn.Bands()) {
    if (band.Bottom <= y) continue;
    if (band.Top > y) return false;
    const bool spanned = std::any_of(band.Spans.begin(), band.Spans.end(),
                                     [&](const auto& s) { return s.first <= r.Left && s.second >= r.Right; });
    if (!spanned) return false;
    y = band.Bottom;
    if (y >= r.Bottom) return true;
  }
  return false;
}

namespace {

bool IsOneRect(const TRegionData& r) { return r.Bands().size() == 1 && r.Bands()[0].Spans.size() == 1; }

// A region cut to a rectangle, the common case of clipping: each band and
// span is cut on its own, no sweep needed.
TRegionData CutToRect(const TRegionData& a, const TRect& r) {
  std::vector<Band> bands;
  for (const Band& band : a.Bands()) {
    const Integer top = std::max(band.Top, r.Top), bottom = std::min(band.Bottom, r.Bottom);
    if (top >= bottom) continue;
    Spans spans;
    for (const auto& s : band.Spans) {
      const Integer l = std::max(s.first, r.Left), rr = std::min(s.second, r.Right);
      if (l < rr) spans.emplace_back(l, rr);
    }
    if (!spans.empty()) bands.push_back(Band{top, bottom, std::move(spans)});
  }
  TRegionData out;
  out.SetBands(std::move(bands));
  return out;
}

}  // namespace

TRegionData Combine(const TRegionData& a, const TRegionData& b, int mode) {
  if (mode == RGN_COPY) return a;
  // An empty operand, or two that do not meet, leave nothing to combine.
  if (a.IsEmpty() || b.IsEmpty()) {
    if (mode == RGN_AND || (mode == RGN_DIFF && a.IsEmpty())) return TRegionData();
    if (mode == RGN_OR || mode == RGN_XOR) return a.IsEmpty() ? b : a;
    return a;
  }
  if (mode == RGN_AND || mode == RGN_DIFF) {
    TRect meet;
    if (!IntersectRect(meet, a.Box(), b.Box())) return mode == RGN_AND ? TRegionData() : a;
  }
  if (mode == RGN_AND && IsOneRect(b)) return CutToRect(a, b.Box());
  if (mode == RGN_AND && IsOneRect(a)) return CutToRect(b, a.Box());
  // One pass down the band boundaries of both operands: each stretch of rows
  // between two boundaries combines the spans the operands have there, and a
  // stretch that continues the one above with the same spans joins it.
  const std::vector<Band>& ba = a.Bands();
  const std::vector<Band>& bb = b.Bands();
  static const Spans none;
  thread_local Spans row;
  std::vector<Band> bands;
  bands.reserve(ba.size() + bb.size());
  ForStretches(ba.size() * 2, BandBoundaries(ba), bb.size() * 2, BandBoundaries(bb),
               [&](Integer from, Integer to, size_t i, size_t j) {
                 CombineSpans((i & 1) ? ba[i >> 1].Spans : none, (j & 1) ? bb[j >> 1].Spans : none, mode, row);
                 if (row.empty()) return;
                 if (!bands.empty() && bands.back().Bottom == from && bands.back().Spans == row) bands.back().Bottom = to;
                 else bands.push_back(Band{from, to, row});
               });
  TRegionData out;
  out.SetBands(std::move(bands));
  return out;
}

}  // namespace gdi_detail

static int Kind(const TRegionData& r) {
  if (r.IsEmpty()) return NULLREGION;
  return r.Bands().size() == 1 && r.Bands()[0].Spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

static TRect Ordered(int l, int t, int r, int b) {
  return TRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto* r = new TGdiRegion;
  r->SetRect(Ordered(left, top, right, bottom));
  return r;
}

HRGN CreateRectRgnIndirect(const TRect& r) { return CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom); }

namespace gdi_detail {

TRegionData PolygonPixels(const TPoint* points, const int* counts, int polygons, int fillMode, bool AOutlined) {
  if (!points || !counts || polygons <= 0) return TRegionData();
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  Integer minY = INT32_MAX, maxY = INT32_MIN;
  const TPoint* p = points;
  for (int k = 0; k < polygons; ++k) {
    const int n = counts[k];
    for (int i = 0; i < n; ++i) {
      const TPoint a = p[i], b = p[(i + 1) % n];
      minY = std::min(minY, a.Y);
      maxY = std::max(maxY, a.Y);
      if (a.Y == b.Y) continue;
      if (a.Y < b.Y)
        edges.push_back({double(a.X), double(a.Y), double(b.X), double(b.Y), 1});
      else
        edges.push_back({double(b.X), double(b.Y), double(a.X), double(a.Y), -1});
    }
    p += n;
  }
  if (edges.empty() || maxY - minY > (1 << 16)) return TRegionData();
  std::vector<Spans> rows;
  std::vector<std::pair<double, int>> xs;
  // The pixels of row y whose point at (x + offset, y + offset) lies inside.
  auto sample = [&](Integer y, double offset, Spans& row) {
    const double cy = y + offset;
    xs.clear();
    for (auto& e : edges)
      if (cy >= e.y0 && cy < e.y1) xs.emplace_back(e.x0 + (cy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
    std::sort(xs.begin(), xs.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      winding += fillMode == WINDING ? xs[i].second : 1;
      const bool in = fillMode == WINDING ? winding != 0 : (winding & 1);
      if (!in) continue;
      // Pixel x is inside when its point x + offset lies in [xa, xb).
      const Integer l = Integer(std::ceil(xs[i].first - offset));
      const Integer r = Integer(std::ceil(xs[i + 1].first - offset));
      if (l < r) row.emplace_back(l, r);
    }
  };
  for (Integer y = minY; y < maxY; ++y) {
    Spans row;
    sample(y, 0.5, row);
    if (AOutlined) sample(y, 0.0, row);
    rows.push_back(NormaliseSpans(std::move(row)));
  }
  return FromRows(minY, rows);
}

}  // namespace gdi_detail

HRGN CreatePolyPolygonRgn(const TPoint* points, const int* counts, int polygons, int fillMode) {
  auto* rgn = new TGdiRegion;
  *rgn = gdi_detail::PolygonPixels(points, counts, polygons, fillMode, false);
  return rgn;
}

HRGN CreatePolygonRgn(const TPoint* points, int count, int fillMode) {
  return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

// Rows of the ellipse inscribed in the half-open box, by pixel centres.
static std::vector<Spans> EllipseRows(const TRect& box) {
  std::vector<Spans> rows;
  const double cx = (box.Left + box.Right) / 2.0, cy = (box.Top + box.Bottom) / 2.0;
  const double rx = box.Width() / 2.0, ry = box.Height() / 2.0;
  for (Integer y = box.Top; y < box.Bottom; ++y) {
    const double dy = (y + 0.5 - cy) / ry;
    const double q = 1.0 - dy * dy;
    Spans row;
    if (q >= 0) {
      const double half = rx * std::sqrt(q);
      const Integer l = Integer(std::ceil(cx - half - 0.5));
      const Integer r = Integer(std::floor(cx + half - 0.5)) + 1;
      if (l < r) row.emplace_back(std::max(l, box.Left), std::min(r, box.Right));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  auto* rgn = new TGdiRegion;
  const TRect box = Ordered(left, top, right, bottom);
  if (box.IsEmpty() || box.Height() > (1 << 16)) return rgn;
  *rgn = FromRows(box.Top, EllipseRows(box));
  return rgn;
}

HRGN CreateEllipticRgnIndirect(const TRect& r) { return CreateEllipticRgn(r.Left, r.Top, r.Right, r.Bottom); }

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh) {
  auto* rgn = new TGdiRegion;
  const TRect box = Ordered(left, top, right, bottom);
  if (box.IsEmpty() || box.Height() > (1 << 16)) return rgn;
  ew = std::min(std::abs(ew), box.Width());
  eh = std::min(std::abs(eh), box.Height());
  if (ew < 2 || eh < 2) {
    rgn->SetRect(box);
    return rgn;
  }
  // The corners are the quarters of an ew x eh ellipse.
  const std::vector<Spans> corner = EllipseRows(TRect(0, 0, ew, eh));
  std::vector<Spans> rows;
  for (Integer y = box.Top; y < box.Bottom; ++y) {
    const Integer ry = y - box.Top;
    const Spans* s = nullptr;
    if (ry < eh / 2)
      s = &corner[ry];
    else if (box.Bottom - y <= eh - eh / 2 && ry >= box.Height() - (eh - eh / 2))
      s = &corner[eh - (box.Bottom - y)];
    Spans row;
    if (s) {
      if (!s->empty()) {
        const Integer indentL = s->front().first;
        const Integer indentR = ew - s->back().second;
        row.emplace_back(box.Left + indentL, box.Right - indentR);
      }
    } else {
      row.emplace_back(box.Left, box.Right);
    }
    rows.push_back(std::move(row));
  }
  *rgn = FromRows(box.Top, rows);
  return rgn;
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  if (!dst || !src1 || mode < RGN_AND || mode > RGN_COPY) return ERROR_REGION;
  if (mode != RGN_COPY && !src2) return ERROR_REGION;
  if (mode == RGN_COPY) {
    if (dst != src1) *dst = static_cast<const TRegionData&>(*src1);
  } else if (mode != RGN_XOR && gdi_detail::IsOneRect(*src2)) {
    // A rectangle taken out, added or kept: the first operand changed in place
    // where the rectangle crosses it.
    const TRect box = src2->Box();
    if (dst != src1) *dst = static_cast<const TRegionData&>(*src1);
    dst->CombineRect(box, mode);
  } else {
    *dst = gdi_detail::Combine(*src1, *src2, mode);
  }
  return Kind(*dst);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  if (!rgn) return ERROR_REGION;
  rgn->Offset(dx, dy);
  return Kind(*rgn);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  if (!rgn) return false;
  rgn->SetRect(Ordered(left, top, right, bottom));
  return true;
}

BOOL PtInRegion(HRGN rgn, int x, int y) { return rgn && rgn->Contains(x, y); }

BOOL RectInRegion(HRGN rgn, const TRect& r) {
  if (!rgn) return false;
  const TRect o = Ordered(r.Left, r.Top, r.Right, r.Bottom);
  return !gdi_detail::Combine(*rgn, gdi_detail::RectRegion(o), RGN_AND).IsEmpty();
}

BOOL EqualRgn(HRGN a, HRGN b) { return a && b && *a == *b; }

int GetRgnBox(HRGN rgn, TRect* box) {
  if (!rgn || !box) return ERROR_REGION;
  *box = rgn->Box();
  return Kind(*rgn);
}

static TRegionData ToDeviceRegion(HDC dc, const TRegionData& rgn) {
  if (dc->Scaled()) {
    TRegionData d;
    for (const TRect& r : rgn.Rects()) d = gdi_detail::Combine(d, gdi_detail::RectRegion(dc->ToDevice(r)), RGN_OR);
    return d;
  }
  TRegionData d = rgn;
  const TPoint o = dc->ToDevice(TPoint(0, 0));
  d.Offset(o.X, o.Y);
  return d;
}

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
  if (!dc || !rgn || !brush) return false;
  if (dc->Recording()) dc->Record({"FillRgn", rgn->Box(), brush->LogBrush().lbColor, {}, 0});
  gdi_detail::FillRegionDevice(*dc, ToDeviceRegion(dc, *rgn), brush, 0xF0);
  return true;
}

BOOL PaintRgn(HDC dc, HRGN rgn) { return dc && FillRgn(dc, rgn, dc->Brush); }

BOOL InvertRgn(HDC dc, HRGN rgn) {
  if (!dc || !rgn) return false;
  if (dc->Recording()) dc->Record({"InvertRgn", rgn->Box(), 0, {}, 0});
  gdi_detail::FillRegionDevice(*dc, ToDeviceRegion(dc, *rgn), dc->Brush, 0x55);
  return true;
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height) {
  if (!dc || !rgn || !brush) return false;
  if (dc->Recording()) dc->Record({"FrameRgn", rgn->Box(), brush->LogBrush().lbColor, {}, 0});
  // The frame is the region minus its copy eroded by width and height.
  TRegionData eroded = *rgn;
  for (int dx : {-width, width}) {
    TRegionData s = *rgn;
    s.Offset(dx, 0);
    eroded = gdi_detail::Combine(eroded, s, RGN_AND);
  }
  for (int dy : {-height, height}) {
    TRegionData s = *rgn;
    s.Offset(0, dy);
    eroded = gdi_detail::Combine(eroded, s, RGN_AND);
  }
  const TRegionData frame = gdi_detail::Combine(*rgn, eroded, RGN_DIFF);
  gdi_detail::FillRegionDevice(*dc, ToDeviceRegion(dc, frame), brush, 0xF0);
  return true;
}

QRegion RegionToQRegion(const TRegionData& rgn) {
  QRegion q;
  for (auto& r : rgn.Rects()) q += RectToQRect(r);
  return q;
}
