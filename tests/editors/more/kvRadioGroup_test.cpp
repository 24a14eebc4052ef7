// The group box and the radio group: the caption's rectangle on its thirteen
// places, the column layout, values matched to items (by caption where an
// item has no value), the item index clamped and kept while loading, one
// child button per item, the arrow keys among the buttons, ReadOnly refusing
// space and clicks, the private focus message, the buttons' input reaching
// the group, activation by a click on an item, a button's own menu, the
// drag settings passed to the buttons, and the filter helper.
#include <gtest/gtest.h>

#include <set>

#include "editors/more/kvRadioGroup.h"
#include "tests/editors/ContainerFixtures.h"

namespace {

TEST(GroupBoxCaption, TheCaptionStandsOnItsSideAtItsPlace) {
  // A caption 40 wide and 14 high on a box of 200 x 100, without and with a shadow.
  const struct {
    TkvCaptionAlignment alignment;
    bool shadow;
    TRect r;
  } cases[] = {
      {alTopLeft, false, TRect(8, 0, 48, 14)},         {alTopCenter, false, TRect(80, 0, 120, 14)},
      {alTopCenter, true, TRect(78, 0, 118, 14)},      {alTopRight, false, TRect(152, 0, 192, 14)},
      {alTopRight, true, TRect(149, 0, 189, 14)},      {alBottomLeft, false, TRect(8, 84, 48, 98)},
      {alBottomCenter, false, TRect(80, 84, 120, 98)}, {alBottomRight, false, TRect(152, 84, 192, 98)},
      {alLeftTop, false, TRect(-1, 8, 13, 48)},        {alLeftCenter, false, TRect(-1, 30, 13, 70)},
      {alLeftCenter, true, TRect(-1, 29, 13, 69)},     {alLeftBottom, false, TRect(-1, 52, 13, 92)},
      {alLeftBottom, true, TRect(-1, 49, 13, 89)},     {alRightTop, false, TRect(187, 8, 201, 48)},
      {alRightCenter, false, TRect(187, 30, 201, 70)}, {alRightBottom, true, TRect(187, 52, 201, 92)},
      {alCenterCenter, false, TRect(80, 43, 120, 57)}, {alCenterCenter, true, TRect(78, 41, 118, 55)},
  };
  for (const auto& c : cases) {
    const TRect r = TkvGroupBoxViewData::CalculateCaptionRect(c.alignment, 40, 14, 200, 100, c.shadow);
    EXPECT_EQ(r, c.r) << int(c.alignment) << (c.shadow ? " with shadow" : "");
  }
}

TEST(ButtonGroupProperties, ColumnsStayAtLeastOneAndNoColumnStaysEmpty) {
  TkvCustomButtonGroupProperties p(nullptr);
  p.SetColumns(0);
  EXPECT_EQ(p.Columns(), 1);
  for (int i = 0; i < 5; ++i) p.Items()->Add();
  p.SetColumns(3);
  EXPECT_EQ(p.GetColumnCount(), 3) << "5 items in 3 columns of 2 rows";
  p.SetColumns(4);
  EXPECT_EQ(p.GetColumnCount(), 3) << "a fourth column would stay empty";
  TkvRadioGroupProperties radio(nullptr);
  for (int i = 0; i < 5; ++i) radio.Items()->Add();
  radio.SetColumns(4);
  EXPECT_EQ(radio.GetColumnCount(), 4) << "the radio group keeps the columns asked for";
  TkvRadioGroupProperties none(nullptr);
  EXPECT_EQ(none.GetColumnCount(), 1);
}

TEST(RadioGroupProperties, ValuesFindTheirItemByValueOrByCaption) {
  TkvRadioGroupProperties p(nullptr);
  for (const char* caption : {"One", "Two", "Two", "Drei"}) p.Items()->Add()->SetCaption(caption);
  p.Items()->GetItem(3)->SetValue(Variant(3));
  const struct {
    Variant value;
    Integer index;
  } cases[] = {{Variant("Two"), 1}, {Variant("two"), -1}, {Variant(3), 3}, {Variant("3"), 3},
               {Variant::Null(), -1}, {Variant("Drei"), -1}, {Variant(), -1}};
  for (const auto& c : cases) EXPECT_EQ(p.IndexOfValue(c.value), c.index) << VarToStrDef(c.value, "<Null>");
  p.SetDefaultCaption("(keine)");
  EXPECT_EQ(p.GetDisplayText(Variant("x"), true), "(keine)");
  EXPECT_EQ(p.GetDisplayText(Variant(3), true), "Drei");
}

class RadioGroupTest : public ContainerWindowTest {
 protected:
  TkvRadioGroup* AddGroup(int AItems, int AColumns = 1) {
    auto* group = new TkvRadioGroup(Form);
    group->SetBounds(10, 10, 200, 120);
    for (int i = 0; i < AItems; ++i) group->Properties()->Items()->Add()->SetCaption("Wahl " + IntToStr(i));
    group->Properties()->SetColumns(AColumns);
    group->SetParent(Form);
    return group;
  }
};

TEST_F(RadioGroupTest, EachItemHasOneChildButtonAndTheIndexIsClamped) {
  ShowForm();
  TkvRadioGroup* group = AddGroup(3);
  Pump();
  EXPECT_EQ(group->ButtonCount(), 3);
  group->Properties()->Items()->Add()->SetCaption("Neu");
  EXPECT_EQ(group->ButtonCount(), 4);
  group->Properties()->Items()->Delete(3);
  EXPECT_EQ(group->ButtonCount(), 3);
  group->SetItemIndex(10);
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_EQ(VarToStr(group->EditValue()), "Wahl 2") << "an item without value stands for its caption";
  group->Properties()->SetDefaultValue(Variant(-1));
  group->SetItemIndex(-5);
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_EQ(group->EditValue().AsInteger(), -1) << "no item: the default value";
  group->SetEditValue(Variant("gibt es nicht"));
  EXPECT_EQ(group->ItemIndex(), -1);
  group->SetEditValue(Variant("Wahl 1"));
  EXPECT_EQ(group->ItemIndex(), 1);
  // The private focus message ignores an index out of range.
  group->Perform(KM_FOCUSRADIOBUTTON, 7);
  group->Perform(KM_FOCUSRADIOBUTTON, WPARAM(-1));
  group->Perform(KM_FOCUSRADIOBUTTON, 0);
  Pump();
  EXPECT_TRUE(group->Buttons(0)->Focused());
}

TEST_F(RadioGroupTest, ArrowKeysMoveThroughTheColumnsAndDownStopsAtAColumnsEnd) {
  ShowForm();
  TkvRadioGroup* group = AddGroup(5, 3);  // columns of 2, 2 and 1
  Pump();
  group->Buttons(0)->SetFocus();
  Pump();
  std::vector<String> changes;
  group->Properties()->SetOnEditValueChanged(TNotifyEvent::Function(
      [&](TObject*) { changes.push_back(VarToStr(group->EditValue())); }, &changes));
  const struct {
    Word key;
    Integer focused;
  } steps[] = {{VK_DOWN, 1}, {VK_DOWN, 1}, {VK_RIGHT, 3}, {VK_RIGHT, 3}, {VK_UP, 2},
               {VK_RIGHT, 4}, {VK_DOWN, 4}, {VK_LEFT, 2}, {VK_LEFT, 0}};
  for (const auto& s : steps) {
    Key(s.key);
    Integer focused = -1;
    for (Integer i = 0; i < group->ButtonCount(); ++i)
      if (group->Buttons(i)->Focused()) focused = i;
    EXPECT_EQ(focused, s.focused) << "key " << s.key;
  }
  EXPECT_EQ(group->ItemIndex(), 0) << "focusing a button selects it";
  EXPECT_EQ(changes, (std::vector<String>{"Wahl 1", "Wahl 3", "Wahl 2", "Wahl 4", "Wahl 2", "Wahl 0"}))
      << "each selection is told";
}

TEST_F(RadioGroupTest, ReadOnlyRefusesTheSpaceKeyAndClicks) {
  ShowForm();
  TkvRadioGroup* group = AddGroup(3);
  Pump();
  group->SetItemIndex(0);
  group->Properties()->SetReadOnly(true);
  Click(ScreenOf(group->Buttons(2), 5, 8));
  EXPECT_EQ(group->ItemIndex(), 0);
  group->Buttons(0)->SetFocus();
  Pump();
  Key(VK_SPACE, " ");
  EXPECT_EQ(group->ItemIndex(), 0);
  group->Properties()->SetReadOnly(false);
  Click(ScreenOf(group->Buttons(2), 5, 8));
  EXPECT_EQ(group->ItemIndex(), 2);
}

TEST_F(RadioGroupTest, TheButtonsMouseAndKeysReachTheGroupAtItsOwnPoints) {
  ShowForm();
  TkvRadioGroup* group = AddGroup(3);
  Pump();
  std::vector<String> events;
  group->SetOnMouseDown(TMouseEvent::Function(
      [&](TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
        events.push_back((Sender == group ? "down " : "? ") + IntToStr(X) + "," + IntToStr(Y));
      },
      &events));
  group->SetOnMouseUp(TMouseEvent::Function(
      [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
        events.push_back("up " + IntToStr(X) + "," + IntToStr(Y));
      },
      &events));
  group->SetOnKeyDown(TKeyEvent::Function(
      [&](TObject*, Word& Key, TShiftState) { events.push_back("key down " + IntToStr(Key)); }, &events));
  group->SetOnKeyPress(TKeyPressEvent::Function(
      [&](TObject*, WideChar& Key) { events.push_back("key press " + IntToStr(Integer(Key))); }, &events));
  group->SetOnKeyUp(TKeyEvent::Function(
      [&](TObject*, Word& Key, TShiftState) { events.push_back("key up " + IntToStr(Key)); }, &events));
  TWinControl* button = group->Buttons(2);
  const String at = IntToStr(button->Left() + 5) + "," + IntToStr(button->Top() + 8);
  Click(ScreenOf(button, 5, 8));
  Key('A', "a");
  EXPECT_EQ(events, (std::vector<String>{"down " + at, "up " + at, "key down 65", "key press 97", "key up 65"}));
  EXPECT_EQ(group->ItemIndex(), 2);
}

TEST_F(RadioGroupTest, ActivationByAClickPressesTheItemUnderIt) {
  ShowForm();
  TkvRadioGroup* group = AddGroup(3);
  Pump();
  TWinControl* button = group->Buttons(1);
  // The point is the parent's: the group's left and top plus the item's place.
  const int x = group->Left() + button->Left() + 3, y = group->Top() + button->Top() + 2;
  TkvCustomEditData* data = nullptr;
  group->ActivateByMouse(TShiftState{ssLeft}, x, y, data);
  group->ActivateByMouse(TShiftState{}, x, y, data);
  Pump();
  EXPECT_EQ(group->ItemIndex(), 1);
  // A point beside every item presses nothing.
  group->ActivateByMouse(TShiftState{ssLeft}, group->Left() + 1, group->Top() + 1, data);
  group->ActivateByMouse(TShiftState{}, group->Left() + 1, group->Top() + 1, data);
  Pump();
  EXPECT_EQ(group->ItemIndex(), 1);
  delete data;
}

// A menu of our own that only remembers where it was asked to open.
class RecordingOwnMenu : public TComponent, public IkvPopupMenu {
 public:
  using TComponent::TComponent;
  bool IsShortCut(TMessage&) override { return false; }
  void Popup(Integer X, Integer Y) override { Shown.push_back(TPoint(X, Y)); }
  std::vector<TPoint> Shown;
};

TEST_F(RadioGroupTest, AButtonsOwnMenuOpensWhereAskedAndOnlyOverTheButton) {
  ShowForm();
  TkvRadioGroup* group = AddGroup(2);
  Pump();
  auto* button = static_cast<TkvRadioButton*>(group->Buttons(1));
  TComponent other(nullptr);
  button->SetKvPopupMenu(&other);
  EXPECT_EQ(button->KvPopupMenu(), nullptr) << "a component that is no menu is refused";
  auto* menu = new RecordingOwnMenu(Form);
  button->SetKvPopupMenu(menu);
  const TPoint inside = ScreenOf(button, 4, 3), outside = ScreenOf(button, -30, -30);
  EXPECT_EQ(button->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(inside.X, inside.Y)), 1);
  button->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(outside.X, outside.Y));
  button->Perform(WM_CONTEXTMENU, 0, LPARAM(-1));
  ASSERT_EQ(menu->Shown.size(), 2u) << "not outside the button";
  EXPECT_EQ(menu->Shown[0], inside);
  EXPECT_EQ(menu->Shown[1], ScreenOf(button, 0, 0)) << "from the keyboard at the button's corner";
  delete menu;
  EXPECT_EQ(button->KvPopupMenu(), nullptr) << "a freed menu is forgotten";
  button->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(inside.X, inside.Y));
}

TEST_F(RadioGroupTest, TheButtonsAreDraggedAsTheGroupIs) {
  TkvRadioGroup* group = AddGroup(3);
  // Also set through the platform's control, as a form or the streaming sets it.
  static_cast<TControl*>(group)->SetDragMode(dmAutomatic);
  group->SetDragKind(dkDock);
  ASSERT_EQ(group->ButtonCount(), 3);
  for (Integer i = 0; i < group->ButtonCount(); ++i) {
    EXPECT_EQ(group->Buttons(i)->DragMode(), dmAutomatic) << i;
    EXPECT_EQ(group->Buttons(i)->DragKind(), dkDock) << i;
  }
  group->SetDragMode(dmManual);
  EXPECT_EQ(group->Buttons(2)->DragMode(), dmManual);
}

TEST_F(RadioGroupTest, TheItemsLieInColumnsFilledTopToBottom) {
  ShowForm();
  TkvRadioGroup* group = AddGroup(5, 3);
  Pump();
  ASSERT_EQ(group->ButtonCount(), 5);
  const TRect b0 = group->Buttons(0)->BoundsRect(), b1 = group->Buttons(1)->BoundsRect(),
              b2 = group->Buttons(2)->BoundsRect(), b4 = group->Buttons(4)->BoundsRect();
  EXPECT_EQ(b0.Left, b1.Left);
  EXPECT_EQ(b1.Top, b0.Bottom);
  EXPECT_EQ(b2.Top, b0.Top) << "item 2 opens the second column";
  EXPECT_GT(b2.Left, b0.Left);
  EXPECT_EQ(b4.Top, b0.Top);
  EXPECT_EQ(b0.Width(), b2.Width());
}

// A form mirrored for right-to-left reading moves the group, never the
// buttons the group places itself.
TEST_F(RadioGroupTest, MirroringTheFormLeavesTheButtonsInTheirPlaces) {
  ShowForm();
  TkvRadioGroup* group = AddGroup(3, 2);
  Pump();
  std::vector<TRect> before;
  for (Integer i = 0; i < group->ButtonCount(); ++i) before.push_back(group->Buttons(i)->BoundsRect());
  Form->FlipChildren(true);
  EXPECT_EQ(group->Left(), Form->ClientWidth() - 10 - group->Width()) << "the group itself is mirrored";
  for (Integer i = 0; i < group->ButtonCount(); ++i) EXPECT_EQ(group->Buttons(i)->BoundsRect(), before[size_t(i)]) << i;
}

// The platform's end of an update (a stream read into the existing group)
// applies the default value and the stored index, as the end of a load does.
TEST_F(RadioGroupTest, AnUpdateEndsWithTheDefaultValueAndTheStoredIndex) {
  TkvRadioGroup* group = AddGroup(3);
  group->SetItemIndex(1);
  group->Properties()->SetDefaultValue(Variant("Wahl 2"));
  TComponent* component = group;
  component->Updating();
  component->Updated();
  EXPECT_FALSE(group->ComponentState().Contains(csUpdating));
  EXPECT_EQ(group->ItemIndex(), -1) << "no index was stored";
  EXPECT_EQ(VarToStr(group->EditValue()), "Wahl 2");
}

TEST_F(RadioGroupTest, AStoredItemIndexIsAppliedAfterTheDefaultValue) {
  auto* stream = new TMemoryStream();
  std::unique_ptr<TMemoryStream> owned(stream);
  {
    TkvRadioGroup* group = AddGroup(3);
    group->SetName("Gruppe");
    group->SetItemIndex(1);
    stream->WriteComponent(group);
    delete group;
  }
  stream->SetPosition(0);
  auto* loaded = new TkvRadioGroup(Form);
  loaded->SetParent(Form);
  stream->ReadComponent(loaded);
  EXPECT_EQ(loaded->ButtonCount(), 3);
  EXPECT_EQ(loaded->ItemIndex(), 1);
  EXPECT_EQ(VarToStr(loaded->EditValue()), "Wahl 1");
}

}  // namespace

namespace {

class GroupBoxPaintTest : public ContainerWindowTest {};

COLORREF Rgb(TColor AColor) { return COLORREF(ColorToRGB(AColor)); }

// The colours of the shot inside R (client coordinates of the box).
std::set<COLORREF> ColoursIn(TBitmap& AShot, const TPoint& AOrigin, const TRect& R) {
  std::set<COLORREF> seen;
  for (int y = std::max(0, R.Top); y < R.Bottom; ++y)
    for (int x = std::max(0, R.Left); x < R.Right; ++x) {
      const Cardinal p = AShot.ScanLine(AOrigin.Y + y)[AOrigin.X + x];
      seen.insert(RGB(Byte(p >> 16), Byte(p >> 8), Byte(p)));
    }
  return seen;
}

TEST_F(GroupBoxPaintTest, ABoxOnALimeFormShowsLimeAroundItsCaptionAndTurnsASideCaption) {
  auto* box = new TkvGroupBox(Form);
  box->SetBounds(10, 10, 200, 120);
  box->SetCaption("&Gruppe");
  box->SetParent(Form);
  ShowForm();
  EXPECT_TRUE(box->ParentColor());
  auto shoot = [&] {
    auto shot = std::make_unique<TBitmap>(box->Width(), box->Height());
    shot->Canvas()->Brush()->SetColor(clWhite);
    shot->Canvas()->FillRect(TRect(0, 0, box->Width(), box->Height()));
    box->PaintTo(shot->Canvas()->Handle(), 0, 0);
    return shot;
  };
  const TPoint o = box->ClientToScreen(TPoint(0, 0)) - Form->ClientToScreen(box->BoundsRect().TopLeft());
  auto* vi = dynamic_cast<TkvGroupBoxViewInfo*>(box->ViewInfo());
  ASSERT_NE(vi, nullptr);
  auto shot = shoot();
  ASSERT_FALSE(vi->CaptionRect.IsEmpty());
  EXPECT_EQ(vi->CaptionRect.Left, 8);
  const auto caption = ColoursIn(*shot, o, vi->CaptionRect);
  EXPECT_TRUE(caption.count(Rgb(clLime))) << "lime around the caption's letters";
  EXPECT_TRUE(caption.count(Rgb(clWindowText)));
  EXPECT_EQ(ColoursIn(*shot, o, TRect(20, 40, 180, 100)), (std::set<COLORREF>{Rgb(clLime)})) << "the inside";
  // The frame's line runs half a caption line down, beside the caption.
  const Integer line = vi->BorderRect.Top - 1;
  EXPECT_EQ(ColoursIn(*shot, o, TRect(vi->CaptionRect.Right + 4, line, 180, line + 1)),
            (std::set<COLORREF>{Rgb(vi->BorderColor)}));
  EXPECT_EQ(ColoursIn(*shot, o, TRect(vi->CaptionRect.Right + 4, 0, 180, line)), (std::set<COLORREF>{Rgb(clLime)}));

  box->SetAlignment(alLeftCenter);
  Pump();
  shot = shoot();
  EXPECT_EQ(box->DisplayCaption(), "Gruppe") << "no accelerator on a side";
  EXPECT_GT(vi->CaptionRect.Height(), vi->CaptionRect.Width()) << "the caption runs upwards";
  EXPECT_TRUE(ColoursIn(*shot, o, vi->CaptionRect).count(Rgb(clWindowText)));
  EXPECT_FALSE(ColoursIn(*shot, o, TRect(30, 0, 190, 10)).count(Rgb(clWindowText))) << "nothing left on top";
}

}  // namespace

namespace {

class RadioFilterTest : public ContainerWindowTest {};

TEST_F(RadioFilterTest, TheFilterHelperPicksFromTheCaptionsAndReadsNoneAsTheDefault) {
  TkvRadioGroupProperties radio(nullptr);
  radio.Items()->Add()->SetCaption("Rot");
  radio.Items()->Add()->SetCaption("Grün");
  radio.Items()->GetItem(1)->SetValue(Variant(2));
  radio.SetDefaultValue(Variant(0));
  radio.SetDefaultCaption("(keine)");
  TkvFilterEditHelperClass helper = FilterEditsController()->GetHelperClass(TkvRadioGroupProperties::StaticClass());
  ASSERT_EQ(helper, TkvFilterRadioGroupHelper::StaticClass());
  TkvComboBox combo(Form);
  combo.SetParent(Form);
  helper->PrepareProperties(combo.Properties(), &radio, false);
  ASSERT_EQ(combo.Properties()->Items()->Count(), 2);
  EXPECT_EQ(combo.Properties()->DropDownListStyle(), lsFixedList);
  Variant value;
  String text;
  helper->WriteEditValue(&combo, &radio, Variant(2));
  helper->ReadEditValue(&combo, &radio, value, text);
  EXPECT_EQ(text, "Grün");
  EXPECT_EQ(value.AsInteger(), 2);
  helper->WriteEditValue(&combo, &radio, Variant(9));
  helper->ReadEditValue(&combo, &radio, value, text);
  EXPECT_EQ(text, "(keine)");
  EXPECT_EQ(value.AsInteger(), 0);
  BuilderOperatorSet set;
  helper->GetOperatorSet(&radio, nullptr, set, true);
  EXPECT_EQ(set, (BuilderOperatorSet{boEquals, boNotEquals, boBlank, boNotBlank, boIn, boNotIn}));
}

}  // namespace
