// The standard preview form as a user meets it: the page box's text for any
// page count, Esc closing the preview unless something else takes it, the
// tool bar's and menus' pictures, the hidden menu items, the file buttons held
// down while they run, and the explorer's context commands with their picture
// and the explorer told before and after each.
#include <set>

#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/gui/WinUser.h"
#include "printing/previewwindow/qzPSPrVwStd.h"
#include "tests/printing/previewwindow/PreviewFixture.h"
#include "tests/support/MouseMessages.h"

namespace {

// The pixels of an image of the list, drawn on 0xFF00FF (its transparent colour).
std::vector<TColor> ImagePixels(TCustomImageList* List, int Index) {
  TBitmap b;
  b.SetSize(List->Width(), List->Height());
  b.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
  b.Canvas()->FillRect(TRect(0, 0, List->Width(), List->Height()));
  List->Draw(b.Canvas(), 0, 0, Index);
  std::vector<TColor> px;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) px.push_back(b.Canvas()->Pixels(x, y));
  return px;
}

TEST_F(PreviewWindowTest, ThePageBoxShowsTheSelectedPageAndOneWhenThereIsNothingToChoose) {
  // No pages (a window without a printer).
  {
    TqzfmStdPreview lone;
    lone.AfterConstruction();
    lone.UpdateControls();
    ASSERT_EQ(lone.GetPageCount(), 0);
    EXPECT_FALSE(lone.PageBox()->Enabled());
    EXPECT_EQ(lone.PageBox()->Text(), "1");
  }
  struct TCase {
    int Rows, Pages;
    bool Enabled;
    const char* First;
    const char* Last;
  } cases[] = {
      {10, 1, false, "1", "1"},
      {60, 2, true, "1", "2"},
      {92728, 1819, true, "1", "1819"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Pages);
    Link.Rows = c.Rows;
    Printer.RebuildReport(&Link);
    Open();
    ASSERT_EQ(Window->GetPageCount(), c.Pages);
    EXPECT_EQ(Window->PageBox()->Enabled(), c.Enabled);
    EXPECT_EQ(Window->PageBox()->Text(), c.First);
    Window->GoToLastPage();
    EXPECT_EQ(Window->PageBox()->Text(), c.Last);
    delete Window;
    Window = nullptr;
  }
}

class EscTest : public PreviewWindowTest {
 protected:
  void SetUp() override {
    PreviewWindowTest::SetUp();
    Open();
    Window->SetOnCloseQuery(TCloseQueryEvent::Function(
        [this](TObject*, bool& CanClose) {
          ++Closes;
          CanClose = false;
        },
        this));
    Window->Show();
    Application->ProcessMessages();
    Window->Preview()->SetFocus();
  }
  // Esc as the keyboard gives it: to the control with the focus.
  void Esc() {
    TWinControl* focused = FindControl(GetFocus());
    ASSERT_NE(focused, nullptr);
    focused->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  }
  bool PagesFocused() const { return FindControl(GetFocus()) == Window->Preview(); }
  int Closes = 0;
};

TEST_F(EscTest, EscClosesThePreviewOnlyWhenNothingElseTakesIt) {
  TqzPreview* pages = Window->Preview();
  // Idle, the focus on the pages: Esc is "Close Preview".
  Esc();
  EXPECT_EQ(Closes, 1);

  // Building and printing: Esc stops them and the preview stays.
  Closes = 0;
  Printer.SetBuilding(true);
  Window->UpdateControls();
  Esc();
  EXPECT_TRUE(Printer.AbortBuilding());
  Printer.SetBuilding(false);
  Printer.SetAbortBuilding(false);
  Printer.SetPrinting(true);
  Window->UpdateControls();
  EXPECT_FALSE(Window->Button("tbClose")->Enabled());
  Esc();
  EXPECT_TRUE(Printer.AbortPrinting());
  Printer.SetPrinting(false);
  Printer.SetAbortPrinting(false);
  Window->UpdateControls();
  EXPECT_EQ(Closes, 0);

  // A margin dragged: Esc ends the drag, the value stays.
  TqzPreviewPageMargin* left = pages->Margins()->Left();
  const int before = left->Value();
  const TRect line = left->GetLineBounds();
  const TMouseOn mouse(pages);
  const TPoint at(line.Left, (line.Top + line.Bottom) / 2);
  mouse.Press(at);
  mouse.Move(TPoint(at.X + 30, at.Y));
  ASSERT_TRUE(left->IsDragging());
  Esc();
  EXPECT_FALSE(left->IsDragging());
  EXPECT_EQ(left->Value(), before);
  mouse.Release(TPoint(at.X + 30, at.Y));
  EXPECT_EQ(Closes, 0);

  // The zoom box: Esc takes back its text, then the pages have the focus; with
  // its list open Esc closes the list first.
  Window->ZoomBox()->SetFocus();
  const String shown = Window->ZoomBox()->Text();
  Window->ZoomBox()->SetText("250");
  Esc();
  EXPECT_EQ(Window->ZoomBox()->Text(), shown);
  EXPECT_TRUE(PagesFocused());
  Window->ZoomBox()->SetFocus();
  Window->ZoomBox()->DropDown();
  ASSERT_TRUE(Window->ZoomBox()->DroppedDown());
  Esc();
  EXPECT_FALSE(Window->ZoomBox()->DroppedDown());
  EXPECT_TRUE(PagesFocused());
  EXPECT_EQ(Closes, 0);

  // The page box: Esc gives the focus to the pages.
  Window->PageBox()->SetFocus();
  ASSERT_FALSE(PagesFocused());
  Esc();
  EXPECT_TRUE(PagesFocused());
  EXPECT_EQ(Closes, 0);

  // An open menu takes Esc, not the preview: the first closes the drop-down,
  // the second leaves the menu bar.
  PostMessage(pages->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessage(pages->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(Window->MainMenu()->Track(0, true));
  EXPECT_EQ(Closes, 0);

  // Back on the pages, Esc closes again.
  Esc();
  EXPECT_EQ(Closes, 1);
}

TEST_F(PreviewWindowTest, EveryCommandHasAPictureOfItsOwnAndTheMenusShowTheirButtons) {
  Open();
  TCustomImageList* small = Window->SmallImages();
  ASSERT_EQ(small->Width(), 16);
  ASSERT_GE(small->Count(), 32);
  // The pictures the buttons and menus name, each distinct from every other (29
  // serves "Page Numbering" and the explorer's "Properties").
  std::set<int> used;
  for (int k = 0; k < Window->ComponentCount(); ++k) {
    TComponent* c = Window->Components(k);
    if (auto* b = dynamic_cast<TToolButton*>(c); b && b->Style() != tbsSeparator) used.insert(b->ImageIndex());
    else if (auto* m = dynamic_cast<TMenuItem*>(c); m && m->ImageIndex() >= 0) used.insert(m->ImageIndex());
  }
  EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23,
                                 24, 26, 28, 29, 30, 31}));
  std::map<std::vector<TColor>, int> seen;
  const TColor clear(0xFF00FF);
  for (int i : used) {
    const std::vector<TColor> px = ImagePixels(small, i);
    EXPECT_GT(std::count_if(px.begin(), px.end(), [&](TColor c) { return c != clear; }), 20) << i;
    auto [it, fresh] = seen.emplace(px, i);
    EXPECT_TRUE(fresh) << "picture " << i << " is picture " << it->second;
  }
  // Marks at named pixels: the arrows point their way, the first and last page
  // have their bar, the page pictures hold one, two and four sheets.
  auto at = [&](int Index, int X, int Y) { return ImagePixels(small, Index)[Y * 16 + X]; };
  const TColor navy(0x800000), white = clWhite;
  EXPECT_EQ(at(14, 5, 7), navy);  // previous: tip at the left,
  EXPECT_EQ(at(14, 5, 6), clear);
  EXPECT_EQ(at(14, 10, 2), navy);  // base at the right
  EXPECT_EQ(at(15, 10, 7), navy);  // next: tip at the right,
  EXPECT_EQ(at(15, 10, 6), clear);
  EXPECT_EQ(at(15, 5, 2), navy);  // base at the left
  EXPECT_EQ(at(13, 3, 2), navy);  // first: a bar before the tip
  EXPECT_EQ(at(13, 3, 12), navy);
  EXPECT_EQ(at(16, 12, 2), navy);  // last: a bar after the tip
  EXPECT_EQ(at(16, 12, 12), navy);
  for (auto [index, sheets] : {std::pair{7, std::vector<TPoint>{{7, 8}}},
                               std::pair{8, std::vector<TPoint>{{3, 8}, {11, 8}}},
                               std::pair{9, std::vector<TPoint>{{3, 4}, {11, 4}, {3, 12}, {11, 12}}}}) {
    SCOPED_TRACE(index);
    for (TPoint p : sheets) EXPECT_EQ(at(index, p.X, p.Y), white) << p.X << "," << p.Y;
  }
  const TColor black = clBlack;
  for (TPoint p : {TPoint(7, 4), TPoint(8, 4), TPoint(4, 7), TPoint(4, 8), TPoint(7, 12), TPoint(12, 8)})
    EXPECT_EQ(at(9, p.X, p.Y), black) << "the frames between the four sheets at " << p.X << "," << p.Y;
  EXPECT_EQ(at(8, 7, 8), black);  // the two frames between two sheets
  EXPECT_EQ(at(8, 8, 8), black);
  EXPECT_EQ(at(8, 4, 14), clear);  // two sheets lie across, not up
  EXPECT_EQ(at(7, 1, 8), clear);  // one sheet stands upright in the middle
  // The menus show the pictures of their buttons.
  for (auto [item, button] : {std::pair{"miFileDesign", "tbReportDesigner"}, std::pair{"miFileLoad", "tbFileLoad"},
                              std::pair{"miFileClose", "tbFileUnload"}, std::pair{"miFileSave", "tbFileSave"},
                              std::pair{"miFilePrint", "tbPrintDialog"}, std::pair{"miFilePageSetup", "tbPageSetup"},
                              std::pair{"miFormatPageBackground", "tbPageBackground"},
                              std::pair{"miFormatShrinkToPageWidth", "tbShrinkToPageWidth"},
                              std::pair{"miViewExplorer", "tbViewExplorer"},
                              std::pair{"miViewThumbnails", "tbViewThumbnails"},
                              std::pair{"miZoomPercent100", "tbPercent100"}, std::pair{"miZoomPageWidth", "tbPageWidth"},
                              std::pair{"miZoomWholePage", "tbOnePage"}, std::pair{"miZoomTwoPages", "tbTwoPage"},
                              std::pair{"miZoomFourPages", "tbFourPage"},
                              std::pair{"miZoomWidenToSourceWidth", "tbWidenToSourceWidth"},
                              std::pair{"miGoToFirstPage", "tbGotoFirstPage"}, std::pair{"miGoToPrevPage", "tbGotoPrevPage"},
                              std::pair{"miGoToNextPage", "tbGotoNextPage"}, std::pair{"miGoToLastPage", "tbGotoLastPage"},
                              std::pair{"miHelpTopics", "tbHelp"}, std::pair{"pmiReportDesign", "tbReportDesigner"},
                              std::pair{"pmiZoomFourPages", "tbFourPage"}, std::pair{"pmiGoToLastPage", "tbGotoLastPage"}}) {
    SCOPED_TRACE(item);
    TMenu* menu = Window->MenuItem(item)->GetParentMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ImagePixels(menu->Images(), Window->MenuItem(item)->ImageIndex()),
              ImagePixels(Window->ToolBar()->Images(), Window->Button(button)->ImageIndex()));
  }
  // The large list is the small one at twice the size.
  TCustomImageList* large = Window->LargeImages();
  ASSERT_EQ(large->Width(), 32);
  ASSERT_EQ(large->Count(), small->Count());
  for (int i : {1, 9, 15}) {
    const std::vector<TColor> s = ImagePixels(small, i), l = ImagePixels(large, i);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ASSERT_EQ(l[y * 32 + x], s[(y / 2) * 16 + x / 2]) << i << ": " << x << "," << y;
  }
}

TEST_F(PreviewWindowTest, TheHiddenMenuItemsStandWithTheirShortcutsAndRunNothing) {
  Open();
  struct TCase {
    const char* Name;
    const char* Caption;
    TShortCut Key;
  } cases[] = {
      {"miEdit", "&Edit", 0},
      {"miEditFind", "&Find...", ShortCut('F', {ssCtrl})},
      {"miEditFindNext", "Find Ne&xt", ShortCut(VK_F3, {})},
      {"miEditReplace", "&Replace...", ShortCut('R', {ssCtrl})},
      {"miViewToolBar", "&Toolbar", 0},
      {"miHelpAbout", "&About...", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMenuItem* item = Window->MenuItem(c.Name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption(), c.Caption);
    EXPECT_EQ(item->ShortCut(), c.Key);
    bool shown = item->Visible();
    for (TMenuItem* p = item->Parent(); p; p = p->Parent()) shown = shown && p->Visible();
    EXPECT_FALSE(shown);
  }
  // The Edit menu stands between Explorer and View.
  TMenuItem* root = Window->MainMenu()->Items();
  EXPECT_EQ(root->IndexOf(Window->MenuItem("miEdit")), root->IndexOf(Window->MenuItem("miExplorer")) + 1);
  EXPECT_EQ(root->IndexOf(Window->MenuItem("miView")), root->IndexOf(Window->MenuItem("miEdit")) + 1);
}

}  // namespace

namespace {

TEST_F(PreviewWindowTest, LoadAndSaveHoldTheirButtonsDownWhileTheyRunWithoutAnExplorer) {
  Open();
  std::vector<bool> down;
  for (const char* name : {"tbFileLoad", "tbFileSave"}) {
    SCOPED_TRACE(name);
    TToolButton* button = Window->Button(name);
    // The dialog sees the button down; a failing dialog leaves it up again.
    Presenter.AnswerDialog([&](TCommonDialog&) {
      down.push_back(button->Down());
      throw Exception("Der Dialog schlug fehl");
    });
    EXPECT_THROW(button->Click(), Exception);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_TRUE(down[0]);
    EXPECT_FALSE(button->Down());
    down.clear();
    // Once the command returns the button is up, and the next click runs again.
    Presenter.AnswerFile("");
    button->Click();
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(Presenter.PendingAnswers(), 0u);
  }
}

// An explorer with two context commands and a line between them, which hears
// of each command run.
class TCommandExplorer : public TCustomqzPSExplorer, public IqzPSExplorerContextCommandExecutor {
  DECLARE_CLASS(TCommandExplorer, TCustomqzPSExplorer)
 public:
  class TCommand : public TCustomqzPSExplorerContextCommand {
   public:
    TCommand(TCommandExplorer* AExplorer, const String& ACaption, bool AEnabled, bool ARaises)
        : TCustomqzPSExplorerContextCommand(AExplorer), fLog(AExplorer->Log), fEnabled(AEnabled), fRaises(ARaises) {
      Caption = ACaption;
      Hint = ACaption + " ausführen";
      ShortCut = ::ShortCut('K', {ssCtrl, ssShift});
    }
    bool Enabled() const override { return fEnabled; }
    void Execute() override {
      fLog.push_back("run " + Caption);
      if (fRaises) throw Exception("Befehl fehlgeschlagen");
    }
    std::vector<String>& fLog;
    bool fEnabled, fRaises;
  };
  TCommandExplorer() : TCustomqzPSExplorer(nullptr) {}
  std::vector<String> Log;
  std::vector<std::unique_ptr<TCustomqzPSExplorerContextCommand>> Commands;
  void BuildCommandSet(IqzPSExplorerContextCommandBuilder* ABuilder) override {
    Commands.clear();
    Commands.push_back(std::make_unique<TCommand>(this, "Archivieren", true, false));
    Commands.push_back(std::make_unique<TqzPSExplorerContextCommandSeparator>(this));
    Commands.push_back(std::make_unique<TCommand>(this, "Sperren", false, false));
    Commands.push_back(std::make_unique<TCommand>(this, "Fehler", true, true));
    for (auto& c : Commands) ABuilder->AddExplorerContextCommand(c.get());
  }
  void BeforeCommandExecute(TCustomqzPSExplorerContextCommand* C) override { Log.push_back("before " + C->Caption); }
  void AfterCommandExecute(TCustomqzPSExplorerContextCommand* C) override { Log.push_back("after " + C->Caption); }
};
IMPLEMENT_CLASS(TCommandExplorer)

TEST_F(PreviewWindowTest, ExplorerCommandsShowTheirPictureAndTheExplorerHearsOfEachRun) {
  TCommandExplorer explorer;
  Printer.SetExplorer(&explorer);
  Open();
  // Inserted at the top of both menus (the last command first), with caption,
  // hint, shortcut, enabled state and the commands' picture; the line is a
  // separator without a picture.
  for (TMenuItem* menu : {Window->MenuItem("miExplorer"), Window->ExplorerMenu()->Items()}) {
    SCOPED_TRACE(menu->Name());
    ASSERT_GE(menu->Count(), 4);
    EXPECT_EQ(menu->Items(0)->Caption(), "Fehler");
    EXPECT_EQ(menu->Items(1)->Caption(), "Sperren");
    EXPECT_FALSE(menu->Items(1)->Enabled());
    EXPECT_TRUE(menu->Items(2)->IsLine());
    EXPECT_EQ(menu->Items(2)->ImageIndex(), -1);
    TMenuItem* archive = menu->Items(3);
    EXPECT_EQ(archive->Caption(), "Archivieren");
    EXPECT_EQ(archive->Hint(), "Archivieren ausführen");
    EXPECT_EQ(archive->ShortCut(), ShortCut('K', {ssCtrl, ssShift}));
    ASSERT_GE(archive->ImageIndex(), 32);
    EXPECT_EQ(ImagePixels(Window->SmallImages(), archive->ImageIndex()),
              ImagePixels(Window->SmallImages(), menu->Items(0)->ImageIndex()));
    TBitmap* picture = explorer.Commands[0]->Bitmap();
    ASSERT_FALSE(picture->Empty());
    const std::vector<TColor> px = ImagePixels(Window->SmallImages(), archive->ImageIndex());
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const TColor c = picture->Canvas()->Pixels(x, y);
        ASSERT_EQ(px[y * 16 + x], c == picture->Canvas()->Pixels(0, 15) ? TColor(0xFF00FF) : c) << x << "," << y;
      }
    EXPECT_EQ(Window->LargeImages()->Count(), Window->SmallImages()->Count());
  }
  // The explorer hears before and after every run, also of a disabled command
  // (which does not run) and of one that raises.
  Window->ExecuteExplorerCommand(Window->MenuItem("miExplorer")->Items(3));
  Window->ExecuteExplorerCommand(Window->MenuItem("miExplorer")->Items(1));
  EXPECT_THROW(Window->ExecuteExplorerCommand(Window->ExplorerMenu()->Items()->Items(0)), Exception);
  EXPECT_EQ(explorer.Log, (std::vector<String>{"before Archivieren", "run Archivieren", "after Archivieren",
                                               "before Sperren", "after Sperren", "before Fehler", "run Fehler",
                                               "after Fehler"}));
  delete Window;
  Window = nullptr;
  Printer.SetExplorer(nullptr);
}

}  // namespace
