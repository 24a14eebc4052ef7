// The date and time and the page number format dialogs, driven by keys and
// the mouse inside their modal loops, and the value edit's notations.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzfmDTFmt.h"
#include "printing/styles/qzfmPNFmt.h"
#include "tests/support/MouseMessages.h"

namespace {

void ClickOn(TControl* c, TPoint p = TPoint(-1, -1)) {
  if (p.X < 0) p = TPoint(c->Width() / 2, c->Height() / 2);
  TMouseOn mouse(c);
  mouse.Press(p);
  mouse.Release(p);
}
void Key(TWinControl* c, Word key) { c->Perform(WM_KEYDOWN, key, 0); }
void Char(TWinControl* c, char ch) { c->Perform(WM_CHAR, WPARAM(Byte(ch)), 0); }
void Type(TWinControl* c, const char* text) {
  for (const char* p = text; *p; ++p) Char(c, *p);
}

class FormatDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    fSaved = FormatSettings();
    SetFormatSettings(TFormatSettings::German());
    SetDialogPresenter(&presenter);
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    SetFormatSettings(fSaved);
  }
  template <class Form>
  void OnModal(std::function<void(Form*)> act) {
    presenter.SetOnModalForm([act](TCustomForm* f) {
      auto* d = dynamic_cast<Form*>(f);
      ASSERT_NE(d, nullptr);
      act(d);
    });
  }
  size_t ModalForms() const {
    size_t n = 0;
    for (const auto& r : presenter.Requests()) n += r.Kind == "ModalForm";
    return n;
  }
  TScriptedPresenter presenter;
  TFormatSettings fSaved;
};

TEST_F(FormatDialogsTest, PageNumberNotationAndStartReachTheCaller) {
  TqzPageNumberFormatsDlgData data;
  data.PageNumberFormats = PageNumberFormatSamples();
  data.StartPageIndex = 14;
  data.ShowDefaultButton = true;
  OnModal<TqzfmPageNumberFormat>([](TqzfmPageNumberFormat* d) {
    EXPECT_EQ(d->Caption(), "Page Number Format");
    EXPECT_FALSE(d->btnHelp->Visible()) << "no help context";
    EXPECT_TRUE(d->rbtnStartAt->Checked());
    EXPECT_FALSE(d->rbtnContinueFromPrevSection->Enabled());
    EXPECT_EQ(d->sePageIndex->Text(), "14");
    d->cbxPageNumberingFormat->SetFocus();
    Key(d->cbxPageNumberingFormat, VK_END);
    EXPECT_EQ(d->cbxPageNumberingFormat->ItemIndex(), 4);
    EXPECT_EQ(d->sePageIndex->Text(), "XIV");
    Key(d->cbxPageNumberingFormat, VK_HOME);
    EXPECT_EQ(d->sePageIndex->Text(), "14");
    Key(d->cbxPageNumberingFormat, VK_END);
    // Capital roman: lower-case letters, digits and backspace are refused.
    TEdit* edit = d->sePageIndex->Edit();
    edit->SetFocus();
    edit->SetSelStart(int(edit->Text().size()));
    Type(edit, "x5\b");
    EXPECT_EQ(edit->Text(), "XIV");
    edit->SetText("");
    Type(edit, "XXI");
    EXPECT_EQ(d->sePageIndex->GetAsInteger(), 21);
    d->btnOK->Click();
  });
  ASSERT_TRUE(ShowPageNumberFormatDialog(data));
  EXPECT_EQ(data.PageNumberFormat, pnfUpperRoman);
  EXPECT_EQ(data.StartPageIndex, 21) << "typed and confirmed without leaving the edit";
  EXPECT_FALSE(data.ContinueFromPrevSection);
  EXPECT_FALSE(data.SetAsDefault);
}

TEST_F(FormatDialogsTest, PageNumberContinueDefaultAndUnchangedOK) {
  TqzPageNumberFormatsDlgData data;
  data.PageNumberFormats = PageNumberFormatSamples();
  data.StartPageIndex = 3;
  data.AllowContinue = true;
  data.ContinueFromPrevSection = true;
  OnModal<TqzfmPageNumberFormat>([](TqzfmPageNumberFormat* d) {
    EXPECT_FALSE(d->btnDefault->Visible());
    EXPECT_TRUE(d->rbtnContinueFromPrevSection->Checked());
    EXPECT_EQ(d->sePageIndex->Text(), "");
    EXPECT_EQ(d->sePageIndex->GetAsInteger(), 1) << "an empty edit reads as 1";
    d->btnOK->Click();
  });
  EXPECT_FALSE(ShowPageNumberFormatDialog(data)) << "OK without a change";
  EXPECT_TRUE(data.ContinueFromPrevSection);

  OnModal<TqzfmPageNumberFormat>([this](TqzfmPageNumberFormat* d) {
    ClickOn(d->rbtnStartAt);
    EXPECT_EQ(d->sePageIndex->Text(), "1");
    presenter.Answer(IDYES);
    d->btnDefault->Click();
    d->btnOK->Click();
  });
  data.ShowDefaultButton = true;
  ASSERT_TRUE(ShowPageNumberFormatDialog(data));
  EXPECT_FALSE(data.ContinueFromPrevSection);
  EXPECT_EQ(data.StartPageIndex, 1);
  EXPECT_TRUE(data.SetAsDefault);
  ASSERT_FALSE(presenter.Requests().empty());
  const auto& question = presenter.Requests().back();
  EXPECT_EQ(question.Kind, "MessageBox");
  EXPECT_EQ(question.Text,
            "Do you want to change the default Page numbering format to match \"1, 2, 3, 4, 5, ...\" ?");

  OnModal<TqzfmPageNumberFormat>([](TqzfmPageNumberFormat* d) {
    ClickOn(d->rbtnContinueFromPrevSection);
    d->btnCancel->Click();
  });
  EXPECT_FALSE(ShowPageNumberFormatDialog(data));
  EXPECT_FALSE(data.ContinueFromPrevSection) << "Cancel leaves the data";
  data.PageNumberFormats = nullptr;
  presenter.ClearRequests();
  EXPECT_FALSE(ShowPageNumberFormatDialog(data));
  EXPECT_EQ(ModalForms(), 0u);
}

TEST_F(FormatDialogsTest, HelpContextShowsHelpAndOtherwiseTheButtonsMoveRight) {
  TqzPageNumberFormatsDlgData data;
  data.PageNumberFormats = PageNumberFormatSamples();
  int okLeft = 0, cancelLeft = 0;
  OnModal<TqzfmPageNumberFormat>([&](TqzfmPageNumberFormat* d) {
    EXPECT_FALSE(d->btnHelp->Visible());
    okLeft = d->btnOK->Left(), cancelLeft = d->btnCancel->Left();
    d->btnCancel->Click();
  });
  ShowPageNumberFormatDialog(data);
  data.HelpContext = 7;
  OnModal<TqzfmPageNumberFormat>([&](TqzfmPageNumberFormat* d) {
    EXPECT_TRUE(d->btnHelp->Visible());
    EXPECT_TRUE(d->BorderIcons().Contains(biHelp));
    EXPECT_EQ(d->btnOK->Left(), okLeft - (cancelLeft - okLeft));
    EXPECT_EQ(d->btnCancel->Left(), okLeft);
    d->btnCancel->Click();
  });
  ShowPageNumberFormatDialog(data);
}

TEST(ValueEdit, NotationsReadAndWriteNumbers) {
  TForm form(nullptr);
  auto* edit = new TqzPSValueEdit(&form);
  edit->SetParent(&form);
  edit->SetMaxValue(10000);
  const struct {
    TqzIntValueType type;
    int value;
    const char* shown;
  } cases[] = {{ivtDecimal, 28, "28"},       {ivtLiteral, 28, "bb"}, {ivtCapitalLiteral, 3, "C"},
               {ivtRoman, 1994, "mcmxciv"}, {ivtCapitalRoman, 14, "XIV"}};
  for (const auto& c : cases) {
    edit->SetIntValueType(ivtDecimal);
    edit->SetValue(c.value);
    edit->SetIntValueType(c.type);
    EXPECT_EQ(edit->Text(), c.shown);
    EXPECT_EQ(edit->GetAsInteger(), c.value);
  }
  edit->SetIntValueType(ivtLiteral);
  for (const char* unreadable : {"ab", "a1", "?"}) {
    edit->Edit()->SetText(unreadable);
    EXPECT_EQ(edit->GetAsInteger(), 1) << unreadable << ": the default value";
  }
  edit->SetIntValueType(ivtDecimal);
  edit->SetValue(20000);
  EXPECT_EQ(edit->Text(), "10000");
  edit->SetValue(-4);
  EXPECT_EQ(edit->Text(), "1");
}

TEST_F(FormatDialogsTest, DateAndTimeChoicesReachTheCaller) {
  TStringList dates, times;
  FillDateFormats(&dates);
  FillTimeFormats(&times);
  TqzDateTimeFormatsDlgData data;
  data.DateFormats = &dates;
  data.TimeFormats = &times;
  data.DateFormat = 0;
  data.TimeFormat = times.Count() - 1;
  data.ShowDefaultButton = true;
  String question;
  OnModal<TqzfmDateTimeFormats>([this, &question](TqzfmDateTimeFormats* d) {
    EXPECT_EQ(d->Caption(), "Date and Time");
    ASSERT_EQ(d->lbxDateFormats->Items()->Count(), 11);
    EXPECT_EQ(d->lbxTimeFormats->ItemIndex(), 3) << "the last time format shown selected";
    EXPECT_EQ(d->lbxDateFormats->Items()->Strings(0), FormatDateTimeAsDate("dd.MM.yyyy", Now()));
    ClickOn(d->lbxDateFormats, TPoint(10, 4 * d->lbxDateFormats->ItemHeight() + 2));
    EXPECT_EQ(d->lbxDateFormats->ItemIndex(), 4);
    ClickOn(d->chbxAutoUpdate);
    presenter.Answer(IDNO);
    question = "Do you want to change the default date and time formats to match \"" +
               d->lbxDateFormats->Items()->Strings(4) + "\"  - \"" + d->lbxTimeFormats->Items()->Strings(3) + "\" ?";
    d->btnDefault->Click();
    d->btnOK->Click();
  });
  ASSERT_TRUE(ShowDateTimeFormatsDialog(data));
  EXPECT_EQ(data.DateFormat, 4);
  EXPECT_EQ(data.TimeFormat, 3);
  EXPECT_TRUE(data.AutoUpdate);
  EXPECT_FALSE(data.SetAsDefault) << "the question was answered No";
  EXPECT_EQ(presenter.Requests().back().Text, question);

  OnModal<TqzfmDateTimeFormats>([](TqzfmDateTimeFormats* d) {
    TMouseOn mouse(d->lbxTimeFormats);
    const TPoint p(10, 2);
    mouse.Press(p);
    mouse.Release(p);
    d->lbxTimeFormats->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  });
  ASSERT_TRUE(ShowDateTimeFormatsDialog(data)) << "a double click closes with OK";
  EXPECT_EQ(data.TimeFormat, 0);

  OnModal<TqzfmDateTimeFormats>([](TqzfmDateTimeFormats* d) { d->btnOK->Click(); });
  EXPECT_FALSE(ShowDateTimeFormatsDialog(data)) << "OK without a change";
}

TEST_F(FormatDialogsTest, InvalidDateAndTimeDataShowsNothing) {
  TStringList dates, times;
  dates.Add("d.M.yyyy");
  times.Add("HH:mm");
  const struct {
    TStrings* dates;
    TStrings* times;
    int date, time;
  } cases[] = {{nullptr, &times, 0, 0}, {&dates, nullptr, 0, 0}, {&dates, &times, 1, 0},
               {&dates, &times, 0, -1}, {&dates, &times, -1, 0}};
  for (const auto& c : cases) {
    TqzDateTimeFormatsDlgData data;
    data.DateFormats = c.dates, data.TimeFormats = c.times, data.DateFormat = c.date, data.TimeFormat = c.time;
    EXPECT_FALSE(ShowDateTimeFormatsDialog(data));
  }
  EXPECT_EQ(ModalForms(), 0u);
}

}  // namespace
