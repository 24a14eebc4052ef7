// The controller of a table-like view: finding the next index, Tab and Enter
// across cells and out of the grid, Escape, paging, keyboard selection,
// incremental search, deleting with confirmation, selecting and pull
// focusing with the mouse, scrolling while dragging, and handlers that free
// the view in the middle of a key, a press or a timer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/kvDataStorage.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/GridTestLayouts.h"

namespace {

using namespace gridtest;

TEST(FindNextIndex, Cases) {
  struct Case {
    const char* name;
    int start, count;
    std::vector<int> passing;
    bool forward, wrap;
    int found;
    bool cycled;
  } cases[] = {
      {"nothing among none", -1, 0, {}, true, true, -1, false},
      {"the next one forward", 2, 5, {0, 1, 2, 3, 4}, true, false, 3, false},
      {"the one before backward", 2, 5, {0, 1, 2, 3, 4}, false, false, 1, false},
      {"from none forward: the first", -1, 5, {0, 1, 2, 3, 4}, true, false, 0, false},
      {"from none backward without wrap: nothing", -1, 5, {0, 1, 2, 3, 4}, false, false, -1, false},
      {"from none backward with wrap: the last", -1, 5, {0, 1, 2, 3, 4}, false, true, 4, false},
      {"skips those that fail", 0, 5, {3}, true, false, 3, false},
      {"past the end without wrap", 4, 5, {0, 1, 2, 3, 4}, true, false, -1, false},
      {"past the end with wrap", 4, 5, {0, 1, 2, 3, 4}, true, true, 0, true},
      {"before the start with wrap", 0, 5, {0, 1, 2, 3, 4}, false, true, 4, true},
      {"wrapping back to the start finds nothing", 2, 5, {2}, true, true, -1, true},
      {"none passes from none with wrap", -1, 5, {}, true, true, -1, true},
  };
  for (const Case& c : cases) {
    bool cycled = false;
    const int found = FindNextIndex(
        c.start, c.count,
        [&c](int i) { return std::find(c.passing.begin(), c.passing.end(), i) != c.passing.end(); }, c.forward,
        c.wrap, cycled);
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(cycled, c.cycled) << c.name;
  }
}

// A laid-out view of three items between two edit controls of the form.
struct TableControllerFixture : LayoutFixture {
  TEdit* before = nullptr;
  TEdit* after = nullptr;
  TScriptedPresenter presenter;

  void SetUp() override {
    LayoutFixture::SetUp();
    before = new TEdit(form);
    before->SetParent(form);
    before->SetBounds(10, 250, 80, 20);
    after = new TEdit(form);
    after->SetParent(form);
    after->SetBounds(100, 250, 80, 20);
    before->SetTabOrder(0);
    grid->SetTabOrder(1);
    after->SetTabOrder(2);
    view->CreateItem();
    view->CreateItem();
    view->DataController()->SetValueTypeClass(0, TkvStringValueType::StaticClass());
    SetDialogPresenter(&presenter);
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    LayoutFixture::TearDown();
  }

  TkvCustomGridTableController* Controller() const { return view->TableController(); }
  TkvCustomDataController* Data() const { return view->DataController(); }
  void Fill(std::initializer_list<const char*> ATexts) {
    Data()->BeginUpdate();
    Data()->SetRecordCount(int(ATexts.size()));
    int r = 0;
    for (const char* text : ATexts) Data()->SetValue(r++, 0, Variant(text));
    Data()->EndUpdate();
    Layout();
  }
  void FillCount(int ACount) {
    SetRecordCount(ACount);
    Layout();
  }
  void Focus(int ARow, int AItem) {
    Controller()->SetFocusedRecordIndex(ARow);
    Controller()->SetFocusedItem(AItem < 0 ? nullptr : view->VisibleItems(AItem));
  }
  int FocusedRow() const { return Data()->GetFocusedRowIndex(); }
  int FocusedItem() const { return Controller()->FocusedItem() ? Controller()->FocusedItem()->VisibleIndex() : -1; }
  Word Press(Word AKey, TShiftState AShift = {}) {
    Controller()->KeyDown(AKey, AShift);
    return AKey;
  }
  void Type(const char* AText) {
    for (const char* p = AText; *p; ++p) {
      WideChar ch = WideChar(*p);
      Controller()->KeyPress(ch);
    }
  }
  void FocusGrid() {
    Site()->SetFocus();
    Application->ProcessMessages();
  }
  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < Data()->GetSelectedCount(); ++i) rows.push_back(Data()->GetSelectedRowIndex(i));
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  TPoint RowPoint(int ARowOnScreen, int AX = 40) const {
    TkvCustomGridRecordViewInfo* row = Info()->RecordsViewInfo()->Items(ARowOnScreen);
    return TPoint(row->Bounds().Left + AX, row->Bounds().Top + 5);
  }
};

TEST_F(TableControllerFixture, TabAndEnterMoveAcrossCellsAndOutOfTheGrid) {
  FillCount(3);
  enum Where { kGrid, kBefore, kAfter };
  struct Case {
    const char* name;
    bool onTab, onCycle, onEnter;
    int row, item;
    Word key;
    TShiftState shift;
    int rowAfter, itemAfter;
    bool consumed;
    Where focus;
  } cases[] = {
      {"Tab is the form's without FocusCellOnTab", false, false, false, 0, 0, VK_TAB, {}, 0, 0, false, kGrid},
      {"Tab moves to the next cell", true, false, false, 0, 0, VK_TAB, {}, 0, 1, true, kGrid},
      {"Shift+Tab moves to the cell before", true, false, false, 0, 2, VK_TAB, {ssShift}, 0, 1, true, kGrid},
      {"Tab on the last cell leaves the grid", true, false, false, 0, 2, VK_TAB, {}, 0, 2, false, kAfter},
      {"Shift+Tab on the first cell goes back", true, false, false, 1, 0, VK_TAB, {ssShift}, 1, 0, false, kBefore},
      {"Tab on the last cell cycles to the next record", true, true, false, 0, 2, VK_TAB, {}, 1, 0, true, kGrid},
      {"Shift+Tab cycles to the record before", true, true, false, 1, 0, VK_TAB, {ssShift}, 0, 2, true, kGrid},
      {"Tab on the very last cell leaves even cycling", true, true, false, 2, 2, VK_TAB, {}, 2, 2, false, kAfter},
      {"Ctrl+Tab always leaves", true, true, false, 0, 0, VK_TAB, {ssCtrl}, 0, 0, false, kAfter},
      {"Shift+Ctrl+Tab leaves backward", true, true, false, 0, 1, VK_TAB, {ssShift, ssCtrl}, 0, 1, false, kBefore},
      {"Enter moves to the next cell", false, false, true, 0, 0, VK_RETURN, {}, 0, 1, true, kGrid},
      {"Enter on the last cell stays, consumed", false, false, true, 0, 2, VK_RETURN, {}, 0, 2, true, kGrid},
      {"Enter on the last cell cycles", false, true, true, 0, 2, VK_RETURN, {}, 1, 0, true, kGrid},
      {"Shift+Enter moves back", false, false, true, 0, 1, VK_RETURN, {ssShift}, 0, 0, true, kGrid},
  };
  // Cells that are not edited: Enter on a cell would open its editor first.
  view->OptionsData()->SetEditing(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TkvCustomGridTableOptionsBehavior* behavior = view->OptionsBehavior();
    behavior->SetFocusCellOnTab(c.onTab);
    behavior->SetFocusCellOnCycle(c.onCycle);
    behavior->SetGoToNextCellOnEnter(c.onEnter);
    FocusGrid();
    Focus(c.row, c.item);
    const Word key = Press(c.key, c.shift);
    Application->ProcessMessages();
    EXPECT_EQ(key == 0, c.consumed);
    EXPECT_EQ(FocusedRow(), c.rowAfter);
    EXPECT_EQ(FocusedItem(), c.itemAfter);
    TWinControl* expected = c.focus == kBefore ? static_cast<TWinControl*>(before)
                            : c.focus == kAfter ? static_cast<TWinControl*>(after)
                                                : static_cast<TWinControl*>(Site());
    EXPECT_EQ(form->ActiveControl(), expected) << (form->ActiveControl() ? form->ActiveControl()->Name() : "none");
  }
}

TEST_F(TableControllerFixture, EscapeCancelsTheEditedRecordOnceAndSelectsIt) {
  Fill({"a", "b", "c"});
  view->OptionsSelection()->SetMultiSelect(true);
  FocusGrid();
  Focus(1, 0);
  Data()->ClearSelection();
  Data()->Edit();
  Data()->SetEditValue(0, Variant("changed"), 0);
  ASSERT_TRUE(Data()->IsEditing());
  EXPECT_EQ(Press(VK_ESCAPE), 0);
  EXPECT_FALSE(Data()->IsEditing());
  EXPECT_EQ(Data()->GetValue(1, 0).AsString(), "b");
  EXPECT_EQ(SelectedRows(), std::vector<int>{1});
  // The second Escape has nothing to cancel; it is still the grid's.
  EXPECT_EQ(Press(VK_ESCAPE), 0);
  EXPECT_EQ(FocusedRow(), 1);
}

// Rows of their own heights can answer a lower highest top than the
// screen shows; the controller here answers 2 whatever is laid out.
class TLowTopController : public TkvCustomGridTableController {
  DECLARE_CLASS(TLowTopController, TkvCustomGridTableController)
 public:
  using TkvCustomGridTableController::TkvCustomGridTableController;
  int GetMaxTopRecordIndex() override { return 2; }
};
IMPLEMENT_CLASS(TLowTopController)

class TLowTopView : public TLayoutView {
  DECLARE_CLASS(TLowTopView, TLayoutView)
 public:
  static TkvGridViewClasses Classes() {
    TkvGridViewClasses classes = LayoutViewClasses();
    classes.Controller = TLowTopController::StaticClass();
    return classes;
  }
  explicit TLowTopView(TComponent* AOwner) : TLayoutView(AOwner, Classes()) {}
};
IMPLEMENT_CLASS(TLowTopView)

struct LowTopFixture : LayoutFixture {
  void SetUp() override { SetUpWith<TLowTopView>(); }
};

TEST_F(LowTopFixture, TheTopStaysWhereItStandsWhileTheRecordsShownDoNotReachTheEnd) {
  TkvCustomDataController* data = view->DataController();
  data->SetRecordCount(40);
  auto* controller = static_cast<TkvCustomGridTableController*>(view->Controller());
  controller->SetTopRecordIndex(5);
  grid->LayoutChanged();
  auto* info = static_cast<TkvCustomGridTableViewInfo*>(view->ViewInfo());
  const int visible = info->VisibleRecordCount();
  ASSERT_GT(visible, 2);
  ASSERT_LT(5 + visible, 40);
  // The top it stands at is kept, also by the layout's own check; another
  // one above the highest is lowered.
  EXPECT_EQ(controller->TopRecordIndex(), 5);
  int index = 5;
  controller->CheckTopRecordIndex(index);
  EXPECT_EQ(index, 5);
  index = 6;
  controller->CheckTopRecordIndex(index);
  EXPECT_EQ(index, 2);
  // Once the records shown reach the last one, the top is lowered too.
  controller->SetTopRecordIndex(40 - visible);
  grid->LayoutChanged();
  EXPECT_EQ(controller->TopRecordIndex(), 2);
}

TEST_F(TableControllerFixture, PageDownFocusesTheLastVisibleRowThenScrollsAPage) {
  FillCount(40);
  const int visible = Info()->VisibleRecordCount();
  ASSERT_GT(visible, 2);
  FocusGrid();
  Focus(0, 0);
  struct Step {
    Word key;
    int top, focused;
  } steps[] = {
      {VK_NEXT, 0, visible - 1},
      {VK_NEXT, visible, 2 * visible - 1},
      {VK_PRIOR, visible, visible},
      {VK_PRIOR, 0, 0},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    Press(s.key);
    Layout();
    EXPECT_EQ(Controller()->TopRecordIndex(), s.top);
    EXPECT_EQ(FocusedRow(), s.focused);
  }
}

TEST_F(TableControllerFixture, CtrlSpaceTogglesTheFocusedRecordAndTypesNothing) {
  Fill({"ab", "ac", "b"});
  view->OptionsSelection()->SetMultiSelect(true);
  view->OptionsBehavior()->SetIncSearch(true);
  FocusGrid();
  Focus(1, 0);
  Data()->ClearSelection();
  Press(VK_SPACE, {ssCtrl});
  EXPECT_EQ(SelectedRows(), std::vector<int>{1});
  WideChar space = u' ';
  Controller()->KeyPress(space);
  EXPECT_EQ(space, 0);
  EXPECT_FALSE(Controller()->IsIncSearching());
  Press(VK_SPACE, {ssCtrl});
  Controller()->KeyPress(space = u' ');
  EXPECT_TRUE(SelectedRows().empty());
  // Shift+Down-like moves select from the anchor: here Shift with PgDn.
  Focus(0, 0);
  Data()->SetSelectionAnchor(0);
  Press(VK_NEXT, {ssShift});
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2}));
}

TEST_F(TableControllerFixture, IncrementalSearchTypesBacksUpAndEnds) {
  Fill({"Bert", "Anna", "abel", "Abt", "Bodo"});
  view->OptionsBehavior()->SetIncSearch(true);
  FocusGrid();
  Focus(0, 0);
  Type("ab");
  EXPECT_TRUE(Controller()->IsIncSearching());
  EXPECT_EQ(Controller()->IncSearchText(), "ab");
  EXPECT_EQ(FocusedRow(), 2);
  Type("t");
  EXPECT_EQ(FocusedRow(), 3);
  EXPECT_EQ(Press(VK_BACK), 0);
  EXPECT_EQ(Controller()->IncSearchText(), "ab");
  EXPECT_EQ(Press(VK_BACK), 0);
  EXPECT_EQ(Controller()->IncSearchText(), "a");
  EXPECT_EQ(Press(VK_ESCAPE), 0);
  EXPECT_FALSE(Controller()->IsIncSearching());
  // Without the option nothing is searched.
  view->OptionsBehavior()->SetIncSearch(false);
  Type("b");
  EXPECT_FALSE(Controller()->IsIncSearching());
}

TEST_F(TableControllerFixture, DeletingAsksAndDeletesExactlyWhatIsMeant) {
  struct Case {
    const char* name;
    bool multiSelect, grouped;
    std::vector<int> selected;
    int focused;
    int answer;
    const char* question;
    std::vector<String> remaining;
  } cases[] = {
      {"one record, confirmed", false, false, {}, 1, IDOK, "Delete record?", {"a", "c", "d"}},
      {"one record, declined", false, false, {}, 1, IDCANCEL, "Delete record?", {"a", "b", "c", "d"}},
      {"two selected", true, false, {0, 2}, 2, IDOK, "Delete all selected records?", {"b", "d"}},
      {"one selected, another focused", true, false, {3}, 1, IDOK, "Delete all selected records?", {"a", "b", "c"}},
      {"only the focused one selected", true, false, {1}, 1, IDOK, "Delete record?", {"a", "c", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill({"a", "b", "c", "d"});
    view->OptionsSelection()->SetMultiSelect(c.multiSelect);
    FocusGrid();
    Focus(c.focused, 0);
    Data()->ClearSelection();
    for (int row : c.selected) Data()->SelectRow(row, true);
    presenter.ClearRequests();
    presenter.Answer(c.answer);
    EXPECT_EQ(Press(VK_DELETE), 0);
    ASSERT_EQ(presenter.Requests().size(), 1u);
    EXPECT_EQ(presenter.Requests()[0].Text, c.question);
    EXPECT_EQ(presenter.Requests()[0].Caption, "Confirm");
    std::vector<String> remaining;
    for (int r = 0; r < Data()->GetRecordCount(); ++r) remaining.push_back(Data()->GetValue(r, 0).AsString());
    EXPECT_EQ(remaining, c.remaining);
  }
  // Without confirmation nothing is asked.
  Fill({"a", "b"});
  view->OptionsData()->SetDeletingConfirmation(false);
  view->OptionsSelection()->SetMultiSelect(false);
  Focus(0, 0);
  presenter.ClearRequests();
  Press(VK_DELETE);
  EXPECT_TRUE(presenter.Requests().empty());
  EXPECT_EQ(Data()->GetRecordCount(), 1);
}

TEST_F(TableControllerFixture, TwoSelectedRowsOfAGroupedViewDeleteExactlyTheirRecords) {
  Fill({"x", "y", "x", "y"});
  // The second item tells the records apart.
  Data()->SetValueTypeClass(1, TkvStringValueType::StaticClass());
  for (int r = 0; r < 4; ++r) Data()->SetValue(r, 1, Variant(IntToStr(r)));
  Data()->Groups()->ChangeGrouping(0, 0);
  Data()->Refresh();
  Data()->Groups()->FullExpand();
  Layout();
  // Rows: group x, x(0), x(2), group y, y(1), y(3).
  ASSERT_EQ(view->TableViewData()->RecordCount(), 6);
  view->OptionsSelection()->SetMultiSelect(true);
  FocusGrid();
  Focus(2, 0);
  Data()->ClearSelection();
  Data()->SelectRow(2, true);
  Data()->SelectRow(4, true);
  presenter.ClearRequests();
  presenter.Answer(IDOK);
  Press(VK_DELETE);
  ASSERT_EQ(presenter.Requests().size(), 1u);
  EXPECT_EQ(presenter.Requests()[0].Text, "Delete all selected records?");
  EXPECT_EQ(presenter.Requests()[0].Caption, "Confirm");
  EXPECT_EQ(Data()->GetRecordCount(), 2);
  std::vector<String> remaining;
  for (int r = 0; r < Data()->GetRecordCount(); ++r) remaining.push_back(Data()->GetValue(r, 1).AsString());
  EXPECT_EQ(remaining, (std::vector<String>{"0", "3"})) << "x(2) and y(1) went";
}

TEST_F(TableControllerFixture, MouseSelection) {
  FillCount(8);
  view->OptionsSelection()->SetMultiSelect(true);
  FocusGrid();
  struct Step {
    const char* name;
    int row;
    TShiftState shift;
    std::vector<int> afterPress, afterRelease;
  } steps[] = {
      {"a click selects the row alone", 1, {}, {1}, {1}},
      {"Ctrl adds a row", 3, {ssCtrl}, {1, 3}, {1, 3}},
      {"Shift selects the range from the anchor", 5, {ssShift}, {3, 4, 5}, {3, 4, 5}},
      {"Shift+Ctrl adds the range", 0, {ssShift, ssCtrl}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
      {"Ctrl on a selected row unselects it only on release", 1, {ssCtrl}, {0, 1, 2, 3, 4, 5}, {0, 2, 3, 4, 5}},
      {"a click on a selected row keeps the selection until release", 4, {}, {0, 2, 3, 4, 5}, {4}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const TPoint p = RowPoint(s.row);
    Controller()->MouseDown(mbLeft, s.shift + TShiftState{ssLeft}, p.X, p.Y);
    EXPECT_EQ(FocusedRow(), s.row);
    EXPECT_EQ(SelectedRows(), s.afterPress);
    Controller()->MouseUp(mbLeft, s.shift, p.X, p.Y);
    EXPECT_EQ(SelectedRows(), s.afterRelease);
  }
}

// A Ctrl press on a selected record leaves its unselecting to the release:
// a drag started from it takes the whole selection along.
TEST_F(TableControllerFixture, ADragStartedFromACtrlPressedSelectedRecordDragsTheSelection) {
  FillCount(8);
  view->OptionsSelection()->SetMultiSelect(true);
  FocusGrid();
  Focus(3, 0);
  Data()->ClearSelection();
  Data()->SelectRow(1, true);
  Data()->SelectRow(3, true);
  const TPoint p = RowPoint(1);
  Controller()->MouseDown(mbLeft, TShiftState{ssLeft, ssCtrl}, p.X, p.Y);
  EXPECT_TRUE(Controller()->PostponedUnselect());
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 3}));
  const TPoint from = Site()->ClientToScreen(p);
  SetCursorPos(from.X, from.Y);
  Site()->BeginDrag(true);
  ASSERT_TRUE(Site()->Dragging());
  EXPECT_EQ(Site()->DragCursor(), crMultiDrag) << "two records go";
  // The drag takes the mouse: the release ends the drag, not the press.
  const TPoint to = Site()->ClientToScreen(RowPoint(5));
  SetCursorPos(to.X, to.Y);
  SendMessage(GetCapture(), WM_MOUSEMOVE, 0, MAKELPARAM(to.X, to.Y));
  SendMessage(GetCapture(), WM_LBUTTONUP, 0, MAKELPARAM(to.X, to.Y));
  EXPECT_FALSE(Site()->Dragging());
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 3}));
}

struct TableControllerClock : TableControllerFixture {
  TManualClock clock;
  void SetUp() override {
    TableControllerFixture::SetUp();
    SetClock(&clock);
  }
  void TearDown() override {
    TableControllerFixture::TearDown();
    SetClock(nullptr);
  }
  void Advance(UInt64 AMs) {
    clock.Advance(AMs);
    Application->ProcessMessages();
  }
};

TEST_F(TableControllerClock, PullFocusingFollowsTheMouseAndScrollsOutsideTheRecords) {
  FillCount(40);
  view->OptionsSelection()->SetMultiSelect(true);
  view->OptionsBehavior()->SetPullFocusing(true);
  FocusGrid();
  const TPoint start = RowPoint(1);
  SetCapture(Site()->Handle());
  Controller()->MouseDown(mbLeft, TShiftState{ssLeft}, start.X, start.Y);
  SetCapture(Site()->Handle());
  ASSERT_TRUE(Controller()->PullFocusingActive());
  const TPoint over = RowPoint(4);
  Controller()->MouseMove(TShiftState{ssLeft}, over.X, over.Y);
  EXPECT_EQ(FocusedRow(), 4);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3, 4}));
  // Below the records the timer scrolls one record every 50 ms.
  const int visible = Info()->VisibleRecordCount();
  TRect content;
  Info()->RecordsViewInfo()->GetContentBounds(content);
  Controller()->MouseMove(TShiftState{ssLeft}, over.X, content.Bottom + 5);
  ASSERT_NE(Controller()->PullFocusingScrollTimer(), nullptr);
  Advance(49);
  EXPECT_EQ(FocusedRow(), 4);
  Advance(1);
  EXPECT_EQ(FocusedRow(), visible);
  Advance(50);
  EXPECT_EQ(FocusedRow(), visible + 1);
  EXPECT_EQ(SelectedRows().front(), 1);
  EXPECT_EQ(SelectedRows().back(), visible + 1);
  Controller()->MouseUp(mbLeft, {}, over.X, content.Bottom + 5);
  ReleaseCapture();
  EXPECT_FALSE(Controller()->PullFocusingActive());
  EXPECT_EQ(Controller()->PullFocusingScrollTimer(), nullptr);
}

TEST_F(TableControllerClock, DraggingOverTheTopRecordScrollsUpEvery20Ms) {
  FillCount(40);
  view->OptionsBehavior()->SetDragScrolling(true);
  Controller()->SetTopRecordIndex(5);
  Layout();
  bool accept = false;
  const TPoint top = RowPoint(0);
  Controller()->DragOver(nullptr, top.X, top.Y, dsDragMove, accept);
  EXPECT_EQ(Controller()->DragScrollDirection(), kvgsdUp);
  Advance(19);
  EXPECT_EQ(Controller()->TopRecordIndex(), 5);
  Advance(1);
  EXPECT_EQ(Controller()->TopRecordIndex(), 4);
  Advance(20);
  EXPECT_EQ(Controller()->TopRecordIndex(), 3);
  // Away from the first and last record the scrolling stops.
  const TPoint middle = RowPoint(3);
  Controller()->DragOver(nullptr, middle.X, middle.Y, dsDragMove, accept);
  EXPECT_EQ(Controller()->DragScrollDirection(), kvgsdNone);
  Advance(40);
  EXPECT_EQ(Controller()->TopRecordIndex(), 3);
  const int last = Info()->VisibleRecordCount() - 1;
  const TPoint bottom = RowPoint(last);
  Controller()->DragOver(nullptr, bottom.X, bottom.Y, dsDragMove, accept);
  EXPECT_EQ(Controller()->DragScrollDirection(), kvgsdDown);
  Controller()->EndDrag(nullptr, bottom.X, bottom.Y);
  EXPECT_EQ(Controller()->DragScrollTimer(), nullptr);
}

// Something dragged over the records: DragHighlighting marks the record
// under the pointer until the drag leaves or ends; DragFocusing focuses it
// while dragging over (dfDragOver) or where it is dropped (dfDragDrop).
TEST_F(TableControllerFixture, DraggingOverTheRecordsHighlightsAndFocusesThemAsTheOptionsSay) {
  FillCount(10);
  struct Case {
    const char* name;
    bool highlighting;
    TkvGridDragFocusing focusing;
    int focusedOverRow2, focusedOverRow3, focusedAfterDrop;
  } cases[] = {
      {"neither", false, dfNone, 0, 0, 0},
      {"highlighting only", true, dfNone, 0, 0, 0},
      {"focusing while dragging over", false, dfDragOver, 2, 3, 3},
      {"focusing where it is dropped", true, dfDragDrop, 0, 0, 5},
  };
  auto highlighted = [this]() -> int {
    TkvCustomGridRecord* record = Controller()->DragHighlightedRecord();
    return record ? record->Index() : -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->OptionsBehavior()->SetDragHighlighting(c.highlighting);
    view->OptionsBehavior()->SetDragFocusing(c.focusing);
    FocusGrid();
    Focus(0, 0);
    bool accept = false;
    const TPoint row2 = RowPoint(2), row3 = RowPoint(3), row5 = RowPoint(5);
    Controller()->DragOver(nullptr, row2.X, row2.Y, dsDragEnter, accept);
    EXPECT_EQ(highlighted(), c.highlighting ? 2 : -1);
    EXPECT_EQ(view->TableViewData()->GetRecord(2)->IsDragTarget(), c.highlighting) << "drawn as the target";
    EXPECT_EQ(FocusedRow(), c.focusedOverRow2);
    Controller()->DragOver(nullptr, row3.X, row3.Y, dsDragMove, accept);
    EXPECT_EQ(highlighted(), c.highlighting ? 3 : -1);
    EXPECT_FALSE(view->TableViewData()->GetRecord(2)->IsDragTarget());
    EXPECT_EQ(FocusedRow(), c.focusedOverRow3);
    // Below the records nothing is highlighted.
    TRect content;
    Info()->RecordsViewInfo()->GetContentBounds(content);
    Controller()->DragOver(nullptr, row3.X, content.Bottom + 5, dsDragMove, accept);
    EXPECT_EQ(highlighted(), -1);
    Controller()->DragOver(nullptr, row3.X, row3.Y, dsDragMove, accept);
    Controller()->DragOver(nullptr, row3.X, row3.Y, dsDragLeave, accept);
    EXPECT_EQ(highlighted(), -1) << "the drag left the view";
    EXPECT_EQ(FocusedRow(), c.focusedOverRow3) << "leaving focuses nothing";
    Controller()->DragOver(nullptr, row5.X, row5.Y, dsDragEnter, accept);
    Controller()->DragOver(nullptr, row3.X, row3.Y, dsDragMove, accept);
    Controller()->DragDrop(nullptr, row5.X, row5.Y);
    Controller()->EndDrag(nullptr, row5.X, row5.Y);
    EXPECT_EQ(highlighted(), -1) << "the drag ended";
    EXPECT_EQ(FocusedRow(), c.focusedAfterDrop);
  }
}

// A handler that frees the view in the middle of an entry point: the entry
// point ends with nothing of the view touched (run under the sanitizers).
TEST_F(TableControllerClock, AHandlerThatFreesTheViewEndsTheCall) {
  auto freeOnFocus = [this] {
    view->SetOnFocusedRecordChanged(TkvGridFocusedRecordChangedEvent::Function(
        [this](TkvCustomGridTableView*, TkvCustomGridRecord*, TkvCustomGridRecord*, bool) {
          TLayoutView* doomed = view;
          view = nullptr;
          delete doomed;
        },
        this));
  };
  struct Case {
    const char* name;
    std::function<void(TableControllerFixture&)> act;
  } cases[] = {
      {"a key", [](TableControllerFixture& f) { EXPECT_EQ(f.Press(VK_NEXT), 0); }},
      {"Tab", [](TableControllerFixture& f) {
         f.view->OptionsBehavior()->SetFocusCellOnTab(true);
         f.view->OptionsBehavior()->SetFocusCellOnCycle(true);
         f.Controller()->SetFocusedItem(f.view->VisibleItems(2));
         EXPECT_EQ(f.Press(VK_TAB), 0);
       }},
      {"a press", [](TableControllerFixture& f) {
         const TPoint p = f.RowPoint(3);
         f.Controller()->MouseDown(mbLeft, TShiftState{ssLeft}, p.X, p.Y);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!view) {
      view = NewComponent<TLayoutView>(form);
      view->SetParentComponent(grid);
      grid->RootLevel()->Items(0)->SetGridView(view);
      for (int i = 0; i < 3; ++i) view->CreateItem();
    }
    FillCount(30);
    FocusGrid();
    Focus(0, 0);
    freeOnFocus();
    c.act(*this);
    Application->ProcessMessages();
    EXPECT_EQ(view, nullptr);
  }
}

TEST_F(TableControllerClock, RestingOnAnExpandButtonExpandsTheRecordAfterTheWait) {
  FillCount(10);
  view->OptionsBehavior()->SetDragOpening(true);
  grid->SetDragOpeningWaitTime(800);
  TkvCustomGridRecordViewInfo* row = Info()->RecordsViewInfo()->Items(2);
  const TPoint button(row->Bounds().Left + 5, row->Bounds().Top + 5);
  bool accept = false;
  Controller()->DragOver(nullptr, button.X, button.Y, dsDragMove, accept);
  ASSERT_NE(grid->Controller()->DragOpenInfo(), nullptr);
  // The records are made anew during the wait; the wait finds its record again.
  SetRecordCount(11);
  Layout();
  Advance(799);
  auto* record = static_cast<TRowRecord*>(view->TableViewData()->GetRecord(2));
  EXPECT_FALSE(record->expanded);
  Controller()->DragOver(nullptr, button.X, button.Y, dsDragMove, accept);
  Advance(1);
  EXPECT_TRUE(static_cast<TRowRecord*>(view->TableViewData()->GetRecord(2))->expanded);
  // Beside the button nothing waits.
  const TPoint beside = RowPoint(3);
  Controller()->DragOver(nullptr, beside.X, beside.Y, dsDragMove, accept);
  EXPECT_EQ(grid->Controller()->DragOpenInfo(), nullptr);
}

TEST_F(TableControllerFixture, InsertAndCtrlA) {
  Fill({"a", "b", "c"});
  view->OptionsSelection()->SetMultiSelect(true);
  FocusGrid();
  Focus(1, 0);
  Press(Word('A'), {ssCtrl});
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2}));
  Press(VK_INSERT);
  EXPECT_TRUE(Data()->GetEditState().Contains(desInserting));
  EXPECT_EQ(Data()->GetRecordCount(), 4);
  // The inserted record is the only one selected.
  EXPECT_EQ(Data()->GetSelectedCount(), 1);
  Press(VK_ESCAPE);
  EXPECT_EQ(Data()->GetRecordCount(), 3);
  // Without Inserting the key does nothing.
  view->OptionsData()->SetInserting(false);
  Press(VK_INSERT);
  EXPECT_FALSE(Data()->IsEditing());
}

TEST_F(TableControllerClock, ATimerTickWhoseHandlerFreesTheViewEndsTheTick) {
  FillCount(30);
  view->OptionsBehavior()->SetPullFocusing(true);
  FocusGrid();
  const TPoint start = RowPoint(1);
  SetCapture(Site()->Handle());
  Controller()->MouseDown(mbLeft, TShiftState{ssLeft}, start.X, start.Y);
  SetCapture(Site()->Handle());
  TRect content;
  Info()->RecordsViewInfo()->GetContentBounds(content);
  Controller()->MouseMove(TShiftState{ssLeft}, start.X, content.Bottom + 5);
  ASSERT_NE(Controller()->PullFocusingScrollTimer(), nullptr);
  view->SetOnFocusedRecordChanged(TkvGridFocusedRecordChangedEvent::Function(
      [this](TkvCustomGridTableView*, TkvCustomGridRecord*, TkvCustomGridRecord*, bool) {
        TLayoutView* doomed = view;
        view = nullptr;
        delete doomed;
      },
      this));
  Advance(50);
  ReleaseCapture();
  EXPECT_EQ(view, nullptr);
  Advance(200);
}

// The drag image of records: nothing without a drag text; with one, the
// text 35 pixels wider and 10 higher, on the selection's colour with three
// focus rectangles 25 pixels in.
TEST_F(TableControllerFixture, TheDragImageShowsTheDragTextOnTheSelectionsColour) {
  Fill({"a", "b"});
  Focus(1, 0);
  TPoint size;
  TDragObject* none = nullptr;
  Controller()->StartDrag(none);
  Controller()->GetDragImageSize(size);
  EXPECT_EQ(size, TPoint(0, 0)) << "DragDropText is off";
  view->OptionsBehavior()->SetDragDropText(true);
  view->SetOnGetDragDropText(TkvGridGetDragDropTextEvent::Function(
      [](TkvCustomGridTableView*, TkvCustomGridRecord* ARecord, TkvCustomGridTableItem*, String& AText) {
        AText = "Satz " + IntToStr(ARecord->Index());
      },
      this));
  Controller()->StartDrag(none);
  Controller()->GetDragImageSize(size);
  TkvViewParams params;
  Controller()->GetDragDropTextViewParams(params);
  TBitmap measure;
  if (params.Font) measure.Canvas()->Font()->Assign(params.Font);
  const TSize text = measure.Canvas()->TextExtent("Satz 1");
  EXPECT_EQ(size, TPoint(text.cx + 35, text.cy + 10));
  TBitmap image;
  image.SetSize(size.X, size.Y);
  TkvCanvas canvas(image.Canvas());
  Controller()->PaintDragImageOf(&canvas, TRect(0, 0, size.X, size.Y));
  auto at = [&](int X, int Y) { return ColorToRGB(image.Canvas()->Pixels(X, Y)); };
  EXPECT_EQ(at(2, 2), ColorToRGB(params.Color)) << "left of the focus rectangles";
  EXPECT_NE(at(25, size.Y / 2), ColorToRGB(params.Color)) << "the outer focus rectangle";
  bool ink = false;
  for (int x = 30; x < size.X - 5 && !ink; ++x)
    for (int y = 5; y < size.Y - 5 && !ink; ++y) ink = at(x, y) == ColorToRGB(params.TextColor);
  EXPECT_TRUE(ink) << "the text in the text colour";
}

}  // namespace
