// The grid's change queue merging one update's changes: 100,000 distinct
// repaint changes of a view, alone and with a layout change of the view among
// them (which covers them all), against a plain loop dropping the same
// duplicates through a hash set. The merge must keep its survivors and their
// order in near-linear time. Prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unordered_set>
#include <vector>

#include "bench/BestTime.h"
#include "grid/kvGrid.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"

namespace {

constexpr int kChanges = 100000;

// A view with the base's collaborators and no grid.
class TBenchView : public TkvCustomGridView {
  DECLARE_CLASS(TBenchView, TkvCustomGridView)
 public:
  explicit TBenchView(TComponent* AOwner) : TkvCustomGridView(AOwner, TkvGridViewClasses()) {}
};
IMPLEMENT_CLASS(TBenchView)

TRect AreaOf(int AIndex) { return TRect(AIndex % 317, AIndex / 317, AIndex % 317 + 5, AIndex / 317 + 7); }

// The repaints, and the layout change in the middle when asked for.
TkvGridChangeList Changes(TkvCustomGridView* AView, bool ACovering) {
  TkvGridChangeList list;
  list.reserve(kChanges + 1);
  for (int i = 0; i < kChanges; ++i) {
    if (ACovering && i == kChanges / 2) list.emplace_back(new TkvGridLayoutChange(AView));
    list.emplace_back(new TkvGridViewChange(AView, AreaOf(i)));
  }
  return list;
}

struct TRectHash {
  std::size_t operator()(const TRect& R) const {
    std::size_t h = 0;
    for (const int v : {R.Left, R.Top, R.Right, R.Bottom}) h = CombineGridChangeHash(h, static_cast<std::size_t>(v));
    return h;
  }
};

// The floor: the first of equal repaints stays, found through a hash set.
std::size_t DropDuplicates(const TkvGridChangeList& AList, std::vector<TkvCustomGridChange*>& AOut) {
  std::unordered_set<TRect, TRectHash> seen;
  seen.reserve(AList.size());
  AOut.clear();
  AOut.reserve(AList.size());
  for (const auto& change : AList) {
    const auto* repaint = dynamic_cast<const TkvGridViewChange*>(change.get());
    if (!repaint || seen.insert(repaint->UpdateBounds()).second) AOut.push_back(change.get());
  }
  return AOut.size();
}

// The fastest of ARepeats merges, each of a freshly built list.
double MergeMicroseconds(TkvCustomGridView* AView, bool ACovering, int ARepeats, std::size_t& ASurvivors) {
  double best = 1e300;
  for (int r = 0; r < ARepeats; ++r) {
    TkvGridChangeList list = Changes(AView, ACovering), batch;
    best = std::min(best, BestMicroseconds([&] { TkvGridChangeQueue::MergeChanges(list, batch); }, 1));
    ASurvivors = batch.size();
  }
  return best;
}

double FloorMicroseconds(TkvCustomGridView* AView, bool ACovering, int ARepeats, std::size_t& ASurvivors) {
  const TkvGridChangeList list = Changes(AView, ACovering);
  std::vector<TkvCustomGridChange*> out;
  return BestMicroseconds([&] { ASurvivors = DropDuplicates(list, out); }, ARepeats);
}

void Merge(benchmark::State& state) {
  TBenchView view(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    TkvGridChangeList list = Changes(&view, state.range(0) != 0), batch;
    state.ResumeTiming();
    TkvGridChangeQueue::MergeChanges(list, batch);
    benchmark::DoNotOptimize(batch.data());
  }
}
BENCHMARK(Merge)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  {
    TBenchView view(nullptr);
    for (const bool covering : {false, true}) {
      std::size_t merged = 0, floorKept = 0;
      const double ours = MergeMicroseconds(&view, covering, 7, merged);
      const double floor = FloorMicroseconds(&view, covering, 7, floorKept);
      std::printf("\n100,000 distinct repaints%s: merged %.0f us (%zu left), hash-set loop %.0f us (%zu left)\n",
                  covering ? " and a covering layout change" : "", ours, merged, floor, floorKept);
      std::printf("grid changes: ratio %.2f (goal: at most 3)\n", ours / floor);
    }
  }
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
