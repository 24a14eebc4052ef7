// The date ranges around a fixed today (Wednesday, 30 December 2026) with
// weeks starting on Monday and on Sunday; the group values of the hour, day,
// month and year, and of the relative weeks, months and years kept apart by
// their fractions; the lists with their reference dates, their order and
// their ownership; an item's filtering and grouping ranges and their events;
// the view data grouping, sorting and captioning by them.
#include <gtest/gtest.h>

#include "editors/kvDateUtils.h"
#include "foundation/kvVariants.h"
#include "grid/kvGridCustomTableView.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/GridTestTableViews.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

TDateTime Day(int AYear, int AMonth, int ADay) {
  return EncodeDate(static_cast<Word>(AYear), static_cast<Word>(AMonth), static_cast<Word>(ADay));
}
TDateTime At(TDateTime ADay, int AHour, int AMinute) {
  return ADay + EncodeTime(static_cast<Word>(AHour), static_cast<Word>(AMinute), 0, 0);
}

const TDateTime kToday = Day(2026, 12, 30);

TClass RangeClass(const String& AName) {
  for (TClass cls :
       {TkvGridHourRange::StaticClass(), TkvGridDayRange::StaticClass(), TkvGridMonthRange::StaticClass(),
        TkvGridYearRange::StaticClass(), TkvGridYesterdayRange::StaticClass(), TkvGridTodayRange::StaticClass(),
        TkvGridTomorrowRange::StaticClass(), TkvGridLastWeekRange::StaticClass(),
        TkvGridThisWeekRange::StaticClass(), TkvGridNextWeekRange::StaticClass(),
        TkvGridLastMonthRange::StaticClass(), TkvGridThisMonthRange::StaticClass(),
        TkvGridNextMonthRange::StaticClass(), TkvGridLastYearRange::StaticClass(),
        TkvGridThisYearRange::StaticClass(), TkvGridNextYearRange::StaticClass()})
    if (AName == cls->ClassName()) return cls;
  return nullptr;
}

// The platform's clock at 10:00 on the fixed today, the week's first day as a test sets it.
struct FixedToday : ::testing::Test {
  TManualClock clock{At(kToday, 10, 0), 1000};
  Byte savedFirstDay = FormatSettings().FirstDayOfWeek;
  void SetUp() override {
    SetClock(&clock);
    SetWeekStart(1);
  }
  void TearDown() override {
    SetClock(nullptr);
    FormatSettings().FirstDayOfWeek = savedFirstDay;
  }
  // 1 Monday, 7 Sunday.
  static void SetWeekStart(Byte ADay) { FormatSettings().FirstDayOfWeek = ADay; }
};

// Ranges -------------------------------------------------------------------------------------

struct ContainsCase {
  const char* range;
  Byte weekStart;
  TDateTime date;
  bool contains;
};

class RangeContains : public FixedToday, public ::testing::WithParamInterface<ContainsCase> {};

TEST_P(RangeContains, AroundTheFixedToday) {
  const ContainsCase& c = GetParam();
  SetWeekStart(c.weekStart);
  TkvGridDateRanges ranges;
  ranges.Init(nullptr);
  TClass cls = RangeClass(c.range);
  ASSERT_NE(cls, nullptr) << c.range;
  TkvCustomGridDateRange* range = ranges.Add(cls);
  EXPECT_EQ(range->Contains(c.date), c.contains) << c.range << " " << DateTimeToStr(c.date);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RangeContains,
    ::testing::Values(
        // The day ranges compare the exact date value.
        ContainsCase{"TkvGridYesterdayRange", 1, Day(2026, 12, 29), true},
        ContainsCase{"TkvGridYesterdayRange", 1, At(Day(2026, 12, 29), 10, 0), false},
        ContainsCase{"TkvGridYesterdayRange", 1, kToday, false},
        ContainsCase{"TkvGridTodayRange", 1, kToday, true},
        ContainsCase{"TkvGridTodayRange", 1, At(kToday, 12, 0), false},
        ContainsCase{"TkvGridTomorrowRange", 1, Day(2026, 12, 31), true},
        ContainsCase{"TkvGridTomorrowRange", 1, Day(2027, 1, 1), false},
        // Weeks from Monday 28 December: Sunday 27 December ends last week.
        ContainsCase{"TkvGridThisWeekRange", 1, At(Day(2026, 12, 28), 10, 15), true},
        ContainsCase{"TkvGridThisWeekRange", 1, Day(2027, 1, 3), true},
        ContainsCase{"TkvGridThisWeekRange", 1, Day(2026, 12, 27), false},
        ContainsCase{"TkvGridLastWeekRange", 1, Day(2026, 12, 21), true},
        ContainsCase{"TkvGridLastWeekRange", 1, At(Day(2026, 12, 27), 23, 59), true},
        ContainsCase{"TkvGridLastWeekRange", 1, Day(2026, 12, 20), false},
        ContainsCase{"TkvGridNextWeekRange", 1, Day(2027, 1, 4), true},
        ContainsCase{"TkvGridNextWeekRange", 1, Day(2027, 1, 3), false},
        // Weeks from Sunday 27 December.
        ContainsCase{"TkvGridThisWeekRange", 7, Day(2026, 12, 27), true},
        ContainsCase{"TkvGridThisWeekRange", 7, Day(2027, 1, 2), true},
        ContainsCase{"TkvGridThisWeekRange", 7, Day(2027, 1, 3), false},
        ContainsCase{"TkvGridNextWeekRange", 7, Day(2027, 1, 3), true},
        ContainsCase{"TkvGridLastWeekRange", 7, Day(2026, 12, 26), true},
        ContainsCase{"TkvGridLastWeekRange", 7, Day(2026, 12, 27), false},
        // Months and years, across the turn of the year.
        ContainsCase{"TkvGridLastMonthRange", 1, Day(2026, 11, 30), true},
        ContainsCase{"TkvGridLastMonthRange", 1, Day(2025, 11, 30), false},
        ContainsCase{"TkvGridThisMonthRange", 1, At(Day(2026, 12, 1), 0, 1), true},
        ContainsCase{"TkvGridNextMonthRange", 1, Day(2027, 1, 31), true},
        ContainsCase{"TkvGridNextMonthRange", 1, Day(2026, 1, 15), false},
        ContainsCase{"TkvGridLastYearRange", 1, Day(2025, 1, 1), true},
        ContainsCase{"TkvGridThisYearRange", 1, Day(2026, 6, 15), true},
        ContainsCase{"TkvGridNextYearRange", 1, Day(2027, 12, 31), true},
        ContainsCase{"TkvGridNextYearRange", 1, Day(2028, 1, 1), false},
        // The hour, day, month and year of any date.
        ContainsCase{"TkvGridHourRange", 1, Day(1990, 5, 5), true},
        ContainsCase{"TkvGridDayRange", 1, Day(1990, 5, 5), true},
        ContainsCase{"TkvGridMonthRange", 1, Day(1990, 5, 5), true},
        ContainsCase{"TkvGridYearRange", 1, Day(1990, 5, 5), true}));

TEST_F(FixedToday, ARangeOfNoListContainsNoRelativeDate) {
  TkvGridTodayRange today;
  TkvGridThisWeekRange week;
  EXPECT_FALSE(today.Contains(kToday));
  EXPECT_FALSE(week.Contains(kToday));
  EXPECT_TRUE(TkvGridDayRange().Contains(kToday));
}

struct ValueCase {
  const char* range;
  TDateTime date;
  TVarType type;
  double value;
};

class RangeValue : public FixedToday, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(RangeValue, IsTheGroupValueOfTheDate) {
  const ValueCase& c = GetParam();
  auto range = std::unique_ptr<TkvCustomGridDateRange>(
      static_cast<TkvCustomGridDateRange*>(RangeClass(c.range)->NewInstance()));
  Variant value;
  range->GetValue(value, c.date);
  EXPECT_EQ(VarType(value), c.type) << c.range;
  EXPECT_DOUBLE_EQ(value.AsDouble(), c.value) << c.range;
}

// 1 March 2027 is a Monday: its week, its month and its year start on one
// day and still give three values.
INSTANTIATE_TEST_SUITE_P(
    Table, RangeValue,
    ::testing::Values(ValueCase{"TkvGridHourRange", At(Day(2026, 12, 30), 10, 15), varDate, 10.0 / 24},
                      ValueCase{"TkvGridHourRange", At(Day(2021, 3, 3), 10, 59), varDate, 10.0 / 24},
                      ValueCase{"TkvGridDayRange", Day(2026, 12, 30), varDate, Day(2026, 12, 30)},
                      ValueCase{"TkvGridMonthRange", At(Day(2026, 12, 30), 9, 0), varDate, Day(2026, 12, 1)},
                      ValueCase{"TkvGridYearRange", Day(2026, 12, 30), varDate, Day(2026, 1, 1)},
                      ValueCase{"TkvGridTodayRange", kToday, varDate, kToday},
                      ValueCase{"TkvGridYesterdayRange", Day(2026, 12, 29), varDate, Day(2026, 12, 29)},
                      ValueCase{"TkvGridThisWeekRange", At(Day(2027, 3, 3), 8, 0), varDouble, Day(2027, 3, 1) + 0.1},
                      ValueCase{"TkvGridNextWeekRange", Day(2027, 3, 1), varDouble, Day(2027, 3, 1) + 0.1},
                      ValueCase{"TkvGridThisMonthRange", Day(2027, 3, 31), varDouble, Day(2027, 3, 1) + 0.2},
                      ValueCase{"TkvGridLastMonthRange", Day(2027, 3, 1), varDouble, Day(2027, 3, 1) + 0.2},
                      ValueCase{"TkvGridThisYearRange", Day(2027, 3, 1), varDouble, Day(2027, 1, 1) + 0.3},
                      ValueCase{"TkvGridNextYearRange", Day(2027, 12, 31), varDouble, Day(2027, 1, 1) + 0.3}));

TEST_F(FixedToday, WeekStartsFollowTheLocaleInTheWeekValue) {
  TkvGridThisWeekRange week;
  Variant monday, sunday;
  week.GetValue(monday, Day(2027, 1, 3));
  SetWeekStart(7);
  week.GetValue(sunday, Day(2027, 1, 3));
  EXPECT_DOUBLE_EQ(monday.AsDouble(), Day(2026, 12, 28) + 0.1);
  EXPECT_DOUBLE_EQ(sunday.AsDouble(), Day(2027, 1, 3) + 0.1);
}

TEST_F(FixedToday, MonthsAndYearsFilterFromTheirFirstToTheirLastMillisecond) {
  const TDateTime date = At(Day(2024, 2, 10), 13, 0);
  const TDateTime lastMillisecond = EncodeTime(23, 59, 59, 999);
  struct {
    TkvCustomGridDateRange* range;
    bool ignoreTime;
    TDateTime first, last;
  } cases[] = {
      {new TkvGridMonthRange, false, Day(2024, 2, 1), Day(2024, 2, 29) + lastMillisecond},
      {new TkvGridMonthRange, true, Day(2024, 2, 1), Day(2024, 2, 29)},
      {new TkvGridYearRange, false, Day(2024, 1, 1), Day(2024, 12, 31) + lastMillisecond},
      {new TkvGridYearRange, true, Day(2024, 1, 1), Day(2024, 12, 31)},
  };
  for (auto& c : cases) {
    std::unique_ptr<TkvCustomGridDateRange> owned(c.range);
    Variant pair;
    c.range->RangeValueOf(c.ignoreTime, pair, date);
    ASSERT_TRUE(VarIsArray(pair));
    EXPECT_EQ(VarType(pair.GetElement(0)), varDate);
    EXPECT_NEAR(pair.GetElement(0).AsDouble(), c.first, 1e-9);
    EXPECT_NEAR(pair.GetElement(1).AsDouble(), c.last, 1e-9) << c.range->ClassName() << " " << c.ignoreTime;
  }
  // Every other range filters by its group value.
  TkvGridDayRange day;
  Variant value;
  day.RangeValueOf(false, value, Day(2024, 2, 10));
  EXPECT_EQ(VarCompareEx(value, VarFromDateTime(Day(2024, 2, 10))), 0);
}

TEST_F(FixedToday, OnlyTheHourSortsByTheTimeOfDay) {
  TkvGridHourRange hour;
  TkvGridDayRange day;
  EXPECT_TRUE(hour.NeedsSortByTime());
  EXPECT_TRUE(hour.UsesTime());
  EXPECT_FALSE(day.NeedsSortByTime());
  Variant value;
  hour.GetSortValue(value, At(Day(2026, 12, 29), 10, 15));
  EXPECT_EQ(VarType(value), varDate);
  EXPECT_NEAR(value.AsDouble(), EncodeTime(10, 15, 0, 0), 1e-9);
  day.GetSortValue(value, Day(2026, 12, 29));
  EXPECT_DOUBLE_EQ(value.AsDouble(), Day(2026, 12, 29));
}

TEST_F(FixedToday, RelativeRangesCaptionTheirPeriod) {
  TkvGridGroupingDateRanges ranges;
  ranges.Init(nullptr, dtgRelativeToToday);
  std::vector<String> captions;
  for (int i = 0; i < ranges.Count(); ++i) {
    String text;
    ranges.Items(i)->GetDisplayText(text, kToday);
    captions.push_back(text);
  }
  EXPECT_EQ(captions, (std::vector<String>{"Yesterday", "Today", "Tomorrow", "Last week", "This week", "Next week",
                                           "Last month", "This month", "Next month", "Last year", "This year",
                                           "Next year"}));
}

// Lists --------------------------------------------------------------------------------------

TEST_F(FixedToday, RefreshTakesTheReferenceDatesOfTheDay) {
  TkvGridDateRanges ranges;
  ranges.Init(nullptr);
  EXPECT_DOUBLE_EQ(ranges.Today(), kToday);
  EXPECT_DOUBLE_EQ(ranges.StartOfThisWeek(), Day(2026, 12, 28));
  EXPECT_EQ(ranges.ThisYear(), 2026);
  EXPECT_EQ(ranges.ThisMonth(), 12);
  EXPECT_EQ(ranges.ThisDay(), 30);
  EXPECT_EQ(ranges.ThisMonthIndex(), 2026 * 12);
  // The reference stays that of the last Init until the next.
  clock.SetNow(At(Day(2027, 1, 4), 8, 0));
  EXPECT_DOUBLE_EQ(ranges.Today(), kToday);
  SetWeekStart(7);
  ranges.Init(nullptr);
  EXPECT_DOUBLE_EQ(ranges.Today(), Day(2027, 1, 4));
  EXPECT_DOUBLE_EQ(ranges.StartOfThisWeek(), Day(2027, 1, 3));
  EXPECT_EQ(ranges.ThisMonthIndex(), 2027 * 12 - 11);
}

std::vector<String> ClassNames(const TkvGridDateRanges& ARanges) {
  std::vector<String> names;
  for (int i = 0; i < ARanges.Count(); ++i) names.push_back(ARanges.Items(i)->ClassName());
  return names;
}

TEST_F(FixedToday, GroupingAndFilteringListsHoldTheRangesOfTheirMode) {
  using Names = std::vector<String>;
  TkvGridGroupingDateRanges grouping;
  const std::pair<TkvGridDateTimeGrouping, Names> modes[] = {
      {dtgDefault, {}},
      {dtgByDateAndTime, {}},
      {dtgByHour, {"TkvGridHourRange"}},
      {dtgByDate, {"TkvGridDayRange"}},
      {dtgByMonth, {"TkvGridMonthRange"}},
      {dtgByYear, {"TkvGridYearRange"}},
      {dtgRelativeToToday,
       {"TkvGridYesterdayRange", "TkvGridTodayRange", "TkvGridTomorrowRange", "TkvGridLastWeekRange",
        "TkvGridThisWeekRange", "TkvGridNextWeekRange", "TkvGridLastMonthRange", "TkvGridThisMonthRange",
        "TkvGridNextMonthRange", "TkvGridLastYearRange", "TkvGridThisYearRange", "TkvGridNextYearRange"}},
  };
  for (const auto& [mode, names] : modes) {
    grouping.Init(nullptr, mode);
    EXPECT_EQ(ClassNames(grouping), names) << int(mode);
  }
  TkvGridFilteringDateRanges filtering;
  filtering.Init(nullptr, TkvGridDateTimeFilters{dtfMonths, dtfYears, dtfRelativeDays});
  EXPECT_EQ(ClassNames(filtering), (Names{"TkvGridYearRange", "TkvGridMonthRange"}));
  filtering.Init(nullptr, TkvGridDateTimeFilters{dtfMonths});
  EXPECT_EQ(ClassNames(filtering), (Names{"TkvGridMonthRange"}));
  filtering.Init(nullptr, TkvGridDateTimeFilters{});
  EXPECT_TRUE(filtering.IsEmpty());
}

TEST_F(FixedToday, FindAnswersTheFirstRangeInListOrder) {
  TkvGridGroupingDateRanges ranges;
  ranges.Init(nullptr, dtgRelativeToToday);
  EXPECT_STREQ(ranges.Find(kToday)->ClassName(), "TkvGridTodayRange");
  EXPECT_STREQ(ranges.Find(Day(2026, 12, 28))->ClassName(), "TkvGridThisWeekRange");
  EXPECT_STREQ(ranges.Find(Day(2026, 12, 2))->ClassName(), "TkvGridThisMonthRange");
  EXPECT_STREQ(ranges.Find(Day(2027, 2, 2))->ClassName(), "TkvGridNextYearRange");
  EXPECT_EQ(ranges.Find(Day(2020, 2, 2)), nullptr);
  EXPECT_FALSE(ranges.UsesTime());
  ranges.Add(TkvGridHourRange::StaticClass());
  EXPECT_TRUE(ranges.UsesTime());
  EXPECT_TRUE(ranges.NeedsSortByTime());
}

TEST_F(FixedToday, ARangeBelongsToOneListAndLeavesItWhenFreed) {
  TkvGridDateRanges first, second;
  auto* range = first.Add(TkvGridDayRange::StaticClass());
  first.Add(TkvGridMonthRange::StaticClass());
  EXPECT_EQ(range->Container(), &first);
  second.Add(range);
  EXPECT_EQ(range->Container(), &second);
  EXPECT_EQ(first.Count(), 1);
  second.Remove(range);
  EXPECT_EQ(range->Container(), nullptr);
  EXPECT_TRUE(second.IsEmpty());
  second.Add(range);
  delete range;
  EXPECT_TRUE(second.IsEmpty());
  EXPECT_THROW(first.Add(TkvGridDateRanges::StaticClass()), EInvalidOperation);
  EXPECT_EQ(first.Count(), 1);
}

// Items and the view data ---------------------------------------------------------------------

struct ItemRanges : FixedToday {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TTestTableView* view = NewTableView(grid.get(), "View");
  TTestItem* item = view->AddTestItem("When");
  TTestItem* other = view->AddTestItem("Other");

  void SetUp() override {
    FixedToday::SetUp();
    item->DataBinding()->SetValueTypeClass(TkvDateTimeValueType::StaticClass());
  }
  void SetDates(const std::vector<TDateTime>& ADates) {
    TkvCustomDataController* controller = view->DataController();
    controller->SetRecordCount(static_cast<int>(ADates.size()));
    for (int r = 0; r < static_cast<int>(ADates.size()); ++r) controller->SetValue(r, 0, VarFromDateTime(ADates[r]));
  }
  TkvCustomGridTableViewData* Data() const { return view->TableViewData(); }
};

TEST_F(ItemRanges, GroupingFollowsTheItemThenTheViewAndRunsTheEvents) {
  EXPECT_TRUE(item->GroupingDateRanges()->IsEmpty());  // the view groups by date and time
  std::vector<String> calls;
  view->SetOnInitGroupingDateRanges(TkvGridInitDateRangesEvent::Function(

      [&](TkvCustomGridTableItem* AItem, TkvGridDateRanges* ARanges) {
        calls.push_back("view " + AItem->Name() + " " + IntToStr(ARanges->Count()));
      }, this));
  item->SetOnInitGroupingDateRanges(TkvGridInitDateRangesEvent::Function(
[&](TkvCustomGridTableItem*, TkvGridDateRanges* ARanges) {
    calls.push_back("item " + IntToStr(ARanges->Count()));
    ARanges->Add(TkvGridDayRange::StaticClass());
  }, this));
  view->DateTimeHandling()->SetGrouping(dtgByMonth);
  EXPECT_EQ(ClassNames(*item->GroupingDateRanges()), (std::vector<String>{"TkvGridMonthRange", "TkvGridDayRange"}));
  item->SetDateTimeGrouping(dtgByHour);
  EXPECT_EQ(ClassNames(*item->GroupingDateRanges()), (std::vector<String>{"TkvGridHourRange", "TkvGridDayRange"}));
  EXPECT_EQ(calls.back(), "item 1");
  EXPECT_EQ(calls[calls.size() - 2], "view When 1");
  EXPECT_TRUE(item->UsesGroupingDateRanges(false));
  EXPECT_TRUE(item->UsesGroupingDateRanges(true));
  // Only a date-time item groups by ranges.
  EXPECT_FALSE(other->UsesGroupingDateRanges(true));
  EXPECT_FALSE(other->UsesGroupingDateRanges(false));
}

TEST_F(ItemRanges, FilteringRangesComeFromTheViewsFiltersAndTheEvents) {
  int viewCalls = 0;
  view->SetOnInitFilteringDateRanges(TkvGridInitDateRangesEvent::Function(
[&](TkvCustomGridTableItem* AItem, TkvGridDateRanges* ARanges) {
    ++viewCalls;
    EXPECT_EQ(AItem, item);
    EXPECT_EQ(ARanges, item->FilteringDateRanges());
  }, this));
  view->DateTimeHandling()->SetFilters(TkvGridDateTimeFilters{dtfYears, dtfMonths});
  item->InitFilteringDateRanges();
  EXPECT_EQ(viewCalls, 1);
  EXPECT_EQ(ClassNames(*item->FilteringDateRanges()), (std::vector<String>{"TkvGridYearRange", "TkvGridMonthRange"}));
  EXPECT_EQ(item->FilteringDateRanges()->DateTimeHandling(), view->DateTimeHandling());
}

TEST_F(ItemRanges, HourDayMonthAndYearAreCaptionedInTheViewsFormats) {
  TkvCustomGridTableDateTimeHandling* handling = view->DateTimeHandling();
  TkvGridDateRanges ranges;
  ranges.Init(handling);
  auto caption = [&](TClass ARangeClass, TDateTime ADate) {
    std::unique_ptr<TkvCustomGridDateRange> range(ranges.Add(ARangeClass));
    String text;
    range->GetDisplayText(text, ADate);
    return text;
  };
  const TDateTime when = At(kToday, 10, 45);
  handling->SetHourFormat("hh:nn");
  handling->SetDateFormat("dd.mm.yyyy");
  handling->SetMonthFormat("mm-yyyy");
  handling->SetYearFormat("'Jahr' yyyy");
  EXPECT_EQ(caption(TkvGridHourRange::StaticClass(), when), "10:00");
  EXPECT_EQ(caption(TkvGridDayRange::StaticClass(), when), "30.12.2026");
  EXPECT_EQ(caption(TkvGridMonthRange::StaticClass(), when), "12-2026");
  EXPECT_EQ(caption(TkvGridYearRange::StaticClass(), when), "Jahr 2026");
  // Without a format of its own and without the locale's, an hour or a day has no caption.
  handling->SetHourFormat("");
  handling->SetUseShortTimeFormat(false);
  handling->SetDateFormat("");
  handling->SetUseLongDateFormat(false);
  EXPECT_EQ(caption(TkvGridHourRange::StaticClass(), when), "");
  EXPECT_EQ(caption(TkvGridDayRange::StaticClass(), when), "");
  EXPECT_TRUE(ranges.IsEmpty());
}

TEST_F(ItemRanges, GroupingByHourGivesOneValueToAnHourOnTwoDays) {
  view->DateTimeHandling()->SetGrouping(dtgByHour);
  ASSERT_TRUE(Data()->IsItemDateRangesUsed(item, 1));
  Variant first, second, other;
  Data()->GetDateRangeValue(item, VarFromDateTime(At(Day(2026, 12, 29), 10, 15)), first, 1);
  Data()->GetDateRangeValue(item, VarFromDateTime(At(Day(2026, 12, 30), 10, 50)), second, 1);
  Data()->GetDateRangeValue(item, VarFromDateTime(At(Day(2026, 12, 30), 11, 0)), other, 1);
  EXPECT_EQ(VarCompareEx(first, second), 0);
  EXPECT_NE(VarCompareEx(first, other), 0);
  // Sorting within the hour goes by the time of day.
  Data()->GetDateRangeValue(item, VarFromDateTime(At(Day(2026, 12, 29), 10, 15)), first, 0);
  EXPECT_NEAR(first.AsDouble(), EncodeTime(10, 15, 0, 0), 1e-9);
  // Null stays Null; the day kinds take the day.
  Data()->GetDateRangeValue(item, Variant::Null(), first, 1);
  EXPECT_TRUE(VarIsNull(first));
  Data()->GetDateRangeValue(item, VarFromDateTime(At(kToday, 10, 15)), first, 2);
  EXPECT_DOUBLE_EQ(first.AsDouble(), kToday);
}

TEST_F(ItemRanges, RelativeGroupsAreCaptionedAndOutsideDatesStayDays) {
  view->DateTimeHandling()->SetGrouping(dtgRelativeToToday);
  SetDates({At(kToday, 8, 0), Day(2026, 12, 28), Day(2001, 5, 5)});
  String text;
  Data()->GetDateRangeDisplayText(0, 0, text, 1);
  EXPECT_EQ(text, "Today");  // the time is dropped: no range needs it
  Data()->GetDateRangeDisplayText(1, 0, text, 1);
  EXPECT_EQ(text, "This week");
  Variant value;
  Data()->GetDateRangeValue(item, VarFromDateTime(Day(2001, 5, 5)), value, 1);
  EXPECT_EQ(VarType(value), varDate);
  EXPECT_DOUBLE_EQ(value.AsDouble(), Day(2001, 5, 5));
  // Outside every range the item's own text of the day.
  Data()->GetDateRangeDisplayText(2, 0, text, 1);
  EXPECT_EQ(text, item->CurrentProperties()->GetDisplayText(VarFromDateTime(Day(2001, 5, 5)), false));
}

TEST_F(ItemRanges, SortingComparesByRangesOnlyForOuterOrTimedGroupingLevels) {
  view->DateTimeHandling()->SetGrouping(dtgByMonth);
  TkvCustomDataField* field = view->DataController()->GetItemField(0);
  EXPECT_TRUE(Data()->IsFieldComparedByDateRanges(field, 1));
  EXPECT_FALSE(Data()->IsFieldComparedByDateRanges(field, 0));  // not grouped
  EXPECT_FALSE(Data()->IsFieldComparedByDateRanges(field, 2));
  item->SetGroupIndex(0);
  EXPECT_FALSE(Data()->IsFieldComparedByDateRanges(field, 0));  // the innermost level, by month
  other->SetGroupIndex(1);
  EXPECT_TRUE(Data()->IsFieldComparedByDateRanges(field, 0));  // an outer level now
  other->SetGroupIndex(-1);
  item->SetDateTimeGrouping(dtgByHour);
  EXPECT_TRUE(Data()->IsFieldComparedByDateRanges(field, 0));  // innermost, sorting by time
  // Two times of one hour on different days compare equal as group values.
  EXPECT_EQ(Data()->CompareDateRangeValues(field, VarFromDateTime(At(Day(2026, 3, 3), 10, 0)), 1,
                                           VarFromDateTime(At(Day(2026, 3, 9), 10, 30))),
            0);
}

// A grouped date item through the data controller: by month as the only and
// as the outer level, by the ranges around today (whose groups the dates' own
// order would tear apart) and by the hour across days. The rows, group
// captions and records in each group, are the same whether the engine sorts
// and groups by its keys or compares every pair (an OnCompare handler).
TEST_F(ItemRanges, RecordsSortAndGroupByTheRangesOnBothRoads) {
  TkvCustomDataController* controller = view->DataController();
  const TDateTime dates[] = {At(Day(2026, 12, 28), 9, 0), Day(2026, 12, 29), At(kToday, 8, 0),
                             Day(2026, 12, 31), Day(2027, 1, 1), Day(2026, 12, 3),
                             Day(2026, 11, 15), Day(2026, 12, 5), At(Day(2026, 3, 3), 10, 15),
                             At(Day(2026, 3, 9), 10, 50)};
  const char* others[] = {"b", "a", "c", "a", "a", "b", "a", "a", "b", "a", "c"};
  controller->SetRecordCount(11);
  for (int r = 0; r < 11; ++r) {
    controller->SetValue(r, 0, r < 10 ? VarFromDateTime(dates[r]) : Variant::Null());
    controller->SetValue(r, 1, Variant(String(others[r])));
  }
  view->DateTimeHandling()->SetMonthFormat("mm.yyyy");
  view->DateTimeHandling()->SetHourFormat("hh");
  // Group rows as "[caption]", data rows as their record numbers.
  const auto layout = [&](bool APairwise, bool AOuter, TkvDataSortOrder AOrder) {
    controller->SetOnCompare(APairwise ? TkvDataControllerCompareEvent::Function(
                                             [](TkvCustomDataController*, int, int, int, const Variant& V1,
                                                const Variant& V2, int& ACompare) { ACompare = VarCompareEx(V1, V2); },
                                             this)
                                       : TkvDataControllerCompareEvent());
    item->SetGroupIndex(-1);
    other->SetGroupIndex(-1);
    item->SetGroupIndex(0);
    item->SetSortOrder(AOrder);
    if (AOuter) other->SetGroupIndex(1);
    controller->DataControllerInfo()->ExpandAll();
    String rows;
    for (int row = 0; row < controller->GetRowCount(); ++row) {
      const TkvRowInfo info = controller->GetRowInfo(row);
      String text;
      if (info.Level == 0) {
        Data()->GetDateRangeDisplayText(info.RecordIndex, 0, text, 1);
        text = "[" + text + "]";
      } else if (info.Level == 1 && AOuter) {
        text = "[" + controller->GetDisplayText(info.RecordIndex, 1) + "]";
      } else {
        text = IntToStr(info.RecordIndex);
      }
      rows += (rows.empty() ? "" : " ") + text;
    }
    return rows;
  };
  struct Case {
    const char* name;
    TkvGridDateTimeGrouping grouping;
    bool outer;
    TkvDataSortOrder order;
    const char* rows;
  } cases[] = {
      {"by month", dtgByMonth, false, soAscending, "[] 10 [03.2026] 8 9 [11.2026] 6 [12.2026] 5 7 0 1 2 3 [01.2027] 4"},
      {"by month, then by the other item", dtgByMonth, true, soAscending,
       "[] [c] 10 [03.2026] [a] 9 [b] 8 [11.2026] [a] 6 [12.2026] [a] 1 3 7 [b] 0 5 [c] 2 [01.2027] [a] 4"},
      {"around today", dtgRelativeToToday, false, soAscending,
       "[] 10 [This year] 8 9 [Last month] 6 [This month] 5 7 [This week] 0 4 [Yesterday] 1 [Today] 2 [Tomorrow] 3"},
      {"around today, descending", dtgRelativeToToday, false, soDescending,
       "[Tomorrow] 3 [Today] 2 [Yesterday] 1 [This week] 0 4 [This month] 5 7 [Last month] 6 [This year] 8 9 [] 10"},
      {"by the hour", dtgByHour, false, soAscending, "[] 10 [00] 1 3 4 5 6 7 [08] 2 [09] 0 [10] 8 9"},
  };
  for (const Case& c : cases) {
    item->SetDateTimeGrouping(c.grouping);
    EXPECT_EQ(layout(false, c.outer, c.order), c.rows) << c.name << ", by keys";
    EXPECT_EQ(layout(true, c.outer, c.order), c.rows) << c.name << ", pair by pair";
  }
}

// The filter's text of a record of an item that filters by the day is the
// caption of its grouping range; without grouping ranges, and outside them,
// the day's own text; an item that keeps the time has its plain text.
TEST_F(ItemRanges, TheFilterTextOfADayIsItsGroupingRangesCaption) {
  TkvCustomDataController* controller = view->DataController();
  SetDates({At(kToday, 8, 30), Day(2026, 12, 28), Day(2001, 5, 5)});
  view->DateTimeHandling()->SetIgnoreTimeForFiltering(true);
  view->DateTimeHandling()->SetMonthFormat("mmmm yyyy");
  const auto dayText = [&](int ARecord) {
    const TDateTime day = Trunc(controller->GetValue(ARecord, 0).AsDateTime());
    return item->CurrentProperties()->GetDisplayText(VarFromDateTime(day), false);
  };
  EXPECT_EQ(controller->GetFilterDisplayText(0, 0), dayText(0)) << "no grouping ranges";
  item->SetDateTimeGrouping(dtgByMonth);
  EXPECT_EQ(controller->GetFilterDisplayText(0, 0), FormatDateTime("mmmm yyyy", kToday));
  item->SetDateTimeGrouping(dtgRelativeToToday);
  EXPECT_EQ(controller->GetFilterDisplayText(0, 0), "Today");
  EXPECT_EQ(controller->GetFilterDisplayText(1, 0), "This week");
  EXPECT_EQ(controller->GetFilterDisplayText(2, 0), dayText(2)) << "outside every range";
  view->DateTimeHandling()->SetIgnoreTimeForFiltering(false);
  EXPECT_EQ(controller->GetFilterDisplayText(0, 0), controller->GetDisplayText(0, 0));
}

}  // namespace
