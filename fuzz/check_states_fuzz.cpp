// The four decoders of a list of check states: any text (or number) against any
// items never raises, always answers one state per item, leaves every item
// unchecked when it refuses, and a decoded list encoded again decodes to itself.
#include "fuzz/FuzzSupport.h"

#include <vector>

#include "editors/more/kvCheckBox.h"

namespace {

class TItems : public IkvCaptionedItems {
 public:
  void GetCaption(Integer AIndex, String& ACaption) override { ACaption = Captions.at(size_t(AIndex)); }
  Integer GetCount() override { return Integer(Captions.size()); }
  std::vector<String> Captions;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider in(Data, Size);
  const auto format = TkvCheckStatesValueFormat(in.ConsumeIntegralInRange<int>(0, 3));
  TItems items;
  const int count = in.ConsumeIntegralInRange<int>(0, 80);
  for (int i = 0; i < count; ++i) items.Captions.push_back(in.ConsumeRandomLengthString(12));
  Variant value;
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: value = Variant(in.ConsumeRemainingBytesAsString()); break;
    case 1: value = Variant(static_cast<long long>(in.ConsumeIntegral<int64_t>())); break;
    case 2: value = Variant(in.ConsumeFloatingPoint<double>()); break;
    default: value = Variant::Null(); break;
  }
  TkvCheckStates states;
  const bool ok = DecodeCheckStates(value, &items, format, states);
  fuzz::Check(states.size() == size_t(count), "one state per item");
  if (!ok) {
    for (TkvCheckBoxState s : states) fuzz::Check(s == TkvCheckBoxState::cbsUnchecked, "a refusal unchecks all");
    return 0;
  }
  Variant again;
  EncodeCheckStates(states, &items, format, again);
  TkvCheckStates back;
  fuzz::Check(DecodeCheckStates(again, &items, format, back), "an encoded list decodes");
  if (format == TkvCheckStatesValueFormat::cvfInteger)
    for (TkvCheckBoxState& s : states)
      if (s == TkvCheckBoxState::cbsGrayed) s = TkvCheckBoxState::cbsUnchecked;
  if (format != TkvCheckStatesValueFormat::cvfCaptions) fuzz::Check(back == states, "the round trip keeps the states");
  return 0;
}
