// The table view's layout over a data controller of 1,000,000 and of 1,000
// records: one screen of rows laid out in full ("layout 1,000,000 ÷ 1,000
// records"), which must not depend on the records below the screen, and the
// heap the view takes for it beyond the data controller's records ("layout
// memory ÷ controller"): record objects, view infos and cache items only for
// the rows shown, a few bytes a record for the rest. The fastest of several
// runs counts. Prints the ratios.
#include <malloc.h>

#include <cstdio>

#include "bench/BestTime.h"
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
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
