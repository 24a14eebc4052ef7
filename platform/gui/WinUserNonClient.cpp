// The window manager's non-client area: frame and caption sizes, the hit test,
// and a window scroll bar's arrows, pages and thumb held by the mouse.
#include "platform/gui/WinUser.h"

#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/WinUserShared_p.h"
#include "platform/gui/WinUser_p.h"
#include "platform/gui/WinUserWindow_p.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinPaint_p.h"
#include "platform/rtl/SysUtils.h"

using namespace winuser_detail;

namespace winuser_detail {

TScrollTrack gScrollTrack;

TThumbRelease gThumbRelease;

}  // namespace winuser_detail

namespace {

// A held arrow or track area repeats as on the platform: first after 400 ms, then every 100 ms.
constexpr UINT kScrollFirstRepeat = 400, kScrollRepeat = 100;

// ---------------------------------------------------------------------------
// Non-client geometry
// ---------------------------------------------------------------------------

int BorderInset(const TWnd* w) {
  int inset = 0;
  if (w->style & WS_THICKFRAME) inset += GetSystemMetrics(SM_CXFRAME);
  else if ((w->style & WS_DLGFRAME) || (!w->child && (w->exStyle & WS_EX_DLGMODALFRAME)))
    inset += GetSystemMetrics(SM_CXDLGFRAME);
  else if (w->style & WS_BORDER) inset += GetSystemMetrics(SM_CXBORDER);
  if (w->exStyle & WS_EX_CLIENTEDGE) inset += GetSystemMetrics(SM_CXEDGE);
  if (w->exStyle & WS_EX_STATICEDGE) inset += GetSystemMetrics(SM_CXBORDER);
  return inset;
}

int CaptionHeight(const TWnd* w) {
  if ((w->style & WS_CAPTION) != WS_CAPTION) return 0;
  return GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

}  // namespace

namespace winuser_detail {

// The rectangle of the client area plus visible bars, in window coordinates.
TRect InnerRect(const TWnd* w) {
  const int b = BorderInset(w);
  return TRect(b, b + CaptionHeight(w), w->bounds.Width() - b, w->bounds.Height() - b);
}

// The bars lie beside the client area as the frame handler left it, so a window
// that draws a frame of its own (a popup with a shadow, say) keeps its frame outside them.
TRect BarRect(const TWnd* w, int bar) {
  const TScrollBarState& s = w->bars[bar];
  if (!s.shown) return {};
  const TRect& c = w->client;
  if (bar == SB_VERT) return TRect(c.Right, c.Top, c.Right + VBarWidth(), c.Bottom);
  return TRect(c.Left, c.Bottom, c.Right, c.Bottom + HBarHeight());
}

TRect SizeBoxRect(const TWnd* w) {
  const TRect& c = w->client;
  return TRect(c.Right, c.Bottom, c.Right + VBarWidth(), c.Bottom + HBarHeight());
}

TThumb ThumbOf(const TWnd* w, int bar) {
  TRect r = BarRect(w, bar);
  const int len = bar == SB_VERT ? r.Height() : r.Width();
  const int arrow = bar == SB_VERT ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL);
  TThumb t{arrow, std::max(0, len - 2 * arrow), arrow, 0};
  const TScrollInfo& si = w->bars[bar].info;
  const int range = ScrollRange(si);
  if (range <= 0 || t.trackLen <= 0) return t;
  t.thumbLen = si.nPage ? std::max(8, static_cast<int>(static_cast<Int64>(t.trackLen) * si.nPage / range))
                        : std::min(BarThickness(bar), t.trackLen);
  t.thumbLen = std::min(t.thumbLen, t.trackLen);
  const int span = MaxScrollPos(si) - si.nMin;
  const int room = t.trackLen - t.thumbLen;
  t.thumbStart = arrow + (span > 0 ? static_cast<int>(static_cast<Int64>(si.nPos - si.nMin) * room / span) : 0);
  return t;
}

}  // namespace winuser_detail

namespace {

int HitScrollPart(const TWnd* w, int bar, TPoint windowPt, int& offsetInThumb) {
  TRect r = BarRect(w, bar);
  const int along = bar == SB_VERT ? windowPt.Y - r.Top : windowPt.X - r.Left;
  const int len = bar == SB_VERT ? r.Height() : r.Width();
  TThumb t = ThumbOf(w, bar);
  offsetInThumb = along - t.thumbStart;
  if (along < t.trackStart) return SB_LINEUP;
  if (along >= len - t.trackStart) return SB_LINEDOWN;
  if (along < t.thumbStart) return SB_PAGEUP;
  if (along >= t.thumbStart + t.thumbLen) return SB_PAGEDOWN;
  return SB_THUMBTRACK;
}

void SendScroll(HWND wnd, int bar, Word code, int pos) {
  SendMessage(wnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<Word>(pos)), 0);
}

}  // namespace

namespace winuser_detail {

void ResetScrollTrack() {
  if (gScrollTrack.repeatTimer) KillTimer(nullptr, gScrollTrack.repeatTimer);
  gScrollTrack = TScrollTrack{};
}

}  // namespace winuser_detail

namespace {

void InvalidateBars(TWnd* w) {
  w->paint.frameDirty = true;
  UpdateWidgetOf(w->handle, nullptr, true);
}

// Whether the cursor is over the part that was pressed; the part moves with
// the thumb, so a page area held long enough stops under the thumb.
bool CursorOverPressedPart(TWnd* w) {
  TPoint wp = gCursorPos - WindowOrigin(w);
  if (!BarRect(w, gScrollTrack.bar).Contains(wp)) return false;
  int offset = 0;
  return HitScrollPart(w, gScrollTrack.bar, wp, offset) == gScrollTrack.code;
}

void ScrollRepeatTick(HWND, UINT, NativeUInt, DWORD) {
  KillTimer(nullptr, gScrollTrack.repeatTimer);
  gScrollTrack.repeatTimer = 0;
  TWnd* w = W(gScrollTrack.wnd);
  if (!w || gScrollTrack.thumb || GetCapture() != w->handle) return;
  const HWND wnd = w->handle;
  if (CursorOverPressedPart(w)) SendScroll(wnd, gScrollTrack.bar, gScrollTrack.code, 0);
  if (gScrollTrack.wnd == wnd && W(wnd)) gScrollTrack.repeatTimer = SetTimer(nullptr, 0, kScrollRepeat, ScrollRepeatTick);
}

}  // namespace

namespace winuser_detail {

void BeginScrollTracking(TWnd* w, int bar, TPoint screenPt) {
  TScrollBarState& s = w->bars[bar];
  if (s.arrows == ESB_DISABLE_BOTH) return;
  TPoint wp = screenPt - WindowOrigin(w);
  int offset = 0;
  int part = HitScrollPart(w, bar, wp, offset);
  if ((part == SB_LINEUP && (s.arrows & ESB_DISABLE_UP)) || (part == SB_LINEDOWN && (s.arrows & ESB_DISABLE_DOWN)))
    return;
  ResetScrollTrack();
  gScrollTrack = TScrollTrack{w->handle, bar, static_cast<Word>(part), part == SB_THUMBTRACK, offset, s.info.nPos};
  SetCapture(w->handle);
  if (part == SB_THUMBTRACK) return;
  const HWND wnd = w->handle;
  if (part == SB_LINEUP || part == SB_LINEDOWN) InvalidateBars(w);
  SendScroll(wnd, bar, static_cast<Word>(part), 0);
  if (gScrollTrack.wnd == wnd && W(wnd))
    gScrollTrack.repeatTimer = SetTimer(nullptr, 0, kScrollFirstRepeat, ScrollRepeatTick);
}

void TrackScrollMove(TPoint screenPt) {
  TWnd* w = W(gScrollTrack.wnd);
  if (!w) return;
  if (!gScrollTrack.thumb) {
    const bool over = CursorOverPressedPart(w);
    if (over != gScrollTrack.over && (gScrollTrack.code == SB_LINEUP || gScrollTrack.code == SB_LINEDOWN)) {
      gScrollTrack.over = over;
      InvalidateBars(w);
    }
    return;
  }
  TPoint wp = screenPt - WindowOrigin(w);
  TRect r = BarRect(w, gScrollTrack.bar);
  TThumb t = ThumbOf(w, gScrollTrack.bar);
  const int along = (gScrollTrack.bar == SB_VERT ? wp.Y - r.Top : wp.X - r.Left) - gScrollTrack.grabOffset;
  const TScrollInfo& si = w->bars[gScrollTrack.bar].info;
  const int room = t.trackLen - t.thumbLen;
  const int span = MaxScrollPos(si) - si.nMin;
  int pos = si.nMin + (room > 0 ? static_cast<int>(static_cast<Int64>(along - t.trackStart) * span / room) : 0);
  pos = std::clamp(pos, si.nMin, MaxScrollPos(si));
  gScrollTrack.pos = pos;
  w->bars[gScrollTrack.bar].info.nTrackPos = pos;
  SendScroll(w->handle, gScrollTrack.bar, SB_THUMBTRACK, pos);
}

void EndScrollTracking() {
  TScrollTrack t = gScrollTrack;
  ResetScrollTrack();
  if (GetCapture() == t.wnd) ReleaseCapture();
  if (!W(t.wnd)) return;
  if (t.code == SB_LINEUP || t.code == SB_LINEDOWN) InvalidateBars(W(t.wnd));
  if (t.thumb) {
    gThumbRelease = TThumbRelease{t.wnd, t.bar, t.pos};
    SendScroll(t.wnd, t.bar, SB_THUMBPOSITION, t.pos);
    gThumbRelease = TThumbRelease{};
  }
  if (W(t.wnd)) SendScroll(t.wnd, t.bar, SB_ENDSCROLL, 0);
}

LRESULT NCHitTest(TWnd* w, TPoint screenPt) {
  TPoint p = screenPt - WindowOrigin(w);
  if (!TRect(0, 0, w->bounds.Width(), w->bounds.Height()).Contains(p)) return HTNOWHERE;
  if (w->client.Contains(p)) return HTCLIENT;
  for (int bar : {SB_VERT, SB_HORZ})
    if (BarRect(w, bar).Contains(p)) return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
  if (w->bars[0].shown && w->bars[1].shown && SizeBoxRect(w).Contains(p)) return HTGROWBOX;
  if (w->style & WS_THICKFRAME) {
    const int f = GetSystemMetrics(SM_CXFRAME);
    const bool l = p.X < f, r = p.X >= w->bounds.Width() - f, t = p.Y < f, b = p.Y >= w->bounds.Height() - f;
    if (t && l) return HTTOPLEFT;
    if (t && r) return HTTOPRIGHT;
    if (b && l) return HTBOTTOMLEFT;
    if (b && r) return HTBOTTOMRIGHT;
    if (l) return HTLEFT;
    if (r) return HTRIGHT;
    if (t) return HTTOP;
    if (b) return HTBOTTOM;
  }
  if (CaptionHeight(w) && p.Y < InnerRect(w).Top) return HTCAPTION;
  return HTBORDER;
}

}  // namespace winuser_detail
