// The lookup data of a text editor as tables: Locate with «Apple» and
// «apricot», the no-match rule by editing style, re-finding the item from
// the editor's text, Go in every direction, SetCurrentKey and SelectItem with
// the item-selected event; and the list box: the mouse over its client area,
// entries without texts of their own, the 2-pixel indent and hot tracking.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editors/kvTextEdit.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/PixelSupport.h"
#include "tests/editors/TextEditFixtures.h"

namespace {

// The list box of a drop-down editor, its texts answered by the lookup data.
class TItemListBox : public TkvCustomEditListBox {
  DECLARE_CLASS(TItemListBox, TkvCustomEditListBox)
 public:
  using TkvCustomEditListBox::TkvCustomEditListBox;
  TkvCustomTextEditLookupData* Lookup = nullptr;
  String GetItemText(Integer AIndex) override { return Lookup ? Lookup->GetItemText(AIndex) : String(); }
};
IMPLEMENT_CLASS(TItemListBox)

class TTestLookupData : public TkvCustomTextEditLookupData {
 public:
  using TkvCustomTextEditLookupData::TkvCustomTextEditLookupData;
  using TkvCustomTextEditLookupData::SetItemIndex;
  TComponentClass GetListBoxClass() const override { return TItemListBox::StaticClass(); }
};

// An editor with text properties that owns lookup data: its text is a field.
class TLookupHost : public TkvCustomEdit, public IkvTextEditLookupDataOwner {
 public:
  explicit TLookupHost(TComponent* AOwner = nullptr)
      : TkvCustomEdit(AOwner, false, TStyledTextProperties::StaticClass()), Lookup(this) {
    Lookup.SetOnSelectItem(TNotifyEvent::Function(
        [this](TObject*) {
          Selected.push_back(Lookup.CurrentKey());
          UpdatingWhileSelected = Updating;
        },
        this));
  }
  TStyledTextProperties* Props() const { return static_cast<TStyledTextProperties*>(Properties()); }
  void SetItems(std::initializer_list<const char*> AItems) {
    for (const char* item : AItems) Props()->LookupItems()->Add(item);
  }

  TkvCustomEdit* GetLookupEdit() override { return this; }
  String GetLookupEditText() override { return EditText; }
  void SetLookupTextUpdating(bool Value) override { Updating = Value; }

  String EditText;
  bool Updating = false, UpdatingWhileSelected = false;
  std::vector<Integer> Selected;
  TTestLookupData Lookup;
};

TEST(TextEditLookupData, LocateAppleAndApricot) {
  struct TCase {
    const char* Name;
    Integer Current;
    const char* Text;
    bool Next, Found;
    const char* Spelled;
    const char* Tail;
    Integer After;
  };
  const TCase cases[] = {
      {"the first item, in its spelling", -1, "AP", false, true, "Ap", "ple", 0},
      {"after the current item", 0, "ap", true, true, "ap", "ricot", 1},
      {"no wrap-around", 1, "ap", true, false, "ap", "", -1},
      {"a whole item", -1, "APRICOT", false, true, "apricot", "", 1},
      {"longer than every item", -1, "apricots", false, false, "apricots", "", -1},
      {"an empty text finds nothing", 1, "", false, false, "", "", -1},
      {"a character beyond ASCII", -1, "äp", false, false, "äp", "", -1},
  };
  for (const TCase& c : cases) {
    TLookupHost host;
    host.SetItems({"Apple", "apricot"});
    host.Lookup.SetCurrentKey(Variant(c.Current));
    host.Selected.clear();
    String text = c.Text, tail = "stale";
    EXPECT_EQ(host.Lookup.Locate(text, tail, c.Next), c.Found) << c.Name;
    EXPECT_EQ(text, c.Spelled) << c.Name;
    if (c.Found) { EXPECT_EQ(tail, c.Tail) << c.Name; }
    EXPECT_EQ(host.Lookup.CurrentKey(), c.After) << c.Name;
    EXPECT_EQ(host.Lookup.ItemIndex(), c.After) << c.Name << ": the list selection follows";
    EXPECT_TRUE(host.Selected.empty()) << c.Name << ": locating fires no item selection";
  }
}

// A kind with items of its own (not the properties' lookup items) is searched
// through its GetItemText.
class TOwnItemsLookupData : public TkvCustomTextEditLookupData {
 public:
  using TkvCustomTextEditLookupData::TkvCustomTextEditLookupData;
  std::vector<String> Items{"Birne", "banane", "Apfel"};
  String GetItemText(Integer AIndex) override { return Items.at(static_cast<size_t>(AIndex)); }
  Integer GetItemCount() override { return static_cast<Integer>(Items.size()); }
  const TStringList* ItemTextList() override { return nullptr; }
};

TEST(TextEditLookupData, AKindWithItemsOfItsOwnIsSearchedThroughItsItemTexts) {
  TLookupHost host;
  host.SetItems({"Apple", "apricot", "Banana"});
  TOwnItemsLookupData own(&host);
  String text = "BA", tail;
  EXPECT_TRUE(own.Locate(text, tail, false));
  EXPECT_EQ(text, "ba");
  EXPECT_EQ(tail, "nane");
  EXPECT_EQ(own.CurrentKey(), 1);
  text = "ap";
  EXPECT_TRUE(own.Locate(text, tail, true)) << "after the current item";
  EXPECT_EQ(text, "Ap");
  EXPECT_EQ(own.CurrentKey(), 2);
  EXPECT_EQ(own.IndexOf("BIRNE"), 0);
  EXPECT_EQ(own.IndexOf("Apple"), -1) << "the properties' items are not this kind's";
  host.Props()->SetExactLookupMatch(true);
  text = "apfel";
  EXPECT_TRUE(own.FindItemByText(text, tail, false, true));
  EXPECT_EQ(own.CurrentKey(), 2);
}

TEST(TextEditLookupData, NoMatchRuleByStyle) {
  struct TCase {
    Byte Style;
    bool Exact;
    const char* Text;
    Integer After;  // the current item 1 before
  };
  const TCase cases[] = {
      {kvesFreeText, false, "x", -1},  {kvesFreeText, true, "x", -1},   {kvesMustMatch, false, "x", 1},
      {kvesMustMatch, true, "x", -1},  {kvesMustMatch, false, "", -1},  {kvesFixedList, false, "x", 1},
      {kvesFixedList, false, "", 1},   {kvesFixedList, true, "x", -1},  {kvesNoEdit, false, "x", -1},
  };
  for (const TCase& c : cases) {
    TLookupHost host;
    host.SetItems({"Apple", "apricot"});
    host.Props()->Style = c.Style;
    host.Lookup.SetCurrentKey(Variant(1));
    String text = c.Text, tail;
    EXPECT_FALSE(host.Lookup.FindItemByText(text, tail, false, c.Exact));
    EXPECT_EQ(host.Lookup.CurrentKey(), c.After) << int(c.Style) << " " << c.Exact << " '" << c.Text << "'";
  }
  TLookupHost empty;
  empty.Props()->Style = kvesMustMatch;
  empty.SetItems({"", "b"});
  empty.Lookup.SetCurrentKey(Variant(1));
  String text, tail;
  empty.Lookup.FindItemByText(text, tail, false, false);
  EXPECT_EQ(empty.Lookup.CurrentKey(), 1) << "an empty text keeps the item when an item is empty";
}

TEST(TextEditLookupData, UpdateFromTheEditorsText) {
  struct TCase {
    bool Exact;
    const char* Text;
    Integer After;
  };
  const TCase cases[] = {{true, "app", -1}, {false, "app", 0}, {true, "APPLE", 0}, {false, "xyz", -1}};
  for (const TCase& c : cases) {
    TLookupHost host;
    host.SetItems({"Apple", "apricot"});
    host.Props()->SetExactLookupMatch(c.Exact);
    host.EditText = c.Text;
    host.Lookup.UpdateFromText();
    EXPECT_EQ(host.Lookup.CurrentKey(), c.After) << c.Text << " " << c.Exact;
    EXPECT_EQ(host.EditText, c.Text) << "the editor's text is not changed";
  }
  TLookupHost host;
  host.SetItems({"Apple", "apricot"});
  host.Lookup.SetCurrentKey(Variant(1));
  host.Props()->SetExactLookupMatch(true);
  host.EditText = "APRICOT";
  host.Lookup.UpdateFromText();
  EXPECT_EQ(host.Lookup.CurrentKey(), 1) << "the item's own text in another case leaves it current";
}

TEST(TextEditLookupData, GoInEveryDirection) {
  struct TCase {
    const char* Name;
    Integer Start;
    int Direction;
    bool Circular;
    Integer Want;
  };
  const TCase cases[] = {
      {"first", 50, 0, false, 0},
      {"last", 50, 1, false, 99},
      {"next", 50, 2, false, 51},
      {"next from none", -1, 2, false, 0},
      {"next on the last stays", 99, 2, false, 99},
      {"next on the last, circular", 99, 2, true, 0},
      {"previous", 50, 3, false, 49},
      {"previous with none sets none", -1, 3, false, -1},
      {"previous on the first, circular", 0, 3, true, 99},
      {"page down from the first", 0, 5, false, 7},
      {"page down from none", -1, 5, false, 7},
      {"page down near the end", 95, 5, false, 99},
      {"page down on the last, circular", 99, 5, true, 0},
      {"page up", 20, 4, false, 13},
      {"page up near the start", 5, 4, false, 0},
      {"page up on the first, circular", 0, 4, true, 99},
      {"page up from none", -1, 4, false, -1},
      {"page up from none, circular", -1, 4, true, 99},
      {"another direction: first", 50, 9, false, 0},
  };
  for (const TCase& c : cases) {
    TLookupHost host;
    for (int i = 0; i < 100; ++i) host.Props()->LookupItems()->Add("Eintrag " + IntToStr(i));
    host.Lookup.SetCurrentKey(Variant(c.Start));
    // The editor shows the current item.
    host.EditText = c.Start >= 0 ? "Eintrag " + IntToStr(c.Start) : String();
    host.Selected.clear();
    host.Lookup.Go(c.Direction, c.Circular);
    EXPECT_EQ(host.Lookup.CurrentKey(), c.Want) << c.Name;
    EXPECT_EQ(host.Selected.size(), c.Want != c.Start ? 1u : 0u) << c.Name << ": the editor hears a new item";
  }
  TLookupHost none;
  none.Lookup.Go(2, false);
  EXPECT_EQ(none.Lookup.CurrentKey(), -1) << "nothing without items";
}

TEST(TextEditLookupData, SetCurrentKeyAndSelectItem) {
  TLookupHost host;
  host.SetItems({"Apple", "apricot"});
  struct TCase {
    const char* Name;
    Integer Key;
    const char* EditText;
    Integer Current;
    size_t Events;
  };
  const TCase cases[] = {
      {"a new item", 1, "", 1, 1},
      {"the same item spelled alike", 1, "apricot", 1, 0},
      {"the same item spelled otherwise", 1, "APRICOT", 1, 1},
      {"out of range is ignored", 5, "apricot", 1, 0},
      {"none", -1, "", -1, 1},
  };
  for (const TCase& c : cases) {
    host.EditText = c.EditText;
    host.Selected.clear();
    host.Lookup.SetCurrentKey(Variant(c.Key));
    EXPECT_EQ(host.Lookup.CurrentKey(), c.Current) << c.Name;
    EXPECT_EQ(host.Selected.size(), c.Events) << c.Name;
    if (c.Events) { EXPECT_TRUE(host.UpdatingWhileSelected) << c.Name << ": the text comes from the item"; }
    EXPECT_FALSE(host.Updating) << c.Name;
  }

  host.Selected.clear();
  host.Lookup.SelectItem();
  EXPECT_TRUE(host.Selected.empty()) << "no list selection: nothing";
  bool allow = false;
  host.SetOnEditing(TkvEditEditingEvent::Function([&](TObject*, bool& can) { can = allow; }, &allow));
  host.Lookup.SetItemIndex(0);
  host.Lookup.SelectItem();
  EXPECT_EQ(host.Lookup.CurrentKey(), -1) << "a refused edit leaves the item";
  EXPECT_TRUE(host.Selected.empty());
  allow = true;
  host.Lookup.SelectItem();
  EXPECT_EQ(host.Lookup.CurrentKey(), 0);
  EXPECT_EQ(host.Selected, std::vector<Integer>{0});
  host.EditText = "Apple";
  host.Selected.clear();
  host.Lookup.SelectItem();
  EXPECT_EQ(host.Selected, std::vector<Integer>{0}) << "the list's own item is taken again";
}

TEST(TextEditLookupData, ItemTextsAndKeys) {
  TLookupHost host;
  host.SetItems({"Apple", "apricot", "apple"});
  EXPECT_EQ(host.Lookup.IndexOf("APPLE"), 0);
  EXPECT_EQ(host.Lookup.IndexOf("pear"), -1);
  EXPECT_TRUE(host.Lookup.HasItemText("APRICOT"));
  EXPECT_EQ(host.Lookup.GetDisplayText(Variant(2)), "apple");
  EXPECT_EQ(host.Lookup.GetDisplayText(Variant(3)), "");
  EXPECT_EQ(host.Lookup.GetDisplayText(Variant::Null()), "");
  EXPECT_FALSE(host.Lookup.IsEmpty());
  EXPECT_EQ(host.Lookup.GetActiveControl(), nullptr) << "no list before CreateList";
  EXPECT_FALSE(host.Lookup.IsMouseOverList(TPoint(0, 0)));
}

class EditListBoxTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    Host = std::make_unique<TLookupHost>();
    Host->SetItems({"Apple", "apricot", "Banane", "Birne", "Kirsche"});
    Host->Lookup.CreateList(Form);
    List = static_cast<TItemListBox*>(Host->Lookup.List());
    List->Lookup = &Host->Lookup;
    List->SetBounds(50, 40, 100, 80);
  }
  void TearDown() override {
    Host.reset();
    ContainerWindowTest::TearDown();
  }
  std::unique_ptr<TLookupHost> Host;
  TItemListBox* List = nullptr;
};

TEST_F(EditListBoxTest, EntriesCarryNoTextsOfTheirOwn) {
  ASSERT_NE(List, nullptr);
  ShowForm();
  EXPECT_EQ(Host->Lookup.GetActiveControl(), List);
  EXPECT_EQ(List->Items()->Count(), 5);
  EXPECT_EQ(List->Items()->Strings(0), "") << "the texts are asked for when drawn";
  Host->Props()->LookupItems()->Add("Zitrone");
  Host->Lookup.Refresh();
  EXPECT_EQ(List->Items()->Count(), 6);
  EXPECT_EQ(List->GetHeightForRows(3), 3 * List->GetItemHeight(-1));
  EXPECT_GT(List->GetItemWidth(2), 0);
  EXPECT_EQ(List->BorderStyle(), bsNone);
  EXPECT_TRUE(List->HotTrack());
}

TEST_F(EditListBoxTest, TheMouseIsOverTheListsClientArea) {
  ShowForm();
  struct TCase {
    TPoint Client;
    bool Over;
  };
  // (120, 60) lies inside the list's bounds taken as client coordinates, but outside the list.
  const TCase cases[] = {{TPoint(10, 10), true}, {TPoint(99, 79), true}, {TPoint(120, 60), false},
                         {TPoint(-5, 10), false}, {TPoint(10, 80), false}};
  for (const TCase& c : cases)
    EXPECT_EQ(Host->Lookup.IsMouseOverList(List->ClientToScreen(c.Client)), c.Over)
        << c.Client.X << "," << c.Client.Y;
}

TEST_F(EditListBoxTest, ItemsAreIndentedByTwoPixels) {
  ShowForm();
  auto bitmap = Surface(100, 20);
  TDrawItemStruct item;
  item.CtlType = ODT_LISTBOX;
  item.itemID = 2;
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = 0;
  item.hDC = bitmap->Canvas()->Handle();
  item.rcItem = TRect(0, 0, 100, 20);
  List->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
  int left = 100;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x)
      if (Px(*bitmap, x, y) != RGB(255, 255, 255) && Px(*bitmap, x, y) != COLORREF(ColorToRGB(List->Color())))
        left = std::min(left, x);
  EXPECT_GE(left, 2) << "«Banane» starts 2 pixels in";
  EXPECT_LE(left, 4);
}

TEST_F(EditListBoxTest, HotTrackingMovesTheSelectionAndTheLookupData) {
  ShowForm();
  const int row = List->ItemRect(3).Top + 2;
  MoveTo(ScreenOf(List, 20, row));
  EXPECT_EQ(List->ItemIndex(), 3);
  EXPECT_EQ(Host->Lookup.ItemIndex(), 3) << "the lookup data follows the list";
  EXPECT_EQ(Host->Lookup.CurrentKey(), -1) << "the current item waits for SelectItem";
  Host->Lookup.SelectItem();
  EXPECT_EQ(Host->Lookup.CurrentKey(), 3);
  List->SetHotTrack(false);
  MoveTo(ScreenOf(List, 20, List->ItemRect(1).Top + 2));
  EXPECT_EQ(List->ItemIndex(), 3) << "without hot tracking the mouse selects nothing";
  Host->Lookup.Go(2, false);
  EXPECT_EQ(Host->Lookup.ItemIndex(), 4) << "an open list moves only its selection";
  EXPECT_EQ(Host->Lookup.CurrentKey(), 3);
  Host->Lookup.SyncSelectionToCurrentKey();
  EXPECT_EQ(List->ItemIndex(), 3);
}

}  // namespace
