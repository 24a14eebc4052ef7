// A small view kind for the grid's tests: one option value that a pattern
// passes to its clones, a count of the settings each view took, and a
// controller that records what of the view stood when it was made.
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridCustomView.h"
#include "grid/kvGridLevel.h"

namespace gridtest {

class TTestOptionsView : public TkvCustomGridOptionsView {
  DECLARE_CLASS(TTestOptionsView, TkvCustomGridOptionsView)
 public:
  explicit TTestOptionsView(TkvCustomGridView* AGridView) : TkvCustomGridOptionsView(AGridView) {}
  void Assign(const TPersistent* Source) override {
    if (auto* options = dynamic_cast<const TTestOptionsView*>(Source)) SetValue(options->Value());
    TkvCustomGridOptionsView::Assign(Source);
  }
  int Value() const { return fValue; }
  void SetValue(int AValue) {
    if (fValue == AValue) return;
    fValue = AValue;
    Changed(0);
  }

 private:
  int fValue = 0;
};

class TTestController : public TkvCustomGridController {
  DECLARE_CLASS(TTestController, TkvCustomGridController)
 public:
  explicit TTestController(TkvCustomGridView* AGridView)
      : TkvCustomGridController(AGridView),
        optionsStood(AGridView->OptionsView() && AGridView->OptionsBehavior() && AGridView->Styles() &&
                     AGridView->BackgroundBitmaps()),
        optionsKind(AGridView->OptionsView() ? AGridView->OptionsView()->ClassType() : nullptr),
        dataControllerStood(AGridView->DataController() != nullptr) {}
  void DetailFocused(TkvCustomGridView* ADetailView) override { detailsFocused.push_back(ADetailView); }
  // What the flags read inside the operations they frame, and a failure a test asks for.
  void FocusGained(bool AFocusMaster) override {
    focusingSeen = IsFocusing();
    if (failFocusing) throw EInvalidOperation("no focus");
    TkvCustomGridController::FocusGained(AFocusMaster);
  }
  void DoCheckCoordinates() override {
    checkingSeen = IsCheckingCoordinates();
    if (failChecking) throw EInvalidOperation("no check");
  }
  bool focusingSeen = false, failFocusing = false, checkingSeen = false, failChecking = false;
  const bool optionsStood;
  const TClass optionsKind;
  const bool dataControllerStood;
  std::vector<TkvCustomGridView*> detailsFocused;
};

inline TkvGridViewClasses TestViewClasses() {
  TkvGridViewClasses classes;
  classes.Controller = TTestController::StaticClass();
  classes.DataController = TkvGridDataController::StaticClass();
  classes.ViewInfo = TkvCustomGridViewInfo::StaticClass();
  classes.OptionsView = TTestOptionsView::StaticClass();
  return classes;
}

class TTestView : public TkvCustomGridView {
  DECLARE_CLASS(TTestView, TkvCustomGridView)
 public:
  explicit TTestView(TComponent* AOwner) : TkvCustomGridView(AOwner, TestViewClasses()) {}
  TTestView(TkvControl* AGrid, bool AAssignOwner) : TkvCustomGridView(AGrid, AAssignOwner, TestViewClasses()) {}

  TTestOptionsView* Options() const { return static_cast<TTestOptionsView*>(OptionsView()); }
  TTestController* TestController() const { return static_cast<TTestController*>(Controller()); }
  int Value() const { return Options()->Value(); }
  // Settings taken (from a pattern, a clone or an Assign).
  int assignCount = 0;

  void AssignSettings(TkvCustomGridView* ASource) override {
    ++assignCount;
    TkvCustomGridView::AssignSettings(ASource);
  }
  // The details this view, as a master, shows.
  std::set<const TkvCustomGridView*> visibleDetails;
  bool IsDetailVisible(TkvCustomGridView* ADetail) override { return visibleDetails.count(ADetail) > 0; }
  // The old and new counts of visible detail levels, as the level told them.
  std::vector<std::pair<int, int>> detailLevelCounts;
  void VisibleDetailLevelsChanged(TkvGridLevel*, int AOldCount, int ANewCount) override {
    detailLevelCounts.emplace_back(AOldCount, ANewCount);
  }
};

// A grid of its own; the grid frees its views and levels.
inline std::unique_ptr<TkvGrid> NewGrid(const String& AName = "Grid") {
  std::unique_ptr<TkvGrid> grid(NewComponent<TkvGrid>(nullptr));
  grid->SetName(AName);
  return grid;
}

inline TTestView* NewView(TkvCustomGrid* AGrid, const String& AName = String()) {
  auto* view = NewComponent<TTestView>(static_cast<TkvControl*>(AGrid), false);
  if (!AName.empty()) view->SetName(AName);
  return view;
}

inline TkvGridLevel* NewLevel(TkvGridLevel* AParent, TkvCustomGridView* AView = nullptr, const String& AName = String()) {
  auto* level = NewComponent<TkvGridLevel>(nullptr);
  if (!AName.empty()) level->SetName(AName);
  AParent->AddLevel(level);
  if (AView) level->SetGridView(AView);
  return level;
}

// A form designer's selection as the design controllers reach it; it
// registers itself for its lifetime.
struct TTestDesigner : IkvGridDesignAssistant {
  std::vector<TPersistent*> selection;
  TTestDesigner() { SetGridDesignAssistant(this); }
  ~TTestDesigner() override { SetGridDesignAssistant(nullptr); }
  bool IsObjectSelected(TPersistent* AObject) override {
    return std::find(selection.begin(), selection.end(), AObject) != selection.end();
  }
  void SelectObject(TPersistent* AObject, bool AAddToSelection) override {
    if (!AAddToSelection) selection.clear();
    selection.push_back(AObject);
  }
};

// Marks a component as being designed, as a form designer would.
struct TDesigning : TComponent {
  using TComponent::SetComponentState;
  static void Start(TComponent* AComponent) {
    TComponentState state = AComponent->ComponentState();
    state.Include(csDesigning);
    void (TComponent::*set)(TComponentState) = &TDesigning::SetComponentState;
    (AComponent->*set)(state);
  }
};

}  // namespace gridtest
