// Repainting a tab control of 30 tabs in rows (the Tabs and the Office11
// style, with the tabs at the top and at the left, where the captions run
// vertically) against the floor: the platform's plain drawing calls filling
// the same tab rectangles and drawing the same captions on the same raster
// bitmap. The program prints each style's ratio to the floor (goal at most
// 2); the turned captions are drawn once and kept, not rebuilt per paint.
// Each is repeated five times and the fastest repetition counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "pagecontrol/kvPCPainters.h"
#include "pagecontrol/kvPCUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kWidth = 800, kHeight = 400, kTabs = 30;

struct TTabScreen {
  TForm* form = nullptr;
  TkvTabControl* tabs = nullptr;
  TBitmap bitmap;
  TTabScreen(TkvPCStyleID AStyle, TkvTabPosition APosition) {
    form = new TForm(Application);
    form->SetBounds(0, 0, kWidth + 20, kHeight + 20);
    tabs = new TkvTabControl(form);
    tabs->SetParent(form);
    tabs->SetBounds(0, 0, kWidth, kHeight);
    tabs->SetStyle(AStyle);
    tabs->SetMultiLine(true);
    tabs->SetTabPosition(APosition);
    for (int i = 0; i < kTabs; ++i) tabs->Tabs()->Add("Seite " + IntToStr(i + 1));
    tabs->SetTabIndex(7);
    form->Show();
    Application->ProcessMessages();
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(kWidth, kHeight);
  }
  ~TTabScreen() { delete form; }
  void Paint() { tabs->PaintTo(bitmap.Canvas()->Handle(), 0, 0); }
};

TTabScreen& Screen(TkvPCStyleID AStyle, TkvTabPosition APosition) {
  static std::map<std::pair<int, int>, TTabScreen*> screens;
  TTabScreen*& s = screens[{AStyle, APosition}];
  if (!s) s = new TTabScreen(AStyle, APosition);
  return *s;
}

void Repaint(benchmark::State& state) {
  TTabScreen& s = Screen(TkvPCStyleID(state.range(0)), TkvTabPosition(state.range(1)));
  for (auto _ : state) s.Paint();
}
BENCHMARK(Repaint)
    ->Args({1, tpTop})
    ->Args({1, tpLeft})
    ->Args({8, tpTop})
    ->Args({8, tpLeft})
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);

// The floor: the same tab rectangles filled and the same captions drawn with
// the platform's plain calls, the page filled once.
void PlainPainter(benchmark::State& state) {
  TTabScreen& s = Screen(1, TkvTabPosition(state.range(0)));
  std::vector<std::pair<TRect, String>> cells;
  for (int v = 0; v < s.tabs->VisibleTabs()->Count(); ++v) {
    TkvTab* tab = s.tabs->VisibleTabs()->GetTab(v);
    cells.emplace_back(tab->GetBoundsRect(), tab->Caption());
  }
  const TRect page = s.tabs->GetDisplayRect();
  HDC dc = s.bitmap.Canvas()->Handle();
  HBRUSH face = CreateSolidBrush(ColorToRGB(clBtnFace));
  for (auto _ : state) {
    FillRect(dc, TRect(0, 0, kWidth, kHeight), face);
    for (auto& [r, caption] : cells) {
      FillRect(dc, r, face);
      TRect t = r;
      DrawTextOnDC(dc, caption, t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    FillRect(dc, page, face);
  }
  DeleteObject(face);
}
BENCHMARK(PlainPainter)->Arg(tpTop)->Arg(tpLeft)->Repetitions(5)->Unit(benchmark::kMicrosecond);

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The fastest repetition: the machine is shared, and the others only add its noise.
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
      const double t = run.real_accumulated_time / static_cast<double>(run.iterations);
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      auto [at, fresh] = times.emplace(name, t);
      if (!fresh && t < at->second) at->second = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  SetBlockingWaitAllowed(false);
  TUnitList units;
  AddPageControlUnits(units);
  units.Initialize();
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n30 tabs in rows on %d x %d; ratio to the plain painter (goal at most 2)\n", kWidth, kHeight);
  const struct {
    const char* Name;
    const char* Run;
    const char* Floor;
  } rows[] = {{"Tabs, top", "Repaint/1/0", "PlainPainter/0"},
              {"Tabs, left", "Repaint/1/2", "PlainPainter/2"},
              {"Office11, top", "Repaint/8/0", "PlainPainter/0"},
              {"Office11, left", "Repaint/8/2", "PlainPainter/2"}};
  for (const auto& row : rows) {
    const auto run = reporter.times.find(row.Run), floor = reporter.times.find(row.Floor);
    if (run == reporter.times.end() || floor == reporter.times.end() || floor->second <= 0) continue;
    std::printf("%-16s %9.1f us  floor %9.1f us   ratio %5.2f\n", row.Name, run->second * 1e6, floor->second * 1e6,
                run->second / floor->second);
  }
  benchmark::Shutdown();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
