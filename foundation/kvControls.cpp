#include "foundation/kvControls.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>

#include "foundation/kvClasses.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool gIsWinNT = false;
bool gUser32Loaded = false;
int gHourglassLevel = 0;
TCursor gSavedCursor = crDefault;
TObject* gCurrentDragObject = nullptr;
std::vector<TObject*> gMouseTrackingTimers;
std::vector<std::pair<TCursor, HCURSOR>> gCursors;

TkvMessageWindow* gMessageWindow = nullptr;
TkvTimerWindow* gTimerWindow = nullptr;
TkvSettingsController* gSettingsController = nullptr;
// The timers with a system timer set, by id. Ids count up and are never
// reused, so a tick queued for a freed timer finds no entry.
std::map<NativeUInt, TkvTimer*> gRunningTimers;
NativeUInt gLastTimerID = 0;

constexpr std::pair<TCursor, const char*> kCursorResources[] = {
    {crkvDragCopy, "KV_DRAGCOPYCURSOR"},     {crkvFullScroll, "KV_FULLSCROLLCURSOR"},
    {crkvHorScroll, "KV_HORSCROLLCURSOR"},   {crkvVerScroll, "KV_VERSCROLLCURSOR"},
    {crkvUpScroll, "KV_UPSCROLLCURSOR"},     {crkvRightScroll, "KV_RIGHTSCROLLCURSOR"},
    {crkvDownScroll, "KV_DOWNSCROLLCURSOR"}, {crkvLeftScroll, "KV_LEFTSCROLLCURSOR"},
    {crkvRemove, "KV_REMOVECURSOR"},         {crkvVertSize, "KV_VERTSIZECURSOR"},
    {crkvHorzSize, "KV_HORZSIZECURSOR"},     {crkvMultiDrag, "KV_MULTIDRAGCURSOR"},
    {crkvNoDrop, "KV_NODROPCURSOR"},         {crkvDrag, "KV_DRAGCURSOR"},
    {crkvColorPicker, "KV_COLORPICKERCURSOR"}};

// The creation parameters of a control, asked the way its window would be made.
struct TCreateParamsAccess : TWinControl {
  static TCreateParams Of(TWinControl* AControl) {
    TCreateParams params;
    (AControl->*(&TCreateParamsAccess::CreateParams))(params);
    return params;
  }
};

void ScaleChildren(TWinControl* AParent, Integer M, Integer D) {
  for (int i = 0; i < AParent->ControlCount(); ++i) {
    TControl* c = AParent->Controls(i);
    c->SetBounds(MulDiv(c->Left(), M, D), MulDiv(c->Top(), M, D), MulDiv(c->Width(), M, D),
                 MulDiv(c->Height(), M, D));
    if (auto* w = dynamic_cast<TWinControl*>(c)) ScaleChildren(w, M, D);
  }
}

}  // namespace

bool IsWinNT() { return gIsWinNT; }

bool CanAllocateHandle(TWinControl* AControl) {
  if (!AControl) return false;
  if (AControl->HandleAllocated() || AControl->ParentWindow()) return true;
  if (TWinControl* parent = AControl->Parent()) return CanAllocateHandle(parent);
  const TCreateParams params = TCreateParamsAccess::Of(AControl);
  if (params.WndParent || (params.Style & WS_CHILD) == 0) return true;
  if (auto* owner = dynamic_cast<TWinControl*>(AControl->Owner());
      owner && owner->ComponentState().Contains(csReading))
    return CanAllocateHandle(owner);
  return false;
}

int WaitForDragStart(TWinControl* AWindow) {
  if (!AWindow) return 2;
  // The window may be destroyed by a message dispatched while waiting.
  bool died = false;
  TkvFreeNotificator watcher(nullptr);
  watcher.SetOnSenderFreed(TkvSenderFreedEvent::Function([&](TComponent*) { died = true; }, &died));
  watcher.AddSender(AWindow);

  TPoint start;
  GetCursorPos(start);
  const Integer t = Mouse ? Mouse->DragThreshold() : GetSystemMetrics(SM_CXDRAG);
  const TRect square(start.X - t, start.Y - t, start.X + t, start.Y + t);
  HWND wnd = AWindow->Handle();
  SetCapture(wnd);
  int result = 2;
  bool done = false;
  // Looks at one message: it either ends the wait or is translated and dispatched.
  auto handle = [&](TMsg& msg) {
    switch (msg.message) {
      case WM_QUIT:
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop it belongs to
        done = true;
        return;
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (msg.wParam == VK_ESCAPE) {
          done = true;
          return;
        }
        break;
      case WM_MOUSEMOVE:
        if (msg.hwnd == wnd) {
          TPoint p(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
          ClientToScreen(wnd, p);
          if (!square.Contains(p)) {
            result = 1;
            done = true;
            return;
          }
        }
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        result = 0;
        done = true;
        return;
      default: break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
  };
  // Messages that Qt's side hands on while waiting go through the same filter.
  const std::function<void(TMsg&)> previous = MessageProcessor();
  SetMessageProcessor([&](TMsg& m) {
    if (!done && !died && GetCapture() == wnd) return handle(m);
    if (previous) return previous(m);
    TranslateMessage(m);
    DispatchMessage(m);
  });
  try {
    while (!done && !died && GetCapture() == wnd) {
      ProcessQtEvents();
      if (done || died || GetCapture() != wnd) break;
      TMsg msg;
      if (!PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
        WaitMessage();
        continue;
      }
      handle(msg);
    }
  } catch (...) {
    SetMessageProcessor(previous);
    if (!died && GetCapture() == wnd) ReleaseCapture();
    throw;
  }
  SetMessageProcessor(previous);
  if (died) return 2;
  watcher.RemoveSender(AWindow);
  if (GetCapture() == wnd) ReleaseCapture();
  return result;
}

UINT SystemDoubleClickTime() { return GetDoubleClickTime(); }

void GetMonitorWorkArea(const TPoint& P, TRect& R) {
  R = gUser32Loaded ? MonitorFromPoint(P).WorkArea : GetDesktopWorkArea();
}

void GetCursorScreenPos(TPoint& P) { GetCursorPos(P); }

bool IsWindowChildStyle(HWND AWnd) { return (GetWindowLongPtr(AWnd, GWL_STYLE) & WS_CHILD) != 0; }

bool IsSameOrChildWindow(HWND AParent, HWND AWnd) { return AParent == AWnd || IsChild(AParent, AWnd); }

bool IsCtrlPressed() { return GetAsyncKeyState(VK_CONTROL) < 0; }

bool IsInDragThreshold(const TPoint& P, Integer X, Integer Y) {
  const Integer t = Mouse ? Mouse->DragThreshold() : GetSystemMetrics(SM_CXDRAG);
  return std::abs(P.X - X) < t && std::abs(P.Y - Y) < t;
}

bool IsNumericChar(WideChar AChar, int AMode) {
  if ((AChar >= '0' && AChar <= '9') || AChar == '+' || AChar == '-') return true;
  const WideChar separator = static_cast<unsigned char>(FormatSettings().DecimalSeparator);
  if (AMode == 1) return AChar == separator;
  if (AMode == 2) return AChar == separator || AChar == 'e' || AChar == 'E';
  return false;
}

bool IsPrintableChar(WideChar AChar) { return AChar >= 32; }

void GetSystemScrollBarSize(TSize& ASize) {
  ASize = TSize(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
}

void FitBoundsToWorkArea(TRect& ABounds, const TPoint& P) {
  TRect work;
  GetMonitorWorkArea(P, work);
  auto offset = [&](Integer dx, Integer dy) {
    ABounds = TRect(ABounds.Left + dx, ABounds.Top + dy, ABounds.Right + dx, ABounds.Bottom + dy);
  };
  if (ABounds.Right > work.Right) offset(work.Right - ABounds.Right, 0);
  if (ABounds.Bottom > work.Bottom) offset(0, work.Bottom - ABounds.Bottom);
  if (ABounds.Left < work.Left) offset(work.Left - ABounds.Left, 0);
  if (ABounds.Top < work.Top) offset(0, work.Top - ABounds.Top);
}

void MapPointBetweenWindows(HWND AFrom, HWND ATo, TPoint& P) { MapWindowPoints(AFrom, ATo, &P, 1); }

void MapRectBetweenWindows(HWND AFrom, HWND ATo, TRect& R) {
  TPoint corners[2] = {TPoint(R.Left, R.Top), TPoint(R.Right, R.Bottom)};
  MapWindowPoints(AFrom, ATo, corners, 2);
  R = TRect(corners[0].X, corners[0].Y, corners[1].X, corners[1].Y);
}

String RemoveAccelChars(const String& S) {
  String result;
  result.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] != kvAccelPrefix) {
      result += S[i];
      continue;
    }
    if (i + 1 == S.size()) {
      result += '_';
      break;
    }
    // The character after the prefix is copied unchanged (a whole UTF-8 character).
    const size_t next = Utf8NextChar(S, i + 1);
    result.append(S, i + 1, next - (i + 1));
    i = next - 1;
  }
  return result;
}

void NotifyDesignerModified(TControl* AControl) {
  // There is no form designer in this program: a control is never designed.
  (void)AControl;
}

Word ShiftStateToMouseKeys(TShiftState AShift) {
  Word r = 0;
  if (AShift.Contains(ssShift)) r |= MK_SHIFT;
  if (AShift.Contains(ssCtrl)) r |= MK_CONTROL;
  if (AShift.Contains(ssLeft)) r |= MK_LBUTTON;
  if (AShift.Contains(ssRight)) r |= MK_RBUTTON;
  if (AShift.Contains(ssMiddle)) r |= MK_MBUTTON;
  return r;
}

Word TranslateKeyCode(Word AKey) { return AKey; }

void BeginHourglassCursor() {
  if (gHourglassLevel == 0 && Screen) {
    gSavedCursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
  }
  ++gHourglassLevel;
}

void EndHourglassCursor() {
  if (gHourglassLevel == 0) return;
  if (--gHourglassLevel == 0 && Screen) Screen->SetCursor(gSavedCursor);
}

Integer GetPopupMenuHeight(TPopupMenu* APopupMenu) {
  if (!APopupMenu) return 0;
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  if (Screen) canvas.SetFont(Screen->MenuFont());
  const Integer itemHeight = canvas.TextHeight("Qg") + 4;
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  Integer height = 0;
  // The platform's menu items are neither owner-drawn nor carry bitmaps, so
  // every visible item has the default height.
  for (int i = 0; i < APopupMenu->Items()->Count(); ++i)
    if (APopupMenu->Items()->Items(i)->Visible()) height += itemHeight;
  return height + 4;
}

bool ProcessPopupMenuShortCut(TComponent* APopupMenu, TMessage& Message) {
  if (auto* own = dynamic_cast<IkvPopupMenu*>(APopupMenu)) return own->IsShortCut(Message);
  if (auto* menu = dynamic_cast<TPopupMenu*>(APopupMenu)) return menu->IsShortCut(Message);
  return false;
}

bool ShowPopupComponent(TControl* AControl, TComponent* APopupMenu, Integer X, Integer Y) {
  if (!APopupMenu) return false;
  if (auto* own = dynamic_cast<IkvPopupMenu*>(APopupMenu)) {
    own->Popup(X, Y);
    return true;
  }
  if (auto* menu = dynamic_cast<TPopupMenu*>(APopupMenu); menu && menu->AutoPopup()) {
    menu->SetPopupComponent(AControl);
    menu->Popup(X, Y);
    return true;
  }
  return false;
}

TObject* GetCurrentDragObject() { return gCurrentDragObject; }
void SetCurrentDragObject(TObject* AObject) { gCurrentDragObject = AObject; }

void ScaleFormToFont(TCustomForm* AForm, const TFont* AFont) {
  if (!AForm || !AFont) return;
  const Integer oldHeight = AForm->Canvas()->TextHeight("Qq");
  AForm->Font()->Assign(AFont);
  AForm->Canvas()->SetFont(AForm->Font());
  const Integer newHeight = AForm->Canvas()->TextHeight("Qq");
  if (oldHeight <= 0 || newHeight == oldHeight) return;
  const Integer clientWidth = AForm->ClientWidth(), clientHeight = AForm->ClientHeight();
  ScaleChildren(AForm, newHeight, oldHeight);
  AForm->SetClientWidth(MulDiv(clientWidth, newHeight, oldHeight));
  AForm->SetClientHeight(MulDiv(clientHeight, newHeight, oldHeight));
}

bool IsComponentLoading(const TComponent* AComponent) {
  return AComponent && AComponent->ComponentState().Contains(csLoading);
}

void RegisterMouseTrackingTimer(TObject* ATimer) { gMouseTrackingTimers.push_back(ATimer); }
void UnregisterMouseTrackingTimer(TObject* ATimer) { std::erase(gMouseTrackingTimers, ATimer); }
int MouseTrackingTimerCount() { return static_cast<int>(gMouseTrackingTimers.size()); }

// ---------------------------------------------------------------------------
// Message windows and timers
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvMessageWindow)
IMPLEMENT_CLASS(TkvTimerWindow)
IMPLEMENT_CLASS(TkvTimer)
IMPLEMENT_CLASS(TMouseTrackingTimer)
IMPLEMENT_CLASS(TkvSettingsController)
IMPLEMENT_CLASS(TkvPopupWindow)

TkvMessageWindow::TkvMessageWindow() {
  fHandle = AllocateHWnd(TWndMethod(this, &TkvMessageWindow::MainWndProc));
}

TkvMessageWindow::~TkvMessageWindow() {
  if (fHandle) DeallocateHWnd(fHandle);
}

void TkvMessageWindow::MainWndProc(TMessage& Message) { WndProc(Message); }

void TkvMessageWindow::WndProc(TMessage& Message) {
  Message.Result = DefWindowProc(fHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TkvTimerWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    const auto it = gRunningTimers.find(static_cast<NativeUInt>(Message.WParam));
    if (it != gRunningTimers.end()) {
      it->second->DoTimer();
      return;
    }
  }
  TkvMessageWindow::WndProc(Message);
}

TkvMessageWindow* kvMessageWindow() {
  if (!gMessageWindow) gMessageWindow = new TkvMessageWindow();
  return gMessageWindow;
}

TkvTimerWindow* kvTimerWindow() {
  if (!gTimerWindow) gTimerWindow = new TkvTimerWindow();
  return gTimerWindow;
}

TkvTimer::TkvTimer(TComponent* AOwner) : TComponent(AOwner), fTimerID(++gLastTimerID) {}

TkvTimer::~TkvTimer() { KillTimer(); }

void TkvTimer::SetEnabled(bool Value) {
  if (fEnabled == Value) return;
  fEnabled = Value;
  UpdateTimer();
}

void TkvTimer::SetInterval(Cardinal Value) {
  if (Value == 0 || fInterval == Value) return;
  fInterval = Value;
  UpdateTimer();
}

void TkvTimer::SetOnTimer(const TNotifyEvent& Value) {
  if (fOnTimer == Value) return;
  fOnTimer = Value;
  UpdateTimer();
}

void TkvTimer::DoTimer() {
  // The handler may free the timer: the call runs on a copy of the delegate.
  if (const TNotifyEvent handler = fOnTimer) handler(this);
}

void TkvTimer::KillTimer() {
  if (!fTimerOn) return;
  fTimerOn = false;
  gRunningTimers.erase(fTimerID);
  if (gTimerWindow) ::KillTimer(gTimerWindow->Handle(), fTimerID);
}

void TkvTimer::UpdateTimer() {
  KillTimer();
  if (!fEnabled || fInterval == 0 || !fOnTimer) return;
  if (SetTimer(kvTimerWindow()->Handle(), fTimerID, fInterval) == 0) return;
  fTimerOn = true;
  gRunningTimers[fTimerID] = this;
}

// ---------------------------------------------------------------------------
// Mouse tracking
// ---------------------------------------------------------------------------

namespace {

TMouseTrackingTimer* FindMouseTrackingTimer(IkvMouseLeaveCaller* ACaller) {
  for (TObject* item : gMouseTrackingTimers)
    if (auto* timer = dynamic_cast<TMouseTrackingTimer*>(item); timer && timer->Caller() == ACaller) return timer;
  return nullptr;
}

}  // namespace

TMouseTrackingTimer::TMouseTrackingTimer(TComponent* AOwner) : TkvTimer(AOwner) {
  SetInterval(10);
  SetOnTimer(TNotifyEvent(this, &TMouseTrackingTimer::TimerHandler));
}

TMouseTrackingTimer::~TMouseTrackingTimer() { UnregisterMouseTrackingTimer(this); }

void TMouseTrackingTimer::TimerHandler(TObject*) {
  TPoint cursor;
  GetCursorPos(cursor);
  TWinControl* control = fControl.Get();
  const bool hasWindow = control && control->HandleAllocated();
  bool inside;
  if (auto* precise = dynamic_cast<IkvMouseTrackingCaller*>(fCaller))
    inside = hasWindow && precise->PtInCaller(control->ScreenToClient(cursor));
  else
    inside = fBounds.Contains(cursor);
  if (inside) return;
  if (hasWindow && !control->ClientRect().Contains(control->ScreenToClient(cursor)))
    control->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(control));
  // MouseLeave may end the tracking itself (freeing this timer).
  IkvMouseLeaveCaller* caller = fCaller;
  caller->MouseLeave();
  EndMouseTracking(caller);
}

void BeginMouseTracking(TWinControl* AControl, const TRect& ABounds, IkvMouseLeaveCaller* ACaller) {
  if (!ACaller || IsMouseTracking(ACaller)) return;
  auto* timer = new TMouseTrackingTimer(nullptr);
  timer->fControl.Reset(AControl);
  timer->fBounds = ABounds;
  if (AControl) {
    const TPoint topLeft = AControl->ClientToScreen(TPoint(ABounds.Left, ABounds.Top));
    const TPoint bottomRight = AControl->ClientToScreen(TPoint(ABounds.Right, ABounds.Bottom));
    timer->fBounds = TRect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
  }
  timer->fCaller = ACaller;
  RegisterMouseTrackingTimer(timer);
}

void EndMouseTracking(IkvMouseLeaveCaller* ACaller) {
  if (TMouseTrackingTimer* timer = FindMouseTrackingTimer(ACaller)) {
    UnregisterMouseTrackingTimer(timer);
    delete timer;
  }
}

bool IsMouseTracking(IkvMouseLeaveCaller* ACaller) { return FindMouseTrackingTimer(ACaller) != nullptr; }

// ---------------------------------------------------------------------------
// Settings controller
// ---------------------------------------------------------------------------

TkvSettingsController* kvSettingsController() {
  if (!gSettingsController) gSettingsController = new TkvSettingsController();
  return gSettingsController;
}

TkvSettingsController::~TkvSettingsController() {
  if (fWindow) DeallocateHWnd(fWindow);
}

void TkvSettingsController::AddControl(TWinControl* AControl) {
  if (!AControl || std::find(fList.begin(), fList.end(), AControl) != fList.end()) return;
  if (fList.empty() && !fWindow) fWindow = AllocateHWnd(TWndMethod(this, &TkvSettingsController::MainWndProc));
  fList.push_back(AControl);
}

void TkvSettingsController::RemoveControl(TWinControl* AControl) {
  std::erase(fList, AControl);
  if (fList.empty() && fWindow) {
    DeallocateHWnd(fWindow);
    fWindow = nullptr;
  }
}

void TkvSettingsController::MainWndProc(TMessage& Message) {
  try {
    WndProc(Message);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

void TkvSettingsController::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SETTINGCHANGE && Message.WParam == SPI_SETNONCLIENTMETRICS) {
    // A control may unregister (or free others) while it is told.
    const std::vector<TWinControl*> controls = fList;
    for (TWinControl* control : controls)
      if (std::find(fList.begin(), fList.end(), control) != fList.end() && control->HandleAllocated())
        SendNotifyMessage(control->Handle(), CM_NCSIZECHANGED);
    Message.Result = 0;
    return;
  }
  Message.Result = DefWindowProc(fWindow, Message.Msg, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------------------
// Popup window
// ---------------------------------------------------------------------------

TkvPopupWindow::TkvPopupWindow() : TForm(nullptr) {
  TCustomForm::SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  fCanvas = std::make_unique<TkvCanvas>(Canvas());
}

TkvPopupWindow::~TkvPopupWindow() = default;

void TkvPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fOwnerParent) fOwnerParent = nullptr;
}

void TkvPopupWindow::MoveChildren(Integer DX, Integer DY) {
  if (DX == 0 && DY == 0) return;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + DX, c->Top() + DY, c->Width(), c->Height());
  }
}

void TkvPopupWindow::SetBorderStyle(TkvPopupBorderStyle Value) {
  if (fBorderStyle == Value) return;
  MoveChildren(-fChildShift.X, -fChildShift.Y);
  fChildShift = TPoint(0, 0);
  fBorderStyle = Value;
  Invalidate();
}

Integer TkvPopupWindow::GetFrameWidth(TkvPopupSide) {
  switch (fBorderStyle) {
    case pbsSingle:
    case pbsFlat: return 1;
    case pbs3D: return 2;
    default: return 0;
  }
}

Integer TkvPopupWindow::GetBorderWidth(TkvPopupSide ASide) { return GetFrameWidth(ASide) + fBorderSpace; }

Integer TkvPopupWindow::GetHorzBordersWidth() { return GetBorderWidth(psLeft) + GetBorderWidth(psRight); }

Integer TkvPopupWindow::GetVertBordersWidth() { return GetBorderWidth(psTop) + GetBorderWidth(psBottom); }

void TkvPopupWindow::CalculateSize() {
  if (!fAdjustable) return;
  const Integer left = GetBorderWidth(psLeft), top = GetBorderWidth(psTop);
  // The children keep their own layout: they are moved by the border widths
  // once, however often the popup is sized.
  Integer maxRight = 0, maxBottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    maxRight = std::max(maxRight, c->Left() - fChildShift.X + c->Width());
    maxBottom = std::max(maxBottom, c->Top() - fChildShift.Y + c->Height());
  }
  MoveChildren(left - fChildShift.X, top - fChildShift.Y);
  fChildShift = TPoint(left, top);
  if (ControlCount() == 0) return;
  SetBounds(Left(), Top(), left + maxRight + GetBorderWidth(psRight), top + maxBottom + GetBorderWidth(psBottom));
}

void TkvPopupWindow::GetOwnerScreenBounds(TRect& R) {
  R = fOwnerBounds;
  if (!fOwnerParent) return;
  const TPoint topLeft = fOwnerParent->ClientToScreen(TPoint(R.Left, R.Top));
  const TPoint bottomRight = fOwnerParent->ClientToScreen(TPoint(R.Right, R.Bottom));
  R = TRect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
}

void TkvPopupWindow::CalculatePosition(TPoint& P) {
  TkvPopupAlignHorz alignHorz = fAlignHorz;
  TkvPopupAlignVert alignVert = fAlignVert;
  TRect R;
  GetOwnerScreenBounds(R);
  const Integer w = Width(), h = Height();
  const bool vertical = fDirection == pdVertical;
  auto place = [&] {
    if (alignHorz == pahCenter) P.X = (R.Left + R.Right - w) / 2;
    if (alignVert == pavCenter) P.Y = (R.Top + R.Bottom - h) / 2;
    if (vertical) {
      if (alignHorz == pahLeft) P.X = R.Left;
      if (alignHorz == pahRight) P.X = R.Right - w;
      if (alignVert == pavTop) P.Y = R.Top - h;
      if (alignVert == pavBottom) P.Y = R.Bottom;
    } else {
      if (alignHorz == pahLeft) P.X = R.Left - w;
      if (alignHorz == pahRight) P.X = R.Right;
      if (alignVert == pavTop) P.Y = R.Top;
      if (alignVert == pavBottom) P.Y = R.Bottom - h;
    }
  };
  place();
  // The work area of the monitor at the owner edge the popup leans on.
  TPoint edge(R.Left, R.Top);
  if (vertical && alignVert == pavBottom) edge = TPoint(R.Left, R.Bottom);
  if (!vertical && alignHorz == pahRight) edge = TPoint(R.Right, R.Top);
  TRect W;
  GetMonitorWorkArea(edge, W);
  if (vertical) {
    const bool lessBelow = W.Bottom - R.Bottom < R.Top - W.Top;
    if (alignVert == pavBottom && P.Y + h > W.Bottom && lessBelow) {
      alignVert = pavTop;
      place();
    } else if (alignVert == pavTop && P.Y < W.Top && !lessBelow) {
      alignVert = pavBottom;
      place();
    }
  } else {
    const bool lessRight = W.Right - R.Right < R.Left - W.Left;
    if (alignHorz == pahRight && P.X + w > W.Right && lessRight) {
      alignHorz = pahLeft;
      place();
    } else if (alignHorz == pahLeft && P.X < W.Left && !lessRight) {
      alignHorz = pahRight;
      place();
    }
  }
  if (vertical || alignHorz == pahCenter) {
    if (P.X + w > W.Right) P.X = W.Right - w;
    if (P.X < W.Left) P.X = W.Left;
  }
  if (!vertical || alignVert == pavCenter) {
    if (P.Y + h > W.Bottom) P.Y = W.Bottom - h;
    if (P.Y < W.Top) P.Y = W.Top;
  }
}

void TkvPopupWindow::GetClientBounds(TRect& R) {
  R = ClientRect();
  R = TRect(R.Left + GetBorderWidth(psLeft), R.Top + GetBorderWidth(psTop), R.Right - GetBorderWidth(psRight),
            R.Bottom - GetBorderWidth(psBottom));
}

void TkvPopupWindow::InitPopup() {
  if (fOwnerParent) Font()->Assign(fOwnerParent->Font());
}

void TkvPopupWindow::DrawFrame() {
  const TRect r(0, 0, Width(), Height());
  switch (fBorderStyle) {
    case pbsSingle: fCanvas->FrameRect(r, fFrameColor, fFrameColor); break;
    case pbsFlat: fCanvas->FrameRect(r, clBtnHighlight, clBtnShadow); break;
    case pbs3D:
      fCanvas->FrameRect(r, cl3DLight, cl3DDkShadow);
      fCanvas->FrameRect(TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), clBtnHighlight, clBtnShadow);
      break;
    default: break;
  }
}

void TkvPopupWindow::Paint() {
  TForm::Paint();
  DrawFrame();
}

void TkvPopupWindow::Popup() {
  InitPopup();
  CalculateSize();
  TPoint p(Left(), Top());
  CalculatePosition(p);
  SetBounds(p.X, p.Y, Width(), Height());
  Show();
}

void TkvPopupWindow::ClosePopup() { Hide(); }

void TkvPopupWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      if (LOWORD(Message.WParam) != WA_INACTIVE) {
        // The window that lost the activation keeps an active caption.
        fPrevActiveWindow = reinterpret_cast<HWND>(Message.LParam);
        if (fPrevActiveWindow && IsWindow(fPrevActiveWindow)) SendMessage(fPrevActiveWindow, WM_NCACTIVATE, 1);
        TForm::WndProc(Message);
      } else {
        TForm::WndProc(Message);
        ClosePopup();
      }
      return;
    case WM_ACTIVATEAPP:
      TForm::WndProc(Message);
      if (!Message.WParam) {
        if (fPrevActiveWindow && IsWindow(fPrevActiveWindow)) SendMessage(fPrevActiveWindow, WM_NCACTIVATE, 0);
        ClosePopup();
      }
      return;
    case CM_VISIBLECHANGED:
      TForm::WndProc(Message);
      VisibleChanged();
      return;
    default: TForm::WndProc(Message);
  }
}

void kvControlsInitialization() {
  gIsWinNT = Win32Platform == static_cast<Integer>(VER_PLATFORM_WIN32_NT) && Win32MajorVersion > 3;
  for (const auto& [id, name] : kCursorResources) {
    HCURSOR cursor = LoadCursorFromResourceName(name);
    gCursors.emplace_back(id, cursor);
    if (Screen) Screen->SetCursors(id, cursor);
  }
  if (Screen) Screen->SetCursors(crkvHandPoint, LoadCursor(IDC_HAND));
  gUser32Loaded = true;
}

void kvControlsFinalization() noexcept {
  if (!gMouseTrackingTimers.empty()) {
    try {
      Assert(false, "MouseTrackingTimerList.Count <> 0");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
    }
    // The callers of the timers left may be gone: the timers are not freed.
    gMouseTrackingTimers.clear();
  }
  // Timers still set belong to components freed later: they stop here and
  // find no window when they are freed.
  for (auto& [id, timer] : gRunningTimers) {
    if (gTimerWindow) ::KillTimer(gTimerWindow->Handle(), id);
    timer->fTimerOn = false;
  }
  gRunningTimers.clear();
  delete gSettingsController;
  gSettingsController = nullptr;
  delete gTimerWindow;
  gTimerWindow = nullptr;
  delete gMessageWindow;
  gMessageWindow = nullptr;
  gUser32Loaded = false;
  for (const auto& [id, cursor] : gCursors) {
    if (Screen && Screen->Cursors(id) == cursor) Screen->SetCursors(id, nullptr);
    if (cursor) DestroyCursor(cursor);
  }
  gCursors.clear();
  if (Screen) Screen->SetCursors(crkvHandPoint, nullptr);
  gHourglassLevel = 0;
  gCurrentDragObject = nullptr;
}
