// Collections: IDs, moves, Update calls held by BeginUpdate/EndUpdate, class references.
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

namespace {

class TColumn : public TCollectionItem {
  DECLARE_CLASS(TColumn, TCollectionItem)
 public:
  explicit TColumn(TCollection* Collection) : TCollectionItem(Collection) {}
  String caption;
  void Assign(const TPersistent* Source) override {
    if (auto* c = dynamic_cast<const TColumn*>(Source)) {
      caption = c->caption;
      Changed(false);
      return;
    }
    TCollectionItem::Assign(Source);
  }
  String DisplayName() const override { return caption.empty() ? TCollectionItem::DisplayName() : caption; }
};
IMPLEMENT_CLASS(TColumn)

// Counts the Update calls (nullptr = whole change) and the notifications.
class TColumns : public TCollection {
 public:
  TColumns() : TCollection(TColumn::StaticClass()) {}
  std::vector<TCollectionItem*> updates;
  std::vector<String> notes;
  TColumn* AddColumn(const String& caption) {
    auto* c = static_cast<TColumn*>(Add());
    c->caption = caption;
    return c;
  }

 protected:
  void Update(TCollectionItem* Item) override { updates.push_back(Item); }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    static const char* names[] = {"added", "extracting", "deleting"};
    notes.push_back(String(names[Action]) + " " + std::to_string(Item->ID()));
  }
};

TEST(Collection, IdsAreUniqueAndIncreasing) {
  TColumns cols;
  cols.AddColumn("A");
  auto* b = cols.AddColumn("B");
  cols.Delete(0);
  auto* c = cols.AddColumn("C");
  EXPECT_EQ(b->ID(), 1);
  EXPECT_EQ(c->ID(), 2);  // never reused
  EXPECT_EQ(cols.FindItemID(2), c);
  EXPECT_EQ(cols.FindItemID(0), nullptr);
  EXPECT_EQ(cols.notes, (std::vector<String>{"added 0", "added 1", "deleting 0", "extracting 0", "added 2"}));
  EXPECT_STREQ(cols.ItemClass()->ClassName(), "TColumn");
}

TEST(Collection, IndexMovesAndInsert) {
  TColumns cols;
  for (const char* s : {"A", "B", "C", "D"}) cols.AddColumn(s);
  cols.ItemAs<TColumn>(0)->SetIndex(2);
  auto order = [&] {
    String s;
    for (int i = 0; i < cols.Count(); ++i) s += cols.ItemAs<TColumn>(i)->DisplayName();
    return s;
  };
  EXPECT_EQ(order(), "BCAD");
  EXPECT_EQ(cols.ItemAs<TColumn>(2)->Index(), 2);
  EXPECT_THROW(cols.Items(0)->SetIndex(4), EListError);
  auto* x = static_cast<TColumn*>(cols.Insert(1));
  x->caption = "X";
  EXPECT_EQ(order(), "BXCAD");
  EXPECT_THROW(cols.Insert(9), EListError);
  EXPECT_THROW(cols.Items(5), EListError);
  EXPECT_EQ(cols.Items(1)->GetNamePath(), "TCollection[1]");
}

TEST(Collection, UpdateCallsAreCountedByBeginEndUpdate) {
  TColumns cols;
  auto* a = cols.AddColumn("A");
  EXPECT_EQ(cols.updates, (std::vector<TCollectionItem*>{nullptr}));
  cols.updates.clear();
  a->SetDisplayName("a");  // one item changed
  EXPECT_EQ(cols.updates, (std::vector<TCollectionItem*>{a}));
  cols.updates.clear();
  cols.BeginUpdate();
  cols.BeginUpdate();
  cols.AddColumn("B");
  a->SetIndex(1);
  cols.Delete(0);
  cols.EndUpdate();
  EXPECT_TRUE(cols.updates.empty());
  cols.EndUpdate();
  EXPECT_EQ(cols.updates, (std::vector<TCollectionItem*>{nullptr}));  // one whole change
  cols.updates.clear();
  cols.Clear();
  EXPECT_EQ(cols.updates, (std::vector<TCollectionItem*>{nullptr}));
  EXPECT_EQ(cols.Count(), 0);
}

TEST(Collection, ItemsMoveBetweenCollectionsAndAssignCopies) {
  TColumns one, two;
  auto* a = one.AddColumn("A");
  one.AddColumn("B");
  two.AddColumn("Z");
  a->SetCollection(&two);
  EXPECT_EQ(one.Count(), 1);
  EXPECT_EQ(two.Count(), 2);
  EXPECT_EQ(a->Collection(), &two);
  EXPECT_EQ(a->ID(), 1);  // the next ID of its new collection
  a->SetCollection(nullptr);
  EXPECT_EQ(a->Index(), -1);
  delete a;

  TColumns copy;
  copy.AddColumn("old");
  copy.Assign(&one);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.ItemAs<TColumn>(0)->caption, "B");
  TPersistent other;
  EXPECT_THROW(copy.Assign(&other), EConvertError);
}

TEST(Collection, OwnedCollectionAnswersItsOwnerAndDeletingAnItemRemovesIt) {
  TComponent owner(nullptr);
  owner.SetName("Grid1");
  TOwnedCollection cols(&owner, TColumn::StaticClass());
  TCollectionItem* item = cols.Add();
  EXPECT_EQ(item->GetNamePath(), "Grid1[0]");
  delete item;
  EXPECT_EQ(cols.Count(), 0);
}

}  // namespace
