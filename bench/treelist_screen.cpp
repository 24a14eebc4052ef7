// One screen of the classic tree list over 1,000 and over 1,000,000 nodes
// (parents of 99 expanded children each, three columns, the list scrolled to
// the middle): repainting the whole screen, scrolling by a line, jumping by
// the thumb, repainting one row and hot tracking a cell. Each runs for both
// sizes in one run; the program prints the ratio 1,000,000 : 1,000 of each,
// which should stay at 1, and the full repaint against the floor of a plain
// window of the same size that paints nothing. Each is repeated five times and
// the fastest repetition counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "classic/editors/qzCntner.h"
#include "classic/editors/qzEditor.h"
#include "classic/editors/qzUtils.h"
#include "classic/treelist/qzTL.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Nodes without stored strings: each cell's text is made from the node's
// number, so that a million nodes stay small.
class TBenchTreeList : public TCustomqzTreeListControl {
 public:
  using TCustomqzTreeListControl::TCustomqzTreeListControl;
  TqzTreeListNode* CreateNode() override { return new TqzTreeListNode(this); }
  void GetNodeString(const TqzTreeListNode* Node, int Column, String& Text) override {
    Text = "Zeile " + IntToStr(Node->Data()) + (Column > 0 ? " / " + IntToStr(Column) : String());
  }
};

struct TScreen {
  TForm* form = nullptr;
  TBenchTreeList* tl = nullptr;
  explicit TScreen(int Nodes) {
    form = new TForm(Application);
    form->SetBounds(0, 0, 820, 640);
    tl = new TBenchTreeList(form);
    tl->SetBounds(0, 0, 800, 600);
    tl->SetParent(form);
    tl->SetShowIndicator(true);
    tl->SetShowGrid(true);
    tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoHotTrack});
    for (int i = 0; i < 3; ++i) tl->CreateColumn(TqzTreeListColumn::StaticClass())->SetWidth(200);
    tl->BeginUpdate();
    for (int p = 0, n = 0; n < Nodes; ++p) {
      TqzTreeListNode* parent = tl->Add();
      parent->SetData(n++);
      for (int c = 0; c < 99 && n < Nodes; ++c) parent->AddChild()->SetData(n++);
      parent->SetExpanded(true);
    }
    tl->EndUpdate();
    form->Show();
    tl->SetTopIndex(Nodes / 2);
    tl->SetFocusedNodeColumn(tl->GetAbsoluteNode(Nodes / 2 + 3), 0, false);
    Application->ProcessMessages();
  }
  ~TScreen() { delete form; }
  void Flush() { UpdateWindow(tl->Handle()); }
  // Every benchmark starts from the same screen: the middle of the list.
  void Reset(int Nodes) {
    tl->SetTopIndex(Nodes / 2);
    Application->ProcessMessages();
  }
};

TScreen& Screen(int Nodes) {
  static std::map<int, TScreen*> screens;
  TScreen*& s = screens[Nodes];
  if (!s) s = new TScreen(Nodes);
  s->Reset(Nodes);
  return *s;
}

void Repaint(benchmark::State& state) {
  TScreen& s = Screen(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    s.tl->Invalidate();
    s.Flush();
  }
}
BENCHMARK(Repaint)->Arg(1000)->Arg(1000000)->Repetitions(5)->Unit(benchmark::kMicrosecond);

void LineScroll(benchmark::State& state) {
  TScreen& s = Screen(static_cast<int>(state.range(0)));
  bool down = true;
  for (auto _ : state) {
    s.tl->Perform(WM_VSCROLL, MAKEWPARAM(down ? SB_LINEDOWN : SB_LINEUP, 0), 0);
    s.Flush();
    down = !down;
  }
}
BENCHMARK(LineScroll)->Arg(1000)->Arg(1000000)->Repetitions(5)->Unit(benchmark::kMicrosecond);

void ThumbJump(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  TScreen& s = Screen(nodes);
  int k = 0;
  for (auto _ : state) {
    s.tl->SetTopIndex((++k % 2) ? nodes / 4 : nodes / 2);
    s.Flush();
  }
}
BENCHMARK(ThumbJump)->Arg(1000)->Arg(1000000)->Repetitions(5)->Unit(benchmark::kMicrosecond);

void RowRepaint(benchmark::State& state) {
  TScreen& s = Screen(static_cast<int>(state.range(0)));
  TqzTreeListNode* node = s.tl->FocusedNode();
  for (auto _ : state) {
    s.tl->InvalidateNode(node, false);
    s.Flush();
  }
}
BENCHMARK(RowRepaint)->Arg(1000)->Arg(1000000)->Repetitions(5)->Unit(benchmark::kMicrosecond);

void HotTrack(benchmark::State& state) {
  TScreen& s = Screen(static_cast<int>(state.range(0)));
  const TRect a = s.tl->GetCellRect(s.tl->FocusedNode(), 0), b = s.tl->GetCellRect(s.tl->FocusedNode(), 1);
  bool first = true;
  for (auto _ : state) {
    const TRect& r = first ? a : b;
    s.tl->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(r.Left + 20, r.Top + 3));
    s.Flush();
    first = !first;
  }
}
BENCHMARK(HotTrack)->Arg(1000)->Arg(1000000)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// The floor: a window of the same size that paints nothing.
void PlainWindow(benchmark::State& state) {
  static TForm* form = [] {
    auto* f = new TForm(Application);
    f->SetBounds(0, 0, 820, 640);
    auto* c = new TPanel(f);
    c->SetBounds(0, 0, 800, 600);
    c->SetParent(f);
    f->Show();
    Application->ProcessMessages();
    return f;
  }();
  TWinControl* c = static_cast<TWinControl*>(form->Controls(0));
  for (auto _ : state) {
    c->Invalidate();
    UpdateWindow(c->Handle());
  }
}
BENCHMARK(PlainWindow)->Repetitions(5)->Unit(benchmark::kMicrosecond);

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
  units.Add("qzUtils", qzUtilsInitialization, qzUtilsFinalization);
  units.Add("qzCntner", qzCntnerInitialization, qzCntnerFinalization);
  units.Add("qzEditor", qzEditorInitialization, qzEditorFinalization);
  units.Add("qzTL", qzTLInitialization, qzTLFinalization);
  units.Initialize();
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\none screen of 800 x 600, 3 columns; ratio 1,000,000 nodes : 1,000 nodes (goal at most 1.2)\n");
  for (const char* name : {"Repaint", "LineScroll", "ThumbJump", "RowRepaint", "HotTrack"}) {
    const auto small = reporter.times.find(std::string(name) + "/1000");
    const auto large = reporter.times.find(std::string(name) + "/1000000");
    if (small == reporter.times.end() || large == reporter.times.end() || small->second <= 0) continue;
    std::printf("%-12s %9.1f us  %9.1f us   ratio %5.2f\n", name, small->second * 1e6, large->second * 1e6,
                large->second / small->second);
  }
  const auto plain = reporter.times.find("PlainWindow");
  const auto paint = reporter.times.find("Repaint/1000000");
  if (plain != reporter.times.end() && paint != reporter.times.end() && plain->second > 0)
    std::printf("repaint of one screen %9.1f us, plain window floor %9.1f us, ratio %5.1f\n", paint->second * 1e6,
                plain->second * 1e6, paint->second / plain->second);
  benchmark::Shutdown();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
