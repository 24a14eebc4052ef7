// The table-like view: item numbering, order and the data controller's fields
// in step with it, visibility and the focused item, the pending group and
// sort indexes, settings taken from another view by item ID, clone items,
// the events' default answers and the selection drawing rules.
#include "grid/kvGridCustomTableView.h"

#include <gtest/gtest.h>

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
