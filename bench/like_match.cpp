// 1,000,000 texts matched by LIKE patterns ("contains" and "begins with"),
// against a plain loop over the same vector doing the same test by hand
// (find and a prefix compare) as the floor. Prints the ratios.
#include "data/kvLike.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr int kTexts = 1000000;

const std::vector<String>& Texts() {
  static const std::vector<String> texts = [] {
    std::mt19937 random(2712);
    const char* const names[] = {"Müller", "Schmidt", "Bäcker", "Name", "Größe", "Weber"};
    std::vector<String> result(kTexts);
    for (String& text : result) text = String(names[random() % 6]) + std::to_string(random() % 100000);
    return result;
  }();
  return texts;
}

void LikeContains(benchmark::State& state) {
  for (auto _ : state) {
    int count = 0;
    for (const String& text : Texts()) count += MatchLikeText(text, "%123%") ? 1 : 0;
    benchmark::DoNotOptimize(count);
  }
}

void LoopContains(benchmark::State& state) {
  for (auto _ : state) {
    int count = 0;
    for (const String& text : Texts()) count += text.find("123") != String::npos ? 1 : 0;
    benchmark::DoNotOptimize(count);
  }
}

void LikeBegins(benchmark::State& state) {
  for (auto _ : state) {
    int count = 0;
    for (const String& text : Texts()) count += MatchLikeText(text, "Bäcker1%") ? 1 : 0;
    benchmark::DoNotOptimize(count);
  }
}

void LoopBegins(benchmark::State& state) {
  for (auto _ : state) {
    int count = 0;
    for (const String& text : Texts()) count += text.compare(0, 8, "Bäcker1") == 0 ? 1 : 0;
    benchmark::DoNotOptimize(count);
  }
}

BENCHMARK(LikeContains)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoopContains)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LikeBegins)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoopBegins)->Unit(benchmark::kMillisecond)->Iterations(5);

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.iterations > 0) times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Texts();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* mine, const char* floor) {
    const auto a = reporter.times.find(mine), b = reporter.times.find(floor);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
    std::printf("%-28s %8.1f ms   floor %8.1f ms   ratio %5.2f\n", mine, a->second * 1e3, b->second * 1e3,
                a->second / b->second);
  };
  std::printf("\n1,000,000 texts\n");
  ratio("LikeContains/iterations:5", "LoopContains/iterations:5");
  ratio("LikeBegins/iterations:5", "LoopBegins/iterations:5");
  benchmark::Shutdown();
  return 0;
}
