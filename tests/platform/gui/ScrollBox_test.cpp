// The scroll box: its window scroll bars follow the children's extent, and the
// bars' messages scroll the children within the range.
#include "WinTestSupport.h"

namespace {

class ScrollBoxTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    Box = new TScrollBox(Form);
    Box->SetBounds(10, 10, 120, 100);
    Box->SetParent(Form);
    Child = AddProbe(Box, "Child", 0, 0, 50, 40);
    ShowForm();
  }
  TScrollInfo Info(int bar) {
    TScrollInfo si;
    si.fMask = SIF_ALL;
    GetScrollInfo(Box->Handle(), bar, si);
    return si;
  }
  void Scroll(UINT msg, int code, int pos = 0) {
    SendMessage(Box->Handle(), msg, MAKEWPARAM(code, pos), 0);
    Pump();
  }
  TScrollBox* Box = nullptr;
  TProbe* Child = nullptr;
};

}  // namespace

TEST_F(ScrollBoxTest, BarsShowOnlyWhileChildrenReachPastTheClientArea) {
  EXPECT_FALSE(IsScrollBarVisible(Box->Handle(), SB_HORZ));
  EXPECT_FALSE(IsScrollBarVisible(Box->Handle(), SB_VERT));

  Child->SetBounds(150, 20, 50, 40);  // only wider than the box
  Pump();
  EXPECT_TRUE(IsScrollBarVisible(Box->Handle(), SB_HORZ));
  EXPECT_FALSE(IsScrollBarVisible(Box->Handle(), SB_VERT));
  EXPECT_EQ(Info(SB_HORZ).nMax, 199);
  EXPECT_EQ(int(Info(SB_HORZ).nPage), Box->ClientWidth());

  Child->SetBounds(150, 20, 50, 200);
  Pump();
  EXPECT_TRUE(IsScrollBarVisible(Box->Handle(), SB_VERT));
  EXPECT_EQ(Info(SB_VERT).nMax, 219);
  EXPECT_EQ(int(Info(SB_VERT).nPage), Box->ClientHeight());

  Child->SetVisible(false);  // hidden children have no extent
  Pump();
  EXPECT_FALSE(IsScrollBarVisible(Box->Handle(), SB_HORZ));
  EXPECT_FALSE(IsScrollBarVisible(Box->Handle(), SB_VERT));
}

TEST_F(ScrollBoxTest, BarMessagesScrollTheChildrenWithinTheRange) {
  Child->SetBounds(150, 20, 50, 200);
  Pump();
  const int maxX = 200 - Box->ClientWidth(), maxY = 220 - Box->ClientHeight();
  ASSERT_GT(maxX, 0);
  ASSERT_GT(maxY, 0);

  Scroll(WM_HSCROLL, SB_LINERIGHT);
  const int line = Box->HorzPosition();
  EXPECT_GT(line, 0);
  EXPECT_EQ(Child->Left(), 150 - line);
  EXPECT_EQ(GetScrollPos(Box->Handle(), SB_HORZ), line);

  Scroll(WM_HSCROLL, SB_PAGERIGHT);  // past the end: stops at the last position
  Scroll(WM_HSCROLL, SB_PAGERIGHT);
  EXPECT_EQ(Box->HorzPosition(), maxX);
  EXPECT_EQ(Child->Left() + Child->Width(), Box->ClientWidth());

  Scroll(WM_VSCROLL, SB_THUMBPOSITION, 30);
  EXPECT_EQ(Box->VertPosition(), 30);
  EXPECT_EQ(Child->Top(), 20 - 30);
  Scroll(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(Box->VertPosition(), maxY);
  Scroll(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(Box->VertPosition(), 0);
  EXPECT_EQ(Child->Top(), 20);
  Scroll(WM_HSCROLL, SB_LINELEFT);
  EXPECT_EQ(Box->HorzPosition(), maxX - line);

  // A smaller extent pulls the position back so that no empty space is scrolled in.
  Scroll(WM_HSCROLL, SB_RIGHT);
  Child->SetBounds(Child->Left(), Child->Top(), 10, Child->Height());
  Pump();
  EXPECT_EQ(Box->HorzPosition(), std::max(0, 150 + 10 - Box->ClientWidth()));
  EXPECT_EQ(Child->Left(), 150 - Box->HorzPosition());

  // A box grown past the children scrolls them back home and drops the bars.
  Box->SetBounds(10, 10, 280, 250);
  Pump();
  EXPECT_EQ(Box->HorzPosition(), 0);
  EXPECT_EQ(Box->VertPosition(), 0);
  EXPECT_EQ(Child->Left(), 150);
  EXPECT_EQ(Child->Top(), 20);
  EXPECT_FALSE(IsScrollBarVisible(Box->Handle(), SB_HORZ));
  EXPECT_FALSE(IsScrollBarVisible(Box->Handle(), SB_VERT));
}
