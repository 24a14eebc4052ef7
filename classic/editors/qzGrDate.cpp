// The classic calendar popup: its date arithmetic, the month page with its
// keys, repeating arrows and Today and Clear buttons, and the month list.
#include "classic/editors/qzGrDate.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "classic/editors/qzEdStr.h"

#include "platform/gui/SysServices.h"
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
IMPLEMENT_CLASS(TAMonthListBox)

namespace {

constexpr NativeUInt kLeftArrowTimer = 1, kRightArrowTimer = 2;
constexpr UINT kArrowRepeat = 170;

TDateTime Today() { return DatePart(Now()); }

}  // namespace

TCustomqzCalendar::TCustomqzCalendar(TComponent* AOwner) : TqzInplacePopupControl(AOwner) {
  fFirstDate = Today();
  fSelStart = fFirstDate;
  fSelFinish = fFirstDate;
  SetControlStyle(ControlStyle() + TControlStyle{csDoubleClicks});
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
  if (fOnDateSelected) fOnDateSelected(this);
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

void TCustomqzCalendar::CreateParams(TCreateParams& Params) {
  TqzInplacePopupControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

void TCustomqzCalendar::CreateWnd() {
  TqzInplacePopupControl::CreateWnd();
  Perform(CM_FONTCHANGED);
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

TqzGridDatePopup::~TqzGridDatePopup() {
  FreeMonthList();
  StopArrowTimer();
}

void TqzGridDatePopup::CreateParams(TCreateParams& Params) {
  TCustomqzCalendar::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.WindowClassStyle |= CS_SAVEBITS;
}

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
    FreeMonthList();
    fTodayButtonActive = false;
    fClearButtonActive = false;
  }
  TCustomqzCalendar::ClosePopup();
}

void TqzGridDatePopup::StopArrowTimer() {
  if (fTimer != 0 && HandleAllocated()) KillTimer(Handle(), fTimer);
  fTimer = 0;
}

TRect TqzGridDatePopup::TitleRect() {
  return TRect(fColWidth, 1, ClientWidth() - fColWidth, fHeaderHeight - 1);
}

TRect TqzGridDatePopup::TodayButtonRect() {
  if (!fShowTodayButton) return TRect();
  const Integer w = ClientWidth();
  const Integer gap = fShowClearButton ? (w - fTodayButtonWidth - fClearButtonWidth) / 3 : (w - fTodayButtonWidth) / 2;
  const Integer top = ClientHeight() - fButtonsRegionHeight + fButtonsOffset;
  return TRect(gap, top, gap + fTodayButtonWidth, top + fButtonsHeight);
}

TRect TqzGridDatePopup::ClearButtonRect() {
  if (!fShowClearButton) return TRect();
  const Integer w = ClientWidth();
  const Integer gap = fShowTodayButton ? (w - fTodayButtonWidth - fClearButtonWidth) / 3 : (w - fClearButtonWidth) / 2;
  const Integer top = ClientHeight() - fButtonsRegionHeight + fButtonsOffset;
  return TRect(w - fClearButtonWidth - gap, top, w - gap, top + fButtonsHeight);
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

void TqzGridDatePopup::OpenMonthList() {
  FreeMonthList();
  fListBox = new TAMonthListBox(this);
  fListBox->SetVisible(false);
  fListBox->SetParent(this);
  Word year = 0, month = 0, day = 0;
  DecodeDate(fFirstDate, year, month, day);
  AddMonths(year, month, -3);
  fListBox->SetTopDate(EncodeDate(year, month, 1));
  fListBox->Font()->Assign(Font());
  fListBox->Perform(CM_FONTCHANGED);
  const TRect title = TitleRect();
  const TPoint topLeft = ClientToScreen(TPoint(title.Left, title.Top));
  const TPoint bottomRight = ClientToScreen(TPoint(title.Right, title.Bottom));
  const Integer w = fListBox->Width(), h = fListBox->Height();
  fListBox->SetBounds((topLeft.X + bottomRight.X - w) / 2, (topLeft.Y + bottomRight.Y) / 2 - h / 2, w, h);
  ShowWindow(fListBox->Handle(), SW_SHOWNOACTIVATE);
  fListBox->SetVisible(true);
}

void TqzGridDatePopup::FreeMonthList() {
  TAMonthListBox* list = fListBox;
  fListBox = nullptr;
  delete list;
}

void TqzGridDatePopup::KeyDown(Word& Key, TShiftState Shift) {
  TCustomqzCalendar::KeyDown(Key, Shift);
  switch (Key) {
    case VK_RETURN:
      if (fListBox) return;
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
  const TPoint p(X, Y);
  if (Button == mbLeft) {
    for (auto [rect, active, pressed] : {std::tuple{TodayButtonRect(), &fTodayButtonActive, &fTodayButtonPressed},
                                         std::tuple{ClearButtonRect(), &fClearButtonActive, &fClearButtonPressed}}) {
      if (PtInRect(rect, p)) {
        *active = true;
        *pressed = true;
        InvalidateRect(Handle(), &rect, false);
        return;
      }
    }
    if ((fShowTodayButton || fShowClearButton) && Y >= ClientHeight() - fButtonsRegionHeight) return;
  }
  TCustomqzCalendar::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (PtInRect(TitleRect(), p)) {
    OpenMonthList();
    return;
  }
  const Integer w = ClientWidth();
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

void TqzGridDatePopup::MouseMove(TShiftState Shift, int X, int Y) {
  if (fTimer != 0) return;
  if (fListBox) {
    const TPoint p = fListBox->ScreenToClient(ClientToScreen(TPoint(X, Y)));
    fListBox->MouseMove(Shift, p.X, p.Y);
    return;
  }
  const TPoint p(X, Y);
  bool tracked = false;
  for (auto [rect, active, pressed] : {std::tuple{TodayButtonRect(), &fTodayButtonActive, &fTodayButtonPressed},
                                       std::tuple{ClearButtonRect(), &fClearButtonActive, &fClearButtonPressed}}) {
    if (!*active) continue;
    tracked = true;
    const bool over = PtInRect(rect, p);
    if (over != *pressed) {
      *pressed = over;
      InvalidateRect(Handle(), &rect, false);
    }
  }
  if (tracked) return;
  TCustomqzCalendar::MouseMove(Shift, X, Y);
  if (Shift.Contains(ssLeft)) Update();
}

void TqzGridDatePopup::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (fTimer != 0) {
    StopArrowTimer();
    return;
  }
  if (fListBox) {
    TDateTime month = NullDate;
    if (fListBox->ItemIndex() >= 0) {
      Word year = 0, m = 0, day = 0;
      DecodeDate(fListBox->TopDate(), year, m, day);
      AddMonths(year, m, fListBox->ItemIndex());
      month = EncodeDate(year, m, 1);
    }
    FreeMonthList();
    if (month != NullDate) {
      SetFirstDate(month);
      Repaint();
    }
    return;
  }
  const TDateTime today = Today();
  for (auto [rect, active, pressed, date] :
       {std::tuple{TodayButtonRect(), &fTodayButtonActive, &fTodayButtonPressed, today},
        std::tuple{ClearButtonRect(), &fClearButtonActive, &fClearButtonPressed, NullDate}}) {
    if (!*active) continue;
    *active = false;
    InvalidateRect(Handle(), &rect, false);
    if (!*pressed) return;
    *pressed = false;
    SetSelStart(date);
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
    case WM_SIZE:
      TCustomqzCalendar::WndProc(Message);
      UpdateSize();
      return;
    case CM_FONTCHANGED:
      TCustomqzCalendar::WndProc(Message);
      UpdateMetrics();
      Perform(WM_SIZE);
      return;
    default:
      break;
  }
  TCustomqzCalendar::WndProc(Message);
}

namespace {

// The not yet painted rest of the client area.
void Exclude(HRGN Rgn, const TRect& R) {
  HRGN part = CreateRectRgnIndirect(R);
  CombineRgn(Rgn, Rgn, part, RGN_DIFF);
  DeleteObject(part);
}

}  // namespace

void TqzGridDatePopup::PaintArrows(TRect Header) {
  HDC dc = Canvas()->Handle();
  Integer s = fHeaderHeight / 2;
  if (s % 2 == 0) ++s;
  const Integer y0 = (Header.Top + Header.Bottom - s) / 2;
  const Integer leftSide = Header.Left + fSideWidth - 2, rightSide = Header.Right - fSideWidth + 1;
  Canvas()->Brush()->SetColor(clBtnText);
  Canvas()->Pen()->SetColor(clBtnText);
  Canvas()->Polygon({TPoint(leftSide, y0), TPoint(leftSide, y0 + s - 1), TPoint(leftSide - s / 2, y0 + s / 2)});
  Canvas()->Polygon({TPoint(rightSide, y0), TPoint(rightSide, y0 + s - 1), TPoint(rightSide + s / 2, y0 + s / 2)});
  // The title's opaque fill must leave the arrows alone; a polygon region
  // leaves out its right and bottom edge, hence the pixel more. Clip regions
  // are in device coordinates.
  TPoint leftClip[] = {TPoint(leftSide + 1, y0 - 1), TPoint(leftSide + 1, y0 + s),
                       TPoint(leftSide - s / 2, y0 + s / 2)};
  TPoint rightClip[] = {TPoint(rightSide, y0 - 1), TPoint(rightSide, y0 + s),
                        TPoint(rightSide + s / 2 + 1, y0 + s / 2)};
  for (TPoint* points : {leftClip, rightClip}) {
    LPtoDP(dc, points, 3);
    HRGN rgn = CreatePolygonRgn(points, 3, WINDING);
    ExtSelectClipRgn(dc, rgn, RGN_DIFF);
    DeleteObject(rgn);
  }
}

void TqzGridDatePopup::PaintButton(const TRect& R, const String& Caption, bool Down) {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  if (Down) {
    TRect r = R;
    DrawFrameControl(dc, r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  } else {
    auto line = [c](TColor color, Integer x1, Integer y1, Integer x2, Integer y2) {
      c->Pen()->SetColor(color);
      c->MoveTo(x1, y1);
      c->LineTo(x2, y2);
    };
    line(clBtnText, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
    line(clBtnText, R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1);
    line(clBtnFace, R.Left, R.Top, R.Right - 1, R.Top);
    line(clBtnFace, R.Left, R.Top, R.Left, R.Bottom - 1);
    line(clBtnShadow, R.Left + 1, R.Bottom - 2, R.Right - 1, R.Bottom - 2);
    line(clBtnShadow, R.Right - 2, R.Top + 1, R.Right - 2, R.Bottom - 2);
    line(clBtnHighlight, R.Left + 1, R.Top + 1, R.Right - 2, R.Top + 1);
    line(clBtnHighlight, R.Left + 1, R.Top + 1, R.Left + 1, R.Bottom - 2);
    c->SetPixels(R.Right - 2, R.Top + 1, clBtnFace);
  }
  TRect text = R;
  InflateRect(text, -2, -2);
  c->Brush()->SetColor(clBtnFace);
  c->Font()->SetColor(clBtnText);
  const TSize size = c->TextExtent(Caption);
  const Integer shift = Down ? 1 : 0;
  c->TextRect(text, (text.Left + text.Right - size.cx) / 2 + shift, (text.Top + text.Bottom - size.cy) / 2 + shift,
              Caption);
}

void TqzGridDatePopup::Paint() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  HDC dc = c->Handle();
  const Integer w = ClientWidth(), h = ClientHeight();
  const TDateTime today = Today();
  const Integer gridTop = fHeaderHeight + fDaysOfWeekHeight;
  HRGN rest = CreateRectRgn(0, 0, w, h);
  Exclude(rest, TRect(fSideWidth, fHeaderHeight, w - fSideWidth, gridTop + 6 * fRowHeight));
  Exclude(rest, TRect(0, 0, w, fHeaderHeight));

  TRect header(0, 0, w, fHeaderHeight);
  c->Brush()->SetColor(clBtnFace);
  DrawEdge(dc, header, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  const int saved = SaveDC(dc);
  PaintArrows(header);
  Word year = 0, month = 0, day = 0;
  DecodeDate(fFirstDate, year, month, day);
  const String title = FormatSettings().LongMonthNames[month - 1] + " " + IntToStr(year);
  const TSize titleSize = c->TextExtent(title);
  c->Brush()->SetColor(clBtnFace);
  c->Font()->SetColor(clBtnText);
  c->TextRect(header, (header.Left + header.Right - titleSize.cx) / 2,
              (header.Top + header.Bottom - titleSize.cy) / 2, title);
  RestoreDC(dc, saved);
  c->Refresh();

  c->Brush()->SetColor(clWindow);
  for (Integer i = 0; i < 7; ++i) {
    const String letter = Utf8Copy(FormatSettings().ShortDayNames[(FirstWeekDay + i) % 7], 0, 1);
    const TRect cell(fSideWidth + i * fColWidth, fHeaderHeight, fSideWidth + (i + 1) * fColWidth,
                     fHeaderHeight + fDaysOfWeekHeight - 2);
    const TSize size = c->TextExtent(letter);
    c->TextRect(cell, cell.Right - 3 - size.cx, (cell.Top + cell.Bottom - size.cy) / 2, letter);
  }
  c->Pen()->SetColor(clBtnShadow);
  c->MoveTo(fSideWidth, gridTop - 2);
  c->LineTo(w - fSideWidth, gridTop - 2);
  c->Pen()->SetColor(clWindow);
  c->MoveTo(fSideWidth, gridTop - 1);
  c->LineTo(w - fSideWidth, gridTop - 1);

  const TDateTime first = GetFirstDate();
  const TDateTime selStart = GetSelStart(), selFinish = GetSelFinish();
  const TDateTime lastOfMonth = GetRealLastDate();
  for (Integer col = 0; col < 7; ++col) {
    for (Integer row = 0; row < 6; ++row) {
      const TDateTime date = first + 7 * row + col;
      const TRect cell(fSideWidth + col * fColWidth, gridTop + row * fRowHeight,
                       fSideWidth + (col + 1) * fColWidth, gridTop + (row + 1) * fRowHeight);
      const bool selected = selStart != NullDate && date >= selStart && date <= selFinish;
      TRect text = cell;
      if (date == today) {
        c->Brush()->SetColor(TColor(0x000080));
        c->FrameRect(cell);
        InflateRect(text, -1, -1);
      }
      c->Brush()->SetColor(selected ? clBtnFace : clWindow);
      c->Font()->SetColor(selected ? clHighlightText
                                   : (date < fFirstDate || date > lastOfMonth) ? clGrayText : clWindowText);
      const String number = IntToStr(DateElement(3, date));
      const TSize size = c->TextExtent(number);
      c->TextRect(text, cell.Right - 3 - size.cx, (cell.Top + cell.Bottom - size.cy) / 2, number);
    }
  }

  if (fShowTodayButton || fShowClearButton) {
    const Integer y = h - fButtonsRegionHeight - 1;
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(fSideWidth, y);
    c->LineTo(w - fSideWidth, y);
    Exclude(rest, TRect(fSideWidth, y, w - fSideWidth, y + 1));
    if (fShowTodayButton) {
      const TRect r = TodayButtonRect();
      Exclude(rest, r);
      PaintButton(r, TodayCaption, fTodayButtonActive && fTodayButtonPressed);
    }
    if (fShowClearButton) {
      const TRect r = ClearButtonRect();
      Exclude(rest, r);
      PaintButton(r, ClearCaption, fClearButtonActive && fClearButtonPressed);
    }
  }
  c->Brush()->SetColor(clWindow);
  FillRgn(dc, rest, c->Brush()->Handle());
  DeleteObject(rest);
}

// ---------------------------------------------------------------------------
// Month list
// ---------------------------------------------------------------------------

namespace {

// The scroll period by the size of the step: the further from the list, the faster.
constexpr UINT kMonthScrollPeriod[4] = {500, 250, 100, 50};
constexpr NativeUInt kMonthScrollBase = 5;  // timer id = step + 5

}  // namespace

TAMonthListBox::TAMonthListBox(TComponent* AOwner) : TCustomControl(AOwner) {}

TAMonthListBox::~TAMonthListBox() { StopTimer(); }

void TAMonthListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOPMOST;
  Params.WindowClassStyle |= CS_SAVEBITS;
}

void TAMonthListBox::SetTopDate(TDateTime Value) {
  if (fTopDate == Value) return;
  fTopDate = Value;
  Repaint();
}

TRect TAMonthListBox::ItemRect(Integer Index) {
  return TRect(0, Index * fItemHeight, ClientWidth(), (Index + 1) * fItemHeight);
}

void TAMonthListBox::SetItemIndex(Integer Value) {
  if (fItemIndex == Value) return;
  if (HandleAllocated()) {
    for (Integer index : {fItemIndex, Value}) {
      if (index < 0) continue;
      const TRect r = ItemRect(index);
      InvalidateRect(Handle(), &r, false);
    }
  }
  fItemIndex = Value;
}

void TAMonthListBox::UpdateMetrics() {
  Canvas()->SetFont(Font());
  auto* popup = dynamic_cast<TqzGridDatePopup*>(Owner());
  if (!popup) return;
  fItemHeight = popup->HeaderHeight() - 2;
  SetBounds(Left(), Top(), 2 * GetSystemMetrics(SM_CXBORDER) + 6 * popup->ColWidth(),
            2 * GetSystemMetrics(SM_CYBORDER) + 7 * fItemHeight);
}

void TAMonthListBox::StopTimer() {
  if (fTimerId != 0 && HandleAllocated()) KillTimer(Handle(), fTimerId);
  fTimerId = 0;
}

void TAMonthListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (PtInRect(ClientRect(), TPoint(X, Y))) {
    StopTimer();
    SetItemIndex(fItemHeight > 0 ? Y / fItemHeight : 0);
    return;
  }
  SetItemIndex(-1);
  const Integer height = ClientHeight();
  if (Y >= 0 && Y < height) return;
  const Integer d = Y < 0 ? Y : Y + 1 - height;
  const Integer sign = d < 0 ? -1 : 1;
  const Integer step = std::clamp(sign + d / 12, -4, 4);
  const NativeUInt id = static_cast<NativeUInt>(step + static_cast<Integer>(kMonthScrollBase));
  if (id == fTimerId || !HandleAllocated()) return;
  StopTimer();
  fTimerId = id;
  SetTimer(Handle(), fTimerId, kMonthScrollPeriod[std::abs(step) - 1]);
}

void TAMonthListBox::Paint() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  Word year = 0, month = 0, day = 0;
  if (fTopDate != NullDate) DecodeDate(fTopDate, year, month, day);
  for (Integer i = 0; i < 7; ++i) {
    Word y = year, m = month;
    if (fTopDate != NullDate) AddMonths(y, m, i);
    const bool highlighted = i == fItemIndex;
    TRect r = ItemRect(i);
    c->Brush()->SetColor(highlighted ? clWindowText : clWindow);
    c->FillRect(r);
    c->Font()->SetColor(highlighted ? clWindow : clWindowText);
    String text = fTopDate == NullDate ? String() : FormatSettings().LongMonthNames[m - 1] + " " + IntToStr(y);
    c->TextRect(r, text, {TTextFormats::tfCenter, TTextFormats::tfVerticalCenter, TTextFormats::tfSingleLine,
                          TTextFormats::tfNoClip});
  }
}

void TAMonthListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_DESTROY:
      StopTimer();
      break;
    case WM_TIMER:
      if (fTimerId != 0 && Message.WParam == fTimerId) {
        Word year = 0, month = 0, day = 0;
        DecodeDate(fTopDate, year, month, day);
        AddMonths(year, month, fTimerId < 6 ? -1 : 1);
        SetTopDate(EncodeDate(year, month, 1));
        return;
      }
      break;
    case CM_FONTCHANGED:
      TCustomControl::WndProc(Message);
      UpdateMetrics();
      return;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}
