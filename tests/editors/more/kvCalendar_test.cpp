// The calendar on the fake clock and a locale the tests set: the grid's dates
// for each first day of the week, the keys (Page Down from 31 January, the
// edges of years 100 and 9999), the metrics and the button layout measured in
// the control's font, the buttons' values, the month list's scroll intervals
// and its limits, dragging over the grid and a release on a day of the next
// month, and today painted as selected while no date is.
#include <gtest/gtest.h>

#include "editors/kvEditConsts.h"
#include "editors/more/kvCalendar.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "platform/gui/Graphics.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/LocaleFixtures.h"

using kvCalendar::TDateButton;
using kvCalendar::TDateButtons;

namespace {

class TTestCalendar : public TkvCustomCalendar {
 public:
  using TkvCustomCalendar::TkvCustomCalendar;
  using TkvCustomCalendar::KeyDown;
  using TkvCustomCalendar::MouseDown;
  using TkvCustomCalendar::MouseMove;
  using TkvCustomCalendar::MouseUp;
  int Changes = 0;
  void Changed(TObject*) { ++Changes; }
  std::vector<TkvPopupCloseReason> Hides;
  void HidePopup(TObject* Sender, TkvPopupCloseReason AReason) override {
    TkvCustomCalendar::HidePopup(Sender, AReason);
    Hides.push_back(AReason);
  }
  void Press(Word AKey, TShiftState AShift = {}) {
    Word key = AKey;
    KeyDown(key, AShift);
  }
};

TFormatSettings WeekStartingOn(Byte AFirstDayOfWeek) {
  TFormatSettings fs = TFormatSettings::German();
  fs.FirstDayOfWeek = AFirstDayOfWeek;  // 1 Monday .. 7 Sunday
  return fs;
}

TDateTime D(Word y, Word m, Word d) { return EncodeDate(y, m, d); }

class CalendarTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    UseLocale(WeekStartingOn(1));
    // Wednesday, 17 March 2010, 09:30.
    Clock.SetNow(D(2010, 3, 17) + 9.5 / 24);
  }
  void TearDown() override {
    ContainerWindowTest::TearDown();
    fLocale.reset();
  }
  void UseLocale(const TFormatSettings& AFs) {
    fLocale.reset();
    fLocale = std::make_unique<FormatSettingsScope>(AFs);
  }
  TTestCalendar* Add() {
    auto* c = new TTestCalendar(Form);
    c->SetLeft(10);
    c->SetTop(10);
    c->SetParent(Form);
    c->SetOnDateTimeChanged(TNotifyEvent(c, &TTestCalendar::Changed));
    ShowForm();
    return c;
  }
  static TPoint CellCentre(TkvCustomCalendar* c, int col, int row) {
    const TRect r = c->GetCellRect(col, row);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

 private:
  std::unique_ptr<FormatSettingsScope> fLocale;
};

TEST_F(CalendarTest, StartsOnTodaysMonthWithTodaySelected) {
  auto* c = Add();
  EXPECT_EQ(c->FirstDate(), D(2010, 3, 1));
  EXPECT_EQ(c->SelectDate(), D(2010, 3, 17));
  EXPECT_EQ(c->Kind(), TkvCalendarKind::ckDate);
  EXPECT_TRUE(c->Flat());
  EXPECT_TRUE(c->ArrowsForYear());
  EXPECT_EQ(c->CalendarButtons(), (TDateButtons{TDateButton::btnClear, TDateButton::btnToday}));
  EXPECT_EQ(c->ArrowCount(), 4);
  EXPECT_TRUE(c->TodayButton()->Visible());
  EXPECT_TRUE(c->ClearButton()->Visible());
  EXPECT_FALSE(c->OKButton()->Visible());
  EXPECT_FALSE(c->TimeEdit()->Visible());
}

TEST_F(CalendarTest, TheGridStartsAWholeWeekEarlierWhenTheMonthBeginsTheWeek) {
  struct {
    Byte FirstDayOfWeek;
    TDateTime Month;
    TDateTime FirstCell;
  } cases[] = {
      {1, D(2010, 3, 1), D(2010, 2, 22)},  // 1 March 2010 is a Monday
      {1, D(2010, 3, 17), D(2010, 2, 22)},
      {1, D(2010, 4, 1), D(2010, 3, 29)},  // a Thursday
      {7, D(2010, 8, 1), D(2010, 7, 25)},  // a Sunday, weeks from Sunday
      {7, D(2010, 3, 1), D(2010, 2, 28)},
      {6, D(2010, 5, 1), D(2010, 4, 24)},  // a Saturday, weeks from Saturday
  };
  auto* c = Add();
  for (const auto& k : cases) {
    UseLocale(WeekStartingOn(k.FirstDayOfWeek));
    c->SetFirstDate(k.Month);
    SCOPED_TRACE(DateToStr(k.Month) + " from day " + IntToStr(k.FirstDayOfWeek));
    EXPECT_EQ(c->GetFirstGridDate(), k.FirstCell);
    EXPECT_EQ(c->GetLastGridDate(), k.FirstCell + 41);
    EXPECT_EQ(c->GetCellDate(2, 3), k.FirstCell + 23);
  }
}

TEST_F(CalendarTest, TheFirstMonthOfYear100HasNoWeekBeforeIt) {
  auto* c = Add();
  c->SetFirstDate(D(100, 1, 15));
  EXPECT_EQ(c->FirstDate(), D(100, 1, 1));
  // Whatever weekday it is, the grid never starts a whole week before it.
  EXPECT_GT(c->GetFirstGridDate(), D(100, 1, 1) - 7);
  EXPECT_LE(c->GetFirstGridDate(), D(100, 1, 1));
  EXPECT_FALSE(kvIsValidCalendarDate(D(100, 1, 1) - 1));
  EXPECT_TRUE(kvIsValidCalendarDate(NullDate));
  EXPECT_TRUE(kvIsValidCalendarDate(D(9999, 12, 31) + 0.99));
  EXPECT_FALSE(kvIsValidCalendarDate(D(9999, 12, 31) + 1));
}

TEST_F(CalendarTest, KeysMoveTheSelection) {
  auto* c = Add();
  const TShiftState none, ctrl{ssCtrl}, alt{ssAlt};
  struct {
    TDateTime From;
    Word Key;
    TShiftState Shift;
    TDateTime To;
  } cases[] = {
      {D(2010, 1, 31), VK_NEXT, none, D(2010, 2, 28)},
      {D(2012, 1, 31), VK_NEXT, none, D(2012, 2, 29)},
      {D(2010, 3, 31), VK_PRIOR, none, D(2010, 2, 28)},
      {D(2010, 1, 15), VK_PRIOR, none, D(2009, 12, 15)},
      {D(2010, 3, 17), VK_LEFT, none, D(2010, 3, 16)},
      {D(2010, 3, 31), VK_RIGHT, none, D(2010, 4, 1)},
      {D(2010, 3, 17), VK_UP, none, D(2010, 3, 10)},
      {D(2010, 3, 17), VK_DOWN, none, D(2010, 3, 24)},
      {D(2010, 3, 17), VK_DOWN, alt, D(2010, 3, 17)},
      {D(2010, 3, 17), VK_HOME, none, D(2010, 3, 15)},  // the Monday
      {D(2010, 3, 17), VK_END, none, D(2010, 3, 21)},   // the Sunday
      {D(2010, 3, 17), VK_HOME, ctrl, D(2010, 3, 1)},
      {D(2010, 2, 17), VK_END, ctrl, D(2010, 2, 28)},
      // The edges of years 100 and 9999 hold.
      {D(100, 1, 1), VK_LEFT, none, D(100, 1, 1)},
      {D(100, 1, 20), VK_PRIOR, none, D(100, 1, 20)},
      {D(9999, 12, 31), VK_RIGHT, none, D(9999, 12, 31)},
      {D(9999, 12, 5), VK_NEXT, none, D(9999, 12, 5)},
  };
  for (const auto& k : cases) {
    c->SetSelectDate(k.From);
    c->Press(k.Key, k.Shift);
    EXPECT_EQ(c->SelectDate(), k.To) << DateToStr(k.From) << " key " << k.Key;
    EXPECT_EQ(c->FirstDate(), GetStartOfMonth(k.To)) << DateToStr(k.From) << " key " << k.Key;
  }
}

TEST_F(CalendarTest, MonthStepsStayInsideYears100To9999) {
  auto* c = Add();
  c->SetFirstDate(D(2010, 3, 1));
  const struct {
    int Kind;
    TDateTime To;
  } steps[] = {{0, D(2010, 2, 1)}, {1, D(2010, 3, 1)}, {2, D(2009, 3, 1)}, {3, D(2010, 3, 1)}};
  for (const auto& s : steps) {
    c->StepMonth(s.Kind);
    EXPECT_EQ(c->FirstDate(), s.To) << s.Kind;
  }
  c->SetFirstDate(D(100, 1, 1));
  c->StepMonth(0);
  c->StepMonth(2);
  EXPECT_EQ(c->FirstDate(), D(100, 1, 1));
  c->SetFirstDate(D(9999, 12, 1));
  c->StepMonth(1);
  c->StepMonth(3);
  EXPECT_EQ(c->FirstDate(), D(9999, 12, 1));
  c->SetFirstDate(D(9999, 5, 1));
  c->StepMonth(3);
  EXPECT_EQ(c->FirstDate(), D(9999, 5, 1));
}

TEST_F(CalendarTest, MetricsAndSizeComeFromTheFont) {
  auto* c = Add();
  TBitmap b(10, 10);
  TkvCanvas canvas(b.Canvas());
  canvas.SetFont(c->Font());
  const TSize zero = canvas.GetTextExtent("0");
  const int size = c->Font()->Size();
  EXPECT_EQ(c->ColWidth(), 3 * zero.cx);
  EXPECT_EQ(c->SideWidth(), 2 * zero.cx);
  EXPECT_EQ(c->RowHeight(), zero.cy + 2);
  EXPECT_EQ(c->HeaderHeight(), zero.cy + 5);
  EXPECT_EQ(c->DaysOfWeekHeight(), zero.cy + 3);
  EXPECT_EQ(c->ButtonHeight(), MulDiv(canvas.TextHeight("Wg"), 20, 13) + 1);
  EXPECT_EQ(c->ButtonWidth(), std::max(canvas.TextWidth("Today"), canvas.TextWidth("Clear")) + c->ColWidth());
  EXPECT_EQ(c->ButtonsRegionHeight(), MulDiv(size, 3, 4) + c->ButtonHeight() + size / 2);
  EXPECT_EQ(c->Width(), 2 * c->SideWidth() + 7 * c->ColWidth());
  EXPECT_EQ(c->Height(), c->DaysOfWeekHeight() + 6 * c->RowHeight() + c->HeaderHeight() + 1 +
                             c->ButtonsRegionHeight() + 1);
  // The user cannot size it otherwise.
  c->SetBounds(c->Left(), c->Top(), 500, 30);
  EXPECT_EQ(c->Width(), 2 * c->SideWidth() + 7 * c->ColWidth());

  // Week numbers widen it by their text at two thirds of the size, plus 5.
  TFont small;
  small.Assign(c->Font());
  small.SetSize(MulDiv(size, 2, 3));
  canvas.SetFont(&small);
  const int width = c->Width();
  c->SetWeekNumbers(true);
  EXPECT_EQ(c->Width(), width + canvas.TextWidth("99") + 5);
  // Without buttons the band goes.
  const int height = c->Height();
  c->SetCalendarButtons({});
  EXPECT_EQ(c->Height(), height - c->ButtonsRegionHeight());
}

TEST_F(CalendarTest, TodayAndClearStandWithEqualGapsOrALoneOneCentred) {
  auto* c = Add();
  const int w = c->Width(), bw = c->ButtonWidth();
  const TRect today = c->TodayButton()->BoundsRect(), clear = c->ClearButton()->BoundsRect();
  EXPECT_EQ(today.Left, (w - 2 * bw) / 3);
  EXPECT_EQ(clear.Left, w - bw - (w - 2 * bw) / 3);
  EXPECT_EQ(today.Width(), bw + 1);
  EXPECT_EQ(today.Top, c->ClientHeight() + c->ButtonsOffset() - c->ButtonsRegionHeight());
  EXPECT_EQ(today.Height(), c->ButtonHeight());
  c->SetCalendarButtons({TDateButton::btnToday});
  EXPECT_FALSE(c->ClearButton()->Visible());
  EXPECT_EQ(c->TodayButton()->Left(), (c->Width() - c->ButtonWidth()) / 2);
}

TEST_F(CalendarTest, TheButtonsGiveTheirValuesAndClose) {
  auto* c = Add();
  c->Clock()->SetTime(14.5 / 24);
  c->SetSelectDate(D(2010, 3, 5));
  c->ClearButton()->Click();
  EXPECT_EQ(c->SelectDate(), NullDate);
  EXPECT_EQ(c->Changes, 1);
  ASSERT_EQ(c->Hides.size(), 1u);
  EXPECT_EQ(c->Hides[0], pcrEnter);
  EXPECT_EQ(c->Clock()->Time(), 0.0);

  c->Clock()->SetTime(14.5 / 24);
  c->TodayButton()->Click();
  EXPECT_DOUBLE_EQ(c->SelectDate(), D(2010, 3, 17) + 14.5 / 24);
  EXPECT_NEAR(c->Clock()->Time(), 14.5 / 24, 1e-9);

  c->NowButton()->Click();
  EXPECT_DOUBLE_EQ(c->SelectDate(), D(2010, 3, 17) + 9.5 / 24);
  EXPECT_NEAR(c->Clock()->Time(), 9.5 / 24, 1e-9);

  c->SetSelectDate(D(1850, 6, 1));
  c->Clock()->SetTime(6.0 / 24);
  c->OKButton()->Click();
  // Before 1900 the time goes away from zero, as the date's sign says.
  EXPECT_DOUBLE_EQ(c->SelectDate(), D(1850, 6, 1) - 6.0 / 24);
  EXPECT_EQ(c->Changes, 4);
  EXPECT_EQ(c->Hides.size(), 4u);
}

TEST_F(CalendarTest, AnArrowStepsAtOnceAndAgainEvery200Milliseconds) {
  auto* c = Add();
  const TRect next = c->ArrowRect(1);
  const TPoint p((next.Left + next.Right) / 2, (next.Top + next.Bottom) / 2);
  MoveTo(ScreenOf(c, p.X, p.Y));
  c->MouseDown(mbLeft, {ssLeft}, p.X, p.Y);
  EXPECT_EQ(c->FirstDate(), D(2010, 4, 1));
  EXPECT_TRUE(c->ArrowTimer()->Enabled());
  Clock.Advance(199);
  Pump();
  EXPECT_EQ(c->FirstDate(), D(2010, 4, 1));
  Clock.Advance(1);
  Pump();
  EXPECT_EQ(c->FirstDate(), D(2010, 5, 1));
  c->MouseUp(mbLeft, {}, p.X, p.Y);
  EXPECT_FALSE(c->ArrowTimer()->Enabled());
  EXPECT_TRUE(c->Hides.empty());
}

TEST_F(CalendarTest, DraggingMovesTheSelectionAndAReleaseOnANextMonthDayAccepts) {
  auto* c = Add();
  // Row 5 holds the first days of April.
  const TPoint a = CellCentre(c, 1, 2), b = CellCentre(c, 3, 2), grey = CellCentre(c, 3, 5);
  c->MouseDown(mbLeft, {ssLeft}, a.X, a.Y);
  EXPECT_EQ(c->SelectDate(), c->GetCellDate(1, 2));
  c->MouseMove({ssLeft}, b.X, b.Y);
  EXPECT_EQ(c->SelectDate(), c->GetCellDate(3, 2));
  c->MouseMove({ssLeft}, grey.X, grey.Y);
  EXPECT_EQ(c->SelectDate(), D(2010, 4, 1));
  EXPECT_EQ(c->FirstDate(), D(2010, 3, 1));
  c->MouseUp(mbLeft, {}, grey.X, grey.Y);
  EXPECT_EQ(c->Changes, 1);
  ASSERT_EQ(c->Hides.size(), 1u);
  EXPECT_EQ(c->Hides[0], pcrEnter);
  EXPECT_EQ(c->SelectDate(), D(2010, 4, 1));
}

TEST_F(CalendarTest, TheWheelStepsMonthsOverTheMonthAndYearsOverTheYear) {
  auto* c = Add();
  const TRect month = c->MonthRect(), year = c->YearRect();
  const TPoint overMonth = ScreenOf(c, (month.Left + month.Right) / 2, (month.Top + month.Bottom) / 2);
  const TPoint overYear = ScreenOf(c, (year.Left + year.Right) / 2, (year.Top + year.Bottom) / 2);
  const TPoint overDays = ScreenOf(c, CellCentre(c, 2, 2).X, CellCentre(c, 2, 2).Y);
  EXPECT_TRUE(c->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(overMonth.X, overMonth.Y)));
  EXPECT_EQ(c->FirstDate(), D(2010, 2, 1));
  c->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(-120)), MAKELPARAM(overYear.X, overYear.Y));
  EXPECT_EQ(c->FirstDate(), D(2011, 2, 1));
  c->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(overDays.X, overDays.Y));
  EXPECT_EQ(c->FirstDate(), D(2011, 2, 1));
}

TEST_F(CalendarTest, TheMonthListScrollsFasterTheFartherTheMouseIsBeyondIt) {
  auto* c = Add();
  TMonthListBox* list = c->MonthListBox();
  list->ShowPopup(nullptr);
  Pump();
  ASSERT_TRUE(list->Visible());
  EXPECT_TRUE(list->ShowYears());
  EXPECT_EQ(list->ItemCount(), 7);
  EXPECT_EQ(list->ItemHeight(), c->HeaderHeight() - 2);
  EXPECT_EQ(list->Width(), 6 * c->ColWidth() + 2);
  EXPECT_EQ(list->Height(), 7 * list->ItemHeight() + 2);
  EXPECT_EQ(list->ItemText(0), "Dezember 2009");
  EXPECT_EQ(list->ItemText(3), "März 2010");
  const int h = list->ItemHeight(), bottom = list->ClientHeight();
  struct {
    int Y;
    bool Running;
    Cardinal Interval;
    int Direction;
  } moves[] = {
      {bottom + 4 * h, true, 50, 1},  {bottom + 2 * h, true, 100, 1}, {bottom + h, true, 250, 1},
      {bottom, true, 500, 1},         {-1, true, 500, -1},            {-3 * h - 1, true, 50, -1},
      {bottom / 2, false, 0, 0},
  };
  for (const auto& m : moves) {
    list->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, static_cast<Word>(static_cast<short>(m.Y))));
    EXPECT_EQ(list->ScrollTimer()->Enabled(), m.Running) << m.Y;
    if (!m.Running) continue;
    EXPECT_EQ(list->ScrollTimer()->Interval(), m.Interval) << m.Y;
    EXPECT_EQ(list->ScrollDirection(), m.Direction) << m.Y;
    EXPECT_EQ(list->ItemIndex(), -1);
  }
  // Over an item: it is highlighted; below the list the first item moves on.
  EXPECT_EQ(list->ItemIndex(), (bottom / 2 - 1) / h);
  list->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, bottom + 4 * h));
  Clock.Advance(50);
  Pump();
  EXPECT_EQ(list->TopMonthDelta(), -2);
  // A release closes it and shows the highlighted month.
  list->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, 1));
  EXPECT_EQ(list->ItemIndex(), 0);
  list->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 1));
  Pump();
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(c->FirstDate(), D(2010, 1, 1));
}

TEST_F(CalendarTest, TheMonthListStopsAtYears100And9999) {
  auto* c = Add();
  TMonthListBox* list = c->MonthListBox();
  c->SetFirstDate(D(100, 2, 1));
  list->ShowPopup(nullptr);
  Pump();
  // The items before January 100 are empty and never highlighted.
  EXPECT_EQ(list->ItemText(0), "");
  EXPECT_EQ(list->ItemText(2), "Januar 100");
  list->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, 1));
  EXPECT_EQ(list->ItemIndex(), -1);
  list->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, static_cast<Word>(-100)));
  for (int i = 0; i < 5; ++i) {
    Clock.Advance(50);
    Pump();
  }
  EXPECT_EQ(list->TopMonthDelta(), -3);
  list->ClosePopup();
  c->SetFirstDate(D(9999, 11, 1));
  list->ShowPopup(nullptr);
  Pump();
  list->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, list->ClientHeight() + 100));
  for (int i = 0; i < 5; ++i) {
    Clock.Advance(50);
    Pump();
  }
  // The items run from August 9999 past December 9999: nothing scrolls on.
  EXPECT_EQ(list->TopMonthDelta(), -3);
  EXPECT_EQ(list->ItemText(4), "Dezember 9999");
  EXPECT_EQ(list->ItemText(5), "");
  list->ClosePopup();
}

TEST_F(CalendarTest, TwelveMonthsOfTheShownYearWithoutYearsInTheList) {
  auto* c = Add();
  c->SetYearsInMonthList(false);
  TMonthListBox* list = c->MonthListBox();
  list->ShowPopup(nullptr);
  Pump();
  EXPECT_FALSE(list->ShowYears());
  EXPECT_EQ(list->ItemCount(), 12);
  EXPECT_EQ(list->ItemText(0), "Januar");
  const int y = 1 + 7 * list->ItemHeight() + 2;  // August
  list->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, y));
  list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, y));
  list->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, y));
  Pump();
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(c->FirstDate(), D(2010, 8, 1));
}

TEST_F(CalendarTest, TodayIsPaintedSelectedWhileNoDateIs) {
  auto* c = Add();
  c->SetSelectDate(NullDate);
  TBitmap shot(c->Width(), c->Height());
  c->PaintTo(shot.Canvas()->Handle(), 0, 0);
  // 17 March 2010: row 3 (the grid starts on 22 February), column 2.
  const TRect today = c->GetCellRect(2, 3);
  ASSERT_EQ(c->GetCellDate(2, 3), D(2010, 3, 17));
  TkvLookAndFeelPainterClass painter = c->TodayButton()->LookAndFeel()->Painter();
  EXPECT_EQ(ColorToRGB(shot.Canvas()->Pixels(today.Left, today.Top)), ColorToRGB(128));  // the maroon frame
  EXPECT_EQ(ColorToRGB(shot.Canvas()->Pixels(today.Left + 1, today.Top + 1)), ColorToRGB(painter->DefaultColor27()));
  // Another day keeps the calendar's colour.
  const TRect other = c->GetCellRect(4, 3);
  EXPECT_EQ(ColorToRGB(shot.Canvas()->Pixels(other.Left + 1, other.Top + 1)), ColorToRGB(c->Color()));
  // A selected date takes the selection from today.
  c->SetSelectDate(D(2010, 3, 19));
  c->PaintTo(shot.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(ColorToRGB(shot.Canvas()->Pixels(today.Left + 1, today.Top + 1)), ColorToRGB(c->Color()));
  EXPECT_EQ(ColorToRGB(shot.Canvas()->Pixels(other.Left + 1, other.Top + 1)), ColorToRGB(painter->DefaultColor27()));
}

TEST_F(CalendarTest, DateAndTimeAddTheClockTheTimeEditAndOK) {
  auto* c = Add();
  const int dateWidth = c->Width();
  c->SetKind(TkvCalendarKind::ckDateTime);
  c->SetCalendarButtons({TDateButton::btnClear, TDateButton::btnNow});
  EXPECT_TRUE(c->OKButton()->Visible());
  EXPECT_TRUE(c->NowButton()->Visible());
  EXPECT_FALSE(c->TodayButton()->Visible());
  EXPECT_TRUE(c->Clock()->Visible());
  EXPECT_TRUE(c->TimeEdit()->Visible());
  EXPECT_TRUE(c->ControlStyle().Contains(csDoubleClicks));
  EXPECT_GT(c->Width(), dateWidth + c->ColWidth());
  EXPECT_EQ(c->Clock()->Width(), c->Clock()->Height());
  EXPECT_EQ(c->ClockSize(), c->Clock()->Width());
  // OK stands last; the others from d onward with gaps of d + 1, or a lone
  // other one ending d + 1 pixels before OK.
  const int d = MulDiv(c->Font()->Size(), 5, 4), bw = c->ButtonWidth();
  EXPECT_EQ(c->OKButton()->Left(), c->Width() - d - bw - 1);
  EXPECT_EQ(c->NowButton()->Left(), d);
  EXPECT_EQ(c->ClearButton()->Left(), d + bw + d + 1);
  c->SetCalendarButtons({TDateButton::btnClear});
  EXPECT_EQ(c->ClearButton()->Left() + c->ButtonWidth() + d + 1, c->OKButton()->Left());
  EXPECT_LT(c->DateTimeHeaderRect().Bottom, c->MonthRect().Top);
  c->SetSelectDate(D(2010, 3, 5));
  c->TimeEdit()->SetTime(8.25 / 24);
  EXPECT_EQ(c->DateTimeHeaderText(), DateTimeToStr(D(2010, 3, 5) + 8.25 / 24));
  c->SetKind(TkvCalendarKind::ckDate);
  EXPECT_FALSE(c->ControlStyle().Contains(csDoubleClicks));
  EXPECT_EQ(c->Width(), dateWidth);
}

}  // namespace
