// The zoom dialog: what it shows for the preview's zoom, the choices tried on
// its hidden preview and what the preview takes on OK (page width stays page
// width), the percent box and the many-pages chooser.
#include "printing/preview/qzfmZoom.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "printing/preview/qzfmMnPg.h"

namespace {

class qzZoomDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDialogPresenter(&Presenter);
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 820, 640);
    Preview = new TqzPreview(Form);
    Preview->SetParent(Form);
    Preview->SetBounds(0, 0, 800, 600);
    Preview->SetPageCount(6);
    Form->Show();
  }
  void TearDown() override {
    PageChooserShownHook = nullptr;
    SetDialogPresenter(nullptr);
    delete Form;
  }
  bool Run(std::function<void(TfmZoom*)> Act, bool Ok = true) {
    Presenter.SetOnModalForm([Act, Ok](TCustomForm* f) {
      auto* d = dynamic_cast<TfmZoom*>(f);
      ASSERT_NE(nullptr, d);
      Act(d);
      (Ok ? d->btnOK : d->btnCancel)->Click();
    });
    return ShowZoomDialog(Preview);
  }
  TScriptedPresenter Presenter;
  TForm* Form = nullptr;
  TqzPreview* Preview = nullptr;
};

TEST_F(qzZoomDialogTest, OpensOnThePreviewsZoomAndOkWithoutAChangeAnswersFalse) {
  Preview->SetZoomFactor(33);
  EXPECT_FALSE(Run([](TfmZoom* d) {
    for (TRadioButton* r : {d->rbtn500, d->rbtn200, d->rbtn150, d->rbtn100, d->rbtn75, d->rbtn50, d->rbtn25, d->rbtn10})
      EXPECT_FALSE(r->Checked());
    EXPECT_EQ(33, d->sePercent->GetAsInteger());
    EXPECT_TRUE(d->rbtnFourPages->Enabled());
    EXPECT_FALSE(d->btnHelp->Visible());
  }));
  Preview->SetZoomFactor(75);
  EXPECT_FALSE(Run([](TfmZoom* d) { EXPECT_TRUE(d->rbtn75->Checked()); }));
  EXPECT_EQ(75, Preview->ZoomFactor());
}

TEST_F(qzZoomDialogTest, TwoAndFourPagesNeedEnoughPages) {
  struct TCase {
    int Pages;
    bool Two, Four;
  } cases[] = {{1, false, false}, {2, true, false}, {3, true, false}, {4, true, true}};
  for (const TCase& c : cases) {
    Preview->SetPageCount(c.Pages);
    Run([&](TfmZoom* d) {
      EXPECT_EQ(c.Two, d->rbtnTwoPages->Enabled()) << c.Pages;
      EXPECT_EQ(c.Four, d->rbtnFourPages->Enabled()) << c.Pages;
    });
  }
}

TEST_F(qzZoomDialogTest, ThePreviewTakesTheChoiceOnOk) {
  EXPECT_TRUE(Run([](TfmZoom* d) { d->rbtnWholePage->SetChecked(true); }));
  EXPECT_EQ(pzmPages, Preview->ZoomMode());
  EXPECT_EQ(1, Preview->PageXCount());
  EXPECT_EQ(1, Preview->ColCount());
  // Page width stays page width.
  EXPECT_TRUE(Run([](TfmZoom* d) { d->rbtnPageWidth->SetChecked(true); }));
  EXPECT_EQ(pzmPageWidth, Preview->ZoomMode());
  EXPECT_TRUE(Run([](TfmZoom* d) { d->rbtnFourPages->SetChecked(true); }));
  EXPECT_EQ(pzmPages, Preview->ZoomMode());
  EXPECT_EQ(2, Preview->ColCount());
  EXPECT_EQ(2, Preview->PageYCount());
  EXPECT_TRUE(Run([](TfmZoom* d) { d->rbtn50->SetChecked(true); }));
  EXPECT_EQ(pzmNone, Preview->ZoomMode());
  EXPECT_EQ(50, Preview->ZoomFactor());
  // Cancel leaves the preview.
  EXPECT_FALSE(Run([](TfmZoom* d) { d->rbtn200->SetChecked(true); }, false));
  EXPECT_EQ(50, Preview->ZoomFactor());
}

TEST_F(qzZoomDialogTest, APercentTypedAndEnteredIsTriedAndTaken) {
  int sample = 0;
  EXPECT_TRUE(Run([&](TfmZoom* d) {
    d->sePercent->Edit()->SetText("333");
    d->sePercent->Edit()->Perform(WM_CHAR, VK_RETURN, 0);
    sample = d->HiddenPreview()->ZoomFactor();
  }));
  EXPECT_EQ(333, sample);
  EXPECT_EQ(333, Preview->ZoomFactor());
  // Beyond the range the box and the hidden preview clamp to 500.
  EXPECT_TRUE(Run([&](TfmZoom* d) {
    d->sePercent->Edit()->SetText("900");
    d->sePercent->Edit()->Perform(WM_CHAR, VK_RETURN, 0);
  }));
  EXPECT_EQ(500, Preview->ZoomFactor());
}

TEST_F(qzZoomDialogTest, ManyPagesComeFromThePageChooser) {
  PageChooserShownHook = [](TfmPageChooser* ch) {
    ch->Perform(WM_KEYDOWN, VK_RIGHT, 0);  // 3 columns, 1 row
    ch->Perform(WM_KEYDOWN, VK_RETURN, 0);
  };
  int chosenCols = 0;
  EXPECT_TRUE(Run([&](TfmZoom* d) {
    d->btnManyPages->Click();
    EXPECT_TRUE(d->rbtnManyPages->Checked());
    chosenCols = d->HiddenPreview()->PageXCount();
  }));
  EXPECT_EQ(3, chosenCols);
  EXPECT_EQ(pzmPages, Preview->ZoomMode());
  EXPECT_EQ(3, Preview->ColCount());
}

TEST_F(qzZoomDialogTest, TheMonitorShowsTheWindowAndItsPagesToScale) {
  Preview->SetPageXYCount(2, 1);  // two pages side by side
  Run([](TfmZoom* d) {
    TqzPSPaintPanel* panel = d->pbxPreview;
    TBitmap shot;
    shot.SetPixelFormat(pf32bit);
    shot.SetSize(panel->Width(), panel->Height());
    panel->PaintTo(shot.Canvas()->Handle(), 0, 0);
    auto at = [&](int x, int y) { return shot.Canvas()->Pixels(x, y); };
    const TRect screen(12, 10, 170, 93), win = d->ScaledWindowRect();
    // The window lies inside the screen, fitted with its aspect ratio and centred.
    EXPECT_TRUE(win.Left >= screen.Left && win.Right <= screen.Right && win.Top >= screen.Top &&
                win.Bottom <= screen.Bottom);
    EXPECT_TRUE(win.Width() == screen.Width() || win.Height() == screen.Height());
    EXPECT_LE(std::abs((win.Left - screen.Left) - (screen.Right - win.Right)), 1);
    EXPECT_LE(std::abs((win.Top - screen.Top) - (screen.Bottom - win.Bottom)), 1);
    // Where the window leaves the screen free it shows black.
    if (win.Left > screen.Left) {
      EXPECT_EQ(ColorToRGB(at(screen.Left, (win.Top + win.Bottom) / 2)), ColorToRGB(clBlack));
    }
    if (win.Top > screen.Top) {
      EXPECT_EQ(ColorToRGB(at((win.Left + win.Right) / 2, screen.Top)), ColorToRGB(clBlack));
    }
    // The window framed twice in the dark shadow colour; the bevelled monitor around the screen; its power light.
    EXPECT_EQ(ColorToRGB(at(win.Left, win.Top + 3)), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(ColorToRGB(at(win.Left + 1, win.Top + 3)), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(ColorToRGB(at(4, 50)), ColorToRGB(cl3DLight)) << "the monitor's raised edge";
    EXPECT_EQ(ColorToRGB(at(5, 50)), ColorToRGB(clBtnHighlight));
    bool light = false;
    for (int y = 93; y < 106; ++y)
      for (int x = 150; x < 178; ++x) light = light || ColorToRGB(at(x, y)) == ColorToRGB(clLime);
    EXPECT_TRUE(light) << "the green power light below the screen";
    // The two pages, side by side as flat boxes in the window's colour on its shadow-coloured inside.
    const int y = (win.Top + win.Bottom) / 2;
    int boxes = 0;
    bool inBox = false;
    for (int x = win.Left + 2; x < win.Right - 2; ++x) {
      const bool white = ColorToRGB(at(x, y)) == ColorToRGB(clWindow);
      if (white && !inBox) ++boxes;
      inBox = white;
    }
    EXPECT_EQ(2, boxes);
    EXPECT_EQ(ColorToRGB(at(win.Left + 2, win.Top + 2)), ColorToRGB(clBtnShadow));
  }, false);
}

}  // namespace
