// The calendar: its metrics and layout from the font, the day grid and its
// hit test, selecting and stepping by keys, mouse, wheel and arrow timer, the
// buttons, the painting of header, days, week numbers and clock, the month
// list and the popup variant of the date editor.
#include "editors/more/kvCalendar.h"

#include <cmath>
#include <numbers>

#include "editors/kvEditConsts.h"
#include "editors/kvFormats.h"
#include "foundation/kvClasses.h"
#include "foundation/kvGraphics.h"
#include "foundation/kvStoredSets.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "foundation/qzThemeConsts.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/Forms.h"

IMPLEMENT_CLASS(TkvClock)
IMPLEMENT_CLASS(TMonthListBox)
IMPLEMENT_CLASS(TkvCustomCalendar)
IMPLEMENT_CLASS(TkvPopupCalendar)
IMPLEMENT_CLASS(TkvDateEditPropertiesValues)
IMPLEMENT_CLASS(TkvDateEditMaskStandardMode)
IMPLEMENT_CLASS(TkvCustomDateEditProperties)
IMPLEMENT_CLASS(TkvDateEditProperties)
IMPLEMENT_CLASS(TkvDateEditPopupWindow)
IMPLEMENT_CLASS(TkvCustomDateEdit)
IMPLEMENT_CLASS(TkvDateEdit)
IMPLEMENT_CLASS(TkvFilterDateEditHelper)

using namespace kvCalendar;

namespace {

constexpr TColor kTodayFrameColor = 128;  // maroon
constexpr TColor kClockTeal = 0x808000;
constexpr TColor kClockAqua = 0xFFFF00;

Double WholeDays(Double D) { return static_cast<Double>(Trunc(D)); }

// The time of day of D, taken positive.
Double TimeOfDay(Double D) { return std::fabs(D - WholeDays(D)); }

// D's whole days with ATime added away from zero (with the sign of D).
Double WithTime(Double D, Double ATime) {
  const Double days = WholeDays(D);
  return D < 0 ? days - ATime : days + ATime;
}

bool YearInRange(Integer AYear) { return AYear >= 100 && AYear <= 9999; }

// Year and month AMonths on from (AYear, AMonth).
void MoveMonths(Integer& AYear, Integer& AMonth, Integer AMonths) {
  const Integer index = AYear * 12 + (AMonth - 1) + AMonths;
  AYear = index >= 0 ? index / 12 : -((-index + 11) / 12);
  AMonth = index - AYear * 12 + 1;
}

void DecodeYearMonth(Double D, Integer& AYear, Integer& AMonth) {
  Word y, m, d;
  DecodeDate(D, y, m, d);
  AYear = y;
  AMonth = m;
}

TRect Moved(TRect R, Integer DX, Integer DY) {
  OffsetRect(R, DX, DY);
  return R;
}

void Line(TkvCanvas* ACanvas, Integer X1, Integer Y1, Integer X2, Integer Y2, TColor AColor) {
  ACanvas->GetPen()->SetColor(AColor);
  ACanvas->MoveTo(X1, Y1);
  ACanvas->LineTo(X2, Y2);
}

// The header strip as the visual style draws a header item; without an open
// theme it is filled in AColor, as the other looks fill it.
void PaintThemedHeader(TkvCanvas* ACanvas, const TRect& R, TColor AColor) {
  if (HTHEME theme = GetOpenTheme(totHeader))
    ThemedDrawBackground(theme, ACanvas->GetHandle(), HP_HEADERITEMLEFT, 1, R, nullptr);
  else
    ACanvas->FillColor(R, AColor);
}

void PaintText(TkvCanvas* ACanvas, const String& AText, const TRect& R, Cardinal AFlags, TColor AColor) {
  ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
  ACanvas->GetFont()->SetColor(AColor);
  ACanvas->DrawText(AText, R, AFlags | kvtSingleLine);
  ACanvas->GetBrush()->SetStyle(TBrushStyle::bsSolid);
}

}  // namespace

TDateTime kvCalendarMaxDate() { return EncodeDate(9999, 12, 31) + 1 - 1.0 / MSecsPerDay; }

bool kvIsValidCalendarDate(Double ADate) {
  return ADate == NullDate || (ADate >= GetMinDate() && ADate <= kvCalendarMaxDate());
}

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

TkvClock::TkvClock(TComponent* AOwner) : TkvControl(AOwner) {
  SetColor(clWindow);
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
}

void TkvClock::SetMinuteDotColor(TColor Value) {
  if (fMinuteDotColor == Value) return;
  fMinuteDotColor = Value;
  Invalidate();
}

void TkvClock::SetTime(TDateTime Value) {
  Value = TimeOfDay(Value);
  if (fTime == Value) return;
  fTime = Value;
  Invalidate();
}

void TkvClock::Paint() {
  TkvCanvas* canvas = KvCanvas();
  const Integer w = Width(), h = Height();
  const Integer cx = w / 2, cy = h / 2;
  const double rx = w / 2.0 - 2, ry = h / 2.0 - 2;
  canvas->SaveDC();
  for (int i = 0; i < 60; i += 5) {
    const double angle = i * 2 * std::numbers::pi / 60;
    const Integer x = static_cast<Integer>(std::lround(cx + std::cos(angle) * rx));
    const Integer y = static_cast<Integer>(std::lround(cy + std::sin(angle) * ry));
    canvas->SetPixel(x, y, kClockTeal);
    canvas->GetPen()->SetColor(kClockAqua);
    canvas->Polyline({TPoint(x - 1, y + 1), TPoint(x - 1, y - 1), TPoint(x + 2, y - 1)});
    canvas->GetPen()->SetColor(clBtnText);
    canvas->Polyline({TPoint(x + 1, y - 1), TPoint(x + 1, y + 1), TPoint(x - 2, y + 1)});
    canvas->ExcludeClipRect(TRect(x - 1, y - 1, x + 2, y + 2));
  }
  canvas->FillColor(ClientRect(), Color());
  Word hour, minute, second, msec;
  DecodeTime(fTime, hour, minute, second, msec);
  auto hand = [&](double AAngle, double ATip, double ATail, double ASide) {
    const double c = std::cos(AAngle), s = std::sin(AAngle);
    auto at = [&](double ARadius, double AAcross) {
      return TPoint(static_cast<Integer>(std::lround(cx + c * rx * ARadius - s * AAcross)),
                    static_cast<Integer>(std::lround(cy + s * ry * ARadius + c * AAcross)));
    };
    canvas->GetPen()->SetColor(kClockTeal);
    canvas->GetBrush()->SetColor(kClockTeal);
    canvas->Polygon({at(ATip, 0), at(0, ASide), at(-ATail, 0), at(0, -ASide)});
  };
  const double hourSeconds = (hour % 12) * 3600.0 + minute * 60.0 + second - 10800;
  hand(hourSeconds * 2 * std::numbers::pi / 43200, 0.75, 0.15, 4.5);
  hand((minute * 60.0 + second - 900) * 2 * std::numbers::pi / 3600, 0.85, 0.2, 3.5);
  const double secondAngle = (second - 15.0) * 2 * std::numbers::pi / 60;
  Line(canvas, cx, cy, static_cast<Integer>(std::lround(cx + std::cos(secondAngle) * rx * 0.9)),
       static_cast<Integer>(std::lround(cy + std::sin(secondAngle) * ry * 0.9)), clRed);
  canvas->RestoreDC();
}

// ---------------------------------------------------------------------------
// Month list
// ---------------------------------------------------------------------------

TMonthListBox::TMonthListBox(TControl* AOwnerControl)
    : TkvCustomPopupWindow(AOwnerControl), fTimer(std::make_unique<TkvTimer>(nullptr)) {
  SetFocusCapture(false);
  SetModalMode(false);
  SetAdjustable(false);
  SetBorderStyle(pbsFlat);
  fTimer->SetEnabled(false);
  fTimer->SetOnTimer(TNotifyEvent(this, &TMonthListBox::ScrollTimerTick));
}

TkvCustomCalendar* TMonthListBox::Calendar() const { return static_cast<TkvCustomCalendar*>(PopupOwner()); }

bool TMonthListBox::ShowYears() const { return fShowYears; }

void TMonthListBox::GetItemMonth(Integer AIndex, Integer& AYear, Integer& AMonth) const {
  AYear = fShownYear;
  AMonth = fShownMonth;
  MoveMonths(AYear, AMonth, fTopMonthDelta + AIndex);
}

bool TMonthListBox::ItemInYears(Integer AIndex) const {
  Integer year, month;
  GetItemMonth(AIndex, year, month);
  return YearInRange(year);
}

TDateTime TMonthListBox::GetSelectedDate() const {
  if (fItemIndex < 0) return NullDate;
  Integer year, month;
  GetItemMonth(fItemIndex, year, month);
  return EncodeDate(static_cast<Word>(year), static_cast<Word>(month), 1);
}

String TMonthListBox::ItemText(Integer AIndex) const {
  Integer year, month;
  GetItemMonth(AIndex, year, month);
  if (!YearInRange(year)) return String();
  String text = FormatSettings().LongMonthNames[month - 1];
  if (fShowYears) text += " " + IntToStr(year);
  return text;
}

void TMonthListBox::CalculateSize() {
  TkvCustomCalendar* calendar = Calendar();
  SetWidth(6 * calendar->ColWidth() + 2);
  SetHeight(fItemCount * fItemHeight + 2);
}

void TMonthListBox::CalculatePosition(TPoint& P) {
  TkvCustomCalendar* calendar = Calendar();
  const TRect& month = calendar->MonthRect();
  const TPoint centre = calendar->ClientToScreen(
      TPoint((month.Left + month.Right) / 2, (month.Top + month.Bottom) / 2));
  P = TPoint(centre.X - Width() / 2, centre.Y - Height() / 2);
}

Integer TMonthListBox::ShowPopup(TWinControl* AFocusedControl) {
  TkvCustomCalendar* calendar = Calendar();
  fShowYears = !calendar->ArrowsForYear() || calendar->YearsInMonthList();
  fItemCount = fShowYears ? 7 : 12;
  Font()->Assign(calendar->Font());
  fItemHeight = calendar->HeaderHeight() - 2;
  DecodeYearMonth(calendar->FirstDate(), fShownYear, fShownMonth);
  fTopMonthDelta = fShowYears ? -3 : 1 - fShownMonth;
  fItemIndex = -1;
  fTimer->SetEnabled(false);
  const Integer result = TkvCustomPopupWindow::ShowPopup(AFocusedControl);
  if (fShowYears && Visible()) SetMouseCapture(true);
  return result;
}

void TMonthListBox::ClosePopup() {
  if (MouseCapture()) SetMouseCapture(false);
  fTimer->SetEnabled(false);
  const bool wasVisible = Visible();
  TkvCustomPopupWindow::ClosePopup();
  if (wasVisible && fShowYears && fItemIndex >= 0) Calendar()->SetFirstDate(GetSelectedDate());
}

void TMonthListBox::SetItemIndex(Integer Value) {
  if (Value >= 0 && !ItemInYears(Value)) Value = -1;
  if (fItemIndex == Value) return;
  fItemIndex = Value;
  Invalidate();
}

void TMonthListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TkvCustomPopupWindow::MouseMove(Shift, X, Y);
  const TRect client = ClientRect();
  if (client.Contains(TPoint(X, Y))) {
    fTimer->SetEnabled(false);
    SetItemIndex(fItemHeight > 0 ? std::clamp<Integer>((Y - 1) / fItemHeight, 0, fItemCount - 1) : -1);
    return;
  }
  SetItemIndex(-1);
  if (Y >= client.Top && Y < client.Bottom) {
    fTimer->SetEnabled(false);
    return;
  }
  fSign = Y < client.Top ? -1 : 1;
  const Integer beyond = Y < client.Top ? client.Top - Y : Y - client.Bottom + 1;
  const Integer n = std::min<Integer>(fItemHeight > 0 ? beyond / fItemHeight : 3, 3);
  static constexpr Cardinal kIntervals[] = {500, 250, 100, 50};
  const Cardinal interval = kIntervals[n];
  if (!fTimer->Enabled() || fTimer->Interval() != interval) {
    fTimer->SetInterval(interval);
    fTimer->SetEnabled(true);
  }
}

void TMonthListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TkvCustomPopupWindow::MouseDown(Button, Shift, X, Y);
}

void TMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TkvCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (fShowYears) {
    ClosePopup();
    return;
  }
  if (!ClientRect().Contains(TPoint(X, Y))) return;
  const TDateTime chosen = GetSelectedDate();
  ClosePopup();
  if (chosen != NullDate) Calendar()->SetFirstDate(chosen);
}

void TMonthListBox::ScrollTimerTick(TObject*) {
  Integer year, month;
  GetItemMonth(fSign < 0 ? 0 : fItemCount - 1, year, month);
  MoveMonths(year, month, fSign);
  if (!YearInRange(year)) return;
  fTopMonthDelta += fSign;
  Invalidate();
}

void TMonthListBox::Paint() {
  TkvCanvas* canvas = KvCanvas();
  canvas->FrameRect(ClientRect(), clBlack, 1, kvAllBorders);
  canvas->SetFont(Font());
  const TColor calendarColor = Calendar()->Color();
  for (Integer i = 0; i < fItemCount; ++i) {
    const TRect r(1, 1 + i * fItemHeight, Width() - 1, 1 + (i + 1) * fItemHeight);
    const bool highlighted = i == fItemIndex;
    canvas->FillColor(r, highlighted ? clWindowText : calendarColor);
    PaintText(canvas, ItemText(i), r, kvtHCenter | kvtVCenter, highlighted ? calendarColor : clWindowText);
  }
}

// ---------------------------------------------------------------------------
// Calendar: construction and settings
// ---------------------------------------------------------------------------

TkvCustomCalendar::TkvCustomCalendar(TComponent* AOwner)
    : TkvControl(AOwner), fTimer(std::make_unique<TkvTimer>(nullptr)) {
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse, csOpaque});
  SetWidth(20);
  SetHeight(20);
  SetKeys(TkvKeys{kAll, kArrows, kChars, kTab});
  fFirstDate = GetStartOfMonth(Date());
  fSelectDate = Date();
  fTimer->SetEnabled(false);
  fTimer->SetInterval(200);
  fTimer->SetOnTimer(TNotifyEvent(this, &TkvCustomCalendar::ArrowTimerTick));
  CreateButtons();
  fMonthListBox = std::make_unique<TMonthListBox>(this);
  fMonthListBox->SetOwnerParent(this);
}

TkvCustomCalendar::~TkvCustomCalendar() {
  EndMouseTracking(this);
  fTimer->SetEnabled(false);
  fMonthListBox.reset();
}

TkvButton* TkvCustomCalendar::MakeButton(TDateButton AButton, const char* ACaption) {
  auto* button = new TkvButton(this);
  button->SetUseSystemPaint(false);
  button->SetTag(static_cast<NativeInt>(AButton));
  button->SetCaption(LoadLocalizedResString(ACaption));
  button->SetOnClick(TNotifyEvent(this, &TkvCustomCalendar::ButtonClick));
  button->SetVisible(false);
  return button;
}

void TkvCustomCalendar::CreateButtons() {
  fTodayButton = MakeButton(TDateButton::btnToday, kvSDateTodayButton);
  fNowButton = MakeButton(TDateButton::btnNow, kvSDateNowButton);
  fClearButton = MakeButton(TDateButton::btnClear, kvSDateClearButton);
  fOKButton = MakeButton(TDateButton::btnOk, kvSDateOKButton);
  fOKButton->SetDefault(true);
  fTodayButton->SetVisible(true);
  fClearButton->SetVisible(true);
  fTimeEdit = new TkvTimeEdit(this);
  fTimeEdit->Properties()->SetCircular(true);
  fTimeEdit->Properties()->SetOnChange(TNotifyEvent(this, &TkvCustomCalendar::TimeEditChanged));
  fTimeEdit->SetVisible(false);
  fClock = new TkvClock(this);
  fClock->SetVisible(false);
}

void TkvCustomCalendar::SetArrowsForYear(bool Value) {
  if (fArrowsForYear == Value) return;
  fArrowsForYear = Value;
  Recalculate();
}

void TkvCustomCalendar::SetFlat(bool Value) {
  if (fFlat == Value) return;
  fFlat = Value;
  Recalculate();
}

void TkvCustomCalendar::SetKind(TkvCalendarKind Value) {
  if (fKind == Value) return;
  fKind = Value;
  const TControlStyle clicks{csClickEvents, csDoubleClicks};
  SetControlStyle(fKind == TkvCalendarKind::ckDateTime ? ControlStyle() + clicks : ControlStyle() - clicks);
  Recalculate();
}

void TkvCustomCalendar::SetWeekNumbers(bool Value) {
  if (fWeekNumbers == Value) return;
  fWeekNumbers = Value;
  Recalculate();
}

void TkvCustomCalendar::SetCalendarButtons(TDateButtons Value) {
  if (fCalendarButtons == Value) return;
  fCalendarButtons = Value;
  fClearButton->SetVisible(Value.Contains(TDateButton::btnClear));
  fNowButton->SetVisible(Value.Contains(TDateButton::btnNow));
  fTodayButton->SetVisible(Value.Contains(TDateButton::btnToday));
  Recalculate();
}

TkvTimeEditTimeFormat TkvCustomCalendar::TimeFormat() const { return fTimeEdit->Properties()->TimeFormat(); }

void TkvCustomCalendar::SetTimeFormat(TkvTimeEditTimeFormat Value) {
  if (TimeFormat() == Value) return;
  fTimeEdit->Properties()->SetTimeFormat(Value);
  Recalculate();
}

bool TkvCustomCalendar::Use24HourFormat() const { return fTimeEdit->Properties()->Use24HourFormat(); }

void TkvCustomCalendar::SetUse24HourFormat(bool Value) {
  if (Use24HourFormat() == Value) return;
  fTimeEdit->Properties()->SetUse24HourFormat(Value);
  Recalculate();
}

// ---------------------------------------------------------------------------
// Metrics, size and layout
// ---------------------------------------------------------------------------

TkvLookAndFeelPainterClass TkvCustomCalendar::CalendarPainter() { return fTodayButton->LookAndFeel()->Painter(); }

bool TkvCustomCalendar::IsOffice11Painter() {
  return dynamic_cast<const TkvOffice11LookAndFeelPainter*>(CalendarPainter()) != nullptr;
}

bool TkvCustomCalendar::IsNativePainter() {
  return dynamic_cast<const TkvWinXPLookAndFeelPainter*>(CalendarPainter()) != nullptr;
}

TColor TkvCustomCalendar::HeaderColor() {
  if (IsOffice11Painter()) return CalendarPainter()->DefaultColor(5 + 21);
  return clBtnFace;
}

Integer TkvCustomCalendar::GetWeekNumbersWidth() const { return fWeekNumbers ? fWeekNumberWidth + 5 : 0; }

Integer TkvCustomCalendar::GetBottomSpacing() { return Font()->Size() / 2; }

void TkvCustomCalendar::GetTimeAreaMargins(Integer& X, Integer& Y) {
  X = MulDiv(Font()->Size(), 3, 4);
  Y = X;
}

bool TkvCustomCalendar::AnyButtonShown() const {
  return fKind == TkvCalendarKind::ckDateTime || fCalendarButtons.Contains(TDateButton::btnToday) ||
         fCalendarButtons.Contains(TDateButton::btnClear);
}

void TkvCustomCalendar::Recalculate() {
  if (!HandleAllocated()) return;
  const bool dateTime = fKind == TkvCalendarKind::ckDateTime;
  const bool office11 = IsOffice11Painter();
  // Tab order and tab stops: the buttons and the time edit take part only for date and time.
  TWinControl* order[] = {fTimeEdit, fTodayButton, fNowButton, fClearButton, fOKButton};
  for (int i = 0; i < 5; ++i) {
    order[i]->SetTabOrder(i);
    order[i]->SetTabStop(dateTime);
  }
  SetKeys(dateTime ? TkvKeys{kAll, kArrows, kChars} : TkvKeys{kAll, kArrows, kChars, kTab});

  TkvCanvas* canvas = KvCanvas();
  TFont small;
  small.Assign(Font());
  small.SetSize(MulDiv(Font()->Size(), 2, 3));
  canvas->SetFont(&small);
  fWeekNumberWidth = canvas->TextWidth("99");
  canvas->SetFont(Font());
  const TSize zero = canvas->GetTextExtent("0");
  fColWidth = 3 * zero.cx;
  fSideWidth = 2 * zero.cx;
  fRowHeight = zero.cy + 2;
  fHeaderHeight = zero.cy + 5 - (!dateTime && office11 ? 1 : 0);
  fDaysOfWeekHeight = fRowHeight + 1;

  Integer widest = 0;
  auto consider = [&](TkvButton* AButton, bool AUsed) {
    if (AUsed) widest = std::max(widest, canvas->TextWidth(AButton->Caption()));
  };
  consider(fTodayButton, fCalendarButtons.Contains(TDateButton::btnToday));
  consider(fNowButton, dateTime && fCalendarButtons.Contains(TDateButton::btnNow));
  consider(fClearButton, fCalendarButtons.Contains(TDateButton::btnClear));
  consider(fOKButton, dateTime);
  fButtonWidth = widest + fColWidth;
  fButtonsOffset = Font()->Size() / 2;
  fButtonHeight = MulDiv(canvas->TextHeight("Wg"), 20, 13) + 1;
  if (dateTime) {
    const Integer b = MulDiv(Font()->Size(), 5, 4);
    fButtonsRegionHeight = b + 1 + (b % 2 ? 1 : 0) + fButtonHeight;
  } else {
    fButtonsRegionHeight = MulDiv(Font()->Size(), 3, 4) + fButtonHeight + fButtonsOffset;
  }
  AdjustSize();
  LayoutHeader();
  Invalidate();
}

void TkvCustomCalendar::CalculateSize(Integer& AWidth, Integer& AHeight) {
  const bool dateTime = fKind == TkvCalendarKind::ckDateTime;
  Integer marginX, marginY;
  GetTimeAreaMargins(marginX, marginY);
  AHeight = fDaysOfWeekHeight + 6 * fRowHeight + fHeaderHeight + 1;
  if (AnyButtonShown()) AHeight += fButtonsRegionHeight;
  if (dateTime)
    AHeight += marginY + fHeaderHeight + GetBottomSpacing();
  else
    AHeight += 1;
  if (!dateTime && IsOffice11Painter()) AHeight += 2;
  fTotalWidth = GetWeekNumbersWidth() + 2 * fSideWidth + 7 * fColWidth;
  AWidth = fTotalWidth;
  if (dateTime) {
    // The clock takes what the calendar's height leaves beside the time edit.
    fTimeAreaMargin = (fButtonsRegionHeight - fButtonHeight - 1) / 2;
    TSize timeEditSize;
    fTimeEdit->Properties()->MeasureEditSize(KvCanvas(), static_cast<TkvCustomEditStyle*>(fTimeEdit->GetStyle()), false, Variant(0.0),
                                             TkvEditSizeRequest(), timeEditSize);
    KvCanvas()->SetFont(Font());
    const Integer timeEditWidth = timeEditSize.cx + KvCanvas()->TextWidth("0");
    fClockSize = AHeight - (fHeaderHeight + marginY + fButtonsRegionHeight + fTimeEdit->Height() + 3 * fTimeAreaMargin);
    fTimeAreaWidth = 2 * fTimeAreaMargin + std::max(fClockSize, timeEditWidth);
    fTimeEdit->SetWidth(timeEditWidth);
    AWidth += 2 * marginX + fColWidth + fTimeAreaWidth;
  }
}

void TkvCustomCalendar::AdjustSize() {
  Integer w, h;
  CalculateSize(w, h);
  SetBounds(Left(), Top(), w, h);
  UpdateButtonsLayout();
}

bool TkvCustomCalendar::CanResize(Integer& NewWidth, Integer& NewHeight) {
  // Before the first layout there are no metrics to size by.
  if (fColWidth > 0) CalculateSize(NewWidth, NewHeight);
  return true;
}

void TkvCustomCalendar::LayoutHeader() {
  const bool dateTime = fKind == TkvCalendarKind::ckDateTime;
  const bool office11 = IsOffice11Painter();
  fDateTimeHeaderRect = TRect();
  if (dateTime) {
    fDateTimeHeaderRect = TRect(0, 0, Width(), fHeaderHeight);
    if (office11) fDateTimeHeaderRect = TRect(2, 2, Width() - 2, fHeaderHeight);
  }
  const TRect m = !dateTime && office11 ? TRect(2, 2, 2, 0) : TRect(0, 0, 0, 0);
  const Integer a = dateTime ? 1 : (fFlat ? 0 : 1);
  const Integer w = fTotalWidth, c = fColWidth, h = fHeaderHeight;
  fArrowRects[0] = TRect(a + m.Left, a + m.Top, a + m.Left + c - 2, h + m.Top - 1);
  const TRect right(w - c - a - m.Right + 2, a + m.Top, w - a - m.Right, m.Top + h - 1);
  if (!fArrowsForYear) {
    fLastArrow = 1;
    fArrowRects[1] = right;
    fMonthRect = TRect(fArrowRects[0].Right, m.Top, fArrowRects[1].Left, m.Top + h);
    fYearRect = TRect();
  } else {
    fLastArrow = 3;
    fArrowRects[3] = right;
    TkvCanvas* canvas = KvCanvas();
    canvas->SetFont(Font());
    Integer l = 0;
    for (const String& name : FormatSettings().LongMonthNames) l = std::max(l, canvas->TextWidth(name));
    const Integer y = canvas->TextWidth("9999");
    const Integer left = l + (l + y > 0 ? l * (w - 2 * a - m.Left - m.Right - l - y - 4 * c + 8) / (l + y) : 0) +
                         fArrowRects[0].Right;
    fArrowRects[1] = TRect(left, fArrowRects[0].Top, left + c - 2, fArrowRects[0].Bottom);
    fArrowRects[2] = Moved(fArrowRects[1], c - 2, 0);
    fMonthRect = TRect(fArrowRects[0].Right, m.Top, fArrowRects[1].Left, m.Top + h);
    fYearRect = TRect(fArrowRects[2].Right, m.Top, fArrowRects[3].Left, m.Top + h);
  }
  fHeaderRect = TRect(0, fMonthRect.Top, w, fMonthRect.Bottom);
  fDaysRect = TRect(0, fMonthRect.Bottom + 1, w, fMonthRect.Bottom + 1 + fDaysOfWeekHeight + 6 * fRowHeight + 1);
  if (dateTime) {
    Integer marginX, marginY;
    GetTimeAreaMargins(marginX, marginY);
    const Integer dy = marginY + fDateTimeHeaderRect.Bottom;
    for (TRect& r : fArrowRects) OffsetRect(r, marginX, dy);
    OffsetRect(fMonthRect, marginX, dy);
    if (!fYearRect.IsEmpty()) OffsetRect(fYearRect, marginX, dy);
    OffsetRect(fHeaderRect, marginX, dy);
    OffsetRect(fDaysRect, marginX, dy);
  }
}

void TkvCustomCalendar::UpdateButtonsLayout() {
  if (!HandleAllocated()) return;
  const bool dateTime = fKind == TkvCalendarKind::ckDateTime;
  const bool clear = fCalendarButtons.Contains(TDateButton::btnClear);
  const bool now = dateTime && fCalendarButtons.Contains(TDateButton::btnNow);
  const bool today = fCalendarButtons.Contains(TDateButton::btnToday);
  fClearButton->SetVisible(clear);
  fNowButton->SetVisible(now);
  fOKButton->SetVisible(dateTime);
  fTodayButton->SetVisible(today);
  fClock->SetVisible(dateTime);
  fTimeEdit->SetVisible(dateTime);
  const Integer w = fTotalWidth, bw = fButtonWidth, bh = fButtonHeight;
  if (!dateTime) {
    const Integer top = ClientHeight() + fButtonsOffset - fButtonsRegionHeight;
    const Integer todayLeft = clear ? (w - 2 * bw) / 3 : (w - bw) / 2;
    const Integer clearLeft = today ? w - bw - (w - 2 * bw) / 3 : w - bw - (w - bw) / 2;
    fTodayButton->SetBounds(todayLeft, top, bw + 1, bh);
    fClearButton->SetBounds(clearLeft, top, bw + 1, bh);
    return;
  }
  const Integer d = MulDiv(Font()->Size(), 5, 4);
  const Integer band = fButtonsRegionHeight;
  const Integer top = Height() - band + 1 + (band - bh - 1) / 2;
  std::vector<TkvButton*> shown;
  if (today) shown.push_back(fTodayButton);
  if (now) shown.push_back(fNowButton);
  if (clear) shown.push_back(fClearButton);
  shown.push_back(fOKButton);
  const Integer lastLeft = Width() - d - bw - 1;
  shown.back()->SetBounds(lastLeft, top, bw, bh);
  if (shown.size() == 2) {
    shown[0]->SetBounds(lastLeft - d - 1 - bw, top, bw, bh);
  } else {
    for (size_t i = 0; i + 1 < shown.size(); ++i)
      shown[i]->SetBounds(d + static_cast<Integer>(i) * (bw + d + 1), top, bw, bh);
  }
  Integer marginX, marginY;
  GetTimeAreaMargins(marginX, marginY);
  const Integer m = fTimeAreaMargin;
  const Integer clockLeft = Width() - marginX - m - fClockSize;
  const Integer clockTop = marginY + fHeaderHeight + m;
  fClock->SetBounds(clockLeft, clockTop, fClockSize, fClockSize);
  fTimeEdit->SetBounds(clockLeft + (fClockSize - fTimeEdit->Width()) / 2, Height() - band - fTimeEdit->Height() - m,
                       fTimeEdit->Width(), fTimeEdit->Height());
}

void TkvCustomCalendar::HandleCreated() {
  TkvControl::HandleCreated();
  for (TControl* child : std::initializer_list<TControl*>{fTodayButton, fNowButton, fClearButton, fOKButton, fClock,
                                                            fTimeEdit})
    child->SetParent(this);
  FontChanged();
}

void TkvCustomCalendar::FontChanged() {
  TkvControl::FontChanged();
  Recalculate();
}

bool TkvCustomCalendar::NeedsEraseBackground() {
  return fTodayButton->LookAndFeel()->NativeStyle() && IsThemingAvailable();
}

// ---------------------------------------------------------------------------
// Dates of the grid, selecting and stepping
// ---------------------------------------------------------------------------

Double TkvCustomCalendar::GetCellDate(Integer ACol, Integer ARow) const {
  const Integer w = GetDayOfWeekIndex(fFirstDate);
  Double date = fFirstDate - w + 7 * ARow + ACol;
  if (w == 0 && GetMinDate() < fFirstDate) date -= 7;
  return date;
}

Double TkvCustomCalendar::GetFirstGridDate() const { return GetCellDate(0, 0); }

Double TkvCustomCalendar::GetLastGridDate() const { return GetFirstGridDate() + 41; }

Double TkvCustomCalendar::GetLastDateOfMonth() const { return GetEndOfMonth(true, fFirstDate); }

TRect TkvCustomCalendar::GetCellRect(Integer ACol, Integer ARow) const {
  const Integer left = fDaysRect.Left + GetWeekNumbersWidth() + fSideWidth + ACol * fColWidth;
  const Integer top = fDaysRect.Top + fDaysOfWeekHeight + ARow * fRowHeight;
  return TRect(left, top, left + fColWidth, top + fRowHeight);
}

Double TkvCustomCalendar::GetDateAtPoint(const TPoint& P) const {
  if (!const_cast<TkvCustomCalendar*>(this)->ClientRect().Contains(P)) return NullDate;
  const Integer left = fDaysRect.Left + GetWeekNumbersWidth() + fSideWidth;
  const Integer right = fDaysRect.Right - fSideWidth;
  const Integer top = fDaysRect.Top + fDaysOfWeekHeight;
  if (fColWidth <= 0 || fRowHeight <= 0 || P.X < left || P.X >= right || P.Y < top || P.Y >= top + 6 * fRowHeight)
    return NullDate;
  return GetCellDate((P.X - left) / fColWidth, (P.Y - top) / fRowHeight);
}

void TkvCustomCalendar::InvalidateDays() {
  InvalidateRect(TRect(fDaysRect.Left, fDaysRect.Top + fDaysOfWeekHeight, fDaysRect.Right, fDaysRect.Bottom), false);
}

void TkvCustomCalendar::InternalSetSelectDate(bool ARepaintAll, Double D) {
  if (D == fSelectDate || !kvIsValidCalendarDate(D)) return;
  fSelectDate = D;
  if (ARepaintAll && D != NullDate) SetFirstDate(WholeDays(D));
  if (ARepaintAll || fKind == TkvCalendarKind::ckDateTime)
    Repaint();
  else
    InvalidateDays();
}

void TkvCustomCalendar::SetSelectDate(Double D) { InternalSetSelectDate(true, D); }

void TkvCustomCalendar::SetFirstDate(Double D) {
  if (D == NullDate || !kvIsValidCalendarDate(D)) return;
  D = GetStartOfMonth(D);
  if (D == fFirstDate) return;
  fFirstDate = D;
  Repaint();
}

void TkvCustomCalendar::StepMonth(Integer AKind) {
  Integer year, month;
  DecodeYearMonth(fFirstDate, year, month);
  static constexpr Integer kSteps[] = {-1, 1, -12, 12};
  MoveMonths(year, month, kSteps[AKind]);
  if (!YearInRange(year)) return;
  SetFirstDate(EncodeDate(static_cast<Word>(year), static_cast<Word>(month), 1));
}

void TkvCustomCalendar::ArrowTimerTick(TObject*) {
  const Integer arrow = ArrowAt(ScreenToClient(Mouse->CursorPos()));
  if (arrow >= 0) StepMonth(arrow);
}

void TkvCustomCalendar::DoDateTimeChanged() {
  if (fOnDateTimeChanged) fOnDateTimeChanged(this);
}

void TkvCustomCalendar::HidePopup(TObject*, TkvPopupCloseReason) {
  fTimer->SetEnabled(false);
  fMonthListBox->ScrollTimer()->SetEnabled(false);
  if (MonthListShowing()) fMonthListBox->ClosePopup();
}

bool TkvCustomCalendar::MonthListShowing() const { return fMonthListBox->Visible(); }

void TkvCustomCalendar::ButtonClick(TObject* Sender) {
  const auto button = static_cast<TDateButton>(static_cast<TComponent*>(Sender)->Tag());
  Double value;
  switch (button) {
    case TDateButton::btnClear:
      value = NullDate;
      break;
    case TDateButton::btnNow:
      value = Now();
      break;
    case TDateButton::btnToday:
      value = WithTime(Date(), fClock->Time());
      break;
    default:
      // No date chosen stays no date.
      value = fSelectDate == NullDate ? NullDate : WithTime(fSelectDate, fClock->Time());
  }
  fClock->SetTime(value == NullDate ? 0 : TimeOfDay(value));
  fTimeEdit->SetTime(fClock->Time());
  SetSelectDate(value);
  DoDateTimeChanged();
  HidePopup(this, pcrEnter);
}

void TkvCustomCalendar::TimeEditChanged(TObject*) {
  fClock->SetTime(fTimeEdit->Time());
  TRect r(0, 0, Width(), fHeaderHeight - 1);
  if (!fFlat) InflateRect(r, -1, -1);
  InvalidateRect(r, false);
}

String TkvCustomCalendar::DateTimeHeaderText() {
  if (fSelectDate == NullDate) return String();
  return DateTimeToStr(WithTime(fSelectDate, fTimeEdit->Time()));
}

// ---------------------------------------------------------------------------
// Keyboard and mouse
// ---------------------------------------------------------------------------

void TkvCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
  const bool ctrlAlone = Shift == TShiftState{ssCtrl};
  const Double selected = fSelectDate == NullDate ? Date() : fSelectDate;
  auto select = [this](Double D) {
    if (kvIsValidCalendarDate(D)) SetSelectDate(D);
  };
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT: {
      Word y, m, d;
      DecodeDate(selected, y, m, d);
      Integer year = y, month = m;
      MoveMonths(year, month, Key == VK_PRIOR ? -1 : 1);
      TDateTime target;
      if (YearInRange(year) &&
          TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month),
                        static_cast<Word>(ClampDayOfMonth(year, month, d)), target))
        select(target + (selected - WholeDays(selected)));
      break;
    }
    case VK_LEFT:
      select(selected - 1);
      break;
    case VK_RIGHT:
      select(selected + 1);
      break;
    case VK_UP:
    case VK_DOWN:
      if (Shift != TShiftState{ssAlt}) select(selected + (Key == VK_UP ? -7 : 7));
      break;
    case VK_HOME:
      select(ctrlAlone ? GetStartOfMonth(selected) : selected - GetDayOfWeekIndex(selected));
      break;
    case VK_END:
      select(ctrlAlone ? GetEndOfMonth(true, selected) : selected - GetDayOfWeekIndex(selected) + 6);
      break;
    default:
      break;
  }
  TkvControl::KeyDown(Key, Shift);
}

Integer TkvCustomCalendar::ArrowAt(const TPoint& P) const {
  for (Integer i = 0; i <= fLastArrow; ++i)
    if (fArrowRects[static_cast<size_t>(i)].Contains(P)) return i;
  return -1;
}

Byte TkvCustomCalendar::HotPartAt(const TPoint& P) const {
  if (fMonthRect.Contains(P)) return 1;
  if (fArrowsForYear && fYearRect.Contains(P)) return 2;
  return 0;
}

bool TkvCustomCalendar::MouseCapturedElsewhere() {
  TControl* capture = GetCaptureControl();
  return capture != nullptr && capture != this;
}

void TkvCustomCalendar::UpdateHotTrack() {
  Byte part = 0;
  if (!MonthListShowing() && !MouseCapturedElsewhere() && HandleAllocated())
    part = HotPartAt(ScreenToClient(Mouse->CursorPos()));
  SetHotTrackPart(part);
}

void TkvCustomCalendar::SetHotTrackPart(Byte APart) {
  const Byte part = APart;
  if (part == fHotTrackPart) return;
  auto partRect = [this](Byte APart) { return APart == 1 ? fMonthRect : APart == 2 ? fYearRect : TRect(); };
  InvalidateRect(partRect(fHotTrackPart), false);
  InvalidateRect(partRect(part), false);
  if (fHotTrackPart == 0)
    fSavedCursor = Screen->Cursor();
  else if (part == 0)
    Screen->SetCursor(fSavedCursor);
  fHotTrackPart = part;
}

void TkvCustomCalendar::MouseLeave() {
  UpdateHotTrack();
  EndMouseTracking(this);
}

void TkvCustomCalendar::MouseEnter(TControl* AControl) {
  TkvControl::MouseEnter(AControl);
  UpdateHotTrack();
  BeginMouseTracking(this, ClientRect(), this);
}

void TkvCustomCalendar::MouseLeave(TControl* AControl) {
  TkvControl::MouseLeave(AControl);
  UpdateHotTrack();
  EndMouseTracking(this);
}

void TkvCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TkvControl::MouseDown(Button, Shift, X, Y);
  UpdateHotTrack();
  if (Button != mbLeft) return;
  const TPoint p(X, Y);
  const Double date = GetDateAtPoint(p);
  if (date != NullDate) {
    InternalSetSelectDate(false, date);
    return;
  }
  const Integer arrow = ArrowAt(p);
  if (arrow >= 0) {
    StepMonth(arrow);
    fTimer->SetEnabled(true);
    return;
  }
  TRect month = fMonthRect;
  if (!(fFlat && fKind == TkvCalendarKind::ckDate)) ++month.Top;
  --month.Bottom;
  if (month.Contains(p)) {
    if (MouseCapture()) SetMouseCapture(false);
    fMonthListBox->ShowPopup(nullptr);
    UpdateHotTrack();
  }
}

void TkvCustomCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  UpdateHotTrack();
  if (!IsMouseTracking(this)) BeginMouseTracking(this, ClientRect(), this);
  if (fTimer->Enabled()) return;
  TkvControl::MouseMove(Shift, X, Y);
  if (Shift.Contains(ssLeft)) {
    const Double date = GetDateAtPoint(TPoint(X, Y));
    if (date != NullDate) InternalSetSelectDate(false, date);
  }
}

void TkvCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (fTimer->Enabled()) {
    fTimer->SetEnabled(false);
    return;
  }
  TkvControl::MouseUp(Button, Shift, X, Y);
  const TPoint p(X, Y);
  if (fKind == TkvCalendarKind::ckDate) {
    if (ClientRect().Contains(p) && !fMonthRect.Contains(p) && !(fArrowsForYear && fYearRect.Contains(p))) {
      const bool onDay = GetDateAtPoint(p) != NullDate;
      HidePopup(this, pcrEnter);
      if (onDay) DoDateTimeChanged();
    }
  } else if (fSelectDate != NullDate) {
    SetFirstDate(fSelectDate);
  }
}

void TkvCustomCalendar::DblClick() {
  TkvControl::DblClick();
  if (fKind != TkvCalendarKind::ckDateTime) return;
  const Double date = GetDateAtPoint(ScreenToClient(Mouse->CursorPos()));
  if (date == NullDate) return;
  SetSelectDate(date);
  HidePopup(this, pcrEnter);
  DoDateTimeChanged();
}

bool TkvCustomCalendar::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TkvControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (MonthListShowing()) return false;
  const Byte part = HotPartAt(ScreenToClient(MousePos));
  if (part == 0) return false;
  const bool back = WheelDelta > 0;
  StepMonth(part == 1 ? (back ? 0 : 1) : (back ? 2 : 3));
  return true;
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

void TkvCustomCalendar::PaintDateTimeHeader(TkvCanvas* ACanvas) {
  TRect r = fDateTimeHeaderRect;
  const bool native = IsNativePainter(), office11 = IsOffice11Painter();
  if (native) {
    PaintThemedHeader(ACanvas, r, HeaderColor());
  } else {
    ACanvas->FillColor(r, HeaderColor());
    if (!office11) {
      if (fFlat)
        Line(ACanvas, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1, clBtnText);
      else
        ACanvas->DrawComplexFrame(r, clBtnHighlight, clBtnShadow);
    }
  }
  ACanvas->SetFont(Font());
  PaintText(ACanvas, DateTimeHeaderText(), r, kvtHCenter | kvtVCenter, clBtnText);
  ACanvas->ExcludeClipRect(r);
}

void TkvCustomCalendar::PaintHeader(TkvCanvas* ACanvas) {
  const bool native = IsNativePainter(), office11 = IsOffice11Painter();
  const bool dateKind = fKind == TkvCalendarKind::ckDate;
  const TColor header = HeaderColor();
  const TkvLookAndFeelPainterClass ultraFlat = LookAndFeelPainterOfKind(lfUltraFlat);
  // Under the visual style the arrows' glyphs stand on the themed strip.
  if (native) PaintThemedHeader(ACanvas, fHeaderRect, header);
  for (Integer i = 0; i <= fLastArrow; ++i) {
    const TRect r = fArrowRects[static_cast<size_t>(i)];
    if (!native) {
      if (fFlat && dateKind) Line(ACanvas, r.Left, r.Top - 1, r.Right, r.Top - 1, header);
      Line(ACanvas, r.Left, r.Bottom, r.Right, r.Bottom, header);
      ACanvas->FillColor(r, header);
    }
    std::array<TPoint, 3> points;
    TSize size;
    ultraFlat->ArrowPolygonPoints(r, points, size, true, i % 2 == 0 ? ahLeft : ahRight);
    ACanvas->GetPen()->SetColor(clBtnText);
    ACanvas->GetBrush()->SetColor(clBtnText);
    ACanvas->Polygon({points[0], points[1], points[2]});
    ACanvas->ExcludeClipRect(TRect(r.Left, r.Top - (fFlat && dateKind ? 1 : 0), r.Right, r.Bottom + 1));
  }
  if (!native) ACanvas->FillColor(fHeaderRect, header);
  ACanvas->SetFont(Font());
  const TColor hot = clHotLight;
  Integer year, month;
  DecodeYearMonth(fFirstDate, year, month);
  const String monthName = FormatSettings().LongMonthNames[month - 1];
  if (fArrowsForYear) {
    PaintText(ACanvas, monthName, fMonthRect, kvtHCenter | kvtVCenter, fHotTrackPart == 1 ? hot : clBtnText);
    PaintText(ACanvas, IntToStr(year), fYearRect, kvtHCenter | kvtVCenter, fHotTrackPart == 2 ? hot : clBtnText);
  } else {
    PaintText(ACanvas, monthName + " " + IntToStr(year), fMonthRect, kvtHCenter | kvtVCenter,
         fHotTrackPart == 1 ? hot : clBtnText);
  }
  if (native) return;
  if (!fFlat) {
    ACanvas->DrawComplexFrame(fHeaderRect, clBtnHighlight, clBtnShadow);
  } else if (!dateKind) {
    ACanvas->FrameRect(fHeaderRect, office11 ? Color() : clBtnShadow, 1, kvAllBorders);
  } else if (office11) {
    TRect r = fHeaderRect;
    r.Top -= 2;
    r.Bottom += 1;
    ACanvas->FrameRect(r, Color(), 2, kvAllBorders);
  } else {
    Line(ACanvas, fHeaderRect.Left, fHeaderRect.Bottom - 1, fHeaderRect.Right, fHeaderRect.Bottom - 1, clBtnText);
  }
}

void TkvCustomCalendar::PaintDays(TkvCanvas* ACanvas) {
  const Integer left = fDaysRect.Left + GetWeekNumbersWidth() + fSideWidth;
  const Integer right = fDaysRect.Right - fSideWidth;
  const Integer namesBottom = fDaysRect.Top + fDaysOfWeekHeight - 2;
  ACanvas->FillColor(TRect(left - 8, fDaysRect.Top, left, namesBottom), Color());
  ACanvas->FillColor(TRect(right, fDaysRect.Top, right + 8, namesBottom), Color());
  ACanvas->FillColor(TRect(left, fDaysRect.Top, right, namesBottom), Color());
  Line(ACanvas, left, namesBottom, right, namesBottom, clBtnShadow);
  Line(ACanvas, left, namesBottom + 1, right, namesBottom + 1, clWindow);
  if (fKind == TkvCalendarKind::ckDate && AnyButtonShown()) {
    const Integer y = ClientHeight() - fButtonsRegionHeight - 1;
    Line(ACanvas, left, y, right, y, clBtnShadow);
  }
  ACanvas->SetFont(Font());
  const Integer start = FormatController().StartOfWeek();
  const bool farEast = IsFarEastCharsetText(Font()->Charset(), String());
  for (Integer i = 0; i < 7; ++i) {
    const std::u32string name = Utf8ToUtf32(FormatSettings().ShortDayNames[(start + i) % 7]);
    String letter;
    if (!name.empty()) letter = Utf32ToUtf8(std::u32string(1, farEast ? name.back() : name.front()));
    const TRect cell(left + i * fColWidth, fDaysRect.Top, left + (i + 1) * fColWidth - 3, namesBottom);
    PaintText(ACanvas, letter, cell, kvtRight | kvtVCenter, clBtnText);
  }
  const Double today = Date();
  Integer shownYear, shownMonth;
  DecodeYearMonth(fFirstDate, shownYear, shownMonth);
  for (Integer row = 0; row < 6; ++row) {
    for (Integer col = 0; col < 7; ++col) {
      TRect r = GetCellRect(col, row);
      const Double date = GetCellDate(col, row);
      const bool valid = kvIsValidCalendarDate(date) && date != NullDate;
      const bool selected = date == WholeDays(fSelectDate) || (fSelectDate == NullDate && date == today);
      if (date == today) {
        ACanvas->FrameRect(r, kTodayFrameColor, 1, kvAllBorders);
        InflateRect(r, -1, -1);
      }
      ACanvas->FillColor(r, selected ? CalendarPainter()->DefaultColor27() : Color());
      Integer year = 0, month = 0;
      if (valid) DecodeYearMonth(date, year, month);
      const bool inMonth = year == shownYear && month == shownMonth;
      const TColor textColor =
          selected ? CalendarPainter()->DefaultColor28() : (!inMonth ? clGrayText : clWindowText);
      Word y, m, d = 0;
      if (valid) DecodeDate(date, y, m, d);
      TRect textRect = GetCellRect(col, row);
      textRect.Right -= 3;
      PaintText(ACanvas, valid ? IntToStr(d) : String(), textRect, kvtRight | kvtVCenter, textColor);
    }
  }
}

void TkvCustomCalendar::PaintWeekNumbers(TkvCanvas* ACanvas) {
  TFont small;
  small.Assign(Font());
  small.SetSize(MulDiv(Font()->Size(), 2, 3));
  ACanvas->SetFont(&small);
  const Integer left = fDaysRect.Left + fSideWidth;
  for (Integer row = 0; row < 6; ++row) {
    const Double date = GetCellDate(0, row);
    const TRect cell = GetCellRect(0, row);
    const TRect r(left, cell.Top, left + fWeekNumberWidth, cell.Bottom);
    if (kvIsValidCalendarDate(date))
      PaintText(ACanvas, IntToStr(GetWeekNumber(FormatController().StartOfWeek(), FormatController().FirstWeekOfYear(), date)),
           r, kvtRight | kvtVCenter, clBtnText);
  }
  const Integer x = left + fWeekNumberWidth + 2;
  Line(ACanvas, x, fDaysRect.Top + fDaysOfWeekHeight, x, fDaysRect.Top + fDaysOfWeekHeight + 6 * fRowHeight,
       clBtnShadow);
}

void TkvCustomCalendar::Paint() {
  TkvCanvas* canvas = KvCanvas();
  canvas->SaveDC();
  const bool dateTime = fKind == TkvCalendarKind::ckDateTime;
  if (dateTime) PaintDateTimeHeader(canvas);
  PaintHeader(canvas);
  canvas->ExcludeClipRect(fHeaderRect);
  PaintDays(canvas);
  if (fWeekNumbers) PaintWeekNumbers(canvas);
  canvas->ExcludeClipRect(TRect(fDaysRect.Left + fSideWidth, fDaysRect.Top, fDaysRect.Right - fSideWidth,
                                fDaysRect.Bottom));
  if (!dateTime && AnyButtonShown()) {
    const Integer y = ClientHeight() - fButtonsRegionHeight - 1;
    canvas->ExcludeClipRect(TRect(0, y, Width(), y + 1));
  }
  if (dateTime) {
    const TRect band(0, Height() - fButtonsRegionHeight, Width(), Height());
    Line(canvas, band.Left, band.Top, band.Right, band.Top, clBtnText);
    TRect inner(band.Left, band.Top + 1, band.Right, band.Bottom);
    if (!fFlat) {
      canvas->DrawComplexFrame(inner, clBtnHighlight, clBtnShadow);
      InflateRect(inner, -1, -1);
    }
    canvas->FillColor(inner, Color());
    canvas->ExcludeClipRect(band);
    const Integer x = fDaysRect.Right + fColWidth / 2;
    Line(canvas, x, fDaysRect.Top, x, fTimeEdit->Top() + fTimeEdit->Height(), clBtnShadow);
    canvas->ExcludeClipRect(TRect(x, fDaysRect.Top, x + 1, fTimeEdit->Top() + fTimeEdit->Height()));
  }
  canvas->FillColor(ClientRect(), Color());
  canvas->RestoreDC();
}

// ---------------------------------------------------------------------------
// Popup calendar
// ---------------------------------------------------------------------------

void TkvPopupCalendar::UpdateHotTrack() {
  // Outside an open popup nothing is hot.
  if (fEdit && fEdit->HasPopupWindow())
    TkvCustomCalendar::UpdateHotTrack();
  else
    SetHotTrackPart(0);
}

void TkvPopupCalendar::HidePopup(TObject* Sender, TkvPopupCloseReason AReason) {
  TkvCustomCalendar::HidePopup(Sender, AReason);
  if (fOnHidePopup) fOnHidePopup(Sender, AReason);
}

void TkvPopupCalendar::KeyDown(Word& Key, TShiftState Shift) {
  TkvCustomCalendar::KeyDown(Key, Shift);
  switch (Key) {
    case VK_TAB:
      if (Kind() == TkvCalendarKind::ckDateTime || !fEdit) break;
      if (fEdit->ActiveDropDownProperties()->PostPopupValueOnTab()) DoDateTimeChanged();
      fEdit->KeyDown(Key, Shift);
      break;
    case VK_RETURN:
      if (MonthListShowing()) break;
      HidePopup(this, pcrEnter);
      DoDateTimeChanged();
      break;
    case VK_ESCAPE:
      if (MonthListBox()->ShowYears() || !MonthListShowing())
        HidePopup(this, pcrCancel);
      else
        MonthListBox()->ClosePopup();
      break;
    case VK_UP:
    case VK_DOWN:
      if (Shift == TShiftState{ssAlt}) HidePopup(this, pcrClose);
      break;
    case VK_F4:
      if (!Shift.Contains(ssAlt)) HidePopup(this, pcrClose);
      break;
    default:
      break;
  }
}

void TkvPopupCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  TkvCustomCalendar::MouseMove(Shift, X, Y);
  if (Shift.Contains(ssLeft) && !ArrowTimer()->Enabled() && !ClientRect().Contains(TPoint(X, Y)) && fEdit) {
    InternalSetSelectDate(false, fEdit->Date());
    InvalidateDays();
  }
}

// ---------------------------------------------------------------------------
// Date editor: assigned values and the mask mode
// ---------------------------------------------------------------------------

void TkvDateEditPropertiesValues::SetDateButtons(bool Value) {
  if (fDateButtons == Value) return;
  fDateButtons = Value;
  Changed();
}

void TkvDateEditPropertiesValues::SetInputKind(bool Value) {
  if (fInputKind == Value) return;
  fInputKind = Value;
  Changed();
}

void TkvDateEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  try {
    TkvTextEditPropertiesValues::RestoreDefaults();
    SetDateButtons(false);
    SetInputKind(false);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvDateEditPropertiesValues::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvDateEditPropertiesValues*>(Source);
  BeginUpdate();
  try {
    TkvTextEditPropertiesValues::Assign(Source);
    if (source) {
      SetDateButtons(source->fDateButtons);
      SetInputKind(source->fInputKind);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool TkvDateEditPropertiesValues::HasFlagsToStore() const {
  if (TkvTextEditPropertiesValues::HasFlagsToStore()) return true;
  auto* owner = dynamic_cast<TkvCustomDateEditProperties*>(GetOwner());
  return owner && (BoundFlagStored(MaxValue(), owner->MaxDate(), "MaxDate") ||
                   BoundFlagStored(MinValue(), owner->MinDate(), "MinDate"));
}

void TkvDateEditPropertiesValues::DefineProperties(TFiler* Filer) {
  TkvTextEditPropertiesValues::DefineProperties(Filer);
  auto flag = [&](const char* AName, bool AValue, bool AStored, void (TkvDateEditPropertiesValues::*ASet)(bool)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadBoolean()); },
        [AValue](TWriter* w) { w->WriteBoolean(AValue); }, AStored);
  };
  auto* owner = dynamic_cast<TkvCustomDateEditProperties*>(GetOwner());
  // The value itself carries its flag, unless it is the default.
  flag("DateButtons", fDateButtons, false, &TkvDateEditPropertiesValues::SetDateButtons);
  flag("InputKind", fInputKind, false, &TkvDateEditPropertiesValues::SetInputKind);
  flag("MaxDate", MaxValue(), owner && BoundFlagStored(MaxValue(), owner->MaxDate(), "MaxDate"),
       &TkvDateEditPropertiesValues::SetMaxDate);
  flag("MinDate", MinValue(), owner && BoundFlagStored(MinValue(), owner->MinDate(), "MinDate"),
       &TkvDateEditPropertiesValues::SetMinDate);
}

char32_t TkvDateEditMaskStandardMode::GetBlankChar(Integer APosition) {
  if (auto* properties = dynamic_cast<TkvCustomDateEditProperties*>(PropertiesInUse()))
    return properties->GetMaskBlankChar(APosition);
  return TkvMaskEditStandardMode::GetBlankChar(APosition);
}

// ---------------------------------------------------------------------------
// Date editor: properties
// ---------------------------------------------------------------------------

namespace {

const char* const kInputKinds[] = {"ikStandard", "ikMask", "ikRegExpr"};
const char* const kCalendarKinds[] = {"ckDate", "ckDateTime"};
const char* const kDateOnErrors[] = {"deNoChange", "deToday", "deNull"};
const char* const kDateButtonNames[] = {"btnClear", "btnNow", "btnToday", "btnOk"};

template <class E, size_t N>
bool IdentToEnum(const String& AIdent, const char* const (&ANames)[N], E& AValue) {
  for (size_t i = 0; i < N; ++i)
    if (AIdent == ANames[i]) {
      AValue = static_cast<E>(i);
      return true;
    }
  return false;
}

// The edit's date value (a number or a date-time), else none.
bool NumberOrDate(const Variant& AValue, Double& D) {
  if (!VarIsNumeric(AValue) && !VarIsType(AValue, varDate)) return false;
  D = VarToDateTime(AValue);
  return true;
}

}  // namespace

TkvCustomDateEditProperties::TkvCustomDateEditProperties(TPersistent* AOwner)
    : TkvCustomPopupEditProperties(AOwner, TkvDateEditPropertiesValues::StaticClass()) {
  BeginUpdate();
  SetCaseInsensitive(true);
  SetImmediateDropDown(false);
  SetPopupSizeable(false);
  UpdateEditMask();
  EndUpdate(false);
}

TClass TkvCustomDateEditProperties::GetContainerClass() const { return TkvDateEdit::StaticClass(); }

TkvPopupWindowClass TkvCustomDateEditProperties::GetPopupWindowClass() const {
  return TkvDateEditPopupWindow::StaticClass();
}

void TkvCustomDateEditProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomDateEditProperties*>(Source);
  BeginUpdate();
  try {
    TkvCustomPopupEditProperties::Assign(Source);
    if (source) {
      fArrowsForYear = source->fArrowsForYear;
      fDateButtons = source->fDateButtons;
      fDateOnError = source->fDateOnError;
      fInputKind = source->fInputKind;
      fKind = source->fKind;
      fSaveTime = source->fSaveTime;
      fShowTime = source->fShowTime;
      fWeekNumbers = source->fWeekNumbers;
      fYearsInMonthList = source->fYearsInMonthList;
      AssignedValues()->Assign(source->AssignedValues());
      Changed();
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

namespace {
template <class T>
void StoreAndChange(TkvCustomDateEditProperties* AProperties, T& AField, const T& AValue) {
  if (AField == AValue) return;
  AField = AValue;
  AProperties->Changed();
}
}  // namespace

void TkvCustomDateEditProperties::SetArrowsForYear(bool Value) { StoreAndChange(this, fArrowsForYear, Value); }
void TkvCustomDateEditProperties::SetDateOnError(TDateOnError Value) { StoreAndChange(this, fDateOnError, Value); }
void TkvCustomDateEditProperties::SetKind(TkvCalendarKind Value) { StoreAndChange(this, fKind, Value); }
void TkvCustomDateEditProperties::SetSaveTime(bool Value) { StoreAndChange(this, fSaveTime, Value); }
void TkvCustomDateEditProperties::SetShowTime(bool Value) { StoreAndChange(this, fShowTime, Value); }
void TkvCustomDateEditProperties::SetWeekNumbers(bool Value) { StoreAndChange(this, fWeekNumbers, Value); }
void TkvCustomDateEditProperties::SetYearsInMonthList(bool Value) { StoreAndChange(this, fYearsInMonthList, Value); }

TDateButtons TkvCustomDateEditProperties::GetDateButtons() const {
  if (AssignedValues()->DateButtons()) return fDateButtons;
  if (fKind == TkvCalendarKind::ckDate) return {TDateButton::btnClear, TDateButton::btnToday};
  return {TDateButton::btnClear, TDateButton::btnNow};
}

void TkvCustomDateEditProperties::SetDateButtons(TDateButtons Value) {
  if (AssignedValues()->DateButtons() && fDateButtons == Value) return;
  BeginUpdate();
  AssignedValues()->SetDateButtons(true);
  fDateButtons = Value;
  Changed();
  EndUpdate();
}

TkvInputKind TkvCustomDateEditProperties::GetInputKind() const {
  if (AssignedValues()->InputKind()) return fInputKind;
  return fKind == TkvCalendarKind::ckDate ? TkvInputKind::ikRegExpr : TkvInputKind::ikMask;
}

void TkvCustomDateEditProperties::SetInputKind(TkvInputKind Value) {
  if (AssignedValues()->InputKind() && fInputKind == Value) return;
  BeginUpdate();
  AssignedValues()->SetInputKind(true);
  fInputKind = Value;
  Changed();
  EndUpdate();
}

void TkvCustomDateEditProperties::UpdateEditMask() {
  BeginUpdate();
  try {
    const TkvFormatController& fc = FormatController();
    const bool dateTime = fKind == TkvCalendarKind::ckDateTime;
    switch (GetInputKind()) {
      case TkvInputKind::ikMask:
        SetMaskKind(emkStandard);
        SetEditMask(dateTime ? fc.StandardDateTimeEditMask() : fc.StandardDateEditMask());
        break;
      case TkvInputKind::ikRegExpr:
        SetMaskKind(emkRegExprEx);
        SetEditMask(dateTime ? fc.RegExprDateTimeEditMask() : fc.RegExprDateEditMask());
        break;
      default:
        SetEditMask(String());
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

void TkvCustomDateEditProperties::Changed() {
  if (UpdateCount() == 0 && !fUpdatingMask) {
    fUpdatingMask = true;
    try {
      UpdateEditMask();
    } catch (...) {
      fUpdatingMask = false;
      throw;
    }
    fUpdatingMask = false;
  }
  TkvCustomPopupEditProperties::Changed();
}

namespace {
// The date editor's own standard date-and-time mask is in force.
bool UsesOwnDateTimeMask(const TkvCustomDateEditProperties* AProperties) {
  return AProperties->Kind() == TkvCalendarKind::ckDateTime && AProperties->GetInputKind() == TkvInputKind::ikMask &&
         AProperties->MaskKind() == emkStandard &&
         AProperties->EditMask() == FormatController().StandardDateTimeEditMask();
}
}  // namespace

bool TkvCustomDateEditProperties::GetTimeItemAt(Integer APosition, TkvTimeEditItem& AItem) {
  if (!UsesOwnDateTimeMask(this)) return false;
  const TkvDateTimeFormatInfo& info = FormatController().DateTimeFormatInfo();
  TkvFormatItemPosition found;
  if (!FindFormatItemAt(info, APosition, found)) return false;
  switch (found.Kind) {
    case dtikHour:
      AItem.Kind = TkvTimeEditItemKind::tikHour;
      break;
    case dtikMin:
      AItem.Kind = TkvTimeEditItemKind::tikMinute;
      break;
    case dtikSec:
      AItem.Kind = TkvTimeEditItemKind::tikSecond;
      break;
    case dtikTimeSuffix:
      AItem.Kind = TkvTimeEditItemKind::tikAmPm;
      break;
    default:
      return false;
  }
  AItem.Start = found.Start;
  AItem.Length = found.Length;
  AItem.AmPmStyle = static_cast<Byte>(found.Variant);
  AItem.Use24HourFormat = true;
  for (const TkvDateTimeFormatItem& item : info.Items)
    if (item.Kind == dtikHour) AItem.Use24HourFormat = item.Data.rfind("12", 0) != 0;
  return true;
}

char32_t TkvCustomDateEditProperties::GetMaskBlankChar(Integer APosition) {
  TkvTimeEditItem item;
  if (!GetTimeItemAt(APosition, item)) return U' ';
  return item.Kind == TkvTimeEditItemKind::tikAmPm ? 0 : U'0';
}

String TkvCustomDateEditProperties::GetEmptyDateText(bool AForEditing) {
  Variant empty;
  TkvCustomMaskEditProperties::EditValueToDisplayValue(Variant(String()), empty, true);
  String text = VarToStr(empty);
  if (AForEditing && UsesOwnDateTimeMask(this)) {
    Variant zero;
    TkvCustomMaskEditProperties::EditValueToDisplayValue(Variant(DateTimeToTextEx(true, true, false, 0)), zero, true);
    std::u32string chars = Utf8ToUtf32(text);
    const std::u32string zeroChars = Utf8ToUtf32(VarToStr(zero));
    const size_t n = std::min({static_cast<size_t>(FormatInfoLength(FormatController().TimeFormatInfo())),
                               chars.size(), zeroChars.size()});
    chars.replace(chars.size() - n, n, zeroChars.substr(zeroChars.size() - n));
    text = Utf32ToUtf8(chars);
  }
  return text;
}

Variant TkvCustomDateEditProperties::TextToDateValue(const String& AText) {
  if (AnsiSameText(AText, GetEmptyDateText(false)) || AnsiSameText(AText, GetEmptyDateText(true)))
    return Variant::Null();
  TDateTime date = NullDate;
  TextToDateLocale(AText, !FormatController().UsePlatformLibraryFormats(), date);
  if (date != NullDate) return VarFromDateTime(date);
  if (fDateOnError == TDateOnError::deToday)
    return VarFromDateTime(fKind == TkvCalendarKind::ckDateTime ? Now() : ::Date());
  return Variant::Null();
}

bool TkvCustomDateEditProperties::ShowsTimePart(bool AFocused, Double D) {
  const bool hasTime = TimeOfDay(D) != 0;
  if (!AFocused) return fKind == TkvCalendarKind::ckDateTime || fShowTime;
  if (fKind == TkvCalendarKind::ckDateTime) return hasTime || GetInputKind() == TkvInputKind::ikMask;
  return fShowTime && hasTime && GetInputKind() == TkvInputKind::ikStandard;
}

String TkvCustomDateEditProperties::DateToText(Double D, bool AFocused) {
  if (!ShowsTimePart(AFocused, D)) D = WholeDays(D);
  String text = AFocused ? DateTimeToTextEx(GetInputKind() == TkvInputKind::ikMask,
                                            fKind == TkvCalendarKind::ckDateTime, false, D)
                         : DateTimeToTextEx(false, true, false, D);
  return TrimRight(text);
}

void TkvCustomDateEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AFocused) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue) || (VarIsStr(AEditValue) && VarToStr(AEditValue).empty()) ||
      IsNullDateValue(AEditValue)) {
    ADisplayValue = Variant(GetEmptyDateText(AFocused));
    return;
  }
  Double D = 0;
  if (VarIsStr(AEditValue)) {
    const Variant read = TextToDateValue(VarToStr(AEditValue));
    if (VarIsNull(read) || IsNullDateValue(read)) throw EConvertError(LoadLocalizedResString(kvSDateEditConvertError));
    D = VarToDateTime(read);
  } else if (!NumberOrDate(AEditValue, D)) {
    throw EConvertError(LoadLocalizedResString(kvSDateEditConvertError));
  }
  const String text = DateToText(D, AFocused);
  if (AFocused && IsMasked())
    TkvCustomMaskEditProperties::EditValueToDisplayValue(Variant(text), ADisplayValue, true);
  else
    ADisplayValue = Variant(text);
}

String TkvCustomDateEditProperties::GetDisplayText(const Variant& AValue, bool AFullText) {
  Double D;
  if (IsValueFormattedByProvider() || !NumberOrDate(AValue, D) || D == NullDate)
    return TkvCustomPopupEditProperties::GetDisplayText(AValue, AFullText);
  String text = DateToText(D, false);
  ApplyEchoMode(text);
  return text;
}

bool TkvCustomDateEditProperties::IsEditValueValid(Variant& AValue, bool) {
  try {
    if (!VarIsStr(AValue))
      return VarIsNull(AValue) || VarIsEmpty(AValue) || VarIsType(AValue, varDate) || VarIsNumeric(AValue);
    if (VarToStr(AValue).empty()) return true;
    const Variant read = TextToDateValue(VarToStr(AValue));
    return !VarIsNull(read) && !IsNullDateValue(read);
  } catch (...) {
    return false;
  }
}

bool TkvCustomDateEditProperties::IsDisplayValueValid(Variant& AValue, bool AEditing) {
  if (GetInputKind() != TkvInputKind::ikStandard)
    return TkvCustomPopupEditProperties::IsDisplayValueValid(AValue, AEditing);
  TDateTime date = NullDate;
  TextToDateLocale(VarToStr(AValue), !FormatController().UsePlatformLibraryFormats(), date);
  return date != NullDate;
}

bool TkvCustomDateEditProperties::UsesDisplayFormat(bool) { return HasProviderDisplayFormat(false); }

bool TkvCustomDateEditProperties::IsValueBoundsDefined() {
  const TDateTime lo = MinDate(), hi = MaxDate();
  if (lo != 0 && hi != 0) return hi > lo;
  return lo != 0 || hi != 0;
}

bool TkvCustomDateEditProperties::IsValueBoundsActive(int ABound) {
  const TDateTime lo = MinDate(), hi = MaxDate();
  if (lo != 0 && hi != 0) return hi > lo;
  return ABound == 0 ? lo != 0 : hi != 0;
}

TkvMaskEditModeClass TkvCustomDateEditProperties::GetModeClass(TkvEditMaskKind AKind) const {
  if (AKind == emkStandard) return TkvDateEditMaskStandardMode::StaticClass();
  return TkvCustomPopupEditProperties::GetModeClass(AKind);
}

void TkvCustomDateEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       IkvEditValidationHost* AEditor) {
  auto* edit = AEditor ? dynamic_cast<TkvCustomDateEdit*>(AEditor->ValidationSender()) : nullptr;
  AErrorText = LoadLocalizedResString(kvSDateEditInvalidDate);
  AError = false;
  bool handled = false;
  TDateTime D = 0;
  const String empty = GetEmptyDateText(true);
  auto isEmpty = [&] { return VarToStr(ADisplayValue) == empty || VarToStr(ADisplayValue).empty(); };
  try {
    if (!isEmpty()) AError = !TextToDateEx(VarToStr(ADisplayValue), D);
    const bool hasHandler = edit && edit->HasOnValidate();
    if (hasHandler) {
      if (!AError && !isEmpty()) ADisplayValue = Variant(DateToText(D, true));
      const Variant before = ADisplayValue;
      DoValidate(ADisplayValue, AErrorText, AError, AEditor);
      handled = AError && VarToStr(before) != VarToStr(ADisplayValue);
      if (!AError && !isEmpty()) AError = !TextToDateEx(VarToStr(ADisplayValue), D);
    } else if (AError) {
      switch (fDateOnError) {
        case TDateOnError::deToday:
          D = fKind == TkvCalendarKind::ckDateTime ? Now() : ::Date();
          AError = false;
          break;
        case TDateOnError::deNull:
          D = NullDate;
          AError = false;
          break;
        default:
          break;
      }
    }
  } catch (...) {
    AError = true;
  }
  if (AError) {
    if (!handled && edit) ADisplayValue = Variant(edit->GetInnerEditText());
    return;
  }
  try {
    if (D != NullDate && !isEmpty()) {
      if (IsValueBoundsDefined() &&
          ((IsValueBoundsActive(0) && D < MinDate()) || (IsValueBoundsActive(1) && D > MaxDate()))) {
        AError = true;
        AErrorText = LoadLocalizedResString(kvSEditValueOutOfBounds);
      }
      if (fKind == TkvCalendarKind::ckDate && edit) {
        if (TimeOfDay(D) != 0)
          edit->SetSavedTime(TimeOfDay(D));
        else if (fSaveTime)
          D = WithTime(D, edit->SavedTime());
        else
          edit->SetSavedTime(0);
      }
      ADisplayValue = VarFromDateTime(D);
    } else {
      // No date stays no date: the value goes, and the saved time with it.
      if (edit) edit->SetSavedTime(0);
      ADisplayValue = Variant(empty);
    }
  } catch (...) {
    AError = true;
  }
  if (AError && edit) ADisplayValue = Variant(edit->GetInnerEditText());
}

bool TkvCustomDateEditProperties::PublishesProperty(const String& AName) const {
  static const char* const kPublished[] = {
      "Alignment",       "ArrowsForYear",  "AssignedValues", "AutoSelect",   "ButtonGlyph", "ClearKey",
      "DateButtons",     "DateOnError",    "ImeMode",        "ImeName",      "ImmediatePost", "InputKind",
      "Kind",            "MaxDate",        "MinDate",        "PostPopupValueOnTab", "ReadOnly", "SaveTime",
      "ShowTime",        "UseLeftAlignmentOnEditing",        "ValidateOnEnter", "WeekNumbers", "YearsInMonthList"};
  for (const char* name : kPublished)
    if (AName == name) return true;
  return false;
}

TkvCustomDropDownEditProperties::TStreamDefaults TkvCustomDateEditProperties::StreamDefaults() const {
  TStreamDefaults d = TkvCustomPopupEditProperties::StreamDefaults();
  d.ImmediateDropDown = false;
  d.PopupSizeable = false;
  return d;
}

void TkvCustomDateEditProperties::DefineProperties(TFiler* Filer) {
  TkvCustomPopupEditProperties::DefineProperties(Filer);
  auto boolean = [&](const char* AName, bool AValue, bool ADefault, void (TkvCustomDateEditProperties::*ASet)(bool)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadBoolean()); },
        [AValue](TWriter* w) { w->WriteBoolean(AValue); }, AValue != ADefault && PublishesProperty(AName));
  };
  boolean("ArrowsForYear", fArrowsForYear, true, &TkvCustomDateEditProperties::SetArrowsForYear);
  boolean("SaveTime", fSaveTime, true, &TkvCustomDateEditProperties::SetSaveTime);
  boolean("ShowTime", fShowTime, true, &TkvCustomDateEditProperties::SetShowTime);
  boolean("WeekNumbers", fWeekNumbers, false, &TkvCustomDateEditProperties::SetWeekNumbers);
  boolean("YearsInMonthList", fYearsInMonthList, true, &TkvCustomDateEditProperties::SetYearsInMonthList);
  Filer->DefineProperty(
      "DateButtons",
      [this](TReader* r) { SetDateButtons(SetFromNames<TDateButton>(r->ReadSet(), kDateButtonNames)); },
      [this](TWriter* w) { w->WriteSet(SetNames(fDateButtons, kDateButtonNames)); },
      AssignedValues()->DateButtons() && PublishesProperty("DateButtons"));
  Filer->DefineProperty(
      "DateOnError",
      [this](TReader* r) {
        TDateOnError value;
        if (IdentToEnum(r->ReadIdent(), kDateOnErrors, value)) SetDateOnError(value);
      },
      [this](TWriter* w) { w->WriteIdent(kDateOnErrors[static_cast<size_t>(fDateOnError)]); },
      fDateOnError != TDateOnError::deNoChange && PublishesProperty("DateOnError"));
  Filer->DefineProperty(
      "InputKind",
      [this](TReader* r) {
        TkvInputKind value;
        if (IdentToEnum(r->ReadIdent(), kInputKinds, value)) SetInputKind(value);
      },
      [this](TWriter* w) { w->WriteIdent(kInputKinds[static_cast<size_t>(fInputKind)]); },
      AssignedValues()->InputKind() && PublishesProperty("InputKind"));
  Filer->DefineProperty(
      "Kind",
      [this](TReader* r) {
        TkvCalendarKind value;
        if (IdentToEnum(r->ReadIdent(), kCalendarKinds, value)) SetKind(value);
      },
      [this](TWriter* w) { w->WriteIdent(kCalendarKinds[static_cast<size_t>(fKind)]); },
      fKind != TkvCalendarKind::ckDate && PublishesProperty("Kind"));
  Filer->DefineProperty(
      "MaxDate", [this](TReader* r) { SetMaxDate(static_cast<TDateTime>(r->ReadFloat())); },
      [this](TWriter* w) { w->WriteFloat(MaxDate()); }, MaxDate() != 0 && PublishesProperty("MaxDate"));
  Filer->DefineProperty(
      "MinDate", [this](TReader* r) { SetMinDate(static_cast<TDateTime>(r->ReadFloat())); },
      [this](TWriter* w) { w->WriteFloat(MinDate()); }, MinDate() != 0 && PublishesProperty("MinDate"));
}

// ---------------------------------------------------------------------------
// Date editor: popup window
// ---------------------------------------------------------------------------

TkvDateEditPopupWindow::TkvDateEditPopupWindow(TControl* AOwnerControl) : TkvPopupEditPopupWindow(AOwnerControl) {
  SetKeyPreview(true);
}

bool TkvDateEditPopupWindow::IsCalendarKey(Word Key, TShiftState Shift) {
  auto* edit = dynamic_cast<TkvCustomDateEdit*>(Edit());
  TkvPopupCalendar* calendar = edit ? edit->Calendar() : nullptr;
  if (!calendar) return false;
  if (Key == VK_ESCAPE) {
    TWinControl* focused = ActiveControl();
    if (dynamic_cast<TkvButton*>(focused)) return true;
    TkvTimeEdit* timeEdit = calendar->TimeEdit();
    return focused && (focused == timeEdit || focused->Parent() == timeEdit) && !timeEdit->ModifiedAfterEnter();
  }
  if (Key == VK_UP || Key == VK_DOWN) return Shift.Contains(ssAlt);
  return Key == VK_F4 && !Shift.Contains(ssAlt);
}

void TkvDateEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  TkvPopupEditPopupWindow::KeyDown(Key, Shift);
  if (!IsCalendarKey(Key, Shift)) return;
  auto* edit = dynamic_cast<TkvCustomDateEdit*>(Edit());
  if (edit && edit->Calendar()) edit->Calendar()->CalendarKeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------
// Date editor: control
// ---------------------------------------------------------------------------

TkvCustomDateEdit::TkvCustomDateEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomPopupEdit(AOwner, AIsInplace, TkvCustomDateEditProperties::StaticClass()) {
  Construct();
}

TkvCustomDateEdit::TkvCustomDateEdit(TComponent* AOwner, bool AIsInplace,
                                     TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomPopupEdit(AOwner, AIsInplace, APropertiesClass) {
  Construct();
}

TkvCustomDateEdit::~TkvCustomDateEdit() {
  if (fCalendar && ActiveDateProperties()->PopupControl() == fCalendar)
    ActiveDateProperties()->SetPopupControl(nullptr);
}

void TkvCustomDateEdit::Construct() {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  fDropDownDate = NullDate;
}

TkvDateEdit::TkvDateEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomDateEdit(AOwner, AIsInplace, TkvDateEditProperties::StaticClass()) {}

void TkvDateEdit::DefineProperties(TFiler* Filer) {
  TkvCustomDateEdit::DefineProperties(Filer);
  DefineTextEditFace(Filer, this, Properties(), false);
  const Variant value = EditValue();
  Filer->DefineProperty(
      "EditValue", [this](TReader* r) { SetEditValue(VarFromDateTime(static_cast<Double>(r->ReadFloat()))); },
      [value](TWriter* w) { w->WriteFloat(VarToDateTime(value)); },
      HasEditValueToStore() && (VarIsNumeric(value) || VarIsType(value, varDate)));
}

void TkvCustomDateEdit::CreateCalendar() {
  fCalendar = new TkvPopupCalendar(this);
  fCalendar->SetEdit(this);
  fCalendar->SetParent(PopupWindow());
  fCalendar->SetOnHidePopup(TkvPopupCalendar::THidePopupEvent(this, &TkvCustomDateEdit::SetCloseReason));
  TkvLookAndFeel* master = PopupLookAndFeel();
  fCalendar->LookAndFeel()->SetMaster(master);
  for (TkvButton* button : {fCalendar->ClearButton(), fCalendar->OKButton(), fCalendar->NowButton(),
                            fCalendar->TodayButton()})
    button->LookAndFeel()->SetMaster(master);
  fCalendar->TimeEdit()->GetStyle()->LookAndFeel()->SetMaster(master);
}

void TkvCustomDateEdit::CreatePopupWindow() {
  TkvCustomPopupEdit::CreatePopupWindow();
  PopupWindow()->SetModalMode(false);
}

void TkvCustomDateEdit::DropDown() {
  if (!fCalendar) CreateCalendar();
  ActiveDateProperties()->SetPopupControl(fCalendar);
  TkvCustomPopupEdit::DropDown();
}

Double TkvCustomDateEdit::GetDateForPopup() {
  if (Focused() && ModifiedAfterEnter() && !fLastValidationFailed) {
    Variant value;
    DisplayValueToEditValue(Variant(GetInnerEditText()), value, true);
    Double D;
    if (NumberOrDate(value, D)) return D;
    return NullDate;
  }
  return GetDate();
}

void TkvCustomDateEdit::SetupPopupWindow() {
  TkvCustomPopupEdit::SetupPopupWindow();
  TkvCustomDateEditProperties* properties = ActiveDateProperties();
  TkvPopupCalendar* calendar = fCalendar;
  calendar->HandleNeeded();
  calendar->SetColor(static_cast<TkvEditStyle*>(ActiveStyle())->Color());
  calendar->SetFlat(PopupLookAndFeel()->Kind() != lfStandard);
  calendar->SetCalendarButtons(properties->GetDateButtons());
  calendar->SetOnDateTimeChanged(TNotifyEvent());
  fDropDownDate = GetDateForPopup();
  Double shown = fDropDownDate == NullDate ? ::Date() : fDropDownDate;
  if (properties->Kind() == TkvCalendarKind::ckDateTime) calendar->TimeEdit()->SetTime(TimeOfDay(shown));
  calendar->SetFirstDate(WholeDays(shown));
  calendar->SetSelectDate(WholeDays(shown));
  calendar->Font()->Assign(ActiveStyle()->GetVisibleFont());
  calendar->Font()->SetColor(clBtnText);
  calendar->Recalculate();
  calendar->SetOnDateTimeChanged(TNotifyEvent(this, &TkvCustomDateEdit::CalendarDateTimeChanged));
  calendar->SetArrowsForYear(properties->ArrowsForYear());
  calendar->SetKind(properties->Kind());
  const TkvDateTimeFormatInfo& info = FormatController().DateTimeFormatInfo();
  TkvTimeEditTimeFormat format = TkvTimeEditTimeFormat::tfHour;
  if (info.DefinedItems[dtikSec])
    format = TkvTimeEditTimeFormat::tfHourMinSec;
  else if (info.DefinedItems[dtikMin])
    format = TkvTimeEditTimeFormat::tfHourMin;
  calendar->SetTimeFormat(format);
  bool use24 = true;
  for (const TkvDateTimeFormatItem& item : info.Items)
    if (item.Kind == dtikHour) use24 = item.Data.rfind("24", 0) == 0;
  calendar->SetUse24HourFormat(use24);
  calendar->SetWeekNumbers(properties->WeekNumbers());
  calendar->SetYearsInMonthList(properties->YearsInMonthList());
}

void TkvCustomDateEdit::PopupClosed(TObject* Sender) {
  TkvCustomPopupEdit::PopupClosed(Sender);
  if (fCalendar) fCalendar->UpdateHotTrack();
}

void TkvCustomDateEdit::PopupShowed(TObject* Sender) {
  TkvCustomPopupEdit::PopupShowed(Sender);
  if (fCalendar) {
    fCalendar->Recalculate();
    fCalendar->UpdateHotTrack();
  }
}

void TkvCustomDateEdit::CalendarDateTimeChanged(TObject*) {
  TkvCustomDateEditProperties* properties = ActiveDateProperties();
  Double D = fCalendar->SelectDate();
  if (properties->Kind() == TkvCalendarKind::ckDateTime) {
    if (D != NullDate) D = WithTime(D, fCalendar->TimeEdit()->Time());
  } else if (properties->SaveTime() && D != NullDate && fDropDownDate != NullDate) {
    D = WithTime(D, TimeOfDay(fDropDownDate));
  }
  String text;
  if (D != NullDate) {
    Variant display;
    properties->EditValueToDisplayValue(VarFromDateTime(D), display, true);
    text = VarToStr(display);
    if (properties->GetInputKind() == TkvInputKind::ikStandard) {
      TDateTime back = NullDate;
      TextToDateLocale(text, !FormatController().UsePlatformLibraryFormats(), back);
      if (back == NullDate || WholeDays(back) != WholeDays(D))
        text = DateTimeToTextEx(false, properties->ShowsTimePart(true, D), true,
                                properties->ShowsTimePart(true, D) ? D : WholeDays(D));
    }
  } else {
    text = properties->GetEmptyDateText(true);
  }
  if (GetDate() == D && AnsiSameText(GetInnerEditText(), text)) return;
  if (!DoEditing()) return;
  LockChangeEvents(true);
  try {
    SetEditValueIfAllowed(D == NullDate ? Variant::Null() : VarFromDateTime(D));
    SetModified(true);
    UpdateInnerEditValue(Variant(text));
    SelectAll();
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

Double TkvCustomDateEdit::GetDate() {
  const Variant value = ReadEditValue();
  Double D;
  if (VarIsNull(value) || VarIsEmpty(value)) return NullDate;
  if (NumberOrDate(value, D)) return D;
  if (VarIsStr(value)) {
    Variant converted;
    DisplayValueToEditValue(value, converted, Focused());
    if (NumberOrDate(converted, D)) return D;
  }
  return NullDate;
}

void TkvCustomDateEdit::SetDate(Double D) {
  if (D == NullDate) {
    SetEditValueIfAllowed(Variant::Null());
    return;
  }
  TkvCustomDateEditProperties* properties = ActiveDateProperties();
  if (properties->Kind() == TkvCalendarKind::ckDate && TimeOfDay(D) == 0 && properties->SaveTime())
    D = WithTime(D, fSavedTime);
  SetEditValueIfAllowed(VarFromDateTime(D));
}

void TkvCustomDateEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TkvCustomDateEditProperties* properties = ActiveDateProperties();
  AEditValue = properties->TextToDateValue(VarToStr(ADisplayValue));
  if (VarIsNull(AEditValue) || IsNullDateValue(AEditValue)) return;
  if (properties->Kind() == TkvCalendarKind::ckDate && properties->SaveTime())
    AEditValue = VarFromDateTime(WithTime(VarToDateTime(AEditValue), fSavedTime));
}

Variant TkvCustomDateEdit::InternalGetEditingValue() {
  Variant value;
  DisplayValueToEditValue(Variant(GetInnerEditText()), value, true);
  return value;
}

void TkvCustomDateEdit::InternalSetEditValue(const Variant& Value, bool AValidate) {
  if (InDestruction()) return;
  TkvCustomDateEditProperties* properties = ActiveDateProperties();
  if (properties->Kind() == TkvCalendarKind::ckDate) {
    Double time = 0;
    if (properties->SaveTime()) {
      Double D;
      if (VarIsStr(Value)) {
        TDateTime read = NullDate;
        if (TextToDateLocale(VarToStr(Value), !FormatController().UsePlatformLibraryFormats(), read) &&
            read != NullDate)
          time = TimeOfDay(read);
      } else if (NumberOrDate(Value, D) && D != NullDate) {
        time = TimeOfDay(D);
      }
    }
    fSavedTime = time;
  }
  TkvCustomPopupEdit::InternalSetEditValue(Value, AValidate);
}

void TkvCustomDateEdit::SetInternalDisplayValue(const Variant& Value) {
  if (VarIsStr(Value)) {
    TkvCustomPopupEdit::SetInternalDisplayValue(Value);
    return;
  }
  LockChangeEvents(true);
  try {
    SetEditValueIfAllowed(Value);
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

bool TkvCustomDateEdit::ValidateEdit(bool ARaise) {
  try {
    const bool result = TkvCustomPopupEdit::ValidateEdit(ARaise);
    fLastValidationFailed = !result;
    return result;
  } catch (...) {
    fLastValidationFailed = true;
    throw;
  }
}

void TkvCustomDateEdit::ApplyEditFormat() {
  const Double D = GetDate();
  if (D == NullDate) return;
  TkvCustomDateEditProperties* properties = ActiveDateProperties();
  // The change events of the correction fire once, at the end.
  LockChangeEvents(true);
  try {
    if (properties->IsValueBoundsActive(0) && D < properties->MinDate())
      SetDate(properties->MinDate());
    else if (properties->IsValueBoundsActive(1) && D > properties->MaxDate())
      SetDate(properties->MaxDate());
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

bool TkvCustomDateEdit::IsMaskCharAccepted(WideChar& AChar, Integer APosition) {
  TkvTimeEditItem item;
  if (!ActiveDateProperties()->GetTimeItemAt(APosition, item)) return true;
  return kvTypeTimeItemKey(this, AChar, APosition, item);
}

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

TClass TkvFilterDateEditHelperMeta::GetEditorClass() const { return TkvDateEdit::StaticClass(); }

void TkvFilterDateEditHelperMeta::GetOperatorSet(const TkvCustomEditProperties*, TkvValueTypeClass,
                                                 BuilderOperatorSet& ASet, bool AExtended) const {
  ASet = kvFilterComparisons + kvFilterBlanks;
  if (AExtended) ASet += kvFilterRangesAndLists + kvFilterDates;
}

void TkvFilterDateEditHelperMeta::PrepareProperties(TkvCustomEditProperties* AProperties,
                                                    TkvCustomEditProperties* ASourceProperties,
                                                    bool AKeepButtons) const {
  TkvFilterMaskEditHelperMeta::PrepareProperties(AProperties, ASourceProperties, AKeepButtons);
  auto* properties = dynamic_cast<TkvCustomDateEditProperties*>(AProperties);
  if (!properties) return;
  properties->SetDateButtons({TDateButton::btnClear, TDateButton::btnToday});
  properties->SetDateOnError(TDateOnError::deNull);
  properties->SetInputKind(TkvInputKind::ikRegExpr);
  properties->SetSaveTime(true);
}

void kvCalendarInitialization() {
  EditPropertiesRegistry()->Register(TkvDateEditProperties::StaticClass(),
                                     LoadLocalizedResString(kvSDateEditDescription));
  FilterEditsController()->Register(TkvDateEditProperties::StaticClass(), TkvFilterDateEditHelper::StaticClass());
}

void kvCalendarFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvDateEditProperties::StaticClass(), TkvFilterDateEditHelper::StaticClass());
}
