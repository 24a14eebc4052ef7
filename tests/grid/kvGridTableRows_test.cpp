// The table view's rows and view data: the answers of each row class, the
// keys that expand and collapse rows, the filter row's operators and what it
// writes into the data controller's filter, group row texts, master rows'
// active details, and the record kinds of the view data.
#include "grid/kvGridTableView.h"

#include <gtest/gtest.h>

#include "editors/kvTextEdit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

// A table view with a text column "Name" and an integer column "Number".
struct RowsFixture : ::testing::Test {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TkvGridTableView* view = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(grid.get()), false);
  TkvGridLevel* level = NewLevel(grid->RootLevel(), view);
  TkvGridColumn* name = NewColumn("Name", TkvStringValueType::StaticClass());
  TkvGridColumn* number = NewColumn("Number", TkvIntegerValueType::StaticClass());
  TkvCustomDataController* data = view->DataController();

  TkvGridColumn* NewColumn(const String& AName, TkvValueTypeClass AType) {
    TkvGridColumn* column = view->CreateColumn();
    column->SetName(AName);
    column->DataBinding()->SetValueTypeClass(AType);
    column->SetPropertiesClass(TkvTextEditProperties::StaticClass());
    return column;
  }
  void Fill(std::initializer_list<std::pair<const char*, int>> ARows) {
    data->BeginUpdate();
    data->SetRecordCount(int(ARows.size()));
    int r = 0;
    for (const auto& [text, value] : ARows) {
      data->SetValue(r, 0, Variant(text));
      data->SetValue(r, 1, Variant(value));
      ++r;
    }
    data->EndUpdate();
  }
  TkvGridViewData* Data() const { return static_cast<TkvGridViewData*>(view->ViewData()); }
  TkvCustomGridRecord* Row(int AIndex) { return Data()->GetRecord(AIndex); }
};

TEST_F(RowsFixture, EachRowClassAnswersItsOperations) {
  Fill({{"A", 1}, {"A", 2}, {"B", 3}});
  view->NewItemRow()->SetVisible(true);
  view->FilterRow()->SetVisible(true);
  name->SetGroupIndex(0);
  data->Refresh();
  TkvCustomGridRecord* group = Row(0);
  view->DataController()->Groups()->FullExpand();
  TkvCustomGridRecord* dataRow = Row(1);
  ASSERT_NE(Data()->FilterRow(), nullptr);

  struct Case {
    const char* name;
    TkvCustomGridRecord* record;
    TClass kind;
    bool hasCells, isData, isGroup, expandable, cellMultiSelect;
  } cases[] = {
      {"group row", Data()->GetRecord(0), TkvGridGroupRow::StaticClass(), false, false, true, true, false},
      {"data row", dataRow, TkvGridDataRow::StaticClass(), true, true, false, false, true},
      {"new item row", Data()->NewItemRecord(), TkvGridNewItemRow::StaticClass(), true, true, false, false, false},
      {"filter row", Data()->FilterRow(), TkvGridFilterRow::StaticClass(), true, true, false, false, false},
  };
  (void)group;
  for (const Case& c : cases) {
    ASSERT_NE(c.record, nullptr) << c.name;
    auto* row = dynamic_cast<TkvCustomGridRow*>(c.record);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->ClassType(), c.kind) << c.name;
    EXPECT_EQ(row->HasCells(), c.hasCells) << c.name;
    EXPECT_EQ(row->IsData(), c.isData) << c.name;
    EXPECT_EQ(row->IsGroup(), c.isGroup) << c.name;
    EXPECT_EQ(row->GetExpandable(), c.expandable) << c.name;
    EXPECT_EQ(row->SupportsCellMultiSelect(), c.cellMultiSelect) << c.name;
  }

  // The filter row is always visible, focuses its cells without cell
  // selection, and has no record of the data controller.
  TkvGridFilterRow* filter = Data()->FilterRow();
  view->OptionsSelection()->SetCellSelect(false);
  EXPECT_TRUE(filter->CanFocusCells());
  EXPECT_TRUE(filter->IsVisible());
  EXPECT_EQ(filter->RecordIndex(), -1);
  EXPECT_FALSE(filter->RowInfo().Expanded);
  EXPECT_FALSE(filter->GetSelected());
  filter->SetSelected(true);
  EXPECT_TRUE(filter->GetSelected());

  // Record kinds: the filter row is kind 2 while the view shows it.
  EXPECT_EQ(Data()->GetKindOfRecord(filter), TkvGridViewData::rkFilterRow);
  EXPECT_EQ(Data()->GetRecordOfKind(TkvGridViewData::rkFilterRow, -1), filter);
  EXPECT_EQ(Data()->GetKindOfRecord(Data()->NewItemRecord()), TkvCustomGridTableViewData::rkNewItem);
  view->FilterRow()->SetVisible(false);
  EXPECT_EQ(Data()->FilterRow(), nullptr);
  EXPECT_EQ(Data()->GetRecordOfKind(TkvGridViewData::rkFilterRow, -1), nullptr);
  // Shown again, it is a new row, not selected.
  view->FilterRow()->SetVisible(true);
  ASSERT_NE(Data()->FilterRow(), nullptr);
  EXPECT_FALSE(Data()->FilterRow()->GetSelected());
}

TEST_F(RowsFixture, ArrowsAndTheNumberPadStarOnGroupRows) {
  Fill({{"A", 1}, {"A", 2}, {"B", 3}});
  name->SetGroupIndex(0);
  number->SetGroupIndex(1);
  data->Refresh();
  struct Case {
    const char* name;
    bool alwaysExpanded;
    bool expandedBefore;
    Word key;
    Word keyAfter;
    bool expandedAfter;
  } cases[] = {
      {"Right expands", false, false, VK_RIGHT, 0, true},
      {"Right on an expanded row moves on", false, true, VK_RIGHT, VK_RIGHT, true},
      {"Left collapses", false, true, VK_LEFT, 0, false},
      {"Left on a collapsed row moves on", false, false, VK_LEFT, VK_LEFT, false},
      {"star expands", false, false, VK_MULTIPLY, 0, true},
      {"always expanded: Left is left alone", true, true, VK_LEFT, VK_LEFT, true},
      {"always expanded: Right is left alone", true, true, VK_RIGHT, VK_RIGHT, true},
      {"always expanded: star is left alone", true, true, VK_MULTIPLY, VK_MULTIPLY, true},
  };
  for (const Case& c : cases) {
    TkvDataControllerOptions options = data->Options();
    if (c.alwaysExpanded)
      options.Include(dcoGroupsAlwaysExpanded);
    else
      options.Exclude(dcoGroupsAlwaysExpanded);
    data->SetOptions(options);
    data->Groups()->FullCollapse();
    if (c.expandedBefore) Row(0)->Expand(false);
    ASSERT_EQ(Row(0)->GetExpanded(), c.expandedBefore) << c.name;
    Word key = c.key;
    Row(0)->KeyDown(key, {});
    EXPECT_EQ(key, c.keyAfter) << c.name;
    EXPECT_EQ(Row(0)->GetExpanded(), c.expandedAfter) << c.name;
    EXPECT_EQ(Data()->KeyExpansion(), c.key == VK_MULTIPLY && !c.alwaysExpanded) << c.name;
    Data()->SetKeyExpansion(false);
  }
}

TEST_F(RowsFixture, TheStarExpandsEveryLevelAndItsCharacterIsSwallowed) {
  Fill({{"A", 1}, {"A", 2}, {"B", 3}});
  name->SetGroupIndex(0);
  number->SetGroupIndex(1);
  data->Refresh();
  data->Groups()->FullCollapse();
  ASSERT_EQ(Data()->RecordCount(), 2);
  Word key = VK_MULTIPLY;
  Row(0)->KeyDown(key, {});
  EXPECT_EQ(key, 0);
  // "A" with both its number groups and their records; "B" stays collapsed.
  ASSERT_EQ(Data()->RecordCount(), 6);
  for (int i = 0; i < 5; ++i) {
    if (Row(i)->IsGroup()) {
      EXPECT_TRUE(Row(i)->GetExpanded()) << i;
    }
  }
  EXPECT_FALSE(Row(5)->GetExpanded());
  // The "*" of the same stroke reaches the rebuilt rows and starts nothing.
  WideChar star = u'*';
  Row(0)->HandleKeyPress(star);
  EXPECT_EQ(star, u'*');
  EXPECT_FALSE(Data()->KeyExpansion());
}

TEST_F(RowsFixture, TheFilterRowWritesConditionsByOperator) {
  Fill({{"Anna", 1}, {"Bert", 5}, {"Abel", 5}, {"A", 2}});
  view->FilterRow()->SetVisible(true);
  TkvGridFilterRow* filter = Data()->FilterRow();
  TkvDataFilterCriteria* criteria = data->Filter();
  struct Case {
    const char* name;
    int item;
    Variant value;
    bool conditionAfter;
    CriteriaOperator op;
    int rowsAfter;
  } cases[] = {
      {"a text with a percent sign is like", 0, Variant("A%"), true, coLike, 3},
      {"a text with an underscore is like", 0, Variant("_ert"), true, coLike, 1},
      {"a text without wildcards is equal", 0, Variant("A"), true, coEqual, 1},
      {"a number is equal", 1, Variant(5), true, coEqual, 2},
      {"an empty text removes the condition", 0, Variant(""), false, coEqual, 4},
      {"Null removes the condition", 1, Variant::Null(), false, coEqual, 4},
  };
  for (const Case& c : cases) {
    criteria->Clear();
    filter->SetValue(c.item, c.value);
    TkvFilterCriteriaItem* condition = view->Items(c.item)->DataBinding()->GetFilterCriteriaItem();
    ASSERT_EQ(condition != nullptr, c.conditionAfter) << c.name;
    EXPECT_EQ(data->GetRowCount(), c.rowsAfter) << c.name;
    if (!condition) continue;
    EXPECT_TRUE(criteria->Active()) << c.name;
    EXPECT_EQ(condition->OperatorKind(), c.op) << c.name;
    EXPECT_EQ(filter->GetCriteriaItem(c.item), condition) << c.name;
    Variant shown;
    filter->GetValue(c.item, shown);
    EXPECT_EQ(VarToStr(shown), VarToStr(c.value)) << c.name;
  }

  // A second value replaces the column's condition; the other column's stays.
  criteria->Clear();
  filter->SetValue(0, Variant("A%"));
  filter->SetValue(1, Variant(5));
  filter->SetValue(0, Variant("Abel"));
  EXPECT_EQ(data->GetRowCount(), 1);
  String text;
  filter->GetDisplayText(0, text);
  EXPECT_EQ(text, "Abel");
  filter->SetValue(0, Variant(""));
  EXPECT_EQ(data->GetRowCount(), 2);
  EXPECT_NE(filter->GetCriteriaItem(1), nullptr);
}

TEST_F(RowsFixture, AConditionOfAnotherOperatorLeavesTheFilterCellEmpty) {
  Fill({{"Anna", 1}, {"Bert", 5}});
  view->FilterRow()->SetVisible(true);
  TkvGridFilterRow* filter = Data()->FilterRow();
  number->DataBinding()->AddFilterCondition(nullptr, coGreater, true, "2", Variant(2));
  data->Filter()->SetActive(true);
  EXPECT_EQ(data->GetRowCount(), 1);
  EXPECT_EQ(filter->GetCriteriaItem(1), nullptr);
  String text = "x";
  filter->GetDisplayText(1, text);
  EXPECT_EQ(text, "");
  Variant value;
  filter->GetValue(1, value);
  EXPECT_TRUE(VarIsNull(value));
  // Like on a number is no operator the row would give it either.
  EXPECT_FALSE(filter->IsCriteriaItemSupported(coLike, Variant(2)));
  EXPECT_TRUE(filter->IsCriteriaItemSupported(coLike, Variant("a")));
  EXPECT_TRUE(filter->IsCriteriaItemSupported(coEqual, Variant("a%")));
  EXPECT_EQ(filter->GetOperatorKind(Variant("plain"), false), coLike);
  EXPECT_EQ(filter->GetOperatorKind(Variant("plain"), true), coEqual);
}

TEST_F(RowsFixture, TheFilterRowShowsAValueAsTheFilterListDoes) {
  Fill({{"Anna", 1}, {"Bert", 5}});
  view->FilterRow()->SetVisible(true);
  TkvGridFilterRow* filter = Data()->FilterRow();
  number->SetOnGetDataText(TkvGridGetDataTextEvent::Function(
      [](TkvCustomGridTableItem*, int, String& AText) { AText = "#" + AText; }, view));
  String text;
  // A value of the records: its text in the filter list; another: the editor's.
  filter->GetValueDisplayText(1, Variant(5), text);
  EXPECT_EQ(text, "#5");
  filter->GetValueDisplayText(1, Variant(7), text);
  EXPECT_EQ(text, "7");
}

TEST_F(RowsFixture, GroupRowTexts) {
  Fill({{"A", 1}, {"A", 2}, {"B", 3}});
  name->SetCaption("Kunde");
  name->SetGroupIndex(0);
  data->Refresh();
  auto* group = dynamic_cast<TkvGridGroupRow*>(Row(0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GroupedColumn(), name);
  EXPECT_EQ(group->GetCaptionText(), "Kunde : A");
  EXPECT_EQ(group->GetFullText(), "Kunde : A");
  EXPECT_EQ(VarToStr(group->GetGroupValue()), "A");
  // Setting a group row's value or text does nothing.
  group->SetValue(0, Variant("Z"));
  group->SetDisplayText(0, "Z");
  EXPECT_EQ(data->GetValue(0, 0).AsString(), "A");
  // With a group summary the full text carries it.
  number->Summary()->SetGroupKind(skSum);
  data->Refresh();
  group = dynamic_cast<TkvGridGroupRow*>(Row(0));
  ASSERT_NE(group, nullptr);
  EXPECT_NE(group->GetFullText(), group->GetCaptionText());
  EXPECT_EQ(group->GetFullText().rfind("Kunde : A ", 0), 0u) << group->GetFullText();
}

// A master view with two detail levels, each showing a table view.
struct MasterFixture : RowsFixture {
  TkvGridTableView* firstDetail = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(grid.get()), false);
  TkvGridTableView* secondDetail = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(grid.get()), false);
  TkvGridLevel* first = NewLevel(level, firstDetail);
  TkvGridLevel* second = NewLevel(level, secondDetail);

  void SetUp() override {
    firstDetail->CreateColumn();
    secondDetail->CreateColumn();
    Fill({{"A", 1}, {"B", 2}});
  }
  TkvGridMasterDataRow* Master(int AIndex) { return dynamic_cast<TkvGridMasterDataRow*>(Row(AIndex)); }
  void DetailRecords(int ARecord, int ADetail, int ACount) {
    data->GetDetailDataController(ARecord, ADetail)->SetRecordCount(ACount);
  }
};

TEST_F(MasterFixture, AMasterRowIsExpandableWithDetailsOrByTheOption) {
  ASSERT_TRUE(view->IsMaster());
  TkvGridMasterDataRow* row = Master(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->DetailCount(), 2);
  level->Options()->SetTabsForEmptyDetails(false);
  ASSERT_FALSE(view->OptionsView()->ExpandButtonsForEmptyDetails());
  EXPECT_FALSE(row->HasDetails());
  EXPECT_FALSE(row->GetExpandable());
  DetailRecords(0, 1, 2);
  EXPECT_TRUE(row->HasDetailRecords(1));
  EXPECT_FALSE(row->HasDetailRecords(0));
  EXPECT_TRUE(row->HasDetails());
  EXPECT_TRUE(row->GetExpandable());
  // Once expanded it stays expandable, details or not.
  row->Expand(false);
  row = Master(0);
  ASSERT_TRUE(row->GetExpanded());
  DetailRecords(0, 1, 0);
  EXPECT_TRUE(row->GetExpandable());
  row->Collapse(false);
  row = Master(0);
  EXPECT_FALSE(row->GetExpanded());
  EXPECT_FALSE(row->GetExpandable());
  // Right and Left expand and collapse a master row too.
  level->Options()->SetTabsForEmptyDetails(true);
  Word key = VK_RIGHT;
  Master(0)->KeyDown(key, {});
  EXPECT_EQ(key, 0);
  EXPECT_TRUE(Master(0)->GetExpanded());
}

TEST_F(MasterFixture, TheActiveDetailFallsBackToOneWithRecords) {
  first->Options()->SetTabsForEmptyDetails(false);
  second->Options()->SetTabsForEmptyDetails(false);
  TkvGridMasterDataRow* row = Master(0);
  data->ChangeDetailActiveRelationIndex(0, 0);
  struct Case {
    const char* name;
    int firstCount, secondCount;
    bool inUpdate;
    int active, stored;
  } cases[] = {
      {"outside an update the stored index stands", 0, 3, false, 0, 0},
      {"the first detail with records", 0, 3, true, 1, 1},
      {"none has records: -1, nothing stored", 0, 0, true, -1, 0},
      {"the stored detail has records", 2, 3, true, 0, 0},
  };
  for (const Case& c : cases) {
    data->ChangeDetailActiveRelationIndex(0, 0);
    DetailRecords(0, 0, c.firstCount);
    DetailRecords(0, 1, c.secondCount);
    if (c.inUpdate) view->BeginUpdate();
    EXPECT_EQ(row->ActiveDetailIndex(), c.active) << c.name;
    if (c.inUpdate) view->EndUpdate();
    row = Master(0);
    EXPECT_EQ(data->GetDetailActiveRelationIndex(0), c.stored) << c.name;
  }
  // With tabs for empty details the stored detail stands without records.
  first->Options()->SetTabsForEmptyDetails(true);
  DetailRecords(0, 0, 0);
  view->BeginUpdate();
  EXPECT_EQ(Master(0)->ActiveDetailIndex(), 0);
  view->EndUpdate();
  // A hidden stored level gives way to the first visible one.
  data->ChangeDetailActiveRelationIndex(0, 0);
  first->SetVisible(false);
  view->BeginUpdate();
  EXPECT_EQ(Master(0)->ActiveDetailIndex(), 1);
  view->EndUpdate();
  EXPECT_EQ(data->GetDetailActiveRelationIndex(0), 1);
}

TEST_F(MasterFixture, TheActiveDetailViewAndLevel) {
  TkvGridMasterDataRow* row = Master(1);
  DetailRecords(1, 1, 2);
  row->SetActiveDetailIndex(1);
  EXPECT_EQ(data->GetDetailActiveRelationIndex(1), 1);
  EXPECT_EQ(row->ActiveDetailLevel(), second);
  EXPECT_TRUE(row->ActiveDetailViewExists());
  TkvCustomGridView* detail = row->ActiveDetailView();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->DataController(), data->GetDetailDataController(1, 1));
  // Only a child level of the row's level becomes its active detail.
  row->SetActiveDetailLevel(level);
  EXPECT_EQ(row->ActiveDetailIndex(), 1);
  row->SetActiveDetailLevel(first);
  EXPECT_EQ(row->ActiveDetailIndex(), 0);
}

TEST_F(MasterFixture, FocusableChildrenOfAnExpandedMasterRow) {
  DetailRecords(0, 0, 2);
  Master(0)->SetActiveDetailIndex(0);
  EXPECT_EQ(Master(0)->FirstFocusableChild(), nullptr);  // collapsed
  Master(0)->Expand(false);
  TkvGridMasterDataRow* row = Master(0);
  ASSERT_TRUE(row->GetExpanded());
  auto* detail = dynamic_cast<TkvGridTableView*>(row->ActiveDetailView());
  ASSERT_NE(detail, nullptr);
  auto* detailData = static_cast<TkvGridViewData*>(detail->ViewData());
  EXPECT_EQ(row->FirstFocusableChild(), detailData->GetRecord(0));
  EXPECT_EQ(row->LastFocusableChild(false), detailData->GetRecord(1));
  detail->FilterRow()->SetVisible(true);
  EXPECT_EQ(row->FirstFocusableChild(), detailData->FilterRow());
}

}  // namespace
