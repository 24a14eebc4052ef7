// The calculator editor: the keypad dropped down with the editor's settings,
// computing on the editor's text, closing by Enter, "=", Escape and the
// drop-down keys, an error left behind, a failing write, and the value cycle.
#include <gtest/gtest.h>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

class CalcEditEnvironment : public testing::Environment {
 public:
  void SetUp() override { qzCalcInitialization(); }
  void TearDown() override { qzCalcFinalization(); }
};
const testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new CalcEditEnvironment);

class CalcEditTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings();
    SetFormatSettings(TFormatSettings::German());
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    edit = new TqzInplaceCalcEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 150, 24);
    form->Show();
    Application->ProcessMessages();
    edit->SetFocus();
    edit->SetEditValue(Variant("0"));
    edit->SetActive(true);
  }
  void TearDown() override {
    form.reset();
    SetFormatSettings(saved);
  }
  TqzPopupCalculator* Open() {
    edit->DropDown();
    TqzPopupCalculator* popup = edit->PopupCalculator();
    EXPECT_TRUE(popup && popup->HandleAllocated() && IsWindowVisible(popup->Handle()));
    return popup;
  }
  bool IsOpen() {
    TqzPopupCalculator* popup = edit->PopupCalculator();
    return popup && popup->HandleAllocated() && IsWindowVisible(popup->Handle());
  }
  void Type(TqzPopupCalculator* popup, const String& keys) {
    for (char32_t c : Utf8ToUtf32(keys)) popup->Perform(WM_CHAR, WPARAM(c), 0);
  }
  void Key(TWinControl* target, Word key, bool alt = false) {
    target->Perform(WM_KEYDOWN, key, alt ? KF_ALTDOWN_LPARAM : 0);
    target->Perform(WM_KEYUP, key, 0);
  }
  String Value() {
    String s;
    edit->GetValueText(s);
    return s;
  }

  TFormatSettings saved;
  std::unique_ptr<TForm> form;
  TqzInplaceCalcEdit* edit = nullptr;
};

}  // namespace

TEST_F(CalcEditTest, TheKeypadComputesOnTheEditorsTextAndEnterClosesIt) {
  TqzPopupCalculator* popup = Open();
  EXPECT_EQ(GetFocus(), popup->Handle()) << "the keypad takes the keys itself";
  EXPECT_EQ(popup->Editor(), edit);
  EXPECT_EQ(edit->ActiveList(), popup);
  EXPECT_TRUE(edit->ListVisible());
  Type(popup, "12+3");
  EXPECT_EQ(Value(), "3") << "each number is shown in the editor as it is entered";
  EXPECT_TRUE(edit->GetModified());
  Key(popup, VK_RETURN);
  EXPECT_EQ(Value(), "15");
  EXPECT_FALSE(IsOpen());
  Application->ProcessMessages();
  EXPECT_FALSE(edit->ListVisible()) << "the keypad's closing is noted by the editor";

  popup = Open();
  EXPECT_EQ(popup->Status(), 0) << "opened anew, the keypad is reset";
  Type(popup, "*2=");
  EXPECT_EQ(Value(), "30") << "the editor's text is the first operand";
  EXPECT_TRUE(IsOpen()) << "\"=\" closes only with QuickClose";
  Key(popup, VK_ESCAPE);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Value(), "30") << "closing keeps the result";

  edit->SetQuickClose(true);
  popup = Open();
  Type(popup, "1,5=");
  EXPECT_EQ(Value(), "1,5");
  EXPECT_FALSE(IsOpen()) << "with QuickClose, \"=\" closes";
}

TEST_F(CalcEditTest, DropDownKeysOpenAndClose) {
  Key(edit, VK_DOWN, true);
  ASSERT_TRUE(IsOpen()) << "Alt+Down opens";
  TqzPopupCalculator* popup = edit->PopupCalculator();
  Key(popup, VK_UP, true);
  EXPECT_FALSE(IsOpen()) << "Alt+Up closes";
  Key(edit, VK_F4);
  ASSERT_TRUE(IsOpen()) << "F4 opens";
  Key(popup, VK_F4);
  EXPECT_FALSE(IsOpen());
  Key(edit, VK_DOWN, true);
  Key(popup, VK_DOWN, true);
  EXPECT_FALSE(IsOpen());

  edit->SetReadOnlyExplicit(true);
  edit->DropDown();
  EXPECT_FALSE(IsOpen()) << "a read-only editor opens no keypad";
}

TEST_F(CalcEditTest, AnErrorLeftInTheEditorBecomesZeroOnClosing) {
  TqzPopupCalculator* popup = Open();
  BeepSink().Clear();
  Type(popup, "9/0=");
  EXPECT_EQ(Value(), "Error");
  EXPECT_EQ(BeepSink().Beeps().size(), 1u);
  Key(popup, VK_ESCAPE);
  EXPECT_EQ(Value(), "0");
  EXPECT_TRUE(edit->GetModified());

  edit->SetBeepOnError(false);
  popup = Open();
  BeepSink().Clear();
  Type(popup, "0");
  popup->Execute(cbRev);
  EXPECT_TRUE(BeepSink().Beeps().empty()) << "the editor's BeepOnError reaches the keypad";
  popup->ClosePopup();
  EXPECT_EQ(Value(), "0");
}

TEST_F(CalcEditTest, TheKeypadTakesTheEditorsSettings) {
  edit->SetButtonStyle(bsFlat);
  edit->SetShowButtonFrame(true);
  edit->SetPrecision(4);
  edit->Font()->SetSize(12);
  TqzPopupCalculator* popup = Open();
  EXPECT_TRUE(popup->UsedAsPopup());
  EXPECT_FALSE(popup->FocusRectVisible());
  EXPECT_EQ(popup->ButtonStyle(), bsFlat);
  EXPECT_TRUE(popup->ShowButtonFrame());
  EXPECT_EQ(popup->Precision(), 4);
  EXPECT_EQ(popup->Font()->Size(), 12);
  EXPECT_EQ(GetWindowLongPtr(popup->Handle(), GWL_STYLE) & (WS_POPUP | WS_CHILD | WS_BORDER | WS_TABSTOP), WS_POPUP);
  EXPECT_EQ(popup->ClientWidth(), popup->CalcWidth()) << "laid out inside its frame";
  EXPECT_EQ(popup->ClientHeight(), popup->CalcHeight());
  Type(popup, "12345");
  EXPECT_EQ(Value(), "1234") << "the precision limits the entry";
  TRect editRect, popupRect;
  GetWindowRect(edit->Handle(), editRect);
  GetWindowRect(popup->Handle(), popupRect);
  EXPECT_EQ(popupRect.Top, editRect.Bottom) << "below the editor";
  popup->ClosePopup();
}

TEST_F(CalcEditTest, AFailingWriteClosesTheKeypadAndPropagates) {
  TqzPopupCalculator* popup = Open();
  edit->SetOnChange(TNotifyEvent::Function([](TObject*) { throw Exception("Wert abgelehnt"); }, this));
  EXPECT_THROW(popup->Execute(cbNum5), Exception);
  EXPECT_FALSE(IsOpen());
  edit->SetOnChange(nullptr);
}

TEST_F(CalcEditTest, CalculatorCellsArePaintedThroughTheClass) {
  edit->SetEditValue(Variant("1234,5"));
  std::unique_ptr<TqzEditViewData> d(edit->CreateViewData(true));
  auto* dd = dynamic_cast<TqzDropDownEditViewData*>(d.get());
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(VarToStr(d->Value), "1234,5");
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
  EXPECT_EQ(dd->Buttons[0].Kind, bkDown);
  EXPECT_GT(darkIn(4, 60), 20) << "the number";
  EXPECT_GT(darkIn(150 - 2 - dd->Buttons[0].Width, 148), 3) << "the drop-down arrow";
}

TEST_F(CalcEditTest, ValueCycle) {
  struct Case { const char* load; const char* keys; const char* posted; };
  const Case cases[] = {
      {"12,5", "*2\r", "25"},
      {"7", "+/", "7"},           // an operator alone changes nothing
      {"-3", "@", "Error"},       // left open: the error stands until the keypad closes
      {"0,1", "+0,2\r", "0,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    edit->SetActive(false);
    edit->SetEditValue(Variant(c.load));
    edit->SetModified(false);
    edit->SetActive(true);
    TqzPopupCalculator* popup = Open();
    for (char32_t ch : Utf8ToUtf32(c.keys)) {
      if (ch == U'\r') {
        Key(popup, VK_RETURN);
      } else {
        popup->Perform(WM_CHAR, WPARAM(ch), 0);
      }
    }
    edit->ValidateEdit();
    Variant posted;
    edit->GetEditValue(posted);
    EXPECT_EQ(VarToStr(posted), c.posted);
    if (IsOpen()) popup->ClosePopup();
    edit->Undo();
    EXPECT_EQ(Value(), c.load) << "undo goes back to the loaded value";
    EXPECT_FALSE(edit->GetModified());
  }
}
