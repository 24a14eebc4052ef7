// The rows of the table view and its view data: data rows, the new item row,
// the filter row whose cells edit the view's filter, master rows with their
// details, and group rows; the view data that decides which row class each
// row of the data controller becomes and owns the filter row.
// Part of the table view's unit: kvGridTableView.h includes it.
#pragma once

#include <memory>

#include "grid/kvGridCustomTableView.h"

class TkvGridColumn;
class TkvGridLevel;
class TkvGridTableView;
class TkvDataSummaryItems;

// The base of every row of the table view: Left and Right collapse and
// expand it, the number pad's "*" expands it with all its children.
class TkvCustomGridRow : public TkvCustomGridRecord {
  DECLARE_CLASS(TkvCustomGridRow, TkvCustomGridRecord)
 public:
  using TkvCustomGridRecord::TkvCustomGridRecord;

  TkvGridTableView* TableView() const;
  // The row view info toggles Expanded on a double click when True.
  virtual bool ExpandOnDoubleClick() { return GetExpandable(); }
  // Whether the row takes part in selecting cells by columns.
  virtual bool SupportsCellMultiSelect() { return false; }

  // The key is consumed only when the row changed: an arrow that expands or
  // collapses nothing still moves the focus.
  void KeyDown(Word& Key, TShiftState Shift) override;
  TkvCustomGridViewInfoCacheItemClass GetViewInfoCacheItemClass() override;
  TClass GetViewInfoClass() override;
};

class TkvGridDataRow : public TkvCustomGridRow {
  DECLARE_CLASS(TkvGridDataRow, TkvCustomGridRow)
 public:
  using TkvCustomGridRow::TkvCustomGridRow;
  bool HasCells() override { return true; }
  bool SupportsCellMultiSelect() override { return true; }
};

class TkvGridNewItemRow : public TkvGridDataRow {
  DECLARE_CLASS(TkvGridNewItemRow, TkvGridDataRow)
 public:
  using TkvGridDataRow::TkvGridDataRow;
  bool SupportsCellMultiSelect() override { return false; }
};

// The row whose cells show and edit the view's filter, one condition per
// item. What is typed here becomes conditions of the data controller's
// filter, applied in memory; it never reaches a record.
class TkvGridFilterRow : public TkvGridNewItemRow {
  DECLARE_CLASS(TkvGridFilterRow, TkvGridNewItemRow)
 public:
  using TkvGridNewItemRow::TkvGridNewItemRow;

  bool Selected() const { return fSelected; }
  // The item's condition while the row can show it (equal, or the operator
  // its value would get); else nil, and the cell is empty.
  TkvFilterCriteriaItem* GetCriteriaItem(int AItemIndex);
  // The text of the value as the item's filter list shows it, else as the
  // item's editor formats it.
  void GetValueDisplayText(int AItemIndex, const Variant& AValue, String& AText);
  // Equal for anything but a string; a string is compared with "like",
  // unless ACheckWildcards finds none of the filter's wildcards in it.
  CriteriaOperator GetOperatorKind(const Variant& AValue, bool ACheckWildcards);
  bool IsCriteriaItemSupported(CriteriaOperator AOperatorKind, const Variant& AValue);

  void RefreshRecordInfo() override;
  bool GetSelected() override { return fSelected; }
  bool IsVisible() override { return true; }
  // The controller hears before and after; the row is repainted.
  void SetSelected(bool Value) override;
  void GetDisplayText(int AItemIndex, String& AText) override;
  void GetValue(int AItemIndex, Variant& AValue) override;
  void SetDisplayText(int AItemIndex, const String& AText) override;
  // Null or an empty text removes the item's conditions; anything else
  // becomes the item's only condition, and the filter is made active.
  void SetValue(int AItemIndex, const Variant& AValue) override;
  bool CanFocusCells() override { return true; }
  // Escape on the focused filter row gives the focus back to the data row
  // focused underneath it.
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  TkvCustomGridTableItem* ItemAt(int AItemIndex) const;
  bool fSelected = false;
};

// A data row of a view whose level has visible child levels: its details
// are the data controller's relations, one per child level.
class TkvGridMasterDataRow : public TkvGridDataRow {
  DECLARE_CLASS(TkvGridMasterDataRow, TkvGridDataRow)
 public:
  using TkvGridDataRow::TkvGridDataRow;

  // The relation whose detail shows; -1 when none can.
  int ActiveDetailIndex();
  void SetActiveDetailIndex(int Value);
  // Only a child level of the row's level.
  void SetActiveDetailLevel(TkvGridLevel* ALevel);
  TkvGridLevel* ActiveDetailLevel();
  TkvCustomGridView* ActiveDetailView();
  bool ActiveDetailViewExists();
  TkvCustomGridView* DetailViews(int AIndex);
  int DetailCount();
  bool DetailExists(int AIndex);
  bool HasDetailRecords(int AIndex);
  bool HasDetails();

  bool ExpandOnDoubleClick() override;
  bool GetExpandable() override;
  bool GetExpanded() override;
  void DoCollapse(bool ARecurse) override;
  void DoExpand(bool ARecurse) override;
  TkvCustomGridRecord* FirstFocusableChild() override;
  TkvCustomGridRecord* LastFocusableChild(bool ARecursive) override;
  TkvCustomGridViewInfoCacheItemClass GetViewInfoCacheItemClass() override;
  TClass GetViewInfoClass() override;

 private:
  TkvGridLevel* ChildLevel(int AIndex) const;
};

class TkvGridGroupRow : public TkvCustomGridRow {
  DECLARE_CLASS(TkvGridGroupRow, TkvCustomGridRow)
 public:
  using TkvCustomGridRow::TkvCustomGridRow;

  // The view's grouped column at the row's level.
  TkvGridColumn* GroupedColumn() const;
  // "Caption : text".
  String GetCaptionText();
  // The caption text and the row's group summaries.
  String GetFullText();
  // Of the date range for a column grouped by date ranges.
  Variant GetGroupValue();
  TkvDataSummaryItems* GetGroupSummaryItems();
  bool GetGroupSummaryInfo(TkvDataSummaryItems*& AItems, Variant& AValues);

  // Not while the data controller keeps its groups always expanded.
  bool GetExpandable() override;
  bool GetExpanded() override { return RowInfo().Expanded; }
  void DoCollapse(bool ARecurse) override;
  void DoExpand(bool ARecurse) override;
  bool HasCells() override { return false; }
  bool IsData() override { return false; }
  bool IsGroup() override;
  void GetDisplayText(int AItemIndex, String& AText) override;
  void SetDisplayText(int, const String&) override {}
  void SetValue(int, const Variant&) override {}
  TClass GetViewInfoClass() override;
};

// The table view's view data: group, master and data rows by the row's
// level and the view's details, the new item row and the filter row.
class TkvGridViewData : public TkvCustomGridTableViewData {
  DECLARE_CLASS(TkvGridViewData, TkvCustomGridTableViewData)
 public:
  enum : int { rkFilterRow = 2 };

  explicit TkvGridViewData(TkvCustomGridView* AGridView);
  ~TkvGridViewData() override;

  TkvGridTableView* TableView() const;
  // Nil while the view shows no filter row.
  TkvGridFilterRow* FilterRow() const { return fFilterRow.get(); }
  bool HasFilterRow();
  bool HasNewItemRow() override;
  TkvCustomGridRecordClass NewItemRowClass() override { return TkvGridNewItemRow::StaticClass(); }
  virtual TkvCustomGridRecordClass FilterRowClass() { return TkvGridFilterRow::StaticClass(); }
  // A new filter row while the view shows one, else none.
  void RecreateFilterRow();
  // The first expanded master row on screen; else the top row (a group
  // row's first master row) is expanded for it. Nil without one.
  TkvGridMasterDataRow* FindMasterRowForDetails();
  // The detail view of ALevel in the master row found for details.
  TkvCustomGridView* GetViewForDetailLevel(TkvGridLevel* ALevel);

  TkvCustomGridRecordClass GetRecordClass(const TkvRowInfo& ARecordInfo) override;
  TkvCustomGridRecord* GetRecordOfKind(int AKind, int AIndex) override;
  int GetKindOfRecord(TkvCustomGridRecord* ARecord) override;
  void CollapseAll(bool ARecurse) override;
  void ExpandAll(bool ARecurse) override;

 private:
  std::unique_ptr<TkvGridFilterRow> fFilterRow;
};
