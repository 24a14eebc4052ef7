// Keyboard and mouse of the tree list as tables of sequences on a shown tree
// list: focus movement by keys, Ctrl and Shift combinations, + - * on nodes,
// editing by F2 and Enter, incremental search, copying, clicks with Ctrl and
// Shift, double clicks on a node and on a header edge, and delayed editing.
#include <functional>

#include <gtest/gtest.h>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

// 30 top-level nodes "n0" … "n29" of three columns; n1 has two collapsed
// children "n1a" and "n1b".
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKeyState();
    form = new TForm(Application);
    form->SetBounds(100, 100, 500, 400);
    tl = new TCustomqzTreeListControl(form);
    tl->SetName("Grid1");
    tl->SetBounds(0, 0, 400, 300);
    tl->SetParent(form);
    tl->SetOptions(tl->Options() - TqzTreeListOptions{aoRowSelect});
    for (const char* caption : {"Name", "Wert", "Notiz"}) tl->CreateColumn(TqzTreeListColumn::StaticClass())->SetCaption(caption);
    for (int i = 0; i < 30; ++i) {
      TqzTreeListNode* n = tl->Add();
      n->SetString(0, "n" + IntToStr(i));
      n->SetString(1, "w" + IntToStr(i));
      n->SetString(2, "x");
    }
    n1 = tl->GetItem(1);
    for (const char* name : {"n1a", "n1b"}) n1->AddChild()->SetString(0, name);
    form->Show();
    tl->SetFocus();
    tl->SetFocusedNodeColumn(tl->GetItem(0), 0, false);
  }
  void TearDown() override {
    ResetKeyState();
    delete form;
  }

  void Key(Word vk, TShiftState shift = {}) {
    SetKeyState(VK_SHIFT, shift.Contains(ssShift));
    SetKeyState(VK_CONTROL, shift.Contains(ssCtrl));
    tl->Perform(WM_KEYDOWN, vk, 0);
    ResetKeyState();
  }
  void Type(const String& text) {
    for (char ch : text) tl->Perform(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 0);
  }
  String Focused() const { return tl->FocusedNode() ? tl->FocusedNode()->GetString(0) : String("-"); }
  String Selected() const {
    String s;
    for (TqzTreeListNode* n = tl->GetFirstNode(); n; n = tl->GetNextVisibleNode(n))
      if (tl->IsNodeSelected(n)) s += (s.empty() ? "" : ",") + n->GetString(0);
    return s;
  }
  TPoint CellPoint(TqzTreeListNode* n, int pos) {
    const TRect r = tl->GetCellRect(n, pos);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Click(TPoint p, WPARAM keys = 0, bool twice = false) {
    tl->Perform(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(p.X, p.Y));
    tl->Perform(WM_LBUTTONUP, keys, MAKELPARAM(p.X, p.Y));
    if (!twice) return;
    tl->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON | keys, MAKELPARAM(p.X, p.Y));
    tl->Perform(WM_LBUTTONUP, keys, MAKELPARAM(p.X, p.Y));
  }

  TForm* form = nullptr;
  TCustomqzTreeListControl* tl = nullptr;
  TqzTreeListNode* n1 = nullptr;
};

TEST_F(Input, KeySequencesMoveTheFocus) {
  struct Case {
    const char* what;
    TqzTreeListOptions add, remove;
    TqzTreeListOptionsEx addEx;
    std::function<void()> keys;
    String node;
    int column;  // -1: not checked
  };
  const TShiftState ctrl{ssCtrl}, shift{ssShift};
  const Case cases[] = {
      {"Down twice steps over the collapsed children", {}, {}, {}, [&] { Key(VK_DOWN); Key(VK_DOWN); }, "n2", 0},
      {"Up on the first row stays", {}, {}, {}, [&] { Key(VK_UP); }, "n0", 0},
      {"End and Home move between columns", {}, {}, {}, [&] { Key(VK_END); }, "n0", 2},
      {"Home after End", {}, {}, {}, [&] { Key(VK_END); Key(VK_HOME); }, "n0", 0},
      {"Ctrl+End: the last row, column kept", {}, {}, {}, [&] { Key(VK_RIGHT); Key(VK_END, ctrl); }, "n29", 1},
      {"Ctrl+Home: the first row", {}, {}, {}, [&] { Key(VK_END, ctrl); Key(VK_HOME, ctrl); }, "n0", 0},
      {"row select: End is the last row", {aoRowSelect}, {}, {}, [&] { Key(VK_END); }, "n29", -1},
      {"Ctrl+Right: the last column; Ctrl+Left the first", {}, {}, {}, [&] { Key(VK_RIGHT, ctrl); }, "n0", 2},
      {"Ctrl+Left", {}, {}, {}, [&] { Key(VK_RIGHT, ctrl); Key(VK_LEFT, ctrl); }, "n0", 0},
      {"Right and Left between columns", {}, {}, {}, [&] { Key(VK_RIGHT); Key(VK_RIGHT); Key(VK_LEFT); }, "n0", 1},
      {"Right on the last column stays without HorzThrough", {}, {}, {},
       [&] { Key(VK_END); Key(VK_RIGHT); }, "n0", 2},
      {"Right on the last column with HorzThrough: next row", {}, {}, {aoHorzThrough},
       [&] { Key(VK_END); Key(VK_RIGHT); }, "n1", 0},
      {"Left on the first column with HorzThrough: previous row, last column", {}, {}, {aoHorzThrough},
       [&] { Key(VK_DOWN); Key(VK_LEFT); }, "n0", 2},
      {"Tab to the next column", {}, {}, {}, [&] { Key(VK_TAB); }, "n0", 1},
      {"Tab past the last column with TabThrough: next row", {}, {}, {},
       [&] { Key(VK_TAB); Key(VK_TAB); Key(VK_TAB); }, "n1", 0},
      {"Shift+Tab before the first column: previous row, last column", {}, {}, {},
       [&] { Key(VK_DOWN); Key(VK_TAB, shift); }, "n0", 2},
      {"Tab on the last column of the last row stays", {}, {}, {},
       [&] { Key(VK_END, ctrl); Key(VK_END); Key(VK_TAB); }, "n29", 2},
      {"Ctrl+Down and Ctrl+Up move rows", {}, {}, {}, [&] { Key(VK_DOWN, ctrl); Key(VK_DOWN, ctrl); Key(VK_UP, ctrl); },
       "n1", 0},
      {"row select: Right expands, Right again enters the first child", {aoRowSelect}, {}, {},
       [&] { Key(VK_DOWN); Key(VK_RIGHT); Key(VK_RIGHT); }, "n1a", -1},
      {"row select: Left on a first child focuses its parent", {aoRowSelect}, {}, {},
       [&] { Key(VK_DOWN); Key(VK_RIGHT); Key(VK_RIGHT); Key(VK_LEFT); }, "n1", -1},
      {"row select: Right on a node without children is the next row", {aoRowSelect}, {}, {},
       [&] { Key(VK_RIGHT); }, "n1", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tl->SetOptions(tl->Options() - TqzTreeListOptions{aoRowSelect} + c.add - c.remove);
    tl->SetOptionsEx(qzTLDefaultOptionsEx + c.addEx);
    n1->SetExpanded(false);
    tl->SetFocusedNodeColumn(tl->GetItem(0), 0, true);
    c.keys();
    EXPECT_EQ(Focused(), c.node);
    if (c.column >= 0) {
      EXPECT_EQ(tl->FocusedColumn(), c.column);
    }
  }
}

TEST_F(Input, UpAndDownWalkTheHeaderRowsOfABandWithVertThrough) {
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoVertThrough});
  tl->SetHeaderPanelRowCount(2);
  tl->GetColumn(1)->SetRowIndex(1);  // "Wert" under "Name"
  ASSERT_EQ(tl->GetHeaderRowCount(0), 2);
  tl->SetFocusedNodeColumn(tl->GetItem(0), tl->GetVisibleColumnIndex(0), false);
  struct Step {
    Word key;
    String node;
    int column;  // column index
  } steps[] = {
      {VK_DOWN, "n0", 1},  // the row below inside the band
      {VK_DOWN, "n1", 0},  // past the last header row: the next node, first header row
      {VK_UP, "n0", 1},    // before the first header row: the previous node, last header row
      {VK_UP, "n0", 0},
      {VK_UP, "n0", 0},  // the first node's first header row stays
  };
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(Focused(), s.node);
    EXPECT_EQ(tl->GetFocusedAbsoluteColumn(), s.column);
  }
}

TEST_F(Input, PagesMoveToTheEdgeOfTheScreenThenByAPage) {
  tl->SetHeight(150);
  tl->CalcRowCount();
  const int page = tl->FullRows();
  ASSERT_GT(page, 3);
  ASSERT_LT(page, 30);
  Key(VK_NEXT);  // the top row is not inside the screen: a whole page
  EXPECT_EQ(tl->GetFocusedNodeIndex(), page - 1);
  Key(VK_NEXT);  // from the last full row: one page further, the screen follows
  EXPECT_EQ(tl->GetFocusedNodeIndex(), 2 * (page - 1));
  EXPECT_EQ(tl->GetTopIndex() + tl->FullRows() - 1, 2 * (page - 1)) << "the focused row is the last full row";
  Key(VK_UP);
  Key(VK_PRIOR);  // strictly inside the screen: to the top row
  EXPECT_EQ(tl->GetFocusedNodeIndex(), tl->GetTopIndex());
  Key(VK_NEXT, {ssCtrl});
  EXPECT_EQ(tl->GetFocusedNodeIndex(), tl->GetTopIndex() + tl->FullRows() - 1);
  Key(VK_END, {ssCtrl});
  Key(VK_NEXT);
  EXPECT_EQ(Focused(), "n29") << "the last row stays";
}

TEST_F(Input, PlusMinusAndStarOnNodes) {
  tl->SetFocusedNodeColumn(n1, 0, true);
  TqzTreeListNode* child = n1->GetItem(0);
  child->AddChild()->SetString(0, "deep");
  Type("+");
  EXPECT_TRUE(n1->Expanded());
  EXPECT_FALSE(child->Expanded());
  Type("-");
  EXPECT_FALSE(n1->Expanded());
  Type("*");
  EXPECT_TRUE(n1->Expanded());
  EXPECT_TRUE(child->Expanded()) << "* expands the whole subtree";
}

TEST_F(Input, F2AndEnterOpenTheEditor) {
  Key(VK_F2);
  EXPECT_EQ(tl->State(), stEditing);
  Key(VK_ESCAPE);
  EXPECT_EQ(tl->State(), stIdle);
  Type("\r");
  EXPECT_EQ(tl->State(), stIdle) << "Enter opens the editor only with EnterShowEditor";
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoEnterShowEditor});
  Type("\r");
  EXPECT_EQ(tl->State(), stEditing);
  Key(VK_ESCAPE);
  Type("z");
  EXPECT_EQ(tl->State(), stEditing) << "a typed character opens the editor";
  Application->ProcessMessages();
  EXPECT_EQ(tl->InplaceEditor()->Text(), "z") << "and reaches it";
  Key(VK_ESCAPE);
  EXPECT_EQ(tl->GetItem(0)->GetString(0), "n0");
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoEnterThrough});
  Key(VK_RETURN);
  EXPECT_EQ(tl->State(), stEditing) << "Enter through: the next column, then the editor";
  EXPECT_EQ(tl->FocusedColumn(), 1);
  EXPECT_EQ(tl->EditorColumn(), 1);
  Key(VK_ESCAPE);
  tl->SetOptions(tl->Options() - TqzTreeListOptions{aoEditing});
  Key(VK_F2);
  EXPECT_EQ(tl->State(), stIdle) << "editing is switched off";
}

TEST_F(Input, ShiftAndCtrlSelectWithMultiSelect) {
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoMultiSelect, aoExtMultiSelect, aoRowSelect});
  int changes = 0;
  tl->SetOnSelectedCountChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  Key(VK_DOWN, {ssShift});
  Key(VK_DOWN, {ssShift});
  EXPECT_EQ(Selected(), "n0,n1,n2");
  EXPECT_EQ(Focused(), "n2");
  Key(VK_UP, {ssShift});
  EXPECT_EQ(Selected(), "n0,n1") << "going back towards the anchor gives the row up";
  Key(VK_DOWN);
  EXPECT_EQ(Selected(), "n2") << "a plain move selects only the focused row";
  Key(VK_SPACE, {ssCtrl});
  EXPECT_EQ(Selected(), "");
  Key(VK_SPACE, {ssCtrl});
  EXPECT_EQ(Selected(), "n2");
  Key(VK_END, {ssShift});
  EXPECT_EQ(Focused(), "n29");
  EXPECT_EQ(tl->GetSelectedCount(), 28) << "n2 to n29";
  EXPECT_GT(changes, 0);
  const int before = changes;
  Key(VK_ESCAPE);
  EXPECT_EQ(Selected(), "n29") << "Esc clears the selection, then the focused row is selected again";
  EXPECT_EQ(changes, before + 1) << "one notification per key";
}

TEST_F(Input, ClicksFocusAndSelect) {
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoMultiSelect, aoExtMultiSelect});
  int clicks = 0;
  tl->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++clicks; }, &clicks));
  TqzTreeListNode* n3 = tl->GetItem(3);
  TqzTreeListNode* n5 = tl->GetItem(5);
  TqzTreeListNode* n6 = tl->GetItem(6);
  TqzTreeListNode* n7 = tl->GetItem(7);
  struct Case {
    const char* what;
    std::function<void()> act;
    String focused, selected;
    int column;
  } cases[] = {
      {"a click focuses the cell and selects only its row", [&] { Click(CellPoint(n3, 1)); }, "n3", "n3", 1},
      {"Ctrl-click adds a row", [&] { Click(CellPoint(n5, 0), MK_CONTROL); }, "n5", "n3,n5", 0},
      {"Ctrl-click on a selected row takes it out", [&] { Click(CellPoint(n3, 0), MK_CONTROL); }, "n3", "n5", 0},
      {"Shift-click selects from the anchor, the last Ctrl-clicked row", [&] { Click(CellPoint(n7, 2), MK_SHIFT); },
       "n7", "n3,n4,n5,n6,n7", 2},
      {"a plain click on a selected row keeps only it at the release", [&] { Click(CellPoint(n6, 0)); }, "n6", "n6",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(Focused(), c.focused);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(tl->FocusedColumn(), c.column);
    EXPECT_EQ(tl->State(), stIdle);
  }
  EXPECT_EQ(clicks, 5) << "each release over the rows is a click";
}

TEST_F(Input, DoubleClicksOnANodeAndOnAHeaderEdge) {
  int doubles = 0, widths = 0;
  tl->SetOnDblClick(TNotifyEvent::Function([&](TObject*) { ++doubles; }, &doubles));
  tl->SetOnChangedColumnsWidth(TNotifyEvent::Function([&](TObject*) { ++widths; }, &widths));
  Click(CellPoint(n1, 1), 0, true);
  EXPECT_TRUE(n1->Expanded()) << "a double click toggles the node";
  EXPECT_EQ(doubles, 1);
  tl->SetDblClkExpanding(false);
  Click(CellPoint(n1, 1), 0, true);
  EXPECT_TRUE(n1->Expanded()) << "without DblClkExpanding only the event";
  EXPECT_EQ(doubles, 2);

  // The tree button toggles on a single click.
  const TRect row = tl->GetNodeRect(n1);
  const TPoint button(row.Left + tl->LevelIndent() / 2, (row.Top + row.Bottom) / 2);
  ASSERT_EQ(tl->GetHitTestKind(button.X, button.Y), hkTreeButton);
  Click(button);
  EXPECT_FALSE(n1->Expanded());

  // The right edge of the first header: best fit of its column.
  tl->GetColumn(0)->SetWidth(200);
  TTreeListViewInfo vi;
  tl->CalcViewInfo(vi);
  const TRect header = vi.Headers[0].HeaderRect;
  const TPoint edge(header.Right - 2, (header.Top + header.Bottom) / 2);
  ASSERT_EQ(tl->GetHitTestKind(edge.X, edge.Y), hkHeaderEdge);
  Click(edge, 0, true);
  EXPECT_EQ(widths, 1);
  EXPECT_LT(tl->GetColumn(0)->Width(), 200) << "the column fits its texts";
  EXPECT_EQ(doubles, 2) << "an edge is no node";
  EXPECT_EQ(tl->State(), stIdle) << "the sizing begun by the first press ends at its release";
}

TEST_F(Input, AHeaderClickSortsAndCtrlClearsTheSort) {
  // Without column moving a header pressed and moved away stays pressed, not dragged.
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoAutoSort} - TqzTreeListOptions{aoColumnMoving});
  TTreeListViewInfo vi;
  tl->CalcViewInfo(vi);
  const TRect header = vi.Headers[1].HeaderRect;
  const TPoint p(header.Left + 10, (header.Top + header.Bottom) / 2);
  tl->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  EXPECT_EQ(tl->State(), stHeaderPressed);
  EXPECT_TRUE(tl->PressedHeaderDown());
  tl->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.X, vi.Rows.Top + 30));
  EXPECT_FALSE(tl->PressedHeaderDown()) << "the header looks pressed only while the mouse is over it";
  tl->Perform(WM_LBUTTONUP, 0, MAKELPARAM(p.X, vi.Rows.Top + 30));
  EXPECT_EQ(tl->GetColumn(1)->Sorted(), csNone) << "released elsewhere: no click";
  Click(p);
  EXPECT_EQ(tl->GetColumn(1)->Sorted(), csUp);
  Click(p, MK_CONTROL);
  EXPECT_EQ(tl->GetColumn(1)->Sorted(), csNone) << "Ctrl clears the sort";
}

TEST_F(Input, AClickOnTheFocusedCellOfAFocusedListArmsDelayedEditing) {
  TManualClock clock(0, 1000);
  SetClock(&clock);
  TqzTreeListNode* n0 = tl->GetItem(0);
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(410, 0, 80, 20);
  other->SetFocus();
  ASSERT_FALSE(tl->IsControlFocused());
  Click(CellPoint(n0, 0));
  EXPECT_TRUE(tl->IsControlFocused()) << "the click takes the focus";
  EXPECT_FALSE(tl->EditingTimerActive()) << "the first click only brings the focus";
  Click(CellPoint(n0, 0));
  EXPECT_TRUE(tl->EditingTimerActive());
  clock.Advance(GetDoubleClickTime() + 1);
  ProcessTimers();
  EXPECT_EQ(tl->State(), stEditing);
  tl->HideEditor();
  SetClock(nullptr);
}

TEST_F(Input, IncrementalSearch) {
  tl->SetOptionsEx(tl->OptionsEx() + TqzTreeListOptionsEx{aoAutoSearch});
  Type("n2");
  EXPECT_TRUE(tl->Searching());
  EXPECT_EQ(tl->SearchText(), "n2");
  EXPECT_EQ(Focused(), "n2");
  Type("5");
  EXPECT_EQ(Focused(), "n25");
  Type("x");
  EXPECT_EQ(tl->SearchText(), "n25") << "a character that matches nothing is dropped";
  EXPECT_EQ(Focused(), "n25");
  Key(VK_BACK);
  EXPECT_EQ(tl->SearchText(), "n2");
  EXPECT_EQ(Focused(), "n25") << "the focused row still matches";
  Key(VK_RETURN, {ssCtrl});
  EXPECT_EQ(Focused(), "n26") << "Ctrl+Enter: the next match";
  Key(VK_RETURN, {ssShift});
  Key(VK_RETURN, {ssShift});
  EXPECT_EQ(Focused(), "n24") << "Shift+Enter: the previous match";
  for (int i = 0; i < 5; ++i) Key(VK_RETURN, {ssCtrl});
  EXPECT_EQ(Focused(), "n29");
  Key(VK_RETURN, {ssCtrl});
  EXPECT_EQ(Focused(), "n2") << "the search wraps round to the first node";
  Key(VK_ESCAPE);
  EXPECT_FALSE(tl->Searching());
  Type("N1A");
  EXPECT_EQ(Focused(), "n10") << "collapsed children are not searched";
  Key(VK_ESCAPE);
  tl->SetAutoExpandOnSearch(true);
  Type("N1A");
  EXPECT_EQ(Focused(), "n1a") << "case-insensitive, with collapsed children";
  EXPECT_TRUE(n1->Expanded());
}

TEST_F(Input, CtrlInsertCopiesHeaderAndSelectedRows) {
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoMultiSelect, aoExtMultiSelect, aoRowSelect});
  Key(VK_DOWN, {ssShift});
  Key(VK_INSERT, {ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), "Name\tWert\tNotiz\r\n\r\nn0\tw0\tx\r\nn1\tw1\tx\r\n");
  tl->GetColumn(2)->SetVisible(false);
  TStringList lines;
  tl->CopySelectedToStrings(&lines);
  EXPECT_EQ(lines.Text(), "Name\tWert\r\n\r\nn0\tw0\r\nn1\tw1\r\n") << "two columns and the empty line after the header";
}

// A tree list whose data carries a filter, as the data-aware grid's does.
class TFilterActiveList : public TCustomqzTreeListControl {
 public:
  using TCustomqzTreeListControl::TCustomqzTreeListControl;
  bool IsFilterActive() override { return true; }
  void DropDownHeaderButton(int Column) override { dropped.push_back(Column); }
  std::vector<int> dropped;
};

TEST(InputDropDown, TheDropDownButtonOfAHeaderIsHotPressedAndDropsDown) {
  auto* form = new TForm(Application);
  form->SetBounds(100, 100, 500, 400);
  auto* tl = new TFilterActiveList(form);
  tl->SetBounds(0, 0, 400, 300);
  tl->SetParent(form);
  for (int i = 0; i < 2; ++i) tl->CreateColumn(TqzTreeListColumn::StaticClass());
  tl->Add();
  form->Show();
  tl->SetFocus();
  TTreeListViewInfo vi;
  tl->CalcViewInfo(vi);
  const TRect header = vi.Headers[1].HeaderRect;
  const TPoint button(header.Right - 2 - 7, (header.Top + header.Bottom) / 2);
  const TPoint caption(header.Left + 8, button.Y);
  auto move = [&](TPoint p, WPARAM keys = 0) { tl->Perform(WM_MOUSEMOVE, keys, MAKELPARAM(p.X, p.Y)); };
  move(caption);
  EXPECT_EQ(tl->GetHeaderButtonState(1), 1) << "shown";
  move(button);
  EXPECT_EQ(tl->GetHeaderButtonState(1), 3) << "hot";
  EXPECT_EQ(tl->GetHeaderButtonState(0), 1);
  tl->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.X, button.Y));
  EXPECT_EQ(tl->State(), stDropDownPressed);
  EXPECT_EQ(tl->GetHeaderButtonState(1), 7) << "pressed";
  move(caption, MK_LBUTTON);
  EXPECT_NE(tl->GetHeaderButtonState(1) & 4, 4) << "not pressed while the mouse is elsewhere";
  move(button, MK_LBUTTON);
  tl->Perform(WM_LBUTTONUP, 0, MAKELPARAM(button.X, button.Y));
  EXPECT_EQ(tl->dropped, std::vector<int>{1});
  EXPECT_EQ(tl->State(), stIdle);
  tl->GetColumn(1)->SetDisableFilter(true);
  EXPECT_EQ(tl->GetHeaderButtonState(1), 0);
  delete form;
}

}  // namespace
