// The regular-expression mask engine against the standard library's regular
// expressions. (1) The date-time mask of the German locale is stepped one
// character at a time over 100,000 typed texts, each from a restart, against
// std::regex_match of the equivalent ECMAScript pattern on each whole text.
// (2) «(a|a)*» is fed 10,000 characters and 100 characters: the time per
// character of the long run over that of the short one shows that state lists
// stay short (duplicates dropped), so stepping stays linear.
// Usage: mask_engine; the ratios are printed after the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "bench/BestTime.h"
#include "editors/kvRegExpr.h"
#include "platform/rtl/SysUtils.h"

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
  std::printf("date-time mask stepped over 100,000 texts / std::regex_match: %.3f (goal: at most 1.0)\n",
              ours / floor);
  std::printf("(a|a)* per character, 10,000 / 100 characters: %.3f (goal: at most 1.2)\n", longRun / shortRun);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  return 0;
}
