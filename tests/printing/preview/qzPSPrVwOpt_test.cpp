// The preview's options dialog: OK without a change answers False, the
// values come back on OK after a change, every unit of the preview is
// offered, the zoom step stays within 1 to 20.
#include "printing/preview/qzPSPrVwOpt.h"

#include <gtest/gtest.h>

#include "platform/gui/Dialogs.h"

namespace {

class qzPreviewOptionsTest : public testing::Test {
 protected:
  void SetUp() override { SetDialogPresenter(&Presenter); }
  void TearDown() override { SetDialogPresenter(nullptr); }
  bool Run(std::function<void(TqzfmOptions*)> Act, bool Ok = true) {
    Presenter.SetOnModalForm([Act, Ok](TCustomForm* f) {
      auto* d = dynamic_cast<TqzfmOptions*>(f);
      ASSERT_NE(nullptr, d);
      Act(d);
      (Ok ? d->btnOk : d->btnCancel)->Click();
    });
    return ShowPreviewOptionsDialog(Data);
  }
  TqzPreviewOptionsDlgData Data;
  TScriptedPresenter Presenter;
};

TEST_F(qzPreviewOptionsTest, OkWithoutAChangeOrCancelAnswersFalse) {
  Data.MeasurementUnits = pmuPicas;
  Data.ZoomStep = 7;
  int units = -1;
  EXPECT_FALSE(Run([&](TqzfmOptions* d) {
    units = d->cbxMeasurementUnits->ItemIndex();
    EXPECT_EQ(6, d->cbxMeasurementUnits->Items()->Count());
    EXPECT_EQ(7, d->seZoomStep->GetAsInteger());
    EXPECT_FALSE(d->btnHelp->Visible());
  }));
  EXPECT_EQ(int(pmuPicas), units);
  EXPECT_FALSE(Run([](TqzfmOptions* d) { d->chbxShowMargins->SetChecked(false); }, false));
  EXPECT_TRUE(Data.ShowMargins);
  EXPECT_EQ(pmuPicas, Data.MeasurementUnits);
}

TEST_F(qzPreviewOptionsTest, OkAfterAChangeReturnsTheDialogsValues) {
  EXPECT_TRUE(Run([](TqzfmOptions* d) {
    d->chbxShowMargins->SetChecked(false);
    d->chbxShowMarginsHintsWhileDragging->SetChecked(false);
    d->cbxMeasurementUnits->SetItemIndex(int(pmuCentimeters));
    d->ccbxMarginColor->SetColorValue(clRed);
    d->seZoomStep->SetValue(30);  // beyond the range: 20
  }));
  EXPECT_FALSE(Data.ShowMargins);
  EXPECT_TRUE(Data.ShowMarginHints);
  EXPECT_FALSE(Data.ShowMarginHintsWhileDragging);
  EXPECT_EQ(pmuCentimeters, Data.MeasurementUnits);
  EXPECT_EQ(clRed, Data.MarginColor);
  EXPECT_EQ(20, Data.ZoomStep);
  // No unit chosen keeps the unit: never -1.
  EXPECT_TRUE(Run([](TqzfmOptions* d) {
    d->cbxMeasurementUnits->SetItemIndex(-1);
    d->chbxZoomOnRoll->SetChecked(true);
  }));
  EXPECT_EQ(pmuCentimeters, Data.MeasurementUnits);
  EXPECT_TRUE(Data.ZoomOnMouseRoll);
  EXPECT_TRUE(Run([](TqzfmOptions* d) { d->seZoomStep->SetValue(0); }));
  EXPECT_EQ(1, Data.ZoomStep);
}

}  // namespace
