// Sorting group rows by a group summary: one level both ways with ties, Null
// summaries first, two levels with only the inner one or both sorted and
// consistent positions and rows afterwards (expanded and collapsed), the
// direction of a named sorting item, no order by summaries over selected
// records, and no group rows at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/kvData.h"
#include "foundation/kvVariants.h"
#include "grid/kvGridCustomView.h"

namespace {

class TColumn : public TComponent {
 public:
  explicit TColumn(const String& AName) : TComponent(nullptr) { SetName(AName); }
};

// A plain controller that orders its groups by summary as a grid's does.
class TSummarySortController : public TkvDataController {
  DECLARE_CLASS(TSummarySortController, TkvDataController)
 public:
  explicit TSummarySortController(TComponent* AOwner) : TkvDataController(AOwner) {}
  TkvSortingBySummaryEngineClass GetSortingBySummaryEngineClass() const override {
    return TkvGridSortingBySummaryEngine::StaticClass();
  }
};
IMPLEMENT_CLASS(TSummarySortController)

struct SummarySortFixture : ::testing::Test {
  TComponent owner{nullptr};
  TSummarySortController controller{&owner};
  TColumn outer{"Outer"}, inner{"Inner"}, value{"Value"};

  // Rows of (outer, inner, value).
  void Fill(const std::vector<std::tuple<const char*, const char*, Variant>>& rows) {
    controller.AddItem(&outer);
    controller.SetValueTypeClass(0, TkvStringValueType::StaticClass());
    controller.AddItem(&inner);
    controller.SetValueTypeClass(1, TkvStringValueType::StaticClass());
    controller.AddItem(&value);
    controller.SetValueTypeClass(2, TkvIntegerValueType::StaticClass());
    controller.BeginUpdate();
    controller.SetRecordCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      controller.SetValue(static_cast<int>(r), 0, Variant(String(std::get<0>(rows[r]))));
      controller.SetValue(static_cast<int>(r), 1, Variant(String(std::get<1>(rows[r]))));
      controller.SetValue(static_cast<int>(r), 2, std::get<2>(rows[r]));
    }
    controller.EndUpdate();
  }
  TkvDataGroups* Groups() { return controller.DataControllerInfo()->Groups(); }
  // The groups of a level in list order, as "value" texts of their first records.
  std::string Order(int ALevel) {
    std::string s;
    TkvDataGroups* groups = Groups();
    for (int i = 0; i < groups->Count(); ++i) {
      if (groups->Items(i).Level != ALevel) continue;
      const int record = controller.DataControllerInfo()->GetRecordIndexByListIndex(groups->GetFirstRecordListIndex(i));
      s += (s.empty() ? "" : " ") + VarToStr(controller.GetValue(record, ALevel));
    }
    return s;
  }
  // Every group's positions fit the pre-order of the list.
  void ExpectConsistent() {
    TkvDataGroups* groups = Groups();
    for (int i = 0; i < groups->Count(); ++i) {
      const TkvDataGroupInfo& g = groups->Items(i);
      if (groups->IsLowestLevel(i)) continue;
      EXPECT_EQ(g.First, i + 1) << "group " << i;
      EXPECT_EQ(groups->Items(g.First).Level, g.Level + 1) << "group " << i;
      EXPECT_EQ(g.Last, groups->LastDescendant(i)) << "group " << i;
    }
  }
};

TEST_F(SummarySortFixture, OneLevelBothWaysTiesInGroupOrderAndNullFirst) {
  Fill({{"A", "", 5}, {"B", "", 1}, {"C", "", 2}, {"C", "", 1}, {"D", "", 2}, {"E", "", Variant::Null()}});
  TkvDataSummaryItem* sum =
      controller.Summary()->DefaultGroupSummaryItems()->AddItem(&value, spGroup, skMax, "");
  controller.Groups()->ChangeGrouping(0, 0);
  ASSERT_EQ(Order(0), "A B C D E") << "grouped, in the order of the group values";
  sum->SetSorted(true);
  EXPECT_EQ(Order(0), "E B C D A") << "ascending by the maximum, the Null one first, C and D tied at 2 in group order";
  controller.ChangeSorting(0, soDescending);
  EXPECT_EQ(Order(0), "A D C B E") << "the grouping column's direction: largest first, ties in its order";
  sum->SetSorted(false);
  EXPECT_EQ(Order(0), "E D C B A") << "no summary order: the group values again";
}

TEST_F(SummarySortFixture, TwoLevelsWithOnlyTheInnerOneSorted) {
  Fill({{"X", "a", 9}, {"X", "b", 1}, {"X", "c", 5}, {"Y", "a", 2}, {"Y", "b", 7}, {"Y", "b", 1}});
  TkvDataSummary* summary = controller.Summary();
  controller.Groups()->ChangeGrouping(0, 0);
  controller.Groups()->ChangeGrouping(1, 1);
  summary->DefaultGroupSummaryItems()->AddItem(&value, spGroup, skSum, "");
  // The inner level has summary items of its own, sorted; the outer one the defaults, unsorted.
  TkvDataSummaryGroup* innerGroup = summary->SummaryGroups()->Add();
  innerGroup->GetLinks()->Add()->SetItemLink(&inner);
  innerGroup->SummaryItems()->AddItem(&value, spGroup, skSum, "")->SetSorted(true);
  EXPECT_EQ(Order(0), "X Y") << "the outer level keeps its order";
  EXPECT_EQ(Order(1), "b c a a b") << "inside X by 1, 5, 9; inside Y by 2, 8";
  ExpectConsistent();
  controller.DataControllerInfo()->ExpandAll();
  EXPECT_EQ(controller.GetRowCount(), 2 + 5 + 6) << "every group and record shows once expanded";
  controller.DataControllerInfo()->CollapseAll();
  EXPECT_EQ(controller.GetRowCount(), 2);
}

// Both levels ordered by their sums, the outer one ascending and the inner
// one descending (its grouping column's direction): each record row lies
// under the group rows of its own values, expanded or collapsed group by
// group afterwards.
TEST_F(SummarySortFixture, TwoLevelsBothSortedKeepEveryGroupWithItsOwn) {
  Fill({{"X", "a", 9}, {"X", "b", 1}, {"X", "c", 5}, {"Y", "a", 2}, {"Y", "b", 7}, {"Y", "b", 1}, {"Z", "a", 1}});
  controller.Groups()->ChangeGrouping(0, 0);
  controller.Groups()->ChangeGrouping(1, 1);
  controller.ChangeSorting(1, soDescending);
  controller.Summary()->DefaultGroupSummaryItems()->AddItem(&value, spGroup, skSum, "")->SetSorted(true);
  EXPECT_EQ(Order(0), "Z Y X") << "by 1, 10, 15";
  EXPECT_EQ(Order(1), "a b a a c b") << "inside Z; inside Y by 8, 2; inside X by 9, 5, 1";
  ExpectConsistent();
  TkvCustomDataControllerInfo* info = controller.DataControllerInfo();
  info->ExpandAll();
  ASSERT_EQ(controller.GetRowCount(), 3 + 6 + 7);
  String outer, inner;
  std::string records;
  for (int r = 0; r < controller.GetRowCount(); ++r) {
    const TkvRowInfo row = controller.GetRowInfo(r);
    const String outerValue = VarToStr(controller.GetValue(row.RecordIndex, 0));
    const String innerValue = VarToStr(controller.GetValue(row.RecordIndex, 1));
    if (row.Level == 0) {
      outer = outerValue;
    } else if (row.Level == 1) {
      inner = innerValue;
      EXPECT_EQ(outerValue, outer) << "row " << r;
    } else {
      EXPECT_EQ(outerValue, outer) << "row " << r;
      EXPECT_EQ(innerValue, inner) << "row " << r;
      records += (records.empty() ? "" : " ") + VarToStr(controller.GetValue(row.RecordIndex, 2));
    }
  }
  EXPECT_EQ(records, "1 7 1 2 9 5 1") << "the records under their groups";
  // Collapsed, then only Y and its first inner group opened.
  info->CollapseAll();
  ASSERT_EQ(controller.GetRowCount(), 3);
  controller.Groups()->ChangeExpanding(1, true, false);
  ASSERT_EQ(controller.GetRowCount(), 5);
  controller.Groups()->ChangeExpanding(2, true, false);
  ASSERT_EQ(controller.GetRowCount(), 7);
  std::string rows;
  for (int r = 0; r < controller.GetRowCount(); ++r) {
    const TkvRowInfo row = controller.GetRowInfo(r);
    rows += (rows.empty() ? "" : " ") + std::to_string(row.Level) + ":" +
            VarToStr(controller.GetValue(row.RecordIndex, std::min(row.Level, 2)));
  }
  EXPECT_EQ(rows, "0:Z 0:Y 1:b 2:7 2:1 1:a 0:X");
}

// A sorting item the controller names orders the groups in its own
// direction, not in the grouping column's; without it the groups are in
// their values' order again.
TEST_F(SummarySortFixture, ANamedSortingItemGivesItsOwnDirection) {
  Fill({{"A", "", 5}, {"B", "", 1}, {"C", "", 3}});
  controller.Summary()->DefaultGroupSummaryItems()->AddItem(&value, spGroup, skSum, "");
  controller.Groups()->ChangeGrouping(0, 0);
  controller.SetSortingBySummaryItemIndex(2);
  controller.ChangeSorting(2, soAscending);
  EXPECT_EQ(Order(0), "B C A");
  controller.ChangeSorting(2, soDescending);
  EXPECT_EQ(Order(0), "A C B") << "the item's own direction";
  controller.ChangeSorting(0, soDescending);
  controller.ChangeSorting(2, soAscending);
  EXPECT_EQ(Order(0), "B C A") << "not the grouping column's";
  controller.SetSortingBySummaryItemIndex(-1);
  EXPECT_EQ(Order(0), "C B A") << "no sorting item: the group values, descending";
}

// Summaries over the selected records do not order the groups (a click
// would move them); nor does anything when no level has a sorting item.
TEST_F(SummarySortFixture, SelectedRecordsSummariesDoNotReorderTheGroups) {
  Fill({{"A", "", 5}, {"B", "", 1}, {"C", "", 3}});
  TkvDataSummaryItem* sum = controller.Summary()->DefaultGroupSummaryItems()->AddItem(&value, spGroup, skSum, "");
  controller.Groups()->ChangeGrouping(0, 0);
  sum->SetSorted(true);
  ASSERT_EQ(Order(0), "B C A");
  controller.Summary()->SetOptions(TkvSummaryOptions{soSelectedRecords});
  controller.ChangeSorting(0, soDescending);
  EXPECT_EQ(Order(0), "C B A") << "grouped as the values say";
  controller.Summary()->SetOptions(TkvSummaryOptions{});
  EXPECT_EQ(Order(0), "A C B") << "over all records again: by the sums, largest first";
}

// Hundreds of groups, as a grid holds them: every order the engine writes is
// the one a plain stable sort of the (summary, group value) pairs gives, for
// integer and real sums (negative ones, and sums of -0 beside sums of 0),
// both directions, and when the sorted groups are sorted once more; each
// record's row is found again afterwards.
TEST_F(SummarySortFixture, ManyGroupsComeOutAsAStableSortOfTheirSummariesGives) {
  struct Case {
    const char* name;
    bool real;
    TkvDataSortOrder order;
  } cases[] = {{"integers ascending", false, soAscending},
               {"integers descending", false, soDescending},
               {"reals ascending", true, soAscending},
               {"reals descending", true, soDescending}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TComponent caseOwner(nullptr);
    TSummarySortController sorted(&caseOwner);
    TColumn name("Name"), amount("Amount");
    sorted.AddItem(&name);
    sorted.SetValueTypeClass(0, TkvStringValueType::StaticClass());
    sorted.AddItem(&amount);
    sorted.SetValueTypeClass(1, c.real ? TkvValueTypeClass(TkvFloatValueType::StaticClass())
                                        : TkvValueTypeClass(TkvIntegerValueType::StaticClass()));
    constexpr int kGroups = 700;
    // Group g holds two records; their sum repeats every 97 groups, some below 0.
    std::vector<std::pair<double, String>> expected;
    sorted.BeginUpdate();
    sorted.SetRecordCount(2 * kGroups);
    for (int g = 0; g < kGroups; ++g) {
      const int base = (g * 37) % 97 - 40;
      const String group = Format("G%04d", {g});
      for (int k = 0; k < 2; ++k) {
        sorted.SetValue(2 * g + k, 0, Variant(group));
        if (c.real)
          sorted.SetValue(2 * g + k, 1, Variant(base == 0 ? (g % 2 ? 0.0 : -0.0) : base * 0.25 + k * 0.125));
        else
          sorted.SetValue(2 * g + k, 1, Variant(base * 1000 + k));
      }
      expected.emplace_back(c.real ? (base == 0 ? 0.0 : base * 0.5 + 0.125) : base * 2000.0 + 1, group);
    }
    sorted.EndUpdate();
    TkvDataSummaryItems* items = sorted.Summary()->DefaultGroupSummaryItems();
    TkvDataSummaryItem* sum = items->AddItem(&amount, spGroup, skSum, "");
    TkvDataSummaryItem* count = items->AddItem(&amount, spGroup, skCount, "");
    sorted.Groups()->ChangeGrouping(0, 0);
    if (c.order == soDescending) sorted.ChangeSorting(0, soDescending);
    // The group values' own order, which ties keep.
    std::sort(expected.begin(), expected.end(), [&](const auto& A, const auto& B) {
      return c.order == soDescending ? A.second > B.second : A.second < B.second;
    });
    const auto order = [&]() {
      std::vector<String> names;
      TkvDataGroups* groups = sorted.DataControllerInfo()->Groups();
      for (int i = 0; i < groups->Count(); ++i)
        names.push_back(VarToStr(sorted.GetValue(
            sorted.DataControllerInfo()->GetRecordIndexByListIndex(groups->GetFirstRecordListIndex(i)), 0)));
      return names;
    };
    const auto byValue = [&](std::vector<std::pair<double, String>> AGroups) {
      std::stable_sort(AGroups.begin(), AGroups.end(), [&](const auto& A, const auto& B) {
        return c.order == soDescending ? A.first > B.first : A.first < B.first;
      });
      std::vector<String> names;
      for (const auto& group : AGroups) names.push_back(group.second);
      return names;
    };
    sum->SetSorted(true);
    EXPECT_EQ(order(), byValue(expected));
    // Sorting the sorted list again finds its groups out of their values'
    // order and breaks the ties by those values: nothing moves.
    {
      TkvGridSortingBySummaryEngine again(sorted.DataControllerInfo());
      again.Sort();
    }
    EXPECT_EQ(order(), byValue(expected));
    TkvDataGroups* groups = sorted.DataControllerInfo()->Groups();
    for (int i = 0; i < groups->Count(); ++i) EXPECT_EQ(groups->Items(i).RowIndex, i) << "collapsed rows in order";
    sorted.DataControllerInfo()->ExpandAll();
    EXPECT_EQ(sorted.GetRowCount(), 3 * kGroups);
    for (int r = 0; r < 2 * kGroups; r += 37) {
      const int row = sorted.GetRowIndexByRecordIndexNoExpand(r);
      ASSERT_GE(row, 0) << "record " << r;
      EXPECT_EQ(sorted.GetRowInfo(row).RecordIndex, r);
    }
    // Equal counts everywhere: the group values' order again.
    sum->SetSorted(false);
    count->SetSorted(true);
    std::vector<String> byName;
    for (const auto& group : expected) byName.push_back(group.second);
    EXPECT_EQ(order(), byName);
  }
}

class TExposedEngine : public TkvGridSortingBySummaryEngine {
 public:
  using TkvGridSortingBySummaryEngine::TkvGridSortingBySummaryEngine;
  using TkvGridSortingBySummaryEngine::CompareNodes;
};

TEST_F(SummarySortFixture, SummariesOfKindsThatDoNotCompareStillHaveATotalOrder) {
  Fill({{"A", "", 1}});
  TExposedEngine engine(controller.DataControllerInfo());
  engine.AddInfo()->SummaryItemIndex = 0;
  std::vector<TkvDataGroupInfo> groups(3);
  const auto node = [&](const Variant& AValue) {
    TkvDataGroupInfo& group = groups[static_cast<std::size_t>(engine.RootNode()->ChildCount())];
    group.SummaryValues = VarArrayOf({AValue});
    return engine.RootNode()->AddChild(&group);
  };
  TkvDataGroupNode* text = node(Variant(String("abc")));
  TkvDataGroupNode* number = node(Variant(5));
  TkvDataGroupNode* null = node(Variant::Null());
  ASSERT_LT(VarCompareEx(Variant(String("abc")), Variant(5)), 0);
  ASSERT_LT(VarCompareEx(Variant(5), Variant(String("abc"))), 0) << "the two kinds do not compare";
  const int textFirst = engine.CompareNodes(text, number);
  EXPECT_NE(textFirst, 0);
  EXPECT_EQ(engine.CompareNodes(number, text), -textFirst) << "one order whichever comes first";
  EXPECT_LT(engine.CompareNodes(null, number), 0) << "Null first";
  EXPECT_LT(engine.CompareNodes(null, text), 0);
}

TEST_F(SummarySortFixture, NoGroupRowsChangeNothing) {
  Fill({{"A", "", 1}});
  TkvGridSortingBySummaryEngine engine(controller.DataControllerInfo());
  engine.Sort();
  EXPECT_EQ(engine.RootNode()->ChildCount(), 0);
  EXPECT_EQ(engine.InfoCount(), 0);
}

}  // namespace
