// Navigation of the tree list: moving the focus between nodes and columns,
// the multiple selection, vertical scrolling by rows and horizontal scrolling
// by pixels with the window's scroll bars kept in step, the scroll and focus
// messages and the hint of the filter panel's close button. Scrolling works
// from the top row and the rows on the screen only, so that its cost does not
// grow with the number of nodes.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"

namespace {

constexpr NativeUInt kShowHintTimer = 110;
constexpr NativeUInt kHideHintTimer = 111;
constexpr UINT kShowHintDelay = 1000;
constexpr UINT kHideHintDelay = 5000;

bool SameBar(const TScrollInfo& A, const TScrollInfo& B) {
  return A.nMin == B.nMin && A.nMax == B.nMax && A.nPage == B.nPage && A.nPos == B.nPos;
}

}  // namespace

// ---------------------------------------------------------------------------
// Focus
// ---------------------------------------------------------------------------

void TCustomqzTreeList::SetFocusedNodeColumn(TqzTreeListNode* Node, int VisibleColumn, bool MakeVisible) {
  if (!Node) return;
  CloseEditor();
  fFocusedColumnCache = -1;
  TqzTreeListNode* const oldNode = fFocusedNode;
  const int oldColumn = fFocusedHeaderPos;
  // Making visible, ending the search and the change events happen also when
  // a step above raised.
  auto finish = [&] {
    if (MakeVisible && fFocusedNode) MakeNodeVisible(fFocusedNode);
    const bool nodeChanged = fFocusedNode != oldNode, columnChanged = fFocusedHeaderPos != oldColumn;
    if ((nodeChanged && fSearchLock == 0) || columnChanged) EndSearch();
    if (nodeChanged) DoChangeNode(oldNode, fFocusedNode);
    if (columnChanged) DoChangeColumn(fFocusedNode, GetFocusedAbsoluteColumn());
  };
  try {
    if (IsUpdateLocked()) {
      fFocusedNode = Node;
      fFocusedHeaderPos = VisibleColumn;
    } else if (Node != oldNode || IsRowSelect()) {
      if (Node != oldNode) {
        if (!IsRowSelect()) {
          fFocusedHeaderPos = VisibleColumn;
          fFocusedColumnCache = -1;
          MakeColumnVisible(GetFocusedAbsoluteColumn());
        }
        fFocusedNode = Node;
        InvalidateNode(oldNode, false);
        InvalidateNode(Node, false);
        SetNewItemRowActive(false);
      } else {
        // Rows are selected whole: the column changes no look, but callers
        // still read it.
        fFocusedHeaderPos = VisibleColumn;
      }
    } else if (VisibleColumn != oldColumn) {
      MakeColumnVisible(GetAbsoluteColumnIndex(VisibleColumn));
      const TRect oldCell = GetCellRect(Node, oldColumn);
      fFocusedHeaderPos = VisibleColumn;
      fFocusedColumnCache = -1;
      if (oldCell.Left != -1 || oldCell.Right != -1) InvalidateRect(oldCell);
      const TRect newCell = GetCellRect(Node, VisibleColumn);
      if (newCell.Left != -1 || newCell.Right != -1) InvalidateRect(newCell);
      InvalidateNewItemRow();
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

TqzTreeListNode* TCustomqzTreeList::FocusNodeKept(TqzTreeListNode* Node, int VisibleColumn, bool MakeVisible) {
  const TWeakRef<TqzTreeListNode> kept(Node);
  SetFocusedNodeColumn(Node, VisibleColumn, MakeVisible);
  return kept ? Node : fFocusedNode;
}

void TCustomqzTreeList::RefocusReloadedNode(TqzTreeListNode* Node) {
  fFocusedNode = Node;
  if (!Node) return;
  MakeNodeVisible(Node);
  InvalidateNode(Node, false);
}

void TCustomqzTreeList::SetFocusedColumn(int VisiblePos) {
  if (VisiblePos < 0 || VisiblePos >= GetVisibleHeaderCount() || VisiblePos == fFocusedHeaderPos) return;
  if (fFocusedNode) {
    SetFocusedNodeColumn(fFocusedNode, VisiblePos, false);
    return;
  }
  // Without a node the column is only remembered.
  const int old = fFocusedHeaderPos;
  fFocusedHeaderPos = VisiblePos;
  fFocusedColumnCache = -1;
  if (old != VisiblePos) DoChangeColumn(nullptr, GetFocusedAbsoluteColumn());
}

int TCustomqzTreeList::GetFocusedColumn() {
  if (IsRowSelect() || fFocusedHeaderPos < 0 || fFocusedHeaderPos >= GetVisibleHeaderCount()) return 0;
  return fFocusedHeaderPos;
}

int TCustomqzTreeList::GetFocusedNodeIndex() const {
  return fFocusedNode ? std::max(0, GetNodeAbsoluteIndex(fFocusedNode)) : 0;
}

void TCustomqzTreeList::SetFocusedNodeIndex(int Index) {
  if (fTopNodes.empty()) return;
  if (fFocusedNode && Index == GetNodeAbsoluteIndex(fFocusedNode)) return;
  const int count = GetAbsoluteCount();
  Index = std::clamp(Index, 0, count - 1);
  if (TqzTreeListNode* node = GetAbsoluteNode(Index)) SetFocusedNodeColumn(node, fFocusedHeaderPos, true);
}

bool TCustomqzTreeList::IsLastNode(const TqzTreeListNode* Node) {
  return Node && Node == GetLastVisibleNode();
}

bool TCustomqzTreeList::IsFocusInside() {
  if (!HandleAllocated()) return false;
  HWND focus = GetFocus();
  return focus && (focus == Handle() || IsChild(Handle(), focus));
}

void TCustomqzTreeList::MakeNodeVisible(TqzTreeListNode* Node) {
  if (!Node || Node->Owner() != this) return;
  bool collapsed = false;
  for (TqzTreeListNode* p = Node->Parent(); p; p = p->Parent()) collapsed = collapsed || !p->Expanded();
  const bool lock = collapsed && !IsUpdateLocked();
  if (collapsed) {
    if (lock) BeginUpdate();
    for (TqzTreeListNode* p = Node->Parent(); p; p = p->Parent()) p->SetExpanded(true);
  }
  auto scroll = [&] {
    const int top = GetTopIndex();
    const int row = GetNodeAbsoluteIndex(Node);
    if (row < 0) return;
    if (top < 0 || row < top) {
      SetTopIndex(row);
      return;
    }
    CalcRowCount();
    if (row <= top + fFullRows - 1) return;
    // The node becomes the last row that fits completely: the rows above it
    // are added up from the node upwards.
    const int height = GetRowsAreaRect().Height();
    int used = 0, first = row;
    for (TqzTreeListNode* n = Node; n; n = n->GetPrevVisible()) {
      used += GetNodeRowHeight(n, Metrics().fCurrentRowHeight, false);
      if (used > height && n != Node) break;
      if (n != Node) --first;
    }
    SetTopIndex(first);
  };
  if (!lock) {
    scroll();
    return;
  }
  try {
    scroll();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Vertical scrolling
// ---------------------------------------------------------------------------

TRect TCustomqzTreeList::GetRowsAreaRect() {
  TTreeListViewInfo vi;
  CalcRectInfo(vi);
  return vi.Rows;
}

void TCustomqzTreeList::WalkRowsFrom(TqzTreeListNode* Start, const std::function<bool(TqzTreeListNode*)>& Visit) {
  if (!Start) return;
  if (fRowListsValid) {
    const int row = RowOfAddress(Start);
    if (row >= 0) {
      for (size_t i = static_cast<size_t>(row); i < fRowNodes.size(); ++i)
        if (!Visit(fRowNodes[i])) return;
      return;
    }
  }
  for (TqzTreeListNode* n = Start; n; n = GetNextVisibleNode(n))
    if (!Visit(n)) return;
}

void TCustomqzTreeList::CalcRowCount() {
  const int height = GetRowsAreaRect().Height();
  int y = 0, shown = 0, full = 0;
  WalkRowsFrom(fTopVisibleNode, [&](TqzTreeListNode* n) {
    if (y >= height) return false;
    y += GetNodeRowHeight(n, Metrics().fCurrentRowHeight, false);
    ++shown;
    if (y <= height) ++full;
    return true;
  });
  fShownRows = std::max(1, shown);
  fFullRows = std::max(1, full);
}

// Near the end the lowest top is the one whose rows reach the last node,
// counted upwards from it (not from the current top, which may lie below
// that place).
int TCustomqzTreeList::LowestTopIndex() {
  const int count = GetAbsoluteCount();
  const int height = GetRowsAreaRect().Height();
  int used = 0, first = count;
  for (TqzTreeListNode* n = GetAbsoluteNode(count - 1); n; n = n->GetPrevVisible()) {
    used += GetNodeRowHeight(n, Metrics().fCurrentRowHeight, false);
    if (used > height) break;
    --first;
  }
  return std::max(0, first);
}

void TCustomqzTreeList::SetTopIndex(int Index) {
  CloseEditor();
  const int top = GetTopIndex();
  if (Index == top) return;
  if (Index < 0) Index = 0;
  const int count = GetAbsoluteCount();
  if (count < 2) return;
  Index = std::min(Index, count - 1);
  const TRect rows = GetRowsAreaRect();
  int fit = 0;
  {
    int y = 0;
    WalkRowsFrom(GetAbsoluteNode(Index), [&](TqzTreeListNode* n) {
      y += GetNodeRowHeight(n, Metrics().fCurrentRowHeight, false);
      if (y > rows.Height()) return false;
      ++fit;
      return true;
    });
  }
  if (Index + fit > count - 1) Index = std::min(Index, LowestTopIndex());
  if (Index == top) return;
  TqzTreeListNode* newTop = GetAbsoluteNode(Index);
  if (!newTop) return;
  CalcRowCount();
  const int moved = top < 0 ? count : std::abs(Index - top);
  // The pixel distance is needed only when the screen is moved, that is for
  // at most a screen of rows.
  int distance = 0;
  if (moved <= fFullRows && top >= 0) {
    int left = moved;
    WalkRowsFrom(GetAbsoluteNode(std::min(Index, top)), [&](TqzTreeListNode* n) {
      if (left-- == 0) return false;
      distance += GetNodeRowHeight(n, Metrics().fCurrentRowHeight, false);
      return true;
    });
    if (Index > top) distance = -distance;
  }
  TRect oldFocused;
  if (fFocusedNode) oldFocused = GetNodeRect(fFocusedNode);
  SetTopVisibleNode(newTop);
  UpdateScrollBars();
  if (IsUpdateLocked() || !HandleAllocated()) return;
  InvalidateRect(oldFocused);
  if (moved > fFullRows || top < 0) {
    Invalidate();
    return;
  }
  HideDragFeedback();
  ScrollPictureVert(this, distance);
  ShowDragFeedback();
  InvalidateNode(fFocusedNode, false);
}

void TCustomqzTreeList::GetVertScrollInfo(int& Min, int& Max, int& Position, int& Page, UINT&) {
  const int count = GetAbsoluteCount();
  Min = 0;
  Max = fFullRows >= count ? 0 : count - 1;
  Page = fFullRows;
  Position = std::max(0, GetTopIndex());
}

void TCustomqzTreeList::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  auto vertical = [&] {
    if (!HasVertScrollBar()) return;
    CalcRowCount();
    int min = 0, max = 0, pos = 0, page = 0;
    UINT mask = SIF_ALL;
    GetVertScrollInfo(min, max, pos, page, mask);
    TScrollInfo si;
    si.fMask = mask;
    si.nMin = min;
    si.nMax = max;
    si.nPage = static_cast<UINT>(page);
    si.nPos = pos;
    TScrollInfo now;
    now.fMask = SIF_ALL;
    FlatGetScrollInfo(SB_VERT, now);
    if (!SameBar(si, now)) FlatSetScrollInfo(SB_VERT, si, true);
  };
  auto horizontal = [&] {
    if (!HasHorzScrollBar()) return;
    const int visible = GetScrollAreaWidth(), bands = GetScrollableBandsWidth();
    TScrollInfo si;
    si.fMask = SIF_ALL;
    si.nMax = bands <= visible ? 0 : bands - 1;
    si.nPage = static_cast<UINT>(std::max(0, visible));
    si.nPos = fLeftCoord;
    TScrollInfo now;
    now.fMask = SIF_ALL;
    FlatGetScrollInfo(SB_HORZ, now);
    if (!SameBar(si, now)) FlatSetScrollInfo(SB_HORZ, si, true);
  };
  // One bar's appearance changes the other's page.
  vertical();
  horizontal();
  vertical();
}

// Both bars go when, with the room they take, every row and the full band
// width would fit.
void TCustomqzTreeList::RemoveSurplusScrollBars() {
  if (!HandleAllocated() || IsGridModeVertScroll()) return;
  if (!IsScrollBarVisible(Handle(), SB_VERT) || !IsScrollBarVisible(Handle(), SB_HORZ)) return;
  const int height = GetRowsAreaRect().Height() + GetSystemMetrics(SM_CYHSCROLL);
  const int width = GetScrollAreaWidth() + GetSystemMetrics(SM_CXVSCROLL);
  if (GetScrollableBandsWidth() > width) return;
  int y = 0;
  WalkRowsFrom(GetFirstNode(), [&](TqzTreeListNode* n) {
    y += GetNodeRowHeight(n, Metrics().fCurrentRowHeight, false);
    return y <= height;
  });
  if (y > height) return;
  ShowScrollBar(Handle(), SB_BOTH, false);
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

// After a size change or a layout pass: no empty rows below the last one,
// no empty room right of the bands.
void TCustomqzTreeList::CheckPositions() {
  if (!HandleAllocated()) return;
  CalcRowCount();
  const int top = GetTopIndex();
  if (top > 0) {
    // The window grew at the end of the list: rows hidden above come down.
    const int limit = LowestTopIndex();
    if (top > limit) {
      TqzTreeListNode* n = GetAbsoluteNode(limit);
      if (n) {
        SetTopVisibleNode(n);
        CalcRowCount();
        Invalidate();
      }
    }
  }
  const int maxLeft = std::max(0, GetScrollableBandsWidth() - GetScrollAreaWidth());
  if (fLeftCoord > maxLeft) {
    fLeftCoord = maxLeft;
    Invalidate();
  }
}

// ---------------------------------------------------------------------------
// Horizontal scrolling
// ---------------------------------------------------------------------------

void TCustomqzTreeList::SetLeftCoord(int Value) {
  CloseEditor();
  if (Value == fLeftCoord) return;
  if (Value < 0) Value = 0;
  const int visible = GetScrollAreaWidth();
  Value = std::min(Value, std::max(0, GetScrollableBandsWidth() - visible));
  if (Value == fLeftCoord) return;
  const int distance = fLeftCoord - Value;
  fLeftCoord = Value;
  UpdateScrollBars();
  if (IsUpdateLocked()) return;
  if (HandleAllocated()) {
    if (fShowFooter || std::abs(distance) > visible || GetLeftFixedBandIndex() >= 0 || GetRightFixedBandIndex() >= 0) {
      Invalidate();
    } else {
      HideDragFeedback();
      ScrollPictureHorz(this, distance);
      ShowDragFeedback();
    }
  }
  DoChangeLeftCoord();
}

void TCustomqzTreeList::DoChangeLeftCoord() {
  if (fOnChangeLeftCoord) fOnChangeLeftCoord(this);
}

void TCustomqzTreeList::HandleScrollMessage(TMessage& Message, bool Vertical) {
  if (!AcquireFocus()) return;
  const int code = LOWORD(Message.WParam);
  // The word of the message holds 16 bits; longer ranges take the tracked
  // position from the bar itself.
  auto thumb = [&] {
    int pos = HIWORD(Message.WParam);
    TScrollInfo si;
    si.fMask = SIF_ALL;
    if (FlatGetScrollInfo(Vertical ? SB_VERT : SB_HORZ, si) && si.nMax > 0xFFFF) pos = si.nTrackPos;
    return pos;
  };
  if (Vertical) {
    const int top = std::max(0, GetTopIndex()), count = GetAbsoluteCount();
    CalcRowCount();
    int target;
    switch (code) {
      case SB_LINEUP: target = top - 1; break;
      case SB_LINEDOWN: target = top + 1; break;
      case SB_PAGEUP: target = top - fFullRows; break;
      case SB_PAGEDOWN: target = top + fFullRows; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: {
        const int pos = thumb();
        target = pos <= 0 ? 0 : (pos >= count ? count : pos);
        break;
      }
      case SB_TOP: target = 0; break;
      case SB_BOTTOM: target = count; break;
      default: return;
    }
    SetTopIndex(target);
    return;
  }
  if (GetVisibleHeaderCount() == 0) return;
  const int left = fLeftCoord, visible = GetScrollAreaWidth(), bands = GetScrollableBandsWidth();
  int target;
  switch (code) {
    case SB_LINEUP: target = left - Metrics().fHorzScrollStep; break;
    case SB_LINEDOWN: target = left + Metrics().fHorzScrollStep; break;
    case SB_PAGEUP: target = left - visible; break;
    case SB_PAGEDOWN: target = left + visible; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      const int pos = thumb();
      if (pos <= 0)
        target = 0;
      else if (pos < bands)
        target = visible + pos + 1 < bands ? (pos + 1) / 4 * 4 : pos + 1;
      else
        target = bands;
      break;
    }
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = bands; break;
    default: return;
  }
  SetLeftCoord(target);
}

// ---------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------

TqzTreeListNode* TCustomqzTreeList::GetFirstSelectedNode() {
  return GetSelectedCount() == 0 ? fFirstSelectingNode : GetSelectedItem(0);
}

bool TCustomqzTreeList::CanNodeSelected(TqzTreeListNode* Node) {
  bool allow = true;
  if (fOnCanNodeSelected) fOnCanNodeSelected(this, Node, allow);
  if (allow && !IsExtMultiSelect()) {
    TqzTreeListNode* first = GetFirstSelectedNode();
    if (first && Node && first->Parent() != Node->Parent()) allow = false;
  }
  return allow;
}

void TCustomqzTreeList::SelectNodes(TqzTreeListNode* From, TqzTreeListNode* To) {
  if (!From || !To) return;
  BeginSelection();
  try {
    int a = GetNodeAbsoluteIndex(From), b = GetNodeAbsoluteIndex(To);
    TqzTreeListNode* n = a <= b ? From : To;
    const int steps = std::abs(b - a);
    fFirstSelectingNode = n;
    for (int i = 0; i <= steps && n; ++i, n = GetNextVisibleNode(n)) SelectNode(n, true);
  } catch (...) {
    // A refusal stops the walk quietly.
  }
  fFirstSelectingNode = nullptr;
  EndSelection();
}

void TCustomqzTreeList::ClearSelection() {
  fKeyRangeSelecting = false;
  if (fSelected.empty()) return;
  std::vector<TqzTreeListNode*> was;
  was.swap(fSelected);
  for (TqzTreeListNode* n : was) InvalidateNode(n, false);
  DoSelectedCountChange();
}

void TCustomqzTreeList::InvalidateSelection() {
  InvalidateNode(fFocusedNode, false);
  if (GetSelectedCount() > 10) {
    if (HandleAllocated()) Invalidate();
    return;
  }
  for (int i = 0; i < GetSelectedCount(); ++i) InvalidateNode(GetSelectedItem(i), false);
}

int TCustomqzTreeList::CompareWithSelectionAnchor(const TqzTreeListNode* Node) {
  const int a = GetNodeAbsoluteIndex(Node), b = GetNodeAbsoluteIndex(fRangeAnchor);
  return a < b ? -1 : (a > b ? 1 : 0);
}

void TCustomqzTreeList::SetShowNewItemRow(bool Value) {
  if (fShowNewItemRow == Value) return;
  if (!Value) SetNewItemRowActive(false);
  fShowNewItemRow = Value;
  LayoutChanged();
}

void TCustomqzTreeList::SetNewItemRowActive(bool Active) {
  if (!IsNewItemRowVisible() || fNewItemRowFocused == Active) return;
  fNewItemRowFocused = Active;
  InvalidateNode(fFocusedNode, false);
  InvalidateNewItemRow();
  NewItemRowActiveChanged();
}

// ---------------------------------------------------------------------------
// Hint of the filter panel's close button
// ---------------------------------------------------------------------------

void TCustomqzTreeList::SetFilterCloseHot(bool Hot) {
  if (fFilterCloseHot == Hot) return;
  fFilterCloseHot = Hot;
  TRect r;
  GetFilterCloseButtonRect(r);
  InvalidateRect(r);
  CancelFilterCloseHint();
  if (Hot && fState == stIdle && HandleAllocated()) {
    SetTimer(Handle(), kShowHintTimer, kShowHintDelay);
    fShowHintTimer = true;
  }
}

void TCustomqzTreeList::ShowFilterCloseHint() {
  if (fShowHintTimer && HandleAllocated()) KillTimer(Handle(), kShowHintTimer);
  fShowHintTimer = false;
  String text;
  GetFilterCloseHint(text);
  TRect button;
  GetFilterCloseButtonRect(button);
  if (!fHintWindow) fHintWindow = new TqzContainerHintWindow(nullptr);
  const int height = Metrics().fFontLineHeight;  // the text height in the control's font
  fHintWindow->ShowHintAt(ClientToScreen(TPoint(button.Right + 4, button.Top - height)), text, Font());
  SetTimer(Handle(), kHideHintTimer, kHideHintDelay);
  fHideHintTimer = true;
}

void TCustomqzTreeList::CancelFilterCloseHint() {
  if (HandleAllocated()) {
    if (fShowHintTimer) KillTimer(Handle(), kShowHintTimer);
    if (fHideHintTimer) KillTimer(Handle(), kHideHintTimer);
  }
  fShowHintTimer = fHideHintTimer = false;
  delete fHintWindow;
  fHintWindow = nullptr;
}
