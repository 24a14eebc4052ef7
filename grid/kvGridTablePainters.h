// Unit kvGridTableView and unit kvGridRows, their painters: the table view's
// painter that paints the parts in a fixed order and batches the rows' grid
// lines into one call, the rows painter, the row painters with their cells,
// and the painters of the column containers, their headers and the
// indicator. Each cell painter lives for one paint of one view info. Include
// grid/kvGridTableView.h, which brings it in.
#pragma once

#include <memory>
#include <vector>

#include "grid/kvGridTableView.h"

class TkvCustomGridRowViewInfo;
class TkvGridColumnContainerViewInfo;
class TkvGridColumnHeaderViewInfo;
class TkvGridColumnHeaderAreaViewInfo;
class TkvGridDataRowViewInfo;
class TkvGridNewItemRowViewInfo;
class TkvGridMasterDataRowViewInfo;
class TkvGridDataCellViewInfo;
class TkvGridRowsViewInfo;
class TkvGridTableViewInfo;
class TkvGridIndicatorViewInfo;
class TkvCustomGridIndicatorItemViewInfo;

// The canvas's clip region put back when the scope ends, also by an exception.
class TkvGridClipSaver {
 public:
  explicit TkvGridClipSaver(TkvCanvas* ACanvas) : fCanvas(ACanvas), fRegion(ACanvas->CopyClipRegion()) {}
  ~TkvGridClipSaver() { fCanvas->ApplyClipRegion(fRegion.release()); }
  TkvGridClipSaver(const TkvGridClipSaver&) = delete;
  TkvGridClipSaver& operator=(const TkvGridClipSaver&) = delete;

 private:
  TkvCanvas* fCanvas;
  std::unique_ptr<TkvRegion> fRegion;
};

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

// Paints what every row has besides its content: the group footers below
// it, the level indents at its left, its closing grid line and the row
// separator.
class TkvCustomGridRowPainter : public TkvCustomGridRecordPainter {
  DECLARE_CLASS(TkvCustomGridRowPainter, TkvCustomGridRecordPainter)
 public:
  using TkvCustomGridRecordPainter::TkvCustomGridRecordPainter;
  TkvCustomGridRowViewInfo* RowViewInfo() const;

  // A row's expand button goes over what the row painted.
  bool DrawExpandButtonFirst() override { return false; }
  void PaintCell() override;

  virtual void PaintFooters();
  virtual void PaintLevelIndents();
  virtual void PaintLevelIndent(int ALevel, const TRect& R);
  virtual void PaintBottomLine();
  virtual void PaintSeparator();

 protected:
  // The grid line colour in R.
  void FillGridLine(const TRect& R);
};

// A data row: its cells (grid lines batched by the view's painter), the
// cells area and the preview, then what every row has.
class TkvGridDataRowPainter : public TkvCustomGridRowPainter {
  DECLARE_CLASS(TkvGridDataRowPainter, TkvCustomGridRowPainter)
 public:
  using TkvCustomGridRowPainter::TkvCustomGridRowPainter;
  TkvGridDataRowViewInfo* DataRowViewInfo() const;

  // Only a background bitmap: the cells fill the row.
  void DrawBackground() override;
  void PaintCell() override;

  virtual void PaintCells();
  virtual bool HasCellsToPaint() { return true; }
};

// The new item row and the filter row: their cells, or their info text
// over the cleared row; the separator band drawn as a header face.
class TkvGridNewItemRowPainter : public TkvGridDataRowPainter {
  DECLARE_CLASS(TkvGridNewItemRowPainter, TkvGridDataRowPainter)
 public:
  using TkvGridDataRowPainter::TkvGridDataRowPainter;
  TkvGridNewItemRowViewInfo* NewItemRowViewInfo() const;

  void PaintCells() override;
  bool HasCellsToPaint() override;
  void PaintSeparator() override;

  virtual void PaintInfoText();
};

// A master row: its details first, then the data row, then the expand
// button column beside the details.
class TkvGridMasterDataRowPainter : public TkvGridDataRowPainter {
  DECLARE_CLASS(TkvGridMasterDataRowPainter, TkvGridDataRowPainter)
 public:
  using TkvGridDataRowPainter::TkvGridDataRowPainter;
  TkvGridMasterDataRowViewInfo* MasterRowViewInfo() const;

  // Also while only its details meet the clip region.
  bool IsCellVisible() override;
  void BeforePaintCell() override;
  void PaintCells() override;

  virtual void PaintDetails();
  virtual void PaintExpandButtonCell();
};

// A data cell of a row. Its grid lines go to the view painter's batch
// while the rows paint; without a batch (a cell repainted alone, a drag
// image) it draws them itself.
class TkvGridDataCellPainter : public TkvGridTableDataCellPainter {
  DECLARE_CLASS(TkvGridDataCellPainter, TkvGridTableDataCellPainter)
 public:
  using TkvGridTableDataCellPainter::TkvGridTableDataCellPainter;
  TkvGridDataCellViewInfo* DataCellViewInfo() const;

  void DrawBorder(TkvBorder ABorder) override;
  bool ExcludeFromClipAfterPaint() override;

 private:
  bool CellsAreaVisible() const;
};

// The column under a master row's expand button: its right border only
// along the details, the background beside the data part.
class TkvGridExpandButtonCellPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvGridExpandButtonCellPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  // The right border's column beside the data part takes the background.
  void DrawBorder(TkvBorder ABorder) override;
};

// Paints every row: the filter row, the new item row, then the rows shown.
class TkvGridRowsPainter : public TkvCustomGridRecordsPainter {
  DECLARE_CLASS(TkvGridRowsPainter, TkvCustomGridRecordsPainter)
 public:
  using TkvCustomGridRecordsPainter::TkvCustomGridRecordsPainter;
  TkvGridRowsViewInfo* RowsViewInfo() const;
  void Paint() override;
};

// ---------------------------------------------------------------------------
// Column containers, column headers and the indicator
// ---------------------------------------------------------------------------

// A column container: its items first (or after its background, as a
// descendant's look asks), all inside the container's bounds, which leave
// the clip region afterwards.
class TkvGridColumnContainerPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvGridColumnContainerPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  TkvGridColumnContainerViewInfo* ContainerViewInfo() const;

  bool ExcludeFromClipAfterPaint() override { return true; }
  void PaintCell() override;

  // The items that were made.
  virtual void PaintItems();
  virtual bool PaintItemsFirst() { return true; }
};

// Its items first only in the classic header look.
class TkvGridHeaderPainter : public TkvGridColumnContainerPainter {
  DECLARE_CLASS(TkvGridHeaderPainter, TkvGridColumnContainerPainter)
 public:
  using TkvGridColumnContainerPainter::TkvGridColumnContainerPainter;
  bool PaintItemsFirst() override;
};

// The grouping columns' headers joined by connector lines in clBtnText.
class TkvGridGroupByBoxPainter : public TkvGridColumnContainerPainter {
  DECLARE_CLASS(TkvGridGroupByBoxPainter, TkvGridColumnContainerPainter)
 public:
  using TkvGridColumnContainerPainter::TkvGridColumnContainerPainter;
  void PaintCell() override;
};

// Its items first only in the classic footer look; its separator line and
// border instead of the cell's borders.
class TkvGridFooterPainter : public TkvGridColumnContainerPainter {
  DECLARE_CLASS(TkvGridFooterPainter, TkvGridColumnContainerPainter)
 public:
  using TkvGridColumnContainerPainter::TkvGridColumnContainerPainter;
  bool PaintItemsFirst() override;
  void DrawBorders() override;
};

// One column header: the look-and-feel face in the cell's state (normal on
// any canvas but the view's own), its areas, and the pressed inversion.
class TkvGridColumnHeaderPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvGridColumnHeaderPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  TkvGridColumnHeaderViewInfo* HeaderViewInfo() const;
  TkvLookAndFeelPainterClass LookAndFeelPainter() const;

  // The face draws the borders.
  void DrawBorders() override {}
  bool ExcludeFromClipAfterPaint() override { return true; }
  void PaintCell() override;

  virtual void PaintAreas();
  virtual void PaintPressed();

 protected:
  void DrawContent() override;
  bool OnOwnCanvas() const;
  bool ShowsPressed();
  TkvButtonState ButtonState();
};

// A footer cell's look-and-feel face.
class TkvGridFooterCellPainter : public TkvGridColumnHeaderPainter {
  DECLARE_CLASS(TkvGridFooterCellPainter, TkvGridColumnHeaderPainter)
 public:
  using TkvGridColumnHeaderPainter::TkvGridColumnHeaderPainter;

 protected:
  void DrawContent() override;
};

// An area of a column header; it leaves the clip region after painting.
class TkvGridColumnHeaderAreaPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvGridColumnHeaderAreaPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  TkvGridColumnHeaderAreaViewInfo* AreaViewInfo() const;
  TkvLookAndFeelPainterClass LookAndFeelPainter() const;
  bool ExcludeFromClipAfterPaint() override { return true; }

 protected:
  // The header's face is under it already.
  void DrawContent() override {}
};

class TkvGridColumnHeaderSortingMarkPainter : public TkvGridColumnHeaderAreaPainter {
  DECLARE_CLASS(TkvGridColumnHeaderSortingMarkPainter, TkvGridColumnHeaderAreaPainter)
 public:
  using TkvGridColumnHeaderAreaPainter::TkvGridColumnHeaderAreaPainter;

 protected:
  void DrawContent() override;
};

class TkvGridColumnHeaderFilterButtonPainter : public TkvGridColumnHeaderAreaPainter {
  DECLARE_CLASS(TkvGridColumnHeaderFilterButtonPainter, TkvGridColumnHeaderAreaPainter)
 public:
  using TkvGridColumnHeaderAreaPainter::TkvGridColumnHeaderAreaPainter;

 protected:
  void DrawContent() override;
};

// The column's header glyph at the area's top-left, transparent.
class TkvGridColumnHeaderGlyphPainter : public TkvGridColumnHeaderAreaPainter {
  DECLARE_CLASS(TkvGridColumnHeaderGlyphPainter, TkvGridColumnHeaderAreaPainter)
 public:
  using TkvGridColumnHeaderAreaPainter::TkvGridColumnHeaderAreaPainter;

 protected:
  void DrawContent() override;
};

// The indicator column: its items first when the look shows indicator
// images, inside its bounds, which leave the clip region afterwards.
class TkvGridIndicatorPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvGridIndicatorPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  TkvGridIndicatorViewInfo* IndicatorViewInfo() const;
  bool ExcludeFromClipAfterPaint() override { return true; }
  void PaintCell() override;
  virtual void PaintItems();
};

class TkvCustomGridIndicatorItemPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvCustomGridIndicatorItemPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  TkvCustomGridIndicatorItemViewInfo* ItemViewInfo() const;
  TkvLookAndFeelPainterClass LookAndFeelPainter() const;
  bool ExcludeFromClipAfterPaint() override { return true; }
};

// A header face without text; under quick customization the glyph of five
// lines in the text colour; pressed, the header inversion.
class TkvGridIndicatorHeaderItemPainter : public TkvCustomGridIndicatorItemPainter {
  DECLARE_CLASS(TkvGridIndicatorHeaderItemPainter, TkvCustomGridIndicatorItemPainter)
 public:
  using TkvCustomGridIndicatorItemPainter::TkvCustomGridIndicatorItemPainter;
  void DrawBorders() override {}
  void PaintCell() override;

 protected:
  void DrawContent() override;
  void DrawQuickCustomizationGlyph();
};

// The look-and-feel indicator image of the row's kind.
class TkvGridIndicatorRowItemPainter : public TkvCustomGridIndicatorItemPainter {
  DECLARE_CLASS(TkvGridIndicatorRowItemPainter, TkvCustomGridIndicatorItemPainter)
 public:
  using TkvCustomGridIndicatorItemPainter::TkvCustomGridIndicatorItemPainter;
  void DrawBorders() override {}

 protected:
  void DrawContent() override;
};

// The footer's separator and border beside the footer.
class TkvGridIndicatorFooterItemPainter : public TkvCustomGridIndicatorItemPainter {
  DECLARE_CLASS(TkvGridIndicatorFooterItemPainter, TkvCustomGridIndicatorItemPainter)
 public:
  using TkvCustomGridIndicatorItemPainter::TkvCustomGridIndicatorItemPainter;
  void DrawBorders() override;
};

// ---------------------------------------------------------------------------
// The table view
// ---------------------------------------------------------------------------

// Paints the table view: the group-by box, the filter box, the indicator,
// the header, the footer and the rows, whose grid lines are gathered while
// they paint and drawn together in one call; then the background with the
// no-data text.
class TkvGridTablePainter : public TkvCustomGridTablePainter {
  DECLARE_CLASS(TkvGridTablePainter, TkvCustomGridTablePainter)
 public:
  explicit TkvGridTablePainter(TkvCustomGridView* AGridView);
  ~TkvGridTablePainter() override;

  TkvGridTableViewInfo* GridTableViewInfo() const;
  // While the rows paint: the grid line bands gathered so far; nil otherwise.
  const std::vector<TRect>* GridLineRects() const { return fGridLineRects.get(); }
  // False outside the rows' paint: the caller draws the band itself.
  bool AddGridLine(const TRect& R);

  void PaintContent() override;
  void DrawRecords() override;
  // The base's rules; in both directions no group or footer background
  // bitmap; horizontally no master, no header bitmap and no special row
  // shown with an info text; vertically no column that merges cells.
  bool CanScrollByCopy(int ADeltaY, int ADeltaX) override;
  void ScrollRecordsHorizontally(int ADeltaX) override { ScrollHorizontally(ADeltaX); }
  void ScrollRecordsVertically(int ADeltaY) override { ScrollVertically(ADeltaY); }

  // The site's pixels moved by the view info's scroll rectangle, the
  // uncovered strip and the focused record repainted.
  virtual void ScrollVertically(int ADeltaY);
  virtual void ScrollHorizontally(int ADeltaX);

  virtual void PaintFooterPart();
  virtual void PaintGroupByBoxPart();
  virtual void PaintHeaderPart();
  virtual void PaintIndicatorPart();

 protected:
  // Each band as a two-point line in the grid line colour, in one call.
  virtual void DrawGridLines();

 private:
  void PaintPart(TkvCustomGridViewCellViewInfo* APart);
  // Moves the pixels of AScrollRect by the distance inside the rectangle
  // they span with where they land.
  void ScrollSite(int ADeltaX, int ADeltaY, const TRect& AScrollRect, const TRect& AUncoveredRect);

  std::unique_ptr<std::vector<TRect>> fGridLineRects;
};
