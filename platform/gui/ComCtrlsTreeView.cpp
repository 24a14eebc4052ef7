// The tree view: nodes in a tree of their own, shown as rows of the expanded
// part with indentation, dotted lines, expand buttons and images; selection,
// expanding and collapsing by keys and mouse, label editing in place, sorting
// that takes any compare answers, and a vertical scroll bar.
#include "platform/gui/ComCtrls.h"

#include <algorithm>

#include "platform/gui/ComCtrls_p.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TTreeNode)
IMPLEMENT_CLASS(TTreeNodes)
IMPLEMENT_CLASS(TCustomTreeView)
IMPLEMENT_CLASS(TTreeView)

namespace {

template <class T, class C>
void StableSortNodes(std::vector<T>& V, C Compare) {
  if (V.size() < 2) return;
  std::vector<T> buffer(V.size());
  for (size_t width = 1; width < V.size(); width *= 2) {
    for (size_t lo = 0; lo < V.size(); lo += 2 * width) {
      const size_t mid = std::min(lo + width, V.size()), hi = std::min(lo + 2 * width, V.size());
      size_t a = lo, b = mid, o = lo;
      while (a < mid && b < hi) buffer[o++] = Compare(V[b], V[a]) < 0 ? V[b++] : V[a++];
      while (a < mid) buffer[o++] = V[a++];
      while (b < hi) buffer[o++] = V[b++];
    }
    V.swap(buffer);
  }
}

constexpr int kButtonSize = 9;

}  // namespace

// ---------------------------------------------------------------------------
// TTreeNode
// ---------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* Owner) : fOwner(Owner) {}

TTreeNode::~TTreeNode() {
  for (TTreeNode* c : fChildren) {
    c->fParent = nullptr;
    delete c;
  }
}

TCustomTreeView* TTreeNode::TreeView() const { return fOwner->Owner(); }

void TTreeNode::Changed() { TreeView()->NodesChanged(); }

void TTreeNode::SetText(const String& Value) {
  if (fText == Value) return;
  fText = Value;
  Changed();
}

void TTreeNode::SetImageIndex(int Value) {
  fImageIndex = Value;
  Changed();
}

void TTreeNode::SetSelectedIndex(int Value) {
  fSelectedIndex = Value;
  Changed();
}

void TTreeNode::SetHasChildren(bool Value) {
  fHasChildren = Value;
  Changed();
}

void TTreeNode::SetExpanded(bool Value) { TreeView()->SetExpandedOf(this, Value); }

void TTreeNode::Expand(bool Recurse) {
  SetExpanded(true);
  if (Recurse)
    for (TTreeNode* c : std::vector<TTreeNode*>(fChildren)) c->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  SetExpanded(false);
  if (Recurse)
    for (TTreeNode* c : std::vector<TTreeNode*>(fChildren)) c->Collapse(true);
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

void TTreeNode::SetSelected(bool Value) {
  if (Value) TreeView()->SetSelected(this);
  else if (Selected()) TreeView()->SetSelected(nullptr);
}

bool TTreeNode::Focused() const { return Selected(); }

int TTreeNode::Index() const {
  const auto& s = fOwner->SiblingsOf(fParent);
  auto it = std::find(s.begin(), s.end(), this);
  return it == s.end() ? -1 : static_cast<int>(it - s.begin());
}

int TTreeNode::Level() const {
  int l = 0;
  for (TTreeNode* p = fParent; p; p = p->fParent) ++l;
  return l;
}

int TTreeNode::AbsoluteIndex() const {
  int i = 0;
  for (TTreeNode* n = fOwner->GetFirstNode(); n; n = n->GetNext(), ++i)
    if (n == this) return i;
  return -1;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& s = fOwner->SiblingsOf(fParent);
  const int i = Index();
  return i >= 0 && i + 1 < static_cast<int>(s.size()) ? s[static_cast<size_t>(i) + 1] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const auto& s = fOwner->SiblingsOf(fParent);
  const int i = Index();
  return i > 0 ? s[static_cast<size_t>(i) - 1] : nullptr;
}

TTreeNode* TTreeNode::GetNext() const {
  if (!fChildren.empty()) return fChildren.front();
  for (const TTreeNode* n = this; n; n = n->fParent)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* s = GetPrevSibling();
  if (!s) return fParent;
  while (!s->fChildren.empty()) s = s->fChildren.back();
  return s;
}

TTreeNode* TTreeNode::GetNextVisible() const {
  if (fExpanded && !fChildren.empty()) return fChildren.front();
  for (const TTreeNode* n = this; n; n = n->fParent)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  TTreeNode* s = GetPrevSibling();
  if (!s) return fParent;
  while (s->fExpanded && !s->fChildren.empty()) s = s->fChildren.back();
  return s;
}

bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = fParent; p; p = p->fParent)
    if (!p->fExpanded) return false;
  return true;
}

bool TTreeNode::HasAsParent(const TTreeNode* Value) const {
  for (TTreeNode* p = fParent; p; p = p->fParent)
    if (p == Value) return true;
  return false;
}

void TTreeNode::Detach() {
  auto& s = fOwner->SiblingsOf(fParent);
  std::erase(s, this);
  fParent = nullptr;
}

void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode) {
  if (Destination == this || (Destination && Destination->HasAsParent(this))) return;
  Detach();
  fOwner->Attach(this, Destination, Mode);
  Changed();
}

void TTreeNode::Delete() { fOwner->Delete(this); }

void TTreeNode::DeleteChildren() {
  while (!fChildren.empty()) fOwner->Delete(fChildren.back());
}

bool TTreeNode::EditText() { return TreeView()->StartEdit(this); }

void TTreeNode::EndEdit(bool Cancel) {
  if (TreeView()->fEditNode == this) TreeView()->EndEdit(!Cancel);
}

void TTreeNode::MakeVisible() { TreeView()->MakeNodeVisible(this); }

TRect TTreeNode::DisplayRect(bool TextOnly) {
  TCustomTreeView* v = TreeView();
  const int row = v->RowOf(this);
  if (row < 0) return TRect();
  if (TextOnly) return v->LabelRect(this, row);
  const int top = (row - v->fTop) * v->RowHeight();
  return TRect(0, top, v->ClientWidth(), top + v->RowHeight());
}

bool TTreeNode::AlphaSort(bool Recurse) { return CustomSort(nullptr, 0, Recurse); }

bool TTreeNode::CustomSort(const TTVCompare& Compare, int Data, bool Recurse) {
  TreeView()->SortNodes(fChildren, Compare, Data, Recurse);
  Changed();
  return true;
}

// ---------------------------------------------------------------------------
// TTreeNodes
// ---------------------------------------------------------------------------

TTreeNodes::TTreeNodes(TCustomTreeView* Owner) : fOwner(Owner) {}

TTreeNodes::~TTreeNodes() {
  for (TTreeNode* n : fRoots) delete n;
}

TTreeNode* TTreeNodes::Attach(TTreeNode* Node, TTreeNode* Target, TNodeAttachMode Mode) {
  TTreeNode* parent = nullptr;
  size_t at = 0;
  switch (Mode) {
    case naAdd:
    case naAddFirst:
    case naInsert:
      parent = Target ? Target->fParent : nullptr;
      if (Mode == naAdd) at = SiblingsOf(parent).size();
      else if (Mode == naAddFirst) at = 0;
      else at = Target ? static_cast<size_t>(std::max(0, Target->Index())) : SiblingsOf(parent).size();
      break;
    case naAddChild:
    case naAddChildFirst:
      parent = Target;
      at = Mode == naAddChild ? SiblingsOf(parent).size() : 0;
      break;
  }
  auto& s = SiblingsOf(parent);
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(at, s.size())), Node);
  Node->fParent = parent;
  fOwner->NodesChanged();
  return Node;
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  auto* n = new TTreeNode(this);
  n->fText = S;
  n->fData = Ptr;
  return Attach(n, Sibling, naAdd);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const String& S) {
  auto* n = new TTreeNode(this);
  n->fText = S;
  return Attach(n, Sibling, naAddFirst);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  auto* n = new TTreeNode(this);
  n->fText = S;
  n->fData = Ptr;
  return Attach(n, Parent, naAddChild);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) {
  auto* n = new TTreeNode(this);
  n->fText = S;
  return Attach(n, Parent, naAddChildFirst);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  auto* n = new TTreeNode(this);
  n->fText = S;
  return Attach(n, Sibling, naInsert);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node) return;
  // Children go first, each told to the view, then the node.
  while (!Node->fChildren.empty()) Delete(Node->fChildren.back());
  fOwner->NodeDeleting(Node);
  Node->Detach();
  delete Node;
  fOwner->NodesChanged();
}

void TTreeNodes::Clear() {
  BeginUpdate();
  try {
    while (!fRoots.empty()) Delete(fRoots.back());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TTreeNodes::Count() const {
  int n = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext()) ++n;
  return n;
}

TTreeNode* TTreeNodes::Item(int Index) const {
  int i = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext(), ++i)
    if (i == Index) return p;
  throw EListError(Format("List index out of bounds (%d)", {Index}));
}

void TTreeNodes::BeginUpdate() { ++fUpdateCount; }

void TTreeNodes::EndUpdate() {
  if (fUpdateCount > 0 && --fUpdateCount == 0) fOwner->NodesChanged();
}

// ---------------------------------------------------------------------------
// TCustomTreeView
// ---------------------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TCustomControl(AOwner), fNodes(std::make_unique<TTreeNodes>(this)) {
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  // A drag over the tree (its own nodes moved, say) shows the drag's image.
  SetControlStyle(ControlStyle() + TControlStyle{csDisplayDragImage});
}

TCustomTreeView::~TCustomTreeView() {
  Destroying();
  delete fEditor;
  fEditor = nullptr;
  delete fGarbage;
  fSelected = nullptr;
  fNodes.reset();
}

void TCustomTreeView::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
  if (fBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomTreeView::CreateHandleDone() {
  TCustomControl::CreateHandleDone();
  UpdateScrollBar();
}

void TCustomTreeView::SetBorderStyle(TBorderStyle Value) {
  if (fBorderStyle == Value) return;
  fBorderStyle = Value;
  RecreateWnd();
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (fImages) fImages->RemoveFreeNotification(this);
  fImages = Value;
  if (fImages) fImages->FreeNotification(this);
  NodesChanged();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fImages) fImages = nullptr;
}

void TCustomTreeView::SetShowButtons(bool Value) {
  fShowButtons = Value;
  Invalidate();
}

void TCustomTreeView::SetShowLines(bool Value) {
  fShowLines = Value;
  Invalidate();
}

void TCustomTreeView::SetShowRoot(bool Value) {
  fShowRoot = Value;
  Invalidate();
}

void TCustomTreeView::SetHideSelection(bool Value) {
  fHideSelection = Value;
  Invalidate();
}

void TCustomTreeView::SetIndent(int Value) {
  fIndent = std::max(1, Value);
  Invalidate();
}

int TCustomTreeView::RowHeight() {
  Canvas()->Font()->Assign(Font());
  int h = Canvas()->TextHeight("Wg") + 3;
  if (fImages) h = std::max(h, fImages->Height() + 1);
  return h;
}

void TCustomTreeView::NodesChanged() {
  if (!fNodes || fNodes->fUpdateCount > 0) return;
  UpdateScrollBar();
  Invalidate();
}

void TCustomTreeView::Resize() {
  TCustomControl::Resize();
  NodesChanged();
}

void TCustomTreeView::NodeDeleting(TTreeNode* Node) {
  if (Node == fEditNode) EndEdit(false);
  if (auto handler = fOnDeletion) handler(this, Node);
  if (Node == fDropTarget) fDropTarget = nullptr;
  if (Node == fSelected) {
    // The selection moves to a neighbour, as the platform's tree does.
    TTreeNode* next = Node->GetNextSibling();
    if (!next) next = Node->GetPrevSibling();
    if (!next) next = Node->Parent();
    fSelected = nullptr;
    if (next && !ComponentState().Contains(csDestroying)) SetSelected(next);
  }
}

std::vector<TTreeNode*> TCustomTreeView::VisibleNodes() const {
  std::vector<TTreeNode*> r;
  for (TTreeNode* n = fNodes->GetFirstNode(); n; n = n->GetNextVisible()) r.push_back(n);
  return r;
}

int TCustomTreeView::RowOf(const TTreeNode* Node) const {
  if (!Node || !Node->IsVisible()) return -1;
  int i = 0;
  for (TTreeNode* n = fNodes->GetFirstNode(); n; n = n->GetNextVisible(), ++i)
    if (n == Node) return i;
  return -1;
}

TTreeNode* TCustomTreeView::TopItem() const {
  const std::vector<TTreeNode*> rows = VisibleNodes();
  return fTop < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(fTop)] : nullptr;
}

int TCustomTreeView::NodeLeft(const TTreeNode* Node) const {
  return (Node->Level() + (fShowRoot && (fShowButtons || fShowLines) ? 1 : 0)) * fIndent;
}

TRect TCustomTreeView::LabelRect(TTreeNode* Node, int Row) {
  Canvas()->Font()->Assign(Font());
  const int top = (Row - fTop) * RowHeight();
  int x = NodeLeft(Node) + 2;
  if (fImages) x += fImages->Width() + 2;
  return TRect(x, top, x + Canvas()->TextWidth(Node->Text()) + 4, top + RowHeight());
}

void TCustomTreeView::UpdateScrollBar() {
  if (!HandleAllocated() || !fNodes) return;
  const int rows = static_cast<int>(VisibleNodes().size());
  const int page = std::max(1, ClientHeight() / std::max(1, RowHeight()));
  fTop = std::clamp(fTop, 0, std::max(0, rows - page));
  TScrollInfo si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = std::max(0, rows - 1);
  si.nPage = static_cast<UINT>(page);
  si.nPos = fTop;
  SetScrollInfo(Handle(), SB_VERT, si, true);
}

void TCustomTreeView::ScrollTo(int Top) {
  const int rows = static_cast<int>(VisibleNodes().size());
  const int page = std::max(1, ClientHeight() / std::max(1, RowHeight()));
  Top = std::clamp(Top, 0, std::max(0, rows - page));
  if (Top == fTop) return;
  fTop = Top;
  UpdateScrollBar();
  Invalidate();
}

void TCustomTreeView::MakeNodeVisible(TTreeNode* Node) {
  for (TTreeNode* p = Node->Parent(); p; p = p->Parent())
    if (!p->Expanded()) p->Expand(false);
  const int row = RowOf(Node);
  if (row < 0) return;
  const int page = std::max(1, ClientHeight() / std::max(1, RowHeight()));
  if (row < fTop) ScrollTo(row);
  else if (row >= fTop + page) ScrollTo(row - page + 1);
}

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool allow = true;
  if (auto handler = fOnChanging) handler(this, Node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* Node) {
  if (auto handler = fOnChange) handler(this, Node);
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (Value == fSelected) return;
  if (!CanChange(Value)) return;
  fSelected = Value;
  if (Value) MakeNodeVisible(Value);
  Invalidate();
  Change(Value);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  if (auto handler = fOnExpanding) handler(this, Node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) {
  if (auto handler = fOnExpanded) handler(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (auto handler = fOnCollapsing) handler(this, Node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (auto handler = fOnCollapsed) handler(this, Node);
}

bool TCustomTreeView::SetExpandedOf(TTreeNode* Node, bool Value) {
  if (Node->fExpanded == Value) return true;
  if (Value) {
    if (!Node->HasChildren() || !CanExpand(Node)) return false;
    // OnExpanding may have filled in the children (or found none).
    if (Node->fChildren.empty()) {
      Node->fHasChildren = false;
      NodesChanged();
      return false;
    }
    Node->fExpanded = true;
    NodesChanged();
    Expand(Node);
    return true;
  }
  if (!CanCollapse(Node)) return false;
  Node->fExpanded = false;
  // A selection inside the collapsed part moves up to the node.
  if (fSelected && fSelected->HasAsParent(Node)) SetSelected(Node);
  NodesChanged();
  Collapse(Node);
  return true;
}

void TCustomTreeView::FullExpand() {
  for (TTreeNode* n = fNodes->GetFirstNode(); n; n = n->GetNextSibling()) n->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* n = fNodes->GetFirstNode(); n; n = n->GetNextSibling()) n->Collapse(true);
}

void TCustomTreeView::SortNodes(std::vector<TTreeNode*>& Nodes, const TTVCompare& Compare, int Data, bool Recurse) {
  auto compare = [&](TTreeNode* a, TTreeNode* b) {
    if (Compare) return Compare(a, b, Data);
    if (auto handler = fOnCompare) {
      int r = 0;
      handler(this, a, b, Data, r);
      return r;
    }
    return AnsiCompareText(a->Text(), b->Text());
  };
  StableSortNodes(Nodes, compare);
  if (Recurse)
    for (TTreeNode* n : Nodes) SortNodes(n->fChildren, Compare, Data, true);
}

bool TCustomTreeView::AlphaSort(bool Recurse) { return CustomSort(nullptr, 0, Recurse); }

bool TCustomTreeView::CustomSort(const TTVCompare& Compare, int Data, bool Recurse) {
  SortNodes(fNodes->fRoots, Compare, Data, Recurse);
  NodesChanged();
  return true;
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) {
  const THitTests hit = GetHitTestInfoAt(X, Y);
  if (!(hit.Contains(htOnItem) || hit.Contains(htOnButton) || hit.Contains(htOnIndent) || hit.Contains(htOnRight)))
    return nullptr;
  const std::vector<TTreeNode*> rows = VisibleNodes();
  return rows[static_cast<size_t>(fTop + Y / RowHeight())];
}

THitTests TCustomTreeView::GetHitTestInfoAt(int X, int Y) {
  THitTests r;
  if (Y < 0) return r.Include(htAbove);
  if (X < 0) r.Include(htToLeft);
  if (X >= ClientWidth()) r.Include(htToRight);
  if (Y >= ClientHeight()) r.Include(htBelow);
  const std::vector<TTreeNode*> rows = VisibleNodes();
  const int index = fTop + Y / RowHeight();
  if (index >= static_cast<int>(rows.size())) {
    r.Include(htNowhere);
    return r;
  }
  if (!r.Empty()) return r;
  TTreeNode* n = rows[static_cast<size_t>(index)];
  const int left = NodeLeft(n);
  const int buttonLeft = left - fIndent;
  if (X < left) {
    if (fShowButtons && n->HasChildren() && X >= buttonLeft && (n->Level() > 0 || fShowRoot)) r.Include(htOnButton);
    else r.Include(htOnIndent);
    return r;
  }
  int x = left + 2;
  if (fImages) {
    if (X < x + fImages->Width()) {
      r.Include(htOnIcon).Include(htOnItem);
      return r;
    }
    x += fImages->Width() + 2;
  }
  const TRect label = LabelRect(n, index);
  if (X >= x && X < label.Right) r.Include(htOnLabel).Include(htOnItem);
  else r.Include(htOnRight);
  return r;
}

void TCustomTreeView::SetDropTarget(TTreeNode* Value) {
  fDropTarget = Value;
  Invalidate();
}

void TCustomTreeView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_VSCROLL: {
      const int page = std::max(1, ClientHeight() / std::max(1, RowHeight()));
      switch (LOWORD(static_cast<NativeUInt>(Message.WParam))) {
        case SB_LINEUP: ScrollTo(fTop - 1); break;
        case SB_LINEDOWN: ScrollTo(fTop + 1); break;
        case SB_PAGEUP: ScrollTo(fTop - page); break;
        case SB_PAGEDOWN: ScrollTo(fTop + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(HIWORD(static_cast<NativeUInt>(Message.WParam))); break;
        case SB_TOP: ScrollTo(0); break;
        case SB_BOTTOM: ScrollTo(1 << 30); break;
        default: break;
      }
      Message.Result = 0;
      return;
    }
    case WM_MOUSEWHEEL: {
      const int delta = static_cast<Smallint>(HIWORD(static_cast<NativeUInt>(Message.WParam)));
      ScrollTo(fTop - delta / 120 * 3);
      Message.Result = 1;
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A tree that drags automatically still selects, works the buttons and
      // double-clicks; a press on a node drags it once the pointer has moved.
      if (DragMode() == dmAutomatic && !Dragging()) {
        TWeakRef<TControl> self(this);
        Dispatch(Message);
        if (!self || Message.Msg != WM_LBUTTONDOWN) return;
        const int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
        if (GetNodeAt(x, y) && !GetHitTestInfoAt(x, y).Contains(htOnButton)) BeginDrag(false);
        return;
      }
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

void TCustomTreeView::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  TTreeNode* s = fSelected;
  const int page = std::max(1, ClientHeight() / std::max(1, RowHeight()));
  switch (Key) {
    case VK_UP:
      if (!s) SetSelected(fNodes->GetFirstNode());
      else if (TTreeNode* p = s->GetPrevVisible()) SetSelected(p);
      break;
    case VK_DOWN:
      if (!s) SetSelected(fNodes->GetFirstNode());
      else if (TTreeNode* n = s->GetNextVisible()) SetSelected(n);
      break;
    case VK_HOME: SetSelected(fNodes->GetFirstNode()); break;
    case VK_END: {
      const std::vector<TTreeNode*> rows = VisibleNodes();
      if (!rows.empty()) SetSelected(rows.back());
      break;
    }
    case VK_PRIOR:
    case VK_NEXT: {
      const std::vector<TTreeNode*> rows = VisibleNodes();
      if (rows.empty()) break;
      const int at = std::max(0, RowOf(s));
      const int to = std::clamp(at + (Key == VK_NEXT ? page - 1 : 1 - page), 0, static_cast<int>(rows.size()) - 1);
      SetSelected(rows[static_cast<size_t>(to)]);
      break;
    }
    case VK_RIGHT:
      if (!s) break;
      if (!s->Expanded() && s->HasChildren()) s->Expand(false);
      else if (s->Expanded() && s->GetFirstChild()) SetSelected(s->GetFirstChild());
      break;
    case VK_LEFT:
      if (!s) break;
      if (s->Expanded()) s->Collapse(false);
      else if (s->Parent()) SetSelected(s->Parent());
      break;
    case VK_ADD:
      if (s) s->Expand(false);
      break;
    case VK_SUBTRACT:
      if (s) s->Collapse(false);
      break;
    case VK_MULTIPLY:
      if (s) s->Expand(true);
      break;
    case VK_F2:
      if (s) StartEdit(s);
      break;
    default:
      return;
  }
  Key = 0;
}

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (CanFocus() && !Focused()) SetFocus();
  if (Button == mbLeft && !Shift.Contains(ssDouble)) {
    const THitTests hit = GetHitTestInfoAt(X, Y);
    TTreeNode* node = GetNodeAt(X, Y);
    if (node && hit.Contains(htOnButton)) {
      node->SetExpanded(!node->Expanded());
    } else if (node && (hit.Contains(htOnItem) || hit.Contains(htOnRight) || hit.Contains(htOnIndent))) {
      SetSelected(node);
      if (fAutoExpand && node->HasChildren()) node->Expand(false);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTreeView::DblClick() {
  TCustomControl::DblClick();
  TPoint p = ScreenToClient(Mouse->CursorPos());
  const THitTests hit = GetHitTestInfoAt(p.X, p.Y);
  TTreeNode* node = GetNodeAt(p.X, p.Y);
  if (node && node == fSelected && hit.Contains(htOnItem)) node->SetExpanded(!node->Expanded());
}

bool TCustomTreeView::CanEdit(TTreeNode* Node) {
  bool allow = !fReadOnly;
  if (allow)
    if (auto handler = fOnEditing) handler(this, Node, allow);
  return allow;
}

void TCustomTreeView::Edit(TTreeNode* Node, String& S) {
  if (auto handler = fOnEdited) handler(this, Node, S);
}

bool TCustomTreeView::IsEditing() const { return fEditor != nullptr; }

bool TCustomTreeView::StartEdit(TTreeNode* Node) {
  if (!Node || fEditor || !CanEdit(Node)) return false;
  MakeNodeVisible(Node);
  const int row = RowOf(Node);
  if (row < 0) return false;
  TWeakRef<TCustomTreeView> alive(this);
  fEditNode = Node;
  fEditor = new TInplaceLabelEdit(this, [this, alive](bool Accept) {
    if (alive.Alive()) EndEdit(Accept);
  });
  const TRect r = LabelRect(Node, row);
  fEditor->Begin(TRect(r.Left, r.Top, r.Left + std::max(60, r.Width() + 20), r.Bottom), Node->Text(), CanFocus());
  return true;
}

void TCustomTreeView::EndEdit(bool Accept) {
  TInplaceLabelEdit* editor = fEditor;
  TTreeNode* node = fEditNode;
  if (!editor) return;
  fEditor = nullptr;
  fEditNode = nullptr;
  String text = editor->Retire(Accept, this, fGarbage);
  if (!node) return;
  if (Accept && text != node->Text()) {
    Edit(node, text);
    node->SetText(text);
  } else if (auto handler = fOnCancelEdit) {
    handler(this, node);
  }
}

void TCustomTreeView::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  HDC dc = c->Handle();
  const TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  SetBkMode(dc, TRANSPARENT);
  const int rowH = RowHeight();
  const std::vector<TTreeNode*> rows = VisibleNodes();
  const bool showSelection = Focused() || !fHideSelection;
  const bool rootLines = fShowRoot && (fShowButtons || fShowLines);
  for (int i = fTop; i < static_cast<int>(rows.size()); ++i) {
    const int y = (i - fTop) * rowH;
    if (y >= client.Bottom) break;
    TTreeNode* n = rows[static_cast<size_t>(i)];
    const int left = NodeLeft(n);
    const int midY = y + rowH / 2;
    if (fShowLines) {
      // Dotted lines: from the parent's column down to this node and across to it, and the
      // parents' columns that go on below.
      auto dots = [&](int x0, int y0, int x1, int y1) {
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx)
            if (((xx + yy) & 1) == 0) SetPixel(dc, xx, yy, ColorToRGB(clGrayText));
      };
      if (n->Level() > 0 || rootLines) {
        const int cx = left - fIndent / 2 - 1;
        const bool first = !n->Parent() && !n->GetPrevSibling();
        dots(cx, first ? midY : y, cx + 1, n->GetNextSibling() ? y + rowH : midY + 1);
        dots(cx, midY, left, midY + 1);
      }
      for (TTreeNode* p = n->Parent(); p; p = p->Parent())
        if (p->GetNextSibling() && (p->Level() > 0 || rootLines)) {
          const int px = NodeLeft(p) - fIndent / 2 - 1;
          dots(px, y, px + 1, y + rowH);
        }
    }
    if (fShowButtons && n->HasChildren() && (n->Level() > 0 || rootLines)) {
      const int cx = left - fIndent / 2 - 1;
      TRect box(cx - kButtonSize / 2, midY - kButtonSize / 2, cx - kButtonSize / 2 + kButtonSize,
                midY - kButtonSize / 2 + kButtonSize);
      c->Brush()->SetColor(clWindow);
      c->FillRect(box);
      c->Brush()->SetColor(clGrayText);
      c->FrameRect(box);
      c->Pen()->SetColor(clWindowText);
      c->MoveTo(box.Left + 2, midY);
      c->LineTo(box.Right - 2, midY);
      if (!n->Expanded()) {
        c->MoveTo(cx, box.Top + 2);
        c->LineTo(cx, box.Bottom - 2);
      }
    }
    int x = left + 2;
    const bool selected = (n == fSelected && showSelection) || n == fDropTarget;
    if (fImages) {
      const int image = n == fSelected && n->SelectedIndex() >= 0 ? n->SelectedIndex() : n->ImageIndex();
      if (image >= 0 && image < fImages->Count()) fImages->Draw(c, x, y + (rowH - fImages->Height()) / 2, image);
      x += fImages->Width() + 2;
    }
    const TRect label = LabelRect(n, i);
    if (selected) {
      c->Brush()->SetColor(Focused() || n == fDropTarget ? clHighlight : clBtnFace);
      c->FillRect(label);
    }
    c->Font()->Assign(Font());
    bool defaultDraw = true;
    if (fOnCustomDrawItem) fOnCustomDrawItem(this, n, c, defaultDraw);
    dc = c->Handle();
    SetTextColor(dc, ColorToRGB(selected && (Focused() || n == fDropTarget) ? clHighlightText : c->Font()->Color()));
    SetBkMode(dc, TRANSPARENT);  // the fills before set the brush's opaque background
    TRect t(label.Left + 2, label.Top, label.Right, label.Bottom);
    if (defaultDraw) DrawText(dc, n->Text(), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (n == fSelected && Focused()) c->DrawFocusRect(label);
  }
}
