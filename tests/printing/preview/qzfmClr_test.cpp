// The colour palette: what it shows as chosen for a background, what a click
// on a colour, on No Fill, More Colors and Fill Effects writes, the keys that
// dismiss it or click its buttons, its place inside the work area.
#include "printing/preview/qzfmClr.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzFEFDlg.h"
#include "printing/base/qzPSUtl.h"

namespace {

constexpr LPARAM kAltDown = 0x20000000;

class qzColorPaletteTest : public testing::Test {
 public:
  void SetUp() override {
    SetDialogPresenter(&Presenter);
    InitPageBackgroundDlgData(Data);
    GetDesktopWorkArea(Work);
  }
  void TearDown() override {
    ColorPaletteShownHook = nullptr;
    SetDialogPresenter(nullptr);
  }
  bool Run(std::function<void(TqzfmColorPalette*)> Act, TPoint At = TPoint(-1, -1)) {
    ColorPaletteShownHook = std::move(Act);
    if (At.X < 0) At = TPoint(Work.Left + 20, Work.Top + 20);
    return ShowColorPalette(&Background, At, Data);
  }
  static void Key(TqzfmColorPalette* P, Word K, bool Alt = false) {
    P->Perform(Alt ? WM_SYSKEYDOWN : WM_KEYDOWN, K, Alt ? kAltDown : 0);
  }
  void Solid(TColor C) {
    Background.SetMode(bmBrush);
    Background.Brush()->SetStyle(bsSolid);
    Background.Brush()->SetColor(C);
  }
  TqzBackground Background;
  TqzBackgroundDlgData Data;
  TScriptedPresenter Presenter;
  TRect Work;
};

TEST_F(qzColorPaletteTest, ShowsTheBackgroundsColourAsChosen) {
  struct TCase {
    std::function<void(qzColorPaletteTest*)> Prepare;
    int Column, Row;  // the button down; -1, -1: the no-fill button; -2: none
  } cases[] = {
      {[](qzColorPaletteTest*) {}, -1, -1},
      {[](qzColorPaletteTest* t) { t->Solid(TColor(0x00CF9C)); }, 2, 2},  // "Lime"
      {[](qzColorPaletteTest* t) { t->Solid(TColor(0x123456)); }, -2, -2},
      {[](qzColorPaletteTest* t) { t->Background.SetMode(bmPicture); }, -2, -2},
  };
  for (const TCase& c : cases) {
    Background.Clear();
    c.Prepare(this);
    TqzfmColorPalette palette(nullptr);
    palette.Setup(&Background, TPoint(Work.Left + 10, Work.Top + 10), Data);
    int down = 0;
    for (int r = 0; r < 5; ++r)
      for (int col = 0; col < 8; ++col)
        if (palette.ColorButton(col, r)->Down()) {
          ++down;
          EXPECT_EQ(c.Column, col);
          EXPECT_EQ(c.Row, r);
        }
    EXPECT_EQ(c.Column == -1, palette.NoFillButton()->Down());
    EXPECT_EQ(c.Column >= 0 ? 1 : 0, down);
  }
  EXPECT_STREQ("Lime", TqzfmColorPalette(nullptr).ColorButton(2, 2)->Hint().c_str());
}

TEST_F(qzColorPaletteTest, AClickOnAColourOrNoFillWritesTheBackground) {
  Solid(TColor(0x00CF9C));
  // The button already down still writes and answers True.
  EXPECT_TRUE(Run([](TqzfmColorPalette* p) { p->ColorButton(2, 2)->Click(); }));
  EXPECT_EQ(bmBrush, Background.Mode());
  EXPECT_EQ(TColor(0x00CF9C), Background.Brush()->Color());
  EXPECT_TRUE(Run([](TqzfmColorPalette* p) { p->ColorButton(7, 0)->Click(); }));  // "Gray-80%"
  EXPECT_EQ(TColor(0x313431), Background.Brush()->Color());
  EXPECT_EQ(bsSolid, Background.Brush()->Style());
  EXPECT_TRUE(Run([](TqzfmColorPalette* p) { p->NoFillButton()->Click(); }));
  EXPECT_EQ(bmNone, Background.Mode());
}

TEST_F(qzColorPaletteTest, EscAltAndTheFocusLeavingDismissWithoutAChange) {
  Solid(clRed);
  EXPECT_FALSE(Run([](TqzfmColorPalette* p) { Key(p, VK_ESCAPE); }));
  EXPECT_FALSE(Run([](TqzfmColorPalette* p) { Key(p, 'X', true); }));
  EXPECT_FALSE(Run([](TqzfmColorPalette* p) { p->Perform(WM_KILLFOCUS, 0, 0); }));
  EXPECT_EQ(bmBrush, Background.Mode());
  EXPECT_EQ(clRed, Background.Brush()->Color());
  // The palette destroyed while it runs: the loop ends.
  EXPECT_FALSE(Run([](TqzfmColorPalette* p) { delete p; }));
}

TEST_F(qzColorPaletteTest, AltMOpensMoreColorsAtTheCurrentColourAndAltFTheFillEffects) {
  Solid(TColor(0x123456));
  // Cancelled: the dialog was started at the background's colour, which stays.
  Presenter.Answer(0);
  EXPECT_FALSE(Run([](TqzfmColorPalette* p) { Key(p, 'M', true); }));
  EXPECT_EQ(TColor(0x123456), PSColorDialog()->Color());
  EXPECT_EQ(TColor(0x123456), Background.Brush()->Color());
  Presenter.AnswerColor(TColor(0x00AA00));
  EXPECT_TRUE(Run([](TqzfmColorPalette* p) { Key(p, 'M', true); }));
  EXPECT_EQ(TColor(0x00AA00), Background.Brush()->Color());
  EXPECT_EQ(bmBrush, Background.Mode());
  // Alt+F runs the Fill Effects dialog; its OK is the palette's answer.
  int fillEffects = 0;
  Presenter.SetOnModalForm([&](TCustomForm* f) {
    auto* d = dynamic_cast<TqzFEFDialog*>(f);
    ASSERT_NE(nullptr, d);
    ++fillEffects;
    d->rbNone->SetChecked(true);
    d->btnOK->Click();
  });
  EXPECT_TRUE(Run([](TqzfmColorPalette* p) { Key(p, 'F', true); }));
  EXPECT_EQ(1, fillEffects);
  EXPECT_EQ(bmNone, Background.Mode());
}

TEST_F(qzColorPaletteTest, WithoutABackgroundAClickWritesNothing) {
  ColorPaletteShownHook = [](TqzfmColorPalette* p) { p->ColorButton(0, 0)->Click(); };
  EXPECT_FALSE(ShowColorPalette(nullptr, TPoint(Work.Left + 10, Work.Top + 10), Data));
}

TEST_F(qzColorPaletteTest, StaysInsideTheWorkAreaAndShrinksWithoutItsBottomButtons) {
  TqzfmColorPalette palette(nullptr);
  palette.Setup(&Background, TPoint(Work.Right - 5, Work.Bottom - 5), Data);
  EXPECT_EQ(Work.Right, palette.BoundsRect().Right);
  EXPECT_EQ(Work.Bottom, palette.BoundsRect().Bottom);
  EXPECT_EQ(121 + 5 + 56, palette.ClientHeight());
  Data.ShowFillEffects = Data.ShowMoreColors = false;
  palette.Setup(&Background, TPoint(Work.Left + 5, Work.Top + 5), Data);
  EXPECT_EQ(121, palette.ClientHeight());
  EXPECT_FALSE(palette.pnlBottom->Visible());
  EXPECT_FALSE(palette.pnlMiddle->Visible());
  EXPECT_EQ(TPoint(Work.Left + 5, Work.Top + 5), TPoint(palette.Left(), palette.Top()));
}

TEST_F(qzColorPaletteTest, WithoutABorderItHasARaisedTwoPixelFrameAndNoWindowCommandsButMoveAndClose) {
  Data.BorderStyle = bsNone;
  Run([](TqzfmColorPalette* P) {
    const HWND h = P->Handle();
    EXPECT_EQ(P->Width() - 4, P->ClientWidth());
    EXPECT_EQ(P->Height() - 4, P->ClientHeight());
    SendMessage(h, WM_NCPAINT, 1, 0);
    HDC dc = GetWindowDC(h);
    const int w = P->Width(), hh = P->Height();
    EXPECT_EQ(GetPixel(dc, 0, hh / 2), ColorToRGB(cl3DLight));
    EXPECT_EQ(GetPixel(dc, 1, hh / 2), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(GetPixel(dc, w - 1, hh / 2), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(GetPixel(dc, w - 2, hh / 2), ColorToRGB(clBtnShadow));
    ReleaseDC(h, dc);
    // Restore, Minimize, Maximize and Size are gone from its system menu.
    HMENU menu = GetSystemMenu(h, false);
    std::vector<UINT> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) items.push_back(GetMenuItemID(menu, i));
    EXPECT_EQ(items, (std::vector<UINT>{SC_MOVE, 0, SC_CLOSE}));
    Key(P, VK_ESCAPE);
  });
}

TEST_F(qzColorPaletteTest, ItsWindowPutsTheSystemMenuBackWhenItGoes) {
  auto* palette = new TqzfmColorPalette(nullptr);
  palette->HandleNeeded();
  HMENU menu = GetSystemMenu(palette->Handle(), false);
  ASSERT_EQ(3, GetMenuItemCount(menu));
  delete palette;
  EXPECT_EQ(-1, GetMenuItemCount(menu)) << "reverted as the window went";
}

TEST_F(qzColorPaletteTest, MoreColorsAndFillEffectsShowPicturesOfTheirOwn) {
  std::vector<TBitmap*> glyphs;
  Run([&](TqzfmColorPalette* P) {
    for (TSpeedButton* b : {P->sBtnMoreColors, P->sBtnFillEffects}) {
      auto* copy = new TBitmap;
      copy->Assign(b->Glyph());
      glyphs.push_back(copy);
    }
    Key(P, VK_ESCAPE);
  });
  ASSERT_EQ(glyphs.size(), 2u);
  // Four colour squares for More Colors (a red one at the top left); a shade
  // running from blue to white for Fill Effects.
  for (TBitmap* g : glyphs) {
    EXPECT_EQ(g->Width(), 16);
    EXPECT_EQ(g->Height(), 16);
  }
  EXPECT_EQ(glyphs[0]->Canvas()->Pixels(3, 3), TColor(0x0000C0));
  EXPECT_EQ(glyphs[0]->Canvas()->Pixels(11, 11), TColor(0x40E0FF));
  EXPECT_EQ(glyphs[1]->Canvas()->Pixels(2, 8), TColor(0xFFFFFF));
  EXPECT_EQ(glyphs[1]->Canvas()->Pixels(13, 8), TColor(0xFF4444));
  for (TBitmap* g : glyphs) delete g;
}

}  // namespace
