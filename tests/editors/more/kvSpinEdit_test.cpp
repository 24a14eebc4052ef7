// The spin editor under German settings: the step arithmetic at the bounds
// and the type's limits, the rounded integer steps, spinning by keys (with
// and without Ctrl required), a held button repeating on the fake clock, the
// characters it takes, reading a typed text (silently, with an error, through
// OnGetValue), the bounds at validation, the fast buttons, the filter helper
// and the registration.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>

#include "editors/kvEditConsts.h"
#include "editors/kvEditPaintUtils.h"
#include "editors/more/kvSpinEdit.h"
#include "platform/rtl/Classes.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/LocaleFixtures.h"
#include "tests/editors/PixelSupport.h"
#include "tests/pagecontrol/RecordingThemes.h"

namespace {

constexpr Int64 kMax = std::numeric_limits<Int64>::max();
constexpr Int64 kMin = std::numeric_limits<Int64>::min();

TEST(SpinStep, IntegerStepsStopOrWrapAtTheBounds) {
  struct {
    Int64 Value, Step, Min, Max;
    Byte Mode;
    bool Stepped;
    Int64 Result;
  } cases[] = {
      {9, 5, 0, 10, kvSpinRangeStop, true, 10},     // stops at the upper bound
      {9, 5, 0, 10, kvSpinRangeWrap, true, 3},      // 9 + 5 goes round to 3
      {9, 5, 0, 10, kvSpinRangeNone, false, 0},     // no step beyond an open range
      {1, -5, 0, 10, kvSpinRangeWrap, true, 7},     // 1 - 5 goes round to 7
      {1, -5, 0, 10, kvSpinRangeStop, true, 0},
      {12, -1, 0, 10, kvSpinRangeStop, true, 10},   // above the range: down gives Max
      {12, 1, 0, 10, kvSpinRangeStop, false, 0},    // ... up gives nothing
      {12, 1, 0, 10, kvSpinRangeWrap, true, 0},     // ... or Min when wrapping
      {-3, 1, 0, 10, kvSpinRangeStop, true, 0},     // below the range: up gives Min
      {-3, -1, 0, 10, kvSpinRangeStop, false, 0},
      {-3, -1, 0, 10, kvSpinRangeWrap, true, 10},
      {0, 10, 0, 5, kvSpinRangeWrap, true, 4},      // a step wider than the range stays inside
      {5, 10, 0, 5, kvSpinRangeWrap, true, 3},
      {0, -10, 0, 5, kvSpinRangeWrap, true, 2},
      {3, 0, 0, 5, kvSpinRangeStop, true, 3},       // a step of 0 moves nothing
      {kMax, 1, kMin, kMax, kvSpinRangeStop, true, kMax},  // the type's limit never overflows
      {kMax, 1, kMin, kMax, kvSpinRangeWrap, true, kMin},
      {kMin, -1, kMin, kMax, kvSpinRangeStop, true, kMin},
      {kMin, -1, kMin, kMax, kvSpinRangeWrap, true, kMax},
      {kMax - 1, 10, kMin, kMax, kvSpinRangeWrap, true, kMin + 8},
      {0, kMax, kMin, kMax, kvSpinRangeStop, true, kMax},
      {-5, kMax, kMin, kMax, kvSpinRangeStop, true, kMax - 5},
  };
  for (const auto& c : cases) {
    Int64 result = 0;
    const bool stepped = kvSpinStepInt(c.Value, c.Step, c.Min, c.Max, c.Mode, result);
    EXPECT_EQ(stepped, c.Stepped) << c.Value << " + " << c.Step << " mode " << int(c.Mode);
    if (stepped && c.Stepped) {
      EXPECT_EQ(result, c.Result) << c.Value << " + " << c.Step << " mode " << int(c.Mode);
    }
  }
}

TEST(SpinStep, FloatStepsStopOrWrapAtTheBounds) {
  struct {
    Double Value, Step, Min, Max;
    Byte Mode;
    bool Stepped;
    Double Result;
  } cases[] = {
      {9.5, 1, 0, 10, kvSpinRangeStop, true, 10},
      {9.5, 1, 0, 10, kvSpinRangeWrap, true, 0},  // less than one past Max: Min
      {9.5, 2, 0, 10, kvSpinRangeWrap, true, 0.5},
      {0.5, -1, 0, 10, kvSpinRangeWrap, true, 10},
      {0.5, -2, 0, 10, kvSpinRangeWrap, true, 9.5},
      {0, 10, 0, 5, kvSpinRangeWrap, true, 4},
      {1.7e308, 1e308, -1.7e308, 1.7e308, kvSpinRangeStop, true, 1.7e308},
      {-1.7e308, -1e308, -1.7e308, 1.7e308, kvSpinRangeStop, true, -1.7e308},
      {2, 0.25, 0, 10, kvSpinRangeNone, true, 2.25},
  };
  for (const auto& c : cases) {
    Double result = 0;
    const bool stepped = kvSpinStepFloat(c.Value, c.Step, c.Min, c.Max, c.Mode, result);
    EXPECT_EQ(stepped, c.Stepped) << c.Value << " + " << c.Step;
    if (stepped) {
      EXPECT_DOUBLE_EQ(result, c.Result) << c.Value << " + " << c.Step;
    }
  }
}

class TTestSpinEdit : public TkvSpinEdit {
 public:
  using TkvSpinEdit::TkvSpinEdit;
  using TkvCustomSpinEdit::IsValidChar;
};

class SpinEditTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    fLocale = std::make_unique<FormatSettingsScope>(TFormatSettings::German());
  }
  void TearDown() override {
    ContainerWindowTest::TearDown();
    fLocale.reset();
  }
  TTestSpinEdit* Add(int y = 10) {
    auto* e = new TTestSpinEdit(Form);
    e->SetBounds(10, y, 150, 21);
    e->SetParent(Form);
    return e;
  }
  TTestSpinEdit* AddFocused(bool AShow = true) {
    auto* e = Add();
    Add(50);
    if (AShow) {
      ShowForm();
      e->SetFocus();
      Pump();
    }
    return e;
  }

 // The whole text replaced by what the keys type.
  static void Type(TkvSpinEdit* e, const char* AText) {
    e->SelectAll();
    for (const char* c = AText; *c; ++c) Key(static_cast<Word>(std::toupper(static_cast<unsigned char>(*c))), String(1, *c));
  }

 private:
  std::unique_ptr<FormatSettingsScope> fLocale;
};

TEST_F(SpinEditTest, ValueTypeAndRoundedIntegerSteps) {
  auto* e = Add();
  TkvSpinEditProperties* p = e->Properties();
  // A stand-alone editor's data report no floating-point kind: integers.
  EXPECT_EQ(p->ValueType(), TkvSpinEditValueType::vtInt);
  TkvSpinEditProperties free(nullptr);
  EXPECT_EQ(free.ValueType(), TkvSpinEditValueType::vtFloat);
  EXPECT_FALSE(free.AssignedValues()->ValueType());
  free.SetValueType(TkvSpinEditValueType::vtInt);
  EXPECT_TRUE(free.AssignedValues()->ValueType());

  struct {
    Double Increment;
    Integer Button;
    Int64 Step;
  } cases[] = {{0.5, kvSpinUp, 0}, {1.5, kvSpinUp, 2}, {2.5, kvSpinUp, 2}, {1.5, kvSpinDown, -2}, {1, kvSpinDown, -1}};
  for (const auto& c : cases) {
    p->SetIncrement(c.Increment);
    EXPECT_EQ(e->GetIncrement(c.Button).AsInt64(), c.Step) << c.Increment;
  }
  p->SetLargeIncrement(10);
  EXPECT_EQ(e->GetIncrement(kvSpinFastUp).AsInt64(), 10);
  EXPECT_EQ(e->GetIncrement(kvSpinFastDown).AsInt64(), -10);
}

TEST_F(SpinEditTest, KeysSpinWithinTheBounds) {
  auto* e = AddFocused();
  TkvSpinEditProperties* p = e->Properties();
  p->SetMinValue(0);
  p->SetMaxValue(10);
  e->SetValue(Variant(9));
  Pump();
  Key(VK_UP);
  EXPECT_EQ(e->Value().AsInt64(), 10);
  EXPECT_EQ(e->Text(), "10");
  Key(VK_UP);  // stops at the bound
  EXPECT_EQ(e->Value().AsInt64(), 10);
  Key(VK_NEXT);  // Page Down: the large step
  EXPECT_EQ(e->Value().AsInt64(), 0);
  p->SetCircular(true);
  Key(VK_DOWN);
  EXPECT_EQ(e->Value().AsInt64(), 10);
  Key(VK_PRIOR);  // 10 + 10 goes round to 9
  EXPECT_EQ(e->Value().AsInt64(), 9);
  EXPECT_TRUE(e->ModifiedAfterEnter());
  EXPECT_EQ(e->HeldButton(), 0);  // the key's release ended the spin
}

TEST_F(SpinEditTest, IncrementStepWithoutBoundsStopsAtTheTypesLimit) {
  auto* e = AddFocused();
  e->SetValue(Variant(kMax - 1));
  Pump();
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(e->Value().AsInt64(), kMax);
  EXPECT_EQ(e->Text(), "9223372036854775807");
}

TEST_F(SpinEditTest, UseCtrlIncrementLeavesPlainArrowsToTheText) {
  auto* e = AddFocused();
  e->Properties()->SetUseCtrlIncrement(true);
  e->SetValue(Variant(5));
  Pump();
  Key(VK_UP);
  EXPECT_EQ(e->Value().AsInt64(), 5);
  KeyWith(VK_CONTROL, VK_UP);
  EXPECT_EQ(e->Value().AsInt64(), 6);
}

TEST_F(SpinEditTest, AHeldButtonRepeatsAfter400ThenEvery100Milliseconds) {
  auto* e = AddFocused();
  e->SetValue(Variant(0));
  Pump();
  TkvCustomEditViewInfo* viewInfo = e->EditViewInfo();
  ASSERT_EQ(viewInfo->ButtonsInfo.size(), 2u);
  const TRect up = viewInfo->ButtonsInfo[kvSpinUp]->Bounds;
  const TPoint at = ScreenOf(e, (up.Left + up.Right) / 2, (up.Top + up.Bottom) / 2);
  InputMouseMove(at);
  InputMouseButton(at, TInputButton::Left, true);
  Pump();
  EXPECT_EQ(e->Value().AsInt64(), 1);  // one step at once
  ASSERT_NE(e->RepeatTimer(), nullptr);
  Clock.Advance(399);
  Pump();
  EXPECT_EQ(e->Value().AsInt64(), 1);
  Clock.Advance(1);
  Pump();
  EXPECT_EQ(e->Value().AsInt64(), 2);
  Clock.Advance(100);
  Pump();
  EXPECT_EQ(e->Value().AsInt64(), 3);
  Clock.Advance(100);
  Pump();
  EXPECT_EQ(e->Value().AsInt64(), 4);
  InputMouseButton(at, TInputButton::Left, false);
  Pump();
  EXPECT_EQ(e->RepeatTimer(), nullptr);
  Clock.Advance(500);
  Pump();
  EXPECT_EQ(e->Value().AsInt64(), 4);
}

TEST_F(SpinEditTest, CharactersItTakes) {
  auto* e = Add();
  TkvSpinEditProperties* p = e->Properties();
  for (WideChar c : {WideChar('0'), WideChar('9'), WideChar('-'), WideChar('+'), WideChar('e'), WideChar(8)})
    EXPECT_TRUE(e->IsValidChar(c)) << int(c);
  EXPECT_FALSE(e->IsValidChar('a'));
  EXPECT_FALSE(e->IsValidChar(','));  // no decimals in an integer
  p->SetValueType(TkvSpinEditValueType::vtFloat);
  EXPECT_TRUE(e->IsValidChar(','));
  p->SetCanEdit(false);
  EXPECT_FALSE(e->IsValidChar('1'));
  EXPECT_FALSE(e->IsValidChar(8));
  p->SetCanEdit(true);
  p->SetOnGetValue(TkvSpinEditGetValueEvent::Function(
      [](TObject*, const String&, Variant&, String&, bool&) {}, e));
  EXPECT_TRUE(e->IsValidChar('a'));
}

TEST_F(SpinEditTest, ReadingATypedText) {
  auto* e = AddFocused();
  TkvSpinEditProperties* p = e->Properties();
  e->SetValue(Variant(7));
  Pump();
  // Unreadable without ExceptionOnInvalidInput: the last good value, silently.
  String error;
  Variant value;
  EXPECT_FALSE(e->TextToValueChecked("12x", true, error, value));
  EXPECT_EQ(value.AsInt64(), 7);
  EXPECT_EQ(error, "");
  // With it: the error text, and the conversion for the edit value raises.
  p->SetExceptionOnInvalidInput(true);
  EXPECT_FALSE(e->TextToValueChecked("12x", false, error, value));
  EXPECT_EQ(error, "Invalid numeric value");
  Variant editValue;
  EXPECT_THROW(e->DisplayValueToEditValue(Variant("12x"), editValue, true), EkvEditError);
  // OnGetValue reads what is no number.
  p->SetOnGetValue(TkvSpinEditGetValueEvent::Function(
      [](TObject*, const String& AText, Variant& AValue, String& AErrorText, bool& AError) {
        if (AText == "zwölf") {
          AValue = Variant(12);
          AError = false;
        } else {
          AErrorText = "unbekannt";
        }
      },
      e));
  EXPECT_TRUE(e->TextToValueChecked("zwölf", true, error, value));
  EXPECT_EQ(value.AsInt64(), 12);
  EXPECT_FALSE(e->TextToValueChecked("dreizehn", false, error, value));
  EXPECT_EQ(error, "unbekannt");
  // An empty text is Null.
  EXPECT_TRUE(e->TextToValueChecked("", true, error, value));
  EXPECT_TRUE(VarIsNull(value));
}

TEST_F(SpinEditTest, ValidationForcesOrRefusesAValueOutOfBounds) {
  auto* e = AddFocused();
  TkvSpinEditProperties* p = e->Properties();
  p->SetMinValue(0);
  p->SetMaxValue(10);
  Type(e, "25");
  EXPECT_TRUE(e->TextTyped());
  EXPECT_TRUE(e->ValidateEdit(true));
  EXPECT_EQ(e->Text(), "10");
  EXPECT_EQ(e->EditValue().AsInt64(), 10);

  p->SetExceptionOnInvalidInput(true);
  Type(e, "25");
  try {
    e->ValidateEdit(true);
    FAIL() << "no validation error";
  } catch (const EkvEditValidationError& err) {
    EXPECT_EQ(String(err.Message()), "Value out of bounds");
  }
  p->SetOnGetValue(TkvSpinEditGetValueEvent::Function(
      [](TObject*, const String&, Variant&, String&, bool&) {}, e));  // lets "x" be typed
  Type(e, "2x");
  try {
    e->ValidateEdit(true);
    FAIL() << "no validation error";
  } catch (const EkvEditValidationError& err) {
    EXPECT_EQ(String(err.Message()), "Invalid numeric value");
  }
}

TEST_F(SpinEditTest, UnfocusedValueReadsTheStoredValue) {
  auto* e = Add();
  TkvSpinEditProperties* p = e->Properties();
  p->SetMinValue(3);
  p->SetMaxValue(9);
  struct {
    Variant Stored;
    Int64 Value;
  } cases[] = {{Variant(5), 5}, {Variant("6"), 6}, {Variant("sechs"), 3}, {Variant::Null(), 3}, {Variant(4.6), 5}};
  for (const auto& c : cases) {
    e->SetEditValue(c.Stored);
    EXPECT_EQ(e->Value().AsInt64(), c.Value) << VarToStr(c.Stored);
  }
  // What is no number the properties take is not stored.
  e->SetEditValue(Variant(5));
  e->SetValue(Variant("7"));
  EXPECT_EQ(e->Value().AsInt64(), 5);
}

TEST_F(SpinEditTest, ClearingCountsAsTypingUnlessEditingIsOff) {
  auto* e = AddFocused();
  e->SetValue(Variant(42));
  Pump();
  e->Properties()->SetCanEdit(false);
  e->SelectAll();
  e->ClearSelection();
  EXPECT_EQ(e->Text(), "42");
  e->Properties()->SetCanEdit(true);
  e->SelectAll();
  e->ClearSelection();
  EXPECT_EQ(e->Text(), "");
  EXPECT_TRUE(e->TextTyped());
}

TEST(SpinButtons, ArrowsPointUpAndDownInTheColumnElseSideways) {
  using P = TkvSpinEditButtonsPosition;
  struct {
    P Position;
    Integer Button;
    int Direction;
  } cases[] = {{P::sbpVert, kvSpinUp, 0},           {P::sbpVert, kvSpinDown, 1},
               {P::sbpVert, kvSpinFastUp, 3},       {P::sbpVert, kvSpinFastDown, 2},
               {P::sbpHorzRight, kvSpinUp, 3},      {P::sbpHorzRight, kvSpinDown, 2},
               {P::sbpHorzLeftRight, kvSpinUp, 3},  {P::sbpHorzLeftRight, kvSpinFastDown, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(kvSpinButtonArrowDirection(c.Position, c.Button), c.Direction) << int(c.Position) << " " << c.Button;
}

TEST_F(SpinEditTest, AKeyHoldsItsButtonPressedUntilReleased) {
  auto* e = AddFocused();
  ASSERT_NE(dynamic_cast<TkvSpinEditViewInfo*>(e->EditViewInfo()), nullptr);
  InputKey(VK_UP, true);
  Pump();
  EXPECT_EQ(e->HeldButton(), kvSpinUp + 1);
  EXPECT_EQ(e->EditViewInfo()->ButtonsInfo[kvSpinUp]->State, TkvEditButtonViewInfo::ebsPressed);
  EXPECT_NE(e->EditViewInfo()->ButtonsInfo[kvSpinDown]->State, TkvEditButtonViewInfo::ebsPressed);
  InputKey(VK_UP, false);
  Pump();
  EXPECT_EQ(e->HeldButton(), 0);
  EXPECT_NE(e->EditViewInfo()->ButtonsInfo[kvSpinUp]->State, TkvEditButtonViewInfo::ebsPressed);
  EXPECT_EQ(e->Value().AsInt64(), 1);
}

TEST_F(SpinEditTest, TheButtonsShowArrowsPointingTheirWay) {
  auto* e = AddFocused();
  Pump();
  TBitmap shot(e->Width(), e->Height());
  e->PaintTo(shot.Canvas()->Handle(), 0, 0);
  // The rows of an arrow's dark pixels in a button: an up arrow widens downwards.
  auto rowWidths = [&](const TRect& R) {
    std::vector<int> widths;
    for (int y = R.Top; y < R.Bottom; ++y) {
      int n = 0;
      for (int x = R.Left; x < R.Right; ++x)
        if (ColorToRGB(shot.Canvas()->Pixels(x, y)) == ColorToRGB(clBtnText)) ++n;
      if (n > 0) widths.push_back(n);
    }
    return widths;
  };
  TkvCustomEditViewInfo* viewInfo = e->EditViewInfo();
  const std::vector<int> up = rowWidths(viewInfo->ButtonsInfo[kvSpinUp]->Bounds);
  const std::vector<int> down = rowWidths(viewInfo->ButtonsInfo[kvSpinDown]->Bounds);
  ASSERT_GE(up.size(), 2u);
  ASSERT_GE(down.size(), 2u);
  EXPECT_LT(up.front(), up.back()) << "the up arrow's apex on top";
  EXPECT_GT(down.front(), down.back()) << "the down arrow's apex below";
}

TEST_F(SpinEditTest, FastButtonsComeAndGo) {
  TkvSpinEditProperties p(nullptr);
  EXPECT_EQ(p.Buttons()->Count(), 2);
  p.SpinButtons()->SetShowFastButtons(true);
  EXPECT_EQ(p.Buttons()->Count(), 4);
  p.SpinButtons()->SetShowFastButtons(false);
  EXPECT_EQ(p.Buttons()->Count(), 2);
  TkvSpinEditProperties copy(nullptr);
  p.SpinButtons()->SetShowFastButtons(true);
  p.SpinButtons()->SetPosition(TkvSpinEditButtonsPosition::sbpHorzRight);
  copy.Assign(&p);
  EXPECT_EQ(copy.Buttons()->Count(), 4);
  EXPECT_EQ(copy.SpinButtons()->Position(), TkvSpinEditButtonsPosition::sbpHorzRight);
}

TEST_F(SpinEditTest, FilterHelperAndRegistration) {
  EXPECT_EQ(FilterEditsController()->GetHelperClass(TkvSpinEditProperties::StaticClass()),
            TkvFilterSpinEditHelper::StaticClass());
  auto helper = TkvFilterSpinEditHelper::StaticClass();
  EXPECT_EQ(helper->GetEditorClass(), TkvSpinEdit::StaticClass());
  EXPECT_TRUE(helper->KeepsEditButtons());
  BuilderOperatorSet ops;
  helper->GetOperatorSet(nullptr, nullptr, ops, false);
  EXPECT_EQ(ops, kvFilterComparisons + kvFilterBlanks);
  helper->GetOperatorSet(nullptr, nullptr, ops, true);
  EXPECT_EQ(ops, kvFilterComparisons + kvFilterBlanks + kvFilterRangesAndLists);
  TkvSpinEditProperties source(nullptr), prepared(nullptr);
  source.SetCanEdit(false);
  prepared.Assign(&source);
  helper->PrepareProperties(&prepared, &source, true);
  EXPECT_TRUE(prepared.CanEdit());
  EXPECT_GE(EditPropertiesRegistry()->IndexOf(TkvSpinEditProperties::StaticClass()), 0);
}

// The buttons of a 150 x 21 editor: the area left for them is (2, 2, 148, 18);
// with the default metrics an edit button is 16 wide, so the arrow of half
// the column is 3 high, a button side by side 4 * 3 - 3 = 9 wide and a fast
// one 14.
TEST_F(SpinEditTest, TheButtonsAreLaidOutByPosition) {
  using P = TkvSpinEditButtonsPosition;
  const TRect none;
  struct {
    P Position;
    bool Fast;
    TRect Down, Up, FastDown, FastUp;
    Integer TextLeft, TextRight;
  } cases[] = {
      // increment above decrement in one column, the increment taking the upper half
      {P::sbpVert, false, TRect(132, 10, 148, 18), TRect(132, 2, 148, 10), none, none, 2, 132},
      // the fast increment at the right edge, the fast decrement left of the column
      {P::sbpVert, true, TRect(118, 10, 134, 18), TRect(118, 2, 134, 10), TRect(104, 2, 118, 18),
       TRect(134, 2, 148, 18), 2, 104},
      {P::sbpHorzRight, false, TRect(130, 2, 139, 18), TRect(139, 2, 148, 18), none, none, 2, 130},
      {P::sbpHorzRight, true, TRect(116, 2, 125, 18), TRect(125, 2, 134, 18), TRect(102, 2, 116, 18),
       TRect(134, 2, 148, 18), 2, 102},
      // the decrement buttons left of the text, the fast one at the edge
      {P::sbpHorzLeftRight, false, TRect(2, 2, 11, 18), TRect(139, 2, 148, 18), none, none, 11, 139},
      {P::sbpHorzLeftRight, true, TRect(16, 2, 25, 18), TRect(125, 2, 134, 18), TRect(2, 2, 16, 18),
       TRect(134, 2, 148, 18), 25, 125},
  };
  auto* e = AddFocused();
  for (const auto& c : cases) {
    e->Properties()->SpinButtons()->SetPosition(c.Position);
    e->Properties()->SpinButtons()->SetShowFastButtons(c.Fast);
    Pump();
    auto* vi = static_cast<TkvSpinEditViewInfo*>(e->EditViewInfo());
    const String at = IntToStr(int(c.Position)) + (c.Fast ? " fast" : "");
    ASSERT_EQ(vi->ButtonsInfo.size(), c.Fast ? 4u : 2u) << at;
    EXPECT_EQ(vi->ArrowSize, 3) << at;
    EXPECT_EQ(vi->ButtonsInfo[kvSpinDown]->Bounds, c.Down) << at;
    EXPECT_EQ(vi->ButtonsInfo[kvSpinUp]->Bounds, c.Up) << at;
    if (c.Fast) {
      EXPECT_EQ(vi->ButtonsInfo[kvSpinFastDown]->Bounds, c.FastDown) << at;
      EXPECT_EQ(vi->ButtonsInfo[kvSpinFastUp]->Bounds, c.FastUp) << at;
    }
    // The text keeps what the buttons leave.
    EXPECT_EQ(vi->ClientRect.Left, c.TextLeft) << at;
    EXPECT_EQ(vi->ClientRect.Right, c.TextRight) << at;
    const bool leftRight = c.Position == P::sbpHorzLeftRight;
    EXPECT_EQ(vi->ButtonsInfo[kvSpinDown]->LeftAlignment, leftRight) << at;
    EXPECT_FALSE(vi->ButtonsInfo[kvSpinUp]->LeftAlignment) << at;
    EXPECT_EQ(vi->DelimiterFrom, vi->DelimiterTo) << at << ": no delimiter without the theme";
  }
}

// The frames of neighbouring spin buttons share one line: a column shows one
// shadow row between its buttons and both their sides towards the text, the
// buttons side by side one shadow column between them.
TEST_F(SpinEditTest, NeighbouringButtonFramesShareOneLine) {
  auto* e = Add();
  static_cast<TkvEditStyle*>(e->GetStyle())->SetButtonStyle(TkvEditButtonStyle::btsHotFlat);
  ShowForm();
  const COLORREF shadow = ColorToRGB(clBtnShadow);
  auto paint = [&] {
    Pump();
    auto shot = Surface(e->Width(), e->Height());
    e->PaintTo(shot->Canvas()->Handle(), 0, 0);
    return shot;
  };
  auto shadowRun = [&](TBitmap& ABitmap, bool AColumnWise, int AFixed, int AFrom, int ATo) {
    String run;
    for (int i = AFrom; i < ATo; ++i)
      run += (AColumnWise ? Px(ABitmap, AFixed, i) : Px(ABitmap, i, AFixed)) == shadow ? "#" : ".";
    return run;
  };
  // The column (132..148): rows 8 to 11 around the split at 10 in its middle,
  // and its left side along the increment.
  auto column = paint();
  EXPECT_EQ(shadowRun(*column, true, 140, 8, 12), ".#..") << "one line under the increment";
  EXPECT_EQ(shadowRun(*column, true, 132, 3, 9), "######") << "the increment's side towards the text";
  EXPECT_EQ(shadowRun(*column, true, 132, 11, 17), "######") << "the decrement's side towards the text";

  e->Properties()->SpinButtons()->SetPosition(TkvSpinEditButtonsPosition::sbpHorzRight);
  auto row = paint();
  // Decrement 130..139, increment 139..148: columns 136 to 141 in the middle row.
  EXPECT_EQ(shadowRun(*row, false, 10, 136, 142), "..#...") << "one line between the buttons";
}

// Ultra-flat and Office frames: a lit button of the column draws the line
// towards its neighbour above or below.
TEST_F(SpinEditTest, ALitColumnButtonLinesItsNeighbour) {
  auto* e = AddFocused();
  const COLORREF border = ColorToRGB(GetOffice11BorderColor(false));
  ASSERT_EQ(e->EditViewInfo()->ButtonsInfo[kvSpinUp]->Style, TkvEditButtonStyle::btsUltraFlat);
  auto shotAfterMoveTo = [&](Integer AButton) {
    const TRect b = e->EditViewInfo()->ButtonsInfo[size_t(AButton)]->Bounds;
    MoveTo(ScreenOf(e, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
    EXPECT_EQ(e->EditViewInfo()->ButtonsInfo[size_t(AButton)]->State, TkvEditButtonViewInfo::ebsHot);
    auto shot = Surface(e->Width(), e->Height());
    e->PaintTo(shot->Canvas()->Handle(), 0, 0);
    return shot;
  };
  auto up = shotAfterMoveTo(kvSpinUp);
  EXPECT_EQ(Px(*up, 140, 9), border) << "the lit increment's bottom";
  EXPECT_EQ(Px(*up, 132, 5), border) << "and its side towards the text";
  EXPECT_NE(Px(*up, 140, 10), border);
  auto down = shotAfterMoveTo(kvSpinDown);
  EXPECT_EQ(Px(*down, 140, 10), border) << "the lit decrement's top";
  EXPECT_NE(Px(*down, 140, 9), border);
}

// With the native spin theme the column's buttons are the theme's up and
// down parts, those side by side its horizontal ones; a line in the
// background colour parts the increment from the decrement.
TEST_F(SpinEditTest, TheNativeSpinThemePaintsItsPartsAndADelimiter) {
  TRecordingThemes themes;
  auto* e = AddFocused();
  e->GetStyle()->LookAndFeel()->SetNativeStyle(true);
  struct {
    TkvSpinEditButtonsPosition Position;
    int DownPart, UpPart;
  } cases[] = {{TkvSpinEditButtonsPosition::sbpVert, 2, 1}, {TkvSpinEditButtonsPosition::sbpHorzRight, 4, 3}};
  for (const auto& c : cases) {
    e->Properties()->SpinButtons()->SetPosition(c.Position);
    Pump();
    auto* vi = static_cast<TkvSpinEditViewInfo*>(e->EditViewInfo());
    ASSERT_TRUE(vi->NativeSpinTheme);
    const TRect down = vi->ButtonsInfo[kvSpinDown]->Bounds, up = vi->ButtonsInfo[kvSpinUp]->Bounds;
    if (c.Position == TkvSpinEditButtonsPosition::sbpVert) {
      // The area is (2, 2, 148, 18): the increment takes (16 - 1) div 2 rows.
      EXPECT_EQ(up, TRect(132, 2, 148, 9));
      EXPECT_EQ(down, TRect(132, 10, 148, 18));
      EXPECT_EQ(vi->DelimiterFrom, TPoint(132, 9));
      EXPECT_EQ(vi->DelimiterTo, TPoint(148, 9));
    } else {
      EXPECT_EQ(down.Right + 1, up.Left) << "one pixel between the buttons side by side";
      EXPECT_EQ(vi->DelimiterFrom, TPoint(down.Right, 2));
      EXPECT_EQ(vi->DelimiterTo, TPoint(down.Right, 18));
    }
    themes.Service.ClearCalls();
    auto shot = Surface(e->Width(), e->Height());
    e->PaintTo(shot->Canvas()->Handle(), 0, 0);
    std::vector<std::pair<int, TRect>> parts;
    for (const auto& call : themes.Service.Calls())
      if (call.Name == "DrawThemeBackground" && call.ClassList == ThemeClassName(totSpin))
        parts.push_back({call.Part, call.Rect});
    ASSERT_EQ(parts.size(), 2u) << int(c.Position);
    EXPECT_EQ(parts[0], std::make_pair(c.DownPart, down)) << int(c.Position);
    EXPECT_EQ(parts[1], std::make_pair(c.UpPart, up)) << int(c.Position);
    EXPECT_EQ(vi->ButtonsInfo[kvSpinDown]->NativeState, 1) << "normal";
  }
}

// The properties hand the view data the button a key of their editor holds;
// properties of no editor (a grid column's) hold none.
TEST_F(SpinEditTest, TheViewDataLearnsTheHeldButtonFromTheProperties) {
  auto* e = AddFocused();
  auto held = [](TkvCustomSpinEditProperties* AProperties, TkvCustomEditStyle* AStyle) {
    std::unique_ptr<TkvCustomEditViewData> viewData(AProperties->CreateViewData(AStyle, false));
    return static_cast<TkvSpinEditViewData*>(viewData.get())->HeldButton;
  };
  TkvSpinEditProperties column(nullptr);
  InputKey(VK_NEXT, true);
  Pump();
  EXPECT_EQ(held(e->Properties(), e->ActiveEditStyle()), kvSpinFastDown + 1);
  EXPECT_EQ(held(&column, e->ActiveEditStyle()), 0);
  InputKey(VK_NEXT, false);
  Pump();
  EXPECT_EQ(held(e->Properties(), e->ActiveEditStyle()), 0);
}

class TSpinItem : public TkvEditRepositoryItem {
  DECLARE_CLASS(TSpinItem, TkvEditRepositoryItem)
 public:
  explicit TSpinItem(TComponent* AOwner) : TkvEditRepositoryItem(AOwner, TkvSpinEditProperties::StaticClass()) {}
};
IMPLEMENT_CLASS(TSpinItem)

// An editor using a repository item's properties, which no editor owns,
// still paints the button its key holds pressed.
TEST_F(SpinEditTest, AKeyHoldsItsButtonAlsoWithARepositoryItem) {
  TSpinItem item(nullptr);
  auto* e = AddFocused();
  e->SetRepositoryItem(&item);
  Pump();
  InputKey(VK_UP, true);
  Pump();
  EXPECT_EQ(e->EditViewInfo()->ButtonsInfo[kvSpinUp]->State, TkvEditButtonViewInfo::ebsPressed);
  InputKey(VK_UP, false);
  Pump();
  EXPECT_NE(e->EditViewInfo()->ButtonsInfo[kvSpinUp]->State, TkvEditButtonViewInfo::ebsPressed);
  e->SetRepositoryItem(nullptr);
}

}  // namespace
