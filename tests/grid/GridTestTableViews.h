// A table-like view kind for the grid's tests: items of a plain item class,
// data rows as records, the table-like view's option classes, the kinds of
// changes the view reported, and the focus and editing a test sets.
#pragma once

#include <memory>
#include <vector>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"

namespace gridtest {

class TTestItem : public TkvCustomGridTableItem {
  DECLARE_CLASS(TTestItem, TkvCustomGridTableItem)
 public:
  using TkvCustomGridTableItem::TkvCustomGridTableItem;
};

// A data row whose cells can be focused.
class TTestRecord : public TkvCustomGridRecord {
  DECLARE_CLASS(TTestRecord, TkvCustomGridRecord)
 public:
  using TkvCustomGridRecord::TkvCustomGridRecord;
  bool HasCells() override { return true; }
  bool CanFocusCells() override { return true; }
  TkvCustomGridViewInfoCacheItemClass GetViewInfoCacheItemClass() override { return nullptr; }
  TClass GetViewInfoClass() override { return TkvCustomGridRecordViewInfo::StaticClass(); }
};

class TTestTableViewData : public TkvCustomGridTableViewData {
  DECLARE_CLASS(TTestTableViewData, TkvCustomGridTableViewData)
 public:
  using TkvCustomGridTableViewData::TkvCustomGridTableViewData;
  TkvCustomGridRecordClass GetRecordClass(const TkvRowInfo&) override { return TTestRecord::StaticClass(); }
};

TkvGridViewClasses TestTableViewClasses();
// The test kind laid out by a view info of its own, with the table-like
// view's info cache and painter.
TkvGridViewClasses LaidOutTableViewClasses(TkvGridViewHandlerClass AViewData, TkvGridViewHandlerClass AViewInfo);

// The control's focus and a cell being edited are what a test sets.
class TTestTableView : public TkvCustomGridTableView {
  DECLARE_CLASS(TTestTableView, TkvCustomGridTableView)
 public:
  explicit TTestTableView(TComponent* AOwner) : TkvCustomGridTableView(AOwner, TestTableViewClasses()) {}
  TTestTableView(TkvControl* AGrid, bool AAssignOwner)
      : TkvCustomGridTableView(AGrid, AAssignOwner, TestTableViewClasses()) {}

  TkvCustomGridTableItemClass GetItemClass() const override { return TTestItem::StaticClass(); }
  TTestItem* AddTestItem(const String& AName = String()) {
    auto* item = static_cast<TTestItem*>(CreateItem());
    if (!AName.empty()) item->SetName(AName);
    return item;
  }

  std::vector<int> changes;
  void AfterChange(int AKind) override {
    changes.push_back(AKind);
    TkvCustomGridTableView::AfterChange(AKind);
  }

  bool cellEditing = false;
  bool controlFocused = false;
  bool CellIsEditing(TkvCustomGridCellViewInfo*) override { return cellEditing; }
  bool IsControlFocused() override { return controlFocused; }
};

inline TTestTableView* NewTableView(TkvCustomGrid* AGrid, const String& AName = String()) {
  auto* view = NewComponent<TTestTableView>(static_cast<TkvControl*>(AGrid), false);
  if (!AName.empty()) view->SetName(AName);
  return view;
}

}  // namespace gridtest
