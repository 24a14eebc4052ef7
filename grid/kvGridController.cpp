// The view controller's mouse dispatch and cell hints, and the moving object
// with its drag image and drop arrows (unit kvGridCustomView).
#include <algorithm>
#include <utility>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomView.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Overlay.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvCustomGridMovingObject)
IMPLEMENT_CLASS(TkvCustomGridDesignController)
IMPLEMENT_CLASS(TkvGridDesignController)
IMPLEMENT_CLASS(TkvGridViewDesignController)

// ---------------------------------------------------------------------------
// Design controllers
// ---------------------------------------------------------------------------

namespace {
IkvGridDesignAssistant* gDesignAssistant = nullptr;

// The item of ACollection's kind at AItem's place in the pattern's summary.
TkvDataSummaryItem* PatternSummaryItem(TkvDataSummaryItem* AItem, TkvCustomDataController* AClone,
                                       TkvCustomDataController* APattern) {
  TkvDataSummary* summary = AClone ? AClone->Summary() : nullptr;
  TkvDataSummary* patternSummary = APattern ? APattern->Summary() : nullptr;
  if (!summary || !patternSummary) return nullptr;
  TCollection* items = AItem->Collection();
  TCollection* patternItems = nullptr;
  if (items == summary->FooterSummaryItems()) {
    patternItems = patternSummary->FooterSummaryItems();
  } else if (items == summary->DefaultGroupSummaryItems()) {
    patternItems = patternSummary->DefaultGroupSummaryItems();
  } else {
    TkvDataSummaryGroups* groups = summary->SummaryGroups();
    TkvDataSummaryGroups* patternGroups = patternSummary->SummaryGroups();
    for (int i = 0; i < groups->Count() && i < patternGroups->Count(); ++i)
      if (groups->GetItem(i)->SummaryItems() == items) patternItems = patternGroups->GetItem(i)->SummaryItems();
  }
  const int index = AItem->Index();
  if (!patternItems || index < 0 || index >= patternItems->Count()) return nullptr;
  return dynamic_cast<TkvDataSummaryItem*>(patternItems->Items(index));
}
}  // namespace

IkvGridDesignAssistant* GridDesignAssistant() { return gDesignAssistant; }

void SetGridDesignAssistant(IkvGridDesignAssistant* AValue) { gDesignAssistant = AValue; }

TkvCustomGridDesignController* TkvCustomGridDesignControllerMeta::Create(TObject* AOwner) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AOwner);
}

bool TkvCustomGridDesignController::IsObjectSelected(TPersistent* AObject) {
  return gDesignAssistant && AObject && gDesignAssistant->IsObjectSelected(GetDesignObject(AObject));
}

void TkvCustomGridDesignController::SelectObject(TPersistent* AObject, bool AAddToSelection) {
  if (gDesignAssistant && AObject) gDesignAssistant->SelectObject(GetDesignObject(AObject), AAddToSelection);
}

TkvCustomGridDesignController* TkvGridDesignController::CreateFor(TObject* AOwner) {
  return new TkvGridDesignController(dynamic_cast<TkvCustomGrid*>(AOwner));
}

TPersistent* TkvGridDesignController::GetDesignObject(TPersistent* AObject) {
  if (auto* view = dynamic_cast<TkvCustomGridView*>(AObject)) return view->GetPatternView();
  return AObject;
}

TkvCustomGridDesignController* TkvGridViewDesignController::CreateFor(TObject* AOwner) {
  return new TkvGridViewDesignController(dynamic_cast<TkvCustomGridController*>(AOwner));
}

TPersistent* TkvGridViewDesignController::GetDesignObject(TPersistent* AObject) {
  return fController ? fController->GetDesignObject(AObject) : AObject;
}

TkvCustomGridDesignController* TkvCustomGridController::DesignController() {
  if (!fDesignController && Grid() && Grid()->IsDesigning())
    fDesignController.reset(GetViewDesignControllerClass()->Create(this));
  return fDesignController.get();
}

TkvCustomGridDesignControllerClass TkvCustomGridController::GetViewDesignControllerClass() const {
  return TkvGridViewDesignController::StaticClass();
}

TPersistent* TkvCustomGridController::GetDesignObject(TPersistent* APersistent) {
  TkvCustomGridView* pattern = GridView()->PatternView();
  if (!pattern || !APersistent) return APersistent;
  if (APersistent == GridView()) return pattern;
  if (auto* item = dynamic_cast<TkvDataSummaryItem*>(APersistent))
    if (TkvDataSummaryItem* patternItem = PatternSummaryItem(item, DataController(), pattern->DataController()))
      return patternItem;
  return APersistent;
}

// ---------------------------------------------------------------------------
// What the controller hands on to the site
// ---------------------------------------------------------------------------

bool TkvCustomGridController::IsDragAndDropInProgress() const {
  TkvGridSite* site = Site();
  return site && site->DragAndDropState() == ddsInProcess;
}

void TkvCustomGridController::ControlFocusChanged() {
  if (TkvGridSite* site = Site()) site->Invalidate();
}

void TkvCustomGridController::SetScrollBarParams(TScrollBarKind AKind, Integer AMin, Integer AMax, Integer AStep,
                                                 Integer APage, Integer APos, bool AAllowShow, bool AAllowHide) {
  if (TkvGridSite* site = Site()) site->SetScrollBarParams(AKind, AMin, AMax, AStep, APage, APos, AAllowShow, AAllowHide);
}

void TkvCustomGridController::RecalcScrollBars() {
  if (TkvGridSite* site = Site()) site->UpdateScrollBars();
}

// ---------------------------------------------------------------------------
// Mouse dispatch
// ---------------------------------------------------------------------------

TkvCustomGridController::~TkvCustomGridController() {
  HideHint();
  fDesignController.reset();
  delete std::exchange(fHintWindow, nullptr);
  if (TkvCustomGridCustomizationForm* form = std::exchange(fCustomizationForm, nullptr)) {
    form->ControllerGone();
    if (!form->ComponentState().Contains(csDestroying)) delete form;
  }
}

// The view's items changed: the open form lays its lists out anew (a list's
// entry height follows the items' look) and fills them again.
void TkvCustomGridController::RefreshCustomizationForm() {
  if (!fCustomizationForm) return;
  fCustomizationForm->RefreshItemsLayout();
  fCustomizationForm->RefreshData();
}

bool TkvCustomGridController::PointInTrackedArea(const TPoint& P) {
  if (fHintCellViewInfo) return fHintCellViewInfo->PointInTrackedArea(P);
  if (!fHintAreaBounds.IsEmpty()) return fHintAreaBounds.Contains(P);
  TkvGridSite* site = Site();
  return site && site->ClientRect().Contains(P);
}

void TkvCustomGridController::CheckCoordinates() {
  const bool previous = std::exchange(fCheckingCoordinates, true);
  try {
    DoCheckCoordinates();
  } catch (...) {
    fCheckingCoordinates = previous;
    throw;
  }
  fCheckingCoordinates = previous;
}

TkvCustomGridCellViewInfo* TkvCustomGridController::MouseCaptureCell() const {
  TkvGridSite* site = Site();
  return site ? dynamic_cast<TkvCustomGridCellViewInfo*>(site->MouseCaptureObject()) : nullptr;
}

void TkvCustomGridController::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  fDoubleClick = Shift.Contains(ssDouble);
  if (!ViewInfo()) return;
  TkvCustomGridHitTest* hitTest = ViewInfo()->GetHitTestAt(X, Y);
  if (TkvCustomGridCellViewInfo* cell = hitTest->HitViewInfo()) cell->MouseDown(hitTest, Button, Shift);
}

void TkvCustomGridController::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (!ViewInfo()) return;
  TkvCustomGridHitTest* hitTest = ViewInfo()->GetHitTestAt(X, Y);
  if (TkvCustomGridCellViewInfo* captured = MouseCaptureCell())
    captured->MouseMove(hitTest, Shift);
  else if (TkvCustomGridCellViewInfo* cell = hitTest->HitViewInfo())
    cell->MouseMove(hitTest, Shift);
}

void TkvCustomGridController::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (!ViewInfo()) return;
  TkvCustomGridHitTest* hitTest = ViewInfo()->GetHitTestAt(X, Y);
  if (TkvCustomGridCellViewInfo* captured = MouseCaptureCell())
    captured->MouseUp(hitTest, Button, Shift);
  else if (TkvCustomGridCellViewInfo* cell = hitTest->HitViewInfo())
    cell->MouseUp(hitTest, Button, Shift);
}

// ---------------------------------------------------------------------------
// Cell hints
// ---------------------------------------------------------------------------

bool TkvCustomGridController::CanShowHint() {
  TkvGridSite* site = Site();
  if (!site || !site->HandleAllocated() || !site->Visible() || !IsWindowVisible(site->Handle())) return false;
  // An MDI frame counts as active while the application is.
  TCustomForm* form = GetParentForm(site);
  if (form && Screen && Screen->ActiveForm() != form &&
      !(form->FormStyle() == fsMDIForm && Application && Application->Active()))
    return false;
  TPoint cursor;
  GetCursorScreenPos(cursor);
  return FindVCLWindow(cursor) == site;
}

TRect TkvCustomGridController::CalcHintBounds(const TRect& ATextBounds, bool AMultiLine, const String& AText) {
  TRect r = fHintWindow->CalcHintRect(AMultiLine ? ATextBounds.Width() : 107374182, AText, nullptr);
  r.Right -= 6;
  r.Bottom -= 2;
  const TPoint origin = Site()->ClientToScreen(ATextBounds.TopLeft());
  OffsetRect(r, origin.X, origin.Y);
  // The border around the client area is the window's: made now, the
  // window of the first hint has it as well as those after it.
  fHintWindow->HandleNeeded();
  const TPoint clientOffset = fHintWindow->ClientOrigin() - fHintWindow->BoundsRect().TopLeft();
  InflateRect(r, clientOffset.X + 2, clientOffset.Y + 2);
  KeepRectOnDesktop(r, origin);
  r.Bottom -= 4;
  return r;
}

void TkvCustomGridController::ShowHint(const TRect& AAreaBounds, const TRect& ATextBounds,
                                       TkvCustomGridViewCellViewInfo* ACellViewInfo, TFont* AFont, bool AMultiLine,
                                       const String& AText) {
  if (!CanShowHint()) return;
  if (fHintWindow && fHintWindow->ClassType() == GetHintWindowClass()) {
    if (fHintWindow->IsHintShowing() && fHintText == AText && fHintTextBounds == ATextBounds) return;
    EndMouseTracking(this);
  } else {
    delete std::exchange(fHintWindow, nullptr);
    fHintWindow = static_cast<THintWindow*>(GetHintWindowClass()->Create(nullptr));
    fHintWindow->SetColor(Application->HintColor());
  }
  fHintTextBounds = ATextBounds;
  if (AFont) fHintWindow->Canvas()->SetFont(AFont);
  fHintText = AText;
  fHintWindow->ActivateHint(CalcHintBounds(ATextBounds, AMultiLine, AText), AText);
  fHintAreaBounds = AAreaBounds;
  fHintCellViewInfo = ACellViewInfo;
  BeginMouseTracking(Site(), AAreaBounds, this);
  if (!fHintCheckTimer) {
    fHintCheckTimer = new TkvTimer(nullptr);
    fHintCheckTimer->SetInterval(100);
    fHintCheckTimer->SetOnTimer(TNotifyEvent(this, &TkvCustomGridController::HintCheckTimerHandler));
  }
}

void TkvCustomGridController::HideHint() {
  // The timer may be the one whose tick runs now: nothing touches it after it goes.
  delete std::exchange(fHintCheckTimer, nullptr);
  EndMouseTracking(this);
  fHintCellViewInfo = nullptr;
  fHintAreaBounds = TRect();
  fHintText.clear();
  if (fHintWindow) fHintWindow->ReleaseHandle();
}

void TkvCustomGridController::HintCheckTimerHandler(TObject* Sender) {
  (void)Sender;
  if (!CanShowHint()) HideHint();
}

// ---------------------------------------------------------------------------
// The moving object
// ---------------------------------------------------------------------------

namespace {
constexpr TColor kArrowFill = TColor(65280);
constexpr TColor kArrowOutline = TColor(0);
constexpr Byte kDragImageAlpha = 180;
}  // namespace

TkvCustomGridMovingObject::TkvCustomGridMovingObject(TkvControl* AControl) : TkvCustomGridDragAndDropObject(AControl) {}

TkvCustomGridMovingObject::~TkvCustomGridMovingObject() = default;

int TkvCustomGridMovingObject::UncoveredBands(const TRect& AOld, const TRect& ANew, TRect (&ABands)[4]) {
  TRect i;
  if (!IntersectRect(i, AOld, ANew)) {
    ABands[0] = AOld;
    return 1;
  }
  int count = 0;
  TRect rest = AOld;
  if (ANew.Left > rest.Left) {
    ABands[count++] = TRect(rest.Left, rest.Top, ANew.Left, rest.Bottom);
    rest.Left = ANew.Left;
  }
  if (ANew.Top > rest.Top) {
    ABands[count++] = TRect(rest.Left, rest.Top, rest.Right, ANew.Top);
    rest.Top = ANew.Top;
  }
  if (ANew.Right < rest.Right) {
    ABands[count++] = TRect(ANew.Right, rest.Top, rest.Right, rest.Bottom);
    rest.Right = ANew.Right;
  }
  if (ANew.Bottom < rest.Bottom) ABands[count++] = TRect(rest.Left, ANew.Bottom, rest.Right, rest.Bottom);
  return count;
}

void TkvCustomGridMovingObject::GetArrowPolygon(int APlace, const TRect& R, TPoint (&APoints)[7]) {
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  switch (APlace) {
    case 0:
      APoints[0] = {L + 3, T}, APoints[1] = {L + 3, T + 3}, APoints[2] = {L, T + 3}, APoints[3] = {L, B - 4},
      APoints[4] = {L + 3, B - 4}, APoints[5] = {L + 3, B - 1}, APoints[6] = {Rt - 1, T + 5};
      break;
    case 1:
      APoints[0] = {L + 3, T}, APoints[1] = {Rt - 4, T}, APoints[2] = {Rt - 4, T + 3}, APoints[3] = {Rt - 1, T + 3},
      APoints[4] = {L + 5, B - 1}, APoints[5] = {L, T + 3}, APoints[6] = {L + 3, T + 3};
      break;
    case 2:
      APoints[0] = {Rt - 4, T}, APoints[1] = {Rt - 4, T + 3}, APoints[2] = {Rt - 1, T + 3}, APoints[3] = {Rt - 1, B - 4},
      APoints[4] = {Rt - 4, B - 4}, APoints[5] = {Rt - 4, B - 1}, APoints[6] = {L, T + 5};
      break;
    default:
      APoints[0] = {L + 3, B - 1}, APoints[1] = {Rt - 4, B - 1}, APoints[2] = {Rt - 4, B - 4}, APoints[3] = {Rt - 1, B - 4},
      APoints[4] = {L + 5, T}, APoints[5] = {L, B - 4}, APoints[6] = {L + 3, B - 4};
      break;
  }
}

void TkvCustomGridMovingObject::PlaceArrow(int APlace, const TRect& AArea, const TRect& AClip, TRect& R) {
  TRect a = AArea;
  a.Left = std::clamp(a.Left, AClip.Left, AClip.Right - 1);
  a.Right = std::clamp(a.Right, AClip.Left, AClip.Right - 1);
  a.Top = std::clamp(a.Top, AClip.Top, AClip.Bottom - 1);
  a.Bottom = std::clamp(a.Bottom, AClip.Top, AClip.Bottom - 1);
  switch (APlace) {
    case 1: R = TRect(a.Left - 5, a.Top - 9, a.Left + 6, a.Top); break;
    case 3: R = TRect(a.Left - 5, a.Bottom, a.Left + 6, a.Bottom + 9); break;
    case 0: R = TRect(a.Left - 9, a.Top - 5, a.Left, a.Top + 6); break;
    default: R = TRect(a.Right, a.Top - 5, a.Right + 9, a.Top + 6); break;
  }
}

void TkvCustomGridMovingObject::GetHotSpot(TPoint& P) {
  TRect source;
  GetSourceBounds(source);
  const int w = fDragImage ? fDragImage->Width() : 0, h = fDragImage ? fDragImage->Height() : 0;
  P.X = source.Width() ? MulDiv(SourcePoint().X - source.Left, w, source.Width()) : 0;
  P.Y = source.Height() ? MulDiv(SourcePoint().Y - source.Top, h, source.Height()) : 0;
}

void TkvCustomGridMovingObject::GetArrowBounds(int APlace, TRect& R) {
  TRect area, clip;
  GetArrowAreaBounds(APlace, area);
  GetArrowsClipBounds(clip);
  PlaceArrow(APlace, area, clip, R);
  const TPoint origin = Site()->ClientToScreen(TPoint(0, 0));
  OffsetRect(R, origin.X, origin.Y);
}

void TkvCustomGridMovingObject::GetArrowsClipBounds(TRect& R) {
  // The view's whole area: the arrows also mark places on its header and
  // group-by box, which lie outside the records' client bounds.
  if (TkvCustomGridViewInfo* viewInfo = ViewInfo(); viewInfo && viewInfo->HasBounds())
    R = viewInfo->Bounds();
  else
    R = Site()->ClientRect();
}

void TkvCustomGridMovingObject::GetDragImageBounds(const TPoint& P, TRect& R) {
  const int w = fDragImage ? fDragImage->Width() : 0, h = fDragImage ? fDragImage->Height() : 0;
  const TPoint screen = Site()->ClientToScreen(P);
  R = TRect(0, 0, w, h);
  OffsetRect(R, screen.X - fHotSpot.X, screen.Y - fHotSpot.Y);
}

void TkvCustomGridMovingObject::GetSourceBounds(TRect& R) {
  if (TkvCustomGridCellViewInfo* cell = GetSourceCellViewInfo()) {
    R = cell->Bounds();
    return;
  }
  TCustomListBox* listBox = IsSourceListBox() ? GetSourceListBox() : nullptr;
  const int index = listBox ? listBox->Items()->IndexOfObject(fDraggedItem) : -1;
  if (index != -1 && listBox->HandleAllocated() && Site()->HandleAllocated()) {
    R = listBox->ItemRect(index);
    TPoint offset(0, 0);
    MapWindowPoints(listBox->Handle(), Site()->Handle(), &offset, 1);
    OffsetRect(R, offset.X, offset.Y);
    return;
  }
  R = TRect();
}

void TkvCustomGridMovingObject::PaintDragImage() {
  TRect source;
  GetSourceBounds(source);
  fDragImage->SetSize(std::max(source.Width(), 0), std::max(source.Height(), 0));
  if (TkvCustomGridCellViewInfo* cell = GetSourceCellViewInfo()) {
    SetViewportOrgEx(fImageCanvas->Canvas()->Handle(), -source.Left, -source.Top, nullptr);
    cell->Paint(fImageCanvas.get());
    SetViewportOrgEx(fImageCanvas->Canvas()->Handle(), 0, 0, nullptr);
  } else if (IsSourceListBox()) {
    PaintListBoxItem(fImageCanvas.get(), TRect(0, 0, source.Width(), source.Height()), fDraggedItem);
  }
}

void TkvCustomGridMovingObject::StartOperation() {
  fDragImage = std::make_unique<TBitmap>();
  fDragImage->SetPixelFormat(pf32bit);
  fImageCanvas = std::make_unique<TkvCanvas>(fDragImage->Canvas());
  PaintDragImage();
  GetHotSpot(fHotSpot);
  // The screen shows the view as it is now before anything is laid over it.
  if (TkvCustomGrid* grid = GridView()->Grid(); grid && grid->HandleAllocated())
    RedrawWindow(grid->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  TkvCustomGridDragAndDropObject::StartOperation();
}

void TkvCustomGridMovingObject::TrackMove(const TPoint& P, bool& Accepted) {
  TkvCustomGridDragAndDropObject::TrackMove(P, Accepted);
  ShowDragImage(true);
}

TCursor TkvCustomGridMovingObject::CursorFor(bool Accepted) {
  if (Accepted) return crArrow;
  return CanRemove() ? crkvGridRemove : crkvGridNoDrop;
}

void TkvCustomGridMovingObject::DirtyChanged() {
  TkvCustomGridDragAndDropObject::DirtyChanged();
  if (Dirty()) ShowDragImage(false);
  ShowArrows(!Dirty());
  if (!Dirty()) ShowDragImage(true);
}

void TkvCustomGridMovingObject::BeforeFinish(bool Accepted) {
  TkvCustomGridDragAndDropObject::BeforeFinish(Accepted);
  fDragImageWindow.reset();
  fImageCanvas.reset();
  fDragImage.reset();
}

void TkvCustomGridMovingObject::ShowAfterScroll() {
  ShowArrows(true);
  ShowDragImage(true);
}

void TkvCustomGridMovingObject::HideBeforeScroll() {
  ShowDragImage(false);
  ShowArrows(false);
}

TPoint TkvCustomGridMovingObject::CurrentMousePos() const {
  TPoint p;
  GetCursorScreenPos(p);
  return Site()->ScreenToClient(p);
}

void TkvCustomGridMovingObject::ShowDragImage(bool AVisible) {
  if (!fDragImage) return;
  if (AVisible != fImageVisible) {
    fImageVisible = AVisible;
    if (AVisible) {
      fImagePos = CurrentMousePos();
      if (!fDragImageWindow) {
        fDragImageWindow = std::make_unique<TOverlayWindow>("KorvadaGridDragImage");
        fDragImageWindow->SetAlpha(fAlphaBlended ? kDragImageAlpha : 255);
        fDragImageWindow->SetBitmap(fDragImage.get());
      }
      TRect r;
      GetDragImageBounds(fImagePos, r);
      fDragImageWindow->SetPosition(r.TopLeft());
      fDragImageWindow->Show();
    } else if (fDragImageWindow) {
      fDragImageWindow->Hide();
    }
    return;
  }
  if (!fImageVisible || !fDragImageWindow) return;
  const TPoint p = CurrentMousePos();
  if (p == fImagePos) return;
  fImagePos = p;
  TRect r;
  GetDragImageBounds(fImagePos, r);
  fDragImageWindow->SetPosition(r.TopLeft());
}

void TkvCustomGridMovingObject::ShowArrows(bool AVisible) {
  if (AVisible && !CanDropHere()) AVisible = false;
  if (AVisible == fArrowsVisible) return;
  fArrowsVisible = AVisible;
  for (int i = 0; i < 2; ++i) {
    const int place = GetFirstArrowPlace() + 2 * i;
    if (!AVisible) {
      if (fArrowWindows[i]) fArrowWindows[i]->Hide();
      continue;
    }
    TRect r;
    GetArrowBounds(place, r);
    TBitmap picture;
    picture.SetPixelFormat(pf32bit);
    picture.SetSize(r.Width(), r.Height());
    TCanvas* canvas = picture.Canvas();
    // Everything but the arrow stays see-through.
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(TRect(0, 0, r.Width(), r.Height()));
    canvas->Pen()->SetColor(kArrowOutline);
    canvas->Brush()->SetColor(kArrowFill);
    TPoint points[7];
    GetArrowPolygon(place, TRect(0, 0, r.Width(), r.Height()), points);
    Polygon(canvas->Handle(), points, 7);
    picture.SetTransparentColor(clFuchsia);
    picture.SetTransparent(true);
    if (!fArrowWindows[i]) fArrowWindows[i] = std::make_unique<TOverlayWindow>("KorvadaGridDropArrow");
    fArrowWindows[i]->SetBitmap(&picture);
    fArrowWindows[i]->SetPosition(r.TopLeft());
    fArrowWindows[i]->Show();
  }
}
