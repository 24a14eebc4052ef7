// An item's filter list: the order of its entries (recent values and their
// separator, "(All)", "(Custom...)", the blanks, the relative date filters
// with their operators, years then months, user entries, the sorted values),
// a non-date item, values only; each kind of entry applied as a condition;
// multi-selections written and read on AND, OR and NOT roots; the recent
// values of an item.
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

struct Entry {
  int kind;
  String text;
  bool operator==(const Entry&) const = default;
};
using Entries = std::vector<Entry>;

void PrintTo(const Entry& AEntry, std::ostream* AOut) { *AOut << "{" << AEntry.kind << ", \"" << AEntry.text << "\"}"; }

struct ValueListFixture : ::testing::Test {
  TManualClock clock{Day(2026, 12, 30) + 0.5, 1000};
  Byte savedFirstDay = FormatSettings().FirstDayOfWeek;
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TTestTableView* view = NewTableView(grid.get(), "View");
  TTestItem* date = view->AddTestItem("When");
  TTestItem* name = view->AddTestItem("Name");
  std::unique_ptr<TkvGridFilterValueList> list{view->TableViewData()->CreateFilterValueList()};

  void SetUp() override {
    SetClock(&clock);
    FormatSettings().FirstDayOfWeek = 1;
    date->DataBinding()->SetValueTypeClass(TkvDateTimeValueType::StaticClass());
  }
  void TearDown() override {
    SetClock(nullptr);
    FormatSettings().FirstDayOfWeek = savedFirstDay;
  }

  TkvDataFilterCriteria* Filter() const { return view->DataController()->Filter(); }
  // Records of (date, name); a date of 0 is Null.
  void SetRecords(const std::vector<std::pair<TDateTime, const char*>>& ARecords) {
    TkvCustomDataController* controller = view->DataController();
    controller->SetRecordCount(static_cast<int>(ARecords.size()));
    for (int r = 0; r < static_cast<int>(ARecords.size()); ++r) {
      const auto& [when, text] = ARecords[static_cast<size_t>(r)];
      controller->SetValue(r, 0, when == 0 ? Variant::Null() : VarFromDateTime(when));
      controller->SetValue(r, 1, text ? Variant(String(text)) : Variant::Null());
    }
  }
  Entries Fill(TTestItem* AItem, bool AValuesOnly = false) {
    AItem->DataBinding()->FillValueList(list.get(), AValuesOnly, false, true);
    return Read();
  }
  Entries Read() const {
    Entries entries;
    for (int i = 0; i < list->GetCount(); ++i) entries.push_back({list->GetItem(i).Kind, list->GetItem(i).DisplayText});
    return entries;
  }
  int IndexOf(const String& AText) const {
    for (int i = 0; i < list->GetCount(); ++i)
      if (list->GetItem(i).DisplayText == AText) return i;
    return -1;
  }
  // The text the list shows for a record's value.
  String ValueText(int ARecord, int AItem = 0) const {
    return view->DataController()->GetFilterDisplayText(ARecord, AItem);
  }
  String DateText(TDateTime ADate) const {
    return date->CurrentProperties()->GetDisplayText(VarFromDateTime(ADate), false);
  }
  TkvFilterCriteriaItem* Condition(int AIndex, TkvFilterCriteriaItemList* AList = nullptr) const {
    return static_cast<TkvFilterCriteriaItem*>((AList ? AList : Filter()->Root())->Items(AIndex));
  }
};

// List order -----------------------------------------------------------------------------------

TEST_F(ValueListFixture, ACompleteListReadsFromRecentValuesToSortedValues) {
  view->DateTimeHandling()->SetFilters(
      TkvGridDateTimeFilters{dtfRelativeDays, dtfRelativeWeeks, dtfPastFuture, dtfYears, dtfMonths});
  view->Filtering()->ItemPopup()->SetMultiSelect(false);  // the recent values need a single choice
  SetRecords({{Day(2026, 12, 29), "a"}, {0, "b"}, {Day(2025, 3, 1), "c"}, {Day(2026, 12, 30), "d"}});
  date->DataBinding()->FilterMRUValueItems()->AddValue(VarFromDateTime(Day(2025, 3, 1)), "older");
  date->DataBinding()->FilterMRUValueItems()->AddValue(VarFromDateTime(Day(2026, 12, 29)), "newest");
  date->SetOnGetFilterValues(TkvGridGetFilterValuesEvent::Function(
[](TkvCustomGridTableItem*, TkvFilterValueList* AList) {
    AList->Add(vlkUser, Variant(1), "mine", false);
  }, this));
  EXPECT_EQ(Fill(date), (Entries{{6, "newest"},
                                 {6, "older"},
                                 {7, ""},
                                 {0, "(All)"},
                                 {1, "(Custom...)"},
                                 {2, "(Blanks)"},
                                 {3, "(NonBlanks)"},
                                 {8, "Yesterday"},
                                 {8, "Today"},
                                 {8, "Tomorrow"},
                                 {8, "Last two weeks"},
                                 {8, "Last week"},
                                 {8, "This week"},
                                 {8, "Next week"},
                                 {8, "Next two weeks"},
                                 {8, "Past"},
                                 {8, "Future"},
                                 {7, ""},
                                 {8, "2025"},
                                 {8, "2026"},
                                 {8, FormatDateTime("mmmm yyyy", Day(2025, 3, 1))},
                                 {8, FormatDateTime("mmmm yyyy", Day(2026, 12, 1))},
                                 {4, "mine"},
                                 {5, ValueText(2)},
                                 {5, ValueText(0)},
                                 {5, ValueText(3)}}));
}

TEST_F(ValueListFixture, RelativeFiltersCarryTheirOperatorsInTheTableOrder) {
  view->DateTimeHandling()->SetFilters(TkvGridDateTimeFilters{
      dtfRelativeDays, dtfRelativeDayPeriods, dtfRelativeWeeks, dtfRelativeMonths, dtfRelativeYears, dtfPastFuture});
  Fill(date);
  std::vector<std::pair<String, int>> filters;
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->GetItem(i).Kind == vlkDateRange) filters.push_back({list->GetItem(i).DisplayText, list->GetItem(i).Value.AsInteger()});
  EXPECT_EQ(filters, (std::vector<std::pair<String, int>>{
                         {"Yesterday", 12},      {"Today", 13},          {"Tomorrow", 14},    {"Last 30 days", 19},
                         {"Last 14 days", 17},   {"Last 7 days", 15},    {"Next 7 days", 26}, {"Next 14 days", 28},
                         {"Next 30 days", 30},   {"Last two weeks", 18}, {"Last week", 16},   {"This week", 23},
                         {"Next week", 27},      {"Next two weeks", 29}, {"Last month", 20},  {"This month", 24},
                         {"Next month", 31},     {"Last year", 21},      {"This year", 25},   {"Next year", 32},
                         {"Past", 22},           {"Future", 33}}));
}

TEST_F(ValueListFixture, AnItemThatHoldsNoDatesGetsNoDateEntries) {
  view->DateTimeHandling()->SetFilters(TkvGridDateTimeFilters{dtfRelativeDays, dtfYears, dtfMonths});
  SetRecords({{Day(2026, 12, 29), "b"}, {Day(2026, 12, 30), "a"}});
  EXPECT_EQ(Fill(name), (Entries{{0, "(All)"}, {1, "(Custom...)"}, {5, "a"}, {5, "b"}}));
}

TEST_F(ValueListFixture, ValuesOnlyLeavesTheValuesEvenOfUserEntries) {
  view->DateTimeHandling()->SetFilters(TkvGridDateTimeFilters{dtfRelativeDays, dtfYears});
  view->Filtering()->ItemPopup()->SetMultiSelect(false);
  SetRecords({{Day(2026, 12, 29), "b"}, {0, nullptr}});
  date->DataBinding()->FilterMRUValueItems()->AddValue(VarFromDateTime(Day(2026, 12, 29)), "recent");
  date->SetOnGetFilterValues(TkvGridGetFilterValuesEvent::Function(
[](TkvCustomGridTableItem*, TkvFilterValueList* AList) {
    AList->Add(vlkUser, Variant(1), "mine", false);
  }, this));
  EXPECT_EQ(Fill(date, true), (Entries{{5, ValueText(0)}}));
}

TEST_F(ValueListFixture, RecentValuesShareOneSeparatorAndStayAmongTheValues) {
  view->Filtering()->ItemPopup()->SetMultiSelect(false);
  SetRecords({{0, "a"}, {0, "b"}, {0, "c"}});
  auto* recent = name->DataBinding()->FilterMRUValueItems();
  recent->AddValue(Variant(String("b")), "b");
  EXPECT_EQ(Fill(name), (Entries{{6, "b"}, {7, ""}, {0, "(All)"}, {1, "(Custom...)"}, {5, "a"}, {5, "b"}, {5, "c"}}));
  recent->AddValue(Variant(String("c")), "c");
  recent->AddValue(Variant(String("b")), "again");  // moves to the front, keeping its text
  EXPECT_EQ(Fill(name), (Entries{{6, "b"},
                                 {6, "c"},
                                 {7, ""},
                                 {0, "(All)"},
                                 {1, "(Custom...)"},
                                 {5, "a"},
                                 {5, "b"},
                                 {5, "c"}}));
  // A multi-select popup shows no recent values; nor does an item without them.
  view->Filtering()->ItemPopup()->SetMultiSelect(true);
  EXPECT_EQ(Fill(name).front(), (Entry{0, "(All)"}));
}

// Filtered-only values come from the records that pass the filter, and only
// when the view and the item both ask for that.
TEST_F(ValueListFixture, FilteredOnlyValuesAreThoseOfTheRecordsThatPass) {
  SetRecords({{Day(2026, 12, 29), "a"}, {Day(2026, 12, 30), "b"}});
  Filter()->AddItem(nullptr, date, coEqual, VarFromDateTime(Day(2026, 12, 30)), "x");
  Filter()->SetActive(true);
  const auto values = [&](bool AFilteredOnly) {
    name->DataBinding()->FillValueList(list.get(), true, AFilteredOnly, true);
    return Read();
  };
  EXPECT_EQ(values(true), (Entries{{5, "a"}, {5, "b"}})) << "the view does not ask for it";
  view->Filtering()->SetItemFilteredItemsList(true);
  EXPECT_EQ(values(true), (Entries{{5, "b"}}));
  EXPECT_EQ(values(false), (Entries{{5, "a"}, {5, "b"}}));
  name->Options()->SetFilteringFilteredItemsList(false);
  EXPECT_EQ(values(true), (Entries{{5, "a"}, {5, "b"}})) << "nor the item";
}

TEST_F(ValueListFixture, YearsStandInTheOrderOfTheirFirstValueAboveTheDates) {
  view->DateTimeHandling()->SetFilters(TkvGridDateTimeFilters{dtfYears});
  SetRecords({{Day(2004, 5, 1), "a"}, {Day(2003, 7, 9), "b"}, {Day(2004, 1, 2), "c"}, {Day(2003, 2, 1), "d"}});
  EXPECT_EQ(Fill(date), (Entries{{0, "(All)"},
                                 {1, "(Custom...)"},
                                 {8, "2003"},
                                 {8, "2004"},
                                 {5, ValueText(3)},
                                 {5, ValueText(1)},
                                 {5, ValueText(2)},
                                 {5, ValueText(0)}}));
}

// Applying entries -----------------------------------------------------------------------------

TEST_F(ValueListFixture, AYearFiltersBetweenItsFirstAndLastMoment) {
  view->DateTimeHandling()->SetFilters(TkvGridDateTimeFilters{dtfYears});
  SetRecords({{Day(2004, 5, 1), "a"}, {Day(2003, 7, 9) + 0.25, "b"}});
  for (bool dateOnly : {false, true}) {
    view->DateTimeHandling()->SetIgnoreTimeForFiltering(dateOnly);
    Filter()->Clear();
    Fill(date);
    list->ApplyEntry(date, IndexOf("2003"), true, true, nullptr);
    ASSERT_EQ(Filter()->Root()->Count(), 1);
    TkvFilterCriteriaItem* condition = Condition(0);
    EXPECT_EQ(condition->OperatorKind(), coBetween);
    const TDateTime last = dateOnly ? Day(2003, 12, 31) : Day(2003, 12, 31) + EncodeTime(23, 59, 59, 999);
    EXPECT_NEAR(condition->Value().GetElement(0).AsDouble(), Day(2003, 1, 1), 1e-9);
    EXPECT_NEAR(condition->Value().GetElement(1).AsDouble(), last, 1e-9) << dateOnly;
    EXPECT_EQ(condition->DisplayValue(), DateText(Day(2003, 1, 1)) + ";" + DateText(last));
    // The condition shows as the year's entry again; its records pass.
    EXPECT_EQ(list->GetIndexByCriteriaItem(condition), IndexOf("2003"));
    EXPECT_TRUE(Filter()->Active());
    EXPECT_EQ(view->DataController()->GetFilteredRecordCount(), 1);
  }
}

struct ApplyCase {
  const char* entry;
  CriteriaOperator op;
  bool nullValue;
  const char* displayText;
};

class ApplyEntry : public ValueListFixture, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyEntry, EachKindBecomesItsCondition) {
  const ApplyCase& c = GetParam();
  view->DateTimeHandling()->SetFilters(TkvGridDateTimeFilters{dtfRelativeDays, dtfRelativeWeeks});
  SetRecords({{Day(2026, 12, 30), "a"}, {0, "b"}});
  Fill(date);
  const bool isValue = c.entry == String("value");
  const int index = isValue ? list->FindValue(VarFromDateTime(Day(2026, 12, 30))) : IndexOf(c.entry);
  ASSERT_NE(index, -1) << c.entry;
  // An older condition of the item goes.
  Filter()->AddItem(nullptr, date, coGreater, VarFromDateTime(Day(2000, 1, 1)), "old");
  list->ApplyEntry(date, index, false, true, nullptr);
  ASSERT_EQ(Filter()->Root()->Count(), 1) << c.entry;
  TkvFilterCriteriaItem* condition = Condition(0);
  EXPECT_EQ(condition->OperatorKind(), c.op) << c.entry;
  EXPECT_EQ(VarIsNull(condition->Value()), c.nullValue) << c.entry;
  const String expected = isValue ? ValueText(0) : String(c.displayText);
  EXPECT_EQ(condition->DisplayValue(), expected) << c.entry;
  EXPECT_EQ(list->GetIndexByCriteriaItem(condition), index) << c.entry;
  EXPECT_TRUE(Filter()->Active());
  // "(All)" afterwards takes every condition of the item away.
  list->ApplyEntry(date, IndexOf("(All)"), false, true, nullptr);
  EXPECT_TRUE(Filter()->IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, ApplyEntry,
                         ::testing::Values(ApplyCase{"(Blanks)", coEqual, true, "blank"},
                                           ApplyCase{"(NonBlanks)", coNotEqual, true, "blank"},
                                           ApplyCase{"Today", coToday, true, ""},
                                           ApplyCase{"This week", coThisWeek, true, ""},
                                           ApplyCase{"value", coEqual, false, nullptr}));

TEST_F(ValueListFixture, APickedValueIsRememberedAndUserEntriesGoToTheApplication) {
  SetRecords({{0, "a"}, {0, "b"}});
  std::vector<String> userFiltering;
  name->SetOnUserFiltering(TkvGridUserFilteringEvent::Function(
[&](TkvCustomGridTableItem*, const Variant& AValue, const String& AText) {
    userFiltering.push_back(AValue.AsString() + " " + AText);
  }, this));
  name->SetOnGetFilterValues(TkvGridGetFilterValuesEvent::Function(
[](TkvCustomGridTableItem*, TkvFilterValueList* AList) {
    AList->Add(vlkUser, Variant(7), "seven", false);
  }, this));
  Fill(name);
  list->ApplyEntry(name, IndexOf("b"), true, true, nullptr);
  list->ApplyEntry(name, IndexOf("a"), false, true, nullptr);
  auto* recent = name->DataBinding()->FilterMRUValueItems();
  ASSERT_EQ(recent->Count(), 1);
  EXPECT_EQ(recent->Items(0)->Value().AsString(), "b");
  EXPECT_EQ(Condition(0)->Value().AsString(), "a");
  Filter()->SetActive(false);
  list->ApplyEntry(name, IndexOf("seven"), false, true, nullptr);
  EXPECT_EQ(userFiltering, (std::vector<String>{"7 seven"}));
  EXPECT_EQ(Filter()->Root()->Count(), 1);  // the application filters, not the list
  EXPECT_TRUE(Filter()->Active());
}

// "(Custom...)" opens the view's filter dialog for the item; the separator
// adds nothing, but switches the filter on as every kind past "(Custom...)"
// does; a recent value filters as its value does and moves to the front.
TEST_F(ValueListFixture, CustomOpensTheDialogAndARecentValueFiltersAsItsValue) {
  view->Filtering()->ItemPopup()->SetMultiSelect(false);
  SetRecords({{0, "a"}, {0, "b"}});
  auto* recent = name->DataBinding()->FilterMRUValueItems();
  recent->AddValue(Variant(String("a")), "a");
  recent->AddValue(Variant(String("b")), "b");
  std::vector<TkvCustomGridTableItem*> dialogFor;
  view->SetOnFilterDialogShow(TkvGridFilterDialogShowEvent::Function(
      [&](TkvCustomGridTableView*, TkvCustomGridTableItem* AItem, bool& ADone) {
        dialogFor.push_back(AItem);
        ADone = true;
      },
      this));
  ASSERT_EQ(Fill(name), (Entries{{6, "b"}, {6, "a"}, {7, ""}, {0, "(All)"}, {1, "(Custom...)"}, {5, "a"}, {5, "b"}}));
  list->ApplyEntry(name, 4, true, true, nullptr);
  EXPECT_EQ(dialogFor, (std::vector<TkvCustomGridTableItem*>{name}));
  EXPECT_TRUE(Filter()->IsEmpty());
  EXPECT_FALSE(Filter()->Active()) << "the dialog decides";
  list->ApplyEntry(name, 2, true, true, nullptr);
  EXPECT_TRUE(Filter()->IsEmpty());
  EXPECT_TRUE(Filter()->Active());
  list->ApplyEntry(name, 1, true, true, nullptr);
  ASSERT_EQ(Filter()->Root()->Count(), 1);
  EXPECT_EQ(Condition(0)->OperatorKind(), coEqual);
  EXPECT_EQ(Condition(0)->Value().AsString(), "a");
  EXPECT_EQ(Condition(0)->DisplayValue(), "a");
  ASSERT_EQ(recent->Count(), 2);
  EXPECT_EQ(recent->Items(0)->DisplayText(), "a") << "moved to the front";
}

TEST_F(ValueListFixture, AnOperatorThatIsNoRelativeDateAddsNothing) {
  Fill(date);
  list->Add(vlkDateRange, Variant(static_cast<int>(coGreater)), "greater", false);
  list->Add(vlkDateRange, Variant(40), "beyond", false);
  list->ApplyEntry(date, IndexOf("greater"), false, true, nullptr);
  list->ApplyEntry(date, IndexOf("beyond"), false, true, nullptr);
  EXPECT_TRUE(Filter()->IsEmpty());
  TkvGridFilterOperators operators;
  list->GetDateRangeOperators(operators);
  EXPECT_EQ(operators.count(), 22u);
  EXPECT_TRUE(operators.test(coYesterday) && operators.test(coInFuture) && !operators.test(coNotInList));
}

TEST_F(ValueListFixture, MonthEntriesOfAnotherPairOrNoneShowAsCustom) {
  view->DateTimeHandling()->SetFilters(TkvGridDateTimeFilters{dtfMonths});
  SetRecords({{Day(2026, 3, 3), "a"}});
  Fill(date);
  Filter()->AddItem(nullptr, date, coBetween, VarArrayOfTwo(VarFromDateTime(Day(2026, 3, 2)),
                                                            VarFromDateTime(Day(2026, 3, 5))), "x");
  EXPECT_EQ(list->GetIndexByCriteriaItem(Condition(0)), IndexOf("(Custom...)"));
  EXPECT_EQ(list->GetIndexByCriteriaItem(nullptr), IndexOf("(All)"));
}

// Multi-selections ----------------------------------------------------------------------------

struct MultiFixture : ValueListFixture {
  void SetUp() override {
    ValueListFixture::SetUp();
    SetRecords({{0, "a"}, {0, "b"}, {0, "c"}});
    Fill(name);
  }
  std::vector<String> Selected() {
    TkvGridIndexes indexes;
    name->DataBinding()->GetSelectedValueIndexes(list.get(), indexes);
    std::vector<String> texts;
    for (int index : indexes) texts.push_back(list->GetItem(index).DisplayText);
    return texts;
  }
  void Apply(const std::vector<String>& ATexts) {
    TkvGridIndexes indexes;
    for (const String& text : ATexts) indexes.push_back(IndexOf(text));
    name->DataBinding()->ApplyValueIndexes(list.get(), indexes);
  }
};

TEST_F(MultiFixture, OneEntryOnAnAndRootGoesToTheRootAndTwoIntoAnOrList) {
  Filter()->AddItem(nullptr, date, coToday, Variant::Null(), "");
  Apply({"b"});
  ASSERT_EQ(Filter()->Root()->Count(), 2);
  EXPECT_EQ(Condition(1)->Value().AsString(), "b");
  EXPECT_EQ(Selected(), (std::vector<String>{"b"}));
  Apply({"c", "a"});
  ASSERT_EQ(Filter()->Root()->Count(), 2);
  auto* sub = static_cast<TkvFilterCriteriaItemList*>(Filter()->Root()->Items(1));
  ASSERT_TRUE(sub->IsItemList());
  EXPECT_EQ(sub->BoolOperatorKind(), cjOr);
  EXPECT_EQ(Condition(0, sub)->Value().AsString(), "c");
  EXPECT_EQ(Condition(1, sub)->Value().AsString(), "a");
  EXPECT_EQ(Selected(), (std::vector<String>{"c", "a"}));
  // The date condition of the other item stays; no entry left: the item is not filtered.
  Apply({});
  ASSERT_EQ(Filter()->Root()->Count(), 1);
  EXPECT_EQ(Condition(0)->GetItemLink(), date);
  EXPECT_EQ(Selected(), (std::vector<String>{}));
}

TEST_F(MultiFixture, OnAnOrRootEntriesGoToTheRootDirectly) {
  Filter()->Root()->SetBoolOperatorKind(cjOr);
  Apply({"a", "c"});
  ASSERT_EQ(Filter()->Root()->Count(), 2);
  EXPECT_FALSE(Filter()->Root()->Items(0)->IsItemList());
  EXPECT_EQ(Selected(), (std::vector<String>{"a", "c"}));
}

TEST_F(MultiFixture, OnlyConditionsAnEntryCanShowComeBackSelected) {
  Filter()->Root()->SetBoolOperatorKind(cjOr);
  Filter()->AddItem(nullptr, name, coEqual, Variant(String("a")), "a");
  Filter()->AddItem(nullptr, name, coGreater, Variant(String("b")), "b");
  Filter()->AddItem(nullptr, name, coEqual, Variant(String("zz")), "zz");  // no entry of its own
  Filter()->AddItem(nullptr, date, coToday, Variant::Null(), "");
  Filter()->AddItem(nullptr, name, coEqual, Variant::Null(), "");
  Filter()->Root()->AddItemList(cjAnd)->AddItem(name, coEqual, Variant(String("c")), "c");  // nested: skipped
  EXPECT_EQ(Selected(), (std::vector<String>{"a"}));  // no "(Blanks)" entry: the data has none
  // Under AND only the item's first condition counts.
  Filter()->Clear();
  Filter()->AddItem(nullptr, name, coEqual, Variant(String("c")), "c");
  Filter()->AddItem(nullptr, name, coEqual, Variant(String("a")), "a");
  EXPECT_EQ(Selected(), (std::vector<String>{"c"}));
  // Nothing under a negated list.
  Filter()->Root()->SetBoolOperatorKind(cjNotOr);
  EXPECT_EQ(Selected(), (std::vector<String>{}));
  Filter()->Root()->SetBoolOperatorKind(cjNotAnd);
  EXPECT_EQ(Selected(), (std::vector<String>{}));
}

// The lines of the filter popup ----------------------------------------------------------------

TEST_F(ValueListFixture, FilterValuesGiveOneLinePerEntryWithTheItemsText) {
  SetRecords({{0, "a"}, {0, "b"}});
  name->SetOnGetFilterDisplayText(TkvGridGetFilterDisplayTextEvent::Function(
[](TkvCustomGridTableItem*, const Variant& AValue, String& AText) {
    if (!VarIsNull(AValue)) AText = "<" + AText + ">";
  }, this));
  TStringList lines;
  lines.Add("stale");
  name->DataBinding()->GetFilterValues(&lines, list.get());
  ASSERT_EQ(lines.Count(), list->GetCount());
  EXPECT_EQ(lines.Strings(0), "(All)");
  EXPECT_EQ(lines.Strings(2), "<a>");
  EXPECT_EQ(lines.Objects(3), &list->GetItem(3));
}

TEST_F(ValueListFixture, TheItemHistoryKeepsTheViewsCountAndForgetsOnAValueTypeChange) {
  auto* recent = name->DataBinding()->FilterMRUValueItems();
  EXPECT_EQ(recent->MaxCount(), 5);
  view->Filtering()->SetItemMRUItemsListCount(2);
  EXPECT_EQ(recent->MaxCount(), 2);
  for (const char* v : {"a", "b", "c"}) recent->AddValue(Variant(String(v)), v);
  ASSERT_EQ(recent->Count(), 2);
  EXPECT_EQ(recent->Items(0)->DisplayText(), "c");
  EXPECT_EQ(recent->Items(1)->DisplayText(), "b");
  name->DataBinding()->SetValueTypeClass(TkvIntegerValueType::StaticClass());
  EXPECT_EQ(name->DataBinding()->FilterMRUValueItems()->Count(), 0);
}

}  // namespace
