// The system menu of a window: the standard window commands, a window's own
// copy changed by command or by position, reverting, and a window that goes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/WinUser.h"
#include "tests/platform/gui/WinTestSupport.h"

namespace {

std::vector<UINT> Items(HMENU menu) {
  std::vector<UINT> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) items.push_back(GetMenuItemID(menu, i));
  return items;
}

TEST_F(WinTest, ASystemMenuIsTheWindowsOwnCopyUntilReverted) {
  ShowForm();
  const HWND h = Form->Handle();
  HMENU menu = GetSystemMenu(h, false);
  ASSERT_NE(menu, nullptr);
  const std::vector<UINT> standard{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
  EXPECT_EQ(Items(menu), standard);
  EXPECT_EQ(GetSystemMenu(h, false), menu) << "the same copy again";
  EXPECT_TRUE(DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND)) << "gone already";
  EXPECT_TRUE(DeleteMenu(menu, 0, MF_BYPOSITION));
  EXPECT_FALSE(DeleteMenu(menu, 9, MF_BYPOSITION));
  EXPECT_EQ(Items(menu), (std::vector<UINT>{SC_MOVE, SC_SIZE, SC_MINIMIZE, 0, SC_CLOSE}));
  EXPECT_EQ(GetMenuItemID(menu, 5), UINT(-1));
  EXPECT_EQ(GetMenuItemID(menu, -1), UINT(-1));
  // Reverting answers nothing, and the next copy is the standard one again.
  EXPECT_EQ(GetSystemMenu(h, true), nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), -1) << "the reverted copy is no menu any more";
  EXPECT_EQ(Items(GetSystemMenu(h, false)), standard);
}

TEST_F(WinTest, AWindowThatGoesTakesItsSystemMenuAlong) {
  auto* p = AddProbe(Form, "P", 10, 10, 60, 40);
  ShowForm();
  const HWND h = p->Handle();
  HMENU menu = GetSystemMenu(h, false);
  ASSERT_NE(menu, nullptr);
  delete p;
  EXPECT_EQ(GetSystemMenu(h, false), nullptr) << "no menu for a window that is gone";
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_FALSE(DeleteMenu(menu, SC_CLOSE, MF_BYCOMMAND));
  EXPECT_EQ(GetSystemMenu(nullptr, false), nullptr);
}

}  // namespace
