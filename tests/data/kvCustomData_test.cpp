// Data fields, sorting lists, groups, selection, expanding infos, notification
// objects, the provider's neutral answers and the data binding base.
#include "data/kvData.h"
#include "data/kvDataUtils.h"

#include <gtest/gtest.h>

namespace {

struct ModelFixture : ::testing::Test {
  TComponent owner{nullptr};
  TkvDataController controller{&owner};
  TkvCustomDataField* NewField(TkvValueTypeClass type) {
    TkvCustomDataField* field = controller.AddItem(nullptr);
    field->SetValueTypeClass(type);
    return field;
  }
};

}  // namespace

TEST_F(ModelFixture, FieldDefinitionsFollowTheirSettings) {
  TkvValueDefs* defs = controller.DataStorage()->ValueDefs();
  TkvCustomDataField* field = controller.AddItem(nullptr);
  EXPECT_EQ(field->ValueDef(), nullptr);
  field->BeginRecreate();
  field->SetValueTypeClass(TkvIntegerValueType::StaticClass());
  field->SetValueTypeClass(TkvStringValueType::StaticClass());
  EXPECT_EQ(defs->Count(), 0);
  field->EndRecreate();
  ASSERT_EQ(defs->Count(), 1);
  TkvValueDef* def = field->ValueDef();
  field->SetValueTypeClass(TkvStringValueType::StaticClass());
  EXPECT_EQ(field->ValueDef(), def);  // the same class changes nothing
  field->SetTextStored(true);
  ASSERT_NE(field->ValueDef(), nullptr);
  EXPECT_TRUE(field->ValueDef()->IsTextKept());
  EXPECT_EQ(defs->Count(), 1);
  EXPECT_EQ(field->ValueDef()->LinkedObject(), field);
}

TEST_F(ModelFixture, FieldReferencesAndTheirRemoval) {
  TkvCustomDataField* a = NewField(TkvIntegerValueType::StaticClass());
  TkvCustomDataField* b = NewField(TkvStringValueType::StaticClass());
  TkvCustomDataField* c = NewField(TkvStringValueType::StaticClass());
  b->LinkToField(a);
  c->LinkToField(b);  // stored as the end of the chain
  EXPECT_EQ(b->ReferenceField(), a);
  EXPECT_EQ(c->ReferenceField(), a);
  EXPECT_EQ(b->ValueDef(), a->ValueDef());
  EXPECT_EQ(c->ValueTypeClass(), TkvIntegerValueType::StaticClass());
  // A link back to itself is refused.
  a->LinkToField(c);
  EXPECT_EQ(a->ReferenceField(), nullptr);
  ASSERT_NE(a->ValueDef(), nullptr);

  controller.SetRecordCount(1);
  controller.SetValue(0, 0, Variant(12));
  TkvValueDef* shared = a->ValueDef();
  delete a;  // the first referencing field takes the definition over, the second follows it
  EXPECT_EQ(b->ReferenceField(), nullptr);
  EXPECT_EQ(b->ValueDef(), shared);
  EXPECT_EQ(shared->LinkedObject(), b);
  EXPECT_EQ(c->ReferenceField(), b);
  EXPECT_EQ(controller.GetValue(0, 1).AsInteger(), 12);
  EXPECT_EQ(controller.GetItemCount(), 2);
}

TEST_F(ModelFixture, InternalFieldsFollowTheItemFields) {
  TkvCustomDataField* item1 = controller.AddItem(nullptr);
  TkvCustomDataField* internal = controller.AddInternalField();
  TkvCustomDataField* item2 = controller.AddItem(nullptr);
  TkvCustomDataFieldList* fields = controller.Fields();
  EXPECT_EQ(fields->ItemCount(), 2);
  EXPECT_EQ(fields->Items(0), item1);
  EXPECT_EQ(fields->Items(1), item2);
  EXPECT_EQ(fields->Items(2), internal);
  EXPECT_TRUE(internal->IsInternalField());
}

TEST(SortingFieldLists, ChangesPlacesAndOrders) {
  TkvCustomDataFieldList* none = nullptr;
  TkvCustomDataField a(none), b(none), c(none);
  TkvSortingFieldList sorting;
  int changes = 0;
  sorting.SetOnChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  sorting.ChangeSorting(&a, soAscending);
  sorting.ChangeSorting(&b, soDescending);
  sorting.ChangeSorting(&a, soNone);
  ASSERT_EQ(sorting.Count(), 1);
  EXPECT_EQ(sorting.OrderOf(&b), soDescending);
  EXPECT_EQ(sorting.OrderOf(&a), soNone);
  EXPECT_EQ(changes, 3);
  sorting.PlaceField(&c, 99);  // beyond the end: appended ascending
  EXPECT_EQ(sorting.FindField(&c), 1);
  EXPECT_EQ(sorting.OrderOf(&c), soAscending);
  sorting.PlaceField(&c, 0);
  EXPECT_EQ(sorting.FindField(&c), 0);
  sorting.PlaceField(&c, -1);
  EXPECT_EQ(sorting.FindField(&c), -1);
  sorting.SetOrder(0, soDescending);  // unchanged: no notification
  EXPECT_EQ(changes, 6);

  TkvGroupingFieldList grouping;
  grouping.ChangeSorting(&a, soNone);  // a grouping field is never unsorted
  EXPECT_EQ(grouping.OrderOf(&a), soAscending);
  grouping.AddSorting(&b, soAscending);
  grouping.SyncOrders(&sorting);
  EXPECT_EQ(grouping.OrderOf(&a), soAscending);
  EXPECT_EQ(grouping.OrderOf(&b), soDescending);
  grouping.ClearSorting();
  EXPECT_EQ(grouping.Count(), 0);
}

TEST(DataGroups, OneLevelNumbering) {
  TkvDataGroups groups(nullptr);
  TkvCustomDataFieldList* none = nullptr;
  TkvCustomDataField level(none);
  groups.AddLevelField(&level);
  TkvDataGroupInfo a;
  a.First = 0;
  a.Last = 1;
  a.Expanded = true;
  TkvDataGroupInfo b;
  b.First = 2;
  b.Last = 4;
  groups.AddGroupInfo(a);
  groups.AddGroupInfo(b);
  groups.UpdateRowIndexes();
  EXPECT_EQ(groups.Items(0).RowIndex, 0);
  EXPECT_EQ(groups.Items(1).RowIndex, 3);
  EXPECT_EQ(groups.RowCount(), 4);
  EXPECT_EQ(groups.RowInfo(2).RecordListIndex, 1);
  EXPECT_EQ(groups.RowInfo(2).Level, 1);
  EXPECT_EQ(groups.ChildCount(-1), 2);
  EXPECT_EQ(groups.ChildCount(1), 3);
  EXPECT_EQ(groups.ChildRecordListIndex(1, 2), 4);
  EXPECT_EQ(groups.ChildRecordListIndex(1, 3), -1);
  EXPECT_EQ(groups.GroupAtLevelOfListIndex(3, 0), 1);
  groups.ChangeExpanded(3, true, false);
  EXPECT_EQ(groups.RowCount(), 7);
}

TEST(DataSelection, EntriesStayInRowOrder) {
  TkvDataSelection selection(nullptr);
  int changes = 0;
  selection.SetOnChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  int position = 0;
  for (int row : {5, 1, 3}) {
    EXPECT_FALSE(selection.FindRow(row, position));
    selection.Add(position, row, row * 10, 0);
  }
  EXPECT_EQ(changes, 3);
  ASSERT_EQ(selection.Count(), 3);
  EXPECT_EQ(selection.Entry(0).RowIndex, 1);
  EXPECT_EQ(selection.Entry(2).RowIndex, 5);
  EXPECT_TRUE(selection.ContainsRecord(30));
  selection.SetAnchorRowIndex(3);
  ASSERT_TRUE(selection.FindRow(3, position));
  selection.Remove(position);  // the anchor's entry: the anchor goes too
  EXPECT_EQ(selection.AnchorRowIndex(), -1);
  selection.ResizeTo(4);
  EXPECT_EQ(selection.Entry(3).RowIndex, 3);
  selection.EmptyAll();
  EXPECT_EQ(selection.Count(), 0);
}

TEST(ExpandingInfos, AFieldIsListedOnce) {
  TkvCustomDataFieldList* none = nullptr;
  TkvCustomDataField a(none);
  TkvDataExpandingInfos infos;
  infos.AddField(&a);
  try {
    infos.AddField(&a);
    FAIL();
  } catch (const EkvInvalidDataControllerOperation& e) {
    EXPECT_EQ(e.Message(), "Item already exists");
  }
  infos.AddInfo({0, Variant(1), 1});
  infos.ResetIfField(&a);
  EXPECT_EQ(infos.Count(), 0);
  EXPECT_EQ(infos.FieldCount(), 0);
}

TEST(Notifications, SelectionChangedRows) {
  struct Case {
    int previous, current;
    std::vector<int> rows;
  };
  const Case cases[] = {{3, 3, {3}}, {-1, 5, {5}}, {2, -1, {2}}, {-1, -1, {}}, {2, 7, {2, 7}}};
  for (const Case& c : cases) {
    TkvSelectionChangedInfo info(c.previous, c.current);
    std::vector<int> rows;
    for (int i = 0; i < info.GetCount(); ++i) rows.push_back(info.GetRowIndex(i));
    EXPECT_EQ(rows, c.rows);
  }
  EXPECT_EQ(TkvSelectionChangedInfo().GetCount(), 0);
  EXPECT_TRUE(TkvDataChangedInfo::StaticClass()->InheritsFrom(TkvUpdateControlInfo::StaticClass()));
}

TEST_F(ModelFixture, ProviderAnswersOfTheUnboundMode) {
  TkvCustomDataProvider* provider = controller.Provider();
  EXPECT_FALSE(provider->IsActive());
  EXPECT_FALSE(provider->IsEditing());
  EXPECT_FALSE(provider->IsInserting());
  EXPECT_TRUE(provider->CanModify());
  EXPECT_FALSE(provider->IsImmediatePostWanted());
  EXPECT_FALSE(provider->CanDelete());
  EXPECT_EQ(provider->EditingRecordIndex(), kvNoEditingRecord);
  EXPECT_EQ(provider->InsertedRecordIndex(), -1);
  EXPECT_TRUE(VarIsNull(provider->DataSourceValue(0, nullptr)));
  EXPECT_EQ(provider->DataSourceAppendRecord(), -1);
  EXPECT_EQ(provider->OwnFocusedRecordIndex(), -1);
  EXPECT_FALSE(controller.IsProviderMode());
  EXPECT_TRUE(controller.IsUnboundMode());
  EXPECT_TRUE(controller.Active());
  controller.SetRecordCount(2);
  EXPECT_TRUE(provider->CanDelete());
  provider->SetEditingState(1, kvNoEditingRecord, kvNoEditingRecord, true);
  provider->BeginChanging();
  provider->SetModified();
  EXPECT_TRUE(provider->IsInserting());
  provider->ResetEditing();
  EXPECT_FALSE(provider->IsEditing());
  EXPECT_FALSE(provider->IsChanging());
  EXPECT_FALSE(provider->IsModified());
}

TEST(DataBinding, BindsToNothing) {
  TkvCustomDataBinding binding(nullptr, nullptr);
  EXPECT_FALSE(binding.IsBound());
  EXPECT_TRUE(binding.CanModify());
  EXPECT_TRUE(binding.Modify());
  EXPECT_TRUE(binding.IsDataAvailable());
  EXPECT_TRUE(VarIsNull(binding.GetStoredValue(0, false)));
  EXPECT_TRUE(VarIsNull(binding.GetStoredValue(1, true)));
  binding.SetStoredValue(1, Variant("kept nowhere"));
  EXPECT_TRUE(VarIsNull(binding.GetStoredValue(1, true)));
  TBasicAction action(nullptr);
  EXPECT_FALSE(binding.ExecuteAction(&action));
  EXPECT_FALSE(binding.UpdateAction(&action));
  binding.DoDataChange(nullptr, nullptr);  // no handlers: nothing happens
  binding.SetReadOnly(true);
  EXPECT_FALSE(binding.CanModify());
  EXPECT_FALSE(binding.Modify());
  std::vector<String> calls;
  binding.SetOnDataChange(TkvDataBindingNotifyEvent::Function([&](TObject*, TObject*) { calls.push_back("data"); }, &calls));
  binding.SetOnUpdateData(TkvDataBindingNotifyEvent::Function([&](TObject*, TObject*) { calls.push_back("update"); }, &calls));
  binding.DoDataChange(nullptr, nullptr);
  binding.DoDataSetChange(nullptr, nullptr);
  binding.DoUpdateData(nullptr, nullptr);
  EXPECT_EQ(calls, (std::vector<String>{"data", "update"}));

  struct TCounting : TkvCustomDataBinding {
    using TkvCustomDataBinding::TkvCustomDataBinding;
    void VisualControlChanged() override { ++changes; }
    int changes = 0;
  } counting(nullptr, nullptr);
  TObject control;
  counting.SetVisualControl(&control);
  counting.SetVisualControl(&control);
  EXPECT_EQ(counting.changes, 1);
  EXPECT_EQ(counting.VisualControl(), &control);
}

// A list condition's display value is split into its ';'-separated parts.
TEST(DataUtils, ExtractFieldNameStepsThroughTheParts) {
  struct Case {
    const char* Text;
    std::vector<String> Parts;
  } cases[] = {
      {"a;b;c", {"a", "b", "c"}},
      {" 10 ; 5 ", {"10", "5"}},
      {"a;;b", {"a", "", "b"}},
      {"a;", {"a"}},
      {";", {""}},
      {"", {}},
      {"Mär;Größe", {"Mär", "Größe"}},
  };
  for (const Case& c : cases) {
    std::vector<String> parts;
    const int length = static_cast<int>(String(c.Text).size());
    int pos = 1;
    while (pos <= length) {
      String name;
      const int before = pos;
      ExtractFieldName(c.Text, pos, name);
      ASSERT_GT(pos, before) << c.Text;
      parts.push_back(name);
    }
    EXPECT_EQ(parts, c.Parts) << c.Text;
  }
  String name = "old";
  int pos = 5;
  ExtractFieldName("abc", pos, name);  // past the end: empty, position stays beyond
  EXPECT_EQ(name, "");
  EXPECT_EQ(pos, 5);
}

namespace {
class TTrackedLink : public TObject {
 public:
  static int Alive;
  TTrackedLink() { ++Alive; }
  ~TTrackedLink() override { --Alive; }
};
int TTrackedLink::Alive = 0;
}  // namespace

TEST_F(ModelFixture, RelationsKeepADetailObjectPerMasterRecord) {
  TTrackedLink::Alive = 0;
  NewField(TkvIntegerValueType::StaticClass());
  controller.SetRecordCount(3);
  TkvCustomDataRelationList* relations = controller.GetRelations();
  TObject levelA, levelB;
  TkvCustomDataRelation* a = relations->Add(&levelA);
  TkvCustomDataRelation* b = relations->Add(&levelB);
  ASSERT_NE(relations->DetailField(), nullptr);
  EXPECT_TRUE(relations->DetailField()->IsInternalField());
  EXPECT_EQ(relations->DetailField()->ValueTypeClass(), TkvObjectValueType::StaticClass());
  EXPECT_EQ(controller.GetItemCount(), 1);
  EXPECT_EQ(b->GetIndex(), 1);
  EXPECT_EQ(relations->FindByItem(&levelB), b);
  EXPECT_EQ(a->GetDataController(), &controller);
  // No relation has a detail controller: no detail is possible.
  EXPECT_EQ(controller.GetDetailObject(0), nullptr);

  TkvDataController detail(nullptr);
  b->SetDetailDataController(&detail);
  TkvDetailObject* object = controller.GetDetailObject(1);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->ActiveRelationIndex, 1);  // the first relation with a detail controller
  EXPECT_EQ(object->InfoCount(), 2);
  EXPECT_EQ(controller.GetDetailObject(1), object);
  object->SetLinkObject(1, new TTrackedLink());
  EXPECT_TRUE(controller.HasDetails(1, -1));
  EXPECT_FALSE(controller.HasDetails(1, 0));
  controller.GetDetailObject(2)->SetLinkObject(1, new TTrackedLink());
  EXPECT_EQ(TTrackedLink::Alive, 2);
  // Deleting the master record frees its detail state.
  controller.DeleteRecord(2);
  EXPECT_EQ(TTrackedLink::Alive, 1);
  controller.ClearDetails(1, -1);
  EXPECT_EQ(TTrackedLink::Alive, 0);
  EXPECT_FALSE(controller.HasDetails(1, -1));

  controller.GetDetailObject(0)->SetLinkObject(1, new TTrackedLink());
  relations->Move(1, 0);  // a change clears the details of every record
  EXPECT_EQ(TTrackedLink::Alive, 0);
  delete a;
  delete b;
  EXPECT_EQ(relations->GetCount(), 0);
  EXPECT_EQ(relations->DetailField(), nullptr);
  EXPECT_EQ(controller.Fields()->Count(), 1);
}

TEST_F(ModelFixture, ItemsByNameAndInternalDefinitions) {
  TComponent column(nullptr);
  column.SetName("SpalteName");
  TkvCustomDataField* item = controller.AddItem(&column);
  item->SetValueTypeClass(TkvStringValueType::StaticClass());
  TkvCustomDataField* internal = controller.AddInternalField();
  internal->SetValueTypeClass(TkvIntegerValueType::StaticClass());
  EXPECT_EQ(controller.FindItemByName("spaltename"), &column);
  EXPECT_EQ(controller.FindItemByName("andere"), nullptr);
  EXPECT_EQ(controller.FindItemByID(-1), &column);  // the base gives every item the ID -1
  EXPECT_FALSE(IsInternalFieldDef(item->ValueDef()));
  EXPECT_TRUE(IsInternalFieldDef(internal->ValueDef()));
  EXPECT_TRUE(controller.IsProviderField(item));
  EXPECT_FALSE(controller.IsProviderField(internal));
  internal->LinkToField(item);
  EXPECT_TRUE(controller.IsProviderField(internal));
  EXPECT_EQ(controller.GetItemCaption(0), "");
}
