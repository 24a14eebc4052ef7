// What the print styles install in the printing engine: a fixture report's
// footers expanded page by page from its start number, the current style's
// page as the link's page, the print dialog behind the engine's routine and
// the format dialogs behind the link's commands.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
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

TEST(StylesInEngine, TheEnginesPrintDialogRoutineIsTheDialog) {
  EXPECT_EQ(PSInstalledServices().ShowPrintDialog, &ExecutePrintDialog);
  EXPECT_EQ(PSInstalledServices().DateTimeFormatsDialog != nullptr, true);
  EXPECT_EQ(PSInstalledServices().PageNumberFormatsDialog != nullptr, true);
  EXPECT_NE(PSInstalledServices().TitlePropertiesDialog, nullptr);
}

}  // namespace
