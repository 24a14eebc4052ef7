// The report explorer's tree view container and tree control.
#include "printing/previewwindow/qzPSXplorerTreeView.h"

#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSUtl.h"

IMPLEMENT_CLASS(TCustomqzPSExplorerTreeViewContainer)
IMPLEMENT_CLASS(TqzPSExplorerTreeViewContainer)
IMPLEMENT_CLASS(TqzPSExplorerTreeView)

namespace {

constexpr int kScrollZone = 30;
// Posted to the tree to start editing its selected node once the messages in hand are done.
constexpr UINT kEditSelectedNode = WM_APP + 0x145;

bool IsFolder(const TCustomqzPSExplorerItem* Item) {
  return Item && Item->InheritsFrom(TqzPSExplorerFolder::StaticClass());
}

}  // namespace

// --- the container ------------------------------------------------------------------------------

TCustomqzPSExplorerTreeViewContainer::~TCustomqzPSExplorerTreeViewContainer() = default;

TCustomqzPSExplorerItem* TCustomqzPSExplorerTreeViewContainer::ItemOf(const TTreeNode* Node) {
  return Node ? static_cast<TCustomqzPSExplorerItem*>(Node->Data()) : nullptr;
}

TTreeNode* TCustomqzPSExplorerTreeViewContainer::NodeOf(const TCustomqzPSExplorerItem* AItem) const {
  if (!TreeView() || !AItem) return nullptr;
  for (TTreeNode* n = TreeView()->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Data() == AItem) return n;
  return nullptr;
}

TTreeNode* TCustomqzPSExplorerTreeViewContainer::AddNode(TTreeNode* AParent, TCustomqzPSExplorerItem* AItem) {
  TTreeNode* node = TreeView()->Items()->AddChildObject(AParent, AItem->GetDisplayName(), AItem);
  SetNodeImages(node, AItem);
  return node;
}

void TCustomqzPSExplorerTreeViewContainer::SetNodeImages(TTreeNode* Node, const TCustomqzPSExplorerItem* AItem) {
  Node->SetImageIndex(TCustomqzPSExplorerItemHelper::GetImageIndex(AItem));
  Node->SetSelectedIndex(TCustomqzPSExplorerItemHelper::GetSelectedIndex(AItem));
}

void TCustomqzPSExplorerTreeViewContainer::AddItem(TqzPSExplorerFolder* AParent, TCustomqzPSExplorerItem* AItem) {
  if (!TreeView() || !AItem) return;
  TTreeNode* node = AddNode(NodeOf(AParent), AItem);
  if (IsFolder(AItem))
    node->SetHasChildren(TqzPSExplorerFolderHelper::HasItemsOrFolders(static_cast<TqzPSExplorerFolder*>(AItem)));
}

void TCustomqzPSExplorerTreeViewContainer::Clear() {
  fFocusedNode = nullptr;
  if (TreeView()) TreeView()->Items()->Clear();
}

void TCustomqzPSExplorerTreeViewContainer::DeleteItem(TCustomqzPSExplorerItem* AItem) {
  TCustomqzPSExplorerTreeContainer::DeleteItem(AItem);
  if (TTreeNode* node = NodeOf(AItem)) {
    if (fFocusedNode == node || (fFocusedNode && fFocusedNode->HasAsParent(node))) fFocusedNode = nullptr;
    node->Delete();
  }
}

void TCustomqzPSExplorerTreeViewContainer::InvalidateItem(TCustomqzPSExplorerItem* AItem) {
  TTreeNode* node = NodeOf(AItem);
  if (!node) return;
  // A report loaded, unloaded or found invalid shows that in its picture too.
  SetNodeImages(node, AItem);
  if (!TreeView()->HandleAllocated()) return;
  const TRect r = node->DisplayRect(false);
  InvalidateRect(TreeView()->Handle(), &r, true);
}

void TCustomqzPSExplorerTreeViewContainer::MoveItem(TCustomqzPSExplorerItem* AItem) {
  TTreeNode* node = NodeOf(AItem);
  TTreeNode* parent = AItem ? NodeOf(AItem->Parent()) : nullptr;
  if (!node || !parent) return;
  node->MoveTo(parent, IsFolder(AItem) ? naAddChildFirst : naAddChild);
}

void TCustomqzPSExplorerTreeViewContainer::RefreshItem(TCustomqzPSExplorerItem* AItem) {
  if (TTreeNode* node = NodeOf(AItem)) {
    node->SetText(AItem->GetDisplayName());
    SetNodeImages(node, AItem);
  }
}

TqzPSExplorerFolder* TCustomqzPSExplorerTreeViewContainer::GetCreationParent() {
  TCustomqzPSExplorerItem* selected = GetSelectedItem();
  if (IsFolder(selected)) return static_cast<TqzPSExplorerFolder*>(selected);
  if (selected) return selected->Parent();
  return Explorer() ? Explorer()->GetRoot() : nullptr;
}

bool TCustomqzPSExplorerTreeViewContainer::IsEditing() const { return TreeView() && TreeView()->IsEditing(); }

TCustomqzPSExplorerItem* TCustomqzPSExplorerTreeViewContainer::GetSelectedItem() const {
  return TreeView() ? ItemOf(TreeView()->Selected()) : nullptr;
}

String TCustomqzPSExplorerTreeViewContainer::GetSelectedItemText() const {
  return TreeView() && TreeView()->Selected() ? TreeView()->Selected()->Text() : String();
}

void TCustomqzPSExplorerTreeViewContainer::SetFocusedItem(TCustomqzPSExplorerItem* AItem) {
  fFocusedNode = NodeOf(AItem);
  if (fFocusedNode) fFocusedNode->SetFocused(true);
}

void TCustomqzPSExplorerTreeViewContainer::SetSelectedItem(TCustomqzPSExplorerItem* AItem) {
  if (TTreeNode* node = NodeOf(AItem)) TreeView()->SetSelected(node);
}

void TCustomqzPSExplorerTreeViewContainer::SetSelectedItemText(const String& AText) {
  if (TreeView() && TreeView()->Selected()) TreeView()->Selected()->SetText(AText);
}

namespace {

void WriteNodeRecord(TStream* S, TTreeNode* Node) {
  const Integer expanded = Node->Expanded() ? 1 : 0;
  const Integer children = Node->Expanded() ? Node->Count() : 0;
  const TBytes id = TCustomqzPSExplorerTreeViewContainer::ItemOf(Node)->GetUniqueIDAsBytes();
  const Integer size = Integer(id.size());
  S->WriteBuffer(&expanded, 4);
  S->WriteBuffer(&children, 4);
  S->WriteBuffer(&size, 4);
  if (size) S->WriteBuffer(id.data(), size);
}

void WriteNode(TStream* S, TTreeNode* Node) {
  WriteNodeRecord(S, Node);
  if (Node->Expanded())
    for (int i = 0; i < Node->Count(); ++i) WriteNode(S, Node->Item(i));
}

// One record; false when the stream ends or holds no sound record.
bool ReadNodeRecord(TStream* S, Integer& Expanded, Integer& Children, TBytes& ID) {
  Integer size = 0;
  if (S->Read(&Expanded, 4) != 4 || S->Read(&Children, 4) != 4 || S->Read(&size, 4) != 4) return false;
  if (size < 0 || size > S->Size() - S->Position() || Children < 0) return false;
  ID.resize(size_t(size));
  return size == 0 || S->Read(ID.data(), size) == size;
}

}  // namespace

void TCustomqzPSExplorerTreeViewContainer::SaveState() {
  fState = std::make_unique<TMemoryStream>();
  if (!TreeView()) return;
  if (TTreeNode* first = TreeView()->Items()->GetFirstNode()) WriteNode(fState.get(), first);
  const Integer selection = TreeView()->Selected() ? 1 : 0;
  fState->WriteBuffer(&selection, 4);
  if (selection) WriteNodeRecord(fState.get(), TreeView()->Selected());
}

void TCustomqzPSExplorerTreeViewContainer::RestoreState() {
  if (!fState || !Explorer()) return;
  fState->SetPosition(0);
  BeginUpdate();
  // The records of the first node and, depth first, of its expanded descendants.
  std::function<bool()> read = [&]() -> bool {
    Integer expanded = 0, children = 0;
    TBytes id;
    if (!ReadNodeRecord(fState.get(), expanded, children, id)) return false;
    if (TqzPSExplorerFolder* folder = Explorer()->FindFolderByUniqueID(id))
      if (TTreeNode* node = NodeOf(folder); node && expanded) node->Expand(false);
    if (expanded)
      for (Integer i = 0; i < children; ++i)
        if (!read()) return false;
    return true;
  };
  if (TreeView()->Items()->GetFirstNode() && read()) {
    Integer selection = 0, expanded = 0, children = 0;
    TBytes id;
    if (fState->Read(&selection, 4) == 4 && selection && ReadNodeRecord(fState.get(), expanded, children, id))
      if (TCustomqzPSExplorerItem* item = Explorer()->FindItemByUniqueID(id)) SetSelectedItem(item);
  }
  EndUpdate();
  fState.reset();
}

void TCustomqzPSExplorerTreeViewContainer::InitializeTreeControl() {
  TCustomqzPSExplorerTreeContainer::InitializeTreeControl();
  if (!TreeView()) return;
  TreeView()->SetOnEdited(TTVEditedEvent(this, &TCustomqzPSExplorerTreeViewContainer::TreeEdited));
  TreeView()->SetOnCustomDrawItem(
      TTVCustomDrawItemEvent(this, &TCustomqzPSExplorerTreeViewContainer::TreeCustomDrawItem));
}

void TCustomqzPSExplorerTreeViewContainer::TreeCustomDrawItem(TObject*, TTreeNode* Node, TCanvas* Canvas, bool&) {
  auto* item = dynamic_cast<TqzPSExplorerItem*>(ItemOf(Node));
  if (!item) return;
  if (Explorer() && Explorer()->LoadedItem() == item) Canvas->Font()->SetStyle(Canvas->Font()->Style() + TFontStyles{TFontStyle::fsBold});
  if (item->HasInvalidData()) Canvas->Font()->SetColor(clGrayText);
}

void TCustomqzPSExplorerTreeViewContainer::BeginUpdate() {
  TCustomqzPSExplorerTreeContainer::BeginUpdate();
  if (TreeView()) TreeView()->Items()->BeginUpdate();
}

void TCustomqzPSExplorerTreeViewContainer::EndUpdate() {
  if (TreeView()) TreeView()->Items()->EndUpdate();
  TCustomqzPSExplorerTreeContainer::EndUpdate();
}

bool TCustomqzPSExplorerTreeViewContainer::BeginEdit(bool AImmediate) {
  if (!TCustomqzPSExplorerTreeContainer::BeginEdit(AImmediate) || !TreeView() || !TreeView()->Selected()) return false;
  if (AImmediate) {
    TreeView()->Selected()->EditText();
  } else {
    PostMessage(TreeView()->Handle(), kEditSelectedNode, 0, 0);
  }
  if (Host()) Host()->UpdateState();
  return true;
}

void TCustomqzPSExplorerTreeViewContainer::EndEdit(bool ACancel) {
  if (IsEditing() && TreeView()->Selected()) TreeView()->Selected()->EndEdit(ACancel);
}

void TCustomqzPSExplorerTreeViewContainer::CollapseItem(TqzPSExplorerFolder* AFolder, bool ARecursive) {
  if (TTreeNode* node = NodeOf(AFolder)) node->Collapse(ARecursive);
}

void TCustomqzPSExplorerTreeViewContainer::ExpandItem(TqzPSExplorerFolder* AFolder, bool ARecursive) {
  TTreeNode* node = NodeOf(AFolder);
  if (!node) return;
  TCursor saved = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  try {
    node->Expand(ARecursive);
  } catch (...) {
    if (Screen) Screen->SetCursor(saved);
    throw;
  }
  if (Screen) Screen->SetCursor(saved);
}

void TCustomqzPSExplorerTreeViewContainer::MakeItemVisible(TCustomqzPSExplorerItem* AItem) {
  TTreeNode* node = NodeOf(AItem);
  if (!node) return;
  node->MakeVisible();
  SetFocusedItem(AItem);
  TreeView()->SetSelected(node);
}

TqzPSExplorerFolder* TCustomqzPSExplorerTreeViewContainer::GetDropTargetFolder(int X, int Y) const {
  TCustomTreeView* tree = TreeView();
  if (!tree || !Explorer()) return nullptr;
  const THitTests hits = tree->GetHitTestInfoAt(X, Y);
  TTreeNode* target = tree->GetNodeAt(X, Y);
  if (!target || hits.Contains(htBelow) || hits.Contains(htNowhere)) return Explorer()->GetRoot();
  TCustomqzPSExplorerItem* item = ItemOf(target);
  return IsFolder(item) ? static_cast<TqzPSExplorerFolder*>(item) : nullptr;
}

TCustomqzPSExplorerItem* TCustomqzPSExplorerTreeViewContainer::GetItemAt(int X, int Y) const {
  return TreeView() ? ItemOf(TreeView()->GetNodeAt(X, Y)) : nullptr;
}

void TCustomqzPSExplorerTreeViewContainer::SortChildren(TTreeNode* Node) {
  if (!TreeView() || (Explorer() && Explorer()->IsLoading())) return;
  const TTVCompare compare = [](TTreeNode* A, TTreeNode* B, int) {
    return TCustomqzPSExplorerItemComparator::Compare(ItemOf(A), ItemOf(B));
  };
  if (Node) Node->CustomSort(compare, 0, false);
  else TreeView()->CustomSort(compare, 0, true);
}

void TCustomqzPSExplorerTreeViewContainer::SortFolder(TqzPSExplorerFolder* AFolder) {
  // Nil or the root: the whole tree, every level.
  if (!AFolder || (Explorer() && AFolder == Explorer()->GetRoot())) return SortChildren(nullptr);
  SortChildren(NodeOf(AFolder));
}

bool TCustomqzPSExplorerTreeViewContainer::CanDragNode(TTreeNode* Node) const {
  TCustomqzPSExplorerItem* item = ItemOf(Node);
  return item && item->IsDeletionAllowed();
}

void TCustomqzPSExplorerTreeViewContainer::TreeEdited(TObject*, TTreeNode* Node, String& S) {
  if (Node && Node->Selected()) fFocusedNode = Node;
  TCustomqzPSExplorerItem* item = ItemOf(Node);
  if (item && S != item->Name()) {
    if (item->IsNameAllowed(S)) {
      item->Rename(S);
    } else {
      MessageError(item->GetCantRenameMessage(item->Name(), S));
      S = item->Name();
      BeginEdit(false);
    }
  }
  if (Host()) Host()->UpdateState();
}

TClass TqzPSExplorerTreeViewContainer::GetTreeViewClass() const { return TqzPSExplorerTreeView::StaticClass(); }

void TqzPSExplorerTreeViewContainer::InitializeTreeControl() {
  TCustomqzPSExplorerTreeViewContainer::InitializeTreeControl();
  auto* tree = dynamic_cast<TqzPSExplorerTreeView*>(TreeView());
  if (!tree) return;
  tree->SetContainer(this);
  tree->SetFlat(Host() && Host()->GetFlat());
  tree->SetOnCancelEdit(TTVChangedEvent::Function(
      [this](TObject*, TTreeNode*) {
        if (Host()) Host()->UpdateState();
      },
      this));
}

// --- the tree control -------------------------------------------------------------------------

TqzPSExplorerTreeView::TqzPSExplorerTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {
  SetAlign(alClient);
  SetDragMode(dmAutomatic);
  SetHideSelection(false);
  SetImages(PSExplorerImages());
  SetShowHint(true);
  SetShowRoot(false);
  SetShowLines(!IsWin32VersionAtLeast(5, 1));
  fDragImages = std::make_unique<TDragImageList>();
  fExpandTimer = new TTimer(this);
  fExpandTimer->SetEnabled(false);
  fExpandTimer->SetInterval(500);
  fExpandTimer->SetOnTimer(TNotifyEvent(this, &TqzPSExplorerTreeView::ExpandTimerTick));
  fScrollTimer = new TTimer(this);
  fScrollTimer->SetEnabled(false);
  fScrollTimer->SetInterval(80);
  fScrollTimer->SetOnTimer(TNotifyEvent(this, &TqzPSExplorerTreeView::ScrollTimerTick));
}

TqzPSExplorerTreeView::TqzPSExplorerTreeView(TComponent* AOwner, TCustomqzPSExplorerTreeViewContainer* AContainer)
    : TqzPSExplorerTreeView(AOwner) {
  fContainer = AContainer;
}

TqzPSExplorerTreeView::~TqzPSExplorerTreeView() = default;

void TqzPSExplorerTreeView::SetFlat(bool Value) {
  if (fFlat == Value) return;
  fFlat = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TqzPSExplorerTreeView::DrawBorder() {
  PaintWindowFrame(this, [](HDC dc, TRect r) {
    FrameRect(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(r, -1, -1);
    FrameRect(dc, r, GetSysColorBrush(COLOR_WINDOW));
  });
}

bool TqzPSExplorerTreeView::CanDrag(TTreeNode* Node) const { return !fContainer || fContainer->CanDragNode(Node); }

bool TqzPSExplorerTreeView::ShowInfoTip(THintInfo& Info) {
  TTreeNode* node = GetNodeAt(Info.CursorPos.X, Info.CursorPos.Y);
  TCustomqzPSExplorerItem* item = TCustomqzPSExplorerTreeViewContainer::ItemOf(node);
  const String tip = item ? item->GetInfoTip() : String();
  if (tip.empty()) return false;
  // The tip stays while the cursor is over the node's text and opens below the cursor's picture.
  Info.HintStr = tip + " ";
  Info.CursorRect = node->DisplayRect(true);
  const TPoint topLeft = ClientToScreen(TPoint(Info.CursorRect.Left, Info.CursorRect.Top));
  Info.HintPos = TPoint(topLeft.X + GetSystemMetrics(SM_CXCURSOR), topLeft.Y + GetSystemMetrics(SM_CYCURSOR));
  Info.HintMaxWidth = ClientWidth();
  return true;
}

void TqzPSExplorerTreeView::WndProc(TMessage& Message) {
  if (Message.Msg == kEditSelectedNode) {
    if (Selected()) Selected()->EditText();
    return;
  }
  if (Message.Msg == CM_HINTSHOW && ShowInfoTip(*reinterpret_cast<THintInfo*>(Message.LParam))) {
    Message.Result = 0;
    return;
  }
  if (Message.Msg == WM_NCPAINT) {
    // The flat border goes over the sunken edge the tree's frame paints.
    TCustomTreeView::WndProc(Message);
    if (fFlat) DrawBorder();
    return;
  }
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && (Message.WParam & MK_LBUTTON)) {
    TTreeNode* node = GetNodeAt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    SetDragMode(CanDrag(node) ? dmAutomatic : dmManual);
  }
  // An error of a handler reaches the application's handler; it is never swallowed.
  try {
    TCustomTreeView::WndProc(Message);
  } catch (...) {
    if (Application) Application->HandleException(this);
    else throw;
  }
}

bool TqzPSExplorerTreeView::CanCollapse(TTreeNode* Node) {
  if (!TCustomTreeView::CanCollapse(Node)) return false;
  TCustomqzPSExplorerItem* item = TCustomqzPSExplorerTreeViewContainer::ItemOf(Node);
  return !(fContainer && fContainer->Explorer() && item == fContainer->Explorer()->GetRoot());
}

bool TqzPSExplorerTreeView::CanEdit(TTreeNode* Node) {
  if (!TCustomTreeView::CanEdit(Node)) return false;
  TCustomqzPSExplorerItem* item = TCustomqzPSExplorerTreeViewContainer::ItemOf(Node);
  if (!item || !item->IsRenameAllowed()) return false;
  // The display name may differ from the name: the editor shows the name.
  Node->SetText(item->Name());
  return true;
}

bool TqzPSExplorerTreeView::CanExpand(TTreeNode* Node) {
  if (!TCustomTreeView::CanExpand(Node)) return false;
  TCustomqzPSExplorerItem* item = TCustomqzPSExplorerTreeViewContainer::ItemOf(Node);
  if (fContainer && fContainer->Explorer() && IsFolder(item))
    fContainer->Explorer()->PopulateFolder(static_cast<TqzPSExplorerFolder*>(item));
  return true;
}

void TqzPSExplorerTreeView::Change(TTreeNode* Node) {
  TCustomTreeView::Change(Node);
  if (!fContainer) return;
  fContainer->NodeFocused(Node);
  if (fContainer->Host()) fContainer->Host()->UpdateState();
}

void TqzPSExplorerTreeView::DblClick() {
  TCustomTreeView::DblClick();
  if (!fContainer) return;
  const TPoint p = ScreenToClient(Mouse->CursorPos());
  if (Selected() && Selected() == GetNodeAt(p.X, p.Y) && fContainer->CanLoadSelectedItem())
    fContainer->LoadSelectedItem();
}

void TqzPSExplorerTreeView::KeyDown(Word& Key, TShiftState Shift) {
  TCustomTreeView::KeyDown(Key, Shift);
  if (fContainer && Key) fContainer->ProcessKeyDown(Key, Shift);
}

void TqzPSExplorerTreeView::KeyPress(WideChar& Key) {
  TCustomTreeView::KeyPress(Key);
  // The container sees the characters of the single-byte range; one it takes (0) is taken here too.
  if (!fContainer || !Key || Key >= 0x80) return;
  Char c = Char(Key);
  fContainer->ProcessKeyPress(c);
  Key = WideChar(static_cast<unsigned char>(c));
}

void TqzPSExplorerTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomTreeView::MouseDown(Button, Shift, X, Y);
  if (fContainer && fContainer->Host()) fContainer->Host()->UpdateState();
}

void TqzPSExplorerTreeView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbRight)
    if (TTreeNode* node = GetNodeAt(X, Y)) {
      if (fContainer) fContainer->NodeFocused(node);
      SetSelected(node);
    }
  TCustomTreeView::MouseUp(Button, Shift, X, Y);
}

int TqzPSExplorerTreeView::ScrollZonesAt(TPoint P) {
  const int w = ClientWidth(), h = ClientHeight();
  int zones = 0;
  if (P.X < kScrollZone) zones |= 1;
  if (P.Y < kScrollZone) zones |= 2;
  if (P.X >= w - kScrollZone) zones |= 4;
  if (P.Y >= h - kScrollZone) zones |= 8;
  return zones;
}

void TqzPSExplorerTreeView::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TCustomTreeView::DragOver(Source, X, Y, State, Accept);
  auto* object = dynamic_cast<TDragControlObject*>(Source);
  const bool fromHere = Source == this || (object && object->Control() == this);
  TCustomqzPSExplorerItem* selected = fContainer ? fContainer->GetSelectedItem() : nullptr;
  TqzPSExplorerFolder* target = fContainer ? fContainer->GetDropTargetFolder(X, Y) : nullptr;
  Accept = fromHere && selected && target && selected->IsMoveAllowed(target);
  if (Accept) {
    TTreeNode* node = GetNodeAt(X, Y);
    SetDropTarget(node);
    if (node && !node->Expanded() && node->HasChildren() && node != fWaitingNode) {
      fWaitingNode = node;
      fExpandTimer->SetEnabled(false);
      fExpandTimer->SetEnabled(true);
    }
  }
  const int zones = ScrollZonesAt(TPoint(X, Y));
  if (zones) {
    fScrollZones = zones;
    fScrollTimer->SetEnabled(false);
    fScrollTimer->SetEnabled(true);
  }
}

void TqzPSExplorerTreeView::ScrollTimerTick(TObject*) {
  const int now = ScrollZonesAt(ScreenToClient(Mouse->CursorPos()));
  const int both = now & fScrollZones;
  if (both) {
    // The drag picture stays out of the tree while it scrolls under it.
    fDragImages->HideDragImage();
    if (both & 1) Perform(WM_HSCROLL, SB_LINELEFT, 0);
    if (both & 2) Perform(WM_VSCROLL, SB_LINEUP, 0);
    if (both & 4) Perform(WM_HSCROLL, SB_LINERIGHT, 0);
    if (both & 8) Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    Update();
    fDragImages->ShowDragImage();
  }
  fScrollZones = now;
  if (!now) fScrollTimer->SetEnabled(false);
}

void TqzPSExplorerTreeView::ExpandTimerTick(TObject*) {
  fExpandTimer->SetEnabled(false);
  if (fWaitingNode && DropTarget() == fWaitingNode) {
    fDragImages->HideDragImage();
    fWaitingNode->Expand(false);
    Update();
    fDragImages->ShowDragImage();
  }
}

TBitmap* TqzPSExplorerTreeView::CreateDragImageBitmap(TTreeNode* Node) {
  TCustomImageList* images = Images();
  const int imageWidth = images ? images->Width() : 0;
  auto bitmap = std::make_unique<TBitmap>();
  TCanvas* c = bitmap->Canvas();
  c->Font()->Assign(Font());
  bitmap->SetSize(c->TextWidth(Node->Text()) + imageWidth + 3, RowHeight());
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
  if (images && Node->ImageIndex() >= 0 && Node->ImageIndex() < images->Count())
    images->Draw(c, 0, 0, Node->ImageIndex());
  c->Brush()->SetStyle(bsClear);
  TRect r(imageWidth + 2, 0, bitmap->Width(), bitmap->Height());
  const String text = Node->Text();
  DrawText(c->Handle(), text, r, DT_SINGLELINE | DT_CENTER | DT_END_ELLIPSIS);
  return bitmap.release();
}

TDragImageList* TqzPSExplorerTreeView::GetDragImages() {
  return fDragImages->Count() > 0 ? fDragImages.get() : nullptr;
}

void TqzPSExplorerTreeView::DoStartDrag(TDragObject*& DragObject) {
  TCustomTreeView::DoStartDrag(DragObject);
  const TPoint p = ScreenToClient(Mouse->CursorPos());
  TTreeNode* node = GetNodeAt(p.X, p.Y);
  if (!node) return;
  std::unique_ptr<TBitmap> bitmap(CreateDragImageBitmap(node));
  if (!bitmap) return;
  fDragImages->Clear();
  fDragImages->SetSize(bitmap->Width(), bitmap->Height());
  // White, the picture's ground, lets the tree show through.
  if (fDragImages->AddMasked(bitmap.get(), clDefault) >= 0) fDragImages->SetDragImage(0, 2, 2);
}

void TqzPSExplorerTreeView::DoEndDrag(TObject* Target, int X, int Y) {
  fDragImages->Clear();
  fScrollZones = 0;
  fWaitingNode = nullptr;
  fExpandTimer->SetEnabled(false);
  fScrollTimer->SetEnabled(false);
  SetDropTarget(nullptr);
  TCustomTreeView::DoEndDrag(Target, X, Y);
}

void TqzPSExplorerTreeView::DoDragDrop(TObject* Source, int X, int Y) {
  TCustomTreeView::DoDragDrop(Source, X, Y);
  if (!fContainer || !fContainer->Explorer()) return;
  TCustomqzPSExplorerItem* selected = fContainer->GetSelectedItem();
  TqzPSExplorerFolder* target = fContainer->GetDropTargetFolder(X, Y);
  if (selected && target && selected->Parent() != target && selected->IsMoveAllowed(target))
    fContainer->Explorer()->MoveTo(selected, target);
}

void qzPSXplorerTreeViewInitialization() {
  TqzPSExplorerTreeContainerFactory::Register(TCustomqzPSExplorerTreeViewContainer::StaticClass());
  TqzPSExplorerTreeContainerFactory::Register(TqzPSExplorerTreeViewContainer::StaticClass());
}

void qzPSXplorerTreeViewFinalization() {
  TqzPSExplorerTreeContainerFactory::Unregister(TqzPSExplorerTreeViewContainer::StaticClass());
  TqzPSExplorerTreeContainerFactory::Unregister(TCustomqzPSExplorerTreeViewContainer::StaticClass());
}
