// A table view laid out by a view info of the tests: the group-by box, the
// header and the footer stacked by the table-like view info base, the
// indicator at the left, rows of a fixed height, and a look-and-feel painter
// with fixed sizes, so that the column containers can be measured alone.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/kvLookAndFeelPainters.h"
#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridTableView.h"
#include "platform/gui/Forms.h"
#include "tests/grid/GridTestLayouts.h"

namespace gridtest {

// Header borders of 1 on every side but the left one next to a neighbour,
// a 16 x 8 sorting mark, a 15 x 10 filter button, footers with 1-pixel
// borders, offsets and line.
class TFakePartsPainter : public TkvCustomLookAndFeelPainter {
 public:
  TkvBorders HeaderSides(TkvHeaderNeighbours ANeighbours) const override {
    TkvBorders sides = kvAllBorders;
    if (ANeighbours.Contains(bLeft)) sides.Exclude(bLeft);
    return sides;
  }
  int HeaderBorderWidth() const override { return 1; }
  bool HeaderHotTracks() const override { return false; }
  TSize SortingMarkAreaSize() const override { return TSize(16, 8); }
  TSize FilterDropDownButtonSize() const override { return TSize(15, 10); }
  TkvBorders FooterCellSides() const override { return kvAllBorders; }
  int FooterBorderWidth() const override { return 1; }
  int FooterCellBorderWidth() const override { return 1; }
  int FooterCellOffset() const override { return 1; }
  int FooterLineWidth() const override { return 1; }
};

TkvLookAndFeelPainterClass FakePartsPainter();

constexpr int kPartsRowHeight = 20;
constexpr int kPartsLevelIndent = 18;

// A row 20 pixels high with the group footers its test gives it.
class TPartsRowViewInfo : public TkvCustomGridRecordViewInfo, public IkvGridRowPartsOwner {
  DECLARE_CLASS(TPartsRowViewInfo, TkvCustomGridRecordViewInfo)
 public:
  using TkvCustomGridRecordViewInfo::TkvCustomGridRecordViewInfo;
  ~TPartsRowViewInfo() override;
  int CalculateHeight() override { return kPartsRowHeight; }
  int CalculateWidth() override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) override;

  TkvCustomGridRecordViewInfo* RowRecordViewInfo() override { return this; }
  bool HasFooter(int ALevelIndex) override;
  bool CanSizeRow() override { return canSize; }
  void ResetRowHeight() override { ++heightResets; }
  void IndicatorItemDestroyed(TkvGridIndicatorRowItemViewInfo* AItem) override {
    if (indicatorItem == AItem) indicatorItem = nullptr;
  }

  bool canSize = false;
  int heightResets = 0;
  TkvGridIndicatorRowItemViewInfo* indicatorItem = nullptr;
  std::unique_ptr<TkvGridRowFootersViewInfo> footers;
};

class TContainersViewInfo : public TkvCustomGridTableViewInfo, public IkvGridTablePartsOwner {
  DECLARE_CLASS(TContainersViewInfo, TkvCustomGridTableViewInfo)
 public:
  explicit TContainersViewInfo(TkvCustomGridView* AGridView) : TkvCustomGridTableViewInfo(AGridView) {}
  ~TContainersViewInfo() override;

  TkvGridGroupByBoxViewInfo* GroupByBox() const { return fGroupByBox.get(); }
  TkvGridHeaderViewInfo* Header() const { return fHeader.get(); }
  TkvGridFooterViewInfo* Footer() const { return fFooter.get(); }
  TkvGridIndicatorViewInfo* Indicator() const { return fIndicator.get(); }
  TkvGridTableView* TableView() const { return static_cast<TkvGridTableView*>(GridView()); }

  TkvLookAndFeelPainterClass PartsLookAndFeelPainter() override { return FakePartsPainter(); }
  int GetLevelIndent() override { return kPartsLevelIndent; }
  int GetVisualLevelCount() override;
  int GetVisualLevel(int ALevel) override { return ALevel; }
  int GetDataWidth() override;
  bool SupportsDataRowHeight() override { return true; }
  bool SupportsMultiSummaries() override { return true; }
  int GetLeftPos() override { return 0; }
  TkvGridHeaderViewInfo* GetHeaderPart() override { return fHeader.get(); }
  TkvGridFooterViewInfo* GetFooterPart() override { return fFooter.get(); }
  TkvGridIndicatorViewInfo* GetIndicatorPart() override { return fIndicator.get(); }
  TClass GetHeaderViewInfoSpecificClass() override { return TkvGridHeaderViewInfoSpecific::StaticClass(); }
  TkvCustomGridCellPainterClass GetFooterPainterClass() override { return nullptr; }

  TkvCustomGridRecordsViewInfoClass GetRecordsViewInfoClass() const override;
  void CreateViewInfos() override;
  void DestroyViewInfos(bool ARecreating) override;
  void GetClientBounds(TRect& R) override;
  void CalculateContent() override;
  void GetHorzScrollAreaBounds(TRect& R) override;

 private:
  std::unique_ptr<TkvGridGroupByBoxViewInfo> fGroupByBox;
  std::unique_ptr<TkvGridHeaderViewInfo> fHeader;
  std::unique_ptr<TkvGridFooterViewInfo> fFooter;
  std::unique_ptr<TkvGridIndicatorViewInfo> fIndicator;
};

class TContainersView : public TkvGridTableView {
  DECLARE_CLASS(TContainersView, TkvGridTableView)
 public:
  explicit TContainersView(TkvControl* AGrid);
  TContainersViewInfo* Info() const { return static_cast<TContainersViewInfo*>(ViewInfo()); }
  // Which group footers each row shows: row index -> footer level indexes.
  std::vector<std::vector<int>> rowFooters;
};

struct PartsFixture : GridFormFixture {
  TContainersView* view = nullptr;

  void SetUp() override;

  TContainersViewInfo* Info() const { return view->Info(); }
  TkvGridColumn* AddColumn(const String& ACaption, int AWidth);
};

}  // namespace gridtest
