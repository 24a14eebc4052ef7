// The data controller: values, sorting, grouping, rows, focus, update brackets
// and the notifications to the owning view.
#include "data/kvData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace {

// An owning view that records what the controller tells it.
class TRecordingView : public TComponent {
 public:
  TRecordingView() : TComponent(nullptr) {}
  void Update(TkvUpdateControlInfo* info) {
    if (auto* data = dynamic_cast<TkvDataChangedInfo*>(info)) {
      log.push_back("data " + IntToStr(data->Kind) + " " + IntToStr(data->ItemIndex) + " " + IntToStr(data->RecordIndex));
    } else if (dynamic_cast<TkvLayoutChangedInfo*>(info)) {
      log.push_back("layout");
    } else if (auto* row = dynamic_cast<TkvFocusedRowChangedInfo*>(info)) {
      log.push_back("row " + IntToStr(row->PrevFocusedRowIndex) + ">" + IntToStr(row->FocusedRowIndex));
    } else if (auto* rec = dynamic_cast<TkvFocusedRecordChangedInfo*>(info)) {
      log.push_back("record " + IntToStr(rec->PrevFocusedRecordIndex) + ">" + IntToStr(rec->FocusedRecordIndex));
    } else if (dynamic_cast<TkvSelectionChangedInfo*>(info)) {
      log.push_back("selection");
    } else if (dynamic_cast<TkvGroupingChangingInfo*>(info)) {
      log.push_back("grouping changing");
    }
  }
  std::vector<String> DataLog() const {
    std::vector<String> out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out), [](const String& s) { return s.rfind("data", 0) == 0; });
    return out;
  }
  std::vector<String> log;
};

struct ControllerFixture : ::testing::Test {
  TRecordingView view;
  TkvDataController controller{&view};
  std::vector<String> events;
  int filterCalls = 0;

  void SetUp() override {
    controller.SetOnUpdateControl(TkvUpdateControlEvent(&view, &TRecordingView::Update));
  }
  // Items of the given value types.
  void AddItems(std::initializer_list<TkvValueTypeClass> types) {
    for (TkvValueTypeClass type : types) {
      controller.AddItem(nullptr);
      controller.SetValueTypeClass(controller.GetItemCount() - 1, type);
    }
  }
  void Fill(int item, std::initializer_list<Variant> values) {
    controller.BeginUpdate();
    if (controller.GetRecordCount() < static_cast<int>(values.size()))
      controller.SetRecordCount(static_cast<int>(values.size()));
    int r = 0;
    for (const Variant& v : values) controller.SetValue(r++, item, v);
    controller.EndUpdate();
  }
  std::vector<int> RecordList() const {
    std::vector<int> out;
    const auto* info = controller.DataControllerInfo();
    for (int i = 0; i < info->RecordListCount(); ++i) out.push_back(info->GetRecordIndexByListIndex(i));
    return out;
  }
  void CountFilterCalls() {
    controller.SetOnFilterRecord(TkvDataFilterRecordEvent::Function(
        [this](TkvCustomDataController*, int, bool&) { ++filterCalls; }, this));
    filterCalls = 0;
  }
};

}  // namespace

TEST_F(ControllerFixture, ParameterDialogFillsAndReadsBack) {
  AddItems({TkvStringValueType::StaticClass(), TkvVariantValueType::StaticClass()});
  controller.SetRecordCount(0);
  CountFilterCalls();
  view.log.clear();
  controller.BeginUpdate();
  controller.SetRecordCount(3);
  const char* names[] = {"ID", "NAME", "DATUM"};
  const Variant values[] = {Variant(42), Variant("Müller"), Variant::Null()};
  for (int r = 0; r < 3; ++r) {
    controller.SetValue(r, 0, Variant(names[r]));
    controller.SetValue(r, 1, values[r]);
  }
  EXPECT_TRUE(view.log.empty());
  EXPECT_EQ(filterCalls, 0);
  controller.EndUpdate();
  // One recalculation for the whole bracket, one full data change.
  EXPECT_EQ(filterCalls, 3);
  EXPECT_EQ(view.DataLog(), std::vector<String>{"data 4 1 2"});
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(controller.GetValue(r, 0).AsString(), names[r]);
    EXPECT_EQ(VarCompareEx(controller.GetValue(r, 1), values[r]), 0);
  }
  EXPECT_EQ(controller.GetDisplayText(0, 1), "42");
  EXPECT_EQ(controller.GetRowCount(), 3);
}

TEST_F(ControllerFixture, ChangesMergeIntoOneNotificationPerBracket) {
  AddItems({TkvIntegerValueType::StaticClass(), TkvIntegerValueType::StaticClass()});
  controller.SetRecordCount(3);
  struct Case {
    std::vector<std::pair<int, int>> writes;  // record, item
    String expected;
  };
  const Case cases[] = {
      {{{1, 0}}, "data 0 0 1"},
      {{{1, 0}, {1, 0}}, "data 0 0 1"},
      {{{1, 0}, {1, 1}}, "data 1 -1 1"},
      {{{1, 0}, {2, 0}}, "data 4 0 2"},
      // once all records are concerned, later values of one record do not narrow it
      {{{1, 0}, {2, 0}, {2, 1}}, "data 4 1 2"},
  };
  for (const Case& c : cases) {
    view.log.clear();
    controller.BeginUpdate();
    controller.BeginUpdate();
    for (auto [record, item] : c.writes) controller.SetValue(record, item, Variant(record * 10 + item));
    controller.EndUpdate();
    EXPECT_TRUE(view.log.empty());
    controller.EndUpdate();
    EXPECT_EQ(view.DataLog(), std::vector<String>{c.expected});
  }
  view.log.clear();
  controller.BeginUpdate();
  controller.SetRecordCount(5);
  controller.SetValue(4, 0, Variant(1));
  controller.EndUpdate();
  EXPECT_EQ(view.DataLog(), std::vector<String>{"data 4 0 4"});
}

TEST_F(ControllerFixture, ValueOutsideABracketNotifiesAtOnceInEventOrder) {
  AddItems({TkvIntegerValueType::StaticClass()});
  controller.SetRecordCount(2);
  controller.SetOnRecordChanged(TkvDataRecordChangedEvent::Function(
      [this](TkvCustomDataController*, int record, int item) {
        events.push_back("record " + IntToStr(record) + " " + IntToStr(item));
      },
      this));
  controller.SetOnDataChanged(TNotifyEvent::Function([this](TObject*) { events.push_back("data"); }, this));
  view.log.clear();
  controller.SetValue(1, 0, Variant(7));
  EXPECT_EQ(view.DataLog(), std::vector<String>{"data 0 0 1"});
  EXPECT_EQ(events, (std::vector<String>{"record 1 0", "data"}));

  // While the owner loads, the events wait for Loaded.
  events.clear();
  view.BeginLoading();
  controller.SetValue(0, 0, Variant(8));
  EXPECT_TRUE(events.empty());
  view.EndLoading();
  controller.Loaded();
  EXPECT_EQ(events, std::vector<String>{"data"});
}

TEST_F(ControllerFixture, RecordCountChangesAndIndexChecks) {
  AddItems({TkvIntegerValueType::StaticClass()});
  view.log.clear();
  controller.SetRecordCount(-5);
  EXPECT_TRUE(view.log.empty());
  controller.SetRecordCount(3);
  controller.SetRecordCount(1);
  EXPECT_EQ(view.DataLog(), (std::vector<String>{"data 2 -1 -1", "data 3 -1 -1"}));
  try {
    controller.SetValue(1, 0, Variant(1));
    FAIL();
  } catch (const EkvInvalidDataControllerOperation& e) {
    EXPECT_EQ(e.Message(), "RecordIndex out of range");
  }
  try {
    controller.GetValue(0, 1);
    FAIL();
  } catch (const EkvInvalidDataControllerOperation& e) {
    EXPECT_EQ(e.Message(), "ItemIndex out of range");
  }
  EXPECT_THROW(controller.GetRowInfo(1), EkvInvalidDataControllerOperation);
  TObject item;
  controller.AddItem(&item);
  controller.AddItem(nullptr);
  EXPECT_THROW(controller.AddItem(&item), EkvInvalidDataControllerOperation);
  EXPECT_EQ(controller.GetItemCount(), 3);
  controller.RemoveItem(&item);
  EXPECT_EQ(controller.GetItemCount(), 2);
  EXPECT_TRUE(VarIsNull(controller.GetRecordId(0)));
}

TEST_F(ControllerFixture, KeyValuesAndTextCompareOptions) {
  AddItems({TkvStringValueType::StaticClass(), TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant("abc"), Variant("ABC")});
  Fill(1, {Variant(1), Variant(2)});
  auto* f0 = controller.GetItemField(0);
  auto* f1 = controller.GetItemField(1);
  const Variant keys = controller.GetKeyFieldValues(1, {f0, f1});
  ASSERT_TRUE(VarIsArray(keys));
  EXPECT_EQ(VarArrayLowBound(keys, 1), 0);
  EXPECT_EQ(VarArrayHighBound(keys, 1), 1);
  EXPECT_EQ(keys.GetElement(1).AsInteger(), 2);
  EXPECT_TRUE(VarIsNull(controller.GetKeyFieldValues(0, {})));
  EXPECT_NE(controller.CompareRecordsByField(0, 1, f0), 0);
  controller.SetOptions(TkvDataControllerOptions{dcoAnsiSort, dcoCaseInsensitive});
  EXPECT_EQ(controller.CompareRecordsByField(0, 1, f0), 0);
  controller.SetOptions({dcoCaseInsensitive});
  EXPECT_EQ(controller.CompareRecordsByField(0, 1, f0), 0);
}

TEST_F(ControllerFixture, SortingIsStableBothWays) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(2), Variant(1), Variant(2), Variant(1), Variant::Null()});
  EXPECT_EQ(RecordList(), (std::vector<int>{0, 1, 2, 3, 4}));
  int sortingEvents = 0;
  controller.SetOnSortingChanged(TNotifyEvent::Function([&](TObject*) { ++sortingEvents; }, &sortingEvents));
  controller.ChangeSorting(0, soAscending);
  EXPECT_EQ(RecordList(), (std::vector<int>{4, 1, 3, 0, 2}));
  controller.ChangeSorting(0, soDescending);
  EXPECT_EQ(RecordList(), (std::vector<int>{0, 2, 1, 3, 4}));
  controller.ChangeSorting(0, soNone);
  EXPECT_EQ(RecordList(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(sortingEvents, 3);
}

TEST_F(ControllerFixture, TheEditedRecordKeepsItsPlace) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(3), Variant(1), Variant(2)});
  controller.ChangeSorting(0, soAscending);
  EXPECT_EQ(RecordList(), (std::vector<int>{1, 2, 0}));
  TkvCustomDataProvider* provider = controller.Provider();

  // An appended record stays last while it is entered.
  const int appended = controller.AppendStorageRecord();
  provider->SetEditingState(appended, 0, kvNoEditingRecord, true);
  controller.SetValue(appended, 0, Variant(0));
  EXPECT_EQ(RecordList(), (std::vector<int>{1, 2, 0, 3}));
  provider->ResetEditing();
  controller.Refresh();
  EXPECT_EQ(RecordList(), (std::vector<int>{3, 1, 2, 0}));

  // A record inserted before the record at list position 2 stays directly before it.
  const int inserted = controller.AppendStorageRecord();
  provider->SetEditingState(inserted, kvNoEditingRecord, 2, true);
  controller.SetValue(inserted, 0, Variant(99));
  EXPECT_EQ(RecordList(), (std::vector<int>{3, 1, 4, 2, 0}));
  provider->ResetEditing();
  controller.Refresh();
  EXPECT_EQ(RecordList(), (std::vector<int>{3, 1, 2, 0, 4}));
}

TEST_F(ControllerFixture, AnInconsistentCompareStaysInsideTheList) {
  AddItems({TkvIntegerValueType::StaticClass()});
  controller.BeginUpdate();
  controller.SetRecordCount(2000);
  for (int r = 0; r < 2000; ++r) controller.SetValue(r, 0, Variant(r % 7));
  controller.EndUpdate();
  const int answers[] = {-1, 1};
  for (int answer : answers) {
    int calls = 0;
    controller.SetOnCompare(TkvDataControllerCompareEvent::Function(
        [&](TkvCustomDataController*, int, int, int, const Variant&, const Variant&, int& compare) {
          compare = (++calls % 3 == 0) ? -answer : answer;
        },
        &calls));
    controller.ChangeSorting(0, answer < 0 ? soAscending : soDescending);
    std::vector<int> list = RecordList();
    std::sort(list.begin(), list.end());
    std::vector<int> all(2000);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(list, all);
  }
}

TEST_F(ControllerFixture, ARecalculationRequestedWhileOneRunsIsDeferred) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(1), Variant(2), Variant(3)});
  int depth = 0, maxDepth = 0, calls = 0;
  controller.SetOnFilterRecord(TkvDataFilterRecordEvent::Function(
      [&](TkvCustomDataController* dc, int, bool&) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (++calls == 1) dc->Refresh();
        --depth;
      },
      &calls));
  calls = 0;
  controller.Refresh();
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(calls, 6);  // the request ran as a second pass of the same recalculation
}

TEST_F(ControllerFixture, CompareRecordsByKeysFindsKeysInBothHalves) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(70), Variant(10), Variant(50), Variant(30), Variant(20), Variant(60), Variant(40)});
  controller.ChangeSorting(0, soAscending);
  TkvDataStorage* storage = controller.DataStorage();
  const int key = storage->NewInternalRecord();
  TkvValueDef* def = controller.GetItemField(0)->ValueDef();
  struct Case {
    int value, record;
  };
  const Case cases[] = {{10, 1}, {20, 4}, {30, 3}, {40, 6}, {50, 2}, {60, 5}, {70, 0}, {35, -1}, {5, -1}, {80, -1}};
  for (const Case& c : cases) {
    storage->StoreValueOf(key, def, Variant(c.value));
    EXPECT_EQ(controller.CompareRecordsByKeys(key, 1), c.record) << c.value;
  }
  controller.ChangeSorting(0, soDescending);
  for (const Case& c : cases) {
    storage->StoreValueOf(key, def, Variant(c.value));
    EXPECT_EQ(controller.CompareRecordsByKeys(key, 1), c.record) << c.value;
  }
  storage->DropInternalRecord(key);
}

TEST_F(ControllerFixture, GroupingAAB) {
  AddItems({TkvStringValueType::StaticClass()});
  Fill(0, {Variant("B"), Variant("A"), Variant("A")});
  int groupingEvents = 0;
  controller.SetOnGroupingChanged(TNotifyEvent::Function([&](TObject*) { ++groupingEvents; }, &groupingEvents));
  view.log.clear();
  controller.Groups()->ChangeGrouping(0, 0);
  EXPECT_EQ(groupingEvents, 1);
  EXPECT_NE(std::find(view.log.begin(), view.log.end(), "grouping changing"), view.log.end());
  const TkvDataGroups* groups = controller.DataControllerInfo()->Groups();
  ASSERT_EQ(groups->Count(), 2);
  EXPECT_EQ(RecordList(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(groups->Items(0).First, 0);
  EXPECT_EQ(groups->Items(0).Last, 1);
  EXPECT_EQ(groups->Items(1).First, 2);
  EXPECT_EQ(groups->Items(1).Last, 2);
  EXPECT_EQ(controller.GetRowCount(), 2);
  controller.Groups()->ChangeExpanding(0, true, false);
  EXPECT_EQ(controller.GetRowCount(), 4);
  const TkvRowInfo dataRow = controller.GetRowInfo(2);
  EXPECT_EQ(dataRow.Level, 1);
  EXPECT_EQ(dataRow.RecordIndex, 2);
  EXPECT_TRUE(controller.Groups()->IsRowInGroup(2, 0));
  EXPECT_FALSE(controller.Groups()->IsRowInGroup(3, 0));
  std::vector<int> records;
  controller.Groups()->CollectRowRecordIndexes(records, 0);
  EXPECT_EQ(records, (std::vector<int>{1, 2}));
  EXPECT_EQ(controller.Groups()->GetItemGroupIndex(0), 0);
  // The same level again changes nothing.
  groupingEvents = 0;
  controller.Groups()->ChangeGrouping(0, 0);
  EXPECT_EQ(groupingEvents, 0);
  // Regrouping after a refresh keeps the expanded group, found again by its value.
  controller.Refresh();
  EXPECT_EQ(controller.GetRowCount(), 4);
  EXPECT_TRUE(controller.DataControllerInfo()->Groups()->Items(0).Expanded);
  controller.Groups()->ClearGrouping();
  EXPECT_EQ(controller.GetRowCount(), 3);
  EXPECT_EQ(controller.Groups()->GetItemGroupIndex(0), -1);
}

TEST_F(ControllerFixture, RowNumberingOfTwoLevels) {
  AddItems({TkvStringValueType::StaticClass(), TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant("A"), Variant("A"), Variant("A"), Variant("B")});
  Fill(1, {Variant(1), Variant(1), Variant(2), Variant(1)});
  controller.Groups()->ChangeGrouping(0, 0);
  controller.Groups()->ChangeGrouping(1, 1);
  const TkvDataGroups* groups = controller.DataControllerInfo()->Groups();
  ASSERT_EQ(groups->Count(), 5);  // A, A1, A2, B, B1 in pre-order
  EXPECT_EQ(groups->Items(0).First, 1);
  EXPECT_EQ(groups->Items(0).Last, 2);
  EXPECT_EQ(groups->Items(3).Last, 4);
  controller.Groups()->ChangeExpanding(0, true, false);  // A
  controller.Groups()->ChangeExpanding(1, true, false);  // A1
  const int rows[] = {0, 1, 4, 5, 5};
  for (int g = 0; g < 5; ++g) EXPECT_EQ(groups->Items(g).RowIndex, rows[g]) << g;
  EXPECT_EQ(controller.GetRowCount(), 6);
  const TkvRowInfo b = controller.GetRowInfo(5);
  EXPECT_EQ(b.Level, 0);
  EXPECT_EQ(b.RecordIndex, 3);
  EXPECT_EQ(controller.GetRowInfo(3).Level, 2);
  EXPECT_EQ(controller.GetRowInfo(3).RecordIndex, 1);
  int last = -1;
  EXPECT_EQ(groups->FindByRowIndex(5, last), 3);
  EXPECT_EQ(groups->DisplayedGroupAt(4), 3);
  EXPECT_FALSE(groups->IsDisplayed(4));

  // Collapsing the group of the focused data row moves the focus to the group row.
  controller.ChangeFocusedRowIndex(3);
  EXPECT_EQ(controller.GetFocusedRowIndex(), 3);
  controller.Groups()->ChangeExpanding(1, false, false);
  EXPECT_EQ(controller.GetFocusedRowIndex(), 1);
  controller.Groups()->FullExpand();
  EXPECT_EQ(controller.GetRowCount(), 9);
  controller.Groups()->FullCollapse();
  EXPECT_EQ(controller.GetRowCount(), 2);
  EXPECT_EQ(controller.GetFocusedRowIndex(), 0);
}

TEST_F(ControllerFixture, FocusIsClampedAndReported) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(5), Variant(4), Variant(3), Variant(2), Variant(1)});
  view.log.clear();
  controller.ChangeFocusedRowIndex(10);
  EXPECT_EQ(controller.GetFocusedRowIndex(), 4);
  EXPECT_EQ(controller.GetFocusedRecordIndex(), 4);
  EXPECT_NE(std::find(view.log.begin(), view.log.end(), "row -1>4"), view.log.end());
  EXPECT_NE(std::find(view.log.begin(), view.log.end(), "record -1>4"), view.log.end());
  // Sorting keeps the focus on its record.
  controller.ChangeSorting(0, soAscending);
  EXPECT_EQ(controller.GetFocusedRecordIndex(), 4);
  EXPECT_EQ(controller.GetFocusedRowIndex(), 0);
  controller.ChangeFocusedRowIndex(-5);
  EXPECT_EQ(controller.GetFocusedRowIndex(), -1);
  // With dcoFocusTopRowAfterSorting a sort focuses row 0.
  controller.SetOptions(controller.Options() + TkvDataControllerOptions{dcoFocusTopRowAfterSorting});
  controller.ChangeSorting(0, soDescending);
  EXPECT_EQ(controller.GetFocusedRowIndex(), 0);
  EXPECT_EQ(controller.GetFocusedRecordIndex(), 0);
}

TEST_F(ControllerFixture, SelectionFollowsTheRows) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(3), Variant(1), Variant(2)});
  TkvCustomDataControllerInfo* info = controller.DataControllerInfo();
  info->SelectRowState(0, true);
  info->SelectRowState(2, true);
  EXPECT_EQ(info->SelectedCount(), 2);
  controller.ChangeSorting(0, soAscending);
  // Records 0 and 2 now show in rows 2 and 1.
  ASSERT_EQ(info->SelectedCount(), 2);
  EXPECT_EQ(info->SelectedRowIndex(0), 1);
  EXPECT_EQ(info->SelectedRowIndex(1), 2);
  EXPECT_TRUE(info->IsRowSelectedAt(2));
  EXPECT_FALSE(info->IsRowSelectedAt(0));
  controller.SetRecordCount(1);
  EXPECT_EQ(info->SelectedCount(), 1);
  EXPECT_EQ(info->Selection()->Entry(0).Index, 0);
}

TEST_F(ControllerFixture, FilterKeepsTheEditedRecord) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(1), Variant(2), Variant(3), Variant(4)});
  controller.SetOnFilterRecord(TkvDataFilterRecordEvent::Function(
      [](TkvCustomDataController* dc, int record, bool& accept) { accept = dc->GetValue(record, 0).AsInteger() > 2; },
      nullptr));
  controller.Provider()->SetEditingState(1, kvNoEditingRecord, 2, false);
  controller.Refresh();
  EXPECT_EQ(RecordList(), (std::vector<int>{1, 2, 3}));
  controller.Provider()->ResetEditing();
  controller.Refresh();
  EXPECT_EQ(RecordList(), (std::vector<int>{2, 3}));
}

TEST_F(ControllerFixture, FilteringAwayTheFocusedRecordFocusesTheFirstRow) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(1), Variant(2), Variant(3), Variant(4)});
  const auto above2 = TkvDataFilterRecordEvent::Function(
      [](TkvCustomDataController* dc, int record, bool& accept) { accept = dc->GetValue(record, 0).AsInteger() > 2; },
      nullptr);
  controller.ChangeFocusedRowIndex(1);
  controller.SetOnFilterRecord(above2);
  EXPECT_EQ(controller.GetFocusedRowIndex(), 0);
  EXPECT_EQ(controller.GetFocusedRecordIndex(), 2);

  // While a locate runs, the focus stays away.
  controller.SetOnFilterRecord(nullptr);
  controller.ChangeFocusedRowIndex(0);
  controller.Provider()->IncLocateCount();
  controller.SetOnFilterRecord(above2);
  EXPECT_EQ(controller.GetFocusedRowIndex(), -1);
  controller.Provider()->DecLocateCount();
}

TEST_F(ControllerFixture, SelectionAcrossRegrouping) {
  AddItems({TkvStringValueType::StaticClass(), TkvStringValueType::StaticClass()});
  Fill(0, {Variant("A"), Variant("A"), Variant("B")});
  Fill(1, {Variant("x"), Variant("y"), Variant("x")});
  controller.Groups()->ChangeGrouping(0, 0);
  controller.Groups()->FullExpand();
  TkvCustomDataControllerInfo* info = controller.DataControllerInfo();
  info->SelectRowState(1, true);  // record 0, a data row of group A
  info->SelectRowState(4, true);  // record 2, a data row of group B
  EXPECT_EQ(info->SelectedCount(), 2);
  // B collapses: its selected data row leaves the selection after the refresh.
  controller.Groups()->ChangeExpanding(3, false, false);
  controller.Refresh();
  ASSERT_EQ(info->SelectedCount(), 1);
  EXPECT_EQ(info->Selection()->Entry(0).Index, 0);
  // Grouping by another field empties the selection.
  controller.Groups()->ChangeGrouping(0, -1);
  controller.Groups()->ChangeGrouping(1, 0);
  EXPECT_EQ(info->SelectedCount(), 0);
  EXPECT_EQ(controller.Groups()->GetGroupingItemCount(), 1);
  EXPECT_EQ(controller.Groups()->GetGroupingItemIndex(0), 1);
  EXPECT_THROW(controller.Groups()->GetItemGroupIndex(5), EkvInvalidDataControllerOperation);
}

TEST_F(ControllerFixture, NearestRowAfterADeletion) {
  AddItems({TkvStringValueType::StaticClass()});
  Fill(0, {Variant("A"), Variant("A"), Variant("B")});
  const TkvCustomDataControllerInfo* info = controller.DataControllerInfo();
  EXPECT_EQ(info->GetNearestRowIndex(0), 1);
  EXPECT_EQ(info->GetNearestRowIndex(2), 1);
  controller.Groups()->ChangeGrouping(0, 0);
  controller.Groups()->FullExpand();  // A, a0, a1, B, b2
  EXPECT_EQ(info->GetNearestRowIndex(1), 2);
  EXPECT_EQ(info->GetNearestRowIndex(2), 1);
  EXPECT_EQ(info->GetNearestRowIndex(4), 3);
  EXPECT_EQ(info->GetNearestRowIndex(0), 1);  // no sibling next to it: the next row
  EXPECT_THROW(info->GetNearestRowIndex(5), EkvInvalidDataControllerOperation);
}

namespace {
// Supplies the values of one record by column position.
class TRowReader : public TkvValueDefReader {
 public:
  explicit TRowReader(std::vector<Variant> values) : fValues(std::move(values)) {}
  void ReadValue(TkvValueDef* Def, Variant& Value) override {
    TkvValueDefs* defs = Def->Owner();
    for (int i = 0; i < defs->Count(); ++i)
      if (defs->Items(i) == Def) Value = fValues.at(static_cast<size_t>(i));
  }

 private:
  std::vector<Variant> fValues;
};
}  // namespace

TEST_F(ControllerFixture, RecordOperationsAndDisplayTexts) {
  AddItems({TkvStringValueType::StaticClass(), TkvIntegerValueType::StaticClass()});
  controller.BeginLoadRecords();
  TRowReader first({Variant("eins"), Variant(1)});
  TRowReader second({Variant("zwei"), Variant(2)});
  EXPECT_EQ(controller.AppendRecordFromReader(&first), 0);
  EXPECT_EQ(controller.AppendRecordFromReader(&second), 1);
  controller.EndLoadRecords();
  EXPECT_EQ(controller.GetRowCount(), 2);
  EXPECT_EQ(controller.GetValue(1, 0).AsString(), "zwei");

  view.log.clear();
  EXPECT_THROW(controller.InsertStorageRecord(3), EkvInvalidDataControllerOperation);
  EXPECT_EQ(controller.InsertStorageRecord(0), 0);
  controller.CopyRecord(2, 0);
  EXPECT_EQ(controller.GetValue(0, 1).AsInteger(), 2);
  controller.DeleteRecord(1);
  EXPECT_EQ(controller.GetRecordCount(), 2);
  EXPECT_EQ(view.DataLog(), (std::vector<String>{"data 2 -1 0", "data 1 -1 0", "data 3 -1 1"}));

  // A column that keeps texts answers the kept text, others the value's text.
  controller.SetDisplayTextStored(1, true);
  EXPECT_TRUE(controller.GetDisplayTextStored(1));
  controller.SetValue(0, 1, Variant(7));
  EXPECT_EQ(controller.GetDisplayText(0, 1), "");
  controller.SetDisplayText(0, 1, "sieben");
  EXPECT_EQ(controller.GetDisplayText(0, 1), "sieben");
  EXPECT_EQ(controller.GetValue(0, 1).AsInteger(), 7);
  controller.SetDisplayText(0, 0, "ignoriert");
  EXPECT_EQ(controller.GetDisplayText(0, 0), "zwei");

  controller.Groups()->ChangeGrouping(0, 0);
  const std::vector<Variant> grouping = controller.GetGroupingValues(1);
  ASSERT_EQ(grouping.size(), 1u);
  EXPECT_EQ(grouping[0].AsString(), "zwei");
  EXPECT_TRUE(VarIsNull(controller.GetGroupingValues(9)[0]));
  EXPECT_EQ(controller.GetItemValueTypeClass(0), TkvStringValueType::StaticClass());
  EXPECT_EQ(controller.FindRecordByFieldValues(1, {controller.GetItemField(0)}), 0);
  EXPECT_EQ(controller.FindRecordByFieldValues(1, {}), -1);
}

TEST_F(ControllerFixture, NotificationsOfOnePassComeInTheirOrder) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(1), Variant(2), Variant(3)});
  view.log.clear();
  controller.BeginUpdate();
  controller.ChangeFocusedRowIndex(1);
  controller.SetValue(0, 0, Variant(5));
  controller.EndUpdate();
  EXPECT_EQ(view.log, (std::vector<String>{"data 0 0 0", "row -1>1", "record -1>1", "selection"}));
  view.log.clear();
  controller.ChangeSorting(0, soDescending);  // the focused record moves to another row
  EXPECT_EQ(view.log, (std::vector<String>{"layout", "row 1>2", "record 1>1", "selection"}));
}

TEST_F(ControllerFixture, EngineChangesOutsideABracketAreAnnounced) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(1), Variant(1), Variant(2)});
  controller.ChangeSorting(0, soAscending);
  view.log.clear();
  controller.SetItemFlag(0, true);  // the sorting field changed: a resort, announced as a layout change
  EXPECT_EQ(view.log, std::vector<String>{"layout"});
  controller.Groups()->ChangeGrouping(0, 0);
  view.log.clear();
  controller.DataControllerInfo()->ExpandRow(0, true, false);
  EXPECT_EQ(view.DataLog(), std::vector<String>{"data 4 -1 -1"});
}

TEST(DataControllerOwner, EitherMayGoFirst) {
  auto* owner = new TComponent(nullptr);
  auto* controller = new TkvDataController(owner);
  owner->DestroyComponents();  // frees the controller's notifier
  delete controller;
  delete owner;
  TComponent other(nullptr);
  auto* freedFirst = new TkvDataController(&other);
  delete freedFirst;
  EXPECT_EQ(other.ComponentCount(), 0);
}

namespace {

// The same controller, sorting through the record compare for every pair.
class TPairwiseController : public TkvDataController {
 public:
  using TkvDataController::TkvDataController;
  bool SortsByStoredKeys() const override { return false; }
};

std::vector<int> SortedRows(TkvCustomDataController& c, const std::vector<std::pair<int, TkvDataSortOrder>>& orders) {
  c.ClearSorting(false);
  for (const auto& [item, order] : orders) c.ChangeSorting(item, order);
  std::vector<int> rows;
  for (int row = 0; row < c.GetRowCount(); ++row) rows.push_back(c.GetRowInfo(row).RecordIndex);
  return rows;
}

}  // namespace

// The sort by keys read out of the storage gives the order of the pairwise
// record compare: Nulls, duplicates, signs, -0, shared text prefixes, both
// directions, one and two fields, and an edited record that keeps its place.
TEST(SortByKeys, GivesTheOrderOfTheRecordCompare) {
  TComponent owner(nullptr);
  TkvDataController fast(&owner);
  TPairwiseController slow(&owner);
  std::mt19937 random(7);
  const TkvValueTypeClass types[] = {TkvIntegerValueType::StaticClass(), TkvFloatValueType::StaticClass(),
                                     TkvStringValueType::StaticClass(), TkvLargeIntValueType::StaticClass(),
                                     TkvBooleanValueType::StaticClass()};
  const char* texts[] = {"",  "a", "ab", "abcdefgh", "abcdefghi", "abcdefgh\xc3\xa4", "B", "b", "\xc3\xa4",
                         "abcdefghijklmnop", "abcdefghijklmnopq", "abcdefghijklmnopr", "abcdefghijklmnopqr"};
  for (TkvCustomDataController* c : {static_cast<TkvCustomDataController*>(&fast),
                                      static_cast<TkvCustomDataController*>(&slow)}) {
    for (TkvValueTypeClass type : types) {
      c->AddItem(nullptr);
      c->SetValueTypeClass(c->GetItemCount() - 1, type);
    }
  }
  // Enough records that one field's keys are sorted a byte at a time.
  constexpr int kCount = 3000;
  for (TkvCustomDataController* c : {static_cast<TkvCustomDataController*>(&fast),
                                      static_cast<TkvCustomDataController*>(&slow)})
    c->SetRecordCount(kCount);
  for (int r = 0; r < kCount; ++r) {
    const unsigned pick = random();
    const Variant values[] = {
        pick % 7 == 0 ? Variant::Null() : Variant(static_cast<int>(random() % 21) - 10),
        pick % 5 == 0 ? Variant::Null() : Variant(pick % 9 == 0 ? -0.0 : (static_cast<double>(random() % 13) - 6) / 4),
        pick % 6 == 0 ? Variant::Null() : Variant(texts[random() % 13]),
        pick % 8 == 0 ? Variant::Null() : Variant(static_cast<long long>(random() % 5) * 3000000000LL - 6000000000LL),
        pick % 4 == 0 ? Variant::Null() : Variant(random() % 2 == 0),
    };
    for (TkvCustomDataController* c : {static_cast<TkvCustomDataController*>(&fast),
                                        static_cast<TkvCustomDataController*>(&slow)})
      for (int item = 0; item < 5; ++item) c->SetValue(r, item, values[item]);
  }
  const std::vector<std::vector<std::pair<int, TkvDataSortOrder>>> cases = {
      {{0, soAscending}}, {{0, soDescending}}, {{1, soAscending}}, {{1, soDescending}}, {{2, soAscending}},
      {{2, soDescending}}, {{3, soDescending}}, {{4, soAscending}}, {{2, soAscending}, {0, soDescending}},
      {{4, soDescending}, {1, soAscending}, {2, soDescending}},
  };
  for (const auto& orders : cases) EXPECT_EQ(SortedRows(fast, orders), SortedRows(slow, orders));
  // Grouping on two levels finds the same groups.
  auto groupRows = [](TkvCustomDataController* c) {
    c->Groups()->ChangeGrouping(2, 0);
    c->Groups()->ChangeGrouping(4, 1);
    c->Groups()->FullExpand();
    std::vector<int> rows;
    for (int row = 0; row < c->GetRowCount(); ++row) {
      const TkvRowInfo info = c->GetRowInfo(row);
      rows.push_back(info.Level * 1000 + info.RecordIndex);
    }
    c->Groups()->ClearGrouping();
    return rows;
  };
  SortedRows(fast, {{1, soDescending}});
  SortedRows(slow, {{1, soDescending}});
  EXPECT_EQ(groupRows(&fast), groupRows(&slow));
  // An edited record stays beside its neighbour in both.
  auto rowsWhileEditing = [](TkvCustomDataController* c, int before, int after) {
    c->Provider()->SetEditingState(17, before, after, false);
    c->Refresh();
    std::vector<int> rows;
    for (int row = 0; row < c->GetRowCount(); ++row) rows.push_back(c->GetRowInfo(row).RecordIndex);
    c->Provider()->ResetEditing();
    return rows;
  };
  SortedRows(fast, {{0, soAscending}});
  SortedRows(slow, {{0, soAscending}});
  EXPECT_EQ(rowsWhileEditing(&fast, kvNoEditingRecord, 40), rowsWhileEditing(&slow, kvNoEditingRecord, 40));
  SortedRows(fast, {{2, soDescending}});
  SortedRows(slow, {{2, soDescending}});
  const std::vector<int> held = rowsWhileEditing(&fast, 3, kvNoEditingRecord);
  EXPECT_EQ(held, rowsWhileEditing(&slow, 3, kvNoEditingRecord));
  EXPECT_EQ(held.back(), 17);
}

// Grouping by one field on its sorted keys finds the groups of the record
// compare, record for record: Nulls, equal keys, -0 beside 0, NaN, umlauts,
// empty and long texts sharing their first sixteen bytes, integer keys within
// 32 bits of each other and 64-bit keys spread wider, both directions, over
// every record, over a filtered list and over the order another sort left.
TEST(SortByKeys, GroupsOfOneFieldAreThoseOfTheRecordCompare) {
  TComponent owner(nullptr);
  TkvDataController fast(&owner);
  TPairwiseController slow(&owner);
  TkvCustomDataController* both[] = {&fast, &slow};
  enum { kSmall, kWide, kFloat, kNaN, kText, kItems };
  const TkvValueTypeClass types[kItems] = {TkvIntegerValueType::StaticClass(), TkvLargeIntValueType::StaticClass(),
                                           TkvFloatValueType::StaticClass(), TkvFloatValueType::StaticClass(),
                                           TkvStringValueType::StaticClass()};
  const char* texts[] = {"",
                         "a",
                         "A",
                         "\xc3\xa4",
                         "\xc3\x84",
                         "a\xc3\xa4",
                         "Stra\xc3\x9f" "e",
                         "Strasse",
                         "abcdefghijklmnop",
                         "abcdefghijklmnopq",
                         "abcdefghijklmnop\xc3\xbc",
                         "abcdefghijklmnopqrstuvwxyz"};
  constexpr int kCount = 3000;
  for (TkvCustomDataController* c : both) {
    for (TkvValueTypeClass type : types) {
      c->AddItem(nullptr);
      c->SetValueTypeClass(c->GetItemCount() - 1, type);
    }
    c->SetRecordCount(kCount);
  }
  std::mt19937 random(11);
  for (int r = 0; r < kCount; ++r) {
    const unsigned pick = random();
    const double real = pick % 9 == 0 ? -0.0 : (static_cast<double>(random() % 7) - 3) / 2;
    const Variant values[kItems] = {
        pick % 7 == 0 ? Variant::Null() : Variant(static_cast<int>(random() % 40) - 20),
        pick % 8 == 0 ? Variant::Null() : Variant(static_cast<long long>(random() % 6) * 5000000000LL - 12000000000LL),
        pick % 5 == 0 ? Variant::Null() : Variant(real),
        pick % 11 == 0 ? Variant(std::nan("")) : Variant(real),
        pick % 6 == 0 ? Variant::Null() : Variant(texts[random() % 12]),
    };
    for (TkvCustomDataController* c : both)
      for (int item = 0; item < kItems; ++item) c->SetValue(r, item, values[item]);
  }
  // The groups as the engine holds them, then every row fully expanded.
  auto groups = [](TkvCustomDataController* c, int item, TkvDataSortOrder order) {
    c->ChangeSorting(item, order);
    c->Groups()->ChangeGrouping(item, 0);
    std::vector<int> shape;
    const TkvDataGroups* groups = c->DataControllerInfo()->Groups();
    for (int i = 0; i < groups->Count(); ++i) {
      const TkvDataGroupInfo& g = groups->Items(i);
      shape.insert(shape.end(), {g.RowIndex, g.Level, g.First, g.Last});
    }
    c->Groups()->FullExpand();
    for (int row = 0; row < c->GetRowCount(); ++row) {
      const TkvRowInfo info = c->GetRowInfo(row);
      shape.push_back(info.Level * 100000 + info.RecordIndex);
    }
    c->Groups()->ClearGrouping();
    c->ClearSorting(false);
    return shape;
  };
  enum TList { kAll, kFiltered, kResorted };
  struct TCase {
    int item;
    TkvDataSortOrder order;
    TList list;
  };
  const TCase cases[] = {
      {kSmall, soAscending, kAll},      {kSmall, soDescending, kFiltered}, {kSmall, soAscending, kResorted},
      {kWide, soAscending, kAll},       {kWide, soDescending, kResorted},  {kFloat, soAscending, kFiltered},
      {kFloat, soDescending, kAll},     {kNaN, soAscending, kAll},         {kNaN, soDescending, kResorted},
      {kText, soAscending, kAll},       {kText, soDescending, kAll},       {kText, soAscending, kResorted},
      {kText, soDescending, kFiltered},
  };
  for (const TCase& test : cases) {
    std::vector<int> shapes[2];
    for (int k = 0; k < 2; ++k) {
      TkvCustomDataController* c = both[k];
      if (test.list == kFiltered) {
        c->SetOnFilterRecord(TkvDataFilterRecordEvent::Function(
            [](TkvCustomDataController*, int record, bool& accept) { accept = record % 3 != 1; }, nullptr));
      } else {
        c->SetOnFilterRecord(TkvDataFilterRecordEvent());
      }
      c->Refresh();
      if (test.list == kResorted) SortedRows(*c, {{(test.item + 1) % kItems, soDescending}});
      shapes[k] = groups(c, test.item, test.order);
    }
    EXPECT_EQ(shapes[0], shapes[1]) << "item " << test.item << ", order " << static_cast<int>(test.order)
                                    << ", list " << static_cast<int>(test.list);
    EXPECT_FALSE(shapes[0].empty());
  }
}

// The typed fill road: native values land in the typed columns as SetValue
// would store them, an item of another type converts, nulls stay, the view
// hears of the records once, and indexes are checked.
TEST_F(ControllerFixture, TheLoaderFillsTypedColumnsAndTellsTheViewOnce) {
  AddItems({TkvIntegerValueType::StaticClass(), TkvFloatValueType::StaticClass(), TkvStringValueType::StaticClass(),
            TkvVariantValueType::StaticClass()});
  Fill(0, {Variant(99)});  // records before the load go
  view.log.clear();
  {
    TkvDataControllerLoader load(&controller, 3);
    load.SetInteger(0, 0, 2147483647);
    load.SetFloat(0, 1, 0.1);
    load.SetString(0, 2, "Größe");
    load.SetInteger(0, 3, -7);  // a variant column takes the value as a Variant
    load.SetInteger(1, 0, -2147483647 - 1);
    load.SetString(1, 1, "2,5");  // converted as SetValue converts it
    load.SetString(1, 2, String(300, 'x'));
    load.SetValue(2, 2, Variant::Null());
    EXPECT_THROW(load.SetInteger(3, 0, 1), EkvInvalidDataControllerOperation);
    EXPECT_THROW(load.SetInteger(0, 4, 1), EkvInvalidDataControllerOperation);
    EXPECT_TRUE(view.DataLog().empty()) << "nothing while loading";
  }
  EXPECT_EQ(view.DataLog(), std::vector<String>{"data 4 -1 -1"});
  ASSERT_EQ(controller.GetRecordCount(), 3);
  EXPECT_EQ(VarType(controller.GetValue(0, 0)) & varTypeMask, varInteger);
  EXPECT_EQ(controller.GetValue(0, 0).AsInteger(), 2147483647);
  EXPECT_EQ(controller.GetValue(0, 1).AsDouble(), 0.1);
  EXPECT_EQ(controller.GetValue(0, 2).AsString(), "Größe");
  EXPECT_EQ(controller.GetValue(0, 3).AsInteger(), -7);
  EXPECT_EQ(controller.GetValue(1, 0).AsInteger(), -2147483647 - 1);
  EXPECT_EQ(controller.GetValue(1, 1).AsDouble(), 2.5);
  EXPECT_EQ(controller.GetValue(1, 2).AsString(), String(300, 'x'));
  for (int item = 0; item < 4; ++item) EXPECT_TRUE(VarIsNull(controller.GetValue(2, item))) << item;
  // Sorting sees the loaded values.
  controller.ChangeSorting(0, soAscending);
  EXPECT_EQ(RecordList(), (std::vector<int>{2, 1, 0}));
  // A second load replaces the records, their strings freed.
  {
    TkvDataControllerLoader load(&controller, 1);
    load.SetString(0, 2, "neu");
  }
  ASSERT_EQ(controller.GetRecordCount(), 1);
  EXPECT_EQ(controller.GetValue(0, 2).AsString(), "neu");
}
