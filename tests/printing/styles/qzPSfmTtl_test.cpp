// The report title dialog on a copy of a title: text, mode, alignment and
// transparency reaching the title on OK, the colour choice following
// transparency, restoring the defaults, Escape in the text and Cancel.
#include "printing/styles/qzPSfmTtl.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Registry.h"
#include "tests/support/MouseMessages.h"
#include "tests/support/TempDir.h"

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

// The properties page's sections: the font under its image, the alignment
// under its label and the colour under the transparency check box, each
// with a line from 10 pixels after its head to the page's right.
TEST_F(ReportTitleDialogTest, TheSectionsHaveTheirHeadsAndLines) {
  Run([](TqzfmReportTitleProperties* d) {
    d->pcMain->SetActivePage(d->tshProperties);
    auto* font = dynamic_cast<TBitmap*>(d->imgFont->Picture()->Graphic());
    ASSERT_NE(font, nullptr) << "the font image from the image module";
    EXPECT_EQ(font->Width(), 16);
    int navy = 0;
    for (int y = 0; y < font->Height(); ++y)
      for (int x = 0; x < font->Width(); ++x) navy += ColorToRGB(font->Canvas()->Pixels(x, y)) == 0x800000u;
    EXPECT_GT(navy, 10);
    EXPECT_EQ(d->lblAlignment->Caption(), "Alignment");
    EXPECT_EQ(d->edFont->Left() + d->edFont->Width(), 268) << "the font edit stays inside the page";
    const int right = d->tshProperties->ClientWidth() - 8;
    const std::pair<TControl*, TBevel*> sections[] = {
        {d->imgFont, d->bvlFont}, {d->lblAlignment, d->bvlAlignment}, {d->chbxTransparent, d->bvlTransparent}};
    for (const auto& [head, line] : sections) {
      EXPECT_EQ(line->Left(), head->Left() + head->Width() + 10) << line->Name();
      EXPECT_EQ(line->Left() + line->Width(), right) << line->Name();
      EXPECT_EQ(line->Shape(), bsTopLine);
    }
    EXPECT_GT(d->lblAlignment->Width(), 20) << "the label fits its text";
    EXPECT_LT(d->chbxTransparent->Width(), 150) << "the check box fits its caption";
    EXPECT_EQ(d->ccbxColor->TabOrder(), d->chbxTransparent->TabOrder() + 1);

    // Wider, the lines follow the page's right edge.
    d->SetClientWidth(d->ClientWidth() + 100);
    for (const auto& [head, line] : sections) EXPECT_EQ(line->Left() + line->Width(), right + 100) << line->Name();
    d->btnCancel->Click();
  });
}

TEST_F(ReportTitleDialogTest, AlignmentRowsShowTheirImagesAndTheCombosShareThePage) {
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, MakeTestDir("hive") + "user");
  const String key = "Software\\Korvada\\Test\\Title";
  Run([&](TqzfmReportTitleProperties* d) {
    // The combos draw their rows with image Tag x 3 + row: the horizontal
    // "Center" shows four lines of text, the vertical one a block of two.
    ASSERT_EQ(d->ilAlignments->Count(), 6);
    auto navyRows = [](TComboBox* combo) {
      TBitmap shot(combo->Width(), combo->Height());
      combo->PaintTo(shot.Canvas()->Handle(), 0, 0);
      int rows = 0, firstX = -1;
      for (int y = 0; y < shot.Height(); ++y) {
        int n = 0;
        for (int x = 0; x < shot.Width(); ++x)
          if (ColorToRGB(shot.Canvas()->Pixels(x, y)) == 0x800000u) {
            if (firstX < 0) firstX = x;
            ++n;
          }
        rows += n > 0;
      }
      return std::pair{rows, firstX};
    };
    d->pcMain->SetActivePage(d->tshProperties);
    d->cbxAlignHorz->SetItemIndex(1);
    d->cbxAlignVert->SetItemIndex(1);
    EXPECT_EQ(navyRows(d->cbxAlignHorz).first, 4);
    EXPECT_EQ(navyRows(d->cbxAlignVert).first, 2);
    EXPECT_LT(navyRows(d->cbxAlignVert).second, 16) << "the image stands at the row's left";

    // Resizing: each combo half the page less the first one's left, the second 12 pixels on and as far from its
    // label as the first, kept 7 pixels inside the page.
    d->SetClientWidth(600);
    const int page = d->tshProperties->ClientWidth(), w = page / 2 - d->cbxAlignHorz->Left();
    EXPECT_EQ(d->cbxAlignHorz->Width(), w);
    EXPECT_EQ(d->lblAlignVert->Left(), d->cbxAlignHorz->Left() + w + 12);
    EXPECT_EQ(d->cbxAlignVert->Width(), w);
    EXPECT_LE(d->cbxAlignVert->Left() + d->cbxAlignVert->Width(), page - 7 + 1);
    EXPECT_EQ(d->cbxAlignVert->Left(), d->lblAlignVert->Left() + d->lblAlignVert->Width() +
                                           (d->cbxAlignHorz->Left() - d->lblAlignHorz->Left() - d->lblAlignHorz->Width()));

    // A page's accelerator brings it to the front.
    EXPECT_EQ(d->Perform(CM_DIALOGCHAR, 'T', 0), 1);
    EXPECT_EQ(d->pcMain->ActivePage(), d->tshText);
    d->pcMain->SetActivePage(d->tshProperties);
    d->SaveToRegistry(key);
    d->btnCancel->Click();
  });
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(key));
  EXPECT_EQ(reg.ReadInteger("ActivePage"), 1);
  TqzfmReportTitleProperties dialog(nullptr);
  dialog.LoadFromRegistry(key);
  presenter.SetOnModalForm([](TCustomForm* f) {
    auto* d = static_cast<TqzfmReportTitleProperties*>(f);
    EXPECT_EQ(d->pcMain->ActivePage(), d->tshProperties) << "the page remembered comes first";
    d->btnCancel->Click();
  });
  EXPECT_FALSE(dialog.Execute());
}

}  // namespace
