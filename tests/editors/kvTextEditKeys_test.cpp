// The text editor driven by keys on a shown form: completion in the list
// styles (must match an item, fixed list) as tables of keys, Tab, Enter and
// Escape in place (through an in-place editor list) and stand-alone, the
// caret's character index; and the inner edit's share: the dialog codes it
// asks for, resizing without the editor's alignment, drags reaching the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ContainerFixtures.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/ExtCtrls.h"
#include "tests/editors/TextEditFixtures.h"

namespace {

// An editor kind that could drop its list down, so the keys move through the items.
class TStyledTextEdit : public TkvCustomTextEdit {
 public:
  explicit TStyledTextEdit(TComponent* AOwner) : TkvCustomTextEdit(AOwner, false, TStyledTextProperties::StaticClass()) {}
  TStyledTextProperties* Props() const { return static_cast<TStyledTextProperties*>(Properties()); }
  bool CanDropDown(int) override { return true; }
};

// Counts how often the editor works out the clip of its inner edit (its
// alignment of the inner control does so).
class TClipCountingEdit : public TkvTextEdit {
 public:
  using TkvTextEdit::TkvTextEdit;
  int Clips = 0;

 protected:
  void GetInnerControlClipRect(const TRect& R, TWinControl* AControl, TkvWindowRegion& ARegionInfo) override {
    ++Clips;
    TkvTextEdit::GetInnerControlClipRect(R, AControl, ARegionInfo);
  }
};

class TextEditKeysTest : public ContainerWindowTest {
 protected:
  void TearDown() override {
    List.reset();
    delete Data;
    ContainerWindowTest::TearDown();
  }
  template <class T = TkvTextEdit>
  T* Add(int x, int y) {
    auto* e = new T(Form);
    e->SetBounds(x, y, 150, 21);
    e->SetParent(Form);
    return e;
  }
  static TkvCustomInnerTextEdit* Inner(TkvCustomTextEdit* e) {
    return dynamic_cast<TkvCustomInnerTextEdit*>(e->InnerControl());
  }
  // The editor of a grid cell: taken from the host's in-place editor list, shown and activated.
  TkvTextEdit* ShowInPlace(TkvTextEditProperties* AColumn, const String& AValue) {
    auto* edit = dynamic_cast<TkvTextEdit*>(List->GetEdit(AColumn));
    EXPECT_NE(edit, nullptr);
    edit->SetParent(Form);
    edit->SetBounds(20, 100, 120, 22);
    edit->LockChangeEvents(true);
    edit->SetEditValue(Variant(AValue));
    edit->LockChangeEvents(false, false);
    edit->Activate(Data);
    Pump();
    return edit;
  }

  std::unique_ptr<TkvInplaceEditList> List = std::make_unique<TkvInplaceEditList>();
  TkvCustomEditData* Data = nullptr;
};

// ---------------------------------------------------------------------------
// The inner edit
// ---------------------------------------------------------------------------

TEST_F(TextEditKeysTest, TheInnerEditAsksForTabOnlyInPlaceAndWithoutCtrl) {
  auto* standAlone = Add(10, 10);
  TkvTextEditProperties column(nullptr);
  ShowForm();
  TkvTextEdit* inPlace = ShowInPlace(&column, "Zelle");
  ASSERT_TRUE(inPlace->IsInplace());
  struct {
    const char* Name;
    TkvTextEdit* Edit;
    bool Ctrl, Tab, AllKeys;
  } cases[] = {
      {"stand-alone", standAlone, false, false, false},
      {"in place", inPlace, false, true, true},
      {"in place with Ctrl held", inPlace, true, false, true},
  };
  for (const auto& c : cases) {
    if (c.Ctrl) InputKey(VK_CONTROL, true);
    const LRESULT code = Inner(c.Edit)->Perform(WM_GETDLGCODE);
    if (c.Ctrl) InputKey(VK_CONTROL, false);
    EXPECT_TRUE(code & DLGC_WANTCHARS) << c.Name;
    EXPECT_EQ((code & DLGC_WANTTAB) != 0, c.Tab) << c.Name;
    EXPECT_EQ((code & DLGC_WANTALLKEYS) != 0, c.AllKeys) << c.Name;
  }
}

TEST_F(TextEditKeysTest, ResizingTheInnerEditLeavesTheEditorsAlignmentAlone) {
  auto* e = Add<TClipCountingEdit>(10, 10);
  ShowForm();
  TkvCustomInnerTextEdit* inner = Inner(e);
  ASSERT_TRUE(inner->HandleAllocated());
  e->Clips = 0;
  inner->SetBounds(inner->Left(), inner->Top(), inner->Width() - 20, inner->Height());
  EXPECT_EQ(e->Clips, 0) << "the editor does not align its inner edit while that is being resized";
}

TEST_F(TextEditKeysTest, DraggingOverTheInnerEditAndDroppingOnItReachTheEditor) {
  auto* source = new TPanel(Form);
  source->SetBounds(250, 10, 60, 40);
  source->SetParent(Form);
  source->SetOnMouseDown(TMouseEvent::Function(
      [source](TObject*, TMouseButton, TShiftState, int, int) { source->BeginDrag(true); }, source));
  auto* e = Add(10, 10);
  std::vector<String> log;
  e->SetOnDragOver(TDragOverEvent::Function(
      [&](TObject* sender, TObject*, int x, int y, TDragState, bool& accept) {
        log.push_back(String(sender == e ? "editor" : "other") + " over " + IntToStr(x) + "," + IntToStr(y));
        accept = true;
      },
      &log));
  e->SetOnDragDrop(TDragDropEvent::Function(
      [&](TObject* sender, TObject*, int x, int y) {
        log.push_back(String(sender == e ? "editor" : "other") + " drop " + IntToStr(x) + "," + IntToStr(y));
      },
      &log));
  ShowForm();
  TkvCustomInnerTextEdit* inner = Inner(e);
  ASSERT_GT(inner->Left() + inner->Top(), 0) << "the inner edit stands inside the frame";
  const TPoint start = ScreenOf(source, 10, 10);
  InputMouseMove(start);
  InputMouseButton(start, TInputButton::Left, true);
  Pump();
  ASSERT_TRUE(source->Dragging());
  const TPoint over = ScreenOf(inner, 5, 3);
  ASSERT_EQ(WindowFromPoint(over), inner->Handle());
  MoveTo(over);
  InputMouseButton(over, TInputButton::Left, false);
  Pump();
  const String at = IntToStr(5 + inner->Left()) + "," + IntToStr(3 + inner->Top());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "editor over " + at) << "in the editor's coordinates";
  EXPECT_EQ(log.back(), "editor drop " + at);
}

// ---------------------------------------------------------------------------
// Tab, Enter and Escape
// ---------------------------------------------------------------------------

TEST_F(TextEditKeysTest, TabEnterAndEscapeInPlaceAndStandAlone) {
  TkvTextEditProperties column(nullptr);
  Add(10, 40);  // the next control in the tab order
  ShowForm();
  struct {
    const char* Name;
    bool InPlace, BeepOnEnter;
    Word Vk;
    WideChar Char;
    bool HostHears;   // the host's unhandled-key hook gets the key
    bool EditGets;    // the character reaches the inner edit's own key handling
    bool KeepsFocus;  // the editor keeps the focus
  } cases[] = {
      {"stand-alone Tab moves on", false, true, VK_TAB, VK_TAB, false, false, false},
      {"stand-alone Enter", false, true, VK_RETURN, VK_RETURN, true, true, true},
      {"stand-alone Enter without the beep", false, false, VK_RETURN, VK_RETURN, true, false, true},
      {"stand-alone Escape", false, true, VK_ESCAPE, VK_ESCAPE, true, true, true},
      {"in place Tab goes to the host", true, true, VK_TAB, VK_TAB, true, false, true},
      {"in place Enter goes to the host", true, true, VK_RETURN, VK_RETURN, true, false, true},
      {"in place Escape goes to the host", true, true, VK_ESCAPE, VK_ESCAPE, true, false, true},
  };
  for (const auto& c : cases) {
    TkvTextEdit* e = nullptr;
    if (c.InPlace) {
      e = ShowInPlace(&column, "Zelle");
    } else {
      e = Add(10, 10);
      e->SetText("Zelle");
      e->SetFocus();
      Pump();
    }
    e->SetBeepOnEnter(c.BeepOnEnter);
    std::vector<Word> heard;
    std::vector<WideChar> reached;
    // A grid takes Tab itself, so the editor keeps the focus.
    e->SetOnUnhandledKeyDown(TKeyEvent::Function(
        [&](TObject*, Word& key, TShiftState) {
          heard.push_back(key);
          if (key == VK_TAB) key = 0;
        },
        &heard));
    Inner(e)->SetOnKeyPress(TKeyPressEvent::Function([&](TObject*, WideChar& key) { reached.push_back(key); }, &reached));
    Key(c.Vk, String(1, static_cast<char>(c.Char)));
    EXPECT_EQ(std::find(heard.begin(), heard.end(), c.Vk) != heard.end(), c.HostHears) << c.Name;
    EXPECT_EQ(std::find(reached.begin(), reached.end(), c.Char) != reached.end(), c.EditGets) << c.Name;
    EXPECT_EQ(e->Focused(), c.KeepsFocus) << c.Name;
    EXPECT_EQ(e->Text(), "Zelle") << c.Name << ": no character inserted";
    e->SetOnUnhandledKeyDown(TKeyEvent());
    Inner(e)->SetOnKeyPress(TKeyPressEvent());
    if (c.InPlace) {
      e->Deactivate();
      e->SetParent(nullptr);
    } else {
      delete e;
    }
    Pump();
  }
}

// ---------------------------------------------------------------------------
// Completion in the list styles
// ---------------------------------------------------------------------------

TEST_F(TextEditKeysTest, KeysInTheMustMatchAndFixedListStyles) {
  struct TStep {
    Word Vk;
    const char* Char;
    const char* Text;
    int SelStart, SelLength, Item;
  };
  struct TCase {
    const char* Name;
    Byte Style;
    bool IncrementalTyping;
    std::vector<TStep> Steps;
  };
  const TCase cases[] = {
      {"must match",
       kvesMustMatch,
       true,
       {
           {'A', "a", "Apple", 1, 4, 0},
           {'X', "x", "Apple", 1, 4, 0},  // matches nothing: refused, the completion stays
           {'P', "p", "Apple", 2, 3, 0},
           {'R', "r", "Apricot", 3, 4, 1},
           {VK_BACK, "\b", "Apple", 2, 3, 0},  // one character less, the first item again
           {VK_DELETE, "", "Apple", 2, 3, 0},  // goes to the host, the tail stays
           {VK_LEFT, "", "Apple", 2, 0, 0},    // the selection collapses to its start
           {VK_BACK, "\b", "Apple", 1, 4, 0},  // selects to the end first, then one less
           {VK_BACK, "\b", "", 0, 0, -1},      // nothing left: no item
           {'Z', "z", "", 0, 0, -1},
       }},
      {"fixed list, typing on",
       kvesFixedList,
       true,
       {
           {'A', "a", "Apple", 1, 4, 0},
           {'P', "p", "Apple", 2, 3, 0},
           {'X', "x", "Apple", 2, 3, 0},
           {VK_BACK, "\b", "Apple", 1, 4, 0},
           {VK_BACK, "\b", "Apple", 0, 0, 0},  // the item stays; nothing typed
           {'B', "b", "Banana", 1, 5, 2},
           {VK_RIGHT, "", "Banana", 0, 0, 2},
           {VK_HOME, "", "Apple", 0, 0, 0},
           {VK_END, "", "Banana", 0, 0, 2},
           {VK_UP, "", "Apricot", 0, 0, 1},
           {VK_DOWN, "", "Banana", 0, 0, 2},
       }},
      {"fixed list, typing off",
       kvesFixedList,
       false,
       {
           {'A', "a", "Apple", 1, 4, 0},
           {'B', "b", "Banana", 1, 5, 2},  // "Ab" matches nothing: "b" alone does
           {VK_BACK, "\b", "Banana", 0, 0, 2},
           {'X', "x", "Banana", 0, 0, 2},
       }},
  };
  ShowForm();
  for (const TCase& c : cases) {
    auto* e = Add<TStyledTextEdit>(10, 10);
    e->Props()->Style = c.Style;
    e->Props()->SetFixedListIncrementalTyping(c.IncrementalTyping);
    for (const char* item : {"Apple", "Apricot", "Banana"}) e->Props()->LookupItems()->Add(item);
    e->SetFocus();
    Pump();
    for (const TStep& s : c.Steps) {
      Key(s.Vk, s.Char);
      const String step = String(c.Name) + ", after " + "key " + IntToStr(s.Vk);
      EXPECT_EQ(e->Text(), s.Text) << step;
      EXPECT_EQ(e->GetSelStart(), s.SelStart) << step;
      EXPECT_EQ(e->GetSelLength(), s.SelLength) << step;
      EXPECT_EQ(e->ItemIndex(), s.Item) << step;
    }
    delete e;
    Pump();
  }
}

// ---------------------------------------------------------------------------
// The caret
// ---------------------------------------------------------------------------

TEST_F(TextEditKeysTest, TheCaretsCharacterIndex) {
  auto* e = Add(10, 10);
  ShowForm();
  e->SetFocus();
  Pump();
  struct {
    const char* Text;
    int Caret;
  } cases[] = {{"", 0},          {"a", 0},          {"a", 1},          {"abcdef", 0}, {"abcdef", 3},
               {"abcdef", 6},    {"Größe", 2},      {"Größe", 3},      {"Größe", 5},  {"WWWiii", 4},
               {"Straße 12", 9}, {"Straße 12", 6}};
  for (const auto& c : cases) {
    e->SetText(c.Text);
    e->SetSelStart(c.Caret);
    e->SetSelLength(0);
    Pump();
    EXPECT_EQ(e->GetCaretCharIndex(), c.Caret) << c.Text << " at " << c.Caret;
  }
}

}  // namespace
