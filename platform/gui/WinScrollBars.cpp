// The window manager's scroll bars: their settings, visibility and arrows, the
// flat bar properties, and what painting asks of a window's bars and frame.
#include <algorithm>

#include "platform/gui/WinUser.h"
#include "platform/gui/WinUserWindow_p.h"

using namespace winuser_detail;


namespace {
void BarVisibility(HWND wnd, int bar, bool show) {
  TWnd* w = W(wnd);
  if (!w || w->bars[bar].shown == show) return;
  w->bars[bar].shown = show;
  if (bar == SB_VERT) {
    if (show) w->style |= WS_VSCROLL;
    else w->style &= ~WS_VSCROLL;
  } else {
    if (show) w->style |= WS_HSCROLL;
    else w->style &= ~WS_HSCROLL;
  }
  RecalcNonClient(wnd);
}
}  // namespace

int SetScrollInfo(HWND wnd, int bar, const TScrollInfo& info, BOOL redraw) {
  TWnd* w = W(wnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  TScrollInfo& si = w->bars[bar].info;
  if (info.fMask & SIF_RANGE) {
    si.nMin = info.nMin;
    si.nMax = info.nMax;
  }
  if (info.fMask & SIF_PAGE) si.nPage = info.nPage;
  if (info.fMask & SIF_POS) si.nPos = info.nPos;
  const int range = ScrollRange(si);
  if (si.nPage > static_cast<UINT>(std::max(0, range))) si.nPage = static_cast<UINT>(std::max(0, range));
  si.nPos = std::clamp(si.nPos, si.nMin, std::max(si.nMin, MaxScrollPos(si)));
  if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
    const bool scrollable = si.nMax > si.nMin && (si.nPage == 0 || static_cast<int>(si.nPage) < range);
    if (info.fMask & SIF_DISABLENOSCROLL) {
      w->bars[bar].arrows = scrollable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
      BarVisibility(wnd, bar, true);
    } else {
      w->bars[bar].arrows = ESB_ENABLE_BOTH;
      BarVisibility(wnd, bar, scrollable);
    }
  }
  if (redraw && W(wnd)) {
    W(wnd)->paint.frameDirty = true;
    UpdateWidgetOf(wnd, nullptr, true);
  }
  return W(wnd) ? W(wnd)->bars[bar].info.nPos : 0;
}

void SetScrollInfoSource(HWND wnd, TScrollInfoSource source) {
  if (TWnd* w = W(wnd)) w->scrollSource = std::move(source);
}

BOOL GetScrollInfo(HWND wnd, int bar, TScrollInfo& info) {
  TWnd* w = W(wnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return false;
  if (w->scrollSource) {
    TScrollInfo view;
    if (w->scrollSource(bar, view)) {
      if (info.fMask & SIF_RANGE) {
        info.nMin = view.nMin;
        info.nMax = view.nMax;
      }
      if (info.fMask & SIF_PAGE) info.nPage = view.nPage;
      if (info.fMask & SIF_POS) info.nPos = view.nPos;
      if (info.fMask & SIF_TRACKPOS) info.nTrackPos = view.nPos;
      return true;
    }
  }
  const TScrollInfo& si = w->bars[bar].info;
  if (info.fMask & SIF_RANGE) {
    info.nMin = si.nMin;
    info.nMax = si.nMax;
  }
  if (info.fMask & SIF_PAGE) info.nPage = si.nPage;
  if (info.fMask & SIF_POS) info.nPos = si.nPos;
  if (info.fMask & SIF_TRACKPOS)
    info.nTrackPos = gScrollTrack.wnd == wnd && gScrollTrack.bar == bar     ? gScrollTrack.pos
                     : gThumbRelease.wnd == wnd && gThumbRelease.bar == bar ? gThumbRelease.pos
                                                                            : si.nPos;
  return true;
}

int SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw) {
  TWnd* w = W(wnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  const int old = w->bars[bar].info.nPos;
  TScrollInfo si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(wnd, bar, si, redraw);
  return old;
}

int GetScrollPos(HWND wnd, int bar) {
  TWnd* w = W(wnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  TScrollInfo view;
  if (w->scrollSource && w->scrollSource(bar, view)) return view.nPos;
  return w->bars[bar].info.nPos;
}

BOOL SetScrollRange(HWND wnd, int bar, int minPos, int maxPos, BOOL redraw) {
  TScrollInfo si;
  si.fMask = SIF_RANGE;
  si.nMin = minPos;
  si.nMax = maxPos;
  SetScrollInfo(wnd, bar, si, redraw);
  return W(wnd) != nullptr;
}

BOOL ShowScrollBar(HWND wnd, int bar, BOOL show) {
  if (!W(wnd)) return false;
  if (bar == SB_BOTH || bar == SB_HORZ) BarVisibility(wnd, SB_HORZ, show);
  if (bar == SB_BOTH || bar == SB_VERT) BarVisibility(wnd, SB_VERT, show);
  return true;
}

BOOL EnableScrollBar(HWND wnd, UINT bar, UINT arrows) {
  TWnd* w = W(wnd);
  if (!w) return false;
  if (bar == static_cast<UINT>(SB_BOTH) || bar == static_cast<UINT>(SB_HORZ)) w->bars[SB_HORZ].arrows = arrows;
  if (bar == static_cast<UINT>(SB_BOTH) || bar == static_cast<UINT>(SB_VERT)) w->bars[SB_VERT].arrows = arrows;
  w->paint.frameDirty = true;
  UpdateWidgetOf(wnd, nullptr, true);
  return true;
}

BOOL InitializeFlatSB(HWND wnd) {
  TWnd* w = W(wnd);
  if (!w) return false;
  w->flatBars = true;
  return true;
}

void UninitializeFlatSB(HWND wnd) {
  if (TWnd* w = W(wnd)) {
    w->flatBars = false;
    w->flatProps.clear();
  }
}

BOOL FlatSB_SetScrollProp(HWND wnd, UINT index, NativeInt value, BOOL redraw) {
  TWnd* w = W(wnd);
  if (!w || !w->flatBars) return false;
  w->flatProps[index] = value;
  if (redraw) {
    w->paint.frameDirty = true;
    UpdateWidgetOf(wnd, nullptr, true);
  }
  return true;
}

BOOL FlatSB_GetScrollProp(HWND wnd, UINT index, NativeInt* value) {
  TWnd* w = W(wnd);
  if (!w || !w->flatBars || !value) return false;
  auto it = w->flatProps.find(index);
  *value = it != w->flatProps.end() ? it->second : 0;
  return true;
}

bool IsScrollBarVisible(HWND wnd, int bar) {
  TWnd* w = W(wnd);
  return w && (bar == SB_HORZ || bar == SB_VERT) && w->bars[bar].shown;
}

BOOL GetScrollBarInfo(HWND, LongInt, TScrollBarInfo&) { return false; }

TRect ScrollBarRect(HWND wnd, int bar) {
  TWnd* w = W(wnd);
  return w && (bar == SB_HORZ || bar == SB_VERT) ? BarRect(w, bar) : TRect();
}

TScrollBarPaintInfo ScrollBarPaintInfo(HWND wnd, int bar) {
  TScrollBarPaintInfo p;
  TWnd* w = W(wnd);
  if (!w || !w->bars[bar].shown) return p;
  p.rect = BarRect(w, bar);
  TThumb t = ThumbOf(w, bar);
  p.thumbStart = t.thumbStart;
  p.thumbLen = t.thumbLen;
  p.enabled = w->bars[bar].arrows != ESB_DISABLE_BOTH;
  p.arrows = w->bars[bar].arrows;
  if (gScrollTrack.wnd == wnd && gScrollTrack.bar == bar && gScrollTrack.over &&
      (gScrollTrack.code == SB_LINEUP || gScrollTrack.code == SB_LINEDOWN))
    p.pressedArrow = gScrollTrack.code;
  p.visible = true;
  return p;
}

bool WindowHasSizeGrip(HWND wnd, TRect& grip) {
  TWnd* w = W(wnd);
  if (!w || !w->bars[0].shown || !w->bars[1].shown) return false;
  grip = SizeBoxRect(w);
  return true;
}

TFrameStyle WindowFrameStyle(HWND wnd) {
  TFrameStyle s;
  TWnd* w = W(wnd);
  if (!w) return s;
  s.child = w->child;
  s.style = w->style;
  s.exStyle = w->exStyle;
  s.size = TSize(w->bounds.Width(), w->bounds.Height());
  return s;
}

