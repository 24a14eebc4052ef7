// The filter builder's editing on a shown form: the focus moves per part and
// row kind with and without Tab, Insert and Ctrl+Delete, clicks that open the
// row menu (scripted), the lists and the value editor, a typed character that
// opens the editor with it, Tab, Enter and Escape there, a refused value that
// blocks clicks until its edit ends, the edit style of the value editors, an
// unfinished edit taken by saving, hot tracking and the scroll ranges.
#include <gtest/gtest.h>

#include "editors/more/kvFilterControl.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "tests/editors/more/FakeFilterLink.h"

namespace {

class FilterEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock(&Clock);
    ResetKeyState();
    InputMouseMove(TPoint(0, 0));
    SetDialogPresenter(&Presenter);
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(50, 50, 700, 400);
    Link = new TFakeFilterLink(Form);
    Link->AddItem("Name", TkvStringValueType::StaticClass());
    Link->AddItem("Alter", TkvIntegerValueType::StaticClass());
    Control = new TkvFilterControl(Form);
    Control->SetBounds(10, 10, 640, 300);
    Control->SetParent(Form);
    Control->SetLinkComponent(Link);
    Form->Show();
    Pump();
    Control->SetFocus();
    Pump();
  }
  void TearDown() override {
    delete Form;
    Pump();
    SetMenuService(nullptr);
    SetDialogPresenter(nullptr);
    ResetKeyState();
    SetClock(nullptr);
  }
  static void Pump() { Application->ProcessMessages(); }
  static void Key(Word vk, const String& text = String()) {
    InputKey(vk, true, text);
    Pump();
    InputKey(vk, false);
    Pump();
  }
  static void KeyWith(Word modifier, Word vk) {
    InputKey(modifier, true);
    Key(vk);
    InputKey(modifier, false);
    Pump();
  }
  void Click(const TRect& R) {
    const TPoint p = Control->ClientToScreen(TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    InputMouseMove(p);
    InputMouseButton(p, TInputButton::Left, true);
    Pump();
    InputMouseButton(p, TInputButton::Left, false);
    Pump();
  }
  // root; A: like on Name; B: in on Alter with two values; G holding C: between on Alter.
  void BuildTree() {
    Control->AddCondition(nullptr);
    A = static_cast<TkvConditionViewInfo*>(Control->FocusedRow());
    Control->AddCondition(nullptr);
    B = static_cast<TkvConditionViewInfo*>(Control->FocusedRow());
    B->SetItem(1);
    B->Operator = boIn;
    B->AdjustValues(false);
    B->Values.AddValue(2, "2");
    Control->FocusRow(Control->Root());
    Control->AddGroup();
    G = static_cast<TkvGroupViewInfo*>(Control->RowList()[3]);
    C = static_cast<TkvConditionViewInfo*>(Control->FocusedRow());
    C->SetItem(1);
    C->Operator = boBetween;
    C->AdjustValues(false);
    Control->LayoutChanged();
  }
  void Focus(TkvCustomRowViewInfo* ARow, Byte ACode, Integer AIndex = -1) {
    Control->FocusRow(ARow);
    Control->SetFocusedPart(ACode, AIndex);
  }

  TManualClock Clock{45000.0, 1000000};
  TScriptedPresenter Presenter;
  TForm* Form = nullptr;
  TFakeFilterLink* Link = nullptr;
  TkvFilterControl* Control = nullptr;
  TkvConditionViewInfo *A = nullptr, *B = nullptr, *C = nullptr;
  TkvGroupViewInfo* G = nullptr;
};

TEST_F(FilterEditTest, FocusMovesPartByPartAndRowByRow) {
  BuildTree();
  TkvGroupViewInfo* root = Control->Root();
  enum Move { Next, Prev, Up, Down };
  struct Case {
    const char* name;
    TkvCustomRowViewInfo* row;
    Byte code;
    Integer index;
    Move move;
    bool tab;
    TkvCustomRowViewInfo* toRow;  // nil: the add-condition button
    Byte toCode;
    Integer toIndex;
  };
  const Case cases[] = {
      {"button to bool operator", root, fhcButton, -1, Next, false, root, fhcBoolOperator, -1},
      {"button to item", A, fhcButton, -1, Next, false, A, fhcItem, -1},
      {"bool operator stays without Tab", root, fhcBoolOperator, -1, Next, false, root, fhcBoolOperator, -1},
      {"bool operator on with Tab", root, fhcBoolOperator, -1, Next, true, A, fhcButton, -1},
      {"item to operator", A, fhcItem, -1, Next, false, A, fhcOperator, -1},
      {"operator to the first value", A, fhcOperator, -1, Next, false, A, fhcValue, 0},
      {"last value stays without Tab", A, fhcValue, 0, Next, false, A, fhcValue, 0},
      {"last value on with Tab", A, fhcValue, 0, Next, true, B, fhcButton, -1},
      {"a list's values in turn", B, fhcValue, 0, Next, false, B, fhcValue, 1},
      {"a list's last value to its plus", B, fhcValue, 1, Next, false, B, fhcAddValue, -1},
      {"the plus on with Tab", B, fhcAddValue, -1, Next, true, G, fhcButton, -1},
      {"the last row's last value to the add button", C, fhcValue, 1, Next, true, nullptr, fhcAddCondition, -1},
      {"the item back to the button", A, fhcItem, -1, Prev, false, A, fhcButton, -1},
      {"the operator back to the item", A, fhcOperator, -1, Prev, false, A, fhcItem, -1},
      {"the first value back to the operator", B, fhcValue, 0, Prev, false, B, fhcOperator, -1},
      {"a value back to the one before", B, fhcValue, 1, Prev, false, B, fhcValue, 0},
      {"the plus back to its value", B, fhcAddValue, 1, Prev, false, B, fhcValue, 1},
      {"a button stays without Tab", A, fhcButton, -1, Prev, false, A, fhcButton, -1},
      {"a button up to the last part above with Tab", A, fhcButton, -1, Prev, true, root, fhcBoolOperator, -1},
      {"up on the root does nothing", root, fhcBoolOperator, -1, Up, false, root, fhcBoolOperator, -1},
      {"up to the row above", B, fhcOperator, -1, Up, false, A, fhcItem, -1},
      {"up with Tab to a list's plus", G, fhcButton, -1, Up, true, B, fhcAddValue, -1},
      {"up with Tab to a group's bool operator", C, fhcButton, -1, Up, true, G, fhcBoolOperator, -1},
      {"down to a group", B, fhcItem, -1, Down, false, G, fhcBoolOperator, -1},
      {"down with Tab to the next button", A, fhcItem, -1, Down, true, B, fhcButton, -1},
      {"down from the last row", C, fhcItem, -1, Down, false, nullptr, fhcAddCondition, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Focus(c.row, c.code, c.index);
    ASSERT_EQ(Control->FocusedInfo().HitCode, c.code);
    switch (c.move) {
      case Next: Control->FocusNext(c.tab); break;
      case Prev: Control->FocusPrev(c.tab); break;
      case Up: Control->FocusUp(c.tab); break;
      case Down: Control->FocusDown(c.tab); break;
    }
    EXPECT_EQ(Control->FocusedInfo().HitCode, c.toCode);
    if (c.toRow) {
      EXPECT_EQ(Control->FocusedRow(), c.toRow);
    }
    if (c.toIndex >= 0) {
      EXPECT_EQ(Control->FocusedInfo().HitValueIndex, c.toIndex);
    }
  }
  // The add-condition button: Tab stays there, Right goes to the last row, Left and Up leave it.
  Control->FocusDown(false);
  Control->FocusNext(true);
  EXPECT_EQ(Control->FocusedInfo().HitCode, fhcAddCondition);
  Control->FocusNext(false);
  EXPECT_EQ(Control->FocusedRow(), C);
  EXPECT_EQ(Control->FocusedInfo().HitCode, fhcItem);
  Control->FocusDown(false);
  Control->FocusPrev(true);
  EXPECT_EQ(Control->FocusedRow(), C);
  EXPECT_EQ(Control->FocusedInfo().HitCode, fhcValue) << "Tab back to the last value";
  // A condition without values: its operator is its last part.
  A->Operator = boBlank;
  Focus(B, fhcButton);
  Control->FocusUp(true);
  EXPECT_EQ(Control->FocusedRow(), A);
  EXPECT_EQ(Control->FocusedInfo().HitCode, fhcOperator);
  Control->FocusNext(true);
  EXPECT_EQ(Control->FocusedRow(), B);
}

TEST_F(FilterEditTest, KeysMoveTheFocusAndTabOnlyWithWantTabs) {
  BuildTree();
  Focus(A, fhcItem);
  Key(VK_RIGHT);
  EXPECT_EQ(Control->FocusedInfo().HitCode, fhcOperator);
  Key(VK_DOWN);
  EXPECT_EQ(Control->FocusedRow(), B);
  Key(VK_UP);
  EXPECT_EQ(Control->FocusedRow(), A);
  Key(VK_LEFT);
  EXPECT_EQ(Control->FocusedInfo().HitCode, fhcButton);
  auto* other = new TEdit(Form);
  other->SetBounds(10, 340, 100, 20);
  other->SetParent(Form);
  Key(VK_TAB);
  EXPECT_TRUE(other->Focused()) << "without WantTabs Tab leaves the control";
  Control->SetFocus();
  Pump();
  Control->SetWantTabs(true);
  Focus(A, fhcValue, 0);
  Key(VK_TAB);
  EXPECT_TRUE(Control->Focused());
  EXPECT_EQ(Control->FocusedRow(), B);
  EXPECT_EQ(Control->FocusedInfo().HitCode, fhcButton);
  KeyWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(Control->FocusedRow(), A);
  EXPECT_EQ(Control->ValueEditor(), nullptr) << "a Tab onto a value opens no editor";
  KeyWith(VK_CONTROL, VK_TAB);
  EXPECT_TRUE(other->Focused()) << "Ctrl+Tab leaves it even so";
}

TEST_F(FilterEditTest, InsertAddsAConditionAndCtrlDeleteRemovesValuesRowsAndLoneGroups) {
  BuildTree();
  Focus(B, fhcItem);
  Key(VK_INSERT);
  ASSERT_EQ(Control->RowCount(), 6);
  EXPECT_EQ(Control->FocusedRow()->Parent, Control->Root()) << "in the focused row's group";
  EXPECT_EQ(Control->FocusedInfo().HitCode, fhcItem);
  EXPECT_EQ(Control->RowList()[5], Control->FocusedRow()) << "appended after the group";
  KeyWith(VK_CONTROL, VK_DELETE);
  EXPECT_EQ(Control->RowCount(), 5);

  Focus(B, fhcValue, 1);
  KeyWith(VK_CONTROL, VK_DELETE);
  EXPECT_EQ(B->Values.ValueCount(), 1) << "a value of a list goes";
  EXPECT_EQ(Control->FocusedInfo().HitValueIndex, 0);
  KeyWith(VK_CONTROL, VK_DELETE);
  EXPECT_EQ(Control->RowCount(), 4) << "its last value takes the condition";
  EXPECT_EQ(Control->FocusedRow(), A) << "the row above takes the focus";

  Focus(C, fhcItem);
  KeyWith(VK_CONTROL, VK_DELETE);
  EXPECT_EQ(Control->RowCount(), 2) << "the group held only this condition: it goes too";
  Focus(Control->Root(), fhcBoolOperator);
  KeyWith(VK_CONTROL, VK_DELETE);
  EXPECT_EQ(Control->RowCount(), 2) << "never the root";
}

TEST_F(FilterEditTest, TheRowButtonOpensTheScriptedMenu) {
  BuildTree();
  TScriptedMenuService menus;
  SetMenuService(&menus);
  menus.Choose("Add Condition");
  Click(G->ButtonBounds);
  ASSERT_EQ(menus.Popups().size(), 1u);
  EXPECT_EQ(menus.Popups()[0].Pos, Control->ClientToScreen(TPoint(G->ButtonBounds.Left, G->ButtonBounds.Bottom)));
  EXPECT_EQ(menus.Popups()[0].Captions,
            (std::vector<String>{"Add &Condition", "Add &Group", "-", "&Remove Row"}));
  EXPECT_EQ(G->RowCount(), 2);
  EXPECT_EQ(Control->ListMode(), flmNone);
  menus.Choose("Remove Row");
  Click(G->ButtonBounds);
  EXPECT_EQ(Control->RowCount(), 3);
  menus.Choose("Clear All");
  Click(Control->Root()->ButtonBounds);
  EXPECT_EQ(menus.Popups().back().Captions.back(), "Clear &All");
  EXPECT_EQ(Control->RowCount(), 1);
  menus.Close();
  Click(Control->Root()->ButtonBounds);
  EXPECT_EQ(menus.Popups().back().Captions, (std::vector<String>{"Add &Condition", "Add &Group"}))
      << "an empty root offers no clearing";
}

TEST_F(FilterEditTest, ClicksOpenTheListsAndTheChoiceIsTaken) {
  BuildTree();
  Click(A->ItemBounds);
  ASSERT_EQ(Control->ListMode(), flmItemList);
  EXPECT_TRUE(Control->ListEditor()->Visible());
  EXPECT_EQ(Control->ListEditor()->BoundsRect(), A->ItemBounds);
  EXPECT_EQ(Control->ListEditor()->Properties()->Items()->Text(), "Name\r\nAlter\r\n");
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Control->ListMode(), flmNone);
  EXPECT_EQ(A->ItemIndex, 1);
  EXPECT_EQ(Control->FocusedInfo().HitCode, fhcOperator);
  EXPECT_FALSE(Control->ListEditor()->Visible());

  Click(A->OperatorBounds);
  ASSERT_EQ(Control->ListMode(), flmOperatorList);
  TStrings* operators = Control->ListEditor()->Properties()->Items();
  EXPECT_EQ(operators->Strings(0), "equals");
  EXPECT_EQ(operators->IndexOf("like"), -1) << "no pattern on a number";
  Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Control->ListMode(), flmNone);

  Click(Control->Root()->BoolOperatorBounds);
  ASSERT_EQ(Control->ListMode(), flmBoolOperatorList);
  EXPECT_EQ(Control->ListEditor()->Properties()->Items()->Text(), "AND\r\nOR\r\nNOT AND\r\nNOT OR\r\n");
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Control->Root()->BoolOperator, cjOr);
}

TEST_F(FilterEditTest, TheValueEditorOpensByClickOrByATypedCharacterAndEndsByItsKeys) {
  BuildTree();
  Click(B->Values.ValueAt(0)->ValueBounds);
  TkvCustomEdit* editor = Control->ValueEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Control->ListMode(), flmValueEditor);
  EXPECT_EQ(editor->Parent(), Control);
  EXPECT_EQ(editor->BoundsRect(), B->Values.ValueAt(0)->ValueBounds);
  Key(VK_ESCAPE);
  EXPECT_EQ(Control->ValueEditor(), nullptr) << "Escape cancels";
  EXPECT_TRUE(Control->Focused());

  Focus(B, fhcValue, 1);
  Key('4', "4");
  ASSERT_NE(Control->ValueEditor(), nullptr);
  EXPECT_EQ(VarToStr(Control->ValueEditor()->GetEditingValue()), "4") << "the character opens it and is typed";
  Key('2', "2");
  Key(VK_RETURN);
  EXPECT_EQ(Control->ValueEditor(), nullptr);
  EXPECT_EQ(VarToStr(B->Values.ValueAt(1)->Value), "42");
  EXPECT_EQ(B->Values.ValueAt(1)->ValueText, "42");
  EXPECT_TRUE(Control->Focused());

  Control->SetWantTabs(true);
  Focus(C, fhcValue, 0);
  Key('1', "1");
  Key(VK_TAB);
  EXPECT_EQ(Control->ValueEditor(), nullptr);
  EXPECT_EQ(VarToStr(C->Values.ValueAt(0)->Value), "1");
  EXPECT_EQ(Control->FocusedInfo().HitValueIndex, 1) << "Tab goes on to the next part";
  Key('9', "9");
  Key(VK_UP);
  EXPECT_EQ(Control->ValueEditor(), nullptr) << "Up accepts and moves";
  EXPECT_EQ(VarToStr(C->Values.ValueAt(1)->Value), "9");
  EXPECT_EQ(Control->FocusedRow(), G);
}

TEST_F(FilterEditTest, ARefusedValueKeepsItsEditorAndBlocksClicksUntilTheEditEnds) {
  BuildTree();
  Focus(C, fhcValue, 0);
  Key('x', "x");
  ASSERT_NE(Control->ValueEditor(), nullptr);
  Presenter.ClearRequests();
  Key(VK_RETURN);
  ASSERT_FALSE(Presenter.Requests().empty());
  EXPECT_EQ(Presenter.Requests().back().Text, "Invalid value.");
  EXPECT_TRUE(Control->ValueRejected());
  ASSERT_NE(Control->ValueEditor(), nullptr) << "the editor stays";
  Click(A->ItemBounds);
  EXPECT_NE(Control->ListMode(), flmItemList) << "no list opens meanwhile";
  EXPECT_NE(Control->ValueEditor(), nullptr);
  EXPECT_NE(Control->FocusedRow(), A);
  if (Control->ValueEditor()) Control->ValueEditor()->SetFocus();
  Pump();
  Key(VK_ESCAPE);
  EXPECT_EQ(Control->ValueEditor(), nullptr);
  EXPECT_FALSE(Control->ValueRejected());
  EXPECT_TRUE(VarIsNull(C->Values.ValueAt(0)->Value));
  Click(A->ItemBounds);
  EXPECT_EQ(Control->ListMode(), flmItemList) << "clicks work again";
  Key(VK_ESCAPE);
}

TEST_F(FilterEditTest, AValueEditorShowsTheControlsEditStyle) {
  BuildTree();
  GetDefaultEditStyleController()->Style()->SetColor(clYellow);
  Control->FontValue()->SetColor(clPurple);
  Focus(A, fhcValue, 0);
  Key('k', "k");
  TkvCustomEdit* editor = Control->ValueEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetStyle()->GetControllerInForce(), nullptr) << "no default controller in place";
  EXPECT_EQ(ColorToRGB(editor->GetStyle()->Color()), ColorToRGB(clWindow));
  EXPECT_EQ(ColorToRGB(editor->GetStyle()->Font()->Color()), ColorToRGB(clPurple)) << "the value font";
  Key(VK_ESCAPE);
  GetDefaultEditStyleController()->Style()->RestoreDefaults();
}

TEST_F(FilterEditTest, ChoosingAnotherItemFreesTheOpenValueEditorFirst) {
  BuildTree();
  Focus(A, fhcValue, 0);
  Key('k', "k");
  ASSERT_NE(Control->ValueEditor(), nullptr);
  A->SetItem(1);
  EXPECT_EQ(Control->ValueEditor(), nullptr) << "the editor went before its properties";
  EXPECT_EQ(A->ValueEditData, nullptr);
  Control->SetFocus();
  Pump();
  Focus(A, fhcValue, 0);
  Key('5', "5");
  ASSERT_NE(Control->ValueEditor(), nullptr) << "a new edit works";
  Key(VK_RETURN);
  EXPECT_EQ(VarToStr(A->Values.ValueAt(0)->Value), "5");
}

TEST_F(FilterEditTest, SavingAcceptsAnUnfinishedEditFirst) {
  BuildTree();
  Focus(C, fhcValue, 0);
  Key('3', "3");
  ASSERT_NE(Control->ValueEditor(), nullptr);
  TMemoryStream stream;
  Control->SaveToStream(&stream);
  EXPECT_EQ(Control->ValueEditor(), nullptr);
  EXPECT_EQ(VarToStr(C->Values.ValueAt(0)->Value), "3") << "the typed value is taken";
  auto* condition = static_cast<TkvFilterCriteriaItemList*>(Control->Criteria()->Root()->GetItem(2))->GetItem(0);
  EXPECT_EQ(static_cast<TkvFilterCriteriaItem*>(condition)->DisplayValue(), ";3") << "the range written in order, the empty second first";
}

TEST_F(FilterEditTest, TheMouseMakesPartsHotWithTheHandCursor) {
  BuildTree();
  const TRect value = B->Values.ValueAt(1)->ValueBounds;
  const TPoint over = Control->ClientToScreen(TPoint(value.Left + 2, (value.Top + value.Bottom) / 2));
  InputMouseMove(over);
  Pump();
  EXPECT_EQ(Control->HotInfo().HitCode, fhcValue);
  EXPECT_EQ(Control->HotInfo().HitRow, B);
  EXPECT_EQ(Control->HotInfo().HitValueIndex, 1);
  EXPECT_EQ(Control->Cursor(), crHandPoint);
  Control->LayoutChanged();
  EXPECT_GE(B->Values.ValueAt(1)->ValueBounds.Width(), Control->ViewInfo()->MinValueWidth) << "the hot slot is active";
  const TPoint empty = Control->ClientToScreen(TPoint(600, 250));
  InputMouseMove(empty);
  Pump();
  EXPECT_EQ(Control->HotInfo().HitCode, fhcNone);
  EXPECT_EQ(Control->Cursor(), crDefault);
  Control->SetHotTrackOnUnfocused(false);
  auto* other = new TEdit(Form);
  other->SetBounds(10, 340, 100, 20);
  other->SetParent(Form);
  other->SetFocus();
  Pump();
  InputMouseMove(over);
  Pump();
  EXPECT_EQ(Control->Cursor(), crDefault) << "no hot tracking unfocused";
}

TEST_F(FilterEditTest, TheScrollBarsCoverTheRowsAndTheWidestRow) {
  BuildTree();
  for (int i = 0; i < 20; ++i) Control->AddCondition(nullptr);
  Control->SetHeight(120);
  Pump();
  TRect client;
  Control->GetClientBounds(client);
  const Integer visible = client.Height() / Control->ViewInfo()->RowHeight;
  Control->SetTopRow(1000);
  EXPECT_EQ(Control->TopRow(), Control->RowCount() - visible + 1) << "limited to the rows";
  Control->SetTopRow(-4);
  EXPECT_EQ(Control->TopRow(), 0);
  ASSERT_NE(Control->VScrollBar(), nullptr);
  EXPECT_TRUE(Control->IsVScrollBarVisible());
  EXPECT_EQ(Control->VScrollBar()->Max(), Control->RowCount() - 1);
  Control->SetLeftPos(100000);
  EXPECT_LE(Control->LeftPos(), std::max(0, Control->ViewInfo()->MaxRowWidth - client.Width() + 1));
  Focus(Control->RowList().back(), fhcItem);
  EXPECT_GT(Control->TopRow(), 0) << "the focused row is scrolled into view";
  EXPECT_LE(Control->RowList().back()->RowBounds.Bottom, client.Bottom);
}

}  // namespace
