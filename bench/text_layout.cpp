// The editors' text engine against the platform's own word-breaking text
// output: 2,000 characters of German prose laid out with word break into a
// rectangle 300 pixels wide and drawn on a raster bitmap, by LayoutAndDrawText
// and by DrawText with DT_WORDBREAK. The program prints the ratio of the two
// (goal: at most 1.5); each is repeated and the fastest repetition counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "bench/BestTime.h"
#include "editors/kvDrawTextUtils.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

const String& Prose() {
  static const String text = [] {
    const String words[] = {"Die",     "Tabelle",  "wird",       "geöffnet", "und",   "alle",     "Datensätze",
                            "werden",  "gezählt,", "bevor",      "der",      "Export", "beginnt.", "Größere",
                            "Mengen",  "brauchen", "länger",     "als",      "kleine", "Übersichten."};
    String s;
    for (size_t i = 0; Utf8Length(s) < 2000; ++i) s += (s.empty() ? "" : " ") + words[i % std::size(words)];
    size_t cut = 0;
    for (int n = 0; n < 2000; ++n) cut = Utf8NextChar(s, cut);
    return s.substr(0, cut);
  }();
  return text;
}

struct TSurface {
  TSurface() : bitmap(320, 1200) {
    bitmap.Canvas()->Font()->SetName("Tahoma");
    bitmap.Canvas()->Font()->SetHeight(-11);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    dc = bitmap.Canvas()->Handle();
  }
  TBitmap bitmap;
  HDC dc;
};

TSurface& Surface() {
  static TSurface* surface = new TSurface();
  return *surface;
}

Integer Engine() {
  TRect r(0, 0, 300, 1200);
  return LayoutAndDrawText(Surface().dc, Prose(), r, TkvTextOutFlags::WordBreak, 0, 0, clNone, clNone);
}

int Platform() {
  TRect r(0, 0, 300, 1200);
  return DrawText(Surface().dc, Prose(), r, DT_WORDBREAK | DT_NOPREFIX);
}

void BM_LayoutAndDrawText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Engine());
}
BENCHMARK(BM_LayoutAndDrawText)->Unit(benchmark::kMicrosecond);

void BM_PlatformDrawText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Platform());
}
BENCHMARK(BM_PlatformDrawText)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Both lay out the same rows: the heights they answer agree.
  std::printf("text height: LayoutAndDrawText %d, DrawText %d\n", Engine(), Platform());
  const double ours = BestMicroseconds([] { benchmark::DoNotOptimize(Engine()); }, 20);
  const double floor = BestMicroseconds([] { benchmark::DoNotOptimize(Platform()); }, 20);
  std::printf("\n2,000 characters, word break into 300 pixels: LayoutAndDrawText %.1f us, DrawText %.1f us, "
              "ratio %.2f (goal: at most 1.5)\n",
              ours, floor, ours / floor);
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
