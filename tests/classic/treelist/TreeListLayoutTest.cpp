// Layout of the column-owning tree list in pixels: the metrics of the layout
// pass from the measured fonts, panels, bands, headers and rows of the layout
// record, band and header width sharing, row compaction, bands and columns,
// the sorted-column list and the query answers from the column layer.
#include <gtest/gtest.h>

#include <memory>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"

namespace {

int TextWidthOf(const TFont* font, const String& text) {
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.SetFont(font);
  const int w = canvas.TextWidth(text);
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  return w;
}

int TextHeightOf(const TFont* font) {
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.SetFont(font);
  const int h = canvas.TextHeight("Wg");
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  return h;
}

class Layout : public ::testing::Test {
 protected:
  Layout() : tl(new TCustomqzTreeListControl(nullptr)) {
    tl->SetName("Grid1");
    tl->SetBounds(0, 0, 400, 300);
  }
  ~Layout() override { delete tl; }

  TqzTreeListColumn* Column(const String& caption, int width, int band = 0, int row = 0) {
    TqzTreeListColumn* c = tl->CreateColumn(TqzTreeListColumn::StaticClass());
    c->SetCaption(caption);
    c->SetWidth(width);
    c->SetBandIndex(band);
    c->SetRowIndex(row);
    return c;
  }
  // The widths of the laid-out headers, left to right, for one header row.
  std::vector<int> HeaderWidths(int row = 0) {
    TTreeListViewInfo vi;
    tl->CalcViewInfo(vi);
    std::vector<int> w;
    for (const auto& h : vi.Headers)
      if (h.RowIndex == row) w.push_back(h.HeaderRect.Width());
    return w;
  }

  TCustomqzTreeListControl* tl;
};

TEST_F(Layout, MetricsFollowTheMeasuredFonts) {
  const int font = TextHeightOf(tl->Font());
  const int header = TextHeightOf(tl->HeaderFont());
  const int band = TextHeightOf(tl->BandFont());
  struct Case {
    const char* what;
    TqzLookAndFeel look;
    bool bands, footer, indicator, grid;
  } cases[] = {
      {"standard, header only", lfStandard, false, false, false, false},
      {"flat with bands, footer, indicator", lfFlat, true, true, true, false},
      {"ultra flat with grid", lfUltraFlat, true, false, false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    tl->BeginUpdate();
    tl->SetLookAndFeel(k.look);
    tl->SetShowBands(k.bands);
    tl->SetShowFooter(k.footer);
    tl->SetShowIndicator(k.indicator);
    tl->SetShowGrid(k.grid);
    tl->EndUpdate();
    const int edge = k.look == lfStandard ? 1 : 0;
    const int g = k.grid ? 1 : 0;  // ShowPreviewGrid is on
    EXPECT_EQ(tl->IsFlatLook(), k.look != lfStandard);
    EXPECT_EQ(tl->BandPanelHeight(), k.bands ? band + 5 + edge : 0);
    EXPECT_EQ(tl->HeaderRowPitch(), header + edge + 5);
    EXPECT_EQ(tl->HeaderPanelHeight(), header + edge + 5);
    EXPECT_EQ(tl->FontLineHeight(), font);
    EXPECT_EQ(tl->FooterRowPitch(), font + 7);
    EXPECT_EQ(tl->FooterPanelSize(), k.footer ? font + 7 + edge + 3 : 0);
    EXPECT_EQ(tl->RowFooterSize(), font + 7 + 2 + g);
    EXPECT_EQ(tl->IndicatorColumnWidth(), k.indicator ? 12 : 0);
    EXPECT_EQ(tl->MinimumRowSize(), std::max(font + 3, 16) + g);
    EXPECT_EQ(tl->DefaultRowHeight(), tl->MinimumRowSize());
    EXPECT_EQ(tl->LevelIndent(), 16);
    EXPECT_EQ(tl->FilterPanelSize(), 0);
  }
}

TEST_F(Layout, DefaultRowHeightNeverBelowTheMinimum) {
  tl->LayoutChanged();
  const int minimum = tl->MinimumRowSize();
  tl->SetDefaultRowHeight(minimum - 3);
  EXPECT_EQ(tl->DefaultRowHeight(), minimum);
  EXPECT_FALSE(tl->RowHeightSet());
  tl->SetDefaultRowHeight(minimum + 7);
  EXPECT_EQ(tl->DefaultRowHeight(), minimum + 7);
  EXPECT_TRUE(tl->RowHeightSet());
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoInvertSelect});
  EXPECT_EQ(tl->MinimumRowSize(), minimum + 2);
}

// Two bands (the second with two header rows), an indicator, a footer and
// three rows: every rectangle of the layout record in pixels.
TEST_F(Layout, ViewInfoOfBandsHeadersRowsIndicatorAndFooter) {
  tl->BeginUpdate();
  tl->Bands()->Add();
  tl->SetHeaderPanelRowCount(2);
  tl->SetShowBands(true);
  tl->SetShowIndicator(true);
  tl->SetShowFooter(true);
  tl->SetOptionsEx(tl->OptionsEx() - TqzTreeListOptionsEx{aoBandHeaderWidth});
  tl->Bands()->GetItem(0)->SetWidth(150);
  tl->Bands()->GetItem(1)->SetWidth(200);
  Column("A", 60, 0)->SetHeaderMaxLineCount(0);  // spans down to the panel's last row
  Column("B", 90, 0);
  Column("C", 200, 1, 0);
  Column("D", 100, 1, 1);
  Column("E", 100, 1, 1);
  for (int i = 0; i < 3; ++i) tl->Add()->SetString(0, "row");
  tl->EndUpdate();

  const int bandH = tl->BandPanelHeight(), pitch = tl->HeaderRowPitch(), rowH = tl->DefaultRowHeight();
  const int footer = tl->FooterPanelSize();
  const TRect client = tl->ClientRect();
  TTreeListViewInfo vi;
  tl->CalcViewInfo(vi);
  EXPECT_EQ(vi.BandPanel, TRect(12, 0, 12 + 350, bandH));
  EXPECT_EQ(vi.BandCorner, TRect(0, 0, 12, bandH));
  EXPECT_EQ(vi.HeaderPanel, TRect(12, bandH, 362, bandH + 2 * pitch));
  EXPECT_EQ(vi.HeaderCorner, TRect(0, bandH, 12, bandH + 2 * pitch));
  const int rowsTop = bandH + 2 * pitch;
  EXPECT_EQ(vi.Rows, TRect(12, rowsTop, client.Right, client.Bottom - footer));
  EXPECT_EQ(vi.Footer, TRect(0, client.Bottom - footer, client.Right, client.Bottom));
  EXPECT_EQ(vi.EmptyRight, TRect(362, 0, client.Right, client.Bottom - footer));
  ASSERT_EQ(vi.BandCount(), 2);
  EXPECT_EQ(vi.Bands[0].BandRect, TRect(12, 0, 162, bandH));
  EXPECT_EQ(vi.Bands[1].BandRect, TRect(162, 0, 362, bandH));

  struct H {
    int column, row, left, right, span;
  } expected[] = {
      {0, 0, 12, 72, 2},
      {1, 0, 72, 162, 1},  // one line: a filler below it
      {2, 0, 162, 362, 1},
      {3, 1, 162, 262, 1},
      {4, 1, 262, 362, 1},
  };
  ASSERT_EQ(vi.HeaderCount(), 5);
  for (size_t i = 0; i < 5; ++i) {
    const auto& h = vi.Headers[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(h.AbsoluteIndex, expected[i].column);
    EXPECT_EQ(h.RowCount, expected[i].span);
    const int top = bandH + pitch * expected[i].row;
    EXPECT_EQ(h.HeaderRect, TRect(expected[i].left, top, expected[i].right, top + pitch * expected[i].span));
  }
  EXPECT_TRUE(vi.Headers[0].FillerRect.IsEmpty());
  EXPECT_EQ(vi.Headers[1].FillerRect, TRect(72, bandH + pitch, 162, bandH + 2 * pitch));
  EXPECT_TRUE(vi.Headers[0].FirstOfAll);
  EXPECT_TRUE(vi.Headers[1].Last);
  EXPECT_TRUE(vi.Headers[4].LastOfBandRow);

  ASSERT_EQ(vi.RowCount(), 3);
  for (const auto& r : vi.RowInfos) EXPECT_EQ(r.RowHeight, 2 * rowH);  // two cell lines per node
  EXPECT_EQ(vi.LastRowBottom, rowsTop + 6 * rowH - 1);
  EXPECT_EQ(vi.EmptyBottom, TRect(0, rowsTop + 6 * rowH, 12 + 350, client.Bottom - footer));
  EXPECT_EQ(vi.Indicator, TRect(0, rowsTop, 12, rowsTop + 6 * rowH));
  EXPECT_EQ(vi.DataRight, 12 + 350 - 1);
  tl->FreeViewInfo(vi);
  EXPECT_EQ(vi.HeaderCount(), 0);

  EXPECT_EQ(tl->GetCellRect(tl->GetItem(1), 3), TRect(162, rowsTop + 2 * rowH + rowH, 262, rowsTop + 4 * rowH));
}

TEST_F(Layout, NoVisibleBands) {
  tl->SetShowNewItemRow(true);
  tl->Bands()->GetItem(0)->SetVisible(false);
  TTreeListViewInfo vi;
  tl->CalcViewInfo(vi);
  EXPECT_EQ(tl->NewItemRowSize(), 0);
  EXPECT_EQ(tl->GetBandsWidth(), 0);
  EXPECT_EQ(vi.BandCount(), 0);
  EXPECT_EQ(vi.HeaderCount(), 0);
  EXPECT_TRUE(vi.EmptyRight.IsEmpty());
}

TEST_F(Layout, HeadersShareTheBandWidth) {
  struct Case {
    const char* what;
    int band;
    std::vector<int> widths, mins;
    std::vector<bool> sizing;
    std::vector<int> expected;
  } cases[] = {
      {"proportional", 300, {100, 200}, {20, 20}, {true, true}, {100, 200}},
      {"stretched, last takes the rest", 301, {100, 100, 100}, {20, 20, 20}, {true, true, true}, {100, 100, 101}},
      {"fixed header keeps its width", 400, {100, 100, 100}, {20, 20, 20}, {false, true, true}, {100, 150, 150}},
      {"minimum holds", 100, {10, 190}, {40, 20}, {true, true}, {40, 60}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    tl->BeginUpdate();
    tl->DestroyColumns();
    tl->SetOptionsEx(tl->OptionsEx() - TqzTreeListOptionsEx{aoBandHeaderWidth});
    tl->SetDefaultLayout(false);
    tl->Bands()->GetItem(0)->SetMinWidth(0);
    tl->Bands()->GetItem(0)->SetWidth(k.band);
    for (size_t i = 0; i < k.widths.size(); ++i) {
      TqzTreeListColumn* c = Column("c", k.widths[i]);
      c->SetMinWidth(k.mins[i]);
      c->SetSizing(k.sizing[i]);
    }
    tl->EndUpdate();
    EXPECT_EQ(HeaderWidths(), k.expected);
    int sum = 0;
    for (int w : HeaderWidths()) sum += w;
    EXPECT_EQ(sum, k.band) << "the last header ends at the band's edge";
    for (int c = 0; c < tl->GetColumnCount(); ++c)
      EXPECT_EQ(tl->GetHeaderWidth(c), k.expected[static_cast<size_t>(c)]);
  }
}

TEST_F(Layout, AutoWidthFitsTheBandsToTheRows) {
  tl->BeginUpdate();
  tl->Bands()->Add();
  tl->SetShowBands(true);
  tl->SetOptionsEx(tl->OptionsEx() - TqzTreeListOptionsEx{aoBandHeaderWidth});
  tl->Bands()->GetItem(0)->SetWidth(100);
  tl->Bands()->GetItem(1)->SetWidth(300);
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoAutoWidth});
  tl->EndUpdate();
  const int rows = tl->GetRowsClientRect().Width();
  EXPECT_EQ(tl->GetBandDisplayWidth(0), MulDiv(rows, 100, 400));
  EXPECT_EQ(tl->GetBandDisplayWidth(0) + tl->GetBandDisplayWidth(1), rows);
  EXPECT_EQ(tl->GetBandsWidth(), rows);

  // Minimums larger than the rows area: the sum of the minimums, and room to scroll.
  tl->Bands()->GetItem(0)->SetMinWidth(300);
  tl->Bands()->GetItem(1)->SetMinWidth(300);
  EXPECT_EQ(tl->GetBandsWidth(), 600);
  EXPECT_GT(tl->GetScrollableBandsWidth(), tl->GetScrollAreaWidth());
}

TEST_F(Layout, BandWidthFollowsItsHeaders) {
  Column("a", 120);
  Column("b", 80);
  EXPECT_TRUE(tl->IsBandHeaderWidth());  // default layout
  EXPECT_EQ(tl->GetBandDisplayWidth(0), 200);
  EXPECT_EQ(HeaderWidths(), (std::vector<int>{120, 80}));
}

TEST_F(Layout, RowCompactionAndHeaderRows) {
  tl->SetHeaderPanelRowCount(3);
  TqzTreeListColumn* a = Column("a", 100, 0, 0);
  TqzTreeListColumn* c = Column("c", 100, 0, 2);
  EXPECT_EQ(a->RowIndex(), 0);
  EXPECT_EQ(c->RowIndex(), 1) << "row 1 was empty";
  EXPECT_EQ(tl->GetHeaderRowCount(0), 2);

  tl->SetHeaderPanelRowCount(6);
  EXPECT_EQ(tl->HeaderPanelRowCount(), 5);
  tl->SetHeaderPanelRowCount(0);
  EXPECT_EQ(tl->HeaderPanelRowCount(), 1);
  EXPECT_EQ(c->RowIndex(), 0);

  tl->SetHeaderPanelRowCount(2);
  c->SetRowIndex(3);
  EXPECT_EQ(c->RowIndex(), 1);
}

TEST_F(Layout, AutoHeaderPanelHeightFollowsTheRows) {
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoAutoHeaderPanelHeight});
  tl->SetHeaderPanelRowCount(3);  // an explicit count switches the automatic one off
  EXPECT_FALSE(tl->HasOptionEx(aoAutoHeaderPanelHeight));
  EXPECT_EQ(tl->HeaderPanelRowCount(), 3);
}

TEST_F(Layout, ColumnAndBandProperties) {
  TqzTreeListColumn* c = Column("c", 100);
  EXPECT_FALSE(c->IsAssigned(cavWidth)) << "the default width is not an assignment";
  c->SetMinWidth(150);
  EXPECT_EQ(c->Width(), 150);
  c->SetWidth(10);
  EXPECT_EQ(c->Width(), 150);
  c->SetMinWidth(-4);
  EXPECT_EQ(c->MinWidth(), 0);
  c->SetBandIndex(-5);
  EXPECT_EQ(c->BandIndex(), -1);
  c->SetBandIndex(7);
  EXPECT_EQ(c->BandIndex(), 0);

  TqzTreeListBand* b = tl->Bands()->GetItem(0);
  b->SetMinWidth(400);
  EXPECT_EQ(b->Width(), 400);
  b->SetMinWidth(-1);
  EXPECT_EQ(b->MinWidth(), 0);

  // A column's font follows the control's until it is written.
  tl->Font()->SetSize(14);
  EXPECT_EQ(c->Font()->Size(), 14);
  EXPECT_FALSE(tl->IsCellFontAssigned(0));
  c->Font()->SetSize(9);
  EXPECT_TRUE(tl->IsCellFontAssigned(0));
  tl->Font()->SetSize(11);
  EXPECT_EQ(c->Font()->Size(), 9);
}

TEST_F(Layout, MovingBandsRenumbersTheirColumns) {
  tl->Bands()->Add();
  tl->Bands()->Add();
  TqzTreeListColumn* c0 = Column("0", 50, 0);
  TqzTreeListColumn* c1 = Column("1", 50, 1);
  TqzTreeListColumn* c2 = Column("2", 50, 2);
  tl->Bands()->GetItem(0)->SetIndex(2);
  EXPECT_EQ(c0->BandIndex(), 2);
  EXPECT_EQ(c1->BandIndex(), 0);
  EXPECT_EQ(c2->BandIndex(), 1);

  TqzTreeListBand* first = tl->Bands()->GetItem(0);
  TqzTreeListBand* second = tl->Bands()->GetItem(1);
  first->SetFixed(bfRight);
  EXPECT_EQ(first->Index(), 2);
  EXPECT_EQ(std::vector<int>({c0->BandIndex(), c1->BandIndex(), c2->BandIndex()}), std::vector<int>({1, 2, 0}))
      << "fixing a band takes its columns along";
  second->SetFixed(bfRight);
  EXPECT_EQ(second->Index(), 2);
  EXPECT_EQ(first->Fixed(), bfNone);
  EXPECT_EQ(std::vector<int>({c0->BandIndex(), c1->BandIndex(), c2->BandIndex()}), std::vector<int>({0, 1, 2}));
  tl->Bands()->GetItem(1)->SetFixed(bfLeft);
  EXPECT_EQ(std::vector<int>({c0->BandIndex(), c1->BandIndex(), c2->BandIndex()}), std::vector<int>({1, 0, 2}));
  second->SetIndex(0);
  EXPECT_EQ(second->Index(), 2) << "a fixed band does not move";
  second->SetVisible(false);
  EXPECT_EQ(second->Fixed(), bfNone);
}

TEST_F(Layout, DefaultLayoutGathersEveryColumnInOneBand) {
  tl->Bands()->Add();
  tl->Bands()->Add();
  EXPECT_FALSE(tl->DefaultLayout());
  Column("a", 50, 2);
  Column("b", 50, 1);
  tl->SetShowBands(true);
  tl->SetDefaultLayout(true);
  EXPECT_EQ(tl->Bands()->Count(), 1);
  EXPECT_FALSE(tl->ShowBands());
  for (int i = 0; i < tl->GetColumnCount(); ++i) EXPECT_EQ(tl->GetColumn(i)->BandIndex(), 0);
  EXPECT_EQ(tl->GetHeaderColCount(0, 0), 2);
}

TEST_F(Layout, ColIndexAndMovingColumnsCarryTheNodeValues) {
  TqzTreeListColumn* a = Column("a", 50);
  TqzTreeListColumn* b = Column("b", 50);
  TqzTreeListColumn* c = Column("c", 50);
  TqzTreeListNode* n = tl->Add();
  n->SetString(0, "A");
  n->SetString(1, "B");
  n->SetString(2, "C");
  a->SetColIndex(2);  // the last position: after the column that held it
  EXPECT_EQ(tl->GetColumn(0), b);
  EXPECT_EQ(tl->GetColumn(1), c);
  EXPECT_EQ(tl->GetColumn(2), a);
  EXPECT_EQ(n->GetString(0), "B");
  EXPECT_EQ(n->GetString(2), "A");
  EXPECT_EQ(a->ColIndex(), 2);
  delete b;
  EXPECT_EQ(n->GetString(0), "C");
  EXPECT_EQ(n->GetString(1), "A");
}

TEST_F(Layout, SortedColumnList) {
  TqzTreeListColumn* a = Column("a", 50);
  TqzTreeListColumn* b = Column("b", 50);
  TqzTreeListColumn* c = Column("c", 50);
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoAutoSort});
  tl->DoColumnClick(1);
  EXPECT_EQ(b->Sorted(), csUp) << "a first click sorts ascending";
  tl->DoColumnClick(1);
  EXPECT_EQ(b->Sorted(), csDown);
  c->SetSorted(csUp);
  a->SetSorted(csDown);
  ASSERT_EQ(tl->GetSortedColumnCount(), 3);
  EXPECT_EQ(tl->GetSortedColumnIndex(0), 1);
  EXPECT_EQ(tl->GetSortedColumnIndex(1), 2);
  EXPECT_EQ(tl->GetSortedColumnIndex(2), 0);
  EXPECT_TRUE(tl->IsSortedDescending(0));
  EXPECT_FALSE(tl->IsSortedDescending(1));
  tl->DoColumnClick(2, true);  // Ctrl: the sort is removed
  EXPECT_EQ(c->Sorted(), csNone);
  EXPECT_EQ(tl->GetSortedColumnCount(), 2);
  EXPECT_EQ(c->GetSortedPosition(), -1);
  bool allow = false;
  tl->SetOnColumnSorting(TTLColumnSortingEvent::Function(
      [&](TObject*, TqzTreeListColumn*, bool& a2) { a2 = allow; }, &allow));
  tl->DoColumnClick(2);
  EXPECT_EQ(c->Sorted(), csNone);
}

TEST_F(Layout, QueryAnswersFromTheColumnLayer) {
  TqzTreeListColumn* a = Column("Name", 120);
  TqzTreeListColumn* b = Column("Wert", 80);
  b->SetAlignment(taRightJustify);
  b->SetColor(clYellow);
  b->SetHeaderAlignment(taCenter);
  b->SetDisableCaption(true);
  a->SetReadOnly(true);
  TqzTreeListNode* n = tl->Add();
  n->SetString(0, "eins");
  n->SetValue(1, Variant(42));

  String text;
  tl->GetCellText(n, 0, text);
  EXPECT_EQ(text, "eins");
  EXPECT_EQ(VarToStr(tl->GetNodeVariant(n, 1)), "42");
  tl->GetHeaderCaption(0, text);
  EXPECT_EQ(text, "Name");
  tl->GetHeaderCaption(1, text);
  EXPECT_EQ(text, "") << "DisableCaption";
  tl->GetCustomizeCaption(1, text);
  EXPECT_EQ(text, "Wert");
  EXPECT_EQ(tl->GetCellColor(0), tl->Color());
  EXPECT_EQ(tl->GetCellColor(1), clYellow);
  EXPECT_EQ(tl->GetCellAlignment(n, 0), taLeftJustify);
  EXPECT_EQ(tl->GetCellAlignment(n, 1), taRightJustify);
  EXPECT_EQ(tl->GetHeaderAlignment(1), taCenter);
  EXPECT_EQ(tl->GetHeaderDefaultWidth(0), 120);
  EXPECT_EQ(tl->GetHeaderMinWidth(1), 20);
  b->SetSizing(false);
  EXPECT_EQ(tl->GetHeaderMinWidth(1), 80) << "a header that cannot be sized keeps its width";
  EXPECT_EQ(tl->GetHeaderCount(), 2);
  EXPECT_EQ(tl->GetHeaderAbsoluteIndex(0, 0, 1), 1);
  EXPECT_EQ(tl->GetHeaderAbsoluteIndex(0, 0, 2), -1);
  EXPECT_EQ(tl->GetVisibleBandCount(), 1);
  EXPECT_EQ(tl->GetVisibleBandAlignment(0), taCenter);
  EXPECT_EQ(tl->GetAbsoluteColumnIndex(1), 1);
  EXPECT_EQ(tl->GetVisibleColumnIndex(1), 1);
  EXPECT_EQ(tl->GetHeaderButtonState(0), 0);
  a->SetDisableFilter(true);
  EXPECT_EQ(tl->GetHeaderButtonState(0), 0);
  EXPECT_EQ(tl->GetGridLineColor(), clBtnShadow);
  tl->SetGridLineColor(clRed);
  EXPECT_EQ(tl->GetGridLineColor(), clRed);
  tl->SetFocusedNodeColumn(n, 0, false);
  EXPECT_FALSE(tl->CanEditModify()) << "the focused column is read-only";
  tl->SetFocusedColumn(1);
  EXPECT_TRUE(tl->CanEditModify());
  EXPECT_EQ(tl->GetEditColor(), clYellow);
  TColor answer = clAqua;
  tl->SetOnGetEditColor(TTLGetColorEvent::Function([&](TObject*, TColor& c) { c = answer; }, &answer));
  EXPECT_EQ(tl->GetEditColor(), clAqua);
  EXPECT_EQ(tl->GetEditFont(), tl->Font());
}

TEST_F(Layout, BestFitMeasuresCellsAndCaption) {
  TqzTreeListColumn* a = Column("Kurz", 50);
  TqzTreeListColumn* b = Column("Eine recht lange Spaltenüberschrift", 50);
  TqzTreeListNode* top = tl->Add();
  top->SetString(0, "Wert");
  top->SetString(1, "x");
  TqzTreeListNode* child = top->AddChild();
  child->SetString(0, "ein längerer Wert");
  const int margin = TextWidthOf(tl->Font(), "0") / 2 + 1;
  // The first column of the first band carries the tree indent: level + 1 (root shown) times 16.
  const int cells = std::max(TextWidthOf(tl->Font(), "Wert") + 16, TextWidthOf(tl->Font(), "ein längerer Wert") + 32);
  const int caption = TextWidthOf(tl->HeaderFont(), "Kurz") + 15;
  tl->ApplyBestFit(a);
  EXPECT_EQ(a->Width(), std::max(cells, caption) + 2 * margin);
  b->SetDisableFilter(true);
  tl->ApplyBestFit(b);
  EXPECT_EQ(b->Width(), TextWidthOf(tl->HeaderFont(), b->Caption()) + 2 * margin) << "no room for a filter button";
  b->SetSizing(false);
  b->SetWidth(70);
  tl->ApplyBestFit(b);
  EXPECT_EQ(b->Width(), 70);
}

TEST_F(Layout, RowHeightsAndIndents) {
  TqzTreeListNode* a = tl->Add();
  TqzTreeListNode* a1 = a->AddChild();
  // With both grids the grid line lies inside the cell height.
  for (bool grid : {false, true}) {
    tl->SetShowGrid(grid);
    EXPECT_EQ(tl->GetNodeRowHeight(a1, tl->DefaultRowHeight(), true), tl->DefaultRowHeight()) << grid;
  }
  int images = 0, text = 0;
  tl->GetTreeIndents(a1, images, text);
  EXPECT_EQ(images, 32);
  EXPECT_EQ(text, 32);
  tl->SetShowRoot(false);
  tl->GetTreeIndents(a, images, text);
  EXPECT_EQ(images, 0);
}

TEST_F(Layout, AssigningTheBandsKeepsTheColumnsInTheirBands) {
  tl->Bands()->Add();
  TqzTreeListColumn* c0 = Column("0", 50, 0);
  TqzTreeListColumn* c1 = Column("1", 50, 1);
  TCustomqzTreeListControl other(nullptr);
  other.Bands()->Add();
  other.Bands()->GetItem(0)->SetCaption("Left");
  other.Bands()->GetItem(1)->SetCaption("Right");
  tl->SetBands(other.Bands());
  EXPECT_EQ(tl->Bands()->GetItem(1)->Caption(), "Right");
  EXPECT_EQ(c0->BandIndex(), 0);
  EXPECT_EQ(c1->BandIndex(), 1);
  EXPECT_EQ(tl->GetVisibleHeaderCount(), 2);
}

}  // namespace

// A list that never had a window measures its layout when it is asked: after
// the same changes it answers sizes, the layout record and hit tests as one
// that has its window, and follows the last font change.
TEST(LayoutWithoutAWindow, AnswersAsAShownListAfterTheSameChanges) {
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(100, 100, 500, 400);
  auto make = [&](bool shown) {
    auto* tl = new TCustomqzTreeListControl(nullptr);
    tl->SetBounds(0, 0, 400, 300);
    tl->SetBorderStyle(bsNone);  // the client area is the same without a window
    if (shown) {
      tl->SetParent(form.get());
      tl->HandleNeeded();
    }
    for (const char* caption : {"Name", "Ort", "Wert"}) {
      TqzTreeListColumn* c = tl->CreateColumn(TqzTreeListColumn::StaticClass());
      c->SetCaption(caption);
      c->SetWidth(90);
    }
    tl->SetShowIndicator(true);
    tl->SetShowFooter(true);
    tl->HeaderFont()->SetSize(16);
    tl->Font()->SetSize(13);
    TqzTreeListNode* a = tl->Add();
    a->AddChild();
    tl->Add();
    return std::unique_ptr<TCustomqzTreeListControl>(tl);
  };
  auto hidden = make(false);
  auto shown = make(true);
  ASSERT_FALSE(hidden->HandleAllocated());
  ASSERT_TRUE(shown->HandleAllocated());
  EXPECT_EQ(hidden->HeaderRowPitch(), TextHeightOf(hidden->HeaderFont()) + 1 + 5);
  EXPECT_EQ(hidden->FontLineHeight(), TextHeightOf(hidden->Font()));
  EXPECT_EQ(hidden->DefaultRowHeight(), shown->DefaultRowHeight());
  EXPECT_EQ(hidden->FooterPanelSize(), shown->FooterPanelSize());
  TTreeListViewInfo a, b;
  hidden->CalcViewInfo(a);
  shown->CalcViewInfo(b);
  EXPECT_EQ(a.HeaderPanel, b.HeaderPanel);
  EXPECT_EQ(a.Indicator, b.Indicator);
  EXPECT_EQ(a.Rows, b.Rows);
  EXPECT_EQ(a.Footer, b.Footer);
  ASSERT_EQ(a.Headers.size(), b.Headers.size());
  for (size_t i = 0; i < a.Headers.size(); ++i) EXPECT_EQ(a.Headers[i].HeaderRect, b.Headers[i].HeaderRect) << i;
  const int row = b.Rows.Top + shown->DefaultRowHeight() + 2;
  for (TPoint p : {TPoint(5, b.Rows.Top + 2), TPoint(150, b.HeaderPanel.Top + 3), TPoint(150, row),
                   TPoint(150, b.Footer.Top + 2)}) {
    SCOPED_TRACE(testing::Message() << p.X << "," << p.Y);
    EXPECT_EQ(hidden->GetHitTestKind(p.X, p.Y), shown->GetHitTestKind(p.X, p.Y));
    EXPECT_EQ(hidden->GetNodeAt(p.X, p.Y) != nullptr, shown->GetNodeAt(p.X, p.Y) != nullptr);
  }
  EXPECT_FALSE(hidden->HandleAllocated());
  shown.reset();
}
