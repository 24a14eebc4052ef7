// The table view's controller: the filter row and the new item row above
// the data rows taking the focus by Up, Down and PgUp, Escape leaving the
// filter row, Home, End, Left and Right, and what a focused special row
// refuses.
#include "grid/kvGridTableView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "editors/kvTextEdit.h"
#include "editors/more/kvButtonEdit.h"
#include "grid/kvGridRows.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Overlay.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

#include "tests/grid/GridTestBuffering.h"
#include "tests/grid/GridTestTableLayout.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

struct TableControllerKeys : GridFormFixture {
  TkvGridTableView* view = nullptr;
  TScriptedPresenter presenter;

  void SetUp() override {
    MakeGrid(500, 400, TRect(10, 10, 410, 310));
    view = NewComponent<TkvGridTableView>(form);
    view->SetParentComponent(grid);
    AddLevel(view);
    for (int i = 0; i < 3; ++i) NewTextColumn(view);
    TkvCustomDataController* data = view->DataController();
    data->BeginUpdate();
    data->SetRecordCount(5);
    for (int r = 0; r < 5; ++r) data->SetValue(r, 0, Variant("Wert " + IntToStr(r)));
    data->EndUpdate();
    view->FilterRow()->SetVisible(true);
    view->NewItemRow()->SetVisible(true);
    form->Show();
    Application->ProcessMessages();
    grid->LayoutChanged();
    view->GetSite()->SetFocus();
    Application->ProcessMessages();
    SetDialogPresenter(&presenter);
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    GridFormFixture::TearDown();
  }
  TkvGridTableController* Controller() const { return static_cast<TkvGridTableController*>(view->Controller()); }
  TkvGridViewData* Data() const { return static_cast<TkvGridViewData*>(view->ViewData()); }
  TkvGridTableViewInfo* Info() const { return static_cast<TkvGridTableViewInfo*>(view->ViewInfo()); }
  // "filter", "new item" or the focused data row's index.
  String Focused() const {
    TkvCustomGridRecord* record = Controller()->GetFocusedRecord();
    if (!record) return "none";
    if (record == Data()->FilterRow()) return "filter";
    if (record == Data()->NewItemRecord()) return "new item";
    return IntToStr(record->Index());
  }
  int FocusedColumn() const { return view->FocusedItem() ? view->FocusedItem()->VisibleIndex() : -1; }
  Word Press(Word AKey, TShiftState AShift = {}) {
    Controller()->KeyDown(AKey, AShift);
    Application->ProcessMessages();
    return AKey;
  }
};

TEST_F(TableControllerKeys, UpAndDownPassThroughTheSpecialRows) {
  ASSERT_NE(Data()->FilterRow(), nullptr);
  ASSERT_NE(Data()->NewItemRecord(), nullptr);
  Controller()->SetFocusedRecordIndex(1);
  struct Step {
    Word key;
    TShiftState shift;
    const char* focused;
    bool consumed;
  } steps[] = {
      {VK_UP, {}, "0", false},
      {VK_UP, {}, "new item", false},
      {VK_UP, {}, "filter", true},
      {VK_UP, {}, "filter", true},
      {VK_DOWN, {}, "new item", false},
      {VK_DOWN, {}, "0", false},
      {VK_DOWN, {}, "1", false},
      {VK_PRIOR, {}, "0", false},
      {VK_PRIOR, {}, "new item", true},
      {VK_PRIOR, {}, "filter", true},
      {VK_PRIOR, {}, "filter", true},
      {VK_DOWN, {}, "new item", false},
      {VK_DOWN, {}, "0", false},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    const Word key = Press(s.key, s.shift);
    EXPECT_EQ(Focused(), s.focused);
    EXPECT_EQ(key == 0, s.consumed);
  }
}

TEST_F(TableControllerKeys, AFilterRowThatAppliesAtOnceFiltersWhileTypingAndEntersTheHistoryOnceTheEditorGoes) {
  view->FilterRow()->SetApplyChanges(fracImmediately);
  Controller()->SetFocusedRecord(Data()->FilterRow());
  view->SetFocusedItem(view->Columns(0));
  TkvGridEditingController* editing = Controller()->EditingController();
  Press(VK_F2);
  ASSERT_NE(editing->Edit(), nullptr) << "every column may be edited in the filter row";
  ASSERT_TRUE(editing->Edit()->Focused());
  for (char ch : String("Wert 1")) {
    SendMessage(GetFocus(), WM_CHAR, static_cast<WPARAM>(ch), 1);
    Application->ProcessMessages();
  }
  EXPECT_EQ(view->DataController()->GetRowCount(), 1) << "the records that begin with what was typed";
  EXPECT_EQ(view->Filtering()->MRUItems()->Count(), 0) << "nothing enters the history while typing";
  EXPECT_EQ(Focused(), "filter");
  ASSERT_TRUE(editing->IsEditing());
  EXPECT_EQ(editing->Edit()->GetEditingValue().AsString(), "Wert 1") << "the editor is not reloaded meanwhile";
  editing->HideEdit(true);
  Application->ProcessMessages();
  EXPECT_EQ(view->DataController()->GetRowCount(), 1);
  EXPECT_EQ(view->Filtering()->MRUItems()->Count(), 1) << "one entry when the editor goes";
}

TEST_F(TableControllerKeys, EscapeGivesTheFocusBackToTheDataRowUnderTheFilterRow) {
  Controller()->SetFocusedRecordIndex(3);
  Controller()->SetFocusedRecord(Data()->FilterRow());
  EXPECT_EQ(Focused(), "filter");
  // The data controller kept its row.
  EXPECT_EQ(view->DataController()->GetFocusedRowIndex(), 3);
  EXPECT_EQ(Press(VK_ESCAPE), 0);
  EXPECT_EQ(Focused(), "3");
  EXPECT_FALSE(Data()->FilterRow()->Selected());
}

TEST_F(TableControllerKeys, AValueTypedIntoTheFilterRowFiltersAndTheFilterRowKeepsTheFocus) {
  Controller()->SetFocusedRecordIndex(3);
  Controller()->SetFocusedRecord(Data()->FilterRow());
  // The focused record "Wert 3" is filtered out; the data controller moves its focus.
  Data()->FilterRow()->SetValue(0, Variant("Wert 1"));
  Application->ProcessMessages();
  EXPECT_EQ(view->DataController()->GetRowCount(), 1);
  EXPECT_EQ(Focused(), "filter");
  EXPECT_FALSE(Controller()->FilterRowApplying());
  // Cleared, every record shows again and the filter row still has the focus.
  Data()->FilterRow()->SetValue(0, Variant(""));
  Application->ProcessMessages();
  EXPECT_EQ(view->DataController()->GetRowCount(), 5);
  EXPECT_EQ(Focused(), "filter");
}

TEST_F(TableControllerKeys, HomeEndLeftAndRight) {
  view->OptionsSelection()->SetCellSelect(true);
  Controller()->SetFocusedRecordIndex(2);
  view->SetFocusedItem(view->VisibleItems(1));
  struct Step {
    Word key;
    TShiftState shift;
    const char* focused;
    int column;
  } steps[] = {
      {VK_END, {}, "2", 2},     {VK_HOME, {}, "2", 0},          {VK_RIGHT, {}, "2", 1},
      {VK_LEFT, {}, "2", 0},    {VK_LEFT, {}, "2", 0},          {VK_END, {ssCtrl}, "4", 0},
      {VK_HOME, {ssCtrl}, "0", 0},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    Press(s.key, s.shift);
    EXPECT_EQ(Focused(), s.focused);
    EXPECT_EQ(FocusedColumn(), s.column);
  }
  // Without cell selection Home and End go to the first and last record.
  view->OptionsSelection()->SetCellSelect(false);
  Press(VK_END);
  EXPECT_EQ(Focused(), "4");
  Press(VK_HOME);
  EXPECT_EQ(Focused(), "0");
}

TEST_F(TableControllerKeys, AFocusedSpecialRowRefusesDeletingInsertingAndEditing) {
  struct Case {
    const char* name;
    bool filter;
    bool canDelete, canInsert, canEdit;
  } cases[] = {
      {"filter row", true, false, false, false},
      {"new item row", false, false, true, true},
  };
  view->SetFocusedItem(view->VisibleItems(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controller()->SetFocusedRecordIndex(0);
    Controller()->SetFocusedRecord(c.filter ? static_cast<TkvCustomGridRecord*>(Data()->FilterRow())
                                            : Data()->NewItemRecord());
    EXPECT_EQ(Controller()->CanDelete(false), c.canDelete);
    EXPECT_EQ(Controller()->CanInsert(false), c.canInsert);
    EXPECT_EQ(Controller()->CanEdit(), c.canEdit);
    presenter.ClearRequests();
    Press(VK_DELETE);
    EXPECT_TRUE(presenter.Requests().empty());
    EXPECT_EQ(view->DataController()->GetRecordCount(), 5);
  }
  // Losing the focus unfocuses them.
  Controller()->SetFocusedRecord(Data()->FilterRow());
  Controller()->FocusLost();
  EXPECT_FALSE(Data()->FilterRow()->Selected());
}

}  // namespace

namespace {

// Three columns of 200 pixels in a client area about 400 wide: the content
// scrolls horizontally.
struct TableControllerScrolling : TableControllerKeys {
  int changes = 0;
  void SetUp() override {
    TableControllerKeys::SetUp();
    for (int i = 0; i < view->VisibleColumnCount(); ++i) view->VisibleColumns(i)->SetWidth(200);
    view->SetOnLeftPosChanged(TNotifyEvent::Function([this](TObject*) { ++changes; }, this));
    grid->LayoutChanged();
    Application->ProcessMessages();
  }
  int MaxLeftPos() const {
    TRect client;
    Info()->GetClientBounds(client);
    return Info()->DataWidth() - client.Width();
  }
  // The column's cells within the client area.
  bool Shown(int AVisibleIndex) const {
    TRect client;
    Info()->GetClientBounds(client);
    int left = 0, width = 0;
    Info()->GetColumnCellBounds(AVisibleIndex, true, left, width);
    return left >= client.Left && left + width <= client.Right;
  }
};

TEST_F(TableControllerScrolling, LeftPosIsClampedToTheDataWidth) {
  const int max = MaxLeftPos();
  ASSERT_GT(max, 20);
  struct Case {
    int value, expected, changes;
  } cases[] = {
      {-5, 0, 0}, {15, 15, 1}, {15, 15, 0}, {100000, max, 1}, {max + 1, max, 0}, {0, 0, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    changes = 0;
    Controller()->SetLeftPos(c.value);
    Application->ProcessMessages();
    EXPECT_EQ(Controller()->LeftPos(), c.expected);
    EXPECT_EQ(Info()->LeftPos(), c.expected);
    EXPECT_EQ(changes, c.changes);
  }
  // The rows follow the scroll position.
  int left0 = 0, width = 0;
  Info()->GetColumnCellBounds(0, true, left0, width);
  Controller()->SetLeftPos(30);
  int left30 = 0;
  Info()->GetColumnCellBounds(0, true, left30, width);
  EXPECT_EQ(left0 - left30, 30);
  // Narrower data takes the position back within the new limit.
  Controller()->SetLeftPos(max);
  view->VisibleColumns(2)->SetWidth(50);
  grid->LayoutChanged();
  Application->ProcessMessages();
  EXPECT_EQ(Controller()->LeftPos(), std::max(MaxLeftPos(), 0));
}

TEST_F(TableControllerScrolling, FocusingAColumnScrollsItIntoView) {
  Controller()->SetFocusedRecordIndex(0);
  view->SetFocusedItem(view->VisibleItems(2));
  Application->ProcessMessages();
  EXPECT_EQ(Controller()->LeftPos(), MaxLeftPos());
  EXPECT_TRUE(Shown(2));
  view->SetFocusedItem(view->VisibleItems(0));
  Application->ProcessMessages();
  EXPECT_EQ(Controller()->LeftPos(), 0);
  EXPECT_TRUE(Shown(0));
  // A column wider than the client area shows its left edge at the left.
  view->VisibleColumns(1)->SetWidth(1000);
  grid->LayoutChanged();
  Application->ProcessMessages();
  Controller()->MakeColumnVisible(view->VisibleColumns(1));
  TRect client;
  Info()->GetClientBounds(client);
  int left = 0, width = 0;
  Info()->GetColumnCellBounds(1, true, left, width);
  EXPECT_EQ(left, client.Left);
}

TEST_F(TableControllerScrolling, RightOnTheLastCellScrollsTheContent) {
  view->OptionsSelection()->SetCellSelect(true);
  Controller()->SetFocusedRecordIndex(0);
  view->SetFocusedItem(view->VisibleItems(0));
  Controller()->SetLeftPos(0);
  struct Step {
    Word key;
    int column;
    int leftPos;  // -1: the limit, -2: not checked
  } steps[] = {
      {VK_RIGHT, 1, -2}, {VK_RIGHT, 2, -1}, {VK_LEFT, 1, 200},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    Press(s.key);
    EXPECT_EQ(FocusedColumn(), s.column);
    if (s.leftPos != -2) {
      EXPECT_EQ(Controller()->LeftPos(), s.leftPos == -1 ? MaxLeftPos() : s.leftPos);
    }
  }
  // No cell further right: the content scrolls 10 pixels, within the limit.
  view->SetFocusedItem(view->VisibleItems(2));
  Controller()->SetLeftPos(MaxLeftPos() - 15);
  Press(VK_RIGHT);
  EXPECT_EQ(FocusedColumn(), 2);
  EXPECT_EQ(Controller()->LeftPos(), MaxLeftPos() - 5);
  Press(VK_RIGHT);
  EXPECT_EQ(Controller()->LeftPos(), MaxLeftPos());
  // And left of the first cell 10 pixels back.
  view->SetFocusedItem(view->VisibleItems(0));
  Controller()->SetLeftPos(25);
  Press(VK_LEFT);
  EXPECT_EQ(FocusedColumn(), 0);
  EXPECT_EQ(Controller()->LeftPos(), 15);
}

}  // namespace

namespace {

TEST_F(TableControllerKeys, PagingKeepsTheLastVisibleRowOnScreen) {
  view->FilterRow()->SetVisible(false);
  view->NewItemRow()->SetVisible(false);
  view->DataController()->SetRecordCount(40);
  grid->LayoutChanged();
  Application->ProcessMessages();
  const int visible = Info()->VisibleRecordCount();
  ASSERT_GT(visible, 2);
  Controller()->SetFocusedRecordIndex(0);
  struct Step {
    Word key;
    int top, focused;
  } steps[] = {
      {VK_NEXT, 0, visible - 1},
      {VK_NEXT, visible - 1, 2 * visible - 2},
      {VK_PRIOR, visible - 1, visible - 1},
      {VK_PRIOR, 0, 0},
      {VK_PRIOR, 0, 0},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    Press(s.key);
    grid->LayoutChanged();
    EXPECT_EQ(Controller()->TopRecordIndex(), s.top);
    EXPECT_EQ(Focused(), IntToStr(s.focused));
  }
}

TEST_F(TableControllerKeys, DownOnTheLastRowAppendsOnlyWithoutANewItemRow) {
  view->OptionsData()->SetAppending(true);
  view->FilterRow()->SetVisible(false);
  for (const bool newItemRow : {true, false}) {
    SCOPED_TRACE(newItemRow ? "new item row" : "none");
    view->NewItemRow()->SetVisible(newItemRow);
    grid->LayoutChanged();
    Controller()->SetFocusedRecordIndex(view->DataController()->GetRowCount() - 1);
    const int before = view->DataController()->GetRecordCount();
    Press(VK_DOWN);
    EXPECT_EQ(Controller()->CanAppend(), !newItemRow);
    EXPECT_EQ(view->DataController()->GetEditState().Contains(desInserting), !newItemRow);
    view->DataController()->Cancel();
    EXPECT_EQ(view->DataController()->GetRecordCount(), before);
  }
}

}  // namespace

namespace {

// The sorting and grouping a column header click leaves, as "<column><order>"
// for the sorted columns and "g<column>" for the grouped ones.
TEST_F(TableControllerKeys, HeaderClicksSortAndGroup) {
  auto state = [this] {
    String text;
    for (int i = 0; i < view->SortedItemCount(); ++i) {
      TkvCustomGridTableItem* item = view->SortedItems(i);
      text += IntToStr(item->Index()) + (item->SortOrder() == soAscending ? "+" : "-") + " ";
    }
    for (int i = 0; i < view->GroupedColumnCount(); ++i) text += "g" + IntToStr(view->GroupedColumns(i)->Index()) + " ";
    return text;
  };
  struct Step {
    bool groupBySorting;
    int column;
    TShiftState shift;
    const char* expected;
  } steps[] = {
      {false, 0, {}, "0+ "},
      {false, 0, {}, "0- "},
      {false, 1, {ssShift}, "0- 1+ "},
      {false, 1, {}, "1- "},
      {false, 1, {ssCtrl}, ""},
      {true, 2, {}, "2+ g2 "},
      {true, 0, {}, "0+ g0 "},
      {true, 0, {ssCtrl}, ""},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    view->OptionsCustomize()->SetGroupBySorting(s.groupBySorting);
    Controller()->ColumnHeaderClick(view->Columns(s.column), s.shift);
    EXPECT_EQ(state(), s.expected);
  }
  // A column that may not be sorted takes no click.
  view->Columns(1)->Options()->SetSorting(false);
  Controller()->ColumnHeaderClick(view->Columns(1), {});
  EXPECT_EQ(state(), "");
}

}  // namespace

namespace {

// Fifty records and three columns of 200 pixels: both scroll bars run.
struct TableControllerScrollBars : TableControllerKeys {
  void SetUp() override {
    TableControllerKeys::SetUp();
    view->FilterRow()->SetVisible(false);
    view->NewItemRow()->SetVisible(false);
    TkvCustomDataController* data = view->DataController();
    data->BeginUpdate();
    data->SetRecordCount(50);
    for (int r = 0; r < 50; ++r) data->SetValue(r, 0, Variant("Wert " + IntToStr(r)));
    data->EndUpdate();
    for (int i = 0; i < view->VisibleColumnCount(); ++i) view->VisibleColumns(i)->SetWidth(200);
    grid->LayoutChanged();
    Application->ProcessMessages();
  }
  TkvGridSite* Site() const { return view->GetSite(); }
  int ClientWidth() const {
    TRect client;
    Info()->GetClientBounds(client);
    return client.Width();
  }
  int MaxLeftPos() const { return Info()->DataWidth() - ClientWidth(); }
  int MaxTop() const { return 50 - Info()->VisibleRecordCount(); }
};

TEST_F(TableControllerScrollBars, TheBarsShowTheRecordsAndTheColumnsAndTheirCommandsScroll) {
  const int visible = Info()->VisibleRecordCount();
  ASSERT_GT(visible, 3);
  TkvControlScrollBar* vbar = Site()->VScrollBar();
  TkvControlScrollBar* hbar = Site()->HScrollBar();
  ASSERT_TRUE(vbar->Visible());
  ASSERT_TRUE(hbar->Visible());
  EXPECT_EQ(vbar->Max(), 49);
  EXPECT_EQ(vbar->PageSize(), visible);
  EXPECT_EQ(hbar->Max(), Info()->DataWidth() - 1);
  EXPECT_EQ(hbar->PageSize(), ClientWidth());
  EXPECT_EQ(hbar->SmallChange(), 10);

  struct Step {
    TScrollBarKind kind;
    TScrollCode code;
    int pos;       // handed in
    int expected;  // top record or left position; -1 the limit
  } steps[] = {
      {sbVertical, scLineDown, 0, 1},
      {sbVertical, scLineDown, 0, 2},
      {sbVertical, scLineUp, 0, 1},
      {sbVertical, scPageDown, 0, 1 + visible - 1},
      {sbVertical, scTrack, 20, 20},
      // The thumb's end counts only for a buffered provider.
      {sbVertical, scPosition, 5, 20},
      {sbVertical, scBottom, 0, -1},
      {sbVertical, scLineDown, 0, -1},
      {sbVertical, scTop, 0, 0},
      {sbVertical, scLineUp, 0, 0},
      {sbHorizontal, scLineDown, 0, 10},
      {sbHorizontal, scLineUp, 0, 0},
      {sbHorizontal, scLineUp, 0, 0},
      {sbHorizontal, scTrack, 37, 37},
      {sbHorizontal, scPageDown, 0, -1},
      {sbHorizontal, scPageUp, 0, std::max(MaxLeftPos() - ClientWidth(), 0)},
      {sbHorizontal, scBottom, 0, -1},
      {sbHorizontal, scTop, 0, 0},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    int pos = s.pos;
    Controller()->Scroll(s.kind, s.code, pos);
    Application->ProcessMessages();
    if (s.kind == sbVertical) {
      const int expected = s.expected == -1 ? MaxTop() : s.expected;
      EXPECT_EQ(Controller()->TopRecordIndex(), expected);
      EXPECT_EQ(pos, expected);
      EXPECT_EQ(vbar->Position(), expected);
      // The rows follow: the first one shown is the top record.
      EXPECT_EQ(Info()->RecordsViewInfo()->Items(0)->GridRecord()->Index(), expected);
    } else {
      const int expected = s.expected == -1 ? MaxLeftPos() : s.expected;
      EXPECT_EQ(Controller()->LeftPos(), expected);
      EXPECT_EQ(pos, expected);
      EXPECT_EQ(hbar->Position(), expected);
    }
  }
  // The wheel turns the vertical bar, three lines a notch.
  Site()->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(-WHEEL_DELTA)), 0);
  Application->ProcessMessages();
  EXPECT_EQ(Controller()->TopRecordIndex(), 3);
  EXPECT_EQ(Controller()->LeftPos(), 0);
  Site()->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  Application->ProcessMessages();
  EXPECT_EQ(Controller()->TopRecordIndex(), 0);
}

TEST_F(TableControllerScrollBars, TheBarsHideWhenEverythingFits) {
  view->DataController()->SetRecordCount(3);
  for (int i = 0; i < view->VisibleColumnCount(); ++i) view->VisibleColumns(i)->SetWidth(60);
  grid->LayoutChanged();
  Application->ProcessMessages();
  EXPECT_FALSE(Site()->VScrollBar()->Visible());
  EXPECT_FALSE(Site()->HScrollBar()->Visible());
}

TEST_F(TableControllerScrollBars, TheEditorFollowsItsCellWhenTheRecordsScrollAndComesBack) {
  view->OptionsSelection()->SetCellSelect(true);
  Controller()->SetFocusedRecordIndex(3);
  view->SetFocusedItem(view->VisibleItems(0));
  Controller()->EditingController()->ShowEdit(nullptr);
  Application->ProcessMessages();
  TkvCustomEdit* edit = Controller()->EditingController()->Edit();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->Visible());
  const int rowHeight = Info()->RecordsViewInfo()->Items(0)->Bounds().Height();
  const int top = edit->Top();
  const int left = edit->Left();
  int pos = 0;
  Controller()->Scroll(sbVertical, scLineDown, pos);
  Application->ProcessMessages();
  EXPECT_EQ(edit->Top(), top - rowHeight);
  EXPECT_EQ(edit->Left(), left);
  // Scrolled out of sight the editor is parked, still editing.
  for (int i = 0; i < 3; ++i) Controller()->Scroll(sbVertical, scLineDown, pos);
  Application->ProcessMessages();
  EXPECT_EQ(Controller()->TopRecordIndex(), 4);
  EXPECT_EQ(edit->Left(), 30000);
  EXPECT_TRUE(Controller()->EditingController()->IsEditing());
  Controller()->Scroll(sbVertical, scTop, pos);
  Application->ProcessMessages();
  EXPECT_EQ(edit->Left(), left);
  EXPECT_EQ(edit->Top(), top);
}

}  // namespace

namespace {

// Typing into the filter row through its editor: the filter takes the value,
// no record is put into editing or changed, a read-only column included.
struct FilterRowEditing : TableControllerKeys {
  void SetUp() override {
    TableControllerKeys::SetUp();
    view->OptionsSelection()->SetCellSelect(true);
    Controller()->SetFocusedRecordIndex(3);
  }
  static void Key(Word vk) {
    InputKey(vk, true);
    Application->ProcessMessages();
    InputKey(vk, false);
    Application->ProcessMessages();
  }
  static void Type(const String& AText) {
    InputText(AText);
    Application->ProcessMessages();
  }
  TkvCustomEdit* Edit() const { return Controller()->EditingController()->Edit(); }
  // Focuses the filter row's cell of the column and opens its editor by F2.
  void Open(int AColumn) {
    Controller()->SetFocusedRecord(Data()->FilterRow());
    view->SetFocusedItem(view->VisibleItems(AColumn));
    view->GetSite()->SetFocus();
    Application->ProcessMessages();
    Key(VK_F2);
    ASSERT_NE(Edit(), nullptr);
    ASSERT_TRUE(Edit()->Focused());
  }
  String Values() const {
    String text;
    TkvCustomDataController* data = view->DataController();
    for (int r = 0; r < data->GetRecordCount(); ++r)
      for (int i = 0; i < 3; ++i) text += VarToStr(data->GetValue(r, i)) + (i < 2 ? "," : ";");
    return text;
  }
  void TearDown() override {
    ResetKeyState();
    TableControllerKeys::TearDown();
  }
};

TEST_F(FilterRowEditing, ATypedValueFiltersAndReachesNoRecordAlsoInAReadOnlyColumn) {
  TkvCustomDataController* data = view->DataController();
  for (int r = 0; r < 5; ++r) data->SetValue(r, 1, Variant("Nur " + IntToStr(r)));
  view->Columns(1)->Properties()->SetReadOnly(true);
  const String before = Values();
  struct Case {
    int column;
    const char* typed;
    int rows;
  } cases[] = {{0, "Wert 2", 1}, {1, "Nur 4", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    Open(c.column);
    ASSERT_FALSE(Edit()->IsEffectiveReadOnly()) << "the filter row edits a read-only column";
    Type(c.typed);
    EXPECT_FALSE(data->IsEditing()) << "typing puts no record into editing";
    Key(VK_RETURN);
    EXPECT_FALSE(data->IsEditing());
    EXPECT_EQ(data->GetRowCount(), c.rows);
    EXPECT_EQ(Focused(), "filter");
    EXPECT_EQ(Values(), before);
    // Leaving the filter row posts nothing either.
    Key(VK_DOWN);
    EXPECT_NE(Focused(), "filter");
    EXPECT_EQ(Values(), before);
    data->Filter()->Clear();
    Application->ProcessMessages();
    ASSERT_EQ(data->GetRowCount(), 5);
  }
  // The column itself stays read-only for its records.
  EXPECT_TRUE(view->Columns(1)->Properties()->ReadOnly());
}

TEST_F(FilterRowEditing, AValueTypedToBeAppliedOnLeavingTheCellFiltersWhenTheEditorGoesByAnyWayButEscape) {
  ASSERT_EQ(view->FilterRow()->ApplyChanges(), fracOnCellExit);
  view->OptionsBehavior()->SetFocusCellOnTab(true);
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(420, 10, 60, 20);
  struct Case {
    const char* how;
    std::function<void()> leave;
    const char* focused;  // afterwards
    bool filters;
    bool editsOn = false;  // a click opens the editor of the cell it focuses
  };
  const Case cases[] = {
      {"Enter", [] { Key(VK_RETURN); }, "filter", true},
      {"Tab to the next cell", [] { Key(VK_TAB); }, "filter", true},
      {"Down out of the row", [] { Key(VK_DOWN); }, "new item", true},
      {"Down to the data rows",
       [&] {
         view->NewItemRow()->SetVisible(false);
         Key(VK_DOWN);
       },
       "0", true},
      {"a click on the next cell of the row",
       [&] {
         int left = 0, width = 0;
         Info()->GetColumnCellBounds(1, true, left, width);
         const TRect row = Info()->RecordsViewInfo()->FilterRowViewInfo()->Bounds();
         const TPoint at = view->GetSite()->ClientToScreen(TPoint(left + width / 2, row.Top + row.Height() / 2));
         InputMouseButton(at, TInputButton::Left, true);
         Application->ProcessMessages();
         InputMouseButton(at, TInputButton::Left, false);
         Application->ProcessMessages();
         EXPECT_EQ(FocusedColumn(), 1);
       },
       "filter", true, true},
      {"the focus going to another control", [&] { other->SetFocus(); Application->ProcessMessages(); }, "filter",
       true},
      {"Escape", [] { Key(VK_ESCAPE); }, "filter", false},
  };
  TkvCustomDataController* data = view->DataController();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Open(0);
    Type("Wert 2");
    EXPECT_EQ(data->GetRowCount(), 5) << "nothing filters while the editor is shown";
    c.leave();
    EXPECT_EQ(Controller()->EditingController()->IsEditing(), c.editsOn) << "the editor went";
    if (c.editsOn) {
      EXPECT_EQ(Controller()->EditingController()->EditingItem(), view->Columns(1));
    }
    EXPECT_EQ(Focused(), c.focused);
    EXPECT_EQ(data->GetRowCount(), c.filters ? 1 : 5);
    EXPECT_EQ(view->Filtering()->MRUItems()->Count(), c.filters ? 1 : 0) << "the applied filter enters the history";
    EXPECT_FALSE(data->IsEditing()) << "no record was put into editing";
    Controller()->EditingController()->HideEdit(false);
    view->NewItemRow()->SetVisible(true);
    data->Filter()->Clear();
    view->Filtering()->MRUItems()->Clear();
    Application->ProcessMessages();
    ASSERT_EQ(data->GetRowCount(), 5);
  }
}

TEST_F(FilterRowEditing, ApplyingAtOnceFiltersAtEveryKeystrokeAndEscapeRestoresTheEditor) {
  view->FilterRow()->SetApplyChanges(fracImmediately);
  Open(0);
  Type("Wert 1");
  TkvCustomDataController* data = view->DataController();
  EXPECT_EQ(data->GetRowCount(), 1);
  EXPECT_EQ(Focused(), "filter");
  Key(VK_BACK);
  EXPECT_EQ(data->GetRowCount(), 5) << "\"Wert \" is the start of every value";
  Type("4");
  EXPECT_EQ(data->GetRowCount(), 1);
  EXPECT_EQ(VarToStr(Edit()->EditValue()), "Wert 4") << "the editor keeps what was typed";
  Key(VK_ESCAPE);
  EXPECT_EQ(data->GetRowCount(), 5) << "the editor's value before the typing filters again";
  EXPECT_EQ(Focused(), "filter");
  EXPECT_FALSE(data->IsEditing());
}

}  // namespace

namespace {

// Cell multi-selection of five records and three columns: the selected
// cells are those of the selected rows in the selected columns.
struct CellMultiSelection : TableControllerKeys {
  void SetUp() override {
    TableControllerKeys::SetUp();
    view->FilterRow()->SetVisible(false);
    view->NewItemRow()->SetVisible(false);
    view->OptionsSelection()->SetCellMultiSelect(true);
    grid->LayoutChanged();
    Application->ProcessMessages();
    Controller()->SetFocusedRecordIndex(0);
    view->SetFocusedItem(view->VisibleItems(0));
    Controller()->SelectFocusedRecordOnly();
  }
  // "rows 0,1 cols 0,2"
  String Selection() const {
    TkvCustomDataController* data = view->DataController();
    String rows, cols;
    for (int r = 0; r < data->GetRowCount(); ++r)
      if (data->IsRowSelected(r)) rows += (rows.empty() ? "" : ",") + IntToStr(r);
    for (int c = 0; c < view->VisibleColumnCount(); ++c)
      if (view->VisibleColumns(c)->Selected()) cols += (cols.empty() ? "" : ",") + IntToStr(c);
    return "rows " + rows + " cols " + cols;
  }
  TPoint CellPoint(int ARow, int AColumn) const {
    int left = 0, width = 0;
    Info()->GetColumnCellBounds(AColumn, true, left, width);
    const TRect row = Info()->RecordsViewInfo()->Items(ARow)->Bounds();
    return TPoint(left + width / 2, row.Top + row.Height() / 2);
  }
  void Click(const TPoint& P, TMouseButton AButton = mbLeft, TShiftState AShift = {}) {
    TShiftState down = AShift;
    down.Include(AButton == mbLeft ? ssLeft : ssRight);
    Controller()->MouseDown(AButton, down, P.X, P.Y);
    Controller()->MouseUp(AButton, AShift, P.X, P.Y);
    Application->ProcessMessages();
  }
};

TEST_F(CellMultiSelection, KeysSelectTheColumnsWithTheRows) {
  ASSERT_EQ(Selection(), "rows 0 cols 0");
  struct Step {
    Word key;
    TShiftState shift;
    const char* expected;
  } steps[] = {
      {VK_RIGHT, {ssShift}, "rows 0 cols 0,1"},
      {VK_DOWN, {ssShift}, "rows 0,1 cols 0,1"},
      {VK_RIGHT, {}, "rows 1 cols 2"},
      {VK_LEFT, {ssShift}, "rows 1 cols 1,2"},
      {VK_UP, {ssShift}, "rows 0,1 cols 1,2"},
      {VK_DOWN, {}, "rows 1 cols 1"},
      {'A', {ssCtrl}, "rows 0,1,2,3,4 cols 0,1,2"},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    Press(s.key, s.shift);
    EXPECT_EQ(Selection(), s.expected);
  }
  Controller()->ClearSelection();
  EXPECT_EQ(Selection(), "rows  cols ");
}

TEST_F(CellMultiSelection, TheMouseSelectsCellsAndTheIndicatorWholeRows) {
  struct Step {
    int row, column;
    TMouseButton button;
    TShiftState shift;
    const char* expected;
  } steps[] = {
      {2, 0, mbLeft, {}, "rows 2 cols 0"},
      {3, 2, mbLeft, {ssShift}, "rows 2,3 cols 0,1,2"},
      // A right click on a selected cell leaves the selection alone.
      {3, 1, mbRight, {}, "rows 2,3 cols 0,1,2"},
      // Ctrl neither toggles the row nor adds to the selection.
      {4, 1, mbLeft, {ssCtrl}, "rows 4 cols 1"},
      {4, 1, mbLeft, {}, "rows 4 cols 1"},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    Click(CellPoint(s.row, s.column), s.button, s.shift);
    EXPECT_EQ(Selection(), s.expected);
    EXPECT_FALSE(Controller()->PostponedUnselect()) << "nothing waits for the release";
  }
  // A press on a row's indicator selects the whole row.
  view->OptionsView()->SetIndicator(true);
  grid->LayoutChanged();
  Application->ProcessMessages();
  const TRect row = Info()->RecordsViewInfo()->Items(1)->Bounds();
  Click(TPoint(3, row.Top + row.Height() / 2));
  EXPECT_EQ(Selection(), "rows 1 cols 0,1,2");
}

TEST_F(CellMultiSelection, PullingTheFocusBesideTheRowsMovesTheFocusedCellAndScrolls) {
  for (int i = 0; i < view->VisibleColumnCount(); ++i) view->VisibleColumns(i)->SetWidth(200);
  grid->LayoutChanged();
  Application->ProcessMessages();
  TRect client;
  Info()->GetClientBounds(client);
  const TRect row = Info()->RecordsViewInfo()->Items(1)->Bounds();
  const int y = row.Top + row.Height() / 2;
  Byte direction = kvgsdNone;
  EXPECT_TRUE(Controller()->IsPullFocusingScrollNeeded(client.Right + 2, y, direction));
  EXPECT_EQ(direction, kvgsdRight);
  EXPECT_TRUE(Controller()->IsPullFocusingScrollNeeded(client.Left - 1, y, direction));
  EXPECT_EQ(direction, kvgsdLeft);
  EXPECT_FALSE(Controller()->IsPullFocusingScrollNeeded(client.Left + 10, y, direction));
  // Each step goes one cell further, the selection taking it along.
  Controller()->PullFocusingScroll(kvgsdRight);
  EXPECT_EQ(FocusedColumn(), 1);
  Controller()->PullFocusingScroll(kvgsdRight);
  EXPECT_EQ(FocusedColumn(), 2);
  EXPECT_GT(Controller()->LeftPos(), 0) << "the focused cell was scrolled into sight";
  EXPECT_EQ(Selection(), "rows 0 cols 0,1,2");
  Controller()->PullFocusingScroll(kvgsdLeft);
  EXPECT_EQ(FocusedColumn(), 1);
  EXPECT_EQ(Selection(), "rows 0 cols 0,1");
}

TEST_F(CellMultiSelection, TheSiteKeepsTheMouseOnHeadersButNotOnCells) {
  int left = 0, width = 0;
  Info()->GetColumnCellBounds(1, true, left, width);
  const TRect first = Info()->RecordsViewInfo()->Items(0)->Bounds();
  EXPECT_TRUE(Controller()->WantsMouseAt(Info()->GetHitTestAt(left + width / 2, first.Top - 5))) << "a column header";
  const TPoint cell = CellPoint(1, 1);
  EXPECT_FALSE(Controller()->WantsMouseAt(Info()->GetHitTestAt(cell.X, cell.Y))) << "a data cell";
}

}  // namespace

namespace {

struct TableControllerMovingScroll : TableControllerScrollBars {
  TManualClock clock;
  void SetUp() override {
    TableControllerScrollBars::SetUp();
    SetClock(&clock);
  }
  void TearDown() override {
    TableControllerScrollBars::TearDown();
    SetClock(nullptr);
  }
  void Advance(UInt64 AMs) {
    clock.Advance(AMs);
    Application->ProcessMessages();
  }
};

TEST_F(TableControllerMovingScroll, AnItemDraggedNearAnEdgeScrollsEvery35MsWhileThereIsRoom) {
  TRect h, v;
  Info()->GetHorzScrollAreaBounds(h);
  Info()->GetVertScrollAreaBounds(v);
  const int max = MaxLeftPos();
  ASSERT_GT(max, 30);
  // Over the header near the right edge.
  Controller()->CheckMovingScroll(TPoint(h.Right - 5, h.Top + 2));
  EXPECT_EQ(Controller()->ScrollDirection(), kvgsdRight);
  Advance(34);
  EXPECT_EQ(Controller()->LeftPos(), 0);
  Advance(1);
  EXPECT_EQ(Controller()->LeftPos(), 10);
  Advance(35);
  EXPECT_EQ(Controller()->LeftPos(), 20);
  // Away from the edges nothing scrolls.
  Controller()->CheckMovingScroll(TPoint((h.Left + h.Right) / 2, (v.Top + v.Bottom) / 2));
  EXPECT_EQ(Controller()->ScrollTimer(), nullptr);
  Advance(100);
  EXPECT_EQ(Controller()->LeftPos(), 20);
  // Left until the content is at its start, then the timer stops.
  Controller()->CheckMovingScroll(TPoint(h.Left + 3, (v.Top + v.Bottom) / 2));
  Advance(35);
  Advance(35);
  EXPECT_EQ(Controller()->LeftPos(), 0);
  Advance(35);
  EXPECT_EQ(Controller()->ScrollTimer(), nullptr);
  Controller()->CheckMovingScroll(TPoint(h.Left + 3, (v.Top + v.Bottom) / 2));
  EXPECT_EQ(Controller()->ScrollTimer(), nullptr) << "no room to the left";
  // Near the bottom of the rows one row a step; the end of the drag stops it.
  Controller()->CheckMovingScroll(TPoint((h.Left + h.Right) / 2, v.Bottom - 3));
  EXPECT_EQ(Controller()->ScrollDirection(), kvgsdDown);
  Advance(35);
  EXPECT_EQ(Controller()->TopRecordIndex(), 1);
  Controller()->CheckMovingScroll(TPoint((h.Left + h.Right) / 2, v.Top + 3));
  Advance(35);
  EXPECT_EQ(Controller()->TopRecordIndex(), 0);
  Controller()->CheckMovingScroll(TPoint((h.Left + h.Right) / 2, v.Bottom - 3));
  Controller()->EndDragAndDrop(false);
  EXPECT_EQ(Controller()->ScrollTimer(), nullptr);
  Advance(100);
  EXPECT_EQ(Controller()->TopRecordIndex(), 0);
}

// Every way of scrolling ends at once when a handler of the scroll frees
// the view (the sanitizers see anything touched afterwards).
TEST_F(TableControllerMovingScroll, AHandlerThatFreesTheViewEndsEveryScroll) {
  using TAct = std::function<void(TableControllerMovingScroll&)>;
  struct Case {
    const char* what;
    bool horizontal;
    TAct act;
  } cases[] = {
      {"line down", false, [](auto& f) { int pos = 0; f.Controller()->Scroll(sbVertical, scLineDown, pos); }},
      {"thumb", false, [](auto& f) { int pos = 20; f.Controller()->Scroll(sbVertical, scTrack, pos); }},
      {"line right", true, [](auto& f) { int pos = 0; f.Controller()->Scroll(sbHorizontal, scLineDown, pos); }},
      {"wheel", false,
       [](auto& f) { f.Site()->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(-WHEEL_DELTA)), 0); }},
      {"timer", true,
       [](auto& f) {
         TRect h;
         f.Info()->GetHorzScrollAreaBounds(h);
         f.Controller()->CheckMovingScroll(TPoint(h.Right - 5, h.Top + 2));
         f.Advance(35);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!form) TableControllerMovingScroll::SetUp();
    bool freed = false;
    // The handler goes with the view: nothing of it is read after the delete.
    const TNotifyEvent free = TNotifyEvent::Function(
        [this, &freed](TObject*) {
          TForm* doomed = std::exchange(form, nullptr);
          freed = true;
          delete doomed;
        },
        this);
    if (c.horizontal)
      view->SetOnLeftPosChanged(free);
    else
      view->SetOnTopRecordIndexChanged(free);
    c.act(*this);
    EXPECT_TRUE(freed);
    Application->ProcessMessages();
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The mouse on the header and the indicator: clicks, sizing
// ---------------------------------------------------------------------------

struct TableControllerMouse : TableControllerKeys {
  void SetUp() override {
    TableControllerKeys::SetUp();
    view->FilterRow()->SetVisible(false);
    view->NewItemRow()->SetVisible(false);
    for (int i = 0; i < view->ColumnCount(); ++i) {
      view->Columns(i)->SetCaption("Spalte " + IntToStr(i));
      view->Columns(i)->SetWidth(100);
    }
    Layout();
  }
  void Layout() {
    grid->LayoutChanged();
    Application->ProcessMessages();
  }
  TkvGridSite* Site() const { return view->GetSite(); }
  TRect HeaderCell(int AIndex) const { return Info()->GetHeaderPart()->GetItem(AIndex)->Bounds(); }
  // A message of the left button at P (site coordinates), the cursor moved there first.
  void Mouse(UINT AMessage, const TPoint& P, WPARAM AKeys = MK_LBUTTON) {
    const TPoint s = Site()->ClientToScreen(P);
    SetCursorPos(s.X, s.Y);
    Site()->Perform(AMessage, AKeys, MAKELPARAM(P.X, P.Y));
  }
  // Pressed at AFrom, moved in two steps to ATo and released there.
  void Drag(const TPoint& AFrom, const TPoint& ATo) {
    Mouse(WM_LBUTTONDOWN, AFrom);
    Mouse(WM_MOUSEMOVE, TPoint((AFrom.X + ATo.X) / 2, (AFrom.Y + ATo.Y) / 2));
    Mouse(WM_MOUSEMOVE, ATo);
    Mouse(WM_LBUTTONUP, ATo, 0);
    Application->ProcessMessages();
  }
  // "<column><+|->" for each sorted column.
  String Sorting() const {
    String text;
    for (int i = 0; i < view->SortedItemCount(); ++i)
      text += IntToStr(view->SortedItems(i)->Index()) + (view->SortedItems(i)->SortOrder() == soAscending ? "+" : "-");
    return text;
  }
};

// A release inside the drag square of the press sorts by the column; a
// release further away, a double click or the right button does not. The
// header shows pressed from the press to the release.
TEST_F(TableControllerMouse, AHeaderClickedWithTheMouseSortsByItsColumn) {
  view->OptionsCustomize()->SetColumnMoving(false);
  struct Case {
    const char* what;
    TPoint move;
    const char* expected;
  } cases[] = {
      {"released where pressed", TPoint(0, 0), "1+"},
      {"released within the drag square", TPoint(2, 1), "1-"},
      {"released beyond it", TPoint(30, 0), "1-"},
  };
  const TRect cell = HeaderCell(1);
  const TPoint press(cell.Left + 20, (cell.Top + cell.Bottom) / 2);
  for (const Case& c : cases) {
    Mouse(WM_LBUTTONDOWN, press);
    EXPECT_EQ(Controller()->PressedColumn(), view->Columns(1)) << c.what;
    EXPECT_TRUE(Info()->GetHeaderPart()->GetItem(1)->IsPressed()) << c.what;
    Mouse(WM_MOUSEMOVE, press + c.move);
    Mouse(WM_LBUTTONUP, press + c.move, 0);
    EXPECT_EQ(Controller()->PressedColumn(), nullptr) << c.what;
    EXPECT_EQ(Sorting(), c.expected) << c.what;
  }
  Mouse(WM_LBUTTONDBLCLK, press);
  Mouse(WM_LBUTTONUP, press, 0);
  EXPECT_EQ(Sorting(), "1-") << "a double click";
  Mouse(WM_RBUTTONDOWN, press, MK_RBUTTON);
  EXPECT_EQ(Controller()->PressedColumn(), nullptr) << "the right button";
  Mouse(WM_RBUTTONUP, press, 0);
  EXPECT_EQ(Sorting(), "1-");
  // Cancelling the mouse mode lets the header go.
  Mouse(WM_LBUTTONDOWN, press);
  Site()->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_EQ(Controller()->PressedColumn(), nullptr);
  Mouse(WM_LBUTTONUP, press, 0);
  EXPECT_EQ(Sorting(), "1-");
}

// The edge at a header's right sizes its column: the line follows the mouse
// and the release sets the width and fires OnColumnSizeChanged once;
// Escape cancels. Automatic widths keep the width within what the other
// columns leave.
TEST_F(TableControllerMouse, AHeadersEdgeDraggedSizesItsColumn) {
  std::vector<TkvGridColumn*> sized;
  view->SetOnColumnSizeChanged(TkvGridColumnEvent::Function(
      [&](TkvGridTableView*, TkvGridColumn* AColumn) { sized.push_back(AColumn); }, &sized));
  TRect cell = HeaderCell(0);
  const TPoint edge(cell.Right - 1, (cell.Top + cell.Bottom) / 2);
  EXPECT_EQ(Controller()->GetCursor(edge.X, edge.Y), crkvHorzSize);
  const int before = view->Columns(0)->Width();

  Mouse(WM_LBUTTONDOWN, edge);
  Mouse(WM_MOUSEMOVE, edge + TPoint(15, 0));
  Mouse(WM_MOUSEMOVE, edge + TPoint(30, 3));
  auto* sizing = dynamic_cast<TkvGridColumnHorzSizingObject*>(Controller()->DragAndDropObject());
  ASSERT_NE(sizing, nullptr);
  EXPECT_EQ(sizing->CurrentSize(), sizing->StartSize() + 30);
  ASSERT_NE(sizing->SizingMark(), nullptr);
  EXPECT_TRUE(sizing->SizingMark()->Visible());
  const TRect mark = sizing->SizingMark()->BoundsRect();
  const TPoint origin = Site()->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(mark.Left - origin.X, cell.Left + sizing->StartSize() + 30 - 1) << "the new right edge";
  EXPECT_EQ(mark.Width(), 1);
  EXPECT_EQ(mark.Top - origin.Y, Info()->GetHeaderPart()->Bounds().Top);
  Mouse(WM_LBUTTONUP, edge + TPoint(30, 3), 0);
  EXPECT_EQ(Controller()->DragAndDropObject(), nullptr);
  EXPECT_EQ(view->Columns(0)->Width(), before + 30);
  EXPECT_EQ(sized, std::vector<TkvGridColumn*>{view->Columns(0)});
  EXPECT_EQ(Sorting(), "") << "sizing is no click";

  // Escape ends the sizing with nothing changed.
  Layout();
  cell = HeaderCell(0);
  const TPoint edge2(cell.Right - 1, edge.Y);
  Mouse(WM_LBUTTONDOWN, edge2);
  Mouse(WM_MOUSEMOVE, edge2 + TPoint(-20, 0));
  ASSERT_NE(Controller()->DragAndDropObject(), nullptr);
  Site()->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  Mouse(WM_LBUTTONUP, edge2 + TPoint(-20, 0), 0);
  EXPECT_EQ(view->Columns(0)->Width(), before + 30);
  EXPECT_EQ(sized.size(), 1u);

  // With automatic widths the middle column cannot take what the last needs.
  view->OptionsView()->SetColumnAutoWidth(true);
  Layout();
  TkvGridColumnHeaderViewInfo* middle = Info()->GetHeaderPart()->GetItem(1);
  const int limit = middle->GetMaxWidth();
  cell = middle->Bounds();
  Drag(TPoint(cell.Right - 1, edge.Y), TPoint(cell.Right + 1000, edge.Y));
  EXPECT_EQ(view->Columns(1)->Width(), limit);
  EXPECT_EQ(HeaderCell(0).Width(), Info()->GetHeaderPart()->GetItem(0)->Bounds().Width());
}

// The indicator's edge below a row sizes every data row; a double click on
// it gives the rows their font's height again.
TEST_F(TableControllerMouse, ARowsEdgeDraggedSizesTheDataRows) {
  view->OptionsView()->SetIndicator(true);
  view->OptionsCustomize()->SetDataRowSizing(true);
  Layout();
  TkvCustomGridRecordViewInfo* row = Info()->RecordsViewInfo()->GetRecordViewInfoOf(Data()->GetRecordChecked(0));
  ASSERT_NE(row, nullptr);
  const int height = row->Bounds().Height();
  const TPoint edge(Info()->IndicatorViewInfo()->Bounds().Left + 3, row->Bounds().Bottom);
  EXPECT_EQ(Controller()->GetCursor(edge.X, edge.Y), crkvVertSize);
  Mouse(WM_LBUTTONDOWN, edge);
  Mouse(WM_MOUSEMOVE, edge + TPoint(0, 6));
  Mouse(WM_MOUSEMOVE, edge + TPoint(1, 12));
  auto* sizing = dynamic_cast<TkvGridRowSizingObject*>(Controller()->DragAndDropObject());
  ASSERT_NE(sizing, nullptr);
  EXPECT_EQ(sizing->StartSize(), height);
  const TRect mark = sizing->SizingMark()->BoundsRect();
  const TPoint origin = Site()->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(mark.Top - origin.Y, row->Bounds().Top + height + 12 - 1);
  EXPECT_EQ(mark.Height(), 1);
  Mouse(WM_LBUTTONUP, edge + TPoint(1, 12), 0);
  Layout();
  for (int r = 0; r < 3; ++r) {
    TkvCustomGridRecordViewInfo* each = Info()->RecordsViewInfo()->GetRecordViewInfoOf(Data()->GetRecordChecked(r));
    ASSERT_NE(each, nullptr);
    EXPECT_EQ(each->Bounds().Height(), height + 12) << r;
  }
  EXPECT_NE(view->OptionsView()->DataRowHeight(), 0);
  row = Info()->RecordsViewInfo()->GetRecordViewInfoOf(Data()->GetRecordChecked(0));
  const TPoint edge2(edge.X, row->Bounds().Bottom);
  Mouse(WM_LBUTTONDOWN, edge2);
  Mouse(WM_LBUTTONUP, edge2, 0);
  Mouse(WM_LBUTTONDBLCLK, edge2);
  Mouse(WM_LBUTTONUP, edge2, 0);
  EXPECT_EQ(view->OptionsView()->DataRowHeight(), 0);
}

// A handler that frees the grid when a column was sized or its header
// pressed ends the mouse's call with nothing of the view touched.
// While a cell is edited a click on the navigator leaves the focus in the
// edit control; a click on a cell, or on the navigator with nothing edited,
// focuses the site.
TEST_F(TableControllerMouse, AClickOnTheNavigatorLeavesTheFocusInTheEditControl) {
  for (int i = 0; i < view->ColumnCount(); ++i) view->Columns(i)->SetWidth(200);
  view->OptionsView()->SetNavigator(true);
  Layout();
  const TRect navigator = Info()->NavigatorArea();
  ASSERT_FALSE(navigator.IsEmpty());
  const TPoint onNavigator(navigator.Left + 1, navigator.Bottom - 2);
  ASSERT_EQ(Info()->GetHitTestAt(onNavigator.X, onNavigator.Y)->GetHitTestCode(), kvghtNavigator);
  TkvCustomGridRecordViewInfo* row = Info()->RecordsViewInfo()->Items(1);
  const TPoint onCell(row->Bounds().Left + 250, row->Bounds().Top + 3);
  EXPECT_TRUE(Controller()->ClickFocusesAt(onNavigator.X, onNavigator.Y)) << "nothing edited";
  Controller()->SetFocusedRecordIndex(1);
  view->SetFocusedItem(view->VisibleItems(0));
  Controller()->EditingController()->ShowEdit(nullptr);
  Application->ProcessMessages();
  TkvCustomEdit* edit = Controller()->EditingController()->Edit();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->IsFocused());
  EXPECT_FALSE(Controller()->ClickFocusesAt(onNavigator.X, onNavigator.Y));
  EXPECT_TRUE(Controller()->ClickFocusesAt(onCell.X, onCell.Y));
  Mouse(WM_LBUTTONDOWN, onNavigator);
  Mouse(WM_LBUTTONUP, onNavigator, 0);
  Application->ProcessMessages();
  EXPECT_TRUE(Controller()->EditingController()->IsEditing());
  EXPECT_TRUE(edit->IsFocused()) << "the press on the navigator kept the focus";
}

// A press whose cell handling raises still selects; the error reaches the
// user as every error of the message loop does, and nothing stays captured
// or pressed.
TEST_F(TableControllerMouse, APressWhoseCellHandlingRaisesLeavesNothingCapturedOrPressed) {
  view->OptionsSelection()->SetMultiSelect(true);
  view->OptionsBehavior()->SetPullFocusing(true);
  Controller()->SetFocusedRecordIndex(0);
  view->DataController()->ClearSelection();
  view->SetOnFocusedRecordChanged(TkvGridFocusedRecordChangedEvent::Function(
      [](TkvCustomGridTableView*, TkvCustomGridRecord*, TkvCustomGridRecord*, bool) {
        throw Exception("Kein Wechsel");
      },
      this));
  presenter.ClearRequests();
  TkvCustomGridRecordViewInfo* row = Info()->RecordsViewInfo()->Items(2);
  const TPoint p(row->Bounds().Left + 150, row->Bounds().Top + 3);
  const TPoint s = Site()->ClientToScreen(p);
  SetCursorPos(s.X, s.Y);
  PostMessage(Site()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  Application->ProcessMessages();
  ASSERT_EQ(presenter.Requests().size(), 1u);
  EXPECT_EQ(presenter.Requests()[0].Text, "Kein Wechsel.");
  EXPECT_EQ(Focused(), "2");
  EXPECT_EQ(view->DataController()->GetSelectedCount(), 1);
  EXPECT_TRUE(view->DataController()->IsRowSelected(2)) << "the selection part ran";
  EXPECT_EQ(GetCapture(), HWND(nullptr));
  EXPECT_FALSE(Controller()->PullFocusingActive());
  EXPECT_EQ(Controller()->PressedCell(), nullptr);
  for (int i = 0; i < Info()->RecordsViewInfo()->Count(); ++i)
    EXPECT_NE(Info()->RecordsViewInfo()->Items(i)->State(), gcsPressed) << i;
  // Moving the mouse afterwards drags no focus along.
  view->SetOnFocusedRecordChanged(TkvGridFocusedRecordChangedEvent());
  TkvCustomGridRecordViewInfo* below = Info()->RecordsViewInfo()->Items(4);
  Mouse(WM_MOUSEMOVE, TPoint(p.X, below->Bounds().Top + 3), 0);
  Application->ProcessMessages();
  EXPECT_EQ(Focused(), "2");
}

TEST_F(TableControllerMouse, AHandlerFreeingTheGridEndsTheMousesCall) {
  const TRect cell = HeaderCell(0);
  const TPoint edge(cell.Right - 1, (cell.Top + cell.Bottom) / 2);
  TWeakRef<TkvGrid> alive(grid);
  view->SetOnColumnSizeChanged(TkvGridColumnEvent::Function(
      [&](TkvGridTableView*, TkvGridColumn*) { delete grid; }, &alive));
  Drag(edge, edge + TPoint(30, 0));
  EXPECT_FALSE(alive);

  delete form;
  SetUp();
  view->OptionsCustomize()->SetColumnMoving(false);
  alive = grid;
  view->SetOnColumnHeaderClick(TkvGridColumnEvent::Function(
      [&](TkvGridTableView*, TkvGridColumn*) { delete grid; }, &alive));
  const TRect header = HeaderCell(1);
  Mouse(WM_LBUTTONDOWN, TPoint(header.Left + 10, header.Top + 3));
  EXPECT_FALSE(alive);
  Application->ProcessMessages();
}


// ---------------------------------------------------------------------------
// Moving column headers with the mouse
// ---------------------------------------------------------------------------

struct TableColumnMoving : TableControllerMouse {
  std::vector<String> moved;
  void SetUp() override {
    TableControllerMouse::SetUp();
    for (int i = 0; i < view->ColumnCount(); ++i) view->Columns(i)->SetCaption(String(1, char('A' + i)));
    view->SetOnColumnPosChanged(TkvGridColumnEvent::Function(
        [this](TkvGridTableView*, TkvGridColumn* AColumn) { moved.push_back(AColumn->Caption()); }, &moved));
    Layout();
  }
  TkvGridColumnContainerViewInfo* GroupByBox() const {
    return static_cast<TkvGridColumnContainerViewInfo*>(Info()->GroupByBoxViewInfo());
  }
  // The visible columns, then "|" and the grouped ones.
  String Columns() const {
    String text;
    for (int i = 0; i < view->VisibleColumnCount(); ++i) text += view->VisibleColumns(i)->Caption();
    text += "|";
    for (int i = 0; i < view->GroupedColumnCount(); ++i) text += view->GroupedColumns(i)->Caption();
    return text;
  }
  TPoint HeaderPoint(int AIndex, int AQuarter) const {
    const TRect r = HeaderCell(AIndex);
    return TPoint(r.Left + r.Width() * AQuarter / 4, (r.Top + r.Bottom) / 2);
  }
  TPoint GroupByBoxPoint(int AIndex, int AQuarter) const {
    if (GroupByBox()->Count() == 0) {
      const TRect& box = GroupByBox()->Bounds();
      return TPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
    }
    const TRect r = GroupByBox()->GetItem(AIndex)->Bounds();
    return TPoint(r.Left + r.Width() * AQuarter / 4, (r.Top + r.Bottom) / 2);
  }
  TPoint RowsPoint() const {
    TRect r;
    Info()->GetClientBounds(r);
    return TPoint(r.Left + 20, r.Bottom - 10);
  }
};

// Where a header dragged with the mouse takes its column: the header's
// zones move it, the group-by box groups by it, the rows hide it when
// hiding is allowed; a drop next to itself, or where nothing may change,
// does nothing and fires no event.
TEST_F(TableColumnMoving, AHeaderDraggedMovesGroupsOrHidesItsColumn) {
  enum From { Header, Box };
  enum To { ToHeader, ToBox, ToRows };
  struct Case {
    const char* what;
    From from;
    int index;
    To to;
    int zoneIndex;
    int quarter;
    bool hiding;
    const char* columns;
    const char* event;
  } cases[] = {
      {"just right of itself", Header, 0, ToHeader, 1, 1, false, "ABC|", ""},
      {"onto its own right half", Header, 1, ToHeader, 1, 3, false, "ABC|", ""},
      {"to the end", Header, 0, ToHeader, 2, 3, false, "BCA|", "A"},
      {"to the start", Header, 2, ToHeader, 0, 1, false, "ABC|", "A"},
      {"into the group-by box", Header, 1, ToBox, 0, 2, false, "AC|B", "B"},
      {"from the box to the box: nothing", Box, 0, ToBox, 0, 3, false, "AC|B", ""},
      {"before the first column of the box", Header, 1, ToBox, 0, 1, false, "A|CB", "C"},
      {"out of the box onto the rows: shown again", Box, 0, ToRows, 0, 0, false, "AC|B", "C"},
      {"from the box back into the header", Box, 0, ToHeader, 1, 1, false, "ABC|", "B"},
      {"onto the rows without hiding", Header, 2, ToRows, 0, 0, false, "ABC|", ""},
      {"onto the rows with hiding", Header, 2, ToRows, 0, 0, true, "AB|", "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    moved.clear();
    view->OptionsCustomize()->SetColumnHiding(c.hiding);
    Layout();
    const TPoint from = c.from == Header ? HeaderPoint(c.index, 1) : GroupByBoxPoint(c.index, 1);
    TPoint to = RowsPoint();
    if (c.to == ToHeader) to = HeaderPoint(c.zoneIndex, c.quarter);
    if (c.to == ToBox) to = GroupByBoxPoint(c.zoneIndex, c.quarter);
    Drag(from, to);
    EXPECT_EQ(Columns(), c.columns);
    EXPECT_EQ(moved, c.event[0] ? std::vector<String>{c.event} : std::vector<String>{});
    EXPECT_EQ(Controller()->PressedColumn(), nullptr);
  }
  EXPECT_EQ(Sorting(), "") << "a drag is no click";
}

// The only visible column cannot be hidden by a drag, and a column that
// may not be moved starts no drag at all.
TEST_F(TableColumnMoving, NeitherTheOnlyVisibleColumnNorAFixedOneLeaves) {
  view->OptionsCustomize()->SetColumnHiding(true);
  view->Columns(1)->SetVisible(false);
  view->Columns(2)->SetVisible(false);
  Layout();
  Drag(HeaderPoint(0, 1), RowsPoint());
  EXPECT_EQ(Columns(), "A|");
  EXPECT_TRUE(moved.empty());

  view->Columns(1)->SetVisible(true);
  view->Columns(0)->Options()->SetMoving(false);
  Layout();
  Mouse(WM_LBUTTONDOWN, HeaderPoint(0, 1));
  Mouse(WM_MOUSEMOVE, HeaderPoint(1, 3));
  EXPECT_EQ(Controller()->DragAndDropObject(), nullptr);
  Mouse(WM_LBUTTONUP, HeaderPoint(1, 3), 0);
  EXPECT_EQ(Columns(), "AB|");
}

// While dragged, the arrows stand at the left edge of the header at the
// zone (the right edge of the last one at the end) only where a drop would
// change something; the cursor says whether the column would go.
TEST_F(TableColumnMoving, TheArrowsMarkOnlyPlacesThatChangeSomething) {
  Mouse(WM_LBUTTONDOWN, HeaderPoint(0, 1));
  struct Step {
    TPoint point;
    bool arrows;
    int areaLeft;  // -1: no arrows
  } steps[] = {
      {HeaderPoint(1, 1), false, -1},
      {HeaderPoint(1, 3), true, HeaderCell(2).Left},
      {HeaderPoint(2, 3), true, HeaderCell(2).Right},
  };
  for (const Step& s : steps) {
    Mouse(WM_MOUSEMOVE, s.point);
    auto* moving = dynamic_cast<TkvGridColumnHeaderMovingObject*>(Controller()->DragAndDropObject());
    ASSERT_NE(moving, nullptr);
    EXPECT_EQ(moving->ArrowsVisible(), s.arrows) << s.point.X;
    if (s.areaLeft < 0) continue;
    TRect area;
    moving->GetArrowAreaBounds(1, area);
    EXPECT_EQ(area.Left, s.areaLeft);
    EXPECT_EQ(area.Top, HeaderCell(0).Top);
  }
  Site()->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  Mouse(WM_LBUTTONUP, HeaderPoint(2, 3), 0);
  EXPECT_EQ(Columns(), "ABC|") << "Escape drops nothing";
  EXPECT_TRUE(moved.empty());
}

// The table view's customization form: its "Columns" page lists the hidden
// columns as headers, no higher than the bottom of the view's header; a
// header dragged onto the form hides its column there, an entry dragged
// onto the header shows its column at the place.
TEST_F(TableColumnMoving, TheCustomizationFormTakesAndGivesBackColumns) {
  view->Columns(1)->SetVisible(false);
  Layout();
  Controller()->SetCustomization(true);
  Application->ProcessMessages();
  auto* form = dynamic_cast<TkvGridTableCustomizationForm*>(Controller()->CustomizationForm());
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->ItemsPage(), nullptr);
  EXPECT_EQ(form->ItemsPage()->Caption(), "Columns");
  auto* list = dynamic_cast<TkvGridTableColumnsListBox*>(form->ItemsListBox());
  ASSERT_NE(list, nullptr);
  const auto listed = [&] {
    String text;
    for (int i = 0; i < list->GetItems()->Count(); ++i) text += list->GetItems()->Strings(i);
    return text;
  };
  EXPECT_EQ(listed(), "B");
  TCanvas* canvas = list->InnerListBox()->Canvas();
  canvas->Font()->Assign(list->Font());
  EXPECT_EQ(list->CalcItemHeight(),
            2 * view->GetLookAndFeelPainter()->HeaderBorderWidth() + canvas->TextHeight("Qq") + 4);
  const int headerBottom = Site()->ClientToScreen(TPoint(0, Info()->HeaderViewInfo()->Bounds().Bottom)).Y;
  EXPECT_GE(form->BoundsRect().Top, headerBottom) << "no higher than the header's bottom";

  // A header onto the form: hidden, listed.
  const TRect formRect = form->BoundsRect();
  const TPoint onForm = Site()->ScreenToClient(TPoint(formRect.Left + 20, formRect.Bottom - 20));
  Drag(HeaderPoint(0, 1), onForm);
  EXPECT_EQ(Columns(), "C|");
  EXPECT_EQ(listed(), "AB");
  EXPECT_EQ(moved, std::vector<String>{"A"});

  // The entry of B from the list onto the header's right half: shown after C.
  moved.clear();
  TkvInnerListBox* inner = list->InnerListBox();
  const TRect entry = inner->ItemRect(list->IndexOfItem(view->Columns(1)));
  const TPoint press(entry.Left + 10, (entry.Top + entry.Bottom) / 2);
  TPoint s = inner->ClientToScreen(press);
  SetCursorPos(s.X, s.Y);
  inner->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.X, press.Y));
  s = inner->ClientToScreen(TPoint(press.X - 20, press.Y));
  SetCursorPos(s.X, s.Y);
  inner->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.X - 20, press.Y));
  auto* moving = dynamic_cast<TkvGridColumnHeaderMovingObject*>(Controller()->DragAndDropObject());
  ASSERT_NE(moving, nullptr) << "the entry's drag is the view's move of its column";
  EXPECT_EQ(moving->SourceArea(), ckCustomizationForm);
  EXPECT_FALSE(moving->CanRemove()) << "from the form it goes nowhere but back";
  Mouse(WM_MOUSEMOVE, HeaderPoint(0, 3));
  Mouse(WM_LBUTTONUP, HeaderPoint(0, 3), 0);
  EXPECT_EQ(Columns(), "CB|");
  EXPECT_EQ(listed(), "A");
  EXPECT_EQ(moved, std::vector<String>{"B"});

  Controller()->SetCustomization(false);
  Application->ProcessMessages();
  EXPECT_EQ(Controller()->CustomizationForm(), nullptr);
}

}  // namespace

namespace {

// A master of 30 records with two pattern detail views of one column each;
// the first detail of master record 25 has three records.
struct MasterDetailFocus : GridFormFixture {
  TkvGridTableView* master = nullptr;
  TkvGridTableView* pattern = nullptr;
  TkvGridTableView* secondPattern = nullptr;
  TkvGridLevel* secondLevel = nullptr;
  TManualClock clock;

  void SetUp() override {
    SetClock(&clock);
    MakeGrid(500, 400, TRect(10, 10, 410, 310));
    master = NewComponent<TkvGridTableView>(form);
    master->SetParentComponent(grid);
    pattern = NewComponent<TkvGridTableView>(form);
    pattern->SetParentComponent(grid);
    AddLevel(master);
    auto* detailLevel = new TkvGridLevel(form);
    detailLevel->SetParentComponent(level);
    detailLevel->SetGridView(pattern);
    secondPattern = NewComponent<TkvGridTableView>(form);
    secondPattern->SetParentComponent(grid);
    secondLevel = new TkvGridLevel(form);
    secondLevel->SetParentComponent(level);
    secondLevel->SetGridView(secondPattern);
    for (TkvGridTableView* v : {master, pattern, secondPattern}) NewTextColumn(v);
    master->DataController()->SetRecordCount(30);
    master->DataController()->GetDetailDataController(25, 0)->SetRecordCount(3);
    form->Show();
    grid->LayoutChanged();
    Application->ProcessMessages();
    Row(25)->Expand(false);
    Application->ProcessMessages();
  }
  void TearDown() override {
    GridFormFixture::TearDown();
    SetClock(nullptr);
  }
  TkvGridTableController* MasterController() const {
    return static_cast<TkvGridTableController*>(master->Controller());
  }
  TkvGridMasterDataRow* Row(int AIndex) const {
    return dynamic_cast<TkvGridMasterDataRow*>(master->TableViewData()->GetRecord(AIndex));
  }
  TkvGridTableView* Detail(int AMasterRow = 25) const {
    return dynamic_cast<TkvGridTableView*>(Row(AMasterRow)->ActiveDetailView());
  }
};

// Showing a detail's record shows its master row too, unless the detail
// handles a press of its own meanwhile.
TEST_F(MasterDetailFocus, ADetailsRecordMadeVisibleScrollsTheMasterToItsRow) {
  ASSERT_NE(Detail(), nullptr);
  ASSERT_EQ(MasterController()->TopRecordIndex(), 0);
  Detail()->SetMousePressing(true);
  Detail()->TableController()->MakeRecordVisible(Detail()->TableViewData()->GetRecord(0));
  EXPECT_EQ(MasterController()->TopRecordIndex(), 0) << "a press in the detail scrolls no master";
  Detail()->SetMousePressing(false);
  Detail()->TableController()->MakeRecordVisible(Detail()->TableViewData()->GetRecord(0));
  const int top = MasterController()->TopRecordIndex();
  EXPECT_GT(top, 0);
  EXPECT_LE(top, 25);
  EXPECT_GE(top + master->TableController()->GetPageRecordCount(top, true), 25);
}

// A clone's items stand for the pattern's items of their IDs in a form
// designer, the clone for the pattern; anything else for itself.
TEST_F(MasterDetailFocus, AClonesDesignObjectsAreThePatternsOnes) {
  TkvGridTableView* clone = Detail();
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone, pattern);
  TkvCustomGridController* controller = clone->Controller();
  EXPECT_EQ(controller->GetDesignObject(clone), pattern);
  EXPECT_EQ(controller->GetDesignObject(clone->Columns(0)), pattern->Columns(0));
  EXPECT_EQ(master->Controller()->GetDesignObject(master), master);
  EXPECT_EQ(master->Controller()->GetDesignObject(master->Columns(0)), master->Columns(0));
}

// Everything is on screen while the records fit, and not while the last
// master row's details are cut off below.
TEST_F(MasterDetailFocus, TheContentIsFullyVisibleOnlyWhileEveryRecordShows) {
  EXPECT_FALSE(master->Controller()->IsContentFullyVisible());
  ASSERT_NE(Detail(), nullptr);
  EXPECT_FALSE(Detail()->Controller()->IsContentFullyVisible()) << "off screen with its master row";
  master->DataController()->GetDetailDataController(2, 0)->SetRecordCount(3);
  Row(2)->Expand(false);
  Application->ProcessMessages();
  ASSERT_NE(Detail(2), nullptr);
  EXPECT_TRUE(Detail(2)->Controller()->IsContentFullyVisible());
  master->DataController()->SetRecordCount(3);
  grid->LayoutChanged();
  Application->ProcessMessages();
  EXPECT_TRUE(master->Controller()->IsContentFullyVisible());
}

}  // namespace

namespace {

// A grid operation of the mouse takes the edit control off, accepting what
// was typed.
TEST_F(TableColumnMoving, ADraggedHeaderClosesTheEditorWithItsValue) {
  Controller()->SetFocusedRecordIndex(1);
  view->SetFocusedItem(view->VisibleItems(0));
  view->GetSite()->SetFocus();
  Application->ProcessMessages();
  InputKey(VK_F2, true);
  Application->ProcessMessages();
  InputKey(VK_F2, false);
  Application->ProcessMessages();
  ASSERT_NE(Controller()->EditingController()->Edit(), nullptr);
  InputText("neu");
  Application->ProcessMessages();
  Drag(HeaderPoint(0, 1), HeaderPoint(2, 3));
  EXPECT_FALSE(Controller()->EditingController()->IsEditing());
  EXPECT_EQ(Columns(), "BCA|");
  EXPECT_EQ(VarToStr(view->DataController()->GetValue(1, view->VisibleColumns(2)->Index())), "neu");
  ResetKeyState();
}

}  // namespace

namespace {

// Cells under the mouse: a button of a cell's editor is hot while the mouse
// is over it and only that cell is repainted; a text a cell cuts off shows
// in its hint.
struct TableCellMouse : TableControllerMouse {
  // The mouse's leaving a cell is noticed by a tracking timer.
  TManualClock clock;
  void SetUp() override {
    TableControllerMouse::SetUp();
    SetClock(&clock);
    TkvGridColumn* column = view->Columns(1);
    column->SetPropertiesClass(TkvButtonEditProperties::StaticClass());
    column->Options()->SetShowEditButtons(isebAlways);
    Layout();
  }
  TkvGridTableDataCellViewInfo* CellAt(const TPoint& P) const {
    return dynamic_cast<TkvGridTableDataCellViewInfo*>(Info()->GetHitTestAt(P.X, P.Y)->HitViewInfo());
  }
  TkvGridTableDataCellViewInfo* Cell(int ARow, int AColumn) const {
    TkvCustomGridRecordViewInfo* row = Info()->RecordsViewInfo()->Items(ARow);
    const TRect header = HeaderCell(AColumn);
    return CellAt(TPoint(header.Left + 5, (row->Bounds().Top + row->Bounds().Bottom) / 2));
  }
  // The middle of the cell's first editor button, in site coordinates.
  static TPoint ButtonPoint(TkvGridTableDataCellViewInfo* ACell) {
    const TkvCustomEditViewInfo* info = ACell->EditViewInfo();
    const TRect r = info->ButtonsInfo.at(0)->Bounds;
    return TPoint((r.Left + r.Right) / 2 + info->PaintOffsetX, (r.Top + r.Bottom) / 2 + info->PaintOffsetY);
  }
  void TearDown() override {
    TableControllerMouse::TearDown();
    SetClock(nullptr);
  }
  static int ButtonState(TkvGridTableDataCellViewInfo* ACell) { return ACell->EditViewInfo()->ButtonsInfo.at(0)->State; }
  TRect UpdateRect() const {
    TRect r;
    GetUpdateRect(Site()->Handle(), &r, false);
    return r;
  }
};

TEST_F(TableCellMouse, TheButtonUnderTheMouseIsHotAndOnlyItsCellRepaints) {
  TkvGridTableDataCellViewInfo* cell = Cell(2, 1);
  ASSERT_NE(cell, nullptr);
  ASSERT_FALSE(cell->EditViewInfo()->ButtonsInfo.empty());
  const TPoint button = ButtonPoint(cell);
  const TRect cellBounds = cell->Bounds();
  EXPECT_EQ(ButtonState(cell), TkvEditButtonViewInfo::ebsNormal);
  // Over the cell's text the button stays normal and nothing is repainted.
  Application->ProcessMessages();
  ValidateRect(Site()->Handle(), nullptr);
  Mouse(WM_MOUSEMOVE, TPoint(cellBounds.Left + 3, button.Y), 0);
  EXPECT_EQ(ButtonState(Cell(2, 1)), TkvEditButtonViewInfo::ebsNormal);
  EXPECT_TRUE(UpdateRect().IsEmpty());
  Mouse(WM_MOUSEMOVE, button, 0);
  EXPECT_EQ(ButtonState(Cell(2, 1)), TkvEditButtonViewInfo::ebsHot);
  const TRect repainted = UpdateRect();
  EXPECT_FALSE(repainted.IsEmpty());
  TRect both;
  IntersectRect(both, repainted, cellBounds);
  EXPECT_EQ(both, repainted) << "nothing beyond the cell is repainted";
  // Into the next row's text: the button is normal again.
  Application->ProcessMessages();
  const TRect next = Cell(3, 1)->Bounds();
  Mouse(WM_MOUSEMOVE, TPoint(next.Left + 3, (next.Top + next.Bottom) / 2), 0);
  clock.Advance(200);
  Application->ProcessMessages();
  EXPECT_EQ(ButtonState(Cell(2, 1)), TkvEditButtonViewInfo::ebsNormal);
}

TEST_F(TableCellMouse, ACutOffTextShowsInTheCellsHint) {
  view->OptionsBehavior()->SetCellHints(true);
  TkvCustomDataController* data = view->DataController();
  data->SetValue(1, 0, Variant("Ein viel zu langer Text für die Spalte"));
  Layout();
  TkvCustomGridController* controller = view->Controller();
  struct Case {
    const char* what;
    int row;
    bool hint;
  } cases[] = {{"cut off", 1, true}, {"fits", 0, false}, {"cut off again", 1, true}};
  for (const Case& c : cases) {
    TkvGridTableDataCellViewInfo* cell = Cell(c.row, 0);
    ASSERT_NE(cell, nullptr) << c.what;
    const TPoint p(cell->Bounds().Left + 10, (cell->Bounds().Top + cell->Bounds().Bottom) / 2);
    Mouse(WM_MOUSEMOVE, p, 0);
    ASSERT_TRUE(controller->CanShowHint()) << c.what;
    EXPECT_EQ(controller->HintCellViewInfo() == Cell(c.row, 0), c.hint) << c.what;
    if (c.hint) {
      EXPECT_EQ(controller->HintText(), "Ein viel zu langer Text für die Spalte") << c.what;
    }
  }
  // The column's OnGetCellHint has the last word.
  view->Columns(0)->SetOnGetCellHint(TkvGridGetCellHintEvent::Function(
      [](TkvCustomGridTableItem*, TkvCustomGridRecord* ARecord, TkvGridTableDataCellViewInfo*, const TPoint&,
         String& AText, bool&, TRect&) { AText = ARecord->Index() == 0 ? String("Kurz") : String(); },
      this));
  for (int row : {0, 1}) {
    TkvGridTableDataCellViewInfo* cell = Cell(row, 0);
    Mouse(WM_MOUSEMOVE, TPoint(cell->Bounds().Left + 12, (cell->Bounds().Top + cell->Bounds().Bottom) / 2), 0);
  }
  EXPECT_EQ(controller->HintCellViewInfo(), nullptr) << "the handler took the hint away";
  TkvGridTableDataCellViewInfo* first = Cell(0, 0);
  Mouse(WM_MOUSEMOVE, TPoint(first->Bounds().Left + 14, (first->Bounds().Top + first->Bounds().Bottom) / 2), 0);
  EXPECT_EQ(controller->HintText(), "Kurz");
  // Over the edited cell no hint shows.
  view->Columns(0)->SetOnGetCellHint(TkvGridGetCellHintEvent());
  Controller()->SetFocusedRecordIndex(1);
  view->SetFocusedItem(view->VisibleItems(0));
  Controller()->EditingController()->ShowEdit(nullptr);
  ASSERT_TRUE(Controller()->EditingController()->IsEditing());
  controller->HideHint();
  TkvGridTableDataCellViewInfo* edited = Cell(1, 0);
  Mouse(WM_MOUSEMOVE, TPoint(edited->Bounds().Left + 10, (edited->Bounds().Top + edited->Bounds().Bottom) / 2), 0);
  EXPECT_EQ(controller->HintCellViewInfo(), nullptr);
}

}  // namespace

namespace {

// A drag resting on a tab of a master row's details makes that tab's level
// the row's active detail after the grid's drag-opening wait.
// A detail taking the focus focuses its master row in the master, which
// neither takes the focus back nor scrolls.
TEST_F(MasterDetailFocus, AFocusedDetailFocusesItsMasterRowAndKeepsTheFocus) {
  master->DataController()->GetDetailDataController(2, 0)->SetRecordCount(3);
  Row(2)->Expand(false);
  Application->ProcessMessages();
  MasterController()->SetFocusedRecordIndex(0);
  master->GetSite()->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(grid->FocusedView(), master);
  TkvGridTableView* detail = Detail(2);
  ASSERT_NE(detail, nullptr);
  detail->SetFocused(true);
  Application->ProcessMessages();
  EXPECT_EQ(grid->FocusedView(), detail);
  EXPECT_EQ(master->DataController()->GetFocusedRowIndex(), 2);
  EXPECT_EQ(MasterController()->TopRecordIndex(), 0);
  EXPECT_TRUE(MasterController()->FocusRecordFlag()) << "set again after the master row took the focus";
}

// Alt and a letter reaches the detail tabs of the focused master row, from
// the master view and from the detail shown in that row.
TEST_F(MasterDetailFocus, AltAndALetterSelectsTheFocusedMasterRowsDetailTab) {
  level->Options()->SetDetailTabsPosition(dtpTop);
  level->Items(0)->SetCaption("&Posten");
  secondLevel->SetCaption("&Zahlungen");
  master->DataController()->GetDetailDataController(2, 0)->SetRecordCount(2);
  master->DataController()->GetDetailDataController(2, 1)->SetRecordCount(2);
  Row(2)->Expand(false);
  MasterController()->SetFocusedRecordIndex(2);
  master->GetSite()->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(Row(2)->ActiveDetailIndex(), 0);
  // The tabs of the focused row show their accelerators.
  auto tabs = [this]() -> TkvGridLevelTabControl* {
    auto* rowInfo = dynamic_cast<TkvGridMasterDataRowViewInfo*>(Row(2)->ViewInfo());
    if (!rowInfo || !rowInfo->DetailsSite() || !rowInfo->DetailsSite()->TabsViewInfo()) return nullptr;
    return rowInfo->DetailsSite()->TabsViewInfo()->TabControl();
  };
  ASSERT_NE(tabs(), nullptr);
  EXPECT_EQ(tabs()->Tabs()->GetTab(1)->Caption(), "&Zahlungen");
  struct Step {
    const char* name;
    bool fromDetail;
    char letter;
    bool taken;
    int activeDetail;
  } steps[] = {
      {"no tab has X", false, 'x', false, 0},
      {"Z selects the second tab", false, 'z', true, 1},
      {"P the first again", false, 'p', true, 0},
      {"the detail hands Z to its master row", true, 'z', true, 1},
      {"and a letter of no tab", true, 'x', false, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    TkvCustomGridView* sender = s.fromDetail ? Row(2)->ActiveDetailView() : master;
    ASSERT_NE(sender, nullptr);
    if (s.fromDetail) sender->SetFocused(true);
    Application->ProcessMessages();
    EXPECT_EQ(sender->Controller()->ProcessDialogChar(Word(s.letter)), s.taken);
    Application->ProcessMessages();
    EXPECT_EQ(Row(2)->ActiveDetailIndex(), s.activeDetail);
  }
  // Through the site's message, the character taken goes no further.
  master->GetSite()->SetFocus();
  Application->ProcessMessages();
  TMessage message{CN_SYSCHAR, 'p', 0, 0};
  master->GetSite()->WindowProc(message);
  EXPECT_EQ(message.Msg, 0u);
  Application->ProcessMessages();
  EXPECT_EQ(Row(2)->ActiveDetailIndex(), 0);
  // Another master row's details are not reached.
  MasterController()->SetFocusedRecordIndex(3);
  Application->ProcessMessages();
  EXPECT_FALSE(master->Controller()->ProcessDialogChar('z'));
  EXPECT_EQ(Row(2)->ActiveDetailIndex(), 0);
  ASSERT_NE(tabs(), nullptr);
  EXPECT_FALSE(tabs()->HotkeyCaptions()) << "the row left by the focus shows plain captions";
  EXPECT_EQ(tabs()->Tabs()->GetTab(1)->Caption(), "Zahlungen");
}

TEST_F(MasterDetailFocus, ADragRestingOnAMasterRowsDetailTabOpensIt) {
  level->Options()->SetDetailTabsPosition(dtpTop);
  master->OptionsBehavior()->SetDragOpening(true);
  grid->SetDragOpeningWaitTime(500);
  master->DataController()->GetDetailDataController(2, 1)->SetRecordCount(2);
  Row(2)->Expand(false);
  Application->ProcessMessages();
  auto* rowInfo = dynamic_cast<TkvGridMasterDataRowViewInfo*>(Row(2)->ViewInfo());
  ASSERT_NE(rowInfo, nullptr);
  ASSERT_NE(rowInfo->DetailsSite(), nullptr);
  ASSERT_NE(rowInfo->DetailsSite()->TabsViewInfo(), nullptr);
  TkvGridLevelTabControl* tabs = rowInfo->DetailsSite()->TabsViewInfo()->TabControl();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->Tabs()->Count(), 2);
  const TRect tab = tabs->Tabs()->GetTab(1)->GetBoundsRect();
  const TPoint p = TPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2) + tabs->BoundsRect().TopLeft();
  ASSERT_EQ(Row(2)->ActiveDetailIndex(), 0);
  bool accept = false;
  master->Controller()->DragOver(nullptr, p.X, p.Y, dsDragMove, accept);
  auto* info = dynamic_cast<TkvGridDragOpenInfoMasterDataRowTab*>(grid->Controller()->DragOpenInfo());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->MasterRow(), Row(2));
  EXPECT_EQ(info->TabLevel(), secondLevel);
  // The same tab again keeps the wait going; the rows made anew meanwhile are found again.
  master->Controller()->DragOver(nullptr, p.X, p.Y, dsDragMove, accept);
  EXPECT_EQ(grid->Controller()->DragOpenInfo(), info);
  clock.Advance(499);
  Application->ProcessMessages();
  EXPECT_EQ(Row(2)->ActiveDetailIndex(), 0);
  clock.Advance(1);
  Application->ProcessMessages();
  EXPECT_EQ(Row(2)->ActiveDetailIndex(), 1);
  master->Controller()->EndDrag(nullptr, p.X, p.Y);
  EXPECT_EQ(grid->Controller()->DragOpenInfo(), nullptr);
}

}  // namespace

namespace {

// While the filter row applies on leaving the cell, its text editor offers
// the column's values; the column's own properties keep no such list, and
// applying at once offers none.
TEST_F(FilterRowEditing, LeavingTheCellToApplyTheEditorOffersTheColumnsValues) {
  ASSERT_EQ(view->FilterRow()->ApplyChanges(), fracOnCellExit);
  Open(0);
  auto* properties = dynamic_cast<TkvCustomTextEditProperties*>(Edit()->ActiveProperties());
  ASSERT_NE(properties, nullptr);
  ASSERT_EQ(properties->LookupItems()->Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(properties->LookupItems()->Strings(i), "Wert " + IntToStr(i));
  auto* own = dynamic_cast<TkvCustomTextEditProperties*>(view->Columns(0)->Properties());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->LookupItems()->Count(), 0);
  Key(VK_ESCAPE);
  Key(VK_DOWN);
  // A data row's editor of the same column offers nothing.
  Key(VK_F2);
  ASSERT_NE(Edit(), nullptr);
  EXPECT_NE(Focused(), "filter");
  EXPECT_EQ(dynamic_cast<TkvCustomTextEditProperties*>(Edit()->ActiveProperties())->LookupItems()->Count(), 0);
  Key(VK_ESCAPE);
  view->FilterRow()->SetApplyChanges(fracImmediately);
  Open(0);
  EXPECT_EQ(dynamic_cast<TkvCustomTextEditProperties*>(Edit()->ActiveProperties())->LookupItems()->Count(), 0);
}

}  // namespace

namespace {

TEST_F(TableControllerKeys, TheTrailingWildcardGoesOnAndOffStringsOnly) {
  struct Case {
    const char* what;
    Variant value;
    char32_t wildcard;
    Variant added, removed;
  } cases[] = {
      {"a text", Variant("Wert"), U'%', Variant("Wert%"), Variant("Wert")},
      {"one ending with it", Variant("Wert%"), U'%', Variant("Wert%"), Variant("Wert")},
      {"the wildcard alone", Variant("%"), U'%', Variant("%"), Variant("")},
      {"an empty text", Variant(""), U'%', Variant(""), Variant("")},
      {"a number", Variant(5), U'%', Variant(5), Variant(5)},
      {"Null", Variant::Null(), U'%', Variant::Null(), Variant::Null()},
      {"the filter's own wildcard", Variant("Grüß"), U'§', Variant("Grüß§"), Variant("Grüß")},
      {"another character at the end", Variant("Grüß%"), U'§', Variant("Grüß%§"), Variant("Grüß%")},
  };
  for (const Case& c : cases) {
    view->DataController()->Filter()->SetPercentWildcard(c.wildcard);
    Variant added = c.value;
    Controller()->AddTrailingWildcard(added);
    EXPECT_EQ(VarType(added), VarType(c.added)) << c.what;
    EXPECT_EQ(VarToStr(added), VarToStr(c.added)) << c.what;
    Variant removed = c.added;
    Controller()->RemoveTrailingWildcard(removed);
    EXPECT_EQ(VarType(removed), VarType(c.removed)) << c.what;
    EXPECT_EQ(VarToStr(removed), VarToStr(c.removed)) << c.what;
  }
}

}  // namespace

namespace {

// Moving the focus repaints the row left and the row reached with their new
// looks at once.
TEST_F(TableControllerKeys, TheRowsTheFocusLeavesAndReachesTakeTheirLooksAtOnce) {
  Controller()->SetFocusedRecordIndex(1);
  Application->ProcessMessages();
  auto colour = [this](int ARow) {
    auto* row = dynamic_cast<TkvGridDataRowViewInfo*>(Info()->RecordsViewInfo()->Items(ARow));
    return row ? row->Cells(1)->Params().Color : clNone;
  };
  const TColor focused = colour(1);
  const TColor other = colour(2);
  ASSERT_NE(focused, other);
  Press(VK_DOWN);
  ASSERT_EQ(Focused(), "2");
  EXPECT_EQ(colour(1), other);
  EXPECT_EQ(colour(2), focused);
}

}  // namespace

namespace {

// Fifty records held by a provider that buffers them: the records beyond
// its buffer, and the grid-mode interface when it answers, decide the
// vertical scroll bar and its commands.
struct GridModeScrolling : TableLayoutFixture<TBufferingView> {
  void SetUp() override {
    TableLayoutFixture<TBufferingView>::SetUp();
    Fill(50);
    Layout();
    view->Data()->SetBuffered(true);
    view->GetSite()->SetFocus();
    Application->ProcessMessages();
  }
  TkvGridTableController* Controller() const { return static_cast<TkvGridTableController*>(view->Controller()); }
  TBufferingProvider* Buffer() const { return view->Data()->Buffer(); }
  TkvControlScrollBar* VBar() const { return view->GetSite()->VScrollBar(); }
  // The position reported back.
  int Scroll(TScrollCode ACode, int APos = 0) {
    Controller()->Scroll(sbVertical, ACode, APos);
    Application->ProcessMessages();
    return APos;
  }
  std::vector<String> Asked() { return std::exchange(view->Data()->asked, {}); }
  std::vector<int> Moves() { return std::exchange(Buffer()->moves, {}); }
};

// The interface declines: the records held scroll, with one more on the bar
// at each end the provider has not reached, and the provider moves when the
// top would leave its buffer.
TEST_F(GridModeScrolling, ABufferedProviderShowsTheRecordsBeyondItsBufferOnTheBar) {
  Buffer()->atFirst = false;
  Buffer()->atLast = false;
  Layout();
  Application->ProcessMessages();
  const int visible = Info()->VisibleRecordCount();
  ASSERT_GT(visible, 2);
  EXPECT_EQ(Controller()->GetScrollBarRecordCount(), 52) << "one before, the fifty held, one after";
  EXPECT_EQ(VBar()->Max(), 51);
  EXPECT_EQ(Controller()->GetScrollBarPos(), 1);
  struct Step {
    const char* name;
    TScrollCode code;
    int pos;
    int top;
    std::vector<String> asked;
    std::vector<int> moves;
  } steps[] = {
      {"the thumb dragged moves nothing", scTrack, 20, 0, {}, {}},
      {"the thumb let go", scPosition, 21, 20, {"position 21"}, {}},
      {"a line up", scLineUp, 0, 19, {"records up 1"}, {}},
      {"the top", scTop, 0, 0, {}, {}},
      {"a line up at the top moves the provider", scLineUp, 0, 0, {"records up 1"}, {-1}},
      {"a page up at the top moves it a page", scPageUp, 0, 0, {"page up"}, {-(visible - 1)}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const int reported = Scroll(step.code, step.pos);
    EXPECT_EQ(Controller()->TopRecordIndex(), step.top);
    EXPECT_EQ(reported, step.top + 1);
    EXPECT_EQ(Asked(), step.asked) << "the interface is asked first";
    EXPECT_EQ(Moves(), step.moves);
  }
  // At both ends the bar holds the records alone.
  Buffer()->atFirst = true;
  Buffer()->atLast = true;
  EXPECT_EQ(Controller()->GetScrollBarRecordCount(), 50);
  EXPECT_EQ(Controller()->GetScrollBarPos(), 0);
}

// An interface that answers scrolls instead of the records; it is asked
// only while the provider buffers.
TEST_F(GridModeScrolling, TheGridModeInterfaceScrollsInsteadOfTheRecordsWhenItAnswers) {
  view->Data()->takesScrolls = true;
  view->Data()->scrollBarPos = 7;
  view->Data()->scrollBarRecordCount = 100;
  Layout();
  Application->ProcessMessages();
  EXPECT_EQ(VBar()->Max(), 99);
  EXPECT_EQ(VBar()->Position(), 7);
  struct Step {
    const char* name;
    TScrollCode code;
    int pos;
    const char* asked;
  } steps[] = {
      {"a line down", scLineDown, 0, "records down 1"},
      {"a page down", scPageDown, 0, "page down"},
      {"a page up", scPageUp, 0, "page up"},
      {"the thumb let go", scPosition, 30, "position 30"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(Scroll(step.code, step.pos), 7);
    EXPECT_EQ(Controller()->TopRecordIndex(), 0);
    EXPECT_EQ(Asked(), std::vector<String>{step.asked});
  }
  // PgDn on the last row shown pages through the interface.
  Controller()->SetFocusedRecordIndex(0);
  for (int i = 0; i < 2; ++i) {
    Word key = VK_NEXT;
    Controller()->KeyDown(key, {});
  }
  EXPECT_EQ(Asked(), std::vector<String>{"page down"});
  EXPECT_EQ(Controller()->TopRecordIndex(), 0);

  view->Data()->SetBuffered(false);
  EXPECT_EQ(Scroll(scLineDown), 1) << "the records scroll";
  EXPECT_EQ(Controller()->GetScrollBarRecordCount(), 50);
  EXPECT_TRUE(Asked().empty());
}

}  // namespace
