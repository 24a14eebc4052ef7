// The printing system's small controls by keys and mouse: the spin edit's
// steps, bounds, legend, refused characters and buttons; the colour combo's
// items, the custom colour asked from the colour dialog; the warning pane, the
// picture box and the paint panel.
#include "printing/base/qzExtCtrls.h"

#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/MouseMessages.h"

namespace {

class ExtCtrlsTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDialogPresenter(&presenter);
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    form->Show();
  }
  void TearDown() override {
    form.reset();
    SetDialogPresenter(nullptr);
  }
  void Key(TWinControl* c, Word key) { c->Perform(WM_KEYDOWN, key, 0); }
  void Char(TWinControl* c, char ch) { c->Perform(WM_CHAR, WPARAM(Byte(ch)), 0); }
  TScriptedPresenter presenter;
  std::unique_ptr<TForm> form;
};

}  // namespace

TEST_F(ExtCtrlsTest, TheSpinEditStepsByKeysAndButtonsWithinItsBounds) {
  auto* spin = new TqzPSSpinEdit(form.get());
  spin->SetParent(form.get());
  spin->SetBounds(10, 10, 100, 22);
  spin->SetMinValue(10);
  spin->SetMaxValue(500);
  spin->SetIncrement(5);
  spin->SetPageIncrement(100);
  spin->SetLegendText("%");
  spin->SetValue(100);
  EXPECT_EQ(spin->Text(), "100%");
  int changes = 0, buttons = 0;
  spin->SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  spin->SetOnButtonClick(TqzPSSpinButtonClickEvent::Function([&](TObject*, int b) { buttons += b + 1; }, &buttons));
  struct TStep {
    Word key;
    int value;
  } steps[] = {{VK_UP, 105}, {VK_DOWN, 100}, {VK_PRIOR, 200}, {VK_NEXT, 100}, {VK_NEXT, 10}, {VK_DOWN, 10}};
  for (TStep s : steps) {
    Key(spin->Edit(), s.key);
    EXPECT_EQ(spin->GetAsInteger(), s.value) << s.key;
  }
  EXPECT_EQ(changes, 5);  // the last step, at the bound, changed nothing
  // The buttons by the mouse: the upper half steps up, the lower one down.
  TMouseOn mouse(spin);
  const TRect up = spin->ButtonRect(0), down = spin->ButtonRect(1);
  mouse.Press(TPoint(up.Left + 3, up.Top + 3));
  mouse.Release(TPoint(up.Left + 3, up.Top + 3));
  EXPECT_EQ(spin->GetAsInteger(), 15);
  mouse.Press(TPoint(down.Left + 3, down.Bottom - 3));
  EXPECT_EQ(spin->GetAsInteger(), 10);
  EXPECT_EQ(buttons, 1 + 2);
  // Values beyond the bounds are kept within them; text that is no number gives the default.
  spin->SetValue(9999);
  EXPECT_EQ(spin->Text(), "500%");
  spin->Edit()->SetText("abc");
  EXPECT_EQ(spin->GetValue(), 10);
  spin->SetMaxValue(50);  // re-clamps the value shown
  spin->SetValue(60);
  EXPECT_EQ(spin->GetAsInteger(), 50);
  // Read-only: keys and buttons step nothing.
  spin->SetReadOnly(true);
  Key(spin->Edit(), VK_UP);
  spin->ButtonClick(0);
  EXPECT_EQ(spin->GetAsInteger(), 50);
}

TEST_F(ExtCtrlsTest, TheSpinEditDropsTheCharactersItsTypeRefusesWithABeep) {
  auto* spin = new TqzPSSpinEdit(form.get());
  spin->SetParent(form.get());
  spin->SetMinValue(0);
  spin->SetMaxValue(100);
  spin->Edit()->SetText("");
  spin->Edit()->SetFocus();
  BeepSink().Clear();
  for (char c : String("4x-2")) Char(spin->Edit(), c);
  EXPECT_EQ(spin->Edit()->Text(), "42");
  EXPECT_EQ(BeepSink().Beeps().size(), 2u);  // "x", and "-" with bounds above 0
  // A float takes the decimal separator; leaving the edit keeps the value within its bounds.
  spin->SetValueType(svtFloat);
  spin->SetDecimal(1);
  spin->SetMinValue(-5);
  spin->SetValue(2.25);
  EXPECT_EQ(spin->Text(), "2" + String(1, FormatSettings().DecimalSeparator) + "3");
  spin->Edit()->SetText("-7");
  spin->Edit()->Perform(CM_EXIT, 0, 0);
  EXPECT_EQ(spin->GetValue(), -5);
}

TEST_F(ExtCtrlsTest, TheColorComboOffersItsColoursAndAsksForACustomOne) {
  auto* combo = new TqzPSColorCombo(form.get());
  combo->SetParent(form.get());
  combo->SetBounds(10, 40, 150, 22);
  EXPECT_EQ(combo->Items()->Count(), 17);  // 16 pure colours and "Custom..."
  combo->SetShowAutoColor(true);
  combo->SetAutoColor(clWindowText);
  EXPECT_EQ(combo->Items()->Strings(0), "Auto");
  EXPECT_EQ(combo->Items()->Count(), 18);
  combo->SetColorValue(clRed);
  EXPECT_EQ(combo->Items()->Strings(combo->ItemIndex()), "Red");
  TColor seen = clNone;
  combo->SetOnChange(TNotifyEvent::Function([&](TObject*) { seen = combo->GetColorValue(); }, &seen));
  // Keys move through the list.
  combo->SetFocus();
  Key(combo, VK_DOWN);
  EXPECT_EQ(seen, clLime);
  Key(combo, VK_HOME);
  EXPECT_EQ(seen, clWindowText);  // the automatic colour
  // "Custom..." asks the colour dialog; Cancel goes back to the colour before.
  presenter.Answer(0);
  Key(combo, VK_END);
  EXPECT_EQ(combo->GetColorValue(), clWindowText);
  EXPECT_EQ(combo->Items()->Strings(combo->ItemIndex()), "Auto");
  presenter.AnswerColor(TColor(0x123456));
  Key(combo, VK_END);
  EXPECT_EQ(combo->GetColorValue(), TColor(0x123456));
  EXPECT_EQ(presenter.Requests().back().Kind, "ColorDialog");
  // A colour not in the list stands as the custom colour.
  combo->SetColorValue(TColor(0x0A0B0C));
  EXPECT_EQ(combo->ItemIndex(), combo->Items()->Count() - 1);
  EXPECT_EQ(combo->ItemColor(combo->ItemIndex()), TColor(0x0A0B0C));
  // Drawn: a swatch of the chosen colour in the box.
  combo->SetColorValue(clBlue);
  TBitmap shot(150, 22);
  combo->PaintTo(shot.Canvas()->Handle(), 0, 0);
  int blue = 0;
  for (int x = 0; x < 40; ++x) blue += shot.Canvas()->Pixels(x, 11) == clBlue;
  EXPECT_GT(blue, 5);
}

TEST_F(ExtCtrlsTest, TheWarningPaneThePictureBoxAndThePaintPanel) {
  auto* pane = new TqzPSWarningPane(form.get());
  pane->SetParent(form.get());
  EXPECT_FALSE(pane->Visible());
  pane->ShowWarning(true, "Die Ränder liegen außerhalb des Druckbereichs");
  EXPECT_TRUE(pane->Visible());
  EXPECT_TRUE(pane->State());
  pane->ShowWarning(true, "Anders");
  EXPECT_EQ(pane->Hint(), "Anders");
  pane->ShowWarning(false, "");
  EXPECT_FALSE(pane->Visible());

  auto* box = new TqzPSImageScrollBox(form.get());
  box->SetParent(form.get());
  box->SetBounds(0, 0, 60, 40);
  box->SetHintText("(Kein Bild)");
  EXPECT_FALSE(box->HasPicture());
  TBitmap red(10, 10);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 10, 10));
  box->Picture()->SetBitmap(&red);
  EXPECT_TRUE(box->HasPicture());
  TBitmap shot(60, 40);
  box->PaintTo(shot.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(shot.Canvas()->Pixels(30, 20), clRed);  // centred
  EXPECT_NE(shot.Canvas()->Pixels(5, 5), clRed);

  auto* panel = new TqzPSPaintPanel(form.get());
  panel->SetParent(form.get());
  int painted = 0;
  panel->SetOnPaint(TNotifyEvent::Function([&](TObject* s) { painted += s == panel; }, &painted));
  panel->SetEdgeOuter(bvNone);
  panel->Repaint();
  EXPECT_GT(painted, 0);
}
