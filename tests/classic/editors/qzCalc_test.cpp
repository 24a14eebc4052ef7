// The calculator keypad: key sequences and their results, entry limits,
// memory, errors, keys and their repetition, mouse tracking, clipboard,
// the metrics taken from the client size and the buttons as painted.
#include "classic/editors/qzCalc.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

class CalcEnvironment : public testing::Environment {
 public:
  void SetUp() override { qzCalcInitialization(); }
  void TearDown() override { qzCalcFinalization(); }
};
const testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new CalcEnvironment);

// A keypad that keeps the number it shows in a string of its own.
class TestCalculator : public TCustomqzCalculator {
 public:
  using TCustomqzCalculator::TCustomqzCalculator;
  void GetDisplayText(String& S) override { S = Display; }
  void SetDisplayText(const String& S) override { Display = S; }
  String Display = "0";
};

class CalcTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings();
    SetFormatSettings(TFormatSettings::English());
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    calc = new TestCalculator(form.get());
    calc->SetParent(form.get());
    calc->SetBounds(10, 10, 207, 137);
    form->Show();
    Application->ProcessMessages();
    calc->SetOnResult(TNotifyEvent::Function([this](TObject*) { ++results; }, this));
    calc->SetOnError(TNotifyEvent::Function([this](TObject*) { ++errors; }, this));
    BeepSink().Clear();
  }
  void TearDown() override {
    form.reset();
    SetFormatSettings(saved);
  }
  TqzCalcButtonKind ButtonOf(const String& caption) {
    for (int i = 0; i < qzCalcButtonCount; ++i)
      if (calc->Buttons(TqzCalcButtonKind(i)).Text == caption) return TqzCalcButtonKind(i);
    ADD_FAILURE() << "no button " << caption;
    return cbNone;
  }
  // Presses the buttons named by their captions, separated by blanks.
  void Press(const String& keys) {
    std::istringstream in(keys);
    for (String caption; in >> caption;) calc->Execute(ButtonOf(caption));
  }
  void Key(Word key, bool ctrl = false) {
    SetKeyState(VK_CONTROL, ctrl);
    calc->Perform(WM_KEYDOWN, key, 0);
    SetKeyState(VK_CONTROL, false);
  }
  void KeyUp(Word key) { calc->Perform(WM_KEYUP, key, 0); }
  void Char(char c) { calc->Perform(WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0); }

  TFormatSettings saved;
  std::unique_ptr<TForm> form;
  TestCalculator* calc = nullptr;
  int results = 0;
  int errors = 0;
};

}  // namespace

TEST_F(CalcTest, KeySequences) {
  struct Case { const char* keys; const char* shown; Integer status; int results; int errors; };
  const Case cases[] = {
      {"1 2 + 3 =", "15", 0, 1, 0},
      {"1 2 + 3 = =", "15", 0, 2, 0},                  // the second "=" computes nothing
      {"5 0 + 1 0 %", "55", 0, 1, 0},                  // 50 + 50 x 10 / 100
      {"1 0 0 - 5 %", "95", 0, 1, 0},
      {"2 * 5 %", "0.1", 0, 1, 0},                     // 2 x 0.05
      {"2 0 0 / 8 %", "2500", 0, 1, 0},                // 200 / 0.08
      {"8 + 2 * 3 =", "30", 0, 1, 0},                  // left to right
      {"1 . 5 * 4 =", "6", 0, 1, 0},
      {"1 . . 5", "1.5", 1, 0, 0},                     // one separator only
      {". 5", "0.5", 1, 0, 0},
      {"1 + 2 = 5", "5", 1, 1, 0},                     // a digit after a result starts anew
      {"1 6 sqrt", "4", 0, 0, 0},
      {"7 + 3 sqrt =", "8.732050807569", 0, 1, 0},     // the root is the second operand
      {"3 1/x", "0.3333333333333", 0, 0, 0},
      {"4 +/-", "-4", 1, 0, 0},
      {"0 +/-", "0", 1, 0, 0},                         // never "-0"
      {"1 2 Back", "1", 1, 0, 0},
      {"5 Back", "0", 1, 0, 0},
      {"5 +/- Back", "0", 1, 0, 0},
      {"1 + 2 = Back", "0", 1, 1, 0},
      {"1 2 CE", "0", 0, 0, 0},
      {"1 2 + 3 C 4 =", "4", 0, 1, 0},                 // C forgets the pending "+"
      {"3 MS C MR", "3", 1, 0, 0},
      {"3 M+ 4 M+ MR", "7", 1, 0, 0},
      {"5 MS MC MR", "0", 1, 0, 0},
      {"9 / 0 =", "Error", 2, 0, 1},
      {"9 / 0 = 7", "Error", 2, 0, 2},                 // refused, the error again
      {"9 / 0 = C", "0", 0, 0, 1},
      {"9 / 0 = CE 2", "2", 1, 0, 1},
      {"4 +/- sqrt", "Error", 2, 0, 1},
      {"0 1/x", "Error", 2, 0, 1},
      {"6 / 0 %", "Error", 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    calc->Execute(cbClear);
    calc->Execute(cbMC);
    results = errors = 0;
    Press(c.keys);
    EXPECT_EQ(calc->Display, c.shown);
    EXPECT_EQ(calc->Status(), c.status);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(errors, c.errors);
  }
}

TEST_F(CalcTest, GermanSeparatorAndTheErrorBeep) {
  SetFormatSettings(TFormatSettings::German());
  calc->UpdateLayout();
  EXPECT_EQ(calc->Buttons(cbDecimal).Text, ",");
  Press("2 * 5 %");
  EXPECT_EQ(calc->Display, "0,1");
  Press("1 , 2 5 +");
  EXPECT_EQ(calc->GetValue(), Extended(1.25));
  Press("1 ,");
  EXPECT_EQ(calc->Display, "1,");
  EXPECT_EQ(calc->GetValue(), 1) << "a trailing separator reads as the number before it";
  BeepSink().Clear();
  Press("C 1 / 0 =");
  EXPECT_EQ(BeepSink().Beeps().size(), 1u);
  calc->SetBeepOnError(false);
  Press("7");
  EXPECT_TRUE(BeepSink().Beeps().size() == 1u) << "no beep when switched off";
  EXPECT_EQ(calc->GetValue(), 0) << "the error state has the value 0";
}

TEST_F(CalcTest, EntryIsLimitedToThePrecisionPlusALeadingMinus) {
  for (int i = 0; i < 13; ++i) calc->Execute(cbNum7);
  EXPECT_EQ(calc->Display, "7777777777777");
  EXPECT_TRUE(BeepSink().Beeps().empty());
  calc->Execute(cbNum1);
  EXPECT_EQ(calc->Display, "7777777777777") << "the fourteenth digit is refused";
  EXPECT_EQ(BeepSink().Beeps().size(), 1u);

  Press("C 1 +/-");
  for (int i = 0; i < 12; ++i) calc->Execute(cbNum2);
  EXPECT_EQ(calc->Display, "-1222222222222") << "a leading minus takes one more character";
  calc->Execute(cbNum2);
  EXPECT_EQ(calc->Display, "-1222222222222");

  calc->SetPrecision(1);
  Press("C 1 2 3");
  EXPECT_EQ(calc->Display, "12") << "never fewer than two places";
}

TEST_F(CalcTest, MemoryMarksFollowTheMemory) {
  EXPECT_TRUE(calc->Buttons(cbMC).Grayed);
  EXPECT_TRUE(calc->Buttons(cbMR).Grayed);
  Press("0 MS");
  EXPECT_TRUE(calc->Buttons(cbMC).Grayed) << "storing 0 keeps them grayed";
  Press("3 M+");
  EXPECT_FALSE(calc->Buttons(cbMC).Grayed);
  EXPECT_FALSE(calc->Buttons(cbMR).Grayed);
  EXPECT_EQ(calc->Memory(), 3);
  Press("MC");
  EXPECT_TRUE(calc->Buttons(cbMR).Grayed);
  Press("5 MS");
  calc->UpdateLayout();
  EXPECT_EQ(calc->Memory(), 0) << "laying out resets the memory";
  EXPECT_TRUE(calc->Buttons(cbMC).Grayed);
}

TEST_F(CalcTest, OnButtonClickMayChangeTheButton) {
  calc->SetOnButtonClick(TqzCalcButtonClickEvent::Function(
      [](TObject*, TqzCalcButtonKind& b) {
        if (b == cbNum1) b = cbNum9;
      },
      this));
  Press("1 1");
  EXPECT_EQ(calc->Display, "99");
}

TEST_F(CalcTest, DisplayChangesAreReportedOnlyWhenTheTextChanges) {
  int changes = 0;
  calc->SetOnDisplayChange(TNotifyEvent::Function([&changes](TObject*) { ++changes; }, this));
  calc->SetValue(0);
  EXPECT_EQ(changes, 0);
  calc->SetValue(2.5);
  EXPECT_EQ(calc->Display, "2.5");
  EXPECT_EQ(changes, 1);
  calc->SetValue(2.5);
  EXPECT_EQ(changes, 1);
}

TEST_F(CalcTest, KeysPressTheirButtonsOncePerPressButBackRepeats) {
  struct Case { Word key; bool ctrl; char ch; const char* before; const char* shown; };
  // Keys and characters on a fresh "1 2" entry, or on the text named.
  const Case cases[] = {
      {VK_RETURN, false, 0, "1 2 + 3", "15"},   {VK_ESCAPE, false, 0, "1 2", "0"},
      {VK_DELETE, false, 0, "1 2", "0"},        {'C', false, 0, "1 2", "0"},
      {'R', false, 0, "4", "0.25"},             {VK_F9, false, 0, "1 2", "-12"},
      {0, false, '@', "1 6", "4"},              {0, false, '*', "2 *", "2"},
      {0, false, '.', "1", "1."},               {0, false, '=', "2 + 2", "4"},
      {0, false, '%', "5 0 + 1 0", "55"},       {0, false, 8, "1 2", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Press(String("C ") + c.before);
    if (c.key) {
      Key(c.key, c.ctrl);
      KeyUp(c.key);
    } else {
      Char(c.ch);
      KeyUp(0);
    }
    EXPECT_EQ(calc->Display, c.shown);
  }

  Press("C 7 MS C");
  Key('R', true);
  EXPECT_EQ(calc->Display, "7") << "Ctrl+R recalls";
  KeyUp('R');
  Key('L', true);
  KeyUp('L');
  EXPECT_EQ(calc->Memory(), 0) << "Ctrl+L clears the memory";
  Press("C 4");
  Key('M', true);
  KeyUp('M');
  Key('P', true);
  KeyUp('P');
  EXPECT_EQ(calc->Memory(), 8) << "Ctrl+M stores, Ctrl+P adds";

  // Holding "5": the key repeats, one digit is entered; the button shows down until released.
  Press("C");
  for (int i = 0; i < 3; ++i) {
    calc->Perform(WM_KEYDOWN, '5', 0);
    Char('5');
  }
  EXPECT_EQ(calc->Display, "5");
  EXPECT_TRUE(calc->Buttons(cbNum5).Down);
  KeyUp('5');
  EXPECT_FALSE(calc->Buttons(cbNum5).Down);
  Char('5');
  EXPECT_EQ(calc->Display, "55") << "a new press enters again";
  KeyUp('5');

  // Holding Backspace deletes repeatedly.
  Press("C 1 2 3 4");
  for (int i = 0; i < 3; ++i) {
    calc->Perform(WM_KEYDOWN, VK_BACK, 0);
    Char(8);
  }
  KeyUp(VK_BACK);
  EXPECT_EQ(calc->Display, "1");

  // A new key releases the previous one first.
  Char('1');
  EXPECT_TRUE(calc->Buttons(cbNum1).Down);
  Char('2');
  EXPECT_FALSE(calc->Buttons(cbNum1).Down);
  EXPECT_TRUE(calc->Buttons(cbNum2).Down);
  KeyUp('2');
  EXPECT_EQ(calc->Perform(WM_GETDLGCODE, 0, 0), LRESULT(DLGC_WANTARROWS));
}

TEST_F(CalcTest, ClipboardCopiesTheTextAndPastesANumberWithoutTheCurrency) {
  Press("4 2 . 5");
  calc->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "42.5");
  struct Case { const char* clip; const char* shown; };
  for (Case c : {Case{"  $19.75 ", "19.75"}, Case{"12$34", "1234"}, Case{"kein Betrag", "0"}, Case{"-3", "-3"}}) {
    SCOPED_TRACE(c.clip);
    Press("C");
    Clipboard()->SetAsText(c.clip);
    calc->PasteFromClipboard();
    EXPECT_EQ(calc->Display, c.shown);
    EXPECT_EQ(calc->Status(), 1);
  }
  Clipboard()->SetAsText("8");
  SetKeyState(VK_SHIFT, true);
  calc->Perform(WM_KEYDOWN, VK_INSERT, 0);
  SetKeyState(VK_SHIFT, false);
  EXPECT_EQ(calc->Display, "8") << "Shift+Insert pastes";
  Char(3);  // Ctrl+C
  Press("C");
  Char(22);  // Ctrl+V
  EXPECT_EQ(calc->Display, "8");
}

TEST_F(CalcTest, MouseTracksThePressedButtonAndExecutesOnReleaseOverIt) {
  auto centre = [this](TqzCalcButtonKind b) {
    const TRect r = calc->Buttons(b).BoundsRect;
    return PointToLParam(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  };
  calc->Perform(WM_LBUTTONDOWN, MK_LBUTTON, centre(cbNum7));
  EXPECT_TRUE(calc->Buttons(cbNum7).Down);
  EXPECT_TRUE(calc->MouseCapture());
  calc->Perform(WM_MOUSEMOVE, MK_LBUTTON, centre(cbNum9));
  EXPECT_FALSE(calc->Buttons(cbNum7).Down) << "up while the mouse is elsewhere";
  calc->Perform(WM_LBUTTONUP, 0, centre(cbNum9));
  EXPECT_EQ(calc->Display, "0") << "released beside it: nothing";
  EXPECT_FALSE(calc->MouseCapture());

  calc->Perform(WM_LBUTTONDOWN, MK_LBUTTON, centre(cbNum7));
  calc->Perform(WM_MOUSEMOVE, MK_LBUTTON, centre(cbNum9));
  calc->Perform(WM_MOUSEMOVE, MK_LBUTTON, centre(cbNum7));
  EXPECT_TRUE(calc->Buttons(cbNum7).Down);
  calc->Perform(WM_LBUTTONUP, 0, centre(cbNum7));
  EXPECT_EQ(calc->Display, "7");
  EXPECT_FALSE(calc->Buttons(cbNum7).Down);

  calc->Perform(WM_MOUSEMOVE, 0, centre(cbAdd));
  EXPECT_EQ(calc->HotButton(), cbNone) << "hot tracking only in the extra-flat style";
  calc->SetButtonStyle(bsExtraFlat);
  calc->Perform(WM_MOUSEMOVE, 0, centre(cbAdd));
  EXPECT_EQ(calc->HotButton(), cbAdd);
  calc->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(calc->HotButton(), cbNone);
}

TEST_F(CalcTest, MetricsFollowTheClientSize) {
  calc->SetBounds(10, 10, 400, 400);
  // The button height whose total height is closest to MulDiv(400, 137, 207) = 265.
  EXPECT_EQ(calc->BtnHeight(), 43);
  EXPECT_EQ(calc->BtnWidth(), MulDiv(43, 28, 22));
  EXPECT_EQ(calc->XOfs(), 8);
  EXPECT_EQ(calc->YOfs(), 8);
  EXPECT_EQ(calc->LargeBtnWidth(), MulDiv(calc->BtnWidth(), 17, 10));
  EXPECT_EQ(calc->FontSize(), 16);
  EXPECT_EQ(calc->CalcHeight(), 43 * 5 + 8 * 6);
  EXPECT_EQ(calc->CalcWidth(), calc->BtnWidth() * 6 + 8 * 8 + 4);
  EXPECT_EQ(calc->ClientWidth(), calc->CalcWidth()) << "the client fits the keypad";
  EXPECT_EQ(calc->ClientHeight(), calc->CalcHeight());

  calc->SetBounds(10, 10, 50, 50);
  EXPECT_EQ(calc->BtnHeight(), 22) << "never below 22";

  calc->SetBounds(10, 10, 207, 137);
  const Integer w = calc->BtnWidth(), h = calc->BtnHeight(), x = calc->XOfs(), y = calc->YOfs();
  const Integer d = w + 2 * x + 4;
  EXPECT_EQ(calc->Buttons(cbMC).BoundsRect, TRect(x, h + 2 * y, x + w, 2 * (h + y)));
  EXPECT_EQ(calc->Buttons(cbNum7).BoundsRect, TRect(x + d, h + 2 * y, d + w + x, 2 * (h + y)));
  const TRect equal = calc->Buttons(cbEqual).BoundsRect;
  EXPECT_EQ(equal, TRect(x + d + 4 * (w + x), 4 * (h + y) + y, d + 5 * (w + x), 5 * (h + y)));
  const Integer l = calc->LargeBtnWidth();
  EXPECT_EQ(calc->Buttons(cbClear).BoundsRect, TRect(equal.Right - l, y, equal.Right, y + h));
  EXPECT_EQ(calc->Buttons(cbCancelEntry).BoundsRect.Right, equal.Right - l - y);
  EXPECT_EQ(calc->Buttons(cbBack).BoundsRect.Right, equal.Right - 2 * l - 2 * y);
  EXPECT_EQ(calc->ButtonAt(TPoint(0, 0)), cbNone);
}

namespace {

// The keypad's client area as painted into an image.
struct Painted {
  explicit Painted(TWinControl* control) {
    image.SetSize(control->ClientWidth(), control->ClientHeight());
    control->PaintTo(image.Canvas()->Handle(), 0, 0);
  }
  COLORREF At(Integer x, Integer y) { return ColorToRGB(image.Canvas()->Pixels(x, y)); }
  int CountIn(const TRect& r, TColor color) {
    int n = 0;
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; ++x) n += At(x, y) == ColorToRGB(color) ? 1 : 0;
    return n;
  }
  // Pixels of the caption colour's hue: its strongest channel (0 red, 2 blue)
  // ahead of the others, as smoothed text keeps it.
  int HueIn(const TRect& r, int channel) {
    int n = 0;
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; ++x) {
        const COLORREF c = At(x, y);
        const int v[3] = {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
        bool ahead = true;
        for (int k = 0; k < 3; ++k) ahead = ahead && (k == channel || v[channel] - v[k] >= 60);
        n += ahead ? 1 : 0;
      }
    return n;
  }
  TBitmap image;
};

}  // namespace

TEST_F(CalcTest, ButtonsArePaintedWithTheirCaptionColoursAndEdges) {
  calc->SetColor(clYellow);
  Painted up(calc);
  EXPECT_EQ(up.At(0, 0), ColorToRGB(clYellow)) << "the area between buttons";
  const TRect seven = calc->Buttons(cbNum7).BoundsRect;
  EXPECT_GT(up.HueIn(seven, 2), 0) << "a digit in blue";
  EXPECT_EQ(up.HueIn(calc->Buttons(cbMC).BoundsRect, 0), 0) << "MC grayed while the memory is empty";
  EXPECT_GT(up.HueIn(calc->Buttons(cbMS).BoundsRect, 0), 0);
  EXPECT_GT(up.HueIn(calc->Buttons(cbBack).BoundsRect, 0), 0) << "maroon";
  EXPECT_GT(up.HueIn(calc->Buttons(cbSqrt).BoundsRect, 2), 0) << "navy";
  EXPECT_EQ(up.HueIn(calc->Buttons(cbSqrt).BoundsRect, 0), 0);
  // The push-button frame: light top-left, dark bottom-right outside.
  EXPECT_EQ(up.At(seven.Left, seven.Top), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(up.At(seven.Right - 1, seven.Bottom - 1), GetSysColor(COLOR_3DDKSHADOW));

  Press("3 M+");
  calc->Perform(WM_KEYDOWN, '7', 0);
  Char('7');
  Painted down(calc);
  EXPECT_GT(down.HueIn(calc->Buttons(cbMC).BoundsRect, 0), 0) << "MC ungrayed";
  EXPECT_NE(down.At(seven.Right - 1, seven.Bottom - 1), up.At(seven.Right - 1, seven.Bottom - 1)) << "pushed";
  KeyUp('7');

  calc->SetButtonStyle(bsExtraFlat);
  Painted flat(calc);
  EXPECT_EQ(flat.At(seven.Left, seven.Top), ColorToRGB(clYellow)) << "no edge on an idle extra-flat button";
  calc->SetButtonStyle(bsFlat);
  Painted raised(calc);
  EXPECT_EQ(raised.At(seven.Left, seven.Top), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(raised.At(seven.Right - 1, seven.Bottom - 1), GetSysColor(COLOR_BTNSHADOW));

  calc->SetEnabled(false);
  Painted disabled(calc);
  EXPECT_EQ(disabled.HueIn(seven, 2), 0) << "embossed when disabled";
  EXPECT_GT(disabled.CountIn(seven, clBtnShadow), 0);
}

TEST_F(CalcTest, WindowStyles) {
  auto style = [this] { return GetWindowLongPtr(calc->Handle(), GWL_STYLE); };
  auto exStyle = [this] { return GetWindowLongPtr(calc->Handle(), GWL_EXSTYLE); };
  EXPECT_TRUE(style() & WS_TABSTOP);
  EXPECT_FALSE(style() & WS_BORDER);
  calc->SetBorderStyle(bsSingle);
  EXPECT_TRUE(style() & WS_BORDER);
  calc->SetCtl3D(true);
  EXPECT_FALSE(style() & WS_BORDER);
  EXPECT_TRUE(exStyle() & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(calc->ControlStyle().Contains(csDoubleClicks));
  EXPECT_TRUE(calc->ControlStyle().Contains(csOpaque));
}
