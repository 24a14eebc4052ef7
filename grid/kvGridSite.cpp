// The grid site, the view info base, the view info cache and the shared hit
// tests (unit kvGridCustomView).
#include <algorithm>
#include <utility>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomView.h"
#include "grid/kvGridLevel.h"
#include "platform/gui/Forms.h"

IMPLEMENT_CLASS(TkvCustomGridHitTest)
IMPLEMENT_CLASS(TkvCustomGridViewHitTest)
IMPLEMENT_CLASS(TkvGridNoneHitTest)
IMPLEMENT_CLASS(TkvGridViewNoneHitTest)
IMPLEMENT_CLASS(TkvGridCustomizationFormHitTest)
IMPLEMENT_CLASS(TkvGridDesignSelectorHitTest)
IMPLEMENT_CLASS(TkvGridDetailsSiteTabHitTest)
IMPLEMENT_CLASS(TkvGridSite)
IMPLEMENT_CLASS(TkvCustomGridDragAndDropObject)
IMPLEMENT_CLASS(TkvCustomGridViewInfo)
IMPLEMENT_CLASS(TkvCustomGridViewInfoCacheItem)
IMPLEMENT_CLASS(TkvCustomGridViewInfoCache)

// ---------------------------------------------------------------------------
// Shared hit tests
// ---------------------------------------------------------------------------

TkvCustomGridHitTest::~TkvCustomGridHitTest() { SetHitViewInfo(nullptr); }

void TkvCustomGridHitTest::SetHitViewInfo(TkvCustomGridCellViewInfo* AValue) {
  if (fHitViewInfo == AValue) return;
  TkvCustomGridCellViewInfo* previous = fHitViewInfo;
  fHitViewInfo = AValue;
  if (previous && previous->fHitTest == this) previous->fHitTest = nullptr;
  if (AValue) AValue->SetHitTest(this);
}

TkvCustomGridHitTest* TGridHitTests::Find(TClass AClass) const {
  for (const auto& hitTest : fItems)
    if (hitTest->ClassType() == AClass) return hitTest.get();
  return nullptr;
}

TkvCustomGridHitTest* TGridHitTests::Add(TkvCustomGridHitTest* AHitTest) {
  fItems.emplace_back(AHitTest);
  return AHitTest;
}

TkvCustomGridHitTest* TGridHitTests::GetSharedHitTest(TClass AClass, const TPoint& P) {
  TkvCustomGridHitTest* hitTest = Find(AClass);
  if (!hitTest) {
    if (!AClass || !AClass->InheritsFrom(TkvCustomGridHitTest::StaticClass()))
      throw EInvalidOperation(String("Not a grid hit-test class: ") + (AClass ? AClass->ClassName() : "nil"));
    hitTest = Add(static_cast<TkvCustomGridHitTest*>(AClass->NewInstance()));
  }
  hitTest->HitTestPos = P;
  return hitTest;
}

namespace {
TGridHitTests* gHitTests = nullptr;
}  // namespace

TGridHitTests* GridHitTests() {
  if (!gHitTests) gHitTests = new TGridHitTests();
  return gHitTests;
}

TkvCustomGridHitTest* FindSharedHitTest(TClass AClass) { return GridHitTests()->Find(AClass); }

TkvCustomGridHitTest* AddSharedHitTest(TkvCustomGridHitTest* AHitTest) { return GridHitTests()->Add(AHitTest); }

TkvCustomGridHitTest* GetSharedHitTest(TClass AClass, const TPoint& P) {
  return GridHitTests()->GetSharedHitTest(AClass, P);
}

void FreeSharedHitTests() { delete std::exchange(gHitTests, nullptr); }

// ---------------------------------------------------------------------------
// The grid site
// ---------------------------------------------------------------------------

namespace {
constexpr Integer kParkedLeft = 30000;
}

TkvGridSite* TkvGridSiteMeta::Create(TkvCustomGridViewInfo* AViewInfo) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AViewInfo);
}

TkvGridSite::TkvGridSite(TkvCustomGridViewInfo* AViewInfo) : TkvControl(nullptr), fViewInfo(AViewInfo) {
  TControlStyle style = ControlStyle();
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  SetKeys(TkvKeys{kArrows, kChars});
  SetParentColor(false);
}

TkvGridSite::~TkvGridSite() {
  Destroying();
  delete std::exchange(fRelayoutTimer, nullptr);
}

TkvCustomGridView* TkvGridSite::GridView() const { return fViewInfo->GridView(); }

TkvCustomGrid* TkvGridSite::Grid() const { return GridView()->Grid(); }

TkvCustomGridController* TkvGridSite::Controller() const { return GridView()->Controller(); }

bool TkvGridSite::IsParked() const { return Left() == kParkedLeft; }

bool TkvGridSite::IsDesigning() {
  if (TkvCustomGrid* grid = Grid()) return grid->IsDesigning();
  return GridView()->ComponentState().Contains(csDesigning);
}

bool TkvGridSite::IsFocused() { return TkvControl::IsFocused() || Controller()->HasFocusedInnerControl(); }

// The site paints no border of the look and feel: the view draws everything.
void TkvGridSite::Paint() {
  if (fViewInfo->IsCalculating() || IsParked()) return;
  GridView()->Painter()->PaintView(KvCanvas());
}

void TkvGridSite::DoContextPopup(TPoint MousePos, bool& Handled) {
  TkvControl::DoContextPopup(MousePos, Handled);
  if (!Handled && Grid()) Handled = Grid()->SendNotification(3, MousePos.X == -1 && MousePos.Y == -1);
}

void TkvGridSite::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SETCURSOR && IsDesigning()) return;
  Controller()->PreviewMessage(Message);
  if (Message.Msg == 0) return;
  if ((Message.Msg == CN_KEYDOWN || Message.Msg == CN_SYSKEYDOWN) && Grid()) {
    TWeakRef<TkvGridSite> self(this);
    if (Grid()->SendNotification(5, reinterpret_cast<NativeInt>(&Message))) Message.Result = 1;
    if (!self || Message.Result != 0) return;
  }
  TkvControl::WndProc(Message);
}

void TkvGridSite::FocusChanged() {
  TWeakRef<TkvGridSite> self(this);
  TkvControl::FocusChanged();
  if (!self) return;
  if (IsFocused()) GridView()->SetFocused(true);
  if (self && Grid()) Grid()->UpdateFocusState(GridView()->HasFocus());
}

void TkvGridSite::SetFocus() {
  // Another view's site taking the focus: the focused view's controller first
  // ends its pending editing, which may free this site.
  TkvCustomGrid* grid = Grid();
  TkvCustomGridView* focused = grid ? grid->FocusedView() : nullptr;
  if (focused && focused != GridView() && focused->Controller()) {
    TWeakRef<TkvGridSite> self(this);
    focused->Controller()->BeforeFocusLost();
    if (!self) return;
  }
  TkvControl::SetFocus();
}

void TkvGridSite::SetParent(TWinControl* AParent) {
  if (AParent != Parent()) {
    TkvCustomGridView* view = GridView();
    if (AParent) LookAndFeel()->SetMaster(view->GetLookAndFeel());
    if (AParent && view->Level()) view->SetTabStop(view->Level()->IsTop());
    if (!AParent && view->IsFocusedView()) {
      // The focus must not vanish with the site: the old parent takes it.
      TWinControl* oldParent = Parent();
      if (oldParent && !oldParent->ComponentState().Contains(csDestroying) && oldParent->HandleAllocated() &&
          oldParent->Visible() && oldParent->Enabled()) {
        // The grid would pass the focus straight back into this site.
        TkvCustomGrid* grid = oldParent == Grid() ? Grid() : nullptr;
        if (grid) grid->fTakingFocusFromSite = true;
        ::SetFocus(oldParent->Handle());
        if (grid) grid->fTakingFocusFromSite = false;
      }
    }
  }
  TkvControl::SetParent(AParent);
}

void TkvGridSite::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const bool resized = AWidth != Width() || AHeight != Height();
  TkvControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (resized) RecordClientSize();
}

// The client bounds leave out the scroll bars: showing one changes them.
void TkvGridSite::RecordClientSize() {
  TRect r;
  GetClientBounds(r);
  fClientRight = r.Right;
  fClientBottom = r.Bottom;
}

bool TkvGridSite::IsViewInfoChainReady() const {
  for (const TkvCustomGridView* v = GridView(); v; v = v->GetMasterView())
    if (!v->ViewInfo() || !v->ViewInfo()->IsReady()) return false;
  return true;
}

void TkvGridSite::BoundsChanged() {
  if (IsCreatingWindow()) return;
  const Integer prevRight = fClientRight, prevBottom = fClientBottom;
  RecordClientSize();
  // Moving between parents is no change of the view's size.
  if (fViewInfo->IsVisibilityChanging()) return;
  if ((prevRight != 0 || prevBottom != 0) && (prevRight != fClientRight || prevBottom != fClientBottom)) {
    if (IsViewInfoChainReady()) {
      TWeakRef<TkvGridSite> self(this);
      GridView()->SiteBoundsChanged(true, false);
      if (!self) return;
    } else if (IsUpdatingScrollBars() && !fRelayoutTimer) {
      // Bars shown or hidden while a view info up the chain is busy: the
      // change is retried, not lost. (Changes the view info makes itself
      // while it calculates need no relayout.)
      fRelayoutTimer = new TkvTimer(nullptr);
      fRelayoutTimer->SetInterval(1);
      fRelayoutTimer->SetOnTimer(TNotifyEvent(this, &TkvGridSite::RelayoutTimerHandler));
    }
  }
  TkvControl::BoundsChanged();
}

void TkvGridSite::RelayoutTimerHandler(TObject* Sender) {
  (void)Sender;
  delete std::exchange(fRelayoutTimer, nullptr);
  GridView()->SiteBoundsChanged(false, false);
}

void TkvGridSite::RecalcScrollBars() {
  if (fViewInfo->IsCalculating()) return;
  if (GridView()->IsVisible()) TkvControl::RecalcScrollBars();
}

TCursor TkvGridSite::CursorAtPoint(Integer X, Integer Y) {
  const TCursor cursor = Controller()->GetCursor(X, Y);
  return cursor != crDefault ? cursor : TkvControl::CursorAtPoint(X, Y);
}

void TkvGridSite::KeyDown(Word& Key, TShiftState Shift) {
  TWeakRef<TkvGridSite> self(this);
  TkvControl::KeyDown(Key, Shift);
  if (self) Controller()->KeyDown(Key, Shift);
}

void TkvGridSite::KeyPress(WideChar& Key) {
  TWeakRef<TkvGridSite> self(this);
  TkvControl::KeyPress(Key);
  if (self) Controller()->KeyPress(Key);
}

void TkvGridSite::KeyUp(Word& Key, TShiftState Shift) {
  TWeakRef<TkvGridSite> self(this);
  TkvControl::KeyUp(Key, Shift);
  if (self) Controller()->KeyUp(Key, Shift);
}

void TkvGridSite::DoEnter() {
  TWeakRef<TkvGridSite> self(this);
  TkvControl::DoEnter();
  if (self) Controller()->DoEnter();
}

void TkvGridSite::DoExit() {
  TWeakRef<TkvGridSite> self(this);
  if (!GridView()->InDestruction()) Controller()->DoExit();
  if (self) TkvControl::DoExit();
}

bool TkvGridSite::WantsDnDAt(const TPoint& P) { return Controller()->StartDragAndDrop(P); }

// The press that may start an automatic drag is at MouseDownPos.
bool TkvGridSite::StartDragAllowed() {
  return TkvControl::StartDragAllowed() && Controller()->StartDragAllowed(MouseDownPos().X, MouseDownPos().Y);
}

void TkvGridSite::DoStartDrag(TDragObject*& DragObject) {
  TWeakRef<TkvGridSite> self(this);
  Controller()->BeforeStartDrag();
  if (!self) return;
  TkvControl::DoStartDrag(DragObject);
  if (self) Controller()->StartDrag(DragObject);
}

void TkvGridSite::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TWeakRef<TkvGridSite> self(this);
  TkvControl::DragOver(Source, X, Y, State, Accept);
  if (self) Controller()->DragOver(Source, X, Y, State, Accept);
}

void TkvGridSite::DoDragDrop(TObject* Source, int X, int Y) {
  TWeakRef<TkvGridSite> self(this);
  Controller()->DragDrop(Source, X, Y);
  if (self) TkvControl::DoDragDrop(Source, X, Y);
}

void TkvGridSite::DoEndDrag(TObject* Target, int X, int Y) {
  TWeakRef<TkvGridSite> self(this);
  Controller()->EndDrag(Target, X, Y);
  if (self) TkvControl::DoEndDrag(Target, X, Y);
}

// Asked when the site is made: its view and controller stand by then.
bool TkvGridSite::SuppliesDragImage() {
  TkvCustomGridController* controller = GridView() ? GridView()->Controller() : nullptr;
  return controller && controller->SuppliesDragImage();
}

void TkvGridSite::DragImageSize(TPoint& P) { Controller()->GetDragImageSize(P); }

void TkvGridSite::PaintDragImage(TkvCanvas* ACanvas, const TRect& R) { Controller()->PaintDragImageOf(ACanvas, R); }

void TkvGridSite::StartDnDOperation(const TPoint& P) {
  Controller()->BeforeStartDragAndDrop();
  TkvControl::StartDnDOperation(P);
}

void TkvGridSite::TrackDnDMove(const TPoint& P, bool& Accepted) {
  TkvControl::TrackDnDMove(P, Accepted);
  Controller()->DragAndDropMoving(P, Accepted);
}

void TkvGridSite::FinishDnDOperation(bool Accepted) {
  Controller()->EndDragAndDrop(Accepted);
  TkvControl::FinishDnDOperation(Accepted);
}

void TkvCustomGridDragAndDropObject::FinishOperation(bool Accepted) {
  TkvDragAndDropObject::FinishOperation(Accepted);
  if (Accepted) Site()->DesignerModified();
}

bool TkvGridSite::MayFocus() { return TkvControl::MayFocus() && Controller()->MayFocus(); }

bool TkvGridSite::ClickFocusesAt(Integer X, Integer Y) {
  return TkvControl::ClickFocusesAt(X, Y) && Controller()->ClickFocusesAt(X, Y);
}

Byte TkvGridSite::WheelScrollTarget() { return Controller()->GetWheelScrollTarget(); }

bool TkvGridSite::MayHideScrollBar(TScrollBarKind AKind) { return Controller()->MayHideScrollBar(AKind); }

void TkvGridSite::PrepareScrollBarRanges() { Controller()->InitScrollBarsParameters(); }

void TkvGridSite::Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) {
  Controller()->Scroll(AKind, ACode, APos);
}

bool TkvGridSite::ExecuteAction(TBasicAction* Action) {
  if (TkvControl::ExecuteAction(Action)) return true;
  TkvCustomGrid* grid = Grid();
  return grid && grid->FocusedView() == GridView() && GridView()->DataController() &&
         GridView()->DataController()->ExecuteAction(Action);
}

bool TkvGridSite::UpdateAction(TBasicAction* Action) {
  if (TkvControl::UpdateAction(Action)) return true;
  TkvCustomGrid* grid = Grid();
  return grid && grid->FocusedView() == GridView() && GridView()->DataController() &&
         GridView()->DataController()->UpdateAction(Action);
}

bool TkvGridSite::ChildClickFocuses(TControl* AControl) {
  return TkvControl::ChildClickFocuses(AControl) && !(Grid() && Grid()->IsFocused());
}

bool TkvGridSite::HandlesMouseAt(Integer X, Integer Y, TShiftState Shift) {
  if (TkvControl::HandlesMouseAt(X, Y, Shift) || Shift.Contains(ssRight) || (Grid() && Grid()->IsUpdateLocked()))
    return true;
  return Controller()->WantsMouseAt(fViewInfo->GetHitTestAt(X, Y));
}

void TkvGridSite::BeforeMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TWeakRef<TkvGridSite> self(this);
  TkvControl::BeforeMouseDown(Button, Shift, X, Y);
  if (self && HandleAllocated()) Controller()->MouseDown(Button, Shift, X, Y);
}

void TkvGridSite::MouseMove(TShiftState Shift, int X, int Y) {
  TWeakRef<TkvGridSite> self(this);
  TkvControl::MouseMove(Shift, X, Y);
  if (self && DragAndDropState() == ddsNone) Controller()->MouseMove(Shift, X, Y);
}

void TkvGridSite::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvGridSite> self(this);
  if (DragAndDropState() != ddsNone) {
    TkvControl::MouseUp(Button, Shift, X, Y);
    if (self) Controller()->MouseUp(Button, Shift, X, Y);
  } else {
    Controller()->MouseUp(Button, Shift, X, Y);
    if (self) TkvControl::MouseUp(Button, Shift, X, Y);
  }
}

void TkvGridSite::MouseLeave(TControl* AControl) {
  TWeakRef<TkvGridSite> self(this);
  TkvControl::MouseLeave(AControl);
  if (self) Controller()->MouseLeave();
}

void TkvGridSite::ResetMouseState() {
  TkvControl::ResetMouseState();
  Controller()->CancelMode();
}

void TkvGridSite::HorzScrollBarRect(TRect& R) {
  TkvControl::HorzScrollBarRect(R);
  fViewInfo->AdjustHorzScrollBarBounds(R);
}

// ---------------------------------------------------------------------------
// The view info base
// ---------------------------------------------------------------------------

TkvCustomGridViewInfo::TkvCustomGridViewInfo(TkvCustomGridView* AGridView, const TkvGridSiteMeta* ASiteClass)
    : TkvGridViewHandler(AGridView) {
  fSite = ASiteClass->Create(this);
  CreateViewInfos();
}

TkvCustomGridViewInfo::~TkvCustomGridViewInfo() {
  BeforeDestruction();
  delete std::exchange(fSite, nullptr);
}

void TkvCustomGridViewInfo::BeforeDestruction() {
  if (std::exchange(fViewInfosDestroyed, true)) return;
  DestroyViewInfos(false);
}

bool TkvCustomGridViewInfo::IsDesigning() const {
  if (GridView()->ComponentState().Contains(csDesigning)) return true;
  TkvCustomGrid* grid = Grid();
  return grid && grid->IsDesigning();
}

void TkvCustomGridViewInfo::CreateViewInfos() {
  if (IsDesigning() && !fDesignSelector)
    fDesignSelector.reset(static_cast<TkvGridDesignSelectorViewInfo*>(GetDesignSelectorViewInfoClass()->Create(this)));
}

void TkvCustomGridViewInfo::DestroyViewInfos(bool) { fDesignSelector.reset(); }

const TkvCustomGridViewCellViewInfoMeta* TkvCustomGridViewInfo::GetDesignSelectorViewInfoClass() const {
  return TkvGridDesignSelectorViewInfo::StaticClass();
}

void TkvCustomGridViewInfo::CalculateContent() {
  if (fDesignSelector) fDesignSelector->Calculate(fClientBounds.Left, fClientBounds.Top);
}

void TkvCustomGridViewInfo::RecreateViewInfos() {
  fContentBoundsSet = false;
  DestroyViewInfos(true);
  CreateViewInfos();
}

bool TkvCustomGridViewInfo::MayDetachSite() {
  TkvCustomGrid* grid = Grid();
  if (!grid || GridView()->InDestruction()) return true;
  if (!fDetachAllowed || fSite->IsFocused()) return false;
  TkvCustomGridView* focused = grid->FocusedView();
  return !focused || !focused->GetSite() || !fSite->ContainsControl(focused->GetSite());
}

void TkvCustomGridViewInfo::AfterCalculating() {
  if (!IsInternalUseChain()) fSite->RecalcScrollBars();
  // The scroll positions are taken back within what the new layout allows.
  if (CanCheckCoordinates())
    if (TkvCustomGridController* controller = GridView()->Controller()) controller->CheckCoordinates();
}

void TkvCustomGridViewInfo::CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, bool& AFullyVisible) {
  (void)AMaxSize, (void)AFullyVisible;
  AddHorzScrollBarHeight(AHeight);
}

void TkvCustomGridViewInfo::CalculateWidth(const TPoint& AMaxSize, Integer& AWidth) {
  if (fSite->IsVScrollBarVisible()) {
    TSize size;
    GetSystemScrollBarSize(size);
    AWidth += size.cx;
  }
  AWidth = std::min(AWidth, AMaxSize.X);
}

bool TkvCustomGridViewInfo::CanCheckCoordinates() { return fCoordinateCheck && !IsInternalUseChain(); }

TkvCustomGridHitTest* TkvCustomGridViewInfo::GetContentHitTest(const TPoint& P) {
  TkvGridViewNoneHitTest* hitTest = GetSharedHitTest<TkvGridViewNoneHitTest>(P);
  InitHitTest(hitTest);
  return hitTest;
}

TBitmap* TkvCustomGridViewInfo::GetBackgroundBitmap() {
  TkvCustomGridBackgroundBitmaps* bitmaps = GridView()->BackgroundBitmaps();
  return bitmaps ? bitmaps->GetBitmap(TkvCustomGridBackgroundBitmaps::IndexBackground) : nullptr;
}

TColor TkvCustomGridViewInfo::GetBackgroundColor() {
  TkvViewParams params;
  GridView()->Styles()->GetViewParams(TkvCustomGridViewStyles::IndexBackground, nullptr, nullptr, params);
  return params.Color;
}

void TkvCustomGridViewInfo::GetOrigin(TPoint& P) {
  TRect r;
  GetClientBounds(r);
  P = r.TopLeft();
}

bool TkvCustomGridViewInfo::CanChangeSiteVisibility() { return !IsInternalUseChain() && !fSizeCalculating; }

void TkvCustomGridViewInfo::InitHitTest(TkvCustomGridHitTest* AHitTest) {
  if (auto* viewHitTest = dynamic_cast<TkvCustomGridViewHitTest*>(AHitTest)) viewHitTest->HitGridView = GridView();
}

void TkvCustomGridViewInfo::SetSiteVisible(bool AVisible) {
  UpdateMousePos();
  if (AVisible) {
    fSite->SetParent(GetParentControl());
  } else if (MayDetachSite()) {
    fSite->SetParent(nullptr);
  } else {
    // A site that holds or contains the focus keeps its parent and its windows.
    fSite->SetLeft(kParkedLeft);
  }
}

TkvCustomGridHitTest* TkvCustomGridViewInfo::GetHitTest(const TPoint& P) {
  // The customization form floats over the view: a point under it belongs to
  // the form, whatever cell lies beneath.
  TkvCustomGridController* controller = GridView()->Controller();
  TkvCustomGridCustomizationForm* form = controller ? controller->CustomizationForm() : nullptr;
  if (form && fSite && fSite->HandleAllocated() && PtInRect(form->BoundsRect(), fSite->ClientToScreen(P))) {
    TkvCustomGridHitTest* hitTest = GetSharedHitTest<TkvGridCustomizationFormHitTest>(P);
    InitHitTest(hitTest);
    return hitTest;
  }
  if (fDesignSelector)
    if (TkvCustomGridHitTest* hitTest = fDesignSelector->GetHitTest(P)) return hitTest;
  return GetContentHitTest(P);
}

void TkvCustomGridViewInfo::Calculate(const TRect& ABounds) {
  if (fCalculating) return;
  BeforeCalculating();
  fCalculating = true;
  try {
    fSite->SetBoundsRect(ABounds);
    fSite->GetClientBounds(fClientBounds);
    CalculateContent();
  } catch (...) {
    fCalculating = false;
    AfterCalculating();
    UpdateVisibility(true);
    throw;
  }
  fCalculating = false;
  AfterCalculating();
  UpdateVisibility(true);
}

void TkvCustomGridViewInfo::Recalculate() { Calculate(fSite->BoundsRect()); }

void TkvCustomGridViewInfo::UpdateVisibility(bool AShowIfVisible) {
  if (!CanChangeSiteVisibility()) return;
  fVisibilityChanging = true;
  try {
    SetSiteVisible(AShowIfVisible && GridView()->IsVisible());
  } catch (...) {
    fVisibilityChanging = false;
    throw;
  }
  fVisibilityChanging = false;
}

void TkvCustomGridViewInfo::UpdateMousePos() {
  if (fSite->IsParked()) return;
  if (fSite->HandleAllocated() && !GridView()->ComponentState().Contains(csDesigning)) {
    TPoint p;
    GetCursorScreenPos(p);
    fMousePos = fSite->ScreenToClient(p);
  } else {
    fMousePos = TPoint(2147483647, 2147483647);
  }
}

void TkvCustomGridViewInfo::CalculateHeightSized(const TPoint& AMaxSize, Integer& AHeight, bool& AFullyVisible) {
  fSizeCalculating = true;
  try {
    CalculateHeight(AMaxSize, AHeight, AFullyVisible);
  } catch (...) {
    fSizeCalculating = false;
    throw;
  }
  fSizeCalculating = false;
}

void TkvCustomGridViewInfo::CalculateWidthSized(const TPoint& AMaxSize, Integer& AWidth) {
  fSizeCalculating = true;
  try {
    CalculateWidth(AMaxSize, AWidth);
  } catch (...) {
    fSizeCalculating = false;
    throw;
  }
  fSizeCalculating = false;
}

void TkvCustomGridViewInfo::GetContentBounds(TRect& R) {
  if (fContentBoundsSet)
    R = fContentBounds;
  else
    GetClientBounds(R);
}

void TkvCustomGridViewInfo::SetContentBounds(const TRect& R) {
  fContentBounds = R;
  fContentBoundsSet = true;
}

Integer TkvCustomGridViewInfo::GetContentHeight() {
  TRect r;
  GetContentBounds(r);
  return r.Height();
}

Integer TkvCustomGridViewInfo::GetContentWidth() {
  TRect r;
  GetContentBounds(r);
  return r.Width();
}

TkvCanvas* TkvCustomGridViewInfo::GetCanvas() { return fSite->GetActiveCanvas(); }

Integer TkvCustomGridViewInfo::GetFontHeight(const TFont* AFont) {
  TkvCanvas* canvas = GetCanvas();
  // A view without a grid has no font of its own yet: the canvas's serves.
  if (AFont) canvas->SetFont(AFont);
  return canvas->TextHeight("Qq");
}

TWinControl* TkvCustomGridViewInfo::GetParentControl() const {
  if (TkvCustomGridView* master = GridView()->GetMasterView()) return master->GetSite();
  return GridView()->Grid();
}

bool TkvCustomGridViewInfo::IsInternalUseChain() const {
  if (IsInternalUse()) return true;
  TkvCustomGridView* master = GridView()->GetMasterView();
  return master && master->ViewInfo() && master->ViewInfo()->IsInternalUseChain();
}

void TkvCustomGridViewInfo::AddHorzScrollBarHeight(Integer& AHeight) {
  if (!fSite->IsHScrollBarVisible()) return;
  TSize size;
  GetSystemScrollBarSize(size);
  AHeight += size.cy;
}

void TkvCustomGridViewInfo::RegisterActiveCell(TkvCustomGridCellViewInfo* ACell) { fActiveCells.push_back(ACell); }

bool TkvCustomGridViewInfo::IsActiveCellRegistered(TkvCustomGridCellViewInfo* ACell) const {
  return std::find(fActiveCells.begin(), fActiveCells.end(), ACell) != fActiveCells.end();
}

void TkvCustomGridViewInfo::UnregisterActiveCell(TkvCustomGridCellViewInfo* ACell, bool AAll) {
  if (AAll) {
    std::erase(fActiveCells, ACell);
  } else if (const auto it = std::find(fActiveCells.begin(), fActiveCells.end(), ACell); it != fActiveCells.end()) {
    fActiveCells.erase(it);
  }
}

// ---------------------------------------------------------------------------
// The view info cache
// ---------------------------------------------------------------------------

TkvCustomGridViewInfoCacheItem* TkvCustomGridViewInfoCacheItemMeta::Create(TkvCustomGridViewInfoCache* ACache,
                                                                           int AIndex) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ACache, AIndex);
}

TkvCustomGridViewInfoCache::~TkvCustomGridViewInfoCache() { Clear(); }

void TkvCustomGridViewInfoCache::UnassignValues(bool AKeepMaster) {
  if (fUnassigning) return;
  fUnassigning = true;
  try {
    for (const auto& page : fPages)
      if (page)
        for (const auto& item : *page)
          if (item) item->UnassignValues(AKeepMaster);
    if (!AKeepMaster) {
      for (TkvCustomGridView *detail = GridView(), *master = detail->GetMasterView(); master;
           detail = master, master = master->GetMasterView()) {
        const int row = detail->GetMasterRowIndex();
        if (row != -1 && master->ViewInfoCache()) master->ViewInfoCache()->GetItem(row)->UnassignValues(false);
      }
    }
  } catch (...) {
    fUnassigning = false;
    throw;
  }
  fUnassigning = false;
}

TkvCustomGridViewInfoCacheItem* TkvCustomGridViewInfoCache::GetItemIfExists(int Index) const {
  if (Index < 0 || Index >= fCount) return nullptr;
  const std::unique_ptr<TItemPage>& page = fPages[static_cast<std::size_t>(Index) >> kPageBits];
  return page ? (*page)[static_cast<std::size_t>(Index) & ((std::size_t{1} << kPageBits) - 1)].get() : nullptr;
}

TkvCustomGridViewInfoCacheItem* TkvCustomGridViewInfoCache::GetItem(int Index) {
  if (Index < 0) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  if (Index >= fCount) {
    fCount = Index + 1;
    fPages.resize((static_cast<std::size_t>(fCount) + (std::size_t{1} << kPageBits) - 1) >> kPageBits);
  }
  std::unique_ptr<TItemPage>& page = fPages[static_cast<std::size_t>(Index) >> kPageBits];
  if (!page) page = std::make_unique<TItemPage>();
  auto& item = (*page)[static_cast<std::size_t>(Index) & ((std::size_t{1} << kPageBits) - 1)];
  if (!item) item.reset(GetItemClass(Index)->Create(this, Index));
  return item.get();
}

void TkvCustomGridViewInfoCache::SetCount(int N) {
  fPages.clear();
  fCount = std::max(N, 0);
  fPages.resize((static_cast<std::size_t>(fCount) + (std::size_t{1} << kPageBits) - 1) >> kPageBits);
}
