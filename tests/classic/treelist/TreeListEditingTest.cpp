// The editing cycle of the tree list with a text column: the editor shown
// over the focused cell, typing, posting the value with Enter, cancelling
// with Escape, and one editor shared by the columns of one editor class.
#include <functional>

#include <gtest/gtest.h>

#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

class Editing : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(Application);
    form->SetBounds(100, 100, 500, 400);
    tl = new TCustomqzTreeListControl(form);
    tl->SetName("Grid1");
    tl->SetBounds(0, 0, 400, 300);
    tl->SetParent(form);
    tl->SetOptions(tl->Options() - TqzTreeListOptions{aoRowSelect});
    for (const char* n : {"Name", "Note"}) {
      TqzTreeListColumn* c = tl->CreateColumn(TqzTreeListColumn::StaticClass());
      c->SetCaption(n);
    }
    node = tl->Add();
    node->SetString(0, "alt");
    node->SetString(1, "note");
    tl->Add()->SetString(0, "second");
    tl->SetOnEdited(TTLNodeEvent::Function([this](TObject*, TqzTreeListNode* n) { edited.push_back(n); }, this));
    form->Show();
    tl->SetFocus();
    tl->SetFocusedNodeColumn(node, 0, false);
  }
  void TearDown() override { delete form; }

  void Type(const String& text) {
    for (char ch : text) tl->InplaceEditor()->Perform(WM_CHAR, static_cast<WPARAM>(ch), 0);
  }
  void Key(Word vk) { tl->InplaceEditor()->Perform(WM_KEYDOWN, vk, 0); }

  TForm* form = nullptr;
  TCustomqzTreeListControl* tl = nullptr;
  TqzTreeListNode* node = nullptr;
  std::vector<TqzTreeListNode*> edited;
};

TEST_F(Editing, ShowTypePostWithEnter) {
  tl->ShowEditor();
  ASSERT_EQ(tl->State(), stEditing);
  TqzInplaceEdit* editor = tl->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->IsVisibleNow());
  EXPECT_EQ(editor->Text(), "alt");
  EXPECT_EQ(editor->Parent(), tl);
  TRect cell = tl->GetCellRect(node, 0);
  InflateRect(cell, 2, 2);
  EXPECT_EQ(editor->BoundsRect(), cell) << "the editor covers the cell";
  EXPECT_FALSE(tl->IsEditorOutOfDate());

  editor->SelectAll();
  Type("neu");
  EXPECT_EQ(editor->Text(), "neu");
  EXPECT_EQ(node->GetString(0), "alt") << "nothing is posted while typing";
  Key(VK_RETURN);
  EXPECT_EQ(tl->State(), stIdle);
  EXPECT_FALSE(editor->IsVisibleNow());
  EXPECT_EQ(node->GetString(0), "neu");
  EXPECT_EQ(edited, std::vector<TqzTreeListNode*>{node});
}

TEST_F(Editing, EscapeCancelsAndPostsNothing) {
  tl->ShowEditor();
  TqzInplaceEdit* editor = tl->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  editor->SelectAll();
  Type("verworfen");
  Key(VK_ESCAPE);
  EXPECT_EQ(tl->State(), stIdle);
  EXPECT_FALSE(editor->IsVisibleNow());
  EXPECT_EQ(node->GetString(0), "alt");
  EXPECT_EQ(edited.size(), 1u) << "an unmodified editor still reports the end of editing";
}

TEST_F(Editing, ColumnsOfOneEditorClassShareTheEditor) {
  tl->ShowEditor();
  TqzInplaceEdit* first = tl->InplaceEditor();
  tl->HideEditor();
  tl->SetFocusedColumn(1);
  EXPECT_TRUE(tl->IsEditorOutOfDate());
  tl->ShowEditor();
  EXPECT_EQ(tl->InplaceEditor(), first);
  EXPECT_EQ(first->Text(), "note");
  EXPECT_EQ(tl->EditorColumn(), 1);
  tl->HideEditor();
}

TEST_F(Editing, AnUpdateLockEndsEditing) {
  tl->ShowEditor();
  ASSERT_TRUE(tl->InplaceEditor()->IsVisibleNow());
  tl->BeginUpdate();
  EXPECT_EQ(tl->State(), stIdle);
  EXPECT_FALSE(tl->InplaceEditor()->IsVisibleNow());
  EXPECT_EQ(tl->EditorNode(), nullptr);
  tl->EndUpdate();
}

// The editor's cell goes or moves when the tree changes: the editor is hidden
// with what was typed, and the control takes keys and edits again.
TEST_F(Editing, ChangingTheTreeUnderTheEditorHidesIt) {
  struct Case {
    const char* what;
    bool editSecond;
    std::function<void()> change;
  } cases[] = {
      {"adding a node", false, [this] { tl->Add()->SetString(0, "added"); }},
      {"deleting the edited node", false, [this] { delete node; }},
      {"deleting a node above the edited one", true, [this] { delete node; }},
      {"deleting every node", false, [this] { tl->ClearNodes(); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    tl->ClearNodes();
    node = tl->Add();
    node->SetString(0, "alt");
    TqzTreeListNode* second = tl->Add();
    second->SetString(0, "second");
    tl->SetFocusedNodeColumn(k.editSecond ? second : node, 0, false);
    tl->ShowEditor();
    ASSERT_EQ(tl->State(), stEditing);
    TqzInplaceEdit* editor = tl->InplaceEditor();
    editor->SelectAll();
    Type("lost");
    k.change();
    EXPECT_EQ(tl->State(), stIdle);
    EXPECT_FALSE(editor->IsVisibleNow());
    EXPECT_EQ(tl->EditorNode(), nullptr);
    TqzTreeListNode* focused = tl->FocusedNode();
    if (!focused) continue;
    tl->ShowEditor();
    ASSERT_EQ(tl->State(), stEditing);
    TRect cell = tl->GetCellRect(focused, 0);
    InflateRect(cell, 2, 2);
    EXPECT_EQ(editor->BoundsRect(), cell);
    editor->SelectAll();
    Type("neu");
    Key(VK_RETURN);
    EXPECT_EQ(tl->State(), stIdle);
    EXPECT_EQ(focused->GetString(0), "neu");
  }
}

// Column 1 edits with an editor class of its own.
class TTwoEditorClasses : public TCustomqzTreeListControl {
 public:
  using TCustomqzTreeListControl::TCustomqzTreeListControl;
  TqzInplaceEdit* GetEditor(int VisibleColumn) override {
    return VisibleColumn == 1 ? mask : TCustomqzTreeListControl::GetEditor(VisibleColumn);
  }
  TqzInplaceEdit* CreateEditor(int VisibleColumn) override {
    if (VisibleColumn == 1) return mask = new TqzInplaceMaskEdit(this);
    return TCustomqzTreeListControl::CreateEditor(VisibleColumn);
  }
  TqzInplaceEdit* mask = nullptr;
};

TEST(EditingTwoClasses, TheEditorOfAnotherClassClosesTheFirstOne) {
  auto* form = new TForm(Application);
  form->SetBounds(100, 100, 500, 400);
  auto* tl = new TTwoEditorClasses(form);
  tl->SetBounds(0, 0, 400, 300);
  tl->SetParent(form);
  tl->SetOptions(tl->Options() - TqzTreeListOptions{aoRowSelect});
  for (int i = 0; i < 2; ++i) tl->CreateColumn(TqzTreeListColumn::StaticClass());
  TqzTreeListNode* n = tl->Add();
  n->SetString(0, "alt");
  n->SetString(1, "note");
  form->Show();
  tl->SetFocus();
  tl->SetFocusedNodeColumn(n, 0, false);
  tl->ShowEditor();
  TqzInplaceEdit* text = tl->InplaceEditor();
  ASSERT_NE(text, nullptr);
  text->SelectAll();
  for (char ch : String("neu")) text->Perform(WM_CHAR, static_cast<WPARAM>(ch), 0);
  tl->SetFocusedColumn(1);
  EXPECT_FALSE(text->IsVisibleNow()) << "moving the focus closes the editor";
  EXPECT_EQ(n->GetString(0), "neu") << "and posts its value";
  tl->ShowEditor();
  ASSERT_NE(tl->mask, nullptr);
  EXPECT_EQ(tl->InplaceEditor(), tl->mask);
  EXPECT_TRUE(tl->mask->IsVisibleNow());
  EXPECT_FALSE(text->IsVisibleNow()) << "one editor on screen";
  EXPECT_EQ(tl->State(), stEditing);
  tl->HideEditor();
  EXPECT_FALSE(tl->mask->IsVisibleNow());
  EXPECT_FALSE(text->IsVisibleNow());
  delete form;
}

TEST_F(Editing, RefusedEditing) {
  struct Case {
    const char* what;
    std::function<void()> setup;
  } cases[] = {
      {"row select", [&] { tl->SetOptions(tl->Options() + TqzTreeListOptions{aoRowSelect}); }},
      {"editing off", [&] { tl->SetOptions(tl->Options() - TqzTreeListOptions{aoEditing}); }},
      {"column without editor", [&] { tl->GetColumn(0)->SetDisableEditor(true); }},
      {"event refuses",
       [&] {
         tl->SetOnEditing(TTLNodeAllowEvent::Function([](TObject*, TqzTreeListNode*, bool& allow) { allow = false; }, &tl));
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    k.setup();
    tl->ShowEditor();
    EXPECT_EQ(tl->State(), stIdle);
    tl->SetOptions((tl->Options() + TqzTreeListOptions{aoEditing}) - TqzTreeListOptions{aoRowSelect});
    tl->GetColumn(0)->SetDisableEditor(false);
    tl->SetOnEditing(nullptr);
  }
}

TEST_F(Editing, ARefusedValueKeepsTheEditorOpen) {
  TqzTreeListColumn* c = tl->GetColumn(0);
  int changes = 0;
  c->SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  bool accept = false;
  c->SetOnValidate(TqzEditValidateEvent::Function(
      [&](TObject* sender, String& error, bool& ok) {
        EXPECT_EQ(sender, c);
        error = "zu kurz";
        ok = accept;
      },
      &accept));
  tl->ShowEditor();
  EXPECT_EQ(changes, 0) << "loading the cell's value is no change";
  tl->InplaceEditor()->SelectAll();
  Type("n");
  EXPECT_GT(changes, 0);
  try {
    tl->HideEditor();
    FAIL() << "the refused value was accepted";
  } catch (const EqzEditInvalidInput& e) {
    EXPECT_EQ(e.Message(), "zu kurz");
  }
  EXPECT_EQ(tl->State(), stEditing);
  EXPECT_TRUE(tl->InplaceEditor()->IsVisibleNow());
  EXPECT_EQ(node->GetString(0), "alt");
  accept = true;
  tl->HideEditor();
  EXPECT_EQ(node->GetString(0), "n");
}

TEST_F(Editing, EditorColourAndFontComeFromTheColumn) {
  TqzTreeListColumn* c = tl->GetColumn(0);
  c->SetColor(clYellow);
  c->Font()->SetSize(14);
  tl->ShowEditor();
  TqzInplaceEdit* editor = tl->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(ColorToRGB(editor->Color()), ColorToRGB(clYellow));
  EXPECT_EQ(editor->Font()->Size(), 14);
  tl->HideEditor();
}

}  // namespace

namespace {

// Two tree lists on one form, each with one text column and one focused node.
TEST(EditingTimer, EachTreeListKeepsItsOwnDelayedEditing) {
  TManualClock clock(0, 1000);
  SetClock(&clock);
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 600, 300);
  TCustomqzTreeListControl* lists[2];
  for (int i = 0; i < 2; ++i) {
    auto* tl = new TCustomqzTreeListControl(form);
    tl->SetName("Grid" + IntToStr(i + 1));
    tl->SetBounds(i * 300, 0, 290, 200);
    tl->SetParent(form);
    tl->SetOptions(tl->Options() - TqzTreeListOptions{aoRowSelect});
    tl->CreateColumn(TqzTreeListColumn::StaticClass());
    TqzTreeListNode* n = tl->Add();
    n->SetString(0, "x");
    tl->SetFocusedNodeColumn(n, 0, false);
    lists[i] = tl;
  }
  form->Show();
  lists[0]->StartEditingTimer();
  lists[1]->StartEditingTimer();
  // A further press on the first list only, on the empty area below its row.
  lists[0]->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 150));
  lists[0]->Perform(WM_LBUTTONUP, 0, MAKELPARAM(10, 150));
  EXPECT_FALSE(lists[0]->EditingTimerActive());
  EXPECT_TRUE(lists[1]->EditingTimerActive());
  clock.Advance(GetDoubleClickTime() + 1);
  ProcessTimers();
  EXPECT_EQ(lists[0]->State(), stIdle);
  EXPECT_EQ(lists[1]->State(), stEditing);
  EXPECT_FALSE(lists[1]->EditingTimerActive());
  lists[1]->HideEditor();
  delete form;
  SetClock(nullptr);
}

}  // namespace
