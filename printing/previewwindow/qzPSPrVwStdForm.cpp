// The standard preview form: the preview window with its main menu, tool bar,
// popup menus, zoom box and page box, and the rules by which each command is
// enabled, shown, checked or held down.
#include <algorithm>
#include <memory>

#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSEngn.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/base/qzPrnDev.h"
#include "printing/previewwindow/qzPSPrVwStd.h"
#include "printing/preview/qzfmMnPg.h"
#include "printing/styles/qzPgsDlg.h"

IMPLEMENT_CLASS(TqzfmStdPreview)

namespace {

struct TSizes {
  int ToolBarHeight, ButtonWidth, ButtonHeight, ZoomPanelWidth;
};
constexpr TSizes kSizes[2] = {{38, 25, 24, 140}, {54, 40, 40, 160}};

}  // namespace

TqzfmStdPreview::TqzfmStdPreview(TComponent* AOwner) : TCustomqzPSPreviewWindow(AOwner) {
  SetCaption("Preview");
  SetBounds(0, 0, 1004, 492);
  SetPosition(poDefault);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  fTimer = new TTimer(this);
  fTimer->SetName("Timer1");
  fTimer->SetEnabled(false);
  fTimer->SetOnTimer(TNotifyEvent(this, &TqzfmStdPreview::TimerTick));
}

TqzfmStdPreview::~TqzfmStdPreview() {
  // The zoom box outlives this part of the form: it gets its own window procedure back.
  if (fZoomBox) fZoomBox->WindowProc = fZoomBoxWindowProc;
}

void TqzfmStdPreview::AfterConstruction() {
  if (Preview()) return;  // once
  fFlatCtrls = true;
  fLargeBtns = false;
  TCustomqzPSPreviewWindow::AfterConstruction();
  fToolBar->Realign();
}

TToolButton* TqzfmStdPreview::Button(const String& Name) const {
  auto it = fButtons.find(Name);
  return it == fButtons.end() ? nullptr : it->second;
}

TMenuItem* TqzfmStdPreview::MenuItem(const String& Name) const {
  auto it = fItems.find(Name);
  return it == fItems.end() ? nullptr : it->second;
}

// --- creating the controls ----------------------------------------------------------------------

void TqzfmStdPreview::CreateImages() {
  // The tool bar's and menus' pictures: one strip of 16 x 16 images in the
  // order of their indexes, on the transparent colour 0xFF00FF.
  fSmallImages = new TCustomImageList(this);
  fSmallImages->SetName("ilToolBarSmall");
  TBitmap strip;
  strip.LoadFromResourceName("IDB_QZPSPREVIEW_TOOLBAR");
  fSmallImages->AddMasked(&strip, TColor(0xFF00FF));
  fLargeImages = new TCustomImageList(this);
  fLargeImages->SetName("ilToolBarLarge");
  fLargeImages->SetWidth(2 * fSmallImages->Width());
  fLargeImages->SetHeight(2 * fSmallImages->Height());
  for (int i = 0; i < fSmallImages->Count(); ++i) AddLargeImage(i);
  fStubImages = new TCustomImageList(this);
  fStubImages->SetName("ilStub");
  std::unique_ptr<TBitmap> page(CreatePageStubGlyph());
  fStubImages->AddMasked(page.get(), clWhite);
  // Two pages side by side, smaller.
  TBitmap pages;
  pages.SetSize(16, 16);
  TCanvas* c = pages.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, 16, 16));
  c->Brush()->SetColor(clBlack);
  for (int x : {1, 9}) {
    c->FrameRect(TRect(x, 3, x + 6, 12));
    c->FillRect(TRect(x + 1, 5, x + 5, 6));
    c->FillRect(TRect(x + 1, 8, x + 4, 9));
  }
  fStubImages->AddMasked(&pages, clWhite);
}

// The large image of a small one: drawn on the transparent colour at the small
// size, stretched to twice the size and added masked.
void TqzfmStdPreview::AddLargeImage(int SmallIndex) {
  const int w = fSmallImages->Width(), h = fSmallImages->Height();
  TBitmap small;
  small.SetSize(w, h);
  small.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
  small.Canvas()->FillRect(TRect(0, 0, w, h));
  fSmallImages->Draw(small.Canvas(), 0, 0, SmallIndex);
  TBitmap large;
  large.SetSize(2 * w, 2 * h);
  large.Canvas()->StretchDraw(TRect(0, 0, 2 * w, 2 * h), &small);
  fLargeImages->AddMasked(&large, TColor(0xFF00FF));
}

// The images of the menu items, by name (the tool buttons' images of the same commands).
void TqzfmStdPreview::AssignMenuImages() {
  static const std::pair<const char*, int> kImages[] = {
      {"miFileDesign", 0}, {"miFileSave", 19}, {"miFileLoad", 23}, {"miFileClose", 24}, {"miFilePrint", 2},
      {"miFilePageSetup", 3}, {"miFormatPageBackground", 4}, {"miFormatShrinkToPageWidth", 12},
      {"miExplorerCreateNewFolder", 20}, {"miExplorerDelete", 22}, {"miExplorerProperties", 29},
      {"miViewExplorer", 30}, {"miViewThumbnails", 31}, {"miZoomPercent100", 5}, {"miZoomPageWidth", 6},
      {"miZoomWholePage", 7}, {"miZoomTwoPages", 8}, {"miZoomFourPages", 9}, {"miZoomWidenToSourceWidth", 11},
      {"miFormatTitle", 26}, {"miFormatDateTime", 28}, {"miFormatPageNumbering", 29}, {"miGoToFirstPage", 13},
      {"miGoToPrevPage", 14}, {"miGoToNextPage", 15}, {"miGoToLastPage", 16}, {"miHelpTopics", 17},
      {"pmiReportDesign", 0}, {"pmiPageSetup", 3}, {"pmiReportShrinkToPageWidth", 12}, {"pmiZoomPercent100", 5},
      {"pmiZoomPageWidth", 6}, {"pmiZoomWholePage", 7}, {"pmiZoomTwoPages", 8}, {"pmiZoomFourPages", 9},
      {"pmiZoomWidenToSourceWidth", 11}, {"pmiGoToFirstPage", 13}, {"pmiGoToPrevPage", 14},
      {"pmiGoToNextPage", 15}, {"pmiGoToLastPage", 16}, {"pmiExplorerLoadData", 23},
      {"pmiExplorerUnloadData", 24}, {"pmiExplorerCreateFolder", 20}, {"pmiExplorerDelete", 22},
      {"pmiExplorerProperties", 29}};
  for (const auto& [name, index] : kImages)
    if (TMenuItem* item = MenuItem(name)) item->SetImageIndex(index);
}

TToolButton* TqzfmStdPreview::AddButton(const char* Name, int ImageIndex, int Tag, TToolButtonStyle Style,
                                        TNotifyEvent Click) {
  auto* b = new TToolButton(this);
  b->SetName(Name);
  b->SetStyle(Style);
  b->SetImageIndex(ImageIndex);
  b->SetTag(Tag);
  if (Style == tbsSeparator) b->SetWidth(8);
  b->SetOnClick(std::move(Click));
  b->SetParent(fToolBar);
  b->SetShowHint(true);
  fButtons[Name] = b;
  return b;
}

TMenuItem* TqzfmStdPreview::AddItem(TMenuItem* Parent, const char* Name, const String& Caption, TShortCut Key,
                                    TNotifyEvent Click, int Tag) {
  auto* item = new TMenuItem(this);
  if (Name && *Name) {
    item->SetName(Name);
    fItems[Name] = item;
  }
  item->SetCaption(Caption);
  item->SetShortCut(Key);
  item->SetTag(Tag);
  item->SetOnClick(std::move(Click));
  Parent->Add(item);
  return item;
}

void TqzfmStdPreview::CreateToolBar() {
  fToolBar = new TToolBar(this);
  fToolBar->SetName("ToolBar");
  fToolBar->SetParent(this);
  fToolBar->SetAlign(alTop);
  fToolBar->SetFlat(true);
  fToolBar->SetImages(fSmallImages);
  fToolBar->SetIndent(4);
  fToolBar->SetWrapable(false);
  fToolBar->SetShowHint(true);
  using T = TqzfmStdPreview;
  auto ev = [this](void (T::*m)(TObject*)) { return TNotifyEvent(this, m); };
  AddButton("tbReportDesigner", 0, 0, tbsButton, ev(&T::DesignClick));
  AddButton("tbFileLoad", 23, 0, tbsButton, ev(&T::LoadClick));
  AddButton("tbFileUnload", 24, 0, tbsButton, ev(&T::UnloadClick));
  AddButton("tbFileSave", 19, 0, tbsButton, ev(&T::SaveClick));
  AddButton("tbSeparator1", -1, 0, tbsSeparator, TNotifyEvent());
  AddButton("tbPrint", 1, 0, tbsButton, ev(&T::PrintClick));
  AddButton("tbPrintDialog", 2, 1, tbsButton, ev(&T::PrintClick));
  AddButton("tbPageSetup", 3, 2, tbsDropDown, ev(&T::PageSetupClick));
  AddButton("tbSeparator3", -1, 0, tbsSeparator, TNotifyEvent());
  AddButton("tbViewExplorer", 30, 0, tbsCheck, ev(&T::ViewToggleClick));
  AddButton("tbViewThumbnails", 31, 0, tbsCheck, ev(&T::ViewToggleClick));
  AddButton("tbSeparator2", -1, 0, tbsSeparator, TNotifyEvent());
  TToolButton* shrink = AddButton("tbShrinkToPageWidth", 12, 0, tbsCheck, ev(&T::ShrinkClick));
  shrink->SetGrouped(true);
  shrink->SetAllowAllUp(true);
  AddButton("tbPageBackground", 4, 0, tbsButton, ev(&T::BackgroundClick));
  AddButton("tbSeparator6", -1, 0, tbsSeparator, TNotifyEvent());
  AddButton("tbPercent100", 5, 0, tbsButton, ev(&T::ZoomClick));
  AddButton("tbPageWidth", 6, 1, tbsButton, ev(&T::ZoomClick));
  AddButton("tbOnePage", 7, 2, tbsButton, ev(&T::ZoomClick));
  AddButton("tbTwoPage", 8, 3, tbsButton, ev(&T::ZoomClick));
  AddButton("tbFourPage", 9, 4, tbsButton, ev(&T::ZoomClick));
  AddButton("tbMultiplePages", 10, 0, tbsButton, ev(&T::MultiplePagesClick));
  AddButton("tbWidenToSourceWidth", 11, 5, tbsButton, ev(&T::ZoomClick));
  AddButton("tbSeparator4", -1, 0, tbsSeparator, TNotifyEvent());
  fZoomPanel = new TPanel(this);
  fZoomPanel->SetName("pnlZoomCbx");
  fZoomPanel->SetCaption(String());
  fZoomPanel->SetBevelOuter(bvNone);
  fZoomPanel->SetBounds(0, 0, 138, 24);
  fZoomPanel->SetParent(fToolBar);
  AddButton("tbSeparator5", -1, 0, tbsSeparator, TNotifyEvent());
  AddButton("tbGotoFirstPage", 13, 0, tbsButton, ev(&T::GoClick));
  AddButton("tbGotoPrevPage", 14, 1, tbsButton, ev(&T::GoClick));
  AddButton("tbSeparator7", -1, 0, tbsSeparator, TNotifyEvent());
  fPagePanel = new TPanel(this);
  fPagePanel->SetName("pnlCurrentPage");
  fPagePanel->SetCaption(String());
  fPagePanel->SetBevelOuter(bvNone);
  fPagePanel->SetBounds(0, 0, 59, 24);
  fPagePanel->SetParent(fToolBar);
  AddButton("tbSeparator9", -1, 0, tbsSeparator, TNotifyEvent());
  AddButton("tbGotoNextPage", 15, 2, tbsButton, ev(&T::GoClick));
  AddButton("tbGotoLastPage", 16, 3, tbsButton, ev(&T::GoClick));
  AddButton("tbSeparator8", -1, 0, tbsSeparator, TNotifyEvent());
  AddButton("tbHelp", 17, 0, tbsButton, ev(&T::HelpClick));
  AddButton("tbClose", 18, 0, tbsButton, ev(&T::CloseClick));

  fPageBox = new TqzPSSpinEdit(this);
  fPageBox->SetName("PageBox");
  fPageBox->SetParent(fPagePanel);
  fPageBox->SetBounds(0, 0, fPagePanel->Width(), 21);
  fPageBox->SetMinValue(1);
  fPageBox->SetMaxValue(1);
  fPageBox->SetValue(1);
  fPageBox->SetOnExit(TNotifyEvent(this, &TqzfmStdPreview::PageBoxExit));
  fPageBox->SetOnSpinKeyPress(TKeyPressEvent(this, &TqzfmStdPreview::PageBoxKeyPress));
  fPageBox->SetOnButtonClick(TqzPSSpinButtonClickEvent(this, &TqzfmStdPreview::PageBoxButton));
  fZoomBox = new TqzZoomFactorComboEdit(this);
  fZoomBox->SetName("ZoomBox");
  fZoomBox->SetParent(fZoomPanel);
  fZoomBox->SetBounds(0, 0, fZoomPanel->Width(), fPageBox->Height());
  fZoomBox->SetDropDownCount(ZoomFactors()->Count());
  fZoomBox->Items()->Assign(ZoomFactors());
  fZoomBox->SetOnClick(TNotifyEvent(this, &TqzfmStdPreview::ZoomBoxClick));
  fZoomBox->SetOnExit(TNotifyEvent(this, &TqzfmStdPreview::ZoomBoxExit));
  fZoomBox->SetOnKeyDown(TKeyEvent(this, &TqzfmStdPreview::ZoomBoxKeyDown));
  fZoomBox->SetOnCloseUp(TqzCloseUpEvent(this, &TqzfmStdPreview::ZoomBoxCloseUp));
  fZoomBox->SetHint("Zoom");
  fZoomBox->SetShowHint(true);
  fZoomBoxWindowProc = fZoomBox->WindowProc;
  fZoomBox->WindowProc = TWndMethod(this, &TqzfmStdPreview::ZoomBoxWindowProc);
}

void TqzfmStdPreview::CreateMenus() {
  using T = TqzfmStdPreview;
  auto ev = [this](void (T::*m)(TObject*)) { return TNotifyEvent(this, m); };
  const TNotifyEvent none;
  fMainMenu = new TMainMenu(this);
  fMainMenu->SetName("MainMenu1");
  fMainMenu->SetImages(fSmallImages);
  TMenuItem* root = fMainMenu->Items();
  TMenuItem* file = AddItem(root, "miFile", "&File", 0, none);
  AddItem(file, "miFileDesign", "&Design...", ShortCut('D', {ssCtrl}), ev(&T::DesignClick));
  AddItem(file, "miFileRebuild", "&Rebuild", ShortCut(VK_F5, {ssCtrl}), ev(&T::RebuildClick));
  AddItem(file, "miLine2", "-", 0, none);
  AddItem(file, "miFileLoad", "&Load", ShortCut('O', {ssCtrl}), ev(&T::LoadClick));
  AddItem(file, "miFileClose", "U&nload", ShortCut(VK_F4, {ssCtrl}), ev(&T::UnloadClick));
  AddItem(file, "miFileSave", "&Save", ShortCut('S', {ssCtrl}), ev(&T::SaveClick));
  AddItem(file, "miLine4", "-", 0, none);
  AddItem(file, "miFilePrint", "&Print...", ShortCut('P', {ssCtrl}), ev(&T::PrintClick), 1);
  AddItem(file, "miFilePageSetup", "Page Set&up...", 0, ev(&T::PageSetupClick));
  AddItem(file, "miFilePrintStyles", "Print Styles", 0, ev(&T::PrintStylesPopup));
  AddItem(file, "miLine3", "-", 0, none);
  AddItem(file, "miFilePreferences", "&Options...", 0, ev(&T::OptionsClick));
  AddItem(file, "miLine1", "-", 0, none);
  AddItem(file, "miFileExit", "&Close", 0, ev(&T::CloseClick));
  TMenuItem* explorer = AddItem(root, "miExplorer", "E&xplorer", 0, none);
  AddItem(explorer, "miExplorerCreateNewFolder", "Create &Folder", ShortCut('5', {ssAlt}), ev(&T::ExplorerClick), 0);
  AddItem(explorer, "miExplorerDelete", "&Delete...", ShortCut(VK_DELETE, {}), ev(&T::ExplorerClick), 1);
  AddItem(explorer, "miExplorerRename", "Rena&me", ShortCut(VK_F2, {}), ev(&T::ExplorerClick), 2);
  AddItem(explorer, "miExplorerProperties", "&Properties...", ShortCut(VK_F10, {ssAlt}), ev(&T::ExplorerClick), 3);
  // The edit commands have no meaning in the preview: the menu stays hidden.
  TMenuItem* edit = AddItem(root, "miEdit", "&Edit", 0, none);
  AddItem(edit, "miEditFind", "&Find...", ShortCut('F', {ssCtrl}), none);
  AddItem(edit, "miEditFindNext", "Find Ne&xt", ShortCut(VK_F3, {}), none);
  AddItem(edit, "miEditReplace", "&Replace...", ShortCut('R', {ssCtrl}), none);
  edit->SetVisible(false);
  TMenuItem* view = AddItem(root, "miView", "&View", 0, none);
  AddItem(view, "miViewMargins", "&Margins", ShortCut('M', {ssCtrl}), ev(&T::ViewToggleClick));
  AddItem(view, "miViewFlatTBtns", "&Flat ToolBar Buttons", 0, ev(&T::ViewToggleClick));
  AddItem(view, "miViewLargeTBtns", "&Large ToolBar Buttons", 0, ev(&T::ViewToggleClick));
  AddItem(view, "miViewToolBar", "&Toolbar", 0, none)->SetVisible(false);
  AddItem(view, "miViewMarginBar", "M&argins Bar", 0, ev(&T::ViewToggleClick));
  AddItem(view, "miViewStatusBar", "&Status Bar", 0, ev(&T::ViewToggleClick));
  AddItem(view, "miViewExplorer", "E&xplorer", ShortCut('X', {ssCtrl}), ev(&T::ViewToggleClick));
  AddItem(view, "miViewThumbnails", "Th&umbnails", ShortCut('U', {ssCtrl}), ev(&T::ViewToggleClick));
  TMenuItem* zoom = AddItem(view, "miViewZoom", "&Zoom", 0, none);
  AddItem(zoom, "miZoomPercent100", "Percent &100", ShortCut(VK_OEM_5, {ssCtrl}), ev(&T::ZoomClick), 0);
  AddItem(zoom, "miZoomPageWidth", "Page &Width", ShortCut('0', {ssCtrl}), ev(&T::ZoomClick), 1);
  AddItem(zoom, "miZoomWholePage", "W&hole Page", ShortCut('1', {ssCtrl}), ev(&T::ZoomClick), 2);
  AddItem(zoom, "miZoomTwoPages", "&Two Pages", ShortCut('2', {ssCtrl}), ev(&T::ZoomClick), 3);
  AddItem(zoom, "miZoomFourPages", "&Four Pages", ShortCut('4', {ssCtrl}), ev(&T::ZoomClick), 4);
  AddItem(zoom, "miZoomWidenToSourceWidth", "Widen To S&ource Width", ShortCut('W', {ssCtrl}), ev(&T::ZoomClick), 5);
  AddItem(zoom, "miZoomLine", "-", 0, none);
  AddItem(zoom, "miZoomSetup", "&Setup...", 0, ev(&T::ZoomSetupClick));
  AddItem(view, "miViewLine", "-", 0, none);
  AddItem(view, "miViewPageHeaders", "Page &Headers", 0, ev(&T::ViewToggleClick));
  AddItem(view, "miViewPageFooters", "Page Foote&rs", 0, ev(&T::ViewToggleClick));
  TMenuItem* format = AddItem(root, "miFormat", "F&ormat", 0, none);
  AddItem(format, "miFormatAutoText", "AutoTe&xt...", 0, ev(&T::FormatClick), 0);
  AddItem(format, "miLine14", "-", 0, none);
  AddItem(format, "miFormatTitle", "T&itle...", 0, ev(&T::FormatClick), 1);
  AddItem(format, "miFormatDateTime", "Date And &Time...", 0, ev(&T::FormatClick), 2);
  AddItem(format, "miFormatPageNumbering", "Page &Numbering...", 0, ev(&T::FormatClick), 3);
  AddItem(format, "miFormatShowHideEmptyPages", "Show &Empty Pages", 0, ev(&T::FormatClick), 4);
  AddItem(format, "miFormatShrinkToPageWidth", "&Fit to Page", 0, ev(&T::ShrinkClick));
  AddItem(format, "miLine13", "-", 0, none);
  AddItem(format, "miFormatPageBackground", "Bac&kground...", ShortCut('K', {ssCtrl}), ev(&T::BackgroundClick));
  TMenuItem* go = AddItem(root, "miGoToPage", "&Go", 0, none);
  AddItem(go, "miGoToFirstPage", "&First Page", ShortCut(VK_HOME, {}), ev(&T::GoClick), 0);
  AddItem(go, "miGoToPrevPage", "&Previous Page", ShortCut(VK_PRIOR, {}), ev(&T::GoClick), 1);
  AddItem(go, "miGoToNextPage", "&Next Page", ShortCut(VK_NEXT, {}), ev(&T::GoClick), 2);
  AddItem(go, "miGoToLastPage", "&Last Page", ShortCut(VK_END, {}), ev(&T::GoClick), 3);
  TMenuItem* help = AddItem(root, "miHelp", "&Help", 0, none);
  AddItem(help, "miHelpTopics", "Help &Topics...", 0, ev(&T::HelpClick));
  AddItem(help, "miHelpAbout", "&About...", 0, none)->SetVisible(false);
  SetMenu(fMainMenu);

  fPreviewMenu = new TPopupMenu(this);
  fPreviewMenu->SetName("pmPreview");
  fPreviewMenu->SetImages(fSmallImages);
  TMenuItem* p = fPreviewMenu->Items();
  AddItem(p, "pmiReportDesign", "&Design...", ShortCut('D', {ssCtrl}), ev(&T::DesignClick))->SetDefault(true);
  AddItem(p, "pmiLine1", "-", 0, none);
  AddItem(p, "pmiPageSetup", "Page Set&up...", 0, ev(&T::PageSetupClick));
  AddItem(p, "pmiFilePrintStyles", "Print Styles", 0, ev(&T::PrintStylesPopup));
  AddItem(p, "pmiReportShrinkToPageWidth", "&Fit to Page", 0, ev(&T::ShrinkClick));
  TMenuItem* pz = AddItem(p, "pmiZoom", "&Zoom", 0, none);
  AddItem(pz, "pmiZoomPercent100", "Percent &100", 0, ev(&T::ZoomClick), 0);
  AddItem(pz, "pmiZoomPageWidth", "Page &Width", 0, ev(&T::ZoomClick), 1);
  AddItem(pz, "pmiZoomWholePage", "W&hole Page", 0, ev(&T::ZoomClick), 2);
  AddItem(pz, "pmiZoomTwoPages", "&Two Pages", 0, ev(&T::ZoomClick), 3);
  AddItem(pz, "pmiZoomFourPages", "&Four Pages", 0, ev(&T::ZoomClick), 4);
  AddItem(pz, "pmiZoomWidenToSourceWidth", "Widen To S&ource Width", 0, ev(&T::ZoomClick), 5);
  AddItem(p, "pmiGoToFirstPage", "&First Page", 0, ev(&T::GoClick), 0);
  AddItem(p, "pmiGoToPrevPage", "&Previous Page", 0, ev(&T::GoClick), 1);
  AddItem(p, "pmiGoToNextPage", "&Next Page", 0, ev(&T::GoClick), 2);
  AddItem(p, "pmiGoToLastPage", "&Last Page", 0, ev(&T::GoClick), 3);
  fPreviewMenu->SetOnPopup(ev(&T::PreviewMenuPopup));
  Preview()->SetPopupMenu(fPreviewMenu);

  fPrintStylesMenu = new TPopupMenu(this);
  fPrintStylesMenu->SetName("pmPrintStyles");
  fPrintStylesMenu->SetImages(fSmallImages);
  fPrintStylesMenu->SetOnPopup(ev(&T::PrintStylesPopup));
  Button("tbPageSetup")->SetDropdownMenu(fPrintStylesMenu);

  fToolBarMenu = new TPopupMenu(this);
  fToolBarMenu->SetName("pmToolBar");
  fToolBarMenu->SetImages(fSmallImages);
  AddItem(fToolBarMenu->Items(), "pmiFlatBtns", "&Flat ToolBar Buttons", 0, ev(&T::ViewToggleClick));
  AddItem(fToolBarMenu->Items(), "pmiLargeBtns", "&Large ToolBar Buttons", 0, ev(&T::ViewToggleClick));
  fToolBarMenu->SetOnPopup(ev(&T::ToolBarMenuPopup));
  fToolBar->SetPopupMenu(fToolBarMenu);

  fThumbnailsMenu = new TPopupMenu(this);
  fThumbnailsMenu->SetName("pmThumbnails");
  AddItem(fThumbnailsMenu->Items(), "pmiSmallThumbnails", "&Small Thumbnails", 0, ev(&T::ThumbnailsSizeClick), 0)
      ->SetRadioItem(true);
  AddItem(fThumbnailsMenu->Items(), "pmiLargeThumbnails", "&Large Thumbnails", 0, ev(&T::ThumbnailsSizeClick), 1)
      ->SetRadioItem(true);

  fExplorerMenu = new TPopupMenu(this);
  fExplorerMenu->SetName("pmExplorer");
  TMenuItem* e = fExplorerMenu->Items();
  AddItem(e, "pmiExplorerLoadData", "&Load", ShortCut(VK_RETURN, {ssCtrl}), ev(&T::LoadClick))->SetDefault(true);
  AddItem(e, "pmiExplorerUnloadData", "U&nload", ShortCut(VK_F4, {ssCtrl}), ev(&T::UnloadClick));
  AddItem(e, "pmiExplorerCreateFolder", "Create &Folder", ShortCut('5', {ssAlt}), ev(&T::ExplorerClick), 0);
  AddItem(e, "pmiExplorerDelete", "&Delete...", ShortCut(VK_DELETE, {}), ev(&T::ExplorerClick), 1);
  AddItem(e, "pmiExplorerRename", "Rena&me", ShortCut(VK_F2, {}), ev(&T::ExplorerClick), 2);
  AddItem(e, "pmiExplorerProperties", "&Properties...", ShortCut(VK_RETURN, {ssAlt}), ev(&T::ExplorerClick), 3);
  fExplorerMenu->SetImages(fSmallImages);

  fDesignersMenu = new TPopupMenu(this);
  fDesignersMenu->SetName("pmDesigners");
  fDesignersMenu->SetImages(fSmallImages);
  fThumbnailsMenu->SetImages(fStubImages);
  AssignMenuImages();
}

void TqzfmStdPreview::CreateControls() {
  CreateImages();
  CreateToolBar();
  TCustomqzPSPreviewWindow::CreateControls();
  CreateMenus();
  ApplySizes();
  ThumbnailsPreview()->SetPopupMenu(fThumbnailsMenu);
}

void TqzfmStdPreview::CenterBox(TWinControl* Box) {
  if (!Box || !Box->Parent()) return;
  Box->SetTop((Box->Parent()->Height() - Box->Height()) / 2 + 1);
}

void TqzfmStdPreview::ApplySizes() {
  const TSizes& s = kSizes[fLargeBtns ? 1 : 0];
  TCustomImageList* images = fLargeBtns ? fLargeImages : fSmallImages;
  fToolBar->SetImages(images);
  fZoomBox->SetImages(images);
  const int indexes[] = {-1, -1, -1, 5, -1, -1, -1, -1, 6, 7, 8, 9, 11};
  for (int i = 0; i < fZoomBox->Items()->Count() && i < 13; ++i) fZoomBox->SetItemImageIndex(i, indexes[i]);
  fToolBar->SetHeight(s.ToolBarHeight);
  fToolBar->SetButtonWidth(s.ButtonWidth);
  fToolBar->SetButtonHeight(s.ButtonHeight);
  fZoomPanel->SetWidth(s.ZoomPanelWidth);
  fZoomPanel->SetHeight(s.ButtonHeight);
  fPagePanel->SetHeight(s.ButtonHeight);
  fZoomBox->SetWidth(fZoomPanel->Width());
  CenterBox(fZoomBox);
  CenterBox(fPageBox);
}

void TqzfmStdPreview::SetFlatCtrls(bool Value) {
  if (fFlatCtrls == Value) return;
  fFlatCtrls = Value;
  fToolBar->SetFlat(Value);
  fZoomBox->SetFlat(Value);
  fPageBox->SetFlat(Value);
  if (!Locked()) UpdateControls();
}

void TqzfmStdPreview::SetLargeBtns(bool Value) {
  if (fLargeBtns == Value) return;
  fLargeBtns = Value;
  ApplySizes();
  if (!Locked()) UpdateControls();
}

void TqzfmStdPreview::LoadStrings() {
  TCustomqzPSPreviewWindow::LoadStrings();
  const struct {
    const char* Button;
    const char* Text;
    const char* ShortCutFrom;
  } hints[] = {{"tbReportDesigner", "Design Report", "miFileDesign"},
               {"tbFileLoad", "Load Report", "miFileLoad"},
               {"tbFileUnload", "Unload Report", "miFileClose"},
               {"tbFileSave", "Save Report", "miFileSave"},
               {"tbPrintDialog", "Print Dialog", nullptr},
               {"tbPageSetup", "Page Setup", "miFilePageSetup"},
               {"tbViewExplorer", "Show Explorer", "miViewExplorer"},
               {"tbViewThumbnails", "Show Thumbnails", "miViewThumbnails"},
               {"tbShrinkToPageWidth", "Shrink To Page", nullptr},
               {"tbPageBackground", "Background", nullptr},
               {"tbPercent100", "Zoom 100%", "miZoomPercent100"},
               {"tbPageWidth", "Zoom Page Width", "miZoomPageWidth"},
               {"tbOnePage", "Whole Page", "miZoomWholePage"},
               {"tbTwoPage", "Two Pages", "miZoomTwoPages"},
               {"tbFourPage", "Four Pages", "miZoomFourPages"},
               {"tbMultiplePages", "Multiple Pages", nullptr},
               {"tbWidenToSourceWidth", "Widen To Source Width", "miZoomWidenToSourceWidth"},
               {"tbGotoFirstPage", "First Page", "miGoToFirstPage"},
               {"tbGotoPrevPage", "Previous Page", "miGoToPrevPage"},
               {"tbGotoNextPage", "Next Page", "miGoToNextPage"},
               {"tbGotoLastPage", "Last Page", "miGoToLastPage"},
               {"tbHelp", "Help Topics", nullptr},
               {"tbClose", "Close Preview", nullptr}};
  for (const auto& h : hints) {
    String shortcut;
    if (h.ShortCutFrom) {
      if (TMenuItem* item = MenuItem(h.ShortCutFrom)) shortcut = ShortCutToText(item->ShortCut());
    } else if (String(h.Button) == "tbPrintDialog") {
      shortcut = "Ctrl+P";
    } else if (String(h.Button) == "tbPageBackground") {
      shortcut = "Ctrl+K";
    }
    if (TToolButton* b = Button(h.Button)) b->SetHint(shortcut.empty() ? String(h.Text) : String(h.Text) + " (" + shortcut + ")");
  }
  UpdatePrintHint();
}

void TqzfmStdPreview::UpdatePrintHint() {
  String name;
  GetDefaultPrinterName(name);
  if (TToolButton* b = Button("tbPrint")) b->SetHint(name.empty() ? String("Print") : "Print (" + name + ")");
}

// --- binding and refresh --------------------------------------------------------------------

void TqzfmStdPreview::InitContent() {
  TCustomqzPSPreviewWindow::InitContent();
  if (TBaseqzReportLink* link = GetReportLink()) fPageBox->SetMaxValue(std::max(1, link->GetPageCount()));
  fZoomBox->SetText(IntToStr(GetZoomFactor()) + "%");
  if (TCustomqzPSExplorerTreeContainer* tree = GetExplorerTree(); tree && tree->TreeControl())
    tree->TreeControl()->SetOnMouseUp(TMouseEvent(this, &TqzfmStdPreview::ExplorerTreeMouseUp));
  if (!HasExplorer())
    for (const char* name : {"miFileSave", "miFileLoad"}) {
      TMenuItem* item = MenuItem(name);
      item->SetCaption(AppendEllipsis(item->Caption()));
    }
}

void TqzfmStdPreview::UpdateControls() {
  if (Locked()) return;
  TCustomqzPSPreviewWindow::UpdateControls();
  if (!fToolBar) return;
  BeginUpdate();
  const int pages = GetPageCount();
  const bool printing = IsPrinting(), building = IsBuilding();
  const int sel = GetSelPageIndex();
  TBaseqzReportLink* link = GetReportLink();
  auto setB = [this](const char* name, bool enabled) {
    if (TToolButton* b = Button(name)) b->SetEnabled(enabled);
  };
  setB("tbReportDesigner", CanDesign());
  setB("tbFileLoad", CanLoadReport());
  setB("tbFileUnload", CanUnloadReport());
  setB("tbFileSave", CanSaveReport());
  setB("tbPrint", CanPrint());
  setB("tbPrintDialog", CanPrint());
  setB("tbPageSetup", CanPageSetup());
  setB("tbShrinkToPageWidth", pages > 0 && !printing);
  setB("tbPageBackground", IsCommandEnabled(peoPageBackground) && !printing);
  setB("tbPercent100", pages > 0);
  setB("tbPageWidth", pages > 0);
  setB("tbOnePage", pages > 0);
  setB("tbTwoPage", pages > 1);
  setB("tbFourPage", pages > 3);
  setB("tbMultiplePages", pages > 0);
  setB("tbWidenToSourceWidth", pages > 0 && !printing);
  setB("tbGotoFirstPage", pages > 0 && sel != 0);
  setB("tbGotoPrevPage", pages > 0 && sel != 0);
  setB("tbGotoNextPage", pages > 0 && sel != pages - 1);
  setB("tbGotoLastPage", pages > 0 && sel != pages - 1);
  setB("tbHelp", IsCommandEnabled(peoHelp));
  setB("tbClose", !printing);
  fZoomBox->SetEnabled(pages > 0);
  fPageBox->SetEnabled(pages > 1);
  Button("tbViewExplorer")->SetDown(GetShowExplorer());
  Button("tbViewThumbnails")->SetDown(GetShowThumbnails());
  Button("tbShrinkToPageWidth")->SetDown(link && link->GetShrinkToPageWidth());
  // tbPageSetup drops the print styles exactly while there are some to offer.
  TToolButton* pageSetup = Button("tbPageSetup");
  if (CanPrintStyles() != (pageSetup->Style() == tbsDropDown)) {
    pageSetup->SetStyle(CanPrintStyles() ? tbsDropDown : tbsButton);
    pageSetup->SetDropdownMenu(CanPrintStyles() ? fPrintStylesMenu : nullptr);
    if (!CanPrintStyles()) {
      // Back to a plain button: as wide as the others, the bar laid out anew.
      pageSetup->SetWidth(fToolBar->ButtonWidth());
      fToolBar->Perform(CM_RECREATEWND, 0, 0);
    }
  }

  auto item = [this](const char* name) { return MenuItem(name); };
  auto asB = [&](const char* itemName, const char* buttonName) {
    item(itemName)->SetEnabled(Button(buttonName)->Enabled());
  };
  asB("miFileDesign", "tbReportDesigner");
  if (item("miFileDesign")->Enabled() && link)
    item("miFileDesign")->SetEnabled(IsCommandEnabled(peoReportDesign) && pages > 0 && link->IsDesignerAvailable());
  item("miFileRebuild")->SetEnabled(CanRebuild());
  asB("miFileLoad", "tbFileLoad");
  asB("miFileClose", "tbFileUnload");
  asB("miFileSave", "tbFileSave");
  asB("miFilePrint", "tbPrint");
  asB("miFilePageSetup", "tbPageSetup");
  asB("miFilePrintStyles", "tbPageSetup");
  item("miFilePreferences")->SetEnabled(IsCommandEnabled(peoPreferences));
  asB("miFileExit", "tbClose");
  const bool explorer = HasExplorer();
  TCustomqzPSExplorerTreeContainer* tree = GetExplorerTree();
  item("miExplorer")->SetEnabled(explorer);
  item("miExplorerCreateNewFolder")->SetEnabled(explorer && tree && tree->CanCreateFolder());
  item("miExplorerDelete")->SetEnabled(tree && tree->CanDeleteSelection());
  item("miExplorerDelete")->SetShortCut(item("miExplorerDelete")->Enabled() ? ShortCut(VK_DELETE, {}) : 0);
  item("miExplorerRename")->SetEnabled(tree && tree->CanRenameSelection());
  item("miExplorerProperties")->SetEnabled(tree && tree->CanShowPropertySheets());
  item("miViewMargins")->SetChecked(Preview()->OptionsView().Contains(povMargins));
  item("miViewFlatTBtns")->SetChecked(fFlatCtrls);
  item("miViewLargeTBtns")->SetChecked(fLargeBtns);
  item("miViewMarginBar")->SetChecked(ShowMarginBar());
  item("miViewStatusBar")->SetChecked(ShowStatusBar());
  item("miViewExplorer")->SetChecked(GetShowExplorer());
  item("miViewThumbnails")->SetChecked(GetShowThumbnails());
  item("miViewZoom")->SetEnabled(pages > 0);
  asB("miZoomPercent100", "tbPercent100");
  asB("miZoomPageWidth", "tbPageWidth");
  asB("miZoomWholePage", "tbOnePage");
  asB("miZoomTwoPages", "tbTwoPage");
  asB("miZoomFourPages", "tbFourPage");
  asB("miZoomWidenToSourceWidth", "tbWidenToSourceWidth");
  for (const char* name : {"miViewPageHeaders", "miViewPageFooters", "miFormatShowHideEmptyPages"})
    item(name)->SetEnabled(pages > 0 && !building && !printing);
  item("miViewPageHeaders")->SetChecked(link && link->GetShowPageHeader());
  item("miViewPageFooters")->SetChecked(link && link->GetShowPageFooter());
  item("miFormatAutoText")->SetEnabled(HasStyleManager());
  item("miFormatTitle")->SetEnabled(link && link->CanChangeTitle());
  item("miFormatShowHideEmptyPages")->SetChecked(link && link->GetShowEmptyPages());
  asB("miFormatShrinkToPageWidth", "tbShrinkToPageWidth");
  item("miFormatShrinkToPageWidth")->SetChecked(Button("tbShrinkToPageWidth")->Down());
  asB("miFormatPageBackground", "tbPageBackground");
  item("miGoToPage")->SetEnabled(pages > 0);
  asB("miGoToFirstPage", "tbGotoFirstPage");
  asB("miGoToPrevPage", "tbGotoPrevPage");
  asB("miGoToNextPage", "tbGotoNextPage");
  asB("miGoToLastPage", "tbGotoLastPage");
  asB("miHelp", "tbHelp");

  // What is shown: the tool bar's buttons while it is visible, then the menus.
  if (fToolBar->Visible()) {
    auto showB = [this](const char* name, bool visible) {
      if (TToolButton* b = Button(name)) b->SetVisible(visible);
    };
    showB("tbReportDesigner", IsCommandVisible(pvoReportDesign));
    for (const char* name : {"tbFileLoad", "tbFileUnload", "tbFileSave"}) showB(name, IsReportFileCommandVisible());
    showB("tbSeparator1", IsCommandVisible(pvoReportDesign));
    showB("tbPrint", IsCommandVisible(pvoPrint));
    showB("tbPrintDialog", IsCommandVisible(pvoPrint));
    showB("tbPageSetup", IsCommandVisible(pvoPageSetup));
    showB("tbSeparator3", IsCommandVisible(pvoPageBackground));
    showB("tbSeparator2", IsCommandVisible(pvoPrint) || IsCommandVisible(pvoPageSetup));
    showB("tbPageBackground", IsCommandVisible(pvoPageBackground));
    showB("tbHelp", IsCommandVisible(pvoHelp));
  }
  Button("tbViewExplorer")->SetVisible(explorer);
  item("miFileDesign")->SetVisible(IsCommandVisible(pvoReportDesign));
  for (const char* name : {"miFileLoad", "miFileClose", "miFileSave"})
    item(name)->SetVisible(IsReportFileCommandVisible());
  item("miFilePrint")->SetVisible(IsCommandVisible(pvoPrint));
  item("miFilePageSetup")->SetVisible(IsCommandVisible(pvoPageSetup));
  item("miFilePrintStyles")->SetVisible(CanPrintStyles());
  item("miFilePreferences")->SetVisible(IsCommandVisible(pvoPreferences));
  item("miLine1")->SetVisible(item("miFilePreferences")->Visible());
  item("miLine2")->SetVisible(item("miFileDesign")->Visible());
  item("miLine3")->SetVisible(item("miFilePrint")->Visible() || item("miFilePageSetup")->Visible() ||
                              item("miFilePrintStyles")->Visible());
  item("miExplorer")->SetVisible(explorer);
  item("miViewExplorer")->SetVisible(explorer);
  item("miFormatAutoText")->SetVisible(HasStyleManager());
  item("miLine14")->SetVisible(item("miFormatAutoText")->Visible());
  item("miFormatShowHideEmptyPages")->SetVisible(link && link->IsShowEmptyPagesAvailable());
  item("miFormatPageBackground")->SetVisible(IsCommandVisible(pvoPageBackground));
  item("miLine13")->SetVisible(item("miFormatPageBackground")->Visible());
  item("miHelp")->SetVisible(IsCommandVisible(pvoHelp));
  // The preview's popup menu follows the main menu.
  for (auto [popup, main] : {std::pair{"pmiReportDesign", "miFileDesign"}, std::pair{"pmiPageSetup", "miFilePageSetup"}}) {
    item(popup)->SetEnabled(item(main)->Enabled());
    item(popup)->SetVisible(item(main)->Visible());
  }
  item("pmiLine1")->SetVisible(item("pmiReportDesign")->Visible());
  item("pmiFilePrintStyles")->SetVisible(CanPrintStyles());
  item("pmiReportShrinkToPageWidth")->SetChecked(item("miFormatShrinkToPageWidth")->Checked());
  item("pmiReportShrinkToPageWidth")->SetEnabled(item("miFormatShrinkToPageWidth")->Enabled());
  item("pmiZoom")->SetEnabled(pages > 0);
  for (auto [popup, main] : {std::pair{"pmiZoomPercent100", "miZoomPercent100"}, std::pair{"pmiZoomPageWidth", "miZoomPageWidth"},
                             std::pair{"pmiZoomWholePage", "miZoomWholePage"}, std::pair{"pmiZoomTwoPages", "miZoomTwoPages"},
                             std::pair{"pmiZoomFourPages", "miZoomFourPages"},
                             std::pair{"pmiZoomWidenToSourceWidth", "miZoomWidenToSourceWidth"},
                             std::pair{"pmiGoToFirstPage", "miGoToFirstPage"}, std::pair{"pmiGoToPrevPage", "miGoToPrevPage"},
                             std::pair{"pmiGoToNextPage", "miGoToNextPage"}, std::pair{"pmiGoToLastPage", "miGoToLastPage"}})
    item(popup)->SetEnabled(item(main)->Enabled());
  item("pmiSmallThumbnails")->SetChecked(GetThumbnailsSize() == 0);
  item("pmiLargeThumbnails")->SetChecked(GetThumbnailsSize() == 1);
  // The explorer's popup menu.
  item("pmiExplorerLoadData")->SetEnabled(CanLoadReport());
  item("pmiExplorerUnloadData")->SetEnabled(CanUnloadReport());
  item("pmiExplorerCreateFolder")->SetEnabled(item("miExplorerCreateNewFolder")->Enabled());
  item("pmiExplorerDelete")->SetEnabled(item("miExplorerDelete")->Enabled());
  item("pmiExplorerRename")->SetEnabled(item("miExplorerRename")->Enabled());
  item("pmiExplorerProperties")->SetEnabled(item("miExplorerProperties")->Enabled());

  // The page box.
  if (fToolBar->Visible()) {
    if (fPageBox->Enabled()) {
      fPageBox->SetMinValue(1);
      if (link) {
        fPageBox->SetMaxValue(std::max(1, link->GetPageCount()));
        fPageBox->SetValue(link->RealPageIndexToVirtualPageIndex(sel) + 1);
      }
    } else {
      // Nothing to choose: the box shows the first page (its range 1 .. 1
      // sets no bounds, so a value outside it would stand as it is).
      fPageBox->SetValue(fPageBox->MinValue());
    }
  }
  // "Two Pages" and "Four Pages" of the zoom box.
  const int n = fZoomBox->Items()->Count();
  if (n >= 3) {
    fZoomBox->SetItemEnabled(n - 3, pages > 1);
    fZoomBox->SetItemEnabled(n - 2, pages > 3);
  }
  CancelUpdate();
  UpdateExplorerContextCommands();
  fToolBar->Repaint();
}

// --- the commands' handlers ------------------------------------------------------------------

void TqzfmStdPreview::ZoomClick(TObject* Sender) {
  const int tag = int(static_cast<TComponent*>(Sender)->Tag());
  TqzPreview* p = Preview();
  switch (tag) {
    case 0:
      p->SetZoomMode(pzmNone);
      p->SetZoomFactor(100);
      break;
    case 1: p->SetZoomMode(pzmPageWidth); break;
    default: {
      int cols = 1, rows = 1;
      if (tag == 3) cols = 2;
      if (tag == 4) cols = rows = 2;
      if (tag == 5)
        if (TBaseqzReportLink* link = GetReportLink()) {
          link->GetPageColRowCount(cols, rows);
          cols = std::max(1, cols);
          rows = std::max(1, rows);
        }
      p->SetZoomMode(pzmPages);
      if (p->ZoomMode() == pzmPages) p->SetPageXYCount(cols, rows);
    }
  }
  UpdateControls();
}

void TqzfmStdPreview::GoClick(TObject* Sender) {
  switch (static_cast<TComponent*>(Sender)->Tag()) {
    case 0: GoToFirstPage(); break;
    case 1: GoToPrevPage(); break;
    case 2: GoToNextPage(); break;
    default: GoToLastPage(); break;
  }
}

void TqzfmStdPreview::PrintClick(TObject* Sender) {
  if (fCommandRunning) return;
  fCommandRunning = true;
  TToolButton* dialog = Button("tbPrintDialog");
  const bool withDialog = static_cast<TComponent*>(Sender)->Tag() != 0;
  if (withDialog) dialog->SetDown(true);
  try {
    PrintReport(withDialog);
  } catch (...) {
    fCommandRunning = false;
    dialog->SetDown(false);
    throw;
  }
  fCommandRunning = false;
  dialog->SetDown(false);
}

void TqzfmStdPreview::PageSetupClick(TObject*) {
  if (fCommandRunning) return;
  fCommandRunning = true;
  Button("tbPageSetup")->SetDown(true);
  try {
    ShowPageSetup(0);
  } catch (...) {
    fCommandRunning = false;
    Button("tbPageSetup")->SetDown(false);
    throw;
  }
  fCommandRunning = false;
  Button("tbPageSetup")->SetDown(false);
}

void TqzfmStdPreview::BackgroundClick(TObject* Sender) {
  TToolButton* b = Button("tbPageBackground");
  TPoint p;
  if (Sender == b) p = b->ClientToScreen(TPoint(0, b->Height()));
  else p = Preview()->ClientToScreen(TPoint(0, 0));
  b->SetDown(true);
  ShowPageBackgroundDlg(p);
  b->SetDown(false);
}

void TqzfmStdPreview::MultiplePagesClick(TObject*) {
  TToolButton* b = Button("tbMultiplePages");
  b->SetDown(true);
  ShowMultiplePagesChooser(fStubImages, b->ClientToScreen(TPoint(0, 0)), b->Height());
  b->SetDown(false);
}

void TqzfmStdPreview::ShrinkClick(TObject*) {
  TBaseqzReportLink* link = GetReportLink();
  if (Locked() || !link) return;
  link->SetShrinkToPageWidth(!link->GetShrinkToPageWidth());
  RefreshPageCount();
}

void TqzfmStdPreview::DesignClick(TObject*) {
  Button("tbReportDesigner")->SetDown(true);
  DesignReport();
  Button("tbReportDesigner")->SetDown(false);
}

// Load and Save: not re-entered while one runs; without an explorer the tool
// button is held down meanwhile.
void TqzfmStdPreview::RunFileCommand(const char* ButtonName, void (TqzfmStdPreview::*Command)()) {
  if (fCommandRunning) return;
  fCommandRunning = true;
  TToolButton* button = HasExplorer() ? nullptr : Button(ButtonName);
  if (button) button->SetDown(true);
  try {
    (this->*Command)();
  } catch (...) {
    fCommandRunning = false;
    if (button) button->SetDown(false);
    throw;
  }
  fCommandRunning = false;
  if (button) button->SetDown(false);
}

void TqzfmStdPreview::LoadClick(TObject*) { RunFileCommand("tbFileLoad", &TqzfmStdPreview::LoadReport); }
void TqzfmStdPreview::UnloadClick(TObject*) { UnloadReport(); }
void TqzfmStdPreview::SaveClick(TObject*) { RunFileCommand("tbFileSave", &TqzfmStdPreview::SaveReport); }

void TqzfmStdPreview::CloseClick(TObject*) { Close(); }
void TqzfmStdPreview::RebuildClick(TObject*) { if (CanRebuild()) RebuildReport(); }
void TqzfmStdPreview::OptionsClick(TObject*) { ShowOptionsDlg(); }
void TqzfmStdPreview::ZoomSetupClick(TObject*) { ShowZoomDlg(); }
void TqzfmStdPreview::HelpClick(TObject*) { ShowHelp(); }

void TqzfmStdPreview::ViewToggleClick(TObject* Sender) {
  if (Locked()) return;
  const String name = static_cast<TComponent*>(Sender)->Name();
  if (name == "miViewMargins") SetShowPageMargins(!ShowPageMargins());
  else if (name == "miViewFlatTBtns" || name == "pmiFlatBtns") SetFlatCtrls(!fFlatCtrls);
  else if (name == "miViewLargeTBtns" || name == "pmiLargeBtns") {
    SetLargeBtns(!fLargeBtns);
    Preview()->Invalidate();
  } else if (name == "miViewMarginBar") SetShowMarginBar(!ShowMarginBar());
  else if (name == "miViewStatusBar") SetShowStatusBar(!ShowStatusBar());
  else if (name == "miViewExplorer" || name == "tbViewExplorer") SetShowExplorer(!GetShowExplorer());
  else if (name == "miViewThumbnails" || name == "tbViewThumbnails") SetShowThumbnails(!GetShowThumbnails());
  else if (name == "miViewPageHeaders") SetShowPageHeaders(!MenuItem(name)->Checked());
  else if (name == "miViewPageFooters") SetShowPageFooters(!MenuItem(name)->Checked());
  UpdateControls();
}

void TqzfmStdPreview::FormatClick(TObject* Sender) {
  TBaseqzReportLink* link = GetReportLink();
  switch (static_cast<TComponent*>(Sender)->Tag()) {
    case 0:
      if (link && link->StyleManager()) link->StyleManager()->ShowAutoTextDialog();
      break;
    case 1: ShowTitleDlg(); break;
    case 2: ShowDateTimeFormatsDlg(); break;
    case 3: ShowPageNumberFormatsDlg(); break;
    case 4:
      if (!Locked()) SetShowEmptyPages(!MenuItem("miFormatShowHideEmptyPages")->Checked());
      break;
    default: break;
  }
  UpdateControls();
}

void TqzfmStdPreview::ExplorerClick(TObject* Sender) {
  switch (static_cast<TComponent*>(Sender)->Tag()) {
    case 0: ExplorerCreateNewFolder(); break;
    case 1: ExplorerDelete(); break;
    case 2: ExplorerRename(); break;
    default: ExplorerProperties(); break;
  }
  UpdateControls();
}

void TqzfmStdPreview::ThumbnailsSizeClick(TObject* Sender) {
  SetThumbnailsSize(int(static_cast<TComponent*>(Sender)->Tag()));
  MenuItem("pmiSmallThumbnails")->SetChecked(GetThumbnailsSize() == 0);
  MenuItem("pmiLargeThumbnails")->SetChecked(GetThumbnailsSize() == 1);
}

// --- the zoom box and the page box ------------------------------------------------------------

void TqzfmStdPreview::ApplyZoomBoxText() {
  ApplyZoomText(fZoomBox->Text());
  UpdateControls();
  fZoomBox->SetText(IntToStr(GetZoomFactor()) + "%");
}

void TqzfmStdPreview::ZoomBoxClick(TObject*) { ApplyZoomBoxText(); }
void TqzfmStdPreview::ZoomBoxExit(TObject*) { ApplyZoomBoxText(); }

void TqzfmStdPreview::ZoomBoxKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    ApplyZoomBoxText();
    if (Preview()->CanFocus()) Preview()->SetFocus();
  }
}

void TqzfmStdPreview::ZoomBoxCloseUp(TObject*, bool) {
  if (Preview()->CanFocus()) Preview()->SetFocus();
}

void TqzfmStdPreview::ApplyPageBoxValue() {
  if (Locked()) return;
  GoToPage(fPageBox->GetAsInteger() - 1);
}

void TqzfmStdPreview::PageBoxExit(TObject*) { ApplyPageBoxValue(); }

void TqzfmStdPreview::PageBoxKeyPress(TObject*, WideChar& Key) {
  if (Key == '\r') {
    ApplyPageBoxValue();
    Key = 0;
  }
}

void TqzfmStdPreview::PageBoxButton(TObject*, int Button) {
  if (Button == 0) GoToNextPage();
  else GoToPrevPage();
}

void TqzfmStdPreview::DoZoomFactorChanged(TCustomqzPreview*) {
  if (fZoomBox) fZoomBox->SetText(IntToStr(GetZoomFactor()) + "%");
}

void TqzfmStdPreview::DoZoomModeChanged(TCustomqzPreview*) {
  if (fZoomBox) fZoomBox->SetText(IntToStr(GetZoomFactor()) + "%");
}

// --- print styles, explorer commands ------------------------------------------------------------

void TqzfmStdPreview::StyleListChanged(TObject* Sender) {
  TBaseqzReportLink* link = GetReportLink();
  if (!link || !link->StyleManager() || Sender != reinterpret_cast<TObject*>(link->StyleManager())) return;
  for (TComponent* root : {static_cast<TComponent*>(fPrintStylesMenu->Items()),
                           static_cast<TComponent*>(MenuItem("miFilePrintStyles")),
                           static_cast<TComponent*>(MenuItem("pmiFilePrintStyles"))})
    link->BuildPrintStylesMenu(root, nullptr, true);
}

void TqzfmStdPreview::CheckCurrentPrintStyle(TMenuItem* Root) {
  TBaseqzReportLink* link = GetReportLink();
  if (!Root || !CanPrintStyles() || !link || !link->StyleManager()) return;
  const NativeInt current = reinterpret_cast<NativeInt>(link->StyleManager()->CurrentStyle());
  // The style items carry their style in Tag; the define-styles item (-1) and lines are left alone.
  for (int i = 0; i < Root->Count(); ++i) {
    TMenuItem* item = Root->Items(i);
    if (!item->IsLine() && item->Tag() != -1) item->SetChecked(current != 0 && item->Tag() == current);
  }
}

void TqzfmStdPreview::PrintStylesPopup(TObject* Sender) {
  if (Sender == fPrintStylesMenu) CheckCurrentPrintStyle(fPrintStylesMenu->Items());
  else CheckCurrentPrintStyle(dynamic_cast<TMenuItem*>(Sender));
}

void TqzfmStdPreview::PreviewMenuPopup(TObject*) { CheckCurrentPrintStyle(MenuItem("pmiFilePrintStyles")); }

void TqzfmStdPreview::ToolBarMenuPopup(TObject*) {
  MenuItem("pmiFlatBtns")->SetChecked(fFlatCtrls);
  MenuItem("pmiLargeBtns")->SetChecked(fLargeBtns);
}

void TqzfmStdPreview::AddExplorerContextCommand(TCustomqzPSExplorerContextCommand* ACommand) {
  const bool separator = dynamic_cast<TqzPSExplorerContextCommandSeparator*>(ACommand) != nullptr;
  // The command's picture joins the tool bar's lists once, for both of its items.
  int image = -1;
  TBitmap* picture = separator ? nullptr : ACommand->Bitmap();
  if (picture && !picture->Empty()) {
    image = fSmallImages->AddMasked(picture, picture->Canvas()->Pixels(0, picture->Height() - 1));
    AddLargeImage(image);
  }
  for (auto [menu, list] : {std::pair{fExplorerMenu->Items(), &fExplorerPopupCommands},
                            std::pair{MenuItem("miExplorer"), &fExplorerMenuCommands}}) {
    auto* item = new TMenuItem(this);
    item->SetCaption(separator || ACommand->Caption.empty() ? String("-") : ACommand->Caption);
    item->SetImageIndex(image);
    item->SetEnabled(ACommand->Enabled());
    item->SetHint(ACommand->Hint);
    item->SetShortCut(ACommand->ShortCut);
    item->SetTag(MakeTagFromObject(ACommand));
    item->SetOnClick(TNotifyEvent(this, &TqzfmStdPreview::ExplorerCommandClick));
    menu->Insert(0, item);
    if (!separator && !item->IsLine() && std::find(list->begin(), list->end(), item) == list->end())
      list->push_back(item);
  }
}

void TqzfmStdPreview::UpdateExplorerContextCommands() {
  if (ComponentState().Contains(csDestroying)) return;
  for (auto* list : {&fExplorerPopupCommands, &fExplorerMenuCommands})
    for (TMenuItem* item : *list)
      item->SetEnabled(static_cast<TCustomqzPSExplorerContextCommand*>(TagToObject(item->Tag()))->Enabled());
}

void TqzfmStdPreview::ExplorerTreeMouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbRight) return;
  UpdateControls();
  const TPoint p = Mouse->CursorPos();
  fExplorerMenu->Popup(p.X, p.Y);
}

void TqzfmStdPreview::ExplorerCommandClick(TObject* Sender) { ExecuteExplorerCommand(static_cast<TMenuItem*>(Sender)); }

void TqzfmStdPreview::ExecuteExplorerCommand(TMenuItem* Item) {
  auto* command = static_cast<TCustomqzPSExplorerContextCommand*>(TagToObject(Item->Tag()));
  TCustomqzComponentPrinter* printer = GetComponentPrinter();
  auto* executor = printer && printer->Explorer()
                       ? dynamic_cast<IqzPSExplorerContextCommandExecutor*>(printer->Explorer())
                       : nullptr;
  if (executor) executor->BeforeCommandExecute(command);
  try {
    if (command && command->Enabled()) command->Execute();
  } catch (...) {
    if (executor) executor->AfterCommandExecute(command);
    throw;
  }
  if (executor) executor->AfterCommandExecute(command);
  UpdateControls();
}

// --- lifecycle --------------------------------------------------------------------------------

void TqzfmStdPreview::AfterPrintReport(bool) { UpdatePrintHint(); }

// Esc closes the preview, as "Close Preview" would, unless something else
// takes it: building or printing (Esc stops them), a dragged margin or a held
// mouse (Esc lets go), the zoom box (its own rules, then the pages get the
// focus) or the page box (the pages get the focus). A menu takes its keys
// while it is open.
void TqzfmStdPreview::KeyDown(Word& Key, TShiftState Shift) {
  const bool busy = IsBuilding() || IsPrinting();
  TCustomqzPSPreviewWindow::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE && Shift == TShiftState{}) {
    if (busy || GetCapture() != nullptr || HoldsFocus(fZoomBox)) return;
    if (HoldsFocus(fPageBox)) {
      if (Preview()->CanFocus()) Preview()->SetFocus();
      Key = 0;
      return;
    }
    if (Button("tbClose")->Enabled()) {
      Key = 0;
      Close();
    }
  } else if (Shift == TShiftState{ssAlt} && Key == 'Z' && fZoomBox->CanFocus()) {
    fZoomBox->SetFocus();
    Key = 0;
  } else if (Shift == TShiftState{ssAlt} && Key == 'A' && fPageBox->CanFocus()) {
    fPageBox->SetFocus();
    Key = 0;
  }
}

bool TqzfmStdPreview::HoldsFocus(TWinControl* Control) const {
  TWinControl* focused = FindControl(GetFocus());
  return focused && (focused == Control || Control->ContainsControl(focused));
}

// The zoom box keeps Esc to itself (it closes its list or takes back its
// text); afterwards the pages get the focus.
void TqzfmStdPreview::ZoomBoxWindowProc(TMessage& Message) {
  const bool escape = Message.Msg == WM_KEYDOWN && Message.WParam == VK_ESCAPE && !fZoomBox->DroppedDown();
  fZoomBoxWindowProc(Message);
  if (escape && Preview()->CanFocus()) Preview()->SetFocus();
}

void TqzfmStdPreview::DoShow() {
  TCustomqzPSPreviewWindow::DoShow();
  fToolBar->Realign();
}

void TqzfmStdPreview::Activate() {
  TCustomqzPSPreviewWindow::Activate();
  fTimer->SetEnabled(true);
}

void TqzfmStdPreview::TimerTick(TObject*) {
  UpdatePrintHint();
  fTimer->SetEnabled(false);
}

void TqzfmStdPreview::LoadFromRegistry(const String& Key) {
  TCustomqzPSPreviewWindow::LoadFromRegistry(Key);
  try {
    TRegistry reg;
    if (!reg.OpenKey(Key, false)) return;
    if (reg.ValueExists("FlatCtrls")) SetFlatCtrls(reg.ReadBool("FlatCtrls"));
    if (reg.ValueExists("LargeBtns")) SetLargeBtns(reg.ReadBool("LargeBtns"));
  } catch (const ERegistryException&) {
  }
}

void TqzfmStdPreview::SaveToRegistry(const String& Key) {
  TCustomqzPSPreviewWindow::SaveToRegistry(Key);
  try {
    TRegistry reg;
    if (!reg.OpenKey(Key, true)) return;
    reg.WriteBool("FlatCtrls", fFlatCtrls);
    reg.WriteBool("LargeBtns", fLargeBtns);
  } catch (const ERegistryException&) {
  }
}

// --- units --------------------------------------------------------------------------------------

void qzPSPrVwStdInitialization() { qzPSRegisterPreviewWindow(TqzfmStdPreview::StaticClass()); }
// Takes out this class, not whichever was registered last.
void qzPSPrVwStdFinalization() { qzPSUnregisterPreviewWindow(TqzfmStdPreview::StaticClass()); }
