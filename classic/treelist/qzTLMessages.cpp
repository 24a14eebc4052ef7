// The tree list's own window: its creation parameters, the window and
// component messages it answers (timers, focus, scrolling, sizing, cursor,
// the frame of the flat looks, font and colour notifications) and the small
// helpers that repaint one area of the control.
#include <algorithm>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"

namespace {

constexpr NativeUInt kMouseScrollTimer = 1;
constexpr NativeUInt kEditingTimer = 2;
constexpr NativeUInt kShowHintTimer = 110;
constexpr NativeUInt kHideHintTimer = 111;

}  // namespace

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

void TCustomqzTreeList::CreateParams(TCreateParams& Params) {
  TCustomqzContainer::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  Params.WindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  if (fBorderStyle == bsSingle && fLookAndFeel == lfStandard) {
    Params.Style &= ~static_cast<DWORD>(WS_BORDER);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  } else if (fLookAndFeel != lfStandard && fBorderStyle == bsNone) {
    Params.Style &= ~static_cast<DWORD>(WS_BORDER);
  }
}

void TCustomqzTreeList::CreateWnd() {
  TCustomqzContainer::CreateWnd();
  UpdateScrollBars();
}

void TCustomqzTreeList::SetBorderStyle(TBorderStyle Value) {
  if (fBorderStyle == Value) return;
  fBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomqzTreeList::SetScrollBars(TScrollStyle Value) {
  if (fScrollBars == Value) return;
  fScrollBars = Value;
  if (HandleAllocated()) RecreateWnd();
  LayoutChanged();
}

// ---------------------------------------------------------------------------
// Repaint helpers
// ---------------------------------------------------------------------------

void TCustomqzTreeList::InvalidateRect(const TRect& Rect) {
  if (HandleAllocated() && !Rect.IsEmpty()) ::InvalidateRect(Handle(), &Rect, false);
}

void TCustomqzTreeList::InvalidateBandPanel() {
  if (!HandleAllocated()) return;
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  InvalidateRect(vi.BandPanel);
  UpdateWindow(Handle());
}

void TCustomqzTreeList::InvalidateBandCorner() {
  if (!HandleAllocated()) return;
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  InvalidateRect(vi.BandCorner);
  UpdateWindow(Handle());
}

void TCustomqzTreeList::InvalidateHeaderPanel() {
  if (!HandleAllocated()) return;
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  InvalidateRect(vi.HeaderPanel);
  UpdateWindow(Handle());
}

void TCustomqzTreeList::InvalidateHeaderCorner() {
  if (!HandleAllocated()) return;
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  InvalidateRect(vi.HeaderCorner);
  UpdateWindow(Handle());
}

void TCustomqzTreeList::InvalidateNewItemRow() {
  if (!HandleAllocated() || !IsNewItemRowVisible()) return;
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  InvalidateRect(vi.NewItemRow);
}

void TCustomqzTreeList::GetFilterCloseButtonRect(TRect& Rect) {
  Rect = TRect();
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  const TRect& panel = vi.FilterPanel;
  if (panel.IsEmpty()) return;
  const int top = panel.Top + (panel.Height() - 11) / 2;
  Rect = TRect(panel.Left + 3, top, panel.Left + 3 + 12, top + 11);
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

void TCustomqzTreeList::WndProc(TMessage& Message) {
  if (HandleOwnMessage(Message)) return;
  // A cursor set from outside becomes the one hot tracking returns to.
  if (Message.Msg == CM_CURSORCHANGED && !fChangingCursor) fDefaultCursor = Cursor();
  TCustomqzContainer::WndProc(Message);
}

bool TCustomqzTreeList::HandleOwnMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      switch (Message.WParam) {
        case kEditingTimer:
          KillEditingTimer();
          if (fState == stIdle) ShowEditor();
          return true;
        case kMouseScrollTimer: MouseScrollTick(); return true;
        case kHorzDragScrollTimer: HorzDragScrollTick(); return true;
        case kVertDragScrollTimer: VertDragScrollTick(); return true;
        case kExpandTimer: ExpandTimerTick(); return true;
        case kShowHintTimer: ShowFilterCloseHint(); return true;
        case kHideHintTimer: CancelFilterCloseHint(); return true;
        default: return false;
      }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      KillEditingTimer();
      // An automatic node drag starts after the tree list's own threshold,
      // never by the platform at the press.
      const bool ownDrag = DragMode() == dmAutomatic && !Dragging();
      if (ownDrag) SetDragMode(dmManual);
      try {
        TCustomqzContainer::WndProc(Message);
      } catch (...) {
        if (ownDrag) SetDragMode(dmAutomatic);
        throw;
      }
      if (ownDrag) SetDragMode(dmAutomatic);
      if (Message.Msg == WM_LBUTTONDOWN && fEditor) fEditor->SetClickTime(static_cast<DWORD>(GetMessageTime()));
      return true;
    }
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: KillEditingTimer(); return false;
    case WM_MOUSEMOVE:
      // A dragged band or header follows the mouse directly.
      if (fState == stHeaderDragging) {
        DragHeaderMove();
        return true;
      }
      if (fState == stBandDragging) {
        DragBandMove();
        return true;
      }
      return false;
    case CM_DRAG: {
      ChooseDragCursor();
      const auto* rec = reinterpret_cast<const TDragRec*>(Message.LParam);
      if (rec && fState != stNodeDragging && !Dragging()) {
        const auto kind = static_cast<TDragMessage>(Message.WParam);
        if (kind == dmDragEnter && OnDragOver())
          SetDragObject(rec->Source);
        else if (kind == dmDragLeave || kind == dmDragDrop)
          SetDragObject(nullptr);
      }
      return false;
    }
    case WM_KEYDOWN:
      if (DragMode() == dmAutomatic && Dragging()) {
        if (Message.WParam == VK_ESCAPE) {
          EndDrag(false);
          return true;
        }
        if (Message.WParam == VK_ADD || Message.WParam == VK_SUBTRACT) {
          TPoint p;
          GetCursorPos(p);
          p = ScreenToClient(p);
          if (TqzTreeListNode* n = GetNodeAt(p.X, p.Y); n && n->HasChildren())
            n->SetExpanded(Message.WParam == VK_ADD);
          return true;
        }
      }
      return false;
    case WM_ERASEBKGND: Message.Result = 1; return true;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      CancelDragSizing();
      if (Message.Msg == CM_CANCELMODE && fEditor && fEditor->HandleAllocated())
        fEditor->Perform(CM_CANCELMODE, Message.WParam, Message.LParam);
      return false;
    case WM_DESTROY:
      CancelFilterCloseHint();
      StopMouseScroll();
      StopDragScroll();
      if (fExpandTimerActive) KillTimer(Handle(), kExpandTimer);
      fExpandTimerActive = false;
      KillEditingTimer();
      return false;
    case WM_NCCALCSIZE:
      if (fBorderStyle == bsSingle && fLookAndFeel != lfStandard && Message.LParam) {
        auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam);
        InflateRect(params->rgrc[0], -1, -1);
      }
      return false;
    case WM_NCPAINT:
      TCustomqzContainer::WndProc(Message);
      HandleNCPaint();
      return true;
    case WM_NCHITTEST:
      TCustomqzContainer::WndProc(Message);
      fNCHitPoint = TPoint(static_cast<Smallint>(LOWORD(Message.LParam)), static_cast<Smallint>(HIWORD(Message.LParam)));
      return true;
    case WM_SETCURSOR: HandleSetCursor(Message); return true;
    case CM_COLORCHANGED:
      TCustomqzContainer::WndProc(Message);
      LayoutChanged();
      return true;
    case CM_CTL3DCHANGED:
      TCustomqzContainer::WndProc(Message);
      if (fBorderStyle == bsSingle && fLookAndFeel == lfStandard && HandleAllocated()) RecreateWnd();
      return true;
    case CM_DESIGNHITTEST: {
      TCustomqzContainer::WndProc(Message);
      const TPoint p(static_cast<Smallint>(LOWORD(Message.LParam)), static_cast<Smallint>(HIWORD(Message.LParam)));
      const TTreeListHitKind kind = GetHitTestKind(p.X, p.Y);
      bool mine = kind == hkHeader || kind == hkHeaderEdge || kind == hkBand || kind == hkBandEdge ||
                  kind == hkBandPanelEdge || kind == hkHeaderPanelEdge || kind == hkRowEdge;
      switch (fState) {
        case stHeaderSizing:
        case stHeaderDragging:
        case stHeaderPressed:
        case stBandSizing:
        case stBandDragging:
        case stBandPressed:
        case stBandPanelSizing:
        case stHeaderPanelSizing:
        case stRowSizing: mine = true; break;
        default: break;
      }
      Message.Result = mine ? 1 : 0;
      return true;
    }
    case CM_MOUSEENTER: {
      TCustomqzContainer::WndProc(Message);
      TPoint p;
      GetCursorPos(p);
      p = ScreenToClient(p);
      TTreeListHitData hit;
      GetHitInfo(p, hit);
      UpdateHotTrack(hit);
      return true;
    }
    case CM_MOUSELEAVE:
      TCustomqzContainer::WndProc(Message);
      UpdateHotTrack(TTreeListHitData());
      SetFilterCloseHot(false);
      CancelFilterCloseHint();
      return true;
    case CM_SYSCOLORCHANGE:
      TCustomqzContainer::WndProc(Message);
      qzTLRedrawButtonBitmaps();
      return true;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS;
      if (IsEditingEnabled() || fSearching || (IsAutoSearch() && GetKeyState(VK_MENU) >= 0)) code |= DLGC_WANTCHARS;
      if (WantsEditorTabs()) code |= DLGC_WANTTAB;
      Message.Result = code;
      return true;
    }
    case WM_IME_STARTCOMPOSITION:
      TCustomqzContainer::WndProc(Message);
      ShowEditor();
      return true;
    case WM_SETFOCUS: {
      TCustomqzContainer::WndProc(Message);
      if (!fFocusedNode) fFocusedNode = fTopVisibleNode;
      const bool fromEditor = fEditor && fEditor->HandleAllocated() &&
                              reinterpret_cast<HWND>(Message.WParam) == fEditor->Handle();
      if (!fromEditor) {
        InvalidateNode(fFocusedNode, false);
        ShowInplaceEditor(false);
      }
      if (IsMultiSelect() && GetSelectedCount() > 0) InvalidateSelection();
      InvalidateNewItemRow();
      return true;
    }
    case WM_KILLFOCUS: {
      TCustomqzContainer::WndProc(Message);
      if (fEditor && fEditor->HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == fEditor->Handle())
        return true;
      InvalidateNode(fFocusedNode, false);
      CloseEditor();
      if (IsMultiSelect() && GetSelectedCount() > 0) InvalidateSelection();
      InvalidateNewItemRow();
      if (fState == stRowsPressed) SetState(stIdle);
      return true;
    }
    case WM_SIZE:
      ClearNodeCache();
      HideEditor();
      RemoveSurplusScrollBars();
      TCustomqzContainer::WndProc(Message);
      UpdateScrollBars();
      CheckPositions();
      return true;
    case WM_VSCROLL:
    case WM_HSCROLL: HandleScrollMessage(Message, Message.Msg == WM_VSCROLL); return true;
    default: return false;
  }
}

void TCustomqzTreeList::HandleSetCursor(TMessage& Message) {
  if (static_cast<Smallint>(LOWORD(Message.LParam)) != HTCLIENT || !HandleAllocated()) {
    TCustomqzContainer::WndProc(Message);
    return;
  }
  bool horizontal = false, vertical = false;
  if (fState == stIdle || fState == stEditing) {
    TTreeListHitData hit;
    GetHitInfo(ScreenToClient(fNCHitPoint), hit);
    horizontal = hit.Kind == hkHeaderEdge || (hit.Kind == hkBandEdge && hit.Band >= 0);
    vertical = hit.Kind == hkBandPanelEdge || hit.Kind == hkHeaderPanelEdge || hit.Kind == hkRowEdge;
  } else {
    horizontal = fState == stHeaderSizing || fState == stBandSizing;
    vertical = fState == stBandPanelSizing || fState == stHeaderPanelSizing || fState == stRowSizing;
  }
  if ((horizontal || vertical) && Screen) {
    ::SetCursor(Screen->Cursors(horizontal ? crHSplit : crVSplit));
    Message.Result = 1;
    return;
  }
  TCustomqzContainer::WndProc(Message);
}

// The flat looks draw a frame of one pixel themselves, and the box between
// two scroll bars.
void TCustomqzTreeList::HandleNCPaint() {
  if (fBorderStyle != bsSingle || fLookAndFeel == lfStandard || !HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  TRect r;
  GetWindowRect(Handle(), r);
  r = TRect(0, 0, r.Width(), r.Height());
  if (fLookAndFeel == lfUltraFlat) {
    FrameRect(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    TRect edge = r;
    DrawEdge(dc, edge, BDR_SUNKENOUTER, BF_RECT);
  }
  const NativeInt style = GetWindowLongPtr(Handle(), GWL_STYLE);
  if ((style & WS_HSCROLL) && (style & WS_VSCROLL)) {
    const int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
    const TRect box(r.Right - 1 - w, r.Bottom - 1 - h, r.Right - 1, r.Bottom - 1);
    FillRect(dc, box, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(Handle(), dc);
}

void TCustomqzTreeList::ParentFontChanged() {
  TCustomqzContainer::ParentFontChanged();
  if (!ParentFont()) return;
  fChangingFonts = true;
  try {
    fBandFont->Assign(Font());
    fHeaderFont->Assign(Font());
    fPreviewFont->SetName(Font()->Name());
    fPreviewFont->SetSize(Font()->Size());
    fPreviewFont->SetStyle(Font()->Style());
    fPreviewFont->SetColor(clBlue);
  } catch (...) {
    fChangingFonts = false;
    throw;
  }
  fChangingFonts = false;
  LayoutChanged();
}

// A font the user sets himself ends the following of the parent's font.
void TCustomqzTreeList::LayoutFontChanged(TObject*) {
  if (!fChangingFonts && !IsLoading() && ParentFont()) SetParentFont(false);
  LayoutChanged();
}
