// The data-aware grid over a SELECT of one million rows (integer, varchar(40),
// double, timestamp), in one run:
// - grid mode: time from the query's open to the first painted screen, the
//   cost of a page-down over one million rows and over ten thousand, the jump
//   to the last record, and the memory after the first screen and after the
//   jump, against the plain client-library loop that fetches one screen of rows
//   and the loop that fetches them all;
// - grid mode: a click-sort on the text column up to the sorted first screen
//   (the query re-run with an ORDER BY), against the plain loop that fetches
//   one screen of the same sorted SELECT;
// - load-all mode: loading every record as a node and a click-sort on the
//   text column, against std::stable_sort of the same values; loading the
//   records grouped by a column of 100 values against loading them again flat.
// KORVADA_BENCH_ROWS changes the large row count.
#include "bench/FbBenchData.h"
#include "classic/dbgrid/qzDBGrid.h"
#include "classic/editors/qzCntner.h"
#include "classic/editors/qzEditor.h"
#include "classic/editors/qzUtils.h"
#include "platform/db/DBTables.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string gPath;
long gRows = 1000000;
constexpr long gSmallRows = 10000;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * 4096;
}

struct TResults {
  double PlainScreen = 0, PlainAll = 0, GridSort = 0, PlainSortedScreen = 0;
  int GridSortRows = 0;
  double FirstScreen = 0, PageDownLarge = 0, PageDownSmall = 0, JumpLast = 0;
  long MemFirstScreen = 0, MemAfterLast = 0;
  double LoadAll = 0, ClickSort = 0, StableSort = 0, StableSortCollated = 0;
  double FlatLoad = 0, GroupedLoad = 0;
  int Groups = 0;
  int ScreenRows = 0;
} gR;

struct TGridScreen {
  TForm* form;
  TDataSource* source;
  TqzDBGrid* grid;
  TDatabase db{nullptr};
  TQuery q{nullptr};
  explicit TGridScreen(bool LoadAll) {
    db.SetDatabaseName("bench");
    db.SetDriverName("INTRBASE");
    db.Params()->Add("SERVER NAME=" + gPath);
    db.Params()->Add("USER NAME=SYSDBA");
    db.SetLoginPrompt(false);
    db.Open();
    q.SetDatabaseName("bench");
    form = new TForm(Application);
    form->SetBounds(0, 0, 820, 640);
    source = new TDataSource(form);
    source->SetDataSet(&q);
    grid = new TqzDBGrid(form);
    grid->SetBounds(0, 0, 800, 600);
    grid->SetParent(form);
    TqzDBGridOptionsDB o = grid->GetOptionsDB();
    if (LoadAll)
      o.Include(edgoLoadAllRecords);
    else
      o.Exclude(edgoLoadAllRecords);
    grid->SetOptionsDB(o);
    grid->SetOptionsBehavior(grid->GetOptionsBehavior() + TqzDBGridOptionsBehavior{edgoAutoSort});
    for (const char* f : {"I", "S", "D", "T"})
      grid->CreateColumnOfClass(TqzDBTreeListColumn::StaticClass())->SetFieldName(f);
    grid->SetDataSource(source);
    form->Show();
    Application->ProcessMessages();
  }
  ~TGridScreen() {
    delete form;
    q.Close();
  }
  void Open(const char* Table) {
    q.Close();
    q.SQL()->SetText(std::string("select I, S, D, T from ") + Table);
    q.Open();
  }
  void Paint() { UpdateWindow(grid->Handle()); }
  void Key(Word Vk) {
    grid->Perform(WM_KEYDOWN, Vk, 0);
    Paint();
  }
};

TGridScreen* gGrid = nullptr;

void PlainScreen(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    TPlainCursor cursor("dbgrid", gPath);
    double sum = 0;
    for (int i = 0; i < 40 && cursor.Fetch(); ++i) sum += cursor.Column<ISC_LONG>(0);
    gR.PlainScreen = Seconds(start);
    benchmark::DoNotOptimize(sum);
  }
}

void PlainAll(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    TPlainCursor cursor("dbgrid", gPath);
    double sum = 0;
    while (cursor.Fetch()) sum += cursor.Column<ISC_LONG>(0);
    gR.PlainAll = Seconds(start);
    benchmark::DoNotOptimize(sum);
  }
}

void GridFirstScreen(benchmark::State& state) {
  for (auto _ : state) {
    const long before = ResidentBytes();
    auto start = Clock::now();
    gGrid->Open("B");
    gGrid->Paint();
    gR.FirstScreen = Seconds(start);
    gR.MemFirstScreen = ResidentBytes() - before;
    gR.ScreenRows = gGrid->grid->GetCount();
  }
}

double PageDowns(const char* Table, int Count) {
  gGrid->Open(Table);
  gGrid->Paint();
  auto start = Clock::now();
  for (int i = 0; i < Count; ++i) gGrid->Key(VK_NEXT);
  return Seconds(start) / Count;
}

void GridPageDown(benchmark::State& state) {
  for (auto _ : state) {
    gR.PageDownSmall = PageDowns("SMALL", 100);
    gR.PageDownLarge = PageDowns("B", 100);
  }
}

void GridJumpLast(benchmark::State& state) {
  for (auto _ : state) {
    gGrid->Open("B");
    gGrid->Paint();
    const long before = ResidentBytes();
    auto start = Clock::now();
    gGrid->q.Last();  // what Ctrl+End does
    gGrid->Paint();
    gR.JumpLast = Seconds(start);
    gR.MemAfterLast = ResidentBytes() - before + gR.MemFirstScreen;
  }
}

void GridClickSort(benchmark::State& state) {
  for (auto _ : state) {
    gGrid->Open("B");
    gGrid->Paint();
    auto start = Clock::now();
    gGrid->grid->DoColumnClick(1);
    gGrid->Paint();
    gR.GridSort = Seconds(start);
    gR.GridSortRows = gGrid->grid->GetCount();
    gGrid->grid->DoColumnClick(1);  // back to no order for the next run
    gGrid->grid->GetColumn(1)->SetSorted(csNone);
    start = Clock::now();
    TPlainCursor cursor("dbgrid", gPath, "select I, S, D, T from B order by 2");
    double sum = 0;
    for (int i = 0; i < 40 && cursor.Fetch(); ++i) sum += cursor.Column<ISC_LONG>(0);
    gR.PlainSortedScreen = Seconds(start);
    benchmark::DoNotOptimize(sum);
  }
}

void LoadAllAndSort(benchmark::State& state) {
  for (auto _ : state) {
    TGridScreen screen(true);
    auto start = Clock::now();
    screen.Open("B");
    gR.LoadAll = Seconds(start);
    start = Clock::now();
    screen.grid->DoColumnClick(1);
    screen.Paint();
    gR.ClickSort = Seconds(start);
    // The floor: the same texts sorted by the standard library.
    std::vector<String> values;
    values.reserve(static_cast<size_t>(gRows));
    for (int i = 0; i < screen.grid->GetAbsoluteCount(); ++i) {
      String t;
      screen.grid->GetNodeString(screen.grid->GetAbsoluteNode(i), 1, t);
      values.push_back(t);
    }
    std::reverse(values.begin(), values.end());
    std::vector<String> collated = values;
    start = Clock::now();
    std::stable_sort(values.begin(), values.end());
    gR.StableSort = Seconds(start);
    // The grid compares texts by the locale's collation, as its users read them.
    start = Clock::now();
    std::stable_sort(collated.begin(), collated.end(),
                     [](const String& a, const String& b) { return AnsiCompareStr(a, b) < 0; });
    gR.StableSortCollated = Seconds(start);
    benchmark::DoNotOptimize(values.data());
    benchmark::DoNotOptimize(collated.data());
  }
}

// The same query with a column of 100 values: the records loaded again
// flat, then grouped by that column (grouping loads them afresh into their
// groups).
void GroupedLoad(benchmark::State& state) {
  for (auto _ : state) {
    TGridScreen screen(true);
    TqzDBTreeListColumn* g = screen.grid->CreateColumnOfClass(TqzDBTreeListColumn::StaticClass());
    g->SetFieldName("G");
    screen.q.Close();
    screen.q.SQL()->SetText("select I, S, D, T, mod(I, 100) as G from B");
    screen.q.Open();  // every row fetched: both loads below walk the dataset's rows
    auto start = Clock::now();
    screen.grid->ReloadData();
    screen.Paint();
    gR.FlatLoad = Seconds(start);
    start = Clock::now();
    g->SetGroupIndex(0);
    screen.Paint();
    gR.GroupedLoad = Seconds(start);
    gR.Groups = screen.grid->GetCount();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* rows = std::getenv("KORVADA_BENCH_ROWS")) gRows = std::atol(rows);
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  SetBlockingWaitAllowed(false);
  TUnitList units;
  units.Add("qzUtils", qzUtilsInitialization, qzUtilsFinalization);
  units.Add("qzCntner", qzCntnerInitialization, qzCntnerFinalization);
  units.Add("qzEditor", qzEditorInitialization, qzEditorFinalization);
  units.Add("qzTL", qzTLInitialization, qzTLFinalization);
  units.Initialize();
  SetFormatSettings(TFormatSettings::German());

  std::string folder = (std::filesystem::temp_directory_path() / "korvada-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  gPath = folder + "/grid.fdb";
  CreateBenchDatabase(gPath, gRows, false, {"SMALL"});
  {
    TDbConnectParams p;
    p.Database = gPath;
    p.UserName = "SYSDBA";
    auto c = FirebirdDriver().Connect(p);
    auto tr = c->StartTransaction(TDbIsolation::ReadCommitted);
    c->ExecuteImmediate(*tr, "insert into SMALL select first " + std::to_string(gSmallRows) + " * from B");
    tr->Commit();
    TPlainCursor warm("dbgrid", gPath);
    while (warm.Fetch()) {
    }
  }
  gGrid = new TGridScreen(false);

  benchmark::RegisterBenchmark("PlainFirstScreen", PlainScreen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("GridFirstScreen", GridFirstScreen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("GridPageDown", GridPageDown)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("PlainFetchAll", PlainAll)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("GridJumpToLast", GridJumpLast)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("GridModeClickSort", GridClickSort)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("LoadAllAndClickSort", LoadAllAndSort)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("GroupedLoad", GroupedLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete gGrid;

  std::printf("rows: %ld (small table: %ld), screen rows: %d\n", gRows, gSmallRows, gR.ScreenRows);
  std::printf("grid mode: open to first painted screen %.2f ms (goal: within 50 ms); plain fetch of one screen %.2f ms; ratio %.1f\n",
              gR.FirstScreen * 1e3, gR.PlainScreen * 1e3, gR.PlainScreen > 0 ? gR.FirstScreen / gR.PlainScreen : 0);
  std::printf("page-down: %.3f ms over %ld rows, %.3f ms over %ld rows; ratio %.2f (goal: about 1)\n",
              gR.PageDownLarge * 1e3, gRows, gR.PageDownSmall * 1e3, gSmallRows,
              gR.PageDownSmall > 0 ? gR.PageDownLarge / gR.PageDownSmall : 0);
  std::printf("jump to the last record %.1f ms; plain fetch of every row %.1f ms; ratio %.2f\n", gR.JumpLast * 1e3,
              gR.PlainAll * 1e3, gR.PlainAll > 0 ? gR.JumpLast / gR.PlainAll : 0);
  std::printf("memory after the first screen %.1f MiB, after the jump to the last record %.1f MiB\n",
              gR.MemFirstScreen / 1048576.0, gR.MemAfterLast / 1048576.0);
  std::printf("grid mode: click-sort on the text column to the sorted first screen %.1f ms (%d rows in nodes); "
              "plain fetch of one sorted screen %.1f ms; ratio %.2f\n",
              gR.GridSort * 1e3, gR.GridSortRows, gR.PlainSortedScreen * 1e3,
              gR.PlainSortedScreen > 0 ? gR.GridSort / gR.PlainSortedScreen : 0);
  std::printf("load-all: %.2f s to load every record; click-sort on the text column %.3f s\n", gR.LoadAll, gR.ClickSort);
  std::printf("  std::stable_sort of the same texts by bytes %.3f s (ratio %.2f), by the locale's collation %.3f s (ratio %.2f)\n",
              gR.StableSort, gR.StableSort > 0 ? gR.ClickSort / gR.StableSort : 0, gR.StableSortCollated,
              gR.StableSortCollated > 0 ? gR.ClickSort / gR.StableSortCollated : 0);
  std::printf("grouping: %.2f s to load every record into %d groups; %.2f s to load them again flat; ratio %.2f\n",
              gR.GroupedLoad, gR.Groups, gR.FlatLoad, gR.FlatLoad > 0 ? gR.GroupedLoad / gR.FlatLoad : 0);
  std::filesystem::remove_all(folder);
  units.Finalize();
  return 0;
}
