// Internal to platform/: the device-context object behind an HDC, its output
// devices, and the conversions between our types and Qt's. The window layer
// creates raster DCs over its widgets' QImages here. Rectangles convert only
// through RectToQRect/QRectToRect (ours half-open, Qt's inclusive).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/Gdi.h"

class TFont;

struct TGdiBitmap::Impl {
  QImage image;  // Format_ARGB32
};

// Where a DC's output goes. A raster device has a QImage surface the drawing
// code works on pixel by pixel; a recording device keeps the calls; a vector
// device (a picture, a printer) has no surface but a painter that lives as
// long as the device, and the drawing code goes through it: fills, lines,
// text and image blits; raster operations other than copies do not apply there.
class TDCDevice {
 public:
  virtual ~TDCDevice() = default;
  virtual QImage* Surface() { return nullptr; }
  virtual QPaintDevice* PaintDevice() { return Surface(); }
  virtual QPainter* Painter() { return nullptr; }
  virtual TSize Size() const = 0;
  virtual bool Recording() const { return false; }
  virtual void Record(const TDCRecord&) {}
  virtual const TFakeTextMetrics* FakeMetrics() const { return nullptr; }
  virtual int LogPixels() const { return 96; }
  // A printer's whole sheet and the unprintable border at its left and top;
  // Size() is the printable area.
  virtual TSize PhysicalSize() const { return Size(); }
  virtual TPoint PhysicalOffset() const { return TPoint(); }
};

// A DC's clip region, shared by the states SaveDC keeps until one of them
// changes it. Its stamp is new at every change, so that what was worked out
// from a clip is known to hold as long as the stamp stays.
class TClipRegion {
 public:
  const TRegionData& Region() const { return fRegion ? *fRegion : Empty(); }
  unsigned long long Stamp() const { return fStamp; }
  // The region to change in place: copied first when a saved state shares it.
  TRegionData& Change() {
    if (!fRegion)
      fRegion = std::make_shared<TRegionData>();
    else if (fRegion.use_count() > 1)
      fRegion = std::make_shared<TRegionData>(*fRegion);
    fStamp = NextStamp();
    return *fRegion;
  }
  void Set(TRegionData region) {
    fRegion = std::make_shared<TRegionData>(std::move(region));
    fStamp = NextStamp();
  }
  void Clear() {
    fRegion.reset();
    fStamp = NextStamp();
  }
  // Whether a saved state shares the region (a change would copy it).
  bool Shared() const { return fRegion && fRegion.use_count() > 1; }

 private:
  static const TRegionData& Empty() {
    static const TRegionData empty;
    return empty;
  }
  static unsigned long long NextStamp() {
    static unsigned long long last = 0;
    return ++last;
  }
  std::shared_ptr<TRegionData> fRegion;
  unsigned long long fStamp = 0;
};

class TDeviceContext {
 public:
  struct State {
    bool HasClip = false;
    TClipRegion Clip;  // device space
    TPoint WindowOrg, ViewportOrg, BrushOrg;
    int Rop2 = R2_COPYPEN;
    int BkMode = OPAQUE;
    COLORREF BkColor = 0xFFFFFF;
    COLORREF TextColor = 0;
    UINT TextAlign = 0;
    int PolyFillMode = ALTERNATE;
    int StretchMode = BLACKONWHITE;
    int CharExtra = 0;
    // Logical to device: (logical - WindowOrg) * ViewportExt / WindowExt + ViewportOrg.
    int MapMode = 1;  // MM_TEXT
    TSize WindowExt{1, 1}, ViewportExt{1, 1};
  };

  explicit TDeviceContext(std::unique_ptr<TDCDevice> device, bool memory = false);
  ~TDeviceContext();

  TDCDevice& Device() { return *fDevice; }
  QImage* Surface() { return fDevice->Surface(); }
  bool IsMemory() const { return fMemory; }
  void SetDevice(std::unique_ptr<TDCDevice> device) { fDevice = std::move(device); }

  State St;
  std::vector<State> Saved;
  HFONT Font = nullptr;
  HBRUSH Brush = nullptr;
  HPEN Pen = nullptr;
  HBITMAP Bitmap = nullptr;  // memory DCs
  TPoint Pos;                // logical
  COLORREF DCBrushColor = 0xFFFFFF, DCPenColor = 0;
  int JustifyExtra = 0, JustifyBreaks = 0;
  std::vector<TDCRecord> Records;
  // A child window's DC draws on its top-level window's buffer: Org is where
  // the window's (0, 0) lies on that surface, and the system clip the part of
  // the surface the window shows (surface coordinates). Device coordinates in
  // the drawing code are surface coordinates; the clip regions callers give
  // and read are the window's own, relative to Org.
  TPoint Org;
  bool HasSystemClip = false;
  TRegionData SystemClip;
  // Moves the DC to the window's current place; the clip regions go with it.
  void SetWindowPlace(TPoint org, TRegionData visible);

  // Whether logical units differ from device pixels (a mapping mode other than MM_TEXT with unequal extents).
  bool Scaled() const { return St.MapMode != 1 && (St.WindowExt.cx != St.ViewportExt.cx || St.WindowExt.cy != St.ViewportExt.cy); }
  // Device pixels per logical unit, as magnitudes.
  double ScaleX() const { return Scaled() ? std::abs(double(St.ViewportExt.cx) / St.WindowExt.cx) : 1.0; }
  double ScaleY() const { return Scaled() ? std::abs(double(St.ViewportExt.cy) / St.WindowExt.cy) : 1.0; }
  // A logical length (a pen's width) in device pixels, at least 1.
  int LengthToDevice(int logical) const {
    return Scaled() ? std::max(1, int(std::lround(logical * ScaleX()))) : std::max(1, logical);
  }
  TPoint ToDevice(TPoint p) const {
    const int ox = St.ViewportOrg.X + Org.X, oy = St.ViewportOrg.Y + Org.Y;
    if (!Scaled()) return {p.X - St.WindowOrg.X + ox, p.Y - St.WindowOrg.Y + oy};
    return {Map(p.X - St.WindowOrg.X, St.ViewportExt.cx, St.WindowExt.cx) + ox,
            Map(p.Y - St.WindowOrg.Y, St.ViewportExt.cy, St.WindowExt.cy) + oy};
  }
  TPoint ToLogical(TPoint p) const {
    const int ox = St.ViewportOrg.X + Org.X, oy = St.ViewportOrg.Y + Org.Y;
    if (!Scaled()) return {p.X + St.WindowOrg.X - ox, p.Y + St.WindowOrg.Y - oy};
    return {Map(p.X - ox, St.WindowExt.cx, St.ViewportExt.cx) + St.WindowOrg.X,
            Map(p.Y - oy, St.WindowExt.cy, St.ViewportExt.cy) + St.WindowOrg.Y};
  }
  // Rectangles come out normalised (a mapping with y upwards turns them over).
  TRect ToDevice(const TRect& r) const { return Normal(TRect(ToDevice(r.TopLeft()), ToDevice(r.BottomRight()))); }
  TRect ToLogical(const TRect& r) const { return Normal(TRect(ToLogical(r.TopLeft()), ToLogical(r.BottomRight()))); }
  // The visible part of the surface: the clip region within the surface bounds
  // and the system clip (device space). Kept until the clip, the window's
  // place or the surface's size changes.
  const TRegionData& Visible() const;
  void Record(TDCRecord rec);
  // Whether the device keeps the calls (a caller may then skip making their records).
  bool Recording() const { return fDevice->Recording(); }

 private:
  // v * num / den rounded half away from zero, as GDI maps coordinates.
  static int Map(int v, int num, int den) {
    if (den == 0) return 0;
    return int(std::llround(double(v) * num / den));
  }
  // Under a mapping an axis may run the other way: the sides come out ordered.
  TRect Normal(TRect r) const {
    if (!Scaled()) return r;
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    return r;
  }
  std::unique_ptr<TDCDevice> fDevice;
  bool fMemory;
  struct TVisibleCache {
    bool Known = false;
    bool HasClip = false;
    unsigned long long Stamp = 0;  // the clip's the region was worked out from
    TSize Size;
    TRegionData Shown;  // the surface's bounds within the system clip
    bool ShownIsRect = false;
    // Where the visible region is: the shown part (no clip), the clip itself
    // (a clip within a shown rectangle), or Region.
    enum { kShown, kClip, kRegion } Where = kShown;
    TRegionData Region;
  };
  mutable TVisibleCache fVisible;
};

// Makes an object immune to DeleteObject (shared brushes and fonts).
void MarkStockObject(HGDIOBJ obj);

// A raster DC over an image the caller keeps alive (a window's back buffer).
HDC CreateImageDC(QImage* image);
// A DC over any device (a printer's, say).
HDC CreateDeviceDC(std::unique_ptr<TDCDevice> device);
QImage* DCImage(HDC dc);
// A QPainter on the DC's surface, set up with the clip region; nullptr without surface.
std::unique_ptr<QPainter> DCPainter(HDC dc);
// Runs fn with a painter in device coordinates clipped as the DC is: on a
// raster surface a painter of its own, on a vector device the device's
// (saved and restored around fn). False when the DC has neither.
bool PaintOnDC(HDC dc, const std::function<void(QPainter&)>& fn);

inline QRect RectToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect QRectToRect(const QRect& r) { return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
inline QColor ColorRefToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF QColorToColorRef(const QColor& c) { return RGB(Byte(c.red()), Byte(c.green()), Byte(c.blue())); }
QColor ColorToQColor(Integer color);  // a TColor, system colours resolved
QRegion RegionToQRegion(const TRegionData& rgn);
QFont LogFontToQFont(const TLogFont& lf);
QFont FontToQFont(const TFont& font);

// Pixel values of the surfaces: 0xAARRGGBB.
inline Cardinal ColorRefToPixel(COLORREF c) {
  return 0xFF000000u | (Cardinal(GetRValue(c)) << 16) | (Cardinal(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF PixelToColorRef(Cardinal p) { return RGB(Byte(p >> 16), Byte(p >> 8), Byte(p)); }

// Sets count pixels from p to one value: the C library's wide fill, whose
// speed does not hang on where a loop of ours happens to lie in the program;
// a few pixels (a text's run, an upright edge's pixel on one row) are set in
// place, for less than the call.
static_assert(sizeof(wchar_t) == sizeof(Cardinal));
inline void FillPixels(Cardinal* p, size_t count, Cardinal value) {
  if (count <= 4) {
    for (size_t i = 0; i < count; ++i) p[i] = value;
    return;
  }
  std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(value), count);
}

// Shared between the Gdi*.cpp files.
namespace gdi_detail {
// Applies a ternary raster code (0..255) to pattern, source and destination bits.
inline Cardinal Rop3(Byte code, Cardinal p, Cardinal s, Cardinal d) {
  Cardinal r = 0;
  for (int i = 0; i < 8; ++i)
    if (code & (1u << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}
inline Cardinal Rop2(int code, Cardinal p, Cardinal d) {
  Cardinal r = 0;
  const int t = code - 1;
  for (int i = 0; i < 4; ++i)
    if (t & (1 << i)) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  return r;
}
// The brush's pixel at device (x, y); false where a hatch leaves a transparent gap.
bool BrushPixel(TDeviceContext& dc, HBRUSH brush, Integer x, Integer y, Cardinal& pixel);
// Fills the device-space region with the brush and ternary code, clipped.
void FillRegionDevice(TDeviceContext& dc, const TRegionData& rgn, HBRUSH brush, Byte rop3);
void FillRectDevice(TDeviceContext& dc, const TRect& r, HBRUSH brush, Byte rop3);
// The vector device's painter, set up with the DC's clip; nullptr for raster DCs.
QPainter* VectorPainter(TDeviceContext& dc);
// A device without pixels to read has its raster operations worked out on a
// transparent layer: the result of a ternary code for pattern p and source s
// where it does not depend on the destination; false where it keeps the
// destination as it is; elsewhere the source's colour (else the result on
// white paper).
bool LayerPixel(Byte code, Cardinal p, Cardinal s, Cardinal& out);
// A shared temporary brush, valid until 64 other colours were asked for; never select it.
HBRUSH SolidBrushFor(COLORREF color);
TRegionData RectRegion(const TRect& r);
// Whether the region has a pixel in the rectangle; whether it has all of them.
// Both answer without making a region.
bool Intersects(const TRegionData& rgn, const TRect& r);
bool Covers(const TRegionData& rgn, const TRect& r);
TRegionData Combine(const TRegionData& a, const TRegionData& b, int mode);
// The pixels a polygon fills by fill rule: those whose centre lies inside the
// outline through the points, taken as pixel corners (a polygon region's
// pixels). A pen draws that outline on the pixels at the points, half a pixel
// right of and below the corners, so an outlined fill also takes the pixels
// whose top left corner lies inside: it then meets the pen along every edge
// (a right or lower edge running down to the left would leave a pixel of
// background between them otherwise).
TRegionData PolygonPixels(const TPoint* points, const int* counts, int polygons, int fillMode, bool AOutlined);
TSize MeasureText(TDeviceContext& dc, const String& text);

// Applies fn(x0, x1, top, bottom, bits, line) to every visible block of the
// device rectangle: columns x0 to x1 of the rows top to bottom, of the surface
// whose rows start at bits, line bytes apart. The blocks are cut out of the
// clip's bands and spans as they come: no region is made.
template <class F>
void ForVisibleBlocksInRect(TDeviceContext& dc, const TRect& r, F&& fn) {
  QImage* img = dc.Surface();
  if (!img) return;
  uchar* bits = nullptr;  // detached once, when there is a pixel to touch
  const qsizetype line = img->bytesPerLine();
  if (r.Left >= r.Right) return;
  for (const auto& band : dc.Visible().Bands()) {
    if (band.Bottom <= r.Top) continue;
    if (band.Top >= r.Bottom) break;
    // The band's spans that reach into the rectangle, found once for all of
    // its rows (a tall, narrow rectangle crosses many rows of a clip with many
    // spans).
    const auto first = std::partition_point(band.Spans.begin(), band.Spans.end(),
                                            [&](const auto& s) { return s.second <= r.Left; });
    auto last = first;
    while (last != band.Spans.end() && last->first < r.Right) ++last;
    if (first == last) continue;
    if (!bits) bits = img->bits();
    const int top = std::max(band.Top, r.Top), bottom = std::min(band.Bottom, r.Bottom);
    // One span: one block of all the band's rows; several: row by row, so
    // that the spans of a row come before the next row's.
    const int rows = first + 1 == last ? bottom - top : 1;
    for (int y = top; y < bottom; y += rows)
      for (auto s = first; s != last; ++s)
        fn(std::max(s->first, r.Left), std::min(s->second, r.Right), y, y + rows, bits, line);
  }
}

// Applies fn(x0, x1, y, row) to every visible span of the device rectangle.
template <class F>
void ForVisibleSpansInRect(TDeviceContext& dc, const TRect& r, F&& fn) {
  ForVisibleBlocksInRect(dc, r, [&](int x0, int x1, int top, int bottom, uchar* bits, qsizetype line) {
    for (int y = top; y < bottom; ++y) fn(x0, x1, y, reinterpret_cast<Cardinal*>(bits + y * line));
  });
}

// Sets the pixels x0 to x1 of the rows top to bottom (rows starting at bits,
// line bytes apart) to one value: with the processor's widest stores where
// it has them, the same pixels as FillPixels row by row.
void FillPixelBlock(uchar* bits, qsizetype line, int x0, int x1, int top, int bottom, Cardinal value);
}  // namespace gdi_detail
