// The items of a table-like view: which editor properties an item uses (its
// repository item's, its own or its value type's default item's) and whose
// listener it is, restoring an alignment without touching a shared default
// item, the caption's assigned flag, what an item writes, the best fit
// measured by an editor kind of the tests, and what the cells and the
// in-place editor ask of an item: the shared style and view data, focus,
// editing and the edit value.
#include "grid/kvGridTableView.h"

#include <gtest/gtest.h>

#include "editors/kvTextEdit.h"
#include "editors/more/kvCheckBox.h"
#include "editors/more/kvEditRepositoryItems.h"
#include "editors/more/kvMemo.h"

#include "tests/grid/GridTestTableViews.h"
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

TEST_F(ItemsFixture, AColumnThatMayNotBeSizedKeepsItsWidthWhenAskedToCheck) {
  column->SetPropertiesClass(TMeasuredProperties::StaticClass());
  view->ApplyBestFit(nullptr, true, false);
  EXPECT_EQ(column->Width(), 20) << "no records: 5 + 10 + 2 and the grid line, raised to MinWidth";
  column->SetMinWidth(0);
  view->ApplyBestFit(nullptr, true, false);
  EXPECT_EQ(column->Width(), 5 + 10 + 2 + 1);
  column->Options()->SetHorzSizing(false);
  column->SetWidth(33);
  column->ApplyBestFit(true, false);
  EXPECT_EQ(column->Width(), 33);
  column->ApplyBestFit(false, false);
  EXPECT_EQ(column->Width(), 5 + 10 + 2 + 1);
}

// An item of a table-like view with records, showing its cells through cell
// view infos a test makes; it records whether its width was forced when it
// reported a size change.
class TRecordingItem : public TTestItem {
  DECLARE_CLASS(TRecordingItem, TTestItem)
 public:
  using TTestItem::TTestItem;
  std::vector<bool> forcedAtSizeChange;
  void Changed(int AKind) override {
    if (AKind == 2) forcedAtSizeChange.push_back(IsWidthForced());
    TTestItem::Changed(AKind);
  }
};
IMPLEMENT_CLASS(TRecordingItem)

class TRecordingView : public TTestTableView {
  DECLARE_CLASS(TRecordingView, TTestTableView)
 public:
  using TTestTableView::TTestTableView;
  TkvCustomGridTableItemClass GetItemClass() const override { return TRecordingItem::StaticClass(); }
};
IMPLEMENT_CLASS(TRecordingView)

struct ItemCellsFixture : ::testing::Test {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TRecordingView* view = NewComponent<TRecordingView>(static_cast<TkvControl*>(grid.get()), false);
  TRecordingItem* item = static_cast<TRecordingItem*>(view->CreateItem());
  TkvCustomDataController* data = view->DataController();

  void SetUp() override { NewLevel(grid->RootLevel(), view); }
  void SetValues(const std::vector<const char*>& AValues) {
    data->SetRecordCount(static_cast<int>(AValues.size()));
    for (size_t i = 0; i < AValues.size(); ++i) data->SetValue(static_cast<int>(i), item->Index(), Variant(AValues[i]));
  }
  TkvCustomGridRecord* Record(int AIndex) { return view->GetRecordByIndex(AIndex); }
};

TEST_F(ItemCellsFixture, TheBestFitMeasuresTheRecordsFromTheTopRecord) {
  item->SetPropertiesClass(TMeasuredProperties::StaticClass());
  auto* controller = static_cast<TkvCustomGridTableController*>(view->Controller());
  struct Case {
    std::vector<const char*> values;
    int maxRecords, top, maxWidth, constant, minContent, want;
  };
  const Case cases[] = {
      {{"a", "abcdef", "ab"}, 0, 0, 0, 10, 5, 6 * 7 + 10 + 2},
      {{"a", "abcdef", "ab"}, 0, 2, 0, 10, 5, 6 * 7 + 10 + 2},  // every record without a limit
      {{"a", "abcdef", "ab"}, 0, 0, 30, 10, 5, 30},
      {{"a", "abcdef", "ab"}, 1, 0, 0, 10, 5, 7 + 10 + 2},
      {{"abcdef", "a", "ab"}, 2, 1, 0, 10, 5, 2 * 7 + 10 + 2},  // from the top record on
      {{"abcdef", "a", "abc"}, 5, 2, 0, 10, 5, 3 * 7 + 10 + 2},  // cut at the last record
      {{"abcdef", "a"}, 1, -4, 0, 10, 5, 6 * 7 + 10 + 2},  // a negative top is the first record
      {{"abcdef", "a"}, 2, 7, 0, 10, 5, 5 + 10 + 2},  // a top beyond the records measures none
      {{}, 0, 0, 0, 10, 5, 5 + 10 + 2},
      {{""}, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TMeasuredViewData::constantWidth = c.constant;
    TMeasuredViewData::minContentWidth = c.minContent;
    SetValues(c.values);
    controller->SetTopRecordIndexValue(c.top);
    view->OptionsBehavior()->SetBestFitMaxRecordCount(c.maxRecords);
    item->SetBestFitMaxWidth(c.maxWidth);
    EXPECT_EQ(item->GetBestFitWidth(), c.want)
        << c.values.size() << " records, " << c.maxRecords << " from " << c.top << ", at most " << c.maxWidth;
  }
  TMeasuredViewData::constantWidth = 10;
  TMeasuredViewData::minContentWidth = 5;
  EXPECT_EQ(item->CellStyle(), nullptr) << "measuring keeps no style";

  // Fitting forces the width: the item counts as forced while it changes.
  SetValues({"abcdefghij"});
  view->OptionsBehavior()->SetBestFitMaxRecordCount(0);
  item->SetBestFitMaxWidth(0);
  item->forcedAtSizeChange.clear();
  item->ApplyBestFit(true, false);
  EXPECT_EQ(item->Width(), 10 * 7 + 10 + 2);
  ASSERT_FALSE(item->forcedAtSizeChange.empty());
  EXPECT_TRUE(item->forcedAtSizeChange.front()) << "the width changes while forced";
  EXPECT_FALSE(item->forcedAtSizeChange.back()) << "the size change afterwards";
  EXPECT_FALSE(item->IsWidthForced());
  EXPECT_EQ(controller->ForcingWidthItem(), nullptr);
}

TEST_F(ItemCellsFixture, CellsShareTheItemsStyleAndForgetAnItemThatGoesFirst) {
  SetValues({"a", "b"});
  TkvCustomGridRecordViewInfo row(view->ViewInfo(), Record(0));
  auto first = std::make_unique<TkvGridTableDataCellViewInfo>(&row, item);
  auto second = std::make_unique<TkvGridTableDataCellViewInfo>(&row, item);
  EXPECT_EQ(item->CellCount(), 2);
  ASSERT_NE(item->CellStyle(), nullptr);
  EXPECT_EQ(first->EditStyle(), item->CellStyle());
  EXPECT_EQ(second->EditStyle(), item->CellStyle());
  EXPECT_EQ(item->CellStyle()->LookAndFeel()->Master(), grid->LookAndFeel());
  first.reset();
  EXPECT_EQ(item->CellCount(), 1);
  EXPECT_NE(item->CellStyle(), nullptr) << "a cell still uses it";
  second.reset();
  EXPECT_EQ(item->CellStyle(), nullptr) << "freed with its last user";

  // A check box lays its cells out in its own style.
  TRecordingItem* check = static_cast<TRecordingItem*>(view->CreateItem());
  check->SetPropertiesClass(TkvCheckBoxProperties::StaticClass());
  auto cell = std::make_unique<TkvGridTableDataCellViewInfo>(&row, check);
  EXPECT_EQ(cell->EditStyle()->ClassType(), check->CurrentProperties()->GetStyleClass());
  EXPECT_NE(cell->EditStyle()->ClassType(), TkvEditStyle::StaticClass());
  delete check;
  EXPECT_EQ(cell->Item(), nullptr);
  EXPECT_EQ(cell->EditStyle(), nullptr);
  cell.reset();  // no freed item or style is touched
}

TEST_F(ItemCellsFixture, TheEditViewDataIsSharedUnlessTheItemChoosesPropertiesPerRecord) {
  SetValues({"a", "b"});
  TkvCustomEditProperties* properties = item->CurrentProperties();
  bool created = false;
  TkvCustomEditViewData* lent = item->GetEditViewData(properties, created);
  EXPECT_TRUE(created) << "no shared one yet";
  EXPECT_EQ(lent->HostItem, item);
  item->ReleaseEditViewData(lent, created);
  EXPECT_EQ(item->CellStyle(), nullptr);

  item->CreateSharedEditViewData();
  EXPECT_EQ(item->GetEditViewData(properties, created), item->SharedEditViewData());
  EXPECT_FALSE(created);
  item->ReleaseEditViewData(item->SharedEditViewData(), created);
  EXPECT_NE(item->SharedEditViewData(), nullptr) << "the shared one stays";

  item->SetOnGetProperties(TkvGridGetPropertiesEvent::Function(
      [](TkvCustomGridTableItem*, TkvCustomGridRecord*, TkvCustomEditProperties*&) {}, this));
  lent = item->GetEditViewData(properties, created);
  EXPECT_TRUE(created);
  EXPECT_NE(lent, item->SharedEditViewData());

  // The view data's display texts pass the item's handler with the record.
  std::vector<int> records;
  item->SetOnGetDisplayText(TkvGridGetDisplayTextEvent::Function(
      [&](TkvCustomGridTableItem*, TkvCustomGridRecord* ARecord, String& AText) {
        records.push_back(ARecord->Index());
        AText += "!";
      },
      &records));
  lent->Data = Record(1);
  EXPECT_EQ(lent->DisplayValueToTextWithHook(Variant("b")), "b!");
  lent->Data = nullptr;
  EXPECT_EQ(lent->DisplayValueToTextWithHook(Variant("b")), "b") << "no record, no handler";
  EXPECT_EQ(records, std::vector<int>{1});
  item->ReleaseEditViewData(lent, created);
  item->FreeSharedEditViewData();
  EXPECT_EQ(item->CellStyle(), nullptr);
}

TEST_F(ItemCellsFixture, TheCellStyleShowsTheEditButtonsWhereTheOptionsSay) {
  struct Case {
    TkvGridItemShowEditButtons item;
    TkvGridShowEditButtons view;
    bool focused;
    bool shown;
  };
  const Case cases[] = {
      {isebAlways, gsebNever, false, true},          {isebNever, gsebAlways, true, false},
      {isebDefault, gsebAlways, false, true},        {isebDefault, gsebNever, true, false},
      {isebDefault, gsebForFocusedRecord, true, true}, {isebDefault, gsebForFocusedRecord, false, false},
  };
  TkvCustomEditStyle* style = item->AcquireCellStyle();
  TFont font;
  font.SetSize(13);
  TkvViewParams params;
  params.Color = clYellow;
  params.TextColor = clNavy;
  params.Font = &font;
  for (const Case& c : cases) {
    item->Options()->SetShowEditButtons(c.item);
    view->OptionsView()->SetShowEditButtons(c.view);
    style->SetHotTrack(false);
    item->InitStyle(style, params, c.focused);
    EXPECT_EQ(style->ButtonTransparency(), c.shown ? TkvEditButtonTransparency::ebtNone
                                                   : TkvEditButtonTransparency::ebtHideInactive)
        << c.item << " " << c.view << " " << c.focused;
    EXPECT_TRUE(style->HotTrack());
  }
  EXPECT_EQ(style->Color(), clYellow);
  EXPECT_EQ(style->TextColor(), clNavy);
  EXPECT_EQ(style->Font()->Size(), 13);
  item->ReleaseCellStyle();

  // An empty editor's height in the font, two more for the cell.
  item->SetPropertiesClass(TMeasuredProperties::StaticClass());
  TMeasuredViewData::constantWidth = 10;
  EXPECT_EQ(item->CalculateDefaultCellHeight(view->ViewInfo()->GetCanvas(), &font), 16 + 4 + 2);
  EXPECT_EQ(item->CellStyle(), nullptr);
}

TEST_F(ItemCellsFixture, FocusEditingAndTheEditValueGoThroughTheFocusedRecord) {
  TRecordingItem* second = static_cast<TRecordingItem*>(view->CreateItem());
  TRecordingItem* third = static_cast<TRecordingItem*>(view->CreateItem());
  item->SetPropertiesClass(TkvTextEditProperties::StaticClass());
  SetValues({"a", "b", "c"});

  // Without a focused record there is no value and nothing to edit.
  Variant value;
  item->GetEditValue(value);
  EXPECT_TRUE(VarIsNull(value));
  EXPECT_FALSE(item->CanEdit());

  second->SetFocused(true);
  EXPECT_TRUE(second->IsFocused());
  second->SetFocused(false);
  EXPECT_EQ(view->FocusedItem(), third) << "the next one that can take it";
  third->SetFocused(false);
  EXPECT_EQ(view->FocusedItem(), item) << "counted round from the start";
  second->Options()->SetFocusing(false);
  third->Options()->SetFocusing(false);
  item->SetFocused(false);
  EXPECT_EQ(view->FocusedItem(), nullptr) << "none can take it";
  second->SetFocused(true);
  EXPECT_EQ(view->FocusedItem(), nullptr) << "an item that cannot be focused";

  data->ChangeFocusedRowIndex(1);
  item->GetEditValue(value);
  EXPECT_EQ(value.AsString(), "b");
  EXPECT_EQ(item->GetFocusedCellViewInfo(), nullptr) << "the focused record is not shown";
  EXPECT_FALSE(item->CanEdit());

  TkvCustomGridRecordViewInfo otherRow(view->ViewInfo(), Record(0));
  TkvGridTableDataCellViewInfo other(&otherRow, item);
  TkvCustomGridRecordViewInfo focusedRow(view->ViewInfo(), Record(1));
  TkvGridTableDataCellViewInfo cell(&focusedRow, item);
  EXPECT_EQ(item->GetFocusedCellViewInfo(), &cell);
  struct Case {
    const char* what;
    std::function<void(bool)> set;
  };
  const Case cases[] = {
      {"the view's editing", [&](bool v) { view->OptionsData()->SetEditing(v); }},
      {"the item's editing", [&](bool v) { item->Options()->SetEditing(v); }},
      {"the item's focusing", [&](bool v) { item->Options()->SetFocusing(v); }},
  };
  EXPECT_TRUE(item->CanEdit());
  for (const Case& c : cases) {
    c.set(false);
    EXPECT_FALSE(item->CanEdit()) << c.what;
    c.set(true);
  }

  // The editor stays inside the view's content area or reaches out of it.
  view->ViewInfo()->SetContentBounds(TRect(0, 0, 100, 100));
  cell.SetBounds(TRect(10, 10, 90, 28));
  EXPECT_FALSE(item->IsEditPartlyOutside());
  cell.SetBounds(TRect(10, 90, 90, 108));
  EXPECT_TRUE(item->IsEditPartlyOutside());

  // The text editor hands over its text: an empty one is stored as Null.
  item->SetEditValue(Variant("neu"));
  EXPECT_EQ(data->GetEditValue(item->Index(), 0).AsString(), "neu");
  item->SetEditValue(Variant(""));
  EXPECT_TRUE(VarIsNull(data->GetEditValue(item->Index(), 0)));
}

TEST_F(ItemCellsFixture, ThePropertiesForEditingAndTheEditDataFollowThePropertiesInUse) {
  SetValues({"a", "b"});
  data->ChangeFocusedRowIndex(0);
  TkvMemoProperties memo(nullptr);
  std::vector<TkvCustomGridRecord*> asked;
  item->SetOnGetPropertiesForEdit(TkvGridGetPropertiesEvent::Function(
      [&](TkvCustomGridTableItem*, TkvCustomGridRecord* ARecord, TkvCustomEditProperties*& AProperties) {
        asked.push_back(ARecord);
        AProperties = &memo;
      },
      &asked));
  EXPECT_EQ(item->EditingProperties(), &memo);
  EXPECT_EQ(asked, std::vector<TkvCustomGridRecord*>{Record(0)});
  EXPECT_EQ(memo.DefaultValuesProvider(),
            static_cast<IkvEditDefaultValuesProvider*>(item->DataBinding()->DefaultValuesProvider()));
  EXPECT_EQ(item->GetPropertiesForRecordIndex(1), item->CurrentProperties()) << "without OnGetProperties";

  // What the in-place editor kept is cleared when the properties change, and
  // freed with the item.
  auto* editData = new TkvCustomEditData(nullptr);
  editData->SetCleared(false);
  item->EditData() = editData;
  item->SetPropertiesClass(TkvTextEditProperties::StaticClass());
  EXPECT_TRUE(editData->Cleared());
  memo.SetDefaultValuesProvider(nullptr);
  delete item;
}

}  // namespace
