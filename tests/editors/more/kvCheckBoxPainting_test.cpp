// The check glyph and the check box on a raster: every own border style
// leaves two pixels around the face, the mark by state, draw state and null
// style, the cells of glyph strips, the layout of the check area, and a box
// on a coloured form that shows the form's colour around its mark and caption.
#include <gtest/gtest.h>

#include <set>

#include "editors/more/kvCheckBox.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/PixelSupport.h"

namespace {

using S = TkvCheckBoxState;
using D = TkvCheckBoxDrawState;
using B = TkvEditBorderStyle;
using N = TkvCheckBoxNullValueShowingStyle;

COLORREF Rgb(TColor AColor) { return COLORREF(ColorToRGB(AColor)); }

// One glyph at (10, 10) of 13 x 13 on a blue surface, with a lime background.
struct TGlyph {
  explicit TGlyph(S AState, D ADraw = D::cdsNormal, B AStyle = B::ebs3D, N ANull = N::nssGrayedChecked,
                  TBitmap* AStrip = nullptr, Integer ACount = 6)
      : Bitmap(Surface(40, 40)), Canvas(Bitmap->Canvas()) {
    Bitmap->Canvas()->Brush()->SetColor(clBlue);
    Bitmap->Canvas()->FillRect(TRect(0, 0, 40, 40));
    PaintCheckBoxGlyph(&Canvas, R, AState, ADraw, AStrip, ACount, AStyle, false, clRed, clLime, true, false, false,
                       nullptr, ANull);
  }
  COLORREF At(int X, int Y) { return Px(*Bitmap, X, Y); }
  // The colours inside the face (the glyph less two pixels each side).
  std::set<COLORREF> Face() {
    std::set<COLORREF> seen;
    for (int y = R.Top + 2; y < R.Bottom - 2; ++y)
      for (int x = R.Left + 2; x < R.Right - 2; ++x) seen.insert(At(x, y));
    return seen;
  }
  const TRect R{10, 10, 23, 23};
  std::unique_ptr<TBitmap> Bitmap;
  TkvCanvas Canvas;
};

TEST(CheckBoxGlyph, EveryOwnBorderStyleReservesTwoPixelsAroundTheFace) {
  const struct {
    B style;
    COLORREF outer;  // the glyph's first pixel
  } cases[] = {{B::ebsNone, Rgb(clLime)},         {B::ebsSingle, Rgb(clLime)},      {B::ebsThick, Rgb(clRed)},
               {B::ebsFlat, Rgb(clBtnShadow)},    {B::ebs3D, Rgb(clBtnShadow)},     {B::ebsUltraFlat, Rgb(clLime)},
               {B::ebsOffice11, Rgb(clLime)}};
  for (const auto& c : cases) {
    TGlyph g(S::cbsUnchecked, D::cdsNormal, c.style);
    EXPECT_EQ(g.At(10, 10), c.outer) << int(c.style);
    EXPECT_EQ(g.At(9, 9), Rgb(clBlue)) << int(c.style) << ": nothing outside the glyph";
    EXPECT_EQ(g.Face(), (std::set<COLORREF>{Rgb(clWindow)})) << int(c.style) << ": an unchecked face is plain";
  }
  // The single and the flat frames stand one pixel in from the edge.
  EXPECT_EQ(TGlyph(S::cbsUnchecked, D::cdsNormal, B::ebsSingle).At(11, 11), Rgb(clRed));
  EXPECT_EQ(TGlyph(S::cbsUnchecked, D::cdsNormal, B::ebsUltraFlat).At(11, 11), Rgb(clBtnShadow));
  EXPECT_EQ(TGlyph(S::cbsUnchecked, D::cdsHot, B::ebsUltraFlat).At(11, 11), Rgb(clHighlight));
}

TEST(CheckBoxGlyph, TheMarkFollowsStateDrawStateAndNullStyle) {
  const COLORREF text = Rgb(clBtnText), shadow = Rgb(clBtnShadow);
  const struct {
    S state;
    D draw;
    N null;
    bool mark;
    COLORREF markColour;
    COLORREF face;
  } cases[] = {
      {S::cbsChecked, D::cdsNormal, N::nssGrayedChecked, true, text, Rgb(clWindow)},
      {S::cbsChecked, D::cdsDisabled, N::nssGrayedChecked, true, shadow, Rgb(clBtnFace)},
      {S::cbsGrayed, D::cdsNormal, N::nssGrayedChecked, true, shadow, Rgb(clWindow)},
      {S::cbsGrayed, D::cdsNormal, N::nssInactive, false, 0, Rgb(clBtnFace)},
      {S::cbsGrayed, D::cdsNormal, N::nssUnchecked, false, 0, Rgb(clWindow)},
      {S::cbsUnchecked, D::cdsDisabled, N::nssGrayedChecked, false, 0, Rgb(clBtnFace)},
  };
  for (const auto& c : cases) {
    TGlyph g(c.state, c.draw, B::ebsUltraFlat, c.null);
    const std::set<COLORREF> face = g.Face();
    EXPECT_TRUE(face.count(c.face)) << int(c.state) << "/" << int(c.draw) << "/" << int(c.null);
    EXPECT_EQ(face.size(), c.mark ? 2u : 1u) << int(c.state) << "/" << int(c.draw) << "/" << int(c.null);
    if (c.mark) {
      EXPECT_TRUE(face.count(c.markColour)) << int(c.state) << "/" << int(c.draw);
    }
  }
  // The system's frame control draws the other styles' marks.
  EXPECT_GT(TGlyph(S::cbsChecked, D::cdsNormal, B::ebs3D).Face().size(), 1u);
  EXPECT_EQ(TGlyph(S::cbsGrayed, D::cdsNormal, B::ebs3D, N::nssUnchecked).Face().size(), 1u);
}

TEST(CheckBoxGlyph, AStripShowsTheCellOfStateAndDrawState) {
  // Six cells of 13 pixels, each its own colour; fuchsia is the strip's transparent colour.
  const TColor colours[] = {clRed, clGreen, clNavy, clMaroon, clTeal, clPurple};
  TBitmap strip(78, 13);
  for (int i = 0; i < 6; ++i) {
    strip.Canvas()->Brush()->SetColor(colours[i]);
    strip.Canvas()->FillRect(TRect(i * 13, 0, i * 13 + 13, 13));
  }
  strip.SetTransparentColor(clFuchsia);
  EXPECT_EQ(TGlyph(S::cbsChecked, D::cdsNormal, B::ebs3D, N::nssGrayedChecked, &strip, 6).At(15, 15),
            Rgb(clGreen));
  EXPECT_EQ(TGlyph(S::cbsGrayed, D::cdsPressed, B::ebs3D, N::nssGrayedChecked, &strip, 6).At(15, 15),
            Rgb(clPurple));
  TBitmap three(39, 13);
  for (int i = 0; i < 3; ++i) {
    three.Canvas()->Brush()->SetColor(colours[i]);
    three.Canvas()->FillRect(TRect(i * 13, 0, i * 13 + 13, 13));
  }
  three.SetTransparentColor(clFuchsia);
  EXPECT_EQ(TGlyph(S::cbsChecked, D::cdsPressed, B::ebs3D, N::nssGrayedChecked, &three, 3).At(15, 15),
            Rgb(clGreen))
      << "a strip of three shows its normal cells also when pressed";
}

class CheckBoxPaintTest : public ContainerWindowTest {};

TEST_F(CheckBoxPaintTest, ABoxOnALimeFormShowsLimeAroundItsMarkAndCaption) {
  auto* box = new TkvCheckBox(Form);
  box->SetBounds(10, 10, 121, 21);
  box->SetCaption("Aktiv");
  box->SetParent(Form);
  ShowForm();
  EXPECT_TRUE(box->ParentColor());
  auto shot = Surface(box->Width(), box->Height());
  box->PaintTo(shot->Canvas()->Handle(), 0, 0);
  TkvCustomCheckBoxViewInfo* vi = box->CheckBoxViewInfo();
  ASSERT_NE(vi, nullptr);
  // The check area stands 2 pixels inside the client area, vertically centred; the caption 3 pixels right of it.
  const TRect& client = vi->ClientRect;
  EXPECT_EQ(vi->CheckArea.Left, client.Left + 2);
  EXPECT_EQ(vi->CheckArea.Width(), 13);
  EXPECT_EQ(vi->CheckArea.Top, client.Top + 2 + (client.Height() - 4 - 13) / 2);
  EXPECT_EQ(vi->TextArea.Left, vi->CheckArea.Right + 3);
  // The window's client area within the shot (past the frame the container draws apart).
  const TPoint o = box->ClientToScreen(TPoint(0, 0)) - Form->ClientToScreen(box->BoundsRect().TopLeft());
  auto at = [&](int x, int y) { return Px(*shot, o.X + x, o.Y + y); };
  const COLORREF lime = Rgb(clLime);
  EXPECT_EQ(at(client.Left, client.Top), lime);
  EXPECT_EQ(at(vi->CheckArea.Right + 1, vi->CheckArea.Top), lime) << "between the mark and the caption";
  EXPECT_EQ(at(client.Right - 2, vi->CheckArea.Top), lime) << "right of the caption";
  EXPECT_EQ(at(vi->CheckArea.Left + 4, vi->CheckArea.Top + 4), Rgb(clWindow)) << "the face";
  std::set<COLORREF> caption;
  for (int y = vi->TextArea.Top; y < vi->TextArea.Bottom; ++y)
    for (int x = vi->TextArea.Left; x < vi->TextArea.Left + 30; ++x) caption.insert(at(x, y));
  EXPECT_TRUE(caption.count(lime));
  EXPECT_TRUE(caption.count(Rgb(clWindowText))) << "the caption is drawn";
}

TEST_F(CheckBoxPaintTest, AFocusedBoxFramesItsCaptionAndAnInPlaceBoxWithoutCaptionIsCentred) {
  auto* box = new TkvCheckBox(Form);
  box->SetBounds(10, 10, 121, 21);
  box->SetCaption("Aktiv");
  box->SetParent(Form);
  ShowForm();
  box->SetFocus();
  Pump();
  TkvCustomCheckBoxViewInfo* vi = box->CheckBoxViewInfo();
  ASSERT_FALSE(vi->FocusFrame.IsEmpty());
  EXPECT_EQ(vi->FocusFrame.Left, vi->TextArea.Left - 1);
  EXPECT_LT(vi->FocusFrame.Right, vi->TextArea.Right) << "the caption's extent, not the whole area";

  TkvCheckBoxProperties props(nullptr);
  TkvCheckBoxStyle style(nullptr, true, nullptr, cssNormal);
  std::unique_ptr<TkvCustomEditViewData> data(props.CreateViewData(&style, true));
  std::unique_ptr<TkvCustomEditViewInfo> info(props.CreateViewInfo());
  auto b = Surface(60, 20);
  TkvCanvas canvas(b->Canvas());
  data->Calculate(&canvas, TRect(0, 0, 60, 20), TPoint(-1, -1), mbcNone, TShiftState(), info.get(), false);
  auto* cvi = static_cast<TkvCustomCheckBoxViewInfo*>(info.get());
  EXPECT_EQ(cvi->CheckAlignment, taCenter);
  EXPECT_EQ(cvi->CheckArea.Left, (60 - 13) / 2);
  props.SetUseAlignmentWhenInplace(true);
  data->Calculate(&canvas, TRect(0, 0, 60, 20), TPoint(-1, -1), mbcNone, TShiftState(), info.get(), false);
  EXPECT_EQ(cvi->CheckAlignment, taLeftJustify);
  EXPECT_EQ(cvi->CheckArea.Left, 2);
}

}  // namespace
