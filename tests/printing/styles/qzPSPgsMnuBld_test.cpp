// The page setup menu: one radio item per listed style, the current one
// checked, the define-styles command, and the builder factory.
#include "printing/styles/qzPSPgsMnuBld.h"

#include <gtest/gtest.h>

#include <memory>

#include "printing/styles/qzPgsDlg.h"

namespace {

TBaseqzPrintStyle* FakeStyle(TqzPSPrintStyle* C) { return C; }

class PageSetupMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* caption : {"Standard", "Quer", "Breit"}) {
      fStyles.emplace_back(std::make_unique<TqzPSPrintStyle>(nullptr));
      fStyles.back()->SetStyleCaption(caption);
      fStyles.back()->SetDescription(String("Seiten ") + caption);
    }
    fList.AddObject("Standard", ObjectOfPrintStyle(FakeStyle(fStyles[0].get())));
    fList.AddObject("Quer", ObjectOfPrintStyle(FakeStyle(fStyles[1].get())));
    fRoot = std::make_unique<TMenuItem>(nullptr);
    auto* old = new TMenuItem(fRoot.get());
    old->SetCaption("old");
    fRoot->Add(old);
  }
  void Build(TStrings* Styles, TBaseqzPrintStyle* Current, bool DefineItem) {
    TqzStandardPSPageSetupMenuBuilder builder;
    builder.BuildPageSetupMenu(fRoot.get(), nullptr, DefineItem, Styles, Current,
                               TNotifyEvent::Function([this](TObject* s) { fClicked = s; }, this),
                               TNotifyEvent::Function([this](TObject*) { ++fDefineClicks; }, this));
  }

  std::vector<std::unique_ptr<TqzPSPrintStyle>> fStyles;
  TStringList fList;
  std::unique_ptr<TMenuItem> fRoot;
  TObject* fClicked = nullptr;
  int fDefineClicks = 0;
};

TEST_F(PageSetupMenuTest, OneRadioItemPerStyleTheCurrentCheckedAndTheDefineCommand) {
  Build(&fList, FakeStyle(fStyles[1].get()), true);
  ASSERT_EQ(fRoot->Count(), 4);
  EXPECT_EQ(fRoot->Items(0)->Caption(), "Standard");
  EXPECT_EQ(fRoot->Items(1)->Caption(), "Quer");
  EXPECT_EQ(fRoot->Items(1)->Hint(), "Seiten Quer");
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(fRoot->Items(i)->RadioItem());
    EXPECT_EQ(fRoot->Items(i)->GroupIndex(), 1);
  }
  EXPECT_FALSE(fRoot->Items(0)->Checked());
  EXPECT_TRUE(fRoot->Items(1)->Checked());
  EXPECT_TRUE(fRoot->Items(2)->IsLine());
  EXPECT_EQ(fRoot->Items(3)->Caption(), "Define Print &Styles...");
  EXPECT_EQ(fRoot->Items(3)->Tag(), -1);
  EXPECT_FALSE(fRoot->Items(3)->Checked());

  fRoot->Items(0)->Click();
  TqzStandardPSPageSetupMenuBuilder builder;
  EXPECT_EQ(builder.ExtractPrintStyleFromObj(fClicked), FakeStyle(fStyles[0].get()));
  EXPECT_EQ(builder.ExtractPrintStyleFromObj(fRoot->Items(3)), nullptr);
  EXPECT_EQ(builder.ExtractPrintStyleFromObj(nullptr), nullptr);
  fRoot->Items(3)->Click();
  EXPECT_EQ(fDefineClicks, 1);
}

TEST_F(PageSetupMenuTest, AStyleLeftOutOfTheListAndAnEmptyList) {
  Build(&fList, FakeStyle(fStyles[2].get()), false);
  ASSERT_EQ(fRoot->Count(), 2) << "the old items are gone";
  EXPECT_FALSE(fRoot->Items(0)->Checked());
  EXPECT_FALSE(fRoot->Items(1)->Checked());

  TStringList none;
  Build(&none, FakeStyle(fStyles[0].get()), true);
  ASSERT_EQ(fRoot->Count(), 1) << "no separator before the only item";
  EXPECT_EQ(fRoot->Items(0)->Caption(), "Define Print &Styles...");
  Build(nullptr, nullptr, false);
  EXPECT_EQ(fRoot->Count(), 0);
}

TEST_F(PageSetupMenuTest, ARootThatIsNoMenuItemIsLeftAlone) {
  TComponent notAnItem(nullptr);
  TqzStandardPSPageSetupMenuBuilder builder;
  builder.BuildPageSetupMenu(&notAnItem, nullptr, true, &fList, nullptr, nullptr, nullptr);
  EXPECT_EQ(notAnItem.ComponentCount(), 0);
}

TEST_F(PageSetupMenuTest, WithoutTheStyleUnitsReadersTheListTextsShow) {
  const TqzPrintStyleTextOf caption = PrintStyleCaptionOf, description = PrintStyleDescriptionOf;
  PrintStyleCaptionOf = nullptr;
  PrintStyleDescriptionOf = nullptr;
  fList.SetStrings(1, "aus der Liste");
  Build(&fList, nullptr, false);
  PrintStyleCaptionOf = caption;
  PrintStyleDescriptionOf = description;
  ASSERT_EQ(fRoot->Count(), 2);
  EXPECT_EQ(fRoot->Items(1)->Caption(), "aus der Liste");
  EXPECT_EQ(fRoot->Items(1)->Hint(), "");
}

class TSecondBuilder : public TqzStandardPSPageSetupMenuBuilder {
  DECLARE_CLASS(TSecondBuilder, TqzStandardPSPageSetupMenuBuilder)
};
IMPLEMENT_CLASS(TSecondBuilder)

TEST(PageSetupMenuBuilderFactory, TheNewestRegisteredBuilderIsTheActualOne) {
  TqzPSPageSetupMenuBuilderFactory* factory = PSPageSetupMenuBuilderFactory();
  ASSERT_EQ(factory->BuilderCount(), 1) << "the standard builder, registered at start-up";
  EXPECT_EQ(factory->ActualBuilder(), TqzStandardPSPageSetupMenuBuilder::StaticClass());
  factory->RegisterBuilder(TqzStandardPSPageSetupMenuBuilder::StaticClass());
  factory->RegisterBuilder(nullptr);
  factory->RegisterBuilder(TStringList::StaticClass());
  EXPECT_EQ(factory->BuilderCount(), 1);
  factory->RegisterBuilder(TSecondBuilder::StaticClass());
  EXPECT_EQ(factory->ActualBuilder(), TSecondBuilder::StaticClass());
  std::unique_ptr<TAbstractqzPSPageSetupMenuBuilder> builder(factory->CreateActualBuilder());
  EXPECT_EQ(builder->ClassType(), TSecondBuilder::StaticClass());
  TBaseqzPSSingleton::ReleaseInstance<TqzPSPageSetupMenuBuilderFactory>();
  EXPECT_EQ(PSPageSetupMenuBuilderFactory()->BuilderCount(), 0);
  EXPECT_EQ(PSPageSetupMenuBuilderFactory()->ActualBuilder(), TqzStandardPSPageSetupMenuBuilder::StaticClass());
  qzPSPgsMnuBldInitialization();
}

}  // namespace
