// The published tree list: its node data stream written and read back, on its
// own and as the "Data" of a form, the older form of the stream, and damaged
// streams (every prefix, byte mutations, impossible counts, deep nesting),
// which are refused with EReadError and leave the nodes as they were.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"

namespace {

// Appends little-endian integers and strings to a byte block.
struct TBytesWriter {
  TBytes bytes;
  TBytesWriter& Int(Integer v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<Byte>(u >> (8 * i)));
    return *this;
  }
  TBytesWriter& Byte1(int v) {
    bytes.push_back(static_cast<Byte>(v));
    return *this;
  }
  TBytesWriter& Text(const String& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // A node header of the given size (the integers beyond the six are zero).
  TBytesWriter& Header(Integer image, Integer selected, Integer state, Integer data, Integer children,
                       Integer strings, Integer size = 24) {
    Int(size).Int(image).Int(selected).Int(state).Int(data).Int(children).Int(strings);
    for (Integer i = 24; i < size; i += 4) Int(0);
    return *this;
  }
};

TBytes Save(TqzTreeList& list) {
  TBytesStream stream;
  list.SaveToStream(&stream);
  return stream.Bytes();
}

void Load(TqzTreeList& list, const TBytes& bytes) {
  TReadOnlyMemoryStream stream(bytes);
  list.LoadFromStream(&stream);
}

TqzTreeListTextNode* Text(TqzTreeListNode* node) { return dynamic_cast<TqzTreeListTextNode*>(node); }

// One line per node in tree order: level, indexes, Data and strings.
String Describe(TqzTreeList& list) {
  String out;
  for (TqzTreeListNode* n = list.GetFirstNode(); n; n = n->GetNext()) {
    TqzTreeListTextNode* t = Text(n);
    out += IntToStr(n->GetLevel()) + ":" + IntToStr(t->ImageIndex) + "," + IntToStr(t->SelectedIndex) + "," +
           IntToStr(t->StateIndex) + "," + IntToStr(n->Data());
    for (int i = 0; i < t->Strings()->Count(); ++i) out += "|" + t->Strings()->Strings(i);
    out += "\n";
  }
  return out;
}

// Two top-level nodes, the first with two children and a grandchild; strings
// with umlauts, empty ones, and Data at both ends of its 32 bits.
void Fill(TqzTreeList& list) {
  TqzTreeListNode* a = list.Add();
  list.SetNodeString(a, 0, "Kunden");
  list.SetNodeString(a, 2, "Größe");
  list.SetImageIndex(a, 3);
  list.SetSelectedIndex(a, 4);
  list.SetStateIndex(a, 5);
  a->SetData(INT_MIN);
  TqzTreeListNode* a1 = a->AddChild();
  list.SetNodeString(a1, 0, "Müller");
  a1->SetData(INT_MAX);
  TqzTreeListNode* a11 = a1->AddChild();
  list.SetNodeString(a11, 1, "tief");
  a11->SetData(-1);
  a->AddChild();
  TqzTreeListNode* b = list.Add();
  list.SetNodeString(b, 0, String(300, 'x'));
}

const char* kFilled =
    "0:3,4,5,-2147483648|Kunden||Größe\n"
    "1:0,-1,-1,2147483647|Müller\n"
    "2:0,-1,-1,-1||tief\n"
    "1:0,-1,-1,0\n";

class PublishedTreeList : public ::testing::Test {
 protected:
  TqzTreeList list{nullptr};
};

TEST_F(PublishedTreeList, NodeDataIsWrittenAndReadBackIdentical) {
  Fill(list);
  const TBytes bytes = Save(list);
  ASSERT_GE(bytes.size(), 8u);
  TBytesWriter head;
  head.Int(-1).Int(2);
  EXPECT_TRUE(std::equal(head.bytes.begin(), head.bytes.end(), bytes.begin())) << "version mark, then two nodes";

  TqzTreeList copy(nullptr);
  copy.Add();  // reading first clears the nodes
  Load(copy, bytes);
  EXPECT_EQ(Describe(copy), Describe(list));
  EXPECT_EQ(Describe(copy).substr(0, std::strlen(kFilled)), kFilled);
  EXPECT_EQ(Save(copy), bytes);
}

TEST_F(PublishedTreeList, TheOlderFormHasNoVersionMarkAndByteLengths) {
  TBytesWriter old;
  old.Int(1).Header(7, 8, 9, 42, 1, 2).Byte1(3).Text("abc").Byte1(0);
  old.Header(1, 1, 1, 0, 0, 1).Byte1(4).Text("Kind");
  Load(list, old.bytes);
  EXPECT_EQ(Describe(list), "0:7,8,9,42|abc|\n1:1,1,1,0|Kind\n");
}

TEST_F(PublishedTreeList, ALongerHeaderIsReadForItsFirstSixIntegers) {
  TBytesWriter w;
  w.Int(-1).Int(1).Header(2, 3, 4, 5, 0, 1, 32).Int(2).Text("ok");
  Load(list, w.bytes);
  EXPECT_EQ(Describe(list), "0:2,3,4,5|ok\n");
}

TEST_F(PublishedTreeList, EveryPrefixOfAStreamIsRefusedAndLeavesTheNodes) {
  Fill(list);
  const TBytes bytes = Save(list);
  TqzTreeList target(nullptr);
  target.SetNodeString(target.Add(), 0, "vorher");
  const String before = Describe(target);
  for (size_t n = 0; n < bytes.size(); ++n) {
    const TBytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(Load(target, prefix), EReadError) << n << " bytes";
    ASSERT_EQ(Describe(target), before) << n << " bytes";
  }
  Load(target, bytes);
  EXPECT_EQ(Describe(target), Describe(list));
}

TEST_F(PublishedTreeList, MutatedStreamsAreReadOrRefusedNeverHalfRead) {
  Fill(list);
  const TBytes bytes = Save(list);
  TqzTreeList target(nullptr);
  int refused = 0, read = 0;
  for (size_t at = 0; at < bytes.size(); ++at) {
    for (int value : {0x00, 0x01, 0x17, 0x7F, 0x80, 0xFF}) {
      TBytes mutated = bytes;
      if (mutated[at] == value) continue;
      mutated[at] = static_cast<Byte>(value);
      target.ClearNodes();
      target.SetNodeString(target.Add(), 0, "vorher");
      try {
        Load(target, mutated);
        ++read;
      } catch (const EReadError&) {
        ++refused;
        ASSERT_EQ(Describe(target), "0:0,-1,-1,0|vorher\n") << "byte " << at << " = " << value;
      }
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(read, 0);
}

TEST_F(PublishedTreeList, ImpossibleCountsAndSizesAreRefusedBeforeAllocating) {
  struct Case {
    const char* what;
    TBytes bytes;
  };
  auto w = [] { return TBytesWriter(); };
  const std::vector<Case> cases = {
      {"node count beyond the bytes", w().Int(-1).Int(INT_MAX).bytes},
      {"negative node count", w().Int(-1).Int(-5).bytes},
      {"older form, node count beyond the bytes", w().Int(0x7FFFFFF0).bytes},
      {"header below 24 bytes", w().Int(-1).Int(1).Int(20).Int(0).Int(0).Int(0).Int(0).Int(0).bytes},
      {"child count beyond the bytes", w().Int(-1).Int(1).Header(0, 0, 0, 0, 100000000, 0).bytes},
      {"negative child count", w().Int(-1).Int(1).Header(0, 0, 0, 0, -1, 0).bytes},
      {"string count beyond the bytes", w().Int(-1).Int(1).Header(0, 0, 0, 0, 0, INT_MAX).bytes},
      {"negative string count", w().Int(-1).Int(1).Header(0, 0, 0, 0, 0, -3).bytes},
      {"string length beyond the bytes", w().Int(-1).Int(1).Header(0, 0, 0, 0, 0, 1).Int(INT_MAX).Text("ab").bytes},
      {"negative string length", w().Int(-1).Int(1).Header(0, 0, 0, 0, 0, 1).Int(-2).Text("ab").bytes},
  };
  for (const Case& c : cases) {
    list.ClearNodes();
    list.Add();
    EXPECT_THROW(Load(list, c.bytes), EReadError) << c.what;
    EXPECT_EQ(list.GetAbsoluteCount(), 1) << c.what;
  }
  // A header that claims more bytes than are left.
  TBytesWriter big;
  big.Int(-1).Int(1).Int(1 << 30).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);
  EXPECT_THROW(Load(list, big.bytes), EReadError);
}

TEST_F(PublishedTreeList, NestingIsCapped) {
  auto chain = [](int depth) {
    TBytesWriter w;
    w.Int(-1).Int(1);
    for (int level = 0; level < depth; ++level) w.Header(0, -1, -1, level, level + 1 < depth ? 1 : 0, 0);
    return w.bytes;
  };
  Load(list, chain(TqzTreeList::MaxNodeDataDepth));
  EXPECT_EQ(list.GetAbsoluteCount() > 0, true);
  TqzTreeListNode* deepest = list.GetFirstNode();
  while (deepest->GetCount() > 0) deepest = deepest->GetItem(0);
  EXPECT_EQ(deepest->GetLevel(), TqzTreeList::MaxNodeDataDepth - 1);

  list.ClearNodes();
  list.Add();
  EXPECT_THROW(Load(list, chain(TqzTreeList::MaxNodeDataDepth + 1)), EReadError);
  EXPECT_EQ(list.GetAbsoluteCount(), 1);
}

// A form that streams the components it owns, except those that a parent
// component streams (the columns go with their tree list); it keeps the nodes
// of its tree list as the list's "Data", and without top-level nodes there is none.
class TTreeListForm : public TForm {
  DECLARE_CLASS(TTreeListForm, TForm)
 public:
  explicit TTreeListForm(TComponent* AOwner) : TForm(AOwner) {}
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (Components(i)->Owner() == Root && !Components(i)->GetParentComponent()) Proc(Components(i));
  }
};
IMPLEMENT_CLASS(TTreeListForm)

TBytes StreamForm(TForm& form) {
  TBytesStream stream;
  stream.WriteComponent(&form);
  return stream.Bytes();
}

bool Contains(const TBytes& bytes, const String& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

TEST(PublishedTreeListOnAForm, NodesTravelWithTheFormAsItsDataProperty) {
  RegisterClass(TqzTreeList::StaticClass());
  TTreeListForm form(nullptr);
  form.SetName("fmKunden");
  auto* list = new TqzTreeList(&form);
  list->SetName("tlKunden");
  list->SetParent(&form);
  TqzTreeListColumn* column = list->CreateColumnEx(TqzTreeListColumn::StaticClass(), &form);
  column->SetName("colName");
  column->SetCaption("Name");
  EXPECT_FALSE(Contains(StreamForm(form), "Data")) << "no top-level nodes, no Data";

  Fill(*list);
  const TBytes bytes = StreamForm(form);
  EXPECT_TRUE(Contains(bytes, "Data"));

  TTreeListForm loaded(nullptr);
  TReadOnlyMemoryStream stream(bytes);
  stream.ReadComponent(&loaded);
  auto* copy = dynamic_cast<TqzTreeList*>(loaded.FindComponent("tlKunden"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Describe(*copy), Describe(*list));
  ASSERT_EQ(copy->GetColumnCount(), 1) << "the column is read as the list's child";
  EXPECT_EQ(copy->GetColumn(0)->Name(), "colName");
  UnRegisterClass(TqzTreeList::StaticClass());
}

}  // namespace
