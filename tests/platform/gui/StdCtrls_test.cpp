// Standard controls on a shown form: buttons closing modal forms and taking
// Enter/Escape, label accelerators, edit limits, case and password, the memo's
// line view, check box cycles, the owner-drawn and multi-select list box, and
// the keys of a drop-down list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "WinTestSupport.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SysServices.h"

namespace {

class StdCtrlsTest : public WinTest {
 protected:
  template <class T>
  T* Add(int x, int y, int w, int h, TWinControl* parent = nullptr) {
    auto* c = new T(Form);
    c->SetBounds(x, y, w, h);
    c->SetParent(parent ? parent : Form);
    return c;
  }
  void KeyWith(Word modifier, Word vk, const String& text = String()) {
    InputKey(modifier, true);
    Pump();
    Key(vk, text);
    InputKey(modifier, false);
    Pump();
  }
};

TEST_F(StdCtrlsTest, ButtonModalResultEndsTheModalFormItSitsOn) {
  auto* dialog = new TForm(Application);
  auto* ok = new TButton(dialog);
  ok->SetParent(dialog);
  ok->SetModalResult(mrOk);
  int clicks = 0;
  ok->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++clicks; }, &clicks));
  Presenter.SetOnModalForm([&](TCustomForm* f) {
    ASSERT_EQ(f, dialog);
    ok->Perform(BM_CLICK);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(clicks, 1);
  delete dialog;
}

TEST_F(StdCtrlsTest, DefaultAndCancelButtonsTakeEnterAndEscape) {
  auto* edit = Add<TEdit>(10, 10, 100, 21);
  auto* ok = Add<TButton>(10, 40, 75, 25);
  auto* cancel = Add<TButton>(90, 40, 75, 25);
  auto* other = Add<TButton>(170, 40, 75, 25);
  ok->SetDefault(true);
  cancel->SetCancel(true);
  std::vector<std::string> log;
  ok->SetOnClick(TNotifyEvent::Function([&](TObject*) { log.push_back("ok"); }, &log, ok));
  cancel->SetOnClick(TNotifyEvent::Function([&](TObject*) { log.push_back("cancel"); }, &log, cancel));
  other->SetOnClick(TNotifyEvent::Function([&](TObject*) { log.push_back("other"); }, &log, other));
  ShowForm();
  edit->SetFocus();
  Pump();
  Key(VK_RETURN, "\r");
  Key(VK_ESCAPE, "\x1b");
  // A focused button takes Enter itself, the default one stays quiet.
  other->SetFocus();
  Pump();
  Key(VK_RETURN, "\r");
  EXPECT_EQ(log, (std::vector<std::string>{"ok", "cancel", "other"}));
  EXPECT_EQ(edit->Text(), "");
}

TEST_F(StdCtrlsTest, ClickVetoedByTheFocusedControlsExitDoesNotHappen) {
  auto* edit = Add<TEdit>(10, 10, 100, 21);
  auto* button = Add<TButton>(10, 40, 75, 25);
  int clicks = 0;
  button->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++clicks; }, &clicks));
  edit->SetOnExit(TNotifyEvent::Function([](TObject*) { throw Exception("Eingabe fehlt"); }, &clicks));
  ShowForm();
  edit->SetFocus();
  Pump();
  Press(ScreenOf(button, 5, 5));
  Release(ScreenOf(button, 5, 5));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(edit->Focused());
}

TEST_F(StdCtrlsTest, LabelAcceleratorFocusesItsControl) {
  auto* label = Add<TLabel>(10, 10, 60, 17);
  label->SetCaption("&Name:");
  auto* first = Add<TEdit>(80, 40, 100, 21);
  auto* target = Add<TEdit>(80, 10, 100, 21);
  label->SetFocusControl(target);
  ShowForm();
  first->SetFocus();
  Pump();
  KeyWith(VK_MENU, 'N', "n");
  EXPECT_TRUE(target->Focused());
  // Without accelerator display the "&" is a plain character.
  label->SetShowAccelChar(false);
  first->SetFocus();
  Pump();
  KeyWith(VK_MENU, 'N', "n");
  EXPECT_TRUE(first->Focused());
}

TEST_F(StdCtrlsTest, AutoSizedLabelFollowsItsCaption) {
  auto* label = Add<TLabel>(10, 10, 200, 17);
  label->SetCaption("kurz");
  const int shortWidth = label->Width();
  label->SetCaption("ein deutlich längerer Text");
  EXPECT_GT(label->Width(), shortWidth);
  EXPECT_GT(label->Height(), 0);
}

TEST_F(StdCtrlsTest, EditLimitCaseAndPasswordApplyToTyping) {
  auto* edit = Add<TEdit>(10, 10, 100, 21);
  ShowForm();
  edit->SetFocus();
  Pump();
  edit->SetMaxLength(3);
  edit->SetCharCase(ecUpperCase);
  int changes = 0;
  edit->SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  for (const char* ch : {"a", "ö", "c", "d"}) Key('A', ch);
  EXPECT_EQ(edit->Text(), "AÖC");
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(edit->Modified());
  edit->SetPasswordChar(U'*');
  edit->SelectAll();
  EXPECT_EQ(edit->TextControl().DisplayText(), "***");
  // The control's plain copy holds the mask only.
  EXPECT_EQ(static_cast<TControl*>(edit)->Text(), "***");
  EXPECT_EQ(edit->SelText(), "AÖC");
  edit->SetSelStart(1);
  edit->SetSelLength(1);
  edit->SetSelText("x");
  EXPECT_EQ(edit->Text(), "AXC");
}

// An edit made with an alignment style places its text by it.
class TAlignedEdit : public TEdit {
 public:
  using TEdit::TEdit;
  DWORD AlignStyle = ES_LEFT;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TEdit::CreateParams(Params);
    Params.Style |= AlignStyle | ES_AUTOHSCROLL;
  }
};

TEST_F(StdCtrlsTest, EditAlignmentStyleCaretAndInputMethod) {
  struct {
    DWORD style;
    TAlignment expected;
  } cases[] = {{ES_LEFT, taLeftJustify}, {ES_CENTER, taCenter}, {ES_RIGHT, taRightJustify}};
  for (const auto& c : cases) {
    auto* e = new TAlignedEdit(Form);
    e->AlignStyle = c.style;
    e->SetParent(Form);
    e->HandleNeeded();
    EXPECT_EQ(e->TextControl().Alignment(), c.expected) << c.style;
    delete e;
  }
  auto* edit = Add<TEdit>(10, 10, 100, 21);
  auto* other = Add<TEdit>(10, 40, 100, 21);
  ShowForm();
  TPoint p;
  other->SetFocus();
  Pump();
  edit->SetFocus();
  Pump();
  edit->SetText("abcd");
  edit->SetSelStart(2);
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p, edit->TextControl().PosFromChar(2));
  // Composed text reaches the window only while its input method is on.
  InputText("äü");
  Pump();
  EXPECT_EQ(edit->Text(), "abäücd");
  edit->SetImeMode(imDisable);
  InputText("x");
  Pump();
  EXPECT_EQ(edit->Text(), "abäücd");
  edit->SetImeMode(imOpen);
  edit->SetImeName("Eingabe");
  EXPECT_EQ(edit->ImeName(), "Eingabe");
  InputText("x");
  Pump();
  EXPECT_EQ(edit->Text(), "abäüxcd");
  // No caret once the text window is gone.
  delete edit;
  Pump();
  EXPECT_FALSE(GetCaretPos(&p));
}

TEST_F(StdCtrlsTest, EntryByTabSelectsAllButAClickKeepsTheCaret) {
  auto* a = Add<TEdit>(10, 10, 100, 21);
  auto* b = Add<TEdit>(10, 40, 100, 21);
  b->SetText("Wert");
  ShowForm();
  a->SetFocus();
  Pump();
  Key(VK_TAB, "\t");
  ASSERT_TRUE(b->Focused());
  EXPECT_EQ(b->SelLength(), 4);
  a->SetFocus();
  Pump();
  Press(ScreenOf(b, 1, 5));
  Release(ScreenOf(b, 1, 5));
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(b->SelLength(), 0);
}

TEST_F(StdCtrlsTest, MemoLinesAreALiveViewOfTheText) {
  auto* memo = Add<TMemo>(10, 10, 200, 100);
  TStrings* lines = memo->Lines();
  EXPECT_EQ(lines->Count(), 0);
  lines->Add("eins");
  lines->Add("zwei");
  EXPECT_EQ(memo->Text(), "eins\r\nzwei\r\n");
  EXPECT_EQ(lines->Count(), 2);
  memo->SetText("a\r\nb\r\nc");
  EXPECT_EQ(lines->Count(), 3);
  EXPECT_EQ(lines->Strings(2), "c");
  lines->SetStrings(1, "B");
  lines->Insert(0, "null");
  EXPECT_EQ(memo->Text(), "null\r\na\r\nB\r\nc");
  lines->Delete(3);
  EXPECT_EQ(memo->Text(), "null\r\na\r\nB");
  lines->Delete(0);
  EXPECT_EQ(memo->Text(), "a\r\nB");
  memo->SetReadOnly(true);
  lines->Add("programm");
  EXPECT_EQ(lines->Strings(2), "programm");
}

// A short line stands at the side the alignment names, set before or after the window exists
// (the text widget draws outside the window buffer, so its layout is asked).
TEST_F(StdCtrlsTest, MemoLinesStandWhereTheAlignmentPutsThem) {
  struct Case {
    TAlignment alignment;
    bool beforeWindow;
  };
  for (Case c : {Case{taLeftJustify, false}, Case{taRightJustify, false}, Case{taCenter, false},
                 Case{taRightJustify, true}, Case{taCenter, true}}) {
    SCOPED_TRACE(static_cast<int>(c.alignment) * 10 + c.beforeWindow);
    auto* memo = new TMemo(Form);
    memo->SetBounds(10, 10, 240, 60);
    memo->SetBorderStyle(bsNone);
    if (c.beforeWindow) memo->SetAlignment(c.alignment);
    memo->SetParent(Form);
    memo->SetText("WWW");
    ShowForm();
    if (!c.beforeWindow) memo->SetAlignment(c.alignment);
    EXPECT_EQ(memo->Alignment(), c.alignment);
    Pump();
    // Where the text widget's layout puts the first character and the end of the line.
    auto x = [&](int index) { return static_cast<int>(LOWORD(memo->Perform(EM_POSFROMCHAR, index))); };
    const int first = x(0), last = x(3);
    ASSERT_GT(last, first);
    const int w = memo->Width();
    switch (c.alignment) {
      case taLeftJustify:
        EXPECT_LT(first, w / 8);
        break;
      case taRightJustify:
        EXPECT_GT(last, w - w / 8);
        EXPECT_GT(first, w / 2);
        break;
      case taCenter:
        EXPECT_NEAR((first + last) / 2, w / 2, w / 16);
        break;
    }
    delete memo;
  }
}

TEST_F(StdCtrlsTest, MemoTakesReturnsAndTabsAsConfigured) {
  auto* memo = Add<TMemo>(10, 10, 200, 100);
  auto* next = Add<TEdit>(10, 120, 100, 21);
  ShowForm();
  memo->SetFocus();
  Pump();
  Key('A', "a");
  Key(VK_RETURN, "\r");
  Key('B', "b");
  EXPECT_EQ(memo->Text(), "a\r\nb");
  memo->SetWantTabs(true);
  Key(VK_TAB, "\t");
  EXPECT_EQ(memo->Text(), "a\r\nb\t");
  memo->SetWantTabs(false);
  Key(VK_TAB, "\t");
  EXPECT_TRUE(next->Focused());
  EXPECT_EQ(memo->Text(), "a\r\nb\t");
}

// A panel that hears its children's notifications.
class TNotifiedPanel : public TPanel {
 public:
  using TPanel::TPanel;
  std::vector<Word> Codes;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_COMMAND) Codes.push_back(HIWORD(static_cast<NativeUInt>(Message.WParam)));
    TPanel::WndProc(Message);
  }
};

TEST_F(StdCtrlsTest, AMemosScrollBarsAnswerFromItsViewAndItsScrollingIsTold) {
  auto* panel = Add<TNotifiedPanel>(0, 0, 300, 250);
  auto* memo = Add<TMemo>(10, 10, 200, 100, panel);
  memo->SetScrollBars(ssVertical);
  ShowForm();
  String text;
  for (int i = 0; i < 200; ++i) text += (i ? "\r\n" : "") + IntToStr(i);
  memo->SetText(text);
  Pump();
  TScrollInfo si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(memo->Handle(), SB_VERT, si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_GE(si.nMax, 199) << "a row per line at least";
  EXPECT_GT(si.nPage, 0u);
  EXPECT_LT(static_cast<int>(si.nPage), 200);
  EXPECT_EQ(si.nPos, 0);
  panel->Codes.clear();
  SendMessage(memo->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(GetScrollPos(memo->Handle(), SB_VERT), 1);
  EXPECT_EQ(memo->Perform(EM_GETFIRSTVISIBLELINE), 1);
  EXPECT_NE(std::find(panel->Codes.begin(), panel->Codes.end(), EN_VSCROLL), panel->Codes.end())
      << "the parent hears the scrolling";
  SendMessage(memo->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), 0);
  EXPECT_EQ(GetScrollPos(memo->Handle(), SB_VERT), 50);
  SendMessage(memo->Handle(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  si.fMask = SIF_ALL;
  GetScrollInfo(memo->Handle(), SB_VERT, si);
  EXPECT_EQ(si.nPos, si.nMax - static_cast<int>(si.nPage) + 1) << "the last page";
  // A single-line edit keeps the window's stored bars.
  auto* edit = Add<TEdit>(10, 200, 100, 21, panel);
  Pump();
  si.fMask = SIF_ALL;
  GetScrollInfo(edit->Handle(), SB_VERT, si);
  EXPECT_EQ(si.nMax, 0);
}

TEST_F(StdCtrlsTest, CheckBoxCyclesThroughGrayedOnlyWhenAllowed) {
  auto* box = Add<TCheckBox>(10, 10, 100, 17);
  ShowForm();
  int clicks = 0;
  box->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++clicks; }, &clicks));
  const struct {
    bool allowGrayed;
    std::vector<TCheckBoxState> states;
  } cases[] = {{false, {cbChecked, cbUnchecked, cbChecked}}, {true, {cbChecked, cbGrayed, cbUnchecked, cbChecked}}};
  for (const auto& c : cases) {
    box->SetState(cbUnchecked);
    clicks = 0;
    box->SetAllowGrayed(c.allowGrayed);
    for (TCheckBoxState expected : c.states) {
      Press(ScreenOf(box, 3, 8));
      Release(ScreenOf(box, 3, 8));
      EXPECT_EQ(box->State(), expected) << "AllowGrayed " << c.allowGrayed;
    }
    EXPECT_EQ(clicks, static_cast<int>(c.states.size()));
  }
  box->SetFocus();
  Pump();
  box->SetState(cbUnchecked);
  Key(VK_SPACE, " ");
  EXPECT_TRUE(box->Checked());
}

TEST_F(StdCtrlsTest, RadioButtonsOfOneParentExcludeEachOther) {
  auto* group = Add<TGroupBox>(10, 10, 200, 100);
  auto* a = Add<TRadioButton>(10, 20, 100, 17, group);
  auto* b = Add<TRadioButton>(10, 40, 100, 17, group);
  auto* outside = Add<TRadioButton>(10, 120, 100, 17);
  outside->SetChecked(true);
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(outside->Checked());
}

TEST_F(StdCtrlsTest, OwnerDrawnListBoxDrawsOnlyVisibleItemsInExactRectangles) {
  auto* list = Add<TListBox>(10, 10, 120, 100);
  list->SetStyle(lbOwnerDrawVariable);
  for (int i = 0; i < 20; ++i) list->Items()->Add("Zeile " + std::to_string(i));
  list->SetOnMeasureItem(TMeasureItemEvent::Function([](TWinControl*, int i, int& h) { h = i % 2 ? 30 : 20; }, list));
  struct TDraw {
    int index;
    TRect rect;
    TOwnerDrawState state;
  };
  std::vector<TDraw> draws;
  list->SetOnDrawItem(TDrawItemEvent::Function(
      [&](TWinControl*, int i, TRect r, TOwnerDrawState s) { draws.push_back({i, r, s}); }, &draws));
  ShowForm();
  list->SetFocus();
  list->SetItemIndex(1);
  Pump();
  draws.clear();
  list->Repaint();
  Pump();
  const int width = list->ClientWidth();
  // 20 + 30 + 20 + 30: the fourth is cut by the border, the fifth would start below the client area.
  ASSERT_EQ(list->ClientHeight(), 96);
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0].rect, TRect(0, 0, width, 20));
  EXPECT_EQ(draws[1].rect, TRect(0, 20, width, 50));
  EXPECT_EQ(draws[3].rect, TRect(0, 70, width, 100));
  EXPECT_TRUE(draws[1].state.Contains(odSelected));
  EXPECT_TRUE(draws[1].state.Contains(odFocused));
  EXPECT_FALSE(draws[0].state.Contains(odSelected));
  EXPECT_EQ(list->ItemAtPos(TPoint(5, 55), true), 2);
  EXPECT_EQ(list->ItemRect(2), TRect(0, 50, width, 70));
  list->SetTopIndex(10);
  draws.clear();
  list->Repaint();
  Pump();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.front().index, 10);
  EXPECT_EQ(list->ItemRect(9), TRect(0, -30, width, 0));
}

// A list fed with keys by another control: it looks focused without the
// focus, owner-drawn selected items start from the highlight colours, a new
// font is measured again, and pages of equal variable rows are whole rows.
TEST_F(StdCtrlsTest, ListBoxFocusedLookHighlightColoursAndVariablePages) {
  auto* other = Add<TListBox>(150, 10, 100, 40);
  auto* list = Add<TListBox>(10, 10, 120, 100);
  list->SetBorderStyle(bsNone);
  list->SetStyle(lbOwnerDrawVariable);
  for (int i = 0; i < 30; ++i) list->Items()->Add("Zeile " + std::to_string(i));
  int rowHeight = 20;
  list->SetOnMeasureItem(TMeasureItemEvent::Function([&](TWinControl*, int, int& h) { h = rowHeight; }, &rowHeight));
  struct TDraw {
    int index;
    TOwnerDrawState state;
    TColor brush, font;
  };
  std::vector<TDraw> draws;
  list->SetOnDrawItem(TDrawItemEvent::Function(
      [&](TWinControl* c, int i, TRect, TOwnerDrawState st) {
        TCanvas* canvas = static_cast<TListBox*>(c)->Canvas();
        draws.push_back({i, st, canvas->Brush()->Color(), canvas->Font()->Color()});
      },
      &draws));
  ShowForm();
  other->SetFocus();
  list->SetItemIndex(1);
  auto paint = [&] {
    draws.clear();
    list->Repaint();
    Pump();
  };
  paint();
  ASSERT_GE(draws.size(), 2u);
  EXPECT_FALSE(draws[1].state.Contains(odFocused)) << "no focus, no focused look";
  EXPECT_EQ(draws[1].brush, clHighlight);
  EXPECT_EQ(draws[1].font, clHighlightText);
  EXPECT_EQ(draws[0].brush, list->Color());
  list->SetFocusedLook(true);
  paint();
  EXPECT_TRUE(draws[1].state.Contains(odFocused));
  EXPECT_EQ(GetFocus(), other->Handle());

  list->Perform(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(list->ItemIndex(), 1 + 100 / 20 - 1) << "a page of 20-pixel rows";
  rowHeight = 25;
  list->Font()->SetSize(list->Font()->Size() + 2);
  EXPECT_EQ(list->ItemRect(1).Height(), 25) << "measured again for the new font";
}

TEST_F(StdCtrlsTest, FixedOwnerDrawAndColumnsPlaceItemsInAGrid) {
  auto* list = Add<TListBox>(10, 10, 200, 60);
  list->SetStyle(lbVirtualOwnerDraw);
  list->SetItemHeight(20);
  list->SetColumns(2);
  list->SetCount(10);
  ShowForm();
  const int colWidth = list->ClientWidth() / 2;
  const int rows = list->ClientHeight() / 20;
  EXPECT_EQ(list->ItemRect(0), Bounds(0, 0, colWidth, 20));
  EXPECT_EQ(list->ItemRect(rows), Bounds(colWidth, 0, colWidth, 20));
  EXPECT_EQ(list->ItemAtPos(TPoint(colWidth + 3, 21), true), rows + 1);
}

TEST_F(StdCtrlsTest, ListBoxMultiSelectByClicksAndKeys) {
  auto* list = Add<TListBox>(10, 10, 120, 160);
  for (const char* s : {"Anton", "Berta", "Cäsar", "Dora", "Emil"}) list->Items()->Add(s);
  list->SetMultiSelect(true);
  list->SetExtendedSelect(true);
  ShowForm();
  auto itemPoint = [&](int i) { return ScreenOf(list, 5, list->ItemRect(i).Top + 3); };
  Press(itemPoint(1));
  Release(itemPoint(1));
  InputKey(VK_SHIFT, true);
  Press(itemPoint(3));
  Release(itemPoint(3));
  InputKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(list->SelCount(), 3);
  EXPECT_TRUE(list->Selected(2));
  InputKey(VK_CONTROL, true);
  Press(itemPoint(2));
  Release(itemPoint(2));
  InputKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(list->SelCount(), 2);
  EXPECT_FALSE(list->Selected(2));
  KeyWith(VK_SHIFT, VK_DOWN);
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_TRUE(list->Selected(2));
  EXPECT_TRUE(list->Selected(3));
  EXPECT_FALSE(list->Selected(1));
  // Items coming and going take their selection along.
  list->Items()->Insert(0, "Null");
  EXPECT_TRUE(list->Selected(3));
  EXPECT_TRUE(list->Selected(4));
  EXPECT_FALSE(list->Selected(0));
  EXPECT_EQ(list->ItemIndex(), 4);
  list->Items()->Delete(0);
  EXPECT_TRUE(list->Selected(2));
  EXPECT_EQ(list->ItemIndex(), 3);
  // Type-ahead: "d" finds Dora, "e" within the pause extends to nothing and a fresh "e" finds Emil.
  list->SetMultiSelect(false);
  Key('C', "c");
  EXPECT_EQ(list->ItemIndex(), 2);
  Clock_.Advance(1000);
  Key('E', "e");
  EXPECT_EQ(list->ItemIndex(), 4);
  EXPECT_THROW(list->Selected(5), EListError);
}

// A list that drags automatically still selects, clicks and double-clicks;
// its drag starts once the pointer has moved, with all selected items.
TEST_F(StdCtrlsTest, AutomaticallyDraggedListBoxSelectsFirstAndDragsItsSelection) {
  auto* list = Add<TListBox>(10, 10, 120, 100);
  auto* target = Add<TEdit>(150, 10, 100, 24);
  for (const char* s : {"Anton", "Berta", "Cäsar", "Dora"}) list->Items()->Add(s);
  list->SetDragMode(dmAutomatic);
  int clicks = 0, doubleClicks = 0;
  std::vector<String> dropped;
  list->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++clicks; }, &clicks));
  list->SetOnDblClick(TNotifyEvent::Function([&](TObject*) { ++doubleClicks; }, &doubleClicks));
  target->SetOnDragOver(TDragOverEvent::Function(
      [&](TObject*, TObject* src, int, int, TDragState, bool& accept) { accept = src == list; }, &dropped));
  target->SetOnDragDrop(TDragDropEvent::Function(
      [&](TObject*, TObject* src, int, int) {
        auto* from = static_cast<TListBox*>(src);
        for (int i = 0; i < from->Count(); ++i)
          if (from->MultiSelect() ? from->Selected(i) : i == from->ItemIndex()) dropped.push_back(from->Items()->Strings(i));
      },
      &dropped));
  ShowForm();
  auto itemPoint = [&](int i) { return ScreenOf(list, 5, list->ItemRect(i).Top + 3); };

  Press(itemPoint(1));
  Release(itemPoint(1));
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(list->Dragging()) << "a release without moving ends the drag without a drop";
  Press(itemPoint(1));
  Release(itemPoint(1));
  EXPECT_EQ(doubleClicks, 1);

  Clock_.Advance(1000);
  Press(itemPoint(2));
  InputMouseMove(ScreenOf(target, 10, 10));
  Pump();
  Release(ScreenOf(target, 10, 10));
  EXPECT_EQ(dropped, (std::vector<String>{"Cäsar"}));

  // Shift and Ctrl extend a multiple selection without dragging; a plain press
  // on a selected item keeps the selection and drags it.
  list->SetMultiSelect(true);
  dropped.clear();
  Clock_.Advance(1000);
  Press(itemPoint(0));
  Release(itemPoint(0));
  InputKey(VK_CONTROL, true);
  Press(itemPoint(3));
  EXPECT_FALSE(list->Dragging());
  Release(itemPoint(3));
  InputKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(list->SelCount(), 2);
  Clock_.Advance(1000);
  Press(itemPoint(3));
  EXPECT_EQ(list->SelCount(), 2);
  InputMouseMove(ScreenOf(target, 10, 10));
  Pump();
  Release(ScreenOf(target, 10, 10));
  EXPECT_EQ(dropped, (std::vector<String>{"Anton", "Dora"}));
}

// A subclass sees item changes and item painting as messages.
class TMessageListBox : public TListBox {
 public:
  using TListBox::TListBox;
  std::vector<UINT> Seen;
  std::vector<UINT> Drawn;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == LB_INSERTSTRING || Message.Msg == LB_DELETESTRING || Message.Msg == LB_RESETCONTENT)
      Seen.push_back(Message.Msg);
    if (Message.Msg == CN_DRAWITEM) {
      Drawn.push_back(reinterpret_cast<TDrawItemStruct*>(Message.LParam)->itemID);
      Message.Result = 1;
      return;
    }
    TListBox::WndProc(Message);
  }
};

TEST_F(StdCtrlsTest, ListBoxSpeaksTheListMessages) {
  auto* list = Add<TMessageListBox>(10, 10, 120, 100);
  list->Items()->Add("Anton");
  EXPECT_EQ(list->Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Berta")), 1);
  EXPECT_EQ(list->Perform(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Äpfel")), 0);
  EXPECT_EQ(list->Items()->Text(), "Äpfel\r\nAnton\r\nBerta\r\n");
  EXPECT_EQ(list->Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("äp")), 0);
  EXPECT_EQ(list->Perform(LB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>("anton")), 1);
  EXPECT_EQ(list->Perform(LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("x")), LB_ERR);
  char buf[32];
  EXPECT_EQ(list->Perform(LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buf)), 5);
  EXPECT_STREQ(buf, "Berta");
  list->Perform(LB_DELETESTRING, 1);
  list->Perform(LB_SETCURSEL, 1);
  EXPECT_EQ(list->ItemIndex(), 1);
  // Requests are seen, and so is every change of Items after the fact.
  EXPECT_EQ(list->Seen, (std::vector<UINT>{LB_INSERTSTRING, LB_INSERTSTRING, LB_INSERTSTRING, LB_INSERTSTRING,
                                           LB_DELETESTRING, LB_DELETESTRING}));
  ShowForm();
  list->Drawn.clear();
  list->Repaint();
  Pump();
  EXPECT_EQ(list->Drawn, (std::vector<UINT>{0, 1}));
  list->Perform(LB_RESETCONTENT);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->Seen.back(), LB_RESETCONTENT);
}

TEST_F(StdCtrlsTest, DropDownListKeysSelectAndDropTheList) {
  auto* combo = Add<TComboBox>(10, 10, 120, 21);
  combo->SetStyle(csDropDownList);
  for (const char* s : {"Rot", "Grün", "Blau", "Braun"}) combo->Items()->Add(s);
  std::vector<std::string> log;
  combo->SetOnChange(TNotifyEvent::Function([&](TObject*) { log.push_back("change " + combo->Text()); }, &log, combo));
  combo->SetOnDropDown(TNotifyEvent::Function([&](TObject*) { log.push_back("drop"); }, &log, &log));
  combo->SetOnCloseUp(TNotifyEvent::Function([&](TObject*) { log.push_back("close"); }, &log, Form));
  ShowForm();
  combo->SetFocus();
  Pump();
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_UP);
  KeyWith(VK_MENU, VK_DOWN);
  EXPECT_TRUE(combo->DroppedDown());
  Key(VK_DOWN);
  Key(VK_RETURN, "\r");
  EXPECT_FALSE(combo->DroppedDown());
  Key('B', "b");
  Key('R', "r");
  EXPECT_EQ(combo->ItemIndex(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"change Rot", "change Grün", "change Rot", "drop", "change Grün", "close",
                                           "change Blau", "change Braun"}));
}

// The list drops through the placement helper: below the box where the work
// area has room, above it near the work area's bottom, and kept inside it at
// the right edge.
TEST_F(StdCtrlsTest, AComboBoxNearTheWorkAreasBottomOpensItsListUpward) {
  TSystemMetricsService screens;
  screens.SetMonitors({{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true}});
  SetSystemMetricsService(&screens);
  Form->SetBounds(940, 500, 300, 230);
  auto* top = Add<TComboBox>(10, 10, 120, 21);
  auto* bottom = Add<TComboBox>(10, 200, 120, 21);
  for (TComboBox* combo : {top, bottom}) {
    combo->SetStyle(csDropDownList);
    for (int i = 0; i < 12; ++i) combo->Items()->Add("Eintrag " + IntToStr(i));
  }
  ShowForm();
  struct Case {
    TComboBox* combo;
    bool below;
  };
  for (const Case& c : {Case{top, true}, Case{bottom, false}}) {
    c.combo->SetDroppedDown(true);
    Pump();
    ASSERT_TRUE(c.combo->DropDownList() && c.combo->DropDownList()->HandleAllocated());
    TRect list;
    GetWindowRect(c.combo->DropDownList()->Handle(), list);
    const TPoint boxTop = c.combo->ClientToScreen(TPoint(0, 0));
    const TRect box(boxTop.X, boxTop.Y, boxTop.X + c.combo->Width(), boxTop.Y + c.combo->Height());
    EXPECT_EQ(list.Height(), 8 * c.combo->ItemHeight() + 2);
    if (c.below) {
      EXPECT_EQ(list.Top, box.Bottom);
    } else {
      EXPECT_EQ(list.Bottom, box.Top) << "above the box";
    }
    EXPECT_LE(list.Bottom, 738);
    EXPECT_EQ(list.Right, 1024) << "moved back into the work area";
    c.combo->SetDroppedDown(false);
    Pump();
  }
  SetSystemMetricsService(nullptr);
}

TEST_F(StdCtrlsTest, EditableComboTextComesFromItsEdit) {
  auto* combo = Add<TComboBox>(10, 10, 120, 21);
  combo->Items()->Add("eins");
  combo->Items()->Add("zwei");
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "zwei");
  ASSERT_NE(combo->EditControl(), nullptr);
  combo->EditControl()->SetText("eins");
  EXPECT_EQ(combo->ItemIndex(), 0);
  combo->SetText("frei");
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "frei");
}

}  // namespace

TEST_F(StdCtrlsTest, ListTypeAheadFindsItemsByWholeCharacters) {
  auto* list = Add<TListBox>(10, 10, 120, 100);
  for (const char* item : {"Apfel", "Äpfel", "Öl", "Straße", "Strauß"}) list->Items()->Add(item);
  ShowForm();
  list->SetFocus();
  Pump();
  Key('A', "ä");
  EXPECT_EQ(list->ItemIndex(), 1);
  Clock_.Advance(1000);
  Key('O', "Ö");
  EXPECT_EQ(list->ItemIndex(), 2);
  Clock_.Advance(1000);
  for (const char* ch : {"s", "t", "r", "a", "u", "ß"}) Key('S', ch);
  EXPECT_EQ(list->ItemIndex(), 4);
  Clock_.Advance(1000);
  for (const char* ch : {"s", "t", "r", "a", "ß"}) Key('S', ch);
  EXPECT_EQ(list->ItemIndex(), 3);
}

TEST_F(StdCtrlsTest, ListTypeAheadStopsWithoutAutoCompleteAndVirtualListsFindThroughTheirHandler) {
  auto* list = Add<TListBox>(10, 10, 120, 100);
  for (const char* item : {"Anton", "Berta", "Cäsar"}) list->Items()->Add(item);
  list->SetAutoComplete(false);
  int presses = 0;
  list->SetOnKeyPress(TKeyPressEvent::Function([&](TObject*, WideChar&) { ++presses; }, &presses));
  ShowForm();
  list->SetFocus();
  Pump();
  Key('B', "b");
  EXPECT_EQ(list->ItemIndex(), -1) << "no type-ahead";
  EXPECT_EQ(presses, 1) << "the character still reaches KeyPress";
  list->SetAutoComplete(true);
  Key('B', "b");
  EXPECT_EQ(list->ItemIndex(), 1);

  auto* virt = Add<TListBox>(140, 10, 120, 100);
  virt->SetStyle(lbVirtual);
  virt->SetCount(1000);
  virt->SetOnData(TLBGetDataEvent::Function([](TWinControl*, int i, String& s) { s = "Zeile " + IntToStr(i); }, virt));
  const auto find = reinterpret_cast<LPARAM>("zeile 12");
  EXPECT_EQ(virt->Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), find), 12) << "the texts, without a handler";
  String asked;
  virt->SetOnDataFind(TLBFindDataEvent::Function([&](TWinControl*, const String& s) { asked = s; return 77; }, &asked));
  EXPECT_EQ(virt->Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), find), 77);
  EXPECT_EQ(asked, "zeile 12");
  virt->SetOnDataFind(TLBFindDataEvent::Function([](TWinControl*, const String&) { return 5000; }, list));
  EXPECT_EQ(virt->Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), find), LB_ERR) << "an answer past the count";
}

TEST_F(StdCtrlsTest, ASelectedListItemIsWrittenInTheHighlightTextColour) {
  auto* list = Add<TListBox>(10, 10, 120, 80);
  for (const char* item : {"Apfel", "Äpfel", "Straße"}) list->Items()->Add(item);
  ShowForm();
  list->SetItemIndex(1);
  TBitmap shot(list->Width(), list->Height());
  list->PaintTo(shot.Canvas()->Handle(), 0, 0);
  auto coloursIn = [&](const TRect& r) {
    std::set<COLORREF> seen;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) seen.insert(ColorToRGB(shot.Canvas()->Pixels(x, y)));
    return seen;
  };
  // The client area within the window (past its frame).
  const TPoint origin = list->ClientToScreen(TPoint(0, 0)) - list->Parent()->ClientToScreen(list->BoundsRect().TopLeft());
  TRect selected = list->ItemRect(1);
  OffsetRect(selected, origin.X, origin.Y);
  InflateRect(selected, -1, -1);  // inside the focus rectangle
  const auto inSelected = coloursIn(selected);
  EXPECT_TRUE(inSelected.count(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_TRUE(inSelected.count(GetSysColor(COLOR_HIGHLIGHTTEXT))) << "the text in the highlight text colour";
  EXPECT_FALSE(inSelected.count(GetSysColor(COLOR_WINDOWTEXT))) << "no text in the window text colour";
  TRect plain = list->ItemRect(0);
  OffsetRect(plain, origin.X, origin.Y);
  EXPECT_TRUE(coloursIn(plain).count(GetSysColor(COLOR_WINDOWTEXT)));
}

TEST_F(StdCtrlsTest, ListItemsExpandTheirTabsOnlyWithATabWidth) {
  auto* list = Add<TListBox>(10, 10, 300, 60);
  list->Items()->Add("A\tB");
  list->SetColor(clWhite);
  list->Font()->SetColor(clBlack);
  ShowForm();
  TTextMetric tm;
  GetTextMetrics(list->Canvas()->Handle(), &tm);
  // The columns of the first row where black text stands.
  auto textColumns = [&] {
    const TPoint origin =
        list->ClientToScreen(TPoint(0, 0)) - list->Parent()->ClientToScreen(list->BoundsRect().TopLeft());
    TBitmap whole(list->Width(), list->Height());
    list->PaintTo(whole.Canvas()->Handle(), 0, 0);
    std::set<int> columns;
    const TRect row = list->ItemRect(0);
    for (int y = row.Top; y < row.Bottom; ++y)
      for (int x = row.Left; x < row.Right; ++x)
        if (ColorToRGB(whole.Canvas()->Pixels(x + origin.X, y + origin.Y)) == 0) columns.insert(x);
    return columns;
  };
  const int stop = 2 + MulDiv(100, tm.tmAveCharWidth, 4);
  EXPECT_LT(*textColumns().rbegin(), stop) << "without a tab width the B follows the tab closely";
  list->SetTabWidth(100);
  const std::set<int> expanded = textColumns();
  EXPECT_GE(*expanded.rbegin(), stop) << "the B stands at the first stop";
  EXPECT_EQ(expanded.lower_bound(2 + 2 * tm.tmAveCharWidth + 4), expanded.lower_bound(stop))
      << "nothing drawn between the A and the stop";
  const int stops[] = {40};
  EXPECT_EQ(list->Perform(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops)), 1);
  EXPECT_EQ(list->TabWidth(), 40);
  list->Perform(LB_SETTABSTOPS, 0, 0);
  EXPECT_EQ(list->TabWidth(), 0);
}

TEST_F(StdCtrlsTest, ItemObjectsComeFromTheItemsOrTheVirtualListsHandler) {
  auto* list = Add<TListBox>(10, 10, 120, 100);
  TObject first, second;
  list->Items()->AddObject("Anton", &first);
  list->Items()->Add("Berta");
  EXPECT_EQ(list->ItemObject(0), &first);
  EXPECT_EQ(list->Perform(LB_GETITEMDATA, 0), reinterpret_cast<LRESULT>(&first));
  EXPECT_EQ(list->Perform(LB_SETITEMDATA, 1, reinterpret_cast<LPARAM>(&second)), 1);
  EXPECT_EQ(list->Items()->Objects(1), &second);
  EXPECT_EQ(list->Perform(LB_GETITEMDATA, 2), LB_ERR);
  EXPECT_EQ(list->ItemObject(-1), nullptr);

  auto* virt = Add<TListBox>(140, 10, 120, 100);
  virt->SetStyle(lbVirtual);
  virt->SetCount(10);
  EXPECT_EQ(virt->ItemObject(3), nullptr) << "no handler, no object";
  int asked = -1;
  virt->SetOnDataObject(TLBGetDataObjectEvent::Function(
      [&](TWinControl*, int i, TObject*& data) {
        asked = i;
        data = &second;
      },
      &asked));
  EXPECT_EQ(virt->Perform(LB_GETITEMDATA, 7), reinterpret_cast<LRESULT>(&second));
  EXPECT_EQ(asked, 7);
  EXPECT_EQ(virt->ItemObject(10), nullptr) << "past the count the handler is not asked";
  EXPECT_EQ(asked, 7);
  EXPECT_EQ(virt->Perform(LB_SETITEMDATA, 1, 0), LB_ERR) << "a virtual list keeps no objects";
}

TEST_F(StdCtrlsTest, ACheckBoxFramesItsWholeCaptionWhileFocusedAndOnlyThen) {
  auto* first = Add<TCheckBox>(10, 10, 120, 22);
  first->SetCaption("Erste Wahl");
  auto* second = Add<TCheckBox>(10, 40, 120, 22);
  second->SetCaption("Zweite Wahl");
  ShowForm();
  const TFakeTextMetrics metrics;  // lines of 16 pixels
  auto focusRects = [&](TCheckBox* box) {
    HDC dc = CreateRecordingDC(box->Width(), box->Height(), &metrics);
    box->PaintTo(dc, 0, 0);
    std::vector<TRect> rects;
    for (const TDCRecord& r : GetDCRecords(dc))
      if (r.Op == "DrawFocusRect") rects.push_back(r.Rect);
    DeleteDC(dc);
    return rects;
  };
  first->SetFocus();
  Pump();
  auto rects = focusRects(first);
  ASSERT_EQ(rects.size(), 1u);
  const int line = metrics.Ascent + metrics.Descent;
  EXPECT_EQ(rects[0].Height(), line + 2) << "one pixel above and below the caption's line";
  EXPECT_EQ(rects[0].Top, (first->ClientHeight() - line) / 2 - 1);
  EXPECT_TRUE(focusRects(second).empty());

  TRect pending;
  ASSERT_FALSE(GetUpdateRect(first->Handle(), &pending, false));
  second->SetFocus();
  EXPECT_TRUE(GetUpdateRect(first->Handle(), &pending, false)) << "the box that lost the focus is painted again";
  EXPECT_TRUE(GetUpdateRect(second->Handle(), &pending, false));
  Pump();
  EXPECT_TRUE(focusRects(first).empty());
  EXPECT_EQ(focusRects(second).size(), 1u);
}

namespace {

// A button that vetoes its clicks and draws its own face.
class TOwnerButton : public TButton {
 public:
  using TButton::TButton;
  bool Veto = false;
  std::vector<UINT> Codes;
  std::vector<UINT> DrawStates;
  std::vector<bool> Styles;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TButton::CreateParams(Params);
    Params.Style |= BS_OWNERDRAW;
  }
  void SetButtonStyle(bool ADefault) override {
    Styles.push_back(ADefault);
    TButton::SetButtonStyle(ADefault);
  }
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CN_COMMAND) {
      Codes.push_back(HIWORD(Message.WParam));
      if (Veto) return;
    }
    if (Message.Msg == CN_DRAWITEM) {
      auto* item = reinterpret_cast<TDrawItemStruct*>(Message.LParam);
      DrawStates.push_back(item->itemState);
      return;
    }
    TButton::Dispatch(Message);
  }
};

}  // namespace

TEST_F(StdCtrlsTest, AButtonsCompletedPressGoesOutAsACommandThatAHandlerMayKeepFromTheClick) {
  auto* button = Add<TOwnerButton>(10, 10, 75, 25);
  ShowForm();
  int clicks = 0, doubles = 0;
  button->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++clicks; }, &clicks));
  button->SetOnDblClick(TNotifyEvent::Function([&](TObject*) { ++doubles; }, &doubles));
  Press(ScreenOf(button, 5, 5));
  Release(ScreenOf(button, 5, 5));
  button->Perform(BM_CLICK);
  EXPECT_EQ(clicks, 2);
  button->Veto = true;
  Press(ScreenOf(button, 5, 5));
  Release(ScreenOf(button, 5, 5));
  button->Perform(BM_CLICK);
  EXPECT_EQ(clicks, 2) << "the vetoed commands click nothing";
  // The second press came within the double-click time: it was reported as a double click first.
  EXPECT_EQ(button->Codes, (std::vector<UINT>{BN_CLICKED, BN_CLICKED, BN_DOUBLECLICKED, BN_CLICKED, BN_CLICKED}));
  EXPECT_EQ(doubles, 0) << "the vetoed double click fired nothing";
  // An owner-drawn button reports a double click before its second press.
  button->Veto = false;
  button->Codes.clear();
  button->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(button->Codes, (std::vector<UINT>{BN_DOUBLECLICKED, BN_CLICKED}));
  EXPECT_EQ(doubles, 1);
}

TEST_F(StdCtrlsTest, AnOwnerDrawnButtonIsPaintedByItsOwnerWithItsStateAndHearsTheDefaultLookMove) {
  auto* edit = Add<TEdit>(10, 50, 100, 21);
  auto* button = Add<TOwnerButton>(10, 10, 75, 25);
  auto* other = Add<TButton>(100, 10, 75, 25);
  button->SetDefault(true);
  ShowForm();
  edit->SetFocus();
  Pump();
  button->Styles.clear();
  other->SetFocus();
  Pump();
  EXPECT_FALSE(button->Active());
  EXPECT_TRUE(other->Active());
  edit->SetFocus();
  Pump();
  EXPECT_TRUE(button->Active()) << "a focus on no button gives the look back to the default button";
  EXPECT_EQ(button->Styles, (std::vector<bool>{false, true}));

  button->DrawStates.clear();
  button->SetFocus();
  Pump();
  button->Repaint();
  ASSERT_FALSE(button->DrawStates.empty());
  EXPECT_EQ(button->DrawStates.back(), UINT(ODS_FOCUS));
  button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  button->Repaint();
  EXPECT_EQ(button->DrawStates.back(), UINT(ODS_FOCUS | ODS_SELECTED));
  button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  edit->SetFocus();
  button->SetEnabled(false);
  Pump();
  button->Repaint();
  EXPECT_EQ(button->DrawStates.back(), UINT(ODS_DISABLED));
}

TEST_F(StdCtrlsTest, ARadioButtonPlacesItsCaptionByItsAlignmentAndMayBeCheckedWithoutAClick) {
  auto* radio = Add<TRadioButton>(10, 10, 100, 17);
  ShowForm();
  int clicks = 0;
  radio->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++clicks; }, &clicks));
  radio->SetClicksDisabled(true);
  radio->SetChecked(true);
  EXPECT_EQ(clicks, 0);
  radio->SetClicksDisabled(false);
  radio->SetChecked(false);
  radio->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  // The mark is drawn at the side away from the caption: its black ring pixel
  // lies in the first 13 columns by default and in the last 13 with taLeftJustify.
  auto darkIn = [&](int from, int to) {
    TBitmap shot(radio->Width(), radio->Height());
    radio->PaintTo(shot.Canvas()->Handle(), 0, 0);
    for (int x = from; x < to; ++x)
      for (int y = 0; y < radio->Height(); ++y)
        if (ColorToRGB(shot.Canvas()->Pixels(x, y)) == GetSysColor(COLOR_3DDKSHADOW)) return true;
    return false;
  };
  radio->SetCaption(String());
  EXPECT_TRUE(darkIn(0, 13));
  EXPECT_FALSE(darkIn(87, 100));
  radio->SetAlignment(taLeftJustify);
  EXPECT_FALSE(darkIn(0, 13));
  EXPECT_TRUE(darkIn(87, 100));
}

TEST_F(StdCtrlsTest, SelectFirstMakesTheFirstTabStopActive) {
  auto* panel = Add<TPanel>(0, 0, 200, 100);
  auto* a = Add<TEdit>(10, 10, 50, 21, panel);
  auto* b = Add<TEdit>(10, 40, 50, 21, panel);
  a->SetTabStop(false);
  ShowForm();
  panel->SelectFirst();
  EXPECT_EQ(Form->ActiveControl(), b);
}
