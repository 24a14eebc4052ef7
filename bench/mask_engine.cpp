// The regular-expression mask engine against the standard library's regular
// expressions. (1) The date-time mask of the German locale is stepped one
// character at a time over 100,000 typed texts, each from a restart, against
// std::regex_match of the equivalent ECMAScript pattern on each whole text.
// (2) «(a|a)*» is fed 10,000 characters and 100 characters: the time per
// character of the long run over that of the short one shows that state lists
// stay short (duplicates dropped), so stepping stays linear.
// (3) A mask made to exhaust the compiler, «a» + 500 × «+» + «{255}{64}», is
// refused as too large in little more time than the date-time mask compiles.
// (4) «((.?){255}){64}» is fed 16,320 characters and 1,632: the heap memory
// at its peak grows little with the text, since the positions kept for
// stepping back stay within a budget; stepping all the way back costs a few
// times as much as stepping forward. (5) A standard mask lays 1 MB of letters
// it refuses out over 1,000 positions in about the time it takes for 100.
// Usage: mask_engine; the ratios are printed after the runs, each line
// "<what>: ratio <N> (goal: at most <M>)".
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include "bench/BestTime.h"
#include "editors/kvRegExpr.h"
#include "editors/kvStandardMask.h"
#include "platform/rtl/SysUtils.h"

// The heap in use and its peak, counted by the program's own allocation calls
// while gCounting is set (only where the peak is measured: counting costs time).
namespace {
std::atomic<bool> gCounting{false};
std::atomic<long long> gHeapInUse{0}, gHeapPeak{0};
void Count(void* p, bool added) {
  if (!p || !gCounting) return;
  const long long n = static_cast<long long>(malloc_usable_size(p));
  const long long now = gHeapInUse += added ? n : -n;
  long long peak = gHeapPeak.load();
  while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now)) {
  }
}
}  // namespace

void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  Count(p, true);
  return p;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  Count(p, false);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

// The German date-time mask as the format controller builds it, without the
// smart-input keywords, and the same language in ECMAScript syntax.
const char* const kMask =
    "([012]?[1-9]|[123]0|31)'.'((0?[1-9]|1[012])|('Jan'|'Feb'|'Mär'|'Apr'|'Mai'|'Jun'|'Jul'|'Aug'|'Sep'|'Okt'|"
    "'Nov'|'Dez'))'.'\\d\\d\\d\\d' '(([01]?\\d|2[0-3])\\:[0-5]?\\d\\:[0-5]?\\d)?";
const char* const kPattern =
    "([012]?[1-9]|[123]0|31)\\.((0?[1-9]|1[012])|(Jan|Feb|Mär|Apr|Mai|Jun|Jul|Aug|Sep|Okt|Nov|Dez))\\.\\d\\d\\d\\d "
    "(([01]?\\d|2[0-3]):[0-5]?\\d:[0-5]?\\d)?";

std::vector<std::string> TypedTexts() {
  std::vector<std::string> texts;
  texts.reserve(100000);
  unsigned seed = 1;
  auto next = [&](unsigned n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  static const char* const months[] = {"Jan", "Mär", "Okt", "Dez"};
  for (int i = 0; i < 100000; ++i) {
    char text[64];
    const unsigned day = 1 + next(31), hour = next(24), minute = next(60), second = next(60);
    if (next(4) == 0)
      std::snprintf(text, sizeof text, "%u.%s.%04u %u:%02u:%02u", day, months[next(4)], 1900 + next(200), hour,
                    minute, second);
    else
      std::snprintf(text, sizeof text, "%02u.%02u.%04u %02u:%02u:%02u", day, 1 + next(12), 1900 + next(200), hour,
                    minute, second);
    std::string t = text;
    if (next(10) == 0) t[t.size() / 2] = 'x';  // some texts are refused on the way
    texts.push_back(t);
  }
  return texts;
}

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = TypedTexts();
  return texts;
}

// The typed texts as code points, as the editor hands them over.
const std::vector<std::u32string>& Chars() {
  static const std::vector<std::u32string> chars = [] {
    std::vector<std::u32string> result;
    for (const auto& t : Texts()) result.push_back(Utf8ToUtf32(t));
    return result;
  }();
  return chars;
}

// Each text typed from a restart, one character at a time: the complete ones.
int StepAll(TkvRegExpr& e) {
  int complete = 0;
  for (const auto& t : Chars()) {
    e.Restart();
    bool ok = true;
    for (char32_t c : t)
      if (!e.Accept(c)) {
        ok = false;
        break;
      }
    complete += ok && e.IsComplete();
  }
  return complete;
}

int MatchAll(const std::regex& re) {
  int complete = 0;
  for (const auto& t : Texts()) complete += std::regex_match(t, re);
  return complete;
}

void BM_MaskEngineDateTime(benchmark::State& state) {
  SetFormatSettings(TFormatSettings::German());
  TkvRegExpr e;
  e.Compile(kMask);
  for (auto _ : state) benchmark::DoNotOptimize(StepAll(e));
}
BENCHMARK(BM_MaskEngineDateTime)->Unit(benchmark::kMillisecond);

void BM_StdRegexDateTime(benchmark::State& state) {
  const std::regex re(kPattern);
  for (auto _ : state) benchmark::DoNotOptimize(MatchAll(re));
}
BENCHMARK(BM_StdRegexDateTime)->Unit(benchmark::kMillisecond);

void BM_RepeatedAlternative(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TkvRegExpr e;
  e.Compile("(a|a)*");
  for (auto _ : state) {
    e.Restart();
    for (int i = 0; i < n; ++i) {
      char32_t c = 'a';
      benchmark::DoNotOptimize(e.Accept(c));
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RepeatedAlternative)->Arg(100)->Arg(10000);

void PrintRatios() {
  SetFormatSettings(TFormatSettings::German());
  TkvRegExpr e;
  e.Compile(kMask);
  const std::regex re(kPattern);
  if (StepAll(e) != MatchAll(re)) std::printf("the engine and the library disagree on the texts\n");
  const double ours = BestMicroseconds([&] { benchmark::DoNotOptimize(StepAll(e)); }, 3);
  const double floor = BestMicroseconds([&] { benchmark::DoNotOptimize(MatchAll(re)); }, 3);
  auto perChar = [](int n) {
    TkvRegExpr a;
    a.Compile("(a|a)*");
    const int rounds = n >= 10000 ? 5 : 500;
    return BestMicroseconds(
               [&] {
                 for (int r = 0; r < rounds; ++r) {
                   a.Restart();
                   for (int i = 0; i < n; ++i) {
                     char32_t c = 'a';
                     benchmark::DoNotOptimize(a.Accept(c));
                   }
                 }
               },
               3) /
           (static_cast<double>(n) * rounds);
  };
  const double shortRun = perChar(100), longRun = perChar(10000);
  std::printf("date-time mask stepped over 100,000 texts / std::regex_match: ratio %.3f (goal: at most 1.0)\n",
              ours / floor);
  std::printf("(a|a)* per character, 10,000 / 100 characters: ratio %.3f (goal: at most 1.2)\n", longRun / shortRun);

  // (3) Refusing the mask against compiling the date-time mask.
  const String hostile = "a" + String(500, '+') + "{255}{64}";
  const double refusing = BestMicroseconds(
      [&] {
        TkvRegExpr h;
        try {
          h.Compile(hostile);
        } catch (const EkvRegExprError&) {
        }
      },
      5);
  const double compiling = BestMicroseconds(
      [&] {
        TkvRegExpr d;
        d.Compile(kMask);
      },
      20);
  std::printf("refusing a + 500 x + {255}{64} / compiling the date-time mask: %.0f us, %.0f us, ratio %.2f (goal: at "
              "most 10)\n",
              refusing, compiling, refusing / compiling);

  // (4) The peak of the heap while the mask is compiled and fed, and stepping back.
  double accepting = 0, retreating = 0;
  auto peakFed = [&](int n, bool timed) {
    gHeapInUse = 0;
    gHeapPeak = 0;
    gCounting = true;
    TkvRegExpr m;
    m.Compile("((.?){255}){64}");
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
      char32_t c = U'x';
      if (!m.Accept(c)) std::printf("refused at %d\n", i);
    }
    const long long peak = gHeapPeak.load();
    gCounting = false;
    if (timed) {
      accepting = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      start = std::chrono::steady_clock::now();
      for (int i = 0; i < n; ++i)
        if (!m.Retreat()) std::printf("no step back at %d\n", i);
      retreating = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      if (!m.AtBeginning()) std::printf("not back at the beginning\n");
    }
    return double(peak);
  };
  const double small = peakFed(1632, false), large = peakFed(16320, true);
  std::printf("peak heap of ((.?){255}){64} fed 16,320 / 1,632 characters: %.1f MB, %.1f MB, ratio %.2f (goal: at most "
              "1.3)\n",
              large / 1e6, small / 1e6, large / small);
  std::printf("stepping back over the 16,320 characters / taking them: %.0f ms, %.0f ms, ratio %.2f (goal: at most "
              "20)\n",
              retreating / 1000, accepting / 1000, retreating / accepting);

  // (5) A megabyte of letters laid out over 1,000 digit positions and over 100.
  const String letters(1000000, 'x');
  auto layout = [&](int positions) {
    TkvStandardMask mask;
    mask.SetMaskText(String(size_t(positions), '0'));
    return BestMicroseconds(
        [&] {
          String text = letters;
          mask.FormatText(text, true, true);
          benchmark::DoNotOptimize(text);
        },
        3);
  };
  const double wide = layout(1000), narrow = layout(100);
  std::printf("1 MB of refused letters laid out over 1,000 / 100 positions: %.0f ms, %.0f ms, ratio %.2f (goal: at "
              "most 1.3)\n",
              wide / 1000, narrow / 1000, wide / narrow);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  return 0;
}
