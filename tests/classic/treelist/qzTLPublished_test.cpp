// The published tree list: its node data stream written and read back, on its
// own and as the "Data" of a form, the older form of the stream, and damaged
// streams (every prefix, byte mutations, impossible counts, deep nesting),
// which are refused with EReadError and leave the nodes as they were; text
// node values and their events, re-sorting, option rules, the edit style, the
// mask column, and the layout saved by the destructor.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include <filesystem>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/IniFiles.h"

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

  // Single-byte text of the older form becomes UTF-8.
  TBytesWriter latin;
  latin.Int(1).Header(0, -1, -1, 0, 0, 1).Byte1(5).Text("Gr\xF6\xDF" "e");
  Load(list, latin.bytes);
  EXPECT_EQ(Describe(list), "0:0,-1,-1,0|Größe\n");
}

TEST_F(PublishedTreeList, BinaryNodeValuesComeBackByteForByte) {
  // Picture and blob columns keep raw bytes in their node strings: the
  // current form reads them back unchanged, whatever they look like as text.
  const String values[] = {String("\x89PNG\r\n\x1A\n\x00\xFF\x80", 11), String("Gr\xF6\xDF" "e"),
                           String("\xC3", 1), String(256, '\xFF'), "Größe"};
  for (const String& value : values) {
    TqzTreeListNode* node = list.Add();
    list.SetNodeString(node, 0, value);
  }
  const TBytes bytes = Save(list);
  TqzTreeList copy(nullptr);
  Load(copy, bytes);
  ASSERT_EQ(copy.GetAbsoluteCount(), 5);
  for (int i = 0; i < 5; ++i) {
    String text;
    copy.GetNodeString(copy.GetAbsoluteNode(i), 0, text);
    EXPECT_EQ(text, values[i]) << i;
  }
  EXPECT_EQ(Save(copy), bytes);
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

// Counts what the tests look at: repaints of nodes and re-sorts.
class TCountingTreeList : public TqzTreeList {
 public:
  explicit TCountingTreeList(TComponent* AOwner) : TqzTreeList(AOwner) {}
  int invalidated = 0, sorts = 0;
  void InvalidateNode(TqzTreeListNode* Node, bool Full) override {
    ++invalidated;
    TqzTreeList::InvalidateNode(Node, Full);
  }
  void RefreshSorting() override {
    ++sorts;
    TqzTreeList::RefreshSorting();
  }
};

// A tree list whose nodes carry no values.
class TPlainNodeTreeList : public TqzTreeList {
 public:
  explicit TPlainNodeTreeList(TComponent* AOwner) : TqzTreeList(AOwner) {}
  TqzTreeListNode* CreateNode() override { return new TqzTreeListNode(this); }
};

TEST_F(PublishedTreeList, TextNodesStartWithImageZeroAndOtherNodesAreRefused) {
  TqzTreeListNode* node = list.Add();
  EXPECT_EQ(list.GetImageIndex(node), 0);
  EXPECT_EQ(list.GetSelectedIndex(node), -1);
  EXPECT_EQ(list.GetStateIndex(node), -1);

  TPlainNodeTreeList plain(nullptr);
  TqzTreeListNode* bare = plain.Add();
  String text;
  EXPECT_THROW(plain.GetImageIndex(bare), EInvalidCast);
  EXPECT_THROW(plain.SetStateIndex(bare, 2), EInvalidCast);
  EXPECT_THROW(plain.GetNodeString(bare, 0, text), EInvalidCast);
  EXPECT_THROW(plain.SetNodeString(bare, 0, "x"), EInvalidCast);
  EXPECT_THROW(plain.SetNodeVariant(bare, 0, Variant(1)), EInvalidCast);
  TBytesStream out;
  EXPECT_THROW(plain.SaveToStream(&out), EInvalidCast);
}

TEST_F(PublishedTreeList, AnIndexIsStoredOnlyWhenItDiffersFromTheEventsAnswer) {
  TCountingTreeList counted(nullptr);
  TqzTreeListNode* node = counted.Add();
  int answer = 7;
  counted.SetOnGetImageIndex(
      TTLGetImageEvent::Function([&](TObject*, TqzTreeListNode*, int& index) { index = answer; }, this));
  counted.invalidated = 0;
  counted.SetImageIndex(node, 7);
  EXPECT_EQ(Text(node)->ImageIndex, 0) << "the event already answers 7";
  EXPECT_EQ(counted.invalidated, 1) << "repainted all the same";
  counted.SetImageIndex(node, 3);
  EXPECT_EQ(Text(node)->ImageIndex, 3);
  EXPECT_EQ(counted.GetImageIndex(node), 7);
  EXPECT_EQ(counted.invalidated, 2);

  counted.SetOnGetSelectedIndex(
      TTLGetImageEvent::Function([](TObject*, TqzTreeListNode*, int& index) { index += 10; }, this));
  counted.SetSelectedIndex(node, 4);
  EXPECT_EQ(counted.GetSelectedIndex(node), 14);
}

TEST_F(PublishedTreeList, AStringBeyondTheListPadsWithEmptyStrings) {
  TqzTreeListNode* node = list.Add();
  list.SetNodeString(node, 0, "a");
  list.SetNodeString(node, 1, "b");
  list.SetNodeString(node, 5, "f");
  ASSERT_EQ(Text(node)->Strings()->Count(), 6);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(Text(node)->Strings()->Strings(i), "") << i;
  EXPECT_EQ(list.GetNodeVariant(node, 5), Variant("f"));
  String beyond = "x";
  list.GetNodeString(node, 9, beyond);
  EXPECT_EQ(beyond, "");
  list.SetNodeVariant(node, 1, Variant(42));
  EXPECT_EQ(Text(node)->Strings()->Strings(1), "42");
}

// Names in the first column, sorted up, re-sorted as they change.
class AutoSorted : public ::testing::Test {
 protected:
  AutoSorted() {
    list.CreateColumn(TqzTreeListColumn::StaticClass())->SetName("colName");
    list.SetOptions(list.Options() + TqzTreeListOptions{aoAutoSort});
    list.SetOptionsEx(list.OptionsEx() + TqzTreeListOptionsEx{aoAutoSortRefresh});
    list.GetColumn(0)->SetSorted(csUp);
  }
  String Order() {
    String out;
    for (int i = 0; i < list.GetCount(); ++i) {
      String s;
      list.GetNodeString(list.GetItem(i), 0, s);
      out += s + " ";
    }
    return out;
  }
  TCountingTreeList list{nullptr};
};

TEST_F(AutoSorted, AddingTenNodesUnderALockSortsOnceWhenTheLockEnds) {
  list.sorts = 0;
  list.BeginUpdate();
  const char* names[] = {"j", "c", "h", "a", "e", "i", "b", "g", "d", "f"};
  for (const char* n : names) list.SetNodeString(list.Add(), 0, n);
  EXPECT_EQ(list.sorts, 0);
  EXPECT_TRUE(list.SortPending());
  list.EndUpdate();
  EXPECT_EQ(list.sorts, 1);
  EXPECT_FALSE(list.SortPending());
  EXPECT_EQ(Order(), "a b c d e f g h i j ");

  // Without a lock a changed string re-sorts at once.
  list.SetNodeString(list.GetItem(0), 0, "z");
  EXPECT_EQ(Order(), "b c d e f g h i j z ");
  list.GetColumn(0)->SetSorted(csDown);
  EXPECT_EQ(Order(), "z j i h g f e d c b ");
}

TEST_F(AutoSorted, CaseInsensitiveSortingComparesUpperCase) {
  for (const char* n : {"b", "A", "c", "B"}) list.SetNodeString(list.Add(), 0, n);
  EXPECT_EQ(Order().substr(0, 2), "A ");
  EXPECT_EQ(Order().substr(6), "c ");
  list.SetOptions(list.Options() + TqzTreeListOptions{aoCaseInsensitive});
  list.SetNodeString(list.GetItem(3), 0, "a");
  EXPECT_EQ(AnsiUpperCase(Order()), "A A B B ") << Order();
  Variant v;
  list.GetNodeSortValue(list.GetItem(1), 0, v);
  EXPECT_EQ(v, Variant("A"));
}

TEST_F(PublishedTreeList, RowSelectAndInvertSelectExcludeEachOther) {
  list.SetOptionsEx(list.OptionsEx() + TqzTreeListOptionsEx{aoInvertSelect});
  EXPECT_FALSE(list.Options().Contains(aoRowSelect));
  EXPECT_TRUE(list.OptionsEx().Contains(aoInvertSelect));
  list.SetOptions(list.Options() + TqzTreeListOptions{aoRowSelect});
  EXPECT_TRUE(list.Options().Contains(aoRowSelect));
  EXPECT_FALSE(list.OptionsEx().Contains(aoInvertSelect));
}

TEST_F(PublishedTreeList, ShowRootReadsTrueInTheOutlookStyle) {
  list.SetShowRoot(false);
  EXPECT_FALSE(list.ShowRoot());
  list.SetPaintStyle(psOutlook);
  EXPECT_TRUE(list.ShowRoot());
  list.SetCustomizingRowCount(1);
  EXPECT_EQ(list.CustomizingRowCount(), 2);
}

TEST_F(PublishedTreeList, PublishedValuesOutOfRangeAreBroughtBack) {
  EXPECT_TRUE(list.AutoExpandOnSearch());
  list.SetIndentDesc(-5);
  EXPECT_EQ(list.IndentDesc(), 0);
  list.SetFixedBandLineWidth(0);
  EXPECT_EQ(list.FixedBandLineWidth(), 1);
  list.SetRowSeparatorLineWidth(-3);
  EXPECT_EQ(list.RowSeparatorLineWidth(), 1);
  list.SetMaxRowLineCount(-7);
  EXPECT_EQ(list.MaxRowLineCount(), -1);
}

TEST_F(PublishedTreeList, IndicatorKindsAndTheSelectionSearch) {
  TqzTreeListNode* a = list.Add();
  TqzTreeListNode* b = list.Add();
  list.FocusNode(a);
  struct Case {
    TqzTreeListNode* node;
    bool selected, multi;
    int kind;
  };
  for (const Case& c : {Case{b, false, false, 0}, Case{b, true, false, 4}, Case{a, false, true, 1},
                        Case{a, true, false, 1}, Case{a, true, true, 5}}) {
    list.SetOptions(c.multi ? list.Options() + TqzTreeListOptions{aoMultiSelect}
                            : list.Options() - TqzTreeListOptions{aoMultiSelect});
    EXPECT_EQ(list.GetIndicatorKind(c.node, c.selected), c.kind) << c.selected << c.multi;
  }
  list.SetOptions(list.Options() + TqzTreeListOptions{aoMultiSelect});
  std::vector<TqzTreeListNode*> nodes;
  for (int i = 0; i < 6; ++i) nodes.push_back(list.Add());
  for (int i : {4, 1, 3}) list.SelectNode(nodes[static_cast<size_t>(i)], true);
  for (int i = 0; i < list.GetSelectedCount(); ++i) {
    int at = -1;
    EXPECT_TRUE(list.FindSelected(list.GetSelectedItem(i), at));
    EXPECT_EQ(at, i);
  }
  int at = -1;
  EXPECT_FALSE(list.FindSelected(nodes[0], at));
  EXPECT_GE(at, 0);
  EXPECT_LE(at, list.GetSelectedCount());
  if (at > 0) {
    EXPECT_LT(list.GetSelectedItem(at - 1), nodes[0]);
  }
  if (at < list.GetSelectedCount()) {
    EXPECT_GT(list.GetSelectedItem(at), nodes[0]);
  }
}

TEST_F(PublishedTreeList, SelectingAsksTheEventAndDeletingFreesTheSelectedNodes) {
  // Across levels, so that a selected node's child may be selected too.
  list.SetOptions(list.Options() + TqzTreeListOptions{aoMultiSelect, aoExtMultiSelect});
  TqzTreeListNode* a = list.Add();
  TqzTreeListNode* b = list.Add();
  TqzTreeListNode* c = list.Add();
  TqzTreeListNode* a1 = a->AddChild();
  list.SetOnCanNodeSelected(
      TTLNodeAllowEvent::Function([&](TObject*, TqzTreeListNode* n, bool& allow) { allow = n != b; }, this));
  for (TqzTreeListNode* n : {a, b, c, a1}) list.SelectNode(n, true);
  EXPECT_EQ(list.GetSelectedCount(), 3) << "b is refused";
  EXPECT_FALSE(list.IsNodeSelected(b));
  list.DeleteSelection();
  EXPECT_EQ(list.GetSelectedCount(), 0);
  ASSERT_EQ(list.GetAbsoluteCount(), 1);
  EXPECT_EQ(list.GetFirstNode(), b);
}

TEST_F(PublishedTreeList, EditorsTakeTheirStyleFromTheTreeList) {
  TqzTreeListColumn* column = list.CreateColumn(TqzTreeListColumn::StaticClass());
  EXPECT_EQ(column->GetEditorClass(), TqzInplaceTreeListTextEdit::StaticClass());
  auto* editor = static_cast<TqzInplaceEdit*>(column->GetEditorClass()->Create(&list));
  auto* style = dynamic_cast<TqzTreeListEditStyle*>(editor->Style());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->TreeList(), &list);
  struct Case {
    bool grid;
    TqzLookAndFeel look;
    TqzEditBorderStyle border;
    TqzEditButtonViewStyle button;
  };
  for (const Case& c : {Case{false, lfStandard, xbsSingle, bts3D}, Case{true, lfFlat, xbsNone, btsFlat},
                        Case{false, lfUltraFlat, xbsSingle, btsHotFlat}}) {
    list.SetShowGrid(c.grid);
    list.SetLookAndFeel(c.look);
    EXPECT_EQ(list.ScrollBarStyle(), c.look == lfUltraFlat ? 2 : 0);
    EXPECT_EQ(style->BorderStyle(), c.border) << c.look;
    EXPECT_EQ(style->ButtonStyle(), c.button) << c.look;
    EXPECT_EQ(style->BorderColor(), clWindowFrame);
    EXPECT_EQ(style->Edges(), qzAllEdges);
    EXPECT_FALSE(style->HotTrack());
    EXPECT_FALSE(style->Shadow());
    EXPECT_EQ(style->ButtonTransparence(), ebtNone);
  }
  style->SetBorderStyle(xbsThick);
  EXPECT_EQ(style->BorderStyle(), xbsThick) << "an assigned value is the editor's own";
  delete editor;
}

TEST_F(PublishedTreeList, AMaskColumnCopiesItsMaskButNotIgnoreMaskBlank) {
  auto* a = static_cast<TqzTreeListMaskColumn*>(list.CreateColumn(TqzTreeListMaskColumn::StaticClass()));
  auto* b = static_cast<TqzTreeListMaskColumn*>(list.CreateColumn(TqzTreeListMaskColumn::StaticClass()));
  EXPECT_EQ(a->GetEditorClass(), TqzInplaceTreeListMaskEdit::StaticClass());
  a->SetEditMask("00.00.0000;1;_");
  a->SetIgnoreMaskBlank(true);
  a->SetCaption("Datum");
  b->Assign(a);
  EXPECT_EQ(b->EditMask(), "00.00.0000;1;_");
  EXPECT_FALSE(b->IgnoreMaskBlank());
  EXPECT_EQ(b->Caption(), "Datum");
  b->RestoreDefaults();
  EXPECT_EQ(b->EditMask(), "");
}

// The destructor saves the stored layout once, first, while the overrides of
// the class being destroyed still answer: the published tree list's, or those
// of a descendant that starts its own destructor the same way.
class TMarkingTreeList : public TqzTreeList {
 public:
  explicit TMarkingTreeList(TComponent* AOwner) : TqzTreeList(AOwner) {}
  ~TMarkingTreeList() override { BeginDestroy(); }
  void SaveControlLayout(TqzRegIniWrapper* Storage, const String& Key) override {
    TqzTreeList::SaveControlLayout(Storage, Key);
    Storage->WriteInteger(Key, "Marked", Storage->ReadInteger(Key, "Marked", 0) + 1);
  }
};

TEST(PublishedTreeListLayout, TheDestructorSavesTheLayoutThroughTheOverrides) {
  const String file = (std::filesystem::temp_directory_path() / "qztl_published_layout.ini").string();
  std::filesystem::remove(file);
  auto stored = [&file](TqzTreeList& list, const String& name) {
    list.SetName(name);
    list.SetIniSectionName(name);
    list.SetIniFileName(file);
    list.SetShowGrid(true);
    list.SetOptions(list.Options() + TqzTreeListOptions{aoStoreToIniFile});
  };
  {
    TqzTreeList plain(nullptr);
    stored(plain, "tlPlain");
    TMarkingTreeList marking(nullptr);
    stored(marking, "tlMarked");
  }
  TMemIniFile ini(file);
  TqzRegIniWrapper storage;
  storage.SetRegIniObject(&ini);
  EXPECT_TRUE(storage.ReadBool("\\tlPlain", "ShowGrid", false));
  EXPECT_TRUE(storage.ReadBool("\\tlMarked", "ShowGrid", false));
  EXPECT_EQ(storage.ReadInteger("\\tlMarked", "Marked", 0), 1) << "saved once, by the descendant's override";
  std::filesystem::remove(file);
}

TEST(TreeListUnit, TheStartUpPutsTheTenCursorsIntoTheScreensTable) {
  struct Case {
    int id;
    DWORD x, y;
  };
  for (const Case& c : {Case{-1124, 0, 0}, Case{-1131, 15, 15}, Case{-1132, 15, 15}, Case{-1133, 15, 15},
                        Case{-1134, 15, 15}, Case{-1135, 15, 15}, Case{-1136, 15, 15}, Case{-1137, 15, 15},
                        Case{-1138, 0, 0}, Case{-1139, 0, 0}}) {
    HCURSOR cursor = Screen->Cursors(c.id);
    ASSERT_NE(cursor, Screen->Cursors(crDefault)) << c.id;
    TIconInfo info;
    ASSERT_TRUE(GetIconInfo(cursor, info)) << c.id << " is a drawn cursor";
    EXPECT_EQ(info.xHotspot, c.x) << c.id;
    EXPECT_EQ(info.yHotspot, c.y) << c.id;
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
  }
  EXPECT_NE(GetClass("TqzTreeListMaskColumn"), nullptr);
}

}  // namespace
