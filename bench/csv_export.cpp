// CSV export of a table of 100,000 rows (integer, varchar(40), double,
// timestamp) through ExportDataSetToCsv against a plain client-library fetch
// loop that formats the same bytes and writes them with fwrite (and against
// isql-fb reading the same rows); the import of that file through the
// prepared-INSERT path against a plain client-library loop that reads the file,
// converts each field and executes one prepared INSERT per row. Prints the
// times and ratios of one run. KORVADA_BENCH_ROWS changes the row count.
#include "app/uDBLib.h"
#include "bench/FbBenchData.h"
#include "app/uExportHelpLib.h"
#include "platform/db/DBTables.h"

#include <benchmark/benchmark.h>
#include <ibase.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string gFolder, gPath;
long gRows = 100000;
double gPlainSeconds = 0, gExportSeconds = 0, gImportSeconds = 0, gIsqlSeconds = 0, gPlainInsertSeconds = 0;
long gImported = 0, gPlainInserted = 0;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Processor time of the process (the embedded engine runs in it): the disk
// writes of the engine and the load of the machine weigh less in it than in
// the elapsed time.
double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
double gPlainCpu = 0, gExportCpu = 0, gImportCpu = 0, gPlainInsertCpu = 0;

String File(const char* name) { return gFolder + "/" + name; }

String Contents(const String& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The same lines the export writes, formatted by the same runtime routines.
void PlainLoop(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    const double cpu = CpuNow();
    long n = 0;
    {
      TPlainCursor cursor("csv_export", gPath);
      std::FILE* out = std::fopen(File("plain.csv").c_str(), "wb");
      String buffer;
      while (cursor.Fetch()) {
        const char* text = &cursor.Column<char>(1);
        const auto length = cursor.Column<unsigned short>(1);
        const auto& ts = cursor.Column<ISC_TIMESTAMP>(3);
        const TDateTime when = ts.timestamp_date - 15018 + ts.timestamp_time / 864000000.0;
        CsvAppendField(buffer, IntToStr(cursor.Column<ISC_LONG>(0)));
        buffer += ';';
        CsvAppendField(buffer, std::string_view(text + 2, length));
        buffer += ';';
        CsvAppendFloat(buffer, cursor.Column<double>(2));
        buffer += ';';
        CsvAppendField(buffer, DateTimeToStr(when));
        buffer += "\r\n";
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
    gPlainCpu = CpuNow() - cpu;
    state.counters["rows"] = static_cast<double>(n);
  }
}

void Export(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    const double cpu = CpuNow();
    auto db = OpenBenchDatabase(gPath);
    TTable table(nullptr);
    table.SetDatabaseName("_DataBase_");
    table.SetTableName("B");
    if (!ExportDataSetToCsv(&table, File("export.csv"), false, "", 0, true)) std::fprintf(stderr, "export failed\n");
    table.Close();
    gExportSeconds = Since(start);
    gExportCpu = CpuNow() - cpu;
  }
}

void Import(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    const double cpu = CpuNow();
    auto db = OpenBenchDatabase(gPath);
    TTable table(nullptr);
    table.SetDatabaseName("_DataBase_");
    table.SetTableName("B2");
    db->StartTransaction();
    gImported = ImportCsvToTable(&table, File("export.csv"), false, nullptr, "");
    table.Close();
    db->Commit();
    gImportSeconds = Since(start);
    gImportCpu = CpuNow() - cpu;
    state.counters["rows"] = static_cast<double>(gImported);
  }
}

// The floor of the import: the file read at once, split at ";" and CR LF (the
// benchmark's rows need no quotes), each field converted by the standard
// library and bound to one prepared INSERT executed per row, in one transaction.
void PlainInsertLoop(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    const double cpu = CpuNow();
    const char* program = "csv_export";
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                  isc_dpb_lc_ctype, 4, 'U', 'T', 'F', '8'};
    CheckStatus(program, isc_attach_database(status, 0, gPath.c_str(), &db, sizeof dpb, dpb), status);
    static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    CheckStatus(program, isc_start_transaction(status, &tr, 1, &db, sizeof tpb, tpb), status);
    CheckStatus(program, isc_dsql_allocate_statement(status, &db, &stmt), status);
    CheckStatus(program, isc_dsql_prepare(status, &tr, &stmt, 0, "insert into B3 (I, S, D, T) values (?, ?, ?, ?)", 3,
                                          nullptr),
                status);
    std::vector<char> daMemory(XSQLDA_LENGTH(4));
    auto* da = reinterpret_cast<XSQLDA*>(daMemory.data());
    da->version = SQLDA_VERSION1;
    da->sqln = 4;
    CheckStatus(program, isc_dsql_describe_bind(status, &stmt, 3, da), status);
    ISC_LONG id = 0;
    char text[64];
    double number = 0;
    ISC_TIMESTAMP when{};
    short nulls[4] = {};
    da->sqlvar[0].sqltype = SQL_LONG + 1;
    da->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
    da->sqlvar[1].sqltype = SQL_TEXT + 1;
    da->sqlvar[1].sqldata = text;
    da->sqlvar[2].sqltype = SQL_DOUBLE + 1;
    da->sqlvar[2].sqldata = reinterpret_cast<char*>(&number);
    da->sqlvar[3].sqltype = SQL_TIMESTAMP + 1;
    da->sqlvar[3].sqldata = reinterpret_cast<char*>(&when);
    for (int i = 0; i < 4; ++i) da->sqlvar[i].sqlind = &nulls[i];

    const String file = Contents(File("export.csv"));
    const auto number2 = [](const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); };
    long n = 0;
    for (size_t pos = 0; pos < file.size();) {
      const size_t end = file.find("\r\n", pos);
      const std::string_view line(file.data() + pos, end - pos);
      pos = end + 2;
      const size_t a = line.find(';'), b = line.find(';', a + 1), c = line.find(';', b + 1);
      std::from_chars(line.data(), line.data() + a, id);
      const std::string_view name = line.substr(a + 1, b - a - 1);
      std::memcpy(text, name.data(), name.size());
      da->sqlvar[1].sqllen = static_cast<short>(name.size());
      String d(line.substr(b + 1, c - b - 1));
      std::replace(d.begin(), d.end(), ',', '.');
      std::from_chars(d.data(), d.data() + d.size(), number);
      const char* t = line.data() + c + 1;  // dd.mm.yyyy[ hh:nn:ss]
      std::tm tm{};
      tm.tm_mday = number2(t);
      tm.tm_mon = number2(t + 3) - 1;
      tm.tm_year = number2(t + 6) * 100 + number2(t + 8) - 1900;
      if (line.size() - (c + 1) > 10) {
        tm.tm_hour = number2(t + 11);
        tm.tm_min = number2(t + 14);
        tm.tm_sec = number2(t + 17);
      }
      isc_encode_timestamp(&tm, &when);
      CheckStatus(program, isc_dsql_execute(status, &tr, &stmt, 3, da), status);
      ++n;
    }
    CheckStatus(program, isc_commit_transaction(status, &tr), status);
    isc_dsql_free_statement(status, &stmt, DSQL_drop);
    isc_detach_database(status, &db);
    gPlainInsertSeconds = Since(start);
    gPlainInsertCpu = CpuNow() - cpu;
    gPlainInserted = n;
    state.counters["rows"] = static_cast<double>(n);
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

}  // namespace

int main(int argc, char** argv) {
  if (const char* rows = std::getenv("KORVADA_BENCH_ROWS")) gRows = std::atol(rows);
  SetFormatSettings(TFormatSettings::German());
  gFolder = (std::filesystem::temp_directory_path() / "korvada-bench-XXXXXX").string();
  if (!mkdtemp(gFolder.data())) return 1;
  gPath = gFolder + "/csv.fdb";
  CreateBenchDatabase(gPath, gRows, true, {"B2", "B3"});
  {
    // Writes without waiting for the disk: the flush at each commit depends on
    // what else the machine writes and would drown the import's ratio.
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A', isc_dpb_force_write, 1, 0};
    CheckStatus("csv_export", isc_attach_database(status, 0, gPath.c_str(), &db, sizeof dpb, dpb), status);
    isc_detach_database(status, &db);
  }

  benchmark::RegisterBenchmark("PlainFetchAndFwrite", PlainLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("ExportDataSetToCsv", Export)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("ImportCsvToTable", Import)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("PlainPreparedInsert", PlainInsertLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("IsqlSelect", Isql)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("rows: %ld\n", gRows);
  std::printf("plain fetch, format and fwrite: %.3f s\n", gPlainSeconds);
  std::printf("ExportDataSetToCsv:             %.3f s\n", gExportSeconds);
  std::printf("ImportCsvToTable (fast path):   %.3f s (%ld rows)\n", gImportSeconds, gImported);
  std::printf("plain prepared-insert loop:     %.3f s (%ld rows)\n", gPlainInsertSeconds, gPlainInserted);
  std::printf("isql-fb select:                 %.3f s\n", gIsqlSeconds);
  if (gPlainSeconds > 0) {
    std::printf("ratio export / plain: %.2f (goal: at most 1.50)\n", gExportSeconds / gPlainSeconds);
    std::printf("ratio import / plain fetch: %.2f\n", gImportSeconds / gPlainSeconds);
    std::printf("ratio isql-fb / plain: %.2f\n", gIsqlSeconds / gPlainSeconds);
  }
  if (gPlainInsertSeconds > 0)
    std::printf("ratio import / plain insert: %.2f (goal: at most 1.50)\n", gImportSeconds / gPlainInsertSeconds);
  if (gPlainCpu > 0) std::printf("processor time ratio export / plain: %.2f\n", gExportCpu / gPlainCpu);
  if (gPlainInsertCpu > 0)
    std::printf("processor time ratio import / plain insert: %.2f\n", gImportCpu / gPlainInsertCpu);
  if (gIsqlSeconds > 0) std::printf("ratio export / isql-fb: %.2f\n", gExportSeconds / gIsqlSeconds);
  if (gPlainSeconds > 0 && gExportSeconds > 0 && Contents(File("plain.csv")) != Contents(File("export.csv")))
    std::printf("warning: the export and the plain loop wrote different bytes\n");
  std::filesystem::remove_all(gFolder);
  return 0;
}
