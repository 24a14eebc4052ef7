// Edit masks from the outside: a regular-expression mask compiles or raises its
// errors, and a compiled one takes, refuses, retreats and inserts literals for
// the typed rest without hanging; a standard mask parses any text and lays the
// typed rest out over its positions.
#include "fuzz/FuzzSupport.h"

#include "editors/kvRegExpr.h"
#include "editors/kvStandardMask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider in(Data, Size);
  SetFormatSettings(in.ConsumeBool() ? TFormatSettings::German() : TFormatSettings::English());
  const bool regExpr = in.ConsumeBool();
  const bool flag = in.ConsumeBool();
  const std::string mask = in.ConsumeRandomLengthString(1024);
  // Stepping costs at most the pattern's size per character; a few hundred
  // characters show every path without making a big pattern's run a time-out.
  const std::string typed = in.ConsumeRandomLengthString(512);
  if (regExpr) {
    TkvRegExpr e;
    e.SetCaseInsensitive(flag);
    e.SetAutoInsert(!flag);
    try {
      e.Compile(mask);
    } catch (const EkvRegExprError& error) {
      fuzz::Check(!error.Errors().empty(), "a refused mask names its errors");
      fuzz::Check(!e.IsCompiled(), "a refused mask is not compiled");
      return 0;
    }
    int accepted = 0;
    for (char32_t c : Utf8ToUtf32(typed)) {
      if (c == '\b') {
        if (e.Retreat()) --accepted;
        continue;
      }
      if (e.Accept(c)) ++accepted;
    }
    e.IsComplete();
    e.FilterText(typed);
    e.Restart();
    fuzz::Check(e.AtBeginning() || e.AutoInsert(), "a restart goes back to the beginning");
  } else {
    TkvStandardMask m;
    m.SetMaskText(mask);
    String text = typed;
    m.FormatText(text, flag, !flag);
    fuzz::Check(Utf8Length(text) == static_cast<size_t>(m.ItemCount()), "a laid-out text fills the positions");
    String value = text;
    m.ValueText(value);
    m.IsTextValid(text);
    m.EmptyValue();
  }
  return 0;
}
