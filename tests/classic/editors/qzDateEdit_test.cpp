// The date editor's validation while the host closes it, the drop-down date
// of each value, the time kept on picking, the calendar's month page and
// date cells painted through the editor class.
#include <gtest/gtest.h>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/TextControl.h"
#include "platform/rtl/SysUtils.h"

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

TEST_F(DateEditTest, DropDownDateBelongsToOneValueAndPickingKeepsTheTime) {
  edit->SetEditValue(VarFromDateTime(D(2005, 1, 1) + EncodeTime(14, 30, 0, 0)));
  edit->DropDown();
  ASSERT_NE(edit->DateNavigator(), nullptr);
  EXPECT_NEAR(edit->DateDropDown(), D(2005, 1, 1) + EncodeTime(14, 30, 0, 0), 1e-9);
  EXPECT_EQ(edit->DateNavigator()->GetSelStart(), D(2005, 1, 1));
  edit->DateNavigator()->SetSelStart(D(2005, 1, 5));
  edit->DateNavigator()->OnDateSelected(edit->DateNavigator());
  EXPECT_NEAR(edit->GetDate(), D(2005, 1, 5) + EncodeTime(14, 30, 0, 0), 1e-9);
  edit->DateNavigator()->ClosePopup();

  // The next record's value: no date or time of the previous one remains.
  edit->SetEditValue(Variant::Null());
  EXPECT_EQ(edit->DateDropDown(), NullDate);
  edit->DropDown();
  EXPECT_EQ(edit->DateNavigator()->GetSelStart(), D(2010, 3, 9)) << "today for an empty cell";
  edit->DateNavigator()->SetSelStart(D(2010, 3, 5));
  edit->DateNavigator()->OnDateSelected(edit->DateNavigator());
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
