// The classic calendar popup and the date arithmetic it shares with the
// classic date and time editors: months, leap years, day numbers, the week
// position of a date, the first date a month page shows and the key moves;
// and the list of months the calendar shows over its title.
#pragma once

#include "classic/editors/qzCntner.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/System.h"

// The date that stands for "no date" in the calendar and the date editor.
constexpr TDateTime NullDate = -700000.0;

// The first day of the week: 0 = Sunday ... 6 = Saturday.
extern Byte FirstWeekDay;

// The captions of the calendar's Today and Clear buttons.
extern String TodayCaption, ClearCaption;
void qzGrDateInitialization();
void qzGrDateFinalization();

// Takes the first day of the week from the format settings (which count
// Monday 1 ... Sunday 7, like the locale's 0 ... 6 plus one).
void ReadFirstDayOfWeek();

void PrevMonth(Word& Year, Word& Month);
void NextMonth(Word& Year, Word& Month);
// Moves by Delta months; answers the whole years moved (Delta div 12).
Integer AddMonths(Word& Year, Word& Month, Integer Delta);
// Kind 1 year, 2 month, 3 day; -1 for any other kind.
Integer DateElement(Integer Kind, TDateTime Date);
bool IsLeap(Integer Year);
Integer DaysPerMonth(Integer Year, Integer Month);
Integer CheckDay(Integer Year, Integer Month, Integer Day);
// The day number of Date, robust against the rounding of stored fractions.
Integer DatePart(TDateTime Date);
TDateTime TimeOfDay(TDateTime Date);

// The column of Date in a week that starts with FirstWeekDay (0 ... 6).
Integer DayIndex(TDateTime Date);
// The first cell of the month page that shows MonthDate's month: the first row
// always holds at least one day of the previous month.
TDateTime CalendarFirstVisibleDate(TDateTime MonthDate);

// The calendar's navigation keys: the date a key moves the selection to from
// SelStart, or false for a key that does not move it.
bool CalendarKeyMove(Word Key, TShiftState Shift, TDateTime SelStart, TDateTime& NewDate);

// ---------------------------------------------------------------------------
// Calendar popup
// ---------------------------------------------------------------------------

// A calendar on the popup base: the month shown and a selected range.
class TCustomqzCalendar : public TqzInplacePopupControl {
  DECLARE_CLASS(TCustomqzCalendar, TqzInplacePopupControl)
 public:
  explicit TCustomqzCalendar(TComponent* AOwner);

  virtual TDateTime GetFirstDate() { return fFirstDate; }
  virtual TDateTime GetLastDate() { return GetRealLastDate(); }
  virtual TDateTime GetRealLastDate() = 0;
  virtual TDateTime GetSelStart();
  virtual TDateTime GetSelFinish();
  virtual void SetFirstDate(TDateTime Date);
  virtual void SetSelStart(TDateTime Date);
  virtual void SetSelFinish(TDateTime Date);
  virtual void CheckFirstDate() = 0;
  virtual TDateTime GetDateAtPos(TPoint P) = 0;

  TDateTime FirstDate() const { return fFirstDate; }
  const TNotifyEvent& OnDateSelected() const { return fOnDateSelected; }
  void SetOnDateSelected(TNotifyEvent Value) { fOnDateSelected = std::move(Value); }

 protected:
  virtual void DoDateSelected();
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;

  TDateTime fDragDate = NullDate;
  TDateTime fFirstDate;
  TDateTime fSelStart;
  TDateTime fSelFinish;

 private:
  TNotifyEvent fOnDateSelected;
};

// The seven months shown over the calendar's title while the left button is
// held on it; pointer moves beyond it scroll the months, faster the further
// away the pointer is. Owned and parented by the calendar, which frees it on
// the release.
class TAMonthListBox : public TCustomControl {
  DECLARE_CLASS(TAMonthListBox, TCustomControl)
 public:
  explicit TAMonthListBox(TComponent* AOwner);
  ~TAMonthListBox() override;

  TDateTime TopDate() const { return fTopDate; }
  void SetTopDate(TDateTime Value);
  Integer ItemHeight() const { return fItemHeight; }
  Integer ItemIndex() const { return fItemIndex; }
  void SetItemIndex(Integer Value);
  // The id of the running scroll timer (1 to 4 back, 6 to 9 forward), 0 for none.
  NativeUInt TimerId() const { return fTimerId; }
  // The calendar holds the mouse and hands its moves on in the list's client
  // coordinates.
  void MouseMove(TShiftState Shift, int X, int Y) override;

  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

 private:
  void UpdateMetrics();
  void StopTimer();
  TRect ItemRect(Integer Index);

  TDateTime fTopDate = NullDate;
  Integer fItemHeight = 0;
  Integer fItemIndex = 0;
  NativeUInt fTimerId = 0;
};

// The month calendar the date editor drops down.
class TqzGridDatePopup : public TCustomqzCalendar {
  DECLARE_CLASS(TqzGridDatePopup, TCustomqzCalendar)
 public:
  explicit TqzGridDatePopup(TComponent* AOwner);
  ~TqzGridDatePopup() override;

  TDateTime GetFirstDate() override;
  TDateTime GetLastDate() override { return GetFirstDate() + 41; }
  TDateTime GetRealLastDate() override;
  void SetFirstDate(TDateTime Date) override;
  void SetSelFinish(TDateTime Date) override;
  void CheckFirstDate() override;
  TDateTime GetDateAtPos(TPoint P) override;
  void ClosePopup() override;
  void UpdateSize();
  void ShowPrevMonth();
  void ShowNextMonth();

  bool ShowTodayButton() const { return fShowTodayButton; }
  void SetShowTodayButton(bool Value) { fShowTodayButton = Value; }
  bool ShowClearButton() const { return fShowClearButton; }
  void SetShowClearButton(bool Value) { fShowClearButton = Value; }
  Integer ColWidth() const { return fColWidth; }
  Integer SideWidth() const { return fSideWidth; }
  Integer RowHeight() const { return fRowHeight; }
  Integer HeaderHeight() const { return fHeaderHeight; }
  Integer DaysOfWeekHeight() const { return fDaysOfWeekHeight; }
  Integer ButtonsRegionHeight() const { return fButtonsRegionHeight; }
  // The title zone that opens the month list, in client coordinates.
  TRect TitleRect();
  // The buttons in client coordinates; empty while the button is not shown.
  TRect TodayButtonRect();
  TRect ClearButtonRect();
  // The open month list, or nullptr.
  TAMonthListBox* ListBox() const { return fListBox; }
  // The date editor makes the window anew on each drop-down.
  using TCustomqzCalendar::DestroyHandle;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;

 private:
  void UpdateMetrics();
  void StopArrowTimer();
  void ArrowTick();
  void OpenMonthList();
  void FreeMonthList();
  void PaintArrows(TRect Header);
  void PaintButton(const TRect& R, const String& Caption, bool Down);

  Integer fColWidth = 0, fSideWidth = 0, fRowHeight = 0, fHeaderHeight = 0, fDaysOfWeekHeight = 0;
  Integer fButtonsOffset = 0, fButtonsHeight = 0, fButtonsRegionHeight = 0;
  Integer fTodayButtonWidth = 0, fClearButtonWidth = 0;
  NativeUInt fTimer = 0;
  TAMonthListBox* fListBox = nullptr;
  bool fTodayButtonActive = false, fTodayButtonPressed = false;
  bool fClearButtonActive = false, fClearButtonPressed = false;
  bool fShowTodayButton = true;
  bool fShowClearButton = false;
};
