// The table view's rows on screen: cells under their columns with the
// grid-line borders, equal cells merged down a column, the preview line,
// the info texts of the new item row and the filter row, an expanded master
// row in a layout worked out upwards, cells painted on a bitmap, and group
// rows with their summaries in the three layouts and the Office 2003 style.
#include "grid/kvGridRows.h"

#include <gtest/gtest.h>

#include "data/kvDataStorage.h"
#include "foundation/qzOffice11.h"
#include "platform/gui/Graphics.h"
#include "tests/grid/GridTestPaint.h"
#include "tests/grid/GridTestTableLayout.h"
#include "tests/grid/GridTestViews.h"

namespace {

using gridtest::TableLayoutFixture;

struct RowViewInfoFixture : TableLayoutFixture<> {
  TkvGridDataRowViewInfo* DataRow(int AIndex) { return dynamic_cast<TkvGridDataRowViewInfo*>(Rows()->RowItems(AIndex)); }
  void SetNames(std::initializer_list<const char*> ANames) {
    TkvCustomDataController* data = view->DataController();
    data->BeginUpdate();
    data->SetRecordCount(int(ANames.size()));
    int r = 0;
    for (const char* text : ANames) data->SetValue(r++, 0, Variant(text));
    data->EndUpdate();
  }
};

TEST_F(RowViewInfoFixture, CellsLieUnderTheirColumnsTheLeftmostAfterTheGroupIndent) {
  Fill(3);
  Layout();
  TkvGridDataRowViewInfo* row = DataRow(0);
  ASSERT_NE(row, nullptr);
  const TRect rows = RowsContent();
  ASSERT_EQ(row->CellCount(), 2);
  EXPECT_EQ(row->Cells(0)->Bounds(), TRect(rows.Left, rows.Top, rows.Left + 100, rows.Top + Rows()->DataRowHeight()));
  EXPECT_EQ(row->Cells(1)->Bounds(), TRect(rows.Left + 100, rows.Top, rows.Left + 150, rows.Top + Rows()->DataRowHeight()));
  EXPECT_EQ(row->Bounds().Width(), 150) << "a row is as wide as the columns";
  EXPECT_FALSE(row->CellsArea()->GetVisible()) << "the cells area shows only without columns";

  // Grouped by Name: the data rows' leftmost cells start one level indent
  // in, the new item row's under the whole header.
  view->NewItemRow()->SetVisible(true);
  name->SetGroupIndex(0);
  view->DataController()->Groups()->FullExpand();
  Layout();
  const int indent = Info()->LevelIndent();
  EXPECT_EQ(indent, Info()->GetExpandButtonSize() + 6);
  auto* data = DataRow(1);
  ASSERT_NE(data, nullptr) << "row 0 is the group, row 1 its first record";
  ASSERT_EQ(data->CellCount(), 2);
  EXPECT_EQ(data->Cells(0)->Bounds().Left, RowsContent().Left + indent);
  EXPECT_EQ(data->Cells(0)->Bounds().Width(), 100);
  EXPECT_EQ(data->Cells(1)->Bounds().Left, RowsContent().Left + indent + 100);
  EXPECT_EQ(data->GetContentLeft(), RowsContent().Left + indent);
  auto* newItem = static_cast<TkvGridDataRowViewInfo*>(Rows()->NewItemRowViewInfo());
  newItem->GetCellViewInfo(0);
  Layout();
  newItem = static_cast<TkvGridDataRowViewInfo*>(Rows()->NewItemRowViewInfo());
  ASSERT_TRUE(newItem->Cells(0) && newItem->Cells(0)->Calculated());
  EXPECT_EQ(newItem->Cells(0)->Bounds().Left, RowsContent().Left);
  EXPECT_EQ(newItem->Cells(0)->Bounds().Width(), 100 + indent);

  // The level indent answers a hit test of its own; the group row's button
  // is its record's expand button. The layout above made the rows anew.
  data = DataRow(1);
  const TPoint inIndent(data->Bounds().Left + 2, data->Bounds().Top + 2);
  EXPECT_EQ(Info()->GetHitTest(inIndent)->GetHitTestCode(), kvghtRowLevelIndent);
  TkvCustomGridRowViewInfo* group = Rows()->RowItems(0);
  const TRect button = group->ExpandButtonBounds();
  EXPECT_EQ(button.Left, group->Bounds().Left + 3);
  EXPECT_EQ(button.Width(), Info()->GetExpandButtonSize());
  EXPECT_EQ(Info()->GetHitTest(TPoint(button.Left + 1, button.Top + 1))->GetHitTestCode(), kvghtExpandButton);
}

TEST_F(RowViewInfoFixture, GridLinesGiveEachCellItsBordersAndTheFocusRectangleItsRoom) {
  Fill(2);
  struct Case {
    TkvGridLines lines;
    TkvBorders first, last;
    int focusRightInset, focusBottomInset;
  };
  const Case cases[] = {
      {glBoth, {bRight, bBottom}, {bRight, bBottom}, 1, 1},
      {glNone, {}, {}, 0, 0},
      {glVertical, {bRight}, {bRight}, 1, 0},
      {glHorizontal, {bBottom}, {bRight, bBottom}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.lines));
    view->OptionsView()->SetGridLines(c.lines);
    Layout();
    TkvGridDataRowViewInfo* row = DataRow(0);
    EXPECT_EQ(row->Cells(0)->GetBorders(), c.first);
    EXPECT_EQ(row->Cells(1)->GetBorders(), c.last) << "the grid is closed at the right";
    EXPECT_EQ(row->Cells(0)->GetBorderColor(bRight), view->OptionsView()->GetGridLineColor());
    TRect focus;
    row->GetFocusRectBounds(focus);
    EXPECT_EQ(focus.Right, row->Bounds().Right - c.focusRightInset);
    EXPECT_EQ(focus.Bottom, row->Bounds().Bottom - c.focusBottomInset);
  }
  // Vertical lines and no separator: the last row closes the grid below.
  view->OptionsView()->SetGridLines(glVertical);
  Layout();
  EXPECT_FALSE(DataRow(0)->HasLastHorzGridLine());
  EXPECT_TRUE(DataRow(1)->HasLastHorzGridLine());
  EXPECT_EQ(DataRow(1)->Bounds().Height(), DataRow(0)->Bounds().Height() + 1);
}

TEST_F(RowViewInfoFixture, AnIncrementalSearchHighlightsTheTextFoundInTheFocusedCell) {
  SetNames({"Alpha", "Beta", "Berta"});
  view->OptionsBehavior()->SetIncSearch(true);
  view->OptionsBehavior()->SetIncSearchItem(name);
  Layout();
  auto selection = [&](int ARow, int ACell) {
    auto* info = dynamic_cast<TkvCustomTextEditViewInfo*>(DataRow(ARow)->Cells(ACell)->EditViewInfo());
    return info ? std::pair(info->SelectionStart, info->SelectionLength) : std::pair(-1, -1);
  };
  view->TableController()->SetIncSearchText("Be");
  Layout();
  ASSERT_EQ(view->DataController()->GetFocusedRowIndex(), 1);
  EXPECT_EQ(selection(1, 0), std::pair(0, 2)) << "the text found";
  EXPECT_EQ(selection(1, 1), std::pair(0, 0)) << "another column";
  EXPECT_EQ(selection(2, 0), std::pair(0, 0)) << "a record not focused";

  TComponent owner(nullptr);
  auto* style = new TkvStyle(&owner);
  style->SetColor(clYellow);
  style->SetTextColor(clRed);
  view->Styles()->SetIncSearch(style);
  view->TableController()->SetIncSearchText("Ber");
  Layout();
  ASSERT_EQ(view->DataController()->GetFocusedRowIndex(), 2);
  EXPECT_EQ(selection(2, 0), std::pair(0, 3));
  auto* found = static_cast<TkvCustomTextEditViewInfo*>(DataRow(2)->Cells(0)->EditViewInfo());
  EXPECT_EQ(found->SelectionBackColor, clYellow);
  EXPECT_EQ(found->SelectionTextColor, clRed);
  EXPECT_EQ(selection(1, 0), std::pair(0, 0)) << "the cell found before, now left";

  view->TableController()->SetIncSearchText("");
  Layout();
  EXPECT_EQ(selection(2, 0), std::pair(0, 0)) << "the search ended";
  view->Styles()->SetIncSearch(nullptr);
}

TEST_F(RowViewInfoFixture, AutoHeightCellsWrapUpToTheLineLimit) {
  SetNames({"eins zwei drei vier fuenf sechs sieben acht", "kurz"});
  view->OptionsView()->SetCellAutoHeight(true);
  Layout();
  auto lines = [&](int ARow) {
    return static_cast<TkvCustomTextEditViewInfo*>(DataRow(ARow)->Cells(0)->EditViewInfo())->LineLimit;
  };
  EXPECT_EQ(lines(0), 0) << "no limit";
  const int unlimited = DataRow(0)->Bounds().Height();
  view->OptionsView()->SetCellTextMaxLineCount(2);
  Layout();
  EXPECT_EQ(lines(0), 2);
  EXPECT_LT(DataRow(0)->Bounds().Height(), unlimited) << "two lines of the long text";
  EXPECT_GT(DataRow(0)->Bounds().Height(), DataRow(1)->Bounds().Height());
  view->OptionsView()->SetCellAutoHeight(false);
  Layout();
  EXPECT_EQ(lines(0), 0) << "single-line cells take no limit";
}

TEST_F(RowViewInfoFixture, ThreeEqualValuesInARowShowAsOneCellThreeRowsHigh) {
  SetNames({"A", "A", "A", "B", "A"});
  name->Options()->SetCellMerging(true);
  Layout();
  TkvGridDataCellViewInfo* first = DataRow(0)->Cells(0);
  ASSERT_TRUE(first->IsMerged());
  ASSERT_EQ(first->MergedCells().size(), 2u);
  EXPECT_EQ(first->MergedCells()[0], DataRow(1)->Cells(0));
  EXPECT_EQ(first->MergedCells()[1], DataRow(2)->Cells(0));
  EXPECT_EQ(first->Bounds().Top, DataRow(0)->Bounds().Top);
  EXPECT_EQ(first->Bounds().Bottom, DataRow(2)->Bounds().Bottom);
  EXPECT_EQ(first->OriginalBounds().Bottom, DataRow(0)->Bounds().Bottom);
  for (int r : {1, 2}) {
    TkvGridDataCellViewInfo* cell = DataRow(r)->Cells(0);
    EXPECT_TRUE(cell->IsMergedInto()) << r;
    EXPECT_EQ(cell->MergingCell(), first) << r;
    EXPECT_FALSE(cell->CanPaint()) << "its row does not paint it";
  }
  EXPECT_FALSE(DataRow(3)->Cells(0)->IsMerged()) << "B ends the run";
  EXPECT_FALSE(DataRow(3)->Cells(0)->IsMergedInto());
  EXPECT_FALSE(DataRow(4)->Cells(0)->IsMergedInto()) << "an A after the B starts anew";
  EXPECT_FALSE(DataRow(1)->Cells(1)->IsMergedInto()) << "a column without merging";

  // A repaint of a row covers the merged cells it takes part in.
  TRect repaint;
  DataRow(0)->GetInvalidateBounds(repaint);
  EXPECT_EQ(repaint.Top, DataRow(0)->Bounds().Top);
  EXPECT_EQ(repaint.Bottom, DataRow(2)->Bounds().Bottom) << "the absorbing row down to its last absorbed cell";
  DataRow(1)->GetInvalidateBounds(repaint);
  EXPECT_EQ(repaint.Top, DataRow(0)->Bounds().Top) << "an absorbed row up to its absorbing cell";
  EXPECT_EQ(repaint.Bottom, DataRow(2)->Bounds().Bottom);
  DataRow(3)->GetInvalidateBounds(repaint);
  EXPECT_EQ(repaint, DataRow(3)->Bounds()) << "a row without merged cells";

  // An absorbed cell still answers for its own area, the absorbing one only
  // for its row's.
  const TRect second = DataRow(1)->Cells(0)->Bounds();
  auto* hitTest = dynamic_cast<TkvGridRecordHitTest*>(Info()->GetHitTest(TPoint(second.Left + 5, second.Top + 5)));
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->GetRecord(), DataRow(1)->GridRecord());

  // The absorbed cells are let go when the absorbing row goes first.
  TkvGridDataCellViewInfo* absorbed = DataRow(1)->Cells(0);
  first->ClearCellMerging();
  EXPECT_FALSE(absorbed->IsMergedInto());
  EXPECT_EQ(first->Bounds().Bottom, DataRow(0)->Bounds().Bottom) << "back to its own height";

  // Rows of unequal height merge nothing.
  view->OptionsView()->SetRowSeparatorWidth(2);
  Layout();
  EXPECT_FALSE(DataRow(0)->Cells(0)->IsMerged());
}

TEST_F(RowViewInfoFixture, APreviewOfNoLinesTakesNoRoomAndOneOfTwoLinesTakesTwoLinesAndItsGridLine) {
  Fill(2);
  view->Preview()->SetColumn(note);
  view->Preview()->SetVisible(true);
  view->Preview()->SetAutoHeight(false);
  view->Preview()->SetMaxLineCount(0);
  Layout();
  TkvGridDataRowViewInfo* row = DataRow(0);
  ASSERT_TRUE(row->HasPreview());
  EXPECT_EQ(row->PreviewCell()->Bounds().Height(), 0) << "and no grid line added";
  EXPECT_EQ(row->Bounds().Height(), Rows()->DataRowHeight());

  view->Preview()->SetMaxLineCount(2);
  Layout();
  row = DataRow(0);
  TkvViewParams params;
  row->PreviewCell()->GetViewParams(params);
  const int preview = 2 * Info()->GetFontHeight(params.Font) + 4 + 1;
  EXPECT_EQ(row->PreviewCell()->Bounds().Height(), preview);
  EXPECT_EQ(row->Bounds().Height(), Rows()->DataRowHeight() + preview);
  EXPECT_EQ(row->PreviewCell()->Bounds().Top, row->CellsRect().Bottom) << "below the cells";
  EXPECT_EQ(row->Cells(0)->Bounds().Height(), Rows()->DataRowHeight());
  TRect text;
  row->PreviewCell()->GetTextBounds(text);
  EXPECT_EQ(text.Left, row->PreviewCell()->Bounds().Left + 20);
  EXPECT_EQ(text.Right, row->PreviewCell()->Bounds().Right - 5);
  EXPECT_EQ(text.Top, row->PreviewCell()->Bounds().Top + 2);
  EXPECT_EQ(Info()->GetHitTest(TPoint(text.Left, text.Top))->GetHitTestCode(), kvghtPreview);

  view->Preview()->SetPlace(ppTop);
  Layout();
  row = DataRow(0);
  EXPECT_EQ(row->PreviewCell()->Bounds().Top, row->Bounds().Top);
  EXPECT_EQ(row->Cells(0)->Bounds().Top, row->Bounds().Top + preview);
}

TEST_F(RowViewInfoFixture, TheNewItemRowShowsItsTextUntilFocusedAndTheFilterRowOnlyWithoutAFilter) {
  Fill(2);
  view->NewItemRow()->SetVisible(true);
  view->FilterRow()->SetVisible(true);
  grid->SetFocusedView(view);
  Layout();
  // Every change lays the view out anew: the row view infos are asked for
  // each time.
  auto newItem = [&] { return static_cast<TkvGridNewItemRowViewInfo*>(Rows()->NewItemRowViewInfo()); };
  auto filter = [&] { return static_cast<TkvGridFilterRowViewInfo*>(Rows()->FilterRowViewInfo()); };
  auto textOf = [&](auto ARow) {
    Layout();
    String text;
    ARow()->GetText(text);
    return text;
  };
  EXPECT_EQ(textOf(newItem), "Click here to add a new row");
  EXPECT_EQ(textOf(filter), "Click here to define a filter");
  EXPECT_EQ(newItem()->GetInfoTextStyleIndex(), 16);
  EXPECT_EQ(filter()->GetInfoTextStyleIndex(), 8);
  EXPECT_EQ(newItem()->GetAlignmentHorz(), taCenter);
  EXPECT_EQ(newItem()->GetSeparatorWidth(), view->NewItemRow()->SeparatorWidth());

  auto* filterRow = static_cast<TkvGridFilterRow*>(filter()->GridRecord());
  filterRow->SetValue(name->Index(), Variant("A%"));
  EXPECT_EQ(textOf(filter), "") << "a filter is set";
  EXPECT_EQ(textOf(newItem), "Click here to add a new row");
  filterRow->SetValue(name->Index(), Variant());
  EXPECT_EQ(textOf(filter), "Click here to define a filter");
}

// A master view whose level has one detail level.
struct MasterRowFixture : RowViewInfoFixture {
  TkvGridTableView* detail = nullptr;
  void SetUp() override {
    RowViewInfoFixture::SetUp();
    detail = AddDetailLevel(4, 3);
  }
  TkvGridMasterDataRow* MasterRecord(int AIndex) {
    return static_cast<TkvGridMasterDataRow*>(static_cast<TkvGridViewData*>(view->ViewData())->GetRecord(AIndex));
  }
};

TEST_F(MasterRowFixture, AnExpandedMasterRowLaidOutUpwardsWantsMoreThanAnyRoom) {
  ASSERT_TRUE(view->IsMaster());
  view->DataController()->GetDetailDataController(1, 0)->SetRecordCount(200);
  MasterRecord(0)->Expand(false);
  MasterRecord(1)->Expand(false);
  Layout();
  auto* master = dynamic_cast<TkvGridMasterDataRowViewInfo*>(Rows()->RowItems(0));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->ExpandButtonCell()->Bounds().Left, master->Bounds().Left);
  EXPECT_EQ(master->ExpandButtonCell()->Bounds().Width(), Info()->LevelIndent());
  EXPECT_EQ(master->Cells(0)->Bounds().Left, master->Bounds().Left + Info()->LevelIndent())
      << "the data part starts one level indent further right";

  // Upwards from record 2: record 2 first, then the expanded record 1,
  // whose 200 detail records cannot be shown whole.
  Info()->SetCalculateDown(false);
  Info()->SetFirstRecordIndex(2);
  Rows()->Recalculate();
  EXPECT_EQ(Rows()->RowItems(0)->GetHeight(), Rows()->DataRowHeight()) << "collapsed";
  EXPECT_EQ(Rows()->RowItems(1)->GetHeight(), 1073741823);
  EXPECT_EQ(Rows()->VisibleCount(), 1);
  EXPECT_EQ(Rows()->PartVisibleCount(), 2);

  // Known to fit, or held at its level's maximum, it counts as it is.
  auto* item = static_cast<TkvGridMasterTableViewInfoCacheItem*>(view->ViewInfoCache()->GetItem(1));
  ASSERT_TRUE(item->IsDetailsSiteFullyVisibleAssigned());
  EXPECT_FALSE(item->DetailsSiteFullyVisible());
  item->SetDetailsSiteFullyVisible(true);
  Rows()->Recalculate();
  EXPECT_LT(Rows()->RowItems(1)->GetHeight(), 1073741823);
  item->UnassignValues(false);
  EXPECT_FALSE(item->IsDetailsSiteFullyVisibleAssigned());
  Rows()->Recalculate();
  EXPECT_EQ(Rows()->RowItems(1)->GetHeight(), 1073741823);
  level->Items(0)->SetMaxDetailHeight(40);
  item->UnassignValues(false);
  Rows()->Recalculate();
  EXPECT_LT(Rows()->RowItems(1)->GetHeight(), 1073741823);
}

TEST_F(MasterRowFixture, AMasterRowsSiteHasTheMasterViewsDesignControllerOnlyWhileDesigning) {
  MasterRecord(0)->Expand(false);
  SizeRecordsArea(200);
  auto* master = dynamic_cast<TkvGridMasterDataRowViewInfo*>(Rows()->RowItems(0));
  ASSERT_NE(master, nullptr);
  ASSERT_NE(master->DetailsSite(), nullptr);
  EXPECT_EQ(master->DetailsSite()->GetSiteDesignController(), nullptr) << "none at run time";
  gridtest::TDesigning::Start(grid);
  TkvCustomGridDesignController* design = master->DetailsSite()->GetSiteDesignController();
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design, view->Controller()->DesignController());
  EXPECT_EQ(design->ClassType(), TkvGridViewDesignController::StaticClass());
}

TEST_F(MasterRowFixture, AnExpandedMasterRowHoldsItsDetailViewBelowItsDataPart) {
  MasterRecord(0)->Expand(false);
  view->OptionsView()->SetDataRowHeight(20);
  SizeRecordsArea(200);
  auto* master = dynamic_cast<TkvGridMasterDataRowViewInfo*>(Rows()->RowItems(0));
  ASSERT_NE(master, nullptr);
  TkvGridDetailsSiteViewInfo* site = master->DetailsSite();
  ASSERT_NE(site, nullptr);
  ASSERT_TRUE(site->HasActiveGridView());
  TkvCustomGridView* shown = MasterRecord(0)->ActiveDetailView();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(site->GetActiveGridView(), shown) << "the detail view made for the record";
  const TRect row = master->Bounds(), bounds = site->Bounds();
  EXPECT_EQ(bounds.Left, master->ExpandButtonCell()->Bounds().Right);
  EXPECT_EQ(bounds.Top, row.Top + 20) << "below the data part";
  EXPECT_GT(bounds.Height(), 0);
  EXPECT_LE(bounds.Height(), master->DetailsSiteMaxHeight());
  EXPECT_EQ(master->DetailsSiteMaxHeight(), 200 - 20) << "the room left below the data part";
  EXPECT_EQ(row.Height(), 20 + bounds.Height());
  EXPECT_EQ(master->ExpandButtonCell()->Bounds().Height(), row.Height());
  EXPECT_EQ(master->DetailsArea()->Bounds(), bounds);
  EXPECT_EQ(Rows()->RowItems(1)->Bounds().Top, row.Bottom) << "the next row below the details";
  TRect client;
  site->GetSiteClientBounds(client);
  EXPECT_EQ(shown->GetSite()->BoundsRect().TopLeft(), client.TopLeft()) << "the detail's site in the master's";
  EXPECT_EQ(shown->GetSite()->Parent(), view->GetSite());

  // The sizes stay in the row's cache item across a new layout.
  auto* item = static_cast<TkvGridMasterTableViewInfoCacheItem*>(view->ViewInfoCache()->GetItem(0));
  EXPECT_TRUE(item->IsDetailsSiteHeightAssigned());
  EXPECT_EQ(item->DetailsSiteHeight(), bounds.Height());
  EXPECT_TRUE(item->IsDetailsSiteWidthAssigned());

  // At the bottom of the view the details get no more than the room left.
  MasterRecord(0)->Collapse(false);
  MasterRecord(3)->Expand(false);
  SizeRecordsArea(100);
  master = dynamic_cast<TkvGridMasterDataRowViewInfo*>(Rows()->RowItems(3));
  ASSERT_NE(master, nullptr);
  ASSERT_NE(master->DetailsSite(), nullptr);
  EXPECT_EQ(master->DetailsSiteMaxHeight(), 100 - 4 * 20);
  EXPECT_LE(master->DetailsSite()->Bounds().Height(), 100 - 4 * 20);
}

TEST_F(MasterRowFixture, ADetailViewIsVisibleOnlyWhileItsMasterRowShowsIt) {
  view->DataController()->GetDetailDataController(0, 0)->SetRecordCount(200);
  MasterRecord(0)->Expand(false);
  MasterRecord(3)->Expand(false);
  view->OptionsView()->SetDataRowHeight(20);
  SizeRecordsArea(100);
  TkvCustomGridView* top = MasterRecord(0)->ActiveDetailView();
  TkvCustomGridView* below = MasterRecord(3)->ActiveDetailView();
  ASSERT_TRUE(top && below);
  ASSERT_EQ(Rows()->PartVisibleCount(), 1) << "the first row's details fill the view";
  EXPECT_TRUE(view->IsDetailVisible(top));
  EXPECT_TRUE(top->IsVisible());
  EXPECT_FALSE(view->IsDetailVisible(below)) << "a row out of sight shows no details";
  EXPECT_FALSE(below->IsVisible());
  EXPECT_FALSE(view->IsDetailVisible(nullptr));
  EXPECT_FALSE(view->IsDetailVisible(view)) << "not a detail of this view";

  // Scrolled so that the fourth row shows, its details are the visible ones.
  static_cast<TkvCustomGridTableController*>(view->Controller())->SetTopRecordIndex(3);
  Layout();
  EXPECT_FALSE(top->IsVisible());
  EXPECT_TRUE(below->IsVisible());
}

// ---------------------------------------------------------------------------
// Painting on a raster bitmap
// ---------------------------------------------------------------------------

struct RowPaintFixture : RowViewInfoFixture {
  TBitmap bitmap;
  void PaintView() { gridtest::PaintSite(view->GetSite(), bitmap); }
  TColorRef PixelAt(int X, int Y) { return gridtest::PixelAt(bitmap, X, Y); }
  bool HasInk(const TRect& R, TColor ABackground) { return gridtest::HasInk(bitmap, R, ABackground); }
};

TEST_F(RowPaintFixture, DataCellsPaintTheirValuesTheFocusedOneItsFrameAndNoRecordsTheNoDataText) {
  Layout();
  PaintView();
  TRect area;
  Info()->GetNoDataInfoTextAreaBounds(area);
  ASSERT_TRUE(Info()->IsNoDataInfoTextVisible());
  const int middle = area.Top + area.Height() / 2;
  EXPECT_TRUE(HasInk(TRect(area.Left, middle - 6, area.Right, middle + 6), clWindow)) << "<No data to display>";
  EXPECT_FALSE(HasInk(TRect(area.Left, area.Top, area.Right, middle - 12), clWindow));

  SetNames({"Alpha", "Beta"});
  view->OptionsSelection()->SetInvertSelect(false);
  view->OptionsSelection()->SetHideFocusRectOnExit(false);
  view->DataController()->ChangeFocusedRowIndex(1);
  view->SetFocusedItem(name);
  Layout();
  PaintView();
  const TRect plain = DataRow(0)->Cells(0)->Bounds(), focused = DataRow(1)->Cells(0)->Bounds();
  const TColorRef window = ColorToRGB(clWindow), black = ColorToRGB(clBlack);
  const TColorRef line = ColorToRGB(view->OptionsView()->GetGridLineColor());
  struct Pixel {
    const char* what;
    int x, y;
    TColorRef color;
  };
  const Pixel pixels[] = {
      {"the plain cell's background at its corner", plain.Left, plain.Top, window},
      {"its right grid line", plain.Right - 1, plain.Top + 3, line},
      {"its bottom grid line", plain.Left + 3, plain.Bottom - 1, line},
      {"inside the focused cell's frame", focused.Left + 1, focused.Top + 1, window},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(PixelAt(p.x, p.y), p.color) << p.what;
  // The focus frame is dotted: every other pixel of the focused cell's top
  // edge, none of the plain cell's.
  auto dotsOnTop = [&](const TRect& R) {
    int dots = 0;
    for (int x = R.Left; x < R.Left + 40; ++x) dots += PixelAt(x, R.Top) == black;
    return dots;
  };
  EXPECT_EQ(dotsOnTop(focused), 20);
  EXPECT_EQ(dotsOnTop(plain), 0);
  EXPECT_TRUE(HasInk(TRect(plain.Left + 2, plain.Top + 2, plain.Left + 40, plain.Bottom - 2), clWindow))
      << "Alpha at the left of its cell";
  EXPECT_FALSE(HasInk(TRect(plain.Left + 60, plain.Top + 1, plain.Right - 2, plain.Bottom - 2), clWindow));
  EXPECT_FALSE(Info()->IsNoDataInfoTextVisible());
}

// ---------------------------------------------------------------------------
// Group rows
// ---------------------------------------------------------------------------

// Grouped by Name over three records (A, A, B) with a float column Value
// (1, 2, 4): two collapsed group rows, A first.
struct GroupRowFixture : RowViewInfoFixture {
  TkvGridColumn* value = nullptr;
  void SetUp() override {
    RowViewInfoFixture::SetUp();
    value = AddValuesOfNames(120);
    name->SetCaption("Name");
    name->SetGroupIndex(0);
  }
  TkvDataGroupSummaryItems* Items() const { return view->DataController()->Summary()->DefaultGroupSummaryItems(); }
  TkvDataSummaryItem* AddSummary(TObject* ALink, TkvSummaryKind AKind) {
    return Items()->AddItem(ALink, spGroup, AKind, "");
  }
  TkvGridGroupRowViewInfo* GroupRow(int AIndex) {
    return dynamic_cast<TkvGridGroupRowViewInfo*>(Rows()->RowItems(AIndex));
  }
  static String TextOf(TkvCustomGridCellViewInfo* ACell) { return ACell->Text(); }
};

TEST_F(GroupRowFixture, TheStandardLayoutShowsBeginTextSummariesWithSeparatorsAndEndTextAfterTheCaption) {
  AddSummary(value, skSum);
  AddSummary(nullptr, skCount);
  Layout();
  TkvGridGroupRowViewInfo* row = GroupRow(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(TextOf(row->GroupCell()), "Name : A");
  ASSERT_EQ(row->SummaryCellCount(), 2);
  ASSERT_NE(row->BeginSpacer(), nullptr);
  ASSERT_NE(row->EndSpacer(), nullptr);
  TkvGridGroupSummaryCellViewInfo* first = row->SummaryCells(0);
  TkvGridGroupSummaryCellViewInfo* second = row->SummaryCells(1);
  EXPECT_EQ(TextOf(row->BeginSpacer()), " (");
  EXPECT_FALSE(first->IsLast());
  EXPECT_EQ(TextOf(first->SeparatorSpacer()), ", ");
  EXPECT_TRUE(second->IsLast());
  EXPECT_EQ(TextOf(second->SeparatorSpacer()), "");
  EXPECT_EQ(TextOf(row->EndSpacer()), ")");
  // The pieces read as the group's summary text, one after the other from
  // where the caption as drawn ends.
  const String shown = TextOf(row->BeginSpacer()) + TextOf(first) + TextOf(first->SeparatorSpacer()) +
                       TextOf(second) + TextOf(row->EndSpacer());
  EXPECT_EQ(row->GroupRow()->GetFullText(), "Name : A" + shown);
  EXPECT_EQ(row->BeginSpacer()->Bounds().Left, row->GroupCell()->GetTextRight());
  EXPECT_EQ(first->Bounds().Left, row->BeginSpacer()->Bounds().Right);
  EXPECT_EQ(first->SeparatorSpacer()->Bounds().Right, first->Bounds().Right);
  EXPECT_EQ(second->Bounds().Left, first->Bounds().Right);
  EXPECT_EQ(row->EndSpacer()->Bounds().Left, second->Bounds().Right);
  EXPECT_EQ(first->Bounds().Width(), first->TextWidth() + first->SeparatorSpacer()->Bounds().Width());
  TRect text;
  first->GetTextBounds(text);
  EXPECT_EQ(text.Top, first->Bounds().Top + 2);
  EXPECT_EQ(text.Bottom, first->Bounds().Bottom - 2);
  EXPECT_EQ(text.Right, first->SeparatorSpacer()->Bounds().Left);
}

TEST_F(GroupRowFixture, ColumnAlignedSummariesStandUnderTheirColumnsAndFreeOnesAfterTheCaption) {
  view->OptionsView()->SetColumnAutoWidth(false);
  name->SetVisible(true);
  TkvDataSummaryItem* bySum = AddSummary(value, skSum);
  TkvDataSummaryItem* byMax = AddSummary(value, skMax);
  struct Case {
    TkvGridGroupSummaryLayout layout;
    bool withFree;
  };
  for (const Case c : {Case{gslAlignWithColumns, false}, Case{gslAlignWithColumnsAndDistribute, false},
                       Case{gslAlignWithColumns, true}}) {
    SCOPED_TRACE(int(c.layout) * 10 + int(c.withFree));
    view->OptionsView()->SetGroupSummaryLayout(c.layout);
    TkvDataSummaryItem* free = c.withFree ? AddSummary(nullptr, skCount) : nullptr;
    Layout();
    TkvGridGroupRowViewInfo* row = GroupRow(0);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->SummaryCellCount(), c.withFree ? 3 : 2);
    EXPECT_EQ(row->HasStandardSummaryPart(), c.withFree);
    EXPECT_EQ(row->BeginSpacer() != nullptr, c.withFree) << "begin and end texts only with a standard part";
    int cellLeft = 0, cellWidth = 0, headerLeft = 0, headerWidth = 0;
    const int visible = value->VisibleIndex();
    Info()->GetColumnCellBounds(visible, false, cellLeft, cellWidth);
    Info()->GetColumnCellBounds(visible, true, headerLeft, headerWidth);
    int start = row->GroupCell()->GetTextRight();
    if (c.withFree) {
      ASSERT_EQ(row->FreeSummaryCells().size(), 1u);
      TkvGridGroupSummaryCellViewInfo* freeCell = row->FreeSummaryCells()[0];
      EXPECT_EQ(freeCell->SummaryItem(), free);
      EXPECT_TRUE(freeCell->IsLast());
      EXPECT_EQ(freeCell->Bounds().Left, row->BeginSpacer()->Bounds().Right) << "the standard part after the caption";
      start = row->EndSpacer()->Bounds().Right;
    }
    TkvGridGroupSummaryCellViewInfo* sum = row->SummaryCells(0);
    TkvGridGroupSummaryCellViewInfo* max = row->SummaryCells(1);
    EXPECT_EQ(sum->SummaryItem(), bySum);
    EXPECT_EQ(max->SummaryItem(), byMax);
    EXPECT_FALSE(sum->IsLast());
    EXPECT_TRUE(max->IsLast()) << "the last of its column's run";
    EXPECT_EQ(sum->Bounds().Left, std::max(start + 4, cellLeft + 2));
    EXPECT_EQ(max->Bounds().Left, sum->Bounds().Right);
    TRect text;
    row->GroupCell()->GetTextBounds(text);
    if (c.layout == gslAlignWithColumnsAndDistribute)
      EXPECT_EQ(max->Bounds().Right, std::min(text.Right, headerLeft + headerWidth - 2))
          << "the run fills its column's span inside the group cell's text";
    else
      EXPECT_EQ(max->Bounds().Width(), max->TextWidth()) << "each as wide as its text";
    if (free) Items()->Delete(free->Index());
  }
}

TEST_F(GroupRowFixture, AnOffice11RowIsTwoLinesHighWithTheButtonInTheBottomLineAndATwoPixelLine) {
  view->OptionsView()->SetGroupRowStyle(grsOffice11);
  Layout();
  TkvGridGroupRowViewInfo* row = GroupRow(0);
  ASSERT_NE(row, nullptr);
  TkvGridGroupCellViewInfo* cell = row->GroupCell();
  TkvViewParams params;
  cell->GetViewParams(params);
  const int line = std::max(Info()->GetFontHeight(params.Font), Info()->GetExpandButtonSize()) + 4;
  EXPECT_EQ(row->Bounds().Height(), 2 * line + 2 + row->GetBottomPartHeight());
  EXPECT_FALSE(row->HasSeparator());
  EXPECT_TRUE(cell->Borders().Contains(bBottom));
  EXPECT_EQ(cell->GetBorderWidth(bBottom), 2);
  EXPECT_EQ(cell->GetBorderColor(bBottom), Office11SchemeGroupLine());
  EXPECT_EQ(cell->AlignmentVert(), vaBottom);
  TRect content;
  cell->GetContentBounds(content);
  EXPECT_EQ(content.Bottom, cell->Bounds().Bottom - 2);
  const TRect button = row->ExpandButtonBounds();
  EXPECT_GE(button.Top, content.Top + content.Height() / 2) << "in the bottom text line";
  EXPECT_EQ(button.Top, (content.Top + content.Height() / 2 + content.Bottom - button.Height()) / 2);
}

// Grouped by Name and then Value, all expanded: the rows are A, 1, data, 2,
// data, B, 4, data. The second-level group row 1 lies one level indent in;
// its group cell starts there with the expand button in its first indent
// and the text after it; an expanded row's separator starts one indent
// further in, the piece under that indent painted as its level's indent.
TEST_F(GroupRowFixture, AStandardRowLaysItsCellButtonTextSeparatorAndFocusOutAfterItsLevelIndent) {
  value->SetGroupIndex(1);
  view->OptionsView()->SetRowSeparatorWidth(3);
  view->OptionsView()->SetRowSeparatorColor(clRed);
  view->DataController()->Groups()->FullExpand();
  Layout();
  const int indent = Info()->LevelIndent();
  TkvGridGroupRowViewInfo* row = GroupRow(1);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->Expanded());
  ASSERT_EQ(row->GroupRow()->Level(), 1);
  TkvGridGroupCellViewInfo* cell = row->GroupCell();
  const TRect bounds = cell->Bounds();
  EXPECT_EQ(bounds.Left, row->Bounds().Left + indent);
  EXPECT_EQ(bounds.Right, row->Bounds().Right);
  EXPECT_EQ(bounds.Top, row->Bounds().Top);
  EXPECT_EQ(bounds.Height(), row->Bounds().Height() - row->GetBottomPartHeight());
  EXPECT_EQ(cell->AlignmentVert(), vaCenter);
  TRect text, content;
  cell->GetTextBounds(text);
  cell->GetContentBounds(content);
  const TRect button = row->ExpandButtonBounds();
  EXPECT_GE(button.Left, bounds.Left);
  EXPECT_LE(button.Right, bounds.Left + indent) << "in the cell's first indent";
  EXPECT_LE(std::abs((button.Top + button.Bottom) - (content.Top + content.Bottom)), 1) << "centred in the cell";
  EXPECT_GE(text.Left, bounds.Left + indent) << "the text after the button's indent";
  TRect focus;
  row->GetFocusRectBounds(focus);
  EXPECT_EQ(focus.Bottom, content.Bottom);

  TRect separator;
  row->GetSeparatorBounds(separator);
  EXPECT_EQ(separator.Height(), 3);
  EXPECT_EQ(separator.Left, bounds.Left + indent) << "expanded: one indent further in";
  TBitmap bitmap;
  gridtest::PaintSite(view->GetSite(), bitmap);
  const TColorRef group = ColorToRGB(cell->Params().Color);
  ASSERT_NE(group, ColorToRGB(clRed));
  EXPECT_EQ(gridtest::PixelAt(bitmap, bounds.Left + 1, separator.Top + 1), group) << "painted as its level's indent";
  EXPECT_EQ(gridtest::PixelAt(bitmap, separator.Left + 5, separator.Top + 1), ColorToRGB(clRed));

  view->DataController()->Groups()->FullCollapse();
  view->DataController()->Groups()->ChangeExpanding(0, true, false);
  Layout();
  row = GroupRow(1);
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(row->Expanded());
  row->GetSeparatorBounds(separator);
  EXPECT_EQ(separator.Left, row->GroupCell()->Bounds().Left) << "collapsed: under the cell";
}

// A collapsed group row shows the footer of its own level only while group
// footers are always visible and its grouped column asks for them; the
// row's height can be sized while the view lets group rows be sized.
TEST_F(GroupRowFixture, ACollapsedRowShowsItsOwnFooterWhenAskedAndItsHeightIsSizedWithoutItsParts) {
  struct Case {
    TkvGridGroupFootersMode mode;
    bool columnFooters;
    bool shown;
  };
  for (const Case c : {Case{gfAlwaysVisible, true, true}, Case{gfAlwaysVisible, false, false},
                       Case{gfVisibleWhenExpanded, true, false}, Case{gfInvisible, true, false}}) {
    SCOPED_TRACE(int(c.mode) * 10 + int(c.columnFooters));
    view->OptionsView()->SetGroupFooters(c.mode);
    name->Options()->SetGroupFooters(c.columnFooters);
    Layout();
    TkvGridGroupRowViewInfo* row = GroupRow(0);
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->Expanded());
    EXPECT_EQ(row->HasFooter(0), c.shown);
  }

  view->OptionsView()->SetGroupFooters(gfInvisible);
  view->OptionsView()->SetRowSeparatorWidth(3);
  Layout();
  TkvGridGroupRowViewInfo* row = GroupRow(0);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->CanSize());
  view->OptionsCustomize()->SetGroupRowSizing(true);
  EXPECT_TRUE(row->CanSize());
  const int bottom = row->GetBottomPartHeight();
  ASSERT_GT(bottom, 0);
  row->SetRowHeight(60);
  EXPECT_EQ(view->OptionsView()->GroupRowHeight(), 60 - bottom);
  Layout();
  ASSERT_NE(GroupRow(0), nullptr);
  EXPECT_EQ(GroupRow(0)->Bounds().Height(), 60);
}

// Under a column without distribution a run narrower than its area keeps
// its width and stands where the column's GroupSummaryAlignment puts it;
// distributed, every cell of the run widens.
TEST_F(GroupRowFixture, AColumnsRunStandsByItsAlignmentOrWidensWhenDistributed) {
  view->OptionsView()->SetColumnAutoWidth(false);
  value->SetWidth(300);
  AddSummary(value, skSum);
  AddSummary(value, skMax);
  struct Case {
    TkvGridGroupSummaryLayout layout;
    TAlignment alignment;
  };
  for (const Case c : {Case{gslAlignWithColumns, taLeftJustify}, Case{gslAlignWithColumns, taRightJustify},
                       Case{gslAlignWithColumns, taCenter}, Case{gslAlignWithColumnsAndDistribute, taLeftJustify}}) {
    SCOPED_TRACE(int(c.layout) * 10 + int(c.alignment));
    view->OptionsView()->SetGroupSummaryLayout(c.layout);
    value->SetGroupSummaryAlignment(c.alignment);
    Layout();
    TkvGridGroupRowViewInfo* row = GroupRow(0);
    ASSERT_NE(row, nullptr);
    TkvGridGroupSummaryCellViewInfo* sum = row->SummaryCells(0);
    TkvGridGroupSummaryCellViewInfo* max = row->SummaryCells(1);
    int cellLeft = 0, cellWidth = 0, headerLeft = 0, headerWidth = 0;
    Info()->GetColumnCellBounds(value->VisibleIndex(), false, cellLeft, cellWidth);
    Info()->GetColumnCellBounds(value->VisibleIndex(), true, headerLeft, headerWidth);
    TRect text;
    row->GroupCell()->GetTextBounds(text);
    const int left = std::max(row->GroupCell()->GetTextRight() + 4, cellLeft + 2);
    const int right = std::min(text.Right, headerLeft + headerWidth - 2);
    ASSERT_GT(right - left, sum->CalculateWidth() + max->CalculateWidth() + 10) << "room to spare";
    EXPECT_EQ(max->Bounds().Left, sum->Bounds().Right);
    if (c.layout == gslAlignWithColumnsAndDistribute) {
      EXPECT_EQ(sum->Bounds().Left, left);
      EXPECT_EQ(max->Bounds().Right, right);
      EXPECT_GT(sum->Bounds().Width(), sum->TextWidth() + sum->SeparatorSpacer()->Bounds().Width());
      EXPECT_GT(max->Bounds().Width(), max->TextWidth());
      continue;
    }
    EXPECT_EQ(sum->Bounds().Width(), sum->CalculateWidth());
    EXPECT_EQ(max->Bounds().Width(), max->CalculateWidth());
    const int total = sum->Bounds().Width() + max->Bounds().Width();
    const int expected = c.alignment == taRightJustify ? right - total
                         : c.alignment == taCenter     ? left + (right - left - total) / 2
                                                       : left;
    EXPECT_EQ(sum->Bounds().Left, expected);
    EXPECT_EQ(sum->AlignmentHorz(), taLeftJustify) << "the text itself stays left";
  }
}

// A summary whose text fails to format keeps the text as far as it was set;
// the failure reaches the application's handler once the layout is over,
// once however often the rows are laid out and painted again, while the
// other group's text formats.
TEST_F(GroupRowFixture, ASummaryTextThatFailsIsReportedOnceAfterThePaint) {
  TkvDataSummaryItem* item = AddSummary(value, skSum);
  item->SetOnGetText(TkvDataSummaryItemGetTextEvent::Function(
      [](TkvDataSummaryItem*, const Variant& AValue, bool, String& AText) {
        if (VarToStr(AValue) != "3") return;
        AText = "3 von";
        throw EConvertError("Die Summe kann nicht gezeigt werden");
      },
      this));
  std::vector<String> reports;
  Application->SetOnException(TExceptionEvent::Function(
      [&](TObject*, const Exception& E) { reports.push_back(E.Message()); }, &reports));
  Layout();
  EXPECT_TRUE(reports.empty()) << "nothing is shown while the rows are laid out";
  ASSERT_NE(GroupRow(0), nullptr);
  ASSERT_NE(GroupRow(1), nullptr);
  EXPECT_EQ(GroupRow(0)->SummaryCells(0)->Text(), "3 von") << "the text as far as it was set";
  EXPECT_NE(GroupRow(1)->SummaryCells(0)->Text(), "3 von");
  for (int again = 0; again < 3; ++again) {
    Layout();
    grid->Repaint();
    Application->ProcessMessages();
  }
  Application->SetOnException(nullptr);
  EXPECT_EQ(reports, std::vector<String>{"Die Summe kann nicht gezeigt werden"});
}

TEST_F(GroupRowFixture, AClickOnASummaryHitsItsRow) {
  TkvDataSummaryItem* item = AddSummary(value, skSum);
  Layout();
  TkvGridGroupRowViewInfo* row = GroupRow(1);
  ASSERT_NE(row, nullptr);
  TkvGridGroupSummaryCellViewInfo* cell = row->SummaryCells(0);
  TkvCustomGridHitTest* hitTest = Info()->GetHitTest(cell->Bounds().TopLeft() + TPoint(1, 2));
  ASSERT_NE(hitTest, nullptr);
  ASSERT_EQ(hitTest->GetHitTestCode(), kvghtGroupSummary);
  auto* summary = static_cast<TkvGridGroupSummaryHitTest*>(hitTest);
  EXPECT_EQ(summary->SummaryItem, item);
  EXPECT_EQ(summary->GroupRow, row->GroupRow());
  EXPECT_EQ(summary->HitViewInfo(), row) << "the row acts on the click";
  EXPECT_EQ(summary->GetRecord(), row->GridRecord());
}

// Painted: the grsOffice11 row's 2-pixel line closes the group cell in the
// scheme's group line colour and its expand button stands in the bottom text
// line; an expanded standard row's bottom grid line starts at its children's
// indent, the group's colour left of it.
TEST_F(GroupRowFixture, TheGroupRowsLinesAndButtonArePaintedWhereTheirStyleSays) {
  view->OptionsView()->SetGroupRowStyle(grsOffice11);
  Layout();
  TBitmap bitmap;
  gridtest::PaintSite(view->GetSite(), bitmap);
  TkvGridGroupRowViewInfo* row = GroupRow(0);
  ASSERT_NE(row, nullptr);
  TkvGridGroupCellViewInfo* cell = row->GroupCell();
  const TRect bounds = cell->Bounds();
  const TColorRef line = ColorToRGB(Office11SchemeGroupLine());
  const TColorRef group = ColorToRGB(cell->Params().Color);
  ASSERT_NE(line, group);
  const int middle = (bounds.Left + bounds.Right) / 2;
  EXPECT_EQ(gridtest::PixelAt(bitmap, middle, bounds.Bottom - 1), line);
  EXPECT_EQ(gridtest::PixelAt(bitmap, middle, bounds.Bottom - 2), line);
  EXPECT_EQ(gridtest::PixelAt(bitmap, middle, bounds.Bottom - 3), group) << "the line is 2 pixels high";
  EXPECT_EQ(gridtest::PixelAt(bitmap, bounds.Left, bounds.Bottom - 1), line) << "under the button too";
  const TRect button = row->ExpandButtonBounds();
  EXPECT_TRUE(gridtest::HasInk(bitmap, button, cell->Params().Color)) << "the button is drawn";
  TRect above = button;
  OffsetRect(above, 0, -(bounds.Height() / 2));
  EXPECT_FALSE(gridtest::HasInk(bitmap, above, cell->Params().Color)) << "nothing in the top line's indent";

  view->OptionsView()->SetGroupRowStyle(grsStandard);
  view->OptionsView()->SetGridLines(glBoth);
  view->DataController()->Groups()->FullExpand();
  Layout();
  gridtest::PaintSite(view->GetSite(), bitmap);
  row = GroupRow(0);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->Expanded());
  const TRect standard = row->GroupCell()->Bounds();
  const int indent = Info()->LevelIndent();
  const TColorRef grid = ColorToRGB(Info()->GridLineColor());
  const TColorRef groupColour = ColorToRGB(row->GroupCell()->Params().Color);
  ASSERT_NE(grid, groupColour);
  EXPECT_EQ(gridtest::PixelAt(bitmap, standard.Left + 1, standard.Bottom - 1), groupColour);
  EXPECT_EQ(gridtest::PixelAt(bitmap, standard.Left + indent - 1, standard.Bottom - 1), groupColour);
  EXPECT_EQ(gridtest::PixelAt(bitmap, standard.Left + indent, standard.Bottom - 1), grid);
  EXPECT_EQ(gridtest::PixelAt(bitmap, standard.Right - 5, standard.Bottom - 1), grid);
}

}  // namespace
