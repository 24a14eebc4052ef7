// The filter list of a table view's column over 1,000,000 records, as its
// filter popup fills it: a text column with 1,000 distinct values ("value
// list"), and a date column of 1,000 distinct days over three years with the
// year and month entries ("date value list"). The floor is a plain loop
// collecting the same distinct values from a vector into a sorted set. The
// fastest of several runs counts. Prints the ratios.
#include <cstdio>
#include <random>
#include <set>
#include <vector>

#include "bench/BestTime.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kDistinct = 1000;
constexpr int kRepeats = 5;

struct TRows {
  std::vector<String> Texts;
  std::vector<double> Dates;
  TRows() {
    std::mt19937 random(4711);
    const double first = EncodeDate(2024, 1, 1);
    Texts.reserve(kRecords);
    Dates.reserve(kRecords);
    for (int r = 0; r < kRecords; ++r) {
      const unsigned pick = random() % kDistinct;
      Texts.push_back("Wert " + IntToStr(static_cast<int>(pick) * 7919 % 100000));
      Dates.push_back(first + random() % kDistinct);
    }
  }
};

const TRows& Rows() {
  static const TRows rows;
  return rows;
}

// A table-like view of plain items whose rows are plain records.
class TBenchItem : public TkvCustomGridTableItem {
  DECLARE_CLASS(TBenchItem, TkvCustomGridTableItem)
 public:
  using TkvCustomGridTableItem::TkvCustomGridTableItem;
};
IMPLEMENT_CLASS(TBenchItem)

class TBenchRecord : public TkvCustomGridRecord {
  DECLARE_CLASS(TBenchRecord, TkvCustomGridRecord)
 public:
  using TkvCustomGridRecord::TkvCustomGridRecord;
  TkvCustomGridViewInfoCacheItemClass GetViewInfoCacheItemClass() override { return nullptr; }
  TClass GetViewInfoClass() override { return TkvCustomGridRecordViewInfo::StaticClass(); }
};
IMPLEMENT_CLASS(TBenchRecord)

class TBenchViewData : public TkvCustomGridTableViewData {
  DECLARE_CLASS(TBenchViewData, TkvCustomGridTableViewData)
 public:
  using TkvCustomGridTableViewData::TkvCustomGridTableViewData;
  TkvCustomGridRecordClass GetRecordClass(const TkvRowInfo&) override { return TBenchRecord::StaticClass(); }
};
IMPLEMENT_CLASS(TBenchViewData)

TkvGridViewClasses BenchViewClasses() {
  TkvGridViewClasses classes;
  classes.Controller = TkvCustomGridTableController::StaticClass();
  classes.DataController = TkvGridDataController::StaticClass();
  classes.ViewData = TBenchViewData::StaticClass();
  classes.ViewInfo = TkvCustomGridViewInfo::StaticClass();
  classes.OptionsBehavior = TkvCustomGridTableOptionsBehavior::StaticClass();
  classes.OptionsData = TkvCustomGridTableOptionsData::StaticClass();
  classes.OptionsSelection = TkvCustomGridTableOptionsSelection::StaticClass();
  classes.OptionsView = TkvCustomGridTableOptionsView::StaticClass();
  classes.Styles = TkvCustomGridTableViewStyles::StaticClass();
  return classes;
}

class TBenchView : public TkvCustomGridTableView {
  DECLARE_CLASS(TBenchView, TkvCustomGridTableView)
 public:
  explicit TBenchView(TComponent* AOwner) : TkvCustomGridTableView(AOwner, BenchViewClasses()) {}
  TkvCustomGridTableItemClass GetItemClass() const override { return TBenchItem::StaticClass(); }
};
IMPLEMENT_CLASS(TBenchView)

struct TBenchGrid {
  TComponent owner{nullptr};
  TBenchView* view = NewComponent<TBenchView>(&owner);
  TkvCustomGridTableItem* text = view->CreateItem();
  TkvCustomGridTableItem* date = view->CreateItem();

  TBenchGrid() {
    date->DataBinding()->SetValueTypeClass(TkvDateTimeValueType::StaticClass());
    view->DateTimeHandling()->SetFilters(TkvGridDateTimeFilters{dtfYears, dtfMonths});
    TkvCustomDataController* controller = view->DataController();
    TkvDataControllerLoader load(controller, kRecords);
    for (int r = 0; r < kRecords; ++r) {
      load.SetString(r, 0, Rows().Texts[static_cast<size_t>(r)]);
      load.SetValue(r, 1, VarFromDateTime(Rows().Dates[static_cast<size_t>(r)]));
    }
  }

  // The entries of the column's list, filled as the filter popup fills it.
  int Fill(TkvCustomGridTableItem* AColumn) {
    std::unique_ptr<TkvGridFilterValueList> list(view->TableViewData()->CreateFilterValueList());
    AColumn->DataBinding()->FillValueList(list.get(), false, true, true);
    return list->GetCount();
  }
};

template <class T>
std::size_t Distinct(const std::vector<T>& AValues) {
  std::set<T> seen;
  for (const T& value : AValues) seen.insert(value);
  return seen.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AddGridUnits(units);
  units.Initialize();
  {
    TBenchGrid grid;
    int entries = 0;
    std::size_t distinct = 0;
    const double list = BestMicroseconds([&] { entries = grid.Fill(grid.text); }, kRepeats);
    const double floor = BestMicroseconds([&] { distinct = Distinct(Rows().Texts); }, kRepeats);
    std::printf("\ntext column: %d entries in %.0f us; %zu distinct values in a set: %.0f us\n", entries, list, distinct,
                floor);
    const double dateList = BestMicroseconds([&] { entries = grid.Fill(grid.date); }, kRepeats);
    const double dateFloor = BestMicroseconds([&] { distinct = Distinct(Rows().Dates); }, kRepeats);
    std::printf("date column: %d entries in %.0f us; %zu distinct values in a set: %.0f us\n", entries, dateList,
                distinct, dateFloor);
    std::printf("value list: ratio %.2f (goal: at most 2)\n", list / floor);
    std::printf("date value list: ratio %.2f (goal: at most 2)\n", dateList / dateFloor);
  }
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
