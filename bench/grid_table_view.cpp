// The table view's layout over a data controller of 1,000,000 and of 1,000
// records: one screen of rows laid out in full ("layout 1,000,000 ÷ 1,000
// records"), which must not depend on the records below the screen, and the
// heap the view takes for it beyond the data controller's records ("layout
// memory ÷ controller"): record objects, view infos and cache items only for
// the rows shown, a few bytes a record for the rest; and a sum switched on
// for a float column of 1,000,000 values until its footer cell has the text,
// against a plain loop over the same doubles ("footer sum"). The fastest of
// several runs counts. Prints the ratios.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BestTime.h"
#include "data/kvDataStorage.h"
#include "editors/kvTextEdit.h"
#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridTableView.h"
#include "grid/kvGridUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kRepeats = 20;

// Large blocks are mapped apart from the heap's arena: both count.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void Load(TkvCustomDataController* AController, int ARecords) {
  TkvDataControllerLoader load(AController, ARecords);
  for (int r = 0; r < ARecords; ++r) {
    load.SetString(r, 0, "Wert " + IntToStr(r % 1000));
    load.SetValue(r, 1, Variant(r));
  }
}

// The same records in a data controller of their own, without a view.
std::size_t ControllerBytes(int ARecords) {
  TComponent owner(nullptr);
  TkvDataController controller(&owner);
  controller.AddItem(nullptr);
  controller.AddItem(nullptr);
  controller.SetValueTypeClass(0, TkvStringValueType::StaticClass());
  controller.SetValueTypeClass(1, TkvIntegerValueType::StaticClass());
  const std::size_t before = HeapInUse();
  Load(&controller, ARecords);
  return HeapInUse() - before;
}

// A table view with a text and an integer column on a screen-high grid.
struct TBenchGrid {
  TForm* form = new TForm(nullptr);
  TkvGrid* grid = new TkvGrid(form);
  TkvGridTableView* view = nullptr;
  // From before the records were loaded to after the first layout.
  std::size_t viewBytes = 0;

  explicit TBenchGrid(int ARecords) {
    form->SetBounds(0, 0, 800, 800);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 780, 760);
    view = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(grid), false);
    auto* level = new TkvGridLevel(form);
    level->SetParentComponent(grid);
    level->SetGridView(view);
    for (TkvValueTypeClass type : {TkvValueTypeClass(TkvStringValueType::StaticClass()),
                                   TkvValueTypeClass(TkvIntegerValueType::StaticClass())}) {
      TkvGridColumn* column = view->CreateColumn();
      column->DataBinding()->SetValueTypeClass(type);
      column->SetPropertiesClass(TkvTextEditProperties::StaticClass());
    }
    form->Show();
    Application->ProcessMessages();
    const std::size_t before = HeapInUse();
    Load(view->DataController(), ARecords);
    grid->LayoutChanged();
    Layout();
    viewBytes = HeapInUse() - before;
  }
  ~TBenchGrid() { delete form; }

  void Layout() { view->ViewInfo()->Recalculate(); }
  int RowsShown() const {
    return static_cast<TkvGridTableViewInfo*>(view->ViewInfo())->RecordsViewInfo()->PartVisibleCount();
  }
};

// A float column of 1,000,000 values with the footer shown: a sum switched
// on for it until the footer cell has the text, against a plain loop that
// sums the same doubles from a vector.
struct TFooterSumGrid {
  TForm* form = new TForm(nullptr);
  TkvGrid* grid = new TkvGrid(form);
  TkvGridTableView* view = nullptr;
  TkvGridColumn* column = nullptr;
  std::vector<double> values;

  explicit TFooterSumGrid(int ARecords) {
    form->SetBounds(0, 0, 800, 800);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 780, 760);
    view = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(grid), false);
    auto* level = new TkvGridLevel(form);
    level->SetParentComponent(grid);
    level->SetGridView(view);
    view->OptionsView()->SetFooter(true);
    column = view->CreateColumn();
    column->DataBinding()->SetValueTypeClass(TkvFloatValueType::StaticClass());
    form->Show();
    Application->ProcessMessages();
    unsigned seed = 4711;
    values.reserve(static_cast<std::size_t>(ARecords));
    {
      TkvDataControllerLoader load(view->DataController(), ARecords);
      for (int r = 0; r < ARecords; ++r) {
        seed = seed * 1103515245u + 12345u;
        values.push_back(static_cast<double>((seed >> 8) % 100000) / 100);
        load.SetFloat(r, 0, values.back());
      }
    }
    grid->LayoutChanged();
  }
  ~TFooterSumGrid() { delete form; }

  String FooterText() {
    auto* info = static_cast<TkvGridTableViewInfo*>(view->ViewInfo());
    TkvGridFooterViewInfo* footer = info->GetFooterPart();
    return footer && footer->Count() > 0 ? footer->GetItem(0)->Text() : String();
  }
  // Switched on and shown; the text it showed.
  String SwitchOn() {
    column->Summary()->SetFooterKind(skSum);
    String text = FooterText();
    if (text.empty()) {
      view->ViewInfo()->Recalculate();
      text = FooterText();
    }
    return text;
  }
  void SwitchOff() {
    column->Summary()->SetFooterKind(skNone);
    view->ViewInfo()->Recalculate();
  }
};

void FooterSum() {
  TFooterSumGrid sum(1000000);
  String text;
  double grid = 1e300;
  for (int r = 0; r < kRepeats; ++r) {
    grid = std::min(grid, BestMicroseconds([&] { text = sum.SwitchOn(); }, 1));
    sum.SwitchOff();
  }
  volatile double total = 0;
  const double loop = BestMicroseconds(
      [&] {
        double s = 0;
        for (double v : sum.values) s += v;
        total = s;
      },
      kRepeats);
  std::printf("\nfooter sum of 1,000,000 floats: %.0f us until the cell shows \"%s\", a plain loop %.0f us (%.2f)\n",
              grid, text.c_str(), loop, static_cast<double>(total));
  std::printf("footer sum: ratio %.2f (goal: at most 2)\n", grid / loop);
}

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  TUnitList units;
  AddGridUnits(units);
  units.Initialize();
  {
    // The first load also fills what the process keeps for every later one.
    ControllerBytes(1000000);
    const std::size_t controllerBytes = ControllerBytes(1000000);
    TBenchGrid large(1000000);
    TBenchGrid small(1000);
    const double largeTime = BestMicroseconds([&] { large.Layout(); }, kRepeats);
    const double smallTime = BestMicroseconds([&] { small.Layout(); }, kRepeats);
    std::printf("\none screen of %d rows: %.1f us over 1,000,000 records, %.1f us over 1,000\n", large.RowsShown(),
                largeTime, smallTime);
    std::printf("heap per record: data controller alone %.1f bytes, with the view laid out %.1f bytes\n",
                static_cast<double>(controllerBytes) / 1000000, static_cast<double>(large.viewBytes) / 1000000);
    std::printf("layout 1,000,000 ÷ 1,000 records: ratio %.2f (goal: at most 1.1)\n", largeTime / smallTime);
    std::printf("layout memory ÷ controller: ratio %.2f (goal: at most 1.3)\n",
                static_cast<double>(large.viewBytes) / static_cast<double>(controllerBytes));
  }
  FooterSum();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
