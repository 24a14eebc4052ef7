// The grid's change queue merging one update's changes: 100,000 distinct
// repaint changes of a view, alone and with a layout change of the view among
// them (which covers them all), and 100,000 record changes of a table-like
// view (a record, or one item's cell in it, each twice), against a plain loop
// dropping the same duplicates through a hash set. The merge must keep its
// survivors and their order in near-linear time. Prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unordered_set>
#include <vector>

#include "bench/BestTime.h"
#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"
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
template <class FMake>
double MergeMicroseconds(FMake&& AMake, int ARepeats, std::size_t& ASurvivors) {
  double best = 1e300;
  for (int r = 0; r < ARepeats; ++r) {
    TkvGridChangeList list = AMake(), batch;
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

// Records of their own: a record change only names its record.
class TBenchRecord : public TkvCustomGridRecord {
  DECLARE_CLASS(TBenchRecord, TkvCustomGridRecord)
 public:
  using TkvCustomGridRecord::TkvCustomGridRecord;
  TkvCustomGridViewInfoCacheItemClass GetViewInfoCacheItemClass() override { return nullptr; }
  TClass GetViewInfoClass() override { return nullptr; }
};
IMPLEMENT_CLASS(TBenchRecord)

struct TRecords {
  TRecords() {
    for (int i = 0; i < kChanges / 2; ++i) records.emplace_back(new TBenchRecord(nullptr, i, TkvRowInfo()));
  }
  std::vector<std::unique_ptr<TBenchRecord>> records;
};

// Each record's repaint and the repaint of one item's cell of it, so that
// half of them match one another and merge.
TkvCustomGridTableItem* ItemOf(int AIndex) {
  return reinterpret_cast<TkvCustomGridTableItem*>(std::uintptr_t(AIndex % 4) * 64);
}

TkvGridChangeList RecordChanges(TkvCustomGridView* AView, const TRecords& ARecords) {
  TkvGridChangeList list;
  list.reserve(kChanges);
  const int n = int(ARecords.records.size());
  for (int i = 0; i < kChanges; ++i) {
    TkvCustomGridRecord* record = ARecords.records[size_t(i % n)].get();
    list.emplace_back(new TkvGridRecordChange(AView, ItemOf(i % n), record->Index(), record));
  }
  return list;
}

struct TRecordKey {
  const void* record;
  int index;
  const void* item;
  bool operator==(const TRecordKey&) const = default;
};
struct TRecordKeyHash {
  std::size_t operator()(const TRecordKey& K) const {
    std::size_t h = CombineGridChangeHash(0, reinterpret_cast<std::uintptr_t>(K.record));
    h = CombineGridChangeHash(h, static_cast<std::size_t>(K.index));
    return CombineGridChangeHash(h, reinterpret_cast<std::uintptr_t>(K.item));
  }
};

double RecordFloorMicroseconds(TkvCustomGridView* AView, const TRecords& ARecords, int ARepeats,
                               std::size_t& ASurvivors) {
  const TkvGridChangeList list = RecordChanges(AView, ARecords);
  std::vector<TkvCustomGridChange*> out;
  return BestMicroseconds(
      [&] {
        std::unordered_set<TRecordKey, TRecordKeyHash> seen;
        seen.reserve(list.size());
        out.clear();
        out.reserve(list.size());
        for (const auto& change : list) {
          const auto* c = static_cast<const TkvGridRecordChange*>(change.get());
          if (seen.insert({c->GridRecord(), c->RecordIndex(), c->Item()}).second) out.push_back(change.get());
        }
        ASurvivors = out.size();
      },
      ARepeats);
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
      const double ours = MergeMicroseconds([&] { return Changes(&view, covering); }, 7, merged);
      const double floor = FloorMicroseconds(&view, covering, 7, floorKept);
      std::printf("\n100,000 distinct repaints%s: merged %.0f us (%zu left), hash-set loop %.0f us (%zu left)\n",
                  covering ? " and a covering layout change" : "", ours, merged, floor, floorKept);
      std::printf("grid changes: ratio %.2f (goal: at most 3)\n", ours / floor);
    }
    const TRecords records;
    std::size_t merged = 0, floorKept = 0;
    const double ours = MergeMicroseconds([&] { return RecordChanges(&view, records); }, 7, merged);
    const double floor = RecordFloorMicroseconds(&view, records, 7, floorKept);
    std::printf("\n100,000 record changes: merged %.0f us (%zu left), hash-set loop %.0f us (%zu left)\n", ours,
                merged, floor, floorKept);
    std::printf("record changes: ratio %.2f (goal: at most 3)\n", ours / floor);
  }
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
