// The grid view base and its registry: the order of registered view
// descriptions.
#include "grid/kvGridCustomView.h"

#include <gtest/gtest.h>

#include "grid/kvGridLevel.h"

namespace {

class TRegisteredA : public TObject {
  DECLARE_CLASS(TRegisteredA, TObject)
};
IMPLEMENT_CLASS(TRegisteredA)
class TRegisteredB : public TObject {
  DECLARE_CLASS(TRegisteredB, TObject)
};
IMPLEMENT_CLASS(TRegisteredB)
class TRegisteredC : public TObject {
  DECLARE_CLASS(TRegisteredC, TObject)
};
IMPLEMENT_CLASS(TRegisteredC)
class TRegisteredD : public TObject {
  DECLARE_CLASS(TRegisteredD, TObject)
};
IMPLEMENT_CLASS(TRegisteredD)

std::vector<String> DescriptionsOf(const TkvGridRegisteredViews& AViews) {
  std::vector<String> result;
  for (int i = 0; i < AViews.Count(); ++i) result.push_back(AViews.Descriptions(i));
  return result;
}

TEST(GridRegisteredViews, DescriptionsBeginningWithDBSortAfterTheOthers) {
  struct Case {
    std::vector<String> registered;
    std::vector<String> sorted;
  };
  const Case cases[] = {
      {{"DBTable", "Table"}, {"Table", "DBTable"}},
      {{"Table", "DBTable"}, {"Table", "DBTable"}},
      // Without the prefix, or both with it: case-insensitive order.
      {{"table2", "Table1", "DBb", "DBA"}, {"Table1", "table2", "DBA", "DBb"}},
      // The prefix counts only in upper case and at the start.
      {{"dbView", "Card", "ADB"}, {"ADB", "Card", "dbView"}},
  };
  const TClass classes[] = {TRegisteredA::StaticClass(), TRegisteredB::StaticClass(), TRegisteredC::StaticClass(),
                            TRegisteredD::StaticClass()};
  for (const Case& c : cases) {
    TkvGridRegisteredViews views;
    for (std::size_t i = 0; i < c.registered.size(); ++i) views.Register(classes[i], c.registered[i]);
    EXPECT_EQ(DescriptionsOf(views), c.sorted);
  }
}

TEST(GridRegisteredViews, TheUnitMakesOneRegistryThatTheFormReaderKnowsTheClassesOf) {
  ASSERT_NE(GridRegisteredViews(), nullptr);
  GridRegisteredViews()->Register(TRegisteredD::StaticClass(), "Registered D");
  EXPECT_EQ(GetClass("TRegisteredD"), TRegisteredD::StaticClass());
  GridRegisteredViews()->Unregister(TRegisteredD::StaticClass());
  EXPECT_EQ(GridRegisteredViews()->IndexOf(TRegisteredD::StaticClass()), -1);
}

}  // namespace
