// In-place editing of a table-like view: the edit control shown over the
// focused cell, Enter and Escape in it, the edit control parked while its
// cell is cut by the view's edge and back on its cell at the next paint,
// OnInitEdit at every placement, one edit control for items sharing their
// properties, the edit control's style from the cell, validation refusing or
// freeing the grid, the delayed showing of a click and what the editing
// controller asks of its view.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "editors/kvTextEdit.h"
#include "editors/more/kvEditRepositoryItems.h"
#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridLevel.h"
#include "grid/kvStyles.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/GridTestTableViews.h"

namespace {

using namespace gridtest;

constexpr int kRowHeight = 20;
constexpr int kCellWidth = 80;

int gScrollX = 0;

// A row across the records area with one cell per visible item, each
// kCellWidth wide, moved left by gScrollX as if scrolled horizontally.
class TEditRowViewInfo : public TkvCustomGridRecordViewInfo {
  DECLARE_CLASS(TEditRowViewInfo, TkvCustomGridRecordViewInfo)
 public:
  using TkvCustomGridRecordViewInfo::TkvCustomGridRecordViewInfo;
  std::vector<std::unique_ptr<TkvGridTableDataCellViewInfo>> cells;
  int CalculateHeight() override { return kRowHeight; }
  int CalculateWidth() override {
    TRect r;
    RecordsViewInfo()->GetContentBounds(r);
    return r.Width();
  }
  void Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) override {
    TkvCustomGridRecordViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
    auto* view = static_cast<TkvCustomGridTableView*>(GridView());
    cells.clear();
    for (int i = 0; i < view->VisibleItemCount(); ++i)
      cells.emplace_back(new TkvGridTableDataCellViewInfo(this, view->VisibleItems(i)));
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
      cells[i]->Calculate(Bounds().Left - gScrollX + i * kCellWidth, Bounds().Top, kCellWidth, Bounds().Height());
  }
  void Paint(TkvCanvas* ACanvas) override {
    TkvCustomGridRecordViewInfo::Paint(ACanvas);
    for (const auto& cell : cells) cell->Paint(ACanvas);
  }
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override {
    for (const auto& cell : cells)
      if (cell->Bounds().Contains(P)) return cell->GetHitTest(P);
    return TkvCustomGridRecordViewInfo::GetHitTest(P);
  }
};
IMPLEMENT_CLASS(TEditRowViewInfo)

class TEditRecord : public TTestRecord {
  DECLARE_CLASS(TEditRecord, TTestRecord)
 public:
  using TTestRecord::TTestRecord;
  TClass GetViewInfoClass() override { return TEditRowViewInfo::StaticClass(); }
};
IMPLEMENT_CLASS(TEditRecord)

class TEditViewData : public TkvCustomGridTableViewData {
  DECLARE_CLASS(TEditViewData, TkvCustomGridTableViewData)
 public:
  using TkvCustomGridTableViewData::TkvCustomGridTableViewData;
  TkvCustomGridRecordClass GetRecordClass(const TkvRowInfo&) override { return TEditRecord::StaticClass(); }
};
IMPLEMENT_CLASS(TEditViewData)

class TEditRowsViewInfo : public TkvCustomGridRecordsViewInfo {
  DECLARE_CLASS(TEditRowsViewInfo, TkvCustomGridRecordsViewInfo)
 public:
  using TkvCustomGridRecordsViewInfo::TkvCustomGridRecordsViewInfo;
  void Calculate() override {
    TkvCustomGridRecordsViewInfo::Calculate();
    for (int i = 0; i < MaxRecordCount(); ++i) Items(i)->Calculate(Bounds().Left, Bounds().Top + i * kRowHeight);
  }
  int GetRecordLeftBound(int) override { return Bounds().Left; }
  int GetRecordTopBound(int AIndex) override { return Bounds().Top + AIndex * kRowHeight; }
  int GetItemsOffset(int ARecordCountDelta) override { return -ARecordCountDelta * kRowHeight; }
  void OffsetRecord(int AIndex, int AOffset) override { Items(AIndex)->Offset(0, AOffset); }
};
IMPLEMENT_CLASS(TEditRowsViewInfo)

class TEditViewInfo : public TkvCustomGridTableViewInfo {
  DECLARE_CLASS(TEditViewInfo, TkvCustomGridTableViewInfo)
 public:
  explicit TEditViewInfo(TkvCustomGridView* AGridView)
      : TkvCustomGridTableViewInfo(AGridView, TkvGridSite::StaticClass()) {}
  TkvCustomGridRecordsViewInfoClass GetRecordsViewInfoClass() const override {
    return TEditRowsViewInfo::StaticClass();
  }
  void CalculateContent() override {
    TRect client;
    GetClientBounds(client);
    SetContentBounds(client);
    TkvCustomGridTableViewInfo::CalculateContent();
  }
};
IMPLEMENT_CLASS(TEditViewInfo)

// Notes the keys it gets, and whether the editing controller handed them on.
class TEditController : public TkvCustomGridTableController {
  DECLARE_CLASS(TEditController, TkvCustomGridTableController)
 public:
  using TkvCustomGridTableController::TkvCustomGridTableController;
  struct TKey {
    Word key;
    bool forwarded;
  };
  std::vector<TKey> keys;
  void KeyDown(Word& Key, TShiftState Shift) override {
    keys.push_back({Key, IsEnterForwarding()});
    TkvCustomGridTableController::KeyDown(Key, Shift);
  }
  bool HandedOn(Word AKey) const {
    for (const TKey& k : keys)
      if (k.key == AKey) return true;
    return false;
  }
};
IMPLEMENT_CLASS(TEditController)

TkvGridViewClasses EditViewClasses() {
  TkvGridViewClasses classes = LaidOutTableViewClasses(TEditViewData::StaticClass(), TEditViewInfo::StaticClass());
  classes.Controller = TEditController::StaticClass();
  return classes;
}

class TEditView : public TkvCustomGridTableView {
  DECLARE_CLASS(TEditView, TkvCustomGridTableView)
 public:
  explicit TEditView(TComponent* AOwner) : TkvCustomGridTableView(AOwner, EditViewClasses()) {}
  TkvCustomGridTableItemClass GetItemClass() const override { return TTestItem::StaticClass(); }
  TEditController* Table() const { return static_cast<TEditController*>(Controller()); }
};
IMPLEMENT_CLASS(TEditView)

// A grid 300 pixels wide with three text items over three records; the
// first record and item are focused and the site has the keyboard focus.
struct EditingFixture : ::testing::Test {
  TManualClock clock{45000.0, 1000000};
  TForm* form = nullptr;
  TkvGrid* grid = nullptr;
  TEditView* view = nullptr;
  std::vector<TkvCustomGridTableItem*> items;

  void SetUp() override {
    SetClock(&clock);
    ResetKeyState();
    gScrollX = 0;
    items.clear();
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 500, 300);
    grid = new TkvGrid(form);
    grid->SetParent(form);
    grid->SetBorderStyle(kvcbsNone);
    grid->SetBounds(0, 0, 300, 200);
    view = NewComponent<TEditView>(form);
    view->SetParentComponent(grid);
    auto* level = new TkvGridLevel(form);
    level->SetParentComponent(grid);
    level->SetGridView(view);
    view->OptionsSelection()->SetCellSelect(true);
    for (int i = 0; i < 3; ++i) {
      TkvCustomGridTableItem* item = view->CreateItem();
      item->SetPropertiesClass(TkvTextEditProperties::StaticClass());
      items.push_back(item);
    }
    TkvCustomDataController* data = view->DataController();
    data->BeginUpdate();
    data->SetRecordCount(3);
    for (int r = 0; r < 3; ++r)
      for (int i = 0; i < 3; ++i) data->SetValue(r, i, Variant(String(1, char('a' + i)) + IntToStr(r)));
    data->EndUpdate();
    form->Show();
    grid->LayoutChanged();
    Pump();
    Controller()->SetFocusedRecordIndex(0);
    view->SetFocusedItem(items[0]);
    Site()->SetFocus();
    Pump();
  }
  void TearDown() override {
    delete form;
    Pump();
    ResetKeyState();
    SetClock(nullptr);
  }

  static void Pump() { Application->ProcessMessages(); }
  static void Key(Word vk) {
    InputKey(vk, true);
    Pump();
    InputKey(vk, false);
    Pump();
  }
  static void Type(const String& AText) {
    InputText(AText);
    Pump();
  }
  void Tick(UInt64 ms) {
    clock.Advance(ms);
    ProcessTimers();
    Pump();
  }
  TEditController* Controller() const { return view->Table(); }
  TkvGridEditingController* Editing() const { return Controller()->EditingController(); }
  TkvGridSite* Site() const { return view->GetSite(); }
  TkvCustomTextEdit* Edit() const { return dynamic_cast<TkvCustomTextEdit*>(Editing()->Edit()); }
  String Value(int ARecord, int AItem) const { return VarToStr(view->DataController()->GetValue(ARecord, AItem)); }
  void Layout() {
    grid->LayoutChanged();
    Pump();
  }
  void Paint() {
    Site()->Repaint();
    Pump();
  }
  TkvGridTableDataCellViewInfo* FocusedCell(TkvCustomGridTableItem* AItem) const {
    return AItem->GetFocusedCellViewInfo();
  }
  TRect EditBoundsOf(TkvCustomGridTableItem* AItem) const {
    TRect r;
    FocusedCell(AItem)->GetEditBounds(r);
    return r;
  }
  // F2 on the grid: the focused record opens the focused cell's editor.
  void Open() {
    Key(VK_F2);
    ASSERT_NE(Edit(), nullptr);
    ASSERT_TRUE(Edit()->Focused());
  }
  // Presses and releases at a site point through the controller.
  void Click(const TPoint& P, TShiftState AShift = TShiftState()) {
    TShiftState down = AShift;
    down.Include(ssLeft);
    Controller()->MouseDown(mbLeft, down, P.X, P.Y);
    Controller()->MouseUp(mbLeft, AShift, P.X, P.Y);
    Pump();
  }
  TPoint CellPoint(int ARecord, int AItem) const {
    TRect client;
    Site()->GetClientBounds(client);
    return TPoint(client.Left + AItem * kCellWidth + 10, client.Top + ARecord * kRowHeight + 5);
  }
};

TEST_F(EditingFixture, TheEditorShowsOverTheFocusedCellWithItsValueAndTheViewLosesItsTabStop) {
  Open();
  EXPECT_EQ(Editing()->EditingItem(), items[0]);
  EXPECT_EQ(Edit()->Parent(), Site());
  EXPECT_EQ(Edit()->BoundsRect(), EditBoundsOf(items[0]));
  EXPECT_EQ(Edit()->Text(), "a0");
  EXPECT_EQ(Edit()->InplaceHostItem(), items[0]);
  EXPECT_EQ(Edit()->InplaceRecordIndex(), 0);
  EXPECT_FALSE(view->GetTabStop());
  EXPECT_TRUE(view->CellIsEditing(FocusedCell(items[0])));
  EXPECT_FALSE(FocusedCell(items[0])->ShowsFocusRect()) << "the edited cell draws no focus rectangle";
  EXPECT_TRUE(view->IsControlFocused());
}

TEST_F(EditingFixture, EnterPostsTheTypedValueAndDecidesWhereEditingGoesOn) {
  struct Case {
    const char* what;
    bool goToNextCell, alwaysShow;
    int editedIndex;  // into items; -1: nothing is edited afterwards
    bool forwarded;
  };
  const Case cases[] = {
      {"plain: the cell is posted and the editor goes", false, false, -1, false},
      {"GoToNextCellOnEnter: the next cell opens", true, false, 1, true},
      {"AlwaysShowEditor: the editor comes back in the same cell", false, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->OptionsBehavior()->SetGoToNextCellOnEnter(c.goToNextCell);
    view->OptionsBehavior()->SetAlwaysShowEditor(c.alwaysShow);
    view->SetFocusedItem(items[0]);
    Controller()->keys.clear();
    if (!Edit()) Open();
    Edit()->SelectAll();
    Type("neu");
    EXPECT_EQ(Value(0, 0), "a0") << "nothing reaches the record while typing";
    Key(VK_RETURN);
    EXPECT_EQ(Value(0, 0), "neu");
    if (c.forwarded) {
      ASSERT_TRUE(Controller()->HandedOn(VK_RETURN));
      EXPECT_TRUE(Controller()->keys.back().forwarded) << "the controller knows Enter was handed on";
    }
    EXPECT_FALSE(Controller()->IsEnterForwarding());
    if (c.editedIndex < 0) {
      EXPECT_EQ(Editing()->EditingItem(), nullptr);
      EXPECT_EQ(Editing()->Edit(), nullptr);
      EXPECT_TRUE(Site()->Focused()) << "the focus is back on the grid";
      EXPECT_TRUE(view->GetTabStop());
    } else {
      EXPECT_EQ(Editing()->EditingItem(), items[c.editedIndex]);
      ASSERT_NE(Edit(), nullptr);
      EXPECT_TRUE(Edit()->Focused());
      EXPECT_EQ(Edit()->BoundsRect(), EditBoundsOf(items[c.editedIndex]));
    }
    Editing()->HideEdit(false);
    view->DataController()->SetValue(0, 0, Variant(String("a0")));
  }
}

TEST_F(EditingFixture, AFirstEscapeDropsTheTypingAndASecondOneReachesTheController) {
  Open();
  Edit()->SelectAll();
  Type("x");
  ASSERT_TRUE(Edit()->Modified());
  ASSERT_TRUE(view->DataController()->IsEditing()) << "typing put the record into editing";
  Key(VK_ESCAPE);
  EXPECT_EQ(Editing()->EditingItem(), nullptr);
  EXPECT_EQ(Value(0, 0), "a0");
  EXPECT_TRUE(view->DataController()->IsEditing()) << "the record stays in editing";

  Open();
  Key(VK_ESCAPE);
  EXPECT_EQ(Editing()->EditingItem(), nullptr);
  EXPECT_FALSE(view->DataController()->IsEditing()) << "an Escape in a cell not typed into cancels the record";
  EXPECT_TRUE(Site()->Focused());
}

TEST_F(EditingFixture, SwitchingEditingOffClosesTheEditorFirstAndDropsTheTyping) {
  struct Case {
    const char* what;
    std::function<void(bool)> editing;
    bool closes;
  };
  const Case cases[] = {
      {"the view's data option", [&](bool AOn) { view->OptionsData()->SetEditing(AOn); }, true},
      {"the edited item's option", [&](bool AOn) { items[0]->Options()->SetEditing(AOn); }, true},
      {"another item's option", [&](bool AOn) { items[1]->Options()->SetEditing(AOn); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    Edit()->SelectAll();
    Type("neu");
    c.editing(false);
    EXPECT_EQ(Editing()->EditingItem() == nullptr, c.closes);
    EXPECT_EQ(Edit() == nullptr, c.closes);
    EXPECT_EQ(Value(0, 0), "a0") << "nothing typed is posted";
    Editing()->HideEdit(false);
    c.editing(true);
    view->DataController()->Cancel();
  }
}

TEST_F(EditingFixture, ACellCutByTheViewsEdgeParksTheEditorWhichComesBackAtTheNextPaint) {
  Open();
  Type("x");
  const TRect placed = Edit()->BoundsRect();
  gScrollX = 40;
  Layout();
  EXPECT_EQ(Edit()->Left(), 30000) << "parked out of sight";
  EXPECT_EQ(Editing()->EditingItem(), items[0]) << "still editing";
  EXPECT_TRUE(Edit()->Focused()) << "the focus stays with the editor";
  EXPECT_TRUE(Edit()->Modified()) << "what was typed stays";

  gScrollX = 0;
  grid->LayoutChanged();
  EXPECT_EQ(Edit()->Left(), 30000) << "the move waits for the paint";
  EXPECT_TRUE(Editing()->IsUpdatePending());
  Paint();
  EXPECT_FALSE(Editing()->IsUpdatePending());
  EXPECT_EQ(Edit()->BoundsRect(), placed);
  EXPECT_EQ(Edit()->Text(), "x");
}

TEST_F(EditingFixture, LayoutsFollowingEachOtherBeforeAPaintLeaveTheEditorOnItsCell) {
  Open();
  Type("x");
  const TRect placed = Edit()->BoundsRect();
  for (int layouts = 1; layouts <= 3; ++layouts) {
    SCOPED_TRACE(::testing::Message() << layouts << " layouts");
    for (int i = 0; i < layouts; ++i) grid->LayoutChanged();
    EXPECT_TRUE(Editing()->IsUpdatePending()) << "the end of a layout places the editor";
    Paint();
    EXPECT_EQ(Edit()->BoundsRect(), placed);
    EXPECT_TRUE(Edit()->Focused());
    EXPECT_EQ(Edit()->Text(), "x");
  }
  // A scratch layout from another record leaves the editor alone.
  auto* info = static_cast<TkvCustomGridTableViewInfo*>(view->ViewInfo());
  info->SetFirstRecordIndex(1);
  info->Recalculate();
  info->SetFirstRecordIndex(-1);
  EXPECT_FALSE(Editing()->IsUpdatePending());
  EXPECT_EQ(Edit()->BoundsRect(), placed);
}

TEST_F(EditingFixture, OnInitEditFiresAtEveryPlacement) {
  std::vector<TkvCustomEdit*> inits;
  view->SetOnInitEdit(TkvGridInitEditEvent::Function(
      [&](TkvCustomGridTableView*, TkvCustomGridTableItem* AItem, TkvCustomEdit* AEdit) {
        EXPECT_EQ(AItem, items[0]);
        inits.push_back(AEdit);
      },
      &inits));
  Open();
  ASSERT_FALSE(inits.empty()) << "the first placement";
  EXPECT_EQ(inits.back(), Edit());
  for (int layout = 0; layout < 2; ++layout) {
    const std::size_t before = inits.size();
    Layout();
    Paint();
    EXPECT_EQ(inits.size(), before + 1);
  }
}

TEST_F(EditingFixture, ItemsSharingTheirPropertiesShareOneEditorAndRemovingThemEndsTheEditingFirst) {
  auto* repository = new TkvEditRepository(form);
  TkvEditRepositoryItem* shared = repository->CreateItem(TkvEditRepositoryTextItem::StaticClass());
  items[0]->SetPropertiesClass(nullptr);
  items[1]->SetPropertiesClass(nullptr);
  items[0]->SetRepositoryItem(shared);
  items[1]->SetRepositoryItem(shared);
  Open();
  TkvCustomEdit* first = Edit();
  Editing()->HideEdit(true);
  view->SetFocusedItem(items[1]);
  Open();
  EXPECT_EQ(Edit(), first) << "one edit control for one properties object";
  EXPECT_EQ(Editing()->EditList()->Count(), 1);

  items[1]->SetRepositoryItem(nullptr);
  EXPECT_EQ(Editing()->EditingItem(), nullptr) << "the edit control in use went: editing ended first";
  EXPECT_EQ(Editing()->Edit(), nullptr);
  EXPECT_EQ(Editing()->EditList()->FindEdit(shared->Properties()), nullptr);
  EXPECT_TRUE(Site()->Focused());
  view->SetFocusedItem(items[0]);
  Open();
  EXPECT_EQ(Edit()->Text(), "a0") << "the other item edits on with a new edit control";
}

TEST_F(EditingFixture, TheEditorTakesTheCellsStyleFromItsFirstShowingNeverTheSelections) {
  auto* style = new TkvStyle(form);
  style->SetColor(clYellow);
  view->Styles()->SetBackground(style);
  Layout();
  ASSERT_TRUE(FocusedCell(items[0])->IsDrawnSelected()) << "the focused record is drawn selected";
  Open();
  EXPECT_EQ(Edit()->GetStyle()->Color(), clYellow);
  EXPECT_EQ(Edit()->GetStyle()->Color(), FocusedCell(items[0])->EditStyle()->Color());
  Editing()->HideEdit(false);
  TkvViewParams params;
  FocusedCell(items[0])->GetViewParams(params);
  EXPECT_EQ(params.Color, clHighlight) << "without its editor the cell is drawn selected again";
}

TEST_F(EditingFixture, TheEditorShowsOnlyForAFocusedSiteAWhollyVisibleCellAndAnAllowingView) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  bool allow = true;
  view->SetOnEditing(TkvGridEditingEvent::Function(
      [&](TkvCustomGridTableView*, TkvCustomGridTableItem*, bool& AAllow) { AAllow = allow; }, &allow));
  const Case cases[] = {
      {"the site without the focus", [&] {
         auto* other = new TEdit(form);
         other->SetParent(form);
         other->SetBounds(320, 10, 100, 20);
         other->SetFocus();
         Pump();
       }},
      {"a cell cut by the view's edge", [&] {
         gScrollX = 40;
         Layout();
       }},
      {"OnEditing refusing", [&] { allow = false; }},
      {"an item that may not be edited", [&] { items[0]->Options()->SetEditing(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    items[0]->SetEditing(true);
    EXPECT_EQ(Editing()->EditingItem(), nullptr);
    EXPECT_EQ(Editing()->Edit(), nullptr);
    allow = true;
    gScrollX = 0;
    items[0]->Options()->SetEditing(true);
    Layout();
    Site()->SetFocus();
    Pump();
  }
  items[0]->SetEditing(true);
  EXPECT_EQ(Editing()->EditingItem(), items[0]) << "once nothing stands against it";
}

TEST_F(EditingFixture, ARefusedValueKeepsTheEditorShownAndTheFocusInIt) {
  String errorText;
  auto* properties = items[0]->Properties();
  properties->SetOnValidate(TkvEditValidateEvent::Function(
      [&](TObject*, Variant&, String& AErrorText, bool& AError) {
        AError = true;
        AErrorText = errorText;
      },
      &errorText));
  Open();
  Type("x");
  // Refused without a message: a silent abort, nothing posted.
  EXPECT_THROW(Editing()->HideEdit(true), EAbort);
  EXPECT_EQ(Editing()->EditingItem(), items[0]);
  EXPECT_EQ(Edit()->Parent(), Site());
  EXPECT_TRUE(Edit()->Focused());
  EXPECT_EQ(Value(0, 0), "a0");

  errorText = "Wert ungültig";
  EXPECT_THROW(Controller()->MayFocus(), EkvEditValidationError) << "the site may not take the focus";
  EXPECT_TRUE(Edit()->Focused());
  Key(VK_RETURN);
  EXPECT_EQ(Editing()->EditingItem(), items[0]) << "the key's error ended in the dispatcher, the editor stays";
  EXPECT_TRUE(Edit()->Focused());
}

TEST_F(EditingFixture, AHandlerFreeingTheGridEndsEveryCallWithNothingTouched) {
  struct Case {
    const char* what;
    std::function<void()> arm;
    std::function<void()> act;
  };
  auto freeGrid = [this] {
    delete form;
    form = nullptr;
  };
  const Case cases[] = {
      {"validation on Enter",
       [&] {
         items[0]->Properties()->SetOnValidate(TkvEditValidateEvent::Function(
             [&](TObject*, Variant&, String&, bool&) { freeGrid(); }, this));
       },
       [&] { Key(VK_RETURN); }},
      {"OnEditKeyDown",
       [&] {
         view->SetOnEditKeyDown(TkvGridEditKeyEvent::Function(
             [&](TkvCustomGridTableView*, TkvCustomGridTableItem*, TkvCustomEdit*, Word&, TShiftState) {
               freeGrid();
             },
             this));
       },
       [&] { Key(VK_RETURN); }},
      {"OnEditChanged",
       [&] {
         view->SetOnEditChanged(TkvGridCustomTableItemEvent::Function(
             [&](TkvCustomGridTableView*, TkvCustomGridTableItem*) { freeGrid(); }, this));
       },
       [&] { Type("x"); }},
      {"OnEditValueChanged",
       [&] {
         view->SetOnEditValueChanged(TkvGridCustomTableItemEvent::Function(
             [&](TkvCustomGridTableView*, TkvCustomGridTableItem*) { freeGrid(); }, this));
       },
       [&] { Key(VK_RETURN); }},
      {"OnEditKeyPress",
       [&] {
         view->SetOnEditKeyPress(TkvGridEditKeyPressEvent::Function(
             [&](TkvCustomGridTableView*, TkvCustomGridTableItem*, TkvCustomEdit*, WideChar&) { freeGrid(); },
             this));
       },
       [&] { Type("x"); }},
      {"OnEditKeyUp",
       [&] {
         view->SetOnEditKeyUp(TkvGridEditKeyEvent::Function(
             [&](TkvCustomGridTableView*, TkvCustomGridTableItem*, TkvCustomEdit*, Word&, TShiftState) {
               freeGrid();
             },
             this));
       },
       [&] { Key(VK_RIGHT); }},
      {"Tab into the next cell, OnFocusedItemChanged",
       [&] {
         view->OptionsBehavior()->SetFocusCellOnTab(true);
         view->SetOnFocusedItemChanged(TkvGridFocusedItemChangedEvent::Function(
             [&](TkvCustomGridTableView*, TkvCustomGridTableItem*, TkvCustomGridTableItem*) { freeGrid(); }, this));
       },
       [&] { Key(VK_TAB); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!form) SetUp();
    // The editor copies its item's properties when it opens: their handlers go first.
    const bool propertiesHandler = c.what == String("validation on Enter");
    if (propertiesHandler) c.arm();
    Open();
    Type("y");
    if (!propertiesHandler) c.arm();
    c.act();
    EXPECT_EQ(form, nullptr);
  }
}

TEST_F(EditingFixture, AClickOnTheFocusedCellOpensTheEditorAfterTheDoubleClickTimeUnlessPressedAgain) {
  view->OptionsBehavior()->SetImmediateEditor(false);
  Click(CellPoint(0, 1));
  EXPECT_EQ(Editing()->EditShowingTimer(), nullptr) << "a click that only focuses the cell";
  EXPECT_EQ(view->FocusedItem(), items[1]);
  const TPoint cell = CellPoint(0, 0);
  Click(cell);
  EXPECT_EQ(Editing()->EditShowingTimer(), nullptr);
  Click(cell);
  ASSERT_NE(Editing()->EditShowingTimer(), nullptr);
  EXPECT_EQ(Editing()->Edit(), nullptr) << "the editor waits";
  Tick(SystemDoubleClickTime() / 2);
  Controller()->MouseDown(mbLeft, TShiftState{ssLeft}, cell.X, cell.Y);
  EXPECT_EQ(Editing()->EditShowingTimer(), nullptr) << "a second press stops the wait";
  Controller()->MouseUp(mbLeft, TShiftState(), cell.X, cell.Y);
  Tick(SystemDoubleClickTime() + 10);
  ASSERT_NE(Edit(), nullptr);
  EXPECT_EQ(Editing()->EditingItem(), items[0]);
}

TEST_F(EditingFixture, ADoubleClickOnTheFocusedCellNeverOpensTheEditor) {
  view->OptionsBehavior()->SetImmediateEditor(false);
  Click(CellPoint(0, 1));
  const TPoint cell = CellPoint(0, 0);
  Click(cell);
  ASSERT_EQ(view->FocusedItem(), items[0]);
  Click(cell);
  ASSERT_NE(Editing()->EditShowingTimer(), nullptr);
  Click(cell, TShiftState{ssDouble});
  EXPECT_EQ(Editing()->EditShowingTimer(), nullptr) << "the second press of the double click";
  Tick(SystemDoubleClickTime() + 10);
  EXPECT_EQ(Editing()->Edit(), nullptr);
}

TEST_F(EditingFixture, APressWithImmediateEditorOpensTheEditorAtOnceAndACtrlPressAtTheRelease) {
  view->OptionsBehavior()->SetImmediateEditor(true);
  view->OptionsBehavior()->SetAlwaysShowEditor(true);
  const TPoint other = CellPoint(1, 1);
  Controller()->MouseDown(mbLeft, TShiftState{ssLeft, ssCtrl}, other.X, other.Y);
  EXPECT_EQ(Editing()->Edit(), nullptr) << "Ctrl: no editor at the press";
  EXPECT_TRUE(Controller()->MouseUpShowing());
  Controller()->MouseUp(mbLeft, TShiftState(), other.X, other.Y);
  Pump();
  ASSERT_NE(Edit(), nullptr) << "the plain release opens it";
  EXPECT_EQ(Editing()->EditingItem(), items[1]);
  EXPECT_EQ(Edit()->Text(), "b1");
}

TEST_F(EditingFixture, AChangedRecordReloadsTheEditorUnlessSomethingWasTypedIntoIt) {
  struct Case {
    const char* what;
    bool typed;
    String shown;
  };
  const Case cases[] = {
      {"not typed into: the editor shows the record's new value", false, "anders"},
      {"typed into: what was typed stays", true, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    if (c.typed) Type("x");
    view->DataController()->SetValue(0, 0, Variant(String("anders")));
    Pump();
    EXPECT_EQ(Edit()->Text(), c.shown);
    EXPECT_EQ(Edit()->Modified(), c.typed);
    Editing()->HideEdit(false);
    view->DataController()->SetValue(0, 0, Variant(String("a0")));
  }
}

TEST_F(EditingFixture, ThePostedValueReachesTheDataControllerAsAnOwnerReadsItBack) {
  Open();
  Edit()->SelectAll();
  Type("Wert");
  view->UpdateData();
  EXPECT_EQ(Value(0, 0), "Wert") << "the navigator's post writes the cell first";
  EXPECT_FALSE(Edit()->Modified());
  view->DataController()->Post();
  EXPECT_FALSE(view->DataController()->IsEditing());
  EXPECT_EQ(Value(0, 0), "Wert");
}

}  // namespace
