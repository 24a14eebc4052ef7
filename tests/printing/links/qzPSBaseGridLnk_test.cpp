// The grid report link base over a small table of cells: the draw modes'
// colours and fonts, the built rows and items, row heights that grow with
// wrapped texts, auto widths on the page, the grid-line sides, where the
// three links cut their pages, custom page breaks and the settings' rebuild
// rule; and the cell data maps.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPrnPg.h"
#include "printing/links/qzPSBaseGridLnk.h"
#include "printing/links/qzPSLbxLnk.h"
#include "tests/printing/links/LinkFixture.h"

namespace {

// A table of Cols × Rows cells ("c,r"), Fixed rows and columns, each column
// ColWidth wide and each row RowHeight high (Heights overrides by row).
class TTableLink : public TAbstractqzGridReportLink {
  DECLARE_CLASS(TTableLink, TAbstractqzGridReportLink)
 public:
  TTableLink() : TAbstractqzGridReportLink(nullptr) { SetComponent(&fHolder); }
  int Cols = 3, Rows = 4, FixedCols = 0, FixedRows = 0, ColWidth = 80, RowHeight = 20;
  std::vector<int> Heights;
  std::vector<String> Texts;  // by row, for column 0 (else "c,r")
  bool ShowHorz = true, ShowVert = true, ShowBorder = true;
  TRect Selection = TRect(0, 0, 0, 0);
  int GetColCount() override { return Cols; }
  int GetRowCount() override { return Rows; }
  int GetFixedColCount() override { return FixedCols; }
  int GetFixedRowCount() override { return FixedRows; }
  int GetSourceColWidth(int) override { return ColWidth; }
  int GetSourceRowHeight(int ARow) override {
    return static_cast<size_t>(ARow) < Heights.size() ? Heights[static_cast<size_t>(ARow)] : RowHeight;
  }
  void GetCellText(int ACol, int ARow, String& AText) override {
    AText = ACol == 0 && static_cast<size_t>(ARow) < Texts.size() ? Texts[static_cast<size_t>(ARow)]
                                                                  : IntToStr(ACol) + "," + IntToStr(ARow);
  }
  bool GetShowHorzLines() override { return ShowHorz; }
  bool GetShowVertLines() override { return ShowVert; }
  bool GetShowBorder() override { return ShowBorder; }
  void GetSelectionRect(TRect& ARect) override { ARect = Selection; }
  // Builds into a container of its own.
  TqzReportCells* Build() {
    fCells = std::make_unique<TqzReportCells>(this);
    ConstructReport(fCells.get());
    return fCells.get();
  }
  String ItemText(int Row, int Col) {
    auto* t = dynamic_cast<TqzReportCellText*>(fCells->Cells()->GetCell(Row)->GetDataItem(Col));
    return t ? t->GetText() : "?";
  }

 private:
  TComponent fHolder{nullptr};
  std::unique_ptr<TqzReportCells> fCells;
};

IMPLEMENT_CLASS(TTableLink)

}  // namespace

TEST(GridLinkDrawModes, ColoursAndFontsFollowTheModeAndTheFixedCells) {
  TTableLink link;
  link.FixedRows = 1;
  link.SetColor(TColor(0x111111));
  link.SetEvenColor(TColor(0x222222));
  link.SetFixedColor(TColor(0x333333));
  link.EvenFont()->SetName("Courier New");
  const TColor odd = TColor(0x111111), even = TColor(0x222222), fixed = TColor(0x333333);
  const struct {
    TqzGridDrawMode mode;
    int fixedRows;
    int col, row;
    TColor color;
    int font;  // 0 the link's font, 1 even, 2 fixed
  } cases[] = {
      {gdmStrict, 1, 0, 0, fixed, 2},   {gdmStrict, 1, 1, 2, odd, 0},     {gdmOddEven, 0, 0, 0, even, 1},
      {gdmOddEven, 0, 0, 1, odd, 0},    {gdmOddEven, 1, 2, 0, fixed, 2},  {gdmChess, 0, 0, 0, odd, 0},
      {gdmChess, 0, 0, 1, even, 1},     {gdmChess, 0, 1, 0, even, 1},     {gdmChess, 0, 1, 1, odd, 0},
      {gdmBorrowSource, 0, 1, 1, odd, 0}, {gdmBorrowSource, 1, 1, 0, fixed, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " cell " << c.col << "," << c.row);
    link.FixedRows = c.fixedRows;
    link.SetDrawMode(c.mode);
    EXPECT_EQ(link.GetCellColor(c.col, c.row), c.color);
    const TFont* fonts[] = {link.Font(), link.EvenFont(), link.FixedFont()};
    EXPECT_EQ(link.GetCellFont(c.col, c.row), fonts[c.font]);
  }
  EXPECT_TRUE(link.FixedFont()->Style().Contains(fsBold)) << "the fixed font is the link's font made bold";
  EXPECT_EQ(link.FixedFont()->Name(), link.Font()->Name());
  link.SetDrawMode(gdmStrict);
  EXPECT_EQ(link.GetCellTextAlignX(0, 0), taCenterX) << "fixed cells are centred";
  EXPECT_EQ(link.GetCellTextAlignY(0, 0), taBottom);
  EXPECT_EQ(link.GetCellTextAlignX(0, 1), taLeft);
  link.SetEffects3D(true);
  EXPECT_EQ(link.GetCellEdgeMode(0, 0), TqzCellEdgeMode::cem3DEffects);
  EXPECT_EQ(link.GetCellEdgeMode(0, 1), TqzCellEdgeMode::cemPattern);
}

TEST(GridLinkBuild, OneRowCellPerRowAndOneItemPerCellStackedInThePrintedWidths) {
  TTableLink link;
  link.FixedRows = 1;
  link.Heights = {20, 0, 30, 20};  // row 1 has no height of its own
  TqzReportCells* cells = link.Build();
  TqzReportCell* root = cells->Cells();
  ASSERT_EQ(root->GetCellCount(), 4);
  EXPECT_EQ(link.RowCells().size(), 4u);
  int top = 0;
  const int heights[] = {20, 0, 30, 20};
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    TqzReportCell* row = root->GetCell(r);
    EXPECT_EQ(row->Data(), r);
    EXPECT_EQ(row->BoundsRect(), TRect(0, top, 240, top + heights[r]));
    EXPECT_EQ(row->GetCellSides(), 0);
    ASSERT_EQ(row->GetDataItemCount(), 3);
    for (int c = 0; c < 3; ++c) {
      TAbstractqzReportCellData* item = row->GetDataItem(c);
      EXPECT_EQ(item->BoundsRect(), TRect(c * 80, 0, c * 80 + 80, heights[r]));
      EXPECT_EQ(item->Data(), c + r * 3) << "an item's value is column + row × column count";
      EXPECT_EQ(link.ItemText(r, c), IntToStr(c) + "," + IntToStr(r));
    }
    top += heights[r];
  }
  EXPECT_EQ(root->BoundsRect(), TRect(0, 0, 240, 70)) << "the root fits its rows";
  EXPECT_EQ(link.ItemText(0, 0), "0,0");
  const int fixedFont = root->GetCell(0)->GetDataItem(0)->FontIndex();
  ASSERT_GT(fixedFont, 0);
  EXPECT_TRUE(link.FontPoolItem(fixedFont)->Style().Contains(fsBold)) << "the fixed row prints in the fixed font";
  EXPECT_EQ(root->GetCell(2)->GetDataItem(0)->FontIndex(), 0);
  EXPECT_EQ(link.CurrentRow(), -1) << "the counters rest outside a build";
  EXPECT_EQ(link.ScreenDC(), nullptr) << "the build gives its screen device context back";
}

TEST(GridLinkBuild, AnEmptyTableBuildsNoRowsAndLeavesTheRootAsItIs) {
  TTableLink link;
  link.Rows = 0;
  TqzReportCells* cells = link.Build();
  EXPECT_EQ(cells->Cells()->GetCellCount(), 0);
  EXPECT_EQ(cells->Cells()->BoundsRect(), TRect());
  std::vector<int> horz, vert;
  link.MakeDelimiters(cells, horz, vert);
  EXPECT_TRUE(horz.empty() && vert.empty());
}

TEST(GridLinkBuild, RowAutoHeightGrowsRowsToTheirWrappedTextsAndKeepsEmptyRowsEmpty) {
  TTableLink link;
  link.Cols = 1;
  link.ColWidth = 60;
  link.Heights = {20, 0, 20};
  link.Rows = 3;
  link.Texts = {"kurz", "nichts zu sehen", "ein langer Text, der in sechzig Punkten mehrmals umbricht"};
  link.SetRowAutoHeight(true);
  TqzReportCells* cells = link.Build();
  HDC dc = GetDC(nullptr);
  const int line = link.GetFontHeight(dc, link.Font());
  TRect box(0, 0, 60, 0);
  const int tall = link.GetRenderer()->CalcTextHeight(dc, link.Texts[2], link.Font(), true, box);
  box = TRect(0, 0, 60, 0);
  const int shortText = link.GetRenderer()->CalcTextHeight(dc, "kurz", link.Font(), true, box);
  ReleaseDC(nullptr, dc);
  EXPECT_GT(tall, 2 * line);
  EXPECT_EQ(link.RowHeights()[0], std::max(line, shortText));
  EXPECT_EQ(link.RowHeights()[1], 0) << "a row without a height of its own stays without one";
  EXPECT_EQ(link.RowHeights()[2], tall);
  EXPECT_TRUE(cells->Cells()->GetCell(2)->GetDataItem(0)->GetMultiline());
  EXPECT_EQ(cells->Cells()->GetCell(2)->BoundsRect().Height(), tall);
}

TEST(GridLinkBuild, AutoWidthShareThePrintableWidthOfThePage) {
  TTableLink link;
  link.Cols = 1;
  link.ColWidth = 100;
  link.SetAutoWidth(true);
  const TRect paint = link.GetRealPrinterPage()->GetPaintRectPixels();
  link.Build();
  EXPECT_EQ(link.ColumnWidths()[0], paint.Width() - 1) << "one column takes the whole printable width";
  link.Cols = 3;
  link.Build();
  const int total = link.ColumnWidths()[0] + link.ColumnWidths()[1] + link.ColumnWidths()[2];
  EXPECT_EQ(total, paint.Width() - 1);
  EXPECT_LE(std::abs(link.ColumnWidths()[0] - link.ColumnWidths()[2]), 1);
}

TEST(GridLinkSides, BorderAndLinesAreLeftOutAsTheOptionsSay) {
  TTableLink link;  // 3 × 4, no fixed cells
  constexpr Byte L = 1, T = 2, R = 4, B = 8;
  const struct {
    bool border, horz, vert;
    int col, row;
    Byte sides;
  } cases[] = {
      {true, true, true, 1, 1, L | T | R | B},
      {false, true, true, 0, 0, R | B},   // the outer frame goes
      {false, true, true, 2, 3, L | T},
      {true, false, true, 1, 0, L | T | R},  // the first row keeps its top
      {true, false, true, 1, 1, L | R},
      {true, false, true, 1, 3, L | R | B},  // the last row keeps its bottom
      {true, true, false, 0, 1, L | T | B},
      {true, true, false, 1, 1, T | B},
      {true, true, false, 2, 1, T | R | B},
      {false, false, false, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "border " << c.border << " horz " << c.horz << " vert " << c.vert << " cell "
                                    << c.col << "," << c.row);
    link.ShowBorder = c.border;
    link.ShowHorz = c.horz;
    link.ShowVert = c.vert;
    EXPECT_EQ(link.GetCellSides(c.col, c.row), c.sides);
  }
}

TEST(GridLinkSelection, OnlyTheSelectionPrintsWithTheFixedRowsWhenIncluded) {
  TTableLink link;
  link.FixedRows = 1;
  link.Rows = 6;
  link.Selection = TRect(1, 3, 2, 4);  // columns 1..2, rows 3..4
  link.SetOnlySelected(true);
  EXPECT_TRUE(link.IsOnlySelectedMode());
  EXPECT_EQ(link.GetDrawnRowCount(), 3) << "two selected rows and the fixed row";
  TqzReportCells* cells = link.Build();
  ASSERT_EQ(cells->Cells()->GetCellCount(), 3);
  EXPECT_EQ(cells->Cells()->GetCell(1)->Data(), 3);
  EXPECT_EQ(cells->Cells()->GetCell(0)->GetDataItemCount(), 2);
  EXPECT_EQ(link.ItemText(1, 0), "1,3");
  link.SetIncludeFixed(false);
  cells = link.Build();
  ASSERT_EQ(cells->Cells()->GetCellCount(), 2) << "without the fixed row";
  EXPECT_EQ(cells->Cells()->GetCell(0)->Data(), 3);
  link.Selection = TRect(2, 2, 1, 1);  // inverted: no selection
  EXPECT_FALSE(link.IsOnlySelectedMode());
}

namespace {

// Where the pages of a built link must be cut: across, at the last data item
// edge within a page's width after the previous cut (the full width when none
// lies there); down, at the last row top within a page's height. Room is the
// page's width and height in report units, read from the link with its
// delimiters off.
void ExpectCutsAtColumnEdgesAndRowTops(TBaseqzReportLink* Link) {
  Link->SetUseHorzDelimiters(false);
  Link->SetUseVertDelimiters(false);
  Link->Rebuild();
  const int roomX = Link->GetPage(0).Slice.Width(), roomY = Link->GetPage(0).Slice.Height();
  Link->SetUseHorzDelimiters(true);
  Link->SetUseVertDelimiters(true);
  Link->Rebuild();
  std::set<int> edges, tops;
  std::function<void(const TqzReportCell*)> walk = [&](const TqzReportCell* c) {
    for (int i = 0; i < c->GetDataItemCount(); ++i) {
      const TRect r = c->GetDataItem(i)->AbsoluteRect();
      edges.insert({r.Left, r.Right});
    }
    for (int i = 0; i < c->GetCellCount(); ++i) {
      tops.insert(c->GetCell(i)->AbsoluteRect().Top);
      walk(c->GetCell(i));
    }
  };
  walk(Link->ReportCells()->Cells());
  auto expected = [](const std::set<int>& Candidates, int From, int Room) {
    auto it = Candidates.upper_bound(From + Room);
    return it != Candidates.begin() && *std::prev(it) > From ? *std::prev(it) : From + Room;
  };
  int cols = 0, rows = 0;
  Link->GetPageColRowCount(cols, rows);
  ASSERT_GT(cols, 1) << "the report is wider than a page";
  ASSERT_GT(rows, 1) << "and taller";
  for (int i = 0; i < Link->GetPageCount(); ++i) {
    const TqzReportPage& p = Link->GetPage(i);
    SCOPED_TRACE(testing::Message() << "page column " << p.Col << " row " << p.Row);
    if (p.Col + 1 < cols) {
      EXPECT_EQ(p.Slice.Right, expected(edges, p.Slice.Left, roomX));
    }
    if (p.Row + 1 < rows) {
      EXPECT_EQ(p.Slice.Bottom, expected(tops, p.Slice.Top, roomY));
    }
  }
}

}  // namespace

TEST(GridLinkPages, TheLinksCutPagesAtColumnEdgesAndRowTops) {
  TForm* form = new TForm(Application);
  // The grid base: five columns of 250, rows of 30, so that row tops lie
  // near the page's width and column edges near its height.
  TTableLink table;
  table.Cols = 5;
  table.ColWidth = 250;
  table.Rows = 60;
  table.RowHeight = 30;
  // A list box wider than a page: one column, rows of the item height.
  auto* list = new TListBox(form);
  list->SetParent(form);
  list->SetBounds(0, 0, 300, 100);
  for (int i = 0; i < 120; ++i) list->Items()->Add("Eintrag " + IntToStr(i));
  auto* listLink = new TqzListBoxReportLink(form);
  listLink->SetComponent(list);
  listLink->SetWidth(1500);
  // The tree list of the link fixture with more nodes, printed at 300 %.
  TreeListFixture tree;
  for (int i = 0; i < 30; ++i) tree.Node(tree.nodeB, "B" + IntToStr(i + 2), "True", String());
  tree.tree->FullExpand();
  tree.link->SetBandsOnEveryPage(false);
  tree.link->SetHeadersOnEveryPage(false);
  tree.link->PrinterPage()->SetScaleFactor(300);
  const struct {
    const char* name;
    TBaseqzReportLink* link;
  } cases[] = {{"grid", &table}, {"list box", listLink}, {"tree list", tree.link}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectCutsAtColumnEdgesAndRowTops(c.link);
  }
  delete form;
}

TEST(GridLinkPages, CustomPageBreaksStartPagesAtTheirRows) {
  TTableLink link;
  link.Rows = 30;  // 600 units: one page without breaks
  link.Rebuild();
  EXPECT_EQ(link.GetPageCount(), 1);
  int asked = 0;
  link.SetOnGetCustomPageBreaks(TqzCustomGridReportLinkEvent::Function(
      [&](TAbstractqzGridReportLink* Sender) {
        ++asked;
        for (int row : {3, 10}) Sender->CustomPageBreaks().push_back(Sender->RowCells().at(size_t(row))->Top());
        if (asked == 2) throw Exception("kaputt");
      },
      &asked));
  link.SetUseCustomPageBreaks(true);
  link.Rebuild();
  auto tops = [&] {
    std::vector<int> out;
    for (int i = 0; i < link.GetPageCount(); ++i) out.push_back(link.GetPage(i).Slice.Top);
    return out;
  };
  EXPECT_EQ(tops(), (std::vector<int>{0, 60, 200})) << "rows 3 and 10 begin pages";
  String reported;
  Application->SetOnException(
      TExceptionEvent::Function([&](TObject*, const Exception& E) { reported = E.Message(); }, &reported));
  link.Paginate();
  Application->SetOnException(TExceptionEvent());
  EXPECT_EQ(reported, "kaputt");
  EXPECT_EQ(tops(), (std::vector<int>{0, 60, 200})) << "the pagination went on";
  link.SetUseCustomPageBreaks(false);
  link.Rebuild();
  EXPECT_EQ(link.GetPageCount(), 1);
}

TEST(GridLinkPages, CustomPageBreaksComeFromTheHandlerWhoseErrorsGoToTheApplication) {
  TTableLink link;
  link.Build();
  int asked = 0;
  link.SetOnGetCustomPageBreaks(TqzCustomGridReportLinkEvent::Function(
      [&](TAbstractqzGridReportLink* Sender) {
        ++asked;
        Sender->CustomPageBreaks().push_back(40);
        if (asked == 2) throw Exception("kaputt");
      },
      &asked));
  std::vector<int> list;
  link.MakeHardDelimiters(list);
  EXPECT_EQ(asked, 0) << "only with UseCustomPageBreaks";
  EXPECT_FALSE(link.GetBreakPagesByHardDelimiters());
  link.SetUseCustomPageBreaks(true);
  EXPECT_TRUE(link.GetBreakPagesByHardDelimiters() && link.GetUseHardVertDelimiters());
  link.MakeHardDelimiters(list);
  EXPECT_EQ(list, (std::vector<int>{40}));
  String reported;
  Application->SetOnException(
      TExceptionEvent::Function([&](TObject*, const Exception& E) { reported = E.Message(); }, &reported));
  link.MakeHardDelimiters(list);
  Application->SetOnException(TExceptionEvent());
  EXPECT_EQ(reported, "kaputt");
  EXPECT_EQ(list, (std::vector<int>{40, 40})) << "pagination goes on with what was collected";
  link.ConvertCoords(192, 600);
  EXPECT_EQ(link.CustomPageBreaks(), (std::vector<int>{20, 20})) << "scaled as the cells are";
}

TEST(GridLinkSettings, ASetterAsksForARebuildOnlyWhenTheValueChanges) {
  TTableLink link;
  link.Build();
  link.SetRebuildNeeded(false);
  link.SetMultiline(false);
  link.SetDrawMode(gdmStrict);
  link.SetGridLineColor(clBlack);
  EXPECT_FALSE(link.RebuildNeeded());
  link.SetGridLineColor(clRed);
  EXPECT_TRUE(link.RebuildNeeded());
  link.SetRebuildNeeded(false);
  link.EvenFont()->SetSize(14);
  EXPECT_TRUE(link.RebuildNeeded()) << "the link's own fonts report their changes";

  EXPECT_FALSE(link.IsRebuildRequiredOnPageParamsChange(ucMarginLeft));
  link.SetAutoWidth(true);
  EXPECT_TRUE(link.IsRebuildRequiredOnPageParamsChange(ucMarginLeft));
  EXPECT_TRUE(link.IsRebuildRequiredOnPageParamsChange(ucMarginRight));
  EXPECT_TRUE(link.IsRebuildRequiredOnPageParamsChange(127));
  EXPECT_FALSE(link.IsRebuildRequiredOnPageParamsChange(ucMarginTop | ucMarginBottom));

  TTableLink other;
  other.SetMultiline(true);
  other.SetDrawMode(gdmChess);
  other.FixedFont()->SetName("Arial");
  link.Assign(&other);
  EXPECT_TRUE(link.Multiline());
  EXPECT_EQ(link.DrawMode(), gdmChess);
  EXPECT_EQ(link.FixedFont()->Name(), "Arial");
  EXPECT_TRUE(link.AutoWidth()) << "the base does not copy AutoWidth";
  link.SetUseCustomPageBreaks(true);
  link.RestoreDefaults();
  EXPECT_FALSE(link.Multiline());
  EXPECT_EQ(link.DrawMode(), gdmStrict);
  EXPECT_TRUE(link.UseCustomPageBreaks()) << "kept by the defaults";
  EXPECT_EQ(link.OddColor(), link.Color());
  EXPECT_EQ(link.OddFont(), link.Font());
}

TEST(GridCellDataMaps, EachItemClassFindsTheMapOfItsNearestAncestor) {
  TqzPSGridCellDataMaps* maps = TqzPSGridCellDataMaps::Instance();
  EXPECT_EQ(maps->MapOf(TqzReportCellString::StaticClass()), TqzPSTextGridCellDataMap::StaticClass());
  EXPECT_EQ(maps->MapOf(TqzReportCellImage::StaticClass()), TqzPSImageGridCellDataMap::StaticClass());
  EXPECT_EQ(maps->MapOf(TqzReportCellCheck::StaticClass()), TqzPSCustomGridCellDataMap::StaticClass());
  EXPECT_EQ(maps->MapOf(TqzReportCell::StaticClass()), nullptr);

  // A check item gets only the common part; a string item its text too.
  TTableLink link;
  link.SetColor(TColor(0x00FF00));
  TqzReportCell row;
  auto* check = TqzReportItem::Create<TqzReportCellCheck>(&row);
  link.InitializeDataItem(1, 2, check);
  EXPECT_EQ(check->Color(), TColor(0x00FF00));
  EXPECT_EQ(check->Data(), 1 + 2 * 3);
  auto* text = TqzReportItem::Create<TqzReportCellString>(&row);
  link.SetEndEllipsis(true);
  link.InitializeDataItem(1, 2, text);
  EXPECT_EQ(text->GetText(), "1,2");
  EXPECT_TRUE(text->EndEllipsis());
}
