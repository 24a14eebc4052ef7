// The check list box: check states that move with their items, the user's
// toggle through clicks and the space bar, disabled items and owner drawing.
#include <gtest/gtest.h>

#include <vector>

#include "WinTestSupport.h"
#include "platform/gui/CheckLst.h"

namespace {

class CheckLstTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    List = new TCheckListBox(Form);
    List->SetBounds(10, 10, 150, 120);
    List->SetParent(Form);
    for (const char* s : {"Tabellen", "Sichten", "Prozeduren"}) List->Items()->Add(s);
    List->SetOnClickCheck(TNotifyEvent::Function([this](TObject*) { ++Checks; }, &Checks));
    ShowForm();
  }
  void ClickAt(int x, int y) {
    Press(ScreenOf(List, x, y));
    Release(ScreenOf(List, x, y));
  }
  TCheckListBox* List = nullptr;
  int Checks = 0;
};

TEST_F(CheckLstTest, StatesFollowTheirItems) {
  List->SetChecked(1, true);
  List->SetState(2, cbGrayed);
  List->Items()->Insert(0, "Domänen");
  EXPECT_FALSE(List->Checked(0));
  EXPECT_TRUE(List->Checked(2));
  EXPECT_EQ(List->State(3), cbGrayed);
  List->Items()->Delete(2);
  EXPECT_EQ(List->State(2), cbGrayed);
  List->Items()->Clear();
  List->Items()->Add("neu");
  EXPECT_FALSE(List->Checked(0));
  EXPECT_THROW(List->State(1), EListError);
  EXPECT_EQ(Checks, 0);
}

TEST_F(CheckLstTest, ClickOnTheBoxTogglesAndSpaceToo) {
  const TRect box = List->CheckRect(1);
  ClickAt(box.Left + 3, box.Top + 3);
  EXPECT_TRUE(List->Checked(1));
  EXPECT_EQ(List->ItemIndex(), 1);
  // A click on the text selects without toggling.
  ClickAt(60, List->ItemRect(1).Top + 3);
  EXPECT_TRUE(List->Checked(1));
  List->SetAllowGrayed(true);
  Key(VK_SPACE, " ");
  EXPECT_EQ(List->State(1), cbGrayed);
  Key(VK_SPACE, " ");
  EXPECT_EQ(List->State(1), cbUnchecked);
  EXPECT_EQ(Checks, 3);
  List->SetItemEnabled(1, false);
  Key(VK_SPACE, " ");
  ClickAt(box.Left + 3, box.Top + 3);
  EXPECT_EQ(List->State(1), cbUnchecked);
  EXPECT_EQ(Checks, 3);
}

TEST_F(CheckLstTest, OwnerDrawGetsTheRectangleRightOfTheBox) {
  List->SetStyle(lbOwnerDrawFixed);
  List->SetItemEnabled(2, false);
  struct TDraw {
    int index;
    TRect rect;
    TOwnerDrawState state;
  };
  std::vector<TDraw> draws;
  List->SetOnDrawItem(TDrawItemEvent::Function(
      [&](TWinControl*, int i, TRect r, TOwnerDrawState s) { draws.push_back({i, r, s}); }, &draws));
  List->SetChecked(0, true);
  List->Repaint();
  Pump();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].rect.Left, List->CheckRect(0).Right + 2);
  EXPECT_EQ(draws[0].rect.Right, List->ItemRect(0).Right);
  EXPECT_TRUE(draws[0].state.Contains(odChecked));
  EXPECT_TRUE(draws[2].state.Contains(odDisabled));
  EXPECT_FALSE(draws[1].state.Contains(odDisabled));
}

}  // namespace
