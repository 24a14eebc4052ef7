// Text cells painted the way the grid paints them: 10,000 cells of 100 x 18
// pixels (ten columns, the rectangles of 50 rows used 20 times over), each
// with a text of its own, laid out by one view data per column into a view
// info per cell and painted on a raster bitmap; against two floors that fill
// the same rectangles and draw the same texts at the same places, clipped to
// the text area: the painter itself on an image (goal: at most 2.0), and the
// platform's plain canvas calls (goal: at most 1.2). Each is repeated and the
// fastest repetition counts.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdio>

#include "bench/EditorCells.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr TCellGrid kGrid{10, 50, 100, 18};
constexpr int kCells = 10000;

struct TCells : TEditorCells<TkvTextEditProperties> {
  TCells() : TEditorCells(kGrid) {
    font.SetName("Tahoma");
    font.SetHeight(-11);
    Prepare(kCells);
    for (int i = 0; i < kCells; ++i) {
      texts.push_back("Zeile " + IntToStr(i / kGrid.Columns) + ", Wert " + IntToStr(i * 37 % 10007));
      values.emplace_back(texts.back());
    }
  }
  std::vector<String> texts;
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

// The same rectangles filled and the same texts drawn, clipped to the text area, with plain canvas calls.
void PaintFloor() {
  TCells& c = Cells();
  TCanvas* canvas = c.bitmap.Canvas();
  canvas->Font()->Assign(&c.font);
  canvas->Brush()->SetColor(clWindow);
  const TRect area = static_cast<TkvCustomTextEditViewInfo*>(c.viewInfos[0].get())->TextArea;
  const TRect inset(area.Left, area.Top, kGrid.Width - area.Right, kGrid.Height - area.Bottom);
  for (int i = 0; i < kCells; ++i) {
    const TRect r = kGrid.CellRect(i);
    canvas->FillRect(r);
    const HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    const TRect text(r.Left + inset.Left, r.Top + inset.Top, r.Right - inset.Right, r.Bottom - inset.Bottom);
    ExtTextOut(dc, text.Left, text.Top, ETO_CLIPPED, &text, c.texts[size_t(i)], nullptr);
  }
}

// The same again with the painter itself, on an image of the bitmap's size, in the font the platform makes.
struct TPainterFloor {
  TPainterFloor()
      : image(kGrid.Columns * kGrid.Width, kGrid.Rows * kGrid.Height, QImage::Format_RGB32),
        font(FontToQFont(Cells().font)) {
    const TRect area = static_cast<TkvCustomTextEditViewInfo*>(Cells().viewInfos[0].get())->TextArea;
    inset = TRect(area.Left, area.Top, kGrid.Width - area.Right, kGrid.Height - area.Bottom);
    for (const String& t : Cells().texts) texts.push_back(QString::fromUtf8(t.data(), qsizetype(t.size())));
    ascent = QFontMetrics(font).ascent();
  }
  QImage image;
  QFont font;
  TRect inset;
  std::vector<QString> texts;
  int ascent = 0;
};

TPainterFloor& PainterFloor() {
  static TPainterFloor* floor = new TPainterFloor();
  return *floor;
}

void PaintPainterFloor() {
  TPainterFloor& f = PainterFloor();
  QPainter p(&f.image);
  p.setFont(f.font);
  p.setPen(ColorRefToQColor(ColorToRGB(clWindowText)));
  const QColor window = ColorRefToQColor(ColorToRGB(clWindow));
  for (int i = 0; i < kCells; ++i) {
    const TRect r = kGrid.CellRect(i);
    p.setClipping(false);
    p.fillRect(RectToQRect(r), window);
    const TRect text(r.Left + f.inset.Left, r.Top + f.inset.Top, r.Right - f.inset.Right, r.Bottom - f.inset.Bottom);
    p.setClipRect(RectToQRect(text));
    p.drawText(QPoint(text.Left, text.Top + f.ascent), f.texts[size_t(i)]);
  }
}

void BM_TextCells(benchmark::State& state) {
  for (auto _ : state) PaintCells();
}
BENCHMARK(BM_TextCells)->Unit(benchmark::kMillisecond);

void BM_PlainCanvasTexts(benchmark::State& state) {
  for (auto _ : state) PaintFloor();
}
BENCHMARK(BM_PlainCanvasTexts)->Unit(benchmark::kMillisecond);

void BM_PainterTexts(benchmark::State& state) {
  for (auto _ : state) PaintPainterFloor();
}
BENCHMARK(BM_PainterTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunEditorCellBenchmarks(
      argc, argv, PaintCells, PaintFloor, 10,
      [](double ours, double canvas) {
        PaintPainterFloor();
        const double painter = BestMicroseconds(PaintPainterFloor, 10);
        std::printf("\n10,000 text cells: view data and view info %.0f us, the painter on an image %.0f us, plain "
                    "canvas calls %.0f us\n",
                    ours, painter, canvas);
        std::printf("text cells / the painter: ratio %.2f (goal: at most 2.0)\n", ours / painter);
        std::printf("text cells / the same platform calls: ratio %.2f (goal: at most 1.2)\n", ours / canvas);
      },
      [] {
        delete &PainterFloor();
        delete &Cells();
      });
}
