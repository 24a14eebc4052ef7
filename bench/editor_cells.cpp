// Grid cells painted without a window, the way the grid paints them: 1,000
// cells of 100 x 20 pixels, each with one ellipsis button, laid out by one
// view data (per column, as the grid keeps it) into a view info per cell and
// painted on a raster bitmap; against a floor that fills the same text areas,
// frames and fills the same buttons and sets the same dots with plain canvas
// calls. The program prints the ratio of the two (goal: at most 1.5); each is
// repeated and the fastest repetition counts.
#include <cstdio>

#include "bench/EditorCells.h"
#include "editors/kvEditPaintUtils.h"

namespace {

constexpr TCellGrid kGrid{10, 100, 100, 20};
constexpr int kCells = 1000;

struct TCells : TEditorCells<TkvCustomEditProperties> {
  TCells() : TEditorCells(kGrid) {
    properties.Buttons()->Add()->SetKind(TkvEditButtonKind::bkEllipsis);
    Prepare(kCells);
  }
};

TCells& Cells() {
  static TCells* cells = new TCells();
  return *cells;
}

void PaintCells() {
  TCells& c = Cells();
  for (int i = 0; i < kCells; ++i) {
    TkvCustomEditViewInfo* info = c.viewInfos[size_t(i)].get();
    c.viewData->Calculate(&c.canvas, kGrid.CellRect(i), TPoint(-1, -1), mbcNone, TShiftState(), info, true);
    info->Draw(&c.canvas);
  }
}

// The same pixels with plain canvas calls: the text area, the button's frame and face, three dots.
void PaintFloor() {
  TCells& c = Cells();
  TCanvas* canvas = c.bitmap.Canvas();
  TBrush* brush = canvas->Brush();
  const int button = c.viewInfos[0]->ButtonsInfo[0]->Bounds.Width();
  for (int i = 0; i < kCells; ++i) {
    const TRect r = kGrid.CellRect(i);
    const TRect b(r.Right - button, r.Top, r.Right, r.Bottom);
    brush->SetColor(clWindow);
    canvas->FillRect(TRect(r.Left, r.Top, b.Left, r.Bottom));
    canvas->FrameRect(b);
    brush->SetColor(clBtnFace);
    canvas->FillRect(TRect(b.Left + 1, b.Top + 1, b.Right - 1, b.Bottom - 1));
    brush->SetColor(clBtnText);
    const int x = b.Left + (b.Width() - 10) / 2, y = b.Top + (b.Height() - 2) / 2;
    for (int k = 0; k < 3; ++k) canvas->FillRect(TRect(x + 4 * k, y, x + 4 * k + 2, y + 2));
  }
}

void BM_EditorCells(benchmark::State& state) {
  for (auto _ : state) PaintCells();
}
BENCHMARK(BM_EditorCells)->Unit(benchmark::kMicrosecond);

void BM_PlainCanvasCells(benchmark::State& state) {
  for (auto _ : state) PaintFloor();
}
BENCHMARK(BM_PlainCanvasCells)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunEditorCellBenchmarks(
      argc, argv, PaintCells, PaintFloor, 20,
      [](double ours, double floor) {
        std::printf("\n1,000 cells with an ellipsis button: view data and view info %.1f us, plain canvas %.1f us, "
                    "ratio %.2f (goal: at most 1.5)\n",
                    ours, floor, ours / floor);
      },
      [] { delete &Cells(); });
}
