// Speed button groups and their down state, the glyph and caption layout, and
// the presets of the bitmap button kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "WinTestSupport.h"
#include "platform/gui/Buttons.h"

namespace {

class ButtonsTest : public WinTest {
 protected:
  TSpeedButton* AddSpeed(int x, int group) {
    auto* b = new TSpeedButton(Form);
    b->SetBounds(x, 10, 23, 22);
    b->SetParent(Form);
    b->SetGroupIndex(group);
    b->SetOnClick(TNotifyEvent::Function([this](TObject*) { ++Clicks; }, &Clicks));
    return b;
  }
  void ClickOn(TControl* c) {
    Press(ScreenOf(c, 5, 5));
    Release(ScreenOf(c, 5, 5));
  }
  int Clicks = 0;
};

TEST_F(ButtonsTest, GroupedSpeedButtonsKeepOneDown) {
  TSpeedButton* a = AddSpeed(10, 1);
  TSpeedButton* b = AddSpeed(40, 1);
  TSpeedButton* other = AddSpeed(70, 2);
  TSpeedButton* plain = AddSpeed(100, 0);
  ShowForm();
  other->SetDown(true);
  ClickOn(a);
  EXPECT_TRUE(a->Down());
  ClickOn(b);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(other->Down());
  // Without AllowAllUp the down button of a group stays down.
  ClickOn(b);
  EXPECT_TRUE(b->Down());
  b->SetDown(false);
  EXPECT_TRUE(b->Down());
  a->SetAllowAllUp(true);
  EXPECT_TRUE(b->AllowAllUp());
  ClickOn(b);
  EXPECT_FALSE(b->Down());
  EXPECT_FALSE(a->Down());
  ClickOn(plain);
  EXPECT_FALSE(plain->Down());
  plain->SetDown(true);
  EXPECT_FALSE(plain->Down());
  EXPECT_EQ(Clicks, 5);
  // A press released outside is no click.
  Press(ScreenOf(a, 5, 5));
  Release(ScreenOf(a, 60, 60));
  EXPECT_FALSE(a->Down());
  EXPECT_EQ(Clicks, 5);
}

TEST_F(ButtonsTest, GlyphAndCaptionLayout) {
  const TRect client(0, 0, 100, 30);
  const TSize glyph{16, 16}, text{40, 12};
  const struct {
    TButtonLayout layout;
    int margin, spacing;
    TPoint glyphAt;
    TRect textAt;
  } cases[] = {
      {blGlyphLeft, -1, 4, TPoint(20, 7), Bounds(40, 9, 40, 12)},
      {blGlyphLeft, 2, 4, TPoint(2, 7), Bounds(22, 9, 40, 12)},
      {blGlyphRight, 2, 4, TPoint(82, 7), Bounds(38, 9, 40, 12)},
      {blGlyphLeft, -1, -1, TPoint(14, 7), Bounds(44, 9, 40, 12)},
      {blGlyphTop, 0, 1, TPoint(42, 0), Bounds(30, 17, 40, 12)},
      {blGlyphBottom, 0, 1, TPoint(42, 14), Bounds(30, 1, 40, 12)},
  };
  for (const auto& c : cases) {
    TPoint g;
    TRect t;
    CalcButtonLayout(client, glyph, text, c.layout, c.margin, c.spacing, g, t);
    EXPECT_EQ(g, c.glyphAt) << "layout " << c.layout << " margin " << c.margin;
    EXPECT_EQ(t, c.textAt) << "layout " << c.layout << " margin " << c.margin;
  }
  TPoint g;
  TRect t;
  CalcButtonLayout(client, TSize{0, 0}, text, blGlyphLeft, -1, 4, g, t);
  EXPECT_EQ(t, Bounds(30, 9, 40, 12));
}

TEST_F(ButtonsTest, BitButtonKindsPresetRolesAndCloseTheForm) {
  auto* dialog = new TForm(Application);
  auto* ok = new TBitBtn(dialog);
  ok->SetParent(dialog);
  ok->SetKind(bkOK);
  auto* no = new TBitBtn(dialog);
  no->SetParent(dialog);
  no->SetKind(bkNo);
  EXPECT_EQ(ok->Caption(), "OK");
  EXPECT_TRUE(ok->Default());
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_EQ(no->Caption(), "&Nein");
  EXPECT_TRUE(no->Cancel());
  EXPECT_EQ(no->ModalResult(), mrNo);
  Presenter.SetOnModalForm([&](TCustomForm*) { no->Perform(BM_CLICK); });
  EXPECT_EQ(dialog->ShowModal(), mrNo);
  auto* close = new TBitBtn(dialog);
  close->SetParent(dialog);
  close->SetKind(bkClose);
  Presenter.SetOnModalForm([&](TCustomForm*) { close->Perform(BM_CLICK); });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  delete dialog;
}

TEST_F(ButtonsTest, ADefaultBitButtonsGlyphShowsTheFaceAroundIt) {
  auto* b = new TBitBtn(Form);
  b->SetParent(Form);
  b->SetBounds(10, 10, 100, 25);
  b->SetCaption("Seite");
  b->SetDefault(true);  // framed with the window frame's brush
  TBitmap glyph(8, 8);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect(0, 0, 8, 8));
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(2, 2, 6, 6));
  b->SetGlyph(&glyph);
  TBitmap shot(100, 25);
  b->PaintTo(shot.Canvas()->Handle(), 0, 0);
  int red = 0, black = 0, redLeft = 100, redTop = 25;
  for (int y = 4; y < 21; ++y)
    for (int x = 4; x < 50; ++x) {
      const COLORREF c = ColorToRGB(shot.Canvas()->Pixels(x, y));
      if (c == 0x0000FF) ++red, redLeft = std::min(redLeft, x), redTop = std::min(redTop, y);
      black += c == 0;
    }
  EXPECT_EQ(red, 16) << "the glyph's red square";
  EXPECT_EQ(ColorToRGB(shot.Canvas()->Pixels(redLeft - 1, redTop)), ColorToRGB(clBtnFace))
      << "its transparent part shows the face";
  EXPECT_LT(black, 40) << "no black block behind the glyph (only the caption's ink)";
}

}  // namespace
