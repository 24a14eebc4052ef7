// The standard preview form's small dialogs as a user opens them from its
// tool bar and menus, answered by the scripted presenter and the dialogs'
// shown hooks: the page background palette, the multiple-pages chooser, the
// zoom dialog and the options dialog, each applied to the preview; and the
// pictures the menus show beside their commands.
#include "printing/previewwindow/qzPSPrVwStd.h"

#include "printing/preview/qzPSPrVwOpt.h"
#include "printing/preview/qzfmClr.h"
#include "printing/preview/qzfmMnPg.h"
#include "printing/preview/qzfmZoom.h"
#include "tests/printing/previewwindow/PreviewFixture.h"

namespace {

class PreviewDialogsTest : public PreviewWindowTest {
 protected:
  void SetUp() override {
    PreviewWindowTest::SetUp();
    Open();
    Window->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    ColorPaletteShownHook = nullptr;
    PageChooserShownHook = nullptr;
    Presenter.SetOnModalForm(nullptr);
    PreviewWindowTest::TearDown();
  }
  TqzPreview* Preview() const { return Window->Preview(); }
  TToolButton* Button(const char* Name) const { return Window->Button(Name); }
};

// The palette opens below the background button (from the menu at the
// preview's corner); the colour chosen becomes the page's background.
TEST_F(PreviewDialogsTest, TheBackgroundPaletteOpensAtItsButtonAndColoursThePage) {
  TToolButton* button = Button("tbPageBackground");
  TPoint at;
  bool heldDown = false;
  ColorPaletteShownHook = [&](TqzfmColorPalette* p) {
    at = TPoint(p->Left(), p->Top());
    heldDown = button->Down();
    p->ColorButton(2, 1)->Click();
  };
  button->Click();
  EXPECT_EQ(at, button->ClientToScreen(TPoint(0, button->Height())));
  EXPECT_TRUE(heldDown);
  EXPECT_FALSE(button->Down());
  const TColor chosen = TqzfmColorPalette::ButtonColor(1 * 8 + 2);
  EXPECT_EQ(Preview()->PageBackground()->Mode(), bmBrush);
  EXPECT_EQ(Preview()->PageBackground()->Brush()->Color(), chosen);
  TqzBackground* page = Link.GetRealPrinterPage()->Background();
  EXPECT_EQ(page->Mode(), bmBrush);
  EXPECT_EQ(page->Brush()->Color(), chosen);

  ColorPaletteShownHook = [&](TqzfmColorPalette* p) {
    at = TPoint(p->Left(), p->Top());
    p->NoFillButton()->Click();
  };
  Window->MenuItem("miFormatPageBackground")->Click();
  EXPECT_EQ(at, Preview()->ClientToScreen(TPoint(0, 0)));
  EXPECT_EQ(Link.GetRealPrinterPage()->Background()->Mode(), bmNone);
}

// The chooser opens under the button with the form's page picture; the pages
// chosen are shown side by side; a cancelled chooser changes nothing.
TEST_F(PreviewDialogsTest, TheMultiplePagesChooserShowsTheChosenPagesAtOnce) {
  TToolButton* button = Button("tbMultiplePages");
  TCustomImageList* images = nullptr;
  int imageIndex = -1, columns = 0, rows = 0;
  bool heldDown = false;
  PageChooserShownHook = [&](TfmPageChooser* ch) {
    images = ch->Images();
    imageIndex = ch->ImageIndex();
    heldDown = button->Down();
    columns = ch->GridColumns();
    rows = ch->GridRows();
    const TRect cell = ch->CellRect(1, 1);
    ch->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(Word(cell.Left + 2), Word(cell.Top + 2)));
    ch->Perform(WM_LBUTTONUP, 0, MAKELPARAM(Word(cell.Left + 2), Word(cell.Top + 2)));
  };
  button->Click();
  EXPECT_EQ(images, Window->StubImages());
  EXPECT_EQ(imageIndex, 0);
  ASSERT_EQ(Window->StubImages()->Count(), 2);
  EXPECT_TRUE(heldDown);
  EXPECT_FALSE(button->Down());
  EXPECT_EQ(columns, 3) << "it starts with three columns and two rows when they fit";
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(Preview()->ZoomMode(), pzmPages);
  EXPECT_EQ(Preview()->PageXCount(), 2);
  EXPECT_EQ(Preview()->PageYCount(), 2);

  Window->ApplyZoomText("100%");
  PageChooserShownHook = [](TfmPageChooser* ch) { ch->Perform(WM_KEYDOWN, VK_ESCAPE, 0); };
  button->Click();
  EXPECT_EQ(Preview()->ZoomMode(), pzmNone);
  EXPECT_EQ(Preview()->ZoomFactor(), 100);
}

// The zoom dialog from View, Zoom, Setup: its choice reaches the preview and the zoom box.
TEST_F(PreviewDialogsTest, TheZoomDialogSetsThePreviewsZoomAndTheBoxShowsIt) {
  Window->ApplyZoomText("75");
  int shown = 0;
  Presenter.SetOnModalForm([&](TCustomForm* f) {
    auto* d = dynamic_cast<TfmZoom*>(f);
    ASSERT_NE(d, nullptr);
    ++shown;
    EXPECT_TRUE(d->rbtn75->Checked());
    d->rbtn200->SetChecked(true);
    d->btnOK->Click();
  });
  Window->MenuItem("miZoomSetup")->Click();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Preview()->ZoomFactor(), 200);
  EXPECT_EQ(Window->ZoomBox()->Text(), "200%");
  // Cancelled: the zoom stays.
  Presenter.SetOnModalForm([](TCustomForm* f) {
    auto* d = dynamic_cast<TfmZoom*>(f);
    ASSERT_NE(d, nullptr);
    d->rbtn50->SetChecked(true);
    d->btnCancel->Click();
  });
  Window->MenuItem("miZoomSetup")->Click();
  EXPECT_EQ(Preview()->ZoomFactor(), 200);
}

// The options dialog from File, Options: units, margins shown and the zoom step reach the preview.
TEST_F(PreviewDialogsTest, TheOptionsDialogChangesThePreviewsUnitsMarginsAndZoomStep) {
  ASSERT_TRUE(Preview()->OptionsView().Contains(povMargins));
  Presenter.SetOnModalForm([](TCustomForm* f) {
    auto* d = dynamic_cast<TqzfmOptions*>(f);
    ASSERT_NE(d, nullptr);
    d->cbxMeasurementUnits->SetItemIndex(int(pmuInches));
    d->chbxShowMargins->SetChecked(false);
    d->seZoomStep->SetValue(15);
    d->btnOk->Click();
  });
  Window->MenuItem("miFilePreferences")->Click();
  EXPECT_EQ(Preview()->MeasurementUnits(), pmuInches);
  EXPECT_FALSE(Preview()->OptionsView().Contains(povMargins));
  EXPECT_EQ(Preview()->ZoomStep(), 15);
  EXPECT_EQ(Link.GetRealPrinterPage()->MeasurementUnits(), muInches) << "the page keeps the units too";
  EXPECT_NE(Window->MarginBar()->Panels()->Items(2)->Text().find("\""), String::npos)
      << "the margin bar writes inches: " << Window->MarginBar()->Panels()->Items(2)->Text();
}

// Menu items show the picture of the tool button of the same command; the
// popup menus draw theirs from the form's image lists.
TEST_F(PreviewDialogsTest, MenusShowTheirCommandsPictures) {
  const struct {
    const char* Item;
    const char* Button;
  } pairs[] = {{"miFileDesign", "tbReportDesigner"}, {"miFileLoad", "tbFileLoad"},
               {"miFileClose", "tbFileUnload"},     {"miFileSave", "tbFileSave"},
               {"miFilePrint", "tbPrintDialog"},        {"miFilePageSetup", "tbPageSetup"},
               {"miViewExplorer", "tbViewExplorer"}, {"miViewThumbnails", "tbViewThumbnails"},
               {"miFormatShrinkToPageWidth", "tbShrinkToPageWidth"},
               {"miFormatPageBackground", "tbPageBackground"},
               {"miZoomPercent100", "tbPercent100"},  {"miZoomPageWidth", "tbPageWidth"},
               {"miZoomWholePage", "tbOnePage"},      {"miZoomTwoPages", "tbTwoPage"},
               {"miZoomFourPages", "tbFourPage"},     {"miZoomWidenToSourceWidth", "tbWidenToSourceWidth"},
               {"miGoToFirstPage", "tbGotoFirstPage"}, {"miGoToPrevPage", "tbGotoPrevPage"},
               {"miGoToNextPage", "tbGotoNextPage"},  {"miGoToLastPage", "tbGotoLastPage"},
               {"miHelpTopics", "tbHelp"},            {"pmiReportDesign", "tbReportDesigner"},
               {"pmiPageSetup", "tbPageSetup"},       {"pmiReportShrinkToPageWidth", "tbShrinkToPageWidth"},
               {"pmiZoomFourPages", "tbFourPage"},    {"pmiGoToLastPage", "tbGotoLastPage"},
               {"pmiExplorerLoadData", "tbFileLoad"}, {"pmiExplorerUnloadData", "tbFileUnload"}};
  for (const auto& p : pairs) {
    ASSERT_NE(Window->MenuItem(p.Item), nullptr) << p.Item;
    ASSERT_NE(Button(p.Button), nullptr) << p.Button;
    EXPECT_EQ(Window->MenuItem(p.Item)->ImageIndex(), Button(p.Button)->ImageIndex()) << p.Item;
  }
  for (const char* name : {"miExplorerCreateNewFolder", "miExplorerDelete", "miExplorerProperties",
                           "pmiExplorerCreateFolder", "pmiExplorerDelete", "pmiExplorerProperties"})
    EXPECT_GE(Window->MenuItem(name)->ImageIndex(), 20) << name;
  for (const char* name : {"pmPreview", "pmPrintStyles", "pmToolBar", "pmExplorer", "pmDesigners"}) {
    auto* menu = dynamic_cast<TPopupMenu*>(Window->FindComponent(name));
    ASSERT_NE(menu, nullptr) << name;
    EXPECT_EQ(menu->Images(), Window->SmallImages()) << name;
  }
  EXPECT_EQ(static_cast<TPopupMenu*>(Window->FindComponent("pmThumbnails"))->Images(), Window->StubImages());
}

}  // namespace
