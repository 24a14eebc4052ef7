// Report files: written and read back identical, the document part read
// alone, and damaged bytes (every prefix, mutations, deep nesting, foreign
// classes, directories) refused with a clear error and no crash.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/rtl/SysUtils.h"
#include "printing/engine/qzPSCore.h"
#include "tests/printing/engine/Fixture.h"
#include "tests/support/TempDir.h"

namespace {

TBytes BuiltReport(int rows = 6) {
  TFixtureLink link;
  link.Rows = rows;
  link.ReportDocument()->SetCaption("Tabellen");
  link.ReportDocument()->SetCreator("admin");
  link.ReportDocument()->SetCreationDate(46000.5);
  link.ReportDocument()->SetDescription("Alle Tabellen");
  TMetafile mf;
  mf.SetWidth(40);
  mf.SetHeight(30);
  {
    TMetafileCanvas c(&mf);
    c.Brush()->SetColor(TColor(0x00FF00));
    c.FillRect(TRect(0, 0, 40, 30));
  }
  link.ReportDocument()->SetPreview(&mf);
  link.ReportTitle()->SetText("Bericht");
  link.PrinterPage()->SetOrientation(TqzPrinterOrientation::poLandscape);
  link.Rebuild();
  link.ReportCells()->GetFooterCell()->SetBounds(0, 0, 10, 10);
  return link.SaveReportData();
}

}  // namespace

TEST(ReportFile, IsReadBackIdenticalAndShowsTheSamePages) {
  const TBytes bytes = BuiltReport();
  TFixtureLink copy;
  copy.LoadReportData(bytes.data(), bytes.size());
  EXPECT_TRUE(copy.DataSourceIsStorage());
  // The report after the document part comes back byte for byte (the
  // preview metafile is stored again in its own form, so the document part is compared by value).
  auto rest = [](const TBytes& b) {
    const size_t doc = 12 + size_t(b[8] | b[9] << 8 | b[10] << 16);
    return TBytes(b.begin() + long(doc), b.end());
  };
  const TBytes again = copy.SaveReportData();
  EXPECT_EQ(rest(again), rest(bytes));
  ASSERT_NE(copy.ReportDocument()->Preview(), nullptr);
  EXPECT_EQ(copy.ReportDocument()->Preview()->Width(), 40);
  EXPECT_EQ(copy.ReportDocument()->Creator(), "admin");
  EXPECT_EQ(copy.ReportDocument()->Caption(), "Tabellen");
  EXPECT_EQ(copy.ReportTitle()->Text(), "Bericht");
  EXPECT_EQ(copy.PrinterPage()->Orientation(), TqzPrinterOrientation::poLandscape);
  ASSERT_EQ(copy.ReportCells()->Cells()->GetCellCount(), 6);
  auto* text = dynamic_cast<TqzReportCellString*>(copy.ReportCells()->Cells()->GetCell(5)->GetDataItem(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "Zeile 6");
  EXPECT_NE(text->GetFont(), nullptr);
  auto* pic = dynamic_cast<TqzReportCellGraphic*>(copy.ReportCells()->Cells()->GetCell(0)->GetDataItem(3));
  ASSERT_NE(pic, nullptr);
  ASSERT_NE(pic->Image(), nullptr);
  EXPECT_EQ(pic->Image()->Width(), 8);
  EXPECT_TRUE(copy.ReportCells()->HasFooter());
  EXPECT_EQ(copy.GetPageCount(), 1);
  // The same page drawn from the original and from the copy.
  TFixtureLink original;
  original.Rows = 6;
  original.ReportTitle()->SetText("Bericht");
  original.PrinterPage()->SetOrientation(TqzPrinterOrientation::poLandscape);
  original.Rebuild();
  TBitmap a, b;
  a.SetSize(560, 400);
  b.SetSize(560, 400);
  original.GetRenderer()->RenderPage(a.Canvas(), TRect(0, 0, 560, 400), 0);
  copy.GetRenderer()->RenderPage(b.Canvas(), TRect(0, 0, 560, 400), 0);
  int differ = 0;
  for (int y = 0; y < 400; ++y)
    differ += std::memcmp(a.ScanLine(y), b.ScanLine(y), 560 * 4) != 0;
  EXPECT_EQ(differ, 0);
}

TEST(ReportFile, TheDocumentPartIsReadAloneAndThePositionComesBack) {
  const TBytes bytes = BuiltReport();
  TBytes withLead(bytes.size() + 3, 1);
  std::copy(bytes.begin(), bytes.end(), withLead.begin() + 3);
  TBytesStream s(withLead);
  s.SetPosition(3);
  std::unique_ptr<TqzPSReportDocument> doc(TBaseqzReportLink::ExtractReportDocument(&s));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(doc->Caption(), "Tabellen");
  EXPECT_EQ(doc->Creator(), "admin");
  EXPECT_EQ(doc->CreationDate(), 46000.5);
  EXPECT_EQ(doc->Description(), "Alle Tabellen");
  ASSERT_NE(doc->Preview(), nullptr);
  EXPECT_EQ(doc->Preview()->Width(), 40);
  // Only the document part is needed: the rest cut off still gives the document.
  TBytesStream head(TBytes(bytes.begin(), bytes.begin() + 12 + (bytes[8] | bytes[9] << 8 | bytes[10] << 16)));
  std::unique_ptr<TqzPSReportDocument> again(TBaseqzReportLink::ExtractReportDocument(&head));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Caption(), "Tabellen");
  // No report data: nil.
  TBytesStream other(TBytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(TBaseqzReportLink::ExtractReportDocument(&other), nullptr);
  EXPECT_EQ(other.Position(), 0);
}

TEST(ReportFile, EveryPrefixAndMutationIsRefusedOrReadWithoutACrash) {
  const TBytes bytes = BuiltReport(2);
  for (size_t n = 0; n < bytes.size(); ++n) {
    TFixtureLink link;
    try {
      link.LoadReportData(bytes.data(), n);
      ADD_FAILURE() << "prefix " << n << " read";
    } catch (const EqzReportLink& e) {
      EXPECT_EQ(e.Message(), "The report data is damaged");
    }
    TBytesStream s(TBytes(bytes.begin(), bytes.begin() + long(n)));
    delete TBaseqzReportLink::ExtractReportDocument(&s);
  }
  std::mt19937 rng(41);
  for (int round = 0; round < 3000; ++round) {
    TBytes m = bytes;
    for (int k = 0; k < 1 + round % 4; ++k) m[rng() % m.size()] = Byte(rng());
    TFixtureLink link;
    try {
      link.LoadReportData(m.data(), m.size());
      link.GetPageCount();
    } catch (const EqzReportLink&) {
    }
  }
}

TEST(ReportFile, ForeignClassesAndDeepNestingAreDamage) {
  // A cell chain deeper than the cap, written by hand.
  auto build = [](int depth, const String& cls) {
    TFixtureLink link;
    link.Rows = 0;
    link.Rebuild();
    TqzReportCell* c = link.ReportCells()->Cells();
    for (int i = 0; i < depth; ++i) c = TqzReportItem::Create<TqzReportCell>(c);
    TqzReportItem::Create<TqzReportCellString>(c);
    TBytes b = link.SaveReportData();
    if (!cls.empty()) {
      const String from = "TqzReportCellString";
      auto it = std::search(b.begin(), b.end(), from.begin(), from.end());
      std::copy(cls.begin(), cls.end(), it);
    }
    return b;
  };
  for (auto [depth, cls, ok] : {std::tuple{kMaxReportNesting, String(), true}, {kMaxReportNesting + 1, String(), false},
                                {1, String("TqzReportCellStrin_"), false}}) {
    const TBytes b = build(depth, cls);
    TFixtureLink link;
    if (ok) EXPECT_NO_THROW(link.LoadReportData(b.data(), b.size())) << depth;
    else EXPECT_THROW(link.LoadReportData(b.data(), b.size()), EqzReportLink) << depth << cls;
  }
}

TEST(ReportFile, FilesAreReadOnlyWhenRegularAndSavingSwallowsFileErrors) {
  const String folder = MakeTestDir("engine-rps");
  TFixtureLink link;
  link.Rows = 3;
  link.Rebuild();
  EXPECT_TRUE(link.SaveDataToFile(folder + "/a.rps"));
  EXPECT_FALSE(link.SaveDataToFile(folder + "/kein/ordner/a.rps"));
  TFixtureLink copy;
  copy.LoadDataFromFile(folder + "/a.rps");
  EXPECT_EQ(copy.ReportCells()->Cells()->GetCellCount(), 3);
  EXPECT_THROW(copy.LoadDataFromFile(folder), EqzReportLink);
  EXPECT_THROW(copy.LoadDataFromFile(folder + "/fehlt.rps"), EqzReportLink);
  std::ofstream(folder + "/leer.rps").close();
  EXPECT_THROW(copy.LoadDataFromFile(folder + "/leer.rps"), EqzReportLink);
  // A link without a build has nothing to save.
  TFixtureLink unbuilt;
  EXPECT_FALSE(unbuilt.SaveDataToFile(folder + "/b.rps"));
}
