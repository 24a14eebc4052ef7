// Picture cells painted the way the grid paints them: 200 in-place image
// cells of 128 x 96 pixels (ten columns, the rectangles of five rows used four
// times over), each holding the same 640 x 480 JPEG as its value and drawing
// it stretched: the view data puts the value into the cell's view info, which
// decodes it, lays the cell out and draws it on a raster bitmap. Against the
// painter itself decoding the same bytes into an image and drawing it scaled
// into the same rectangles of an image (goal: at most 1.3). Each is repeated
// and the fastest repetition counts.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

#include "bench/BestTime.h"
#include "bench/EditorCells.h"
#include "editors/more/kvImage.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/jpeg/Jpeg.h"

namespace {

constexpr TCellGrid kGrid{10, 5, 128, 96};
constexpr int kCells = 200;

// A photograph-like picture: soft colour gradients with rings, so that the
// codec has detail to work on.
String PictureBytes() {
  TBitmap bitmap(640, 480);
  for (int y = 0; y < 480; ++y) {
    Cardinal* line = bitmap.ScanLine(y);
    for (int x = 0; x < 640; ++x) {
      const double ring = 0.5 + 0.5 * std::sin(std::hypot(x - 320, y - 240) / 9.0);
      const Byte r = Byte(x * 255 / 639), g = Byte(y * 255 / 479), b = Byte(255 * ring);
      line[x] = 0xFF000000u | (Cardinal(r) << 16) | (Cardinal(g) << 8) | b;
    }
  }
  TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  const TBytes bytes = jpeg.SaveToBytes();
  return String(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

struct TCells : TEditorCells<TkvImageProperties> {
  TCells() : TEditorCells(kGrid), bytes(PictureBytes()), value(VarFromBytes(bytes)) {
    properties.SetGraphicClass(TJPEGImage::StaticClass());
    properties.SetStretch(true);
    properties.SetCenter(false);
    Prepare(kCells);
  }
  String bytes;
  Variant value;
};

TCells& Cells() {
  static TCells* cells = new TCells();
  return *cells;
}

void PaintCells() {
  TCells& c = Cells();
  for (int i = 0; i < kCells; ++i)
    PaintEditorCell(c.viewData.get(), &c.canvas, c.value, kGrid.CellRect(i), c.viewInfos[size_t(i)].get());
}

// The painter on an image: each cell's bytes decoded into an image and drawn
// into the picture's rectangle (the cell's width, the height kept in proportion).
struct TPainterFloor {
  TPainterFloor()
      : image(kGrid.Columns * kGrid.Width, kGrid.Rows * kGrid.Height, QImage::Format_RGB32),
        bytes(Cells().bytes.data(), qsizetype(Cells().bytes.size())) {}
  QImage image;
  QByteArray bytes;
};

TPainterFloor& PainterFloor() {
  static TPainterFloor* floor = new TPainterFloor();
  return *floor;
}

void PaintPainterFloor() {
  TPainterFloor& f = PainterFloor();
  QPainter p(&f.image);
  for (int i = 0; i < kCells; ++i) {
    const QImage picture = QImage::fromData(f.bytes, "JPEG");
    const TRect r = kGrid.CellRect(i);
    p.drawImage(RectToQRect(FitRectKeepingAspect(r, picture.width(), picture.height())), picture);
  }
}

void BM_ImageCells(benchmark::State& state) {
  for (auto _ : state) PaintCells();
}
BENCHMARK(BM_ImageCells)->Unit(benchmark::kMillisecond);

void BM_PainterImages(benchmark::State& state) {
  for (auto _ : state) PaintPainterFloor();
}
BENCHMARK(BM_PainterImages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunCellBenchmarks(argc, argv, AddMoreEditorUnits, PaintCells, PaintPainterFloor, 5,
                           [](double AOurs, double AFloor) {
                             std::printf("\n200 cells of a 640 x 480 JPEG: view data and view info %.0f us, the painter on an image "
                                         "%.0f us\n",
                                         AOurs, AFloor);
                             std::printf("image cells: ratio %.2f (goal: at most 1.3)\n", AOurs / AFloor);
                           },
                           [] {
                             delete &PainterFloor();
                             delete &Cells();
                           });
}
