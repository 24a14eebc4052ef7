// The check box editor: values and states both ways, the refused state
// values, the toggle cycles by click, space key and accelerator, loading with
// a stored state, the action link, the filter helper, and the four formats of
// a list of check states with their decoder's refusals.
#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "editors/more/kvCheckBox.h"
#include "foundation/kvVariants.h"
#include "platform/gui/ActnList.h"
#include "platform/rtl/SysUtils.h"
#include "tests/editors/ContainerFixtures.h"

namespace {

using S = TkvCheckBoxState;
using F = TkvCheckStatesValueFormat;

// Items with fixed captions.
class TItems : public IkvCaptionedItems {
 public:
  explicit TItems(std::vector<String> ACaptions) : Captions(std::move(ACaptions)) {}
  void GetCaption(Integer AIndex, String& ACaption) override { ACaption = Captions.at(size_t(AIndex)); }
  Integer GetCount() override { return Integer(Captions.size()); }
  std::vector<String> Captions;
};

String Text(const Variant& V) { return VarIsNull(V) ? String("<Null>") : VarToStr(V); }

TEST(CheckBoxProperties, EditValuesMapToStatesByTheStateValues) {
  TkvCheckBoxProperties p(nullptr);
  const struct {
    Variant value;
    S state;
  } cases[] = {{Variant(true), S::cbsChecked},  {Variant(false), S::cbsUnchecked}, {Variant::Null(), S::cbsGrayed},
               {Variant(1), S::cbsGrayed},       {Variant(0), S::cbsGrayed},        {Variant("True"), S::cbsChecked},
               {Variant("False"), S::cbsUnchecked}, {Variant(), S::cbsGrayed},       {Variant("ja"), S::cbsGrayed}};
  for (const auto& c : cases) EXPECT_EQ(p.GetCheckState(c.value), c.state) << Text(c.value);
  EXPECT_EQ(p.GetDisplayText(Variant(true), true), "True");
  EXPECT_EQ(p.GetDisplayText(Variant(false), true), "False");
  EXPECT_EQ(p.GetDisplayText(Variant(7), true), "");
  EXPECT_FALSE(p.IsEditValueValid(Variant(1))) << "a value of no state is foreign";
  EXPECT_TRUE(p.IsEditValueValid(Variant::Null()));
  EXPECT_TRUE(p.CompareDisplayValues(Variant(1), Variant::Null()));
}

TEST(CheckBoxProperties, CollidingOrNullStateValuesAreRefusedSilently) {
  TkvCheckBoxProperties p(nullptr);
  p.SetValueChecked(Variant::Null());
  EXPECT_TRUE(p.ValueChecked().AsBoolean());
  p.SetValueChecked(Variant(false));
  EXPECT_TRUE(p.ValueChecked().AsBoolean()) << "False is the unchecked value";
  p.SetValueUnchecked(Variant::Null());
  EXPECT_EQ(VarType(p.ValueUnchecked()), varBoolean);
  p.SetValueChecked(Variant("J"));
  p.SetValueUnchecked(Variant("N"));
  p.SetValueGrayed(Variant("?"));
  EXPECT_EQ(p.GetCheckState(Variant("J")), S::cbsChecked);
  EXPECT_EQ(p.GetCheckState(Variant("?")), S::cbsGrayed);
  p.SetValueGrayed(Variant::Null());
  EXPECT_TRUE(VarIsNull(p.ValueGrayed())) << "Null may be the grayed value";

  TkvCheckBoxProperties target(nullptr), source(nullptr);
  source.SetStateValues(Variant(1), Variant(1), Variant(0));
  EXPECT_EQ(VarType(source.ValueChecked()), varBoolean) << "colliding values are refused together";
  target.SetStateValues(Variant(1), Variant(2), Variant(0));
  EXPECT_EQ(target.ValueChecked().AsInteger(), 1);
  source.SetAllowGrayed(true);
  target.Assign(&source);
  EXPECT_TRUE(target.AllowGrayed());
  EXPECT_EQ(VarType(target.ValueChecked()), varBoolean) << "Assign takes the source's values together";
}

TEST(CheckBoxProperties, AGlyphNarrowerThanItsCountIsNoGlyph) {
  TBitmap strip(5, 13);
  EXPECT_FALSE(IsCheckGlyphUsable(&strip, 6)) << "5 pixels hold no cell of six";
  EXPECT_FALSE(IsCheckGlyphUsable(&strip, 0));
  TBitmap empty;
  EXPECT_FALSE(IsCheckGlyphUsable(&empty, 6));
  TBitmap six(78, 13);
  EXPECT_TRUE(IsCheckGlyphUsable(&six, 6));
  // The strip's cells: three per row, pressed after normal; a strip of three repeats its row.
  EXPECT_EQ(CheckGlyphIndex(S::cbsGrayed, TkvCheckBoxDrawState::cdsPressed, 6), 5);
  EXPECT_EQ(CheckGlyphIndex(S::cbsGrayed, TkvCheckBoxDrawState::cdsPressed, 3), 2);
  EXPECT_EQ(CheckGlyphIndex(S::cbsChecked, TkvCheckBoxDrawState::cdsHot, 6), 1);
}

// ---------------------------------------------------------------------------
// Check-state formats
// ---------------------------------------------------------------------------

TEST(CheckStates, EveryFormatEncodesAndDecodesMixedStates) {
  TItems items({"Red", "Blue", "A;B", "Grün", "x"});
  const TkvCheckStates states{S::cbsChecked, S::cbsGrayed, S::cbsChecked, S::cbsGrayed, S::cbsUnchecked};
  const struct {
    F format;
    const char* encoded;
    TkvCheckStates back;
  } cases[] = {
      {F::cvfCaptions, "4:Blue4:Grün;3:Red3:A;B", states},
      {F::cvfIndices, "1,3;0,2", states},
      {F::cvfStatesString, "12120", states},
      {F::cvfInteger, "5", {S::cbsChecked, S::cbsUnchecked, S::cbsChecked, S::cbsUnchecked, S::cbsUnchecked}},
  };
  for (const auto& c : cases) {
    Variant value;
    EncodeCheckStates(states, &items, c.format, value);
    EXPECT_EQ(VarToStr(value), c.encoded) << int(c.format);
    TkvCheckStates decoded;
    EXPECT_TRUE(DecodeCheckStates(value, &items, c.format, decoded)) << int(c.format);
    EXPECT_EQ(decoded, c.back) << int(c.format);
  }
  Variant value;
  EncodeCheckStates(TkvCheckStates(3, S::cbsUnchecked), &items, F::cvfIndices, value);
  EXPECT_EQ(VarToStr(value), "");
  EncodeCheckStates({S::cbsUnchecked, S::cbsUnchecked, S::cbsGrayed}, &items, F::cvfIndices, value);
  EXPECT_EQ(VarToStr(value), "2") << "no ';' without a checked part";
  EncodeCheckStates({}, &items, F::cvfInteger, value);
  EXPECT_EQ(VarType(value), varInt64);
  EXPECT_EQ(value.AsInt64(), 0);
}

TEST(CheckStates, TheDecodersTakeWhatTheFormatSaysAndRefuseTheRest) {
  TItems three({"a;b", "c", "d"});
  const TkvCheckStates none(3, S::cbsUnchecked);
  const struct {
    F format;
    Variant value;
    bool ok;
    TkvCheckStates states;
  } cases[] = {
      {F::cvfCaptions, Variant("3:a;b;1:c"), true, {S::cbsGrayed, S::cbsChecked, S::cbsUnchecked}},
      {F::cvfCaptions, Variant("1:C"), true, {S::cbsUnchecked, S::cbsGrayed, S::cbsUnchecked}},
      {F::cvfCaptions, Variant("1:z"), false, none},
      {F::cvfCaptions, Variant("5:c"), false, none},
      {F::cvfCaptions, Variant("1c"), false, none},
      {F::cvfCaptions, Variant(";1:c;1:d"), false, none},
      {F::cvfCaptions, Variant("2147483648:c"), false, none},
      {F::cvfCaptions, Variant::Null(), true, none},
      {F::cvfCaptions, Variant(5), false, none},
      {F::cvfIndices, Variant(";0"), true, {S::cbsChecked, S::cbsUnchecked, S::cbsUnchecked}},
      {F::cvfIndices, Variant("0"), true, {S::cbsGrayed, S::cbsUnchecked, S::cbsUnchecked}},
      {F::cvfIndices, Variant("1;"), false, none},
      {F::cvfIndices, Variant("1;2"), true, {S::cbsUnchecked, S::cbsGrayed, S::cbsChecked}},
      {F::cvfIndices, Variant("1,,2"), false, none},
      {F::cvfIndices, Variant("0,"), true, {S::cbsGrayed, S::cbsUnchecked, S::cbsUnchecked}},
      {F::cvfIndices, Variant("3"), false, none},
      {F::cvfIndices, Variant("2147483648"), false, none},
      {F::cvfIndices, Variant("2147483647"), false, none},
      {F::cvfIndices, Variant("0;1;2"), false, none},
      {F::cvfStatesString, Variant("12"), true, {S::cbsChecked, S::cbsGrayed, S::cbsUnchecked}},
      {F::cvfStatesString, Variant("5"), false, none},
      {F::cvfStatesString, Variant("01021"), true, {S::cbsUnchecked, S::cbsChecked, S::cbsUnchecked}},
      {F::cvfInteger, Variant("5"), true, {S::cbsChecked, S::cbsUnchecked, S::cbsChecked}},
      {F::cvfInteger, Variant(" $6"), true, {S::cbsUnchecked, S::cbsChecked, S::cbsChecked}},
      {F::cvfInteger, Variant("5x"), false, none},
      {F::cvfInteger, Variant::Null(), true, none},
      {F::cvfInteger, Variant(), false, none},
      {F::cvfInteger, Variant(2.0), true, {S::cbsUnchecked, S::cbsChecked, S::cbsUnchecked}},
      {F::cvfInteger, Variant(1e300), false, none},
  };
  for (const auto& c : cases) {
    TkvCheckStates states{S::cbsChecked};
    EXPECT_EQ(DecodeCheckStates(c.value, &three, c.format, states), c.ok) << Text(c.value);
    EXPECT_EQ(states, c.states) << Text(c.value);
  }
}

TEST(CheckStates, CaptionsMatchIgnoringCaseOneEntryEachAndCountCharacters) {
  TItems same({"Ja", "ja", "Öl"});
  TkvCheckStates states;
  EXPECT_TRUE(DecodeCheckStates(Variant("2:JA;2:jA2:öL"), &same, F::cvfCaptions, states));
  EXPECT_EQ(states, (TkvCheckStates{S::cbsGrayed, S::cbsChecked, S::cbsChecked}));
  EXPECT_FALSE(DecodeCheckStates(Variant("2:ja2:ja2:ja"), &same, F::cvfCaptions, states))
      << "a third entry finds no item left";
  // A caption's length is its count of characters, not of bytes.
  EXPECT_FALSE(DecodeCheckStates(Variant("3:Öl"), &same, F::cvfCaptions, states));
}

TEST(CheckStates, NumberTextsAreJudgedWithoutRaising) {
  const struct {
    const char* text;
    bool integer, number;
  } cases[] = {{" 12 ", true, true}, {"-7", true, true},  {"12,5", false, true}, {"-", false, false},
               {",", false, false},  {"-,", false, false}, {"1,2,3", false, false}, {"", false, false},
               {"2147483648", false, true}, {"1-2", false, false}, {"$1F", true, false}};
  FormatSettings().DecimalSeparator = ',';
  for (const auto& c : cases) {
    EXPECT_EQ(IsIntegerText(c.text), c.integer) << c.text;
    EXPECT_NO_THROW(EXPECT_EQ(IsFloatText(c.text), c.number) << c.text);
  }
  EXPECT_TRUE(IsValueNullOrEmpty(Variant()));
  EXPECT_TRUE(IsValueNullOrEmpty(Variant::Null()));
  EXPECT_FALSE(IsValueNullOrEmpty(Variant("")));
}

// ---------------------------------------------------------------------------
// The control
// ---------------------------------------------------------------------------

class CheckBoxTest : public ContainerWindowTest {
 protected:
  TkvCheckBox* AddBox(int x = 20, int y = 20) {
    auto* box = new TkvCheckBox(Form);
    box->SetBounds(x, y, 121, 21);
    box->SetCaption("&Aktiv");
    box->SetParent(Form);
    box->SetOnClick(TNotifyEvent::Function([this](TObject*) { ++Clicks; }, &Clicks));
    return box;
  }
  int Clicks = 0;
};

// A box whose view data the test measures.
class TMeasuredBox : public TkvCheckBox {
 public:
  using TkvCheckBox::TkvCheckBox;
  TSize ContentSize() {
    std::unique_ptr<TkvCustomEditViewData> viewData(CreateViewData());
    TkvEditSizeRequest request;
    request.Width = -1;
    return viewData->GetEditContentSize(KvCanvas(), EditValue(), request);
  }
};

// The content measured for the size: stand-alone the check area (13 x 13)
// with 4 rows more, or one line of the caption when that is higher; the
// caption's width is no part of it. In place without a caption 4 columns
// more, and the line of "Gg".
TEST_F(CheckBoxTest, TheMeasuredContentIsTheCheckAreaAndOneLineOfTheCaption) {
  ShowForm();
  auto* box = new TMeasuredBox(Form);
  box->SetBounds(20, 20, 121, 21);
  box->SetCaption("&Aktiv");
  box->SetParent(Form);
  Pump();
  EXPECT_EQ(box->ContentSize(), TSize(13, 17));
  box->SetCaption("Ein viel längerer Titel, der nicht in die Breite geht");
  EXPECT_EQ(box->ContentSize(), TSize(13, 17)) << "the caption adds no width";
  box->GetStyle()->Font()->SetHeight(-30);
  Pump();
  const TSize big = box->ContentSize();
  EXPECT_EQ(big.cx, 13);
  EXPECT_GT(big.cy, 30) << "one line of the caption in the bigger font";

  auto* cell = new TMeasuredBox(Form, true);
  cell->SetParent(Form);
  cell->SetBounds(20, 60, 60, 18);
  Pump();
  EXPECT_EQ(cell->ContentSize().cx, 17) << "no caption in place: the check area and 4";
}

TEST_F(CheckBoxTest, ClicksCycleThroughTheStatesAndGrayedOnlyWithAllowGrayed) {
  ShowForm();
  TkvCheckBox* box = AddBox();
  Pump();
  EXPECT_EQ(box->State(), S::cbsUnchecked);
  EXPECT_EQ(VarType(box->EditValue()), varBoolean) << "a new box holds ValueUnchecked";
  const struct {
    bool allowGrayed;
    std::vector<S> cycle;
  } cases[] = {{false, {S::cbsChecked, S::cbsUnchecked}},
               {true, {S::cbsGrayed, S::cbsChecked, S::cbsUnchecked}}};
  for (const auto& c : cases) {
    box->Properties()->SetAllowGrayed(c.allowGrayed);
    Clicks = 0;
    for (S expected : c.cycle) {
      Click(ScreenOf(box, 8, 10));
      EXPECT_EQ(box->State(), expected) << c.allowGrayed;
    }
    EXPECT_EQ(Clicks, int(c.cycle.size())) << "one OnClick per change";
  }
  box->Properties()->SetAllowGrayed(false);
  box->SetEditValue(Variant::Null());
  Click(ScreenOf(box, 8, 10));
  EXPECT_EQ(box->State(), S::cbsChecked) << "a grayed box becomes checked";
  // A press that leaves the box before its release changes nothing.
  InputMouseMove(ScreenOf(box, 8, 10));
  InputMouseButton(ScreenOf(box, 8, 10), TInputButton::Left, true);
  Pump();
  MoveTo(ScreenOf(box, 300, 10));
  InputMouseButton(ScreenOf(box, 300, 10), TInputButton::Left, false);
  Pump();
  EXPECT_EQ(box->State(), S::cbsChecked);
}

TEST_F(CheckBoxTest, TheSpaceKeyDrawsThePressedBoxAndTogglesOnItsRelease) {
  ShowForm();
  TkvCheckBox* box = AddBox();
  box->SetFocus();
  Pump();
  InputKey(VK_SPACE, true, " ");
  Pump();
  EXPECT_TRUE(box->KeyPressed());
  EXPECT_EQ(box->CheckBoxViewInfo()->DrawState, TkvCheckBoxDrawState::cdsPressed);
  EXPECT_EQ(box->State(), S::cbsUnchecked) << "a stand-alone box waits for the key to come up";
  InputKey(VK_SPACE, false);
  Pump();
  EXPECT_FALSE(box->KeyPressed());
  EXPECT_EQ(box->State(), S::cbsChecked);
  // The accelerator toggles too.
  KeyWith(VK_MENU, 'A', "a");
  EXPECT_EQ(box->State(), S::cbsUnchecked);
}

TEST_F(CheckBoxTest, OnEditingMayRefuseTheNewStateAndTheActionsCheckFiresNothing) {
  ShowForm();
  TkvCheckBox* box = AddBox();
  bool allow = false;
  box->SetOnEditing(TkvEditEditingEvent::Function([&](TObject*, bool& CanEdit) { CanEdit = allow; }, &allow));
  Click(ScreenOf(box, 8, 10));
  EXPECT_EQ(box->State(), S::cbsUnchecked);
  EXPECT_EQ(Clicks, 0);
  allow = true;

  auto* action = new TAction(Form);
  box->SetAction(action);
  Clicks = 0;
  int changes = 0;
  box->Properties()->SetOnEditValueChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  action->SetChecked(true);
  EXPECT_TRUE(box->Checked()) << "the linked check follows the action";
  EXPECT_EQ(Clicks, 0);
  EXPECT_EQ(changes, 0);
  action->SetChecked(false);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(Clicks, 0);
}

TEST_F(CheckBoxTest, AStoredBoxComesBackWithItsPropertiesAndItsStateAfterLoadingWithoutEvents) {
  auto* stream = new TMemoryStream();
  std::unique_ptr<TMemoryStream> owned(stream);
  {
    auto* box = new TkvCheckBox(Form);
    box->SetName("Box");
    box->SetParent(Form);
    box->Properties()->SetStateValues(Variant("J"), Variant("?"), Variant("N"));
    box->Properties()->SetDisplayChecked("Ja");
    box->SetState(S::cbsChecked);
    stream->WriteComponent(box);
    delete box;
  }
  stream->SetPosition(0);
  auto* loaded = new TkvCheckBox(Form);
  int changes = 0;
  loaded->Properties()->SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  loaded->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  stream->ReadComponent(loaded);
  EXPECT_EQ(loaded->State(), S::cbsChecked);
  EXPECT_EQ(VarToStr(loaded->EditValue()), "J") << "the stored state values came with the properties";
  EXPECT_EQ(loaded->Properties()->DisplayChecked(), "Ja");
  EXPECT_EQ(changes, 0);
}

TEST_F(CheckBoxTest, TheFilterHelperOffersTheTwoTextsAndReadsGrayedAsNull) {
  TkvCheckBoxProperties check(nullptr);
  check.SetDisplayChecked("Ja");
  check.SetDisplayUnchecked("Nein");
  TkvFilterEditHelperClass helper = FilterEditsController()->GetHelperClass(TkvCheckBoxProperties::StaticClass());
  ASSERT_EQ(helper, TkvFilterCheckBoxHelper::StaticClass());
  TkvComboBox combo(Form);
  combo.SetParent(Form);
  helper->PrepareProperties(combo.Properties(), &check, false);
  ASSERT_EQ(combo.Properties()->Items()->Count(), 2);
  EXPECT_EQ(combo.Properties()->Items()->Strings(0), "Ja");
  EXPECT_EQ(combo.Properties()->DropDownListStyle(), lsFixedList);
  Variant value;
  String text;
  helper->WriteEditValue(&combo, &check, Variant(false));
  helper->ReadEditValue(&combo, &check, value, text);
  EXPECT_EQ(text, "Nein");
  EXPECT_FALSE(value.AsBoolean());
  helper->WriteEditValue(&combo, &check, Variant::Null());
  helper->ReadEditValue(&combo, &check, value, text);
  EXPECT_TRUE(VarIsNull(value));
  EXPECT_EQ(text, "");
  BuilderOperatorSet set;
  helper->GetOperatorSet(&check, nullptr, set, true);
  EXPECT_EQ(set, (BuilderOperatorSet{boEquals, boNotEquals, boBlank, boNotBlank}));
}

}  // namespace
