// The print dialog with the fake printer, driven by keys and the mouse in its
// modal loop: printers with their status, driver, port and comment, the
// properties through the scripted dialog, copies and collation, page ranges
// and their warnings, print to file, and the data given back on OK, Cancel
// and Preview.
#include "printing/styles/qzPrnDlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/print/FakePrinter.h"
#include "platform/rtl/Registry.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPrnDev.h"
#include "printing/engine/qzPSCore.h"
#include "printing/styles/qzPgsDlg.h"
#include "tests/support/MouseMessages.h"
#include "tests/support/TempDir.h"

namespace {

void ClickOn(TControl* c) {
  const TPoint p(c->Width() / 2, c->Height() / 2);
  TMouseOn mouse(c);
  mouse.Press(p);
  mouse.Release(p);
}
void Char(TWinControl* c, char ch) { c->Perform(WM_CHAR, WPARAM(Byte(ch)), 0); }
void Type(TWinControl* c, const char* text) {
  for (const char* p = text; *p; ++p) Char(c, *p);
}
// OK pressed where the dialog must refuse to close: its checks run as the
// modal loop runs them, and the dialog stays.
void RefusedOK(TqzfmPrintDialog* d) {
  d->btnOK->SetFocus();  // as the mouse press on it does
  d->btnOK->Click();
  EXPECT_FALSE(d->CloseQuery());
  d->SetModalResult(mrNone);
}
// Focus into the edit, its text replaced by what is typed.
void TypeInto(TCustomEdit* edit, const char* text) {
  edit->SetFocus();
  edit->SetText("");
  Type(edit, text);
}

class PrintDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    SetPrinterBackend(&fake);
    delete SetPrinter(nullptr);
    SetDialogPresenter(&presenter);
    auto& laser = fake.AddPrinter("Laser", true);
    laser.Info.Driver = "PCL 6";
    laser.Info.Port = "LPT1:";
    laser.Info.Comment = "Flur, zweiter Stock";
    laser.Caps.MaxCopies = 99;
    fake.AddPrinter("Tinte", false, true).Info.Comment = "Buchhaltung";
    PrintDevice()->Refresh();
    PrintDevice()->SelectPrinter(0);
    // What the component printer fills in for a report of 12 pages.
    data.DialogData.Copies = 1;
    data.DialogData.FileList = &files;
    data.DialogData.MinRange = 1;
    data.DialogData.MaxRange = 12;
    data.DialogData.PageCount = 12;
    data.DialogData.Pages = "1-12";
    data.Title = "Print";
    data.ButtonsEnabled = data.ButtonsVisible = 0x7F;
    data.ControlsEnabled = data.ControlsVisible = 0x17;
    data.ValidateOnClose = true;
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    delete SetPrinter(nullptr);
    SetPrinterBackend(nullptr);
  }
  bool Run(std::function<void(TqzfmPrintDialog*)> act) {
    presenter.SetOnModalForm([act](TCustomForm* f) {
      auto* d = dynamic_cast<TqzfmPrintDialog*>(f);
      ASSERT_NE(d, nullptr);
      act(d);
    });
    return ShowPrintDialog(data);
  }
  std::vector<String> Warnings() const {
    std::vector<String> texts;
    for (const auto& r : presenter.Requests())
      if (r.Kind == "MessageBox") texts.push_back(r.Text);
    return texts;
  }

  TFakePrinterBackend fake;
  TScriptedPresenter presenter;
  TStringList files;
  TqzPrintDlgData data;
};

TEST(PrintDialogTexts, StatusTextsFileNamesAndTheCollationPicture) {
  const struct {
    DWORD status;
    const char* text;
  } statuses[] = {{0, "Ready"}, {0x1, "Paused"}, {0x10, "Paper Out"}, {0x400000, "Door Open"}, {0x11, ""}, {0x800000, ""}};
  for (const auto& s : statuses) EXPECT_EQ(PrinterStatusText(s.status), s.text) << s.status;

  const struct {
    const char* typed;
    const char* stored;
  } names[] = {{"", ""}, {"/tmp/out", "/tmp/out.prn"}, {"/tmp/out.txt", "/tmp/out.prn"},
               {"\"/tmp/out.txt\"", "/tmp/out.txt"}, {"\"/tmp/out\"", "/tmp/out"}};
  for (const auto& n : names) EXPECT_EQ(MakeFileName(n.typed), n.stored) << n.typed;

  // Collated: two stacks of three pages; not collated: three stacks of two.
  const std::vector<TRect> collated = CollationPageRects(176, 36, true), plain = CollationPageRects(176, 36, false);
  ASSERT_EQ(collated.size(), 6u);
  ASSERT_EQ(plain.size(), 6u);
  EXPECT_EQ(collated[0], TRect(24, 14, 43, 38));  // w 88: x (88 - 39) / 2, y (36 - 24 + 16) / 2
  EXPECT_EQ(collated[1], TRect(34, 6, 53, 30));
  EXPECT_EQ(collated[3].Left, 88 + 24);
  EXPECT_EQ(plain[0], TRect(14, 10, 33, 34));  // w 58: x (58 - 29) / 2, y (36 - 24 + 8) / 2
  EXPECT_EQ(plain[2].Left, 58 + 14);
}

TEST_F(PrintDialogTest, NoPrintersGiveTheWarningAndNoDialog) {
  fake.RemovePrinter("Laser");
  fake.RemovePrinter("Tinte");
  PrintDevice()->Refresh();
  EXPECT_FALSE(ShowPrintDialog(data));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0].substr(0, 28), "No printers are installed. T");
  for (const auto& r : presenter.Requests()) EXPECT_NE(r.Kind, "ModalForm");
}

TEST_F(PrintDialogTest, ThePrinterWithItsStatusDriverPortAndComment) {
  fake.Find("Laser")->Info.Status = 0x11;  // paused and out of paper
  fake.Find("Tinte")->Info.Jobs = 3;
  PrintDevice()->Refresh();
  EXPECT_FALSE(Run([](TqzfmPrintDialog* d) {
    EXPECT_EQ(d->Caption(), "Print");
    EXPECT_EQ(d->btnOK->Caption(), "Print");
    ASSERT_EQ(d->cbxPrinters->Items()->Count(), 2);
    EXPECT_EQ(d->cbxPrinters->ItemIndex(), 0);
    EXPECT_EQ(d->lblStatusValue->Caption(), "") << "two bits have no text";
    EXPECT_EQ(d->lblStatusValue->Font()->Color(), clHighlight);
    EXPECT_EQ(d->lblTypeValue->Caption(), "PCL 6");
    EXPECT_EQ(d->lblWhereValue->Caption(), "LPT1:");
    EXPECT_EQ(d->lblCommentValue->Caption(), "Flur, zweiter Stock");
    EXPECT_EQ(d->lblTypeValue->Left(), d->cbxPrinters->Left());
    EXPECT_FALSE(d->rbtnSelection->Visible()) << "the engine's control set";
    EXPECT_FALSE(d->btnHelp->Visible());
    d->cbxPrinters->SetFocus();
    d->cbxPrinters->Perform(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(PrintDevice()->GetPrinterIndex(), 1);
    EXPECT_EQ(d->lblStatusValue->Caption(), "Printing: 3 document(s) waiting");
    EXPECT_EQ(d->lblCommentValue->Caption(), "Buchhaltung");
    EXPECT_EQ(d->btnCancel->Caption(), "Close");
    TypeInto(d->seCopies->Edit(), "5");
    d->btnCancel->Click();
  }));
  EXPECT_EQ(PrintDevice()->GetPrinterIndex(), 1) << "the printer chosen stays";
  EXPECT_EQ(data.DialogData.Copies, 1) << "the data stays as it was passed in";
}

TEST_F(PrintDialogTest, PropertiesGoThroughThePlatformsDialogAndNetworkAnswersFalse) {
  presenter.AnswerDialog([](TCommonDialog& dialog) {
    auto& p = static_cast<TPrinterPropertiesDialog&>(dialog).Properties();
    EXPECT_EQ(p.Settings.Copies, 2) << "the copies typed reach the settings";
    p.Settings.Copies = 4;
  });
  ASSERT_TRUE(Run([](TqzfmPrintDialog* d) {
    EXPECT_EQ(d->seCopies->MaxValue(), 99);
    TypeInto(d->seCopies->Edit(), "2");
    ClickOn(d->btnNetwork);
    EXPECT_EQ(d->btnCancel->Caption(), "Cancel") << "no network printer was connected";
    ClickOn(d->btnProperties);
    EXPECT_EQ(d->seCopies->Text(), "4");
    EXPECT_EQ(d->btnCancel->Caption(), "Close");
    d->btnOK->Click();
  }));
  EXPECT_EQ(data.DialogData.Copies, 4);
  bool asked = false;
  for (const auto& r : presenter.Requests()) asked |= r.Kind == "PrinterPropertiesDialog";
  EXPECT_TRUE(asked);
}

TEST_F(PrintDialogTest, CopiesCollationAndEvenPages) {
  ASSERT_TRUE(Run([](TqzfmPrintDialog* d) {
    EXPECT_EQ(d->seCopies->Text(), "1");
    TypeInto(d->seCopies->Edit(), "3");
    ClickOn(d->chbxCollate);
    EXPECT_TRUE(d->chbxCollate->Checked());
    d->pbxCollate->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(d->chbxCollate->Checked()) << "a double click on the picture toggles";
    ClickOn(d->chbxCollate);
    d->cbxNumberOfPages->SetFocus();
    d->cbxNumberOfPages->Perform(WM_KEYDOWN, VK_DOWN, 0);
    d->btnOK->Click();
  }));
  EXPECT_EQ(data.DialogData.Copies, 3);
  EXPECT_TRUE(data.DialogData.Collate);
  EXPECT_EQ(data.DialogData.PageNums, 1);
  EXPECT_FALSE(data.PreviewBtnClicked);
}

TEST_F(PrintDialogTest, PageRangesAreCheckedWhenLeavingTheEditAndOnOK) {
  ASSERT_TRUE(Run([this](TqzfmPrintDialog* d) {
    TEdit* edit = d->edPageRanges;
    edit->SetFocus();
    edit->SetText("");
    Type(edit, ",-");
    EXPECT_EQ(edit->Text(), "") << "separators need a number before them";
    Type(edit, "0");
    EXPECT_TRUE(d->rbtnPages->Checked()) << "typing chooses the pages";
    d->seCopies->Edit()->SetFocus();
    EXPECT_EQ(d->wpPageRanges->State(), true);
    EXPECT_EQ(d->wpPageRanges->Hint(), "Page numbers out of range (1 - 12)");
    for (const char* rejected : {"5-3", "a", "13"}) {
      edit->SetFocus();
      edit->SetText(rejected);
      d->seCopies->Edit()->SetFocus();
      EXPECT_TRUE(d->wpPageRanges->State()) << rejected;
    }
    edit->SetFocus();
    edit->SetText("");
    Type(edit, "1, 3,5-12");
    d->rbtnAll->SetFocus();
    EXPECT_FALSE(d->wpPageRanges->State());
    edit->SetFocus();
    edit->SetText("0");
    d->rbtnAll->SetFocus();
    EXPECT_FALSE(d->wpPageRanges->State()) << "towards All nothing is checked";
    ClickOn(d->rbtnPages);
    EXPECT_EQ(edit->Text(), "") << "another radio cleared the edit";
    presenter.ClearRequests();
    RefusedOK(d);
    EXPECT_EQ(Warnings(), std::vector<String>{"Enter page numbers"});
    Type(edit, "1, 3,5-12");
    d->btnOK->Click();
  }));
  EXPECT_EQ(data.DialogData.PageRanges, 2);
  EXPECT_EQ(data.DialogData.Pages, "1,3,5-12");
}

TEST_F(PrintDialogTest, AnUnknownRangeTakesAnyListButAMalformedOne) {
  data.DialogData.MaxRange = -1;
  data.DialogData.PageRanges = 2;
  data.DialogData.Pages = "1-2x";
  data.Title = "";
  ASSERT_TRUE(Run([this](TqzfmPrintDialog* d) {
    TEdit* edit = d->edPageRanges;
    edit->SetFocus();
    edit->SetText("7");
    edit->SetSelStart(1);
    Type(edit, ",");
    EXPECT_EQ(edit->Text(), "7,") << "the edit's own text counts, not the empty title";
    edit->SetText("1-2x");
    presenter.ClearRequests();
    RefusedOK(d);
    EXPECT_EQ(Warnings(), std::vector<String>{"Invalid page ranges"});
    EXPECT_TRUE(d->wpPageRanges->State());
    edit->SetText("500-900");
    d->btnOK->Click();
  }));
  EXPECT_EQ(data.DialogData.Pages, "500-900");
}

TEST_F(PrintDialogTest, PrintToFileNamesTheFileAndKeepsTheListOfFiles) {
  const String dir = MakeTestDir("prndlg");
  files.Add(dir + "alt.prn");
  files.Add(dir + "bericht.prn");
  std::ofstream(dir + "bericht.prn") << "%PDF-1.4";
  ASSERT_TRUE(Run([&](TqzfmPrintDialog* d) {
    EXPECT_FALSE(d->cbxFileName->Enabled());
    ClickOn(d->chbxPrintToFile);
    EXPECT_TRUE(d->cbxFileName->Enabled());
    EXPECT_EQ(d->cbxFileName->Text(), dir + "alt.prn") << "the most recent file";
    d->cbxFileName->SetText("");
    presenter.ClearRequests();
    RefusedOK(d);
    EXPECT_EQ(Warnings(), std::vector<String>{"Enter file name."});
    d->cbxFileName->SetText("a|b");
    RefusedOK(d);
    EXPECT_EQ(Warnings().back(), "Invalid File Name \"a|b\"");
    d->cbxFileName->SetText(dir + "bericht");
    presenter.Answer(IDNO);
    RefusedOK(d);
    EXPECT_EQ(Warnings().back(), "File \"" + dir + "bericht.prn\" already exists. Overwrite ?");
    // The page list is checked for a file as well.
    ClickOn(d->rbtnPages);
    Type(d->edPageRanges, "99");
    presenter.Answer(IDYES);
    RefusedOK(d);
    EXPECT_EQ(Warnings().back(), "Page numbers out of range (1 - 12)");
    d->edPageRanges->SetText("2");
    presenter.Answer(IDYES);
    d->btnOK->Click();
  }));
  EXPECT_TRUE(data.DialogData.PrintToFile);
  EXPECT_EQ(data.DialogData.FileName, dir + "bericht.prn");
  ASSERT_EQ(files.Count(), 2);
  EXPECT_EQ(files[0], dir + "bericht.prn") << "exchanged with the first entry";
  EXPECT_EQ(files[1], dir + "alt.prn");

  ASSERT_TRUE(Run([&](TqzfmPrintDialog* d) {
    ClickOn(d->chbxPrintToFile);
    d->cbxFileName->SetText("\"" + dir + "neu.txt\"");
    ClickOn(d->rbtnAll);
    d->btnOK->Click();
  }));
  EXPECT_EQ(data.DialogData.FileName, dir + "neu.txt");
  EXPECT_EQ(files.Count(), 3);
  EXPECT_EQ(files[0], dir + "neu.txt");
}

TEST_F(PrintDialogTest, BrowseOffersPrinterFiles) {
  const String dir = MakeTestDir("prndlg");
  presenter.AnswerFile(dir + "gewaehlt.prn");
  ASSERT_TRUE(Run([&](TqzfmPrintDialog* d) {
    ClickOn(d->chbxPrintToFile);
    ClickOn(d->btnBrowse);
    EXPECT_EQ(d->cbxFileName->Text(), dir + "gewaehlt.prn");
    d->btnOK->Click();
  }));
  const auto& requests = presenter.Requests();
  auto open = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.Kind == "OpenDialog"; });
  ASSERT_NE(open, requests.end());
  EXPECT_EQ(data.DialogData.FileName, dir + "gewaehlt.prn");
}

TEST_F(PrintDialogTest, PreviewPageSetupAndHelp) {
  EXPECT_FALSE(Run([](TqzfmPrintDialog* d) {
    TypeInto(d->seCopies->Edit(), "7");
    ClickOn(d->btnPreview);
  }));
  EXPECT_TRUE(data.PreviewBtnClicked);
  EXPECT_EQ(data.DialogData.Copies, 1);

  int pageSetups = 0;
  data.OnPageSetup = TqzPageSetupEvent::Function(
      [&](TObject*, bool& done, bool* preview, bool*) {
        ++pageSetups;
        EXPECT_TRUE(done);
        if (preview) *preview = true;
      },
      &pageSetups);
  EXPECT_TRUE(Run([](TqzfmPrintDialog* d) {
    EXPECT_EQ(d->btnPageSetup->Caption(), "Pa&ge Setup...");
    ClickOn(d->btnPageSetup);
  })) << "left through the page setup's preview: OK after the checks";
  EXPECT_EQ(pageSetups, 1);
  EXPECT_TRUE(data.PreviewBtnClicked);

  qzPrintDlgHelpContext = 12;
  EXPECT_FALSE(Run([](TqzfmPrintDialog* d) {
    EXPECT_TRUE(d->btnHelp->Visible());
    d->btnCancel->Click();
  }));
  qzPrintDlgHelpContext = 0;
  int okLeft = 0, cancelLeft = 0;
  Run([&](TqzfmPrintDialog* d) {
    okLeft = d->btnOK->Left(), cancelLeft = d->btnCancel->Left();
    EXPECT_EQ(okLeft, 303) << "OK on Cancel's place";
    EXPECT_EQ(cancelLeft, 386) << "Cancel on Help's place";
    d->btnCancel->Click();
  });
}

}  // namespace

namespace {

TEST_F(PrintDialogTest, TheStylePanelListsTheManagersStylesAndChoosesTheCurrentOne) {
  TComponent owner(nullptr);
  auto* manager = new TqzPrintStyleManager(&owner);
  TBaseqzPrintStyle* portrait = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
  portrait->SetStyleCaption("Hochformat");
  TBaseqzPrintStyle* landscape = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
  landscape->SetStyleCaption("Querformat");
  data.DialogData.StyleManager = manager;
  EXPECT_FALSE(Run([&](TqzfmPrintDialog* d) {
    EXPECT_EQ(d->btnPageSetup->Caption(), "Print Styles");
    EXPECT_FALSE(d->gbxStyles->Visible()) << "the engine's control set leaves the panel closed";
    const int height = d->ClientHeight();
    ClickOn(d->btnPageSetup);
    EXPECT_TRUE(d->gbxStyles->Visible());
    EXPECT_GT(d->ClientHeight(), height);
    ASSERT_EQ(d->lbxStyles->Items()->Count(), 2);
    EXPECT_EQ(d->lbxStyles->ItemIndex(), 0);
    EXPECT_EQ(d->lbxStyles->Items()->Strings(1), "Querformat");
    TMouseOn mouse(d->lbxStyles);
    const TPoint p(10, d->lbxStyles->ItemHeight() + 5);
    mouse.Press(p);
    mouse.Release(p);
    EXPECT_EQ(manager->CurrentStyle(), landscape);
    EXPECT_EQ(d->btnCancel->Caption(), "Close");
    manager->CreateStyle(TqzPSPrintStyle::StaticClass())->SetStyleCaption("Neu");
    EXPECT_EQ(d->lbxStyles->Items()->Count(), 3) << "the list follows the manager";
    ClickOn(d->btnPageSetup);
    EXPECT_FALSE(d->gbxStyles->Visible());
    EXPECT_EQ(d->ClientHeight(), height);
    d->btnCancel->Click();
  }));
  EXPECT_EQ(manager->CurrentStyle(), landscape) << "the style chosen stays after Cancel";
}

TEST_F(PrintDialogTest, ThePageListsDescriptionKeepsItsWidth) {
  Run([](TqzfmPrintDialog* d) {
    EXPECT_EQ(d->lblDescription->Width(), 232) << "wrapped in its own width, not word by word";
    EXPECT_GE(d->lblDescription->Left() + d->lblDescription->Width(), d->edPageRanges->Left() + 100);
    d->btnCancel->Click();
  });
}

TEST_F(PrintDialogTest, TheStylePanelDefinesStylesThroughItsButtonAndMenu) {
  TComponent owner(nullptr);
  auto* manager = new TqzPrintStyleManager(&owner);
  manager->CreateStyle(TqzPSPrintStyle::StaticClass());
  data.DialogData.StyleManager = manager;
  static int defined = 0;
  static bool leaveForPreview = false;
  const TqzShowDefinePrintStylesDialogProc installedDefine = ShowDefinePrintStylesDialogProc;
  ShowDefinePrintStylesDialogProc = [](TqzDefinePrintStylesDlgData& d) {
    ++defined;
    d.PreviewBtnClicked = leaveForPreview;
  };
  EXPECT_TRUE(Run([&](TqzfmPrintDialog* d) {
    ClickOn(d->btnPageSetup);
    ASSERT_TRUE(d->gbxStyles->Visible());
    EXPECT_FALSE(d->btnPageSetup->Glyph()->Empty()) << "the arrows of the panel state";
    EXPECT_TRUE(d->btnDefineStyles->Visible());
    EXPECT_EQ(d->btnDefineStyles->Caption(), "&Define Styles...");
    ClickOn(d->btnDefineStyles);
    EXPECT_EQ(defined, 1);
    EXPECT_EQ(d->btnCancel->Caption(), "Close");
    // The list's popup menu: the page setup (the default item, Ctrl+Enter) and the define command.
    EXPECT_TRUE(PSPopupMenuController()->IsControlRegistered(d->lbxStyles));
    ASSERT_EQ(d->lbxStyles->PopupMenu(), d->pmStyles);
    EXPECT_EQ(d->miStylePageSetup->Caption(), "Pa&ge Setup...");
    EXPECT_TRUE(d->miStylePageSetup->Default());
    EXPECT_EQ(d->miStylePageSetup->ShortCut(), ShortCut(VK_RETURN, TShiftState{ssCtrl}));
    EXPECT_EQ(d->miStylePageSetup->ImageIndex(), 4);
    EXPECT_EQ(d->miDefineStyles->ImageIndex(), 5);
    d->lbxStyles->SetItemIndex(-1);
    d->btnStylePageSetup->SetEnabled(false);
    d->pmStyles->OnPopup()(d->pmStyles);
    EXPECT_FALSE(d->miStylePageSetup->Enabled()) << "enabled like the panel's button";
    d->miDefineStyles->Click();
    EXPECT_EQ(defined, 2);
    // The group's accelerator takes the focus to the style list.
    d->btnOK->SetFocus();
    EXPECT_EQ(d->Perform(CM_DIALOGCHAR, 'Y', 0), 1);
    EXPECT_TRUE(d->lbxStyles->Focused());
    // Left through a page setup's Preview button, the dialog closes for the preview.
    leaveForPreview = true;
    ClickOn(d->btnDefineStyles);
  })) << "left for the preview through the define-styles dialog: True, after the OK checks";
  EXPECT_TRUE(data.PreviewBtnClicked);

  leaveForPreview = false;
  data.ButtonsVisible &= ~pdbDefineStyles;
  Run([&](TqzfmPrintDialog* d) {
    EXPECT_FALSE(d->btnDefineStyles->Visible());
    EXPECT_FALSE(d->miDefineStyles->Visible());
    d->btnCancel->Click();
  });
  ShowDefinePrintStylesDialogProc = installedDefine;
}

TEST_F(PrintDialogTest, TheStylePanelsStateIsStoredAndTheWindowHasItsIcon) {
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, MakeTestDir("hive") + "user");
  const String key = "Software\\Korvada\\Test\\PrintDialog";
  TComponent owner(nullptr);
  auto* manager = new TqzPrintStyleManager(&owner);
  manager->CreateStyle(TqzPSPrintStyle::StaticClass());
  data.DialogData.StyleManager = manager;
  Run([&](TqzfmPrintDialog* d) {
    EXPECT_NE(SendMessage(d->Handle(), WM_GETICON, ICON_BIG, 0), 0) << "the print icon of the image module";
    ClickOn(d->btnPageSetup);
    d->SaveToRegistry(key);
    d->btnCancel->Click();
  });
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(key));
    EXPECT_TRUE(reg.ReadBool("Maximized"));
  }
  TqzfmPrintDialog dialog(nullptr);
  dialog.LoadFromRegistry(key + "\\Missing");
  EXPECT_FALSE(dialog.ShowStylesPanel);
  dialog.LoadFromRegistry(key);
  EXPECT_TRUE(dialog.ShowStylesPanel);
  presenter.SetOnModalForm([](TCustomForm* f) {
    auto* d = static_cast<TqzfmPrintDialog*>(f);
    EXPECT_TRUE(d->gbxStyles->Visible()) << "the panel opens as it was left";
    d->btnCancel->Click();
  });
  dialog.Initialize(data);
  EXPECT_FALSE(dialog.Execute());
}

}  // namespace
