// The tree list's nodes and node tree: adding, moving, deleting, expanding,
// the walks over the tree, the flat row index that maps visible nodes to rows
// and back, and the comparison routines and node sorting.
#include <algorithm>
#include <functional>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzTreeListNode)
IMPLEMENT_CLASS(TqzTreeListTextNode)

namespace {

bool AddressLess(const TqzTreeListNode* a, const TqzTreeListNode* b) {
  return std::less<const TqzTreeListNode*>()(a, b);
}

// The node that follows Node in tree order without descending into it.
const TqzTreeListNode* NextSkippingChildren(const TqzTreeListNode* Node) {
  for (const TqzTreeListNode* n = Node; n; n = n->Parent())
    if (TqzTreeListNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// TqzTreeListNode
// ---------------------------------------------------------------------------

TqzTreeListNode::TqzTreeListNode(TCustomqzTreeList* AOwner) : fOwner(AOwner) {
  if (!AOwner) throw EInvalidqzTreeListOperation(qzTLLoadStr(qzTL_InvalidOwner));
}

TqzTreeListNode::~TqzTreeListNode() {
  TCustomqzTreeList* owner = fOwner;
  fIsDeleting = true;
  // Children of a node being deleted leave the row index without being
  // looked up one by one, so their rows go with a rebuilt index.
  const bool childRowsShown = !owner->fClearingNodes && fExpanded && GetCount() > 0 && IsVisible();
  if (fChildren) {
    if (owner->fClearingNodes) {
      for (TqzTreeListNode* child : *fChildren) delete child;
      fChildren.reset();
    } else {
      while (fChildren && !fChildren->empty()) delete fChildren->front();
    }
  }
  // The row index still lists the freed children: drop it before the
  // neighbours are looked up, so no freed node is taken for one.
  const bool rebuildRows = childRowsShown && owner->fRowListsValid;
  if (rebuildRows) owner->ClearListNodes();
  TqzTreeListNode* prior = nullptr;
  TqzTreeListNode* nextVisible = nullptr;
  bool wasLast = false, wasVisible = false;
  if (owner->fClearingNodes) {
    owner->fChangedNodeVisible = false;
  } else {
    prior = GetPriorNode();
    nextVisible = GetNextVisible();
    wasLast = IsLast();
    wasVisible = IsVisible() && !(fParent && fParent->fIsDeleting);
    owner->fChangedNodeVisible = wasVisible;
  }
  if (owner->fClearingNodes) {
    // The parent frees its child list whole.
  } else if (fParent) {
    Detach();
  } else {
    auto& top = owner->fTopNodes;
    auto it = std::find(top.begin(), top.end(), this);
    if (it != top.end()) top.erase(it);
  }
  fChildren.reset();
  if (!owner->fClearingNodes) owner->RemoveHiddenNode(this);
  owner->DoDeletion(this, prior, wasVisible, wasLast, nextVisible);
  if (rebuildRows && !owner->IsUpdateLocked()) owner->MakeListNodes();
}

std::vector<TqzTreeListNode*>& TqzTreeListNode::Siblings() const {
  return fParent ? *fParent->fChildren : fOwner->fTopNodes;
}

void TqzTreeListNode::SetData(Integer Value) {
  if (fOwner->CanAssignNodeData()) fData = Value;
}

TqzTreeListNode* TqzTreeListNode::InsertChild(TqzTreeListNode* Before) {
  TqzTreeListNode* node = fOwner->CreateNode();
  node->fParent = this;
  if (!fChildren) fChildren = std::make_unique<std::vector<TqzTreeListNode*>>();
  int index = Before ? IndexOf(Before) : -1;
  if (index < 0)
    fChildren->push_back(node);
  else
    fChildren->insert(fChildren->begin() + index, node);
  fHasChildren = true;
  fOwner->NodeAdded(node);
  return node;
}

TqzTreeListNode* TqzTreeListNode::GetItem(int Index) const {
  return Index >= 0 && Index < GetCount() ? (*fChildren)[static_cast<size_t>(Index)] : nullptr;
}

int TqzTreeListNode::IndexOf(const TqzTreeListNode* Child) const {
  if (!fChildren) return -1;
  auto it = std::find(fChildren->begin(), fChildren->end(), Child);
  return it == fChildren->end() ? -1 : static_cast<int>(it - fChildren->begin());
}

int TqzTreeListNode::GetIndex() const {
  const auto& s = Siblings();
  auto it = std::find(s.begin(), s.end(), this);
  return it == s.end() ? -1 : static_cast<int>(it - s.begin());
}

int TqzTreeListNode::GetLevel() const {
  int level = 0;
  for (const TqzTreeListNode* p = fParent; p; p = p->fParent) ++level;
  return level;
}

bool TqzTreeListNode::IsLast() const {
  const auto& s = Siblings();
  return !s.empty() && s.back() == this;
}

bool TqzTreeListNode::IsVisible() const {
  for (const TqzTreeListNode* p = fParent; p; p = p->fParent)
    if (!p->fExpanded) return false;
  return true;
}

bool TqzTreeListNode::HasAsAncestor(const TqzTreeListNode* Node) const {
  for (const TqzTreeListNode* p = fParent; p; p = p->fParent)
    if (p == Node) return true;
  return false;
}

TqzTreeListNode* TqzTreeListNode::GetFirstChild() const { return GetCount() ? fChildren->front() : nullptr; }
TqzTreeListNode* TqzTreeListNode::GetLastChild() const { return GetCount() ? fChildren->back() : nullptr; }

TqzTreeListNode* TqzTreeListNode::GetNextSibling() const {
  const auto& s = Siblings();
  int i = GetIndex();
  return i >= 0 && i + 1 < static_cast<int>(s.size()) ? s[static_cast<size_t>(i + 1)] : nullptr;
}

TqzTreeListNode* TqzTreeListNode::GetPrevSibling() const {
  int i = GetIndex();
  return i > 0 ? Siblings()[static_cast<size_t>(i - 1)] : nullptr;
}

TqzTreeListNode* TqzTreeListNode::GetNext() const {
  if (TqzTreeListNode* c = GetFirstChild()) return c;
  return const_cast<TqzTreeListNode*>(NextSkippingChildren(this));
}

TqzTreeListNode* TqzTreeListNode::GetPrev() const {
  if (TqzTreeListNode* p = GetPrevSibling()) {
    while (p->GetCount()) p = p->GetLastChild();
    return p;
  }
  return fParent;
}

TqzTreeListNode* TqzTreeListNode::GetNextVisible() const { return fOwner->GetNextVisibleNode(this); }

TqzTreeListNode* TqzTreeListNode::GetPrevVisible() const {
  if (fOwner->fRowListsValid) {
    int row = fOwner->GetNodeAbsoluteIndex(this);
    return row > 0 ? fOwner->fRowNodes[static_cast<size_t>(row - 1)] : nullptr;
  }
  if (TqzTreeListNode* p = GetPrevSibling()) {
    while (p->fExpanded && p->GetCount()) p = p->GetLastChild();
    return p;
  }
  return fParent;
}

TqzTreeListNode* TqzTreeListNode::GetPriorNode() const {
  if (TqzTreeListNode* p = GetPrevSibling()) return p;
  return fParent;
}

void TqzTreeListNode::Expand(bool Recursive) {
  if (!fHasChildren) return;
  const bool lock = !fOwner->IsUpdateLocked();
  if (lock) fOwner->BeginUpdate();
  try {
    SetExpanded(true);
    if (Recursive)
      for (int i = 0; i < GetCount(); ++i) GetItem(i)->Expand(true);
  } catch (...) {
    if (lock) fOwner->EndUpdate();
    throw;
  }
  if (lock) fOwner->EndUpdate();
}

void TqzTreeListNode::SetExpanded(bool Value) {
  if (!fHasChildren || fExpanded == Value) return;
  bool allow = true;
  if (Value)
    fOwner->DoExpanding(this, allow);
  else
    fOwner->DoCollapsing(this, allow);
  if (!allow) return;
  if (!Value) {
    TqzTreeListNode* top = fOwner->fTopVisibleNode;
    if (top && top->HasAsAncestor(this)) fOwner->SetTopVisibleNode(this);
    TqzTreeListNode* focused = fOwner->fFocusedNode;
    if (focused && focused->HasAsAncestor(this) && !fOwner->FocusNode(this)) return;
  }
  fExpanded = Value;
  if (!fOwner->IsUpdateLocked() && !fOwner->IsDestroying()) {
    fOwner->MakeListNodes();
    fOwner->UpdateScrollBars();
  }
  fOwner->InvalidateNode(this, true);
  if (Value)
    fOwner->DoExpanded(this);
  else
    fOwner->DoCollapsed(this);
}

void TqzTreeListNode::SetHasChildren(bool Value) {
  fHasChildren = Value || GetCount() > 0;
  fOwner->InvalidateNode(this, false);
}

void TqzTreeListNode::Detach() {
  auto& s = Siblings();
  auto it = std::find(s.begin(), s.end(), this);
  if (it != s.end()) s.erase(it);
  if (TqzTreeListNode* p = fParent; p && p->fChildren && p->fChildren->empty()) {
    p->fChildren.reset();
    p->fHasChildren = fOwner->NodeHasChildren(p);
    p->fExpanded = false;
  }
}

void TqzTreeListNode::AttachChild(TqzTreeListNode* Child, int Index) {
  if (!fChildren) fChildren = std::make_unique<std::vector<TqzTreeListNode*>>();
  Child->fParent = this;
  if (Index < 0 || Index > GetCount())
    fChildren->push_back(Child);
  else
    fChildren->insert(fChildren->begin() + Index, Child);
  fHasChildren = true;
}

void TqzTreeListNode::MoveTo(TqzTreeListNode* Destination, TTreeListAttachMode Mode) {
  if (!Destination) return;
  if (Destination == this && (Mode == amLastChild || Mode == amFirstChild || Mode == amBefore)) return;
  if (Destination->HasAsAncestor(this)) return;
  // The destination may be this node itself: its parent is read before the
  // node detaches, and the parent's child list may go with the detaching.
  TqzTreeListNode* siblingParent = Destination->fParent;
  fOwner->BeginUpdate();
  try {
    Detach();
    fParent = nullptr;
    switch (Mode) {
      case amLastSibling:
      case amFirstSibling:
      case amBefore: {
        int at = Mode == amLastSibling ? -1 : 0;
        if (Mode == amBefore) at = std::max(0, Destination->GetIndex());
        if (siblingParent) {
          siblingParent->AttachChild(this, at);
        } else {
          auto& list = fOwner->fTopNodes;
          if (at < 0 || at > static_cast<int>(list.size())) at = static_cast<int>(list.size());
          list.insert(list.begin() + at, this);
        }
        break;
      }
      case amLastChild: Destination->AttachChild(this, -1); break;
      case amFirstChild: Destination->AttachChild(this, 0); break;
    }
    fOwner->fFocusedNode = this;
  } catch (...) {
    fOwner->EndUpdate();
    throw;
  }
  fOwner->EndUpdate();
  fOwner->MakeListNodes();
  MakeVisible();
}

void TqzTreeListNode::MakeVisible() { fOwner->MakeNodeVisible(this); }

bool TqzTreeListNode::GetFocused() const { return fOwner->fFocusedNode == this; }

void TqzTreeListNode::SetFocused(bool Value) {
  if (GetFocused() == Value) return;
  fOwner->SetFocusedNodeColumn(Value ? this : nullptr, fOwner->fFocusedHeaderPos, true);
}

bool TqzTreeListNode::GetSelected() const {
  return fOwner->IsMultiSelect() ? fOwner->IsNodeSelected(this) : GetFocused();
}

void TqzTreeListNode::SetSelected(bool Value) { fOwner->SelectNode(this, Value); }

int TqzTreeListNode::GetAbsoluteIndex() const { return fOwner->GetNodeAbsoluteIndex(this); }

String TqzTreeListNode::GetString(int Column) const {
  String s;
  fOwner->GetNodeString(this, Column, s);
  return s;
}

void TqzTreeListNode::SetString(int Column, const String& Text) { fOwner->SetNodeString(this, Column, Text); }
Variant TqzTreeListNode::GetValue(int Column) const { return fOwner->GetNodeVariant(this, Column); }
void TqzTreeListNode::SetValue(int Column, const Variant& Value) { fOwner->SetNodeVariant(this, Column, Value); }
int TqzTreeListNode::GetImageIndex() const { return fOwner->GetImageIndex(this); }
void TqzTreeListNode::SetImageIndex(int Value) { fOwner->SetImageIndex(this, Value); }
int TqzTreeListNode::GetSelectedIndex() const { return fOwner->GetSelectedIndex(this); }
void TqzTreeListNode::SetSelectedIndex(int Value) { fOwner->SetSelectedIndex(this, Value); }
int TqzTreeListNode::GetStateIndex() const { return fOwner->GetStateIndex(this); }
void TqzTreeListNode::SetStateIndex(int Value) { fOwner->SetStateIndex(this, Value); }

void TqzTreeListNode::AppendChildrenTo(std::vector<TqzTreeListNode*>& List) const {
  if (fChildren) List.insert(List.end(), fChildren->begin(), fChildren->end());
}

void TqzTreeListNode::MoveTopNodeUnder(TqzTreeListNode* NewParent, int Index) {
  auto& top = fOwner->fTopNodes;
  if (Index < 0 || Index >= static_cast<int>(top.size()) || !NewParent) return;
  TqzTreeListNode* node = top[static_cast<size_t>(Index)];
  top.erase(top.begin() + Index);
  NewParent->AttachChild(node, -1);
  fOwner->ClearListNodes();
}

void TqzTreeListNode::AddToTopNodes() {
  fOwner->fTopNodes.push_back(this);
  fOwner->ClearListNodes();
}

void TqzTreeListNode::PromoteChildren() {
  if (fChildren) {
    for (TqzTreeListNode* child : *fChildren) {
      child->fParent = nullptr;
      fOwner->fTopNodes.push_back(child);
    }
    fChildren.reset();
  }
  fHasChildren = fOwner->NodeHasChildren(this);
  fExpanded = false;
  fOwner->fFocusedNode = this;
  fOwner->ClearListNodes();
}

// ---------------------------------------------------------------------------
// The owner's node tree
// ---------------------------------------------------------------------------

TqzTreeListNode* TCustomqzTreeList::Add() { return Insert(nullptr); }

TqzTreeListNode* TCustomqzTreeList::Insert(TqzTreeListNode* Before) {
  TqzTreeListNode* node = CreateNode();
  auto it = Before ? std::find(fTopNodes.begin(), fTopNodes.end(), Before) : fTopNodes.end();
  fTopNodes.insert(it, node);
  NodeAdded(node);
  return node;
}

TqzTreeListNode* TCustomqzTreeList::GetItem(int Index) const {
  return Index >= 0 && Index < GetCount() ? fTopNodes[static_cast<size_t>(Index)] : nullptr;
}

void TCustomqzTreeList::NodeAdded(TqzTreeListNode* Node) {
  ForgetEditorCell();
  if (!fTopVisibleNode) fTopVisibleNode = Node;
  if (!fFocusedNode) fFocusedNode = fTopVisibleNode;
  if (IsUpdateLocked() || IsLoading() || IsDestroying()) return;
  UpdateListNodes(Node, false);
  TqzTreeListNode* prior = Node->GetPriorNode();
  InvalidateNode(prior ? prior : Node, true);
  UpdateScrollBars();
}

void TCustomqzTreeList::DoDeletion(TqzTreeListNode* Node, TqzTreeListNode* Prior, bool WasVisible, bool,
                                   TqzTreeListNode* NextVisible) {
  if (fOnDeletion) fOnDeletion(this, Node);
  if (fClearingNodes) return;
  auto sel = std::lower_bound(fSelected.begin(), fSelected.end(), Node, AddressLess);
  if (sel != fSelected.end() && *sel == Node) fSelected.erase(sel);
  if (fTopNodes.empty()) {
    if (!IsDestroying() && !fListNodesFrozen) ClearListNodes();
    ResetNodeReferences();
    if (!IsUpdateLocked() && !IsDestroying() && HandleAllocated()) Invalidate();
    return;
  }
  TqzTreeListNode* replacement = Prior ? Prior : NextVisible;
  if (fTopVisibleNode == Node) fTopVisibleNode = replacement;
  if (fFocusedNode == Node) fFocusedNode = replacement;
  if (fMouseDownFocusedNode == Node) fMouseDownFocusedNode = nullptr;
  if (fDraggedNode == Node) fDraggedNode = nullptr;
  if (fHotTrackNode == Node) fHotTrackNode = nullptr;
  if (fHotTrack.Node == Node) fHotTrack = TqzTreeListHotTrackInfo();
  if (fHitData.Node == Node) fHitData.Node = nullptr;  // a row being sized
  if (fExpandCandidate == Node) fExpandCandidate = nullptr;
  if (fRangeAnchor == Node) fRangeAnchor = replacement;
  ForgetEditorCell();
  if (fChangedNodeVisible && !IsUpdateLocked()) UpdateListNodes(Node, true);
  if (WasVisible) {
    TqzTreeListNode* repaint = fTopVisibleNode ? fTopVisibleNode : fFocusedNode;
    InvalidateNode(repaint ? repaint : replacement, true);
  }
  if (!IsUpdateLocked() && !IsDestroying()) UpdateScrollBars();
}

void TCustomqzTreeList::ClearNodes() {
  if (IsDestroying() && fTopNodes.empty() && fHiddenNodes.empty()) return;
  BeginUpdate();
  const bool wasClearing = fClearingNodes, wasFrozen = fListNodesFrozen;
  fClearingNodes = true;
  ClearListNodes();
  fListNodesFrozen = true;
  fSelected.clear();
  ResetNodeReferences();
  std::vector<TqzTreeListNode*> top;
  top.swap(fTopNodes);
  for (TqzTreeListNode* n : top) delete n;
  std::vector<TqzTreeListNode*> hidden;
  hidden.swap(fHiddenNodes);
  for (TqzTreeListNode* n : hidden) delete n;
  fClearingNodes = wasClearing;
  fListNodesFrozen = wasFrozen;
  if (IsDestroying())
    EndUpdateSilently();
  else
    EndUpdate();
}

void TCustomqzTreeList::FullExpand() {
  if (fTopNodes.empty()) return;
  BeginUpdate();
  try {
    for (size_t i = 0; i < fTopNodes.size(); ++i) fTopNodes[i]->Expand(true);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomqzTreeList::ResetFocusToFirstNode() {
  fFocusedNode = GetFirstNode();
  SetTopVisibleNode(fFocusedNode);
}

void TCustomqzTreeList::ResetNodeReferences() {
  SetTopVisibleNode(nullptr);
  ForgetEditorCell();
  fFocusedNode = fRangeAnchor = fMouseDownFocusedNode = fDraggedNode = fHotTrackNode = nullptr;
  fHitData.Node = fExpandCandidate = nullptr;
  fHotTrack = TqzTreeListHotTrackInfo();
  fKeyRangeSelecting = false;
}

void TCustomqzTreeList::RemoveHiddenNode(TqzTreeListNode* Node) {
  auto it = std::find(fHiddenNodes.begin(), fHiddenNodes.end(), Node);
  if (it != fHiddenNodes.end()) fHiddenNodes.erase(it);
}

bool TCustomqzTreeList::FocusNode(TqzTreeListNode* Node) {
  Node->SetFocused(true);
  return true;
}

void TCustomqzTreeList::DeleteColumnValues(TqzTreeListNode* Node, int Column) {
  if (auto* text = dynamic_cast<TqzTreeListTextNode*>(Node))
    if (Column >= 0 && Column < text->Strings()->Count()) text->Strings()->Delete(Column);
  for (int i = 0; i < Node->GetCount(); ++i) DeleteColumnValues(Node->GetItem(i), Column);
}

// ---------------------------------------------------------------------------
// Row index
// ---------------------------------------------------------------------------

void TCustomqzTreeList::BuildRowList(std::vector<TqzTreeListNode*>& Out) const {
  std::function<void(TqzTreeListNode*)> walk = [&](TqzTreeListNode* n) {
    Out.push_back(n);
    if (n->fExpanded)
      for (int i = 0; i < n->GetCount(); ++i) walk(n->GetItem(i));
  };
  for (TqzTreeListNode* n : fTopNodes) walk(n);
}

void TCustomqzTreeList::MakeListNodes() {
  if (!fRowListsExist) return;
  if (!fChangedNode) {
    fRowNodes.clear();
    BuildRowList(fRowNodes);
    std::vector<std::pair<TqzTreeListNode*, int>> pairs;
    pairs.reserve(fRowNodes.size());
    for (size_t i = 0; i < fRowNodes.size(); ++i) pairs.emplace_back(fRowNodes[i], static_cast<int>(i));
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return AddressLess(a.first, b.first); });
    fNodesByAddress.resize(pairs.size());
    fRowByAddress.resize(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
      fNodesByAddress[i] = pairs[i].first;
      fRowByAddress[i] = pairs[i].second;
    }
  } else {
    if (!fChangedNodeVisible || !fRowListsValid) return;
    TqzTreeListNode* node = fChangedNode;
    auto pos = std::lower_bound(fNodesByAddress.begin(), fNodesByAddress.end(), node, AddressLess);
    const size_t p = static_cast<size_t>(pos - fNodesByAddress.begin());
    if (fChangedNodeDeleted) {
      if (pos == fNodesByAddress.end() || *pos != node) return;
      const int r = fRowByAddress[p];
      for (int& row : fRowByAddress)
        if (row >= r) --row;
      fRowByAddress.erase(fRowByAddress.begin() + static_cast<std::ptrdiff_t>(p));
      fNodesByAddress.erase(pos);
      fRowNodes.erase(fRowNodes.begin() + r);
    } else {
      const TqzTreeListNode* follower = NextSkippingChildren(node);
      int r = static_cast<int>(fRowNodes.size());
      if (follower) {
        int fr = RowOfAddress(follower);
        if (fr >= 0) r = fr;
      }
      for (int& row : fRowByAddress)
        if (row >= r) ++row;
      fRowByAddress.insert(fRowByAddress.begin() + static_cast<std::ptrdiff_t>(p), r);
      fNodesByAddress.insert(pos, node);
      fRowNodes.insert(fRowNodes.begin() + r, node);
    }
  }
  if (IsRowAutoHeight() && !fListNodesFrozen)
    for (TqzTreeListNode* n : fRowNodes) n->fCachedRowHeight = n->fCachedLineCount = 0;
  fRowListsValid = !fNodesByAddress.empty() && !IsDestroying();
}

void TCustomqzTreeList::UpdateListNodes(TqzTreeListNode* Node, bool Deleted) {
  fChangedNodeVisible = Node->IsVisible() || fChangedNodeVisible;
  fChangedNode = Node;
  fChangedNodeDeleted = Deleted;
  MakeListNodes();
  fChangedNode = nullptr;
  fChangedNodeVisible = false;
  fChangedNodeDeleted = false;
}

void TCustomqzTreeList::ClearListNodes() {
  if (fListNodesFrozen) return;
  fRowListsValid = false;
  fRowNodes.clear();
  fNodesByAddress.clear();
  fRowByAddress.clear();
  fFocusedColumnCache = -1;
  ClearNodeCache();
}

void TCustomqzTreeList::ClearNodeCache() {
  ClearHeaderCache();
  if (fClearingNodes || IsDestroying()) return;
  std::function<void(TqzTreeListNode*)> walk = [&](TqzTreeListNode* n) {
    n->fCachedRowHeight = n->fCachedLineCount = 0;
    for (int i = 0; i < n->GetCount(); ++i) walk(n->GetItem(i));
  };
  for (TqzTreeListNode* n : fTopNodes) walk(n);
}

int TCustomqzTreeList::RowOfAddress(const TqzTreeListNode* Node) const {
  auto pos = std::lower_bound(fNodesByAddress.begin(), fNodesByAddress.end(), Node, AddressLess);
  if (pos == fNodesByAddress.end() || *pos != Node) return -1;
  return fRowByAddress[static_cast<size_t>(pos - fNodesByAddress.begin())];
}

int TCustomqzTreeList::CountRowsBefore(const TqzTreeListNode* Node) const {
  if (!Node->IsVisible()) return -1;
  int row = 0;
  bool found = false;
  std::function<void(TqzTreeListNode*)> walk = [&](TqzTreeListNode* n) {
    if (found) return;
    if (n == Node) {
      found = true;
      return;
    }
    ++row;
    if (n->fExpanded)
      for (int i = 0; i < n->GetCount() && !found; ++i) walk(n->GetItem(i));
  };
  for (size_t i = 0; i < fTopNodes.size() && !found; ++i) walk(fTopNodes[i]);
  return found ? row : -1;
}

int TCustomqzTreeList::GetAbsoluteCount() const {
  if (fRowListsValid) return static_cast<int>(fRowNodes.size());
  std::vector<TqzTreeListNode*> rows;
  BuildRowList(rows);
  return static_cast<int>(rows.size());
}

int TCustomqzTreeList::GetNodeAbsoluteIndex(const TqzTreeListNode* Node) const {
  if (!Node || fTopNodes.empty()) return -1;
  if (fRowListsValid) return RowOfAddress(Node);
  return CountRowsBefore(Node);
}

TqzTreeListNode* TCustomqzTreeList::GetAbsoluteNode(int Row) const {
  if (Row < 0) return nullptr;
  if (fRowListsValid) return Row < static_cast<int>(fRowNodes.size()) ? fRowNodes[static_cast<size_t>(Row)] : nullptr;
  std::vector<TqzTreeListNode*> rows;
  BuildRowList(rows);
  return Row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(Row)] : nullptr;
}

TqzTreeListNode* TCustomqzTreeList::GetNextVisibleNode(const TqzTreeListNode* Node) const {
  if (!Node) return nullptr;
  if (fRowListsValid) {
    int row = RowOfAddress(Node);
    if (row >= 0)
      return row + 1 < static_cast<int>(fRowNodes.size()) ? fRowNodes[static_cast<size_t>(row + 1)] : nullptr;
  }
  if (Node->fExpanded && Node->GetCount()) return Node->GetFirstChild();
  return const_cast<TqzTreeListNode*>(NextSkippingChildren(Node));
}

TqzTreeListNode* TCustomqzTreeList::GetLastVisibleNode() const {
  if (fTopNodes.empty()) return nullptr;
  TqzTreeListNode* n = fTopNodes.back();
  while (n->fExpanded && n->GetCount()) n = n->GetLastChild();
  return n;
}

// ---------------------------------------------------------------------------
// Comparison routines and sorting
// ---------------------------------------------------------------------------

int CompareVariants(const Variant& A, const Variant& B) {
  const bool nullA = VarIsNull(A), nullB = VarIsNull(B);
  if (nullA || nullB) return nullA == nullB ? 0 : (nullA ? -1 : 1);
  // The platform's strict weak order over all kinds: values that the plain
  // comparison refuses (text against a number, arrays) get a fixed rank by
  // kind instead of "less" both ways.
  return VarCompareForSort(A, B);
}

int CompareNodeKeys(const TNodeVariant* A, const TNodeVariant* B) {
  for (; A && B; A = A->Next, B = B->Next) {
    int c = CompareVariants(A->Value, B->Value);
    if (c) return A->Desc ? -c : c;
  }
  return 0;
}

namespace {

int AnsiKeys(const TNodeVariant* A, const TNodeVariant* B) {
  for (; A && B; A = A->Next, B = B->Next) {
    int c;
    if (A->Value.VType() == varString && B->Value.VType() == varString) {
      c = AnsiCompareStr(A->Value.AsString(), B->Value.AsString());
      c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
      c = CompareVariants(A->Value, B->Value);
    }
    if (c) return A->Desc ? -c : c;
  }
  return 0;
}

}  // namespace

int CompareSortNodes(const TNodeVariant* A, const TNodeVariant* B) {
  int c = CompareNodeKeys(A, B);
  return c ? c : A->Node->Owner()->CompareNodes(A->Node, B->Node);
}

int CompareSortNodesAnsi(const TNodeVariant* A, const TNodeVariant* B) {
  int c = AnsiKeys(A, B);
  return c ? c : A->Node->Owner()->CompareNodes(A->Node, B->Node);
}

int CompareSortNodesByEvent(const TNodeVariant* A, const TNodeVariant* B) {
  TCustomqzTreeList* owner = A->Node->Owner();
  int c = 0;
  if (owner->OnCompare()) owner->OnCompare()(owner, A->Node, B->Node, c);
  return c ? c : owner->CompareNodes(A->Node, B->Node);
}

int CompareNodePositions(const TqzTreeListNode* A, const TqzTreeListNode* B) {
  if (A == B) return 0;
  if (A->HasAsAncestor(B)) return 1;
  if (B->HasAsAncestor(A)) return -1;
  int la = A->GetLevel(), lb = B->GetLevel();
  while (la > lb) { A = A->Parent(); --la; }
  while (lb > la) { B = B->Parent(); --lb; }
  while (A->Parent() != B->Parent()) {
    A = A->Parent();
    B = B->Parent();
  }
  int d = A->GetIndex() - B->GetIndex();
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

int CompareAddresses(const void* A, const void* B) {
  std::less<const void*> less;
  return less(A, B) ? -1 : (less(B, A) ? 1 : 0);
}

int TCustomqzTreeList::CompareNodes(const TqzTreeListNode* Node1, const TqzTreeListNode* Node2) {
  return CompareAddresses(Node1, Node2);
}

void TCustomqzTreeList::SortNodeList(std::vector<TqzTreeListNode*>& List, int Column, bool Descending) {
  if (List.size() < 2) return;
  std::vector<int> keyColumns;
  std::vector<bool> keyDesc;
  if (CanMultiSort(Column) && GetSortedColumnCount() >= 2) {
    for (int i = 0; i < GetSortedColumnCount(); ++i) {
      keyColumns.push_back(GetSortedColumnIndex(i));
      keyDesc.push_back(IsSortedDescending(i));
    }
  } else {
    keyColumns.push_back(Column);
    keyDesc.push_back(Descending);
  }
  const size_t k = keyColumns.size();
  std::vector<TNodeVariant> keys(List.size() * k);
  std::vector<TNodeVariant*> heads(List.size());
  for (size_t i = 0; i < List.size(); ++i) {
    for (size_t j = 0; j < k; ++j) {
      TNodeVariant& key = keys[i * k + j];
      key.Node = List[i];
      key.Desc = keyDesc[j];
      GetNodeSortValue(List[i], keyColumns[j], key.Value);
      key.Next = j + 1 < k ? &keys[i * k + j + 1] : nullptr;
    }
    heads[i] = &keys[i * k];
  }
  int (*compare)(const TNodeVariant*, const TNodeVariant*) =
      fOnCompare ? CompareSortNodesByEvent : (IsAnsiSort() ? CompareSortNodesAnsi : CompareSortNodes);
  std::stable_sort(heads.begin(), heads.end(),
                   [compare](const TNodeVariant* a, const TNodeVariant* b) { return compare(a, b) < 0; });
  for (size_t i = 0; i < heads.size(); ++i) List[i] = heads[i]->Node;
}

void TCustomqzTreeList::SortLevel(std::vector<TqzTreeListNode*>& List, int Depth, int Level, int Column,
                                  bool Descending) {
  if (Level < 0 || Depth == Level) SortNodeList(List, Column, Descending);
  if (Level >= 0 && Depth >= Level) return;
  for (TqzTreeListNode* n : List)
    if (n->fChildren) SortLevel(*n->fChildren, Depth + 1, Level, Column, Descending);
}

void TCustomqzTreeList::SortNodes(int Level, int Column, bool Descending) {
  TCursor saved = Screen ? Screen->Cursor() : crDefault;
  const bool hourGlass = IsShowHourGlass() && Screen;
  if (hourGlass) Screen->SetCursor(crHourGlass);
  try {
    SortLevel(fTopNodes, 0, Level, Column, Descending);
  } catch (...) {
    if (hourGlass) Screen->SetCursor(saved);
    throw;
  }
  if (hourGlass) Screen->SetCursor(saved);
  ClearListNodes();
  MakeListNodes();
}
