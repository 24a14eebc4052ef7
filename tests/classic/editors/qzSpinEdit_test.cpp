// The spin, time and currency editors: button widths, ranges and value forms,
// stepping by buttons, keys and the wheel with the held-button repeat, the
// time sections and the date part kept through an edit, the currency display
// format, typing and pasting, and their cells painted through the class.
#include <gtest/gtest.h>

#include <memory>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/TextControl.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

class SpinTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings();
    SetFormatSettings(TFormatSettings::German());
    clock.SetNow(EncodeDate(2010, 3, 9) + EncodeTime(9, 0, 0, 0));
    SetClock(&clock);
    BeepSink().Clear();
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    form.reset();
    SetClock(nullptr);
    SetFormatSettings(saved);
    SystemMetrics().SetMetric(SM_CXVSCROLL, 16);
  }
  template <class E>
  E* Make(bool model = true) {
    auto* e = new E(form.get());
    e->SetParent(form.get());
    e->SetBounds(10, 10, 120, 22);
    if (model) e->SetTextControl(std::make_unique<TTextModel>(false));
    Application->ProcessMessages();
    return e;
  }
  static void Type(TqzInplaceEdit& e, const String& text) {
    for (char32_t c : Utf8ToUtf32(text)) e.Perform(WM_CHAR, WPARAM(c), 0);
  }
  static String ValueText(TqzInplaceMaskEdit& e) {
    String s;
    e.GetValueText(s);
    return s;
  }
  TFormatSettings saved;
  TManualClock clock;
  std::unique_ptr<TForm> form;
};

std::unique_ptr<TqzSpinEditViewData> SpinData(TqzEditButtonViewStyle style, bool show = true) {
  const auto* meta = TqzInplaceSpinEdit::StaticClass();
  std::unique_ptr<TqzSpinEditViewData> d(static_cast<TqzSpinEditViewData*>(meta->NewViewData()));
  d->ButtonStyle = style;
  d->ShowSpinButtons = show;
  d->Bounds = TRect(0, 0, 120, 22);
  return d;
}

}  // namespace

TEST_F(SpinTest, SpinButtonWidthFollowsTheScrollBarWidth) {
  struct Case {
    int metric;
    TqzEditButtonViewStyle style;
    Integer width;
  } cases[] = {{17, bts3D, 17}, {17, btsFlat, 16}, {16, bts3D, 15}, {16, btsSimple, 14},
               {10, bts3D, 13}, {10, btsFlat, 12}, {16, btsHotFlat, 15}};
  const auto* meta = TqzInplaceSpinEdit::StaticClass();
  for (const Case& c : cases) {
    SystemMetrics().SetMetric(SM_CXVSCROLL, c.metric);
    auto d = SpinData(c.style);
    EXPECT_EQ(meta->CalcSpinButtonWidth(d.get()), c.width) << c.metric << " style " << int(c.style);
    TqzEditDrawInfo info;
    meta->CalcViewInfo(d.get(), false, info);
    EXPECT_EQ(info.ContentRect.Right, 118 - c.width) << "the text leaves the strip";
  }
  EXPECT_EQ(meta->CalcSpinButtonWidth(SpinData(bts3D, false).get()), 0);
}

TEST_F(SpinTest, ValuesRangesAndForms) {
  struct Case {
    TqzValueType type;
    Double min, max, set;
    const char* shown;
  } cases[] = {
      {vtInt, 0, 0, 2.5, "2"},  {vtInt, 0, 0, 3.5, "4"},      {vtInt, 0, 0, -7, "-7"},
      {vtInt, 0, 10, 12, "10"}, {vtInt, 0, 10, -3, "0"},      {vtFloat, 0, 0, 1.25, "1,25"},
      {vtFloat, 0, 0, 1e20, "1E20"}, {vtFloat, -1, 1, 0.5, "0,5"},
      // An integer editor holds 32-bit integers: beyond them it stops at the end.
      {vtInt, 0, 0, 2147483648.0, "2147483647"}, {vtInt, 0, 0, -2147483649.0, "-2147483648"},
      {vtInt, 0, 0, 1e20, "2147483647"},
  };
  auto* e = Make<TqzInplaceSpinEdit>();
  EXPECT_EQ(e->Text(), "0") << "a new spin editor shows 0";
  for (const Case& c : cases) {
    e->SetValueType(c.type);
    e->SetRange(c.min, c.max);
    e->SetValue(c.set);
    EXPECT_EQ(e->Text(), c.shown) << c.set;
  }
  // An empty or unreadable text reads as the lower bound.
  struct Read {
    TqzValueType type;
    const char* text;
    Double value;
  } reads[] = {{vtInt, "", 1}, {vtFloat, "", 1.9}, {vtInt, "1-2", 1}, {vtFloat, "+", 1.9}, {vtInt, "7", 7}};
  for (const Read& r : reads) {
    e->SetRange(0, 0);
    e->SetValueType(r.type);
    e->SetRange(1.9, 50);
    e->SetText(r.text);
    EXPECT_DOUBLE_EQ(e->GetValue(), r.value) << r.text;
  }
}

TEST_F(SpinTest, StepsByKeysAndWheelWithinTheRange) {
  auto* e = Make<TqzInplaceSpinEdit>();
  e->SetRange(0, 10);
  e->SetIncrement(3);
  e->SetValue(9);
  e->Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(e->Text(), "10") << "stopped at the upper bound";
  EXPECT_EQ(e->PressedSpinButton(), 1);
  e->Perform(WM_KEYUP, VK_UP, 0);
  EXPECT_EQ(e->PressedSpinButton(), 0);
  e->Perform(WM_KEYDOWN, VK_DOWN, 0);
  e->Perform(WM_KEYUP, VK_DOWN, 0);
  EXPECT_EQ(e->Text(), "7");
  EXPECT_TRUE(e->GetModified());
  e->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(e->Text(), "10");
  e->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(e->Text(), "7");
  EXPECT_EQ(e->PressedSpinButton(), 0) << "the wheel restores the press";
  e->SetRange(0, 0);
  e->SetValue(-100);
  e->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(e->Text(), "-103") << "no range while the bounds are equal";

  // With UseCtrlIncrement only Ctrl+Down steps.
  e->SetUseCtrlIncrement(true);
  e->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(e->Text(), "-103");
  SetKeyState(VK_CONTROL, true);
  e->Perform(WM_KEYDOWN, VK_DOWN, 0);
  SetKeyState(VK_CONTROL, false);
  EXPECT_EQ(e->Text(), "-106");

  // A read-only editor beeps.
  e->SetUseCtrlIncrement(false);
  e->SetReadOnlyExplicit(true);
  BeepSink().Clear();
  e->Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(e->Text(), "-106");
  EXPECT_EQ(BeepSink().Beeps().size(), 1u);
}

namespace {

// A host that records the keys its editor hands it.
class TSpinHost : public TCustomqzContainer {
 public:
  using TCustomqzContainer::TCustomqzContainer;
  std::vector<Word> Keys;
  bool CanEditModify() override { return true; }
  bool IsEditValidChar(WideChar) override { return true; }

 protected:
  void KeyDown(Word& Key, TShiftState) override {
    Keys.push_back(Key);
    Key = 0;
  }
};

}  // namespace

TEST_F(SpinTest, HostedCellsStepAtOnceAndLeaveTheRowWithoutCtrl) {
  auto* host = new TSpinHost(form.get());
  host->SetParent(form.get());
  host->SetBounds(0, 0, 300, 200);
  auto* e = new TqzInplaceSpinEdit(host);
  e->SetParent(host);
  Application->ProcessMessages();
  e->ShowAt(TRect(20, 20, 140, 40));
  e->SetEditValue(Variant(String("5")));
  Application->ProcessMessages();
  // A click on the cell's lower spin button steps at once.
  std::unique_ptr<TqzEditViewData> d(e->CreateViewData(false));
  TqzEditDrawInfo info;
  e->ClassType()->CalcViewInfo(d.get(), false, info);
  TRect up, down;
  e->ClassType()->GetSpinButtonRects(info, d.get(), up, down);
  e->MouseDownAt(mbLeft, {}, e->Left() + (down.Left + down.Right) / 2, e->Top() + (down.Top + down.Bottom) / 2);
  EXPECT_EQ(e->Text(), "4");
  e->Perform(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(e->PressedSpinButton(), 0);

  e->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(e->Text(), "3");
  EXPECT_TRUE(host->Keys.empty()) << "a step, not a row change";
  e->SetUseCtrlIncrement(true);
  e->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(host->Keys, (std::vector<Word>{VK_DOWN})) << "without Ctrl the host moves between rows";
  EXPECT_EQ(e->Text(), "3");
}

TEST_F(SpinTest, TypingTakesNumbersOnly) {
  auto* e = Make<TqzInplaceSpinEdit>();
  e->SetValueType(vtFloat);
  e->SetText("");
  Type(*e, "-1.5ä€x");
  EXPECT_EQ(e->Text(), "-1,5") << "the point becomes the decimal comma; letters are refused";
  EXPECT_EQ(BeepSink().Beeps().size(), 3u);
  e->SetModified(true);
  e->ValidateEdit();
  EXPECT_EQ(e->Text(), "-1,5");

  e->SetEditorEnabled(false);
  e->SelectAll();
  BeepSink().Clear();
  Type(*e, "7\b");
  e->Perform(WM_KEYDOWN, VK_DELETE, 0);
  Clipboard()->SetAsText("99");
  SetKeyState(VK_CONTROL, true);
  e->Perform(WM_KEYDOWN, 'V', 0);
  e->Perform(WM_KEYDOWN, 'X', 0);
  SetKeyState(VK_CONTROL, false);
  e->Perform(WM_PASTE);
  e->Perform(WM_CUT);
  EXPECT_EQ(e->Text(), "-1,5") << "without EditorEnabled nothing typed changes the text";
  e->Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(e->Text(), "-0,5") << "the keys still step";
  e->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(e->Text(), "0,5") << "and the wheel";
}

TEST_F(SpinTest, AHeldButtonStepsAtOnceThenAfter400ThenEvery100) {
  auto* e = Make<TqzInplaceSpinEdit>();
  e->SetValue(0);
  std::unique_ptr<TqzEditViewData> d(e->CreateViewData(false));
  TqzEditDrawInfo info;
  e->ClassType()->CalcViewInfo(d.get(), false, info);
  TRect up, down;
  e->ClassType()->GetSpinButtonRects(info, d.get(), up, down);
  const TPoint onUp = form->ClientToScreen(TPoint(10 + (up.Left + up.Right) / 2, 10 + (up.Top + up.Bottom) / 2));
  SetCursorPos(onUp.X, onUp.Y);
  EXPECT_EQ(e->Perform(WM_NCHITTEST, 0, PointToLParam(onUp)), LRESULT(HTBORDER));
  EXPECT_EQ(e->ActiveSpinButton(), 1);
  e->Perform(WM_NCLBUTTONDOWN, HTBORDER, PointToLParam(onUp));
  EXPECT_EQ(e->Text(), "1") << "at once";
  struct Tick {
    int ms;
    const char* text;
  } ticks[] = {{399, "1"}, {1, "2"}, {99, "2"}, {1, "3"}, {100, "4"}};
  for (const Tick& t : ticks) {
    clock.Advance(t.ms);
    Application->ProcessMessages();
    EXPECT_EQ(e->Text(), t.text) << "after " << t.ms;
  }
  SetCursorPos(0, 0);  // off the button: the press goes on, the value stays
  clock.Advance(300);
  Application->ProcessMessages();
  EXPECT_EQ(e->Text(), "4");
  EXPECT_EQ(e->PressedSpinButton(), 1);
  SetCursorPos(onUp.X, onUp.Y);
  clock.Advance(100);
  Application->ProcessMessages();
  EXPECT_EQ(e->Text(), "5") << "back on the button it steps again";
  e->Perform(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(e->PressedSpinButton(), 0);
  clock.Advance(500);
  Application->ProcessMessages();
  EXPECT_EQ(e->Text(), "5") << "released: no more steps";
}

TEST_F(SpinTest, SpinButtonsPaintedThroughTheClass) {
  // Arrows of s = (width - 2) / 2 pixels made odd, in what the button's edges leave.
  struct Pixels {
    int x, y;
  };
  struct Case {
    TqzEditButtonViewStyle style;
    Byte pressed;
    TRect up;
    Pixels upPoint, upBaseLeft, upBaseRight, downBaseLeft, downPoint;
  } cases[] = {
      {bts3D, 0, TRect(103, 2, 118, 11), {110, 4}, {108, 6}, {112, 6}, {108, 14}, {110, 16}},
      {bts3D, 1, TRect(103, 2, 118, 11), {111, 5}, {109, 7}, {113, 7}, {108, 14}, {110, 16}},  // moved, same size
      {btsFlat, 0, TRect(104, 2, 118, 11), {111, 4}, {109, 6}, {113, 6}, {109, 14}, {111, 16}},
      {btsHotFlat, 0, TRect(103, 2, 118, 11), {110, 4}, {108, 6}, {112, 6}, {108, 14}, {110, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " pressed " << int(c.pressed));
    auto d = SpinData(c.style);
    d->ActiveSpinButton = d->PressedSpinButton = c.pressed;
    d->Brush = GetSysColorBrush(COLOR_WINDOW);
    const auto* meta = TqzInplaceSpinEdit::StaticClass();
    TqzEditDrawInfo info;
    meta->CalcViewInfo(d.get(), false, info);
    TBitmap img;
    img.SetSize(120, 22);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(img.Canvas()->Handle(), TRect(0, 0, 120, 22), white);
    DeleteObject(white);
    meta->DrawBorder(img.Canvas()->Handle(), info, d.get());
    TRect up, down;
    meta->GetSpinButtonRects(info, d.get(), up, down);
    EXPECT_EQ(up, c.up) << "the strip's upper half";
    EXPECT_EQ(down, TRect(c.up.Left, 11, 118, 20)) << "the lower half";
    auto px = [&](Pixels p) { return ColorToRGB(img.Canvas()->Pixels(p.x, p.y)); };
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    EXPECT_EQ(px(c.upPoint), text) << "the up arrow's point";
    EXPECT_EQ(px(c.upBaseLeft), text) << "the up arrow's base, left end";
    EXPECT_EQ(px(c.upBaseRight), text) << "the up arrow's base, right end";
    EXPECT_NE(px({c.upBaseLeft.x - 1, c.upBaseLeft.y}), text) << "the base is s wide";
    EXPECT_NE(px({c.upPoint.x - 1, c.upPoint.y}), text) << "beside the point";
    EXPECT_EQ(px(c.downBaseLeft), text) << "the down arrow's base";
    EXPECT_EQ(px(c.downPoint), text) << "the down arrow's point";
    EXPECT_NE(px({c.downPoint.x, c.downPoint.y + 1}), text) << "below the point";
    EXPECT_EQ(px({5, 10}), RGB(255, 255, 255)) << "the text area is left alone";
  }
}

// ---------------------------------------------------------------------------
// Time editor
// ---------------------------------------------------------------------------

TEST_F(SpinTest, TimeStepsTheSectionUnderTheCaret) {
  auto* e = Make<TqzInplaceTimeEdit>();
  EXPECT_EQ(e->GetRawText(), "00:00:00") << "midnight shows as a time";
  e->SetEditValue(VarFromDateTime(EncodeTime(8, 15, 30, 0)));
  struct Case {
    Integer caret;
    Word key;
    const char* text;
    Integer selStart;
  } cases[] = {
      {3, VK_UP, "08:16:30", 4}, {0, VK_UP, "09:16:30", 1}, {7, VK_DOWN, "09:16:29", 7}, {5, VK_UP, "09:17:29", 4},
  };
  for (const Case& c : cases) {
    e->SetSelRange(c.caret, c.caret + 1);
    e->Perform(WM_KEYDOWN, c.key, 0);
    e->Perform(WM_KEYUP, c.key, 0);
    EXPECT_EQ(e->GetRawText(), c.text);
    EXPECT_EQ(e->GetSelStart(), c.selStart) << "the second digit of the section stays selected";
    EXPECT_EQ(e->GetSelLength(), 1);
  }
  e->SetEditValue(VarFromDateTime(EncodeTime(23, 59, 30, 0)));
  e->SetSelRange(3, 4);
  e->Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(e->GetRawText(), "23:59:30") << "a step past midnight leaves the time";
  e->SetEditValue(VarFromDateTime(0));
  e->SetSelRange(7, 8);
  e->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(e->GetRawText(), "00:00:00");

  e->SetTimeEditFormat(tfHourMin);
  EXPECT_EQ(e->EditMask(), "00:00;1;0");
  e->SetValue(EncodeTime(7, 5, 0, 0));
  EXPECT_EQ(e->GetRawText(), "07:05");
  e->SetSelRange(4, 5);
  e->Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(e->GetRawText(), "07:06");
  e->SetTimeEditFormat(tfHour);
  e->SetValue(EncodeTime(8, 0, 0, 0));
  EXPECT_EQ(e->GetRawText(), "08");
  e->SetSelRange(1, 2);
  e->Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(e->GetRawText(), "09");
}

// The same steps on the platform's text widget.
TEST_F(SpinTest, AnIntegerSteppedPastItsRangeStaysAtTheEnd) {
  auto* e = Make<TqzInplaceSpinEdit>();
  e->SetValueType(vtInt);
  e->SetValue(2147483646);
  for (const char* shown : {"2147483647", "2147483647"}) {
    e->Perform(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(e->Text(), shown);
    EXPECT_EQ(e->GetValue(), 2147483647.0);
  }
  e->SetValueType(vtFloat);
  e->SetValue(1e20);
  EXPECT_NO_THROW(e->SetValueType(vtInt));
  EXPECT_EQ(e->Text(), "2147483647");
}

// A format change shows the time it holds in the new format.
TEST_F(SpinTest, ATimeShownKeepsItsValueAcrossFormatChanges) {
  auto* e = Make<TqzInplaceTimeEdit>();
  e->SetEditValue(VarFromDateTime(EncodeTime(8, 15, 30, 0)));
  struct Step {
    TqzTimeEditFormat Format;
    const char* Shown;
  } steps[] = {{tfHourMin, "08:15"}, {tfHour, "08"}, {tfHourMinSec, "08:15:30"}, {tfHourMin, "08:15"}};
  for (const Step& st : steps) {
    e->SetTimeEditFormat(st.Format);
    EXPECT_EQ(e->GetRawText(), st.Shown) << st.Format;
    EXPECT_EQ(FormatDateTime("hh:nn:ss", e->GetTime()), "08:15:30") << "the value stays";
  }
  EXPECT_FALSE(e->GetModified()) << "a format change is no edit";
  // A time typed in the old format is what the new one shows.
  e->SetTimeEditFormat(tfHourMinSec);
  e->SetRawText("09:45:10");
  e->SetModified(true);
  e->SetTimeEditFormat(tfHourMin);
  EXPECT_EQ(e->GetRawText(), "09:45");
}

TEST_F(SpinTest, TimeEditorOnTheTextWidget) {
  auto* e = Make<TqzInplaceTimeEdit>(false);
  e->SetFocus();
  Application->ProcessMessages();
  e->SetEditValue(VarFromDateTime(EncodeTime(12, 30, 0, 0)));
  e->SetSelRange(3, 4);
  e->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(e->GetRawText(), "12:29:00");
  EXPECT_EQ(e->GetSelStart(), 4);
  e->SetSelRange(0, 1);
  Type(*e, "09");
  EXPECT_EQ(e->GetRawText(), "09:29:00");
}

TEST_F(SpinTest, TimeDigitsAreCheckedBySection) {
  struct Case {
    const char* typed;
    const char* raw;
    size_t beeps;
  } cases[] = {
      {"3", "00:00:00", 1},    // no hour starts with 3
      {"24", "20:00:00", 1},   // after 2 the hour ends at 3
      {"19", "19:00:00", 0},
      {"1960", "19:00:00", 1}, // minutes start with 0 to 5
      {"195", "19:50:00", 0},
      {"1ä", "10:00:00", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto* e = Make<TqzInplaceTimeEdit>();
    e->SetEditValue(Variant());
    e->SetSelRange(0, 1);
    BeepSink().Clear();
    Type(*e, c.typed);
    EXPECT_EQ(e->GetRawText(), c.raw);
    EXPECT_EQ(BeepSink().Beeps().size(), c.beeps);
    delete e;
  }
}

TEST_F(SpinTest, TheDatePartOfACellSurvivesATimeEdit) {
  struct Case {
    TDateTime value;
    Word hours;
    TDateTime expected;
  } cases[] = {
      {EncodeDate(2026, 1, 2) + EncodeTime(8, 15, 0, 0), 1, EncodeDate(2026, 1, 2) + EncodeTime(9, 15, 0, 0)},
      // Before the base date the time counts away from it: -1.25 is 29.12.1899 06:00.
      {-1.25, 1, -1.0 - EncodeTime(7, 0, 0, 0)},
      {-700.5, 0, -700.5},
  };
  auto* e = Make<TqzInplaceTimeEdit>();
  for (const Case& c : cases) {
    e->SetEditValue(VarFromDateTime(c.value));
    e->SetSelRange(0, 1);
    for (Word i = 0; i < c.hours; ++i) e->Perform(WM_KEYDOWN, VK_UP, 0);
    Variant v;
    e->GetEditValue(v);
    EXPECT_NEAR(VarToDateTime(v), c.expected, 1e-9) << c.value;
  }
  // Midnight of the base date stays a value.
  e->SetEditValue(VarFromDateTime(0));
  Variant v;
  e->GetEditValue(v);
  EXPECT_FALSE(VarIsNull(v) || VarIsEmpty(v));
  EXPECT_EQ(VarType(v), varCurrency);
  EXPECT_EQ(VarToDateTime(v), 0);
  String shown;
  e->GetDisplayText(shown);
  EXPECT_EQ(shown, "00:00:00");
  e->SetEditValue(Variant::Null());
  e->GetEditValue(v);
  EXPECT_EQ(VarToDateTime(v), 0);
}

// ---------------------------------------------------------------------------
// Currency editor
// ---------------------------------------------------------------------------

TEST_F(SpinTest, DefaultCurrencyDisplayFormatFromTheLocale) {
  struct Case {
    Byte decimals;
    const char* currency;
    Byte format;
    const char* expected;
  } cases[] = {
      {2, "€", 3, ",0.00 €;-,0.00 €"}, {2, "$", 0, "$,0.00;-$,0.00"}, {0, "", 3, ",0.;-,0."},
      {1, "Fr.", 2, "Fr'.' ,0.0;-Fr'.' ,0.0"}, {3, "kr", 1, ",0.000kr;-,0.000kr"},
  };
  for (const Case& c : cases) {
    TFormatSettings s = TFormatSettings::German();
    s.CurrencyDecimals = c.decimals;
    s.CurrencyString = c.currency;
    s.CurrencyFormat = c.format;
    SetFormatSettings(s);
    String f;
    DefaultCurrencyDisplayFormat(f);
    EXPECT_EQ(f, c.expected);
  }
}

TEST_F(SpinTest, CurrencyTypingKeepsANumberWithItsDecimals) {
  TFormatSettings s = TFormatSettings::German();
  s.DecimalSeparator = '.';
  s.ThousandSeparator = ',';
  SetFormatSettings(s);
  struct Case {
    const char* typed;
    const char* text;
    size_t beeps;
  } cases[] = {
      {"1.234", "1.23", 1},  // a third decimal is refused
      {"+", "", 1},          // a lone plus is no number
      {"-", "-", 0},
      {"12-", "12", 1},      // no sign after digits
      {"5E", "5", 1},        // no trailing exponent
      {"3ä,", "3.", 1},      // the comma becomes the decimal point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto* e = Make<TqzInplaceCurrencyEdit>();
    BeepSink().Clear();
    Type(*e, c.typed);
    EXPECT_EQ(e->Text(), c.text);
    EXPECT_EQ(BeepSink().Beeps().size(), c.beeps);
    delete e;
  }
  // Decimals are counted up to the exponent.
  auto* e = Make<TqzInplaceCurrencyEdit>();
  e->SetText("1.E5");
  struct Insert {
    Integer at;
    char typed;
    const char* text;
  } inserts[] = {{2, '2', "1.2E5"}, {3, '3', "1.23E5"}, {4, '4', "1.23E5"}};
  for (const Insert& i : inserts) {
    e->SetSelRange(i.at, i.at);
    e->Perform(WM_CHAR, WPARAM(i.typed), 0);
    EXPECT_EQ(e->Text(), i.text);
  }
  delete e;
  e = Make<TqzInplaceCurrencyEdit>();
  e->SetUseThousandSeparator(true);
  Type(*e, "1,234.5");
  EXPECT_EQ(e->Text(), "1,234.5") << "the thousand separator may be typed";
  EXPECT_DOUBLE_EQ(e->GetValue(), 1234.5);
}

TEST_F(SpinTest, CurrencyValueCyclePaintingAndPaste) {
  auto* e = Make<TqzInplaceCurrencyEdit>();
  EXPECT_EQ(e->DisplayFormat(), ",0.00 €;-,0.00 €");
  EXPECT_TRUE(e->IsActiveLookDifferent());
  EXPECT_TRUE(e->NeedsOleCallback());
  e->SetEditMask("00;1;_");
  EXPECT_FALSE(e->HasMask()) << "no mask for amounts";

  e->SetEditValue(Variant(String("1234,5")));
  e->SetActive(true);
  std::unique_ptr<TqzEditViewData> d(e->CreateViewData(true));
  EXPECT_EQ(VarToStr(d->Value), "1.234,50 €") << "painted through the display format";
  e->SelectAll();
  Type(*e, "-12,345");
  EXPECT_EQ(e->Text(), "-12,34");
  e->ValidateEdit();
  Variant posted;
  e->GetEditValue(posted);
  EXPECT_EQ(VarToStr(posted), "-12,34");
  e->Undo();
  EXPECT_EQ(e->Text(), "1234,5");

  // Empty: the null string and Null when nullable, else 0.
  e->SetNullString("(kein Betrag)");
  e->SetEditValue(Variant(String()));
  d.reset(e->CreateViewData(true));
  EXPECT_EQ(VarToStr(d->Value), "0,00 €");
  e->SetModified(true);
  e->ValidateEdit();
  EXPECT_EQ(e->Text(), "0") << "validating a modified empty text puts 0 in";
  e->SetNullable(true);
  e->SetEditValue(Variant(String()));
  d.reset(e->CreateViewData(true));
  EXPECT_EQ(VarToStr(d->Value), "(kein Betrag)");
  e->GetEditValue(posted);
  EXPECT_TRUE(VarIsNull(posted));
  e->SetModified(true);
  e->ValidateEdit();
  EXPECT_EQ(e->Text(), "");

  // A paste that leaves no number is undone and everything selected.
  e->SetEditValue(Variant(String("7,5")));
  e->SetSelRange(3, 3);
  Clipboard()->SetAsText("abc");
  e->Perform(WM_PASTE);
  EXPECT_EQ(e->Text(), "7,5");
  EXPECT_EQ(e->GetSelLength(), 3);
  Clipboard()->SetAsText("1");
  e->Perform(WM_PASTE);
  EXPECT_EQ(e->Text(), "1");

  // Bounds clamp what validation puts back.
  e->SetRange(0, 100);
  e->SetText("250");
  e->SetModified(true);
  e->ValidateEdit();
  EXPECT_EQ(e->Text(), "100");
  double value = 0;
  EXPECT_FALSE(TextToCurrencyFloat("1e400", value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(TextToCurrencyFloat("1.234,5", value));
  EXPECT_DOUBLE_EQ(value, 1234.5);
}

// Inactive cells: the time with its spin strip, the amount in its display format.
TEST_F(SpinTest, TimeAndCurrencyCellsPaintedThroughTheClass) {
  auto paint = [](TqzInplaceEdit& e, TBitmap& img) {
    e.Font()->SetName("Arial");
    e.Font()->SetSize(10);
    std::unique_ptr<TqzEditViewData> d(e.CreateViewData(true));
    d->Focused = false;
    d->Bounds = TRect(0, 0, 120, 22);
    img.SetSize(120, 22);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(img.Canvas()->Handle(), TRect(0, 0, 120, 22), white);
    DeleteObject(white);
    e.ClassType()->Draw(img.Canvas()->Handle(), d->Bounds, nullptr, d.get());
  };
  auto inkColumns = [](TBitmap& img, int left, int right) {
    int n = 0;
    for (int x = left; x < right; ++x)
      for (int y = 4; y < 18; ++y)
        if ((ColorToRGB(img.Canvas()->Pixels(x, y)) & 0xFF) < 100) {
          ++n;
          break;
        }
    return n;
  };
  auto* time = Make<TqzInplaceTimeEdit>();
  time->SetEditValue(VarFromDateTime(EncodeTime(8, 15, 0, 0)));
  TBitmap a;
  paint(*time, a);
  EXPECT_GT(inkColumns(a, 3, 100), 25) << "eight characters of time";
  EXPECT_EQ(ColorToRGB(a.Canvas()->Pixels(110, 4)), GetSysColor(COLOR_BTNTEXT)) << "the up arrow's point";
  EXPECT_EQ(ColorToRGB(a.Canvas()->Pixels(110, 16)), GetSysColor(COLOR_BTNTEXT)) << "the down arrow's point";

  auto* amount = Make<TqzInplaceCurrencyEdit>();
  amount->SetEditValue(Variant(String("1234,5")));
  TBitmap b;
  paint(*amount, b);
  const int formatted = inkColumns(b, 3, 118);
  amount->SetDisplayFormat("");
  TBitmap c;
  paint(*amount, c);
  EXPECT_GT(formatted, inkColumns(c, 3, 118)) << "'1.234,50 €' is wider than '1234,5'";
}

// Load, type, validate, post and undo: umlauts and letters are refused, the
// typed text comes back normalised and clamped, Escape brings the load back.
TEST_F(SpinTest, SpinAndTimeValueCycles) {
  struct Case {
    bool time;
    TqzValueType type;
    Variant loaded;
    const char* typed;  // replaces everything, or (time) from the first hour digit
    const char* posted;
    const char* undone;
  } cases[] = {
      {false, vtInt, Variant(String("5")), "1ä2", "12", "5"},
      {false, vtInt, Variant(String("5")), "99", "50", "5"},  // clamped into 0..50
      {false, vtFloat, Variant(String("1,5")), "-0.25ü", "-0,25", "1,5"},
      {false, vtFloat, Variant(String("2")), "+", "-1", "2"},  // unreadable: the lower bound
      {true, vtInt, VarFromDateTime(EncodeTime(8, 15, 0, 0)), "1ö7", "17:15:00", "08:15:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TqzInplaceSpinEdit* e = c.time ? Make<TqzInplaceTimeEdit>() : Make<TqzInplaceSpinEdit>();
    if (!c.time) {
      e->SetValueType(c.type);
      e->SetRange(0 - (c.type == vtFloat ? 1 : 0), 50);
    }
    e->SetEditValue(c.loaded);
    e->SetActive(true);
    EXPECT_FALSE(e->GetModified());
    if (c.time) e->SetSelRange(0, 1);
    else e->SelectAll();
    Type(*e, c.typed);
    EXPECT_TRUE(e->GetModified());
    e->ValidateEdit();
    String posted;
    if (c.time) {
      Variant v;
      e->GetEditValue(v);
      posted = FormatDateTime("hh:nn:ss", VarToDateTime(v));
    } else {
      e->GetValueText(posted);
    }
    EXPECT_EQ(posted, c.posted);
    e->Undo();
    EXPECT_EQ(e->Text(), c.undone);
    delete e;
  }
}
