// The list box control: the height snapped to whole rows, the selected text
// as the bound value both ways, a read-only binding refusing clicks, keys and
// characters, the list messages and settings handed to the inner list box,
// the item drawing event and the colour taken from a coloured parent.
#include <gtest/gtest.h>

#include <vector>

#include "editors/more/kvListBox.h"
#include "tests/editors/ContainerFixtures.h"
#include "platform/gui/Dialogs.h"
#include "tests/editors/PixelSupport.h"

namespace {

// A binding that keeps one value and may refuse changes.
class TTestListBinding : public TkvDataBinding {
  DECLARE_CLASS(TTestListBinding, TkvDataBinding)
 public:
  using TkvDataBinding::TkvDataBinding;
  Variant Stored = Variant::Null();
  int Resets = 0;
  bool Available = true;
  bool RaiseOnExit = false;
  Variant GetStoredValue(int AValueKind, bool) const override {
    return AValueKind == 1 ? Stored : Variant::Null();
  }
  void SetStoredValue(int AValueKind, const Variant& AValue) override {
    if (AValueKind == 1) Stored = AValue;
  }
  bool IsDataAvailable() const override { return Available; }
  void Reset() override { ++Resets; }
  void UpdateDataOnExit() override {
    if (RaiseOnExit) throw EkvEditValidationError("Wert fehlt");
    DoUpdateData(this, nullptr);
  }
  // The data moved: the control reads the value again.
  void Changed() { DoDataChange(this, nullptr); }
};
IMPLEMENT_CLASS(TTestListBinding)

class TTestListBox : public TkvListBox {
 public:
  explicit TTestListBox(TComponent* AOwner)
      : TkvListBox(AOwner, TTestListBinding::StaticClass(), TkvInnerListBox::StaticClass()) {}
  TTestListBinding* Binding() const { return static_cast<TTestListBinding*>(DataBinding()); }
};

class ListBoxTest : public ContainerWindowTest {
 protected:
  template <class T = TkvListBox>
  T* AddList(int x, int y, int w, int h) {
    auto* list = new T(Form);
    list->SetBounds(x, y, w, h);
    list->SetParent(Form);
    list->GetStyle()->SetBorderStyle(TkvContainerBorderStyle::cbs3D);
    return list;
  }
  static void ClickItem(TkvListBox* AList, int AIndex) {
    TRect r;
    AList->ItemRect(AIndex, r);
    Click(ScreenOf(AList, r.Left + 5, r.Top + 4));
  }
  static void AddItems(TkvListBox* AList, std::initializer_list<const char*> AItems) {
    for (const char* item : AItems) AList->GetItems()->Add(item);
  }
};

TEST_F(ListBoxTest, IntegralHeightSnapsToWholeRows) {
  struct Case {
    TListBoxStyle style;
    int items;
    int scrollWidth;
    int requested;
    int expected;
    const char* what;
  };
  TSize bars;
  GetSystemScrollBarSize(bars);
  const Case cases[] = {
      {lbOwnerDrawFixed, 0, 0, 60, 52, "three rows of 16 and the frame"},
      {lbOwnerDrawFixed, 0, 0, 52, 52, "an exact fit stays"},
      {lbOwnerDrawFixed, 0, 0, 10, 20, "never less than one row"},
      {lbOwnerDrawFixed, 0, 0, 200, 196, "rows go on past the items"},
      // Item i measures 10 + 5 i: 4 + 10 + 15 + 20 = 49.
      {lbOwnerDrawVariable, 5, 0, 60, 49, "measured rows"},
      {lbOwnerDrawVariable, 2, 0, 60, 4 + 10 + 15 + 16, "rows past the items keep the item height"},
      // Wider content than the list: the horizontal bar's height is added.
      {lbOwnerDrawFixed, 0, 500, 60, 36 + bars.cy, "room for the horizontal bar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* list = AddList(10, 10, 120, 100);
    list->SetListStyle(c.style);
    list->SetItemHeight(16);
    list->SetScrollWidth(c.scrollWidth);
    list->SetOnMeasureItem(TkvListBoxMeasureItemEvent::Function(
        [](TkvListBox*, Integer AIndex, Integer& AHeight) { AHeight = 10 + 5 * AIndex; }, list));
    for (int i = 0; i < c.items; ++i) list->GetItems()->Add("Zeile " + IntToStr(i));
    TRect border;
    list->GetBorderExtent(border);
    ASSERT_EQ(border.Top + border.Bottom, 4);
    list->SetIntegralHeight(true);
    list->SetHeight(c.requested);
    EXPECT_EQ(list->Height(), c.expected);
    delete list;
  }
  auto* aligned = AddList(10, 10, 120, 100);
  aligned->SetListStyle(lbOwnerDrawFixed);
  aligned->SetIntegralHeight(true);
  aligned->SetAlign(alLeft);
  EXPECT_EQ(aligned->Height(), Form->ClientHeight()) << "the alignment sets the height";
}

TEST_F(ListBoxTest, TheSelectedTextIsTheBoundValueBothWays) {
  auto* list = AddList<TTestListBox>(10, 10, 120, 100);
  AddItems(list, {"Anton", "Berta", "Cäsar"});
  TTestListBinding* binding = list->Binding();
  binding->Stored = "Berta";
  binding->Changed();
  EXPECT_EQ(list->GetItemIndex(), 1);
  binding->Stored = "Dora";
  binding->Changed();
  EXPECT_EQ(list->GetItemIndex(), -1) << "a value not among the items selects none";
  binding->Stored = "Cäsar";
  binding->Available = false;
  binding->Changed();
  EXPECT_EQ(list->GetItemIndex(), -1) << "no data, no item";
  binding->Available = true;

  ShowForm();
  list->SetFocus();
  Pump();
  ClickItem(list, 2);
  EXPECT_EQ(list->GetItemIndex(), 2);
  binding->UpdateDataOnExit();
  EXPECT_EQ(VarToStr(binding->Stored), "Cäsar");
  list->SetItemIndex(-1);
  binding->UpdateDataOnExit();
  EXPECT_TRUE(!VarIsNull(binding->Stored) && VarToStr(binding->Stored).empty()) << "no item: an empty text";

  // Assigning the items selects the bound value's item again; a default
  // binding stores Null, which finds the first empty item.
  binding->Stored = "Berta";
  TStringList items;
  items.Add("Berta");
  items.Add("Anton");
  list->SetItems(&items);
  EXPECT_EQ(list->GetItemIndex(), 0);
  auto* plain = AddList(200, 10, 120, 100);
  items.Add("");
  plain->SetItems(&items);
  EXPECT_EQ(plain->GetItemIndex(), 2);
}

TEST_F(ListBoxTest, AnExitThatFailsKeepsTheFocusAndPassesTheError) {
  auto* list = AddList<TTestListBox>(10, 10, 120, 100);
  auto* other = AddList(200, 10, 120, 100);
  AddItems(list, {"Anton"});
  TScriptedPresenter presenter;
  SetDialogPresenter(&presenter);
  ShowForm();
  list->SetFocus();
  Pump();
  list->Binding()->RaiseOnExit = true;
  ClickItem(other, 0);
  EXPECT_TRUE(list->InnerListBox()->Focused()) << "the focus comes back";
  ASSERT_EQ(presenter.Requests().size(), 1u);
  EXPECT_EQ(presenter.Requests()[0].Text, "Wert fehlt.") << "the error reaches the user";
  list->Binding()->RaiseOnExit = false;
  ClickItem(other, 0);
  EXPECT_TRUE(other->InnerListBox()->Focused());
  SetDialogPresenter(nullptr);
}

TEST_F(ListBoxTest, AReadOnlyListIgnoresClicksKeysAndCharactersAndEscapeResets) {
  auto* list = AddList<TTestListBox>(10, 10, 120, 100);
  AddItems(list, {"Anton", "Berta", "Cäsar", "Dora"});
  list->SetListStyle(lbOwnerDrawFixed);
  list->SetItemHeight(16);
  list->SetItemIndex(1);
  list->SetReadOnly(true);
  int clicks = 0, presses = 0;
  list->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++clicks; }, &clicks));
  list->SetOnMouseDown(
      TMouseEvent::Function([&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; }, &presses));
  ShowForm();
  list->InnerListBox()->SetTopIndex(0);
  ClickItem(list, 3);
  EXPECT_EQ(list->GetItemIndex(), 1) << "the click leaves the selection";
  EXPECT_TRUE(list->InnerListBox()->Focused()) << "but takes the focus";
  EXPECT_GE(presses, 1) << "and the press is told";
  EXPECT_EQ(clicks, 0);
  for (Word key : {VK_DOWN, VK_END, VK_NEXT, VK_HOME}) Key(key);
  EXPECT_EQ(list->GetItemIndex(), 1) << "navigation keys are refused";
  Key('D', "d");
  EXPECT_EQ(list->GetItemIndex(), 1) << "characters are refused";
  Key(VK_ESCAPE);
  EXPECT_EQ(list->Binding()->Resets, 1);
  EXPECT_EQ(list->GetItemIndex(), 1) << "Escape searches nothing";

  list->SetReadOnly(false);
  Key(VK_DOWN);
  EXPECT_EQ(list->GetItemIndex(), 2);
  ClickItem(list, 0);
  EXPECT_EQ(list->GetItemIndex(), 0);
  EXPECT_GE(clicks, 1);
}

TEST_F(ListBoxTest, ListMessagesAndSettingsReachTheInnerListBox) {
  auto* list = AddList(10, 10, 120, 100);
  AddItems(list, {"Anton", "Berta", "Cäsar"});
  EXPECT_EQ(list->Perform(LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(list->Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Dora")), 3);
  EXPECT_EQ(list->Perform(LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(list->GetItemIndex(), 2);
  list->SetTabWidth(24);
  EXPECT_EQ(list->InnerListBox()->TabWidth(), 24);
  list->SetAutoCompleteDelay(900);
  EXPECT_EQ(list->InnerListBox()->AutoCompleteDelay(), 900u);
  ShowForm();
  list->InnerListBox()->SetTopIndex(0);
  TRect r;
  list->ItemRect(1, r);
  EXPECT_EQ(r.Left, list->InnerListBox()->Left());
  EXPECT_EQ(list->ItemAtPos(TPoint(r.Left + 3, r.Top + 3), true), 1) << "points in the control's coordinates";
  TObject data;
  list->InnerListBox()->SetStyle(lbVirtual);
  list->InnerListBox()->SetCount(5);
  list->SetOnDataObject(TLBGetDataObjectEvent::Function(
      [&](TWinControl*, int, TObject*& AObject) { AObject = &data; }, &data));
  EXPECT_EQ(list->Perform(LB_GETITEMDATA, 4, 0), reinterpret_cast<LRESULT>(&data));
}

TEST_F(ListBoxTest, TheTypeAheadPauseIsTheListBoxes) {
  auto* list = AddList(10, 10, 120, 100);
  AddItems(list, {"Anton", "Berta", "Bernd"});
  list->SetAutoCompleteDelay(2000);
  ShowForm();
  list->SetFocus();
  Pump();
  Key('B', "b");
  Clock.Advance(1000);
  Key('E', "e");
  Key('R', "r");
  Key('N', "n");
  EXPECT_EQ(list->GetItemIndex(), 2) << "a second's pause is no new search with a delay of two";
  Clock.Advance(2500);
  Key('A', "a");
  EXPECT_EQ(list->GetItemIndex(), 0);
}

TEST_F(ListBoxTest, OnDrawItemGetsTheControlItsCanvasAndTheItem) {
  auto* list = AddList(10, 10, 120, 100);
  AddItems(list, {"Anton", "Berta"});
  list->SetListStyle(lbOwnerDrawFixed);
  list->SetItemHeight(20);
  list->SetItemIndex(1);
  struct Drawn {
    TkvListBox* control;
    TkvCanvas* canvas;
    Integer index;
    TRect rect;
    TOwnerDrawState state;
  };
  std::vector<Drawn> drawn;
  list->SetOnDrawItem(TkvListBoxDrawItemEvent::Function(
      [&](TkvListBox* AControl, TkvCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
        drawn.push_back({AControl, ACanvas, AIndex, ARect, AState});
        ACanvas->GetBrush()->SetColor(clRed);
        ACanvas->FillRect(ARect);
      },
      &drawn));
  ShowForm();
  list->InnerListBox()->SetTopIndex(0);
  drawn.clear();
  list->InnerListBox()->Repaint();
  Pump();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].control, list);
  EXPECT_EQ(drawn[0].canvas, list->InnerListBox()->KvCanvas());
  EXPECT_EQ(drawn[1].index, 1);
  EXPECT_EQ(drawn[1].rect, list->InnerListBox()->ItemRect(1));
  EXPECT_TRUE(drawn[1].state.Contains(odSelected));
  EXPECT_FALSE(drawn[0].state.Contains(odSelected));

  TBitmap shot(list->Width(), list->Height());
  list->PaintTo(shot.Canvas()->Handle(), 0, 0);
  TRect item;
  list->ItemRect(0, item);
  EXPECT_EQ(Px(shot, item.Left + 5, item.Top + 5), RGB(255, 0, 0)) << "the handler's drawing is what shows";
}

TEST_F(ListBoxTest, WithParentColorTheListTakesTheFormsColour) {
  auto* list = AddList(10, 10, 120, 100);
  AddItems(list, {"Anton"});
  list->SetParentColor(true);
  ShowForm();
  EXPECT_EQ(ColorToRGB(list->InnerListBox()->Color()), ColorToRGB(clLime));
  TBitmap shot(list->Width(), list->Height());
  list->PaintTo(shot.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(Px(shot, list->Width() / 2, list->Height() - 10), ColorToRGB(clLime));
  auto* plain = AddList(200, 10, 120, 100);
  EXPECT_EQ(ColorToRGB(plain->InnerListBox()->Color()), ColorToRGB(clWindow)) << "ParentColor is off by default";
}

}  // namespace
