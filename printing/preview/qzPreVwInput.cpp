// The preview's input: keys, mouse presses, moves and releases (with the
// margin drag), the wheel, the scroll bars, the cursor, and the two hint
// windows (a margin's caption and value; the pages in view while the
// vertical thumb is dragged).
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/UxTheme.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/qzThemeManager.h"
#include "printing/preview/qzPreVw.h"

IMPLEMENT_CLASS(TqzPreviewHintWindow)

namespace {

const char* const sqzPage = "&Page";
constexpr int kLineScroll = 30;
constexpr UInt64 kMarginHintLifetime = 10000;
UInt64 gMarginHintShownAt = 0;

}  // namespace

UInt64 qzPreviewMarginHintShownAt() { return gMarginHintShownAt; }

// --- the hint window ---

TqzPreviewHintWindow::TqzPreviewHintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  TNonClientMetrics metrics;
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    Font()->SetName(metrics.lfStatusFont.lfFaceName);
    Font()->SetHeight(metrics.lfStatusFont.lfHeight);
  } else
    Font()->SetSize(8);
  SetVisible(false);
}

void TqzPreviewHintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_DISABLED;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WindowClassStyle |= CS_SAVEBITS | CS_DROPSHADOW;
  Params.WndParent = Application ? Application->Handle() : nullptr;
}

void TqzPreviewHintWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomControl::WndProc(Message);
}

void TqzPreviewHintWindow::ActivateHint(TPoint P, const String& AText, TqzPreviewPageMargin* AMargin) {
  if (Application) Application->CancelHint();
  SetText(AText);
  if (!ParentWindow() && Application) SetParentWindow(Application->Handle());
  HandleNeeded();
  TRect text(0, 0, GetSystemMetrics(SM_CXSCREEN), 0);
  HDC dc = GetDC(nullptr);
  const int saved = SaveDC(dc);
  SelectObject(dc, Font()->Handle());
  DrawText(dc, AText, text, DT_CALCRECT | DT_NOPREFIX);
  RestoreDC(dc, saved);
  ReleaseDC(nullptr, dc);
  int w = text.Width() + 6, h = text.Height() + 6;
  if (fShown) {
    w = std::max(w, fWindowRect.Width());
    h = std::max(h, fWindowRect.Height());
  } else
    fAnchor = P;
  TPoint at = fAnchor;
  if (!AMargin) {
    at.X += -w - GetSystemMetrics(SM_CXVSCROLL);
  } else if (!AMargin->IsLeadingEdge()) {
    at.X += 5;
    at.Y += 5;
  } else if (AMargin->IsVertical()) {
    at.X += -w - 5;
    at.Y += 5;
  } else {
    at.X += 5;
    at.Y += -h - 5;
  }
  TRect r(at.X, at.Y, at.X + w, at.Y + h);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (r.Right > sw) OffsetRect(r, sw - r.Right, 0);
  if (r.Bottom > sh) OffsetRect(r, 0, sh - r.Bottom);
  if (r.Left < 0) OffsetRect(r, -r.Left, 0);
  if (r.Top < 0) OffsetRect(r, 0, -r.Top);
  if (fShown && r.Width() == fWindowRect.Width() && r.Height() == fWindowRect.Height() && r == fWindowRect) {
    InvalidateRect(Handle(), nullptr, false);
    UpdateWindow(Handle());
    return;
  }
  if (fShown && (r.Width() != fWindowRect.Width() || r.Height() != fWindowRect.Height()))
    ShowWindow(Handle(), SW_HIDE);
  fWindowRect = r;
  fShown = true;
  SetWindowPos(Handle(), HWND_TOPMOST, r.Left, r.Top, r.Width(), r.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void TqzPreviewHintWindow::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  HTHEME theme = AreThemesActive() ? GetOpenTheme(totWindow) : nullptr;
  if (!theme || FAILED(DrawThemeEdge(theme, dc, 0, 0, r, BDR_RAISEDOUTER, BF_RECT, nullptr)))
    DrawEdge(dc, r, BDR_RAISEDOUTER, BF_RECT);
  InflateRect(r, -1, -1);
  Canvas()->Font()->Assign(Font());
  SetTextColor(dc, ColorToRGB(clInfoText));
  SetBkColor(dc, ColorToRGB(clInfoBk));
  SelectObject(dc, Canvas()->Font()->Handle());
  ExtTextOut(dc, r.Left + 2, r.Top + 2, ETO_OPAQUE, &r, Text(), nullptr);
}

// --- hints of the control ---

bool TCustomqzPreview::ParentFormActive() {
  TCustomForm* form = GetParentForm(this);
  return form && form->Active();
}

void TCustomqzPreview::CreateMarginHintWindow() {
  if (!fMarginHintWindow) fMarginHintWindow = std::make_unique<TqzPreviewHintWindow>(nullptr);
}
void TCustomqzPreview::FreeMarginHintWindow() { fMarginHintWindow.reset(); }

void TCustomqzPreview::HideHints() {
  fHintDelayTimer->SetEnabled(false);
  FreeMarginHintWindow();
  fHintCheckTimer->SetEnabled(false);
}

bool TCustomqzPreview::CanShowMarginHint() {
  bool can = true;
  if (fOnCanShowMarginHint) fOnCanShowMarginHint(this, can);
  return can;
}

void TCustomqzPreview::CheckMarginHint(int X, int Y) {
  fHintDelayTimer->SetEnabled(false);
  FreeMarginHintWindow();
  if (!ParentFormActive() || !fOptionsHint.Contains(pohShowForMargins)) return;
  const TqzPreviewHitTests hit = HitTestAt(X, Y);
  const bool onMargin = hit.Contains(phtMarginLeft) || hit.Contains(phtMarginTop) ||
                        hit.Contains(phtMarginRight) || hit.Contains(phtMarginBottom) ||
                        hit.Contains(phtMarginHeader) || hit.Contains(phtMarginFooter);
  if (onMargin && CanShowMarginHint()) fHintDelayTimer->SetEnabled(true);
}

void TCustomqzPreview::HintDelayTimerFired(TObject*) {
  fHintDelayTimer->SetEnabled(false);
  TPoint p;
  GetCursorPos(p);
  TqzPreviewPageMargin* m = MarginFromPoint(ScreenToClient(p));
  if (!m) return;
  if (m->IsDragging() && !fOptionsHint.Contains(pohShowOnDrag)) return;
  CreateMarginHintWindow();
  ShowMarginHint(m);
  gMarginHintShownAt = GetTickCount64();
  fHintCheckTimer->SetEnabled(true);
}

void TCustomqzPreview::HintCheckTimerFired(TObject*) {
  if (!ParentFormActive() || GetTickCount64() - gMarginHintShownAt > kMarginHintLifetime) FreeMarginHintWindow();
}

void TCustomqzPreview::ShowMarginHint(TqzPreviewPageMargin* Margin) {
  if (!fMarginHintWindow || !Margin) return;
  TPoint cursor;
  GetCursorPos(cursor);
  TPoint p = ScreenToClient(cursor);
  const int pos = Margin->IsDragging() && Margin->DraggingPos() != kqzNoDraggingPos
                      ? Margin->DraggingPos()
                      : Margin->ValueToScreen(Margin->Value());
  if (Margin->IsVertical())
    p.X = pos;
  else
    p.Y = pos;
  fMarginHintWindow->ActivateHint(ClientToScreen(p), Margin->GetHintText(), Margin);
}

void TCustomqzPreview::DoGetPageNumberHint(String& Text) {
  int first = -1, last = -1;
  GetPartVisiblePageRange(first, last);
  Text = StripHotkey(String(sqzPage)) + ":  " + IntToStr(first + 1);
  if (last != first) Text += " - " + IntToStr(last + 1);
  if (fOnGetPageNumberHint) fOnGetPageNumberHint(this, first, last, Text);
}

void TCustomqzPreview::ShowPageNumberHint() {
  if (!fPageNumberHintWindow) fPageNumberHintWindow = std::make_unique<TqzPreviewHintWindow>(nullptr);
  String text;
  DoGetPageNumberHint(text);
  TPoint cursor;
  GetCursorPos(cursor);
  fPageNumberHintWindow->ActivateHint(cursor, text, nullptr);
}

// --- margin drag ---

void TCustomqzPreview::EndMarginDrag() {
  if (TqzPreviewPageMargin* m = fDraggingMargin) {
    m->SetDraggingPos(kqzNoDraggingPos);
    m->EndDrag();
    fDraggingMargin = nullptr;
    fLastMousePos = TPoint(2147483647, 2147483647);
  }
  fPageNumberHintWindow.reset();
}

// --- keys ---

void TCustomqzPreview::KeyDown(Word& Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl), alt = Shift.Contains(ssAlt);
  const bool hasSel = fSelPageIndex >= 0;
  const int cols = ColCount();
  const int row = hasSel ? fSelPageIndex / cols : 0, col = hasSel ? fSelPageIndex - row * cols : 0;
  switch (Key) {
    case VK_RETURN:
      if (hasSel && !fDraggingMargin) {
        HideHints();
        SetZoomed(!fZoomed);
      }
      break;
    case VK_MENU:
      if (!fDraggingMargin) HideHints();
      break;
    case VK_ESCAPE:
      if (HandleAllocated() && GetCapture() == Handle()) {
        ReleaseCapture();
        Key = 0;
        return;
      }
      break;
    case VK_PRIOR:
      if (ctrl) {
        if (CanScroll(1)) {
          ScrollLine(1);
          ScrollLine(1);
        }
      } else
        SelectPrevPage();
      break;
    case VK_NEXT:
      if (ctrl) {
        if (CanScroll(3)) {
          ScrollLine(3);
          ScrollLine(3);
        }
      } else
        SelectNextPage();
      break;
    case VK_END: SelectLastPage(); break;
    case VK_HOME: SelectFirstPage(); break;
    case VK_LEFT:
      if (ctrl || cols == 1)
        ScrollLine(0);
      else if (col > 0)
        SelectPrevPage();
      break;
    case VK_UP:
      if (alt)
        ZoomIn();
      else if (ctrl || cols == 1)
        ScrollLine(1);
      else if (hasSel && row > 0)
        SetSelPageIndex(fSelPageIndex - cols);
      break;
    case VK_RIGHT:
      if (ctrl || cols == 1)
        ScrollLine(2);
      else if (col < cols - 1)
        SelectNextPage();
      break;
    case VK_DOWN:
      if (alt)
        ZoomOut();
      else if (ctrl || cols == 1)
        ScrollLine(3);
      else if (hasSel && row < (PageCount() + cols - 1) / cols - 1)
        SetSelPageIndex(fSelPageIndex + cols);
      break;
    case VK_APPS:
      if (PopupMenu()) HideHints();
      break;
    case VK_ADD:
    case VK_SUBTRACT:
      if (hasSel && !fDraggingMargin) {
        HideHints();
        const bool plus = Key == VK_ADD;
        if (ctrl)
          plus ? ZoomIn() : ZoomOut();
        else if (plus && !fZoomed)
          SetZoomed(true);
        else if (!plus && fZoomed)
          SetZoomed(false);
      }
      break;
    default: break;
  }
  TCustomControl::KeyDown(Key, Shift);
}

// --- mouse ---

void TCustomqzPreview::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A click into the pages takes the focus (the wheel and the keys go to the focus),
  // also where the form was active already and so sent no mouse activation.
  if (HandleAllocated() && !Focused() && CanFocus()) SetFocus();
  if (Button != mbLeft && fDraggingMargin) ReleaseCapture();
  if (Button == mbLeft) {
    const int index = PageIndexFromPoint(TPoint(X, Y));
    if (index >= 0 && index == fSelPageIndex) {
      TqzPreviewPageMargin* m = MarginFromPoint(TPoint(X, Y));
      if (m && fOptionsBehavior.Contains(pobAllowDragMargins) && m->Enabled() && !Shift.Contains(ssDouble)) {
        m->BeginDrag();
        fDraggingMargin = m;
        fDragStart = m->IsVertical() ? X : Y;
        fGrabOffset = fDragStart - m->ValueToScreen(m->Value());
        m->SetDraggingPos(fDragStart - fGrabOffset);
        SetCapture(Handle());
      } else if (!m && fOptionsZoom.Contains(pozZoomOnClick))
        SetZoomed(!fZoomed);
    } else if (index >= 0) {
      const int old = fSelPageIndex;
      SetSelPageIndex(index);
      if (fSelPageIndex != old) CheckMarginHint(X, Y);
    }
  } else if (Button == mbMiddle && !fDraggingMargin && (CanScrollHorz() || CanScrollVert())) {
    StartAnchorScrolling();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomqzPreview::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (TPoint(X, Y) == fLastMousePos) return;
  fLastMousePos = TPoint(X, Y);
  if (fDraggingMargin) {
    fDraggingMargin->SetDraggingPos((fDraggingMargin->IsVertical() ? X : Y) - fGrabOffset);
    return;
  }
  CheckMarginHint(X, Y);
  if (fOptionsBehavior.Contains(pobHotTrack) && ParentFormActive()) {
    const int index = PageIndexFromPoint(TPoint(X, Y));
    if (index >= 0) SetSelPageIndex(index);
  }
}

void TCustomqzPreview::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !fDraggingMargin) return;
  TqzPreviewPageMargin* m = fDraggingMargin;
  const int coord = m->IsVertical() ? X : Y;
  if (coord != fDragStart) m->SetValue(m->ScreenToValue(coord - fGrabOffset));
  ReleaseCapture();
  // Without a window system that reports the lost capture the drag still ends here.
  if (fDraggingMargin) EndMarginDrag();
}

bool TCustomqzPreview::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (fDraggingMargin) {
    // The wheel's position is a screen point; the release wants client coordinates.
    const TPoint p = ScreenToClient(MousePos);
    Perform(WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  }
  HideHints();
  return TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TCustomqzPreview::DoWheelStep(bool Forward, TShiftState Shift, TPoint) {
  if (PageCount() == 0) return;
  if (fOptionsZoom.Contains(pozZoomOnMouseRoll) || Shift.Contains(ssCtrl)) {
    Forward ? ZoomIn() : ZoomOut();
  } else if (CanScrollVert())
    Perform(WM_VSCROLL, Forward ? SB_LINEUP : SB_LINEDOWN, 0);
}

bool TCustomqzPreview::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelDown(Shift, MousePos)) return true;
  DoWheelStep(false, Shift, MousePos);
  return true;
}

bool TCustomqzPreview::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelUp(Shift, MousePos)) return true;
  DoWheelStep(true, Shift, MousePos);
  return true;
}

// --- scroll bars ---

void TCustomqzPreview::HandleScroll(TMessage& Message, bool Vertical) {
  TWMScroll m(Message);
  const int code = m.ScrollCode;
  const int page = Vertical ? ClientHeight() : ClientWidth();
  const int pos = Vertical ? fTopPos : fLeftPos;
  auto set = [&](int v) { Vertical ? SetTopPos(v) : SetLeftPos(v); };
  int thumb = m.Pos;
  if (Vertical && HandleAllocated() && (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)) {
    TScrollInfo info;
    info.fMask = SIF_TRACKPOS;
    if (FlatSB_GetScrollInfo(Handle(), SB_VERT, info)) thumb = info.nTrackPos;
  }
  const bool tracking = fOptionsBehavior.Contains(pobThumbTracking);
  switch (code) {
    case SB_LINEUP: set(pos - kLineScroll); break;
    case SB_LINEDOWN: set(pos + kLineScroll); break;
    case SB_PAGEUP: set(pos - page); break;
    case SB_PAGEDOWN: set(pos + page); break;
    case SB_THUMBTRACK:
      if (tracking) set(thumb);
      if (Vertical) {
        fHintDelayTimer->SetEnabled(false);
        if (fOptionsHint.Contains(pohShowOnScroll) && RowCount() >= 2) {
          LayoutPages(thumb, ContentWidth(), ContentHeight());
          ShowPageNumberHint();
        }
      }
      break;
    case SB_THUMBPOSITION:
      if (!tracking) {
        set(thumb);
        if (HandleAllocated()) UpdateWindow(Handle());
      }
      break;
    case SB_ENDSCROLL:
      if (Vertical) fPageNumberHintWindow.reset();
      break;
    default: break;
  }
  Message.Result = 0;
}

// --- the window procedure ---

void TCustomqzPreview::Resize() {
  TCustomControl::Resize();
  UpdateLayout();
}

void TCustomqzPreview::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TCustomControl::WndProc(Message);
      if (fOptionsBehavior.Contains(pobKeyNavigation)) Message.Result |= DLGC_WANTARROWS;
      if (fDraggingMargin) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_HSCROLL: HandleScroll(Message, false); return;
    case WM_VSCROLL: HandleScroll(Message, true); return;
    case WM_CAPTURECHANGED:
      TCustomControl::WndProc(Message);
      EndMarginDrag();
      return;
    case WM_KILLFOCUS:
      TCustomControl::WndProc(Message);
      fLastMousePos = TPoint(2147483647, 2147483647);
      HideHints();
      return;
    case WM_CANCELMODE:
      TCustomControl::WndProc(Message);
      HideHints();
      return;
    case WM_DESTROY:
      HideHints();
      break;
    case WM_RBUTTONUP:
      // Only a menu that pops up by itself takes the place of the hints.
      if (PopupMenu() && PopupMenu()->AutoPopup()) HideHints();
      break;
    case CM_HINTSHOW:
      // The margin's own hint shows the dragged value; the control's hint waits.
      if (fDraggingMargin) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_NCCALCSIZE:
      if (fLookAndFeel != plfStandard && fBorderStyle != bsNone) {
        TCustomControl::WndProc(Message);
        if (auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)) InflateRect(params->rgrc[0], -1, -1);
        return;
      }
      break;
    case WM_NCPAINT:
      TCustomControl::WndProc(Message);
      if (fLookAndFeel != plfStandard && fBorderStyle != bsNone) NCPaint();
      return;
    case WM_SETCURSOR:
      if (LOWORD(Message.LParam) == HTCLIENT && !fDraggingMargin && ParentFormActive() && Screen) {
        TPoint cursor;
        GetCursorPos(cursor);
        const TPoint p = ScreenToClient(cursor);
        const int index = PageIndexFromPoint(p);
        if (index >= 0) {
          TqzPreviewPageMargin* m = MarginFromPoint(p);
          if (m && m->Enabled()) {
            ::SetCursor(Screen->Cursors(m->GetCursor()));
            Message.Result = 1;
            return;
          }
          if (fOptionsZoom.Contains(pozZoomOnClick) && index == fSelPageIndex) {
            ::SetCursor(Screen->Cursors(Pages(index)->GetCursor()));
            Message.Result = 1;
            return;
          }
        }
      }
      break;
    case WM_MOUSEACTIVATE: {
      TCustomForm* form = GetParentForm(this);
      TPoint cursor;
      GetCursorPos(cursor);
      if (form && !form->ActiveControl() && PageIndexFromPoint(ScreenToClient(cursor)) >= 0) {
        Message.Result = MA_ACTIVATEANDEAT;
        if (CanFocus()) SetFocus();
        return;
      }
      TCustomControl::WndProc(Message);
      if (CanFocus()) SetFocus();
      return;
    }
    case CM_COLORCHANGED:
      TCustomControl::WndProc(Message);
      Brush()->SetColor(GetColor());
      NotifyControls(CM_PARENTCOLORCHANGED);
      return;
    case WM_SYSCOLORCHANGE:
      TCustomControl::WndProc(Message);
      if (fMarginColor & 0x80000000) {
        RecreateMarginPen();
        InvalidateMargins();
      }
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// --- anchor scrolling ---

TqzAnchorScrollStep qzAnchorScrollDirection(TPoint P, TPoint Anchor, int Size, bool H, bool V, const TRect& Screen) {
  const int r = Size / 2;
  TRect dead(Anchor.X - r, Anchor.Y - r, Anchor.X - r + Size, Anchor.Y - r + Size);
  if (!H) {
    dead.Left = Screen.Left;
    dead.Right = Screen.Right;
  }
  if (!V) {
    dead.Top = Screen.Top;
    dead.Bottom = Screen.Bottom;
  }
  if (PtInRect(dead, P)) return {0, 0};
  const int dx = P.X - Anchor.X, dy = P.Y - Anchor.Y;
  const int speed = std::min((std::max(std::abs(dx), std::abs(dy)) - r) / 5 + 1, 12);
  const double distance = std::sqrt(double(dx) * dx + double(dy) * dy);
  const double ratio = distance > 0 ? r / distance : 2;
  const double l = ratio > 1 ? 0 : std::asin(ratio);
  const double pi = 3.14159265358979323846;
  double theta = std::atan2(double(-dy), double(dx));
  if (theta < 0) theta += 2 * pi;
  int direction;
  if (theta <= l || theta >= 2 * pi - l)
    direction = 3;
  else if (theta < pi / 2 - l)
    direction = 6;
  else if (theta <= pi / 2 + l)
    direction = 2;
  else if (theta < pi - l)
    direction = 5;
  else if (theta <= pi + l)
    direction = 1;
  else if (theta < 3 * pi / 2 - l)
    direction = 8;
  else if (theta <= 3 * pi / 2 + l)
    direction = 4;
  else
    direction = 7;
  // A diagonal keeps only the part that can scroll.
  if (direction >= 5 && !V) direction = direction == 5 || direction == 8 ? 1 : 3;
  if (direction >= 5 && !H) direction = direction == 5 || direction == 6 ? 2 : 4;
  return {direction, std::max(speed, 1)};
}

namespace {

// The cursor of a direction (0: the full, horizontal or vertical scroll cursor).
TCursor AnchorCursor(int Direction, bool H, bool V) {
  const TqzPreviewCursors& c = qzPreviewCursors();
  // Wheel cursors in registration order: up, right, down, left, top-left, bottom-left, top-right, bottom-right.
  static const int kWheelIndex[9] = {-1, 3, 0, 1, 2, 4, 6, 7, 5};
  if (Direction <= 0 || Direction > 8) return H && V ? c.ScrollFull : H ? c.ScrollHorz : c.ScrollVert;
  return c.Wheel[kWheelIndex[Direction]];
}

}  // namespace

void TCustomqzPreview::AnchorScrollStep(int Direction) {
  const bool left = Direction == 1 || Direction == 5 || Direction == 8;
  const bool right = Direction == 3 || Direction == 6 || Direction == 7;
  const bool up = Direction == 2 || Direction == 5 || Direction == 6;
  const bool down = Direction == 4 || Direction == 7 || Direction == 8;
  if (left) Perform(WM_HSCROLL, SB_LINELEFT, 0);
  if (right) Perform(WM_HSCROLL, SB_LINERIGHT, 0);
  if (up) Perform(WM_VSCROLL, SB_LINEUP, 0);
  if (down) Perform(WM_VSCROLL, SB_LINEDOWN, 0);
}

void TCustomqzPreview::StartAnchorScrolling() {
  if (!HandleAllocated()) return;
  const bool H = CanScrollHorz(), V = CanScrollVert();
  TPoint anchor;
  GetCursorPos(anchor);
  auto bitmap = std::make_shared<TBitmap>();
  try {
    bitmap->LoadFromResourceName(H && V ? "IDB_QZPSPREVIEW_ANCHORSCROLLFULL"
                                 : H    ? "IDB_QZPSPREVIEW_ANCHORSCROLLHORZ"
                                        : "IDB_QZPSPREVIEW_ANCHORSCROLLVERT");
  } catch (...) {
    // A missing picture leaves the anchor window empty; the mode still works.
  }
  const int w = bitmap->Width() > 0 ? bitmap->Width() : 28, h = bitmap->Height() > 0 ? bitmap->Height() : 28;
  TCreateWindowParams params;
  params.ClassName = "STATIC";
  params.Style = WS_POPUP;
  params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  params.Parent = Handle();
  params.Bounds = TRect(anchor.X - w / 2, anchor.Y - h / 2 - 2, anchor.X - w / 2 + w, anchor.Y - h / 2 - 2 + h);
  auto painted = std::make_shared<bool>(false);
  params.WndProc = [bitmap, painted, w, h](HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg != WM_PAINT) return DefWindowProc(wnd, msg, wParam, lParam);
    if (!*painted) {
      *painted = true;
      HDC dc = GetDC(wnd);
      TCanvas canvas;
      canvas.SetHandle(dc);
      if (!bitmap->Empty()) canvas.Draw(0, 0, bitmap.get());
      canvas.Brush()->SetStyle(bsClear);
      canvas.Pen()->SetColor(clWindowText);
      canvas.Ellipse(0, 0, w, h);
      canvas.SetHandle(nullptr);
      ReleaseDC(wnd, dc);
    }
    ValidateRect(wnd, nullptr);
    return 0;
  };
  HWND mark = CreateWindowEx(params);
  if (mark) {
    SetWindowRgn(mark, CreateEllipticRgn(0, 0, w + 1, h + 1), false);
    ShowWindow(mark, SW_SHOWNOACTIVATE);
  }
  const TRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  int direction = 0, speed = 1, counter = 0;
  bool leftDeadZone = false, done = false;
  auto showCursor = [&] {
    if (Screen) ::SetCursor(Screen->Cursors(AnchorCursor(direction, H, V)));
  };
  auto steer = [&](TPoint p) {
    const TqzAnchorScrollStep step = qzAnchorScrollDirection(p, anchor, w, H, V, screen);
    direction = step.Direction;
    speed = step.Speed;
    if (direction) leftDeadZone = true;
    showCursor();
  };
  showCursor();
  const NativeUInt timer = SetTimer(nullptr, 0, 20);
  TWeakRef<TCustomqzPreview> alive(this);
  HWND wnd = Handle();
  SetCapture(wnd);
  TPoint last = anchor;
  auto handle = [&](TMsg& msg) {
    switch (msg.message) {
      case WM_QUIT:
        PostQuitMessage(int(msg.wParam));
        done = true;
        return;
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP: {
        const Word key = Word(msg.wParam);
        if (key == VK_MENU || key == VK_ESCAPE || key == VK_APPS) {
          done = true;
          return;
        }
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
          int mx = 0, my = 0;
          switch (key) {
            case VK_PRIOR: mx = 10, my = -10; break;
            case VK_NEXT: mx = 10, my = 10; break;
            case VK_END: mx = -10, my = 10; break;
            case VK_HOME: mx = -10, my = -10; break;
            case VK_LEFT: mx = -10; break;
            case VK_RIGHT: mx = 10; break;
            case VK_UP: my = -10; break;
            case VK_DOWN: my = 10; break;
            default: break;
          }
          if (mx || my) {
            TPoint p;
            GetCursorPos(p);
            p = p + TPoint(mx, my);
            SetCursorPos(p.X, p.Y);
            last = p;
            steer(p);
          }
        }
        return;  // every other key is swallowed
      }
      case WM_SYSCOMMAND:
        if ((msg.wParam & 0xFFF0) == SC_CLOSE) {
          done = true;
          if (TCustomForm* form = GetParentForm(this); form && form->HandleAllocated())
            PostMessage(form->Handle(), WM_SYSCOMMAND, msg.wParam, msg.lParam);
        }
        return;
      case WM_TIMER:
        if (msg.hwnd == nullptr && msg.wParam == timer) {
          ++counter;
          if (speed > 0 && direction && counter % (13 - speed) == 0) AnchorScrollStep(direction);
          return;
        }
        break;
      case WM_MOUSEMOVE: {
        TPoint p;
        GetCursorPos(p);
        if (p != last) {
          last = p;
          steer(p);
        }
        return;
      }
      case WM_MBUTTONUP:
        if (leftDeadZone) done = true;
        return;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONDBLCLK:
      case WM_MOUSEWHEEL:
        done = true;
        return;
      default: break;
    }
    // The anchor window's own procedure only validates it when asked to paint.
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
  auto finish = [&] {
    SetMessageProcessor(previous);
    KillTimer(nullptr, timer);
    if (mark) DestroyWindow(mark);
    if (alive && GetCapture() == wnd) ReleaseCapture();
  };
  try {
    while (running()) {
      TMsg msg;
      if (!GetMessage(msg, nullptr, 0, 0)) {
        PostQuitMessage(int(msg.wParam));
        break;
      }
      handle(msg);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}
