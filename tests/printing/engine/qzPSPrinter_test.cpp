// The component printer on the fake printer: the preview through the most
// recently registered preview window, the print dialog data, and the print
// wiring as tables (events, aborts, ranges, even and odd pages, copies,
// collation, print to file read back as text), the printed page agreeing
// with the raster.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/gui/WinUser.h"
#include "platform/print/FakePrinter.h"
#include "platform/print/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSEvnt.h"
#include "printing/engine/qzPSCore.h"
#include "tests/printing/engine/Fixture.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempDir.h"

namespace {

// A preview window that records what the printer told it and closes at once.
class TTestPreview : public TBaseqzPreviewWindow {
  DECLARE_CLASS(TTestPreview, TBaseqzPreviewWindow)
 public:
  TTestPreview() : TBaseqzPreviewWindow(nullptr) {}
  ~TTestPreview() override { ++Freed; }
  static inline int Freed = 0, Shown = 0, LastPageCount = -1;
  static inline String LastCaption;
  static inline bool PrinterWhileShown = false;
  int GetSelPageIndex() const override { return fSel; }
  int GetPageCount() const override { return fCount; }
  int GetZoomFactor() const override { return 100; }
  void SetSelPageIndex(int Value) override { fSel = Value; }
  void SetPageCount(int Value) override { fCount = Value; }
  void SetZoomFactor(int) override {}
  TqzBackground* GetPageBackground() const override { return nullptr; }
  void SetPageBackground(const TqzBackground*) override {}
  int GetThumbnailsSize() const override { return 0; }
  void SetThumbnailsSize(int) override {}
  TPoint GetZoomedPageSize() const override { return TPoint(0, 0); }
  TModalResult ShowModal() override {
    ++Shown;
    LastPageCount = fCount;
    LastCaption = Caption();
    PrinterWhileShown = GetComponentPrinter() && GetComponentPrinter()->IsPreviewShown();
    return mrOk;
  }

 private:
  int fSel = -1, fCount = 0;
};
class TOtherPreview : public TTestPreview {
  DECLARE_CLASS(TOtherPreview, TTestPreview)
 public:
  static inline int Made = 0;
  TOtherPreview() { ++Made; }
};

// Records the print and build events as text.
class TEventLog : public TqzEventSubscriber {
  DECLARE_CLASS(TEventLog, TqzEventSubscriber)
 public:
  TEventLog() : TqzEventSubscriber({TqzPSPrintEvent::StaticClass(), TqzPSBuildEvent::StaticClass()}) {}
  std::vector<String> Lines;
  std::function<void(int)> OnPage;

 protected:
  void ReceiveEvent(TqzEvent* Event) override {
    if (auto* p = dynamic_cast<TqzPSPrintEvent*>(Event)) {
      if (p->Stage == qzStageStart) Lines.push_back("start " + IntToStr(p->PageCount));
      if (p->Stage == qzStageProgress) {
        Lines.push_back("page " + IntToStr(p->PageIndex));
        if (OnPage) OnPage(p->PageIndex);
      }
      if (p->Stage == qzStageEnd) Lines.push_back("end");
    }
    if (auto* b = dynamic_cast<TqzPSBuildEvent*>(Event)) {
      if (b->Stage == qzStageStart) Lines.push_back("build");
    }
  }
};

class PrinterTest : public testing::Test {
 protected:
  void SetUp() override {
    SetPrinterBackend(&fake);
    fake.AddPrinter("Laser", true);
    delete SetPrinter(nullptr);
    link.Rows = 200;  // 4 pages on A4 portrait
    printer.AddLink(&link);
  }
  void TearDown() override {
    printer.RemoveLink(&link);
    delete SetPrinter(nullptr);
    SetPrinterBackend(nullptr);
  }
  // The rows printed on each page of the job, read from the fake printer: the
  // first row's number of every page, by where its frame lies.
  TFakePrinterBackend fake;
  TqzComponentPrinter printer;
  TFixtureLink link;
};

}  // namespace

namespace {

// A design window that marks itself modified and closes with OK.
class TTestDesigner : public TAbstractqzReportLinkDesignWindow {
  DECLARE_CLASS(TTestDesigner, TAbstractqzReportLinkDesignWindow)
 public:
  TTestDesigner() : TAbstractqzReportLinkDesignWindow(nullptr) {}
  static inline TBaseqzReportLink* Edited = nullptr;
  TModalResult ShowModal() override {
    Edited = ReportLink();
    SetModified(true);
    return mrOk;
  }
};

}  // namespace

IMPLEMENT_CLASS(TTestDesigner)
IMPLEMENT_CLASS(TTestPreview)
IMPLEMENT_CLASS(TOtherPreview)
IMPLEMENT_CLASS(TEventLog)

TEST_F(PrinterTest, PreviewNeedsARegisteredWindowAndTakesTheNewest) {
  try {
    printer.Preview(true, &link);
    FAIL() << "no error";
  } catch (const EqzComponentPrinter& e) {
    EXPECT_EQ(e.Message(), "There is no registered preview form");
  }
  qzPSRegisterPreviewWindow(TTestPreview::StaticClass());
  printer.PreviewOptions().Caption = "Vorschau";
  TTestPreview::Freed = TTestPreview::Shown = 0;
  std::vector<TBaseqzReportLink*> after;
  printer.SetOnAfterPreview(TqzPreviewEvent::Function([&](TObject*, TBaseqzReportLink* l) { after.push_back(l); }, &after));
  printer.Preview(true, &link);
  EXPECT_EQ(after, std::vector<TBaseqzReportLink*>{&link}) << "once, when the modal preview is gone";
  EXPECT_EQ(TTestPreview::Shown, 1);
  EXPECT_EQ(TTestPreview::LastPageCount, 4);
  EXPECT_EQ(TTestPreview::LastCaption, "Vorschau");
  EXPECT_TRUE(TTestPreview::PrinterWhileShown);
  EXPECT_EQ(TTestPreview::Freed, 1);
  EXPECT_FALSE(printer.IsPreviewShown());
  EXPECT_EQ(printer.PreviewWindow(), nullptr);
  // A preview shown without waiting tells of its end as its window goes.
  printer.Preview(false, &link);
  ASSERT_NE(printer.PreviewWindow(), nullptr);
  EXPECT_EQ(after.size(), 1u);
  delete printer.PreviewWindow();
  EXPECT_EQ(after.size(), 2u);
  EXPECT_FALSE(printer.IsPreviewShown());
  printer.SetOnAfterPreview(nullptr);
  qzPSRegisterPreviewWindow(TOtherPreview::StaticClass());
  printer.Preview(true, &link);
  EXPECT_EQ(TOtherPreview::Made, 1);
  qzPSUnregisterPreviewWindow(TOtherPreview::StaticClass());
  qzPSUnregisterPreviewWindow(TTestPreview::StaticClass());
}

TEST_F(PrinterTest, PrintDialogDataIsFilledFromTheLinkAndThePrinter) {
  link.Rebuild();
  TqzPrintDlgData d;
  int fired = 0;
  printer.SetOnInitializePrintDlgData(TqzPrintDlgDataEvent::Function([&](TObject*, TqzPrintDlgData&) { ++fired; }, &fired));
  printer.InitializePrintDlgData(nullptr, d);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(d.DialogData.Copies, 1);
  EXPECT_FALSE(d.DialogData.Collate);
  ASSERT_NE(d.DialogData.FileList, nullptr);
  EXPECT_EQ(d.DialogData.MaxRange, 4);
  EXPECT_EQ(d.DialogData.MinRange, 1);
  EXPECT_EQ(d.DialogData.PageCount, 4);
  EXPECT_EQ(d.DialogData.Pages, "1-4");
  EXPECT_EQ(d.Title, "Print");
  EXPECT_EQ(d.ButtonsEnabled, 0x7F);
  EXPECT_EQ(d.ButtonsVisible, 0x7F);
  EXPECT_EQ(d.ControlsEnabled, 0x17);
  EXPECT_EQ(d.ControlsVisible, 0x17);
  EXPECT_TRUE(d.ValidateOnClose);
  EXPECT_TRUE(bool(d.OnPageSetup));
  printer.FinalizePrintDlgData(nullptr, d);
  EXPECT_EQ(d.DialogData.FileList, nullptr);
  // Without pages: MaxRange -1, MinRange 0, no page list.
  TFixtureLink empty;
  empty.Rows = 0;
  printer.AddLink(&empty);
  empty.Rebuild();
  empty.ReportCells()->Cells()->SetBounds(0, 0, 0, 0);
  printer.InitializePrintDlgData(&empty, d);
  EXPECT_EQ(d.DialogData.Pages, (empty.GetPageCount() ? "1-1" : ""));
  printer.FinalizePrintDlgData(&empty, d);
  printer.RemoveLink(&empty);
  // The dialog not installed: Print with a dialog answers False and prints nothing.
  EXPECT_FALSE(printer.Print(true));
  EXPECT_TRUE(fake.Jobs().empty());
  bool p = true, q = true;
  EXPECT_FALSE(printer.PageSetup(0, true, true, p, q));
  EXPECT_FALSE(p || q);
}

namespace {

// The fake printer's page is the printable area, 5 pixels inside the sheet on
// every side: the raster of the same page drawn with the sheet at (-5, -5).
std::unique_ptr<TBitmap> RasterLike(TFixtureLink& link, TBitmap& printed, int page) {
  auto raster = std::make_unique<TBitmap>();
  raster->SetSize(printed.Width(), printed.Height());
  link.GetRenderer()->RenderPage(raster->Canvas(), TRect(-5, -5, printed.Width() + 5, printed.Height() + 5), page);
  return raster;
}

// The ink of the text column (the row numbers differ from page to page).
int TextInk(TBitmap& b) {
  int ink = 0;
  for (int y = 0; y < b.Height(); ++y) {
    const Cardinal* row = b.ScanLine(y);
    for (int x = 40; x < 200 && x < b.Width(); ++x) ink += (row[x] & 0xFF) < 128;
  }
  return ink;
}

// Which page of the link a printed page shows (1-based).
int PageOf(TFixtureLink& link, TBitmap& printed) {
  const int ink = TextInk(printed);
  for (int i = 0; i < link.GetPageCount(); ++i)
    if (TextInk(*RasterLike(link, printed, i)) == ink) return i + 1;
  return -1;
}

}  // namespace

TEST_F(PrinterTest, RangesEvenOddCopiesAndCollationReachTheFakePrinter) {
  link.Rebuild();
  // Numbers differ from page to page so the pages tell apart.
  const struct {
    Byte ranges;
    String pages;
    Byte nums;
    int copies;
    bool collate;
    std::vector<int> want;
  } cases[] = {
      {0, "", 0, 1, false, {1, 2, 3, 4}},
      {2, "2-3", 0, 1, false, {2, 3}},
      {0, "", 1, 1, false, {2, 4}},
      {0, "", 2, 1, false, {1, 3}},
      {2, "1-2", 0, 2, true, {1, 2, 1, 2}},
      {2, "1-2", 0, 2, false, {1, 1, 2, 2}},
      {1, "", 0, 1, false, {3}},
  };
  link.SetCurrentPage(3);
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.ranges) << " " << c.pages << " " << int(c.nums) << " " << c.copies);
    fake.ClearJobs();
    TqzPrintDlgData d;
    printer.InitializePrintDlgData(&link, d);
    d.DialogData.PageRanges = c.ranges;
    d.DialogData.Pages = c.pages;
    d.DialogData.PageNums = c.nums;
    d.DialogData.Copies = c.copies;
    d.DialogData.Collate = c.collate;
    EXPECT_TRUE(printer.Print(false, &d, &link));
    printer.FinalizePrintDlgData(&link, d);
    ASSERT_EQ(fake.Jobs().size(), 1u);
    std::vector<int> got;
    for (auto& page : fake.Jobs()[0].Pages) got.push_back(PageOf(link, *page));
    if (&c == &cases[0]) {  // the four pages tell apart
      std::set<int> inks;
      for (auto& page : fake.Jobs()[0].Pages) inks.insert(TextInk(*page));
      ASSERT_EQ(inks.size(), 4u);
    }
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(PrinterTest, EventsCarryThePageCountAndIndexAndAbortingStopsBeforeTheNextPage) {
  TEventLog log;
  EXPECT_TRUE(printer.Print(false, nullptr, &link));
  EXPECT_EQ(log.Lines, (std::vector<String>{"build", "start 4", "page 0", "page 1", "page 2", "page 3", "end"}));
  // Abort printing from the second page's progress: no third page, flag cleared after.
  log.Lines.clear();
  fake.ClearJobs();
  log.OnPage = [&](int i) {
    if (i == 1) printer.SetAbortPrinting(true);
  };
  EXPECT_FALSE(printer.Print(false, nullptr, &link));
  EXPECT_FALSE(printer.AbortPrinting());
  EXPECT_FALSE(printer.IsPrinting());
  EXPECT_EQ(log.Lines.back(), "end");
  ASSERT_EQ(fake.Jobs().size(), 1u);
  EXPECT_TRUE(fake.Jobs()[0].Aborted);
  EXPECT_EQ(fake.Jobs()[0].Pages.size(), 1u);
  // The abort-building flag does not stop printing; it only stops a build.
  log.OnPage = nullptr;
  fake.ClearJobs();
  printer.SetAbortBuilding(true);
  EXPECT_TRUE(printer.Print(false, nullptr, &link));
  EXPECT_EQ(fake.Jobs()[0].Pages.size(), 4u);
  // A failing page ends the print with the flag cleared too.
  fake.SetOnStartPage([&](int page) {
    if (page == 2) {
      printer.SetAbortPrinting(true);
      throw EPrinter("Papierstau");
    }
  });
  EXPECT_THROW(printer.Print(false, nullptr, &link), EPrinter);
  EXPECT_FALSE(printer.AbortPrinting());
  EXPECT_FALSE(printer.IsPrinting());
  fake.SetOnStartPage(nullptr);
}

TEST_F(PrinterTest, AbortBuildingStopsTheBuildAndKeepsThePreviousCells) {
  link.Rebuild();
  TqzReportCells* before = link.ReportCells();
  link.Rows = 400;
  TEventLog log;
  printer.SetAbortBuilding(false);
  // The fixture checks the flag after each row; set it from the first progress.
  TAbortOnProgress stopper(&printer);
  link.SetRebuildNeeded(true);
  printer.RebuildReport(&link);
  EXPECT_EQ(link.ReportCells(), before);
  EXPECT_FALSE(printer.AbortBuilding());  // cleared after the build
  EXPECT_EQ(link.ReportCells()->Cells()->GetCellCount(), 200);
}

TEST_F(PrinterTest, ThePrintedPageAgreesWithTheRasterAndPrintToFileReadsBack) {
  link.Rows = 40;
  link.Rebuild();
  EXPECT_TRUE(printer.Print(false, nullptr, &link));
  ASSERT_EQ(fake.Jobs().size(), 1u);
  TBitmap& printed = *fake.Jobs()[0].Pages[0];
  auto rasterPage = RasterLike(link, printed, 0);
  TBitmap& raster = *rasterPage;
  // Named pixels at 100 dpi: the first row's left frame line, the red picture, the margin.
  const double k = 100.0 / 96.0;
  const int x0 = 50 - 5, y0 = 50 - 5;  // 12.7 mm at 100 dpi, less the unprintable border
  for (auto [ux, uy] : {std::pair{0.5, 10.0}, {525.0, 10.0}, {-10.0, 10.0}, {75.0, 0.5}}) {
    const int x = x0 + int(ux * k), y = y0 + int(uy * k);
    EXPECT_EQ(ColorToRGB(printed.Canvas()->Pixels(x, y)), ColorToRGB(raster.Canvas()->Pixels(x, y))) << ux << "," << uy;
  }
  EXPECT_EQ(ColorToRGB(printed.Canvas()->Pixels(x0 + int(525 * k), y0 + int(10 * k))), 0x0000FFu);

  const String folder = MakeTestDir("engine");
  const String pdf = folder + "/bericht.pdf";
  TqzPrintDlgData d;
  printer.InitializePrintDlgData(&link, d);
  d.DialogData.PrintToFile = true;
  d.DialogData.FileName = pdf;
  EXPECT_TRUE(printer.Print(false, &d, &link));
  printer.FinalizePrintDlgData(&link, d);
  EXPECT_EQ(printer.PrintFileList()->IndexOf(pdf), 0);
  const String txt = folder + "/bericht.txt";
  ASSERT_EQ(std::system(("pdftotext '" + pdf + "' '" + txt + "'").c_str()), 0);
  std::ifstream in(txt);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Zeile 1"), std::string::npos);
  EXPECT_NE(text.find("Zeile 40"), std::string::npos);
}

TEST_F(PrinterTest, TheRegisteredDesignWindowEditsTheLink) {
  EXPECT_FALSE(link.IsDesignerAvailable());
  EXPECT_FALSE(link.DesignReport());
  RegisterReportLink(TFixtureLink::StaticClass(), nullptr, TTestDesigner::StaticClass());
  link.Rebuild();
  TqzReportCells* before = link.ReportCells();
  EXPECT_TRUE(link.IsDesignerAvailable());
  EXPECT_TRUE(link.DesignReport());
  EXPECT_EQ(TTestDesigner::Edited, &link);
  EXPECT_NE(link.ReportCells(), before);  // built again after the change
  UnregisterReportLink(TFixtureLink::StaticClass(), nullptr, TTestDesigner::StaticClass());
}

TEST_F(PrinterTest, ThePrinterTakesThePagesPaperAndOrientationForThePrint) {
  link.Rows = 40;
  printer.SetCurrentLink(&link);
  const struct {
    int code;
    TPoint size;  // 0.1 mm, portrait; 0: the paper's own
    TqzPrinterOrientation orientation;
    int wantCode, wantWidth, wantLength, wantOrientation;
  } cases[] = {
      {11, {}, TqzPrinterOrientation::poLandscape, 11, 1480, 2100, DMORIENT_LANDSCAPE},  // A5
      {9, {}, TqzPrinterOrientation::poPortrait, 9, 2100, 2970, DMORIENT_PORTRAIT},
      {9, {1000, 1500}, TqzPrinterOrientation::poPortrait, DMPAPER_USER, 1000, 1500, DMORIENT_PORTRAIT},
  };
  const TDeviceMode before = Printer()->DeviceMode();
  for (auto& c : cases) {
    SCOPED_TRACE(c.code);
    fake.ClearJobs();
    TqzPrinterPage* page = link.PrinterPage();
    page->SetDMPaper(c.code);
    if (c.size.X) page->PageSize()->SetPoint(TPoint(c.size.X * 100, c.size.Y * 100));
    page->SetOrientation(c.orientation);
    page->Margins()->SetRect(TRect(5000, 5000, 5000, 5000));
    ASSERT_TRUE(printer.Print(false, nullptr, &link));
    ASSERT_EQ(fake.Jobs().size(), 1u);
    const TDeviceMode& dm = fake.Jobs()[0].Settings;
    EXPECT_EQ(dm.dmPaperSize, c.wantCode);
    EXPECT_EQ(dm.dmPaperWidth, c.wantWidth);
    EXPECT_EQ(dm.dmPaperLength, c.wantLength);
    EXPECT_EQ(dm.dmOrientation, c.wantOrientation);
    const TBitmap& sheet = *fake.Jobs()[0].Pages[0];
    EXPECT_EQ(sheet.Width() > sheet.Height(), c.orientation == TqzPrinterOrientation::poLandscape);
    // The printer's own settings come back after the print.
    EXPECT_EQ(Printer()->PaperSize(), before.dmPaperSize);
    EXPECT_EQ(Printer()->Orientation(), TPrinterOrientation::poPortrait);
  }
}

TEST_F(PrinterTest, AnOpenPreviewIsToldTheNewPageCountAfterARebuild) {
  class TCountingPreview : public TTestPreview {
   public:
    int Invalidated = 0;
    void InvalidateAllPages() override { ++Invalidated; }
  } preview;
  link.Rebuild();
  printer.SetCurrentLink(&link);
  printer.SetPreviewWindow(&preview);
  preview.SetComponentPrinter(&printer);
  preview.SetPageCount(link.GetPageCount());
  const struct {
    int rows, selected;
    int wantCount, wantSelected, wantInvalidated;
  } cases[] = {
      {200, 2, 4, 2, 1},   // unchanged: repainted, the page kept
      {400, 3, 8, 3, 1},   // more pages
      {40, 5, 1, 0, 1},    // fewer: the last page
      {40, -1, 1, 0, 2},   // none selected: page 0
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.rows);
    link.Rows = c.rows;
    preview.SetSelPageIndex(c.selected);
    printer.RebuildReport(&link);
    EXPECT_EQ(preview.GetPageCount(), c.wantCount);
    EXPECT_EQ(preview.GetSelPageIndex(), c.wantSelected);
    EXPECT_EQ(preview.Invalidated, c.wantInvalidated);
  }
  // Another link's build leaves the preview alone.
  TFixtureLink other;
  printer.AddLink(&other);
  other.Rows = 400;
  printer.RebuildReport(&other);
  EXPECT_EQ(preview.GetPageCount(), 1);
  printer.RemoveLink(&other);
  printer.SetPreviewWindow(nullptr);
  preview.SetComponentPrinter(nullptr);
}

TEST_F(PrinterTest, AReportFileDroppedOnThePreviewIsShownAsStoredData) {
  link.Rows = 120;
  link.Rebuild();
  const String folder = MakeTestDir("drop");
  const String report = folder + "/tabellen.rps", junk = folder + "/kein.rps";
  ASSERT_TRUE(link.SaveDataToFile(report));
  std::ofstream(junk) << "QZRP und sonst nichts";
  TFixtureLink shown;
  shown.Rows = 40;
  printer.AddLink(&shown);
  printer.SetCurrentLink(&shown);
  shown.Rebuild();
  TTestPreview preview;
  preview.SetComponentPrinter(&printer);
  preview.SetBounds(0, 0, 300, 200);
  preview.Show();
  Application->ProcessMessages();
  const TPoint at = preview.ClientToScreen(TPoint(150, 100));
  // A file without report data is not taken; two files are not dropped at all.
  ASSERT_TRUE(InputFileDrop(at, {junk}));
  Application->ProcessMessages();
  EXPECT_FALSE(preview.HasStorageFileName());
  EXPECT_FALSE(shown.DataSourceIsStorage());
  EXPECT_FALSE(InputFileDrop(at, {report, junk}));
  ASSERT_TRUE(InputFileDrop(at, {report}));
  Application->ProcessMessages();
  EXPECT_EQ(preview.StorageFileName(), report);
  EXPECT_TRUE(shown.DataSourceIsStorage());
  EXPECT_EQ(shown.GetPageCount(), link.GetPageCount());
  // The window paints the pages of the link it shows.
  TBitmap painted, rendered;
  for (TBitmap* b : {&painted, &rendered}) b->SetSize(100, 141);
  preview.PaintPage(painted.Canvas(), 2, TRect(0, 0, 100, 141));
  shown.GetRenderer()->RenderPage(rendered.Canvas(), TRect(0, 0, 100, 141), 2);
  for (int y = 0; y < 141; y += 7)
    for (int x = 0; x < 100; x += 7) ASSERT_EQ(painted.Canvas()->Pixels(x, y), rendered.Canvas()->Pixels(x, y));
  preview.SetPageCount(shown.GetPageCount());
  preview.GoToLastPage();
  EXPECT_EQ(preview.GetSelPageIndex(), 2);
  preview.GoToNextPage();
  EXPECT_EQ(preview.GetSelPageIndex(), 2);
  preview.GoToFirstPage();
  preview.GoToPrevPage();
  EXPECT_EQ(preview.GetSelPageIndex(), 0);
  preview.Hide();
  preview.SetComponentPrinter(nullptr);
  printer.RemoveLink(&shown);
}

// Last in the program: the application ends while printing.
TEST_F(PrinterTest, ZQuittingMidPrintStopsBeforeTheNextPage) {
  TEventLog log;
  log.OnPage = [&](int i) {
    if (i == 1) Application->Terminate();
  };
  EXPECT_FALSE(printer.Print(false, nullptr, &link));
  EXPECT_FALSE(printer.AbortPrinting());
  ASSERT_EQ(fake.Jobs().size(), 1u);
  EXPECT_EQ(fake.Jobs()[0].Pages.size(), 1u);
}

// Only a regular file within the size cap is opened from a drop or as the
// storage file: a FIFO would block the window for good, a folder or a device
// never ends. Each refusal returns at once and leaves the link's report alone.
TEST_F(PrinterTest, PreviewWindowBaseOpensOnlyRegularReportFilesWithinTheCap) {
  const String dir = MakeTestDir("dropped");
  link.Rebuild();
  ASSERT_TRUE(link.SaveDataToFile(dir + "bericht.rps"));
  ASSERT_EQ(mkfifo((dir + "rohr.rps").c_str(), 0600), 0);
  {
    std::ofstream(dir + "riesig.rps").put('x');
    std::filesystem::resize_file(dir + "riesig.rps", kMaxReportFileBytes + 1);  // sparse: costs no disk
    std::ofstream(dir + "grenze.rps").put('x');
    std::filesystem::resize_file(dir + "grenze.rps", kMaxReportFileBytes);
  }
  printer.SetCurrentLink(&link);
  TTestPreview window;
  window.SetComponentPrinter(&printer);
  struct Case {
    std::vector<String> files;
    bool openable, taken;
  };
  const Case cases[] = {
      {{dir + "rohr.rps"}, false, false},    {{dir}, false, false},
      {{"/dev/zero"}, false, false},         {{dir + "fehlt.rps"}, false, false},
      {{dir + "riesig.rps"}, false, false},  {{dir + "grenze.rps"}, true, false},  // no report data
      {{}, false, false},                    {{dir + "bericht.rps", dir + "bericht.rps"}, true, false},
      {{dir + "bericht.rps"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.empty() ? String("(none)") : c.files[0]);
    if (!c.files.empty()) {
      EXPECT_EQ(qzPSIsReportFileReadable(c.files[0]), c.openable);
    }
    EXPECT_EQ(window.DropFiles(c.files), c.taken);
    EXPECT_EQ(link.DataSourceIsStorage(), c.taken);
  }
  EXPECT_EQ(window.StorageFileName(), dir + "bericht.rps");
  EXPECT_TRUE(window.CanLoadStorageFile());
  // The storage file swapped for a FIFO or a folder under the same name is refused, not opened.
  ASSERT_EQ(std::remove((dir + "bericht.rps").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "bericht.rps").c_str(), 0600), 0);
  EXPECT_FALSE(window.CanLoadStorageFile());
  ASSERT_EQ(std::remove((dir + "bericht.rps").c_str()), 0);
  ASSERT_TRUE(std::filesystem::create_directory(dir + "bericht.rps"));
  EXPECT_FALSE(window.CanLoadStorageFile());
  window.SetComponentPrinter(nullptr);
  std::filesystem::remove_all(dir);
}
