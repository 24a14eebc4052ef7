// Text cells painted the way the grid paints them: 10,000 cells of 100 x 18
// pixels (ten columns, the rectangles of 50 rows used 20 times over), each
// with a text of its own, laid out by one view data per column into a view
// info per cell and painted on a raster bitmap; against a floor that fills the
// same rectangles and draws the same texts at the same places with plain
// canvas calls. The program prints the ratio of the two (goal: at most 2.0);
// each is repeated and the fastest repetition counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BestTime.h"
#include "editors/kvEditUnits.h"
#include "editors/kvFormats.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kColumns = 10, kRows = 50, kCells = 10000, kCellWidth = 100, kCellHeight = 18;

TRect CellRect(int AIndex) {
  const int slot = AIndex % (kColumns * kRows), column = slot % kColumns, row = slot / kColumns;
  return TRect(column * kCellWidth, row * kCellHeight, (column + 1) * kCellWidth, (row + 1) * kCellHeight);
}

struct TCells {
  TCells() : bitmap(kColumns * kCellWidth, kRows * kCellHeight), canvas(bitmap.Canvas()) {
    font.SetName("Tahoma");
    font.SetHeight(-11);
    style.SetColor(clWindow);
    style.SetFont(&font);
    viewData.reset(properties.CreateViewData(&style, true));
    for (int i = 0; i < kCells; ++i) {
      texts.push_back("Zeile " + IntToStr(i / kColumns) + ", Wert " + IntToStr(i * 37 % 10007));
      values.emplace_back(texts.back());
      viewInfos.emplace_back(properties.CreateViewInfo());
    }
  }
  TBitmap bitmap;
  TkvCanvas canvas;
  TFont font;
  TkvTextEditProperties properties{nullptr};
  // A cell style as the grid makes it: nothing taken from a style controller.
  TkvEditStyle style{nullptr, true, nullptr, cssNormal};
  std::unique_ptr<TkvCustomEditViewData> viewData;
  std::vector<String> texts;
  std::vector<Variant> values;
  std::vector<std::unique_ptr<TkvCustomEditViewInfo>> viewInfos;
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
    c.viewData->Calculate(&c.canvas, CellRect(i), TPoint(-1, -1), mbcNone, TShiftState(), info, true);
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
  const TRect inset(area.Left, area.Top, kCellWidth - area.Right, kCellHeight - area.Bottom);
  for (int i = 0; i < kCells; ++i) {
    const TRect r = CellRect(i);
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
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AddEditorUnits(units);
  units.Add("kvFormats", nullptr, kvFormatsFinalization);
  units.Initialize();
  benchmark::Initialize(&argc, argv);
  PaintCells();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double ours = BestMicroseconds(PaintCells, 10);
  const double floor = BestMicroseconds(PaintFloor, 10);
  std::printf("\n10,000 text cells: view data and view info %.0f us, plain canvas %.0f us, ratio %.2f (goal: at most "
              "2.0)\n",
              ours, floor, ours / floor);
  delete &Cells();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
