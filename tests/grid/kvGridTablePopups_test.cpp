// The filter popup of a table view's item on a shown offscreen form: its
// list made from the item's values, single choice closing and filtering,
// both multi-selection modes with the history entries they leave, the
// "Apply Filter" button applying what was checked before the list closed,
// and separators drawn as two lines without a check box; the quick
// customization's list, its drop marks and its descendants' events; a filter
// popup whose values cannot be read leaving its button as before the press.
#include "grid/kvGridTablePopups.h"

#include <gtest/gtest.h>

#include "editors/more/kvButtons.h"
#include "editors/more/kvCheckListBox.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/kvGraphics.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "tests/grid/GridTestPaint.h"
#include "tests/grid/GridTestTableLayout.h"
#include "tests/grid/GridTestTableViews.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

// The filter button the popup drops from.
struct TTestFilterOwner : IkvCustomGridPopupOwner, IkvGridFilterPopupOwner {
  TkvCustomGridTableItem* item = nullptr;
  bool ClosePopupWhenNilOwner() override { return true; }
  void GetOwnerBounds(TRect& R) override { R = TRect(10, 10, 110, 30); }
  void PopupClosed() override {}
  TkvCustomGridTableItem* GetFilterPopupItem() override { return item; }
};

struct FilterPopupFixture : ::testing::Test {
  TForm* form = nullptr;
  TkvGrid* grid = nullptr;
  TTestTableView* view = nullptr;
  TTestItem* item = nullptr;
  TkvGridFilterPopup* popup = nullptr;
  TTestFilterOwner owner;

  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 500, 400);
    grid = new TkvGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 400, 300);
    view = NewTableView(grid, "View");
    item = view->AddTestItem("Name");
    NewLevel(grid->RootLevel(), view);
    TkvCustomDataController* controller = view->DataController();
    const char* names[] = {"b", "a", "c", "a"};
    controller->SetRecordCount(4);
    for (int r = 0; r < 4; ++r) controller->SetValue(r, 0, Variant(String(names[r])));
    form->Show();
    Application->ProcessMessages();
    owner.item = item;
    popup = new TkvGridFilterPopup(view);
    popup->SetModalMode(false);
  }
  void TearDown() override {
    while (OpenPopupCount() > 0) OpenPopup(0)->ClosePopup();
    delete form;
    Application->ProcessMessages();
  }
  void MultiSelect(bool AValue, TkvGridItemFilterPopupApplyChangesMode AMode) {
    view->Filtering()->ItemPopup()->SetMultiSelect(AValue);
    view->Filtering()->ItemPopup()->SetApplyMultiSelectChanges(AMode);
  }
  void Open() {
    popup->SetPopupOwner(&owner);
    popup->Popup();
    Application->ProcessMessages();
  }
  int IndexOf(const String& AText) const { return popup->ListBox()->GetItems()->IndexOf(AText); }
  // The item's conditions' values, in filter order.
  std::vector<String> Conditions() const {
    std::vector<String> values;
    Collect(view->DataController()->Filter()->Root(), values);
    return values;
  }
  static void Collect(TkvFilterCriteriaItemList* AList, std::vector<String>& AValues) {
    for (int i = 0; i < AList->Count(); ++i) {
      TkvCustomFilterCriteriaItem* entry = AList->Items(i);
      if (auto* list = dynamic_cast<TkvFilterCriteriaItemList*>(entry))
        Collect(list, AValues);
      else
        AValues.push_back(static_cast<TkvFilterCriteriaItem*>(entry)->Value().AsString());
    }
  }
  int History() const { return view->Filtering()->MRUItems()->Count(); }
};

TEST_F(FilterPopupFixture, ASingleChoiceClosesFiltersAndEntersTheHistoryExceptTheDialog) {
  MultiSelect(false, fpacImmediately);
  Open();
  ASSERT_TRUE(popup->Visible());
  EXPECT_FALSE(popup->ListBox()->ShowChecks());
  EXPECT_EQ(popup->ApplyButton()->Parent(), nullptr) << "no button without multi-selection";
  const int b = IndexOf("b");
  ASSERT_GE(b, 0);
  EXPECT_EQ(popup->ListBox()->GetItemIndex(), IndexOf("(All)")) << "unfiltered";
  popup->ListBox()->DoAction(b);
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(popup->ListBox()->GetItems()->Count(), 0) << "closing clears the list";
  EXPECT_EQ(Conditions(), std::vector<String>{"b"});
  EXPECT_EQ(History(), 1);

  Open();
  const int current = popup->ListBox()->GetItemIndex();
  ASSERT_GE(current, 0);
  EXPECT_EQ(popup->ListBox()->GetItems()->Strings(current), "b") << "the current condition's entry is current";

  // "(Custom...)" opens the dialog and enters nothing.
  int dialogs = 0;
  view->SetOnFilterDialogShow(TkvGridFilterDialogShowEvent::Function(
      [&](TkvCustomGridTableView*, TkvCustomGridTableItem* AItem, bool& ADone) {
        EXPECT_EQ(AItem, item);
        ++dialogs;
        ADone = true;
      },
      &dialogs));
  popup->ListBox()->DoAction(IndexOf("(Custom...)"));
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(History(), 1);
}

TEST_F(FilterPopupFixture, ImmediateChecksFilterAtOnceAndCloseWithOneHistoryEntry) {
  MultiSelect(true, fpacImmediately);
  Open();
  EXPECT_TRUE(popup->ListBox()->ShowChecks());
  EXPECT_EQ(popup->ApplyButton()->Parent(), nullptr);
  popup->ListBox()->DoAction(IndexOf("a"));
  popup->ListBox()->DoAction(IndexOf("c"));
  EXPECT_TRUE(popup->Visible()) << "checks keep the popup open";
  EXPECT_EQ(Conditions(), (std::vector<String>{"a", "c"}));
  EXPECT_EQ(History(), 0) << "nothing enters while the popup is open";
  popup->ClosePopup();
  EXPECT_EQ(History(), 1);

  // Reopened: the conditions are checked, no entry current; closing unchanged adds nothing.
  Open();
  EXPECT_FALSE(popup->Modified());
  EXPECT_TRUE(popup->ListBox()->IsChecked(IndexOf("a")));
  EXPECT_TRUE(popup->ListBox()->IsChecked(IndexOf("c")));
  EXPECT_EQ(popup->ListBox()->GetItemIndex(), -1);
  popup->ClosePopup();
  EXPECT_EQ(History(), 1);
}

TEST_F(FilterPopupFixture, TheApplyButtonAppliesTheChecksMadeBeforeTheListCloses) {
  MultiSelect(true, fpacOnButtonClick);
  Open();
  TkvButton* button = popup->ApplyButton();
  ASSERT_EQ(button->Parent(), popup);
  EXPECT_EQ(button->Caption(), "Apply Filter");
  EXPECT_EQ(button->Width(), popup->ListBox()->Width());
  EXPECT_EQ(button->Top(), popup->ListBox()->Top() + popup->ListBox()->Height());
  EXPECT_FALSE(button->Enabled()) << "disabled until a check changes";
  popup->ListBox()->DoAction(IndexOf("a"));
  popup->ListBox()->DoAction(IndexOf("b"));
  EXPECT_TRUE(button->Enabled());
  EXPECT_TRUE(Conditions().empty()) << "checks wait for the button";
  button->Click();
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(Conditions(), (std::vector<String>{"a", "b"}));
  EXPECT_EQ(History(), 1);
  TkvGridIndexes left;
  popup->ListBox()->GetCheckedIndexes(left);
  EXPECT_TRUE(left.empty()) << "closing clears the checks with the entries";
}

TEST_F(FilterPopupFixture, CheckBoxesOnlyOnBlanksValuesAndDateRanges) {
  MultiSelect(true, fpacImmediately);
  Open();
  TkvGridFilterValueList* values = popup->ValueList();
  ASSERT_GT(values->GetCount(), 0);
  for (int i = 0; i < values->GetCount(); ++i) {
    const TkvValueListEntryKind kind = values->GetItem(i).Kind;
    const bool check = kind == vlkBlanks || kind == vlkValue || kind == vlkDateRange;
    EXPECT_EQ(popup->ListBox()->ItemHasCheck(i), check) << "entry " << i << " of kind " << int(kind);
  }
}

TEST_F(FilterPopupFixture, ASeparatorIsTwoShadowLinesInTheMiddleOfItsRow) {
  // A recent value puts a separator below it; checks show on the entries
  // that carry one.
  item->DataBinding()->FilterMRUValueItems()->AddValue(Variant(String("a")), "a");
  MultiSelect(false, fpacImmediately);
  Open();
  popup->ListBox()->SetShowChecks(true);
  const int separator = popup->ValueList()->FindFirstOfKind(vlkRecentSeparator);
  ASSERT_GE(separator, 0);
  EXPECT_FALSE(popup->ListBox()->GetShowChecks(separator));
  EXPECT_FALSE(popup->ListBox()->ItemHasCheck(separator));

  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(40, 16);
  TkvCanvas canvas(bitmap->Canvas());
  canvas.SetBrushColor(clWindow);
  popup->ListBox()->DrawItemText(&canvas, separator, TOwnerDrawState(), TRect(0, 0, 40, 16));
  // y = (0 + 16 - 3) div 2 = 6, and 8.
  const TColor shadow = ColorToRGB(clBtnShadow), window = ColorToRGB(clWindow);
  for (int y = 0; y < 16; ++y) {
    const TColor expected = (y == 6 || y == 8) ? shadow : window;
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, y), expected) << "y " << y;
    EXPECT_EQ(bitmap->Canvas()->Pixels(39, y), expected) << "y " << y;
  }
}

// ---------------------------------------------------------------------------
// The filter history popup
// ---------------------------------------------------------------------------

struct MRUPopupFixture : FilterPopupFixture {
  TkvGridFilterMRUItemsPopup* history = nullptr;
  void SetUp() override {
    FilterPopupFixture::SetUp();
    history = new TkvGridFilterMRUItemsPopup(view);
    history->SetModalMode(false);
  }
  // Filters by AValue and enters that filter into the history.
  void Use(const String& AValue) {
    TkvDataFilterCriteria* filter = view->DataController()->Filter();
    filter->Clear();
    filter->AddItem(nullptr, item, coEqual, Variant(AValue), AValue);
    view->Filtering()->AddFilterToHistory(nullptr);
  }
  void OpenHistory() {
    history->SetPopupOwner(&owner);
    history->Popup();
    Application->ProcessMessages();
  }
  // The value of each visible history entry, front first.
  std::vector<String> Visible() const {
    std::vector<String> values;
    TkvGridFilterMRUItems* items = view->Filtering()->MRUItems();
    for (int i = 0; i < items->VisibleCount(); ++i)
      Collect(items->VisibleItems(i)->Filter()->Root(), values);
    return values;
  }
};

TEST_F(MRUPopupFixture, ListsTheVisibleHistoryAndAChosenEntryBecomesTheCurrentFilterInFront) {
  for (const char* value : {"a", "b", "c"}) Use(value);
  view->DataController()->Filter()->Clear();
  ASSERT_EQ(Visible(), (std::vector<String>{"c", "b", "a"}));
  OpenHistory();
  ASSERT_TRUE(history->Visible());
  TkvGridPopupListBox* list = history->ListBox();
  ASSERT_EQ(list->GetItems()->Count(), 3) << "MRUItemsListDropDownCount 0: every visible entry";
  EXPECT_EQ(list->ClientHeight(), 3 * list->GetItemHeight()) << "and every one shows";
  EXPECT_EQ(list->VertPadding(), 2);
  EXPECT_EQ(history->GetTextOffset(), list->LeftPadding());
  String caption;
  view->Filtering()->MRUItems()->VisibleItems(1)->GetCaption(caption);
  EXPECT_EQ(list->GetItems()->Strings(1), caption);

  list->DoAction(1);
  EXPECT_FALSE(history->Visible());
  EXPECT_EQ(Conditions(), std::vector<String>{"b"}) << "the chosen filter is the current one";
  EXPECT_EQ(view->Filtering()->MRUItems()->Count(), 3) << "moved, not added";
  EXPECT_EQ(Visible(), (std::vector<String>{"c", "a"})) << "the current filter is not offered";

  view->FilterBox()->SetMRUItemsListDropDownCount(1);
  OpenHistory();
  EXPECT_EQ(history->ListBox()->GetItems()->Count(), 2);
  EXPECT_EQ(history->ListBox()->ClientHeight(), history->ListBox()->GetItemHeight()) << "one row shows";
  history->ClosePopup();
  view->DataController()->Filter()->Clear();
  EXPECT_EQ(Visible().front(), "b") << "the chosen entry went to the front";
}

TEST_F(MRUPopupFixture, AnEntryTheHistoryLetGoOfSinceTheOpeningIsNotApplied) {
  Use("a");
  view->DataController()->Filter()->Clear();
  OpenHistory();
  ASSERT_EQ(history->ListBox()->GetItems()->Count(), 1);
  // The only item goes: its filters go from the history with it.
  view->Filtering()->MRUItems()->Clear();
  history->ListBox()->DoAction(0);
  EXPECT_TRUE(Conditions().empty());
  EXPECT_EQ(History(), 0);
}

// ---------------------------------------------------------------------------
// The quick customization popup
// ---------------------------------------------------------------------------

struct CustomizationPopupFixture : FilterPopupFixture {
  TSystemMetricsService metrics;
  TkvCustomGridItemsCustomizationPopup* quick = nullptr;
  std::vector<TTestItem*> items;

  void SetUp() override {
    metrics.SetMonitors({TMonitorInfo{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true}});
    SetSystemMetricsService(&metrics);
    FilterPopupFixture::SetUp();
    items.push_back(item);
    for (int i = 1; i < 20; ++i) items.push_back(view->AddTestItem("Column" + IntToStr(i)));
    quick = new TkvCustomGridItemsCustomizationPopup(view);
    quick->SetModalMode(false);
  }
  void TearDown() override {
    FilterPopupFixture::TearDown();
    SetSystemMetricsService(nullptr);
  }
  void OpenQuick() {
    if (quick->Visible()) quick->ClosePopup();
    quick->SetPopupOwner(&owner);
    quick->Popup();
    Application->ProcessMessages();
  }
  TkvCheckListBox* List() const { return quick->CheckListBox(); }
  int RowHeight() const { return List()->InnerCheckListBox()->GetItemHeight(); }
  // The items' names in index order.
  std::vector<String> Order() const {
    std::vector<String> names;
    for (int i = 0; i < view->ItemCount(); ++i) names.push_back(view->Items(i)->Name());
    return names;
  }
  // A point of the check list in the upper or lower half of entry AIndex.
  TPoint In(int AIndex, bool ALower) const {
    const TRect r = List()->ItemRect(AIndex);
    return TPoint((r.Left + r.Right) / 2, ALower ? r.Bottom - 2 : r.Top + 1);
  }
  void Drop(const TPoint& P) {
    bool accept = false;
    quick->CheckListBoxDragOver(List(), nullptr, P.X, P.Y, dsDragMove, accept);
    quick->CheckListBoxDragDrop(List(), nullptr, P.X, P.Y);
  }
};

TEST_F(CustomizationPopupFixture, ListsTheOfferedItemsAndAChangedCheckShowsOrHidesItsItem) {
  items[1]->SetVisibleForCustomization(false);
  items[2]->SetVisible(false);
  items[3]->SetAlternateCaption("Third");
  OpenQuick();
  ASSERT_TRUE(quick->Visible());
  TkvCheckListBoxItems* entries = List()->Items();
  ASSERT_EQ(entries->Count(), 19) << "an item not offered for customization is not listed";
  EXPECT_EQ(entries->IndexOfObject(items[1]), -1);
  const int hidden = entries->IndexOfObject(items[2]);
  ASSERT_EQ(hidden, 1) << "in index order";
  EXPECT_EQ(entries->GetItem(hidden)->State(), TkvCheckBoxState::cbsUnchecked);
  EXPECT_EQ(entries->GetItem(0)->State(), TkvCheckBoxState::cbsChecked);
  EXPECT_EQ(entries->GetItem(2)->Text(), "Third") << "the alternate caption before the caption";
  EXPECT_EQ(List()->DragMode(), dmAutomatic) << "items may be moved: entries may be dragged";
  EXPECT_TRUE(List()->InnerCheckListBox()->MultiSelect());

  quick->CheckListBoxClickCheck(List(), 0, TkvCheckBoxState::cbsChecked, TkvCheckBoxState::cbsUnchecked);
  EXPECT_FALSE(item->Visible());
  quick->CheckListBoxClickCheck(List(), hidden, TkvCheckBoxState::cbsUnchecked, TkvCheckBoxState::cbsChecked);
  EXPECT_TRUE(items[2]->Visible());

  Word key = VK_ESCAPE;
  quick->CheckListBoxKeyDown(List(), key, TShiftState());
  EXPECT_FALSE(quick->Visible());
  EXPECT_EQ(entries->Count(), 0) << "closing clears the entries";
  EXPECT_EQ(List()->Columns(), 0);

  view->OptionsCustomize()->SetItemMoving(false);
  OpenQuick();
  EXPECT_EQ(List()->DragMode(), dmManual) << "no reordering without item moving";
  EXPECT_FALSE(List()->InnerCheckListBox()->MultiSelect());
}

TEST_F(CustomizationPopupFixture, DroppedEntriesGoBeforeOrAfterTheEntryByItsHalfKeepingTheirOrder) {
  OpenQuick();
  ASSERT_TRUE(quick->Visible());
  std::vector<String> order = Order();
  struct Case {
    const char* name;
    std::vector<int> selected;
    int at;
    bool lower;
    std::vector<int> moved;  // the old positions now in front, in this order, at `into`
    int into;
  } cases[] = {
      {"upper half: before it", {4}, 1, false, {4}, 1},
      {"lower half: after it", {0}, 1, true, {0}, 1},
      {"several, in list order", {5, 2}, 0, false, {2, 5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    order = Order();
    for (int i = 0; i < List()->Count(); ++i) List()->SetSelected(i, false);
    for (int index : c.selected) List()->SetSelected(index, true);
    Drop(In(c.at, c.lower));
    std::vector<String> expected = order;
    std::vector<String> taken;
    for (int from : c.moved) taken.push_back(order[from]);
    for (const String& name : taken) expected.erase(std::find(expected.begin(), expected.end(), name));
    expected.insert(expected.begin() + c.into, taken.begin(), taken.end());
    EXPECT_EQ(Order(), expected);
    ASSERT_EQ(List()->Count(), 20) << "refilled";
    for (int i = 0; i < List()->Count(); ++i) {
      const bool moved = std::find(taken.begin(), taken.end(), view->Items(i)->Name()) != taken.end();
      EXPECT_EQ(List()->Selected(i), moved) << "entry " << i;
    }
  }

  // Below the last entry: to the end.
  order = Order();
  for (int i = 0; i < List()->Count(); ++i) List()->SetSelected(i, i == 0);
  Drop(In(19, true));
  EXPECT_EQ(Order().back(), order.front());

  // Outside the entries nothing is accepted or moved; leaving takes the mark away.
  bool accept = true;
  quick->CheckListBoxDragOver(List(), nullptr, In(3, false).X, In(3, false).Y, dsDragMove, accept);
  EXPECT_EQ(quick->DropIndex(), 3);
  quick->CheckListBoxDragOver(List(), nullptr, In(3, false).X, In(3, false).Y, dsDragLeave, accept);
  EXPECT_EQ(quick->DropIndex(), -1);
  order = Order();
  quick->CheckListBoxDragOver(List(), nullptr, -5, -5, dsDragMove, accept);
  EXPECT_FALSE(accept);
  quick->CheckListBoxDragDrop(List(), nullptr, -5, -5);
  EXPECT_EQ(Order(), order);
}

// A quick customization of a descendant's own, told of the clicks and
// presses on its list.
class TToldCustomizationPopup : public TkvCustomGridItemsCustomizationPopup {
 public:
  using TkvCustomGridItemsCustomizationPopup::TkvCustomGridItemsCustomizationPopup;
  std::vector<TObject*> clicks;
  std::vector<TPoint> presses;
  void CheckListBoxClick(TObject* Sender) override { clicks.push_back(Sender); }
  void CheckListBoxMouseDown(TObject*, TMouseButton AButton, TShiftState, int X, int Y) override {
    if (AButton == mbLeft) presses.push_back(TPoint(X, Y));
  }
};

TEST_F(CustomizationPopupFixture, ADescendantIsToldOfTheClicksAndPressesOnItsList) {
  auto* told = new TToldCustomizationPopup(view);
  told->SetModalMode(false);
  told->SetPopupOwner(&owner);
  told->Popup();
  Application->ProcessMessages();
  ASSERT_TRUE(told->Visible());
  TkvCheckListBox* list = told->CheckListBox();
  TkvCustomInnerCheckListBox* inner = list->InnerCheckListBox();
  // On the text of the third entry, away from its check.
  const TRect r = inner->ItemRect(2);
  const TPoint at(r.Right - 4, (r.Top + r.Bottom) / 2);
  const TPoint screen = inner->ClientToScreen(at);
  InputMouseMove(screen);
  InputMouseButton(screen, TInputButton::Left, true);
  Application->ProcessMessages();
  InputMouseButton(screen, TInputButton::Left, false);
  Application->ProcessMessages();
  EXPECT_EQ(told->presses, std::vector<TPoint>{TPoint(at.X + inner->Left(), at.Y + inner->Top())})
      << "in the check list's coordinates";
  EXPECT_EQ(told->clicks, std::vector<TObject*>{list});
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_TRUE(items[2]->Visible()) << "a click beside the check changes nothing";
  told->ClosePopup();
}

TEST_F(CustomizationPopupFixture, TheDropMarksStandInsideTheListAtTheDropIndexAndGoWithoutARepaint) {
  for (TTestItem* each : items) each->SetCaption("Spalte " + each->Name());
  OpenQuick();
  ASSERT_TRUE(quick->Visible());
  TkvCustomInnerCheckListBox* inner = List()->InnerCheckListBox();
  ASSERT_EQ(List()->Columns(), 0);
  const int width = inner->ClientWidth();
  // Named pixels of both arrows at the top edge of entry AIndex: the
  // right-pointing one moved in from the left edge by its width + 1 (its
  // box x 1 to 9), the left-pointing one in from the right edge (x width - 11
  // to width - 3), both 11 high around that edge, the lower edge of the
  // right-pointing head met by its fill.
  struct Mark {
    int x;
    bool fill;   // inside the arrow, else its outline
    int dy = 0;  // rows below the edge
  };
  const Mark marks[] = {
      {2, true},           // the right-pointing arrow's shaft
      {6, true},           // its head
      {1, false},          // its shaft's left end
      {9, false},          // its tip
      {8, true},           // its head right next to the tip
      {7, true, 1},        // and beside the lower edge one row down
      {8, false, 1},       // that lower edge
      {width - 4, true},   // the left-pointing arrow's shaft
      {width - 8, true},   // its head
      {width - 3, false},  // its shaft's right end
      {width - 11, false}, // its tip
  };
  auto edge = [&](int AIndex) { return inner->ItemRect(AIndex).Top; };
  HDC dc = GetDC(inner->Handle());
  auto pixels = [&](int AIndex) {
    std::vector<COLORREF> values;
    for (const Mark& m : marks) values.push_back(GetPixel(dc, m.x, edge(AIndex) + m.dy));
    return values;
  };
  Application->ProcessMessages();
  const std::vector<COLORREF> plain3 = pixels(3), plain6 = pixels(6);
  // A pixel far from the marks: a repaint of the whole list would take it.
  const TPoint far(width / 2, (inner->ItemRect(12).Top + inner->ItemRect(12).Bottom) / 2);
  SetPixel(dc, far.X, far.Y, ColorToRGB(clFuchsia));
  auto dragOver = [&](int AEntry, TDragState AState = dsDragMove) {
    const TPoint p = In(AEntry, false);
    bool accept = false;
    quick->CheckListBoxDragOver(List(), nullptr, p.X, p.Y, AState, accept);
  };

  dragOver(3);
  ASSERT_EQ(quick->DropIndex(), 3);
  for (const Mark& m : marks)
    EXPECT_EQ(GetPixel(dc, m.x, edge(3) + m.dy), ColorToRGB(m.fill ? clLime : clBlack))
        << "x " << m.x << " dy " << m.dy;

  dragOver(6);
  ASSERT_EQ(quick->DropIndex(), 6);
  EXPECT_EQ(pixels(3), plain3) << "the marks left entry 3 as it was";
  for (const Mark& m : marks)
    EXPECT_EQ(GetPixel(dc, m.x, edge(6) + m.dy), ColorToRGB(m.fill ? clLime : clBlack))
        << "x " << m.x << " dy " << m.dy;

  dragOver(6, dsDragLeave);
  EXPECT_EQ(quick->DropIndex(), -1);
  EXPECT_EQ(pixels(6), plain6);
  EXPECT_EQ(GetPixel(dc, far.X, far.Y), ColorToRGB(clFuchsia)) << "only the marks' places were painted again";
  ReleaseDC(inner->Handle(), dc);
}

struct FitCase {
  const char* name;
  int rowsBelow;   // rows of the work area below the owner (a few pixels more)
  int widthRight;  // the work area's width right of the owner's left edge, in list columns
  int minColumns, maxColumns;
  bool fitsBelow;
  bool scrollsHorizontally;
};

TEST_F(CustomizationPopupFixture, TheListTakesTheColumnsTheWorkAreaNeedsAndEndsAtOneRowEach) {
  OpenQuick();
  const int row = RowHeight(), column = quick->GetCheckListBoxColumnWidth();
  TRect owner;
  quick->GetOwnerScreenBounds(owner);
  quick->ClosePopup();
  const FitCase cases[] = {
      {"every row fits: one column", 24, 30, 0, 1, true, false},
      {"seven rows: three columns or more", 7, 30, 3, 7, true, false},
      {"lower than one row: one row per column, no more", 0, 30, 20, 20, false, false},
      {"too narrow: the columns that fit, scrolling sideways", 7, 2, 1, 2, false, true},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Hardly any room above the owner or left of it: the popup stays below
    // it and cannot move left to fit.
    const TRect area(owner.Left - 4, owner.Top - 4, owner.Left + c.widthRight * column + 4,
                     owner.Bottom + c.rowsBelow * row + 4);
    metrics.SetMonitors({TMonitorInfo{TRect(0, 0, 4096, 4096), area, true}});
    OpenQuick();
    ASSERT_TRUE(quick->Visible());
    const int columns = List()->Columns();
    EXPECT_GE(columns, c.minColumns);
    EXPECT_LE(columns, c.maxColumns);
    if (c.fitsBelow) {
      EXPECT_LE(quick->Top() + quick->Height(), area.Bottom) << "it fits below";
    }
    if (c.scrollsHorizontally) {
      EXPECT_LE(quick->Left() + quick->Width(), area.Right);
    }
    quick->ClosePopup();
  }
}

TEST_F(CustomizationPopupFixture, AMultiColumnListScrollsNearItsEdgesWhileDragged) {
  metrics.SetMonitors({TMonitorInfo{TRect(0, 0, 2048, 2048), TRect(0, 0, 2000, 250), true}});
  OpenQuick();
  ASSERT_GE(List()->Columns(), 2);
  const int width = List()->ClientWidth();
  const TPoint entry = In(0, false);
  struct Case {
    int x;
    Byte direction;
  } cases[] = {{14, kvcsdLeft}, {15, kvcsdNone}, {width - 15, kvcsdRight}, {width - 16, kvcsdNone}};
  for (const Case& c : cases) {
    bool accept = false;
    quick->CheckListBoxDragOver(List(), nullptr, c.x, entry.Y, dsDragMove, accept);
    if (quick->DropIndex() == -1) continue;  // no entry under that x
    EXPECT_EQ(quick->ScrollDirection(), c.direction) << "x " << c.x;
    EXPECT_EQ(quick->ScrollTimer() != nullptr, c.direction != kvcsdNone) << "x " << c.x;
  }
  quick->CheckListBoxEndDrag(List(), nullptr, 0, 0);
  EXPECT_EQ(quick->ScrollDirection(), kvcsdNone);
  EXPECT_EQ(quick->ScrollTimer(), nullptr);
}

TEST_F(CustomizationPopupFixture, EachTickOfTheScrollTimerMovesAMultiColumnListByAColumn) {
  TManualClock clock;
  SetClock(&clock);
  OpenQuick();
  const int row = RowHeight(), column = quick->GetCheckListBoxColumnWidth();
  TRect owner;
  quick->GetOwnerScreenBounds(owner);
  quick->ClosePopup();
  // Room for seven rows and two columns of the twenty entries: it scrolls sideways.
  metrics.SetMonitors({TMonitorInfo{TRect(0, 0, 4096, 4096),
                                    TRect(owner.Left - 4, owner.Top - 4, owner.Left + 3 * column + 4,
                                          owner.Bottom + 7 * row + 4),
                                    true}});
  OpenQuick();
  ASSERT_GE(List()->Columns(), 2);
  TkvCustomInnerCheckListBox* inner = List()->InnerCheckListBox();
  const int rows = inner->ClientHeight() / RowHeight();
  ASSERT_GT(rows, 0);
  auto dragOverAt = [&](int X, int AEntry) {
    const TRect r = List()->ItemRect(AEntry);
    const TPoint p(X, (r.Top + r.Bottom) / 2);
    const TPoint screen = List()->ClientToScreen(p);
    SetCursorPos(screen.X, screen.Y);
    bool accept = false;
    quick->CheckListBoxDragOver(List(), nullptr, p.X, p.Y, dsDragMove, accept);
  };
  // Near the right edge over an entry of the second column.
  dragOverAt(List()->ClientWidth() - 8, rows);
  ASSERT_EQ(quick->ScrollDirection(), kvcsdRight);
  EXPECT_EQ(List()->TopIndex(), 0);
  clock.Advance(399);
  Application->ProcessMessages();
  EXPECT_EQ(List()->TopIndex(), 0) << "not before 400 ms";
  clock.Advance(1);
  Application->ProcessMessages();
  const int scrolled = List()->TopIndex();
  EXPECT_GT(scrolled, 0) << "a tick to the right moves the list by a column";
  // Near the left edge: back.
  dragOverAt(6, scrolled);
  ASSERT_EQ(quick->ScrollDirection(), kvcsdLeft);
  clock.Advance(400);
  Application->ProcessMessages();
  EXPECT_LT(List()->TopIndex(), scrolled) << "a tick to the left moves it back";
  quick->CheckListBoxEndDrag(List(), nullptr, 0, 0);
  EXPECT_EQ(quick->ScrollTimer(), nullptr);
  quick->ClosePopup();
  SetClock(nullptr);
}

TEST_F(CustomizationPopupFixture, TheBaseAsksItsDescendantsAndRaisesTheAbstractError) {
  auto* base = new TkvCustomGridCustomizationPopup(view);
  EXPECT_THROW(base->GetDropDownCount(), EAbstractError);
  EXPECT_THROW(base->SupportsReordering(), EAbstractError);
  EXPECT_THROW(base->AddCheckListBoxItems(), EAbstractError);
  EXPECT_THROW(base->GetItemIndex(item), EAbstractError);
}

// ---------------------------------------------------------------------------
// The table view's controller and the cells that drop its popups
// ---------------------------------------------------------------------------

struct PopupHookupFixture : TableLayoutFixture<> {
  TkvCustomGridTableController* Controller() const { return view->TableController(); }
  void FillNames() {
    const char* names[] = {"b", "a", "c", "a"};
    TkvCustomDataController* data = view->DataController();
    data->SetRecordCount(4);
    for (int r = 0; r < 4; ++r) data->SetValue(r, 0, Variant(String(names[r])));
    Layout();
  }
  void Press(const TRect& R) {
    const TPoint p((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    view->Controller()->MouseMove(TShiftState(), p.X, p.Y);
    view->Controller()->MouseDown(mbLeft, TShiftState{ssLeft}, p.X, p.Y);
    Application->ProcessMessages();
  }
  TkvGridColumnHeaderFilterButtonViewInfo* FilterButton(int AColumn) {
    TkvGridColumnHeaderViewInfo* header = Info()->GetHeaderPart()->GetItem(AColumn);
    return static_cast<TkvGridColumnHeaderFilterButtonViewInfo*>(
        header->FindArea(TkvGridColumnHeaderFilterButtonViewInfo::StaticClass()));
  }
};

TEST_F(PopupHookupFixture, TheControllerMakesEachPopupOnFirstUseAndFreesThemWithItself) {
  view->OptionsView()->SetShowItemFilterButtons(sfbAlways);
  view->OptionsCustomize()->SetItemsQuickCustomization(true);
  FillNames();
  EXPECT_FALSE(Controller()->HasFilterPopup()) << "a layout makes no popup";
  EXPECT_FALSE(Controller()->HasFilterMRUItemsPopup());
  EXPECT_FALSE(Controller()->HasItemsCustomizationPopup());
  TkvGridFilterPopup* filter = Controller()->GetFilterPopup();
  TkvGridFilterMRUItemsPopup* history = Controller()->GetFilterMRUItemsPopup();
  TkvCustomGridItemsCustomizationPopup* quick = Controller()->GetItemsCustomizationPopup();
  EXPECT_TRUE(Controller()->HasFilterPopup());
  EXPECT_EQ(Controller()->GetFilterPopup(), filter) << "reused";
  EXPECT_EQ(Controller()->GetFilterMRUItemsPopup(), history);
  EXPECT_EQ(Controller()->GetItemsCustomizationPopup(), quick);
  EXPECT_EQ(filter->GridView(), view);
  TWeakRef<TkvCustomGridPopup> links[] = {filter, history, quick};
  delete std::exchange(form, nullptr);
  for (const auto& link : links) EXPECT_FALSE(link.Alive()) << "freed with the controller";
}

TEST_F(PopupHookupFixture, TheFilterButtonDropsTheFilterPopupOfItsColumnDown) {
  view->OptionsView()->SetShowItemFilterButtons(sfbAlways);
  view->Filtering()->ItemPopup()->SetMultiSelect(false);
  FillNames();
  Controller()->GetFilterPopup()->SetModalMode(false);
  TkvGridColumnHeaderFilterButtonViewInfo* button = FilterButton(0);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->Visible());
  const TRect header = Info()->GetHeaderPart()->GetItem(0)->Bounds();
  Press(button->Bounds());
  TkvGridFilterPopup* popup = Controller()->GetFilterPopup();
  ASSERT_TRUE(popup->Visible());
  EXPECT_EQ(popup->Item(), name);
  EXPECT_TRUE(Controller()->FilterPopupFromHeader());
  EXPECT_TRUE(view->IsControlFocused()) << "the view counts as focused while its popup shows";
  const TPoint corner = view->GetSite()->ClientToScreen(header.BottomRight());
  EXPECT_EQ(popup->Left() + popup->Width(), corner.X) << "its right edge on the column header's";
  EXPECT_EQ(popup->Top(), corner.Y) << "below the header";
  EXPECT_GE(popup->Width(), header.Width()) << "at least as wide as the header";

  // A new layout while it is open: the new button of the same column takes it over.
  Layout();
  button = FilterButton(0);
  EXPECT_TRUE(popup->Visible());
  EXPECT_EQ(dynamic_cast<TkvGridColumnHeaderFilterButtonViewInfo*>(popup->PopupOwner()), button);
  EXPECT_EQ(button->State(), gcsPressed);

  popup->ListBox()->DoAction(popup->ListBox()->GetItems()->IndexOf("a"));
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(view->IsControlFocused(), grid->IsFocused());
  EXPECT_EQ(view->DataController()->GetFilteredRecordCount(), 2);
  Application->ProcessMessages();
  EXPECT_EQ(FilterButton(0)->State(), gcsNormal);
}

// A chosen value filters the records and, as the earlier filter comes back
// into the history, shows the history's drop-down: the view is laid out
// once for both.
TEST_F(PopupHookupFixture, AChosenValueLaysTheViewOutOnce) {
  view->OptionsView()->SetShowItemFilterButtons(sfbAlways);
  view->Filtering()->ItemPopup()->SetMultiSelect(false);
  FillNames();
  TkvGridFilterPopup* popup = Controller()->GetFilterPopup();
  popup->SetModalMode(false);
  Press(FilterButton(0)->Bounds());
  ASSERT_TRUE(popup->Visible());
  popup->ListBox()->DoAction(popup->ListBox()->GetItems()->IndexOf("b"));
  ASSERT_EQ(view->Filtering()->MRUItems()->VisibleCount(), 0) << "the current filter is not offered";
  int layouts = 0;
  grid->SetOnLayoutChanged(TkvGridLayoutChangedEvent::Function(
      [&](TkvCustomGrid*, TkvCustomGridView*) { ++layouts; }, &layouts));
  Press(FilterButton(0)->Bounds());
  ASSERT_TRUE(popup->Visible());
  layouts = 0;
  popup->ListBox()->DoAction(popup->ListBox()->GetItems()->IndexOf("a"));
  EXPECT_EQ(view->DataController()->GetFilteredRecordCount(), 2);
  EXPECT_EQ(view->Filtering()->MRUItems()->VisibleCount(), 1) << "the filter by b is offered again";
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(Rows()->Count(), 2) << "the rows laid out are those of the filtered records";
  grid->SetOnLayoutChanged(nullptr);
}

TEST_F(PopupHookupFixture, AFilterPopupWhoseValuesCannotBeReadEndsTheHourglassAndLeavesNothingOpen) {
  view->OptionsView()->SetShowItemFilterButtons(sfbAlways);
  view->Filtering()->ItemPopup()->SetMultiSelect(false);
  FillNames();
  TkvGridFilterPopup* popup = Controller()->GetFilterPopup();
  popup->SetModalMode(false);
  bool fails = true;
  TCursor whileReading = crDefault;
  name->SetOnGetFilterValues(TkvGridGetFilterValuesEvent::Function(
      [&](TkvCustomGridTableItem*, TkvFilterValueList*) {
        whileReading = Screen->Cursor();
        if (fails) throw Exception("Die Werte sind nicht lesbar");
      },
      &fails));
  std::vector<String> reports;
  Application->SetOnException(TExceptionEvent::Function(
      [&reports](TObject*, const Exception& E) { reports.push_back(E.Message()); }, &reports));
  const TCursor before = Screen->Cursor();
  // A user's press: the error reaches the event loop, which reports it.
  auto pressAndRelease = [&] {
    const TRect r = FilterButton(0)->Bounds();
    const LPARAM at = MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    HWND site = view->GetSite()->Handle();
    SendMessage(site, WM_MOUSEMOVE, 0, at);
    SendMessage(site, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Application->ProcessMessages();
    SendMessage(site, WM_LBUTTONUP, 0, at);
    Application->ProcessMessages();
  };
  pressAndRelease();
  EXPECT_EQ(whileReading, crHourGlass) << "the values are read under the hourglass";
  EXPECT_EQ(Screen->Cursor(), before) << "and the cursor is back";
  EXPECT_EQ(reports, std::vector<String>{"Die Werte sind nicht lesbar"});
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(OpenPopupCount(), 0);
  EXPECT_EQ(popup->PopupOwner(), nullptr) << "no button holds a popup that never opened";
  EXPECT_EQ(FilterButton(0)->State(), gcsNormal) << "the filter button is not left pressed";
  EXPECT_EQ(GetCapture(), nullptr);

  // Once the values can be read, the same button opens the popup.
  fails = false;
  reports.clear();
  pressAndRelease();
  EXPECT_TRUE(reports.empty());
  ASSERT_TRUE(popup->Visible());
  EXPECT_EQ(popup->Item(), name);
  EXPECT_GE(popup->ListBox()->GetItems()->IndexOf("b"), 0);
  popup->ClosePopup();
  Application->SetOnException(nullptr);
}

TEST_F(PopupHookupFixture, TheIndicatorHeaderDropsTheQuickCustomizationDownOnlyUnderQuickCustomization) {
  FillNames();
  view->OptionsView()->SetIndicator(true);
  Layout();
  TkvGridIndicatorViewInfo* indicator = Info()->GetIndicatorPart();
  ASSERT_GT(indicator->Count(), 0);
  Press(indicator->Items(0)->Bounds());
  EXPECT_FALSE(Controller()->HasItemsCustomizationPopup()) << "no quick customization: no popup";

  view->OptionsCustomize()->SetItemsQuickCustomization(true);
  Layout();
  Controller()->GetItemsCustomizationPopup()->SetModalMode(false);
  indicator = Info()->GetIndicatorPart();
  Press(indicator->Items(0)->Bounds());
  TkvCustomGridItemsCustomizationPopup* quick = Controller()->GetItemsCustomizationPopup();
  ASSERT_TRUE(quick->Visible());
  EXPECT_EQ(quick->CheckListBox()->Count(), 2) << "both columns";
  quick->CheckItem(1, false);
  EXPECT_FALSE(note->Visible());
  EXPECT_TRUE(quick->Visible()) << "a check keeps it open, across the new layout";
  quick->ClosePopup();
}

TEST_F(PopupHookupFixture, TheTableViewsQuickCustomizationListsItsColumnsAndTellsEachChange) {
  FillNames();
  view->OptionsCustomize()->SetItemsQuickCustomization(true);
  TkvGridColumn* third = NewColumn("Third", 60);
  third->SetVisible(false);
  for (int i = 0; i < view->ColumnCount(); ++i) view->Columns(i)->SetCaption(view->Columns(i)->Name());
  Layout();
  std::vector<String> told;
  view->SetOnColumnPosChanged(TkvGridColumnEvent::Function(
      [&told](TkvGridTableView*, TkvGridColumn* AColumn) { told.push_back(AColumn->Name()); }, &told));
  auto* quick = dynamic_cast<TkvGridColumnsCustomizationPopup*>(Controller()->GetItemsCustomizationPopup());
  ASSERT_NE(quick, nullptr) << "the table view's quick customization is the columns popup";
  quick->SetModalMode(false);
  Press(Info()->GetIndicatorPart()->Items(0)->Bounds());
  ASSERT_TRUE(quick->Visible());
  TkvCheckListBoxItems* entries = quick->CheckListBox()->Items();
  ASSERT_EQ(entries->Count(), 3);
  const char* names[] = {"Name", "Note", "Third"};
  const TkvCheckBoxState states[] = {TkvCheckBoxState::cbsChecked, TkvCheckBoxState::cbsChecked,
                                     TkvCheckBoxState::cbsUnchecked};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(entries->GetItemObject(i), view->Columns(i)) << "in column order";
    EXPECT_EQ(entries->GetItem(i)->Text(), names[i]) << "by caption";
    EXPECT_EQ(entries->GetItem(i)->State(), states[i]) << "checked while shown";
  }
  const TRect popupBounds = quick->BoundsRect();
  EXPECT_GE(popupBounds.Height(), quick->CheckListBox()->GetHeightForItems(3)) << "every entry shows";

  // Each check shows or hides its column at once and tells of it.
  quick->CheckListBox()->ToggleItem(2);
  EXPECT_TRUE(third->Visible());
  EXPECT_EQ(told, std::vector<String>{"Third"});
  EXPECT_EQ(Info()->GetHeaderPart()->Count(), 3) << "the header shows it";
  quick->CheckListBox()->ToggleItem(0);
  EXPECT_FALSE(name->Visible());
  EXPECT_EQ(told, (std::vector<String>{"Third", "Name"}));
  EXPECT_EQ(Info()->GetHeaderPart()->Count(), 2);
  EXPECT_TRUE(quick->Visible()) << "the popup stays open";

  // A dragged entry moves its column and tells of it; one dropped where it
  // stands changes nothing and tells nothing.
  told.clear();
  TkvCheckListBox* list = quick->CheckListBox();
  auto dropAt = [&](int AEntry, int ASelected, bool ALower) {
    for (int i = 0; i < list->Count(); ++i) list->SetSelected(i, i == ASelected);
    const TRect r = list->ItemRect(AEntry);
    const TPoint p((r.Left + r.Right) / 2, ALower ? r.Bottom - 2 : r.Top + 1);
    bool accept = false;
    quick->CheckListBoxDragOver(list, nullptr, p.X, p.Y, dsDragMove, accept);
    quick->CheckListBoxDragDrop(list, nullptr, p.X, p.Y);
  };
  dropAt(1, 1, false);
  EXPECT_TRUE(told.empty()) << "before itself: nothing moves";
  EXPECT_EQ(view->Columns(1), note);
  dropAt(0, 2, false);
  EXPECT_EQ(view->Columns(0), third);
  EXPECT_EQ(told, std::vector<String>{"Third"});
  quick->ClosePopup();
}

TEST_F(PopupHookupFixture, AHandlerThatFreesTheGridWhenTheQuickCustomizationChangesAColumnEndsTheCall) {
  FillNames();
  view->OptionsCustomize()->SetItemsQuickCustomization(true);
  Layout();
  view->SetOnColumnPosChanged(TkvGridColumnEvent::Function(
      [this](TkvGridTableView*, TkvGridColumn*) {
        name = note = nullptr;
        delete std::exchange(form, nullptr);
      },
      this));
  TkvCustomGridItemsCustomizationPopup* quick = Controller()->GetItemsCustomizationPopup();
  quick->SetModalMode(false);
  Press(Info()->GetIndicatorPart()->Items(0)->Bounds());
  ASSERT_TRUE(quick->Visible());
  TWeakRef<TkvCustomGridPopup> alive(quick);
  TkvCheckListBox* list = quick->CheckListBox();
  list->SetSelected(1, true);
  const TRect r = list->ItemRect(0);
  bool accept = false;
  quick->CheckListBoxDragOver(list, nullptr, r.Left + 2, r.Top + 1, dsDragMove, accept);
  quick->CheckListBoxDragDrop(list, nullptr, r.Left + 2, r.Top + 1);
  EXPECT_FALSE(alive.Alive()) << "gone with the grid, untouched after";
}

TEST_F(PopupHookupFixture, AColumnThatGoesClosesThePopupsThatListIt) {
  view->OptionsView()->SetShowItemFilterButtons(sfbAlways);
  view->OptionsCustomize()->SetItemsQuickCustomization(true);
  FillNames();
  Controller()->GetFilterPopup()->SetModalMode(false);
  Press(FilterButton(1)->Bounds());
  TkvGridFilterPopup* popup = Controller()->GetFilterPopup();
  ASSERT_TRUE(popup->Visible());
  ASSERT_EQ(popup->Item(), note);
  delete std::exchange(note, nullptr);
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(popup->Item(), nullptr) << "nothing left to filter";

  TkvCustomGridItemsCustomizationPopup* quick = Controller()->GetItemsCustomizationPopup();
  quick->SetModalMode(false);
  Layout();
  Press(Info()->GetIndicatorPart()->Items(0)->Bounds());
  ASSERT_TRUE(quick->Visible());
  delete std::exchange(name, nullptr);
  EXPECT_FALSE(quick->Visible()) << "no entry stands for a column that is gone";
}

TEST_F(PopupHookupFixture, AColumnHiddenByItsCheckLeavesNothingOfItsHeaderOnTheSite) {
  FillNames();
  view->OptionsCustomize()->SetItemsQuickCustomization(true);
  Layout();
  const TRect noteHeader = Info()->GetHeaderPart()->GetItem(1)->Bounds();
  TkvCustomGridItemsCustomizationPopup* quick = Controller()->GetItemsCustomizationPopup();
  quick->SetModalMode(false);
  Press(Info()->GetIndicatorPart()->Items(0)->Bounds());
  quick->CheckListBox()->ToggleItem(1);
  quick->ClosePopup();
  Application->ProcessMessages();
  ASSERT_FALSE(note->Visible());
  ASSERT_EQ(Info()->GetHeaderPart()->Count(), 1);
  TBitmap bitmap;
  PaintSite(view->GetSite(), bitmap);
  // Where the header of the hidden column stood, right of the header that is
  // left, the view's background is painted; nothing stays of what was there.
  const TColorRef background = ColorToRGB(Info()->GetBackgroundColor());
  for (int x : {noteHeader.Left + 2, noteHeader.Right - 2, noteHeader.Right + 20})
    for (int y : {noteHeader.Top + 1, noteHeader.Bottom - 2})
      EXPECT_EQ(PixelAt(bitmap, x, y), background) << x << ", " << y;
}

}  // namespace
