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

// The latest moment a calendar shows: the end of 31 December 9999 (the
// earliest is GetMinDate, 1 January 100).
TDateTime kvCalendarMaxDate();
// The null date or a moment between the two.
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
  // The hot part becomes APart: the texts it leaves and enters are repainted,
  // the screen cursor remembered on entering and restored on leaving.
  void SetHotTrackPart(Byte APart);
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

// The calendar in the date editor's popup: it knows its edit and closes the
// popup by keys and clicks.
class TkvPopupCalendar : public TkvCustomCalendar {
  DECLARE_CLASS(TkvPopupCalendar, TkvCustomCalendar)
 public:
  explicit TkvPopupCalendar(TComponent* AOwner) : TkvCustomCalendar(AOwner) {}

  TkvCustomDateEdit* Edit() const { return fEdit; }
  void SetEdit(TkvCustomDateEdit* Value) { fEdit = Value; }
  using THidePopupEvent = TEvent<void(TObject* Sender, TkvPopupCloseReason AReason)>;
  const THidePopupEvent& OnHidePopup() const { return fOnHidePopup; }
  void SetOnHidePopup(THidePopupEvent Value) { fOnHidePopup = std::move(Value); }

  void UpdateHotTrack() override;
  void HidePopup(TObject* Sender, TkvPopupCloseReason AReason) override;
  // The calendar's keys; the popup window hands over those it does not keep.
  void CalendarKeyDown(Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

 private:
  TkvCustomDateEdit* fEdit = nullptr;
  THidePopupEvent fOnHidePopup;
};

// ---------------------------------------------------------------------------
// Date editor
// ---------------------------------------------------------------------------

// Which date settings were given on the properties object itself; MaxDate and
// MinDate are the text editor's bound flags under the date editor's names.
class TkvDateEditPropertiesValues : public TkvTextEditPropertiesValues {
  DECLARE_CLASS(TkvDateEditPropertiesValues, TkvTextEditPropertiesValues)
 public:
  explicit TkvDateEditPropertiesValues(TkvCustomEditProperties* AOwner) : TkvTextEditPropertiesValues(AOwner) {}
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;

  bool DateButtons() const { return fDateButtons; }
  void SetDateButtons(bool Value);
  bool InputKind() const { return fInputKind; }
  void SetInputKind(bool Value);
  bool MaxDate() const { return MaxValue(); }
  void SetMaxDate(bool Value) { SetMaxValue(Value); }
  bool MinDate() const { return MinValue(); }
  void SetMinDate(bool Value) { SetMinValue(Value); }
  // Also a date bound given as 0.
  bool HasFlagsToStore() const override;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fDateButtons = false;
  bool fInputKind = false;
};

// An empty date-and-time mask shows zeros in its time.
class TkvDateEditMaskStandardMode : public TkvMaskEditStandardMode {
  DECLARE_CLASS(TkvDateEditMaskStandardMode, TkvMaskEditStandardMode)
 public:
  using TkvMaskEditStandardMode::TkvMaskEditStandardMode;
  char32_t GetBlankChar(Integer APosition) override;
};

class TkvCustomDateEditProperties : public TkvCustomPopupEditProperties {
  DECLARE_CLASS(TkvCustomDateEditProperties, TkvCustomPopupEditProperties)
 public:
  explicit TkvCustomDateEditProperties(TPersistent* AOwner);
  void Assign(const TPersistent* Source) override;

  bool ArrowsForYear() const { return fArrowsForYear; }
  void SetArrowsForYear(bool Value);
  // The assigned set, else Clear and Today for dates, Clear and Now for dates and times.
  kvCalendar::TDateButtons GetDateButtons() const;
  kvCalendar::TDateButtons DateButtons() const { return GetDateButtons(); }
  void SetDateButtons(kvCalendar::TDateButtons Value);
  kvCalendar::TDateOnError DateOnError() const { return fDateOnError; }
  void SetDateOnError(kvCalendar::TDateOnError Value);
  // The assigned kind, else the regular-expression mask for dates, the standard one for dates and times.
  TkvInputKind GetInputKind() const;
  TkvInputKind InputKind() const { return GetInputKind(); }
  void SetInputKind(TkvInputKind Value);
  TkvCalendarKind Kind() const { return fKind; }
  void SetKind(TkvCalendarKind Value);
  // 0: no bound.
  TDateTime MaxDate() { return static_cast<TDateTime>(MaxValue()); }
  void SetMaxDate(TDateTime Value) { SetMaxValue(Value); }
  TDateTime MinDate() { return static_cast<TDateTime>(MinValue()); }
  void SetMinDate(TDateTime Value) { SetMinValue(Value); }
  bool SaveTime() const { return fSaveTime; }
  void SetSaveTime(bool Value);
  bool ShowTime() const { return fShowTime; }
  void SetShowTime(bool Value);
  bool WeekNumbers() const { return fWeekNumbers; }
  void SetWeekNumbers(bool Value);
  bool YearsInMonthList() const { return fYearsInMonthList; }
  void SetYearsInMonthList(bool Value);
  TkvDateEditPropertiesValues* AssignedValues() const {
    return static_cast<TkvDateEditPropertiesValues*>(TkvCustomEditProperties::AssignedValues());
  }

  // The blank of a mask position: '0' in an hour, minute or second, none in AM/PM, else a blank.
  virtual char32_t GetMaskBlankChar(Integer APosition);
  // The time item at a position of the standard date-and-time mask.
  virtual bool GetTimeItemAt(Integer APosition, TkvTimeEditItem& AItem);
  void UpdateEditMask();
  // The text of the empty mask; for editing a standard date-and-time mask shows a zero time.
  String GetEmptyDateText(bool AForEditing);
  // A date, Null for the empty text, or what DateOnError makes of an unreadable text.
  Variant TextToDateValue(const String& AText);
  bool ShowsTimePart(bool AFocused, Double D);
  // The text of a date (not the null date), focused or not.
  String DateToText(Double D, bool AFocused);

  Cardinal GetDisplayFormatOptions() override { return 3; }
  TClass GetContainerClass() const override;
  void Changed() override;
  bool IsEditValueValid(Variant& AValue, bool AEditing) override;
  using TkvCustomPopupEditProperties::IsEditValueValid;
  // Raises "Could not convert to date" for a value of another kind or an unreadable text.
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  // A value the conversion refuses shows as no text.
  bool ShowsRefusedValueAsText() override { return false; }
  // A date's text is made at once, without a display value between.
  String GetDisplayText(const Variant& AValue, bool AFullText) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            IkvEditValidationHost* AEditor) override;
  bool UsesDisplayFormat(bool AFocused) override;
  bool IsEditValueNumeric() override { return true; }
  bool IsValueBoundsActive(int ABound) override;
  bool IsValueBoundsDefined() override;
  bool IsDisplayValueValid(Variant& AValue, bool AEditing) override;
  TkvMaskEditModeClass GetModeClass(TkvEditMaskKind AKind) const override;
  bool IsEditValueSetByPopup() override { return true; }
  TkvPopupWindowClass GetPopupWindowClass() const override;
  bool IsPopupSizeable() override { return false; }
  bool PublishesProperty(const String& AName) const override;
  TStreamDefaults StreamDefaults() const override;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fArrowsForYear = true;
  kvCalendar::TDateButtons fDateButtons;
  kvCalendar::TDateOnError fDateOnError = kvCalendar::TDateOnError::deNoChange;
  TkvInputKind fInputKind = TkvInputKind::ikRegExpr;
  TkvCalendarKind fKind = TkvCalendarKind::ckDate;
  bool fSaveTime = true;
  bool fShowTime = true;
  bool fWeekNumbers = false;
  bool fYearsInMonthList = true;
  bool fUpdatingMask = false;
};

class TkvDateEditProperties : public TkvCustomDateEditProperties {
  DECLARE_CLASS(TkvDateEditProperties, TkvCustomDateEditProperties)
 public:
  explicit TkvDateEditProperties(TPersistent* AOwner) : TkvCustomDateEditProperties(AOwner) {}
};

// The date editor's popup: keys that close it reach the calendar from any of its controls.
class TkvDateEditPopupWindow : public TkvPopupEditPopupWindow {
  DECLARE_CLASS(TkvDateEditPopupWindow, TkvPopupEditPopupWindow)
 public:
  explicit TkvDateEditPopupWindow(TControl* AOwnerControl);
  virtual bool IsCalendarKey(Word Key, TShiftState Shift);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
};

class TkvCustomDateEdit : public TkvCustomPopupEdit {
  DECLARE_CLASS(TkvCustomDateEdit, TkvCustomPopupEdit)
 public:
  explicit TkvCustomDateEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TkvCustomDateEdit() override;

  TkvCustomDateEditProperties* ActiveDateProperties() const {
    return static_cast<TkvCustomDateEditProperties*>(ActiveProperties());
  }
  TkvPopupCalendar* Calendar() const { return fCalendar; }
  Double DropDownDate() const { return fDropDownDate; }
  Double SavedTime() const { return fSavedTime; }
  void SetSavedTime(Double Value) { fSavedTime = Value; }

  virtual void CreateCalendar();
  virtual Double GetDate();
  virtual void SetDate(Double D);
  Double Date() { return GetDate(); }
  // Clearing stores no date.
  void Clear() { SetDate(NullDate); }
  // The calendar chose: its date becomes the edit value and the text.
  void CalendarDateTimeChanged(TObject* Sender);
  // The typed text while it is being edited and valid, else the value.
  Double GetDateForPopup();

  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditing) override;
  void ApplyEditFormat() override;
  String GetDisplayText() override { return GetInnerEditText(); }
  bool SetDisplayTextFromItem(const String& AText) override { return TrySetDisplayText(AText); }
  bool IsMaskInForce() override { return Focused(); }
  void UpdateMaskText() override {}
  bool IsMaskCharAccepted(WideChar& AChar, Integer APosition) override;
  bool ValidateEdit(bool ARaise) override;
  void CreatePopupWindow() override;
  void DropDown() override;
  void SetupPopupWindow() override;
  void PopupClosed(TObject* Sender) override;
  void PopupShowed(TObject* Sender) override;

 protected:
  TkvCustomDateEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);
  Variant InternalGetEditingValue() override;
  void InternalSetEditValue(const Variant& Value, bool AValidate) override;
  void SetInternalDisplayValue(const Variant& Value) override;

 private:
  void Construct();

  TkvPopupCalendar* fCalendar = nullptr;
  Double fDropDownDate = NullDate;
  Double fSavedTime = 0;
  bool fLastValidationFailed = false;
};

class TkvDateEdit : public TkvCustomDateEdit {
  DECLARE_CLASS(TkvDateEdit, TkvCustomDateEdit)
 public:
  explicit TkvDateEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvDateEditProperties* Properties() const {
    return static_cast<TkvDateEditProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvDateEditProperties* Value) { Properties()->Assign(Value); }

 protected:
  // The text editor's published face; Date is not stored.
  void DefineProperties(TFiler* Filer) override;
};

// Filter values of date columns: the regular-expression date mask, Clear and
// Today, an unreadable text as no date.
class TkvFilterDateEditHelperMeta : public TkvFilterDropDownEditHelperMeta {
 public:
  using TkvFilterDropDownEditHelperMeta::TkvFilterDropDownEditHelperMeta;
  TClass GetEditorClass() const override;
  void GetOperatorSet(const TkvCustomEditProperties* AEditProperties, TkvValueTypeClass AValueTypeClass,
                      BuilderOperatorSet& ASet, bool AExtended) const override;
  void PrepareProperties(TkvCustomEditProperties* AProperties, TkvCustomEditProperties* ASourceProperties,
                         bool AKeepButtons) const override;
};

class TkvFilterDateEditHelper : public TkvFilterDropDownEditHelper {
  DECLARE_CLASS_META(TkvFilterDateEditHelper, TkvFilterDropDownEditHelper, TkvFilterDateEditHelperMeta)
};

// The unit's start-up and shut-down: the date editor in the editor registry
// and its filter helper with the filter edits controller.
void kvCalendarInitialization();
void kvCalendarFinalization();
