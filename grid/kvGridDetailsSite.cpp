#include "grid/kvGridDetailsSite.h"

#include <algorithm>
#include <utility>

#include "grid/kvGrid.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvCustomGridDetailsSiteViewInfoCachedInfo)
IMPLEMENT_CLASS(TkvCustomGridDetailsSiteTabsViewInfo)
IMPLEMENT_CLASS(TkvGridDetailsSiteLeftTabsViewInfo)
IMPLEMENT_CLASS(TkvGridDetailsSiteTopTabsViewInfo)
IMPLEMENT_CLASS(TkvGridLevelTabControl)
IMPLEMENT_CLASS(TkvGridDetailsSitePainter)
IMPLEMENT_CLASS(TkvGridDetailsSiteTabsPainter)
IMPLEMENT_CLASS(TkvCustomGridDetailsSiteViewInfo)

// ---------------------------------------------------------------------------
// Tab strips
// ---------------------------------------------------------------------------

TkvCustomGridDetailsSiteTabsViewInfo* TkvCustomGridDetailsSiteTabsViewInfoMeta::Create(
    TkvCustomGridDetailsSiteViewInfo* ASite) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  std::unique_ptr<TkvCustomGridDetailsSiteTabsViewInfo> made(fCreate(ASite));
  made->Initialize();
  return made.release();
}

TkvGridDetailsSiteTabsPainter* TkvGridDetailsSiteTabsPainterMeta::Create(
    TkvCanvas* ACanvas, TkvCustomGridDetailsSiteTabsViewInfo* AViewInfo) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ACanvas, AViewInfo);
}

TkvCustomGridDetailsSiteTabsViewInfo::~TkvCustomGridDetailsSiteTabsViewInfo() {
  TkvGridLevelTabControl* tabControl = std::exchange(fTabControl, nullptr);
  if (tabControl && tabControl->IsBusy())
    tabControl->ReleaseWhenIdle();
  else
    delete tabControl;
}

TkvGridLevelTabControl* TkvGridLevelTabControlMeta::Create(TkvCustomGridDetailsSiteViewInfo* ASite) const {
  if (!fCreateForSite) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  std::unique_ptr<TkvGridLevelTabControl> made(fCreateForSite(ASite));
  made->AfterConstruction();
  return made.release();
}

TkvGridLevelTabControlClass TkvCustomGridDetailsSiteTabsViewInfo::GetTabControlClass() const {
  return TkvGridLevelTabControl::StaticClass();
}

void TkvCustomGridDetailsSiteTabsViewInfo::Initialize() {
  fTabControl = GetTabControlClass()->Create(fSite);
  // The tabs are measured on their own window: it waits hidden in the
  // container until the site is laid out.
  fTabControl->SetVisible(false);
  fTabControl->SetParent(fSite->GetSiteContainer());
  InitTabControl();
}

int TkvCustomGridDetailsSiteTabsViewInfo::TabsHeight() {
  if (fTabsHeight == 0) fTabsHeight = CalculateTabsHeight();
  return fTabsHeight;
}

int TkvCustomGridDetailsSiteTabsViewInfo::TabsWidth() {
  if (fTabsWidth == 0) fTabsWidth = CalculateTabsWidth();
  return fTabsWidth;
}

int TkvCustomGridDetailsSiteTabsViewInfo::CalculateTabsHeight() {
  return IsVerticalTabs() ? fTabControl->GetSizeToFitTabs() : fTabControl->GetDisplayRect().Top;
}

int TkvCustomGridDetailsSiteTabsViewInfo::CalculateTabsWidth() {
  return IsVerticalTabs() ? fTabControl->GetDisplayRect().Left : fTabControl->GetSizeToFitTabs();
}

TColor TkvCustomGridDetailsSiteTabsViewInfo::GetTabsBackgroundColor() {
  TkvViewParams params;
  fSite->Level()->Styles()->GetViewParams(TkvGridLevelStyles::IndexTabsBackground, nullptr, nullptr, params);
  return params.Color;
}

int TkvCustomGridDetailsSiteTabsViewInfo::GetFirstTabIndex() const { return fTabControl->FirstVisibleTab(); }

void TkvCustomGridDetailsSiteTabsViewInfo::SetFirstTabIndex(int AValue) { fTabControl->SetFirstVisibleTab(AValue); }

TkvGridDetailsSiteTabsPainterClass TkvCustomGridDetailsSiteTabsViewInfo::GetTabsPainterClass() const {
  return TkvGridDetailsSiteTabsPainter::StaticClass();
}

void TkvCustomGridDetailsSiteTabsViewInfo::InitTabControl() {
  UpdateCaptionMode();
  FillTabs();
  InitTabPositions();
  InitTabAppearance();
}

void TkvCustomGridDetailsSiteTabsViewInfo::FillTabs() {
  TkvGridLevel* active = fSite->GetSiteActiveLevel();
  TkvGridLevel* level = fSite->Level();
  TkvTabs* tabs = fTabControl->Tabs();
  fTabControl->SetFilling(true);
  try {
    tabs->BeginUpdate();
    try {
      tabs->Clear();
      for (int i = 0; i < level->VisibleCount(); ++i) {
        TkvGridLevel* child = level->VisibleItems(i);
        if (child != active && !fSite->IsTabShown(child)) continue;
        String caption;
        fTabControl->GetTabCaption(child, caption);
        const int index = tabs->Add(caption);
        tabs->GetTab(index)->SetObject(child);
        tabs->GetTab(index)->SetImageIndex(child->ImageIndex());
      }
    } catch (...) {
      tabs->EndUpdate();
      throw;
    }
    tabs->EndUpdate();
    int selected = tabs->Count() > 0 ? 0 : -1;
    for (int i = 0; i < tabs->Count(); ++i)
      if (tabs->GetTab(i)->Object() == active) selected = i;
    fTabControl->SetTabIndex(selected);
  } catch (...) {
    fTabControl->SetFilling(false);
    throw;
  }
  fTabControl->SetFilling(false);
}

void TkvCustomGridDetailsSiteTabsViewInfo::UpdateCaptionMode() { fTabControl->SetHotkeyCaptions(fSite->TabsUseHotkeys()); }

void TkvCustomGridDetailsSiteTabsViewInfo::InitTabPositions() {
  fTabControl->SetRotate(GetTabsRotate());
  fTabControl->SetTabPosition(GetTabPosition());
}

void TkvCustomGridDetailsSiteTabsViewInfo::InitTabAppearance() {
  const TColor background = GetTabsBackgroundColor();
  if (background != clDefault) fTabControl->SetColor(background);
  if (TkvCustomGrid* grid = fSite->Grid()) {
    TkvGridLevelTabs* levelTabs = grid->LevelTabs();
    fTabControl->SetImageBorder(levelTabs->ImageBorder());
    fTabControl->SetImages(levelTabs->Images());
    fTabControl->SetTabCaptionAlignment(levelTabs->CaptionAlignment());
    fTabControl->SetStyle(levelTabs->Style());
    fTabControl->SetTabSlants(levelTabs->Slants());
  }
  if (TkvLookAndFeel* lookAndFeel = fSite->GetLookAndFeel()) fTabControl->LookAndFeel()->SetMaster(lookAndFeel);
  InitTabColors();
}

void TkvCustomGridDetailsSiteTabsViewInfo::InitTabColors() {
  TkvViewParams defaults;
  fSite->GetTabDefaultParams(defaults);
  TkvTabs* tabs = fTabControl->Tabs();
  for (int i = 0; i < tabs->Count(); ++i) {
    TkvViewParams params;
    fSite->GetTabLevelParams(fTabControl->TabLevel(i), params);
    if (params.Color != defaults.Color) tabs->GetTab(i)->SetColor(params.Color);
  }
}

void TkvCustomGridDetailsSiteTabsViewInfo::CalculateTabs(const TRect& ABounds) {
  fBounds = ABounds;
  AdjustTabsBounds();
  TRect r;
  GetTabControlBounds(r);
  fTabControl->SetBoundsRect(r);
  fTabControl->SetParent(fSite->GetSiteContainer());
  fTabControl->SetVisible(true);
}

TkvCustomGridHitTest* TkvCustomGridDetailsSiteTabsViewInfo::GetTabsHitTest(const TPoint& P) {
  TWinControl* container = fSite->GetSiteContainer();
  if (!container || fTabControl->Parent() != container) return nullptr;
  const TPoint p = fTabControl->ScreenToClient(container->ClientToScreen(P));
  return fTabControl->GetTabHitTest(p);
}

bool TkvCustomGridDetailsSiteTabsViewInfo::ProcessTabsDialogChar(Word ACharCode) {
  return fTabControl->SelectTabByAccel(static_cast<WideChar>(ACharCode));
}

void TkvGridDetailsSiteLeftTabsViewInfo::AdjustTabsBounds() {
  TRect r = Bounds();
  r.Right = std::min(r.Left + TabsWidth(), r.Right);
  SetBounds(r);
}

void TkvGridDetailsSiteLeftTabsViewInfo::AdjustSiteHeight(int& AHeight) { AHeight = std::max(AHeight, TabsHeight()); }

void TkvGridDetailsSiteLeftTabsViewInfo::AdjustClientBounds(TRect& R) { R.Left += TabsWidth(); }

void TkvGridDetailsSiteTopTabsViewInfo::AdjustTabsBounds() {
  TRect r = Bounds();
  r.Bottom = std::min(r.Top + TabsHeight(), r.Bottom);
  SetBounds(r);
}

void TkvGridDetailsSiteTopTabsViewInfo::AdjustSiteWidth(int& AWidth) { AWidth = std::max(AWidth, TabsWidth()); }

void TkvGridDetailsSiteTopTabsViewInfo::AdjustClientBounds(TRect& R) { R.Top += TabsHeight(); }

// ---------------------------------------------------------------------------
// The level tab control
// ---------------------------------------------------------------------------

TkvGridLevelTabControl::TkvGridLevelTabControl(TkvCustomGridDetailsSiteViewInfo* ASite)
    : TkvTabControl(nullptr), fSite(ASite) {
  SetFocusable(false);
  SetFixedFrameWidth(true);
  TkvPCOptions options = Options();
  options.Include(pcoFixedTabWidthWhenRotated);
  SetOptions(options);
  TControlStyle style = ControlStyle();
  style.Exclude(csParentBackground);
  SetControlStyle(style);
}

void TkvGridLevelTabControl::SetHotkeyCaptions(bool Value) {
  if (fHotkeyCaptions == Value) return;
  fHotkeyCaptions = Value;
  TkvTabs* tabs = Tabs();
  for (int i = 0; i < tabs->Count(); ++i) {
    if (TkvGridLevel* level = TabLevel(i)) {
      String caption;
      GetTabCaption(level, caption);
      tabs->GetTab(i)->SetCaption(caption);
    }
  }
}

TkvGridLevel* TkvGridLevelTabControl::TabLevel(int ATabIndex) const {
  if (ATabIndex < 0 || ATabIndex >= Tabs()->Count()) return nullptr;
  return static_cast<TkvGridLevel*>(Tabs()->GetTab(ATabIndex)->Object());
}

void TkvGridLevelTabControl::GetTabCaption(TkvGridLevel* ALevel, String& S) {
  S = ALevel->Caption();
  if (fHotkeyCaptions) return;
  const String stripped = StripHotkey(S);
  S.clear();
  for (const char c : stripped) {
    S += c;
    if (c == '&') S += '&';
  }
}

TkvCustomGridHitTest* TkvGridLevelTabControl::GetTabHitTest(const TPoint& P) {
  const Integer visibleIndex = fSite ? GetVisibleTabIndexAt(P.X, P.Y) : -1;
  if (visibleIndex == -1) return nullptr;
  auto* hitTest = static_cast<TkvGridDetailsSiteTabHitTest*>(GetSharedHitTest(GetTabHitTestClass(), P));
  hitTest->SetHitViewInfo(nullptr);
  hitTest->Level = static_cast<TkvGridLevel*>(VisibleTabs()->GetTab(visibleIndex)->Object());
  hitTest->Owner = nullptr;
  fSite->InitTabHitTest(hitTest);
  return hitTest;
}

// The control never takes the focus, yet its accelerators select tabs: a
// visible, enabled control is enough.
void TkvGridLevelTabControl::ReleaseWhenIdle() {
  fSite = nullptr;
  SetVisible(false);
  if (HandleAllocated())
    PostMessage(Handle(), CM_RELEASE, 0, 0);
  else
    delete this;
}

bool TkvGridLevelTabControl::SelectTabByAccel(WideChar AChar) {
  if (!fSite || !TkvControl::CanFocus()) return false;
  // Runs outside the control's own messages: the grid offers it its dialog characters.
  struct TBusy {
    int& Count;
    explicit TBusy(int& ACount) : Count(ACount) { ++Count; }
    ~TBusy() { --Count; }
  } busy(fBusy);
  TkvTabs* tabs = Tabs();
  for (int i = 0; i < tabs->Count(); ++i) {
    if (!IsAccel(Word(AChar), tabs->GetTab(i)->Caption()) || !IsTabSelectable(i)) continue;
    TkvCustomGridView* active = fSite->HasActiveGridView() ? fSite->GetActiveGridView() : nullptr;
    TkvCustomGrid* grid = fSite->Grid();
    fFocusView = active && grid && grid->FocusedView() == active;
    try {
      SetTabIndex(i);
    } catch (...) {
      fFocusView = false;
      throw;
    }
    fFocusView = false;
    return true;
  }
  return false;
}

void TkvGridLevelTabControl::PrepareTabFont(TkvTab* ATab, TkvCanvas* ACanvas) {
  TkvTabControl::PrepareTabFont(ATab, ACanvas);
  auto* level = static_cast<TkvGridLevel*>(ATab->Object());
  if (!level || !fSite) return;
  TkvViewParams params;
  fSite->GetTabLevelParams(level, params);
  if (params.Font) ACanvas->SetFont(params.Font);
  if (params.TextColor != clDefault) ACanvas->GetFont()->SetColor(params.TextColor);
}

void TkvGridLevelTabControl::Change() {
  TWeakRef<TkvGridLevelTabControl> alive(this);
  TkvTabControl::Change();
  if (!alive || !fSite || fFilling || IsLoading() || IsDestroying()) return;
  if (TkvGridLevel* level = TabLevel(TabIndex())) fSite->SelectTabLevel(level, fFocusView);
}

void TkvGridLevelTabControl::PassMouseToParent(const TMessage& Message) {
  TWinControl* parent = Parent();
  if (!parent) return;
  const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  const HWND captured = GetCapture();
  parent->Perform(Message.Msg, Message.WParam, PointToLParam(p + BoundsRect().TopLeft()));
  // The parent's press must not take the mouse from the tabs, which still track it.
  if (captured && HandleAllocated() && captured == Handle() && GetCapture() != captured) SetCapture(captured);
}

void TkvGridLevelTabControl::WndProc(TMessage& Message) {
  if (Message.Msg == CM_RELEASE && !fSite) {
    delete this;
    return;
  }
  ++fBusy;
  struct TIdle {
    TkvGridLevelTabControl* Control;
    ~TIdle() { --Control->fBusy; }
  } idle{this};
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      // The grid offers its dialog characters to the site itself.
      TkvControl::WndProc(Message);
      return;
    case CM_DRAG: {
      auto* rec = reinterpret_cast<TDragRec*>(Message.LParam);
      if (Message.WParam == dmFindTarget || !rec || !Parent()) break;
      rec->Target = this;
      Message.Result = Parent()->Perform(CM_DRAG, Message.WParam, Message.LParam);
      return;
    }
    default:
      break;
  }
  TWeakRef<TkvGridLevelTabControl> alive(this);
  TkvTabControl::WndProc(Message);
  if (!alive) return;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      PassMouseToParent(Message);
      break;
    case WM_MOUSEWHEEL:
      if (Message.Result == 0 && Parent()) Message.Result = Parent()->Perform(Message.Msg, Message.WParam, Message.LParam);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------

TkvGridDetailsSitePainter* TkvGridDetailsSitePainterMeta::Create(TkvCanvas* ACanvas,
                                                                 TkvCustomGridDetailsSiteViewInfo* AViewInfo) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ACanvas, AViewInfo);
}

void TkvGridDetailsSitePainter::DrawSiteBackground() {
  TRect r;
  fViewInfo->GetSiteClientBounds(r);
  fCanvas->SetBrushColor(fViewInfo->GetSiteBackgroundColor());
  fCanvas->FillRect(r);
}

void TkvGridDetailsSitePainter::DrawSiteFrame() {
  TRect r;
  fViewInfo->GetFrameBounds(r);
  fCanvas->DrawEdges(r, fViewInfo->GetFrameColor(), false, kvAllBorders, fViewInfo->GetFrameWidth());
}

void TkvGridDetailsSitePainter::DrawSiteTabs() {
  TkvCustomGridDetailsSiteTabsViewInfo* tabs = fViewInfo->TabsViewInfo();
  if (!tabs) return;
  std::unique_ptr<TkvGridDetailsSiteTabsPainter> painter(tabs->GetTabsPainterClass()->Create(fCanvas, tabs));
  fCanvas->SaveDC();
  try {
    fCanvas->IntersectClipRect(tabs->Bounds());
    painter->Paint();
  } catch (...) {
    fCanvas->RestoreDC();
    throw;
  }
  fCanvas->RestoreDC();
}

void TkvGridDetailsSitePainter::PaintDetailsSiteParts() {
  if (fViewInfo->GetFrameWidth() != 0) DrawSiteFrame();
  DrawSiteTabs();
  DrawSiteBackground();
}

// ---------------------------------------------------------------------------
// The site view info
// ---------------------------------------------------------------------------

TkvCustomGridDetailsSiteViewInfo::~TkvCustomGridDetailsSiteViewInfo() {
  BeforeDestruction();
  if (fActiveGridView) fActiveGridView->RemoveFreeNotification(this);
}

void TkvCustomGridDetailsSiteViewInfo::BeforeDestruction() {
  if (std::exchange(fReleased, true)) return;
  Destroying();
  SetActiveViewVisible(false);
  fTabsViewInfo.reset();
}

void TkvCustomGridDetailsSiteViewInfo::AfterConstruction() {
  if (Constructed()) return;
  TkvComponent::AfterConstruction();
  // A container that is on no form yet can host no tab window: the site
  // shows its tabs from the first layout on a form.
  bool canHost = false;
  for (TWinControl* c = GetSiteContainer(); c && !canHost; c = c->Parent())
    canHost = c->HandleAllocated() || dynamic_cast<TCustomForm*>(c);
  if (!canHost) return;
  if (TkvCustomGridDetailsSiteTabsViewInfoClass tabsClass = GetTabsViewInfoClass())
    fTabsViewInfo.reset(tabsClass->Create(this));
}

TkvCustomGrid* TkvCustomGridDetailsSiteViewInfo::Grid() const { return fLevel ? fLevel->Grid() : nullptr; }

TkvLookAndFeel* TkvCustomGridDetailsSiteViewInfo::GetLookAndFeel() const {
  TkvCustomGrid* grid = Grid();
  return grid ? grid->LookAndFeel() : nullptr;
}

TPoint TkvCustomGridDetailsSiteViewInfo::GetOverhead() {
  TRect client;
  GetSiteClientBounds(client);
  return TPoint(fBounds.Width() - client.Width(), fBounds.Height() - client.Height());
}

TPoint TkvCustomGridDetailsSiteViewInfo::GetAvailableViewSize() {
  const TPoint overhead = GetOverhead();
  return TPoint(GetMaxSiteWidth() - overhead.X, GetMaxSiteHeight() - overhead.Y);
}

int TkvCustomGridDetailsSiteViewInfo::CalculateSiteHeight() {
  const int vertOverhead = GetOverhead().Y;
  int height;
  if (HasActiveGridView() && GetActiveGridView()->ViewInfo()) {
    fFullyVisible = false;
    height = 0;
    GetActiveGridView()->ViewInfo()->CalculateHeightSized(GetAvailableViewSize(), height, fFullyVisible);
  } else {
    fFullyVisible = true;
    height = GetEmptySiteHeight();
  }
  height += vertOverhead;
  if (fTabsViewInfo) fTabsViewInfo->AdjustSiteHeight(height);
  fNormalHeight = std::min(height, GetMaxNormalHeight());
  if (fFullyVisible)
    height = std::clamp(height, 0, std::max(GetMaxSiteHeight(), 0));
  else
    height = GetMaxSiteHeight();
  fNormalHeight = std::max(fNormalHeight, height);
  return height;
}

int TkvCustomGridDetailsSiteViewInfo::CalculateSiteWidth() {
  const int horzOverhead = GetOverhead().X;
  int width;
  if (HasActiveGridView() && GetActiveGridView()->ViewInfo()) {
    width = 0;
    GetActiveGridView()->ViewInfo()->CalculateWidthSized(GetAvailableViewSize(), width);
  } else {
    width = GetEmptySiteWidth();
  }
  width += horzOverhead;
  if (fTabsViewInfo) fTabsViewInfo->AdjustSiteWidth(width);
  return std::min(std::max(width, GetMinSiteWidth()), GetMaxSiteWidth());
}

TColor TkvCustomGridDetailsSiteViewInfo::GetSiteBackgroundColor() {
  TkvCustomGrid* grid = Grid();
  return grid ? grid->Color() : clWindow;
}

void TkvCustomGridDetailsSiteViewInfo::GetSiteClientBounds(TRect& R) {
  R = fBounds;
  if (fTabsViewInfo) fTabsViewInfo->AdjustClientBounds(R);
  const int frame = GetFrameWidth();
  InflateRect(R, -frame, -frame);
}

void TkvCustomGridDetailsSiteViewInfo::GetFrameBounds(TRect& R) {
  GetSiteClientBounds(R);
  const int frame = GetFrameWidth();
  InflateRect(R, frame, frame);
}

TColor TkvCustomGridDetailsSiteViewInfo::GetFrameColor() { return fLevel->Options()->GetResolvedFrameColor(); }

int TkvCustomGridDetailsSiteViewInfo::GetFrameWidth() { return fLevel->Options()->DetailFrameWidth(); }

TkvGridDetailsSitePainterClass TkvCustomGridDetailsSiteViewInfo::GetSitePainterClass() const {
  return TkvGridDetailsSitePainter::StaticClass();
}

TkvCustomGridDetailsSiteTabsViewInfoClass TkvCustomGridDetailsSiteViewInfo::GetTabsViewInfoClass() {
  switch (fLevel->Options()->DetailTabsPosition()) {
    case dtpLeft: return TkvGridDetailsSiteLeftTabsViewInfo::StaticClass();
    case dtpTop: return TkvGridDetailsSiteTopTabsViewInfo::StaticClass();
    default: return nullptr;
  }
}

bool TkvCustomGridDetailsSiteViewInfo::HasActiveGridView() {
  TkvCustomGridView* view = GetActiveGridView();
  return view && !view->InDestruction();
}

TkvCustomGridView* TkvCustomGridDetailsSiteViewInfo::GetActiveGridView() {
  if (!fActiveGridView) {
    fActiveGridView = FindActiveGridView();
    if (fActiveGridView) fActiveGridView->FreeNotification(this);
  }
  return fActiveGridView && fActiveGridView->InDestruction() ? nullptr : fActiveGridView;
}

void TkvCustomGridDetailsSiteViewInfo::Notification(TComponent* AComponent, TOperation Operation) {
  TkvComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fActiveGridView) fActiveGridView = nullptr;
}

void TkvCustomGridDetailsSiteViewInfo::GetTabDefaultParams(TkvViewParams& AParams) {
  fLevel->Styles()->GetTabDefaultParams(AParams);
}

void TkvCustomGridDetailsSiteViewInfo::GetTabLevelParams(TkvGridLevel* ALevel, TkvViewParams& AParams) {
  fLevel->Styles()->GetTabParams(GetMasterRecord(), ALevel, AParams);
}

void TkvCustomGridDetailsSiteViewInfo::SaveToCache(TkvCustomGridDetailsSiteViewInfoCachedInfo*& C) {
  C = static_cast<TkvCustomGridDetailsSiteViewInfoCachedInfo*>(GetCachedInfoClass()->NewInstance());
  if (fTabsViewInfo) C->FirstTabIndex = fTabsViewInfo->GetFirstTabIndex();
}

void TkvCustomGridDetailsSiteViewInfo::RestoreFromCache(TkvCustomGridDetailsSiteViewInfoCachedInfo*& C) {
  if (!C) return;
  if (fTabsViewInfo) fTabsViewInfo->SetFirstTabIndex(C->FirstTabIndex);
  delete std::exchange(C, nullptr);
}

void TkvCustomGridDetailsSiteViewInfo::PrepareTabs() {
  if (fTabsViewInfo) fTabsViewInfo->RefreshCaptionMode();
}

void TkvCustomGridDetailsSiteViewInfo::CalculateSite(int ALeft, int ATop) {
  fBounds = TRect(ALeft, ATop, ALeft, ATop);
  const int width = GetSiteWidth();
  const int height = GetSiteHeight();
  fBounds = TRect(ALeft, ATop, ALeft + width, ATop + height);
  if (fTabsViewInfo) fTabsViewInfo->CalculateTabs(fBounds);
  if (HasActiveGridView()) {
    if (TkvCustomGridViewInfo* viewInfo = GetActiveGridView()->ViewInfo()) {
      TRect client;
      GetSiteClientBounds(client);
      viewInfo->Calculate(client);
    }
  }
}

TkvCustomGridHitTest* TkvCustomGridDetailsSiteViewInfo::GetSiteHitTest(const TPoint& P) {
  if (fTabsViewInfo)
    if (TkvCustomGridHitTest* hitTest = fTabsViewInfo->GetTabsHitTest(P)) return hitTest;
  if (!HasActiveGridView()) return nullptr;
  TkvCustomGridViewInfo* viewInfo = GetActiveGridView()->ViewInfo();
  if (!viewInfo) return nullptr;
  const TPoint origin = viewInfo->Site()->BoundsRect().TopLeft();
  return viewInfo->GetHitTest(TPoint(P.X - origin.X, P.Y - origin.Y));
}

bool TkvCustomGridDetailsSiteViewInfo::IsTabShown(TkvGridLevel* ALevel) {
  return fLevel->Options()->TabsForEmptyDetails() || LevelHasData(ALevel);
}

void TkvCustomGridDetailsSiteViewInfo::SetActiveViewVisible(bool AVisible) {
  if (!HasActiveGridView()) return;
  if (TkvCustomGridViewInfo* viewInfo = GetActiveGridView()->ViewInfo()) viewInfo->SetSiteVisible(AVisible);
}

void TkvCustomGridDetailsSiteViewInfo::PaintSite(TkvCanvas* ACanvas) {
  std::unique_ptr<TkvGridDetailsSitePainter> painter(GetSitePainterClass()->Create(ACanvas, this));
  painter->PaintDetailsSiteParts();
}

bool TkvCustomGridDetailsSiteViewInfo::ProcessSiteDialogChar(Word ACharCode) {
  return fTabsViewInfo && fTabsViewInfo->ProcessTabsDialogChar(ACharCode);
}
