// The editors' text engine against the platform's own word-breaking text
// output: 2,000 characters of German prose laid out with word break into a
// rectangle 300 pixels wide and drawn on a raster bitmap, by LayoutAndDrawText
// and by DrawText with DT_WORDBREAK. The program prints the ratio of the two
// (goal: at most 1.5); each is repeated and the fastest repetition counts.
// Then a text of 40,000 short lines is laid out against ten layouts of one of
// 4,000: the rows are kept as they are made, so the cost per row stays the
// same however many there are (goal: at most 1.3).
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

// AShortLines lines of one row each, broken into rows for a rectangle tall enough for all.
Integer LayOutLines(const String& AText, Integer ALines) {
  TkvTextLayoutParams params;
  CalcTextLayoutParams(Surface().dc, TkvTextOutFlags::WordBreak, params);
  TkvTextRows rows;
  Integer count = 0;
  BreakTextIntoRows(Surface().dc, AText, TRect(0, 0, 300, ALines * params.RowHeight), 0, count, rows, params);
  return count;
}

String Lines(int ACount) {
  String text;
  for (int i = 0; i < ACount; ++i) text += "Zeile " + IntToStr(i) + "\r\n";
  return text;
}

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
  const String many = Lines(40000), few = Lines(4000);
  std::printf("rows laid out: %d and %d\n", LayOutLines(many, 40000), LayOutLines(few, 4000));
  const double manyRows = BestMicroseconds([&] { benchmark::DoNotOptimize(LayOutLines(many, 40000)); }, 5);
  const double fewRows = BestMicroseconds(
      [&] {
        for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(LayOutLines(few, 4000));
      },
      5);
  std::printf("laying out 40,000 rows / 10 x 4,000 rows: %.0f us, %.0f us, ratio %.2f (goal: at most 1.3)\n",
              manyRows, fewRows, manyRows / fewRows);
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
