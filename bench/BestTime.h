// The fastest of a number of runs of a piece of work, in microseconds: the
// figure the benchmark programs print their ratios from.
#pragma once

#include <algorithm>
#include <chrono>

template <class F>
double BestMicroseconds(F&& AWork, int ARepeats) {
  double best = 1e300;
  for (int r = 0; r < ARepeats; ++r) {
    const auto start = std::chrono::steady_clock::now();
    AWork();
    best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}
