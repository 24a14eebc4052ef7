// The structure report of a database of 200 tables of 20 columns (each with a
// primary key and one more index): laying it out from the catalogue and
// writing it into a PDF file, against the floor of reading the same catalogue
// rows (columns, indexes and index segments per table) through plain queries
// with no report at all. Prints the times, the time per page and the ratio.
#include "app/qTabStructur.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/FbBenchData.h"
#include "platform/db/DbDriver.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/print/Printers.h"

namespace {

constexpr int kTables = 200, kColumns = 20;
std::string gFolder, gPath;
double gFloorSeconds = 0, gBuildSeconds = 0, gPdfSeconds = 0;
int gPages = 0;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void CreateDatabase() {
  TDbConnectParams p;
  p.Database = gPath;
  p.UserName = "SYSDBA";
  auto c = FirebirdDriver().CreateDatabase(p);
  auto tr = c->StartTransaction(TDbIsolation::ReadCommitted);
  const char* types[] = {"integer", "varchar(40)", "numeric(15,2)", "date", "smallint default 0 not null"};
  for (int t = 0; t < kTables; ++t) {
    std::string sql = "create table TABELLE_" + std::to_string(t) + " (ID integer not null primary key";
    for (int col = 1; col < kColumns; ++col) sql += ", SPALTE_" + std::to_string(col) + " " + types[col % 5];
    c->ExecuteImmediate(*tr, sql + ")");
  }
  tr->Commit();
  tr = c->StartTransaction(TDbIsolation::ReadCommitted);
  for (int t = 0; t < kTables; ++t)
    c->ExecuteImmediate(*tr, "create index IX_" + std::to_string(t) + " on TABELLE_" + std::to_string(t) +
                                 " (SPALTE_1, SPALTE_2)");
  tr->Commit();
}

// The report's own queries, read row by row without any report.
void Floor(benchmark::State& state) {
  auto db = OpenBenchDatabase(gPath);
  for (auto _ : state) {
    const auto start = Clock::now();
    TqrTabStructur form(nullptr);
    form.OpenFor(nullptr);
    long rows = 0;
    for (; !form.quTabellen->Eof(); form.quTabellen->Next()) {
      bool print = true;
      form.qbTabellenBeforePrint(form.qbTabellen, print);
      for (; !form.quFelder->Eof(); form.quFelder->Next()) {
        benchmark::DoNotOptimize(form.quFelder->FieldByName("Definition")->AsString());
        ++rows;
      }
      for (; !form.quIndizes->Eof(); form.quIndizes->Next()) {
        benchmark::DoNotOptimize(form.quIndizes->FieldByName("Felder")->AsString());
        ++rows;
      }
    }
    gFloorSeconds = Since(start);
    state.counters["rows"] = static_cast<double>(rows);
  }
}

void BuildAndPdf(benchmark::State& state) {
  auto db = OpenBenchDatabase(gPath);
  for (auto _ : state) {
    TqrTabStructur form(nullptr);
    auto start = Clock::now();
    form.OpenFor(nullptr);
    form.QReport->Prepare();
    gBuildSeconds = Since(start);
    gPages = form.QReport->PageCount();
    start = Clock::now();
    form.QReport->ExportToPDF(gFolder + "/struktur.pdf");
    gPdfSeconds = Since(start);
    state.counters["pages"] = gPages;
  }
}

}  // namespace

int main(int argc, char** argv) {
  SetFormatSettings(TFormatSettings::German());
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  PrintersInitialization();
  gFolder = (std::filesystem::temp_directory_path() / "korvada-bench-XXXXXX").string();
  if (!mkdtemp(gFolder.data())) return 1;
  gPath = gFolder + "/struktur.fdb";
  CreateDatabase();

  benchmark::RegisterBenchmark("CatalogueQueriesOnly", Floor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("StructureReportToPdf", BuildAndPdf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("tables: %d of %d columns, pages: %d\n", kTables, kColumns, gPages);
  std::printf("catalogue queries only:    %.3f s\n", gFloorSeconds);
  std::printf("report laid out:           %.3f s\n", gBuildSeconds);
  std::printf("written into a PDF file:   %.3f s\n", gPdfSeconds);
  if (gPages > 0)
    std::printf("per page: %.2f ms laid out, %.2f ms written, %.2f ms in all\n", 1000 * gBuildSeconds / gPages,
                1000 * gPdfSeconds / gPages, 1000 * (gBuildSeconds + gPdfSeconds) / gPages);
  if (gFloorSeconds > 0) std::printf("ratio layout / catalogue queries: %.2f\n", gBuildSeconds / gFloorSeconds);
  PrintersFinalization();
  FormsFinalization();
  DoneGuiRuntime();
  std::filesystem::remove_all(gFolder);
  return 0;
}
