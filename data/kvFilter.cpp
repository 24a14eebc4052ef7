#include "data/kvFilter.h"

#include "data/kvCustomData.h"
#include "data/kvLike.h"
#include "foundation/kvClasses.h"
#include "foundation/kvDataConsts.h"
#include "foundation/kvStoredSets.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_set>

namespace {

[[noreturn]] void StreamReadFailure() { throw EReadError(LoadResString(&kvSStreamReadError)); }

std::vector<String> SplitTrimmed(const String& AText, char ASeparator) {
  std::vector<String> parts;
  size_t start = 0;
  while (true) {
    const size_t pos = AText.find(ASeparator, start);
    parts.push_back(Trim(AText.substr(start, pos == String::npos ? String::npos : pos - start)));
    if (pos == String::npos) break;
    start = pos + 1;
  }
  return parts;
}

int ArrayCount(const Variant& AValue) {
  if (!VarIsArray(AValue) || VarArrayDimCount(AValue) != 1) return 0;
  return VarArrayHighBound(AValue, 1) - VarArrayLowBound(AValue, 1) + 1;
}

Variant ArrayElement(const Variant& AValue, int AIndex) {
  return AValue.GetElement(VarArrayLowBound(AValue, 1) + AIndex);
}

bool IsPlainInteger(TVarType AType) {
  switch (AType) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return true;
    default: return false;
  }
}

// VarCompareEx, with the common case of two integers compared directly.
int CompareFilterValues(const Variant& A, const Variant& B) {
  if (IsPlainInteger(A.VType()) && IsPlainInteger(B.VType())) {
    const Int64 a = A.AsInt64(), b = B.AsInt64();
    return a < b ? -1 : a > b ? 1 : 0;
  }
  return VarCompareEx(A, B);
}

TDateTime FirstOfMonth(int AYear, int AMonth) {
  while (AMonth > 12) {
    AMonth -= 12;
    ++AYear;
  }
  while (AMonth < 1) {
    AMonth += 12;
    --AYear;
  }
  return EncodeDate(static_cast<Word>(AYear), static_cast<Word>(AMonth), 1);
}

struct TToday {
  double t;
  double w;
  int year;
  int month;
  TToday() {
    t = std::trunc(Date());
    w = StartOfWeek(t);
    Word y = 0, m = 0, d = 0;
    DecodeDate(t, y, m, d);
    year = y;
    month = m;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Operators
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvFilterOperator)
IMPLEMENT_CLASS(TkvFilterEqualOperator)
IMPLEMENT_CLASS(TkvFilterNotEqualOperator)
IMPLEMENT_CLASS(TkvFilterNullOperator)
IMPLEMENT_CLASS(TkvFilterNotNullOperator)
IMPLEMENT_CLASS(TkvFilterLessOperator)
IMPLEMENT_CLASS(TkvFilterLessEqualOperator)
IMPLEMENT_CLASS(TkvFilterGreaterOperator)
IMPLEMENT_CLASS(TkvFilterGreaterEqualOperator)
IMPLEMENT_CLASS(TkvFilterLikeOperator)
IMPLEMENT_CLASS(TkvFilterNotLikeOperator)
IMPLEMENT_CLASS(TkvFilterBetweenOperator)
IMPLEMENT_CLASS(TkvFilterNotBetweenOperator)
IMPLEMENT_CLASS(TkvFilterInListOperator)
IMPLEMENT_CLASS(TkvFilterNotInListOperator)
IMPLEMENT_CLASS(TkvFilterDateOperator)
IMPLEMENT_CLASS(TkvFilterLastNDaysOperator)
IMPLEMENT_CLASS(TkvFilterNextNDaysOperator)
IMPLEMENT_CLASS(TkvFilterYesterdayOperator)
IMPLEMENT_CLASS(TkvFilterTodayOperator)
IMPLEMENT_CLASS(TkvFilterTomorrowOperator)
IMPLEMENT_CLASS(TkvFilterLast7DaysOperator)
IMPLEMENT_CLASS(TkvFilterLastWeekOperator)
IMPLEMENT_CLASS(TkvFilterLast14DaysOperator)
IMPLEMENT_CLASS(TkvFilterLastTwoWeeksOperator)
IMPLEMENT_CLASS(TkvFilterLast30DaysOperator)
IMPLEMENT_CLASS(TkvFilterLastMonthOperator)
IMPLEMENT_CLASS(TkvFilterLastYearOperator)
IMPLEMENT_CLASS(TkvFilterInPastOperator)
IMPLEMENT_CLASS(TkvFilterThisWeekOperator)
IMPLEMENT_CLASS(TkvFilterThisMonthOperator)
IMPLEMENT_CLASS(TkvFilterThisYearOperator)
IMPLEMENT_CLASS(TkvFilterNext7DaysOperator)
IMPLEMENT_CLASS(TkvFilterNextWeekOperator)
IMPLEMENT_CLASS(TkvFilterNext14DaysOperator)
IMPLEMENT_CLASS(TkvFilterNextTwoWeeksOperator)
IMPLEMENT_CLASS(TkvFilterNext30DaysOperator)
IMPLEMENT_CLASS(TkvFilterNextMonthOperator)
IMPLEMENT_CLASS(TkvFilterNextYearOperator)
IMPLEMENT_CLASS(TkvFilterInFutureOperator)

TkvFilterOperator* TkvFilterOperatorMeta::Create(TkvFilterCriteriaItem* ACriteriaItem) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ACriteriaItem);
}

TkvFilterOperatorClass FilterOperatorClass(int AKind) {
  static const TkvFilterOperatorClass table[kvFilterOperatorKindCount] = {
      TkvFilterEqualOperator::StaticClass(),        TkvFilterNotEqualOperator::StaticClass(),
      TkvFilterLessOperator::StaticClass(),         TkvFilterLessEqualOperator::StaticClass(),
      TkvFilterGreaterOperator::StaticClass(),      TkvFilterGreaterEqualOperator::StaticClass(),
      TkvFilterLikeOperator::StaticClass(),         TkvFilterNotLikeOperator::StaticClass(),
      TkvFilterBetweenOperator::StaticClass(),      TkvFilterNotBetweenOperator::StaticClass(),
      TkvFilterInListOperator::StaticClass(),       TkvFilterNotInListOperator::StaticClass(),
      TkvFilterYesterdayOperator::StaticClass(),    TkvFilterTodayOperator::StaticClass(),
      TkvFilterTomorrowOperator::StaticClass(),     TkvFilterLast7DaysOperator::StaticClass(),
      TkvFilterLastWeekOperator::StaticClass(),     TkvFilterLast14DaysOperator::StaticClass(),
      TkvFilterLastTwoWeeksOperator::StaticClass(), TkvFilterLast30DaysOperator::StaticClass(),
      TkvFilterLastMonthOperator::StaticClass(),    TkvFilterLastYearOperator::StaticClass(),
      TkvFilterInPastOperator::StaticClass(),       TkvFilterThisWeekOperator::StaticClass(),
      TkvFilterThisMonthOperator::StaticClass(),    TkvFilterThisYearOperator::StaticClass(),
      TkvFilterNext7DaysOperator::StaticClass(),    TkvFilterNextWeekOperator::StaticClass(),
      TkvFilterNext14DaysOperator::StaticClass(),   TkvFilterNextTwoWeeksOperator::StaticClass(),
      TkvFilterNext30DaysOperator::StaticClass(),   TkvFilterNextMonthOperator::StaticClass(),
      TkvFilterNextYearOperator::StaticClass(),     TkvFilterInFutureOperator::StaticClass(),
  };
  return AKind >= 0 && AKind < kvFilterOperatorKindCount ? table[AKind] : nullptr;
}

TkvFilterOperatorClass FilterNullOperatorClass() { return TkvFilterNullOperator::StaticClass(); }
TkvFilterOperatorClass FilterNotNullOperatorClass() { return TkvFilterNotNullOperator::StaticClass(); }

TkvFilterCriteria* TkvFilterOperator::Criteria() const { return fCriteriaItem->GetCriteria(); }

void TkvFilterOperator::GetValueExpression(const Variant& AValue, String& AText) {
  if (GetCustomValueExpression(AValue, AText)) return;
  TkvFilterCriteria* criteria = Criteria();
  const TVarType type = VarType(AValue) & varTypeMask;
  if (VarIsNull(AValue))
    AText = "NULL";
  else if (type == varDate) {
    String text;
    criteria->GetDateTimeValueText(AValue, text);
    AText = "'" + text + "'";
  } else if (type == varString || type == varOleStr)
    AText = QuotedStr(VarToStr(AValue));
  else if (type == varBoolean)
    criteria->GetBooleanValueText(AValue, AText);
  else if (VarIsArray(AValue)) {
    // A list where one value is expected (a stream can carry any value): its
    // elements, so that the text can always be built.
    AText = "(";
    const int count = ArrayCount(AValue);
    for (int i = 0; i < count; ++i) {
      String element;
      GetValueExpression(ArrayElement(AValue, i), element);
      AText += (i > 0 ? ", " : "") + element;
    }
    AText += ")";
  } else
    AText = VarToStr(AValue);
  criteria->FilterTextHook(fCriteriaItem, AValue, AText);
}

// Equal -----------------------------------------------------------------------

bool TkvFilterEqualOperator::WritesWholeCondition() const { return VarIsArray(CriteriaItem()->Value()); }

void TkvFilterEqualOperator::GetConditionExpression(const Variant& AValue, String& AText) {
  AText.clear();
  if (!VarIsArray(AValue)) {
    GetValueExpression(AValue, AText);
    return;
  }
  // One name per element; a multi-field item with fewer names than values
  // writes the pairs it has names for.
  const std::vector<String> names = SplitTrimmed(CriteriaItem()->GetFieldName(), ';');
  const int count = std::min(static_cast<int>(names.size()), ArrayCount(AValue));
  for (int i = 0; i < count; ++i) {
    String value;
    GetValueExpression(ArrayElement(AValue, i), value);
    if (i > 0) AText += " AND ";
    AText += "(" + names[static_cast<size_t>(i)] + " = " + value + ")";
  }
}

bool TkvFilterEqualOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  return CompareFilterValues(AValue, ACondition) == 0;
}

void TkvFilterEqualOperator::GetCaption(String& AText) { AText = FilterCaption(kvSFilterOperatorEqual); }

void TkvFilterNotEqualOperator::GetConditionExpression(const Variant& AValue, String& AText) {
  if (!VarIsArray(AValue)) {
    GetValueExpression(AValue, AText);
    return;
  }
  String inner;
  TkvFilterEqualOperator::GetConditionExpression(AValue, inner);
  AText = "NOT (" + inner + ")";
}

bool TkvFilterNotEqualOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  return !TkvFilterEqualOperator::Matches(AValue, ACondition);
}

void TkvFilterNotEqualOperator::GetCaption(String& AText) { AText = FilterCaption(kvSFilterOperatorNotEqual); }

// Null tests --------------------------------------------------------------------

bool TkvFilterNullOperator::Matches(const Variant& AValue, const Variant&) {
  return CriteriaItem()->IsNullValue(AValue);
}

void TkvFilterNullOperator::GetCaption(String& AText) { AText = FilterCaption(kvSFilterOperatorIsNull); }

void TkvFilterNullOperator::AdjustDisplayValue(String& AText) {
  if (Criteria()->Options().Contains(fcoShowOperatorDescription)) AText.clear();
}

bool TkvFilterNotNullOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  return !TkvFilterNullOperator::Matches(AValue, ACondition);
}

void TkvFilterNotNullOperator::GetCaption(String& AText) { AText = FilterCaption(kvSFilterOperatorIsNotNull); }

// Comparisons -------------------------------------------------------------------

bool TkvFilterLessOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  return CompareFilterValues(AValue, ACondition) < 0;
}
void TkvFilterLessOperator::GetCaption(String& AText) { AText = FilterCaption(kvSFilterOperatorLess); }

bool TkvFilterLessEqualOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  return CompareFilterValues(AValue, ACondition) <= 0;
}
void TkvFilterLessEqualOperator::GetCaption(String& AText) { AText = FilterCaption(kvSFilterOperatorLessEqual); }

bool TkvFilterGreaterOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  return CompareFilterValues(AValue, ACondition) > 0;
}
void TkvFilterGreaterOperator::GetCaption(String& AText) { AText = FilterCaption(kvSFilterOperatorGreater); }

bool TkvFilterGreaterEqualOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  return CompareFilterValues(AValue, ACondition) >= 0;
}
void TkvFilterGreaterEqualOperator::GetCaption(String& AText) {
  AText = FilterCaption(kvSFilterOperatorGreaterEqual);
}

// LIKE --------------------------------------------------------------------------

int TkvFilterLikeOperator::PatternKind() const {
  const Variant& value = CriteriaItem()->Value();
  if (VarIsArray(value)) return 0;
  String pattern = VarToStr(value);
  return TrimOuterWildcards(pattern, CriteriaItem()->GetCriteria()->PercentWildcard());
}

bool TkvFilterLikeOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  const TkvFilterCriteria* criteria = Criteria();
  return MatchLikeText(VarToStr(AValue), VarToStr(ACondition), criteria->PercentWildcard(),
                       criteria->UnderscoreWildcard());
}

void TkvFilterLikeOperator::GetCaption(String& AText) {
  switch (PatternKind()) {
    case 1: AText = FilterCaption(kvSFilterOperatorBeginsWith); break;
    case 2: AText = FilterCaption(kvSFilterOperatorEndsWith); break;
    case 3: AText = FilterCaption(kvSFilterOperatorContains); break;
    default: AText = FilterCaption(kvSFilterOperatorLike); break;
  }
}

void TkvFilterLikeOperator::AdjustDisplayValue(String& AText) {
  if (Criteria()->Options().Contains(fcoShowOperatorDescription)) TrimOuterWildcards(AText, Criteria()->PercentWildcard());
}

bool TkvFilterNotLikeOperator::WritesWholeCondition() const { return CriteriaItem()->GetCriteria()->TranslateLike(); }

void TkvFilterNotLikeOperator::GetConditionExpression(const Variant& AValue, String& AText) {
  String value;
  GetValueExpression(AValue, value);
  AText = " NOT (" + CriteriaItem()->GetFieldName() + " LIKE " + value + ")";
}

bool TkvFilterNotLikeOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  return !TkvFilterLikeOperator::Matches(AValue, ACondition);
}

void TkvFilterNotLikeOperator::GetCaption(String& AText) {
  switch (PatternKind()) {
    case 1: AText = FilterCaption(kvSFilterOperatorDoesNotBeginWith); break;
    case 2: AText = FilterCaption(kvSFilterOperatorDoesNotEndWith); break;
    case 3: AText = FilterCaption(kvSFilterOperatorDoesNotContain); break;
    default: AText = FilterCaption(kvSFilterOperatorNotLike); break;
  }
}

// BETWEEN -----------------------------------------------------------------------

bool TkvFilterBetweenOperator::WritesWholeCondition() const {
  return CriteriaItem()->GetCriteria()->TranslateBetween();
}

bool TkvFilterBetweenOperator::GetCustomValueExpression(const Variant& AValue, String& AText) {
  if (ArrayCount(AValue) < 2) return false;
  String low, high;
  GetValueExpression(ArrayElement(AValue, 0), low);
  GetValueExpression(ArrayElement(AValue, 1), high);
  AText = low + " AND " + high;
  return true;
}

void TkvFilterBetweenOperator::GetConditionExpression(const Variant& AValue, String& AText) {
  if (ArrayCount(AValue) < 2) {
    GetValueExpression(AValue, AText);
    return;
  }
  String low, high;
  GetValueExpression(ArrayElement(AValue, 0), low);
  GetValueExpression(ArrayElement(AValue, 1), high);
  const String name = CriteriaItem()->GetFieldName();
  AText = "(" + name + " >= " + low + ") AND (" + name + " <= " + high + ")";
}

bool TkvFilterBetweenOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  if (ArrayCount(ACondition) < 2) return false;
  return CompareFilterValues(ArrayElement(ACondition, 0), AValue) <= 0 &&
         CompareFilterValues(AValue, ArrayElement(ACondition, 1)) <= 0;
}

void TkvFilterBetweenOperator::GetCaption(String& AText) { AText = FilterCaption(kvSFilterOperatorBetween); }

void TkvFilterBetweenOperator::AdjustDisplayValue(String& AText) {
  const size_t pos = AText.find(';');
  const String first = Trim(AText.substr(0, pos));
  const String second = pos == String::npos ? String() : Trim(AText.substr(pos + 1));
  AText = first + " " + FilterCaption(kvSFilterAndCaption) + " " + second;
}

void TkvFilterNotBetweenOperator::GetConditionExpression(const Variant& AValue, String& AText) {
  String inner;
  TkvFilterBetweenOperator::GetConditionExpression(AValue, inner);
  AText = "NOT (" + inner + ")";
}

bool TkvFilterNotBetweenOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  return !TkvFilterBetweenOperator::Matches(AValue, ACondition);
}

void TkvFilterNotBetweenOperator::GetCaption(String& AText) { AText = FilterCaption(kvSFilterOperatorNotBetween); }

// IN ----------------------------------------------------------------------------

bool TkvFilterInListOperator::WritesWholeCondition() const { return CriteriaItem()->GetCriteria()->TranslateIn(); }

bool TkvFilterInListOperator::GetCustomValueExpression(const Variant& AValue, String& AText) {
  if (!VarIsArray(AValue)) return false;
  AText = "(";
  const int count = ArrayCount(AValue);
  for (int i = 0; i < count; ++i) {
    String element;
    GetValueExpression(ArrayElement(AValue, i), element);
    if (i > 0) AText += ", ";
    AText += element;
  }
  AText += ")";
  return true;
}

void TkvFilterInListOperator::GetConditionExpression(const Variant& AValue, String& AText) {
  const String name = CriteriaItem()->GetFieldName();
  if (!VarIsArray(AValue)) {
    String value;
    GetValueExpression(AValue, value);
    AText = "(" + name + " = " + value + ")";
    return;
  }
  AText.clear();
  const int count = ArrayCount(AValue);
  for (int i = 0; i < count; ++i) {
    String element;
    GetValueExpression(ArrayElement(AValue, i), element);
    if (i > 0) AText += " OR ";
    AText += "(" + name + " = " + element + ")";
  }
}

bool TkvFilterInListOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  if (!VarIsArray(ACondition)) return AValue == ACondition;
  const int count = ArrayCount(ACondition);
  for (int i = 0; i < count; ++i)
    if (AValue == ArrayElement(ACondition, i)) return true;
  return false;
}

void TkvFilterInListOperator::GetCaption(String& AText) { AText = FilterCaption(kvSFilterOperatorInList); }

void TkvFilterInListOperator::AdjustDisplayValue(String& AText) {
  String result = "(";
  if (!AText.empty()) {
    const std::vector<String> parts = SplitTrimmed(AText, ';');
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) result += ", ";
      result += parts[i];
    }
  }
  AText = result + ")";
}

void TkvFilterNotInListOperator::GetConditionExpression(const Variant& AValue, String& AText) {
  String inner;
  TkvFilterInListOperator::GetConditionExpression(AValue, inner);
  AText = "NOT (" + inner + ")";
}

bool TkvFilterNotInListOperator::Matches(const Variant& AValue, const Variant& ACondition) {
  return !TkvFilterInListOperator::Matches(AValue, ACondition);
}

void TkvFilterNotInListOperator::GetCaption(String& AText) { AText = FilterCaption(kvSFilterOperatorNotInList); }

// Dates -------------------------------------------------------------------------

bool TkvFilterDateOperator::Matches(const Variant& AValue, const Variant&) {
  if (CriteriaItem()->IsNullValue(AValue)) return false;
  if (fDate1 != 0 && AValue < VarFromDateTime(fDate1)) return false;
  if (fDate2 != 0 && AValue >= VarFromDateTime(fDate2)) return false;
  return true;
}

void TkvFilterDateOperator::GetConditionExpression(const Variant&, String& AText) {
  const String name = CriteriaItem()->GetFieldName();
  AText.clear();
  if (fDate1 != 0) {
    String bound;
    GetValueExpression(VarFromDateTime(fDate1), bound);
    AText = "(" + name + " >= " + bound + ")";
  }
  if (fDate2 != 0) {
    String bound;
    GetValueExpression(VarFromDateTime(fDate2), bound);
    if (!AText.empty()) AText += " AND ";
    AText += "(" + name + " < " + bound + ")";
  }
}

void TkvFilterLastNDaysOperator::PrepareRange() {
  const TToday now;
  fDate1 = now.t + 1 - GetDayCount();
  fDate2 = now.t + 1;
}

void TkvFilterNextNDaysOperator::PrepareRange() {
  const TToday now;
  fDate1 = now.t;
  fDate2 = now.t + GetDayCount();
}

#define KV_DATE_CAPTION(Name, Caption) \
  void Name::GetCaption(String& AText) { AText = FilterCaption(Caption); }
#define KV_DATE_RANGE(Name, D1, D2) \
  void Name::PrepareRange() {       \
    const TToday now;               \
    fDate1 = (D1);                  \
    fDate2 = (D2);                  \
  }

KV_DATE_CAPTION(TkvFilterYesterdayOperator, kvSFilterOperatorYesterday)
KV_DATE_RANGE(TkvFilterYesterdayOperator, now.t - 1, now.t)
KV_DATE_CAPTION(TkvFilterTodayOperator, kvSFilterOperatorToday)
KV_DATE_RANGE(TkvFilterTodayOperator, now.t, now.t + 1)
KV_DATE_CAPTION(TkvFilterTomorrowOperator, kvSFilterOperatorTomorrow)
KV_DATE_RANGE(TkvFilterTomorrowOperator, now.t + 1, now.t + 2)
KV_DATE_CAPTION(TkvFilterLast7DaysOperator, kvSFilterOperatorLast7Days)
KV_DATE_CAPTION(TkvFilterLastWeekOperator, kvSFilterOperatorLastWeek)
KV_DATE_RANGE(TkvFilterLastWeekOperator, now.w - 7, now.w)
KV_DATE_CAPTION(TkvFilterLast14DaysOperator, kvSFilterOperatorLast14Days)
KV_DATE_CAPTION(TkvFilterLastTwoWeeksOperator, kvSFilterOperatorLastTwoWeeks)
KV_DATE_RANGE(TkvFilterLastTwoWeeksOperator, now.w - 14, now.w)
KV_DATE_CAPTION(TkvFilterLast30DaysOperator, kvSFilterOperatorLast30Days)
KV_DATE_CAPTION(TkvFilterLastMonthOperator, kvSFilterOperatorLastMonth)
KV_DATE_RANGE(TkvFilterLastMonthOperator, FirstOfMonth(now.year, now.month - 1), FirstOfMonth(now.year, now.month))
KV_DATE_CAPTION(TkvFilterLastYearOperator, kvSFilterOperatorLastYear)
KV_DATE_RANGE(TkvFilterLastYearOperator, FirstOfMonth(now.year - 1, 1), FirstOfMonth(now.year, 1))
KV_DATE_CAPTION(TkvFilterInPastOperator, kvSFilterOperatorPast)
KV_DATE_RANGE(TkvFilterInPastOperator, 0, now.t)
KV_DATE_CAPTION(TkvFilterThisWeekOperator, kvSFilterOperatorThisWeek)
KV_DATE_RANGE(TkvFilterThisWeekOperator, now.w, now.w + 7)
KV_DATE_CAPTION(TkvFilterThisMonthOperator, kvSFilterOperatorThisMonth)
KV_DATE_RANGE(TkvFilterThisMonthOperator, FirstOfMonth(now.year, now.month), FirstOfMonth(now.year, now.month + 1))
KV_DATE_CAPTION(TkvFilterThisYearOperator, kvSFilterOperatorThisYear)
KV_DATE_RANGE(TkvFilterThisYearOperator, FirstOfMonth(now.year, 1), FirstOfMonth(now.year + 1, 1))
KV_DATE_CAPTION(TkvFilterNext7DaysOperator, kvSFilterOperatorNext7Days)
KV_DATE_CAPTION(TkvFilterNextWeekOperator, kvSFilterOperatorNextWeek)
KV_DATE_RANGE(TkvFilterNextWeekOperator, now.w + 7, now.w + 14)
KV_DATE_CAPTION(TkvFilterNext14DaysOperator, kvSFilterOperatorNext14Days)
KV_DATE_CAPTION(TkvFilterNextTwoWeeksOperator, kvSFilterOperatorNextTwoWeeks)
KV_DATE_RANGE(TkvFilterNextTwoWeeksOperator, now.w + 7, now.w + 21)
KV_DATE_CAPTION(TkvFilterNext30DaysOperator, kvSFilterOperatorNext30Days)
KV_DATE_CAPTION(TkvFilterNextMonthOperator, kvSFilterOperatorNextMonth)
KV_DATE_RANGE(TkvFilterNextMonthOperator, FirstOfMonth(now.year, now.month + 1),
              FirstOfMonth(now.year, now.month + 2))
KV_DATE_CAPTION(TkvFilterNextYearOperator, kvSFilterOperatorNextYear)
KV_DATE_RANGE(TkvFilterNextYearOperator, FirstOfMonth(now.year + 1, 1), FirstOfMonth(now.year + 2, 1))
KV_DATE_CAPTION(TkvFilterInFutureOperator, kvSFilterOperatorFuture)
KV_DATE_RANGE(TkvFilterInFutureOperator, now.t + 1, 0)

#undef KV_DATE_CAPTION
#undef KV_DATE_RANGE

// ---------------------------------------------------------------------------
// The tree
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvCustomFilterCriteriaItem)
IMPLEMENT_CLASS(TkvFilterCriteriaItemList)
IMPLEMENT_CLASS(TkvFilterCriteriaItem)

TkvCustomFilterCriteriaItem::~TkvCustomFilterCriteriaItem() {
  if (fParent) fParent->RemoveItem(this);
}

void TkvCustomFilterCriteriaItem::Changed() {
  if (TkvFilterCriteria* criteria = GetCriteria()) criteria->Changed();
}

TkvFilterCriteria* TkvCustomFilterCriteriaItem::GetCriteria() const {
  return fParent ? fParent->GetCriteria() : nullptr;
}

void TkvCustomFilterCriteriaItem::WriteData(TStream* AStream, int) { StreamWriteBoolean(AStream, IsItemList()); }

TkvFilterCriteriaItemList::~TkvFilterCriteriaItemList() {
  while (!fItems.empty()) delete fItems.back();
}

TkvFilterCriteria* TkvFilterCriteriaItemList::GetCriteria() const {
  return fCriteria ? fCriteria : TkvCustomFilterCriteriaItem::GetCriteria();
}

void TkvFilterCriteriaItemList::WriteData(TStream* AStream, int AVersion) {
  TkvCustomFilterCriteriaItem::WriteData(AStream, AVersion);
  StreamWriteByte(AStream, fBoolOperatorKind);
  StreamWriteInteger(AStream, GetCount());
  for (TkvCustomFilterCriteriaItem* item : fItems) item->WriteData(AStream, AVersion);
}

void TkvFilterCriteriaItemList::RemoveItem(TkvCustomFilterCriteriaItem* AItem) {
  const auto it = std::find(fItems.begin(), fItems.end(), AItem);
  if (it == fItems.end()) return;
  fItems.erase(it);
  Changed();
}

TkvCustomFilterCriteriaItem* TkvFilterCriteriaItemList::GetItem(int Index) const {
  return Index >= 0 && Index < GetCount() ? fItems[static_cast<size_t>(Index)] : nullptr;
}

TkvFilterCriteriaItem* TkvFilterCriteriaItemList::AddItem(TObject* AItemLink, CriteriaOperator AOperatorKind,
                                                          const Variant& AValue, const String& ADisplayValue) {
  return GetCriteria()->AddItem(this, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

TkvFilterCriteriaItemList* TkvFilterCriteriaItemList::AddItemList(CriteriaJoin AJoin) {
  auto* list = new TkvFilterCriteriaItemList(this, AJoin);
  Append(list);
  Changed();
  return list;
}

void TkvFilterCriteriaItemList::Append(TkvCustomFilterCriteriaItem* AItem) {
  AItem->fParent = this;
  fItems.push_back(AItem);
}

void TkvFilterCriteriaItemList::SetBoolOperatorKind(CriteriaJoin Value) {
  if (fBoolOperatorKind == Value) return;
  fBoolOperatorKind = Value;
  Changed();
}

void TkvFilterCriteriaItemList::Clear() {
  TkvFilterCriteria* criteria = GetCriteria();
  criteria->BeginUpdate();
  try {
    while (!fItems.empty()) delete fItems.back();
  } catch (...) {
    criteria->EndUpdate();
    throw;
  }
  criteria->EndUpdate();
}

TkvFilterCriteriaItem* TkvFilterCriteriaItemMeta::Create(TkvFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                         CriteriaOperator AOperatorKind, const Variant& AValue,
                                                         const String& ADisplayValue) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  TkvFilterCriteriaItem* item = fCreate(AParent, AItemLink, AOperatorKind, AValue, ADisplayValue);
  try {
    item->AfterCreate();
  } catch (...) {
    item->fParent = nullptr;
    delete item;
    throw;
  }
  return item;
}

TkvFilterCriteriaItem::TkvFilterCriteriaItem(TkvFilterCriteriaItemList* AParent, TObject* AItemLink,
                                             CriteriaOperator AOperatorKind, const Variant& AValue,
                                             const String& ADisplayValue)
    : TkvCustomFilterCriteriaItem(AParent),
      fDisplayValue(ADisplayValue),
      fItemLink(AItemLink),
      fOperatorKind(AOperatorKind),
      fValue(AValue) {}

TkvFilterCriteriaItem::~TkvFilterCriteriaItem() { delete fOperator; }

void TkvFilterCriteriaItem::AfterCreate() {
  RecreateOperator();
  InitBlankDisplayValue();
}

void TkvFilterCriteriaItem::WriteData(TStream* AStream, int AVersion) {
  TkvCustomFilterCriteriaItem::WriteData(AStream, AVersion);
  TkvFilterCriteria* criteria = GetCriteria();
  StreamWriteByte(AStream, fOperatorKind);
  StreamWriteAnsiString(AStream, fDisplayValue);
  StreamWriteInteger(AStream, criteria->GetIDByItemLink(GetItemLink()));
  if (AVersion >= 3) {
    String name;
    criteria->GetNameByItemLink(GetItemLink(), name);
    StreamWriteAnsiString(AStream, name);
  }
  StreamWriteVariant(AStream, fValue);
}

void TkvFilterCriteriaItem::GetDataValue(int, Variant&) const {
  throw EAbstractError("Abstract method: TkvFilterCriteriaItem.GetDataValue");
}

String TkvFilterCriteriaItem::GetDisplayValue() {
  String text = fDisplayValue;
  fOperator->AdjustDisplayValue(text);
  return text;
}

String TkvFilterCriteriaItem::GetValueText(bool AReadable) {
  if (AReadable) return GetDisplayValue();
  String text;
  fOperator->GetValueExpression(fValue, text);
  return text;
}

String TkvFilterCriteriaItem::GetFieldCaption() const {
  throw EAbstractError("Abstract method: TkvFilterCriteriaItem.GetFieldCaption");
}

String TkvFilterCriteriaItem::GetFieldName() const {
  throw EAbstractError("Abstract method: TkvFilterCriteriaItem.GetFieldName");
}

TkvFilterOperatorClass TkvFilterCriteriaItem::GetOperatorClass() const {
  if ((fOperatorKind == coEqual || fOperatorKind == coLike) && IsNullValue(fValue)) return FilterNullOperatorClass();
  if ((fOperatorKind == coNotEqual || fOperatorKind == coNotLike) && IsNullValue(fValue))
    return FilterNotNullOperatorClass();
  return FilterOperatorClass(fOperatorKind);
}

void TkvFilterCriteriaItem::RecreateOperator() {
  TkvFilterOperatorClass cls = GetOperatorClass();
  if (!cls) throw EListError(Format("Filter operator kind out of range (%d)", {static_cast<int>(fOperatorKind)}));
  delete fOperator;
  fOperator = nullptr;
  fOperator = cls->Create(this);
  Changed();
}

bool TkvFilterCriteriaItem::IsNullValue(const Variant& AValue) const {
  TkvFilterCriteria* criteria = GetCriteria();
  return criteria ? criteria->IsNullValue(AValue) : VarIsNull(AValue);
}

void TkvFilterCriteriaItem::InitBlankDisplayValue() {
  if (fOperator && fOperator->InheritsFrom(TkvFilterNullOperator::StaticClass()) && fDisplayValue.empty())
    fDisplayValue = FilterCaption(kvSFilterBlankCaption);
}

const Variant& TkvFilterCriteriaItem::PreparedValue() const {
  TkvFilterCriteria* criteria = GetCriteria();
  if (!fPrepared || fPreparedOptions != criteria->Options()) {
    criteria->PrepareValue(fValue, fPreparedValue);
    fPreparedOptions = criteria->Options();
    fPrepared = true;
  }
  return fPreparedValue;
}

void TkvFilterCriteriaItem::SetDisplayValue(const String& Value) {
  if (fDisplayValue == Value) return;
  fDisplayValue = Value;
  Changed();
}

// ---------------------------------------------------------------------------
// The criteria
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvFilterCriteria)
IMPLEMENT_CLASS(TFilterWrapper)

int FilterVersionID(int AVersion) { return AVersion >= 3 ? -2 : -1; }

int FilterVersionFromID(int AID) {
  if (AID == -2) return 3;
  if (AID == -1) return 2;
  return 1;
}

namespace {

// A count read from the stream: every child takes at least six bytes (a list
// flag, a join and a count), so more children than that are a damaged stream.
void CheckChildCount(TStream* AStream, Integer ACount) {
  if (ACount < 0 || static_cast<Int64>(ACount) * 6 > AStream->Size() - AStream->Position()) StreamReadFailure();
}

CriteriaJoin ReadJoin(TStream* AStream) {
  const Byte join = StreamReadByte(AStream);
  if (join > cjNotOr) StreamReadFailure();
  return static_cast<CriteriaJoin>(join);
}

}  // namespace

TkvFilterCriteria::TkvFilterCriteria() : fRoot(new TkvFilterCriteriaItemList(nullptr, cjAnd, this)) {}

TkvFilterCriteria::~TkvFilterCriteria() {
  ++fLockCount;
  fChanged = false;
  delete fRoot;
  fRoot = nullptr;
}

void TkvFilterCriteria::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvFilterCriteria*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    SetDateTimeFormat(source->fDateTimeFormat);
    fMaxValueListCount = source->fMaxValueListCount;
    SetOptions(source->fOptions);
    SetPercentWildcard(source->fPercentWildcard);
    fTranslateBetween = source->fTranslateBetween;
    fTranslateIn = source->fTranslateIn;
    fTranslateLike = source->fTranslateLike;
    fSupportsLike = source->fSupportsLike;
    SetUnderscoreWildcard(source->fUnderscoreWildcard);
    AssignCriteria(source);
    AssignEvents(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvFilterCriteria::CheckChanges() {
  if (!fChanged || fLockCount > 0) return;
  fChanged = false;
  PrepareConditions();
  DoChanged();
}

void TkvFilterCriteria::EndUpdate() {
  --fLockCount;
  CheckChanges();
}

void TkvFilterCriteria::GetBooleanValueText(const Variant& AValue, String& AText) { AText = VarToStr(AValue); }

void TkvFilterCriteria::GetDateTimeValueText(const Variant& AValue, String& AText) {
  AText = fDateTimeFormat.empty() ? VarToStr(AValue) : FormatDateTime(fDateTimeFormat, VarToDateTime(AValue));
}

void TkvFilterCriteria::BuildFilterText(bool AReadable, String& AText) {
  AText.clear();
  if (fRoot->GetCount() == 0) return;
  BuildListText(fRoot, AReadable, AText);
}

void TkvFilterCriteria::BuildListText(TkvFilterCriteriaItemList* AList, bool AReadable, String& AText) {
  AText.clear();
  const CriteriaJoin join = AList->BoolOperatorKind();
  const bool isOr = join == cjOr || join == cjNotOr;
  const String joinWord = AReadable ? FilterCaption(isOr ? kvSFilterOrCaption : kvSFilterAndCaption)
                                    : String(isOr ? "OR" : "AND");
  for (int i = 0; i < AList->GetCount(); ++i) {
    TkvCustomFilterCriteriaItem* child = AList->GetItem(i);
    String part;
    if (child->IsItemList())
      BuildListText(static_cast<TkvFilterCriteriaItemList*>(child), AReadable, part);
    else
      GetConditionText(static_cast<TkvFilterCriteriaItem*>(child), AReadable, part);
    if (i > 0) AText += " " + joinWord + " ";
    AText += "(" + part + ")";
  }
  if (join == cjNotAnd || join == cjNotOr)
    AText = (AReadable ? FilterCaption(kvSFilterNotCaption) : String("NOT")) + " (" + AText + ")";
}

TkvFilterCriteriaItemClass TkvFilterCriteria::GetItemClass() const { return TkvFilterCriteriaItem::StaticClass(); }

void TkvFilterCriteria::GetConditionText(TkvFilterCriteriaItem* ACondition, bool AReadable, String& AText) {
  if (!AReadable && ACondition->Operator()->WritesWholeCondition()) {
    ACondition->Operator()->GetConditionExpression(ACondition->Value(), AText);
    return;
  }
  String field, op, value;
  GetConditionFieldText(ACondition, AReadable, field);
  GetConditionOperatorText(ACondition, AReadable, op);
  GetConditionValueText(ACondition, AReadable, value);
  AText = field + " " + op;
  if (!value.empty()) AText += " " + value;
}

void TkvFilterCriteria::GetConditionFieldText(TkvFilterCriteriaItem* ACondition, bool AReadable, String& AText) {
  AText = AReadable ? ACondition->GetFieldCaption() : ACondition->GetFieldName();
}

void TkvFilterCriteria::GetConditionOperatorText(TkvFilterCriteriaItem* ACondition, bool AReadable, String& AText) {
  TkvFilterOperator* op = ACondition->Operator();
  if (AReadable && (op->ShowsCaption() || fOptions.Contains(fcoShowOperatorDescription)))
    op->GetCaption(AText);
  else
    op->GetSymbol(AText);
}

void TkvFilterCriteria::GetConditionValueText(TkvFilterCriteriaItem* ACondition, bool AReadable, String& AText) {
  AText = ACondition->GetValueText(AReadable);
}

TkvFilterValueListClass TkvFilterCriteria::GetValueListClass() const { return TkvFilterValueList::StaticClass(); }

void TkvFilterCriteria::PrepareConditions() {
  std::vector<TkvFilterCriteriaItemList*> lists{fRoot};
  // Depth first, in children order.
  std::vector<TkvCustomFilterCriteriaItem*> stack{fRoot};
  while (!stack.empty()) {
    TkvCustomFilterCriteriaItem* item = stack.back();
    stack.pop_back();
    if (item->IsItemList()) {
      auto* list = static_cast<TkvFilterCriteriaItemList*>(item);
      for (int i = list->GetCount() - 1; i >= 0; --i) stack.push_back(list->GetItem(i));
    } else if (TkvFilterOperator* op = static_cast<TkvFilterCriteriaItem*>(item)->Operator()) {
      op->PrepareRange();
    }
  }
}

void TkvFilterCriteria::PrepareValue(const Variant& AValue, Variant& AResult) const {
  const TVarType type = VarType(AValue);
  if (type & varArray) {
    AResult = AValue;
    const int count = ArrayCount(AValue);
    const int low = count > 0 ? VarArrayLowBound(AValue, 1) : 0;
    for (int i = 0; i < count; ++i) {
      Variant element;
      PrepareValue(AValue.GetElement(low + i), element);
      AResult.PutElement(low + i, element);
    }
    return;
  }
  switch (type & varTypeMask) {
    case varCurrency: AResult = AValue.AsDouble(); return;
    case varString:
    case varOleStr:
      if (fOptions.Contains(fcoCaseInsensitive)) {
        AResult = AnsiUpperCase(VarToStr(AValue));
        return;
      }
      break;
    default: break;
  }
  AResult = AValue;
}

void TkvFilterCriteria::DoChanged() {
  if (fOnChanged) fOnChanged(this);
}

void TkvFilterCriteria::AssignEvents(const TkvFilterCriteria* Source) { fOnChanged = Source->fOnChanged; }

void TkvFilterCriteria::AssignCriteria(const TkvFilterCriteria* Source) {
  if (IsEqualTo(Source)) return;
  BeginUpdate();
  try {
    Clear();
    TMemoryStream stream;
    Source->WriteData(&stream, fVersion);
    stream.SetPosition(0);
    ReadData(&stream);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TObject* TkvFilterCriteria::GetStoredItemLink(TObject* AItemLink) const { return AItemLink; }

TkvFilterCriteriaItem* TkvFilterCriteria::AddItem(TkvFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                  CriteriaOperator AOperatorKind, const Variant& AValue,
                                                  const String& ADisplayValue) {
  TkvFilterCriteriaItemList* list = AParent ? AParent : fRoot;
  BeginUpdate();
  TkvFilterCriteriaItem* item = nullptr;
  try {
    item = GetItemClass()->Create(list, GetStoredItemLink(AItemLink), AOperatorKind, AValue, ADisplayValue);
    list->Append(item);
    Changed();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

void TkvFilterCriteria::Changed() {
  if (!fRoot) return;
  fChanged = true;
  CheckChanges();
}

TkvFilterCriteriaItem* TkvFilterCriteria::FindItemByItemLink(TObject* AItemLink) const {
  TObject* link = GetStoredItemLink(AItemLink);
  std::vector<TkvCustomFilterCriteriaItem*> stack{fRoot};
  while (!stack.empty()) {
    TkvCustomFilterCriteriaItem* item = stack.back();
    stack.pop_back();
    if (item->IsItemList()) {
      auto* list = static_cast<TkvFilterCriteriaItemList*>(item);
      for (int i = list->GetCount() - 1; i >= 0; --i) stack.push_back(list->GetItem(i));
    } else if (static_cast<TkvFilterCriteriaItem*>(item)->StoredItemLink() == link) {
      return static_cast<TkvFilterCriteriaItem*>(item);
    }
  }
  return nullptr;
}

void TkvFilterCriteria::ReadComponentStream(TStream* AStream) {
  BeginUpdate();
  TFilterWrapper wrapper(nullptr);
  wrapper.SetFilter(this);
  try {
    AStream->ReadComponent(&wrapper);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvFilterCriteria::WriteComponentStream(TStream* AStream) {
  TFilterWrapper wrapper(nullptr);
  wrapper.SetFilter(this);
  AStream->WriteComponent(&wrapper);
}

void TkvFilterCriteria::RestoreDefaults() {
  BeginUpdate();
  SetOptions(TkvFilterCriteriaOptions());
  SetPercentWildcard(U'%');
  fSupportsLike = true;
  fTranslateBetween = false;
  fTranslateIn = false;
  fTranslateLike = false;
  SetUnderscoreWildcard(U'_');
  EndUpdate();
}

bool TkvFilterCriteria::IsNullValue(const Variant& AValue) const {
  return fOptions.Contains(fcoSoftNull) ? VarIsNullOrEmptyString(AValue) : VarIsNull(AValue);
}

void TkvFilterCriteria::ReadData(TStream* AStream) {
  BeginUpdate();
  try {
    Clear();
    const Integer first = StreamReadInteger(AStream);
    const int version = FilterVersionFromID(first);
    fLoadedVersion = static_cast<Byte>(version);
    Integer count = first;
    if (version >= 2) {
      fRoot->SetBoolOperatorKind(ReadJoin(AStream));
      count = StreamReadInteger(AStream);
    }
    CheckChildCount(AStream, count);
    for (Integer i = 0; i < count; ++i) ReadItem(AStream, fRoot, 1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvFilterCriteria::ReadItem(TStream* AStream, TkvFilterCriteriaItemList* AParent, int ADepth) {
  if (ADepth > kvFilterStreamMaxDepth) StreamReadFailure();
  if (StreamReadBoolean(AStream)) {
    const CriteriaJoin join = ReadJoin(AStream);
    TkvFilterCriteriaItemList* list = AParent->AddItemList(join);
    const Integer count = StreamReadInteger(AStream);
    CheckChildCount(AStream, count);
    for (Integer i = 0; i < count; ++i) ReadItem(AStream, list, ADepth + 1);
    return;
  }
  const Byte kind = StreamReadByte(AStream);
  const String displayValue = StreamReadAnsiString(AStream);
  const Integer id = StreamReadInteger(AStream);
  String name;
  if (fLoadedVersion >= 3) name = StreamReadAnsiString(AStream);
  TObject* link = nullptr;
  if (!name.empty()) {
    link = GetItemLinkByName(name);
    if (!link) {
      link = GetItemLinkByID(id);
      if (link) {
        String ownName;
        GetNameByItemLink(link, ownName);
        if (!ownName.empty()) link = nullptr;
      }
    }
  } else {
    link = GetItemLinkByID(id);
  }
  const Variant value = StreamReadVariant(AStream);
  // A kind that names no operator drops the condition, as an unknown item does.
  if (link && kind < kvFilterOperatorKindCount)
    AddItem(AParent, link, static_cast<CriteriaOperator>(kind), value, displayValue);
}

void TkvFilterCriteria::WriteData(TStream* AStream, int AVersion) const {
  const int version = AVersion == 0 ? fVersion : std::min<int>(AVersion, fVersion);
  fSavedVersion = static_cast<Byte>(version);
  if (version >= 2) {
    StreamWriteInteger(AStream, FilterVersionID(version));
    StreamWriteByte(AStream, fRoot->BoolOperatorKind());
  }
  StreamWriteInteger(AStream, fRoot->GetCount());
  for (int i = 0; i < fRoot->GetCount(); ++i) fRoot->GetItem(i)->WriteData(AStream, version);
}

void TkvFilterCriteria::Clear() {
  BeginUpdate();
  try {
    fRoot->Clear();
    fRoot->SetBoolOperatorKind(cjAnd);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvFilterCriteria::RemoveItemsByItemLink(TObject* AItemLink) {
  BeginUpdate();
  bool removed = false;
  while (TkvFilterCriteriaItem* condition = FindItemByItemLink(AItemLink)) {
    TkvFilterCriteriaItemList* list = condition->Parent();
    delete condition;
    removed = true;
    if (list == fRoot) continue;
    if (list->GetCount() == 0) {
      TkvFilterCriteriaItemList* parent = list->Parent();
      delete list;
      while (parent != fRoot && parent->GetCount() == 0) {
        TkvFilterCriteriaItemList* grandParent = parent->Parent();
        delete parent;
        parent = grandParent;
      }
    } else if (list->GetCount() == 1) {
      TkvFilterCriteriaItemList* grandParent = list->Parent();
      TkvCustomFilterCriteriaItem* child = list->fItems.front();
      list->fItems.clear();
      grandParent->Append(child);
      delete list;
    }
  }
  if (removed) {
    Changed();
    EndUpdate();
  } else {
    CancelUpdate();
  }
}

void TkvFilterCriteria::TakeOverTree(TkvFilterCriteria* Source) {
  BeginUpdate();
  try {
    fRoot->Clear();
    fRoot->SetBoolOperatorKind(Source->fRoot->BoolOperatorKind());
    std::vector<TkvCustomFilterCriteriaItem*> children;
    children.swap(Source->fRoot->fItems);
    for (TkvCustomFilterCriteriaItem* child : children) fRoot->Append(child);
    fLoadedVersion = Source->fLoadedVersion;
    Changed();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

namespace {

// Reads a stream on behalf of another criteria: the same options and the same
// item lookups, a tree of its own until the whole stream has been read.
class TkvFilterReadingCriteria final : public TkvFilterCriteria {
 public:
  explicit TkvFilterReadingCriteria(const TkvFilterCriteria* ATarget) : fTarget(ATarget) {
    SetVersion(ATarget->Version());
    SetOptions(ATarget->Options());
    SetPercentWildcard(ATarget->PercentWildcard());
    SetUnderscoreWildcard(ATarget->UnderscoreWildcard());
  }
  int GetIDByItemLink(TObject* AItemLink) const override { return fTarget->GetIDByItemLink(AItemLink); }
  void GetNameByItemLink(TObject* AItemLink, String& AText) const override {
    fTarget->GetNameByItemLink(AItemLink, AText);
  }
  TkvFilterCriteriaItemClass GetItemClass() const override { return fTarget->GetItemClass(); }
  TObject* GetItemLinkByID(int AID) const override { return fTarget->GetItemLinkByID(AID); }
  TObject* GetItemLinkByName(const String& AName) const override { return fTarget->GetItemLinkByName(AName); }

 protected:
  TObject* GetStoredItemLink(TObject* AItemLink) const override { return fTarget->StoredItemLinkOf(AItemLink); }

 private:
  const TkvFilterCriteria* fTarget;
};

}  // namespace

void TkvFilterCriteria::LoadFromStream(TStream* AStream) {
  TkvFilterReadingCriteria reading(this);
  reading.ReadData(AStream);
  TakeOverTree(&reading);
}

bool TkvFilterCriteria::IsEqualTo(const TkvFilterCriteria* AOther) const {
  TMemoryStream mine, theirs;
  WriteData(&mine, AOther->fVersion);
  AOther->WriteData(&theirs, fVersion);
  return StreamsEqual(&mine, &theirs);
}

bool TkvFilterCriteria::AcceptsRecord(int ARecordIndex) { return EvaluateList(fRoot, ARecordIndex); }

namespace {

// Folds the answer A of a list's child AIndex into the list's AResult by the join.
bool JoinAnswer(CriteriaJoin AJoin, int AIndex, bool AResult, bool A) {
  if (AIndex == 0) return (AJoin == cjAnd || AJoin == cjOr) ? A : !A;
  switch (AJoin) {
    case cjAnd: return AResult && A;
    case cjOr: return AResult || A;
    case cjNotAnd: return AResult || !A;
    case cjNotOr: return AResult && !A;
  }
  return AResult;
}

}  // namespace

bool TkvFilterCriteria::EvaluateList(TkvFilterCriteriaItemList* AList, int ARecordIndex) {
  bool result = true;
  const CriteriaJoin join = AList->BoolOperatorKind();
  for (int i = 0; i < AList->GetCount(); ++i) {
    TkvCustomFilterCriteriaItem* child = AList->GetItem(i);
    const bool a = child->IsItemList() ? EvaluateList(static_cast<TkvFilterCriteriaItemList*>(child), ARecordIndex)
                                       : EvaluateCondition(static_cast<TkvFilterCriteriaItem*>(child), ARecordIndex);
    result = JoinAnswer(join, i, result, a);
  }
  return result;
}

bool TkvFilterCriteria::EvaluateCondition(TkvFilterCriteriaItem* ACondition, int ARecordIndex) {
  Variant raw;
  ACondition->GetDataValue(ARecordIndex, raw);
  return EvaluateConditionOn(ACondition, raw);
}

bool TkvFilterCriteria::EvaluateConditionOn(TkvFilterCriteriaItem* ACondition, const Variant& ARaw) {
  try {
    Variant value;
    PrepareValue(ARaw, value);
    TkvFilterOperator* op = ACondition->Operator();
    if (fOptions.Contains(fcoIgnoreNull) && !op->IsNullTest() && IsNullValue(value)) return false;
    return op->Matches(value, ACondition->PreparedValue());
  } catch (const EVariantError&) {
    if (fOptions.Contains(fcoSoftCompare)) return false;
    throw;
  }
}

void TkvFilterCriteria::SetDateTimeFormat(const String& Value) {
  if (fDateTimeFormat == Value) return;
  fDateTimeFormat = Value;
  Changed();
}

void TkvFilterCriteria::SetOptions(TkvFilterCriteriaOptions Value) {
  if (fOptions == Value) return;
  fOptions = Value;
  Changed();
}

void TkvFilterCriteria::SetPercentWildcard(char32_t Value) {
  if (fPercentWildcard == Value) return;
  fPercentWildcard = Value;
  Changed();
}

void TkvFilterCriteria::SetUnderscoreWildcard(char32_t Value) {
  if (fUnderscoreWildcard == Value) return;
  fUnderscoreWildcard = Value;
  Changed();
}

namespace {

const char* const kOptionNames[] = {"fcoCaseInsensitive", "fcoShowOperatorDescription", "fcoSoftNull",
                                    "fcoSoftCompare", "fcoIgnoreNull"};

char32_t ReadWildcard(TReader* AReader) {
  const String text = AReader->ReadString();
  return text.empty() ? U'\0' : Utf8CharAt(text, 0);
}

}  // namespace

void TkvFilterCriteria::DefineFilterProperties(TFiler* Filer) {
  Filer->DefineProperty(
      "MaxValueListCount", [this](TReader* reader) { fMaxValueListCount = reader->ReadInteger(); },
      [this](TWriter* writer) { writer->WriteInteger(fMaxValueListCount); }, fMaxValueListCount != 0);
  Filer->DefineProperty(
      "Options",
      [this](TReader* reader) { SetOptions(SetFromNames<TkvFilterCriteriaOption>(reader->ReadSet(), kOptionNames)); },
      [this](TWriter* writer) { writer->WriteSet(SetNames(fOptions, kOptionNames)); },
      !fOptions.Empty());
  Filer->DefineProperty(
      "PercentWildcard", [this](TReader* reader) { SetPercentWildcard(ReadWildcard(reader)); },
      [this](TWriter* writer) { writer->WriteString(Utf8Char(fPercentWildcard)); }, fPercentWildcard != U'%');
  Filer->DefineProperty(
      "UnderscoreWildcard", [this](TReader* reader) { SetUnderscoreWildcard(ReadWildcard(reader)); },
      [this](TWriter* writer) { writer->WriteString(Utf8Char(fUnderscoreWildcard)); }, fUnderscoreWildcard != U'_');
}

void TFilterWrapper::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  if (fFilter) fFilter->DefineFilterProperties(Filer);
}

// ---------------------------------------------------------------------------
// Value lists
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvFilterValueItem)
IMPLEMENT_CLASS(TkvFilterValueList)
IMPLEMENT_CLASS(TkvDataFilterValueList)

TkvFilterValueList* TkvFilterValueListMeta::Create(TkvFilterCriteria* ACriteria) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ACriteria);
}

int TkvFilterValueList::CompareItem(int AIndex, const Variant& AValue, const String& ADisplayText) const {
  const TkvFilterValueItem& item = GetItem(AIndex);
  if (fSortByDisplayText) {
    if (fCriteria->Options().Contains(fcoCaseInsensitive))
      return AnsiCompareStr(AnsiUpperCase(item.DisplayText), AnsiUpperCase(ADisplayText));
    return AnsiCompareStr(item.DisplayText, ADisplayText);
  }
  Variant a, b;
  fCriteria->PrepareValue(item.Value, a);
  fCriteria->PrepareValue(AValue, b);
  return VarCompareEx(a, b);
}

void TkvFilterValueList::InsertItem(int AIndex, TkvValueListEntryKind AKind, const Variant& AValue,
                                    const String& ADisplayText) {
  fItems.insert(fItems.begin() + AIndex, new TkvFilterValueItem(AKind, AValue, ADisplayText));
}

void TkvFilterValueList::Add(TkvValueListEntryKind AKind, const Variant& AValue, const String& ADisplayText,
                             bool AAppend) {
  if (AKind == vlkRecent) {
    int separator = GetRecentSeparatorIndex();
    if (separator == -1) {
      InsertItem(0, vlkRecentSeparator, Variant::Null(), String());
      separator = 0;
    }
    InsertItem(separator, AKind, AValue, ADisplayText);
    return;
  }
  if (AKind != vlkValue) {
    InsertItem(GetStartValueIndex(), AKind, AValue, ADisplayText);
    return;
  }
  if (AAppend) {
    InsertItem(GetCount(), AKind, AValue, ADisplayText);
    return;
  }
  if (GetMaxCount() != 0 && GetCount() >= GetMaxCount()) return;
  int index = 0;
  if (!Find(AValue, ADisplayText, index)) InsertItem(index, AKind, AValue, ADisplayText);
}

void TkvFilterValueList::Clear() {
  for (TkvFilterValueItem* item : fItems) delete item;
  fItems.clear();
}

bool TkvFilterValueList::Find(const Variant& AValue, const String& ADisplayText, int& AIndex) const {
  const int separator = GetRecentSeparatorIndex();
  for (int i = 0; i < separator; ++i)
    if (fItems[static_cast<size_t>(i)]->Kind == vlkRecent && CompareItem(i, AValue, ADisplayText) == 0) {
      AIndex = i;
      return true;
    }
  int low = GetStartValueIndex();
  int high = GetCount() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int compare = CompareItem(middle, AValue, ADisplayText);
    if (compare == 0) {
      AIndex = middle;
      return true;
    }
    if (compare < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  AIndex = low;
  return false;
}

int TkvFilterValueList::GetIndexByCriteriaItem(TkvFilterCriteriaItem* ACondition) const {
  if (!ACondition) return FindFirstOfKind(vlkAll);
  const CriteriaOperator kind = ACondition->OperatorKind();
  if ((kind == coEqual || kind == coNotEqual) && ACondition->IsNullValue(ACondition->Value()))
    return FindFirstOfKind(kind == coEqual ? vlkBlanks : vlkNonBlanks);
  int index = -1;
  if (kind == coEqual && Find(ACondition->Value(), ACondition->DisplayValue(), index)) return index;
  return FindFirstOfKind(vlkCustom);
}

void TkvFilterValueList::Delete(int Index) {
  delete fItems.at(static_cast<size_t>(Index));
  fItems.erase(fItems.begin() + Index);
}

int TkvFilterValueList::FindItemByKind(TkvValueListEntryKind AKind, const Variant& AValue) const {
  for (int i = 0; i < GetCount(); ++i) {
    const TkvFilterValueItem& item = GetItem(i);
    if (item.Kind == AKind && (VarIsNull(AValue) || VarCompareEx(item.Value, AValue) == 0)) return i;
  }
  return -1;
}

int TkvFilterValueList::FindFirstOfKind(TkvValueListEntryKind AKind) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i).Kind == AKind) return i;
  return -1;
}

int TkvFilterValueList::FindValue(const Variant& AValue) const {
  int index = -1;
  return Find(AValue, VarToStr(AValue), index) ? index : -1;
}

int TkvFilterValueList::GetStartValueIndex() const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i).Kind == vlkValue) return i;
  return GetCount();
}

int TkvFilterValueList::GetRecentSeparatorIndex() const {
  for (int i = 0; i < GetCount(); ++i) {
    if (GetItem(i).Kind == vlkRecentSeparator) return i;
    if (GetItem(i).Kind != vlkRecent) break;
  }
  return -1;
}

int TkvFilterValueList::GetMaxCount() const { return fCriteria->MaxValueListCount(); }

namespace {

// The values and texts a value list was loaded with so far. A value or text
// exactly like an earlier one is already in the list (or was refused when the
// list was full): only the first record of each runs the comparison the list
// sorts by, and only it is asked for its display text when the list sorts by
// value. Values without a plain scalar form always take the list's own way.
class TRepeats {
 public:
  bool IsRepeatedText(const String& AText) { return !fTexts.insert(AText).second; }
  bool IsRepeatedValue(const Variant& AValue) {
    const TVarType type = AValue.VType();
    switch (type) {
      case varString:
        return !fTexts.insert(AValue.AsString()).second;
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord:
      case varLongWord:
      case varInt64:
      case varBoolean:
        return !fScalars.insert({type, static_cast<UInt64>(AValue.AsInt64())}).second;
      case varDouble:
      case varDate: {
        const double number = AValue.AsDouble();
        if (std::isnan(number)) return false;
        UInt64 bits = 0;
        std::memcpy(&bits, &number, sizeof(bits));
        return !fScalars.insert({type, bits}).second;
      }
      default:
        return false;
    }
  }

 private:
  struct TScalarHash {
    std::size_t operator()(const std::pair<TVarType, UInt64>& AKey) const {
      return std::hash<UInt64>()(AKey.second * 31 + AKey.first);
    }
  };
  std::unordered_set<String> fTexts;
  std::unordered_set<std::pair<TVarType, UInt64>, TScalarHash> fScalars;
};

}  // namespace

TkvDataFilterCriteria* TkvDataFilterValueList::DataFilter() const {
  return static_cast<TkvDataFilterCriteria*>(Criteria());
}

void TkvDataFilterValueList::Load(int AItemIndex, bool AInitSortByDisplayText, bool AUseFilteredValues) {
  TkvDataFilterCriteria* filter = DataFilter();
  TkvCustomDataController* controller = filter->DataController();
  controller->CheckItemIndex(AItemIndex);
  Clear();
  if (AInitSortByDisplayText) SetSortByDisplayText(controller->IsTextCompareItem(AItemIndex));
  Add(vlkAll, Variant::Null(), FilterCaption(kvSFilterBoxAllCaption), false);
  Add(vlkCustom, Variant::Null(), FilterCaption(kvSFilterBoxCustomCaption), false);
  TkvCustomDataField* field = controller->GetItemField(AItemIndex);
  bool blanks = false;
  bool filtered = AUseFilteredValues;
  if (controller->IsProviderBuffered()) {
    blanks = true;
  } else {
    const bool useFiltered = AUseFilteredValues && controller->GetFilteredRecordCount() > 0;
    if (!useFiltered) filtered = false;
    const int count = useFiltered ? controller->GetFilteredRecordCount() : controller->GetRecordCount();
    TRepeats repeats;
    const bool byText = SortByDisplayText();
    for (int i = 0; i < count; ++i) {
      const int record = useFiltered ? controller->GetFilteredRecordIndex(i) : i;
      const Variant value = controller->GetFilterDataValue(record, field);
      if (filter->IsNullValue(value)) {
        blanks = true;
        continue;
      }
      if (byText) {
        String text = controller->GetFilterDisplayText(record, AItemIndex);
        if (!repeats.IsRepeatedText(text)) Add(vlkValue, value, text, false);
      } else if (!repeats.IsRepeatedValue(value)) {
        Add(vlkValue, value, controller->GetFilterDisplayText(record, AItemIndex), false);
      }
    }
  }
  if (blanks) Add(vlkBlanks, Variant::Null(), FilterCaption(kvSFilterBoxBlanksCaption), false);
  bool nonBlanks = blanks;
  if (!nonBlanks && filtered) {
    TkvFilterCriteriaItem* condition = filter->FindItemByItemLink(field);
    nonBlanks = condition && condition->Operator()->InheritsFrom(TkvFilterNotNullOperator::StaticClass());
  }
  if (nonBlanks) Add(vlkNonBlanks, Variant::Null(), FilterCaption(kvSFilterBoxNonBlanksCaption), false);
  if (filter->OnGetValueList()) filter->OnGetValueList()(filter, AItemIndex, this);
}

// ---------------------------------------------------------------------------
// The data controller's filter
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvDataFilterCriteria)
IMPLEMENT_CLASS(TkvDataFilterCriteriaItem)
IMPLEMENT_CLASS(TkvDataFilterList)

TkvDataFilterCriteria* TkvDataFilterCriteriaMeta::Create(TkvCustomDataController* ADataController) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ADataController);
}

TkvDataFilterCriteria::TkvDataFilterCriteria(TkvCustomDataController* ADataController)
    : fDataController(ADataController) {
  SetVersion(3);
}

TkvDataFilterCriteria::~TkvDataFilterCriteria() {
  fDestroying = true;
  if (fDataController) {
    TkvDataFilterList* extra = fDataController->Filters();
    if (extra) extra->Remove(this);
  }
  fActive = false;
}

void TkvDataFilterCriteria::Assign(const TPersistent* Source) {
  TkvFilterCriteria::Assign(Source);
  if (const auto* source = dynamic_cast<const TkvDataFilterCriteria*>(Source)) SetActive(source->fActive);
}

int TkvDataFilterCriteria::GetIDByItemLink(TObject* AItemLink) const { return fDataController->GetItemID(AItemLink); }

void TkvDataFilterCriteria::GetNameByItemLink(TObject* AItemLink, String& AText) const {
  AText = AItemLink ? fDataController->GetItemName(AItemLink) : String();
}

TkvFilterCriteriaItemClass TkvDataFilterCriteria::GetItemClass() const {
  return TkvDataFilterCriteriaItem::StaticClass();
}

TObject* TkvDataFilterCriteria::GetItemLinkByID(int AID) const { return fDataController->FindItemByID(AID); }

TObject* TkvDataFilterCriteria::GetItemLinkByName(const String& AName) const {
  return fDataController->FindItemByName(AName);
}

TkvFilterValueListClass TkvDataFilterCriteria::GetValueListClass() const {
  return TkvDataFilterValueList::StaticClass();
}

bool TkvDataFilterCriteria::IsExtraFilter() const {
  const TkvDataFilterList* extra = fDataController ? fDataController->Filters() : nullptr;
  return extra && extra->IndexOf(this) >= 0;
}

void TkvDataFilterCriteria::DoChanged() {
  if (IsExtraFilter() || fDestroying || !fDataController || fDataController->IsDestroying() ||
      fDataController->IsLoading())
    return;
  if (!fDataController->Provider()->TracksCurrentRecord()) {
    // A handler of the post may free the controller, and this filter with it.
    TkvDataListenerLink guard(fDataController);
    fDataController->Post();
    if (!guard.Alive()) return;
  }
  fDataController->FilterChanged();
  TkvFilterCriteria::DoChanged();
}

void TkvDataFilterCriteria::AssignEvents(const TkvFilterCriteria* Source) {
  TkvFilterCriteria::AssignEvents(Source);
  if (const auto* source = dynamic_cast<const TkvDataFilterCriteria*>(Source))
    fOnGetValueList = source->fOnGetValueList;
}

TObject* TkvDataFilterCriteria::GetStoredItemLink(TObject* AItemLink) const {
  if (!AItemLink) return nullptr;
  if (TkvCustomDataField* field = fDataController->Fields()->FieldByItem(AItemLink)) return field;
  return dynamic_cast<TkvCustomDataField*>(AItemLink);
}

TkvFilterCriteriaItem* TkvDataFilterCriteria::AddItem(TkvFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                      CriteriaOperator AOperatorKind, const Variant& AValue,
                                                      const String& ADisplayValue) {
  return TkvFilterCriteria::AddItem(AParent, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

TkvFilterCriteriaItem* TkvDataFilterCriteria::FindItemByItemLink(TObject* AItemLink) const {
  return TkvFilterCriteria::FindItemByItemLink(AItemLink);
}

TkvFilterValueList* TkvDataFilterCriteria::CreateValueList() { return GetValueListClass()->Create(this); }

bool TkvDataFilterCriteria::IsFiltering() const {
  return fActive && !IsEmpty() && !fDataController->IsProviderBuffered();
}

void TkvDataFilterCriteria::SetActive(bool Value) {
  if (fActive == Value) return;
  fActive = Value;
  Changed();
}

void TkvDataFilterCriteria::DefineProperties(TFiler* Filer) {
  TkvFilterCriteria::DefineProperties(Filer);
  DefineFilterProperties(Filer);
}

void TkvDataFilterCriteria::DefineFilterProperties(TFiler* Filer) {
  TkvFilterCriteria::DefineFilterProperties(Filer);
  Filer->DefineProperty(
      "Active", [this](TReader* reader) { SetActive(reader->ReadBoolean()); },
      [this](TWriter* writer) { writer->WriteBoolean(fActive); }, fActive);
  Filer->DefineBinaryProperty(
      "Criteria", [this](TStream* stream) { ReadData(stream); }, [this](TStream* stream) { SaveToStream(stream); },
      HasStoredData());
}

TkvDataFilterCriteria* TkvDataFilterCriteriaItem::DataFilter() const {
  return static_cast<TkvDataFilterCriteria*>(GetCriteria());
}

TkvCustomDataField* TkvDataFilterCriteriaItem::Field() const {
  return static_cast<TkvCustomDataField*>(StoredItemLink());
}

TObject* TkvDataFilterCriteriaItem::GetItemLink() const {
  TkvCustomDataField* field = Field();
  return field ? field->Item() : nullptr;
}

void TkvDataFilterCriteriaItem::GetDataValue(int ARecordIndex, Variant& AValue) const {
  TkvCustomDataField* field = Field();
  AValue = field ? DataFilter()->DataController()->GetFilterDataValue(ARecordIndex, field) : Variant::Null();
}

String TkvDataFilterCriteriaItem::GetFieldCaption() const {
  TkvCustomDataField* field = Field();
  if (!field || !field->Item()) return String();
  TkvCustomDataController* controller = DataFilter()->DataController();
  const int index = controller->ItemIndexOfField(field);
  return index < 0 ? String() : controller->GetItemDisplayName(index);
}

String TkvDataFilterCriteriaItem::GetFieldName() const {
  TkvCustomDataField* field = Field();
  if (!field || !field->Item()) return String();
  TkvCustomDataController* controller = DataFilter()->DataController();
  const int index = controller->ItemIndexOfField(field);
  return index < 0 ? String() : controller->GetItemCaption(index);
}

// The record test --------------------------------------------------------------

namespace {

// The order of the general comparison for two numbers: NaN after every number
// and equal to itself.
template <class T>
int CompareNumbersAs(T A, T B) {
  const bool nanA = A != A, nanB = B != B;
  if (nanA || nanB) return static_cast<int>(nanA) - static_cast<int>(nanB);
  return (B < A) - (A < B);
}

// A constant the direct road compares: a number (not a date stamp, currency or
// BCD value, which compare by their own rules).
bool DirectConstant(const Variant& AValue, bool& AIsInteger, Int64& AInteger, long double& ANumber) {
  const TVarType type = VarType(AValue);
  if (IsPlainInteger(type)) {
    AIsInteger = true;
    AInteger = AValue.AsInt64();
    ANumber = static_cast<long double>(AInteger);
    return true;
  }
  if (type != varSingle && type != varDouble && type != varDate) return false;
  AIsInteger = false;
  ANumber = AValue.AsDouble();
  return true;
}

}  // namespace

TkvFilterRecordTest::TkvFilterRecordTest(TkvDataFilterCriteria* ACriteria) : fCriteria(ACriteria) {
  if (TkvCustomDataController* controller = ACriteria->DataController()) fStorage = controller->DataStorage();
  fNodes.reserve(8);
  AddNode(ACriteria->Root());
}

int TkvFilterRecordTest::AddNode(TkvCustomFilterCriteriaItem* AItem) {
  const int index = static_cast<int>(fNodes.size());
  fNodes.emplace_back();
  if (AItem->IsItemList()) {
    auto* list = static_cast<TkvFilterCriteriaItemList*>(AItem);
    std::vector<int> children;
    for (int i = 0; i < list->GetCount(); ++i) children.push_back(AddNode(list->GetItem(i)));
    TNode& node = fNodes[static_cast<size_t>(index)];
    node.Kind = TNodeKind::List;
    node.Join = list->BoolOperatorKind();
    node.First = static_cast<int>(fChildren.size());
    node.Count = static_cast<int>(children.size());
    fChildren.insert(fChildren.end(), children.begin(), children.end());
    return index;
  }
  auto* condition = static_cast<TkvFilterCriteriaItem*>(AItem);
  TNode node;
  node.Condition = condition;
  if (PrepareDirect(node, condition)) {
    node.Kind = TNodeKind::Direct;
    ++fDirectCount;
  }
  fNodes[static_cast<size_t>(index)] = node;
  return index;
}

bool TkvFilterRecordTest::PrepareDirect(TNode& ANode, TkvFilterCriteriaItem* ACondition) const {
  // Only the data filter's own conditions and operators: a descendant may
  // read or compare its values otherwise.
  if (!fStorage || ACondition->ClassType() != TkvDataFilterCriteriaItem::StaticClass()) return false;
  TkvFilterOperator* op = ACondition->Operator();
  if (!op) return false;
  const TMetaClass* opClass = op->ClassType();
  if (opClass == TkvFilterEqualOperator::StaticClass()) ANode.Test = TTest::Equal;
  else if (opClass == TkvFilterNotEqualOperator::StaticClass()) ANode.Test = TTest::NotEqual;
  else if (opClass == TkvFilterLessOperator::StaticClass()) ANode.Test = TTest::Less;
  else if (opClass == TkvFilterLessEqualOperator::StaticClass()) ANode.Test = TTest::LessEqual;
  else if (opClass == TkvFilterGreaterOperator::StaticClass()) ANode.Test = TTest::Greater;
  else if (opClass == TkvFilterGreaterEqualOperator::StaticClass()) ANode.Test = TTest::GreaterEqual;
  else if (opClass == TkvFilterBetweenOperator::StaticClass()) ANode.Test = TTest::Between;
  else if (opClass == TkvFilterNotBetweenOperator::StaticClass()) ANode.Test = TTest::NotBetween;
  else return false;

  TkvCustomDataField* field = static_cast<TkvDataFilterCriteriaItem*>(ACondition)->Field();
  TkvCustomDataController* controller = fCriteria->DataController();
  if (!field || !controller->FiltersByStoredValues(field)) return false;
  TkvValueDef* def = field->ValueDef();
  if (!def || def->Owner() != fStorage->ValueDefs() || def->BufferSize() == 0) return false;
  const TkvValueTypeClass type = def->ValueTypeClass();
  if (type == TkvStringValueType::StaticClass()) return PrepareDirectText(ANode, ACondition, def);
  bool storedInteger = true;
  if (type == TkvSmallintValueType::StaticClass()) ANode.Stored = TStored::Smallint;
  else if (type == TkvIntegerValueType::StaticClass()) ANode.Stored = TStored::Integer;
  else if (type == TkvWordValueType::StaticClass()) ANode.Stored = TStored::Word;
  else if (type == TkvLargeIntValueType::StaticClass()) ANode.Stored = TStored::LargeInt;
  else if (type == TkvFloatValueType::StaticClass() || type == TkvDateTimeValueType::StaticClass()) {
    ANode.Stored = TStored::Double;
    storedInteger = false;
  } else {
    return false;
  }
  ANode.Offset = def->Offset();

  const Variant& value = ACondition->PreparedValue();
  bool lowInteger = true, highInteger = true;
  if (ANode.Test == TTest::Between || ANode.Test == TTest::NotBetween) {
    if (ArrayCount(value) < 2 ||
        !DirectConstant(ArrayElement(value, 0), lowInteger, ANode.LowInt, ANode.Low) ||
        !DirectConstant(ArrayElement(value, 1), highInteger, ANode.HighInt, ANode.High))
      return false;
  } else {
    if (!DirectConstant(value, lowInteger, ANode.LowInt, ANode.Low)) return false;
    highInteger = lowInteger;
  }
  if (ANode.Test != TTest::Between && ANode.Test != TTest::NotBetween) {
    ANode.HighInt = ANode.LowInt;
    ANode.High = ANode.Low;
  }
  // Each test as a range of the general comparison's order.
  switch (ANode.Test) {
    case TTest::Equal: break;
    case TTest::NotEqual: ANode.Outside = true; break;
    case TTest::Less: ANode.HighOpen = ANode.Outside = true; break;
    case TTest::LessEqual: ANode.LowOpen = true; break;
    case TTest::Greater: ANode.LowMin = 1; ANode.HighOpen = true; break;
    case TTest::GreaterEqual: ANode.HighOpen = true; break;
    case TTest::Between: break;
    case TTest::NotBetween: ANode.Outside = true; break;
  }
  if (storedInteger && lowInteger && highInteger) ANode.Compare = TCompare::Integers;
  else if (!storedInteger && !lowInteger && !highInteger) ANode.Compare = TCompare::Doubles;
  else ANode.Compare = TCompare::Mixed;
  // Every Null record gets the answer of the general test for Null; a test
  // that would raise one keeps the general road.
  try {
    ANode.NullAccepted = fCriteria->EvaluateConditionOn(ACondition, Variant::Null());
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool TkvFilterRecordTest::PrepareDirectText(TNode& ANode, TkvFilterCriteriaItem* ACondition,
                                            TkvValueDef* ADef) const {
  // Two texts are equal when their bytes are; a filter that ignores case
  // compares upper-cased texts, which only the general test makes.
  if (ANode.Test != TTest::Equal && ANode.Test != TTest::NotEqual) return false;
  if (fCriteria->Options().Contains(fcoCaseInsensitive)) return false;
  const Variant& value = ACondition->PreparedValue();
  if (VarType(value) != varString) return false;
  ANode.Stored = TStored::Text;
  ANode.Offset = ADef->Offset();
  ANode.Text = value.AsString();
  try {
    ANode.NullAccepted = fCriteria->EvaluateConditionOn(ACondition, Variant::Null());
  } catch (const Exception&) {
    return false;
  }
  return true;
}

const String* TkvFilterRecordTest::StoredText(const Byte* AData) {
  const String* text = nullptr;
  std::memcpy(&text, AData, sizeof(text));
  return text;
}

bool TkvFilterRecordTest::Accepts(int ARecordIndex) { return EvaluateNode(fNodes.front(), ARecordIndex); }

bool TkvFilterRecordTest::EvaluateNode(const TNode& ANode, int ARecordIndex) {
  switch (ANode.Kind) {
    case TNodeKind::Direct: return EvaluateDirect(ANode, ARecordIndex);
    case TNodeKind::General: return fCriteria->EvaluateCondition(ANode.Condition, ARecordIndex);
    case TNodeKind::List: break;
  }
  bool result = true;
  for (int i = 0; i < ANode.Count; ++i) {
    const TNode& child = fNodes[static_cast<size_t>(fChildren[static_cast<size_t>(ANode.First + i)])];
    result = JoinAnswer(ANode.Join, i, result, EvaluateNode(child, ARecordIndex));
  }
  return result;
}

bool TkvFilterRecordTest::EvaluateDirect(const TNode& ANode, int ARecordIndex) {
  const Byte* record = fStorage->RecordData(ARecordIndex);
  if (!record || record[ANode.Offset] == 0) return ANode.NullAccepted;
  const Byte* data = record + ANode.Offset + 1;
  switch (ANode.Stored) {
    case TStored::Smallint: return MatchesStored<Smallint>(ANode, data);
    case TStored::Integer: return MatchesStored<Integer>(ANode, data);
    case TStored::Word: return MatchesStored<Word>(ANode, data);
    case TStored::LargeInt: return MatchesStored<Int64>(ANode, data);
    case TStored::Double: return MatchesStored<double>(ANode, data);
    case TStored::Text: {
      const String* text = StoredText(data);
      if (!text) return ANode.NullAccepted;
      return (*text == ANode.Text) == (ANode.Test == TTest::Equal);
    }
  }
  return false;
}

namespace {

// A node's range with its bounds as the comparison takes them.
template <class C>
struct TNumberRange {
  C Low, High;
  int LowMin, HighMax;
  bool LowOpen, HighOpen, Outside;

  bool Contains(C AValue) const {
    return ((LowOpen || CompareNumbersAs(AValue, Low) >= LowMin) &&
            (HighOpen || CompareNumbersAs(AValue, High) <= HighMax)) != Outside;
  }
};

template <class C, class N>
TNumberRange<C> RangeOf(const N& ANode) {
  TNumberRange<C> range{};
  if constexpr (std::is_same_v<C, Int64>) {
    range.Low = ANode.LowInt;
    range.High = ANode.HighInt;
  } else {
    range.Low = static_cast<C>(ANode.Low);
    range.High = static_cast<C>(ANode.High);
  }
  range.LowMin = ANode.LowMin;
  range.HighMax = ANode.HighMax;
  range.LowOpen = ANode.LowOpen;
  range.HighOpen = ANode.HighOpen;
  range.Outside = ANode.Outside;
  return range;
}

template <class T>
T LoadStored(const Byte* AData) {
  T stored;
  std::memcpy(&stored, AData, sizeof(T));
  return stored;
}

}  // namespace

template <class T>
bool TkvFilterRecordTest::MatchesStored(const TNode& ANode, const Byte* AData) {
  const T stored = LoadStored<T>(AData);
  if constexpr (std::is_integral_v<T>) {
    if (ANode.Compare == TCompare::Integers) return RangeOf<Int64>(ANode).Contains(stored);
  } else {
    if (ANode.Compare == TCompare::Doubles) return RangeOf<double>(ANode).Contains(stored);
  }
  return RangeOf<long double>(ANode).Contains(stored);
}

template <class F>
void TkvFilterRecordTest::KeepRecords(int ARecordCount, int ASkip, bool ANullKept, std::vector<int>& ARecords,
                                      F&& APasses) const {
  // Whole blocks of records are tested without a branch on the answer and
  // their passing indexes appended at once; the list keeps its capacity.
  constexpr int kBlock = 256;
  int block[kBlock];
  ARecords.clear();
  const int mainCount = std::min(ARecordCount, fStorage->RecordCount());
  for (int first = 0; first < mainCount; first += kBlock) {
    const int last = std::min(mainCount, first + kBlock);
    int kept = 0;
    for (int r = first; r < last; ++r) {
      const Byte* record = fStorage->MainRecordData(r);
      block[kept] = r;
      kept += static_cast<int>((r == ASkip) | (record ? APasses(record) : ANullKept));
    }
    ARecords.insert(ARecords.end(), block, block + kept);
  }
  // Records past the stored ones hold nothing yet.
  for (int r = std::max(mainCount, 0); r < ARecordCount; ++r)
    if (r == ASkip || ANullKept) ARecords.push_back(r);
}

template <class T>
void TkvFilterRecordTest::FillStored(const TNode& ANode, bool ANegate, int ARecordCount, int ASkip,
                                     std::vector<int>& ARecords) const {
  // The comparison is chosen once for the pass.
  if constexpr (std::is_integral_v<T>) {
    if (ANode.Compare == TCompare::Integers) return FillInRange<T, Int64>(ANode, ANegate, ARecordCount, ASkip, ARecords);
  } else {
    if (ANode.Compare == TCompare::Doubles) return FillInRange<T, double>(ANode, ANegate, ARecordCount, ASkip, ARecords);
  }
  FillInRange<T, long double>(ANode, ANegate, ARecordCount, ASkip, ARecords);
}

template <class T, class C>
void TkvFilterRecordTest::FillInRange(const TNode& ANode, bool ANegate, int ARecordCount, int ASkip,
                                      std::vector<int>& ARecords) const {
  const int offset = ANode.Offset;
  const bool nullKept = ANode.NullAccepted != ANegate;
  TNumberRange<C> range = RangeOf<C>(ANode);
  range.Outside = range.Outside != ANegate;
  KeepRecords(ARecordCount, ASkip, nullKept, ARecords, [offset, nullKept, range](const Byte* ARecord) {
    return ARecord[offset] == 0 ? nullKept : range.Contains(static_cast<C>(LoadStored<T>(ARecord + offset + 1)));
  });
}

namespace {

template <class W>
W LoadWord(const char* AData) {
  W word;
  std::memcpy(&word, AData, sizeof(W));
  return word;
}

// The text a filter looks for, its first and last bytes read once as
// words: a stored text of the same length compares by two word loads, and
// only a text longer than 16 bytes compares its middle by memcmp. Every load
// lies inside both texts.
class TWantedText {
 public:
  explicit TWantedText(std::string_view AText) : fText(AText) {
    const size_t n = fText.size();
    if (n >= 8) {
      fHead = LoadWord<uint64_t>(fText.data());
      fTail = LoadWord<uint64_t>(fText.data() + n - 8);
    } else if (n >= 4) {
      fHead = LoadWord<uint32_t>(fText.data());
      fTail = LoadWord<uint32_t>(fText.data() + n - 4);
    }
  }
  bool Equals(std::string_view AText) const {
    const size_t n = AText.size();
    if (n != fText.size()) return false;
    const char* p = AText.data();
    if (n >= 8)
      return LoadWord<uint64_t>(p) == fHead && LoadWord<uint64_t>(p + n - 8) == fTail &&
             (n <= 16 || std::memcmp(p + 8, fText.data() + 8, n - 16) == 0);
    if (n >= 4) return LoadWord<uint32_t>(p) == fHead && LoadWord<uint32_t>(p + n - 4) == fTail;
    return n == 0 || (p[0] == fText[0] && p[n / 2] == fText[n / 2] && p[n - 1] == fText[n - 1]);
  }

 private:
  std::string_view fText;
  uint64_t fHead = 0, fTail = 0;
};

}  // namespace

void TkvFilterRecordTest::FillTexts(const TNode& ANode, bool ANegate, int ARecordCount, int ASkip,
                                    std::vector<int>& ARecords) const {
  const int offset = ANode.Offset;
  const bool nullKept = ANode.NullAccepted != ANegate;
  // Kept when equal to the constant under Equal, unequal under NotEqual, the
  // other way round under NOT.
  const bool keptWhenEqual = (ANode.Test == TTest::Equal) != ANegate;
  const TWantedText wanted(ANode.Text);
  KeepRecords(ARecordCount, ASkip, nullKept, ARecords, [&](const Byte* ARecord) {
    const String* text = ARecord[offset] != 0 ? StoredText(ARecord + offset + 1) : nullptr;
    return text ? wanted.Equals(*text) == keptWhenEqual : nullKept;
  });
}

bool TkvFilterRecordTest::FillDirectly(int ARecordCount, std::vector<int>& ARecords, int ASkip, bool& ARemoved) {
  // A root holding one direct condition: its answer, or the opposite under NOT.
  const TNode& root = fNodes.front();
  if (root.Kind != TNodeKind::List || root.Count != 1) return false;
  const TNode& leaf = fNodes[static_cast<size_t>(fChildren[static_cast<size_t>(root.First)])];
  if (leaf.Kind != TNodeKind::Direct) return false;
  const bool negate = root.Join == cjNotAnd || root.Join == cjNotOr;
  switch (leaf.Stored) {
    case TStored::Smallint: FillStored<Smallint>(leaf, negate, ARecordCount, ASkip, ARecords); break;
    case TStored::Integer: FillStored<Integer>(leaf, negate, ARecordCount, ASkip, ARecords); break;
    case TStored::Word: FillStored<Word>(leaf, negate, ARecordCount, ASkip, ARecords); break;
    case TStored::LargeInt: FillStored<Int64>(leaf, negate, ARecordCount, ASkip, ARecords); break;
    case TStored::Double: FillStored<double>(leaf, negate, ARecordCount, ASkip, ARecords); break;
    case TStored::Text: FillTexts(leaf, negate, ARecordCount, ASkip, ARecords); break;
  }
  ARemoved = ARecords.size() < static_cast<size_t>(std::max(ARecordCount, 0));
  return true;
}

void TkvDataFilterList::Clear() {
  // The criteria leave the list themselves when they are freed.
  while (Count() > 0) {
    auto* criteria = static_cast<TkvDataFilterCriteria*>(Items(Count() - 1));
    Delete(Count() - 1);
    delete criteria;
  }
  TList::Clear();
}

void TkvDataFilterList::RemoveItemsByItemLink(TObject* AItemLink) {
  for (int i = 0; i < Count(); ++i) GetItem(i)->RemoveItemsByItemLink(AItemLink);
}
