// The published tree list: its text nodes and the node data stream that a
// form keeps as its "Data" property.
//
// Node data stream (little-endian 32-bit integers): the version mark -1, the
// number of top-level nodes, then each node as its header size, the header
// (image index, selected-image index, state-image index, Data, the number of
// children, the number of strings), each string as its byte length and bytes,
// and its children the same way. The older form has no version mark and
// 1-byte string lengths.
#include <algorithm>
#include <cstring>

#include "classic/treelist/qzTL.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzTreeList)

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

TqzTreeList::TqzTreeList(TComponent* AOwner) : TCustomqzTreeListControl(AOwner) {}

TqzTreeList::~TqzTreeList() {
  // Saves the stored layout while this class's overrides still answer.
  BeginDestroy();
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
