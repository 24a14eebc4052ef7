// The print device, only for what it adds to the program's printer: its own
// printer information objects, "Default Tray", automatic bins and envelope
// papers by name, user paper extents, the properties dialog taking the copy on
// OK, printer availability and the printer list.
#include "printing/base/qzPrnDev.h"

#include <gtest/gtest.h>

#include "platform/gui/Dialogs.h"
#include "platform/print/FakePrinter.h"

namespace {

class PrintDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    SetPrinterBackend(&fake);
    delete SetPrinter(nullptr);
    SetDialogPresenter(&presenter);
    device = PrintDevice();
    device->Refresh();
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    delete SetPrinter(nullptr);
    SetPrinterBackend(nullptr);
  }
  TFakePrinterBackend fake;
  TScriptedPresenter presenter;
  TqzPrintDevice* device = nullptr;
};

}  // namespace

TEST_F(PrintDeviceTest, PrintersComeWithInformationObjectsOfTheDevicesOwn) {
  fake.AddPrinter("Laser").Info.Comment = "Flur";
  fake.AddPrinter("Netz", true, true);
  device->Refresh();
  TStrings* printers = device->GetPrinters();
  ASSERT_EQ(printers->Count(), 2);
  auto* info = dynamic_cast<TqzPrintDeviceInfo*>(printers->Objects(1));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Device(), "Netz");
  EXPECT_TRUE(info->IsDefault());
  EXPECT_TRUE(info->IsNetwork());
  EXPECT_EQ(dynamic_cast<TqzPrintDeviceInfo*>(printers->Objects(0))->Comment(), "Flur");
  EXPECT_EQ(device->GetPrinterIndex(), 1);  // the default printer first
  EXPECT_EQ(device->GetCurrentDevice(), "Netz");
  // Refresh keeps the choice and lists the printers anew.
  device->SelectPrinter(0);
  fake.AddPrinter("Neu");
  device->Refresh();
  EXPECT_EQ(device->GetPrinters()->Count(), 3);
  EXPECT_EQ(device->GetCurrentDevice(), "Laser");
  for (int bad : {-2, 3}) EXPECT_THROW(device->SelectPrinter(bad), EPrinter);
  try {
    device->SelectPrinter(7);
  } catch (const EPrinter& e) {
    EXPECT_EQ(e.Message(), "Printer index out of range");
  }
  device->SelectPrinter(-1);
  EXPECT_EQ(device->GetCurrentDevice(), "Netz");
  TStringList list;
  FillPrinterList(&list);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Objects(2), device->GetPrinters()->Objects(2));
  String name;
  GetDefaultPrinterName(name);
  EXPECT_EQ(name, "Netz");
  EXPECT_FALSE(ConnectToNetworkPrinter(nullptr));
}

TEST_F(PrintDeviceTest, BinsAndPapersByTheirNames) {
  TFakePrinterSpec& laser = fake.AddPrinter("Laser", true);
  laser.Caps.Papers.push_back(*FindStandardPaper(DMPAPER_ENV_DL));
  laser.Caps.Bins = {{DMBIN_AUTO, "Automatische Auswahl"}, {DMBIN_UPPER, "Fach 1"}};
  fake.AddPrinter("Desktop").Caps.Bins.clear();  // as the desktop's print service: no bins named
  device->Refresh();
  TStrings* bins = device->GetBins();
  ASSERT_EQ(bins->Count(), 2);
  EXPECT_TRUE(device->IsAutoBin(0));
  EXPECT_FALSE(device->IsAutoBin(1));
  EXPECT_FALSE(device->IsAutoBin(5));
  EXPECT_EQ(device->GetBinCode(1), DMBIN_UPPER);
  TStrings* papers = device->GetPapers();
  ASSERT_EQ(papers->Count(), 5);
  EXPECT_FALSE(device->IsEnvelopePaper(0));
  EXPECT_TRUE(device->IsEnvelopePaper(4));  // "Envelope DL"
  auto* a4 = dynamic_cast<TqzPaperInfo*>(papers->Objects(0));
  EXPECT_EQ(a4->GetExtent(0), 2100);
  EXPECT_EQ(a4->GetExtent(1), 2970);
  device->SelectPrinter(1);
  bins = device->GetBins();
  ASSERT_EQ(bins->Count(), 1);
  EXPECT_EQ(bins->Strings(0), "Default Tray");
  EXPECT_EQ(device->GetBinCode(0), DMBIN_AUTO);
}

TEST_F(PrintDeviceTest, OnlyUserPapersTakeAnExtentAndItReachesTheSettings) {
  fake.AddPrinter("Laser", true);
  device->Refresh();
  TStrings* papers = device->GetPapers();
  auto* a4 = dynamic_cast<TqzPaperInfo*>(papers->Objects(0));
  auto* user = dynamic_cast<TqzPaperInfo*>(papers->Objects(3));
  ASSERT_TRUE(user->IsUserPaper());
  a4->SetExtent(0, 1000);
  EXPECT_EQ(a4->GetExtent(0), 2100);
  user->SetExtent(0, 1500);
  user->SetExtent(1, 9999);  // beyond the printer's largest extent (3556)
  EXPECT_EQ(user->GetExtent(0), 1500);
  EXPECT_EQ(user->GetExtent(1), 3556);
  const TDeviceMode dm = device->GetDeviceMode();
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_USER);
  EXPECT_EQ(dm.dmPaperWidth, 1500);
  EXPECT_EQ(dm.dmPaperLength, 3556);
  EXPECT_EQ(device->GetMinPaperExtent(0), 900);
  EXPECT_EQ(device->GetMaxPaperExtent(1), 3556);
  EXPECT_EQ(device->GetPhysicalOffset(1), 5);
}

TEST_F(PrintDeviceTest, ThePropertiesDialogsCopyBecomesTheDevicesOnOK) {
  fake.AddPrinter("Laser", true);
  device->Refresh();
  presenter.Answer(0);
  EXPECT_FALSE(device->ShowPrinterPropertiesDlg());
  EXPECT_EQ(device->GetCopies(), 1);
  presenter.AnswerDialog([](TCommonDialog& d) {
    auto& p = static_cast<TPrinterPropertiesDialog&>(d).Properties();
    p.Settings.Copies = 4;
    p.Settings.Collate = true;
  });
  EXPECT_TRUE(device->ShowPrinterPropertiesDlg());
  EXPECT_EQ(device->GetCopies(), 4);
  EXPECT_TRUE(device->GetCollate());
  EXPECT_TRUE(device->GetDeviceMode().dmFields & DM_COLLATE);
}

TEST_F(PrintDeviceTest, WithoutPrintersNothingIsAvailable) {
  EXPECT_EQ(device->GetPrinters()->Count(), 0);
  EXPECT_EQ(device->GetPrinterIndex(), -1);
  EXPECT_EQ(device->GetCurrentDevice(), "");
  EXPECT_EQ(device->GetPapers(), nullptr);
  EXPECT_EQ(device->GetHandle(), nullptr);
  EXPECT_EQ(device->GetMinPaperExtent(0), 500);
  EXPECT_EQ(device->GetMaxPaperExtent(1), 5000);
  EXPECT_EQ(device->GetPhysicalOffset(0), 0);
  EXPECT_FALSE(device->ShowPrinterPropertiesDlg());
  EXPECT_FALSE(IsPrinterAvailable());
  EXPECT_THROW(IsPrinterAvailable(true), EPrinter);
  fake.AddPrinter("Laser", true);
  device->Refresh();
  EXPECT_TRUE(IsPrinterAvailable(true));
  EXPECT_EQ(GetDeviceCaps(device->GetHandle(), LOGPIXELSY), 100);
}
