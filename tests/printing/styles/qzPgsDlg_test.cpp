// Print styles and their manager: defaults and assigned texts, the list with
// its current style, update brackets and notifications, clone captions (user
// captions holding format characters among them), and the style file read
// back, its damaged forms refused with the former styles kept.
#include "printing/styles/qzPgsDlg.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/print/FakePrinter.h"
#include "platform/rtl/Registry.h"
#include "printing/base/qzPSEngn.h"
#include "printing/styles/qzHFFunctions.h"
#include "tests/support/TempDir.h"

namespace {

class PrintStylesTest : public testing::Test {
 protected:
  void SetUp() override {
    owner = std::make_unique<TComponent>(nullptr);
    manager = new TqzPrintStyleManager(owner.get());
    manager->SetName("psm");
    manager->SetOnStyleListChanged(TNotifyEvent::Function([this](TObject*) { log += "L"; }, this));
    manager->SetOnChangeCurrentStyle(TNotifyEvent::Function([this](TObject*) { log += "C"; }, this));
    pages.SetOnPageParamsChanged(TqzPageParamsChangedEvent::Function(
        [this](TObject*, TBaseqzPrintStyle*, TqzPageUpdateCodes codes) { log += "P" + IntToStr(codes); }, this));
    Application->SetOnException(
        TExceptionEvent::Function([this](TObject*, const Exception& e) { reported.push_back(e.Message()); }, this));
  }
  void TearDown() override { Application->SetOnException(nullptr); }
  TBaseqzPrintStyle* Add(const char* name, const char* caption) {
    TBaseqzPrintStyle* s = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
    s->SetName(name);
    if (caption) s->SetStyleCaption(caption);
    return s;
  }

  std::unique_ptr<TComponent> owner;
  TqzPrintStyleManager* manager = nullptr;
  TqzPageParamsChangedSubscriber pages;
  String log;
  std::vector<String> reported;
};

// A style whose printer page is of a class of its own.
class TNumberedPage : public TqzPrintStylePrinterPage {
  DECLARE_CLASS(TNumberedPage, TqzPrintStylePrinterPage)
};
IMPLEMENT_CLASS(TNumberedPage)

class TNumberedStyle : public TqzPSPrintStyle {
  DECLARE_CLASS(TNumberedStyle, TqzPSPrintStyle)
 public:
  explicit TNumberedStyle(TComponent* AOwner) : TqzPSPrintStyle(AOwner, TNumberedPage::StaticClass()) {}
  ~TNumberedStyle() override { BeforeDestruction(); }
};
IMPLEMENT_CLASS(TNumberedStyle)

TEST_F(PrintStylesTest, ADescendantsPrinterPageClassMakesItsPage) {
  TNumberedStyle numbered(nullptr);
  auto* page = dynamic_cast<TNumberedPage*>(numbered.PrinterPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->PrintStyle, &numbered);
  EXPECT_TRUE(page->PageFooter()->HasTitles()) << "the standard style's footer on the descendant's page";
  TqzPSPrintStyle plain(nullptr);
  EXPECT_EQ(plain.PrinterPage()->ClassType(), TqzPrintStylePrinterPage::StaticClass());
  EXPECT_EQ(plain.PrinterPage()->PrintStyle, &plain);
}

// A style that prepares its page itself.
class TPreparingStyle : public TqzPSPrintStyle {
  DECLARE_CLASS(TPreparingStyle, TqzPSPrintStyle)
 public:
  explicit TPreparingStyle(TComponent* AOwner) : TqzPSPrintStyle(AOwner) {}
  ~TPreparingStyle() override { BeforeDestruction(); }
  int prepared = 0;

 protected:
  void InitializePrinterPage(TqzPrintStylePrinterPage* Page) override {
    TqzPSPrintStyle::InitializePrinterPage(Page);
    Page->SetScaleFactor(50);
    ++prepared;
  }
};
IMPLEMENT_CLASS(TPreparingStyle)

TEST_F(PrintStylesTest, ADescendantPreparesThePageOnceItsConstructionIsDone) {
  // Through the manager's class reference and through the creation helper.
  auto* managed = dynamic_cast<TPreparingStyle*>(manager->CreateStyle(TPreparingStyle::StaticClass()));
  ASSERT_NE(managed, nullptr);
  std::unique_ptr<TPreparingStyle> made(NewComponent<TPreparingStyle>(nullptr));
  for (TPreparingStyle* style : {managed, made.get()}) {
    EXPECT_EQ(style->prepared, 1);
    EXPECT_EQ(style->PrinterPage()->ScaleFactor(), 50);
    EXPECT_EQ(style->PrinterPage()->PrintStyle, style);
    style->AfterConstruction();
    EXPECT_EQ(style->prepared, 1) << "the step runs once";
  }
}

TEST_F(PrintStylesTest, DefaultsAndAssignedTexts) {
  TBaseqzPrintStyle base(nullptr);
  EXPECT_EQ(base.StyleCaption(), "Base Style");
  EXPECT_EQ(base.Description(), "");
  EXPECT_TRUE(base.GetAllowChangeHFText() && base.GetAllowChangeMargins() && base.GetAllowChangeOrientation() &&
              base.GetAllowChangePaper() && base.GetAllowChangeScale() && base.GetAllowCustomPaperSizes());
  EXPECT_EQ(base.ImageIndex(), -1);
  EXPECT_EQ(base.Index(), -1);
  EXPECT_FALSE(base.IsCurrentStyle());
  bool preview = true, print = true;
  const TqzPrintStylePageSetup installed = std::exchange(PrintStylePageSetup, nullptr);
  EXPECT_FALSE(base.PageSetup(0, true, true, preview, print)) << "no page setup installed";
  EXPECT_FALSE(preview || print);
  PrintStylePageSetup = installed;

  TqzPSPrintStyle standard(nullptr);
  EXPECT_EQ(standard.StyleCaption(), "Standard Style");
  standard.SetStyleCaption("Standard Style");
  EXPECT_FALSE(standard.IsStyleCaptionAssigned()) << "the default text stays unassigned";
  standard.SetStyleCaption("");
  EXPECT_TRUE(standard.IsStyleCaptionAssigned());
  EXPECT_EQ(standard.StyleCaption(), "");
  EXPECT_EQ(standard.GetDefaultPageFooterText(0), "");
  EXPECT_EQ(standard.GetDefaultPageFooterText(1), "[Page #]\r\n");
  EXPECT_EQ(standard.GetDefaultPageFooterText(2), "[Date Printed]\r\n");
  EXPECT_EQ(DefaultPrintStyleClass, TqzPSPrintStyle::StaticClass());
  int printed = 0;
  standard.SetOnBeforePrinting(TNotifyEvent::Function([&](TObject*) { printed += 1; }, &printed));
  standard.SetOnAfterPrinting(TNotifyEvent::Function([&](TObject*) { printed += 10; }, &printed));
  standard.BeforePrinting();
  standard.AfterPrinting();
  EXPECT_EQ(printed, 11);

  TqzPSPrintStyle copy(nullptr);
  standard.SetDescription("Quer");
  standard.SetAllowChangeScale(false);
  copy.Assign(&standard);
  EXPECT_EQ(copy.StyleCaption(), "");
  EXPECT_TRUE(copy.IsStyleCaptionAssigned());
  EXPECT_EQ(copy.Description(), "Quer");
  EXPECT_FALSE(copy.GetAllowChangeScale());
  copy.RestoreDefaults();
  EXPECT_EQ(copy.StyleCaption(), "Standard Style");
  EXPECT_TRUE(copy.GetAllowChangeScale());
}

TEST_F(PrintStylesTest, TheListTheCurrentStyleAndTheNotifications) {
  TBaseqzPrintStyle* a = Add("a", "A");
  EXPECT_EQ(log, "P127CL") << "the first style becomes current before the list is announced";
  EXPECT_EQ(manager->CurrentStyle(), a);
  TBaseqzPrintStyle* b = Add("b", "B");
  TBaseqzPrintStyle* c = Add("c", "C");
  EXPECT_EQ(c->Index(), 2);
  EXPECT_EQ(manager->FindStyleByName("B"), b);
  EXPECT_EQ(manager->FindStyleByName("x"), nullptr);
  c->SetIndex(-5);
  EXPECT_EQ(manager->Styles(0), c);
  c->SetIndex(99);
  EXPECT_EQ(manager->Styles(2), c);
  c->SetIsCurrentStyle(true);
  EXPECT_TRUE(c->IsCurrentStyle());
  manager->SetCurrentStyle(nullptr);
  EXPECT_EQ(manager->CurrentStyle(), c) << "only a listed style can be current";

  log.clear();
  manager->BeginUpdate();
  Add("d", "D");
  manager->SetCurrentStyleIndex(0);
  manager->EndUpdate();
  EXPECT_EQ(log, "P127LC") << "one list and one current-style notification when the bracket closes";

  log.clear();
  manager->SetCurrentStyleIndex(3);
  delete manager->Styles(3);  // the current last style
  EXPECT_EQ(manager->CurrentStyle(), c) << "the new last style";
  manager->ClearStyles();
  EXPECT_EQ(manager->CurrentStyle(), nullptr);
  EXPECT_EQ(manager->Count(), 0);
  EXPECT_NE(log.find('C'), String::npos);
  (void)a;
  (void)b;
}

TEST_F(PrintStylesTest, ClonedStylesGetNumberedCaptionsAndUserCaptionsAreNoPatterns) {
  Add("s1", nullptr);
  auto clone = [this](int index) {
    TBaseqzPrintStyle* s = manager->BeginCloneStyle(index);
    EXPECT_NE(s, nullptr);
    EXPECT_TRUE(s->Creating());
    manager->EndCloneStyle(s);
    EXPECT_FALSE(s->Creating());
    return s;
  };
  EXPECT_EQ(clone(0)->StyleCaption(), "Copy of Standard Style");
  EXPECT_EQ(manager->Styles(1)->StyleCaption(), "Copy of Standard Style") << "right after its source";
  EXPECT_EQ(clone(0)->StyleCaption(), "Copy (2) of Standard Style");
  EXPECT_EQ(clone(0)->StyleCaption(), "Copy (3) of Standard Style");

  TBaseqzPrintStyle* user = Add("s5", "Bericht %s %d %n");
  const int userIndex = user->Index();
  EXPECT_EQ(clone(userIndex)->StyleCaption(), "Copy of Bericht %s %d %n");
  EXPECT_EQ(clone(userIndex)->StyleCaption(), "Copy (2) of Bericht %s %d %n");

  TBaseqzPrintStyle* longOne = Add("s8", "Eine sehr lange Beschreibung des Stils");
  EXPECT_EQ(clone(longOne->Index())->StyleCaption(), "Copy of Eine sehr lange Beschre") << "31 characters";

  manager->SetCloneStyleCaptionPrefix("Kopie von ");
  EXPECT_EQ(clone(0)->StyleCaption(), "Kopie von Standard Style");
  EXPECT_EQ(clone(0)->StyleCaption(), "Kopie von Standard Style") << "no number: the same caption every time";
  manager->SetCloneStyleCaptionPrefix("%s (%d) ");
  EXPECT_EQ(clone(0)->StyleCaption(), "%s Standard Style");
  EXPECT_EQ(clone(0)->StyleCaption(), "%s (%d) Standard Style") << "a prefix that does not format is kept";

  TBaseqzPrintStyle* fresh = clone(-1);
  EXPECT_EQ(fresh->Index(), 0);
  EXPECT_EQ(fresh->ClassType(), TqzPSPrintStyle::StaticClass());
  EXPECT_FALSE(fresh->IsStyleCaptionAssigned());
  EXPECT_EQ(manager->BeginCloneStyle(-2), nullptr);
  EXPECT_EQ(manager->BeginCloneStyle(manager->Count()), nullptr);
  EXPECT_EQ(manager->MakeUniqueStyleName(fresh), "psmStyle1");
}

TEST_F(PrintStylesTest, TheStyleFileIsReadBackIntoThePresentStyles) {
  TBaseqzPrintStyle* a = Add("styleA", "Hoch");
  TBaseqzPrintStyle* b = Add("styleB", "Quer");
  b->SetDescription("Querformat");
  b->SetImageIndex(2);
  a->SetAllowChangePaper(false);
  manager->SetCurrentStyle(b);
  manager->SetVersion(3);
  TMemoryStream file;
  manager->SaveToStream(&file);

  a->SetStyleCaption("geändert");
  a->SetAllowChangePaper(true);
  TBaseqzPrintStyle* gone = Add("styleC", "nicht in der Datei");
  (void)gone;
  manager->SetCurrentStyle(a);
  log.clear();
  file.SetPosition(0);
  manager->LoadFromStream(&file);
  EXPECT_TRUE(reported.empty());
  ASSERT_EQ(manager->Count(), 2);
  EXPECT_EQ(manager->Styles(0), a) << "the present style objects stay";
  EXPECT_EQ(manager->Styles(1), b);
  EXPECT_EQ(a->StyleCaption(), "Hoch");
  EXPECT_FALSE(a->GetAllowChangePaper());
  EXPECT_EQ(b->ImageIndex(), 2);
  EXPECT_EQ(b->Description(), "Querformat");
  EXPECT_EQ(manager->CurrentStyle(), b);
  EXPECT_EQ(a->Owner(), owner.get());

  // Into an empty manager the styles come as new ones, owned by the manager's owner.
  TComponent otherOwner(nullptr);
  TqzPrintStyleManager& other = *new TqzPrintStyleManager(&otherOwner);
  other.SetName("psm");
  other.SetVersion(3);
  file.SetPosition(0);
  other.LoadFromStream(&file);
  ASSERT_EQ(other.Count(), 2);
  EXPECT_EQ(other.Styles(1)->StyleCaption(), "Quer");
  EXPECT_EQ(other.Styles(0)->Owner(), &otherOwner);
  EXPECT_EQ(other.GetCurrentStyleIndex(), 1);

  other.SetVersion(4);
  file.SetPosition(0);
  other.LoadFromStream(&file);
  EXPECT_EQ(other.Count(), 2) << "another version is ignored";
  EXPECT_TRUE(reported.empty());
}

TEST_F(PrintStylesTest, TheStylesPagesAreInTheStyleFile) {
  TBaseqzPrintStyle* a = Add("styleA", "Quer");
  TqzPrintStylePrinterPage* page = a->PrinterPage();
  // A new standard style's page has the default footer: the page number in the centre, the date on the right.
  EXPECT_EQ(page->PageFooter()->CenterTitle()->Text(), "[Page #]\r\n");
  EXPECT_EQ(page->PageFooter()->RightTitle()->Text(), "[Date Printed]\r\n");
  EXPECT_FALSE(page->IsPageFooterTitleStored(1));
  page->SetDMPaper(DMPAPER_A5);
  page->SetOrientation(TqzPrinterOrientation::poLandscape);
  page->Margins()->SetSide(0, 31000);
  page->SetHeader(9000);
  page->SetScaleFactor(80);
  page->SetPageOrder(TqzPageOrder::poDownThenOver);
  page->SetGrayShading(true);
  page->SetReverseTitlesOnEvenPages(true);
  page->SetPaperSource(DMBIN_UPPER);
  page->PageHeader()->LeftTitle()->SetText("Kunden, [User Name]");
  page->PageHeader()->SetTextAlignY(0, taBottom);
  page->PageHeader()->Font()->SetName("Courier New");
  page->PageHeader()->Font()->SetStyle(TFontStyles{fsItalic});
  page->PageFooter()->RightTitle()->Clear();
  TMemoryStream file;
  manager->SaveToStream(&file);

  TComponent otherOwner(nullptr);
  TqzPrintStyleManager& other = *new TqzPrintStyleManager(&otherOwner);
  other.SetName("psm");
  file.SetPosition(0);
  other.LoadFromStream(&file);
  EXPECT_TRUE(reported.empty());
  ASSERT_EQ(other.Count(), 1);
  TqzPrintStylePrinterPage* read = other.Styles(0)->PrinterPage();
  EXPECT_EQ(read->DMPaper(), DMPAPER_A5);
  EXPECT_EQ(read->Orientation(), TqzPrinterOrientation::poLandscape);
  EXPECT_EQ(read->Margins()->Left(), 31000);
  EXPECT_EQ(read->Header(), 9000);
  EXPECT_EQ(read->ScaleFactor(), 80);
  EXPECT_EQ(read->PageOrder(), TqzPageOrder::poDownThenOver);
  EXPECT_TRUE(read->GrayShading());
  EXPECT_TRUE(read->ReverseTitlesOnEvenPages());
  EXPECT_EQ(read->PaperSource(), DMBIN_UPPER);
  EXPECT_EQ(read->PageHeader()->LeftTitle()->Text(), "Kunden, [User Name]\r\n");
  EXPECT_EQ(read->PageHeader()->GetTitleTextAlignY(0), taBottom);
  EXPECT_EQ(read->PageHeader()->Font()->Name(), "Courier New");
  EXPECT_EQ(read->PageHeader()->Font()->Style(), TFontStyles{fsItalic});
  EXPECT_EQ(read->PageFooter()->CenterTitle()->Text(), "[Page #]\r\n") << "a default title, not stored, stays";
  EXPECT_EQ(read->PageFooter()->RightTitle()->Text(), "") << "an emptied default title is stored";

  // Restoring the defaults brings the default footer back.
  a->RestoreDefaults();
  EXPECT_EQ(page->PageFooter()->RightTitle()->Text(), "[Date Printed]\r\n");
  EXPECT_EQ(page->PageHeader()->LeftTitle()->Text(), "");
}

// The page's, the header's and the footer's backgrounds go through the style
// file; a file of the former page version (without them) is still read, and
// a background picture that is no picture is refused as damage.
TEST_F(PrintStylesTest, TheBackgroundsAreInTheStyleFileAndOlderFilesAreStillRead) {
  TBaseqzPrintStyle* a = Add("styleA", "Farbig");
  TqzPrintStylePrinterPage* page = a->PrinterPage();
  page->PageHeader()->LeftTitle()->SetText("Kopf");
  TBitmap picture;
  picture.SetSize(5, 3);
  picture.Canvas()->SetPixels(2, 1, clRed);
  page->Background()->Picture()->SetGraphic(&picture);
  page->Background()->SetPictureMode(ppmTile);
  page->Background()->SetMode(bmPicture);
  TqzBackground* header = page->PageHeader()->Background();
  header->SetBkColor(clYellow);
  header->Brush()->SetColor(clNavy);
  header->Brush()->SetStyle(bsDiagCross);
  header->SetMode(bmBrush);
  TqzBackground* footer = page->PageFooter()->Background();
  footer->Brush()->SetColor(clLime);
  footer->SetMode(bmBrush);
  TMemoryStream file;
  manager->SaveToStream(&file);
  std::vector<Byte> bytes(size_t(file.Size()));
  file.SetPosition(0);
  file.ReadBuffer(bytes.data(), Int64(bytes.size()));

  auto read = [this](const std::vector<Byte>& data, TComponent& owner) -> TqzPrintStyleManager& {
    auto& other = *new TqzPrintStyleManager(&owner);
    other.SetName("psm");
    TMemoryStream s;
    s.WriteBuffer(data.data(), Int64(data.size()));
    s.SetPosition(0);
    other.LoadFromStream(&s);
    return other;
  };
  {
    TComponent owner2(nullptr);
    TqzPrintStyleManager& other = read(bytes, owner2);
    EXPECT_TRUE(reported.empty());
    ASSERT_EQ(other.Count(), 1);
    TqzPrintStylePrinterPage* p = other.Styles(0)->PrinterPage();
    TqzBackground* b = p->Background();
    EXPECT_EQ(b->Mode(), bmPicture);
    EXPECT_EQ(b->PictureMode(), ppmTile);
    ASSERT_TRUE(b->HasPicture());
    auto* bitmap = dynamic_cast<TBitmap*>(b->Picture()->Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 5);
    EXPECT_EQ(bitmap->Height(), 3);
    EXPECT_EQ(bitmap->Canvas()->Pixels(2, 1), clRed);
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), clWhite);
    TqzBackground* h = p->PageHeader()->Background();
    EXPECT_EQ(h->Mode(), bmBrush);
    EXPECT_EQ(h->BkColor(), clYellow);
    EXPECT_EQ(h->Brush()->Color(), clNavy);
    EXPECT_EQ(h->Brush()->Style(), bsDiagCross);
    EXPECT_FALSE(h->HasPicture());
    TqzBackground* f = p->PageFooter()->Background();
    EXPECT_EQ(f->Mode(), bmBrush);
    EXPECT_EQ(f->Brush()->Color(), clLime);
    EXPECT_EQ(f->Brush()->Style(), bsSolid);
  }

  // The page property: "PrinterPage", the binary marker, its length, then the version byte.
  const std::string name = "PrinterPage";
  auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end());
  const size_t marker = size_t(at - bytes.begin()) + name.size();
  ASSERT_EQ(bytes[marker], 0x0a);
  uint32_t length;
  std::memcpy(&length, &bytes[marker + 1], 4);
  const size_t data = marker + 5;
  ASSERT_EQ(bytes[data], 2) << "the page's version";

  // The page as the former version wrote it: the same bytes without the three backgrounds.
  {
    TMemoryStream plain;
    TComponent scratch(nullptr);
    TqzPrintStyleManager& fresh = *new TqzPrintStyleManager(&scratch);
    fresh.SetName("psm");
    TBaseqzPrintStyle* s = fresh.CreateStyle(TqzPSPrintStyle::StaticClass());
    s->SetName("styleA");
    s->SetStyleCaption("Farbig");
    s->PrinterPage()->PageHeader()->LeftTitle()->SetText("Kopf");
    fresh.SaveToStream(&plain);
    std::vector<Byte> old(size_t(plain.Size()));
    plain.SetPosition(0);
    plain.ReadBuffer(old.data(), Int64(old.size()));
    auto o = std::search(old.begin(), old.end(), name.begin(), name.end());
    ASSERT_NE(o, old.end());
    const size_t m = size_t(o - old.begin()) + name.size();
    uint32_t len;
    std::memcpy(&len, &old[m + 1], 4);
    const uint32_t backgrounds = 3 * 15;  // default backgrounds: no picture bytes
    ASSERT_GT(len, backgrounds);
    old[m + 5] = 1;
    old.erase(old.begin() + long(m + 5 + len - backgrounds), old.begin() + long(m + 5 + len));
    len -= backgrounds;
    std::memcpy(&old[m + 1], &len, 4);

    TComponent owner3(nullptr);
    TqzPrintStyleManager& other = read(old, owner3);
    EXPECT_TRUE(reported.empty()) << (reported.empty() ? String() : reported[0]);
    ASSERT_EQ(other.Count(), 1);
    TqzPrintStylePrinterPage* p = other.Styles(0)->PrinterPage();
    EXPECT_EQ(p->PageHeader()->LeftTitle()->Text(), "Kopf\r\n");
    EXPECT_EQ(p->Background()->Mode(), bmNone);
    EXPECT_EQ(p->PageHeader()->Background()->Mode(), bmNone);

    // A version the reader does not know yet is damage.
    old[m + 5] = 3;
    TComponent owner4(nullptr);
    EXPECT_EQ(read(old, owner4).Count(), 0);
    EXPECT_EQ(reported.size(), 1u);
  }

  // The picture's bytes spoiled (its signature): refused and reported.
  const std::string signature = "BM";
  auto pic = std::search(bytes.begin() + long(data), bytes.begin() + long(data + length), signature.begin(),
                         signature.end());
  ASSERT_NE(pic, bytes.begin() + long(data + length));
  *pic = 'X';
  TComponent owner5(nullptr);
  EXPECT_EQ(read(bytes, owner5).Count(), 0);
  EXPECT_EQ(reported.size(), 2u);
}

TEST_F(PrintStylesTest, DamagedStyleFilesAreRefusedAndTheStylesStay) {
  Add("styleA", "Hoch");
  Add("styleB", "Quer");
  TMemoryStream file;
  manager->SaveToStream(&file);
  std::vector<Byte> bytes(size_t(file.Size()));
  file.SetPosition(0);
  file.ReadBuffer(bytes.data(), Int64(bytes.size()));

  auto load = [this](const std::vector<Byte>& data) {
    TMemoryStream s;
    if (!data.empty()) s.WriteBuffer(data.data(), Int64(data.size()));
    s.SetPosition(0);
    manager->LoadFromStream(&s);
    ASSERT_EQ(manager->Count(), 2);
    EXPECT_EQ(manager->Styles(0)->StyleCaption(), "Hoch");
    EXPECT_EQ(manager->Styles(1)->StyleCaption(), "Quer");
  };
  for (size_t n = 0; n < bytes.size(); ++n) load(std::vector<Byte>(bytes.begin(), bytes.begin() + long(n)));
  EXPECT_GE(reported.size(), bytes.size() - 8) << "each damaged file is reported";
  for (size_t i = 8; i < bytes.size(); ++i)
    for (Byte flip : {Byte(0x01), Byte(0x80), Byte(0xFF)}) {
      std::vector<Byte> mutated = bytes;
      mutated[i] ^= flip;
      TMemoryStream s;
      s.WriteBuffer(mutated.data(), Int64(mutated.size()));
      s.SetPosition(0);
      auto styles = [this] {
        String list;
        for (int k = 0; k < manager->Count(); ++k)
          list += manager->Styles(k)->Name() + "=" + manager->Styles(k)->StyleCaption() + ";";
        return list;
      };
      const String former = styles();
      const size_t before = reported.size();
      manager->LoadFromStream(&s);
      // Refused: reported, and the styles are the former ones. Read: at most
      // two styles, each the manager's (a flip in a text changes only it).
      const String where = "offset " + IntToStr(Int64(i)) + " flip " + IntToStr(int(flip));
      ASSERT_LE(manager->Count(), 2) << where;
      for (int k = 0; k < manager->Count(); ++k) EXPECT_EQ(manager->Styles(k)->StyleManager(), manager) << where;
      if (reported.size() > before) {
        EXPECT_EQ(styles(), former) << where;
      }
      // The next flip starts from the styles as written.
      while (manager->Count() > 0) delete manager->Styles(0);
      Add("styleA", "Hoch");
      Add("styleB", "Quer");
    }
}

// A style file whose first style holds another style named like it (found by
// fuzzing): the inner style belongs to no manager.
const Byte kStyleInsideAStyle[] = {
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x14, 0x00, 0x00,
    0x00, 0x54, 0x71, 0x7a, 0x50, 0x72, 0x69, 0x6e, 0x74, 0x53, 0x74, 0x79,
    0x6c, 0x65, 0x4d, 0x61, 0x6e, 0x61, 0x67, 0x65, 0x72, 0x06, 0x03, 0x00,
    0x00, 0x00, 0x70, 0x73, 0x6d, 0x00, 0x06, 0x0f, 0x00, 0x00, 0x00, 0x54,
    0x71, 0x7a, 0x50, 0x53, 0x50, 0x72, 0x69, 0x6e, 0x74, 0x53, 0x74, 0x79,
    0x6c, 0x65, 0x06, 0x06, 0x00, 0x00, 0x00, 0x73, 0x74, 0x79, 0x6c, 0x65,
    0x41, 0x10, 0x41, 0x6c, 0x6c, 0x6f, 0x77, 0x43, 0x68, 0x61, 0x6e, 0x67,
    0x65, 0x50, 0x61, 0x70, 0x65, 0x72, 0x08, 0x0c, 0x53, 0x74, 0x79, 0x6c,
    0x65, 0x43, 0x61, 0x70, 0x74, 0x69, 0x6f, 0x6e, 0x06, 0x0a, 0x00, 0x00,
    0x00, 0x48, 0x6f, 0x63, 0x68, 0x66, 0x6f, 0x72, 0x6d, 0x61, 0x74, 0x0b,
    0x50, 0x72, 0x69, 0x6e, 0x74, 0x65, 0x72, 0x50, 0x61, 0x65, 0x72, 0x06,
    0x03, 0x00, 0x00, 0x00, 0x70, 0x73, 0x6d, 0x00, 0x06, 0x0f, 0x00, 0x00,
    0x00, 0x54, 0x71, 0x7a, 0x50, 0x53, 0x50, 0x72, 0x69, 0x6e, 0x74, 0x53,
    0x74, 0x79, 0x6c, 0x65, 0x06, 0x06, 0x00, 0x00, 0x00, 0x73, 0x74, 0x79,
    0x6c, 0x65, 0x41, 0x10, 0x41, 0x6c, 0x6c, 0x6f, 0x77, 0x43, 0x68, 0x61,
    0x6e, 0x67, 0x65, 0x50, 0x61, 0x70, 0x65, 0x72, 0x08, 0x0c, 0x53, 0x74,
    0x79, 0x6c, 0x65, 0x43, 0x61, 0x70, 0x74, 0x04, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x48, 0x6f, 0x63, 0x68, 0x66, 0x6f, 0x72, 0x6d, 0x61,
    0x74, 0x0b, 0x50, 0x72, 0x69, 0x6e, 0x74, 0x65, 0x72, 0x50, 0x61, 0x67,
    0x65, 0x0a, 0x81, 0x00, 0x00, 0x00, 0x01, 0x09, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x50, 0x34, 0x03, 0x00, 0x28, 0x88, 0x04, 0x00, 0x9c, 0x31, 0x00,
    0x00, 0x9c, 0x31, 0x00, 0x00, 0x9c, 0x31, 0x00, 0x00, 0x9c, 0x31, 0x00,
    0x00, 0xce, 0x18, 0x00, 0x00, 0xce, 0x18, 0x00, 0x00, 0x00, 0x64, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x02, 0x0f, 0x00, 0x00, 0x00, 0x54, 0x69, 0x6d,
    0x65, 0x73, 0x20, 0x4e, 0x65, 0x77, 0x20, 0x52, 0x6f, 0x6d, 0x61, 0x6e,
    0xf3, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x0f, 0x00, 0x00, 0x00, 0x54, 0x69, 0x6d, 0x65,
    0x73, 0x31, 0x00, 0x00, 0x9c, 0x31, 0x00, 0x00, 0xce, 0x18, 0x00, 0x00,
    0xce, 0x09, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,
    0x0f, 0x00, 0x00, 0x00, 0x54, 0x69, 0x6d, 0x65, 0x73, 0x20, 0x4e, 0x65,
    0x77, 0x20, 0x52, 0x6f, 0x6d, 0x61, 0x6e, 0xf3, 0xff, 0xff, 0xff, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0f,
    0x00, 0x00, 0x00, 0x54, 0x69, 0x6d, 0x65, 0x73, 0x20, 0x4e, 0x65, 0x77,
    0x20, 0xff, 0x19, 0x6d, 0x61, 0x6e, 0xf3, 0xff, 0xff, 0xff, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0c, 0x42,
    0x75, 0x69, 0x6c, 0x74, 0x49, 0x6e, 0x53, 0x74, 0x79, 0x6c, 0x65, 0x08,
    0x00, 0x00, 0x00
};

TEST_F(PrintStylesTest, AStyleInsideAStyleIsRefusedAndNothingIsLeftOver) {
  TBaseqzPrintStyle* a = Add("styleA", "A");
  TBaseqzPrintStyle* b = Add("styleB", "B");
  const int owned = owner->ComponentCount();
  TMemoryStream file;
  file.WriteBuffer(kStyleInsideAStyle, sizeof kStyleInsideAStyle);
  file.SetPosition(0);
  EXPECT_NO_THROW(manager->LoadFromStream(&file));
  EXPECT_EQ(reported.size(), 1u) << "the damage is reported";
  ASSERT_EQ(manager->Count(), 2) << "the former styles are back";
  EXPECT_EQ(manager->Styles(0)->Name(), "styleA");
  EXPECT_EQ(manager->Styles(1)->Name(), "styleB");
  EXPECT_EQ(owner->ComponentCount(), owned) << "no stray style joins the owner";
  EXPECT_EQ(manager->ComponentCount(), 0);
  (void)a, (void)b;
}

TEST_F(PrintStylesTest, AFailingAutomaticSaveIsReportedAndTheStyleStillGoes) {
  Add("styleA", "Hoch");
  manager->SetAutoSave(true);
  manager->SetStorageName(MakeTestDir("styles") + "kein/ordner/styles.dat");
  delete manager;
  manager = nullptr;
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(owner->ComponentCount(), 0);
}

TEST_F(PrintStylesTest, TheAutomaticSaveWritesTheFileTheNextManagerReads) {
  const String file = MakeTestDir("styles") + "styles.dat";
  Add("styleA", "Hoch");
  Add("styleB", "Quer");
  manager->SetAutoSave(true);
  manager->SetStorageName(file);
  delete manager;
  manager = nullptr;
  EXPECT_TRUE(reported.empty());
  TqzPrintStyleManager next(nullptr);
  next.SetName("psm");
  next.LoadFromFile(file);
  ASSERT_EQ(next.Count(), 2);
  EXPECT_EQ(next.Styles(1)->StyleCaption(), "Quer");
  next.LoadFromFile(file + ".fehlt");
  EXPECT_EQ(next.Count(), 2);
}

TEST_F(PrintStylesTest, StylesFreedByTheirOwnerAreSavedAndNotifiedWhole) {
  const String file = MakeTestDir("styles") + "styles.dat";
  std::vector<String> destroyed;
  for (const char* name : {"styleA", "styleB"}) {
    TBaseqzPrintStyle* s = Add(name, nullptr);
    s->SetOnDestroy(TNotifyEvent::Function(
        [&destroyed](TObject* sender) {
          auto* style = static_cast<TBaseqzPrintStyle*>(sender);
          destroyed.push_back(String(style->ClassType()->ClassName()) + " " + style->StyleCaption());
        },
        this));
  }
  manager->SetAutoSave(true);
  manager->SetStorageName(file);
  owner.reset();  // the styles go first (last first), the manager after them
  manager = nullptr;
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(destroyed, (std::vector<String>{"TqzPSPrintStyle Standard Style", "TqzPSPrintStyle Standard Style"}));
  TqzPrintStyleManager next(nullptr);
  next.SetName("psm");
  next.LoadFromFile(file);
  ASSERT_EQ(next.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(String(next.Styles(i)->ClassType()->ClassName()), "TqzPSPrintStyle");
    EXPECT_EQ(next.Styles(i)->StyleCaption(), "Standard Style");
  }
  owner = std::make_unique<TComponent>(nullptr);
}

// A stream whose reads fail with an error that is no Exception after a number of bytes.
class FailingStream : public TMemoryStream {
 public:
  explicit FailingStream(Int64 failAt) : fFailAt(failAt) {}
  Int64 Read(void* Buffer, Int64 Count) override {
    if (Position() + Count > fFailAt) throw std::bad_alloc();
    return TMemoryStream::Read(Buffer, Count);
  }

 private:
  Int64 fFailAt;
};

TEST_F(PrintStylesTest, AFailureThatIsNoExceptionGivesTheStylesAndTheBracketBack) {
  Add("styleA", "Hoch");
  Add("styleB", "Quer");
  FailingStream file(40);
  manager->SaveToStream(&file);
  file.SetPosition(0);
  log.clear();
  EXPECT_THROW(manager->LoadFromStream(&file), std::bad_alloc);
  ASSERT_EQ(manager->Count(), 2);
  EXPECT_EQ(manager->Styles(0)->StyleCaption(), "Hoch");
  EXPECT_EQ(manager->Styles(1)->StyleCaption(), "Quer");
  log.clear();
  Add("styleC", "Neu");
  EXPECT_EQ(log, "L") << "the update bracket is closed and streaming is over";
}

TEST(PrintStyleManagerDefaults, AutoTextEntriesTitleAndPrefix) {
  TqzPrintStyleManager m(nullptr);
  EXPECT_EQ(m.Title(), "Define Print Styles");
  EXPECT_EQ(m.CloneStyleCaptionPrefix(), "Copy (%d) of ");
  TStrings* entries = m.AutoHFTextEntries();
  ASSERT_EQ(entries->Count(), 9);
  EXPECT_EQ(entries->Strings(0), ", -[Page #]- ,");
  EXPECT_EQ(entries->Strings(1), "[User Name], Page [Page #], [Date Printed]");
  EXPECT_EQ(entries->Strings(2), "Confidential, Page [Page #], [Date Printed]");
  EXPECT_EQ(entries->Strings(4), "Created On [Date & Time Printed]");
  EXPECT_EQ(entries->Strings(8), "Page [Page # of Pages #]");
  String left, centre, right;
  SplitAutoHFTextEntry(entries->Strings(0), left, centre, right);
  EXPECT_EQ(centre, "-[Page #]-");
}

TEST_F(PrintStylesTest, FilteredPapersKeepThePagesOwnPaper) {
  TFakePrinterBackend fake;
  SetPrinterBackend(&fake);
  delete SetPrinter(nullptr);
  fake.AddPrinter("Laser", true);
  PrintDevice()->Refresh();
  PrintDevice()->SelectPrinter(0);
  TBaseqzPrintStyle* s = Add("a", "A");
  s->PrinterPage()->SetDMPaper(DMPAPER_LETTER);
  TStringList papers;
  s->GetFilteredPapers(&papers);
  EXPECT_EQ(papers.Count(), PrintDevice()->GetPapers()->Count()) << "without a filter every paper";
  std::vector<int> asked;
  s->SetOnFilterPaper(TqzFilterPaperEvent::Function(
      [&](TObject*, const TqzPaperInfo& p, bool& supported) { asked.push_back(p.DMPaper()), supported = false; }, &asked));
  papers.Clear();
  s->GetFilteredPapers(&papers);
  ASSERT_EQ(papers.Count(), 1) << "the page's paper is offered although refused";
  EXPECT_EQ(static_cast<TqzPaperInfo*>(papers.Objects(0))->DMPaper(), DMPAPER_LETTER);
  EXPECT_EQ(int(asked.size()), PrintDevice()->GetPapers()->Count());
  // The user-defined paper takes the page's size, whether offered or not.
  s->PrinterPage()->SetDMPaper(DMPAPER_USER);
  TPoint size;
  s->PrinterPage()->GetPageSizeLoMetric(size);
  s->GetFilteredPapers(nullptr);
  papers.Clear();
  s->GetFilteredPapers(&papers);
  ASSERT_EQ(papers.Count(), 1);
  auto* user = static_cast<TqzPaperInfo*>(papers.Objects(0));
  EXPECT_EQ(user->DMPaper(), DMPAPER_USER);
  // (within the printer's largest extent, 2159 x 3556)
  EXPECT_EQ(user->Width(), std::min(size.X, 2159));
  EXPECT_EQ(user->Height(), std::min(size.Y, 3556));
  delete SetPrinter(nullptr);
  SetPrinterBackend(nullptr);
}

TEST_F(PrintStylesTest, TheManagersDialogsAndItsWindow) {
  TBaseqzPrintStyle* a = Add("a", "A");
  log.clear();
  bool preview = true, print = true;
  const TqzShowDefinePrintStylesDialogProc installedDefine = std::exchange(ShowDefinePrintStylesDialogProc, nullptr);
  const TqzShowAutoTextDialogProc installedAutoText = std::exchange(ShowAutoTextDialogProc, nullptr);
  manager->DefineStyles(preview, print);
  EXPECT_FALSE(preview || print) << "no define-styles dialog installed";
  EXPECT_FALSE(manager->ShowAutoTextDialog());

  static TqzDefinePrintStylesDlgData seen;
  ShowDefinePrintStylesDialogProc = [](TqzDefinePrintStylesDlgData& d) {
    seen = d;
    d.StyleManager->CurrentStyle()->SetStyleCaption("Neu");
    d.PreviewBtnClicked = true;
  };
  manager->SetTitle("Stile");
  manager->DefineStyles(preview, print);
  ShowDefinePrintStylesDialogProc = nullptr;
  EXPECT_EQ(seen.StyleManager, manager);
  EXPECT_EQ(seen.Title, "Stile");
  EXPECT_TRUE(preview);
  EXPECT_FALSE(print);
  EXPECT_EQ(a->StyleCaption(), "Neu");
  EXPECT_EQ(log, "") << "the notifications wait until the dialog is gone";
  Application->ProcessMessages();
  EXPECT_EQ(log, "LCLC") << "posted once per call";

  ShowAutoTextDialogProc = [](TStrings* entries) {
    entries->Add("Seite [Page #]");
    return true;
  };
  EXPECT_TRUE(manager->ShowAutoTextDialog());
  ShowDefinePrintStylesDialogProc = installedDefine;
  ShowAutoTextDialogProc = installedAutoText;
  EXPECT_EQ(manager->AutoHFTextEntries()->Strings(manager->AutoHFTextEntries()->Count() - 1), "Seite [Page #]");

  // A change of the system settings reaches every style's page.
  a->PrinterPage()->SetMeasurementUnits(muDefault);
  EXPECT_EQ(SendMessage(manager->MessageWindow(), WM_WININICHANGE, 0, 0), 0);

  // Images and the shared page setup dialog are forgotten when they go.
  auto* images = new TImageList(owner.get(), 16, 16);
  auto* dialog = new TComponent(owner.get());
  manager->SetImages(images);
  manager->SetPageSetupDialog(dialog);
  delete images;
  delete dialog;
  EXPECT_EQ(manager->Images(), nullptr);
  EXPECT_EQ(manager->PageSetupDialog(), nullptr);
}

TEST_F(PrintStylesTest, StyleRowsShowTheManagersImageOrTheGlyphAndTheCaption) {
  TBaseqzPrintStyle* standard = Add("a", "Standard");
  TBaseqzPrintStyle* imaged = Add("b", "Mit Bild");
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* list = new TListBox(&form);
  list->SetParent(&form);
  list->SetBounds(0, 0, 240, 80);
  list->SetBorderStyle(bsNone);
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(34);
  list->Items()->AddObject(standard->StyleCaption(), standard);
  list->Items()->AddObject(imaged->StyleCaption(), imaged);
  list->SetOnDrawItem(TDrawItemEvent::Function(
      [list](TWinControl*, int index, TRect r, TOwnerDrawState state) {
        DrawPrintStyleItem(static_cast<TBaseqzPrintStyle*>(list->Items()->Objects(index)), list, index, state, r,
                           true, true);
      },
      list));
  TImageList images(nullptr, 16, 16);
  TBitmap red(16, 16);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 16, 16));
  images.Add(&red, nullptr);
  manager->SetImages(&images);
  imaged->SetImageIndex(0);
  list->SetItemIndex(0);
  TBitmap shot(240, 80);
  list->PaintTo(shot.Canvas()->Handle(), 0, 0);
  auto at = [&](int x, int y) { return ColorToRGB(shot.Canvas()->Pixels(x, y)); };
  // Row 0, selected: the standard glyph's page (white inside a black frame)
  // on the highlight where the glyph is transparent.
  EXPECT_EQ(at(1, 1), ColorToRGB(clHighlight));
  EXPECT_EQ(at(1 + 6, 1 + 10), 0x000000u) << "the page's left edge";
  EXPECT_EQ(at(1 + 12, 1 + 10), 0xFFFFFFu) << "inside the page";
  EXPECT_EQ(at(200, 17), ColorToRGB(clHighlight));
  // Row 1: the manager's image centred in the 32-pixel cell, window colour round it.
  EXPECT_EQ(at(16, 34 + 16), 0x0000FFu);
  EXPECT_EQ(at(7, 34 + 16), ColorToRGB(clWindow));
  EXPECT_EQ(at(24, 34 + 16), ColorToRGB(clWindow));
  // The captions start right of the cell.
  auto inked = [&](int top, int x0, int x1) {
    int n = 0;
    for (int y = top; y < top + 34; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y) == 0x000000u;
    return n;
  };
  EXPECT_GT(inked(34, 36, 200), 20);
  EXPECT_EQ(inked(34, 33, 36), 0);
  manager->SetImages(nullptr);
}

TEST(PrintStyleManagerRegistry, AutoTextEntriesLiveUnderTheEnginesRootOnly) {
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, MakeTestDir("hive") + "user");
  {
    auto* m = new TqzPrintStyleManager(nullptr);
    m->SetName("psm");
    EXPECT_EQ(m->GetAutoHFTextEntriesRegistryPath(), "") << "the engine has no root";
    m->AutoHFTextEntries()->Add("ohne Wurzel");
    delete m;
  }
  PSEngine()->SetRegistryPath("Software\\Korvada\\Test");
  {
    TqzPrintStyleManager fresh(nullptr);
    fresh.SetName("neu");
    fresh.BeginLoading();
    fresh.EndLoading();
    EXPECT_EQ(fresh.AutoHFTextEntries()->Count(), 9) << "no key yet: the default entries stay";
  }
  auto* m = new TqzPrintStyleManager(nullptr);
  m->SetName("psm");
  EXPECT_EQ(m->GetAutoHFTextEntriesRegistryPath(), "Software\\Korvada\\Test\\AutoHFTextEntries\\psm");
  m->AutoHFTextEntries()->Clear();
  m->AutoHFTextEntries()->Add("Seite [Page #]");
  m->AutoHFTextEntries()->Add("Vertraulich");
  delete m;  // writes the entries under the key
  TqzPrintStyleManager read(nullptr);
  read.SetName("psm");
  read.BeginLoading();
  read.EndLoading();  // Loaded reads them
  PSEngine()->SetRegistryPath("");
  ASSERT_EQ(read.AutoHFTextEntries()->Count(), 2);
  EXPECT_EQ(read.AutoHFTextEntries()->Strings(0), "Seite [Page #]");
  EXPECT_EQ(read.AutoHFTextEntries()->Strings(1), "Vertraulich");
}

}  // namespace
