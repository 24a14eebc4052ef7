// The inner list box's incremental search against a hand loop: three letters
// typed quickly into a list of 100,000 items whose only match lies near the
// end, each letter searching from the first item, and the same three prefix
// searches written as a plain loop with the same case-insensitive prefix test
// over the same texts. The program prints the ratio of the two (goal: at most
// 1.3); each is repeated and the fastest repetition counts.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BestTime.h"
#include "editors/kvContainer.h"
#include "editors/kvEditUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kItems = 100000;
constexpr int kMatch = kItems - 7;
const char* const kTyped[] = {"q", "u", "ä"};

String ItemText(int i) { return i == kMatch ? String("Quälgeist") : "Eintrag " + IntToStr(i); }

struct TFixture {
  TFixture() : form(new TForm(nullptr)) {
    form->SetBounds(0, 0, 300, 300);
    list = new TkvCustomInnerListBox(form);
    list->SetBounds(0, 0, 200, 200);
    list->SetParent(form);
    list->Items()->BeginUpdate();
    for (int i = 0; i < kItems; ++i) list->Items()->Add(ItemText(i));
    list->Items()->EndUpdate();
    list->HandleNeeded();
    for (int i = 0; i < kItems; ++i) texts.push_back(ItemText(i));
  }
  TForm* form;
  TkvCustomInnerListBox* list;
  std::vector<String> texts;
};

TFixture& Fixture() {
  static TFixture* fixture = new TFixture();
  return *fixture;
}

TManualClock& FakeClock() {
  static TManualClock clock(45000.0, 1000000);
  return clock;
}

// Three letters within the pause: the search text grows to "quä".
int Search() {
  TkvCustomInnerListBox* list = Fixture().list;
  FakeClock().Advance(1000);
  for (const char* letter : kTyped) {
    WideChar key = static_cast<WideChar>(Utf8CharAt(letter, 0));
    list->DoIncrementalSearch(key);
  }
  return list->ItemIndex();
}

int HandLoop() {
  const std::vector<String>& texts = Fixture().texts;
  String prefix;
  int found = -1;
  for (const char* letter : kTyped) {
    prefix += letter;
    found = -1;
    const int length = Utf8Length(prefix);
    for (int i = 0; i < static_cast<int>(texts.size()); ++i)
      if (AnsiCompareText(Utf8Copy(texts[static_cast<size_t>(i)], 0, length), prefix) == 0) {
        found = i;
        break;
      }
  }
  return found;
}

void BM_InnerListSearch(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Search());
}
BENCHMARK(BM_InnerListSearch)->Unit(benchmark::kMillisecond);

void BM_HandLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(HandLoop());
}
BENCHMARK(BM_HandLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  SetClock(&FakeClock());
  TUnitList units;
  AddEditorUnits(units);
  units.Initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("found: search %d, hand loop %d (of %d items)\n", Search(), HandLoop(), kItems);
  const double ours = BestMicroseconds([] { benchmark::DoNotOptimize(Search()); }, 10);
  const double floor = BestMicroseconds([] { benchmark::DoNotOptimize(HandLoop()); }, 10);
  std::printf("\nthree letters searched in %d items: inner list box %.0f us, hand loop %.0f us, ratio %.2f "
              "(goal: at most 1.3)\n",
              kItems, ours, floor, ours / floor);
  delete Fixture().form;
  units.Finalize();
  SetClock(nullptr);
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
