// The link label: the URL following its caption, clicks opening it through
// the document-opening service, and its cursor.
#include "app/aurllabl.h"

#include "app/fInfo.h"
#include "app/fSearchReplace.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/SysServices.h"

#include <gtest/gtest.h>

namespace {

struct TTestLabel : TAutoURLLabel {
  using TAutoURLLabel::TAutoURLLabel;
  using TAutoURLLabel::DblClick;
  using TAutoURLLabel::MouseMove;
  using TAutoURLLabel::MouseUp;
};

class AutoURLLabelTest : public testing::Test {
 protected:
  void SetUp() override { SetShellOpener(&opener); }
  void TearDown() override { SetShellOpener(nullptr); }
  TRecordingShellOpener opener;
};

TEST_F(AutoURLLabelTest, LooksLikeALink) {
  TTestLabel label(nullptr);
  EXPECT_EQ(label.Font()->Color(), clBlue);
  EXPECT_EQ(label.Font()->Style(), TFontStyles{fsUnderline});
  EXPECT_EQ(label.Width(), 100);
}

TEST_F(AutoURLLabelTest, TheUrlFollowsTheCaptionUntilSetToSomethingElse) {
  TTestLabel label(nullptr);
  label.SetCaption("https://www.halvenor.example");
  EXPECT_EQ(label.URL(), "https://www.halvenor.example");
  label.SetCaption("https://halvenor.example/neu");
  EXPECT_EQ(label.URL(), "https://halvenor.example/neu") << "still following";
  label.SetURL("mailto:info@halvenor.example");
  label.SetCaption("Schreiben Sie uns");
  EXPECT_EQ(label.URL(), "mailto:info@halvenor.example") << "set apart from the caption, it stays";
}

TEST_F(AutoURLLabelTest, AClickOpensTheUrlAsOneArgument) {
  TTestLabel label(nullptr);
  label.SetCaption("https://www.halvenor.example/suche?q=a;b&x=$(id)");
  label.MouseUp(mbLeft, TShiftState(), 1, 1);
  ASSERT_EQ(opener.Opened().size(), 1u) << "a single click opens";
  EXPECT_EQ(opener.Opened()[0], "https://www.halvenor.example/suche?q=a;b&x=$(id)") << "handed on whole";
  label.DblClick();
  EXPECT_EQ(opener.Opened().size(), 2u);

  opener.Result = false;
  EXPECT_NO_THROW(label.DblClick()) << "a failed open is not reported";
  label.SetURL("/bin/sh");
  label.DblClick();
  EXPECT_EQ(opener.Opened().size(), 3u) << "a program is refused before the opener sees it";

  TTestLabel empty(nullptr);
  empty.SetURL("https://x.example");
  empty.DblClick();
  EXPECT_EQ(opener.Opened().size(), 3u) << "no caption, no link";
}

TEST_F(AutoURLLabelTest, TheCursorOverTheText) {
  AurlLablInitialization();
  EXPECT_NE(Screen->Cursors(crAutoURLLabel), Screen->Cursors(crDefault));
  TTestLabel label(nullptr);
  label.MouseMove(TShiftState(), 1, 1);
  EXPECT_EQ(label.Cursor(), crDefault) << "no caption, no hand";
  label.SetCaption("x");
  label.MouseMove(TShiftState(), 1, 1);
  EXPECT_EQ(label.Cursor(), crAutoURLLabel);
  AurlLablFinalization();
}

TEST_F(AutoURLLabelTest, TheAboutWindowAndItsLinks) {
  TfmInfo info(nullptr);
  EXPECT_EQ(info.Text(), "Korvada");
  EXPECT_EQ(info.BorderStyle(), bsToolWindow);
  EXPECT_EQ(info.ClientWidth(), 338);
  EXPECT_EQ(info.ClientHeight(), 179);
  EXPECT_EQ(info.lbMail->Caption(), "EMail ");
  EXPECT_EQ(info.lbInternet->Caption(), "Internet");
  EXPECT_TRUE(info.urlMail->Font()->Style().Contains(fsBold));
  EXPECT_EQ(info.urlMail->URL().rfind("mailto:", 0), 0u);
  EXPECT_EQ(info.SpeedButton1->Caption(), "&Schliessen");
  EXPECT_FALSE(info.Image1->Picture()->Graphic() == nullptr) << "the logo";
  info.urlInternet->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  info.urlInternet->Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  ASSERT_EQ(opener.Opened().size(), 1u);
  EXPECT_EQ(opener.Opened()[0], info.urlInternet->URL());

  TfmSearchReplace search(nullptr);
  EXPECT_EQ(search.Text(), "Suchen-Eretzen");
  EXPECT_EQ(search.ClientWidth(), 354);
  EXPECT_EQ(search.ClientHeight(), 99);
  EXPECT_EQ(search.Button2->ModalResult(), mrOk);
  EXPECT_EQ(search.Button1->ModalResult(), mrCancel);
}

}  // namespace
