// The table view's painter on the recording device: the parts in their
// order, the rows' grid lines gathered into one poly-polyline drawn after
// every cell, and a paint that fails leaving the clip and the gathered
// lines as they were. On a raster bitmap, through a look and feel that
// draws every element flat: master rows with their expand buttons, their
// column and their details, the footer and the group footers, the header
// areas, the indicator and the rows' indents and lines, each at named pixels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "foundation/kvLookAndFeelPainters.h"
#include "grid/kvGridRows.h"
#include "platform/gui/Gdi.h"
#include "tests/grid/GridTestPaint.h"
#include "tests/grid/GridTestTableLayout.h"

namespace {

using gridtest::TableLayoutFixture;

// The table view of the layout tests painted on a recording canvas.
struct TablePaintFixture : TableLayoutFixture<> {
  TFakeTextMetrics metrics;
  HDC dc = nullptr;
  TCanvas platformCanvas;
  std::unique_ptr<TkvCanvas> canvas;

  void SetUp() override {
    TableLayoutFixture::SetUp();
    dc = CreateRecordingDC(400, 300, &metrics);
    platformCanvas.SetHandle(dc);
    canvas = std::make_unique<TkvCanvas>(&platformCanvas);
  }
  void TearDown() override {
    canvas.reset();
    platformCanvas.SetHandle(nullptr);
    DeleteDC(dc);
    TableLayoutFixture::TearDown();
  }
  TkvGridTablePainter* Painter() const { return dynamic_cast<TkvGridTablePainter*>(view->Painter()); }
  std::vector<TDCRecord> Paint() {
    ClearDCRecords(dc);
    Painter()->PaintView(canvas.get());
    return GetDCRecords(dc);
  }
  // Painted on the canvas the view's cells paint on, as on the screen.
  std::vector<TDCRecord> PaintOnOwnCanvas() {
    TCanvas* own = Info()->GetCanvas()->Canvas();
    const HDC previous = own->HandleAllocated() ? own->Handle() : nullptr;
    own->SetHandle(dc);
    ClearDCRecords(dc);
    Painter()->PaintView(Info()->GetCanvas());
    own->SetHandle(previous);
    return GetDCRecords(dc);
  }
};

// Which part a drawing call went to, by the middle of its rectangle.
enum TPart { pNone, pGroupByBox, pIndicator, pHeader, pFooter, pRows };

TPart PartOf(TkvGridTableViewInfo* AInfo, const TRect& R) {
  const TPoint middle((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  const std::pair<TkvCustomGridViewCellViewInfo*, TPart> parts[] = {
      {AInfo->IndicatorViewInfo(), pIndicator}, {AInfo->GroupByBoxViewInfo(), pGroupByBox},
      {AInfo->HeaderViewInfo(), pHeader}, {AInfo->FooterViewInfo(), pFooter}};
  for (const auto& [part, kind] : parts)
    if (part && part->Bounds().Contains(middle)) return kind;
  return AInfo->RecordsViewInfo()->Bounds().Contains(middle) ? pRows : pNone;
}

TEST_F(TablePaintFixture, ThePartsPaintInTheirOrderAndTheGridLinesAfterEveryCellInOneCall) {
  Fill(3);
  view->OptionsView()->SetGroupByBox(true);
  view->OptionsView()->SetFooter(true);
  view->OptionsView()->SetIndicator(true);
  view->OptionsView()->SetGridLines(glHorizontal);
  Layout();
  const std::vector<TDCRecord> records = Paint();

  std::vector<TPart> order;
  int polyPolyline = -1, lastRowCall = -1;
  for (int i = 0; i < int(records.size()); ++i) {
    const TDCRecord& r = records[std::size_t(i)];
    if (r.Op == "PolyPolyline") {
      EXPECT_EQ(polyPolyline, -1) << "one call for all grid lines";
      polyPolyline = i;
      continue;
    }
    if (r.Op == "FillRgn" || r.Rect.IsEmpty()) continue;
    const TPart part = PartOf(Info(), r.Rect);
    if (part == pRows) {
      lastRowCall = i;
      EXPECT_FALSE(r.Op == "FillRect" && r.Rect.Height() == 1 &&
                   r.Color == ColorToRGB(view->OptionsView()->GetGridLineColor()))
          << "a cell fills no grid line of its own at " << r.Rect.Top;
    }
    if (part != pNone && (order.empty() || order.back() != part)) order.push_back(part);
  }
  EXPECT_EQ(order, (std::vector<TPart>{pGroupByBox, pIndicator, pHeader, pFooter, pRows}));
  ASSERT_NE(polyPolyline, -1);
  EXPECT_GT(polyPolyline, lastRowCall) << "the lines come after the cells";
  const TDCRecord& lines = records[std::size_t(polyPolyline)];
  EXPECT_EQ(lines.Color, ColorToRGB(view->OptionsView()->GetGridLineColor()));
  EXPECT_EQ(lines.Flags, 3u * 3u) << "each row: a bottom line under both cells and the right one's right line";
  EXPECT_EQ(records.back().Op, "FillRgn") << "the background last";
  EXPECT_EQ(Painter()->GridLineRects(), nullptr) << "gathered only while the rows paint";
}

TEST_F(TablePaintFixture, APaintThatFailsInARowLeavesTheClipAndNoGatheredLines) {
  Fill(3);
  Layout();
  view->SetOnCustomDrawCell(TkvGridTableDataCellCustomDrawEvent::Function(
      [](TkvCustomGridTableView*, TkvCanvas*, TkvGridTableDataCellViewInfo* ACell, bool&) {
        if (ACell->GridRecord()->Index() == 1) throw std::runtime_error("custom draw failed");
      },
      "throwing custom draw"));
  canvas->IntersectClipRect(TRect(0, 0, 350, 250));
  std::unique_ptr<TkvRegion> before(canvas->CopyClipRegion());
  EXPECT_THROW(Painter()->PaintView(canvas.get()), std::runtime_error);
  std::unique_ptr<TkvRegion> after(canvas->CopyClipRegion());
  EXPECT_TRUE(after->IsEqual(before.get()));
  EXPECT_EQ(Painter()->GridLineRects(), nullptr);
  // The next paint gathers its lines anew.
  view->SetOnCustomDrawCell(nullptr);
  int calls = 0;
  for (const TDCRecord& r : Paint()) calls += r.Op == "PolyPolyline";
  EXPECT_EQ(calls, 1);
}

TEST_F(TablePaintFixture, AGroupByBoxOfThreeColumnsDrawsTwoPairsOfConnectorsInButtonText) {
  TkvGridColumn* third = NewColumn("Third", 60);
  Fill(3);
  view->OptionsView()->SetGroupByBox(true);
  name->SetGroupIndex(0);
  note->SetGroupIndex(1);
  third->SetGroupIndex(2);
  Layout();
  auto* box = static_cast<TkvGridGroupByBoxViewInfo*>(Info()->GroupByBoxViewInfo());
  ASSERT_EQ(box->Count(), 3);
  std::vector<TRect> expected;
  for (int i = 0; i < 2; ++i) {
    TRect vert, horz;
    box->GetConnectorBounds(i, vert, horz);
    expected.push_back(vert);
    expected.push_back(horz);
  }
  std::vector<TRect> connectors;
  for (const TDCRecord& r : Paint()) {
    if (r.Op != "FillRect" || r.Color != ColorToRGB(clBtnText) || !box->Bounds().Contains(r.Rect.TopLeft())) continue;
    bool inItem = false;
    for (int i = 0; i < box->Count(); ++i) inItem = inItem || box->GetItem(i)->Bounds().Contains(r.Rect.TopLeft());
    if (!inItem) connectors.push_back(r.Rect);
  }
  EXPECT_EQ(connectors, expected);
}

TEST_F(TablePaintFixture, APressedHeaderShowsPressedOnlyOnTheViewsOwnCanvas) {
  Fill(2);
  Layout();
  TkvGridColumnHeaderViewInfo* header = Info()->GetHeaderPart()->GetItem(0);
  const TRect other = Info()->GetHeaderPart()->GetItem(1)->Bounds();
  struct Case {
    const char* what;
    TkvGridCellState state;
    bool pressedColumn;
    bool ownCanvas;
    bool inverted;
  };
  const Case cases[] = {
      {"normal", gcsNormal, false, true, false},
      {"pressed", gcsPressed, false, true, true},
      {"its column the controller's pressed one", gcsNormal, true, true, true},
      {"pressed, painted on another canvas", gcsPressed, false, false, false},
  };
  auto* controller = static_cast<TkvGridTableController*>(view->Controller());
  for (const Case& c : cases) {
    controller->SetPressedColumn(c.pressedColumn ? name : nullptr);
    header = Info()->GetHeaderPart()->GetItem(0);
    header->SetState(c.state);
    bool inverted = false, otherInverted = false;
    // The inversion is a blit of the header onto itself that inverts it.
    auto inverts = [](const TDCRecord& r, const TRect& R) {
      return (r.Op == "StretchBlt" || r.Op == "BitBlt") && r.Flags == DSTINVERT && r.Rect == R;
    };
    for (const TDCRecord& r : c.ownCanvas ? PaintOnOwnCanvas() : Paint()) {
      inverted = inverted || inverts(r, header->Bounds());
      otherInverted = otherInverted || inverts(r, other);
    }
    EXPECT_EQ(inverted, c.inverted) << c.what;
    EXPECT_FALSE(otherInverted) << c.what;
  }
}

TEST_F(TablePaintFixture, TheQuickCustomizationGlyphIsFiveLinesTwoPixelsApart) {
  Fill(2);
  view->OptionsView()->SetIndicator(true);
  view->OptionsCustomize()->SetItemsQuickCustomization(true);
  Layout();
  auto* indicator = static_cast<TkvGridIndicatorViewInfo*>(Info()->IndicatorViewInfo());
  ASSERT_GT(indicator->Count(), 0);
  TkvCustomGridIndicatorItemViewInfo* item = indicator->Items(0);
  ASSERT_TRUE(dynamic_cast<TkvGridIndicatorHeaderItemViewInfo*>(item));
  TBitmap bitmap;
  gridtest::PaintSite(view->GetSite(), bitmap);
  const TRect r = item->Bounds();
  const TColorRef ink = ColorToRGB(item->Params().TextColor);
  const int top = (r.Top + r.Bottom - 9) / 2;
  for (int line = 0; line < 5; ++line) {
    const int y = top + 2 * line;
    SCOPED_TRACE(testing::Message() << "line " << line);
    EXPECT_EQ(gridtest::PixelAt(bitmap, r.Left + 5, y), ink);
    EXPECT_EQ(gridtest::PixelAt(bitmap, r.Right - 4, y), ink);
    EXPECT_NE(gridtest::PixelAt(bitmap, r.Right - 3, y), ink) << "the end point is left out";
    EXPECT_NE(gridtest::PixelAt(bitmap, r.Left + 4, y), ink);
    EXPECT_EQ(gridtest::PixelAt(bitmap, r.Left + 3, y) == ink, line % 2 == 0) << "a dot on the first, third, fifth";
    EXPECT_NE(gridtest::PixelAt(bitmap, r.Left + 6, y + 1), ink) << "a gap between the lines";
  }
}

TEST_F(TablePaintFixture, TheViewMovesItsPixelsOnlyWhereWhatItDrawsDoesNotDependOnThePlace) {
  using F = TablePaintFixture;
  struct Case {
    const char* what;
    std::function<void(F&)> set;
    bool vertically, horizontally;
  };
  auto bitmap = [](F& f, int AIndex) {
    TBitmap b;
    b.SetSize(4, 4);
    f.view->BackgroundBitmaps()->SetValue(AIndex, &b);
  };
  const Case cases[] = {
      {"a plain view", [](F&) {}, true, true},
      {"a column that merges cells", [](F& f) { f.name->Options()->SetCellMerging(true); }, false, true},
      {"the new item row with its info text", [](F& f) { f.view->NewItemRow()->SetVisible(true); }, true, false},
      {"the filter row with its info text", [](F& f) { f.view->FilterRow()->SetVisible(true); }, true, false},
      {"the new item row without an info text",
       [](F& f) {
         f.view->NewItemRow()->SetVisible(true);
         f.view->NewItemRow()->SetInfoText("");
       },
       true, true},
      {"a group background bitmap", [&](F& f) { bitmap(f, TkvGridTableBackgroundBitmaps::IndexGroup); }, false, false},
      {"a footer background bitmap", [&](F& f) { bitmap(f, TkvGridTableBackgroundBitmaps::IndexFooter); }, false,
       false},
      {"a header background bitmap", [&](F& f) { bitmap(f, TkvGridTableBackgroundBitmaps::IndexHeader); }, true,
       false},
  };
  Fill(20);
  for (const Case& c : cases) {
    name->Options()->SetCellMerging(false);
    view->NewItemRow()->SetVisible(false);
    view->NewItemRow()->SetInfoText("Click here to add a new row");
    view->FilterRow()->SetVisible(false);
    for (int i : {TkvGridTableBackgroundBitmaps::IndexGroup, TkvGridTableBackgroundBitmaps::IndexFooter,
                  TkvGridTableBackgroundBitmaps::IndexHeader})
      view->BackgroundBitmaps()->SetValue(i, nullptr);
    c.set(*this);
    Layout();
    EXPECT_EQ(Painter()->CanScrollByCopy(-18, 0), c.vertically) << c.what;
    EXPECT_EQ(Painter()->CanScrollByCopy(0, -10), c.horizontally) << c.what;
  }
}

TEST_F(TablePaintFixture, ScrollingByARecordRepaintsTheUncoveredRowOrTheWholeViewWhereItMustNot) {
  Fill(40);
  Layout();
  const HWND site = view->GetSite()->Handle();
  auto scrolledUpdate = [&](int ATop) {
    UpdateWindow(site);
    view->TableController()->SetTopRecordIndex(ATop);
    TRect update;
    GetUpdateRect(site, &update, false);
    return update;
  };
  const TRect rows = RowsContent();
  TRect update = scrolledUpdate(1);
  EXPECT_LT(update.Height(), rows.Height() / 2) << "the rows uncovered at the bottom";
  EXPECT_GT(update.Height(), 0);
  update = scrolledUpdate(0);
  EXPECT_LT(update.Height(), rows.Height() / 2) << "and at the top upwards";

  name->Options()->SetCellMerging(true);
  Layout();
  update = scrolledUpdate(1);
  EXPECT_GE(update.Height(), rows.Height()) << "merged cells are laid out anew";
}

TEST_F(TablePaintFixture, AFocusMoveRepaintsBothRowsWithTheirIndicatorCells) {
  Fill(6);
  view->OptionsView()->SetIndicator(true);
  view->DataController()->ChangeFocusedRowIndex(1);
  Layout();
  const HWND site = view->GetSite()->Handle();
  auto row = [&](int AIndex) { return Rows()->RowItems(AIndex)->Bounds(); };
  ASSERT_EQ(row(1).Left, view->OptionsView()->IndicatorWidth());
  UpdateWindow(site);
  view->DataController()->ChangeFocusedRowIndex(3);
  TRect update;
  GetUpdateRect(site, &update, false);
  EXPECT_EQ(update.Left, 0) << "the arrow leaves one indicator cell for the other";
  EXPECT_EQ(update.Top, row(1).Top);
  EXPECT_EQ(update.Bottom, row(3).Bottom);

  // One cell of a row repaints alone.
  TRect cell;
  Rows()->RowItems(3)->GetItemCellBounds(note, cell);
  EXPECT_EQ(cell.Left, row(3).Left + name->Width());
  Rows()->RowItems(3)->GetItemCellBounds(nullptr, cell);
  EXPECT_EQ(cell, TRect(0, row(3).Top, row(3).Right, row(3).Bottom)) << "the whole row with its indicator cell";
}

// The focused row repaints where it now is, the rows uncovered below; the
// rows between them keep their moved pixels.
TEST_F(TablePaintFixture, ScrollingByARecordRepaintsTheFocusedRowAndTheUncoveredOnesOnly) {
  Fill(40);
  Layout();
  view->DataController()->ChangeFocusedRowIndex(5);
  const HWND site = view->GetSite()->Handle();
  UpdateWindow(site);
  view->TableController()->SetTopRecordIndex(1);
  TkvGridRowsViewInfo* rows = Info()->RecordsViewInfo();
  HRGN due = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(site, due, false);
  auto dueAt = [&](int ARow) {
    const TRect r = rows->RowItems(ARow)->Bounds();
    return PtInRegion(due, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) != 0;
  };
  EXPECT_TRUE(dueAt(4)) << "the focused record, now the fifth row";
  EXPECT_TRUE(dueAt(rows->VisibleCount() - 1)) << "the last whole row, uncovered";
  for (int i = 6; i < rows->VisibleCount() - 3; ++i) EXPECT_FALSE(dueAt(i)) << "row " << i;
  DeleteObject(due);
}

TEST_F(TablePaintFixture, TheNewItemRowShowsItsInfoTextOverAClearedRowAndItsCellsWithoutOne) {
  Fill(2);
  view->NewItemRow()->SetVisible(true);
  for (const String& infoText : {String("Click here to add a new row"), String()}) {
    SCOPED_TRACE(infoText.empty() ? "no info text" : "an info text");
    view->NewItemRow()->SetInfoText(infoText);
    Layout();
    auto* row = static_cast<TkvGridNewItemRowViewInfo*>(Rows()->NewItemRowViewInfo());
    ASSERT_NE(row, nullptr);
    TRect cleared;
    row->GetContentBounds(cleared);
    cleared.Bottom -= row->GetBottomPartHeight();
    bool textDrawn = false, rowCleared = false, cellPainted = false;
    for (const TDCRecord& r : Paint()) {
      textDrawn = textDrawn || (r.Op == "DrawText" && r.Text == "Click here to add a new row");
      rowCleared = rowCleared || (r.Op == "FillRect" && r.Rect == cleared);
      for (int i = 0; i < row->CellCount(); ++i)
        if (TkvGridDataCellViewInfo* cell = row->Cells(i); cell && cell->Calculated())
          cellPainted = cellPainted || (r.Rect.Width() > 0 && cell->Bounds().Contains(r.Rect.TopLeft()) &&
                                        r.Rect.Bottom <= cell->Bounds().Bottom && r.Rect.Right <= cell->Bounds().Right);
    }
    EXPECT_EQ(textDrawn, !infoText.empty());
    EXPECT_EQ(rowCleared, !infoText.empty());
    EXPECT_EQ(cellPainted, infoText.empty());
  }
}

// ---------------------------------------------------------------------------
// On a raster bitmap, every element of the look and feel drawn flat
// ---------------------------------------------------------------------------

// The standard look's sizes; each element it draws is filled with a colour
// of its own, so that a pixel tells which element lies there.
constexpr TColor kButtonFace = clYellow;
constexpr TColor kButtonSign = clNavy;
constexpr TColor kFooterLine = clMaroon;
constexpr TColor kFooterBorder = clPurple;
constexpr TColor kFooterCellLine = clTeal;
constexpr TColor kAscending = clLime;
constexpr TColor kDescending = clGreen;
constexpr TColor kFilterButton = clOlive;
constexpr TColor kFilterHot = TColor(0x305070);
constexpr TColor kFilterActive = clRed;

class TFlatLookPainter : public TkvStandardLookAndFeelPainter {
 public:
  // A face with a bar across; the bar's upright too while collapsed.
  void PaintExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor) const override {
    ACanvas->FillColor(R, kButtonFace);
    const TPoint middle((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    ACanvas->FillColor(TRect(R.Left + 2, middle.Y, R.Right - 2, middle.Y + 1), kButtonSign);
    if (!AExpanded) ACanvas->FillColor(TRect(middle.X, R.Top + 2, middle.X + 1, R.Bottom - 2), kButtonSign);
  }
  // The footer's line, its border and each summary cell framed over its
  // own face.
  void PaintFooterSeparator(TkvCanvas* ACanvas, const TRect& R) const override {
    ACanvas->FillColor(R, kFooterLine);
  }
  void PaintFooterBorder(TkvCanvas* ACanvas, const TRect& R) const override {
    ACanvas->FrameRect(R, kFooterBorder, 1, kvAllBorders);
  }
  void PaintFooterCell(TkvCanvas* ACanvas, const TRect& R, TAlignment, TkvAlignmentVert, bool, const String&, TFont*,
                       TColor, TColor ABkColor, const TkvCustomDrawBackgroundEvent&) const override {
    ACanvas->FillColor(R, ABkColor);
    ACanvas->FrameRect(R, kFooterCellLine, 1, kvAllBorders);
  }
  bool FooterClassicLook() const override { return classicLook; }
  bool HeaderClassicLook() const override { return classicLook; }
  void PaintSortingMark(TkvCanvas* ACanvas, const TRect& R, bool AAscending) const override {
    ACanvas->FillColor(R, AAscending ? kAscending : kDescending);
  }
  void PaintFilterDropDownButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                 bool AActive) const override {
    ACanvas->FillColor(R, AActive ? kFilterActive : AState == kvbsHot ? kFilterHot : kFilterButton);
  }
  // The glyph's own colour in the middle of the item's background.
  void PaintIndicatorImage(TkvCanvas* ACanvas, const TRect& R, TkvIndicatorGlyph AGlyph, TColor ABkColor,
                           const TkvCustomDrawBackgroundEvent&) const override {
    ACanvas->FillColor(R, ABkColor);
    const TPoint middle((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    if (AGlyph != kvigNone) ACanvas->FillColor(TRect(middle.X - 2, middle.Y - 2, middle.X + 2, middle.Y + 2), GlyphColor(AGlyph));
  }
  static TColor GlyphColor(TkvIndicatorGlyph AGlyph) { return TColor(0x402000 + 0x10 * int(AGlyph)); }

  // Items before the container's background in the classic looks.
  static inline bool classicLook = false;
};

TkvLookAndFeelPainterClass FlatLookPainter() {
  static const TFlatLookPainter painter;
  return &painter;
}

class TFlatLookGrid : public TkvGrid {
 public:
  using TkvGrid::TkvGrid;
  TkvLookAndFeelPainterClass GetPainter() override { return FlatLookPainter(); }
};

struct FlatPaintFixture : TableLayoutFixture<TkvGridTableView, TFlatLookGrid> {
  TBitmap bitmap;
  void PaintView() { gridtest::PaintSite(view->GetSite(), bitmap); }
  TColorRef PixelAt(int X, int Y) { return gridtest::PixelAt(bitmap, X, Y); }
  TColorRef PixelAt(const TPoint& P) { return PixelAt(P.X, P.Y); }
  TColorRef GridLine() const { return ColorToRGB(Info()->GridLineColor()); }
};

// Four master records of a view whose level has one detail level, each
// with three detail records.
struct MasterPaintFixture : FlatPaintFixture {
  TkvGridTableView* detail = nullptr;
  void SetUp() override {
    FlatPaintFixture::SetUp();
    detail = AddDetailLevel(4, 3);
    view->OptionsView()->SetDataRowHeight(20);
  }
  TkvGridMasterDataRow* MasterRecord(int AIndex) {
    return static_cast<TkvGridMasterDataRow*>(static_cast<TkvGridViewData*>(view->ViewData())->GetRecord(AIndex));
  }
  TkvGridMasterDataRowViewInfo* MasterRow(int AIndex) {
    return dynamic_cast<TkvGridMasterDataRowViewInfo*>(Rows()->RowItems(AIndex));
  }
};

// A collapsed row shows a plus, an expanded one a minus, each centred in
// the data part at the row's indent; the column under the button keeps
// its right grid line for the details, and beside the data part it is
// background; the left detail tabs stop above the row's bottom line, which
// runs on under them. Without horizontal lines neither line is drawn.
TEST_F(MasterPaintFixture, AMasterRowPaintsItsButtonItsColumnAndTheLineUnderItsLeftTabs) {
  level->Options()->SetDetailTabsPosition(dtpLeft);
  MasterRecord(1)->Expand(false);
  struct Case {
    TkvGridLines lines;
    bool horz, vert;
  };
  const Case cases[] = {
      {glBoth, true, true}, {glHorizontal, true, false}, {glVertical, false, true}, {glNone, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "grid lines " << int(c.lines));
    view->OptionsView()->SetGridLines(c.lines);
    Layout();
    PaintView();
    const TColorRef window = ColorToRGB(clWindow), face = ColorToRGB(kButtonFace), sign = ColorToRGB(kButtonSign);
    TkvGridMasterDataRowViewInfo* collapsed = MasterRow(0);
    TkvGridMasterDataRowViewInfo* expanded = MasterRow(1);
    ASSERT_TRUE(collapsed && expanded);
    ASSERT_NE(expanded->DetailsSite(), nullptr);

    // The buttons: a plus and a minus, 3 pixels in, centred in the data part.
    for (TkvGridMasterDataRowViewInfo* row : {collapsed, expanded}) {
      const TRect button = row->ExpandButtonBounds();
      const int size = FlatLookPainter()->ExpandButtonSize();
      EXPECT_EQ(button, TRect(3, row->Bounds().Top + (20 - size) / 2, 3 + size, row->Bounds().Top + (20 + size) / 2));
      const TPoint middle((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
      EXPECT_EQ(PixelAt(middle), sign) << "the bar";
      EXPECT_EQ(PixelAt(middle.X, button.Top + 3), row == collapsed ? sign : face) << "the upright of a plus only";
      EXPECT_EQ(PixelAt(button.Left - 1, middle.Y), window) << "the row's background round it";
    }

    // The column under the button, the data part one indent further right.
    const TRect column = expanded->ExpandButtonCell()->Bounds();
    const TRect row = expanded->Bounds();
    const int dataBottom = row.Top + expanded->GetDataPartHeight();
    EXPECT_EQ(column, TRect(row.Left, row.Top, row.Left + Info()->LevelIndent(), row.Bottom));
    EXPECT_EQ(expanded->Cells(0)->Bounds().Left, column.Right);
    const TColorRef horz = c.horz ? GridLine() : window, vert = c.vert ? GridLine() : window;
    EXPECT_EQ(PixelAt(column.Right - 1, row.Top + 2), window) << "beside the data part: background";
    EXPECT_EQ(PixelAt(column.Right - 1, dataBottom - 2), window);
    EXPECT_EQ(PixelAt(column.Right - 1, dataBottom - 1), horz) << "the line starts at the data part's bottom line";
    EXPECT_EQ(PixelAt(column.Right - 1, (dataBottom + row.Bottom) / 2), horz) << "and runs along the details";
    EXPECT_EQ(PixelAt(column.Left + 1, (dataBottom + row.Bottom) / 2), window) << "the column's own background";
    EXPECT_EQ(PixelAt(column.Left + 1, row.Bottom - 1), horz) << "its bottom line";
    EXPECT_EQ(PixelAt(column.Left + 1, collapsed->Bounds().Bottom - 1), horz) << "a collapsed row's bottom line";
    EXPECT_EQ(PixelAt(collapsed->ExpandButtonCell()->Bounds().Right - 1, collapsed->Bounds().Top + 2), window)
        << "no upright line while collapsed";
    const TRect cell = expanded->Cells(0)->Bounds();
    EXPECT_EQ(PixelAt(cell.Right - 1, cell.Top + 2), vert) << "the data cell's right line";
    EXPECT_EQ(PixelAt(cell.Left + 2, cell.Bottom - 1), horz) << "its bottom line";

    // The left tabs and the line under them.
    TkvGridDetailsSiteViewInfo* site = expanded->DetailsSite();
    ASSERT_TRUE(site->HasTabs());
    const TRect tabs = site->TabsViewInfo()->Bounds();
    EXPECT_EQ(tabs.Left, column.Right);
    EXPECT_EQ(tabs.Bottom, site->Bounds().Bottom - (c.horz ? 1 : 0)) << "room for the line";
    EXPECT_EQ(site->TabsViewInfo()->TabControl()->BoundsRect(), tabs);
    if (c.horz) {
      for (int x : {tabs.Left, (tabs.Left + tabs.Right) / 2, tabs.Right - 1})
        EXPECT_EQ(PixelAt(x, tabs.Bottom), GridLine()) << "under the tabs at " << x;
    }
    EXPECT_NE(PixelAt(tabs.Left + 1, tabs.Bottom - 1), ColorToRGB(clFuchsia)) << "the tabs paint themselves";
    // The site painted alone, without the details area under it: the line
    // is the tabs' own, and the clip is as it was.
    TBitmap alone;
    alone.SetPixelFormat(pf32bit);
    alone.SetSize(bitmap.Width(), bitmap.Height());
    alone.Canvas()->Brush()->SetColor(clFuchsia);
    alone.Canvas()->FillRect(TRect(0, 0, alone.Width(), alone.Height()));
    {
      TkvCanvas canvas(alone.Canvas());
      std::unique_ptr<TkvRegion> before(canvas.CopyClipRegion());
      site->PaintSite(&canvas);
      std::unique_ptr<TkvRegion> after(canvas.CopyClipRegion());
      EXPECT_TRUE(after->IsEqual(before.get()));
    }
    EXPECT_EQ(gridtest::PixelAt(alone, tabs.Left + 1, site->Bounds().Bottom - 1),
              c.horz ? GridLine() : ColorToRGB(clFuchsia))
        << "the line under the tabs, drawn by them";
  }
}

// Rows of the flat look: names A, A, B with a float column Value (1, 2, 4).
struct FlatRowsFixture : FlatPaintFixture {
  TkvGridColumn* value = nullptr;
  void SetUp() override {
    FlatPaintFixture::SetUp();
    value = AddValuesOfNames(80);
  }
  TkvGridDataRowViewInfo* DataRow(int AIndex) { return dynamic_cast<TkvGridDataRowViewInfo*>(Rows()->RowItems(AIndex)); }
  void GroupByName() {
    name->SetGroupIndex(0);
    static_cast<TkvCustomGridTableViewData*>(view->ViewData())->ExpandAll(true);
  }
};

// Every grid line of the rows shows over the cells, drawn after them: the
// bottom lines with horizontal lines, the right ones with vertical lines,
// and the last column's right line with horizontal lines only.
TEST_F(FlatRowsFixture, EveryGridLineOfTheRowsShowsOverTheirCells) {
  for (TkvGridLines lines : {glHorizontal, glVertical, glBoth}) {
    SCOPED_TRACE(testing::Message() << "grid lines " << int(lines));
    view->OptionsView()->SetGridLines(lines);
    Layout();
    PaintView();
    const bool horz = lines != glVertical, vert = lines != glHorizontal;
    const TColorRef window = ColorToRGB(clWindow);
    for (int i = 0; i < 3; ++i) {
      TkvGridDataRowViewInfo* row = DataRow(i);
      ASSERT_NE(row, nullptr);
      for (int k = 0; k < row->CellCount(); ++k) {
        const TRect c = row->Cells(k)->Bounds();
        const bool last = k == row->CellCount() - 1;
        SCOPED_TRACE(testing::Message() << "row " << i << ", cell " << k);
        EXPECT_EQ(PixelAt(c.Left, c.Bottom - 1), horz ? GridLine() : window);
        EXPECT_EQ(PixelAt(c.Right - 2, c.Bottom - 1), horz ? GridLine() : window);
        EXPECT_EQ(PixelAt(c.Right - 1, c.Top + 1), vert || last ? GridLine() : window);
        EXPECT_EQ(PixelAt(c.Right - 1, c.Top), vert || last ? GridLine() : window);
        EXPECT_EQ(PixelAt(c.Left, c.Top + 1), window) << "no line at its left";
      }
    }
  }
}

// A grouped data row's indent takes its group's colour with the grid line
// at its right and, where the group ends, at its bottom; a row separator
// closes each row in its colour; with vertical lines only, the last row
// gets a bottom line of its own.
TEST_F(FlatRowsFixture, ARowsIndentItsSeparatorAndTheLastRowsBottomLine) {
  GroupByName();
  view->OptionsView()->SetGridLines(glBoth);
  Layout();
  PaintView();
  // Rows: A (0), its records (1, 2), B (3), its record (4).
  TkvGridDataRowViewInfo* inside = DataRow(1);
  TkvGridDataRowViewInfo* ending = DataRow(2);
  ASSERT_TRUE(inside && ending);
  TkvViewParams group;
  view->Styles()->GetGroupParams(nullptr, 0, group);
  const TColorRef groupColour = ColorToRGB(group.Color);
  ASSERT_NE(groupColour, GridLine());
  const int indent = Info()->LevelIndent();
  for (TkvGridDataRowViewInfo* row : {inside, ending}) {
    const TRect r = row->Bounds();
    const int middle = (r.Top + r.Bottom) / 2;
    EXPECT_EQ(PixelAt(r.Left + 2, middle), groupColour);
    EXPECT_EQ(PixelAt(r.Left + indent - 2, middle), groupColour);
    EXPECT_EQ(PixelAt(r.Left + indent - 1, middle), GridLine()) << "the indent's right edge";
    EXPECT_EQ(row->Cells(0)->Bounds().Left, r.Left + indent);
  }
  EXPECT_EQ(PixelAt(inside->Bounds().Left + 2, inside->Bounds().Bottom - 1), groupColour) << "the group goes on";
  EXPECT_EQ(PixelAt(ending->Bounds().Left + 2, ending->Bounds().Bottom - 1), GridLine()) << "the group ends";

  view->OptionsView()->SetRowSeparatorWidth(3);
  view->OptionsView()->SetRowSeparatorColor(clRed);
  Layout();
  PaintView();
  for (int i : {1, 2, 4}) {
    const TRect r = DataRow(i)->Bounds();
    SCOPED_TRACE(testing::Message() << "row " << i);
    for (int y : {r.Bottom - 1, r.Bottom - 3}) EXPECT_EQ(PixelAt(r.Right - 5, y), ColorToRGB(clRed));
    EXPECT_NE(PixelAt(r.Right - 5, r.Bottom - 4), ColorToRGB(clRed)) << "three pixels high";
    EXPECT_EQ(PixelAt(r.Left + indent + 2, r.Bottom - 1), ColorToRGB(clRed)) << "under the cells";
  }

  name->SetGroupIndex(-1);
  view->OptionsView()->SetRowSeparatorWidth(0);
  view->OptionsView()->SetGridLines(glVertical);
  Layout();
  PaintView();
  TkvGridDataRowViewInfo* last = DataRow(2);
  ASSERT_TRUE(last && last->HasLastHorzGridLine());
  EXPECT_FALSE(DataRow(1)->HasLastHorzGridLine());
  EXPECT_EQ(PixelAt(last->Bounds().Left + 5, last->Bounds().Bottom - 1), GridLine()) << "the last row's line";
  EXPECT_EQ(PixelAt(last->Bounds().Right - 5, last->Bounds().Bottom - 1), GridLine());
  EXPECT_EQ(PixelAt(DataRow(1)->Bounds().Left + 5, DataRow(1)->Bounds().Bottom - 1), ColorToRGB(clWindow));
}

// The footer: its line, its border, and each summary's cell in its row,
// the same whether the look paints the cells before the footer's
// background or after it; the indicator's footer item draws the line and
// the border beside it.
TEST_F(FlatRowsFixture, TheFooterDrawsItsLineItsBorderAndEverySummaryCellInItsRow) {
  auto* items = view->DataController()->Summary()->FooterSummaryItems();
  items->AddItem(value, spFooter, skSum, "");
  items->AddItem(name, spFooter, skCount, "");
  items->AddItem(value, spFooter, skMax, "");
  view->OptionsView()->SetFooter(true);
  view->OptionsView()->SetFooterMultiSummaries(true);
  view->OptionsView()->SetIndicator(true);
  name->SetCaption("Name");
  const TColorRef line = ColorToRGB(kFooterLine), border = ColorToRGB(kFooterBorder);
  const TColorRef cellLine = ColorToRGB(kFooterCellLine);
  for (bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "the cells first" : "the background first");
    TFlatLookPainter::classicLook = classic;
    Layout();
    PaintView();
    auto* footer = static_cast<TkvGridFooterViewInfo*>(Info()->FooterViewInfo());
    ASSERT_EQ(footer->RowCount(), 2);
    ASSERT_EQ(footer->Count(), 3);
    const TRect f = footer->Bounds();
    const int width = footer->GetSeparatorWidth();
    ASSERT_GT(width, 0);
    EXPECT_EQ(PixelAt(f.Left + 5, f.Top), line);
    EXPECT_EQ(PixelAt(f.Right - 1, f.Top + width - 1), line);
    EXPECT_EQ(PixelAt(f.Left + 5, f.Top + width), border) << "the border below the line";
    EXPECT_EQ(PixelAt(f.Left, f.Top + width + 3), border);
    EXPECT_EQ(PixelAt(f.Right - 1, f.Bottom - 1), border);
    const TColorRef background = ColorToRGB(footer->Params().Color);
    for (int i = 0; i < footer->Count(); ++i) {
      const TRect r = footer->GetItem(i)->Bounds();
      SCOPED_TRACE(testing::Message() << "cell " << i);
      EXPECT_EQ(PixelAt(r.Left, r.Top), cellLine);
      EXPECT_EQ(PixelAt(r.Right - 1, r.Bottom - 1), cellLine);
      EXPECT_EQ(PixelAt(r.Left + 2, r.Top + 2), ColorToRGB(footer->GetItem(i)->Params().Color));
      EXPECT_EQ(PixelAt(r.Left - 1, r.Top + 2), background) << "the footer's background round it";
      EXPECT_EQ(PixelAt(r.Left + 2, r.Bottom), background);
    }
    TkvGridColumnHeaderViewInfo* header = Info()->GetHeaderPart()->GetItem(0);
    EXPECT_TRUE(gridtest::HasInk(bitmap, header->TextAreaBounds(), header->Params().Color))
        << "the header's caption, not covered by the header's background";
    const TRect sum = footer->GetItem(0)->Bounds(), max = footer->GetItem(2)->Bounds();
    EXPECT_EQ(max.Left, sum.Left);
    EXPECT_EQ(max.Top, sum.Top + footer->RowHeight()) << "the column's second summary in the second row";

    auto* indicator = static_cast<TkvGridIndicatorViewInfo*>(Info()->IndicatorViewInfo());
    TkvCustomGridIndicatorItemViewInfo* item = nullptr;
    for (int i = 0; i < indicator->Count(); ++i)
      if (dynamic_cast<TkvGridIndicatorFooterItemViewInfo*>(indicator->Items(i))) item = indicator->Items(i);
    ASSERT_NE(item, nullptr);
    const TRect r = item->Bounds();
    EXPECT_EQ(r.Top, f.Top);
    EXPECT_EQ(PixelAt(r.Left + 2, r.Top), line);
    EXPECT_EQ(PixelAt(r.Left + 2, r.Top + width), border);
    EXPECT_EQ(PixelAt(r.Left, r.Bottom - 1), border);
  }
  TFlatLookPainter::classicLook = false;
}

// A group footer stands at its group's indent below the group's last row,
// framed by the footer border, its summary cell under its column; the
// group's colour fills the indent beside it.
TEST_F(FlatRowsFixture, AGroupFooterStandsAtItsGroupsIndentWithItsBorderAndCell) {
  value->Summary()->SetGroupFooterKind(skSum);
  view->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  GroupByName();
  Layout();
  PaintView();
  TkvGridDataRowViewInfo* ending = DataRow(2);
  ASSERT_NE(ending, nullptr);
  TkvGridRowFootersViewInfo* footers = ending->FootersViewInfo();
  ASSERT_TRUE(footers && footers->Count() == 1);
  EXPECT_EQ(DataRow(1)->FootersViewInfo(), nullptr);
  TkvGridRowFooterViewInfo* footer = footers->Items(0);
  const TRect f = footer->Bounds(), row = ending->Bounds();
  const int indent = Info()->LevelIndent();
  EXPECT_EQ(f.Left, row.Left + indent);
  EXPECT_EQ(f.Bottom, row.Bottom);
  const TColorRef border = ColorToRGB(kFooterBorder);
  EXPECT_EQ(PixelAt(f.Left, f.Top), border) << "no line above a group footer";
  EXPECT_EQ(PixelAt(f.Left + 5, f.Top), border);
  EXPECT_EQ(PixelAt(f.Right - 1, f.Bottom - 1), border);
  TkvViewParams group;
  view->Styles()->GetGroupParams(nullptr, 0, group);
  EXPECT_EQ(PixelAt(f.Left - 3, (f.Top + f.Bottom) / 2), ColorToRGB(group.Color)) << "the indent beside it";
  ASSERT_EQ(footer->Count(), 1);
  EXPECT_EQ(footer->GetItem(0)->Text(), "3,00");
  const TRect cell = footer->GetItem(0)->Bounds();
  TRect column;
  ending->GetItemCellBounds(value, column);
  EXPECT_GE(cell.Left, column.Left);
  EXPECT_LE(cell.Right, column.Right);
  EXPECT_EQ(PixelAt(cell.Left, cell.Top), ColorToRGB(kFooterCellLine));
  EXPECT_EQ(PixelAt(cell.Left + 2, cell.Top + 2), ColorToRGB(footer->GetItem(0)->Params().Color));
}

// A header's sorting mark shows its direction, its filter button whether
// the column is filtered and whether the button is hot, and its glyph
// stands at its area's top-left with its transparent pixels left out.
TEST_F(FlatRowsFixture, AHeaderDrawsItsSortingMarkFilterButtonAndGlyphInTheirAreas) {
  view->OptionsView()->SetShowItemFilterButtons(sfbAlways);
  std::unique_ptr<TBitmap> glyph(new TBitmap());
  glyph->SetSize(6, 4);
  glyph->Canvas()->Brush()->SetColor(clAqua);
  glyph->Canvas()->FillRect(TRect(0, 0, 6, 4));
  glyph->Canvas()->SetPixels(0, 3, clWhite);
  name->SetHeaderGlyph(glyph.get());
  struct Case {
    const char* what;
    TkvDataSortOrder order;
    bool filtered, hot;
    TColor mark, button;
  };
  const Case cases[] = {
      {"ascending", soAscending, false, false, kAscending, kFilterButton},
      {"descending and filtered", soDescending, true, false, kDescending, kFilterActive},
      {"the button hot", soAscending, false, true, kAscending, kFilterHot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    name->SetSortOrder(c.order);
    view->DataController()->Filter()->Clear();
    if (c.filtered) view->DataController()->Filter()->AddItem(nullptr, name, coEqual, Variant("A"), "A");
    ASSERT_EQ(name->IsFiltered(), c.filtered);
    Layout();
    TkvGridColumnHeaderViewInfo* header = Info()->GetHeaderPart()->GetItem(0);
    auto* mark = header->FindArea(TkvGridColumnHeaderSortingMarkViewInfo::StaticClass());
    auto* button = header->FindArea(TkvGridColumnHeaderFilterButtonViewInfo::StaticClass());
    auto* image = header->FindArea(TkvGridColumnHeaderGlyphViewInfo::StaticClass());
    ASSERT_TRUE(mark && button && image);
    if (c.hot) button->SetState(gcsHot);
    PaintView();
    const TRect m = mark->Bounds(), b = button->Bounds(), g = image->Bounds();
    EXPECT_EQ(PixelAt(m.Left, m.Top), ColorToRGB(c.mark));
    EXPECT_EQ(PixelAt(m.Right - 1, m.Bottom - 1), ColorToRGB(c.mark));
    EXPECT_EQ(PixelAt(b.Left + 1, b.Top + 1), ColorToRGB(c.button));
    EXPECT_EQ(PixelAt(g.Left, g.Top), ColorToRGB(clAqua));
    EXPECT_EQ(PixelAt(g.Left + 5, g.Top + 2), ColorToRGB(clAqua));
    EXPECT_NE(PixelAt(g.Left, g.Top + 3), ColorToRGB(clWhite)) << "the transparent pixel shows the face";
    EXPECT_NE(PixelAt(g.Left + 6, g.Top), ColorToRGB(clAqua)) << "six pixels wide";
  }
  view->DataController()->Filter()->Clear();
}

// Each row's indicator item draws the glyph of its kind: the focused row
// its arrow, the others none.
TEST_F(FlatRowsFixture, EachRowsIndicatorItemDrawsTheGlyphOfItsKind) {
  view->OptionsView()->SetIndicator(true);
  view->DataController()->ChangeFocusedRowIndex(1);
  Layout();
  PaintView();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i);
    auto* item = static_cast<TkvGridIndicatorRowItemViewInfo*>(
        static_cast<TkvCustomGridRowViewInfo*>(Rows()->RowItems(i))->IndicatorItem());
    ASSERT_NE(item, nullptr);
    const TRect r = item->Bounds();
    EXPECT_EQ(item->IndicatorKind(), i == 1 ? kvigArrow : kvigNone);
    const TPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(PixelAt(middle), ColorToRGB(i == 1 ? TFlatLookPainter::GlyphColor(kvigArrow) : item->Params().Color));
    EXPECT_EQ(PixelAt(r.Left + 1, middle.Y), ColorToRGB(item->Params().Color)) << "on its background";
  }
}

// A row's preview paints its text below the cells, closed by the grid
// line; in a view without visible columns each row paints its cells area,
// with the last column's grid lines.
TEST_F(FlatRowsFixture, APreviewPaintsItsTextAndARowWithoutColumnsItsCellsArea) {
  view->Preview()->SetColumn(name);
  view->Preview()->SetVisible(true);
  view->Preview()->SetAutoHeight(false);
  view->Preview()->SetMaxLineCount(1);
  Layout();
  PaintView();
  TkvGridDataRowViewInfo* row = DataRow(1);
  ASSERT_TRUE(row && row->HasPreview());
  TkvGridPreviewCellViewInfo* preview = row->PreviewCell();
  const TRect p = preview->Bounds();
  ASSERT_GT(p.Height(), 0);
  TRect text;
  preview->GetTextBounds(text);
  const TColor background = preview->Params().Color;
  EXPECT_TRUE(gridtest::HasInk(bitmap, text, background)) << "the preview's text, A";
  EXPECT_FALSE(gridtest::HasInk(bitmap, TRect(p.Left + 1, p.Top + 1, text.Left - 1, p.Bottom - 2), background))
      << "the indent before it";
  EXPECT_EQ(PixelAt(p.Left + 2, p.Bottom - 1), GridLine());
  EXPECT_EQ(PixelAt(p.Right - 1, p.Top + 2), GridLine()) << "the last column's right line";

  // Without the preview its column's cells keep their editor's own offsets.
  view->Preview()->SetVisible(false);
  view->Preview()->SetColumn(nullptr);
  Layout();
  PaintView();
  ASSERT_GE(name->VisibleIndex(), 0);
  const TRect c = DataRow(1)->Cells(name->VisibleIndex())->Bounds();
  EXPECT_TRUE(gridtest::HasInk(bitmap, TRect(c.Left + 1, c.Top + 1, c.Left + 8, c.Bottom - 2), clWindow))
      << "A at the left of its cell";

  view->OptionsView()->SetColumnAutoWidth(true);
  for (TkvGridColumn* column : {name, note, value}) column->SetVisible(false);
  Layout();
  PaintView();
  row = DataRow(1);
  ASSERT_NE(row, nullptr);
  TkvGridDataRowCellsAreaViewInfo* area = row->CellsArea();
  ASSERT_TRUE(area->GetVisible());
  const TRect a = area->Bounds();
  ASSERT_GT(a.Width(), 2);
  EXPECT_FALSE(gridtest::HasInk(bitmap, TRect(a.Left, a.Top, a.Right - 1, a.Bottom - 1), area->Params().Color))
      << "the row's background, nothing left unpainted";
  EXPECT_EQ(PixelAt(a.Left + 2, a.Bottom - 1), GridLine());
  EXPECT_EQ(PixelAt(a.Right - 1, a.Top + 2), GridLine());
}

// The rows painter paints the filter row first, then the new item row,
// then the rows; each special row's separator band is a header face in the
// separator colour.
TEST_F(FlatRowsFixture, TheSpecialRowsPaintFirstWithTheirSeparatorsAsHeaderFaces) {
  view->FilterRow()->SetVisible(true);
  view->NewItemRow()->SetVisible(true);
  view->FilterRow()->SetSeparatorColor(clRed);
  view->NewItemRow()->SetSeparatorColor(clLime);
  Layout();
  TkvCustomGridRowViewInfo* filter = Rows()->FilterRowViewInfo();
  TkvCustomGridRowViewInfo* newItem = Rows()->NewItemRowViewInfo();
  ASSERT_TRUE(filter && newItem);
  ASSERT_LT(filter->Bounds().Top, newItem->Bounds().Top);

  // The order, on a recording device: the first call inside each row.
  TFakeTextMetrics metrics;
  HDC dc = CreateRecordingDC(400, 300, &metrics);
  TCanvas platformCanvas;
  platformCanvas.SetHandle(dc);
  std::vector<TDCRecord> records;
  {
    TkvCanvas canvas(&platformCanvas);
    static_cast<TkvGridTablePainter*>(view->Painter())->PaintView(&canvas);
    records = GetDCRecords(dc);
  }
  platformCanvas.SetHandle(nullptr);
  DeleteDC(dc);
  auto first = [&](const TRect& R) {
    for (int i = 0; i < int(records.size()); ++i)
      if (!records[std::size_t(i)].Rect.IsEmpty() && R.Contains(records[std::size_t(i)].Rect.TopLeft())) return i;
    return -1;
  };
  const int f = first(filter->Bounds()), n = first(newItem->Bounds()), d = first(DataRow(0)->Bounds());
  ASSERT_TRUE(f >= 0 && n >= 0 && d >= 0);
  EXPECT_LT(f, n);
  EXPECT_LT(n, d);

  PaintView();
  for (auto [row, colour] : {std::pair{filter, clRed}, std::pair{newItem, clLime}}) {
    TRect band;
    row->GetSeparatorBounds(band);
    ASSERT_GE(band.Height(), 3);
    const TPoint middle((band.Left + band.Right) / 2, (band.Top + band.Bottom) / 2);
    EXPECT_EQ(PixelAt(middle), ColorToRGB(colour)) << "the face in the separator colour";
    EXPECT_NE(PixelAt(band.Left, band.Top), ColorToRGB(colour)) << "inside the header's border";
  }
}

}  // namespace
