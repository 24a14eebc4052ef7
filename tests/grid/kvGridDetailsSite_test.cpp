// Details sites and level tabs: the grid's top site with tabs at the left and
// at the top or none, tabs only for details with data, captions with and
// without their accelerators, tab colours from the level styles, the first
// tab shown kept across a rebuilding, Alt+letter, a click and a drag resting
// on a tab, the empty site's size, the room offered to the view, the frame
// and the background painted around it, and every tab style painting the
// whole strip.
#include "grid/kvGridDetailsSite.h"

#include <gtest/gtest.h>

#include <memory>

#include "grid/kvGrid.h"
#include "pagecontrol/kvPCPaintersFactory.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/GridTestViews.h"
#include "tests/support/MouseMessages.h"

namespace {

using namespace gridtest;

struct DetailsSiteFixture : ::testing::Test {
  TForm* form = nullptr;
  TkvGrid* grid = nullptr;
  TTestView* views[3] = {};
  TkvGridLevel* levels[3] = {};
  TManualClock clock{45000.0, 1000000};

  void SetUp() override {
    SetClock(&clock);
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 500, 400);
    grid = new TkvGrid(form);
    grid->SetName("G");
    grid->SetParent(form);
    grid->SetBorderStyle(kvcbsNone);
    grid->SetBounds(10, 10, 300, 200);
  }
  void TearDown() override {
    delete form;
    SetClock(nullptr);
  }
  // N top-level levels with captions "&Alpha", "&Beta", "&Gamma" and a view each.
  void AddLevels(int N, TkvGridDetailTabsPosition APosition = dtpTop) {
    grid->RootLevelOptions()->SetDetailTabsPosition(APosition);
    const char* captions[] = {"&Alpha", "&Beta", "&Gamma"};
    for (int i = 0; i < N; ++i) {
      views[i] = NewView(grid);
      levels[i] = NewLevel(grid->RootLevel(), views[i]);
      levels[i]->SetCaption(captions[i]);
    }
    form->Show();
    Relayout();
  }
  void Relayout() {
    grid->LayoutChanged();
    Application->ProcessMessages();
  }
  TkvGridTopDetailsSiteViewInfo* Site() const { return grid->ViewInfo()->DetailsSiteViewInfo(); }
  TkvGridLevelTabControl* Tabs() const {
    return Site()->TabsViewInfo() ? Site()->TabsViewInfo()->TabControl() : nullptr;
  }
  // The centre of the tab of a level, in the grid's client coordinates.
  TPoint TabCentre(int AIndex) const {
    const TRect r = Tabs()->Tabs()->GetTab(AIndex)->GetBoundsRect();
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + Tabs()->BoundsRect().TopLeft();
  }
};

TEST_F(DetailsSiteFixture, TheTopSiteHasTheGridsDesignControllerOnlyWhileDesigning) {
  AddLevels(1);
  EXPECT_EQ(Site()->GetSiteDesignController(), nullptr) << "none at run time";
  TDesigning::Start(grid);
  TkvCustomGridDesignController* design = Site()->GetSiteDesignController();
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design, grid->Controller()->DesignController());
  EXPECT_EQ(design->ClassType(), TkvGridDesignController::StaticClass());
}

TEST_F(DetailsSiteFixture, TabsAtTheTopOrTheLeftOrNone) {
  AddLevels(2);
  ASSERT_NE(Tabs(), nullptr);
  EXPECT_EQ(Tabs()->Parent(), grid) << "the tab control is a child window of the grid";
  EXPECT_EQ(Tabs()->Tabs()->Count(), 2);
  EXPECT_EQ(Tabs()->TabPosition(), tpTop);
  EXPECT_FALSE(Tabs()->Rotate());
  EXPECT_FALSE(Tabs()->CanFocus()) << "the tabs never take the focus";
  const TRect strip = Tabs()->BoundsRect();
  EXPECT_EQ(strip.Left, 0);
  EXPECT_EQ(strip.Top, 0);
  EXPECT_EQ(strip.Right, 300);
  EXPECT_GT(strip.Height(), 10);
  EXPECT_LT(strip.Height(), 60);
  EXPECT_EQ(views[0]->GetSite()->BoundsRect(), TRect(0, strip.Bottom, 300, 200)) << "the view below the strip";

  grid->RootLevelOptions()->SetDetailTabsPosition(dtpLeft);
  Relayout();
  ASSERT_NE(Tabs(), nullptr);
  EXPECT_EQ(Tabs()->TabPosition(), tpLeft);
  EXPECT_TRUE(Tabs()->Rotate());
  const TRect left = Tabs()->BoundsRect();
  EXPECT_EQ(left.Left, 0);
  EXPECT_EQ(left.Height(), 200);
  EXPECT_GT(left.Width(), 10);
  EXPECT_EQ(views[0]->GetSite()->BoundsRect(), TRect(left.Right, 0, 300, 200)) << "the view right of the strip";

  grid->RootLevelOptions()->SetDetailTabsPosition(dtpNone);
  grid->RootLevelOptions()->SetDetailFrameWidth(3);
  Relayout();
  EXPECT_EQ(Site()->TabsViewInfo(), nullptr) << "no tab control without tabs";
  for (int i = 0; i < grid->ControlCount(); ++i)
    EXPECT_EQ(dynamic_cast<TkvGridLevelTabControl*>(grid->Controls(i)), nullptr);
  TRect client;
  Site()->GetSiteClientBounds(client);
  EXPECT_EQ(client, TRect(3, 3, 297, 197)) << "the bounds less the frame";
  EXPECT_EQ(views[0]->GetSite()->BoundsRect(), client);
}

TEST_F(DetailsSiteFixture, OnlyDetailsWithDataGetTabsWhenEmptyOnesAreHidden) {
  AddLevels(3);
  grid->RootLevelOptions()->SetTabsForEmptyDetails(false);
  views[2]->DataController()->AddItem(nullptr);
  views[2]->DataController()->SetValueTypeClass(0, TkvStringValueType::StaticClass());
  views[2]->DataController()->SetRecordCount(2);
  grid->SetActiveLevel(levels[1]);
  Relayout();
  ASSERT_NE(Tabs(), nullptr);
  ASSERT_EQ(Tabs()->Tabs()->Count(), 2) << "the empty first level has no tab";
  EXPECT_EQ(Tabs()->TabLevel(0), levels[1]) << "the active one keeps its tab though empty";
  EXPECT_EQ(Tabs()->TabLevel(1), levels[2]);
  EXPECT_EQ(Tabs()->TabIndex(), 0);

  levels[1]->SetVisible(false);
  levels[2]->SetVisible(false);
  Relayout();
  EXPECT_EQ(grid->ActiveLevel(), levels[0]);
  ASSERT_NE(Tabs(), nullptr);
  EXPECT_EQ(Tabs()->Tabs()->Count(), 1) << "hidden levels have no tab; the active one has";
}

// A details site as a master row would make it: the tabs show no accelerators.
class TRowSite : public TkvCustomGridDetailsSiteViewInfo {
  DECLARE_CLASS(TRowSite, TkvCustomGridDetailsSiteViewInfo)
 public:
  TRowSite(TkvGridLevel* ALevel, TWinControl* AContainer)
      : TkvCustomGridDetailsSiteViewInfo(ALevel), fContainer(AContainer) {}
  ~TRowSite() override { BeforeDestruction(); }
  TkvCanvas* GetSiteCanvas() override { return nullptr; }
  TWinControl* GetSiteContainer() override { return fContainer; }
  TkvCustomGridDesignController* GetSiteDesignController() override { return nullptr; }
  TkvCustomGridRecord* GetMasterRecord() override { return nullptr; }
  int GetMaxSiteHeight() override { return 1000; }
  int GetMaxSiteWidth() override { return 400; }
  TkvCustomGridView* FindActiveGridView() override { return nullptr; }
  TkvGridLevel* GetSiteActiveLevel() override { return Level()->FirstVisibleItem(); }
  void InitTabHitTest(TkvGridDetailsSiteTabHitTest*) override {}
  void SelectTabLevel(TkvGridLevel* ALevel, bool) override { selected = ALevel; }
  bool LevelHasData(TkvGridLevel*) override { return false; }
  TkvGridLevel* selected = nullptr;

 private:
  TWinControl* fContainer;
};
IMPLEMENT_CLASS(TRowSite)

TEST_F(DetailsSiteFixture, CaptionsKeepTheirAcceleratorsOnlyInTheTopSite) {
  AddLevels(1);
  levels[0]->SetCaption("Fish && Chi&ps");
  auto* detail = NewLevel(levels[0]);
  detail->SetCaption("Fish && Chi&ps");
  NewLevel(levels[0])->SetCaption("&Other");
  levels[0]->Options()->SetDetailTabsPosition(dtpTop);
  Relayout();
  EXPECT_EQ(Tabs()->Tabs()->GetTab(0)->Caption(), "Fish && Chi&ps") << "the top tabs show their accelerators";

  std::unique_ptr<TRowSite> row(NewComponent<TRowSite>(levels[0], grid));
  TkvGridLevelTabControl* rowTabs = row->TabsViewInfo()->TabControl();
  ASSERT_EQ(rowTabs->Tabs()->Count(), 2);
  EXPECT_EQ(rowTabs->Tabs()->GetTab(0)->Caption(), "Fish && Chips") << "the marker goes, a literal & is doubled";
  EXPECT_EQ(rowTabs->Tabs()->GetTab(1)->Caption(), "Other");
  rowTabs->SetHotkeyCaptions(true);
  EXPECT_EQ(rowTabs->Tabs()->GetTab(1)->Caption(), "&Other") << "switching the mode recomputes every caption";
}

TEST_F(DetailsSiteFixture, TabColoursComeFromTheLevelStyles) {
  AddLevels(2);
  TkvStyle red(nullptr);
  red.SetColor(clRed);
  red.SetTextColor(clYellow);
  levels[1]->Styles()->SetOnGetOwnTabStyle(TkvGridLevelGetOwnTabStyleEvent::Function(
      [&](TkvGridLevel*, TkvCustomGridRecord*, TkvStyle*& AStyle) { AStyle = &red; }, this));
  Relayout();
  EXPECT_EQ(Tabs()->Tabs()->GetTab(0)->Color(), clDefault) << "a tab no style colours keeps the control's colour";
  EXPECT_EQ(Tabs()->Tabs()->GetTab(1)->Color(), clRed);
  TkvCanvas* canvas = grid->KvCanvas();
  Tabs()->PrepareTabFont(Tabs()->Tabs()->GetTab(1), canvas);
  EXPECT_EQ(canvas->GetFont()->Color(), clYellow) << "the style's text colour for the tab's font";

  TkvStyle background(nullptr);
  background.SetColor(clAqua);
  grid->RootLevelStyles()->SetTabsBackground(&background);
  Relayout();
  EXPECT_EQ(Tabs()->Color(), clAqua) << "the tabs' background style colours the tab control";
  grid->RootLevelStyles()->SetTabsBackground(nullptr);
  levels[1]->Styles()->SetOnGetOwnTabStyle(TkvGridLevelGetOwnTabStyleEvent());
}

TEST_F(DetailsSiteFixture, TheFirstTabShownSurvivesARebuilding) {
  grid->SetWidth(120);
  AddLevels(3);
  for (int i = 0; i < 5; ++i) NewLevel(grid->RootLevel(), NewView(grid))->SetCaption("Level " + IntToStr(i));
  Relayout();
  ASSERT_FALSE(Tabs()->AllFit());
  Site()->TabsViewInfo()->SetFirstTabIndex(3);
  ASSERT_EQ(Site()->TabsViewInfo()->GetFirstTabIndex(), 3);
  TWeakRef<TkvGridLevelTabControl> before(Tabs());
  Relayout();
  EXPECT_FALSE(before) << "the layout made a new tab control";
  EXPECT_EQ(Site()->TabsViewInfo()->GetFirstTabIndex(), 3);
  EXPECT_EQ(grid->ViewInfo()->DetailsSiteCachedInfo(), nullptr) << "the cached info is taken and freed";
}

TEST_F(DetailsSiteFixture, AltLetterAClickAndADragOnATabSelectItsLevel) {
  AddLevels(3);
  TWeakRef<TkvGridLevelTabControl> selecting(Tabs());
  EXPECT_EQ(grid->Perform(CM_DIALOGCHAR, 'b', 0), 1) << "Alt+B is the second tab's accelerator";
  EXPECT_EQ(grid->ActiveLevel(), levels[1]);
  // The selection rebuilt the layout with new tabs while the old ones still ran their handler.
  EXPECT_NE(Tabs(), selecting.Get());
  ASSERT_TRUE(selecting) << "the tabs outlive their own handler";
  EXPECT_FALSE(selecting->Visible());
  Application->ProcessMessages();
  EXPECT_FALSE(selecting) << "and go afterwards";
  Relayout();
  EXPECT_EQ(Tabs()->TabIndex(), 1);
  EXPECT_EQ(grid->Perform(CM_DIALOGCHAR, 'x', 0), 0) << "no tab has X";
  EXPECT_EQ(Tabs()->Perform(CM_DIALOGCHAR, 'a', 0), 0) << "the tab control leaves dialog characters to the grid";
  EXPECT_EQ(grid->ActiveLevel(), levels[1]);

  TMouseOn mouse(Tabs());
  const TPoint third = TabCentre(2) - Tabs()->BoundsRect().TopLeft();
  mouse.Press(third);
  mouse.Release(third);
  EXPECT_EQ(grid->ActiveLevel(), levels[2]) << "a click on the third tab";
  Application->ProcessMessages();
  EXPECT_TRUE(views[2]->GetSite()->Visible() && views[2]->GetSite()->Parent() == grid);
  EXPECT_TRUE(!views[1]->GetSite()->Parent() || views[1]->GetSite()->IsParked()) << "the other view's site is gone";

  TkvCustomGridHitTest* hitTest = grid->ViewInfo()->GetHitTest(TabCentre(0).X, TabCentre(0).Y);
  ASSERT_EQ(hitTest->GetHitTestCode(), kvghtDetailsSiteTab);
  EXPECT_EQ(static_cast<TkvGridDetailsSiteTabHitTest*>(hitTest)->Level, levels[0]);
  EXPECT_EQ(static_cast<TkvGridDetailsSiteTabHitTest*>(hitTest)->Owner, grid);
  EXPECT_EQ(hitTest->HitViewInfo(), nullptr);

  // A drag over the tab control reaches the grid's drag opening.
  TDragRec rec;
  rec.Pos = grid->ClientToScreen(TabCentre(0));
  Tabs()->Perform(CM_DRAG, dmDragMove, reinterpret_cast<LPARAM>(&rec));
  EXPECT_EQ(rec.Target, Tabs());
  clock.Advance(grid->DragOpeningWaitTime());
  ProcessTimers();
  EXPECT_EQ(grid->ActiveLevel(), levels[0]) << "the drag rested on the first tab";
}

// The painter draws the frame in the level's frame colour around the client
// bounds and the background in the grid's colour inside them; the tab strip
// is the tab control's own window and stays untouched on the site's canvas.
TEST_F(DetailsSiteFixture, TheSitePaintsItsFrameAndBackgroundAroundTheViewsPlace) {
  AddLevels(1);
  grid->SetColor(clAqua);
  auto* parent = NewLevel(levels[0]);
  NewLevel(parent)->SetCaption("Eins");
  parent->Options()->SetDetailFrameWidth(3);
  parent->Options()->SetDetailFrameColor(clRed);
  for (const TkvGridDetailTabsPosition position : {dtpNone, dtpTop, dtpLeft}) {
    parent->Options()->SetDetailTabsPosition(position);
    std::unique_ptr<TRowSite> site(NewComponent<TRowSite>(parent, grid));
    site->CalculateSite(10, 20);
    EXPECT_EQ(site->Bounds(), TRect(10, 20, 410, 20 + site->GetSiteHeight())) << position;
    TRect client, frame;
    site->GetSiteClientBounds(client);
    site->GetFrameBounds(frame);
    EXPECT_EQ(frame, TRect(client.Left - 3, client.Top - 3, client.Right + 3, client.Bottom + 3)) << position;
    TRect strip = site->HasTabs() ? site->TabsViewInfo()->Bounds() : TRect();
    EXPECT_EQ(site->HasTabs(), position != dtpNone);
    if (position == dtpTop) {
      EXPECT_EQ(strip, TRect(10, 20, 410, frame.Top)) << "the strip above the frame";
    } else if (position == dtpLeft) {
      EXPECT_EQ(strip, TRect(10, 20, frame.Left, site->Bounds().Bottom)) << "the strip left of it";
    }

    TBitmap shot;
    shot.SetPixelFormat(pf32bit);
    shot.SetSize(500, 200);
    shot.Canvas()->Brush()->SetColor(clFuchsia);
    shot.Canvas()->FillRect(TRect(0, 0, 500, 200));
    {
      TkvCanvas canvas(shot.Canvas());
      site->PaintSite(&canvas);
    }
    auto at = [&](int X, int Y) { return ColorToRGB(shot.Canvas()->Pixels(X, Y)); };
    for (const TPoint p : {frame.TopLeft(), TPoint(frame.Right - 1, frame.Bottom - 1), TPoint(client.Left - 1, client.Top)})
      EXPECT_EQ(at(p.X, p.Y), ColorToRGB(clRed)) << position << " frame at " << p.X << "," << p.Y;
    for (const TPoint p : {client.TopLeft(), TPoint(client.Right - 1, client.Bottom - 1)})
      EXPECT_EQ(at(p.X, p.Y), ColorToRGB(clAqua)) << position << " background at " << p.X << "," << p.Y;
    EXPECT_EQ(at(9, 20), ColorToRGB(clFuchsia)) << "nothing outside the site";
    if (!strip.IsEmpty()) {
      EXPECT_EQ(at(strip.Left + 1, strip.Top + 1), ColorToRGB(clFuchsia)) << position << " the tabs paint themselves";
    }
  }
  parent->Options()->SetDetailFrameWidth(0);
  std::unique_ptr<TRowSite> plain(NewComponent<TRowSite>(parent, grid));
  plain->CalculateSite(0, 0);
  TRect client;
  plain->GetSiteClientBounds(client);
  EXPECT_EQ(client.Left, plain->HasTabs() ? plain->TabsViewInfo()->Bounds().Right : 0) << "no frame takes room";
}

// A view info that wants a size of the test's choosing and notes the room
// the site offers it.
class TSizingViewInfo : public TkvCustomGridViewInfo {
  DECLARE_CLASS(TSizingViewInfo, TkvCustomGridViewInfo)
 public:
  using TkvCustomGridViewInfo::TkvCustomGridViewInfo;
  static inline int wantedHeight = 0, wantedWidth = 0;
  static inline bool fullyVisible = true;
  static inline std::vector<TPoint> offered;
  void CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, bool& AFullyVisible) override {
    offered.push_back(AMaxSize);
    AHeight = wantedHeight;
    AFullyVisible = fullyVisible;
  }
  void CalculateWidth(const TPoint& AMaxSize, Integer& AWidth) override {
    offered.push_back(AMaxSize);
    AWidth = wantedWidth;
  }
};
IMPLEMENT_CLASS(TSizingViewInfo)

class TSizingView : public TkvCustomGridView {
  DECLARE_CLASS(TSizingView, TkvCustomGridView)
 public:
  static TkvGridViewClasses Classes() {
    TkvGridViewClasses classes = TestViewClasses();
    classes.ViewInfo = TSizingViewInfo::StaticClass();
    return classes;
  }
  TSizingView(TkvControl* AGrid, bool AAssignOwner) : TkvCustomGridView(AGrid, AAssignOwner, Classes()) {}
};
IMPLEMENT_CLASS(TSizingView)

// A master row's site as TRowSite, showing a view.
class TViewRowSite : public TRowSite {
  DECLARE_CLASS(TViewRowSite, TRowSite)
 public:
  TViewRowSite(TkvGridLevel* ALevel, TWinControl* AContainer, TkvCustomGridView* AView)
      : TRowSite(ALevel, AContainer), fView(AView) {}
  ~TViewRowSite() override { BeforeDestruction(); }
  TkvCustomGridView* FindActiveGridView() override { return fView; }

 private:
  TkvCustomGridView* fView;
};
IMPLEMENT_CLASS(TViewRowSite)

// The view is offered the largest site less frame and tabs, across and
// down, and the site takes the height it wants within what there is.
TEST_F(DetailsSiteFixture, TheViewIsOfferedTheRoomLeftByFrameAndTabs) {
  AddLevels(1);
  auto* parent = NewLevel(levels[0]);
  NewLevel(parent)->SetCaption("Eins");
  parent->Options()->SetDetailFrameWidth(2);
  parent->Options()->SetDetailTabsPosition(dtpTop);
  auto* shown = NewComponent<TSizingView>(static_cast<TkvControl*>(grid), false);
  struct Case {
    const char* what;
    int wantedHeight;
    bool fullyVisible;
    int siteHeight;    // less the overhead; -1: the largest site
    int normalHeight;  // less the overhead; -1: the largest site
  } cases[] = {
      {"a short view", 50, true, 50, 50},
      {"a view taller than the room", 2000, true, -1, 2000},
      {"a view not shown whole", 50, false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSizingViewInfo::wantedHeight = c.wantedHeight;
    TSizingViewInfo::wantedWidth = 150;
    TSizingViewInfo::fullyVisible = c.fullyVisible;
    TSizingViewInfo::offered.clear();
    std::unique_ptr<TViewRowSite> site(NewComponent<TViewRowSite>(parent, grid, shown));
    ASSERT_TRUE(site->HasTabs());
    const int strip = site->TabsViewInfo()->TabsHeight();
    const int overhead = strip + 4;
    site->CalculateSite(0, 0);
    ASSERT_GE(TSizingViewInfo::offered.size(), 2u);
    for (const TPoint p : TSizingViewInfo::offered) EXPECT_EQ(p, TPoint(400 - 4, 1000 - overhead));
    EXPECT_EQ(site->GetSiteHeight(), c.siteHeight < 0 ? 1000 : c.siteHeight + overhead);
    EXPECT_EQ(site->GetNormalHeight(), c.normalHeight < 0 ? 1000 : c.normalHeight + overhead);
    EXPECT_EQ(site->GetFullyVisible(), c.fullyVisible);
    EXPECT_EQ(site->GetSiteWidth(), 400) << "at least the available width";
    TRect client;
    site->GetSiteClientBounds(client);
    EXPECT_EQ(client.Top, strip + 2);
    EXPECT_EQ(client.Left, 2);
  }
}

// A strip of tabs of its own kind makes its tab control of the class it names.
class TOwnTabControl : public TkvGridLevelTabControl {
  DECLARE_CLASS(TOwnTabControl, TkvGridLevelTabControl)
 public:
  using TkvGridLevelTabControl::TkvGridLevelTabControl;
};
IMPLEMENT_CLASS(TOwnTabControl)

class TOwnTopTabs : public TkvGridDetailsSiteTopTabsViewInfo {
  DECLARE_CLASS(TOwnTopTabs, TkvGridDetailsSiteTopTabsViewInfo)
 public:
  using TkvGridDetailsSiteTopTabsViewInfo::TkvGridDetailsSiteTopTabsViewInfo;
  TkvGridLevelTabControlClass GetTabControlClass() const override { return TOwnTabControl::StaticClass(); }
};
IMPLEMENT_CLASS(TOwnTopTabs)

class TOwnTabsRowSite : public TRowSite {
  DECLARE_CLASS(TOwnTabsRowSite, TRowSite)
 public:
  using TRowSite::TRowSite;
  ~TOwnTabsRowSite() override { BeforeDestruction(); }
  TkvCustomGridDetailsSiteTabsViewInfoClass GetTabsViewInfoClass() override { return TOwnTopTabs::StaticClass(); }
};
IMPLEMENT_CLASS(TOwnTabsRowSite)

TEST_F(DetailsSiteFixture, TheTabsMakeTheirTabControlOfTheClassTheyName) {
  AddLevels(1);
  NewLevel(levels[0])->SetCaption("Eins");
  std::unique_ptr<TOwnTabsRowSite> site(NewComponent<TOwnTabsRowSite>(levels[0], grid));
  ASSERT_TRUE(site->HasTabs());
  TkvGridLevelTabControl* tabs = site->TabsViewInfo()->TabControl();
  EXPECT_EQ(tabs->ClassType(), TOwnTabControl::StaticClass());
  EXPECT_EQ(tabs->Site(), site.get());
  EXPECT_EQ(tabs->Owner(), nullptr) << "made without owner";
  EXPECT_FALSE(tabs->Focusable());
  EXPECT_TRUE(tabs->Options().Contains(pcoFixedTabWidthWhenRotated));
  EXPECT_FALSE(tabs->ControlStyle().Contains(csParentBackground));
  EXPECT_EQ(tabs->Tabs()->Count(), 1);
}

// Children all hidden: the strip stays, empty; nothing there is hit and no
// letter selects anything.
TEST_F(DetailsSiteFixture, ALevelWithAllChildrenHiddenShowsAnEmptyStrip) {
  AddLevels(1);
  auto* parent = NewLevel(levels[0]);
  parent->Options()->SetDetailTabsPosition(dtpTop);
  for (const char* caption : {"&Eins", "&Zwei"}) NewLevel(parent)->SetCaption(caption);
  for (int i = 0; i < parent->Count(); ++i) parent->Items(i)->SetVisible(false);
  std::unique_ptr<TRowSite> site(NewComponent<TRowSite>(parent, grid));
  ASSERT_TRUE(site->HasTabs());
  EXPECT_EQ(site->TabsViewInfo()->TabControl()->Tabs()->Count(), 0);
  site->CalculateSite(0, 0);
  const TRect strip = site->TabsViewInfo()->Bounds();
  EXPECT_EQ(site->GetSiteHitTest(TPoint(strip.Left + 5, strip.Top + 5)), nullptr);
  EXPECT_EQ(site->GetSiteHitTest(TPoint(50, 80)), nullptr) << "no view, no hit";
  EXPECT_FALSE(site->ProcessSiteDialogChar('e'));
  EXPECT_EQ(site->selected, nullptr);
}

TEST_F(DetailsSiteFixture, AnEmptySiteIsAHundredHighAndTwoHundredWide) {
  AddLevels(1);
  auto* parent = NewLevel(levels[0]);
  parent->Options()->SetDetailFrameWidth(2);
  std::unique_ptr<TRowSite> site(NewComponent<TRowSite>(parent, grid));
  EXPECT_EQ(site->TabsViewInfo(), nullptr);
  EXPECT_EQ(site->GetSiteHeight(), 104) << "100 and the frame";
  EXPECT_TRUE(site->GetFullyVisible());
  EXPECT_EQ(site->GetNormalHeight(), 104);
  EXPECT_EQ(site->GetEmptySiteWidth(), 200);
  EXPECT_EQ(site->GetSiteWidth(), 400) << "the site takes the available width";
}

// Every style fills the whole strip: nothing of what lay beneath shows.
TEST_F(DetailsSiteFixture, EveryTabStylePaintsTheWholeStrip) {
  AddLevels(3);
  TkvPCPaintersFactory* factory = PaintersFactory();
  ASSERT_NE(factory, nullptr);
  std::vector<TkvPCStyleID> styles{0};
  for (int i = 0; i < factory->PainterClassCount(); ++i) styles.push_back(factory->PainterClasses(i)->GetStyleID());
  for (const TkvGridDetailTabsPosition position : {dtpTop, dtpLeft}) {
    grid->RootLevelOptions()->SetDetailTabsPosition(position);
    for (const TkvPCStyleID style : styles) {
      grid->LevelTabs()->SetStyle(style);
      Relayout();
      ASSERT_NE(Tabs(), nullptr);
      const TRect strip = Tabs()->BoundsRect();
      TBitmap shot;
      shot.SetPixelFormat(pf32bit);
      shot.SetSize(grid->Width(), grid->Height());
      shot.Canvas()->Brush()->SetColor(clFuchsia);
      shot.Canvas()->FillRect(TRect(0, 0, grid->Width(), grid->Height()));
      grid->PaintTo(shot.Canvas()->Handle(), 0, 0);
      int unpainted = 0;
      TPoint first(-1, -1);
      for (int y = strip.Top; y < strip.Bottom; ++y)
        for (int x = strip.Left; x < strip.Right; ++x)
          if (ColorToRGB(shot.Canvas()->Pixels(x, y)) == ColorToRGB(clFuchsia) && unpainted++ == 0) first = TPoint(x, y);
      EXPECT_EQ(unpainted, 0) << "style " << style << (position == dtpTop ? " top" : " left") << ": first at "
                              << first.X << "," << first.Y;
    }
  }
}

}  // namespace
