// The Fill Effects dialog through its controls inside its modal loop: a
// colour, a hatch over the background colour, a picture chosen through the
// picture dialog, Cancel leaving the background alone; and the picture preview.
#include "printing/base/qzFEFDlg.h"

#include <gtest/gtest.h>

#include "platform/gui/Dialogs.h"
#include "tests/support/MouseMessages.h"
#include "tests/support/TempDir.h"

namespace {

// A click of the left button in the control's middle (or at a point).
void ClickOn(TControl* c, TPoint p = TPoint(-1, -1)) {
  if (p.X < 0) p = TPoint(c->Width() / 2, c->Height() / 2);
  TMouseOn mouse(c);
  mouse.Press(p);
  mouse.Release(p);
}

class FillEffectsTest : public testing::Test {
 protected:
  void SetUp() override { SetDialogPresenter(&presenter); }
  void TearDown() override { SetDialogPresenter(nullptr); }
  // Runs the dialog with the user's actions, then clicks OK (or Cancel).
  bool Run(TqzBackground& b, std::function<void(TqzFEFDialog*)> act, bool ok = true) {
    presenter.SetOnModalForm([act, ok](TCustomForm* f) {
      auto* d = dynamic_cast<TqzFEFDialog*>(f);
      ASSERT_NE(d, nullptr);
      act(d);
      (ok ? d->btnOK : d->btnCancel)->Click();
    });
    return ShowFillEffectsDialog(&b);
  }
  TScriptedPresenter presenter;
};

}  // namespace

TEST_F(FillEffectsTest, ColourHatchAndCancel) {
  TqzBackground b;
  int applied = 0;
  b.SetOnApply(TNotifyEvent::Function([&](TObject*) { ++applied; }, &applied));
  EXPECT_TRUE(Run(b, [](TqzFEFDialog* d) {
    EXPECT_TRUE(d->rbNone->Checked());
    EXPECT_FALSE(d->ccColor->Enabled());
    ClickOn(d->rbColor);
    d->ccColor->SetColorValue(clYellow);
    d->ccColor->SetItemIndex(d->ccColor->ItemIndex());
    EXPECT_TRUE(d->ccColor->Enabled());
  }));
  EXPECT_EQ(b.Mode(), bmBrush);
  EXPECT_EQ(b.Brush()->Style(), bsSolid);
  EXPECT_EQ(applied, 1);

  EXPECT_TRUE(Run(b, [](TqzFEFDialog* d) {
    EXPECT_TRUE(d->rbColor->Checked());  // the dialog opens on the background as it is
    ClickOn(d->rbPattern);
    ClickOn(d->lbxPatterns, TPoint(10, 5 * d->lbxPatterns->ItemHeight() + 2));
  }));
  EXPECT_EQ(b.Mode(), bmBrush);
  EXPECT_EQ(b.Brush()->Style(), bsDiagCross);

  EXPECT_FALSE(Run(b, [](TqzFEFDialog* d) { ClickOn(d->rbNone); }, false));
  EXPECT_EQ(b.Mode(), bmBrush);  // Cancel: unchanged
  EXPECT_EQ(applied, 2);
  EXPECT_FALSE(ShowFillEffectsDialog(nullptr));
}

TEST_F(FillEffectsTest, APictureFillNeedsAPicture) {
  const String file = MakeTestDir("fef") + "bild.bmp";
  TBitmap green(6, 4);
  green.Canvas()->Brush()->SetColor(clGreen);
  green.Canvas()->FillRect(TRect(0, 0, 6, 4));
  green.SaveToFile(file);
  TqzBackground b;
  presenter.Answer(1, file);  // the picture dialog's answer
  EXPECT_TRUE(Run(b, [](TqzFEFDialog* d) {
    ClickOn(d->rbPicture);
    EXPECT_FALSE(d->btnOK->Enabled());  // no picture yet
    d->btnSelectPicture->Click();
    EXPECT_TRUE(d->btnOK->Enabled());
    d->cbxPictureMode->SetItemIndex(2);
    d->cbxPictureMode->OnChange()(d->cbxPictureMode);
  }));
  EXPECT_EQ(b.Mode(), bmPicture);
  EXPECT_EQ(b.PictureMode(), ppmTile);
  EXPECT_EQ(b.Picture()->Width(), 6);
}

TEST_F(FillEffectsTest, ThePicturePreviewShowsTheGraphicAndClosesWithEscape) {
  TBitmap red(30, 20);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 30, 20));
  bool shown = false;
  presenter.SetOnModalForm([&](TCustomForm* f) {
    auto* box = dynamic_cast<TqzPSImageScrollBox*>(f->FindComponent("ImageBox"));
    ASSERT_NE(box, nullptr);
    shown = box->HasPicture() && box->Picture()->Width() == 30;
    f->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  });
  ShowPicturePreview(&red);
  EXPECT_TRUE(shown);
  ShowPicturePreview(nullptr);  // nothing to show
}
