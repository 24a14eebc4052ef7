// A table view on a shown form for the layout tests: two text columns, the
// records filled as a test asks and the records area sized to a height.
#pragma once

#include <gtest/gtest.h>

#include <type_traits>

#include "editors/kvTextEdit.h"
#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridTableView.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/GridTestLayouts.h"

namespace gridtest {

// A column of the view showing text, named AName and AWidth wide when given.
inline TkvGridColumn* NewTextColumn(TkvGridTableView* AView, const String& AName = String(), int AWidth = 0) {
  TkvGridColumn* column = AView->CreateColumn();
  if (!AName.empty()) column->SetName(AName);
  column->DataBinding()->SetValueTypeClass(TkvStringValueType::StaticClass());
  column->SetPropertiesClass(TkvTextEditProperties::StaticClass());
  if (AWidth > 0) column->SetWidth(AWidth);
  return column;
}

// A table view with a text column "Name" 100 wide and a text column "Note"
// 50 wide on a shown form, its records area sized as a test asks.
template <class TView = TkvGridTableView, class TGrid = TkvGrid>
struct TableLayoutFixture : GridFormFixture {
  TView* view = nullptr;
  TkvGridColumn* name = nullptr;
  TkvGridColumn* note = nullptr;

  void SetUp() override {
    MakeGrid<TGrid>(600, 500, TRect(0, 0, 400, 300));
    view = NewComponent<TView>(static_cast<TkvControl*>(grid), false);
    // A view kind of the test's lays itself out through its own view info.
    if constexpr (!std::is_same_v<TView, TkvGridTableView>) view->CreateViewInfo();
    AddLevel(view);
    name = NewColumn("Name", 100);
    note = NewColumn("Note", 50);
    ShowForm();
  }

  TkvGridColumn* NewColumn(const String& AName, int AWidth) { return NewTextColumn(view, AName, AWidth); }
  void Fill(int ACount, const char* AText = "Wert") {
    TkvCustomDataController* data = view->DataController();
    data->BeginUpdate();
    data->SetRecordCount(ACount);
    for (int r = 0; r < ACount; ++r) data->SetValue(r, 0, Variant(AText));
    data->EndUpdate();
  }
  // A detail level under the view's level whose table view has one column;
  // AMasterRecords records in the view, each with ADetailRecords details.
  TkvGridTableView* AddDetailLevel(int AMasterRecords, int ADetailRecords) {
    auto* detail = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(grid), false);
    auto* child = new TkvGridLevel(form);
    child->SetParentComponent(level);
    child->SetGridView(detail);
    detail->CreateColumn();
    Fill(AMasterRecords);
    for (int r = 0; r < AMasterRecords; ++r)
      view->DataController()->GetDetailDataController(r, 0)->SetRecordCount(ADetailRecords);
    return detail;
  }
  // A float column "Value" beside the others, and records A, A, B in Name
  // with 1, 2, 4 in it.
  TkvGridColumn* AddValuesOfNames(int AWidth) {
    TkvGridColumn* value = NewColumn("Value", AWidth);
    value->DataBinding()->SetValueTypeClass(TkvFloatValueType::StaticClass());
    TkvCustomDataController* data = view->DataController();
    data->BeginUpdate();
    data->SetRecordCount(3);
    const char* names[] = {"A", "A", "B"};
    const double values[] = {1, 2, 4};
    for (int r = 0; r < 3; ++r) {
      data->SetValue(r, name->Index(), Variant(names[r]));
      data->SetValue(r, value->Index(), Variant(values[r]));
    }
    data->EndUpdate();
    return value;
  }
  TkvGridTableViewInfo* Info() const { return static_cast<TkvGridTableViewInfo*>(view->ViewInfo()); }
  TkvGridRowsViewInfo* Rows() const { return Info()->RecordsViewInfo(); }
  TRect RowsContent() const {
    TRect r;
    Rows()->GetContentBounds(r);
    return r;
  }
  // The grid made as high as it takes for a records area of AHeight pixels.
  void SizeRecordsArea(int AHeight) {
    Layout();
    grid->SetBounds(0, 0, 400, grid->Height() + AHeight - RowsContent().Height());
    Layout();
    ASSERT_EQ(RowsContent().Height(), AHeight);
  }
  int EditorHeight() {
    TkvViewParams params;
    name->Styles()->GetContentParams(nullptr, params);
    return name->CalculateDefaultCellHeight(Info()->GetCanvas(), params.Font);
  }
};

}  // namespace gridtest
