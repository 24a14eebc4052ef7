// The program's printer over the fake back end: choosing printers and
// refreshing, the paper table, settings kept per printer, printouts with
// ranges, copies and collation, aborting, and PDF files rendered back to
// pixels by an outside PDF renderer.
#include "platform/print/Printers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/gui/Dialogs.h"
#include "platform/gui/WinUser.h"
#include "platform/print/FakePrinter.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempDir.h"

namespace {

class PrinterTest : public testing::Test {
 protected:
  void SetUp() override {
    SetPrinterBackend(&fake);
    printer = std::make_unique<TPrinter>();
  }
  void TearDown() override {
    printer.reset();
    SetPrinterBackend(nullptr);
  }
  TFakePrinterBackend fake;
  std::unique_ptr<TPrinter> printer;
};

// Dark squares of 10 pixels a page shows in its top row, one per page number.
int MarksOn(TBitmap& page) {
  int marks = 0;
  for (int x = 15; x < page.Width(); x += 20)
    if (page.Canvas()->Pixels(x, 15) == clBlack) ++marks;
  return marks;
}

void DrawMarks(TCanvas* canvas, int page) {
  canvas->Brush()->SetColor(clBlack);
  for (int i = 0; i < page; ++i) canvas->FillRect(Rect(10 + 20 * i, 10, 20 + 20 * i, 20));
}

std::vector<int> PagesPrinted(const TFakePrintJob& job) {
  std::vector<int> out;
  for (auto& p : job.Pages) out.push_back(MarksOn(*p));
  return out;
}

const int kMarks = 0;

// A printout whose pages show their numbers as marks.
std::unique_ptr<TPrintJob> MarkJob(TPrinter* printer, int pages) {
  auto job = std::make_unique<TPrintJob>(printer);
  job->SetPageCount(pages);
  job->SetOnPrintPage(TPrintPageEvent::Function(
      [](TPrintJob*, int page, TCanvas* canvas) { DrawMarks(canvas, page); }, &kMarks));
  return job;
}

}  // namespace

TEST_F(PrinterTest, ChoosesTheDefaultPrinterAndKeepsTheChoiceOverARefresh) {
  fake.AddPrinter("Büro");
  fake.AddPrinter("Etage 2", /*isDefault=*/true, /*network=*/true);
  ASSERT_EQ(printer->PrinterCount(), 2);
  EXPECT_EQ(printer->Printers()->Strings(0), "Büro");
  EXPECT_EQ(printer->PrinterIndex(), 1);
  EXPECT_EQ(printer->PrinterName(), "Etage 2");
  EXPECT_TRUE(printer->PrinterInfo(1)->IsNetwork());
  EXPECT_TRUE(printer->PrinterInfo(1)->IsDefault());
  EXPECT_FALSE(printer->PrinterInfo(0)->IsNetwork());
  EXPECT_EQ(printer->PrinterInfo(2), nullptr);

  printer->SetPrinterIndex(0);
  printer->SetCopies(3);
  // A printer added before the chosen one moves it; the choice follows its name.
  fake.Printers().insert(fake.Printers().begin(), TFakePrinterSpec{});
  fake.Printers().front().Info.Name = "Neu";
  const int listed = fake.EnumCount();
  printer->Refresh();
  EXPECT_EQ(fake.EnumCount(), listed + 1);
  EXPECT_EQ(printer->PrinterName(), "Büro");
  EXPECT_EQ(printer->PrinterIndex(), 1);
  EXPECT_EQ(printer->Copies(), 3);

  // The chosen printer gone: the default one.
  fake.RemovePrinter("Büro");
  printer->Refresh();
  EXPECT_EQ(printer->PrinterName(), "Etage 2");

  printer->SetPrinterIndex(0);
  printer->SetPrinterIndex(-1);
  EXPECT_EQ(printer->PrinterName(), "Etage 2");
  for (int bad : {-2, 2, 100}) {
    try {
      printer->SetPrinterIndex(bad);
      ADD_FAILURE() << bad;
    } catch (const EPrinter& e) {
      EXPECT_STREQ(e.what(), "Printer index out of range");
    }
  }
}

TEST_F(PrinterTest, KnowsThePapersByTheirCodesInTenthsOfAMillimetre) {
  const TPaperSize* a4 = FindStandardPaper(DMPAPER_A4);
  ASSERT_NE(a4, nullptr);
  EXPECT_EQ(a4->Code, 9);
  EXPECT_EQ(a4->Name, "A4");
  EXPECT_EQ(a4->Width, 2100);
  EXPECT_EQ(a4->Height, 2970);
  EXPECT_EQ(FindStandardPaper(DMPAPER_LETTER)->Width, 2159);
  EXPECT_EQ(FindStandardPaper(DMPAPER_A3)->Height, 4200);
  EXPECT_EQ(FindStandardPaper(0), nullptr);
  EXPECT_EQ(FindStandardPaper(DMPAPER_USER), nullptr);

  fake.AddPrinter("Büro", true);
  const auto papers = printer->Papers();
  ASSERT_EQ(papers.size(), 4u);
  EXPECT_EQ(papers[3].Code, DMPAPER_USER);
  EXPECT_EQ(printer->Bins().front().Code, DMBIN_AUTO);
  EXPECT_EQ(printer->Resolution(), 100);
  EXPECT_EQ(printer->PhysicalOffset(), TPoint(5, 5));

  // A4 at 100 dpi is 827 x 1169 pixels; the printable area leaves out the offsets.
  EXPECT_EQ(printer->PaperSize(), DMPAPER_A4);
  EXPECT_EQ(printer->PageWidth(), 817);
  EXPECT_EQ(printer->PageHeight(), 1159);
  printer->SetOrientation(TPrinterOrientation::poLandscape);
  EXPECT_EQ(printer->PageWidth(), 1159);
  printer->SetOrientation(TPrinterOrientation::poPortrait);

  printer->SetPaperSize(DMPAPER_A5);
  EXPECT_EQ(printer->DeviceMode().dmPaperWidth, 1480);
  EXPECT_EQ(printer->DeviceMode().dmPaperLength, 2100);
  printer->SetPaperSize(DMPAPER_USER);
  EXPECT_EQ(printer->DeviceMode().dmPaperWidth, 2400);
  EXPECT_THROW(printer->SetPaperSize(99), EPrinter);  // no paper has code 99
  // A user size stays within what the printer takes.
  printer->SetPaperExtent(100, 9000);
  EXPECT_EQ(printer->DeviceMode().dmPaperSize, DMPAPER_USER);
  EXPECT_EQ(printer->DeviceMode().dmPaperWidth, 900);
  EXPECT_EQ(printer->DeviceMode().dmPaperLength, 3556);
  EXPECT_EQ(printer->PageWidth(), 354 - 10);
}

TEST_F(PrinterTest, KeepsTheSettingsOfEachPrinter) {
  fake.AddPrinter("Büro", true);
  fake.AddPrinter("Etage 2");
  TDeviceMode dm = printer->DeviceMode();
  EXPECT_EQ(dm.dmDeviceName, "Büro");
  dm.dmCopies = 2;
  dm.dmCollate = DMCOLLATE_TRUE;
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  dm.dmPaperSize = DMPAPER_A5;
  dm.dmDefaultSource = DMBIN_UPPER;
  dm.dmDuplex = DMDUP_VERTICAL;
  printer->SetDeviceMode(dm);

  printer->SetPrinterIndex(1);
  EXPECT_EQ(printer->DeviceMode(), fake.Find("Etage 2")->Defaults);
  printer->SetPrinterIndex(0);
  EXPECT_EQ(printer->DeviceMode(), dm);
  EXPECT_TRUE(printer->Collate());
  EXPECT_EQ(printer->Orientation(), TPrinterOrientation::poLandscape);
  printer->Refresh();
  EXPECT_EQ(printer->DeviceMode(), dm);

  // Values out of range are put right.
  dm.dmCopies = 0;
  dm.dmDefaultSource = -3;
  dm.dmDeviceName = "anderer";
  printer->SetDeviceMode(dm);
  EXPECT_EQ(printer->Copies(), 1);
  EXPECT_EQ(printer->Bin(), DMBIN_AUTO);
  EXPECT_EQ(printer->DeviceMode().dmDeviceName, "Büro");
}

TEST_F(PrinterTest, WithoutPrintersTheSettingsAreA4AndOnlyFilesArePrinted) {
  EXPECT_EQ(printer->PrinterCount(), 0);
  EXPECT_EQ(printer->PrinterIndex(), -1);
  EXPECT_EQ(printer->PrinterName(), "");
  EXPECT_EQ(printer->PaperSize(), DMPAPER_A4);
  EXPECT_EQ(printer->Orientation(), TPrinterOrientation::poPortrait);
  EXPECT_TRUE(printer->Papers().empty());
  EXPECT_EQ(printer->MinPaperExtent(), TSize(500, 500));
  EXPECT_EQ(printer->MaxPaperExtent(), TSize(5000, 5000));
  EXPECT_EQ(printer->Resolution(), 600);
  EXPECT_EQ(printer->PageWidth(), 4961);
  EXPECT_EQ(printer->PageHeight(), 7016);
  EXPECT_THROW(printer->SetPrinterIndex(0), EPrinter);
  try {
    printer->BeginDoc();
    ADD_FAILURE();
  } catch (const EPrinter& e) {
    EXPECT_STREQ(e.what(), "There is no default printer currently selected");
  }
  EXPECT_FALSE(printer->Printing());
  EXPECT_THROW(printer->NewPage(), EPrinter);
  EXPECT_THROW(printer->EndDoc(), EPrinter);
}

TEST_F(PrinterTest, PrintsARangeOfPagesWithCopiesInCollatedOrUncollatedOrder) {
  fake.AddPrinter("Büro", true);
  struct Case {
    std::vector<int> pages;
    int copies;
    bool collate;
    std::vector<int> printed;
  } cases[] = {
      {{}, 1, false, {1, 2, 3}},
      {{2, 3}, 2, true, {2, 3, 2, 3}},
      {{2, 3}, 2, false, {2, 2, 3, 3}},
      {{3, 1, 7}, 1, false, {3, 1}},  // the caller's order; pages past the end left out
  };
  for (const Case& c : cases) {
    fake.ClearJobs();
    auto job = MarkJob(printer.get(), 3);
    job->SetPages(c.pages);
    job->SetCopies(c.copies);
    job->SetCollate(c.collate);
    job->SetTitle("Struktur");
    std::vector<int> progress;
    job->SetOnProgress(TPrintProgressEvent::Function(
        [&](TPrintJob*, int index, int count) { progress.push_back(count * 100 + index); }, &progress));
    ASSERT_TRUE(job->Execute());
    ASSERT_EQ(fake.Jobs().size(), 1u);
    const TFakePrintJob& printed = fake.Jobs()[0];
    EXPECT_TRUE(printed.Ended);
    EXPECT_EQ(printed.DocName, "Struktur");
    EXPECT_EQ(PagesPrinted(printed), c.printed);
    EXPECT_EQ(printed.Settings.dmCopies, c.copies);
    EXPECT_EQ(progress.size(), c.printed.size());
    EXPECT_EQ(progress.back(), int(c.printed.size()) * 101 - 1);
  }

  // A printer that makes copies itself gets each page once.
  fake.ClearJobs();
  fake.Find("Büro")->Caps.MaxCopies = 99;
  printer->Refresh();
  auto job = MarkJob(printer.get(), 3);
  job->SetPages({2, 3});
  job->SetCopies(2);
  ASSERT_TRUE(job->Execute());
  EXPECT_EQ(PagesPrinted(fake.Jobs()[0]), (std::vector<int>{2, 3}));
  EXPECT_EQ(fake.Jobs()[0].Settings.dmCopies, 2);

  // Nothing in the range: no document.
  fake.ClearJobs();
  job->SetPages({4, 5});
  EXPECT_FALSE(job->Execute());
  EXPECT_TRUE(fake.Jobs().empty());
}

TEST_F(PrinterTest, AbortsBetweenPagesAndWhenDrawingFails) {
  fake.AddPrinter("Büro", true);
  // Aborted from the page handler: the next page is not started.
  TPrintJob job(printer.get());
  job.SetPageCount(3);
  job.SetOnPrintPage(TPrintPageEvent::Function(
      [](TPrintJob* sender, int page, TCanvas* canvas) {
        DrawMarks(canvas, page);
        if (page == 2) sender->Abort();
      },
      &job));
  EXPECT_FALSE(job.Execute());
  EXPECT_TRUE(job.Aborted());
  EXPECT_TRUE(printer->Aborted());
  EXPECT_FALSE(printer->Printing());
  ASSERT_EQ(fake.Jobs().size(), 1u);
  EXPECT_TRUE(fake.Jobs()[0].Aborted);
  EXPECT_FALSE(fake.Jobs()[0].Ended);
  EXPECT_EQ(PagesPrinted(fake.Jobs()[0]), (std::vector<int>{1}));

  // Aborted by the caller's flag, asked before each page.
  fake.ClearJobs();
  auto asked = MarkJob(printer.get(), 3);
  int asks = 0;
  asked->SetOnQueryAbort(TPrintAbortQueryEvent::Function(
      [&](TPrintJob*, bool& abort) { abort = ++asks == 3; }, &asks));
  EXPECT_FALSE(asked->Execute());
  EXPECT_EQ(asks, 3);
  EXPECT_TRUE(fake.Jobs()[0].Aborted);

  // Messages are processed between pages: a Cancel that arrives meanwhile stops the printout.
  fake.ClearJobs();
  TPrintJob cancelled(printer.get());
  HWND window = AllocateHWnd(TWndMethod::Function(
      [&](TMessage& m) {
        if (m.Msg == WM_APP) cancelled.Abort();
      },
      &cancelled));
  cancelled.SetPageCount(3);
  cancelled.SetOnPrintPage(TPrintPageEvent::Function(
      [&](TPrintJob*, int page, TCanvas* canvas) {
        DrawMarks(canvas, page);
        if (page == 1) PostMessage(window, WM_APP);
      },
      &window));
  EXPECT_FALSE(cancelled.Execute());
  EXPECT_EQ(PagesPrinted(fake.Jobs()[0]), std::vector<int>{});  // page 1 was dropped with the document
  EXPECT_TRUE(fake.Jobs()[0].Aborted);
  DeallocateHWnd(window);

  // A failure while drawing aborts the document and reaches the caller; the printer prints again afterwards.
  fake.ClearJobs();
  TPrintJob failing(printer.get());
  failing.SetPageCount(2);
  failing.SetOnPrintPage(TPrintPageEvent::Function(
      [](TPrintJob*, int page, TCanvas*) {
        if (page == 2) throw EPrinter("Papierstau");
      },
      &failing));
  EXPECT_THROW(failing.Execute(), EPrinter);
  EXPECT_FALSE(printer->Printing());
  EXPECT_TRUE(fake.Jobs()[0].Aborted);
  EXPECT_TRUE(MarkJob(printer.get(), 1)->Execute());

  // Settings cannot change while a document is printed.
  printer->BeginDoc();
  EXPECT_THROW(printer->SetCopies(2), EPrinter);
  EXPECT_THROW(printer->SetPrinterIndex(0), EPrinter);
  EXPECT_THROW(printer->BeginDoc(), EPrinter);
  printer->Abort();
}


TEST_F(PrinterTest, PrintsIntoAPdfFileThatRendersWhatWasDrawn) {
  const std::string dir = MakeTestDir("print");
  const std::string pdf = dir + "Struktur.pdf";
  fake.AddPrinter("Büro", true);
  TPrintJob job(printer.get());
  job.SetPageCount(2);
  job.SetFileName(pdf);
  job.SetOnPrintPage(TPrintPageEvent::Function(
      [](TPrintJob*, int page, TCanvas* canvas) {
        // At the printer's 100 dpi: a red square 1 inch from the printable corner, 1 inch wide.
        canvas->Brush()->SetColor(page == 1 ? clRed : clBlue);
        canvas->FillRect(Rect(100, 100, 200, 200));
        canvas->Font()->SetName("Arial");
        canvas->Font()->SetHeight(-40);
        canvas->Brush()->SetStyle(bsClear);
        canvas->TextOut(100, 300, "Tabelle");
      },
      &job));
  ASSERT_TRUE(job.Execute());
  EXPECT_TRUE(fake.Jobs().empty());  // the file, not the printer
  ASSERT_TRUE(std::filesystem::exists(pdf));

  TRenderedPdfPage one, two;
  ASSERT_TRUE(RenderPdfPage(pdf, 1, 100, one)) << "pdftoppm (poppler-utils) must be installed";
  ASSERT_TRUE(RenderPdfPage(pdf, 2, 100, two));
  // A4 at 100 dpi; the page's corner is 5 pixels in, as the printer's offset is.
  EXPECT_NEAR(one.width, 827, 1);
  EXPECT_NEAR(one.height, 1169, 1);
  EXPECT_EQ(one.At(150, 150), clRed);
  EXPECT_EQ(one.At(106, 106), clRed);
  EXPECT_EQ(one.At(103, 103), clWhite);
  EXPECT_EQ(one.At(203, 203), clRed);
  EXPECT_EQ(one.At(207, 150), clWhite);
  EXPECT_EQ(two.At(150, 150), clBlue);
  int ink = 0;
  for (int y = 305; y < 350; ++y)
    for (int x = 105; x < 260; ++x) {
      const TColor c = one.At(x, y);
      ink += (c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100;
    }
  EXPECT_GT(ink, 300);  // the text

  // An aborted document leaves no file behind.
  const std::string aborted = dir + "Abbruch.pdf";
  printer->SetFileName(aborted);
  printer->BeginDoc();
  printer->Abort();
  EXPECT_FALSE(std::filesystem::exists(aborted));
  std::filesystem::remove_all(dir);
}

TEST_F(PrinterTest, PrintDialogsOfferThePrintersAndGiveTheChoiceBack) {
  fake.AddPrinter("Büro", true);
  fake.AddPrinter("Etage 2");
  TPrinter* former = SetPrinter(printer.get());
  TScriptedPresenter presenter;
  SetDialogPresenter(&presenter);

  TPrintDialog print(nullptr);
  print.SetCopies(2);
  presenter.AnswerDialog([](TCommonDialog& d) {
    auto& p = dynamic_cast<TPrintDialog&>(d);
    EXPECT_EQ(p.PrinterNames(), (std::vector<String>{"Büro", "Etage 2"}));
    EXPECT_EQ(p.PrinterIndex(), 0);
    EXPECT_EQ(p.Settings().Copies, 2);
    EXPECT_EQ(p.Settings().PaperSize, DMPAPER_A4);
    p.SetPrinterIndex(1);
    p.SetCopies(3);
    p.SetCollate(true);
  });
  ASSERT_TRUE(print.Execute());
  EXPECT_EQ(printer->PrinterName(), "Etage 2");
  EXPECT_EQ(printer->Copies(), 3);
  EXPECT_TRUE(printer->Collate());

  TPrinterSetupDialog setup(nullptr);
  presenter.AnswerDialog([](TCommonDialog& d) {
    auto& p = dynamic_cast<TPrinterSetupDialog&>(d);
    EXPECT_EQ(p.PrinterIndex(), 1);
    TPrintDialogSettings s = p.Settings();
    EXPECT_EQ(s.Copies, 3);
    s.Orientation = DMORIENT_LANDSCAPE;
    s.PaperSize = DMPAPER_A5;
    p.SetSettings(s);
  });
  ASSERT_TRUE(setup.Execute());
  EXPECT_EQ(printer->Orientation(), TPrinterOrientation::poLandscape);
  EXPECT_EQ(printer->PaperSize(), DMPAPER_A5);
  EXPECT_EQ(printer->DeviceMode().dmPaperWidth, 1480);
  EXPECT_EQ(printer->Copies(), 3);

  // Cancel leaves the printer as it was.
  presenter.Answer(0);
  ASSERT_FALSE(setup.Execute());
  EXPECT_EQ(printer->PrinterName(), "Etage 2");
  EXPECT_EQ(printer->PaperSize(), DMPAPER_A5);

  SetDialogPresenter(nullptr);
  SetPrinter(former);
}

namespace {

// A page laid out in tenths of a millimetre on A4: a red square from 20 to 40 mm.
void DrawLoMetricPage(TCanvas* canvas, TSize viewportExt, TPoint viewportOrg) {
  HDC dc = canvas->Handle();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 2100, 2970, nullptr);
  SetViewportExtEx(dc, viewportExt.cx, viewportExt.cy, nullptr);
  SetViewportOrgEx(dc, viewportOrg.X, viewportOrg.Y, nullptr);
  canvas->Brush()->SetColor(clRed);
  canvas->FillRect(Rect(200, 200, 400, 400));
}

}  // namespace

TEST_F(PrinterTest, APageInMillimetresPrintsAtThePrintersResolutionAndPreviewsAtAnyZoom) {
  fake.AddPrinter("Büro", true);
  TPrintJob job(printer.get());
  job.SetPageCount(1);
  job.SetOnPrintPage(TPrintPageEvent::Function(
      [](TPrintJob*, int, TCanvas* canvas) {
        HDC dc = canvas->Handle();
        // The sheet's pixels, the printable area's corner moved back to the sheet's.
        DrawLoMetricPage(canvas, TSize(GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT)),
                         TPoint(-GetDeviceCaps(dc, PHYSICALOFFSETX), -GetDeviceCaps(dc, PHYSICALOFFSETY)));
      },
      &job));
  ASSERT_TRUE(job.Execute());
  TBitmap& page = *fake.Jobs()[0].Pages[0];
  // 20 mm at 100 dpi are 79 pixels of the sheet, 74 of the printable area.
  EXPECT_EQ(page.Canvas()->Pixels(74, 74), clRed);
  EXPECT_EQ(page.Canvas()->Pixels(73, 100), clWhite);
  EXPECT_EQ(page.Canvas()->Pixels(151, 151), clRed);
  EXPECT_EQ(page.Canvas()->Pixels(153, 100), clWhite);

  // 10 % of a 96 dpi screen: the sheet is 79 x 112 pixels, the square 7.5 pixels from the corner.
  TBitmap thumb(79, 112);
  DrawLoMetricPage(thumb.Canvas(), TSize(79, 112), TPoint());
  SetMapMode(thumb.Canvas()->Handle(), MM_TEXT);
  EXPECT_EQ(thumb.Canvas()->Pixels(9, 9), clRed);
  EXPECT_EQ(thumb.Canvas()->Pixels(6, 9), clWhite);
  EXPECT_EQ(thumb.Canvas()->Pixels(14, 14), clRed);
  EXPECT_EQ(thumb.Canvas()->Pixels(16, 16), clWhite);

  // 500 %: the sheet is 3969 x 5613 pixels; a window of 200 pixels from (300, 300) shows the square's corner.
  TBitmap zoomed(200, 200);
  DrawLoMetricPage(zoomed.Canvas(), TSize(3969, 5613), TPoint(-300, -300));
  SetMapMode(zoomed.Canvas()->Handle(), MM_TEXT);
  SetViewportOrgEx(zoomed.Canvas()->Handle(), 0, 0, nullptr);
  EXPECT_EQ(zoomed.Canvas()->Pixels(78, 78), clRed);
  EXPECT_EQ(zoomed.Canvas()->Pixels(76, 100), clWhite);
  EXPECT_EQ(zoomed.Canvas()->Pixels(199, 199), clRed);
}
