#include "grid/kvGrid.h"

#include <algorithm>
#include <utility>

#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvGridLayoutChange)
IMPLEMENT_CLASS(TkvGridSizeChange)
IMPLEMENT_CLASS(TkvGridViewChange)
IMPLEMENT_CLASS(TkvGridControlFocusChange)
IMPLEMENT_CLASS(TkvGridDragOpenInfoTab)
IMPLEMENT_CLASS(TkvCustomGridHandler)
IMPLEMENT_CLASS(TkvGridController)
IMPLEMENT_CLASS(TkvGridPainter)
IMPLEMENT_CLASS(TkvGridTopDetailsSiteViewInfo)
IMPLEMENT_CLASS(TkvGridViewInfo)
IMPLEMENT_CLASS(TkvGridLevelTabs)
IMPLEMENT_CLASS(TkvGridRootLevelOptions)
IMPLEMENT_CLASS(TkvGridRootLevel)
IMPLEMENT_CLASS(TkvCustomGrid)
IMPLEMENT_CLASS(TkvGrid)

namespace {

// Whether AMaster is a master of AView at any depth.
bool IsMasterOf(const TkvCustomGridView* AMaster, const TkvCustomGridView* AView) {
  for (const TkvCustomGridView* v = AView->GetMasterView(); v; v = v->GetMasterView())
    if (v == AMaster) return true;
  return false;
}

bool IsLayoutOrSizeChangeFor(TkvCustomGridChange* AChange, const TkvCustomGridView* AView) {
  const auto* change = dynamic_cast<TkvCustomGridViewChange*>(AChange);
  return change && change->View() == AView &&
         (dynamic_cast<TkvGridLayoutChange*>(AChange) || dynamic_cast<TkvGridSizeChange*>(AChange));
}

bool IsLoading(const TComponent* AComponent) { return AComponent->ComponentState().Contains(csLoading); }

}  // namespace

// ---------------------------------------------------------------------------
// Grid-wide changes
// ---------------------------------------------------------------------------

void TkvGridLayoutChange::Execute() {
  TkvCustomGrid* grid = Grid();
  TkvCustomGridView* view = View();
  if (!view) {
    if (grid && grid->ViewInfo()) {
      grid->ViewInfo()->Calculate();
      grid->Painter()->Invalidate(true);
    }
  } else if (view->IsLayoutAllowed() && view->ViewInfo() && view->GetSite()) {
    TkvGridSite* site = view->GetSite();
    const TRect bounds = site->BoundsRect();
    if (!bounds.IsEmpty()) {
      view->ViewInfo()->Calculate(bounds);
      site->Invalidate();
    }
  }
  if (grid) grid->DoLayoutChanged(view);
}

bool TkvGridLayoutChange::IsCoveredBy(TkvCustomGridChange* AChange) {
  if (const auto* layout = dynamic_cast<TkvGridLayoutChange*>(AChange))
    return !layout->View() || (View() && IsMasterOf(layout->View(), View()));
  if (const auto* size = dynamic_cast<TkvGridSizeChange*>(AChange))
    return !size->View() || (View() && (size->View() == View() || IsMasterOf(size->View(), View())));
  return false;
}

void TkvGridLayoutChange::GetCoverKeys(TkvGridChangeKeys& AKeys) {
  AKeys.push_back({TkvGridChangeKeyKind::Layout, View()});
}

bool TkvGridLayoutChange::GetCoveringKeys(TkvGridChangeKeys& AKeys) {
  AKeys.push_back({TkvGridChangeKeyKind::Layout, nullptr});
  AKeys.push_back({TkvGridChangeKeyKind::Size, nullptr});
  if (View()) {
    AKeys.push_back({TkvGridChangeKeyKind::Size, View()});
    for (const TkvCustomGridView* m = View()->GetMasterView(); m; m = m->GetMasterView()) {
      AKeys.push_back({TkvGridChangeKeyKind::Layout, m});
      AKeys.push_back({TkvGridChangeKeyKind::Size, m});
    }
  }
  return true;
}

void TkvGridSizeChange::Execute() {
  TkvCustomGrid* grid = Grid();
  TkvCustomGridView* view = View();
  if (!view) {
    if (!grid) return;
    if (TkvCustomGridView* active = grid->GetActiveView())
      active->SizeChanged(false, fPreserveMasters);
    else
      grid->LayoutChanged();
    return;
  }
  if (!view->IsLayoutAllowed()) return;
  if (TkvCustomGridViewInfoCache* cache = view->ViewInfoCache()) cache->UnassignValues(fPreserveMasters);
  if (fThisViewOnly && fPreserveMasters) {
    view->LayoutChanged(true);
    return;
  }
  TkvCustomGridView* master = view->GetMasterView();
  if (!master) {
    if (view->IsPattern())
      view->LayoutChanged(true);
    else if (grid)
      grid->LayoutChanged();
    return;
  }
  if (!view->IsPattern() && !master->PostChange(new TkvGridSizeChange(master, fPreserveMasters, false)))
    view->LayoutChanged(true);
}

bool TkvGridSizeChange::IsCoveredBy(TkvCustomGridChange* AChange) {
  if (const auto* size = dynamic_cast<TkvGridSizeChange*>(AChange))
    return fThisViewOnly && size->View() == View() && size->fPreserveMasters == fPreserveMasters;
  return GridChangeOffersKey(AChange, {TkvGridChangeKeyKind::Data, View()});
}

bool TkvGridSizeChange::Matches(TkvCustomGridChange* AChange) {
  if (!inherited::Matches(AChange)) return false;
  const auto* size = static_cast<TkvGridSizeChange*>(AChange);
  return size->fPreserveMasters == fPreserveMasters && size->fThisViewOnly == fThisViewOnly;
}

std::size_t TkvGridSizeChange::MergeHash() {
  return CombineGridChangeHash(inherited::MergeHash(), (fPreserveMasters ? 1 : 0) + (fThisViewOnly ? 2 : 0));
}

void TkvGridSizeChange::GetCoverKeys(TkvGridChangeKeys& AKeys) {
  AKeys.push_back({TkvGridChangeKeyKind::Size, View()});
  AKeys.push_back({TkvGridChangeKeyKind::SizeOfKind, View(), fPreserveMasters ? 1u : 0u});
}

bool TkvGridSizeChange::GetCoveringKeys(TkvGridChangeKeys& AKeys) {
  if (fThisViewOnly) AKeys.push_back({TkvGridChangeKeyKind::SizeOfKind, View(), fPreserveMasters ? 1u : 0u});
  AKeys.push_back({TkvGridChangeKeyKind::Data, View()});
  return true;
}

TkvGridViewChange::TkvGridViewChange(TkvCustomGridView* AView, const TkvRegion* AUpdateRegion)
    : TkvCustomGridViewChange(AView) {
  if (AUpdateRegion) {
    fUpdateRegion = std::make_unique<TkvRegion>();
    fUpdateRegion->Combine(const_cast<TkvRegion*>(AUpdateRegion), roSet, false);
  }
}

void TkvGridViewChange::Execute() {
  TkvCustomGridView* view = View();
  TkvGridSite* site = view ? view->GetSite() : nullptr;
  if (!site) return;
  if (!fUpdateBounds.IsEmpty())
    site->InvalidateRect(fUpdateBounds, false);
  else if (fUpdateRegion)
    site->InvalidateRgn(fUpdateRegion.get(), false);
  else
    site->Invalidate();
}

bool TkvGridViewChange::IsCoveredBy(TkvCustomGridChange* AChange) { return IsLayoutOrSizeChangeFor(AChange, View()); }

bool TkvGridViewChange::Matches(TkvCustomGridChange* AChange) {
  if (!inherited::Matches(AChange)) return false;
  const auto* other = static_cast<TkvGridViewChange*>(AChange);
  if (!fUpdateRegion && !other->fUpdateRegion) return fUpdateBounds == other->fUpdateBounds;
  return fUpdateRegion && other->fUpdateRegion && fUpdateRegion->IsEqual(other->fUpdateRegion.get());
}

std::size_t TkvGridViewChange::MergeHash() {
  TRect r = fUpdateBounds;
  if (fUpdateRegion) GetRgnBox(fUpdateRegion->Handle(), &r);
  std::size_t h = CombineGridChangeHash(inherited::MergeHash(), fUpdateRegion ? 1 : 0);
  for (const int v : {r.Left, r.Top, r.Right, r.Bottom}) h = CombineGridChangeHash(h, static_cast<std::size_t>(v));
  return h;
}

bool TkvGridViewChange::GetCoveringKeys(TkvGridChangeKeys& AKeys) {
  AKeys.push_back({TkvGridChangeKeyKind::Layout, View()});
  AKeys.push_back({TkvGridChangeKeyKind::Size, View()});
  return true;
}

void TkvGridControlFocusChange::Execute() {
  // What shows the control focus (the focused cell's look) is repainted.
  TkvCustomGridView* view = View();
  if (view && view->IsLayoutAllowed() && view->Controller()) view->Controller()->ControlFocusChanged();
}

bool TkvGridDragOpenInfoTab::SameAs(TkvCustomGridDragOpenInfo* AInfo) {
  return inherited::SameAs(AInfo) && static_cast<TkvGridDragOpenInfoTab*>(AInfo)->fTabLevel == fTabLevel;
}

void TkvGridDragOpenInfoTab::Open() { fTabLevel->SetActive(true); }

// ---------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------

TkvCustomGridHandler* TkvCustomGridHandlerMeta::Create(TkvCustomGrid* AGrid) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AGrid);
}

TkvGridController::TkvGridController(TkvCustomGrid* AGrid) : TkvCustomGridHandler(AGrid) {}

TkvGridController::~TkvGridController() { StopDragOpen(); }

TkvCustomGridDesignController* TkvGridController::DesignController() {
  if (!fDesignController && Grid()->IsDesigning()) fDesignController.reset(GetDesignControllerClass()->Create(Grid()));
  return fDesignController.get();
}

TkvCustomGridDesignControllerClass TkvGridController::GetDesignControllerClass() const {
  return TkvGridDesignController::StaticClass();
}

void TkvGridController::ControlFocusChanged() { Grid()->AddChange(new TkvGridControlFocusChange(Grid()->FocusedView())); }

TCursor TkvGridController::GetCursor(Integer X, Integer Y) {
  (void)X, (void)Y;
  return crDefault;
}

void TkvGridController::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  (void)Source, (void)Accept;
  if (!Grid()->DragOpening()) return;
  TkvCustomGridHitTest* hitTest = Grid()->ViewInfo()->GetHitTest(X, Y);
  TkvCustomGridDragOpenInfo* info = State != dsDragLeave ? GetDragOpenInfo(hitTest) : nullptr;
  if (info)
    StartDragOpen(info);
  else
    StopDragOpen();
}

void TkvGridController::EndDrag(TObject* Target, Integer X, Integer Y) {
  (void)Target, (void)X, (void)Y;
  StopDragOpen();
}

TkvCustomGridDragOpenInfo* TkvGridController::GetDragOpenInfo(TkvCustomGridHitTest* AHitTest) {
  if (AHitTest && AHitTest->GetHitTestCode() == kvghtDetailsSiteTab)
    return new TkvGridDragOpenInfoTab(static_cast<TkvGridDetailsSiteTabHitTest*>(AHitTest)->Level);
  return nullptr;
}

void TkvGridController::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  (void)Button, (void)Shift, (void)X, (void)Y;
  // The cells of the grid's own area (the level tabs) take the press.
}

void TkvGridController::MouseMove(TShiftState Shift, Integer X, Integer Y) { (void)Shift, (void)X, (void)Y; }

// The timer cannot wait 0 ms: a wait of 0 opens at the next tick, 1 ms on. A
// restart takes the wait as it is now.
static Cardinal DragOpenInterval(const TkvCustomGrid* AGrid) {
  return static_cast<Cardinal>(std::max<Integer>(AGrid->DragOpeningWaitTime(), 1));
}

void TkvGridController::StartDragOpen(TkvCustomGridDragOpenInfo* AInfo) {
  std::unique_ptr<TkvCustomGridDragOpenInfo> info(AInfo);
  if (fDragOpenInfo && fDragOpenInfo->SameAs(info.get())) return;
  fDragOpenInfo = std::move(info);
  if (fDragOpenTimer) {
    fDragOpenTimer->SetEnabled(false);
    fDragOpenTimer->SetInterval(DragOpenInterval(Grid()));
    fDragOpenTimer->SetEnabled(true);
  } else {
    fDragOpenTimer = new TkvTimer(nullptr);
    fDragOpenTimer->SetInterval(DragOpenInterval(Grid()));
    fDragOpenTimer->SetOnTimer(TNotifyEvent(this, &TkvGridController::DragOpenTimerHandler));
  }
}

void TkvGridController::StopDragOpen() {
  // The timer may be the one whose tick runs now: it touches nothing of itself afterwards.
  TkvTimer* timer = std::exchange(fDragOpenTimer, nullptr);
  delete timer;
  fDragOpenInfo.reset();
}

void TkvGridController::DragOpenTimerHandler(TObject* Sender) {
  (void)Sender;
  fDragOpenTimer->SetEnabled(false);
  // Opening may free the grid (a handler of the tab change): then nothing is left to stop.
  TWeakRef<TkvCustomGrid> grid(Grid());
  try {
    if (fDragOpenInfo) fDragOpenInfo->Open();
  } catch (...) {
    if (grid) StopDragOpen();
    throw;
  }
  if (grid) StopDragOpen();
}

TkvCanvas* TkvGridPainter::Canvas() const { return Grid()->KvCanvas(); }

void TkvGridPainter::PaintDetailsSite() {
  TkvGridTopDetailsSiteViewInfo* site = Grid()->ViewInfo()->DetailsSiteViewInfo();
  if (site && site->IsSiteVisible()) site->PaintSite(Canvas());
}

void TkvGridPainter::Invalidate(bool AInvalidateSites) {
  TkvCustomGrid* grid = Grid();
  grid->RefreshViews(false);
  if (!AInvalidateSites) return;
  for (int i = 0; i < grid->ControlCount(); ++i)
    if (auto* site = dynamic_cast<TkvGridSite*>(grid->Controls(i))) site->Invalidate();
}

void TkvGridPainter::InvalidateRect(const TRect& R) { Grid()->InvalidateRect(R, false); }

void TkvGridPainter::Paint() { PaintDetailsSite(); }

// ---------------------------------------------------------------------------
// Top details site and view info
// ---------------------------------------------------------------------------

TkvGridTopDetailsSiteViewInfo::TkvGridTopDetailsSiteViewInfo(TkvCustomGrid* AGrid)
    : TkvCustomGridDetailsSiteViewInfo(AGrid->RootLevel()), fGrid(AGrid) {}

TkvCanvas* TkvGridTopDetailsSiteViewInfo::GetSiteCanvas() { return fGrid->Painter()->Canvas(); }

TWinControl* TkvGridTopDetailsSiteViewInfo::GetSiteContainer() { return fGrid; }

TkvCustomGridDesignController* TkvGridTopDetailsSiteViewInfo::GetSiteDesignController() {
  return fGrid->Controller() ? fGrid->Controller()->DesignController() : nullptr;
}

int TkvGridTopDetailsSiteViewInfo::GetMaxSiteHeight() {
  TRect r;
  fGrid->GetClientBounds(r);
  return r.Height();
}

int TkvGridTopDetailsSiteViewInfo::GetMaxSiteWidth() {
  TRect r;
  fGrid->GetClientBounds(r);
  return r.Width();
}

TkvCustomGridView* TkvGridTopDetailsSiteViewInfo::FindActiveGridView() { return fGrid->GetActiveView(); }

TkvGridLevel* TkvGridTopDetailsSiteViewInfo::GetSiteActiveLevel() { return fGrid->ActiveLevel(); }

void TkvGridTopDetailsSiteViewInfo::InitTabHitTest(TkvGridDetailsSiteTabHitTest* AHitTest) { AHitTest->Owner = fGrid; }

void TkvGridTopDetailsSiteViewInfo::SelectTabLevel(TkvGridLevel* ALevel, bool AFocusView) {
  (void)AFocusView;
  fGrid->SetActiveLevel(ALevel);
}

bool TkvGridTopDetailsSiteViewInfo::LevelHasData(TkvGridLevel* ALevel) {
  TkvCustomGridView* view = ALevel->GridView();
  return view && view->ViewData() && !view->ViewData()->IsEmpty();
}

void TkvGridTopDetailsSiteViewInfo::SetActiveViewVisible(bool AVisible) {
  if (fGrid->InDestruction()) return;
  // A site rebuilt for the next layout would take the view's window off the
  // grid only for the new one to put it back.
  if (!AVisible && HasActiveGridView() && GetActiveGridView() == fGrid->GetActiveView()) return;
  TkvCustomGridDetailsSiteViewInfo::SetActiveViewVisible(AVisible);
}

TkvGridViewInfo::TkvGridViewInfo(TkvCustomGrid* AGrid) : TkvCustomGridHandler(AGrid) { CreateViewInfos(); }

TkvGridViewInfo::~TkvGridViewInfo() {
  DestroyViewInfos();
  delete std::exchange(fDetailsSiteCachedInfo, nullptr);
}

void TkvGridViewInfo::CreateViewInfos() {
  fDetailsSiteViewInfo.reset(NewComponent<TkvGridTopDetailsSiteViewInfo>(Grid()));
}

void TkvGridViewInfo::DestroyViewInfos() {
  if (!fDetailsSiteViewInfo) return;
  delete std::exchange(fDetailsSiteCachedInfo, nullptr);
  fDetailsSiteViewInfo->SaveToCache(fDetailsSiteCachedInfo);
  fDetailsSiteViewInfo.reset();
}

void TkvGridViewInfo::Calculate() {
  DestroyViewInfos();
  CreateViewInfos();
  TkvCustomGrid* grid = Grid();
  // The views of the other top levels no longer show: their sites go.
  TkvCustomGridView* active = grid->GetActiveView();
  TkvGridLevel* root = grid->RootLevel();
  for (int i = 0; i < root->Count(); ++i) {
    TkvCustomGridView* view = root->Items(i)->GridView();
    if (view && view != active && view->ViewInfo() && !grid->InDestruction()) view->ViewInfo()->UpdateVisibility(true);
  }
  if (!fDetailsSiteViewInfo->IsSiteVisible()) return;
  TRect r;
  grid->GetClientBounds(r);
  fDetailsSiteViewInfo->CalculateSite(r.Left, r.Top);
  fDetailsSiteViewInfo->RestoreFromCache(fDetailsSiteCachedInfo);
}

TkvCustomGridHitTest* TkvGridViewInfo::GetHitTest(Integer X, Integer Y) {
  const TPoint p(X, Y);
  if (fDetailsSiteViewInfo && fDetailsSiteViewInfo->IsSiteVisible())
    if (TkvCustomGridHitTest* hitTest = fDetailsSiteViewInfo->GetSiteHitTest(p)) return hitTest;
  return GetSharedHitTest<TkvGridNoneHitTest>(p);
}

// ---------------------------------------------------------------------------
// Level tabs and root level
// ---------------------------------------------------------------------------

TkvGridLevelTabs::TkvGridLevelTabs(TkvCustomGrid* AGrid)
    : fGrid(AGrid), fImagesChangeLink(std::make_unique<TChangeLink>()), fSlants(std::make_unique<TkvTabSlants>(this)) {
  fImagesChangeLink->SetOnChange(TNotifyEvent(this, &TkvGridLevelTabs::ImageListChange));
  fSlants->SetOnChange(TNotifyEvent(this, &TkvGridLevelTabs::ImageListChange));
}

TkvGridLevelTabs::~TkvGridLevelTabs() {
  if (fImages) {
    fImages->UnRegisterChanges(fImagesChangeLink.get());
    fImages->RemoveFreeNotification(fGrid);
  }
}

void TkvGridLevelTabs::Assign(const TPersistent* Source) {
  if (const auto* tabs = dynamic_cast<const TkvGridLevelTabs*>(Source)) {
    SetCaptionAlignment(tabs->fCaptionAlignment);
    SetImageBorder(tabs->fImageBorder);
    SetImages(tabs->fImages);
    SetSlants(tabs->fSlants.get());
    SetStyle(tabs->fStyle);
    return;
  }
  TPersistent::Assign(Source);
}

TPersistent* TkvGridLevelTabs::GetOwner() const { return fGrid; }

void TkvGridLevelTabs::SetCaptionAlignment(TAlignment Value) {
  if (fCaptionAlignment == Value) return;
  fCaptionAlignment = Value;
  Changed();
}

void TkvGridLevelTabs::SetImageBorder(Integer Value) {
  Value = std::max<Integer>(Value, 0);
  if (fImageBorder == Value) return;
  fImageBorder = Value;
  Changed();
}

void TkvGridLevelTabs::SetImages(TCustomImageList* Value) {
  if (fImages == Value) return;
  if (fImages) {
    fImages->UnRegisterChanges(fImagesChangeLink.get());
    fImages->RemoveFreeNotification(fGrid);
  }
  fImages = Value;
  if (fImages) {
    fImages->RegisterChanges(fImagesChangeLink.get());
    fImages->FreeNotification(fGrid);
  }
  Changed();
}

void TkvGridLevelTabs::SetStyle(TkvPCStyleID Value) {
  if (fStyle == Value) return;
  fStyle = Value;
  Changed();
}

void TkvGridLevelTabs::ImagesFreed() {
  fImages = nullptr;
  Changed();
}

void TkvGridLevelTabs::Changed() { fGrid->SizeChanged(); }

void TkvGridLevelTabs::ImageListChange(TObject* Sender) {
  (void)Sender;
  Changed();
}

TkvGridRootLevelOptions::TkvGridRootLevelOptions(TkvGridLevel* ALevel) : TkvGridLevelOptions(ALevel) {
  SetDetailFrameWidth(0);
}

TkvGridRootLevel::TkvGridRootLevel(TComponent* AOwner)
    : TkvGridLevel(AOwner, TkvGridRootLevelOptions::StaticClass(), TkvGridLevelStyles::StaticClass()) {}

// ---------------------------------------------------------------------------
// The grid
// ---------------------------------------------------------------------------

TkvCustomGrid::TkvCustomGrid(TComponent* AOwner, const TkvGridClasses& AClasses)
    : TkvControl(AOwner), fClasses(AClasses) {
  SetBorderStyle(kvcbsDefault);
  TControlStyle style = ControlStyle();
  style.Include(csDisplayDragImage);
  SetControlStyle(style);
  fLevelTabs = std::make_unique<TkvGridLevelTabs>(this);
  SetRootLevel(new TkvGridRootLevel(nullptr));
  CreateHandlers();
  SetBounds(Left(), Top(), 250, 200);
}

TkvCustomGrid::~TkvCustomGrid() {
  Destroying();
  fChanges.SetDestroying(true);
  for (int i = 0; i < fRootLevel->Count(); ++i) {
    TkvCustomGridView* view = fRootLevel->Items(i)->GridView();
    if (view && view->ViewInfo()) view->ViewInfo()->SetSiteVisible(false);
  }
  DestroyHandlers();
  SetRootLevel(nullptr);
  DestroyViews();
  fLevelTabs.reset();
}

void TkvCustomGrid::SetRootLevel(TkvGridRootLevel* Value) {
  if (fRootLevel == Value) return;
  delete std::exchange(fRootLevel, nullptr);
  fRootLevel = Value;
  if (fRootLevel) fRootLevel->SetGrid(this);
}

void TkvCustomGrid::DestroyViews() {
  while (!fViews.empty()) {
    TkvCustomGridView* view = fViews.back();
    delete view;
    if (!fViews.empty() && fViews.back() == view) fViews.pop_back();
  }
}

void TkvCustomGrid::CreateHandlers() {
  fController = static_cast<TkvGridController*>(GetControllerClass()->Create(this));
  fPainter = static_cast<TkvGridPainter*>(GetPainterClass()->Create(this));
  fViewInfo = static_cast<TkvGridViewInfo*>(GetViewInfoClass()->Create(this));
  fNavigatorNotifier = std::make_unique<TkvNavigatorControlNotifier>();
}

void TkvCustomGrid::DestroyHandlers() {
  fNavigatorNotifier.reset();
  delete std::exchange(fViewInfo, nullptr);
  delete std::exchange(fPainter, nullptr);
  delete std::exchange(fController, nullptr);
}

void TkvCustomGrid::DoActiveTabChanged(TkvGridLevel* ALevel) {
  if (fOnActiveTabChanged) fOnActiveTabChanged(this, ALevel);
}

void TkvCustomGrid::DoLayoutChanged(TkvCustomGridView* AGridView) {
  if (fOnLayoutChanged) fOnLayoutChanged(this, AGridView);
}

void TkvCustomGrid::FocusedViewChanged(TkvCustomGridView* APrevView, TkvCustomGridView* ANewView) {
  if (InDestruction()) return;
  if (fNavigatorNotifier) fNavigatorNotifier->RefreshNavigators();
  SendNotification(0, 0);
  if (fOnFocusedViewChanged) fOnFocusedViewChanged(this, APrevView, ANewView);
}

bool TkvCustomGrid::HidesEmptyDetailTabs() const {
  const TkvGridLevelOptions* options = fRootLevel->Options();
  return options->DetailTabsPosition() != dtpNone && !options->TabsForEmptyDetails();
}

void TkvCustomGrid::LayoutChanged() {
  if (!IsLoading(this)) AddChange(new TkvGridLayoutChange(nullptr));
}

void TkvCustomGrid::SizeChanged() {
  if (!IsLoading(this)) AddChange(new TkvGridSizeChange(nullptr, false, false));
}

void TkvCustomGrid::ViewDataChanged() {
  if (HidesEmptyDetailTabs()) LayoutChanged();
}

void TkvCustomGrid::RefreshViews(bool ARecalculate) {
  if (InDestruction()) return;
  if (ARecalculate)
    LayoutChanged();
  else
    Invalidate();
  const auto refresh = [ARecalculate](TkvCustomGridView* AView, const auto& ARefresh) -> void {
    if (!AView) return;
    AView->RefreshView(ARecalculate);
    if (TkvGridLevel* level = AView->Level())
      for (int i = 0; i < level->VisibleCount(); ++i) ARefresh(level->VisibleItems(i)->GridView(), ARefresh);
  };
  refresh(GetActiveView(), refresh);
}

TkvGridLevelOptions* TkvCustomGrid::RootLevelOptions() const { return fRootLevel->Options(); }

TkvGridLevelStyles* TkvCustomGrid::RootLevelStyles() const { return fRootLevel->Styles(); }

void TkvCustomGrid::SetTabStop(bool Value) {
  if (fTabStop == Value) return;
  fTabStop = Value;
  if (fFocusedView) fFocusedView->SetTabStop(Value);
}

TkvCustomGridView* TkvCustomGrid::GetActiveView() const { return fActiveLevel ? fActiveLevel->GridView() : nullptr; }

void TkvCustomGrid::SetActiveLevel(TkvGridLevel* ALevel) {
  if (ALevel == fActiveLevel) return;
  if (!ALevel) {
    if (!InDestruction() && fRootLevel) ALevel = fRootLevel->FirstVisibleItem();
  } else if (!ALevel->Visible()) {
    return;
  }
  fActiveLevel = ALevel;
  SizeChanged();
  if (!IsLoading(this) && fActiveLevel) DoActiveTabChanged(fActiveLevel);
  SetFocusedView(fActiveLevel ? fActiveLevel->GridView() : nullptr);
}

TkvCustomGridView* TkvCustomGrid::FindFocusCandidate(TkvCustomGridView* APrev) const {
  if (APrev)
    for (TkvCustomGridView* m = APrev->GetMasterView(); m; m = m->GetMasterView())
      if (!m->InDestruction()) return m;
  for (int i = 0; i < fRootLevel->Count(); ++i) {
    TkvCustomGridView* view = fRootLevel->Items(i)->GridView();
    if (view && !view->InDestruction()) return view;
  }
  return nullptr;
}

void TkvCustomGrid::SetFocusedView(TkvCustomGridView* AView) {
  if (AView && !AView->CanFocus()) return;
  TkvCustomGridView* prev = fFocusedView;
  if (AView == prev) return;
  if (!InDestruction() && !IsDesigning())
    if ((!AView && GetActiveView()) || (AView && AView->InDestruction())) AView = FindFocusCandidate(prev);
  fFocusedView = AView;
  if (prev) {
    const bool wasFocused = IsFocused();
    try {
      prev->FocusChanged(false);
    } catch (...) {
      // The old view keeps the focus it never gave up; nobody is told of a change.
      fFocusedView = prev;
      throw;
    }
    if (wasFocused && !IsFocused() && HandleAllocated()) ::SetFocus(Handle());
  }
  if (fFocusedView) {
    fFocusedView->FocusChanged(true);
    if (fFocusedView && fFocusedView->Level()) fFocusedView->Level()->SetActive(true);
  } else if (IsFocused() && CanFocusNow() && HandleAllocated()) {
    ::SetFocus(Handle());
  }
  FocusedViewChanged(prev, fFocusedView);
}

void TkvCustomGrid::UpdateFocusState(bool AFocused) {
  if (InDestruction()) return;
  if ((AFocused && !fFocused) || (!AFocused && !IsFocused())) {
    fFocused = AFocused;
    fController->ControlFocusChanged();
  }
}

bool TkvCustomGrid::IsFocused() {
  if (TkvControl::IsFocused()) return true;
  TCustomForm* form = GetParentForm(this);
  TWinControl* active = form ? form->ActiveControl() : nullptr;
  if (!active || active == this || !ContainsControl(active) || !active->Focused()) return false;
  auto* control = dynamic_cast<TkvControl*>(active);
  return !control || control->IsFocused();
}

void TkvCustomGrid::AddView(TkvCustomGridView* AView) {
  fViews.push_back(AView);
  if (AView->DataController()) AView->DataController()->SetPatternRelation(nullptr, true);
}

void TkvCustomGrid::RemoveView(TkvCustomGridView* AView) {
  std::erase(fViews, AView);
  CancelViewChanges(AView);
  if (fFocusedView == AView) SetFocusedView(nullptr);
}

// Listeners.

void TkvCustomGrid::AddListener(IkvGridNotificationListener* AListener) {
  if (std::find(fListeners.begin(), fListeners.end(), AListener) == fListeners.end()) fListeners.push_back(AListener);
}

void TkvCustomGrid::RemoveListener(IkvGridNotificationListener* AListener) { std::erase(fListeners, AListener); }

bool TkvCustomGrid::SendNotification(int AKind, NativeInt AData) {
  if (AKind < 0 || AKind > 7 || (AKind == 3 && IsDesigning())) return false;
  bool handled = false;
  const std::vector<IkvGridNotificationListener*> listeners = fListeners;
  for (IkvGridNotificationListener* listener : listeners) {
    if (!listener->TakesKind(AKind)) continue;
    listener->Notify(AKind, AData, handled);
    if (handled) break;
  }
  return handled;
}

// Navigator forwarding.

IkvNavigator* TkvCustomGrid::FocusedNavigator() const { return dynamic_cast<IkvNavigator*>(fFocusedView); }

bool TkvCustomGrid::DeleteAllowed() { return FocusedNavigator() && FocusedNavigator()->DeleteAllowed(); }
bool TkvCustomGrid::EditAllowed() { return FocusedNavigator() && FocusedNavigator()->EditAllowed(); }
bool TkvCustomGrid::InsertAllowed() { return FocusedNavigator() && FocusedNavigator()->InsertAllowed(); }
bool TkvCustomGrid::DataActive() { return FocusedNavigator() && FocusedNavigator()->DataActive(); }
bool TkvCustomGrid::AtFirstRecord() { return FocusedNavigator() && FocusedNavigator()->AtFirstRecord(); }
bool TkvCustomGrid::BookmarkSaved() { return FocusedNavigator() && FocusedNavigator()->BookmarkSaved(); }
bool TkvCustomGrid::InEditMode() { return FocusedNavigator() && FocusedNavigator()->InEditMode(); }
bool TkvCustomGrid::AtLastRecord() { return FocusedNavigator() && FocusedNavigator()->AtLastRecord(); }

void TkvCustomGrid::DropBookmark() {
  if (IkvNavigator* navigator = FocusedNavigator()) navigator->DropBookmark();
}

void TkvCustomGrid::PerformButton(int AIndex) {
  if (IkvNavigator* navigator = FocusedNavigator()) navigator->PerformButton(AIndex);
}

// Streaming and renaming.

void TkvCustomGrid::Loaded() {
  TkvControl::Loaded();
  // The views loaded after the grid in the same loading phase are laid out
  // here, once, with the grid; their own Loaded asks for nothing more.
  for (TkvCustomGridView* view : fViews)
    if (view->InLoading()) view->LaidOutByLoadingGrid();
  BeginUpdate();
  try {
    LayoutChanged();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomGrid::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TkvControl::GetChildren(Proc, Root);
  // Detail views cloned for master records are never written with the form.
  for (TkvCustomGridView* view : fViews)
    if (view->Owner() == Root && !view->IsTransient()) Proc(view);
  for (int i = 0; i < fRootLevel->Count(); ++i)
    if (fRootLevel->Items(i)->Owner() == Root) Proc(fRootLevel->Items(i));
}

void TkvCustomGrid::SetChildOrder(TComponent* Child, int Order) {
  TkvControl::SetChildOrder(Child, Order);
  if (auto* level = dynamic_cast<TkvGridLevel*>(Child)) level->SetIndex(Order - ViewCount());
}

namespace {
std::vector<TComponent*> gRenameList;
TComponent* RenameListItem(TComponent* AOwner, int Index) {
  (void)AOwner;
  return gRenameList[static_cast<std::size_t>(Index)];
}
void CollectLevels(TkvGridLevel* ALevel, std::vector<TComponent*>& AList) {
  for (int i = 0; i < ALevel->Count(); ++i) {
    TkvGridLevel* child = ALevel->Items(i);
    if (!child->Name().empty()) AList.push_back(child);
    CollectLevels(child, AList);
  }
}
}  // namespace

void TkvCustomGrid::SetName(const String& NewName) {
  const String oldName = Name();
  TkvControl::SetName(NewName);
  if (Name() == oldName) return;
  std::vector<TComponent*> list(fViews.begin(), fViews.end());
  CollectLevels(fRootLevel, list);
  // The list is the only state of the renaming; a rename that renames again finds its own.
  std::vector<TComponent*> saved = std::exchange(gRenameList, std::move(list));
  try {
    RenameSubComponents(this, Owner(), Name(), &RenameListItem, static_cast<int>(gRenameList.size()), oldName);
  } catch (...) {
    gRenameList = std::move(saved);
    throw;
  }
  gRenameList = std::move(saved);
}

// Platform and foundation overrides.

void TkvCustomGrid::Paint() {
  TkvControl::Paint();
  if (fPainter) fPainter->Paint();
}

TCursor TkvCustomGrid::CursorAtPoint(Integer X, Integer Y) {
  const TCursor cursor = fController ? fController->GetCursor(X, Y) : crDefault;
  return cursor != crDefault ? cursor : TkvControl::CursorAtPoint(X, Y);
}

void TkvCustomGrid::OnLookAndFeelChange(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) {
  TkvControl::OnLookAndFeelChange(Sender, AChangedValues);
  for (TkvCustomGridView* view : fViews) view->LookAndFeelChanged();
  SizeChanged();
}

void TkvCustomGrid::AttachChild(TkvControlChildComponent* AComponent) {
  TkvControl::AttachChild(AComponent);
  if (auto* view = dynamic_cast<TkvCustomGridView*>(AComponent)) AddView(view);
}

void TkvCustomGrid::DetachChild(TkvControlChildComponent* AComponent) {
  TkvControl::DetachChild(AComponent);
  if (auto* view = dynamic_cast<TkvCustomGridView*>(AComponent)) RemoveView(view);
}

void TkvCustomGrid::BoundsChanged() {
  SizeChanged();
  TkvControl::BoundsChanged();
}

// A window tells its new size by a size message; a grid sized before it has
// one (aligned in a form whose frame takes its part of the client area as
// the form's window is made) hears nothing, and its window is then made at
// the new size without a word. Its views are laid out for the new size at
// once, so that columns of automatic width fill it when it first shows.
void TkvCustomGrid::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const Integer width = Width(), height = Height();
  TkvControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!HandleAllocated() && (Width() != width || Height() != height)) BoundsChanged();
}

void TkvCustomGrid::ResetMouseState() {
  TkvControl::ResetMouseState();
  if (fController) fController->CancelMode();
}

void TkvCustomGrid::DoContextPopup(TPoint MousePos, bool& Handled) {
  TkvControl::DoContextPopup(MousePos, Handled);
  if (!Handled) Handled = SendNotification(3, MousePos.X == -1 && MousePos.Y == -1);
}

void TkvCustomGrid::FocusChanged() {
  TkvControl::FocusChanged();
  if (InDestruction()) return;
  if (Focused() && fFocusedView && !fTakingFocusFromSite) fFocusedView->FocusChanged(true);
}

bool TkvCustomGrid::HandlesMouseAt(Integer X, Integer Y, TShiftState Shift) {
  if (TkvControl::HandlesMouseAt(X, Y, Shift)) return true;
  return Shift.Contains(ssLeft) && fViewInfo && fViewInfo->GetHitTest(X, Y)->GetHitTestCode() == kvghtDetailsSiteTab;
}

void TkvCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TkvControl::MouseDown(Button, Shift, X, Y);
  if (fController) fController->MouseDown(Button, Shift, X, Y);
}

void TkvCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TkvControl::MouseMove(Shift, X, Y);
  if (fController) fController->MouseMove(Shift, X, Y);
}

void TkvCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TkvControl::MouseUp(Button, Shift, X, Y);
  if (fController) fController->MouseUp(Button, Shift, X, Y);
}

void TkvCustomGrid::DoStartDrag(TDragObject*& DragObject) {
  TkvControl::DoStartDrag(DragObject);
  if (fController) fController->StartDrag(DragObject);
}

void TkvCustomGrid::DoEndDrag(TObject* Target, int X, int Y) {
  if (fController) fController->EndDrag(Target, X, Y);
  TkvControl::DoEndDrag(Target, X, Y);
}

void TkvCustomGrid::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TkvControl::DragOver(Source, X, Y, State, Accept);
  if (fController) fController->DragOver(Source, X, Y, State, Accept);
}

void TkvCustomGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TkvControl::Notification(AComponent, Operation);
  if (Operation == opRemove && fLevelTabs && AComponent == fLevelTabs->Images()) fLevelTabs->ImagesFreed();
}

void TkvCustomGrid::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR && fViewInfo && fViewInfo->DetailsSiteViewInfo() &&
      fViewInfo->DetailsSiteViewInfo()->ProcessSiteDialogChar(static_cast<Word>(Message.WParam))) {
    Message.Result = 1;
    return;
  }
  TkvControl::WndProc(Message);
}

void kvGridInitialization() { RegisterClass(TkvGridLevel::StaticClass()); }

void kvGridFinalization() {}
