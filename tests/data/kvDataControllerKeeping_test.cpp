// What the controller must keep intact: record copies that own objects, the
// sorting and grouping flags after a change to the same order, expanded
// groups found again when a grouping field sorts by display text, the edit
// state when records are removed or the internal records are cleared, the
// view's display texts in a sort, and column flags changed with records present.
#include "data/kvData.h"

#include <gtest/gtest.h>

namespace {

struct TCounted : TObject {
  TCounted() { ++Alive; }
  ~TCounted() override { --Alive; }
  static int Alive;
};
int TCounted::Alive = 0;

struct KeepingFixture : ::testing::Test {
  TComponent owner{nullptr};
  TkvDataController controller{&owner};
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
};

// A view whose items sort by their display text and whose texts are its own.
class TTextController : public TkvDataController {
 public:
  using TkvDataController::TkvDataController;
  bool GetItemSortByDisplayText(int, bool) const override { return true; }
  String GetDisplayText(int ARecordIndex, int AItemIndex) const override {
    if (!reversed) return TkvDataController::GetDisplayText(ARecordIndex, AItemIndex);
    String text = TkvDataController::GetDisplayText(ARecordIndex, AItemIndex);
    return String(text.rbegin(), text.rend());
  }
  bool reversed = false;
};

}  // namespace

TEST_F(KeepingFixture, CopyingARecordLeavesTheObjectsOfInternalColumnsToTheirRecord) {
  TCounted::Alive = 0;
  AddItems({TkvIntegerValueType::StaticClass()});
  TkvCustomDataField* internal = controller.AddInternalField();
  internal->SetValueTypeClass(TkvObjectValueType::StaticClass());
  controller.SetRecordCount(1);
  controller.SetValue(0, 0, Variant(7));
  TkvDataStorage* storage = controller.DataStorage();
  storage->StoreValueOf(0, internal->ValueDef(), VarFromObject(new TCounted()));
  const int saved = storage->NewInternalRecord();
  controller.CopyRecord(0, saved);
  EXPECT_EQ(storage->ValueOf(saved, controller.GetItemField(0)->ValueDef()).AsInteger(), 7);
  EXPECT_TRUE(VarIsNull(storage->ValueOf(saved, internal->ValueDef())));
  storage->DropInternalRecord(saved);
  EXPECT_EQ(TCounted::Alive, 1);  // the record's own object is still there
  controller.SetRecordCount(0);
  EXPECT_EQ(TCounted::Alive, 0);
}

TEST_F(KeepingFixture, TheSameSortOrderOrGroupPlaceAgainChangesNothingLater) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(3), Variant(1), Variant(2)});
  int sortingEvents = 0, groupingEvents = 0;
  controller.SetOnSortingChanged(TNotifyEvent::Function([&](TObject*) { ++sortingEvents; }, &owner));
  controller.SetOnGroupingChanged(TNotifyEvent::Function([&](TObject*) { ++groupingEvents; }, &owner));
  controller.ChangeSorting(0, soAscending);
  controller.Groups()->ChangeGrouping(0, 0);
  EXPECT_EQ(sortingEvents, 1);
  EXPECT_EQ(groupingEvents, 1);

  controller.SetOptions(controller.Options() + TkvDataControllerOptions{dcoFocusTopRowAfterSorting});
  controller.Groups()->ClearGrouping();
  groupingEvents = 0;
  controller.ChangeFocusedRowIndex(2);
  sortingEvents = 0;
  controller.ChangeSorting(0, soAscending);  // the order it has
  EXPECT_FALSE(controller.SortingChanged());
  controller.SetValue(1, 0, Variant(1));  // an unrelated change afterwards
  EXPECT_EQ(sortingEvents, 0);
  EXPECT_EQ(controller.GetFocusedRowIndex(), 2);

  controller.Groups()->ChangeGrouping(0, 0);
  groupingEvents = 0;
  controller.Groups()->ChangeGrouping(0, 5);  // past the last level: the place it has
  EXPECT_FALSE(controller.GroupingChanged());
  controller.SetValue(1, 0, Variant(1));
  EXPECT_EQ(groupingEvents, 0);
}

TEST(KeepingExpansion, ExpandedGroupsSurviveARefreshWhenTheGroupsSortByDisplayText) {
  TComponent owner(nullptr);
  TTextController controller(&owner);
  controller.AddItem(nullptr);
  controller.SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
  controller.BeginUpdate();
  controller.SetRecordCount(4);
  const int values[] = {9, 10, 100, 2};
  for (int r = 0; r < 4; ++r) controller.SetValue(r, 0, Variant(values[r]));
  controller.EndUpdate();
  controller.Groups()->ChangeGrouping(0, 0);
  ASSERT_EQ(controller.GetRowCount(), 4);
  // By text the groups are 10, 100, 2, 9.
  EXPECT_EQ(controller.GetDisplayText(controller.GetRowInfo(3).RecordIndex, 0), "9");
  controller.Groups()->ChangeExpanding(3, true, false);
  ASSERT_EQ(controller.GetRowCount(), 5);
  controller.Refresh();
  EXPECT_EQ(controller.GetRowCount(), 5);
  EXPECT_TRUE(controller.GetRowInfo(3).Expanded);
  EXPECT_FALSE(controller.GetRowInfo(0).Expanded);
}

TEST_F(KeepingFixture, TheEditEndsWhenAnEarlierRecordIsRemoved) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(0), Variant(1), Variant(2), Variant(3)});
  TkvCustomDataProvider* provider = controller.Provider();
  struct Case {
    int removed;  // -1: a bulk change that keeps every record
    bool editKept;
  };
  const Case cases[] = {{3, true}, {-1, true}, {0, false}, {2, false}};
  for (const Case& c : cases) {
    provider->SetEditingState(2, kvNoEditingRecord, kvNoEditingRecord, false);
    if (c.removed >= 0) {
      controller.DeleteRecord(c.removed);
    } else {
      controller.CheckEditingRecordOnDelete(-1);
    }
    EXPECT_EQ(provider->EditingRecordIndex() == 2, c.editKept) << c.removed;
    provider->ResetEditing();
    controller.SetRecordCount(4);
  }
}

TEST_F(KeepingFixture, ClearingTheInternalRecordsForgetsTheSavedCopy) {
  AddItems({TkvIntegerValueType::StaticClass()});
  Fill(0, {Variant(5)});
  TkvDataStorage* storage = controller.DataStorage();
  TkvCustomDataProvider* provider = controller.Provider();
  provider->SetEditingState(0, kvNoEditingRecord, kvNoEditingRecord, false);
  provider->SetSavedRecordIndex(storage->NewInternalRecord());
  storage->ClearAll(false);
  EXPECT_EQ(provider->SavedRecordIndex(), 0);
  // Another user gets the slot the copy had; ending the edit leaves it alone.
  const int other = storage->NewInternalRecord();
  storage->StoreValueOf(other, controller.GetItemField(0)->ValueDef(), Variant(11));
  provider->ResetEditing();
  EXPECT_EQ(storage->ValueOf(other, controller.GetItemField(0)->ValueDef()).AsInteger(), 11);
  storage->DropInternalRecord(other);
}

TEST(KeepingDisplayTexts, SortingByDisplayTextUsesTheViewsTexts) {
  TComponent owner(nullptr);
  TTextController controller(&owner);
  controller.AddItem(nullptr);
  controller.SetValueTypeClass(0, TkvStringValueType::StaticClass());
  controller.BeginUpdate();
  controller.SetRecordCount(3);
  const char* values[] = {"az", "by", "cx"};  // reversed: za, yb, xc
  for (int r = 0; r < 3; ++r) controller.SetValue(r, 0, Variant(values[r]));
  controller.EndUpdate();
  controller.reversed = true;
  controller.ChangeSorting(0, soAscending);
  std::vector<int> order;
  for (int row = 0; row < controller.GetRowCount(); ++row) order.push_back(controller.GetRowInfo(row).RecordIndex);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
}

TEST(KeepingStorage, ColumnFlagsChangeWithRecordsPresent) {
  TkvDataStorage storage;
  TkvValueDef* number = storage.ValueDefs()->AddValueDef(TkvIntegerValueType::StaticClass(), true, nullptr, false);
  TkvValueDef* name = storage.ValueDefs()->AddValueDef(TkvStringValueType::StaticClass(), true, nullptr, false);
  storage.SetRecordCount(2);
  storage.StoreValueOf(0, number, Variant(1));
  storage.StoreValueOf(1, name, Variant("eins"));
  const int internal = storage.NewInternalRecord();
  storage.StoreValueOf(internal, name, Variant("intern"));

  name->SetTextStored(true);
  EXPECT_TRUE(name->IsTextKept());
  storage.StoreTextOf(1, name, "Eins");
  storage.StoreTextOf(internal, name, "Intern");
  EXPECT_EQ(storage.TextOf(1, name), "Eins");
  EXPECT_EQ(storage.TextOf(internal, name), "Intern");
  // The in-use mark of the internal record survived the new layout.
  EXPECT_NE(storage.NewInternalRecord(), internal);

  name->SetTextStored(false);
  number->SetStored(false);
  storage.StoreValueOf(0, name, Variant("null"));
  EXPECT_EQ(storage.ValueOf(0, name).AsString(), "null");
  number->SetStored(true);
  storage.StoreValueOf(1, number, Variant(2));
  EXPECT_EQ(storage.ValueOf(1, number).AsInteger(), 2);
  storage.ClearAll(false);
}
