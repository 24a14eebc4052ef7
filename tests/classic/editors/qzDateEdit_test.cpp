// The date editor's validation while the host closes it and after a refusal,
// the drop-down date of each value, the time kept on picking, changed regional
// settings, date cells painted through the editor class; the calendar's month
// page, arrows, month list, Today and Clear buttons and its painting.
#include <gtest/gtest.h>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/TextControl.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/UserLocale.h"

namespace {

TDateTime D(Word y, Word m, Word d) { return EncodeDate(y, m, d); }

class DateEditTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings();
    SetFormatSettings(TFormatSettings::German());
    clock.SetNow(D(2010, 3, 9) + EncodeTime(9, 0, 0, 0));
    SetClock(&clock);
    ReadFirstDayOfWeek();
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    edit = new TqzInplaceDateEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 150, 24);
    form->Show();
    Application->ProcessMessages();
    edit->SetEditValue(VarFromDateTime(D(2005, 1, 1)));
    edit->SetActive(true);
  }
  void TearDown() override {
    form.reset();
    SetClock(nullptr);
    SetFormatSettings(saved);
    ReadFirstDayOfWeek();
  }
  void Type(const String& text) {
    edit->SetText(text);
    edit->SetModified(true);
  }
  String Shown() {
    String s;
    edit->GetDisplayText(s);
    return s;
  }
  void Accepting(bool accept) {
    edit->DateValidateHook = TqzDateValidateInput::Function(
        [this, accept](TObject*, const String&, TDateTime&, String& message, bool& error) {
          ++hookCalls;
          if (!accept) {
            error = true;
            message = "Kein Datum";
          }
        },
        this);
  }

  TFormatSettings saved;
  TManualClock clock;
  std::unique_ptr<TForm> form;
  TqzInplaceDateEdit* edit = nullptr;
  int hookCalls = 0;
};

}  // namespace

TEST_F(DateEditTest, ClosingKeepsAReadableAcceptedDate) {
  edit->SetDateValidation(true);
  Accepting(true);
  Type("24.12.2004");
  edit->SetClosing(true);
  edit->ValidateEdit();
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(edit->GetDate(), D(2004, 12, 24));
  EXPECT_EQ(Shown(), "24.12.2004");
}

TEST_F(DateEditTest, ClosingRestoresTheActivationValueForRefusedOrUnreadableText) {
  struct Case { bool validation; bool accept; const char* text; };
  for (Case c : {Case{true, false, "24.12.2004"}, Case{false, true, "kein Datum"}}) {
    SCOPED_TRACE(c.text);
    edit->SetDateValidation(c.validation);
    Accepting(c.accept);
    Type(c.text);
    edit->SetClosing(true);
    EXPECT_NO_THROW(edit->ValidateEdit());
    EXPECT_EQ(edit->GetDate(), D(2005, 1, 1)) << "the activation date, not cleared";
    EXPECT_EQ(Shown(), "01.01.2005");
    edit->SetClosing(false);
  }
}

TEST_F(DateEditTest, RefusalWhileEditingRaisesAndUnreadableTextFollowsDateOnError) {
  edit->SetDateValidation(true);
  Accepting(false);
  Type("24.12.2004");
  BeepSink().Clear();
  try {
    edit->ValidateEdit();
    FAIL() << "accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(String(e.Message()), "Kein Datum");
  }
  edit->SetDateValidation(false);
  edit->DateValidateHook = nullptr;
  edit->SetDateOnError(deToday);
  Type("kein Datum");
  edit->ValidateEdit();
  EXPECT_EQ(edit->GetDate(), D(2010, 3, 9));
  edit->SetDateOnError(deNull);
  Type("");
  edit->ValidateEdit();
  EXPECT_EQ(edit->GetDate(), NullDate);
  Variant v;
  edit->GetEditValue(v);
  EXPECT_TRUE(VarIsNull(v));
  Type("today +3");
  edit->ValidateEdit();
  EXPECT_EQ(edit->GetDate(), D(2010, 3, 12));
}

TEST_F(DateEditTest, AnEmptiedDateIsNoDateEvenWhenErrorsBecomeToday) {
  edit->SetDateOnError(deToday);
  for (const bool masked : {false, true}) {
    SCOPED_TRACE(masked ? "masked" : "free text");
    edit->SetUseEditMask(masked);
    edit->SetEditValue(VarFromDateTime(D(2005, 1, 1)));
    edit->SetText(masked ? edit->GetEmptyText() : String());
    edit->SetModified(true);
    EXPECT_NO_THROW(edit->ValidateEdit());
    EXPECT_EQ(edit->GetDate(), NullDate);
    Variant v;
    edit->GetEditValue(v);
    EXPECT_TRUE(VarIsNull(v));
  }
}

TEST_F(DateEditTest, TheHookHearsOfUnreadableTextWithoutDateValidation) {
  edit->SetDateValidation(false);
  struct Case {
    bool insist;
    bool raises;
    TDateTime date;
  } cases[] = {{false, false, D(1999, 9, 9)}, {true, true, D(2005, 1, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insist ? "insisting" : "correcting");
    hookCalls = 0;
    bool errorSeen = false;
    edit->DateValidateHook = TqzDateValidateInput::Function(
        [&](TObject*, const String&, TDateTime& date, String& message, bool& error) {
          ++hookCalls;
          errorSeen = error;
          date = D(1999, 9, 9);
          if (c.insist) {
            error = true;
            message = "Bitte ein Datum";
          }
        },
        this);
    edit->SetEditValue(VarFromDateTime(D(2005, 1, 1)));
    Type("kein Datum");
    if (c.raises) EXPECT_THROW(edit->ValidateEdit(), Exception);
    else EXPECT_NO_THROW(edit->ValidateEdit());
    EXPECT_EQ(hookCalls, 1);
    EXPECT_FALSE(errorSeen) << "without DateValidation the error is not reported";
    EXPECT_EQ(edit->GetDate(), c.date);
  }
  // A readable date without DateValidation never reaches the hook.
  hookCalls = 0;
  Type("24.12.2004");
  edit->ValidateEdit();
  EXPECT_EQ(hookCalls, 0);
}

TEST_F(DateEditTest, DropDownDateBelongsToOneValueAndPickingKeepsTheTime) {
  edit->SetEditValue(VarFromDateTime(D(2005, 1, 1) + EncodeTime(14, 30, 0, 0)));
  edit->DropDown();
  ASSERT_NE(edit->DateNavigator(), nullptr);
  EXPECT_NEAR(edit->DateDropDown(), D(2005, 1, 1) + EncodeTime(14, 30, 0, 0), 1e-9);
  EXPECT_EQ(edit->DateNavigator()->GetSelStart(), D(2005, 1, 1));
  edit->DateNavigator()->SetSelStart(D(2005, 1, 5));
  edit->DateNavigator()->OnDateSelected()(edit->DateNavigator());
  EXPECT_NEAR(edit->GetDate(), D(2005, 1, 5) + EncodeTime(14, 30, 0, 0), 1e-9);
  edit->DateNavigator()->ClosePopup();

  // The next record's value: no date or time of the previous one remains.
  edit->SetEditValue(Variant::Null());
  EXPECT_EQ(edit->DateDropDown(), NullDate);
  edit->DropDown();
  EXPECT_EQ(edit->DateNavigator()->GetSelStart(), D(2010, 3, 9)) << "today for an empty cell";
  edit->DateNavigator()->SetSelStart(D(2010, 3, 5));
  edit->DateNavigator()->OnDateSelected()(edit->DateNavigator());
  EXPECT_EQ(edit->GetDate(), D(2010, 3, 5));
  edit->DateNavigator()->ClosePopup();
}

TEST_F(DateEditTest, CalendarPagesFollowTheSelection) {
  TqzGridDatePopup popup(nullptr);
  popup.SetFirstDate(D(2010, 3, 1));
  popup.SetSelStart(D(2010, 3, 1));
  EXPECT_EQ(popup.GetFirstDate(), D(2010, 2, 22));
  EXPECT_EQ(popup.GetLastDate(), D(2010, 4, 4));
  popup.SetSelStart(D(2010, 2, 1));  // PgUp from 1 March
  EXPECT_EQ(popup.FirstDate(), D(2010, 1, 1)) << "January shows 1 February in its last row";
  popup.SetFirstDate(D(2010, 3, 10));
  popup.SetSelStart(D(2010, 2, 10));
  EXPECT_EQ(popup.FirstDate(), D(2010, 2, 1));
  popup.SetSelStart(NullDate);
  EXPECT_EQ(popup.GetSelStart(), NullDate);
  popup.UpdateSize();
  EXPECT_EQ(popup.ClientWidth(), 2 * popup.SideWidth() + 7 * popup.ColWidth());
  EXPECT_GT(popup.ColWidth(), 0);
}

TEST_F(DateEditTest, DateCellPaintedThroughTheClass) {
  edit->SetEditValue(VarFromDateTime(D(2004, 12, 24)));
  std::unique_ptr<TqzEditViewData> d(edit->CreateViewData(true));
  EXPECT_EQ(VarToStr(d->Value), "24.12.2004");
  auto* dd = dynamic_cast<TqzDropDownEditViewData*>(d.get());
  ASSERT_NE(dd, nullptr);
  d->Focused = false;
  TBitmap img;
  img.SetSize(150, 24);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(img.Canvas()->Handle(), TRect(0, 0, 150, 24), white);
  DeleteObject(white);
  edit->ClassType()->Draw(img.Canvas()->Handle(), d->Bounds, nullptr, d.get());
  auto darkIn = [&](Integer l, Integer r) {
    int n = 0;
    for (int y = 3; y < 21; ++y)
      for (int x = l; x < r; ++x) n += (ColorToRGB(img.Canvas()->Pixels(x, y)) & 0xFF) < 100 ? 1 : 0;
    return n;
  };
  ASSERT_EQ(dd->ButtonCount, 1);
  EXPECT_GT(darkIn(4, 100), 20) << "the date text";
  EXPECT_GT(darkIn(150 - 2 - dd->Buttons[0].Width, 148), 3) << "the drop-down arrow";
}

TEST_F(DateEditTest, TheEditorStaysFocusedWhileItsCalendarHoldsTheFocus) {
  edit->SetFocus();
  Application->ProcessMessages();
  edit->DropDown();
  Application->ProcessMessages();
  TqzGridDatePopup* popup = edit->DateNavigator();
  ASSERT_TRUE(popup->HandleAllocated() && IsWindowVisible(popup->Handle()));
  ASSERT_NE(GetFocus(), edit->Handle()) << "the calendar takes the keyboard";
  EXPECT_TRUE(edit->IsFocused());
  std::unique_ptr<TqzEditViewData> d(edit->CreateViewData(false));
  EXPECT_TRUE(d->Focused);
  popup->ClosePopup();
  Application->ProcessMessages();
  edit->SetFocus();
  Application->ProcessMessages();
  EXPECT_TRUE(edit->IsFocused());
  TButton other(form.get());
  other.SetParent(form.get());
  other.SetBounds(10, 60, 80, 24);
  other.SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(edit->IsFocused()) << "focus elsewhere, popup closed";
}

TEST_F(DateEditTest, HeldArrowRepeatsEvery170MillisecondsWhileThePointerStaysOnIt) {
  edit->DropDown();
  TqzGridDatePopup* popup = edit->DateNavigator();
  ASSERT_TRUE(popup->HandleAllocated());
  popup->SetFirstDate(D(2010, 3, 1));
  const TPoint arrow(popup->ColWidth() / 2, popup->HeaderHeight() / 2);
  SetCursorPos(popup->ClientToScreen(arrow).X, popup->ClientToScreen(arrow).Y);
  popup->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(arrow));
  EXPECT_EQ(popup->FirstDate(), D(2010, 2, 1)) << "the previous month at once";
  clock.Advance(100);
  Application->ProcessMessages();
  EXPECT_EQ(popup->FirstDate(), D(2010, 2, 1));
  clock.Advance(80);
  Application->ProcessMessages();
  EXPECT_EQ(popup->FirstDate(), D(2010, 1, 1));
  SetCursorPos(0, 0);  // off the arrow: the timer runs on, the month stays
  clock.Advance(170);
  Application->ProcessMessages();
  EXPECT_EQ(popup->FirstDate(), D(2010, 1, 1));
  popup->Perform(WM_LBUTTONUP, 0, PointToLParam(arrow));
  SetCursorPos(popup->ClientToScreen(arrow).X, popup->ClientToScreen(arrow).Y);
  clock.Advance(340);
  Application->ProcessMessages();
  EXPECT_EQ(popup->FirstDate(), D(2010, 1, 1)) << "released: no more steps";
  EXPECT_TRUE(IsWindowVisible(popup->Handle())) << "a release on the arrow keeps the popup open";
  popup->ClosePopup();
}

namespace {

// Presses, moves and releases the left button on the calendar, in its client coordinates.
void Press(TWinControl* c, TPoint p) { c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p)); }
void Drag(TWinControl* c, TPoint p) { c->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(p)); }
void Release(TWinControl* c, TPoint p) { c->Perform(WM_LBUTTONUP, 0, PointToLParam(p)); }
TPoint Centre(const TRect& r) { return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

// A window's client area as painted into an image.
class ClientImage {
 public:
  explicit ClientImage(TWinControl* control) : fControl(control) { Paint(); }
  void Paint() {
    TRect wr;
    GetWindowRect(fControl->Handle(), wr);
    fOffset = fControl->ClientOrigin() - wr.TopLeft();
    fImage.SetSize(wr.Width(), wr.Height());
    fControl->PaintTo(fImage.Canvas()->Handle(), 0, 0);
  }
  COLORREF At(Integer x, Integer y) { return ColorToRGB(fImage.Canvas()->Pixels(x + fOffset.X, y + fOffset.Y)); }
  COLORREF At(TPoint p) { return At(p.X, p.Y); }
  int DarkIn(const TRect& r) {
    int n = 0;
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; ++x) n += (At(x, y) & 0xFF) < 100 ? 1 : 0;
    return n;
  }

 private:
  TWinControl* fControl;
  TBitmap fImage;
  TPoint fOffset;
};

TRect CellOf(TqzGridDatePopup* popup, TDateTime date) {
  const Integer i = static_cast<Integer>(date - popup->GetFirstDate());
  const Integer left = popup->SideWidth() + (i % 7) * popup->ColWidth();
  const Integer top = popup->HeaderHeight() + popup->DaysOfWeekHeight() + (i / 7) * popup->RowHeight();
  return TRect(left, top, left + popup->ColWidth(), top + popup->RowHeight());
}

}  // namespace

TEST_F(DateEditTest, MonthListScrollsFasterTheFurtherThePointerIsAndTakesTheMonthOnRelease) {
  edit->DropDown();
  TqzGridDatePopup* popup = edit->DateNavigator();
  popup->SetFirstDate(D(2010, 3, 1));
  Press(popup, Centre(popup->TitleRect()));
  TAMonthListBox* list = popup->ListBox();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->TopDate(), D(2009, 12, 1)) << "three months before the one shown";
  EXPECT_EQ(list->ItemHeight(), popup->HeaderHeight() - 2);
  EXPECT_EQ(list->ClientHeight(), 7 * list->ItemHeight());
  EXPECT_EQ(list->ClientWidth(), 6 * popup->ColWidth());
  ASSERT_TRUE(IsWindowVisible(list->Handle()));
  EXPECT_EQ(GetWindowLongPtr(list->Handle(), GWL_STYLE) & (WS_POPUP | WS_BORDER | WS_CHILD), WS_POPUP | WS_BORDER);
  EXPECT_TRUE(GetWindowLongPtr(list->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  TRect listRect;
  GetWindowRect(list->Handle(), listRect);
  const TPoint title = popup->ClientToScreen(Centre(popup->TitleRect()));
  EXPECT_LE(std::abs(Centre(listRect).X - title.X), 1) << "centred on the title";
  EXPECT_LE(std::abs(Centre(listRect).Y - title.Y), 1);

  // Pointer d pixels beyond the list: a step of sign(d) + d div 12, at most 4.
  struct Case { Integer d; UINT period; NativeUInt id; Integer months; };
  TDateTime top = list->TopDate();
  const Integer h = list->ClientHeight();
  for (Case c : {Case{5, 500, 6, 1}, Case{40, 50, 9, 1}, Case{15, 250, 7, 1}, Case{-30, 100, 2, -1}}) {
    SCOPED_TRACE(c.d);
    const TPoint inList(list->ClientWidth() / 2, c.d > 0 ? h - 1 + c.d : c.d);
    Drag(popup, popup->ScreenToClient(list->ClientToScreen(inList)));
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->TimerId(), c.id);
    clock.Advance(c.period - 1);
    Application->ProcessMessages();
    EXPECT_EQ(list->TopDate(), top);
    clock.Advance(1);
    Application->ProcessMessages();
    top = IncMonth(top, c.months);
    EXPECT_EQ(list->TopDate(), top);
    clock.Advance(c.period);
    Application->ProcessMessages();
    top = IncMonth(top, c.months);
    EXPECT_EQ(list->TopDate(), top);
  }
  // Beside the list the scroll goes on; on an item it stops.
  Drag(popup, popup->ScreenToClient(list->ClientToScreen(TPoint(-20, h / 2))));
  EXPECT_EQ(list->TimerId(), 2u);
  const TPoint item5(list->ClientWidth() / 2, 5 * list->ItemHeight() + 1);
  Drag(popup, popup->ScreenToClient(list->ClientToScreen(item5)));
  EXPECT_EQ(list->ItemIndex(), 5);
  EXPECT_EQ(list->TimerId(), 0u);
  ClientImage image(list);
  EXPECT_EQ(image.At(1, item5.Y), ColorToRGB(clWindowText)) << "the item under the pointer inverted";
  EXPECT_EQ(image.At(1, 4 * list->ItemHeight() + 1), ColorToRGB(clWindow));
  EXPECT_GT(image.DarkIn(TRect(0, 0, list->ClientWidth(), list->ItemHeight())), 10) << "a month name";
  top = list->TopDate();
  clock.Advance(1000);
  Application->ProcessMessages();
  EXPECT_EQ(list->TopDate(), top);

  bool picked = false;
  popup->SetOnDateSelected(TNotifyEvent::Function([&](TObject*) { picked = true; }, this));
  Release(popup, popup->ScreenToClient(list->ClientToScreen(item5)));
  EXPECT_EQ(popup->ListBox(), nullptr) << "freed on release";
  EXPECT_EQ(popup->FirstDate(), IncMonth(top, 5));
  EXPECT_TRUE(IsWindowVisible(popup->Handle())) << "choosing a month keeps the calendar open";
  EXPECT_FALSE(picked);

  // Released on the middle item, or beside the list, the month stays.
  for (Integer x : {Integer(-1), Integer(1)}) {
    popup->SetFirstDate(D(2010, 3, 1));
    Press(popup, Centre(popup->TitleRect()));
    list = popup->ListBox();
    const TPoint middle = popup->ScreenToClient(
        list->ClientToScreen(TPoint(x < 0 ? -10 : list->ClientWidth() / 2, 3 * list->ItemHeight() + 2)));
    Drag(popup, middle);
    Release(popup, middle);
    EXPECT_EQ(popup->FirstDate(), D(2010, 3, 1)) << x;
  }
  Press(popup, Centre(popup->TitleRect()));
  ASSERT_NE(popup->ListBox(), nullptr);
  popup->ClosePopup();
  EXPECT_EQ(popup->ListBox(), nullptr) << "freed on closing";
}

TEST_F(DateEditTest, ButtonRectanglesShareTheWidthEvenly) {
  TqzGridDatePopup popup(nullptr);
  popup.SetShowTodayButton(false);
  popup.SetShowClearButton(false);
  popup.UpdateSize();
  const Integer plainHeight = popup.ClientHeight();
  EXPECT_TRUE(IsRectEmpty(popup.TodayButtonRect()));
  struct Case { bool today, clear; };
  for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << c.today << c.clear);
    popup.SetShowTodayButton(c.today);
    popup.SetShowClearButton(c.clear);
    popup.UpdateSize();
    const Integer w = popup.ClientWidth(), h = popup.ClientHeight();
    EXPECT_EQ(h, plainHeight + popup.ButtonsRegionHeight());
    const TRect today = popup.TodayButtonRect(), clear = popup.ClearButtonRect();
    EXPECT_EQ(IsRectEmpty(today), !c.today);
    EXPECT_EQ(IsRectEmpty(clear), !c.clear);
    const TRect shown = c.today ? today : clear;
    EXPECT_GT(shown.Top, h - popup.ButtonsRegionHeight());
    EXPECT_LT(shown.Bottom, h);
    if (c.today && c.clear) {
      const Integer gap = (w - today.Width() - clear.Width()) / 3;
      EXPECT_EQ(today.Left, gap);
      EXPECT_EQ(clear.Right, w - gap);
      EXPECT_EQ(today.Top, clear.Top);
    } else {
      const Integer gap = (w - shown.Width()) / 2;  // a single button is centred
      if (c.today) EXPECT_EQ(today.Left, gap);
      else EXPECT_EQ(clear.Right, w - gap);
    }
  }
}

TEST_F(DateEditTest, TodayReleasedAwayFromTheButtonSelectsNothingAndStaysOpen) {
  edit->DropDown();
  TqzGridDatePopup* popup = edit->DateNavigator();
  popup->SetSelStart(D(2005, 1, 20));
  bool picked = false;
  popup->SetOnDateSelected(TNotifyEvent::Function([&](TObject*) { picked = true; }, this));
  const TRect today = popup->TodayButtonRect();
  Press(popup, Centre(today));
  ClientImage image(popup);
  EXPECT_EQ(image.At(today.Left, today.Top), ColorToRGB(clBtnShadow)) << "pressed look";
  const TPoint away = Centre(CellOf(popup, D(2005, 1, 12)));
  Drag(popup, away);
  image.Paint();
  EXPECT_EQ(image.At(today.Left, today.Top), ColorToRGB(clBtnFace)) << "raised again once the pointer left it";
  Release(popup, away);
  EXPECT_EQ(popup->GetSelStart(), D(2005, 1, 20));
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  EXPECT_FALSE(picked);
  EXPECT_EQ(edit->GetDate(), D(2005, 1, 1));

  // Pressed and released on it: today is picked.
  Press(popup, Centre(today));
  Release(popup, Centre(today));
  EXPECT_FALSE(IsWindowVisible(popup->Handle()));
  EXPECT_TRUE(picked);
}

TEST_F(DateEditTest, ClearPicksNoDateClosesAndNotifies) {
  int changes = 0;
  edit->SetOnDateChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, this));
  edit->DropDown();
  TqzGridDatePopup* popup = edit->DateNavigator();
  const TRect clear = popup->ClearButtonRect();
  Press(popup, Centre(clear));
  Release(popup, Centre(clear));
  EXPECT_EQ(popup->GetSelStart(), NullDate);
  EXPECT_FALSE(IsWindowVisible(popup->Handle()));
  EXPECT_EQ(edit->GetDate(), NullDate);
  EXPECT_EQ(changes, 1);
  ClientImage image(popup);
  for (TDateTime d = popup->GetFirstDate(); d <= popup->GetLastDate(); d += 1) {
    const TRect cell = CellOf(popup, d);
    ASSERT_NE(image.At(cell.Left + 2, cell.Top + 2), ColorToRGB(clBtnFace)) << DateToStr(d) << " drawn selected";
  }
}

TEST_F(DateEditTest, CalendarPaintsHeaderTodayAndBothButtons) {
  edit->SetEditValue(VarFromDateTime(D(2010, 3, 9)));
  edit->DropDown();
  TqzGridDatePopup* popup = edit->DateNavigator();
  ASSERT_EQ(popup->GetSelStart(), D(2010, 3, 9)) << "today, selected";
  ClientImage image(popup);
  const TRect today = CellOf(popup, D(2010, 3, 9));
  EXPECT_EQ(image.At(today.Left, today.Top + 2), RGB(128, 0, 0)) << "the maroon frame";
  EXPECT_EQ(image.At(today.Right - 1, today.Bottom - 1), RGB(128, 0, 0));
  EXPECT_EQ(image.At(today.Left + 1, today.Top + 1), ColorToRGB(clBtnFace)) << "selected";
  const TRect next = CellOf(popup, D(2010, 3, 10));
  EXPECT_EQ(image.At(next.Left, next.Top), ColorToRGB(clWindow));
  EXPECT_GT(image.DarkIn(next), 3) << "the day number";

  // Left arrow: filled in the button text colour, its side SideWidth - 2 into the header.
  Integer s = popup->HeaderHeight() / 2;
  if (s % 2 == 0) ++s;
  const Integer y0 = (popup->HeaderHeight() - s) / 2;
  EXPECT_EQ(image.At(popup->SideWidth() - 2, y0 + s / 2), ColorToRGB(clBtnText));
  EXPECT_EQ(image.At(popup->SideWidth() - 2 - s / 2 - 1, y0 + s / 2), ColorToRGB(clBtnFace));
  EXPECT_GT(image.DarkIn(popup->TitleRect()), 20) << "the month title";

  const Integer h = popup->ClientHeight();
  EXPECT_EQ(image.At(popup->SideWidth() + 1, h - popup->ButtonsRegionHeight() - 1), ColorToRGB(clBtnShadow));
  for (const TRect& b : {popup->TodayButtonRect(), popup->ClearButtonRect()}) {
    EXPECT_EQ(image.At(b.Right - 1, b.Bottom - 1), ColorToRGB(clBtnText));
    EXPECT_EQ(image.At(b.Left, b.Top), ColorToRGB(clBtnFace));
    EXPECT_EQ(image.At(b.Left + 1, b.Top + 1), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(image.At(b.Right - 2, b.Top + 1), ColorToRGB(clBtnFace));
    EXPECT_EQ(image.At(b.Right - 2, b.Bottom - 2), ColorToRGB(clBtnShadow));
    TRect caption = b;
    InflateRect(caption, -2, -2);
    EXPECT_GT(image.DarkIn(caption), 5) << "the caption";
  }
  EXPECT_EQ(image.At(1, h - 1), ColorToRGB(clWindow)) << "the rest in the window colour";
  popup->ClosePopup();
}

TEST_F(DateEditTest, EveryDropDownAfterTheFirstMakesTheCalendarWindowAnew) {
  edit->DropDown();
  TqzGridDatePopup* popup = edit->DateNavigator();
  const HWND first = popup->Handle();
  const Integer colWidth = popup->ColWidth();
  popup->ClosePopup();
  edit->Font()->SetSize(edit->Font()->Size() * 2);
  edit->DropDown();
  ASSERT_EQ(edit->DateNavigator(), popup) << "one calendar, kept";
  EXPECT_NE(popup->Handle(), first);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  EXPECT_GT(popup->ColWidth(), colWidth);
  EXPECT_EQ(popup->ClientWidth(), 2 * popup->SideWidth() + 7 * popup->ColWidth());
  EXPECT_EQ(popup->ClientHeight(), popup->HeaderHeight() + popup->DaysOfWeekHeight() + 6 * popup->RowHeight() + 1 +
                                       popup->ButtonsRegionHeight());
  popup->ClosePopup();
}

TEST_F(DateEditTest, RefusedDateKeepsTheCaretWhenTheEditorIsEnteredAgain) {
  edit->SetUseEditMask(true);
  edit->SetDateValidation(true);
  Accepting(false);
  edit->SetFocus();
  EXPECT_EQ(edit->GetSelLength(), 10) << "entering selects everything";
  Type("24.12.2004");
  edit->PlaceCaret(3);
  EXPECT_THROW(edit->ValidateEdit(), Exception);
  EXPECT_TRUE(edit->Focused());
  edit->Perform(CM_ENTER);
  EXPECT_EQ(edit->GetSelStart(), 3) << "back after the refusal, the caret stays";
  EXPECT_EQ(edit->GetSelLength(), 1);
  edit->Perform(CM_ENTER);
  EXPECT_EQ(edit->GetSelLength(), 10) << "only the first entering after the refusal";
}

TEST_F(DateEditTest, ChangedRegionalSettingsGiveTheFirstWeekDayAndTheMask) {
  UserLocaleScope english("en_US.UTF-8");
  edit->SetUseEditMask(true);
  ASSERT_EQ(edit->EditMask(), "!99.99.9999;1; ");
  ASSERT_EQ(FirstWeekDay, 1);
  Application->SetUpdateFormatSettings(false);
  form->Perform(CM_WININICHANGE);
  EXPECT_EQ(FirstWeekDay, 1) << "the application keeps its settings";
  Application->SetUpdateFormatSettings(true);
  form->Perform(CM_WININICHANGE);
  EXPECT_EQ(FirstWeekDay, 0) << "Sunday";
  EXPECT_EQ(edit->EditMask(), "!99/99/9999;1; ");
  String shown;
  edit->GetDisplayText(shown);
  EXPECT_EQ(shown, "01/01/2005");
}

TEST_F(DateEditTest, DragOutOfTheCalendarReturnsToTheDateBeforeThePress) {
  edit->DropDown();
  TqzGridDatePopup* popup = edit->DateNavigator();
  ASSERT_EQ(popup->GetSelStart(), D(2005, 1, 1));
  bool picked = false;
  popup->SetOnDateSelected(TNotifyEvent::Function([&](TObject*) { picked = true; }, this));
  Press(popup, Centre(CellOf(popup, D(2005, 1, 12))));
  EXPECT_EQ(popup->GetSelStart(), D(2005, 1, 12));
  Drag(popup, Centre(CellOf(popup, D(2005, 1, 14))));
  EXPECT_EQ(popup->GetSelStart(), D(2005, 1, 14));
  const TPoint outside(popup->ClientWidth() + 10, 5);
  Drag(popup, outside);
  EXPECT_EQ(popup->GetSelStart(), D(2005, 1, 1));
  Release(popup, outside);
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  EXPECT_FALSE(picked);
  popup->ClosePopup();
}
