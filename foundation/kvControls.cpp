#include "foundation/kvControls.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <iterator>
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
// The platform drag object over a kv control; it frees itself when the drag ends.
TWeakRef<TObject> gCurrentDragObject;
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

TObject* GetCurrentDragObject() { return gCurrentDragObject.Get(); }
void SetCurrentDragObject(TObject* AObject) { gCurrentDragObject.Reset(AObject); }

void ScaleFormToFont(TCustomForm* AForm, const TFont* AFont) {
  if (!AForm || !AFont) return;
  const Integer oldHeight = AForm->Canvas()->TextHeight("Qq");
  AForm->Font()->Assign(AFont);
  AForm->Canvas()->SetFont(AForm->Font());
  const Integer newHeight = AForm->Canvas()->TextHeight("Qq");
  if (oldHeight <= 0 || newHeight == oldHeight) return;
  const Integer clientWidth = AForm->ClientWidth(), clientHeight = AForm->ClientHeight();
  AForm->ScaleControls(newHeight, oldHeight);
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
  if (auto* precise = dynamic_cast<IkvMouseTrackingCaller2*>(fCaller))
    inside = hasWindow && precise->PointInTrackedArea(control->ScreenToClient(cursor));
  else
    inside = fBounds.Contains(cursor);
  if (inside) return;
  // The control's own leave reaction and MouseLeave may each end the tracking
  // (freeing this timer): what is needed afterwards is read first.
  IkvMouseLeaveCaller* caller = fCaller;
  TWeakRef<TMouseTrackingTimer> alive(this);
  if (hasWindow && !control->ClientRect().Contains(control->ScreenToClient(cursor)))
    control->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(control));
  if (!alive) return;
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

TkvPopupWindow::TkvPopupWindow(TComponent* AOwner) : TForm(AOwner) {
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
    case pbsSingle: fCanvas->FrameRect(r, fFrameColor, 1, kvAllBorders); break;
    case pbsFlat: fCanvas->FrameRect(r, clBtnHighlight, 1, kvAllBorders, clBtnShadow); break;
    case pbs3D:
      fCanvas->FrameRect(r, cl3DLight, 1, kvAllBorders, cl3DDkShadow);
      fCanvas->FrameRect(TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), clBtnHighlight, 1, kvAllBorders, clBtnShadow);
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

// ---------------------------------------------------------------------------
// The library's drag and drop
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvDragAndDropObject)
IMPLEMENT_CLASS(TkvDragControlObject)
IMPLEMENT_CLASS(TkvDragImageList)
IMPLEMENT_CLASS(TkvControlScrollBar)
IMPLEMENT_CLASS(TkvSizeGrip)
IMPLEMENT_CLASS(TkvControl)
IMPLEMENT_CLASS(TkvControlChildComponent)

TkvDragAndDropObject* TkvDragAndDropObjectMeta::Create(TkvControl* AControl) const {
  if (!fCreate) throw EAbstractError(String("Abstract error: ") + ClassName());
  return fCreate(AControl);
}

TkvDragAndDropObject::TkvDragAndDropObject(TkvControl* AControl) : fControl(AControl) {}

TkvCanvas* TkvDragAndDropObject::Canvas() const { return fControl->KvCanvas(); }

void TkvDragAndDropObject::SetDirty(bool Value) {
  if (fDirty == Value) return;
  fDirty = Value;
  DirtyChanged();
}

TCursor TkvDragAndDropObject::CursorFor(bool Accepted) { return Accepted ? crDrag : crNoDrop; }

void TkvDragAndDropObject::TrackMove(const TPoint&, bool& Accepted) {
  SetDirty(false);
  if (Screen) Screen->SetCursor(CursorFor(Accepted));
}

void TkvDragAndDropObject::BeforeFinish(bool) { SetDirty(true); }

void TkvDragAndDropObject::Init() {
  TPoint p;
  GetCursorPos(p);
  fCurMousePos = fPrevMousePos = fControl->ScreenToClient(p);
  StartOperation();
}

void TkvDragAndDropObject::Move(const TPoint& P, bool& Accepted) {
  fPrevMousePos = fCurMousePos;
  fCurMousePos = P;
  TrackMove(P, Accepted);
}

void TkvDragAndDropObject::Finish(bool Accepted) {
  BeforeFinish(Accepted);
  FinishOperation(Accepted);
}

TCursor TkvDragControlObject::GetDragCursor(bool Accepted, int X, int Y) {
  if (Accepted)
    if (auto* control = dynamic_cast<TkvControl*>(Control()); control && control->IsCopyDragDrop())
      return crkvDragCopy;
  return TDragControlObject::GetDragCursor(Accepted, X, Y);
}

// ---------------------------------------------------------------------------
// Scroll parts
// ---------------------------------------------------------------------------

TkvControlScrollBar::TkvControlScrollBar(TkvControl* AOwner) : TkvScrollBar(AOwner) {
  LookAndFeel()->SetMaster(AOwner->LookAndFeel());
  SetVisible(false);
  SetColor(clBtnFace);
  TControlStyle style = ControlStyle();
  style.Exclude(csFramed);
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  SetTabStop(false);
}

TkvSizeGrip::TkvSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  TControlStyle style = ControlStyle();
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
}

void TkvSizeGrip::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

TkvDragControlObject* TkvDragControlObjectMeta::Create(TControl* AControl) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AControl);
}

TkvControlChildComponent* TkvControlChildComponentMeta::CreateEx(TkvControl* AControl, bool AAssignOwner) const {
  if (!fCreateEx) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreateEx(AControl, AAssignOwner);
}

TkvControlChildComponent::TkvControlChildComponent(TComponent* AOwner) : TkvComponent(AOwner) { Initialize(); }

TkvControlChildComponent::TkvControlChildComponent(TkvControl* AControl, bool AAssignOwner)
    : TkvComponent(AAssignOwner && AControl ? AControl->Owner() : nullptr) {
  Initialize();
  SetControl(AControl);
}

TkvControlChildComponent::~TkvControlChildComponent() { SetControl(nullptr); }

void TkvControlChildComponent::SetControl(TkvControl* Value) {
  if (fControl == Value) return;
  TkvControl* old = fControl;
  fControl = Value;
  if (old) old->DetachChild(this);
  if (Value) Value->AttachChild(this);
}

TComponent* TkvControlChildComponent::GetParentComponent() const { return fControl; }

void TkvControlChildComponent::SetParentComponent(TComponent* Value) {
  SetControl(dynamic_cast<TkvControl*>(Value));
}

// ---------------------------------------------------------------------------
// The base control
// ---------------------------------------------------------------------------

TkvControl::TkvControl(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csParentBackground);
  SetControlStyle(style);
  fParentBackground = true;
  fKvCanvas = std::make_unique<TkvCanvas>(Canvas());
  fDefaultCursor = Cursor();
  fLookAndFeel = std::make_unique<TkvLookAndFeel>(this);
  fLookAndFeel->SetOnChanged(TkvLookAndFeelChangedEvent(this, &TkvControl::LookAndFeelChanged));
  SetTabStop(true);
}

void TkvControl::AfterConstruction() {
  if (Constructed()) return;
  TCustomControl::AfterConstruction();
  if (SuppliesDragImage()) {
    TControlStyle style = ControlStyle();
    style.Include(csDisplayDragImage);
    SetControlStyle(style);
  }
  InitScrollBars();
  // The constructor left True; a value set since then stays.
  if (TabStop()) SetTabStop(MayFocus());
  fLookAndFeel->AfterConstruction();
}

void TkvControl::InitScrollBars() {
  if (HasScrollBars())
    CreateScrollParts();
  else
    DestroyScrollParts();
}

void TkvControl::SetParent(TWinControl* AParent) {
  if (AParent) AfterConstruction();
  TCustomControl::SetParent(AParent);
}

TkvControl::~TkvControl() {
  fDestroying = true;
  if (Dragging()) CancelDrag();
  FinishDragAndDrop(false);
  DestroyScrollParts();
  fDragImages.reset();
  fFontListeners.clear();
  fScreenKvCanvas.reset();
  fKvCanvas.reset();
  fLookAndFeel.reset();
}

void TkvControl::LookAndFeelChanged(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) {
  OnLookAndFeelChange(Sender, AChangedValues);
}

void TkvControl::CreateScrollParts() {
  if (!HasScrollBars() || fHScrollBar) return;
  fHScrollBar = new TkvControlScrollBar(this);
  fHScrollBar->SetKind(sbHorizontal);
  fHScrollBar->SetOnScroll(TScrollEvent(this, &TkvControl::ScrollBarScroll));
  fVScrollBar = new TkvControlScrollBar(this);
  fVScrollBar->SetKind(sbVertical);
  fVScrollBar->SetOnScroll(TScrollEvent(this, &TkvControl::ScrollBarScroll));
  fSizeGrip = new TkvSizeGrip(this);
  fSizeGrip->SetVisible(false);
  kvSettingsController()->AddControl(this);
  if (HandleAllocated()) HandleCreated();
}

void TkvControl::DestroyScrollParts() {
  if (!fHScrollBar) return;
  kvSettingsController()->RemoveControl(this);
  delete fSizeGrip;
  fSizeGrip = nullptr;
  delete fVScrollBar;
  fVScrollBar = nullptr;
  delete fHScrollBar;
  fHScrollBar = nullptr;
}

void TkvControl::ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos) {
  Scroll(Sender == fHScrollBar ? sbHorizontal : sbVertical, ScrollCode, ScrollPos);
}

void TkvControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  SetCurrentDragObject(State == dsDragLeave ? nullptr : CurrentDragObject());
  TCustomControl::DragOver(Source, X, Y, State, Accept);
}

void TkvControl::CreateParams(TCreateParams& Params) {
  AfterConstruction();
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

void TkvControl::CreateHandleDone() {
  fCreatingWindow = true;
  TCustomControl::CreateHandleDone();
  AfterConstruction();
  InitScrollBars();
  HandleCreated();
  fScreenKvCanvas.reset();
  fCreatingWindow = false;
}

void TkvControl::HandleCreated() {
  if (fHScrollBar) fHScrollBar->SetParent(this);
  if (fVScrollBar) fVScrollBar->SetParent(this);
  if (fSizeGrip) fSizeGrip->SetParent(this);
}

bool TkvControl::IsOwnScrollPart(TControl* AControl) {
  return AControl && (AControl == fHScrollBar || AControl == fVScrollBar || AControl == fSizeGrip);
}

void TkvControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fPopupMenu) fPopupMenu = nullptr;
}

void TkvControl::SetBorderStyle(TkvControlBorderStyle Value) {
  if (fBorderStyle == Value) return;
  fBorderStyle = Value;
  BoundsChanged();
  Invalidate();
}

void TkvControl::SetScrollBars(TScrollStyle Value) {
  if (fScrollBars == Value) return;
  fScrollBars = Value;
  BoundsChanged();
}

void TkvControl::SetPopupMenu(TComponent* Value) {
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IkvPopupMenu*>(Value)) Value = nullptr;
  if (fPopupMenu == Value) return;
  if (fPopupMenu) fPopupMenu->RemoveFreeNotification(this);
  fPopupMenu = Value;
  if (fPopupMenu) fPopupMenu->FreeNotification(this);
}

void TkvControl::SetMouseCaptureObject(TObject* Value) {
  if (fMouseCaptureObject == Value) return;
  if (auto* old = dynamic_cast<IkvMouseCaptureObject*>(fMouseCaptureObject)) old->MouseCaptureLost();
  fMouseCaptureObject = Value;
  SetMouseCapture(Value != nullptr);
  if (!Value && fDragAndDropState == ddsStarting) Perform(WM_CANCELMODE);
}

TkvLookAndFeelPainterClass TkvControl::GetPainter() { return GetLookAndFeel()->Painter(); }

Integer TkvControl::GetBorderSize() { return fBorderStyle == kvcbsNone ? 0 : GetPainter()->BorderWidth(); }

void TkvControl::GetBounds(TRect& R) {
  if (!fBounds.IsEmpty())
    R = fBounds;
  else if (HandleAllocated())
    R = ClientRect();
  else
    R = TRect(0, 0, Width(), Height());
}

void TkvControl::GetClientBounds(TRect& R) {
  GetBounds(R);
  const Integer b = GetBorderSize();
  R = TRect(R.Left + b, R.Top + b, R.Right - b, R.Bottom - b);
  if (IsHScrollBarVisible()) R.Bottom -= fHScrollBar->Height();
  if (IsVScrollBarVisible()) R.Right -= fVScrollBar->Width();
}

bool TkvControl::IsHScrollBarVisible() const {
  if (!fHScrollBar) return false;
  return fScrollBarsCalculating ? fHScrollBar->Data.Visible : fHScrollBar->Visible();
}

bool TkvControl::IsVScrollBarVisible() const {
  if (!fVScrollBar) return false;
  return fScrollBarsCalculating ? fVScrollBar->Data.Visible : fVScrollBar->Visible();
}

void TkvControl::HorzScrollBarRect(TRect& R) {
  TRect client;
  GetClientBounds(client);
  R = TRect(client.Left, client.Bottom, client.Right, client.Bottom + fHScrollBar->Height());
}

void TkvControl::VertScrollBarRect(TRect& R) {
  TRect client;
  GetClientBounds(client);
  R = TRect(client.Right, client.Top, client.Right + fVScrollBar->Width(), client.Bottom);
}

void TkvControl::SizeGripRect(TRect& R) {
  TRect h, v;
  HorzScrollBarRect(h);
  VertScrollBarRect(v);
  R = TRect(v.Left, h.Top, v.Right, h.Bottom);
}

void TkvControl::PlaceScrollBarsAndGrip() {
  TRect r;
  if (fHScrollBar->Visible()) {
    HorzScrollBarRect(r);
    fHScrollBar->SetBoundsRect(r);
  }
  if (fVScrollBar->Visible()) {
    VertScrollBarRect(r);
    fVScrollBar->SetBoundsRect(r);
  }
  if (fSizeGrip->Visible()) {
    SizeGripRect(r);
    fSizeGrip->SetBoundsRect(r);
  }
}

namespace {
// The controls lie on top of their parent in this order, last on top, and so
// do the windows of those that have one.
bool OnTopInOrder(std::initializer_list<TControl*> AControls) {
  TWinControl* parent = nullptr;
  const int count = static_cast<int>(std::count_if(AControls.begin(), AControls.end(), [](TControl* c) { return c; }));
  int index = -1;
  for (TControl* c : AControls) {
    if (!c) continue;
    if (!c->Parent() || (parent && c->Parent() != parent)) return false;
    parent = c->Parent();
    if (index < 0) index = parent->ControlCount() - count;
    if (index < 0 || parent->Controls(index) != c) return false;
    ++index;
  }
  if (parent && index != parent->ControlCount()) return false;
  // Windows run from the top down.
  HWND above = nullptr;
  for (auto it = std::rbegin(AControls); it != std::rend(AControls); ++it) {
    auto* w = dynamic_cast<TWinControl*>(*it);
    if (!w || !w->HandleAllocated()) continue;
    const HWND expected = above ? GetWindow(above, GW_HWNDNEXT) : GetWindow(w->Handle(), GW_HWNDFIRST);
    if (expected != w->Handle()) return false;
    above = w->Handle();
  }
  return true;
}
}  // namespace

void TkvControl::BringInternalControlsToFront() {
  // Each bar brought up anew would repaint: a line scroll of a long list
  // leaves them where they lie.
  if (OnTopInOrder({fHScrollBar, fVScrollBar, fSizeGrip})) return;
  if (fHScrollBar) fHScrollBar->BringToFront();
  if (fVScrollBar) fVScrollBar->BringToFront();
  if (fSizeGrip) fSizeGrip->BringToFront();
}

void TkvControl::SetScrollBarParams(TScrollBarKind AKind, Integer AMin, Integer AMax, Integer AStep, Integer APage,
                                    Integer APos, bool AAllowShow, bool AAllowHide) {
  TkvControlScrollBar* bar = AKind == sbHorizontal ? fHScrollBar : fVScrollBar;
  if (!bar) return;
  TkvScrollBarData& d = bar->Data;
  const bool kindShown = AKind == sbHorizontal ? (fScrollBars == ssHorizontal || fScrollBars == ssBoth)
                                               : (fScrollBars == ssVertical || fScrollBars == ssBoth);
  d.AllowShow = AAllowShow && kindShown;
  d.AllowHide = AAllowHide;
  if (!d.AllowShow) {
    d.Visible = false;
    return;
  }
  if (AMin > AMax || APage >= AMax - AMin + 1 || APos < AMin) {
    if (AAllowHide) {
      d.Visible = false;
    } else {
      d.Enabled = false;
      d.Visible = true;
    }
    return;
  }
  d.Min = AMin;
  d.Max = AMax;
  d.Position = APos;
  d.PageSize = APage;
  d.SmallChange = static_cast<Smallint>(AStep);
  d.LargeChange = static_cast<Smallint>(APage);
  d.Enabled = true;
  d.Visible = true;
}

void TkvControl::BeginScrollBarsUpdate() { ++fScrollBarsLockCount; }

void TkvControl::EndScrollBarsUpdate() {
  if (fScrollBarsLockCount == 0) return;
  if (--fScrollBarsLockCount == 0 && fScrollBarsUpdateNeeded) {
    fScrollBarsUpdateNeeded = false;
    RecalcScrollBars();
  }
}

void TkvControl::RecalcScrollBars() {
  if (!HasScrollBars() || !fHScrollBar) return;
  if (fScrollBarsLockCount > 0) {
    fScrollBarsUpdateNeeded = true;
    return;
  }
  TkvScrollBarData& h = fHScrollBar->Data;
  TkvScrollBarData& v = fVScrollBar->Data;
  const bool outermost = !fUpdatingScrollBars;
  if (outermost) {
    fInitialHScrollBarVisible = fHScrollBar->Visible();
    fInitialVScrollBarVisible = fVScrollBar->Visible();
    fScrollBarsOscillating = false;
  }
  const bool wasUpdating = fUpdatingScrollBars;
  fUpdatingScrollBars = true;
  const bool hWasVisible = fHScrollBar->Visible(), vWasVisible = fVScrollBar->Visible();
  if (!fScrollBarsOscillating) {
    fScrollBarsCalculating = true;
    h.Visible = false;
    v.Visible = false;
    // Monotone contents settle in two or three rounds; the cap keeps a
    // contrary one from spinning forever.
    for (int round = 0; round < 8; ++round) {
      const bool hVisible = h.Visible, vVisible = v.Visible;
      PrepareScrollBarRanges();
      if (h.Visible == hVisible && v.Visible == vVisible) break;
    }
    fScrollBarsCalculating = false;
    if (h.Visible && v.Visible && h.Enabled && v.Enabled && h.AllowHide && v.AllowHide &&
        MayHideScrollBar(sbHorizontal) && MayHideScrollBar(sbVertical) &&
        fVScrollBar->Width() + h.PageSize >= h.Max - h.Min + 1 &&
        fHScrollBar->Height() + v.PageSize >= v.Max - v.Min + 1) {
      const TkvScrollBarData hOld = h, vOld = v;
      SetScrollBarParams(sbHorizontal, hOld.Min, hOld.Max, hOld.SmallChange, hOld.PageSize + fVScrollBar->Width(),
                         hOld.Position, hOld.AllowShow, hOld.AllowHide);
      SetScrollBarParams(sbVertical, vOld.Min, vOld.Max, vOld.SmallChange, vOld.PageSize + fHScrollBar->Height(),
                         vOld.Position, vOld.AllowShow, vOld.AllowHide);
    }
  }
  if (!outermost && h.Visible == fInitialHScrollBarVisible && v.Visible == fInitialVScrollBarVisible) {
    // The client area would flip back and forth: the bars stay, disabled.
    fScrollBarsOscillating = true;
    for (TkvControlScrollBar* bar : {fHScrollBar, fVScrollBar}) {
      const bool initial = bar == fHScrollBar ? fInitialHScrollBarVisible : fInitialVScrollBarVisible;
      if (bar->Visible() != initial) {
        bar->SetEnabled(false);
        bar->SetVisible(true);
      }
    }
  } else {
    for (TkvControlScrollBar* bar : {fHScrollBar, fVScrollBar}) {
      const TkvScrollBarData& d = bar->Data;
      if (d.Visible) {
        bar->SetScrollParams(d.Min, d.Max, d.Position, d.PageSize, true);
        bar->SetSmallChange(d.SmallChange);
        bar->SetLargeChange(d.LargeChange);
      }
      bar->SetEnabled(d.Enabled);
      bar->SetVisible(d.Visible);
    }
  }
  if (fHScrollBar->Visible() != hWasVisible || fVScrollBar->Visible() != vWasVisible) {
    BoundsChanged();
  } else {
    fSizeGrip->SetVisible(fHScrollBar->Visible() && fVScrollBar->Visible());
    PlaceScrollBarsAndGrip();
    if (KeepScrollBarsOnTop()) BringInternalControlsToFront();
  }
  fUpdatingScrollBars = wasUpdating;
}

void TkvControl::UpdateSystemScrollBarSizes() {
  if (!fHScrollBar) return;
  const TSize size = GetSystemScrollBarSize();
  if (fHScrollBar->Height() == size.cy && fVScrollBar->Width() == size.cx) return;
  fHScrollBar->SetHeight(size.cy);
  fVScrollBar->SetWidth(size.cx);
  BoundsChanged();
}

void TkvControl::Resize() {
  TCustomControl::Resize();
  BoundsChanged();
}

TkvCanvas* TkvControl::GetActiveCanvas() {
  if (HandleAllocated()) return fKvCanvas.get();
  // The screen canvas gives its device context back when it goes.
  if (!fScreenKvCanvas) fScreenKvCanvas = std::make_unique<TkvScreenCanvas>();
  return fScreenKvCanvas.get();
}

void TkvControl::InvalidateRect(const TRect& R, bool AEraseBackground) {
  if (HandleAllocated()) ::InvalidateRect(Handle(), &R, AEraseBackground);
}

void TkvControl::InvalidateRgn(TkvRegion* ARegion, bool AEraseBackground) {
  if (HandleAllocated() && ARegion && !ARegion->IsEmpty()) ::InvalidateRgn(Handle(), ARegion->Handle(), AEraseBackground);
}

void TkvControl::RedrawWithChildren() {
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
}

void TkvControl::ScrollContent(Integer ADeltaX, Integer ADeltaY, const TRect& R) {
  if (!HandleAllocated()) return;
  TDragObject* drag = CurrentDragObject();
  if (drag) drag->HideDragImage();
  ScrollWindowEx(Handle(), ADeltaX, ADeltaY, &R, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  if (drag) drag->ShowDragImage();
}

void TkvControl::ScrollContentBy(int ADirection) {
  if (ADirection == 0 || !HasScrollBars() || !fHScrollBar) return;
  const TScrollBarKind kind = ADirection <= 2 ? sbHorizontal : sbVertical;
  const TScrollCode code = ADirection == 1 || ADirection == 3 ? scLineUp : scLineDown;
  Integer pos = (kind == sbHorizontal ? fHScrollBar : fVScrollBar)->Position();
  TWeakRef<TkvControl> alive(this);
  Scroll(kind, code, pos);
  if (alive) Update();
}

void TkvControl::PostMouseMove() {
  if (!HandleAllocated()) return;
  TPoint p;
  GetCursorPos(p);
  p = ScreenToClient(p);
  PostMessage(Handle(), WM_MOUSEMOVE, 0, PointToLParam(p));
}

void TkvControl::AddFontListener(IkvFontListener* AListener) {
  if (AListener && std::find(fFontListeners.begin(), fFontListeners.end(), AListener) == fFontListeners.end())
    fFontListeners.push_back(AListener);
}

void TkvControl::RemoveFontListener(IkvFontListener* AListener) { std::erase(fFontListeners, AListener); }

void TkvControl::FontChanged() {
  TCustomControl::FontChanged();
  const std::vector<IkvFontListener*> listeners = fFontListeners;
  for (IkvFontListener* listener : listeners) listener->Changed(this, Font());
  Invalidate();
}

bool TkvControl::IsInDragDetectArea(Integer X, Integer Y) const { return IsInDragThreshold(fMouseDownPos, X, Y); }

bool TkvControl::CanDrag(Integer X, Integer Y) { return DragMode() == dmManual || IsInDragDetectArea(X, Y); }

bool TkvControl::ClickFocuses() { return !IsDesigning() && fFocusOnClick && MayFocus() && CanFocus(); }

bool TkvControl::CanFocusNow() {
  if (!CanFocus()) return false;
  TCustomForm* form = GetParentForm(this);
  return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

bool TkvControl::PopupAt(TComponent* APopupMenu, Integer X, Integer Y) {
  return ShowPopupComponent(this, APopupMenu, X, Y);
}

void TkvControl::FocusChanged() {
  if (fOnFocusChanged) fOnFocusChanged(this);
}

void TkvControl::MouseEnter(TControl* AControl) {
  if (fOnMouseEnter) fOnMouseEnter(this, AControl);
}

void TkvControl::MouseLeave(TControl* AControl) {
  if (fOnMouseLeave) fOnMouseLeave(this, AControl);
}

// The component tells its control through these when it comes and goes; a
// call from elsewhere sets the component's control.
void TkvControl::AttachChild(TkvControlChildComponent* AComponent) {
  if (AComponent && AComponent->Control() != this) AComponent->SetControl(this);
}

void TkvControl::DetachChild(TkvControlChildComponent* AComponent) {
  if (AComponent && AComponent->Control() == this) AComponent->SetControl(nullptr);
}

void TkvControl::ResetMouseState() {
  fMouseButtonPressed = false;
  SetMouseCaptureObject(nullptr);
}

bool TkvControl::HandlesMouseAt(Integer, Integer, TShiftState) {
  return fDragAndDropState != ddsNone || fMouseButtonPressed;
}

TkvDragAndDropObjectClass TkvControl::DnDObjectClass() {
  return fDragAndDropObjectClass ? fDragAndDropObjectClass : TkvDragAndDropObject::StaticClass();
}

TkvDragAndDropObject* TkvControl::DragAndDropObject() {
  if (!fDragAndDropObject) fDragAndDropObject = DnDObjectClass()->Create(this);
  return fDragAndDropObject;
}

void TkvControl::StartDnDOperation(const TPoint&) {
  DragAndDropObject()->Init();
  SetMouseCapture(true);
  fDragAndDropPrevCursor = Screen ? Screen->Cursor() : crDefault;
  fDragAndDropState = ddsInProcess;
}

void TkvControl::TrackDnDMove(const TPoint& P, bool& Accepted) { DragAndDropObject()->Move(P, Accepted); }

void TkvControl::FinishDnDOperation(bool Accepted) {
  fDragAndDropState = ddsNone;
  if (Screen) Screen->SetCursor(fDragAndDropPrevCursor);
  SetMouseCapture(false);
  fMouseCaptureObject = nullptr;
  DragAndDropObject()->Finish(Accepted);
}

void TkvControl::FinishDragAndDrop(bool Accepted) {
  if (fFinishingDragAndDrop) return;
  fFinishingDragAndDrop = true;
  TWeakRef<TkvControl> alive(this);
  // A handler run by the finish may free the control; its destructor leaves
  // the object, whose call is still running, to be freed here.
  TkvDragAndDropObject* object = fDragAndDropObject;
  try {
    if (fDragAndDropState == ddsInProcess)
      FinishDnDOperation(Accepted);
    else
      fDragAndDropState = ddsNone;
  } catch (...) {
    if (alive) {
      delete fDragAndDropObject;
      fDragAndDropObject = nullptr;
      fFinishingDragAndDrop = false;
    } else {
      delete object;
    }
    throw;
  }
  if (!alive) {
    delete object;
    return;
  }
  delete fDragAndDropObject;
  fDragAndDropObject = nullptr;
  fFinishingDragAndDrop = false;
}

void TkvControl::Paint() {
  TRect r;
  GetBounds(r);
  if (fBorderStyle == kvcbsDefault) GetPainter()->PaintBorder(fKvCanvas.get(), r);
  GetClientBounds(r);
  fKvCanvas->IntersectClipRect(r);
  TCustomControl::Paint();
}

void TkvControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvControl> alive(this);
  fMouseDownPos = TPoint(X, Y);
  if (ClickFocusesAt(X, Y) && !Shift.Contains(ssDouble)) {
    const TPoint before = ClientOrigin();
    SetFocus();
    if (!alive) return;
    TCustomForm* form = GetParentForm(this);
    if (form && form->ActiveControl() == this && !Focused() && HandleAllocated()) ::SetFocus(Handle());
    if (!IsFocused() && !KeepsMouseWithoutFocus()) {
      SetMouseCapture(false);
      return;
    }
    const TPoint after = ClientOrigin();
    X -= after.X - before.X;
    Y -= after.Y - before.Y;
    fMouseDownPos = TPoint(X, Y);
  }
  // A new press ends what a previous one left running.
  if (fDragAndDropState != ddsNone) FinishDragAndDrop(false);
  if (!alive) return;
  if (Button == mbLeft && !Shift.Contains(ssDouble) && WantsDnDAt(TPoint(X, Y))) {
    if (DragAndDropObject()->StartsOnPress())
      StartDnDOperation(TPoint(X, Y));
    else
      fDragAndDropState = ddsStarting;
  }
  BeforeMouseDown(Button, Shift, X, Y);
  if (!alive) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (alive && MouseCapture()) fMouseButtonPressed = true;
}

void TkvControl::MouseMove(TShiftState Shift, int X, int Y) {
  TWeakRef<TkvControl> alive(this);
  const TCursor keep = fDefaultCursor;
  SetCursor(CursorAtPoint(X, Y));
  fDefaultCursor = keep;
  TCustomControl::MouseMove(Shift, X, Y);
  if (!alive) return;
  if (fDragAndDropState == ddsStarting && !IsInDragDetectArea(X, Y)) StartDnDOperation(TPoint(X, Y));
  if (alive && fDragAndDropState == ddsInProcess) {
    bool accepted = false;
    TrackDnDMove(TPoint(X, Y), accepted);
  }
}

void TkvControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvControl> alive(this);
  fMouseButtonPressed = false;
  AfterMouseUp();
  if (alive) TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TkvControl::AfterMouseUp() {
  TWeakRef<TkvControl> alive(this);
  FinishDragAndDrop(true);
  if (alive) SetMouseCaptureObject(nullptr);
}

void TkvControl::AfterMouseDown(TMouseButton Button, Integer X, Integer Y) {
  if (Button == mbLeft) {
    if (DragMode() == dmAutomatic && MouseCapture() && (!IsDesigning() || CanAutoDragAt(X, Y)) &&
        StartDragAllowed()) {
      TWeakRef<TkvControl> alive(this);
      const int answer = WaitForDragStart(this);
      if (alive && answer == 1) {
        fPlatformDragRefused = false;
        BeginDrag(true);
        // The refused drag object leaves nothing to drag.
        if (alive && fPlatformDragRefused && Dragging()) CancelDrag();
      }
    }
  } else if (Button == mbMiddle) {
    ScrollUsingMouse();
  }
}

void TkvControl::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && fDragAndDropState != ddsNone) {
    TWeakRef<TkvControl> alive(this);
    FinishDragAndDrop(false);
    if (!alive) return;
  }
  TCustomControl::KeyDown(Key, Shift);
}

bool TkvControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  TWeakRef<TkvControl> alive(this);
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!alive) return true;
  const Byte target = WheelScrollTarget();
  if (target == 0) return false;
  const int direction = target == 2 ? (WheelDelta > 0 ? 3 : 4) : (WheelDelta > 0 ? 1 : 2);
  const int lines = Mouse ? Mouse->WheelScrollLines() : 3;
  for (int i = 0; i < lines && alive; ++i) ScrollContentBy(direction);
  return true;
}

void TkvControl::DoStartDrag(TDragObject*& DragObject) {
  Update();
  TCustomControl::DoStartDrag(DragObject);
  if (DragObject) return;
  DragObject = PlatformDragObjectClass()->Create(this);
  if (!KeepPlatformDragObject(DragObject)) {
    delete DragObject;
    DragObject = nullptr;
    fPlatformDragRefused = true;
  }
}

void TkvControl::DoEndDrag(TObject* Target, int X, int Y) {
  TCustomControl::DoEndDrag(Target, X, Y);
  fDragImages.reset();
}

TkvDragImageList* TkvControl::CreateDragImageList() { return new TkvDragImageList(nullptr); }

TDragImageList* TkvControl::GetDragImages() {
  if (!SuppliesDragImage()) return nullptr;
  if (!fDragImages) {
    fDragImages.reset(CreateDragImageList());
    BuildDragImages(fDragImages.get());
  }
  return fDragImages->Count() > 0 ? fDragImages.get() : nullptr;
}

void TkvControl::BuildDragImages(TkvDragImageList* AImages) {
  TPoint size;
  DragImageSize(size);
  if (size.X <= 0 || size.Y <= 0) return;
  TBitmap bitmap;
  bitmap.SetSize(size.X, size.Y);
  TkvCanvas canvas(bitmap.Canvas());
  PaintDragImage(&canvas, TRect(0, 0, size.X, size.Y));
  AImages->SetWidth(size.X);
  AImages->SetHeight(size.Y);
  AImages->AddMasked(&bitmap, bitmap.TransparentColor());
}

bool TkvControl::OfferShortCut(TMessage& Message) {
  if (IsDesigning()) return false;
  for (TWinControl* c = this; c; c = c->Parent())
    if (auto* kv = dynamic_cast<TkvControl*>(c); kv && kv->fPopupMenu && ProcessPopupMenuShortCut(kv->fPopupMenu, Message))
      return true;
  return false;
}

void TkvControl::ScrollUsingMouse() {
  const bool horizontal = IsHScrollBarVisible(), vertical = IsVScrollBarVisible();
  if (!horizontal && !vertical) return;
  TWeakRef<TkvControl> alive(this);
  fScrollingByMouse = true;
  TPoint anchor;
  GetCursorPos(anchor);
  TBitmap bitmap;
  bitmap.LoadFromResourceName(horizontal && vertical ? "KV_FULLSCROLLBITMAP"
                              : horizontal           ? "KV_HORSCROLLBITMAP"
                                                     : "KV_VERSCROLLBITMAP");
  const Integer size = bitmap.Width() > 0 ? bitmap.Width() : 32;
  const Integer half = size / 2;
  // The anchor mark: a round window with the picture, painted once.
  TCreateWindowParams params;
  params.ClassName = "STATIC";
  params.Style = WS_POPUP;
  params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  params.Bounds = TRect(anchor.X - half, anchor.Y - half, anchor.X - half + size, anchor.Y - half + size);
  bool painted = false;
  params.WndProc = [&bitmap, &painted, size](HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg != WM_PAINT) return DefWindowProc(wnd, msg, wParam, lParam);
    if (!painted) {
      painted = true;
      HDC dc = GetDC(wnd);
      TCanvas canvas;
      canvas.SetHandle(dc);
      canvas.Draw(0, 0, &bitmap);
      canvas.Brush()->SetStyle(bsClear);
      canvas.Pen()->SetColor(clWindowText);
      canvas.Ellipse(0, 0, size, size);
      canvas.SetHandle(nullptr);
      ReleaseDC(wnd, dc);
    }
    ValidateRect(wnd, nullptr);
    return 0;
  };
  HWND mark = CreateWindowEx(params);
  if (mark) {
    SetWindowRgn(mark, CreateEllipticRgn(0, 0, size + 1, size + 1), false);
    ShowWindow(mark, SW_SHOWNOACTIVATE);
  }
  const TCursor idle = horizontal && vertical ? crkvFullScroll : horizontal ? crkvHorScroll : crkvVerScroll;
  auto showCursor = [](TCursor c) {
    if (Screen) ::SetCursor(Screen->Cursors(c));
  };
  showCursor(idle);
  const NativeUInt timer = SetTimer(nullptr, 0, 20);
  HWND wnd = Handle();
  SetCapture(wnd);
  int counter = 0, direction = 0, speed = 0;
  bool moved = false;
  TPoint last = anchor;
  const TRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  bool done = false;
  // Looks at one message: it steers or ends the panning, or is dispatched.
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
      case WM_TIMER:
        if (msg.hwnd == nullptr && msg.wParam == timer) {
          ++counter;
          if (speed > 0 && counter % (13 - speed) == 0) ScrollContentBy(direction);
          return;
        }
        break;
      case WM_MOUSEMOVE: {
        TPoint p;
        GetCursorPos(p);
        if (p == last) return;
        last = p;
        TRect dead(anchor.X - half, anchor.Y - half, anchor.X - half + size, anchor.Y - half + size);
        if (!horizontal) {
          dead.Left = screen.Left;
          dead.Right = screen.Right;
        }
        if (!vertical) {
          dead.Top = screen.Top;
          dead.Bottom = screen.Bottom;
        }
        if (dead.Contains(p)) {
          direction = speed = 0;
          showCursor(idle);
          return;
        }
        moved = true;
        const Integer dx = p.X - anchor.X, dy = p.Y - anchor.Y;
        Integer distance;
        if (!horizontal || (vertical && std::abs(dy) >= std::abs(dx))) {
          direction = dy < 0 ? 3 : 4;
          distance = std::abs(dy);
          showCursor(dy < 0 ? crkvUpScroll : crkvDownScroll);
        } else {
          direction = dx < 0 ? 1 : 2;
          distance = std::abs(dx);
          showCursor(dx < 0 ? crkvLeftScroll : crkvRightScroll);
        }
        speed = std::min<Integer>((distance - half) / 5 + 1, 12);
        return;
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDBLCLK:
      case WM_MOUSEWHEEL:
        done = true;
        return;
      case WM_MBUTTONUP:
        if (moved) done = true;
        return;
      default: break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
  };
  auto running = [&] { return !done && alive && GetCapture() == wnd; };
  // Messages that Qt's side hands on meanwhile go through the same filter.
  const std::function<void(TMsg&)> previous = MessageProcessor();
  SetMessageProcessor([&](TMsg& m) {
    if (running()) return handle(m);
    if (previous) return previous(m);
    TranslateMessage(m);
    DispatchMessage(m);
  });
  try {
    while (running()) {
      ProcessQtEvents();
      if (!running()) break;
      TMsg msg;
      if (!PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
        WaitMessage();
        continue;
      }
      handle(msg);
    }
  } catch (...) {
    SetMessageProcessor(previous);
    KillTimer(nullptr, timer);
    if (mark) DestroyWindow(mark);
    if (alive) {
      if (GetCapture() == wnd) ReleaseCapture();
      fScrollingByMouse = false;
    }
    throw;
  }
  SetMessageProcessor(previous);
  KillTimer(nullptr, timer);
  if (mark) DestroyWindow(mark);
  // A handler run inside the loop may have freed the control.
  if (!alive) return;
  if (GetCapture() == wnd) ReleaseCapture();
  fScrollingByMouse = false;
  showCursor(Cursor());
}

void TkvControl::WndProc(TMessage& Message) {
  // Any handler below may free the control: later steps look first.
  TWeakRef<TkvControl> alive(this);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!Dragging() && DragMode() == dmAutomatic && !IsDesigning() &&
          !dynamic_cast<TGraphicControl*>(ControlAtPos(TPoint(GET_X_LPARAM(Message.LParam),
                                                             GET_Y_LPARAM(Message.LParam)), false))) {
        // The platform's own automatic drag start is bypassed: the drag starts
        // after the press, once the mouse leaves the drag square.
        SetControlState(ControlState() + TControlState{csLButtonDown});
        Dispatch(Message);
        if (alive) SetControlState(ControlState() - TControlState{csLButtonDown});
      } else {
        TCustomControl::WndProc(Message);
      }
      break;
    case WM_RBUTTONUP:
      fRightButtonReleased = true;
      TCustomControl::WndProc(Message);
      if (alive) fRightButtonReleased = false;
      break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      if (OfferShortCut(Message)) {
        Message.Result = 1;
        return;
      }
      if (!alive) return;
      if (fDragAndDropState == ddsInProcess) {
        if (Message.WParam == VK_ESCAPE) Perform(WM_KEYDOWN, Message.WParam, Message.LParam);
        Message.Result = 1;
        return;
      }
      TCustomControl::WndProc(Message);
      break;
    case WM_GETDLGCODE: {
      LRESULT code = 0;
      if (fKeys.Contains(kAll)) code += DLGC_WANTALLKEYS;
      if (fKeys.Contains(kArrows)) code += DLGC_WANTARROWS;
      if (fKeys.Contains(kChars)) code += DLGC_WANTCHARS;
      if (fKeys.Contains(kTab) && GetKeyState(VK_CONTROL) >= 0) code += DLGC_WANTTAB;
      Message.Result = code;
      return;
    }
    case WM_CANCELMODE:
      TCustomControl::WndProc(Message);
      if (!alive) return;
      FinishDragAndDrop(false);
      if (alive) ResetMouseState();
      break;
    case WM_CAPTURECHANGED:
      TCustomControl::WndProc(Message);
      if (alive && fDragAndDropState == ddsStarting) FinishDragAndDrop(false);
      break;
    case WM_CONTEXTMENU: {
      if (Message.Result != 0) return;
      TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      const bool keyboard = p.X == -1 && p.Y == -1;
      if (!IsDesigning() && !keyboard && !ClientRect().Contains(ScreenToClient(p))) {
        TCustomControl::WndProc(Message);
        break;
      }
      const TPoint client = keyboard ? TPoint(-1, -1) : ScreenToClient(p);
      bool handled = false;
      DoContextPopup(client, handled);
      if (!alive) return;
      if (!handled) {
        const TPoint screen = ClientToScreen(keyboard ? TPoint(0, 0) : client);
        handled = PopupAt(fPopupMenu, screen.X, screen.Y);
      }
      Message.Result = handled ? 1 : 0;
      return;
    }
    case WM_ERASEBKGND:
      if (!NeedsEraseBackground()) {
        Message.Result = 1;
        return;
      }
      TCustomControl::WndProc(Message);
      break;
    case WM_NCCALCSIZE:
      TCustomControl::WndProc(Message);
      if (alive && HandleAllocated()) PostMessage(Handle(), CM_NCSIZECHANGED);
      break;
    case CM_NCSIZECHANGED: UpdateSystemScrollBarSizes(); return;
    case CM_COLORCHANGED:
      ColorChanged();
      if (alive) TCustomControl::WndProc(Message);
      break;
    case CM_VISIBLECHANGED:
      TCustomControl::WndProc(Message);
      if (alive) VisibleChanged();
      break;
    case CM_CURSORCHANGED:
      TCustomControl::WndProc(Message);
      if (alive) CursorChanged();
      break;
    case CM_TEXTCHANGED:
      TCustomControl::WndProc(Message);
      if (alive) TextChanged();
      break;
    case CM_MOUSEENTER:
      TCustomControl::WndProc(Message);
      if (alive) MouseEnter(reinterpret_cast<TControl*>(Message.LParam));
      break;
    case CM_MOUSELEAVE:
      TCustomControl::WndProc(Message);
      if (alive) MouseLeave(reinterpret_cast<TControl*>(Message.LParam));
      break;
    case WM_PAINT: {
      TDragObject* drag = CurrentDragObject();
      if (drag) drag->HideDragImage();
      TCustomControl::WndProc(Message);
      if (drag && CurrentDragObject() == drag) drag->ShowDragImage();
      break;
    }
    default: TCustomControl::WndProc(Message);
  }
  if (!alive) return;
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: FocusChanged(); break;
    case WM_PAINT:
      if (ControlStyle().Contains(csParentBackground) != fParentBackground) {
        fParentBackground = !fParentBackground;
        OnParentBackgroundChange();
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const TMouseButton button =
          Message.Msg == WM_LBUTTONDOWN ? mbLeft : Message.Msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
      TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      if (Width() > 32768 || Height() > 32768) {
        GetCursorPos(p);
        p = ScreenToClient(p);
      }
      AfterMouseDown(button, p.X, p.Y);
      break;
    }
    default: break;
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
    // The timers touch no caller when they are freed, so a caller gone meanwhile does no harm.
    const std::vector<TObject*> left = std::move(gMouseTrackingTimers);
    gMouseTrackingTimers.clear();
    for (TObject* timer : left) delete timer;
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
  gCurrentDragObject.Reset();
}
