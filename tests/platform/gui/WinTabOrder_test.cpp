// Tab navigation: the tab order, not the creation order, decides; controls that
// are no tab stop, disabled or hidden are passed over; containers are entered;
// Shift+Tab goes back; a control that wants Tab keeps it.
#include "WinTestSupport.h"

namespace {

TEST_F(WinTest, TabFollowsTheTabOrderIntoContainersAndSkipsWhatCannotTakeTheFocus) {
  TProbe* a = AddProbe(Form, "A", 10, 10, 50, 20);
  TProbe* b = AddProbe(Form, "B", 10, 40, 50, 20);
  TProbe* panel = AddProbe(Form, "Panel", 100, 10, 150, 100);
  panel->SetTabStop(false);
  TProbe* p1 = AddProbe(panel, "P1", 5, 5, 50, 20);
  TProbe* p2 = AddProbe(panel, "P2", 5, 40, 50, 20);
  TProbe* noStop = AddProbe(Form, "NoStop", 10, 70, 50, 20);
  noStop->SetTabStop(false);
  TProbe* off = AddProbe(Form, "Off", 10, 100, 50, 20);
  off->SetEnabled(false);
  TProbe* hidden = AddProbe(Form, "Hidden", 10, 130, 50, 20);
  hidden->SetVisible(false);
  b->SetTabOrder(0);  // B first, then A, the panel's children, and the rest
  p2->SetTabOrder(0);
  ShowForm();

  auto focused = [&]() -> std::string {
    for (TProbe* p : {a, b, p1, p2, noStop, off, hidden, panel})
      if (p->Focused()) return p->Name();
    return "none";
  };
  EXPECT_EQ(focused(), "B");
  std::vector<std::string> forward;
  for (int i = 0; i < 4; ++i) {
    Key(VK_TAB);
    forward.push_back(focused());
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"A", "P2", "P1", "B"}));

  SetKeyState(VK_SHIFT, true);
  Key(VK_TAB);
  EXPECT_EQ(focused(), "P1");
  SetKeyState(VK_SHIFT, false);

  p1->DlgCode = DLGC_WANTTAB;
  Key(VK_TAB);
  p1->Log.clear();
  Key(VK_TAB);
  EXPECT_EQ(focused(), "P1");  // kept for the control
  EXPECT_EQ(p1->Log.front(), "KeyDown 9");
}

}  // namespace
