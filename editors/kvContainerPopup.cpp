// The editors' popup window, the list of open popups, the three thread hooks
// that close popups when the user clicks or activates elsewhere or the owner
// goes out of sight, the one-message swallowing of a window and the window
// tests the hooks and the hot tracking share.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "editors/kvContainer.h"
#include "editors/kvContainer_p.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/SysServices.h"

TkvCustomPopupWindow* TkvCustomPopupWindowMeta::Create(TControl* APopupOwner) const {
  if (!fCreate) throw EAbstractError(String("Abstract error: ") + ClassName());
  return fCreate(APopupOwner);
}

IMPLEMENT_CLASS(TkvCustomPopupWindow)

namespace {

// Popups in the order they were shown; null before start-up and after shutdown.
std::vector<TkvCustomPopupWindow*>* gOpenPopups = nullptr;
HHOOK gCallWndProcHook = nullptr, gGetMessageHook = nullptr, gMouseHook = nullptr;
bool gClosingByClick = false;
// The procedure each window had before its pending swallow.
std::map<HWND, WNDPROC> gSwallowedProcs;
// Nested popups point at one another through their owners' forms; deeper is a ring.
constexpr int kMaxPopupNesting = 32;

bool IsOpen(const TkvCustomPopupWindow* APopup) {
  return gOpenPopups && std::find(gOpenPopups->begin(), gOpenPopups->end(), APopup) != gOpenPopups->end();
}

// The popup's place in the open list; -1 when it is not open.
Integer OpenPlace(const TkvCustomPopupWindow* APopup) {
  if (!gOpenPopups) return -1;
  const auto it = std::find(gOpenPopups->begin(), gOpenPopups->end(), APopup);
  return it == gOpenPopups->end() ? -1 : static_cast<Integer>(it - gOpenPopups->begin());
}

void RemoveOpen(const TkvCustomPopupWindow* APopup) {
  if (gOpenPopups) std::erase(*gOpenPopups, APopup);
}

HWND WindowOf(TControl* AControl) {
  auto* windowed = dynamic_cast<TWinControl*>(AControl);
  return windowed && windowed->HandleAllocated() ? windowed->Handle() : nullptr;
}

// The window a control is shown in: its own, or its parent's for a graphic control.
HWND ShownWindowOf(TControl* AControl) {
  if (!AControl) return nullptr;
  if (HWND own = WindowOf(AControl)) return own;
  return AControl->IsWindowed() ? nullptr : WindowOf(AControl->Parent());
}

HWND FormWindowOf(TControl* AControl) {
  TCustomForm* form = AControl ? GetParentForm(AControl) : nullptr;
  return form && form->HandleAllocated() ? form->Handle() : nullptr;
}

bool IsBeingDestroyed(const TComponent* AComponent) {
  return AComponent && AComponent->ComponentState().Contains(csDestroying);
}

bool IsWindowInPopupAt(TControl* AControl, HWND AWnd, int ADepth);

bool IsInsideControlAt(TControl* AControl, HWND AWnd, int ADepth) {
  if (!AControl || !AWnd) return false;
  const HWND own = WindowOf(AControl);
  if (own == AWnd) return false;
  return IsChildWindowOfControl(AControl, AWnd) || IsWindowInPopupAt(AControl, AWnd, ADepth);
}

bool IsControlWindowAt(TControl* AControl, HWND AWnd, bool AIncludeChildren, int ADepth) {
  if (!AControl) return false;
  if (AWnd && WindowOf(AControl) == AWnd) return true;
  return AIncludeChildren && IsInsideControlAt(AControl, AWnd, ADepth);
}

bool IsWindowInPopupAt(TControl* AControl, HWND AWnd, int ADepth) {
  if (!AControl || ADepth > kMaxPopupNesting) return false;
  if (auto* windowed = dynamic_cast<TWinControl*>(AControl))
    for (int i = 0; i < windowed->ControlCount(); ++i)
      if (auto* child = dynamic_cast<TWinControl*>(windowed->Controls(i)))
        if (IsControlWindowAt(child, AWnd, true, ADepth + 1)) return true;
  if (!gOpenPopups) return false;
  const std::vector<TkvCustomPopupWindow*> open = *gOpenPopups;
  if (dynamic_cast<TkvCustomPopupWindow*>(AControl))
    for (TkvCustomPopupWindow* p : open)
      if (p != AControl && p->PopupOwner() && GetParentForm(p->PopupOwner()) == AControl &&
          IsControlWindowAt(p, AWnd, true, ADepth + 1))
        return true;
  for (TkvCustomPopupWindow* p : open)
    if (p != AControl && p->PopupOwner() == AControl && IsControlWindowAt(p, AWnd, true, ADepth + 1)) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// The hooks
// ---------------------------------------------------------------------------

// Walks the open popups from the first and starts again after each closing,
// as a close handler may open or close others. A popup is closed at most once
// per walk, and the walk ends when a pass closes nothing, so a close handler
// that opens popups again cannot keep it going.
class TkvPopupHooks {
 public:
  enum TStep { sNext, sClosed, sStop };

  template <class F>
  static void Walk(F AStep) {
    std::set<TkvCustomPopupWindow*> closed;
    for (bool again = true; again && gOpenPopups;) {
      again = false;
      const std::vector<TkvCustomPopupWindow*> open = *gOpenPopups;
      for (TkvCustomPopupWindow* p : open) {
        if (!IsOpen(p) || closed.contains(p) || IsBeingDestroyed(p)) continue;
        const TStep step = AStep(p);
        if (step == sStop) return;
        if (step == sClosed) {
          closed.insert(p);
          again = true;
          break;
        }
      }
    }
  }

  static LRESULT CallWndProc(int ACode, WPARAM AWParam, LPARAM ALParam) {
    if (ACode == HC_ACTION && gOpenPopups && !gOpenPopups->empty()) {
      const TCWPStruct& cwp = *reinterpret_cast<const TCWPStruct*>(ALParam);
      switch (cwp.message) {
        case WM_NCACTIVATE: NCActivate(cwp); break;
        case WM_ACTIVATEAPP: ActivateApp(cwp); break;
        case WM_DESTROY: Destroy(cwp); break;
        case WM_CLOSE: Close(cwp); break;
        case WM_SHOWWINDOW: ShowWindowMsg(cwp); break;
        case WM_WINDOWPOSCHANGED: WindowPosChanged(cwp); break;
        default: break;
      }
    }
    return CallNextHookEx(gCallWndProcHook, ACode, AWParam, ALParam);
  }

  static LRESULT GetMsg(int ACode, WPARAM AWParam, LPARAM ALParam) {
    if (ACode == HC_ACTION && AWParam == PM_REMOVE && gOpenPopups && !gOpenPopups->empty()) {
      TMsg& msg = *reinterpret_cast<TMsg*>(ALParam);
      if (msg.message == WM_SYSKEYDOWN) {
        TkvCustomPopupWindow* last = gOpenPopups->back();
        if (!(last->fFocusCapture && last->fModalMode) && !last->IsSysKeyAccepted(static_cast<Word>(msg.wParam)))
          msg.message = WM_NULL;
      }
    }
    return CallNextHookEx(gGetMessageHook, ACode, AWParam, ALParam);
  }

  static LRESULT Mouse(int ACode, WPARAM AWParam, LPARAM ALParam) {
    if (ACode == HC_ACTION && gOpenPopups && !gOpenPopups->empty() && IsButtonPress(static_cast<UINT>(AWParam))) {
      const TMouseHookStruct& mh = *reinterpret_cast<const TMouseHookStruct*>(ALParam);
      if (ClickOutside(static_cast<UINT>(AWParam), mh)) return 1;
    }
    return CallNextHookEx(gMouseHook, ACode, AWParam, ALParam);
  }

 private:
  static bool IsButtonPress(UINT AMsg) {
    switch (AMsg) {
      case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
      case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
        return true;
      default: return false;
    }
  }

  // The owner form's caption stays active while its popup has the focus.
  static void NCActivate(const TCWPStruct& cwp) {
    if (cwp.wParam != 0) return;
    if (gClosingByClick) {
      SwallowNextWindowMessage(cwp.hwnd);
      return;
    }
    for (TkvCustomPopupWindow* p : *gOpenPopups)
      if (!IsBeingDestroyed(p) && FormWindowOf(p->fPopupOwner) == cwp.hwnd) {
        SwallowNextWindowMessage(cwp.hwnd);
        return;
      }
  }

  static void ActivateApp(const TCWPStruct& cwp) {
    if (cwp.wParam != 0) return;
    std::set<TkvCustomPopupWindow*> told;
    Walk([&](TkvCustomPopupWindow* p) {
      if (told.insert(p).second)
        if (HWND form = FormWindowOf(p->fPopupOwner)) PostMessage(form, WM_NCACTIVATE, 0, 0);
      if ((p->fFocusCapture && p->Active()) || (p->HandleAllocated() && !IsWindowEnabled(p->Handle())))
        return sNext;
      TWeakRef<TControl> owner(p->fPopupOwner);
      p->ClosePopup();
      if (auto* container = dynamic_cast<TkvContainer*>(owner.Get())) container->FocusChanged();
      return sClosed;
    });
  }

  // The form of a popup being destroyed is closed as a popup: no user close
  // handlers run on a half-destroyed form.
  static void Destroy(const TCWPStruct& cwp) {
    for (TkvCustomPopupWindow* p : std::vector<TkvCustomPopupWindow*>(*gOpenPopups))
      if (IsOpen(p) && p->HandleAllocated() && p->Handle() == cwp.hwnd) {
        p->ClosePopup();
        return;
      }
  }

  static void Close(const TCWPStruct& cwp) {
    for (TkvCustomPopupWindow* p : std::vector<TkvCustomPopupWindow*>(*gOpenPopups)) {
      if (!IsOpen(p) || IsBeingDestroyed(p)) continue;
      if (p->HandleAllocated() && p->Handle() == cwp.hwnd) {
        TWeakRef<TkvCustomPopupWindow> alive(p);
        TWeakRef<TControl> owner(p->fPopupOwner);
        if (p->CloseQuery() && alive) p->ClosePopup();
        if (alive && !IsOpen(p) && p->fFocusCapture && owner && !IsBeingDestroyed(owner.Get()))
          if (HWND top = GetTopLevelWindowOf(ShownWindowOf(owner.Get()))) SendMessage(top, WM_CLOSE, 0, 0);
        return;
      }
      if (p->fFocusCapture) continue;
      if (IsBeingDestroyed(p->fPopupOwner)) continue;
      const HWND form = FormWindowOf(p->fPopupOwner);
      if (!form || form == cwp.hwnd) p->ClosePopup();
      return;
    }
  }

  // Hiding an owner closes its popup and every popup opened after it, the last first.
  static void ShowWindowMsg(const TCWPStruct& cwp) {
    if (cwp.wParam != 0) return;
    const std::vector<TkvCustomPopupWindow*> open = *gOpenPopups;
    for (size_t i = open.size(); i-- > 0;) {
      TkvCustomPopupWindow* p = open[i];
      if (IsBeingDestroyed(p)) continue;
      const HWND owner = ShownWindowOf(p->fPopupOwner);
      if (!owner || owner != cwp.hwnd) continue;
      for (size_t k = open.size(); k-- > i;)
        if (IsOpen(open[k])) open[k]->ClosePopup();
      return;
    }
  }

  static void WindowPosChanged(const TCWPStruct& cwp) {
    Walk([&](TkvCustomPopupWindow* p) {
      const HWND owner = ShownWindowOf(p->fPopupOwner);
      if (!p->HandleAllocated() || !owner || owner != cwp.hwnd || IsControlVisibleOnScreen(p->fPopupOwner))
        return sNext;
      p->ClosePopup();
      return sClosed;
    });
  }

  static bool ClickOutside(UINT AMsg, const TMouseHookStruct& mh) {
    bool swallow = false;
    Walk([&](TkvCustomPopupWindow* p) {
      if (p->fFocusCapture && !p->Active()) return sNext;
      if (IsControlWindow(p, mh.hwnd, true)) return sNext;
      TControl* owner = p->fPopupOwner;
      TCustomForm* ownerForm = owner ? GetParentForm(owner) : nullptr;
      auto* popupForm = dynamic_cast<TkvCustomPopupWindow*>(ownerForm);
      if (IsWindowInOwnerForm(owner, mh.hwnd) || (popupForm && !IsOpen(popupForm))) {
        TRect ownerBounds;
        p->GetOwnerScreenBounds(ownerBounds);
        const bool onOwner = IsControlWindow(owner, mh.hwnd, true) ||
                             (owner && !owner->IsWindowed() && ShownWindowOf(owner) == mh.hwnd);
        const bool ownerClick = onOwner && (AMsg == WM_LBUTTONDOWN || AMsg == WM_LBUTTONDBLCLK) &&
                                ownerBounds.Contains(mh.pt);
        if (ownerClick) {
          TMessage m{AMsg, 0, PointToLParam(mh.pt), 0};
          p->CanCloseOnClick(m, KeyboardStateToShiftState(), mh.pt.X, mh.pt.Y);
        }
        TWeakRef<TControl> ownerRef(owner);
        {
          TkvFlagScope byClick(gClosingByClick);
          TWeakRef<TkvCustomPopupWindow> alive(p);
          p->fExternalClosing = true;
          try {
            p->ClosePopup();
          } catch (...) {
            if (alive) p->fExternalClosing = false;
            throw;
          }
          if (alive) p->fExternalClosing = false;
        }
        if (ownerClick && (!ownerRef || IsBeingDestroyed(ownerRef.Get()) || !ownerRef->Visible())) swallow = true;
        return sClosed;
      }
      // Multiple-document forms: a click on the frame, its client or another child form.
      if (ownerForm && ownerForm->FormStyle() == fsMDIChild) {
        TCustomForm* targetForm = nullptr;
        TFormStyle targetStyle = fsNormal;
        if (GetFormOfWindow(FindMDIChildOrTopWindow(mh.hwnd), targetForm, targetStyle) && targetForm != ownerForm &&
            (targetStyle == fsMDIChild || targetStyle == fsMDIForm)) {
          p->ClosePopup();
          return sClosed;
        }
      }
      return sNext;
    });
    return swallow;
  }
};

// ---------------------------------------------------------------------------
// Free routines and window tests
// ---------------------------------------------------------------------------

int OpenPopupCount() { return gOpenPopups ? static_cast<int>(gOpenPopups->size()) : 0; }

TkvCustomPopupWindow* OpenPopup(int Index) { return gOpenPopups ? gOpenPopups->at(static_cast<size_t>(Index)) : nullptr; }

bool IsPopupWindowOpen(HWND AWindow) {
  if (!gOpenPopups || !AWindow) return false;
  return std::any_of(gOpenPopups->begin(), gOpenPopups->end(),
                     [&](TkvCustomPopupWindow* p) { return p->HandleAllocated() && p->Handle() == AWindow; });
}

void PostClosePopupMessage(TkvCustomPopupWindow* APopup) {
  if (APopup && APopup->HandleAllocated()) PostMessage(APopup->Handle(), KM_CLOSEPOPUP, 0, 0);
}

void SwallowNextWindowMessage(HWND AWnd) {
  if (!IsWindow(AWnd) || gSwallowedProcs.contains(AWnd)) return;
  gSwallowedProcs[AWnd] = SetWindowProc(AWnd, [](HWND wnd, UINT, WPARAM, LPARAM) -> LRESULT {
    const auto it = gSwallowedProcs.find(wnd);
    if (it != gSwallowedProcs.end()) {
      WNDPROC saved = std::move(it->second);
      gSwallowedProcs.erase(it);
      SetWindowProc(wnd, std::move(saved));
    }
    return 1;
  });
}

bool IsControlWindow(TControl* AControl, HWND AWnd, bool AIncludeChildren) {
  return IsControlWindowAt(AControl, AWnd, AIncludeChildren, 0);
}

bool IsOwnWindow(TControl* AControl, HWND AWnd) { return IsControlWindow(AControl, AWnd, false); }

bool IsInsideControl(TControl* AControl, HWND AWnd) { return IsInsideControlAt(AControl, AWnd, 0); }

bool IsChildWindowOfControl(TControl* AControl, HWND AWnd) {
  const HWND own = WindowOf(AControl);
  return own && AWnd && IsChild(own, AWnd);
}

bool IsWindowInPopup(TControl* AControl, HWND AWnd) { return IsWindowInPopupAt(AControl, AWnd, 0); }

bool IsControlVisibleOnScreen(TControl* AControl) {
  const HWND own = WindowOf(AControl);
  return own && IsWindowVisible(own);
}

bool GetFormOfWindow(HWND AWnd, TCustomForm*& AForm, TFormStyle& AFormStyle) {
  AForm = dynamic_cast<TCustomForm*>(FindControl(AWnd));
  if (!AForm) return false;
  AFormStyle = AForm->FormStyle();
  return true;
}

HWND FindMDIChildOrTopWindow(HWND AWnd) {
  HWND top = AWnd;
  for (HWND w = AWnd; w; w = IsWindowChildStyle(w) ? GetParent(w) : nullptr) {
    TCustomForm* form = nullptr;
    TFormStyle style = fsNormal;
    if (GetFormOfWindow(w, form, style) && style == fsMDIChild) return w;
    top = w;
  }
  return top;
}

bool IsWindowInOwnerForm(TControl* AControl, HWND AWnd) {
  TCustomForm* form = AControl ? GetParentForm(AControl) : nullptr;
  if (!form || !form->HandleAllocated() || !AWnd) return false;
  const HWND own = form->Handle();
  if (AWnd == own || IsChild(own, AWnd)) return true;
  if (form->Parent()) return false;
  // A form embedded in a window that is not ours: the top of the child chain above it.
  HWND top = own;
  for (int steps = 0; steps < 256 && IsWindowChildStyle(top) && GetParent(top); ++steps) top = GetParent(top);
  return top != own && (AWnd == top || IsChild(top, AWnd));
}

HWND GetTopLevelWindowOf(HWND AWnd) {
  HWND w = AWnd;
  for (int steps = 0; w && steps < 256 && IsWindowChildStyle(w); ++steps) {
    const HWND parent = GetParent(w);
    if (!parent) break;
    w = parent;
  }
  return w;
}

bool IsHotTrackAllowed(TControl* AControl) {
  if (!Application || !Application->Active() || !IsControlVisibleOnScreen(AControl)) return false;
  TPoint p;
  GetCursorPos(p);
  if (FindVCLWindow(p) != AControl) return false;
  TCustomForm* form = nullptr;
  TFormStyle style = fsNormal;
  if (!GetFormOfWindow(FindMDIChildOrTopWindow(WindowOf(AControl)), form, style)) return true;
  if (form->Active() || style == fsMDIForm) return true;
  if (OpenPopupCount() == 0) return false;
  TControl* firstOwner = OpenPopup(0)->PopupOwner();
  return firstOwner && (firstOwner == form || form->ContainsControl(firstOwner));
}

// ---------------------------------------------------------------------------
// The popup window
// ---------------------------------------------------------------------------

TkvCustomPopupWindow::TkvCustomPopupWindow(TControl* APopupOwner)
    : TkvCustomPopupWindow(APopupOwner, std::make_unique<TkvContainerViewInfo>()) {}

TkvCustomPopupWindow::TkvCustomPopupWindow(TControl* APopupOwner, std::unique_ptr<TkvContainerViewInfo> AViewInfo,
                                           TkvContainerStyleClass AStyleClass)
    : TkvPopupWindow(APopupOwner), fPopupOwner(APopupOwner), fViewInfo(std::move(AViewInfo)) {
  SetFormStyle(fsNormal);
  SetVisible(false);
  fStyle.reset(AStyleClass->Create(this, false, nullptr, cssNormal));
  fStyle->SetOnChanged(TNotifyEvent(this, &TkvCustomPopupWindow::StyleChanged));
  SetKeyPreview(true);
}

TkvCustomPopupWindow::~TkvCustomPopupWindow() {
  RemoveOpen(this);
  fStyle->SetOnChanged(TNotifyEvent());
  fStyle.reset();
  fViewInfo.reset();
}

bool TkvCustomPopupWindow::IsSysKeyAccepted(Word Key) { return (Key >= VK_PRIOR && Key <= VK_DOWN) || Key == VK_F4; }

void TkvCustomPopupWindow::DoCloseUp() { ClosePopup(); }

bool TkvCustomPopupWindow::CanCloseOnClick(const TMessage&, TShiftState, Integer, Integer) { return false; }

void TkvCustomPopupWindow::DoClosed() {
  if (auto handler = fOnPopupClosed) handler(this);
}
void TkvCustomPopupWindow::DoClosing() {
  if (auto handler = fOnPopupClosing) handler(this);
}
void TkvCustomPopupWindow::DoShowed() {
  if (auto handler = fOnPopupShown) handler(this);
}
void TkvCustomPopupWindow::DoShowing() {
  if (auto handler = fOnPopupShowing) handler(this);
}

void TkvCustomPopupWindow::GetOwnerScreenBounds(TRect& R) {
  const HWND owner = WindowOf(fPopupOwner);
  if (owner && IsWindowChildStyle(owner))
    TkvPopupWindow::GetOwnerScreenBounds(R);
  else
    R = OwnerBounds();
}

bool TkvCustomPopupWindow::Focused() {
  if (!IsOpen(this) || !fFocusCapture || !HandleAllocated()) return false;
  const HWND focus = GetFocus();
  return focus && (focus == Handle() || IsControlWindow(this, focus, true));
}

bool TkvCustomPopupWindow::CanFocus() { return Visible(); }

void TkvCustomPopupWindow::CorrectBoundsWithWorkArea(TPoint& P) {
  if (!IsSizeable()) return;
  TRect area;
  GetMonitorWorkArea(P, area);
  Integer w = Width(), h = Height();
  if (P.X < area.Left) {
    w -= area.Left - P.X;
    P.X = area.Left;
  }
  if (P.Y < area.Top) {
    h -= area.Top - P.Y;
    P.Y = area.Top;
  }
  const Integer oldHeight = h;
  h = std::min(h, area.Bottom - P.Y);
  w = std::min(w, area.Right - P.X);
  if (h != oldHeight && P.Y == area.Top) P.Y += oldHeight - h;
  SetBounds(Left(), Top(), std::max(0, w), std::max(0, h));
}

Integer TkvCustomPopupWindow::ShowPopup(TWinControl* AFocusedControl) {
  if (const Integer open = OpenPlace(this); open >= 0) return open;
  const HWND ownerWindow = ShownWindowOf(fPopupOwner);
  if (!ownerWindow || !IsWindowVisible(ownerWindow)) return -1;
  TWeakRef<TkvCustomPopupWindow> alive(this);
  InitPopup();
  CalculateSize();
  TPoint p(Left(), Top());
  CalculatePosition(p);
  CorrectBoundsWithWorkArea(p);
  if (!gOpenPopups) return -1;
  const auto place = static_cast<Integer>(gOpenPopups->size());
  gOpenPopups->push_back(this);
  DoShowing();
  if (!alive) return place;
  SetBounds(p.X, p.Y, Width(), Height());
  Show();
  // Showing hands on what is queued, which may close the popup again.
  if (!alive || !IsOpen(this)) return place;
  TWinControl* target = AFocusedControl;
  if (fFocusCapture) {
    if (!AFocusedControl)
      target = this;
    else if (!(AFocusedControl->CanFocus() && AFocusedControl->TabStop()))
      target = FindNextControl(nullptr, true, false, true);
    if (!target) target = this;
  }
  fFocusedControl = target;
  if (target && target->CanFocus()) target->SetFocus();
  if (!alive || !IsOpen(this)) return place;
  TCustomForm* ownerForm = fPopupOwner ? GetParentForm(fPopupOwner) : nullptr;
  const bool ownerTopMost = !ownerForm || (ownerForm->HandleAllocated() &&
                                          (GetWindowLongPtr(ownerForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST));
  if (HandleAllocated())
    SetWindowPos(Handle(), !fFocusCapture || ownerTopMost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  SetModalResult(mrNone);
  DoShowed();
  if (!alive || !fFocusCapture || !fModalMode) return place;
  // A quit waiting in the queue ends the loop and is left to the outer one.
  auto ends = [&] {
    return !alive || !Visible() || Application->Terminated() || HasPendingMessage(nullptr, WM_QUIT, WM_QUIT);
  };
  while (Application && !ends()) {
    TMsg msg;
    if (PeekMessage(msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
        (msg.wParam == VK_RETURN || msg.wParam == VK_MENU || msg.wParam == VK_SPACE))
      PeekMessage(msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    if (ModalResult() != mrNone) {
      if (CloseQuery())
        DoCloseUp();
      else if (alive)
        SetModalResult(mrNone);
    }
    if (ends()) break;
    if (Application->ProcessMessage(msg)) continue;
    // What Qt hands on may close the popup or set its result: the loop looks
    // again before it idles, or it would wait for the next input meanwhile.
    ProcessQtEvents();
    if (ends() || ModalResult() != mrNone || HasPendingMessage(nullptr, 0, 0xFFFFFFFF)) continue;
    Application->HandleMessage();
  }
  return place;
}

void TkvCustomPopupWindow::ClosePopup() {
  if (!IsOpen(this)) return;
  TWeakRef<TkvCustomPopupWindow> alive(this);
  RemoveOpen(this);
  DoClosing();
  if (!alive) return;
  if (HandleAllocated()) ::ShowWindow(Handle(), SW_HIDE);
  Hide();
  if (!alive) return;
  DoClosed();
  if (!alive || !HandleAllocated()) return;
  if (const HWND capture = GetCapture(); capture && (capture == Handle() || IsChild(Handle(), capture)))
    ReleaseCapture();
}

void TkvCustomPopupWindow::ReopenAfterChange() {
  // Making the window anew closes an open popup (its window is destroyed): it is shown again.
  const bool wasOpen = IsOpen(this);
  TWeakRef<TkvCustomPopupWindow> alive(this);
  if (HandleAllocated()) RecreateWnd();
  if (!alive || !wasOpen) return;
  ClosePopup();
  if (alive) ShowPopup(fFocusedControl);
}

void TkvCustomPopupWindow::SetModalMode(bool Value) {
  if (fModalMode == Value) return;
  fModalMode = Value;
  // An open popup shows again, so that its showing follows the new mode.
  if (!IsOpen(this)) return;
  TWeakRef<TkvCustomPopupWindow> alive(this);
  ClosePopup();
  if (alive) ShowPopup(fFocusedControl);
}

void TkvCustomPopupWindow::SetFocusCapture(bool Value) {
  if (fFocusCapture == Value) return;
  fFocusCapture = Value;
  ReopenAfterChange();
}

void TkvCustomPopupWindow::SetTopMostWithOwnerForm(bool Value) {
  if (fTopMostWithOwnerForm == Value) return;
  fTopMostWithOwnerForm = Value;
  ReopenAfterChange();
}

void TkvCustomPopupWindow::CreateParams(TCreateParams& Params) {
  TkvPopupWindow::CreateParams(Params);
  TCustomForm* ownerForm = fPopupOwner ? GetParentForm(fPopupOwner) : nullptr;
  if (fFocusCapture) {
    if (ownerForm) Params.WndParent = ownerForm->Handle();
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    if (fTopMostWithOwnerForm &&
        (!ownerForm || (GetWindowLongPtr(ownerForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST)))
      Params.ExStyle |= WS_EX_TOPMOST;
  } else {
    // A popup that leaves the focus where it is: a top-most tool window that
    // the window manager never activates.
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
  }
  Params.Style |= WS_CLIPCHILDREN;
}

void TkvCustomPopupWindow::CreateWnd() {
  // The hooks see the popup as open while its window is made.
  const bool added = gOpenPopups && !IsOpen(this);
  if (added) gOpenPopups->push_back(this);
  try {
    TkvPopupWindow::CreateWnd();
  } catch (...) {
    if (added) RemoveOpen(this);
    throw;
  }
  if (added) RemoveOpen(this);
}

void TkvCustomPopupWindow::Deactivate() {
  TkvPopupWindow::Deactivate();
  if (fExternalClosing || !gOpenPopups || gOpenPopups->empty()) return;
  const HWND active = GetActiveWindow();
  const std::vector<TkvCustomPopupWindow*> open = *gOpenPopups;
  for (size_t i = open.size(); i-- > 0;) {
    TkvCustomPopupWindow* p = open[i];
    if (!IsOpen(p)) continue;
    if (p->HandleAllocated() && p->Handle() == active) return;
    if (p->Enabled()) p->ClosePopup();
  }
  if (OpenPopupCount() > 0) ClosePopup();
}

void TkvCustomPopupWindow::VisibleChanged() {
  TkvPopupWindow::VisibleChanged();
  if (!fFocusCapture || !fPopupOwner || !HandleAllocated() || IsWindowVisible(Handle())) return;
  auto* owner = dynamic_cast<TWinControl*>(fPopupOwner);
  TCustomForm* form = GetParentForm(fPopupOwner);
  if (owner && form && form->HandleAllocated() && GetFocus() == form->Handle() && owner->CanFocus() &&
      !form->ComponentState().Contains(csDesigning))
    owner->SetFocus();
}

// A descendant lays the view info out (a drop-down its frame and client
// area); one never laid out leaves the popup a plain form of its colour.
void TkvCustomPopupWindow::AdjustClientRect(TRect& Rect) {
  if (fViewInfo->Bounds.IsEmpty())
    TkvPopupWindow::AdjustClientRect(Rect);
  else
    Rect = fViewInfo->ClientRect;
}

void TkvCustomPopupWindow::Paint() {
  if (fViewInfo->Bounds.IsEmpty())
    KvCanvas()->FillColor(ClientRect(), Color());
  else
    fViewInfo->Draw(KvCanvas());
}

void TkvCustomPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && IsOpen(this) && HandleAllocated() && GetCapture() == Handle()) {
    ReleaseCapture();
    Key = 0;
    return;
  }
  TkvPopupWindow::KeyDown(Key, Shift);
}

void TkvCustomPopupWindow::WndProc(TMessage& Message) {
  TWeakRef<TkvCustomPopupWindow> alive(this);
  switch (Message.Msg) {
    case WM_ACTIVATE:
      // The form's own activation (the base popup's closing is replaced by Deactivate).
      TForm::WndProc(Message);
      return;
    case WM_ACTIVATEAPP: return;
    case WM_ERASEBKGND:
      if (!HasOwnFocusHandling()) {
        Message.Result = 1;
        return;
      }
      break;
    case KM_CLOSEPOPUP: {
      TWeakRef<TControl> owner(fPopupOwner);
      fExternalClosing = true;
      try {
        ClosePopup();
      } catch (...) {
        if (alive) fExternalClosing = false;
        throw;
      }
      if (alive) fExternalClosing = false;
      if (HWND ownerWindow = owner ? WindowOf(owner.Get()) : nullptr) SendMessage(ownerWindow, WM_SETFOCUS, 0, 0);
      return;
    }
    case KM_REPOPUP: ShowPopup(fFocusedControl); return;
    case CM_MOUSEENTER:
      TkvPopupWindow::WndProc(Message);
      if (alive) PopupMouseEnter(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
      return;
    case CM_MOUSELEAVE:
      TkvPopupWindow::WndProc(Message);
      if (alive) PopupMouseLeave(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
      return;
    default: break;
  }
  TkvPopupWindow::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Start-up and shutdown of the popup machinery
// ---------------------------------------------------------------------------

void kvContainerPopupInitialization() {
  if (!gOpenPopups) gOpenPopups = new std::vector<TkvCustomPopupWindow*>();
  gCallWndProcHook = SetWindowsHookEx(WH_CALLWNDPROC, &TkvPopupHooks::CallWndProc);
  gGetMessageHook = SetWindowsHookEx(WH_GETMESSAGE, &TkvPopupHooks::GetMsg);
  gMouseHook = SetWindowsHookEx(WH_MOUSE, &TkvPopupHooks::Mouse);
}

void kvContainerPopupFinalization() {
  for (HHOOK* hook : {&gMouseHook, &gGetMessageHook, &gCallWndProcHook}) {
    if (*hook) UnhookWindowsHookEx(*hook);
    *hook = nullptr;
  }
  delete gOpenPopups;
  gOpenPopups = nullptr;
  gSwallowedProcs.clear();
}
