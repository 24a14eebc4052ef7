// The time editor: the typing rule as a table (24 and 12 hours, the AM/PM
// item), the items at positions, the 12-hour masks after the locale's PM
// text, the texts of values (an unreadable one shows no time, another kind
// raises), typing and spinning in a focused editor (steps per item, the
// AM/PM item into the other half of the day), the date part kept, clearing,
// the filter helper and the registration.
#include <gtest/gtest.h>

#include <cctype>

#include "editors/kvEditConsts.h"
#include "editors/more/kvTimeEdit.h"
#include "platform/rtl/Classes.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/LocaleFixtures.h"
#include "tests/editors/PixelSupport.h"

namespace {

TEST(TimeItemKey, TheTypingRuleKeepsEachItemInRange) {
  using K = TkvTimeEditItemKind;
  struct {
    const char* Text;
    K Kind;
    Integer Start;
    bool Use24;
    Integer Position;
    char Key;
    bool Typed;         // the key goes on to be typed at the position
    char KeyAfter;      // what is typed (0: refused)
    const char* After;  // the text the rule leaves
    Integer Caret;      // where it leaves the caret (0-based; -1: unchanged)
  } cases[] = {
      {"00:00:00", K::tikHour, 1, true, 1, '7', false, 0, "07:00:00", 2},    // beyond "2": the second digit
      {"09:00:00", K::tikHour, 1, true, 1, '2', false, 0, "20:00:00", 1},    // "29" is out: "20"
      {"09:00:00", K::tikHour, 1, true, 1, '1', true, '1', "09:00:00", -1},  // "19" fits
      {"15:00:00", K::tikHour, 1, true, 1, '0', true, '0', "15:00:00", -1},  // "05" fits
      {"20:00:00", K::tikHour, 1, true, 2, '5', true, '5', "00:00:00", 1},   // "25" is out: "05"
      {"20:00:00", K::tikHour, 1, true, 2, '3', true, '3', "20:00:00", -1},
      {"00:00:00", K::tikMinute, 4, true, 4, '7', false, 0, "00:07:00", 5},
      {"00:40:00", K::tikMinute, 4, true, 5, '0', true, '0', "00:40:00", -1},
      {"10:00:00 AM", K::tikHour, 1, false, 1, '0', false, 0, "01:00:00 AM", 1},  // "00" is out: "0" + "1"
      {"01:00:00 AM", K::tikHour, 1, false, 1, '2', false, 0, "02:00:00 AM", 2},  // beyond "1"
      {"01:00:00 AM", K::tikHour, 1, false, 1, '1', true, '1', "01:00:00 AM", -1},
      {"12:00:00 AM", K::tikHour, 1, false, 2, '0', true, '0', "12:00:00 AM", -1},  // "10" fits
      {"10:00:00 AM", K::tikHour, 1, false, 2, '0', true, '0', "10:00:00 AM", -1},
      {"13:00:00 AM", K::tikHour, 1, false, 2, '3', true, '3', "03:00:00 AM", 1},
      {"03:00:00 AM", K::tikHour, 1, false, 2, '0', true, 0, "03:00:00 AM", -1},  // "00" refused
      {"10:00:00 AM", K::tikAmPm, 10, false, 10, 'p', false, 0, "10:00:00 PM", 11},
      {"10:00:00 PM", K::tikAmPm, 10, false, 10, 'a', false, 0, "10:00:00 AM", 11},
      {"10:00:00 AM", K::tikAmPm, 10, false, 10, 'x', true, 0, "10:00:00 AM", -1},
      {"10:00:00 PM", K::tikAmPm, 10, false, 11, 'm', true, 'M', "10:00:00 PM", -1},
      {"10:00:00 PM", K::tikAmPm, 10, false, 11, 'x', true, 0, "10:00:00 PM", -1},
  };
  for (const auto& c : cases) {
    TkvTimeEditItem item;
    item.Kind = c.Kind;
    item.Start = c.Start;
    item.AmPmStyle = 1;
    item.Use24HourFormat = c.Use24;
    std::u32string text = Utf8ToUtf32(c.Text);
    Integer caret = -1;
    WideChar key = static_cast<unsigned char>(c.Key);
    const bool typed = kvCheckTimeItemKey(text, caret, key, c.Position, item);
    const String what = String(c.Text) + " '" + c.Key + "' at " + IntToStr(c.Position);
    EXPECT_EQ(typed, c.Typed) << what;
    if (typed) {
      EXPECT_EQ(key, static_cast<WideChar>(static_cast<unsigned char>(c.KeyAfter))) << what;
    }
    EXPECT_EQ(Utf32ToUtf8(text), c.After) << what;
    if (c.Caret >= 0) {
      EXPECT_EQ(caret, c.Caret) << what;
    }
  }
}

class TTestTimeEdit : public TkvTimeEdit {
 public:
  using TkvTimeEdit::TkvTimeEdit;
};

TFormatSettings WithAmPm(const char* AAm, const char* APm) {
  TFormatSettings fs = TFormatSettings::German();
  fs.TimeAMString = AAm;
  fs.TimePMString = APm;
  return fs;
}

class TimeEditTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    UseLocale(WithAmPm("AM", "PM"));
  }
  void TearDown() override {
    ContainerWindowTest::TearDown();
    fLocale.reset();
    RebuildTimeEditMasks();
  }
  void UseLocale(const TFormatSettings& AFs) {
    fLocale.reset();
    fLocale = std::make_unique<FormatSettingsScope>(AFs);
    RebuildTimeEditMasks();
  }
  TTestTimeEdit* Add(int y = 10) {
    auto* e = new TTestTimeEdit(Form);
    e->SetBounds(10, y, 150, 21);
    e->SetParent(Form);
    return e;
  }
  TTestTimeEdit* AddFocused() {
    auto* e = Add();
    Add(50);
    ShowForm();
    e->SetFocus();
    Pump();
    return e;
  }
  static void Type(const char* AText) {
    for (const char* c = AText; *c; ++c) Key(static_cast<Word>(std::toupper(static_cast<unsigned char>(*c))), String(1, *c));
  }

 private:
  std::unique_ptr<FormatSettingsScope> fLocale;
};

TEST_F(TimeEditTest, ItemsAtPositionsAndTheMasks) {
  TkvTimeEditProperties p(nullptr);
  EXPECT_EQ(p.EditMask(), "00:00:00;1;0");
  using K = TkvTimeEditItemKind;
  const K expected24[] = {K::tikHour, K::tikHour, K::tikMinute, K::tikMinute, K::tikMinute,
                          K::tikSecond, K::tikSecond, K::tikSecond, K::tikSecond};
  for (Integer pos = 1; pos <= 9; ++pos) EXPECT_EQ(p.GetTimeItemKindAt(pos), expected24[pos - 1]) << pos;
  p.SetUse24HourFormat(false);
  EXPECT_EQ(p.EditMask(), "00:00:00 cc;1;0");
  EXPECT_EQ(p.GetTimeItemKindAt(9), K::tikAmPm);
  EXPECT_EQ(p.GetTimeItemKindAt(10), K::tikAmPm);
  p.SetTimeFormat(TkvTimeEditTimeFormat::tfHourMin);
  EXPECT_EQ(p.EditMask(), "00:00 cc;1;0");
  EXPECT_EQ(p.GetTimeItemStart(K::tikAmPm), 7);
  // A longer PM text gives the AM/PM part as many places.
  UseLocale(WithAmPm("vm", "nachm"));
  TkvTimeEditProperties q(nullptr);
  q.SetUse24HourFormat(false);
  EXPECT_EQ(q.EditMask(), "00:00:00 ccccc;1;0");
}

TEST_F(TimeEditTest, TextsOfValues) {
  TkvTimeEditProperties p(nullptr);
  struct {
    Variant Value;
    bool Focused;
    const char* Text;
  } cases[] = {
      {Variant::Null(), true, "00:00:00"},
      {Variant::Null(), false, ""},
      {VarFromDateTime(0.5), false, "12:00:00"},
      {Variant(0.75), true, "18:00:00"},
      {Variant("13:30"), true, "13:30:00"},
      {Variant("kaputt"), true, "00:00:00"},  // unreadable: no time, not the clock's
      {Variant("kaputt"), false, ""},
  };
  for (const auto& c : cases) {
    Variant display;
    p.EditValueToDisplayValue(c.Value, display, c.Focused);
    EXPECT_EQ(VarToStr(display), c.Text) << VarToStr(c.Value) << " focused " << c.Focused;
  }
  Variant display;
  try {
    p.EditValueToDisplayValue(VarFromBytes(std::string_view("ab")), display, false);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(String(e.Message()), "Could not convert to time");
  }
  // Unfocused with ShowDate, a value with a date shows date and time.
  p.SetShowDate(true);
  p.EditValueToDisplayValue(VarFromDateTime(EncodeDate(2026, 3, 3) + 0.5), display, false);
  EXPECT_EQ(VarToStr(display), DateTimeToStr(EncodeDate(2026, 3, 3) + 0.5));
  p.EditValueToDisplayValue(VarFromDateTime(0.5), display, false);
  EXPECT_EQ(VarToStr(display), "12:00:00");
}

TEST_F(TimeEditTest, AValueTheConversionRefusesPaintsEmpty) {
  TkvTimeEditProperties p(nullptr);
  TkvEditStyle style(nullptr, true, nullptr, cssNormal);
  auto bitmap = Surface(150, 21);
  TkvCanvas canvas(bitmap->Canvas());
  std::unique_ptr<TkvCustomEditViewData> data(p.CreateViewData(&style, false));
  TkvSpinEditViewInfo viewInfo;
  data->EditValueToDrawValue(&canvas, VarFromDateTime(0.5), &viewInfo);
  EXPECT_EQ(viewInfo.DisplayText, "12:00:00");
  const Variant bytes = VarFromBytes(std::string_view("ab"));
  EXPECT_NO_THROW(data->EditValueToDrawValue(&canvas, bytes, &viewInfo));
  EXPECT_EQ(viewInfo.DisplayText, "");
  Variant display;
  EXPECT_THROW(p.EditValueToDisplayValue(bytes, display, false), EConvertError);
}

TEST_F(TimeEditTest, TypingCorrectsTheItem) {
  auto* e = AddFocused();
  EXPECT_EQ(e->Text(), "00:00:00");
  e->SetSelStart(0);
  Type("7");
  EXPECT_EQ(e->Text(), "07:00:00");
  EXPECT_EQ(e->GetSelStart(), 2);  // behind the hour; the next digit passes the literal
  Type("75");
  EXPECT_EQ(e->Text(), "07:07:50");
}

TEST_F(TimeEditTest, StepsFollowTheCaretItem) {
  auto* e = AddFocused();
  e->SetTime(EncodeTime(10, 20, 30, 0));
  Pump();
  struct {
    Integer Caret, Button;
    Double Step;
  } cases[] = {{0, kvSpinUp, 3600},       {1, kvSpinFastUp, 3600}, {3, kvSpinUp, 60}, {4, kvSpinFastUp, 600},
               {6, kvSpinFastDown, -10}, {7, kvSpinDown, -1}};
  for (const auto& c : cases) {
    e->SetSelStart(c.Caret);
    EXPECT_EQ(e->GetIncrement(c.Button).AsDouble(), c.Step) << c.Caret;
  }
  e->SetSelStart(3);
  Key(VK_UP);
  EXPECT_EQ(e->Text(), "10:21:30");
  EXPECT_EQ(e->GetSelStart(), 4);  // the minute's second digit selected
  EXPECT_EQ(e->GetValue().AsDouble(), 10 * 3600 + 21 * 60 + 30);
  // Without Circular no step leaves the day.
  e->SetTime(EncodeTime(23, 59, 0, 0));
  Pump();
  e->SetSelStart(0);
  Key(VK_UP);
  EXPECT_EQ(e->Text(), "23:59:00");
  e->Properties()->SetCircular(true);
  Key(VK_UP);
  EXPECT_EQ(e->Text(), "00:59:00");
}

TEST_F(TimeEditTest, TheAmPmItemSpinsIntoTheOtherHalfOfTheDay) {
  auto* e = AddFocused();
  e->Properties()->SetUse24HourFormat(false);
  e->SetTime(EncodeTime(23, 0, 0, 0));
  Pump();
  EXPECT_EQ(e->Text(), "11:00:00 PM");
  e->SetSelStart(9);
  Key(VK_UP);
  EXPECT_EQ(e->Text(), "11:00:00 AM");
  EXPECT_EQ(e->GetValue().AsDouble(), 11 * 3600);
  e->SetTime(EncodeTime(1, 0, 0, 0));
  Pump();
  e->SetSelStart(9);
  Key(VK_DOWN);
  EXPECT_EQ(e->Text(), "01:00:00 PM");
  EXPECT_EQ(e->GetValue().AsDouble(), 13 * 3600);
}

TEST_F(TimeEditTest, ALongerPmTextReadsAndShows) {
  UseLocale(WithAmPm("vm", "nachm"));
  auto* e = AddFocused();
  e->Properties()->SetUse24HourFormat(false);
  e->SetTime(EncodeTime(13, 5, 0, 0));
  Pump();
  EXPECT_EQ(e->Text(), "01:05:00 nachm");
  EXPECT_EQ(e->GetValue().AsDouble(), 13 * 3600 + 5 * 60);
  EXPECT_NEAR(e->Time(), EncodeTime(13, 5, 0, 0), 1e-9);
}

TEST_F(TimeEditTest, TheDatePartSurvivesEditingTheTime) {
  auto* e = AddFocused();
  const TDateTime day = EncodeDate(2026, 3, 3);
  e->SetEditValue(VarFromDateTime(day + EncodeTime(10, 15, 0, 0)));
  Pump();
  EXPECT_EQ(e->DatePart(), day);
  e->SetSelStart(0);
  Type("1120");
  ASSERT_EQ(e->Text(), "11:20:00");
  EXPECT_TRUE(e->ValidateEdit(true));
  EXPECT_NEAR(VarToDateTime(e->EditValue()), day + EncodeTime(11, 20, 0, 0), 1e-9);
  // Clearing keeps the date and goes to midnight, also when a caller holds
  // the editor as any editor (a grid's or a form's clear).
  static_cast<TkvCustomEdit*>(e)->Clear();
  ASSERT_FALSE(VarIsNull(e->EditValue()));
  EXPECT_NEAR(VarToDateTime(e->EditValue()), day, 1e-9);
}

TEST_F(TimeEditTest, FilterHelperAndRegistration) {
  EXPECT_EQ(FilterEditsController()->GetHelperClass(TkvTimeEditProperties::StaticClass()),
            TkvFilterTimeEditHelper::StaticClass());
  EXPECT_EQ(TkvFilterTimeEditHelper::StaticClass()->GetEditorClass(), TkvTimeEdit::StaticClass());
  auto* e = Add();
  e->SetEditValue(VarFromDateTime(EncodeTime(9, 0, 0, 0)));
  TkvTimeEditProperties source(nullptr);
  TkvFilterTimeEditHelper::StaticClass()->PrepareEdit(e, &source);
  EXPECT_EQ(e->Time(), 0);
  EXPECT_GE(EditPropertiesRegistry()->IndexOf(TkvTimeEditProperties::StaticClass()), 0);
}

}  // namespace
