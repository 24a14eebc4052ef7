// The view's filtering: the filter history's limits and visible entries, the
// entries an item's removal empties, the relayout when the history drop-down
// appears or goes, the choice of filter dialog (with stand-in dialogs, and
// with the editors' own by the filter's shape), the filter box's and popup's
// defaults and clamps, and the values older forms keep under the filtering
// options.
#include "grid/kvGridCustomTableView.h"

#include <gtest/gtest.h>

#include "editors/more/kvFilterDialog.h"
#include "platform/gui/Forms.h"

#include "tests/editors/more/ModalSteps.h"
#include "tests/grid/GridTestTableViews.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

struct FilteringFixture : ::testing::Test {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TTestTableView* view = NewTableView(grid.get(), "View");
  TTestItem* item = view->AddTestItem("Name");
  TkvCustomGridTableFiltering* filtering = view->Filtering();
  TkvGridFilterMRUItems* history = filtering->MRUItems();

  TkvDataFilterCriteria* Filter() const { return view->DataController()->Filter(); }

  // The current filter: Name = AValue (nothing for an empty text).
  void SetFilter(const String& AValue, TkvCustomGridTableItem* AItem = nullptr) {
    Filter()->Clear();
    if (!AValue.empty()) Filter()->AddItem(nullptr, AItem ? AItem : item, coEqual, Variant(AValue), AValue);
  }
  void Use(const String& AValue) {
    SetFilter(AValue);
    filtering->AddFilterToHistory(nullptr);
  }
  // The values of the entries, in history order.
  std::vector<String> Values(bool AVisible) const {
    std::vector<String> values;
    const int count = AVisible ? history->VisibleCount() : history->Count();
    for (int i = 0; i < count; ++i) {
      TkvGridFilterMRUItem* entry = AVisible ? history->VisibleItems(i) : history->Items(i);
      auto* condition = static_cast<TkvFilterCriteriaItem*>(entry->Filter()->Root()->Items(0));
      values.push_back(condition->Value().AsString());
    }
    return values;
  }
};

using Strings = std::vector<String>;

TEST_F(FilteringFixture, TheHistoryKeepsOneEntryMoreThanItShows) {
  EXPECT_EQ(filtering->MRUItemsListCount(), 10);
  EXPECT_EQ(history->MaxCount(), 11);
  filtering->SetMRUItemsListCount(2);
  for (const char* value : {"A", "B", "C", "D"}) Use(value);
  EXPECT_EQ(Values(false), (Strings{"D", "C", "B"}));
  // The current filter is not offered.
  EXPECT_EQ(Values(true), (Strings{"C", "B"}));
  SetFilter("B");
  EXPECT_EQ(Values(true), (Strings{"D", "C"}));

  filtering->SetMRUItemsListCount(0);
  EXPECT_EQ(history->MaxCount(), 0);
  for (int i = 0; i < 15; ++i) Use("V" + IntToStr(i));
  EXPECT_EQ(history->Count(), 18);

  filtering->SetMRUItemsListCount(-3);
  EXPECT_EQ(filtering->MRUItemsListCount(), 0);
}

TEST_F(FilteringFixture, AnEqualFilterMovesToTheFrontAndAnEmptyOneNeverEnters) {
  Use("A");
  Use("B");
  Use("A");
  EXPECT_EQ(Values(false), (Strings{"A", "B"}));
  SetFilter("");
  filtering->AddFilterToHistory(nullptr);
  EXPECT_EQ(history->Count(), 2);
  EXPECT_EQ(Values(true), (Strings{"A", "B"}));
  EXPECT_EQ(view->DataController()->Filters()->Count(), 2);  // one criteria per entry
}

TEST_F(FilteringFixture, RemovingTheItemAFilterNeedsDeletesTheEntry) {
  TTestItem* other = view->AddTestItem("Other");
  Use("A");
  SetFilter("X", other);
  filtering->AddFilterToHistory(nullptr);
  SetFilter("");
  ASSERT_EQ(history->Count(), 2);
  delete other;
  EXPECT_EQ(Values(false), (Strings{"A"}));
  EXPECT_EQ(Values(true), (Strings{"A"}));
}

TEST_F(FilteringFixture, TheHistoryDropDownAppearingOrGoingReLaysTheViewOut) {
  Use("A");  // the only entry is the current filter: nothing shown yet
  EXPECT_FALSE(filtering->HasVisibleMRUItems());
  view->changes.clear();
  Use("B");
  EXPECT_EQ(view->changes, std::vector<int>{2});
  view->changes.clear();
  Use("C");  // one shown entry more: no relayout
  EXPECT_EQ(view->changes, std::vector<int>{});
  EXPECT_TRUE(filtering->HasVisibleMRUItems());
  filtering->SetMRUItemsList(false);
  EXPECT_FALSE(filtering->HasVisibleMRUItems());
}

// The choice of dialog -------------------------------------------------------------

struct DialogCase {
  bool forItem, exceeds, dialogShowDone, customizationDone, confirm;
  const char* opened;  // "builder", "custom" or ""
};

class DialogChoice : public FilteringFixture, public ::testing::WithParamInterface<DialogCase> {
 protected:
  void SetUp() override { saved = GridFilterDialogs(); }
  void TearDown() override { GridFilterDialogs() = saved; }
  TkvGridFilterDialogs saved;
};

TEST_P(DialogChoice, TheDialogThatFitsOpens) {
  const DialogCase& c = GetParam();
  String opened;
  TkvFilterCriteria* shownCriteria = nullptr;
  String shownCaption;
  TkvGridFilterDialogs& dialogs = GridFilterDialogs();
  dialogs.FilterExceedsCustomDialog = [&](TkvFilterCriteria*) { return c.exceeds; };
  dialogs.ShowCustomFilterDialog = [&](TkvFilterCriteria* ACriteria, TObject* AItemLink, TkvCustomEditProperties*,
                                       TFont*, TkvLookAndFeel*, TkvValueTypeClass, const String& ACaption) {
    opened = "custom";
    shownCriteria = ACriteria;
    shownCaption = ACaption;
    EXPECT_EQ(AItemLink, item);
    if (c.confirm) ACriteria->AddItem(nullptr, item, coEqual, Variant("Z"), "Z");
    return c.confirm;
  };
  dialogs.ShowFilterBuilderDialog = [&](TComponent* ALink, TkvLookAndFeel*, TColor AColor, TFont*, const String&,
                                        const TNotifyEvent&, const TNotifyEvent& AApply) {
    opened = "builder";
    EXPECT_EQ(ALink, view);
    EXPECT_EQ(AColor, clDefault);
    if (c.confirm) {
      Filter()->AddItem(nullptr, item, coEqual, Variant("Y"), "Y");
      AApply(nullptr);
    }
    return c.confirm;
  };
  view->SetOnFilterDialogShow(TkvGridFilterDialogShowEvent::Function(
      [&](TkvCustomGridTableView*, TkvCustomGridTableItem*, bool& ADone) { ADone = c.dialogShowDone; }, &opened));
  view->SetOnFilterCustomization(TkvGridFilterCustomizationEvent::Function(
      [&](TkvCustomGridTableView*, bool& ADone) { ADone = c.customizationDone; }, &opened));
  item->SetAlternateCaption("Der Name");

  filtering->RunCustomizeDialog(c.forItem ? item : nullptr);

  EXPECT_EQ(opened, c.opened);
  const bool applied = c.confirm && !String(c.opened).empty();
  EXPECT_EQ(Filter()->Active(), applied);
  EXPECT_EQ(history->Count(), applied ? 1 : 0);
  if (opened == "custom") {
    EXPECT_EQ(shownCriteria, Filter());
    EXPECT_EQ(shownCaption, "Der Name");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialogChoice,
    ::testing::Values(DialogCase{false, false, false, false, true, "builder"},
                      DialogCase{true, true, false, false, true, "builder"},
                      DialogCase{true, false, false, false, true, "custom"},
                      DialogCase{true, false, false, false, false, "custom"},
                      DialogCase{false, false, false, false, false, "builder"},
                      // The view's handlers take the dialogs over.
                      DialogCase{true, false, true, false, true, ""},
                      DialogCase{false, false, true, false, true, ""},
                      DialogCase{false, false, false, true, true, ""},
                      DialogCase{true, true, false, true, true, ""},
                      DialogCase{true, false, false, true, true, "custom"}));

// The editors' own dialogs, shown through the scripted presenter.
TEST_F(FilteringFixture, TheEditorsDialogsOpenAndOnlyAConfirmedOneChangesTheFilter) {
  TModalStepsPresenter presenter;
  SetDialogPresenter(&presenter);
  SetFilter("A");
  struct Case {
    TkvCustomGridTableItem* item;
    TModalResult result;
    bool active;
    int history;
  };
  const Case cases[] = {
      {item, mrCancel, false, 0},
      {item, mrOk, true, 1},
      {nullptr, mrCancel, true, 1},  // the builder for the whole view, closed without a change
  };
  for (const Case& c : cases) {
    presenter.Run({[&c](TCustomForm* AForm) { AForm->SetModalResult(c.result); }});
    filtering->RunCustomizeDialog(c.item);
    Application->ProcessMessages();
    EXPECT_EQ(presenter.Done(), 1u) << c.result;
    EXPECT_EQ(Filter()->Active(), c.active) << c.result;
    EXPECT_EQ(history->Count(), c.history) << c.result;
  }
  EXPECT_EQ(Values(false), Strings{"A"});
  SetDialogPresenter(nullptr);
}

// The editors' dialogs themselves choose by the filter's shape.
TEST_F(FilteringFixture, TheFiltersShapeChoosesTheDialogAndTheItemsDialogReplacesOnlyItsConditions) {
  TTestItem* other = view->AddTestItem("Other");
  TModalStepsPresenter presenter;
  SetDialogPresenter(&presenter);
  auto condition = [](TkvFilterCriteriaItemList* AList, TObject* AItem, const char* AValue) {
    AList->AddItem(AItem, coEqual, Variant(AValue), AValue);
  };
  struct Case {
    const char* shape;
    std::function<void()> build;
    const char* opened;
  };
  const Case cases[] = {
      {"one OR-joined pair on the item",
       [&] {
         TkvFilterCriteriaItemList* pair = Filter()->Root()->AddItemList(cjOr);
         condition(pair, item, "A");
         condition(pair, item, "B");
       },
       "custom"},
      {"another item's condition beside the item's",
       [&] {
         condition(Filter()->Root(), item, "A");
         condition(Filter()->Root(), other, "X");
       },
       "custom"},
      {"an OR root",
       [&] {
         Filter()->Root()->SetBoolOperatorKind(cjOr);
         condition(Filter()->Root(), item, "A");
         condition(Filter()->Root(), other, "X");
       },
       "builder"},
      {"a nested list of three conditions",
       [&] {
         TkvFilterCriteriaItemList* list = Filter()->Root()->AddItemList(cjOr);
         for (const char* value : {"A", "B", "C"}) condition(list, item, value);
       },
       "builder"},
      {"the item in two top-level entries",
       [&] {
         condition(Filter()->Root(), item, "A");
         condition(Filter()->Root(), item, "B");
       },
       "builder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Filter()->Clear();
    c.build();
    String opened;
    presenter.Run({[&](TCustomForm* AForm) {
      opened = dynamic_cast<TkvFilterDialog*>(AForm) ? "custom" : "builder";
      AForm->SetModalResult(mrCancel);
    }});
    filtering->RunCustomizeDialog(item);
    Application->ProcessMessages();
    EXPECT_EQ(presenter.Done(), 1u);
    EXPECT_EQ(opened, c.opened);
  }

  // Confirmed, the item's dialog leaves the other item's condition alone.
  SetFilter("A");
  Filter()->AddItem(nullptr, other, coEqual, Variant("X"), "X");
  presenter.Run({[](TCustomForm* AForm) { AForm->SetModalResult(mrOk); }});
  filtering->RunCustomizeDialog(item);
  Application->ProcessMessages();
  ASSERT_EQ(presenter.Done(), 1u);
  EXPECT_TRUE(Filter()->Active());
  int others = 0, items = 0;
  for (int i = 0; i < Filter()->Root()->Count(); ++i) {
    auto* entry = dynamic_cast<TkvFilterCriteriaItem*>(Filter()->Root()->Items(i));
    if (!entry) continue;
    if (entry->GetItemLink() == other && entry->Value().AsString() == "X") ++others;
    if (entry->GetItemLink() == item) ++items;
  }
  EXPECT_EQ(others, 1);
  EXPECT_EQ(items, 1) << "the item's condition as the dialog showed it";
  SetDialogPresenter(nullptr);
}

// Options ---------------------------------------------------------------------------

TEST_F(FilteringFixture, TheFilterBoxAndPopupOptionsHaveTheirDefaultsAndClamps) {
  TkvGridFilterBox* box = view->FilterBox();
  EXPECT_TRUE(box->CustomizeDialog());
  EXPECT_EQ(box->MRUItemsListDropDownCount(), 0);
  EXPECT_EQ(box->Position(), fpBottom);
  EXPECT_EQ(box->Visible(), fvNonEmpty);
  TkvGridItemFilterPopupOptions* popup = filtering->ItemPopup();
  EXPECT_EQ(popup->ApplyMultiSelectChanges(), fpacImmediately);
  EXPECT_EQ(popup->DropDownWidth(), 0);
  EXPECT_EQ(popup->MaxDropDownItemCount(), 15);
  EXPECT_TRUE(popup->MultiSelect());
  EXPECT_FALSE(filtering->ItemFilteredItemsList());
  EXPECT_TRUE(filtering->ItemMRUItemsList());
  EXPECT_EQ(filtering->ItemMRUItemsListCount(), 5);
  EXPECT_TRUE(filtering->MRUItemsList());

  box->SetMRUItemsListDropDownCount(-1);
  popup->SetDropDownWidth(-2);
  popup->SetMaxDropDownItemCount(-3);
  filtering->SetItemMRUItemsListCount(-4);
  EXPECT_EQ(box->MRUItemsListDropDownCount(), 0);
  EXPECT_EQ(popup->DropDownWidth(), 0);
  EXPECT_EQ(popup->MaxDropDownItemCount(), 0);
  EXPECT_EQ(filtering->ItemMRUItemsListCount(), 0);

  // The kinds of change each setter reports.
  struct Case {
    std::function<void()> set;
    int kind;
  };
  const Case cases[] = {
      {[&] { box->SetCustomizeDialog(false); }, 1}, {[&] { box->SetPosition(fpTop); }, 1},
      {[&] { box->SetVisible(fvAlways); }, 2},      {[&] { box->SetMRUItemsListDropDownCount(4); }, 0},
      {[&] { filtering->SetMRUItemsList(false); }, 2}, {[&] { popup->SetMultiSelect(false); }, 0},
  };
  for (const Case& c : cases) {
    view->changes.clear();
    c.set();
    EXPECT_EQ(view->changes, std::vector<int>{c.kind});
  }

  TTestTableView* copy = NewTableView(grid.get(), "Copy");
  copy->Filtering()->Assign(filtering);
  copy->FilterBox()->Assign(box);
  EXPECT_FALSE(copy->Filtering()->MRUItemsList());
  EXPECT_FALSE(copy->Filtering()->ItemPopup()->MultiSelect());
  EXPECT_EQ(copy->FilterBox()->Position(), fpTop);
  EXPECT_EQ(copy->FilterBox()->Visible(), fvAlways);
  TStringList foreign;
  EXPECT_THROW(copy->FilterBox()->Assign(&foreign), EConvertError);
}

// What an older form writes under the filtering options.
class TOldFiltering : public TPersistent {
 public:
  std::vector<std::pair<String, String>> idents;
  std::vector<std::pair<String, int>> integers;
  void DefineProperties(TFiler* Filer) override {
    for (auto& [name, value] : idents)
      Filer->DefineProperty(name, TReaderProc(), [value](TWriter* w) { w->WriteIdent(value); }, true);
    for (auto& [name, value] : integers)
      Filer->DefineProperty(name, TReaderProc(), [value](TWriter* w) { w->WriteInteger(value); }, true);
  }
};

TEST_F(FilteringFixture, OlderFormValuesReachTheFilterBoxAndAnUnknownNameIsIgnored) {
  struct Case {
    const char* position;
    const char* visible;
    TkvGridFilterPosition wantPosition;
    TkvGridFilterVisible wantVisible;
  };
  const Case cases[] = {
      {"fpTop", "fvAlways", fpTop, fvAlways},
      {"fpSideways", "fvSometimes", fpTop, fvAlways},  // kept as they were
      {"fpBottom", "fvNever", fpBottom, fvNever},
  };
  for (const Case& c : cases) {
    TOldFiltering old;
    old.idents = {{"Position", c.position}, {"Visible", c.visible}};
    old.integers = {{"DropDownWidth", 120}, {"MaxDropDownCount", 9}, {"MRUItemsListDropDownCount", 4}};
    TMemoryStream stream;
    TWriter(&stream).WriteProperties(&old);
    stream.SetPosition(0);
    TReader(&stream).ReadProperties(filtering);
    EXPECT_EQ(view->FilterBox()->Position(), c.wantPosition) << c.position;
    EXPECT_EQ(view->FilterBox()->Visible(), c.wantVisible) << c.visible;
  }
  EXPECT_EQ(filtering->ItemPopup()->DropDownWidth(), 120);
  EXPECT_EQ(filtering->ItemPopup()->MaxDropDownItemCount(), 9);
  EXPECT_EQ(view->FilterBox()->MRUItemsListDropDownCount(), 4);
  // Nothing of it is written again.
  TMemoryStream written;
  TWriter(&written).WriteProperties(filtering);
  EXPECT_EQ(written.Size(), 1);
}

}  // namespace
