// Master-detail: a master whose subclass creates detail controllers for its
// records, expanded and collapsed, with records inserted and deleted in the master.
#include "data/kvData.h"

#include <gtest/gtest.h>

namespace {

int gLiveDetails = 0;

// What a view shows a record's detail in: it owns the detail controller.
class TDetailLink : public TObject {
 public:
  explicit TDetailLink(TComponent* AOwner) : Controller(AOwner) { ++gLiveDetails; }
  ~TDetailLink() override { --gLiveDetails; }
  TkvDataController Controller;
};

// A master that makes one detail controller per record and relation, holding
// as many records as the master record's value says.
class TMasterController : public TkvDataController {
 public:
  using TkvDataController::TkvDataController;
  TObject* CreateDetailLinkObject(TkvCustomDataRelation* ARelation, int ARecordIndex) override {
    ++created;
    auto* link = new TDetailLink(Owner());
    link->Controller.SetMasterRelation(ARelation, ARecordIndex);
    link->Controller.AddItem(nullptr);
    link->Controller.SetRecordCount(GetValue(ARecordIndex, 0).AsInteger());
    return link;
  }
  TkvCustomDataController* GetLinkObjectDataController(TObject* ALinkObject) const override {
    auto* link = dynamic_cast<TDetailLink*>(ALinkObject);
    return link ? &link->Controller : nullptr;
  }
  int created = 0;
};

struct DetailFixture : ::testing::Test {
  TComponent owner{nullptr};
  TComponent level{nullptr};
  TMasterController master{&owner};
  TkvDataController pattern{&owner};
  TkvCustomDataRelation* relation = nullptr;
  std::vector<String> events;

  void SetUp() override {
    gLiveDetails = 0;
    master.AddItem(nullptr);
    master.SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
    master.BeginUpdate();
    master.SetRecordCount(3);
    for (int r = 0; r < 3; ++r) master.SetValue(r, 0, r + 1);
    master.EndUpdate();
    relation = master.GetRelations()->Add(&level);
    pattern.SetMasterRelation(relation, -1);
    master.SetOnDetailExpanding(TkvDataDetailExpandingEvent::Function(
        [this](TkvCustomDataController*, int r, bool&) { events.push_back("expanding " + IntToStr(r)); }, this));
    master.SetOnDetailExpanded(TkvDataDetailExpandedEvent::Function(
        [this](TkvCustomDataController*, int r) { events.push_back("expanded " + IntToStr(r)); }, this));
    master.SetOnDetailCollapsed(TkvDataDetailExpandedEvent::Function(
        [this](TkvCustomDataController*, int r) { events.push_back("collapsed " + IntToStr(r)); }, this));
  }
  TkvCustomDataController* Detail(int record) { return master.GetDetailDataController(record, 0); }
};

}  // namespace

TEST_F(DetailFixture, PatternAndDetailClones) {
  EXPECT_EQ(relation->DetailDataController(), &pattern);
  EXPECT_TRUE(pattern.IsPattern());
  EXPECT_EQ(pattern.GetDetailState(), 1);
  EXPECT_EQ(master.GetDetailState(), 0);
  EXPECT_EQ(pattern.GetMasterDataController(), &master);

  EXPECT_FALSE(master.IsDetailDataControllerExist(1, 0));
  TkvCustomDataController* detail = Detail(1);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(master.created, 1);
  EXPECT_EQ(Detail(1), detail);  // created once
  EXPECT_EQ(master.created, 1);
  EXPECT_EQ(detail->GetDetailState(), 2);
  EXPECT_EQ(detail->GetMasterRecordIndex(), 1);
  EXPECT_EQ(detail->GetMasterDataController(), &master);
  EXPECT_EQ(detail->GetTopMasterDataController(), &master);
  EXPECT_EQ(detail->GetPatternDataController(), &pattern);
  EXPECT_TRUE(master.HasDetailRecords(1, 0));
  EXPECT_EQ(master.GetDetailActiveRelationIndex(1), 0);
}

TEST_F(DetailFixture, ExpandingAndCollapsing) {
  EXPECT_FALSE(master.GetDetailExpanding(0));
  EXPECT_TRUE(master.ChangeDetailExpanding(0, true));
  EXPECT_TRUE(master.GetDetailExpanding(0));
  EXPECT_TRUE(master.ChangeDetailExpanding(0, true));  // already so: nothing fires
  EXPECT_EQ(events, (std::vector<String>{"expanding 0", "expanded 0"}));
  // A handler that refuses keeps the detail collapsed.
  master.SetOnDetailExpanding(
      TkvDataDetailExpandingEvent::Function([](TkvCustomDataController*, int, bool& allow) { allow = false; }, this));
  EXPECT_FALSE(master.ChangeDetailExpanding(2, true));
  EXPECT_FALSE(master.GetDetailExpanding(2));
  EXPECT_FALSE(master.ChangeDetailExpanding(7, true));  // no such record
  events.clear();
  ASSERT_NE(Detail(0), nullptr);
  ASSERT_NE(Detail(2), nullptr);
  EXPECT_EQ(gLiveDetails, 2);
  master.CollapseDetails();
  EXPECT_FALSE(master.GetDetailExpanding(0));
  EXPECT_EQ(gLiveDetails, 0);  // the link objects went with the collapse
  EXPECT_FALSE(master.IsDetailDataControllerExist(0, 0));
  master.SetOnDetailExpanding(TkvDataDetailExpandingEvent());
  EXPECT_TRUE(master.ChangeDetailExpanding(0, true));
  EXPECT_TRUE(master.ChangeDetailExpanding(0, false));
  EXPECT_EQ(events.back(), "collapsed 0");
}

TEST_F(DetailFixture, InsertsAndDeletesInTheMasterMoveTheDetailsMasterIndexes) {
  master.ChangeDetailExpanding(1, true);
  TkvCustomDataController* one = Detail(1);
  TkvCustomDataController* two = Detail(2);
  TkvCustomDataController* zero = Detail(0);
  master.InsertStorageRecord(1);
  EXPECT_EQ(zero->GetMasterRecordIndex(), 0);
  EXPECT_EQ(one->GetMasterRecordIndex(), 2);
  EXPECT_EQ(two->GetMasterRecordIndex(), 3);
  EXPECT_TRUE(master.GetDetailExpanding(2));
  EXPECT_FALSE(master.GetDetailExpanding(1));
  master.DeleteRecord(0);
  EXPECT_EQ(gLiveDetails, 2);  // the deleted record's detail went with it
  EXPECT_EQ(one->GetMasterRecordIndex(), 1);
  EXPECT_EQ(two->GetMasterRecordIndex(), 2);
  EXPECT_EQ(master.GetDetailDataController(1, 0), one);
  EXPECT_EQ(one->GetRecordCount(), 2);  // still the detail of the record valued 2
  master.DeleteRecord(1);
  EXPECT_EQ(gLiveDetails, 1);
  EXPECT_EQ(two->GetMasterRecordIndex(), 1);
  EXPECT_EQ(master.GetDetailDataController(1, 0), two);
}

TEST_F(DetailFixture, RemovingTheRelationOrTheMasterReleasesTheDetails) {
  ASSERT_NE(Detail(0), nullptr);
  ASSERT_NE(Detail(1), nullptr);
  delete relation;
  EXPECT_EQ(pattern.GetMasterRelation(), nullptr);
  EXPECT_FALSE(pattern.IsPattern());
  EXPECT_EQ(gLiveDetails, 0);
  {
    TMasterController other(&owner);
    other.AddItem(nullptr);
    other.SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
    other.SetRecordCount(1);
    other.SetValue(0, 0, 1);
    TkvCustomDataRelation* r = other.GetRelations()->Add(&level);
    pattern.SetMasterRelation(r, -1);
    other.ChangeDetailExpanding(0, true);
    ASSERT_NE(other.GetDetailDataController(0, 0), nullptr);
    EXPECT_EQ(gLiveDetails, 1);
  }
  // The master went first: its details went with it and the pattern is free.
  EXPECT_EQ(gLiveDetails, 0);
  EXPECT_EQ(pattern.GetMasterRelation(), nullptr);
}

TEST_F(DetailFixture, ControllerWithoutRelations) {
  TkvDataController plain(&owner);
  plain.AddItem(nullptr);
  plain.SetRecordCount(2);
  EXPECT_EQ(plain.GetDetailActiveRelationIndex(0), -1);
  // A record outside the master has no detail object: -1, no exception.
  for (int record : {-1, 3, 5}) EXPECT_EQ(master.GetDetailActiveRelationIndex(record), -1) << record;
  EXPECT_FALSE(plain.GetDetailExpanding(0));
  EXPECT_FALSE(plain.ChangeDetailExpanding(0, true));
  EXPECT_TRUE(plain.ChangeDetailExpanding(0, false));
  EXPECT_FALSE(plain.HasDetailRecords(0, 0));
  plain.SetMasterRelation(nullptr, -1);
  EXPECT_EQ(plain.GetDetailState(), 0);
  // Without a pattern on the relation a master record has no detail.
  pattern.SetMasterRelation(nullptr, -1);
  EXPECT_EQ(relation->DetailDataController(), nullptr);
  EXPECT_EQ(master.GetDetailObject(0), nullptr);
  EXPECT_EQ(Detail(0), nullptr);
  EXPECT_EQ(master.created, 0);
}

namespace {

// A master that finds its records by the values of its first field, and
// whose details are controllers of its own kind with two records (keys 1, 2).
class TKeyedMaster : public TkvDataController {
 public:
  TKeyedMaster(TComponent* AOwner, TObject* ANextLevel) : TkvDataController(AOwner), fNextLevel(ANextLevel) {
    AddItem(nullptr);
    SetValueTypeClass(0, TkvIntegerValueType::StaticClass());
  }
  bool IsProviderKeyMode() const override { return true; }
  void GetKeyFields(std::vector<TkvCustomDataField*>& AFields) const override { AFields.push_back(GetItemField(0)); }
  TObject* CreateDetailLinkObject(TkvCustomDataRelation* ARelation, int ARecordIndex) override;
  TkvCustomDataController* GetLinkObjectDataController(TObject* ALinkObject) const override;

 private:
  TObject* fNextLevel;
};

class TKeyedLink : public TObject {
 public:
  explicit TKeyedLink(TComponent* AOwner) : Controller(AOwner, nullptr) {}
  TKeyedMaster Controller;
};

TObject* TKeyedMaster::CreateDetailLinkObject(TkvCustomDataRelation* ARelation, int ARecordIndex) {
  auto* link = new TKeyedLink(Owner());
  link->Controller.SetMasterRelation(ARelation, ARecordIndex);
  link->Controller.SetRecordCount(2);
  link->Controller.SetValue(0, 0, 1);
  link->Controller.SetValue(1, 0, 2);
  if (fNextLevel) link->Controller.GetRelations()->Add(fNextLevel);
  return link;
}

TkvCustomDataController* TKeyedMaster::GetLinkObjectDataController(TObject* ALinkObject) const {
  auto* link = dynamic_cast<TKeyedLink*>(ALinkObject);
  return link ? &link->Controller : nullptr;
}

}  // namespace

// Expanded details are found again by their keys after the master's records
// were replaced, and an expanded detail of the master's kind gets its own
// expanded details back through the nested saved state.
TEST(DetailKeys, ExpandedDetailsSurviveAReloadWithTheirOwnState) {
  TComponent owner(nullptr), level2(nullptr), level3(nullptr);
  TKeyedMaster master(&owner, &level3);
  TKeyedMaster pattern2(&owner, nullptr);
  TkvDataController pattern3(&owner);
  pattern3.SetMasterRelation(pattern2.GetRelations()->Add(&level3), -1);
  pattern2.SetMasterRelation(master.GetRelations()->Add(&level2), -1);
  auto fill = [&master] {
    master.SetRecordCount(3);
    for (int r = 0; r < 3; ++r) master.SetValue(r, 0, (r + 1) * 10);
  };
  fill();
  ASSERT_TRUE(master.ChangeDetailExpanding(1, true));
  TkvCustomDataController* detail = master.GetDetailDataController(1, 0);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->GetPatternDataController(), &pattern2);
  ASSERT_TRUE(detail->ChangeDetailExpanding(1, true));

  master.BeginFullUpdate();
  master.SetRecordCount(0);
  fill();
  EXPECT_FALSE(master.GetDetailExpanding(1));
  master.EndFullUpdate();

  EXPECT_TRUE(master.GetDetailExpanding(1));
  EXPECT_FALSE(master.GetDetailExpanding(0));
  TkvCustomDataController* again = master.GetDetailDataController(1, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->GetDetailExpanding(1));
  EXPECT_FALSE(again->GetDetailExpanding(0));
}
