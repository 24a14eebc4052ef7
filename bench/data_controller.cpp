// An unbound data controller with 1,000,000 records of three columns (integer,
// float, string): filling it (through the typed road, /0, and through Variants,
// /1), sorting on each column, grouping on one and
// filtering by a LIKE, a between and an equal condition, against std::stable_sort and a
// plain loop over a vector of structs as the floor; and the footer summaries
// (sum, average, minimum, maximum) of a BIGINT and a NUMERIC(18,4) column that
// keep every digit, against the same sums and extremes over a vector of int64
// and one of BCD values. Prints the ratios and the memory the controller takes
// per record.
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

// The exact columns: a BIGINT near its limit and a NUMERIC(18,4), as the
// dataset gives them.
struct ExactRow {
  Int64 Big;
  TBcd Numeric;
};

const std::vector<ExactRow>& ExactRows() {
  static const std::vector<ExactRow> rows = [] {
    std::mt19937_64 random(54321);
    std::vector<ExactRow> out(kRecords);
    for (ExactRow& row : out) {
      row.Big = static_cast<Int64>(random() >> 2);
      TBcd exact;
      NormalizeBcd(ScaledToBcd(static_cast<Int64>(random() % 10000000000000000ULL) - 5000000000000000LL, 4), exact,
                   18, 4);
      row.Numeric = exact;
    }
    return out;
  }();
  return rows;
}

// Every kind of summary on both columns, recalculated by each iteration.
void ControllerExactSummaries(benchmark::State& state) {
  TComponent owner(nullptr);
  TkvDataController controller(&owner);
  TComponent big(nullptr), numeric(nullptr);
  controller.AddItem(&big);
  controller.AddItem(&numeric);
  controller.SetValueTypeClass(0, TkvLargeIntValueType::StaticClass());
  controller.SetValueTypeClass(1, TkvFMTBcdValueType::StaticClass());
  {
    TkvDataControllerLoader load(&controller, kRecords);
    for (int r = 0; r < kRecords; ++r) {
      const ExactRow& row = ExactRows()[static_cast<size_t>(r)];
      load.SetValue(r, 0, Variant(static_cast<long long>(row.Big)));
      load.SetValue(r, 1, Variant(row.Numeric));
    }
  }
  TkvDataSummary* summary = controller.Summary();
  for (TComponent* column : {&big, &numeric})
    for (TkvSummaryKind kind : {skSum, skAverage, skMin, skMax})
      summary->FooterSummaryItems()->AddItem(column, spFooter, kind, "");
  for (auto _ : state) {
    summary->Calculate();
    benchmark::DoNotOptimize(summary->GetFooterSummaryValue(0));
  }
}

// The floor: the same sums (past the 64-bit range as BCD) and extremes over
// the plain values, the averages from the sums.
void VectorExactSummaries(benchmark::State& state) {
  const std::vector<ExactRow>& rows = ExactRows();
  std::vector<Int64> bigs;
  std::vector<TBcd> numerics;
  for (const ExactRow& row : rows) {
    bigs.push_back(row.Big);
    numerics.push_back(row.Numeric);
  }
  for (auto _ : state) {
    Int64 sum = 0, low = bigs.front(), high = bigs.front();
    TBcd wide = Int64ToBcd(0);
    bool widened = false;
    for (Int64 v : bigs) {
      if (!widened && __builtin_add_overflow(sum, v, &sum)) {
        widened = true;
        wide = BcdAdd(Int64ToBcd(sum), Int64ToBcd(v));
      } else if (widened) {
        wide = BcdAdd(wide, Int64ToBcd(v));
      }
      low = std::min(low, v);
      high = std::max(high, v);
    }
    TBcd total = Int64ToBcd(0), least = numerics.front(), most = numerics.front();
    for (const TBcd& v : numerics) {
      total = BcdAdd(total, v);
      if (BcdCompare(v, least) < 0) least = v;
      if (BcdCompare(v, most) > 0) most = v;
    }
    const TBcd count = Int64ToBcd(static_cast<Int64>(rows.size()));
    benchmark::DoNotOptimize(BcdDivide(widened ? wide : Int64ToBcd(sum), count));
    benchmark::DoNotOptimize(BcdDivide(total, count));
    benchmark::DoNotOptimize(low + high);
    benchmark::DoNotOptimize(least);
    benchmark::DoNotOptimize(most);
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
  else if (state.range(0) == 1)
    filter->AddItem(nullptr, c.GetItemField(0), coBetween, VarArrayOf({100, 199}), "100;199");
  else
    filter->AddItem(nullptr, c.GetItemField(0), coEqual, 123, "123");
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
      const bool match = state.range(0) == 0   ? MatchLikeText(row.Name, "%12%")
                         : state.range(0) == 1 ? (row.Number >= 100 && row.Number <= 199)
                                               : row.Number == 123;
      if (match) kept.push_back(r);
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
BENCHMARK(ControllerFilter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(VectorFilter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ControllerExactSummaries)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(VectorExactSummaries)->Unit(benchmark::kMillisecond)->Iterations(3);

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
  // "<what>: ratio <N> (goal: at most <M>)", with the times; a goal of 0 is none.
  auto ratio = [&](const char* what, const char* mine, const char* floor, double goal) {
    const auto a = reporter.times.find(mine), b = reporter.times.find(floor);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
    std::printf("%s: ratio %.2f", what, a->second / b->second);
    if (goal > 0) std::printf(" (goal: at most %g)", goal);
    std::printf("   [%.1f ms, floor %.1f ms]\n", a->second * 1e3, b->second * 1e3);
  };
  std::printf("\n1,000,000 records, 3 columns (integer, float, string)\n");
  ratio("fill through the loader", "ControllerFill/0/iterations:2", "VectorFill/iterations:2", 3);
  ratio("fill through Variants", "ControllerFill/1/iterations:2", "VectorFill/iterations:2", 0);
  ratio("the Variants alone", "VariantsOnly/iterations:2", "VectorFill/iterations:2", 0);
  ratio("sort on the integer column", "ControllerSort/0/iterations:2", "VectorSort/0/iterations:2", 1);
  ratio("sort on the float column", "ControllerSort/1/iterations:2", "VectorSort/1/iterations:2", 1);
  ratio("sort on the string column", "ControllerSort/2/iterations:2", "VectorSort/2/iterations:2", 1);
  ratio("group on the integer column", "ControllerGroup/iterations:2", "VectorGroup/iterations:2", 1);
  ratio("filter by LIKE", "ControllerFilter/0/iterations:3", "VectorFilter/0/iterations:3", 0);
  ratio("filter by between", "ControllerFilter/1/iterations:3", "VectorFilter/1/iterations:3", 2);
  ratio("filter by equal", "ControllerFilter/2/iterations:3", "VectorFilter/2/iterations:3", 2);
  ratio("summaries of exact columns", "ControllerExactSummaries/iterations:3", "VectorExactSummaries/iterations:3", 2);
  std::printf("memory per record: controller %.1f bytes, vector of structs %zu bytes\n", Shared().bytesPerRecord,
              sizeof(Row));
  benchmark::Shutdown();
  kvDataStorageFinalization();
  return 0;
}
