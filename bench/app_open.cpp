// The main window's road from start to a first result, on the demo database
// (its table MESSWERTE holds 100,000 rows), in one run:
// - start: the main window made and shown, against an empty form of its size
//   made and shown;
// - open: the alias DEMO opened from the window until its table lists are
//   filled, against the plain client-library attach and the catalogue query
//   of the table names, both on the database closed before;
// - select: "select * from MESSWERTE" run from the SQL page until the result
//   grid's first screen is painted, against the plain prepare, execute and
//   fetch of that screen's rows on a fresh attachment.
// Each is the best of KORVADA_BENCH_REPEAT runs (default 5); so is each step
// printed below its measure (the main window made, shown and painted; the
// result opened and painted).
#include "app/demo/DemoDatabase.h"
#include "app/fmMain.h"
#include "app/uSettings.h"
#include "bench/FbBenchData.h"
#include "classic/editors/qzCntner.h"
#include "classic/editors/qzDBEdtr.h"
#include "classic/editors/qzEditor.h"
#include "classic/editors/qzExEdtr.h"
#include "classic/editors/qzUtils.h"
#include "classic/treelist/qzTL.h"
#include "classic/treelist/qzTLClms.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string gPath;
int gRepeat = 5;
TScriptedPresenter gPresenter;

struct TResults {
  double Start = 1e9, PlainForm = 1e9;
  double Made = 1e9, Shown = 1e9, Painted = 1e9;
  double Open = 1e9, PlainCatalogue = 1e9;
  double Select = 1e9, PlainScreen = 1e9;
  double ResultOpen = 1e9, ResultPainted = 1e9;
  int Tables = 0, ScreenRows = 0;
} gR;

void Keep(double& Best, double Value) { Best = std::min(Best, Value); }

// An attachment of the client library with a statement whose every column is
// read into one buffer of its own.
class TPlainAttachment {
 public:
  TPlainAttachment() {
    char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                  isc_dpb_lc_ctype, 4, 'U', 'T', 'F', '8'};
    CheckStatus("app_open", isc_attach_database(fStatus, 0, gPath.c_str(), &fDb, sizeof dpb, dpb), fStatus);
  }
  ~TPlainAttachment() { isc_detach_database(fStatus, &fDb); }
  TPlainAttachment(const TPlainAttachment&) = delete;
  TPlainAttachment& operator=(const TPlainAttachment&) = delete;

  // Runs the query and fetches at most Limit rows (all when negative); answers the rows fetched.
  int Fetch(const char* Sql, int Limit) {
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                         isc_tpb_nowait};
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    CheckStatus("app_open", isc_start_transaction(fStatus, &tr, 1, &fDb, sizeof tpb, tpb), fStatus);
    CheckStatus("app_open", isc_dsql_allocate_statement(fStatus, &fDb, &stmt), fStatus);
    std::vector<char> area(XSQLDA_LENGTH(32));
    auto* da = reinterpret_cast<XSQLDA*>(area.data());
    da->version = SQLDA_VERSION1;
    da->sqln = 32;
    CheckStatus("app_open", isc_dsql_prepare(fStatus, &tr, &stmt, 0, Sql, 3, da), fStatus);
    std::vector<std::vector<char>> values(static_cast<size_t>(da->sqld));
    std::vector<short> nulls(static_cast<size_t>(da->sqld));
    for (int i = 0; i < da->sqld; ++i) {
      values[static_cast<size_t>(i)].resize(static_cast<size_t>(da->sqlvar[i].sqllen) + 2);
      da->sqlvar[i].sqldata = values[static_cast<size_t>(i)].data();
      da->sqlvar[i].sqlind = &nulls[static_cast<size_t>(i)];
    }
    CheckStatus("app_open", isc_dsql_execute(fStatus, &tr, &stmt, 3, nullptr), fStatus);
    int rows = 0;
    while ((Limit < 0 || rows < Limit) && isc_dsql_fetch(fStatus, &stmt, 3, da) == 0) ++rows;
    isc_dsql_free_statement(fStatus, &stmt, DSQL_drop);
    isc_commit_transaction(fStatus, &tr);
    return rows;
  }

 private:
  ISC_STATUS_ARRAY fStatus{};
  isc_db_handle fDb = 0;
};

const char* const CatalogueQuery =
    "select RDB$RELATION_NAME, RDB$SYSTEM_FLAG from RDB$RELATIONS order by RDB$RELATION_NAME";
const char* const BigSelect = "select * from MESSWERTE";

void Fail(const char* What) {
  std::fprintf(stderr, "app_open: %s", What);
  for (const auto& r : gPresenter.Requests()) std::fprintf(stderr, "\n  %s", r.Text.c_str());
  std::fprintf(stderr, "\n");
  std::exit(1);
}

void Start(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < gRepeat; ++i) {
      auto start = Clock::now();
      auto* form = new TfmMainForm(nullptr);
      form->AfterConstruction();
      const double made = Seconds(start);
      form->Show();
      const double shown = Seconds(start);
      Application->ProcessMessages();
      const double painted = Seconds(start);
      Keep(gR.Start, painted);
      Keep(gR.Made, made);
      Keep(gR.Shown, shown - made);
      Keep(gR.Painted, painted - shown);
      delete form;
      Application->ProcessMessages();

      start = Clock::now();
      auto* plain = new TForm(nullptr);
      plain->SetBounds(0, 0, 769, 594);
      plain->Show();
      Application->ProcessMessages();
      Keep(gR.PlainForm, Seconds(start));
      delete plain;
      Application->ProcessMessages();
    }
}

void OpenAndSelect(benchmark::State& state) {
  for (auto _ : state) {
    auto* form = new TfmMainForm(nullptr);
    form->AfterConstruction();
    form->Show();
    Application->ProcessMessages();
    for (int i = 0; i < gRepeat; ++i) {
      // Both opens find the database closed: an attachment to a database
      // that another attachment holds open does not open its file again,
      // which is most of an attach.
      form->mDCloseDB->Click();
      auto start = Clock::now();
      {
        TPlainAttachment plain;
        benchmark::DoNotOptimize(plain.Fetch(CatalogueQuery, -1));
        Keep(gR.PlainCatalogue, Seconds(start));
      }

      start = Clock::now();
      form->OpenDatabase("DEMO", "");
      Keep(gR.Open, Seconds(start));
      if (!form->Database->Connected()) Fail("DEMO did not open");
      gR.Tables = form->qzMTableList->RecordCount();

      form->SQLEditor()->SetText(BigSelect);
      start = Clock::now();
      form->sbSQLRun->Click();
      const double opened = Seconds(start);
      UpdateWindow(form->qzgSql->Handle());
      Keep(gR.Select, Seconds(start));
      Keep(gR.ResultOpen, opened);
      Keep(gR.ResultPainted, Seconds(start) - opened);
      if (!form->quSQL->Active()) Fail("the SELECT did not open");
      gR.ScreenRows = form->qzgSql->GetCount();

      TPlainAttachment plain;
      start = Clock::now();
      benchmark::DoNotOptimize(plain.Fetch(BigSelect, gR.ScreenRows));
      Keep(gR.PlainScreen, Seconds(start));
    }
    delete form;
    Application->ProcessMessages();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* repeat = std::getenv("KORVADA_BENCH_REPEAT")) gRepeat = std::max(1, std::atoi(repeat));
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  SetBlockingWaitAllowed(false);
  TUnitList units;
  units.Add("qzUtils", qzUtilsInitialization, qzUtilsFinalization);
  units.Add("qzCntner", qzCntnerInitialization, qzCntnerFinalization);
  units.Add("qzEditor", qzEditorInitialization, qzEditorFinalization);
  units.Add("qzExEdtr", qzExEdtrInitialization, qzExEdtrFinalization);
  units.Add("qzDBEdtr", qzDBEdtrInitialization, qzDBEdtrFinalization);
  units.Add("qzTL", qzTLInitialization, qzTLFinalization);
  units.Add("qzTLClms", qzTLClmsInitialization, qzTLClmsFinalization);
  units.Initialize();
  SetFormatSettings(TFormatSettings::German());
  SetDialogPresenter(&gPresenter);

  std::string folder = (std::filesystem::temp_directory_path() / "korvada-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  SetSettingsFileName(folder + "/korvada.ini");
  const TDemoPlaces places{folder + "/data", folder + "/aliases.ini"};
  gPath = EnsureDemoDatabase(places).Database;
  const std::vector<String> aliasFiles = Session().AliasFiles();
  Session().SetAliasFiles({places.AliasFile});
  {
    TPlainAttachment warm;
    warm.Fetch(BigSelect, -1);
  }

  benchmark::RegisterBenchmark("MainWindowShown", Start)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("OpenDemoAndSelect", OpenAndSelect)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  auto ratio = [](double Ours, double Floor) { return Floor > 0 ? Ours / Floor : 0; };
  std::printf("best of %d runs\n", gRepeat);
  std::printf("start: main window made and shown %.2f ms; an empty form %.2f ms; ratio %.2f\n", gR.Start * 1e3,
              gR.PlainForm * 1e3, ratio(gR.Start, gR.PlainForm));
  std::printf("  made %.2f ms, shown %.2f ms, painted %.2f ms\n", gR.Made * 1e3, gR.Shown * 1e3, gR.Painted * 1e3);
  std::printf("open DEMO until %d tables are listed %.2f ms; plain attach and catalogue query %.2f ms; ratio %.2f\n",
              gR.Tables, gR.Open * 1e3, gR.PlainCatalogue * 1e3, ratio(gR.Open, gR.PlainCatalogue));
  std::printf("select of 100,000 rows to the first painted screen (%d rows) %.2f ms; plain fetch of those rows "
              "%.2f ms; ratio %.2f\n",
              gR.ScreenRows, gR.Select * 1e3, gR.PlainScreen * 1e3, ratio(gR.Select, gR.PlainScreen));
  std::printf("  result opened %.2f ms, its first screen painted %.2f ms\n", gR.ResultOpen * 1e3,
              gR.ResultPainted * 1e3);

  Session().SetAliasFiles(aliasFiles);
  SetSettingsFileName("");
  SetDialogPresenter(nullptr);
  std::filesystem::remove_all(folder);
  units.Finalize();
  return 0;
}
