// The report model, the link registry, the installed services and their
// fallbacks, pagination checked through the model (cells by page) at several
// papers, scalings and page orders, and rendering checked at named pixels.
#include "printing/engine/qzPSCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/print/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "tests/printing/engine/Fixture.h"

IMPLEMENT_CLASS(TFixtureLink)

namespace {

class TOtherComponent : public TComponent {
  DECLARE_CLASS(TOtherComponent, TComponent)
 public:
  TOtherComponent() : TComponent(nullptr) {}
};
class TDerivedComponent : public TOtherComponent {
  DECLARE_CLASS(TDerivedComponent, TOtherComponent)
};

}  // namespace

IMPLEMENT_CLASS(TOtherComponent)
IMPLEMENT_CLASS(TDerivedComponent)

TEST(ReportLinkRegistry, RowsAreKeptOnceAndFoundByTheNearestComponentAncestor) {
  const int before = ReportLinkRegistryCount();
  RegisterReportLink(TFixtureLink::StaticClass(), TOtherComponent::StaticClass(), nullptr);
  RegisterReportLink(TFixtureLink::StaticClass(), TOtherComponent::StaticClass(), nullptr);
  EXPECT_EQ(ReportLinkRegistryCount(), before + 1);
  EXPECT_EQ(FindReportLinkClass(TDerivedComponent::StaticClass()), TFixtureLink::StaticClass());
  EXPECT_EQ(FindReportLinkClass(TComponent::StaticClass()), nullptr);
  UnregisterReportLink(TFixtureLink::StaticClass(), TOtherComponent::StaticClass(), nullptr);
  EXPECT_EQ(ReportLinkRegistryCount(), before);
  EXPECT_EQ(FindReportLinkClass(TDerivedComponent::StaticClass()), nullptr);
}

TEST(ReportModel, ItemsKnowTheirPlaceFontsAndSides) {
  TFixtureLink link;
  link.Rows = 3;
  link.Rebuild();
  TqzReportCells* cells = link.ReportCells();
  ASSERT_EQ(cells->Cells()->GetCellCount(), 3);
  TqzReportCell* row = cells->Cells()->GetCell(2);
  EXPECT_EQ(row->Index(), 2);
  EXPECT_EQ(row->GetPrevSibling(), cells->Cells()->GetCell(1));
  EXPECT_EQ(cells->Cells()->GetCell(0)->GetPrevSibling(), nullptr);
  EXPECT_EQ(cells->Cells()->GetLastCell(), row);
  EXPECT_EQ(row->Creator(), &link);
  TAbstractqzReportCellData* check = row->GetDataItem(1);
  EXPECT_EQ(check->GetPrevSibling(), row->GetDataItem(0));
  EXPECT_EQ(check->GetAbsoluteOrigin(), TPoint(150, 40));
  EXPECT_EQ(check->GetFont(), link.FontPoolItem(0));
  check->SetFontIndex(-7);
  EXPECT_EQ(check->FontIndex(), -1);
  EXPECT_EQ(check->GetFont(), nullptr);
  check->SetCellSides(0xFF);
  EXPECT_EQ(check->GetCellSides(), 15);
  cells->SetTreeLineColor(TColor(0x20000000));
  EXPECT_EQ(cells->TreeLineColor(), clGray);
  // The header cell is made on first use; freeing an item takes it out of its parent.
  EXPECT_FALSE(cells->HasHeader());
  EXPECT_NE(cells->GetHeaderCell(), nullptr);
  EXPECT_TRUE(cells->HasHeader());
  delete row->GetDataItem(0);
  EXPECT_EQ(row->GetDataItemCount(), 3);
  EXPECT_EQ(dynamic_cast<TqzCustomReportCellCheck*>(row->GetDataItem(0)), check);
  EXPECT_EQ(check->Index(), 0);
  EXPECT_EQ(check->GetPrevSibling(), nullptr);
  EXPECT_EQ(row->GetDataItem(2)->Index(), 2);
  // A cell taken out of the middle or moved to another parent leaves its
  // siblings' places right; freeing a parent frees what it holds.
  TqzReportCell* first = cells->Cells()->GetCell(0);
  TqzReportCell* middle = cells->Cells()->GetCell(1);
  middle->SetParent(first);
  EXPECT_EQ(middle->Index(), 0);
  EXPECT_EQ(row->Index(), 1);
  EXPECT_EQ(row->GetPrevSibling(), first);
  EXPECT_EQ(first->GetNextSibling(), row);
  EXPECT_EQ(row->GetNextSibling(), nullptr);
  auto* extra = TqzReportItem::Create<TqzReportCell>(cells->Cells());
  EXPECT_EQ(extra->Index(), 2);
  EXPECT_EQ(extra->GetPrevSibling(), row);
  middle->SetParent(nullptr);
  EXPECT_EQ(middle->Index(), -1);
  EXPECT_EQ(middle->GetPrevSibling(), nullptr);
  EXPECT_EQ(first->GetCellCount(), 0);
  delete middle;
  cells->Cells()->ClearAll();
  EXPECT_EQ(cells->Cells()->GetCellCount(), 0);
  // The font pool keeps one entry per distinct font.
  TFont bold;
  bold.SetStyle(TFontStyles{TFontStyle::fsBold});
  const int i = link.AddFontToPool(&bold);
  EXPECT_EQ(link.AddFontToPool(&bold), i);
  EXPECT_EQ(link.AddFontToPool(link.Font()), 0);
  // A class that is not a report item is refused.
  EXPECT_THROW(TqzReportItem::Create(TComponent::StaticClass(), nullptr), EqzReportLink);
}

TEST(ReportModel, TitleDefaultsAndGraphicDrawModes) {
  TqzReportTitle title;
  int changes = 0;
  title.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  title.SetText("Tabellen");
  title.SetText("Tabellen");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(title.Font()->Name(), "Times New Roman");
  EXPECT_EQ(title.Font()->Height(), -19);
  title.RestoreDefaults();
  EXPECT_EQ(changes, 2);  // once for the whole bracket
  EXPECT_TRUE(title.Text().empty());

  TqzReportCellGraphic g;
  TBitmap b;
  b.SetSize(20, 10);
  g.SetImage(&b);
  b.SetSize(1, 1);  // the item keeps its own copy
  const TRect r(0, 0, 100, 100);
  const struct { int mode; TRect want; } cases[] = {
      {0, TRect(0, 0, 20, 10)}, {1, TRect(40, 45, 60, 55)}, {2, r},
      {3, TRect(0, 0, 100, 50)}, {4, TRect(0, 25, 100, 75)}};
  for (auto& c : cases) {
    g.SetDrawMode(c.mode);
    EXPECT_EQ(g.ImageRect(r), c.want) << c.mode;
  }
  g.SetImage(nullptr);
  EXPECT_EQ(g.Image(), nullptr);
}

TEST(InstalledServices, AnswerTheirFallbacksUntilInstalled) {
  TqzPrintDlgData data;
  EXPECT_FALSE(ShowPrintDialog(data));
  EXPECT_EQ(ExpandHFText("Seite [Page #]", {}), "Seite [Page #]");
  TFixtureLink link;
  EXPECT_EQ(link.GetRealPrinterPage(), link.PrinterPage());
  EXPECT_FALSE(link.ShowDateTimeFormatsDlg());
  EXPECT_FALSE(link.ShowPageNumberFormatsDlg());
  EXPECT_FALSE(link.ShowTitlePropertiesDlg());

  static TqzPrinterPage stylePage;
  auto& s = PSInstalledServices();
  s.StyleManagerPage = [](TqzPrintStyleManager* m) { return m ? &stylePage : nullptr; };
  s.ExpandHFText = [](const String& t, const TqzHFExpandContext& c) { return t + "=" + IntToStr(c.PageNumber()); };
  s.ShowPrintDialog = [](TqzPrintDlgData& d) { return d.DialogData.Copies == 2; };
  data.DialogData.Copies = 2;
  EXPECT_TRUE(ShowPrintDialog(data));
  TqzHFExpandContext ctx;
  ctx.CurrentPage = 3;
  EXPECT_EQ(ExpandHFText("Seite", ctx), "Seite=3");
  EXPECT_EQ(link.GetRealPrinterPage(), link.PrinterPage());  // no style manager: the link's own page
  link.SetStyleManager(reinterpret_cast<TqzPrintStyleManager*>(&link));
  EXPECT_EQ(link.GetRealPrinterPage(), &stylePage);
  s = TqzPSInstalledServices();
}

namespace {

// Every row of the fixture lies wholly on pages of one page row, and every
// item on pages of one page column: the delimiters hold.
void ExpectCellsNotCut(TFixtureLink& link) {
  std::set<int> rowCuts, colCuts;
  const int n = link.GetPageCount();
  for (int i = 0; i < n; ++i) {
    rowCuts.insert(link.GetPage(i).Slice.Top);
    colCuts.insert(link.GetPage(i).Slice.Left);
  }
  for (int c : rowCuts) EXPECT_EQ(c % link.RowHeight, 0) << c;
  for (int c : colCuts) EXPECT_EQ(c % link.ColWidth, 0) << c;
}

}  // namespace

TEST(Pagination, PapersScalingsAndPageOrdersCutAtTheDelimiters) {
  // Content widths in report units at 100 %: A4 portrait (210 - 2 × 12.7 mm)
  // 698, landscape 1026; A5 portrait (148 mm) 464. The fixture is 600 wide, 20 per row.
  const struct {
    int paper;
    TqzPrinterOrientation orientation;
    TqzScaleMode mode;
    int scale;
    TqzPageOrder order;
    int cols, rows;
    double realScale;
  } cases[] = {
      {9, TqzPrinterOrientation::poPortrait, smAdjust, 100, TqzPageOrder::poOverThenDown, 1, 1, 100},
      {9, TqzPrinterOrientation::poPortrait, smAdjust, 200, TqzPageOrder::poOverThenDown, 2, 2, 200},
      {9, TqzPrinterOrientation::poLandscape, smAdjust, 200, TqzPageOrder::poDownThenOver, 2, 3, 200},
      {11, TqzPrinterOrientation::poPortrait, smAdjust, 100, TqzPageOrder::poOverThenDown, 2, 2, 100},
      {11, TqzPrinterOrientation::poPortrait, smFit, 100, TqzPageOrder::poOverThenDown, 1, 1, 464.0 / 6},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paper << " " << int(c.orientation) << " " << c.scale << " " << int(c.mode));
    TFixtureLink link;
    link.Rows = 40;
    TqzPrinterPage* page = link.PrinterPage();
    page->SetDMPaper(c.paper);
    page->SetOrientation(c.orientation);
    page->SetScaleFactor(c.scale);
    page->SetScaleMode(c.mode);
    page->SetPageOrder(c.order);
    link.Rebuild();
    int cols = 0, rows = 0;
    link.GetPageColRowCount(cols, rows);
    EXPECT_EQ(cols, c.cols);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(link.GetPageCount(), cols * rows);
    EXPECT_NEAR(link.RealScaleFactor(), c.realScale, 0.5);
    ExpectCellsNotCut(link);
    // The page order: over then down walks the columns first.
    if (cols > 1 && rows > 1) {
      const TqzReportPage& second = link.GetPage(1);
      if (c.order == TqzPageOrder::poOverThenDown) EXPECT_EQ((std::pair{second.Col, second.Row}), (std::pair{1, 0}));
      else EXPECT_EQ((std::pair{second.Col, second.Row}), (std::pair{0, 1}));
    }
    for (int i = 0; i < link.GetPageCount(); ++i) EXPECT_FALSE(link.IsEmptyPage(i));
  }
}

TEST(Pagination, WithoutDelimitersPagesAreFullAndTheTitleTakesRoomOnTheFirstRow) {
  TFixtureLink link;
  link.Rows = 200;  // 4000 units
  link.SetUseHorzDelimiters(false);
  link.Rebuild();
  // A4 height inside the margins: 297 - 25.4 mm = 271.6 mm = 1026 units.
  EXPECT_EQ(link.GetPage(0).Slice.Height(), 1026);
  EXPECT_EQ(link.GetPageCount(), 4);
  link.SetUseHorzDelimiters(true);
  EXPECT_EQ(link.GetPage(0).Slice.Height(), 1020);
  link.ReportTitle()->SetText("Tabellen");
  EXPECT_TRUE(link.GetPage(0).TitleOnPage);
  EXPECT_LT(link.GetPage(0).Slice.Height(), 1020);
  EXPECT_FALSE(link.GetPage(1).TitleOnPage);
  EXPECT_EQ(link.GetPage(1).Slice.Height(), 1020);
}

TEST(Pagination, AContentAreaThatIsNotPositiveIsAClearError) {
  TFixtureLink link;
  link.Rebuild();
  link.PrinterPage()->Margins()->SetRect(TRect(110000, 12700, 110000, 12700));
  try {
    link.GetPageCount();
    FAIL() << "no error";
  } catch (const EqzReportLink& e) {
    EXPECT_EQ(e.Message(), "The page's margins leave no room for the report");
  }
}

TEST(Pagination, TheCurrentPageStaysWithinThePages) {
  TFixtureLink link;
  link.SetCurrentPage(5);
  EXPECT_EQ(link.CurrentPage(), 1);  // no pages: page 1
  link.Rows = 200;
  link.Rebuild();
  for (auto [set, want] : {std::pair{0, 1}, {3, 3}, {9, 4}, {-2, 1}}) {
    link.SetCurrentPage(set);
    EXPECT_EQ(link.CurrentPage(), want) << set;
  }
  link.SetShrinkToPageWidth(true);
  EXPECT_TRUE(link.GetShrinkToPageWidth());
  EXPECT_EQ(link.PrinterPage()->ScaleMode(), smFit);
}

namespace {

// The sheet in a bitmap: A4 at Pixels pixels wide.
std::unique_ptr<TBitmap> RenderSheet(TFixtureLink& link, int page, int width) {
  auto bmp = std::make_unique<TBitmap>();
  const int height = int(width * 297.0 / 210.0);
  bmp->SetSize(width, height);
  link.GetRenderer()->RenderPage(bmp->Canvas(), TRect(0, 0, width, height), page);
  return bmp;
}

bool IsDark(TColor c) {
  const TColorRef rgb = ColorToRGB(c);
  return GetRValue(rgb) < 100 && GetGValue(rgb) < 100 && GetBValue(rgb) < 100;
}

}  // namespace

TEST(Rendering, CellsFramesTextsChecksAndPicturesAtNamedPixelsAtTwoZooms) {
  TFixtureLink link;
  link.Rows = 4;
  link.Rebuild();
  for (int width : {794, 1588}) {  // 96 dpi and 192 dpi
    SCOPED_TRACE(width);
    auto bmp = RenderSheet(link, 0, width);
    const double k = width / 794.0;  // device pixels per report unit
    const int x0 = int(std::lround(48 * k)), y0 = int(std::lround(48 * k));  // 12.7 mm margins
    auto at = [&](double ux, double uy) { return bmp->Canvas()->Pixels(x0 + int(ux * k), y0 + int(uy * k)); };
    EXPECT_TRUE(IsDark(at(0.2, 10))) << "left frame line";
    EXPECT_TRUE(IsDark(at(75, 0.2))) << "top frame line";
    EXPECT_EQ(ColorToRGB(at(-5, 10)), 0xFFFFFFu) << "margin";
    EXPECT_EQ(ColorToRGB(at(75, 90)), 0xFFFFFFu) << "below the last row";
    // The picture in column 4 is centred: red in the middle of the first row.
    EXPECT_EQ(ColorToRGB(at(525, 10)), 0x0000FFu);
    // The check box of row 2 (checked) has dark pixels inside, that of row 1 none.
    int inked1 = 0, inked2 = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        inked1 += IsDark(at(225 + dx, 10 + dy));
        inked2 += IsDark(at(225 + dx, 30 + dy));
      }
    EXPECT_EQ(inked1, 0);
    EXPECT_GT(inked2, 0);
    // The text "Zeile 1" leaves ink in its column.
    int text = 0;
    for (int ux = 4; ux < 60; ++ux)
      for (int uy = 4; uy < 16; ++uy) text += IsDark(at(ux, uy));
    EXPECT_GT(text, 10);
  }
}

TEST(Rendering, APageDrawsTheRowsOfItsSliceAlsoWhenTheRowsAreOutOfOrder) {
  TFixtureLink link;
  link.Rows = 200;  // 51 rows of 20 on a page
  link.Rebuild();
  const int x0 = 48, y0 = 48;  // 12.7 mm margins at 96 dpi
  auto redAt = [&](int page, int uy) {
    auto bmp = RenderSheet(link, page, 794);
    return ColorToRGB(bmp->Canvas()->Pixels(x0 + 525, y0 + uy)) == 0x0000FFu;
  };
  ASSERT_EQ(link.GetPage(2).Slice.Top, 2040);
  EXPECT_TRUE(redAt(2, 10)) << "the page's first row";
  EXPECT_TRUE(redAt(2, 1010)) << "its last row";
  // Row 10 moved far below the others: the rows no longer stand in the order
  // of their tops, and the page it lands on still shows it.
  TqzReportCell* moved = link.ReportCells()->Cells()->GetCell(10);
  moved->SetTop(8000);
  link.Paginate();
  int page = -1;
  for (int i = 0; i < link.GetPageCount(); ++i)
    if (link.GetPage(i).Slice.Top <= 8000 && 8000 < link.GetPage(i).Slice.Bottom) page = i;
  ASSERT_GE(page, 0);
  EXPECT_FALSE(link.IsEmptyPage(page));
  EXPECT_TRUE(link.IsEmptyPage(page - 1)) << "nothing between the rows and the moved one";
  EXPECT_TRUE(redAt(page, 8000 - link.GetPage(page).Slice.Top + 10));
}

TEST(Rendering, HeaderFooterGreyShadingAndCentring) {
  TFixtureLink link;
  link.Rows = 2;
  link.Rebuild();
  TqzPrinterPage* page = link.PrinterPage();
  page->PageHeader()->CenterTitle()->Add("Kopf");
  page->PageFooter()->RightTitle()->Add("Fuss");
  page->SetGrayShading(true);
  page->SetCenterOnPageH(true);
  TqzReportCell* first = link.ReportCells()->Cells()->GetCell(0);
  first->SetTransparent(false);
  first->SetColor(TColor(0x0000FF));
  auto bmp = RenderSheet(link, 0, 794);
  auto inkIn = [&](TRect r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += IsDark(bmp->Canvas()->Pixels(x, y));
    return n;
  };
  EXPECT_GT(inkIn(TRect(330, 24, 464, 48)), 0) << "header centred";
  EXPECT_EQ(inkIn(TRect(48, 24, 300, 48)), 0);
  EXPECT_GT(inkIn(TRect(600, 1075, 746, 1099)), 0) << "footer right";
  // Centred: the 600-unit report starts 49 units further right.
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(48 + 20, 58)), 0xFFFFFFu);
  EXPECT_TRUE(IsDark(bmp->Canvas()->Pixels(48 + 49, 58)));
  // Grey shading: the red row prints grey (pictures print as they are).
  const TColorRef c = ColorToRGB(bmp->Canvas()->Pixels(48 + 49 + 480, 58));
  EXPECT_NE(c, 0xFFFFFFu);
  EXPECT_EQ(GetRValue(c), GetGValue(c));
  EXPECT_EQ(GetGValue(c), GetBValue(c));
}

TEST(Rendering, TextHeightsAreMeasuredOnTheDCGiven) {
  TFixtureLink link;
  TBitmap bmp;
  bmp.SetSize(10, 10);
  TqzPSReportRenderer* r = link.GetRenderer();
  TFont font;
  font.SetHeight(-20);
  const int h = r->GetFontHeight(bmp.Canvas()->Handle(), &font);
  EXPECT_GE(h, 20);
  TRect rect(0, 0, 60, 0);
  EXPECT_EQ(r->CalcTextHeight(bmp.Canvas()->Handle(), "", &font, true, rect), 0);
  rect = TRect(0, 0, 60, 0);
  const int one = r->CalcTextHeight(bmp.Canvas()->Handle(), "ab", &font, true, rect);
  EXPECT_EQ(one, h + 6);
  EXPECT_EQ(rect, TRect(2, 0, 58, 0));
  rect = TRect(0, 0, 60, 0);
  const int many = r->CalcTextHeight(bmp.Canvas()->Handle(), "eins zwei drei vier fuenf", &font, true, rect);
  EXPECT_GE(many, 3 * h + 6);
  rect = TRect(0, 0, 60, 0);
  EXPECT_EQ(r->CalcTextHeight(bmp.Canvas()->Handle(), "eins zwei drei vier fuenf", &font, false, rect), h + 6);
}

TEST(Rendering, ThreeDimensionalEdgesAndContentPatterns) {
  TFixtureLink link;
  link.Rows = 5;
  link.Rebuild();
  TqzReportCells* cells = link.ReportCells();
  // Rows 0..3: raised, sunken, soft raised, soft sunken edges on the text item; row 4: a pattern.
  const struct {
    TqzCellEdge3DStyle style;
    bool soft;
  } edges[] = {{TqzCellEdge3DStyle::cesRaised, false},
               {TqzCellEdge3DStyle::cesSunken, false},
               {TqzCellEdge3DStyle::cesRaised, true},
               {TqzCellEdge3DStyle::cesSunken, true}};
  for (int i = 0; i < 4; ++i) {
    TAbstractqzReportCellData* item = cells->Cells()->GetCell(i)->GetDataItem(0);
    item->SetEdgeMode(TqzCellEdgeMode::cem3DEffects);
    item->SetEdge3DStyle(edges[i].style);
    item->SetEdge3DSoft(edges[i].soft);
  }
  TAbstractqzReportCellData* patterned = cells->Cells()->GetCell(4)->GetDataItem(0);
  patterned->SetTransparent(false);
  patterned->SetColor(TColor(0x0000FF));
  patterned->SetContentBkColor(TColor(0xFF0000));
  patterned->SetContentPattern(1);  // every other pixel
  patterned->SetCellSides(0);
  TBitmap sheet;
  sheet.SetSize(794, 1123);
  TqzPSReportRenderer* r = link.GetRenderer();
  r->RenderPage(sheet.Canvas(), TRect(0, 0, 794, 1123), 0);
  ASSERT_EQ(r->LineThickness(), 1);
  auto px = [&](int x, int y) { return ColorToRGB(sheet.Canvas()->Pixels(x, y)); };
  const TColorRef light = ColorToRGB(clBtnHighlight), face = ColorToRGB(cl3DLight), shadow = ColorToRGB(clBtnShadow),
                  dark = ColorToRGB(cl3DDkShadow), white = 0xFFFFFF;
  // Left outer, left inner, right outer, right inner band of each row's first item.
  const std::vector<TColorRef> want[] = {{face, light, dark, shadow},
                                         {shadow, dark, light, face},
                                         {light, white, shadow, white},
                                         {shadow, white, light, white}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TRect d = r->ReportToDevice(cells->Cells()->GetCell(i)->GetDataItem(0)->AbsoluteRect());
    const int y = (d.Top + d.Bottom) / 2;
    EXPECT_EQ((std::vector<TColorRef>{px(d.Left, y), px(d.Left + 1, y), px(d.Right - 1, y), px(d.Right - 2, y)}),
              want[i]);
    // The top band is lit as the left one, the bottom one as the right one.
    EXPECT_EQ(px((d.Left + d.Right) / 2, d.Top), want[i][0]);
    EXPECT_EQ(px((d.Left + d.Right) / 2, d.Bottom - 1), want[i][2]);
  }
  // The pattern: the item's colour and its content background alternate pixel by pixel.
  const TRect d = r->ReportToDevice(patterned->AbsoluteRect());
  const int x = d.Left + 20, y = d.Top + 4;
  const TColorRef a = px(x, y), b = px(x + 1, y);
  EXPECT_TRUE((a == 0x0000FF && b == 0xFF0000) || (a == 0xFF0000 && b == 0x0000FF)) << std::hex << a << " " << b;
  EXPECT_EQ(px(x, y + 1), b);
  EXPECT_EQ(px(x + 2, y), a);
}

namespace {

// One row of expand buttons without buttons, 20 units square, one of each
// tree-line kind 0..4 side by side, the lines red.
class TTreeLineLink : public TBaseqzReportLink {
 public:
  void ConstructReport(TqzReportCells* Cells) override {
    TBaseqzReportLink::ConstructReport(Cells);
    Cells->SetTreeLineColor(TColor(0x0000FF));
    Cells->Cells()->SetBounds(0, 0, 100, 20);
    auto* row = TqzReportItem::Create<TqzReportCell>(Cells->Cells());
    row->SetBounds(0, 0, 100, 20);
    row->SetCellSides(0);
    for (int kind = 0; kind <= 4; ++kind) {
      auto* b = TqzReportItem::Create<TqzReportCellExpandButton>(row);
      b->SetBounds(kind * 20, 0, 20, 20);
      b->SetCellSides(0);
      b->SetTreeLineMode(kind);
    }
  }
};

}  // namespace

TEST(Rendering, TreeLinesOfEachKindAtNamedPixels) {
  TTreeLineLink link;
  link.Rebuild();
  TBitmap sheet;
  sheet.SetSize(794, 1123);
  link.GetRenderer()->RenderPage(sheet.Canvas(), TRect(0, 0, 794, 1123), 0);
  // At 96 dpi a unit is a pixel; the report starts at the 12.7 mm margins (48 pixels).
  auto red = [&](int kind, int x, int y) { return ColorToRGB(sheet.Canvas()->Pixels(48 + kind * 20 + x, 48 + y)) == 0x0000FF; };
  const struct {
    const char* shape;
    bool above, below, right;
  } kinds[] = {{"none", false, false, false},
               {"a line passing by", true, true, false},
               {"a child with siblings below: through and right", true, true, true},
               {"the first top-level node: down and right", false, true, true},
               {"a last child: down to it and right", true, false, true}};
  for (int kind = 0; kind <= 4; ++kind) {
    SCOPED_TRACE(kinds[kind].shape);
    EXPECT_EQ(red(kind, 10, 3), kinds[kind].above);
    EXPECT_EQ(red(kind, 10, 17), kinds[kind].below);
    EXPECT_EQ(red(kind, 16, 10), kinds[kind].right);
    EXPECT_FALSE(red(kind, 4, 10)) << "nothing to the left";
  }
}

TEST(ReportModel, CellsMeasuredAtAnotherResolutionAreBroughtToReportUnits) {
  TqzReportCells cells(nullptr);
  cells.Cells()->SetBounds(0, 0, 240, 120);
  auto* row = TqzReportItem::Create<TqzReportCell>(cells.Cells());
  row->SetBounds(12, 24, 120, 60);
  auto* text = TqzReportItem::Create<TqzReportCellString>(row);
  text->SetBounds(6, 0, 30, 15);
  cells.GetFooterCell()->SetBounds(0, 0, 60, 30);
  cells.ConvertCoords(120, 600);  // measured at 120 dpi: four fifths in report units
  EXPECT_EQ(cells.Cells()->BoundsRect(), TRect(0, 0, 192, 96));
  EXPECT_EQ(row->BoundsRect(), TRect(10, 19, 106, 67));
  EXPECT_EQ(text->BoundsRect(), TRect(5, 0, 29, 12));
  EXPECT_EQ(cells.GetFooterCell()->BoundsRect(), TRect(0, 0, 48, 24));
  EXPECT_EQ(cells.ScreenDPI(), 120);
  EXPECT_EQ(cells.PrinterDPI(), 600);
  // A build hands the screen's and the printer's resolutions over; screen pixels are report units.
  TFixtureLink link;
  link.Rows = 3;
  link.Rebuild();
  EXPECT_EQ(link.ReportCells()->ScreenDPI(), 96);
  EXPECT_EQ(link.ReportCells()->PrinterDPI(), Printer()->Resolution());
  EXPECT_EQ(link.ReportCells()->Cells()->GetCell(2)->BoundsRect(), TRect(0, 40, 600, 60));
}

namespace {

// One cell as long and wide as asked.
class TLongLink : public TBaseqzReportLink {
  DECLARE_CLASS(TLongLink, TBaseqzReportLink)
 public:
  TLongLink() : TBaseqzReportLink(nullptr) {}
  int Width = 100, Height = 100;
  void ConstructReport(TqzReportCells* Cells) override {
    TBaseqzReportLink::ConstructReport(Cells);
    Cells->Cells()->SetBounds(0, 0, Width, Height);
    TqzReportItem::Create<TqzReportCell>(Cells->Cells())->SetBounds(0, 0, Width, Height);
  }
};

}  // namespace

IMPLEMENT_CLASS(TLongLink)

TEST(Caps, AReportOfMoreThanTheMostPagesIsRefused) {
  TLongLink link;
  link.Height = 5000;
  link.Rebuild();
  const int room = link.GetPage(0).Slice.Height();  // one page's height without delimiters inside
  const struct {
    int width, height;
    bool refused;
  } cases[] = {
      {100, room * kMaxReportPages, false},
      {100, room * kMaxReportPages + 1, true},
      {room * 2 / 3, room * (kMaxReportPages / 2), false},  // one page wide
      {1000, room * (kMaxReportPages / 2) + 1, true},  // two pages wide
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    link.Width = c.width;
    link.Height = c.height;
    if (c.refused) {
      EXPECT_THROW(link.Rebuild(), EqzReportLink);
    } else {
      link.Rebuild();
      EXPECT_LE(link.GetPageCount(), kMaxReportPages);
    }
  }
}

TEST(Caps, ReportFileLengthsStayWithinAMillionUnits) {
  for (auto [extent, refused] : {std::pair{1000000, false}, {1000001, true}, {-1000000, false}, {-1000001, true}}) {
    SCOPED_TRACE(extent);
    TLongLink link;
    link.Rebuild();
    TqzReportCell* cell = link.ReportCells()->Cells()->GetCell(0);
    cell->SetBoundsRect(extent > 0 ? TRect(0, 0, extent, 10) : TRect(extent, 0, 0, 10));
    const TBytes bytes = link.SaveReportData();
    TLongLink back;
    if (refused) {
      EXPECT_THROW(back.LoadReportData(bytes.data(), bytes.size()), EqzReportLink);
    } else {
      back.LoadReportData(bytes.data(), bytes.size());
      EXPECT_EQ(back.ReportCells()->Cells()->GetCell(0)->BoundsRect(), cell->BoundsRect());
    }
  }
}

namespace {

// The fixture's table with an orange heading row in the page header cell.
class THeadedLink : public TFixtureLink {
  DECLARE_CLASS(THeadedLink, TFixtureLink)
 public:
  THeadedLink() : TFixtureLink(nullptr) {}
  bool Heading = true;
  void ConstructReport(TqzReportCells* Cells) override {
    TFixtureLink::ConstructReport(Cells);
    if (!Heading) return;
    TqzReportCell* holder = Cells->GetHeaderCell();
    auto* row = TqzReportItem::Create<TqzReportCell>(holder);
    row->SetBounds(0, 0, Cols * ColWidth, 30);
    auto* text = TqzReportItem::Create<TqzReportCellString>(row);
    text->SetBounds(0, 0, Cols * ColWidth, 30);
    text->SetText("Kopf");
    text->SetTransparent(false);
    text->SetColor(TColor(0x00A0FF));  // orange: no other cell of the fixture has it
    holder->SetBounds(0, 0, Cols * ColWidth, 30);
  }
};

// Whether the page shows the heading's orange in its upper quarter.
bool ShowsHeading(THeadedLink& Link, int Page) {
  TBitmap sheet;
  sheet.SetSize(420, 594);
  Link.GetRenderer()->RenderPage(sheet.Canvas(), TRect(0, 0, 420, 594), Page);
  for (int y = 0; y < 594 / 4; ++y)
    for (int x = 0; x < 420; x += 2)
      if (sheet.Canvas()->Pixels(x, y) == TColor(0x00A0FF)) return true;
  return false;
}

}  // namespace

IMPLEMENT_CLASS(THeadedLink)

TEST(Pagination, ThePageHeaderCellRepeatsAboveTheRowsOfEveryPage) {
  THeadedLink plain;
  plain.Heading = false;
  plain.Rows = 120;
  plain.Rebuild();
  THeadedLink headed;
  headed.Rows = 120;
  headed.Rebuild();
  ASSERT_GE(plain.GetPageCount(), 2);
  EXPECT_GE(headed.GetPageCount(), plain.GetPageCount()) << "the heading takes room on every page";
  EXPECT_LT(headed.GetPage(0).Slice.Height(), plain.GetPage(0).Slice.Height());
  EXPECT_FALSE(ShowsHeading(plain, 1));
  for (int p = 0; p < headed.GetPageCount(); ++p) EXPECT_TRUE(ShowsHeading(headed, p)) << "page " << p;
}
