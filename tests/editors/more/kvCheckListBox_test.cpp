// The check list box: the value and the states in step both ways, the toggle
// by press and release on a check (on the press for a partly hidden item or
// an automatic drag), double clicks, the space key and disabled items, the
// check area's geometry, the integral height, the handler of the value's
// decoding, and items assigned while the binding holds no data.
#include <gtest/gtest.h>

#include <set>

#include "editors/more/kvCheckListBox.h"
#include "tests/editors/ContainerFixtures.h"

namespace {

using S = TkvCheckBoxState;
using F = TkvCheckStatesValueFormat;

class CheckListBoxTest : public ContainerWindowTest {
 protected:
  TkvCheckListBox* AddList(int AItems, int AHeight = 97) {
    auto* list = new TkvCheckListBox(Form);
    list->SetBounds(10, 10, 150, AHeight);
    list->SetParent(Form);
    for (int i = 0; i < AItems; ++i) list->Items()->Add()->SetText("Spalte " + IntToStr(i));
    return list;
  }
  static TkvCheckStates States(TkvCustomCheckListBox* AList) {
    TkvCheckStates states;
    for (int i = 0; i < AList->Items()->Count(); ++i) states.push_back(AList->Items()->GetItem(i)->State());
    return states;
  }
  // The screen point on item AIndex's check, or on its text.
  static TPoint OnCheck(TkvCheckListBox* AList, int AIndex) {
    TkvCustomInnerCheckListBox* inner = AList->InnerCheckListBox();
    const TRect c = inner->GetCheckRect(inner->ItemRect(AIndex), false);
    return inner->ClientToScreen(TPoint((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2));
  }
  static TPoint OnText(TkvCheckListBox* AList, int AIndex) {
    TkvCustomInnerCheckListBox* inner = AList->InnerCheckListBox();
    const TRect r = inner->ItemRect(AIndex);
    return inner->ClientToScreen(TPoint(r.Left + 60, (r.Top + r.Bottom) / 2));
  }
};

TEST_F(CheckListBoxTest, TheValueAndTheStatesFollowEachOther) {
  ShowForm();
  TkvCheckListBox* list = AddList(0);
  list->SetEditValueFormat(F::cvfIndices);
  list->SetEditValue(Variant("1;0"));
  for (int i = 0; i < 3; ++i) list->Items()->Add()->SetText("Spalte " + IntToStr(i));
  EXPECT_EQ(States(list), (TkvCheckStates{S::cbsChecked, S::cbsGrayed, S::cbsUnchecked}))
      << "items added after the value take their states from it";
  // Switching the format before any toggle keeps the value and decodes it again.
  list->SetEditValueFormat(F::cvfStatesString);
  EXPECT_EQ(States(list), TkvCheckStates(3, S::cbsUnchecked)) << "«1;0» is no states string";
  EXPECT_EQ(VarToStr(list->EditValue()), "1;0");
  list->SetEditValue(Variant("120"));
  list->ToggleItem(2);
  EXPECT_EQ(VarToStr(list->EditValue()), "121");
  // After a toggle the states are the source: a switch encodes them again.
  list->SetEditValueFormat(F::cvfIndices);
  EXPECT_EQ(VarToStr(list->EditValue()), "1;0,2");
  list->SetEditValueFormat(F::cvfInteger);
  EXPECT_EQ(States(list), (TkvCheckStates{S::cbsChecked, S::cbsUnchecked, S::cbsChecked})) << "no grayed in bits";
  EXPECT_EQ(list->EditValue().AsInt64(), 5);
  list->Items()->GetItem(1)->SetState(S::cbsGrayed);
  EXPECT_EQ(list->Items()->GetItem(1)->State(), S::cbsUnchecked);
}

TEST_F(CheckListBoxTest, ToggleCyclesRespectAllowGrayedTheFormatAndDisabledItems) {
  ShowForm();
  TkvCheckListBox* list = AddList(2);
  int clicks = 0;
  list->SetOnClickCheck(TkvClickCheckEvent::Function(
      [&](TObject* Sender, Integer, S, S) {
        EXPECT_EQ(Sender, list);
        ++clicks;
      },
      &clicks));
  list->InnerCheckListBox()->SetAllowGrayed(true);
  list->ToggleItem(0);
  EXPECT_EQ(list->Items()->GetItem(0)->State(), S::cbsChecked) << "no grayed under the integer format";
  list->SetEditValueFormat(F::cvfStatesString);
  std::vector<S> cycle;
  for (int i = 0; i < 3; ++i) {
    list->ToggleItem(1);
    cycle.push_back(list->Items()->GetItem(1)->State());
  }
  EXPECT_EQ(cycle, (std::vector<S>{S::cbsGrayed, S::cbsChecked, S::cbsUnchecked}));
  list->Items()->GetItem(1)->SetEnabled(false);
  list->ToggleItem(1);
  list->ToggleItem(7);
  list->ToggleItem(-1);
  EXPECT_EQ(list->Items()->GetItem(1)->State(), S::cbsUnchecked);
  EXPECT_EQ(clicks, 4);
}

TEST_F(CheckListBoxTest, AClickTogglesOnTheReleaseOverTheSameCheck) {
  ShowForm();
  TkvCheckListBox* list = AddList(3);
  Pump();
  InputMouseMove(OnCheck(list, 0));
  InputMouseButton(OnCheck(list, 0), TInputButton::Left, true);
  Pump();
  EXPECT_EQ(list->Items()->GetItem(0)->State(), S::cbsUnchecked) << "nothing on the press";
  EXPECT_EQ(list->InnerCheckListBox()->PressedCheckIndex(), 0);
  InputMouseButton(OnCheck(list, 0), TInputButton::Left, false);
  Pump();
  EXPECT_EQ(list->Items()->GetItem(0)->State(), S::cbsChecked);
  // Pressed, moved off and released elsewhere: nothing.
  Clock.Advance(2000);
  InputMouseMove(OnCheck(list, 1));
  InputMouseButton(OnCheck(list, 1), TInputButton::Left, true);
  Pump();
  MoveTo(OnText(list, 2));
  EXPECT_EQ(list->InnerCheckListBox()->PressedCheckIndex(), -1);
  InputMouseButton(OnText(list, 2), TInputButton::Left, false);
  Pump();
  EXPECT_EQ(States(list), (TkvCheckStates{S::cbsChecked, S::cbsUnchecked, S::cbsUnchecked}));
  // With an automatic drag the press toggles at once.
  Clock.Advance(2000);
  list->SetDragMode(dmAutomatic);
  InputMouseMove(OnCheck(list, 2));
  InputMouseButton(OnCheck(list, 2), TInputButton::Left, true);
  Pump();
  EXPECT_EQ(list->Items()->GetItem(2)->State(), S::cbsChecked);
  InputMouseButton(OnCheck(list, 2), TInputButton::Left, false);
  Pump();
  EXPECT_EQ(list->Items()->GetItem(2)->State(), S::cbsChecked) << "and not again on the release";
}

TEST_F(CheckListBoxTest, UnderAnAutomaticDragQuickClicksOnTheCheckOfASelectedItemToggleItEachTime) {
  ShowForm();
  TkvCheckListBox* list = AddList(3);
  list->SetDragMode(dmAutomatic);
  list->InnerCheckListBox()->SetMultiSelect(true);
  Pump();
  std::vector<S> states;
  for (int click = 0; click < 3; ++click) {
    Clock.Advance(2000);
    // Press and release come in before the press is handled, as a quick click does.
    InputMouseMove(OnCheck(list, 1));
    InputMouseButton(OnCheck(list, 1), TInputButton::Left, true);
    InputMouseButton(OnCheck(list, 1), TInputButton::Left, false);
    Pump();
    states.push_back(list->Items()->GetItem(1)->State());
    EXPECT_TRUE(list->Selected(1)) << "click " << click;
    EXPECT_EQ(GetCapture(), nullptr) << "no drag is left waiting for a release: click " << click;
  }
  EXPECT_EQ(states, (std::vector<S>{S::cbsChecked, S::cbsUnchecked, S::cbsChecked}));
}

TEST_F(CheckListBoxTest, APartlyHiddenItemTogglesOnThePress) {
  ShowForm();
  TkvCheckListBox* list = AddList(10, 60);
  Pump();
  TkvCustomInnerCheckListBox* inner = list->InnerCheckListBox();
  int partly = -1;
  for (int i = 0; i < 10; ++i) {
    const TRect r = inner->ItemRect(i);
    if (r.Top < inner->ClientHeight() && r.Bottom > inner->ClientHeight()) partly = i;
  }
  ASSERT_GE(partly, 0);
  TRect c = inner->GetCheckRect(inner->ItemRect(partly), false);
  const TPoint p = inner->ClientToScreen(TPoint((c.Left + c.Right) / 2, std::min(c.Top + 1, inner->ClientHeight() - 1)));
  InputMouseMove(p);
  InputMouseButton(p, TInputButton::Left, true);
  Pump();
  EXPECT_EQ(list->Items()->GetItem(partly)->State(), S::cbsChecked);
  InputMouseButton(p, TInputButton::Left, false);
  Pump();
}

TEST_F(CheckListBoxTest, DoubleClicksAndTheSpaceKey) {
  ShowForm();
  TkvCheckListBox* list = AddList(3);
  Pump();
  Click(OnText(list, 1));
  Click(OnText(list, 1));
  EXPECT_EQ(list->Items()->GetItem(1)->State(), S::cbsChecked) << "a double click on the text toggles";
  list->InnerCheckListBox()->SetAllowDblClickToggle(false);
  Clock.Advance(2000);
  Click(OnText(list, 1));
  Click(OnText(list, 1));
  EXPECT_EQ(list->Items()->GetItem(1)->State(), S::cbsChecked);
  Clock.Advance(2000);
  Click(OnCheck(list, 0));
  Click(OnCheck(list, 0));
  EXPECT_EQ(list->Items()->GetItem(0)->State(), S::cbsUnchecked) << "a double click on a check toggles twice";
  Key(VK_SPACE, " ");
  EXPECT_EQ(list->Items()->GetItem(0)->State(), S::cbsChecked) << "the space key toggles the focused item";
}

TEST_F(CheckListBoxTest, WithoutChecksAReadOnlyListOnlyTakesTheFocusAndKeepsItsSelection) {
  ShowForm();
  auto* other = new TButton(Form);
  other->SetBounds(200, 10, 60, 25);
  other->SetParent(Form);
  TkvCheckListBox* list = AddList(4);
  list->SetShowChecks(false);
  list->SetItemIndex(0);
  list->SetReadOnly(true);
  Pump();
  other->SetFocus();
  Pump();
  std::vector<int> presses;
  list->InnerCheckListBox()->SetOnMouseDown(TMouseEvent::Function(
      [&](TObject*, TMouseButton, TShiftState, int, int Y) { presses.push_back(Y); }, &presses));
  Click(OnText(list, 2));
  EXPECT_TRUE(list->InnerCheckListBox()->Focused()) << "the press still focuses";
  EXPECT_EQ(presses.size(), 1u) << "and is told";
  EXPECT_EQ(list->ItemIndex(), 0) << "but selects nothing";
  Key(VK_DOWN);
  Key(VK_END);
  EXPECT_EQ(list->ItemIndex(), 0) << "nor do the navigation keys";
  list->SetReadOnly(false);
  Clock.Advance(2000);  // no double click
  Click(OnText(list, 2));
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(States(list), TkvCheckStates(4, S::cbsUnchecked)) << "selecting checks nothing";
}

TEST_F(CheckListBoxTest, TheCheckAreaAndTheIntegralHeight) {
  ShowForm();
  TkvCheckListBox* list = AddList(0);
  list->GetStyle()->LookAndFeel()->SetKind(lfStandard);
  TkvCustomInnerCheckListBox* inner = list->InnerCheckListBox();
  ASSERT_EQ(inner->CheckSize().cx, 13) << "the standard look draws its frame in the glyph";
  EXPECT_EQ(inner->GetCheckAreaWidth(), 16) << "1 + 2 + 13";
  TRect border;
  list->GetBorderExtent(border);
  EXPECT_EQ(list->GetMaxItemWidth(), border.Left + border.Right + 16 + 3) << "an empty list";
  list->SetShowChecks(false);
  EXPECT_TRUE(inner->GetCheckRect(TRect(0, 0, 100, 16), false).IsEmpty());
  EXPECT_EQ(inner->GetCheckAreaWidth() + inner->Metrics().TextOffset, 2);
  list->SetShowChecks(true);
  for (int i = 0; i < 8; ++i) list->Items()->Add()->SetText("Zeile");
  const Integer row = inner->GetItemHeight();
  list->SetIntegralHeight(true);
  list->SetHeight(border.Top + border.Bottom + 3 * row + row / 2);
  EXPECT_EQ(list->Height(), border.Top + border.Bottom + 3 * row) << "rounded down to whole items";
  list->SetHeight(3);
  EXPECT_EQ(list->Height(), border.Top + border.Bottom + row) << "never below one item";
}

TEST_F(CheckListBoxTest, TheDecodingHandlerGetsOneUncheckedEntryPerItemAndMayLeaveAnySize) {
  ShowForm();
  TkvCheckListBox* list = AddList(3);
  size_t seen = 0;
  bool allUnchecked = false;
  list->SetOnEditValueToCheckStates(TkvEditValueToCheckStatesEvent::Function(
      [&](TObject*, const Variant&, TkvCheckStates& AStates) {
        seen = AStates.size();
        allUnchecked = std::all_of(AStates.begin(), AStates.end(), [](S s) { return s == S::cbsUnchecked; });
        AStates.assign(1, S::cbsChecked);  // fewer than the items
      },
      &seen));
  list->SetEditValue(Variant(7));
  EXPECT_EQ(seen, 3u);
  EXPECT_TRUE(allUnchecked);
  EXPECT_EQ(States(list), (TkvCheckStates{S::cbsChecked, S::cbsUnchecked, S::cbsUnchecked}));
}

TEST_F(CheckListBoxTest, ItemsAssignedWithoutBoundDataKeepTheirStates) {
  ShowForm();
  TkvCheckListBox* list = AddList(0);
  TkvCheckListBox source(Form);
  source.Items()->Add()->SetText("a");
  source.Items()->Add()->SetText("b");
  source.SetEditValueFormat(F::cvfStatesString);
  source.Items()->GetItem(1)->SetState(S::cbsChecked);
  list->SetEditValueFormat(F::cvfStatesString);
  list->SetItems(source.Items());
  EXPECT_EQ(States(list), (TkvCheckStates{S::cbsUnchecked, S::cbsChecked}));
  EXPECT_EQ(VarToStr(list->EditValue()), "01");
}

// A binding that holds data: the states "101".
class TBoundBinding : public TkvCustomDataBinding {
  DECLARE_CLASS(TBoundBinding, TkvCustomDataBinding)
 public:
  using TkvCustomDataBinding::TkvCustomDataBinding;
  bool IsBound() const override { return true; }
  Variant GetStoredValue(int AValueKind, bool) const override {
    return AValueKind == 0 ? Variant("101") : Variant::Null();
  }
};
IMPLEMENT_CLASS(TBoundBinding)

class TBoundCheckListBox : public TkvCustomCheckListBox {
 public:
  explicit TBoundCheckListBox(TComponent* AOwner) : TkvCustomCheckListBox(AOwner, TBoundBinding::StaticClass()) {}
};

TEST_F(CheckListBoxTest, TheBindingIsOfTheClassTheBoxNames) {
  TkvCheckListBox* plain = AddList(3);
  EXPECT_EQ(plain->GetDataBindingClass(), TkvCustomDataBinding::StaticClass());
  EXPECT_EQ(plain->DataBinding()->ClassType(), TkvCustomDataBinding::StaticClass()) << "the base binding";
  auto* bound = new TBoundCheckListBox(Form);
  bound->SetParent(Form);
  for (const char* text : {"a", "b", "c"}) bound->Items()->Add()->SetText(text);
  bound->SetEditValueFormat(F::cvfStatesString);
  EXPECT_EQ(bound->GetDataBindingClass(), TBoundBinding::StaticClass());
  // The descendant's binding holds data, so a change of it reaches the states.
  bound->DataBinding()->DoDataChange(nullptr, nullptr);
  EXPECT_EQ(States(bound), (TkvCheckStates{S::cbsChecked, S::cbsUnchecked, S::cbsChecked}));
}

}  // namespace

namespace {

class CheckListBoxPaintTest : public CheckListBoxTest {};

TEST_F(CheckListBoxPaintTest, ItemsShowTheirMarkAndTheSelectedOneItsHighlight) {
  ShowForm();
  TkvCheckListBox* list = AddList(3);
  list->Items()->GetItem(1)->SetState(TkvCheckBoxState::cbsChecked);
  Pump();
  list->SetItemIndex(2);
  Pump();
  TkvCustomInnerCheckListBox* inner = list->InnerCheckListBox();
  ASSERT_EQ(inner->TopIndex(), 0);
  TBitmap shot(inner->Width(), inner->Height());
  inner->PaintTo(shot.Canvas()->Handle(), 0, 0);
  const TPoint o = inner->ClientToScreen(TPoint(0, 0)) - list->ClientToScreen(inner->BoundsRect().TopLeft());
  auto coloursIn = [&](TRect R) {
    std::set<COLORREF> seen;
    OffsetRect(R, o.X, o.Y);
    for (int y = std::max(0, R.Top); y < R.Bottom; ++y)
      for (int x = std::max(0, R.Left); x < R.Right; ++x) seen.insert(COLORREF(ColorToRGB(shot.Canvas()->Pixels(x, y))));
    return seen;
  };
  auto face = [&](int AIndex) {
    TRect c = inner->GetCheckRect(inner->ItemRect(AIndex), false);
    InflateRect(c, -2, -2);
    return coloursIn(c);
  };
  EXPECT_TRUE(face(1).count(COLORREF(ColorToRGB(clBtnText)))) << "the checked item's mark";
  EXPECT_FALSE(face(0).count(COLORREF(ColorToRGB(clBtnText)))) << "no mark on an unchecked item";
  TRect text = inner->ItemRect(2);
  text.Left += inner->GetCheckAreaWidth();
  EXPECT_TRUE(coloursIn(text).count(COLORREF(ColorToRGB(clHighlight)))) << "the selected item's text area";
  EXPECT_FALSE(face(2).count(COLORREF(ColorToRGB(clHighlight)))) << "the check keeps its own face";
}

TEST_F(CheckListBoxTest, SortingKeepsEqualTextsInTheirOrder) {
  ShowForm();
  TkvCheckListBox* list = AddList(0);
  const char* texts[] = {"b", "A", "a", "B", "a"};
  for (int i = 0; i < 5; ++i) {
    TkvCheckListBoxItem* item = list->Items()->Add();
    item->SetText(texts[i]);
    item->SetTag(i);
  }
  list->SetSorted(true);
  std::vector<NativeInt> tags;
  for (int i = 0; i < 5; ++i) tags.push_back(list->Items()->GetItem(i)->Tag());
  EXPECT_EQ(tags, (std::vector<NativeInt>{1, 2, 4, 0, 3}));
  EXPECT_EQ(list->InnerCheckListBox()->Items()->Strings(0), "A") << "the lines follow the items";
}

}  // namespace

namespace {

TEST_F(CheckListBoxTest, AStoredListComesBackWithItsItemsStatesAndSettings) {
  auto* stream = new TMemoryStream();
  std::unique_ptr<TMemoryStream> owned(stream);
  {
    TkvCheckListBox* list = AddList(3);
    list->SetName("Liste");
    list->SetEditValueFormat(F::cvfStatesString);
    list->InnerCheckListBox()->SetAllowGrayed(true);
    list->SetShowChecks(false);
    list->Items()->GetItem(2)->SetState(S::cbsGrayed);
    list->Items()->GetItem(0)->SetEnabled(false);
    stream->WriteComponent(list);
    delete list;
  }
  stream->SetPosition(0);
  auto* loaded = new TkvCheckListBox(Form);
  loaded->SetParent(Form);
  stream->ReadComponent(loaded);
  ASSERT_EQ(loaded->Items()->Count(), 3);
  EXPECT_EQ(loaded->EditValueFormat(), F::cvfStatesString);
  EXPECT_EQ(States(loaded), (TkvCheckStates{S::cbsUnchecked, S::cbsUnchecked, S::cbsGrayed}));
  EXPECT_EQ(VarToStr(loaded->EditValue()), "002") << "the value is the encoding of the stored states";
  EXPECT_TRUE(loaded->InnerCheckListBox()->AllowGrayed());
  EXPECT_FALSE(loaded->ShowChecks());
  EXPECT_FALSE(loaded->Items()->GetItem(0)->Enabled());
  EXPECT_EQ(loaded->Items()->GetItem(1)->Text(), "Spalte 1");
}

}  // namespace
