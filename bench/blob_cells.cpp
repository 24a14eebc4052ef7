// One screen of blob cells in the icon style painted the way the grid paints
// them: 40 rows of four columns of picture values of 1 MB each (every third
// one Null), laid out by one view data per column into a view info per cell
// and painted on a raster bitmap; against the painter itself on an image of
// the same size filling the same cells and drawing the same icons at the same
// places (goal: at most 1.5). The cells tell only whether a value holds data:
// no picture is read. Each is repeated and the fastest repetition counts.
#include <QImage>
#include <QPainter>

#include <cstdio>

#include "bench/EditorCells.h"
#include "editors/more/kvBlobEdit.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kRows = 40, kColumns = 4, kRowHeight = 20, kColumnWidth = 90;

TRect CellRect(int ARow, int AColumn) {
  return TRect(AColumn * kColumnWidth, ARow * kRowHeight, (AColumn + 1) * kColumnWidth, (ARow + 1) * kRowHeight);
}

struct TCells {
  TCells() : bitmap(kColumns * kColumnWidth, kRows * kRowHeight), canvas(bitmap.Canvas()) {
    font.SetName("Tahoma");
    font.SetHeight(-11);
    style.SetColor(clWindow);
    style.SetFont(&font);
    properties.SetBlobEditKind(bekPict);
    properties.SetBlobPaintStyle(bpsIcon);
    // A grid shows the edit buttons of the focused cell only.
    properties.Buttons()->Clear();
    viewData.reset(properties.CreateViewData(&style, true));
    // Bytes that are no picture at all: a cell that read them would fail.
    const Variant picture = VarFromBytes(std::string(1 << 20, '\x5a'));
    for (int i = 0; i < kRows * kColumns; ++i) {
      viewInfos.emplace_back(properties.CreateViewInfo());
      values.push_back(i % 3 == 0 ? Variant::Null() : picture);
    }
  }
  TBitmap bitmap;
  TkvCanvas canvas;
  TFont font;
  TkvEditStyle style{nullptr, true, nullptr, cssNormal};
  TkvBlobEditProperties properties{nullptr};
  std::unique_ptr<TkvCustomEditViewData> viewData;
  std::vector<std::unique_ptr<TkvCustomEditViewInfo>> viewInfos;
  std::vector<Variant> values;
};

TCells& Cells() {
  static TCells* cells = new TCells();
  return *cells;
}

void PaintCells() {
  TCells& c = Cells();
  for (int r = 0; r < kRows; ++r)
    for (int col = 0; col < kColumns; ++col) {
      const size_t i = size_t(r * kColumns + col);
      PaintEditorCell(c.viewData.get(), &c.canvas, c.values[i], CellRect(r, col), c.viewInfos[i].get());
    }
}

// The same cells with the painter: each cell filled, its icon (the picture
// icon without or with data, its olive made transparent) drawn where the view
// info placed it.
struct TPainterFloor {
  TPainterFloor() : image(kColumns * kColumnWidth, kRows * kRowHeight, QImage::Format_RGB32) {
    for (const char* name : {"KVBMBLOB_PICT_NULL", "KVBMBLOB_PICT"}) {
      QImage icon(QString(":/bitmaps/") + name + ".png");
      icon = icon.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
          if (icon.pixel(x, y) == qRgb(128, 128, 0)) icon.setPixel(x, y, qRgba(0, 0, 0, 0));
      icons.push_back(icon);
    }
    TCells& c = Cells();
    for (size_t i = 0; i < c.viewInfos.size(); ++i) {
      auto* info = static_cast<TkvBlobEditViewInfo*>(c.viewInfos[i].get());
      iconRects.push_back(info->IconRect);
      iconIndexes.push_back(info->IconIndex);
    }
  }
  QImage image;
  std::vector<QImage> icons;
  std::vector<TRect> iconRects;
  std::vector<Integer> iconIndexes;
};

TPainterFloor& PainterFloor() {
  static TPainterFloor* floor = new TPainterFloor();
  return *floor;
}

void PaintPainterFloor() {
  TPainterFloor& f = PainterFloor();
  QPainter p(&f.image);
  const QColor window = ColorRefToQColor(ColorToRGB(clWindow));
  for (int r = 0; r < kRows; ++r)
    for (int col = 0; col < kColumns; ++col) {
      const size_t i = size_t(r * kColumns + col);
      p.fillRect(RectToQRect(CellRect(r, col)), window);
      p.drawImage(RectToQRect(f.iconRects[i]).topLeft(), f.icons[f.iconIndexes[i] == 5 ? 1 : 0]);
    }
}

void BM_BlobCells(benchmark::State& state) {
  for (auto _ : state) PaintCells();
}
BENCHMARK(BM_BlobCells)->Unit(benchmark::kMicrosecond);

void BM_PainterCells(benchmark::State& state) {
  for (auto _ : state) PaintPainterFloor();
}
BENCHMARK(BM_PainterCells)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunCellBenchmarks(argc, argv, AddMoreEditorUnits, PaintCells, PaintPainterFloor, 20,
                           [](double AOurs, double AFloor) {
                             std::printf("\n40 x 4 icon cells over 1 MB picture values: view data and view info %.0f us, the painter on "
                                         "an image %.0f us\n",
                                         AOurs, AFloor);
                             std::printf("blob cells: ratio %.2f (goal: at most 1.5)\n", AOurs / AFloor);
                           },
                           [] {
                             delete &PainterFloor();
                             delete &Cells();
                           });
}
