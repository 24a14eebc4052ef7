// The customization form, the controller's customization switch and the
// items list of the form's pages (unit kvGridCustomView).
#include <utility>

#include "foundation/kvClasses.h"
#include "grid/kvGrid.h"
#include "grid/kvGridCustomView.h"
#include "grid/kvGridStrs.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Messages.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvCustomGridCustomizationForm)
IMPLEMENT_CLASS(TkvCustomGridItemsListBox)
IMPLEMENT_CLASS(TkvCustomGridItemsInnerListBox)

// ---------------------------------------------------------------------------
// The controller's switch
// ---------------------------------------------------------------------------

void TkvCustomGridController::SetCustomization(bool Value) {
  if (Value) {
    TkvGridSite* site = Site();
    if (GridView()->IsPattern() || !site || !site->HandleAllocated()) return;
  }
  if (fCustomization == Value) return;
  fCustomization = Value;
  CustomizationChanged();
}

void TkvCustomGridController::CustomizationChanged() {
  if (fCustomization) {
    fCustomizationForm = GetCustomizationFormClass()->Create(this);
    fCustomizationForm->SetBoundsRect(GetCustomizationFormBounds());
    fCustomizationForm->Show();
  } else if (TkvCustomGridCustomizationForm* form = std::exchange(fCustomizationForm, nullptr)) {
    if (!form->ComponentState().Contains(csDestroying)) {
      form->ControllerGone();
      // Its own visibility check closes it: it goes once the tick is over.
      if (form->IsCheckingVisibility())
        form->Release();
      else
        delete form;
    }
  }
  GridView()->DoCustomization();
  if (TkvCustomGrid* grid = Grid()) grid->SendNotification(4, reinterpret_cast<NativeInt>(GridView()));
}

TkvCustomGridCustomizationFormClass TkvCustomGridController::GetCustomizationFormClass() const {
  return TkvCustomGridCustomizationForm::StaticClass();
}

TRect TkvCustomGridController::GetCustomizationFormBounds() {
  TRect client = Site()->ClientRect();
  const TPoint corner = Site()->ClientToScreen(client.BottomRight());
  TRect r(corner.X - GetCustomizationFormDefaultWidth(), corner.Y - GetCustomizationFormDefaultHeight(), corner.X,
          corner.Y);
  AdjustCustomizationFormBounds(r);
  return r;
}

// ---------------------------------------------------------------------------
// The form
// ---------------------------------------------------------------------------

TkvCustomGridCustomizationForm* TkvCustomGridCustomizationFormMeta::Create(TkvCustomGridController* AController) const {
  if (!fCreateForController) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreateForController(AController);
}

TkvCustomGridCustomizationForm::TkvCustomGridCustomizationForm(TkvCustomGridController* AController)
    : TForm(nullptr), fController(AController) {
  SetCaption(LocalizeDefaultText(kvSGridCustomizationFormCaption));
  SetBorderStyle(bsSizeToolWin);
  if (TkvCustomGrid* grid = AController->Grid()) Font()->Assign(grid->Font());
}

TkvCustomGridCustomizationForm::~TkvCustomGridCustomizationForm() {
  Destroying();
  delete std::exchange(fVisibilityTimer, nullptr);
  if (TkvCustomGridController* controller = std::exchange(fController, nullptr)) controller->SetCustomization(false);
}

void TkvCustomGridCustomizationForm::AfterConstruction() {
  if (Constructed()) return;
  TForm::AfterConstruction();
  CalculateControlsOffset();
  CreateControls();
}

TkvCustomGridView* TkvCustomGridCustomizationForm::GridView() const {
  return fController ? fController->GridView() : nullptr;
}

void TkvCustomGridCustomizationForm::CalculateControlsOffset() {
  Canvas()->Font()->Assign(Font());
  fControlsOffset = Canvas()->TextHeight("Qq") / 6;
}

void TkvCustomGridCustomizationForm::CreateControls() {
  fPageControl = new TkvPageControl(this);
  fPageControl->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  TRect r;
  GetPageControlBounds(r);
  fPageControl->SetBoundsRect(r);
  fPageControl->SetFocusable(false);
  fPageControl->SetHotTrack(true);
  if (TkvCustomGridView* view = GridView()) fPageControl->LookAndFeel()->SetMaster(view->GetLookAndFeel());
  fPageControl->SetParent(this);
  CreatePages();
}

void TkvCustomGridCustomizationForm::GetContentBounds(TRect& R) {
  R = ClientRect();
  InflateRect(R, -fControlsOffset, -fControlsOffset);
}

TkvTabSheet* TkvCustomGridCustomizationForm::CreatePage(const String& ACaption, bool AVisible) {
  auto* page = new TkvTabSheet(fPageControl);
  page->SetCaption(ACaption);
  page->SetTabVisible(AVisible);
  page->SetPageControl(fPageControl);
  return page;
}

void TkvCustomGridCustomizationForm::ActivatePage(TkvTabSheet* APage) {
  if (APage->TabVisible()) fPageControl->SetActivePage(APage);
}

void TkvCustomGridCustomizationForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style |= WS_POPUP;
  if (TkvCustomGridView* view = GridView())
    if (TkvGridSite* site = view->GetSite(); site && site->HandleAllocated()) Params.WndParent = site->Handle();
}

void TkvCustomGridCustomizationForm::DoShow() {
  if (!fVisibilityTimer) {
    fVisibilityTimer = new TkvTimer(nullptr);
    fVisibilityTimer->SetInterval(100);
    fVisibilityTimer->SetOnTimer(TNotifyEvent(this, &TkvCustomGridCustomizationForm::VisibilityTimerHandler));
  }
  TForm::DoShow();
}

void TkvCustomGridCustomizationForm::DoClose(TCloseAction& Action) {
  delete std::exchange(fVisibilityTimer, nullptr);
  TForm::DoClose(Action);
  Action = caFree;
}

void TkvCustomGridCustomizationForm::VisibilityTimerHandler(TObject* Sender) {
  (void)Sender;
  CheckVisibility();
}

void TkvCustomGridCustomizationForm::CheckVisibility() {
  if (IsAppMinimized()) {
    SetVisible(false);
    return;
  }
  TkvCustomGridView* view = GridView();
  TkvGridSite* site = view ? view->GetSite() : nullptr;
  if (!view || !view->IsVisible() || !site || !site->HandleAllocated() || !IsWindowVisible(site->Handle())) {
    fCheckingVisibility = true;
    // The controller lets the form go; it is freed once this tick is over
    // and neither ticks nor shows meanwhile.
    if (TkvCustomGridController* controller = fController) controller->SetCustomization(false);
    fCheckingVisibility = false;
    if (!fController) {
      if (fVisibilityTimer) fVisibilityTimer->SetEnabled(false);
      SetVisible(false);
    }
    return;
  }
  if (!Visible()) {
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    SetVisible(true);
  }
}

// ---------------------------------------------------------------------------
// The items list
// ---------------------------------------------------------------------------

namespace {

TComponent* CustomizationFormOwner(TComponent* AOwner) {
  if (!dynamic_cast<TkvCustomGridCustomizationForm*>(AOwner)) throw EInvalidCast("Invalid class typecast");
  return AOwner;
}

}  // namespace

TkvCustomGridItemsListBox::TkvCustomGridItemsListBox(TComponent* AOwner)
    : TkvCustomGridItemsListBox(AOwner, TkvCustomGridItemsInnerListBox::StaticClass()) {}

TkvCustomGridItemsListBox::TkvCustomGridItemsListBox(TComponent* AOwner, TComponentClass AInnerListBoxClass)
    : TkvListBox(CustomizationFormOwner(AOwner), TkvDataBinding::StaticClass(), AInnerListBoxClass) {
  GetStyle()->SetBorderStyle(TkvContainerBorderStyle::cbsNone);
  GetStyle()->SetHotTrack(false);
  GetStyle()->SetTransparentBorder(false);
  if (TkvCustomGridView* view = GridView()) GetStyle()->LookAndFeel()->SetMaster(view->GetLookAndFeel());
  GetStyleFocused()->SetBorderStyle(TkvContainerBorderStyle::cbsNone);
  GetStyleHot()->SetBorderStyle(TkvContainerBorderStyle::cbsNone);
  SetParentFont(true);
}

TkvCustomGridCustomizationForm* TkvCustomGridItemsListBox::CustomizationForm() const {
  return static_cast<TkvCustomGridCustomizationForm*>(Owner());
}

TkvCustomGridView* TkvCustomGridItemsListBox::GridView() const { return CustomizationForm()->GridView(); }

TkvCustomGridItemsInnerListBox* TkvCustomGridItemsListBox::ItemsInnerListBox() const {
  return static_cast<TkvCustomGridItemsInnerListBox*>(InnerListBox());
}

void TkvCustomGridItemsListBox::RefreshItemHeight() { ItemsInnerListBox()->UpdateItemHeight(); }

TObject* TkvCustomGridItemsListBox::GetDraggedItem() const {
  const int index = ItemsInnerListBox()->DragItemIndex();
  return index >= 0 && index < GetItems()->Count() ? GetItems()->Objects(index) : nullptr;
}

int TkvCustomGridItemsListBox::IndexOfItem(TObject* AItem) const { return GetItems()->IndexOfObject(AItem); }

void TkvCustomGridItemsListBox::PaintItem(TkvCanvas* ACanvas, const TRect& R, TObject* AItem) {
  ACanvas->SetBrushColor(GetStyle()->Color());
  ACanvas->SetFont(Font());
  DrawItem(ACanvas, R, IndexOfItem(AItem), false);
}

TkvCustomGridItemsInnerListBox::TkvCustomGridItemsInnerListBox(TComponent* AOwner) : TkvInnerListBox(AOwner) {
  SetSorted(true);
  SetStyle(lbOwnerDrawFixed);
  UpdateBorderStyle();
}

TkvCustomGridItemsListBox* TkvCustomGridItemsInnerListBox::ItemsListBox() const {
  return dynamic_cast<TkvCustomGridItemsListBox*>(Owner());
}

// A native look frames the list itself; otherwise it draws its own edge.
void TkvCustomGridItemsInnerListBox::UpdateBorderStyle() {
  SetBorderStyle(LookAndFeel()->Painter()->HeaderBorderWidth() > 1 ? bsSingle : bsNone);
}

void TkvCustomGridItemsInnerListBox::UpdateItemHeight() {
  TkvCustomGridItemsListBox* owner = ItemsListBox();
  if (HandleAllocated() && owner) SetItemHeight(owner->CalcItemHeight());
}

void TkvCustomGridItemsInnerListBox::ItemsLayoutChanged() {
  UpdateBorderStyle();
  UpdateItemHeight();
  TkvInnerListBox::ItemsLayoutChanged();
}

void TkvCustomGridItemsInnerListBox::CreateParams(TCreateParams& Params) {
  TkvInnerListBox::CreateParams(Params);
  Params.WindowClassStyle |= CS_HREDRAW;
}

void TkvCustomGridItemsInnerListBox::CreateWnd() {
  TkvInnerListBox::CreateWnd();
  UpdateItemHeight();
}

void TkvCustomGridItemsInnerListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TkvCustomGridItemsListBox* owner = ItemsListBox();
  if (!owner) return TkvInnerListBox::DrawItem(Index, Rect, State);
  const bool focused = State.Contains(odFocused);
  owner->DrawItem(KvCanvas(), Rect, Index, focused);
  if (focused) KvCanvas()->DrawFocusRect(Rect);
}

void TkvCustomGridItemsInnerListBox::DrawOwnFrame() {
  HDC dc = GetWindowDC(Handle());
  TRect r(0, 0, Width(), Height());
  DrawEdge(dc, r, BDR_SUNKENOUTER, BF_RECT);
  ReleaseDC(Handle(), dc);
}

void TkvCustomGridItemsInnerListBox::WndProc(TMessage& Message) {
  TWeakRef<TkvCustomGridItemsInnerListBox> alive(this);
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      TkvInnerListBox::WndProc(Message);
      if (alive && BorderStyle() == bsNone)
        if (auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)) InflateRect(params->rgrc[0], -1, -1);
      return;
    case WM_NCPAINT:
      TkvInnerListBox::WndProc(Message);
      if (alive && BorderStyle() == bsNone && HandleAllocated()) DrawOwnFrame();
      return;
    case WM_CANCELMODE:
      TkvInnerListBox::WndProc(Message);
      if (alive) fDragItemIndex = -1;
      return;
    default: break;
  }
  TkvInnerListBox::WndProc(Message);
}

void TkvCustomGridItemsInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  TWeakRef<TkvCustomGridItemsInnerListBox> alive(this);
  const Word key = Key;
  TkvInnerListBox::KeyDown(Key, Shift);
  if (!alive || key != VK_ESCAPE) return;
  // Esc cancels the drag of an entry the view is running.
  if (TkvCustomGridItemsListBox* owner = ItemsListBox())
    if (TkvCustomGridView* view = owner->GridView())
      if (TkvGridSite* site = view->GetSite()) site->FinishDragAndDrop(false);
}

void TkvCustomGridItemsInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomGridItemsInnerListBox> alive(this);
  TkvInnerListBox::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  const int index = ItemAtPos(TPoint(X, Y), true);
  if (index == -1) return;
  fDragItemIndex = index;
  fPressPoint = TPoint(X, Y);
}

void TkvCustomGridItemsInnerListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomGridItemsInnerListBox> alive(this);
  TkvInnerListBox::MouseMove(Shift, X, Y);
  if (!alive || fDragItemIndex == -1) return;
  if (IsInDragThreshold(fPressPoint, X, Y) && ItemAtPos(TPoint(X, Y), false) == fDragItemIndex) return;
  StartItemDrag();
}

void TkvCustomGridItemsInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomGridItemsInnerListBox> alive(this);
  TkvInnerListBox::MouseUp(Button, Shift, X, Y);
  if (alive) fDragItemIndex = -1;
}

// The view's own drag of the entry's item, from the press point on the site.
void TkvCustomGridItemsInnerListBox::StartItemDrag() {
  TkvCustomGridItemsListBox* owner = ItemsListBox();
  TkvCustomGridView* view = owner ? owner->GridView() : nullptr;
  TkvGridSite* site = view ? view->GetSite() : nullptr;
  if (!site || !site->HandleAllocated() || !HandleAllocated() || site->DragAndDropState() != ddsNone) {
    fDragItemIndex = -1;
    return;
  }
  TWeakRef<TkvCustomGridItemsInnerListBox> alive(this);
  SetItemIndex(fDragItemIndex);
  TkvCustomGridHitTest* hitTest = owner->GetDragHitTest();
  TkvDragAndDropObjectClass dragClass = hitTest ? hitTest->GetDragAndDropObjectClass() : nullptr;
  if (!dragClass) {
    fDragItemIndex = -1;
    return;
  }
  TPoint p = fPressPoint;
  MapPointBetweenWindows(Handle(), site->Handle(), p);
  site->SetDragAndDropObjectClass(dragClass);
  static_cast<TkvCustomGridDragAndDropObject*>(site->DragAndDropObject())->InitFromHitTest(p, hitTest);
  site->StartDnDOperation(p);
  if (alive) fDragItemIndex = -1;
}
