// Sorting group rows by a group summary: one level both ways with ties, Null
// summaries first, two levels with only the inner one sorted and consistent
// positions and rows afterwards, the direction of a named sorting item, and
// no group rows at all.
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
