// The data binding base of the editor controls.
#include "data/kvDataUtils.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(TkvCustomDataBinding)
IMPLEMENT_CLASS(TkvCollection)

TkvCustomDataBinding* TkvDataBindingMeta::Create(TPersistent* AOwner, TComponent* ADataComponent) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AOwner, ADataComponent);
}

TkvCustomDataBinding::TkvCustomDataBinding(TPersistent* AOwner, TComponent* ADataComponent)
    : fDataComponent(ADataComponent), fOwner(AOwner) {}

void TkvCustomDataBinding::DoDataChange(TObject* Sender, TObject* Data) {
  if (fOnDataChange) fOnDataChange(Sender, Data);
}

void TkvCustomDataBinding::DoDataSetChange(TObject* Sender, TObject* Data) {
  if (fOnDataSetChange) fOnDataSetChange(Sender, Data);
}

void TkvCustomDataBinding::DoUpdateData(TObject* Sender, TObject* Data) {
  if (fOnUpdateData) fOnUpdateData(Sender, Data);
}

void TkvCustomDataBinding::SetVisualControl(TObject* Value) {
  if (fVisualControl == Value) return;
  fVisualControl = Value;
  VisualControlChanged();
}

void ExtractFieldName(const String& AText, int& APos, String& AName) {
  const int length = static_cast<int>(AText.size());
  const int start = std::max(APos, 1);
  int i = start;
  while (i <= length && AText[i - 1] != ';') ++i;
  AName = start <= length ? Trim(AText.substr(start - 1, i - start)) : String();
  if (i <= length) ++i;
  APos = i;
}

bool CompareDisplayText(const String& AText, const String& ASearchText, bool APrefix) {
  const String text = AnsiUpperCase(AText);
  const String search = AnsiUpperCase(ASearchText);
  if (search.empty() || !APrefix) return text == search;
  return text.size() >= search.size() && text.compare(0, search.size(), search) == 0;
}

int FirstDayOfWeekFromLocale() {
  const String text = GetLocaleInfo(LOCALE_IFIRSTDAYOFWEEK);
  int n = 0;
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') n = text[0] - '0';
  const int result = n + 1;
  return result > 6 ? 0 : result;
}

TDateTime StartOfWeek(TDateTime ADate) {
  const int a = FirstDayOfWeekFromLocale();
  const int b = DayOfWeek(ADate) - 1;
  const double day = std::trunc(ADate);
  return a <= b ? day - (b - a) : day - 7 + (a - b);
}


String CurrencyDisplayFormat() {
  const TFormatSettings& fs = FormatSettings();
  String number = ",0.";
  number.append(fs.CurrencyDecimals, '0');
  String symbol;
  for (char ch : fs.CurrencyString) {
    if (ch == ',' || ch == '.')
      symbol += String("'") + ch + "'";
    else
      symbol += ch;
  }
  if (symbol.empty()) return number;
  switch (fs.CurrencyFormat) {
    case 0: return symbol + number;
    case 1: return number + symbol;
    case 2: return symbol + " " + number;
    default: return number + " " + symbol;
  }
}

void TkvCollection::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TCollection*>(Source);
  if (!source) {
    TCollection::Assign(Source);
    return;
  }
  if (source->Count() == 0 && Count() == 0) return;
  BeginUpdate();
  try {
    for (int i = 0; i < source->Count(); ++i) {
      if (i >= Count()) Add();
      Items(i)->Assign(source->Items(i));
    }
    while (Count() > source->Count()) Delete(Count() - 1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}
