// The grid control: its changes as they reach the grid (size and layout
// requests, a view's repaints under its layout, masters covering details, a
// leaving view), the focus and active-level rules as sequences on test views,
// a view that refuses to lose the focus, a grid built in code through the
// loading phase, renaming, notifications, drag opening over a level tab on
// the fake clock, and the level tabs' and root options' setters.
#include "grid/kvGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::vector<std::string> gLog;

// A view with a view info (and so a site) that logs its focus changes.
class TTestView : public TkvCustomGridView {
  DECLARE_CLASS(TTestView, TkvCustomGridView)
 public:
  explicit TTestView(TComponent* AOwner) : TkvCustomGridView(AOwner, Classes()) {}
  static TkvGridViewClasses Classes() {
    TkvGridViewClasses classes;
    classes.ViewInfo = TkvCustomGridViewInfo::StaticClass();
    return classes;
  }
  void FocusChanged(bool AFocused) override {
    gLog.push_back(Name() + (AFocused ? "+" : "-"));
    if (!AFocused && RefusesToLoseFocus) throw Exception("refused");
    TkvCustomGridView::FocusChanged(AFocused);
  }
  bool RefusesToLoseFocus = false;
};
IMPLEMENT_CLASS(TTestView)

struct GridFixture : ::testing::Test {
  TForm* form = nullptr;
  TkvGrid* grid = nullptr;
  TManualClock clock{45000.0, 1000000};

  void SetUp() override {
    gLog.clear();
    SetClock(&clock);
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 500, 400);
    grid = new TkvGrid(form);
    grid->SetName("G");
    grid->SetParent(form);
    grid->SetBounds(10, 10, 300, 200);
    grid->SetOnFocusedViewChanged(TkvGridFocusedViewChangedEvent::Function(
        [](TkvCustomGrid*, TkvCustomGridView* APrev, TkvCustomGridView* ANew) {
          gLog.push_back("focused " + (APrev ? APrev->Name() : String("-")) + ">" + (ANew ? ANew->Name() : String("-")));
        },
        this));
    grid->SetOnActiveTabChanged(TkvGridActiveTabChangedEvent::Function(
        [](TkvCustomGrid*, TkvGridLevel* ALevel) { gLog.push_back("tab " + ALevel->Name()); }, this));
  }
  void TearDown() override {
    delete form;
    SetClock(nullptr);
  }
  TTestView* NewView(const char* AName) {
    auto* view = new TTestView(form);
    view->SetName(AName);
    view->SetParentComponent(grid);
    return view;
  }
  TkvGridLevel* NewLevel(const char* AName, TkvGridLevel* AParent = nullptr, TkvCustomGridView* AView = nullptr) {
    auto* level = new TkvGridLevel(form);
    level->SetName(AName);
    if (AParent)
      AParent->AddLevel(level);
    else
      level->SetParentComponent(grid);
    if (AView) level->SetGridView(AView);
    return level;
  }
  std::string Log() {
    std::string s;
    for (const std::string& w : gLog) s += (s.empty() ? "" : ", ") + w;
    gLog.clear();
    return s;
  }
  void Tick(UInt64 ms) {
    clock.Advance(ms);
    ProcessTimers();
  }
};

// What reaches the grid: OnLayoutChanged tells each layout that ran.
struct LayoutCounter {
  int whole = 0, views = 0;
  void Count(TkvCustomGrid*, TkvCustomGridView* AView) { ++(AView ? views : whole); }
};

TEST_F(GridFixture, WholeGridRequestsInOneUpdateRunOneLayout) {
  LayoutCounter layouts;
  grid->SetOnLayoutChanged(TkvGridLayoutChangedEvent(&layouts, &LayoutCounter::Count));
  grid->BeginUpdate();
  grid->SizeChanged();
  grid->LayoutChanged();
  grid->SizeChanged();
  EXPECT_EQ(grid->Changes().PendingCount(), 3);
  grid->EndUpdate();
  EXPECT_EQ(layouts.whole, 1) << "the size change covers the layout change; without views it lays out the grid";

  grid->BeginUpdate();
  grid->LayoutChanged();
  grid->CancelUpdate();
  EXPECT_EQ(layouts.whole, 1) << "a cancelled update runs nothing";
}

TEST_F(GridFixture, ChangesOfViewsMergeByViewAndMaster) {
  TTestView* master = NewView("GTV");
  TTestView* other = NewView("GOther");
  TkvGridLayoutChange masterLayout(master), otherLayout(other);
  TkvGridViewChange repaint(master, TRect(0, 0, 5, 5)), repaintOther(other, TRect(0, 0, 5, 5));
  TkvGridSizeChange size(master, false, false), sizeOnly(master, false, true), sizeOnlyKept(master, true, true);
  const struct {
    TkvCustomGridChange* change;
    TkvCustomGridChange* by;
    bool covered;
  } cases[] = {
      {&repaint, &masterLayout, true},      {&repaint, &size, true},
      {&repaint, &otherLayout, false},      {&repaintOther, &masterLayout, false},
      {&masterLayout, &size, true},         {&masterLayout, &otherLayout, false},
      {&sizeOnly, &size, true},             {&size, &sizeOnly, false},
      {&sizeOnlyKept, &size, false},  // another PreserveMasters
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.change->IsCoveredBy(c.by), c.covered) << c.change->ClassType()->ClassName();
    // The keys name every change that covers.
    TkvGridChangeKeys covering, offered;
    ASSERT_TRUE(c.change->GetCoveringKeys(covering));
    c.by->GetCoverKeys(offered);
    bool shared = false;
    for (const auto& k : covering)
      for (const auto& o : offered) shared = shared || k == o;
    if (c.covered) {
      EXPECT_TRUE(shared) << c.change->ClassType()->ClassName();
    }
  }
  TkvGridViewChange sameArea(master, TRect(0, 0, 5, 5)), otherArea(master, TRect(0, 0, 5, 6));
  EXPECT_TRUE(repaint.Matches(&sameArea));
  EXPECT_EQ(repaint.MergeHash(), sameArea.MergeHash());
  EXPECT_FALSE(repaint.Matches(&otherArea));
  TkvRegion region(0, 0, 5, 5);
  TkvGridViewChange byRegion(master, &region), byRegionToo(master, &region);
  EXPECT_TRUE(byRegion.Matches(&byRegionToo));
  EXPECT_FALSE(byRegion.Matches(&repaint)) << "a region and a rectangle never match";
}

TEST_F(GridFixture, AViewThatLeavesTakesItsQueuedChangesButNotTheGrids) {
  TTestView* view = NewView("GTV");
  grid->BeginUpdate();
  grid->AddChange(new TkvGridViewChange(view));
  grid->LayoutChanged();
  grid->AddChange(new TkvGridLayoutChange(view));
  delete view;
  EXPECT_EQ(grid->Changes().PendingCount(), 1);
  EXPECT_EQ(grid->ViewCount(), 0);
  grid->EndUpdate();
}

TEST_F(GridFixture, FocusAndActiveLevelFollowEachOther) {
  EXPECT_EQ(grid->ActiveLevel(), nullptr);
  grid->SetActiveLevel(nullptr);
  EXPECT_EQ(grid->ActiveLevel(), nullptr) << "a grid without levels has none";

  TTestView* v1 = NewView("GV1");
  TTestView* v2 = NewView("GV2");
  TkvGridLevel* l1 = NewLevel("GL1");
  EXPECT_EQ(grid->ActiveLevel(), l1) << "the first top-level level becomes active";
  l1->SetGridView(v1);
  EXPECT_EQ(grid->FocusedView(), v1) << "and its view focused once it has one";
  TkvGridLevel* l2 = NewLevel("GL2", nullptr, v2);
  EXPECT_EQ(grid->FocusedView(), v1);
  Log();

  grid->SetActiveLevel(l2);
  EXPECT_EQ(Log(), "tab GL2, GV1-, GV2+, focused GV1>GV2");
  grid->SetFocusedView(v1);
  EXPECT_EQ(grid->ActiveLevel(), l1) << "a focused view's level becomes active";
  EXPECT_EQ(Log(), "GV2-, GV1+, tab GL1, focused GV2>GV1");

  l1->SetVisible(false);
  EXPECT_EQ(grid->ActiveLevel(), l2) << "hiding the active level activates the first visible one";
  EXPECT_EQ(grid->FocusedView(), v2);
  grid->SetActiveLevel(l1);
  EXPECT_EQ(grid->ActiveLevel(), l2) << "an invisible level is refused";
  grid->SetFocusedView(v1);
  EXPECT_EQ(grid->FocusedView(), v2) << "a view that may not be focused is refused";
  Log();
  l2->SetVisible(false);
  EXPECT_EQ(grid->ActiveLevel(), nullptr) << "hiding the last leaves no active level";
}

TEST_F(GridFixture, AViewRefusingToLoseFocusKeepsItWithoutNotifications) {
  TTestView* v1 = NewView("GV1");
  TTestView* v2 = NewView("GV2");
  NewLevel("GL1", nullptr, v1);
  NewLevel("GL2", nullptr, v2);
  ASSERT_EQ(grid->FocusedView(), v1);
  Log();
  v1->RefusesToLoseFocus = true;
  EXPECT_THROW(grid->SetFocusedView(v2), Exception);
  EXPECT_EQ(grid->FocusedView(), v1);
  EXPECT_EQ(Log(), "GV1-") << "no view is told it gained the focus, no change is reported";
  v1->RefusesToLoseFocus = false;
  grid->SetFocusedView(v2);
  EXPECT_EQ(Log(), "GV1-, GV2+, tab GL2, focused GV1>GV2");
}

TEST_F(GridFixture, ADetailsFocusGoesToItsMasterWhenItsLevelHides) {
  TTestView* master = NewView("GMaster");
  TTestView* pattern = NewView("GPattern");
  TkvGridLevel* top = NewLevel("GTop", nullptr, master);
  TkvGridLevel* detail = NewLevel("GDetail", top, pattern);
  EXPECT_TRUE(pattern->IsPattern());
  EXPECT_EQ(grid->FocusedView(), master);
  detail->SetVisible(false);
  EXPECT_EQ(grid->FocusedView(), master);
}

TEST_F(GridFixture, AChangeDroppedWhileTheProviderIsLockedIsLaidOutWhenItsUpdateEnds) {
  TTestView* view = NewView("GTV");
  NewLevel("GL", nullptr, view);
  LayoutCounter layouts;
  grid->SetOnLayoutChanged(TkvGridLayoutChangedEvent(&layouts, &LayoutCounter::Count));
  view->DataController()->BeginLoadRecords();
  view->Changed(1);
  EXPECT_EQ(layouts.views + layouts.whole, 0) << "nothing while the provider is locked";
  view->DataController()->EndLoadRecords();
  EXPECT_EQ(layouts.views, 1) << "the view's layout runs when the provider's update ends";
  view->Changed(0);
  EXPECT_EQ(layouts.views, 1) << "and only once";
}

TEST_F(GridFixture, ACodeBuiltGridLaysOutOnceWhenItsLoadingEndsInEitherOrder) {
  // The loading phase calls Loaded in the owner's component order: a form
  // reader leaves the grid before its views, code may make the view first.
  for (const bool viewFirst : {true, false}) {
    SCOPED_TRACE(viewFirst ? "view before grid" : "grid before view");
    LayoutCounter layouts;
    TkvGrid* loaded = nullptr;
    TTestView* view = nullptr;
    if (!viewFirst) loaded = new TkvGrid(form);
    view = new TTestView(form);
    view->SetName(viewFirst ? "LTV1" : "LTV2");
    auto* level = new TkvGridLevel(form);
    level->SetName(viewFirst ? "LL1" : "LL2");
    if (viewFirst) loaded = new TkvGrid(form);
    loaded->SetParent(form);
    loaded->SetBounds(0, 0, 200, 150);
    form->BeginLoading();
    loaded->SetOnLayoutChanged(TkvGridLayoutChangedEvent(&layouts, &LayoutCounter::Count));
    view->SetParentComponent(loaded);
    level->SetParentComponent(loaded);
    level->SetGridView(view);
    loaded->SizeChanged();
    loaded->LayoutChanged();
    EXPECT_EQ(loaded->Changes().PendingCount(), 0) << "nothing is asked for while loading";
    EXPECT_EQ(layouts.whole + layouts.views, 0);
    form->EndLoading();
    EXPECT_EQ(layouts.whole, 1);
    EXPECT_EQ(layouts.views, 0);
    EXPECT_EQ(loaded->ActiveLevel(), level);
    EXPECT_EQ(loaded->GetActiveView(), view);
    EXPECT_FALSE(loaded->IsUpdateLocked());
    view->SizeChanged(false, false);
    EXPECT_EQ(layouts.whole, 2) << "a loaded view asks for its layout again";
    delete loaded;
  }
}

TEST_F(GridFixture, RenamingTheGridRenamesViewsAndLevelsWithItsPrefix) {
  TTestView* tv = NewView("GTV");
  TTestView* other = NewView("Other");
  TkvGridLevel* top = NewLevel("GL", nullptr, tv);
  TkvGridLevel* sub = NewLevel("GLSub", top);
  grid->SetName("H");
  EXPECT_EQ(tv->Name(), "HTV");
  EXPECT_EQ(other->Name(), "Other");
  EXPECT_EQ(top->Name(), "HL");
  EXPECT_EQ(sub->Name(), "HLSub");
}

// A listener for chosen kinds that handles what it is told to.
struct TListener : IkvGridNotificationListener {
  std::vector<int> kinds;
  bool handles = false;
  std::vector<std::pair<int, NativeInt>> heard;
  bool TakesKind(int AKind) override { return std::find(kinds.begin(), kinds.end(), AKind) != kinds.end(); }
  void Notify(int AKind, NativeInt AData, bool& AHandled) override {
    heard.emplace_back(AKind, AData);
    if (handles) AHandled = true;
  }
};

TEST_F(GridFixture, NotificationsReachListenersOfTheirKindUntilOneHandlesThem) {
  EXPECT_FALSE(grid->SendNotification(3, 1)) << "no listener: nobody handles";
  TListener first, second;
  first.kinds = {3};
  second.kinds = {0, 3, 8};
  first.handles = true;
  grid->AddListener(&first);
  grid->AddListener(&second);
  EXPECT_TRUE(grid->SendNotification(3, 1));
  EXPECT_TRUE(second.heard.empty()) << "the first one handled it";
  EXPECT_FALSE(grid->SendNotification(0, 0));
  EXPECT_FALSE(grid->SendNotification(8, 0)) << "kinds above 7 reach nobody";
  EXPECT_EQ(second.heard, (std::vector<std::pair<int, NativeInt>>{{0, 0}}));
  grid->RemoveListener(&first);
  grid->RemoveListener(&second);
}

TEST_F(GridFixture, SettersCorrectTheirValuesAndResizeTheGrid) {
  grid->SetDragOpeningWaitTime(-5);
  EXPECT_EQ(grid->DragOpeningWaitTime(), 0);
  grid->BeginUpdate();
  grid->LevelTabs()->SetImageBorder(-3);
  EXPECT_EQ(grid->LevelTabs()->ImageBorder(), 0);
  EXPECT_EQ(grid->Changes().PendingCount(), 0) << "unchanged: nothing asked for";
  grid->LevelTabs()->SetStyle(3);
  grid->LevelTabs()->Slants()->SetKind(skCutCorner);
  EXPECT_EQ(grid->Changes().PendingCount(), 2);
  grid->CancelUpdate();
  EXPECT_EQ(grid->RootLevelOptions()->DetailFrameWidth(), 0) << "no frame around the top view";
  TkvGridLevelOptions replacement(nullptr);
  grid->SetRootLevelOptions(&replacement);
  EXPECT_EQ(grid->RootLevelOptions(), grid->RootLevel()->Options()) << "writing the whole object does nothing";
  auto* images = new TImageList(form);
  grid->LevelTabs()->SetImages(images);
  delete images;
  EXPECT_EQ(grid->LevelTabs()->Images(), nullptr) << "a freed image list is let go";
}

TEST_F(GridFixture, TabStopReachesTheFocusedViewsSite) {
  TTestView* view = NewView("GTV");
  NewLevel("GL", nullptr, view);
  form->Show();
  ASSERT_EQ(grid->FocusedView(), view);
  grid->SetTabStop(false);
  EXPECT_FALSE(view->GetSite()->TabStop());
}

// Drag opening: a level tab under the mouse wherever the test says.
class TTabViewInfo : public TkvGridViewInfo {
  DECLARE_CLASS(TTabViewInfo, TkvGridViewInfo)
 public:
  using TkvGridViewInfo::TkvGridViewInfo;
  TkvCustomGridHitTest* GetHitTest(Integer X, Integer Y) override {
    for (const auto& [area, level] : Tabs)
      if (area.Contains(TPoint(X, Y))) {
        auto* hitTest = GetSharedHitTest<TkvGridDetailsSiteTabHitTest>(TPoint(X, Y));
        hitTest->Level = level;
        hitTest->Owner = Grid();
        return hitTest;
      }
    return TkvGridViewInfo::GetHitTest(X, Y);
  }
  static std::vector<std::pair<TRect, TkvGridLevel*>> Tabs;
};
IMPLEMENT_CLASS(TTabViewInfo)
std::vector<std::pair<TRect, TkvGridLevel*>> TTabViewInfo::Tabs;

class TTabGrid : public TkvGrid {
  DECLARE_CLASS(TTabGrid, TkvGrid)
 public:
  explicit TTabGrid(TComponent* AOwner) : TkvGrid(AOwner, Classes()) {}
  static TkvGridClasses Classes() {
    TkvGridClasses classes;
    classes.ViewInfo = TTabViewInfo::StaticClass();
    return classes;
  }
};
IMPLEMENT_CLASS(TTabGrid)

TEST_F(GridFixture, ADragRestingOverATabOpensItOnceAfterTheWait) {
  auto* tabGrid = new TTabGrid(form);
  tabGrid->SetParent(form);
  auto* l1 = new TkvGridLevel(form);
  auto* l2 = new TkvGridLevel(form);
  auto* l3 = new TkvGridLevel(form);
  for (TkvGridLevel* l : {l1, l2, l3}) tabGrid->RootLevel()->AddLevel(l);
  TTabViewInfo::Tabs = {{TRect(0, 0, 50, 20), l2}, {TRect(50, 0, 100, 20), l3}};
  ASSERT_EQ(tabGrid->ActiveLevel(), l1);
  TkvGridController* controller = tabGrid->Controller();
  bool accept = false;

  controller->DragOver(nullptr, 10, 10, dsDragEnter, accept);
  Tick(500);
  controller->DragOver(nullptr, 20, 10, dsDragMove, accept);
  Tick(299);
  EXPECT_EQ(tabGrid->ActiveLevel(), l1) << "moving on the same tab does not restart the wait";
  Tick(1);
  EXPECT_EQ(tabGrid->ActiveLevel(), l2) << "800 ms after the mouse first reached it";
  EXPECT_EQ(controller->DragOpenTimer(), nullptr) << "opened once: the timer is gone";
  Tick(2000);

  tabGrid->SetActiveLevel(l1);
  controller->DragOver(nullptr, 10, 10, dsDragMove, accept);
  Tick(700);
  controller->DragOver(nullptr, 60, 10, dsDragMove, accept);
  Tick(700);
  EXPECT_EQ(tabGrid->ActiveLevel(), l1) << "another tab restarts the wait";
  Tick(100);
  EXPECT_EQ(tabGrid->ActiveLevel(), l3);

  tabGrid->SetActiveLevel(l1);
  controller->DragOver(nullptr, 10, 10, dsDragMove, accept);
  controller->DragOver(nullptr, 10, 10, dsDragLeave, accept);
  Tick(1000);
  EXPECT_EQ(tabGrid->ActiveLevel(), l1) << "leaving the grid ends it";
  controller->DragOver(nullptr, 10, 10, dsDragMove, accept);
  controller->DragOver(nullptr, 200, 100, dsDragMove, accept);
  Tick(1000);
  EXPECT_EQ(tabGrid->ActiveLevel(), l1) << "leaving the tabs ends it";

  tabGrid->SetDragOpeningWaitTime(0);
  controller->DragOver(nullptr, 10, 10, dsDragMove, accept);
  Tick(1);
  EXPECT_EQ(tabGrid->ActiveLevel(), l2) << "a wait of 0 opens at the next tick";

  tabGrid->SetActiveLevel(l1);
  tabGrid->SetDragOpening(false);
  controller->DragOver(nullptr, 60, 10, dsDragMove, accept);
  Tick(1000);
  EXPECT_EQ(tabGrid->ActiveLevel(), l1) << "switched off";
  TTabViewInfo::Tabs.clear();
}

TEST_F(GridFixture, ARestartTakesTheWaitAsItIsNow) {
  auto* tabGrid = new TTabGrid(form);
  auto* l1 = new TkvGridLevel(form);
  auto* l2 = new TkvGridLevel(form);
  auto* l3 = new TkvGridLevel(form);
  for (TkvGridLevel* l : {l1, l2, l3}) tabGrid->RootLevel()->AddLevel(l);
  TTabViewInfo::Tabs = {{TRect(0, 0, 50, 20), l2}, {TRect(50, 0, 100, 20), l3}};
  bool accept = false;
  tabGrid->Controller()->DragOver(nullptr, 10, 10, dsDragMove, accept);
  tabGrid->SetDragOpeningWaitTime(100);
  tabGrid->Controller()->DragOver(nullptr, 60, 10, dsDragMove, accept);
  Tick(100);
  EXPECT_EQ(tabGrid->ActiveLevel(), l3);
  TTabViewInfo::Tabs.clear();
}

}  // namespace
