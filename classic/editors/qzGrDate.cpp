// Date arithmetic of the classic calendar popup.
#include "classic/editors/qzGrDate.h"

#include <cmath>

#include "classic/editors/qzEdStr.h"

#include "platform/rtl/SysUtils.h"

Byte FirstWeekDay = 0;
String TodayCaption, ClearCaption;

void qzGrDateInitialization() {
  TodayCaption = qzEdLoadStr(sqzEdDateToday);
  ClearCaption = qzEdLoadStr(sqzEdDateClear);
  ReadFirstDayOfWeek();
}

void qzGrDateFinalization() {
  TodayCaption.clear();
  ClearCaption.clear();
}

void ReadFirstDayOfWeek() {
  // The settings' 0 also means Monday; the locale value is one less than that.
  const Integer settingsDay = FormatSettings().FirstDayOfWeek;
  const Integer localeDay = settingsDay <= 1 ? 0 : settingsDay - 1;
  const Integer day = localeDay + 1;
  FirstWeekDay = static_cast<Byte>(day > 6 ? 0 : day);
}

void PrevMonth(Word& Year, Word& Month) {
  if (Month == 1) {
    --Year;
    Month = 12;
  } else {
    --Month;
  }
}

void NextMonth(Word& Year, Word& Month) {
  if (Month == 12) {
    ++Year;
    Month = 1;
  } else {
    ++Month;
  }
}

Integer AddMonths(Word& Year, Word& Month, Integer Delta) {
  Integer year = Year + Delta / 12;
  Integer month = Month + Delta % 12;
  if (month <= 0) {
    month += 12;
    --year;
  } else if (month > 12) {
    month -= 12;
    ++year;
  }
  Year = static_cast<Word>(year);
  Month = static_cast<Word>(month);
  return Delta / 12;
}

Integer DateElement(Integer Kind, TDateTime Date) {
  Word year = 0, month = 0, day = 0;
  DecodeDate(Date, year, month, day);
  switch (Kind) {
    case 1: return year;
    case 2: return month;
    case 3: return day;
    default: return -1;
  }
}

bool IsLeap(Integer Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

Integer DaysPerMonth(Integer Year, Integer Month) {
  static constexpr Integer kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) return 0;
  if (Month == 2 && IsLeap(Year)) return 29;
  return kDays[Month - 1];
}

Integer CheckDay(Integer Year, Integer Month, Integer Day) {
  if (Day <= 0) return 1;
  const Integer last = DaysPerMonth(Year, Month);
  return Day > last ? last : Day;
}

Integer DatePart(TDateTime Date) {
  return static_cast<Integer>(std::trunc(Date < 0 ? Date - 1e-11 : Date + 1e-11));
}

TDateTime TimeOfDay(TDateTime Date) {
  Word hour = 0, min = 0, sec = 0, msec = 0;
  DecodeTime(Date, hour, min, sec, msec);
  return EncodeTime(hour, min, sec, msec);
}

Integer DayIndex(TDateTime Date) {
  const Integer d = Integer(DayOfWeek(Date)) - FirstWeekDay;
  return d > 0 ? d - 1 : d + 6;
}

TDateTime CalendarFirstVisibleDate(TDateTime MonthDate) {
  const TDateTime first = DatePart(MonthDate) - DateElement(3, MonthDate) + 1;
  const Integer index = DayIndex(first);
  return index == 0 ? first - 7 : first - index;
}

namespace {

TDateTime SameDayInMonth(TDateTime date, bool next) {
  Word year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  if (next) {
    NextMonth(year, month);
  } else {
    PrevMonth(year, month);
  }
  return EncodeDate(year, month, static_cast<Word>(CheckDay(year, month, day)));
}

}  // namespace

bool CalendarKeyMove(Word Key, TShiftState Shift, TDateTime SelStart, TDateTime& NewDate) {
  const TShiftState modifiers = Shift * TShiftState{ssShift, ssAlt, ssCtrl};
  const bool exactlyCtrl = modifiers == TShiftState{ssCtrl};
  const bool exactlyAlt = modifiers == TShiftState{ssAlt};
  const TDateTime day = DatePart(SelStart);
  Word year = 0, month = 0, dayOfMonth = 0;
  DecodeDate(day, year, month, dayOfMonth);
  switch (Key) {
    case VK_PRIOR: NewDate = SameDayInMonth(day, false); return true;
    case VK_NEXT: NewDate = SameDayInMonth(day, true); return true;
    case VK_END:
      NewDate = exactlyCtrl ? EncodeDate(year, month, static_cast<Word>(DaysPerMonth(year, month)))
                            : day + 6 - DayIndex(day);
      return true;
    case VK_HOME:
      NewDate = exactlyCtrl ? EncodeDate(year, month, 1) : day - DayIndex(day);
      return true;
    case VK_LEFT: NewDate = day - 1; return true;
    case VK_RIGHT: NewDate = day + 1; return true;
    case VK_UP:
      if (exactlyAlt) return false;
      NewDate = day - 7;
      return true;
    case VK_DOWN:
      if (exactlyAlt) return false;
      NewDate = day + 7;
      return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Calendar popup
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TCustomqzCalendar)
IMPLEMENT_CLASS(TqzGridDatePopup)

namespace {

constexpr NativeUInt kLeftArrowTimer = 1, kRightArrowTimer = 2;
constexpr UINT kArrowRepeat = 170;

TDateTime Today() { return DatePart(Now()); }

}  // namespace

TCustomqzCalendar::TCustomqzCalendar(TComponent* AOwner) : TqzInplacePopupControl(AOwner) {
  fFirstDate = Today();
  fSelStart = fFirstDate;
  fSelFinish = fFirstDate;
  SetControlStyle(ControlStyle() | csDoubleClicks);
}

TDateTime TCustomqzCalendar::GetSelStart() {
  return (fSelStart < fSelFinish || fSelFinish == NullDate) ? fSelStart : fSelFinish;
}

TDateTime TCustomqzCalendar::GetSelFinish() { return fSelStart >= fSelFinish ? fSelStart : fSelFinish; }

void TCustomqzCalendar::SetFirstDate(TDateTime Date) {
  if (fFirstDate != Date) fFirstDate = Date;
}

void TCustomqzCalendar::SetSelStart(TDateTime Date) {
  fSelStart = Date;
  fSelFinish = NullDate;
  SetSelFinish(Date);
}

void TCustomqzCalendar::SetSelFinish(TDateTime Date) {
  if (Date == fSelFinish) return;
  CheckFirstDate();
  fSelFinish = Date;
  CheckFirstDate();
  Repaint();
}

void TCustomqzCalendar::DoDateSelected() {
  if (OnDateSelected) OnDateSelected(this);
}

void TCustomqzCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TqzInplacePopupControl::MouseDown(Button, Shift, X, Y);
  if (Shift.Contains(ssDouble) || Button != mbLeft) return;
  fDragDate = GetSelStart();
  const TDateTime date = GetDateAtPos(TPoint(X, Y));
  if (date != NullDate) SetSelStart(date);
}

void TCustomqzCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  TqzInplacePopupControl::MouseMove(Shift, X, Y);
  if (!Shift.Contains(ssLeft)) return;
  const TDateTime date = GetDateAtPos(TPoint(X, Y));
  if (date != NullDate) {
    SetSelFinish(date);
  } else if (!PtInRect(ClientRect(), TPoint(X, Y)) && fDragDate != NullDate && fDragDate != GetSelFinish()) {
    const TDateTime before = fSelFinish;
    SetSelFinish(fDragDate);
    if (fSelFinish == before) Repaint();
  }
}

void TCustomqzCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TqzInplacePopupControl::MouseUp(Button, Shift, X, Y);
  if (PtInRect(ClientRect(), TPoint(X, Y))) DoDateSelected();
}

void TCustomqzCalendar::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TqzInplacePopupControl::WndProc(Message);
}

TqzGridDatePopup::TqzGridDatePopup(TComponent* AOwner) : TCustomqzCalendar(AOwner) {
  fFirstDate = DatePart(Today()) - DateElement(3, Today()) + 1;
  SetBounds(Left(), Top(), 20, 20);
  SetIsPopupControl(true);
  UpdateMetrics();
}

TqzGridDatePopup::~TqzGridDatePopup() { StopArrowTimer(); }

TDateTime TqzGridDatePopup::GetFirstDate() { return CalendarFirstVisibleDate(fFirstDate); }

TDateTime TqzGridDatePopup::GetRealLastDate() {
  Word year = 0, month = 0, day = 0;
  DecodeDate(fFirstDate, year, month, day);
  return EncodeDate(year, month, static_cast<Word>(DaysPerMonth(year, month)));
}

void TqzGridDatePopup::SetFirstDate(TDateTime Date) {
  TCustomqzCalendar::SetFirstDate(DatePart(Date) - DateElement(3, Date) + 1);
}

void TqzGridDatePopup::SetSelFinish(TDateTime Date) {
  if (Date != fSelFinish) fSelStart = Date;
  TCustomqzCalendar::SetSelFinish(Date);
}

void TqzGridDatePopup::CheckFirstDate() {
  if (fSelStart == NullDate) return;
  if (GetFirstDate() > fSelStart) {
    Word year = 0, month = 0, day = 0;
    DecodeDate(fSelStart, year, month, day);
    AddMonths(year, month, -1);
    SetFirstDate(EncodeDate(year, month, static_cast<Word>(CheckDay(year, month, day))));
  }
  if (GetLastDate() < fSelStart) SetFirstDate(DatePart(fSelStart));
}

TDateTime TqzGridDatePopup::GetDateAtPos(TPoint P) {
  const TRect client = ClientRect();
  const TRect grid(fSideWidth, fHeaderHeight + fDaysOfWeekHeight, client.Right - fSideWidth,
                   fHeaderHeight + fDaysOfWeekHeight + 6 * fRowHeight);
  if (!PtInRect(client, P) || !PtInRect(grid, P) || fColWidth <= 0 || fRowHeight <= 0) return NullDate;
  const Integer col = (P.X - grid.Left) / fColWidth;
  const Integer row = (P.Y - grid.Top) / fRowHeight;
  return GetFirstDate() + 7 * row + col;
}

void TqzGridDatePopup::UpdateMetrics() {
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  const Integer w0 = canvas->TextWidth("0");
  const Integer h0 = canvas->TextHeight("0");
  fColWidth = 3 * w0;
  fSideWidth = 2 * w0;
  fRowHeight = h0 + 2;
  fHeaderHeight = h0 + 5;
  fDaysOfWeekHeight = h0 + 3;
  fTodayButtonWidth = canvas->TextWidth(TodayCaption) + fColWidth;
  fClearButtonWidth = canvas->TextWidth(ClearCaption) + fColWidth;
  fButtonsOffset = Font()->Size() / 2;
  fButtonsHeight = MulDiv(canvas->TextHeight("Wg"), 20, 13);
  fButtonsRegionHeight = (3 * Font()->Size()) / 4 + fButtonsHeight + fButtonsOffset;
}

void TqzGridDatePopup::UpdateSize() {
  const Integer clientWidth = 2 * fSideWidth + 7 * fColWidth;
  Integer clientHeight = fHeaderHeight + fDaysOfWeekHeight + 6 * fRowHeight + 1;
  if (fShowTodayButton || fShowClearButton) clientHeight += fButtonsRegionHeight;
  const TRect client = ClientRect();
  SetBounds(Left(), Top(), clientWidth + Width() - client.Width(), clientHeight + Height() - client.Height());
}

void TqzGridDatePopup::ShowPrevMonth() {
  Word year = 0, month = 0, day = 0;
  DecodeDate(fFirstDate, year, month, day);
  PrevMonth(year, month);
  fFirstDate = EncodeDate(year, month, 1);
  Repaint();
}

void TqzGridDatePopup::ShowNextMonth() {
  Word year = 0, month = 0, day = 0;
  DecodeDate(fFirstDate, year, month, day);
  NextMonth(year, month);
  fFirstDate = EncodeDate(year, month, 1);
  Repaint();
}

void TqzGridDatePopup::ClosePopup() {
  if (HandleAllocated() && IsWindowVisible(Handle())) {
    if (MouseCapture()) SetMouseCapture(false);
    StopArrowTimer();
  }
  TCustomqzCalendar::ClosePopup();
}

void TqzGridDatePopup::StopArrowTimer() {
  if (fTimer != 0 && HandleAllocated()) KillTimer(Handle(), fTimer);
  fTimer = 0;
}

void TqzGridDatePopup::ArrowTick() {
  TPoint p;
  GetCursorPos(p);
  p = ScreenToClient(p);
  const Integer w = ClientWidth();
  const TRect left(1, 1, fColWidth - 1, fHeaderHeight - 1);
  const TRect right(w - fColWidth, 1, w - 1, fHeaderHeight - 1);
  if (fTimer == kLeftArrowTimer && PtInRect(left, p)) ShowPrevMonth();
  if (fTimer == kRightArrowTimer && PtInRect(right, p)) ShowNextMonth();
}

void TqzGridDatePopup::KeyDown(Word& Key, TShiftState Shift) {
  TCustomqzCalendar::KeyDown(Key, Shift);
  switch (Key) {
    case VK_RETURN:
      ClosePopup();
      DoDateSelected();
      return;
    case VK_ESCAPE:
    case VK_F4:
      ClosePopup();
      return;
    default:
      break;
  }
  TDateTime date = 0;
  if (CalendarKeyMove(Key, Shift, GetSelStart(), date)) {
    SetSelStart(date);
  } else if ((Key == VK_UP || Key == VK_DOWN) && Shift.Contains(ssAlt)) {
    ClosePopup();
  }
}

void TqzGridDatePopup::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomqzCalendar::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const Integer w = ClientWidth();
  const TPoint p(X, Y);
  const bool left = PtInRect(TRect(1, 1, fColWidth - 1, fHeaderHeight - 1), p);
  const bool right = PtInRect(TRect(w - fColWidth, 1, w - 1, fHeaderHeight - 1), p);
  if (!left && !right) return;
  if (left) {
    ShowPrevMonth();
  } else {
    ShowNextMonth();
  }
  if (fTimer == 0 && HandleAllocated()) {
    fTimer = left ? kLeftArrowTimer : kRightArrowTimer;
    SetTimer(Handle(), fTimer, kArrowRepeat);
  }
}

void TqzGridDatePopup::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (fTimer != 0) {
    StopArrowTimer();
    return;
  }
  if (HandleAllocated() && PtInRect(ClientRect(), TPoint(X, Y))) ClosePopup();
  TCustomqzCalendar::MouseUp(Button, Shift, X, Y);
}

void TqzGridDatePopup::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (fTimer != 0 && Message.WParam == fTimer) {
        ArrowTick();
        return;
      }
      break;
    case WM_DESTROY:
      StopArrowTimer();
      break;
    case CM_FONTCHANGED:
      TCustomqzCalendar::WndProc(Message);
      UpdateMetrics();
      UpdateSize();
      return;
    default:
      break;
  }
  TCustomqzCalendar::WndProc(Message);
}

void TqzGridDatePopup::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  const Integer w = client.Width();
  const TDateTime today = Today();
  c->SetFont(Font());
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, w, fHeaderHeight));
  TRect header(0, 0, w, fHeaderHeight);
  DrawEdge(c->Handle(), header, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  Word year = 0, month = 0, day = 0;
  DecodeDate(fFirstDate, year, month, day);
  const String title = FormatSettings().LongMonthNames[month - 1] + " " + IntToStr(year);
  c->Font()->SetColor(clBtnText);
  c->TextOut((header.Left + header.Right - c->TextWidth(title)) / 2,
             (header.Top + header.Bottom - c->TextHeight(title)) / 2, title);
  c->Brush()->SetColor(clWindow);
  c->FillRect(TRect(0, fHeaderHeight, w, client.Bottom));
  const Integer gridTop = fHeaderHeight + fDaysOfWeekHeight;
  for (Integer i = 0; i < 7; ++i) {
    const String letter = FormatSettings().ShortDayNames[(FirstWeekDay + i) % 7].substr(0, 1);
    const Integer right = fSideWidth + (i + 1) * fColWidth - 3;
    c->TextOut(right - c->TextWidth(letter), fHeaderHeight, letter);
  }
  const TDateTime first = GetFirstDate();
  const TDateTime selStart = GetSelStart(), selFinish = GetSelFinish();
  for (Integer col = 0; col < 7; ++col) {
    for (Integer row = 0; row < 6; ++row) {
      const TDateTime date = first + 7 * row + col;
      TRect cell(fSideWidth + col * fColWidth, gridTop + row * fRowHeight, 0, 0);
      cell.Right = cell.Left + fColWidth;
      cell.Bottom = cell.Top + fRowHeight;
      const bool selected = selStart != NullDate && date >= selStart && date <= selFinish;
      c->Brush()->SetColor(selected ? clBtnFace : clWindow);
      c->FillRect(cell);
      if (date == today) {
        c->Brush()->SetColor(TColor(0x000080));
        c->FrameRect(cell);
      }
      c->Brush()->SetColor(selected ? clBtnFace : clWindow);
      c->Font()->SetColor(selected ? clHighlightText
                                   : (date < fFirstDate || date > GetRealLastDate()) ? clGrayText : clWindowText);
      const String text = IntToStr(DateElement(3, date));
      c->TextOut(cell.Right - 3 - c->TextWidth(text), cell.Top + (fRowHeight - c->TextHeight(text)) / 2, text);
    }
  }
}
