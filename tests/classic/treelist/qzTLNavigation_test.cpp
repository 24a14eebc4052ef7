// Navigation of the tree list: a million rows scrolled by line, page, thumb,
// top and bottom through the scroll bar messages; the clamping of the top row;
// what a scroll repaints; horizontal scrolling; the selection rules; focus
// changes under an update lock; making a collapsed node visible; and the
// timers and hint window that each tree list keeps for itself.
#include <functional>

#include <gtest/gtest.h>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(Application);
    form->SetBounds(100, 100, 500, 400);
    tl = new TCustomqzTreeListControl(form);
    tl->SetName("Grid1");
    tl->SetBounds(0, 0, 400, 300);
    tl->SetParent(form);
    tl->CreateColumn(TqzTreeListColumn::StaticClass());
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { delete form; }

  void Fill(int count) {
    tl->BeginUpdate();
    for (int i = 0; i < count; ++i) tl->Add();
    tl->EndUpdate();
  }
  TScrollInfo Bar(int bar) {
    TScrollInfo si;
    si.fMask = SIF_ALL;
    GetScrollInfo(tl->Handle(), bar, si);
    return si;
  }
  void Scroll(UINT msg, int code, int pos = 0) { tl->Perform(msg, MAKEWPARAM(code, pos), 0); }
  TRect Pending() {
    TRect r;
    GetUpdateRect(tl->Handle(), &r, false);
    return r;
  }

  TForm* form = nullptr;
  TCustomqzTreeListControl* tl = nullptr;
};

TEST_F(Navigation, AMillionRowsScrollByLinePageThumbTopAndBottom) {
  constexpr int kRows = 1000000;
  Fill(kRows);
  ASSERT_EQ(tl->GetAbsoluteCount(), kRows);
  tl->CalcRowCount();
  const int page = tl->FullRows();
  ASSERT_GT(page, 5);
  TScrollInfo si = Bar(SB_VERT);
  EXPECT_EQ(si.nMax, kRows - 1);
  EXPECT_EQ(static_cast<int>(si.nPage), page);
  EXPECT_EQ(si.nPos, 0);

  struct Step {
    const char* what;
    int code;
    int top;
  } steps[] = {
      {"line up at the top stays", SB_LINEUP, 0},
      {"line down", SB_LINEDOWN, 1},
      {"page down", SB_PAGEDOWN, 1 + page},
      {"page up", SB_PAGEUP, 1},
      {"bottom: the last page", SB_BOTTOM, kRows - page},
      {"line down at the bottom stays", SB_LINEDOWN, kRows - page},
      {"top", SB_TOP, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Scroll(WM_VSCROLL, s.code);
    EXPECT_EQ(tl->GetTopIndex(), s.top);
    EXPECT_EQ(Bar(SB_VERT).nPos, s.top) << "the bar follows";
  }

  // A notch of the wheel: the system's wheel lines, one line each.
  const TPoint middle = tl->ClientToScreen(TPoint(50, 100));
  InputMouseMove(middle);
  InputMouseWheel(middle, -120);
  Application->ProcessMessages();
  EXPECT_EQ(tl->GetTopIndex(), Mouse->WheelScrollLines());
  Scroll(WM_VSCROLL, SB_TOP);

  // The thumb dragged half-way down: a position beyond 16 bits comes from the bar.
  const HWND h = tl->Handle();
  const TRect bar = ScrollBarRect(h, SB_VERT);
  TRect wr;
  GetWindowRect(h, wr);
  const int x = wr.Left + bar.Left + bar.Width() / 2;
  const TPoint thumb(x, wr.Top + bar.Top + bar.Width() + 3);
  InputMouseMove(thumb);
  InputMouseButton(thumb, TInputButton::Left, true);
  Application->ProcessMessages();
  const TPoint half(x, thumb.Y + bar.Height() / 2);
  InputMouseMove(half);
  Application->ProcessMessages();
  TScrollInfo track;
  track.fMask = SIF_TRACKPOS;
  GetScrollInfo(h, SB_VERT, track);
  EXPECT_GT(track.nTrackPos, 0xFFFF);
  EXPECT_EQ(tl->GetTopIndex(), track.nTrackPos);
  InputMouseButton(half, TInputButton::Left, false);
  Application->ProcessMessages();
  EXPECT_EQ(tl->GetTopIndex(), track.nTrackPos) << "the final position of the thumb is not cut to 16 bits";
  EXPECT_EQ(Bar(SB_VERT).nPos, track.nTrackPos);
}

TEST_F(Navigation, TheTopRowIsClampedSoThatTheLastPageIsFull) {
  struct Case {
    const char* what;
    int rows, index;
    std::function<int(int)> top;  // of FullRows
  } cases[] = {
      {"one row: nothing", 1, 5, [](int) { return 0; }},
      {"near the end: the last page", 100, 95, [](int page) { return 100 - page; }},
      {"inside", 100, 20, [](int) { return 20; }},
      {"negative: the first row", 100, -3, [](int) { return 0; }},
      {"beyond the end", 100, 1000, [](int page) { return 100 - page; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tl->ClearNodes();
    Fill(c.rows);
    tl->SetTopIndex(10);  // a start away from the first row where there is room
    tl->SetTopIndex(c.index);
    tl->CalcRowCount();
    EXPECT_EQ(tl->GetTopIndex(), c.top(tl->FullRows()));
  }
}

TEST_F(Navigation, AWindowGrownAtTheEndOfTheListLowersTheTopRow) {
  Fill(100);
  tl->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  ASSERT_EQ(tl->GetTopIndex(), 100 - tl->FullRows());
  const int pitch = tl->GetNodeRect(tl->GetAbsoluteNode(99)).Height();
  for (int height : {500, 700, 300}) {
    SCOPED_TRACE(height);
    const int top = tl->GetTopIndex();
    tl->SetBounds(0, 0, 400, height);
    Application->ProcessMessages();
    const TRect rows = tl->GetRowsAreaRect();
    const int fit = rows.Height() / pitch;
    if (height > 300) {
      EXPECT_EQ(tl->GetTopIndex(), 100 - fit) << "the rows hidden above come down";
      EXPECT_GT(tl->GetNodeRect(tl->GetAbsoluteNode(99)).Bottom, rows.Bottom - pitch) << "no empty row at the bottom";
    } else {
      EXPECT_EQ(tl->GetTopIndex(), top) << "a smaller window keeps the top";
    }
  }
}

TEST_F(Navigation, AShortScrollMovesTheScreenALongOneRepaintsIt) {
  // Solid tree lines: dotted ones repaint the tree area as well (the
  // painting tests show why).
  tl->SetTreeLineStyle(tlSolid);
  Fill(300);
  const int h = tl->DefaultRowHeight();
  tl->SetFocusedNodeColumn(tl->GetAbsoluteNode(250), 0, false);  // off the screen
  tl->CalcRowCount();
  const int page = tl->FullRows();
  const TRect rows = tl->GetRowsAreaRect();
  Application->ProcessMessages();
  ValidateRect(tl->Handle(), nullptr);
  tl->SetTopIndex(3);
  EXPECT_EQ(Pending(), TRect(rows.Left, rows.Bottom - 3 * h, rows.Right, rows.Bottom))
      << "only the uncovered strip repaints";
  ValidateRect(tl->Handle(), nullptr);
  tl->SetTopIndex(3 + page + 5);
  EXPECT_EQ(Pending(), tl->ClientRect()) << "more than a screen: everything";
  ValidateRect(tl->Handle(), nullptr);
  tl->SetTopIndex(2 + page + 5);
  EXPECT_EQ(Pending(), TRect(rows.Left, rows.Top, rows.Right, rows.Top + h)) << "one row up";
}

TEST_F(Navigation, HorizontalScrolling) {
  tl->GetColumn(0)->SetWidth(100);
  for (int i = 0; i < 4; ++i) tl->CreateColumn(TqzTreeListColumn::StaticClass())->SetWidth(100);
  Fill(3);
  tl->SetClientWidth(200);
  ASSERT_EQ(tl->GetScrollAreaWidth(), 200);
  ASSERT_EQ(tl->GetScrollableBandsWidth(), 500);
  TScrollInfo si = Bar(SB_HORZ);
  EXPECT_EQ(si.nMax, 499);
  EXPECT_EQ(static_cast<int>(si.nPage), 200);
  Scroll(WM_HSCROLL, SB_THUMBPOSITION, 10);
  EXPECT_EQ(tl->LeftCoord(), 8) << "rounded down to a multiple of 4";
  Scroll(WM_HSCROLL, SB_LINEDOWN);
  EXPECT_EQ(tl->LeftCoord(), 8 + tl->HorzScrollStep());
  Scroll(WM_HSCROLL, SB_BOTTOM);
  EXPECT_EQ(tl->LeftCoord(), 300) << "clamped to the bands' width less the visible width";
  Scroll(WM_HSCROLL, SB_PAGEUP);
  EXPECT_EQ(tl->LeftCoord(), 100);
  EXPECT_EQ(Bar(SB_HORZ).nPos, 100);

  Application->ProcessMessages();
  ValidateRect(tl->Handle(), nullptr);
  Scroll(WM_HSCROLL, SB_LINEUP);
  const TRect pending = Pending();
  EXPECT_FALSE(pending.IsEmpty());
  EXPECT_LT(pending.Width(), tl->ClientWidth()) << "a step moves the screen";

  tl->Bands()->GetItem(0)->SetFixed(bfLeft);
  tl->Bands()->Add();
  tl->GetColumn(4)->SetBandIndex(1);
  tl->SetLeftCoord(0);
  Application->ProcessMessages();
  ValidateRect(tl->Handle(), nullptr);
  Scroll(WM_HSCROLL, SB_LINEDOWN);
  if (tl->LeftCoord() > 0) {
    EXPECT_EQ(Pending(), tl->ClientRect()) << "with a fixed band every scroll repaints everything";
  }
}

TEST_F(Navigation, SelectionRules) {
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoMultiSelect});
  TqzTreeListNode* a = tl->Add();
  TqzTreeListNode* a1 = a->AddChild();
  TqzTreeListNode* a2 = a->AddChild();
  TqzTreeListNode* b = tl->Add();
  a->SetExpanded(true);
  tl->SelectNode(a1, true);
  EXPECT_TRUE(tl->CanNodeSelected(a2)) << "a sibling joins";
  EXPECT_FALSE(tl->CanNodeSelected(b)) << "a node of another parent does not, without ExtMultiSelect";
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoExtMultiSelect});
  EXPECT_TRUE(tl->CanNodeSelected(b));
  bool refuse = true;
  tl->SetOnCanNodeSelected(TTLNodeAllowEvent::Function([&](TObject*, TqzTreeListNode*, bool& allow) { allow = !refuse; }, &refuse));
  EXPECT_FALSE(tl->CanNodeSelected(b)) << "the event decides first";
  tl->SetOnCanNodeSelected(nullptr);

  tl->SelectNodes(b, a);
  EXPECT_EQ(tl->GetSelectedCount(), 4) << "the rows from a to b, either way round";
  tl->SetSelectionAnchor(a1);
  EXPECT_EQ(tl->CompareWithSelectionAnchor(a), -1);
  EXPECT_EQ(tl->CompareWithSelectionAnchor(a1), 0);
  EXPECT_EQ(tl->CompareWithSelectionAnchor(b), 1);

  tl->ClearSelection();
  for (int i = 0; i < 11; ++i) tl->SelectNode(tl->Add(), true);
  Application->ProcessMessages();
  ValidateRect(tl->Handle(), nullptr);
  tl->InvalidateSelection();
  EXPECT_EQ(Pending(), tl->ClientRect()) << "more than ten selected rows repaint the control";
  tl->ClearSelection();
  tl->SelectNode(a1, true);
  tl->SelectNode(b, true);
  tl->SetFocusedNodeColumn(a1, 0, false);
  Application->ProcessMessages();
  ValidateRect(tl->Handle(), nullptr);
  tl->InvalidateSelection();
  TRect both = tl->GetNodeRect(a1);
  UnionRect(both, both, tl->GetNodeRect(b));
  EXPECT_EQ(Pending(), both) << "a few rows repaint one by one";
}

TEST_F(Navigation, FocusChangesAndTheirEvents) {
  tl->SetOptions(tl->Options() - TqzTreeListOptions{aoRowSelect});
  tl->CreateColumn(TqzTreeListColumn::StaticClass());
  TqzTreeListNode* a = tl->Add();
  TqzTreeListNode* b = tl->Add();
  tl->SetFocusedNodeColumn(a, 0, false);
  std::vector<String> events;
  tl->SetOnChangeNode(TTLChangeNodeEvent::Function(
      [&](TObject*, TqzTreeListNode*, TqzTreeListNode* n) { events.push_back(n == b ? "node b" : "node ?"); }, &events));
  tl->SetOnChangeColumn(TTLChangeColumnEvent::Function(
      [&](TObject*, TqzTreeListNode*, int c) { events.push_back("column " + IntToStr(c)); }, &events));
  tl->SetFocusedColumn(0);
  tl->SetFocusedColumn(7);
  tl->SetFocusedColumn(-1);
  EXPECT_TRUE(events.empty()) << "the current or an invalid column changes nothing";
  tl->BeginUpdate();
  tl->SetFocusedNodeColumn(b, 1, true);
  EXPECT_EQ(events, (std::vector<String>{"node b", "column 1"})) << "also under an update lock";
  tl->EndUpdate();
  EXPECT_EQ(tl->FocusedNode(), b);
  EXPECT_EQ(tl->GetFocusedColumn(), 1);
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoRowSelect});
  EXPECT_EQ(tl->GetFocusedColumn(), 0) << "rows are selected whole";
}

TEST_F(Navigation, MakingACollapsedNodeVisibleExpandsAndScrollsItToTheLastFullRow) {
  Fill(200);
  TqzTreeListNode* parent = tl->GetAbsoluteNode(150);
  TqzTreeListNode* child = parent->AddChild();
  TqzTreeListNode* grandchild = child->AddChild();
  tl->MakeNodeVisible(grandchild);
  EXPECT_TRUE(parent->Expanded());
  EXPECT_TRUE(child->Expanded());
  tl->CalcRowCount();
  EXPECT_EQ(tl->GetTopIndex() + tl->FullRows() - 1, grandchild->GetAbsoluteIndex());
  tl->MakeNodeVisible(tl->GetAbsoluteNode(3));
  EXPECT_EQ(tl->GetTopIndex(), 3) << "a row above the screen becomes the top row";
}

TEST_F(Navigation, TheScrollBarFollowsAddedDeletedExpandedAndCollapsedRows) {
  Fill(40);
  TqzTreeListNode* parent = tl->GetItem(0);
  struct Step {
    const char* what;
    std::function<void()> change;
    int rows;
  } steps[] = {
      {"a node added", [&] { tl->Add(); }, 41},
      {"children under a collapsed node: no rows", [&] { for (int i = 0; i < 30; ++i) parent->AddChild(); }, 41},
      {"the node expanded", [&] { parent->SetExpanded(true); }, 71},
      {"a child deleted", [&] { delete parent->GetItem(0); }, 70},
      {"the node collapsed", [&] { parent->SetExpanded(false); }, 41},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(Bar(SB_VERT).nMax, s.rows - 1);
  }
}

// A tree list that shows the filter panel, as the data-aware grid does.
class TFilteredList : public TCustomqzTreeListControl {
 public:
  using TCustomqzTreeListControl::TCustomqzTreeListControl;
  bool IsFilterPanelVisible() override { return true; }
  void GetFilterCloseHint(String& Text) override { Text = "Clear Filter"; }
};

TEST(NavigationTimers, EachTreeListKeepsItsOwnMouseScrollAndHint) {
  TManualClock clock(0, 1000);
  SetClock(&clock);
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 640, 300);
  TFilteredList* lists[2];
  for (int i = 0; i < 2; ++i) {
    auto* tl = new TFilteredList(form);
    tl->SetName("Grid" + IntToStr(i + 1));
    tl->SetBounds(i * 320, 0, 300, 200);
    tl->SetParent(form);
    tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoMouseScroll});
    tl->CreateColumn(TqzTreeListColumn::StaticClass());
    tl->BeginUpdate();
    for (int n = 0; n < 50; ++n) tl->Add();
    tl->EndUpdate();
    lists[i] = tl;
  }
  form->Show();
  TFilteredList* a = lists[0];
  TFilteredList* b = lists[1];

  // The hint of the close button: after a second, for five seconds.
  TRect button;
  a->GetFilterCloseButtonRect(button);
  ASSERT_FALSE(button.IsEmpty());
  const TPoint over((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
  a->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(over.X, over.Y));
  EXPECT_TRUE(a->FilterCloseHot());
  clock.Advance(999);
  ProcessTimers();
  EXPECT_FALSE(a->FilterCloseHintShown());
  clock.Advance(2);
  ProcessTimers();
  EXPECT_TRUE(a->FilterCloseHintShown());
  EXPECT_FALSE(b->FilterCloseHintShown());
  clock.Advance(5001);
  ProcessTimers();
  EXPECT_FALSE(a->FilterCloseHintShown()) << "hidden after five seconds";
  a->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(over.X + 40, over.Y));
  a->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(over.X, over.Y));
  clock.Advance(1001);
  ProcessTimers();
  ASSERT_TRUE(a->FilterCloseHintShown());
  a->RecreateWnd();
  EXPECT_FALSE(a->FilterCloseHintShown()) << "the window went: so did the hint";
  a->HandleNeeded();

  // Selecting with the mouse below the rows scrolls one row per tick.
  const TRect rows = a->GetRowsAreaRect();
  a->SetFocus();
  a->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, rows.Top + 5));
  ASSERT_EQ(a->State(), stRowsPressed);
  a->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, rows.Bottom + 5));
  EXPECT_TRUE(a->MouseScrollTimerActive());
  EXPECT_FALSE(b->MouseScrollTimerActive());
  const int before = a->GetFocusedNodeIndex();
  clock.Advance(61);
  ProcessTimers();
  EXPECT_EQ(a->GetFocusedNodeIndex(), before + 1);
  clock.Advance(61);
  ProcessTimers();
  EXPECT_EQ(a->GetFocusedNodeIndex(), before + 2);
  a->Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, rows.Bottom + 5));
  EXPECT_FALSE(a->MouseScrollTimerActive());
  EXPECT_EQ(b->GetFocusedNodeIndex(), 0);
  delete form;
  SetClock(nullptr);
}

}  // namespace
