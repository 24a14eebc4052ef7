// Filter operators, the criteria tree with its texts, the filter stream, the
// record test and the data controller's filter with its value lists.
#include "data/kvData.h"
#include "data/kvFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

// An item of the test criteria: an ID and a name.
class TTestItem : public TObject {
 public:
  TTestItem(int AID, String AName) : ID(AID), Name(std::move(AName)) {}
  int ID;
  String Name;
};

class TTestCriteria;

class TTestCriteriaItem : public TkvFilterCriteriaItem {
  DECLARE_CLASS(TTestCriteriaItem, TkvFilterCriteriaItem)
 public:
  using TkvFilterCriteriaItem::TkvFilterCriteriaItem;
  void GetDataValue(int ARecordIndex, Variant& AValue) const override;
  String GetFieldCaption() const override { return "Cap" + Item()->Name; }
  String GetFieldName() const override { return Item()->Name; }
  TTestItem* Item() const { return static_cast<TTestItem*>(GetItemLink()); }
};
IMPLEMENT_CLASS(TTestCriteriaItem)

// Items found by ID and by name (case-insensitive); records are rows of values by item.
class TTestCriteria : public TkvFilterCriteria {
 public:
  explicit TTestCriteria(Byte AVersion = 3) { SetVersion(AVersion); }
  std::vector<TTestItem*> items;
  std::vector<std::map<const TObject*, Variant>> rows;
  int changes = 0;

  int GetIDByItemLink(TObject* AItemLink) const override {
    return AItemLink ? static_cast<TTestItem*>(AItemLink)->ID : -1;
  }
  void GetNameByItemLink(TObject* AItemLink, String& AText) const override {
    AText = AItemLink ? static_cast<TTestItem*>(AItemLink)->Name : String();
  }
  TObject* GetItemLinkByID(int AID) const override {
    for (TTestItem* item : items)
      if (item->ID == AID) return item;
    return nullptr;
  }
  TObject* GetItemLinkByName(const String& AName) const override {
    for (TTestItem* item : items)
      if (AnsiSameText(item->Name, AName)) return item;
    return nullptr;
  }
  TkvFilterCriteriaItemClass GetItemClass() const override { return TTestCriteriaItem::StaticClass(); }
  void DoChanged() override {
    ++changes;
    TkvFilterCriteria::DoChanged();
  }
  String Text() {
    String text;
    GetFilterText(text);
    return text;
  }
  String Caption() {
    String text;
    GetFilterCaption(text);
    return text;
  }
  TBytes Bytes(int AVersion = 0) {
    TMemoryStream stream;
    WriteData(&stream, AVersion);
    const auto* data = static_cast<const Byte*>(stream.Memory());
    return TBytes(data, data + stream.Size());
  }
};

void TTestCriteriaItem::GetDataValue(int ARecordIndex, Variant& AValue) const {
  const auto& row = static_cast<TTestCriteria*>(GetCriteria())->rows.at(static_cast<size_t>(ARecordIndex));
  const auto it = row.find(GetItemLink());
  AValue = it == row.end() ? Variant::Null() : it->second;
}

struct CriteriaFixture : ::testing::Test {
  TTestItem name{0, "Name"}, age{1, "Age"}, city{2, "City"}, day{3, "Day"};
  TTestCriteria criteria;
  TManualClock clock;
  TFormatSettings savedSettings = FormatSettings();

  void SetUp() override {
    criteria.items = {&name, &age, &city, &day};
    SetClock(&clock);
  }
  void TearDown() override {
    SetClock(nullptr);
    FormatSettings() = savedSettings;
  }
  TkvFilterCriteriaItem* Add(TObject* item, CriteriaOperator kind, const Variant& value, const String& display = "") {
    return criteria.AddItem(nullptr, item, kind, value, display);
  }
  bool Accepts(const Variant& value) {
    criteria.rows = {{{criteria.Root()->GetCount() ? static_cast<TkvFilterCriteriaItem*>(criteria.Root()->GetItem(0))
                                                           ->GetItemLink()
                                                     : nullptr,
                       value}}};
    return criteria.AcceptsRecord(0);
  }
};

TBytes Hex(std::initializer_list<int> bytes) {
  TBytes out;
  for (int b : bytes) out.push_back(static_cast<Byte>(b));
  return out;
}

TMemoryStream* StreamOf(const TBytes& bytes) {
  auto* stream = new TMemoryStream();
  if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  stream->SetPosition(0);
  return stream;
}

}  // namespace

// Operators -------------------------------------------------------------------------

TEST_F(CriteriaFixture, OperatorTableGivesClassSymbolAndCaption) {
  struct Row {
    CriteriaOperator kind;
    const char* cls;
    const char* symbol;
    const char* caption;
  };
  const Row rows[] = {
      {coEqual, "TkvFilterEqualOperator", "=", "equals"},
      {coNotEqual, "TkvFilterNotEqualOperator", "<>", "does not equal"},
      {coLess, "TkvFilterLessOperator", "<", "is less than"},
      {coLessEqual, "TkvFilterLessEqualOperator", "<=", "is less than or equal to"},
      {coGreater, "TkvFilterGreaterOperator", ">", "is greater than"},
      {coGreaterEqual, "TkvFilterGreaterEqualOperator", ">=", "is greater than or equal to"},
      {coLike, "TkvFilterLikeOperator", "LIKE", "like"},
      {coNotLike, "TkvFilterNotLikeOperator", "NOT LIKE", "not like"},
      {coBetween, "TkvFilterBetweenOperator", "BETWEEN", "between"},
      {coNotBetween, "TkvFilterNotBetweenOperator", "NOT BETWEEN", "not between"},
      {coInList, "TkvFilterInListOperator", "IN", "in"},
      {coNotInList, "TkvFilterNotInListOperator", "NOT IN", "not in"},
      {coYesterday, "TkvFilterYesterdayOperator", "is yesterday", "is yesterday"},
      {coToday, "TkvFilterTodayOperator", "is today", "is today"},
      {coTomorrow, "TkvFilterTomorrowOperator", "is tomorrow", "is tomorrow"},
      {coLast7Days, "TkvFilterLast7DaysOperator", "is last 7 days", "is last 7 days"},
      {coLastWeek, "TkvFilterLastWeekOperator", "is last week", "is last week"},
      {coLast14Days, "TkvFilterLast14DaysOperator", "is last 14 days", "is last 14 days"},
      {coLastTwoWeeks, "TkvFilterLastTwoWeeksOperator", "is last two weeks", "is last two weeks"},
      {coLast30Days, "TkvFilterLast30DaysOperator", "is last 30 days", "is last 30 days"},
      {coLastMonth, "TkvFilterLastMonthOperator", "is last month", "is last month"},
      {coLastYear, "TkvFilterLastYearOperator", "is last year", "is last year"},
      {coInPast, "TkvFilterInPastOperator", "is past", "is past"},
      {coThisWeek, "TkvFilterThisWeekOperator", "is this week", "is this week"},
      {coThisMonth, "TkvFilterThisMonthOperator", "is this month", "is this month"},
      {coThisYear, "TkvFilterThisYearOperator", "is this year", "is this year"},
      {coNext7Days, "TkvFilterNext7DaysOperator", "is next 7 days", "is next 7 days"},
      {coNextWeek, "TkvFilterNextWeekOperator", "is next week", "is next week"},
      {coNext14Days, "TkvFilterNext14DaysOperator", "is next 14 days", "is next 14 days"},
      {coNextTwoWeeks, "TkvFilterNextTwoWeeksOperator", "is next two weeks", "is next two weeks"},
      {coNext30Days, "TkvFilterNext30DaysOperator", "is next 30 days", "is next 30 days"},
      {coNextMonth, "TkvFilterNextMonthOperator", "is next month", "is next month"},
      {coNextYear, "TkvFilterNextYearOperator", "is next year", "is next year"},
      {coInFuture, "TkvFilterInFutureOperator", "is future", "is future"},
  };
  ASSERT_EQ(std::size(rows), static_cast<size_t>(kvFilterOperatorKindCount));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cls);
    ASSERT_EQ(FilterOperatorClass(row.kind)->ClassName(), String(row.cls));
    TkvFilterCriteriaItem* item = Add(&age, row.kind, 1);
    EXPECT_EQ(item->Operator()->ClassType()->ClassName(), String(row.cls));
    EXPECT_EQ(item->Operator()->Symbol(), row.symbol);
    EXPECT_EQ(item->Operator()->Caption(), row.caption);
  }
  EXPECT_EQ(FilterOperatorClass(34), nullptr);
  EXPECT_EQ(FilterOperatorClass(-1), nullptr);
}

TEST_F(CriteriaFixture, CaptionsPassTheHookEachTimeTheyAreAsked) {
  TkvFilterCriteriaItem* item = Add(&age, coLess, 1);
  SetFilterCaptionHook([](const String& text) { return "[" + text + "]"; });
  EXPECT_EQ(item->Operator()->Caption(), "[is less than]");
  SetFilterCaptionHook(nullptr);
  EXPECT_EQ(item->Operator()->Caption(), "is less than");
}

TEST_F(CriteriaFixture, OperatorsMatchRecordValues) {
  struct Case {
    CriteriaOperator kind;
    Variant condition;
    Variant value;
    bool expected;
  };
  const Case cases[] = {
      {coEqual, 2, 2, true},
      {coEqual, 2, 3, false},
      {coNotEqual, 2, 3, true},
      {coLess, 2, 1, true},
      {coLess, 2, 2, false},
      {coLess, 2, Variant::Null(), true},  // Null orders before every value
      {coLessEqual, 2, 2, true},
      {coGreater, 2, 3, true},
      {coGreater, 2, Variant::Null(), false},
      {coGreaterEqual, 2, 2, true},
      {coGreaterEqual, 2, Variant::Null(), false},
      {coBetween, VarArrayOf({1, 5}), 1, true},
      {coBetween, VarArrayOf({1, 5}), 5, true},
      {coBetween, VarArrayOf({1, 5}), 6, false},
      {coBetween, VarArrayOf({1, 5}), Variant::Null(), false},
      {coNotBetween, VarArrayOf({1, 5}), 6, true},
      {coInList, VarArrayOf({1, 2}), 2, true},
      {coInList, VarArrayOf({1, 2}), 3, false},
      {coNotInList, VarArrayOf({1, 2}), 3, true},
      {coLike, "a%c", "abbc", true},
      {coLike, "a%c", "abcd", false},
      {coLike, "a_c", "ábc", false},
      {coNotLike, "a%", "ba", true},
      {coEqual, Variant::Null(), Variant::Null(), true},
      {coEqual, Variant::Null(), 1, false},
      {coNotEqual, Variant::Null(), 1, true},
      {coLike, Variant::Null(), Variant::Null(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(String(FilterOperatorClass(c.kind)->ClassName()) + " " +
                 (VarIsArray(c.condition) ? String("[...]") : VarToStr(c.condition)) + " / " + VarToStr(c.value));
    criteria.Clear();
    Add(&age, c.kind, c.condition);
    EXPECT_EQ(Accepts(c.value), c.expected);
  }
}

// The range of every date kind, on the injected clock: Wednesday 16 December
// 2026, 10:30, the week starting on Monday 14 December.
TEST_F(CriteriaFixture, DateRangesFollowTheClockAndTheWeekStart) {
  FormatSettings().FirstDayOfWeek = 1;
  clock.SetNow(EncodeDate(2026, 12, 16) + 0.4375);
  ASSERT_EQ(FirstDayOfWeekFromLocale(), 1);
  const auto D = [](int y, int m, int d) { return static_cast<double>(EncodeDate(y, m, d)); };
  struct Row {
    CriteriaOperator kind;
    double date1, date2;
  };
  const Row rows[] = {
      {coYesterday, D(2026, 12, 15), D(2026, 12, 16)},    {coToday, D(2026, 12, 16), D(2026, 12, 17)},
      {coTomorrow, D(2026, 12, 17), D(2026, 12, 18)},     {coLast7Days, D(2026, 12, 10), D(2026, 12, 17)},
      {coLastWeek, D(2026, 12, 7), D(2026, 12, 14)},      {coLast14Days, D(2026, 12, 3), D(2026, 12, 17)},
      {coLastTwoWeeks, D(2026, 11, 30), D(2026, 12, 14)}, {coLast30Days, D(2026, 11, 17), D(2026, 12, 17)},
      {coLastMonth, D(2026, 11, 1), D(2026, 12, 1)},      {coLastYear, D(2025, 1, 1), D(2026, 1, 1)},
      {coInPast, 0, D(2026, 12, 16)},                     {coThisWeek, D(2026, 12, 14), D(2026, 12, 21)},
      {coThisMonth, D(2026, 12, 1), D(2027, 1, 1)},       {coThisYear, D(2026, 1, 1), D(2027, 1, 1)},
      {coNext7Days, D(2026, 12, 16), D(2026, 12, 23)},    {coNextWeek, D(2026, 12, 21), D(2026, 12, 28)},
      {coNext14Days, D(2026, 12, 16), D(2026, 12, 30)},   {coNextTwoWeeks, D(2026, 12, 21), D(2027, 1, 4)},
      {coNext30Days, D(2026, 12, 16), D(2027, 1, 15)},    {coNextMonth, D(2027, 1, 1), D(2027, 2, 1)},
      {coNextYear, D(2027, 1, 1), D(2028, 1, 1)},         {coInFuture, D(2026, 12, 17), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(FilterOperatorClass(row.kind)->ClassName());
    criteria.Clear();
    auto* op = dynamic_cast<TkvFilterDateOperator*>(Add(&day, row.kind, Variant::Null())->Operator());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->Date1(), row.date1);
    EXPECT_EQ(op->Date2(), row.date2);
    // Half-open: the first day at any time lies in the range, midnight of Date2 does not.
    if (row.date1 != 0) {
      EXPECT_TRUE(Accepts(VarFromDateTime(row.date1 + 0.99)));
      EXPECT_FALSE(Accepts(VarFromDateTime(row.date1 - 0.01)));
    }
    if (row.date2 != 0) {
      EXPECT_FALSE(Accepts(VarFromDateTime(row.date2)));
    }
    EXPECT_FALSE(Accepts(Variant::Null()));
  }

  // The week starting on Sunday: on Wednesday the week began on Sunday the
  // 13th; on Sunday the 20th it begins that day.
  FormatSettings().FirstDayOfWeek = 7;
  ASSERT_EQ(FirstDayOfWeekFromLocale(), 0);
  EXPECT_EQ(StartOfWeek(D(2026, 12, 16) + 0.5), D(2026, 12, 13));
  clock.SetNow(D(2026, 12, 20) + 0.25);
  criteria.Clear();
  auto* week = static_cast<TkvFilterDateOperator*>(Add(&day, coThisWeek, Variant::Null())->Operator());
  EXPECT_EQ(week->Date1(), D(2026, 12, 20));
  EXPECT_EQ(week->Date2(), D(2026, 12, 27));
  auto* last = static_cast<TkvFilterDateOperator*>(Add(&day, coLastWeek, Variant::Null())->Operator());
  EXPECT_EQ(last->Date1(), D(2026, 12, 13));
  EXPECT_EQ(last->Date2(), D(2026, 12, 20));

  // Months roll over the year in both directions.
  FormatSettings().FirstDayOfWeek = 1;
  clock.SetNow(D(2026, 12, 15));
  criteria.Clear();
  auto* next = static_cast<TkvFilterDateOperator*>(Add(&day, coNextMonth, Variant::Null())->Operator());
  EXPECT_EQ(next->Date1(), D(2027, 1, 1));
  EXPECT_EQ(next->Date2(), D(2027, 2, 1));
  clock.SetNow(D(2027, 1, 10));
  criteria.Clear();
  auto* lastMonth = static_cast<TkvFilterDateOperator*>(Add(&day, coLastMonth, Variant::Null())->Operator());
  EXPECT_EQ(lastMonth->Date1(), D(2026, 12, 1));
  EXPECT_EQ(lastMonth->Date2(), D(2027, 1, 1));
}

TEST_F(CriteriaFixture, DateOperatorWithoutPreparedRangeAcceptsEveryNonNullValue) {
  TkvFilterCriteriaItem* item = Add(&day, coToday, Variant::Null());
  auto* op = static_cast<TkvFilterDateOperator*>(TkvFilterTodayOperator::StaticClass()->Create(item));
  EXPECT_EQ(op->Date1(), 0);
  EXPECT_TRUE(op->Matches(VarFromDateTime(12345), Variant::Null()));
  EXPECT_FALSE(op->Matches(Variant::Null(), Variant::Null()));
  delete op;
}

// Texts ----------------------------------------------------------------------------

TEST_F(CriteriaFixture, ExpressionsAndReadableTexts) {
  Add(&name, coEqual, "Smith", "Smith");
  TkvFilterCriteriaItemList* ages = criteria.Root()->AddItemList(cjOr);
  ages->AddItem(&age, coLess, 30, "30");
  ages->AddItem(&age, coGreater, 60, "60");
  EXPECT_EQ(criteria.Text(), "(Name = 'Smith') AND ((Age < 30) OR (Age > 60))");
  EXPECT_EQ(criteria.Caption(), "(CapName = Smith) and ((CapAge < 30) or (CapAge > 60))");
  criteria.SetOptions({fcoShowOperatorDescription});
  EXPECT_EQ(criteria.Caption(),
            "(CapName equals Smith) and ((CapAge is less than 30) or (CapAge is greater than 60))");

  criteria.Clear();
  criteria.Root()->SetBoolOperatorKind(cjNotOr);
  Add(&city, coEqual, "Rome", "Rome");
  TkvFilterCriteriaItem* blank = Add(&city, coEqual, Variant::Null());
  EXPECT_EQ(blank->Operator()->ClassType(), TkvFilterNullOperator::StaticClass());
  EXPECT_EQ(blank->DisplayValue(), "blank");
  EXPECT_EQ(criteria.Text(), "NOT ((City = 'Rome') OR (City = NULL))");
  EXPECT_EQ(criteria.Caption(), "not ((CapCity equals Rome) or (CapCity is blank))");
}

TEST_F(CriteriaFixture, OperatorTextsOfLikeBetweenAndInList) {
  struct Case {
    CriteriaOperator kind;
    Variant value;
    const char* display;
    TkvFilterCriteriaOptions options;
    bool translate;
    const char* text;
    const char* caption;
  };
  const TkvFilterCriteriaOptions describe{fcoShowOperatorDescription};
  const Case cases[] = {
      {coLike, "%abc%", "%abc%", describe, false, "(Name LIKE '%abc%')", "(CapName contains abc)"},
      {coLike, "abc%", "abc%", describe, false, "(Name LIKE 'abc%')", "(CapName begins with abc)"},
      {coLike, "%abc", "%abc", describe, false, "(Name LIKE '%abc')", "(CapName ends with abc)"},
      {coLike, "%%", "%%", describe, false, "(Name LIKE '%%')", "(CapName like %)"},
      {coLike, "a%b", "a%b", {}, false, "(Name LIKE 'a%b')", "(CapName LIKE a%b)"},
      {coNotLike, "%abc%", "%abc%", describe, false, "(Name NOT LIKE '%abc%')", "(CapName does not contain abc)"},
      {coNotLike, "a%", "a%", {}, true, "( NOT (Name LIKE 'a%'))", "(CapName NOT LIKE a%)"},
      {coBetween, VarArrayOf({1, 5}), "1;5", {}, false, "(Name BETWEEN 1 AND 5)", "(CapName between 1 and 5)"},
      {coBetween, VarArrayOf({1, 5}), "1;5", {}, true, "((Name >= 1) AND (Name <= 5))", "(CapName between 1 and 5)"},
      {coNotBetween, VarArrayOf({1, 5}), "1", {}, true, "(NOT ((Name >= 1) AND (Name <= 5)))",
       "(CapName not between 1 and )"},
      {coInList, VarArrayOf({1, "it's"}), "1;it's", {}, false, "(Name IN (1, 'it''s'))", "(CapName in (1, it's))"},
      {coInList, VarArrayOf({1, 2}), "1;2", {}, true, "((Name = 1) OR (Name = 2))", "(CapName in (1, 2))"},
      {coNotInList, VarArrayOf({1, 2}), "", {}, true, "(NOT ((Name = 1) OR (Name = 2)))", "(CapName not in ())"},
      {coNotEqual, Variant::Null(), "", describe, false, "(Name <> NULL)", "(CapName is not blank)"},
      {coEqual, true, "True", {}, false, "(Name = True)", "(CapName = True)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    criteria.Clear();
    criteria.SetOptions(c.options);
    criteria.SetTranslateLike(c.translate);
    criteria.SetTranslateBetween(c.translate);
    criteria.SetTranslateIn(c.translate);
    Add(&name, c.kind, c.value, c.display);
    EXPECT_EQ(criteria.Text(), c.text);
    EXPECT_EQ(criteria.Caption(), c.caption);
  }
}

TEST_F(CriteriaFixture, MultiFieldEqualityPairsNamesWithElementsAndStopsAtTheShorter) {
  TTestItem pair{7, "A; B"};
  criteria.items.push_back(&pair);
  Add(&pair, coEqual, VarArrayOf({1, "x"}));
  EXPECT_EQ(criteria.Text(), "((A = 1) AND (B = 'x'))");
  criteria.Clear();
  // Three values, two names: no read past the names.
  Add(&pair, coNotEqual, VarArrayOf({1, 2, 3}));
  EXPECT_EQ(criteria.Text(), "(NOT ((A = 1) AND (B = 2)))");
  TTestItem single{8, "Solo"};
  criteria.Clear();
  Add(&single, coEqual, VarArrayOf({1, 2}));
  EXPECT_EQ(criteria.Text(), "((Solo = 1))");
}

TEST_F(CriteriaFixture, DateConditionsWriteTheirRange) {
  FormatSettings().FirstDayOfWeek = 1;
  clock.SetNow(EncodeDate(2026, 12, 16));
  criteria.SetDateTimeFormat("yyyy-mm-dd");
  Add(&day, coToday, Variant::Null());
  EXPECT_EQ(criteria.Text(), "((Day >= '2026-12-16') AND (Day < '2026-12-17'))");
  EXPECT_EQ(criteria.Caption(), "(CapDay is today)");
  criteria.Clear();
  Add(&day, coInFuture, Variant::Null(), "x");
  EXPECT_EQ(criteria.Text(), "((Day >= '2026-12-17'))");
  criteria.Clear();
  Add(&day, coInPast, Variant::Null());
  EXPECT_EQ(criteria.Text(), "((Day < '2026-12-16'))");
}

// The tree -------------------------------------------------------------------------

TEST_F(CriteriaFixture, EmptyCriteriaAndStoredData) {
  EXPECT_TRUE(criteria.IsEmpty());
  EXPECT_EQ(criteria.Text(), "");
  EXPECT_EQ(criteria.Caption(), "");
  EXPECT_FALSE(criteria.HasStoredData());
  criteria.Root()->SetBoolOperatorKind(cjNotAnd);
  EXPECT_TRUE(criteria.HasStoredData());
}

TEST_F(CriteriaFixture, ChangesAreAnnouncedOncePerBracket) {
  criteria.changes = 0;
  criteria.BeginUpdate();
  for (int i = 0; i < 5; ++i) Add(&age, coEqual, i);
  criteria.Root()->AddItemList(cjOr)->AddItem(&name, coLike, "a%", "a%");
  EXPECT_EQ(criteria.changes, 0);
  criteria.EndUpdate();
  EXPECT_EQ(criteria.changes, 1);
  criteria.changes = 0;
  criteria.RemoveItemsByItemLink(&city);
  EXPECT_EQ(criteria.changes, 0);
  criteria.RemoveItemsByItemLink(&age);
  EXPECT_EQ(criteria.changes, 1);
}

TEST_F(CriteriaFixture, RemovingConditionsTidiesTheirLists) {
  Add(&age, coEqual, 1);
  TkvFilterCriteriaItemList* pair = criteria.Root()->AddItemList(cjOr);
  pair->AddItem(&name, coEqual, "a", "a");
  pair->AddItem(&city, coEqual, "b", "b");
  Add(&age, coEqual, 2);
  TkvFilterCriteriaItemList* nested = criteria.Root()->AddItemList(cjAnd)->AddItemList(cjOr);
  nested->AddItem(&name, coEqual, "c", "c");
  criteria.RemoveItemsByItemLink(&name);
  // The pair's remaining condition moved to the end of the root; the nested
  // lists emptied by the removal are gone.
  EXPECT_EQ(criteria.Text(), "(Age = 1) AND (Age = 2) AND (City = 'b')");
  EXPECT_EQ(criteria.Root()->GetCount(), 3);
  EXPECT_EQ(criteria.FindItemByItemLink(&city), criteria.Root()->GetItem(2));
}

// The filter stream ----------------------------------------------------------------

TEST_F(CriteriaFixture, StreamsOfVersionsOneToThreeAsGoldenBytes) {
  TTestItem col1{0, "Col1"};
  criteria.items = {&col1};
  Add(&col1, coEqual, "abc", "abc");
  const TBytes v3 = Hex({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x61,
                         0x62, 0x63, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x43, 0x6F, 0x6C, 0x31, 0x06, 0x03,
                         0x61, 0x62, 0x63});
  const TBytes v2 = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x61,
                         0x62, 0x63, 0x00, 0x00, 0x00, 0x00, 0x06, 0x03, 0x61, 0x62, 0x63});
  const TBytes v1 = Hex({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x00, 0x00, 0x00,
                         0x00, 0x06, 0x03, 0x61, 0x62, 0x63});
  EXPECT_EQ(criteria.Bytes(), v3);
  EXPECT_EQ(criteria.SavedVersion(), 3);
  EXPECT_EQ(criteria.Bytes(2), v2);
  EXPECT_EQ(criteria.Bytes(1), v1);

  struct Load {
    TBytes bytes;
    int version;
  };
  for (const Load& load : {Load{v3, 3}, Load{v2, 2}, Load{v1, 1}}) {
    TTestCriteria other;
    other.items = {&col1};
    other.Root()->SetBoolOperatorKind(cjOr);
    std::unique_ptr<TMemoryStream> stream(StreamOf(load.bytes));
    other.ReadData(stream.get());
    EXPECT_EQ(other.LoadedVersion(), load.version);
    EXPECT_EQ(other.Root()->BoolOperatorKind(), cjAnd);
    EXPECT_EQ(other.Text(), "(Col1 = 'abc')");
    EXPECT_TRUE(other.IsEqualTo(&criteria));
  }
}

TEST_F(CriteriaFixture, ItemsAreFoundByNameThenByIdAndUnknownOnesAreDropped) {
  TTestItem renamed{5, "Other"};
  TTestCriteria source;
  source.items = {&name, &age, &renamed};
  source.AddItem(nullptr, &name, coEqual, 1, "1");     // found by name
  source.AddItem(nullptr, &renamed, coEqual, 2, "2");  // name unknown, ID 5 unknown: dropped
  source.AddItem(nullptr, &age, coEqual, 3, "3");
  TTestItem ageMoved{9, "AGE"};
  TTestCriteria target;
  target.items = {&name, &ageMoved};
  target.AssignCriteria(&source);
  EXPECT_EQ(target.Text(), "(Name = 1) AND (AGE = 3)");

  // Written at version 2 the names are lost: items are found by ID alone.
  TTestCriteria older(2);
  older.items = {&name, &age};
  older.AssignCriteria(&source);
  EXPECT_EQ(source.SavedVersion(), 2);
  EXPECT_EQ(older.Text(), "(Name = 1) AND (Age = 3)");

  // An identical criteria changes nothing and announces nothing.
  target.changes = 0;
  TTestCriteria copy;
  copy.items = target.items;
  copy.AssignCriteria(&target);
  copy.changes = 0;
  copy.AssignCriteria(&target);
  EXPECT_EQ(copy.changes, 0);
}

TEST_F(CriteriaFixture, OperatorKindOutsideTheTableIsDropped) {
  Add(&age, coEqual, 1, "1");
  Add(&age, coLess, 2, "2");
  TBytes bytes = criteria.Bytes();
  // The second condition's kind byte: header 9, then flag, kind 1, display 4+1, id 4, name 4+3, value 2.
  const size_t second = 9 + 1 + 1 + 5 + 4 + 7 + 2;
  ASSERT_EQ(bytes[second], 0);
  ASSERT_EQ(bytes[second + 1], coLess);
  bytes[second + 1] = 34;
  TTestCriteria other;
  other.items = criteria.items;
  std::unique_ptr<TMemoryStream> stream(StreamOf(bytes));
  other.ReadData(stream.get());
  EXPECT_EQ(other.Text(), "(Age = 1)");
  EXPECT_EQ(stream->Position(), stream->Size());
}

TEST_F(CriteriaFixture, CountsLengthsAndNestingAreCheckedBeforeUse) {
  struct Case {
    const char* what;
    TBytes bytes;
  };
  const Case cases[] = {
      {"huge root count", Hex({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"negative version-1 count", Hex({0xFD, 0xFF, 0xFF, 0xFF})},
      {"join out of range", Hex({0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00})},
      {"huge list count", Hex({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF,
                               0x7F, 0, 0, 0, 0, 0, 0})},
      {"huge display length", Hex({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF,
                                   0xFF, 0x7F, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TMemoryStream> stream(StreamOf(c.bytes));
    EXPECT_THROW(criteria.ReadData(stream.get()), EReadError);
  }
  // Lists nested a hundred deep are refused by the cap.
  TBytes deep = Hex({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00});
  for (int i = 0; i < 100; ++i)
    for (int b : {0x01, 0x00, 0x01, 0x00, 0x00, 0x00}) deep.push_back(static_cast<Byte>(b));
  std::unique_ptr<TMemoryStream> stream(StreamOf(deep));
  EXPECT_THROW(criteria.ReadData(stream.get()), EReadError);
}

TEST_F(CriteriaFixture, EveryPrefixAndMutationIsReadOrRefusedNeverCrashing) {
  TkvFilterCriteriaItemList* list = criteria.Root()->AddItemList(cjNotOr);
  list->AddItem(&name, coLike, "a%", "a%");
  list->AddItemList(cjAnd)->AddItem(&age, coBetween, VarArrayOf({1, 2.5}), "1;2.5");
  Add(&city, coInList, VarArrayOf({"x", Variant::Null(), true}), "x");
  Add(&day, coToday, Variant::Null());
  const TBytes bytes = criteria.Bytes();
  for (size_t n = 0; n < bytes.size(); ++n) {
    TTestCriteria other;
    other.items = criteria.items;
    std::unique_ptr<TMemoryStream> stream(StreamOf(TBytes(bytes.begin(), bytes.begin() + n)));
    EXPECT_THROW(other.ReadData(stream.get()), EReadError) << n;
  }
  std::mt19937 random(27);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    TBytes mutated = bytes;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) mutated[random() % mutated.size()] = static_cast<Byte>(random());
    TTestCriteria other;
    other.items = criteria.items;
    std::unique_ptr<TMemoryStream> stream(StreamOf(mutated));
    try {
      other.ReadData(stream.get());
      String text;
      other.GetFilterText(text);
      other.GetFilterCaption(text);
    } catch (const EReadError&) {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
}

TEST_F(CriteriaFixture, LoadingAFileKeepsTheCriteriaWhenTheStreamIsRefused) {
  Add(&age, coEqual, 1, "1");
  const TBytes good = criteria.Bytes();
  TTestCriteria other;
  other.items = criteria.items;
  other.AddItem(nullptr, &name, coEqual, "kept", "kept");
  other.changes = 0;
  std::unique_ptr<TMemoryStream> truncated(StreamOf(TBytes(good.begin(), good.end() - 1)));
  EXPECT_THROW(other.LoadFromStream(truncated.get()), EReadError);
  EXPECT_EQ(other.Text(), "(Name = 'kept')");
  EXPECT_EQ(other.changes, 0);
  std::unique_ptr<TMemoryStream> whole(StreamOf(good));
  other.LoadFromStream(whole.get());
  EXPECT_EQ(other.Text(), "(Age = 1)");
  EXPECT_EQ(other.changes, 1);
  // The conditions taken over belong to this criteria now.
  other.SetOptions({fcoShowOperatorDescription});
  EXPECT_EQ(other.Caption(), "(CapAge equals 1)");
}

// The record test ------------------------------------------------------------------

TEST_F(CriteriaFixture, AcceptsRecordFoldsChildrenByTheJoin) {
  // Two conditions on Age: "= 1" and "< 5"; records 0..3 give the four pairs
  // of results (T,T), (F,T), (F,F) and, with Null under fcoIgnoreNull, (F,F).
  criteria.rows = {{{&age, 1}}, {{&age, 3}}, {{&age, 7}}};
  struct Row {
    CriteriaJoin join;
    bool tt, ft, ff;
  };
  const Row rows[] = {
      {cjAnd, true, false, false},
      {cjOr, true, true, false},
      {cjNotAnd, false, true, true},
      {cjNotOr, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.join));
    criteria.Clear();
    criteria.Root()->SetBoolOperatorKind(row.join);
    Add(&age, coEqual, 1);
    Add(&age, coLess, 5);
    EXPECT_EQ(criteria.AcceptsRecord(0), row.tt);
    EXPECT_EQ(criteria.AcceptsRecord(1), row.ft);
    EXPECT_EQ(criteria.AcceptsRecord(2), row.ff);
  }
  // An empty list accepts every record, also nested.
  criteria.Clear();
  EXPECT_TRUE(criteria.AcceptsRecord(2));
  criteria.Root()->AddItemList(cjNotAnd);
  EXPECT_TRUE(criteria.AcceptsRecord(2));
}

TEST_F(CriteriaFixture, NullAndCompareOptions) {
  criteria.rows = {{{&age, Variant::Null()}}, {{&age, ""}}, {{&age, "abc"}}};
  struct Case {
    TkvFilterCriteriaOptions options;
    CriteriaOperator kind;
    Variant value;
    bool r0, r1, r2;
  };
  const Case cases[] = {
      // Null orders first: it is less than any value, unless Null records are
      // ignored; a text that cannot be compared with a number counts as less.
      {{}, coLess, 5, true, true, true},
      {{fcoIgnoreNull}, coLess, 5, false, true, true},
      {{fcoIgnoreNull}, coNotEqual, 5, false, true, true},
      {{fcoIgnoreNull}, coEqual, Variant::Null(), true, false, false},
      {{fcoIgnoreNull, fcoSoftNull}, coEqual, Variant::Null(), true, true, false},
      {{fcoIgnoreNull, fcoSoftNull}, coLess, "zzz", false, false, true},
      {{fcoCaseInsensitive}, coEqual, "ABC", false, false, true},
      {{}, coEqual, "ABC", false, false, false},
      {{fcoCaseInsensitive}, coLike, "%B%", false, false, true},
  };
  for (const Case& c : cases) {
    criteria.Clear();
    criteria.SetOptions(c.options);
    Add(&age, c.kind, c.value);
    EXPECT_EQ(criteria.AcceptsRecord(0), c.r0);
    EXPECT_EQ(criteria.AcceptsRecord(1), c.r1);
    EXPECT_EQ(criteria.AcceptsRecord(2), c.r2);
  }
  // A date range over a text that is no date: a variant error, made false by fcoSoftCompare.
  clock.SetNow(EncodeDate(2026, 12, 16));
  criteria.Clear();
  criteria.SetOptions({});
  Add(&age, coToday, Variant::Null());
  EXPECT_THROW(criteria.AcceptsRecord(2), EVariantError);
  criteria.SetOptions({fcoSoftCompare});
  EXPECT_FALSE(criteria.AcceptsRecord(2));
}

// The data controller's filter -----------------------------------------------------

namespace {

class TNamedItem : public TComponent {
 public:
  explicit TNamedItem(const String& AName) : TComponent(nullptr) { SetName(AName); }
};

// Items are found by their position in the item list.
class TItemController : public TkvDataController {
 public:
  using TkvDataController::TkvDataController;
  int GetItemID(const TObject* AItem) const override {
    for (int i = 0; i < GetItemCount(); ++i)
      if (GetItem(i) == AItem) return i;
    return -1;
  }
  String GetItemDisplayName(int AItemIndex) const override { return "Col" + IntToStr(AItemIndex); }
};

struct DataFilterFixture : ::testing::Test {
  TComponent owner{nullptr};
  TItemController controller{&owner};
  TNamedItem city{"City"}, number{"Number"};
  TkvDataFilterCriteria* filter = controller.Filter();
  int changes = 0;

  void SetUp() override {
    controller.AddItem(&city);
    controller.SetValueTypeClass(0, TkvStringValueType::StaticClass());
    controller.AddItem(&number);
    controller.SetValueTypeClass(1, TkvIntegerValueType::StaticClass());
    const std::vector<std::pair<Variant, Variant>> rows = {
        {"Rome", 1}, {"Paris", 2}, {Variant::Null(), 3}, {"Rome", Variant::Null()}, {"Oslo", 5}};
    controller.BeginUpdate();
    controller.SetRecordCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      controller.SetValue(static_cast<int>(r), 0, rows[r].first);
      controller.SetValue(static_cast<int>(r), 1, rows[r].second);
    }
    controller.EndUpdate();
    filter->SetOnChanged(TNotifyEvent::Function([this](TObject*) { ++changes; }, this));
  }
  std::vector<int> Records() const {
    std::vector<int> out;
    for (int i = 0; i < controller.GetFilteredRecordCount(); ++i) out.push_back(controller.GetFilteredRecordIndex(i));
    return out;
  }
  std::vector<String> Entries(TkvFilterValueList* list) const {
    std::vector<String> out;
    for (int i = 0; i < list->GetCount(); ++i) out.push_back(list->GetItem(i).DisplayText);
    return out;
  }
};

}  // namespace

TEST_F(DataFilterFixture, ActiveFilterRemovesRejectedRecords) {
  EXPECT_EQ(filter->Version(), 3);
  filter->SetActive(true);
  EXPECT_FALSE(filter->IsFiltering());  // active but empty
  EXPECT_EQ(Records(), (std::vector<int>{0, 1, 2, 3, 4}));
  filter->SetActive(false);
  filter->BeginUpdate();
  filter->AddItem(nullptr, &city, coEqual, "Rome", "Rome");
  filter->AddItem(nullptr, &number, coGreater, 0, "0");
  filter->EndUpdate();
  EXPECT_FALSE(filter->IsFiltering());  // conditions, but inactive
  EXPECT_EQ(Records().size(), 5u);
  changes = 0;
  filter->SetActive(true);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(filter->IsFiltering());
  EXPECT_EQ(Records(), (std::vector<int>{0}));
  String text;
  filter->GetFilterText(text);
  EXPECT_EQ(text, "(Col0 = 'Rome') AND (Col1 > 0)");
  filter->GetFilterCaption(text);
  EXPECT_EQ(text, "(Col0 = Rome) and (Col1 > 0)");
  // The condition's item link is the item; the field is what it stores.
  auto* condition = filter->FindItemByItemLink(&city);
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(condition->GetItemLink(), &city);
  filter->Root()->SetBoolOperatorKind(cjNotAnd);
  EXPECT_EQ(Records(), (std::vector<int>{1, 2, 3, 4}));
  // Removing the item removes its conditions and refilters.
  filter->Root()->SetBoolOperatorKind(cjAnd);
  controller.RemoveItem(&number);
  filter->GetFilterText(text);
  EXPECT_EQ(text, "(Col0 = 'Rome')");
  EXPECT_EQ(Records(), (std::vector<int>{0, 3}));
}

TEST_F(DataFilterFixture, ExtraFiltersNeitherAnnounceNorFilter) {
  TkvDataFilterCriteria* extra = controller.CreateFilter();
  EXPECT_EQ(controller.Filters()->Count(), 1);
  EXPECT_TRUE(extra->IsExtraFilter());
  int extraChanges = 0;
  extra->SetOnChanged(TNotifyEvent::Function([&extraChanges](TObject*) { ++extraChanges; }, this));
  extra->AddItem(nullptr, &city, coEqual, "Rome", "Rome");
  extra->SetActive(true);
  EXPECT_EQ(extraChanges, 0);
  controller.Refresh();
  EXPECT_EQ(Records().size(), 5u);
  controller.RemoveItem(&city);
  EXPECT_TRUE(extra->IsEmpty());
  delete extra;
  EXPECT_EQ(controller.Filters()->Count(), 0);
}

TEST_F(DataFilterFixture, FormPropertyAndAssignKeepTheFilter) {
  filter->AddItem(nullptr, &number, coBetween, VarArrayOf({2, 3}), "2;3");
  filter->SetActive(true);
  TMemoryStream stream;
  filter->SaveToStream(&stream);
  TComponent otherOwner(nullptr);
  TItemController other(&otherOwner);
  TNamedItem c2{"city"}, n2{"NUMBER"};
  other.AddItem(&n2);  // other position: found by name
  other.AddItem(&c2);
  other.SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
  stream.SetPosition(0);
  other.Filter()->ReadData(&stream);
  String text;
  other.Filter()->GetFilterText(text);
  EXPECT_EQ(text, "(Col0 BETWEEN 2 AND 3)");  // found by name at another position
  TItemController copy(&otherOwner);
  TNamedItem c3{"City"}, n3{"Number"};
  copy.AddItem(&c3);
  copy.AddItem(&n3);
  copy.Assign(&controller);
  EXPECT_TRUE(copy.Filter()->Active());
  copy.Filter()->GetFilterText(text);
  EXPECT_EQ(text, "(Col1 BETWEEN 2 AND 3)");
}

TEST_F(DataFilterFixture, ValueListsOfAColumn) {
  std::unique_ptr<TkvFilterValueList> list(filter->CreateValueList());
  auto* values = dynamic_cast<TkvDataFilterValueList*>(list.get());
  ASSERT_NE(values, nullptr);
  values->Load(0);
  EXPECT_EQ(Entries(values),
            (std::vector<String>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "Oslo", "Paris", "Rome"}));
  EXPECT_EQ(values->GetStartValueIndex(), 4);
  EXPECT_EQ(values->FindValue("Paris"), 5);
  EXPECT_EQ(values->GetIndexByCriteriaItem(nullptr), 0);

  // Recent values lead, followed by one separator.
  values->Add(vlkRecent, "Rome", "Rome", false);
  values->Add(vlkRecent, "Oslo", "Oslo", false);
  EXPECT_EQ(values->GetRecentSeparatorIndex(), 2);
  EXPECT_EQ(values->GetItem(0).DisplayText, "Rome");

  // Values are added while the list holds fewer than MaxValueListCount
  // entries: with four, two values after "(All)" and "(Custom...)".
  filter->SetMaxValueListCount(4);
  values->Load(0);
  EXPECT_EQ(Entries(values),
            (std::vector<String>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "Paris", "Rome"}));
  filter->SetMaxValueListCount(0);

  // Restricted to the filtered records under a not-blank filter: no blanks
  // remain, but the not-blank entry stays offered.
  filter->AddItem(nullptr, &city, coNotEqual, Variant::Null(), "");
  filter->SetActive(true);
  ASSERT_EQ(Records(), (std::vector<int>{0, 1, 3, 4}));
  values->Load(0, true, true);
  EXPECT_EQ(Entries(values), (std::vector<String>{"(All)", "(Custom...)", "(NonBlanks)", "Oslo", "Paris", "Rome"}));
  EXPECT_EQ(values->GetIndexByCriteriaItem(filter->FindItemByItemLink(&city)), 2);
  EXPECT_THROW(values->Load(5), EkvInvalidDataControllerOperation);
}

// A record's filter text may be the record's own: a value list keeps the text
// of the first record of each value, whichever records repeat it.
class TRecordTextController : public TItemController {
 public:
  using TItemController::TItemController;
  String GetFilterDisplayText(int ARecordIndex, int AItemIndex) const override {
    return AItemIndex == 1 ? "#" + IntToStr(ARecordIndex) : TItemController::GetFilterDisplayText(ARecordIndex, AItemIndex);
  }
};

TEST(DataFilterValueList, RepeatedValuesAndTextsGiveOneEntryEach) {
  TComponent owner(nullptr);
  TRecordTextController controller(&owner);
  TNamedItem city{"City"}, number{"Number"};
  controller.AddItem(&city);
  controller.SetValueTypeClass(0, TkvStringValueType::StaticClass());
  controller.AddItem(&number);
  controller.SetValueTypeClass(1, TkvFloatValueType::StaticClass());
  const std::vector<std::pair<const char*, double>> rows = {
      {"Rome", 2}, {"ROME", 1}, {"Oslo", 2}, {"Rome", 0.0}, {"rome", -0.0}, {"Oslo", 1}, {"Rome", 2}};
  controller.SetRecordCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    controller.SetValue(r, 0, rows[static_cast<size_t>(r)].first);
    controller.SetValue(r, 1, rows[static_cast<size_t>(r)].second);
  }
  std::unique_ptr<TkvFilterValueList> list(controller.Filter()->CreateValueList());
  auto* values = static_cast<TkvDataFilterValueList*>(list.get());
  auto entries = [&] {
    std::vector<String> out;
    for (int i = values->GetStartValueIndex(); i < values->GetCount(); ++i) out.push_back(values->GetItem(i).DisplayText);
    return out;
  };
  // By value: 0 and -0 are one value; each keeps its first record's text.
  values->Load(1);
  EXPECT_EQ(entries(), (std::vector<String>{"#3", "#1", "#0"}));
  // By text, ignoring case: "ROME" and "rome" are the "Rome" of the first record.
  controller.Filter()->SetOptions({fcoCaseInsensitive});
  values->SetSortByDisplayText(true);
  values->Load(0, false);
  EXPECT_EQ(entries(), (std::vector<String>{"Oslo", "Rome"}));
  controller.Filter()->SetOptions({});
  values->Load(0, false);
  EXPECT_EQ(entries().size(), 4u);  // Oslo, rome, Rome, ROME in the locale's order
}

TEST_F(DataFilterFixture, ComponentStreamCarriesSettingsAndConditions) {
  filter->SetOptions({fcoCaseInsensitive, fcoSoftNull});
  filter->SetMaxValueListCount(12);
  filter->SetPercentWildcard(U'*');
  filter->AddItem(nullptr, &city, coLike, "r*", "r*");
  filter->SetActive(true);
  TMemoryStream stream;
  filter->WriteComponentStream(&stream);
  TComponent otherOwner(nullptr);
  TItemController other(&otherOwner);
  TNamedItem c2{"City"};
  other.AddItem(&c2);
  stream.SetPosition(0);
  other.Filter()->ReadComponentStream(&stream);
  TkvDataFilterCriteria* copy = other.Filter();
  EXPECT_EQ(copy->Options(), TkvFilterCriteriaOptions({fcoCaseInsensitive, fcoSoftNull}));
  EXPECT_EQ(copy->MaxValueListCount(), 12);
  EXPECT_EQ(copy->PercentWildcard(), U'*');
  EXPECT_EQ(copy->UnderscoreWildcard(), U'_');
  EXPECT_TRUE(copy->Active());
  String text;
  copy->GetFilterText(text);
  EXPECT_EQ(text, "(Col0 LIKE 'r*')");
  EXPECT_TRUE(copy->IsEqualTo(filter));
}

// Filtering on stored numbers, dates and texts -------------------------------------

namespace {

// Filters every field by its values through the general test.
class TGeneralController : public TItemController {
 public:
  using TItemController::TItemController;
  bool FiltersByStoredValues(TkvCustomDataField*) const override { return false; }
};

// The same records in a controller whose filter reads the stored values and in
// one that takes the general test.
struct StoredValueFilterFixture : ::testing::Test {
  TComponent owner{nullptr};
  TItemController direct{&owner};
  TGeneralController general{&owner};
  TNamedItem integer{"Integer"}, large{"Large"}, real{"Real"}, date{"Date"}, small{"Small"}, word{"Word"},
      text{"Text"};

  static Variant Nan() { return Variant(std::nan("")); }

  void SetUp() override {
    for (TItemController* c : {static_cast<TItemController*>(&direct), static_cast<TItemController*>(&general)}) {
      const std::vector<std::pair<TNamedItem*, TkvValueTypeClass>> columns = {
          {&integer, TkvIntegerValueType::StaticClass()},  {&large, TkvLargeIntValueType::StaticClass()},
          {&real, TkvFloatValueType::StaticClass()},       {&date, TkvDateTimeValueType::StaticClass()},
          {&small, TkvSmallintValueType::StaticClass()},   {&word, TkvWordValueType::StaticClass()},
          {&text, TkvStringValueType::StaticClass()}};
      for (size_t i = 0; i < columns.size(); ++i) {
        c->AddItem(columns[i].first);
        c->SetValueTypeClass(static_cast<int>(i), columns[i].second);
      }
      const Variant null = Variant::Null();
      const long long big = (1LL << 53) + 1;
      const std::vector<std::vector<Variant>> rows = {
          {1, Variant(big), 2.5, VarFromDateTime(45000.0), -3, 0, "b"},
          {2, Variant(big - 1), Nan(), VarFromDateTime(45000.5), 7, 65535, "a"},
          {null, null, null, null, null, null, null},
          {3, Variant(-big), -0.0, VarFromDateTime(44999.75), 0, 3, "B"},
          {-5, Variant(0LL), 2.4999999, VarFromDateTime(45001.0), 32767, 2, "\xC3\xA4"},
          {2, Variant(big + 1), 3.0, VarFromDateTime(45000.0), -32768, 1, ""}};
      c->BeginUpdate();
      c->SetRecordCount(static_cast<int>(rows.size()));
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i = 0; i < rows[r].size(); ++i) c->SetValue(static_cast<int>(r), static_cast<int>(i), rows[r][i]);
      c->EndUpdate();
    }
  }
  static std::vector<int> Records(const TkvCustomDataController& c) {
    std::vector<int> out;
    for (int i = 0; i < c.GetFilteredRecordCount(); ++i) out.push_back(c.GetFilteredRecordIndex(i));
    return out;
  }
};

}  // namespace

// Whatever the types of the values and the constants, Null, NaN, -0, integers
// beyond a double's 53 bits, empty and non-ASCII texts and the joins
// included, reading the stored values keeps the records the general test
// keeps; a filter ignoring case keeps the general test for texts.
TEST_F(StoredValueFilterFixture, StoredValuesKeepTheRecordsOfTheGeneralTest) {
  const long long big = (1LL << 53) + 1;
  struct Case {
    TNamedItem* item;
    CriteriaOperator op;
    Variant value;
    bool direct;  // whether the stored values are read
    TkvFilterCriteriaOptions options = {};
    CriteriaJoin join = cjAnd;
  };
  const std::vector<Case> cases = {
      {&integer, coEqual, 2, true},
      {&integer, coNotEqual, 2, true},
      {&integer, coNotEqual, 2, true, {fcoIgnoreNull}},
      {&integer, coLess, 2, true},
      {&integer, coLessEqual, 2.0, true},
      {&integer, coGreater, 1.5, true},
      {&integer, coGreaterEqual, Variant(static_cast<short>(2)), true},
      {&integer, coBetween, VarArrayOf({-5, 2}), true},
      {&integer, coBetween, VarArrayOf({1.5, 2.5}), true},
      {&integer, coNotBetween, VarArrayOf({2, 3}), true},
      {&integer, coNotBetween, VarArrayOf({2, 3}), true, {fcoIgnoreNull}},
      {&integer, coEqual, 2, true, {}, cjNotAnd},
      {&integer, coLess, 3, true, {}, cjOr},
      {&integer, coEqual, "2", false},
      {&integer, coGreater, Currency::FromScaled(15000), true},  // prepared as a double
      {&integer, coBetween, VarArrayOf({1, Variant::Null()}), false},
      {&large, coEqual, Variant(big), true},
      {&large, coGreater, static_cast<double>(1LL << 53), true},
      {&large, coLess, Variant(big + 1), true},
      {&large, coBetween, VarArrayOf({Variant(-big), Variant(big)}), true},
      {&real, coEqual, 2.5, true},
      {&real, coEqual, 0, true},
      {&real, coEqual, Nan(), true},
      {&real, coGreater, 2.5, true},
      {&real, coLess, 2.5, true},
      {&real, coGreaterEqual, 3, true},
      {&real, coBetween, VarArrayOf({0, 2.5}), true},
      {&real, coNotBetween, VarArrayOf({-1.0, 2.5}), true},
      {&date, coEqual, VarFromDateTime(45000.0), true},
      {&date, coBetween, VarArrayOf({VarFromDateTime(45000.0), VarFromDateTime(45000.99)}), true},
      {&date, coLess, 45000, true},
      {&date, coGreaterEqual, 45000.5, true},
      {&small, coLess, 0, true},
      {&small, coBetween, VarArrayOf({-32768, 7}), true},
      {&word, coGreater, 2, true},
      {&word, coEqual, 65535.0, true},
      {&text, coEqual, "b", true},
      {&text, coNotEqual, "b", true},
      {&text, coNotEqual, "b", true, {fcoIgnoreNull}},
      {&text, coEqual, "", true},
      {&text, coEqual, "\xC3\xA4", true},
      {&text, coEqual, "a", true, {}, cjNotAnd},
      {&text, coEqual, "b", false, {fcoCaseInsensitive}},
      {&text, coEqual, 2, false},
      {&text, coGreater, "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->Name() + " " + IntToStr(c.op) + " " + VarToStr(VarIsArray(c.value) ? Variant() : c.value));
    std::vector<int> kept[2];
    for (TItemController* controller : {static_cast<TItemController*>(&direct), static_cast<TItemController*>(&general)}) {
      TkvDataFilterCriteria* filter = controller->Filter();
      filter->BeginUpdate();
      filter->Clear();
      filter->SetOptions(c.options);
      filter->Root()->SetBoolOperatorKind(c.join);
      filter->AddItem(nullptr, c.item, c.op, c.value, String());
      filter->SetActive(true);
      filter->EndUpdate();
      EXPECT_EQ(TkvFilterRecordTest(filter).DirectConditionCount(), controller == &direct && c.direct ? 1 : 0);
      kept[controller == &direct ? 0 : 1] = Records(*controller);
    }
    EXPECT_EQ(kept[0], kept[1]);
  }
}

// A tree of several conditions reads the stored values of its direct ones and
// joins them with the others as the general test does.
TEST_F(StoredValueFilterFixture, ANestedTreeJoinsItsDirectConditionsWithTheGeneralOnes) {
  for (TItemController* controller : {static_cast<TItemController*>(&direct), static_cast<TItemController*>(&general)}) {
    TkvDataFilterCriteria* filter = controller->Filter();
    filter->BeginUpdate();
    filter->Root()->SetBoolOperatorKind(cjOr);
    filter->AddItem(nullptr, &text, coEqual, "a", "a");
    TkvFilterCriteriaItemList* inner = filter->Root()->AddItemList(cjNotOr);
    inner->AddItem(&integer, coLess, 2, "2");
    inner->AddItem(&real, coGreater, 2.5, "2.5");
    filter->SetActive(true);
    filter->EndUpdate();
    EXPECT_EQ(TkvFilterRecordTest(filter).DirectConditionCount(), controller == &direct ? 3 : 0);
    EXPECT_EQ(Records(*controller), (std::vector<int>{1, 3}));
  }
}

// A stored text of any length is equal to the wanted one only when all its
// bytes are: texts that differ from it in the first, a middle or the last
// byte, or only in their length, are told apart as the general test tells
// them apart.
TEST_F(StoredValueFilterFixture, TextsOfEveryLengthAreComparedByAllTheirBytes) {
  const auto textOf = [](int ALength) {
    String t;
    for (int i = 0; i < ALength; ++i) t += static_cast<char>('a' + i % 26);
    return t;
  };
  std::vector<String> texts;
  for (int n = 0; n <= 40; ++n) {
    texts.push_back(textOf(n));
    for (const int at : {0, n / 2, n - 1}) {
      if (n == 0) break;
      String other = textOf(n);
      other[static_cast<size_t>(at)] = 'Z';
      texts.push_back(other);
    }
  }
  for (TItemController* c : {static_cast<TItemController*>(&direct), static_cast<TItemController*>(&general)}) {
    c->BeginUpdate();
    c->SetRecordCount(static_cast<int>(texts.size()));
    for (size_t r = 0; r < texts.size(); ++r) c->SetValue(static_cast<int>(r), 6, texts[r]);
    c->EndUpdate();
  }
  for (const int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 24, 40}) {
    for (const CriteriaOperator op : {coEqual, coNotEqual}) {
      SCOPED_TRACE(IntToStr(n) + " " + IntToStr(op));
      std::vector<int> expected;
      for (size_t r = 0; r < texts.size(); ++r)
        if ((texts[r] == textOf(n)) == (op == coEqual)) expected.push_back(static_cast<int>(r));
      for (TItemController* controller :
           {static_cast<TItemController*>(&direct), static_cast<TItemController*>(&general)}) {
        TkvDataFilterCriteria* filter = controller->Filter();
        filter->BeginUpdate();
        filter->Clear();
        filter->AddItem(nullptr, &text, op, textOf(n), textOf(n));
        filter->SetActive(true);
        filter->EndUpdate();
        EXPECT_EQ(Records(*controller), expected);
      }
    }
  }
}

// The record being edited stays in the filtered list whatever it holds, on
// the road that reads stored numbers and on the one that reads stored texts;
// once the edit is over the filter leaves it out.
TEST_F(StoredValueFilterFixture, TheRecordBeingEditedStaysWhenItsStoredValueFails) {
  struct Case {
    TNamedItem* item;
    Variant value;
    std::vector<int> passing;
  };
  const std::vector<Case> cases = {{&integer, 2, {1, 5}}, {&text, "b", {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->Name());
    TkvDataFilterCriteria* filter = direct.Filter();
    filter->BeginUpdate();
    filter->Clear();
    filter->AddItem(nullptr, c.item, coEqual, c.value, String());
    filter->SetActive(true);
    filter->EndUpdate();
    ASSERT_EQ(TkvFilterRecordTest(filter).DirectConditionCount(), 1);
    EXPECT_EQ(Records(direct), c.passing);
    direct.Provider()->SetEditingState(3, kvNoEditingRecord, kvNoEditingRecord, false);
    direct.Refresh();
    std::vector<int> withEdited = c.passing;
    withEdited.insert(std::upper_bound(withEdited.begin(), withEdited.end(), 3), 3);
    EXPECT_EQ(Records(direct), withEdited);
    direct.Provider()->ResetEditing();
    direct.Refresh();
    EXPECT_EQ(Records(direct), c.passing);
  }
}
