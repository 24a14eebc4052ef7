// The preview window on a fixture report and the fake printer: the main road
// through the printer's Preview, the command tests over the printer's
// states, zoom texts, printing with its progress display and Esc, closing
// while building or printing, saving and loading report files (also by a
// dropped file), margins typed in the preview reaching the page in its own
// unit, and the status bar's texts.
#include "printing/previewwindow/qzPSPrVw.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "platform/gui/Messages.h"
#include "printing/base/qzPSEvnt.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/preview/qzfmMnPg.h"
#include "printing/styles/qzPgsDlg.h"
#include "printing/styles/qzPgsDlgPageSetup.h"
#include "platform/rtl/SysUtils.h"
#include "tests/printing/previewwindow/PreviewFixture.h"
#include "tests/support/MouseMessages.h"
#include "tests/support/TempDir.h"

IMPLEMENT_CLASS(TFixtureLink)

namespace {

// A preview form registered after the standard one.
class TLaterPreview : public TqzfmStdPreview {
  DECLARE_CLASS(TLaterPreview, TqzfmStdPreview)
 public:
  using TqzfmStdPreview::TqzfmStdPreview;
};

TEST_F(PreviewWindowTest, PreviewShowsTheStandardFormWhereAUserZoomsTurnsPagesAndCloses) {
  bool ran = false;
  Presenter.SetOnModalForm([&](TCustomForm* Form) {
    auto* w = dynamic_cast<TqzfmStdPreview*>(Form);
    ASSERT_NE(w, nullptr);
    ran = true;
    EXPECT_EQ(Printer.PreviewWindow(), w);
    EXPECT_EQ(w->GetPageCount(), 4);
    EXPECT_EQ(w->StatusBar()->Panels()->Items(3)->Text(), "4");
    EXPECT_EQ(w->StatusBar()->Panels()->Items(1)->Text(), "1");
    w->Button("tbPageWidth")->Click();
    EXPECT_EQ(w->Preview()->ZoomMode(), pzmPageWidth);
    w->ZoomBox()->SetText("50%");
    w->ApplyZoomBoxText();
    EXPECT_EQ(w->Preview()->ZoomFactor(), 50);
    EXPECT_EQ(w->ZoomBox()->Text(), "50%");
    w->Button("tbGotoNextPage")->Click();
    EXPECT_EQ(w->GetSelPageIndex(), 1);
    EXPECT_EQ(w->StatusBar()->Panels()->Items(1)->Text(), "2");
    EXPECT_EQ(w->PageBox()->GetAsInteger(), 2);
    w->Button("tbGotoLastPage")->Click();
    EXPECT_FALSE(w->Button("tbGotoNextPage")->Enabled());
    EXPECT_TRUE(w->Button("tbGotoPrevPage")->Enabled());
    w->Button("tbClose")->Click();
  });
  Printer.Preview(true, &Link);
  EXPECT_TRUE(ran);
  EXPECT_EQ(Printer.PreviewWindow(), nullptr);
  EXPECT_FALSE(Printer.IsPreviewShown());
  EXPECT_EQ(Link.CurrentPage(), 4);
}

TEST_F(PreviewWindowTest, CommandTestsFollowThePrintersStates) {
  // A window without a printer answers 0 pages, zoom 100 and no command.
  {
    TqzfmStdPreview lone;
    lone.AfterConstruction();
    EXPECT_EQ(lone.GetPageCount(), 0);
    EXPECT_EQ(lone.GetZoomFactor(), 100);
    EXPECT_FALSE(lone.CanPrint());
    EXPECT_FALSE(lone.CanPageSetup());
    EXPECT_FALSE(lone.CanSaveReport());
    EXPECT_FALSE(lone.CanRebuild());
  }
  Open();
  struct TCase {
    const char* State;
    bool Building, Printing, PrinterInstalled;
    bool Print, PageSetup, Margins, Rebuild, Save, Load, Close;
  } cases[] = {
      {"idle", false, false, true, true, true, true, true, true, true, true},
      {"building", true, false, true, true, true, false, false, true, false, true},
      {"printing", false, true, true, false, false, false, false, true, true, false},
      {"no printer", false, false, false, false, true, true, true, true, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.State);
    if (!c.PrinterInstalled) {
      Fake.RemovePrinter("Laser");
      delete SetPrinter(nullptr);
    }
    Printer.SetBuilding(c.Building);
    Printer.SetPrinting(c.Printing);
    Window->UpdateControls();
    EXPECT_EQ(Window->CanPrint(), c.Print);
    EXPECT_EQ(Window->Button("tbPrint")->Enabled(), c.Print);
    EXPECT_EQ(Window->MenuItem("miFilePrint")->Enabled(), c.Print);
    EXPECT_EQ(Window->CanPageSetup(), c.PageSetup);
    EXPECT_EQ(Window->Button("tbPageSetup")->Enabled(), c.PageSetup);
    EXPECT_EQ(Window->CanChangeMargins(), c.Margins);
    EXPECT_EQ(Window->CanRebuild(), c.Rebuild);
    EXPECT_EQ(Window->MenuItem("miFileRebuild")->Enabled(), c.Rebuild);
    EXPECT_EQ(Window->CanSaveReport(), c.Save);
    EXPECT_EQ(Window->CanLoadReport(), c.Load);
    EXPECT_EQ(Window->Button("tbClose")->Enabled(), c.Close);
    EXPECT_EQ(Window->MenuItem("miFileExit")->Enabled(), c.Close);
  }
  Printer.SetBuilding(false);
  Printer.SetPrinting(false);
  // Options take commands away: no print option, no printing.
  Fake.AddPrinter("Laser", true);
  delete SetPrinter(nullptr);
  Window->SetEnableOptions(kqzDefaultEnableOptions & ~(1 << peoPrint));
  EXPECT_FALSE(Window->CanPrint());
  Window->SetVisibleOptions(kqzDefaultVisibleOptions & ~(1 << pvoPrint));
  EXPECT_FALSE(Window->Button("tbPrint")->Visible());
  EXPECT_FALSE(Window->MenuItem("miFilePrint")->Visible());
  // Without an explorer: no Explorer menu, and Save and Load end with "...".
  EXPECT_FALSE(Window->MenuItem("miExplorer")->Visible());
  EXPECT_FALSE(Window->Button("tbViewExplorer")->Visible());
  EXPECT_EQ(Window->MenuItem("miFileSave")->Caption(), "&Save...");
  EXPECT_EQ(Window->MenuItem("miFileLoad")->Caption(), "&Load...");
  // Without a style manager tbPageSetup is a plain button and the style menus are hidden.
  EXPECT_EQ(Window->Button("tbPageSetup")->Style(), tbsButton);
  EXPECT_FALSE(Window->MenuItem("miFilePrintStyles")->Visible());
  // The explorer stays shut without an explorer.
  Window->SetShowExplorer(true);
  EXPECT_FALSE(Window->GetShowExplorer());
}

TEST_F(PreviewWindowTest, ZoomTextsAreListEntriesNumbersOrTheLastFactor) {
  Open();
  struct TCase {
    const char* Text;
    TqzPreviewZoomMode Mode;
    int Factor;  // -1: not checked
    int Cols, Rows;
  } cases[] = {
      {"75", pzmNone, 75, 0, 0},
      {"75%%", pzmNone, 75, 0, 0},
      {"150%", pzmNone, 150, 0, 0},
      {"62,6", pzmNone, 63, 0, 0},       // the locale's decimal separator, rounded
      {"abc", pzmNone, 63, 0, 0},        // letters: the last factor
      {"1e300", pzmNone, 500, 0, 0},     // clamped before it is rounded, then by the preview
      {"whole page", pzmPages, -1, 1, 1},
      {"Two Pages", pzmPages, -1, 2, 1},
      {"Four Pages", pzmPages, -1, 2, 2},
      {"Widen to Source Width", pzmPages, -1, 1, 1},
      {"Page Width", pzmPageWidth, -1, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Window->ApplyZoomText(c.Text);
    EXPECT_EQ(Window->Preview()->ZoomMode(), c.Mode);
    if (c.Factor >= 0) {
      EXPECT_EQ(Window->Preview()->ZoomFactor(), c.Factor);
    }
    if (c.Mode == pzmPages) {
      EXPECT_EQ(Window->Preview()->PageXCount(), c.Cols);
      EXPECT_EQ(Window->Preview()->PageYCount(), c.Rows);
    }
    EXPECT_EQ(Window->LastZoomFactor(), Window->Preview()->ZoomFactor());
  }
}

TEST_F(PreviewWindowTest, PrintingShowsItsProgressAndEscStopsBeforeTheNextPage) {
  Open();
  std::vector<String> texts;
  std::vector<int> positions;
  Fake.SetOnStartPage([&](int page) {
    texts.push_back(Window->StatusBar()->Panels()->Count() == 2 ? Window->StatusBar()->Panels()->Items(1)->Text()
                                                                : String("normal"));
    EXPECT_EQ(Window->ProgressBar()->Parent(), Window->StatusBar());
    EXPECT_EQ(Window->ProgressBar()->Max(), 4);
    positions.push_back(Window->ProgressBar()->Position());
    EXPECT_FALSE(Window->Button("tbPrint")->Enabled());
    if (page == 2) {
      Word key = VK_ESCAPE;
      Window->Perform(WM_KEYDOWN, key, 0);
    }
  });
  Window->Button("tbPrint")->Click();
  Fake.SetOnStartPage(nullptr);
  // Esc as the second page starts: that page is not printed.
  ASSERT_EQ(Fake.Jobs().size(), 1u);
  EXPECT_EQ(Fake.Jobs()[0].Pages.size(), 1u);
  EXPECT_TRUE(Fake.Jobs()[0].Aborted);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], sqzPSPrintingReport);
  EXPECT_EQ(positions[1], 0);
  // The status bar is back with its ten panels; the count label reads "Of" after its rebuild.
  ASSERT_EQ(Window->StatusBar()->Panels()->Count(), 10);
  EXPECT_EQ(Panel(2), "Of");
  EXPECT_EQ(Window->ProgressBar()->Parent(), nullptr);
  EXPECT_FALSE(Printer.AbortPrinting());
  EXPECT_TRUE(Window->Button("tbPrint")->Enabled());
  // The next print is whole.
  Fake.ClearJobs();
  Window->PrintReport(false);
  EXPECT_EQ(Fake.Jobs()[0].Pages.size(), 4u);
}

TEST_F(PreviewWindowTest, StatusTextsBeforeAndAfterARebuildAndForMarginsOutsideThePrintableArea) {
  Open();
  // Before any rebuild the count label reads "of", after one "Of".
  EXPECT_EQ(Panel(0), "Page:");
  EXPECT_EQ(Panel(2), "of");
  EXPECT_EQ(Panel(9), sqzPSStatusReady);
  Window->RebuildReport();
  EXPECT_EQ(Panel(2), "Of");
  EXPECT_EQ(Panel(3), "4");
  // A left margin of 0 lies outside the fake printer's printable area (5 px at 100 dpi).
  TqzPrinterPage* page = Link.GetRealPrinterPage();
  page->Margins()->SetSide(0, 0);
  Window->RefreshStatusText();
  EXPECT_EQ(Panel(9), sqzPSMarginsOutside);
  page->Margins()->SetSide(0, 20000);
  Window->RefreshStatusText();
  EXPECT_EQ(Panel(9), sqzPSStatusReady);
}

TEST_F(PreviewWindowTest, AMarginChangedInThePreviewReachesThePageInThePagesOwnUnit) {
  TqzPrinterPage* page = Link.GetRealPrinterPage();
  page->SetMeasurementUnits(muInches);
  Open();
  // The preview shows millimetres; the page keeps thousandths of an inch.
  Window->Preview()->SetMeasurementUnits(pmuMillimeters);
  Window->Preview()->Margins()->Left()->SetValue(254);  // 25.4 mm
  EXPECT_EQ(page->Margins()->GetSide(0), 1000);
  // Inside an update bracket nothing reaches the page.
  Window->BeginUpdate();
  Window->Preview()->Margins()->Left()->SetValue(508);
  Window->CancelUpdate();
  EXPECT_EQ(page->Margins()->GetSide(0), 1000);
}

TEST_F(PreviewWindowTest, ClosingWhileBuildingIsRememberedAndWhilePrintingAsksFirst) {
  Open();
  // While building: refused, remembered, the build asked to stop; printing is not touched.
  Printer.SetBuilding(true);
  EXPECT_FALSE(Window->CloseQuery());
  EXPECT_TRUE(Window->CloseRequested());
  EXPECT_TRUE(Printer.AbortBuilding());
  EXPECT_FALSE(Printer.AbortPrinting());
  Printer.SetBuilding(false);
  Printer.SetAbortBuilding(false);
  EXPECT_TRUE(Window->CloseQuery());  // the next close is granted at once
  delete Window;
  // While printing: "Abort printing ?"; No prints on, Yes stops before the next page and closes afterwards.
  Open();
  bool closed = false;
  Window->SetOnClose(TCloseEvent::Function([&](TObject*, TCloseAction& A) { closed = true; A = caHide; }, this));
  Fake.SetOnStartPage([&](int page) {
    if (page == 1) {
      Presenter.Answer(IDNO);
      Window->Close();
      EXPECT_FALSE(closed);
    }
    if (page == 2) {
      Presenter.Answer(IDYES);
      Window->Close();
      EXPECT_FALSE(closed);
    }
  });
  Window->PrintReport(false);
  Fake.SetOnStartPage(nullptr);
  // Yes as the second page starts: that page is not printed, and the window closes afterwards.
  EXPECT_EQ(Fake.Jobs().back().Pages.size(), 1u);
  EXPECT_TRUE(closed);
  int asked = 0;
  for (const auto& r : Presenter.Requests())
    if (r.Text == sqzPSAbortPrinting) ++asked;
  EXPECT_EQ(asked, 2);
}

TEST_F(PreviewWindowTest, AReportIsSavedAndOpenedAgainAlsoByADroppedFile) {
  const String dir = MakeTestDir("pv45save");
  Open();
  // A typed other extension is saved as ".rps".
  Presenter.AnswerFile(dir + "bericht.txt");
  Window->SaveReport();
  EXPECT_TRUE(FileExists(dir + "bericht.rps"));
  EXPECT_FALSE(FileExists(dir + "bericht.txt"));
  const auto size = std::ifstream(dir + "bericht.rps", std::ios::binary | std::ios::ate).tellg();
  // "bericht.txt" again while "bericht.rps" exists: asked about bericht.rps; No asks for a name, Cancel saves nothing.
  Presenter.ClearRequests();
  Presenter.AnswerFile(dir + "bericht.txt");
  Presenter.Answer(mrNo);
  Window->SaveReport();
  ASSERT_GE(Presenter.Requests().size(), 2u);
  EXPECT_EQ(Presenter.Requests()[1].Kind, "MessageDlg");
  EXPECT_NE(Presenter.Requests()[1].Text.find(dir + "bericht.rps"), String::npos);
  EXPECT_EQ(Presenter.Requests().back().Kind, "SaveDialog");
  EXPECT_EQ(std::ifstream(dir + "bericht.rps", std::ios::binary | std::ios::ate).tellg(), size);
  // Opened again while the component would give one page: the window shows
  // the stored four pages, which can be unloaded but not saved.
  Link.Rows = 40;
  Presenter.AnswerFile(dir + "bericht.rps");
  Window->LoadReport();
  EXPECT_TRUE(Link.DataSourceIsStorage());
  EXPECT_EQ(Window->GetPageCount(), 4);
  EXPECT_EQ(Link.GetPageCount(), 4);
  EXPECT_FALSE(Window->CanSaveReport());
  EXPECT_TRUE(Window->CanUnloadReport());
  EXPECT_TRUE(Window->Button("tbFileUnload")->Enabled());
  Window->UnloadReport();
  EXPECT_FALSE(Link.DataSourceIsStorage());
  EXPECT_EQ(Window->GetPageCount(), 1);  // built from the component again
  EXPECT_TRUE(Window->CanSaveReport());
  // Dropped: one regular file is taken, a folder or a FIFO is not.
  const String fifo = dir + "rohr.rps";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(Window->DropFiles({fifo}));
  EXPECT_FALSE(Window->DropFiles({dir}));
  EXPECT_TRUE(Window->DropFiles({dir + "bericht.rps"}));
  EXPECT_TRUE(Link.DataSourceIsStorage());
  EXPECT_EQ(Window->GetPageCount(), 4);
  // A save that fails is reported, never a quiet success.
  Window->UnloadReport();
  Presenter.ClearRequests();
  Presenter.AnswerFile(dir + "fehlt/bericht.rps");
  Window->SaveReport();
  ASSERT_FALSE(Presenter.Requests().empty());
  EXPECT_EQ(Presenter.Requests().back().Kind, "MessageBox");
  EXPECT_NE(Presenter.Requests().back().Text.find("could not be saved"), String::npos);
}

TEST_F(PreviewWindowTest, AppCommandsTurnPagesAndSaveAnswersWhetherItCould) {
  Open();
  EXPECT_EQ(Window->Perform(WM_APPCOMMAND, 0, LPARAM(2) << 16), 1);
  EXPECT_EQ(Window->GetSelPageIndex(), 1);
  Link.SetDataSource(TqzReportLinkDataSource::rldsExternalStorage);
  EXPECT_EQ(Window->Perform(WM_APPCOMMAND, 0, LPARAM(32) << 16), 0);
  EXPECT_TRUE(Presenter.Requests().empty());
  Link.SetDataSource(TqzReportLinkDataSource::rldsComponent);
}


TEST_F(PreviewWindowTest, PageSetupFromThePreviewAndItsPrintButtonPrintThroughThePrintDialog) {
  Open();
  std::vector<String> forms;
  Presenter.SetOnModalForm([&](TCustomForm* Form) {
    forms.push_back(Form->ClassName());
    if (auto* setup = dynamic_cast<TqzfmPageSetupDialog*>(Form)) {
      EXPECT_TRUE(setup->btnPrint->Visible());
      EXPECT_FALSE(setup->btnPrintPreview->Visible());
      setup->btnPrint->Click();
    } else {
      Form->SetModalResult(mrOk);
    }
  });
  Window->Button("tbPageSetup")->Click();
  Presenter.SetOnModalForm(nullptr);
  ASSERT_GE(forms.size(), 2u);
  EXPECT_EQ(forms[0], "TqzfmPageSetupDialog");
  ASSERT_EQ(Fake.Jobs().size(), 1u);
  EXPECT_EQ(Fake.Jobs()[0].Pages.size(), 4u);
  EXPECT_FALSE(Window->Button("tbPageSetup")->Down());
}

TEST_F(PreviewWindowTest, TheFormsShutdownTakesOutItsOwnClassNotTheNewest) {
  EXPECT_EQ(qzPSPreviewWindowClass(), TqzfmStdPreview::StaticClass());
  qzPSRegisterPreviewWindow(TLaterPreview::StaticClass());
  qzPSPrVwStdFinalization();
  EXPECT_EQ(qzPSPreviewWindowClass(), TLaterPreview::StaticClass());
  qzPSUnregisterPreviewWindow(TLaterPreview::StaticClass());
  EXPECT_EQ(qzPSPreviewWindowClass(), nullptr);
  qzPSPrVwStdInitialization();
  EXPECT_EQ(qzPSPreviewWindowClass(), TqzfmStdPreview::StaticClass());
}

TEST_F(PreviewWindowTest, AOnePageReportDisablesTheMultiPageCommandsAndTheBoxEntries) {
  Link.Rows = 10;
  Printer.RebuildReport(&Link);
  Open();
  ASSERT_EQ(Window->GetPageCount(), 1);
  for (const char* name : {"tbTwoPage", "tbFourPage", "tbGotoFirstPage", "tbGotoPrevPage", "tbGotoNextPage",
                           "tbGotoLastPage"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Window->Button(name)->Enabled());
  }
  EXPECT_TRUE(Window->Button("tbOnePage")->Enabled());
  EXPECT_FALSE(Window->PageBox()->Enabled());
  const int n = Window->ZoomBox()->Items()->Count();
  EXPECT_FALSE(Window->ZoomBox()->ItemEnabled(n - 3));
  EXPECT_FALSE(Window->ZoomBox()->ItemEnabled(n - 2));
  EXPECT_TRUE(Window->ZoomBox()->ItemEnabled(n - 1));
  // Large buttons and back: the tool bar returns to its small sizes.
  Window->SetLargeBtns(true);
  EXPECT_EQ(Window->ToolBar()->Height(), 54);
  EXPECT_EQ(Window->ToolBar()->ButtonWidth(), 40);
  Window->SetLargeBtns(false);
  EXPECT_EQ(Window->ToolBar()->Height(), 38);
  EXPECT_EQ(Window->ToolBar()->ButtonWidth(), 25);
  EXPECT_EQ(Window->ToolBar()->ButtonHeight(), 24);
}

TEST_F(PreviewWindowTest, ClosingAPreviewOfStoredDataReturnsTheLinkToItsComponent) {
  const String dir = MakeTestDir("pv45close");
  ASSERT_TRUE(Link.SaveDataToFile(dir + "alt.rps"));
  Open();
  ASSERT_TRUE(Window->DropFiles({dir + "alt.rps"}));
  ASSERT_TRUE(Link.DataSourceIsStorage());
  delete Window;
  Window = nullptr;
  EXPECT_FALSE(Link.DataSourceIsStorage());
  EXPECT_TRUE(Link.RebuildNeeded());
}

TEST_F(PreviewWindowTest, ThePanesOpenAndCloseAndThePreviewKeepsItsRoom) {
  Open();
  Window->Show();
  Application->ProcessMessages();
  EXPECT_EQ(Window->ThumbnailsPane()->Width(), 0);
  Window->SetShowThumbnails(true);
  Application->ProcessMessages();
  EXPECT_TRUE(Window->GetShowThumbnails());
  EXPECT_GT(Window->ThumbnailsPane()->Width(), 0);
  EXPECT_GE(Window->Preview()->Width(), 200);
  EXPECT_EQ(Window->ThumbnailsPreview()->PageCount(), 4);
  EXPECT_EQ(Window->ThumbnailsPreview()->ZoomFactor(), 10);
  Window->SetThumbnailsSize(0);
  EXPECT_EQ(Window->ThumbnailsPreview()->ZoomFactor(), 5);
  // The thumbnails' selection reaches the preview.
  Window->ThumbnailsPreview()->SetSelPageIndex(2);
  EXPECT_EQ(Window->GetSelPageIndex(), 2);
  // The splitter may not take the preview below 200 pixels.
  int size = Window->PreviewPane()->ClientWidth();
  bool accept = true;
  Window->ThumbnailsSplitter()->OnCanResize()(Window->ThumbnailsSplitter(), size, accept);
  EXPECT_LE(size, Window->PreviewPane()->ClientWidth() - 200 - Window->ThumbnailsSplitter()->Width());
  Window->SetShowThumbnails(false);
  EXPECT_EQ(Window->ThumbnailsPane()->Width(), 0);
  // The margin bar and the status bar hide and show.
  Window->MenuItem("miViewMarginBar")->Click();
  EXPECT_FALSE(Window->MarginBar()->Visible());
  Window->MenuItem("miViewStatusBar")->Click();
  EXPECT_FALSE(Window->StatusBar()->Visible());
  Window->MenuItem("miViewMarginBar")->Click();
  EXPECT_TRUE(Window->MarginBar()->Visible());
}

}  // namespace

IMPLEMENT_CLASS(TLaterPreview)

namespace {

// As the print styles menus pop up (the tool bar's drop-down, File's item and
// the preview's popup item) the manager's current style is checked, even when
// it changed since the menus were built; the tool bar's own menu follows the
// flat and large button settings.
TEST_F(PreviewWindowTest, PrintStylesMenusCheckTheCurrentStyleAsTheyPopUp) {
  TComponent owner(nullptr);
  auto* manager = new TqzPrintStyleManager(&owner);
  TBaseqzPrintStyle* a = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
  TBaseqzPrintStyle* b = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
  b->SetStyleCaption("Quer");
  manager->SetCurrentStyle(a);
  Link.SetStyleManager(manager);
  TqzfmStdPreview* w = Open();
  TMenuItem* roots[] = {w->PrintStylesMenu()->Items(), w->MenuItem("miFilePrintStyles"),
                        w->MenuItem("pmiFilePrintStyles")};
  for (TMenuItem* root : roots) {
    ASSERT_EQ(root->Count(), 4);  // two styles, a line, "Define Print &Styles..."
    EXPECT_TRUE(root->Items(0)->Checked());
    EXPECT_EQ(root->Items(1)->Caption(), "Quer");
  }
  EXPECT_EQ(w->Button("tbPageSetup")->DropdownMenu(), w->PrintStylesMenu());
  manager->SetCurrentStyle(b);
  for (TMenuItem* root : roots) root->Items(0)->SetChecked(true), root->Items(1)->SetChecked(false);
  w->PrintStylesMenu()->OnPopup()(w->PrintStylesMenu());
  w->MenuItem("miFilePrintStyles")->Click();
  w->PreviewMenu()->OnPopup()(w->PreviewMenu());
  for (TMenuItem* root : roots) {
    SCOPED_TRACE(root->Name());
    EXPECT_FALSE(root->Items(0)->Checked());
    EXPECT_TRUE(root->Items(1)->Checked());
    EXPECT_FALSE(root->Items(3)->Checked());
  }
  // Without the print styles command the menus are left as they are.
  w->SetVisibleOptions(w->GetVisibleOptions() & ~(1 << int(pvoPrintStyles)));
  manager->SetCurrentStyle(a);
  w->PrintStylesMenu()->OnPopup()(w->PrintStylesMenu());
  EXPECT_TRUE(w->PrintStylesMenu()->Items()->Items(1)->Checked());
  // The page setup button is a plain one again, as wide as the others.
  TToolButton* pageSetup = w->Button("tbPageSetup");
  EXPECT_EQ(pageSetup->Style(), tbsButton);
  EXPECT_EQ(pageSetup->DropdownMenu(), nullptr);
  EXPECT_EQ(pageSetup->Width(), w->Button("tbPrint")->Width());
  EXPECT_EQ(pageSetup->Width(), w->ToolBar()->ButtonWidth());

  // The tool bar's menu.
  ASSERT_NE(w->ToolBarMenu(), nullptr);
  EXPECT_EQ(w->ToolBar()->PopupMenu(), w->ToolBarMenu());
  EXPECT_EQ(w->MenuItem("pmiFlatBtns")->Caption(), "&Flat ToolBar Buttons");
  EXPECT_EQ(w->MenuItem("pmiLargeBtns")->Caption(), "&Large ToolBar Buttons");
  w->ToolBarMenu()->OnPopup()(w->ToolBarMenu());
  EXPECT_TRUE(w->MenuItem("pmiFlatBtns")->Checked());
  EXPECT_FALSE(w->MenuItem("pmiLargeBtns")->Checked());
  w->MenuItem("pmiLargeBtns")->Click();
  w->MenuItem("pmiFlatBtns")->Click();
  EXPECT_TRUE(w->LargeBtns());
  EXPECT_FALSE(w->FlatCtrls());
  w->ToolBarMenu()->OnPopup()(w->ToolBarMenu());
  EXPECT_FALSE(w->MenuItem("pmiFlatBtns")->Checked());
  EXPECT_TRUE(w->MenuItem("pmiLargeBtns")->Checked());
  delete Window;
  Window = nullptr;
  Link.SetStyleManager(nullptr);
}

TEST_F(PreviewWindowTest, EachMarginLineDraggedPastEitherEdgeStopsAtItsLimitAndItsTextNeverGoesBelowZero) {
  Open();
  Window->Show();
  Application->ProcessMessages();
  TqzPreview* p = Window->Preview();
  p->SetZoomMode(pzmPages);
  p->SetPageXYCount(1, 1);
  Application->ProcessMessages();
  TqzPreviewPageMargins* margins = p->Margins();
  const TMouseOn mouse(p);
  for (TqzPreviewMeasurementUnits units : {pmuMillimeters, pmuInches}) {
    p->SetMeasurementUnits(units);
    for (int side = 0; side < 6; ++side) {
      TqzPreviewPageMargin* margin = margins->Margins(side);
      const String panel = "panel of " + margin->GetCaption();
      for (int direction : {-1, 1}) {
        SCOPED_TRACE(String(units == pmuInches ? "inches " : "mm ") + margin->GetCaption() +
                     (direction < 0 ? " towards the left or top" : " towards the right or bottom"));
        const int before = margin->Value();
        // Towards its own page edge a line stops at its least value, away from it at its largest.
        const int limit = (direction < 0) == margin->IsLeadingEdge() ? margin->ActualMinValue() : margin->ActualMaxValue();
        const TRect page = margin->GetPageBounds(), line = margin->GetLineBounds();
        const TPoint at = margin->IsVertical() ? TPoint(line.Left, (page.Top + page.Bottom) / 2)
                                               : TPoint((page.Left + page.Right) / 2, line.Top);
        const TPoint far = margin->IsVertical() ? TPoint(at.X + direction * 3000, at.Y)
                                                : TPoint(at.X, at.Y + direction * 3000);
        auto text = [&] { return Window->MarginBar()->Panels()->Items(2 + 2 * side)->Text(); };
        mouse.Press(at);
        ASSERT_EQ(p->DraggingMargin(), margin);
        mouse.Move(far);
        EXPECT_EQ(text(), p->MarginValueToString(limit)) << "while dragged";
        mouse.Release(far);
        EXPECT_EQ(p->DraggingMargin(), nullptr);
        EXPECT_EQ(margin->Value(), limit);
        EXPECT_GE(margin->Value(), margin->MinValue());
        EXPECT_EQ(text(), p->MarginValueToString(margin->Value())) << "after the release";
        EXPECT_NE(text().substr(0, 1), "-");
        margin->SetValue(before);
      }
    }
  }
}

TEST_F(PreviewWindowTest, ThePageChooserOffersWhatFitsAtTheSmallestZoomWhateverTheZoomNow) {
  Open();
  Window->Show();
  Application->ProcessMessages();
  std::vector<std::pair<int, int>> limits;
  PageChooserShownHook = [&](TfmPageChooser* Chooser) {
    for (int i = 0; i < 30; ++i) Chooser->Perform(WM_KEYDOWN, VK_RIGHT, 0);
    for (int i = 0; i < 30; ++i) Chooser->Perform(WM_KEYDOWN, VK_DOWN, 0);
    limits.emplace_back(Chooser->SelectedColumns(), Chooser->SelectedRows());
    Chooser->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  };
  for (int zoom : {10, 100, 500}) {
    Window->Preview()->SetZoomFactor(zoom);
    Window->Button("tbMultiplePages")->Click();
  }
  PageChooserShownHook = nullptr;
  ASSERT_EQ(limits.size(), 3u);
  // At 10 % the preview itself shows that many columns of pages.
  TqzPreview* p = Window->Preview();
  const int spacing = TCustomqzPreview::PageIndentAt(p->MinZoomFactor());
  const int columns = (p->ClientWidth() - 2 * spacing) / (MulDiv(p->PageSizeInPixels().X, p->MinZoomFactor(), 100) + spacing);
  EXPECT_EQ(limits[0].first, columns);
  EXPECT_GT(limits[0].second, 1);
  EXPECT_EQ(limits[1], limits[0]);
  EXPECT_EQ(limits[2], limits[0]) << "at 500 % as at the smallest zoom";
}

TEST_F(PreviewWindowTest, TheWindowFollowsItsPageBackgroundAndAskedMarginsAndLetsGoOfItsThumbnails) {
  Open();
  // A changed page background (here from outside the window) brings the commands up to date.
  Window->Button("tbGotoFirstPage")->SetEnabled(true);
  Window->Preview()->PageBackground()->SetMode(bmBrush);
  Window->Preview()->PageBackground()->Brush()->SetColor(clYellow);
  EXPECT_FALSE(Window->Button("tbGotoFirstPage")->Enabled()) << "on page 1";
  delete Window;
  Window = nullptr;

  // A descendant's margin test decides the status text.
  class TStrictPreview : public TqzfmStdPreview {
   public:
    bool ValidateMargins() const override { return false; }
  };
  auto* strict = new TStrictPreview();
  strict->AfterConstruction();
  strict->SetComponentPrinter(&Printer);
  strict->RefreshStatusText();
  EXPECT_EQ(strict->StatusBar()->Panels()->Items(9)->Text(), sqzPSMarginsOutside);
  // Its thumbnails handed to the printing popup-menu controller leave it with the window.
  TqzPSPopupMenuController* controller = PSPopupMenuController();
  const int before = controller->ControlCount();
  controller->RegisterControl(strict->ThumbnailsPreview());
  ASSERT_EQ(controller->ControlCount(), before + 1);
  delete strict;
  EXPECT_EQ(controller->ControlCount(), before);
}

TEST_F(PreviewWindowTest, TheHelpCommandHandsTheWindowsContextToTheApplicationsHelp) {
  Open();
  std::vector<std::pair<Word, NativeInt>> asked;
  Application->SetOnHelp(THelpEvent::Function(
      [&](Word Command, NativeInt Data, bool& CallHelp) {
        asked.emplace_back(Command, Data);
        CallHelp = false;
        return true;
      },
      this));
  Window->ShowHelp();  // no context: nothing asked
  Window->SetHelpContext(4711);
  Window->ShowHelp();
  Application->SetOnHelp(THelpEvent());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, HELP_CONTEXT);
  EXPECT_EQ(asked[0].second, 4711);
  EXPECT_FALSE(Application->HelpContext(4711)) << "without a hook there is no help";
}


TEST_F(PreviewWindowTest, ThePreviewShowsTheOptionsIconAndTheDialogDataTakePrintToFileFromThePrinter) {
  std::shared_ptr<TIcon> icon = Printer.PreviewOptions().Icon;
  LoadIconFromImageModule(icon.get(), "IDB_QZPSPRINT");
  ASSERT_FALSE(icon->Empty());
  LRESULT shown = 0;
  Presenter.SetOnModalForm([&](TCustomForm* Form) {
    shown = SendMessage(Form->Handle(), WM_GETICON, ICON_BIG, 0);
    Form->Close();
  });
  Printer.Preview(true, &Link);
  Presenter.SetOnModalForm(nullptr);
  EXPECT_EQ(shown, reinterpret_cast<LRESULT>(icon->Handle()));
  // Print to file follows the printer: on while it has a file name.
  for (const char* file : {"bericht.pdf", ""}) {
    SCOPED_TRACE(file);
    ::Printer()->SetFileName(file);
    TqzPrintDlgData data;
    Printer.InitializePrintDlgData(&Link, data);
    EXPECT_EQ(data.DialogData.PrintToFile, *file != 0);
    delete data.DialogData.FileList;
  }
}

TEST_F(PreviewWindowTest, AChosenAutoTextGoesIntoThePartOfTheHeaderOrFooterThePreviewEdits) {
  Open();
  TqzPrinterPage* page = Link.GetRealPrinterPage();
  ASSERT_NE(page, nullptr);
  auto choose = [](const String& Entry) {
    TqzEvent* event = new TqzHFTextEntryChooseEvent(nullptr, Entry);
    ProcessPSEvent(event);
  };
  // Nothing edited: nothing changes.
  choose("[Page #]");
  EXPECT_FALSE(page->PageHeader()->HasTitles());
  EXPECT_FALSE(page->PageFooter()->HasTitles());
  Window->SetHFEditObject(1);
  Window->SetHFEditTitlePart(2);
  choose("[Page #] of [Total Pages]");
  EXPECT_EQ(Trim(page->PageHeader()->RightTitle()->Text()), "[Page #] of [Total Pages]");
  Window->SetHFEditObject(2);
  Window->SetHFEditTitlePart(0);
  choose("[Date Printed]");
  EXPECT_EQ(Trim(page->PageFooter()->LeftTitle()->Text()), "[Date Printed]");
  EXPECT_EQ(Trim(page->PageHeader()->RightTitle()->Text()), "[Page #] of [Total Pages]");
}

}  // namespace

TEST_F(PreviewWindowTest, TheCurrentStylesPageChangesReachTheLinkAndTheOpenPreview) {
  auto* manager = new TqzPrintStyleManager(nullptr);
  TBaseqzPrintStyle* a4 = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
  TBaseqzPrintStyle* a5 = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
  a5->PrinterPage()->SetDMPaper(11);
  manager->SetCurrentStyle(a4);
  Link.SetStyleManager(manager);
  Printer.RebuildReport(&Link);
  Open();
  ASSERT_EQ(Window->GetPageCount(), 4);
  // What a link built afresh on the manager's current style makes of it.
  auto fresh = [&] {
    TFixtureLink link;
    link.Rows = 200;
    link.SetStyleManager(manager);
    link.Rebuild();
    return link.GetPageCount();
  };
  // Announcements of page changes, counted.
  int heard = 0;
  TqzPageParamsChangedSubscriber counter;
  counter.SetOnPageParamsChanged(TqzPageParamsChangedEvent::Function(
      [&](TObject*, TBaseqzPrintStyle*, TqzPageUpdateCodes) { ++heard; }, &heard));
  const struct {
    const char* change;
    std::function<void()> apply;
    int pages;  // -1: as a fresh link
  } cases[] = {
      {"the current style turns landscape", [&] { a4->PrinterPage()->SetOrientation(TqzPrinterOrientation::poLandscape); }, 6},
      {"an A5 style becomes current", [&] { manager->SetCurrentStyle(a5); }, 12},
      {"its margins grow", [&] { a5->PrinterPage()->Margins()->SetRect(TRect(12700, 40000, 12700, 40000)); }, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    heard = 0;
    c.apply();
    EXPECT_EQ(heard, 1);
    const int want = c.pages < 0 ? fresh() : c.pages;
    EXPECT_EQ(fresh(), want);
    EXPECT_EQ(Link.GetPageCount(), want);
    EXPECT_EQ(Window->GetPageCount(), want) << "the open preview";
  }
  // A page change of a style that is not current is not announced, and the link keeps its pages.
  const int pages = Link.GetPageCount();
  heard = 0;
  a4->PrinterPage()->SetOrientation(TqzPrinterOrientation::poPortrait);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(Link.GetPageCount(), pages);
  EXPECT_EQ(Window->GetPageCount(), pages);
  Link.SetStyleManager(nullptr);
  delete manager;
}

TEST_F(PreviewWindowTest, PageSetupOKFromThePreviewKeepsTheMarginsAsTyped) {
  Open();
  const struct {
    TqzMeasurementUnits units;
    TRect margins;  // thousandths of the page's unit
    int header, footer;
  } cases[] = {
      {TqzMeasurementUnits::muMillimeters, TRect(21340, 12710, 19990, 25005), 6351, 7777},
      {TqzMeasurementUnits::muInches, TRect(333, 777, 501, 999), 777, 333},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.units));
    TqzPrinterPage* page = Link.PrinterPage();
    page->SetMeasurementUnits(c.units);
    page->Margins()->SetRect(c.margins);
    page->SetHeader(c.header);
    page->SetFooter(c.footer);
    Presenter.SetOnModalForm([](TCustomForm* Form) {
      if (auto* setup = dynamic_cast<TqzfmPageSetupDialog*>(Form)) setup->btnOK->Click();
      else Form->SetModalResult(mrCancel);
    });
    Window->Button("tbPageSetup")->Click();
    Presenter.SetOnModalForm(nullptr);
    TRect m = page->Margins()->Rect();
    EXPECT_EQ(m, c.margins);
    EXPECT_EQ(page->Header(), c.header);
    EXPECT_EQ(page->Footer(), c.footer);
  }
}
