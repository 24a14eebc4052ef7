// The in-memory dataset with 1,000,000 records of three fields (integer, string, float):
// appending them through the dataset protocol, sorting on each field and locating the last
// record's key (by a scan, and by the binary search over the sorted field), against the same
// work on a std::vector of structs as the floor. Prints the ratios of processor time (of the
// fastest repetition when run with --benchmark_repetitions=N) and the memory the dataset
// takes per record.
#include "memdata/qzmdaset.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>

namespace {

constexpr int kRecords = 1000000;

struct Row {
  Integer Id;
  String Name;
  double Amount;
  Integer RecNo;  // the tie-break the dataset sorts equal keys by
};

std::vector<Row> MakeRows() {
  std::mt19937 random(4711);
  std::vector<Integer> ids(kRecords);
  std::iota(ids.begin(), ids.end(), 1);
  std::shuffle(ids.begin(), ids.end(), random);
  std::vector<Row> rows(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    Row& row = rows[static_cast<size_t>(i)];
    row.Id = ids[static_cast<size_t>(i)];
    row.Name = "Name" + std::to_string(random() % 100000);
    row.Amount = static_cast<double>(random()) / 1000.0;
    row.RecNo = i + 1;
  }
  return rows;
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = MakeRows();
  return rows;
}

// Heap in use, blocks the allocator maps on their own included.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

struct Data {
  TComponent owner{nullptr};
  TqzMemData* ds;
  TIntegerField* id;
  TStringField* name;
  TFloatField* amount;

  Data() {
    ds = new TqzMemData(&owner);
    id = Add<TIntegerField>("Id");
    name = Add<TStringField>("Name", 20);
    amount = Add<TFloatField>("Amount");
    ds->Open();
  }

  template <class F>
  F* Add(const char* fieldName, int size = 0) {
    auto* field = new F(&owner);
    field->SetFieldName(fieldName);
    if (size > 0) field->SetSize(size);
    field->SetDataSet(ds);
    return field;
  }

  void Fill() {
    for (const Row& row : Rows()) {
      ds->Append();
      id->SetAsInteger(row.Id);
      name->SetAsString(row.Name);
      amount->SetAsFloat(row.Amount);
      ds->Post();
    }
  }
};

double gBytesPerRecord = 0;

Data& Shared() {
  static Data* shared = [] {
    const size_t before = HeapInUse();
    auto* data = new Data;
    data->Fill();
    gBytesPerRecord = static_cast<double>(HeapInUse() - before) / kRecords;
    return data;
  }();
  return *shared;
}

const char* const kFields[] = {"Id", "Name", "Amount"};

void MemDataAppend(benchmark::State& state) {
  for (auto _ : state) {
    Data data;
    data.Fill();
    benchmark::DoNotOptimize(data.ds->RecordCount());
    state.PauseTiming();
    data.ds->Close();
    state.ResumeTiming();
  }
}

void VectorAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Row> rows;
    for (const Row& row : Rows()) rows.push_back(Row{row.Id, row.Name, row.Amount, row.RecNo});
    benchmark::DoNotOptimize(rows.data());
  }
}

// Each timed sort starts from the order of the field before it in kFields.
void MemDataSort(benchmark::State& state) {
  Data& data = Shared();
  const int field = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    data.ds->SetSortedField(kFields[(field + 2) % 3]);
    state.ResumeTiming();
    data.ds->SetSortedField(kFields[field]);
  }
}

bool RowLess(const Row& a, const Row& b, int field) {
  int c = 0;
  switch (field) {
    case 0: c = a.Id < b.Id ? -1 : (b.Id < a.Id ? 1 : 0); break;
    case 1: c = AnsiCompareStr(a.Name, b.Name); break;
    default: c = a.Amount < b.Amount ? -1 : (b.Amount < a.Amount ? 1 : 0); break;
  }
  return c != 0 ? c < 0 : a.RecNo < b.RecNo;
}

void VectorSort(benchmark::State& state) {
  std::vector<Row> rows = Rows();
  const int field = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::sort(rows.begin(), rows.end(), [field](const Row& a, const Row& b) { return RowLess(a, b, (field + 2) % 3); });
    state.ResumeTiming();
    std::sort(rows.begin(), rows.end(), [field](const Row& a, const Row& b) { return RowLess(a, b, field); });
  }
}

// The key of the last record appended: a scan passes every other record first.
void MemDataLocateScan(benchmark::State& state) {
  Data& data = Shared();
  data.ds->SetSortedField("Amount");
  const Integer key = Rows().back().Id;
  for (auto _ : state) benchmark::DoNotOptimize(data.ds->Locate("Id", key, {}));
}

void VectorFind(benchmark::State& state) {
  const std::vector<Row>& rows = Rows();
  const Integer key = rows.back().Id;
  for (auto _ : state) {
    auto it = std::find_if(rows.begin(), rows.end(), [key](const Row& r) { return r.Id == key; });
    benchmark::DoNotOptimize(it);
  }
}

void MemDataLocateSorted(benchmark::State& state) {
  Data& data = Shared();
  data.ds->SetSortedField("Id");
  const Integer key = Rows().back().Id;
  for (auto _ : state) benchmark::DoNotOptimize(data.ds->Locate("Id", key, {}));
}

void VectorLowerBound(benchmark::State& state) {
  std::vector<Row> rows = Rows();
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.Id < b.Id; });
  const Integer key = Rows().back().Id;
  for (auto _ : state) {
    auto it = std::lower_bound(rows.begin(), rows.end(), key, [](const Row& r, Integer k) { return r.Id < k; });
    benchmark::DoNotOptimize(it);
  }
}

BENCHMARK(MemDataAppend)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(VectorAppend)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MemDataSort)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(VectorSort)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MemDataLocateScan)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(VectorFind)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(MemDataLocateSorted)->Unit(benchmark::kMicrosecond);
BENCHMARK(VectorLowerBound)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's processor time per iteration so that main can print the ratios:
// with --benchmark_repetitions the fastest repetition. Processor time, not wall time, for a
// busy machine stretches the wall time of one run and not of the other.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations <= 0 || run.run_type != Run::RT_Iteration) continue;
      const double time = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      std::string name = run.benchmark_name();
      if (const size_t repeats = name.find("/repeats:"); repeats != std::string::npos) name.erase(repeats);
      auto [at, fresh] = times.emplace(name, time);
      if (!fresh) at->second = std::min(at->second, time);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Rows();
  Shared();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* label, const char* mine, const char* floor) {
    const auto a = reporter.times.find(mine), b = reporter.times.find(floor);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
    std::printf("%-22s %14.6f ms   floor %13.6f ms   ratio %7.2f\n", label, a->second * 1e3, b->second * 1e3,
                a->second / b->second);
  };
  std::printf("\n1,000,000 records, 3 fields (integer, string of 20, float)\n");
  ratio("append", "MemDataAppend/iterations:2", "VectorAppend/iterations:2");
  ratio("sort on Id", "MemDataSort/0/iterations:2", "VectorSort/0/iterations:2");
  ratio("sort on Name", "MemDataSort/1/iterations:2", "VectorSort/1/iterations:2");
  ratio("sort on Amount", "MemDataSort/2/iterations:2", "VectorSort/2/iterations:2");
  ratio("locate last (scan)", "MemDataLocateScan/iterations:10", "VectorFind/iterations:10");
  ratio("locate last (sorted)", "MemDataLocateSorted", "VectorLowerBound");
  std::printf("memory per record: dataset %.1f bytes (stored record %d), vector of structs %zu bytes\n",
              gBytesPerRecord, Shared().ds->Storage()->StoredRecordSize(), sizeof(Row));
  benchmark::Shutdown();
  return 0;
}
