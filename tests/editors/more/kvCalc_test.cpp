// The calculator and the calculator editor under German settings: key
// sequences with their display, state and events, the number texts, the
// metrics that scale the grid, presses by mouse and by held keys, a failing
// handler inside a key or mouse press, the popup's close keys, the editor's
// characters and formats, the filter helper and the registration.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "editors/kvEditConsts.h"
#include "editors/more/kvCalc.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/SysServices.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/LocaleFixtures.h"

namespace {

// A calculator whose display is a text of its own.
class TTextCalculator : public TkvCustomCalculator {
 public:
  using TkvCustomCalculator::TkvCustomCalculator;
  String Display = "0";
  int DisplayChanges = 0;
  int Results = 0;
  String GetDisplayText() override { return Display; }
  void SetDisplayText(const String& AText) override { Display = AText; }
  void Listen() {
    SetOnDisplayChange(TNotifyEvent::Function([this](TObject*) { ++DisplayChanges; }, this));
    SetOnResult(TNotifyEvent::Function([this](TObject*) { ++Results; }, this));
  }
  // One button per character: the keyboard's characters, and N +/-, S sqrt,
  // R 1/x, B Back, C C, E CE, L MC, m MR, M MS, P M+.
  void Run(const char* ASequence) {
    static const std::map<char, TkvCalcButtonId> kLetters = {
        {'N', cbtNegate},   {'S', cbtSqrt},     {'R', cbtReciprocal}, {'B', cbtBack},    {'C', cbtClear},
        {'E', cbtClearEntry}, {'L', cbtMemClear}, {'m', cbtMemRecall},  {'M', cbtMemStore}, {'P', cbtMemAdd}};
    for (const char* c = ASequence; *c; ++c) {
      const auto letter = kLetters.find(*c);
      ExecuteButton(letter != kLetters.end() ? letter->second : ButtonForChar(static_cast<WideChar>(*c)));
    }
  }
};

class CalcTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    fLocale = std::make_unique<FormatSettingsScope>(TFormatSettings::German());
    BeepSink().Clear();
  }
  void TearDown() override {
    ContainerWindowTest::TearDown();
    fLocale.reset();
  }
  TTextCalculator* AddCalculator() {
    auto* c = new TTextCalculator(Form);
    c->SetLeft(10);
    c->SetTop(10);
    c->SetParent(Form);
    return c;
  }
  static size_t Beeps() { return BeepSink().Beeps().size(); }

 private:
  std::unique_ptr<FormatSettingsScope> fLocale;
};

TEST_F(CalcTest, KeySequencesGiveTheirDisplayStateAndEvents) {
  struct Case {
    const char* Sequence;
    int Precision;
    const char* Display;
    TkvCalcEntryState State;
    int Results;
    size_t Beeps;
    bool MemoryGrayed;
  };
  const Case cases[] = {
      {"2+3=", 15, "5", cesReady, 1, 0, true},
      {"2+3==", 15, "5", cesReady, 2, 0, true},       // a second "=" changes nothing
      {"2+3*4=", 15, "20", cesReady, 1, 0, true},     // left to right, no precedence
      {"200+10%", 15, "220", cesReady, 1, 0, true},
      {"50*10%", 15, "5", cesReady, 1, 0, true},
      {"10%", 15, "10", cesReady, 1, 0, true},        // nothing pending: still a result
      {"9+16S=", 15, "13", cesReady, 1, 0, true},     // the root is the second operand
      {"16S", 15, "4", cesReady, 0, 0, true},
      {"4R", 15, "0,25", cesReady, 0, 0, true},
      {"1/3=", 15, "0,333333333333333", cesReady, 1, 0, true},
      {"5/0=", 15, "Error", cesError, 1, 1, true},    // "=" is a result even when it fails
      {"5/0=7", 15, "Error", cesError, 1, 2, true},   // every other button shows the error again
      {"5/0=7C", 15, "0", cesReady, 1, 2, true},
      {"5/0=E3", 15, "3", cesEntering, 1, 1, true},
      {"4NS", 15, "Error", cesError, 0, 1, true},
      {"0R", 15, "Error", cesError, 0, 1, true},
      {"1234567890123456", 15, "123456789012345", cesEntering, 0, 1, true},
      {"1N23456789012345", 15, "-123456789012345", cesEntering, 0, 0, true},  // "-" and 15 characters
      {"1N234567890123456", 15, "-123456789012345", cesEntering, 0, 1, true},
      {"123", 0, "12", cesEntering, 0, 1, true},      // Precision 0 and 1 act as 2
      {"123", 1, "12", cesEntering, 0, 1, true},
      {"2/3=", 0, "0,67", cesReady, 1, 0, true},
      {"2/3=", 1, "0,67", cesReady, 1, 0, true},
      {"7B", 15, "0", cesEntering, 0, 0, true},
      {"7NB", 15, "0", cesEntering, 0, 0, true},
      {"2+3=B", 15, "0", cesEntering, 1, 0, true},     // Back right after a result
      {"12B", 15, "1", cesEntering, 0, 0, true},
      {"1,,5", 15, "1,5", cesEntering, 0, 0, true},   // a second separator adds nothing
      {",5", 15, "0,5", cesEntering, 0, 0, true},
      {"0M", 15, "0", cesReady, 0, 0, true},          // MS of 0 keeps MC and MR disabled
      {"5M", 15, "5", cesReady, 0, 0, false},
      {"5MCm3", 15, "53", cesEntering, 0, 0, false},  // the recalled number is being entered
      {"5ML", 15, "5", cesReady, 0, 0, true},
      {"5P2P1m", 15, "7", cesEntering, 0, 0, false},  // M+ adds to the memory
      {"5N", 15, "-5", cesEntering, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sequence + String(" with Precision ") + IntToStr(c.Precision));
    TTextCalculator calc(nullptr);
    calc.SetPrecision(static_cast<Byte>(c.Precision));
    calc.Listen();
    BeepSink().Clear();
    calc.Run(c.Sequence);
    EXPECT_EQ(calc.Display, c.Display);
    EXPECT_EQ(calc.EntryState(), c.State);
    EXPECT_EQ(calc.Results, c.Results);
    EXPECT_EQ(Beeps(), c.Beeps);
    EXPECT_EQ(calc.Button(cbtMemClear).Grayed, c.MemoryGrayed);
    EXPECT_EQ(calc.Button(cbtMemRecall).Grayed, c.MemoryGrayed);
  }
}

TEST_F(CalcTest, DisplayChangesAreToldOnlyWhenTheTextChanges) {
  TTextCalculator calc(nullptr);
  calc.Listen();
  calc.Run("C");
  EXPECT_EQ(calc.DisplayChanges, 0) << "a cleared display of 0 stays \"0\"";
  calc.Run("2+3=");
  EXPECT_EQ(calc.DisplayChanges, 1) << "typed digits are no display value; the result is";
  calc.Run("=");
  EXPECT_EQ(calc.DisplayChanges, 1);
  calc.SetBeepOnError(false);
  calc.Run("0R");
  EXPECT_EQ(Beeps(), 0u) << "without BeepOnError the error is silent";
}

// The editor may hold a lone "-": a button that reads the display takes it as 0.
TEST_F(CalcTest, ADisplayThatIsNoNumberReadsAsZero) {
  struct Case {
    const char* Display;
    const char* Sequence;
    const char* Result;
  } cases[] = {{"-", "N", "0"}, {"-", "+1=", "1"}, {"-", "M", "-"}, {"abc", "S", "0"}, {"", "P1m", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Display) + " then " + c.Sequence);
    TTextCalculator calc(nullptr);
    calc.Display = c.Display;
    EXPECT_NO_THROW(calc.Run(c.Sequence));
    EXPECT_EQ(calc.Display, c.Result);
  }
  TTextCalculator calc(nullptr);
  calc.Display = "-";
  EXPECT_EQ(calc.GetDisplayValue(), 0);
  calc.Display = "1.234,5";
  EXPECT_EQ(calc.GetDisplayValue(), 1234.5L) << "thousand separators are left out";
}

TEST_F(CalcTest, NumberTexts) {
  struct Case {
    Extended Value;
    int Precision;
    const char* General;
    const char* Scientific;
  } cases[] = {
      {0, 15, "0", "0,00000000000000E+0"},
      {123.4L, 15, "123,4", "1,23400000000000E+2"},
      {1234.5L, 15, "1234,5", "1,23450000000000E+3"},
      {-1234.5L, 15, "-1234,5", "-1,23450000000000E+3"},
      {0.0001L, 15, "0,0001", "1,00000000000000E-4"},
      {0.00001L, 15, "1E-5", "1,00000000000000E-5"},
      {1.5e-7L, 15, "1,5E-7", "1,50000000000000E-7"},
      {1e20L, 15, "1E20", "1,00000000000000E+20"},
      {123456789012345.0L, 15, "123456789012345", "1,23456789012345E+14"},
      {1e15L, 15, "1E15", "1,00000000000000E+15"},
      {2.0L / 3, 2, "0,67", "6,7E-1"},
      {0.125L, 2, "0,13", "1,3E-1"},      // a half rounds away from zero
      {-0.125L, 2, "-0,13", "-1,3E-1"},
      {9.9996L, 3, "10", "1,00E+1"},       // the carry adds a digit before the separator
      {99.96L, 3, "100", "1,00E+2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.General);
    EXPECT_EQ(CalcGeneralText(c.Value, c.Precision), c.General);
    EXPECT_EQ(CalcScientificText(c.Value, c.Precision), c.Scientific);
  }
  FormatSettingsScope english(TFormatSettings::English());
  EXPECT_EQ(CalcGeneralText(1234.5L, 15), "1234.5");
}

TEST_F(CalcTest, MetricsFollowTheSizeOrTheFont) {
  struct Case {
    Integer Width, Height;
    Integer ButtonHeight, ButtonWidth, Gap, WideWidth, FontSize, ClientWidth, ClientHeight;
  } cases[] = {
      {196, 128, 22, 28, 3, 48, 8, 196, 128},
      {198, 131, 23, 29, 3, 49, 8, 202, 133},
      {100, 60, 22, 28, 3, 48, 8, 196, 128},   // never below 22 pixels
      {400, 300, 46, 59, 6, 100, 17, 406, 266},
      {400, 140, 24, 31, 3, 53, 9, 214, 138},  // the height limits
  };
  auto* calc = AddCalculator();
  ShowForm();
  for (const auto& c : cases) {
    SCOPED_TRACE(IntToStr(c.Width) + " x " + IntToStr(c.Height));
    calc->SetBounds(10, 10, c.Width, c.Height);
    EXPECT_EQ(calc->ButtonHeight(), c.ButtonHeight);
    EXPECT_EQ(calc->ButtonWidth(), c.ButtonWidth);
    EXPECT_EQ(calc->HorzGap(), c.Gap);
    EXPECT_EQ(calc->VertGap(), c.Gap);
    EXPECT_EQ(calc->WideButtonWidth(), c.WideWidth);
    EXPECT_EQ(calc->ButtonFontSize(), c.FontSize);
    EXPECT_EQ(calc->ClientWidth(), c.ClientWidth);
    EXPECT_EQ(calc->ClientHeight(), c.ClientHeight);
    EXPECT_EQ(calc->CalcWidth(), c.ClientWidth);
    EXPECT_EQ(calc->CalcHeight(), c.ClientHeight);
  }
  // The layout of 22-pixel buttons: the main block from x = 41, the top row
  // aligned right to "=".
  calc->SetBounds(10, 10, 196, 128);
  EXPECT_EQ(calc->Button(cbtMemClear).Bounds, TRect(3, 28, 31, 50));
  EXPECT_EQ(calc->Button(cbtDigit7).Bounds, TRect(41, 28, 69, 50));
  EXPECT_EQ(calc->Button(cbtEquals).Bounds, TRect(165, 103, 193, 125));
  EXPECT_EQ(calc->Button(cbtClear).Bounds, TRect(145, 3, 193, 25));
  EXPECT_EQ(calc->Button(cbtClearEntry).Bounds, TRect(94, 3, 142, 25));
  EXPECT_EQ(calc->Button(cbtBack).Bounds, TRect(43, 3, 91, 25));
  EXPECT_EQ(calc->Button(cbtDecimal).Caption, ",");
  EXPECT_EQ(calc->ButtonAt(41, 28), cbtDigit7);
  EXPECT_EQ(calc->ButtonAt(69, 28), cbtNone) << "the right edge is outside";
  EXPECT_EQ(calc->ButtonAt(35, 28), cbtNone);
  // Without FontFollowsSize the font decides: two lines of it.
  calc->SetFontFollowsSize(false);
  calc->SetBounds(10, 10, 300, 300);
  const Integer line = calc->KvCanvas()->GetTextLineHeight(calc->Font());
  EXPECT_EQ(calc->ButtonHeight(), 2 * line);
}

TEST_F(CalcTest, ALayoutClearsMemoryPendingOperationAndPresses) {
  auto* calc = AddCalculator();
  ShowForm();
  calc->Run("5M2+");
  EXPECT_FALSE(calc->Button(cbtMemClear).Grayed);
  calc->SetBounds(10, 10, 250, 170);
  EXPECT_EQ(calc->Memory(), 0);
  EXPECT_EQ(calc->LastOperation(), cbtEquals);
  EXPECT_EQ(calc->EntryState(), cesReady);
  EXPECT_TRUE(calc->Button(cbtMemClear).Grayed);
  EXPECT_TRUE(calc->Button(cbtMemRecall).Grayed);
}

TEST_F(CalcTest, AMousePressActsOnlyWhenReleasedOnItsButton) {
  auto* calc = AddCalculator();
  ShowForm();
  const TRect five = calc->Button(cbtDigit5).Bounds;
  const TPoint on = ScreenOf(calc, five.Left + 5, five.Top + 5);
  const TPoint off = ScreenOf(calc, five.Right + 40, five.Top + 5);
  // Dragged off and released elsewhere: nothing.
  MoveTo(on);
  InputMouseButton(on, TInputButton::Left, true);
  Pump();
  EXPECT_TRUE(calc->Button(cbtDigit5).Down);
  MoveTo(off);
  EXPECT_FALSE(calc->Button(cbtDigit5).Down);
  InputMouseButton(off, TInputButton::Left, false);
  Pump();
  EXPECT_EQ(calc->Display, "0");
  EXPECT_FALSE(calc->MouseTracking());
  // Dragged off and back before the release: the button acts.
  MoveTo(on);
  InputMouseButton(on, TInputButton::Left, true);
  Pump();
  MoveTo(off);
  MoveTo(on);
  EXPECT_TRUE(calc->Button(cbtDigit5).Down);
  InputMouseButton(on, TInputButton::Left, false);
  Pump();
  EXPECT_EQ(calc->Display, "5");
  EXPECT_FALSE(calc->Button(cbtDigit5).Down);
  // Two quick clicks are two presses.
  Click(on);
  Click(on);
  EXPECT_EQ(calc->Display, "555");
  // A disabled MC ignores the mouse, Ctrl+L still reaches it.
  std::vector<TkvCalcButtonId> clicked;
  calc->SetOnCalcButtonClick(
      TkvCalcButtonClickEvent::Function([&](TObject*, TkvCalcButtonId& AButton) { clicked.push_back(AButton); }, this));
  ASSERT_TRUE(calc->Button(cbtMemClear).Grayed);
  const TRect mc = calc->Button(cbtMemClear).Bounds;
  Click(ScreenOf(calc, mc.Left + 3, mc.Top + 3));
  EXPECT_TRUE(clicked.empty());
  KeyWith(VK_CONTROL, 'L');
  EXPECT_EQ(clicked, std::vector<TkvCalcButtonId>{cbtMemClear});
  calc->SetOnCalcButtonClick(TkvCalcButtonClickEvent());
}

TEST_F(CalcTest, AHeldKeyActsOnceExceptBackspace) {
  auto* calc = AddCalculator();
  ShowForm();
  calc->SetFocus();
  Pump();
  // Key repeats: key-downs without a key-up.
  for (int i = 0; i < 3; ++i) {
    InputKey('5', true, "5");
    Pump();
  }
  EXPECT_EQ(calc->KeyPressedButton(), cbtDigit5);
  EXPECT_TRUE(calc->Button(cbtDigit5).Down);
  InputKey('5', false);
  Pump();
  EXPECT_EQ(calc->Display, "5");
  EXPECT_FALSE(calc->Button(cbtDigit5).Down);
  calc->Display = "1234";
  for (int i = 0; i < 2; ++i) {
    InputKey(VK_BACK, true, "\b");
    Pump();
  }
  InputKey(VK_BACK, false);
  Pump();
  EXPECT_EQ(calc->Display, "12");
  EXPECT_EQ(calc->KeyPressedButton(), cbtNone);
  // Enter computes like "=", Escape clears.
  calc->Display = "0";
  InputText("2+3");
  Pump();
  Key(VK_RETURN);
  EXPECT_EQ(calc->Display, "5");
  Key(VK_ESCAPE);
  EXPECT_EQ(calc->Display, "0");
}

// A handler that fails inside a press: the failure goes to the application's
// handling, and no button stays held or tracked.
TEST_F(CalcTest, AFailureInsideAPressLeavesNoButtonHeld) {
  auto* calc = AddCalculator();
  ShowForm();
  calc->SetFocus();
  Pump();
  int failures = 0;
  Application->SetOnException(
      TExceptionEvent::Function([&](TObject*, const Exception&) { ++failures; }, this));
  calc->SetOnCalcButtonClick(TkvCalcButtonClickEvent::Function(
      [](TObject*, TkvCalcButtonId& AButton) {
        if (AButton == cbtDigit7) throw Exception("refused");
      },
      this));
  InputKey('7', true, "7");
  Pump();
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(calc->KeyPressedButton(), cbtNone);
  EXPECT_FALSE(calc->Button(cbtDigit7).Down);
  InputKey('7', false);
  Pump();
  const TRect seven = calc->Button(cbtDigit7).Bounds;
  Click(ScreenOf(calc, seven.Left + 4, seven.Top + 4));
  EXPECT_EQ(failures, 2);
  EXPECT_FALSE(calc->MouseTracking());
  EXPECT_FALSE(calc->Button(cbtDigit7).Down);
  EXPECT_EQ(calc->MousePressedButton(), cbtNone);
  // The calculator goes on working.
  Key('8', "8");
  EXPECT_EQ(calc->Display, "8");
  Application->SetOnException(TExceptionEvent());
}

TEST_F(CalcTest, ClipboardCopyAndPaste) {
  TTextCalculator calc(nullptr);
  calc.Display = "12,5";
  calc.CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "12,5");
  Clipboard()->SetAsText(" 1234,5 € ");
  calc.Run("C");
  calc.PasteFromClipboard();
  EXPECT_EQ(calc.Display, "1234,5");
  EXPECT_EQ(calc.EntryState(), cesEntering);
  calc.Run("+");
  Clipboard()->SetAsText("kein Wert");
  calc.PasteFromClipboard();
  EXPECT_EQ(calc.Display, "0") << "a paste that is no number enters 0";
  EXPECT_EQ(calc.EntryState(), cesReady) << "and leaves the state";
}

// ---------------------------------------------------------------------------
// Calculator editor
// ---------------------------------------------------------------------------

class TTestCalcEdit : public TkvCalcEdit {
 public:
  using TkvCalcEdit::TkvCalcEdit;
  using TkvCustomCalcEdit::IsValidChar;
};

class CalcEditTest : public CalcTest {
 protected:
  TTestCalcEdit* AddEdit() {
    auto* e = new TTestCalcEdit(Form);
    e->SetBounds(10, 10, 150, 21);
    e->SetParent(Form);
    e->Properties()->SetOnPopupClosed(TkvEditPopupClosedEvent::Function(
        [this](TObject*, Integer AReason) { Closed.push_back(AReason); }, this));
    return e;
  }
  TTestCalcEdit* AddFocusedEdit() {
    auto* e = AddEdit();
    ShowForm();
    e->SetFocus();
    Pump();
    return e;
  }
  static void Open(TkvCustomCalcEdit* AEdit) {
    AEdit->SetDroppedDown(true);
    Pump();
  }
  std::vector<Integer> Closed;
};

TEST_F(CalcEditTest, TheDefaultsAndTheCalculatorInThePopup) {
  auto* e = AddEdit();
  TkvCalcEditProperties* p = e->Properties();
  EXPECT_TRUE(p->BeepOnError());
  EXPECT_FALSE(p->TkvCustomEditProperties::BeepOnError()) << "the base setting stays apart";
  EXPECT_EQ(p->Precision(), 15);
  EXPECT_FALSE(p->AssignedValues()->Precision());
  EXPECT_FALSE(p->QuickClose());
  EXPECT_FALSE(p->PopupSizeable());
  EXPECT_FALSE(p->ImmediateDropDown());
  EXPECT_TRUE(p->IsEditValueSetByPopup());
  EXPECT_FALSE(p->IsPopupSizeable());
  EXPECT_EQ(p->PopupControl(), e->Calculator());
  EXPECT_EQ(e->Calculator()->Parent(), e->PopupWindow());
  EXPECT_FALSE(e->PopupWindow()->ModalMode());
  EXPECT_FALSE(e->Calculator()->FontFollowsSize());
  EXPECT_TRUE(e->Calculator()->IsPopup());
  p->SetPrecision(20);
  EXPECT_EQ(p->GetPrecision(), 15) << "never above 15";
  p->SetPrecision(4);
  EXPECT_EQ(e->Calculator()->Precision(), 4);
  p->SetBeepOnError(false);
  EXPECT_FALSE(e->Calculator()->BeepOnError());
  TkvCalcEditProperties copy(nullptr);
  copy.Assign(p);
  EXPECT_TRUE(copy.AssignedValues()->Precision());
  EXPECT_EQ(copy.Precision(), 4);
  EXPECT_FALSE(copy.BeepOnError());
  TkvCalcEditProperties fresh(nullptr);
  copy.Assign(&fresh);
  EXPECT_FALSE(copy.AssignedValues()->Precision()) << "an unassigned Precision is not copied";
}

TEST_F(CalcEditTest, TheCalculatorWritesIntoTheEditorsText) {
  auto* e = AddFocusedEdit();
  Open(e);
  ASSERT_TRUE(e->DroppedDown());
  EXPECT_TRUE(e->Calculator()->Focused());
  InputText("12+3");
  Pump();
  EXPECT_EQ(e->Text(), "3");
  EXPECT_TRUE(e->Modified());
  Key(VK_RETURN);
  EXPECT_FALSE(e->DroppedDown());
  ASSERT_EQ(Closed.size(), 1u);
  EXPECT_EQ(Closed.back(), pcrEnter);
  EXPECT_EQ(e->Text(), "15");
  EXPECT_TRUE(e->ValidateEdit(true));
  EXPECT_EQ(e->Value(), 15);
}

TEST_F(CalcEditTest, ThePopupsCloseKeys) {
  struct Case {
    const char* Name;
    bool QuickClose;
    Word Modifier1, Modifier2, Key;
    const char* Text;
    int Reason;  // -1: stays open
    const char* Display;
  } cases[] = {
      {"Enter computes and closes", false, 0, 0, VK_RETURN, "", pcrEnter, "5"},
      {"Escape clears and cancels", false, 0, 0, VK_ESCAPE, "", pcrCancel, "0"},
      {"\"=\" stays open", false, 0, 0, 0, "=", -1, "5"},
      {"\"=\" closes with QuickClose", true, 0, 0, 0, "=", pcrEnter, "5"},
      {"Alt+Down closes", false, VK_MENU, 0, VK_DOWN, "", pcrClose, "3"},
      {"Alt+Shift+Down does not", false, VK_MENU, VK_SHIFT, VK_DOWN, "", -1, "3"},
      {"F4 closes", false, 0, 0, VK_F4, "", pcrClose, "3"},
  };
  auto* e = AddFocusedEdit();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Closed.clear();
    e->Properties()->SetQuickClose(c.QuickClose);
    Open(e);
    ASSERT_TRUE(e->DroppedDown());
    InputText("2+3");
    Pump();
    if (c.Modifier1) InputKey(c.Modifier1, true);
    if (c.Modifier2) InputKey(c.Modifier2, true);
    if (c.Key) Key(c.Key);
    if (*c.Text) InputText(c.Text);
    if (c.Modifier2) InputKey(c.Modifier2, false);
    if (c.Modifier1) InputKey(c.Modifier1, false);
    Pump();
    if (c.Reason < 0) {
      EXPECT_TRUE(e->DroppedDown());
      EXPECT_TRUE(Closed.empty());
      e->SetDroppedDown(false);
      Pump();
    } else {
      EXPECT_FALSE(e->DroppedDown());
      ASSERT_EQ(Closed.size(), 1u);
      EXPECT_EQ(Closed.back(), c.Reason);
    }
    EXPECT_EQ(e->Text(), c.Display);
    e->SetFocus();
    Pump();
  }
}

TEST_F(CalcEditTest, ReopeningClearsMemoryAndClosingOnAnErrorGivesZero) {
  auto* e = AddFocusedEdit();
  Open(e);
  InputText("5");
  KeyWith(VK_CONTROL, 'M');
  EXPECT_FALSE(e->Calculator()->Button(cbtMemRecall).Grayed);
  KeyWith(VK_MENU, VK_DOWN);
  Open(e);
  ASSERT_TRUE(e->DroppedDown());
  EXPECT_TRUE(e->Calculator()->Button(cbtMemClear).Grayed);
  EXPECT_TRUE(e->Calculator()->Button(cbtMemRecall).Grayed);
  EXPECT_EQ(e->Calculator()->KeyPressedButton(), cbtNone);
  InputText("5/0=");
  Pump();
  EXPECT_EQ(e->Text(), "Error");
  KeyWith(VK_MENU, VK_DOWN);
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(VarToStr(e->EditValue()), "0");
  EXPECT_EQ(e->Text(), "0");
  e->Properties()->SetReadOnly(true);
  Open(e);
  EXPECT_FALSE(e->DroppedDown()) << "a read-only editor opens no popup";
}

TEST_F(CalcEditTest, TypedCharactersMustLeaveANumber) {
  auto* e = AddFocusedEdit();
  struct Case {
    const char* Text;
    int SelStart, SelLength;
    WideChar Char;
    bool Accepted;
  } cases[] = {
      {"", 0, 0, '-', true},      {"12", 0, 2, '-', true},   {"12", 2, 0, '-', false}, {"1", 1, 0, 'x', false},
      {"1", 1, 0, ',', true},     {"1,5", 3, 0, ',', false}, {"1", 1, 0, 'E', false},  {"1E", 2, 0, '5', true},
      {"1E30", 4, 0, '0', true},   {"1E300", 5, 0, '0', false},  // 1E3000 is no double
  };
  for (const auto& c : cases) {
    e->SetText(c.Text);
    e->SetSelStart(c.SelStart);
    e->SetSelLength(c.SelLength);
    EXPECT_EQ(e->IsValidChar(c.Char), c.Accepted) << c.Text << " + " << char(c.Char);
  }
  e->SetText("");
  BeepSink().Clear();
  InputText("1.5");
  Pump();
  EXPECT_EQ(e->Text(), "1,5") << "\".\" types the decimal separator";
  InputText("a");
  Pump();
  EXPECT_EQ(e->Text(), "1,5");
  EXPECT_EQ(Beeps(), 1u) << "a letter is refused with a beep";
  e->SetText("");
  InputText("-");
  Pump();
  EXPECT_EQ(e->Text(), "-");
}

TEST_F(CalcEditTest, DisplayFormats) {
  TkvCalcEditProperties p(nullptr);
  struct Case {
    bool Scientific, Thousands;
    Variant Value;
    const char* Display;
  } cases[] = {
      {false, false, Variant(1234.5), "1234,5"},
      {true, false, Variant(1234.5), "1,2345E+3"},
      {true, false, Variant(1050.0), "1,05E+3"},
      {true, false, Variant(2.0), "2E+0"},
      {false, true, Variant(1234567.5), "1.234.567,5"},
      {true, true, Variant(1234567.5), "1,2345675E+6"},  // no separators in scientific notation
      {false, false, Variant::Null(), ""},
      {false, false, Variant(String()), ""},
      {false, false, Variant(String("2,5")), "2,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Display);
    p.SetScientificFormat(c.Scientific);
    p.SetUseThousandSeparator(c.Thousands);
    Variant display;
    p.EditValueToDisplayValue(c.Value, display, false);
    EXPECT_EQ(VarToStr(display), c.Display);
  }
  p.SetScientificFormat(false);
  p.SetPrecision(4);
  Variant display;
  p.EditValueToDisplayValue(Variant(2.0 / 3), display, true);
  EXPECT_EQ(VarToStr(display), "0,6667");
  p.SetPrecision(0);
  p.EditValueToDisplayValue(Variant(2.0 / 3), display, true);
  EXPECT_EQ(VarToStr(display), "0,666666666666667") << "Precision 0 shows 15 digits";

  Variant value(String("x"));
  EXPECT_FALSE(p.IsEditValueValid(value, false));
  for (Variant v : {Variant(3), Variant::Null(), Variant(String()), Variant(String("1,5"))})
    EXPECT_TRUE(p.IsEditValueValid(v, false)) << VarToStr(v);

  Extended parsed = -1;
  EXPECT_FALSE(p.ParseCalcText("", parsed)) << "an empty text is refused";
  EXPECT_FALSE(p.ParseCalcText("1E400", parsed));
  EXPECT_TRUE(p.ParseCalcText("1.234,5", parsed));
  EXPECT_EQ(parsed, 1234.5L);
}

TEST_F(CalcEditTest, ThousandSeparatorsShowAndReadBackUnderEnglishSettings) {
  FormatSettingsScope english(TFormatSettings::English());
  auto* e = AddEdit();
  e->Properties()->SetUseThousandSeparator(true);
  e->SetValue(1234567.5);
  EXPECT_EQ(e->Text(), "1,234,567.5");
  Variant value;
  e->DisplayValueToEditValue(Variant(e->Text()), value, false);
  EXPECT_EQ(value.AsDouble(), 1234567.5);
  e->DisplayValueToEditValue(Variant(String("  ")), value, false);
  EXPECT_TRUE(VarIsNull(value));
  e->DisplayValueToEditValue(Variant(String("-")), value, false);
  EXPECT_TRUE(VarIsNull(value)) << "a text that does not convert gives Null";
}

TEST_F(CalcEditTest, FilterHelperAndRegistration) {
  EXPECT_EQ(FilterEditsController()->GetHelperClass(TkvCalcEditProperties::StaticClass()),
            TkvFilterCalcEditHelper::StaticClass());
  auto helper = TkvFilterCalcEditHelper::StaticClass();
  EXPECT_EQ(helper->GetEditorClass(), TkvCalcEdit::StaticClass());
  BuilderOperatorSet ops;
  helper->GetOperatorSet(nullptr, nullptr, ops, false);
  EXPECT_EQ(ops, kvFilterComparisons + kvFilterBlanks);
  helper->GetOperatorSet(nullptr, nullptr, ops, true);
  EXPECT_EQ(ops, kvFilterComparisons + kvFilterBlanks + kvFilterRangesAndLists);
  TkvCalcEditProperties source(nullptr), prepared(nullptr);
  prepared.Assign(&source);
  helper->PrepareProperties(&prepared, &source, false);
  EXPECT_TRUE(prepared.QuickClose());
  const Integer index = EditPropertiesRegistry()->IndexOf(TkvCalcEditProperties::StaticClass());
  ASSERT_GE(index, 0);
}

}  // namespace
