// The common dialogs over the scripted presenter: what the platform adds to a
// save dialog's answer (default extension, overwrite prompt), and the font and
// colour dialogs handing the choice to their properties, the message dialog
// builder, the picture dialogs with their preview, the folder choice and the
// print dialogs, the file dialogs' hooks and the printer properties dialog.
#include <fstream>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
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

TEST_F(WinTest, FileDialogCloseHookSettlesTheNameBeforeTheOverwritePromptOrAsksAgain) {
  const std::string dir = MakeTestDir("savedlghook");
  const String existing = dir + "bericht.rps";
  std::ofstream(existing) << "x";
  TSaveDialog save(nullptr);
  save.SetDefaultExt("rps");
  save.SetOptions(save.Options() + TOpenOptions{ofOverwritePrompt});
  int asked = 0;
  save.SetOnCanClose(TCloseQueryEvent::Function(
      [&](TObject*, bool& can) {
        ++asked;
        // "bericht.txt" becomes "bericht.rps"; an empty base name is refused.
        if (ExtractFileName(save.FileName()) == ".txt") can = false;
        else save.SetFileName(ChangeFileExt(save.FileName(), ".rps"));
      },
      &save));
  // The settled name exists: the prompt names it, and No asks for a name again.
  Presenter.Answer(1, dir + "bericht.txt");
  Presenter.Answer(mrNo);
  Presenter.Answer(1, dir + ".txt");
  Presenter.Answer(1, dir + "neu.txt");
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), dir + "neu.rps");
  EXPECT_EQ(asked, 3);
  ASSERT_EQ(Presenter.Requests().size(), 4u);
  EXPECT_EQ(Presenter.Requests()[1].Text, "Die Datei " + existing + kOverwrite);
  EXPECT_EQ(Presenter.Requests()[2].Kind, "SaveDialog");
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

// The message dialog builder: a form the caller changes before it is shown,
// answered inside its modal loop through the scripted presenter.
TEST_F(WinTest, MessageDialogFormsCanBeChangedBeforeTheyAreShown) {
  TForm* dlg = CreateMessageDialog("Die Tabelle enthält Daten. Trotzdem leeren?", mtConfirmation,
                                   TMsgDlgButtons{mbYes, mbYesToAll, mbNo, mbCancel});
  EXPECT_EQ(dlg->Caption(), "Confirm");
  auto* message = dynamic_cast<TLabel*>(dlg->FindComponent("Message"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->Caption(), "Die Tabelle enthält Daten. Trotzdem leeren?");
  auto* yes = dynamic_cast<TButton*>(dlg->FindComponent("Yes"));
  auto* all = dynamic_cast<TButton*>(dlg->FindComponent("YesToAll"));
  auto* no = dynamic_cast<TButton*>(dlg->FindComponent("No"));
  auto* cancel = dynamic_cast<TButton*>(dlg->FindComponent("Cancel"));
  ASSERT_TRUE(yes && all && no && cancel);
  EXPECT_EQ(dlg->FindComponent("OK"), nullptr);
  // Buttons in the order of their kinds, centred, Yes the default, Cancel for Escape.
  EXPECT_LT(yes->Left(), no->Left());
  EXPECT_LT(no->Left(), cancel->Left());
  EXPECT_LT(cancel->Left(), all->Left());
  EXPECT_EQ(yes->Left(), dlg->ClientWidth() - (all->Left() + all->Width()));
  EXPECT_TRUE(yes->Default());
  EXPECT_TRUE(cancel->Cancel());
  EXPECT_EQ(all->ModalResult(), mrYesToAll);
  EXPECT_GT(yes->Top(), message->Top() + message->Height());

  // The caller renames and widens a button; the presenter sees the form as changed and presses it.
  all->SetCaption("&Alle leeren");
  all->SetWidth(100);
  std::vector<String> seen;
  Presenter.SetOnModalForm([&](TCustomForm* form) {
    auto* b = dynamic_cast<TButton*>(form->FindComponent("YesToAll"));
    seen.push_back(b->Caption() + " " + std::to_string(b->Width()));
    b->Click();
  });
  EXPECT_EQ(dlg->ShowModal(), mrYesToAll);
  EXPECT_EQ(seen, std::vector<String>{"&Alle leeren 100"});
  Presenter.SetOnModalForm([&](TCustomForm*) { Key(VK_ESCAPE); });
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  Presenter.SetOnModalForm(nullptr);
  delete dlg;

  // No buttons gives OK, which then also answers Escape.
  TForm* info = CreateMessageDialog("Fertig", mtInformation, TMsgDlgButtons{});
  auto* ok = dynamic_cast<TButton*>(info->FindComponent("OK"));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->Default());
  EXPECT_TRUE(ok->Cancel());
  EXPECT_EQ(info->Caption(), "Information");
  delete info;
}

// A built message dialog draws the icon of its type in the room it leaves for
// it, left of the text; a custom one has neither.
TEST_F(WinTest, MessageDialogsDrawTheIconOfTheirType) {
  struct Case {
    TMsgDlgType type;
    TColor face, mark;  // the icon's ground and its sign
  };
  const Case cases[] = {{mtWarning, clYellow, clBlack},
                        {mtError, clRed, clWhite},
                        {mtInformation, clWhite, clBlue},
                        {mtConfirmation, clWhite, clBlue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TForm* dlg = CreateMessageDialog("Tabelle leeren?", c.type, TMsgDlgButtons{mbOK});
    auto* image = dynamic_cast<TControl*>(dlg->FindComponent("Image"));
    auto* message = dynamic_cast<TControl*>(dlg->FindComponent("Message"));
    ASSERT_TRUE(image && message);
    EXPECT_LE(image->Left() + image->Width(), message->Left());
    std::set<COLORREF> seen;
    Presenter.SetOnModalForm([&](TCustomForm* form) {
      TBitmap shot(form->ClientWidth(), form->ClientHeight());
      form->PaintTo(shot.Canvas()->Handle(), 0, 0);
      const TPoint at = image->ClientToScreen(TPoint(0, 0)) - form->ClientToScreen(TPoint(0, 0));
      for (int y = at.Y; y < at.Y + image->Height(); ++y)
        for (int x = at.X; x < at.X + image->Width(); ++x) seen.insert(ColorToRGB(shot.Canvas()->Pixels(x, y)));
      static_cast<TForm*>(form)->SetModalResult(mrOk);
    });
    dlg->ShowModal();
    Presenter.SetOnModalForm(nullptr);
    EXPECT_TRUE(seen.count(ColorToRGB(c.face))) << "the icon's ground";
    EXPECT_TRUE(seen.count(ColorToRGB(c.mark))) << "the icon's sign";
    delete dlg;
  }
  TForm* custom = CreateMessageDialog("Ohne Bild", mtCustom, TMsgDlgButtons{mbOK});
  EXPECT_EQ(custom->FindComponent("Image"), nullptr);
  delete custom;
}

TEST_F(WinTest, PictureDialogsOfferThePictureFormatsAndPreviewTheChosenFile) {
  const std::string dir = MakeTestDir("pictures");
  TBitmap bmp;
  bmp.SetSize(40, 30);
  bmp.SaveToFile(dir + "bild.bmp");
  {
    std::ofstream broken(dir + "kaputt.bmp", std::ios::binary);
    broken << "BM not a bitmap";
  }
  TOpenPictureDialog open(Form);
  EXPECT_NE(open.Filter().find("*.bmp"), String::npos);
  EXPECT_TRUE(open.PreviewFile(dir + "bild.bmp"));
  EXPECT_EQ(open.PreviewText(), "40 x 30");
  EXPECT_EQ(open.PreviewPicture()->Width(), 40);
  // A damaged file or none at all shows no picture.
  EXPECT_FALSE(open.PreviewFile(dir + "kaputt.bmp"));
  EXPECT_EQ(open.PreviewText(), "(None)");
  EXPECT_FALSE(open.PreviewFile(dir + "fehlt.bmp"));
  Presenter.Answer(1, dir + "bild.bmp");
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), dir + "bild.bmp");
  TSavePictureDialog save(Form);
  save.SetDefaultExt("bmp");
  Presenter.Answer(1, dir + "neu");
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), dir + "neu.bmp");
  ASSERT_EQ(Presenter.Requests().size(), 2u);
  EXPECT_EQ(Presenter.Requests()[0].Kind, "OpenPictureDialog");
  EXPECT_EQ(Presenter.Requests()[1].Kind, "SavePictureDialog");
}

TEST_F(WinTest, FolderChoiceStaysBelowItsRoot) {
  String folder = "/daten/export";
  Presenter.Answer(1, "/daten/import");
  EXPECT_TRUE(SelectDirectory("Bitte wechseln Sie ins Importverzeichnis...", "/daten", folder));
  EXPECT_EQ(folder, "/daten/import");
  ASSERT_EQ(Presenter.Requests().size(), 1u);
  EXPECT_EQ(Presenter.Requests()[0].Kind, "SelectDirectory");
  EXPECT_EQ(Presenter.Requests()[0].Text, "/daten/export");
  // A folder outside the root, and Cancel, keep the folder.
  Presenter.Answer(1, "/etc");
  EXPECT_FALSE(SelectDirectory("Ordner", "/daten", folder));
  Presenter.Answer(1, "/datenbank");
  EXPECT_FALSE(SelectDirectory("Ordner", "/daten", folder));
  Presenter.Answer(0);
  EXPECT_FALSE(SelectDirectory("Ordner", "", folder));
  EXPECT_EQ(folder, "/daten/import");
}

TEST_F(WinTest, PrintAndPageSetupDialogsTakeTheValuesChosen) {
  TPrintDialog print(Form);
  print.SetMinPage(1);
  print.SetMaxPage(12);
  print.SetOptions(TPrintDialogOptions{poPageNums});
  Presenter.AnswerDialog([](TCommonDialog& d) {
    auto& p = dynamic_cast<TPrintDialog&>(d);
    p.SetCopies(2);
    p.SetCollate(true);
    p.SetPrintRange(prPageNums);
    p.SetFromPage(3);
    p.SetToPage(5);
  });
  ASSERT_TRUE(print.Execute());
  EXPECT_EQ(print.Copies(), 2);
  EXPECT_TRUE(print.Collate());
  EXPECT_EQ(print.PrintRange(), prPageNums);
  EXPECT_EQ(print.FromPage(), 3);
  EXPECT_EQ(print.ToPage(), 5);
  Presenter.Answer(0);
  EXPECT_FALSE(print.Execute());
  EXPECT_EQ(print.Copies(), 2);

  TPageSetupDialog page(Form);
  EXPECT_EQ(page.PageWidth(), 210000);
  Presenter.AnswerDialog([](TCommonDialog& d) { dynamic_cast<TPageSetupDialog&>(d).SetMarginLeft(12700); });
  ASSERT_TRUE(page.Execute());
  EXPECT_EQ(page.MarginLeft(), 12700);
  TPrinterSetupDialog setup(Form);
  Presenter.Answer(1);
  EXPECT_TRUE(setup.Execute());
  std::vector<String> kinds;
  for (const auto& r : Presenter.Requests()) kinds.push_back(r.Kind);
  EXPECT_EQ(kinds, (std::vector<String>{"PrintDialog", "PrintDialog", "PageSetupDialog", "PrinterSetupDialog"}));
  // Without a presenter that could answer, they refuse like the other native dialogs.
  SetDialogPresenter(nullptr);
  EXPECT_THROW(print.Execute(), EInvalidOperation);
  String folder;
  EXPECT_THROW(SelectDirectory("Ordner", "", folder), EInvalidOperation);
  SetDialogPresenter(&Presenter);
}

// The file dialogs' hooks: show, each change of the selection, close, in that
// order, and a panel of the caller's shown beside the dialog while it runs.
TEST_F(WinTest, FileDialogsTellShowSelectionChangesAndCloseAndShowAnExtraPanel) {
  TOpenDialog open(Form);
  TPanel panel(Form);
  panel.SetParent(Form);
  panel.Hide();
  open.SetExtraPanel(&panel);
  std::vector<String> events;
  const int tag = 0;
  open.SetOnShow(TNotifyEvent::Function([&](TObject*) { events.push_back("show"); }, &tag));
  open.SetOnSelectionChange(TNotifyEvent::Function(
      [&](TObject* sender) {
        auto* d = static_cast<TOpenDialog*>(sender);
        events.push_back(d->SelectedFile() + (panel.Visible() ? " (panel)" : ""));
      },
      &tag));
  open.SetOnClose(TNotifyEvent::Function([&](TObject*) { events.push_back("close"); }, &tag));
  Presenter.AnswerFile("/tmp/b.rps", {"/tmp/a.rps", "/tmp/a.rps", "/tmp/b.rps"});
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), "/tmp/b.rps");
  // A selection repeated is no change.
  EXPECT_EQ(events, (std::vector<String>{"show", "/tmp/a.rps (panel)", "/tmp/b.rps (panel)", "close"}));
  EXPECT_FALSE(panel.Visible());
  // Cancelled after a selection: the events still come, the name stays.
  events.clear();
  Presenter.AnswerFile("", {"/tmp/c.rps"});
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName(), "/tmp/b.rps");
  EXPECT_EQ(events, (std::vector<String>{"show", "/tmp/c.rps (panel)", "close"}));
}

// The properties dialog edits its own copy: OK hands back what the user left,
// Cancel the values it was given.
TEST_F(WinTest, PrinterPropertiesDialogHandsBackItsCopyOnlyOnOK) {
  TPrinterPropertiesDialog dialog(Form);
  TPrinterProperties given;
  given.PrinterName = "Laser";
  given.Papers = {{9, "A4"}, {11, "A5"}};
  given.Settings.Copies = 2;
  dialog.SetProperties(given);
  Presenter.AnswerDialog([](TCommonDialog& d) {
    auto& p = static_cast<TPrinterPropertiesDialog&>(d).Properties();
    p.Settings.PaperSize = 11;
    p.Bin = 1;
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Properties().Settings.PaperSize, 11);
  EXPECT_EQ(dialog.Properties().Bin, 1);
  EXPECT_EQ(dialog.Properties().Settings.Copies, 2);
  dialog.SetProperties(given);
  Presenter.Answer(0);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Properties(), given);
  EXPECT_EQ(Presenter.Requests().back().Kind, "PrinterPropertiesDialog");
}
