// A character typed into a text editor whose 100,000 lookup items are matched
// only by the last one, against a plain scan of the same strings with the
// same case-insensitive prefix test. The program prints the ratio of the two
// (goal: at most 1.5); each is repeated and the fastest repetition counts.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BestTime.h"
#include "bench/EditorItems.h"
#include "editors/kvEditUnits.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kItems = 100000;

String ItemText(int i) { return i == kItems - 1 ? String("Zypresse") : "Eintrag " + IntToStr(i); }

using TFixture = TEditorWithItems<TkvTextEdit>;

TFixture& Fixture() {
  static TFixture* fixture =
      new TFixture(kItems, ItemText, [](TkvTextEdit* AEditor) { return AEditor->Properties()->LookupItems(); });
  return *fixture;
}

// "z" typed into the empty editor completes "Zypresse".
int Typed() {
  TkvTextEdit* edit = Fixture().editor;
  edit->SetText(String());
  edit->InnerControl()->Perform(WM_CHAR, 'z', 0);
  return edit->ItemIndex();
}

int PlainScan() {
  const std::vector<String>& texts = Fixture().texts;
  const String prefix = "z";
  const int length = static_cast<int>(Utf8Length(prefix));
  for (int i = 0; i < static_cast<int>(texts.size()); ++i)
    if (AnsiCompareText(Utf8Copy(texts[static_cast<size_t>(i)], 0, length), prefix) == 0) return i;
  return -1;
}

void BM_TypedCharacter(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Typed());
}
BENCHMARK(BM_TypedCharacter)->Unit(benchmark::kMillisecond);

void BM_PlainScan(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainScan());
}
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AddEditorUnits(units);
  units.Initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("found: editor item %d, text \"%s\"; plain scan %d (of %d items)\n", Typed(),
              Fixture().editor->Text().c_str(), PlainScan(), kItems);
  // Emptying the editor between two characters is not the typed character's work.
  const double reset = BestMicroseconds([] { Fixture().editor->SetText(String()); }, 10);
  const double ours = BestMicroseconds([] { benchmark::DoNotOptimize(Typed()); }, 10) - reset;
  const double floor = BestMicroseconds([] { benchmark::DoNotOptimize(PlainScan()); }, 10);
  std::printf("\none character completed against %d lookup items: text editor %.0f us (emptying it %.0f us not "
              "counted), plain scan %.0f us, ratio %.2f (goal: at most 1.5)\n",
              kItems, ours, reset, floor, ours / floor);
  delete Fixture().form;
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
