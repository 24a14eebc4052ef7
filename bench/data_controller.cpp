// An unbound data controller with 1,000,000 records of three columns (integer,
// float, string): filling it (through the typed road, /0, and through Variants,
// /1), sorting on each column, grouping on one and
// filtering by a LIKE and a between condition, against std::stable_sort and a
// plain loop over a vector of structs as the floor. Prints the
// ratios and the memory the controller takes per record.
#include "data/kvData.h"
#include "data/kvLike.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

namespace {

constexpr int kRecords = 1000000;
constexpr int kDistinctGroups = 1000;

struct Row {
  Integer Number;
  double Amount;
  String Name;
};

std::vector<Row> MakeRows() {
  std::mt19937 random(12345);
  std::vector<Row> rows(kRecords);
  for (Row& row : rows) {
    row.Number = static_cast<Integer>(random() % kDistinctGroups);
    row.Amount = static_cast<double>(random()) / 1000.0;
    row.Name = "Name" + std::to_string(random() % 100000);
  }
  return rows;
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = MakeRows();
  return rows;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

struct Controller {
  TComponent owner{nullptr};
  TkvDataController controller{&owner};
  double bytesPerRecord = 0;

  Controller() {
    controller.AddItem(nullptr);
    controller.AddItem(nullptr);
    controller.AddItem(nullptr);
    controller.SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
    controller.SetValueTypeClass(1, TkvFloatValueType::StaticClass());
    controller.SetValueTypeClass(2, TkvStringValueType::StaticClass());
    const size_t before = HeapInUse();
    Fill(controller, Rows());
    bytesPerRecord = static_cast<double>(HeapInUse() - before) / kRecords;
  }

  // Through the typed road: native values straight into the typed columns.
  static void Fill(TkvCustomDataController& c, const std::vector<Row>& rows) {
    TkvDataControllerLoader load(&c, static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      const Row& row = rows[static_cast<size_t>(r)];
      load.SetInteger(r, 0, row.Number);
      load.SetFloat(r, 1, row.Amount);
      load.SetString(r, 2, row.Name);
    }
  }
  // Through the Variant interface, as before the typed road.
  static void FillByVariants(TkvCustomDataController& c, const std::vector<Row>& rows) {
    c.BeginUpdate();
    c.SetRecordCount(0);
    c.SetRecordCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      const Row& row = rows[static_cast<size_t>(r)];
      c.SetValue(r, 0, Variant(static_cast<int>(row.Number)));
      c.SetValue(r, 1, Variant(row.Amount));
      c.SetValue(r, 2, Variant(row.Name));
    }
    c.EndUpdate();
  }
};

Controller& Shared() {
  static Controller shared;
  return shared;
}

void ControllerFill(benchmark::State& state) {
  TComponent owner(nullptr);
  TkvDataController controller(&owner);
  controller.AddItem(nullptr);
  controller.AddItem(nullptr);
  controller.AddItem(nullptr);
  controller.SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
  controller.SetValueTypeClass(1, TkvFloatValueType::StaticClass());
  controller.SetValueTypeClass(2, TkvStringValueType::StaticClass());
  for (auto _ : state) {
    if (state.range(0) == 0)
      Controller::Fill(controller, Rows());
    else
      Controller::FillByVariants(controller, Rows());
  }
}

void VectorFill(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Row> rows;
    rows.reserve(kRecords);
    for (const Row& row : Rows()) rows.push_back(row);
    benchmark::DoNotOptimize(rows.data());
  }
}

// What every fill through the controller's Variant interface pays before the
// controller sees a value: the three Variants of each row.
void VariantsOnly(benchmark::State& state) {
  for (auto _ : state) {
    for (const Row& row : Rows()) {
      Variant number(static_cast<int>(row.Number)), amount(row.Amount), name(row.Name);
      benchmark::DoNotOptimize(number);
      benchmark::DoNotOptimize(amount);
      benchmark::DoNotOptimize(name);
    }
  }
}

// Each iteration sorts the whole list: the direction alternates.
void ControllerSort(benchmark::State& state) {
  TkvCustomDataController& c = Shared().controller;
  const int item = static_cast<int>(state.range(0));
  bool ascending = true;
  for (auto _ : state) {
    c.ChangeSorting(item, ascending ? soAscending : soDescending);
    ascending = !ascending;
  }
  c.ChangeSorting(item, soNone);  // outside the timed loop
}

template <class Key>
void VectorSortBy(std::vector<Row>& rows, Key key, bool ascending) {
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    return ascending ? key(a) < key(b) : key(b) < key(a);
  });
}

void VectorSort(benchmark::State& state) {
  std::vector<Row> rows = Rows();
  const int column = static_cast<int>(state.range(0));
  bool ascending = true;
  for (auto _ : state) {
    switch (column) {
      case 0: VectorSortBy(rows, [](const Row& r) { return r.Number; }, ascending); break;
      case 1: VectorSortBy(rows, [](const Row& r) { return r.Amount; }, ascending); break;
      default: VectorSortBy(rows, [](const Row& r) -> const String& { return r.Name; }, ascending); break;
    }
    ascending = !ascending;
  }
}

void ControllerGroup(benchmark::State& state) {
  TkvCustomDataController& c = Shared().controller;
  for (auto _ : state) {
    c.Groups()->ChangeGrouping(0, 0);
    state.PauseTiming();
    c.Groups()->ClearGrouping();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(c.GetRowCount());
}

// The floor of grouping: a stable sort by the key and one pass that finds the groups.
void VectorGroup(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Row> rows = Rows();
    state.ResumeTiming();
    VectorSortBy(rows, [](const Row& r) { return r.Number; }, true);
    std::vector<int> starts{0};
    for (int i = 1; i < kRecords; ++i)
      if (rows[static_cast<size_t>(i)].Number != rows[static_cast<size_t>(i) - 1].Number) starts.push_back(i);
    benchmark::DoNotOptimize(starts.data());
  }
}

// Each iteration switches the filter on, which filters all records again.
void ControllerFilter(benchmark::State& state) {
  TkvCustomDataController& c = Shared().controller;
  TkvDataFilterCriteria* filter = c.Filter();
  filter->BeginUpdate();
  filter->Clear();
  if (state.range(0) == 0)
    filter->AddItem(nullptr, c.GetItemField(2), coLike, "%12%", "%12%");
  else
    filter->AddItem(nullptr, c.GetItemField(0), coBetween, VarArrayOf({100, 199}), "100;199");
  filter->EndUpdate();
  for (auto _ : state) {
    filter->SetActive(true);
    state.PauseTiming();
    benchmark::DoNotOptimize(c.GetFilteredRecordCount());
    filter->SetActive(false);
    state.ResumeTiming();
  }
  filter->Clear();
}

void VectorFilter(benchmark::State& state) {
  const std::vector<Row>& rows = Rows();
  for (auto _ : state) {
    std::vector<int> kept;
    for (int r = 0; r < kRecords; ++r) {
      const Row& row = rows[static_cast<size_t>(r)];
      if (state.range(0) == 0 ? MatchLikeText(row.Name, "%12%") : (row.Number >= 100 && row.Number <= 199))
        kept.push_back(r);
    }
    benchmark::DoNotOptimize(kept.data());
  }
}

BENCHMARK(ControllerFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(VectorFill)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(VariantsOnly)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ControllerSort)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(VectorSort)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ControllerGroup)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(VectorGroup)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ControllerFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(VectorFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each run's time per iteration so that main can print the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.iterations > 0) times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  kvDataStorageInitialization();
  benchmark::Initialize(&argc, argv);
  Rows();
  Shared();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* mine, const char* floor) {
    const auto a = reporter.times.find(mine), b = reporter.times.find(floor);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
    std::printf("%-24s %8.1f ms   floor %8.1f ms   ratio %5.2f\n", mine, a->second * 1e3, b->second * 1e3,
                a->second / b->second);
  };
  std::printf("\n1,000,000 records, 3 columns (integer, float, string)\n");
  ratio("ControllerFill/0/iterations:2", "VectorFill/iterations:2");
  ratio("ControllerFill/1/iterations:2", "VectorFill/iterations:2");
  ratio("VariantsOnly/iterations:2", "VectorFill/iterations:2");
  ratio("ControllerSort/0/iterations:2", "VectorSort/0/iterations:2");
  ratio("ControllerSort/1/iterations:2", "VectorSort/1/iterations:2");
  ratio("ControllerSort/2/iterations:2", "VectorSort/2/iterations:2");
  ratio("ControllerGroup/iterations:2", "VectorGroup/iterations:2");
  ratio("ControllerFilter/0/iterations:3", "VectorFilter/0/iterations:3");
  ratio("ControllerFilter/1/iterations:3", "VectorFilter/1/iterations:3");
  std::printf("memory per record: controller %.1f bytes, vector of structs %zu bytes\n", Shared().bytesPerRecord,
              sizeof(Row));
  benchmark::Shutdown();
  kvDataStorageFinalization();
  return 0;
}
