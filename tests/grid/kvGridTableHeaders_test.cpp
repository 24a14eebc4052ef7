// The column containers above the rows, measured with a fake look-and-feel
// painter: column widths shared out automatically and their limits while
// sizing, the drop zones, the areas inside a column header, the border a
// header leaves to its neighbour, the header height, and the group-by box's
// staircase, connectors and hint.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/grid/GridTestTableParts.h"

namespace {

using namespace gridtest;

struct HeaderFixture : PartsFixture {
  TkvGridHeaderViewInfo* Header() const { return Info()->Header(); }
  TkvGridColumnHeaderViewInfo* HeaderItem(int AIndex) const { return Header()->GetItem(AIndex); }
  // The widths the columns get; a header's bounds reach one border further
  // left over its neighbour's border.
  std::vector<int> HeaderWidths() const {
    std::vector<int> widths;
    for (int i = 0; i < Header()->Count(); ++i) widths.push_back(HeaderItem(i)->CalculateWidth());
    return widths;
  }
};

TEST_F(HeaderFixture, AutoWidthsShareTheContentWidthInProportionAndFixedColumnsKeepTheirs) {
  struct Case {
    const char* name;
    std::vector<int> widths;
    int fixedIndex;  // -1: none
    int firstMinWidth;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"no fixed column", {100, 100, 200}, -1, 20, {200, 200, 400}},
      {"the first one fixed", {100, 100, 200}, 0, 20, {100, 233, 467}},
      {"one whose share is below its least width", {100, 500, 500}, -1, 100, {100, 350, 350}},
  };
  view->OptionsView()->SetColumnAutoWidth(true);
  view->OptionsView()->SetGroupByBox(false);
  std::vector<TkvGridColumn*> columns;
  for (int i = 0; i < 3; ++i) columns.push_back(AddColumn("C" + IntToStr(i), 100));
  for (const Case& c : cases) {
    columns[0]->SetMinWidth(c.firstMinWidth);
    for (int i = 0; i < 3; ++i) {
      columns[static_cast<std::size_t>(i)]->Options()->SetHorzSizing(i != c.fixedIndex);
      columns[static_cast<std::size_t>(i)]->SetWidth(c.widths[static_cast<std::size_t>(i)]);
    }
    Layout();
    ASSERT_EQ(Info()->GetContentWidth(), 800) << c.name;
    EXPECT_EQ(HeaderWidths(), c.expected) << c.name;
    EXPECT_EQ(Header()->Bounds().Width(), 800) << c.name << ": the header is as wide as its columns";
    EXPECT_EQ(HeaderItem(1)->Bounds().Left, HeaderItem(0)->Bounds().Right - 1) << c.name << ": one shared border";
  }
}

TEST_F(HeaderFixture, WhileSizingAColumnItsLargestWidthLeavesTheOthersTheirRoom) {
  view->OptionsView()->SetGroupByBox(false);
  TkvGridColumn* a = AddColumn("A", 100);
  TkvGridColumn* b = AddColumn("B", 100);
  TkvGridColumn* c = AddColumn("C", 200);
  a->SetMinWidth(30);
  b->SetMinWidth(40);
  c->SetMinWidth(50);
  Layout();
  EXPECT_EQ(HeaderItem(1)->GetMaxWidth(), INT_MAX) << "without automatic widths there is no limit";

  view->OptionsView()->SetColumnAutoWidth(true);
  Layout();
  ASSERT_EQ(HeaderWidths(), (std::vector<int>{200, 200, 400}));
  struct Case {
    int index;
    int expected;
  };
  const Case cases[] = {
      {0, 800 - 40 - 50},   // the columns to its right at their least widths
      {1, 800 - 200 - 50},  // the first column's current width, the third one's least
      {2, 800 - 30 - 40},   // the last one: every other column at its least width
  };
  for (const Case& k : cases) EXPECT_EQ(HeaderItem(k.index)->GetMaxWidth(), k.expected) << k.index;
}

// While a column is sized by the user, it and the columns left of it keep
// their widths and only those right of it share the rest; the last column
// sized keeps only its own.
TEST_F(HeaderFixture, WhileSizingAColumnItAndTheColumnsLeftOfItKeepTheirWidths) {
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetColumnAutoWidth(true);
  std::vector<TkvGridColumn*> columns;
  for (int w : {200, 300, 300}) columns.push_back(AddColumn("C", w));
  auto* controller = static_cast<TkvGridTableController*>(view->Controller());
  struct Case {
    int sized;  // -1: none
    std::vector<int> widths;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {-1, {200, 300, 300}, {200, 300, 300}},
      {-1, {100, 100, 200}, {200, 200, 400}},
      {1, {200, 300, 100}, {200, 300, 300}},  // the first keeps its width, the last takes the rest
      {0, {100, 100, 200}, {100, 233, 467}},
      {2, {100, 100, 300}, {250, 250, 300}},  // the last: the others share what it leaves
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < 3; ++i) columns[i]->SetWidth(c.widths[i]);
    controller->SetForcingWidthItem(c.sized < 0 ? nullptr : columns[static_cast<std::size_t>(c.sized)]);
    Layout();
    EXPECT_EQ(HeaderWidths(), c.expected) << "sized " << c.sized;
  }
  controller->SetForcingWidthItem(nullptr);
}

// The controller's pressed column shows its header pressed, in the header
// and in the group-by box.
TEST_F(HeaderFixture, ThePressedColumnsHeadersShowPressed) {
  TkvGridColumn* a = AddColumn("A", 100);
  TkvGridColumn* b = AddColumn("B", 100);
  TkvGridColumn* c = AddColumn("C", 100);
  c->SetGroupIndex(0);
  c->SetVisible(true);
  Layout();
  auto* controller = static_cast<TkvGridTableController*>(view->Controller());
  TkvGridGroupByBoxViewInfo* box = Info()->GroupByBox();
  ASSERT_EQ(box->Count(), 1);
  for (TkvGridColumn* pressed : {a, c, static_cast<TkvGridColumn*>(nullptr)}) {
    controller->SetPressedColumn(pressed);
    EXPECT_EQ(controller->PressedColumn(), pressed);
    for (int i = 0; i < Header()->Count(); ++i) {
      TkvGridColumnHeaderViewInfo* item = HeaderItem(i);
      EXPECT_EQ(item->IsPressed(), item->Column() == pressed) << item->Column()->Caption();
    }
    EXPECT_EQ(box->GetItem(0)->IsPressed(), pressed == c);
  }
  // A pressed column that goes is no longer held.
  controller->SetPressedColumn(b);
  delete b;
  EXPECT_EQ(controller->PressedColumn(), nullptr);
}

TEST_F(HeaderFixture, APointGivesTheZoneBeforeTheItemWhoseMiddleItLiesLeftOf) {
  view->OptionsView()->SetGroupByBox(false);
  AddColumn("A", 100);
  AddColumn("B", 100);
  Layout();
  const TRect& header = Header()->Bounds();
  ASSERT_EQ(header.Left, 0);
  const int y = header.Top + 5;
  struct Case {
    TPoint point;
    int zone;  // -1: none
  };
  const Case cases[] = {
      // The second header's bounds are 99 to 200: its middle is 149.
      {TPoint(10, y), 0},   {TPoint(49, y), 0},  {TPoint(50, y), 1},  {TPoint(148, y), 1},
      {TPoint(149, y), 2},  {TPoint(700, y), 2},  // right of the last header, inside the view
      {TPoint(10, header.Top - 15), 0},           // the zones reach 15 pixels above the header
      {TPoint(10, header.Top - 16), -1},          {TPoint(10, header.Bottom + 15), -1},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TkvGridItemContainerZone> zone(Header()->GetZone(c.point));
    EXPECT_EQ(zone ? zone->ItemIndex : -1, c.zone) << c.point.X << "," << c.point.Y;
  }
  view->OptionsView()->SetHeader(false);
  Layout();
  std::unique_ptr<TkvGridItemContainerZone> hidden(Header()->GetZone(TPoint(10, Header()->Bounds().Top)));
  EXPECT_EQ(hidden, nullptr) << "a hidden container has no zones";
}

TEST_F(HeaderFixture, TheLeftmostHeaderTakesTheGroupIndentsAndTheRowsStillGetTheColumnWidths) {
  TkvGridColumn* a = AddColumn("A", 100);
  AddColumn("B", 100);
  TkvGridColumn* g1 = AddColumn("G1", 80);
  TkvGridColumn* g2 = AddColumn("G2", 80);
  Layout();
  EXPECT_EQ(HeaderItem(0)->Bounds().Width(), 100);
  g1->SetGroupIndex(0);
  g2->SetGroupIndex(1);
  Layout();
  ASSERT_EQ(view->VisibleColumns(0), a) << "grouping hides the grouped columns";
  EXPECT_EQ(HeaderItem(0)->Bounds().Width(), 100 + 2 * kPartsLevelIndent);
  EXPECT_EQ(HeaderItem(0)->GetMinWidth(), a->MinWidth() + 2 * kPartsLevelIndent);
  EXPECT_EQ(HeaderItem(1)->CalculateWidth(), 100);

  view->OptionsView()->SetHeader(false);
  Layout();
  EXPECT_EQ(Header()->PartHeight(), 0);
  EXPECT_EQ(HeaderItem(1)->CalculateWidth(), 100) << "a hidden header still lays its columns out";
  EXPECT_EQ(HeaderItem(1)->Bounds().Left, 100 + 2 * kPartsLevelIndent - 1);
  EXPECT_EQ(Info()->GetDataWidth(), 100 + 2 * kPartsLevelIndent + 100 + 80 + 80);
}

TEST_F(HeaderFixture, AHeaderLeavesTheLeftBorderToItsNeighbourAndSharesItsLine) {
  view->OptionsView()->SetGroupByBox(false);
  AddColumn("A", 100);
  AddColumn("B", 100);
  Layout();
  // The fake painter draws no left border next to a left neighbour.
  EXPECT_TRUE(HeaderItem(0)->Borders().Contains(bLeft));
  EXPECT_FALSE(HeaderItem(1)->Borders().Contains(bLeft));
  EXPECT_EQ(HeaderItem(0)->AdditionalLeftOffset(), 0);
  EXPECT_EQ(HeaderItem(1)->AdditionalLeftOffset(), 1);
  EXPECT_EQ(HeaderItem(1)->Bounds().Left, 99) << "widened over the first header's right border";
  EXPECT_EQ(HeaderItem(1)->Bounds().Right, 200);
}

TEST_F(HeaderFixture, HeaderHeightFixesTheHeaderAndTheIndicatorsHeaderItem) {
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetIndicator(true);
  AddColumn("A", 100);
  view->OptionsView()->SetHeaderHeight(40);
  Layout();
  EXPECT_EQ(Header()->PartHeight(), 40);
  EXPECT_EQ(HeaderItem(0)->Bounds().Height(), 40);
  TkvGridIndicatorViewInfo* indicator = Info()->Indicator();
  ASSERT_GE(indicator->Count(), 1);
  EXPECT_EQ(indicator->Items(0)->ClassType(), TkvGridIndicatorHeaderItemViewInfo::StaticClass());
  EXPECT_EQ(indicator->Items(0)->Bounds(), TRect(0, Header()->Bounds().Top, 12, Header()->Bounds().Top + 40));
  EXPECT_EQ(Header()->Bounds().Left, 12) << "the header starts right of the indicator";

  view->OptionsView()->SetHeaderHeight(0);
  Layout();
  EXPECT_EQ(Header()->PartHeight(), HeaderItem(0)->CalculateHeight()) << "without it the captions decide";
}

TEST_F(HeaderFixture, TheAreasTakeTheirPlacesBesideTheCaption) {
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetHeaderHeight(30);
  TkvGridColumn* column = AddColumn("Name", 200);
  column->SetHeaderAlignmentHorz(taCenter);
  column->SetHeaderGlyphAlignmentHorz(taCenter);
  std::unique_ptr<TBitmap> glyph(new TBitmap());
  glyph->SetSize(10, 6);
  column->SetHeaderGlyph(glyph.get());
  column->SetSortOrder(soAscending);
  Layout();
  TkvGridColumnHeaderViewInfo* header = HeaderItem(0);
  auto* mark = header->FindArea(TkvGridColumnHeaderSortingMarkViewInfo::StaticClass());
  auto* image = header->FindArea(TkvGridColumnHeaderGlyphViewInfo::StaticClass());
  auto* edge = header->FindArea(TkvGridColumnHeaderHorzSizingEdgeViewInfo::StaticClass());
  ASSERT_TRUE(mark && image && edge);

  // The cell's own text bounds: the content (1-pixel borders) less 2 pixels.
  const TRect& bounds = header->Bounds();
  const TRect text(bounds.Left + 3, bounds.Top + 3, bounds.Right - 3, bounds.Bottom - 3);
  EXPECT_EQ(mark->Bounds(), TRect(text.Right - 16, text.Top + (text.Height() - 8) / 2, text.Right,
                                  text.Top + (text.Height() - 8) / 2 + 8))
      << "the sorting mark ends at the right of the text area, centred vertically";
  const int captionWidth = header->TextWidthWithOffset();
  const int free = (text.Right - 16) - text.Left - 10 - captionWidth;
  ASSERT_GT(free, 0);
  EXPECT_EQ(image->Bounds().Left, text.Left + free / 2) << "glyph and caption centred together";
  EXPECT_EQ(image->Bounds().Width(), 10);
  EXPECT_EQ(header->TextAreaBounds().Left, image->Bounds().Right) << "the caption follows the glyph";
  EXPECT_EQ(header->TextAreaBounds().Right, header->TextAreaBounds().Left + captionWidth - 2)
      << "the caption's width, less 2 pixels before the sorting mark";
  EXPECT_EQ(edge->Bounds(), TRect(bounds.Right - 4, bounds.Top, bounds.Right + 4, bounds.Bottom))
      << "the sizing edge straddles the header's right border";

  column->SetWidth(40);
  Layout();
  header = HeaderItem(0);
  image = header->FindArea(TkvGridColumnHeaderGlyphViewInfo::StaticClass());
  mark = header->FindArea(TkvGridColumnHeaderSortingMarkViewInfo::StaticClass());
  EXPECT_EQ(image->Bounds().Left, header->Bounds().Left + 3) << "too narrow: the glyph stands at the left";
  EXPECT_EQ(header->TextAreaBounds().Left, image->Bounds().Right);
  EXPECT_EQ(header->TextAreaBounds().Right, mark->Bounds().Left - 2) << "the caption ends 2 pixels before the mark";

  column->SetSortOrder(soNone);
  column->SetHeaderGlyph(nullptr);
  Layout();
  EXPECT_EQ(HeaderItem(0)->FindArea(TkvGridColumnHeaderSortingMarkViewInfo::StaticClass()), nullptr);
  EXPECT_EQ(HeaderItem(0)->FindArea(TkvGridColumnHeaderGlyphViewInfo::StaticClass()), nullptr);
}

TEST_F(HeaderFixture, ThePointsOfAHeaderHitItsSizingEdgeOrItself) {
  view->OptionsView()->SetGroupByBox(false);
  AddColumn("A", 100);
  TkvGridColumn* b = AddColumn("B", 100);
  b->Options()->SetHorzSizing(false);
  Layout();
  const int y = Header()->Bounds().Top + 5;
  struct Case {
    int x;
    int code;
    int column;
  };
  const Case cases[] = {
      {95, kvghtColumnHeader, 0},        {96, kvghtColumnHeaderHorzSizingEdge, 0},
      {103, kvghtColumnHeaderHorzSizingEdge, 0}, {104, kvghtColumnHeader, 1},
      {199, kvghtColumnHeader, 1},  // a column that cannot be sized has no edge
  };
  for (const Case& c : cases) {
    TkvCustomGridHitTest* hitTest = Header()->GetHitTest(TPoint(c.x, y));
    ASSERT_NE(hitTest, nullptr) << c.x;
    EXPECT_EQ(hitTest->GetHitTestCode(), c.code) << c.x;
    if (auto* columnHitTest = dynamic_cast<TkvGridColumnHitTest*>(hitTest)) {
      EXPECT_EQ(columnHitTest->Column, view->VisibleColumns(c.column)) << c.x;
      EXPECT_EQ(columnHitTest->ColumnContainerKind, ckHeader) << c.x;
    }
  }
}

TEST_F(HeaderFixture, TheGroupByBoxStaircasesItsColumnsAndJoinsThemWithConnectors) {
  AddColumn("A", 100);
  TkvGridColumn* g1 = AddColumn("Group one", 80);
  TkvGridColumn* g2 = AddColumn("Two", 80);
  Layout();
  TkvGridGroupByBoxViewInfo* box = Info()->GroupByBox();
  EXPECT_EQ(box->Text(), "Drag a column header here to group by that column");
  TRect textBounds;
  box->GetTextBounds(textBounds);
  EXPECT_EQ(textBounds.Left, box->Bounds().Left + 6);
  EXPECT_EQ(box->PartHeight(), Info()->GetFontHeight(box->Params().Font) + 4 + 2 + 16);

  g1->SetGroupIndex(0);
  g2->SetGroupIndex(1);
  Layout();
  box = Info()->GroupByBox();
  EXPECT_EQ(box->Text(), "");
  ASSERT_EQ(box->Count(), 2);
  const int h = box->ItemHeight();
  EXPECT_EQ(box->PartHeight(), h / 2 * 3 + h % 2 + 16);
  const TRect& first = box->GetItem(0)->Bounds();
  const TRect& second = box->GetItem(1)->Bounds();
  EXPECT_EQ(first.Left, box->Bounds().Left + 6);
  EXPECT_EQ(first.Top, box->Bounds().Top + 8);
  EXPECT_EQ(second.Left, first.Right + 4);
  EXPECT_EQ(second.Top, first.Top + h / 2);
  EXPECT_EQ(first.Width(), box->GetItem(0)->GetBestFitWidth()) << "a grouping column's header has its best fit";
  EXPECT_GT(first.Width(), second.Width()) << "the longer caption";
  TRect vert, horz;
  box->GetConnectorBounds(0, vert, horz);
  EXPECT_EQ(vert, TRect(first.Right - 8, first.Bottom, first.Right - 7, first.Bottom + 4));
  EXPECT_EQ(horz, TRect(first.Right - 8, first.Bottom + 3, first.Right + 4, first.Bottom + 4));
  EXPECT_EQ(horz.Right, second.Left) << "the line reaches the next header";

  TkvCustomGridHitTest* hitTest = box->GetHitTest(TPoint(first.Left + 2, first.Top + 2));
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(static_cast<TkvGridColumnHitTest*>(hitTest)->ColumnContainerKind, ckGroupByBox);
}

}  // namespace
