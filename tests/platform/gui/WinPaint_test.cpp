// Redrawing with children: each child takes only its share of the area, in its
// own client coordinates, and a child outside the area stays valid.
#include "WinTestSupport.h"

namespace {

TEST_F(WinTest, RedrawWithAllChildrenInvalidatesOnlyEachChildsShare) {
  TProbe* parent = AddProbe(Form, "Parent", 10, 10, 200, 150);
  TProbe* left = AddProbe(parent, "Left", 10, 10, 60, 40);
  TProbe* right = AddProbe(parent, "Right", 120, 10, 60, 40);
  ShowForm();
  TRect upd;
  ASSERT_FALSE(GetUpdateRect(left->Handle(), &upd, false));

  const TRect area(0, 0, 40, 30);  // covers the top-left corner of Left only
  RedrawWindow(parent->Handle(), &area, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
  EXPECT_TRUE(GetUpdateRect(parent->Handle(), &upd, false));
  EXPECT_EQ(upd, area);
  EXPECT_TRUE(GetUpdateRect(left->Handle(), &upd, false));
  EXPECT_EQ(upd, TRect(0, 0, 30, 20));
  EXPECT_FALSE(GetUpdateRect(right->Handle(), &upd, false));

  Pump();
  RedrawWindow(parent->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  EXPECT_TRUE(GetUpdateRect(right->Handle(), &upd, false));
  EXPECT_EQ(upd, TRect(0, 0, 60, 40));  // no area: every child whole
}

}  // namespace
