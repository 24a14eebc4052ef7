// The banded report: how bands and items are laid out into pages, how a page
// is drawn at a zoom, the preview window, and printing and PDF output.
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/gui/Dialogs.h"
#include "platform/print/FakePrinter.h"
#include "platform/print/Printers.h"
#include "platform/report/ReportPreview.h"
#include "tests/platform/db/VectorDataSet.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempDir.h"

namespace {

// A report over a list of names: page header (label, page number) with a
// ruled child band, a detail band per name, a sub-detail of "lines" driven by
// need-data with a header and a footer, and a page footer.
class ReportTest : public testing::Test {
 protected:
  void SetUp() override {
    data.AddDef("Name", ftString, 20);
    data.Open();
    report.SetDataSet(&data);

    header = new TQRBand(&owner, &report, rbPageHeader);
    header->SetName("Kopf");
    header->SetHeight(20);
    auto* title = new TQRLabel(&owner, header);
    title->SetName("Titel");
    title->SetCaption("Projekt");
    auto* page = new TQRSysData(&owner, header);
    page->SetName("Seite");
    page->SetData(qrsPageNumber);
    page->SetText("Seite: ");
    page->SetAlignment(taRightJustify);
    page->SetAlignToBand(true);
    rule = new TQRChildBand(&owner, header);
    rule->SetName("Linie");
    rule->SetHeight(8);
    rule->Frame()->SetDrawTop(true);

    detail = new TQRBand(&owner, &report, rbDetail);
    detail->SetName("Zeile");
    detail->SetHeight(30);
    auto* name = new TQRDBText(&owner, detail);
    name->SetName("NameText");
    name->SetDataSet(&data);
    name->SetDataField("Name");

    sub = new TQRSubDetail(&owner, &report);
    sub->SetName("Unter");
    sub->SetHeight(16);
    sub->SetPrintIfEmpty(false);
    sub->SetOnNeedData(TQROnNeedDataEvent::Function([this](TObject*, bool& more) { more = line < lines; }, this));
    sub->SetAfterPrint(TQRBandAfterPrintEvent::Function([this](TQRCustomBand*, bool) { ++line; }, this));
    auto* lineText = new TQRLabel(&owner, sub);
    lineText->SetName("UnterText");
    lineText->SetCaption("Feld");
    subHeader = new TQRBand(&owner, &report, rbGroupHeader);
    subHeader->SetName("UnterKopf");
    subHeader->SetHeight(10);
    sub->SetHeaderBand(subHeader);
    subFooter = new TQRBand(&owner, &report, rbGroupFooter);
    subFooter->SetName("UnterFuss");
    subFooter->SetHeight(12);
    sub->SetFooterBand(subFooter);
    auto* shape = new TQRShape(&owner, subFooter);
    shape->SetName("Strich");
    shape->SetShape(qrsHorLine);
    shape->SetBounds(0, 6, 200, 1);
    detail->SetBeforePrint(TQRBandBeforePrintEvent::Function([this](TQRCustomBand*, bool&) { line = 0; }, this));

    footer = new TQRBand(&owner, &report, rbPageFooter);
    footer->SetName("Fuss");
    footer->SetHeight(15);
  }

  void AddNames(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      data.Append();
      data.FieldByName("Name")->SetAsString(n);
      data.Post();
    }
  }

  // "Band:text|text" for every band of a page.
  std::vector<String> Outline(int page) {
    std::vector<String> out;
    for (const TQRPrintedBand& band : report.Pages(page).Bands) {
      String line = band.Name;
      const std::vector<String> texts = band.Texts();
      for (size_t i = 0; i < texts.size(); ++i) line += (i ? "|" : ":") + texts[i];
      out.push_back(line);
    }
    return out;
  }

  TComponent owner{nullptr};
  TVectorDataSet data;
  TQuickRep report{nullptr};
  ReportTest() { report.SetName("T"); }
  TQRBand* header = nullptr;
  TQRChildBand* rule = nullptr;
  TQRBand* detail = nullptr;
  TQRSubDetail* sub = nullptr;
  TQRBand* subHeader = nullptr;
  TQRBand* subFooter = nullptr;
  TQRBand* footer = nullptr;
  int lines = 2;
  int line = 0;
};

using Lines = std::vector<String>;

TEST_F(ReportTest, BandsFollowEachOtherDownThePageWithTheirChildAndSubDetails) {
  AddNames({"KUNDEN", "ARTIKEL"});
  report.Prepare();
  ASSERT_EQ(report.PageCount(), 1);
  EXPECT_EQ(Outline(0), (Lines{"Kopf:Projekt|Seite: 1", "Linie", "Zeile:KUNDEN", "UnterKopf", "Unter:Feld",
                               "Unter:Feld", "UnterFuss", "Zeile:ARTIKEL", "UnterKopf", "Unter:Feld", "Unter:Feld",
                               "UnterFuss", "Fuss"}));
  // Positions: from the top margin down, each band as wide as the page between the margins.
  const TQRPrintedPage& page = report.Pages(0);
  const Integer top = QRMMToUnits(10), left = QRMMToUnits(10);
  const Integer width = QRMMToUnits(210) - 2 * left;
  std::vector<Integer> tops;
  for (const TQRPrintedBand& band : page.Bands) tops.push_back(band.Bounds.Top);
  EXPECT_EQ(tops, (std::vector<Integer>{top, top + 20, top + 28, top + 58, top + 68, top + 84, top + 100, top + 112,
                                        top + 142, top + 152, top + 168, top + 184,
                                        QRMMToUnits(297) - QRMMToUnits(10) - 15}));
  EXPECT_EQ(page.Bands[0].Bounds, TRect(left, top, left + width, top + 20));
  // The child band's top frame line and the footer's shape line through the middle of its bounds.
  const TQRPrintedItem& ruleLine = page.Bands[1].Items.at(0);
  EXPECT_EQ(ruleLine.Kind, TQRPrintedKind::pkLine);
  EXPECT_EQ(ruleLine.Bounds, TRect(left, top + 20, left + width - 1, top + 20));
  const TQRPrintedItem& strich = page.Bands[6].Items.at(0);
  EXPECT_EQ(strich.Name, "Strich");
  EXPECT_EQ(strich.Bounds, TRect(left, top + 100 + 6, left + 199, top + 100 + 6));
  // The page number is aligned within the whole band.
  const TQRPrintedItem& number = page.Bands[0].Items.at(1);
  EXPECT_EQ(number.Bounds.Left, left);
  EXPECT_EQ(number.Bounds.Right, left + width);
  EXPECT_EQ(number.Alignment, taRightJustify);
}

TEST_F(ReportTest, PagesBreakBeforeABandThatDoesNotFitAndRepeatTheHeader) {
  // 40 details of 30 + 2 * 16 + 10 + 12 = 84 units each; a page holds about 12.
  for (int i = 0; i < 40; ++i) AddNames({"T"});
  report.Prepare();
  ASSERT_GE(report.PageCount(), 3);
  const Integer limit = QRMMToUnits(297) - QRMMToUnits(10) - 15;
  int details = 0;
  for (int p = 0; p < report.PageCount(); ++p) {
    const TQRPrintedPage& page = report.Pages(p);
    EXPECT_EQ(page.Number, p + 1);
    ASSERT_GE(page.Bands.size(), 3u);
    EXPECT_EQ(page.Bands.front().Name, "Kopf");
    EXPECT_EQ(page.Bands.front().Texts().at(1), "Seite: " + IntToStr(p + 1));
    EXPECT_EQ(page.Bands[1].Name, "Linie");
    EXPECT_EQ(page.Bands.back().Name, "Fuss");
    for (size_t b = 2; b + 1 < page.Bands.size(); ++b) {
      EXPECT_LE(page.Bands[b].Bounds.Bottom, limit) << "page " << p + 1 << " band " << b;
      details += page.Bands[b].Name == "Zeile";
    }
  }
  EXPECT_EQ(details, 40);
}

TEST_F(ReportTest, OptionsLeaveOutTheFirstHeaderAndTheLastFooter) {
  for (int i = 0; i < 30; ++i) AddNames({"T"});
  report.SetOptions(TQuickRepOptions{});
  report.Prepare();
  ASSERT_GE(report.PageCount(), 2);
  EXPECT_EQ(report.Pages(0).Bands.front().Name, "Zeile");
  EXPECT_EQ(report.Pages(0).Bands.back().Name, "Fuss");
  EXPECT_EQ(report.Pages(1).Bands.front().Name, "Kopf");
  EXPECT_NE(report.Pages(report.PageCount() - 1).Bands.back().Name, "Fuss");
}

TEST_F(ReportTest, EmptyDataAndEmptySubDetails) {
  // A sub-detail without rows prints neither its header nor its footer unless PrintIfEmpty.
  AddNames({"LEER"});
  lines = 0;
  report.Prepare();
  EXPECT_EQ(Outline(0), (Lines{"Kopf:Projekt|Seite: 1", "Linie", "Zeile:LEER", "Fuss"}));
  sub->SetPrintIfEmpty(true);
  report.Prepare();
  EXPECT_EQ(Outline(0), (Lines{"Kopf:Projekt|Seite: 1", "Linie", "Zeile:LEER", "UnterKopf", "Unter:Feld",
                               "UnterFuss", "Fuss"}));

  // No row at all: no page unless the report prints when empty.
  TVectorDataSet none;
  none.AddDef("Name", ftString, 20);
  none.Open();
  report.SetDataSet(&none);
  report.SetPrintIfEmpty(false);
  report.Prepare();
  EXPECT_EQ(report.PageCount(), 0);
  report.SetPrintIfEmpty(true);
  report.Prepare();
  EXPECT_EQ(Outline(0), (Lines{"Kopf:Projekt|Seite: 1", "Linie", "Fuss"}));
  report.SetDataSet(nullptr);
}

TEST_F(ReportTest, BeforePrintCanHoldABandBackWithItsChild) {
  AddNames({"A", "B"});
  std::vector<String> after;
  header->SetBeforePrint(TQRBandBeforePrintEvent::Function(
      [this](TQRCustomBand*, bool& print) { print = report.PageNumber() > 1; }, this));
  detail->SetBeforePrint(TQRBandBeforePrintEvent::Function(
      [this](TQRCustomBand*, bool& print) {
        line = 0;
        print = data.FieldByName("Name")->AsString() != "A";
      },
      this));
  detail->SetAfterPrint(TQRBandAfterPrintEvent::Function(
      [&](TQRCustomBand*, bool printed) { after.push_back(data.FieldByName("Name")->AsString() + (printed ? "+" : "-")); },
      &after));
  report.Prepare();
  EXPECT_EQ(Outline(0), (Lines{"UnterKopf", "Unter:Feld", "Unter:Feld", "UnterFuss", "Zeile:B", "UnterKopf",
                               "Unter:Feld", "Unter:Feld", "UnterFuss", "Fuss"}));
  EXPECT_EQ(after, (Lines{"A-", "B+"}));
}

TEST_F(ReportTest, AFailingEventLeavesNoHalfPreparedPages) {
  AddNames({"A", "B"});
  report.Prepare();
  ASSERT_EQ(report.PageCount(), 1);
  detail->SetBeforePrint(TQRBandBeforePrintEvent::Function(
      [](TQRCustomBand*, bool&) { throw EDatabaseError("Verbindung verloren"); }, this));
  EXPECT_THROW(report.Prepare(), EDatabaseError);
  EXPECT_EQ(report.PageCount(), 0);
  // A report cannot be prepared again from inside its own preparation.
  detail->SetBeforePrint(TQRBandBeforePrintEvent::Function([this](TQRCustomBand*, bool&) { report.Prepare(); }, this));
  EXPECT_THROW(report.Prepare(), EInvalidOperation);
}

TEST_F(ReportTest, APageDrawsAtAnyZoom) {
  AddNames({"KUNDEN"});
  report.Prepare();
  const Integer left = QRMMToUnits(10), top = QRMMToUnits(10);
  for (Integer zoom : {100, 200, 50}) {
    SCOPED_TRACE(zoom);
    auto page = report.PageBitmap(0, zoom);
    const double f = zoom / 100.0;
    EXPECT_EQ(page->Width(), static_cast<Integer>(std::lround(QRMMToUnits(210) * f)));
    auto at = [&](Integer x, Integer y) {
      return page->Canvas()->Pixels(static_cast<Integer>(std::lround(x * f)), static_cast<Integer>(std::lround(y * f)));
    };
    // The child band's rule across the page at the header's bottom, nothing just above or beyond it.
    EXPECT_EQ(at(left + 100, top + 20), clBlack);
    EXPECT_EQ(at(left + 100, top + 18), clWhite);
    EXPECT_EQ(at(left - 4, top + 20), clWhite);
    // The shape's line in the sub-detail's footer: 200 units long.
    EXPECT_EQ(at(left + 150, top + 100 + 6), clBlack);
    EXPECT_EQ(at(left + 210, top + 100 + 6), clWhite);
    // Text of the detail band: dark pixels inside its box, none well right of it
    // (a text sized to itself may come out a pixel wider at another zoom).
    const TQRPrintedItem& name = report.Pages(0).Bands[2].Items.at(0);
    int ink = 0, outside = 0;
    for (Integer y = name.Bounds.Top; y < name.Bounds.Bottom; ++y) {
      for (Integer x = name.Bounds.Left; x < name.Bounds.Right; ++x) ink += at(x, y) != clWhite;
      for (Integer x = name.Bounds.Right + 8; x < name.Bounds.Right + 40; ++x) outside += at(x, y) != clWhite;
    }
    EXPECT_GT(ink, 10);
    EXPECT_EQ(outside, 0);
  }
}

// --- preview, printing, PDF -------------------------------------------------

class ReportOutputTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    SetPrinterBackend(&fake);
    former = SetPrinter(nullptr);
    SetDialogPresenter(&presenter);
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    delete SetPrinter(former);
    SetPrinterBackend(nullptr);
  }
  TFakePrinterBackend fake;
  TPrinter* former = nullptr;
  TScriptedPresenter presenter;
};

TEST_F(ReportOutputTest, ThePreviewPagesZoomsAndCloses) {
  for (int i = 0; i < 30; ++i) AddNames({"T"});
  std::vector<String> seen;
  presenter.SetOnModalForm([&](TCustomForm* form) {
    auto* preview = dynamic_cast<TQRStandardPreview*>(form);
    ASSERT_NE(preview, nullptr);
    auto* label = dynamic_cast<TLabel*>(preview->FindComponent("lbPage"));
    seen.push_back(label->Caption());
    dynamic_cast<TButton*>(preview->FindComponent("btNext"))->Click();
    seen.push_back(label->Caption());
    dynamic_cast<TButton*>(preview->FindComponent("btLast"))->Click();
    seen.push_back(label->Caption());
    EXPECT_FALSE(dynamic_cast<TButton*>(preview->FindComponent("btNext"))->Enabled());
    preview->SetZoom(1000);
    EXPECT_EQ(preview->Zoom(), 500);
    EXPECT_EQ(preview->PageBox()->Width(), report.PageSize().cx * 5);
    preview->SetZoom(1);
    EXPECT_EQ(preview->Zoom(), 10);
    preview->ZoomToWidth();
    EXPECT_GT(preview->Zoom(), 10);
    EXPECT_LE(preview->PageBox()->Width(), preview->ClientWidth());
    dynamic_cast<TButton*>(preview->FindComponent("btClose"))->Click();
  });
  report.Preview();
  const String last = "Seite " + IntToStr(report.PageCount()) + " von " + IntToStr(report.PageCount());
  EXPECT_EQ(seen, (Lines{"Seite 1 von " + IntToStr(report.PageCount()), "Seite 2 von " + IntToStr(report.PageCount()),
                         last}));
}

TEST_F(ReportOutputTest, PrintingDrawsThePagesOnThePrinterAndGivesBackItsSettings) {
  for (int i = 0; i < 30; ++i) AddNames({"T"});
  fake.AddPrinter("B\xC3\xBCro", true);
  Printer()->SetPaperSize(DMPAPER_LETTER);
  report.Prepare();
  ASSERT_GE(report.PageCount(), 3);
  ASSERT_TRUE(report.Print({2, 3}, 2, true));
  ASSERT_EQ(fake.Jobs().size(), 1u);
  const TFakePrintJob& job = fake.Jobs()[0];
  EXPECT_EQ(job.Settings.dmPaperSize, DMPAPER_A4);  // the report's paper
  ASSERT_EQ(job.Pages.size(), 4u);                   // pages 2 and 3, twice, collated
  // The rule under the header at the printer's 100 dpi: its sheet position minus the printable offset.
  TBitmap& page = *job.Pages[0];
  const TPoint offset = Printer()->PhysicalOffset();
  const double f = Printer()->Resolution() / 96.0;
  const Integer y = static_cast<Integer>(std::lround((QRMMToUnits(10) + 20) * f)) - offset.Y;
  const Integer x = static_cast<Integer>(std::lround((QRMMToUnits(10) + 100) * f)) - offset.X;
  EXPECT_EQ(page.Canvas()->Pixels(x, y), clBlack);
  EXPECT_EQ(page.Canvas()->Pixels(x, y - 3), clWhite);
  EXPECT_EQ(Printer()->PaperSize(), DMPAPER_LETTER);  // the user's choice is back
}

TEST_F(ReportOutputTest, ThePreviewPrintsTheRangeAndCopiesChosenInThePrintDialog) {
  for (int i = 0; i < 30; ++i) AddNames({"T"});
  fake.AddPrinter("B\xC3\xBCro", true);
  int offered = 0;
  presenter.AnswerDialog([&](TCommonDialog& d) {
    auto& print = dynamic_cast<TPrintDialog&>(d);
    offered = print.MaxPage();
    print.SetPrintRange(prPageNums);
    print.SetFromPage(2);
    print.SetToPage(99);  // beyond the last page: up to the last one
    print.SetCopies(2);
  });
  presenter.SetOnModalForm([&](TCustomForm* form) {
    auto* preview = dynamic_cast<TQRStandardPreview*>(form);
    EXPECT_TRUE(preview->PrintReport());
    EXPECT_FALSE(preview->PrintReport());  // the next dialog is cancelled: nothing printed
    preview->Close();
  });
  report.Preview();
  EXPECT_EQ(offered, report.PageCount());
  ASSERT_EQ(fake.Jobs().size(), 1u);
  EXPECT_EQ(fake.Jobs()[0].Pages.size(), static_cast<size_t>(2 * (report.PageCount() - 1)));
  EXPECT_EQ(fake.Jobs()[0].DocName, "T");  // a report without a title prints under its name
}

TEST_F(ReportOutputTest, ThePreviewSavesAPdfThatShowsThePage) {
  AddNames({"KUNDEN", "ARTIKEL"});
  const std::string dir = MakeTestDir("report");
  const std::string pdf = dir + "Struktur.pdf";
  presenter.Answer(1, pdf);
  presenter.SetOnModalForm([&](TCustomForm* form) {
    auto* preview = dynamic_cast<TQRStandardPreview*>(form);
    EXPECT_TRUE(preview->SavePdf());
    preview->Close();
  });
  report.Preview();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  TRenderedPdfPage shown;
  ASSERT_TRUE(RenderPdfPage(pdf, 1, 96, shown)) << "pdftoppm (poppler-utils) must be installed";
  EXPECT_NEAR(shown.width, QRMMToUnits(210), 1);
  const Integer left = QRMMToUnits(10), top = QRMMToUnits(10);
  EXPECT_LT(shown.At(left + 100, top + 20) & 0xFF, 100);     // the rule
  EXPECT_GT(shown.At(left + 100, top + 16) & 0xFF, 200);
  const TQRPrintedItem& name = report.Pages(0).Bands[2].Items.at(0);
  EXPECT_GT(shown.DarkPixels(name.Bounds.Left, name.Bounds.Top, name.Bounds.Right, name.Bounds.Bottom), 10);
  std::filesystem::remove_all(dir);
}

TEST_F(ReportOutputTest, ThePreviewPrintsToTheFileChosenInThePrintDialogAndTellsAnAbort) {
  for (int i = 0; i < 30; ++i) AddNames({"T"});
  fake.AddPrinter("B\xC3\xBCro", true);
  const std::string dir = MakeTestDir("printfile");
  const std::string named = dir + "Benannt.pdf", asked = dir + "Gefragt.pdf";
  // Print to file with a name from the dialog; then without one, so that the preview asks.
  presenter.AnswerDialog([&](TCommonDialog& d) {
    auto& print = dynamic_cast<TPrintDialog&>(d);
    EXPECT_FALSE(print.Options().Contains(poDisablePrintToFile));
    print.SetPrintToFile(true);
    print.SetPrintFileName(named);
  });
  presenter.AnswerDialog([&](TCommonDialog& d) { dynamic_cast<TPrintDialog&>(d).SetPrintToFile(true); });
  presenter.Answer(1, asked);
  presenter.AnswerDialog([](TCommonDialog&) {});
  bool toFile = false, toAskedFile = false, aborted = true;
  presenter.SetOnModalForm([&](TCustomForm* form) {
    auto* preview = dynamic_cast<TQRStandardPreview*>(form);
    toFile = preview->PrintReport();
    toAskedFile = preview->PrintReport();
    // A printout aborted meanwhile (by a message processed between pages) is no success.
    HWND window = AllocateHWnd(TWndMethod::Function(
        [](TMessage& m) {
          if (m.Msg == WM_APP && Printer()->Printing()) Printer()->Abort();
        },
        &aborted));
    fake.SetOnStartPage([window](int page) {
      if (page == 1) PostMessage(window, WM_APP);
    });
    aborted = preview->PrintReport();
    DeallocateHWnd(window);
    preview->Close();
  });
  report.Preview();
  EXPECT_TRUE(toFile);
  EXPECT_TRUE(toAskedFile);
  EXPECT_FALSE(aborted);
  EXPECT_TRUE(std::filesystem::exists(named));
  EXPECT_TRUE(std::filesystem::exists(asked));
  ASSERT_EQ(fake.Jobs().size(), 1u);  // only the aborted printout reached the printer
  EXPECT_TRUE(fake.Jobs()[0].Aborted);
  EXPECT_EQ(Printer()->FileName(), "");
  std::filesystem::remove_all(dir);
}

TEST_F(ReportOutputTest, AReportWithoutPagesRefusesToExportAPdf) {
  const std::string dir = MakeTestDir("nopages");
  try {
    report.ExportToPDF(dir + "Leer.pdf");  // never prepared
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_NE(e.Message().find("no pages"), String::npos) << e.Message();
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "Leer.pdf"));
  std::filesystem::remove_all(dir);
}

}  // namespace
