// Unit kvGridTableView, its family of column containers: the header with its
// column headers and the areas inside them, the group-by box, the footer and
// the group footers below rows, and the indicator column with its items.
// Include grid/kvGridTableView.h, which brings it in.
#pragma once

#include <memory>
#include <vector>

#include "grid/kvGridTableView.h"

class TkvGridColumnContainerViewInfo;
class TkvGridColumnHeaderViewInfo;
class TkvGridFooterViewInfo;
class TkvGridGroupByBoxViewInfo;
class TkvGridHeaderViewInfo;
class TkvGridHeaderViewInfoSpecific;
class TkvGridIndicatorRowItemViewInfo;
class TkvGridIndicatorViewInfo;
class TkvGridRowFootersViewInfo;

// Where a column header lies; a column hit test carries it.
enum TkvGridColumnContainerKind : int { ckNone, ckCustomizationForm, ckHeader, ckGroupByBox, ckFooter };

// What the header, the group-by box, the footer and the indicator ask of the
// table view info that lays them out. The table view's view info answers it;
// so can a view info of a test.
class IkvGridTablePartsOwner {
 public:
  virtual ~IkvGridTablePartsOwner() = default;
  // The painter of every size and side the parts take from the look and feel.
  virtual TkvLookAndFeelPainterClass PartsLookAndFeelPainter() = 0;
  // The width of one level of indentation and the number of indent levels.
  virtual int GetLevelIndent() = 0;
  virtual int GetVisualLevelCount() = 0;
  virtual int GetVisualLevel(int ALevel) = 0;
  // The width of the columns' area: the header's GetItemsWidth.
  virtual int GetDataWidth() = 0;
  virtual bool SupportsDataRowHeight() = 0;
  virtual bool SupportsMultiSummaries() = 0;
  // The rows' horizontal scroll position.
  virtual int GetLeftPos() = 0;
  // Nil while not made.
  virtual TkvGridHeaderViewInfo* GetHeaderPart() = 0;
  virtual TkvGridFooterViewInfo* GetFooterPart() = 0;
  virtual TkvGridIndicatorViewInfo* GetIndicatorPart() = 0;
  virtual TClass GetHeaderViewInfoSpecificClass() = 0;
  virtual TkvCustomGridCellPainterClass GetFooterPainterClass() = 0;
};

// What the group footers and the indicator item of a row ask of the row view
// info that shows them.
class IkvGridRowPartsOwner {
 public:
  virtual ~IkvGridRowPartsOwner() = default;
  virtual TkvCustomGridRecordViewInfo* RowRecordViewInfo() = 0;
  // The group at footer level index ALevelIndex ends at this row and shows a footer.
  virtual bool HasFooter(int ALevelIndex) = 0;
  // The indicator's sizing edge at the row's bottom is active.
  virtual bool CanSizeRow() = 0;
  // A double click on the sizing edge gives the row its default height.
  virtual void ResetRowHeight() = 0;
  // The row's indicator item is being freed.
  virtual void IndicatorItemDestroyed(TkvGridIndicatorRowItemViewInfo* AItem) = 0;
};

// The hit-test codes of the column containers and the indicator.
enum : int {
  kvghtGroupByBox = 201,
  kvghtColumnHeader = 202,
  kvghtColumnHeaderHorzSizingEdge = 203,
  kvghtColumnHeaderFilterButton = 204,
  kvghtFooter = 205,
  kvghtFooterCell = 206,
  kvghtGroupFooter = 207,
  kvghtGroupFooterCell = 208,
  kvghtRowIndicator = 209,
  kvghtRowSizingEdge = 210,
  kvghtIndicator = 211,
  kvghtIndicatorHeader = 212,
  kvghtHeader = 214
};

// A spot of a column: its header, an area of it or a footer cell.
class TkvGridColumnHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TkvGridColumnHitTest, TkvCustomGridViewHitTest)
 public:
  TkvGridColumnHitTest() = default;
  TkvGridColumn* Column = nullptr;
  TkvGridColumnContainerKind ColumnContainerKind = ckNone;
};

class TkvGridColumnHeaderHitTest : public TkvGridColumnHitTest {
  DECLARE_CLASS(TkvGridColumnHeaderHitTest, TkvGridColumnHitTest)
 public:
  TkvGridColumnHeaderHitTest() = default;
  int GetHitTestCode() const override { return kvghtColumnHeader; }
  // Moving the column, when it may be moved.
  TkvDragAndDropObjectClass GetDragAndDropObjectClass() const override;
};

class TkvGridColumnHeaderHorzSizingEdgeHitTest : public TkvGridColumnHitTest {
  DECLARE_CLASS(TkvGridColumnHeaderHorzSizingEdgeHitTest, TkvGridColumnHitTest)
 public:
  TkvGridColumnHeaderHorzSizingEdgeHitTest() = default;
  int GetHitTestCode() const override { return kvghtColumnHeaderHorzSizingEdge; }
  TCursor GetCursor() const override { return crkvHorzSize; }
  TkvDragAndDropObjectClass GetDragAndDropObjectClass() const override;
};

class TkvGridColumnHeaderFilterButtonHitTest : public TkvGridColumnHitTest {
  DECLARE_CLASS(TkvGridColumnHeaderFilterButtonHitTest, TkvGridColumnHitTest)
 public:
  TkvGridColumnHeaderFilterButtonHitTest() = default;
  int GetHitTestCode() const override { return kvghtColumnHeaderFilterButton; }
};

class TkvGridHeaderHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TkvGridHeaderHitTest, TkvCustomGridViewHitTest)
 public:
  TkvGridHeaderHitTest() = default;
  int GetHitTestCode() const override { return kvghtHeader; }
};

class TkvGridGroupByBoxHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TkvGridGroupByBoxHitTest, TkvCustomGridViewHitTest)
 public:
  TkvGridGroupByBoxHitTest() = default;
  int GetHitTestCode() const override { return kvghtGroupByBox; }
};

class TkvGridFooterHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TkvGridFooterHitTest, TkvCustomGridViewHitTest)
 public:
  TkvGridFooterHitTest() = default;
  int GetHitTestCode() const override { return kvghtFooter; }
};

class TkvGridFooterCellHitTest : public TkvGridColumnHitTest {
  DECLARE_CLASS(TkvGridFooterCellHitTest, TkvGridColumnHitTest)
 public:
  TkvGridFooterCellHitTest() = default;
  int GetHitTestCode() const override { return kvghtFooterCell; }
  TkvDataSummaryItem* SummaryItem = nullptr;
};

class TkvGridGroupFooterHitTest : public TkvGridFooterHitTest {
  DECLARE_CLASS(TkvGridGroupFooterHitTest, TkvGridFooterHitTest)
 public:
  TkvGridGroupFooterHitTest() = default;
  int GetHitTestCode() const override { return kvghtGroupFooter; }
};

class TkvGridGroupFooterCellHitTest : public TkvGridFooterCellHitTest {
  DECLARE_CLASS(TkvGridGroupFooterCellHitTest, TkvGridFooterCellHitTest)
 public:
  TkvGridGroupFooterCellHitTest() = default;
  int GetHitTestCode() const override { return kvghtGroupFooterCell; }
};

class TkvGridIndicatorHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TkvGridIndicatorHitTest, TkvCustomGridViewHitTest)
 public:
  TkvGridIndicatorHitTest() = default;
  int GetHitTestCode() const override { return kvghtIndicator; }
};

class TkvGridIndicatorHeaderHitTest : public TkvGridIndicatorHitTest {
  DECLARE_CLASS(TkvGridIndicatorHeaderHitTest, TkvGridIndicatorHitTest)
 public:
  TkvGridIndicatorHeaderHitTest() = default;
  int GetHitTestCode() const override { return kvghtIndicatorHeader; }
};

// The indicator cell of a row; a press there selects rows when the
// controller may select several.
class TkvGridRowIndicatorHitTest : public TkvGridRecordHitTest {
  DECLARE_CLASS(TkvGridRowIndicatorHitTest, TkvGridRecordHitTest)
 public:
  TkvGridRowIndicatorHitTest() = default;
  int GetHitTestCode() const override { return kvghtRowIndicator; }
  // The row selection cursor while the press would select rows.
  TCursor GetCursor() const override { return MultiSelect ? crkvGridSelectRow : crDefault; }
  bool MultiSelect = false;
};

// The 8-pixel band around a row's bottom edge in the indicator.
class TkvGridRowSizingEdgeHitTest : public TkvGridRecordHitTest {
  DECLARE_CLASS(TkvGridRowSizingEdgeHitTest, TkvGridRecordHitTest)
 public:
  TkvGridRowSizingEdgeHitTest() = default;
  int GetHitTestCode() const override { return kvghtRowSizingEdge; }
  TCursor GetCursor() const override { return crkvVertSize; }
  TkvDragAndDropObjectClass GetDragAndDropObjectClass() const override;
};

// ---------------------------------------------------------------------------
// Column containers and the areas of a column header
// ---------------------------------------------------------------------------

// The summary item a footer maps its item AIndex to.
TkvDataSummaryItem* FooterSummaryItemOf(TkvGridColumnContainerViewInfo* AContainer, int AIndex);
TkvGridColumn* ContainerColumnOf(TkvGridColumnContainerViewInfo* AContainer, int AIndex);

class TkvGridColumnHeaderViewInfoMeta : public TkvCustomGridViewCellViewInfoMeta {
 public:
  using TkvCustomGridViewCellViewInfoMeta::TkvCustomGridViewCellViewInfoMeta;
  // The virtual constructor of a container's item, with the column or the
  // summary item the container maps AItemIndex to.
  TkvGridColumnHeaderViewInfo* Create(TkvGridColumnContainerViewInfo* AContainer, int AItemIndex) const;

  template <class C>
  void BindFactory() {
    TkvCustomGridViewCellViewInfoMeta::BindFactory<C>();
    if constexpr (std::is_abstract_v<C>) {
    } else if constexpr (std::is_constructible_v<C, TkvGridColumnContainerViewInfo*, TkvDataSummaryItem*>) {
      fCreate = [](TkvGridColumnContainerViewInfo* container, int index) -> TkvGridColumnHeaderViewInfo* {
        return new C(container, FooterSummaryItemOf(container, index));
      };
    } else if constexpr (std::is_constructible_v<C, TkvGridColumnContainerViewInfo*, TkvGridColumn*>) {
      fCreate = [](TkvGridColumnContainerViewInfo* container, int index) -> TkvGridColumnHeaderViewInfo* {
        return new C(container, ContainerColumnOf(container, index));
      };
    }
  }

 private:
  TkvGridColumnHeaderViewInfo* (*fCreate)(TkvGridColumnContainerViewInfo*, int) = nullptr;
};
using TkvGridColumnHeaderViewInfoClass = const TkvGridColumnHeaderViewInfoMeta*;

// A part holding one column header per item in a row: the header, the
// group-by box, the footer.
class TkvGridColumnContainerViewInfo : public TkvCustomGridPartViewInfo {
  DECLARE_CLASS(TkvGridColumnContainerViewInfo, TkvCustomGridPartViewInfo)
 public:
  explicit TkvGridColumnContainerViewInfo(TkvCustomGridTableViewInfo* AViewInfo);
  ~TkvGridColumnContainerViewInfo() override;

  TkvGridTableView* TableView() const;
  IkvGridTablePartsOwner* PartsOwner() const;
  TkvLookAndFeelPainterClass LookAndFeelPainter() const;
  TkvGridTableOptionsView* TableOptionsView() const;
  // Made on first use.
  TkvGridColumnHeaderViewInfo* GetItem(int AIndex);
  int Count() { return GetItemCount(); }
  int ItemHeight();

  virtual TkvGridColumnHeaderViewInfoClass GetItemClass();
  virtual int GetItemCount() = 0;
  // The column of item AIndex.
  virtual TkvGridColumn* GetItemColumn(int AIndex) = 0;
  virtual int CalculateItemHeight();
  virtual int GetColumnMinWidth(TkvGridColumn* AColumn);
  virtual int GetColumnWidth(TkvGridColumn* AColumn);
  virtual bool GetItemMultiLine() { return false; }
  virtual TkvHeaderNeighbours GetColumnNeighbors(TkvGridColumn* AColumn) {
    (void)AColumn;
    return TkvHeaderNeighbours();
  }
  virtual void GetItemClipBounds(TkvGridColumnHeaderViewInfo* AItem, TRect& R);
  virtual bool GetItemMultiLinePainting(TkvGridColumnHeaderViewInfo* AItem) {
    (void)AItem;
    return false;
  }
  virtual void GetZonesArea(TRect& R);
  // Nil outside the zones; the caller frees it.
  virtual TkvGridItemContainerZone* GetZone(const TPoint& P);
  virtual TkvCustomGridHitTest* GetItemHitTest(const TPoint& P);
  virtual TkvGridColumnContainerKind GetContainerKind() = 0;
  // The indent of the rows' leftmost column: grouping levels and a master's expand buttons.
  virtual int GetColumnIndent(TkvGridColumn* AColumn);

  void BeforeRecalculation();
  void Offset(int ADeltaX, int ADeltaY) override;
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void ResetParams() override;
  TkvCustomGridCellPainterClass GetPainterClass() override;

 protected:
  // Its painter paints the items that were made, and only those.
  friend class TkvGridColumnContainerPainter;
  // Frees the items; the next GetItem makes them anew.
  void ClearItems();
  // The items made so far (nil where none was asked for).
  const std::vector<std::unique_ptr<TkvGridColumnHeaderViewInfo>>& ItemSlots() const { return fItems; }
  void ResetItemHeight() { fItemHeight = -1; }

 private:
  std::vector<std::unique_ptr<TkvGridColumnHeaderViewInfo>> fItems;
  int fItemHeight = -1;
};

class TkvGridColumnHeaderAreaViewInfo;

class TkvGridColumnHeaderAreaViewInfoMeta : public TkvCustomGridViewCellViewInfoMeta {
 public:
  using TkvCustomGridViewCellViewInfoMeta::TkvCustomGridViewCellViewInfoMeta;
  TkvGridColumnHeaderAreaViewInfo* Create(TkvGridColumnHeaderViewInfo* AHeader) const;

  template <class C>
  void BindFactory() {
    TkvCustomGridViewCellViewInfoMeta::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvGridColumnHeaderViewInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvGridColumnHeaderViewInfo* header) -> TkvGridColumnHeaderAreaViewInfo* {
        return new C(header);
      };
  }

 private:
  TkvGridColumnHeaderAreaViewInfo* (*fCreate)(TkvGridColumnHeaderViewInfo*) = nullptr;
};
using TkvGridColumnHeaderAreaViewInfoClass = const TkvGridColumnHeaderAreaViewInfoMeta*;

// A small area inside a column header: placed by its alignment, beside the
// caption or not, inside the text area or the whole header.
class TkvGridColumnHeaderAreaViewInfo : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS_META(TkvGridColumnHeaderAreaViewInfo, TkvCustomGridViewCellViewInfo,
                     TkvGridColumnHeaderAreaViewInfoMeta)
 public:
  explicit TkvGridColumnHeaderAreaViewInfo(TkvGridColumnHeaderViewInfo* AColumnHeaderViewInfo);

  TkvGridColumnHeaderViewInfo* ColumnHeaderViewInfo() const { return fColumnHeaderViewInfo; }
  TkvGridColumn* Column() const;

  virtual bool AlignWithText() { return true; }
  virtual bool UseTextArea() { return true; }
  // Whether the header hot-tracks because of the area.
  virtual bool NeedsContainerHotTrack() { return false; }
  // Placed in the header's bounds or text area; the text area gives up the room taken.
  virtual void CalculateIn(TRect& ATextAreaBounds);

  TkvAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TkvCanvas* GetCanvas() override;
  TkvCustomGridCellPainterClass GetPainterClass() override;
  bool IsOwnHitTest(TkvCustomGridHitTest* AHitTest) override;
  void InitHitTest(TkvCustomGridHitTest* AHitTest) override;

 private:
  TkvGridColumnHeaderViewInfo* fColumnHeaderViewInfo;
};

// Lets the column be sized: 8 pixels straddling the border to the next header.
class TkvGridColumnHeaderHorzSizingEdgeViewInfo : public TkvGridColumnHeaderAreaViewInfo {
  DECLARE_CLASS(TkvGridColumnHeaderHorzSizingEdgeViewInfo, TkvGridColumnHeaderAreaViewInfo)
 public:
  using TkvGridColumnHeaderAreaViewInfo::TkvGridColumnHeaderAreaViewInfo;
  bool AlignWithText() override { return false; }
  bool UseTextArea() override { return false; }
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  int CalculateHeight() override { return 0; }
  int CalculateWidth() override { return 8; }
  TClass GetHitTestClass() override { return TkvGridColumnHeaderHorzSizingEdgeHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override { return nullptr; }
  void CalculateIn(TRect& ATextAreaBounds) override;
  // A double click applies the column's best fit.
  bool MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
};

// Drops the column's filter popup down: the table controller's, lined up
// with the column header. The popup stays open across a new layout and
// belongs to the button of the same column in the same container.
class TkvGridColumnHeaderFilterButtonViewInfo : public TkvGridColumnHeaderAreaViewInfo, public IkvGridFilterPopupOwner {
  DECLARE_CLASS(TkvGridColumnHeaderFilterButtonViewInfo, TkvGridColumnHeaderAreaViewInfo)
 public:
  using TkvGridColumnHeaderAreaViewInfo::TkvGridColumnHeaderAreaViewInfo;
  // In the header, not in the group-by box.
  bool IsInHeader();
  TkvCustomGridTableItem* GetFilterPopupItem() override;
  bool GetHotTrack() override { return Visible(); }
  // Made on the first press, not by a layout or a hover.
  bool HasPopup() override { return true; }
  TkvCustomGridPopup* GetPopup() override;
  bool HandsOverPopup() override;
  bool ClosePopupWhenNilOwner() override { return false; }
  bool PopupHasNoOwner() override;
  void GetOwnerBounds(TRect& R) override;
  void ShowPopup() override;
  // Beside the caption only while shown.
  bool AlignWithText() override { return Visible(); }
  bool NeedsContainerHotTrack() override;
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  int CalculateHeight() override;
  int CalculateWidth() override;
  TClass GetHitTestClass() override;
  TkvCustomGridCellPainterClass GetPainterClass() override;
  bool GetVisible() override;
  void CalculateIn(TRect& ATextAreaBounds) override;
};

class TkvGridColumnHeaderSortingMarkViewInfo : public TkvGridColumnHeaderAreaViewInfo {
  DECLARE_CLASS(TkvGridColumnHeaderSortingMarkViewInfo, TkvGridColumnHeaderAreaViewInfo)
 public:
  using TkvGridColumnHeaderAreaViewInfo::TkvGridColumnHeaderAreaViewInfo;
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  int CalculateHeight() override;
  int CalculateWidth() override;
  TClass GetHitTestClass() override { return nullptr; }
  TkvCustomGridCellPainterClass GetPainterClass() override;
};

class TkvGridColumnHeaderGlyphViewInfo : public TkvGridColumnHeaderAreaViewInfo {
  DECLARE_CLASS(TkvGridColumnHeaderGlyphViewInfo, TkvGridColumnHeaderAreaViewInfo)
 public:
  using TkvGridColumnHeaderAreaViewInfo::TkvGridColumnHeaderAreaViewInfo;
  TAlignment GetAlignmentHorz() override;
  TkvAlignmentVert GetAlignmentVert() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TClass GetHitTestClass() override { return nullptr; }
  TkvCustomGridCellPainterClass GetPainterClass() override;
};

// ---------------------------------------------------------------------------
// Column headers
// ---------------------------------------------------------------------------

// The header of one column in a container.
class TkvGridColumnHeaderViewInfo : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS_META(TkvGridColumnHeaderViewInfo, TkvCustomGridViewCellViewInfo, TkvGridColumnHeaderViewInfoMeta)
 public:
  TkvGridColumnHeaderViewInfo(TkvGridColumnContainerViewInfo* AContainer, TkvGridColumn* AColumn);
  ~TkvGridColumnHeaderViewInfo() override;

  TkvGridColumn* Column() const { return fColumn; }
  TkvGridColumnContainerViewInfo* Container() const { return fContainer; }
  TkvGridTableView* TableView() const;
  int AreaCount() const { return static_cast<int>(fAreas.size()); }
  TkvGridColumnHeaderAreaViewInfo* Areas(int AIndex) const { return fAreas.at(static_cast<std::size_t>(AIndex)).get(); }
  // The area of exactly AClass, or nil.
  TkvGridColumnHeaderAreaViewInfo* FindArea(TClass AClass) const;
  TkvHeaderNeighbours Neighbors() const { return fNeighbors; }
  int RealWidth();
  const TRect& TextAreaBounds() const { return fTextAreaBounds; }
  int AdditionalLeftOffset() const { return fAdditionalLeftOffset; }
  int AdditionalTopOffset() const { return fAdditionalTopOffset; }
  // The sizing edge's position: the right edge less the neighbours' share.
  int GetSizingEdgeLeft();
  // Made by the container right after the header, in EnumAreaClasses' order.
  void CreateAreas();

  virtual bool HasAreaBesideText(TAlignment AAlignment);
  virtual void CalculateTextAreaBounds();
  virtual void CalculateVisibility(int ALeft, int AWidth);
  virtual bool HasFilterButton();
  virtual bool HasSizingEdge();
  virtual bool CanPress() { return true; }
  virtual bool HasSortingMark();
  virtual void CheckWidth(int& AWidth);
  virtual void EnumAreaClasses(std::vector<TkvGridColumnHeaderAreaViewInfoClass>& AClasses);
  virtual void GetCaption(String& AText);
  virtual int GetHeaderBorderWidth(TkvLookAndFeelPainterClass APainter);
  virtual bool IsPressed();
  virtual int GetMaxWidth();
  virtual int GetMinWidth();
  virtual bool IsMeasuringInGroupByBox() { return false; }
  virtual bool HasGlyph();

  int CalculateHeight() override;
  int CalculateWidth() override;
  bool DoCustomDraw(TkvCanvas* ACanvas) override;
  void CalculateParams() override;
  TAlignment GetAlignmentHorz() override;
  TkvAlignmentVert GetAlignmentVert() override;
  TBitmap* GetBackgroundBitmap() override;
  TkvBorders GetBorders() override;
  int GetBorderWidth(TkvBorder ABorder) override;
  void GetClipBounds(TRect& R) override;
  TClass GetHitTestClass() override { return TkvGridColumnHeaderHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void InitHitTest(TkvCustomGridHitTest* AHitTest) override;
  bool GetHotTrack() override;
  bool GetMultiLine() override;
  bool GetMultiLinePainting() override;
  bool GetShowEndEllipsis() override;
  void GetText(String& AText) override;
  void GetTextBounds(TRect& R) override;
  void GetViewParams(TkvViewParams& AParams) override;
  bool HasCustomDraw() override;
  bool HasHint() override;
  TkvGridCellState GetState() override;
  void Offset(int ADeltaX, int ADeltaY) override;
  void SetWidth(int AValue) override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  int GetBestFitWidth() override;
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  TkvCanvas* GetCanvas() override;

 protected:
  using TkvCustomGridViewCellViewInfo::CalculateTextAreaBounds;
  // The width before the container's CalculateWidth is cached.
  void SetCalculatedWidth(int AValue) { fCalculatedWidth = AValue; }

 private:
  std::vector<std::unique_ptr<TkvGridColumnHeaderAreaViewInfo>> fAreas;
  TkvGridColumn* fColumn;
  TkvGridColumnContainerViewInfo* fContainer;
  TkvHeaderNeighbours fNeighbors;
  int fRealWidth = -1;
  TRect fTextAreaBounds;
  int fCalculatedWidth = -1;
  int fAdditionalTopOffset = 0;
  int fAdditionalLeftOffset = 0;
};

// A grouping column's header in the group-by box: as wide as its best fit,
// captioned with the column's alternate caption.
class TkvGridGroupByBoxColumnHeaderViewInfo : public TkvGridColumnHeaderViewInfo {
  DECLARE_CLASS(TkvGridGroupByBoxColumnHeaderViewInfo, TkvGridColumnHeaderViewInfo)
 public:
  using TkvGridColumnHeaderViewInfo::TkvGridColumnHeaderViewInfo;
  void GetCaption(String& AText) override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  bool IsMeasuringInGroupByBox() override;
};

// ---------------------------------------------------------------------------
// The header and the group-by box
// ---------------------------------------------------------------------------

class TkvGridHeaderViewInfoSpecificMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  TkvGridHeaderViewInfoSpecific* Create(TkvGridHeaderViewInfo* AContainer) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvGridHeaderViewInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvGridHeaderViewInfo* header) -> TkvGridHeaderViewInfoSpecific* { return new C(header); };
  }

 private:
  TkvGridHeaderViewInfoSpecific* (*fCreate)(TkvGridHeaderViewInfo*) = nullptr;
};

// How high a header and its items are: a view kind that stacks its headers
// answers otherwise.
class TkvGridHeaderViewInfoSpecific : public TObject {
  DECLARE_CLASS_META(TkvGridHeaderViewInfoSpecific, TObject, TkvGridHeaderViewInfoSpecificMeta)
 public:
  explicit TkvGridHeaderViewInfoSpecific(TkvGridHeaderViewInfo* AContainerViewInfo)
      : fContainerViewInfo(AContainerViewInfo) {}
  TkvGridHeaderViewInfo* ContainerViewInfo() const { return fContainerViewInfo; }
  virtual int GetItemHeight();
  virtual int GetHeight() { return GetItemHeight(); }

 private:
  TkvGridHeaderViewInfo* fContainerViewInfo;
};

// The column headers of the visible columns, scrolling with the rows.
// The header answers a column's width on screen and its header's best fit.
class TkvGridHeaderViewInfo : public TkvGridColumnContainerViewInfo, public IkvGridColumnWidths {
  DECLARE_CLASS(TkvGridHeaderViewInfo, TkvGridColumnContainerViewInfo)
 public:
  explicit TkvGridHeaderViewInfo(TkvCustomGridTableViewInfo* AViewInfo);
  ~TkvGridHeaderViewInfo() override;

  TkvGridHeaderViewInfoSpecific* Specific() const { return fSpecific.get(); }
  // The sum of the column headers' widths.
  int GetItemsWidth();
  virtual bool IsAutoHeight();
  virtual void CalculateColumnAutoWidths();
  virtual void CalculateItems();
  virtual void GetItemsAreaBounds(TRect& R) { R = Bounds(); }
  virtual bool UsesColumnAutoWidth();
  virtual bool UsesHeaderHeight() { return true; }

  int GetItemCount() override;
  TkvGridColumn* GetItemColumn(int AIndex) override;
  int CalculateItemHeight() override;
  bool GetItemMultiLine() override { return IsAutoHeight(); }
  TkvHeaderNeighbours GetColumnNeighbors(TkvGridColumn* AColumn) override;
  bool GetItemMultiLinePainting(TkvGridColumnHeaderViewInfo* AItem) override;
  void GetZonesArea(TRect& R) override;
  TkvGridColumnContainerKind GetContainerKind() override { return ckHeader; }

  TkvGridPartAlignment GetPartAlignment() override { return gpaTop; }
  bool IsFullWidth() override { return false; }
  bool IsHorzScrollable() override { return true; }
  int CalculateHeight() override;
  int CalculateWidth() override;
  TClass GetHitTestClass() override { return TkvGridHeaderHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TkvViewParams& AParams) override;
  bool GetVisible() override;
  TBitmap* GetBackgroundBitmap() override;
  void CalculateInvisible() override;
  void CalculateVisible() override;
  void Offset(int ADeltaX, int ADeltaY) override;

  // False for a column it shows no header of, or before it is laid out.
  bool GetColumnRealWidth(TkvGridColumn* AColumn, int& AWidth) override;
  bool GetColumnBestFitWidth(TkvGridColumn* AColumn, int& AWidth) override;

 protected:
  // The item of AColumn, or -1.
  int IndexOfColumn(TkvGridColumn* AColumn);

 private:
  std::unique_ptr<TkvGridHeaderViewInfoSpecific> fSpecific;
};

// The grouping columns' headers as a staircase, or a hint without grouping.
class TkvGridGroupByBoxViewInfo : public TkvGridColumnContainerViewInfo {
  DECLARE_CLASS(TkvGridGroupByBoxViewInfo, TkvGridColumnContainerViewInfo)
 public:
  static const char* const DefaultText;  // "Drag a column header here to group by that column"

  explicit TkvGridGroupByBoxViewInfo(TkvCustomGridTableViewInfo* AViewInfo) : TkvGridColumnContainerViewInfo(AViewInfo) {}
  // While a header of the box measures its best fit.
  bool CalculatingColumnWidth() const { return fCalculatingColumnWidth; }
  void SetCalculatingColumnWidth(bool AValue) { fCalculatingColumnWidth = AValue; }
  // The two pieces of the line joining header AIndex to the next one.
  void GetConnectorBounds(int AIndex, TRect& AVertPiece, TRect& AHorzPiece);

  int GetItemCount() override;
  TkvGridColumn* GetItemColumn(int AIndex) override;
  TkvGridColumnHeaderViewInfoClass GetItemClass() override;
  int CalculateItemHeight() override;
  void GetItemClipBounds(TkvGridColumnHeaderViewInfo* AItem, TRect& R) override {
    (void)AItem;
    R = TRect();
  }
  TkvGridColumnContainerKind GetContainerKind() override { return ckGroupByBox; }

  TkvGridPartAlignment GetPartAlignment() override { return gpaTop; }
  bool IsFullWidth() override { return true; }
  bool IsHorzScrollable() override { return false; }
  int CalculateHeight() override;
  TClass GetHitTestClass() override { return TkvGridGroupByBoxHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TkvViewParams& AParams) override;
  bool GetVisible() override;
  TBitmap* GetBackgroundBitmap() override;
  TkvAlignmentVert GetAlignmentVert() override { return vaCenter; }
  void GetText(String& AText) override;
  void GetTextBounds(TRect& R) override;
  void CalculateVisible() override;

 private:
  bool fCalculatingColumnWidth = false;
};

// ---------------------------------------------------------------------------
// Footers
// ---------------------------------------------------------------------------

// A summary under its column; its text is the data controller's.
class TkvGridFooterCellViewInfo : public TkvGridColumnHeaderViewInfo {
  DECLARE_CLASS(TkvGridFooterCellViewInfo, TkvGridColumnHeaderViewInfo)
 public:
  TkvGridFooterCellViewInfo(TkvGridColumnContainerViewInfo* AContainer, TkvDataSummaryItem* ASummaryItem);

  TkvDataSummaryItem* SummaryItem() const { return fSummaryItem; }
  TkvGridFooterViewInfo* Footer() const;
  int SummaryItemIndex() const;

  bool CanPress() override { return false; }
  bool IsPressed() override { return false; }
  void EnumAreaClasses(std::vector<TkvGridColumnHeaderAreaViewInfoClass>& AClasses) override { AClasses.clear(); }
  int GetHeaderBorderWidth(TkvLookAndFeelPainterClass APainter) override;
  void AfterCalculateBounds(TRect& ABounds) override;
  bool DoCustomDraw(TkvCanvas* ACanvas) override;
  TAlignment GetAlignmentHorz() override;
  TBitmap* GetBackgroundBitmap() override;
  TkvBorders GetBorders() override { return kvAllBorders; }
  int GetBorderWidth(TkvBorder ABorder) override;
  TClass GetHitTestClass() override;
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void InitHitTest(TkvCustomGridHitTest* AHitTest) override;
  bool GetHotTrack() override { return false; }
  void GetText(String& AText) override;
  void GetViewParams(TkvViewParams& AParams) override;
  bool HasCustomDraw() override;
  bool HasHint() override { return false; }
  int GetBestFitWidth() override;
  bool MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

 protected:
  // The data controller's text of the summary; a failure reaches the caller.
  virtual void GetSummaryText(String& AText);
  // False when formatting failed; the failure is reported once, after the
  // event that laid the view out.
  bool FormatSummaryText(String& AText);

 private:
  TkvDataSummaryItem* fSummaryItem;
};

// The view's summaries under the rows.
class TkvGridFooterViewInfo : public TkvGridHeaderViewInfo {
  DECLARE_CLASS(TkvGridFooterViewInfo, TkvGridHeaderViewInfo)
 public:
  explicit TkvGridFooterViewInfo(TkvCustomGridTableViewInfo* AViewInfo) : TkvGridHeaderViewInfo(AViewInfo) {}

  // The summary items shown, collected at each calculation.
  const std::vector<TkvDataSummaryItem*>& SummaryItems();
  // The number of summary rows.
  int RowCount();
  int RowHeight();
  // Collects the items again (after a summary change).
  void CollectSummaryItems();

  virtual void PrepareSummaryItems(std::vector<TkvDataSummaryItem*>& AItems) { (void)AItems; }
  virtual void CalculateItem(int AIndex);
  virtual int CalculateRowCount();
  virtual void GetItemsAreaBoundsRaw(TRect& R);
  virtual int GetItemHeightFor(TkvGridColumn* AColumn);
  virtual TClass GetCellHitTestClass() { return TkvGridFooterCellHitTest::StaticClass(); }
  virtual int GetItemLeft(TkvGridColumn* AColumn);
  virtual int GetItemRowIndex(int AIndex);
  virtual int GetItemTopBase(TkvGridColumn* AColumn);
  virtual int GetItemTop(int AIndex);
  virtual void GetSeparatorBounds(TRect& R);
  virtual int GetSeparatorWidth();
  virtual TkvDataSummaryItems* GetSummaryItems();
  virtual bool HasSeparator() { return true; }
  virtual bool IsItemVisible(int AIndex);
  virtual bool CanShowMultiSummaries();
  virtual int GetBestFitWidth(TkvGridColumn* AColumn);
  // The width of a column's cell: its header's, less the outer borders.
  virtual int GetCellWidth(TkvGridColumn* AColumn);

  int GetItemCount() override;
  TkvGridColumn* GetItemColumn(int AIndex) override;
  TkvGridColumnHeaderViewInfoClass GetItemClass() override;
  int CalculateItemHeight() override;
  bool IsAutoHeight() override;
  void GetItemsAreaBounds(TRect& R) override;
  bool UsesColumnAutoWidth() override { return false; }
  bool UsesHeaderHeight() override { return false; }
  void CalculateItems() override;
  int GetColumnWidth(TkvGridColumn* AColumn) override { return GetCellWidth(AColumn); }
  TkvGridColumnContainerKind GetContainerKind() override { return ckFooter; }
  TkvGridPartAlignment GetPartAlignment() override { return gpaBottom; }
  bool IsFullWidth() override { return false; }
  int CalculateHeight() override;
  TkvBorders GetBorders() override;
  int GetBorderWidth(TkvBorder ABorder) override;
  TClass GetHitTestClass() override { return TkvGridFooterHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TkvViewParams& AParams) override;
  bool GetVisible() override;
  TBitmap* GetBackgroundBitmap() override;
  void GetPartBounds(TRect& R) override;
  void CalculateInvisible() override;
  void Offset(int ADeltaX, int ADeltaY) override;
  // The footer answers only the best fit of the column's cells.
  bool GetColumnRealWidth(TkvGridColumn* AColumn, int& AWidth) override;
  bool GetColumnBestFitWidth(TkvGridColumn* AColumn, int& AWidth) override;

 protected:
  // The column header a cell of AColumn lies under.
  TkvGridColumnHeaderViewInfo* HeaderOf(TkvGridColumn* AColumn);

 private:
  std::vector<TkvDataSummaryItem*> fSummaryItems;
  bool fSummaryItemsCollected = false;
  int fRowCount = 0;
};

// A group footer's cell: the summary of the row's group.
class TkvGridRowFooterCellViewInfo : public TkvGridFooterCellViewInfo {
  DECLARE_CLASS(TkvGridRowFooterCellViewInfo, TkvGridFooterCellViewInfo)
 public:
  using TkvGridFooterCellViewInfo::TkvGridFooterCellViewInfo;
  void GetViewParams(TkvViewParams& AParams) override;
  void GetText(String& AText) override;

 protected:
  void GetSummaryText(String& AText) override;
};

class TkvGridRowFooterViewInfo;

// The group footers of one row, innermost first.
class TkvGridRowFootersViewInfo : public TObject {
  DECLARE_CLASS(TkvGridRowFootersViewInfo, TObject)
 public:
  TkvGridRowFootersViewInfo(IkvGridRowPartsOwner* ARowViewInfo, TkvCustomGridTableViewInfo* AGridViewInfo);
  ~TkvGridRowFootersViewInfo() override;

  IkvGridRowPartsOwner* RowViewInfo() const { return fRowViewInfo; }
  TkvCustomGridTableViewInfo* GridViewInfo() const { return fGridViewInfo; }
  int Count() const { return static_cast<int>(fItems.size()); }
  TkvGridRowFooterViewInfo* Items(int AIndex) const { return fItems.at(static_cast<std::size_t>(AIndex)).get(); }
  int Height();
  int GetBestFitWidth(TkvGridColumn* AColumn);
  // The top of the first group footer of level index ALevelIndex or more.
  bool GetLevelTop(int ALevelIndex, int& ATop);

  virtual void BeforeRecalculation();
  virtual void Calculate(int ALeft, int ATop);
  virtual int CalculateHeight();
  virtual TkvCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual void Offset(int ADeltaX, int ADeltaY);

 private:
  IkvGridRowPartsOwner* fRowViewInfo;
  TkvCustomGridTableViewInfo* fGridViewInfo;
  int fHeight = -1;
  std::vector<std::unique_ptr<TkvGridRowFooterViewInfo>> fItems;
};

// The footer of one group level below the last row of the group.
class TkvGridRowFooterViewInfo : public TkvGridFooterViewInfo {
  DECLARE_CLASS(TkvGridRowFooterViewInfo, TkvGridFooterViewInfo)
 public:
  TkvGridRowFooterViewInfo(TkvGridRowFootersViewInfo* AContainer, int ALevelIndex);

  TkvGridRowFootersViewInfo* RowFooters() const { return fRowFooters; }
  int LevelIndex() const { return fLevelIndex; }
  // The data controller's group level the footer sums.
  int GroupLevel();
  int Indent();
  TkvCustomGridRecord* GridRecord() const;
  int RowIndex() const;

  virtual int GetVisualLevel();

  int CalculateHeight() override;
  int CalculateWidth() override;
  int GetCellWidth(TkvGridColumn* AColumn) override;
  int GetItemLeft(TkvGridColumn* AColumn) override;
  TClass GetHitTestClass() override { return TkvGridGroupFooterHitTest::StaticClass(); }
  TClass GetCellHitTestClass() override { return TkvGridGroupFooterCellHitTest::StaticClass(); }
  TkvGridColumnHeaderViewInfoClass GetItemClass() override;
  void GetItemClipBounds(TkvGridColumnHeaderViewInfo* AItem, TRect& R) override;
  bool GetItemMultiLinePainting(TkvGridColumnHeaderViewInfo* AItem) override;
  void PrepareSummaryItems(std::vector<TkvDataSummaryItem*>& AItems) override;
  TkvDataSummaryItems* GetSummaryItems() override;
  bool HasSeparator() override { return false; }
  bool CanShowMultiSummaries() override;
  bool GetVisible() override { return true; }
  void GetViewParams(TkvViewParams& AParams) override;

 private:
  TkvGridRowFootersViewInfo* fRowFooters;
  int fLevelIndex;
};

// ---------------------------------------------------------------------------
// The indicator
// ---------------------------------------------------------------------------

class TkvCustomGridIndicatorItemViewInfo;

class TkvCustomGridIndicatorItemViewInfoMeta : public TkvCustomGridViewCellViewInfoMeta {
 public:
  using TkvCustomGridViewCellViewInfoMeta::TkvCustomGridViewCellViewInfoMeta;
  TkvCustomGridIndicatorItemViewInfo* Create(TkvGridIndicatorViewInfo* AContainer) const;

  template <class C>
  void BindFactory() {
    TkvCustomGridViewCellViewInfoMeta::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvGridIndicatorViewInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvGridIndicatorViewInfo* indicator) -> TkvCustomGridIndicatorItemViewInfo* {
        return new C(indicator);
      };
  }

 private:
  TkvCustomGridIndicatorItemViewInfo* (*fCreate)(TkvGridIndicatorViewInfo*) = nullptr;
};
using TkvCustomGridIndicatorItemViewInfoClass = const TkvCustomGridIndicatorItemViewInfoMeta*;

// The indicator column at the view's left edge, from the header's top.
class TkvGridIndicatorViewInfo : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS(TkvGridIndicatorViewInfo, TkvCustomGridViewCellViewInfo)
 public:
  explicit TkvGridIndicatorViewInfo(TkvCustomGridViewInfo* AGridViewInfo);
  ~TkvGridIndicatorViewInfo() override;

  TkvCustomGridTableViewInfo* TableViewInfo() const;
  TkvGridTableView* TableView() const;
  IkvGridTablePartsOwner* PartsOwner() const;
  int Count() const { return static_cast<int>(fItems.size()); }
  TkvCustomGridIndicatorItemViewInfo* Items(int AIndex) const { return fItems.at(static_cast<std::size_t>(AIndex)); }

  virtual bool ShowsQuickCustomization();
  // Owned by the indicator.
  TkvCustomGridIndicatorItemViewInfo* AddItem(TkvCustomGridIndicatorItemViewInfoClass AClass);
  TkvCustomGridIndicatorItemViewInfo* AddItemAt(int ATop, int AHeight, TkvCustomGridIndicatorItemViewInfoClass AClass);
  TkvGridIndicatorRowItemViewInfo* AddRowItem(IkvGridRowPartsOwner* ARowViewInfo);
  void CalculateRowItem(IkvGridRowPartsOwner* ARowViewInfo, TkvCustomGridIndicatorItemViewInfo* AItem);
  void GetRowItemBounds(TkvCustomGridRecord* ARecord, TRect& R);
  // By an item's destructor.
  void RemoveItem(TkvCustomGridIndicatorItemViewInfo* AItem);

  int CalculateHeight() override;
  int CalculateWidth() override;
  TBitmap* GetBackgroundBitmap() override;
  TClass GetHitTestClass() override { return TkvGridIndicatorHitTest::StaticClass(); }
  void GetViewParams(TkvViewParams& AParams) override;
  bool GetVisible() override;
  int GetWidth() override { return CalculateWidth(); }
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void Offset(int ADeltaX, int ADeltaY) override;
  TkvCustomGridCellPainterClass GetPainterClass() override;

 private:
  std::vector<TkvCustomGridIndicatorItemViewInfo*> fItems;
  bool fDestroyingItems = false;
};

class TkvCustomGridIndicatorItemViewInfo : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS_META(TkvCustomGridIndicatorItemViewInfo, TkvCustomGridViewCellViewInfo,
                     TkvCustomGridIndicatorItemViewInfoMeta)
 public:
  explicit TkvCustomGridIndicatorItemViewInfo(TkvGridIndicatorViewInfo* AContainer);
  ~TkvCustomGridIndicatorItemViewInfo() override;

  TkvGridIndicatorViewInfo* Indicator() const { return fIndicator; }
  int CalculateWidth() override { return fIndicator->GetWidth(); }
  bool DoCustomDraw(TkvCanvas* ACanvas) override;
  TClass GetHitTestClass() override { return TkvGridIndicatorHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TkvViewParams& AParams) override;
  bool HasCustomDraw() override;

 private:
  TkvGridIndicatorViewInfo* fIndicator;
};

class TkvGridIndicatorHeaderItemViewInfo : public TkvCustomGridIndicatorItemViewInfo {
  DECLARE_CLASS(TkvGridIndicatorHeaderItemViewInfo, TkvCustomGridIndicatorItemViewInfo)
 public:
  static const char* const DefaultHintText;  // "Click here to show/hide/move columns"

  using TkvCustomGridIndicatorItemViewInfo::TkvCustomGridIndicatorItemViewInfo;
  bool GetHotTrack() override;
  // The controller's quick customization popup, under quick customization;
  // it stays open across a new layout.
  bool HasPopup() override;
  TkvCustomGridPopup* GetPopup() override;
  bool HandsOverPopup() override;
  bool ClosePopupWhenNilOwner() override { return false; }
  bool HasHint() override;
  bool HintOnlyWhenTruncated() override { return false; }
  bool IsHintMultiLine() override { return false; }
  void GetHintText(String& AText) override;
  void GetHintTextBounds(const TPoint& AMousePos, TRect& R) override;
  TClass GetHitTestClass() override { return TkvGridIndicatorHeaderHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TkvViewParams& AParams) override;
};

// The glyph of a row: focus, editing, the new item or filter row, selection.
class TkvGridIndicatorRowItemViewInfo : public TkvCustomGridIndicatorItemViewInfo {
  DECLARE_CLASS(TkvGridIndicatorRowItemViewInfo, TkvCustomGridIndicatorItemViewInfo)
 public:
  using TkvCustomGridIndicatorItemViewInfo::TkvCustomGridIndicatorItemViewInfo;
  ~TkvGridIndicatorRowItemViewInfo() override;

  IkvGridRowPartsOwner* RowViewInfo() const { return fRowViewInfo; }
  void SetRowViewInfo(IkvGridRowPartsOwner* AValue) { fRowViewInfo = AValue; }
  TkvCustomGridRecord* GridRecord() const;
  TkvIndicatorGlyph IndicatorKind();
  // The 8-pixel band around the row's bottom edge.
  void GetRowSizingEdgeBounds(TRect& R);

  TBitmap* GetBackgroundBitmap() override;
  TClass GetHitTestClass() override { return TkvGridRowIndicatorHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void InitHitTest(TkvCustomGridHitTest* AHitTest) override;
  bool MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

 private:
  IkvGridRowPartsOwner* fRowViewInfo = nullptr;
};

class TkvGridIndicatorFooterItemViewInfo : public TkvCustomGridIndicatorItemViewInfo {
  DECLARE_CLASS(TkvGridIndicatorFooterItemViewInfo, TkvCustomGridIndicatorItemViewInfo)
 public:
  using TkvCustomGridIndicatorItemViewInfo::TkvCustomGridIndicatorItemViewInfo;
  TBitmap* GetBackgroundBitmap() override;
  TkvBorders GetBorders() override;
  int GetBorderWidth(TkvBorder ABorder) override;
  TkvCustomGridCellPainterClass GetPainterClass() override;
};
