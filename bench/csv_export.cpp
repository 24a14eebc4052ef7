// CSV export of a table of one million rows (integer, varchar(40), double,
// timestamp) through ExportDataSetToCsv, and its import back through the
// prepared-INSERT path, against a plain client-library fetch loop that formats
// the same bytes and writes them with fwrite, and against isql-fb reading the
// same rows; prints the times and ratios of one run. KORVADA_BENCH_ROWS
// changes the row count.
#include "app/uDBLib.h"
#include "bench/FbBenchData.h"
#include "app/uExportHelpLib.h"
#include "platform/db/DBTables.h"

#include <benchmark/benchmark.h>
#include <ibase.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string gFolder, gPath;
long gRows = 1000000;
double gPlainSeconds = 0, gExportSeconds = 0, gImportSeconds = 0, gIsqlSeconds = 0;
long gImported = 0;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

String File(const char* name) { return gFolder + "/" + name; }

// The same lines the export writes, formatted by the same runtime routines.
void PlainLoop(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    long n = 0;
    {
      TPlainCursor cursor("csv_export", gPath);
      std::FILE* out = std::fopen(File("plain.csv").c_str(), "wb");
      String buffer, line;
      while (cursor.Fetch()) {
        const char* text = &cursor.Column<char>(1);
        const auto length = cursor.Column<unsigned short>(1);
        const auto& ts = cursor.Column<ISC_TIMESTAMP>(3);
        const TDateTime when = ts.timestamp_date - 15018 + ts.timestamp_time / 864000000.0;
        line = CsvQuoteField(IntToStr(cursor.Column<ISC_LONG>(0)));
        line += ';';
        line += CsvQuoteField(String(text + 2, length));
        line += ';';
        line += CsvQuoteField(FloatToStr(cursor.Column<double>(2)));
        line += ';';
        line += CsvQuoteField(DateTimeToStr(when));
        line += "\r\n";
        buffer += line;
        if (buffer.size() > (1 << 20)) {
          std::fwrite(buffer.data(), 1, buffer.size(), out);
          buffer.clear();
        }
        ++n;
      }
      std::fwrite(buffer.data(), 1, buffer.size(), out);
      std::fclose(out);
    }
    gPlainSeconds = Since(start);
    state.counters["rows"] = static_cast<double>(n);
  }
}

void Export(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    auto db = OpenBenchDatabase(gPath);
    TTable table(nullptr);
    table.SetDatabaseName("_DataBase_");
    table.SetTableName("B");
    if (!ExportDataSetToCsv(&table, File("export.csv"), false, "", 0, true)) std::fprintf(stderr, "export failed\n");
    table.Close();
    gExportSeconds = Since(start);
  }
}

void Import(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    auto db = OpenBenchDatabase(gPath);
    TTable table(nullptr);
    table.SetDatabaseName("_DataBase_");
    table.SetTableName("B2");
    db->StartTransaction();
    gImported = ImportCsvToTable(&table, File("export.csv"), false, nullptr, "");
    table.Close();
    db->Commit();
    gImportSeconds = Since(start);
    state.counters["rows"] = static_cast<double>(gImported);
  }
}

void Isql(benchmark::State& state) {
  for (auto _ : state) {
    std::ofstream(File("select.sql")) << "set heading off;\nselect I, S, D, T from B;\n";
    const std::string command = "isql-fb -q -u SYSDBA -ch UTF8 -i '" + File("select.sql") + "' '" + gPath + "' > '" +
                                File("isql.txt") + "' 2>&1";
    auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "isql-fb failed: see %s\n", File("isql.txt").c_str());
    gIsqlSeconds = Since(start);
  }
}

String Contents(const String& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* rows = std::getenv("KORVADA_BENCH_ROWS")) gRows = std::atol(rows);
  SetFormatSettings(TFormatSettings::German());
  gFolder = (std::filesystem::temp_directory_path() / "korvada-bench-XXXXXX").string();
  if (!mkdtemp(gFolder.data())) return 1;
  gPath = gFolder + "/csv.fdb";
  CreateBenchDatabase(gPath, gRows, true, {"B2"});

  benchmark::RegisterBenchmark("PlainFetchAndFwrite", PlainLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("ExportDataSetToCsv", Export)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("ImportCsvToTable", Import)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("IsqlSelect", Isql)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("rows: %ld\n", gRows);
  std::printf("plain fetch, format and fwrite: %.3f s\n", gPlainSeconds);
  std::printf("ExportDataSetToCsv:             %.3f s\n", gExportSeconds);
  std::printf("ImportCsvToTable (fast path):   %.3f s (%ld rows)\n", gImportSeconds, gImported);
  std::printf("isql-fb select:                 %.3f s\n", gIsqlSeconds);
  if (gPlainSeconds > 0) {
    std::printf("ratio export / plain: %.2f (goal: at most 1.50)\n", gExportSeconds / gPlainSeconds);
    std::printf("ratio import / plain: %.2f\n", gImportSeconds / gPlainSeconds);
    std::printf("ratio isql-fb / plain: %.2f\n", gIsqlSeconds / gPlainSeconds);
  }
  if (gIsqlSeconds > 0) std::printf("ratio export / isql-fb: %.2f\n", gExportSeconds / gIsqlSeconds);
  if (gPlainSeconds > 0 && gExportSeconds > 0 && Contents(File("plain.csv")) != Contents(File("export.csv")))
    std::printf("warning: the export and the plain loop wrote different bytes\n");
  std::filesystem::remove_all(gFolder);
  return 0;
}
