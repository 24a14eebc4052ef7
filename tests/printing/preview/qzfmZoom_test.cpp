// The zoom dialog: what it shows for the preview's zoom, the choices tried on
// its hidden preview and what the preview takes on OK (page width stays page
// width), the percent box and the many-pages chooser.
#include "printing/preview/qzfmZoom.h"

#include <gtest/gtest.h>

#include "platform/gui/Dialogs.h"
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

}  // namespace
