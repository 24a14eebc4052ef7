// The calendar and the date editor. The calendar is a month view sized from
// its font: a header with the month and year between arrow buttons, a month
// list dropping from the header, six weeks of days under their names with
// optional week numbers, and a band of buttons (Today, Clear, and for
// date-and-time values Now and OK, with a time edit and an analogue clock).
// The date editor types a date (smart input, the locale's format, an optional
// date mask), keeps the time of day of its value while only the date is
// edited, and posts the choice of the calendar it drops down.
#pragma once

#include "editors/kvDateUtils.h"
#include "editors/kvDropDownEdit.h"
#include "editors/more/kvButtons.h"
#include "editors/more/kvTimeEdit.h"

enum class TkvCalendarKind : Byte { ckDate, ckDateTime };
enum class TkvInputKind : Byte { ikStandard, ikMask, ikRegExpr };

// The classic editors declare names of their own for these; ours stay in the
// unit's namespace.
namespace kvCalendar {
enum class TDateButton : Byte { btnClear, btnNow, btnToday, btnOk };
constexpr TDateButton SetHigh(TDateButton) { return TDateButton::btnOk; }
using TDateButtons = TSet<TDateButton>;
enum class TDateOnError : Byte { deNoChange, deToday, deNull };
}  // namespace kvCalendar

class TkvCustomCalendar;
class TkvCustomDateEdit;

// The earliest and latest days a calendar shows: 1 January 100 and the end of
// 31 December 9999.
TDateTime kvCalendarMinDate();
TDateTime kvCalendarMaxDate();
// The null date or a day between them.
bool kvIsValidCalendarDate(Double ADate);

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

class TkvClock : public TkvControl {
  DECLARE_CLASS(TkvClock, TkvControl)
 public:
  explicit TkvClock(TComponent* AOwner);

  TColor MinuteDotColor() const { return fMinuteDotColor; }
  void SetMinuteDotColor(TColor Value);
  // Only the time of day is kept.
  TDateTime Time() const { return fTime; }
  void SetTime(TDateTime Value);

 protected:
  void Paint() override;
  bool HasScrollBars() override { return false; }
  void ColorChanged() override { Invalidate(); }

 private:
  TColor fMinuteDotColor = clWindow;
  TDateTime fTime = 0;
};

// ---------------------------------------------------------------------------
// Month list
// ---------------------------------------------------------------------------

// The list of months that drops from the calendar's header: seven months
// across years, scrolled by holding the mouse above or below it, or the
// twelve months of the shown year.
class TMonthListBox : public TkvCustomPopupWindow {
  DECLARE_CLASS(TMonthListBox, TkvCustomPopupWindow)
 public:
  explicit TMonthListBox(TControl* AOwnerControl);

  TkvCustomCalendar* Calendar() const;
  bool ShowYears() const;
  Integer ItemCount() const { return fItemCount; }
  Integer ItemHeight() const { return fItemHeight; }
  Integer ItemIndex() const { return fItemIndex; }
  // Months from the shown month to the first item.
  Integer TopMonthDelta() const { return fTopMonthDelta; }
  Integer ScrollDirection() const { return fSign; }
  TkvTimer* ScrollTimer() const { return fTimer.get(); }
  // Year and month of item AIndex.
  void GetItemMonth(Integer AIndex, Integer& AYear, Integer& AMonth) const;
  // The first day of the highlighted item's month (the null date for none).
  TDateTime GetSelectedDate() const;
  String ItemText(Integer AIndex) const;

  void CalculateSize() override;
  void CalculatePosition(TPoint& P) override;
  Integer ShowPopup(TWinControl* AFocusedControl) override;
  void ClosePopup() override;
  void ScrollTimerTick(TObject* Sender);

 protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void SetItemIndex(Integer Value);
  bool ItemInYears(Integer AIndex) const;

  std::unique_ptr<TkvTimer> fTimer;
  Integer fItemCount = 12;
  Integer fItemHeight = 0;
  Integer fItemIndex = -1;
  Integer fSign = 1;
  Integer fTopMonthDelta = 0;
  Integer fShownMonth = 1;
  Integer fShownYear = 2000;
  bool fShowYears = true;
};

// ---------------------------------------------------------------------------
// Calendar
// ---------------------------------------------------------------------------

class TkvCustomCalendar : public TkvControl, public IkvMouseTrackingCaller {
  DECLARE_CLASS(TkvCustomCalendar, TkvControl)
 public:
  explicit TkvCustomCalendar(TComponent* AOwner);
  ~TkvCustomCalendar() override;

  bool ArrowsForYear() const { return fArrowsForYear; }
  void SetArrowsForYear(bool Value);
  kvCalendar::TDateButtons CalendarButtons() const { return fCalendarButtons; }
  void SetCalendarButtons(kvCalendar::TDateButtons Value);
  Double FirstDate() const { return fFirstDate; }
  bool Flat() const { return fFlat; }
  void SetFlat(bool Value);
  Byte HotTrackPart() const { return fHotTrackPart; }
  TkvCalendarKind Kind() const { return fKind; }
  void SetKind(TkvCalendarKind Value);
  Double SelectDate() const { return fSelectDate; }
  TkvTimeEditTimeFormat TimeFormat() const;
  void SetTimeFormat(TkvTimeEditTimeFormat Value);
  bool Use24HourFormat() const;
  void SetUse24HourFormat(bool Value);
  bool WeekNumbers() const { return fWeekNumbers; }
  void SetWeekNumbers(bool Value);
  bool YearsInMonthList() const { return fYearsInMonthList; }
  void SetYearsInMonthList(bool Value) { fYearsInMonthList = Value; }
  const TNotifyEvent& OnDateTimeChanged() const { return fOnDateTimeChanged; }
  void SetOnDateTimeChanged(TNotifyEvent Value) { fOnDateTimeChanged = std::move(Value); }

  TkvButton* ClearButton() const { return fClearButton; }
  TkvButton* NowButton() const { return fNowButton; }
  TkvButton* OKButton() const { return fOKButton; }
  TkvButton* TodayButton() const { return fTodayButton; }
  TkvClock* Clock() const { return fClock; }
  TkvTimeEdit* TimeEdit() const { return fTimeEdit; }
  TMonthListBox* MonthListBox() const { return fMonthListBox.get(); }
  TkvTimer* ArrowTimer() const { return fTimer.get(); }

  // The metrics and rectangles of the last Recalculate.
  Integer ColWidth() const { return fColWidth; }
  Integer RowHeight() const { return fRowHeight; }
  Integer HeaderHeight() const { return fHeaderHeight; }
  Integer DaysOfWeekHeight() const { return fDaysOfWeekHeight; }
  Integer SideWidth() const { return fSideWidth; }
  Integer ButtonWidth() const { return fButtonWidth; }
  Integer ButtonHeight() const { return fButtonHeight; }
  Integer ButtonsOffset() const { return fButtonsOffset; }
  Integer ButtonsRegionHeight() const { return fButtonsRegionHeight; }
  Integer WeekNumberWidth() const { return fWeekNumberWidth; }
  Integer ClockSize() const { return fClockSize; }
  Integer TimeAreaWidth() const { return fTimeAreaWidth; }
  const TRect& ArrowRect(Integer AIndex) const { return fArrowRects[static_cast<size_t>(AIndex)]; }
  Integer ArrowCount() const { return fLastArrow + 1; }
  const TRect& DaysRect() const { return fDaysRect; }
  const TRect& MonthRect() const { return fMonthRect; }
  const TRect& YearRect() const { return fYearRect; }
  const TRect& DateTimeHeaderRect() const { return fDateTimeHeaderRect; }
  const TRect& HeaderBackgroundRect() const { return fHeaderRect; }
  // 0 without week numbers, else their text width + 5.
  Integer GetWeekNumbersWidth() const;
  // The date of the cell (column, row) of the day grid.
  Double GetCellDate(Integer ACol, Integer ARow) const;
  // The rectangle of the cell (column, row) in client coordinates.
  TRect GetCellRect(Integer ACol, Integer ARow) const;

  virtual void Recalculate();
  virtual void UpdateHotTrack();
  virtual Integer GetBottomSpacing();
  virtual Double GetLastDateOfMonth() const;
  virtual void GetTimeAreaMargins(Integer& X, Integer& Y);
  virtual Double GetFirstGridDate() const;
  virtual Double GetLastGridDate() const;
  virtual void CalculateSize(Integer& AWidth, Integer& AHeight);
  virtual void HidePopup(TObject* Sender, TkvPopupCloseReason AReason);
  virtual Double GetDateAtPoint(const TPoint& P) const;
  virtual void SetFirstDate(Double D);
  virtual void SetSelectDate(Double D);

  // Bounds from CalculateSize, then the buttons placed.
  void AdjustSize();
  void InternalSetSelectDate(bool ARepaintAll, Double D);
  // 0 one month back, 1 one on, 2 one year back, 3 one on.
  void StepMonth(Integer AKind);
  void ArrowTimerTick(TObject* Sender);
  void ButtonClick(TObject* Sender);
  void DoDateTimeChanged();
  // The date-time header's text: the selected date with the time edit's time.
  String DateTimeHeaderText();
  bool MonthListShowing() const;

  // IkvMouseTrackingCaller
  void MouseLeave() override;

 protected:
  void Paint() override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool NeedsEraseBackground() override;
  void HandleCreated() override;
  void FontChanged() override;
  void MouseEnter(TControl* AControl) override;
  void MouseLeave(TControl* AControl) override;
  bool HasScrollBars() override { return false; }

  virtual void CreateButtons();
  virtual void UpdateButtonsLayout();
  // The part (1 month text, 2 year text) under the client point, else 0.
  Byte HotPartAt(const TPoint& P) const;
  // The arrow under the client point, -1 for none.
  Integer ArrowAt(const TPoint& P) const;
  // Whether any window has captured the mouse.
  virtual bool MouseCapturedElsewhere();
  // The painter of the Today button's look and feel.
  TkvLookAndFeelPainterClass CalendarPainter();
  bool IsOffice11Painter();
  bool IsNativePainter();
  TColor HeaderColor();
  void TimeEditChanged(TObject* Sender);
  void InvalidateDays();

 private:
  void PaintDateTimeHeader(TkvCanvas* ACanvas);
  void PaintHeader(TkvCanvas* ACanvas);
  void PaintDays(TkvCanvas* ACanvas);
  void PaintWeekNumbers(TkvCanvas* ACanvas);
  void LayoutHeader();
  bool AnyButtonShown() const;
  TkvButton* MakeButton(kvCalendar::TDateButton AButton, const char* ACaption);

  bool fArrowsForYear = true;
  Integer fButtonHeight = 0;
  Integer fButtonsOffset = 0;
  Integer fButtonsRegionHeight = 0;
  Integer fButtonWidth = 0;
  kvCalendar::TDateButtons fCalendarButtons{kvCalendar::TDateButton::btnClear, kvCalendar::TDateButton::btnToday};
  TkvButton* fClearButton = nullptr;
  TkvClock* fClock = nullptr;
  Integer fClockSize = 0;
  Integer fColWidth = 0;
  Integer fTotalWidth = 0;
  Integer fDaysOfWeekHeight = 0;
  Double fFirstDate = 0;
  bool fFlat = true;
  Integer fHeaderHeight = 0;
  Byte fHotTrackPart = 0;
  TkvCalendarKind fKind = TkvCalendarKind::ckDate;
  std::unique_ptr<TMonthListBox> fMonthListBox;
  TkvButton* fNowButton = nullptr;
  TkvButton* fOKButton = nullptr;
  TCursor fSavedCursor = crDefault;
  Integer fRowHeight = 0;
  Double fSelectDate = 0;
  Integer fSideWidth = 0;
  TkvTimeEdit* fTimeEdit = nullptr;
  std::unique_ptr<TkvTimer> fTimer;
  TkvButton* fTodayButton = nullptr;
  std::array<TRect, 4> fArrowRects{};
  TRect fDaysRect;
  TRect fDateTimeHeaderRect;
  TRect fHeaderRect;
  Byte fLastArrow = 1;
  TRect fMonthRect;
  TRect fYearRect;
  bool fWeekNumbers = false;
  Integer fWeekNumberWidth = 0;
  bool fYearsInMonthList = true;
  Integer fTimeAreaWidth = 0;
  Integer fTimeAreaMargin = 0;
  TNotifyEvent fOnDateTimeChanged;
};
