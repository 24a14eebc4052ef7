// The filter builder with a large filter: one repaint of the screen over a
// filter of 5,000 conditions against the same repaint over 20 (painting only
// visits the rows on the screen, so the two should cost the same; goal: at
// most 1.2), and building the criteria from the 5,000 rows and saving them
// against a plain loop of the criteria's AddItem calls and the same saving
// (goal: at most 1.5). Each is repeated and the fastest repetition counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/BestTime.h"
#include "editors/more/kvFilterControl.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/editors/more/FakeFilterLink.h"

namespace {

constexpr int kMany = 5000, kFew = 20;

struct TFilterScreen {
  explicit TFilterScreen(int AConditions) {
    form = new TForm(Application);
    // A screen that the 20 conditions fill: both repaints paint the same rows.
    form->SetBounds(20, 20, 800, 360);
    link = new TFakeFilterLink(form);
    link->AddItem("Name", TkvStringValueType::StaticClass());
    link->AddItem("Alter", TkvIntegerValueType::StaticClass());
    link->AddItem("Betrag", TkvIntegerValueType::StaticClass());
    control = new TkvFilterControl(form);
    control->SetAlign(alClient);
    control->SetParent(form);
    control->SetLinkComponent(link);
    form->Show();
    Application->ProcessMessages();
    TkvFilterCriteria* criteria = control->Criteria();
    criteria->BeginUpdate();
    for (int i = 0; i < AConditions; ++i) {
      const int item = i % 3;
      if (item == 0)
        criteria->AddItem(nullptr, link->Items[0]->Link.get(), coLike, "Name " + IntToStr(i) + "%",
                          "Name " + IntToStr(i) + "%");
      else
        criteria->AddItem(nullptr, link->Items[static_cast<size_t>(item)]->Link.get(), coGreater, i, IntToStr(i));
    }
    criteria->EndUpdate();
    control->RebuildRows();
    Application->ProcessMessages();
  }
  ~TFilterScreen() { delete form; }
  void Repaint() {
    control->Repaint();
    Application->ProcessMessages();
  }

  TForm* form;
  TFakeFilterLink* link;
  TkvFilterControl* control;
};

TFilterScreen& Many() {
  static TFilterScreen* screen = new TFilterScreen(kMany);
  return *screen;
}
TFilterScreen& Few() {
  static TFilterScreen* screen = new TFilterScreen(kFew);
  return *screen;
}

Int64 BuildAndSave() {
  TMemoryStream stream;
  Many().control->SaveToStream(&stream);
  return stream.Size();
}

// The same conditions added to the link's criteria one call each, then saved.
Int64 PlainAddAndSave() {
  TFakeFilterLink* link = Many().link;
  TFakeLinkCriteria criteria(link);
  criteria.BeginUpdate();
  for (int i = 0; i < kMany; ++i) {
    const int item = i % 3;
    if (item == 0)
      criteria.AddItem(nullptr, link->Items[0]->Link.get(), coLike, "Name " + IntToStr(i) + "%",
                       "Name " + IntToStr(i) + "%");
    else
      criteria.AddItem(nullptr, link->Items[static_cast<size_t>(item)]->Link.get(), coGreater, i, IntToStr(i));
  }
  criteria.EndUpdate();
  TMemoryStream stream;
  criteria.SaveToStream(&stream);
  return stream.Size();
}

void BM_RepaintMany(benchmark::State& state) {
  for (auto _ : state) Many().Repaint();
}
BENCHMARK(BM_RepaintMany)->Unit(benchmark::kMillisecond);

void BM_RepaintFew(benchmark::State& state) {
  for (auto _ : state) Few().Repaint();
}
BENCHMARK(BM_RepaintFew)->Unit(benchmark::kMillisecond);

void BM_BuildAndSave(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BuildAndSave());
}
BENCHMARK(BM_BuildAndSave)->Unit(benchmark::kMillisecond);

void BM_PlainAddAndSave(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainAddAndSave());
}
BENCHMARK(BM_PlainAddAndSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AddMoreEditorUnits(units);
  units.Initialize();
  Many();
  Few();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("rows: %d and %d; saved %lld bytes, plain loop %lld bytes\n", Many().control->RowCount(),
              Few().control->RowCount(), static_cast<long long>(BuildAndSave()),
              static_cast<long long>(PlainAddAndSave()));
  const double many = BestMicroseconds([] { Many().Repaint(); }, 30);
  const double few = BestMicroseconds([] { Few().Repaint(); }, 30);
  std::printf("\nrepaint over %d conditions: %.0f us, over %d: %.0f us\n", kMany, many, kFew, few);
  std::printf("repaint 5,000 ÷ 20: ratio %.2f (goal: at most 1.2)\n", many / few);
  const double build = BestMicroseconds([] { benchmark::DoNotOptimize(BuildAndSave()); }, 10);
  const double plain = BestMicroseconds([] { benchmark::DoNotOptimize(PlainAddAndSave()); }, 10);
  std::printf("\nBuildCriteria and SaveToStream of %d conditions: %.0f us, AddItem loop and SaveToStream %.0f us\n",
              kMany, build, plain);
  std::printf("build and save: ratio %.2f (goal: at most 1.5)\n", build / plain);
  delete &Many();
  delete &Few();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
