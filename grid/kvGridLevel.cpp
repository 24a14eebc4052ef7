#include "grid/kvGridLevel.h"

#include <algorithm>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomView.h"
#include "platform/gui/Controls.h"

IMPLEMENT_CLASS(TkvGridLevelOptions)
IMPLEMENT_CLASS(TkvGridLevelStyles)
IMPLEMENT_CLASS(TkvGridLevel)

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

TkvGridLevelOptions* TkvGridLevelOptionsMeta::Create(TkvGridLevel* ALevel) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ALevel);
}

TPersistent* TkvGridLevelOptions::GetOwner() const { return fLevel; }

void TkvGridLevelOptions::SetDetailFrameColor(TColor Value) {
  if (fDetailFrameColor == Value) return;
  fDetailFrameColor = Value;
  fLevel->LevelChanged(false);
}

void TkvGridLevelOptions::SetDetailFrameWidth(int Value) {
  Value = std::max(Value, 0);
  if (fDetailFrameWidth == Value) return;
  fDetailFrameWidth = Value;
  fLevel->LevelChanged(true);
}

void TkvGridLevelOptions::SetDetailTabsPosition(TkvGridDetailTabsPosition Value) {
  if (fDetailTabsPosition == Value) return;
  fDetailTabsPosition = Value;
  fLevel->LevelChanged(true);
}

void TkvGridLevelOptions::SetTabsForEmptyDetails(bool Value) {
  if (fTabsForEmptyDetails == Value) return;
  fTabsForEmptyDetails = Value;
  fLevel->LevelChanged(true);
}

TColor TkvGridLevelOptions::GetResolvedFrameColor() const {
  if (fDetailFrameColor != clDefault) return fDetailFrameColor;
  TkvCustomGrid* grid = fLevel->Grid();
  return (grid ? grid->GetPainter() : TkvStandardLookAndFeelPainter::Painter())->DefaultColor09();
}

// ---------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------

TkvGridLevel* TkvGridLevelStyles::Level() const { return dynamic_cast<TkvGridLevel*>(GetOwner()); }

void TkvGridLevelStyles::StylesChanged(int AIndex) {
  TkvStyles::StylesChanged(AIndex);
  if (TkvGridLevel* level = Level()) level->LevelChanged(true);
}

void TkvGridLevelStyles::GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) {
  TkvStyles::GetDefaultViewParams(AIndex, AData, AParams);
  TkvGridLevel* level = Level();
  TkvCustomGrid* grid = level ? level->Grid() : nullptr;
  if (grid) AParams.Font = grid->Font();
  const TkvLookAndFeelPainterClass painter = grid ? grid->GetPainter() : TkvStandardLookAndFeelPainter::Painter();
  if (AIndex == IndexTab) {
    AParams.Color = painter->DefaultColor38();
    AParams.TextColor = painter->DefaultColor39();
  } else if (AIndex == IndexTabsBackground) {
    AParams.Color = clDefault;
  }
}

void TkvGridLevelStyles::DoGetOwnTabStyle(TkvCustomGridRecord* AMasterRecord, TkvStyle*& AStyle) {
  if (fOnGetOwnTabStyle) fOnGetOwnTabStyle(Level(), AMasterRecord, AStyle);
}

void TkvGridLevelStyles::GetTabParams(TkvCustomGridRecord* AMasterRecord, TkvGridLevel* ATabLevel,
                                      TkvViewParams& AParams) {
  TkvStyle* style = nullptr;
  if (fOnGetTabStyle) fOnGetTabStyle(Level(), ATabLevel, style);
  ATabLevel->Styles()->DoGetOwnTabStyle(AMasterRecord, style);
  GetViewParams(IndexTab, nullptr, style, AParams);
}

// ---------------------------------------------------------------------------
// The level
// ---------------------------------------------------------------------------

TkvGridLevel::TkvGridLevel(TComponent* AOwner)
    : TkvGridLevel(AOwner, TkvGridLevelOptions::StaticClass(), TkvGridLevelStyles::StaticClass()) {}

TkvGridLevel::TkvGridLevel(TComponent* AOwner, TkvGridLevelOptionsClass AOptionsClass,
                           TkvCustomStylesClass AStylesClass)
    : TkvComponent(AOwner), fOptionsClass(AOptionsClass), fStylesClass(AStylesClass) {
  fOptions.reset(fOptionsClass->Create(this));
  if (!fStylesClass->InheritsFrom(TkvGridLevelStyles::StaticClass()))
    throw EInvalidOperation(String("A grid level's styles class must derive from TkvGridLevelStyles: ") +
                            fStylesClass->ClassName());
  fStyles.reset(static_cast<TkvGridLevelStyles*>(fStylesClass->Create(this)));
}

TkvGridLevel::~TkvGridLevel() {
  Destroying();
  while (!fItems.empty()) delete fItems.back();
  SetGridView(nullptr);
  if (fParent) fParent->RemoveLevel(this);
}

void TkvGridLevel::SetCaption(const String& Value) {
  if (fCaption == Value) return;
  fCaption = Value;
  LevelChanged(true);
}

void TkvGridLevel::SetImageIndex(int Value) {
  Value = std::max(Value, -1);
  if (fImageIndex == Value) return;
  fImageIndex = Value;
  LevelChanged(true);
}

void TkvGridLevel::SetMaxDetailHeight(int Value) {
  Value = std::max(Value, 0);
  if (fMaxDetailHeight == Value) return;
  fMaxDetailHeight = Value;
  LevelChanged(true);
}

int TkvGridLevel::Index() const {
  if (!fParent) return -1;
  const auto& items = fParent->fItems;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

bool TkvGridLevel::IsActive() const { return fGrid && fGrid->ActiveLevel() == this; }

bool TkvGridLevel::IsRoot() const { return fGrid && fGrid->RootLevel() == this; }

bool TkvGridLevel::IsTop() const { return fParent && fParent->IsRoot(); }

bool TkvGridLevel::IsShown() const {
  for (const TkvGridLevel* level = this; level && !level->IsRoot(); level = level->fParent) {
    if (!level->fVisible) return false;
    if (level->IsTop() && !level->IsActive()) return false;
    if (!level->fParent) return false;
  }
  return true;
}

bool TkvGridLevel::IsVisibleChain() const {
  for (const TkvGridLevel* level = this; level; level = level->fParent)
    if (!level->fVisible) return false;
  return true;
}

// The tree ---------------------------------------------------------------------

void TkvGridLevel::SetGrid(TkvCustomGrid* AGrid) {
  fGrid = AGrid;
  fStyles->SetControl(AGrid);
  for (TkvGridLevel* child : fItems) child->SetGrid(AGrid);
}

void TkvGridLevel::AddLevel(TkvGridLevel* AChild) {
  // A level moved to another parent leaves the old one first.
  if (AChild->fParent) AChild->fParent->RemoveLevel(AChild);
  fItems.push_back(AChild);
  AChild->SetGrid(fGrid);
  AChild->fParent = this;
  RebuildVisibleItems();
  CreateDataRelation(AChild);
  if (IsRoot() && !fGrid->ActiveLevel()) fGrid->SetActiveLevel(FirstVisibleItem());
  LevelChanged(true);
}

void TkvGridLevel::RemoveLevel(TkvGridLevel* AChild) {
  EraseFrom(AChild);
  AChild->fParent = nullptr;
  DestroyDataRelation(AChild);
  AChild->SetActive(false);
  LevelChanged(true);
}

void TkvGridLevel::EraseFrom(TkvGridLevel* AChild) {
  fItems.erase(std::remove(fItems.begin(), fItems.end(), AChild), fItems.end());
  fVisibleItems.erase(std::remove(fVisibleItems.begin(), fVisibleItems.end(), AChild), fVisibleItems.end());
}

void TkvGridLevel::MoveLevel(TkvGridLevel* AChild, int ANewIndex) {
  const auto it = std::find(fItems.begin(), fItems.end(), AChild);
  if (it == fItems.end()) return;
  ANewIndex = std::clamp(ANewIndex, 0, Count() - 1);
  fItems.erase(it);
  fItems.insert(fItems.begin() + ANewIndex, AChild);
  RebuildVisibleItems();
  MoveDataRelation(AChild, ANewIndex);
  LevelChanged(true);
}

void TkvGridLevel::SetIndex(int AIndex) {
  if (fParent) fParent->MoveLevel(this, AIndex);
}

void TkvGridLevel::DestroyItems() {
  while (!fItems.empty()) delete fItems.back();
}

void TkvGridLevel::CreateDataRelation(TkvGridLevel* AChild) {
  if (!fGridView) return;
  AChild->fDataRelation = fGridView->DataController()->GetRelations()->Add(AChild);
  if (TkvCustomGridView* childView = AChild->fGridView)
    AChild->UpdateMasterRelation(AChild->fVisible, childView->DataController()->IsPattern());
}

void TkvGridLevel::MoveDataRelation(TkvGridLevel* AChild, int ANewIndex) {
  if (!fGridView || !AChild->fDataRelation) return;
  fGridView->DataController()->GetRelations()->Move(AChild->fDataRelation->GetIndex(), ANewIndex);
}

void TkvGridLevel::DestroyDataRelation(TkvGridLevel* AChild) {
  TkvCustomDataRelation* relation = AChild->fDataRelation;
  AChild->fDataRelation = nullptr;
  delete relation;
}

void TkvGridLevel::RebuildVisibleItems() {
  fVisibleItems.clear();
  for (TkvGridLevel* child : fItems)
    if (child->fVisible) fVisibleItems.push_back(child);
}

void TkvGridLevel::VisibleItemsChanged(TkvGridLevel*) {
  const int oldCount = VisibleCount();
  RebuildVisibleItems();
  if (fGridView) fGridView->VisibleDetailLevelsChanged(this, oldCount, VisibleCount());
}

// Streaming ----------------------------------------------------------------------

TComponent* TkvGridLevel::GetParentComponent() const {
  if (IsTop()) return fGrid;
  return fParent;
}

void TkvGridLevel::SetParentComponent(TComponent* Value) {
  TkvComponent::SetParentComponent(Value);
  if (auto* grid = dynamic_cast<TkvCustomGrid*>(Value))
    grid->RootLevel()->AddLevel(this);
  else if (auto* level = dynamic_cast<TkvGridLevel*>(Value))
    level->AddLevel(this);
}

void TkvGridLevel::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TkvGridLevel* child : std::vector<TkvGridLevel*>(fItems))
    if (child->Owner() == Root) Proc(child);
}

void TkvGridLevel::SetChildOrder(TComponent* Child, int Order) {
  TkvComponent::SetChildOrder(Child, Order);
  if (auto* level = dynamic_cast<TkvGridLevel*>(Child)) level->SetIndex(Order);
}

// Activation and visibility -------------------------------------------------------

void TkvGridLevel::SetActive(bool AValue) {
  if (AValue == IsActive() || !fGrid) return;
  if (AValue) {
    if (IsTop()) fGrid->SetActiveLevel(this);
  } else {
    fGrid->SetActiveLevel(nullptr);
  }
}

void TkvGridLevel::SetVisible(bool Value) {
  if (fVisible == Value) return;
  fVisible = Value;
  if (Value && fGridView) UpdateMasterRelation(true, !IsTop());
  if (fParent) fParent->VisibleItemsChanged(this);
  if (!Value)
    SetActive(false);
  else if (fGrid && !fGrid->ActiveLevel())
    SetActive(true);
  LevelChanged(true);
  if (fGrid) {
    TkvCustomGridView* focused = fGrid->FocusedView();
    if (focused && !focused->CanFocus()) {
      TkvCustomGridView* active = fGrid->GetActiveView();
      fGrid->SetFocusedView(active && active->CanFocus() ? active : nullptr);
    }
  }
  if (!Value && fGridView) UpdateMasterRelation(false, !IsTop());
}

// Views ---------------------------------------------------------------------------

void TkvGridLevel::UpdateMasterRelation(bool AVisible, bool AIsPattern) {
  if (!fGridView) return;
  if (AVisible)
    fGridView->DataController()->SetPatternRelation(fDataRelation, AIsPattern);
  else
    fGridView->DataController()->SetPatternRelation(nullptr, true);
}

void TkvGridLevel::SetGridView(TkvCustomGridView* Value) {
  if (fGridView == Value) return;
  if (Value && Value->Level() && Value->Level() != this) Value->Level()->SetGridView(nullptr);
  TkvCustomGridView* old = fGridView;
  const bool oldWasFocused = old && old->IsFocusedView();
  if (old) {
    old->BeginUpdate();
    try {
      for (TkvGridLevel* child : fItems) DestroyDataRelation(child);
    } catch (...) {
      old->EndUpdate();
      throw;
    }
    old->EndUpdate();
    old->SetLevel(nullptr);
  }
  fGridView = Value;
  if (Value && fGrid) Value->SetControl(fGrid);
  if (fParent) fParent->RebuildVisibleItems();
  if (Value) {
    Value->BeginUpdate();
    try {
      // A level that showed no view has no old data controller to detach.
      if (old) old->DataController()->SetPatternRelation(nullptr, true);
      Value->SetLevel(this);
      UpdateMasterRelation(fVisible, !IsTop());
      for (TkvGridLevel* child : fItems) CreateDataRelation(child);
      LevelChanged(false);
    } catch (...) {
      FinishBinding(old, oldWasFocused);
      throw;
    }
  }
  FinishBinding(old, oldWasFocused);
}

void TkvGridLevel::FinishBinding(TkvCustomGridView* AOldView, bool AOldWasFocused) {
  if (fGridView) fGridView->EndUpdate();
  if (fGrid) {
    if (fGridView) {
      if ((!AOldView && !fGrid->FocusedView()) || AOldWasFocused) fGrid->SetFocusedView(fGridView);
    } else if (AOldView) {
      AOldView->SetFocused(false);
    }
  }
  if (AOldView && !AOldView->InDestruction()) AOldView->SetControl(AOldView->StorageControl());
}

// Layout hooks ----------------------------------------------------------------------

void TkvGridLevel::LevelChanged(bool AHardChange) {
  if (!fGrid) return;
  if (AHardChange)
    fGrid->SizeChanged();
  else
    fGrid->LayoutChanged();
}

void TkvGridLevel::AdjustDetailHeight(int& AHeight) {
  AHeight = std::max(AHeight, 0);
  if (fMaxDetailHeight != 0 && AHeight > fMaxDetailHeight) AHeight = fMaxDetailHeight;
}

void TkvGridLevel::GetDisplayCaption(String& S) { S = StripHotkey(fCaption); }

// Details ---------------------------------------------------------------------------

TkvCustomGridView* TkvGridLevel::CreateDetailView(TkvCustomDataRelation* ARelation, int AMasterRecordIndex) {
  TkvCustomGridView* candidate = fGridView;
  if (fOnGetGridView) {
    TkvCustomGridRecord* masterRecord = nullptr;
    fOnGetGridView(this, masterRecord, candidate);
  }
  if (!candidate || !fVisible) return nullptr;
  TkvCustomGridView* view = candidate->ClassType()->CreateClone(fGrid);
  view->BeginUpdate();
  try {
    view->AssignFromPattern(candidate);
    TkvCustomDataController* controller = view->DataController();
    TkvCustomDataRelationList* relations = controller->GetRelations();
    relations->BeginUpdate();
    try {
      relations->Assign((fGridView ? fGridView : candidate)->DataController()->GetRelations());
    } catch (...) {
      relations->EndUpdate();
      throw;
    }
    relations->EndUpdate();
    // Attached to the grid, the clone started as an unbound pattern; bound to
    // a master record it shows data.
    controller->SetMasterRelation(ARelation, AMasterRecordIndex);
    controller->SetIsPattern(false);
    view->SetLevel(this);
  } catch (...) {
    view->CancelUpdate();
    delete view;
    throw;
  }
  view->CancelUpdate();
  candidate->AddClone(view);
  return view;
}
