// "Count Lesen" of the table overview over a database of 200 tables (500 rows
// each): the page's walk over the table list with one "Select count(*)" per
// table through the lookup query, against a plain client-library loop that
// prepares, executes and fetches the same statements in one transaction.
// Prints the times of one run and their ratio.
#include "app/fmMain.h"
#include "app/uSettings.h"

#include <benchmark/benchmark.h>
#include <ibase.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/FbBenchData.h"
#include "platform/db/DbDriver.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"

namespace {

constexpr int kTables = 200, kRows = 500;
std::string gFolder, gPath;
double gFloorSeconds = 0, gPageSeconds = 0;
Int64 gFloorSum = 0, gPageSum = 0;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

String TableName(int t) { return "TABELLE_" + std::to_string(t); }

void CreateDatabase() {
  TDbConnectParams p;
  p.Database = gPath;
  p.UserName = "SYSDBA";
  auto c = FirebirdDriver().CreateDatabase(p);
  auto tr = c->StartTransaction(TDbIsolation::ReadCommitted);
  for (int t = 0; t < kTables; ++t)
    c->ExecuteImmediate(*tr, "create table " + TableName(t) + " (ID integer not null primary key, NAME varchar(20))");
  tr->Commit();
  tr = c->StartTransaction(TDbIsolation::ReadCommitted);
  for (int t = 0; t < kTables; ++t)
    c->ExecuteImmediate(*tr, "execute block as declare i integer = 0; begin while (i < " + std::to_string(kRows) +
                                 ") do begin insert into " + TableName(t) +
                                 " values (:i, 'Zeile ' || :i); i = i + 1; end end");
  tr->Commit();
}

// The same statements straight through the client library.
void Floor(benchmark::State& state) {
  const char* program = "table_count";
  for (auto _ : state) {
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                  isc_dpb_lc_ctype, 4, 'U', 'T', 'F', '8'};
    CheckStatus(program, isc_attach_database(status, 0, gPath.c_str(), &db, sizeof dpb, dpb), status);
    // Like the page's count, without connecting.
    const auto start = Clock::now();
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                         isc_tpb_nowait};
    CheckStatus(program, isc_start_transaction(status, &tr, 1, &db, sizeof tpb, tpb), status);
    Int64 sum = 0;
    std::vector<char> buffer(XSQLDA_LENGTH(1));
    for (int t = 0; t < kTables; ++t) {
      auto* da = reinterpret_cast<XSQLDA*>(buffer.data());
      da->version = SQLDA_VERSION1;
      da->sqln = 1;
      isc_stmt_handle stmt = 0;
      ISC_INT64 count = 0;
      short null = 0;
      CheckStatus(program, isc_dsql_allocate_statement(status, &db, &stmt), status);
      const String sql = "Select count(*) from " + TableName(t);
      CheckStatus(program, isc_dsql_prepare(status, &tr, &stmt, 0, sql.c_str(), 3, da), status);
      da->sqlvar[0].sqldata = reinterpret_cast<char*>(&count);
      da->sqlvar[0].sqlind = &null;
      CheckStatus(program, isc_dsql_execute(status, &tr, &stmt, 3, nullptr), status);
      if (isc_dsql_fetch(status, &stmt, 3, da) == 0) sum += count;
      isc_dsql_free_statement(status, &stmt, DSQL_drop);
    }
    isc_commit_transaction(status, &tr);
    gFloorSeconds = Since(start);
    isc_detach_database(status, &db);
    gFloorSum = sum;
    state.counters["records"] = static_cast<double>(sum);
  }
}

// The page's command on a main window connected to the same file.
void Page(benchmark::State& state) {
  SetSettingsFileName(gFolder + "/korvada.ini");
  auto form = std::make_unique<TfmMainForm>(nullptr);
  form->AfterConstruction();
  for (auto _ : state) {
    const auto start = Clock::now();
    form->Database->SetDatabaseName("_DataBase_");
    form->Database->SetDriverName("INTRBASE");
    form->Database->Params()->Add("SERVER NAME=" + gPath);
    form->Database->Params()->Add("USER NAME=SYSDBA");
    form->Database->SetLoginPrompt(false);
    form->Database->Open();
    TDataSet* list = form->qzMTableList;
    for (int t = 0; t < kTables; ++t) {
      list->Append();
      list->FieldByName("Checked")->SetAsInteger(0);
      list->FieldByName("TableName")->SetAsString(CapitalizeName(TableName(t)));
      list->Post();
    }
    list->First();
    const auto counting = Clock::now();
    form->sbTUReadClick(form->sbTURead);
    gPageSeconds = Since(counting);
    Int64 sum = 0;
    for (list->First(); !list->Eof(); list->Next()) sum += list->FieldByName("RecordCount")->AsInteger();
    gPageSum = sum;
    form->Database->Close();
    state.counters["records"] = static_cast<double>(sum);
    state.counters["setup_ms"] = 1000 * std::chrono::duration<double>(counting - start).count();
  }
  form.reset();
  SetSettingsFileName("");
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  SetFormatSettings(TFormatSettings::German());
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  gFolder = (std::filesystem::temp_directory_path() / "korvada-bench-XXXXXX").string();
  if (!mkdtemp(gFolder.data())) return 1;
  gPath = gFolder + "/tables.fdb";
  CreateDatabase();

  benchmark::RegisterBenchmark("PlainCountLoop", Floor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("CountLesen", Page)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("tables: %d of %d rows, counted: %lld (plain) and %lld (page)\n", kTables, kRows,
              static_cast<long long>(gFloorSum), static_cast<long long>(gPageSum));
  std::printf("plain client-library loop: %.3f s\n", gFloorSeconds);
  std::printf("Count Lesen:               %.3f s\n", gPageSeconds);
  if (gFloorSeconds > 0) std::printf("ratio Count Lesen / plain loop: %.2f\n", gPageSeconds / gFloorSeconds);
  FormsFinalization();
  DoneGuiRuntime();
  std::filesystem::remove_all(gFolder);
  return 0;
}
