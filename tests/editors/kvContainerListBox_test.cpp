// The inner list box in its container: the incremental search as key
// sequences with pauses on the fake clock, the keys that never reach the
// list, the multi-select drag of the container, owner-draw colours, the
// container's menu, and the kv scroll bars placed over native ones through a
// fake scroll-bar information entry, with the corner between them.
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/PixelSupport.h"

#include <vector>

#include "platform/gui/Menus.h"

namespace {

class ListBoxTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    Host = AddContainer(10, 10, 200, 150);
    List = new TkvCustomInnerListBox(Form);
    Host->Host(List);
    List->SetOwnerContainer(Host);
    for (const char* item : {"Anton", "Äpfel", "Ärger", "Berta", "Bär", "Cäsar", "Straße", "Strauß"})
      List->Items()->Add(item);
  }
  TTestContainer* Host = nullptr;
  TkvCustomInnerListBox* List = nullptr;
};

TEST_F(ListBoxTest, TheSearchTakesWholeCharactersAndStartsAgainAfterAPause) {
  ShowForm();
  struct Step {
    UInt64 pause;
    WideChar key;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int index;
    const char* text;
    bool lastConsumed;
  } cases[] = {
      {"two quick letters", {{0, 'b'}, {10, u'ä'}}, 4, "bä", true},
      {"in either case", {{0, 'B'}, {10, u'Ä'}}, 4, "BÄ", true},
      {"an umlaut first", {{0, u'ä'}, {10, 'r'}}, 2, "är", true},
      {"a pause of 499 ms keeps the text", {{0, 'b'}, {499, 'e'}}, 3, "be", true},
      {"a pause of 500 ms starts a new one", {{0, 'b'}, {500, u'ä'}}, 1, "ä", true},
      {"sharp s as a letter of its own", {{0, 's'}, {1, 't'}, {1, 'r'}, {1, 'a'}, {1, u'ß'}}, 6, "straß", true},
      {"au before sharp s", {{0, 's'}, {1, 't'}, {1, 'r'}, {1, 'a'}, {1, 'u'}}, 7, "strau", true},
      {"no match leaves the item", {{0, 'c'}, {1, 'x'}}, 5, "cx", true},
      {"backspace takes one whole character", {{0, 'b'}, {1, u'ä'}, {1, VK_BACK}}, 3, "b", false},
      {"backspace to nothing selects the first item", {{0, 'c'}, {1, VK_BACK}}, 0, "", false},
      {"escape passes on", {{0, 'c'}, {1, VK_ESCAPE}}, 5, "c", false},
      {"escape alone leaves the item", {{0, VK_ESCAPE}}, -1, "", false},
  };
  for (const Case& k : cases) {
    Clock.Advance(1000);
    List->SetItemIndex(-1);
    WideChar last = 0;
    for (const Step& s : k.steps) {
      Clock.Advance(s.pause);
      last = s.key;
      List->DoIncrementalSearch(last);
    }
    EXPECT_EQ(List->ItemIndex(), k.index) << k.name;
    EXPECT_EQ(List->SearchText(), k.text) << k.name;
    EXPECT_EQ(last == 0, k.lastConsumed) << k.name;
  }
  List->SetAutoComplete(false);
  Clock.Advance(1000);
  List->SetItemIndex(-1);
  WideChar key = 'b';
  List->DoIncrementalSearch(key);
  EXPECT_EQ(List->ItemIndex(), -1) << "no search without AutoComplete";
  EXPECT_EQ(key, 'b');
}

TEST_F(ListBoxTest, AMultiSelectSearchSelectsTheFoundItemAlone) {
  List->SetMultiSelect(true);
  ShowForm();
  List->SetSelected(0, true);
  List->SetSelected(1, true);
  WideChar key = 'c';
  List->DoIncrementalSearch(key);
  EXPECT_EQ(List->SelCount(), 1);
  EXPECT_TRUE(List->Selected(5));
  EXPECT_EQ(List->ItemIndex(), 5);
}

TEST_F(ListBoxTest, TabAndEnterNeverReachTheListsOwnKeyHandling) {
  ShowForm();
  std::vector<WideChar> pressed;
  std::vector<Word> released;
  List->SetOnKeyPress(TKeyPressEvent::Function([&](TObject*, WideChar& k) { pressed.push_back(k); }, &pressed));
  List->SetOnKeyUp(TKeyEvent::Function([&](TObject*, Word& k, TShiftState) { released.push_back(k); }, &released));
  int hostKeys = 0;
  Host->SetOnKeyPress(TKeyPressEvent::Function([&](TObject*, WideChar&) { ++hostKeys; }, &hostKeys));
  List->Perform(WM_CHAR, VK_TAB);
  List->Perform(WM_KEYUP, VK_TAB);
  List->Perform(WM_CHAR, VK_RETURN);
  List->Perform(WM_CHAR, 'b');
  List->Perform(WM_KEYUP, 'B');
  EXPECT_EQ(pressed, std::vector<WideChar>{'b'});
  EXPECT_EQ(released, std::vector<Word>{'B'});
  EXPECT_EQ(hostKeys, 2) << "the container hears Enter and the letter, never Tab";
  EXPECT_EQ(List->ItemIndex(), 3) << "the letter searched";
  EXPECT_EQ(List->Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
  EXPECT_NE(List->Perform(WM_GETDLGCODE) & DLGC_WANTARROWS, 0);
  InputKey(VK_CONTROL, true);
  EXPECT_EQ(List->Perform(WM_GETDLGCODE) & DLGC_WANTARROWS, 0) << "Ctrl+arrows are the dialog's";
  InputKey(VK_CONTROL, false);
}

TEST_F(ListBoxTest, PressingASelectedItemOfAMultipleSelectionDragsTheContainer) {
  List->SetMultiSelect(true);
  List->SetDragMode(dmAutomatic);
  ShowForm();
  List->SetSelected(1, true);
  List->SetSelected(2, true);
  const TRect item1 = List->ItemRect(1);
  const TPoint onItem1 = ScreenOf(List, item1.Left + 5, item1.Top + 3);
  InputMouseMove(onItem1);
  InputMouseButton(onItem1, TInputButton::Left, true);
  Pump();
  EXPECT_TRUE(Host->Dragging()) << "the container is dragged";
  EXPECT_EQ(List->SelCount(), 2) << "the selection is left alone";
  CancelDrag();
  InputMouseButton(onItem1, TInputButton::Left, false);
  Pump();
  EXPECT_EQ(List->DragMode(), dmAutomatic) << "put back after the press";

  const TRect item4 = List->ItemRect(4);
  const TPoint onItem4 = ScreenOf(List, item4.Left + 5, item4.Top + 3);
  InputKey(VK_CONTROL, true);
  InputMouseMove(onItem4);
  InputMouseButton(onItem4, TInputButton::Left, true);
  Pump();
  EXPECT_FALSE(Host->Dragging()) << "a Ctrl press only selects";
  EXPECT_TRUE(List->Selected(4));
  InputMouseButton(onItem4, TInputButton::Left, false);
  InputKey(VK_CONTROL, false);
  Pump();
}

TEST_F(ListBoxTest, ItemsAreDrawnInTheSystemsSelectionColours) {
  List->SetStyle(lbOwnerDrawFixed);
  // The container hands its style's background and text colour to the list.
  Host->GetStyle()->SetColor(clYellow);
  Host->GetStyle()->SetTextColor(clNavy);
  struct Seen {
    TColor brush, font;
  };
  std::vector<Seen> seen(8, Seen{clNone, clNone});
  List->SetOnDrawItem(TDrawItemEvent::Function(
      [&](TWinControl*, int index, TRect, TOwnerDrawState) {
        seen.at(static_cast<size_t>(index)) = Seen{List->Canvas()->Brush()->Color(), List->Canvas()->Font()->Color()};
      },
      &seen));
  ShowForm();
  List->SetItemIndex(2);
  List->Repaint();
  Pump();
  EXPECT_EQ(seen[2].brush, clHighlight);
  EXPECT_EQ(seen[2].font, clHighlightText);
  EXPECT_EQ(seen[1].brush, clYellow);
  EXPECT_EQ(seen[1].font, clNavy);
  EXPECT_FALSE(List->NeedsDefaultDraw()) << "its handler draws the focus";
}

TEST_F(ListBoxTest, TheListAnswersItsContainersMenuAndTellsItOfItsMouse) {
  auto* menu = new TPopupMenu(Form);
  Host->SetPopupMenu(menu);
  EXPECT_EQ(List->GetPopupMenu(), menu);
  EXPECT_EQ(List->PopupMenu(), nullptr);
  int hostDowns = 0;
  TPoint hostAt;
  Host->SetOnMouseDown(TMouseEvent::Function(
      [&](TObject*, TMouseButton, TShiftState, int x, int y) { ++hostDowns, hostAt = TPoint(x, y); }, &hostDowns));
  ShowForm();
  Click(ScreenOf(List, 7, 4));
  EXPECT_EQ(hostDowns, 1);
  EXPECT_EQ(hostAt, TPoint(List->Left() + 7, List->Top() + 4)) << "in the container's coordinates";
  EXPECT_FALSE(Host->InnerControlMouseDown()) << "lowered after the forwarding";
}

// The native bars as a fake entry reports them, in screen coordinates.
struct TFakeBars {
  static inline TRect Horz, Vert;
  static inline DWORD HorzState = 0, VertState = 0;
  static BOOL Entry(HWND, LongInt AObject, TScrollBarInfo& AInfo) {
    AInfo.rcScrollBar = AObject == OBJID_HSCROLL ? Horz : Vert;
    AInfo.rgstate[0] = AObject == OBJID_HSCROLL ? HorzState : VertState;
    return true;
  }
};

TEST_F(ListBoxTest, KvScrollBarsArePlacedOverTheNativeOnesAndTheCornerIsButtonFace) {
  ShowForm();
  const TPoint origin = List->Parent()->ClientToScreen(TPoint(List->Left(), List->Top()));
  const int w = List->Width(), h = List->Height();
  TFakeBars::Horz = TRect(origin.X, origin.Y + h - 16, origin.X + w - 16, origin.Y + h);
  TFakeBars::Vert = TRect(origin.X + w - 16, origin.Y, origin.X + w, origin.Y + h - 16);
  TFakeBars::HorzState = 0;
  TFakeBars::VertState = STATE_SYSTEM_UNAVAILABLE;
  BindGetScrollBarInfoEntry(&TFakeBars::Entry);
  List->UpdateContainerScrollBars();
  TkvScrollBar* hb = List->HScrollBar();
  TkvScrollBar* vb = List->VScrollBar();
  EXPECT_TRUE(hb->Visible());
  EXPECT_EQ(hb->Parent(), List->Parent()) << "on the list's parent, over the native bar";
  EXPECT_EQ(hb->BoundsRect(), TRect(List->Left(), List->Top() + h - 16, List->Left() + w - 16, List->Top() + h));
  EXPECT_TRUE(hb->Enabled());
  EXPECT_TRUE(vb->Visible());
  EXPECT_FALSE(vb->Enabled()) << "the native bar is unavailable";
  EXPECT_EQ(List->SizeGripRect(), TRect(w - 16, h - 16, w, h));

  auto b = Surface(w, h);
  List->Perform(WM_PRINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), PRF_NONCLIENT);
  EXPECT_EQ(Px(*b, w - 8, h - 8), ColorToRGB(clBtnFace)) << "the corner, also when printed";
  EXPECT_EQ(Px(*b, w - 20, h - 20), RGB(255, 255, 255)) << "nothing else painted by the corner";

  struct Case {
    const char* name;
    TRect horz;
    DWORD state;
    bool visible;
  } cases[] = {
      {"invisible", TFakeBars::Horz, STATE_SYSTEM_INVISIBLE, false},
      {"off screen", TFakeBars::Horz, STATE_SYSTEM_OFFSCREEN, false},
      {"wider than the list", TRect(origin.X, origin.Y + h - 16, origin.X + w + 5, origin.Y + h), 0, false},
      {"left of the parent", TRect(origin.X - List->Left() - 3, origin.Y, origin.X + 10, origin.Y + 16), 0, false},
      {"inside", TFakeBars::Horz, 0, true},
  };
  for (const Case& k : cases) {
    TFakeBars::Horz = k.horz;
    TFakeBars::HorzState = k.state;
    List->UpdateContainerScrollBars();
    EXPECT_EQ(hb->Visible(), k.visible) << k.name;
    if (!k.visible) {
      EXPECT_EQ(hb->BoundsRect(), TRect()) << k.name;
    }
  }
  BindGetScrollBarInfo();
  EXPECT_FALSE(IsGetScrollBarInfoAvailable()) << "the platform's own entry offers nothing";
}

}  // namespace
