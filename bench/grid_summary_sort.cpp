// Ordering 100,000 group rows by their sums: the grid's sorting-by-summary
// engine on a data controller grouped by a text column (two records a group,
// a sorted sum of an integer column), against std::sort of the same (sum,
// first record) pairs. The engine builds its tree, sorts it and writes the
// group rows back. Prints the ratio.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "bench/BestTime.h"
#include "data/kvData.h"
#include "grid/kvGridCustomView.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kGroups = 100000;

class TBenchController : public TkvDataController {
  DECLARE_CLASS(TBenchController, TkvDataController)
 public:
  explicit TBenchController(TComponent* AOwner) : TkvDataController(AOwner) {}
  TkvSortingBySummaryEngineClass GetSortingBySummaryEngineClass() const override {
    return TkvGridSortingBySummaryEngine::StaticClass();
  }
};
IMPLEMENT_CLASS(TBenchController)

class TColumn : public TComponent {
 public:
  explicit TColumn(const String& AName) : TComponent(nullptr) { SetName(AName); }
};

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  {
    TComponent owner(nullptr);
    TBenchController controller(&owner);
    TColumn group("Group"), value("Value");
    controller.AddItem(&group);
    controller.SetValueTypeClass(0, TkvStringValueType::StaticClass());
    controller.AddItem(&value);
    controller.SetValueTypeClass(1, TkvIntegerValueType::StaticClass());
    controller.BeginUpdate();
    controller.SetRecordCount(2 * kGroups);
    unsigned seed = 12345;
    for (int r = 0; r < 2 * kGroups; ++r) {
      seed = seed * 1103515245u + 12345u;
      controller.SetValue(r, 0, Variant(Format("G%06d", {r / 2})));
      controller.SetValue(r, 1, Variant(static_cast<int>((seed >> 8) % 100000)));
    }
    controller.EndUpdate();
    TkvDataSummaryItem* sum = controller.Summary()->DefaultGroupSummaryItems()->AddItem(&value, spGroup, skSum, "");
    controller.Groups()->ChangeGrouping(0, 0);
    TkvCustomDataControllerInfo* info = controller.DataControllerInfo();
    TkvDataGroups* groups = info->Groups();
    // The group rows in the order of their values, to be sorted again and again.
    std::vector<TkvDataGroupInfo> grouped;
    for (int i = 0; i < groups->Count(); ++i) grouped.push_back(groups->Items(i));
    std::vector<std::pair<Int64, int>> pairs;
    for (int i = 0; i < groups->Count(); ++i)
      pairs.emplace_back(groups->Items(i).SummaryValues.GetElement(0).AsInt64(),
                         info->GetRecordIndexByListIndex(groups->GetFirstRecordListIndex(i)));
    sum->SetSorted(true);

    double engine = 1e300;
    for (int r = 0; r < 7; ++r) {
      for (int i = 0; i < groups->Count(); ++i) groups->Items(i) = grouped[static_cast<std::size_t>(i)];
      engine = std::min(engine, BestMicroseconds(
                                    [&] {
                                      TkvGridSortingBySummaryEngine sorter(info);
                                      sorter.Sort();
                                    },
                                    1));
    }
    double floor = 1e300;
    for (int r = 0; r < 7; ++r) {
      std::vector<std::pair<Int64, int>> copy = pairs;
      floor = std::min(floor, BestMicroseconds([&] { std::sort(copy.begin(), copy.end()); }, 1));
    }
    std::printf("%d groups by their sums: engine %.0f us, std::sort of the pairs %.0f us\n", groups->Count(), engine,
                floor);
    std::printf("summary sort: ratio %.2f (goal: at most 2)\n", engine / floor);
  }
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
