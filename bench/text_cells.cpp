// Text cells painted the way the grid paints them: 10,000 cells of 100 x 18
// pixels (ten columns, the rectangles of 50 rows used 20 times over), each
// with a text of its own, laid out by one view data per column into a view
// info per cell and painted on a raster bitmap; against a floor that fills the
// same rectangles and draws the same texts at the same places with plain
// canvas calls. The program prints the ratio of the two (goal: at most 2.0);
// each is repeated and the fastest repetition counts.
#include <cstdio>

#include "bench/EditorCells.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Gdi.h"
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
    TkvCustomEditViewInfo* info = c.viewInfos[size_t(i)].get();
    c.viewData->EditValueToDrawValue(&c.canvas, c.values[size_t(i)], info);
    c.viewData->Calculate(&c.canvas, kGrid.CellRect(i), TPoint(-1, -1), mbcNone, TShiftState(), info, true);
    info->Draw(&c.canvas);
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

void BM_TextCells(benchmark::State& state) {
  for (auto _ : state) PaintCells();
}
BENCHMARK(BM_TextCells)->Unit(benchmark::kMillisecond);

void BM_PlainCanvasTexts(benchmark::State& state) {
  for (auto _ : state) PaintFloor();
}
BENCHMARK(BM_PlainCanvasTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunEditorCellBenchmarks(
      argc, argv, PaintCells, PaintFloor, 10,
      [](double ours, double floor) {
        std::printf("\n10,000 text cells: view data and view info %.0f us, plain canvas %.0f us, ratio %.2f (goal: at "
                    "most 2.0)\n",
                    ours, floor, ours / floor);
      },
      [] { delete &Cells(); });
}
