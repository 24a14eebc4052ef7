// The summaries below the rows and the indicator, measured with a fake
// look-and-feel painter: footer rows with and without several summaries per
// column, the cells under their headers, the group footers of a row and
// their levels, a summary text that fails to format, the indicator's
// glyph kinds, its header item and the rows' sizing edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/kvDataStorage.h"
#include "tests/grid/GridTestTableParts.h"

namespace {

using namespace gridtest;

struct FooterFixture : PartsFixture {
  TkvGridFooterViewInfo* Footer() const { return Info()->Footer(); }
  TkvDataSummary* Summary() const { return view->GetDataController()->Summary(); }
  TkvGridColumn* AddFloatColumn(const String& ACaption, int AWidth) {
    TkvGridColumn* column = AddColumn(ACaption, AWidth);
    column->DataBinding()->SetValueTypeClass(TkvFloatValueType::StaticClass());
    return column;
  }
  void SetValues(TkvGridColumn* AColumn, const std::vector<double>& AValues) {
    TkvCustomDataController* data = view->DataController();
    data->BeginUpdate();
    if (data->GetRecordCount() < static_cast<int>(AValues.size())) data->SetRecordCount(static_cast<int>(AValues.size()));
    for (std::size_t i = 0; i < AValues.size(); ++i) data->SetValue(static_cast<int>(i), AColumn->Index(), AValues[i]);
    data->EndUpdate();
  }
  TkvDataSummaryItem* AddFooterItem(TObject* ALink, TkvSummaryKind AKind) {
    return Summary()->FooterSummaryItems()->AddItem(ALink, spFooter, AKind, "");
  }
};

TEST_F(FooterFixture, SeveralSummariesOfAColumnStandOneBelowTheOtherOnlyWhenAllowed) {
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetFooter(true);
  TkvGridColumn* a = AddFloatColumn("A", 100);
  TkvGridColumn* b = AddFloatColumn("B", 100);
  SetValues(a, {1.5, 2.5, 3});
  SetValues(b, {10, 20, 30});
  AddFooterItem(a, skSum);
  AddFooterItem(b, skMax);
  AddFooterItem(a, skCount);
  struct Case {
    bool multi;
    int rows;
    std::vector<String> texts;
  };
  const Case cases[] = {
      {false, 1, {"7,00", "MAX=30,00"}},
      {true, 2, {"7,00", "MAX=30,00", "3"}},
  };
  for (const Case& c : cases) {
    view->OptionsView()->SetFooterMultiSummaries(c.multi);
    Layout();
    TkvGridFooterViewInfo* footer = Footer();
    ASSERT_EQ(footer->RowCount(), c.rows) << c.multi;
    const int rowHeight = footer->RowHeight();
    EXPECT_EQ(footer->PartHeight(), 1 + c.rows * rowHeight + 1 + 1) << "borders, rows and the separator line";
    ASSERT_EQ(footer->Count(), static_cast<int>(c.texts.size()));
    for (int i = 0; i < footer->Count(); ++i) EXPECT_EQ(footer->GetItem(i)->Text(), c.texts[i]) << i;
    TRect area;
    footer->GetItemsAreaBounds(area);
    EXPECT_EQ(area.Top, footer->Bounds().Top + 1 + 1);
    // Each cell sits inset by the cell offset under its column's header.
    EXPECT_EQ(footer->GetItem(0)->Bounds(), TRect(area.Left + 1, area.Top + 1, 100 - 1, area.Top + rowHeight - 1));
    EXPECT_EQ(footer->GetItem(1)->Bounds(), TRect(100 + 1, area.Top + 1, 199 - 1, area.Top + rowHeight - 1));
    if (c.multi) {
      EXPECT_EQ(footer->GetItem(2)->Bounds().Top, footer->GetItem(0)->Bounds().Top + rowHeight) << "the next row";
    }
  }
}

TEST_F(FooterFixture, OnlySummariesOfVisibleColumnsShowAndAnEmptyFooterKeepsOneRow) {
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetFooter(true);
  TkvGridColumn* shown = AddFloatColumn("Shown", 100);
  TkvGridColumn* hidden = AddFloatColumn("Hidden", 100);
  Layout();
  EXPECT_EQ(Footer()->Count(), 0);
  EXPECT_EQ(Footer()->RowCount(), 1);
  EXPECT_EQ(Footer()->PartHeight(), 1 + Footer()->RowHeight() + 1 + 1);

  hidden->SetVisible(false);
  AddFooterItem(hidden, skSum);
  AddFooterItem(nullptr, skSum);
  TkvDataSummaryItem* group = AddFooterItem(shown, skSum);
  AddFooterItem(shown, skMin)->SetPosition(spGroup);
  Layout();
  ASSERT_EQ(Footer()->Count(), 1);
  EXPECT_EQ(static_cast<TkvGridFooterCellViewInfo*>(Footer()->GetItem(0))->SummaryItem(), group);

  TkvCustomGridHitTest* hitTest = Footer()->GetHitTest(Footer()->GetItem(0)->Bounds().TopLeft() + TPoint(2, 2));
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->GetHitTestCode(), kvghtFooterCell);
  EXPECT_EQ(static_cast<TkvGridFooterCellHitTest*>(hitTest)->SummaryItem, group);
  EXPECT_EQ(static_cast<TkvGridFooterCellHitTest*>(hitTest)->Column, shown);
}

// A summary text whose formatting fails keeps what was set, the failure
// reaches the application's handler once the event is over, and laying out
// and painting again does not report it again.
TEST_F(FooterFixture, ASummaryTextThatFailsIsReportedOnceAfterTheLayout) {
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetFooter(true);
  TkvGridColumn* a = AddFloatColumn("A", 100);
  SetValues(a, {1, 2});
  TkvDataSummaryItem* item = AddFooterItem(a, skSum);
  bool failing = true;
  item->SetOnGetText(TkvDataSummaryItemGetTextEvent::Function(
      [&](TkvDataSummaryItem*, const Variant&, bool, String& AText) {
        if (!failing) return;
        AText = "3 of";
        throw EConvertError("The total cannot be shown");
      },
      &failing));
  std::vector<String> reports;
  Application->SetOnException(TExceptionEvent::Function(
      [&](TObject*, const Exception& E) { reports.push_back(E.Message()); }, &reports));

  Layout();
  EXPECT_TRUE(reports.empty()) << "nothing is shown while the view is laid out";
  EXPECT_EQ(Footer()->GetItem(0)->Text(), "3 of") << "the text as far as it was set";
  Layout();
  grid->Repaint();
  Application->ProcessMessages();
  Layout();
  Application->ProcessMessages();
  EXPECT_EQ(reports, std::vector<String>{"The total cannot be shown"});

  failing = false;
  Layout();
  EXPECT_EQ(Footer()->GetItem(0)->Text(), "3,00");
  failing = true;
  Layout();
  Application->ProcessMessages();
  Application->SetOnException(nullptr);
  EXPECT_EQ(reports.size(), 2u) << "failing again after a good text is reported again";
}

TEST_F(FooterFixture, GroupFootersStandBelowTheRowInnermostFirstEachIndentedToItsLevel) {
  view->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  TkvGridColumn* value = AddFloatColumn("Value", 100);
  TkvGridColumn* outer = AddColumn("Outer", 80);
  TkvGridColumn* inner = AddColumn("Inner", 80);
  SetValues(value, {1, 2, 4});
  TkvCustomDataController* data = view->DataController();
  data->BeginUpdate();
  for (int r = 0; r < 3; ++r) {
    data->SetValue(r, outer->Index(), Variant(String("o")));
    data->SetValue(r, inner->Index(), Variant(String(r < 2 ? "i" : "j")));
  }
  data->EndUpdate();
  value->Summary()->SetGroupFooterKind(skSum);
  outer->SetGroupIndex(0);
  inner->SetGroupIndex(1);
  static_cast<TkvCustomGridTableViewData*>(view->ViewData())->ExpandAll(true);
  // Rows: o (0), i (1), 1 (2), 2 (3), j (4), 4 (5); the last row ends both groups.
  view->rowFooters = {{}, {}, {}, {0}, {}, {0, 1}};
  Layout();
  auto* rows = Info()->RecordsViewInfo();
  ASSERT_GE(rows->Count(), 6);
  auto* endOfI = static_cast<TPartsRowViewInfo*>(rows->Items(3));
  auto* last = static_cast<TPartsRowViewInfo*>(rows->Items(5));
  ASSERT_EQ(endOfI->footers->Count(), 1);
  ASSERT_EQ(last->footers->Count(), 2);

  TkvGridRowFooterViewInfo* innerFooter = last->footers->Items(0);
  TkvGridRowFooterViewInfo* outerFooter = last->footers->Items(1);
  EXPECT_EQ(innerFooter->LevelIndex(), 0);
  EXPECT_EQ(innerFooter->GroupLevel(), 1);
  EXPECT_EQ(outerFooter->GroupLevel(), 0);
  const TRect& row = last->Bounds();
  EXPECT_EQ(innerFooter->Bounds().Left, row.Left + 2 * kPartsLevelIndent);
  EXPECT_EQ(innerFooter->Bounds().Top, row.Top + kPartsRowHeight);
  EXPECT_EQ(outerFooter->Bounds().Left, row.Left + kPartsLevelIndent);
  EXPECT_EQ(outerFooter->Bounds().Top, innerFooter->Bounds().Bottom);
  EXPECT_EQ(row.Bottom, outerFooter->Bounds().Bottom) << "the row holds its footers";
  int top = 0;
  ASSERT_TRUE(last->footers->GetLevelTop(1, top));
  EXPECT_EQ(top, outerFooter->Bounds().Top);
  EXPECT_FALSE(last->footers->GetLevelTop(2, top));

  ASSERT_EQ(innerFooter->Count(), 1);
  ASSERT_EQ(outerFooter->Count(), 1);
  EXPECT_EQ(innerFooter->GetItem(0)->Text(), "4,00") << "the sum of group j";
  EXPECT_EQ(outerFooter->GetItem(0)->Text(), "7,00") << "the sum of group o";
  EXPECT_EQ(endOfI->footers->Items(0)->GetItem(0)->Text(), "3,00") << "the sum of group i";
  EXPECT_EQ(innerFooter->GetItem(0)->Bounds().Left, innerFooter->Bounds().Left + 1 + 1)
      << "the leftmost cell starts inside the footer's border";

  TkvCustomGridHitTest* hitTest = last->footers->GetHitTest(innerFooter->GetItem(0)->Bounds().TopLeft() + TPoint(2, 2));
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->GetHitTestCode(), kvghtGroupFooterCell);

  // A failing group footer text shows nothing.
  TkvDataSummaryItem* groupItem = Summary()->GetGroupSummaryItems(1)->GetItem(0);
  groupItem->SetOnGetText(TkvDataSummaryItemGetTextEvent::Function(
      [](TkvDataSummaryItem*, const Variant&, bool, String& AText) {
        AText = "half";
        throw EConvertError("no");
      },
      &top));
  int reports = 0;
  Application->SetOnException(TExceptionEvent::Function([&](TObject*, const Exception&) { ++reports; }, &reports));
  Layout();
  Application->ProcessMessages();
  Application->SetOnException(nullptr);
  groupItem->SetOnGetText(nullptr);
  last = static_cast<TPartsRowViewInfo*>(Info()->RecordsViewInfo()->Items(5));
  EXPECT_EQ(last->footers->Items(0)->GetItem(0)->Text(), "");
  EXPECT_EQ(reports, 1);
}

TEST_F(FooterFixture, TheFooterAndAGroupFooterTakeTheFooterStyleTheEventsGiveForTheirRowAndLevel) {
  view->OptionsView()->SetFooter(true);
  view->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  TkvGridColumn* value = AddFloatColumn("Value", 100);
  TkvGridColumn* group = AddColumn("Group", 80);
  SetValues(value, {1, 2});
  TkvCustomDataController* data = view->DataController();
  data->BeginUpdate();
  for (int r = 0; r < 2; ++r) data->SetValue(r, group->Index(), Variant(String("g")));
  data->EndUpdate();
  value->Summary()->SetGroupFooterKind(skSum);
  group->SetGroupIndex(0);
  static_cast<TkvCustomGridTableViewData*>(view->ViewData())->ExpandAll(true);
  // Rows: g (0), 1 (1), 2 (2); the last row ends the group.
  view->rowFooters = {{}, {}, {0}};
  TComponent owner(nullptr);
  auto* viewStyle = new TkvStyle(&owner);
  viewStyle->SetColor(clMaroon);
  auto* groupStyle = new TkvStyle(&owner);
  groupStyle->SetColor(clNavy);
  std::vector<String> heard;
  view->Styles()->SetOnGetFooterStyleEx(TkvGridGetFooterStyleExEvent::Function(
      [&](TkvGridTableView*, TkvCustomGridRow* ARow, TkvGridColumn* AColumn, int ALevel, TkvStyle*& AStyle) {
        if (AColumn) return;  // a cell's
        heard.push_back((ARow ? "row " + IntToStr(ARow->Index()) : String("no row")) + ", level " + IntToStr(ALevel));
        AStyle = ALevel < 0 ? viewStyle : groupStyle;
      },
      &heard));
  Layout();
  view->Styles()->SetOnGetFooterStyleEx({});
  auto* last = static_cast<TPartsRowViewInfo*>(Info()->RecordsViewInfo()->Items(2));
  ASSERT_EQ(last->footers->Count(), 1);
  EXPECT_EQ(Footer()->Params().Color, clMaroon);
  EXPECT_EQ(last->footers->Items(0)->Params().Color, clNavy);
  EXPECT_NE(std::find(heard.begin(), heard.end(), "no row, level -1"), heard.end());
  EXPECT_NE(std::find(heard.begin(), heard.end(), "row 2, level 0"), heard.end());
}

struct IndicatorFixture : FooterFixture {
  TkvGridIndicatorViewInfo* Indicator() const { return Info()->Indicator(); }
  TPartsRowViewInfo* Row(int AIndex) const {
    return static_cast<TPartsRowViewInfo*>(Info()->RecordsViewInfo()->Items(AIndex));
  }
};

TEST_F(IndicatorFixture, TheIndicatorStandsLeftOfTheHeaderRowsAndFooter) {
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetFooter(true);
  AddFloatColumn("A", 100);
  SetRecordCount(3);
  Layout();
  EXPECT_FALSE(Indicator()->GetVisible());
  EXPECT_EQ(Indicator()->CalculateWidth(), 0);

  view->OptionsView()->SetIndicator(true);
  // Every item of the indicator, the footer's too, takes the indicator's
  // look; the footer's own style is for its cells.
  TComponent owner(nullptr);
  auto* indicatorStyle = new TkvStyle(&owner);
  indicatorStyle->SetColor(clTeal);
  auto* footerStyle = new TkvStyle(&owner);
  footerStyle->SetColor(clMaroon);
  view->Styles()->SetIndicator(indicatorStyle);
  view->Styles()->SetFooter(footerStyle);
  Layout();
  TkvGridIndicatorViewInfo* indicator = Indicator();
  TkvGridHeaderViewInfo* header = Info()->Header();
  TkvGridFooterViewInfo* footer = Footer();
  EXPECT_EQ(indicator->Bounds(), TRect(0, header->Bounds().Top, 12, footer->Bounds().Bottom));
  ASSERT_EQ(indicator->Count(), 2 + 3) << "header and footer items, one item per row";
  TRect rowItem;
  indicator->GetRowItemBounds(Row(1)->GridRecord(), rowItem);
  EXPECT_EQ(rowItem, TRect(0, Row(1)->Bounds().Top, 12, Row(1)->Bounds().Bottom));
  bool footerItemFound = false;
  for (int i = 0; i < indicator->Count(); ++i)
    if (auto* item = dynamic_cast<TkvGridIndicatorFooterItemViewInfo*>(indicator->Items(i))) {
      footerItemFound = true;
      EXPECT_EQ(item->Bounds(), TRect(0, footer->Bounds().Top, 12, footer->Bounds().Bottom));
      EXPECT_EQ(item->GetBorderWidth(bTop), 1 + 1) << "the top border widened by the separator";
      EXPECT_EQ(item->Params().Color, clTeal);
    }
  EXPECT_TRUE(footerItemFound);
  EXPECT_EQ(footer->Params().Color, clMaroon);
  view->Styles()->SetIndicator(nullptr);
  view->Styles()->SetFooter(nullptr);
}

TEST_F(IndicatorFixture, QuickCustomizationShowsTheIndicatorWithTheColumnsHint) {
  view->OptionsView()->SetGroupByBox(false);
  AddColumn("A", 100);
  view->OptionsCustomize()->SetItemsQuickCustomization(true);
  Layout();
  ASSERT_TRUE(Indicator()->GetVisible());
  EXPECT_EQ(Indicator()->CalculateWidth(), view->OptionsView()->IndicatorWidth());
  auto* item = dynamic_cast<TkvGridIndicatorHeaderItemViewInfo*>(Indicator()->Items(0));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->HasHint());
  EXPECT_TRUE(item->GetHotTrack());
  String hint;
  item->GetHintText(hint);
  EXPECT_EQ(hint, "Click here to show/hide/move columns");
  TRect hintBounds;
  item->GetHintTextBounds(TPoint(), hintBounds);
  TRect expected = item->Bounds();
  OffsetRect(expected, 0, item->Bounds().Height() + 5);
  EXPECT_EQ(hintBounds, expected);
  EXPECT_EQ(Indicator()->GetHitTest(item->Bounds().TopLeft() + TPoint(2, 2))->GetHitTestCode(), kvghtIndicatorHeader);
}

TEST_F(IndicatorFixture, ARowsGlyphTellsItsFocusSelectionAndKind) {
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetIndicator(true);
  AddColumn("A", 100);
  SetRecordCount(3);
  Layout();
  auto glyphOf = [&](int ARow) {
    TRect bounds;
    Indicator()->GetRowItemBounds(Row(ARow)->GridRecord(), bounds);
    for (int i = 0; i < Indicator()->Count(); ++i)
      if (auto* item = dynamic_cast<TkvGridIndicatorRowItemViewInfo*>(Indicator()->Items(i)))
        if (item->RowViewInfo() == Row(ARow)) return item->IndicatorKind();
    return kvigNone;
  };
  EXPECT_EQ(glyphOf(0), kvigNone);
  view->DataController()->ChangeFocusedRowIndex(1);
  Layout();
  EXPECT_EQ(glyphOf(1), kvigArrow);
  EXPECT_EQ(glyphOf(0), kvigNone);

  // The record being edited shows the edit glyph, one being inserted the insert glyph.
  TkvCustomDataController* data = view->DataController();
  data->Edit();
  Layout();
  EXPECT_EQ(glyphOf(1), kvigEdit);
  data->Cancel();
  data->Insert();
  Layout();
  EXPECT_EQ(glyphOf(data->GetFocusedRowIndex()), kvigInsert);
  data->Cancel();
  data->ChangeFocusedRowIndex(1);
  Layout();
  EXPECT_EQ(glyphOf(1), kvigArrow);

  view->OptionsSelection()->SetMultiSelect(true);
  Row(2)->GridRecord()->SetSelected(true);
  Row(1)->GridRecord()->SetSelected(true);
  Layout();
  EXPECT_EQ(glyphOf(1), kvigMultiArrow);
  EXPECT_EQ(glyphOf(2), kvigMultiDot);
  EXPECT_EQ(glyphOf(0), kvigNone);

  // The filter row and the new item row have their own glyphs.
  auto* viewData = static_cast<TkvGridViewData*>(view->ViewData());
  view->FilterRow()->SetVisible(true);
  view->NewItemRow()->SetVisible(true);
  ASSERT_NE(viewData->FilterRow(), nullptr);
  ASSERT_NE(viewData->NewItemRecord(), nullptr);
  for (TkvCustomGridRecord* record : {static_cast<TkvCustomGridRecord*>(viewData->FilterRow()), viewData->NewItemRecord()}) {
    TPartsRowViewInfo row(Info(), record);
    std::unique_ptr<TkvGridIndicatorRowItemViewInfo> item(Indicator()->AddRowItem(&row));
    row.indicatorItem = item.get();
    EXPECT_EQ(item->IndicatorKind(), record == viewData->NewItemRecord() ? kvigInsert : kvigFilter);
  }
}

TEST_F(IndicatorFixture, TheRowSizingEdgeReachesFourPixelsAroundTheRowsBottom) {
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetIndicator(true);
  AddColumn("A", 100);
  SetRecordCount(3);
  Layout();
  Row(0)->canSize = true;
  const int bottom = Row(0)->Bounds().Bottom;
  struct Case {
    int y;
    int code;
  };
  const Case cases[] = {
      {bottom - 5, kvghtRowIndicator}, {bottom - 4, kvghtRowSizingEdge}, {bottom, kvghtRowSizingEdge},
      {bottom + 3, kvghtRowSizingEdge}, {bottom + 4, kvghtRowIndicator},
  };
  for (const Case& c : cases) {
    TkvCustomGridHitTest* hitTest = Indicator()->GetHitTest(TPoint(5, c.y));
    ASSERT_NE(hitTest, nullptr) << c.y;
    EXPECT_EQ(hitTest->GetHitTestCode(), c.code) << c.y;
  }
  TkvCustomGridHitTest* edge = Indicator()->GetHitTest(TPoint(5, bottom + 2));
  EXPECT_EQ(static_cast<TkvGridRecordHitTest*>(edge)->GetRecord(), Row(0)->GridRecord());
  auto* item = static_cast<TkvGridIndicatorRowItemViewInfo*>(edge->HitViewInfo());
  item->MouseDown(edge, mbLeft, TShiftState{ssLeft, ssDouble});
  EXPECT_EQ(Row(0)->heightResets, 1) << "a double click on the edge resets the row's height";

  Row(0)->canSize = false;
  EXPECT_EQ(Indicator()->GetHitTest(TPoint(5, bottom - 2))->GetHitTestCode(), kvghtRowIndicator);
}

}  // namespace
