// Grid sites on a shown offscreen form: placement by the grid's layout,
// parking a site that holds the focus (it paints nothing there), the focus
// going to the old parent when a focused site leaves it, bounds changes (none
// from a size of 0, a 1 ms retry while the view info is busy), no border of
// the look and feel, one context menu per right click or Shift+F10, the
// view info's calculation guard and its cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridRows.h"
#include "grid/kvGridTableDragAndDrop.h"
#include "grid/kvGridTableView.h"
#include "grid/kvGridTableViewLayout.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::vector<std::string> gLog;
// How often a controller was asked for the scroll bars' ranges.
int gRangesAsked = 0;

// A grid operation that logs its steps, and the spot that starts it.
class TLoggingOperation : public TkvCustomGridDragAndDropObject {
  DECLARE_CLASS(TLoggingOperation, TkvCustomGridDragAndDropObject)
 public:
  using TkvCustomGridDragAndDropObject::TkvCustomGridDragAndDropObject;
  void InitFromHitTest(const TPoint& P, TkvCustomGridHitTest* AHitTest) override {
    TkvCustomGridDragAndDropObject::InitFromHitTest(P, AHitTest);
    gLog.push_back("init " + std::to_string(P.X) + "," + std::to_string(P.Y));
  }

 protected:
  void StartOperation() override {
    gLog.push_back("start");
    TkvCustomGridDragAndDropObject::StartOperation();
  }
  void DirtyChanged() override { gLog.push_back(Dirty() ? "hide" : "show"); }
  void FinishOperation(bool Accepted) override {
    gLog.push_back(Accepted ? "finish accepted" : "finish");
    TkvCustomGridDragAndDropObject::FinishOperation(Accepted);
  }
};
IMPLEMENT_CLASS(TLoggingOperation)

class TOperationHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TOperationHitTest, TkvCustomGridViewHitTest)
 public:
  TOperationHitTest() = default;
  TkvDragAndDropObjectClass GetDragAndDropObjectClass() const override { return TLoggingOperation::StaticClass(); }
};
IMPLEMENT_CLASS(TOperationHitTest)

class TTestSite : public TkvGridSite {
  DECLARE_CLASS(TTestSite, TkvGridSite)
 public:
  using TkvGridSite::TkvGridSite;
  using TkvGridSite::RecalcScrollBars;
  using TkvGridSite::Scroll;
  Integer Rows = 0;

 protected:
  // With rows of its own it sets the vertical bar itself, else the controller does.
  void PrepareScrollBarRanges() override {
    if (Rows == 0) return TkvGridSite::PrepareScrollBarRanges();
    SetScrollBarParams(sbVertical, 0, Rows, 1, 10, 0, true, true);
  }
};
IMPLEMENT_CLASS(TTestSite)

// A view info that can change its site's bounds while it calculates, or
// count as busy.
class TBusyViewInfo : public TkvCustomGridViewInfo {
  DECLARE_CLASS(TBusyViewInfo, TkvCustomGridViewInfo)
 public:
  explicit TBusyViewInfo(TkvCustomGridView* AGridView) : TkvCustomGridViewInfo(AGridView, TTestSite::StaticClass()) {}
  void CalculateContent() override {
    ++Calculations;
    if (!ResizeTo.IsEmpty()) Site()->SetBoundsRect(std::exchange(ResizeTo, TRect()));
    if (CalculateAgain) Calculate(TRect(0, 0, 1, 1));
  }
  bool IsReady() const override { return !Busy && TkvCustomGridViewInfo::IsReady(); }
  // The design selector of a view under every point, when set.
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override {
    if (OperationAt.Contains(P)) {
      auto* hitTest = GetSharedHitTest<TOperationHitTest>(P);
      InitHitTest(hitTest);
      return hitTest;
    }
    if (!SelectorOf) return TkvCustomGridViewInfo::GetHitTest(P);
    auto* hitTest = GetSharedHitTest<TkvGridDesignSelectorHitTest>(P);
    hitTest->HitGridView = SelectorOf;
    return hitTest;
  }
  TkvCustomGridView* SelectorOf = nullptr;
  // Where a press starts the logging operation.
  TRect OperationAt;
  int Calculations = 0;
  bool Busy = false;
  TRect ResizeTo;
  bool CalculateAgain = false;
};
IMPLEMENT_CLASS(TBusyViewInfo)

bool gLogEndingEditing = false;
TComponent* gFreeOnEndingEditing = nullptr;  // freed when a controller is told to end its editing

// A controller that logs what the site hands it.
class TLoggingController : public TkvCustomGridController {
  DECLARE_CLASS(TLoggingController, TkvCustomGridController)
 public:
  using TkvCustomGridController::TkvCustomGridController;
  void DoKeyDown(Word& Key, TShiftState) override { gLog.push_back("key " + std::to_string(Key)); }
  void KeyPress(WideChar&) override { gLog.push_back("char"); }
  void KeyUp(Word& Key, TShiftState) override { gLog.push_back("up " + std::to_string(Key)); }
  void DoEnter() override { gLog.push_back("enter"); }
  void DoExit() override { gLog.push_back("exit"); }
  void BeforeFocusLost() override {
    if (gLogEndingEditing) gLog.push_back("end editing");
    if (gFreeOnEndingEditing) {
      TComponent* doomed = gFreeOnEndingEditing;
      gFreeOnEndingEditing = nullptr;
      delete doomed;
    }
  }
  void InitScrollBarsParameters() override { ++gRangesAsked; }
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) override {
    gLog.push_back("scroll " + std::to_string(int(AKind)) + " " + std::to_string(int(ACode)) + " " +
                   std::to_string(APos));
    APos += 5;
  }
};
IMPLEMENT_CLASS(TLoggingController)

// A data controller that takes the actions whose tag is 1.
class TActionDataController : public TkvGridDataController {
  DECLARE_CLASS(TActionDataController, TkvGridDataController)
 public:
  using TkvGridDataController::TkvGridDataController;
  bool ExecuteAction(TBasicAction* Action) override {
    gLog.push_back("execute");
    return Action->Tag() == 1;
  }
  bool UpdateAction(TBasicAction* Action) override {
    gLog.push_back("update");
    return Action->Tag() == 1;
  }
};
IMPLEMENT_CLASS(TActionDataController)

class TSiteView : public TkvCustomGridView {
  DECLARE_CLASS(TSiteView, TkvCustomGridView)
 public:
  explicit TSiteView(TComponent* AOwner) : TkvCustomGridView(AOwner, Classes()) {}
  static TkvGridViewClasses Classes() {
    TkvGridViewClasses classes;
    classes.ViewInfo = TBusyViewInfo::StaticClass();
    classes.Controller = TLoggingController::StaticClass();
    classes.DataController = TActionDataController::StaticClass();
    return classes;
  }
  void SiteBoundsChanged(bool AThisViewOnly, bool APreserveMasters) override {
    gLog.push_back(std::string("bounds ") + (AThisViewOnly ? "this" : "all") + (APreserveMasters ? " kept" : ""));
    TkvCustomGridView::SiteBoundsChanged(AThisViewOnly, APreserveMasters);
  }
  TBusyViewInfo* Info() const { return static_cast<TBusyViewInfo*>(ViewInfo()); }
};
IMPLEMENT_CLASS(TSiteView)

// A popup of the library's kind that counts its showings.
class TCountingPopup : public TComponent, public IkvPopupMenu {
 public:
  using TComponent::TComponent;
  bool IsShortCut(TMessage&) override { return false; }
  void Popup(Integer, Integer) override { ++Shown; }
  int Shown = 0;
};

struct SiteFixture : ::testing::Test {
  TManualClock clock{45000.0, 1000000};
  TForm* form = nullptr;
  TkvGrid* grid = nullptr;
  TSiteView* view = nullptr;
  TkvGridLevel* level = nullptr;
  TEdit* edit = nullptr;

  void SetUp() override {
    gLog.clear();
    SetClock(&clock);
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 500, 400);
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(400, 0, 60, 20);
    grid = new TkvGrid(form);
    grid->SetParent(form);
    grid->SetBounds(10, 10, 300, 200);
    view = new TSiteView(form);
    view->SetParentComponent(grid);
    level = new TkvGridLevel(form);
    level->SetParentComponent(grid);
    level->SetGridView(view);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete form;
    SetClock(nullptr);
    SetKeyState(VK_SHIFT, false);
  }
  TkvGridSite* Site() const { return view->GetSite(); }
  void Tick(UInt64 ms) {
    clock.Advance(ms);
    ProcessTimers();
  }
  TColorRef PixelOfSite(Integer X, Integer Y) {
    TBitmap shot;
    shot.SetPixelFormat(pf32bit);
    shot.SetSize(Site()->Width(), Site()->Height());
    shot.Canvas()->Brush()->SetColor(clFuchsia);
    shot.Canvas()->FillRect(TRect(0, 0, shot.Width(), shot.Height()));
    Site()->PaintTo(shot.Canvas()->Handle(), 0, 0);
    return ColorToRGB(shot.Canvas()->Pixels(X, Y));
  }
};

TEST_F(SiteFixture, TheGridsLayoutPlacesTheActiveViewsSiteOverItsClientArea) {
  grid->LayoutChanged();
  ASSERT_EQ(Site()->Parent(), grid);
  TRect client;
  grid->GetClientBounds(client);
  EXPECT_EQ(Site()->BoundsRect(), client) << "the root level has no frame";
  EXPECT_EQ(Site()->BorderStyle(), kvcbsNone);
  EXPECT_EQ(Site()->GetBorderSize(), 0) << "the site takes no border of the look and feel";
  EXPECT_EQ(PixelOfSite(0, 0), ColorToRGB(clWindow)) << "the view's background, up to its edge";
}

TEST_F(SiteFixture, AHiddenSiteThatHoldsTheFocusIsParkedAndPaintsNothing) {
  grid->LayoutChanged();
  Site()->SetFocus();
  ASSERT_TRUE(Site()->Focused());
  view->ViewInfo()->SetSiteVisible(false);
  EXPECT_EQ(Site()->Parent(), grid) << "parked, not taken off its parent";
  EXPECT_TRUE(Site()->IsParked());
  EXPECT_TRUE(Site()->Focused()) << "the focus stays";
  EXPECT_EQ(PixelOfSite(0, 0), ColorToRGB(clFuchsia)) << "a parked site paints nothing";

  // The site of a view that neither holds nor contains the focus leaves.
  auto* other = new TSiteView(form);
  other->SetParentComponent(grid);
  (new TkvGridLevel(form))->SetParentComponent(grid);
  grid->RootLevel()->Items(1)->SetGridView(other);
  other->ViewInfo()->SetSiteVisible(true);
  ASSERT_EQ(other->GetSite()->Parent(), grid);
  other->ViewInfo()->SetSiteVisible(false);
  EXPECT_EQ(other->GetSite()->Parent(), nullptr);
}

TEST_F(SiteFixture, AFocusedSiteLeavingItsParentHandsTheFocusToIt) {
  grid->LayoutChanged();
  Site()->SetFocus();
  ASSERT_EQ(grid->FocusedView(), view);
  Site()->SetParent(nullptr);
  EXPECT_TRUE(grid->Focused()) << "the focus does not vanish with the site";
}

TEST_F(SiteFixture, BoundsChangesReachTheViewExceptFromNothingAndRetryWhileBusy) {
  auto* info = view->Info();
  Site()->SetBounds(0, 0, 0, 0);
  gLog.clear();
  Site()->SetBounds(0, 0, 120, 80);
  EXPECT_TRUE(gLog.empty()) << "from a size of (0, 0) nothing is laid out";
  Site()->SetBounds(0, 0, 130, 80);
  EXPECT_EQ(gLog, (std::vector<std::string>{"bounds this"}));

  gLog.clear();
  info->ResizeTo = TRect(0, 0, 140, 90);
  info->Calculate(TRect(0, 0, 135, 85));
  EXPECT_TRUE(gLog.empty()) << "what the view info does while it calculates needs no relayout";
  EXPECT_EQ(Site()->RelayoutTimer(), nullptr);

  // A scroll bar shown while the chain is busy (a master calculating).
  info->Busy = true;
  auto* site = static_cast<TTestSite*>(Site());
  site->Rows = 1000;
  site->RecalcScrollBars();
  ASSERT_TRUE(Site()->IsVScrollBarVisible());
  EXPECT_TRUE(gLog.empty());
  ASSERT_NE(Site()->RelayoutTimer(), nullptr);
  TkvTimer* timer = Site()->RelayoutTimer();
  site->Rows = 0;
  site->RecalcScrollBars();
  EXPECT_EQ(Site()->RelayoutTimer(), timer) << "one timer at a time";
  info->Busy = false;
  Tick(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"bounds all"})) << "retried after 1 ms";
  EXPECT_EQ(Site()->RelayoutTimer(), nullptr);
}

TEST_F(SiteFixture, CalculatingAgainWhileCalculatingDoesNothing) {
  auto* info = view->Info();
  info->CalculateAgain = true;
  const int before = info->Calculations;
  info->Calculate(TRect(0, 0, 100, 50));
  EXPECT_EQ(info->Calculations, before + 1);
  EXPECT_EQ(Site()->BoundsRect(), TRect(0, 0, 100, 50));
  EXPECT_FALSE(info->IsCalculating());
}

TEST_F(SiteFixture, ARightClickOrShiftF10ShowsOneMenu) {
  grid->LayoutChanged();
  // The view's menu on its site, the grid's on the grid's own area.
  for (TkvControl* control : {static_cast<TkvControl*>(Site()), static_cast<TkvControl*>(grid)}) {
    TCountingPopup popup(nullptr);
    if (control == grid)
      grid->SetPopupMenu(&popup);
    else
      view->SetPopupMenu(&popup);
    const LPARAM at = MAKELPARAM(20, 20);
    control->Perform(WM_RBUTTONDOWN, MK_RBUTTON, at);
    control->Perform(WM_RBUTTONUP, 0, at);
    EXPECT_EQ(popup.Shown, 1) << "right click on the " << control->ClassName();
    SetKeyState(VK_SHIFT, true);
    control->Perform(WM_KEYDOWN, VK_F10, 0);
    SetKeyState(VK_SHIFT, false);
    EXPECT_EQ(popup.Shown, 2) << "Shift+F10 on the " << control->ClassName();
    view->SetPopupMenu(nullptr);
    grid->SetPopupMenu(nullptr);
  }
}

// The grid's table of hit-test codes: each class's code, cursor, the
// operation a press there starts and, for record spots, whether a record
// drag may start there.
TEST(GridHitTests, EachClassAnswersItsCodeCursorAndDragClassFromOneSharedObject) {
  const TPoint p(7, 9);
  enum TRecordSpot { notRecord, dragsRecord, keepsRecord };
  const struct {
    TkvCustomGridHitTest* hitTest;
    int code;
    TCursor cursor;
    TkvDragAndDropObjectClass drag;
    TRecordSpot record;
  } cases[] = {
      {GetSharedHitTest<TkvGridNoneHitTest>(p), 0, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridViewNoneHitTest>(p), 0, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridNavigatorHitTest>(p), 1, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridCustomizationFormHitTest>(p), 2, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridDesignSelectorHitTest>(p), 3, crkvHandPoint, nullptr, notRecord},
      {GetSharedHitTest<TkvGridDetailsSiteTabHitTest>(p), 50, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridFilterHitTest>(p), 101, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridFilterActivateButtonHitTest>(p), 102, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridFilterCloseButtonHitTest>(p), 103, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridFilterDropDownButtonHitTest>(p), 104, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridFilterCustomizeButtonHitTest>(p), 105, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridRecordHitTest>(p), 106, crDefault, nullptr, dragsRecord},
      {GetSharedHitTest<TkvGridRecordCellHitTest>(p), 107, crDefault, nullptr, dragsRecord},
      {GetSharedHitTest<TkvGridExpandButtonHitTest>(p), 108, crDefault, nullptr, keepsRecord},
      {GetSharedHitTest<TkvGridGroupByBoxHitTest>(p), 201, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridColumnHeaderHitTest>(p), 202, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridColumnHeaderHorzSizingEdgeHitTest>(p), 203, 2110,
       TkvGridColumnHorzSizingObject::StaticClass(), notRecord},
      {GetSharedHitTest<TkvGridColumnHeaderFilterButtonHitTest>(p), 204, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridFooterHitTest>(p), 205, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridFooterCellHitTest>(p), 206, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridGroupFooterHitTest>(p), 207, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridGroupFooterCellHitTest>(p), 208, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridRowIndicatorHitTest>(p), 209, crDefault, nullptr, dragsRecord},
      {GetSharedHitTest<TkvGridRowSizingEdgeHitTest>(p), 210, 2109, TkvGridRowSizingObject::StaticClass(),
       dragsRecord},
      {GetSharedHitTest<TkvGridIndicatorHitTest>(p), 211, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridIndicatorHeaderHitTest>(p), 212, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridRowLevelIndentHitTest>(p), 213, crDefault, nullptr, keepsRecord},
      {GetSharedHitTest<TkvGridHeaderHitTest>(p), 214, crDefault, nullptr, notRecord},
      {GetSharedHitTest<TkvGridGroupSummaryHitTest>(p), 215, crDefault, nullptr, dragsRecord},
      {GetSharedHitTest<TkvGridPreviewHitTest>(p), 231, crDefault, nullptr, dragsRecord},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hitTest->ClassName());
    EXPECT_EQ(c.hitTest->GetHitTestCode(), c.code);
    EXPECT_EQ(c.hitTest->GetCursor(), c.cursor);
    EXPECT_EQ(c.hitTest->GetDragAndDropObjectClass(), c.drag);
    EXPECT_EQ(c.hitTest->HitTestPos, p);
    auto* record = dynamic_cast<TkvGridRecordHitTest*>(c.hitTest);
    EXPECT_EQ(record != nullptr, c.record != notRecord);
    if (record) {
      EXPECT_EQ(record->CanStartRecordDrag(), c.record == dragsRecord);
    }
  }
  EXPECT_EQ(TkvCustomGridHitTest().GetHitTestCode(), -1) << "the abstract base";

  // A row's indicator shows the row selection cursor while a press selects rows.
  auto* indicator = GetSharedHitTest<TkvGridRowIndicatorHitTest>(p);
  indicator->MultiSelect = true;
  EXPECT_EQ(indicator->GetCursor(), 4007);
  indicator->MultiSelect = false;

  // A column header starts moving its column only when the column may move.
  auto grid = std::make_unique<TkvGrid>(nullptr);
  auto* view = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(grid.get()), false);
  TkvGridColumn* column = view->CreateColumn();
  auto* header = GetSharedHitTest<TkvGridColumnHeaderHitTest>(p);
  header->Column = column;
  EXPECT_EQ(header->GetDragAndDropObjectClass(), TkvGridColumnHeaderMovingObject::StaticClass());
  column->Options()->SetMoving(false);
  EXPECT_EQ(header->GetDragAndDropObjectClass(), nullptr);
  header->Column = nullptr;

  EXPECT_NE(static_cast<TkvCustomGridHitTest*>(GetSharedHitTest<TkvGridViewNoneHitTest>(p)),
            static_cast<TkvCustomGridHitTest*>(GetSharedHitTest<TkvGridNoneHitTest>(p)))
      << "one object for each exact class";
  auto* tab = GetSharedHitTest<TkvGridDetailsSiteTabHitTest>(TPoint(1, 2));
  TkvGridLevel level(nullptr);
  tab->Level = &level;
  const int count = GridHitTests()->Count();
  auto* again = GetSharedHitTest<TkvGridDetailsSiteTabHitTest>(TPoint(3, 4));
  EXPECT_EQ(again, tab) << "refilled, not made again";
  EXPECT_EQ(GridHitTests()->Count(), count);
  EXPECT_EQ(again->HitTestPos, TPoint(3, 4));
  EXPECT_EQ(again->Level, &level) << "the other fields are the producer's to set";
  again->Level = nullptr;
  EXPECT_EQ(GetSharedHitTest(TkvGridDetailsSiteTabHitTest::StaticClass(), TPoint(5, 6)), again);
  EXPECT_THROW(GetSharedHitTest(TkvGridLevel::StaticClass(), p), EInvalidOperation) << "not a hit-test class";
}

TEST_F(SiteFixture, AnEmptySpotOfAViewIsItsNoneHitTest) {
  grid->LayoutChanged();
  TkvCustomGridHitTest* hitTest = view->ViewInfo()->GetHitTestAt(5, 5);
  EXPECT_EQ(hitTest->GetHitTestCode(), kvghtNone);
  ASSERT_NE(dynamic_cast<TkvGridViewNoneHitTest*>(hitTest), nullptr);
  EXPECT_EQ(static_cast<TkvGridViewNoneHitTest*>(hitTest)->HitGridView, view);
  EXPECT_EQ(grid->ViewInfo()->GetHitTest(5, 5)->GetHitTestCode(), kvghtNone) << "the grid's own area: nothing";
}

TEST_F(SiteFixture, KeysFocusAndCursorsGoThroughTheViewsController) {
  grid->LayoutChanged();
  gLog.clear();
  Site()->SetFocus();
  Site()->Perform(WM_KEYDOWN, 'A', 0);
  Site()->Perform(WM_CHAR, 'a', 0);
  Site()->Perform(WM_KEYUP, 'A', 0);
  edit->SetFocus();
  EXPECT_EQ(gLog, (std::vector<std::string>{"enter", "key 65", "char", "up 65", "exit"}));

  TkvCustomGridController* controller = view->Controller();
  EXPECT_EQ(controller->GetCursor(5, 5), crDefault) << "an empty spot";
  view->Info()->SelectorOf = view;
  EXPECT_EQ(controller->GetCursor(5, 5), crkvHandPoint);
  EXPECT_TRUE(controller->WantsMouseAt(view->ViewInfo()->GetHitTestAt(5, 5)));
  TSiteView other(nullptr);
  view->Info()->SelectorOf = &other;
  EXPECT_EQ(controller->GetCursor(5, 5), crDefault) << "another view's spot";
  view->Info()->SelectorOf = nullptr;
}

// Another view's site taking the focus first has the focused view's controller
// end its pending editing; when that frees the site, nothing more happens.
TEST_F(SiteFixture, AnotherViewsSiteTakingTheFocusFirstEndsTheFocusedViewsEditing) {
  grid->LayoutChanged();
  Site()->SetFocus();
  ASSERT_EQ(grid->FocusedView(), view);
  auto* other = new TSiteView(form);
  other->SetParentComponent(grid);
  TkvGridSite* otherSite = other->GetSite();
  otherSite->SetParent(form);
  otherSite->SetBounds(320, 10, 60, 60);
  otherSite->SetVisible(true);
  gLogEndingEditing = true;
  gLog.clear();
  Site()->SetFocus();
  EXPECT_EQ(gLog, std::vector<std::string>{}) << "the focused view's own site ends nothing";
  otherSite->SetFocus();
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog.front(), "end editing") << "before the focus moves";
  EXPECT_TRUE(otherSite->Focused());

  Site()->SetFocus();
  ASSERT_EQ(grid->FocusedView(), view);
  gFreeOnEndingEditing = other;
  gLog.clear();
  otherSite->SetFocus();
  EXPECT_EQ(gFreeOnEndingEditing, nullptr);
  EXPECT_TRUE(Site()->Focused()) << "the freed site took nothing";
  gLogEndingEditing = false;
}

TEST_F(SiteFixture, ScrollBarRangesAndScrollsAreTheControllers) {
  grid->LayoutChanged();
  gLog.clear();
  auto* site = static_cast<TTestSite*>(Site());
  gRangesAsked = 0;
  site->RecalcScrollBars();
  EXPECT_GE(gRangesAsked, 1);
  Integer pos = 3;
  site->Scroll(sbVertical, scLineDown, pos);
  EXPECT_EQ(gLog, (std::vector<std::string>{"scroll 1 1 3"}));
  EXPECT_EQ(pos, 8) << "the position the controller scrolled to";
}

TEST_F(SiteFixture, ScrollBarsRecalculatedInPlaceRepaintNothing) {
  auto* site = static_cast<TTestSite*>(Site());
  site->Rows = 1000;
  site->RecalcScrollBars();
  ASSERT_TRUE(Site()->IsVScrollBarVisible());
  TkvControlScrollBar* bar = Site()->VScrollBar();
  ASSERT_TRUE(bar->HandleAllocated());
  const int controls = Site()->ControlCount();
  for (TControl* c : {static_cast<TControl*>(Site()->HScrollBar()), static_cast<TControl*>(bar)})
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated()) ValidateRect(w->Handle(), nullptr);
  // The same ranges again, as every line of a long list sets them.
  site->RecalcScrollBars();
  EXPECT_FALSE(GetUpdateRect(bar->Handle(), nullptr, false)) << "the bar stays as it is painted";
  EXPECT_EQ(Site()->ControlCount(), controls);
  EXPECT_EQ(Site()->Controls(controls - 2), bar) << "the bar stays on top, below the size grip";
}

TEST_F(SiteFixture, ActionsTheSiteDeclinesGoToTheFocusedViewsDataController) {
  grid->LayoutChanged();
  TSiteView* other = new TSiteView(form);
  other->SetParentComponent(grid);
  TBasicAction taken(nullptr), declined(nullptr);
  taken.SetTag(1);
  struct Case {
    const char* what;
    TkvCustomGridView* view;
    TBasicAction* action;
    bool handled;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"focused view, a data action", view, &taken, true, {"execute", "update"}},
      {"focused view, another action", view, &declined, false, {"execute", "update"}},
      {"a view without the focus", other, &taken, false, {}},
  };
  ASSERT_EQ(grid->FocusedView(), view);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gLog.clear();
    TkvGridSite* site = c.view->GetSite();
    EXPECT_EQ(site->ExecuteAction(c.action), c.handled);
    EXPECT_EQ(site->UpdateAction(c.action), c.handled);
    EXPECT_EQ(gLog, c.log);
  }
}

TEST_F(SiteFixture, APressOnASpotNamingAnOperationStartsItThroughTheFoundation) {
  grid->LayoutChanged();
  view->Info()->OperationAt = TRect(0, 0, 50, 20);
  TkvCustomGridController* controller = view->Controller();
  EXPECT_FALSE(controller->StartDragAndDrop(TPoint(60, 30))) << "a spot without an operation starts none";
  gLog.clear();
  ASSERT_TRUE(controller->StartDragAndDrop(TPoint(10, 5)));
  auto* operation = dynamic_cast<TLoggingOperation*>(Site()->DragAndDropObject());
  ASSERT_NE(operation, nullptr);
  EXPECT_EQ(operation->SourcePoint(), TPoint(10, 5));
  Site()->FinishDragAndDrop(false);

  // Pressed, dragged beyond the drag square, painted over and released.
  gLog.clear();
  TPoint s = Site()->ClientToScreen(TPoint(10, 5));
  SetCursorPos(s.X, s.Y);
  Site()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
  s = Site()->ClientToScreen(TPoint(30, 15));
  SetCursorPos(s.X, s.Y);
  Site()->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 15));
  ASSERT_NE(controller->DragAndDropObject(), nullptr) << "running";
  controller->BeforePaint();
  controller->AfterPaint();
  Site()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(30, 15));
  EXPECT_EQ(controller->DragAndDropObject(), nullptr);
  std::erase(gLog, std::string("enter"));  // the press focused the site
  ASSERT_GE(gLog.size(), 4u);
  EXPECT_EQ(gLog.front(), "init 10,5");
  EXPECT_EQ(gLog[1], "start");
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), "hide"), gLog.end()) << "painting takes the images off the screen";
  EXPECT_EQ(gLog.back().rfind("finish", 0), 0u);
  view->Info()->OperationAt = TRect();
}

// A cache of rows that forget their height.
class TRowItem : public TkvCustomGridViewInfoCacheItem {
  DECLARE_CLASS(TRowItem, TkvCustomGridViewInfoCacheItem)
 public:
  using TkvCustomGridViewInfoCacheItem::TkvCustomGridViewInfoCacheItem;
  void UnassignValues(bool AKeepMaster) override {
    Height = -1;
    gLog.push_back("row " + std::to_string(Index()) + (AKeepMaster ? " kept" : ""));
  }
  int Height = 20;
};
IMPLEMENT_CLASS(TRowItem)

class TRowCache : public TkvCustomGridViewInfoCache {
  DECLARE_CLASS(TRowCache, TkvCustomGridViewInfoCache)
 public:
  using TkvCustomGridViewInfoCache::TkvCustomGridViewInfoCache;
  TkvCustomGridViewInfoCacheItemClass GetItemClass(int) override { return TRowItem::StaticClass(); }
};
IMPLEMENT_CLASS(TRowCache)

TEST_F(SiteFixture, TheCacheMakesItemsOnFirstUseAndForgetsTheirValues) {
  TRowCache cache(view);
  cache.SetCount(4);
  EXPECT_EQ(cache.GetItemIfExists(2), nullptr) << "holes until used";
  auto* item = static_cast<TRowItem*>(cache.GetItem(2));
  EXPECT_EQ(item->Index(), 2);
  EXPECT_EQ(cache.GetItem(2), item);
  EXPECT_EQ(cache.GetItemIfExists(9), nullptr);
  gLog.clear();
  cache.UnassignValues(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"row 2 kept"}));
  EXPECT_EQ(item->Height, -1);
  cache.SetCount(2);
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.GetItemIfExists(0), nullptr);
}

}  // namespace
