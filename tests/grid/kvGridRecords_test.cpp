// The records of a table-like view and its view data: the key table of data
// and group rows (editing keys, any printable character, the input method's
// key, "+" and "-" with the character that follows them), the plain
// record's answers, records made lazily and forgotten at a rebuild, the
// update-locked search, record hit tests across a rebuild, and the record
// and focused-record changes; what a table-like view decides for its
// records and for its grid data controller; the keys and typed text of a
// table view's data and group rows as they reach its site.
#include "grid/kvGridCustomTableView.h"

#include <gtest/gtest.h>

#include "editors/kvTextEdit.h"
#include "grid/kvGridTableView.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

#include "tests/grid/GridTestTableLayout.h"
#include "tests/grid/GridTestTableViews.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

// Stands for an item: records only pass the controller's focused item on.
TkvCustomGridTableItem* const kItem = reinterpret_cast<TkvCustomGridTableItem*>(std::uintptr_t{0x1000});

std::vector<String>* gLog = nullptr;
void Log(const String& AEntry) {
  if (gLog) gLog->push_back(AEntry);
}

// Shows an editor for every item it is asked to, and notes how it was asked.
class TLoggingEditingController : public TkvGridEditingController {
  DECLARE_CLASS(TLoggingEditingController, TkvGridEditingController)
 public:
  using TkvGridEditingController::TkvGridEditingController;
  void ShowEdit(TkvCustomGridTableItem* AItem) override {
    Log("ShowEdit");
    SetEditingItemField(AItem);
  }
  void ShowEditByKey(TkvCustomGridTableItem* AItem, WideChar Key) override {
    Log("ShowEditByKey " + IntToStr(int(Key)));
    SetEditingItemField(AItem);
  }
};
IMPLEMENT_CLASS(TLoggingEditingController)

class TRecordsController : public TkvCustomGridTableController {
  DECLARE_CLASS(TRecordsController, TkvCustomGridTableController)
 public:
  using TkvCustomGridTableController::TkvCustomGridTableController;
  TkvGridEditingControllerClass GetEditingControllerClass() const override {
    return TLoggingEditingController::StaticClass();
  }
  void MakeRecordVisible(TkvCustomGridRecord* ARecord) override {
    Log("MakeRecordVisible " + IntToStr(ARecord ? ARecord->Index() : -9));
  }
  // Runs a change while the controller is itself focusing.
  TkvCustomGridChange* changeWhileFocusing = nullptr;
  void FocusGained(bool) override {
    if (changeWhileFocusing) changeWhileFocusing->Execute();
  }
};
IMPLEMENT_CLASS(TRecordsController)

class TDataRecord : public TkvCustomGridRecord {
  DECLARE_CLASS(TDataRecord, TkvCustomGridRecord)
 public:
  using TkvCustomGridRecord::TkvCustomGridRecord;
  bool HasCells() override { return true; }
  TkvCustomGridViewInfoCacheItemClass GetViewInfoCacheItemClass() override { return nullptr; }
  TClass GetViewInfoClass() override { return TkvCustomGridRecordViewInfo::StaticClass(); }
  void Invalidate(TkvCustomGridTableItem* AItem) override {
    Log("Invalidate " + IntToStr(Index()));
    TkvCustomGridRecord::Invalidate(AItem);
  }
};
IMPLEMENT_CLASS(TDataRecord)

// A group row expands and collapses through the data controller.
class TGroupRecord : public TDataRecord {
  DECLARE_CLASS(TGroupRecord, TDataRecord)
 public:
  using TDataRecord::TDataRecord;
  bool HasCells() override { return false; }
  bool IsData() override { return false; }
  bool IsGroup() override { return true; }
  bool GetExpandable() override { return true; }
  bool GetExpanded() override { return RowInfo().Expanded; }
  void DoExpand(bool ARecurse) override { GetDataController()->Groups()->ChangeExpanding(Index(), true, ARecurse); }
  void DoCollapse(bool ARecurse) override { GetDataController()->Groups()->ChangeExpanding(Index(), false, ARecurse); }
};
IMPLEMENT_CLASS(TGroupRecord)

class TRecordsViewData : public TkvCustomGridTableViewData {
  DECLARE_CLASS(TRecordsViewData, TkvCustomGridTableViewData)
 public:
  using TkvCustomGridTableViewData::TkvCustomGridTableViewData;
  TkvCustomGridRecordClass GetRecordClass(const TkvRowInfo& AInfo) override {
    const bool group = AInfo.Level < DataController()->Groups()->GetGroupingItemCount();
    return group ? TGroupRecord::StaticClass() : TDataRecord::StaticClass();
  }
  TkvCustomGridRecordClass NewItemRowClass() override { return TDataRecord::StaticClass(); }
  bool HasNewItemRow() override { return newItemRow; }
  bool newItemRow = false;
};
IMPLEMENT_CLASS(TRecordsViewData)

TkvGridViewClasses RecordsViewClasses() {
  TkvGridViewClasses classes;
  classes.Controller = TRecordsController::StaticClass();
  classes.DataController = TkvGridDataController::StaticClass();
  classes.ViewData = TRecordsViewData::StaticClass();
  classes.ViewInfo = TkvCustomGridViewInfo::StaticClass();
  return classes;
}

// Rebuilds its records after every data change, as a table-like view does.
class TRecordsView : public TkvCustomGridView {
  DECLARE_CLASS(TRecordsView, TkvCustomGridView)
 public:
  explicit TRecordsView(TComponent* AOwner) : TkvCustomGridView(AOwner, RecordsViewClasses()) {}
  TRecordsViewData* Data() const { return static_cast<TRecordsViewData*>(ViewData()); }
  TRecordsController* Table() const { return static_cast<TRecordsController*>(Controller()); }
  void DataChanged(TkvUpdateControlInfo* AInfo) override {
    if (dynamic_cast<TkvDataChangedInfo*>(AInfo))
      PostChange(new TkvGridDataChange(this));
    else if (dynamic_cast<TkvLayoutChangedInfo*>(AInfo))
      Data()->RefreshRecords();
    TkvCustomGridView::DataChanged(AInfo);
  }
};
IMPLEMENT_CLASS(TRecordsView)

struct RecordsFixture : ::testing::Test {
  TComponent owner{nullptr};
  TRecordsView* view = NewComponent<TRecordsView>(&owner);
  TkvCustomDataController* data = view->DataController();
  std::vector<String> log;

  void SetUp() override {
    gLog = &log;
    data->AddItem(nullptr);
    data->SetValueTypeClass(0, TkvStringValueType::StaticClass());
    data->AddItem(nullptr);
    data->SetValueTypeClass(1, TkvIntegerValueType::StaticClass());
  }
  void TearDown() override { gLog = nullptr; }
  // Records whose first item is their group ("A", "A", "B", ...), the
  // second their number.
  void Fill(std::initializer_list<const char*> AGroups) {
    data->BeginUpdate();
    data->SetRecordCount(int(AGroups.size()));
    int r = 0;
    for (const char* g : AGroups) {
      data->SetValue(r, 0, Variant(g));
      data->SetValue(r, 1, Variant(r));
      ++r;
    }
    data->EndUpdate();
  }
  void GroupByFirst() {
    data->Groups()->ChangeGrouping(0, 0);
    data->Refresh();
  }
  TkvCustomGridRecord* Record(int AIndex) { return view->Data()->GetRecord(AIndex); }
};

TEST_F(RecordsFixture, KeyTableOfDataAndGroupRows) {
  Fill({"A", "A", "B"});
  struct Case {
    const char* name;
    bool group;
    bool focusedItem;
    Word key;
    TShiftState shift;
    Word keyAfter;
    const char* logged;
  } cases[] = {
      {"Enter", false, true, VK_RETURN, {}, 0, "ShowEdit"},
      {"Shift+Enter", false, true, VK_RETURN, {ssShift}, 0, "ShowEdit"},
      {"Ctrl+Enter", false, true, VK_RETURN, {ssCtrl}, VK_RETURN, ""},
      {"Shift+Ctrl+Enter", false, true, VK_RETURN, {ssShift, ssCtrl}, VK_RETURN, ""},
      {"F2", false, true, VK_F2, {}, 0, "ShowEdit"},
      {"Shift+F2", false, true, VK_F2, {ssShift}, VK_F2, ""},
      {"input method", false, true, VK_PROCESSKEY, {}, VK_PROCESSKEY, "ShowEdit"},
      {"Enter without a focused item", false, false, VK_RETURN, {}, VK_RETURN, ""},
      {"Enter on a group row", true, true, VK_RETURN, {}, VK_RETURN, ""},
      {"F2 on a group row", true, true, VK_F2, {}, VK_F2, ""},
      {"+ on a data row", false, true, VK_ADD, {}, VK_ADD, ""},
      {"- on a data row", false, true, VK_SUBTRACT, {}, VK_SUBTRACT, ""},
      {"a letter key", false, true, Word('A'), {}, Word('A'), ""},
  };
  for (const Case& c : cases) {
    log.clear();
    view->Table()->SetFocusedItem(c.focusedItem ? kItem : nullptr);
    // Row 0 is a group row of the grouped view, a data row of the plain one.
    data->Groups()->ChangeGrouping(0, c.group ? 0 : -1);
    data->Refresh();
    TkvCustomGridRecord* record = Record(0);
    ASSERT_EQ(record->IsGroup(), c.group) << c.name;
    Word key = c.key;
    record->KeyDown(key, c.shift);
    EXPECT_EQ(key, c.keyAfter) << c.name;
    EXPECT_EQ(log.empty() ? String() : log[0], String(c.logged)) << c.name;
  }
}

TEST_F(RecordsFixture, PlusAndMinusExpandAGroupRowAndSwallowTheirCharacter) {
  Fill({"A", "A", "B"});
  GroupByFirst();
  view->Table()->SetFocusedItem(kItem);
  TkvCustomGridRecord* group = Record(0);
  ASSERT_TRUE(group->IsGroup());
  ASSERT_FALSE(group->GetExpanded());

  Word key = VK_ADD;
  group->KeyDown(key, {});
  EXPECT_EQ(key, 0);
  ASSERT_EQ(view->Data()->RecordCount(), 4);  // the data change rebuilt the records
  EXPECT_TRUE(Record(0)->GetExpanded());
  // The expansion rebuilt the records: the "+" that follows reaches the new
  // focused record, which swallows it (no editor, no search), once.
  WideChar plus = u'+';
  Record(0)->HandleKeyPress(plus);
  EXPECT_EQ(plus, u'+');
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(view->Data()->KeyExpansion());

  TkvCustomGridRecord* expanded = Record(0);
  key = VK_SUBTRACT;
  expanded->KeyDown(key, {});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(view->Data()->RecordCount(), 2);
  // A key whose character never came leaves nothing to swallow at the next key.
  key = VK_SHIFT;
  Record(0)->KeyDown(key, {});
  EXPECT_FALSE(view->Data()->KeyExpansion());

  // On a data row "+" is left alone, and its character is typed into the editor.
  view->Data()->ExpandAll(false);
  TkvCustomGridRecord* row = Record(1);
  ASSERT_TRUE(row->IsData());
  key = VK_ADD;
  row->KeyDown(key, {});
  EXPECT_EQ(key, VK_ADD);
  plus = u'+';
  row->HandleKeyPress(plus);
  EXPECT_EQ(plus, 0);
  EXPECT_EQ(log, std::vector<String>{"ShowEditByKey 43"});
}

TEST_F(RecordsFixture, CharactersThatStartEditing) {
  Fill({"A", "B"});
  view->Table()->SetFocusedItem(kItem);
  struct Case {
    WideChar key;
    bool edits;
  } cases[] = {
      {u'a', true},    {u'Z', true},    {u'7', true},    {u' ', true},    {u'ä', true},    {u'Ö', true},
      {u'ß', true},    {u'Ω', true},    {u'€', true},    {u'字', true},   {WideChar(8), true},
      {WideChar(22), true},             {WideChar(24), true},             {WideChar(3), false},
      {WideChar(9), false},             {WideChar(13), false},            {WideChar(27), false},
      {WideChar(127), false},           {WideChar(0x85), false},          {WideChar(0xA0), true},
  };
  for (const Case& c : cases) {
    log.clear();
    WideChar key = c.key;
    Record(0)->HandleKeyPress(key);
    EXPECT_EQ(key, c.edits ? 0 : c.key) << int(c.key);
    EXPECT_EQ(log, c.edits ? std::vector<String>{"ShowEditByKey " + IntToStr(int(c.key))} : std::vector<String>{})
        << int(c.key);
  }
  // A record without cells or without a focused item starts no editor.
  GroupByFirst();
  log.clear();
  WideChar letter = u'x';
  Record(0)->HandleKeyPress(letter);
  EXPECT_EQ(letter, u'x');
  data->Groups()->ClearGrouping();
  data->Refresh();
  view->Table()->SetFocusedItem(nullptr);
  Record(0)->HandleKeyPress(letter);
  EXPECT_EQ(letter, u'x');
  EXPECT_TRUE(log.empty());
}

TEST_F(RecordsFixture, PlainRecordAnswers) {
  Fill({"A"});
  TkvCustomGridRecord* only = Record(0);
  EXPECT_TRUE(only->IsFirst());
  EXPECT_TRUE(only->IsLast());
  EXPECT_EQ(only->GetParentRecord(), nullptr);
  EXPECT_TRUE(only->IsValid());
  EXPECT_FALSE(only->IsVisible());  // no view info
  EXPECT_EQ(only->GetValueCount(), 2);
  Variant v;
  only->GetValue(1, v);
  EXPECT_EQ(v.AsInteger(), 0);
  // A change of the data frees every record; the next one is made anew.
  only->SetValue(0, Variant("neu"));
  EXPECT_EQ(view->Data()->GetStoredRecord(0), nullptr);
  String text;
  Record(0)->GetDisplayText(0, text);
  EXPECT_EQ(text, "neu");

  // Selection follows multi-selection.
  Record(0)->SetSelected(true);
  EXPECT_EQ(data->GetSelectedCount(), 0);
  data->SetMultiSelect(true);
  Record(0)->SetSelected(true);
  EXPECT_TRUE(Record(0)->GetSelected());

  // Focus: False takes it away only from the focused record.
  Fill({"A", "B"});
  Record(0)->SetFocused(true);
  EXPECT_TRUE(Record(0)->IsFocused());
  Record(1)->SetFocused(false);
  EXPECT_TRUE(Record(0)->IsFocused());
  Record(0)->SetFocused(false);
  EXPECT_EQ(view->Table()->GetFocusedRecord(), nullptr);
}

TEST_F(RecordsFixture, ParentsAndLevelsOfGroupedRecords) {
  Fill({"A", "A", "B"});
  GroupByFirst();
  view->Data()->ExpandAll(false);
  // Rows: A, 0, 1, B, 2.
  ASSERT_EQ(view->Data()->RecordCount(), 5);
  EXPECT_EQ(Record(1)->GetParentRecord(), Record(0));
  EXPECT_EQ(Record(4)->GetParentRecord(), Record(3));
  EXPECT_EQ(Record(3)->GetParentRecord(), nullptr);
  EXPECT_FALSE(Record(1)->IsLastOfLevel(0));
  EXPECT_TRUE(Record(2)->IsLastOfLevel(0));
  EXPECT_EQ(Record(2)->GetExpandedLevelCount(), 1);
  EXPECT_EQ(Record(1)->GetExpandedLevelCount(), 0);
  EXPECT_EQ(Record(0)->GetExpandedLevelCount(), 0);
  view->Data()->CollapseAll(false);
  EXPECT_EQ(view->Data()->RecordCount(), 2);
  // Three groups: every one expands, however the rows shift meanwhile.
  Fill({"A", "B", "C"});
  view->Data()->ExpandAll(false);
  EXPECT_EQ(view->Data()->RecordCount(), 6);
}

TEST_F(RecordsFixture, RecordsAreMadeLazilyAndForgottenAtARebuild) {
  Fill({"A", "B", "C"});
  TRecordsViewData* viewData = view->Data();
  EXPECT_EQ(viewData->GetRecordChecked(-1), nullptr);
  EXPECT_EQ(viewData->GetRecordChecked(3), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(viewData->GetStoredRecord(i), nullptr) << i;
  TkvCustomGridRecord* second = viewData->GetRecord(1);
  EXPECT_EQ(viewData->GetStoredRecord(1), second);
  EXPECT_EQ(viewData->GetStoredRecord(0), nullptr);
  EXPECT_EQ(viewData->GetKindOfRecord(second), TkvCustomGridTableViewData::rkRow);

  // A hit test keeps kind and index, and finds the record made after a rebuild.
  TkvGridRecordHitTest hitTest;
  hitTest.SetRecord(second);
  data->SetValue(1, 0, Variant("b"));
  EXPECT_EQ(viewData->GetStoredRecord(1), nullptr);
  TkvCustomGridRecord* again = hitTest.GetRecord();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Index(), 1);
  EXPECT_EQ(viewData->GetStoredRecord(1), again);
  hitTest.SetRecord(nullptr);
  EXPECT_EQ(hitTest.GetRecord(), nullptr);
  EXPECT_EQ(hitTest.RecordKind(), -1);

  // While the view is locked only records made earlier are found.
  view->BeginUpdate();
  EXPECT_EQ(viewData->FindRecordByRecordIndex(0), nullptr);
  EXPECT_EQ(viewData->FindRecordByRecordIndex(1), again);
  view->EndUpdate();
  EXPECT_EQ(viewData->FindRecordByRecordIndex(0)->Index(), 0);
  EXPECT_EQ(viewData->FindRecordByRecordIndex(-1), nullptr);
  EXPECT_EQ(viewData->FindRecordByRecordIndex(3), nullptr);
}

TEST_F(RecordsFixture, NewItemRecordAndKinds) {
  Fill({"A"});
  TRecordsViewData* viewData = view->Data();
  EXPECT_EQ(viewData->GetRecordOfKind(TkvCustomGridTableViewData::rkNewItem, 0), nullptr);
  viewData->newItemRow = true;
  viewData->CheckNewItemRecord();
  TkvCustomGridRecord* newItem = viewData->NewItemRecord();
  ASSERT_NE(newItem, nullptr);
  EXPECT_EQ(newItem->Index(), -1);
  EXPECT_EQ(newItem->RecordIndex(), data->GetNewItemRecordIndex());
  EXPECT_TRUE(newItem->IsNewItemRecord());
  EXPECT_TRUE(newItem->IsVisible());
  EXPECT_EQ(viewData->GetRecordOfKind(TkvCustomGridTableViewData::rkNewItem, 57), newItem);
  EXPECT_EQ(viewData->GetKindOfRecord(newItem), TkvCustomGridTableViewData::rkNewItem);
  EXPECT_EQ(viewData->GetRecordOfKind(2, 0), nullptr);
  EXPECT_EQ(viewData->FindRecordByRecordIndex(data->GetNewItemRecordIndex()), newItem);
  // Selecting it focuses the new item row.
  newItem->SetSelected(true);
  EXPECT_TRUE(data->NewItemRowFocused());
  EXPECT_TRUE(newItem->GetSelected());
  viewData->newItemRow = false;
  viewData->CheckNewItemRecord();
  EXPECT_EQ(viewData->NewItemRecord(), nullptr);
}

// A record and the view info that shows it never point at each other once one is gone.
TEST_F(RecordsFixture, ARecordAndItsViewInfoForgetEachOther) {
  Fill({"A", "B"});
  TkvCustomGridRecord* record = Record(0);
  auto first = std::make_unique<TkvCustomGridRecordViewInfo>(view->ViewInfo(), record);
  auto second = std::make_unique<TkvCustomGridRecordViewInfo>(view->ViewInfo(), record);
  EXPECT_EQ(record->ViewInfo(), first.get()) << "a record shown twice keeps its first view info";
  EXPECT_TRUE(record->IsVisible());
  first->SetVisible(false);
  EXPECT_FALSE(record->IsVisible());
  second.reset();
  EXPECT_EQ(record->ViewInfo(), first.get());
  first.reset();
  EXPECT_EQ(record->ViewInfo(), nullptr);

  auto shown = std::make_unique<TkvCustomGridRecordViewInfo>(view->ViewInfo(), Record(1));
  data->SetValue(1, 0, Variant("b"));  // the rebuild frees the record
  EXPECT_EQ(shown->GridRecord(), nullptr);

  // A hit test on the new item record finds the one made at the rebuild.
  view->Data()->newItemRow = true;
  view->Data()->CheckNewItemRecord();
  TkvGridRecordHitTest hitTest;
  hitTest.SetRecord(view->Data()->NewItemRecord());
  EXPECT_EQ(hitTest.RecordKind(), TkvCustomGridTableViewData::rkNewItem);
  data->SetValue(0, 0, Variant("a"));
  EXPECT_EQ(hitTest.GetRecord(), view->Data()->NewItemRecord());
  ASSERT_NE(hitTest.GetRecord(), nullptr);
}

TEST_F(RecordsFixture, RecordChangesMergeAndAreCoveredByTheirViewsChanges) {
  Fill({"A", "B"});
  TkvCustomGridRecord* first = Record(0);
  TkvCustomGridRecord* second = Record(1);
  TRecordsView other(&owner);
  auto run = [&](std::vector<TkvCustomGridChange*> AChanges) {
    TkvGridChangeList list, batch;
    for (TkvCustomGridChange* c : AChanges) list.emplace_back(c);
    TkvGridChangeQueue::MergeChanges(list, batch);
    std::vector<String> kept;
    for (const auto& c : batch) kept.push_back(c->ClassName());
    return kept;
  };
  auto change = [&](TkvCustomGridRecord* ARecord, TkvCustomGridTableItem* AItem = nullptr) {
    return new TkvGridRecordChange(view, AItem, ARecord->Index(), ARecord);
  };
  const String rc = "TkvGridRecordChange";
  EXPECT_EQ(run({change(first), change(first)}), std::vector<String>{rc});
  EXPECT_EQ(run({change(first), change(second), change(first, kItem)}), (std::vector<String>{rc, rc, rc}));
  EXPECT_EQ(run({change(first), new TkvGridLayoutChange(view), change(second)}),
            std::vector<String>{"TkvGridLayoutChange"});
  EXPECT_EQ(run({change(first), new TkvGridSizeChange(view, false, false)}),
            std::vector<String>{"TkvGridSizeChange"});
  EXPECT_EQ(run({change(first), new TkvGridLayoutChange(&other)}),
            (std::vector<String>{rc, "TkvGridLayoutChange"}));
}

TEST_F(RecordsFixture, AFocusedRecordChangeRepaintsBothRecordsAndTheNewItemRecord) {
  Fill({"A", "B", "C"});
  view->Data()->newItemRow = true;
  view->Data()->CheckNewItemRecord();
  TkvGridFocusedRecordChange fromNewItemRow(view, true, 2, -1);
  fromNewItemRow.Execute();
  EXPECT_EQ(log, (std::vector<String>{"MakeRecordVisible -9", "Invalidate 2", "Invalidate -1"}));
  log.clear();
  data->ChangeFocusedRowIndex(1);
  TkvGridFocusedRecordChange same(view, false, 1, 1);
  same.Execute();
  EXPECT_EQ(log, (std::vector<String>{"Invalidate 1", "Invalidate 1"}));
  // The controller in the middle of focusing shows the record itself.
  log.clear();
  TkvGridFocusedRecordChange moved(view, false, 2, 1);
  view->Table()->changeWhileFocusing = &moved;
  view->Table()->GiveFocus(false);
  view->Table()->changeWhileFocusing = nullptr;
  EXPECT_EQ(log, (std::vector<String>{"Invalidate 1", "Invalidate 2"}));
}

// A table-like view with two items and three records.
struct TableRecordsFixture : ::testing::Test {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TTestTableView* view = NewTableView(grid.get(), "View");
  TTestItem* first = view->AddTestItem("First");
  TTestItem* second = view->AddTestItem("Second");
  TkvCustomDataController* data = view->DataController();

  void SetUp() override {
    NewLevel(grid->RootLevel(), view);
    data->SetRecordCount(3);
    for (int r = 0; r < 3; ++r) data->SetValue(r, 0, Variant("Wert " + IntToStr(r)));
  }
  TkvCustomGridRecord* Record(int AIndex) { return view->TableViewData()->GetRecord(AIndex); }
};

TEST_F(TableRecordsFixture, TheViewDecidesFocusSelectionAndCellFocus) {
  ASSERT_EQ(view->TableViewData()->RecordCount(), 3);
  auto refuse = [this](int AIndex) {
    return TkvGridAllowRecordOperationEvent::Function(
        [AIndex](TkvCustomGridTableView*, TkvCustomGridRecord* ARecord, bool& AAllow) {
          if (ARecord && ARecord->Index() == AIndex) AAllow = false;
        },
        view);
  };
  EXPECT_TRUE(Record(1)->CanFocus());
  view->SetOnCanFocusRecord(refuse(1));
  EXPECT_FALSE(Record(1)->CanFocus());
  EXPECT_TRUE(Record(2)->CanFocus());
  EXPECT_FALSE(view->TableController()->SetFocusedRecordIndex(1));
  EXPECT_TRUE(view->TableController()->SetFocusedRecordIndex(2));

  view->SetOnCanSelectRecord(refuse(0));
  EXPECT_FALSE(data->CanSelectRow(0));
  EXPECT_TRUE(data->CanSelectRow(2));

  // The plain record's answer (the test's data row focuses its cells anyway).
  view->OptionsSelection()->SetCellSelect(false);
  EXPECT_FALSE(Record(0)->TkvCustomGridRecord::CanFocusCells());
  view->OptionsSelection()->SetCellSelect(true);
  EXPECT_TRUE(Record(0)->TkvCustomGridRecord::CanFocusCells());
}

TEST_F(TableRecordsFixture, TheGridDataControllerAsksTheItems) {
  first->SetCaption("Name");
  EXPECT_EQ(data->GetItemDisplayName(0), "Name");
  EXPECT_EQ(data->GetItemCaption(0), "Name");

  EXPECT_EQ(data->GetDisplayText(1, 0), "Wert 1");
  first->SetOnGetDataText(TkvGridGetDataTextEvent::Function(
      [](TkvCustomGridTableItem*, int ARecordIndex, String& AText) { AText += " / " + IntToStr(ARecordIndex); },
      view));
  EXPECT_EQ(data->GetDisplayText(1, 0), "Wert 1 / 1");

  EXPECT_FALSE(data->GetItemSortByDisplayText(1, false));
  for (const bool byDefault : {false, true}) {
    second->Options()->SetSortByDisplayText(isbtOn);
    EXPECT_TRUE(data->GetItemSortByDisplayText(1, byDefault));
    second->Options()->SetSortByDisplayText(isbtOff);
    EXPECT_FALSE(data->GetItemSortByDisplayText(1, byDefault));
  }

  // Asking whether an item is editable puts it into editing.
  bool editable = false;
  data->GetItemIsEditable(1, editable);
  EXPECT_EQ(editable, view->EditingItem() == second);
}

TEST_F(TableRecordsFixture, OnlyATableLikeViewsViewDataNamesTheViewOfItsRecords) {
  EXPECT_EQ(view->ViewData()->GetRecordsView(), view);
  TTestView* plain = NewView(grid.get(), "Plain");
  ASSERT_NE(plain->ViewData(), nullptr);
  EXPECT_EQ(plain->ViewData()->ClassType(), TkvCustomGridViewData::StaticClass());
  EXPECT_EQ(plain->ViewData()->GetRecordsView(), nullptr);
}

TEST_F(TableRecordsFixture, AFocusedRecordChangeTellsTheViewsHandler) {
  std::vector<String> told;
  view->SetOnFocusedRecordChanged(TkvGridFocusedRecordChangedEvent::Function(
      [&told](TkvCustomGridTableView*, TkvCustomGridRecord* APrev, TkvCustomGridRecord* AFocused, bool ANewItem) {
        told.push_back(IntToStr(APrev ? APrev->Index() : -1) + " > " + IntToStr(AFocused ? AFocused->Index() : -1) +
                       (ANewItem ? " new item" : ""));
      },
      view));
  view->TableController()->SetFocusedRecordIndex(0);
  view->TableController()->SetFocusedRecordIndex(2);
  EXPECT_EQ(told, (std::vector<String>{"-1 > 0", "0 > 2"}));
}

// Day filtering of a date-time item: the view and the item ignore the time.
TEST_F(TableRecordsFixture, AnItemThatFiltersByTheDayMatchesEveryTimeOfIt) {
  second->DataBinding()->SetValueTypeClass(TkvDateTimeValueType::StaticClass());
  second->SetPropertiesClass(TkvTextEditProperties::StaticClass());
  const double days[] = {45000.25, 45000.75, 45001.5};
  for (int r = 0; r < 3; ++r) data->SetValue(r, 1, VarFromDateTime(days[r]));
  TkvCustomGridTableViewData* viewData = view->TableViewData();
  TkvCustomDataField* field = data->GetItemField(1);

  struct Case {
    bool viewIgnores, itemIgnores;
    bool used;
  } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
  for (const Case& c : cases) {
    view->DateTimeHandling()->SetIgnoreTimeForFiltering(c.viewIgnores);
    second->Options()->SetIgnoreTimeForFiltering(c.itemIgnores);
    EXPECT_EQ(viewData->IsItemDateRangesUsed(second, 2), c.used) << c.viewIgnores << c.itemIgnores;
    // No item groups by date ranges yet: dates compare by the data controller's own rule.
    EXPECT_FALSE(viewData->IsItemDateRangesUsed(second, 1));
    EXPECT_FALSE(viewData->IsFieldComparedByDateRanges(field, 0));
    EXPECT_FALSE(viewData->IsFieldComparedByDateRanges(field, 1));
    const Variant filterValue = data->GetFilterDataValue(1, field);
    EXPECT_DOUBLE_EQ(filterValue.AsDateTime(), c.used ? 45000.0 : 45000.75);
  }
  // A string item never filters by the day.
  EXPECT_FALSE(viewData->IsItemDateRangesUsed(first, 2));

  Variant result;
  viewData->GetDateRangeValue(second, Variant::Null(), result, 2);
  EXPECT_TRUE(VarIsNull(result));
  viewData->GetDateRangeValue(second, VarFromDateTime(45001.5), result, 0);
  EXPECT_DOUBLE_EQ(result.AsDateTime(), 45001.0);
  EXPECT_EQ(viewData->CompareDateRangeValues(field, VarFromDateTime(45000.25), 0, VarFromDateTime(45000.75)), 0);
  EXPECT_LT(viewData->CompareDateRangeValues(field, VarFromDateTime(45000.75), 0, VarFromDateTime(45001.25)), 0);

  // The condition on the day takes both records of that day.
  viewData->AddItemFilterCondition(nullptr, second, true, coEqual, String(), VarFromDateTime(45000.0));
  data->Filter()->SetActive(true);
  EXPECT_EQ(data->GetRowCount(), 2);
  // The filter's text of a record is its day's.
  String dayText;
  ASSERT_TRUE(viewData->GetItemDisplayText(1, 1, 2, true, dayText));
  EXPECT_EQ(data->GetFilterDisplayText(1, 1), dayText);
  EXPECT_EQ(data->GetFilterDisplayText(0, 1), dayText);
}

TEST_F(TableRecordsFixture, AnItemsConditionIsAddedWithTheValuesTextOrReplacesTheItemsOthers) {
  TkvCustomGridTableViewData* viewData = view->TableViewData();
  viewData->AddItemFilterCondition(nullptr, first, false, coEqual, String(), Variant(7));
  viewData->AddItemFilterCondition(nullptr, second, false, coEqual, "zwei", Variant(2));
  TkvFilterCriteriaItem* condition = data->Filter()->FindItemByItemLink(first);
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(condition->DisplayValue(), "7");
  viewData->AddItemFilterCondition(nullptr, first, true, coEqual, String(), Variant::Null());
  EXPECT_EQ(data->Filter()->Root()->Count(), 2);
  EXPECT_TRUE(VarIsNull(data->Filter()->FindItemByItemLink(first)->Value()));
  EXPECT_EQ(data->Filter()->FindItemByItemLink(first)->DisplayValue(), "blank");
  EXPECT_EQ(data->Filter()->FindItemByItemLink(second)->DisplayValue(), "zwei");
}

// A data change rebuilds the records and tells the grid's listeners (kind 2),
// a focused-record change tells them too (kind 1).
TEST_F(TableRecordsFixture, TheGridsListenersHearOfDataAndFocusChanges) {
  struct TListener : IkvGridNotificationListener {
    std::vector<std::pair<int, NativeInt>> heard;
    bool TakesKind(int AKind) override { return AKind == 1 || AKind == 2; }
    void Notify(int AKind, NativeInt AData, bool&) override { heard.emplace_back(AKind, AData); }
  } listener;
  grid->AddListener(&listener);
  TkvCustomGridRecord* before = Record(0);
  EXPECT_EQ(view->TableViewData()->GetStoredRecord(0), before);
  data->SetRecordCount(4);
  EXPECT_EQ(view->TableViewData()->RecordCount(), 4);
  EXPECT_EQ(view->TableViewData()->GetStoredRecord(0), nullptr);
  const auto viewKey = reinterpret_cast<NativeInt>(static_cast<TkvCustomGridView*>(view));
  EXPECT_EQ(listener.heard, (std::vector<std::pair<int, NativeInt>>{{2, viewKey}}));
  listener.heard.clear();
  view->TableController()->SetFocusedRecordIndex(3);
  EXPECT_EQ(listener.heard, (std::vector<std::pair<int, NativeInt>>{{1, viewKey}}));
  grid->RemoveListener(&listener);
}

// A table view on a form whose site has the keyboard focus: keys and text
// reach the focused record as a person types them.
struct TableViewKeys : GridFormFixture {
  TkvGridTableView* view = nullptr;

  void SetUp() override {
    ResetKeyState();
    MakeGrid(500, 400, TRect(10, 10, 410, 310));
    view = NewComponent<TkvGridTableView>(form);
    view->SetParentComponent(grid);
    AddLevel(view);
    for (int i = 0; i < 2; ++i) NewTextColumn(view);
    TkvCustomDataController* data = view->DataController();
    data->BeginUpdate();
    data->SetRecordCount(3);
    const char* groups[] = {"A", "A", "B"};
    for (int r = 0; r < 3; ++r) {
      data->SetValue(r, 0, Variant(groups[r]));
      data->SetValue(r, 1, Variant("Wert " + IntToStr(r)));
    }
    data->EndUpdate();
    ShowForm();
    grid->LayoutChanged();
    view->GetSite()->SetFocus();
    Pump();
  }
  void TearDown() override {
    GridFormFixture::TearDown();
    Pump();
    ResetKeyState();
  }
  static void Pump() { Application->ProcessMessages(); }
  static void Key(Word vk, const String& AText = String()) {
    InputKey(vk, true, AText);
    Pump();
    InputKey(vk, false);
    Pump();
  }
  TkvGridEditingController* Editing() const {
    return static_cast<TkvCustomGridTableController*>(view->Controller())->EditingController();
  }
  TkvCustomGridTableController* Controller() const {
    return static_cast<TkvCustomGridTableController*>(view->Controller());
  }
  // Focuses the value cell of a data row, or a group row of the grouped view.
  void Focus(bool AGroup) {
    if (Editing()->IsEditing()) Editing()->HideEdit(false);
    view->Columns(0)->SetGroupIndex(AGroup ? 0 : -1);
    Pump();
    if (AGroup) view->DataController()->Groups()->FullCollapse();
    Pump();
    Controller()->SetFocusedRecordIndex(0);
    view->SetFocusedItem(view->Columns(1));
    view->GetSite()->SetFocus();
    Pump();
  }
};

TEST_F(TableViewKeys, KeysAndTextOnDataAndGroupRows) {
  struct Case {
    const char* what;
    bool group;
    std::vector<Word> modifiers;
    Word key;
    const char* keyText;  // the character the key types, if any
    const char* typed;    // text of an input method instead of a key
    const char* editor;   // the editor's text afterwards; nullptr: no editor
    int rows;             // rows afterwards
  };
  const Case cases[] = {
      {"Enter", false, {}, VK_RETURN, "\r", nullptr, "Wert 0", 3},
      {"Shift+Enter", false, {VK_SHIFT}, VK_RETURN, "\r", nullptr, "Wert 0", 3},
      {"Ctrl+Enter", false, {VK_CONTROL}, VK_RETURN, nullptr, nullptr, nullptr, 3},
      {"F2", false, {}, VK_F2, nullptr, nullptr, "Wert 0", 3},
      {"Shift+F2", false, {VK_SHIFT}, VK_F2, nullptr, nullptr, nullptr, 3},
      {"a", false, {}, Word('A'), "a", nullptr, "a", 3},
      {"Shift+ä", false, {VK_SHIFT}, 0xDE, "Ä", nullptr, "Ä", 3},
      {"ß", false, {}, 0xDB, "ß", nullptr, "ß", 3},
      {"+ on a data row types it", false, {}, VK_ADD, "+", nullptr, "+", 3},
      {"input method text", false, {}, 0, nullptr, "日本語", "日本語", 3},
      {"umlauts from an input method", false, {}, 0, nullptr, "äöü", "äöü", 3},
      {"Enter on a group row", true, {}, VK_RETURN, "\r", nullptr, nullptr, 2},
      {"F2 on a group row", true, {}, VK_F2, nullptr, nullptr, nullptr, 2},
      {"a letter on a group row", true, {}, Word('X'), "x", nullptr, nullptr, 2},
      {"an umlaut on a group row", true, {}, 0, nullptr, "ü", nullptr, 2},
      {"+ expands a group row", true, {}, VK_ADD, "+", nullptr, nullptr, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Focus(c.group);
    ASSERT_EQ(Controller()->GetFocusedRecord()->IsGroup(), c.group);
    for (const Word m : c.modifiers) InputKey(m, true);
    if (c.typed)
      InputText(c.typed);
    else
      Key(c.key, c.keyText ? String(c.keyText) : String());
    Pump();
    for (const Word m : c.modifiers) InputKey(m, false);
    Pump();
    auto* edit = dynamic_cast<TkvCustomTextEdit*>(Editing()->Edit());
    if (c.editor) {
      ASSERT_NE(edit, nullptr);
      EXPECT_TRUE(edit->Focused());
      EXPECT_EQ(edit->Text(), c.editor);
      EXPECT_EQ(Editing()->EditingItem(), view->Columns(1));
    } else {
      EXPECT_EQ(edit, nullptr);
    }
    EXPECT_EQ(view->TableViewData()->RecordCount(), c.rows);
    EXPECT_EQ(Controller()->IncSearchText(), "") << "no character reaches the search";
  }
  // "-" collapses the expanded group row again, its character swallowed too.
  Focus(true);
  Key(VK_ADD, "+");
  ASSERT_EQ(view->TableViewData()->RecordCount(), 4);
  Key(VK_SUBTRACT, "-");
  EXPECT_EQ(view->TableViewData()->RecordCount(), 2);
  EXPECT_EQ(Editing()->Edit(), nullptr);
}

}  // namespace
