// The calendar and the date editor on the fake clock, in a locale the tests
// set. The calendar: the grid's dates for each first day of the week, the keys
// (Page Down from 31 January, the edges of years 100 and 9999), the metrics
// and the button layout measured in the control's font, the buttons' values,
// the month list's scroll intervals and its limits, dragging over the grid and
// a release on a day of the next month, today painted as selected while no
// date is, the headers drawn as the theme's under the visual style, and the
// header, band and grid line of dates with a time. The date editor: the
// defaults that follow Kind, the saved time of day (retyping a date, dates
// before 1900, clearing), the bounds, DateOnError with and without a
// validation handler, the texts of values (a refused one paints empty, the
// conversion raises), the calendar dropped down and its choice posted (an
// unchanged choice marks nothing, no date stays no date, Tab posts only when
// asked to, a drag out of the calendar puts the editor's day back), the
// popup's keys, the properties through the form stream (a bound given as 0
// included), the filter helper and the registration.
#include <gtest/gtest.h>

#include "editors/kvEditConsts.h"
#include "editors/kvFormats.h"
#include "editors/more/kvCalendar.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "foundation/qzThemeConsts.h"
#include "platform/gui/Graphics.h"
#include "tests/editors/DropDownFixtures.h"
#include "tests/editors/LocaleFixtures.h"

using kvCalendar::TDateButton;
using kvCalendar::TDateButtons;
using kvCalendar::TDateOnError;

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

// Under the visual style the month header, and for dates with a time the
// date-time header too, are drawn as the theme's header item; the other
// looks draw none.
TEST_F(CalendarTest, UnderTheVisualStyleTheHeadersAreThemed) {
  TRecordingThemes themes;
  auto* c = Add();
  const auto headerDraws = [&] {
    TBitmap shot(c->Width(), c->Height());
    themes.Service.ClearCalls();
    c->PaintTo(shot.Canvas()->Handle(), 0, 0);
    std::vector<TRect> rects;
    for (const auto& call : themes.Service.Calls())
      if (call.Name == "DrawThemeBackground" && call.ClassList == "Header") {
        EXPECT_EQ(call.Part, HP_HEADERITEMLEFT);
        EXPECT_EQ(call.State, 1);
        rects.push_back(call.Rect);
      }
    return rects;
  };
  EXPECT_TRUE(headerDraws().empty());
  c->LookAndFeel()->SetNativeStyle(true);
  for (TkvButton* b : {c->TodayButton(), c->ClearButton(), c->NowButton(), c->OKButton()})
    b->LookAndFeel()->SetNativeStyle(true);
  ASSERT_NE(dynamic_cast<const TkvWinXPLookAndFeelPainter*>(c->TodayButton()->LookAndFeel()->Painter()), nullptr);
  EXPECT_EQ(headerDraws(), std::vector<TRect>{c->HeaderBackgroundRect()});
  c->SetKind(TkvCalendarKind::ckDateTime);
  EXPECT_EQ(headerDraws(), (std::vector<TRect>{c->DateTimeHeaderRect(), c->HeaderBackgroundRect()}));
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

// Dates with a time: the date-time header with a line along its bottom when
// flat and a raised frame when not, the band of buttons under a line with the
// same frame, the month header framed in the shadow colour, and the line
// beside the grid down to the time edit.
TEST_F(CalendarTest, DateAndTimePaintTheirHeaderTheirBandAndTheLineBesideTheGrid) {
  auto* c = Add();
  c->SetKind(TkvCalendarKind::ckDateTime);
  const auto rgb = [](TColor AColor) { return ColorToRGB(AColor); };
  for (bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "flat" : "raised");
    c->SetFlat(flat);
    TBitmap shot(c->Width(), c->Height());
    c->PaintTo(shot.Canvas()->Handle(), 0, 0);
    const auto px = [&](int x, int y) { return ColorToRGB(shot.Canvas()->Pixels(x, y)); };
    const TRect h = c->DateTimeHeaderRect(), m = c->HeaderBackgroundRect();
    const int band = c->Height() - c->ButtonsRegionHeight(), w = c->Width(), bottom = c->Height() - 1;
    EXPECT_EQ(px(w / 2, band), rgb(clBtnText));
    if (flat) {
      EXPECT_EQ(px(h.Left + 1, h.Top + 1), rgb(clBtnFace));
      EXPECT_EQ(px(h.Left + 1, h.Bottom - 1), rgb(clBtnText));
      EXPECT_EQ(px(m.Left, (m.Top + m.Bottom) / 2), rgb(clBtnShadow));
      EXPECT_EQ(px(0, band + 1), rgb(c->Color()));
      EXPECT_EQ(px(w - 1, bottom), rgb(c->Color()));
    } else {
      EXPECT_EQ(px(h.Left, h.Top), rgb(clBtnHighlight));
      EXPECT_EQ(px(h.Right - 1, h.Bottom - 1), rgb(clBtnShadow));
      EXPECT_EQ(px(h.Left + 1, h.Top + 1), rgb(clBtnFace));
      EXPECT_EQ(px(m.Left, m.Top), rgb(clBtnHighlight));
      EXPECT_EQ(px(0, band + 1), rgb(clBtnHighlight));
      EXPECT_EQ(px(w - 1, bottom), rgb(clBtnShadow));
    }
    const int x = c->DaysRect().Right + c->ColWidth() / 2;
    const int editBottom = c->TimeEdit()->Top() + c->TimeEdit()->Height();
    EXPECT_EQ(px(x, c->DaysRect().Top), rgb(clBtnShadow));
    EXPECT_EQ(px(x, editBottom - 1), rgb(clBtnShadow));
    EXPECT_EQ(px(x, editBottom), rgb(c->Color()));
  }
}

constexpr double kHalfPast2 = 14.5 / 24;

class DateEditTest : public DropDownTest {
 protected:
  void SetUp() override {
    DropDownTest::SetUp();
    fLocale = std::make_unique<FormatSettingsScope>(TFormatSettings::German());
    Clock.SetNow(D(2010, 3, 17) + 9.5 / 24);
  }
  void TearDown() override {
    DropDownTest::TearDown();
    fLocale.reset();
  }
  TkvDateEdit* Add(int y = 10) {
    auto* e = new TkvDateEdit(Form);
    e->SetBounds(10, y, 150, 21);
    e->SetParent(Form);
    e->ActiveEditStyle()->SetPopupBorderStyle(TkvEditPopupBorderStyle::epbsSingle);
    return e;
  }
  TkvDateEdit* AddFocused() {
    auto* e = Add();
    Add(50);
    ShowForm();
    e->SetFocus();
    Pump();
    return e;
  }
  // Replaces the whole text as typing would, then validates.
  static void Retype(TkvDateEdit* e, const String& AText) {
    e->SelectAll();
    Key(VK_DELETE);
    for (char c : AText) Key(static_cast<Word>(c >= 'a' && c <= 'z' ? c - 32 : c), String(1, c));
  }
  static Variant Value(TkvDateEdit* e) { return e->EditValue(); }

 private:
  std::unique_ptr<FormatSettingsScope> fLocale;
};

TEST_F(DateEditTest, ButtonsAndInputKindFollowKindUnlessAssigned) {
  TkvDateEditProperties p(nullptr);
  const TkvFormatController& fc = FormatController();
  EXPECT_EQ(p.GetDateButtons(), (TDateButtons{TDateButton::btnClear, TDateButton::btnToday}));
  EXPECT_EQ(p.GetInputKind(), TkvInputKind::ikRegExpr);
  EXPECT_EQ(p.MaskKind(), emkRegExprEx);
  EXPECT_EQ(p.EditMask(), fc.RegExprDateEditMask());
  EXPECT_FALSE(p.ImmediateDropDown());
  EXPECT_FALSE(p.PopupSizeable());
  EXPECT_TRUE(p.SaveTime());
  EXPECT_EQ(p.DateOnError(), TDateOnError::deNoChange);
  p.SetKind(TkvCalendarKind::ckDateTime);
  EXPECT_EQ(p.GetDateButtons(), (TDateButtons{TDateButton::btnClear, TDateButton::btnNow}));
  EXPECT_EQ(p.GetInputKind(), TkvInputKind::ikMask);
  EXPECT_EQ(p.MaskKind(), emkStandard);
  EXPECT_EQ(p.EditMask(), fc.StandardDateTimeEditMask());

  TkvDateEditProperties assigned(nullptr);
  assigned.SetDateButtons({TDateButton::btnToday});
  assigned.SetInputKind(TkvInputKind::ikStandard);
  assigned.SetKind(TkvCalendarKind::ckDateTime);
  EXPECT_EQ(assigned.GetDateButtons(), TDateButtons{TDateButton::btnToday});
  EXPECT_EQ(assigned.GetInputKind(), TkvInputKind::ikStandard);
  EXPECT_TRUE(assigned.EditMask().empty());
  // Restoring the defaults forgets both flags.
  assigned.AssignedValues()->RestoreDefaults();
  EXPECT_EQ(assigned.GetInputKind(), TkvInputKind::ikMask);
  EXPECT_EQ(assigned.GetDateButtons(), (TDateButtons{TDateButton::btnClear, TDateButton::btnNow}));
}

TEST_F(DateEditTest, TextsOfValuesAndWhatTheConversionRefuses) {
  TkvDateEditProperties p(nullptr);
  Variant text;
  p.EditValueToDisplayValue(VarFromDateTime(D(2010, 3, 5) + kHalfPast2), text, false);
  EXPECT_EQ(VarToStr(text), "05.03.2010 14:30:00");
  p.SetShowTime(false);
  p.EditValueToDisplayValue(VarFromDateTime(D(2010, 3, 5) + kHalfPast2), text, false);
  EXPECT_EQ(VarToStr(text), "05.03.2010");
  p.EditValueToDisplayValue(Variant(NullDate), text, false);
  EXPECT_EQ(VarToStr(text), "");
  p.EditValueToDisplayValue(Variant::Null(), text, false);
  EXPECT_EQ(VarToStr(text), "");
  p.EditValueToDisplayValue(Variant("06.03.2010"), text, false);
  EXPECT_EQ(VarToStr(text), "06.03.2010");
  // A text that is no date, or a value of another kind, is refused by the
  // conversion and painted as no text.
  for (const Variant& bad : {Variant("kein Datum"), VarArrayOf({Variant(1), Variant(2)})}) {
    try {
      p.EditValueToDisplayValue(bad, text, false);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(String(e.Message()), "Could not convert to date");
    }
    Variant painted("old");
    p.PrepareDisplayValue(bad, painted, false);
    EXPECT_EQ(VarToStr(painted), "");
    Variant copy = bad;
    EXPECT_FALSE(p.IsEditValueValid(copy, false));
  }
}

TEST_F(DateEditTest, ARetypedDateKeepsTheSavedTimeOfDay) {
  auto* e = AddFocused();
  e->SetEditValue(VarFromDateTime(D(2010, 3, 1) + kHalfPast2));
  EXPECT_NEAR(e->SavedTime(), kHalfPast2, 1e-9);
  Retype(e, "02.03.2010");
  ASSERT_TRUE(e->ValidateEdit(true));
  EXPECT_NEAR(e->Date(), D(2010, 3, 2) + kHalfPast2, 1e-9);
  // Before 30 December 1899 the time goes away from zero, so the time of day is kept.
  e->SetEditValue(VarFromDateTime(D(1850, 6, 1) - kHalfPast2));
  Retype(e, "03.06.1850");
  ASSERT_TRUE(e->ValidateEdit(true));
  EXPECT_NEAR(e->Date(), D(1850, 6, 3) - kHalfPast2, 1e-9);
  // SetDate of a whole day takes the saved time as well.
  e->SetDate(D(1850, 6, 4));
  EXPECT_NEAR(e->Date(), D(1850, 6, 4) - kHalfPast2, 1e-9);
}

TEST_F(DateEditTest, ClearingTheTextGivesNoDateAndForgetsTheSavedTime) {
  auto* e = AddFocused();
  e->SetEditValue(VarFromDateTime(D(2010, 3, 1) + kHalfPast2));
  Retype(e, "");
  ASSERT_TRUE(e->ValidateEdit(true));
  EXPECT_TRUE(VarIsNull(Value(e)));
  EXPECT_EQ(e->Date(), NullDate);
  EXPECT_EQ(e->SavedTime(), 0.0);
  // A date typed next has no time of day from before.
  Retype(e, "02.03.2010");
  ASSERT_TRUE(e->ValidateEdit(true));
  EXPECT_DOUBLE_EQ(e->Date(), D(2010, 3, 2));
  e->Clear();
  EXPECT_TRUE(VarIsNull(Value(e)));
}

TEST_F(DateEditTest, WithoutSaveTimeADateIsAWholeDayAndATypedTimeReplacesTheSavedOne) {
  auto* e = AddFocused();
  e->Properties()->SetSaveTime(false);
  e->SetEditValue(VarFromDateTime(D(2010, 3, 1) + kHalfPast2));
  EXPECT_EQ(e->SavedTime(), 0.0);
  Retype(e, "02.03.2010");
  ASSERT_TRUE(e->ValidateEdit(true));
  EXPECT_DOUBLE_EQ(e->Date(), D(2010, 3, 2));
  // Free text may carry a time: it becomes the saved time.
  e->Properties()->SetSaveTime(true);
  e->Properties()->SetInputKind(TkvInputKind::ikStandard);
  Retype(e, "04.03.2010 08:15");
  ASSERT_TRUE(e->ValidateEdit(true));
  EXPECT_NEAR(e->Date(), D(2010, 3, 4) + 8.25 / 24, 1e-9);
  EXPECT_NEAR(e->SavedTime(), 8.25 / 24, 1e-9);
}

TEST_F(DateEditTest, BoundsAreCheckedOnlyWhereTheyMakeARange) {
  TkvDateEditProperties p(nullptr);
  struct {
    TDateTime Min, Max;
    bool Defined, LowActive, HighActive;
  } cases[] = {
      {0, 0, false, false, false},
      {0, D(2010, 12, 31), true, false, true},
      {D(2010, 1, 1), 0, true, true, false},
      {D(2010, 1, 1), D(2010, 12, 31), true, true, true},
      {D(2010, 12, 31), D(2010, 12, 31), false, false, false},
      {D(2010, 12, 31), D(2010, 1, 1), false, false, false},
  };
  for (const auto& c : cases) {
    p.SetMinDate(c.Min);
    p.SetMaxDate(c.Max);
    EXPECT_EQ(p.IsValueBoundsDefined(), c.Defined) << c.Min << " " << c.Max;
    EXPECT_EQ(p.IsValueBoundsActive(0), c.LowActive) << c.Min << " " << c.Max;
    EXPECT_EQ(p.IsValueBoundsActive(1), c.HighActive) << c.Min << " " << c.Max;
  }
}

TEST_F(DateEditTest, ADateOutOfBoundsIsRefusedWithItsTextKept) {
  auto* e = AddFocused();
  e->Properties()->SetMaxDate(D(2010, 12, 31));
  Retype(e, "05.01.2011");
  try {
    e->ValidateEdit(true);
    ADD_FAILURE() << "no error";
  } catch (const EkvEditValidationError& x) {
    EXPECT_EQ(String(x.Message()), "Value out of bounds");
  }
  EXPECT_EQ(e->GetInnerEditText(), "05.01.2011");
  Retype(e, "05.01.1980");
  EXPECT_TRUE(e->ValidateEdit(true));
  EXPECT_DOUBLE_EQ(e->Date(), D(1980, 1, 5));
  // A stored value beyond the bound is brought into it by the edit format.
  e->SetDate(D(2012, 1, 1));
  e->ApplyEditFormat();
  EXPECT_DOUBLE_EQ(e->Date(), D(2010, 12, 31));
}

class TValidateCounter : public TObject {
 public:
  int Calls = 0;
  void Validate(TObject*, Variant&, String&, bool&) { ++Calls; }
};

TEST_F(DateEditTest, DateOnErrorDecidesOnlyWithoutAValidationHandler) {
  auto* e = AddFocused();
  e->Properties()->SetInputKind(TkvInputKind::ikStandard);
  struct {
    TDateOnError OnError;
    bool Handler;
    bool Refused;
    Double After;  // the date after an accepted validation
  } cases[] = {
      {TDateOnError::deNoChange, false, true, 0},
      {TDateOnError::deNull, false, false, NullDate},
      {TDateOnError::deToday, false, false, D(2010, 3, 17)},
      {TDateOnError::deNull, true, true, 0},
      {TDateOnError::deToday, true, true, 0},
  };
  TValidateCounter counter;
  for (const auto& c : cases) {
    e->SetDate(D(2010, 3, 1));
    e->Properties()->SetDateOnError(c.OnError);
    e->Properties()->SetOnValidate(c.Handler ? TkvEditValidateEvent(&counter, &TValidateCounter::Validate)
                                             : TkvEditValidateEvent());
    const int calls = counter.Calls;
    Retype(e, "kein Datum");
    String error;
    try {
      EXPECT_EQ(e->ValidateEdit(true), !c.Refused);
    } catch (const EkvEditValidationError& x) {
      error = x.Message();
    }
    const String what = IntToStr(static_cast<int>(c.OnError)) + (c.Handler ? " with handler" : "");
    EXPECT_EQ(counter.Calls, calls + (c.Handler ? 1 : 0)) << what;
    if (c.Refused) {
      EXPECT_EQ(error, "Invalid Date") << what;
      EXPECT_EQ(e->GetInnerEditText(), "kein Datum") << what;
    } else {
      EXPECT_EQ(error, "") << what;
      EXPECT_DOUBLE_EQ(e->Date(), c.After) << what;
    }
  }
}

TEST_F(DateEditTest, TheCalendarOpensOnTheValueOrTodayAndPostsItsChoice) {
  auto* e = AddFocused();
  Open(e);
  ASSERT_TRUE(IsOpen(e));
  TkvPopupCalendar* calendar = e->Calendar();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->Parent(), e->PopupWindow());
  // An empty editor opens on today.
  EXPECT_EQ(calendar->SelectDate(), D(2010, 3, 17));
  EXPECT_EQ(calendar->FirstDate(), D(2010, 3, 1));
  calendar->SetSelectDate(D(2010, 3, 20));
  calendar->DoDateTimeChanged();
  EXPECT_DOUBLE_EQ(e->Date(), D(2010, 3, 20));
  EXPECT_EQ(e->GetInnerEditText(), "20.03.2010");
  EXPECT_TRUE(e->Modified());
  e->CloseDropDown(pcrEnter);
  Pump();
  EXPECT_FALSE(IsOpen(e));
}

TEST_F(DateEditTest, ChoosingTheDayThatIsTheValueMarksNothing) {
  auto* e = AddFocused();
  e->SetDate(D(2010, 3, 5));
  e->SetModified(false);
  Open(e);
  TkvPopupCalendar* calendar = e->Calendar();
  EXPECT_EQ(calendar->SelectDate(), D(2010, 3, 5));
  int changes = 0;
  e->Properties()->SetOnEditValueChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, this));
  calendar->DoDateTimeChanged();
  EXPECT_FALSE(e->Modified());
  EXPECT_EQ(changes, 0);
  e->CloseDropDown(pcrCancel);
  Pump();
}

TEST_F(DateEditTest, NoDateChosenStaysNoDate) {
  auto* e = AddFocused();
  e->Properties()->SetKind(TkvCalendarKind::ckDateTime);
  e->SetDate(D(2010, 3, 5) + kHalfPast2);
  Open(e);
  TkvPopupCalendar* calendar = e->Calendar();
  EXPECT_EQ(calendar->Kind(), TkvCalendarKind::ckDateTime);
  EXPECT_NEAR(calendar->TimeEdit()->Time(), kHalfPast2, 1e-9);
  // Clear selects no date; the time edit's time is not added to it.
  calendar->SetSelectDate(NullDate);
  calendar->TimeEdit()->SetTime(kHalfPast2);
  calendar->DoDateTimeChanged();
  EXPECT_TRUE(VarIsNull(Value(e)));
  e->SetDate(D(2010, 3, 5));
  // OK with no date selected gives no date either.
  calendar->SetSelectDate(NullDate);
  calendar->Clock()->SetTime(kHalfPast2);
  calendar->OKButton()->Click();
  EXPECT_EQ(calendar->SelectDate(), NullDate);
  EXPECT_TRUE(VarIsNull(Value(e)));
  Pump();
}

TEST_F(DateEditTest, TheCalendarsKeysCloseThePopupForTheirReasons) {
  auto* e = AddFocused();
  Log(e);
  struct {
    Word Key;
    TShiftState Shift;
    TkvPopupCloseReason Reason;
  } cases[] = {
      {VK_ESCAPE, {}, pcrCancel},
      {VK_RETURN, {}, pcrEnter},
      {VK_F4, {}, pcrClose},
      {VK_DOWN, {ssAlt}, pcrClose},
      {VK_UP, {ssAlt}, pcrClose},
  };
  for (const auto& c : cases) {
    Events.clear();
    Open(e);
    ASSERT_TRUE(IsOpen(e)) << c.Key;
    Word key = c.Key;
    e->Calendar()->CalendarKeyDown(key, c.Shift);
    Pump();
    EXPECT_FALSE(IsOpen(e)) << c.Key;
    EXPECT_EQ(e->CloseReason(), c.Reason) << c.Key;
  }
  // A Down alone moves the selection and keeps it open.
  Open(e);
  Word down = VK_DOWN;
  e->Calendar()->CalendarKeyDown(down, {});
  Pump();
  EXPECT_TRUE(IsOpen(e));
  EXPECT_EQ(e->Calendar()->SelectDate(), D(2010, 3, 24));
  e->CloseDropDown(pcrCancel);
  Pump();
}

TEST_F(DateEditTest, TheCalendarsMonthLightsOnlyWhileThePopupIsOpen) {
  auto* e = AddFocused();
  Open(e);
  TkvPopupCalendar* calendar = e->Calendar();
  const TRect month = calendar->MonthRect();
  MoveTo(calendar->ClientToScreen(TPoint((month.Left + month.Right) / 2, (month.Top + month.Bottom) / 2)));
  calendar->UpdateHotTrack();
  EXPECT_EQ(calendar->HotTrackPart(), 1);
  // Closed, the calendar keeps nothing hot, though the mouse still stands where its month was.
  e->CloseDropDown(pcrCancel);
  Pump();
  calendar->UpdateHotTrack();
  EXPECT_EQ(calendar->HotTrackPart(), 0);
}

TEST_F(DateEditTest, ThePopupHandsTheClosingKeysToTheCalendar) {
  auto* e = AddFocused();
  Open(e);
  auto* popup = dynamic_cast<TkvDateEditPopupWindow*>(e->PopupWindow());
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->KeyPreview());
  EXPECT_TRUE(popup->IsCalendarKey(VK_F4, {}));
  EXPECT_FALSE(popup->IsCalendarKey(VK_F4, {ssAlt}));
  EXPECT_TRUE(popup->IsCalendarKey(VK_DOWN, {ssAlt}));
  EXPECT_FALSE(popup->IsCalendarKey(VK_DOWN, {}));
  // Escape reaches the calendar from a button, not from the calendar itself.
  EXPECT_FALSE(popup->IsCalendarKey(VK_ESCAPE, {}));
  e->CloseDropDown(pcrCancel);
  Pump();
}

// Tab in the popup calendar of a date editor posts the chosen day only with
// PostPopupValueOnTab, and then closes the popup for Tab; a calendar of
// dates with a time leaves Tab to its own controls.
TEST_F(DateEditTest, TabPostsTheCalendarsDayOnlyWhenThePropertiesSaySo) {
  struct {
    bool Post;
    TkvCalendarKind Kind;
    bool Posted, StaysOpen, KeepsFocus;
  } cases[] = {
      {true, TkvCalendarKind::ckDate, true, false, true},
      {false, TkvCalendarKind::ckDate, false, false, false},  // the Tab goes on to the next control
      {true, TkvCalendarKind::ckDateTime, false, true, true},
  };
  auto* e = AddFocused();
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Post ? "posting" : "not posting") +
                 (c.Kind == TkvCalendarKind::ckDate ? ", dates" : ", dates and times"));
    e->Properties()->SetPostPopupValueOnTab(c.Post);
    e->Properties()->SetKind(c.Kind);
    e->SetFocus();
    Pump();
    e->SetDate(D(2010, 3, 5));
    Open(e);
    ASSERT_TRUE(IsOpen(e));
    e->Calendar()->SetSelectDate(D(2010, 3, 20));
    Word tab = VK_TAB;
    e->Calendar()->CalendarKeyDown(tab, {});
    Pump();
    EXPECT_DOUBLE_EQ(Trunc(e->Date()), c.Posted ? D(2010, 3, 20) : D(2010, 3, 5));
    EXPECT_EQ(IsOpen(e), c.StaysOpen);
    if (c.Posted) {
      EXPECT_EQ(e->CloseReason(), pcrTab);
      EXPECT_EQ(tab, 0);
    }
    e->CloseDropDown(pcrCancel);
    Pump();
    EXPECT_EQ(e->Focused(), c.KeepsFocus);
  }
}

// Dragging over the popup calendar moves its selection; dragged out of it,
// the selection goes back to the editor's day, and Enter then leaves the
// value as it was, with the time of day it keeps.
TEST_F(DateEditTest, DraggingOutOfThePopupCalendarPutsTheEditorsDayBack) {
  auto* e = AddFocused();
  e->SetEditValue(VarFromDateTime(D(2010, 3, 5) + kHalfPast2));
  e->SetModified(false);
  Open(e);
  TkvPopupCalendar* calendar = e->Calendar();
  const TRect cell = calendar->GetCellRect(3, 3);
  const int x = (cell.Left + cell.Right) / 2, y = (cell.Top + cell.Bottom) / 2;
  calendar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  calendar->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
  EXPECT_EQ(calendar->SelectDate(), calendar->GetCellDate(3, 3));
  calendar->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, static_cast<Word>(-5)));
  EXPECT_EQ(Trunc(calendar->SelectDate()), D(2010, 3, 5));
  calendar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, static_cast<Word>(-5)));
  Pump();
  ASSERT_TRUE(IsOpen(e)) << "a release outside the calendar chooses nothing";
  Word enter = VK_RETURN;
  calendar->CalendarKeyDown(enter, {});
  Pump();
  EXPECT_FALSE(IsOpen(e));
  EXPECT_NEAR(e->Date(), D(2010, 3, 5) + kHalfPast2, 1e-9);
  EXPECT_FALSE(e->Modified());
}

// The properties go through the form stream and come back as they were; at
// their defaults nothing of them is written, and what follows Kind still
// follows it after reading.
TEST_F(DateEditTest, ThePropertiesComeBackFromTheStream) {
  const auto roundTrip = [&](TkvDateEdit* ASource, String& ABytes) {
    TMemoryStream stream;
    stream.WriteComponent(ASource);
    ABytes.assign(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
    auto* read = Add(90);
    stream.SetPosition(0);
    stream.ReadComponent(read);
    return read;
  };
  auto* source = Add();
  TkvDateEditProperties* p = source->Properties();
  p->SetArrowsForYear(false);
  p->SetDateButtons({TDateButton::btnToday, TDateButton::btnOk});
  p->SetDateOnError(TDateOnError::deNull);
  p->SetInputKind(TkvInputKind::ikStandard);
  p->SetKind(TkvCalendarKind::ckDateTime);
  p->SetMaxDate(D(2020, 12, 31) + 0.75);
  p->SetMinDate(D(1850, 1, 1));
  p->SetSaveTime(false);
  p->SetShowTime(false);
  p->SetWeekNumbers(true);
  p->SetYearsInMonthList(false);
  p->SetPostPopupValueOnTab(true);
  source->SetEditValue(VarFromDateTime(D(2010, 3, 5) + kHalfPast2));
  String bytes;
  TkvDateEdit* read = roundTrip(source, bytes);
  TkvDateEditProperties* q = read->Properties();
  EXPECT_FALSE(q->ArrowsForYear());
  EXPECT_EQ(q->GetDateButtons(), (TDateButtons{TDateButton::btnToday, TDateButton::btnOk}));
  EXPECT_TRUE(q->AssignedValues()->DateButtons());
  EXPECT_EQ(q->DateOnError(), TDateOnError::deNull);
  EXPECT_EQ(q->GetInputKind(), TkvInputKind::ikStandard);
  EXPECT_TRUE(q->AssignedValues()->InputKind());
  EXPECT_EQ(q->Kind(), TkvCalendarKind::ckDateTime);
  EXPECT_DOUBLE_EQ(q->MaxDate(), D(2020, 12, 31) + 0.75);
  EXPECT_DOUBLE_EQ(q->MinDate(), D(1850, 1, 1));
  EXPECT_FALSE(q->SaveTime());
  EXPECT_FALSE(q->ShowTime());
  EXPECT_TRUE(q->WeekNumbers());
  EXPECT_FALSE(q->YearsInMonthList());
  EXPECT_TRUE(q->PostPopupValueOnTab());
  EXPECT_TRUE(q->EditMask().empty()) << "free text, as the input kind says";
  EXPECT_NEAR(read->Date(), D(2010, 3, 5) + kHalfPast2, 1e-9);

  auto* plain = Add(130);
  TkvDateEdit* readPlain = roundTrip(plain, bytes);
  for (const char* name : {"ArrowsForYear", "DateButtons", "DateOnError", "InputKind", "Kind", "MaxDate", "MinDate",
                           "SaveTime", "ShowTime", "WeekNumbers", "YearsInMonthList"})
    EXPECT_EQ(bytes.find(name), String::npos) << name;
  readPlain->Properties()->SetKind(TkvCalendarKind::ckDateTime);
  EXPECT_EQ(readPlain->Properties()->GetDateButtons(), (TDateButtons{TDateButton::btnClear, TDateButton::btnNow}));
  EXPECT_EQ(readPlain->Properties()->GetInputKind(), TkvInputKind::ikMask);

  // A bound given as 0 is no bound, but stays given.
  auto* zero = Add(170);
  zero->Properties()->SetMaxDate(0);
  TkvDateEdit* readZero = roundTrip(zero, bytes);
  EXPECT_TRUE(readZero->Properties()->AssignedValues()->MaxDate());
  EXPECT_FALSE(readZero->Properties()->AssignedValues()->MinDate());
  EXPECT_EQ(readZero->Properties()->MaxDate(), 0.0);
}

TEST_F(DateEditTest, TheFilterHelperAndTheRegistration) {
  EXPECT_EQ(FilterEditsController()->GetHelperClass(TkvDateEditProperties::StaticClass()),
            TkvFilterDateEditHelper::StaticClass());
  auto meta = TkvFilterDateEditHelper::StaticClass();
  EXPECT_EQ(meta->GetEditorClass(), TkvDateEdit::StaticClass());
  TkvDateEditProperties p(nullptr);
  BuilderOperatorSet set;
  meta->GetOperatorSet(&p, nullptr, set, false);
  EXPECT_EQ(set, kvFilterComparisons + kvFilterBlanks);
  meta->GetOperatorSet(&p, nullptr, set, true);
  EXPECT_EQ(set, kvFilterComparisons + kvFilterBlanks + kvFilterRangesAndLists + kvFilterDates);
  TkvDateEditProperties target(nullptr), source(nullptr);
  source.SetSaveTime(false);
  source.SetInputKind(TkvInputKind::ikStandard);
  meta->PrepareProperties(&target, &source, true);
  EXPECT_EQ(target.GetDateButtons(), (TDateButtons{TDateButton::btnClear, TDateButton::btnToday}));
  EXPECT_EQ(target.DateOnError(), TDateOnError::deNull);
  EXPECT_EQ(target.GetInputKind(), TkvInputKind::ikRegExpr);
  EXPECT_TRUE(target.SaveTime());
  EXPECT_EQ(EditPropertiesRegistry()->GetDescription(TkvDateEditProperties::StaticClass()), "DateEdit");
}

}  // namespace
