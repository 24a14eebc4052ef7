// The report title dialog on a copy of a title: text, mode, alignment and
// transparency reaching the title on OK, the colour choice following
// transparency, restoring the defaults, Escape in the text and Cancel.
#include "printing/styles/qzPSfmTtl.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "tests/support/MouseMessages.h"

namespace {

void ClickOn(TControl* c) {
  const TPoint p(c->Width() / 2, c->Height() / 2);
  TMouseOn mouse(c);
  mouse.Press(p);
  mouse.Release(p);
}

class ReportTitleDialogTest : public testing::Test {
 protected:
  void SetUp() override { SetDialogPresenter(&presenter); }
  void TearDown() override { SetDialogPresenter(nullptr); }
  bool Run(std::function<void(TqzfmReportTitleProperties*)> act) {
    presenter.SetOnModalForm([act](TCustomForm* f) {
      auto* d = dynamic_cast<TqzfmReportTitleProperties*>(f);
      ASSERT_NE(d, nullptr);
      act(d);
    });
    return ShowReportTitlePropertiesDialog(&title);
  }
  TScriptedPresenter presenter;
  TqzReportTitle title;
};

TEST_F(ReportTitleDialogTest, ChoicesReachTheTitleOnOK) {
  title.SetText("Kunden");
  ASSERT_TRUE(Run([](TqzfmReportTitleProperties* d) {
    EXPECT_EQ(d->Caption(), "Report Title");
    EXPECT_EQ(d->memText->Text(), "Kunden");
    EXPECT_EQ(d->cbxMode->Text(), "On Every Top Page");
    EXPECT_TRUE(d->chbxTransparent->Checked());
    EXPECT_FALSE(d->ccbxColor->Enabled()) << "a transparent title has no colour";
    d->memText->SetText("Kunden 2026");
    d->cbxMode->SetFocus();
    d->cbxMode->Perform(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(d->cbxMode->Text(), "On First Page");
    d->pcMain->SetActivePage(d->tshProperties);
    d->cbxAlignHorz->SetFocus();
    d->cbxAlignHorz->Perform(WM_KEYDOWN, VK_END, 0);
    ClickOn(d->chbxTransparent);
    EXPECT_TRUE(d->ccbxColor->Enabled());
    d->btnOK->Click();
  }));
  EXPECT_EQ(title.Text(), "Kunden 2026");
  EXPECT_EQ(title.Mode(), tmOnFirstPage);
  EXPECT_EQ(title.TextAlignX(), taRight);
  EXPECT_FALSE(title.Transparent());
}

TEST_F(ReportTitleDialogTest, UnchangedOKEscapeCancelAndDefaults) {
  title.SetText("Bleibt");
  EXPECT_FALSE(Run([](TqzfmReportTitleProperties* d) { d->btnOK->Click(); })) << "nothing changed";
  EXPECT_FALSE(Run([](TqzfmReportTitleProperties* d) {
    d->memText->SetFocus();
    d->memText->SetText("weg");
    Word key = VK_ESCAPE;
    d->memText->Perform(WM_KEYDOWN, key, 0);
  }));
  EXPECT_EQ(title.Text(), "Bleibt");
  ASSERT_TRUE(Run([](TqzfmReportTitleProperties* d) {
    ClickOn(d->btnRestoreDefaults);
    EXPECT_EQ(d->memText->Text(), "");
    EXPECT_EQ(d->cbxMode->Text(), "On Every Top Page");
    d->btnOK->Click();
  }));
  EXPECT_EQ(title.Text(), "");
  EXPECT_FALSE(ShowReportTitlePropertiesDialog(nullptr));
}

}  // namespace
