// The filter language of table filters: parsing and evaluating against a record whose
// fields give a text, a number, a date, a Boolean or null, chosen by the field's name.
#include "fuzz/FuzzSupport.h"

#include "platform/db/DBFilter.h"
#include "platform/rtl/Variants.h"

#include <functional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider in(Data, Size);
  static const bool settings = [] {
    SetFormatSettings(TFormatSettings::German());
    return true;
  }();
  (void)settings;
  const TFilterOptions options = TFilterOptions::FromBits(in.ConsumeIntegralInRange<unsigned>(0, 3));
  const std::string text = in.ConsumeRemainingBytesAsString();
  fuzz::Refusable([&] {
    TFilterExpression expression(text, options);
    auto valueOf = [](const String& name) -> Variant {
      switch (std::hash<String>()(UpperCase(name)) % 6) {
        case 0: return Variant("Müller");
        case 1: return Variant(42);
        case 2: return Variant(-2.5);
        case 3: return VarFromDateTime(45000.5);
        case 4: return Variant(true);
        default: return Null();
      }
    };
    expression.Evaluate(valueOf);
  });
  return 0;
}
