// What a change of the tree repaints: the rectangles that operations on
// nodes invalidate on a shown tree list.
#include <functional>

#include <gtest/gtest.h>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"

namespace {

class Repaint : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(Application);
    form->SetBounds(100, 100, 500, 400);
    tl = new TCustomqzTreeListControl(form);
    tl->SetBounds(0, 0, 400, 300);
    tl->SetParent(form);
    tl->SetShowIndicator(true);
    tl->CreateColumn(TqzTreeListColumn::StaticClass());
    a = tl->Add();
    a->SetString(0, "a");
    a1 = a->AddChild();
    a1->SetString(0, "a1");
    b = tl->Add();
    b->SetString(0, "b");
    c = tl->Add();
    c->SetString(0, "c");
    form->Show();
  }
  void TearDown() override { delete form; }

  TRect Pending() {
    TRect r;
    GetUpdateRect(tl->Handle(), &r, false);
    return r;
  }

  TForm* form = nullptr;
  TCustomqzTreeListControl* tl = nullptr;
  TqzTreeListNode *a = nullptr, *a1 = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Repaint, OperationsInvalidateTheRowsTheyChange) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<TRect()> expected;  // measured after the change
  } cases[] = {
      {"a node's text: its row", [&] { b->SetString(0, "B"); }, [&] { return tl->GetNodeRect(b); }},
      {"a node's image: its row", [&] { c->SetImageIndex(2); }, [&] { return tl->GetNodeRect(c); }},
      {"a collapsed child's text: nothing", [&] { a1->SetString(0, "x"); }, [] { return TRect(); }},
      {"expanding: from its row down", [&] { a->SetExpanded(true); }, [&] { return tl->GetNodeRectToBottom(a); }},
      {"adding a node: from the row before it down", [&] { tl->Add(); }, [&] { return tl->GetNodeRectToBottom(c); }},
      {"inside an update lock: nothing",
       [&] {
         tl->BeginUpdate();
         b->SetString(0, "bb");
         ValidateRect(tl->Handle(), nullptr);
       },
       [] { return TRect(); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ValidateRect(tl->Handle(), nullptr);
    ASSERT_TRUE(Pending().IsEmpty());
    k.change();
    const TRect expected = k.expected();
    EXPECT_EQ(Pending(), expected);
    if (!expected.IsEmpty()) {
      EXPECT_LT(expected.Height(), tl->ClientHeight());
    }
  }
  tl->EndUpdateSilently();
}

TEST_F(Repaint, LookPropertiesStoreAndRepaintOnAChange) {
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<bool()> stored;
    bool repaints;
  } cases[] = {
      {"highlight colour", [&] { tl->SetHighlightColor(clRed); }, [&] { return tl->HighlightColor() == clRed; }, true},
      {"highlight text colour", [&] { tl->SetHighlightTextColor(clBlue); },
       [&] { return tl->HighlightTextColor() == clBlue; }, true},
      {"hidden selection colour", [&] { tl->SetHideSelectionColor(clRed); },
       [&] { return tl->HideSelectionColor() == clRed; }, true},
      {"hidden selection text colour", [&] { tl->SetHideSelectionTextColor(clRed); },
       [&] { return tl->HideSelectionTextColor() == clRed; }, true},
      {"row footer text colour", [&] { tl->SetRowFooterTextColor(clRed); },
       [&] { return tl->RowFooterTextColor() == clRed; }, true},
      {"fixed band line colour", [&] { tl->SetFixedBandLineColor(clRed); },
       [&] { return tl->FixedBandLineColor() == clRed; }, true},
      {"tree line style", [&] { tl->SetTreeLineStyle(tlSolid); }, [&] { return tl->TreeLineStyle() == tlSolid; }, true},
      {"hide selection", [&] { tl->SetHideSelection(false); }, [&] { return !tl->HideSelection(); }, true},
      {"hide focus rectangle", [&] { tl->SetHideFocusRect(false); }, [&] { return !tl->HideFocusRect(); }, true},
      {"drop arrows colour: drawn only while dragging", [&] { tl->SetArrowsColor(clRed); },
       [&] { return tl->ArrowsColor() == clRed; }, false},
      {"double-click expanding: no look", [&] { tl->SetDblClkExpanding(false); },
       [&] { return !tl->DblClkExpanding(); }, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ValidateRect(tl->Handle(), nullptr);
    k.set();
    EXPECT_TRUE(k.stored());
    EXPECT_EQ(Pending(), k.repaints ? tl->ClientRect() : TRect());
    ValidateRect(tl->Handle(), nullptr);
    k.set();  // the same value again
    EXPECT_TRUE(Pending().IsEmpty());
  }
}


TEST_F(Repaint, FocusAndSelectionInvalidateTheirRowsAndCells) {
  tl->CreateColumn(TqzTreeListColumn::StaticClass());
  tl->SetOptions(tl->Options() - TqzTreeListOptions{aoRowSelect} + TqzTreeListOptions{aoMultiSelect});
  tl->SetFocusedNodeColumn(a, 0, false);
  auto both = [](TRect x, const TRect& y) {
    UnionRect(x, x, y);
    return x;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<TRect()> expected;
  } cases[] = {
      {"focusing another row: the old and the new row", [&] { tl->SetFocusedNodeColumn(c, 0, false); },
       [&] { return both(tl->GetNodeRect(a), tl->GetNodeRect(c)); }},
      {"another column of the focused row: the two cells", [&] { tl->SetFocusedColumn(1); },
       [&] { return both(tl->GetCellRect(c, 0), tl->GetCellRect(c, 1)); }},
      {"selecting a row: that row", [&] { tl->SelectNode(b, true); }, [&] { return tl->GetNodeRect(b); }},
      {"the same focus again: nothing", [&] { tl->SetFocusedNodeColumn(c, 1, false); }, [] { return TRect(); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ValidateRect(tl->Handle(), nullptr);
    k.change();
    EXPECT_EQ(Pending(), k.expected());
  }
}

}  // namespace
