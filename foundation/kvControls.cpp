#include "foundation/kvControls.h"

#include <algorithm>
#include <cstdio>
#include <functional>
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
    gMouseTrackingTimers.clear();
  }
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
