// Opening a combo box of 100,000 items, against a plain loop measuring the
// same texts on the same canvas with the list's font: the list's width is its
// widest item, so every item is measured once per opening. The program prints
// the ratio of the two (goal: at most 1.3); each is repeated and the fastest
// repetition counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "bench/BestTime.h"
#include "bench/EditorItems.h"
#include "editors/kvDropDownEdit.h"
#include "editors/kvEditUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kItems = 100000;

String ItemText(int i) { return "Eintrag " + IntToStr(i) + (i % 7 == 0 ? " mit Zusatz" : ""); }

using TFixture = TEditorWithItems<TkvComboBox>;

TFixture& Fixture() {
  static TFixture* fixture =
      new TFixture(kItems, ItemText, [](TkvComboBox* AEditor) { return AEditor->Properties()->Items(); });
  return *fixture;
}

void Close() {
  Fixture().editor->CloseDropDown(pcrCancel);
  Application->ProcessMessages();
}

// Opened as F4 opens it: the request is posted and handled.
int Open() {
  TkvComboBox* combo = Fixture().editor;
  combo->SetDroppedDown(true);
  Application->ProcessMessages();
  return combo->PopupWindow()->Width();
}

// The texts measured as the list measures them: the screen canvas with the list's font.
int PlainLoop() {
  TCanvas* canvas = ScreenCanvas()->Canvas();
  canvas->Font()->Assign(Fixture().editor->LookupData()->List()->Font());
  int widest = 0;
  for (const String& text : Fixture().texts) widest = std::max(widest, canvas->TextWidth(text));
  return widest;
}

void BM_OpenComboBox(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(Open());
    state.PauseTiming();
    Close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenComboBox)->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainLoop());
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AddEditorUnits(units);
  units.Initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const int popupWidth = Open();
  const bool opened = Fixture().editor->DroppedDown();
  Close();
  std::printf("opened: %s, popup %d px wide; widest item of the plain loop %d px (of %d items)\n",
              opened ? "yes" : "no", popupWidth, PlainLoop(), kItems);
  double ours = 1e300;
  for (int r = 0; r < 10; ++r) {
    ours = std::min(ours, BestMicroseconds([] { benchmark::DoNotOptimize(Open()); }, 1));
    Close();
  }
  const double floor = BestMicroseconds([] { benchmark::DoNotOptimize(PlainLoop()); }, 10);
  std::printf("\nopening a combo box of %d items: %.0f us, plain loop measuring the same texts %.0f us, ratio %.2f "
              "(goal: at most 1.3)\n",
              kItems, ours, floor, ours / floor);
  delete Fixture().form;
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
