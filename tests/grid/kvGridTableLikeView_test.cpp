// The table-like view: item numbering, order and the data controller's fields
// in step with it, visibility and the focused item, the incremental search
// and its repainted cell, the pending group and sort indexes, items found by
// stored name and renamed with the view, settings and every event taken
// from another view by item ID, clone items, the events' default answers,
// what an item answers from its options, the view's and its editor's, and
// the selection drawing rules.
#include "grid/kvGridCustomTableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/rtl/SysUtils.h"

#include "tests/grid/GridTestTableViews.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

struct TableViewFixture : ::testing::Test {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TTestTableView* view = NewTableView(grid.get(), "View");

  // The grid's focused view is this view, or another one.
  void FocusView(bool AThisView) {
    if (!view->Level()) {
      NewLevel(grid->RootLevel(), view);
      NewLevel(grid->RootLevel(), other);
    }
    grid->SetFocusedView(AThisView ? static_cast<TkvCustomGridView*>(view) : other);
    ASSERT_EQ(view->IsFocusedView(), AThisView);
  }
  TTestView* other = NewView(grid.get(), "Other");
};

TEST_F(TableViewFixture, AddingAndRemovingTheNewestItemKeepsTheNumbering) {
  TTestItem* a = view->AddTestItem("A");
  TTestItem* b = view->AddTestItem("B");
  EXPECT_EQ(a->ID(), 0);
  EXPECT_EQ(b->ID(), 1);
  EXPECT_EQ(view->PeekNextItemID(), 2);

  delete view->AddTestItem();
  EXPECT_EQ(view->PeekNextItemID(), 2);

  delete a;  // not the newest: its ID is not handed out again
  EXPECT_EQ(view->PeekNextItemID(), 2);
  EXPECT_EQ(view->AddTestItem()->ID(), 2);
  EXPECT_EQ(view->FindItemByID(1), b);
  EXPECT_EQ(view->FindItemByName("B"), b);
  EXPECT_EQ(view->FindItemByName("b"), nullptr);

  view->ClearItems();
  EXPECT_EQ(view->ItemCount(), 0);
  EXPECT_EQ(view->AddTestItem()->ID(), 0);
}

TEST_F(TableViewFixture, AnItemJoinsVisibleWithAFieldAndABinding) {
  TTestItem* item = view->AddTestItem();
  EXPECT_TRUE(item->Visible());
  EXPECT_EQ(item->Index(), 0);
  EXPECT_EQ(item->VisibleIndex(), 0);
  ASSERT_NE(item->DataBinding(), nullptr);
  EXPECT_EQ(item->DataBinding()->GetValueTypeClass(), TkvStringValueType::StaticClass());
  EXPECT_EQ(view->DataController()->GetItemCount(), 1);
  EXPECT_EQ(view->DataController()->GetItemID(item), 0);
  // A second field for the same item is refused.
  EXPECT_THROW(view->DataController()->AddItem(item), EkvInvalidDataControllerOperation);
}

TEST_F(TableViewFixture, MovingAnItemClampsTheIndexAndTheFieldsFollow) {
  TTestItem* a = view->AddTestItem("A");
  TTestItem* b = view->AddTestItem("B");
  TTestItem* c = view->AddTestItem("C");
  TkvCustomDataController* data = view->DataController();
  data->SetRecordCount(1);
  data->SetValue(0, 0, Variant("a"));
  data->SetValue(0, 1, Variant("b"));
  data->SetValue(0, 2, Variant("c"));

  struct Case {
    TTestItem* item;
    int to;
    std::vector<TTestItem*> order;
  };
  const Case cases[] = {
      {a, 99, {b, c, a}},
      {a, -5, {a, b, c}},
      {c, 1, {a, c, b}},
      {c, 1, {a, c, b}},
  };
  for (const Case& cs : cases) {
    cs.item->SetIndex(cs.to);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(view->Items(i), cs.order[static_cast<size_t>(i)]) << cs.to;
      EXPECT_EQ(view->Items(i)->Index(), i);
      EXPECT_EQ(view->VisibleItems(i), cs.order[static_cast<size_t>(i)]);
    }
  }
  // The data controller's item indexes are the items' indexes.
  EXPECT_EQ(data->GetValue(0, 0).AsString(), "a");
  EXPECT_EQ(data->GetValue(0, 1).AsString(), "c");
  EXPECT_EQ(data->GetValue(0, 2).AsString(), "b");
}

TEST_F(TableViewFixture, HidingTheFocusedItemMovesTheFocus) {
  TTestItem* a = view->AddTestItem("A");
  TTestItem* b = view->AddTestItem("B");
  EXPECT_EQ(view->FocusedItem(), a);  // shown while none was focused

  a->SetVisible(false);
  EXPECT_EQ(a->VisibleIndex(), -1);
  EXPECT_EQ(b->VisibleIndex(), 0);
  EXPECT_EQ(view->FocusedItem(), b);

  b->Options()->SetFocusing(false);
  EXPECT_EQ(view->FocusedItem(), nullptr);
  a->SetVisible(true);
  EXPECT_EQ(view->FocusedItem(), a);
  EXPECT_TRUE(b->CanHide());
  b->SetVisible(false);
  EXPECT_FALSE(a->CanHide());  // the only visible item
}

TEST_F(TableViewFixture, GroupAndSortIndexesWaitUntilLoadingEnds) {
  TTestItem* items[3] = {view->AddTestItem(), view->AddTestItem(), view->AddTestItem()};
  view->BeginLoadingIndexes();
  const int groupIndexes[3] = {2, 0, 1};
  for (int i = 0; i < 3; ++i) items[i]->SetGroupIndex(groupIndexes[i]);
  items[2]->SetSortIndex(1);
  items[0]->SetSortIndex(0);
  EXPECT_EQ(items[0]->GroupIndex(), -1);
  view->EndLoadingIndexes();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i]->GroupIndex(), groupIndexes[i]);
  EXPECT_EQ(view->GroupedItemCount(), 3);
  EXPECT_EQ(view->GroupedItems(0), items[1]);
  EXPECT_EQ(items[0]->SortIndex(), 0);
  EXPECT_EQ(items[2]->SortIndex(), 1);
  EXPECT_EQ(view->SortedItems(1), items[2]);
  EXPECT_EQ(view->PendingGroupIndexes(), nullptr);
  // Grouped while applying: the remembered visibility stays as it was.
  EXPECT_FALSE(items[0]->WasVisibleBeforeGrouping());
}

TEST_F(TableViewFixture, GroupingAHiddenItemRemembersItWasHidden) {
  TTestItem* shown = view->AddTestItem();
  TTestItem* hidden = view->AddTestItem();
  hidden->SetVisible(false);
  shown->SetGroupIndex(0);
  hidden->SetGroupIndex(1);
  EXPECT_TRUE(shown->WasVisibleBeforeGrouping());
  EXPECT_FALSE(hidden->WasVisibleBeforeGrouping());
  shown->SetGroupIndex(-1);
  EXPECT_EQ(shown->GroupIndex(), -1);
  EXPECT_EQ(hidden->GroupIndex(), 0);
}

TEST_F(TableViewFixture, SettingsFromAViewWithFewerItemsKeepTheItemsMatchedByID) {
  TTestItem* a = view->AddTestItem("A");
  TTestItem* b = view->AddTestItem("B");
  view->AddTestItem("C");
  TTestTableView* source = NewTableView(grid.get(), "Source");
  source->AddTestItem()->SetCaption("first");
  source->AddTestItem()->SetCaption("second");
  source->Items(0)->SetIndex(1);  // ID 1 first, then ID 0

  int canFocusCalls = 0;
  bool handled = false;
  source->SetOnCanFocusRecord(TkvGridAllowRecordOperationEvent::Function(
      [&](TkvCustomGridTableView*, TkvCustomGridRecord*, bool&) { ++canFocusCalls; }, &canFocusCalls));
  source->SetOnTopRecordIndexChanged(TNotifyEvent::Function([&](TObject*) { handled = true; }, &handled));
  view->AssignSettings(source);

  ASSERT_EQ(view->ItemCount(), 2);
  EXPECT_EQ(view->Items(0), b);
  EXPECT_EQ(view->Items(1), a);
  EXPECT_EQ(b->Caption(), "second");
  EXPECT_EQ(a->Caption(), "first");
  EXPECT_EQ(view->PeekNextItemID(), source->PeekNextItemID());
  EXPECT_EQ(view->OnCanFocusRecord(), source->OnCanFocusRecord());
  EXPECT_TRUE(view->CanFocusRecord(nullptr));
  EXPECT_EQ(canFocusCalls, 1);
  view->DoTopRecordIndexChanged();
  EXPECT_TRUE(handled);
}

TEST_F(TableViewFixture, EventsAnswerTheirDefaultsWithoutHandlers) {
  TTestItem* item = view->AddTestItem();
  EXPECT_FALSE(view->DoFilterCustomization());
  EXPECT_FALSE(view->DoFilterDialogShow(item));
  EXPECT_TRUE(view->CanFocusRecord(nullptr));
  EXPECT_TRUE(view->CanSelectRecord(0));
  EXPECT_TRUE(view->DoEditing(item));
  EXPECT_FALSE(view->DoCellClick(nullptr, mbLeft, TShiftState()));

  view->changes.clear();
  const TkvGridEditingEvent deny = TkvGridEditingEvent::Function(
      [](TkvCustomGridTableView*, TkvCustomGridTableItem*, bool& AAllow) { AAllow = false; }, &view->changes);
  view->SetOnEditing(deny);
  view->SetOnEditing(deny);  // the same handler again changes nothing
  EXPECT_EQ(view->changes, std::vector<int>{0});
  EXPECT_FALSE(view->DoEditing(item));
}

TEST_F(TableViewFixture, TheItemsOfACloneAreTransient) {
  NewLevel(grid->RootLevel(), view);
  auto* clone = static_cast<TTestTableView*>(TTestTableView::StaticClass()->CreateClone(grid.get()));
  std::unique_ptr<TkvCustomGridView> owned(clone);
  EXPECT_TRUE(clone->IsTransient());
  EXPECT_TRUE(clone->AddTestItem()->IsTransient());
  EXPECT_FALSE(view->AddTestItem()->IsTransient());
}

// Two records "Anna" and "Bert" in AItem, searched incrementally.
TkvCustomDataController* SearchableRecords(TkvGrid* AGrid, TkvCustomGridTableView* AView, TTestItem* AItem) {
  NewLevel(AGrid->RootLevel(), AView);
  TkvCustomDataController* data = AView->DataController();
  data->Refresh();
  data->SetRecordCount(2);
  data->SetValue(0, AItem->Index(), Variant("Anna"));
  data->SetValue(1, AItem->Index(), Variant("Bert"));
  AView->OptionsBehavior()->SetIncSearch(true);
  return data;
}

TEST_F(TableViewFixture, HidingTheItemOfARunningSearchEndsTheSearch) {
  TTestItem* a = view->AddTestItem("A");
  TTestItem* b = view->AddTestItem("B");
  TkvCustomDataController* data = SearchableRecords(grid.get(), view, a);
  // Without cell selection no item is focused: the focus does not move
  // when the searched item goes.
  view->OptionsSelection()->SetCellSelect(false);
  ASSERT_EQ(view->FocusedItem(), nullptr);
  ASSERT_TRUE(data->Search()->Locate(a->Index(), "B"));
  b->SetVisible(false);
  EXPECT_TRUE(data->Search()->IsSearching()) << "another item going leaves it";
  b->SetVisible(true);
  EXPECT_TRUE(data->Search()->IsSearching());
  a->SetVisible(false);
  EXPECT_FALSE(data->Search()->IsSearching());
}

TEST_F(TableViewFixture, ItemsAreFoundByTheirStoredNamesAndRenamedWithTheView) {
  TTestItem* a = view->AddTestItem("ViewName");
  TTestItem* b = view->AddTestItem("Other");
  EXPECT_EQ(view->FindItemByStoringName("ViewName"), a) << "without a storing name: the component name";
  EXPECT_EQ(view->FindItemByStoringName("1"), nullptr);
  view->SetStoringName("Stored");
  EXPECT_EQ(view->FindItemByStoringName("1"), b) << "with one: the ID";
  EXPECT_EQ(view->FindItemByStoringName(""), nullptr);
  EXPECT_EQ(view->FindItemByStoringName("7"), nullptr);
  EXPECT_THROW(view->FindItemByStoringName("ViewName"), EConvertError);
  view->SetStoringName("");

  view->SetName("Orders");
  EXPECT_EQ(a->Name(), "OrdersName") << "the items named after the view follow it";
  EXPECT_EQ(b->Name(), "Other");
}

// One of the table-like view's events, set to a handler of the test's and
// compared between two views.
struct TViewEvent {
  const char* name;
  std::function<void(TkvCustomGridTableView*)> set;
  std::function<bool(TkvCustomGridTableView*, TkvCustomGridTableView*)> same;
};

template <class E>
TViewEvent ViewEvent(const char* AName, const E& (TkvCustomGridTableView::*AGet)() const,
                     void (TkvCustomGridTableView::*ASet)(E)) {
  return {AName, [AName, ASet](TkvCustomGridTableView* v) { (v->*ASet)(E::Function([](auto&&...) {}, AName)); },
          [AGet](TkvCustomGridTableView* x, TkvCustomGridTableView* y) { return (x->*AGet)() == (y->*AGet)(); }};
}

TEST_F(TableViewFixture, SettingsFromAnotherViewCopyEveryEvent) {
  using V = TkvCustomGridTableView;
  const TViewEvent events[] = {
      ViewEvent("OnCanFocusRecord", &V::OnCanFocusRecord, &V::SetOnCanFocusRecord),
      ViewEvent("OnCanSelectRecord", &V::OnCanSelectRecord, &V::SetOnCanSelectRecord),
      ViewEvent("OnCellClick", &V::OnCellClick, &V::SetOnCellClick),
      ViewEvent("OnCellDblClick", &V::OnCellDblClick, &V::SetOnCellDblClick),
      ViewEvent("OnCustomDrawCell", &V::OnCustomDrawCell, &V::SetOnCustomDrawCell),
      ViewEvent("OnCustomDrawPartBackground", &V::OnCustomDrawPartBackground, &V::SetOnCustomDrawPartBackground),
      ViewEvent("OnEditing", &V::OnEditing, &V::SetOnEditing),
      ViewEvent("OnEditChanged", &V::OnEditChanged, &V::SetOnEditChanged),
      ViewEvent("OnEditKeyDown", &V::OnEditKeyDown, &V::SetOnEditKeyDown),
      ViewEvent("OnEditKeyPress", &V::OnEditKeyPress, &V::SetOnEditKeyPress),
      ViewEvent("OnEditKeyUp", &V::OnEditKeyUp, &V::SetOnEditKeyUp),
      ViewEvent("OnEditValueChanged", &V::OnEditValueChanged, &V::SetOnEditValueChanged),
      ViewEvent("OnFilterControlDialogShow", &V::OnFilterControlDialogShow, &V::SetOnFilterControlDialogShow),
      ViewEvent("OnFilterCustomization", &V::OnFilterCustomization, &V::SetOnFilterCustomization),
      ViewEvent("OnFilterDialogShow", &V::OnFilterDialogShow, &V::SetOnFilterDialogShow),
      ViewEvent("OnFocusedItemChanged", &V::OnFocusedItemChanged, &V::SetOnFocusedItemChanged),
      ViewEvent("OnFocusedRecordChanged", &V::OnFocusedRecordChanged, &V::SetOnFocusedRecordChanged),
      ViewEvent("OnGetCellHeight", &V::OnGetCellHeight, &V::SetOnGetCellHeight),
      ViewEvent("OnGetDragDropText", &V::OnGetDragDropText, &V::SetOnGetDragDropText),
      ViewEvent("OnInitFilteringDateRanges", &V::OnInitFilteringDateRanges, &V::SetOnInitFilteringDateRanges),
      ViewEvent("OnInitGroupingDateRanges", &V::OnInitGroupingDateRanges, &V::SetOnInitGroupingDateRanges),
      ViewEvent("OnInitEdit", &V::OnInitEdit, &V::SetOnInitEdit),
      ViewEvent("OnSelectionChanged", &V::OnSelectionChanged, &V::SetOnSelectionChanged),
      ViewEvent("OnTopRecordIndexChanged", &V::OnTopRecordIndexChanged, &V::SetOnTopRecordIndexChanged),
  };
  TTestTableView* source = NewTableView(grid.get(), "Source");
  for (const TViewEvent& e : events) e.set(source);
  for (const TViewEvent& e : events) EXPECT_FALSE(e.same(view, source)) << e.name;
  view->AssignSettings(source);
  for (const TViewEvent& e : events) EXPECT_TRUE(e.same(view, source)) << e.name;
  // Taken again, nothing is new: no setter reports a change.
  view->changes.clear();
  for (const TViewEvent& e : events) e.set(view);
  EXPECT_EQ(view->changes, std::vector<int>{});
}

TEST_F(TableViewFixture, AnItemsAnswersJoinItsOptionsTheViewsAndItsEditors) {
  using TSet = std::function<void(TTestTableView*, TTestItem*)>;
  using TAnswer = std::function<bool(TTestItem*)>;
  const TSet none = [](TTestTableView*, TTestItem*) {};
  const TAnswer filters = [](TTestItem* i) { return i->CanFilter(false); };
  const TAnswer filtersInPopup = [](TTestItem* i) { return i->CanFilter(true); };
  const TAnswer inBuilder = [](TTestItem* i) { return i->CanFilterInBuilder(); };
  const TAnswer sorts = [](TTestItem* i) { return i->CanSort(); };
  const TAnswer groups = [](TTestItem* i) { return i->CanGroup(); };
  const TAnswer moves = [](TTestItem* i) { return i->CanMove(); };
  const TAnswer hides = [](TTestItem* i) { return i->CanHide(); };
  const TAnswer searches = [](TTestItem* i) { return i->CanIncSearch(); };
  const TAnswer focuses = [](TTestItem* i) { return i->CanFocus(nullptr); };
  const TAnswer multiSelectPopup = [](TTestItem* i) { return i->IsFilterPopupMultiSelect(); };
  const TAnswer history = [](TTestItem* i) { return i->HasFilterMRUItems(); };
  const TAnswer filteredList = [](TTestItem* i) { return i->UsesFilteredItemsList(); };
  const TAnswer byDate = [](TTestItem* i) { return i->IsFilteringByDateOnly(); };
  const TAnswer dateFilters = [](TTestItem* i) { return i->UsesDateTimeFilters(false); };
  const TAnswer relativeFilters = [](TTestItem* i) { return i->UsesDateTimeFilters(true); };
  const TSet dates = [](TTestTableView*, TTestItem* i) {
    i->DataBinding()->SetValueTypeClass(TkvDateTimeValueType::StaticClass());
  };
  struct Case {
    const char* what;
    TSet set;
    TAnswer answer;
    bool expected;
  };
  const Case cases[] = {
      {"a text item filters", none, filters, true},
      {"and in its popup", none, filtersInPopup, true},
      {"and in the builder", none, inBuilder, true},
      {"its Filtering off", [](auto*, TTestItem* i) { i->Options()->SetFiltering(false); }, inBuilder, false},
      {"the view's column filtering off: no popup",
       [](TTestTableView* v, auto*) { v->OptionsCustomize()->SetItemFiltering(false); }, filtersInPopup, false},
      {"the view's column filtering off: the builder still",
       [](TTestTableView* v, auto*) { v->OptionsCustomize()->SetItemFiltering(false); }, inBuilder, true},
      {"its FilteringPopup off", [](auto*, TTestItem* i) { i->Options()->SetFilteringPopup(false); }, filtersInPopup,
       false},
      {"sorts", none, sorts, true},
      {"its Sorting off", [](auto*, TTestItem* i) { i->Options()->SetSorting(false); }, sorts, false},
      {"the view's column sorting off", [](TTestTableView* v, auto*) { v->OptionsCustomize()->SetItemSorting(false); },
       sorts, false},
      {"groups", none, groups, true},
      {"its Grouping off", [](auto*, TTestItem* i) { i->Options()->SetGrouping(false); }, groups, false},
      {"the view's column grouping off",
       [](TTestTableView* v, auto*) { v->OptionsCustomize()->SetItemGrouping(false); }, groups, false},
      {"moves and hides", none, hides, true},
      {"its Moving off", [](auto*, TTestItem* i) { i->Options()->SetMoving(false); }, moves, false},
      {"the view's column moving off: no hiding",
       [](TTestTableView* v, auto*) { v->OptionsCustomize()->SetItemMoving(false); }, hides, false},
      {"no incremental search without the view's option", none, searches, false},
      {"with it", [](TTestTableView* v, auto*) { v->OptionsBehavior()->SetIncSearch(true); }, searches, true},
      {"but its own off",
       [](TTestTableView* v, TTestItem* i) {
         v->OptionsBehavior()->SetIncSearch(true);
         i->Options()->SetIncSearch(false);
       },
       searches, false},
      {"focusable with cell selection", none, focuses, true},
      {"not without", [](TTestTableView* v, auto*) { v->OptionsSelection()->SetCellSelect(false); }, focuses, false},
      {"nor with its Focusing off", [](auto*, TTestItem* i) { i->Options()->SetFocusing(false); }, focuses, false},
      {"nor hidden", [](auto*, TTestItem* i) { i->SetVisible(false); }, focuses, false},
      {"a multi-select popup", none, multiSelectPopup, true},
      {"the view's popup single-select",
       [](TTestTableView* v, auto*) { v->Filtering()->ItemPopup()->SetMultiSelect(false); }, multiSelectPopup, false},
      {"its own single-select", [](auto*, TTestItem* i) { i->Options()->SetFilteringPopupMultiSelect(false); },
       multiSelectPopup, false},
      {"no value history beside a multi-select popup", none, history, false},
      {"a history with a single-select popup",
       [](TTestTableView* v, auto*) { v->Filtering()->ItemPopup()->SetMultiSelect(false); }, history, true},
      {"none with the view's history off",
       [](TTestTableView* v, auto*) {
         v->Filtering()->ItemPopup()->SetMultiSelect(false);
         v->Filtering()->SetItemMRUItemsList(false);
       },
       history, false},
      {"none with its own off",
       [](TTestTableView* v, TTestItem* i) {
         v->Filtering()->ItemPopup()->SetMultiSelect(false);
         i->Options()->SetFilteringMRUItemsList(false);
       },
       history, false},
      {"all values by default", none, filteredList, false},
      {"only filtered ones with the view's option",
       [](TTestTableView* v, auto*) { v->Filtering()->SetItemFilteredItemsList(true); }, filteredList, true},
      {"but not with its own off",
       [](TTestTableView* v, TTestItem* i) {
         v->Filtering()->SetItemFilteredItemsList(true);
         i->Options()->SetFilteringFilteredItemsList(false);
       },
       filteredList, false},
      {"dates filter with their time by default", dates, byDate, false},
      {"by the day with the view's IgnoreTimeForFiltering",
       [&](TTestTableView* v, TTestItem* i) {
         dates(v, i);
         v->DateTimeHandling()->SetIgnoreTimeForFiltering(true);
       },
       byDate, true},
      {"but not with the item's off",
       [&](TTestTableView* v, TTestItem* i) {
         dates(v, i);
         v->DateTimeHandling()->SetIgnoreTimeForFiltering(true);
         i->Options()->SetIgnoreTimeForFiltering(false);
       },
       byDate, false},
      {"a text item never by the day",
       [](TTestTableView* v, auto*) { v->DateTimeHandling()->SetIgnoreTimeForFiltering(true); }, byDate, false},
      {"no date filters without months or years", dates, dateFilters, false},
      {"months",
       [&](TTestTableView* v, TTestItem* i) {
         dates(v, i);
         v->DateTimeHandling()->SetFilters({dtfMonths});
       },
       dateFilters, true},
      {"months are no relative filters",
       [&](TTestTableView* v, TTestItem* i) {
         dates(v, i);
         v->DateTimeHandling()->SetFilters({dtfMonths});
       },
       relativeFilters, false},
      {"weeks are",
       [&](TTestTableView* v, TTestItem* i) {
         dates(v, i);
         v->DateTimeHandling()->SetFilters({dtfRelativeWeeks});
       },
       relativeFilters, true},
      {"a handler of the view's makes date filters",
       [&](TTestTableView* v, TTestItem* i) {
         dates(v, i);
         v->SetOnInitFilteringDateRanges(
             TkvGridInitDateRangesEvent::Function([](auto&&...) {}, "dates"));
       },
       dateFilters, true},
      {"a text item has none",
       [](TTestTableView* v, auto*) { v->DateTimeHandling()->SetFilters({dtfMonths, dtfRelativeDays}); },
       dateFilters, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestTableView* v = NewTableView(grid.get());
    TTestItem* item = v->AddTestItem();
    v->AddTestItem();
    c.set(v, item);
    EXPECT_EQ(c.answer(item), c.expected);
  }
}

// Records that note which of their cells were to be repainted.
class TNotingRecord : public TTestRecord {
  DECLARE_CLASS(TNotingRecord, TTestRecord)
 public:
  using TTestRecord::TTestRecord;
  static std::vector<TkvCustomGridTableItem*>* invalidated;
  void Invalidate(TkvCustomGridTableItem* AItem) override {
    if (invalidated) invalidated->push_back(AItem);
    TTestRecord::Invalidate(AItem);
  }
};
IMPLEMENT_CLASS(TNotingRecord)
std::vector<TkvCustomGridTableItem*>* TNotingRecord::invalidated = nullptr;

class TNotingViewData : public TkvCustomGridTableViewData {
  DECLARE_CLASS(TNotingViewData, TkvCustomGridTableViewData)
 public:
  using TkvCustomGridTableViewData::TkvCustomGridTableViewData;
  TkvCustomGridRecordClass GetRecordClass(const TkvRowInfo&) override { return TNotingRecord::StaticClass(); }
};
IMPLEMENT_CLASS(TNotingViewData)

class TNotingView : public TkvCustomGridTableView {
  DECLARE_CLASS(TNotingView, TkvCustomGridTableView)
 public:
  static TkvGridViewClasses Classes() {
    TkvGridViewClasses classes = TestTableViewClasses();
    classes.ViewData = TNotingViewData::StaticClass();
    return classes;
  }
  TNotingView(TkvControl* AGrid, bool AAssignOwner) : TkvCustomGridTableView(AGrid, AAssignOwner, Classes()) {}
  TkvCustomGridTableItemClass GetItemClass() const override { return TTestItem::StaticClass(); }
  TTestItem* AddTestItem(const String& AName) {
    auto* item = static_cast<TTestItem*>(CreateItem());
    item->SetName(AName);
    return item;
  }
};
IMPLEMENT_CLASS(TNotingView)

TEST(TableViewSearch, TheSearchedCellOfTheFocusedRecordIsRepaintedAsTheSearchGoesOn) {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  auto* view = NewComponent<TNotingView>(static_cast<TkvControl*>(grid.get()), false);
  ASSERT_NE(dynamic_cast<TNotingViewData*>(view->ViewData()), nullptr);
  TTestItem* searched = view->AddTestItem("Searched");
  TTestItem* option = view->AddTestItem("Option");
  TkvCustomDataController* data = SearchableRecords(grid.get(), view, searched);
  // With cell selection the focused item is searched, whatever the option names.
  view->OptionsBehavior()->SetIncSearchItem(option);
  view->SetFocusedItem(searched);
  data->ChangeFocusedRowIndex(1);
  ASSERT_NE(view->GetRecordByIndex(1), nullptr);
  std::vector<TkvCustomGridTableItem*> invalidated;
  TNotingRecord::invalidated = &invalidated;
  ASSERT_TRUE(data->Search()->Locate(searched->Index(), "B"));
  EXPECT_NE(std::find(invalidated.begin(), invalidated.end(), searched), invalidated.end());
  EXPECT_EQ(std::find(invalidated.begin(), invalidated.end(), option), invalidated.end());
  invalidated.clear();
  data->Search()->Cancel();
  EXPECT_NE(std::find(invalidated.begin(), invalidated.end(), searched), invalidated.end()) << "and when it ends";
  TNotingRecord::invalidated = nullptr;
}

TEST_F(TableViewFixture, AClonesItemHasThePatternsItemOfItsIDAsItsDesignObject) {
  NewLevel(grid->RootLevel(), view);
  TTestItem* patternItem = view->AddTestItem();
  auto* clone = static_cast<TTestTableView*>(TTestTableView::StaticClass()->CreateClone(grid.get()));
  std::unique_ptr<TkvCustomGridView> owned(clone);
  view->AddClone(clone);
  TTestItem* cloneItem = clone->AddTestItem();
  ASSERT_EQ(cloneItem->ID(), patternItem->ID());
  EXPECT_EQ(clone->Controller()->GetDesignObject(cloneItem), patternItem);
  EXPECT_EQ(clone->Controller()->GetDesignObject(clone), view) << "the base's answer for the rest";
  EXPECT_EQ(view->Controller()->GetDesignObject(patternItem), patternItem);
  TTestItem* onlyInClone = clone->AddTestItem();
  EXPECT_EQ(clone->Controller()->GetDesignObject(onlyInClone), onlyInClone) << "no item of that ID";
  view->RemoveClone(clone);
}

// Selection drawing rules ----------------------------------------------------------

struct SelectionCase {
  bool cellSelect, invertSelect, multiSelect, focusedItem, recordFocused, editing;
  bool cellSelected;
};

class SelectionRules : public TableViewFixture, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionRules, TheCellCountsAsSelected) {
  const SelectionCase& c = GetParam();
  TTestItem* a = view->AddTestItem();
  TTestItem* b = view->AddTestItem();
  FocusView(true);
  view->DataController()->SetRecordCount(2);
  view->DataController()->ChangeFocusedRowIndex(0);
  view->OptionsSelection()->SetCellSelect(c.cellSelect);
  view->OptionsSelection()->SetInvertSelect(c.invertSelect);
  view->OptionsSelection()->SetMultiSelect(c.multiSelect);
  view->SetFocusedItem(a);
  view->cellEditing = c.editing;
  TkvCustomGridTableItem* item = c.focusedItem ? a : b;
  TkvCustomGridRecord* record = view->GetRecordByIndex(c.recordFocused ? 0 : 1);
  ASSERT_NE(record, nullptr);
  TkvCustomGridCellViewInfo* cell = c.editing ? reinterpret_cast<TkvCustomGridCellViewInfo*>(this) : nullptr;
  EXPECT_EQ(view->IsRecordCellSelected(record, item, cell, false), c.cellSelected);
}

INSTANTIATE_TEST_SUITE_P(
    TruthTable, SelectionRules,
    ::testing::Values(
        // Without cell selection every cell of a selected record is selected.
        SelectionCase{false, false, false, false, false, false, true},
        SelectionCase{false, false, false, true, true, true, true},
        // Inverted: everything but the focused cell.
        SelectionCase{true, true, false, true, true, false, false},
        SelectionCase{true, true, false, false, true, false, true},
        SelectionCase{true, true, false, true, false, false, true},
        // Not inverted: the focused cell, or every cell with multi-select.
        SelectionCase{true, false, false, true, true, false, true},
        SelectionCase{true, false, false, false, true, false, false},
        SelectionCase{true, false, true, false, true, false, true},
        // A cell being edited never counts.
        SelectionCase{true, false, true, true, true, true, false},
        SelectionCase{true, false, false, true, true, true, false}));

TEST_F(TableViewFixture, ADrawnSelectionNeedsASelectedRecordAndAShownSelection) {
  TTestItem* item = view->AddTestItem();
  FocusView(true);
  view->DataController()->SetRecordCount(2);
  view->DataController()->ChangeFocusedRowIndex(0);
  view->OptionsSelection()->SetCellSelect(false);
  struct Case {
    bool selected, focusedView, multiSelect, hasFocus, hideSelection, drawn;
  };
  const Case cases[] = {
      {true, true, false, true, false, true},    {false, true, false, true, false, false},
      {true, false, false, true, false, false},  {true, false, true, true, false, true},
      {true, true, false, false, false, true},   {true, true, false, false, true, false},
      {true, true, false, true, true, true},     {false, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    FocusView(c.focusedView);
    view->OptionsSelection()->SetMultiSelect(c.multiSelect);
    if (c.multiSelect) view->DataController()->SelectRow(0, true);
    view->controlFocused = c.hasFocus;
    view->OptionsSelection()->SetHideSelection(c.hideSelection);
    // Row 0 is focused (and so selected); row 1 is not.
    TkvCustomGridRecord* record = view->GetRecordByIndex(c.selected ? 0 : 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(view->IsCellDrawnSelected(record, item, nullptr, false), c.drawn)
        << c.selected << c.focusedView << c.multiSelect << c.hasFocus << c.hideSelection;
  }
  EXPECT_FALSE(view->IsCellDrawnSelected(nullptr, item, nullptr, false));
  // A record dragged over is drawn selected whatever the selection.
  view->TableController()->SetDragHighlightedRecord(view->GetRecordByIndex(1));
  EXPECT_TRUE(view->IsCellDrawnSelected(view->GetRecordByIndex(1), item, nullptr, false));
}

}  // namespace
