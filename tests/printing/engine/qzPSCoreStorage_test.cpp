// Report files: written and read back identical, the document part read
// alone, damaged bytes (every prefix, mutations, deep nesting, foreign
// classes, directories) refused with a clear error and no crash, image lists
// and check glyphs carried, and a file of the first version still read.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/rtl/SysUtils.h"
#include "printing/engine/qzPSCore.h"
#include "tests/printing/engine/Fixture.h"
#include "tests/support/TempDir.h"
#include "TestData.h"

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

// Every prefix of the bytes is refused as damage, and random mutations are
// refused or read and drawn without a crash, each by a fresh link of the class.
template <class TLink>
void EveryPrefixAndMutationIsRefusedOrRead(const TBytes& Bytes, unsigned Seed, int Rounds) {
  for (size_t n = 0; n < Bytes.size(); ++n) {
    TLink link;
    try {
      link.LoadReportData(Bytes.data(), n);
      ADD_FAILURE() << "prefix " << n << " read";
    } catch (const EqzReportLink& e) {
      EXPECT_EQ(e.Message(), "The report data is damaged");
    }
    TBytesStream s(TBytes(Bytes.begin(), Bytes.begin() + long(n)));
    delete TBaseqzReportLink::ExtractReportDocument(&s);
  }
  std::mt19937 rng(Seed);
  for (int round = 0; round < Rounds; ++round) {
    TBytes m = Bytes;
    for (int k = 0; k < 1 + round % 4; ++k) m[rng() % m.size()] = Byte(rng());
    TLink link;
    try {
      link.LoadReportData(m.data(), m.size());
      TBitmap small;
      small.SetSize(80, 113);
      if (link.GetPageCount() > 0) link.GetRenderer()->RenderPage(small.Canvas(), TRect(0, 0, 80, 113), 0);
    } catch (const EqzReportLink&) {
    }
  }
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
  EveryPrefixAndMutationIsRefusedOrRead<TFixtureLink>(BuiltReport(2), 41, 3000);
}

namespace {

// Two rows: a picture from a red image list (16 x 16) and a check drawn
// from a glyph strip (blue, its bottom-left pixel white), each 40 units
// square; the first row's check unchecked, the second's checked.
class TImageListLink : public TBaseqzReportLink {
  DECLARE_CLASS(TImageListLink, TBaseqzReportLink)
 public:
  TImageListLink() : TBaseqzReportLink(nullptr), fList(nullptr, 16, 16) {
    TBitmap red;
    red.SetSize(16, 16);
    red.Canvas()->Brush()->SetColor(TColor(0x0000FF));
    red.Canvas()->FillRect(TRect(0, 0, 16, 16));
    fList.Add(&red, nullptr);
    fList.Add(&red, nullptr);
  }
  void ConstructReport(TqzReportCells* Cells) override {
    TBaseqzReportLink::ConstructReport(Cells);
    Cells->Cells()->SetBounds(0, 0, 80, 80);
    TBitmap strip;
    strip.SetSize(30, 10);
    strip.Canvas()->Brush()->SetColor(TColor(0xFF0000));
    strip.Canvas()->FillRect(TRect(0, 0, 30, 10));
    strip.Canvas()->SetPixels(0, 9, TColor(0xFFFFFF));
    for (int r = 0; r < 2; ++r) {
      auto* row = TqzReportItem::Create<TqzReportCell>(Cells->Cells());
      row->SetBounds(0, r * 40, 80, 40);
      auto* picture = TqzReportItem::Create<TqzReportCellGraphic>(row);
      picture->SetImageList(&fList);
      picture->SetImageIndex(r);
      picture->SetDrawMode(1);
      picture->SetBounds(0, 0, 40, 40);
      auto* check = TqzReportItem::Create<TqzReportCellCheckImage>(row);
      check->SetGlyph(&strip);
      check->SetGlyphCount(3);
      check->SetChecked(r == 1);
      check->SetBounds(40, 0, 40, 40);
    }
  }

 private:
  TCustomImageList fList;
};

IMPLEMENT_CLASS(TImageListLink)

// How many pixels of the colour the link's first page shows on an A4 sheet 794 pixels wide.
int PixelsOnFirstPage(TBaseqzReportLink& Link, TColorRef Color) {
  TBitmap sheet;
  sheet.SetSize(794, 1123);
  Link.GetRenderer()->RenderPage(sheet.Canvas(), TRect(0, 0, 794, 1123), 0);
  int n = 0;
  for (int y = 0; y < 1123; ++y) {
    const Byte* p = reinterpret_cast<const Byte*>(sheet.ScanLine(y));  // B, G, R, A
    for (int x = 0; x < 794; ++x, p += 4)
      n += p[0] == GetBValue(Color) && p[1] == GetGValue(Color) && p[2] == GetRValue(Color);
  }
  return n;
}

}  // namespace

TEST(ReportFile, ImageListPicturesAndCheckGlyphsDrawAndTravelInTheFile) {
  TImageListLink link;
  link.Rebuild();
  // Each picture 16 x 16; the glyphs 10 x 10, the unchecked one less the strip's transparent corner.
  EXPECT_EQ(PixelsOnFirstPage(link, 0x0000FF), 2 * 16 * 16);
  EXPECT_EQ(PixelsOnFirstPage(link, 0xFF0000), 10 * 10 - 1 + 10 * 10);
  ASSERT_EQ(link.ReportCells()->ImageListCount(), 1) << "the cells keep a copy of the list";
  const TBytes bytes = link.SaveReportData();
  TImageListLink copy;
  copy.LoadReportData(bytes.data(), bytes.size());
  EXPECT_EQ(PixelsOnFirstPage(copy, 0x0000FF), 2 * 16 * 16);
  EXPECT_EQ(PixelsOnFirstPage(copy, 0xFF0000), 10 * 10 - 1 + 10 * 10);
  auto* check = dynamic_cast<TqzReportCellCheckImage*>(copy.ReportCells()->Cells()->GetCell(1)->GetDataItem(1));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->GlyphCount(), 3);
  ASSERT_NE(check->Glyph(), nullptr);
  EXPECT_EQ(check->Glyph()->Width(), 30);
  EXPECT_EQ(copy.SaveReportData(), bytes) << "written again byte for byte";
  // Damage anywhere in these parts is refused too.
  EveryPrefixAndMutationIsRefusedOrRead<TImageListLink>(bytes, 65, 2000);
}

TEST(ReportFile, AFileOfTheFirstVersionIsStillRead) {
  // Written before report files kept image lists and check glyphs: three rows
  // of a text, a check, a text with an image index and an 8 x 8 red picture.
  const String file = String(KORVADA_TEST_DATA) + "/report-v1.rps";
  {
    TFileStream f(file, fmOpenRead | fmShareDenyWrite);
    std::unique_ptr<TqzPSReportDocument> doc(TBaseqzReportLink::ExtractReportDocument(&f));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Caption(), "Version 1");
  }
  TFixtureLink link;
  link.LoadDataFromFile(file);
  EXPECT_TRUE(link.DataSourceIsStorage());
  ASSERT_EQ(link.ReportCells()->Cells()->GetCellCount(), 3);
  const TqzReportCell* second = link.ReportCells()->Cells()->GetCell(1);
  ASSERT_EQ(second->GetDataItemCount(), 4);
  EXPECT_EQ(dynamic_cast<const TqzReportCellString*>(second->GetDataItem(0))->GetText(), "Zeile 2");
  auto* check = dynamic_cast<const TqzReportCellCheckImage*>(second->GetDataItem(1));
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(check->Glyph(), nullptr);
  auto* image = dynamic_cast<const TqzReportCellImage*>(second->GetDataItem(2));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetText(), "Bild 2");
  EXPECT_EQ(image->ImageIndex(), 1);
  EXPECT_EQ(image->ImageList(), nullptr);
  EXPECT_EQ(link.ReportCells()->ImageListCount(), 0);
  EXPECT_EQ(PixelsOnFirstPage(link, 0x0000FF), 3 * 8 * 8);
  // Saved again, it is a file of the current version.
  const TBytes again = link.SaveReportData();
  EXPECT_EQ(again[4], kReportFileVersion);
  TFixtureLink copy;
  copy.LoadReportData(again.data(), again.size());
  EXPECT_EQ(PixelsOnFirstPage(copy, 0x0000FF), 3 * 8 * 8);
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

TEST(ReportFile, ARefusedFileLeavesTheReportShownAsItWas) {
  const TBytes shown = BuiltReport();
  TFixtureLink link;
  link.LoadReportData(shown.data(), shown.size());
  const int pages = link.GetPageCount();
  ASSERT_GT(pages, 0);
  TFixtureLink narrow;
  narrow.Rows = 3;
  narrow.Rebuild();
  narrow.ReportDocument()->SetCaption("Eng");
  narrow.PrinterPage()->Margins()->SetRect(TRect(110000, 12700, 110000, 12700));
  const TBytes noRoom = narrow.SaveReportData();
  const struct {
    const char* what;
    TBytes bytes;
    const char* message;
  } refused[] = {
      {"no room", noRoom, "The page's margins leave no room for the report"},
      {"damaged", TBytes(shown.begin(), shown.end() - 3), "The report data is damaged"},
  };
  for (const auto& r : refused) {
    try {
      link.LoadReportData(r.bytes.data(), r.bytes.size());
      ADD_FAILURE() << r.what << ": read";
    } catch (const EqzReportLink& e) {
      EXPECT_EQ(e.Message(), r.message) << r.what;
    }
    EXPECT_EQ(link.GetPageCount(), pages) << r.what;
    EXPECT_EQ(link.ReportDocument()->Caption(), "Tabellen") << r.what;
    EXPECT_EQ(link.ReportTitle()->Text(), "Bericht") << r.what;
    EXPECT_EQ(link.PrinterPage()->Orientation(), TqzPrinterOrientation::poLandscape) << r.what;
    EXPECT_EQ(link.ReportCells()->Cells()->GetCellCount(), 6) << r.what;
    EXPECT_TRUE(link.DataSourceIsStorage()) << r.what;
    TBitmap small;
    small.SetSize(80, 113);
    link.GetRenderer()->RenderPage(small.Canvas(), TRect(0, 0, 80, 113), 0);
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

namespace {

// One picture item per picture, each in a row of its own 200 units square,
// drawn stretched into it.
class TPictureLink : public TBaseqzReportLink {
  DECLARE_CLASS(TPictureLink, TBaseqzReportLink)
 public:
  TPictureLink() : TBaseqzReportLink(nullptr) {}
  std::vector<const TBitmap*> Pictures;
  void ConstructReport(TqzReportCells* Cells) override {
    TBaseqzReportLink::ConstructReport(Cells);
    const int n = int(Pictures.size());
    Cells->Cells()->SetBounds(0, 0, 200, 200 * n);
    for (int i = 0; i < n; ++i) {
      auto* row = TqzReportItem::Create<TqzReportCell>(Cells->Cells());
      row->SetBounds(0, i * 200, 200, 200);
      auto* picture = TqzReportItem::Create<TqzReportCellGraphic>(row);
      picture->SetImage(Pictures[size_t(i)]);
      picture->SetDrawMode(2);
      picture->SetBounds(0, 0, 200, 200);
    }
  }
};

IMPLEMENT_CLASS(TPictureLink)

// A bitmap of the format and size in one colour.
std::unique_ptr<TBitmap> Picture(TPixelFormat Format, int Width, int Height, TColor Color) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(Format);
  b->SetSize(Width, Height);
  b->Canvas()->Brush()->SetColor(Color);
  b->Canvas()->FillRect(TRect(0, 0, Width, Height));
  return b;
}

TBytes ReportOf(const std::vector<const TBitmap*>& Pictures) {
  TPictureLink link;
  link.Pictures = Pictures;
  link.Rebuild();
  return link.SaveReportData();
}

}  // namespace

// The pictures of a report share a budget of decoded pixels: one picture at
// the platform's cap (8192 x 8192, 1-bit, so that its file stays small) and
// the 24-bit pictures a link writes besides it read back and are drawn, a
// second 1-bit picture past the budget is damage and is not decoded.
TEST(ReportFile, PicturesShareABudgetThatEveryWrittenReportKeeps) {
  TBytes atTheCap, pastTheBudget;
  {
    std::unique_ptr<TBitmap> huge = Picture(pf1bit, 8192, 8192, clBlack);
    std::unique_ptr<TBitmap> large = Picture(pf24bit, 2048, 2048, TColor(0x0000FF));
    std::unique_ptr<TBitmap> more = Picture(pf1bit, 4096, 4096, clBlack);
    atTheCap = ReportOf({huge.get(), large.get(), large.get(), large.get()});
    pastTheBudget = ReportOf({huge.get(), more.get()});
  }
  ASSERT_LT(atTheCap.size(), size_t(64) << 20) << "the 24-bit pictures are what makes the file large";
  TPictureLink copy;
  copy.LoadReportData(atTheCap.data(), atTheCap.size());
  ASSERT_EQ(copy.ReportCells()->Cells()->GetCellCount(), 4);
  auto* first = dynamic_cast<TqzReportCellGraphic*>(copy.ReportCells()->Cells()->GetCell(0)->GetDataItem(0));
  ASSERT_TRUE(first && first->Image());
  EXPECT_EQ(first->Image()->Width(), 8192);
  EXPECT_EQ(first->Image()->Height(), 8192);
  for (int i = 1; i < 4; ++i) {
    auto* item = dynamic_cast<TqzReportCellGraphic*>(copy.ReportCells()->Cells()->GetCell(i)->GetDataItem(0));
    ASSERT_TRUE(item && item->Image());
    EXPECT_EQ(item->Image()->Width(), 2048);
  }
  // The picture at the cap fills its square on the page in black, the red ones theirs.
  EXPECT_GT(PixelsOnFirstPage(copy, 0x000000), 0);
  EXPECT_GT(PixelsOnFirstPage(copy, 0x0000FF), 0);

  TPictureLink refused;
  try {
    refused.LoadReportData(pastTheBudget.data(), pastTheBudget.size());
    ADD_FAILURE() << "a report past the budget was read";
  } catch (const EqzReportLink& e) {
    EXPECT_EQ(e.Message(), "The report data is damaged");
  }
}
