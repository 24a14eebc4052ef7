// The design window of the tree list links, opened through the link over the
// banded tree list of the link fixture and driven with clicks and keys inside
// its modal loop: the pages and what they show, the change handlers writing
// into the link, the enable rules, the fonts list with its unavailable odd
// and even items, the sample painted in the link's settings, and Cancel.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSGlbl.h"
#include "printing/base/qzPSUtl.h"
#include "printing/links/qzPSqzDBGrLnk.h"
#include "tests/printing/links/LinkFixture.h"
#include "tests/support/MouseMessages.h"

namespace {

class TreeDesign : public ::testing::Test, public TreeListFixture {
 protected:
  TreeDesign() { SetDialogPresenter(&presenter); }
  ~TreeDesign() override { SetDialogPresenter(nullptr); }
  // Opens the link's design window and runs Steps in it; OK when Steps
  // answers true, else Cancel. The link's answer.
  bool Design(TBaseqzReportLink* Link, const std::function<bool(TqzTLReportLinkDesignWindow*)>& Steps) {
    presenter.SetOnModalForm([&](TCustomForm* Form) {
      auto* w = dynamic_cast<TqzTLReportLinkDesignWindow*>(Form);
      ASSERT_NE(w, nullptr);
      const bool ok = Steps(w);
      (ok ? w->btnOK : w->btnCancel)->Click();
    });
    return Link->DesignReport();
  }
  bool Design(const std::function<bool(TqzTLReportLinkDesignWindow*)>& Steps) { return Design(link, Steps); }
  static void ClickOn(TControl* C) {
    const TPoint p(C->Width() / 2, C->Height() / 2);
    TMouseOn(C).Press(p);
    TMouseOn(C).Release(p);
  }
  static TPoint Middle(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
  static void Key(TWinControl* C, Word VK) { C->Perform(WM_KEYDOWN, VK, 0); }
  // The sample as the window paints it.
  static std::unique_ptr<TBitmap> Sample(TqzTLReportLinkDesignWindow* W) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(W->pbxPreview->Width(), W->pbxPreview->Height());
    W->PaintPreview(bmp->Canvas(), TRect(0, 0, bmp->Width(), bmp->Height()));
    return bmp;
  }
  static std::vector<int> SelectedFonts(TqzTLReportLinkDesignWindow* W) {
    std::vector<int> r;
    for (int i = 0; i < W->lbxFonts->Items()->Count(); ++i)
      if (W->lbxFonts->Selected(i)) r.push_back(i);
    return r;
  }
  TScriptedPresenter presenter;
};

}  // namespace

TEST_F(TreeDesign, TheWindowIsRegisteredForBothLinksAndShowsTheLinksSettings) {
  EXPECT_EQ(FindReportLinkDesignWindowClass(TqzTreeListReportLink::StaticClass()),
            TqzTLReportLinkDesignWindow::StaticClass());
  EXPECT_EQ(FindReportLinkDesignWindowClass(TqzDBGridReportLink::StaticClass()),
            TqzTLReportLinkDesignWindow::StaticClass());
  link->SetOptions(link->Options().Exclude(tlpoGrid).Exclude(tlpoTreeLines));
  link->SetDrawMode(tldmOddEven);
  link->SetHeaderColor(clYellow);
  link->SetPreviewLineCount(3);
  link->SetTransparent(false);
  EXPECT_FALSE(Design([&](TqzTLReportLinkDesignWindow* w) {
    EXPECT_EQ(w->ClientWidth(), 582);
    EXPECT_EQ(w->ClientHeight(), 434);
    EXPECT_EQ(w->PageControl1->ActivePage(), w->tshOptions);
    const char* pages[] = {"Options", "Colors", "Fonts", "Behaviors", "Preview"};
    EXPECT_EQ(w->PageControl1->PageCount(), 5);
    for (int i = 0; i < 5 && i < w->PageControl1->PageCount(); ++i) EXPECT_EQ(w->PageControl1->Pages(i)->Caption(), pages[i]);
    EXPECT_EQ(w->chbxShowPreview->Caption(), "Visible") << "without its accelerator";
    EXPECT_EQ(w->stTransparent->Caption(), " &Transparent ");
    // The check boxes carry their option's bit.
    const std::pair<TCheckBox*, int> tags[] = {{w->chbxShowBands, 0},        {w->chbxShowGrid, 6},
                                               {w->chbxCheckMarksAsText, 15}, {w->chbxShowExpandButtons, 17},
                                               {w->chbxShowNodeGrid, 5},      {w->chbxShowPreview, 4}};
    for (const auto& [box, tag] : tags) EXPECT_EQ(box->Tag(), tag) << box->Name();
    EXPECT_TRUE(w->chbxShowBands->Checked());
    EXPECT_FALSE(w->chbxShowGrid->Checked());
    EXPECT_FALSE(w->chbxShowNodeGrid->Enabled()) << "node grid lines need grid lines";
    EXPECT_FALSE(w->chbxShowTreeLines->Checked());
    EXPECT_EQ(w->cbxDrawMode->Items()->Count(), 3);
    EXPECT_EQ(w->cbxDrawMode->Items()->Strings(2), "Borrow From Source");
    EXPECT_EQ(w->cbxDrawMode->ItemIndex(), 1);
    EXPECT_EQ(w->lblColor->Caption(), "Odd Co&lor:");
    EXPECT_TRUE(w->ccbxColors[1]->Enabled()) << "the even colour in the odd/even mode";
    EXPECT_FALSE(w->ccbxColors[2]->Enabled()) << "no preview colour in the odd/even mode";
    EXPECT_EQ(w->ccbxColors[5]->GetColorValue(), clYellow);
    EXPECT_EQ(w->ccbxColors[5]->Name(), "ccbxHeaderColor");
    EXPECT_EQ(w->lblHeaderColor->FocusControl(), w->ccbxColors[5]);
    EXPECT_FALSE(w->chbxAutoCalcPreviewLines->Checked());
    EXPECT_EQ(w->sePreviewLineCount->GetAsInteger(), 3);
    EXPECT_TRUE(w->sePreviewLineCount->Enabled());
    EXPECT_TRUE(w->chbxShowImages->Enabled()) << "the tree list prints node images";
    EXPECT_EQ(w->lbxFonts->Items()->Count(), 9);
    EXPECT_EQ(w->lbxFonts->Items()->Strings(8), "Group Footer Font");
    EXPECT_EQ(w->GetPreviewHost(), w->pnlPreview);
    EXPECT_EQ(w->pbxPreview->Width(), w->qzTLPreview->Width() + 1);
    EXPECT_FALSE(w->qzTLPreview->Visible());
    // The sample: two figure groups, a footer under the name column only, a group footer at every level.
    TqzTreeList* tl = w->qzTLPreview;
    EXPECT_EQ(tl->GetCount(), 2);
    EXPECT_EQ(tl->GetAbsoluteCount(), 7);
    EXPECT_TRUE(tl->IsExistFooterCell(0));
    EXPECT_FALSE(tl->IsExistFooterCell(1));
    EXPECT_TRUE(tl->IsLevelFooter(1));
    String text;
    tl->GetFooterCellText(nullptr, 0, -1, text);
    EXPECT_EQ(text, "Count is: 6");
    tl->GetFooterCellText(tl->GetItem(0)->GetItem(1), 0, 0, text);
    EXPECT_EQ(text, "Count is: 4") << "Regular has four figures";
    return false;
  }));
}

TEST_F(TreeDesign, ClicksAndKeysChangeTheLinkAndTheSampleAndCancelGivesThemBack) {
  link->SetTransparent(false);
  const TqzTreeListPaintOptions before = link->Options();
  EXPECT_FALSE(Design([&](TqzTLReportLinkDesignWindow* w) {
    ClickOn(w->chbxShowGrid);
    EXPECT_FALSE(link->HasOption(tlpoGrid));
    EXPECT_TRUE(w->Modified());
    EXPECT_FALSE(w->chbxShowNodeGrid->Enabled());
    EXPECT_FALSE(w->qzTLPreview->ShowGrid()) << "the sample follows";
    ClickOn(w->chbxShowBands);
    EXPECT_FALSE(w->qzTLPreview->ShowBands());
    EXPECT_FALSE(w->chbxHeadersOnEveryPage->Enabled() && !w->chbxBandsOnEveryPage->Checked());
    // Bands on every page off: headers on every page can no longer be chosen.
    ClickOn(w->chbxBandsOnEveryPage);
    EXPECT_FALSE(link->BandsOnEveryPage());
    EXPECT_FALSE(w->chbxHeadersOnEveryPage->Enabled());

    // The sample is framed in the grid line colour; a new colour picked by keys reframes it.
    EXPECT_EQ(Sample(w)->Canvas()->Pixels(0, 0), TColor(ColorToRGB(link->GridLineColor())));
    w->PageControl1->SetActivePage(w->tshColors);
    for (int i = 0; i < 30 && w->ccbxColors[7]->GetColorValue() != clRed; ++i) Key(w->ccbxColors[7], VK_DOWN);
    EXPECT_EQ(link->GridLineColor(), clRed);
    EXPECT_EQ(Sample(w)->Canvas()->Pixels(0, 0), clRed);
    // Odd/even by key on the draw mode combo.
    Key(w->cbxDrawMode, VK_DOWN);
    EXPECT_EQ(link->DrawMode(), tldmOddEven);
    EXPECT_EQ(w->lblColor->Caption(), "Odd Co&lor:");
    EXPECT_TRUE(w->ccbxColors[1]->Enabled());
    // The static text toggles its check box; the colours inside are disabled.
    ClickOn(w->stFixedTransparent);
    EXPECT_TRUE(link->FixedTransparent());
    EXPECT_FALSE(w->ccbxColors[3]->Enabled());
    EXPECT_FALSE(w->lblBandColor->Enabled());
    EXPECT_EQ(w->qzTLPreview->HeaderColor(), clWindow);

    // Behaviors: the expand level follows auto expand and only-selected.
    // Two pages further by keys: Behaviors.
    w->PageControl1->SetFocus();
    Key(w->PageControl1, VK_RIGHT);
    Key(w->PageControl1, VK_RIGHT);
    EXPECT_EQ(w->PageControl1->ActivePage(), w->tshBehaviors);
    EXPECT_EQ(w->lblPreviewWindow->Parent(), w->tshBehaviors) << "the caption moves with the page";
    EXPECT_FALSE(w->seExpandLevel->Enabled());
    ClickOn(w->chbxAutoNodesExpand);
    EXPECT_TRUE(link->AutoNodesExpand());
    EXPECT_TRUE(w->seExpandLevel->Enabled());
    EXPECT_FALSE(w->chbxExtendedSelect->Enabled());
    ClickOn(w->chbxOnlySelected);
    EXPECT_TRUE(w->chbxExtendedSelect->Enabled());
    EXPECT_FALSE(w->seExpandLevel->Enabled());
    ClickOn(w->chbxOnlySelected);
    w->seExpandLevel->ButtonClick(0);
    w->seExpandLevel->ButtonClick(0);
    EXPECT_EQ(link->ExpandLevel(), 1);
    EXPECT_FALSE(w->chbxUseSoft3D->Enabled()) << "no 3D effects by default";
    EXPECT_EQ(w->qzTLPreview->PaintStyle(), psStandard) << "the sample takes the tree list's style";
    EXPECT_EQ(w->qzTLPreview->LookAndFeel(), lfFlat) << "flat without 3D effects";
    ClickOn(w->chbxUse3DEffects);
    EXPECT_TRUE(w->chbxUseSoft3D->Enabled());
    EXPECT_EQ(w->qzTLPreview->LookAndFeel(), lfFlat) << "soft 3D";
    ClickOn(w->chbxUseSoft3D);
    EXPECT_EQ(w->qzTLPreview->LookAndFeel(), lfStandard);

    // Preview: automatic lines give -1, manual lines 0 and the count edit.
    w->PageControl1->SetActivePage(w->tshPreview);
    EXPECT_TRUE(w->chbxAutoCalcPreviewLines->Checked());
    EXPECT_FALSE(w->sePreviewLineCount->Enabled());
    ClickOn(w->chbxAutoCalcPreviewLines);
    EXPECT_EQ(link->PreviewLineCount(), 0);
    EXPECT_TRUE(w->sePreviewLineCount->Enabled());
    w->sePreviewLineCount->ButtonClick(0);
    EXPECT_EQ(link->PreviewLineCount(), 1);
    ClickOn(w->chbxAutoCalcPreviewLines);
    EXPECT_EQ(link->PreviewLineCount(), -1);
    EXPECT_EQ(w->sePreviewLineCount->GetAsInteger(), -1);
    ClickOn(w->chbxShowPreview);
    EXPECT_FALSE(w->chbxAutoCalcPreviewLines->Enabled());
    return false;
  }));
  EXPECT_EQ(link->Options(), before) << "Cancel gives the settings back";
  EXPECT_EQ(link->DrawMode(), tldmStrict);
  EXPECT_TRUE(link->BandsOnEveryPage());
  EXPECT_FALSE(link->FixedTransparent());
  EXPECT_EQ(link->PreviewLineCount(), -1);
}

TEST_F(TreeDesign, TheOddAndEvenFontsAreSkippedAndNotChangedOutsideTheOddEvenMode) {
  EXPECT_TRUE(Design([&](TqzTLReportLinkDesignWindow* w) {
    w->PageControl1->SetActivePage(w->tshFonts);
    TListBox* list = w->lbxFonts;
    EXPECT_FALSE(w->IsFontItemAvailable(2));
    EXPECT_FALSE(w->IsFontItemAvailable(3));
    // Down from "Font" skips the odd and even fonts.
    list->SetFocus();
    list->SetItemIndex(0);
    Key(list, VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 1);
    Key(list, VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 4) << "odd and even font skipped";
    Key(list, VK_UP);
    EXPECT_EQ(list->ItemIndex(), 1);
    // Only an unavailable item selected: nothing to change.
    list->ClearSelection();
    list->SetSelected(2, true);
    list->SetItemIndex(2);
    w->UpdateControlsState();
    EXPECT_FALSE(w->btnChangeFont->Enabled());
    EXPECT_FALSE(w->miChangeFont->Enabled());
    // Header and odd font chosen: the dialog changes the header font only.
    list->SetSelected(6, true);
    w->UpdateControlsState();
    EXPECT_TRUE(w->btnChangeFont->Enabled());
    const String oddBefore = link->OddFont()->Name();
    presenter.Answer(1, "Courier New");
    ClickOn(w->btnChangeFont);
    EXPECT_EQ(link->HeaderFont()->Name(), "Courier New");
    EXPECT_EQ(link->OddFont()->Name(), oddBefore);
    EXPECT_EQ(w->qzTLPreview->HeaderFont()->Name(), "Courier New") << "the sample's header font";
    EXPECT_EQ(w->qzTLPreview->HeaderFont()->Size(), 8);
    // In the odd/even mode the arrow keys reach them.
    Key(w->cbxDrawMode, VK_DOWN);
    EXPECT_TRUE(w->IsFontItemAvailable(2));
    list->ClearSelection();
    list->SetItemIndex(1);
    Key(list, VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 2);
    return true;
  }));
  EXPECT_EQ(link->HeaderFont()->Name(), "Courier New") << "OK keeps the font";
}

TEST_F(TreeDesign, TheFontsListHintShowsADescriptionThatDoesNotFitAndDoubleClickChangesTheFont) {
  link->HeaderFont()->SetName("Eine sehr lange Schriftart mit");
  link->HeaderFont()->SetStyle(TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut});
  EXPECT_TRUE(Design([&](TqzTLReportLinkDesignWindow* w) {
    TListBox* list = w->lbxFonts;
    TBitmap shown;  // the list as it is shown
    shown.SetSize(list->Width(), list->Height());
    list->PaintTo(shown.Canvas()->Handle(), 0, 0);
    TMouseOn(list).Move(Middle(list->ItemRect(6)));
    EXPECT_EQ(list->Hint(), GetFontDescription(link->HeaderFont()));
    TMouseOn(list).Move(Middle(list->ItemRect(5)));
    EXPECT_EQ(list->Hint(), "") << "the footer font's description fits";
    // A double click on an available item opens the font dialog.
    const TPoint p = Middle(list->ItemRect(7));
    TMouseOn(list).Press(p);
    TMouseOn(list).Release(p);
    presenter.Answer(1, "Courier New");
    list->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    EXPECT_EQ(link->PreviewFont()->Name(), "Courier New");
    return true;
  }));
}

TEST_F(TreeDesign, AnUnavailableFocusedFontItemDrawsNoFocusRectangle) {
  EXPECT_FALSE(Design([&](TqzTLReportLinkDesignWindow* w) {
    w->PageControl1->SetActivePage(w->tshFonts);
    TListBox* list = w->lbxFonts;
    list->SetFocusedLook(true);
    // The corner pixel of an item row: the focus rectangle's dots start there.
    auto corner = [&](int Index) {
      list->ClearSelection();
      list->SetItemIndex(Index);
      TBitmap bmp;
      bmp.SetSize(list->Width(), list->Height());
      list->PaintTo(bmp.Canvas()->Handle(), 0, 0);
      const TRect r = list->ItemRect(Index);
      const int dx = (list->Width() - list->ClientWidth()) / 2, dy = (list->Height() - list->ClientHeight()) / 2;
      return bmp.Canvas()->Pixels(r.Left + dx, r.Top + dy);
    };
    const TColor window = TColor(ColorToRGB(clWindow));
    EXPECT_NE(corner(1), window) << "an available focused item shows its focus rectangle";
    EXPECT_EQ(corner(2), window) << "an unavailable one shows none";
    EXPECT_EQ(corner(3), window);
    // Not even twice over (an XOR drawn twice would leave the same pixels).
    auto focusRects = [&](int Index) {
      list->SetItemIndex(Index);
      HDC dc = CreateRecordingDC(list->Width(), list->Height());
      list->PaintTo(dc, 0, 0);
      int n = 0;
      for (const TDCRecord& r : GetDCRecords(dc)) n += r.Op == "DrawFocusRect";
      DeleteDC(dc);
      return n;
    };
    EXPECT_EQ(focusRects(1), 1);
    EXPECT_EQ(focusRects(2), 0);
    return false;
  }));
}

TEST_F(TreeDesign, TheGridLinkHasNoImageChoicesAndALinkInACompositionNoPageRepeats) {
  TqzDBGridReportLink grid(form);
  EXPECT_FALSE(Design(&grid, [&](TqzTLReportLinkDesignWindow* w) {
    EXPECT_FALSE(w->chbxShowImages->Enabled());
    EXPECT_FALSE(w->chbxShowStateImages->Enabled());
    EXPECT_EQ(w->qzTLPreview->Images(), nullptr) << "the sample shows no node images";
    EXPECT_EQ(w->qzTLPreview->StateImages(), nullptr);
    return false;
  }));
  link->SetAggregatingLink(&grid);
  EXPECT_FALSE(Design([&](TqzTLReportLinkDesignWindow* w) {
    EXPECT_FALSE(w->chbxBandsOnEveryPage->Enabled());
    EXPECT_FALSE(w->chbxHeadersOnEveryPage->Enabled());
    EXPECT_FALSE(w->chbxFootersOnEveryPage->Enabled());
    EXPECT_TRUE(w->chbxShowImages->Enabled());
    return false;
  }));
  link->SetAggregatingLink(nullptr);
}

// The sample's bands, headers, footers and group footers in the link's look,
// pixel by pixel at the cells' edges against the same edges drawn by the
// platform's routines: raised 3D, soft 3D, flat frames in the grid line
// colour, footer frames in the grid line colour only with grid lines and row
// footer grid lines, and the window colour for the fixed parts with
// FixedTransparent.
TEST_F(TreeDesign, TheSampleDrawsBandsHeadersAndFootersInTheLinksLook) {
  link->SetTransparent(false);
  link->SetBandColor(clYellow);
  link->SetHeaderColor(clLime);
  link->SetRowFooterColor(clAqua);
  link->SetGridLineColor(clNavy);
  link->FooterFont()->SetName("Courier New");
  enum Edge { Flat, Raised, Soft };
  const struct Case {
    const char* Name;
    Edge Look;
    bool Grid, RowFooterGrid, Fixed;
    bool FooterFrameInGridColor;
  } cases[] = {{"flat with grid lines", Flat, true, true, false, true},
               {"flat without row footer grid lines", Flat, true, false, false, false},
               {"flat without grid lines", Flat, false, true, false, false},
               {"flat, fixed parts transparent", Flat, true, true, true, true},
               {"raised 3D", Raised, true, true, false, false},
               {"soft 3D", Soft, true, true, false, false}};
  const TColor window = TColor(ColorToRGB(clWindow));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TqzTreeListPaintOptions o = link->Options();
    auto option = [&](TqzTreeListPaintOption X, bool On) {
      o = On ? o + TqzTreeListPaintOptions{X} : o - TqzTreeListPaintOptions{X};
    };
    option(tlpo3DEffects, c.Look != Flat);
    option(tlpoSoft3D, c.Look == Soft);
    option(tlpoGrid, c.Grid);
    option(tlpoRowFooterGrid, c.RowFooterGrid);
    link->SetOptions(o);
    link->SetFixedTransparent(c.Fixed);
    EXPECT_FALSE(Design([&](TqzTLReportLinkDesignWindow* w) {
      TqzTreeList* tl = w->qzTLPreview;
      // The rectangles the tree list hands to the sample's handlers.
      TRect band, header, footer, groupFooter;
      String footerFont;
      const auto onBand = tl->OnCustomDrawBand();
      tl->SetOnCustomDrawBand(TqzTLCustomDrawBand::Function(
          [&](TObject* S, TqzTreeListBand* B, TCanvas* C, const TRect& R, String& T, TColor& Co, TFont* F,
              TAlignment& A, bool& D) {
            band = R;
            if (onBand) onBand(S, B, C, R, T, Co, F, A, D);
          },
          this));
      const auto onHeader = tl->OnCustomDrawColumnHeader();
      tl->SetOnCustomDrawColumnHeader(TqzTLCustomDrawHeader::Function(
          [&](TObject* S, TqzTreeListColumn* Col, TCanvas* C, const TRect& R, String& T, TColor& Co, TFont* F,
              TAlignment& A, TqzTreeListColumnSort& So, bool& D) {
            if (Col == w->qzTLPreviewColumn3) header = R;
            if (onHeader) onHeader(S, Col, C, R, T, Co, F, A, So, D);
          },
          this));
      const auto onFooter = tl->OnCustomDrawFooter();
      tl->SetOnCustomDrawFooter(TqzTLCustomDrawFooter::Function(
          [&](TObject* S, TCanvas* C, const TRect& R, TqzTreeListNode* N, TqzTreeListColumn* Col, String& T,
              TColor& Co, TFont* F, TAlignment& A, bool& D) {
            if (onFooter) onFooter(S, C, R, N, Col, T, Co, F, A, D);
            footer = R;
            footerFont = F->Name() + " " + IntToStr(F->Size());
          },
          this));
      const auto onGroupFooter = tl->OnCustomDrawFooterNode();
      tl->SetOnCustomDrawFooterNode(TqzTLCustomDrawFooterNode::Function(
          [&](TObject* S, TCanvas* C, const TRect& R, TqzTreeListNode* N, TqzTreeListColumn* Col, int I, String& T,
              TColor& Co, TFont* F, TAlignment& A, bool& D) {
            if (groupFooter.IsEmpty()) groupFooter = R;
            if (onGroupFooter) onGroupFooter(S, C, R, N, Col, I, T, Co, F, A, D);
          },
          this));
      const std::unique_ptr<TBitmap> sample = Sample(w);
      EXPECT_FALSE(band.IsEmpty() || header.IsEmpty() || footer.IsEmpty() || groupFooter.IsEmpty())
          << "the tree list calls every handler";
      EXPECT_EQ(footerFont, "Courier New 8") << "the footer in the link's footer font at 8 points";
      // The sample's client area in the bitmap: one pixel in, inside the tree list's border.
      const int dx = 1 + (tl->Width() - tl->ClientWidth()) / 2, dy = 1 + (tl->Height() - tl->ClientHeight()) / 2;
      auto shown = [&](int X, int Y) { return sample->Canvas()->Pixels(dx + X, dy + Y); };
      // The reference: each cell's fill and edge drawn alone, as the look asks.
      TBitmap ref;
      ref.SetSize(tl->Width(), tl->Height());
      TCanvas* rc = ref.Canvas();
      auto fill = [&](const TRect& R, TColor Color) {
        rc->Brush()->SetColor(Color);
        rc->FillRect(R);
      };
      auto frame = [&](const TRect& R, TColor Color) {
        rc->Brush()->SetColor(Color);
        rc->FrameRect(R);
      };
      auto edge = [&](TRect R, UINT Kind, UINT Flags) { DrawEdge(rc->Handle(), R, Kind, Flags); };
      const TColor bandColor = c.Fixed ? window : clYellow, headerColor = c.Fixed ? window : clLime;
      const TColor groupColor = c.Fixed ? window : clAqua;
      fill(band, bandColor);
      fill(header, headerColor);
      if (c.Look == Flat) {
        frame(band, clNavy);
        frame(TRect(header.Left - 1, header.Top - 1, header.Right, header.Bottom), clNavy);
      } else {
        edge(band, c.Look == Soft ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
        edge(header, c.Look == Soft ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
      }
      for (const auto& [cell, color] : {std::pair{footer, headerColor}, std::pair{groupFooter, groupColor}}) {
        TRect f = cell;
        InflateRect(f, 1, 1);
        fill(f, color);
        if (c.Look == Flat)
          frame(f, c.FooterFrameInGridColor ? clNavy : color);
        else
          edge(f, BDR_SUNKENOUTER, BF_RECT | BF_SOFT);
      }
      auto expected = [&](int X, int Y) { return rc->Pixels(X, Y); };
      // Named pixels: the outer and inner corners of each edge, a side's
      // middle and an inner pixel right of the cell's left-aligned text.
      auto named = [](const TRect& R) {
        return std::vector<std::pair<const char*, TPoint>>{
            {"outer top left", TPoint(R.Left, R.Top)},
            {"inner top left", TPoint(R.Left + 1, R.Top + 1)},
            {"outer bottom right", TPoint(R.Right - 1, R.Bottom - 1)},
            {"inner bottom right", TPoint(R.Right - 2, R.Bottom - 2)},
            {"left side", TPoint(R.Left, (R.Top + R.Bottom) / 2)},
            {"inside, right", TPoint(R.Right - 3, R.Top + 2)}};
      };
      TRect footerFrame = footer, groupFrame = groupFooter;
      InflateRect(footerFrame, 1, 1);
      InflateRect(groupFrame, 1, 1);
      for (const auto& [what, r] : {std::pair{"band", band}, std::pair{"header", header},
                                    std::pair{"footer", footerFrame}, std::pair{"group footer", groupFrame}})
        for (const auto& [where, p] : named(r))
          EXPECT_EQ(shown(p.X, p.Y), expected(p.X, p.Y)) << what << ", " << where;
      if (c.Look == Flat) {
        // A header left of the checked one shares its line: one pixel, not two.
        EXPECT_EQ(shown(header.Left - 1, header.Top + 3), clNavy);
        EXPECT_EQ(shown(header.Left - 2, header.Top + 3), headerColor);
        // Flat, the footer panel shows none of the tree list's own edges.
        TTreeListViewInfo view;
        tl->CalcViewInfo(view);
        EXPECT_EQ(shown(view.Footer.Right - 3, view.Footer.Top), headerColor) << "the footer panel's top line";
        EXPECT_EQ(shown(footerFrame.Right + 2, footerFrame.Top - 1), headerColor);
        tl->FreeViewInfo(view);
      }
      return false;
    }));
  }
}

// Apply builds the report with what was chosen and leaves the window open;
// it is enabled while something changed since the window opened or since
// the last Apply, and Cancel afterwards gives back only what came after it.
TEST_F(TreeDesign, ApplyBuildsTheReportWithoutClosingAndCancelKeepsWhatWasApplied) {
  link->Rebuild();
  // The band and the header row repeat on every page, in the page-header cell.
  auto repeatedRows = [&] { return link->ReportCells()->GetHeaderCell()->GetCellCount(); };
  ASSERT_EQ(repeatedRows(), 2);
  EXPECT_FALSE(Design([&](TqzTLReportLinkDesignWindow* w) {
    EXPECT_EQ(w->btnApply->Caption(), "&Apply");
    EXPECT_FALSE(w->btnApply->Enabled()) << "nothing to apply yet";
    ClickOn(w->chbxShowBands);
    EXPECT_TRUE(w->btnApply->Enabled());
    EXPECT_EQ(repeatedRows(), 2) << "the report is built again only by Apply";
    ClickOn(w->btnApply);
    EXPECT_EQ(w->ModalResult(), mrNone) << "Apply leaves the window open";
    EXPECT_EQ(repeatedRows(), 1) << "the report is built without bands";
    EXPECT_FALSE(w->btnApply->Enabled());
    EXPECT_FALSE(w->Modified());
    ClickOn(w->chbxShowHeaders);
    EXPECT_TRUE(w->btnApply->Enabled()) << "a change after Apply";
    return false;
  }));
  EXPECT_FALSE(link->HasOption(tlpoBands)) << "Cancel keeps what was applied";
  EXPECT_TRUE(link->HasOption(tlpoHeaders)) << "and gives back what came after";
  EXPECT_EQ(repeatedRows(), 1);
}

// Help, and the help icon of the title bar, only with a help context for the
// link design windows; without one OK, Cancel and Apply take the places up to
// the row's right end.
TEST_F(TreeDesign, HelpAndTheTitleBarsHelpIconShowOnlyWithAHelpContext) {
  for (const int context : {0, 1234}) {
    SCOPED_TRACE(context);
    qzPSLinkDesignWindowHelpContext = context;
    EXPECT_TRUE(Design([&](TqzTLReportLinkDesignWindow* w) {
      const bool help = context != 0;
      EXPECT_EQ(w->HelpContext(), context);
      EXPECT_EQ(w->btnHelp->Caption(), "&Help");
      EXPECT_EQ(w->btnHelp->Visible(), help);
      EXPECT_EQ(w->BorderIcons().Contains(biHelp), help);
      TButton* last = help ? w->btnHelp : w->btnApply;
      EXPECT_EQ(last->Left() + last->Width(), w->ClientWidth() - 6) << "the row ends at the page control's right";
      EXPECT_LT(w->btnOK->Left(), w->btnCancel->Left());
      EXPECT_LT(w->btnCancel->Left(), w->btnApply->Left());
      EXPECT_LT(w->btnRestoreOriginal->Left() + w->btnRestoreOriginal->Width(), w->btnOK->Left());
      return true;
    }));
  }
  qzPSLinkDesignWindowHelpContext = 0;
}

namespace {

// A translation that gives two pages an accelerator (the window's own
// captions have none).
class TPageAccelerators : public TStringLocalizer {
 public:
  String LocalizeResString(TResStringRec*, const String& Text) override {
    if (Text == "Fonts") return "&Fonts";
    if (Text == "Behaviors") return "&Behaviors";
    return Text;
  }
};

// Keys as the keyboard gives them, through the window manager and the
// message loop (which reads the keys held while the downs are handled).
void Keys(std::initializer_list<std::pair<Word, const char*>> Down) {
  for (const auto& [vk, text] : Down) InputKey(vk, true, text);
  Application->ProcessMessages();
  for (auto it = std::rbegin(Down); it != std::rend(Down); ++it) InputKey(it->first, false);
  Application->ProcessMessages();
}

}  // namespace

// Ctrl+F in the fonts list opens the font dialog through the list's popup
// menu; Alt with a page's accelerator switches to that page and moves the
// preview caption onto it, while a letter that is no page's accelerator
// leaves the page as it is.
TEST_F(TreeDesign, CtrlFChangesTheFontAndAltWithAPagesAcceleratorSwitchesToIt) {
  TPageAccelerators accelerators;
  TStringLocalizer* before = SetStringLocalizer(&accelerators);
  EXPECT_TRUE(Design([&](TqzTLReportLinkDesignWindow* w) {
    EXPECT_EQ(w->tshFonts->Caption(), "&Fonts");
    EXPECT_EQ(w->miChangeFont->ShortCut(), ShortCut('F', TShiftState{ssCtrl}));
    Keys({{VK_MENU, ""}, {'F', "f"}});
    EXPECT_EQ(w->PageControl1->ActivePage(), w->tshFonts) << "Alt+F";
    EXPECT_EQ(w->lblPreviewWindow->Parent(), w->tshFonts);
    TListBox* list = w->lbxFonts;
    list->SetFocus();
    list->ClearSelection();
    list->SetItemIndex(5);
    list->SetSelected(5, true);
    w->UpdateControlsState();
    presenter.Answer(1, "Courier New");
    Keys({{VK_CONTROL, ""}, {'F', ""}});
    EXPECT_EQ(link->FooterFont()->Name(), "Courier New") << "Ctrl+F opened the font dialog for the footer font";
    EXPECT_TRUE(w->Modified());
    Keys({{VK_MENU, ""}, {'B', "b"}});
    EXPECT_EQ(w->PageControl1->ActivePage(), w->tshBehaviors) << "Alt+B";
    EXPECT_EQ(w->lblPreviewWindow->Parent(), w->tshBehaviors);
    Keys({{VK_MENU, ""}, {'Q', "q"}});
    EXPECT_EQ(w->PageControl1->ActivePage(), w->tshBehaviors) << "Alt+Q is no page's";
    return true;
  }));
  SetStringLocalizer(before);
}
