// TObjectList: owned objects are freed when they leave the list, extracted ones are not.
#include "platform/rtl/Contnrs.h"

#include <gtest/gtest.h>

namespace {

int gAlive = 0;

class TCounted : public TPersistent {
  DECLARE_CLASS(TCounted, TPersistent)
 public:
  TCounted() { ++gAlive; }
  ~TCounted() override { --gAlive; }
};
IMPLEMENT_CLASS(TCounted)

TEST(ObjectList, OwnedObjectsAreFreedWhenTheyLeave) {
  gAlive = 0;
  auto* kept = new TCounted;
  {
    TObjectList list;
    for (int i = 0; i < 4; ++i) list.Add(new TCounted);
    list.Add(kept);
    EXPECT_EQ(gAlive, 5);
    list.Delete(0);
    EXPECT_EQ(gAlive, 4);
    list.SetItems(0, new TCounted);  // the replaced one is freed
    EXPECT_EQ(gAlive, 4);
    EXPECT_EQ(list.Extract(kept), kept);
    list.Remove(list.First());
    EXPECT_EQ(gAlive, 3);
    list.Add(new TObject);
    EXPECT_EQ(list.FindInstanceOf(TCounted::StaticClass()), 0);
    EXPECT_EQ(list.FindInstanceOf(TObject::StaticClass()), 2);
    EXPECT_EQ(list.FindInstanceOf(TPersistent::StaticClass(), false, 1), 1);
    EXPECT_EQ(list.FindInstanceOf(TPersistent::StaticClass()), -1);
  }
  EXPECT_EQ(gAlive, 1);
  {
    TObjectList borrowed(false);
    borrowed.Add(kept);
    EXPECT_FALSE(borrowed.OwnsObjects());
  }
  EXPECT_EQ(gAlive, 1);
  delete kept;
}

}  // namespace
