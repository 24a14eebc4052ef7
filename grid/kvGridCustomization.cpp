// The customization form and the controller's customization switch (unit
// kvGridCustomView).
#include <utility>

#include "foundation/kvClasses.h"
#include "grid/kvGrid.h"
#include "grid/kvGridCustomView.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvCustomGridCustomizationForm)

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
  SetCaption(LocalizeDefaultText("Customization"));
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
  TCustomForm* mainForm = Application ? Application->MainForm() : nullptr;
  if (mainForm && mainForm->WindowState() == wsMinimized) {
    SetVisible(false);
    return;
  }
  TkvCustomGridView* view = GridView();
  TkvGridSite* site = view ? view->GetSite() : nullptr;
  if (!view || !view->IsVisible() || !site || !site->HandleAllocated() || !IsWindowVisible(site->Handle())) {
    fCheckingVisibility = true;
    // The controller lets the form go; it is freed once this tick is over.
    if (TkvCustomGridController* controller = fController) controller->SetCustomization(false);
    fCheckingVisibility = false;
    return;
  }
  if (!Visible()) {
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    SetVisible(true);
  }
}
