// The combo box on a shown form with fixed metrics: the list's size in rows
// and its width, whole-row resizing, when the text is matched against the
// items again, double-click cycling, owner drawing in a grid cell, clicks and
// releases in the list, an empty list, and the filter helper.
#include "tests/editors/DropDownFixtures.h"

#include "editors/kvEditConsts.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Messages.h"

namespace {

class ComboBoxTest : public DropDownTest {
 protected:
  void SetUp() override {
    DropDownTest::SetUp();
    ShowForm();
    Combo = new TkvComboBox(Form);
    Combo->SetBounds(20, 20, 120, 21);
    Combo->SetParent(Form);
    Combo->ActiveEditStyle()->SetPopupBorderStyle(TkvEditPopupBorderStyle::epbsSingle);
    Combo->SetFocus();
    Pump();
  }
  void Fill(int ACount) {
    TStrings* items = Props()->Items();
    items->Clear();
    for (int i = 0; i < ACount; ++i) items->Add("Item " + IntToStr(i + 1));
  }
  TkvComboBoxProperties* Props() { return Combo->Properties(); }
  TkvCustomEditListBox* List() { return Combo->LookupData()->List(); }
  // The client extent of the popup (its frame), as the content size saw it.
  TRect Extent() {
    TRect e;
    Combo->PopupWindow()->EditViewInfo()->GetClientExtent(e);
    return e;
  }
  TPoint OnItem(int AIndex) {
    const TRect r = List()->ItemRect(AIndex);
    return List()->ClientToScreen(TPoint(r.Left + 10, (r.Top + r.Bottom) / 2));
  }

  TkvComboBox* Combo = nullptr;
};

TEST_F(ComboBoxTest, TheListShowsDropDownRowsAndWidensForItsScrollBar) {
  struct Case {
    int items;
    int rows;
    bool scrollBar;
  } cases[] = {{20, 8, true}, {5, 5, false}, {8, 8, false}, {9, 8, true}};
  for (const Case& c : cases) {
    Fill(c.items);
    Open(Combo);
    ASSERT_TRUE(IsOpen(Combo)) << c.items;
    TkvCustomEditListBox* list = List();
    const Integer row = list->GetItemHeight(-1);
    Integer widest = 0;
    for (int i = 0; i < c.items; ++i) widest = std::max(widest, list->GetItemWidth(i));
    const TSize size = Combo->LookupData()->GetListSize(0, 0);
    EXPECT_EQ(size.cy, c.rows * row) << c.items;
    EXPECT_EQ(size.cx, widest + 4 + (c.scrollBar ? 16 : 0)) << c.items;
    EXPECT_EQ(list->Height(), c.rows * row) << c.items << ": the list fills the popup";
    const TRect e = Extent();
    EXPECT_EQ(Combo->PopupWindow()->Height(), c.rows * row + e.Top + e.Bottom) << c.items;
    EXPECT_EQ(Combo->PopupWindow()->Width(),
              std::max<Integer>(size.cx + e.Left + e.Right, Combo->GetPopupOwnerBounds().Width()))
        << c.items << ": never narrower than the editor";
    Combo->CloseDropDown(pcrCancel);
    Pump();
  }
  // Rows of 0 or less are ignored.
  Props()->SetDropDownRows(0);
  Props()->SetDropDownRows(-3);
  EXPECT_EQ(Props()->DropDownRows(), 8);
  EXPECT_EQ(Props()->GetLookupDropDownRows(), 8);
}

TEST_F(ComboBoxTest, AListWiderThanItsRoomGetsAHorizontalScrollBarsHeight) {
  Fill(3);
  Props()->Items()->Add(String(60, 'W'));
  Props()->SetDropDownAutoWidth(false);
  Open(Combo);
  const Integer row = List()->GetItemHeight(-1);
  const TRect e = Extent();
  const TSize size = Combo->LookupData()->GetListSize(0, 120 - e.Left - e.Right);
  EXPECT_EQ(size.cy, 4 * row + 16);
  EXPECT_EQ(Combo->PopupWindow()->Width(), Combo->GetPopupOwnerBounds().Width())
      << "the editor's width without auto width";
}

TEST_F(ComboBoxTest, AResizedListStopsOnRowBoundaries) {
  Fill(20);
  Props()->SetItemHeight(16);
  Props()->SetDropDownSizeable(true);
  Open(Combo);
  ASSERT_EQ(List()->Height(), 128);
  const Integer w = List()->Width();
  struct Case {
    const char* name;
    Integer height, maxHeight;
    Integer expected;
  } cases[] = {
      {"shrinking inside row 7 ends at its end", 100, 0, 112},
      {"shrinking on a boundary stays", 96, 0, 96},
      {"growing inside row 10 ends at its start", 150, 0, 144},
      {"growing on a boundary stays", 160, 0, 160},
      {"growing past the room steps back a row", 200, 150, 144},
      {"past the last row: all rows", 1000, 0, 320},
  };
  for (const Case& c : cases) {
    TSize s(w, c.height);
    EXPECT_TRUE(Combo->LookupData()->AdjustListSize(s, c.maxHeight)) << c.name;
    EXPECT_EQ(s.cy, c.expected) << c.name;
  }
  TSize same(w, 128);
  Combo->LookupData()->AdjustListSize(same, 50);
  EXPECT_EQ(same, TSize(w, 128)) << "the list's own size comes back unchanged";
  TSize narrow(5, 100);
  Combo->LookupData()->AdjustListSize(narrow, 0);
  EXPECT_EQ(narrow.cx, 32) << "a list scrolled both ways is at least two scroll bars wide";
  // Through the popup, as the grip asks: the content stops on a row.
  TkvCustomEditPopupWindow* popup = Combo->PopupWindow();
  Integer nw = popup->Width(), nh = popup->Height() - 20;
  popup->CanResize(nw, nh);
  const TRect e = Extent();
  EXPECT_EQ((nh - e.Top - e.Bottom) % 16, 0);
  EXPECT_EQ(nh - e.Top - e.Bottom, 112);
}

TEST_F(ComboBoxTest, TheTextIsMatchedAgainByListStylePopupAndQueuedShow) {
  Fill(3);
  struct Case {
    TkvEditDropDownListStyle style;
    bool incremental;
    int state;  // 0 closed, 1 show request queued, 2 open
    bool expected;
  } cases[] = {
      {lsEditList, true, 0, false},       {lsEditFixedList, true, 0, true}, {lsFixedList, true, 0, true},
      {lsEditList, true, 2, true},        {lsEditList, false, 1, true},     {lsEditList, true, 1, false},
      {lsEditFixedList, false, 1, true},
  };
  for (const Case& c : cases) {
    Props()->SetDropDownListStyle(c.style);
    Props()->SetIncrementalSearch(c.incremental);
    if (c.state == 1) Combo->SetDroppedDown(true);
    if (c.state == 2) Open(Combo);
    EXPECT_EQ(Combo->NeedsLookupSync(), c.expected) << int(c.style) << " " << c.incremental << " " << c.state;
    Combo->DiscardPendingPopupShow();
    Combo->CloseDropDown(pcrCancel);
    Pump();
  }
  // A text set to an item's makes that item current in the must-match style.
  Props()->SetDropDownListStyle(lsEditFixedList);
  Combo->SetText("Item 2");
  EXPECT_EQ(Combo->ItemIndex(), 1);
}

TEST_F(ComboBoxTest, RevertableDoubleClickStepsToTheNextItemAndFromTheLastToTheFirst) {
  TStrings* items = Props()->Items();
  items->Add("A");
  items->Add("B");
  items->Add("C");
  Props()->SetRevertable(true);
  Combo->SetItemIndex(2);
  ASSERT_EQ(Combo->Text(), "C");
  const TPoint p = ScreenOf(Combo, 10, 10);
  Click(p);
  Click(p);
  EXPECT_EQ(Combo->Text(), "A");
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_FALSE(IsOpen(Combo));
  Props()->SetRevertable(false);
  Click(p);
  Click(p);
  EXPECT_EQ(Combo->Text(), "A") << "without Revertable a double click selects nothing";
}

TEST_F(ComboBoxTest, AGridCellOfAFixedListIsDrawnByOnDrawItemWithoutAControl) {
  TkvComboBoxProperties props(nullptr);
  props.Items()->Add("A");
  props.Items()->Add("B");
  props.SetDropDownListStyle(lsFixedList);
  struct TCall {
    TkvCustomComboBox* control;
    Integer index;
    TOwnerDrawState state;
  };
  std::vector<TCall> calls;
  props.SetOnDrawItem(TkvEditDrawItemEvent::Function(
      [&](TkvCustomComboBox* AControl, TkvCanvas*, Integer AIndex, const TRect&, TOwnerDrawState AState) {
        calls.push_back({AControl, AIndex, AState});
      },
      this));
  TkvEditStyle style{nullptr, true, nullptr, cssNormal};
  TFont font;
  style.SetFont(&font);
  std::unique_ptr<TBitmap> bitmap(new TBitmap);
  bitmap->SetSize(120, 20);
  TkvCanvas canvas(bitmap->Canvas());
  auto paint = [&](const char* AValue, TkvEditDropDownListStyle AStyle) {
    props.SetDropDownListStyle(AStyle);
    std::unique_ptr<TkvCustomEditViewData> data(props.CreateViewData(&style, true));
    std::unique_ptr<TkvCustomEditViewInfo> info(props.CreateViewInfo());
    data->EditValueToDrawValue(&canvas, Variant(String(AValue)), info.get());
    data->Calculate(&canvas, TRect(0, 0, 120, 20), TPoint(-1, -1), mbcNone, TShiftState(), info.get(), false);
    info->Draw(&canvas);
    return static_cast<TkvCustomComboBoxViewInfo*>(info.get())->ItemIndex;
  };
  EXPECT_EQ(paint("B", lsFixedList), 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].control, nullptr);
  EXPECT_EQ(calls[0].index, 1);
  EXPECT_TRUE(calls[0].state.Contains(odComboBoxEdit));
  EXPECT_FALSE(calls[0].state.Contains(odSelected));
  EXPECT_EQ(paint("Z", lsFixedList), -1) << "a value not among the items is plain text";
  EXPECT_EQ(paint("B", lsEditList), -1) << "only the fixed list draws items in the editor";
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ComboBoxTest, AFocusedFixedListDrawsItsCurrentItemThroughOnDrawItem) {
  Fill(3);
  Props()->SetDropDownListStyle(lsFixedList);
  std::vector<std::pair<TkvCustomComboBox*, Integer>> calls;
  Props()->SetOnDrawItem(TkvEditDrawItemEvent::Function(
      [&](TkvCustomComboBox* AControl, TkvCanvas*, Integer AIndex, const TRect&, TOwnerDrawState AState) {
        if (AState.Contains(odComboBoxEdit)) calls.emplace_back(AControl, AIndex);
      },
      this));
  Combo->SetItemIndex(2);
  Combo->Repaint();
  Pump();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), std::make_pair(static_cast<TkvCustomComboBox*>(Combo), Integer(2)));
  // In the list every item goes to the event too.
  calls.clear();
  Open(Combo);
  List()->Repaint();
  Pump();
  EXPECT_TRUE(Combo->IsOwnerDrawing());
}

TEST_F(ComboBoxTest, AClickOnAnItemTakesItAndAReleaseOutsideTheItemsKeepsTheListOpen) {
  Fill(3);
  // A minimum height makes the list taller than its items.
  Props()->SetDropDownSizeable(true);
  Props()->SetPopupMinHeight(150);
  Open(Combo);
  ASSERT_TRUE(IsOpen(Combo));
  TkvCustomEditListBox* list = List();
  ASSERT_GT(list->Height(), 3 * list->GetItemHeight(-1) + 10);
  const TPoint below = list->ClientToScreen(TPoint(10, list->Height() - 5));
  Click(below);
  EXPECT_TRUE(IsOpen(Combo)) << "a release outside every item";
  EXPECT_EQ(Combo->Text(), "");
  Click(OnItem(1));
  EXPECT_FALSE(IsOpen(Combo));
  EXPECT_EQ(Combo->CloseReason(), pcrEnter);
  EXPECT_EQ(Combo->Text(), "Item 2");
}

TEST_F(ComboBoxTest, AComboBoxWithoutItemsOpensByNoRoad) {
  int inits = 0;
  Props()->SetOnInitPopup(TNotifyEvent::Function([&](TObject*) { ++inits; }, this));
  Key(VK_F4);
  KeyWith(VK_MENU, VK_DOWN);
  Combo->SetDroppedDown(true);
  Pump();
  EXPECT_FALSE(IsOpen(Combo));
  EXPECT_EQ(inits, 3) << "once per attempt";
  Fill(1);
  Key(VK_F4);
  EXPECT_TRUE(IsOpen(Combo));
}

TEST_F(ComboBoxTest, AFixedListOpensByAClickIntoItsTextClosesByASecondAndTellsOfClicksOnlyForItemChanges) {
  Fill(3);
  Props()->SetDropDownListStyle(lsFixedList);
  int clicks = 0;
  Combo->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++clicks; }, this));
  const TPoint text = ScreenOf(Combo, 20, 10);
  // The pointer rests on the text before each press, as a hand's does.
  MoveTo(text);
  Click(text);
  EXPECT_TRUE(IsOpen(Combo));
  // A second press while it is open, the pointer resting there: it closes
  // the list and does not reopen it.
  Clock.Advance(1000);
  MoveTo(text);
  InputMouseButton(text, TInputButton::Left, true);
  Pump();
  InputMouseButton(text, TInputButton::Left, false);
  Pump();
  EXPECT_FALSE(IsOpen(Combo)) << "closed and not reopened";
  EXPECT_EQ(clicks, 0) << "mouse clicks are no clicks of the combo box";
  Key(VK_DOWN);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(clicks, 1) << "an item change is";
  // Quick clicks, each release coming before the list shows (its show request
  // is posted), the pointer resting on the text.
  auto quickClick = [&] {
    Clock.Advance(1000);
    InputMouseButton(text, TInputButton::Left, true);
    InputMouseButton(text, TInputButton::Left, false);
    Pump();
  };
  quickClick();
  EXPECT_TRUE(IsOpen(Combo)) << "a quick click opens";
  quickClick();
  EXPECT_FALSE(IsOpen(Combo)) << "the next quick click closes and does not reopen";
  EXPECT_EQ(clicks, 1);
}

TEST_F(ComboBoxTest, ASelectionByCodeIsNotUndoneByTheNextMouseMove) {
  Fill(5);
  Open(Combo);
  TkvCustomEditListBox* list = List();
  EXPECT_TRUE(Combo->IgnoreNextListMouseMove()) << "the opening selected the current item";
  MoveTo(OnItem(3));
  EXPECT_EQ(list->ItemIndex(), -1);
  MoveTo(OnItem(3) + TPoint(1, 0));
  ASSERT_EQ(list->ItemIndex(), 3) << "hot tracking";
  list->SetItemIndex(1);
  EXPECT_TRUE(Combo->IgnoreNextListMouseMove());
  MoveTo(OnItem(3) + TPoint(1, 0));
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_FALSE(Combo->IgnoreNextListMouseMove());
  MoveTo(OnItem(4));
  EXPECT_EQ(list->ItemIndex(), 4);
}

TEST(ComboBoxFilterHelper, PreparesAPlainListAndIsRegisteredForTheComboBox) {
  EXPECT_EQ(FilterEditsController()->GetHelperClass(TkvComboBoxProperties::StaticClass()),
            TkvFilterComboBoxHelper::StaticClass());
  EXPECT_TRUE(TkvFilterComboBoxHelper::StaticClass()->KeepsEditButtons());
  EXPECT_EQ(TkvFilterComboBoxHelper::StaticClass()->GetEditorClass(), TkvComboBox::StaticClass());
  TkvComboBoxProperties source(nullptr), target(nullptr);
  source.SetDropDownRows(3);
  source.SetDropDownListStyle(lsFixedList);
  source.SetRevertable(true);
  source.SetPopupAlignment(taRightJustify);
  source.Items()->Add("x");
  TkvFilterComboBoxHelper::StaticClass()->PrepareProperties(&target, &source, true);
  EXPECT_EQ(target.DropDownRows(), 8);
  EXPECT_EQ(target.DropDownListStyle(), lsEditList);
  EXPECT_FALSE(target.ImmediateDropDown());
  EXPECT_EQ(target.PopupAlignment(), taLeftJustify);
  EXPECT_FALSE(target.Revertable());
  EXPECT_EQ(target.Items()->Count(), 1);
}

TEST(ComboBoxProperties, AssignCopiesTheListSettingsAndTheEvents) {
  TkvComboBoxProperties a(nullptr), b(nullptr);
  a.SetDropDownListStyle(lsEditFixedList);
  a.SetDropDownRows(12);
  a.SetItemHeight(20);
  a.SetRevertable(true);
  a.SetOnMeasureItem(TkvEditMeasureItemEvent::Function([](TkvCustomComboBox*, Integer, TkvCanvas*, Integer&) {}, &a));
  b.Assign(&a);
  EXPECT_EQ(b.DropDownListStyle(), lsEditFixedList);
  EXPECT_EQ(b.GetEditingStyle(), kvesMustMatch);
  EXPECT_EQ(b.DropDownRows(), 12);
  EXPECT_EQ(b.ItemHeight(), 20);
  EXPECT_TRUE(b.Revertable());
  EXPECT_TRUE(bool(b.OnMeasureItem()));
  EXPECT_TRUE(b.UseLookupData());
  EXPECT_FALSE(b.IsDropDownOnClick());
  b.SetDropDownListStyle(lsFixedList);
  EXPECT_TRUE(b.IsDropDownOnClick());
}



// The published settings of the combo box and the popup edit through a form
// stream: changed values come back, values at the published class's default
// and settings the class does not publish are not written.
TEST_F(DropDownTest, TheComboBoxAndThePopupEditStreamTheirPublishedSettings) {
  ShowForm();
  using TSetup = std::function<void(TkvCustomDropDownEditProperties*)>;
  struct TCase {
    const char* Name;
    bool Combo;
    TSetup Setup;
    std::vector<const char*> Written, NotWritten;
    std::function<void(TkvCustomDropDownEditProperties*)> Check;
  };
  auto combo = [](TkvCustomDropDownEditProperties* p) { return static_cast<TkvComboBoxProperties*>(p); };
  auto* panel = new TPanel(Form);
  panel->SetName("HostedPanel");
  panel->SetParent(Form);
  const TCase cases[] = {
      {"combo box defaults", true, [](auto*) {}, {},
       {"DropDownAutoWidth", "DropDownListStyle", "DropDownRows", "DropDownSizeable", "DropDownWidth",
        "ImmediateDropDown", "ItemHeight", "Items", "PopupAlignment", "PostPopupValueOnTab", "Revertable", "Sorted",
        "PopupAutoSize", "PopupWidth", "ValidateOnEnter"},
       [&](TkvCustomDropDownEditProperties* p) {
         EXPECT_TRUE(combo(p)->DropDownAutoWidth());
         EXPECT_EQ(combo(p)->DropDownRows(), 8);
         EXPECT_TRUE(p->ImmediateDropDown());
         EXPECT_TRUE(p->ValidateOnEnter());
       }},
      // Validation on Enter is on by default for these kinds: switched off, it is what gets stored.
      {"combo box without validation on Enter", true,
       [&](TkvCustomDropDownEditProperties* p) { p->SetValidateOnEnter(false); }, {"ValidateOnEnter"}, {},
       [&](TkvCustomDropDownEditProperties* p) { EXPECT_FALSE(p->ValidateOnEnter()); }},
      {"combo box changed", true,
       [&](TkvCustomDropDownEditProperties* p) {
         TkvComboBoxProperties* c = combo(p);
         c->SetDropDownAutoWidth(false);
         c->SetDropDownListStyle(lsFixedList);
         c->SetDropDownRows(12);
         c->SetDropDownSizeable(true);
         c->SetDropDownWidth(300);
         c->SetImmediateDropDown(false);
         c->SetItemHeight(20);
         c->Items()->Add("b");
         c->Items()->Add("a");
         c->SetPopupAlignment(taRightJustify);
         c->SetPostPopupValueOnTab(true);
         c->SetRevertable(true);
         c->SetSorted(true);
         c->SetImmediateUpdateText(true);
         c->SetPopupClientEdge(true);  // not published by the combo box
       },
       {"DropDownAutoWidth", "DropDownRows", "Items", "Sorted", "ImmediateUpdateText"},
       {"PopupAutoSize", "PopupSizeable", "PopupWidth", "LookupItems", "PopupClientEdge"},
       [&](TkvCustomDropDownEditProperties* p) {
         TkvComboBoxProperties* c = combo(p);
         EXPECT_FALSE(c->DropDownAutoWidth());
         EXPECT_EQ(c->DropDownListStyle(), lsFixedList);
         EXPECT_EQ(c->DropDownRows(), 12);
         EXPECT_TRUE(c->DropDownSizeable());
         EXPECT_EQ(c->DropDownWidth(), 300);
         EXPECT_FALSE(c->ImmediateDropDown());
         EXPECT_EQ(c->ItemHeight(), 20);
         EXPECT_EQ(c->Items()->CommaText(), "a,b");
         EXPECT_EQ(c->PopupAlignment(), taRightJustify);
         EXPECT_TRUE(c->PostPopupValueOnTab());
         EXPECT_TRUE(c->Revertable());
         EXPECT_TRUE(c->Sorted());
         EXPECT_TRUE(c->ImmediateUpdateText());
         EXPECT_FALSE(c->PopupClientEdge());
       }},
      {"popup edit defaults", false, [](auto*) {}, {},
       {"ButtonGlyph", "ImmediateDropDown", "ImmediatePopup", "PopupAlignment", "PopupAutoSize", "PopupClientEdge",
        "PopupHeight", "PopupMinHeight", "PopupMinWidth", "PopupSizeable", "PopupSysPanelStyle", "PopupWidth"},
       [&](TkvCustomDropDownEditProperties* p) {
         EXPECT_EQ(p->PopupWidth(), 250);
         EXPECT_EQ(p->PopupHeight(), 200);
         EXPECT_TRUE(p->ImmediatePopup());
       }},
      {"popup edit changed", false,
       [&](TkvCustomDropDownEditProperties* p) {
         TBitmap glyph(8, 8);
         p->SetButtonGlyph(&glyph);
         p->SetImmediateDropDown(false);
         p->SetImmediatePopup(false);
         p->SetPopupAlignment(taCenter);
         p->SetPopupAutoSize(false);
         p->SetPopupClientEdge(true);
         p->SetPopupMinHeight(50);
         p->SetPopupMinWidth(60);
         p->SetPopupHeight(80);  // below the default smallest height
         p->SetPopupWidth(70);
         p->SetPopupSizeable(false);
         p->SetPopupSysPanelStyle(true);
         p->SetPostPopupValueOnTab(true);  // not published by the popup edit
         static_cast<TkvPopupEditProperties*>(p)->SetPopupControl(panel);
       },
       {"PopupControl", "HostedPanel", "ButtonGlyph", "ImmediateDropDown", "ImmediatePopup", "PopupHeight", "PopupMinWidth", "PopupSysPanelStyle"},
       {"PostPopupValueOnTab", "DropDownWidth"},
       [&](TkvCustomDropDownEditProperties* p) {
         EXPECT_EQ(p->ButtonGlyph()->Width(), 8);
         EXPECT_EQ(p->Buttons()->GetItem(0)->Kind(), TkvEditButtonKind::bkGlyph);
         EXPECT_FALSE(p->ImmediateDropDown());
         EXPECT_FALSE(p->ImmediatePopup());
         EXPECT_EQ(p->PopupAlignment(), taCenter);
         EXPECT_FALSE(p->PopupAutoSize());
         EXPECT_TRUE(p->PopupClientEdge());
         EXPECT_EQ(p->PopupMinHeight(), 50);
         EXPECT_EQ(p->PopupMinWidth(), 60);
         EXPECT_EQ(p->PopupHeight(), 80) << "the smallest height is read before the height";
         EXPECT_EQ(p->PopupWidth(), 70);
         EXPECT_FALSE(p->PopupSizeable());
         EXPECT_TRUE(p->PopupSysPanelStyle());
         EXPECT_FALSE(p->PostPopupValueOnTab());
         EXPECT_EQ(static_cast<TkvPopupEditProperties*>(p)->PopupControl(), panel) << "found by its name";
       }},
  };
  for (const TCase& c : cases) {
    TkvCustomDropDownEdit *source, *read;
    if (c.Combo) {
      source = new TkvComboBox(Form);
      read = new TkvComboBox(Form);
    } else {
      source = new TkvPopupEdit(Form);
      read = new TkvPopupEdit(Form);
    }
    source->SetParent(Form);
    read->SetParent(Form);
    auto props = [](TkvCustomDropDownEdit* e) {
      return static_cast<TkvCustomDropDownEditProperties*>(e->TkvCustomEdit::Properties());
    };
    c.Setup(props(source));
    TMemoryStream stream;
    stream.WriteComponent(source);
    const String bytes(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
    for (const char* name : c.Written) EXPECT_NE(bytes.find(name), String::npos) << c.Name << ": " << name;
    for (const char* name : c.NotWritten) EXPECT_EQ(bytes.find(name), String::npos) << c.Name << ": " << name;
    stream.SetPosition(0);
    stream.ReadComponent(read);
    c.Check(props(read));
    delete source;
    delete read;
  }
}

}  // namespace
