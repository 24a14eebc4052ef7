// The printer page as tables: the default page, conversions to 0.1 mm for
// millimetre and inch pages, orientation turning the margins, the clamps of
// the setters, update codes gathered over a bracket, the printer's unprintable
// border; and the background's painting and change notices.
#include "printing/base/qzPrnPg.h"

#include <gtest/gtest.h>

#include "platform/print/FakePrinter.h"
#include "platform/print/Printers.h"

namespace {

struct TCodes {
  std::vector<int> seen;
  void Watch(TqzPrinterPage& page) {
    page.SetOnChange(TqzPageChangeEvent::Function([this](TObject*, TqzPageUpdateCodes c) { seen.push_back(c); }, this));
  }
};


}  // namespace

TEST(qzPrnPg, TheDefaultPageIsA4WithItsMarginsWithoutPrinters) {
  TqzPrinterPage page;
  page.SetMeasurementUnits(muMillimeters);
  page.RestoreDefaults();
  DefaultPrinterPage()->SetMeasurementUnits(muMillimeters);
  page.RestoreDefaults();
  struct TCase {
    const char* what;
    int value, expected;
  } cases[] = {{"paper", page.DMPaper(), 9},
               {"width", page.PageSize()->X(), 210000},
               {"height", page.PageSize()->Y(), 297000},
               {"left", page.Margins()->Left(), 12700},
               {"top", page.Margins()->Top(), 12700},
               {"right", page.Margins()->Right(), 12700},
               {"bottom", page.Margins()->Bottom(), 12700},
               {"header", page.Header(), 6350},
               {"footer", page.Footer(), 6350},
               {"scale", page.ScaleFactor(), 100},
               {"source", page.PaperSource(), 1},
               {"min printable", page.GetMinPrintableExtent(), 50000},
               {"min printable 0.1 mm", page.GetMinPrintableExtentLoMetric(), 500}};
  for (const TCase& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
  EXPECT_EQ(page.Orientation(), TqzPrinterOrientation::poPortrait);
  EXPECT_EQ(page.ScaleMode(), smAdjust);
  EXPECT_TRUE(page.AutoSwapMargins());
}

TEST(qzPrnPg, LengthsReadInTenthsOfAMillimetreFromEitherUnit) {
  TqzPrinterPage page;
  page.SetMeasurementUnits(muMillimeters);
  TPoint size;
  TRect margins;
  page.GetPageSizeLoMetric(size);
  page.GetMarginsLoMetric(margins);
  EXPECT_EQ(size, TPoint(2100, 2970));
  EXPECT_EQ(margins, TRect(127, 127, 127, 127));
  EXPECT_EQ(page.GetHeaderLoMetric(), 64);  // 6.35 mm, rounded half away from zero
  // To inches: every stored length converted (210 mm = 8.268 in), and read back in 0.1 mm.
  page.SetMeasurementUnits(muInches);
  EXPECT_EQ(page.GetRealMeasurementUnits(), muInches);
  struct TCase {
    int stored, expected;
  } inches[] = {{page.PageSize()->X(), 8268}, {page.PageSize()->Y(), 11693}, {page.Margins()->Left(), 500},
                {page.Header(), 250}, {page.GetMinPrintableExtent(), 1969}};
  for (const TCase& c : inches) EXPECT_EQ(c.stored, c.expected);
  page.GetPageSizeLoMetric(size);
  EXPECT_EQ(size, TPoint(2100, 2970));
  page.GetMarginsLoMetric(margins);
  EXPECT_EQ(margins, TRect(127, 127, 127, 127));
  page.SetMeasurementUnits(muMillimeters);
  EXPECT_EQ(page.Margins()->Left(), 12700);
  // A paper by its code takes its size in the page's unit.
  page.SetDMPaper(DMPAPER_A5);
  EXPECT_EQ(page.PageSize()->Point(), TPoint(148000, 210000));
  page.SetMeasurementUnits(muInches);
  page.SetDMPaper(DMPAPER_LETTER);
  EXPECT_EQ(page.PageSize()->Point(), TPoint(8500, 11000));
  // The paint area in screen pixels at 96 dpi: 10 mm margins on A4.
  page.SetMeasurementUnits(muMillimeters);
  page.SetDMPaper(DMPAPER_A4);
  page.Margins()->SetRect(TRect(10000, 10000, 10000, 10000));
  EXPECT_EQ(page.GetPaintRectPixels(), TRect(38, 38, 756, 1085));
}

TEST(qzPrnPg, OrientationTurnsTheMarginsAndTheRealSize) {
  TqzPrinterPage page;
  page.SetMeasurementUnits(muMillimeters);
  page.Margins()->SetRect(TRect(1000, 2000, 3000, 4000));
  page.SetOrientation(TqzPrinterOrientation::poLandscape);
  EXPECT_EQ(page.Margins()->Rect(), TRect(2000, 3000, 4000, 1000));
  EXPECT_EQ(page.RealPageSize(), TPoint(297000, 210000));
  EXPECT_EQ(page.PageSize()->Point(), TPoint(210000, 297000));  // kept portrait
  page.SetRealPageSize(TPoint(300000, 200000));
  EXPECT_EQ(page.PageSize()->Point(), TPoint(200000, 300000));
  page.SetOrientation(TqzPrinterOrientation::poPortrait);
  EXPECT_EQ(page.Margins()->Rect(), TRect(1000, 2000, 3000, 4000));
  // Not inside a bracket, while loading or without AutoSwapMargins.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    if (way == 0) page.BeginUpdate();
    if (way == 1) page.SetLoading(true);
    if (way == 2) page.SetAutoSwapMargins(false);
    page.SetOrientation(TqzPrinterOrientation::poLandscape);
    EXPECT_EQ(page.Margins()->Rect(), TRect(1000, 2000, 3000, 4000));
    page.SetOrientation(TqzPrinterOrientation::poPortrait);
    if (way == 0) page.EndUpdate();
    page.SetLoading(false);
    page.SetAutoSwapMargins(true);
  }
}

TEST(qzPrnPg, SettersKeepTheirRangesAndTellTheirUpdateCodes) {
  TqzPrinterPage page;
  TCodes codes;
  codes.Watch(page);
  struct TSource {
    int in, out;
  } sources[] = {{-3, 1}, {0, 1}, {1, 1}, {15, 15}, {16, 15}, {255, 15}, {256, 256}, {300, 300}};
  for (TSource s : sources) {
    page.SetPaperSource(s.in);
    EXPECT_EQ(page.PaperSource(), s.out) << s.in;
  }
  codes.seen.clear();
  page.SetScaleFactor(5);
  EXPECT_EQ(page.ScaleFactor(), 10);
  page.SetFitToPagesByWide(0);
  EXPECT_EQ(page.FitToPagesByWide(), 1);
  EXPECT_EQ(page.ScaleMode(), smFit);
  page.SetScaleFactor(900);
  EXPECT_EQ(page.ScaleFactor(), 500);
  EXPECT_EQ(page.ScaleMode(), smAdjust);
  page.SetHeaderFooterDistance(1, -5);
  EXPECT_EQ(page.Header(), 0);
  page.Margins()->SetSide(0, 1);
  page.Margins()->SetSide(3, 2);
  EXPECT_EQ(codes.seen, (std::vector<int>{ucScale, ucScale, ucScale, ucMarginHeader, ucMarginLeft, ucMarginBottom}));
  // Inside a bracket the codes are gathered and told once; a cancelled bracket tells nothing.
  codes.seen.clear();
  page.BeginUpdate();
  page.Margins()->SetSide(1, 7);
  page.SetScaleFactor(50);
  page.Margins()->SetSide(1, 8);
  EXPECT_TRUE(codes.seen.empty());
  page.EndUpdate();
  EXPECT_EQ(codes.seen, (std::vector<int>{ucMarginTop | ucScale}));
  codes.seen.clear();
  page.BeginUpdate();
  page.SetScaleFactor(60);
  page.CancelUpdate();
  page.PageParamsChanged(0);  // no code: nothing told
  EXPECT_TRUE(codes.seen.empty());
  // Assigning another page tells every code.
  TqzPrinterPage other;
  page.Assign(&other);
  EXPECT_EQ(codes.seen, (std::vector<int>{ucAll}));
}

TEST(qzPrnPg, ThePrintersBorderRaisesTheLeastMarginsAndValidatesThem) {
  TFakePrinterBackend fake;
  SetPrinterBackend(&fake);
  delete SetPrinter(nullptr);
  TqzPrinterPage page;
  page.SetMeasurementUnits(muMillimeters);
  int left, right, bottom, top;
  page.GetPrinterMinMargins(left, right, bottom, top);
  EXPECT_EQ(left + right + bottom + top, 0);  // no printer: no border
  TFakePrinterSpec& spec = fake.AddPrinter("Laser", true);
  spec.Caps.PhysicalOffset = TPoint(20, 40);  // at 100 dpi: 5.08 and 10.16 mm
  delete SetPrinter(nullptr);
  page.MinMargins()->SetSide(2, 9000);
  page.GetPrinterMinMargins(left, right, bottom, top);
  EXPECT_EQ(left, 5080);
  EXPECT_EQ(right, 9000);  // raised to the page's least margin
  EXPECT_EQ(top, 10160);
  EXPECT_EQ(bottom, 10160);
  EXPECT_TRUE(page.ValidateMargins() == false);  // the header (6.35 mm) lies in the border
  page.SetHeader(10160);
  page.SetFooter(10160);
  EXPECT_TRUE(page.ValidateMargins());
  page.Margins()->SetSide(2, 8999);
  EXPECT_FALSE(page.ValidateMargins());
  // The default page follows the default printer's paper.
  fake.Find("Laser")->Defaults.dmPaperSize = DMPAPER_LETTER;
  fake.Find("Laser")->Defaults.dmOrientation = DMORIENT_LANDSCAPE;
  delete SetPrinter(nullptr);
  DefaultPrinterPage()->SetMeasurementUnits(muMillimeters);
  InitializeDefaultPrinterPage();
  EXPECT_EQ(DefaultPrinterPage()->DMPaper(), DMPAPER_LETTER);
  EXPECT_EQ(DefaultPrinterPage()->Orientation(), TqzPrinterOrientation::poLandscape);
  EXPECT_EQ(DefaultPrinterPage()->PageSize()->Point(), TPoint(215900, 279400));
  delete SetPrinter(nullptr);
  SetPrinterBackend(nullptr);
  InitializeDefaultPrinterPage();
  EXPECT_EQ(DefaultPrinterPage()->DMPaper(), DMPAPER_A4);
}

TEST(qzPrnPg, PointWrappersCorrectAndTellOnce) {
  TqzPointWrapper point;
  int told = 0, flags = 0;
  point.SetOnChanging(TqzPointChangingEvent::Function(
      [&](TObject*, TPoint& v, int changing) {
        flags = changing;
        v.Y = std::min(v.Y, 100);  // a correction
      },
      &told));
  point.SetOnChanged(TNotifyEvent::Function([&](TObject*) { ++told; }, &told));
  point.SetPoint(TPoint(5, 500));
  EXPECT_EQ(point.Point(), TPoint(5, 100));
  EXPECT_EQ(flags, pwcX | pwcY);
  point.SetPoint(TPoint(5, 100));  // equal: nothing
  point.SetX(6);
  EXPECT_EQ(flags, pwcX);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(point.GetCoord(0), 6);
}

TEST(qzPrnPg, ABackgroundPaintsItsModeAndTellsItsChanges) {
  TqzBackground bg;
  int changes = 0;
  bg.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  TBitmap target(20, 20);
  target.Canvas()->Brush()->SetColor(clBlue);
  target.Canvas()->FillRect(TRect(0, 0, 20, 20));
  bg.Paint(target.Canvas(), TRect(0, 0, 20, 20));  // bmNone: nothing
  EXPECT_EQ(target.Canvas()->Pixels(5, 5), clBlue);
  bg.BeginUpdate();
  bg.SetMode(bmBrush);
  bg.Brush()->SetColor(clYellow);
  bg.EndUpdate();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(bg.IsRepaintNeeded());
  bg.Paint(target.Canvas(), TRect(0, 0, 10, 20));
  EXPECT_FALSE(bg.IsRepaintNeeded());
  EXPECT_EQ(target.Canvas()->Pixels(5, 5), clYellow);
  EXPECT_EQ(target.Canvas()->Pixels(15, 5), clBlue);
  // A picture centred, and stretched.
  TBitmap red(4, 4);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 4, 4));
  bg.Picture()->SetBitmap(&red);
  bg.SetMode(bmPicture);
  bg.Paint(target.Canvas(), TRect(0, 0, 20, 20));
  EXPECT_EQ(target.Canvas()->Pixels(9, 9), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(1, 1), clYellow);
  bg.SetPictureMode(ppmStretch);
  bg.Paint(target.Canvas(), TRect(0, 0, 20, 20));
  EXPECT_EQ(target.Canvas()->Pixels(1, 1), clRed);
  bg.Clear();
  EXPECT_EQ(bg.Mode(), bmNone);
  EXPECT_FALSE(bg.HasPicture());
  EXPECT_EQ(bg.Brush()->Color(), clWhite);
  TqzBackground copy;
  bg.SetMode(bmBrush);
  copy.Assign(&bg);
  EXPECT_EQ(copy.Mode(), bmBrush);
}

TEST(qzPrnPg, ATiledPictureStartsAtTheRectanglesCornerAndStaysInside) {
  // A 2 x 2 tile of four colours; the rectangle starts at an odd place and
  // ends halfway through a tile.
  TBitmap tile(2, 2);
  const TColor colours[2][2] = {{clRed, clLime}, {clBlue, clYellow}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) tile.Canvas()->SetPixels(x, y, colours[y][x]);
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    TqzBackground bg;
    tile.SetTransparent(transparent);
    tile.SetTransparentColor(clYellow);
    bg.Picture()->SetBitmap(&tile);
    bg.SetMode(bmPicture);
    bg.SetPictureMode(ppmTile);
    TBitmap target(40, 30);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect(0, 0, 40, 30));
    target.Canvas()->Brush()->SetColor(clFuchsia);
    const TRect r(3, 5, 32, 24);
    bg.Paint(target.Canvas(), r);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        TColor want = clWhite;
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
          want = colours[(y - r.Top) % 2][(x - r.Left) % 2];
          if (transparent && want == clYellow) want = clWhite;
        }
        ASSERT_EQ(target.Canvas()->Pixels(x, y), want) << x << "," << y;
      }
    EXPECT_EQ(target.Canvas()->Brush()->Color(), clFuchsia) << "the canvas's brush is left as it was";
    EXPECT_EQ(target.Canvas()->Brush()->Bitmap(), nullptr);
  }
}

// A header's part lines and a page's background are made when first asked
// for; a copy between pages carries what one of them set and brings a changed
// one back to the default from a page that never asked for its own.
TEST(qzPrnPg, CopiesCarryTitlesAndBackgroundsWhicheverSideAskedForThem) {
  struct Case {
    const char* name;
    bool sourceSet, targetSet;
  } cases[] = {{"neither asked", false, false}, {"the source set", true, false}, {"the target set", false, true},
               {"both set", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TqzPrinterPage source, target;
    EXPECT_FALSE(source.PageHeader()->HasTitles());
    if (c.sourceSet) {
      source.PageHeader()->CenterTitle()->Add("Bericht");
      source.PageFooter()->RightTitle()->Add("Seite");
      source.Background()->SetMode(bmBrush);
    }
    if (c.targetSet) {
      target.PageHeader()->CenterTitle()->Add("alt");
      target.PageHeader()->LeftTitle()->Add("links");
      target.Background()->SetMode(bmPicture);
    }
    target.Assign(&source);
    EXPECT_EQ(target.PageHeader()->HasTitles(), c.sourceSet);
    EXPECT_EQ(target.PageHeader()->CenterTitle()->Count() ? target.PageHeader()->CenterTitle()->Strings(0) : String(), c.sourceSet ? "Bericht" : "");
    EXPECT_EQ(target.PageHeader()->LeftTitle()->Count(), 0);
    EXPECT_EQ(target.PageFooter()->RightTitle()->Count(), c.sourceSet ? 1 : 0);
    EXPECT_EQ(target.Background()->Mode(), c.sourceSet ? bmBrush : bmNone);
    EXPECT_EQ(target.Background()->Brush()->Color(), clWhite);
    EXPECT_EQ(target.PageHeader()->GetTitleByPart(1), target.PageHeader()->CenterTitle()) << "made once";
  }
}
