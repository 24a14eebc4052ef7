// The display texts of 100,000 date-and-time values the way a grid column of
// dates gets them, through the date editor's properties (the locale's short
// date and, for a value with a time of day, its time), against the platform's
// FormatDateTime making the same texts from the same pictures (goal: at most
// 1.5). Each is repeated and the fastest repetition counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/BestTime.h"
#include "editors/kvFormats.h"
#include "editors/more/kvCalendar.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kCount = 100000;

struct TDates {
  TDates() {
    values.reserve(kCount);
    dates.reserve(kCount);
    // From 1 January 1990 on, about nine hours apart: days, months and years
    // of every length, with times of day.
    const TDateTime first = EncodeDate(1990, 1, 1);
    for (int i = 0; i < kCount; ++i) {
      const TDateTime date = first + i * 0.3715;
      dates.push_back(date);
      values.push_back(VarFromDateTime(date));
    }
    texts.resize(kCount);
  }
  TkvDateEditProperties properties{nullptr};
  std::vector<TDateTime> dates;
  std::vector<Variant> values;
  std::vector<String> texts;
};

TDates& Dates() {
  static TDates* dates = new TDates();
  return *dates;
}

void DateEditTexts() {
  TDates& d = Dates();
  for (int i = 0; i < kCount; ++i) d.texts[size_t(i)] = d.properties.GetDisplayText(d.values[size_t(i)], false);
}

void FormatDateTimeTexts() {
  TDates& d = Dates();
  const TFormatSettings& fs = FormatSettings();
  const String withTime = fs.ShortDateFormat + " " + fs.LongTimeFormat;
  for (int i = 0; i < kCount; ++i) {
    const TDateTime date = d.dates[size_t(i)];
    d.texts[size_t(i)] = FormatDateTime(Frac(date) != 0 ? withTime : fs.ShortDateFormat, date);
  }
}

// The two make the same texts: a ratio of different work would say nothing.
int Mismatches() {
  TDates& d = Dates();
  DateEditTexts();
  const std::vector<String> ours = d.texts;
  FormatDateTimeTexts();
  int mismatches = 0;
  for (int i = 0; i < kCount; ++i)
    if (ours[size_t(i)] != d.texts[size_t(i)]) {
      if (mismatches++ == 0)
        std::printf("first difference: \"%s\" against \"%s\"\n", ours[size_t(i)].c_str(), d.texts[size_t(i)].c_str());
    }
  return mismatches;
}

void BM_DateEditTexts(benchmark::State& state) {
  for (auto _ : state) DateEditTexts();
}
BENCHMARK(BM_DateEditTexts)->Unit(benchmark::kMillisecond);

void BM_FormatDateTimeTexts(benchmark::State& state) {
  for (auto _ : state) FormatDateTimeTexts();
}
BENCHMARK(BM_FormatDateTimeTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AddMoreEditorUnits(units);
  units.Initialize();
  SetFormatSettings(TFormatSettings::German());
  FormatController().UpdateFormats();
  benchmark::Initialize(&argc, argv);
  const int mismatches = Mismatches();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double ours = BestMicroseconds(DateEditTexts, 10);
  const double floor = BestMicroseconds(FormatDateTimeTexts, 10);
  std::printf("\n%d display texts of dates: date properties %.0f us, FormatDateTime %.0f us, %d texts differ\n",
              kCount, ours, floor, mismatches);
  std::printf("date cells: ratio %.2f (goal: at most 1.5)\n", ours / floor);
  delete &Dates();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
