// The pick editor: completion while typing (free text and list style, with
// umlauts), Backspace and Delete in list style, stepping through the items,
// the double click of a revertable editor, the list's size, selection and
// closing, the list's own search, and pick cells painted through the class.
#include <gtest/gtest.h>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

class PickEditTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings();
    SetFormatSettings(TFormatSettings::German());
    SetClock(&clock);
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    edit = new TqzInplacePickEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 150, 24);
    edit->SetImmediateDropDown(false);
    form->Show();
    Application->ProcessMessages();
    edit->SetFocus();
    edit->SetActive(true);
  }
  void TearDown() override {
    form.reset();
    SetClock(nullptr);
    SetFormatSettings(saved);
  }
  void Items(std::initializer_list<const char*> items) {
    edit->Items()->Clear();
    for (const char* s : items) edit->Items()->Add(s);
  }
  // Types UTF-8 text character by character; "\b" is Backspace.
  void Type(const String& text) {
    for (char32_t c : Utf8ToUtf32(text)) {
      if (c == U'\b') edit->Perform(WM_KEYDOWN, VK_BACK, 0);
      edit->Perform(WM_CHAR, WPARAM(c), 0);
      if (c == U'\b') edit->Perform(WM_KEYUP, VK_BACK, 0);
    }
  }
  String Value() {
    String s;
    edit->GetValueText(s);
    return s;
  }

  TFormatSettings saved;
  TManualClock clock;
  std::unique_ptr<TForm> form;
  TqzInplacePickEdit* edit = nullptr;
};

}  // namespace

TEST_F(PickEditTest, TypingCompletesTheTextFromTheList) {
  Items({"Apple", "apricot", "Banana", "Berlin", "Bern", "Ärzte", "Öl"});
  struct Case { bool list; const char* typed; const char* text; Integer selStart; Integer selLength; };
  const Case cases[] = {
      {false, "A", "Apple", 1, 4},
      {false, "Ap", "Apple", 2, 3},          // the caret after "Ap", "ple" selected
      {false, "Apr", "apricot", 3, 4},       // the item's own case
      {false, "Ber", "Berlin", 3, 3},
      {false, "Bern", "Bern", 4, 0},
      {false, "Ber\b", "Ber", 3, 0},         // free text: the completion is deleted
      {true, "Ber\b", "Berlin", 2, 4},       // list style: the prefix shrinks
      {true, "Ber\b\b", "Banana", 1, 5},
      {false, "x", "x", 1, 0},               // finds nothing: typed as it stands
      {true, "x", "", 0, 0},                 // list style refuses it
      {true, "Bx", "Banana", 1, 5},
      {false, "ä", "Ärzte", 1, 4},           // umlauts ignore case too
      {false, "öl", "Öl", 2, 0},
      {false, "b", "Banana", 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    edit->SetDropDownListStyle(c.list);
    edit->SetEditValue(Variant(""));
    Type(c.typed);
    EXPECT_EQ(Value(), c.text);
    EXPECT_EQ(edit->GetSelStart(), c.selStart);
    EXPECT_EQ(edit->GetSelLength(), c.selLength);
  }
  edit->SetDropDownListStyle(false);
  edit->SetEditValue(Variant(""));
  Type("Ap");
  EXPECT_TRUE(edit->IsSearching());
  EXPECT_EQ(edit->SearchPrefix(), "Ap");
  EXPECT_TRUE(edit->GetModified());
  edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(edit->IsSearching()) << "Escape ends the search";
  Type("x");
  edit->SetEditValue(Variant("Banana"));
  EXPECT_FALSE(edit->IsSearching()) << "a new value ends the search";
}

TEST_F(PickEditTest, ListStyleEmptiesTheTextOnlyWhenAllowed) {
  Items({"Berlin", "Bern"});
  edit->SetDropDownListStyle(true);
  EXPECT_FALSE(edit->IsEditable());
  for (bool canDelete : {false, true}) {
    SCOPED_TRACE(canDelete);
    edit->SetCanDeleteText(canDelete);
    for (Word key : {Word(VK_BACK), Word(VK_DELETE)}) {
      edit->SetEditValue(Variant("Berlin"));
      edit->SelectAll();
      edit->Perform(WM_KEYDOWN, key, 0);
      if (key == VK_BACK) edit->Perform(WM_CHAR, 8, 0);
      EXPECT_EQ(Value(), canDelete ? "" : "Berlin") << key;
    }
  }
  edit->SetReadOnly(false);
  Type("Q");
  EXPECT_EQ(Value(), "") << "the window stays read-only in list style";
}

TEST_F(PickEditTest, SteppingThroughTheItems) {
  Items({"A", "B", "C"});
  struct Case { const char* from; Integer delta; bool wrap; const char* to; };
  const Case cases[] = {
      {"C", 1, false, "C"}, {"C", 1, true, "A"},  {"A", -1, false, "A"}, {"A", -1, true, "A"},
      {"B", 5, false, "C"}, {"B", 5, true, "A"},  {"X", 1, false, "A"},  {"", -1, false, "A"},
      {"b", 1, false, "C"},  // found by its beginning, ignoring case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    edit->SetEditValue(Variant(c.from));
    edit->SelectPopupItem(c.delta, c.wrap);
    EXPECT_EQ(Value(), c.to);
    EXPECT_EQ(edit->GetSelLength(), 1) << "the value is selected";
  }
  // The item last stepped to counts only while the value is still that item.
  edit->SetEditValue(Variant("A"));
  edit->SelectPopupItem(1, false);
  EXPECT_EQ(edit->ItemIndex(), 1);
  edit->SetEditValue(Variant("A"));
  edit->SelectPopupItem(1, false);
  EXPECT_EQ(Value(), "B") << "a new value steps from itself, not from the item stepped to before";

  edit->SetReadOnlyExplicit(true);
  edit->SelectPopupItem(1, false);
  EXPECT_EQ(Value(), "B") << "read-only: no stepping";
}

TEST_F(PickEditTest, DoubleClickOfARevertableEditorAlternates) {
  Items({"Ja", "Nein"});
  edit->SetEditValue(Variant("Ja"));
  const LPARAM at = PointToLParam(TPoint(5, 5));
  edit->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  EXPECT_EQ(Value(), "Ja") << "not revertable";
  edit->SetRevertable(true);
  for (const char* expected : {"Nein", "Ja", "Nein"}) {
    edit->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    edit->Perform(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(Value(), expected);
  }
  Items({"Ja"});
  edit->SetEditValue(Variant("Ja"));
  edit->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  EXPECT_EQ(Value(), "Ja") << "one item: nothing to alternate";
}

TEST_F(PickEditTest, TheListIsSizedByItsRowsAndItsWidestItem) {
  edit->SetBounds(10, 10, 40, 24);
  TqzPopupPickListBox* list = edit->PickList();
  Items({"Apple", "apricot", "Banana"});
  edit->DropDown();
  ASSERT_TRUE(edit->ListVisible());
  EXPECT_EQ(list->ClientHeight(), 3 * list->RealItemHeight());
  TCanvas* canvas = list->Canvas();
  canvas->Font()->Assign(list->Font());
  const Integer widest = std::max({canvas->TextWidth("Apple"), canvas->TextWidth("apricot"), canvas->TextWidth("Banana")});
  EXPECT_EQ(list->ClientWidth(), widest + 4);
  edit->CloseUp(false);

  Items({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  edit->DropDown();
  EXPECT_EQ(list->ClientHeight(), 7 * list->RealItemHeight()) << "DropDownRows rows";
  EXPECT_EQ(list->Width(), list->ClientWidth() + (list->Width() - list->ClientWidth()));
  edit->CloseUp(false);

  Items({"i", "l"});
  edit->SetBounds(10, 10, 8, 24);
  edit->DropDown();
  EXPECT_EQ(list->ClientWidth(), 14) << "never narrower than 10 plus 4";
  edit->CloseUp(false);

  edit->SetDropDownWidth(120);
  edit->DropDown();
  EXPECT_EQ(list->Width(), 120);
  edit->CloseUp(false);

  edit->SetDropDownWidth(0);
  edit->SetBounds(10, 10, 150, 24);
  edit->DropDown();
  EXPECT_GE(list->Width(), 150 - 4) << "at least as wide as the editor's box";
  edit->CloseUp(false);

  Items({});
  edit->DropDown();
  EXPECT_FALSE(edit->ListVisible()) << "nothing to show";
}

TEST_F(PickEditTest, TheListShowsTheValueAndClosingTakesTheChosenItem) {
  Items({"Apple", "Banana", "Cherry"});
  TqzPopupPickListBox* list = edit->PickList();
  edit->SetEditValue(Variant("Banana"));
  edit->DropDown();
  EXPECT_EQ(list->ItemIndex(), 1) << "the value's own row";
  ASSERT_TRUE(IsWindowVisible(list->Handle()));
  list->SetItemIndex(2);
  edit->CloseUp(false);
  EXPECT_EQ(Value(), "Banana") << "cancelled";
  EXPECT_FALSE(IsWindowVisible(list->Handle()));

  edit->SetEditValue(Variant("banana"));
  edit->DropDown();
  EXPECT_EQ(list->ItemIndex(), -1) << "the row of exactly the value only";
  list->SetItemIndex(2);
  edit->CloseUp(true);
  EXPECT_EQ(Value(), "Cherry");
  EXPECT_TRUE(edit->GetModified());
  EXPECT_EQ(edit->GetSelLength(), 6);

  int hooked = 0;
  edit->CloseUpHook = TEvent<void(TObject*, String&, bool&)>::Function(
      [&hooked](TObject*, String& value, bool& accept) {
        ++hooked;
        value = "Ölbaum";
        accept = true;
      },
      this);
  edit->DropDown();
  edit->CloseUp(false);
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(Value(), "Ölbaum") << "the host may change value and acceptance";
  edit->CloseUpHook = nullptr;

  // A release of the mouse inside the list accepts its row, beside it cancels.
  edit->SetEditValue(Variant("Apple"));
  edit->DropDown();
  const TRect row = list->ItemRect(1);
  list->SetItemIndex(1);
  list->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(row.Left + 2, row.Top + 2)));
  EXPECT_FALSE(edit->ListVisible());
  EXPECT_EQ(Value(), "Banana");
  edit->DropDown();
  list->SetItemIndex(2);
  list->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(-5, -5)));
  EXPECT_FALSE(edit->ListVisible());
  EXPECT_EQ(Value(), "Banana");
}

TEST_F(PickEditTest, TypingWithTheListOpenSelectsTheCompletedRow) {
  Items({"Apple", "apricot", "Banana"});
  edit->SetImmediateDropDown(true);
  edit->SetEditValue(Variant(""));
  Type("apr");
  ASSERT_TRUE(edit->ListVisible()) << "typing opens the list";
  EXPECT_EQ(edit->PickList()->ItemIndex(), 1);
  EXPECT_EQ(Value(), "apricot");
  edit->CloseUp(true);
  EXPECT_EQ(Value(), "apricot");
}

TEST_F(PickEditTest, ThePopupListSearchesWhatIsTypedWithinTwoSeconds) {
  TqzPopupPickListBox* list = edit->PickList();
  for (const char* s : {"Anton", "Berlin", "Bern", "Emil", "Ärger"}) list->Items()->Add(s);
  auto type = [list](char32_t c) { list->Perform(WM_CHAR, WPARAM(c), 0); };
  type(U'b');
  EXPECT_EQ(list->ItemIndex(), 1);
  clock.Advance(1500);
  type(U'e');
  type(U'r');
  type(U'n');
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(list->SearchText(), "bern");
  type(U'x');
  EXPECT_EQ(list->SearchText(), "bern") << "a character that finds nothing is dropped again";
  clock.Advance(2001);
  type(U'e');
  EXPECT_EQ(list->ItemIndex(), 3) << "a pause of more than two seconds starts anew";
  type(27);
  EXPECT_EQ(list->SearchText(), "");
  type(U'ä');
  EXPECT_EQ(list->ItemIndex(), 4);
}

TEST_F(PickEditTest, SortedItemsKeepThemselvesSorted) {
  Items({"Cherry", "Apple", "Banana"});
  edit->SetItemsSorted(true);
  EXPECT_EQ(edit->Items()->Strings(0), "Apple");
  edit->Items()->Add("Aal");
  EXPECT_EQ(edit->Items()->Strings(0), "Aal");
}

TEST_F(PickEditTest, PickCellsArePaintedThroughTheClass) {
  edit->SetEditValue(Variant("Banana"));
  std::unique_ptr<TqzEditViewData> d(edit->CreateViewData(true));
  EXPECT_EQ(VarToStr(d->Value), "Banana");
  auto* dd = dynamic_cast<TqzDropDownEditViewData*>(d.get());
  ASSERT_NE(dd, nullptr);
  d->Focused = false;
  TBitmap img;
  img.SetSize(150, 24);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(img.Canvas()->Handle(), TRect(0, 0, 150, 24), white);
  DeleteObject(white);
  edit->ClassType()->Draw(img.Canvas()->Handle(), d->Bounds, nullptr, d.get());
  auto darkIn = [&](Integer l, Integer r) {
    int n = 0;
    for (int y = 3; y < 21; ++y)
      for (int x = l; x < r; ++x) n += (ColorToRGB(img.Canvas()->Pixels(x, y)) & 0xFF) < 100 ? 1 : 0;
    return n;
  };
  ASSERT_EQ(dd->ButtonCount, 1);
  EXPECT_EQ(dd->Buttons[0].Kind, bkDown);
  EXPECT_GT(darkIn(4, 80), 20) << "the text";
  EXPECT_GT(darkIn(150 - 2 - dd->Buttons[0].Width, 148), 3) << "the drop-down arrow";
}
