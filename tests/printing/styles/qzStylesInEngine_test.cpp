// What the print styles install in the printing engine: a fixture report's
// footers expanded page by page from its start number, the current style's
// page as the link's page, the print dialog behind the engine's routine and
// the format dialogs behind the link's commands.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "printing/engine/qzPSCore.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPgsDlg.h"
#include "printing/styles/qzPrnDlg.h"
#include "printing/styles/qzfmDTFmt.h"
#include "printing/styles/qzfmPNFmt.h"
#include "tests/printing/engine/Fixture.h"
#include "tests/support/MouseMessages.h"

IMPLEMENT_CLASS(TFixtureLink)

namespace {

std::vector<String>* gExpanded = nullptr;
TqzHFExpandProc gInstalled = nullptr;
String SpyExpand(const String& Text, const TqzHFExpandContext& Context) {
  const String result = gInstalled(Text, Context);
  if (gExpanded) gExpanded->push_back(result);
  return result;
}

TEST(StylesInEngine, AReportsFootersAreNumberedFromItsStartIndex) {
  ASSERT_NE(PSInstalledServices().ExpandHFText, nullptr);
  std::vector<String> expanded;
  gExpanded = &expanded;
  gInstalled = PSInstalledServices().ExpandHFText;
  PSInstalledServices().ExpandHFText = SpyExpand;
  {
    TFixtureLink link;
    link.Rows = 120;
    link.SetStartPageIndex(5);
    link.Rebuild();
    link.PrinterPage()->PageFooter()->CenterTitle()->Add("Seite [Page #]");
    ASSERT_GE(link.GetPageCount(), 2);
    for (int page = 0; page < 2; ++page) {
      TBitmap sheet;
      sheet.SetSize(400, 566);
      link.GetRenderer()->RenderPage(sheet.Canvas(), TRect(0, 0, 400, 566), page);
    }
  }
  PSInstalledServices().ExpandHFText = gInstalled;
  gExpanded = nullptr;
  ASSERT_EQ(expanded.size(), 2u);
  EXPECT_EQ(expanded[0], "Seite  5 ");
  EXPECT_EQ(expanded[1], "Seite  6 ");
}

// The footers of a real link's pages as expanded while they are drawn.
std::vector<String> ExpandedFooters(TBaseqzReportLink& Link) {
  std::vector<String> expanded;
  gExpanded = &expanded;
  gInstalled = PSInstalledServices().ExpandHFText;
  PSInstalledServices().ExpandHFText = SpyExpand;
  for (int page = 0; page < Link.GetPageCount(); ++page) {
    TBitmap sheet;
    sheet.SetSize(200, 283);
    Link.GetRenderer()->RenderPage(sheet.Canvas(), TRect(0, 0, 200, 283), page);
  }
  PSInstalledServices().ExpandHFText = gInstalled;
  gExpanded = nullptr;
  return expanded;
}

TEST(StylesInEngine, FootersCarryTheLinksStartIndexNotationAndPictures) {
  TqzComponentPrinter printer;
  TFixtureLink link;
  printer.AddLink(&link);
  link.Rows = 120;
  link.SetStartPageIndex(5);
  link.PrinterPage()->PageFooter()->CenterTitle()->Add("[Page # of Pages #]");
  link.Rebuild();
  ASSERT_EQ(link.GetPageCount(), 3);
  // Each value stands between blanks.
  const struct {
    TqzPageNumberFormat notation;
    std::vector<String> want;
  } cases[] = {
      {pnfNumeral, {" 5 Of 7 ", " 6 Of 7 ", " 7 Of 7 "}},
      {pnfUpperRoman, {" V Of VII ", " VI Of VII ", " VII Of VII "}},
      {pnfChars, {" e Of g ", " f Of g ", " g Of g "}},
  };
  for (auto& c : cases) {
    link.SetPageNumberFormat(c.notation);
    EXPECT_EQ(ExpandedFooters(link), c.want) << int(c.notation);
  }

  // The link's pictures, at the date and time the printer keeps.
  printer.SetAutoUpdateDateTime(false);
  printer.SetDateTime(EncodeDate(2026, 3, 14) + EncodeTime(9, 5, 0, 0));
  link.SetDateFormat("yyyy-MM-dd");
  link.SetTimeFormat("HH:mm");
  link.PrinterPage()->PageFooter()->CenterTitle()->Clear();
  link.PrinterPage()->PageFooter()->CenterTitle()->Add("[Date Printed] [Time Printed]");
  EXPECT_EQ(ExpandedFooters(link), std::vector<String>(3, " 2026-03-14   09:05 "));
  // They do not stay for the next report.
  EXPECT_NE(HFFunctionFormatObject->DateFormat, "yyyy-MM-dd");
  EXPECT_EQ(HFFunctionFormatObject->PageNumberFormat, pnfNumeral);
}

TEST(StylesInEngine, TheCurrentStylesPageIsTheLinksPage) {
  TComponent owner(nullptr);
  auto* manager = new TqzPrintStyleManager(&owner);
  TBaseqzPrintStyle* a = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
  TBaseqzPrintStyle* b = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
  TFixtureLink link;
  EXPECT_EQ(link.GetRealPrinterPage(), link.PrinterPage());
  link.SetStyleManager(manager);
  EXPECT_EQ(link.GetRealPrinterPage(), a->PrinterPage());
  manager->SetCurrentStyle(b);
  EXPECT_EQ(link.GetRealPrinterPage(), b->PrinterPage());
  link.SetStyleManager(nullptr);
}

class LinkDialogsTest : public testing::Test {
 protected:
  void SetUp() override { SetDialogPresenter(&presenter); }
  void TearDown() override { SetDialogPresenter(nullptr); }
  template <class Form>
  void OnModal(std::function<void(Form*)> act) {
    presenter.SetOnModalForm([act](TCustomForm* f) {
      auto* d = dynamic_cast<Form*>(f);
      ASSERT_NE(d, nullptr);
      act(d);
    });
  }
  TScriptedPresenter presenter;
};

TEST_F(LinkDialogsTest, TheFormatDialogsChoicesReachTheLink) {
  TFixtureLink link;
  link.SetDateFormat(DateFormats()->Strings(1));
  link.SetTimeFormat(TimeFormats()->Strings(0));
  OnModal<TqzfmDateTimeFormats>([](TqzfmDateTimeFormats* d) {
    EXPECT_EQ(d->lbxDateFormats->ItemIndex(), 1) << "the link's picture is selected";
    for (auto [list, index] : {std::pair{d->lbxDateFormats, 4}, std::pair{d->lbxTimeFormats, 3}}) {
      const TPoint p(10, index * list->ItemHeight() + 2);
      TMouseOn mouse(list);
      mouse.Press(p);
      mouse.Release(p);
    }
    d->btnOK->Click();
  });
  ASSERT_TRUE(link.ShowDateTimeFormatsDlg());
  EXPECT_EQ(link.DateFormat(), "yyyy-MM-dd");
  EXPECT_EQ(link.TimeFormat(), TimeFormats()->Strings(3));

  link.SetStartPageIndex(3);
  OnModal<TqzfmPageNumberFormat>([](TqzfmPageNumberFormat* d) {
    EXPECT_EQ(d->sePageIndex->Text(), "3");
    d->cbxPageNumberingFormat->SetItemIndex(3);
    d->cbxPageNumberingFormat->Perform(WM_KEYDOWN, VK_DOWN, 0);
    d->sePageIndex->SetAsInteger(9);
    d->btnOK->Click();
  });
  ASSERT_TRUE(link.ShowPageNumberFormatsDlg());
  EXPECT_EQ(link.PageNumberFormat(), pnfUpperRoman);
  EXPECT_EQ(link.StartPageIndex(), 9);

  OnModal<TqzfmPageNumberFormat>([](TqzfmPageNumberFormat* d) { d->btnCancel->Click(); });
  EXPECT_FALSE(link.ShowPageNumberFormatsDlg());
  EXPECT_EQ(link.StartPageIndex(), 9);
}

TEST_F(LinkDialogsTest, DefaultsAndAutomaticDatesGoToThePrinter) {
  TqzComponentPrinter printer;
  TFixtureLink link;
  printer.AddLink(&link);
  EXPECT_TRUE(printer.AutoUpdateDateTime());
  OnModal<TqzfmDateTimeFormats>([this](TqzfmDateTimeFormats* d) {
    EXPECT_TRUE(d->chbxAutoUpdate->Checked()) << "the printer's automatic updating";
    const TPoint p(10, 2 * d->lbxDateFormats->ItemHeight() + 2);
    TMouseOn mouse(d->lbxDateFormats);
    mouse.Press(p);
    mouse.Release(p);
    TMouseOn box(d->chbxAutoUpdate);
    box.Press(TPoint(5, 5));
    box.Release(TPoint(5, 5));
    presenter.Answer(IDYES);
    d->btnDefault->Click();
    d->btnOK->Click();
  });
  const TDateTime before = Now();
  ASSERT_TRUE(link.ShowDateTimeFormatsDlg());
  EXPECT_FALSE(printer.AutoUpdateDateTime());
  EXPECT_GE(printer.DateTime(), before) << "the date printed stays the one of the moment it was switched off";
  EXPECT_EQ(printer.ReportDateTime(), printer.DateTime());
  EXPECT_EQ(printer.DateFormat(), DateFormats()->Strings(2));
  EXPECT_EQ(link.DateFormat(), DateFormats()->Strings(2));

  OnModal<TqzfmPageNumberFormat>([this](TqzfmPageNumberFormat* d) {
    EXPECT_FALSE(d->rbtnContinueFromPrevSection->Enabled()) << "a link on its own has no previous section";
    d->cbxPageNumberingFormat->SetItemIndex(0);
    d->cbxPageNumberingFormat->Perform(WM_KEYDOWN, VK_DOWN, 0);
    presenter.Answer(IDYES);
    d->btnDefault->Click();
    d->btnOK->Click();
  });
  ASSERT_TRUE(link.ShowPageNumberFormatsDlg());
  EXPECT_EQ(printer.PageNumberFormat(), pnfChars);
  EXPECT_FALSE(link.GetContinueFromPrevSection());

  // A link joining the printer, and one restoring its defaults, take the printer's.
  TFixtureLink next;
  printer.AddLink(&next);
  EXPECT_EQ(next.DateFormat(), DateFormats()->Strings(2));
  EXPECT_EQ(next.TimeFormat(), printer.TimeFormat());
  EXPECT_EQ(next.PageNumberFormat(), pnfChars);
  next.SetPageNumberFormat(pnfRoman);
  next.SetDateFormat("d.M.yy");
  next.RestoreDefaults();
  EXPECT_EQ(next.PageNumberFormat(), pnfChars);
  EXPECT_EQ(next.DateFormat(), DateFormats()->Strings(2));
  printer.SetAutoUpdateDateTime(true);
  EXPECT_GE(printer.ReportDateTime(), printer.DateTime());
}

// The page setup the styles menu runs: answers as the test says and tells which style it ran on.
bool gPageSetupAnswer = false;
TBaseqzPrintStyle* gPageSetupStyle = nullptr;
bool ScriptedPageSetup(TBaseqzReportLink* Link, int, bool, bool, bool&, bool&) {
  gPageSetupStyle = Link->StyleManager()->CurrentStyle();
  return gPageSetupAnswer;
}

TEST(StylesInEngine, ALinksPrintStylesMenu) {
  TComponent owner(nullptr);
  auto* manager = new TqzPrintStyleManager(&owner);
  TBaseqzPrintStyle* a = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
  TBaseqzPrintStyle* b = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
  b->SetStyleCaption("Quer");
  TqzComponentPrinter printer;
  TFixtureLink link;
  printer.AddLink(&link);
  TMenuItem root(nullptr);
  link.BuildPrintStylesMenu(&root, nullptr, true);
  EXPECT_EQ(root.Count(), 0) << "nothing without a style manager";
  link.SetStyleManager(manager);
  link.BuildPrintStylesMenu(&root, nullptr, true);
  ASSERT_EQ(root.Count(), 4);
  EXPECT_EQ(root.Items(0)->Caption(), "Standard Style");
  EXPECT_TRUE(root.Items(0)->Checked());
  EXPECT_EQ(root.Items(1)->Caption(), "Quer");
  EXPECT_EQ(root.Items(3)->Caption(), "Define Print &Styles...");

  const auto saved = PSInstalledServices().PageSetupDialog;
  PSInstalledServices().PageSetupDialog = ScriptedPageSetup;
  gPageSetupAnswer = false;
  root.Items(1)->Click();
  EXPECT_EQ(gPageSetupStyle, b) << "the page setup runs on the clicked style";
  EXPECT_EQ(manager->CurrentStyle(), a) << "cancelled: the former style comes back";
  gPageSetupAnswer = true;
  root.Items(1)->Click();
  EXPECT_EQ(manager->CurrentStyle(), b);
  PSInstalledServices().PageSetupDialog = saved;

  const TqzShowDefinePrintStylesDialogProc installedDefine = ShowDefinePrintStylesDialogProc;
  ShowDefinePrintStylesDialogProc = [](TqzDefinePrintStylesDlgData& d) {
    d.StyleManager->SetTag(d.StyleManager->Tag() + 1);
  };
  root.Items(3)->Click();
  ShowDefinePrintStylesDialogProc = installedDefine;
  EXPECT_EQ(manager->Tag(), 1) << "the define command runs the manager's define-styles dialog";
  link.SetStyleManager(nullptr);

  // A menu that outlives its link: the items do nothing.
  TMenuItem kept(nullptr);
  {
    TFixtureLink gone;
    gone.SetStyleManager(manager);
    gone.BuildPrintStylesMenu(&kept, nullptr, true);
    gone.SetStyleManager(nullptr);
  }
  ASSERT_EQ(kept.Count(), 4);
  kept.Items(0)->Click();
  kept.Items(3)->Click();
  EXPECT_EQ(manager->CurrentStyle(), b);
}

TEST(StylesInEngine, TheEnginesPrintDialogRoutineIsTheDialog) {
  EXPECT_EQ(PSInstalledServices().ShowPrintDialog, &ExecutePrintDialog);
  EXPECT_EQ(PSInstalledServices().DateTimeFormatsDialog != nullptr, true);
  EXPECT_EQ(PSInstalledServices().PageNumberFormatsDialog != nullptr, true);
  EXPECT_NE(PSInstalledServices().TitlePropertiesDialog, nullptr);
}

}  // namespace
