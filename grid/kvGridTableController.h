// The table view's controller, as far as its rows ask it: the filter row and
// the new item row above the data rows take the focus by the arrow keys and
// PgUp and keep records from being deleted, inserted or edited while they
// are focused; Up, Down, Home, End, Left and Right move the focus. The
// content scrolls horizontally by pixels.
// Part of the table view's unit: kvGridTableView.h includes it.
#pragma once

#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"

class TkvGridTableView;
class TkvGridViewData;
class TkvGridFilterRow;
class TkvGridColumn;
class TkvGridTableViewInfo;
class TkvGridMasterDataRow;

class TkvGridTableController : public TkvCustomGridTableController {
  DECLARE_CLASS(TkvGridTableController, TkvCustomGridTableController)
 public:
  using TkvCustomGridTableController::TkvCustomGridTableController;

  TkvGridTableView* GridTableView() const;
  // Set while the filter row writes a value into the filter: the focus
  // changes that the filtering makes do not take the focus from it.
  bool FilterRowApplying() const { return fFilterRowApplying; }
  void SetFilterRowApplying(bool Value) { fFilterRowApplying = Value; }
  // The horizontal scroll position of the content in pixels: 0 up to the
  // columns' width beyond the client area.
  int LeftPos() const { return fLeftPos; }
  void SetLeftPos(int Value);
  // Scrolls the column's cells into the client area (its left edge first
  // when the column is wider than the area); the focused record is made
  // visible before.
  void MakeColumnVisible(TkvGridColumn* AColumn);
  // A click on the column's header: sorts by it (Shift adds to the sorting,
  // Ctrl takes the column out of it) and, under GroupBySorting, groups by
  // the first sorted column.
  void ColumnHeaderClick(TkvGridColumn* AColumn, TShiftState AShift);
  // The column whose header is held down with the mouse. Setting it repaints
  // the old and the new column's headers at once (only recorded while the
  // view info is being calculated).
  TkvGridColumn* PressedColumn() const { return fPressedColumn; }
  void SetPressedColumn(TkvGridColumn* Value);
  // While the user sets a column's width, that column and, unless it is the
  // last visible one, every visible column left of it keep their widths in
  // the automatic widths.
  bool KeepsWidthWhileSizing(TkvGridColumn* AColumn);
  bool IsFilterRowFocused() const;
  bool IsNewItemRowFocused() const;
  bool IsSpecialRowFocused() const { return IsFilterRowFocused() || IsNewItemRowFocused(); }
  // From the first data row to the new item row, else the filter row; from
  // the new item row to the filter row. False when there is none to go to.
  bool FocusSpecialRowAbove();
  // From the filter row to the new item row, else the top visible data row;
  // from the new item row to the top visible data row.
  bool FocusSpecialRowBelow();
  // The filter row tells around a change of its Selected: selecting it ends
  // the data controller's pending editing, unselecting it hides the editor.
  void FilterRowFocusChanging(bool AFocused);
  void FilterRowFocusChanged();
  // A text typed into the filter row while it applies at once filters for
  // the values that begin with it: the editor shows it without the filter's
  // trailing percent wildcard, which goes back on when it is written.
  // Anything but a non-empty string stays as it is.
  void AddTrailingWildcard(Variant& Value);
  void RemoveTrailingWildcard(Variant& Value);

  // The filter row while it is selected; else the base's; else the new item
  // row while it is focused.
  TkvCustomGridRecord* GetFocusedRecord() override;
  void SetFocusedRecord(TkvCustomGridRecord* ARecord) override;
  void FocusedRecordChanged(int APrevRowIndex, int AFocusedRowIndex, bool ANewItemRecordFocusingChanged) override;
  bool CanDelete(bool ACheckOptions) override;
  bool CanEdit() override;
  bool CanInsert(bool ACheckOptions) override;
  bool IsMultiSelectKey(Word Key, TShiftState Shift, bool AFocusedRecordChanged) override;
  void DoKeyDown(Word& Key, TShiftState Shift) override;
  // A release inside the drag square of a header's press clicks the header.
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void CancelMode() override;
  void EndDragAndDrop(bool Accepted) override;
  TkvCustomGridCustomizationFormClass GetCustomizationFormClass() const override;
  // The quick customization lists the columns.
  TkvCustomGridPopupClass GetItemsCustomizationPopupClass() const override;
  // No higher than the bottom of the column header.
  void AdjustCustomizationFormBounds(TRect& R) override;
  void FocusLost() override;
  void MakeItemVisible(TkvCustomGridTableItem* AItem) override;
  // Not at the end of the rows while a new item row is shown.
  bool CanAppend() override;
  // A page down keeps the last visible row on screen; a page up makes the
  // former top row the last one.
  void ScrollPage(bool ADown) override;
  void DoCheckCoordinates() override;
  // Besides the base's spots: a footer cell of a summary, a detail tab, an
  // expand button, a column header and the indicator's header.
  bool WantsMouseAt(TkvCustomGridHitTest* AHitTest) override;

  // Cell multi-selection: the selected cells are those of the selected rows
  // in the selected columns. The start column is where a range extended
  // with Shift begins.
  bool IsCellMultiSelect() const;
  TkvGridColumn* CellSelectionStartColumn() const { return fCellSelectionStartColumn.Get(); }
  // The visible columns from one to the other, in either order, become the
  // only selected columns.
  void SelectColumnRange(TkvGridColumn* AFrom, TkvGridColumn* ATo);
  void SelectAllColumns();
  void ClearSelectedColumns();
  void SelectColumn(TkvGridColumn* AColumn);
  void UnselectColumn(TkvGridColumn* AColumn);
  // The row selection takes the columns along: a range of rows the columns
  // from the start column to the focused one (all of them from the
  // indicator), a single row the focused column alone.
  void SelectFocusedRange(bool AReplace) override;
  void SelectFocusedRecordOnly() override;
  void DoNormalSelection() override;
  void SelectAll() override;
  void ClearSelection() override;
  void FocusedItemChanged(TkvCustomGridTableItem* APrevItem) override;
  // Under cell multi-selection Ctrl neither adds a range nor toggles a row,
  // nothing waits for the release and pulling the mouse selects.
  bool CanAddRangeWithCtrl() override { return !IsCellMultiSelect(); }
  bool CanToggleWithCtrl() override { return !IsCellMultiSelect(); }
  bool CanPostponeRecordSelection() override { return !IsCellMultiSelect(); }
  bool IsPullFocusing() override;
  void MouseSelectionDown(TkvCustomGridHitTest* AHitTest, TShiftState Shift) override;
  void MultiSelectKeyDown(Word& Key, TShiftState Shift) override;

  // The site's scroll bars: the vertical one runs over the records (the
  // wheel scrolls it), the horizontal one over the columns' width in pixels
  // and hides when they fit.
  Byte GetWheelScrollTarget() override { return 2; }
  bool MayHideScrollBar(TScrollBarKind AKind) override { return AKind == sbHorizontal; }
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) override;
  // One more top row and scroll position while the last master row's
  // details are cut off at the bottom.
  int GetMaxTopRecordIndex() override;
  int GetScrollBarRecordCount() override;
  // The view is a master scrolled to its last page (with AIgnoreScrollPos,
  // or showing one row only), and its last row is expanded with details cut
  // off below that are not held at their level's MaxDetailHeight.
  bool IsLastMasterRowCut(bool AIgnoreScrollPos);
  // Not while the last master row's details are cut off at the bottom.
  bool IsContentFullyVisible() override;
  // Besides a record's expand button, a tab of a master row's details.
  TkvCustomGridDragOpenInfo* CreateDragOpenInfo(TkvCustomGridHitTest* AHitTest) override;

  // An item dragged within 15 pixels of the left or right edge of the
  // horizontal scrolling area, or of the top or bottom of the rows, scrolls
  // that way: 10 pixels or one row a step, while there is room.
  void CheckMovingScroll(const TPoint& P) override;
  // Pulling the focus left or right of the rows moves the focused cell a
  // step that way, which scrolls it into sight.
  bool IsPullFocusingScrollNeeded(int X, int Y, Byte& ADirection) override;
  void PullFocusingScroll(Byte ADirection) override;
  void DoScroll(Byte ADirection) override;
  bool CanScroll(Byte ADirection) override;
  // Edits the filter row's values while it is focused.
  TkvGridEditingControllerClass GetEditingControllerClass() const override;

 private:
  TkvGridViewData* GridViewData() const;
  TkvGridTableViewInfo* GridTableViewInfo() const;
  // The column's cells in the header and the group-by box, drawn anew now.
  void RepaintColumnHeaders(TkvGridColumn* AColumn);
  TkvGridColumn* FocusedColumn() const;
  void DoTableKeyDown(Word& Key, TShiftState Shift);
  bool fFilterRowApplying = false;
  TWeakRef<TkvGridColumn> fCellSelectionStartColumn;
  // While a press on the row indicator selects.
  bool fIndicatorSelecting = false;
  // The last key moved the focus to another column.
  bool fColumnChangedByKey = false;
  int fLeftPos = 0;
  TkvGridColumn* fPressedColumn = nullptr;
};

// Makes a tab of a master row's details site the row's active detail when
// a drag rests on it for the grid's drag-opening wait. The rows may be made
// anew meanwhile: the info keeps the row's index and a liveness link on the
// view and finds the row again.
class TkvGridDragOpenInfoMasterDataRowTab : public TkvGridDragOpenInfoTab {
  DECLARE_CLASS(TkvGridDragOpenInfoMasterDataRowTab, TkvGridDragOpenInfoTab)
 public:
  TkvGridDragOpenInfoMasterDataRowTab(TkvGridLevel* ALevel, TkvCustomGridRecord* AMasterRow);
  // Nil once the view or the row is gone.
  TkvGridMasterDataRow* MasterRow() const;
  bool SameAs(TkvCustomGridDragOpenInfo* AInfo) override;
  void Open() override;

 private:
  TWeakRef<TkvCustomGridView> fView;
  int fRowIndex = -1;
};

// The table view's editing controller. While the filter row is focused the
// editor edits the item's filter value and never a record: every item may
// be edited there, a read-only one too, and posting writes the value into
// the filter row. With the filter row applying at once, every change of the
// editor filters, and the first Escape takes the editor back to the value
// it started with.
class TkvGridTableEditingController : public TkvGridEditingController {
  DECLARE_CLASS(TkvGridTableEditingController, TkvGridEditingController)
 public:
  using TkvGridEditingController::TkvGridEditingController;

  // Set while a change of the editor is written into the filter row; the
  // editor is not reloaded from the row meanwhile.
  bool ApplyingFilterValue() const { return fApplyingFilterValue; }
  bool CanInitEditing() override;
  bool CanUpdateEditValue() override;
  // Always with a filter row in the view.
  bool MustHideEditOnRecordChange() override;

 protected:
  void EditChanged() override;
  void EditKeyDown(Word& Key, TShiftState Shift) override;
  void InitEdit() override;
  void PostEditingData() override;

 private:
  bool IsFilterRowEditing() const;
  bool IsApplyingImmediately() const;
  // The editor's value into the filter row while it applies at once.
  void ApplyFilterValue(const Variant& AValue);
  // A text editor of its own properties offers the column's values while
  // the filter row applies on leaving the cell.
  void FillLookupItems();
  bool fApplyingFilterValue = false;
  Variant fStartValue;
};
