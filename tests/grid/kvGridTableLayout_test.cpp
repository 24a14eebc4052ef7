// The table view's layout: row heights by the editors, DataRowHeight, the
// grid lines and the group row style; how many rows fit and how many show in
// part; the grid-mode buffer and the page; the scroll rectangles; the parts
// stacked around the rows; and row tops that cannot overflow.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <type_traits>
#include <vector>

#include "editors/kvTextEdit.h"
#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridRows.h"
#include "grid/kvGridTableView.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/GridTestBuffering.h"
#include "tests/grid/GridTestTableLayout.h"

namespace {

using gridtest::TableLayoutFixture;
using gridtest::TBufferingView;

// A part of fixed height for the stacking tests.
class TTestPart : public TkvCustomGridPartViewInfo {
  DECLARE_CLASS(TTestPart, TkvCustomGridPartViewInfo)
 public:
  explicit TTestPart(TkvCustomGridTableViewInfo* AViewInfo) : TkvCustomGridPartViewInfo(AViewInfo) {}
  TClass GetHitTestClass() override { return TkvGridViewNoneHitTest::StaticClass(); }
  bool IsFullWidth() override { return true; }
  bool IsHorzScrollable() override { return false; }
  bool GetVisible() override { return true; }
};
IMPLEMENT_CLASS(TTestPart)

class TTopPart : public TTestPart {
  DECLARE_CLASS(TTopPart, TTestPart)
 public:
  using TTestPart::TTestPart;
  TkvGridPartAlignment GetPartAlignment() override { return gpaTop; }
  int CalculateHeight() override { return 30; }
};
IMPLEMENT_CLASS(TTopPart)

// Moves with the rows, as wide as the columns.
class THeaderPart : public TTopPart {
  DECLARE_CLASS(THeaderPart, TTopPart)
 public:
  using TTopPart::TTopPart;
  bool IsFullWidth() override { return false; }
  bool IsHorzScrollable() override { return true; }
  int CalculateHeight() override { return 20; }
  int CalculateWidth() override { return static_cast<TkvGridTableViewInfo*>(TableViewInfo())->DataWidth(); }
};
IMPLEMENT_CLASS(THeaderPart)

class TBottomPart : public TTestPart {
  DECLARE_CLASS(TBottomPart, TTestPart)
 public:
  using TTestPart::TTestPart;
  TkvGridPartAlignment GetPartAlignment() override { return gpaBottom; }
  int CalculateHeight() override { return 25; }
};
IMPLEMENT_CLASS(TBottomPart)

// The table view info with a group-by box, a header and a footer of the
// test's own.
class TPartsViewInfo : public TkvGridTableViewInfo {
  DECLARE_CLASS(TPartsViewInfo, TkvGridTableViewInfo)
 public:
  using TkvGridTableViewInfo::TkvGridTableViewInfo;
  TkvCustomGridPartViewInfoClass GetGroupByBoxViewInfoClass() override { return TTopPart::StaticClass(); }
  TkvCustomGridPartViewInfoClass GetHeaderViewInfoClass() override { return THeaderPart::StaticClass(); }
  TkvCustomGridPartViewInfoClass GetFooterViewInfoClass() override { return TBottomPart::StaticClass(); }
};
IMPLEMENT_CLASS(TPartsViewInfo)

class TPartsView : public TkvGridTableView {
  DECLARE_CLASS(TPartsView, TkvGridTableView)
 public:
  using TkvGridTableView::TkvGridTableView;
  TkvGridViewHandlerClass GetViewInfoClass() const override { return TPartsViewInfo::StaticClass(); }
};
IMPLEMENT_CLASS(TPartsView)

using RowsLayoutFixture = TableLayoutFixture<>;

void KeepCellHeight(TkvCustomGridTableView*, TkvCustomGridRecord*, TkvCustomGridTableItem*,
                    TkvGridTableDataCellViewInfo*, int&) {}

TEST_F(RowsLayoutFixture, ADataRowIsAsHighAsTheEditorWithItsGridLineOrAsDataRowHeightSays) {
  Fill(3);
  Layout();
  const int editor = EditorHeight();
  ASSERT_GT(editor, 0);
  struct Case {
    TkvGridLines lines;
    int dataRowHeight, expected;
    bool assigned;
  };
  const Case cases[] = {
      {glBoth, 0, editor + 1, false},       {glHorizontal, 0, editor + 1, false},
      {glVertical, 0, editor, false},       {glNone, 0, editor, false},
      {glBoth, 40, 40, true},               {glNone, 40, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lines " << int(c.lines) << ", DataRowHeight " << c.dataRowHeight);
    view->OptionsView()->SetGridLines(c.lines);
    view->OptionsView()->SetDataRowHeight(c.dataRowHeight);
    Layout();
    EXPECT_EQ(Rows()->DataRowHeight(), c.expected);
    EXPECT_EQ(Rows()->IsDataRowHeightAssigned(), c.assigned);
    EXPECT_EQ(Rows()->RowItems(1)->Bounds().Height(), c.expected) << "every data row";
    EXPECT_EQ(Rows()->RowItems(1)->Bounds().Top, RowsContent().Top + c.expected) << "rows follow without gaps";
  }

  // What the editors need is the least height a row takes.
  view->OptionsView()->SetGridLines(glBoth);
  view->OptionsView()->SetDataRowHeight(3);
  EXPECT_EQ(view->OptionsView()->DataRowHeight(), editor + 1);
  view->OptionsView()->SetGroupRowHeight(1);
  EXPECT_EQ(view->OptionsView()->GroupRowHeight(), Rows()->GetGroupRowHeightFor(true));

  // Cell auto height does not hold against an assigned DataRowHeight unless
  // the view asks its handler for the cells' heights.
  view->OptionsView()->SetCellAutoHeight(true);
  EXPECT_TRUE(Rows()->IsDataRowHeightAssigned());
  EXPECT_FALSE(Rows()->IsCellAutoHeight());
  view->SetOnGetCellHeight(&KeepCellHeight);
  EXPECT_TRUE(Rows()->IsCellAutoHeight());
  view->OptionsView()->SetDataRowHeight(0);
  view->SetOnGetCellHeight(nullptr);
  EXPECT_TRUE(Rows()->IsCellAutoHeight());
}

TEST_F(RowsLayoutFixture, AGroupRowIsTwiceAsHighWithTheOffice11StyleAndItsDeepestLevelLosesAnIndent) {
  Fill(3);
  name->SetGroupIndex(0);
  Layout();
  TkvViewParams params;
  view->Styles()->GetViewParams(TkvGridTableViewStyles::IndexGroup, nullptr, nullptr, params);
  const int text = std::max(Info()->GetFontHeight(params.Font), Info()->GetExpandButtonSize()) + 4;
  EXPECT_EQ(Rows()->GroupRowHeight(), text + 1) << "standard, with the horizontal grid line";
  EXPECT_EQ(Info()->GetVisualLevelCount(), 1);
  EXPECT_EQ(Info()->GetVisualLevel(1), 1);
  view->OptionsView()->SetGroupRowStyle(grsOffice11);
  Layout();
  EXPECT_EQ(Rows()->GroupRowHeight(), 2 * text + 2);
  EXPECT_EQ(Rows()->GetGroupRowHeightFor(true), text + 2) << "the least height it accepts";
  EXPECT_EQ(Info()->GetVisualLevelCount(), 0);
  EXPECT_EQ(Info()->GetVisualLevel(1), 0) << "the data rows under the only grouping";
  EXPECT_EQ(Info()->GetVisualLevel(0), 0);
  view->OptionsView()->SetGroupRowHeight(50);
  Layout();
  EXPECT_EQ(Rows()->GroupRowHeight(), 50);
  EXPECT_EQ(Rows()->RowItems(0)->Bounds().Height(), 50);
}

TEST_F(RowsLayoutFixture, RowsThatFitAreVisibleAndACutLastRowIsShownInPart) {
  view->OptionsView()->SetDataRowHeight(18);
  struct Case {
    const char* what;
    int area, records, visible, partVisible;
    bool firstFullyVisible;
  };
  const Case cases[] = {
      {"100 pixels of 18-pixel rows", 100, 40, 5, 6, true},
      {"exactly five rows", 90, 40, 5, 5, true},
      {"fewer records than room", 100, 3, 3, 3, true},
      {"an area below one row shows one row", 10, 40, 1, 1, false},
      {"no records", 100, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.records);
    SizeRecordsArea(c.area);
    EXPECT_EQ(Rows()->VisibleCount(), c.visible);
    EXPECT_EQ(Rows()->PartVisibleCount(), c.partVisible);
    EXPECT_EQ(Rows()->FirstRowFullyVisible(), c.firstFullyVisible);
    EXPECT_EQ(Rows()->Count(), c.partVisible) << "view infos only for the rows shown";
    for (int i = 0; i < c.partVisible; ++i) {
      EXPECT_TRUE(Rows()->RowItems(i)->GetVisible()) << "a cut row counts as visible";
      EXPECT_TRUE(Rows()->RowItems(i)->Calculated());
    }
  }
}

TEST_F(RowsLayoutFixture, TheGridModeBufferHoldsAScreenOfRowsAndThePageWholeRows) {
  // Only the rows: no group-by box, no header.
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetHeader(false);
  Fill(40);
  view->OptionsView()->SetDataRowHeight(20);
  SizeRecordsArea(100);
  EXPECT_EQ(Info()->GetGridModeBufferCount(), 40) << "768 / 20 + 2";
  EXPECT_EQ(Info()->GetRecordsPageSize(), 5);
  view->OptionsView()->SetRowSeparatorWidth(5);
  Layout();
  EXPECT_EQ(Info()->GetRecordsPageSize(), 4) << "rows with their separators";
  EXPECT_EQ(Info()->RoundHeight(75, 0), 60) << "whole data rows";
  EXPECT_EQ(Info()->RoundHeight(10, 0), 20) << "never below one row";
  EXPECT_EQ(Info()->RoundHeight(10000, 2), 42 * 20) << "no more rows than records and the extra ones";
  EXPECT_EQ(Info()->GetHeightForRecords(2), 40);
}

struct GridModeFixture : TableLayoutFixture<TBufferingView> {
  TManualClock clock;
  void SetUp() override {
    TableLayoutFixture<TBufferingView>::SetUp();
    SetClock(&clock);
    view->OptionsView()->SetGroupByBox(false);
    view->OptionsView()->SetHeader(false);
    Fill(40);
    Layout();
  }
  void TearDown() override {
    TableLayoutFixture<TBufferingView>::TearDown();
    SetClock(nullptr);
  }
  void Advance(UInt64 AMs) {
    clock.Advance(AMs);
    Application->ProcessMessages();
  }
  bool Pending() const {
    return static_cast<TkvCustomGridTableController*>(view->Controller())->IsGridModeBufferSyncPending();
  }
};

TEST_F(GridModeFixture, ABufferedProviderFollowsTheRowHeightAMillisecondAfterTheLayout) {
  // Not buffered: a new row height asks nothing of the data controller.
  view->OptionsView()->SetDataRowHeight(30);
  Layout();
  EXPECT_FALSE(Pending());
  Advance(5);
  EXPECT_TRUE(view->Data()->syncs.empty());

  view->Data()->SetBuffered(true);
  view->OptionsView()->SetDataRowHeight(20);
  Layout();
  EXPECT_TRUE(Pending());
  // Another height before the tick waits for the same one.
  view->OptionsView()->SetDataRowHeight(24);
  Layout();
  EXPECT_TRUE(view->Data()->syncs.empty()) << "deferred";
  Advance(1);
  EXPECT_FALSE(Pending());
  EXPECT_EQ(view->Data()->syncs, (std::vector<int>{768 / 24 + 2}));

  // A layout that keeps the height leaves the buffer as it is.
  grid->SetBounds(0, 0, 400, grid->Height() + 50);
  Layout();
  EXPECT_FALSE(Pending());
  Advance(5);
  EXPECT_EQ(view->Data()->syncs.size(), 1u);

  // Asked before the rows have a height, the layout answers 0 and the buffer
  // follows once the view is laid out.
  view->ViewInfo()->RecreateViewInfos();
  EXPECT_EQ(Info()->GetGridModeBufferCount(), 0);
  EXPECT_TRUE(Pending());
  Layout();
  Advance(1);
  EXPECT_EQ(view->Data()->syncs, (std::vector<int>{768 / 24 + 2, 768 / 24 + 2}));
  EXPECT_FALSE(Pending());
}

TEST_F(RowsLayoutFixture, ACutOffSpecialRowKeepsThePageFromTheRowHeight) {
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetHeader(false);
  Fill(40);
  view->OptionsView()->SetDataRowHeight(20);
  view->FilterRow()->SetVisible(true);
  view->NewItemRow()->SetVisible(true);
  Layout();
  const int special = Rows()->FilterRowViewInfo()->Bounds().Height();
  ASSERT_EQ(Rows()->NewItemRowViewInfo()->Bounds().Height(), special);
  const int clientBottom = grid->Height() - Info()->Bounds().Height();  // the grid's frame and scroll bars
  struct Case {
    const char* what;
    int rowsHeight;  // from the rows' top to the view's bottom
    bool cut;
  };
  const Case cases[] = {
      {"both special rows and some rows fit", 2 * special + 100, false},
      {"exactly both special rows fit", 2 * special, false},
      {"the new item row is cut", 2 * special - 5, true},
      {"the filter row is cut", special - 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetBounds(0, 0, 400, c.rowsHeight + clientBottom);
    Layout();
    ASSERT_EQ(Rows()->Bounds().Height(), c.rowsHeight);
    EXPECT_EQ(Rows()->HasPartlyVisibleSpecialRow(), c.cut);
    EXPECT_EQ(view->IsRecordHeightUniform(), !c.cut);
  }
  view->FilterRow()->SetVisible(false);
  view->NewItemRow()->SetVisible(false);
  Layout();
  EXPECT_FALSE(Rows()->HasPartlyVisibleSpecialRow()) << "no special rows, none cut";
  EXPECT_TRUE(view->IsRecordHeightUniform());
}

TEST_F(RowsLayoutFixture, TheScrollRectanglesLeaveAStripAsWideAsTheDelta) {
  Fill(40);
  view->OptionsView()->SetDataRowHeight(18);
  SizeRecordsArea(100);
  TRect area;
  Info()->GetVertScrollAreaBounds(area);
  ASSERT_EQ(area.Top, RowsContent().Top);
  ASSERT_EQ(area.Bottom, RowsContent().Bottom);
  const int top = area.Top;
  struct Case {
    int delta;
    TRect scroll, uncovered;
  };
  // Up by a row: everything below the first row moves up, the strip
  // uncovered ends where the last-but-one whole row ends; down by a row the
  // second row's top is where the moved pixels start.
  const Case cases[] = {
      {-18, TRect(area.Left, top + 18, area.Right, top + 4 * 18),
       TRect(area.Left, top + 3 * 18, area.Right, area.Bottom)},
      {18, TRect(area.Left, top + 18, area.Right, area.Bottom - 18),
       TRect(area.Left, top, area.Right, top + 2 * 18)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    TRect scroll, uncovered;
    Info()->GetVertScrollRects(c.delta, uncovered, scroll);
    EXPECT_EQ(scroll, c.scroll);
    EXPECT_EQ(uncovered, c.uncovered);
  }
  TRect horz;
  Info()->GetHorzScrollAreaBounds(horz);
  for (int delta : {-10, 10}) {
    SCOPED_TRACE(delta);
    TRect scroll, uncovered;
    Info()->GetHorzScrollRects(delta, 0, uncovered, scroll);
    if (delta < 0) {
      EXPECT_EQ(scroll, TRect(horz.Left + 10, horz.Top, horz.Right, horz.Bottom));
      EXPECT_EQ(uncovered, TRect(horz.Right - 10, horz.Top, horz.Right, horz.Bottom)) << "a strip at the right";
    } else {
      EXPECT_EQ(scroll, TRect(horz.Left, horz.Top, horz.Right - 10, horz.Bottom));
      EXPECT_EQ(uncovered, TRect(horz.Left, horz.Top, horz.Left + 10, horz.Bottom)) << "a strip at the left";
    }
  }
}

TEST_F(RowsLayoutFixture, RowTopsAreSummedWithoutOverflow) {
  // Rows higher than a quarter of the integer range in an area as tall as
  // the range: summed in 32 bits the third row's top would wrap below the
  // area's bottom and every record would count as visible.
  Fill(10);
  view->OptionsView()->SetDataRowHeight(1073741823);
  Layout();
  Info()->SetCalculateDown(false);
  Info()->SetFirstRecordIndex(9);
  Info()->SetContentBounds(TRect(0, 0, 400, INT_MAX));
  Rows()->Recalculate();
  EXPECT_EQ(Rows()->VisibleCount(), 2);
  EXPECT_EQ(Rows()->PartVisibleCount(), 3);
}

TEST_F(RowsLayoutFixture, TheSpecialRowsStandAboveTheDataRowsAndCountOutsideTheRecords) {
  Fill(3);
  Layout();
  const int bare = Info()->GetNonRecordsAreaHeight(false);
  const TRect before = RowsContent();
  view->FilterRow()->SetVisible(true);
  view->NewItemRow()->SetVisible(true);
  Layout();
  TkvCustomGridRowViewInfo* filter = Rows()->FilterRowViewInfo();
  TkvCustomGridRowViewInfo* newItem = Rows()->NewItemRowViewInfo();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(newItem, nullptr);
  const int separator = view->FilterRow()->SeparatorWidth();
  EXPECT_EQ(filter->Bounds().Top, before.Top);
  EXPECT_EQ(filter->Bounds().Height(), Rows()->DataRowHeight() + separator);
  EXPECT_EQ(newItem->Bounds().Top, filter->Bounds().Bottom);
  EXPECT_EQ(RowsContent().Top, newItem->Bounds().Bottom);
  EXPECT_EQ(Rows()->RowItems(0)->Bounds().Top, newItem->Bounds().Bottom) << "the first data row below both";
  EXPECT_EQ(Info()->GetNonRecordsAreaHeight(false), bare + filter->Bounds().Height() + newItem->Bounds().Height());
  TRect vert;
  Info()->GetVertScrollAreaBounds(vert);
  EXPECT_EQ(vert.Top, RowsContent().Top) << "the special rows do not scroll";

  // Hit tests find them; a record finds its row view info.
  const TPoint inFilter(filter->Bounds().Left + 120, filter->Bounds().Top + 2);
  TkvCustomGridHitTest* hitTest = Info()->GetHitTest(inFilter);
  ASSERT_NE(hitTest, nullptr);
  auto* recordHit = dynamic_cast<TkvGridRecordHitTest*>(hitTest);
  ASSERT_NE(recordHit, nullptr);
  EXPECT_EQ(recordHit->GetRecord(), filter->GridRecord());
  EXPECT_EQ(Rows()->GetRecordViewInfoOf(newItem->GridRecord()), newItem);
  EXPECT_EQ(Rows()->GetRecordViewInfoOf(Rows()->RowItems(1)->GridRecord()), Rows()->RowItems(1));
}

TEST_F(RowsLayoutFixture, ScrollingByARowKeepsTheOtherRowViewInfosAndMakesOnlyTheNewOne) {
  Fill(40);
  view->OptionsView()->SetDataRowHeight(18);
  SizeRecordsArea(100);
  std::vector<TkvCustomGridRowViewInfo*> before;
  for (int i = 0; i < Rows()->Count(); ++i) before.push_back(Rows()->RowItems(i));
  ASSERT_EQ(before.size(), 6u);
  auto* controller = static_cast<TkvCustomGridTableController*>(view->Controller());
  controller->SetTopRecordIndexValue(1);
  Info()->Offset(1, 0, 0);
  ASSERT_EQ(Rows()->Count(), 6);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Rows()->RowItems(i), before[i + 1]) << "position " << i << " is the same object";
    EXPECT_EQ(Rows()->RowItems(i)->Bounds().Top, RowsContent().Top + 18 * i);
    EXPECT_EQ(Rows()->RowItems(i)->GridRecord()->Index(), i + 1);
  }
  TkvCustomGridRowViewInfo* fresh = Rows()->RowItems(5);
  EXPECT_TRUE(fresh->Calculated());
  EXPECT_EQ(fresh->Bounds().Top, RowsContent().Top + 90);
  EXPECT_EQ(fresh->GridRecord()->Index(), 6);
  EXPECT_EQ(Rows()->VisibleCount(), 5);
  EXPECT_EQ(Rows()->PartVisibleCount(), 6);
}

TEST_F(RowsLayoutFixture, TheHeaderFooterAndGroupFootersAnswerAColumnsWidths) {
  Fill(4);
  TkvGridColumn* grouping = NewColumn("Group", 60);
  TkvCustomDataController* data = view->DataController();
  data->BeginUpdate();
  for (int r = 0; r < 4; ++r) data->SetValue(r, grouping->Index(), Variant(String(r < 2 ? "a" : "b")));
  data->EndUpdate();
  view->OptionsView()->SetFooter(true);
  view->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  name->Summary()->SetFooterKind(skCount);
  name->Summary()->SetGroupFooterKind(skCount);
  grouping->SetGroupIndex(0);
  static_cast<TkvCustomGridTableViewData*>(view->ViewData())->ExpandAll(true);
  Layout();
  // The parts of the latest layout: every layout makes them anew.
  enum TPart { header, footer, rows };
  auto part = [&](TPart APart) {
    IkvGridColumnWidths* widths = APart == header   ? dynamic_cast<IkvGridColumnWidths*>(Info()->HeaderViewInfo())
                                  : APart == footer ? dynamic_cast<IkvGridColumnWidths*>(Info()->FooterViewInfo())
                                                    : dynamic_cast<IkvGridColumnWidths*>(Info()->RecordsViewInfo());
    EXPECT_NE(widths, nullptr) << APart;
    return widths;
  };
  // -1: the part does not answer.
  auto real = [&](TPart APart, TkvGridColumn* AColumn) {
    int width = -1;
    IkvGridColumnWidths* widths = part(APart);
    return widths && widths->GetColumnRealWidth(AColumn, width) ? width : -1;
  };
  auto fit = [&](TPart APart, TkvGridColumn* AColumn) {
    int width = -1;
    IkvGridColumnWidths* widths = part(APart);
    return widths && widths->GetColumnBestFitWidth(AColumn, width) ? width : -1;
  };
  EXPECT_GT(real(header, name), 0);
  EXPECT_GT(fit(header, name), 0);
  EXPECT_EQ(real(footer, name), -1) << "only the header shows a column's width";
  EXPECT_GT(fit(footer, name), 0);
  EXPECT_EQ(fit(footer, note), -1) << "no summary of it";
  EXPECT_EQ(real(rows, name), -1);
  EXPECT_GT(fit(rows, name), 0) << "its group footer cells";
  EXPECT_EQ(fit(rows, note), -1);
  view->OptionsView()->SetGroupFooters(gfInvisible);
  Layout();
  EXPECT_EQ(fit(rows, name), -1) << "no group footers shown";

  // The widths on screen become the columns' own when they are stored.
  view->OptionsView()->SetColumnAutoWidth(true);
  Layout();
  const int nameShown = real(header, name), noteShown = real(header, note);
  ASSERT_GT(nameShown, 100);
  name->StoreAutoWidths();
  EXPECT_EQ(name->Width(), nameShown);
  EXPECT_EQ(note->Width(), noteShown);
  grouping->SetGroupIndex(-1);
  grouping->SetVisible(false);
  Layout();
  EXPECT_EQ(real(header, grouping), -1) << "a hidden column has no header";
}

using PartsFixture = TableLayoutFixture<TPartsView>;

TEST_F(PartsFixture, TheGroupByBoxAndHeaderStandAboveTheRowsAndTheFooterBelowThem) {
  Fill(3);
  Layout();
  TRect client;
  Info()->Site()->GetClientBounds(client);
  TkvCustomGridPartViewInfo* box = Info()->GroupByBoxViewInfo();
  TkvCustomGridPartViewInfo* header = Info()->HeaderViewInfo();
  TkvCustomGridPartViewInfo* footer = Info()->FooterViewInfo();
  ASSERT_TRUE(box && header && footer);
  EXPECT_EQ(box->Bounds(), TRect(client.Left, client.Top, client.Right, client.Top + 30)) << "full width, on top";
  EXPECT_EQ(header->Bounds(), TRect(client.Left, client.Top + 30, client.Left + 150, client.Top + 50))
      << "as wide as the columns, below the box";
  EXPECT_EQ(footer->Bounds(), TRect(client.Left, client.Bottom - 25, client.Right, client.Bottom));
  EXPECT_EQ(RowsContent(), TRect(client.Left, client.Top + 50, client.Left + 150, client.Bottom - 25));
  EXPECT_EQ(Rows()->RowItems(0)->Bounds().Top, client.Top + 50);
  EXPECT_EQ(Info()->GetNonRecordsAreaHeight(false), 75);
  TRect horz;
  Info()->GetHorzScrollAreaBounds(horz);
  EXPECT_EQ(horz.Top, header->Bounds().Top) << "the header scrolls with the rows";
  EXPECT_EQ(horz.Bottom, footer->Bounds().Bottom) << "and so does the footer";

  // A horizontal offset moves the header and the rows, not the box.
  const TRect boxBefore = box->Bounds(), headerBefore = header->Bounds();
  const TRect rowBefore = Rows()->RowItems(0)->Bounds();
  Info()->Offset(0, -20, 0);
  EXPECT_EQ(box->Bounds(), boxBefore);
  EXPECT_EQ(header->Bounds().Left, headerBefore.Left - 20);
  EXPECT_EQ(Rows()->RowItems(0)->Bounds().Left, rowBefore.Left - 20);
}

}  // namespace

namespace {

// Marks a column header's place, as a column being moved does.
class THeaderArrows : public TkvCustomGridMovingObject {
  DECLARE_CLASS(THeaderArrows, TkvCustomGridMovingObject)
 public:
  explicit THeaderArrows(TkvControl* AControl) : TkvCustomGridMovingObject(AControl) {}
  bool CanRemove() override { return false; }
  void GetArrowAreaBounds(int, TRect& R) override { R = area; }
  TCustomListBox* GetSourceListBox() override { return nullptr; }
  bool IsSourceListBox() override { return false; }
  bool CanDropHere() override { return true; }
  TRect area;
};
IMPLEMENT_CLASS(THeaderArrows)

using ArrowsFixture = gridtest::TableLayoutFixture<>;

TEST_F(ArrowsFixture, TheArrowsMarkAPlaceOnTheHeaderAndAreKeptInsideTheView) {
  Layout();
  THeaderArrows arrows(view->GetSite());
  const TRect header = Info()->GetHeaderPart()->GetItem(1)->Bounds();
  arrows.area = TRect(header.Left, header.Top, header.Left + 1, header.Bottom);
  const TPoint origin = view->GetSite()->ClientToScreen(TPoint(0, 0));
  const auto screen = [&](TRect R) {
    OffsetRect(R, origin.X, origin.Y);
    return R;
  };
  TRect top, bottom;
  arrows.GetArrowBounds(1, top);
  arrows.GetArrowBounds(3, bottom);
  EXPECT_EQ(top, screen(TRect(header.Left - 5, header.Top - 9, header.Left + 6, header.Top)))
      << "the top arrow ends at the header's top, above the records";
  EXPECT_EQ(bottom, screen(TRect(header.Left - 5, header.Bottom, header.Left + 6, header.Bottom + 9)));

  // A place beyond the view is clamped to its last pixels.
  const TRect site = view->GetSite()->ClientRect();
  arrows.area = TRect(site.Right + 50, -40, site.Right + 60, -20);
  arrows.GetArrowBounds(1, top);
  EXPECT_EQ(top, screen(TRect(site.Right - 6, -9, site.Right + 5, 0)));
}

}  // namespace
