// Boolean cells painted the way the grid paints them: 10,000 in-place check
// boxes of 60 x 18 pixels (ten columns, the rectangles of 50 rows used 20
// times over), every third one checked and every seventh grayed, laid out by
// one view data into a view info per cell and painted on a raster bitmap;
// against the painter itself on an image doing the same fills, the same two
// frames of the glyph and the same mark images at the same places (goal: at
// most 1.5). Each is repeated and the fastest repetition counts.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BestTime.h"
#include "bench/EditorCells.h"
#include "editors/more/kvCheckBox.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/GdiQt_p.h"

namespace {

constexpr TCellGrid kGrid{10, 50, 60, 18};
constexpr int kCells = 10000;

TkvCheckBoxState StateOf(int AIndex) {
  if (AIndex % 7 == 0) return TkvCheckBoxState::cbsGrayed;
  return AIndex % 3 == 0 ? TkvCheckBoxState::cbsChecked : TkvCheckBoxState::cbsUnchecked;
}

struct TCells : TEditorCells<TkvCheckBoxProperties> {
  TCells() : TEditorCells(kGrid) {
    font.SetName("Tahoma");
    font.SetHeight(-11);
    style.SetBorderStyle(TkvEditBorderStyle::ebsUltraFlat);
    Prepare(kCells);
    for (int i = 0; i < kCells; ++i) {
      const TkvCheckBoxState s = StateOf(i);
      values.push_back(s == TkvCheckBoxState::cbsChecked     ? Variant(true)
                       : s == TkvCheckBoxState::cbsUnchecked ? Variant(false)
                                                             : Variant::Null());
    }
  }
  std::vector<Variant> values;
};

TCells& Cells() {
  static TCells* cells = new TCells();
  return *cells;
}

void PaintCells() {
  TCells& c = Cells();
  for (int i = 0; i < kCells; ++i) {
    PaintEditorCell(c.viewData.get(), &c.canvas, c.values[size_t(i)], kGrid.CellRect(i), c.viewInfos[size_t(i)].get());
  }
}

// The painter on an image: the cell's fill, the glyph's band and frame, the
// face, and a mark image of the check (black, or grey for a grayed cell).
struct TPainterFloor {
  TPainterFloor() : image(kGrid.Columns * kGrid.Width, kGrid.Rows * kGrid.Height, QImage::Format_RGB32) {
    auto* first = static_cast<TkvCustomCheckBoxViewInfo*>(Cells().viewInfos[0].get());
    area = first->CheckArea;
    OffsetRect(area, -first->Bounds.Left, -first->Bounds.Top);
    for (int k = 0; k < 2; ++k) {
      marks[k] = QImage(13, 13, QImage::Format_ARGB32);
      marks[k].fill(Qt::transparent);
      TBitmap* mask = CheckMarkMask();
      const QColor colour = ColorRefToQColor(ColorToRGB(k == 0 ? clBtnText : clBtnShadow));
      for (int y = 0; y < 13 && mask && y < mask->Height(); ++y)
        for (int x = 0; x < 13 && x < mask->Width(); ++x)
          if (ColorToRGB(mask->Canvas()->Pixels(x, y)) == 0) marks[k].setPixelColor(x, y, colour);
    }
  }
  QImage image;
  TRect area;
  QImage marks[2];
};

TPainterFloor& PainterFloor() {
  static TPainterFloor* floor = new TPainterFloor();
  return *floor;
}

void PaintPainterFloor() {
  TPainterFloor& f = PainterFloor();
  QPainter p(&f.image);
  const QColor window = ColorRefToQColor(ColorToRGB(clWindow)), frame = ColorRefToQColor(ColorToRGB(clBtnShadow));
  for (int i = 0; i < kCells; ++i) {
    const TRect r = kGrid.CellRect(i);
    p.fillRect(RectToQRect(r), window);
    TRect g = f.area;
    OffsetRect(g, r.Left, r.Top);
    // The band of one pixel, the frame of one and the face inside.
    p.fillRect(QRect(g.Left, g.Top, g.Width(), 1), window);
    p.fillRect(QRect(g.Left, g.Bottom - 1, g.Width(), 1), window);
    p.fillRect(QRect(g.Left, g.Top, 1, g.Height()), window);
    p.fillRect(QRect(g.Right - 1, g.Top, 1, g.Height()), window);
    p.fillRect(QRect(g.Left + 1, g.Top + 1, g.Width() - 2, 1), frame);
    p.fillRect(QRect(g.Left + 1, g.Bottom - 2, g.Width() - 2, 1), frame);
    p.fillRect(QRect(g.Left + 1, g.Top + 1, 1, g.Height() - 2), frame);
    p.fillRect(QRect(g.Right - 2, g.Top + 1, 1, g.Height() - 2), frame);
    p.fillRect(QRect(g.Left + 2, g.Top + 2, g.Width() - 4, g.Height() - 4), window);
    const TkvCheckBoxState s = StateOf(i);
    if (s != TkvCheckBoxState::cbsUnchecked) {
      p.setClipRect(QRect(g.Left + 2, g.Top + 2, g.Width() - 4, g.Height() - 4));
      p.drawImage(g.Left, g.Top, f.marks[s == TkvCheckBoxState::cbsChecked ? 0 : 1]);
      p.setClipping(false);
    }
  }
}

void BM_CheckCells(benchmark::State& state) {
  for (auto _ : state) PaintCells();
}
BENCHMARK(BM_CheckCells)->Unit(benchmark::kMillisecond);

void BM_PainterChecks(benchmark::State& state) {
  for (auto _ : state) PaintPainterFloor();
}
BENCHMARK(BM_PainterChecks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunCellBenchmarks(argc, argv, AddMoreEditorUnits, PaintCells, PaintPainterFloor, 10,
                           [](double AOurs, double AFloor) {
                             std::printf("\n10,000 Boolean cells: view data and view info %.0f us, the painter on an image %.0f us\n",
                                         AOurs, AFloor);
                             std::printf("check cells: ratio %.2f (goal: at most 1.5)\n", AOurs / AFloor);
                           },
                           [] {
                             delete &PainterFloor();
                             delete &Cells();
                           });
}
