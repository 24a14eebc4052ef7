#include "grid/kvGridCustomView.h"

#include <algorithm>
#include <utility>
#include <type_traits>

#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvGridViewHandler)
IMPLEMENT_CLASS(TkvCustomGridController)
IMPLEMENT_CLASS(TkvCustomGridPainter)
IMPLEMENT_CLASS(TkvCustomGridViewData)
IMPLEMENT_CLASS(TkvCustomGridOptions)
IMPLEMENT_CLASS(TkvCustomGridOptionsBehavior)
IMPLEMENT_CLASS(TkvCustomGridOptionsData)
IMPLEMENT_CLASS(TkvCustomGridOptionsSelection)
IMPLEMENT_CLASS(TkvCustomGridOptionsView)
IMPLEMENT_CLASS(TkvCustomGridBackgroundBitmaps)
IMPLEMENT_CLASS(TkvCustomGridStyles)
IMPLEMENT_CLASS(TkvCustomGridViewStyles)
IMPLEMENT_CLASS(TkvGridListenerLink)
IMPLEMENT_CLASS(TkvCustomGridView)
IMPLEMENT_CLASS(TkvGridRegisteredViews)

namespace {

template <class T>
void EraseFrom(std::vector<T*>& AList, T* AItem) {
  AList.erase(std::remove(AList.begin(), AList.end(), AItem), AList.end());
}

// A collaborator of the kind ABase made from AClass, which must derive from it.
template <class T, class Meta, class... Args>
std::unique_ptr<T> MakeOfKind(const Meta* AClass, const char* AKind, Args... AArgs) {
  if (!AClass || !AClass->InheritsFrom(T::StaticClass()))
    throw EInvalidOperation(String("A grid view's ") + AKind + " class must derive from " + T::StaticClass()->ClassName());
  auto made = AClass->Create(AArgs...);
  return std::unique_ptr<T>(static_cast<T*>(made));
}

TkvGridRegisteredViews* gRegisteredViews = nullptr;

bool BeginsWithDB(const String& S) { return S.rfind("DB", 0) == 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------

TkvGridViewHandler* TkvGridViewHandlerMeta::Create(TkvCustomGridView* AGridView) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AGridView);
}

TkvGridViewHandler::TkvGridViewHandler(TkvCustomGridView* AGridView)
    : TkvInterfacedPersistent(AGridView), fGridView(AGridView) {}

TkvCustomGrid* TkvGridViewHandler::Grid() const { return fGridView->Grid(); }
TkvCustomGridController* TkvGridViewHandler::Controller() const { return fGridView->Controller(); }
TkvCustomDataController* TkvGridViewHandler::DataController() const { return fGridView->DataController(); }
TkvCustomGridPainter* TkvGridViewHandler::Painter() const { return fGridView->Painter(); }
TkvGridSite* TkvGridViewHandler::Site() const { return fGridView->GetSite(); }
TkvCustomGridViewData* TkvGridViewHandler::ViewData() const { return fGridView->ViewData(); }
TkvCustomGridViewInfo* TkvGridViewHandler::ViewInfo() const { return fGridView->ViewInfo(); }
void TkvGridViewHandler::BeginUpdate() { fGridView->BeginUpdate(); }
void TkvGridViewHandler::EndUpdate() { fGridView->EndUpdate(); }


void TkvCustomGridController::GiveFocus(bool AFocusMaster) {
  fFocusing = true;
  try {
    FocusGained(AFocusMaster);
  } catch (...) {
    fFocusing = false;
    throw;
  }
  fFocusing = false;
}

void TkvCustomGridController::FocusLost() {
  BeforeFocusLost();
  GridView()->SetTabStop(false);
  if (ViewInfo() && !GridView()->IsVisible()) ViewInfo()->SetSiteVisible(false);
}

void TkvCustomGridController::FocusGained(bool AFocusMaster) {
  GridView()->SetTabStop(true);
  if (ViewInfo()) {
    ViewInfo()->SetSiteVisible(true);
    TkvGridSite* site = Site();
    if (Grid() && Grid()->IsFocused() && site->CanFocus()) site->SetFocus();
  }
  if (!AFocusMaster) return;
  if (TkvCustomGridView* master = GridView()->GetMasterView()) master->Controller()->DetailFocused(GridView());
}

bool TkvCustomGridController::IsHitTestOfThisView(TkvCustomGridHitTest* AHitTest) {
  const auto* viewHitTest = dynamic_cast<TkvCustomGridViewHitTest*>(AHitTest);
  return !viewHitTest || viewHitTest->HitGridView == GridView();
}

TCursor TkvCustomGridController::GetCursor(Integer X, Integer Y) {
  if (!ViewInfo()) return crDefault;
  TkvCustomGridHitTest* hitTest = ViewInfo()->GetHitTestAt(X, Y);
  return IsHitTestOfThisView(hitTest) ? hitTest->GetCursor() : crDefault;
}

bool TkvCustomGridController::WantsMouseAt(TkvCustomGridHitTest* AHitTest) {
  return AHitTest->GetDragAndDropObjectClass() != nullptr || AHitTest->GetHitTestCode() == kvghtDesignSelector;
}

bool TkvCustomGridController::ProcessDialogChar(Word ACharCode) {
  TkvCustomGridView* master = GridView()->GetMasterView();
  return master && master->Controller()->ProcessDetailDialogChar(GridView(), ACharCode);
}

void TkvCustomGridController::PreviewMessage(TMessage& Message) {
  if (Message.Msg == CN_SYSCHAR && ProcessDialogChar(static_cast<Word>(Message.WParam))) Message.Msg = 0;
}

bool TkvCustomGridController::StartDragAndDrop(const TPoint& P) {
  TkvGridSite* site = Site();
  if (!site || !ViewInfo()) return false;
  // An object left from a press that started nothing is of the old class. It
  // goes before the spot is tested: the shared hit test is used at once, with
  // nothing run in between that could test another spot.
  if (site->DragAndDropState() == ddsNone) site->FinishDragAndDrop(false);
  TkvCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(P);
  if (!IsHitTestOfThisView(hitTest)) return false;
  const TkvDragAndDropObjectClass objectClass = hitTest->GetDragAndDropObjectClass();
  if (!objectClass) return false;
  HideHint();
  site->SetDragAndDropObjectClass(objectClass);
  if (auto* object = dynamic_cast<TkvCustomGridDragAndDropObject*>(site->DragAndDropObject()))
    object->InitFromHitTest(P, hitTest);
  return true;
}

TkvCustomGridDragAndDropObject* TkvCustomGridController::DragAndDropObject() const {
  if (!IsDragAndDropInProgress()) return nullptr;
  return dynamic_cast<TkvCustomGridDragAndDropObject*>(Site()->DragAndDropObject());
}

void TkvCustomGridController::BeforePaint() {
  if (TkvCustomGridDragAndDropObject* object = DragAndDropObject()) object->BeforePaint();
}

void TkvCustomGridController::AfterPaint() {
  if (TkvCustomGridDragAndDropObject* object = DragAndDropObject()) object->AfterPaint();
}

bool TkvCustomGridViewData::IsEmpty() const { return DataController()->GetRowCount() == 0; }

// ---------------------------------------------------------------------------
// Options and background bitmaps
// ---------------------------------------------------------------------------

TkvCustomGridOptions* TkvCustomGridOptionsMeta::Create(TkvCustomGridView* AGridView) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AGridView);
}

TkvCustomGridOptions::TkvCustomGridOptions(TkvCustomGridView* AGridView)
    : TkvInterfacedPersistent(AGridView), fGridView(AGridView) {
  if (fGridView) fGridView->AddOptions(this);
}

TkvCustomGridOptions::~TkvCustomGridOptions() {
  if (fGridView) fGridView->RemoveOptions(this);
}

void TkvCustomGridOptions::Assign(const TPersistent* Source) {
  if (dynamic_cast<const TkvCustomGridOptions*>(Source)) return;
  TkvInterfacedPersistent::Assign(Source);
}

void TkvCustomGridOptions::Changed(int AKind) {
  if (fGridView) fGridView->Changed(AKind);
}

TkvLookAndFeelPainterClass TkvCustomGridOptions::GetLookAndFeelPainter() const {
  return fGridView ? fGridView->GetLookAndFeelPainter() : TkvCustomLookAndFeelPainter::Painter();
}

void TkvCustomGridOptionsBehavior::Assign(const TPersistent* Source) {
  if (auto* options = dynamic_cast<const TkvCustomGridOptionsBehavior*>(Source))
    SetPostponedSynchronization(options->PostponedSynchronization());
  TkvCustomGridOptions::Assign(Source);
}

bool TkvCustomGridOptionsBehavior::PostponedSynchronization() const {
  TkvCustomGridView* view = GetGridView();
  if (view && view->PatternView()) return view->PatternView()->OptionsBehavior()->PostponedSynchronization();
  return fPostponedSynchronization;
}

void TkvCustomGridOptionsBehavior::SetPostponedSynchronization(bool Value) {
  if (fPostponedSynchronization == Value) return;
  fPostponedSynchronization = Value;
  Changed(0);
}

void TkvCustomGridOptionsBehavior::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptions::DefineProperties(Filer);
  Filer->DefineProperty(
      "PostponedSynchronization", [this](TReader* r) { SetPostponedSynchronization(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fPostponedSynchronization); }, !fPostponedSynchronization);
}

void TkvCustomGridOptionsView::Assign(const TPersistent* Source) {
  if (auto* options = dynamic_cast<const TkvCustomGridOptionsView*>(Source)) SetScrollBars(options->ScrollBars());
  TkvCustomGridOptions::Assign(Source);
}

TScrollStyle TkvCustomGridOptionsView::ScrollBars() const {
  TkvGridSite* site = GetGridView() ? GetGridView()->GetSite() : nullptr;
  return site ? site->ScrollBars() : ssBoth;
}

void TkvCustomGridOptionsView::SetScrollBars(TScrollStyle Value) {
  TkvGridSite* site = GetGridView() ? GetGridView()->GetSite() : nullptr;
  if (!site || site->ScrollBars() == Value) return;
  site->SetScrollBars(Value);
  Changed(0);
}

void TkvCustomGridBackgroundBitmaps::DefineProperties(TFiler* Filer) {
  TkvCustomGridOptions::DefineProperties(Filer);
  DefineBitmap(Filer, "Background", IndexBackground);
}

void TkvCustomGridBackgroundBitmaps::DefineBitmap(TFiler* Filer, const String& AName, int AIndex) {
  DefineGraphicProperty(Filer, AName, GetValue(AIndex));
}

TkvCustomGridBackgroundBitmaps::~TkvCustomGridBackgroundBitmaps() {
  for (auto& bitmap : fItems)
    if (bitmap) bitmap->SetOnChange(TNotifyEvent());
}

void TkvCustomGridBackgroundBitmaps::Assign(const TPersistent* Source) {
  if (auto* bitmaps = dynamic_cast<const TkvCustomGridBackgroundBitmaps*>(Source)) {
    // The source's bitmap is made on first use like any other read.
    SetValue(IndexBackground, const_cast<TkvCustomGridBackgroundBitmaps*>(bitmaps)->GetValue(IndexBackground));
  }
  TkvCustomGridOptions::Assign(Source);
}

TBitmap* TkvCustomGridBackgroundBitmaps::GetValue(int AIndex) {
  if (AIndex < 0) throw EListError("List index out of bounds (" + IntToStr(AIndex) + ")");
  const auto index = static_cast<std::size_t>(AIndex);
  if (index >= fItems.size()) fItems.resize(index + 1);
  if (!fItems[index]) {
    fItems[index] = std::make_unique<TBitmap>();
    fItems[index]->SetOnChange(TNotifyEvent(this, &TkvCustomGridBackgroundBitmaps::BitmapChanged));
  }
  return fItems[index].get();
}

void TkvCustomGridBackgroundBitmaps::SetValue(int AIndex, const TBitmap* ABitmap) { GetValue(AIndex)->Assign(ABitmap); }

int TkvCustomGridBackgroundBitmaps::GetBitmapStyleIndex(int AIndex) const {
  return AIndex == IndexBackground ? TkvCustomGridViewStyles::IndexBackground : -1;
}

TBitmap* TkvCustomGridBackgroundBitmaps::GetStyleBitmap(int AIndex) const {
  const int styleIndex = GetBitmapStyleIndex(AIndex);
  if (styleIndex == -1 || !GetGridView()) return nullptr;
  return GetGridView()->Styles()->GetStyleBitmap(styleIndex);
}

TBitmap* TkvCustomGridBackgroundBitmaps::GetBitmap(int AIndex) {
  TBitmap* stored = GetValue(AIndex);
  return stored->Empty() ? GetStyleBitmap(AIndex) : stored;
}

void TkvCustomGridBackgroundBitmaps::BitmapChanged(TObject*) { Changed(1); }

// ---------------------------------------------------------------------------
// View styles
// ---------------------------------------------------------------------------

void TkvCustomGridStyles::StylesChanged(int AIndex) {
  TkvStyles::StylesChanged(AIndex);
  if (TkvCustomGridView* view = GetGridView()) {
    view->UpdateDesignLinks();
    view->Changed(2);
  }
}

void TkvCustomGridStyles::GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) {
  TkvStyles::GetDefaultViewParams(AIndex, AData, AParams);
  TkvCustomGridView* view = GetGridView();
  if (view && view->Grid()) AParams.Font = view->Grid()->Font();
}

void TkvCustomGridStyles::GetDesignLinkedComponents(std::vector<TComponent*>& AList) const {
  TkvCustomGridView* view = GetGridView();
  GetStyleOwners(view ? view->Owner() : nullptr, AList);
}

TkvCustomGridView* TkvCustomGridViewStyles::GetGridView() const {
  return dynamic_cast<TkvCustomGridView*>(GetOwner());
}

void TkvCustomGridViewStyles::GetStoredStyles(std::vector<TStoredStyle>& AStyles) const {
  TkvCustomGridStyles::GetStoredStyles(AStyles);
  AStyles.push_back({"Background", IndexBackground});
}

void TkvCustomGridViewStyles::Assign(const TPersistent* Source) {
  TkvCustomGridStyles::Assign(Source);
  if (auto* styles = dynamic_cast<const TkvCustomGridViewStyles*>(Source)) SetBackground(styles->Background());
}

void TkvCustomGridViewStyles::GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) {
  TkvCustomGridStyles::GetDefaultViewParams(AIndex, AData, AParams);
  if (AIndex == IndexBackground) {
    TkvCustomGridView* view = GetGridView();
    AParams.Color = (view ? view->GetLookAndFeelPainter() : TkvCustomLookAndFeelPainter::Painter())->DefaultColor05();
    AParams.TextColor = clGrayText;
  }
}

// ---------------------------------------------------------------------------
// Listener link
// ---------------------------------------------------------------------------

TkvGridListenerLink::~TkvGridListenerLink() {
  if (GridView) GridView->RemoveListenerLink(this);
}

// ---------------------------------------------------------------------------
// The view
// ---------------------------------------------------------------------------

TkvCustomGridView* TkvCustomGridViewMeta::CreateClone(TkvControl* AGrid) const {
  auto* view = static_cast<TkvCustomGridView*>(CreateEx(AGrid, true));
  view->MarkTransient();
  return view;
}

TkvCustomGridView::TkvCustomGridView(TComponent* AOwner, const TkvGridViewClasses& AClasses)
    : TkvControlChildComponent(AOwner), fClasses(AClasses) {
  Construct();
}

// The grid is set only once the view stands, so that the grid meets a whole view.
TkvCustomGridView::TkvCustomGridView(TkvControl* AGrid, bool AAssignOwner, const TkvGridViewClasses& AClasses)
    : TkvControlChildComponent(AAssignOwner && AGrid ? AGrid->Owner() : nullptr), fClasses(AClasses) {
  Construct();
  SetControl(AGrid);
}

void TkvCustomGridView::Construct() {
  fSynchronization = true;
  // A collaborator that cannot be made takes the others with it, in the
  // order the destructor frees them.
  try {
    CreateOptions();
    CreateHandlers();
  } catch (...) {
    DestroyHandlers();
    DestroyOptions();
    throw;
  }
}

TkvCustomGridView::~TkvCustomGridView() {
  Destroying();
  if (fController) fController->SetCustomization(false);
  SetFocused(false);
  // Clones of a pattern that goes first keep no reference to it.
  for (TkvCustomGridView* clone : fClones) clone->fPatternView = nullptr;
  if (!IsPattern()) GetPatternView()->RemoveClone(this);
  if (fLevel && fLevel->GridView() == this) fLevel->SetGridView(nullptr);
  if (TkvCustomGrid* grid = Grid()) grid->CancelViewChanges(this);
  DestroyHandlers();
  DestroyOptions();
  fClones.clear();
  ClearListenerLinks();
  for (TObject* object : fStoredObjects)
    if (auto* component = dynamic_cast<TComponent*>(object)) component->RemoveFreeNotification(this);
  if (fStorageControl && fStorageControl != Control()) fStorageControl->RemoveFreeNotification(this);
  // The grid hears of the view's leaving while it still is a view.
  TkvControlChildComponent::SetControl(nullptr);
}

TkvCustomGrid* TkvCustomGridView::Grid() const { return dynamic_cast<TkvCustomGrid*>(Control()); }

void TkvCustomGridView::CreateOptions() {
  fBackgroundBitmaps = MakeOfKind<TkvCustomGridBackgroundBitmaps>(GetBackgroundBitmapsClass(), "background bitmaps", this);
  fOptionsBehavior = MakeOfKind<TkvCustomGridOptionsBehavior>(GetOptionsBehaviorClass(), "behaviour options", this);
  fOptionsData = MakeOfKind<TkvCustomGridOptionsData>(GetOptionsDataClass(), "data options", this);
  fOptionsSelection = MakeOfKind<TkvCustomGridOptionsSelection>(GetOptionsSelectionClass(), "selection options", this);
  fOptionsView = MakeOfKind<TkvCustomGridOptionsView>(GetOptionsViewClass(), "view options", this);
  fStyles = MakeOfKind<TkvCustomGridStyles>(GetStylesClass(), "styles", static_cast<TPersistent*>(this));
}

void TkvCustomGridView::DestroyOptions() {
  fStyles.reset();
  fOptionsView.reset();
  fOptionsSelection.reset();
  fOptionsData.reset();
  fOptionsBehavior.reset();
  fBackgroundBitmaps.reset();
  fOptionsList.clear();
}

void TkvCustomGridView::CreateHandlers() {
  fController = MakeOfKind<TkvCustomGridController>(GetControllerClass(), "controller", this);
  fDataController = MakeOfKind<TkvCustomDataController>(GetDataControllerClass(), "data controller",
                                                        static_cast<TComponent*>(this));
  ConnectDataController();
  fPainter = MakeOfKind<TkvCustomGridPainter>(GetPainterClass(), "painter", this);
  fViewData = MakeOfKind<TkvCustomGridViewData>(GetViewDataClass(), "view data", this);
  CreateViewInfo();
  if (GetViewInfoCacheClass())
    fViewInfoCache = MakeOfKind<TkvCustomGridViewInfoCache>(GetViewInfoCacheClass(), "view info cache", this);
}

void TkvCustomGridView::CreateViewInfo() {
  if (!GetViewInfoClass()) return;
  fViewInfo = MakeOfKind<TkvCustomGridViewInfo>(GetViewInfoClass(), "view info", this);
  // The view info's constructor reached only its base's view infos.
  fViewInfo->CreateViewInfos();
}

void TkvCustomGridView::DestroyHandlers() {
  fDataController.reset();
  if (TkvCustomGrid* grid = Grid())
    if (TkvGridSite* site = GetSite()) grid->RemoveComponent(site);
  if (fViewInfo) fViewInfo->BeforeDestruction();
  fViewInfo.reset();
  fViewInfoCache.reset();
  fViewData.reset();
  fPainter.reset();
  fController.reset();
}

void TkvCustomGridView::ConnectDataController() {
  fDataController->SetOnUpdateControl(TkvUpdateControlEvent(this, &TkvCustomGridView::DataChanged));
}

void TkvCustomGridView::SetControl(TkvControl* Value) {
  if (Control() == Value) return;
  if (TkvCustomGrid* old = Grid())
    if (TkvGridSite* site = GetSite()) old->RemoveComponent(site);
  if (fStyles) fStyles->SetControl(Value);
  TkvControlChildComponent::SetControl(Value);
  if (!Value) return;
  if (!fStorageControl && !fRepository) {
    fStorageControl = Value;
    fStorageControl->FreeNotification(this);
  }
  if (TkvGridSite* site = GetSite()) Value->InsertComponent(site);
}

TComponent* TkvCustomGridView::GetParentComponent() const {
  return fStorageControl ? static_cast<TComponent*>(fStorageControl) : fRepository;
}

bool TkvCustomGridView::HasParent() const { return fStorageControl || fRepository; }

void TkvCustomGridView::SetParentComponent(TComponent* Value) { TkvControlChildComponent::SetParentComponent(Value); }

bool TkvCustomGridView::InDestruction() const {
  if (TkvControlChildComponent::InDestruction()) return true;
  const TkvCustomGridView* master = GetMasterView();
  return master && master->InDestruction();
}

void TkvCustomGridView::Loaded() {
  TkvControlChildComponent::Loaded();
  try {
    AfterLoading();
  } catch (...) {
    fLaidOutByLoadingGrid = false;
    throw;
  }
  fLaidOutByLoadingGrid = false;
  fDataController->Loaded();
  AfterAssign();
}

void TkvCustomGridView::Notification(TComponent* AComponent, TOperation Operation) {
  TkvControlChildComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == fStorageControl) fStorageControl = nullptr;
    EraseFrom(fStoredObjects, static_cast<TObject*>(AComponent));
  }
  NotifyOptions(AComponent, Operation);
}

void TkvCustomGridView::GetDesignLinkedComponents(std::vector<TComponent*>& List) {
  TkvControlChildComponent::GetDesignLinkedComponents(List);
  if (fStyles) fStyles->GetDesignLinkedComponents(List);
}

// Update locking -------------------------------------------------------------------

void TkvCustomGridView::BeginUpdate() {
  if (TkvCustomGrid* grid = Grid()) grid->BeginUpdate();
  ++fLockCount;
  if (fDataController) fDataController->BeginUpdate();
}

void TkvCustomGridView::EndUpdate() {
  // The view's count and the grid's lock are released whatever the
  // synchronization raises.
  try {
    if (fDataController) fDataController->EndUpdate();
    if (fLockCount == 1 && fSynchronizationPending) Synchronize(false);
  } catch (...) {
    if (fLockCount > 0) --fLockCount;
    if (TkvCustomGrid* grid = Grid()) grid->EndUpdate();
    throw;
  }
  if (fLockCount > 0) --fLockCount;
  if (TkvCustomGrid* grid = Grid()) grid->EndUpdate();
}

void TkvCustomGridView::CancelUpdate() {
  try {
    if (fDataController) fDataController->EndUpdate();
  } catch (...) {
    if (fLockCount > 0 && --fLockCount == 0) fSynchronizationPending = false;
    if (TkvCustomGrid* grid = Grid()) grid->CancelUpdate();
    throw;
  }
  if (fLockCount > 0 && --fLockCount == 0) fSynchronizationPending = false;
  if (TkvCustomGrid* grid = Grid()) grid->CancelUpdate();
}

// Changes ------------------------------------------------------------------------

void TkvCustomGridView::Changed(int AKind) {
  // Laid out when the provider's update ends (DataChanged), not lost.
  if (fDataController && fDataController->IsProviderLocked()) {
    fChangeWhileProviderLocked = std::max(fChangeWhileProviderLocked, AKind);
    return;
  }
  BeginUpdate();
  try {
    if (AKind == 1)
      LayoutChanged(true);
    else if (AKind == 2)
      SizeChanged(false, false);
    Synchronize(true);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  AfterChange(AKind);
}

bool TkvCustomGridView::PostChange(TkvCustomGridChange* AChange) {
  std::unique_ptr<TkvCustomGridChange> change(AChange);
  if (InLoading() || InDestruction() || !fViewInfo || fViewInfo->IsCalculating()) return false;
  if (TkvCustomGrid* grid = Grid()) {
    grid->AddChange(change.release());
    return true;
  }
  change->SetGrid(nullptr);
  change->Execute();
  return true;
}

void TkvCustomGridView::LayoutChanged(bool AForThisView) {
  PostChange(new TkvGridLayoutChange(AForThisView ? this : nullptr));
}

void TkvCustomGridView::SizeChanged(bool AThisViewOnly, bool APreserveMasters) {
  PostChange(new TkvGridSizeChange(this, APreserveMasters, Grid() ? AThisViewOnly : true));
}

void TkvCustomGridView::ViewChanged() { PostChange(new TkvGridViewChange(this)); }

void TkvCustomGridView::InvalidateRect(const TRect& R) {
  if (R.IsEmpty()) return;
  PostChange(new TkvGridViewChange(this, R));
}

void TkvCustomGridView::RefreshView(bool ARecalculate) {
  if (IsPattern()) {
    for (TkvCustomGridView* clone : std::vector<TkvCustomGridView*>(fClones)) clone->RefreshView(ARecalculate);
  } else if (ARecalculate) {
    LayoutChanged(true);
  } else {
    ViewChanged();
  }
}

// Pattern and clones -----------------------------------------------------------

bool TkvCustomGridView::IsPattern() const { return fDataController && fDataController->IsPattern(); }

TkvCustomGridView* TkvCustomGridView::GetPatternView() { return fPatternView ? fPatternView : this; }

void TkvCustomGridView::AddClone(TkvCustomGridView* AClone) {
  if (std::find(fClones.begin(), fClones.end(), AClone) == fClones.end()) fClones.push_back(AClone);
  AClone->fPatternView = this;
}

void TkvCustomGridView::RemoveClone(TkvCustomGridView* AClone) {
  const auto it = std::find(fClones.begin(), fClones.end(), AClone);
  if (it == fClones.end()) return;
  fClones.erase(it);
  AClone->fPatternView = nullptr;
}

bool TkvCustomGridView::Synchronization() const {
  return fPatternView ? fPatternView->Synchronization() : fSynchronization;
}

void TkvCustomGridView::SetSynchronization(bool Value) {
  if (!IsPattern() || fSynchronization == Value) return;
  fSynchronization = Value;
  if (Value)
    Synchronize(true);
  else
    fSynchronizationPending = false;
}

bool TkvCustomGridView::IsSynchronizing() const { return Synchronization() || InDesignMode(); }

void TkvCustomGridView::Synchronize(bool APostponable) {
  if (InLoading() || InDestruction() || !Grid() || !IsSynchronizing() || fAssigningFromPattern ||
      fAssignmentPostponed)
    return;
  if (APostponable && IsUpdateLocked()) {
    fSynchronizationPending = true;
    return;
  }
  fSynchronizingClones = true;
  try {
    if (IsPattern()) {
      BeginUpdate();
      try {
        for (TkvCustomGridView* clone : std::vector<TkvCustomGridView*>(fClones))
          if (std::find(fClones.begin(), fClones.end(), clone) != fClones.end()) clone->SynchronizeFrom(this);
      } catch (...) {
        EndUpdate();
        throw;
      }
      EndUpdate();
    } else {
      GetPatternView()->SynchronizeFrom(this);
    }
  } catch (...) {
    fSynchronizingClones = false;
    fSynchronizationPending = false;
    throw;
  }
  fSynchronizingClones = false;
  fSynchronizationPending = false;
}

void TkvCustomGridView::SynchronizeFrom(TkvCustomGridView* ASource) {
  if (!IsSynchronizing() || fSynchronizingClones || fAssigningFromPattern) return;
  if (OptionsBehavior()->PostponedSynchronization() && !IsPattern() && !IsVisible()) {
    fAssignmentPostponed = true;
    return;
  }
  TakeSettingsFrom(ASource);
}

void TkvCustomGridView::TakeSettingsFrom(TkvCustomGridView* ASource) {
  BeginUpdate();
  try {
    AssignFromPattern(ASource);
    if (IsPattern()) Synchronize(true);
  } catch (...) {
    EndUpdate();
    fAssignmentPostponed = false;
    throw;
  }
  EndUpdate();
  fAssignmentPostponed = false;
}

void TkvCustomGridView::AssignFromPattern(TkvCustomGridView* ASource) {
  fAssigningFromPattern = true;
  try {
    Assign(ASource);
  } catch (...) {
    fAssigningFromPattern = false;
    throw;
  }
  fAssigningFromPattern = false;
}

// A detail about to show takes what it postponed, visible or not yet.
void TkvCustomGridView::RunPendingSynchronization() {
  if (!fAssignmentPostponed || GetPatternView() == this) return;
  BeginUpdate();
  try {
    TakeSettingsFrom(GetPatternView());
  } catch (...) {
    CancelUpdate();
    throw;
  }
  CancelUpdate();
}

// Assigning -----------------------------------------------------------------------

void TkvCustomGridView::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const TkvCustomGridView*>(Source)) {
    auto* view = const_cast<TkvCustomGridView*>(source);
    BeginUpdate();
    try {
      AssignDataController(view);
      AssignSettings(view);
      AssignDataControllerAfterSettings(view);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TkvControlChildComponent::Assign(Source);
}

void TkvCustomGridView::AssignDataController(TkvCustomGridView* ASource) {
  fDataController->Assign(ASource->DataController());
}

void TkvCustomGridView::AssignDataControllerAfterSettings(TkvCustomGridView* ASource) { AssignDataController(ASource); }

void TkvCustomGridView::AssignSettings(TkvCustomGridView* ASource) {
  fBackgroundBitmaps->Assign(ASource->BackgroundBitmaps());
  SetDragMode(ASource->DragMode());
  fOptionsBehavior->Assign(ASource->OptionsBehavior());
  fOptionsData->Assign(ASource->OptionsData());
  fOptionsSelection->Assign(ASource->OptionsSelection());
  fOptionsView->Assign(ASource->OptionsView());
  SetPopupMenu(ASource->PopupMenu());
  fStyles->Assign(ASource->Styles());
  SetSynchronization(ASource->Synchronization());
  SetOnCustomization(ASource->OnCustomization());
  SetOnDblClick(ASource->OnDblClick());
  SetOnDragDrop(ASource->OnDragDrop());
  SetOnDragOver(ASource->OnDragOver());
  SetOnEndDrag(ASource->OnEndDrag());
  SetOnGetStoredProperties(ASource->OnGetStoredProperties());
  SetOnGetStoredPropertyValue(ASource->OnGetStoredPropertyValue());
  SetOnInitStoredObject(ASource->OnInitStoredObject());
  SetOnKeyDown(ASource->OnKeyDown());
  SetOnKeyPress(ASource->OnKeyPress());
  SetOnKeyUp(ASource->OnKeyUp());
  SetOnMouseDown(ASource->OnMouseDown());
  SetOnMouseEnter(ASource->OnMouseEnter());
  SetOnMouseLeave(ASource->OnMouseLeave());
  SetOnMouseMove(ASource->OnMouseMove());
  SetOnMouseUp(ASource->OnMouseUp());
  SetOnMouseWheel(ASource->OnMouseWheel());
  SetOnMouseWheelDown(ASource->OnMouseWheelDown());
  SetOnMouseWheelUp(ASource->OnMouseWheelUp());
  SetOnSetStoredPropertyValue(ASource->OnSetStoredPropertyValue());
  SetOnStartDrag(ASource->OnStartDrag());
  AfterAssign();
}

// Visibility, focus and data ------------------------------------------------------

bool TkvCustomGridView::IsVisibleFor(bool ALevelShown) {
  if (!ALevelShown || IsPattern()) return false;
  if (!IsDetail()) return true;
  TkvCustomGridView* master = GetMasterView();
  return master && master->IsVisible() && master->IsDetailVisible(this);
}

bool TkvCustomGridView::IsVisible() { return !InDestruction() && IsVisibleFor(fLevel && fLevel->IsShown()); }

bool TkvCustomGridView::CanFocus() { return IsVisibleFor(fLevel && fLevel->IsVisibleChain()); }

bool TkvCustomGridView::IsLayoutAllowed() { return (IsVisible() || IsPattern()) && Grid(); }

bool TkvCustomGridView::IsControlFocused() { return Grid() && Grid()->IsFocused(); }

bool TkvCustomGridView::GetTabStop() { return Grid() && Grid()->TabStop(); }

void TkvCustomGridView::AfterChange(int) {
  if (fController && fController->Customization()) fController->RefreshCustomizationForm();
}

void TkvCustomGridView::FocusChanged(bool AFocused) {
  if (AFocused) {
    fDataController->SelectionChangedHook();
    fController->GiveFocus(true);
  } else {
    fController->FocusLost();
  }
}

void TkvCustomGridView::LookAndFeelChanged() {
  for (TkvCustomGridView* clone : std::vector<TkvCustomGridView*>(fClones)) clone->LookAndFeelChanged();
}

void TkvCustomGridView::SetLevel(TkvGridLevel* ALevel) {
  if (fLevel == ALevel) return;
  fLevel = ALevel;
  TkvGridSite* site = GetSite();
  if (site && site->Parent() && fLevel) SetTabStop(fLevel->IsTop());
}

void TkvCustomGridView::SetTabStop(bool AValue) {
  if (TkvGridSite* site = GetSite()) site->SetTabStop(AValue && GetTabStop());
}

void TkvCustomGridView::DataChanged(TkvUpdateControlInfo* AInfo) {
  if (fChangeWhileProviderLocked >= 0 && !InDestruction() && !fDataController->IsProviderLocked())
    Changed(std::exchange(fChangeWhileProviderLocked, -1));
  if (InLoading() || InDestruction() || IsPattern() || !dynamic_cast<TkvDataChangedInfo*>(AInfo)) return;
  if (!IsDetail()) {
    // A grid being freed takes its levels, and with them the relations, first.
    TkvCustomGrid* grid = Grid();
    if (grid && !grid->InDestruction()) grid->ViewDataChanged();
    return;
  }
  TkvCustomGridView* master = GetMasterView();
  if (!master || master->IsUpdateLocked() || master->DataController()->GetLockCount() > 0) return;
  TkvCustomGridView* pattern = GetPatternView();
  if (std::find(pattern->fClones.begin(), pattern->fClones.end(), this) != pattern->fClones.end())
    master->DetailDataChanged(this);
}

void TkvCustomGridView::SiteBoundsChanged(bool AThisViewOnly, bool APreserveMasters) {
  if (NeedsSizeChangeOnResize())
    SizeChanged(AThisViewOnly, APreserveMasters);
  else
    LayoutChanged(AThisViewOnly);
}

// Master-detail -------------------------------------------------------------------

bool TkvCustomGridView::IsDetail() const { return fDataController && fDataController->IsDetail(); }

bool TkvCustomGridView::IsMaster() const { return fLevel && fLevel->VisibleCount() > 0; }

TkvCustomGridView* TkvCustomGridView::GetMasterView() const {
  if (!IsDetail()) return nullptr;
  TkvCustomDataController* master = fDataController->GetMasterDataController();
  return master ? dynamic_cast<TkvCustomGridView*>(master->Owner()) : nullptr;
}

int TkvCustomGridView::GetMasterRecordIndex() const {
  return fDataController ? fDataController->GetMasterRecordIndex() : -1;
}

int TkvCustomGridView::GetMasterRowIndex() const {
  const int record = GetMasterRecordIndex();
  TkvCustomGridView* master = GetMasterView();
  if (record == -1 || !master) return -1;
  return master->DataController()->GetRowIndexByRecordIndexNoExpand(record);
}

bool TkvCustomGridView::HasAsMaster(const TkvCustomGridView* AView) const {
  for (const TkvCustomGridView* master = GetMasterView(); master; master = master->GetMasterView())
    if (master == AView) return true;
  return false;
}

bool TkvCustomGridView::IsFocusedView() const { return Grid() && Grid()->FocusedView() == this; }

void TkvCustomGridView::SetFocused(bool AValue) {
  if (AValue == IsFocusedView()) return;
  if (TkvCustomGrid* grid = Grid()) grid->SetFocusedView(AValue ? this : nullptr);
}

bool TkvCustomGridView::HasFocus() { return !InDesignMode() && IsControlFocused(); }

TkvLookAndFeel* TkvCustomGridView::GetLookAndFeel() const { return Grid() ? Grid()->LookAndFeel() : nullptr; }

TkvLookAndFeelPainterClass TkvCustomGridView::GetLookAndFeelPainter() const {
  return Grid() ? Grid()->GetPainter() : TkvStandardLookAndFeelPainter::Painter();
}

// Listener links and options ------------------------------------------------------

TkvGridListenerLink* TkvCustomGridView::AddListenerLink() {
  auto* link = new TkvGridListenerLink(this);
  fListenerLinks.push_back(link);
  return link;
}

void TkvCustomGridView::RemoveListenerLink(TkvGridListenerLink* ALink) {
  ALink->GridView = nullptr;
  EraseFrom(fListenerLinks, ALink);
}

void TkvCustomGridView::ClearListenerLinks() {
  while (!fListenerLinks.empty()) RemoveListenerLink(fListenerLinks.back());
}

void TkvCustomGridView::AddOptions(TkvCustomGridOptions* AOptions) { fOptionsList.push_back(AOptions); }

void TkvCustomGridView::RemoveOptions(TkvCustomGridOptions* AOptions) { EraseFrom(fOptionsList, AOptions); }

void TkvCustomGridView::NotifyOptions(TComponent* AComponent, TOperation AOperation) {
  for (TkvCustomGridOptions* options : std::vector<TkvCustomGridOptions*>(fOptionsList))
    options->Notification(AComponent, AOperation);
}

// Stored layouts and customization ------------------------------------------------

void TkvCustomGridView::GetStoredObjectName(String& AName) { AName = HasStoringName() ? fStoringName : Name(); }

bool TkvCustomGridView::GetStoredProperties(TStrings* AProperties) {
  AProperties->Add("Version");
  if (fOnGetStoredProperties) fOnGetStoredProperties(this, AProperties);
  return true;
}

void TkvCustomGridView::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (AName == "Version") AValue = Variant(1);
  if (fOnGetStoredPropertyValue) fOnGetStoredPropertyValue(this, AName, AValue);
}

void TkvCustomGridView::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == "Version") {
    try {
      fStoredVersion = AValue.AsInteger();
    } catch (const Exception&) {
      throw EConvertError("The stored layout's \"Version\" of view " + Name() + " is no integer: " +
                          VarToStr(AValue));
    }
  }
  if (fOnSetStoredPropertyValue) fOnSetStoredPropertyValue(this, AName, AValue);
}

TObject* TkvCustomGridView::CreateStoredObject(const String&, const String&) { return nullptr; }

void TkvCustomGridView::DeleteStoredObject(TObject* AObject) {
  const auto it = std::find(fStoredObjects.begin(), fStoredObjects.end(), AObject);
  if (!AObject || it == fStoredObjects.end()) return;
  fStoredObjects.erase(it);
  if (auto* component = dynamic_cast<TComponent*>(AObject)) component->RemoveFreeNotification(this);
  delete AObject;
}

TObject* TkvCustomGridView::CreateStoredChild(const String& AObjectName, const String& AClassName) {
  TObject* result = CreateStoredObject(AObjectName, AClassName);
  if (!result) {
    DoInitStoredObject(result);
    return result;
  }
  fStoredObjects.push_back(result);
  auto* component = dynamic_cast<TComponent*>(result);
  if (component) component->FreeNotification(this);
  if (!HasStoringName() && component) component->SetName(AObjectName);
  DoInitStoredObject(result);
  return result;
}

void TkvCustomGridView::CopyItemsFromLocked(TkvCustomGridView* AView) {
  BeginUpdate();
  try {
    CopyItemsFrom(AView);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomGridView::ShowCustomizationForm() { fController->SetCustomization(true); }

void TkvCustomGridView::DoCustomization() {
  if (fOnCustomization) fOnCustomization(this);
}

void TkvCustomGridView::DoInitStoredObject(TObject* AObject) {
  if (AObject && fOnInitStoredObject) fOnInitStoredObject(this, AObject);
}

// The view's own events -----------------------------------------------------------

void TkvCustomGridView::SetOnCustomization(TNotifyEvent Value) {
  if (fOnCustomization == Value) return;
  fOnCustomization = std::move(Value);
  Changed(0);
}

void TkvCustomGridView::SetOnGetStoredProperties(TkvGridViewGetStoredPropertiesEvent Value) {
  if (fOnGetStoredProperties == Value) return;
  fOnGetStoredProperties = std::move(Value);
  Changed(0);
}

void TkvCustomGridView::SetOnGetStoredPropertyValue(TkvGridViewGetStoredPropertyValueEvent Value) {
  if (fOnGetStoredPropertyValue == Value) return;
  fOnGetStoredPropertyValue = std::move(Value);
  Changed(0);
}

void TkvCustomGridView::SetOnInitStoredObject(TkvGridInitStoredObjectEvent Value) {
  if (fOnInitStoredObject == Value) return;
  fOnInitStoredObject = std::move(Value);
  Changed(0);
}

void TkvCustomGridView::SetOnSetStoredPropertyValue(TkvGridViewSetStoredPropertyValueEvent Value) {
  if (fOnSetStoredPropertyValue == Value) return;
  fOnSetStoredPropertyValue = std::move(Value);
  Changed(0);
}

// The site's properties and events ------------------------------------------------
//
// They live in the site; a view without a site has only the defaults.

#define KV_SITE_VALUE(Name, Type)                                          \
  Type TkvCustomGridView::Name() const {                                   \
    const TkvGridSite* site = GetSite();                                   \
    return site ? static_cast<Type>(site->Name()) : std::type_identity_t<Type>{}; \
  }                                                                        \
  void TkvCustomGridView::Set##Name(Type Value) {                          \
    TkvGridSite* site = GetSite();                                         \
    if (!site || site->Name() == Value) return;                            \
    site->Set##Name(std::move(Value));                                     \
    Changed(0);                                                            \
  }

KV_SITE_VALUE(DragMode, TDragMode)
KV_SITE_VALUE(PopupMenu, TComponent*)
KV_SITE_VALUE(OnDblClick, TNotifyEvent)
KV_SITE_VALUE(OnDragDrop, TDragDropEvent)
KV_SITE_VALUE(OnDragOver, TDragOverEvent)
KV_SITE_VALUE(OnEndDrag, TEndDragEvent)
KV_SITE_VALUE(OnKeyDown, TKeyEvent)
KV_SITE_VALUE(OnKeyPress, TKeyPressEvent)
KV_SITE_VALUE(OnKeyUp, TKeyEvent)
KV_SITE_VALUE(OnMouseDown, TMouseEvent)
KV_SITE_VALUE(OnMouseEnter, TkvMouseEnterLeaveEvent)
KV_SITE_VALUE(OnMouseLeave, TkvMouseEnterLeaveEvent)
KV_SITE_VALUE(OnMouseMove, TMouseMoveEvent)
KV_SITE_VALUE(OnMouseUp, TMouseEvent)
KV_SITE_VALUE(OnMouseWheel, TMouseWheelEvent)
KV_SITE_VALUE(OnMouseWheelDown, TMouseWheelUpDownEvent)
KV_SITE_VALUE(OnMouseWheelUp, TMouseWheelUpDownEvent)
KV_SITE_VALUE(OnStartDrag, TStartDragEvent)

#undef KV_SITE_VALUE

TkvGridSite* TkvCustomGridView::GetSite() const { return fViewInfo ? fViewInfo->Site() : nullptr; }

// ---------------------------------------------------------------------------
// The view registry
// ---------------------------------------------------------------------------

TkvGridRegisteredViews::TkvGridRegisteredViews() : TkvRegisteredClasses(true) { SetSorted(true); }

int TkvGridRegisteredViews::CompareItems(int Index1, int Index2) const {
  const bool db1 = BeginsWithDB(Descriptions(Index1));
  const bool db2 = BeginsWithDB(Descriptions(Index2));
  if (db1 != db2) return db1 ? 1 : -1;
  return TkvRegisteredClasses::CompareItems(Index1, Index2);
}

TkvGridRegisteredViews* GridRegisteredViews() { return gRegisteredViews; }

void kvGridCustomViewInitialization() {
  gRegisteredViews = new TkvGridRegisteredViews();
  GridHitTests();
}

void kvGridCustomViewFinalization() {
  delete gRegisteredViews;
  gRegisteredViews = nullptr;
  FreeSharedHitTests();
}
