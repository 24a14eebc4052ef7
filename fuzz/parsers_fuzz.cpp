// Number and date parsers: integers, floats, currency, decimals, Booleans, dates and times
// by the settings, and the variant conversions from text; whatever parses formats again.
#include "fuzz/FuzzSupport.h"

#include "platform/rtl/FmtBcd.h"
#include "platform/rtl/Variants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider in(Data, Size);
  const TFormatSettings fs = in.ConsumeBool() ? TFormatSettings::German() : TFormatSettings::English();
  const std::string text = in.ConsumeRemainingBytesAsString();

  Integer i = 0;
  if (TryStrToInt(text, i)) fuzz::Check(StrToInt(IntToStr(i)) == i, "an integer reads back");
  Int64 l = 0;
  if (TryStrToInt64(text, l)) fuzz::Check(StrToInt64(IntToStr(l)) == l, "a large integer reads back");
  Extended e = 0;
  if (TryStrToFloat(text, e, fs)) fuzz::Refusable([&] { FloatToStrF(e, TFloatFormat::ffGeneral, 15, 0, fs); });
  Currency c;
  if (TryStrToCurr(text, c)) fuzz::Refusable([&] { CurrToStrF(c, TFloatFormat::ffFixed, 4, fs); });
  bool b = false;
  TryStrToBool(text, b);
  TBcd bcd;
  if (TryStrToBcd(text, bcd, fs)) fuzz::Refusable([&] { BcdToStr(bcd, fs); });
  TDateTime when = 0;
  if (TryStrToDate(text, when, fs)) fuzz::Refusable([&] { FormatDateTime("c", when, fs); });
  if (TryStrToTime(text, when, fs)) fuzz::Refusable([&] { FormatDateTime("c", when, fs); });
  if (TryStrToDateTime(text, when, fs)) fuzz::Refusable([&] { FormatDateTime("c", when, fs); });

  const Variant v(text);
  for (TVarType type : {varSmallint, varInteger, varInt64, varDouble, varCurrency, varDate, varBoolean, varByte,
                        varWord, varLongWord, varShortInt, varSingle, VarFMTBcd(), VarSQLTimeStamp()})
    fuzz::Refusable([&] { VarToStr(VarAsType(v, type)); });
  return 0;
}
