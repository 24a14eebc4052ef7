// Forms, the application and the screen: the form's focus bookkeeping (enter
// and exit with veto), dialog keys, show/hide/close/release, modal loops with
// quit re-posting, the application's message loop with key preprocessing,
// exception display, idle work (mouse enter/leave, hints) and the screen's
// forms, cursors and fonts.
#include "platform/gui/Forms.h"

#include <QCursor>
#include <QFontDatabase>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinPaint_p.h"
#include "platform/gui/WinUser_p.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TScrollingWinControl)
IMPLEMENT_CLASS(TScrollBox)
IMPLEMENT_CLASS(TCustomForm)
IMPLEMENT_CLASS(TForm)
IMPLEMENT_CLASS(THintWindow)
IMPLEMENT_CLASS(TApplication)
IMPLEMENT_CLASS(TScreen)

TApplication* Application = nullptr;

namespace {
TAppMinimizedService* gAppMinimizedService = nullptr;
}  // namespace

void SetAppMinimizedService(TAppMinimizedService* service) { gAppMinimizedService = service; }

bool IsAppMinimized() {
  if (gAppMinimizedService) return gAppMinimizedService->IsAppMinimized();
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main) return false;
  return main->HandleAllocated() ? IsIconic(main->Handle()) != 0 : main->WindowState() == wsMinimized;
}

TScreen* Screen = nullptr;

namespace {

constexpr NativeUInt kHintTimerId = 1;
// Posted to the application window to show errors raised while Qt painted.
constexpr UINT kShowDeferredErrors = CM_BASE + 0x100;
constexpr int kHintShow = 1, kHintHide = 2;

const char* const kCannotFocus = "Cannot focus a disabled or invisible window";

// The forms whose modal loops run, innermost last.
std::vector<TCustomForm*> gModalForms;
bool gRunning = false;

// A WM_QUIT waiting in the queue ends every loop inside the main one.
bool QuitQueued() { return HasPendingMessage(nullptr, WM_QUIT, WM_QUIT); }

}  // namespace

TCustomForm* GetParentForm(TControl* Control) {
  if (!Control) return nullptr;
  TControl* c = Control;
  while (c->Parent()) c = c->Parent();
  return dynamic_cast<TCustomForm*>(c);
}

TCustomForm* ValidParentForm(TControl* Control) {
  TCustomForm* f = GetParentForm(Control);
  if (!f) throw EInvalidOperation(Format("Control '%s' has no parent form", {Control ? Control->Name() : String()}));
  return f;
}

TRect SizeGripRect(const TRect& Client) {
  const int size = GetSystemMetrics(SM_CXVSCROLL);
  return TRect(Client.Right - size, Client.Bottom - size, Client.Right, Client.Bottom);
}

void DrawSizeGrip(HDC DC, const TRect& Client) {
  TRect grip = SizeGripRect(Client);
  DrawFrameControl(DC, grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

bool FormShowsSizeGrip(const TCustomForm* Form) {
  return Form && (Form->BorderStyle() == bsSizeable || Form->BorderStyle() == bsSizeToolWin) &&
         Form->WindowState() == wsNormal;
}

// ---------------------------------------------------------------------------
// TCustomForm
// ---------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner), fCanvas(std::make_unique<TControlCanvas>()), fIcon(std::make_unique<TIcon>()) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  fIcon->SetOnChange(TNotifyEvent(this, &TCustomForm::IconChanged));
  fVisible = false;
  SetColor(clBtnFace);
  SetParentColor(false);
  SetBounds(0, 0, 320, 240);
  fCanvas->SetControl(this);
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  BeforeDestruction();
  SetMenu(nullptr);
  std::erase(gModalForms, this);
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->fMainForm == this) Application->fMainForm = nullptr;
  fCanvas->FreeHandle();
  // The window outlives the icon by a little (the base class destroys it): it
  // keeps no handle of an image freed before it.
  fIcon->SetOnChange(TNotifyEvent());
  fIcon->Assign(nullptr);
  IconChanged(this);
}

void TCustomForm::AfterConstruction() {
  if (Constructed()) return;
  TWinControl::AfterConstruction();
  DoCreate();
}

void TCustomForm::BeforeDestruction() {
  if (fDestroyed) return;
  fDestroyed = true;
  Destroying();
  try {
    DoDestroy();
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

void TCustomForm::DoCreate() {
  if (auto handler = fOnCreate) handler(this);
}
void TCustomForm::DoDestroy() {
  if (auto handler = fOnDestroy) handler(this);
}
void TCustomForm::DoShow() {
  if (auto handler = fOnShow) handler(this);
}
void TCustomForm::DoHide() {
  if (auto handler = fOnHide) handler(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (auto handler = fOnClose) handler(this, Action);
}
void TCustomForm::Activate() {
  if (auto handler = fOnActivate) handler(this);
}
void TCustomForm::Deactivate() {
  if (auto handler = fOnDeactivate) handler(this);
}
void TCustomForm::Paint() {
  if (auto handler = fOnPaint) handler(this);
}

void TCustomForm::PaintWindow(HDC DC) {
  TCanvasPaintScope scope(*fCanvas, DC);
  Paint();
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style &= ~(WS_CHILD | WS_CLIPSIBLINGS);
  Params.Style |= WS_CLIPCHILDREN;
  Params.WndParent = Application ? Application->Handle() : nullptr;
  if (Parent()) {
    Params.Style |= WS_CHILD;
    Params.WndParent = Parent()->Handle();
  }
  switch (fBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: Params.Style |= WS_CAPTION; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (fBorderStyle != bsNone && fBorderIcons.Contains(biSystemMenu)) {
    Params.Style |= WS_SYSMENU;
    if (fBorderStyle == bsSingle || fBorderStyle == bsSizeable) {
      if (fBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (fBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
    // The help button stands only where no minimise or maximise button does.
    if (fBorderIcons.Contains(biHelp) && !(Params.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
      Params.ExStyle |= WS_EX_CONTEXTHELP;
  }
  if (fFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::CreateWindowHandle(const TCreateParams& Params) {
  TWinControl::CreateWindowHandle(Params);
  // A borderless form is still a window of its own in the window system, not a drop-down.
  if (HandleAllocated() && !Parent())
    SetTopLevelKind(Handle(), (Params.ExStyle & WS_EX_TOOLWINDOW) ? TTopLevelKind::Tool : TTopLevelKind::Normal);
  ApplyAlphaBlend();
  fShownIcon = nullptr;
  IconChanged(this);
}

void TCustomForm::SetIcon(const TIcon* Value) { fIcon->Assign(Value); }

void TCustomForm::IconChanged(TObject*) {
  if (!HandleAllocated()) return;
  const HWND wnd = Handle();
  if (!fIcon->Empty()) {
    fShownIcon = fIcon->Handle();
    SendMessage(wnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(fShownIcon));
  } else if (fShownIcon) {
    // Taken back only while the window still shows it: an icon set by other code stays.
    if (SendMessage(wnd, WM_GETICON, ICON_BIG, 0) == reinterpret_cast<LRESULT>(fShownIcon))
      SendMessage(wnd, WM_SETICON, ICON_BIG, 0);
    fShownIcon = nullptr;
  }
}

void TCustomForm::SetAlphaBlend(bool v) {
  if (fAlphaBlend == v) return;
  fAlphaBlend = v;
  ApplyAlphaBlend();
}

void TCustomForm::SetAlphaBlendValue(Byte v) {
  if (fAlphaBlendValue == v) return;
  fAlphaBlendValue = v;
  ApplyAlphaBlend();
}

void TCustomForm::SetTransparentColor(bool v) {
  if (fTransparentColor == v) return;
  fTransparentColor = v;
  ApplyAlphaBlend();
}

void TCustomForm::SetTransparentColorValue(TColor v) {
  if (fTransparentColorValue == v) return;
  fTransparentColorValue = v;
  ApplyAlphaBlend();
}

void TCustomForm::ApplyAlphaBlend() {
  if (!HandleAllocated() || Parent()) return;
  const DWORD flags = (fAlphaBlend ? LWA_ALPHA : 0) | (fTransparentColor ? LWA_COLORKEY : 0);
  SetLayeredWindowAttributes(Handle(), fTransparentColor ? Cardinal(ColorToRGB(fTransparentColorValue)) : 0,
                             fAlphaBlend ? fAlphaBlendValue : 255, flags);
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (fMenu == Value) return;
  if (Value && Value->fForm && Value->fForm != this)
    throw EInvalidOperation(Format("Menu '%s' is already being used by another form", {Value->Name()}));
  if (fMenu) {
    fMenu->RemoveFreeNotification(this);
    fMenu->fForm = nullptr;
    fMenu->fBar = nullptr;
  }
  TMenuBarControl* bar = fMenuBar;
  fMenuBar = nullptr;
  delete bar;
  fMenu = Value;
  if (fMenu) {
    fMenu->FreeNotification(this);
    fMenu->fForm = this;
    fMenuBar = new TMenuBarControl(fMenu);
    fMenu->fBar = fMenuBar;
    fMenuBar->SetParent(this);
  }
  Realign();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fMenu) SetMenu(nullptr);
}

void TCustomForm::AdjustClientRect(TRect& Rect) {
  TWinControl::AdjustClientRect(Rect);
  if (fMenuBar && fMenuBar->Visible()) Rect.Top += fMenuBar->BarHeight();
}

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect) {
  if (fMenuBar && fMenuBar->Visible()) fMenuBar->SetBounds(0, 0, ClientRect().Width(), fMenuBar->BarHeight());
  TWinControl::AlignControls(AControl, Rect);
}

void TCustomForm::SetBorderStyle(TBorderStyle v) {
  if (fBorderStyle == v) return;
  fBorderStyle = v;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons v) {
  if (fBorderIcons == v) return;
  fBorderIcons = v;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle v) {
  if (fFormStyle == v) return;
  fFormStyle = v;
  if (HandleAllocated()) SetWindowTopMost(Handle(), v == fsStayOnTop);
}

void TCustomForm::SetWindowState(TWindowState v) {
  if (fWindowState == v) return;
  fWindowState = v;
  if (HandleAllocated() && Showing())
    ShowWindow(Handle(), v == wsMinimized ? SW_SHOWMINIMIZED : v == wsMaximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (auto handler = fOnCloseQuery) handler(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (fModal) {
    fModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Release();
  }
}

void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE); }

void TCustomForm::ApplyPosition() {
  if (fPositioned) return;
  fPositioned = true;
  auto center = [this](const TRect& area) {
    SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(),
              Height());
  };
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  switch (fPosition) {
    case poScreenCenter:
    case poDesktopCenter:
      center(Screen ? Screen->WorkAreaRect() : TRect());
      break;
    case poMainFormCenter:
      if (main && main != this) center(main->BoundsRect());
      else if (Screen) center(Screen->WorkAreaRect());
      break;
    case poOwnerFormCenter: {
      auto* owner = dynamic_cast<TCustomForm*>(Owner());
      if (!owner) owner = main != this ? main : nullptr;
      if (owner) center(owner->BoundsRect());
      else if (Screen) center(Screen->WorkAreaRect());
      break;
    }
    default:
      break;
  }
}

void TCustomForm::ShowingChanged() {
  if (Showing()) {
    ApplyPosition();
    DoShow();
    if (!HandleAllocated()) return;
    ShowWindow(Handle(), fWindowState == wsMaximized   ? SW_SHOWMAXIMIZED
                         : fWindowState == wsMinimized ? SW_SHOWMINIMIZED
                                                       : SW_SHOW);
  } else {
    DoHide();
    if (!HandleAllocated()) return;
    const bool wasActive = GetActiveWindow() == Handle();
    ShowWindow(Handle(), SW_HIDE);
    if (wasActive && Screen) {
      // Activation goes to the form that was active before, as the window manager would choose.
      for (int i = Screen->FormCount() - 1; i >= 0; --i) {
        TCustomForm* f = Screen->Forms(i);
        if (f != this && f->HandleAllocated() && f->Showing() && IsWindowEnabled(f->Handle())) {
          SetActiveWindow(f->Handle());
          break;
        }
      }
    }
  }
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || fModal) throw EInvalidOperation("Cannot make a visible window modal");
  Application->ModalStarted();
  HWND previous = GetActiveWindow();
  // Every other form is disabled while this one runs, as the platform's task windows are.
  std::vector<HWND> disabled;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f != this && f->HandleAllocated() && IsWindowVisible(f->Handle()) && IsWindowEnabled(f->Handle())) {
      disabled.push_back(f->Handle());
      EnableWindow(f->Handle(), false);
    }
  }
  TWeakRef<TCustomForm> self(this);
  fModal = true;
  fModalResult = mrNone;
  gModalForms.push_back(this);
  auto cleanup = [&] {
    std::erase(gModalForms, this);
    for (HWND h : disabled)
      if (IsWindow(h)) EnableWindow(h, true);
    if (self) fModal = false;
    if (previous && IsWindow(previous) && IsWindowVisible(previous)) SetActiveWindow(previous);
    Application->ModalFinished();
  };
  TModalResult result = mrCancel;
  try {
    Show();
    DialogPresenter().ModalFormStarted(this);
    while (self) {
      if (QuitQueued() || Application->Terminated()) {
        fModalResult = mrCancel;
        break;
      }
      if (fModalResult != mrNone) {
        CloseModal();
        if (!self || fModalResult != mrNone) break;
      }
      Application->HandleMessage();
    }
    if (self) {
      result = fModalResult;
      if (HandleAllocated()) SendMessage(Handle(), CM_DEACTIVATE);
      Hide();
    }
  } catch (...) {
    if (self && Visible()) Hide();
    cleanup();
    throw;
  }
  cleanup();
  return result;
}

void TCustomForm::CloseModal() {
  TWinControl* const focused = fFocusedControl;
  TWinControl* const active = fActiveControl;
  try {
    // The focused control leaves first: an exit handler may still refuse.
    if (focused && focused != this && !SetFocusedControl(this)) {
      fModalResult = mrNone;
      return;
    }
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (action == caNone) {
      // The form stays: its controls keep the focus they had.
      fModalResult = mrNone;
      fFocusedControl = focused;
      fActiveControl = active;
    } else if (action == caFree) {
      Release();
    }
  } catch (...) {
    // Refused by an exception (a close query validating what a control
    // holds): the control that had the focus keeps it, unless the handler
    // moved it on before raising.
    fModalResult = mrNone;
    if (!fFocusedControl || fFocusedControl == this) {
      fFocusedControl = focused;
      fActiveControl = active;
    }
    Application->HandleException(this);
  }
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (fActiveControl == Control) return;
  if (Control && (Control == this || GetParentForm(Control) != this ||
                  (!ComponentState().Contains(csLoading) && !Control->CanFocus())))
    throw EInvalidOperation(kCannotFocus);
  fActiveControl = Control;
  if (!ComponentState().Contains(csLoading) && fActive) SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  TWinControl* target = fActiveControl ? fActiveControl : this;
  if (!target->HandleAllocated() && !Showing()) return;
  HWND h = target->Handle();
  if (GetFocus() != h) ::SetFocus(h);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  const bool wasActive = fActive;
  SetActiveControl(Control);
  if (!wasActive) SetFocus();
}

void TCustomForm::SetParent(TWinControl* AParent) {
  if (AParent != Parent() && (AParent == nullptr || Parent() == nullptr) && HandleAllocated()) DestroyHandle();
  TWinControl::SetParent(AParent);
}

void TCustomForm::SetFocus() {
  if (!fActive) {
    if (!Visible() || !Enabled()) throw EInvalidOperation(kCannotFocus);
    SetWindowFocus();
  }
}

bool TCustomForm::CanFocus() { return Visible() && Enabled(); }

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  const int count = ++fFocusCount;
  TWinControl* const oldFocused = fFocusedControl;
  // A control's exit or enter handling may free the form (a validation that
  // hands on messages, a release queued before it).
  const TWeakRef<TCustomForm> alive(this);
  fActiveControl = Control != this ? Control : nullptr;
  if (Screen) Screen->UpdateActiveControl(Control);
  try {
    if (fFocusedControl != Control) {
      while (fFocusedControl && !fFocusedControl->ContainsControl(Control)) {
        TWinControl* leaving = fFocusedControl;
        leaving->Perform(CM_EXIT);
        if (!alive || count != fFocusCount) return false;
        fFocusedControl = leaving->Parent();
        if (fFocusedControl == this) fFocusedControl = nullptr;
      }
      std::vector<TWinControl*> chain;
      for (TWinControl* c = Control; c && c != fFocusedControl && c != this; c = c->Parent()) chain.push_back(c);
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        fFocusedControl = *it;
        (*it)->Perform(CM_ENTER);
        if (!alive || count != fFocusCount) return false;
      }
      fFocusedControl = Control;
      // The buttons learn where the focus went (the active default look follows it).
      Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
      if (!alive || count != fFocusCount) return false;
    }
  } catch (...) {
    if (!alive) throw;
    // The move is vetoed: the focus goes back where it was, and the form names
    // the control that keeps it (a caller may have stored the target already,
    // and a handler may have moved the focus back on its own).
    fFocusedControl = oldFocused;
    fActiveControl = oldFocused;
    if (Screen) Screen->UpdateActiveControl(oldFocused);
    ReleaseCapture();
    if (oldFocused && oldFocused->HandleAllocated() && GetFocus() != oldFocused->Handle()) {
      ++fFocusCount;
      ::SetFocus(oldFocused->Handle());
    }
    throw;
  }
  return true;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Removing && fFocusedControl && Control->ContainsControl(fFocusedControl)) {
    fFocusedControl = Control->Parent();
    if (fFocusedControl == this) fFocusedControl = nullptr;
  }
  if (fActiveControl && Control->ContainsControl(fActiveControl)) fActiveControl = nullptr;
  // A focused control freed by one of its own handlers leaves the screen too.
  if (Removing && Screen && Screen->ActiveControl() && Control->ContainsControl(Screen->ActiveControl()))
    Screen->UpdateActiveControl(fFocusedControl);
}

void TCustomForm::SendCancelMode(TControl* Sender) {
  if (fActive && fActiveControl) fActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (auto handler = fOnShortCut) handler(Message, handled);
  return handled;
}

void TCustomForm::SetActive(bool v) {
  if (fActive == v) return;
  fActive = v;
  if (v) {
    if (Screen) Screen->SetActiveForm(this);
    if (!fActiveControl) {
      TWinControl* first = FindNextControl(nullptr, true, true, false);
      if (first) fActiveControl = first;
    }
    SetWindowFocus();
    Perform(CM_ACTIVATE);
  } else {
    Perform(CM_DEACTIVATE);
  }
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
      return;
    case CM_ACTIVATE:
      Activate();
      return;
    case CM_DEACTIVATE:
      Deactivate();
      return;
    case WM_CLOSE:
      Close();
      return;
    case WM_NEXTDLGCTL:
      // LParam set: WParam names the window to focus; else WParam 0 = next, 1 = previous.
      if (Message.LParam) {
        if (TWinControl* c = FindControl(reinterpret_cast<HWND>(Message.WParam)); c && c->CanFocus()) c->SetFocus();
      } else {
        SelectNext(fActiveControl, Message.WParam == 0, true);
      }
      return;
    case WM_DESTROY:
      // A recreated window is activated afresh.
      fActive = false;
      TWinControl::Dispatch(Message);
      return;
    case CM_RELEASE:
      BeforeDestruction();
      delete this;
      return;
    case CM_SHOWINGCHANGED:
      ShowingChanged();
      return;
    case WM_PAINT:
      SetControlState(ControlState() + TControlState{csCustomPaint});
      try {
        TWinControl::Dispatch(Message);
      } catch (...) {
        SetControlState(ControlState() - TControlState{csCustomPaint});
        throw;
      }
      SetControlState(ControlState() - TControlState{csCustomPaint});
      return;
    case CM_DIALOGKEY:
      if (GetKeyState(VK_MENU) >= 0) {
        switch (static_cast<Word>(Message.WParam)) {
          case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
              SelectNext(fActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
              Message.Result = 1;
              return;
            }
            break;
          case VK_LEFT:
          case VK_RIGHT:
          case VK_UP:
          case VK_DOWN:
            if (fActiveControl && fActiveControl->Parent()) {
              fActiveControl->Parent()->SelectNext(fActiveControl,
                                                   Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
              Message.Result = 1;
            }
            return;
          default:
            break;
        }
      }
      TWinControl::Dispatch(Message);
      return;
    default:
      TWinControl::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------
// THintWindow
// ---------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(Application ? Application->HintColor() : clInfoBk);
  if (Screen) Font()->Assign(Screen->HintFont());
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT;
  Params.WindowClassStyle |= CS_SAVEBITS;
  Params.WndParent = Application ? Application->Handle() : nullptr;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
  SetText(AHint);
  if (!ParentWindow() && Application) SetParentWindow(Application->Handle());
  HandleNeeded();
  SetTopLevelKind(Handle(), TTopLevelKind::Hint);
  SetWindowMouseTransparent(Handle(), true);
  SetWindowPos(Handle(), HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const String& AHint, void*) { ActivateHint(Rect, AHint); }

TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint, void*) {
  TRect r(0, 0, MaxWidth, 0);
  HDC dc = GetDC(nullptr);
  const int saved = SaveDC(dc);
  SelectObject(dc, Font()->Handle());
  DrawText(dc, AHint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  RestoreDC(dc, saved);
  ReleaseDC(nullptr, dc);
  // The border's pixel on each side, and two pixels around the text inside it.
  r.Right += 6;
  r.Bottom += 6;
  return r;
}

void THintWindow::ReleaseHandle() {
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

bool THintWindow::IsHintShowing() { return HandleAllocated() && IsWindowVisible(Handle()); }

void THintWindow::Paint() {
  TRect r = ClientRect();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(r);
  r.Left += 2;
  r.Top += 2;
  Canvas()->Font()->Assign(Font());
  Canvas()->Font()->SetColor(clInfoText);
  Canvas()->Brush()->SetStyle(bsClear);
  DrawText(Canvas()->Handle(), Text(), r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

void THintWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// TApplication
// ---------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  fTitle = ExtractFileName(ParamStr0());
  fHandle = AllocateHWnd(TWndMethod(this, &TApplication::WndProc));
  SetDispatchExceptionHandler([](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  });
  SetMessageProcessor([](TMsg& msg) {
    if (!Application) {
      TranslateMessage(msg);
      DispatchMessage(msg);
      return;
    }
    if (!Application->IsHintMsg(msg) && !Application->IsKeyMsg(msg)) {
      TranslateMessage(msg);
      DispatchMessage(msg);
    }
  });
}

TApplication::~TApplication() {
  StopHintTimer();
  // Forms are told of their end while they are whole.
  for (int i = ComponentCount() - 1; i >= 0; --i)
    if (auto* f = dynamic_cast<TCustomForm*>(Components(i))) f->BeforeDestruction();
  DestroyComponents();
  fHintWindow = nullptr;
  SetMessageProcessor(nullptr);
  SetDispatchExceptionHandler(nullptr);
  DeallocateHWnd(fHandle);
}

void TApplication::FormCreated(TCustomForm* Form) {
  if (!fMainForm) fMainForm = Form;
  Form->AfterConstruction();
}

void TApplication::Run() {
  gRunning = true;
  if (fMainForm) fMainForm->SetVisible(true);
  while (!fTerminated) {
    try {
      HandleMessage();
    } catch (...) {
      HandleException(this);
    }
  }
  gRunning = false;
}

void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::ProcessMessage(TMsg& Msg) {
  if (!PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    if (gRunning && fLoopDepth == 0 && gModalForms.empty()) {
      fTerminated = true;
    } else {
      // A loop inside the main one ends and hands the quit on outwards.
      PostQuitMessage(static_cast<int>(Msg.wParam));
    }
    return true;
  }
  if (!IsHintMsg(Msg) && !IsKeyMsg(Msg)) {
    TranslateMessage(Msg);
    DispatchMessage(Msg);
  }
  return true;
}

void TApplication::ProcessMessages() {
  ++fLoopDepth;
  try {
    ProcessQtEvents();
    TMsg msg;
    std::vector<HWND> painted;
    while (!QuitQueued()) {
      if (!PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE)) break;
      if (msg.message == WM_PAINT) {
        if (std::find(painted.begin(), painted.end(), msg.hwnd) != painted.end()) break;
        painted.push_back(msg.hwnd);
      }
      if (!ProcessMessage(msg)) break;
    }
    DoMouseIdle();
  } catch (...) {
    --fLoopDepth;
    throw;
  }
  --fLoopDepth;
}

void TApplication::HandleMessage() {
  TMsg msg;
  ProcessQtEvents();
  if (!ProcessMessage(msg)) Idle(msg);
}

void TApplication::Idle(const TMsg&) {
  DoMouseIdle();
  FreeDeviceContexts();
  bool done = true;
  if (auto handler = fOnIdle) handler(this, done);
  if (!done) return;
  bool wait = true;
  if (!gModalForms.empty()) wait = DialogPresenter().ModalIdle(gModalForms.back());
  if (wait) WaitMessage();
}

void TApplication::DoMouseIdle() {
  TPoint p;
  GetCursorPos(p);
  TControl* target = FindDragTarget(p, true);
  TControl* capture = GetCaptureControl();
  if (capture && target != capture) target = nullptr;
  if (target != fMouseControl) {
    TControl* old = fMouseControl;
    fMouseControl = target;
    if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
    if (fMouseControl) fMouseControl->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(fMouseControl));
  }
}

bool TApplication::IsKeyMsg(TMsg& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  if (CurrentDragObject() && Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE) {
    CancelDrag();
    return true;
  }
  HWND wnd = GetCapture();
  if (!wnd) {
    wnd = Msg.hwnd;
    while (wnd && !FindControl(wnd)) wnd = GetParent(wnd);
    if (!wnd) wnd = Msg.hwnd;
  }
  return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::IsHintMsg(const TMsg& Msg) {
  if (fHintWindow && fHintWindow->IsHintShowing()) {
    const UINT m = Msg.message;
    if ((m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN ||
        m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN || m == WM_ACTIVATE || m == WM_MOUSEWHEEL)
      CancelHint();
  }
  return false;
}

void TApplication::HandleExceptionLater(TObject* Sender) {
  std::exception_ptr e = std::current_exception();
  if (!e) return;
  fDeferredErrors.push_back(TDeferredError{e, TWeakRef<TObject>(Sender)});
  if (fDeferredErrors.size() == 1) PostMessage(fHandle, kShowDeferredErrors);
}

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr e = std::current_exception();
  if (!e) return;
  if (PaintingForQt()) {
    // No message box inside a paint event: the error is shown once the paint is over.
    HandleExceptionLater(Sender);
    return;
  }
  try {
    std::rethrow_exception(e);
  } catch (const EAbort&) {
  } catch (const Exception& ex) {
    if (auto handler = fOnException) handler(Sender, ex);
    else ShowException(ex);
  } catch (const std::exception& ex) {
    Exception wrapped(ex.what());
    if (auto handler = fOnException) handler(Sender, wrapped);
    else ShowException(wrapped);
  } catch (...) {
    Exception wrapped("Unknown exception");
    if (auto handler = fOnException) handler(Sender, wrapped);
    else ShowException(wrapped);
  }
}

void TApplication::ShowException(const Exception& E) {
  String msg = E.Message();
  if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.') msg += '.';
  MessageBox(msg, fTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const String& Text, const String& Caption, int Flags) {
  ModalStarted();
  int result = 0;
  try {
    result = DialogPresenter().MessageBox(Text, Caption, static_cast<UINT>(Flags));
  } catch (...) {
    ModalFinished();
    throw;
  }
  ModalFinished();
  return result;
}

bool TApplication::Active() const { return IsAppActive(); }

String TApplication::ExeName() const { return ParamStr0(); }

// A modal window takes the mouse: a mode that holds it (a press, a drag) is
// cancelled first, as the system does when a dialog or a message box comes
// up, so that an error shown in the middle of a press leaves nothing captured.
void TApplication::ModalStarted() {
  ++fModalLevel;
  CancelHint();
  if (HWND cap = GetCapture()) {
    SendMessage(cap, WM_CANCELMODE);
    ReleaseCapture();
  }
}

void TApplication::ModalFinished() { --fModalLevel; }

void TApplication::SetShowHint(bool v) {
  if (fShowHint == v) return;
  fShowHint = v;
  if (!v) CancelHint();
}

void TApplication::SetHint(const String& v) {
  if (fHint == v) return;
  fHint = v;
  if (auto handler = fOnHint) handler(this);
}

void TApplication::StartHintTimer(int Value, int Kind) {
  StopHintTimer();
  fHintTimerKind = Kind;
  SetTimer(fHandle, kHintTimerId, static_cast<UINT>(std::max(1, Value)));
}

void TApplication::StopHintTimer() {
  if (fHintTimerKind) {
    KillTimer(fHandle, kHintTimerId);
    fHintTimerKind = 0;
  }
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  if (!fShowHint || !Control) return;
  TPoint p = Control->ClientToScreen(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
  TControl* c = FindDragTarget(p, true);
  // The control whose hint applies: the nearest one that shows hints and has a text.
  while (c && (c->Hint().empty() || !c->ShowHint())) c = c->Parent();
  if (!c) {
    CancelHint();
    return;
  }
  TPoint local = c->ScreenToClient(p);
  if (c != fHintControl || !fHintCursorRect.Contains(local)) {
    const int pause = fHintShown ? fHintShortPause : fHintPause;
    HideHint();
    fHintControl = c;
    fHintCursorRect = c->ClientRect();
    StartHintTimer(pause, kHintShow);
  }
}

void TApplication::HintTimerExpired() {
  const int kind = fHintTimerKind;
  StopHintTimer();
  if (kind == kHintShow && fHintControl) {
    TPoint p;
    GetCursorPos(p);
    ActivateHint(p);
  } else if (kind == kHintHide) {
    HideHint();
  }
}

void TApplication::ActivateHint(TPoint CursorPos) {
  if (!fHintControl || !fShowHint) return;
  THintInfo info;
  info.HintControl = fHintControl;
  info.HintPos = TPoint(CursorPos.X, CursorPos.Y + 16);
  info.HintMaxWidth = Screen ? Screen->Width() : 1024;
  info.HintColor = fHintColor;
  info.CursorRect = fHintControl->ClientRect();
  info.CursorPos = fHintControl->ScreenToClient(CursorPos);
  info.HideTimeout = fHintHidePause;
  info.HintStr = GetShortHint(fHintControl->Hint());
  bool canShow = fHintControl->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow && fOnShowHint) fOnShowHint(info.HintStr, canShow, info);
  fHintCursorRect = info.CursorRect;
  if (!canShow || info.HintStr.empty()) {
    HideHint();
    return;
  }
  if (!fHintWindow) {
    fHintWindow = new THintWindow(this);
    fHintWindow->SetName("HintWindow");
  }
  fHintWindow->SetColor(info.HintColor);
  TRect r = fHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, nullptr);
  OffsetRect(r, info.HintPos.X, info.HintPos.Y);
  if (Screen) {
    TRect work = Screen->MonitorWorkAreaFromPoint(info.HintPos);
    if (r.Right > work.Right) OffsetRect(r, work.Right - r.Right, 0);
    if (r.Left < work.Left) OffsetRect(r, work.Left - r.Left, 0);
    if (r.Bottom > work.Bottom) OffsetRect(r, 0, CursorPos.Y - r.Height() - r.Top);
  }
  fHintWindow->ActivateHint(r, info.HintStr);
  fHintShown = true;
  fHintActive = true;
  if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, kHintHide);
}

void TApplication::HideHint() {
  if (fHintWindow) fHintWindow->ReleaseHandle();
  fHintActive = false;
}

bool TApplication::HelpContext(NativeInt Context) {
  if (!fOnHelp) return false;
  bool callHelp = true;
  return fOnHelp(HELP_CONTEXT, Context, callHelp);
}

void TApplication::CancelHint() {
  StopHintTimer();
  HideHint();
  fHintControl = nullptr;
  fHintShown = false;
}

void TApplication::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == kHintTimerId) HintTimerExpired();
      return;
    case kShowDeferredErrors: {
      std::vector<TDeferredError> errors = std::move(fDeferredErrors);
      fDeferredErrors.clear();
      for (auto& d : errors) {
        try {
          std::rethrow_exception(d.Error);
        } catch (...) {
          HandleException(d.Sender.Get());
        }
      }
      return;
    }
    case WM_WININICHANGE:
      if (fUpdateFormatSettings) SetFormatSettings(FormatSettingsFromLocale());
      return;
    case WM_ACTIVATEAPP:
      if (Message.WParam) {
        if (auto handler = fOnActivate) handler(this);
      } else {
        CancelHint();
        if (auto handler = fOnDeactivate) handler(this);
      }
      return;
    default:
      Message.Result = DefWindowProc(fHandle, Message.Msg, Message.WParam, Message.LParam);
  }
}

// ---------------------------------------------------------------------------
// TScreen
// ---------------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner),
      fHintFont(std::make_unique<TFont>()),
      fIconFont(std::make_unique<TFont>()),
      fMenuFont(std::make_unique<TFont>()) {
  fHintFont->SetName("Tahoma");
  fIconFont->SetName("Tahoma");
  fMenuFont->SetName("Tahoma");
  struct TStd {
    int id;
    NativeInt idc;
  };
  const TStd standard[] = {
      {crDefault, IDC_ARROW},    {crArrow, IDC_ARROW},     {crCross, IDC_CROSS},       {crIBeam, IDC_IBEAM},
      {crSizeNESW, IDC_SIZENESW}, {crSizeNS, IDC_SIZENS},   {crSizeNWSE, IDC_SIZENWSE}, {crSizeWE, IDC_SIZEWE},
      {crUpArrow, IDC_UPARROW},  {crHourGlass, IDC_WAIT},  {crNo, IDC_NO},             {crAppStart, IDC_APPSTARTING},
      {crHelp, IDC_HELP},        {crHandPoint, IDC_HAND},  {crSizeAll, IDC_SIZEALL},
  };
  for (const auto& s : standard) fCursors[s.id] = LoadCursor(s.idc);
  fCursors[crNone] = nullptr;
  if (GuiRuntimeReady()) {
    // The platform's own shapes, drawn by Qt's cursor set.
    fCursors[crDrag] = RegisterCustomCursor(QCursor(Qt::DragMoveCursor));
    fCursors[crNoDrop] = RegisterCustomCursor(QCursor(Qt::ForbiddenCursor));
    fCursors[crMultiDrag] = RegisterCustomCursor(QCursor(Qt::DragCopyCursor));
    fCursors[crHSplit] = RegisterCustomCursor(QCursor(Qt::SplitHCursor));
    fCursors[crVSplit] = RegisterCustomCursor(QCursor(Qt::SplitVCursor));
    fCursors[crSQLWait] = RegisterCustomCursor(QCursor(Qt::BusyCursor));
  }
}

TScreen::~TScreen() = default;

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
TRect TScreen::WorkAreaRect() const { return GetDesktopWorkArea(); }
TRect TScreen::MonitorWorkAreaFromPoint(TPoint P) const { return MonitorFromPoint(P).WorkArea; }

HCURSOR TScreen::Cursors(int Index) const {
  auto it = fCursors.find(Index);
  if (it != fCursors.end()) return it->second;
  return fCursors.at(crDefault);
}

void TScreen::SetCursors(int Index, HCURSOR Handle) {
  if (Index == crDefault && !Handle) Handle = LoadCursor(IDC_ARROW);
  if (Handle)
    fCursors[Index] = Handle;
  else
    fCursors.erase(Index);
}

void TScreen::SetCursor(TCursor v) {
  if (fCursor == v) return;
  fCursor = v;
  if (v != crDefault) {
    ::SetCursor(Cursors(v));
    return;
  }
  // Each window under the mouse picks its own cursor again.
  if (HWND w = GetMouseWindow()) {
    LRESULT hit = SendMessage(w, WM_NCHITTEST, 0, PointToLParam(TMouse().CursorPos()));
    SendMessage(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(static_cast<Word>(hit), WM_MOUSEMOVE));
  } else {
    ::SetCursor(Cursors(crDefault));
  }
}

TStrings* TScreen::Fonts() {
  if (!fFonts) {
    auto list = std::make_unique<TStringList>();
    list->SetSorted(true);
    if (GuiRuntimeReady())
      for (const QString& f : QFontDatabase::families()) list->Add(f.toStdString());
    fFonts = std::move(list);
  }
  return fFonts.get();
}

void TScreen::AddForm(TCustomForm* Form) { fForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  std::erase(fForms, Form);
  if (fActiveForm == Form) fActiveForm = nullptr;
  if (fActiveControl && GetParentForm(fActiveControl) == Form) fActiveControl = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  if (fActiveForm == Form) return;
  fActiveForm = Form;
  // The active form moves to the end so that activation falls back in order.
  std::erase(fForms, Form);
  fForms.push_back(Form);
  if (auto handler = fOnActiveFormChange) handler(this);
}

void TScreen::UpdateActiveControl(TWinControl* Control) {
  if (fActiveControl == Control) return;
  fActiveControl = Control;
  if (auto handler = fOnActiveControlChange) handler(this);
}

// ---------------------------------------------------------------------------
// Unit start-up
// ---------------------------------------------------------------------------

namespace {

// An exception that leaves the main block ends the program here rather than in
// an abort: its message goes to standard error and, as the application shows
// errors, to the user (EAbort stays silent); the program then ends with status 1.
[[noreturn]] void EndOnEscapedException() {
  const std::exception_ptr escaped = std::current_exception();
  if (!escaped) std::abort();  // ended for another reason than an exception
  String message = "An unknown exception ended the program";
  bool silent = false;
  try {
    std::rethrow_exception(escaped);
  } catch (const EAbort&) {
    silent = true;
  } catch (const Exception& e) {
    message = e.Message();
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  if (!silent) {
    std::fprintf(stderr, "%s: %s\n", ExtractFileName(ParamStr0()).c_str(), message.c_str());
    std::fflush(stderr);
    try {
      if (Application && GuiRuntimeReady()) Application->ShowException(Exception(message));
    } catch (...) {
      // nothing more can be told
    }
  }
  std::exit(1);
}

}  // namespace

void FormsInitialization(int& argc, char** argv) {
  std::set_terminate(EndOnEscapedException);
  InitGuiRuntime(argc, argv);
  if (!Mouse) Mouse = new TMouse();
  if (!Screen) Screen = new TScreen(nullptr);
  if (!Application) Application = new TApplication(nullptr);
}

void FormsFinalization() {
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  delete Mouse;
  Mouse = nullptr;
}

// ---------------------------------------------------------------------------
// Scrolling controls
// ---------------------------------------------------------------------------

// The extent of the visible children in unscrolled coordinates.
TPoint TScrollingWinControl::Extent() {
  TPoint e;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    e.X = std::max(e.X, c->Left() + c->Width() + fPos.X);
    e.Y = std::max(e.Y, c->Top() + c->Height() + fPos.Y);
  }
  return e;
}

int TScrollingWinControl::MaxPosition(int Bar) {
  const TPoint e = Extent();
  const TRect r = ClientRect();
  return std::max(0, Bar == SB_HORZ ? e.X - r.Width() : e.Y - r.Height());
}

void TScrollingWinControl::UpdateScrollBars() {
  if (fUpdating || !HandleAllocated()) return;
  fUpdating = true;
  try {
    // A bar that appears narrows the client area and may call for the other
    // one, so the ranges are set until the client area stays as it is.
    for (int pass = 0; pass < 3; ++pass) {
      const TRect before = ClientRect();
      const TPoint e = Extent();
      for (int bar : {SB_HORZ, SB_VERT}) {
        TScrollInfo si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMin = 0;
        si.nMax = std::max(0, (bar == SB_HORZ ? e.X : e.Y) - 1);
        si.nPage = UINT(std::max(0, bar == SB_HORZ ? before.Width() : before.Height()));
        SetScrollInfo(Handle(), bar, si, true);
      }
      if (ClientRect() == before) break;
    }
  } catch (...) {
    fUpdating = false;
    throw;
  }
  fUpdating = false;
  // A grown client area or a shrunk extent leaves less to scroll.
  if (fPos.X > MaxPosition(SB_HORZ)) ScrollTo(SB_HORZ, fPos.X);
  if (fPos.Y > MaxPosition(SB_VERT)) ScrollTo(SB_VERT, fPos.Y);
}

void TScrollingWinControl::ScrollTo(int Bar, int Position) {
  if (Bar != SB_HORZ && Bar != SB_VERT) return;
  const int pos = std::clamp(Position, 0, MaxPosition(Bar));
  int& current = Bar == SB_HORZ ? fPos.X : fPos.Y;
  const int delta = current - pos;
  if (HandleAllocated()) SetScrollPos(Handle(), Bar, pos, true);
  if (delta == 0) return;
  // The children move while the position is in between: no range updates then.
  const bool wasUpdating = std::exchange(fUpdating, true);
  try {
    if (Bar == SB_HORZ) ScrollBy(delta, 0); else ScrollBy(0, delta);
  } catch (...) {
    fUpdating = wasUpdating;
    throw;
  }
  current = pos;
  fUpdating = wasUpdating;
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  UpdateScrollBars();
}

void TScrollingWinControl::CreateHandleDone() {
  TWinControl::CreateHandleDone();
  UpdateScrollBars();
}

void TScrollingWinControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) {
    const int bar = Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
    const TRect r = ClientRect();
    const int page = std::max(1, bar == SB_HORZ ? r.Width() : r.Height());
    const int line = std::max(1, page / 10);
    const int pos = bar == SB_HORZ ? fPos.X : fPos.Y;
    switch (LOWORD(Message.WParam)) {
      case SB_LINEUP: ScrollTo(bar, pos - line); break;
      case SB_LINEDOWN: ScrollTo(bar, pos + line); break;
      case SB_PAGEUP: ScrollTo(bar, pos - page); break;
      case SB_PAGEDOWN: ScrollTo(bar, pos + page); break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: ScrollTo(bar, HIWORD(Message.WParam)); break;
      case SB_TOP: ScrollTo(bar, 0); break;
      case SB_BOTTOM: ScrollTo(bar, MaxPosition(bar)); break;
      default: break;
    }
    Message.Result = 0;
    return;
  }
  TWinControl::WndProc(Message);
  if (Message.Msg == WM_SIZE) UpdateScrollBars();
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetBounds(Left(), Top(), 185, 41);
}
