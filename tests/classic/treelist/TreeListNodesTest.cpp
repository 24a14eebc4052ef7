// Node tree of the tree list: adding, inserting, moving, deleting, expanding
// and collapsing, the flat index of visible rows, sorting and the comparison
// routines.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "classic/treelist/qzTL.h"
#include "platform/rtl/StrTables.h"

namespace {

// Sorts by the node's strings, as the published tree list does.
class TTextSortedList : public TCustomqzTreeListControl {
 public:
  using TCustomqzTreeListControl::TCustomqzTreeListControl;
  void GetNodeSortValue(TqzTreeListNode* Node, int Column, Variant& Value) override {
    Value = Node->GetString(Column);
  }
};

// Nodes are named by their text in column 0; Rows() lists the visible rows.
class NodeTree : public ::testing::Test {
 public:
  NodeTree() : tl(new TTextSortedList(nullptr)) {}
  ~NodeTree() override { delete tl; }

  TqzTreeListNode* Top(const String& name) {
    TqzTreeListNode* n = tl->Add();
    n->SetString(0, name);
    return n;
  }
  TqzTreeListNode* Child(TqzTreeListNode* parent, const String& name) {
    TqzTreeListNode* n = parent->AddChild();
    n->SetString(0, name);
    return n;
  }
  String Rows() {
    String s;
    for (int r = 0; r < tl->GetAbsoluteCount(); ++r) {
      if (!s.empty()) s += " ";
      s += tl->GetAbsoluteNode(r)->GetString(0);
    }
    return s;
  }
  String Tree() {  // every node in depth-first order, "(" for expanded children
    String s;
    for (TqzTreeListNode* n = tl->GetFirstNode(); n; n = n->GetNext()) {
      if (!s.empty()) s += " ";
      s += String(static_cast<size_t>(n->GetLevel()), '.') + n->GetString(0);
    }
    return s;
  }
  // a (a1 a2 (a21)) b c
  void Build() {
    a = Top("a");
    a1 = Child(a, "a1");
    a2 = Child(a, "a2");
    a21 = Child(a2, "a21");
    b = Top("b");
    c = Top("c");
  }

  TCustomqzTreeListControl* tl;
  TqzTreeListNode *a = nullptr, *a1 = nullptr, *a2 = nullptr, *a21 = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(NodeTree, CreatingANodeWithoutOwnerRaises) {
  try {
    TqzTreeListNode node(nullptr);
    FAIL() << "no exception";
  } catch (const EInvalidqzTreeListOperation& e) {
    EXPECT_EQ(e.Message(), "Invalid Owner TqzTreeListNode");
  }
}

namespace {

class GermanTreeListTexts : public TStringLocalizer {
 public:
  String LocalizeStr(int Ident, const String& Text) override {
    return Ident == qzTL_InvalidOwner ? String("Knoten ohne Besitzer") : Text;
  }
};

}  // namespace

TEST(TreeListStrings, TheTableReadsByIdAndPassesTheLocalizer) {
  struct Case { int id; const char* text; };
  for (Case c : {Case{38800, ""}, Case{qzTL_InvalidOwner, "Invalid Owner TqzTreeListNode"},
                 Case{qzTL_ColumnNotFound, "%s: Column by Field ''%s'' not found"},
                 Case{qzTL_DuplicateGroupName, "Invalidate group name: duplicate!"}, Case{38814, ""}})
    EXPECT_EQ(qzTLLoadStr(c.id), c.text) << c.id;
  EXPECT_EQ(LoadStr(qzTL_Confirm), "Confirm");  // registered with the platform's tables

  GermanTreeListTexts german;
  TStringLocalizer* previous = SetStringLocalizer(&german);
  try {
    TqzTreeListNode node(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidqzTreeListOperation& e) {
    EXPECT_EQ(e.Message(), "Knoten ohne Besitzer");
  }
  EXPECT_EQ(qzTLLoadStr(qzTL_Confirm), "Confirm");
  SetStringLocalizer(previous);
  EXPECT_EQ(qzTLLoadStr(qzTL_InvalidOwner), "Invalid Owner TqzTreeListNode");
}

TEST_F(NodeTree, ExpandingAndCollapsingChangeTheVisibleRows) {
  Build();
  struct Step {
    std::function<void()> action;
    const char* rows;
  } steps[] = {
      {[] {}, "a b c"},
      {[&] { a->SetExpanded(true); }, "a a1 a2 b c"},
      {[&] { a2->SetExpanded(true); }, "a a1 a2 a21 b c"},
      {[&] { a->SetExpanded(false); }, "a b c"},
      {[&] { a->SetExpanded(true); }, "a a1 a2 a21 b c"},  // a2 keeps its own expansion
      {[&] { b->SetExpanded(true); }, "a a1 a2 a21 b c"},  // no children: nothing happens
      {[&] { tl->FullExpand(); }, "a a1 a2 a21 b c"},
  };
  for (const auto& s : steps) {
    s.action();
    EXPECT_EQ(Rows(), s.rows);
  }
  EXPECT_FALSE(b->Expanded());
}

TEST_F(NodeTree, FlatIndexAnswersBuiltAndUnbuilt) {
  Build();
  a->SetExpanded(true);
  for (bool built : {true, false}) {
    if (built)
      tl->MakeListNodes();
    else
      tl->ClearListNodes();
    SCOPED_TRACE(built ? "index built" : "index dropped");
    EXPECT_EQ(tl->RowListsValid(), built);
    struct Case {
      TqzTreeListNode* node;
      int row;
    } cases[] = {{a, 0}, {a1, 1}, {a2, 2}, {a21, -1}, {b, 3}, {c, 4}, {nullptr, -1}};
    for (const auto& k : cases) {
      EXPECT_EQ(tl->GetNodeAbsoluteIndex(k.node), k.row);
      if (k.row >= 0) {
        EXPECT_EQ(tl->GetAbsoluteNode(k.row), k.node);
      }
    }
    EXPECT_EQ(tl->GetAbsoluteCount(), 5);
    EXPECT_EQ(tl->GetAbsoluteNode(5), nullptr);
    EXPECT_EQ(tl->GetAbsoluteNode(-1), nullptr);
    EXPECT_EQ(a2->GetNextVisible(), b);
    EXPECT_EQ(b->GetPrevVisible(), a2);
    EXPECT_EQ(tl->GetLastVisibleNode(), c);
  }
}

TEST_F(NodeTree, IncrementalIndexFollowsAddsAndDeletes) {
  Build();
  a->SetExpanded(true);
  tl->MakeListNodes();
  ASSERT_TRUE(tl->RowListsValid());
  Child(a, "a3");
  EXPECT_TRUE(tl->RowListsValid());
  EXPECT_EQ(Rows(), "a a1 a2 a3 b c");
  EXPECT_EQ(tl->GetNodeAbsoluteIndex(b), 4);
  TqzTreeListNode* x = tl->Insert(b);
  x->SetString(0, "x");
  EXPECT_EQ(Rows(), "a a1 a2 a3 x b c");
  delete a1;
  EXPECT_EQ(Rows(), "a a2 a3 x b c");
  EXPECT_EQ(tl->GetNodeAbsoluteIndex(c), 5);
  delete a;  // takes its subtree along
  EXPECT_EQ(Rows(), "x b c");
  EXPECT_EQ(tl->GetNodeAbsoluteIndex(c), 2);
}

TEST_F(NodeTree, MovingNodes) {
  struct Case {
    const char* what;
    std::function<void(NodeTree&)> move;
    const char* tree;
  } cases[] = {
      {"last sibling of c", [](NodeTree& t) { t.a1->MoveTo(t.c, amLastSibling); }, "a .a2 ..a21 b c a1"},
      {"first sibling of a21", [](NodeTree& t) { t.b->MoveTo(t.a21, amFirstSibling); }, "a .a1 .a2 ..b ..a21 c"},
      {"last child of b", [](NodeTree& t) { t.a->MoveTo(t.b, amLastChild); }, "b .a ..a1 ..a2 ...a21 c"},
      {"first child of a", [](NodeTree& t) { t.c->MoveTo(t.a, amFirstChild); }, "a .c .a1 .a2 ..a21 b"},
      {"before a2", [](NodeTree& t) { t.c->MoveTo(t.a2, amBefore); }, "a .a1 .c .a2 ..a21 b"},
      {"onto itself as sibling", [](NodeTree& t) { t.a->MoveTo(t.a, amLastSibling); }, "b c a .a1 .a2 ..a21"},
      {"onto itself as child", [](NodeTree& t) { t.a->MoveTo(t.a, amLastChild); }, "a .a1 .a2 ..a21 b c"},
      {"child onto itself as last sibling", [](NodeTree& t) { t.a1->MoveTo(t.a1, amLastSibling); },
       "a .a2 ..a21 .a1 b c"},
      {"child onto itself as first sibling", [](NodeTree& t) { t.a2->MoveTo(t.a2, amFirstSibling); },
       "a .a2 ..a21 .a1 b c"},
      {"only child onto itself", [](NodeTree& t) { t.a21->MoveTo(t.a21, amFirstSibling); },
       "a .a1 .a2 ..a21 b c"},
      {"onto itself before", [](NodeTree& t) { t.a->MoveTo(t.a, amBefore); }, "a .a1 .a2 ..a21 b c"},
      {"into its own subtree", [](NodeTree& t) { t.a->MoveTo(t.a21, amLastChild); }, "a .a1 .a2 ..a21 b c"},
      {"nowhere", [](NodeTree& t) { t.a->MoveTo(nullptr, amLastChild); }, "a .a1 .a2 ..a21 b c"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    tl->ClearNodes();
    Build();
    k.move(*this);
    EXPECT_EQ(Tree(), k.tree);
  }
}

TEST_F(NodeTree, MovingTheLastChildAwayCollapsesTheParent) {
  Build();
  a2->SetExpanded(true);
  a21->MoveTo(c, amLastSibling);
  EXPECT_FALSE(a2->HasChildren());
  EXPECT_FALSE(a2->Expanded());
  EXPECT_EQ(tl->FocusedNode(), a21);
}

TEST_F(NodeTree, DeletingTheFocusedNodeMovesTheFocusWithoutEvents) {
  Build();
  a->SetExpanded(true);
  int changes = 0;
  tl->SetOnChangeNode(TTLChangeNodeEvent::Function(
      [&](TObject*, TqzTreeListNode*, TqzTreeListNode*) { ++changes; }, &changes));
  tl->SetFocusedNodeColumn(a2, 0, false);
  changes = 0;
  delete a2;
  EXPECT_EQ(tl->FocusedNode(), a1);  // the previous sibling
  delete a1;
  EXPECT_EQ(tl->FocusedNode(), a);  // the parent
  EXPECT_FALSE(a->HasChildren());
  tl->SetFocusedNodeColumn(a, 0, false);
  changes = 0;
  delete a;
  EXPECT_EQ(tl->FocusedNode(), b);  // the very first node: the next row
  EXPECT_EQ(tl->TopVisibleNode(), b);
  EXPECT_EQ(changes, 0);
  tl->ClearNodes();
  EXPECT_EQ(tl->FocusedNode(), nullptr);
  EXPECT_EQ(tl->TopVisibleNode(), nullptr);
  EXPECT_EQ(tl->GetAbsoluteCount(), 0);
}

TEST_F(NodeTree, CollapsingMovesTheFocusOutOfTheSubtree) {
  Build();
  tl->FullExpand();
  tl->SetFocusedNodeColumn(a21, 0, false);
  a->SetExpanded(false);
  EXPECT_EQ(tl->FocusedNode(), a);
}

TEST_F(NodeTree, RefusedExpansionChangesNothing) {
  Build();
  tl->SetOnExpanding(TTLNodeAllowEvent::Function([](TObject*, TqzTreeListNode*, bool& allow) { allow = false; },
                                                &tl));
  a->SetExpanded(true);
  EXPECT_FALSE(a->Expanded());
  EXPECT_EQ(Rows(), "a b c");
}

TEST_F(NodeTree, WalksIgnoreExpansion) {
  Build();
  EXPECT_EQ(Tree(), "a .a1 .a2 ..a21 b c");
  EXPECT_EQ(a21->GetNext(), b);
  EXPECT_EQ(b->GetPrev(), a21);
  EXPECT_EQ(a1->GetPrev(), a);
  EXPECT_EQ(a1->GetPriorNode(), a);
  EXPECT_EQ(a2->GetPriorNode(), a1);
  EXPECT_TRUE(a21->HasAsAncestor(a));
  EXPECT_FALSE(a->HasAsAncestor(a21));
  EXPECT_EQ(a21->GetLevel(), 2);
  EXPECT_TRUE(c->IsLast());
  EXPECT_EQ(a->IndexOf(a2), 1);
  EXPECT_EQ(b->IndexOf(a2), -1);
  EXPECT_EQ(a->GetItem(2), nullptr);
}

TEST_F(NodeTree, PromotingChildrenMovesThemToTheTopLevel) {
  Build();
  a->SetExpanded(true);
  a->PromoteChildren();
  EXPECT_EQ(Tree(), "a b c a1 a2 .a21");
  EXPECT_FALSE(a->HasChildren());
  EXPECT_FALSE(a->Expanded());
  EXPECT_EQ(tl->FocusedNode(), a);
}

// The operations a grouping descendant uses change the tree without telling
// the row index node by node: the rows must follow the tree all the same.
TEST_F(NodeTree, RegroupingOperationsKeepTheRowsInStepWithTheTree) {
  struct Case {
    const char* what;
    std::function<void(NodeTree&)> change;
    const char* rows;
    int rowOfA1;
  } cases[] = {
      {"promoting children", [](NodeTree& t) { t.a->PromoteChildren(); }, "a b c a1 a2", 3},
      {"moving a top-level node under another", [](NodeTree& t) { t.c->MoveTopNodeUnder(t.a, 2); }, "a a1 a2 c b",
       1},
      {"adding a node to the top level", [](NodeTree& t) {
         TqzTreeListNode* n = t.tl->CreateNode();
         n->SetString(0, "n");
         n->AddToTopNodes();
       }, "a a1 a2 b c n", 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    tl->ClearNodes();
    Build();
    a->SetExpanded(true);
    b->SetHasChildren(true);
    b->SetExpanded(true);
    tl->MakeListNodes();
    ASSERT_TRUE(tl->RowListsValid());
    k.change(*this);
    EXPECT_EQ(Rows(), k.rows);
    EXPECT_EQ(tl->GetNodeAbsoluteIndex(a1), k.rowOfA1);
  }
}

TEST_F(NodeTree, HiddenNodesAreFreedWithTheTreeAndCanBeTakenBack) {
  int deleted = 0;
  auto* list = new TTextSortedList(nullptr);
  list->SetOnDeletion(TTLNodeEvent::Function([&deleted](TObject*, TqzTreeListNode*) { ++deleted; }, this));
  TqzTreeListNode* kept = list->CreateNode();
  TqzTreeListNode* taken = list->CreateNode();
  list->AddHiddenNode(kept);
  list->AddHiddenNode(taken);
  list->RemoveHiddenNode(taken);
  EXPECT_EQ(list->HiddenNodes(), std::vector<TqzTreeListNode*>{kept});
  TqzTreeListNode* dropped = list->CreateNode();
  list->AddHiddenNode(dropped);
  delete dropped;  // a hidden node freed on its own leaves the list
  EXPECT_EQ(list->HiddenNodes(), std::vector<TqzTreeListNode*>{kept});
  deleted = 0;
  delete taken;
  EXPECT_EQ(deleted, 1);
  delete list;  // no top-level node: the hidden one goes all the same
  EXPECT_EQ(deleted, 2);
}

TEST_F(NodeTree, TheSelectionAnswersByAddressOrder) {
  Build();
  tl->SetOptions(tl->Options() + TqzTreeListOptions{aoMultiSelect});
  std::vector<TqzTreeListNode*> picked{c, a1, b, a};
  for (TqzTreeListNode* n : picked) n->SetSelected(true);
  c->SetSelected(true);  // a second time changes nothing
  ASSERT_EQ(tl->GetSelectedCount(), 4);
  std::sort(picked.begin(), picked.end(), std::less<TqzTreeListNode*>());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tl->GetSelectedItem(i), picked[static_cast<size_t>(i)]);
  EXPECT_EQ(tl->GetSelectedItem(4), nullptr);
  for (TqzTreeListNode* n : {a, a1, b, c}) EXPECT_TRUE(n->GetSelected());
  EXPECT_FALSE(a2->GetSelected());
  b->SetSelected(false);
  EXPECT_FALSE(b->GetSelected());
  delete a1;  // a freed node leaves the selection
  EXPECT_EQ(tl->GetSelectedCount(), 2);
  EXPECT_TRUE(a->GetSelected());
  EXPECT_TRUE(c->GetSelected());
}

TEST_F(NodeTree, SortingByAColumn) {
  TqzTreeListNode* p = Top("p");
  for (const char* s : {"delta", "Alpha", "charlie", "bravo"}) Child(p, s)->SetString(1, s);
  for (const char* s : {"z", "m"}) Top(s);
  tl->FullExpand();
  tl->SortNodes(1, 1, false);  // level 1 only: the top level keeps its order
  EXPECT_EQ(Rows(), "p Alpha bravo charlie delta z m");
  tl->SortNodes(1, 1, true);
  EXPECT_EQ(Rows(), "p delta charlie bravo Alpha z m");
  tl->SortNodes(-1, 0, false);
  EXPECT_EQ(Rows(), "m p Alpha bravo charlie delta z");
}

TEST_F(NodeTree, EqualKeysKeepAnAddressOrder) {
  std::vector<TqzTreeListNode*> nodes;
  for (int i = 0; i < 6; ++i) nodes.push_back(Top("same"));
  tl->SortNodes(-1, 0, false);
  for (int i = 1; i < tl->GetCount(); ++i)
    EXPECT_LT(CompareAddresses(tl->GetItem(i - 1), tl->GetItem(i)), 0);
  tl->SortNodes(-1, 0, true);  // descending applies to the keys, not to the tie-break
  for (int i = 1; i < tl->GetCount(); ++i)
    EXPECT_LT(CompareAddresses(tl->GetItem(i - 1), tl->GetItem(i)), 0);
}

TEST_F(NodeTree, SortingWithTheCompareEvent) {
  for (const char* s : {"bb", "a", "ccc"}) Top(s);
  tl->SetOnCompare(TTLCompareEvent::Function(
      [](TObject*, TqzTreeListNode* n1, TqzTreeListNode* n2, int& result) {
        result = static_cast<int>(n2->GetString(0).size()) - static_cast<int>(n1->GetString(0).size());
      },
      &tl));
  tl->SortNodes(-1, 0, false);
  EXPECT_EQ(Rows(), "ccc bb a");
}

TEST(CompareVariants, IsAStrictOrderWithNullFirst) {
  const Variant values[] = {Null(), Variant(), Variant(1), Variant(2.5), Variant("10"), Variant("abc"),
                            Variant(true), VarArrayOf({Variant(1)})};
  for (const Variant& x : values) {
    EXPECT_EQ(CompareVariants(x, x), 0);
    for (const Variant& y : values) {
      const int xy = CompareVariants(x, y), yx = CompareVariants(y, x);
      EXPECT_EQ(xy, -yx) << VarToStr(x) << " / " << VarToStr(y);  // never "less" both ways
      for (const Variant& z : values)
        if (xy < 0 && CompareVariants(y, z) < 0) {
          EXPECT_LT(CompareVariants(x, z), 0);
        }
    }
  }
  for (const Variant& x : values)
    if (!VarIsNull(x)) {
      EXPECT_EQ(CompareVariants(Null(), x), -1);
    }
  EXPECT_EQ(CompareVariants(Variant(1), Variant(2)), -1);
  EXPECT_EQ(CompareVariants(Variant("b"), Variant("a")), 1);
}

}  // namespace
