// What the printing system asks of the program's printer besides printing:
// the information context outside a document, the printer's comment, the
// properties dialog on a copy of the settings, a job that leaves the printer
// as it found it, and the fake printer of the program's start-up switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/gui/Dialogs.h"
#include "platform/print/FakePrinter.h"
#include "platform/print/Printers.h"
#include "tests/support/TempDir.h"

namespace {

class PrinterServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    SetPrinterBackend(&fake);
    SetDialogPresenter(&presenter);
  }
  void TearDown() override {
    printer.reset();
    SetDialogPresenter(nullptr);
    SetPrinterBackend(nullptr);
  }
  TPrinter& Make() {
    printer = std::make_unique<TPrinter>();
    return *printer;
  }
  TFakePrinterBackend fake;
  TScriptedPresenter presenter;
  std::unique_ptr<TPrinter> printer;
};

}  // namespace

TEST_F(PrinterServicesTest, OutsideADocumentTheHandleIsAnInformationContextAtThePrintersResolution) {
  fake.AddPrinter("Laser", true);
  TFakePrinterSpec& fine = fake.AddPrinter("Fein");
  fine.Caps.Resolution = 300;
  fine.Caps.PhysicalOffset = TPoint(12, 20);
  fine.Defaults.dmPrintQuality = fine.Defaults.dmYResolution = 300;
  TPrinter& p = Make();
  HDC dc = p.Handle();
  ASSERT_NE(dc, nullptr);
  // A4 at 100 dpi is 827 x 1169 pixels; the printable area lies 5 pixels inside on every side.
  struct TCase { int index, expected; } cases[] = {
      {LOGPIXELSX, 100}, {LOGPIXELSY, 100}, {HORZRES, 817}, {VERTRES, 1159}, {PHYSICALWIDTH, 827},
      {PHYSICALHEIGHT, 1169}, {PHYSICALOFFSETX, 5}, {PHYSICALOFFSETY, 5}};
  for (auto c : cases) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.expected) << c.index;
  EXPECT_EQ(p.PageWidth(), 817);
  // Text is measured there: a font of 50 pixels is 50 pixels high on it.
  p.Canvas()->Font()->SetHeight(-50);
  EXPECT_GE(p.Canvas()->TextHeight("Wg"), 50);
  EXPECT_GT(p.Canvas()->TextWidth("Wg"), 20);
  // The same handle follows the printer and the settings chosen.
  p.SetPrinterIndex(1);
  EXPECT_EQ(p.Handle(), dc);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 20);
  p.SetOrientation(TPrinterOrientation::poLandscape);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3508);  // 297 mm at 300 dpi
  // While printing the handle is the page's DC; afterwards the information context again.
  p.SetPrinterIndex(0);
  p.BeginDoc();
  EXPECT_NE(p.Handle(), dc);
  EXPECT_EQ(p.Canvas()->Handle(), p.Handle());
  p.EndDoc();
  EXPECT_EQ(p.Handle(), dc);
  EXPECT_EQ(p.Canvas()->Handle(), dc);
  EXPECT_EQ(GetDeviceCaps(p.Canvas()->Handle(), LOGPIXELSY), 100);
}

TEST_F(PrinterServicesTest, WithoutPrintersThereIsNoInformationContext) {
  TPrinter& p = Make();
  EXPECT_EQ(p.Handle(), nullptr);
  EXPECT_FALSE(p.Canvas()->HandleAllocated());
  TDeviceMode dm = p.DeviceMode();
  EXPECT_FALSE(p.ShowPropertiesDialog(dm));
  EXPECT_TRUE(presenter.Requests().empty());
}

TEST_F(PrinterServicesTest, APrinterTellsItsComment) {
  fake.AddPrinter("Laser", true).Info.Comment = "Flur, 2. Stock";
  EXPECT_EQ(Make().PrinterInfo(0)->Comment, "Flur, 2. Stock");
}

TEST_F(PrinterServicesTest, ThePropertiesDialogEditsACopyAndHandsItBackOnOK) {
  TFakePrinterSpec& spec = fake.AddPrinter("Laser", true);
  spec.Caps.Duplex = true;
  TPrinter& p = Make();
  const TDeviceMode before = p.DeviceMode();
  TDeviceMode copy = before;
  TPrinterProperties shown;
  presenter.AnswerDialog([&](TCommonDialog& d) {
    auto& props = static_cast<TPrinterPropertiesDialog&>(d).Properties();
    shown = props;
    props.Settings.PaperSize = DMPAPER_A5;
    props.Settings.Orientation = DMORIENT_LANDSCAPE;
    props.Settings.Copies = 3;
    props.Settings.Collate = true;
    props.Settings.Duplex = DMDUP_VERTICAL;
    props.Bin = DMBIN_UPPER;
  });
  ASSERT_TRUE(p.ShowPropertiesDialog(copy));
  ASSERT_EQ(presenter.Requests().back().Kind, "PrinterPropertiesDialog");
  // The dialog offered the printer's papers and bins and the copy's values.
  EXPECT_EQ(shown.PrinterName, "Laser");
  ASSERT_EQ(shown.Papers.size(), 4u);
  EXPECT_EQ(shown.Papers[0], (std::pair<int, String>{DMPAPER_A4, "A4"}));
  EXPECT_EQ(shown.Bins[1], (std::pair<int, String>{DMBIN_UPPER, "Fach 1"}));
  EXPECT_TRUE(shown.CanDuplex);
  EXPECT_EQ(shown.Settings.PaperSize, DMPAPER_A4);
  // The copy comes back edited, with the paper's size; the printer keeps its own settings.
  EXPECT_EQ(copy.dmPaperSize, DMPAPER_A5);
  EXPECT_EQ(copy.dmPaperWidth, 1480);
  EXPECT_EQ(copy.dmPaperLength, 2100);
  EXPECT_EQ(copy.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(copy.dmCopies, 3);
  EXPECT_EQ(copy.dmCollate, DMCOLLATE_TRUE);
  EXPECT_EQ(copy.dmDuplex, DMDUP_VERTICAL);
  EXPECT_EQ(copy.dmDefaultSource, DMBIN_UPPER);
  EXPECT_EQ(p.DeviceMode(), before);
  // Cancel leaves the copy as it was, even after changes inside the dialog.
  const TDeviceMode edited = copy;
  presenter.Answer(0);
  EXPECT_FALSE(p.ShowPropertiesDialog(copy));
  EXPECT_EQ(copy, edited);
}

TEST_F(PrinterServicesTest, AJobLeavesTheFileNameCopiesAndTitleAsItFoundThemOnEveryRoad) {
  fake.AddPrinter("Laser", true);
  TPrinter& p = Make();
  p.SetTitle("Vorher");
  const String pdf = MakeTestDir("job") + "bericht.pdf";
  enum class TRoad { Printed, Aborted, Failed };
  for (TRoad road : {TRoad::Printed, TRoad::Aborted, TRoad::Failed}) {
    SCOPED_TRACE(int(road));
    TPrintJob job(&p);
    job.SetPageCount(2);
    job.SetCopies(2);
    job.SetCollate(true);
    job.SetTitle("Bericht");
    job.SetFileName(pdf);
    job.SetOnPrintPage(TPrintPageEvent::Function(
        [&](TPrintJob* j, int page, TCanvas*) {
          if (page == 2 && road == TRoad::Aborted) j->Abort();
          if (page == 2 && road == TRoad::Failed) throw EPrinter("kaputt");
        },
        &road));
    if (road == TRoad::Failed) EXPECT_THROW(job.Execute(), EPrinter);
    else job.Execute();
    EXPECT_EQ(p.FileName(), "");
    EXPECT_EQ(p.Title(), "Vorher");
    EXPECT_EQ(p.Copies(), 1);
    EXPECT_FALSE(p.Collate());
  }
  // A document begun afterwards goes to the printer, not into the job's file.
  std::filesystem::remove(pdf);
  p.BeginDoc();
  p.EndDoc();
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_EQ(fake.Jobs().back().DocName, "Vorher");
}

TEST(FakePrinterSwitch, TheStartUpSwitchPrintsOnAFakePrinterWhosePagesLandInTheFolder) {
  EXPECT_EQ(InstallFakePrinter(""), nullptr);
  const String folder = MakeTestDir("switch") + "seiten";
  std::unique_ptr<TFakePrinterBackend> backend = InstallFakePrinter(folder);
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(&PrinterBackend(), backend.get());
  {
    TPrinter p;
    ASSERT_EQ(p.PrinterName(), "Testdrucker");
    EXPECT_TRUE(p.PrinterInfo(0)->IsDefault());
    TPrintJob job(&p);
    job.SetPageCount(2);
    job.SetOnPrintPage(TPrintPageEvent::Function(
        [](TPrintJob*, int page, TCanvas* c) {
          c->Brush()->SetColor(clBlack);
          c->FillRect(Rect(0, 0, 10 * page, 10));
        },
        &folder));
    EXPECT_TRUE(job.Execute());
  }
  SetPrinterBackend(nullptr);
  EXPECT_TRUE(std::filesystem::exists(folder + "/job1-page1.png"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/job1-page2.png"));
  // A PNG file of the page's size (its width stands big-endian at byte 16).
  std::ifstream png(folder + "/job1-page2.png", std::ios::binary);
  char head[24] = {};
  png.read(head, sizeof head);
  EXPECT_EQ(std::string(head + 1, 3), "PNG");
  EXPECT_EQ((Byte(head[18]) << 8) | Byte(head[19]), 817);
}
