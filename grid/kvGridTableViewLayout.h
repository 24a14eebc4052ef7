// Unit kvGridTableView, its layout family: the table view info that stacks
// the group-by box, filter box, header, rows and footer and places the
// indicator column; the rows view info that sizes and counts the rows shown;
// the geometry every row shares; and the cache items that keep a row's
// heights between calculations. Include grid/kvGridTableView.h, which
// brings it in.
#pragma once

#include <memory>

#include "grid/kvGridTableView.h"

class TkvGridTableViewInfo;
class TkvGridRowsViewInfo;
class TkvCustomGridRowViewInfo;
class TkvGridHeaderViewInfo;
class TkvGridGroupByBoxViewInfo;
class TkvGridFooterViewInfo;
class TkvGridIndicatorViewInfo;
class TkvGridRowFootersViewInfo;
class TkvCustomGridIndicatorItemViewInfo;

// ---------------------------------------------------------------------------
// Cache items
// ---------------------------------------------------------------------------

// A row's height and its preview's height.
class TkvGridTableViewInfoCacheItem : public TkvCustomGridTableViewInfoCacheItem {
  DECLARE_CLASS(TkvGridTableViewInfoCacheItem, TkvCustomGridTableViewInfoCacheItem)
 public:
  using TkvCustomGridTableViewInfoCacheItem::TkvCustomGridTableViewInfoCacheItem;
  int PreviewHeight() const { return fPreviewHeight; }
  bool IsPreviewHeightAssigned() const { return fPreviewHeightAssigned; }
  void SetPreviewHeight(int AValue) {
    fPreviewHeight = AValue;
    fPreviewHeightAssigned = true;
  }
  void UnassignValues(bool AKeepMaster) override;

 private:
  int fPreviewHeight = 0;
  bool fPreviewHeightAssigned = false;
};

// A master row's details site sizes, kept while the row scrolls out and in.
class TkvGridMasterTableViewInfoCacheItem : public TkvGridTableViewInfoCacheItem {
  DECLARE_CLASS(TkvGridMasterTableViewInfoCacheItem, TkvGridTableViewInfoCacheItem)
 public:
  using TkvGridTableViewInfoCacheItem::TkvGridTableViewInfoCacheItem;
  ~TkvGridMasterTableViewInfoCacheItem() override;

  bool DetailsSiteFullyVisible() const { return fDetailsSiteFullyVisible; }
  bool IsDetailsSiteFullyVisibleAssigned() const { return fDetailsSiteFullyVisibleAssigned; }
  void SetDetailsSiteFullyVisible(bool AValue) {
    fDetailsSiteFullyVisible = AValue;
    fDetailsSiteFullyVisibleAssigned = true;
  }
  int DetailsSiteHeight() const { return fDetailsSiteHeight; }
  bool IsDetailsSiteHeightAssigned() const { return fDetailsSiteHeightAssigned; }
  void SetDetailsSiteHeight(int AValue) {
    fDetailsSiteHeight = AValue;
    fDetailsSiteHeightAssigned = true;
  }
  int DetailsSiteNormalHeight() const { return fDetailsSiteNormalHeight; }
  bool IsDetailsSiteNormalHeightAssigned() const { return fDetailsSiteNormalHeightAssigned; }
  void SetDetailsSiteNormalHeight(int AValue) {
    fDetailsSiteNormalHeight = AValue;
    fDetailsSiteNormalHeightAssigned = true;
  }
  int DetailsSiteWidth() const { return fDetailsSiteWidth; }
  bool IsDetailsSiteWidthAssigned() const { return fDetailsSiteWidthAssigned; }
  void SetDetailsSiteWidth(int AValue) {
    fDetailsSiteWidth = AValue;
    fDetailsSiteWidthAssigned = true;
  }
  // What the details site keeps of itself between its lives; owned.
  TObject* DetailsSiteCachedInfo() const { return fDetailsSiteCachedInfo.get(); }
  bool IsDetailsSiteCachedInfoAssigned() const { return fDetailsSiteCachedInfo != nullptr; }
  void SetDetailsSiteCachedInfo(TObject* AValue) { fDetailsSiteCachedInfo.reset(AValue); }
  TObject* ReleaseDetailsSiteCachedInfo() { return fDetailsSiteCachedInfo.release(); }

  // Guarded against re-entry.
  void UnassignValues(bool AKeepMaster) override;

 private:
  bool fDetailsSiteFullyVisible = false;
  bool fDetailsSiteFullyVisibleAssigned = false;
  int fDetailsSiteHeight = 0;
  bool fDetailsSiteHeightAssigned = false;
  int fDetailsSiteNormalHeight = 0;
  bool fDetailsSiteNormalHeightAssigned = false;
  int fDetailsSiteWidth = 0;
  bool fDetailsSiteWidthAssigned = false;
  std::unique_ptr<TObject> fDetailsSiteCachedInfo;
  bool fUnassigning = false;
};

// ---------------------------------------------------------------------------
// Hit tests of the rows
// ---------------------------------------------------------------------------

enum : int { kvghtRowLevelIndent = 213 };

// The indent left of a row's content, where the group levels' lines run.
class TkvGridRowLevelIndentHitTest : public TkvGridRecordHitTest {
  DECLARE_CLASS(TkvGridRowLevelIndentHitTest, TkvGridRecordHitTest)
 public:
  TkvGridRowLevelIndentHitTest() = default;
  int GetHitTestCode() const override { return kvghtRowLevelIndent; }
  bool CanStartRecordDrag() const override { return false; }
};

// ---------------------------------------------------------------------------
// The geometry every row shares
// ---------------------------------------------------------------------------

// A row of the table view: its level indent at the left, its content (the
// cells, the preview, a group's caption), the group footers of the groups it
// ends and the row separator at the bottom, with its indicator item beside it.
class TkvCustomGridRowViewInfo : public TkvCustomGridRecordViewInfo, public IkvGridRowPartsOwner {
  DECLARE_CLASS(TkvCustomGridRowViewInfo, TkvCustomGridRecordViewInfo)
 public:
  // The indicator makes the row's item.
  TkvCustomGridRowViewInfo(TkvCustomGridRecordsViewInfo* ARecordsViewInfo, TkvCustomGridRecord* ARecord);
  // The row's indicator item goes with it.
  ~TkvCustomGridRowViewInfo() override;

  TkvGridTableView* TableView() const;
  TkvGridTableViewInfo* TableViewInfo() const;
  TkvGridRowsViewInfo* RowsViewInfo() const;
  TkvGridTableOptionsView* TableOptionsView() const;
  TkvCustomGridIndicatorItemViewInfo* IndicatorItem() const { return fIndicatorItem; }
  // By the indicator when it makes the row's item and when the item goes.
  void SetIndicatorItem(TkvCustomGridIndicatorItemViewInfo* AValue) { fIndicatorItem = AValue; }
  // The row is the last one shown.
  bool IsLastRow();
  int LevelIndentsWidth();
  // The cell of level ALevel's indent; -1: the whole indent.
  void GetLevelIndentBounds(int ALevel, TRect& R);
  bool IsLevelEnding(int ALevel);

  virtual void BeforeRecalculation() {}
  virtual void AfterRecalculation() {}
  // A height at or below 0 becomes 1.
  virtual void CheckHeight(int& AHeight);
  virtual int GetCellsAreaHeight() { return GetContentHeight(); }
  // Separator, group footers and the closing grid line.
  virtual int GetBottomPartHeight();
  virtual int GetContentLeft();
  virtual int GetContentHeight();
  virtual int GetCellsAreaLeft() { return GetContentLeft(); }
  virtual int GetCellsAreaWidth() { return GetContentWidth(); }
  virtual void GetBottomLineBounds(TRect& R);
  virtual int GetNonContentHeight() { return GetHeight() - GetCellsAreaHeight(); }
  virtual int GetFullHeight() { return GetHeight(); }
  virtual void GetSeparatorBounds(TRect& R);
  virtual TColor GetSeparatorColor();
  virtual int GetSeparatorWidth();
  virtual bool HasSeparator() { return true; }
  virtual bool HasFooter(int ALevel);
  virtual bool HasFooters() { return true; }
  virtual bool HasLastHorzGridLine();
  virtual int GetContentWidth();
  // The group footers below the row's content; nil when it shows none.
  TkvGridRowFootersViewInfo* FootersViewInfo();

  // What the group footers and the indicator item ask of the row.
  TkvCustomGridRecordViewInfo* RowRecordViewInfo() override { return this; }
  bool CanSizeRow() override { return false; }
  void ResetRowHeight() override {}
  void IndicatorItemDestroyed(TkvGridIndicatorRowItemViewInfo* AItem) override;

  int CalculateWidth() override;
  TkvCustomGridCellPainterClass GetPainterClass() override;
  // The group footers are made anew and laid out below the content, the
  // indicator item beside the row.
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  void Offset(int ADeltaX, int ADeltaY) override;
  bool GetVisible() override;
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void GetExpandButtonBounds(TRect& R) override;
  bool IsAutoHeight() override;
  void GetFocusRectBounds(TRect& R) override;
  // What a repaint of the whole row covers: its bounds, reaching left over
  // its indicator cell while the indicator shows it.
  virtual void GetInvalidateBounds(TRect& R);
  // Nil: the whole row.
  void GetItemCellBounds(TkvCustomGridTableItem* AItem, TRect& R) override;
  void DoInvalidate() override;
  // A double click on a row that expands on it toggles the row.
  bool FocusRecordOnPress(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

 private:
  void CreateFooters();

  TkvCustomGridIndicatorItemViewInfo* fIndicatorItem = nullptr;
  std::unique_ptr<TkvGridRowFootersViewInfo> fFootersViewInfo;
  bool fFootersCreated = false;
};

// ---------------------------------------------------------------------------
// The rows area
// ---------------------------------------------------------------------------

// The rows between the header and the footer: the filter row and the new
// item row on top, then the rows from the controller's top row down, as
// many as fit; the last one may be cut at the bottom.
// It answers a column's best fit over the group footers of the rows laid out.
class TkvGridRowsViewInfo : public TkvCustomGridRecordsViewInfo, public IkvGridColumnWidths {
  DECLARE_CLASS(TkvGridRowsViewInfo, TkvCustomGridRecordsViewInfo)
 public:
  explicit TkvGridRowsViewInfo(TkvCustomGridTableViewInfo* AGridViewInfo);
  ~TkvGridRowsViewInfo() override;

  TkvGridTableView* TableView() const;
  TkvGridTableViewInfo* TableViewInfo() const;
  TkvGridTableOptionsView* TableOptionsView() const;
  int DataRowHeight() const { return fDataRowHeight; }
  int GroupRowHeight() const { return fGroupRowHeight; }
  int RowHeight() const { return fRowHeight; }
  bool FirstRowFullyVisible() const { return fFirstRowFullyVisible; }
  int PartVisibleCount() const { return fPartVisibleCount; }
  TkvCustomGridRowViewInfo* FilterRowViewInfo() const { return fFilterRowViewInfo.get(); }
  TkvCustomGridRowViewInfo* NewItemRowViewInfo() const { return fNewItemRowViewInfo.get(); }
  // The filter row or the new item row reaches below the rows' bounds: the
  // view is too low for them, and a page of rows cannot be told from the
  // row height.
  bool HasPartlyVisibleSpecialRow() const;
  TkvCustomGridRowViewInfo* RowItems(int AIndex) { return static_cast<TkvCustomGridRowViewInfo*>(Items(AIndex)); }
  bool IsCalculating() const { return fCalculating; }

  virtual void CalculateConstants();
  virtual int GetDataRowHeight() { return fRowHeight; }
  virtual int GetGroupRowHeightFor(bool AMinimal);
  virtual int GetGroupRowHeight();
  virtual int GetRestHeight(int ATop);
  virtual int CalculateDataRowHeight();
  virtual int GetRowHeight();
  virtual int GetRowHeightWithSeparator() { return fDataRowHeight + RowSeparatorWidth(); }
  virtual TkvCustomGridRecordViewInfoMeta const* GetFilterRowViewInfoClass();
  virtual TBitmap* GetGroupBackgroundBitmap();
  virtual int GetOffice11GroupRowExtra();
  virtual bool IsHeaderScrolledHorizontally();
  virtual TkvCustomGridRecordViewInfoMeta const* GetNewItemRowViewInfoClass();
  virtual int GetDataWidth();
  virtual int RowSeparatorWidth();
  virtual bool NeedsLastRowBottomLine(TkvCustomGridRowViewInfo* ARow);
  virtual bool HasFilterRow();
  virtual bool HasNewItemRow();
  virtual int CalculateGroupRowHeight(bool AMinimal, const TkvViewParams& AParams);
  virtual bool CanSizeDataRows();
  virtual TkvCustomGridViewCellViewInfoMeta const* GetDataRowCellsAreaViewInfoClass();
  // While the rows are counted, the room left below the row being measured.
  virtual int GetRestHeightNow(int ATop);
  virtual bool IsDataRowHeightAssigned();

  void AfterCalculate() override;
  void BeforeCalculate() override;
  void Calculate() override;
  void GetRecordsAreaBounds(TRect& R) override;
  void ResetVisibleCount() override;
  bool IsCellAutoHeight() override;
  int GetRecordLeftBound(int AIndex) override;
  int GetRecordTopBound(int AIndex) override;
  int GetItemsOffset(int ARecordCountDelta) override;
  void OffsetRecord(int AIndex, int AOffset) override;
  TkvCustomGridRecordsPainterClass GetPainterClass() const override;
  // The details of master rows follow the site.
  void SetSiteVisible(bool AVisible) override;
  // The rows, then the filter row, then the new item row.
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TkvCustomGridRecordViewInfo* GetRecordViewInfoOf(TkvCustomGridRecord* ARecord) override;
  void OffsetRects(int AOffsetX, int AOffsetY) override;
  // The row height with its horizontal grid line.
  void AdjustRowHeight(int& AHeight);
  bool GetColumnRealWidth(TkvGridColumn* AColumn, int& AWidth) override;
  // False while no row shows a group footer cell of the column.
  bool GetColumnBestFitWidth(TkvGridColumn* AColumn, int& AWidth) override;

 private:
  void CalculateVisibleCount();
  void CreateSpecialRows();

  int fDataRowHeight = 0;
  bool fSpecialRowsCreated = false;
  std::unique_ptr<TkvCustomGridRowViewInfo> fFilterRowViewInfo;
  int fGroupRowHeight = 0;
  std::unique_ptr<TkvCustomGridRowViewInfo> fNewItemRowViewInfo;
  int fRestHeight = 0;
  int fRowHeight = 0;
  bool fFirstRowFullyVisible = true;
  int fPartVisibleCount = 0;
  bool fCalculating = false;
  bool fCounting = false;
};

// ---------------------------------------------------------------------------
// The table view info
// ---------------------------------------------------------------------------

// The whole table view laid out: from the top the group-by box, the filter
// box when it is at the top, the header, the rows (the filter row and the
// new item row first), the footer and the filter box when it is at the
// bottom; the indicator column at the left, the navigator beside the
// horizontal scroll bar. A detail view is laid out off-screen to learn the
// height it wants in its master row.
class TkvGridTableViewInfo : public TkvCustomGridTableViewInfo, public IkvGridTablePartsOwner {
  DECLARE_CLASS(TkvGridTableViewInfo, TkvCustomGridTableViewInfo)
 public:
  explicit TkvGridTableViewInfo(TkvCustomGridView* AGridView) : TkvCustomGridTableViewInfo(AGridView) {}
  ~TkvGridTableViewInfo() override;

  TkvGridTableView* GridView() const;
  TkvGridTableOptionsView* TableOptionsView() const;
  TkvGridRowsViewInfo* RecordsViewInfo() const {
    return static_cast<TkvGridRowsViewInfo*>(TkvCustomGridTableViewInfo::RecordsViewInfo());
  }
  // Nil while the view kind makes none of them.
  TkvCustomGridPartViewInfo* FooterViewInfo() const { return fFooterViewInfo.get(); }
  TkvCustomGridPartViewInfo* GroupByBoxViewInfo() const { return fGroupByBoxViewInfo.get(); }
  TkvCustomGridPartViewInfo* HeaderViewInfo() const { return fHeaderViewInfo.get(); }
  TkvCustomGridViewCellViewInfo* IndicatorViewInfo() const { return fIndicatorViewInfo.get(); }
  int ExpandButtonIndent() const { return fExpandButtonIndent; }
  int LevelIndent() const { return fLevelIndent; }
  int PrevDataRowHeight() const { return fPrevDataRowHeight; }
  // The table controller's horizontal scroll position.
  int LeftPos() const;
  TkvGridLines GridLines() const;
  // The width of the columns' area, worked out once per calculation.
  int DataWidth();
  int IndicatorWidth() const;
  int LevelIndentsWidth() { return GetVisualLevelCount() * fLevelIndent; }
  int GridLineWidth() const { return 1; }
  TColor GridLineColor() const;
  TBitmap* GetGroupBackgroundBitmap() const;
  // Where the cells of the visible column AVisibleIndex lie across the
  // rows: a data row's cells leave out the group indent of the leftmost
  // column, special rows take the column header's whole width.
  void GetColumnCellBounds(int AVisibleIndex, bool AWholeHeader, int& ALeft, int& AWidth);

  // What the header, the group-by box, the footer and the indicator ask.
  TkvLookAndFeelPainterClass PartsLookAndFeelPainter() override { return GridView()->GetLookAndFeelPainter(); }
  int GetLevelIndent() override { return LevelIndent(); }
  int GetLeftPos() override { return LeftPos(); }
  TkvGridHeaderViewInfo* GetHeaderPart() override;
  TkvGridFooterViewInfo* GetFooterPart() override;
  TkvGridIndicatorViewInfo* GetIndicatorPart() override;

  int GetVisualLevelCount() override;
  bool SupportsDataRowHeight() override { return true; }
  virtual bool SupportsGroupSummaryLayout() { return true; }
  bool SupportsMultiSummaries() override { return true; }
  TkvCustomGridCellPainterClass GetFooterPainterClass() override;
  // The parts' classes; nil makes no part of that kind.
  virtual TkvCustomGridPartViewInfoClass GetFooterViewInfoClass();
  virtual TkvCustomGridPartViewInfoClass GetGroupByBoxViewInfoClass();
  virtual TkvCustomGridPartViewInfoClass GetHeaderViewInfoClass();
  virtual TkvCustomGridViewCellViewInfoMeta const* GetIndicatorViewInfoClass();
  TClass GetHeaderViewInfoSpecificClass() override;
  virtual TkvBorders GetCellBorders(bool AIsRight);
  virtual void GetVertScrollRects(int ADelta, TRect& AUncoveredRect, TRect& AScrollRect);
  virtual void GetHorzScrollRects(int ADelta, int AUnused, TRect& AUncoveredRect, TRect& AScrollRect);
  int GetVisualLevel(int ALevel) override;

  void CreateViewInfos() override;
  void DestroyViewInfos(bool ARecreating) override;
  void RecreateViewInfos() override;
  void BeforeCalculating() override;
  // A buffered provider is synchronised when the data rows' height changed.
  void AfterCalculating() override;
  void CalculateContent() override;
  void GetClientBounds(TRect& R) override;
  void CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, bool& AFullyVisible) override;
  void CalculateWidth(const TPoint& AMaxSize, Integer& AWidth) override;
  TkvCustomGridHitTest* GetContentHitTest(const TPoint& P) override;
  void GetPartBounds(TkvCustomGridPartViewInfo* APart, TRect& R) override;
  int GetRecordsPageSize() override;
  int GetGridModeBufferCount() override;
  int GetNonRecordsAreaHeight(bool AWithScrollBar) override;
  TkvCustomGridRecordsViewInfoClass GetRecordsViewInfoClass() const override;
  void GetHorzScrollAreaBounds(TRect& R) override;
  void GetVertScrollAreaBounds(TRect& R) override;
  void OffsetByPixels(int ADeltaX, int ADeltaY) override;
  int RoundHeight(int AHeight, int AExtraRows) override;
  int GetHeightForRecords(int ACount) override;

  // The header's width; without a header the columns' widths.
  int GetDataWidth() override;
  virtual void CalculateIndents();
  virtual void CalculateParts();

 private:
  // A part of the class given, made with this view info; nil for no class.
  std::unique_ptr<TkvCustomGridPartViewInfo> CreatePart(TkvCustomGridPartViewInfoClass AClass);

  int fDataWidth = 0;
  int fExpandButtonIndent = 3;
  std::unique_ptr<TkvCustomGridPartViewInfo> fFooterViewInfo;
  std::unique_ptr<TkvCustomGridPartViewInfo> fGroupByBoxViewInfo;
  std::unique_ptr<TkvCustomGridPartViewInfo> fHeaderViewInfo;
  std::unique_ptr<TkvCustomGridViewCellViewInfo> fIndicatorViewInfo;
  int fLevelIndent = 0;
  int fPrevDataRowHeight = 0;
};
