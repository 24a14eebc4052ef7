// What the editor cell benchmarks share: cells of one size in a grid painted
// on one raster bitmap the way the grid paints them (one view data per column,
// a view info per cell, a cell style taken from no style controller), and the
// program around them, which starts the editor units, runs the registered
// benchmarks and prints the fastest repetition of ours against the floor's.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BestTime.h"
#include "editors/kvEdit.h"
#include "editors/kvEditUnits.h"
#include "editors/kvFormats.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/Graphics.h"

// Columns x Rows cells of Width x Height pixels; an index past the grid uses its rectangles over again.
struct TCellGrid {
  int Columns, Rows, Width, Height;
  TRect CellRect(int AIndex) const {
    const int slot = AIndex % (Columns * Rows), column = slot % Columns, row = slot / Columns;
    return TRect(column * Width, row * Height, (column + 1) * Width, (row + 1) * Height);
  }
};

// One cell as the grid paints it: the value to its drawn form, the view info laid out in the rectangle, drawn.
inline void PaintEditorCell(TkvCustomEditViewData* AViewData, TkvCanvas* ACanvas, const Variant& AValue,
                            const TRect& ARect, TkvCustomEditViewInfo* AInfo) {
  AViewData->EditValueToDrawValue(ACanvas, AValue, AInfo);
  AViewData->Calculate(ACanvas, ARect, TPoint(-1, -1), mbcNone, TShiftState(), AInfo, true);
  AInfo->Draw(ACanvas);
}

template <class TProperties>
struct TEditorCells {
  explicit TEditorCells(const TCellGrid& AGrid)
      : grid(AGrid), bitmap(AGrid.Columns * AGrid.Width, AGrid.Rows * AGrid.Height), canvas(bitmap.Canvas()) {}
  // Once the properties and the font are set up: the cell style, the view data and ACount view infos.
  void Prepare(int ACount) {
    style.SetColor(clWindow);
    style.SetFont(&font);
    viewData.reset(properties.CreateViewData(&style, true));
    for (int i = 0; i < ACount; ++i) viewInfos.emplace_back(properties.CreateViewInfo());
  }

  TCellGrid grid;
  TBitmap bitmap;
  TkvCanvas canvas;
  TFont font;
  TProperties properties{nullptr};
  TkvEditStyle style{nullptr, true, nullptr, cssNormal};
  std::unique_ptr<TkvCustomEditViewData> viewData;
  std::vector<std::unique_ptr<TkvCustomEditViewInfo>> viewInfos;
};

// The whole program: the units AAddUnits lists started, APaint and AFloor once to warm
// up, the registered benchmarks, then the fastest of ARepeats runs of each, which
// AReport prints; AFree frees the cells.
inline int RunCellBenchmarks(int argc, char** argv, void (*AAddUnits)(TUnitList&), void (*APaint)(),
                             void (*AFloor)(), int ARepeats, void (*AReport)(double AOurs, double AFloor),
                             void (*AFree)()) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AAddUnits(units);
  units.Initialize();
  benchmark::Initialize(&argc, argv);
  APaint();
  AFloor();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double ours = BestMicroseconds(APaint, ARepeats);
  const double floor = BestMicroseconds(AFloor, ARepeats);
  AReport(ours, floor);
  AFree();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}

// The same over the editor units alone.
inline int RunEditorCellBenchmarks(int argc, char** argv, void (*APaint)(), void (*AFloor)(), int ARepeats,
                                   void (*AReport)(double AOurs, double AFloor), void (*AFree)()) {
  return RunCellBenchmarks(
      argc, argv,
      [](TUnitList& AUnits) {
        AddEditorUnits(AUnits);
        AUnits.Add("kvFormats", nullptr, kvFormatsFinalization);
      },
      APaint, AFloor, ARepeats, AReport, AFree);
}
