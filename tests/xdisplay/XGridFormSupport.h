// What the forms of the real-display tests of the grid share: a grid on the
// form showing an unbound table view with the text columns "Name" and "Wert",
// 150 pixels wide, over records "P<n>" | "w<n>", as the parameter dialog
// fills its grid.
#pragma once

#include "editors/kvTextEdit.h"
#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridTableView.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

struct TNameValueGrid {
  TkvGrid* Grid = nullptr;
  TkvGridTableView* View = nullptr;
  TkvGridColumn* Columns[2] = {nullptr, nullptr};
};

inline TNameValueGrid NewNameValueGrid(TForm* AForm, const TRect& ABounds, int ARecords) {
  TNameValueGrid made;
  made.Grid = new TkvGrid(AForm);
  made.Grid->SetName("Grid");
  made.Grid->SetParent(AForm);
  made.Grid->SetBounds(ABounds.Left, ABounds.Top, ABounds.Width(), ABounds.Height());
  made.View = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(made.Grid), false);
  auto* level = new TkvGridLevel(AForm);
  level->SetParentComponent(made.Grid);
  level->SetGridView(made.View);
  const char* names[2] = {"Name", "Wert"};
  for (int i = 0; i < 2; ++i) {
    TkvGridColumn* column = made.View->CreateColumn();
    column->SetName(names[i]);
    column->SetCaption(names[i]);
    column->DataBinding()->SetValueTypeClass(TkvStringValueType::StaticClass());
    column->SetPropertiesClass(TkvTextEditProperties::StaticClass());
    column->SetWidth(150);
    made.Columns[i] = column;
  }
  TkvCustomDataController* data = made.View->DataController();
  data->BeginUpdate();
  data->SetRecordCount(ARecords);
  for (int r = 0; r < ARecords; ++r) {
    data->SetValue(r, 0, Variant(String("P") + IntToStr(r + 1)));
    data->SetValue(r, 1, Variant(String("w") + IntToStr(r + 1)));
  }
  data->EndUpdate();
  return made;
}
