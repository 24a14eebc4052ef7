// Opening and walking a SELECT of one million rows (integer, varchar(40),
// double, timestamp) through TQuery, against a plain client-library fetch loop
// over the same rows, in one run; prints the time ratio and the memory the row
// cache takes per fetched row against the bytes of the row's values.
// KORVADA_BENCH_ROWS changes the row count.
#include "bench/FbBenchData.h"
#include "platform/db/DBTables.h"

#include <benchmark/benchmark.h>
#include <ibase.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string gPath;
long gRows = 1000000;
double gPlainSeconds = 0, gQuerySeconds = 0, gOpenSeconds = 0;
long gQueryBytes = 0;
long gRawBytes = 0;  // the values as the plain loop reads them: 4 + 2 + text + 8 + 8 bytes a row
double gPlainSum = 0, gQuerySum = 0;

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * 4096;
}

void PlainLoop(benchmark::State& state) {
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double sum = 0;
    long n = 0, raw = 0;
    {
      TPlainCursor cursor("db_fetch", gPath);
      while (cursor.Fetch()) {
        sum += cursor.Column<ISC_LONG>(0);
        sum += cursor.Column<unsigned short>(1);
        sum += cursor.Column<double>(2);
        sum += cursor.Column<ISC_TIMESTAMP>(3).timestamp_date;
        raw += 4 + 2 + cursor.Column<unsigned short>(1) + 8 + 8;
        ++n;
      }
    }
    gPlainSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gPlainSum = sum;
    gRawBytes = raw;
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(n);
  }
}

void QueryWalk(benchmark::State& state) {
  for (auto _ : state) {
    long before = ResidentBytes();
    auto start = std::chrono::steady_clock::now();
    TDatabase db(nullptr);
    db.SetDatabaseName("bench");
    db.SetDriverName("INTRBASE");
    db.Params()->Add("SERVER NAME=" + gPath);
    db.Params()->Add("USER NAME=SYSDBA");
    db.SetLoginPrompt(false);
    TQuery q(nullptr);
    q.SetDatabaseName("bench");
    q.SQL()->SetText("select I, S, D, T from B");
    q.Open();
    gOpenSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    TField* i = q.FieldByName("I");
    TField* s = q.FieldByName("S");
    TField* d = q.FieldByName("D");
    TField* t = q.FieldByName("T");
    double sum = 0;
    long n = 0;
    for (; !q.Eof(); q.Next()) {
      sum += i->AsInteger();
      sum += static_cast<double>(s->AsString().size());
      sum += d->AsFloat();
      sum += static_cast<long>(t->AsDateTime()) + 15018;  // the engine's day count, as the plain loop reads it
      ++n;
    }
    gQuerySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gQueryBytes = ResidentBytes() - before;
    gQuerySum = sum;
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* rows = std::getenv("KORVADA_BENCH_ROWS")) gRows = std::atol(rows);
  std::string folder = (std::filesystem::temp_directory_path() / "korvada-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  gPath = folder + "/fetch.fdb";
  CreateBenchDatabase(gPath, gRows, false);
  // An attachment held over both walks keeps the engine's page cache of the
  // database alive, so that the memory measured for the walk is the row cache's.
  TDbConnectParams keep;
  keep.Database = gPath;
  keep.UserName = "SYSDBA";
  auto keepAttached = FirebirdDriver().Connect(keep);
  {
    // Both timed walks then start from the same engine state.
    TPlainCursor warm("db_fetch", gPath);
    while (warm.Fetch()) {
    }
  }

  benchmark::RegisterBenchmark("PlainFetchLoop", PlainLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("TQueryOpenAndWalk", QueryWalk)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("rows: %ld\n", gRows);
  std::printf("plain fetch loop: %.3f s\n", gPlainSeconds);
  std::printf("TQuery open (first rows): %.4f s\n", gOpenSeconds);
  std::printf("TQuery open and walk: %.3f s\n", gQuerySeconds);
  if (gPlainSeconds > 0) std::printf("ratio TQuery / plain: %.2f (goal: at most 1.20)\n", gQuerySeconds / gPlainSeconds);
  const double perRow = static_cast<double>(gQueryBytes) / static_cast<double>(gRows);
  std::printf("memory per fetched row: %.1f bytes\n", perRow);
  if (gRawBytes > 0)
    std::printf("row values: %.1f bytes per row; memory / values: %.2f (goal: at most 1.30)\n",
                static_cast<double>(gRawBytes) / static_cast<double>(gRows), perRow * static_cast<double>(gRows) / static_cast<double>(gRawBytes));
  if (gPlainSum != gQuerySum) std::printf("warning: the two walks read different values (%.0f, %.0f)\n", gPlainSum, gQuerySum);
  std::filesystem::remove_all(folder);
  return 0;
}
