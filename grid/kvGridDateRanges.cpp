// The date ranges an item filters and groups its dates by: the hour, day,
// month and year of a date, the days, weeks, months and years around today,
// the lists that hold them with the reference dates of the day they were set
// up, and the items' own filtering and grouping ranges.
#include <cmath>

#include "data/kvDataUtils.h"
#include "editors/kvDateUtils.h"
#include "foundation/kvClasses.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridStrs.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomGridDateRange)
IMPLEMENT_CLASS(TkvGridHourRange)
IMPLEMENT_CLASS(TkvGridDayRange)
IMPLEMENT_CLASS(TkvGridMonthRange)
IMPLEMENT_CLASS(TkvGridYearRange)
IMPLEMENT_CLASS(TkvGridYesterdayRange)
IMPLEMENT_CLASS(TkvGridTodayRange)
IMPLEMENT_CLASS(TkvGridTomorrowRange)
IMPLEMENT_CLASS(TkvGridLastWeekRange)
IMPLEMENT_CLASS(TkvGridThisWeekRange)
IMPLEMENT_CLASS(TkvGridNextWeekRange)
IMPLEMENT_CLASS(TkvGridLastMonthRange)
IMPLEMENT_CLASS(TkvGridThisMonthRange)
IMPLEMENT_CLASS(TkvGridNextMonthRange)
IMPLEMENT_CLASS(TkvGridLastYearRange)
IMPLEMENT_CLASS(TkvGridThisYearRange)
IMPLEMENT_CLASS(TkvGridNextYearRange)
IMPLEMENT_CLASS(TkvGridDateRanges)
IMPLEMENT_CLASS(TkvGridFilteringDateRanges)
IMPLEMENT_CLASS(TkvGridGroupingDateRanges)

namespace {

// The group values of a week, a month and a year lie this far after their
// first day, so that none equals a plain date or a period of another length
// starting on the same day, and all still sort in date order.
constexpr double kWeekValueOffset = 0.1;
constexpr double kMonthValueOffset = 0.2;
constexpr double kYearValueOffset = 0.3;

String FormatIfSet(const String& AFormat, TDateTime ADate) {
  return AFormat.empty() ? String() : FormatDateTime(AFormat, ADate);
}

// The container's reference dates; none without a container.
const TkvGridDateRanges* Reference(const TkvCustomGridDateRange* ARange) { return ARange->Container(); }

bool IsDayOffFromToday(const TkvCustomGridDateRange* ARange, TDateTime ADate, int AOffset) {
  const TkvGridDateRanges* ranges = Reference(ARange);
  return ranges && ADate == ranges->Today() + AOffset;
}

bool IsWeekOffFromThisWeek(const TkvCustomGridDateRange* ARange, TDateTime ADate, int AWeeks) {
  const TkvGridDateRanges* ranges = Reference(ARange);
  return ranges && StartOfWeek(ADate) == ranges->StartOfThisWeek() + 7.0 * AWeeks;
}

bool IsMonthOffFromThisMonth(const TkvCustomGridDateRange* ARange, TDateTime ADate, int AMonths) {
  const TkvGridDateRanges* ranges = Reference(ARange);
  return ranges && GetMonthIndex(ADate) == ranges->ThisMonthIndex() + AMonths;
}

bool IsYearOffFromThisYear(const TkvCustomGridDateRange* ARange, TDateTime ADate, int AYears) {
  const TkvGridDateRanges* ranges = Reference(ARange);
  return ranges && GetDatePart(0, ADate) == ranges->ThisYear() + AYears;
}

Variant WeekValue(TDateTime ADate) { return Variant(static_cast<double>(StartOfWeek(ADate)) + kWeekValueOffset); }
Variant MonthValue(TDateTime ADate) {
  return Variant(static_cast<double>(GetStartOfMonth(ADate)) + kMonthValueOffset);
}
Variant YearValue(TDateTime ADate) { return Variant(static_cast<double>(GetStartOfYear(ADate)) + kYearValueOffset); }

String Caption(const char* const AText) { return LocalizeDefaultText(AText); }

}  // namespace

// The base ------------------------------------------------------------------------

TkvCustomGridDateRange::~TkvCustomGridDateRange() {
  if (fContainer) fContainer->Remove(this);
}

void TkvCustomGridDateRange::GetSortValue(Variant& AValue, TDateTime ADate) {
  if (NeedsSortByTime())
    AValue = VarFromDateTime(DateTimeTimePart(ADate));
  else
    GetValue(AValue, ADate);
}

TkvCustomGridTableDateTimeHandling* TkvCustomGridDateRange::DateTimeHandling() const {
  return fContainer ? fContainer->DateTimeHandling() : nullptr;
}

// Hour, day, month and year -------------------------------------------------------------

void TkvGridHourRange::GetDisplayText(String& AText, TDateTime ADate) {
  TkvCustomGridTableDateTimeHandling* handling = DateTimeHandling();
  Variant value;
  GetValue(value, ADate);
  AText = handling ? FormatIfSet(handling->GetHourFormat(), value.AsDateTime()) : String();
}

void TkvGridHourRange::GetValue(Variant& AValue, TDateTime ADate) {
  Word hour = 0, minute = 0, second = 0, msec = 0;
  DecodeTime(ADate, hour, minute, second, msec);
  AValue = VarFromDateTime(EncodeTime(hour, 0, 0, 0));
}

void TkvGridDayRange::GetDisplayText(String& AText, TDateTime ADate) {
  TkvCustomGridTableDateTimeHandling* handling = DateTimeHandling();
  AText = handling ? FormatIfSet(handling->GetDateFormat(), ADate) : String();
}

void TkvGridDayRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = VarFromDateTime(ADate); }

void TkvGridMonthRange::GetDisplayText(String& AText, TDateTime ADate) {
  TkvCustomGridTableDateTimeHandling* handling = DateTimeHandling();
  AText = handling ? FormatIfSet(handling->GetMonthFormat(), ADate) : String();
}

void TkvGridMonthRange::RangeValueOf(bool AIgnoreTime, Variant& AValue, TDateTime ADate) {
  AValue = VarArrayOfTwo(VarFromDateTime(GetStartOfMonth(ADate)), VarFromDateTime(GetEndOfMonth(AIgnoreTime, ADate)));
}

void TkvGridMonthRange::GetValue(Variant& AValue, TDateTime ADate) {
  AValue = VarFromDateTime(GetStartOfMonth(ADate));
}

void TkvGridYearRange::GetDisplayText(String& AText, TDateTime ADate) {
  TkvCustomGridTableDateTimeHandling* handling = DateTimeHandling();
  AText = handling ? FormatIfSet(handling->GetYearFormat(), ADate) : String();
}

void TkvGridYearRange::RangeValueOf(bool AIgnoreTime, Variant& AValue, TDateTime ADate) {
  AValue = VarArrayOfTwo(VarFromDateTime(GetStartOfYear(ADate)), VarFromDateTime(GetEndOfYear(AIgnoreTime, ADate)));
}

void TkvGridYearRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = VarFromDateTime(GetStartOfYear(ADate)); }

// Days around today ---------------------------------------------------------------------

bool TkvGridYesterdayRange::Contains(TDateTime ADate) { return IsDayOffFromToday(this, ADate, -1); }
void TkvGridYesterdayRange::GetDisplayText(String& AText, TDateTime) { AText = Caption(kvSGridYesterday); }
void TkvGridYesterdayRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = VarFromDateTime(ADate); }

bool TkvGridTodayRange::Contains(TDateTime ADate) { return IsDayOffFromToday(this, ADate, 0); }
void TkvGridTodayRange::GetDisplayText(String& AText, TDateTime) { AText = Caption(kvSGridToday); }
void TkvGridTodayRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = VarFromDateTime(ADate); }

bool TkvGridTomorrowRange::Contains(TDateTime ADate) { return IsDayOffFromToday(this, ADate, 1); }
void TkvGridTomorrowRange::GetDisplayText(String& AText, TDateTime) { AText = Caption(kvSGridTomorrow); }
void TkvGridTomorrowRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = VarFromDateTime(ADate); }

// Weeks, months and years around today's ------------------------------------------------

bool TkvGridLastWeekRange::Contains(TDateTime ADate) { return IsWeekOffFromThisWeek(this, ADate, -1); }
void TkvGridLastWeekRange::GetDisplayText(String& AText, TDateTime) { AText = Caption(kvSGridLastWeek); }
void TkvGridLastWeekRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = WeekValue(ADate); }

bool TkvGridThisWeekRange::Contains(TDateTime ADate) { return IsWeekOffFromThisWeek(this, ADate, 0); }
void TkvGridThisWeekRange::GetDisplayText(String& AText, TDateTime) { AText = Caption(kvSGridThisWeek); }
void TkvGridThisWeekRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = WeekValue(ADate); }

bool TkvGridNextWeekRange::Contains(TDateTime ADate) { return IsWeekOffFromThisWeek(this, ADate, 1); }
void TkvGridNextWeekRange::GetDisplayText(String& AText, TDateTime) { AText = Caption(kvSGridNextWeek); }
void TkvGridNextWeekRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = WeekValue(ADate); }

bool TkvGridLastMonthRange::Contains(TDateTime ADate) { return IsMonthOffFromThisMonth(this, ADate, -1); }
void TkvGridLastMonthRange::GetDisplayText(String& AText, TDateTime) { AText = Caption(kvSGridLastMonth); }
void TkvGridLastMonthRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = MonthValue(ADate); }

bool TkvGridThisMonthRange::Contains(TDateTime ADate) { return IsMonthOffFromThisMonth(this, ADate, 0); }
void TkvGridThisMonthRange::GetDisplayText(String& AText, TDateTime) { AText = Caption(kvSGridThisMonth); }
void TkvGridThisMonthRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = MonthValue(ADate); }

bool TkvGridNextMonthRange::Contains(TDateTime ADate) { return IsMonthOffFromThisMonth(this, ADate, 1); }
void TkvGridNextMonthRange::GetDisplayText(String& AText, TDateTime) { AText = Caption(kvSGridNextMonth); }
void TkvGridNextMonthRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = MonthValue(ADate); }

bool TkvGridLastYearRange::Contains(TDateTime ADate) { return IsYearOffFromThisYear(this, ADate, -1); }
void TkvGridLastYearRange::GetDisplayText(String& AText, TDateTime) { AText = Caption(kvSGridLastYear); }
void TkvGridLastYearRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = YearValue(ADate); }

bool TkvGridThisYearRange::Contains(TDateTime ADate) { return IsYearOffFromThisYear(this, ADate, 0); }
void TkvGridThisYearRange::GetDisplayText(String& AText, TDateTime) { AText = Caption(kvSGridThisYear); }
void TkvGridThisYearRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = YearValue(ADate); }

bool TkvGridNextYearRange::Contains(TDateTime ADate) { return IsYearOffFromThisYear(this, ADate, 1); }
void TkvGridNextYearRange::GetDisplayText(String& AText, TDateTime) { AText = Caption(kvSGridNextYear); }
void TkvGridNextYearRange::GetValue(Variant& AValue, TDateTime ADate) { AValue = YearValue(ADate); }

// The lists ---------------------------------------------------------------------------

TkvGridDateRanges::~TkvGridDateRanges() { Clear(); }

void TkvGridDateRanges::Refresh() {
  fToday = std::trunc(static_cast<double>(Date()));
  fStartOfThisWeek = StartOfWeek(fToday);
  DecodeDate(fToday, fThisYear, fThisMonth, fThisDay);
  fThisMonthIndex = GetMonthIndex(fToday);
}

void TkvGridDateRanges::Init(TkvCustomGridTableDateTimeHandling* ADateTimeHandling) {
  fDateTimeHandling = ADateTimeHandling;
  Refresh();
  Clear();
}

void TkvGridDateRanges::Add(TkvCustomGridDateRange* ARange) {
  if (!ARange || ARange->fContainer == this) return;
  if (ARange->fContainer) ARange->fContainer->Remove(ARange);
  fItems.push_back(ARange);
  ARange->fContainer = this;
}

TkvCustomGridDateRange* TkvGridDateRanges::Add(TClass ARangeClass) {
  if (!ARangeClass || !ARangeClass->InheritsFrom(TkvCustomGridDateRange::StaticClass()))
    throw EInvalidOperation("A date range class must derive from TkvCustomGridDateRange");
  auto* range = static_cast<TkvCustomGridDateRange*>(ARangeClass->NewInstance());
  Add(range);
  return range;
}

void TkvGridDateRanges::Remove(TkvCustomGridDateRange* ARange) {
  for (auto it = fItems.begin(); it != fItems.end(); ++it)
    if (*it == ARange) {
      fItems.erase(it);
      ARange->fContainer = nullptr;
      return;
    }
}

void TkvGridDateRanges::Clear() {
  while (!fItems.empty()) {
    TkvCustomGridDateRange* range = fItems.back();
    fItems.pop_back();
    range->fContainer = nullptr;
    delete range;
  }
}

TkvCustomGridDateRange* TkvGridDateRanges::Find(TDateTime ADate) const {
  for (TkvCustomGridDateRange* range : fItems)
    if (range->Contains(ADate)) return range;
  return nullptr;
}

bool TkvGridDateRanges::NeedsSortByTime() const {
  for (TkvCustomGridDateRange* range : fItems)
    if (range->NeedsSortByTime()) return true;
  return false;
}

bool TkvGridDateRanges::UsesTime() const {
  for (TkvCustomGridDateRange* range : fItems)
    if (range->UsesTime()) return true;
  return false;
}

void TkvGridFilteringDateRanges::Init(TkvCustomGridTableDateTimeHandling* ADateTimeHandling,
                                      TkvGridDateTimeFilters AFilters) {
  Init(ADateTimeHandling);
  if (AFilters.Contains(dtfYears)) Add(TkvGridYearRange::StaticClass());
  if (AFilters.Contains(dtfMonths)) Add(TkvGridMonthRange::StaticClass());
}

void TkvGridGroupingDateRanges::Init(TkvCustomGridTableDateTimeHandling* ADateTimeHandling,
                                     TkvGridDateTimeGrouping AGrouping) {
  Init(ADateTimeHandling);
  switch (AGrouping) {
    case dtgRelativeToToday:
      for (TClass range : {TkvGridYesterdayRange::StaticClass(), TkvGridTodayRange::StaticClass(),
                           TkvGridTomorrowRange::StaticClass(), TkvGridLastWeekRange::StaticClass(),
                           TkvGridThisWeekRange::StaticClass(), TkvGridNextWeekRange::StaticClass(),
                           TkvGridLastMonthRange::StaticClass(), TkvGridThisMonthRange::StaticClass(),
                           TkvGridNextMonthRange::StaticClass(), TkvGridLastYearRange::StaticClass(),
                           TkvGridThisYearRange::StaticClass(), TkvGridNextYearRange::StaticClass()})
        Add(range);
      break;
    case dtgByHour: Add(TkvGridHourRange::StaticClass()); break;
    case dtgByDate: Add(TkvGridDayRange::StaticClass()); break;
    case dtgByMonth: Add(TkvGridMonthRange::StaticClass()); break;
    case dtgByYear: Add(TkvGridYearRange::StaticClass()); break;
    case dtgDefault:
    case dtgByDateAndTime: break;
  }
}

// The items' date ranges ------------------------------------------------------------------

TClass TkvCustomGridTableItem::GetFilteringDateRangesClass() const {
  return TkvGridFilteringDateRanges::StaticClass();
}

TClass TkvCustomGridTableItem::GetGroupingDateRangesClass() const { return TkvGridGroupingDateRanges::StaticClass(); }

namespace {
TkvCustomGridTableDateTimeHandling* HandlingOf(TkvCustomGridTableView* AView) {
  return AView ? AView->DateTimeHandling() : nullptr;
}
}  // namespace

void TkvCustomGridTableItem::InitFilteringDateRanges() {
  fFilteringDateRanges->Init(HandlingOf(fGridView), GetDateTimeFilters());
  DoInitFilteringDateRanges();
}

void TkvCustomGridTableItem::InitGroupingDateRanges() {
  TkvCustomGridTableDateTimeHandling* handling = HandlingOf(fGridView);
  TkvGridDateTimeGrouping grouping = fDateTimeGrouping;
  if (grouping == dtgDefault && handling) grouping = handling->Grouping();
  fGroupingDateRanges->Init(handling, grouping);
  DoInitGroupingDateRanges();
}

bool TkvCustomGridTableItem::UsesGroupingDateRanges(bool AByEvent) {
  if (!fDataBinding || fDataBinding->GetValueTypeClass() != TkvDateTimeValueType::StaticClass()) return false;
  if (AByEvent) return fOnInitGroupingDateRanges || (fGridView && fGridView->HasInitGroupingDateRanges());
  return !fGroupingDateRanges->IsEmpty();
}

void TkvCustomGridTableItem::DoInitFilteringDateRanges() {
  if (fGridView) fGridView->DoInitFilteringDateRanges(this);
  if (fOnInitFilteringDateRanges) fOnInitFilteringDateRanges(this, fFilteringDateRanges.get());
}

void TkvCustomGridTableItem::DoInitGroupingDateRanges() {
  if (fGridView) fGridView->DoInitGroupingDateRanges(this);
  if (fOnInitGroupingDateRanges) fOnInitGroupingDateRanges(this, fGroupingDateRanges.get());
}
