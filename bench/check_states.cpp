// Decoding the check states of 10,000 items from their captions ("<length>:<caption>"
// entries, every third item checked, every seventh grayed) against a floor that parses
// the same text by hand into one vector, sorts it once and looks each item's caption up
// in it (goal: at most 2.0). Each is repeated and the fastest repetition counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BestTime.h"
#include "editors/more/kvCheckBox.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kItems = 10000;

class TItems : public IkvCaptionedItems {
 public:
  void GetCaption(Integer AIndex, String& ACaption) override { ACaption = Captions[size_t(AIndex)]; }
  Integer GetCount() override { return Integer(Captions.size()); }
  std::vector<String> Captions;
};

struct TData {
  TData() {
    TkvCheckStates states;
    for (int i = 0; i < kItems; ++i) {
      items.Captions.push_back("Spalte " + IntToStr(i * 7919 % 100003) + " Größe");
      states.push_back(i % 7 == 0   ? TkvCheckBoxState::cbsGrayed
                       : i % 3 == 0 ? TkvCheckBoxState::cbsChecked
                                    : TkvCheckBoxState::cbsUnchecked);
    }
    EncodeCheckStates(states, &items, TkvCheckStatesValueFormat::cvfCaptions, value);
    text = VarToStr(value);
  }
  TItems items;
  Variant value;
  String text;
};

TData& Data() {
  static TData* data = new TData();
  return *data;
}

size_t gSink = 0;

void Decode() {
  TkvCheckStates states;
  DecodeCheckStates(Data().value, &Data().items, TkvCheckStatesValueFormat::cvfCaptions, states);
  gSink += states.size();
}

// The same text parsed by hand: lengths, captions upper-cased, one sorted vector, a lookup per item.
void HandParse() {
  const std::string& t = Data().text;
  std::vector<std::pair<std::string, bool>> entries;
  bool checked = false;
  size_t pos = 0;
  while (pos < t.size()) {
    if (t[pos] == ';') {
      checked = true;
      ++pos;
    }
    size_t n = 0;
    while (t[pos] >= '0' && t[pos] <= '9') n = n * 10 + size_t(t[pos++] - '0');
    const size_t start = ++pos;
    for (size_t k = 0; k < n; ++k) {
      const unsigned char c = static_cast<unsigned char>(t[pos]);
      pos += c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    }
    entries.emplace_back(AnsiUpperCase(std::string_view(t).substr(start, pos - start)), checked);
  }
  std::sort(entries.begin(), entries.end());
  TkvCheckStates states(kItems, TkvCheckBoxState::cbsUnchecked);
  for (int i = 0; i < kItems; ++i) {
    const std::string key = AnsiUpperCase(Data().items.Captions[size_t(i)]);
    auto it = std::lower_bound(entries.begin(), entries.end(), std::make_pair(key, false));
    if (it != entries.end() && it->first == key)
      states[size_t(i)] = it->second ? TkvCheckBoxState::cbsChecked : TkvCheckBoxState::cbsGrayed;
  }
  gSink += states.size();
}

void BM_DecodeCaptions(benchmark::State& state) {
  for (auto _ : state) Decode();
}
BENCHMARK(BM_DecodeCaptions)->Unit(benchmark::kMillisecond);

void BM_HandParse(benchmark::State& state) {
  for (auto _ : state) HandParse();
}
BENCHMARK(BM_HandParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Decode();
  HandParse();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double ours = BestMicroseconds(Decode, 20);
  const double floor = BestMicroseconds(HandParse, 20);
  std::printf("\ncvfCaptions of 10,000 items: decoder %.0f us, hand parse %.0f us\n", ours, floor);
  std::printf("check states: ratio %.2f (goal: at most 2.0)\n", ours / floor);
  delete &Data();
  return gSink == 0;
}
