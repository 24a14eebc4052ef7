// The grid view base: construction (options before handlers), patterns and
// their clones kept in step, update locking, posted changes, stored
// properties and objects, listener links, the view styles, and the registry
// of view classes.
#include "grid/kvGridCustomView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/grid/GridTestViews.h"

namespace {

using namespace gridtest;

TEST(GridCustomView, ADescendantsOptionsStandBeforeAnyHandler) {
  std::unique_ptr<TTestView> view(NewComponent<TTestView>(nullptr));
  EXPECT_TRUE(view->TestController()->optionsStood);
  EXPECT_FALSE(view->TestController()->dataControllerStood);
  EXPECT_EQ(view->TestController()->optionsKind, TTestOptionsView::StaticClass());
  EXPECT_EQ(view->DataController()->ClassType(), TkvGridDataController::StaticClass());
  EXPECT_NE(view->ViewData(), nullptr);
  EXPECT_NE(view->Painter(), nullptr);
  EXPECT_NE(view->ViewInfo(), nullptr);
  EXPECT_EQ(view->ViewInfoCache(), nullptr);
  EXPECT_TRUE(view->Synchronization());
  EXPECT_TRUE(view->OptionsBehavior()->PostponedSynchronization());
}

class TMismatchedView : public TkvCustomGridView {
  DECLARE_CLASS(TMismatchedView, TkvCustomGridView)
 public:
  static TkvGridViewClasses Classes() {
    TkvGridViewClasses classes = TestViewClasses();
    classes.Painter = TTestController::StaticClass();
    return classes;
  }
  explicit TMismatchedView(TComponent* AOwner) : TkvCustomGridView(AOwner, Classes()) {}
};
IMPLEMENT_CLASS(TMismatchedView)

TEST(GridCustomView, AHandlerClassOfAnotherKindIsRefused) {
  EXPECT_THROW(delete NewComponent<TMismatchedView>(nullptr), EInvalidOperation);
}

TEST(GridCustomView, AssigningSomethingElseThanAViewRaises) {
  std::unique_ptr<TTestView> view(NewComponent<TTestView>(nullptr));
  TkvStyle style(nullptr);
  EXPECT_THROW(view->Assign(&style), EConvertError);
}

// A master view on a top-level level, a detail level whose view is the
// pattern, and two clones made for master records 0 and 1, both shown.
struct PatternSetup {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TTestView* master = NewView(grid.get(), "Master");
  TkvGridLevel* top = NewLevel(grid->RootLevel(), master);
  TTestView* pattern = NewView(grid.get(), "Pattern");
  TkvGridLevel* detail = NewLevel(top, pattern);
  TTestView* first = static_cast<TTestView*>(detail->CreateDetailView(detail->DataRelation(), 0));
  TTestView* second = static_cast<TTestView*>(detail->CreateDetailView(detail->DataRelation(), 1));

  PatternSetup() {
    master->visibleDetails = {first, second};
    first->assignCount = second->assignCount = pattern->assignCount = 0;
  }
  // The clones go before the relations they show, as details do with their master rows.
  ~PatternSetup() {
    for (TkvGridListenerLink* link : {firstLink.get(), secondLink.get()}) delete link->GridView;
  }
  std::unique_ptr<TkvGridListenerLink> firstLink{first->AddListenerLink()};
  std::unique_ptr<TkvGridListenerLink> secondLink{second->AddListenerLink()};
  std::vector<int> Values() const { return {pattern->Value(), first->Value(), second->Value()}; }
  std::vector<int> Assigned() const { return {pattern->assignCount, first->assignCount, second->assignCount}; }
};

TEST(GridDesignControllers, ExistOnlyWhileDesigningAndSeeAClonesPattern) {
  PatternSetup f;
  TkvCustomGridController* controller = f.first->Controller();
  EXPECT_EQ(controller->DesignController(), nullptr) << "none at run time";
  EXPECT_EQ(f.grid->Controller()->DesignController(), nullptr);

  // The design objects: a clone's pattern, a clone's summary item the pattern's at its place.
  EXPECT_EQ(controller->GetDesignObject(f.first), f.pattern);
  EXPECT_EQ(controller->GetDesignObject(f.master), f.master);
  EXPECT_EQ(f.pattern->Controller()->GetDesignObject(f.pattern), f.pattern);
  EXPECT_EQ(controller->GetDesignObject(nullptr), nullptr);
  TkvDataSummary* cloneSummary = f.first->DataController()->Summary();
  TkvDataSummary* patternSummary = f.pattern->DataController()->Summary();
  TkvDataSummaryItems* cloneFooter = cloneSummary->FooterSummaryItems();
  TkvDataSummaryItems* patternFooter = patternSummary->FooterSummaryItems();
  while (patternFooter->Count() < 2) patternFooter->AddItem(nullptr, spFooter, skCount, "");
  while (cloneFooter->Count() < 2) cloneFooter->AddItem(nullptr, spFooter, skCount, "");
  TkvDataSummaryGroup* patternGroup = patternSummary->SummaryGroups()->Add();
  TkvDataSummaryGroup* cloneGroup = cloneSummary->SummaryGroups()->Add();
  TkvDataSummaryItem* patternGroupItem = patternGroup->SummaryItems()->AddItem(nullptr, spGroup, skSum, "");
  TkvDataSummaryItem* cloneGroupItem = cloneGroup->SummaryItems()->AddItem(nullptr, spGroup, skSum, "");
  EXPECT_EQ(controller->GetDesignObject(cloneFooter->Items(1)), patternFooter->Items(1));
  EXPECT_EQ(controller->GetDesignObject(cloneGroupItem), patternGroupItem);
  TkvDataSummaryItem* extra = cloneFooter->AddItem(nullptr, spFooter, skCount, "");
  ASSERT_GT(cloneFooter->Count(), patternFooter->Count());
  EXPECT_EQ(controller->GetDesignObject(extra), extra) << "no counterpart: the item itself";

  // While designing they are made, and selecting a clone selects its pattern.
  TTestDesigner assistant;
  TDesigning::Start(f.grid.get());
  TkvCustomGridDesignController* design = controller->DesignController();
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->ClassType(), TkvGridViewDesignController::StaticClass());
  EXPECT_EQ(controller->DesignController(), design) << "made once";
  design->SelectObject(f.first, false);
  EXPECT_EQ(assistant.selection, std::vector<TPersistent*>{f.pattern});
  EXPECT_TRUE(design->IsObjectSelected(f.first));
  EXPECT_TRUE(f.pattern->Controller()->DesignController()->IsObjectSelected(f.pattern));
  design->SelectObject(f.master, true);
  EXPECT_EQ(assistant.selection, (std::vector<TPersistent*>{f.pattern, f.master})) << "Shift adds";
  TkvCustomGridDesignController* gridDesign = f.grid->Controller()->DesignController();
  ASSERT_NE(gridDesign, nullptr);
  EXPECT_EQ(gridDesign->ClassType(), TkvGridDesignController::StaticClass());
  EXPECT_EQ(gridDesign->GetDesignObject(f.second), f.pattern);
  EXPECT_EQ(gridDesign->GetDesignObject(f.grid.get()), f.grid.get());
  SetGridDesignAssistant(nullptr);
  EXPECT_FALSE(design->IsObjectSelected(f.first)) << "nothing is selected without a designer";
}

TEST(GridCustomView, TheControllersFocusingAndCheckingFlagsFrameTheirStepsEvenWhenTheyFail) {
  std::unique_ptr<TkvGrid> grid = NewGrid();
  TTestView* view = NewView(grid.get());
  NewLevel(grid->RootLevel(), view);
  TTestController* controller = view->TestController();
  for (bool fail : {false, true}) {
    controller->failFocusing = controller->failChecking = fail;
    controller->focusingSeen = controller->checkingSeen = false;
    if (fail) {
      EXPECT_THROW(controller->GiveFocus(false), EInvalidOperation);
      EXPECT_THROW(controller->CheckCoordinates(), EInvalidOperation);
    } else {
      controller->GiveFocus(false);
      controller->CheckCoordinates();
    }
    EXPECT_TRUE(controller->focusingSeen) << fail;
    EXPECT_FALSE(controller->IsFocusing()) << fail;
    EXPECT_TRUE(controller->checkingSeen) << fail;
    EXPECT_FALSE(controller->IsCheckingCoordinates()) << fail;
  }
}

TEST(GridCustomViewPattern, ClonesAreTransientDetailsOfTheirPattern) {
  PatternSetup f;
  EXPECT_TRUE(f.pattern->IsPattern());
  EXPECT_FALSE(f.pattern->IsVisible());
  EXPECT_EQ(f.pattern->CloneCount(), 2);
  for (TTestView* clone : {f.first, f.second}) {
    EXPECT_EQ(clone->ClassType(), TTestView::StaticClass());
    EXPECT_TRUE(clone->IsTransient());
    EXPECT_FALSE(clone->IsPattern());
    EXPECT_TRUE(clone->IsDetail());
    EXPECT_EQ(clone->PatternView(), f.pattern);
    EXPECT_EQ(clone->GetMasterView(), f.master);
    EXPECT_EQ(clone->Level(), f.detail);
    EXPECT_EQ(clone->Grid(), f.grid.get());
    EXPECT_TRUE(clone->IsVisible());
    EXPECT_TRUE(clone->HasAsMaster(f.master));
    EXPECT_FALSE(clone->HasAsMaster(f.pattern));
  }
  EXPECT_EQ(f.first->GetMasterRecordIndex(), 0);
  EXPECT_EQ(f.second->GetMasterRecordIndex(), 1);
  EXPECT_TRUE(f.master->IsMaster());
  EXPECT_FALSE(f.master->IsDetail());
}

TEST(GridCustomViewPattern, ADetailTakingTheFocusTellsItsMasterOnlyWhenAsked) {
  PatternSetup f;
  const struct {
    const char* name;
    TTestView* gaining;
    bool focusMaster;
    std::vector<TkvCustomGridView*> told;  // what the master's controller heard
  } cases[] = {
      {"a detail, telling the master", f.first, true, {f.first}},
      {"a detail, not telling", f.second, false, {}},
      {"another detail, telling", f.second, true, {f.second}},
      {"the master has no master to tell", f.master, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.master->TestController()->detailsFocused.clear();
    c.gaining->Controller()->FocusGained(c.focusMaster);
    EXPECT_EQ(f.master->TestController()->detailsFocused, c.told);
    EXPECT_TRUE(f.pattern->TestController()->detailsFocused.empty()) << "the pattern is no clone's master";
  }
}

TEST(GridCustomViewPattern, ClonesAreNotAmongTheChildrenTheGridWrites) {
  PatternSetup f;
  std::vector<TComponent*> children;
  f.grid->GetChildren([&](TComponent* AChild) { children.push_back(AChild); }, nullptr);
  const std::vector<TComponent*> expected{f.master, f.pattern, f.top};
  EXPECT_EQ(children, expected);
}

TEST(GridCustomViewPattern, SettingsReachTheClonesAsTheLockAllows) {
  struct Case {
    const char* what;
    std::function<void(PatternSetup&)> act;
    std::vector<int> values;
    std::vector<int> assigned;
  };
  const Case cases[] = {
      {"a change on the pattern", [](PatternSetup& f) { f.pattern->Options()->SetValue(5); }, {5, 5, 5}, {0, 1, 1}},
      {"changes inside an update reach them once, at its outermost end",
       [](PatternSetup& f) {
         f.pattern->BeginUpdate();
         f.pattern->BeginUpdate();
         f.pattern->Options()->SetValue(6);
         f.pattern->Options()->SetValue(7);
         f.pattern->EndUpdate();
         EXPECT_EQ(f.first->Value(), 0);
         f.pattern->EndUpdate();
       },
       {7, 7, 7},
       {0, 1, 1}},
      {"changes inside a cancelled update do not",
       [](PatternSetup& f) {
         f.pattern->BeginUpdate();
         f.pattern->Options()->SetValue(8);
         f.pattern->CancelUpdate();
       },
       {8, 0, 0},
       {0, 0, 0}},
      {"a change on a clone goes through the pattern to the other",
       [](PatternSetup& f) { f.first->Options()->SetValue(9); },
       {9, 9, 9},
       {1, 0, 1}},
      {"a detail not shown postpones them",
       [](PatternSetup& f) {
         f.master->visibleDetails.erase(f.second);
         f.pattern->Options()->SetValue(3);
         EXPECT_TRUE(f.second->IsAssignmentPostponed());
       },
       {3, 3, 0},
       {0, 1, 0}},
      {"without postponing, a detail not shown takes them too",
       [](PatternSetup& f) {
         f.master->visibleDetails.erase(f.second);
         f.pattern->OptionsBehavior()->SetPostponedSynchronization(false);
         f.pattern->Options()->SetValue(4);
       },
       {4, 4, 4},
       {0, 2, 2}},
      {"a pattern not synchronizing keeps them until it synchronizes again",
       [](PatternSetup& f) {
         f.pattern->SetSynchronization(false);
         f.pattern->Options()->SetValue(2);
         EXPECT_EQ(f.first->Value(), 0);
         EXPECT_FALSE(f.first->Synchronization());
         f.pattern->SetSynchronization(true);
       },
       {2, 2, 2},
       {0, 1, 1}},
      {"a clone's Synchronization is its pattern's",
       [](PatternSetup& f) {
         f.first->SetSynchronization(false);
         f.first->Options()->SetValue(1);
       },
       {1, 1, 1},
       {1, 0, 1}},
  };
  for (const Case& c : cases) {
    PatternSetup fixture;
    c.act(fixture);
    EXPECT_EQ(fixture.Values(), c.values) << c.what;
    EXPECT_EQ(fixture.Assigned(), c.assigned) << c.what;
  }
}

TEST(GridCustomViewPattern, APostponedCloneTakesTheSettingsWhenAboutToShow) {
  PatternSetup f;
  f.master->visibleDetails.erase(f.second);
  f.pattern->Options()->SetValue(11);
  ASSERT_EQ(f.second->Value(), 0);
  f.second->RunPendingSynchronization();
  EXPECT_EQ(f.second->Value(), 11);
  EXPECT_FALSE(f.second->IsAssignmentPostponed());
  f.second->RunPendingSynchronization();
  EXPECT_EQ(f.second->assignCount, 1);
  // Taking them posts nothing that would outlive the update.
  EXPECT_EQ(f.grid->Changes().PendingCount(), 0);
}

TEST(GridCustomViewPattern, APatternFreedFirstLeavesNoCloneWithIt) {
  PatternSetup f;
  f.detail->SetGridView(nullptr);
  delete f.pattern;
  for (TTestView* clone : {f.first, f.second}) {
    EXPECT_EQ(clone->PatternView(), nullptr);
    EXPECT_EQ(clone->GetPatternView(), clone);
    EXPECT_TRUE(clone->Synchronization());
  }
  f.first->Options()->SetValue(12);
  EXPECT_EQ(f.second->Value(), 0);
  delete f.first;
  EXPECT_EQ(f.second->Value(), 0);
}

TEST(GridCustomViewPattern, AFreedCloneLeavesItsPattern) {
  PatternSetup f;
  delete f.first;
  ASSERT_EQ(f.pattern->CloneCount(), 1);
  EXPECT_EQ(f.pattern->GetClone(0), f.second);
  f.pattern->Options()->SetValue(13);
  EXPECT_EQ(f.second->Value(), 13);
}

TEST(GridCustomView, UpdatesTakeTheGridsLockAndReleaseIt) {
  auto grid = NewGrid();
  TTestView* view = NewView(grid.get());
  view->BeginUpdate();
  view->BeginUpdate();
  EXPECT_TRUE(view->IsUpdateLocked());
  EXPECT_EQ(grid->Changes().LockCount(), 2);
  EXPECT_EQ(view->DataController()->GetLockCount(), 2);
  view->EndUpdate();
  view->CancelUpdate();
  EXPECT_FALSE(view->IsUpdateLocked());
  EXPECT_EQ(grid->Changes().LockCount(), 0);
  EXPECT_EQ(view->DataController()->GetLockCount(), 0);
}

TEST(GridCustomView, ChangesGoToTheGridsQueueOrRunAtOnceWithoutAGrid) {
  auto grid = NewGrid();
  TTestView* view = NewView(grid.get());
  grid->BeginUpdate();
  view->InvalidateRect(TRect(0, 0, 0, 10));
  EXPECT_EQ(grid->Changes().PendingCount(), 0);
  view->InvalidateRect(TRect(0, 0, 10, 10));
  view->LayoutChanged();
  view->Changed(2);
  ASSERT_EQ(grid->Changes().PendingCount(), 3);
  EXPECT_EQ(grid->Changes().Pending(0)->ClassType(), TkvGridViewChange::StaticClass());
  EXPECT_EQ(grid->Changes().Pending(1)->ClassType(), TkvGridLayoutChange::StaticClass());
  EXPECT_EQ(grid->Changes().Pending(2)->ClassType(), TkvGridSizeChange::StaticClass());
  grid->CancelUpdate();

  // Without a grid a change runs at once, for no grid.
  struct TRecordingChange : TkvCustomGridChange {
    bool* ran;
    explicit TRecordingChange(bool* ARan) : ran(ARan) {}
    void Execute() override { *ran = Grid() == nullptr; }
  };
  std::unique_ptr<TTestView> alone(NewComponent<TTestView>(nullptr));
  bool ran = false;
  EXPECT_TRUE(alone->PostChange(new TRecordingChange(&ran)));
  EXPECT_TRUE(ran);
}

TEST(GridCustomView, ReadingAndWritingStoredProperties) {
  std::unique_ptr<TTestView> view(NewComponent<TTestView>(nullptr));
  TStringList properties;
  EXPECT_TRUE(view->GetStoredProperties(&properties));
  EXPECT_EQ(properties.Text(), "Version\r\n");

  struct Case {
    const char* name;
    bool handler;
    Variant expected;
  };
  const Case cases[] = {
      {"Version", false, Variant(1)},
      {"Version", true, Variant(1)},
      {"version", false, Variant()},
      {"Width", true, Variant("from the handler")},
  };
  for (const Case& c : cases) {
    view->SetOnGetStoredPropertyValue(c.handler ? TkvGridViewGetStoredPropertyValueEvent::Function(
                                                      [](TkvCustomGridView*, const String& AName, Variant& AValue) {
                                                        if (AName == "Width") AValue = Variant("from the handler");
                                                      },
                                                      &c)
                                                : TkvGridViewGetStoredPropertyValueEvent());
    Variant value;
    view->GetStoredPropertyValue(c.name, value);
    EXPECT_TRUE(VarSameValue(value, c.expected)) << c.name;
  }

  view->SetStoredPropertyValue("Version", Variant(3));
  EXPECT_EQ(view->StoredVersion(), 3);
  view->SetStoredPropertyValue("Version", Variant("4"));
  EXPECT_EQ(view->StoredVersion(), 4);
  try {
    view->SetStoredPropertyValue("Version", Variant("new"));
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_NE(String(e.Message()).find("\"Version\""), String::npos) << e.Message();
    EXPECT_NE(String(e.Message()).find("new"), String::npos) << e.Message();
  }
  EXPECT_EQ(view->StoredVersion(), 4);
}

// A view that makes components for a stored layout.
class TStoringView : public TTestView {
  DECLARE_CLASS(TStoringView, TTestView)
 public:
  using TTestView::TTestView;
  TComponent* owner = nullptr;
  TObject* CreateStoredObject(const String&, const String&) override { return new TComponent(owner); }
};
IMPLEMENT_CLASS(TStoringView)

TEST(GridCustomView, DeleteStoredObjectFreesOnlyWhatTheViewMade) {
  std::unique_ptr<TComponent> form(new TComponent(nullptr));
  std::unique_ptr<TStoringView> view(NewComponent<TStoringView>(nullptr));
  view->owner = form.get();
  TObject* initialised = nullptr;
  view->SetOnInitStoredObject(TkvGridInitStoredObjectEvent::Function(
      [&](TkvCustomGridView*, TObject* AObject) { initialised = AObject; }, &initialised));

  TObject* made = view->CreateStoredChild("Column1", "TComponent");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(initialised, made);
  EXPECT_EQ(static_cast<TComponent*>(made)->Name(), "Column1");
  ASSERT_EQ(form->ComponentCount(), 1);

  auto* foreign = new TComponent(form.get());
  view->DeleteStoredObject(foreign);
  EXPECT_EQ(form->ComponentCount(), 2);
  view->DeleteStoredObject(made);
  ASSERT_EQ(form->ComponentCount(), 1);
  EXPECT_EQ(form->Components(0), foreign);
  view->DeleteStoredObject(made);

  // What the view made and its owner freed since is not freed again.
  TObject* again = view->CreateStoredChild("Column2", "TComponent");
  delete again;
  view->DeleteStoredObject(again);
  EXPECT_EQ(form->ComponentCount(), 1);
}

TEST(GridCustomView, AFreedViewClearsItsListenerLinks) {
  auto* view = NewComponent<TTestView>(nullptr);
  std::unique_ptr<TkvGridListenerLink> kept(view->AddListenerLink());
  std::unique_ptr<TkvGridListenerLink> other(view->AddListenerLink());
  std::unique_ptr<TkvGridListenerLink> early(view->AddListenerLink());
  early.reset();
  EXPECT_EQ(kept->GridView, view);
  delete view;
  EXPECT_EQ(kept->GridView, nullptr);
  EXPECT_EQ(other->GridView, nullptr);
}

TEST(GridCustomView, TheBackgroundResolvesThroughTheViewStyles) {
  auto grid = NewGrid();
  TTestView* view = NewView(grid.get());
  std::unique_ptr<TTestView> alone(NewComponent<TTestView>(nullptr));
  TkvStyle colour(nullptr);
  colour.SetColor(clAqua);
  TkvStyle extra(nullptr);
  extra.SetTextColor(clMaroon);
  TFont font;
  font.SetName("Styled");
  TkvStyle withFont(nullptr);
  withFont.SetFont(&font);

  struct Case {
    const char* what;
    TkvCustomGridView* view;
    TkvStyle* style;
    TkvStyle* extra;
    TColor color;
    TColor textColor;
    bool gridFont;
  };
  const TColor window = grid->GetPainter()->DefaultColor05();
  const Case cases[] = {
      {"defaults", view, nullptr, nullptr, window, clGrayText, true},
      {"a style's colour", view, &colour, nullptr, clAqua, clGrayText, true},
      {"an extra style over it", view, &colour, &extra, clAqua, clMaroon, true},
      {"a style's font", view, &withFont, nullptr, window, clGrayText, false},
      {"without a grid", alone.get(), nullptr, nullptr, TkvStandardLookAndFeelPainter::Painter()->DefaultColor05(),
       clGrayText, false},
  };
  for (const Case& c : cases) {
    auto* styles = static_cast<TkvCustomGridViewStyles*>(c.view->Styles());
    styles->SetBackground(c.style);
    TkvViewParams params;
    styles->GetViewParams(TkvCustomGridViewStyles::IndexBackground, nullptr, c.extra, params);
    EXPECT_EQ(params.Color, c.color) << c.what;
    EXPECT_EQ(params.TextColor, c.textColor) << c.what;
    if (c.gridFont)
      EXPECT_EQ(params.Font, grid->Font()) << c.what;
    else if (c.style == &withFont)
      EXPECT_EQ(params.Font->Name(), "Styled") << c.what;
    else
      EXPECT_EQ(params.Font, nullptr) << c.what;
    styles->SetBackground(nullptr);
  }
}

TEST(GridCustomView, AStyleChangeResizesTheViewAndTheBackgroundBitmapFallsBackToIt) {
  auto grid = NewGrid();
  TTestView* view = NewView(grid.get());
  NewLevel(grid->RootLevel(), view);
  TkvStyle style(nullptr);
  TBitmap picture;
  picture.SetSize(2, 2);
  style.SetBitmap(&picture);
  view->Styles()->SetStyle(TkvCustomGridViewStyles::IndexBackground, &style);
  EXPECT_EQ(view->BackgroundBitmaps()->GetBitmap(TkvCustomGridBackgroundBitmaps::IndexBackground), style.Bitmap());
  view->BackgroundBitmaps()->SetBackground(&picture);
  EXPECT_EQ(view->BackgroundBitmaps()->GetBitmap(TkvCustomGridBackgroundBitmaps::IndexBackground),
            view->BackgroundBitmaps()->Background());
  EXPECT_EQ(view->BackgroundBitmaps()->GetBitmap(5), nullptr);

  grid->BeginUpdate();
  style.SetColor(clNavy);
  ASSERT_EQ(grid->Changes().PendingCount(), 1);
  EXPECT_EQ(grid->Changes().Pending(0)->ClassType(), TkvGridSizeChange::StaticClass());
  grid->CancelUpdate();
  view->Styles()->SetStyle(TkvCustomGridViewStyles::IndexBackground, nullptr);
}

class TRegisteredA : public TObject {
  DECLARE_CLASS(TRegisteredA, TObject)
};
IMPLEMENT_CLASS(TRegisteredA)
class TRegisteredB : public TObject {
  DECLARE_CLASS(TRegisteredB, TObject)
};
IMPLEMENT_CLASS(TRegisteredB)
class TRegisteredC : public TObject {
  DECLARE_CLASS(TRegisteredC, TObject)
};
IMPLEMENT_CLASS(TRegisteredC)
class TRegisteredD : public TObject {
  DECLARE_CLASS(TRegisteredD, TObject)
};
IMPLEMENT_CLASS(TRegisteredD)

std::vector<String> DescriptionsOf(const TkvGridRegisteredViews& AViews) {
  std::vector<String> result;
  for (int i = 0; i < AViews.Count(); ++i) result.push_back(AViews.Descriptions(i));
  return result;
}

TEST(GridRegisteredViews, DescriptionsBeginningWithDBSortAfterTheOthers) {
  struct Case {
    std::vector<String> registered;
    std::vector<String> sorted;
  };
  const Case cases[] = {
      {{"DBTable", "Table"}, {"Table", "DBTable"}},
      {{"Table", "DBTable"}, {"Table", "DBTable"}},
      // Without the prefix, or both with it: case-insensitive order.
      {{"table2", "Table1", "DBb", "DBA"}, {"Table1", "table2", "DBA", "DBb"}},
      // The prefix counts only in upper case and at the start.
      {{"dbView", "Card", "ADB"}, {"ADB", "Card", "dbView"}},
  };
  const TClass classes[] = {TRegisteredA::StaticClass(), TRegisteredB::StaticClass(), TRegisteredC::StaticClass(),
                            TRegisteredD::StaticClass()};
  for (const Case& c : cases) {
    TkvGridRegisteredViews views;
    for (std::size_t i = 0; i < c.registered.size(); ++i) views.Register(classes[i], c.registered[i]);
    EXPECT_EQ(DescriptionsOf(views), c.sorted);
  }
}

TEST(GridRegisteredViews, TheUnitMakesOneRegistryThatTheFormReaderKnowsTheClassesOf) {
  ASSERT_NE(GridRegisteredViews(), nullptr);
  GridRegisteredViews()->Register(TRegisteredD::StaticClass(), "Registered D");
  EXPECT_EQ(GetClass("TRegisteredD"), TRegisteredD::StaticClass());
  GridRegisteredViews()->Unregister(TRegisteredD::StaticClass());
  EXPECT_EQ(GridRegisteredViews()->IndexOf(TRegisteredD::StaticClass()), -1);
}

}  // namespace
