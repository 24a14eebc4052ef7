// The composition: links printed one after another as one report on the
// composition's page, numbered as its pages, built without build events of
// their own; items, links and compositions freed in any order; the designer's
// listings.
#include <gtest/gtest.h>

#include "platform/print/FakePrinter.h"
#include "platform/print/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSEvnt.h"
#include "printing/engine/qzPSCore.h"
#include "tests/printing/engine/Fixture.h"
#include "tests/support/TempDir.h"

namespace {

// Every page drawn on a sheet of 200 × 283 pixels, as its pixels.
std::vector<Cardinal> Pixels(TBaseqzReportLink& Link, int Page) {
  TBitmap sheet;
  sheet.SetSize(200, 283);
  Link.GetRenderer()->RenderPage(sheet.Canvas(), TRect(0, 0, 200, 283), Page);
  std::vector<Cardinal> all;
  for (int y = 0; y < sheet.Height(); ++y) all.insert(all.end(), sheet.ScanLine(y), sheet.ScanLine(y) + sheet.Width());
  return all;
}

// Counts the build events by link.
class TBuildLog : public TqzEventSubscriber {
  DECLARE_CLASS(TBuildLog, TqzEventSubscriber)
 public:
  TBuildLog() : TqzEventSubscriber({TqzPSBuildEvent::StaticClass()}) {}
  std::vector<TBaseqzReportLink*> Started;

 protected:
  void ReceiveEvent(TqzEvent* Event) override {
    if (auto* b = dynamic_cast<TqzPSBuildEvent*>(Event); b && b->Stage == qzStageStart) Started.push_back(b->ReportLink);
  }
};

// Keeps the page header and footer contexts the engine expands with.
std::vector<TqzHFExpandContext>* gContexts = nullptr;
String KeepContext(const String& Text, const TqzHFExpandContext& Context) {
  if (gContexts) gContexts->push_back(Context);
  return Text;
}

class CompositionTest : public testing::Test {
 protected:
  void SetUp() override {
    a.Rows = 120;  // 3 pages on A4
    b.Rows = 40;   // 1 page
    a.SetCaption("Tabellen");
    b.SetCaption("Generatoren");
    for (TBaseqzReportLink* l : {static_cast<TBaseqzReportLink*>(&a), static_cast<TBaseqzReportLink*>(&b),
                                 static_cast<TBaseqzReportLink*>(&composition)})
      printer.AddLink(l);
  }
  TqzComponentPrinter printer;
  TFixtureLink a, b;
  TqzCompositionReportLink composition;
};

}  // namespace

IMPLEMENT_CLASS(TBuildLog)

TEST_F(CompositionTest, ThePagesOfItsLinksFollowOneAnotherAndRenderAsTheirs) {
  composition.Items()->AddLink(&a);
  composition.Items()->AddLink(&b);
  TBuildLog log;
  composition.Rebuild();
  // One build event: the composition's; its links are built inside it.
  EXPECT_EQ(log.Started, std::vector<TBaseqzReportLink*>{&composition});
  EXPECT_TRUE(a.HasData() && b.HasData());
  EXPECT_TRUE(a.IsAggregated() && b.IsAggregated());
  EXPECT_FALSE(a.CanChangeTitle());
  EXPECT_FALSE(composition.CanChangeTitle());
  ASSERT_EQ(a.GetPageCount(), 3);
  ASSERT_EQ(b.GetPageCount(), 1);
  ASSERT_EQ(composition.GetPageCount(), 4);
  const struct {
    int page;
    TBaseqzReportLink* link;
    int local;
  } map[] = {{0, &a, 0}, {2, &a, 2}, {3, &b, 0}, {4, nullptr, -1}, {-1, nullptr, -1}};
  for (auto& m : map) {
    int local = 99;
    EXPECT_EQ(composition.GetPageLink(m.page, local), m.link) << m.page;
    EXPECT_EQ(local, m.local) << m.page;
  }
  for (auto& m : map) {
    if (!m.link) continue;
    EXPECT_EQ(Pixels(composition, m.page), Pixels(*m.link, m.local)) << m.page;
  }
  EXPECT_FALSE(composition.IsEmptyPage(3));
  EXPECT_THROW(Pixels(composition, 4), EqzReportLink);
  EXPECT_TRUE(composition.CanPrint());
  // Its pages are its links': no report file of its own, rather than an empty one.
  EXPECT_THROW(composition.SaveReportData(), EqzReportLink);
  const String file = MakeTestDir("composition") + "/zusammen.rps";
  EXPECT_FALSE(composition.SaveDataToFile(file));
  EXPECT_FALSE(FileExists(file));

  // Reordered, the second link's page comes first.
  composition.Items()->GetItem(1)->SetIndex(0);
  int local;
  EXPECT_EQ(composition.GetPageLink(0, local), &b);
  EXPECT_EQ(composition.GetPageLink(1, local), &a);
}

TEST_F(CompositionTest, ItsLinksArePaginatedOnItsPageAndNumberedAsItsPages) {
  composition.Items()->AddLink(&b);
  composition.Items()->AddLink(&a);
  composition.Rebuild();
  // The links' own pages do not count while they stand in the composition.
  a.PrinterPage()->SetScaleFactor(25);
  EXPECT_EQ(composition.GetPageCount(), 4);
  composition.PrinterPage()->SetScaleFactor(50);
  EXPECT_EQ(composition.GetPageCount(), 3);  // b one page, a two at half size
  EXPECT_EQ(a.GetRealPrinterPage(), composition.PrinterPage());

  // Sections: each link numbers its pages from its start index unless it
  // continues the previous section (the first one continues the composition's).
  a.SetStartPageIndex(4);
  composition.SetStartPageIndex(7);
  composition.PrinterPage()->PageFooter()->CenterTitle()->Add("[Page #]");
  const struct {
    bool bContinues, aContinues;
    std::vector<int> numbers, last;  // the printed number of each page, and of the last one numbered with it
  } cases[] = {
      {false, false, {1, 4, 5}, {1, 5, 5}},
      {false, true, {1, 2, 3}, {3, 3, 3}},
      {true, false, {7, 4, 5}, {7, 5, 5}},
      {true, true, {7, 8, 9}, {9, 9, 9}},
  };
  TqzHFExpandProc installed = PSInstalledServices().ExpandHFText;
  PSInstalledServices().ExpandHFText = KeepContext;
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bContinues << c.aContinues);
    b.SetContinueFromPrevSection(c.bContinues);
    a.SetContinueFromPrevSection(c.aContinues);
    std::vector<TqzHFExpandContext> contexts;
    gContexts = &contexts;
    for (int page = 0; page < 3; ++page) Pixels(composition, page);
    gContexts = nullptr;
    ASSERT_EQ(contexts.size(), 3u);
    std::vector<int> numbers, last;
    for (auto& ctx : contexts) {
      numbers.push_back(ctx.PageNumber());
      last.push_back(ctx.StartPageIndex + ctx.TotalPages - 1);
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(last, c.last);
  }
  PSInstalledServices().ExpandHFText = installed;
  // Each section prints with its link's notation.
  a.SetPageNumberFormat(pnfUpperRoman);
  EXPECT_EQ(composition.GetHFExpandContext(0).PageNumberFormat, pnfNumeral);
  EXPECT_EQ(composition.GetHFExpandContext(2).PageNumberFormat, pnfUpperRoman);
}

TEST_F(CompositionTest, ItemsLinksAndTheCompositionGoInAnyOrder) {
  // A composition holds no composition.
  TqzCompositionReportLink other;
  EXPECT_THROW(composition.Items()->AddLink(&other), EqzReportLink);
  EXPECT_EQ(composition.Items()->Count(), 0);

  // A link in two items stays aggregated until the last one goes.
  composition.Items()->AddLink(&a);
  composition.Items()->AddLink(&a);
  composition.Rebuild();
  EXPECT_EQ(composition.GetPageCount(), 6);
  delete composition.Items()->GetItem(0);
  EXPECT_TRUE(a.IsAggregated());
  EXPECT_EQ(composition.GetPageCount(), 3);
  composition.Items()->GetItem(0)->SetReportLink(nullptr);
  EXPECT_FALSE(a.IsAggregated());
  EXPECT_EQ(composition.GetPageCount(), 0);

  // A link freed first leaves its item empty.
  {
    TFixtureLink gone;
    gone.Rows = 40;
    printer.AddLink(&gone);
    composition.Items()->GetItem(0)->SetReportLink(&gone);
    composition.Rebuild();
    EXPECT_EQ(composition.GetPageCount(), 1);
  }
  EXPECT_EQ(composition.Items()->GetItem(0)->ReportLink(), nullptr);
  EXPECT_EQ(composition.GetPageCount(), 0);
  EXPECT_FALSE(composition.CanPrint());

  // A composition freed first lets its links go.
  {
    TqzCompositionReportLink brief;
    brief.Items()->AddLink(&b);
    EXPECT_EQ(b.AggregatingLink(), &brief);
    brief.Rebuild();
  }
  EXPECT_FALSE(b.IsAggregated());
  EXPECT_EQ(b.GetRealPrinterPage(), b.PrinterPage());
}

TEST_F(CompositionTest, AbortingTheBuildStopsAtTheNextLink) {
  composition.Items()->AddLink(&a);
  composition.Items()->AddLink(&b);
  TAbortOnProgress stopper(&printer);
  composition.Rebuild();
  EXPECT_FALSE(composition.HasData());
  EXPECT_FALSE(b.HasData());
  EXPECT_FALSE(printer.AbortBuilding());
}

TEST_F(CompositionTest, TheDesignerListsItemsAndCandidates) {
  EXPECT_EQ(composition.DesignerOptions(), (TqzCompositionOptions{coCanEdit, coShowDescription}));
  composition.Items()->AddLink(&b);
  composition.Items()->Add();  // an item without a link
  TStringList items;
  composition.GetItems(&items);
  ASSERT_EQ(items.Count(), 1);
  EXPECT_EQ(items.Strings(0), "Generatoren");
  EXPECT_EQ(items.Objects(0), composition.Items()->GetItem(0));
  EXPECT_EQ(composition.Items()->GetItem(0)->DisplayName(), "Generatoren");

  TStringList candidates;
  printer.GetCompositionCandidates(&composition, &candidates, false);
  ASSERT_EQ(candidates.Count(), 2);  // never a composition
  EXPECT_EQ(candidates.Objects(0), &a);
  EXPECT_EQ(candidates.Objects(1), &b);
  printer.GetCompositionCandidates(&composition, &candidates, true);
  ASSERT_EQ(candidates.Count(), 1);
  EXPECT_EQ(candidates.Strings(0), "Tabellen");
}

TEST_F(CompositionTest, ItPrintsEveryPageOfItsLinks) {
  TFakePrinterBackend fake;
  SetPrinterBackend(&fake);
  fake.AddPrinter("Laser", true);
  delete SetPrinter(nullptr);
  composition.Items()->AddLink(&a);
  composition.Items()->AddLink(&b);
  EXPECT_TRUE(printer.Print(false, nullptr, &composition));
  ASSERT_EQ(fake.Jobs().size(), 1u);
  EXPECT_EQ(fake.Jobs()[0].Pages.size(), 4u);
  delete SetPrinter(nullptr);
  SetPrinterBackend(nullptr);
}
