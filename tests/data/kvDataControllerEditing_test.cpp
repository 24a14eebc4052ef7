// The controller's edit cycle (edit, insert, append, post, cancel, delete,
// the new item row), its rows, focus and selection, the incremental filter,
// text search, bookmarks and the incremental search.
#include "data/kvData.h"

#include <gtest/gtest.h>

namespace {

struct EditFixture : ::testing::Test {
  TComponent owner{nullptr};
  TkvDataController controller{&owner};
  std::vector<String> events;

  // One integer and one string item; the integer holds the record's number.
  void SetUpRecords(int count) {
    controller.AddItem(nullptr);
    controller.SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
    controller.AddItem(nullptr);
    controller.SetValueTypeClass(1, TkvStringValueType::StaticClass());
    controller.BeginUpdate();
    controller.SetRecordCount(count);
    for (int r = 0; r < count; ++r) controller.SetValue(r, 0, Variant(r * 10));
    controller.EndUpdate();
  }
  void SetTexts(std::initializer_list<const char*> texts) {
    controller.BeginUpdate();
    controller.SetRecordCount(static_cast<int>(texts.size()));
    int r = 0;
    for (const char* t : texts) controller.SetValue(r++, 1, Variant(t));
    controller.EndUpdate();
  }
  void LogEvents() {
    auto notify = [this](const char* name) {
      return TkvDataControllerNotifyEvent::Function([this, name](TkvCustomDataController*) { events.push_back(name); },
                                                   &owner);
    };
    controller.SetOnBeforeInsert(notify("BeforeInsert"));
    controller.SetOnAfterInsert(notify("AfterInsert"));
    controller.SetOnBeforePost(notify("BeforePost"));
    controller.SetOnAfterPost(notify("AfterPost"));
    controller.SetOnBeforeCancel(notify("BeforeCancel"));
    controller.SetOnAfterCancel(notify("AfterCancel"));
    controller.SetOnAfterDelete(notify("AfterDelete"));
    controller.SetOnNewRecord(TkvDataDetailExpandedEvent::Function(
        [this](TkvCustomDataController*, int r) { events.push_back("NewRecord " + IntToStr(r)); }, &owner));
    controller.SetOnBeforeDelete(TkvDataDetailExpandedEvent::Function(
        [this](TkvCustomDataController*, int r) { events.push_back("BeforeDelete " + IntToStr(r)); }, &owner));
  }
  std::vector<int> Column0() const {
    std::vector<int> out;
    for (int r = 0; r < controller.GetRecordCount(); ++r) {
      const Variant v = controller.GetValue(r, 0);
      out.push_back(VarIsNull(v) ? -1 : v.AsInteger());
    }
    return out;
  }
  int FocusedValue() const {
    const int r = controller.GetFocusedRecordIndex();
    return r < 0 ? -2 : (VarIsNull(controller.GetValue(r, 0)) ? -1 : controller.GetValue(r, 0).AsInteger());
  }
};

}  // namespace

// The edit states and the events, step by step.
TEST_F(EditFixture, EditStatesAndEventOrder) {
  SetUpRecords(3);
  LogEvents();
  controller.ChangeFocusedRowIndex(1);
  struct Step {
    const char* what;
    std::function<void()> run;
    TkvDataControllerEditStates state;
    std::vector<String> events;
    std::vector<int> values;
  };
  const std::vector<Step> steps = {
      {"edit", [&] { controller.Edit(); }, {desEditing}, {}, {0, 10, 20}},
      {"value", [&] { controller.SetEditValue(0, Variant(11), 0); }, TkvDataControllerEditStates{desEditing, desChanging, desModified}, {},
       {0, 11, 20}},
      {"cancel restores", [&] { controller.Cancel(); }, {}, {"BeforeCancel", "AfterCancel"}, {0, 10, 20}},
      {"edit again", [&] { controller.Edit(); }, {desEditing}, {}, {0, 10, 20}},
      {"value", [&] { controller.SetEditValue(0, Variant(12), 0); }, TkvDataControllerEditStates{desEditing, desChanging, desModified}, {},
       {0, 12, 20}},
      {"post keeps", [&] { controller.Post(); }, {}, {"BeforePost", "AfterPost"}, {0, 12, 20}},
      {"insert", [&] { controller.Insert(); }, {desInserting}, {"BeforeInsert", "NewRecord 1", "AfterInsert"},
       {0, -1, 12, 20}},
      {"insert again reuses the new record", [&] { controller.Insert(); }, {desInserting}, {}, {0, -1, 12, 20}},
      {"post of an untouched insert cancels it", [&] { controller.Post(); }, {}, {"BeforeCancel", "AfterCancel"},
       {0, 12, 20}},
      {"append", [&] { controller.Append(); }, {desInserting}, {"BeforeInsert", "NewRecord 3", "AfterInsert"},
       {0, 12, 20, -1}},
      {"value", [&] { controller.SetEditValue(0, Variant(30), 0); }, TkvDataControllerEditStates{desInserting, desChanging, desModified}, {},
       {0, 12, 20, 30}},
      {"post", [&] { controller.Post(); }, {}, {"BeforePost", "AfterPost"}, {0, 12, 20, 30}},
      {"delete", [&] { controller.DeleteFocused(); }, {}, {"BeforeDelete 3", "AfterDelete"}, {0, 12, 20}},
  };
  for (const Step& step : steps) {
    events.clear();
    step.run();
    EXPECT_EQ(controller.GetEditState(), step.state) << step.what;
    EXPECT_EQ(events, step.events) << step.what;
    EXPECT_EQ(Column0(), step.values) << step.what;
  }
  EXPECT_EQ(controller.Provider()->SavedRecordIndex(), 0);
  EXPECT_EQ(controller.DataStorage()->InternalRecordCount() == 0 ||
                !controller.DataStorage()->HasBuffer(-1),
            true);
}

TEST_F(EditFixture, InsertAndAppendPlaces) {
  SetUpRecords(0);
  controller.Insert();
  EXPECT_EQ(controller.GetRecordCount(), 1);
  EXPECT_EQ(controller.GetFocusedRecordIndex(), 0);
  controller.Cancel();
  EXPECT_EQ(controller.GetRecordCount(), 0);
  EXPECT_EQ(controller.GetFocusedRecordIndex(), -1);
  controller.Append();
  EXPECT_EQ(controller.Provider()->EditingRecordIndex(), 0);
  EXPECT_EQ(controller.Provider()->RecordBefore(), -1);
  EXPECT_EQ(controller.GetFocusedRecordIndex(), 0);
  controller.Cancel();

  controller.SetRecordCount(0);
  SetUpRecords(0);
  controller.BeginUpdate();
  controller.SetRecordCount(8);
  for (int r = 0; r < 8; ++r) controller.SetValue(r, 0, Variant(r));
  controller.EndUpdate();
  controller.ChangeFocusedRecordIndex(5);
  controller.Insert();
  EXPECT_EQ(controller.Provider()->EditingRecordIndex(), 5);
  EXPECT_EQ(controller.Provider()->RecordAfter(), 6);
  EXPECT_TRUE(VarIsNull(controller.GetValue(5, 0)));
  EXPECT_EQ(controller.GetFocusedRecordIndex(), 5);
  controller.Cancel();
  EXPECT_EQ(controller.GetRecordCount(), 8);
}

TEST_F(EditFixture, InsertClearsAMultiSelectionAppendKeepsIt) {
  SetUpRecords(4);
  controller.SetMultiSelect(true);
  controller.SelectRowRange(0, 1);
  controller.Append();
  EXPECT_EQ(controller.GetSelectedCount(), 2);
  controller.Cancel();
  controller.SelectRowRange(0, 1);
  controller.Insert();
  EXPECT_EQ(controller.GetSelectedCount(), 0);
  controller.Cancel();
}

TEST_F(EditFixture, EditValuesFromEditorsAndImmediatePost) {
  SetUpRecords(2);
  controller.SetValue(0, 1, Variant("text"));
  controller.ChangeFocusedRowIndex(0);
  EXPECT_TRUE(controller.SetEditValue(1, Variant(""), 1));  // an editor's empty text
  EXPECT_TRUE(VarIsNull(controller.GetValue(0, 1)));
  EXPECT_TRUE(VarIsNull(controller.GetEditValue(1, 0)));
  controller.Post();
  controller.SetEditValue(1, Variant(""), 0);  // a value, not an editor's text
  EXPECT_EQ(controller.GetValue(0, 1).AsString(), "");
  controller.Post();

  controller.SetOptions(controller.Options() + TkvDataControllerOptions{dcoImmediatePost});
  controller.SetEditValue(0, Variant(5), 0);
  EXPECT_TRUE(controller.GetEditState().Empty());
  EXPECT_EQ(controller.GetValue(0, 0).AsInteger(), 5);

  // Without a focused row there is no record to edit.
  controller.ChangeFocusedRowIndex(-1);
  EXPECT_THROW(controller.GetEditValue(0, 0), EkvInvalidDataControllerOperation);
  EXPECT_EQ(controller.GetEditOperations(),
            (TkvDataControllerEditOperations{deoAppend, deoDelete, deoEdit, deoInsert, deoShowEditor}));
}

// A provider that follows an outside current record, without and with a focus of its own.
class TTrackingProvider : public TkvCustomDataProvider {
  DECLARE_CLASS(TTrackingProvider, TkvCustomDataProvider)
 public:
  using TkvCustomDataProvider::TkvCustomDataProvider;
  bool TracksCurrentRecord() const override { return true; }
  bool CanModify() const override { return false; }
};
IMPLEMENT_CLASS(TTrackingProvider)

class TOwnFocusProvider : public TTrackingProvider {
  DECLARE_CLASS(TOwnFocusProvider, TTrackingProvider)
 public:
  using TTrackingProvider::TTrackingProvider;
  bool HasOwnFocus() const override { return true; }
};
IMPLEMENT_CLASS(TOwnFocusProvider)

class TTrackingController : public TkvDataController {
 public:
  TTrackingController(TComponent* AOwner, TkvCustomDataProviderClass AProviderClass)
      : TkvDataController(AOwner), fProviderClass(AProviderClass) {
    RecreateProvider();
  }
  TkvCustomDataProviderClass GetDataProviderClass() const override { return fProviderClass; }

 private:
  TkvCustomDataProviderClass fProviderClass;
};

TEST(EditOperations, ByProvider) {
  auto bits = [](const TkvDataControllerEditOperations& AOps) { return unsigned(AOps.Bits()); };
  EXPECT_EQ(bits({deoAppend}), 1u);
  EXPECT_EQ(bits({deoDelete}), 2u);
  EXPECT_EQ(bits({deoEdit}), 4u);
  EXPECT_EQ(bits({deoInsert}), 8u);
  EXPECT_EQ(bits({deoShowEditor}), 16u);

  TComponent owner(nullptr);
  TkvDataController base(&owner);
  TTrackingController tracking(&owner, TTrackingProvider::StaticClass());
  TTrackingController ownFocus(&owner, TOwnFocusProvider::StaticClass());
  struct Case {
    const char* provider;
    TkvCustomDataController* controller;
    int records;
    TkvDataControllerEditOperations expected;
  } cases[] = {
      {"base, empty", &base, 0, {deoAppend, deoEdit, deoInsert, deoShowEditor}},
      {"base, one record", &base, 1, {deoAppend, deoDelete, deoEdit, deoInsert, deoShowEditor}},
      {"outside record", &tracking, 1, {deoDelete}},
      {"outside record, own focus", &ownFocus, 1, {deoDelete, deoShowEditor}},
  };
  for (Case& c : cases) {
    if (c.controller->GetItemCount() == 0) c.controller->AddItem(nullptr);
    c.controller->SetRecordCount(c.records);
    EXPECT_EQ(bits(c.controller->GetEditOperations()), bits(c.expected)) << c.provider;
  }
}

TEST_F(EditFixture, FocusingAnotherRecordPostsTheEdit) {
  SetUpRecords(3);
  controller.ChangeFocusedRowIndex(0);
  controller.Edit();
  controller.SetEditValue(0, Variant(7), 0);
  controller.ChangeFocusedRowIndex(2);
  EXPECT_TRUE(controller.GetEditState().Empty());
  EXPECT_EQ(controller.GetValue(0, 0).AsInteger(), 7);
  // A sorting change to the order the item has posts nothing; another one does.
  controller.Edit();
  controller.SetEditValue(0, Variant(25), 0);
  controller.ChangeSorting(0, soNone);
  EXPECT_FALSE(controller.GetEditState().Empty());
  controller.ChangeSorting(0, soDescending);
  EXPECT_TRUE(controller.GetEditState().Empty());
}

TEST_F(EditFixture, DeletingMovesTheFocusToTheNearestRecord) {
  SetUpRecords(4);
  controller.ChangeFocusedRowIndex(3);
  controller.DeleteFocused();  // the last row: the new last row
  EXPECT_EQ(Column0(), (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(FocusedValue(), 20);
  controller.ChangeFocusedRowIndex(1);
  controller.DeleteFocused();  // a middle row: the row that followed
  EXPECT_EQ(FocusedValue(), 20);
  controller.DeleteFocused();
  EXPECT_EQ(FocusedValue(), 0);
  controller.DeleteFocused();  // the only row
  EXPECT_EQ(controller.GetRecordCount(), 0);
  EXPECT_EQ(controller.GetFocusedRecordIndex(), -1);
  controller.DeleteFocused();  // nothing to delete
  EXPECT_EQ(controller.NearestRecordIndex(), -1);
}

TEST_F(EditFixture, DeletingAGroupRowDeletesEachOfItsRecordsOnce) {
  SetUpRecords(5);
  controller.BeginUpdate();
  const char* groups[] = {"a", "b", "a", "b", "a"};
  for (int r = 0; r < 5; ++r) controller.SetValue(r, 1, Variant(groups[r]));
  controller.EndUpdate();
  controller.Groups()->ChangeGrouping(1, 0);
  LogEvents();
  controller.SetMultiSelect(true);
  controller.Groups()->ChangeExpanding(0, true, false);  // a: rows 1..3 hold 0, 20, 40
  controller.SelectRow(0, true);
  controller.SelectRow(2, true);  // also a record of group a
  controller.ChangeFocusedRowIndex(0);
  controller.DeleteSelection();
  EXPECT_EQ(Column0(), (std::vector<int>{10, 30}));
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const String& e) { return e.rfind("BeforeDelete", 0) == 0; }),
            3);
  EXPECT_EQ(controller.GetSelectedCount(), 0);
}

TEST(DeleteSelection, EachDataRowGivesItsRecordAndEachGroupRowItsGroupsRecords) {
  // Records 0, 10, 20, 30, 40, 50; grouped, a holds 0, 20, 40 and b 10, 30, 50.
  struct Case {
    const char* Name;
    bool Grouped;
    std::vector<int> Rows;  // selected, in order; grouped with a expanded the rows are a 0 20 40 b
    std::vector<int> Left;
  } cases[] = {
      {"two plain rows", false, {1, 2}, {0, 30, 40, 50}},
      {"one plain row", false, {5}, {0, 10, 20, 30, 40}},
      {"one data row in a group", true, {2}, {0, 10, 30, 40, 50}},
      {"two data rows in a group", true, {1, 3}, {10, 20, 30, 50}},
      {"a group row", true, {4}, {0, 20, 40}},
      {"a group row and a data row of another group", true, {4, 2}, {0, 40}},
      {"a group row and its own data row", true, {0, 2}, {10, 30, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    struct Records : EditFixture {
      void TestBody() override {}
    } f;
    f.SetUpRecords(6);
    f.controller.BeginUpdate();
    for (int r = 0; r < 6; ++r) f.controller.SetValue(r, 1, Variant(r % 2 ? "b" : "a"));
    f.controller.EndUpdate();
    if (c.Grouped) {
      f.controller.Groups()->ChangeGrouping(1, 0);
      f.controller.Groups()->ChangeExpanding(0, true, false);
    }
    f.controller.SetMultiSelect(true);
    for (int row : c.Rows) f.controller.SelectRow(row, true);
    f.controller.DeleteSelection();
    std::vector<int> left = f.Column0();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.Left);
    EXPECT_EQ(f.controller.GetSelectedCount(), 0);
  }
}

TEST(EditGuard, AnInsertOrAppendWhosePostFreesTheControllerStopsThere) {
  // The pending edit is posted first; its handler frees the controller, and
  // the insert goes no further (the address sanitizer reports any use of
  // the freed controller).
  for (bool append : {false, true}) {
    SCOPED_TRACE(append ? "append" : "insert");
    TComponent owner(nullptr);
    auto* controller = new TkvDataController(&owner);
    controller->AddItem(nullptr);
    controller->SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
    controller->SetRecordCount(2);
    controller->ChangeFocusedRowIndex(0);
    controller->Edit();
    controller->SetEditValue(0, Variant(1), 0);
    int inserts = 0;
    bool freed = false;
    controller->SetOnBeforeInsert(
        TkvDataControllerNotifyEvent::Function([&](TkvCustomDataController*) { ++inserts; }, &owner));
    controller->SetOnAfterPost(TkvDataControllerNotifyEvent::Function(
        [&](TkvCustomDataController* c) {
          freed = true;
          delete c;
        },
        &owner));
    if (append)
      controller->Append();
    else
      controller->Insert();
    EXPECT_TRUE(freed);
    EXPECT_EQ(inserts, 0);
  }
}

TEST(EditGuard, EveryStepThatPostsStopsWhenThePostFreedTheController) {
  // Focusing another row, sorting, grouping and filtering post the pending
  // edit first; its handler frees the controller, and the step goes no
  // further (the address sanitizer reports any use of the freed controller).
  TComponent owner(nullptr);
  TComponent link(nullptr);
  struct Case {
    const char* what;
    std::function<void(TkvDataController*)> prepare;
    std::function<void(TkvDataController*)> step;
  };
  auto none = [](TkvDataController*) {};
  const std::vector<Case> cases = {
      {"focus another row", none, [](TkvDataController* c) { c->ChangeFocusedRowIndex(1); }},
      {"sort", none, [](TkvDataController* c) { c->ChangeSorting(0, soDescending); }},
      {"clear the sorting", [](TkvDataController* c) { c->ChangeSorting(0, soAscending); },
       [](TkvDataController* c) { c->ClearSorting(false); }},
      {"move a sorting",
       [](TkvDataController* c) {
         c->ChangeSorting(0, soAscending);
         c->ChangeSorting(1, soAscending);
       },
       [](TkvDataController* c) { c->ChangeItemSortingIndex(1, 0); }},
      {"group", none, [](TkvDataController* c) { c->Groups()->ChangeGrouping(1, 0); }},
      {"clear the grouping", [](TkvDataController* c) { c->Groups()->ChangeGrouping(1, 0); },
       [](TkvDataController* c) { c->Groups()->ClearGrouping(); }},
      {"filter", [&](TkvDataController* c) { c->Filter()->AddItem(nullptr, &link, coEqual, 10, "10"); },
       [](TkvDataController* c) { c->Filter()->SetActive(true); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* controller = new TkvDataController(&owner);
    controller->AddItem(&link);
    controller->SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
    controller->AddItem(nullptr);
    controller->SetValueTypeClass(1, TkvStringValueType::StaticClass());
    controller->SetRecordCount(3);
    for (int r = 0; r < 3; ++r) controller->SetValue(r, 0, Variant(r * 10));
    k.prepare(controller);
    controller->ChangeFocusedRowIndex(0);
    controller->Edit();
    controller->SetEditValue(0, Variant(1), 0);
    bool freed = false;
    controller->SetOnAfterPost(TkvDataControllerNotifyEvent::Function(
        [&](TkvCustomDataController* c) {
          freed = true;
          delete c;
        },
        &owner));
    k.step(controller);
    EXPECT_TRUE(freed);
  }
}

TEST_F(EditFixture, ALocateInsideAnUpdateKeepsItsSearch) {
  // The focus notification waits for the end of the update; the record it
  // reports is the one the search focused, so the search goes on.
  SetUpRecords(0);
  SetTexts({"Anna", "Berta", "bernd"});
  TkvDataControllerSearch* search = controller.Search();
  controller.ChangeFocusedRowIndex(0);
  controller.BeginUpdate();
  EXPECT_TRUE(search->Locate(1, "be"));
  controller.EndUpdate();
  EXPECT_EQ(controller.GetFocusedRecordIndex(), 1);
  EXPECT_TRUE(search->IsSearching());
  EXPECT_EQ(search->GetSearchText(), "be");
  // A focus the update moved on from the found record still ends it.
  controller.BeginUpdate();
  EXPECT_TRUE(search->LocateNext(true));
  controller.ChangeFocusedRowIndex(0);
  controller.EndUpdate();
  EXPECT_FALSE(search->IsSearching());
  // And outside an update the user's focus change ends it, as before.
  EXPECT_TRUE(search->Locate(1, "b"));
  controller.ChangeFocusedRowIndex(2);
  EXPECT_FALSE(search->IsSearching());
}

TEST(EditGuard, APostWhoseEventFreesTheControllerTouchesNothingAfterwards) {
  TComponent owner(nullptr);
  auto* controller = new TkvDataController(&owner);
  controller->AddItem(nullptr);
  controller->SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
  controller->SetRecordCount(2);
  controller->ChangeFocusedRowIndex(0);
  controller->Edit();
  controller->SetEditValue(0, Variant(1), 0);
  bool freed = false;
  controller->SetOnAfterPost(TkvDataControllerNotifyEvent::Function(
      [&](TkvCustomDataController* c) {
        freed = true;
        delete c;  // frees this handler too: nothing of it is used afterwards
      },
      &owner));
  controller->Post();  // AddressSanitizer reports any use of the freed controller
  EXPECT_TRUE(freed);

  // The same with the event before the post.
  controller = new TkvDataController(&owner);
  controller->AddItem(nullptr);
  controller->SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
  controller->SetRecordCount(1);
  controller->ChangeFocusedRowIndex(0);
  controller->SetEditValue(0, Variant(1), 0);
  controller->SetOnBeforePost(TkvDataControllerNotifyEvent::Function([](TkvCustomDataController* c) { delete c; }, &owner));
  controller->Post();
}

TEST_F(EditFixture, TheNewItemRowEditsAnInternalRecordUntilPosted) {
  SetUpRecords(2);
  controller.SetUseNewItemRowForEditing(true);
  controller.SetNewItemRowFocused(true);
  EXPECT_TRUE(controller.IsNewItemRowEditing());
  EXPECT_TRUE(VarIsNull(controller.GetEditValue(0, 0)));
  EXPECT_TRUE(controller.SetEditValue(0, Variant(99), 0));
  EXPECT_EQ(controller.GetEditState(), (TkvDataControllerEditStates{desInserting, desChanging, desModified}));
  EXPECT_EQ(controller.GetRecordCount(), 2);  // still in the internal record
  const int newItem = controller.Provider()->EditingRecordIndex();
  EXPECT_LT(newItem, 0);
  EXPECT_EQ(controller.GetEditValue(0, 0).AsInteger(), 99);
  controller.Post();
  EXPECT_EQ(Column0(), (std::vector<int>{0, 10, 99}));
  EXPECT_TRUE(controller.GetEditState().Empty());
  EXPECT_EQ(controller.NewItemRecordIndexValue(), 0);  // removed with the edit
  // Focusing a row leaves the new item row.
  controller.ChangeFocusedRowIndex(0);
  EXPECT_FALSE(controller.NewItemRowFocused());
  EXPECT_FALSE(controller.IsNewItemRowEditing());
}

// Rows, focus and selection ------------------------------------------------------------

TEST_F(EditFixture, RowsFocusAndSelectionRules) {
  SetUpRecords(0);
  EXPECT_TRUE(controller.IsBOF());
  EXPECT_TRUE(controller.IsEOF());
  controller.GotoFirst();
  EXPECT_EQ(controller.GetFocusedRowIndex(), -1);

  controller.BeginUpdate();
  controller.SetRecordCount(8);
  for (int r = 0; r < 8; ++r) controller.SetValue(r, 0, Variant(r));
  controller.EndUpdate();
  controller.GotoLast();
  EXPECT_TRUE(controller.IsEOF());
  EXPECT_FALSE(controller.IsBOF());
  // Single selection: the focused row is the selection.
  EXPECT_EQ(controller.GetSelectedCount(), 1);
  EXPECT_EQ(controller.GetSelectedRowIndex(0), 7);
  controller.SelectRowRange(0, 3);  // nothing in single selection
  EXPECT_EQ(controller.GetSelectedCount(), 1);
  controller.SetFocusedSelected(false);
  EXPECT_EQ(controller.GetSelectedCount(), 0);
  EXPECT_FALSE(controller.IsRowSelected(7));
  controller.SetFocusedSelected(true);

  controller.SetMultiSelect(true);  // selects the focused row
  EXPECT_EQ(controller.GetSelectedCount(), 1);
  controller.ClearSelection();
  controller.SelectRowRange(5, 2);
  EXPECT_EQ(controller.GetSelectedCount(), 4);
  EXPECT_EQ(controller.GetSelectedRowIndex(0), 2);
  EXPECT_EQ(controller.GetSelectedRowIndex(3), 5);
  controller.SelectFromAnchor(1, false);  // no anchor: nothing
  EXPECT_EQ(controller.GetSelectedCount(), 4);
  controller.SetSelectionAnchor(6);
  controller.SelectFromAnchor(7, false);
  EXPECT_EQ(controller.GetSelectedCount(), 2);
  controller.SelectAll();
  EXPECT_EQ(controller.GetSelectedCount(), 8);
  EXPECT_TRUE(controller.ChangeRowSelection(3));
  EXPECT_EQ(controller.GetFocusedRowIndex(), 3);
  controller.SelectFocused();
  EXPECT_EQ(controller.GetSelectedCount(), 1);
  controller.SetMultiSelect(false);  // clears the selection
  EXPECT_EQ(controller.GetSelection()->Count(), 0);

  EXPECT_EQ(controller.GetItemSortOrder(0), soNone);
  controller.ChangeSorting(0, soDescending);
  EXPECT_EQ(controller.GetItemSortingIndex(0), 0);
  EXPECT_EQ(controller.GetSortingItemCount(), 1);
  EXPECT_EQ(controller.GetRowInfo(0).RecordIndex, 7);
  EXPECT_TRUE(controller.RefreshItemSorting(0));
  EXPECT_FALSE(controller.RefreshItemSorting(1));
  std::vector<int> rows;
  controller.ForEachRow(
      false, [&](void*, int row, const TkvRowInfo& info) { rows.push_back(row * 100 + info.RecordIndex); }, nullptr);
  EXPECT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[1], 106);
}

TEST_F(EditFixture, GroupRowsShowTheirGroupingItem) {
  SetUpRecords(3);
  controller.SetValue(0, 1, Variant("x"));
  controller.SetValue(1, 1, Variant("y"));
  controller.SetValue(2, 1, Variant("x"));
  controller.Groups()->ChangeGrouping(1, 0);
  int item = 0;
  EXPECT_EQ(controller.GetRowDisplayText(controller.GetRowInfo(1), item), "y");
  EXPECT_EQ(item, 1);
  EXPECT_EQ(controller.GetRowValue(controller.GetRowInfo(0), 0).AsString(), "x");
  EXPECT_EQ(controller.GetItemSortOrder(1), soAscending);  // grouped, so sorted
}

TEST_F(EditFixture, IncrementalFilterAndTextSearch) {
  TObject number, name;
  controller.AddItem(&number);
  controller.SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
  controller.AddItem(&name);
  controller.SetValueTypeClass(1, TkvStringValueType::StaticClass());
  SetTexts({"Anna", "Berta", "bernd", "Carl"});
  EXPECT_EQ(controller.SetIncrementalFilter(1, "BE"), 1);
  EXPECT_EQ(controller.GetRowCount(), 2);
  EXPECT_EQ(controller.SetIncrementalFilter(1, "Zed"), -1);
  EXPECT_EQ(controller.GetRowCount(), 0);
  controller.ResetIncrementalFilter();
  EXPECT_EQ(controller.GetRowCount(), 4);
  // Removing the filter's item clears the filter.
  controller.SetIncrementalFilter(1, "A");
  controller.RemoveItem(&name);
  EXPECT_FALSE(controller.IsIncrementalFilterActive());
  EXPECT_EQ(controller.GetRowCount(), 4);
}

TEST_F(EditFixture, FindRecordByDisplayTextPassesAndWraps) {
  SetUpRecords(0);
  SetTexts({"Anna", "Berta", "bernd", "Carl"});
  struct Case {
    int start;
    const char* text;
    bool partial, wrap, forward;
    int expected;
  };
  const Case cases[] = {
      {0, "ber", true, false, true, 1}, {2, "ber", true, false, true, 2}, {3, "ber", true, false, true, -1},
      {3, "ber", true, true, true, 1},  {0, "carl", false, true, false, 3}, {0, "carl", false, false, false, -1},
      {0, "car", false, true, true, -1}, {4, "Anna", true, true, true, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(controller.FindRecordByDisplayText(c.start, 1, c.text, c.partial, c.wrap, c.forward), c.expected)
        << c.start << " " << c.text;
}

TEST_F(EditFixture, BookmarksFollowTheFocusedRecord) {
  SetUpRecords(3);
  controller.ChangeFocusedRowIndex(1);
  EXPECT_TRUE(controller.SetBookmark());
  EXPECT_FALSE(controller.SetBookmark());
  EXPECT_TRUE(controller.IsBookmarkRow(1));
  controller.ChangeFocusedRowIndex(2);
  controller.GotoBookmark();
  EXPECT_EQ(controller.GetFocusedRecordIndex(), 1);
  controller.DeleteRecord(1);  // deleting the bookmarked record drops the bookmark
  EXPECT_FALSE(controller.IsBookmarkAvailable());
}

// The incremental search -------------------------------------------------------------

TEST_F(EditFixture, IncrementalSearchSequences) {
  SetUpRecords(0);
  SetTexts({"Anna", "Berta", "bernd"});
  TkvDataControllerSearch* search = controller.Search();
  controller.ChangeFocusedRowIndex(0);
  struct Step {
    const char* what;
    std::function<bool()> run;
    bool found;
    int focused;
    bool searching;
  };
  const std::vector<Step> steps = {
      {"b", [&] { return search->Locate(1, "b"); }, true, 1, true},
      {"be", [&] { return search->Locate(1, "be"); }, true, 1, true},
      {"next", [&] { return search->LocateNext(true); }, true, 2, true},
      {"next again: no wrap", [&] { return search->LocateNext(true); }, false, 2, true},
      {"previous", [&] { return search->LocateNext(false); }, true, 1, true},
      {"no match", [&] { return search->Locate(1, "x"); }, false, 1, true},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(step.run(), step.found) << step.what;
    EXPECT_EQ(controller.GetFocusedRecordIndex(), step.focused) << step.what;
    EXPECT_EQ(search->IsSearching(), step.searching) << step.what;
  }
  EXPECT_EQ(search->GetSearchText(), "be");
  EXPECT_EQ(search->GetItemIndex(), 1);
  // A focus change by the user cancels the search.
  controller.ChangeFocusedRowIndex(0);
  EXPECT_FALSE(search->IsSearching());
  EXPECT_EQ(search->GetSearchText(), "");

  // From the last row a text that only the first row matches wraps to the top.
  controller.ChangeFocusedRowIndex(2);
  EXPECT_TRUE(search->Locate(1, "an"));
  EXPECT_EQ(controller.GetFocusedRecordIndex(), 0);
  search->Cancel();
  EXPECT_FALSE(search->IsSearching());
  EXPECT_FALSE(search->Locate(1, ""));
  EXPECT_THROW(search->Locate(5, "a"), EkvInvalidDataControllerOperation);
}

TEST_F(EditFixture, IncrementalSearchWithoutRowsAndIntoACollapsedGroup) {
  SetUpRecords(0);
  TkvDataControllerSearch* search = controller.Search();
  EXPECT_FALSE(search->Locate(1, "a"));
  SetTexts({"Anna", "Berta", "bernd"});
  controller.SetValue(0, 0, Variant(1));
  controller.SetValue(1, 0, Variant(2));
  controller.SetValue(2, 0, Variant(2));
  controller.Groups()->ChangeGrouping(0, 0);
  ASSERT_EQ(controller.GetRowCount(), 2);  // both groups collapsed
  EXPECT_TRUE(search->Locate(1, "bern"));
  EXPECT_EQ(controller.GetFocusedRecordIndex(), 2);  // its group was expanded
  EXPECT_EQ(controller.GetRowCount(), 4);
}

TEST_F(EditFixture, AFilterChangeCancelsThePendingEditAndDropsALostBookmark) {
  SetUpRecords(3);
  bool dropFirst = false;
  controller.SetOnFilterRecord(TkvDataFilterRecordEvent::Function(
      [&dropFirst](TkvCustomDataController*, int record, bool& accept) { accept = !dropFirst || record != 0; },
      nullptr));
  controller.ChangeFocusedRowIndex(0);
  controller.SetBookmark();
  controller.ChangeFocusedRowIndex(1);
  controller.Edit();
  controller.SetEditValue(0, Variant(15), 0);
  dropFirst = true;
  controller.FilterChanged();
  EXPECT_TRUE(controller.GetEditState().Empty());
  EXPECT_EQ(controller.GetValue(1, 0).AsInteger(), 10);
  EXPECT_EQ(controller.GetRowCount(), 2);
  EXPECT_FALSE(controller.IsBookmarkAvailable());
}

// A new filter event is announced through the filter, which posts the pending
// edit before the records are filtered again.
TEST_F(EditFixture, ANewFilterEventPostsThePendingEdit) {
  SetUpRecords(3);
  controller.ChangeFocusedRowIndex(1);
  controller.Edit();
  controller.SetEditValue(0, Variant(15), 0);
  controller.SetOnFilterRecord(TkvDataFilterRecordEvent::Function(
      [](TkvCustomDataController*, int record, bool& accept) { accept = record != 0; }, nullptr));
  EXPECT_TRUE(controller.GetEditState().Empty());
  EXPECT_EQ(controller.GetValue(1, 0).AsInteger(), 15);
  EXPECT_EQ(controller.GetRowCount(), 2);
}
