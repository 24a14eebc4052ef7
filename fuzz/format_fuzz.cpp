// Format strings: Format with every argument kind, FormatFloat, FormatCurr and
// FormatDateTime pictures, under the German and the English settings.
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider in(Data, Size);
  const TFormatSettings fs = in.ConsumeBool() ? TFormatSettings::German() : TFormatSettings::English();
  const int which = in.ConsumeIntegralInRange(0, 3);
  const double number = in.ConsumeFloatingPoint<double>();
  const Int64 whole = in.ConsumeIntegral<Int64>();
  const std::string picture = in.ConsumeRemainingBytesAsString();
  switch (which) {
    case 0: {
      const std::vector<TVarRec> args = {TVarRec(static_cast<int>(whole)), TVarRec("Text"), TVarRec(number),
                                         TVarRec(static_cast<long long>(whole)), TVarRec(Currency::FromScaled(whole)),
                                         TVarRec('c'), TVarRec(true), TVarRec(static_cast<const void*>(&fs))};
      fuzz::Refusable([&] { Format(picture, args, fs); });
      break;
    }
    case 1:
      for (Extended value : {Extended(number), Extended(0), Extended(-1.5), Extended(whole)})
        fuzz::Refusable([&] { FormatFloat(picture, value, fs); });
      break;
    case 2:
      fuzz::Refusable([&] { FormatCurr(picture, Currency::FromScaled(whole)); });
      break;
    default:
      for (TDateTime when : {TDateTime(number), TDateTime(45000.75), TDateTime(-1.25), TDateTime(0)})
        fuzz::Refusable([&] { FormatDateTime(picture, when, fs); });
      break;
  }
  return 0;
}
