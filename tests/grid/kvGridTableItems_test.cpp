// The items of a table-like view: which editor properties an item uses (its
// repository item's, its own or its value type's default item's) and whose
// listener it is, restoring an alignment without touching a shared default
// item, the caption's assigned flag, what an item writes, and the best fit
// measured by an editor kind of the tests.
#include "grid/kvGridTableView.h"

#include <gtest/gtest.h>

#include "editors/kvTextEdit.h"
#include "editors/more/kvCheckBox.h"
#include "editors/more/kvEditRepositoryItems.h"

#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

// Measures a value as seven pixels a character, with a fixed part of 10 and
// a least content width of 5.
class TMeasuredViewData : public TkvCustomEditViewData {
  DECLARE_CLASS(TMeasuredViewData, TkvCustomEditViewData)
 public:
  using TkvCustomEditViewData::TkvCustomEditViewData;
  static inline int constantWidth = 10;
  static inline int minContentWidth = 5;
  TSize GetEditContentSizeCorrection(TkvCanvas*, const Variant& AValue, const TkvEditSizeRequest&) override {
    return TSize(static_cast<int>(AValue.AsString().size()) * 7, 16);
  }
  void CalculateEditConstantPartSize(TkvCanvas*, TkvCustomEditViewInfo*, TSize& AConstantSize, TSize& AMinContentSize,
                                     const TkvEditSizeRequest&) override {
    AConstantSize = TSize(constantWidth, 4);
    AMinContentSize = TSize(minContentWidth, 0);
  }
};
IMPLEMENT_CLASS(TMeasuredViewData)

class TMeasuredProperties : public TkvTextEditProperties {
  DECLARE_CLASS(TMeasuredProperties, TkvTextEditProperties)
 public:
  using TkvTextEditProperties::TkvTextEditProperties;
  TkvCustomEditViewDataClass GetViewDataClass() const override { return TMeasuredViewData::StaticClass(); }
};
IMPLEMENT_CLASS(TMeasuredProperties)

struct ItemsFixture : ::testing::Test {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TkvGridTableView* view = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(grid.get()), false);
  TkvGridColumn* column = view->CreateColumn();
  TComponent owner{nullptr};
  TkvEditRepository* repository = NewComponent<TkvEditRepository>(&owner);

  // A view on no level is a pattern, which fits no width.
  void SetUp() override { NewLevel(grid->RootLevel(), view); }
};

TEST_F(ItemsFixture, TheRepositoryItemComesBeforeTheOwnPropertiesAndTheDefaultItem) {
  TkvEditRepositoryItem* textDefault = column->LastUsedDefaultRepositoryItem();
  ASSERT_NE(textDefault, nullptr);
  const int baseListeners = textDefault->ListenerCount();
  auto* repositoryItem = static_cast<TkvEditRepositoryItem*>(
      repository->CreateItem(TkvEditRepositoryMemoItem::StaticClass()));

  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<TkvCustomEditProperties*()> expected;
    bool listensToDefault;
    bool listensToRepositoryItem;
  };
  const Step steps[] = {
      {"new: the text default", [] {}, [&] { return textDefault->Properties(); }, true, false},
      {"own class", [&] { column->SetPropertiesClassName("TkvTextEditProperties"); },
       [&] { return column->Properties(); }, false, false},
      {"repository item over own", [&] { column->SetRepositoryItem(repositoryItem); },
       [&] { return repositoryItem->Properties(); }, false, true},
      {"repository item gone", [&] { column->SetRepositoryItem(nullptr); }, [&] { return column->Properties(); },
       false, false},
      {"unknown class name clears", [&] { column->SetPropertiesClassName("TkvNoSuchProperties"); },
       [&] { return textDefault->Properties(); }, true, false},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(column->CurrentProperties(), s.expected()) << s.what;
    EXPECT_EQ(column->LastUsedDefaultRepositoryItem() == textDefault, s.listensToDefault) << s.what;
    EXPECT_EQ(textDefault->ListenerCount(), baseListeners - (s.listensToDefault ? 0 : 1)) << s.what;
    EXPECT_EQ(repositoryItem->ListenerCount(), s.listensToRepositoryItem ? 1 : 0) << s.what;
  }
  EXPECT_EQ(column->Properties(), nullptr);
  EXPECT_EQ(column->PropertiesClassName(), "");

  // The properties in use get the column's defaults of its field.
  EXPECT_EQ(column->CurrentProperties()->DefaultValuesProvider(),
            static_cast<IkvEditDefaultValuesProvider*>(column->DataBinding()->DefaultValuesProvider()));

  // A Boolean field edits with the check box.
  column->DataBinding()->SetValueType("Boolean");
  EXPECT_NE(dynamic_cast<TkvCheckBoxProperties*>(column->CurrentProperties()), nullptr);

  // A repository item freed while in use leaves the column without it.
  column->SetRepositoryItem(repositoryItem);
  delete repositoryItem;
  EXPECT_EQ(column->RepositoryItem(), nullptr);
  EXPECT_NE(dynamic_cast<TkvCheckBoxProperties*>(column->CurrentProperties()), nullptr);
}

TEST_F(ItemsFixture, RestoringAnAlignmentGivesTheItemItsOwnProperties) {
  TkvEditRepositoryItem* shared = column->LastUsedDefaultRepositoryItem();
  ASSERT_NE(shared, nullptr);
  const TAlignment sharedAlignment = shared->Properties()->Alignment()->Horz();
  column->SetStoredPropertyValue("AlignmentHorz", Variant(static_cast<int>(taRightJustify)));
  ASSERT_NE(column->Properties(), nullptr);
  EXPECT_EQ(column->Properties()->ClassType(), shared->Properties()->ClassType());
  EXPECT_EQ(column->Properties()->Alignment()->Horz(), taRightJustify);
  EXPECT_EQ(shared->Properties()->Alignment()->Horz(), sharedAlignment);
  Variant value;
  column->GetStoredPropertyValue("AlignmentHorz", value);
  EXPECT_EQ(value.AsInteger(), static_cast<int>(taRightJustify));
  // A value outside the enumeration changes nothing.
  column->SetStoredPropertyValue("AlignmentHorz", Variant(9));
  EXPECT_EQ(column->Properties()->Alignment()->Horz(), taRightJustify);
}

TEST_F(ItemsFixture, TheCaptionIsAssignedOnlyWhenItDiffers) {
  column->SetCaption("");
  EXPECT_TRUE(column->IsCaptionAssigned());  // an explicitly empty caption
  TkvGridColumn* other = view->CreateColumn();
  other->SetCaption("Wert");
  other->RestoreDefaults();
  EXPECT_FALSE(other->IsCaptionAssigned());
  EXPECT_EQ(other->Caption(), "");
  other->SetAlternateCaption("Der Wert");
  EXPECT_EQ(other->GetAlternateOrCaption(), "Der Wert");
}

TEST_F(ItemsFixture, WhatAColumnWrites) {
  struct Case {
    const char* what;
    std::function<void()> set;
    const char* name;
    bool written;
  };
  TkvGridColumn* c = column;
  const Case cases[] = {
      {"Visible always", [] {}, "Visible", true},
      {"Tag 0", [] {}, "Tag", false},
      {"Tag", [&] { c->SetTag(3); }, "Tag", true},
      {"grouped: sort order without a sort index", [&] { c->SetGroupIndex(0); }, "SortOrder", false},
      {"sorted", [&] { c->SetSortIndex(0); }, "SortOrder", true},
      {"VisibleForCustomization True", [] {}, "VisibleForCustomization", false},
      {"VisibleForCustomization False", [&] { c->SetVisibleForCustomization(false); }, "VisibleForCustomization",
       true},
      {"empty caption", [&] { c->SetCaption(""); }, "IsCaptionAssigned", true},
      {"caption", [&] { c->SetCaption("Name"); }, "IsCaptionAssigned", false},
      {"Width unassigned", [] {}, "Width", false},
      {"Width", [&] { c->SetWidth(90); }, "Width", true},
      {"FooterAlignmentHorz at the default", [&] { c->SetFooterAlignmentHorz(taLeftJustify); },
       "FooterAlignmentHorz", false},
      {"FooterAlignmentHorz", [&] { c->SetFooterAlignmentHorz(taCenter); }, "FooterAlignmentHorz", true},
  };
  for (const Case& cs : cases) {
    cs.set();
    struct TNames : TFiler {
      TNames() : TFiler(nullptr) {}
      void DefineProperty(const String& AName, const TReaderProc&, const TWriterProc& W, bool H) override {
        if (W && H) names.push_back(AName);
      }
      void DefineBinaryProperty(const String&, const TStreamProc&, const TStreamProc&, bool) override {}
      std::vector<String> names;
    } filer;
    struct TDefiner : TPersistent {
      static void Define(TPersistent* AInstance, TFiler* AFiler) { (AInstance->*(&TDefiner::DefineProperties))(AFiler); }
    };
    TDefiner::Define(c, &filer);
    const bool written = std::find(filer.names.begin(), filer.names.end(), cs.name) != filer.names.end();
    EXPECT_EQ(written, cs.written) << cs.what;
  }
}

TEST_F(ItemsFixture, TheBestFitIsTheWidestContentWithTheEditorsFixedPart) {
  column->SetPropertiesClass(TMeasuredProperties::StaticClass());
  TkvCustomDataController* data = view->DataController();
  struct Case {
    std::vector<const char*> values;
    int maxRecords, maxWidth, constant, minContent, want;
  };
  const Case cases[] = {
      {{"a", "abcdef", "ab"}, 0, 0, 10, 5, 6 * 7 + 10 + 2},
      {{"a", "abcdef", "ab"}, 0, 30, 10, 5, 30},
      {{"a", "abcdef", "ab"}, 1, 0, 10, 5, 7 + 10 + 2},
      {{"abcdef", "a"}, 5, 0, 10, 5, 6 * 7 + 10 + 2},
      {{}, 0, 0, 10, 5, 5 + 10 + 2},
      {{""}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TMeasuredViewData::constantWidth = c.constant;
    TMeasuredViewData::minContentWidth = c.minContent;
    data->SetRecordCount(static_cast<int>(c.values.size()));
    for (size_t i = 0; i < c.values.size(); ++i) data->SetValue(static_cast<int>(i), 0, Variant(c.values[i]));
    view->OptionsBehavior()->SetBestFitMaxRecordCount(c.maxRecords);
    column->SetBestFitMaxWidth(c.maxWidth);
    EXPECT_EQ(column->GetBestFitWidth(), c.want) << c.values.size() << " " << c.maxRecords << " " << c.maxWidth;
  }
  TMeasuredViewData::constantWidth = 10;
  TMeasuredViewData::minContentWidth = 5;
  data->SetRecordCount(1);
  data->SetValue(0, 0, Variant("abcdefghij"));
  column->SetBestFitMaxWidth(0);
  view->ApplyBestFit(nullptr, true, false);
  EXPECT_EQ(column->Width(), 10 * 7 + 10 + 2);
  // A column that may not be sized keeps its width when asked to check.
  column->Options()->SetHorzSizing(false);
  column->SetWidth(33);
  column->ApplyBestFit(true, false);
  EXPECT_EQ(column->Width(), 33);
}

}  // namespace
