// Metafiles: pictures recorded through a canvas into a Qt picture and
// replayed, scaled, onto any DC (raster or vector), and their stored form.
#include <QPaintEngine>
#include <QPainterPath>
#include <QPicture>
#include <QPixmap>

#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>

#include "platform/gui/GdiQt_p.h"
#include "platform/gui/Graphics.h"

IMPLEMENT_CLASS(TMetafile)
IMPLEMENT_CLASS(TMetafileCanvas)

struct TMetafile::Impl {
  QPicture picture;
  // The fonts of a loaded picture's texts, one of each, kept while the
  // picture lives: their engines stay loaded for its drawings, which would
  // otherwise set each one up again (a picture replays its texts in fonts of
  // its own).
  std::vector<QFont> fonts;
};

namespace {
constexpr Integer kUnboundedFrame = 32767;
}

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

bool TMetafile::Empty() const { return !fImpl || fImpl->picture.isNull(); }

void TMetafile::Assign(const TPersistent* source) {
  if (source == this) return;
  if (!source) return Clear();
  const auto* m = dynamic_cast<const TMetafile*>(source);
  if (!m) return TPersistent::Assign(source);
  fImpl = m->fImpl;  // recordings are never changed in place, so they can be shared
  fWidth = m->fWidth;
  fHeight = m->fHeight;
  Changed();
}

void TMetafile::Clear() {
  fImpl.reset();
  Changed();
}

void TMetafile::SetWidth(Integer width) {
  if (width < 0 || width == fWidth) return;
  fWidth = width;
  Changed();
}

void TMetafile::SetHeight(Integer height) {
  if (height < 0 || height == fHeight) return;
  fHeight = height;
  Changed();
}

void TMetafile::Draw(TCanvas* canvas, const TRect& r) {
  if (!canvas || Empty() || r.IsEmpty()) return;
  HDC dc = canvas->Handle();
  const QRect frame = fWidth > 0 && fHeight > 0 ? QRect(0, 0, fWidth, fHeight) : fImpl->picture.boundingRect();
  if (frame.isEmpty()) return;
  const TRect d = dc->ToDevice(r);
  const QPicture& picture = fImpl->picture;
  PaintOnDC(dc, [&](QPainter& p) {
    p.translate(d.Left, d.Top);
    p.scale(double(d.Width()) / frame.width(), double(d.Height()) / frame.height());
    p.translate(-frame.left(), -frame.top());
    p.drawPicture(0, 0, picture);
  });
}

// The recording device: a picture with its painter, alive while the canvas draws.
class TMetafileCanvas::TDevice final : public TDCDevice {
 public:
  TDevice(Integer w, Integer h) : fSize(w > 0 ? w : kUnboundedFrame, h > 0 ? h : kUnboundedFrame) {
    fPainter.begin(&fPicture);
  }
  QPaintDevice* PaintDevice() override { return &fPicture; }
  QPainter* Painter() override { return fPainter.isActive() ? &fPainter : nullptr; }
  TSize Size() const override { return fSize; }
  QPicture Finish() {
    if (fPainter.isActive()) fPainter.end();
    return fPicture;
  }

 private:
  TSize fSize;
  QPicture fPicture;
  QPainter fPainter;
};

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, HDC)
    : fMetafile(metafile), fDevice(new TDevice(metafile ? metafile->Width() : 0, metafile ? metafile->Height() : 0)) {
  fDC = CreateDeviceDC(std::unique_ptr<TDCDevice>(fDevice));
  SetHandle(fDC);
}

TMetafileCanvas::~TMetafileCanvas() {
  SetHandle(nullptr);
  QPicture picture = fDevice->Finish();
  DeleteDC(fDC);
  if (!fMetafile) return;
  auto impl = std::make_shared<TMetafile::Impl>();
  impl->picture = picture;
  fMetafile->fImpl = std::move(impl);
  fMetafile->Changed();
}

// ---------------------------------------------------------------------------
// The stored form
// ---------------------------------------------------------------------------
//
// A recording is kept as a list of painter operations in a format of our own
// (Qt's picture format is no format to read from a file: its reader trusts its
// input). The bytes, little-endian:
//
//   "KVMF"  u16 version (1)  u16 0  i32 width  i32 height  u32 operation count
//   then per operation a kind byte and its data (see TOp).
//
// Saving replays the recording into a recording paint engine, which sees the
// painter's state changes and drawing calls as the picture has them; loading
// makes a picture of the same calls again. Loading reads outside bytes: every
// count and length is checked against what is left, sizes and coordinates are
// capped, and anything else raises "Metafile is not valid".

namespace {

enum class TOp : Byte {
  Pen = 1,          // u32 argb, f64 width, u8 style, u8 cap, u8 join, u8 cosmetic, f64 miter, u32 n, f64[n] dashes, f64 offset
  Brush = 2,        // u8 style, u32 argb, [texture: image]
  BrushOrigin = 3,  // f64 x, f64 y
  Background = 4,   // u8 mode, u32 argb
  Transform = 5,    // f64[9]
  ClipEnabled = 6,  // u8
  ClipRegion = 7,   // u8 operation, u32 n, i32[4n] rectangles
  ClipPath = 8,     // u8 operation, path
  Hints = 9,        // u32
  Composition = 10, // u32
  Opacity = 11,     // f64
  Path = 20,        // path
  Polygon = 21,     // u8 int coordinates, u8 mode, u32 n, f64[2n]
  Rects = 22,       // u8 int coordinates, u32 n, f64[4n]
  Lines = 23,       // u8 int coordinates, u32 n, f64[4n]
  Points = 24,      // u8 int coordinates, u32 n, f64[2n]
  Ellipse = 25,     // u8 int coordinates, f64[4]
  Image = 26,       // f64[4] target, f64[4] source, image
  Tiled = 27,       // f64[4] target, f64[2] offset, image
  Text = 28,        // f64 x, f64 y, font, string
};

constexpr char kMagic[4] = {'K', 'V', 'M', 'F'};
constexpr Cardinal kVersion = 1;
constexpr Cardinal kMaxOps = 1u << 20;
constexpr Cardinal kMaxItems = 1u << 20;     // points, rectangles, path elements of one operation
constexpr Cardinal kMaxImageSide = 1u << 14;
constexpr Cardinal kMaxString = 1u << 16;
constexpr double kMaxCoord = 1e7;            // pixels; far beyond any page
constexpr double kMaxScale = 1e4;            // of a transform's factors
constexpr double kMaxPenWidth = 1e4;

[[noreturn]] void InvalidMetafile() { throw EInvalidGraphic("Metafile is not valid"); }

class TOpWriter {
 public:
  TBytes Bytes;
  void U8(Cardinal v) { Bytes.push_back(Byte(v)); }
  void U32(Cardinal v) {
    for (int i = 0; i < 4; ++i) Bytes.push_back(Byte(v >> (8 * i)));
  }
  void I32(Integer v) { U32(Cardinal(v)); }
  void F64(double v) {
    uint64_t bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof v);
    for (int i = 0; i < 8; ++i) Bytes.push_back(Byte(bits >> (8 * i)));
  }
  void Str(const QString& s) {
    const QByteArray utf8 = s.toUtf8().left(int(kMaxString));
    U32(Cardinal(utf8.size()));
    Bytes.insert(Bytes.end(), utf8.begin(), utf8.end());
  }
  void Rect(const QRectF& r) {
    F64(r.x()), F64(r.y()), F64(r.width()), F64(r.height());
  }
  void Image(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    U32(Cardinal(img.width()));
    U32(Cardinal(img.height()));
    for (int y = 0; y < img.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = 0; x < img.width(); ++x) U32(line[x]);
    }
  }
  void Path(const QPainterPath& path) {
    U8(path.fillRule() == Qt::WindingFill ? 1 : 0);
    U32(Cardinal(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      U8(Cardinal(e.type));
      F64(e.x), F64(e.y);
    }
  }
  void Font(const QFont& f) {
    Str(f.family());
    F64(f.pointSizeF());
    I32(f.pixelSize());
    I32(f.weight());
    U8((f.italic() ? 1u : 0u) | (f.underline() ? 2u : 0u) | (f.overline() ? 4u : 0u) |
       (f.strikeOut() ? 8u : 0u) | (f.kerning() ? 16u : 0u));
    I32(f.stretch());
    U32(Cardinal(f.styleStrategy()));
    U8(Cardinal(f.hintingPreference()));
  }
};

class TOpReader {
 public:
  TOpReader(const Byte* data, size_t size) : fData(data), fLeft(size) {}
  size_t Left() const { return fLeft; }
  const Byte* Take(size_t n) {
    if (n > fLeft) InvalidMetafile();
    const Byte* p = fData;
    fData += n;
    fLeft -= n;
    return p;
  }
  Cardinal U8() { return *Take(1); }
  Cardinal U32() {
    const Byte* p = Take(4);
    return Cardinal(p[0]) | (Cardinal(p[1]) << 8) | (Cardinal(p[2]) << 16) | (Cardinal(p[3]) << 24);
  }
  Integer I32() { return Integer(U32()); }
  double F64() {
    const Byte* p = Take(8);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t(p[i]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) InvalidMetafile();
    return v;
  }
  double Coord() {
    const double v = F64();
    if (std::abs(v) > kMaxCoord) InvalidMetafile();
    return v;
  }
  // A count of items of itemSize bytes each that must all be there.
  Cardinal Count(size_t itemSize, Cardinal cap = kMaxItems) {
    const Cardinal n = U32();
    if (n > cap || size_t(n) * itemSize > fLeft) InvalidMetafile();
    return n;
  }
  Cardinal Enum(Cardinal max) {
    const Cardinal v = U8();
    if (v > max) InvalidMetafile();
    return v;
  }
  QString Str() {
    const Cardinal n = Count(1, kMaxString);
    const Byte* p = Take(n);
    return QString::fromUtf8(reinterpret_cast<const char*>(p), int(n));
  }
  QRectF Rect() {
    const double x = Coord(), y = Coord(), w = Coord(), h = Coord();
    return QRectF(x, y, w, h);
  }
  QImage Image() {
    const Cardinal w = U32(), h = U32();
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide || size_t(w) * h * 4 > fLeft) InvalidMetafile();
    QImage img(int(w), int(h), QImage::Format_ARGB32);
    if (img.isNull()) InvalidMetafile();
    for (Cardinal y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(int(y)));
      for (Cardinal x = 0; x < w; ++x) line[x] = U32();
    }
    return img;
  }
  QPainterPath Path() {
    const Cardinal rule = Enum(1);
    const Cardinal n = Count(17);
    QPainterPath path;
    path.setFillRule(rule ? Qt::WindingFill : Qt::OddEvenFill);
    for (Cardinal i = 0; i < n; ++i) {
      const Cardinal type = Enum(QPainterPath::CurveToDataElement);
      const double x = Coord(), y = Coord();
      switch (type) {
        case QPainterPath::MoveToElement: path.moveTo(x, y); break;
        case QPainterPath::LineToElement: path.lineTo(x, y); break;
        case QPainterPath::CurveToElement: {
          // A curve is three elements: its first control point, then two data elements.
          if (n - i < 3) InvalidMetafile();
          double c[4];
          for (int k = 0; k < 2; ++k) {
            if (Enum(QPainterPath::CurveToDataElement) != QPainterPath::CurveToDataElement) InvalidMetafile();
            c[2 * k] = Coord(), c[2 * k + 1] = Coord();
          }
          path.cubicTo(x, y, c[0], c[1], c[2], c[3]);
          i += 2;
          break;
        }
        default: InvalidMetafile();  // a data element without its curve
      }
    }
    return path;
  }
  QFont Font() {
    // A font without a family cannot even be recorded (Qt's picture writer reads its first family).
    const QString family = Str();
    if (family.trimmed().isEmpty()) InvalidMetafile();
    QFont f(family);
    const double points = F64();
    const Integer pixels = I32();
    if (pixels > 0 && pixels <= 10000) f.setPixelSize(pixels);
    else if (points > 0 && points <= 10000) f.setPointSizeF(points);
    else InvalidMetafile();
    const Integer weight = I32();
    if (weight < 1 || weight > 1000) InvalidMetafile();
    f.setWeight(QFont::Weight(weight));
    const Cardinal flags = U8();
    f.setItalic(flags & 1), f.setUnderline(flags & 2), f.setOverline(flags & 4), f.setStrikeOut(flags & 8);
    f.setKerning(flags & 16);
    const Integer stretch = I32();
    if (stretch < 0 || stretch > 4000) InvalidMetafile();
    f.setStretch(stretch);
    f.setStyleStrategy(QFont::StyleStrategy(U32() & 0xFFFF));
    f.setHintingPreference(QFont::HintingPreference(Enum(QFont::PreferFullHinting)));
    return f;
  }

 private:
  const Byte* fData;
  size_t fLeft;
};

Cardinal ClipOperation(TOpReader& in) { return in.Enum(Qt::IntersectClip); }

// The device and engine that turn a picture's replay into operations.
class TRecordingEngine final : public QPaintEngine {
 public:
  explicit TRecordingEngine(TOpWriter& out) : QPaintEngine(AllFeatures), fOut(out) {}
  Cardinal Ops = 0;
  std::optional<QPointF> FirstTextAt;

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return User; }

  void updateState(const QPaintEngineState& s) override {
    const DirtyFlags f = s.state();
    if (f & DirtyPen) WritePen(s.pen());
    if (f & DirtyBrush) WriteBrush(s.brush());
    if (f & DirtyBrushOrigin) {
      Op(TOp::BrushOrigin);
      fOut.F64(s.brushOrigin().x()), fOut.F64(s.brushOrigin().y());
    }
    if (f & (DirtyBackground | DirtyBackgroundMode)) {
      Op(TOp::Background);
      fOut.U8(s.backgroundMode() == Qt::OpaqueMode ? 1 : 0);
      fOut.U32(s.backgroundBrush().color().rgba());
    }
    if (f & DirtyTransform) {
      const QTransform t = s.transform();
      Op(TOp::Transform);
      for (double v : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()}) fOut.F64(v);
    }
    if (f & DirtyClipEnabled) {
      Op(TOp::ClipEnabled);
      fOut.U8(s.isClipEnabled() ? 1 : 0);
    }
    if (f & DirtyClipRegion) {
      Op(TOp::ClipRegion);
      fOut.U8(Cardinal(s.clipOperation()));
      const QRegion region = s.clipRegion();
      fOut.U32(Cardinal(region.rectCount()));
      for (const QRect& r : region) fOut.I32(r.x()), fOut.I32(r.y()), fOut.I32(r.width()), fOut.I32(r.height());
    }
    if (f & DirtyClipPath) {
      Op(TOp::ClipPath);
      fOut.U8(Cardinal(s.clipOperation()));
      fOut.Path(s.clipPath());
    }
    if (f & DirtyHints) {
      Op(TOp::Hints);
      fOut.U32(Cardinal(s.renderHints()));
    }
    if (f & DirtyCompositionMode) {
      Op(TOp::Composition);
      fOut.U32(Cardinal(s.compositionMode()));
    }
    if (f & DirtyOpacity) {
      Op(TOp::Opacity);
      fOut.F64(s.opacity());
    }
  }

  void drawPath(const QPainterPath& path) override {
    Op(TOp::Path);
    fOut.Path(path);
  }
  void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override { Polygon(points, n, mode, false); }
  void drawPolygon(const QPoint* points, int n, PolygonDrawMode mode) override { Polygon(points, n, mode, true); }
  void drawRects(const QRectF* rects, int n) override { Items(TOp::Rects, rects, n, false); }
  void drawRects(const QRect* rects, int n) override { Items(TOp::Rects, rects, n, true); }
  void drawLines(const QLineF* lines, int n) override { Items(TOp::Lines, lines, n, false); }
  void drawLines(const QLine* lines, int n) override { Items(TOp::Lines, lines, n, true); }
  void drawPoints(const QPointF* points, int n) override { Items(TOp::Points, points, n, false); }
  void drawPoints(const QPoint* points, int n) override { Items(TOp::Points, points, n, true); }
  void drawEllipse(const QRectF& r) override { Items(TOp::Ellipse, &r, 1, false); }
  void drawEllipse(const QRect& r) override { Items(TOp::Ellipse, &r, 1, true); }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override {
    if (image.isNull()) return;
    Op(TOp::Image);
    fOut.Rect(r), fOut.Rect(sr);
    fOut.Image(image);
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& offset) override {
    if (pm.isNull()) return;
    Op(TOp::Tiled);
    fOut.Rect(r);
    fOut.F64(offset.x()), fOut.F64(offset.y());
    fOut.Image(pm.toImage());
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    if (!FirstTextAt) FirstTextAt = p;
    Op(TOp::Text);
    fOut.F64(p.x()), fOut.F64(p.y());
    fOut.Font(item.font());
    fOut.Str(item.text());
  }

 private:
  void Op(TOp op) {
    fOut.U8(Cardinal(op));
    ++Ops;
  }
  void WritePen(const QPen& pen) {
    Op(TOp::Pen);
    fOut.U32(pen.color().rgba());
    fOut.F64(pen.widthF());
    fOut.U8(Cardinal(pen.style()));
    fOut.U8(pen.capStyle() == Qt::SquareCap ? 1 : pen.capStyle() == Qt::RoundCap ? 2 : 0);
    fOut.U8(pen.joinStyle() == Qt::BevelJoin ? 1 : pen.joinStyle() == Qt::RoundJoin ? 2 : 0);
    fOut.U8(pen.isCosmetic() ? 1 : 0);
    fOut.F64(pen.miterLimit());
    const QList<qreal> dashes = pen.style() == Qt::CustomDashLine ? pen.dashPattern() : QList<qreal>();
    fOut.U32(Cardinal(dashes.size()));
    for (qreal d : dashes) fOut.F64(d);
    fOut.F64(pen.dashOffset());
  }
  void WriteBrush(const QBrush& brush) {
    Op(TOp::Brush);
    Qt::BrushStyle style = brush.style();
    const bool texture = style == Qt::TexturePattern && !brush.textureImage().isNull();
    if (style > Qt::DiagCrossPattern && !texture) style = Qt::SolidPattern;  // gradients: their colour
    fOut.U8(Cardinal(style));
    fOut.U32(brush.color().rgba());
    if (texture) fOut.Image(brush.textureImage());
  }
  template <class P>
  void Polygon(const P* points, int n, PolygonDrawMode mode, bool ints) {
    Op(TOp::Polygon);
    fOut.U8(ints ? 1 : 0);
    fOut.U8(Cardinal(mode));
    fOut.U32(Cardinal(n));
    for (int i = 0; i < n; ++i) fOut.F64(points[i].x()), fOut.F64(points[i].y());
  }
  static void Put(TOpWriter& w, const QRectF& r) { w.Rect(r); }
  static void Put(TOpWriter& w, const QRect& r) { w.Rect(QRectF(r)); }
  static void Put(TOpWriter& w, const QLineF& l) { w.F64(l.x1()), w.F64(l.y1()), w.F64(l.x2()), w.F64(l.y2()); }
  static void Put(TOpWriter& w, const QLine& l) { Put(w, QLineF(l)); }
  static void Put(TOpWriter& w, const QPointF& p) { w.F64(p.x()), w.F64(p.y()); }
  static void Put(TOpWriter& w, const QPoint& p) { Put(w, QPointF(p)); }
  template <class T>
  void Items(TOp op, const T* items, int n, bool ints) {
    Op(op);
    fOut.U8(ints ? 1 : 0);
    if (op != TOp::Ellipse) fOut.U32(Cardinal(n));
    for (int i = 0; i < n; ++i) Put(fOut, items[i]);
  }
  TOpWriter& fOut;
};

class TRecordingDevice final : public QPaintDevice {
 public:
  explicit TRecordingDevice(TOpWriter& out) : fEngine(out) {}
  QPaintEngine* paintEngine() const override { return &fEngine; }
  Cardinal Ops() const { return fEngine.Ops; }
  std::optional<QPointF> FirstTextAt() const { return fEngine.FirstTextAt; }

 protected:
  // The metrics of a picture, so that replaying one here changes nothing.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: case PdmHeight: return kUnboundedFrame;
      case PdmWidthMM: case PdmHeightMM: return int(kUnboundedFrame * 25.4 / fReference.logicalDpiX());
      case PdmNumColors: return INT_MAX;
      case PdmDepth: return 32;
      case PdmDpiX: return fReference.logicalDpiX();
      case PdmDpiY: return fReference.logicalDpiY();
      case PdmPhysicalDpiX: return fReference.physicalDpiX();
      case PdmPhysicalDpiY: return fReference.physicalDpiY();
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  mutable TRecordingEngine fEngine;
  QPicture fReference;
};

QPen ReadPen(TOpReader& in) {
  const QColor color = QColor::fromRgba(in.U32());
  const double width = in.F64();
  if (width < 0 || width > kMaxPenWidth) InvalidMetafile();
  const Cardinal style = in.Enum(Qt::CustomDashLine);
  const Cardinal cap = in.Enum(2), join = in.Enum(2), cosmetic = in.Enum(1);
  const double miter = in.F64();
  if (miter < 0 || miter > 1000) InvalidMetafile();
  const Cardinal n = in.Count(8, 64);
  QList<qreal> dashes;
  for (Cardinal i = 0; i < n; ++i) {
    const double d = in.F64();
    if (d < 0 || d > kMaxCoord) InvalidMetafile();
    dashes.push_back(d);
  }
  const double offset = in.Coord();
  QPen pen(color, width, Qt::PenStyle(style), cap == 1 ? Qt::SquareCap : cap == 2 ? Qt::RoundCap : Qt::FlatCap,
           join == 1 ? Qt::BevelJoin : join == 2 ? Qt::RoundJoin : Qt::MiterJoin);
  pen.setCosmetic(cosmetic);
  pen.setMiterLimit(miter);
  if (style == Qt::CustomDashLine) {
    // Dashes of nothing would loop without end.
    double sum = 0;
    for (qreal d : dashes) sum += d;
    if (dashes.size() < 2 || dashes.size() % 2 || sum < 0.01) InvalidMetafile();
    pen.setDashPattern(dashes);
  }
  pen.setDashOffset(offset);
  return pen;
}

QBrush ReadBrush(TOpReader& in) {
  const Cardinal style = in.Enum(Qt::TexturePattern);
  if (style > Qt::DiagCrossPattern && style != Qt::TexturePattern) InvalidMetafile();
  const QColor color = QColor::fromRgba(in.U32());
  if (style == Qt::TexturePattern) {
    QBrush brush(in.Image());
    brush.setColor(color);
    return brush;
  }
  return QBrush(color, Qt::BrushStyle(style));
}

// A picture lays text out again when it is replayed, from the baseline it
// recorded less the font's whole-pixel ascent: the text it draws lands a
// fraction of a pixel off the point it was given. The point drawn at is what
// the stored form keeps, so a loaded picture is given the point that lands there.
// The offset is the font's (and the text's direction's): it is found once
// for each, by replaying a scratch picture, and kept for the process, since
// it hangs on nothing but the font; a picture of more fonts than
// kMaxTextFonts is not read, so that loading one costs a bounded number of
// those replays.
constexpr size_t kMaxTextFonts = 4096;
// The offsets kept for the process: all forgotten when this many are kept.
constexpr size_t kKeptTextOffsets = 8192;

class TTextPoints {
 public:
  QPointF Recorded(const QPointF& drawnAt, const QFont& font, const QString& text) {
    if (text.isEmpty()) return drawnAt;  // it draws nothing
    const QString key = font.key() + (text.isRightToLeft() ? QStringLiteral("|rtl") : QStringLiteral("|ltr"));
    auto it = fOffsets.find(key);
    if (it == fOffsets.end()) {
      if (fOffsets.size() >= kMaxTextFonts) InvalidMetafile();
      it = fOffsets.emplace(key, Kept(key, font, text)).first;
      Fonts.push_back(font);
    }
    return it->second ? drawnAt - *it->second : drawnAt;
  }
  std::vector<QFont> Fonts;  // one of each font met

 private:
  static std::optional<QPointF> Kept(const QString& key, const QFont& font, const QString& text);
  static std::optional<QPointF> Landed(const QFont& font, const QString& text);
  // Where a text drawn at (0, 0) lands (nothing when it drew nothing), for this picture's fonts.
  std::map<QString, std::optional<QPointF>> fOffsets;
};

std::optional<QPointF> TTextPoints::Kept(const QString& key, const QFont& font, const QString& text) {
  static std::mutex lock;
  static auto& kept = *new std::map<QString, std::optional<QPointF>>;  // outlives the application object
  {
    const std::lock_guard<std::mutex> guard(lock);
    if (auto found = kept.find(key); found != kept.end()) return found->second;
  }
  const std::optional<QPointF> offset = Landed(font, text);
  const std::lock_guard<std::mutex> guard(lock);
  if (kept.size() >= kKeptTextOffsets) kept.clear();
  kept.emplace(key, offset);
  return offset;
}

std::optional<QPointF> TTextPoints::Landed(const QFont& font, const QString& text) {
  QPicture probe;
  {
    QPainter q(&probe);
    q.setFont(font);
    q.drawText(QPointF(0, 0), text);
  }
  TOpWriter scratch;
  TRecordingDevice device(scratch);
  {
    QPainter q(&device);
    q.drawPicture(0, 0, probe);
  }
  return device.FirstTextAt();
}

template <class F>
void ReadPoints(TOpReader& in, size_t perItem, F each) {
  const Cardinal n = in.Count(8 * perItem);
  for (Cardinal i = 0; i < n; ++i) each();
}

// Items recorded in whole pixels are drawn so again (the painter rounds them its own way).
template <class F, class Draw, class ToInt>
void DrawItems(bool ints, const std::vector<F>& items, Draw draw, ToInt toInt) {
  if (!ints) return draw(items.data(), int(items.size()));
  std::vector<decltype(toInt(items.front()))> whole;
  for (const F& f : items) whole.push_back(toInt(f));
  draw(whole.data(), int(whole.size()));
}

void Play(TOpReader& in, QPainter& p, Cardinal count, std::vector<QFont>& fonts) {
  TTextPoints textPoints;
  for (Cardinal op = 0; op < count; ++op) {
    switch (TOp(in.U8())) {
      case TOp::Pen: p.setPen(ReadPen(in)); break;
      case TOp::Brush: p.setBrush(ReadBrush(in)); break;
      case TOp::BrushOrigin: {
        const double x = in.Coord(), y = in.Coord();
        p.setBrushOrigin(QPointF(x, y));
        break;
      }
      case TOp::Background: {
        p.setBackgroundMode(in.Enum(1) ? Qt::OpaqueMode : Qt::TransparentMode);
        p.setBackground(QColor::fromRgba(in.U32()));
        break;
      }
      case TOp::Transform: {
        double m[9];
        for (double& v : m) v = in.F64();
        for (int i : {0, 1, 3, 4})
          if (std::abs(m[i]) > kMaxScale) InvalidMetafile();
        for (int i : {6, 7})
          if (std::abs(m[i]) > kMaxCoord) InvalidMetafile();
        if (m[2] != 0 || m[5] != 0 || m[8] != 1) InvalidMetafile();  // affine only
        p.setWorldTransform(QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]));
        break;
      }
      case TOp::ClipEnabled: p.setClipping(in.Enum(1)); break;
      case TOp::ClipRegion: {
        const Cardinal operation = ClipOperation(in);
        const Cardinal n = in.Count(16);
        QRegion region;
        std::vector<QRect> rects;
        rects.reserve(n);
        for (Cardinal i = 0; i < n; ++i) {
          const Integer x = in.I32(), y = in.I32(), w = in.I32(), h = in.I32();
          if (std::abs(double(x)) > kMaxCoord || std::abs(double(y)) > kMaxCoord || w < 0 || h < 0 || w > kMaxCoord ||
              h > kMaxCoord)
            InvalidMetafile();
          rects.emplace_back(x, y, w, h);
        }
        region.setRects(rects.data(), int(rects.size()));
        p.setClipRegion(region, Qt::ClipOperation(operation));
        break;
      }
      case TOp::ClipPath: {
        const Cardinal operation = ClipOperation(in);
        p.setClipPath(in.Path(), Qt::ClipOperation(operation));
        break;
      }
      case TOp::Hints: p.setRenderHints(QPainter::RenderHints(int(in.U32() & 0xFF)), true); break;
      case TOp::Composition: {
        const Cardinal mode = in.U32();
        if (mode > QPainter::RasterOp_NotDestination) InvalidMetafile();
        p.setCompositionMode(QPainter::CompositionMode(mode));
        break;
      }
      case TOp::Opacity: {
        const double o = in.F64();
        if (o < 0 || o > 1) InvalidMetafile();
        p.setOpacity(o);
        break;
      }
      case TOp::Path: p.drawPath(in.Path()); break;
      case TOp::Polygon: {
        const Cardinal ints = in.Enum(1), mode = in.Enum(QPaintEngine::PolylineMode);
        std::vector<QPointF> pts;
        ReadPoints(in, 2, [&] {
          const double x = in.Coord(), y = in.Coord();
          pts.emplace_back(x, y);
        });
        const Qt::FillRule rule = mode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
        if (ints) {
          const QPolygon poly = QPolygonF(QList<QPointF>(pts.begin(), pts.end())).toPolygon();
          if (mode == QPaintEngine::PolylineMode) p.drawPolyline(poly);
          else if (mode == QPaintEngine::ConvexMode) p.drawConvexPolygon(poly);
          else p.drawPolygon(poly, rule);
        } else if (mode == QPaintEngine::PolylineMode) {
          p.drawPolyline(pts.data(), int(pts.size()));
        } else if (mode == QPaintEngine::ConvexMode) {
          p.drawConvexPolygon(pts.data(), int(pts.size()));
        } else {
          p.drawPolygon(pts.data(), int(pts.size()), rule);
        }
        break;
      }
      case TOp::Rects: {
        const Cardinal ints = in.Enum(1);
        std::vector<QRectF> rects;
        ReadPoints(in, 4, [&] { rects.push_back(in.Rect()); });
        DrawItems(ints, rects, [&](const auto* items, int n) { p.drawRects(items, n); },
                  [](const QRectF& f) { return f.toRect(); });
        break;
      }
      case TOp::Lines: {
        const Cardinal ints = in.Enum(1);
        std::vector<QLineF> lines;
        ReadPoints(in, 4, [&] {
          const double x1 = in.Coord(), y1 = in.Coord(), x2 = in.Coord(), y2 = in.Coord();
          lines.emplace_back(x1, y1, x2, y2);
        });
        DrawItems(ints, lines, [&](const auto* items, int n) { p.drawLines(items, n); },
                  [](const QLineF& f) { return f.toLine(); });
        break;
      }
      case TOp::Points: {
        const Cardinal ints = in.Enum(1);
        std::vector<QPointF> pts;
        ReadPoints(in, 2, [&] {
          const double x = in.Coord(), y = in.Coord();
          pts.emplace_back(x, y);
        });
        DrawItems(ints, pts, [&](const auto* items, int n) { p.drawPoints(items, n); },
                  [](const QPointF& f) { return f.toPoint(); });
        break;
      }
      case TOp::Ellipse: {
        const Cardinal ints = in.Enum(1);
        const QRectF r = in.Rect();
        if (ints) p.drawEllipse(r.toRect());
        else p.drawEllipse(r);
        break;
      }
      case TOp::Image: {
        const QRectF r = in.Rect(), sr = in.Rect();
        p.drawImage(r, in.Image(), sr);
        break;
      }
      case TOp::Tiled: {
        const QRectF r = in.Rect();
        const double ox = in.Coord(), oy = in.Coord();
        const QImage tile = in.Image();
        p.drawTiledPixmap(r, QPixmap::fromImage(tile), QPointF(ox, oy));
        break;
      }
      case TOp::Text: {
        const double x = in.Coord(), y = in.Coord();
        const QFont font = in.Font();
        const QString text = in.Str();
        const QFont saved = p.font();
        p.setFont(font);
        p.drawText(textPoints.Recorded(QPointF(x, y), font, text), text);
        p.setFont(saved);
        break;
      }
      default: InvalidMetafile();
    }
  }
  fonts = std::move(textPoints.Fonts);
}

}  // namespace

TBytes TMetafile::SaveToBytes() const {
  if (Empty()) return {};
  TOpWriter ops;
  TRecordingDevice device(ops);
  {
    QPainter p(&device);
    p.drawPicture(0, 0, fImpl->picture);
  }
  TOpWriter out;
  out.Bytes.assign(std::begin(kMagic), std::end(kMagic));
  out.U32(kVersion);  // version in the low half, the reserved half 0
  out.I32(fWidth);
  out.I32(fHeight);
  out.U32(device.Ops());
  out.Bytes.insert(out.Bytes.end(), ops.Bytes.begin(), ops.Bytes.end());
  return std::move(out.Bytes);
}

bool TMetafile::HasSignature(const Byte* data, size_t size) {
  return data && size >= sizeof kMagic && std::memcmp(data, kMagic, sizeof kMagic) == 0;
}

void TMetafile::LoadFromBytes(const Byte* data, size_t size) {
  if (!data && size) InvalidMetafile();
  TOpReader in(data, size);
  if (std::memcmp(in.Take(4), kMagic, 4) != 0) InvalidMetafile();
  if (in.U32() != kVersion) InvalidMetafile();
  const Integer width = in.I32(), height = in.I32();
  if (width < 0 || height < 0 || width > kUnboundedFrame || height > kUnboundedFrame) InvalidMetafile();
  const Cardinal count = in.U32();
  if (count > kMaxOps || count > in.Left()) InvalidMetafile();
  auto impl = std::make_shared<Impl>();
  {
    QPainter p(&impl->picture);
    Play(in, p, count, impl->fonts);
  }
  if (in.Left() != 0) InvalidMetafile();
  fImpl = count ? std::move(impl) : nullptr;
  fWidth = width;
  fHeight = height;
  Changed();
}
