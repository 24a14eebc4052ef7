// Keyboard and mouse of the tree list: focus movement through nodes and
// columns, selection with Ctrl and Shift, incremental search, expanding and
// collapsing, opening the in-place editor, copying to the clipboard, and the
// entry into the pressing, sizing and dragging modes.
#include <algorithm>
#include <cstdlib>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr NativeUInt kMouseScrollTimer = 1;
constexpr UINT kMouseScrollInterval = 60;
constexpr int kDragThreshold = 5;

bool IsSizingOrDragging(TTreeListState S) {
  switch (S) {
    case stHeaderSizing:
    case stHeaderDragging:
    case stBandSizing:
    case stBandDragging:
    case stBandPanelSizing:
    case stHeaderPanelSizing:
    case stRowSizing: return true;
    default: return false;
  }
}

// The kinds on which a click focuses a row.
bool IsRowKind(TTreeListHitKind K) {
  return K == hkNodeImage || K == hkStateImage || K == hkCell || K == hkNewItemRow || K == hkRowFooter ||
         K == hkPreview;
}

bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }
bool AltDown() { return GetKeyState(VK_MENU) < 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Navigation targets
// ---------------------------------------------------------------------------

TqzTreeListNode* TCustomqzTreeList::GetNavigationNode(TqzTreeListNode* Node, int Kind, bool Deep) {
  if (!Node) return nullptr;
  switch (Kind) {
    case 0: return GetFirstNode();
    case 1: return Node->GetPrevVisible();
    case 2: return Deep ? Node->GetNext() : GetNextVisibleNode(Node);
    case 3: {
      if (!Deep) return GetLastVisibleNode();
      TqzTreeListNode* n = fTopNodes.empty() ? nullptr : fTopNodes.back();
      while (n && n->GetCount() > 0) n = n->GetLastChild();
      return n;
    }
    default: return nullptr;
  }
}

TqzTreeListNode* TCustomqzTreeList::MoveFocus(int Kind, bool Deep) {
  if (!fFocusedNode) return nullptr;
  TqzTreeListNode* target = GetNavigationNode(fFocusedNode, Kind, Deep);
  if (!target) return nullptr;
  const bool carry = IsMultiSelect() && GetSelectedCount() == 1 && IsNodeSelected(fFocusedNode);
  target = FocusNodeKept(target, fFocusedHeaderPos, true);
  if (carry && target) {
    BeginSelection();
    ClearSelection();
    SelectNode(target, true);
    EndSelection();
  }
  return target;
}

bool TCustomqzTreeList::IsFocusedFirst() { return fTopNodes.empty() || fFocusedNode == GetFirstNode(); }

bool TCustomqzTreeList::IsFocusedLast() { return fTopNodes.empty() || fFocusedNode == GetLastVisibleNode(); }

bool TCustomqzTreeList::IsControlFocused() {
  if (IsFocusInside()) return true;
  return fState == stEditing && fEditor && fEditor->IsFocused();
}

bool TCustomqzTreeList::CanMoveToBandRow(bool Up, bool AskOnly) {
  if (IsRowSelect() || !fFocusedNode || IsGroupNode(fFocusedNode)) return false;
  const int column = GetFocusedAbsoluteColumn();
  if (column < 0) return false;
  const int band = GetVisibleBandIndex(GetHeaderBandIndex(column));
  if (band < 0) return false;
  const int rows = GetHeaderRowCount(band);
  if (rows < 2) return false;
  const int row = GetHeaderRowIndex(column);
  int pos = 0;
  for (int i = 0; i < GetHeaderColCount(band, row); ++i)
    if (GetHeaderAbsoluteIndex(band, row, i) == column) pos = i;
  int target;
  bool wraps = false;
  if (Up) {
    if (row == 0) {
      if (IsFirstNode(fFocusedNode)) return false;
      target = rows - 1;
      wraps = true;
    } else {
      target = row - 1;
    }
  } else {
    if (row == rows - 1) {
      if (IsLastNode(fFocusedNode)) return false;
      target = 0;
      wraps = true;
    } else {
      target = row + 1;
    }
  }
  const int count = GetHeaderColCount(band, target);
  if (count == 0) return false;
  pos = std::min(pos, count - 1);
  const int next = GetHeaderAbsoluteIndex(band, target, pos);
  if (next < 0 || !IsHeaderVisible(next)) return false;
  if (!AskOnly) SetFocusedColumn(GetVisibleColumnIndex(next));
  return !wraps;
}

// ---------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------

void TCustomqzTreeList::KeyDown(Word& Key, TShiftState Shift) {
  BeginSelection();
  try {
    TCustomqzContainer::KeyDown(Key, Shift);
    if (Key != 0 && !IsKeyAllowed(Key, Shift)) Key = 0;
    if (Key != 0) KeyDownNavigate(Key, Shift);
  } catch (...) {
    EndSelection();
    throw;
  }
  EndSelection();
}

void TCustomqzTreeList::KeyDownNavigate(Word& Key, TShiftState Shift) {
  if (IsSizingOrDragging(fState)) {
    if (Key == VK_ESCAPE) CancelDragSizing();
    return;
  }
  if (fTopNodes.empty()) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  bool shift = Shift.Contains(ssShift);

  // 1. Keys that leave the editor first.
  if (fState == stEditing) {
    switch (Key) {
      case VK_ESCAPE:
        // Esc cancels: nothing typed is posted, also when the key reaches
        // the tree list rather than the editor (which restores its value
        // itself before it passes the key on).
        if (fEditor) fEditor->Undo();
        fCanceling = true;
        try {
          HideEditor();
        } catch (...) {
          fCanceling = false;
          throw;
        }
        fCanceling = false;
        if (CanFocus()) SetFocus();
        Key = 0;
        return;
      case VK_TAB:
      case VK_RETURN:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_UP:
      case VK_DOWN: HideEditor(); break;
      default: break;
    }
  }

  // 2. Leaving the new-item row.
  if (fNewItemRowFocused && (Key == VK_NEXT || Key == VK_DOWN)) {
    LeaveNewItemRow(Shift);
    return;
  }

  // 3. Keys of a running search.
  if (fSearching && (Key == VK_BACK || Key == VK_ESCAPE || Key == VK_DELETE || (Key == VK_RETURN && (shift || ctrl)))) {
    SyncSearchColumn();
    if (Key == VK_ESCAPE) {
      EndSearch();
      return;
    }
    String text = fSearchText;
    int direction = 0;
    if (Key == VK_BACK)
      Utf8DeleteLastChar(text);
    else if (Key == VK_DELETE)
      text.clear();
    else
      direction = ctrl ? 2 : 1;
    DoAutoSearch(text, direction, false);
    fSearchText = text;
    return;
  }

  // 4. Ctrl keys, except the range keys with Shift.
  const bool rangeKey =
      Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP || Key == VK_DOWN;
  if (ctrl && !(rangeKey && shift && CanSelectRange())) {
    fKeyRangeSelecting = false;
    switch (Key) {
      case VK_SPACE:
        if (!IsRowSelect() && IsEditingEnabled()) break;
        if (fFocusedNode) {
          SelectNode(fFocusedNode, !IsNodeSelected(fFocusedNode));
          fRangeAnchor = fFocusedNode;
        }
        break;
      case VK_PRIOR: PageMove(true); break;
      case VK_NEXT: PageMove(false); break;
      case VK_END: SetFocusedNodeColumn(GetLastVisibleNode(), fFocusedHeaderPos, true); break;
      case VK_HOME: SetFocusedNodeColumn(GetFirstNode(), fFocusedHeaderPos, true); break;
      case VK_LEFT: SetFocusedColumn(0); break;
      case VK_RIGHT: SetFocusedColumn(GetVisibleHeaderCount() - 1); break;
      case VK_UP:
        if (IsFocusedFirst())
          FocusNewItemRow();
        else
          MoveFocus(1, false);
        break;
      case VK_DOWN: MoveFocus(2, false); break;
      case VK_INSERT: CopySelectedToClipboard(); break;
      default: break;
    }
    return;
  }

  // 5. Keys without Ctrl.
  const bool rowSelect = IsRowSelect();
  switch (Key) {
    case VK_TAB:
      if (Shift.Contains(ssAlt)) break;
      if (rowSelect) {
        ClearSelection();
        MoveFocus(shift ? 1 : 2, false);
      } else {
        MoveToTabColumn(!shift, IsTabThrough());
      }
      shift = false;
      break;
    case VK_RETURN:
      if (IsEnterThrough()) {
        MoveToTabColumn(true, true);
        ShowEditor();
      }
      break;
    case VK_ESCAPE:
      ClearSelection();
      ForgetEditorCell();
      break;
    case VK_PRIOR:
      ApplyShiftRule(Shift);
      if (IsFocusedFirst())
        FocusNewItemRow();
      else
        PageMove(true);
      if (shift) SelectRangeToFocused();
      break;
    case VK_NEXT:
      ApplyShiftRule(Shift);
      PageMove(false);
      if (shift) SelectRangeToFocused();
      break;
    case VK_END:
    case VK_HOME:
      if (rowSelect || shift) {
        ApplyShiftRule(Shift);
        SetFocusedNodeColumn(Key == VK_END ? GetLastVisibleNode() : GetFirstNode(), fFocusedHeaderPos, true);
        if (shift) SelectRangeToFocused();
      } else {
        SetFocusedColumn(Key == VK_END ? GetVisibleHeaderCount() - 1 : 0);
      }
      break;
    case VK_LEFT:
      if (rowSelect) {
        TqzTreeListNode* node = fFocusedNode;
        if (!node) break;
        MakeNodeVisible(node);
        if (fNewItemRowFocused) break;
        if (node->Expanded() && node->HasChildren()) {
          node->SetExpanded(false);
        } else if (!node->Parent() || node->Parent()->GetFirstChild() != node) {
          ClearSelection();
          MoveFocus(1, false);
        } else {
          ClearSelection();
          SetFocusedNodeColumn(node->Parent(), fFocusedHeaderPos, true);
          SelectNode(node->Parent(), true);
        }
      } else if (fFocusedHeaderPos > 0) {
        SetFocusedColumn(fFocusedHeaderPos - 1);
      } else if (IsHorzThrough()) {
        MoveToTabColumn(false, true);
      }
      break;
    case VK_RIGHT:
      if (rowSelect) {
        TqzTreeListNode* node = fFocusedNode;
        if (!node) break;
        MakeNodeVisible(node);
        if (fNewItemRowFocused) break;
        if (node->HasChildren() && !node->Expanded()) {
          node->SetExpanded(true);
        } else if (node->HasChildren() && node->GetCount() > 0) {
          ClearSelection();
          SetFocusedNodeColumn(node->GetFirstChild(), fFocusedHeaderPos, true);
          SelectNode(node->GetFirstChild(), true);
        } else if (!node->HasChildren()) {
          ClearSelection();
          MoveFocus(2, false);
        }
      } else if (fFocusedHeaderPos < GetVisibleHeaderCount() - 1) {
        SetFocusedColumn(fFocusedHeaderPos + 1);
      } else if (IsHorzThrough()) {
        MoveToTabColumn(true, true);
      }
      break;
    case VK_UP:
      if (IsVertThrough() && CanMoveToBandRow(true, false)) break;
      if (IsFocusedFirst() && IsNewItemRowVisible())
        FocusNewItemRow();
      else
        KeyMoveRow(true, Shift);
      break;
    case VK_DOWN:
      if (IsVertThrough() && CanMoveToBandRow(false, false)) break;
      KeyMoveRow(false, Shift);
      break;
    case VK_F2: ShowEditor(); break;
    default: break;
  }
  if (fFocusedNode && GetSelectedCount() == 0 && IsMultiSelect()) SelectNode(fFocusedNode, true);
}

// The selection is cleared; with Shift the anchor stays (or is taken from the
// focused node), without it the anchor goes.
void TCustomqzTreeList::ApplyShiftRule(TShiftState Shift) {
  ClearSelection();
  if (Shift.Contains(ssShift) && CanSelectRange()) {
    if (!fRangeAnchor) fRangeAnchor = fFocusedNode;
  } else {
    fRangeAnchor = nullptr;
  }
}

void TCustomqzTreeList::SelectRangeToFocused() {
  if (fRangeAnchor && fFocusedNode && CanSelectRange()) SelectNodes(fRangeAnchor, fFocusedNode);
}

void TCustomqzTreeList::KeyMoveRow(bool Up, TShiftState Shift) {
  const int step = Up ? -1 : 1;
  if (!IsMultiSelect()) {
    SetFocusedNodeIndex(GetFocusedNodeIndex() + step);
    return;
  }
  const bool stuck = Up ? (GetSelectedCount() == 1 && IsFocusedFirst()) : IsFocusedLast();
  auto clearing = [&] {
    if (!stuck) ClearSelection();
  };
  const bool shift = Shift.Contains(ssShift);
  if (shift) {
    if (fKeyRangeSelecting && fRangeAnchor && step + CompareWithSelectionAnchor(fFocusedNode) == 0) {
      SelectNode(fFocusedNode, false);
    } else {
      clearing();
      if (CanSelectRange() && fRangeAnchor) {
        SelectNodes(fRangeAnchor, fFocusedNode);
      } else {
        fRangeAnchor = fFocusedNode;
        SelectNode(fFocusedNode, true);
      }
      fKeyRangeSelecting = true;
    }
  } else {
    clearing();
    fRangeAnchor = nullptr;
  }
  SetFocusedNodeIndex(GetFocusedNodeIndex() + step);
  if (shift && fFocusedNode) SelectNode(fFocusedNode, true);
}

void TCustomqzTreeList::PageMove(bool Up) {
  if (!fFocusedNode) return;
  CalcRowCount();
  const int index = GetFocusedNodeIndex();
  const int count = GetAbsoluteCount();
  if (fFullRows < 2) {
    if ((Up && index == 0) || (!Up && index == count - 1)) return;
    SetFocusedNodeIndex(index + (Up ? -1 : 1));
    return;
  }
  const int top = std::max(0, GetTopIndex());
  const int last = top + fFullRows - 1;
  int target;
  if (index > top && index < last)
    target = Up ? top : last;
  else
    target = index + (Up ? -1 : 1) * std::max(1, fFullRows - 1);
  SetFocusedNodeIndex(target);
}

// The next (or previous) column whose TabStop is set; past the end of the row
// with RowThrough the next (or previous) row and its first (or last) tab-stop
// column.
bool TCustomqzTreeList::MoveToTabColumn(bool Forward, bool RowThrough) {
  const int count = GetVisibleHeaderCount();
  if (count == 0) return false;
  auto tabStop = [&](int pos) { return GetHeaderTabStop(GetAbsoluteColumnIndex(pos)); };
  const int step = Forward ? 1 : -1;
  for (int pos = fFocusedHeaderPos + step; pos >= 0 && pos < count; pos += step)
    if (tabStop(pos)) {
      SetFocusedColumn(pos);
      return true;
    }
  if (!RowThrough || !fFocusedNode) return false;
  TqzTreeListNode* next = Forward ? GetNextVisibleNode(fFocusedNode) : fFocusedNode->GetPrevVisible();
  if (!next) return false;
  int pos = Forward ? 0 : count - 1;
  while (pos >= 0 && pos < count && !tabStop(pos)) pos += step;
  if (pos < 0 || pos >= count) pos = fFocusedHeaderPos;
  ClearSelection();
  SetFocusedNodeColumn(next, pos, true);
  return true;
}

void TCustomqzTreeList::FocusNewItemRow() { SetNewItemRowActive(true); }

void TCustomqzTreeList::LeaveNewItemRow(TShiftState Shift) {
  SetNewItemRowActive(false);
  if (fTopVisibleNode) SetFocusedNodeColumn(fTopVisibleNode, fFocusedHeaderPos, true);
  if (Shift.Contains(ssCtrl) || Shift.Contains(ssShift)) return;
  ClearSelection();
  fRangeAnchor = nullptr;
  if (fFocusedNode) SelectNode(fFocusedNode, true);
}

void TCustomqzTreeList::KeyPress(WideChar& Key) {
  const bool ctrlOnly = CtrlDown() && !AltDown();
  if (fState == stIdle && !fSearching && IsAutoSearch() && Key != 8 && Key != 9 && Key != 13 && Key != 27 && !ctrlOnly)
    StartSearch(-1, String());
  if (fSearching || !IsEnterShowEditor() || fState == stEditing) {
    TCustomqzContainer::KeyPress(Key);
  } else if (Key == 13) {
    ShowEditor();
  } else if (Key == 8 || Key == 22 || Key == 24 || Key >= 32) {
    ShowEditorWithChar(Key);
    if (fState != stEditing) TCustomqzContainer::KeyPress(Key);
  } else {
    TCustomqzContainer::KeyPress(Key);
  }
  if (Key == 0) return;
  if (fState != stEditing && fFocusedNode) {
    if (Key == 3 && HasOptionEx(aoAutoCopySelectedToClipboard)) {
      CopySelectedToClipboard();
    } else if (Key == u'*') {
      fFocusedNode->Expand(true);
    } else if (Key == u'+') {
      MakeNodeVisible(fFocusedNode);
      fFocusedNode->SetExpanded(true);
    } else if (Key == u'-') {
      MakeNodeVisible(fFocusedNode);
      fFocusedNode->SetExpanded(false);
    }
  }
  if (fSearching && Key >= 32 && !ctrlOnly) {
    SyncSearchColumn();
    String text = fSearchText + Utf8Char(static_cast<char32_t>(Key));
    DoAutoSearch(text, 0, false);
    fSearchText = text;
  }
}

// ---------------------------------------------------------------------------
// Editor activation
// ---------------------------------------------------------------------------

void TCustomqzTreeList::ShowEditorWithChar(WideChar Ch) {
  ShowEditor();
  if (fState != stEditing || !fEditor || !fEditor->HandleAllocated()) return;
  if (Ch == 22)
    PostMessage(fEditor->Handle(), WM_PASTE, 0, 0);
  else if (Ch == 24)
    PostMessage(fEditor->Handle(), WM_CUT, 0, 0);
  else
    PostMessage(fEditor->Handle(), WM_CHAR, static_cast<WPARAM>(Ch), 0);
}

void TCustomqzTreeList::ShowEditorAtPoint(int X, int Y) {
  ShowEditor();
  if (fState != stEditing || !fEditor) return;
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
  fEditor->MouseDownAt(mbLeft, shift, X - fEditor->Left(), Y - fEditor->Top());
}

void TCustomqzTreeList::ShowEditorByMouse() {
  ShowEditor();
  if (fState == stEditing && fEditor) fEditor->ActivateByClick();
}

// ---------------------------------------------------------------------------
// Incremental search
// ---------------------------------------------------------------------------

bool TCustomqzTreeList::StartSearch(int Column, const String& Text) {
  CloseEditor();
  SetNewItemRowActive(false);
  const int column = Column < 0 ? GetFocusedColumn() : Column;
  SetFocusedColumn(column);
  fSearchColumn = GetAbsoluteColumnIndex(column);
  fSearching = true;
  String text = Text;
  DoAutoSearch(text, 0, true);
  fSearchText = text;
  return !fSearchText.empty();
}

void TCustomqzTreeList::EndSearch() {
  if (!fSearching) return;
  fSearching = false;
  fSearchColumn = -1;
  fSearchText.clear();
  if (!IsUpdateLocked() && !IsDestroying()) InvalidateNode(fFocusedNode, false);
}

void TCustomqzTreeList::SyncSearchColumn() {
  if (IsRowSelect()) return;
  const int focused = GetAbsoluteColumnIndex(GetFocusedColumn());
  if (focused != fSearchColumn) {
    fSearchColumn = focused;
    fSearchText.clear();
  }
}

void TCustomqzTreeList::DoAutoSearch(String& Text, int Direction, bool ClearOnFail) {
  ++fSearchLock;
  try {
    if (fSearchColumn < 0 || fTopNodes.empty()) {
      Text.clear();
    } else {
      TqzTreeListNode* found = nullptr;
      if (FindNodeByText(fSearchColumn, Text, found, Direction))
        SetFocusedNodeColumn(found, fFocusedHeaderPos, true);
      else if (ClearOnFail)
        Text.clear();
      else if (Direction == 0)
        Utf8DeleteLastChar(Text);
    }
    if (fFocusedNode) {
      if (IsMultiSelect() && !(GetSelectedCount() == 1 && IsNodeSelected(fFocusedNode))) {
        ClearSelection();
        SelectNode(fFocusedNode, true);
      }
      MakeNodeVisible(fFocusedNode);
      InvalidateNode(fFocusedNode, false);
    }
  } catch (...) {
    --fSearchLock;
    throw;
  }
  --fSearchLock;
}

bool TCustomqzTreeList::FindNodeByText(int Column, const String& Text, TqzTreeListNode*& Node, int Direction) {
  Node = nullptr;
  if (Text.empty() || fTopNodes.empty()) return false;
  const int column = Column;
  const String wanted = AnsiUpperCase(Text);
  const size_t length = Utf8Length(Text);
  const bool all = fAutoExpandOnSearch;
  auto matches = [&](const TqzTreeListNode* n) {
    String text;
    GetCellText(n, column, text);
    return AnsiUpperCase(Utf8LeftStr(text, length)) == wanted;
  };
  auto lastNode = [&]() -> TqzTreeListNode* {
    if (!all) return GetLastVisibleNode();
    TqzTreeListNode* n = fTopNodes.back();
    while (n->GetCount() > 0) n = n->GetLastChild();
    return n;
  };
  auto step = [&](TqzTreeListNode* n, bool forward) -> TqzTreeListNode* {
    TqzTreeListNode* next;
    if (forward)
      next = all ? n->GetNext() : GetNextVisibleNode(n);
    else
      next = all ? n->GetPrev() : n->GetPrevVisible();
    if (!next) next = forward ? GetFirstNode() : lastNode();
    return next;
  };
  TqzTreeListNode* start = fFocusedNode ? fFocusedNode : GetFirstNode();
  if (Direction == 0 && matches(start)) {
    Node = start;
    return true;
  }
  const bool forward = Direction != 1;
  for (TqzTreeListNode* n = step(start, forward); n && n != start; n = step(n, forward))
    if (matches(n)) {
      Node = n;
      if (all && !n->IsVisible()) MakeNodeVisible(n);
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------
// Copying
// ---------------------------------------------------------------------------

String TCustomqzTreeList::GetHeaderLineText() {
  String line;
  const int count = GetVisibleHeaderCount();
  for (int pos = 0; pos < count; ++pos) {
    String caption;
    GetHeaderCaption(GetAbsoluteColumnIndex(pos), caption);
    if (pos > 0) line += '\t';
    line += caption;
  }
  return line + "\r\n";
}

String TCustomqzTreeList::GetNodeLineText(TqzTreeListNode* Node) {
  String line;
  if (IsGroupNode(Node)) {
    GetCellText(Node, 0, line);
    return line;
  }
  const int count = GetVisibleHeaderCount();
  for (int pos = 0; pos < count; ++pos) {
    String text;
    GetCellText(Node, GetAbsoluteColumnIndex(pos), text);
    if (pos > 0) line += '\t';
    line += text;
  }
  return line;
}

void TCustomqzTreeList::CopyAllToStrings(TStrings* Strings) {
  Strings->Add(GetHeaderLineText());
  for (TqzTreeListNode* n = GetFirstNode(); n; n = GetNextVisibleNode(n)) Strings->Add(GetNodeLineText(n));
}

void TCustomqzTreeList::CopySelectedToStrings(TStrings* Strings) {
  Strings->Add(GetHeaderLineText());
  if (IsMultiSelect()) {
    std::vector<TqzTreeListNode*> nodes;
    for (int i = 0; i < GetSelectedCount(); ++i) nodes.push_back(GetSelectedItem(i));
    std::sort(nodes.begin(), nodes.end(),
              [](const TqzTreeListNode* a, const TqzTreeListNode* b) { return CompareNodePositions(a, b) < 0; });
    for (TqzTreeListNode* n : nodes) Strings->Add(GetNodeLineText(n));
  } else if (fFocusedNode) {
    Strings->Add(GetNodeLineText(fFocusedNode));
  }
}

void TCustomqzTreeList::CopySelectedToClipboard() {
  TStringList lines;
  CopySelectedToStrings(&lines);
  Clipboard()->SetAsText(lines.Text());
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

void TCustomqzTreeList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool dbl = Shift.Contains(ssDouble);
  // 1. An editor that refuses to close keeps the mouse away.
  if (fState == stEditing && fEditor && fEditor->IsVisibleNow()) {
    if (fEditor->IsCloseEditorDisabled()) return;
    if (!fEditor->Active()) HideEditor();
  }
  // 2. The deferred decisions of the last press are gone; the control takes the focus.
  fCtrlClickPending = fSelectOnMouseUp = fEditorOnMouseUp = false;
  const bool hadFocus = IsControlFocused();
  if (CanFocus()) {
    if (!hadFocus) SetFocus();
    if (!IsControlFocused()) {
      SetMouseCapture(false);
      return;
    }
  }
  // 3. What was hit.
  GetHitInfo(TPoint(X, Y), fHitData);
  if (Button == mbRight && fState != stIdle) CancelDragSizing();
  const TTreeListHitKind kind = fHitData.Kind;
  fPressPoint = TPoint(X, Y);
  // 4. The modes a left press begins.
  if (fState == stIdle && Button == mbLeft) {
    switch (kind) {
      case hkBandEdge:
        if (fHitData.Band < 0) break;
        if (dbl)
          BandBestFit(fHitData.Band);
        else
          BeginSizing(stBandSizing, X);
        break;
      case hkHeaderEdge:
        if (fHitData.Column < 0) break;
        if (dbl)
          HeaderBestFit(fHitData.Column);
        else
          BeginSizing(stHeaderSizing, X);
        break;
      case hkBandPanelEdge: BeginSizing(stBandPanelSizing, Y); break;
      case hkHeaderPanelEdge: BeginSizing(stHeaderPanelSizing, Y); break;
      case hkRowEdge: BeginSizing(stRowSizing, Y); break;
      case hkBand:
        if (fHitData.Band < 0) break;
        SetState(stBandPressed);
        fPressedBand = fHitData.Band;
        fPressedBandDown = true;
        InvalidateBandPanel();
        break;
      case hkHeader: {
        if (fHitData.Column < 0) break;
        int part = 1;
        IsHeaderButtonHit(X, Y, part, fHitData.Column);
        if (!IsFilterActive() || part != 2) {
          SetState(stHeaderPressed);
          fPressedHeader = fHitData.Column;
          fPressedHeaderDown = true;
        } else {
          SetState(stDropDownPressed);
          fDropDownHeader = fHitData.Column;
          fDropDownHeaderDown = true;
        }
        InvalidateHeaderPanel();
        break;
      }
      case hkBandCorner:
        if (!IsBandButtonClicking()) break;
        SetState(stBandCornerPressed);
        fBandCornerDown = true;
        InvalidateBandCorner();
        break;
      case hkHeaderCorner:
        if (!IsHeaderButtonClicking()) break;
        SetState(stHeaderCornerPressed);
        fHeaderCornerDown = true;
        InvalidateHeaderCorner();
        break;
      case hkFilterPanel: {
        TRect button;
        GetFilterCloseButtonRect(button);
        if (!button.Contains(TPoint(X, Y))) break;
        SetState(stFilterClosePressed);
        fFilterCloseDown = true;
        InvalidateRect(button);
        break;
      }
      default: break;
    }
  }
  // 5. Rows.
  if (fState == stEditing) HideEditor();
  if (fState == stIdle) {
    const bool rowKind = IsRowKind(kind);
    if ((Button == mbRight && !rowKind) || (Button != mbLeft && Button != mbRight)) {
      // only the editor closes
    } else if (kind == hkTreeButton || (dbl && rowKind)) {
      StopEditTimer();
      if (fHitData.Node && (fDblClkExpanding || kind == hkTreeButton))
        fHitData.Node->SetExpanded(!fHitData.Node->Expanded());
      if (dbl && IsDblClickEnabled()) DblClick();
      TCustomqzContainer::MouseDown(Button, Shift, X, Y);
      return;
    } else if (kind == hkNewItemRow) {
      if (!fFocusedNode) {
        ActivateNewItemRow();
      } else {
        const bool wasActive = fNewItemRowFocused;
        const int oldColumn = fFocusedHeaderPos;
        const int pos = fHitData.Column >= 0 ? GetVisibleColumnIndex(fHitData.Column) : fFocusedHeaderPos;
        SetFocusedColumn(pos);
        SetNewItemRowActive(true);
        fEditorOnMouseUp = true;
        if (Button == mbLeft && fHitData.Column >= 0 && !IsRowSelect() && wasActive && pos == oldColumn &&
            hadFocus && !fEditingTimerActive)
          StartEditingTimer();
      }
    } else if (rowKind || kind == hkIndicator) {
      MouseDownInRows(Button, Shift, dbl, hadFocus);
    }
  }
  // 6. Double clicks elsewhere; the middle button scrolls towards the mouse.
  if (Button == mbLeft && dbl && IsDblClickEnabled() && (kind == hkEmpty || (kind >= hkTreeButton && kind <= hkOutside)))
    DblClick();
  if (Button == mbMiddle && fState == stIdle) ScrollByAnchor();
  TCustomqzContainer::MouseDown(Button, Shift, X, Y);
}

void TCustomqzTreeList::MouseDownInRows(TMouseButton Button, TShiftState Shift, bool, bool HadFocus) {
  TqzTreeListNode* node = fHitData.Node;
  if (!node) return;
  const TTreeListHitKind kind = fHitData.Kind;
  if (Button == mbLeft && kind != hkIndicator) SetState(stRowsPressed);
  fDraggedNode = node;
  SetNewItemRowActive(false);
  const bool wasFocused = fFocusedNode == node;
  const int oldColumn = fFocusedHeaderPos;
  const int pos = fHitData.Column >= 0 ? GetVisibleColumnIndex(fHitData.Column) : fFocusedHeaderPos;
  BeginSelection();
  try {
    fMouseDownFocusedNode = fFocusedNode;
    node = FocusNodeKept(node, pos, true);
    if (node && IsMultiSelect()) {
      const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
      if (ctrl || shift) fCtrlClickPending = true;
      if (ctrl && !shift) {
        SelectNode(node, !IsNodeSelected(node));
        fRangeAnchor = node;
      } else if (shift) {
        if (!fRangeAnchor || !fRangeAnchor->IsVisible()) fRangeAnchor = fMouseDownFocusedNode;
        if (!ctrl) ClearSelection();
        SelectNodes(fRangeAnchor ? fRangeAnchor : node, node);
      } else if (IsNodeSelected(node)) {
        if (Button != mbRight) fSelectOnMouseUp = true;
      } else {
        ClearSelection();
        SelectNode(node, true);
        fRangeAnchor = node;
      }
    }
  } catch (...) {
    EndSelection();
    throw;
  }
  EndSelection();
  if (Button != mbLeft || kind != hkCell || fHitData.Column < 0 || IsRowSelect()) return;
  if (IsCellButtonVisible(fPressPoint, fFocusedHeaderPos, wasFocused)) {
    SetState(stIdle);
    ShowEditorAtPoint(fPressPoint.X, fPressPoint.Y);
  } else if (wasFocused && pos == oldColumn && HadFocus && fState != stEditing && !fEditingTimerActive) {
    StartEditingTimer();
  }
}

void TCustomqzTreeList::MouseMove(TShiftState Shift, int X, int Y) {
  TTreeListHitData hit;
  GetHitInfo(TPoint(X, Y), hit);
  if (!Shift.Contains(ssLeft) && fState == stRowsPressed) {
    SetState(stIdle);
    StopMouseScroll();
  }
  const bool moved =
      std::abs(X - fPressPoint.X) > kDragThreshold || std::abs(Y - fPressPoint.Y) > kDragThreshold;
  if (IsSizingOrDragging(fState) && fState != stHeaderDragging && fState != stBandDragging) {
    SizingMove(X, Y);
  } else if (fState == stHeaderDragging) {
    DragHeaderMove();
  } else if (fState == stBandDragging) {
    DragBandMove();
  } else if (fState == stBandPressed && moved && CanBandDragging(fPressedBand)) {
    StartDragBand(GetAbsoluteBandIndex(fPressedBand));
  } else if (fState == stHeaderPressed && moved && CanHeaderDragging(fPressedHeader)) {
    StartDragHeader(fPressedHeader);
  } else if (fState == stRowsPressed) {
    if (DragMode() == dmAutomatic && moved) {
      TqzTreeListNode* node = fDraggedNode ? fDraggedNode : hit.Node;
      if (node && node != fFocusedNode) {
        if (!fCtrlClickPending) ClearSelection();
        node = FocusNodeKept(node, fFocusedHeaderPos, false);
      }
      if (node) SelectNode(node, true);
      fCtrlClickPending = fSelectOnMouseUp = false;
      BeginDrag(false, -1);
    } else if (IsMouseScroll() && !fTopNodes.empty()) {
      const TRect rows = GetRowsAreaRect();
      if (Y < rows.Top) {
        if (fTopVisibleNode && fTopVisibleNode != fFocusedNode)
          SetFocusedNodeColumn(fTopVisibleNode, fFocusedHeaderPos, false);
        StartMouseScroll(true);
      } else if (Y >= rows.Bottom) {
        CalcRowCount();
        if (TqzTreeListNode* last = GetAbsoluteNode(LastFullRowIndex()))
          SetFocusedNodeColumn(last, fFocusedHeaderPos, false);
        StartMouseScroll(false);
      } else {
        StopMouseScroll();
        FocusRowOfPoint(Y);
      }
    }
  } else if (fState == stIdle) {
    TRect button;
    GetFilterCloseButtonRect(button);
    SetFilterCloseHot(hit.Kind == hkFilterPanel && button.Contains(TPoint(X, Y)));
  }
  UpdatePressedLooks(hit);
  UpdateHotTrack(hit);
  TCustomqzContainer::MouseMove(Shift, X, Y);
}

int TCustomqzTreeList::LastFullRowIndex() { return std::max(0, GetTopIndex()) + fFullRows - 1; }

void TCustomqzTreeList::FocusRowOfPoint(int Y) {
  TqzTreeListNode* node = GetNodeAt(GetRowsAreaRect().Left, Y);
  if (!node) return;
  if (node != fFocusedNode) node = FocusNodeKept(node, fFocusedHeaderPos, false);
  if (node && IsMultiSelect() && !(GetSelectedCount() == 1 && IsNodeSelected(node))) {
    BeginSelection();
    ClearSelection();
    SelectNode(node, true);
    EndSelection();
  }
}

// A pressed item looks pressed only while the mouse is over it.
void TCustomqzTreeList::UpdatePressedLooks(const TTreeListHitData& Hit) {
  switch (fState) {
    case stBandPressed: {
      const bool down = Hit.Kind == hkBand && Hit.Band == fPressedBand;
      if (down != fPressedBandDown) {
        fPressedBandDown = down;
        InvalidateBandPanel();
      }
      break;
    }
    case stHeaderPressed: {
      const bool down = Hit.Kind == hkHeader && Hit.Column == fPressedHeader;
      if (down != fPressedHeaderDown) {
        fPressedHeaderDown = down;
        InvalidateHeaderPanel();
      }
      break;
    }
    case stDropDownPressed: {
      int part = 0;
      const bool down = Hit.Kind == hkHeader && Hit.Column == fDropDownHeader &&
                        IsHeaderButtonHit(Hit.X, Hit.Y, part, Hit.Column) && part == 2;
      if (down != fDropDownHeaderDown) {
        fDropDownHeaderDown = down;
        InvalidateHeaderPanel();
      }
      break;
    }
    case stBandCornerPressed:
    case stHeaderCornerPressed: {
      const bool band = fState == stBandCornerPressed;
      const bool down = Hit.Kind == (band ? hkBandCorner : hkHeaderCorner);
      bool& field = band ? fBandCornerDown : fHeaderCornerDown;
      if (down != field) {
        field = down;
        if (band)
          InvalidateBandCorner();
        else
          InvalidateHeaderCorner();
      }
      break;
    }
    case stFilterClosePressed: {
      TRect button;
      GetFilterCloseButtonRect(button);
      const bool down = button.Contains(TPoint(Hit.X, Hit.Y));
      if (down != fFilterCloseDown) {
        fFilterCloseDown = down;
        InvalidateRect(button);
      }
      break;
    }
    default: break;
  }
}

void TCustomqzTreeList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  BeginSelection();
  try {
    TTreeListHitData hit;
    GetHitInfo(TPoint(X, Y), hit);
    const TTreeListState state = fState;
    switch (state) {
      case stBandSizing:
      case stHeaderSizing:
      case stBandPanelSizing:
      case stHeaderPanelSizing:
      case stRowSizing: {
        // The line moved by the last mouse move stands; clamp once more.
        int pos = 0, lo = 0, hi = 0;
        if (fSizingLineShown && SizingLimits(state, X, Y, pos, lo, hi)) MoveSizingLine(pos, lo, hi);
        ApplySizing(state);
        break;
      }
      case stBandDragging: EndDragBand(true); break;
      case stHeaderDragging: EndDragHeader(true); break;
      case stBandPressed: {
        const int band = fPressedBand;
        CancelDragSizing();
        if (hit.Kind == hkBand && hit.Band == band) DoBandClick(band);
        break;
      }
      case stDropDownPressed: {
        const int column = fDropDownHeader;
        int part = 0;
        const bool over = hit.Kind == hkHeader && hit.Column == column &&
                          IsHeaderButtonHit(X, Y, part, column) && part == 2;
        CancelDragSizing();
        if (over) {
          // The drop-down list's owner asks which header it belongs to.
          fDropDownHeader = column;
          try {
            DropDownHeaderButton(column);
          } catch (...) {
            fDropDownHeader = -1;
            throw;
          }
          fDropDownHeader = -1;
        }
        break;
      }
      case stFilterClosePressed: {
        const bool hot = fFilterCloseDown;
        CancelDragSizing();
        if (hot) ClearFilter();
        break;
      }
      case stHeaderPressed: {
        const int column = fPressedHeader;
        CancelDragSizing();
        if (hit.Kind == hkHeader && hit.Column == column) {
          fMultiSortClick = IsMultiSort() && Shift.Contains(ssShift);
          fClearSortClick = Shift.Contains(ssCtrl);
          try {
            DoColumnClick(column);
          } catch (...) {
            fMultiSortClick = fClearSortClick = false;
            throw;
          }
          fMultiSortClick = fClearSortClick = false;
        }
        break;
      }
      case stBandCornerPressed:
      case stHeaderCornerPressed: {
        const bool down = state == stBandCornerPressed ? fBandCornerDown : fHeaderCornerDown;
        CancelDragSizing();
        if (down) {
          if (state == stBandCornerPressed)
            DoBandButtonClick();
          else
            DoHeaderButtonClick();
        }
        break;
      }
      default: break;
    }
    if (fSelectOnMouseUp) {
      fSelectOnMouseUp = false;
      ClearSelection();
      if (fFocusedNode) SelectNode(fFocusedNode, true);
      fRangeAnchor = fFocusedNode;
    }
    const bool rowsState = state == stEditing || state == stNodeDragging || state == stRowsPressed;
    if ((rowsState || fEditorOnMouseUp) && IsImmediateEditor() && !IsRowSelect() && Button == mbLeft &&
        hit.Column == fHitData.Column && hit.Row == fHitData.Row && hit.Kind == fHitData.Kind &&
        (hit.Kind == hkCell || hit.Kind == hkNewItemRow) && (hit.Node == fFocusedNode || fNewItemRowFocused)) {
      SetState(stIdle);
      if (!Shift.Contains(ssShift) && !Shift.Contains(ssCtrl)) ShowEditorByMouse();
    }
    fEditorOnMouseUp = false;
    if (fState == stRowsPressed) SetState(stIdle);
    StopMouseScroll();
    if (rowsState) Click();
  } catch (...) {
    EndSelection();
    throw;
  }
  EndSelection();
  TCustomqzContainer::MouseUp(Button, Shift, X, Y);
}

void TCustomqzTreeList::BeginSizing(TTreeListState State, int Pos) {
  SetState(State);
  fSizingStartPos = fSizingLinePos = Pos;
  DrawSizingLine();
}

void TCustomqzTreeList::CancelDragSizing() {
  StopMouseScroll();
  const TTreeListState state = fState;
  if (state == stBandDragging || state == stHeaderDragging) {
    if (state == stBandDragging)
      EndDragBand(false);
    else
      EndDragHeader(false);
    CancelFilterCloseHint();
    return;
  }
  if (fSizingLineShown) DrawSizingLine();
  CancelFilterCloseHint();
  fPressedBand = fPressedHeader = fDropDownHeader = -1;
  fPressedBandDown = fPressedHeaderDown = fDropDownHeaderDown = fBandCornerDown = fHeaderCornerDown =
      fFilterCloseDown = false;
  switch (state) {
    case stEditing:
    case stIdle: return;
    case stBandSizing:
    case stHeaderSizing:
    case stBandPanelSizing:
    case stHeaderPanelSizing:
    case stRowSizing:
      SetState(stIdle);
      SetCursor(Cursor());
      return;
    case stBandPressed: InvalidateBandPanel(); break;
    case stHeaderPressed:
    case stDropDownPressed: InvalidateHeaderPanel(); break;
    case stBandCornerPressed: InvalidateBandCorner(); break;
    case stHeaderCornerPressed: InvalidateHeaderCorner(); break;
    case stFilterClosePressed: {
      TRect button;
      GetFilterCloseButtonRect(button);
      InvalidateRect(button);
      break;
    }
    default: break;
  }
  SetState(stIdle);
}

// ---------------------------------------------------------------------------
// Scrolling while selecting with the mouse: timer 1 of this tree list
// ---------------------------------------------------------------------------

void TCustomqzTreeList::StartMouseScroll(bool Up) {
  if (!HandleAllocated()) return;
  if (fMouseScrollTimer && fMouseScrollUp == Up) return;
  fMouseScrollUp = Up;
  SetTimer(Handle(), kMouseScrollTimer, kMouseScrollInterval);
  fMouseScrollTimer = true;
}

void TCustomqzTreeList::StopMouseScroll() {
  if (!fMouseScrollTimer) return;
  fMouseScrollTimer = false;
  if (HandleAllocated()) KillTimer(Handle(), kMouseScrollTimer);
}

void TCustomqzTreeList::MouseScrollTick() {
  if (fState != stRowsPressed || !fFocusedNode) {
    StopMouseScroll();
    return;
  }
  SetFocusedNodeIndex(GetFocusedNodeIndex() + (fMouseScrollUp ? -1 : 1));
  if (IsMultiSelect() && fFocusedNode) {
    BeginSelection();
    ClearSelection();
    SelectNode(fFocusedNode, true);
    EndSelection();
  }
}
