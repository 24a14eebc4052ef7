// The common dialogs over the scripted presenter: what the platform adds to a
// save dialog's answer (default extension, overwrite prompt), and the font and
// colour dialogs handing the choice to their properties.
#include <fstream>

#include "tests/platform/gui/WinTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

const String kOverwrite = " existiert bereits. Soll sie überschrieben werden?";

}  // namespace

TEST_F(WinTest, SaveDialogAppendsTheDefaultExtensionOnlyWhereTheNameHasNone) {
  struct Case {
    const char* defaultExt;
    const char* answered;
    const char* expected;
  };
  const Case cases[] = {
      {"csv", "/tmp/export", "/tmp/export.csv"},
      {".csv", "/tmp/export", "/tmp/export.csv"},  // a leading dot is not doubled
      {"csv", "/tmp/export.txt", "/tmp/export.txt"},
      {"csv", "/tmp/ordner.alt/export", "/tmp/ordner.alt/export.csv"},  // a dot in the folder is no extension
      {"", "/tmp/export", "/tmp/export"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answered);
    TSaveDialog save(nullptr);
    save.SetDefaultExt(c.defaultExt);
    Presenter.Answer(1, c.answered);
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName(), c.expected);
    ASSERT_EQ(save.Files()->Count(), 1);
    EXPECT_EQ(save.Files()->Strings(0), c.expected);
  }
  // An open dialog takes the name as it was answered.
  TOpenDialog open(nullptr);
  open.SetDefaultExt("csv");
  Presenter.Answer(1, "/tmp/export");
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), "/tmp/export");
}

TEST_F(WinTest, SaveDialogAsksBeforeReplacingAnExistingFile) {
  const std::string dir = MakeTestDir("savedlg");
  const String existing = dir + "daten.csv";
  std::ofstream(existing) << "x";
  TSaveDialog save(nullptr);
  save.SetDefaultExt("csv");
  save.SetOptions(save.Options() + TOpenOptions{ofOverwritePrompt});

  // Yes: the existing file's name (reached through the default extension) is taken.
  Presenter.Answer(1, dir + "daten");
  Presenter.Answer(mrYes);
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), existing);
  ASSERT_EQ(Presenter.Requests().size(), 2u);
  EXPECT_EQ(Presenter.Requests()[1].Kind, "MessageDlg");
  EXPECT_EQ(Presenter.Requests()[1].Text, "Die Datei " + existing + kOverwrite);
  EXPECT_EQ(Presenter.Requests()[1].Buttons, (TMsgDlgButtons{mbYes, mbNo}));

  // No: the name is asked again; a new file is taken without a prompt.
  Presenter.ClearRequests();
  Presenter.Answer(1, existing);
  Presenter.Answer(mrNo);
  Presenter.Answer(1, dir + "neu.csv");
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), dir + "neu.csv");
  ASSERT_EQ(Presenter.Requests().size(), 3u);
  EXPECT_EQ(Presenter.Requests()[2].Kind, "SaveDialog");

  // No and then Cancel: nothing is chosen.
  Presenter.Answer(1, existing);
  Presenter.Answer(mrNo);
  EXPECT_FALSE(save.Execute());
  EXPECT_EQ(Presenter.PendingAnswers(), 0u);

  // Without the option an existing file is taken silently.
  Presenter.ClearRequests();
  save.SetOptions(save.Options() - TOpenOptions{ofOverwritePrompt});
  Presenter.Answer(1, existing);
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(Presenter.Requests().size(), 1u);
}

TEST_F(WinTest, FontDialogHandsTheChosenFontToItsFontAndCancelKeepsIt) {
  TFontDialog dlg(Form);
  TFont start;
  start.SetName("Arial");
  start.SetSize(10);
  dlg.SetFont(&start);
  Presenter.Answer(1, "Courier New");
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.Font()->Name(), "Courier New");
  EXPECT_EQ(dlg.Font()->Size(), 10);
  ASSERT_EQ(Presenter.Requests().size(), 1u);
  EXPECT_EQ(Presenter.Requests()[0].Kind, "FontDialog");
  EXPECT_EQ(Presenter.Requests()[0].Text, "Arial");  // the presenter saw the starting font

  Presenter.Answer(0, "Times New Roman");
  EXPECT_FALSE(dlg.Execute());
  EXPECT_FALSE(dlg.Execute());  // nothing queued: cancelled
  EXPECT_EQ(dlg.Font()->Name(), "Courier New");
}

TEST_F(WinTest, ColorDialogHandsTheChosenColourToItsColorAndCancelKeepsIt) {
  TColorDialog dlg(Form);
  dlg.SetColor(clRed);
  Presenter.AnswerColor(clTeal);
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.Color(), clTeal);
  Presenter.Answer(0);
  EXPECT_FALSE(dlg.Execute());
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(dlg.Color(), clTeal);
  ASSERT_EQ(Presenter.Requests().size(), 3u);
  EXPECT_EQ(Presenter.Requests()[2].Kind, "ColorDialog");
}

// Headless runs forbid waits nobody could end: the native dialogs refuse
// instead of hanging, so an unexpected error box fails the test.
TEST_F(WinTest, NativeDialogsRefuseWhenNothingCouldAnswerThem) {
  SetDialogPresenter(nullptr);
  TColorDialog colors(Form);
  EXPECT_THROW(Application->MessageBox("Fehler", "Korvada", MB_OK), EInvalidOperation);
  EXPECT_THROW(MessageDlg("Weiter?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}), EInvalidOperation);
  EXPECT_THROW(colors.Execute(), EInvalidOperation);
  SetDialogPresenter(&Presenter);
}
