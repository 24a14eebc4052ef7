// Page control changes and their veto, status bar panel geometry and owner
// drawing, progress bar stepping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinTestSupport.h"
#include "platform/gui/ComCtrls.h"

namespace {

class ComCtrlsTest : public WinTest {};

class TCountingStatusBar : public TStatusBar {
 public:
  using TStatusBar::TStatusBar;
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    TStatusBar::Paint();
  }
};

TEST_F(ComCtrlsTest, UserPageChangesAskOnChangingAndMayBeRefused) {
  auto* pc = new TPageControl(Form);
  pc->SetBounds(0, 0, 300, 200);
  pc->SetParent(Form);
  TTabSheet* pages[3];
  for (int i = 0; i < 3; ++i) {
    pages[i] = new TTabSheet(Form);
    pages[i]->SetCaption("Seite " + std::to_string(i + 1));
    pages[i]->SetPageControl(pc);
  }
  std::vector<std::string> log;
  bool allow = false;
  pc->OnChanging = TTabChangingEvent::Function(
      [&](TObject*, bool& ok) {
        log.push_back("changing " + std::to_string(pc->ActivePageIndex()));
        ok = allow;
      },
      &log);
  pc->OnChange = TNotifyEvent::Function([&](TObject*) { log.push_back("change " + std::to_string(pc->ActivePageIndex())); },
                                        &allow);
  ShowForm();
  EXPECT_EQ(pc->ActivePage(), pages[0]);
  EXPECT_TRUE(pages[0]->Visible());
  const TRect tab2 = pc->TabRect(2);
  Press(ScreenOf(pc, tab2.Left + 3, tab2.Top + 3));
  Release(ScreenOf(pc, tab2.Left + 3, tab2.Top + 3));
  EXPECT_EQ(pc->ActivePageIndex(), 0);
  allow = true;
  Press(ScreenOf(pc, tab2.Left + 3, tab2.Top + 3));
  Release(ScreenOf(pc, tab2.Left + 3, tab2.Top + 3));
  EXPECT_EQ(pc->ActivePage(), pages[2]);
  EXPECT_TRUE(pages[2]->Visible());
  EXPECT_FALSE(pages[0]->Visible());
  // Programmatic changes ask nobody.
  pc->SetActivePageIndex(1);
  EXPECT_EQ(log, (std::vector<std::string>{"changing 0", "changing 0", "change 2"}));
  // A hidden tab is skipped by the keyboard and takes no tab rectangle.
  pages[2]->SetTabVisible(false);
  EXPECT_EQ(pc->TabCount(), 2);
  EXPECT_EQ(pages[2]->TabIndex(), -1);
  pc->SelectNextPage(true);
  EXPECT_EQ(pc->ActivePage(), pages[0]);
  EXPECT_EQ(pc->PageCount(), 3);
  delete pages[1];
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->Pages(1), pages[2]);
}

TEST_F(ComCtrlsTest, MultiLineTabsWrapIntoRowsAndShrinkTheDisplay) {
  auto* pc = new TPageControl(Form);
  pc->SetBounds(0, 0, 120, 200);
  pc->SetParent(Form);
  for (int i = 0; i < 4; ++i) {
    auto* s = new TTabSheet(Form);
    s->SetCaption("Registerkarte");
    s->SetPageControl(pc);
  }
  const int singleTop = pc->DisplayRect().Top;
  pc->SetMultiLine(true);
  EXPECT_GT(pc->TabRect(3).Top, pc->TabRect(0).Top);
  EXPECT_GT(pc->DisplayRect().Top, singleTop);
  EXPECT_EQ(pc->ActivePage()->BoundsRect(), pc->DisplayRect());
}

TEST_F(ComCtrlsTest, StatusPanelWidthsWithARestPanel) {
  auto* sb = new TStatusBar(Form);
  sb->SetParent(Form);
  sb->SetAlign(alNone);
  sb->SetBounds(0, 0, 400, 20);
  const struct {
    std::vector<int> widths;
    std::vector<std::pair<int, int>> edges;
  } cases[] = {
      {{100, -1, 80}, {{0, 100}, {100, 320}, {320, 400}}},
      {{100, 50}, {{0, 100}, {100, 400}}},
      {{-1, -1, 100}, {{0, 150}, {150, 300}, {300, 400}}},
      {{300, 200, -1}, {{0, 300}, {300, 500}, {500, 500}}},
  };
  for (const auto& c : cases) {
    sb->Panels()->Clear();
    for (int w : c.widths) sb->Panels()->Add()->SetWidth(w);
    for (size_t i = 0; i < c.edges.size(); ++i) {
      const TRect r = sb->PanelRect(static_cast<int>(i));
      EXPECT_EQ(std::make_pair(r.Left, r.Right), c.edges[i]) << "panel " << i << " of case " << c.widths.size();
      EXPECT_EQ(r.Height(), sb->ClientHeight());
    }
  }
  EXPECT_TRUE(sb->PanelRect(9).IsEmpty());
}

TEST_F(ComCtrlsTest, OwnerDrawnPanelsAndSimpleTextPaintAtOnce) {
  auto* sb = new TCountingStatusBar(Form);
  sb->SetParent(Form);
  sb->Panels()->Add()->SetWidth(60);
  TStatusPanel* drawn = sb->Panels()->Add();
  drawn->SetStyle(psOwnerDraw);
  std::vector<TRect> rects;
  sb->OnDrawPanel = TDrawPanelEvent::Function(
      [&](TStatusBar*, TStatusPanel* p, const TRect& r) {
        EXPECT_EQ(p, drawn);
        rects.push_back(r);
      },
      &rects);
  ShowForm();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_GE(rects[0].Left, sb->PanelRect(1).Left);
  EXPECT_LE(rects[0].Right, sb->PanelRect(1).Right);
  sb->SetSimplePanel(true);
  Pump();
  rects.clear();
  const int before = sb->Paints;
  // The text is on the screen before any message is handled.
  sb->SetSimpleText("Lädt …");
  EXPECT_EQ(sb->Paints, before + 1);
  EXPECT_TRUE(rects.empty());
}

TEST_F(ComCtrlsTest, ProgressBarStepsWrapAndDeltasStop) {
  auto* pb = new TProgressBar(Form);
  pb->SetParent(Form);
  pb->SetMax(50);
  const struct {
    const char* op;
    int arg;
    int expected;
  } steps[] = {{"step", 0, 10}, {"by", 25, 35}, {"step", 0, 45}, {"step", 0, 5}, {"by", -20, 0},
               {"pos", 80, 50}, {"by", 5, 50}, {"setstep", -15, 50}, {"step", 0, 35}};
  for (const auto& s : steps) {
    const std::string op = s.op;
    if (op == "step") pb->StepIt();
    else if (op == "by") pb->StepBy(s.arg);
    else if (op == "pos") pb->SetPosition(s.arg);
    else pb->SetStep(s.arg);
    EXPECT_EQ(pb->Position(), s.expected) << s.op << " " << s.arg;
  }
  pb->SetMin(40);
  EXPECT_EQ(pb->Position(), 40);
}

}  // namespace
