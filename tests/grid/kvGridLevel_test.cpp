// Grid levels: the tree under the grid's root and the active level, binding
// views (a view shown elsewhere, a level that had none), captions without
// their hotkey marker, renaming with the grid, corrected values, what a
// setting asks of the grid, and the tab styles.
#include "grid/kvGridLevel.h"

#include <gtest/gtest.h>

#include "tests/grid/GridTestTableViews.h"
#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

std::vector<String> CaptionsOf(const TkvGridLevel* AParent) {
  std::vector<String> result;
  for (int i = 0; i < AParent->Count(); ++i) result.push_back(AParent->Items(i)->Caption());
  return result;
}

TkvGridLevel* NewCaptioned(TkvGridLevel* AParent, const String& ACaption) {
  TkvGridLevel* level = NewLevel(AParent);
  level->SetCaption(ACaption);
  return level;
}

TEST(GridLevel, TheFirstTopLevelAddedBecomesActiveAndItsViewFocused) {
  auto grid = NewGrid();
  EXPECT_EQ(grid->ActiveLevel(), nullptr);
  TkvGridLevel* first = NewLevel(grid->RootLevel());
  EXPECT_EQ(grid->ActiveLevel(), first);
  EXPECT_TRUE(first->IsTop());
  EXPECT_EQ(first->Grid(), grid.get());
  EXPECT_EQ(grid->FocusedView(), nullptr);

  TTestView* view = NewView(grid.get());
  first->SetGridView(view);
  EXPECT_EQ(grid->FocusedView(), view);
  EXPECT_EQ(view->Level(), first);

  TkvGridLevel* second = NewLevel(grid->RootLevel(), NewView(grid.get()));
  EXPECT_EQ(grid->ActiveLevel(), first);
  EXPECT_EQ(grid->FocusedView(), view);
  EXPECT_EQ(second->Index(), 1);
  EXPECT_FALSE(second->IsShown());
  EXPECT_TRUE(first->IsShown());
}

TEST(GridLevel, TheStylesOfLevelsAndViewsHearTheGridsFont) {
  auto grid = NewGrid();
  TkvGridLevel* level = NewLevel(grid->RootLevel());
  TkvGridLevel* child = NewLevel(level);
  TTestView* view = NewView(grid.get());
  for (TkvStyles* styles : {static_cast<TkvStyles*>(grid->RootLevel()->Styles()),
                            static_cast<TkvStyles*>(level->Styles()), static_cast<TkvStyles*>(child->Styles()),
                            static_cast<TkvStyles*>(view->Styles())})
    EXPECT_EQ(styles->Control(), grid.get());
  std::unique_ptr<TTestView> alone(NewComponent<TTestView>(nullptr));
  EXPECT_EQ(alone->Styles()->Control(), nullptr);
}

TEST(GridLevel, HidingTheActiveLevelActivatesTheFirstVisibleOneOrNone) {
  auto grid = NewGrid();
  TkvGridLevel* a = NewCaptioned(grid->RootLevel(), "A");
  TkvGridLevel* b = NewCaptioned(grid->RootLevel(), "B");
  TkvGridLevel* c = NewCaptioned(grid->RootLevel(), "C");
  b->SetActive(true);
  ASSERT_EQ(grid->ActiveLevel(), b);

  b->SetVisible(false);
  EXPECT_EQ(grid->ActiveLevel(), a);
  EXPECT_EQ(grid->RootLevel()->VisibleCount(), 2);
  a->SetVisible(false);
  EXPECT_EQ(grid->ActiveLevel(), c);
  c->SetVisible(false);
  EXPECT_EQ(grid->ActiveLevel(), nullptr);
  EXPECT_EQ(grid->RootLevel()->VisibleCount(), 0);

  // An invisible level is not activated; showing one again activates it.
  a->SetActive(true);
  EXPECT_EQ(grid->ActiveLevel(), nullptr);
  b->SetVisible(true);
  EXPECT_EQ(grid->ActiveLevel(), b);
}

TEST(GridLevel, OnlyATopLevelBecomesActive) {
  auto grid = NewGrid();
  TkvGridLevel* top = NewLevel(grid->RootLevel(), NewView(grid.get()));
  TkvGridLevel* detail = NewLevel(top, NewView(grid.get()));
  detail->SetActive(true);
  EXPECT_EQ(grid->ActiveLevel(), top);
  EXPECT_FALSE(detail->IsTop());
  EXPECT_TRUE(detail->IsShown());
  EXPECT_FALSE(detail->IsActive());
}

TEST(GridLevel, MovingClampsTheIndex) {
  struct Case {
    int from;
    int to;
    std::vector<String> order;
  };
  const Case cases[] = {
      {0, 99, {"B", "C", "A"}},
      {2, -5, {"C", "A", "B"}},
      {1, 1, {"A", "B", "C"}},
      {0, 1, {"B", "A", "C"}},
  };
  for (const Case& c : cases) {
    auto grid = NewGrid();
    for (const char* caption : {"A", "B", "C"}) NewCaptioned(grid->RootLevel(), caption);
    grid->RootLevel()->Items(c.from)->SetIndex(c.to);
    EXPECT_EQ(CaptionsOf(grid->RootLevel()), c.order) << c.from << " to " << c.to;
  }
}

TEST(GridLevel, MovingAChildMovesItsRelationInTheMastersDataController) {
  auto grid = NewGrid();
  TkvGridLevel* master = NewLevel(grid->RootLevel(), NewView(grid.get()));
  TkvGridLevel* first = NewLevel(master);
  TkvGridLevel* second = NewLevel(master);
  TkvCustomDataRelationList* relations = master->GridView()->DataController()->GetRelations();
  ASSERT_EQ(relations->GetCount(), 2);
  EXPECT_EQ(relations->Items(0), first->DataRelation());
  second->SetIndex(0);
  EXPECT_EQ(relations->Items(0), second->DataRelation());
  EXPECT_EQ(relations->Items(1), first->DataRelation());
  master->RemoveLevel(first);
  EXPECT_EQ(first->DataRelation(), nullptr);
  EXPECT_EQ(relations->GetCount(), 1);
  delete first;
}

// Putting a view on a level rebuilds its controller's structure; records set
// right after that keep their values, with no refresh in between.
TEST(GridLevel, RecordsSetRightAfterAViewIsPutOnALevelStay) {
  struct Case {
    const char* name;
    bool shownElsewhereFirst;
  };
  for (const Case& c : {Case{"a new level", false}, Case{"moved from another level", true}}) {
    auto grid = NewGrid();
    TTestTableView* view = NewTableView(grid.get(), "View");
    view->AddTestItem("First");
    if (c.shownElsewhereFirst) NewLevel(grid->RootLevel(), view);
    NewLevel(grid->RootLevel(), view);
    TkvCustomDataController* data = view->DataController();
    data->SetRecordCount(2);
    data->SetValue(0, 0, Variant("eins"));
    data->SetValue(1, 0, Variant("zwei"));
    ASSERT_EQ(data->GetRecordCount(), 2) << c.name;
    EXPECT_EQ(data->GetValue(0, 0).AsString(), "eins") << c.name;
    EXPECT_EQ(data->GetValue(1, 0).AsString(), "zwei") << c.name;
    EXPECT_EQ(data->GetRowCount(), 2) << c.name;
  }
}

TEST(GridLevel, AViewShownElsewhereLeavesTheOtherLevel) {
  auto grid = NewGrid();
  TTestView* view = NewView(grid.get());
  TkvGridLevel* a = NewLevel(grid->RootLevel(), view);
  TkvGridLevel* b = NewLevel(grid->RootLevel());
  ASSERT_EQ(grid->FocusedView(), view);

  b->SetGridView(view);
  EXPECT_EQ(a->GridView(), nullptr);
  EXPECT_EQ(b->GridView(), view);
  EXPECT_EQ(view->Level(), b);
  // The focused view stays focused and brings its level to the front.
  EXPECT_EQ(grid->FocusedView(), view);
  EXPECT_EQ(grid->ActiveLevel(), b);
  EXPECT_EQ(view->Grid(), grid.get());
}

TEST(GridLevel, ANewViewOfTheFocusedViewsLevelTakesTheFocus) {
  auto grid = NewGrid();
  TTestView* old = NewView(grid.get());
  TkvGridLevel* level = NewLevel(grid->RootLevel(), old);
  TkvGridLevel* other = NewLevel(grid->RootLevel(), NewView(grid.get()));
  ASSERT_EQ(grid->FocusedView(), old);

  TTestView* replacement = NewView(grid.get());
  level->SetGridView(replacement);
  EXPECT_EQ(grid->FocusedView(), replacement);
  EXPECT_EQ(old->Level(), nullptr);
  // The old view stays with the grid it was first attached to.
  EXPECT_EQ(old->Grid(), grid.get());

  // A view bound while another level's view is focused leaves the focus there.
  other->SetActive(true);
  ASSERT_EQ(grid->FocusedView(), other->GridView());
  level->SetGridView(old);
  EXPECT_EQ(grid->FocusedView(), other->GridView());
}

TEST(GridLevel, ALevelAddedElsewhereLeavesItsOldParent) {
  auto grid = NewGrid();
  TkvGridLevel* a = NewCaptioned(grid->RootLevel(), "A");
  TkvGridLevel* b = NewCaptioned(grid->RootLevel(), "B");
  TkvGridLevel* moved = NewCaptioned(a, "M");
  b->AddLevel(moved);
  EXPECT_EQ(a->Count(), 0);
  EXPECT_EQ(a->VisibleCount(), 0);
  EXPECT_EQ(CaptionsOf(b), std::vector<String>{"M"});
  EXPECT_EQ(moved->Parent(), b);
}

TEST(GridLevel, TheMastersViewHearsHowManyDetailLevelsShow) {
  auto grid = NewGrid();
  TTestView* master = NewView(grid.get());
  TkvGridLevel* top = NewLevel(grid->RootLevel(), master);
  TkvGridLevel* first = NewLevel(top);
  NewLevel(top);
  first->SetVisible(false);
  first->SetVisible(true);
  const std::vector<std::pair<int, int>> expected{{2, 1}, {1, 2}};
  EXPECT_EQ(master->detailLevelCounts, expected);
  EXPECT_EQ(top->FirstVisibleItem(), first);
}

TEST(GridLevel, BindingAViewToALevelWithoutOneDetachesNothing) {
  auto grid = NewGrid();
  TkvGridLevel* master = NewLevel(grid->RootLevel(), NewView(grid.get()));
  TkvGridLevel* detail = NewLevel(master);
  TTestView* view = NewView(grid.get());
  detail->SetGridView(view);
  // Bound as the pattern of the master's relation.
  EXPECT_EQ(view->DataController()->GetMasterRelation(), detail->DataRelation());
  EXPECT_TRUE(view->IsPattern());
  EXPECT_FALSE(view->IsVisible());

  // Unbinding makes the view an unbound pattern and takes the focus from it.
  TTestView* top = static_cast<TTestView*>(master->GridView());
  master->SetGridView(nullptr);
  EXPECT_EQ(top->Level(), nullptr);
  EXPECT_EQ(detail->DataRelation(), nullptr);
  EXPECT_NE(grid->FocusedView(), top);
}

TEST(GridLevel, AViewFreedLeavesItsLevelButNotAnotherViewsLevel) {
  auto grid = NewGrid();
  TTestView* view = NewView(grid.get());
  TkvGridLevel* level = NewLevel(grid->RootLevel(), view);
  delete view;
  EXPECT_EQ(level->GridView(), nullptr);
  EXPECT_EQ(grid->FocusedView(), nullptr);

  TTestView* shown = NewView(grid.get());
  TTestView* other = NewView(grid.get());
  level->SetGridView(shown);
  other->SetLevel(level);
  delete other;
  EXPECT_EQ(level->GridView(), shown);
}

TEST(GridLevel, TheDisplayCaptionLosesItsHotkeyMarker) {
  const std::pair<String, String> cases[] = {
      {"&Orders", "Orders"}, {"Or&ders", "Orders"}, {"A&&B", "A&B"}, {"&&&X", "&X"}, {"Plain", "Plain"}, {"", ""},
  };
  TkvGridLevel level(nullptr);
  for (const auto& [caption, shown] : cases) {
    level.SetCaption(caption);
    String display = "left over";
    level.GetDisplayCaption(display);
    EXPECT_EQ(display, shown) << caption;
  }
}

TEST(GridLevel, RenamingTheGridRenamesItsLevelsAndViews) {
  std::unique_ptr<TComponent> form(new TComponent(nullptr));
  auto* grid = NewComponent<TkvGrid>(form.get());
  grid->SetName("Grid");
  auto* view = NewComponent<TTestView>(form.get());
  view->SetName("GridTV");
  view->SetParentComponent(grid);
  auto* other = NewComponent<TTestView>(form.get());
  other->SetName("Other");
  other->SetParentComponent(grid);
  auto* level = NewComponent<TkvGridLevel>(form.get());
  level->SetName("GridL");
  level->SetParentComponent(grid);
  auto* detail = NewComponent<TkvGridLevel>(form.get());
  detail->SetName("GridL2");
  detail->SetParentComponent(level);
  level->SetGridView(view);

  grid->SetName("Main");
  EXPECT_EQ(view->Name(), "MainTV");
  EXPECT_EQ(other->Name(), "Other");
  EXPECT_EQ(level->Name(), "MainL");
  EXPECT_EQ(detail->Name(), "MainL2");
  EXPECT_EQ(level->GetParentComponent(), grid);
  EXPECT_EQ(detail->GetParentComponent(), level);
}

TEST(GridLevel, InvalidValuesAreCorrected) {
  TkvGridLevel level(nullptr);
  level.SetImageIndex(-7);
  EXPECT_EQ(level.ImageIndex(), -1);
  level.SetMaxDetailHeight(-3);
  EXPECT_EQ(level.MaxDetailHeight(), 0);
  level.Options()->SetDetailFrameWidth(-2);
  EXPECT_EQ(level.Options()->DetailFrameWidth(), 0);

  struct Case {
    int max;
    int height;
    int adjusted;
  };
  const Case cases[] = {{0, 500, 500}, {0, -4, 0}, {100, 500, 100}, {100, 40, 40}, {100, -1, 0}};
  for (const Case& c : cases) {
    level.SetMaxDetailHeight(c.max);
    int height = c.height;
    level.AdjustDetailHeight(height);
    EXPECT_EQ(height, c.adjusted) << c.max << ", " << c.height;
  }
}

TEST(GridLevel, ASettingAsksTheGridForALayoutOrASize) {
  auto grid = NewGrid();
  TkvGridLevel* level = NewLevel(grid->RootLevel());
  struct Case {
    const char* what;
    std::function<void()> change;
    TClass expected;
  };
  const Case cases[] = {
      {"frame colour", [&] { level->Options()->SetDetailFrameColor(clRed); }, TkvGridLayoutChange::StaticClass()},
      {"frame width", [&] { level->Options()->SetDetailFrameWidth(3); }, TkvGridSizeChange::StaticClass()},
      {"tabs position", [&] { level->Options()->SetDetailTabsPosition(dtpTop); }, TkvGridSizeChange::StaticClass()},
      {"tabs for empty", [&] { level->Options()->SetTabsForEmptyDetails(false); }, TkvGridSizeChange::StaticClass()},
      {"caption", [&] { level->SetCaption("New"); }, TkvGridSizeChange::StaticClass()},
      {"unchanged caption", [&] { level->SetCaption("New"); }, nullptr},
      {"image index", [&] { level->SetImageIndex(2); }, TkvGridSizeChange::StaticClass()},
      {"max detail height", [&] { level->SetMaxDetailHeight(80); }, TkvGridSizeChange::StaticClass()},
  };
  for (const Case& c : cases) {
    grid->BeginUpdate();
    c.change();
    const TkvGridChangeQueue& changes = grid->Changes();
    if (c.expected) {
      ASSERT_EQ(changes.PendingCount(), 1) << c.what;
      EXPECT_EQ(changes.Pending(0)->ClassType(), c.expected) << c.what;
    } else {
      EXPECT_EQ(changes.PendingCount(), 0) << c.what;
    }
    grid->CancelUpdate();
  }
}

TEST(GridLevel, TheFrameColourResolvesToTheLookAndFeelsWhileDefault) {
  auto grid = NewGrid();
  TkvGridLevel* level = NewLevel(grid->RootLevel());
  EXPECT_EQ(level->Options()->GetResolvedFrameColor(), grid->GetPainter()->DefaultColor09());
  level->Options()->SetDetailFrameColor(clLime);
  EXPECT_EQ(level->Options()->GetResolvedFrameColor(), clLime);
}

TEST(GridLevel, TabParamsComeFromTheMastersHandlerThenTheTabLevelsOwn) {
  auto grid = NewGrid();
  TkvGridLevel* master = NewLevel(grid->RootLevel());
  TkvGridLevel* tab = NewLevel(master);
  TkvStyle masterStyle(nullptr);
  masterStyle.SetColor(clRed);
  TkvStyle ownStyle(nullptr);
  ownStyle.SetTextColor(clBlue);

  struct Case {
    const char* what;
    TkvStyle* fromMaster;
    TkvStyle* own;
    TColor color;
    TColor textColor;
  };
  const TkvLookAndFeelPainterClass painter = grid->GetPainter();
  const Case cases[] = {
      {"defaults", nullptr, nullptr, painter->DefaultColor38(), painter->DefaultColor39()},
      {"the master's", &masterStyle, nullptr, clRed, painter->DefaultColor39()},
      {"the own replaces it", &masterStyle, &ownStyle, painter->DefaultColor38(), clBlue},
  };
  for (const Case& c : cases) {
    TkvGridLevel* asked = nullptr;
    master->Styles()->SetOnGetTabStyle(TkvGridLevelGetTabStyleEvent::Function(
        [&](TkvGridLevel*, TkvGridLevel* ATabLevel, TkvStyle*& AStyle) {
          asked = ATabLevel;
          AStyle = c.fromMaster;
        },
        &c));
    tab->Styles()->SetOnGetOwnTabStyle(TkvGridLevelGetOwnTabStyleEvent::Function(
        [&](TkvGridLevel*, TkvCustomGridRecord*, TkvStyle*& AStyle) {
          if (c.own) AStyle = c.own;
        },
        &c));
    TkvViewParams params;
    master->Styles()->GetTabParams(nullptr, tab, params);
    EXPECT_EQ(asked, tab) << c.what;
    EXPECT_EQ(params.Color, c.color) << c.what;
    EXPECT_EQ(params.TextColor, c.textColor) << c.what;
    EXPECT_EQ(params.Font, grid->Font()) << c.what;
  }
  TkvViewParams background;
  master->Styles()->GetViewParams(TkvGridLevelStyles::IndexTabsBackground, nullptr, nullptr, background);
  EXPECT_EQ(background.Color, clDefault);
}

TEST(GridLevel, AStyleChangeResizesTheGrid) {
  auto grid = NewGrid();
  TkvGridLevel* level = NewLevel(grid->RootLevel());
  TkvStyle style(nullptr);
  level->Styles()->SetTab(&style);
  grid->BeginUpdate();
  style.SetColor(clYellow);
  ASSERT_EQ(grid->Changes().PendingCount(), 1);
  EXPECT_EQ(grid->Changes().Pending(0)->ClassType(), TkvGridSizeChange::StaticClass());
  grid->CancelUpdate();
  level->Styles()->SetTab(nullptr);
}

}  // namespace
