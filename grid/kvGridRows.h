// The table view's rows on screen: the view infos of data rows with their
// cells (merged down a column where equal values follow each other), the
// cells area shown without columns, the preview line, the new item row and
// the filter row with their info texts, master rows with the expand
// button column left of their details, and group rows with their group
// cell and summaries (their code in kvGridGroupRows.cpp).
#pragma once

#include <memory>
#include <vector>

#include "grid/kvGridDetailsSite.h"
#include "grid/kvGridTableView.h"

class TkvGridDataRowViewInfo;
class TkvGridDataCellViewInfo;
class TkvGridDetailsSiteViewInfo;

enum : int { kvghtPreview = 231 };

// The preview line of a row.
class TkvGridPreviewHitTest : public TkvGridRecordCellHitTest {
  DECLARE_CLASS(TkvGridPreviewHitTest, TkvGridRecordCellHitTest)
 public:
  TkvGridPreviewHitTest() = default;
  int GetHitTestCode() const override { return kvghtPreview; }
};

// A cell inside a row of the table view: grid lines of the view's colour,
// one pixel wide, on the sides the view's grid lines give it.
class TkvGridCellViewInfo : public TkvGridTableCellViewInfo {
  DECLARE_CLASS(TkvGridCellViewInfo, TkvGridTableCellViewInfo)
 public:
  explicit TkvGridCellViewInfo(TkvCustomGridRecordViewInfo* ARecordViewInfo)
      : TkvGridTableCellViewInfo(ARecordViewInfo) {}
  TkvCustomGridRowViewInfo* RowViewInfo() const {
    return static_cast<TkvCustomGridRowViewInfo*>(RecordViewInfo());
  }
  TkvGridTableViewInfo* TableViewInfo() const { return RowViewInfo()->TableViewInfo(); }
  TColor GetBorderColor(TkvBorder ABorder) override;
  int GetBorderWidth(TkvBorder ABorder) override;
};

// The cell of one visible column in a data row. Down a column that merges
// cells, the first of a run of equal values absorbs the cells below it and
// reaches to the bottom of the last.
class TkvGridDataCellViewInfo : public TkvGridTableDataCellViewInfo {
  DECLARE_CLASS(TkvGridDataCellViewInfo, TkvGridTableDataCellViewInfo)
 public:
  TkvGridDataCellViewInfo(TkvCustomGridRecordViewInfo* ARecordViewInfo, TkvCustomGridTableItem* AItem);
  // An absorbing cell releases the cells it absorbed; an absorbed one leaves
  // its absorbing cell.
  ~TkvGridDataCellViewInfo() override;

  TkvGridDataRowViewInfo* RowViewInfo() const;
  TkvGridColumn* Column() const { return static_cast<TkvGridColumn*>(Item()); }
  // The cells this one absorbed, top down.
  const std::vector<TkvGridDataCellViewInfo*>& MergedCells() const { return fMergedCells; }
  bool IsMerged() const { return !fMergedCells.empty(); }
  bool IsMergedInto() const { return fIsMergedInto; }
  TkvGridDataCellViewInfo* MergingCell() const { return fMergingCell; }
  const TRect& OriginalBounds() const { return fOriginalBounds; }
  int OriginalHeight() const { return fOriginalHeight; }

  // Absorbs the equal cells below, or only re-takes the bounds when it was
  // absorbed itself.
  void CalculateCellMerging();
  // Back to its own bounds.
  void ClearCellMerging();
  // Unlinked from the cells it absorbed or was absorbed by, bounds as they are.
  void ReleaseMerging();

  TkvBorders GetBorders() override;
  TColor GetBorderColor(TkvBorder ABorder) override;
  int GetBorderWidth(TkvBorder ABorder) override;
  bool GetMultiLine() override;
  int CalculateHeight() override;
  bool HasHitTestPoint(const TPoint& P) override;
  bool CanPaint() override;
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  void Offset(int ADeltaX, int ADeltaY) override;

 protected:
  bool GetDrawnSelected() override;

 private:
  void Absorb(TkvGridDataCellViewInfo* ACell);
  void ReleaseMergedCells();
  void UpdateMergedBounds();

  std::vector<TkvGridDataCellViewInfo*> fMergedCells;
  bool fIsMergedInto = false;
  TkvGridDataCellViewInfo* fMergingCell = nullptr;
  TRect fOriginalBounds;
  int fOriginalHeight = 0;
};

// The area behind a row's cells; shown, with the row's background, only
// while the view has no visible columns.
class TkvGridDataRowCellsAreaViewInfo : public TkvGridCellViewInfo {
  DECLARE_CLASS(TkvGridDataRowCellsAreaViewInfo, TkvGridCellViewInfo)
 public:
  explicit TkvGridDataRowCellsAreaViewInfo(TkvCustomGridRecordViewInfo* ARecordViewInfo)
      : TkvGridCellViewInfo(ARecordViewInfo) {}
  TkvBorders GetBorders() override;
  bool GetVisible() override;
  void GetViewParams(TkvViewParams& AParams) override;
};

// The preview text of a row, from the view's preview column, under or above
// the row's cells.
class TkvGridPreviewCellViewInfo : public TkvGridDataCellViewInfo {
  DECLARE_CLASS(TkvGridPreviewCellViewInfo, TkvGridDataCellViewInfo)
 public:
  TkvGridPreviewCellViewInfo(TkvCustomGridRecordViewInfo* ARecordViewInfo, TkvCustomGridTableItem* AItem)
      : TkvGridDataCellViewInfo(ARecordViewInfo, AItem) {}
  TkvGridPreview* Preview() const;

  TkvBorders GetBorders() override;
  bool GetMultiLine() override { return true; }
  // Kept in the row's cache item once worked out.
  int CalculateHeight() override;
  int CalculateWidth() override;
  void GetTextBounds(TRect& R) override;
  // The editor's text stands in by the preview's indents, less a pixel.
  bool HasOwnEditContentParams() override { return true; }
  void AdjustEditContentParams(TkvEditContentParams& AParams) override;
  TClass GetHitTestClass() override { return TkvGridPreviewHitTest::StaticClass(); }
  TBitmap* GetBackgroundBitmap() override;

 private:
  int MeasureHeight();
};

// A data row: one cell per visible column (made when first needed), the
// cells area behind them and, while the view's preview is active, the
// preview line.
class TkvGridDataRowViewInfo : public TkvCustomGridRowViewInfo {
  DECLARE_CLASS(TkvGridDataRowViewInfo, TkvCustomGridRowViewInfo)
 public:
  TkvGridDataRowViewInfo(TkvCustomGridRecordsViewInfo* ARecordsViewInfo, TkvCustomGridRecord* ARecord);
  ~TkvGridDataRowViewInfo() override;

  int CellCount() const { return static_cast<int>(fCells.size()); }
  // Nil while not made.
  TkvGridDataCellViewInfo* Cells(int AIndex) const { return fCells.at(static_cast<std::size_t>(AIndex)).get(); }
  TkvGridDataRowCellsAreaViewInfo* CellsArea() const { return fCellsArea.get(); }
  TkvGridPreviewCellViewInfo* PreviewCell() const { return fPreviewCell.get(); }
  const TRect& CellsRect() const { return fCellsRect; }
  int RowCellHeight() const { return fRowCellHeight; }

  // The cell of the visible column AIndex, made on first use.
  TkvGridDataCellViewInfo* GetCellViewInfo(int AIndex);
  bool HasPreview() const { return fPreviewCell != nullptr; }
  bool IsCellAutoHeight();
  void CalculateCellsRect();
  int GetCellLeft(int AIndex);
  int GetCellTop(int AIndex);
  int GetCellWidth(int AIndex);
  int GetCellHeight(int AIndex);
  bool IsCellVisible(int AIndex);
  TkvBorders GetCellBorders(bool AIsLastColumn);
  // The preview cell for the preview column; nil for a hidden column and
  // while the grid is inside an update.
  TkvGridDataCellViewInfo* GetCellViewInfoByColumn(TkvGridColumn* AColumn);
  // A user's new height: the view's DataRowHeight follows, without the
  // row's parts below its cells.
  void SetRowHeight(int AValue);
  bool CanSize();
  bool CanSizeRow() override { return CanSize(); }
  // The rows follow the font again.
  void ResetRowHeight() override;
  void CalculateCellMerging();
  void ClearCellMerging();
  // The height of the row's cells and preview.
  int GetDataPartHeight();
  int GetPreviewHeight();
  // Grown over the merged cells that reach below the row or that it lies
  // in from above.
  void GetInvalidateBounds(TRect& R) override;

  // Special rows lay their cells under the whole column header.
  virtual bool UsesWholeHeaderWidth() { return false; }

  int CalculateHeight() override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  void Offset(int ADeltaX, int ADeltaY) override;
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void GetItemCellBounds(TkvCustomGridTableItem* AItem, TRect& R) override;
  void AfterRecalculation() override;
  // The cells' look follows the record's focus and selection: a record
  // calculated anew has its cells ask for theirs anew too.
  void ResetParams() override;
  TkvCustomGridCellPainterClass GetPainterClass() override;

 protected:
  void CalculateCells();
  void CalculateCell(int AIndex);

 private:
  std::vector<std::unique_ptr<TkvGridDataCellViewInfo>> fCells;
  std::unique_ptr<TkvGridDataRowCellsAreaViewInfo> fCellsArea;
  std::unique_ptr<TkvGridPreviewCellViewInfo> fPreviewCell;
  TRect fCellsRect;
  int fRowCellHeight = 0;
};

// The new item row above the data rows; its cells stand under the whole
// column headers and it shows its info text until it is focused.
class TkvGridNewItemRowViewInfo : public TkvGridDataRowViewInfo {
  DECLARE_CLASS(TkvGridNewItemRowViewInfo, TkvGridDataRowViewInfo)
 public:
  using TkvGridDataRowViewInfo::TkvGridDataRowViewInfo;

  virtual TkvGridSpecialRowOptions* GetSpecialRowOptions();
  virtual int GetInfoTextStyleIndex() { return TkvGridTableViewStyles::IndexNewItemRowInfoText; }
  virtual bool ShowInfoText();
  String GetInfoText() { return GetSpecialRowOptions()->InfoText(); }

  bool UsesWholeHeaderWidth() override { return true; }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  // Shown above the rows while its rows view info holds it, whatever the
  // rows' count says.
  bool GetVisible() override;
  // Worked out once.
  int CalculateHeight() override;
  int GetHeight() override;
  TColor GetSeparatorColor() override;
  int GetSeparatorWidth() override;
  bool HasFooters() override { return false; }
  bool HasLastHorzGridLine() override { return false; }
  TAlignment GetAlignmentHorz() override { return taCenter; }
  TkvAlignmentVert GetAlignmentVert() override { return vaCenter; }
  void GetText(String& AText) override;
  // The info text's look.
  void GetInfoTextParams(TkvViewParams& AParams);
  // The row's bounds, cut to the rows area's visible part at the sides.
  void GetInfoTextBounds(TRect& R);

 private:
  int fHeight = 0;
};

// The filter row, topmost of the rows; its info text shows only while the
// view's filter is empty and the row is not focused.
class TkvGridFilterRowViewInfo : public TkvGridNewItemRowViewInfo {
  DECLARE_CLASS(TkvGridFilterRowViewInfo, TkvGridNewItemRowViewInfo)
 public:
  using TkvGridNewItemRowViewInfo::TkvGridNewItemRowViewInfo;
  TkvGridSpecialRowOptions* GetSpecialRowOptions() override;
  int GetInfoTextStyleIndex() override { return TkvGridTableViewStyles::IndexFilterRowInfoText; }
  bool ShowInfoText() override;
};

// The column under a master row's expand button, left of its details.
class TkvGridExpandButtonCellViewInfo : public TkvGridCellViewInfo {
  DECLARE_CLASS(TkvGridExpandButtonCellViewInfo, TkvGridCellViewInfo)
 public:
  explicit TkvGridExpandButtonCellViewInfo(TkvCustomGridRecordViewInfo* ARecordViewInfo)
      : TkvGridCellViewInfo(ARecordViewInfo) {}
  TkvBorders GetBorders() override;
  void GetBorderBounds(TkvBorder ABorder, TRect& R) override;
  int CalculateWidth() override;
  int CalculateHeight() override;
  void GetViewParams(TkvViewParams& AParams) override;
  TkvCustomGridCellPainterClass GetPainterClass() override;
};

// The area the details site of an expanded master row covers.
class TkvGridDetailsAreaViewInfo : public TkvGridCellViewInfo {
  DECLARE_CLASS(TkvGridDetailsAreaViewInfo, TkvGridCellViewInfo)
 public:
  explicit TkvGridDetailsAreaViewInfo(TkvCustomGridRecordViewInfo* ARecordViewInfo)
      : TkvGridCellViewInfo(ARecordViewInfo) {}
  TkvBorders GetBorders() override;
  void GetViewParams(TkvViewParams& AParams) override;
};

// A master row: its data part one level indent further right, the expand
// button column at its left and, while expanded, its details below.
class TkvGridMasterDataRowViewInfo : public TkvGridDataRowViewInfo {
  DECLARE_CLASS(TkvGridMasterDataRowViewInfo, TkvGridDataRowViewInfo)
 public:
  TkvGridMasterDataRowViewInfo(TkvCustomGridRecordsViewInfo* ARecordsViewInfo, TkvCustomGridRecord* ARecord);
  ~TkvGridMasterDataRowViewInfo() override;

  TkvGridExpandButtonCellViewInfo* ExpandButtonCell() const { return fExpandButtonCell.get(); }
  // Only for a row expanded when the view info was made.
  TkvGridDetailsAreaViewInfo* DetailsArea() const { return fDetailsArea.get(); }
  TkvGridDetailsSiteViewInfo* DetailsSite() const { return fDetailsSite.get(); }
  int DetailsSiteMaxHeight() const { return fDetailsSiteMaxHeight; }
  int GetDetailsSiteMaxHeight() const { return fDetailsSiteMaxHeight; }
  // The height of the details below the data part; 0 while collapsed.
  virtual int GetDetailsHeight();
  virtual bool IsDetailsSiteFullyVisible();
  // The details stop at their level's MaxDetailHeight.
  bool IsDetailsSiteAtMaxHeight();
  // The room left below the row's data part, for its details.
  void UpdateDetailsSiteMaxHeight();
  // Where the row's details sizes are kept; nil outside the view's rows.
  TkvGridMasterTableViewInfoCacheItem* CacheItem();
  // The row is expanded and its details site holds ADetail.
  bool ShowsDetail(TkvCustomGridView* ADetail) override;

  int GetContentLeft() override;
  int GetContentWidth() override;
  int CalculateHeight() override;
  // What the rows count for it; in a layout worked out upwards an expanded
  // row that cannot show its details whole wants more than any room.
  int GetHeight() override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  void Offset(int ADeltaX, int ADeltaY) override;
  void GetExpandButtonBounds(TRect& R) override;
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TkvCustomGridCellPainterClass GetPainterClass() override;
  // Alt and a letter selects the details' tab of that accelerator.
  bool ProcessDialogChar(Word ACharCode) override;
  // The detail view's site follows the row's.
  void SetDetailsSiteVisible(bool AVisible);

 private:
  std::unique_ptr<TkvGridDetailsSiteViewInfo> fDetailsSite;
  std::unique_ptr<TkvGridDetailsAreaViewInfo> fDetailsArea;
  std::unique_ptr<TkvGridExpandButtonCellViewInfo> fExpandButtonCell;
  int fDetailsSiteMaxHeight = 0;
};

// ---------------------------------------------------------------------------
// Group rows
// ---------------------------------------------------------------------------

class TkvGridGroupRowViewInfo;
class TkvGridGroupRowSpacerViewInfo;

enum : int { kvghtGroupSummary = 215 };

// A group summary of a group row: the row's hit view info stays the group
// row, so a click on a summary acts on the row.
class TkvGridGroupSummaryHitTest : public TkvGridRecordHitTest {
  DECLARE_CLASS(TkvGridGroupSummaryHitTest, TkvGridRecordHitTest)
 public:
  TkvGridGroupSummaryHitTest() = default;
  int GetHitTestCode() const override { return kvghtGroupSummary; }
  TkvGridGroupRow* GroupRow = nullptr;
  TkvDataSummaryItem* SummaryItem = nullptr;
};

// The group cell: the expand button's place in its first level indent, then
// the grouped column's caption and the group's value.
class TkvGridGroupCellViewInfo : public TkvGridCellViewInfo {
  DECLARE_CLASS(TkvGridGroupCellViewInfo, TkvGridCellViewInfo)
 public:
  explicit TkvGridGroupCellViewInfo(TkvGridGroupRowViewInfo* ARowViewInfo);
  TkvGridGroupRowViewInfo* GroupRowViewInfo() const;
  TkvGridGroupRow* GroupRow() const;
  // Where the caption text as drawn ends, never past the text bounds.
  int GetTextRight();
  // Where the bottom grid line of an expanded standard row starts: at the
  // indent of the row's children.
  int GetBottomLineLeft();

  TkvBorders GetBorders() override;
  TColor GetBorderColor(TkvBorder ABorder) override;
  int GetBorderWidth(TkvBorder ABorder) override;
  void GetBorderBounds(TkvBorder ABorder, TRect& R) override;
  TkvAlignmentVert GetAlignmentVert() override;
  TBitmap* GetBackgroundBitmap() override;
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void GetText(String& AText) override;
  void GetTextBounds(TRect& R) override;
  void GetViewParams(TkvViewParams& AParams) override;
  bool HasCustomDraw() override;
  bool DoCustomDraw(TkvCanvas* ACanvas) override;
  int CalculateHeight() override;
  int CalculateWidth() override;
};

// A fixed piece of text between group summaries: the begin text, the end
// text or a summary's separator.
class TkvGridGroupRowSpacerViewInfo : public TkvGridTableCellViewInfo {
  DECLARE_CLASS(TkvGridGroupRowSpacerViewInfo, TkvGridTableCellViewInfo)
 public:
  TkvGridGroupRowSpacerViewInfo(TkvGridGroupRowViewInfo* ARowViewInfo, const String& AText);
  TkvGridGroupRowViewInfo* GroupRowViewInfo() const;
  const String& FixedText() const { return fFixedText; }

  int CalculateWidth() override { return TextWidth(); }
  TkvAlignmentVert GetAlignmentVert() override;
  TBitmap* GetBackgroundBitmap() override;
  void GetText(String& AText) override { AText = fFixedText; }
  void GetTextBounds(TRect& R) override;
  void GetViewParams(TkvViewParams& AParams) override;

 private:
  String fFixedText;
};

// One group summary of a group row, its value formatted by its summary
// item, followed by the separator to the next summary of its run.
class TkvGridGroupSummaryCellViewInfo : public TkvGridTableCellViewInfo {
  DECLARE_CLASS(TkvGridGroupSummaryCellViewInfo, TkvGridTableCellViewInfo)
 public:
  TkvGridGroupSummaryCellViewInfo(TkvGridGroupRowViewInfo* ARowViewInfo, TkvDataSummaryItem* ASummaryItem,
                                  const Variant& AValue);
  ~TkvGridGroupSummaryCellViewInfo() override;
  TkvGridGroupRowViewInfo* GroupRowViewInfo() const;
  TkvDataSummaryItem* SummaryItem() const { return fSummaryItem; }
  const Variant& Value() const { return fValue; }
  bool IsLast() const { return fIsLast; }
  // The separator text follows: none for the last cell of its run.
  void SetIsLast(bool AValue);
  TkvGridGroupRowSpacerViewInfo* SeparatorSpacer() const { return fSeparatorSpacer.get(); }
  // The column the summary item is linked to, or nil.
  TkvGridColumn* GetColumn();
  String GetSeparatorText();

  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  void Offset(int ADeltaX, int ADeltaY) override;
  int CalculateWidth() override;
  TAlignment GetAlignmentHorz() override;
  TkvAlignmentVert GetAlignmentVert() override;
  TBitmap* GetBackgroundBitmap() override;
  void GetFocusRect(TRect& R) override;
  TClass GetHitTestClass() override { return TkvGridGroupSummaryHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  bool GetShowEndEllipsis() override { return true; }
  // The formatted value; a failure keeps the text as far as it was set and
  // is reported once, after the layout.
  void GetText(String& AText) override;
  void GetTextBounds(TRect& R) override;
  void GetViewParams(TkvViewParams& AParams) override;
  bool HasCustomDraw() override;
  bool DoCustomDraw(TkvCanvas* ACanvas) override;
  void InitHitTest(TkvCustomGridHitTest* AHitTest) override;
  void Paint(TkvCanvas* ACanvas = nullptr) override;

 private:
  void RecreateSeparatorSpacer();

  TkvDataSummaryItem* fSummaryItem;
  Variant fValue;
  bool fIsLast = false;
  std::unique_ptr<TkvGridGroupRowSpacerViewInfo> fSeparatorSpacer;
};

// A group row: the group cell over the row's content, the group's summaries
// after the caption or under their columns, and for grsOffice11 a row twice
// as high as a text line closed by a 2-pixel line.
class TkvGridGroupRowViewInfo : public TkvCustomGridRowViewInfo {
  DECLARE_CLASS(TkvGridGroupRowViewInfo, TkvCustomGridRowViewInfo)
 public:
  TkvGridGroupRowViewInfo(TkvCustomGridRecordsViewInfo* ARecordsViewInfo, TkvCustomGridRecord* ARecord);
  ~TkvGridGroupRowViewInfo() override;

  TkvGridGroupRow* GroupRow() const;
  TkvGridGroupCellViewInfo* GroupCell() const { return fGroupCell.get(); }
  int SummaryCellCount() const { return static_cast<int>(fSummaryCells.size()); }
  TkvGridGroupSummaryCellViewInfo* SummaryCells(int AIndex) const {
    return fSummaryCells.at(static_cast<std::size_t>(AIndex)).get();
  }
  // The summary cells whose item is linked to no column.
  const std::vector<TkvGridGroupSummaryCellViewInfo*>& FreeSummaryCells() const { return fFreeSummaryCells; }
  // Nil unless the row shows a standard summary part.
  TkvGridGroupRowSpacerViewInfo* BeginSpacer() const { return fBeginSpacer.get(); }
  TkvGridGroupRowSpacerViewInfo* EndSpacer() const { return fEndSpacer.get(); }
  // The group summary items of the row's level, nil without.
  TkvDataGroupSummaryItems* SummaryItems() const { return fSummaryItems; }

  TkvGridGroupRowStyle GetGroupRowStyle();
  TkvGridGroupSummaryLayout GetSummaryLayout();
  // gslStandard, or summaries linked to no column.
  bool HasStandardSummaryPart();
  std::vector<TkvGridGroupSummaryCellViewInfo*> GetStandardSummaryCells();
  String GetBeginText();
  String GetEndText();
  // The group cell's content from the end of its caption to its text's
  // right; for the standard part without the begin and end texts.
  void GetSummaryArea(bool AForColumns, TRect& R);
  void CalculateSummaryCells();
  // Lays a run of cells out in AArea, each as wide as its text and
  // separator, filling AArea when ADistribute.
  void LayoutSummaryCells(const std::vector<TkvGridGroupSummaryCellViewInfo*>& ACells, const TRect& AArea,
                          bool ADistribute, TAlignment AAlignment);
  bool CanSize();
  // OptionsView.GroupRowHeight follows, without the row's parts below its
  // content.
  void SetRowHeight(int AValue);

  bool CanSizeRow() override { return CanSize(); }
  int CalculateHeight() override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  void Offset(int ADeltaX, int ADeltaY) override;
  TBitmap* GetBackgroundBitmap() override;
  void GetExpandButtonBounds(TRect& R) override;
  void GetFocusRectBounds(TRect& R) override;
  void GetSeparatorBounds(TRect& R) override;
  bool HasSeparator() override;
  bool HasFooter(int ALevel) override;
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TkvCustomGridCellPainterClass GetPainterClass() override;
  // The group cell, the begin text, the summaries and the end text.
  void PaintParts(TkvCanvas* ACanvas);

 protected:
  virtual void CreateSummaryCells();
  virtual void CreateSpacers();

 private:
  std::unique_ptr<TkvGridGroupCellViewInfo> fGroupCell;
  std::vector<std::unique_ptr<TkvGridGroupSummaryCellViewInfo>> fSummaryCells;
  std::vector<TkvGridGroupSummaryCellViewInfo*> fFreeSummaryCells;
  std::unique_ptr<TkvGridGroupRowSpacerViewInfo> fBeginSpacer;
  std::unique_ptr<TkvGridGroupRowSpacerViewInfo> fEndSpacer;
  TkvDataGroupSummaryItems* fSummaryItems = nullptr;
};

// A group row: no background of its own under the group cell; the group
// cell, the texts and the summaries, then what every row has, the piece of
// an expanded row's separator under its indent drawn as its level's indent.
class TkvGridGroupRowPainter : public TkvCustomGridRowPainter {
  DECLARE_CLASS(TkvGridGroupRowPainter, TkvCustomGridRowPainter)
 public:
  using TkvCustomGridRowPainter::TkvCustomGridRowPainter;
  TkvGridGroupRowViewInfo* GroupRowViewInfo() const;
  void DrawBackground() override {}
  void PaintCell() override;
  void PaintSeparator() override;
};

// The group cell's painter: with an expanded standard row, the piece of the
// bottom line left of the children's indent shows the group's background.
class TkvGridGroupCellPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvGridGroupCellPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  void DrawBorder(TkvBorder ABorder) override;
};

// A group summary's painter: its text, then its separator.
class TkvGridGroupSummaryCellPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvGridGroupSummaryCellPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
};

// The details of an expanded master row: the row's active detail view under
// the tabs of its detail levels, sized in the room left below the row. Its
// sizes live in the row's cache item, so that they outlast the view infos.
class TkvGridDetailsSiteViewInfo : public TkvCustomGridDetailsSiteViewInfo {
  DECLARE_CLASS(TkvGridDetailsSiteViewInfo, TkvCustomGridDetailsSiteViewInfo)
 public:
  explicit TkvGridDetailsSiteViewInfo(TkvGridMasterDataRowViewInfo* AMasterDataRow);
  // Outside internal use the tabs' state goes back to the row's cache item.
  ~TkvGridDetailsSiteViewInfo() override;
  // The tabs' state comes from the row's cache item.
  void AfterConstruction() override;

  TkvGridMasterDataRowViewInfo* MasterDataRowViewInfo() const { return fMasterDataRow; }
  TkvGridMasterDataRow* MasterDataRow() const;

  TkvCanvas* GetSiteCanvas() override;
  TWinControl* GetSiteContainer() override;
  // The master view's.
  TkvCustomGridDesignController* GetSiteDesignController() override;
  TkvCustomGridRecord* GetMasterRecord() override;
  // The room below the row, lowered to the level's MaxDetailHeight.
  int GetMaxSiteHeight() override;
  int GetMaxNormalHeight() override;
  int GetMaxSiteWidth() override;
  bool GetFullyVisible() override;
  int GetSiteHeight() override;
  int GetNormalHeight() override;
  int GetSiteWidth() override;
  TkvCustomGridDetailsSiteTabsViewInfoClass GetTabsViewInfoClass() override;
  TkvCustomGridView* FindActiveGridView() override;
  TkvGridLevel* GetSiteActiveLevel() override;
  bool IsSiteVisible() override;
  void InitTabHitTest(TkvGridDetailsSiteTabHitTest* AHitTest) override;
  void SelectTabLevel(TkvGridLevel* ALevel, bool AFocusView) override;
  bool LevelHasData(TkvGridLevel* ALevel) override;
  // While the row is the focused record.
  bool TabsUseHotkeys() override;

 private:
  TkvGridMasterTableViewInfoCacheItem* CacheItem() const;
  // The height, whether it shows whole and its normal height, worked out
  // together once and kept.
  void CacheHeights();

  TkvGridMasterDataRowViewInfo* fMasterDataRow;
};

// Tabs on the left of a master row's details, above the row's bottom grid
// line.
class TkvGridMasterDataRowDetailsSiteLeftTabsViewInfo : public TkvGridDetailsSiteLeftTabsViewInfo {
  DECLARE_CLASS(TkvGridMasterDataRowDetailsSiteLeftTabsViewInfo, TkvGridDetailsSiteLeftTabsViewInfo)
 public:
  using TkvGridDetailsSiteLeftTabsViewInfo::TkvGridDetailsSiteLeftTabsViewInfo;
  void AdjustTabsBounds() override;
  TkvGridDetailsSiteTabsPainterClass GetTabsPainterClass() const override;
};

// The left tabs of a master row's details, with the row's bottom grid line
// below them.
class TkvGridMasterDataRowDetailsSiteTabsPainter : public TkvGridDetailsSiteTabsPainter {
  DECLARE_CLASS(TkvGridMasterDataRowDetailsSiteTabsPainter, TkvGridDetailsSiteTabsPainter)
 public:
  using TkvGridDetailsSiteTabsPainter::TkvGridDetailsSiteTabsPainter;
  void Paint() override;
};
