// The published tree list: its text nodes and the node data stream that a
// form keeps as its "Data" property.
//
// Node data stream (little-endian 32-bit integers): the version mark -1, the
// number of top-level nodes, then each node as its header size, the header
// (image index, selected-image index, state-image index, Data, the number of
// children, the number of strings), each string as its byte length and bytes,
// and its children the same way. The older form has no version mark and
// 1-byte string lengths. Strings are written as UTF-8; bytes read that are not
// valid UTF-8 are taken as Windows-1252 text.
#include <algorithm>
#include <cstring>

#include "classic/treelist/qzTL.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzTreeList)
IMPLEMENT_CLASS(TqzTreeListEditStyle)
IMPLEMENT_CLASS(TqzTreeListMaskColumn)
IMPLEMENT_CLASS(TqzInplaceTreeListTextEdit)
IMPLEMENT_CLASS(TqzInplaceTreeListMaskEdit)

namespace {

constexpr Integer kNodeHeaderSize = 24;

// Every node takes at least its header size and its header, whatever the form.
constexpr Int64 kMinNodeBytes = 4 + kNodeHeaderSize;

[[noreturn]] void ShortStream() { throw EReadError("Stream read error"); }
[[noreturn]] void DamagedStream(const String& What) { throw EReadError("Invalid node data: " + What); }

// A node as read, before any tree node exists.
struct TReadNode {
  Integer ImageIndex = 0, SelectedIndex = -1, StateIndex = -1, Data = 0;
  Integer ChildCount = 0;
  std::vector<String> Strings;
};

// Reads a stream through, refusing any count or length that the bytes left
// cannot hold before it reserves memory for it.
class TNodeDataReader {
 public:
  explicit TNodeDataReader(TStream* Stream) : fStream(Stream) {
    const Int64 size = Stream->Size(), pos = Stream->Position();
    fLeft = size > pos ? size - pos : 0;
  }

  Integer ReadInt() {
    Byte b[4];
    ReadBytes(b, 4);
    return static_cast<Integer>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
  }
  Byte ReadByte() {
    Byte b = 0;
    ReadBytes(&b, 1);
    return b;
  }
  void ReadBytes(void* Buffer, Int64 Count) {
    Need(Count);
    fStream->ReadBuffer(Buffer, Count);
    fLeft -= Count;
  }
  void Skip(Int64 Count) {
    Need(Count);
    fStream->Seek(Count, soCurrent);
    fLeft -= Count;
  }
  void Need(Int64 Count) const {
    if (Count < 0 || Count > fLeft) ShortStream();
  }
  // A count of items each taking at least MinBytes.
  void CheckCount(Integer Count, Int64 MinBytes, const char* What) const {
    if (Count < 0) DamagedStream(String("negative ") + What);
    if (static_cast<Int64>(Count) * MinBytes > fLeft) ShortStream();
  }

 private:
  TStream* fStream;
  Int64 fLeft = 0;
};

// The whole stream in tree order, checked. Nodes[i] is followed by its
// ChildCount children (each with its own subtree).
std::vector<TReadNode> ReadNodeData(TStream* Stream) {
  TNodeDataReader in(Stream);
  const Integer first = in.ReadInt();
  const bool longStrings = first < 0;
  const Integer topCount = longStrings ? in.ReadInt() : first;
  const Int64 minString = longStrings ? 4 : 1;
  in.CheckCount(topCount, kMinNodeBytes, "node count");
  std::vector<TReadNode> nodes;
  // Children still to read per open level; the top level is the first entry.
  std::vector<Integer> pending{topCount};
  while (!pending.empty()) {
    if (pending.back() == 0) {
      pending.pop_back();
      continue;
    }
    --pending.back();
    const Integer headerSize = in.ReadInt();
    if (headerSize < kNodeHeaderSize) DamagedStream("node header of " + IntToStr(headerSize) + " bytes");
    in.Need(headerSize);
    TReadNode node;
    node.ImageIndex = in.ReadInt();
    node.SelectedIndex = in.ReadInt();
    node.StateIndex = in.ReadInt();
    node.Data = in.ReadInt();
    node.ChildCount = in.ReadInt();
    const Integer stringCount = in.ReadInt();
    in.Skip(headerSize - kNodeHeaderSize);
    in.CheckCount(stringCount, minString, "string count");
    in.CheckCount(node.ChildCount, kMinNodeBytes, "child count");
    node.Strings.reserve(static_cast<size_t>(stringCount));
    for (Integer i = 0; i < stringCount; ++i) {
      const Integer length = longStrings ? in.ReadInt() : in.ReadByte();
      in.CheckCount(length, 1, "string length");
      String text(static_cast<size_t>(length), '\0');
      if (length > 0) in.ReadBytes(text.data(), length);
      // The current form keeps the bytes as written (picture and blob values
      // among them); only the older form held single-byte text.
      if (!longStrings && !Utf8IsValid(text)) text = Cp1252ToUtf8(text);
      node.Strings.push_back(std::move(text));
    }
    if (node.ChildCount > 0) {
      if (static_cast<int>(pending.size()) >= TqzTreeList::MaxNodeDataDepth)
        DamagedStream("nodes nested deeper than " + IntToStr(TqzTreeList::MaxNodeDataDepth) + " levels");
      pending.push_back(node.ChildCount);
    }
    nodes.push_back(std::move(node));
  }
  return nodes;
}

void WriteInt(TStream* Stream, Integer Value) {
  const auto u = static_cast<uint32_t>(Value);
  const Byte b[4] = {static_cast<Byte>(u), static_cast<Byte>(u >> 8), static_cast<Byte>(u >> 16),
                     static_cast<Byte>(u >> 24)};
  Stream->WriteBuffer(b, 4);
}

}  // namespace

// ---------------------------------------------------------------------------
// TqzTreeList
// ---------------------------------------------------------------------------

TqzTreeList::TqzTreeList(TComponent* AOwner) : TCustomqzTreeListControl(AOwner) {
  // The search of a placed tree list also visits collapsed nodes.
  SetAutoExpandOnSearch(true);
}

TqzTreeList::~TqzTreeList() {
  // Saves the stored layout while this class's overrides still answer; the
  // selection goes first, unpainted, since the control is being destroyed.
  BeginDestroy();
  ClearSelection();
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

void TqzTreeList::SetOptions(TqzTreeListOptions Value) {
  const TqzTreeListOptions old = Options();
  if (old == Value) return;
  CloseEditor();
  BeginUpdate();
  try {
    if (Value.Contains(aoRowSelect)) inherited::SetOptionsEx(OptionsEx() - TqzTreeListOptionsEx{aoInvertSelect});
    if (Value.Contains(aoAutoSort) && !old.Contains(aoAutoSort)) ClearSortedColumns();
    if (HasOptionEx(aoKeepColumnWidth) && old.Contains(aoAutoWidth) && !Value.Contains(aoAutoWidth))
      KeepDisplayedWidths();
    inherited::SetOptions(Value);
    if (!IsLoading()) {
      ClearSelection();
      if (FocusedNode()) SelectNode(FocusedNode(), true);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TqzTreeList::SetOptionsEx(TqzTreeListOptionsEx Value) {
  const TqzTreeListOptionsEx old = OptionsEx();
  if (old == Value) return;
  CloseEditor();
  BeginUpdate();
  try {
    if (Value.Contains(aoInvertSelect)) inherited::SetOptions(Options() - TqzTreeListOptions{aoRowSelect});
    if ((old.Contains(aoMultiSort) && !Value.Contains(aoMultiSort)) ||
        old.Contains(aoAnsiSort) != Value.Contains(aoAnsiSort))
      ClearSortedColumns();
    inherited::SetOptionsEx(Value);
    if (Value.Contains(aoAutoHeaderPanelHeight) && !old.Contains(aoAutoHeaderPanelHeight))
      UpdateHeaderPanelRowCount();
    if (Searching() && !Value.Contains(aoAutoSearch)) EndSearch();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TqzTreeList::SetLookAndFeel(TqzLookAndFeel Value) {
  if (LookAndFeel() == Value) return;
  HideEditor();
  BeginUpdate();
  try {
    inherited::SetLookAndFeel(Value);
    SetScrollBarStyle(Value == lfUltraFlat ? 2 : 0);
    qzTLRedrawButtonBitmaps();
    if (HandleAllocated()) RecreateWnd();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------

void TqzTreeList::SelectNode(TqzTreeListNode* Node, bool Value) {
  if (Node && Value && IsMultiSelect() && !IsNodeSelected(Node) && !CanNodeSelected(Node)) return;
  inherited::SelectNode(Node, Value);
}

void TqzTreeList::DeleteSelection() {
  inherited::DeleteSelection();
  BeginUpdate();
  try {
    // Each node leaves the selection as it goes, with its selected children.
    while (GetSelectedCount() > 0) delete GetSelectedItem(GetSelectedCount() - 1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Text nodes
// ---------------------------------------------------------------------------

TqzTreeListTextNode* TqzTreeList::TextNode(const TqzTreeListNode* Node) const {
  auto* text = dynamic_cast<TqzTreeListTextNode*>(const_cast<TqzTreeListNode*>(Node));
  if (!text) throw EInvalidCast("Invalid class typecast");
  return text;
}

int TqzTreeList::GetImageIndex(const TqzTreeListNode* Node) {
  if (!Node) return -1;  // the new-item row
  int index = TextNode(Node)->ImageIndex;
  if (fOnGetImageIndex) fOnGetImageIndex(this, const_cast<TqzTreeListNode*>(Node), index);
  return index;
}

int TqzTreeList::GetSelectedIndex(const TqzTreeListNode* Node) {
  if (!Node) return -1;  // the new-item row
  int index = TextNode(Node)->SelectedIndex;
  if (fOnGetSelectedIndex) fOnGetSelectedIndex(this, const_cast<TqzTreeListNode*>(Node), index);
  return index;
}

int TqzTreeList::GetStateIndex(const TqzTreeListNode* Node) {
  if (!Node) return -1;  // the new-item row
  int index = TextNode(Node)->StateIndex;
  if (fOnGetStateIndex) fOnGetStateIndex(this, const_cast<TqzTreeListNode*>(Node), index);
  return index;
}

// An index is stored only when it differs from what is read; the node
// repaints either way.
void TqzTreeList::SetImageIndex(TqzTreeListNode* Node, int Value) {
  if (GetImageIndex(Node) != Value) TextNode(Node)->ImageIndex = Value;
  InvalidateNode(Node, false);
}

void TqzTreeList::SetSelectedIndex(TqzTreeListNode* Node, int Value) {
  if (GetSelectedIndex(Node) != Value) TextNode(Node)->SelectedIndex = Value;
  InvalidateNode(Node, false);
}

void TqzTreeList::SetStateIndex(TqzTreeListNode* Node, int Value) {
  if (GetStateIndex(Node) != Value) TextNode(Node)->StateIndex = Value;
  InvalidateNode(Node, false);
}

void TqzTreeList::GetNodeString(const TqzTreeListNode* Node, int Column, String& Text) {
  if (Node) TextNode(Node);
  inherited::GetNodeString(Node, Column, Text);
}

void TqzTreeList::SetNodeString(TqzTreeListNode* Node, int Column, const String& Text) {
  TextNode(Node);
  inherited::SetNodeString(Node, Column, Text);
  RequestSort();
}

void TqzTreeList::GetNodeSortValue(TqzTreeListNode* Node, int Column, Variant& Value) {
  String text;
  GetNodeString(Node, Column, text);
  Value = Variant(IsCaseInsensitive() ? AnsiUpperCase(text) : text);
}

// ---------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------

void TqzTreeList::RequestSort() {
  if (ClearingNodesNow() || IsDestroying() || !IsAutoSortRefresh()) return;
  if (IsUpdateLocked())
    fSortPending = true;
  else
    RefreshSorting();
}

void TqzTreeList::NodeAdded(TqzTreeListNode* Node) {
  inherited::NodeAdded(Node);
  RequestSort();
}

void TqzTreeList::DoDeletion(TqzTreeListNode* Node, TqzTreeListNode* Prior, bool WasVisible, bool WasLast,
                             TqzTreeListNode* NextVisible) {
  inherited::DoDeletion(Node, Prior, WasVisible, WasLast, NextVisible);
  RequestSort();
}

void TqzTreeList::DoLayoutChanged() {
  inherited::DoLayoutChanged();
  const bool pending = fSortPending;
  fSortPending = false;
  if (pending && IsAutoSortRefresh() && !IsDestroying()) RefreshSorting();
}

TqzTreeListColumn* TqzTreeList::GetFirstSortedColumn() {
  TqzTreeListColumn* found = nullptr;
  for (int i = 0; i < GetColumnCount() && !found; ++i)
    if (GetColumn(i)->Sorted() != csNone) found = GetColumn(i);
  if (!IsMultiSort()) return found;
  if (GetSortedColumnsCount() > 0) return GetSortedColumn(0);
  if (found) AddSortedColumn(found);
  return found;
}

void TqzTreeList::RefreshSorting() {
  if (!IsAutoSort()) return;
  BeginUpdate();
  try {
    if (TqzTreeListColumn* c = GetFirstSortedColumn()) SortNodes(-1, c->GetIndex(), c->Sorted() == csDown);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TqzTreeList::PrepareColumnSort(TqzTreeListColumn*) {
  if (IsAutoSort() && !MultiSortClick() && !IsSortingLocked()) {
    for (int i = 0; i < GetColumnCount(); ++i)
      if (GetColumn(i)->Sorted() != csNone) {
        LockSorting();
        try {
          GetColumn(i)->SetSorted(csNone);
        } catch (...) {
          UnlockSorting();
          throw;
        }
        UnlockSorting();
      }
    ClearSortedColumns();
  }
}

void TqzTreeList::ColumnSortChanged(TqzTreeListColumn* Column) {
  if (IsMultiSort()) GetFirstSortedColumn();
  inherited::ColumnSortChanged(Column);
  if (IsAutoSort() && !IsSortingLocked()) SortNodes(-1, Column->GetIndex(), Column->Sorted() == csDown);
}

bool TqzTreeList::FindSelected(const TqzTreeListNode* Node, int& Index) const {
  int lo = 0, hi = GetSelectedCount() - 1;
  const std::less<const TqzTreeListNode*> less;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const TqzTreeListNode* at = GetSelectedItem(mid);
    if (at == Node) {
      Index = mid;
      return true;
    }
    if (less(at, Node))
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  Index = lo;
  return false;
}

// ---------------------------------------------------------------------------
// Answers of the published tree list
// ---------------------------------------------------------------------------

void TqzTreeList::InitEditor(TqzInplaceEdit* Editor) {
  inherited::InitEditor(Editor);
  auto* mask = dynamic_cast<TqzInplaceMaskEdit*>(Editor);
  auto* column = dynamic_cast<TqzTreeListMaskColumn*>(GetColumn(GetFocusedAbsoluteColumn()));
  if (mask && column) {
    mask->SetEditMask(column->EditMask());
    mask->SetIgnoreMaskBlank(column->IgnoreMaskBlank());
  }
}

void TqzTreeList::GetPreviewText(const TqzTreeListNode* Node, String& Text) {
  inherited::GetPreviewText(Node, Text);
  if (fOnGetPreviewText) fOnGetPreviewText(this, const_cast<TqzTreeListNode*>(Node), Text);
}

int TqzTreeList::GetIndicatorKind(const TqzTreeListNode* Node, bool Selected) {
  if (Node != FocusedNode()) return Selected ? 4 : 0;
  return Selected && HasOption(aoMultiSelect) ? 5 : 1;
}

int TqzTreeList::GetRowLineCount(TqzTreeListNode* Node, int& LineHeight) {
  int count = inherited::GetRowLineCount(Node, LineHeight);
  if (fOnGetRowLineCount) fOnGetRowLineCount(this, Node, count);
  return count;
}

int TqzTreeList::GetPreviewLineCount(const TqzTreeListNode* Node) {
  int count = inherited::GetPreviewLineCount(Node);
  if (fOnGetPreviewLineCount) fOnGetPreviewLineCount(this, const_cast<TqzTreeListNode*>(Node), count);
  return count;
}

void TqzTreeList::GetFooterCellText(const TqzTreeListNode* Node, int Column, int Level, String& Text) {
  Text.clear();
  if (fOnGetFooterCellText) fOnGetFooterCellText(this, const_cast<TqzTreeListNode*>(Node), GetColumn(Column), Level, Text);
}

bool TqzTreeList::IsExistRowFooterCell(const TqzTreeListNode* Node, int Column, int Level) {
  bool exist = false;
  if (fOnIsExistRowFooterCell)
    fOnIsExistRowFooterCell(this, const_cast<TqzTreeListNode*>(Node), GetColumn(Column), Level, exist);
  return exist;
}

bool TqzTreeList::IsLevelFooter(int Level) {
  bool exist = false;
  if (fOnIsLevelFooter) fOnIsLevelFooter(this, Level, exist);
  return exist;
}

void TqzTreeList::DoBandClick(int VisibleBand) {
  if (fOnBandClick) fOnBandClick(this, Bands()->GetVisibleItem(VisibleBand));
}

void TqzTreeList::DoBandButtonClick() {
  if (fOnBandButtonClick) fOnBandButtonClick(this);
}

void TqzTreeList::DoHeaderButtonClick() {
  if (fOnHeaderButtonClick) fOnHeaderButtonClick(this);
}

// ---------------------------------------------------------------------------
// Edit style, mask column
// ---------------------------------------------------------------------------

TqzEditButtonViewStyle qzTLButtonStyle(TqzLookAndFeel LookAndFeel) {
  switch (LookAndFeel) {
    case lfFlat:
      return btsFlat;
    case lfUltraFlat:
      return btsHotFlat;
    default:
      return bts3D;
  }
}

TqzTreeListEditStyle::TqzTreeListEditStyle(TqzInplaceEdit* Editor, TCustomqzTreeList* TreeList)
    : TqzEditStyle(Editor, StaticClass()), fTreeList(TreeList) {}

TqzEditBorderStyle TqzTreeListEditStyle::GetDefaultBorderStyle() const {
  return fTreeList && fTreeList->ShowGrid() ? xbsNone : xbsSingle;
}

TqzEditButtonViewStyle TqzTreeListEditStyle::GetDefaultButtonStyle() const {
  return qzTLButtonStyle(fTreeList ? fTreeList->LookAndFeel() : lfStandard);
}

TqzEditStyle* TCustomqzTreeList::CreateEditStyle(TqzInplaceEdit* Editor) {
  return new TqzTreeListEditStyle(Editor, this);
}

void TqzTreeListMaskColumn::RestoreDefaults() {
  inherited::RestoreDefaults();
  fEditMask.clear();
}

void TqzTreeListMaskColumn::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TqzTreeListMaskColumn*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  TCustomqzTreeListControl* control = TreeList();
  if (control) control->BeginUpdate();
  try {
    inherited::Assign(Source);
    fEditMask = src->fEditMask;
  } catch (...) {
    if (control) control->EndUpdate();
    throw;
  }
  if (control) control->EndUpdate();
}

void TqzTreeList::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineBinaryProperty("Data", [this](TStream* s) { LoadFromStream(s); },
                              [this](TStream* s) { SaveToStream(s); }, GetCount() > 0);
}

void TqzTreeList::SaveToStream(TStream* Stream) {
  WriteInt(Stream, -1);
  WriteInt(Stream, GetCount());
  // Tree order without recursion: a node, then its children.
  std::vector<TqzTreeListNode*> stack;
  for (int i = GetCount() - 1; i >= 0; --i) stack.push_back(GetItem(i));
  while (!stack.empty()) {
    TqzTreeListNode* node = stack.back();
    stack.pop_back();
    auto* text = dynamic_cast<TqzTreeListTextNode*>(node);
    if (!text) throw EInvalidCast("Invalid class typecast");
    TStringList* strings = text->Strings();
    WriteInt(Stream, kNodeHeaderSize);
    WriteInt(Stream, text->ImageIndex);
    WriteInt(Stream, text->SelectedIndex);
    WriteInt(Stream, text->StateIndex);
    WriteInt(Stream, node->Data());
    WriteInt(Stream, node->GetCount());
    WriteInt(Stream, strings->Count());
    for (int i = 0; i < strings->Count(); ++i) {
      const String& s = strings->Strings(i);
      WriteInt(Stream, static_cast<Integer>(s.size()));
      if (!s.empty()) Stream->WriteBuffer(s.data(), static_cast<Int64>(s.size()));
    }
    for (int i = node->GetCount() - 1; i >= 0; --i) stack.push_back(node->GetItem(i));
  }
}

void TqzTreeList::LoadFromStream(TStream* Stream) {
  // Everything is read and checked first: a refused stream leaves the nodes.
  const std::vector<TReadNode> nodes = ReadNodeData(Stream);
  BeginUpdate();
  try {
    ClearNodes();
    // The parents whose children are still being added, with the number left.
    std::vector<std::pair<TqzTreeListNode*, Integer>> open;
    for (const TReadNode& r : nodes) {
      while (!open.empty() && open.back().second == 0) open.pop_back();
      TqzTreeListNode* node;
      if (open.empty()) {
        node = Add();
      } else {
        --open.back().second;
        node = open.back().first->AddChild();
      }
      SetImageIndex(node, r.ImageIndex);
      SetSelectedIndex(node, r.SelectedIndex);
      SetStateIndex(node, r.StateIndex);
      node->SetData(r.Data);
      for (size_t i = 0; i < r.Strings.size(); ++i) SetNodeString(node, static_cast<int>(i), r.Strings[i]);
      if (r.ChildCount > 0) open.emplace_back(node, r.ChildCount);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}
