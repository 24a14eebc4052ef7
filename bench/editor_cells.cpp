// Grid cells painted without a window, the way the grid paints them: 1,000
// cells of 100 x 20 pixels, each with one ellipsis button, laid out by one
// view data (per column, as the grid keeps it) into a view info per cell and
// painted on a raster bitmap; against a floor that fills the same text areas,
// frames and fills the same buttons and sets the same dots with plain canvas
// calls. The program prints the ratio of the two (goal: at most 1.5); each is
// repeated and the fastest repetition counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BestTime.h"
#include "editors/kvEdit.h"
#include "editors/kvEditPaintUtils.h"
#include "editors/kvEditUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/Graphics.h"

namespace {

constexpr int kColumns = 10, kRows = 100, kCellWidth = 100, kCellHeight = 20;

TRect CellRect(int AIndex) {
  const int column = AIndex % kColumns, row = AIndex / kColumns;
  return TRect(column * kCellWidth, row * kCellHeight, (column + 1) * kCellWidth, (row + 1) * kCellHeight);
}

struct TCells {
  TCells() : bitmap(kColumns * kCellWidth, kRows * kCellHeight), canvas(bitmap.Canvas()) {
    properties.Buttons()->Add()->SetKind(TkvEditButtonKind::bkEllipsis);
    style.SetColor(clWindow);
    style.SetFont(&font);
    viewData.reset(properties.CreateViewData(&style, true));
    for (int i = 0; i < kColumns * kRows; ++i) viewInfos.emplace_back(properties.CreateViewInfo());
  }
  TBitmap bitmap;
  TkvCanvas canvas;
  TFont font;
  TkvCustomEditProperties properties{nullptr};
  // A cell style as the grid makes it: nothing taken from a style controller.
  TkvEditStyle style{nullptr, true, nullptr, cssNormal};
  std::unique_ptr<TkvCustomEditViewData> viewData;
  std::vector<std::unique_ptr<TkvCustomEditViewInfo>> viewInfos;
};

TCells& Cells() {
  static TCells* cells = new TCells();
  return *cells;
}

void PaintCells() {
  TCells& c = Cells();
  for (int i = 0; i < kColumns * kRows; ++i) {
    TkvCustomEditViewInfo* info = c.viewInfos[size_t(i)].get();
    c.viewData->Calculate(&c.canvas, CellRect(i), TPoint(-1, -1), mbcNone, TShiftState(), info, true);
    info->Draw(&c.canvas);
  }
}

// The same pixels with plain canvas calls: the text area, the button's frame and face, three dots.
void PaintFloor() {
  TCells& c = Cells();
  TCanvas* canvas = c.bitmap.Canvas();
  TBrush* brush = canvas->Brush();
  const int button = c.viewInfos[0]->ButtonsInfo[0]->Bounds.Width();
  for (int i = 0; i < kColumns * kRows; ++i) {
    const TRect r = CellRect(i);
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
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AddEditorUnits(units);
  units.Initialize();
  benchmark::Initialize(&argc, argv);
  PaintCells();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double ours = BestMicroseconds(PaintCells, 20);
  const double floor = BestMicroseconds(PaintFloor, 20);
  std::printf("\n1,000 cells with an ellipsis button: view data and view info %.1f us, plain canvas %.1f us, "
              "ratio %.2f (goal: at most 1.5)\n",
              ours, floor, ours / floor);
  delete &Cells();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
