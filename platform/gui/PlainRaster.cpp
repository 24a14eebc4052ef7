#include "platform/gui/PlainRaster.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include "platform/gui/GdiQt_p.h"

struct TPlainRaster::TImpl {
  QImage Image;
  QPainter Painter;
  QFont Font;
};

TPlainRaster::TPlainRaster(int AWidth, int AHeight) : f(std::make_unique<TImpl>()) {
  f->Image = QImage(AWidth, AHeight, QImage::Format_RGB32);
  f->Image.fill(Qt::white);
}

TPlainRaster::~TPlainRaster() {
  if (f->Painter.isActive()) f->Painter.end();
}

void TPlainRaster::Begin() {
  f->Painter.begin(&f->Image);
  f->Painter.setFont(f->Font);
}

void TPlainRaster::End() { f->Painter.end(); }

void TPlainRaster::SetFont(const TFont& AFont) {
  f->Font = FontToQFont(AFont);
  if (f->Painter.isActive()) f->Painter.setFont(f->Font);
}

void TPlainRaster::FillRect(const TRect& R, TColor AColor) {
  f->Painter.fillRect(QRect(R.Left, R.Top, R.Width(), R.Height()), ColorToQColor(AColor));
}

namespace {
QPolygon ToPolygon(const std::vector<TPoint>& APoints) {
  QPolygon p;
  p.reserve(int(APoints.size()));
  for (const TPoint& t : APoints) p << QPoint(t.X, t.Y);
  return p;
}
}  // namespace

void TPlainRaster::Polygon(const std::vector<TPoint>& APoints, TColor AFill, TColor AOutline) {
  f->Painter.setPen(ColorToQColor(AOutline));
  f->Painter.setBrush(ColorToQColor(AFill));
  f->Painter.drawPolygon(ToPolygon(APoints));
  f->Painter.setBrush(Qt::NoBrush);
}

void TPlainRaster::Polyline(const std::vector<TPoint>& APoints, TColor AColor) {
  f->Painter.setPen(ColorToQColor(AColor));
  f->Painter.drawPolyline(ToPolygon(APoints));
}

void TPlainRaster::Text(const TRect& R, const String& AText, TColor AColor, bool AVertical) {
  f->Painter.setPen(ColorToQColor(AColor));
  const QString text = QString::fromUtf8(AText.data(), int(AText.size()));
  if (!AVertical) {
    f->Painter.drawText(QRect(R.Left, R.Top, R.Width(), R.Height()), Qt::AlignLeft | Qt::AlignTop, text);
    return;
  }
  f->Painter.save();
  f->Painter.translate(R.Left, R.Bottom);
  f->Painter.rotate(-90);
  f->Painter.drawText(QRect(0, 0, R.Height(), R.Width()), Qt::AlignLeft | Qt::AlignTop, text);
  f->Painter.restore();
}

TColor TPlainRaster::Pixel(int X, int Y) const {
  const QRgb c = f->Image.pixel(X, Y);
  return TColor(RGB(qRed(c), qGreen(c), qBlue(c)));
}
