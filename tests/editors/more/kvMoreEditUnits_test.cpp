#include <gtest/gtest.h>

#include <algorithm>

#include "editors/more/kvMoreEditUnits.h"

TEST(MoreEditorUnits, TheFurtherEditorsStartAfterTheEditorFramework) {
  TUnitList units;
  AddMoreEditorUnits(units);
  const auto names = units.Names();
  ASSERT_FALSE(names.empty());
  EXPECT_NE(std::find(names.begin(), names.end(), String("kvEdit")), names.end());
}
