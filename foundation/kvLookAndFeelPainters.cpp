#include "foundation/kvLookAndFeelPainters.h"

#include <algorithm>

#include "foundation/kvGeometry.h"
#include "foundation/kvLookAndFeels.h"
#include "foundation/qzOffice11.h"
#include "foundation/qzThemeConsts.h"
#include "foundation/qzThemeManager.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvRadioButtonImageList)
IMPLEMENT_CLASS(TkvExtendedStylePainters)

namespace {

TRect Deflate(const TRect& R, int d) { return TRect(R.Left + d, R.Top + d, R.Right - d, R.Bottom - d); }
TRect Offset(const TRect& R, int dx, int dy) { return kvRectOffset(R, dx, dy); }

Cardinal TextFlags(TAlignment AHorz, TkvAlignmentVert AVert, bool AMultiLine, bool AEndEllipsis) {
  Cardinal f = AHorz == taRightJustify ? kvtRight : AHorz == taCenter ? kvtHCenter : kvtLeft;
  f |= AVert == vaBottom ? kvtBottom : AVert == vaCenter ? kvtVCenter : kvtTop;
  f |= AMultiLine ? kvtWordBreak : kvtSingleLine;
  if (AEndEllipsis) f |= kvtEndEllipsis;
  return f;
}

void SolidPolygon(TkvCanvas* ACanvas, const std::array<TPoint, 3>& APoints, TColor AColor) {
  ACanvas->GetBrush()->SetStyle(bsSolid);
  ACanvas->SetBrushColor(AColor);
  ACanvas->GetPen()->SetStyle(psSolid);
  ACanvas->GetPen()->SetColor(AColor);
  ACanvas->Polygon({APoints[0], APoints[1], APoints[2]});
}

void Line(TkvCanvas* ACanvas, int x0, int y0, int x1, int y1) {
  ACanvas->MoveTo(x0, y0);
  ACanvas->LineTo(x1, y1);
}

// The sides of a month header's frame: none where a neighbour adjoins.
TkvBorders MonthHeaderSides(TkvHeaderNeighbours ANeighbours) {
  TkvBorders sides = kvAllBorders;
  if (ANeighbours.Contains(bRight)) sides -= TkvBorders{bRight};
  if (ANeighbours.Contains(bLeft)) sides -= TkvBorders{bLeft};
  return sides;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------------

TkvLookAndFeelKind StyleToKind(int AStyle) {
  switch (AStyle) {
    case 0: return lfFlat;
    case 2: return lfUltraFlat;
    case 4: return lfOffice11;
    default: return lfStandard;
  }
}

std::array<TPoint, 3> ArrowPoints(TRect R, TkvArrowHeading ADirection, bool AProportional) {
  if (AProportional) {
    const int w = R.Width(), h = R.Height();
    if (w > h) {
      R.Left += (w - h) / 2;
      R.Right = R.Left + h;
    } else if (h > w) {
      R.Top += (h - w) / 2;
      R.Bottom = R.Top + w;
    }
  }
  if (ADirection == ahUp || ADirection == ahDown) {
    // Sizes of a degenerate rectangle are held at 0 and above.
    const int s = std::max(0, (R.Width() - 1) / 4 + 1), w = std::max(0, 2 * s - 1);
    const int y0 = MulDiv(R.Top + R.Bottom - s, 1, 2);
    const int ax = (R.Left + R.Right - 1) / 2, bx = (R.Left + R.Right - w) / 2;
    if (ADirection == ahUp) return {TPoint(ax, y0), TPoint(bx, y0 + s - 1), TPoint(bx + w - 1, y0 + s - 1)};
    return {TPoint(bx, y0), TPoint(bx + w - 1, y0), TPoint(ax, y0 + s - 1)};
  }
  const int s = std::max(0, (R.Height() - 1) / 4 + 1), h = std::max(0, 2 * s - 1);
  const int ay = (R.Top + R.Bottom) / 2, by = MulDiv(R.Top + R.Bottom - h, 1, 2);
  const int left = (R.Left + R.Right - s) / 2;
  if (ADirection == ahLeft) return {TPoint(left, ay), TPoint(left + s - 1, by), TPoint(left + s - 1, by + h - 1)};
  return {TPoint(left + s - 1, ay), TPoint(left, by), TPoint(left, by + h - 1)};
}

void PaintExpandCross(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  if (R.IsEmpty()) return;
  const int half = std::max(0, (R.Width() - 4) / 2), cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  ACanvas->FillColor(TRect(cx - half, cy, cx + half + 1, cy + 1), AColor);
  if (!AExpanded) ACanvas->FillColor(TRect(cx, cy - half, cx + 1, cy + half + 1), AColor);
}

void PaintGroupExpandMark(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  // Two chevrons of arm 3 (7 wide), each two rows thick, two empty rows apart.
  constexpr int kArm = 3, kChevron = kArm + 2, kHeight = 2 * kChevron + 2;
  if (R.IsEmpty()) return;
  const int cx = (R.Left + R.Right) / 2, top = (R.Top + R.Bottom - kHeight) / 2;
  ACanvas->GetPen()->SetStyle(psSolid);
  ACanvas->GetPen()->SetColor(AColor);
  for (int chevron = 0; chevron < 2; ++chevron)
    for (int thick = 0; thick < 2; ++thick) {
      const int y = top + chevron * (kChevron + 2) + thick;
      if (AExpanded)  // pointing up: apex on top
        ACanvas->Polyline({TPoint(cx - kArm, y + kArm), TPoint(cx, y), TPoint(cx + kArm + 1, y + kArm + 1)});
      else
        ACanvas->Polyline({TPoint(cx - kArm, y), TPoint(cx, y + kArm), TPoint(cx + kArm + 1, y - 1)});
    }
}

void PaintSortArrow(TkvCanvas* ACanvas, const TRect& R, TSize ASize, bool AAscending, TColor AColor1, TColor AColor2) {
  const int w = ASize.cx, h = ASize.cy;
  if (w <= 0 || h <= 0) return;
  int cx = (R.Left + R.Right) / 2;
  if (w % 2 == 0) --cx;
  const int half = w / 2;
  const int left = cx - half + (w % 2 == 0 ? 1 : 0), right = cx + half;
  const int apexY = AAscending ? (R.Top + R.Bottom - h) / 2 : (R.Top + R.Bottom + h) / 2 - 1;
  const int baseY = AAscending ? apexY + h - 1 : apexY - h + 1;
  const int dir = AAscending ? 1 : -1;
  ACanvas->GetPen()->SetStyle(psSolid);
  ACanvas->GetPen()->SetColor(AColor1);
  Line(ACanvas, cx, apexY, right, baseY);
  Line(ACanvas, cx + 1, apexY, right + 1, baseY);
  ACanvas->SetPixel(right, baseY, AColor1);
  ACanvas->GetPen()->SetColor(AAscending ? AColor1 : AColor2);
  Line(ACanvas, left, baseY, right + 1, baseY);
  ACanvas->GetPen()->SetColor(AColor2);
  Line(ACanvas, cx, apexY, left, baseY + dir);
  Line(ACanvas, cx - 1, apexY + dir, left, baseY + dir);
}

void PaintMonthArrows(TkvCanvas* ACanvas, const TRect& R, int ABorderWidth, int AArrows, int AArrowOffset,
                      TColor AColor) {
  TRect area = R;
  area.Top += ABorderWidth + 1;
  area.Bottom -= 1;
  if (area.IsEmpty()) return;
  int c = std::max(0, area.Height() / 2);
  if (c % 2 == 0) ++c;
  const int top = (area.Top + area.Bottom - (c + 1)) / 2, mid = top + c / 2;
  if (AArrows & 1) {
    const int x = R.Left + AArrowOffset - 1;
    SolidPolygon(ACanvas, {TPoint(x, top), TPoint(x, top + c), TPoint(x - (c / 2 + 1), mid)}, AColor);
  }
  if (AArrows & 2) {
    const int x = R.Right - AArrowOffset;
    SolidPolygon(ACanvas, {TPoint(x, top), TPoint(x, top + c), TPoint(x + (c / 2 + 1), mid)}, AColor);
  }
}

void PaintButtonCross(TkvCanvas* ACanvas, const TRect& R, int ASize, TColor AColor, TkvButtonState AState) {
  int size = ASize / 2;
  if (size % 2 == 0) --size;
  if (size <= 0) return;
  int x0 = (R.Left + R.Right - size) / 2, y0 = (R.Top + R.Bottom - size) / 2;
  if (AState == kvbsPressed) {
    ++x0;
    ++y0;
  }
  for (int i = 0; i < size; ++i) {
    ACanvas->FillColor(TRect(x0 + i, y0 + i, x0 + i + 2, y0 + i + 1), AColor);
    ACanvas->FillColor(TRect(x0 + size - 1 - i, y0 + i, x0 + size + 1 - i, y0 + i + 1), AColor);
  }
}

void PaintIndicatorGlyph(TkvCanvas* ACanvas, const TRect& R, TkvIndicatorGlyph AGlyph) {
  TCustomImageList* images = IndicatorImages();
  if (AGlyph == kvigNone || !images || int(AGlyph) > images->Count()) return;
  images->Draw(ACanvas->Canvas(), (R.Left + R.Right - images->Width()) / 2,
               (R.Top + R.Bottom - images->Height()) / 2, int(AGlyph) - 1, true);
}

void PaintFlatButtonFrame(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) {
  if (AState == kvbsPressed) {
    ACanvas->FrameRect(R, clBtnShadow, 1, kvAllBorders, clBtnHighlight);
    return;
  }
  TRect r = R;
  if (AState == kvbsDefault) {
    ACanvas->FrameRect(r, clBlack, 1, kvAllBorders);
    r = Deflate(r, 1);
  }
  ACanvas->FrameRect(r, clBtnHighlight, 1, kvAllBorders, clBtnShadow);
}

// ---------------------------------------------------------------------------
// TkvCustomLookAndFeelPainter
// ---------------------------------------------------------------------------

TkvLookAndFeelPainterClass TkvCustomLookAndFeelPainter::Painter() {
  static const TkvCustomLookAndFeelPainter painter;
  return &painter;
}

void TkvCustomLookAndFeelPainter::PaintArrowGlyph(TkvCanvas* ACanvas, const TRect& R, TColor AColor) const {
  if (R.IsEmpty()) return;
  int w = std::max(0, R.Width() / 2);
  if (w % 2 == 0) ++w;
  const int h = w / 2 + 1;
  const int x = (R.Left + R.Right - w) / 2, y = MulDiv(R.Top + R.Bottom - h, 1, 2);
  SolidPolygon(ACanvas, {TPoint(x, y), TPoint(x + w - 1, y), TPoint(x + w / 2, y + h - 1)}, AColor);
}

void TkvCustomLookAndFeelPainter::PaintCellContent(TkvCanvas* ACanvas, const TRect& ABounds, const TRect& ATextBounds,
                                                   TkvButtonState, TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                                                   bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                   TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                   const TkvCustomDrawBackgroundEvent& AOnDrawBackground, bool) const {
  if (!(Assigned(AOnDrawBackground) && AOnDrawBackground(ACanvas, ABounds))) ACanvas->FillColor(ABounds, ABkColor);
  if (AText.empty()) return;
  ACanvas->GetBrush()->SetStyle(bsClear);
  if (AFont) ACanvas->SetFont(AFont);
  if (ATextColor != clDefault && ATextColor != clNone) ACanvas->GetFont()->SetColor(ATextColor);
  ACanvas->DrawText(AText, ATextBounds, TextFlags(AAlignHorz, AAlignVert, AMultiLine, AShowEndEllipsis), true);
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

TRect TkvCustomLookAndFeelPainter::CellContentRect(const TRect& R) const { return Deflate(R, FooterCellBorderWidth()); }
TRect TkvCustomLookAndFeelPainter::CellTextRect(const TRect& R) const { return Deflate(CellContentRect(R), 2); }
int TkvCustomLookAndFeelPainter::StyleOrdinal() const { return 1; }

TColor TkvCustomLookAndFeelPainter::DefaultColor05() const { return clWindow; }
TColor TkvCustomLookAndFeelPainter::DefaultColor06() const { return clWindowText; }
TColor TkvCustomLookAndFeelPainter::DefaultColor07() const { return clBtnShadow; }
TColor TkvCustomLookAndFeelPainter::DefaultColor08() const { return clBtnHighlight; }
TColor TkvCustomLookAndFeelPainter::DefaultColor09() const { return clBtnText; }
TColor TkvCustomLookAndFeelPainter::DefaultColor10() const { return clBtnFace; }
TColor TkvCustomLookAndFeelPainter::DefaultColor11() const { return clBtnText; }
TColor TkvCustomLookAndFeelPainter::DefaultColor12() const { return clBtnShadow; }
TColor TkvCustomLookAndFeelPainter::DefaultColor13() const { return clBtnFace; }
TColor TkvCustomLookAndFeelPainter::DefaultColor14() const { return clBtnText; }
TColor TkvCustomLookAndFeelPainter::DefaultColor15() const { return clBtnShadow; }
TColor TkvCustomLookAndFeelPainter::DefaultColor16() const { return clBtnFace; }
TColor TkvCustomLookAndFeelPainter::DefaultColor17() const { return clBtnFace; }
TColor TkvCustomLookAndFeelPainter::DefaultColor18() const { return clBtnText; }
TColor TkvCustomLookAndFeelPainter::DefaultColor19() const { return clBtnShadow; }
TColor TkvCustomLookAndFeelPainter::DefaultColor20() const { return clBtnFace; }
TColor TkvCustomLookAndFeelPainter::DefaultColor21() const { return TColor(0xFF0000); }
TColor TkvCustomLookAndFeelPainter::DefaultColor22() const { return clBtnFace; }
TColor TkvCustomLookAndFeelPainter::DefaultColor23() const { return clBtnText; }
TColor TkvCustomLookAndFeelPainter::DefaultColor24() const { return TColor(0xFF0000); }
TColor TkvCustomLookAndFeelPainter::DefaultColor25() const { return DefaultColor12(); }
TColor TkvCustomLookAndFeelPainter::DefaultColor26() const { return clBtnFace; }
TColor TkvCustomLookAndFeelPainter::DefaultColor27() const { return clHighlight; }
TColor TkvCustomLookAndFeelPainter::DefaultColor28() const { return clHighlightText; }
TColor TkvCustomLookAndFeelPainter::DefaultColor29() const { return clWindow; }
TColor TkvCustomLookAndFeelPainter::DefaultColor30() const { return clWindowText; }
TColor TkvCustomLookAndFeelPainter::DefaultColor31() const { return TColor(0x0000FF); }
TColor TkvCustomLookAndFeelPainter::DefaultColor32() const { return clBtnFace; }
TColor TkvCustomLookAndFeelPainter::DefaultColor33() const { return TColor(0xD5FFFF); }
TColor TkvCustomLookAndFeelPainter::DefaultColor34() const { return clWindowText; }
TColor TkvCustomLookAndFeelPainter::DefaultColor35() const { return clHighlight; }
TColor TkvCustomLookAndFeelPainter::DefaultColor36() const { return clHighlightText; }
TColor TkvCustomLookAndFeelPainter::DefaultColor37() const { return clBtnFace; }
TColor TkvCustomLookAndFeelPainter::DefaultColor38() const { return clBtnFace; }
TColor TkvCustomLookAndFeelPainter::DefaultColor39() const { return clBtnText; }
TColor TkvCustomLookAndFeelPainter::DefaultColor40() const { return clBtnFace; }
TColor TkvCustomLookAndFeelPainter::DefaultColor41() const { return clWhite; }
TColor TkvCustomLookAndFeelPainter::DefaultColor42() const { return clBlack; }
TColor TkvCustomLookAndFeelPainter::DefaultColor43() const { return clBtnFace; }
TColor TkvCustomLookAndFeelPainter::DefaultColor44() const { return clBtnText; }
TColor TkvCustomLookAndFeelPainter::DefaultColor45() const { return clWhite; }
TColor TkvCustomLookAndFeelPainter::DefaultColor46() const { return clBlack; }
TColor TkvCustomLookAndFeelPainter::DefaultColor47() const { return clBlack; }
TColor TkvCustomLookAndFeelPainter::DefaultColor48() const { return clBlack; }
TColor TkvCustomLookAndFeelPainter::DefaultColor49() const { return TColor(0xCFCFCF); }
TColor TkvCustomLookAndFeelPainter::DefaultColor50() const { return clWhite; }
TColor TkvCustomLookAndFeelPainter::DefaultColor51() const { return clBtnShadow; }
TColor TkvCustomLookAndFeelPainter::DefaultColor52() const { return TColor(0xF0CAA6); }
TColor TkvCustomLookAndFeelPainter::DefaultColor53() const { return TColor(0x800000); }
TColor TkvCustomLookAndFeelPainter::DefaultColor54() const { return clBtnShadow; }
TColor TkvCustomLookAndFeelPainter::DefaultColor55() const { return clBtnShadow; }

TColor TkvCustomLookAndFeelPainter::DefaultColor(int AOperation) const {
  using Op = TColor (TkvCustomLookAndFeelPainter::*)() const;
  static constexpr Op kOps[] = {
      &TkvCustomLookAndFeelPainter::DefaultColor05, &TkvCustomLookAndFeelPainter::DefaultColor06,
      &TkvCustomLookAndFeelPainter::DefaultColor07, &TkvCustomLookAndFeelPainter::DefaultColor08,
      &TkvCustomLookAndFeelPainter::DefaultColor09, &TkvCustomLookAndFeelPainter::DefaultColor10,
      &TkvCustomLookAndFeelPainter::DefaultColor11, &TkvCustomLookAndFeelPainter::DefaultColor12,
      &TkvCustomLookAndFeelPainter::DefaultColor13, &TkvCustomLookAndFeelPainter::DefaultColor14,
      &TkvCustomLookAndFeelPainter::DefaultColor15, &TkvCustomLookAndFeelPainter::DefaultColor16,
      &TkvCustomLookAndFeelPainter::DefaultColor17, &TkvCustomLookAndFeelPainter::DefaultColor18,
      &TkvCustomLookAndFeelPainter::DefaultColor19, &TkvCustomLookAndFeelPainter::DefaultColor20,
      &TkvCustomLookAndFeelPainter::DefaultColor21, &TkvCustomLookAndFeelPainter::DefaultColor22,
      &TkvCustomLookAndFeelPainter::DefaultColor23, &TkvCustomLookAndFeelPainter::DefaultColor24,
      &TkvCustomLookAndFeelPainter::DefaultColor25, &TkvCustomLookAndFeelPainter::DefaultColor26,
      &TkvCustomLookAndFeelPainter::DefaultColor27, &TkvCustomLookAndFeelPainter::DefaultColor28,
      &TkvCustomLookAndFeelPainter::DefaultColor29, &TkvCustomLookAndFeelPainter::DefaultColor30,
      &TkvCustomLookAndFeelPainter::DefaultColor31, &TkvCustomLookAndFeelPainter::DefaultColor32,
      &TkvCustomLookAndFeelPainter::DefaultColor33, &TkvCustomLookAndFeelPainter::DefaultColor34,
      &TkvCustomLookAndFeelPainter::DefaultColor35, &TkvCustomLookAndFeelPainter::DefaultColor36,
      &TkvCustomLookAndFeelPainter::DefaultColor37, &TkvCustomLookAndFeelPainter::DefaultColor38,
      &TkvCustomLookAndFeelPainter::DefaultColor39, &TkvCustomLookAndFeelPainter::DefaultColor40,
      &TkvCustomLookAndFeelPainter::DefaultColor41, &TkvCustomLookAndFeelPainter::DefaultColor42,
      &TkvCustomLookAndFeelPainter::DefaultColor43, &TkvCustomLookAndFeelPainter::DefaultColor44,
      &TkvCustomLookAndFeelPainter::DefaultColor45, &TkvCustomLookAndFeelPainter::DefaultColor46,
      &TkvCustomLookAndFeelPainter::DefaultColor47, &TkvCustomLookAndFeelPainter::DefaultColor48,
      &TkvCustomLookAndFeelPainter::DefaultColor49, &TkvCustomLookAndFeelPainter::DefaultColor50,
      &TkvCustomLookAndFeelPainter::DefaultColor51, &TkvCustomLookAndFeelPainter::DefaultColor52,
      &TkvCustomLookAndFeelPainter::DefaultColor53, &TkvCustomLookAndFeelPainter::DefaultColor54,
      &TkvCustomLookAndFeelPainter::DefaultColor55};
  if (AOperation < 5 || AOperation > 55) return clDefault;
  return (this->*kOps[AOperation - 5])();
}

void TkvCustomLookAndFeelPainter::PaintArrow(TkvCanvas* ACanvas, const TRect& R, TkvArrowHeading ADirection,
                                             TColor AColor) const {
  if (R.IsEmpty()) return;
  SolidPolygon(ACanvas, ArrowPoints(R, ADirection, true), AColor);
}

void TkvCustomLookAndFeelPainter::ArrowPolygonPoints(const TRect& R, std::array<TPoint, 3>& APoints,
                                                     TSize& AArrowSize, bool AProportional,
                                                     TkvArrowHeading ADirection) const {
  APoints = ArrowPoints(R, ADirection, AProportional);
  const auto [minX, maxX] = std::minmax({APoints[0].X, APoints[1].X, APoints[2].X});
  const auto [minY, maxY] = std::minmax({APoints[0].Y, APoints[1].Y, APoints[2].Y});
  AArrowSize = TSize{maxX - minX, maxY - minY};
}

void TkvCustomLookAndFeelPainter::PaintArrowButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                                   TkvArrowHeading ADirection, bool ADrawBorder) const {
  if (ADrawBorder)
    PaintArrowButtonFrame(ACanvas, R, AState);
  else
    ACanvas->FillColor(R, ButtonFaceColor(AState));
  if (!R.IsEmpty()) SolidPolygon(ACanvas, ArrowPoints(R, ADirection, false), ButtonGlyphColor(AState, clDefault));
}

void TkvCustomLookAndFeelPainter::PaintArrowButtonFrame(TkvCanvas* ACanvas, const TRect& R,
                                                        TkvButtonState AState) const {
  ACanvas->FillColor(R, ButtonFaceColor(AState));
  PaintButtonFrame(ACanvas, R, AState);
}

void TkvCustomLookAndFeelPainter::PaintScrollArrow(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                                   TkvArrowHeading ADirection) const {
  if (R.IsEmpty()) return;
  TRect r = R;
  if (AState == kvbsPressed) r = Offset(r, ButtonTextShift(), ButtonTextShift());
  if (AState == kvbsDisabled) {
    SolidPolygon(ACanvas, ArrowPoints(Offset(r, 1, 1), ADirection, true), clBtnHighlight);
    SolidPolygon(ACanvas, ArrowPoints(r, ADirection, true), clBtnShadow);
  } else {
    SolidPolygon(ACanvas, ArrowPoints(r, ADirection, true), ButtonGlyphColor(AState, clDefault));
  }
}

int TkvCustomLookAndFeelPainter::BorderWidth() const { return 0; }
void TkvCustomLookAndFeelPainter::PaintBorder(TkvCanvas*, const TRect&) const {}
TRect TkvCustomLookAndFeelPainter::GroupButtonRect(const TRect& R, int, int) const { return R; }
int TkvCustomLookAndFeelPainter::ButtonBorderWidth(TkvButtonState) const { return 0; }
TColor TkvCustomLookAndFeelPainter::ButtonFaceColor(TkvButtonState) const { return clBtnFace; }

TRect TkvCustomLookAndFeelPainter::ButtonFocusRect(TkvCanvas*, const TRect& R) const {
  const TRect r = Deflate(R, 4);
  return r.IsEmpty() ? R : r;
}

TRect TkvCustomLookAndFeelPainter::ButtonGroupBorderWidths(int, int) const {
  const int w = ButtonBorderWidth(kvbsNormal);
  return TRect(w, w, w, w);
}

int TkvCustomLookAndFeelPainter::ButtonTextOffset() const { return 0; }
int TkvCustomLookAndFeelPainter::ButtonTextShift() const { return 0; }

TColor TkvCustomLookAndFeelPainter::ButtonGlyphColor(TkvButtonState AState, TColor ADefaultColor) const {
  if (AState == kvbsDisabled) return clBtnShadow;
  return ADefaultColor == clDefault ? clBtnText : ADefaultColor;
}

TkvButtonState TkvCustomLookAndFeelPainter::ButtonGlyphState(TkvButtonState AState) const { return AState; }

void TkvCustomLookAndFeelPainter::PaintButton(TkvCanvas* ACanvas, const TRect& R, const String& ACaption,
                                              TkvButtonState AState, bool ADrawBorder, TColor AFaceColor,
                                              TColor ATextColor) const {
  TRect r = R;
  if (ADrawBorder) {
    PaintButtonFrame(ACanvas, r, AState);
    r = Deflate(r, ButtonBorderWidth(AState));
  }
  ACanvas->FillColor(r, AFaceColor == clDefault ? ButtonFaceColor(AState) : AFaceColor);
  ACanvas->GetFont()->SetColor(ATextColor == clDefault ? ButtonGlyphColor(AState, clDefault) : ATextColor);
  ACanvas->GetBrush()->SetStyle(bsClear);
  if (r.Height() % 2 != 0) --r.Bottom;
  if (r.Height() < 18) --r.Top;
  if (AState == kvbsPressed) r = Offset(r, ButtonTextShift(), ButtonTextShift());
  if (!ACaption.empty())
    ACanvas->DrawText(ACaption, r, kvtHCenter | kvtVCenter | kvtSingleLine | kvtShowPrefix, AState != kvbsDisabled);
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

void TkvCustomLookAndFeelPainter::PaintGroupButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState, int,
                                                   int, TColor) const {
  PaintButton(ACanvas, R, String(), AState, true, clDefault, clDefault);
}

void TkvCustomLookAndFeelPainter::PaintButtonFrame(TkvCanvas*, const TRect&, TkvButtonState) const {}
void TkvCustomLookAndFeelPainter::PaintButtonExtra(TkvCanvas*, const TRect&, bool, bool) const {}
void TkvCustomLookAndFeelPainter::PaintExpandButton(TkvCanvas*, const TRect&, bool, TColor) const {}
bool TkvCustomLookAndFeelPainter::ExpandButtonDrawnFirst() const { return true; }

void TkvCustomLookAndFeelPainter::PaintGroupExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                         TkvButtonState AState) const {
  PaintButton(ACanvas, R, String(), AState, true, clDefault, clDefault);
  PaintGroupExpandMark(ACanvas, R, AExpanded, ButtonGlyphColor(AState, clDefault));
}

void TkvCustomLookAndFeelPainter::PaintSmallExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                         TColor ABorderColor, TColor AColor) const {
  ACanvas->FrameRect(R, ABorderColor, 1, kvAllBorders);
  if (AColor != clDefault) ACanvas->FillColor(Deflate(R, 1), AColor);
  PaintExpandCross(ACanvas, R, AExpanded, clBtnText);
}

int TkvCustomLookAndFeelPainter::ExpandButtonSize() const { return 0; }
int TkvCustomLookAndFeelPainter::GroupExpandButtonSize() const { return 15; }
bool TkvCustomLookAndFeelPainter::ButtonHotTracks() const { return false; }
bool TkvCustomLookAndFeelPainter::HitsGroupExpandButton(const TRect& R, const TPoint& P) const {
  return R.Contains(P);
}
int TkvCustomLookAndFeelPainter::SmallExpandButtonSize() const { return 9; }
int TkvCustomLookAndFeelPainter::CheckBorderWidth() const { return 2; }

TColor TkvCustomLookAndFeelPainter::CheckBoxColor(TkvButtonState AState) const {
  return AState == kvbsPressed || AState == kvbsDisabled ? clBtnFace : clWindow;
}

TSize TkvCustomLookAndFeelPainter::GetCheckGlyphSize() const { return CheckGlyphSize(); }

void TkvCustomLookAndFeelPainter::PaintCheckMark(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                                 bool AChecked, TColor AColor) const {
  if (ACanvas->GetBrush()->Style() == bsSolid) ACanvas->FillColor(R, CheckBoxColor(AState));
  if (!AChecked || R.IsEmpty()) return;
  const int w = std::max(0, R.Width() - 2), h = std::max(0, R.Height() - 4);
  const int x = (R.Left + R.Right) / 2 - 1;
  ACanvas->GetPen()->SetStyle(psSolid);
  ACanvas->GetPen()->SetColor(AColor);
  for (int d = 0; d < 3; ++d) {
    const int y = (R.Top + R.Bottom + h) / 2 - 2 + d;
    ACanvas->Polyline({TPoint(x + 1 - w / 2, y - h / 2), TPoint(x, y), TPoint(x + w / 2 + 2, y - h)});
  }
}

void TkvCustomLookAndFeelPainter::PaintCheckBorder(TkvCanvas*, const TRect&, TkvButtonState) const {}

void TkvCustomLookAndFeelPainter::PaintCheckBox(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                                bool AChecked) const {
  PaintCheckBorder(ACanvas, R, AState);
  PaintCheckMark(ACanvas, Deflate(R, CheckBorderWidth()), AState, AChecked,
                 AState == kvbsDisabled ? clGrayText : clBtnText);
}

void TkvCustomLookAndFeelPainter::PaintRadioButton(TkvCanvas* ACanvas, int X, int Y, TkvButtonState AState,
                                                   bool AChecked, bool AForceHighlight, TColor ABkColor,
                                                   bool AHighlightWhenEnabled) const {
  SharedRadioButtonImages()->Draw(ACanvas, X, Y, ABkColor, StyleToKind(StyleOrdinal()), AState, AChecked,
                                  AForceHighlight, AHighlightWhenEnabled);
}

TSize TkvCustomLookAndFeelPainter::RadioButtonSize() const { return SharedRadioButtonImages()->GetSize(); }

void TkvCustomLookAndFeelPainter::PaintHeader(TkvCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                              TkvHeaderNeighbours ANeighbours, TkvBorders ABorders,
                                              TkvButtonState AState, TAlignment AAlignHorz,
                                              TkvAlignmentVert AAlignVert, bool AMultiLine, bool AShowEndEllipsis,
                                              const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                                              const TkvCustomDrawBackgroundEvent& AOnDrawBackground, bool) const {
  PaintHeaderBorder(ACanvas, ABounds, ANeighbours, ABorders);
  PaintCellContent(ACanvas, HeaderTextRect(ABounds, ABorders), ATextAreaBounds, AState, AAlignHorz, AAlignVert,
                   AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
}

void TkvCustomLookAndFeelPainter::PaintHeaderEx(TkvCanvas* ACanvas, const TRect& ABounds,
                                                const TRect& ATextAreaBounds, TkvHeaderNeighbours ANeighbours,
                                                TkvBorders ABorders, TkvButtonState AState, TAlignment AAlignHorz,
                                                TkvAlignmentVert AAlignVert, bool AMultiLine, bool AShowEndEllipsis,
                                                const String& AText, TFont* AFont, TColor ATextColor,
                                                TColor ABkColor,
                                                const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const {
  PaintHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbours, ABorders, AState, AAlignHorz, AAlignVert, AMultiLine,
              AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
}

void TkvCustomLookAndFeelPainter::PaintHeaderBorder(TkvCanvas*, const TRect&, TkvHeaderNeighbours, TkvBorders) const {}
void TkvCustomLookAndFeelPainter::PaintHeaderPressed(TkvCanvas* ACanvas, const TRect& R) const { ACanvas->InvertRect(R); }

void TkvCustomLookAndFeelPainter::PaintHeaderSection(TkvCanvas* ACanvas, const TRect& R, const TRect& ATextAreaBounds,
                                                     TkvHeaderNeighbours, TkvBorders ABorders, TkvButtonState AState,
                                                     TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                                                     bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                     TFont* AFont, TColor ATextColor, TColor ABkColor) const {
  PaintHeaderSectionBorder(ACanvas, R, ABorders, AState);
  PaintHeaderSectionContent(ACanvas, SectionContentRect(R, AState), ATextAreaBounds, AState, AAlignHorz, AAlignVert,
                            AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor);
}

void TkvCustomLookAndFeelPainter::PaintHeaderSectionBorder(TkvCanvas*, const TRect&, TkvBorders,
                                                           TkvButtonState) const {}

void TkvCustomLookAndFeelPainter::PaintHeaderSectionContent(TkvCanvas* ACanvas, const TRect& R,
                                                            const TRect& ATextAreaBounds, TkvButtonState AState,
                                                            TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                                                            bool AMultiLine, bool AShowEndEllipsis,
                                                            const String& AText, TFont* AFont, TColor ATextColor,
                                                            TColor ABkColor) const {
  ACanvas->FillColor(R, ABkColor);
  PaintHeaderSectionText(ACanvas, SectionTextRect(ATextAreaBounds, AState), AState, AAlignHorz, AAlignVert,
                         AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor);
}

void TkvCustomLookAndFeelPainter::PaintHeaderSectionText(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                                         TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                                                         bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                         TFont* AFont, TColor ATextColor) const {
  if (AText.empty()) return;
  ACanvas->GetBrush()->SetStyle(bsClear);
  if (AFont) ACanvas->SetFont(AFont);
  const Cardinal flags = TextFlags(AAlignHorz, AAlignVert, AMultiLine, AShowEndEllipsis);
  if (AState == kvbsDisabled) {
    ACanvas->GetFont()->SetColor(clBtnHighlight);
    ACanvas->DrawText(AText, Offset(R, 1, 1), flags, true);
    ACanvas->GetFont()->SetColor(clBtnShadow);
  } else if (ATextColor != clDefault) {
    ACanvas->GetFont()->SetColor(ATextColor);
  }
  ACanvas->DrawText(AText, R, flags, true);
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

void TkvCustomLookAndFeelPainter::PaintSortingMark(TkvCanvas*, const TRect&, bool) const {}
TkvBorders TkvCustomLookAndFeelPainter::HeaderSides(TkvHeaderNeighbours) const { return kvAllBorders; }
int TkvCustomLookAndFeelPainter::HeaderBorderWidth() const { return 0; }

TRect TkvCustomLookAndFeelPainter::HeaderContentRect(const TRect& R, TkvHeaderNeighbours ANeighbours,
                                                     TkvBorders ABorders) const {
  const int w = HeaderBorderWidth();
  const TkvBorders sides = HeaderSides(ANeighbours);
  TRect r = R;
  auto grow = [&](TkvBorder b) { return ABorders.Contains(b) && !sides.Contains(b); };
  if (grow(bLeft)) r.Left -= w;
  if (grow(bTop)) r.Top -= w;
  if (grow(bRight)) r.Right += w;
  if (grow(bBottom)) r.Bottom += w;
  return r;
}

TRect TkvCustomLookAndFeelPainter::HeaderTextRect(const TRect& R, TkvBorders ABorders) const {
  const int w = HeaderBorderWidth();
  TRect r = R;
  if (ABorders.Contains(bLeft)) r.Left += w;
  if (ABorders.Contains(bTop)) r.Top += w;
  if (ABorders.Contains(bRight)) r.Right -= w;
  if (ABorders.Contains(bBottom)) r.Bottom -= w;
  return r;
}

bool TkvCustomLookAndFeelPainter::HeaderClassicLook() const { return true; }
int TkvCustomLookAndFeelPainter::HeaderWidthFor(int AContentWidth) const {
  return AContentWidth + 2 * HeaderBorderWidth() + 4;
}
int TkvCustomLookAndFeelPainter::SectionBorderWidth(TkvButtonState) const { return 1; }
TRect TkvCustomLookAndFeelPainter::SectionTextRect(const TRect& R, TkvButtonState AState) const {
  return AState == kvbsPressed ? Offset(R, 1, 1) : R;
}
TRect TkvCustomLookAndFeelPainter::SectionContentRect(const TRect& R, TkvButtonState AState) const {
  return Deflate(R, SectionBorderWidth(AState));
}

int TkvCustomLookAndFeelPainter::SectionWidthFor(TkvCanvas* ACanvas, int AFlags, const String& AText,
                                                 TFont* AFont) const {
  if (AFont) ACanvas->SetFont(AFont);
  int w = ACanvas->TextWidth(AText) + 4;
  if (AFlags & 1) w += HeaderBorderWidth();
  if (AFlags & 4) w -= HeaderBorderWidth();
  return w;
}

bool TkvCustomLookAndFeelPainter::HeaderHotTracks() const { return false; }
TSize TkvCustomLookAndFeelPainter::SortingMarkAreaSize() const { return TSize(16, SortingMarkSize().cy); }
TSize TkvCustomLookAndFeelPainter::SortingMarkSize() const { return TSize(0, 0); }

void TkvCustomLookAndFeelPainter::PaintFooterCell(TkvCanvas* ACanvas, const TRect& R, TAlignment AAlignHorz,
                                                  TkvAlignmentVert AAlignVert, bool AMultiLine, const String& AText,
                                                  TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                  const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const {
  PaintFooterCellBorder(ACanvas, R);
  PaintCellContent(ACanvas, CellContentRect(R), CellTextRect(R), kvbsDefault, AAlignHorz, AAlignVert, AMultiLine,
                   false, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, true);
}

TkvBorders TkvCustomLookAndFeelPainter::FooterCellSides() const { return kvAllBorders; }
int TkvCustomLookAndFeelPainter::FooterBorderWidth() const { return 0; }
int TkvCustomLookAndFeelPainter::FooterCellBorderWidth() const { return 0; }
int TkvCustomLookAndFeelPainter::FooterCellOffset() const { return 0; }
bool TkvCustomLookAndFeelPainter::FooterClassicLook() const { return true; }
TColor TkvCustomLookAndFeelPainter::FooterLineColor() const { return clBtnShadow; }
int TkvCustomLookAndFeelPainter::FooterLineWidth() const { return 1; }
void TkvCustomLookAndFeelPainter::PaintFooterBorder(TkvCanvas*, const TRect&) const {}
void TkvCustomLookAndFeelPainter::PaintFooterCellBorder(TkvCanvas*, const TRect&) const {}
void TkvCustomLookAndFeelPainter::PaintFooterSeparator(TkvCanvas* ACanvas, const TRect& R) const {
  ACanvas->FillColor(R, FooterLineColor());
}

void TkvCustomLookAndFeelPainter::PaintFilterActivateButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                                            bool AChecked) const {
  PaintCheckBox(ACanvas, R, AState, AChecked);
}

void TkvCustomLookAndFeelPainter::PaintFilterCloseButton(TkvCanvas* ACanvas, const TRect& R,
                                                         TkvButtonState AState) const {
  PaintButtonFrame(ACanvas, R, AState);
  const TRect r = Deflate(R, ButtonBorderWidth(kvbsNormal));
  ACanvas->FillColor(r, ButtonFaceColor(AState));
  PaintButtonCross(ACanvas, r, FilterCloseButtonSize().cx, ButtonGlyphColor(AState, clDefault),
                   ButtonGlyphState(AState));
}

void TkvCustomLookAndFeelPainter::PaintFilterDropDownButton(TkvCanvas*, const TRect&, TkvButtonState, bool) const {}
TSize TkvCustomLookAndFeelPainter::FilterActivateButtonSize() const { return TSize(13, 13); }
TSize TkvCustomLookAndFeelPainter::FilterCloseButtonSize() const { return TSize(16, 14); }
TSize TkvCustomLookAndFeelPainter::FilterDropDownButtonSize() const { return TSize(15, 0); }
bool TkvCustomLookAndFeelPainter::FilterClassicLook() const { return true; }
void TkvCustomLookAndFeelPainter::PaintFilterPanelButton(TkvCanvas*, const TRect&, TkvBorders, const String&,
                                                         TkvButtonState, bool, TFont*, TColor, int, bool) const {}
void TkvCustomLookAndFeelPainter::PaintTabBorder(TkvCanvas*, const TRect&, TkvBorder, TkvBorders, bool) const {}
void TkvCustomLookAndFeelPainter::PaintTabsRoot(TkvCanvas*, const TRect&, TkvBorders, bool) const {}
int TkvCustomLookAndFeelPainter::TabsRootBorderWidth(bool) const { return 0; }
int TkvCustomLookAndFeelPainter::TabBorderHighlight(bool) const { return 0; }
int TkvCustomLookAndFeelPainter::TabBorderWidth(bool) const { return 0; }

void TkvCustomLookAndFeelPainter::PaintIndicatorImage(TkvCanvas* ACanvas, const TRect& R, TkvIndicatorGlyph AGlyph,
                                                      TColor ABkColor,
                                                      const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const {
  PaintHeader(ACanvas, R, R, TkvHeaderNeighbours{}, HeaderSides(TkvHeaderNeighbours{bTop, bBottom}), kvbsNormal,
              taLeftJustify, vaTop, false, false, String(), nullptr, clNone, ABkColor, AOnDrawBackground, false);
  PaintIndicatorGlyph(ACanvas, R, AGlyph);
}

void TkvCustomLookAndFeelPainter::PaintIndicatorItem(TkvCanvas* ACanvas, const TRect& R, TkvIndicatorGlyph AGlyph,
                                                     TColor ABkColor,
                                                     const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const {
  PaintHeaderEx(ACanvas, R, R, TkvHeaderNeighbours{}, kvAllBorders, kvbsNormal, taLeftJustify, vaTop, false, false,
                String(), nullptr, clNone, ABkColor, AOnDrawBackground);
  PaintIndicatorGlyph(ACanvas, R, AGlyph);
}

bool TkvCustomLookAndFeelPainter::IndicatorImagesShown() const { return true; }
void TkvCustomLookAndFeelPainter::PaintScrollBarPart(TkvCanvas*, bool, const TRect&, TkvScrollBarArea,
                                                     TkvButtonState) const {}
TSize TkvCustomLookAndFeelPainter::SizeGripSize() const {
  return TSize(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
}

void TkvCustomLookAndFeelPainter::PaintSizeGrip(TkvCanvas* ACanvas, const TRect& R, TColor ABkColor) const {
  ACanvas->FillColor(R, ABkColor);
  TRect r = R;
  DrawFrameControl(ACanvas->GetHandle(), r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

void TkvCustomLookAndFeelPainter::PaintMonthHeader(TkvCanvas* ACanvas, const TRect& R, const String& AText,
                                                   TkvHeaderNeighbours ANeighbours, const TkvViewParams& AViewParams,
                                                   int AArrows, int AArrowOffset,
                                                   const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const {
  PaintHeader(ACanvas, R, R, ANeighbours, HeaderSides(ANeighbours), kvbsNormal, taCenter, vaCenter, false, false,
              AText, AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground, false);
  PaintMonthArrows(ACanvas, R, BorderWidth(), AArrows, AArrowOffset, clWindowText);
}

void TkvCustomLookAndFeelPainter::PaintCalendarBorder(TkvCanvas* ACanvas, const TRect& R) const {
  PaintBorder(ACanvas, R);
}

void TkvCustomLookAndFeelPainter::PaintToolButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const {
  PaintButton(ACanvas, R, String(), AState, true, clDefault, clDefault);
}

void TkvCustomLookAndFeelPainter::PaintSplitterBorder(TkvCanvas*, const TRect&, const TkvViewParams&, bool) const {}
int TkvCustomLookAndFeelPainter::NavigatorBorderWidth() const { return 1; }
void TkvCustomLookAndFeelPainter::PaintNavigatorBorder(TkvCanvas*, const TRect&, bool, bool) const {}
int TkvCustomLookAndFeelPainter::NavigatorButtonSpacing() const { return 0; }

void TkvCustomLookAndFeelPainter::PaintNavigatorGlyph(TkvCanvas* ACanvas, TCustomImageList* AImageList,
                                                      int AImageIndex, int, const TPoint& AGlyphPosition,
                                                      bool AEnabled, int) const {
  if (AImageList)
    AImageList->Draw(ACanvas->Canvas(), AGlyphPosition.X, AGlyphPosition.Y, AImageIndex, AEnabled);
}

TSize TkvCustomLookAndFeelPainter::NavigatorGlyphSize() const { return TSize(0, 0); }
void TkvCustomLookAndFeelPainter::PaintProgressBarBorder(TkvCanvas*, const TRect&, bool) const {}
void TkvCustomLookAndFeelPainter::PaintProgressBarChunk(TkvCanvas*, const TRect&, bool) const {}
TRect TkvCustomLookAndFeelPainter::ProgressBarBorderWidth(bool) const { return TRect(0, 0, 0, 0); }
TColor TkvCustomLookAndFeelPainter::ProgressBarTextColor() const { return clDefault; }
void TkvCustomLookAndFeelPainter::PaintGroupBoxBackground(TkvCanvas*, const TRect&, const TRect&) const {}
void TkvCustomLookAndFeelPainter::PaintEditButtonGlyph(TkvCanvas*, const TRect&, Byte, Byte) const {}

// ---------------------------------------------------------------------------
// TkvStandardLookAndFeelPainter
// ---------------------------------------------------------------------------

TkvLookAndFeelPainterClass TkvStandardLookAndFeelPainter::Painter() {
  static const TkvStandardLookAndFeelPainter painter;
  return &painter;
}

int TkvStandardLookAndFeelPainter::StyleOrdinal() const { return 1; }
TColor TkvStandardLookAndFeelPainter::DefaultColor33() const { return clWindow; }
int TkvStandardLookAndFeelPainter::BorderWidth() const { return 2; }

void TkvStandardLookAndFeelPainter::PaintBorder(TkvCanvas* ACanvas, const TRect& R) const {
  ACanvas->FrameRect(R, clBtnShadow, 1, kvAllBorders, clBtnHighlight);
  ACanvas->FrameRect(Deflate(R, 1), cl3DDkShadow, 1, kvAllBorders, cl3DLight);
}

int TkvStandardLookAndFeelPainter::ButtonBorderWidth(TkvButtonState AState) const {
  return AState == kvbsDefault ? 3 : 2;
}
int TkvStandardLookAndFeelPainter::ButtonTextOffset() const { return 1; }
int TkvStandardLookAndFeelPainter::ButtonTextShift() const { return 1; }

void TkvStandardLookAndFeelPainter::PaintButtonFrame(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const {
  if (AState == kvbsPressed) {
    ACanvas->FrameRect(R, clBlack, 1, kvAllBorders);
    ACanvas->FrameRect(Deflate(R, 1), clBtnShadow, 1, kvAllBorders);
    return;
  }
  TRect r = R;
  if (AState == kvbsDefault) {
    ACanvas->FrameRect(r, clBlack, 1, kvAllBorders);
    r = Deflate(r, 1);
  }
  ACanvas->FrameRect(r, clBtnHighlight, 1, kvAllBorders, cl3DDkShadow);
  ACanvas->FrameRect(Deflate(r, 1), cl3DLight, 1, kvAllBorders, clBtnShadow);
}

void TkvStandardLookAndFeelPainter::PaintExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                      TColor AColor) const {
  ACanvas->FrameRect(R, clBtnHighlight, 1, kvAllBorders, cl3DDkShadow);
  ACanvas->FrameRect(Deflate(R, 1), clBtnShadow, 1, TkvBorders{bRight, bBottom});
  const TRect inner(R.Left + 1, R.Top + 1, R.Right - 2, R.Bottom - 2);
  ACanvas->FillColor(inner, AColor == clDefault ? clBtnFace : AColor);
  PaintExpandCross(ACanvas, inner, AExpanded, clBtnText);
  ACanvas->ExcludeClipRect(R);
}

void TkvStandardLookAndFeelPainter::PaintGroupExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                           TkvButtonState AState) const {
  PaintFlatButtonFrame(ACanvas, R, AState);
  ACanvas->FillColor(Deflate(R, 1), ButtonFaceColor(AState));
  PaintGroupExpandMark(ACanvas, R, AExpanded, ButtonGlyphColor(AState, clDefault));
}

int TkvStandardLookAndFeelPainter::ExpandButtonSize() const { return 12; }

void TkvStandardLookAndFeelPainter::PaintCheckBorder(TkvCanvas* ACanvas, const TRect& R, TkvButtonState) const {
  ACanvas->FrameRect(R, cl3DDkShadow, 1, kvAllBorders, cl3DLight);
  ACanvas->FrameRect(Deflate(R, 1), clBtnShadow, 1, kvAllBorders, clBtnHighlight);
}

void TkvStandardLookAndFeelPainter::PaintHeaderBorder(TkvCanvas* ACanvas, const TRect& R, TkvHeaderNeighbours,
                                                      TkvBorders ABorders) const {
  ACanvas->FrameRect(R, clBtnHighlight, 1, kvAllBorders, clBtnShadow);
  if (ABorders.Contains(bLeft)) {
    ACanvas->SetPixel(R.Left, R.Top + 1, clBtnFace);
    ACanvas->SetPixel(R.Left, R.Bottom - 2, clBtnFace);
  }
  if (ABorders.Contains(bRight)) {
    ACanvas->SetPixel(R.Right - 1, R.Top, clBtnHighlight);
    ACanvas->SetPixel(R.Right - 1, R.Top + 1, clBtnFace);
    ACanvas->SetPixel(R.Right - 1, R.Bottom - 2, clBtnFace);
  }
}

void TkvStandardLookAndFeelPainter::PaintHeaderSectionBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders,
                                                             TkvButtonState AState) const {
  if (AState == kvbsPressed) {
    ACanvas->FrameRect(R, clBtnShadow, 1, ABorders);
    return;
  }
  ACanvas->FrameRect(R, clBtnHighlight, 1, ABorders, cl3DDkShadow);
  ACanvas->FrameRect(Deflate(R, 1), cl3DLight, 1, ABorders, clBtnShadow);
}

void TkvStandardLookAndFeelPainter::PaintSortingMark(TkvCanvas* ACanvas, const TRect& R, bool AAscending) const {
  PaintSortArrow(ACanvas, R, SortingMarkSize(), AAscending, clBtnHighlight, clBtnShadow);
}

int TkvStandardLookAndFeelPainter::HeaderBorderWidth() const { return 1; }
int TkvStandardLookAndFeelPainter::SectionBorderWidth(TkvButtonState AState) const {
  return AState == kvbsPressed ? 1 : 2;
}
TSize TkvStandardLookAndFeelPainter::SortingMarkSize() const { return TSize(8, 7); }
int TkvStandardLookAndFeelPainter::FooterBorderWidth() const { return 1; }
int TkvStandardLookAndFeelPainter::FooterCellBorderWidth() const { return 1; }
int TkvStandardLookAndFeelPainter::FooterCellOffset() const { return 1; }

void TkvStandardLookAndFeelPainter::PaintFooterBorder(TkvCanvas* ACanvas, const TRect& R) const {
  ACanvas->FrameRect(R, clBtnHighlight, 1, kvAllBorders, clBtnShadow);
}

void TkvStandardLookAndFeelPainter::PaintFooterCellBorder(TkvCanvas* ACanvas, const TRect& R) const {
  ACanvas->FrameRect(R, clBtnShadow, 1, kvAllBorders, clBtnHighlight);
}

void TkvStandardLookAndFeelPainter::PaintFilterDropDownButton(TkvCanvas* ACanvas, const TRect& R,
                                                              TkvButtonState AState, bool AActive) const {
  if (AState == kvbsPressed)
    ACanvas->FrameRect(R, clBtnShadow, 1, kvAllBorders, clBtnHighlight);
  else
    ACanvas->FrameRect(R, clBtnHighlight, 1, kvAllBorders, clBtnShadow);
  const TRect inner = Deflate(R, 1);
  ACanvas->FillColor(inner, clBtnFace);
  PaintArrowGlyph(ACanvas, inner, AActive ? TColor(0xFF0000) : clBtnText);
}

void TkvStandardLookAndFeelPainter::PaintTabBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorder ABorder,
                                                   TkvBorders ABorders, bool AVertical) const {
  TRect r = R;
  TColor color;
  if (AVertical) {
    if (ABorder == bLeft) {
      r.Top += ABorders.Contains(bTop) ? 2 : 1;
      r.Bottom -= ABorders.Contains(bBottom) ? 2 : 1;
      ACanvas->SetPixel(r.Left + 1, r.Top - 1, clBtnHighlight);
      ACanvas->SetPixel(r.Left + 1, r.Bottom, clBtnHighlight);
    } else if ((ABorder == bTop || ABorder == bBottom) && ABorders.Contains(bLeft)) {
      r.Left += 1;
    }
    color = ABorder == bBottom ? clBtnShadow : clBtnHighlight;
  } else {
    if (ABorder == bLeft || ABorder == bRight) {
      if (ABorders.Contains(bTop)) r.Top += 2;
      if (ABorders.Contains(bBottom)) r.Bottom -= 1;
    } else if (ABorder == bTop) {
      r.Left += 1;
      r.Right -= 1;
      ACanvas->SetPixel(r.Left - 1, r.Top + 1, clBtnHighlight);
      ACanvas->SetPixel(r.Right, r.Top + 1, clBtnHighlight);
    }
    color = ABorder == bRight ? clBtnShadow : clBtnHighlight;
  }
  ACanvas->FillColor(r, color);
}

void TkvStandardLookAndFeelPainter::PaintTabsRoot(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders,
                                                  bool) const {
  ACanvas->FrameRect(R, clBtnHighlight, 1, ABorders, clBtnShadow);
}

int TkvStandardLookAndFeelPainter::TabBorderWidth(bool) const { return 1; }

void TkvStandardLookAndFeelPainter::PaintScrollBarPart(TkvCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                       TkvScrollBarArea APart, TkvButtonState AState) const {
  if (R.IsEmpty() || (APart == sbaThumb && AState == kvbsDisabled)) return;
  if (AState == kvbsHot) AState = kvbsNormal;
  auto border = [&](bool pressed) {
    if (pressed) {
      ACanvas->FrameRect(R, clBtnShadow, 1, kvAllBorders);
      ACanvas->FrameRect(Deflate(R, 1), clBtnFace, 1, kvAllBorders);
    } else {
      ACanvas->FrameRect(R, clBtnFace, 1, kvAllBorders, cl3DDkShadow);
      ACanvas->FrameRect(Deflate(R, 1), clBtnHighlight, 1, kvAllBorders, clBtnShadow);
    }
  };
  switch (APart) {
    case sbaLineUp:
    case sbaLineDown: {
      const bool pressed = AState == kvbsPressed;
      TRect r = pressed ? Offset(R, 1, 1) : R;
      UINT flags = AHorizontal ? (APart == sbaLineUp ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT)
                               : (APart == sbaLineUp ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
      if (AState == kvbsDisabled) flags |= DFCS_INACTIVE;
      if (pressed) flags |= DFCS_FLAT;
      DrawFrameControl(ACanvas->GetHandle(), r, DFC_SCROLL, flags);
      border(pressed);
      break;
    }
    case sbaThumb:
      border(false);
      ACanvas->FillColor(Deflate(R, ButtonBorderWidth(kvbsNormal)), clBtnFace);
      break;
    case sbaPageUp:
    case sbaPageDown:
      ACanvas->GetBrush()->SetBitmap(ScrollTrackBitmap(AState == kvbsPressed));
      ACanvas->FillRect(R);
      ACanvas->GetBrush()->SetBitmap(nullptr);
      ACanvas->GetBrush()->SetStyle(bsSolid);
      break;
    default: break;
  }
}

void TkvStandardLookAndFeelPainter::PaintMonthHeader(TkvCanvas* ACanvas, const TRect& R, const String& AText,
                                                     TkvHeaderNeighbours ANeighbours, const TkvViewParams& AViewParams,
                                                     int AArrows, int AArrowOffset,
                                                     const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const {
  const TkvBorders sides = MonthHeaderSides(ANeighbours);
  ACanvas->FrameRect(R, clBlack, 1, sides);
  const TRect inner = HeaderTextRect(R, sides);
  PaintHeader(ACanvas, inner, inner, ANeighbours, kvAllBorders, kvbsNormal, taCenter, vaCenter, false, false, AText,
              AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground, false);
  PaintMonthArrows(ACanvas, R, BorderWidth(), AArrows, AArrowOffset, clWindowText);
}

void TkvStandardLookAndFeelPainter::PaintSplitterBorder(TkvCanvas* ACanvas, const TRect& R,
                                                        const TkvViewParams& AViewParams, bool AHorizontal) const {
  TRect r = R;
  auto edges = [&](TColor first, TColor second) {
    if (AHorizontal) {
      ACanvas->FillColor(TRect(r.Left, r.Top, r.Right, r.Top + 1), first);
      ACanvas->FillColor(TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), second);
      r = TRect(r.Left - 1, r.Top + 1, r.Right + 1, r.Bottom - 1);
    } else {
      ACanvas->FillColor(TRect(r.Left, r.Top, r.Left + 1, r.Bottom), first);
      ACanvas->FillColor(TRect(r.Right - 1, r.Top, r.Right, r.Bottom), second);
      r = TRect(r.Left + 1, r.Top - 1, r.Right - 1, r.Bottom + 1);
    }
  };
  edges(clBtnFace, cl3DDkShadow);
  edges(clBtnHighlight, clBtnShadow);
  const TRect rest = AHorizontal ? TRect(R.Left, r.Top, R.Right, r.Bottom) : TRect(r.Left, R.Top, r.Right, R.Bottom);
  if (AViewParams.Bitmap && !AViewParams.Bitmap->Empty())
    ACanvas->FillRect(rest, AViewParams.Bitmap);
  else
    ACanvas->FillColor(rest, AViewParams.Color);
}

// ---------------------------------------------------------------------------
// TkvFlatLookAndFeelPainter
// ---------------------------------------------------------------------------

namespace {

TkvArrowHeading ScrollArrowHeading(bool AHorizontal, TkvScrollBarArea APart) {
  if (AHorizontal) return APart == sbaLineUp ? ahLeft : ahRight;
  return APart == sbaLineUp ? ahUp : ahDown;
}

void PaintTrackPattern(TkvCanvas* ACanvas, const TRect& R, bool APressed) {
  ACanvas->GetBrush()->SetBitmap(ScrollTrackBitmap(APressed));
  ACanvas->FillRect(R);
  ACanvas->GetBrush()->SetBitmap(nullptr);
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

// The flat and ultra-flat scroll-bar parts: buttons with a scroll arrow, the track in the patterns.
void PaintFlatScrollBarPart(const TkvCustomLookAndFeelPainter* APainter, TkvCanvas* ACanvas, bool AHorizontal,
                            const TRect& R, TkvScrollBarArea APart, TkvButtonState AState, bool AHotTracks) {
  if (R.IsEmpty() || (APart == sbaThumb && AState == kvbsDisabled)) return;
  if (AState == kvbsHot && !AHotTracks) AState = kvbsNormal;
  switch (APart) {
    case sbaLineUp:
    case sbaLineDown:
    case sbaThumb: {
      APainter->PaintButton(ACanvas, R, String(), AState, true, clDefault, clDefault);
      if (APart == sbaThumb) break;
      const TRect r = AHotTracks ? R : Deflate(R, APainter->ButtonBorderWidth(kvbsNormal));
      APainter->PaintScrollArrow(ACanvas, r, AState, ScrollArrowHeading(AHorizontal, APart));
      break;
    }
    case sbaPageUp:
    case sbaPageDown: PaintTrackPattern(ACanvas, R, AState == kvbsPressed); break;
    default: break;
  }
}

// The rest of a splitter inside its one ring of lines: the view parameters' bitmap or colour.
void FillSplitterInside(TkvCanvas* ACanvas, const TRect& R, const TkvViewParams& AViewParams, bool AHorizontal) {
  const TRect rest =
      AHorizontal ? TRect(R.Left, R.Top + 1, R.Right, R.Bottom - 1) : TRect(R.Left + 1, R.Top, R.Right - 1, R.Bottom);
  if (AViewParams.Bitmap && !AViewParams.Bitmap->Empty())
    ACanvas->FillRect(rest, AViewParams.Bitmap);
  else
    ACanvas->FillColor(rest, AViewParams.Color);
}

void PaintSplitterRing(TkvCanvas* ACanvas, const TRect& R, bool AHorizontal, TColor AFirst, TColor ASecond) {
  if (AHorizontal) {
    ACanvas->FillColor(TRect(R.Left, R.Top, R.Right, R.Top + 1), AFirst);
    ACanvas->FillColor(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), ASecond);
  } else {
    ACanvas->FillColor(TRect(R.Left, R.Top, R.Left + 1, R.Bottom), AFirst);
    ACanvas->FillColor(TRect(R.Right - 1, R.Top, R.Right, R.Bottom), ASecond);
  }
}

void FrameOne(TkvCanvas* ACanvas, const TRect& R, TColor AColor, TkvBorders ABorders = kvAllBorders) {
  ACanvas->FrameRect(R, AColor, 1, ABorders);
}

}  // namespace

// ---------------------------------------------------------------------------
// TkvWinXPLookAndFeelPainter
// ---------------------------------------------------------------------------

namespace {

// Theme states of the painter's button states (default, normal, hot, pressed, disabled).
using TStateTable = std::array<int, 5>;
constexpr TStateTable kPushButtonStates{5, 1, 2, 3, 4};
constexpr TStateTable kCheckUncheckedStates{1, 1, 2, 3, 4};
constexpr TStateTable kCheckCheckedStates{5, 5, 6, 7, 8};
constexpr TStateTable kHeaderStates{1, 1, 2, 3, 1};
constexpr TStateTable kPlainStates{1, 1, 2, 3, 4};  // close and drop-down buttons, tabs, scroll thumb and track
constexpr TStateTable kToolButtonStates{2, 2, 5, 3, 4};
constexpr TStateTable kGroupExpandStates{1, 1, 2, 3, 1};

int StateOf(const TStateTable& ATable, TkvButtonState AState) { return ATable[size_t(AState)]; }

int ArrowState(TkvArrowHeading ADirection, TkvButtonState AState) {
  static constexpr int kBase[] = {1, 5, 9, 13};  // up, down, left, right
  const int shift = AState == kvbsHot ? 1 : AState == kvbsPressed ? 2 : AState == kvbsDisabled ? 3 : 0;
  return kBase[ADirection] + shift;
}

HTHEME Theme(TqzThemeClass AClass) { return GetOpenTheme(AClass); }

// The content rectangle of a 100-by-100 box of the part; false when the theme cannot say.
bool ContentInsets(HTHEME ATheme, int APart, int AState, TRect& AInsets) {
  const TRect box(0, 0, 100, 100);
  TRect content;
  if (FAILED(ThemedGetBackgroundContentRect(ATheme, ScreenCanvas()->GetHandle(), APart, AState, box, content)))
    return false;
  AInsets = TRect(content.Left - box.Left, content.Top - box.Top, box.Right - content.Right,
                  box.Bottom - content.Bottom);
  return true;
}

bool TrueSize(HTHEME ATheme, int APart, int AState, TSize& ASize) {
  return SUCCEEDED(ThemedGetPartSize(ATheme, ScreenCanvas()->GetHandle(), APart, AState, TS_TRUE, ASize));
}

}  // namespace

TkvLookAndFeelPainterClass TkvWinXPLookAndFeelPainter::Painter() {
  static const TkvWinXPLookAndFeelPainter painter;
  return &painter;
}

int TkvWinXPLookAndFeelPainter::StyleOrdinal() const { return 3; }

TColor TkvWinXPLookAndFeelPainter::DefaultColor31() const {
  COLORREF color;
  if (HTHEME theme = Theme(totComboBox);
      theme && SUCCEEDED(ThemedGetColor(theme, CP_DROPDOWNBUTTON, 1, TMT_BORDERCOLOR, color)))
    return TColor(color);
  return TkvStandardLookAndFeelPainter::DefaultColor31();
}

TColor TkvWinXPLookAndFeelPainter::DefaultColor33() const { return TColor(0xD5FFFF); }

void TkvWinXPLookAndFeelPainter::PaintArrowButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                                  TkvArrowHeading ADirection, bool ADrawBorder) const {
  if (HTHEME theme = Theme(totScrollBar))
    ThemedDrawBackground(theme, ACanvas->GetHandle(), SBP_ARROWBTN, ArrowState(ADirection, AState), R, nullptr);
  else
    TkvCustomLookAndFeelPainter::PaintArrowButton(ACanvas, R, AState, ADirection, ADrawBorder);
}

void TkvWinXPLookAndFeelPainter::PaintArrowButtonFrame(TkvCanvas* ACanvas, const TRect& R,
                                                       TkvButtonState AState) const {
  if (HTHEME theme = Theme(totButton))
    ThemedDrawBackground(theme, ACanvas->GetHandle(), BP_PUSHBUTTON, StateOf(kPushButtonStates, AState), R, nullptr);
  else
    TkvCustomLookAndFeelPainter::PaintArrowButtonFrame(ACanvas, R, AState);
}

int TkvWinXPLookAndFeelPainter::BorderWidth() const {
  return Theme(totListView) ? 1 : TkvStandardLookAndFeelPainter::BorderWidth();
}

void TkvWinXPLookAndFeelPainter::PaintBorder(TkvCanvas* ACanvas, const TRect& R) const {
  HTHEME theme = Theme(totListView);
  if (!theme) {
    TkvStandardLookAndFeelPainter::PaintBorder(ACanvas, R);
    return;
  }
  ACanvas->SaveDC();
  ACanvas->ExcludeClipRect(Deflate(R, 1));
  ThemedDrawBackground(theme, ACanvas->GetHandle(), 5, 0, R, nullptr);
  ACanvas->RestoreDC();
}

TRect TkvWinXPLookAndFeelPainter::GroupButtonRect(const TRect& R, int, int) const {
  HTHEME theme = Theme(totButton);
  if (theme && ThemedIsBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, PBS_NORMAL)) return Deflate(R, -1);
  return R;
}

int TkvWinXPLookAndFeelPainter::ButtonBorderWidth(TkvButtonState AState) const {
  TRect insets;
  if (HTHEME theme = Theme(totButton);
      theme && ContentInsets(theme, BP_PUSHBUTTON, StateOf(kPushButtonStates, AState), insets))
    return insets.Left;
  return TkvStandardLookAndFeelPainter::ButtonBorderWidth(kvbsNormal);
}

TColor TkvWinXPLookAndFeelPainter::ButtonFaceColor(TkvButtonState AState) const {
  COLORREF color;
  if (HTHEME theme = Theme(totButton);
      theme && SUCCEEDED(ThemedGetColor(theme, BP_PUSHBUTTON, StateOf(kPushButtonStates, AState), 204, color)))
    return TColor(color);
  // Without the theme, or a theme that defines no face colour.
  return TkvCustomLookAndFeelPainter::ButtonFaceColor(AState);
}

TRect TkvWinXPLookAndFeelPainter::ButtonFocusRect(TkvCanvas* ACanvas, const TRect& R) const {
  TRect content;
  if (HTHEME theme = Theme(totButton);
      theme && SUCCEEDED(ThemedGetBackgroundContentRect(theme, ACanvas ? ACanvas->GetHandle() : nullptr,
                                                        BP_PUSHBUTTON, PBS_NORMAL, R, content)))
    return content;
  return TkvCustomLookAndFeelPainter::ButtonFocusRect(ACanvas, R);
}

TRect TkvWinXPLookAndFeelPainter::ButtonGroupBorderWidths(int AButtonCount, int AButtonIndex) const {
  HTHEME theme = Theme(totButton);
  TRect insets;
  if (!theme || !ContentInsets(theme, BP_PUSHBUTTON, PBS_NORMAL, insets))
    return TkvCustomLookAndFeelPainter::ButtonGroupBorderWidths(AButtonCount, AButtonIndex);
  if (ThemedIsBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, PBS_NORMAL))
    insets = TRect(insets.Left - 1, insets.Top - 1, insets.Right - 1, insets.Bottom - 1);
  return insets;
}

int TkvWinXPLookAndFeelPainter::ButtonTextOffset() const { return 2; }
int TkvWinXPLookAndFeelPainter::ButtonTextShift() const { return 0; }

TColor TkvWinXPLookAndFeelPainter::ButtonGlyphColor(TkvButtonState AState, TColor ADefaultColor) const {
  COLORREF color;
  if (HTHEME theme = Theme(totButton); theme && SUCCEEDED(ThemedGetColor(theme, BP_PUSHBUTTON,
                                                                         StateOf(kPushButtonStates, AState),
                                                                         TMT_TEXTCOLOR, color)))
    return TColor(color);
  return TkvCustomLookAndFeelPainter::ButtonGlyphColor(AState, ADefaultColor);
}

void TkvWinXPLookAndFeelPainter::PaintButton(TkvCanvas* ACanvas, const TRect& R, const String& ACaption,
                                             TkvButtonState AState, bool ADrawBorder, TColor AFaceColor,
                                             TColor ATextColor) const {
  HTHEME theme = Theme(totButton);
  if (!theme) {
    TkvCustomLookAndFeelPainter::PaintButton(ACanvas, R, ACaption, AState, ADrawBorder, AFaceColor, ATextColor);
    return;
  }
  const int state = StateOf(kPushButtonStates, AState);
  ThemedDrawBackground(theme, ACanvas->GetHandle(), BP_PUSHBUTTON, state, R, nullptr);
  if (!ACaption.empty())
    ThemedDrawText(theme, ACanvas->GetHandle(), BP_PUSHBUTTON, state, ACaption, -1,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, R);
}

void TkvWinXPLookAndFeelPainter::PaintExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                   TColor AColor) const {
  HTHEME theme = Theme(totTreeView);
  if (!theme) {
    TkvStandardLookAndFeelPainter::PaintExpandButton(ACanvas, R, AExpanded, AColor);
    return;
  }
  ThemedDrawBackground(theme, ACanvas->GetHandle(), 2, AExpanded ? 2 : 1, R, nullptr);
  ACanvas->ExcludeClipRect(R);
}

bool TkvWinXPLookAndFeelPainter::ExpandButtonDrawnFirst() const { return false; }

void TkvWinXPLookAndFeelPainter::PaintGroupExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                        TkvButtonState AState) const {
  if (HTHEME theme = Theme(totExplorerBar))
    ThemedDrawBackground(theme, ACanvas->GetHandle(), AExpanded ? 6 : 7, StateOf(kGroupExpandStates, AState), R,
                         nullptr);
  else
    TkvStandardLookAndFeelPainter::PaintGroupExpandButton(ACanvas, R, AExpanded, AState);
}

void TkvWinXPLookAndFeelPainter::PaintSmallExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                        TColor ABorderColor, TColor) const {
  if (Theme(totTreeView))
    PaintExpandButton(ACanvas, R, AExpanded, clDefault);
  else
    TkvCustomLookAndFeelPainter::PaintSmallExpandButton(ACanvas, R, AExpanded, ABorderColor, clDefault);
}

int TkvWinXPLookAndFeelPainter::ExpandButtonSize() const {
  TSize size;
  if (HTHEME theme = Theme(totTreeView); theme && TrueSize(theme, 2, 2, size)) return size.cx;
  return TkvStandardLookAndFeelPainter::ExpandButtonSize();
}

int TkvWinXPLookAndFeelPainter::GroupExpandButtonSize() const {
  TSize size;
  if (HTHEME theme = Theme(totExplorerBar); theme && TrueSize(theme, 7, 1, size)) return size.cx;
  return TkvCustomLookAndFeelPainter::GroupExpandButtonSize();
}

bool TkvWinXPLookAndFeelPainter::ButtonHotTracks() const { return true; }

bool TkvWinXPLookAndFeelPainter::HitsGroupExpandButton(const TRect& R, const TPoint& P) const {
  HTHEME theme = Theme(totExplorerBar);
  HRGN region = nullptr;
  if (!theme || FAILED(qzUxTheme::GetThemeBackgroundRegion(theme, ScreenCanvas()->GetHandle(), 7, 1, R, region)) || !region)
    return TkvCustomLookAndFeelPainter::HitsGroupExpandButton(R, P);
  const bool hit = PtInRegion(region, P.X, P.Y);
  DeleteObject(region);
  return hit;
}

int TkvWinXPLookAndFeelPainter::SmallExpandButtonSize() const {
  return Theme(totTreeView) ? ExpandButtonSize() : TkvCustomLookAndFeelPainter::SmallExpandButtonSize();
}

int TkvWinXPLookAndFeelPainter::CheckBorderWidth() const {
  return Theme(totButton) ? 0 : TkvCustomLookAndFeelPainter::CheckBorderWidth();
}

TSize TkvWinXPLookAndFeelPainter::GetCheckGlyphSize() const {
  TSize size;
  if (HTHEME theme = Theme(totButton); theme && TrueSize(theme, BP_CHECKBOX, 5, size)) return size;
  return TkvCustomLookAndFeelPainter::GetCheckGlyphSize();
}

void TkvWinXPLookAndFeelPainter::PaintCheckMark(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                                bool AChecked, TColor AColor) const {
  if (HTHEME theme = Theme(totButton))
    ThemedDrawBackground(theme, ACanvas->GetHandle(), BP_CHECKBOX,
                         StateOf(AChecked ? kCheckCheckedStates : kCheckUncheckedStates, AState), R, nullptr);
  else
    TkvCustomLookAndFeelPainter::PaintCheckMark(ACanvas, R, AState, AChecked, AColor);
}

void TkvWinXPLookAndFeelPainter::PaintCheckBorder(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const {
  if (!Theme(totButton)) TkvStandardLookAndFeelPainter::PaintCheckBorder(ACanvas, R, AState);
}

void TkvWinXPLookAndFeelPainter::PaintRadioButton(TkvCanvas* ACanvas, int X, int Y, TkvButtonState AState,
                                                  bool AChecked, bool AForceHighlight, TColor ABkColor,
                                                  bool AHighlightWhenEnabled) const {
  HTHEME theme = Theme(totButton);
  if (!theme) {  // only chosen while themes are active; the base glyphs when the class still does not open
    TkvCustomLookAndFeelPainter::PaintRadioButton(ACanvas, X, Y, AState, AChecked, AForceHighlight, ABkColor,
                                                  AHighlightWhenEnabled);
    return;
  }
  const TSize size = RadioButtonSize();
  ThemedDrawBackground(theme, ACanvas->GetHandle(), BP_RADIOBUTTON,
                       StateOf(AChecked ? kCheckCheckedStates : kCheckUncheckedStates, AState),
                       TRect(X, Y, X + size.cx, Y + size.cy), nullptr);
}

TSize TkvWinXPLookAndFeelPainter::RadioButtonSize() const {
  TSize size;
  if (HTHEME theme = Theme(totButton); theme && TrueSize(theme, BP_RADIOBUTTON, 1, size)) return size;
  return TkvCustomLookAndFeelPainter::RadioButtonSize();
}

void TkvWinXPLookAndFeelPainter::PaintHeader(TkvCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                             TkvHeaderNeighbours ANeighbours, TkvBorders ABorders,
                                             TkvButtonState AState, TAlignment AAlignHorz,
                                             TkvAlignmentVert AAlignVert, bool AMultiLine, bool AShowEndEllipsis,
                                             const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                                             const TkvCustomDrawBackgroundEvent& AOnDrawBackground,
                                             bool AIsLast) const {
  HTHEME theme = Theme(totHeader);
  if (!theme) {
    TkvCustomLookAndFeelPainter::PaintHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbours, ABorders, AState,
                                             AAlignHorz, AAlignVert, AMultiLine, AShowEndEllipsis, AText, AFont,
                                             ATextColor, ABkColor, AOnDrawBackground, AIsLast);
    return;
  }
  const int state = StateOf(kHeaderStates, AState);
  const int scheme = Office11Scheme();
  const int part = AIsLast && state == 1 && (scheme == 1 || scheme == 2) ? HP_HEADERITEMRIGHT : HP_HEADERITEM;
  ThemedDrawBackground(theme, ACanvas->GetHandle(), part, state, ABounds, nullptr);
  const TRect text = AState == kvbsPressed ? Offset(ATextAreaBounds, 1, 1) : ATextAreaBounds;
  PaintThemedText(ACanvas, theme, part, state, ABounds, text, AAlignHorz, AAlignVert, AMultiLine, AShowEndEllipsis,
                  false, AText, AFont, ATextColor, ABkColor);
}

void TkvWinXPLookAndFeelPainter::PaintHeaderPressed(TkvCanvas*, const TRect&) const {}

void TkvWinXPLookAndFeelPainter::PaintHeaderSection(TkvCanvas* ACanvas, const TRect& R, const TRect& ATextAreaBounds,
                                                    TkvHeaderNeighbours ANeighbours, TkvBorders ABorders,
                                                    TkvButtonState AState, TAlignment AAlignHorz,
                                                    TkvAlignmentVert AAlignVert, bool AMultiLine,
                                                    bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                    TColor ATextColor, TColor ABkColor) const {
  ACanvas->FillColor(R, clBtnFace);
  PaintHeader(ACanvas, R, ATextAreaBounds, ANeighbours, ABorders, AState, AAlignHorz, AAlignVert, AMultiLine,
              AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, nullptr, false);
}

void TkvWinXPLookAndFeelPainter::PaintSortingMark(TkvCanvas* ACanvas, const TRect& R, bool AAscending) const {
  TkvUltraFlatLookAndFeelPainter::Painter()->PaintSortingMark(ACanvas, R, AAscending);
}

int TkvWinXPLookAndFeelPainter::HeaderBorderWidth() const {
  TRect insets;
  if (HTHEME theme = Theme(totHeader); theme && ContentInsets(theme, HP_HEADERITEM, 1, insets))
    return (insets.Left + insets.Top) / 2;
  return TkvStandardLookAndFeelPainter::HeaderBorderWidth();
}

bool TkvWinXPLookAndFeelPainter::HeaderClassicLook() const { return false; }
int TkvWinXPLookAndFeelPainter::SectionBorderWidth(TkvButtonState) const { return HeaderBorderWidth(); }

TRect TkvWinXPLookAndFeelPainter::SectionContentRect(const TRect& R, TkvButtonState AState) const {
  if (Theme(totHeader)) return Deflate(R, HeaderBorderWidth());
  return TkvCustomLookAndFeelPainter::SectionContentRect(R, AState);
}

bool TkvWinXPLookAndFeelPainter::HeaderHotTracks() const { return true; }

TSize TkvWinXPLookAndFeelPainter::SortingMarkSize() const {
  return TkvUltraFlatLookAndFeelPainter::Painter()->SortingMarkSize();
}

void TkvWinXPLookAndFeelPainter::PaintFooterCell(TkvCanvas* ACanvas, const TRect& R, TAlignment AAlignHorz,
                                                 TkvAlignmentVert AAlignVert, bool AMultiLine, const String& AText,
                                                 TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                 const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const {
  HTHEME theme = Theme(totTrackBar);
  if (!theme) {
    TkvCustomLookAndFeelPainter::PaintFooterCell(ACanvas, R, AAlignHorz, AAlignVert, AMultiLine, AText, AFont,
                                                 ATextColor, ABkColor, AOnDrawBackground);
    return;
  }
  ThemedDrawBackground(theme, ACanvas->GetHandle(), 1, 1, R, nullptr);
  PaintThemedText(ACanvas, theme, 1, 1, R, CellTextRect(R), AAlignHorz, AAlignVert, AMultiLine, false, false, AText,
                  AFont, ATextColor, ABkColor);
}

int TkvWinXPLookAndFeelPainter::FooterBorderWidth() const { return 1; }

int TkvWinXPLookAndFeelPainter::FooterCellBorderWidth() const {
  TRect insets;
  if (HTHEME theme = Theme(totTrackBar); theme && ContentInsets(theme, 1, 1, insets)) return insets.Left;
  return TkvStandardLookAndFeelPainter::FooterCellBorderWidth();
}

int TkvWinXPLookAndFeelPainter::FooterCellOffset() const { return 1; }
bool TkvWinXPLookAndFeelPainter::FooterClassicLook() const { return false; }

void TkvWinXPLookAndFeelPainter::PaintFooterBorder(TkvCanvas* ACanvas, const TRect& R) const {
  if (HTHEME theme = Theme(totEdit))
    qzUxTheme::DrawThemeEdge(theme, ACanvas->GetHandle(), 0, 0, R, BDR_RAISEDINNER, BF_RECT, nullptr);
  else
    TkvStandardLookAndFeelPainter::PaintFooterBorder(ACanvas, R);
}

void TkvWinXPLookAndFeelPainter::PaintFilterCloseButton(TkvCanvas* ACanvas, const TRect& R,
                                                        TkvButtonState AState) const {
  if (HTHEME theme = Theme(totWindow))
    ThemedDrawBackground(theme, ACanvas->GetHandle(), 19, StateOf(kPlainStates, AState), R, nullptr);
  else
    TkvCustomLookAndFeelPainter::PaintFilterCloseButton(ACanvas, R, AState);
}

void TkvWinXPLookAndFeelPainter::PaintFilterDropDownButton(TkvCanvas* ACanvas, const TRect& R,
                                                           TkvButtonState AState, bool AActive) const {
  if (HTHEME theme = Theme(totComboBox))
    ThemedDrawBackground(theme, ACanvas->GetHandle(), CP_DROPDOWNBUTTON, StateOf(kPlainStates, AState), R, nullptr);
  else
    TkvStandardLookAndFeelPainter::PaintFilterDropDownButton(ACanvas, R, AState, AActive);
}

TSize TkvWinXPLookAndFeelPainter::FilterActivateButtonSize() const {
  TSize size;
  if (HTHEME theme = Theme(totButton); theme && TrueSize(theme, BP_CHECKBOX, 5, size)) return size;
  return TkvCustomLookAndFeelPainter::FilterActivateButtonSize();
}

TSize TkvWinXPLookAndFeelPainter::FilterCloseButtonSize() const {
  TSize size;
  if (HTHEME theme = Theme(totWindow); theme && TrueSize(theme, 19, 1, size)) return TSize(size.cx + 4, size.cy + 4);
  return TkvCustomLookAndFeelPainter::FilterCloseButtonSize();
}

void TkvWinXPLookAndFeelPainter::PaintFilterPanelButton(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders,
                                                        const String& AText, TkvButtonState AState, bool AVertical,
                                                        TFont* AFont, TColor ATextColor, int,
                                                        bool AShowPrefix) const {
  HTHEME theme = Theme(totTab);
  if (!theme || R.IsEmpty()) return;
  const int state = StateOf(kPlainStates, AState);
  const bool pressed = AState == kvbsPressed;
  // The item reaches two pixels past each open side, so that only its closed sides show.
  TRect item = R, clip = R;
  if (AVertical) {
    if (!ABorders.Contains(bTop)) item.Top -= 2;
    if (!ABorders.Contains(bBottom)) item.Bottom += 2;
    if (pressed)
      ++item.Right;
    else
      --clip.Right;
  } else {
    if (!ABorders.Contains(bLeft)) item.Left -= 2;
    if (!ABorders.Contains(bRight)) item.Right += 2;
    if (pressed)
      ++item.Bottom;
    else
      --clip.Bottom;
  }
  if (!AVertical) {
    ThemedDrawBackground(theme, ACanvas->GetHandle(), 1, state, item, &clip);
  } else {
    // A vertical tab is drawn lying down and then turned a quarter.
    TBitmap bitmap(R.Height(), R.Width());
    bitmap.SetPixelFormat(pf32bit);
    const TRect lying(item.Top - R.Top, R.Right - item.Right, item.Bottom - R.Top, R.Right - item.Left);
    const TRect lyingClip(clip.Top - R.Top, R.Right - clip.Right, clip.Bottom - R.Top, R.Right - clip.Left);
    bitmap.Canvas()->CopyRect(TRect(0, 0, R.Height(), R.Width()), ACanvas->Canvas(), R);
    ThemedDrawBackground(theme, bitmap.Canvas()->Handle(), 1, state, lying, &lyingClip);
    ACanvas->RotateBitmap(&bitmap, 1, false);
    ACanvas->Draw(R.Left, R.Top, &bitmap);
  }
  TRect text = item;
  if (pressed) {
    if (AVertical)
      text.Right -= 2;
    else
      text.Bottom -= 2;
  }
  PaintThemedText(ACanvas, theme, 1, state, clip, text, taCenter, vaCenter, false, false, AShowPrefix, AText, AFont,
                  ATextColor, clDefault);
}

void TkvWinXPLookAndFeelPainter::PaintTabBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorder ABorder,
                                                TkvBorders ABorders, bool AVertical) const {
  if (!Theme(totTab)) TkvStandardLookAndFeelPainter::PaintTabBorder(ACanvas, R, ABorder, ABorders, AVertical);
}

void TkvWinXPLookAndFeelPainter::PaintTabsRoot(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders,
                                               bool AVertical) const {
  HTHEME theme = Theme(totTab);
  if (!theme) {
    TkvStandardLookAndFeelPainter::PaintTabsRoot(ACanvas, R, ABorders, AVertical);
    return;
  }
  constexpr int kPane = 9;
  TRect content;
  if (FAILED(ThemedGetBackgroundContentRect(theme, ACanvas->GetHandle(), kPane, 0, R, content))) content = R;
  // The pane reaches past R on the far side, so that only its near border shows inside R.
  TRect pane = R;
  if (AVertical) {
    pane.Bottom = R.Bottom + (R.Bottom - content.Bottom) + (R.Top - content.Top);
    pane.Right = R.Right + 10;
  } else {
    pane.Right = R.Right + (R.Right - content.Right) + (R.Left - content.Left);
    pane.Bottom = R.Bottom + 10;
  }
  ThemedDrawBackground(theme, ACanvas->GetHandle(), kPane, 0, pane, &R);
}

int TkvWinXPLookAndFeelPainter::TabsRootBorderWidth(bool AVertical) const {
  return Theme(totTab) ? 1 : TkvCustomLookAndFeelPainter::TabsRootBorderWidth(AVertical);
}
int TkvWinXPLookAndFeelPainter::TabBorderHighlight(bool AVertical) const {
  return Theme(totTab) ? 1 : TkvCustomLookAndFeelPainter::TabBorderHighlight(AVertical);
}
int TkvWinXPLookAndFeelPainter::TabBorderWidth(bool AVertical) const {
  return Theme(totTab) ? 1 : TkvStandardLookAndFeelPainter::TabBorderWidth(AVertical);
}

void TkvWinXPLookAndFeelPainter::PaintIndicatorImage(TkvCanvas* ACanvas, const TRect& R, TkvIndicatorGlyph AGlyph,
                                                     TColor ABkColor,
                                                     const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const {
  TkvFlatLookAndFeelPainter::Painter()->PaintIndicatorImage(ACanvas, R, AGlyph, ABkColor, AOnDrawBackground);
}

void TkvWinXPLookAndFeelPainter::PaintScrollBarPart(TkvCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                    TkvScrollBarArea APart, TkvButtonState AState) const {
  if (R.IsEmpty()) return;
  HTHEME theme = Theme(totScrollBar);
  if (!theme) {
    TkvStandardLookAndFeelPainter::PaintScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
    return;
  }
  HDC dc = ACanvas->GetHandle();
  const int state = StateOf(kPlainStates, AState);
  switch (APart) {
    case sbaLineUp:
    case sbaLineDown: PaintArrowButton(ACanvas, R, AState, ScrollArrowHeading(AHorizontal, APart), true); break;
    case sbaThumb:
      ThemedDrawBackground(theme, dc, AHorizontal ? SBP_THUMBBTNHORZ : SBP_THUMBBTNVERT, state, R, nullptr);
      ThemedDrawBackground(theme, dc, AHorizontal ? SBP_GRIPPERHORZ : SBP_GRIPPERVERT, 0, R, nullptr);
      break;
    case sbaPageUp:
      ThemedDrawBackground(theme, dc, AHorizontal ? SBP_LOWERTRACKHORZ : SBP_LOWERTRACKVERT, state, R, nullptr);
      break;
    case sbaPageDown:
      ThemedDrawBackground(theme, dc, AHorizontal ? SBP_UPPERTRACKHORZ : SBP_UPPERTRACKVERT, state, R, nullptr);
      break;
    default: break;
  }
}

void TkvWinXPLookAndFeelPainter::PaintSizeGrip(TkvCanvas* ACanvas, const TRect& R, TColor ABkColor) const {
  HTHEME theme = Theme(totScrollBar);
  if (!theme) {
    TkvCustomLookAndFeelPainter::PaintSizeGrip(ACanvas, R, clDefault);
    return;
  }
  ACanvas->FillColor(R, ABkColor);
  ThemedDrawBackground(theme, ACanvas->GetHandle(), SBP_SIZEBOX, 1, R, nullptr);
}

void TkvWinXPLookAndFeelPainter::PaintMonthHeader(TkvCanvas* ACanvas, const TRect& R, const String& AText,
                                                  TkvHeaderNeighbours ANeighbours, const TkvViewParams& AViewParams,
                                                  int AArrows, int AArrowOffset,
                                                  const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const {
  PaintHeader(ACanvas, R, R, ANeighbours, kvAllBorders, kvbsNormal, taCenter, vaCenter, false, false, AText,
              AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground,
              !ANeighbours.Contains(bRight));
  PaintMonthArrows(ACanvas, R, BorderWidth(), AArrows, AArrowOffset, clWindowText);
}

void TkvWinXPLookAndFeelPainter::PaintToolButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const {
  if (HTHEME theme = Theme(totToolBar))
    ThemedDrawBackground(theme, ACanvas->GetHandle(), 1, StateOf(kToolButtonStates, AState), R, nullptr);
  else
    TkvCustomLookAndFeelPainter::PaintToolButton(ACanvas, R, AState);
}

void TkvWinXPLookAndFeelPainter::PaintSplitterBorder(TkvCanvas* ACanvas, const TRect& R,
                                                     const TkvViewParams& AViewParams, bool AHorizontal) const {
  HTHEME combo = Theme(totComboBox);
  COLORREF border;
  if (!combo || !Theme(totListView) || FAILED(ThemedGetColor(combo, CP_DROPDOWNBUTTON, 1, TMT_BORDERCOLOR, border))) {
    TkvStandardLookAndFeelPainter::PaintSplitterBorder(ACanvas, R, AViewParams, AHorizontal);
    return;
  }
  PaintSplitterRing(ACanvas, R, AHorizontal, TColor(border), TColor(border));
  FillSplitterInside(ACanvas, R, AViewParams, AHorizontal);
}

void TkvWinXPLookAndFeelPainter::PaintThemedText(TkvCanvas* ACanvas, HTHEME ATheme, int APart, int AState,
                                                 const TRect&, const TRect& ATextBounds, TAlignment AAlignHorz,
                                                 TkvAlignmentVert AAlignVert, bool AMultiLine, bool AShowEndEllipsis,
                                                 bool AShowPrefix, const String& AText, TFont* AFont,
                                                 TColor ATextColor, TColor) const {
  if (AText.empty()) return;
  if (AFont) ACanvas->SetFont(AFont);
  if (ATextColor != clDefault && ATextColor != clNone) ACanvas->GetFont()->SetColor(ATextColor);
  TRect r = ATextBounds;
  if (AMultiLine && AAlignVert != vaTop)
    ACanvas->AlignTextRectVertically(r, AText, false, true, AShowPrefix, true, AAlignVert == vaBottom);
  DWORD flags = AAlignHorz == taRightJustify ? DT_RIGHT : AAlignHorz == taCenter ? DT_CENTER : DT_LEFT;
  flags |= AAlignVert == vaBottom ? DT_BOTTOM : AAlignVert == vaCenter ? DT_VCENTER : DT_TOP;
  flags |= AMultiLine ? DT_WORDBREAK : DT_SINGLELINE;
  if (AShowEndEllipsis) flags |= DT_END_ELLIPSIS;
  if (!AShowPrefix) flags |= DT_NOPREFIX;
  flags |= DT_EDITCONTROL;
  ThemedDrawText(ATheme, ACanvas->GetHandle(), APart, AState, AText, -1, flags, 0, r);
}

TkvLookAndFeelPainterClass TkvFlatLookAndFeelPainter::Painter() {
  static const TkvFlatLookAndFeelPainter painter;
  return &painter;
}

int TkvFlatLookAndFeelPainter::StyleOrdinal() const { return 0; }
int TkvFlatLookAndFeelPainter::BorderWidth() const { return 1; }

void TkvFlatLookAndFeelPainter::PaintBorder(TkvCanvas* ACanvas, const TRect& R) const {
  ACanvas->FrameRect(R, clBtnShadow, 1, kvAllBorders, clBtnHighlight);
}

int TkvFlatLookAndFeelPainter::ButtonBorderWidth(TkvButtonState AState) const {
  return AState == kvbsDefault ? 2 : 1;
}
int TkvFlatLookAndFeelPainter::ButtonTextOffset() const { return 1; }
int TkvFlatLookAndFeelPainter::ButtonTextShift() const { return 1; }

void TkvFlatLookAndFeelPainter::PaintButtonFrame(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const {
  PaintFlatButtonFrame(ACanvas, R, AState);
}

void TkvFlatLookAndFeelPainter::PaintExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                  TColor AColor) const {
  PaintButton(ACanvas, R, String(), kvbsNormal, true, AColor, clDefault);
  PaintExpandCross(ACanvas, Deflate(R, 1), AExpanded, clBtnText);
  ACanvas->ExcludeClipRect(R);
}

int TkvFlatLookAndFeelPainter::ExpandButtonSize() const { return 11; }
bool TkvFlatLookAndFeelPainter::ButtonHotTracks() const { return false; }

void TkvFlatLookAndFeelPainter::PaintCheckBorder(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const {
  ACanvas->FrameRect(R, clBtnShadow, 1, kvAllBorders, clBtnHighlight);
  FrameOne(ACanvas, Deflate(R, 1), CheckBoxColor(AState));
}

void TkvFlatLookAndFeelPainter::PaintHeaderBorder(TkvCanvas* ACanvas, const TRect& R, TkvHeaderNeighbours ANeighbours,
                                                  TkvBorders ABorders) const {
  TkvStandardLookAndFeelPainter::Painter()->PaintHeaderBorder(ACanvas, R, ANeighbours, ABorders);
}

void TkvFlatLookAndFeelPainter::PaintHeaderSectionBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders,
                                                         TkvButtonState AState) const {
  if (AState == kvbsPressed)
    ACanvas->FrameRect(R, clBtnShadow, 1, ABorders, clBtnHighlight);
  else
    ACanvas->FrameRect(R, clBtnHighlight, 1, ABorders, clBtnShadow);
}

void TkvFlatLookAndFeelPainter::PaintSortingMark(TkvCanvas* ACanvas, const TRect& R, bool AAscending) const {
  PaintSortArrow(ACanvas, R, SortingMarkSize(), AAscending, clBtnHighlight, clBtnShadow);
}

int TkvFlatLookAndFeelPainter::HeaderBorderWidth() const { return 1; }
TSize TkvFlatLookAndFeelPainter::SortingMarkSize() const { return TSize(8, 7); }
int TkvFlatLookAndFeelPainter::FooterBorderWidth() const { return 1; }
int TkvFlatLookAndFeelPainter::FooterCellBorderWidth() const { return 1; }
int TkvFlatLookAndFeelPainter::FooterCellOffset() const { return 1; }

void TkvFlatLookAndFeelPainter::PaintFooterBorder(TkvCanvas* ACanvas, const TRect& R) const {
  ACanvas->FrameRect(R, clBtnHighlight, 1, kvAllBorders, clBtnShadow);
}

void TkvFlatLookAndFeelPainter::PaintFooterCellBorder(TkvCanvas* ACanvas, const TRect& R) const {
  ACanvas->FrameRect(R, clBtnShadow, 1, kvAllBorders, clBtnHighlight);
}

void TkvFlatLookAndFeelPainter::PaintFilterDropDownButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                                          bool AActive) const {
  TkvStandardLookAndFeelPainter::Painter()->PaintFilterDropDownButton(ACanvas, R, AState, AActive);
}

void TkvFlatLookAndFeelPainter::PaintTabBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorder ABorder,
                                               TkvBorders ABorders, bool AVertical) const {
  TkvStandardLookAndFeelPainter::Painter()->PaintTabBorder(ACanvas, R, ABorder, ABorders, AVertical);
}

void TkvFlatLookAndFeelPainter::PaintTabsRoot(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders,
                                              bool AVertical) const {
  TkvStandardLookAndFeelPainter::Painter()->PaintTabsRoot(ACanvas, R, ABorders, AVertical);
}

int TkvFlatLookAndFeelPainter::TabBorderWidth(bool) const { return 1; }

void TkvFlatLookAndFeelPainter::PaintScrollBarPart(TkvCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                   TkvScrollBarArea APart, TkvButtonState AState) const {
  PaintFlatScrollBarPart(this, ACanvas, AHorizontal, R, APart, AState, false);
}

void TkvFlatLookAndFeelPainter::PaintSplitterBorder(TkvCanvas* ACanvas, const TRect& R,
                                                    const TkvViewParams& AViewParams, bool AHorizontal) const {
  PaintSplitterRing(ACanvas, R, AHorizontal, clBtnHighlight, clBtnShadow);
  FillSplitterInside(ACanvas, R, AViewParams, AHorizontal);
}

// ---------------------------------------------------------------------------
// TkvUltraFlatLookAndFeelPainter
// ---------------------------------------------------------------------------

TkvLookAndFeelPainterClass TkvUltraFlatLookAndFeelPainter::Painter() {
  static const TkvUltraFlatLookAndFeelPainter painter;
  return &painter;
}

int TkvUltraFlatLookAndFeelPainter::StyleOrdinal() const { return 2; }
TColor TkvUltraFlatLookAndFeelPainter::DefaultColor31() const { return clBtnShadow; }
int TkvUltraFlatLookAndFeelPainter::BorderWidth() const { return 1; }
void TkvUltraFlatLookAndFeelPainter::PaintBorder(TkvCanvas* ACanvas, const TRect& R) const {
  FrameOne(ACanvas, R, clBtnShadow);
}
int TkvUltraFlatLookAndFeelPainter::ButtonBorderWidth(TkvButtonState AState) const {
  return AState == kvbsDefault ? 2 : 1;
}

TColor TkvUltraFlatLookAndFeelPainter::ButtonFaceColor(TkvButtonState AState) const {
  switch (AState) {
    case kvbsHot: return LightHighlightMixColor();
    case kvbsPressed: return HighlightMixColor();
    default: return clBtnFace;
  }
}

TRect TkvUltraFlatLookAndFeelPainter::ButtonFocusRect(TkvCanvas*, const TRect& R) const {
  const TRect r = Deflate(R, 3);
  return r.IsEmpty() ? R : r;
}

TRect TkvUltraFlatLookAndFeelPainter::ButtonGroupBorderWidths(int AButtonCount, int AButtonIndex) const {
  return TRect(AButtonIndex == 0 ? 2 : 1, 2, AButtonIndex == AButtonCount - 1 ? 2 : 1, 2);
}

int TkvUltraFlatLookAndFeelPainter::ButtonTextOffset() const { return 2; }
int TkvUltraFlatLookAndFeelPainter::ButtonTextShift() const { return 0; }

TColor TkvUltraFlatLookAndFeelPainter::ButtonGlyphColor(TkvButtonState AState, TColor ADefaultColor) const {
  if (AState == kvbsPressed) return clHighlightText;
  return TkvCustomLookAndFeelPainter::ButtonGlyphColor(AState, ADefaultColor);
}

TkvButtonState TkvUltraFlatLookAndFeelPainter::ButtonGlyphState(TkvButtonState) const { return kvbsNormal; }

void TkvUltraFlatLookAndFeelPainter::PaintGroupButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                                      int AButtonCount, int AButtonIndex,
                                                      TColor ABorderColor) const {
  const bool first = AButtonIndex == 0, last = AButtonIndex == AButtonCount - 1;
  TRect r(R.Left + (first ? 1 : 0), R.Top + 1, R.Right - (last ? 1 : 0), R.Bottom - 1);
  if (AState == kvbsNormal || AState == kvbsDisabled) {
    FrameOne(ACanvas, r, ABorderColor);
    r = Deflate(r, 1);
  } else {
    const TColor line = FrameHighlightColor();
    if (!first) {
      ACanvas->FillColor(TRect(r.Left, r.Top, r.Left + 1, r.Bottom), line);
      ++r.Left;
    }
    if (!last) {
      ACanvas->FillColor(TRect(r.Right - 1, r.Top, r.Right, r.Bottom), line);
      --r.Right;
    }
  }
  ACanvas->FillColor(r, ButtonFaceColor(AState));
}

void TkvUltraFlatLookAndFeelPainter::PaintButtonFrame(TkvCanvas* ACanvas, const TRect& R,
                                                      TkvButtonState AState) const {
  switch (AState) {
    case kvbsDefault:
      FrameOne(ACanvas, R, clWindowFrame);
      FrameOne(ACanvas, Deflate(R, 1), clWindowFrame);
      break;
    case kvbsNormal: FrameOne(ACanvas, R, clBtnText); break;
    case kvbsDisabled: FrameOne(ACanvas, R, clBtnShadow); break;
    default: FrameOne(ACanvas, R, clHighlight); break;
  }
}

void TkvUltraFlatLookAndFeelPainter::PaintButtonExtra(TkvCanvas* ACanvas, const TRect& R, bool ASelected,
                                                      bool AHot) const {
  FrameOne(ACanvas, R, ASelected ? clBtnText : AHot ? FrameHighlightColor() : clBtnShadow);
}

void TkvUltraFlatLookAndFeelPainter::PaintExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                       TColor AColor) const {
  FrameOne(ACanvas, R, clBtnShadow);
  const TRect inner = Deflate(R, 1);
  ACanvas->FillColor(inner, AColor == clDefault ? clBtnFace : AColor);
  PaintExpandCross(ACanvas, inner, AExpanded, clBtnText);
  ACanvas->ExcludeClipRect(R);
}

int TkvUltraFlatLookAndFeelPainter::ExpandButtonSize() const { return 11; }
bool TkvUltraFlatLookAndFeelPainter::ButtonHotTracks() const { return true; }

void TkvUltraFlatLookAndFeelPainter::PaintCheckBorder(TkvCanvas* ACanvas, const TRect& R,
                                                      TkvButtonState AState) const {
  FrameOne(ACanvas, R, clBtnText);
  FrameOne(ACanvas, Deflate(R, 1), CheckBoxColor(AState));
}

void TkvUltraFlatLookAndFeelPainter::PaintHeaderEx(TkvCanvas* ACanvas, const TRect& ABounds,
                                                   const TRect& ATextAreaBounds, TkvHeaderNeighbours ANeighbours,
                                                   TkvBorders ABorders, TkvButtonState AState, TAlignment AAlignHorz,
                                                   TkvAlignmentVert AAlignVert, bool AMultiLine,
                                                   bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                   TColor ATextColor, TColor ABkColor,
                                                   const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const {
  PaintCellContent(ACanvas, ABounds, Deflate(ATextAreaBounds, 1), AState, AAlignHorz, AAlignVert, AMultiLine,
                   AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
  PaintHeaderBorder(ACanvas, Deflate(ABounds, 1), ANeighbours, ABorders);
}

void TkvUltraFlatLookAndFeelPainter::PaintHeaderBorder(TkvCanvas* ACanvas, const TRect& R, TkvHeaderNeighbours,
                                                       TkvBorders ABorders) const {
  TkvBorders sides{bRight, bBottom};
  if (ABorders.Contains(bLeft)) sides += TkvBorders{bLeft};
  if (ABorders.Contains(bTop)) sides += TkvBorders{bTop};
  FrameOne(ACanvas, R, clBtnText, sides);
}

void TkvUltraFlatLookAndFeelPainter::PaintHeaderSectionBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders,
                                                              TkvButtonState AState) const {
  FrameOne(ACanvas, R, AState == kvbsDisabled ? clBtnShadow : clBlack, ABorders);
}

void TkvUltraFlatLookAndFeelPainter::PaintHeaderSectionContent(TkvCanvas* ACanvas, const TRect& R,
                                                               const TRect& ATextAreaBounds, TkvButtonState AState,
                                                               TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                                                               bool AMultiLine, bool AShowEndEllipsis,
                                                               const String& AText, TFont* AFont, TColor ATextColor,
                                                               TColor ABkColor) const {
  const bool own = AState == kvbsHot || AState == kvbsPressed || AState == kvbsDisabled;
  ACanvas->FillColor(R, own ? ButtonFaceColor(AState) : ABkColor);
  PaintHeaderSectionText(ACanvas, ATextAreaBounds, AState, AAlignHorz, AAlignVert, AMultiLine, AShowEndEllipsis,
                         AText, AFont, ATextColor);
}

void TkvUltraFlatLookAndFeelPainter::PaintSortingMark(TkvCanvas* ACanvas, const TRect& R, bool AAscending) const {
  PaintSortArrow(ACanvas, R, SortingMarkSize(), AAscending, clBtnShadow, clBtnShadow);
}

TkvBorders TkvUltraFlatLookAndFeelPainter::HeaderSides(TkvHeaderNeighbours ANeighbours) const {
  TkvBorders sides = kvAllBorders;
  if (ANeighbours.Contains(bLeft)) sides -= TkvBorders{bLeft};
  if (ANeighbours.Contains(bTop)) sides -= TkvBorders{bTop};
  return sides;
}

int TkvUltraFlatLookAndFeelPainter::HeaderBorderWidth() const { return 1; }
TSize TkvUltraFlatLookAndFeelPainter::SortingMarkSize() const { return TSize(7, 8); }
TkvBorders TkvUltraFlatLookAndFeelPainter::FooterCellSides() const { return TkvBorders{bRight, bBottom}; }
int TkvUltraFlatLookAndFeelPainter::FooterBorderWidth() const { return 1; }
int TkvUltraFlatLookAndFeelPainter::FooterCellBorderWidth() const { return 1; }
int TkvUltraFlatLookAndFeelPainter::FooterCellOffset() const { return 2; }

void TkvUltraFlatLookAndFeelPainter::PaintFooterBorder(TkvCanvas* ACanvas, const TRect& R) const {
  FrameOne(ACanvas, R, FooterLineColor(), TkvBorders{bRight, bBottom});
}

void TkvUltraFlatLookAndFeelPainter::PaintFooterCellBorder(TkvCanvas* ACanvas, const TRect& R) const {
  FrameOne(ACanvas, R, FooterLineColor());
}

void TkvUltraFlatLookAndFeelPainter::PaintFilterDropDownButton(TkvCanvas* ACanvas, const TRect& R,
                                                               TkvButtonState AState, bool AActive) const {
  FrameOne(ACanvas, R, BorderColorForState(AState));
  const TRect inner = Deflate(R, 1);
  ACanvas->FillColor(inner, ButtonFaceColor(AState));
  PaintArrowGlyph(ACanvas, inner, AActive ? TColor(0xFF0000) : ButtonGlyphColor(AState, clDefault));
}

TSize TkvUltraFlatLookAndFeelPainter::FilterCloseButtonSize() const { return TSize(16, 15); }

void TkvUltraFlatLookAndFeelPainter::PaintTabBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorder ABorder,
                                                    TkvBorders, bool AVertical) const {
  TRect r = R;
  bool text = false;
  if (AVertical && ABorder == bBottom) {
    text = true;
  } else if (!AVertical && ABorder == bRight) {
    text = true;
    r.Bottom -= TabBorderWidth(AVertical);
  }
  ACanvas->FillColor(r, text ? FrameTextColor() : FrameShadowColor());
}

void TkvUltraFlatLookAndFeelPainter::PaintTabsRoot(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders,
                                                   bool AVertical) const {
  const TColor c = FrameShadowColor();
  ACanvas->FrameRect(R, c, TabBorderWidth(AVertical), ABorders);
}

int TkvUltraFlatLookAndFeelPainter::TabBorderWidth(bool) const { return 1; }

void TkvUltraFlatLookAndFeelPainter::PaintScrollBarPart(TkvCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                        TkvScrollBarArea APart, TkvButtonState AState) const {
  PaintFlatScrollBarPart(this, ACanvas, AHorizontal, R, APart, AState, true);
}

void TkvUltraFlatLookAndFeelPainter::PaintToolButton(TkvCanvas* ACanvas, const TRect& R,
                                                     TkvButtonState AState) const {
  PaintButton(ACanvas, R, String(), AState, AState == kvbsHot || AState == kvbsPressed, clDefault, clDefault);
}

void TkvUltraFlatLookAndFeelPainter::PaintSplitterBorder(TkvCanvas* ACanvas, const TRect& R,
                                                         const TkvViewParams& AViewParams, bool AHorizontal) const {
  PaintSplitterRing(ACanvas, R, AHorizontal, DefaultColor31(), DefaultColor31());
  FillSplitterInside(ACanvas, R, AViewParams, AHorizontal);
}

TColor TkvUltraFlatLookAndFeelPainter::BorderColorForState(TkvButtonState AState) const {
  return AState == kvbsNormal ? clBtnShadow : clHighlight;
}
TColor TkvUltraFlatLookAndFeelPainter::FrameShadowColor() const { return clBtnShadow; }
TColor TkvUltraFlatLookAndFeelPainter::FrameTextColor() const { return clBtnText; }
TColor TkvUltraFlatLookAndFeelPainter::FrameHighlightColor() const { return clHighlight; }

// ---------------------------------------------------------------------------
// TkvOffice11LookAndFeelPainter
// ---------------------------------------------------------------------------

TkvLookAndFeelPainterClass TkvOffice11LookAndFeelPainter::Painter() {
  static const TkvOffice11LookAndFeelPainter painter;
  return &painter;
}

void TkvOffice11LookAndFeelPainter::PaintCellContent(TkvCanvas* ACanvas, const TRect& ABounds,
                                                     const TRect& ATextBounds, TkvButtonState AState,
                                                     TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                                                     bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                     TFont* AFont, TColor ATextColor, TColor,
                                                     const TkvCustomDrawBackgroundEvent& AOnDrawBackground,
                                                     bool AFlat) const {
  const bool hot = AState == kvbsHot;
  if (!(Assigned(AOnDrawBackground) && AOnDrawBackground(ACanvas, ABounds))) {
    const TColor top = hot ? Office11SchemeColor(0) : SchemeMiddleColor();
    const TColor bottom = hot ? Office11SchemeColor(0) : SchemeColorA();
    if (AFlat) {
      ACanvas->FillColor(ABounds, top);
    } else {
      ACanvas->FillColor(TRect(ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Bottom - 3), top);
      FillGradientRect(ACanvas->GetHandle(), TRect(ABounds.Left, ABounds.Bottom - 4, ABounds.Right, ABounds.Bottom),
                       top, bottom, false);
    }
  }
  // The text as the base draws it, over a background that is already there.
  TkvCustomLookAndFeelPainter::PaintCellContent(ACanvas, ABounds, ATextBounds, AState, AAlignHorz, AAlignVert,
                                                AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, clNone,
                                                nullptr, AFlat);
  if (hot)
    FillGradientRect(ACanvas->GetHandle(),
                     TRect(ABounds.Left - 1, ABounds.Bottom - 2, ABounds.Right, ABounds.Bottom + 1),
                     Office11SchemeColor(22), Office11SchemeColor(23), false);
}

int TkvOffice11LookAndFeelPainter::StyleOrdinal() const { return 4; }
TColor TkvOffice11LookAndFeelPainter::DefaultColor07() const { return Office11SchemeColor(16); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor08() const { return Office11SchemeWhite(); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor10() const { return Office11SchemeColor(2); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor11() const { return DefaultColor18(); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor13() const { return Office11SchemeColor(32); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor15() const { return Office11SchemeHeaderMix(); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor16() const { return Office11SchemeColor(0); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor17() const { return SchemeMiddleColor(); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor19() const { return DefaultColor15(); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor26() const { return Office11SchemeColor(2); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor27() const { return Office11SchemeColor(33); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor28() const { return clWindowText; }
TColor TkvOffice11LookAndFeelPainter::DefaultColor31() const { return Office11SchemeColor(35); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor32() const { return Office11SchemeColor(34); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor38() const { return Office11SchemeColor(3); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor40() const { return DefaultColor38(); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor43() const { return Office11SchemeColor(2); }
TColor TkvOffice11LookAndFeelPainter::DefaultColor45() const { return DefaultColor32(); }

void TkvOffice11LookAndFeelPainter::PaintBorder(TkvCanvas* ACanvas, const TRect& R) const {
  FrameOne(ACanvas, R, Office11SchemeBorderColor());
}

TColor TkvOffice11LookAndFeelPainter::ButtonFaceColor(TkvButtonState AState) const {
  switch (AState) {
    case kvbsHot: return Office11SchemeColor(22);
    case kvbsPressed: return Office11SchemeColor(24);
    case kvbsDisabled: return clBtnFace;
    default: return Office11SchemeColor(2);
  }
}

TColor TkvOffice11LookAndFeelPainter::ButtonGlyphColor(TkvButtonState AState, TColor) const {
  if (AState == kvbsPressed && !IsSchemeThemed()) return clHighlightText;
  return Office11SchemeColor(AState == kvbsDisabled ? 31 : 30);
}

void TkvOffice11LookAndFeelPainter::PaintButtonFrame(TkvCanvas* ACanvas, const TRect& R,
                                                     TkvButtonState AState) const {
  switch (AState) {
    case kvbsDefault: TkvUltraFlatLookAndFeelPainter::PaintButtonFrame(ACanvas, R, AState); break;
    case kvbsNormal: FrameOne(ACanvas, R, clBtnText); break;
    case kvbsDisabled: FrameOne(ACanvas, R, Office11SchemeColor(31)); break;
    default: FrameOne(ACanvas, R, Office11SchemeColor(21)); break;
  }
}

void TkvOffice11LookAndFeelPainter::PaintExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                      TColor) const {
  const TBitmap* source = Office11ExpandButtonBitmap(AExpanded);
  if (!source || source->Empty()) return;
  // The corners take a little of what lies under them, so the box looks rounded on any background.
  TBitmap glyph;
  glyph.Assign(source);
  TCanvas* canvas = ACanvas->Canvas();
  const TColor topLeft = canvas->Pixels(R.Left, R.Top), bottomRight = canvas->Pixels(R.Right - 1, R.Bottom - 1);
  const int last = std::min(glyph.Width(), glyph.Height()) - 1;
  glyph.Canvas()->SetPixels(0, 0, GetMiddleColor(Office11ExpandButtonColor1, topLeft, 25));
  const TColor other = GetMiddleColor(Office11ExpandButtonColor2, bottomRight, 25);
  glyph.Canvas()->SetPixels(last, last, other);
  glyph.Canvas()->SetPixels(0, last, other);
  glyph.Canvas()->SetPixels(last, 0, other);
  ACanvas->Draw(R.Left, R.Top, &glyph);
}

bool TkvOffice11LookAndFeelPainter::ExpandButtonDrawnFirst() const { return false; }

void TkvOffice11LookAndFeelPainter::PaintSmallExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                           TColor, TColor AColor) const {
  PaintExpandButton(ACanvas, R, AExpanded, AColor);
}

int TkvOffice11LookAndFeelPainter::ExpandButtonSize() const { return 11; }
int TkvOffice11LookAndFeelPainter::SmallExpandButtonSize() const { return 11; }

TColor TkvOffice11LookAndFeelPainter::CheckBoxColor(TkvButtonState AState) const {
  if (AState == kvbsHot || AState == kvbsPressed || AState == kvbsDisabled) return ButtonFaceColor(AState);
  return TkvCustomLookAndFeelPainter::CheckBoxColor(AState);
}

void TkvOffice11LookAndFeelPainter::PaintHeader(TkvCanvas* ACanvas, const TRect& ABounds,
                                                const TRect& ATextAreaBounds, TkvHeaderNeighbours ANeighbours,
                                                TkvBorders ABorders, TkvButtonState AState, TAlignment AAlignHorz,
                                                TkvAlignmentVert AAlignVert, bool AMultiLine, bool AShowEndEllipsis,
                                                const String& AText, TFont* AFont, TColor ATextColor,
                                                TColor ABkColor, const TkvCustomDrawBackgroundEvent&,
                                                bool AIsLast) const {
  TkvCustomLookAndFeelPainter::PaintHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbours, ABorders, AState,
                                           AAlignHorz, AAlignVert, AMultiLine, AShowEndEllipsis, AText, AFont,
                                           ATextColor, ABkColor, nullptr, AIsLast);
}

void TkvOffice11LookAndFeelPainter::PaintHeaderBorder(TkvCanvas* ACanvas, const TRect& R,
                                                      TkvHeaderNeighbours ANeighbours, TkvBorders ABorders) const {
  const TColor light = SchemeMiddleColor(), dark = SchemeColorA(), b = SchemeColorB(), c = SchemeColorC();
  const TColor softened = GetMiddleColor(light, dark, 25);
  // A column is filled first (its end row outside), the softened end pixels go over it.
  auto column = [&](int x, int top, int bottom, TColor color) {
    ACanvas->FillColor(TRect(x, top, x + 1, bottom), color);
  };
  if (ABorders.Contains(bTop)) ACanvas->FillColor(TRect(R.Left, R.Top, R.Right, R.Top + 1), light);
  if (ABorders.Contains(bBottom)) ACanvas->FillColor(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), b);
  if (ABorders.Contains(bLeft)) {
    const int x = R.Left;
    if (ANeighbours.Contains(bLeft)) {
      column(x, R.Top + 2, R.Bottom - 3, c);
      ACanvas->SetPixel(x, R.Top + 2, light);
      ACanvas->SetPixel(x, R.Bottom - 3, softened);
    } else {
      column(x, R.Top + 1, R.Bottom - 2, c);
    }
    ACanvas->SetPixel(x, R.Top + 1, light);
    ACanvas->SetPixel(x, R.Bottom - 2, dark);
  }
  if (ABorders.Contains(bRight)) {
    const int x = R.Right - 1;
    if (ANeighbours.Contains(bRight)) {
      column(x, R.Top + 2, R.Bottom - 3, b);
      ACanvas->SetPixel(x, R.Top + 1, light);
      ACanvas->SetPixel(x, R.Top + 2, light);
      ACanvas->SetPixel(x, R.Bottom - 3, softened);
      ACanvas->SetPixel(x, R.Bottom - 2, dark);
    } else {
      column(x, R.Top + 1, R.Bottom - 2, b);
      ACanvas->SetPixel(x, R.Top, GetMiddleColor(light, b, 50));
      ACanvas->SetPixel(x, R.Bottom - 2, GetMiddleColor(dark, b, 50));
    }
  }
}

void TkvOffice11LookAndFeelPainter::PaintHeaderSection(TkvCanvas* ACanvas, const TRect& R,
                                                       const TRect& ATextAreaBounds, TkvHeaderNeighbours ANeighbours,
                                                       TkvBorders ABorders, TkvButtonState AState,
                                                       TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                                                       bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                       TFont* AFont, TColor ATextColor, TColor ABkColor) const {
  PaintHeader(ACanvas, R, ATextAreaBounds, ANeighbours, ABorders, AState, AAlignHorz, AAlignVert, AMultiLine,
              AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, nullptr, false);
  if (AState == kvbsPressed) PaintHeaderPressed(ACanvas, R);
}

void TkvOffice11LookAndFeelPainter::PaintSortingMark(TkvCanvas* ACanvas, const TRect& R, bool AAscending) const {
  PaintSortArrow(ACanvas, R, SortingMarkSize(), AAscending, SchemeColorC(), SchemeColorB());
}

TkvBorders TkvOffice11LookAndFeelPainter::HeaderSides(TkvHeaderNeighbours) const { return kvAllBorders; }
int TkvOffice11LookAndFeelPainter::HeaderBorderWidth() const { return 1; }
bool TkvOffice11LookAndFeelPainter::HeaderHotTracks() const { return true; }
TColor TkvOffice11LookAndFeelPainter::FooterLineColor() const { return SchemeColorB(); }

void TkvOffice11LookAndFeelPainter::PaintScrollBarPart(TkvCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                       TkvScrollBarArea APart, TkvButtonState AState) const {
  if (IsThemingAvailable(ThemeClassBit(totScrollBar)))
    TkvWinXPLookAndFeelPainter::Painter()->PaintScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
  else
    TkvStandardLookAndFeelPainter::Painter()->PaintScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
}

void TkvOffice11LookAndFeelPainter::PaintSizeGrip(TkvCanvas* ACanvas, const TRect& R, TColor ABkColor) const {
  ACanvas->FillColor(R, ABkColor);
  PaintOffice11SizeGrip(ACanvas->GetHandle(), R);
}

void TkvOffice11LookAndFeelPainter::PaintMonthHeader(TkvCanvas* ACanvas, const TRect& R, const String& AText,
                                                     TkvHeaderNeighbours, const TkvViewParams& AViewParams,
                                                     int AArrows, int AArrowOffset,
                                                     const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const {
  const TRect r2 = Deflate(R, 1);
  if (!(Assigned(AOnDrawBackground) && AOnDrawBackground(ACanvas, r2))) {
    if (AViewParams.Bitmap && !AViewParams.Bitmap->Empty())
      ACanvas->FillRect(r2, AViewParams.Bitmap);
    else
      ACanvas->FillColor(r2, AViewParams.Color);
  }
  if (!AText.empty()) {
    ACanvas->GetBrush()->SetStyle(bsClear);
    if (AViewParams.Font) ACanvas->SetFont(AViewParams.Font);
    if (AViewParams.TextColor != clDefault && AViewParams.TextColor != clNone)
      ACanvas->GetFont()->SetColor(AViewParams.TextColor);
    ACanvas->DrawText(AText, r2, kvtHCenter | kvtVCenter | kvtSingleLine, true);
    ACanvas->GetBrush()->SetStyle(bsSolid);
  }
  PaintMonthArrows(ACanvas, R, BorderWidth(), AArrows, AArrowOffset, clWindowText);
}

void TkvOffice11LookAndFeelPainter::PaintCalendarBorder(TkvCanvas* ACanvas, const TRect& R) const {
  FrameOne(ACanvas, R, DefaultColor31());
}

void TkvOffice11LookAndFeelPainter::PaintToolButton(TkvCanvas* ACanvas, const TRect& R,
                                                    TkvButtonState AState) const {
  TkvWinXPLookAndFeelPainter::Painter()->PaintToolButton(ACanvas, R, AState);
}

TColor TkvOffice11LookAndFeelPainter::BorderColorForState(TkvButtonState AState) const {
  return AState == kvbsNormal ? SchemeColorB() : Office11SchemeColor(21);
}
TColor TkvOffice11LookAndFeelPainter::FrameShadowColor() const { return SchemeColorB(); }
TColor TkvOffice11LookAndFeelPainter::FrameHighlightColor() const { return Office11SchemeColor(21); }
TColor TkvOffice11LookAndFeelPainter::SchemeColorA() const { return Office11SchemeColor(1); }
TColor TkvOffice11LookAndFeelPainter::SchemeColorB() const { return Office11SchemeColor(14); }
TColor TkvOffice11LookAndFeelPainter::SchemeColorC() const { return Office11SchemeColor(15); }
TColor TkvOffice11LookAndFeelPainter::SchemeMiddleColor() const {
  return GetMiddleColor(Office11SchemeColor(0), Office11SchemeColor(1), 50);
}

// ---------------------------------------------------------------------------
// Painter resources
// ---------------------------------------------------------------------------

namespace {

std::unique_ptr<TkvRadioButtonImageList> gRadioImages;
std::unique_ptr<TkvExtendedStylePainters> gExtendedPainters;
std::unique_ptr<TImageList> gIndicatorImages;
std::unique_ptr<TBitmap> gTrackNormal, gTrackPressed;
TSize gCheckGlyphSize(13, 13);

// Rebuilds the radio glyphs with the new system colours, before any control hears of the change.
class TSystemPaletteChangedNotifier : public TkvSystemPaletteChangedNotifier {
 public:
  TSystemPaletteChangedNotifier() : TkvSystemPaletteChangedNotifier(true) {}
  void DoChanged() override {
    SystemPaletteChanged();
    TkvSystemPaletteChangedNotifier::DoChanged();
  }
};
std::unique_ptr<TSystemPaletteChangedNotifier> gPaletteNotifier;

TSize SystemCheckCell() {
  HBITMAP checks = LoadBitmap(nullptr, OBM_CHECKBOXES);
  TBitmapInfo info = GetBitmapObjectInfo(checks);
  if (checks) DeleteObject(checks);
  return TSize(info.bmWidth / 4, info.bmHeight / 3);
}

bool IsBlack(Cardinal p) { return (p & 0xFFFFFF) == 0; }

}  // namespace

TSize CheckGlyphSize() { return gCheckGlyphSize; }
TCustomImageList* IndicatorImages() { return gIndicatorImages.get(); }
TBitmap* ScrollTrackBitmap(bool APressed) { return APressed ? gTrackPressed.get() : gTrackNormal.get(); }

void RebuildScrollTrackBitmaps() {
  if (!gTrackNormal) gTrackNormal = std::make_unique<TBitmap>(8, 8);
  if (!gTrackPressed) gTrackPressed = std::make_unique<TBitmap>(8, 8);
  const Cardinal highlight = ColorToPixel(clBtnHighlight), face = ColorToPixel(clBtnFace),
                 dark = ColorToPixel(cl3DDkShadow), black = ColorToPixel(clBlack);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool differ = (x % 2) != (y % 2);
      gTrackNormal->ScanLine(y)[x] = differ ? highlight : face;
      gTrackPressed->ScanLine(y)[x] = differ ? dark : black;
    }
}

int TkvRadioButtonImageList::GlyphKey(TkvLookAndFeelKind AKind, TkvButtonState AState, bool AChecked,
                                      bool AHighlightWhenEnabled, bool AForceHighlight) {
  return int(AState) + 8 * int(AKind) + 4 * int(AChecked) + 32 * int(AHighlightWhenEnabled) +
         64 * int(AForceHighlight) - 1;
}

TkvRadioButtonImageList::TkvRadioButtonImageList() {
  Measure();
  BuildPatternMap();
  fImages = std::make_unique<TImageList>(nullptr, fCellWidth, fCellHeight);
  Prepare();
}

TkvRadioButtonImageList::~TkvRadioButtonImageList() = default;

void TkvRadioButtonImageList::Measure() {
  const TSize cell = SystemCheckCell();
  fCellWidth = std::max<Integer>(cell.cx, 1);
  fCellHeight = std::max<Integer>(cell.cy, 1);
  TBitmap b(fCellWidth, fCellHeight);
  auto fillBlack = [&] {
    for (int y = 0; y < fCellHeight; ++y) std::fill_n(b.ScanLine(y), fCellWidth, 0xFF000000u);
  };
  fillBlack();
  TRect cellRect(0, 0, fCellWidth, fCellHeight);
  DrawFrameControl(b.Canvas()->Handle(), cellRect, DFC_BUTTON, DFCS_BUTTONRADIOMASK | DFCS_FLAT);
  int left = -1, cols = 0, top = -1, rows = 0;
  for (int x = 0; x < fCellWidth; ++x) {
    bool any = false;
    for (int y = 0; y < fCellHeight; ++y) any = any || IsBlack(b.ScanLine(y)[x]);
    if (any) {
      if (left < 0) left = x;
      ++cols;
    }
  }
  for (int y = 0; y < fCellHeight; ++y) {
    bool any = false;
    for (int x = 0; x < fCellWidth; ++x) any = any || IsBlack(b.ScanLine(y)[x]);
    if (any) {
      if (top < 0) top = y;
      ++rows;
    }
  }
  left = std::max(left, 0);
  top = std::max(top, 0);
  fCircle = TRect(left, top, left + cols, top + rows);

  fillBlack();
  cellRect = TRect(0, 0, fCellWidth, fCellHeight);
  DrawFrameControl(b.Canvas()->Handle(), cellRect, DFC_BUTTON, DFCS_BUTTONRADIOIMAGE | DFCS_CHECKED | DFCS_FLAT);
  const Cardinal text = ColorToPixel(clWindowText) & 0xFFFFFF;
  auto isDot = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < fCellWidth && y < fCellHeight && (b.ScanLine(y)[x] & 0xFFFFFF) == text;
  };
  // Walk out from the middle of the circle: up (left) to the dot's edge, then down (right) across it.
  const int cx = fCircle.Left + cols / 2 - 1, cy = fCircle.Top + rows / 2 - 2;
  int y = cy;
  while (isDot(cx, y)) --y;
  const int dotTop = y + 1;
  y = dotTop;
  while (isDot(cx, y)) ++y;
  const int dotBottom = y;
  const int ry = fCircle.Top + rows / 2 - 1;
  int x = fCircle.Left + cols / 2 - 2;
  while (isDot(x, ry)) --x;
  const int dotLeft = x + 1;
  x = dotLeft;
  while (isDot(x, ry)) ++x;
  const int dotRight = x;
  fDot = TRect(dotLeft, dotTop, std::max(dotRight, dotLeft), std::max(dotBottom, dotTop));
}

void TkvRadioButtonImageList::BuildPatternMap() {
  const int w = fCellWidth, h = fCellHeight;
  fPattern.assign(size_t(w) * size_t(h), 0);
  auto at = [&](int x, int y) -> Byte& { return fPattern[size_t(y) * w + size_t(x)]; };
  auto lowerRight = [&](int x, int y, bool inner) {
    const Int64 a = Int64(h - 1) * (w - x - 1), b = Int64(y) * (w - 1);
    if (inner && a == b) return x > w / 2 - 1;
    return a < b;
  };
  auto drawn = [&](const TRect& r, Integer ew, Integer eh, bool filled) {
    TBitmap b(w, h);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect(0, 0, w, h));
    b.Canvas()->Pen()->SetColor(clBlack);
    b.Canvas()->Brush()->SetStyle(filled ? bsSolid : bsClear);
    if (filled) b.Canvas()->Brush()->SetColor(clBlack);
    b.Canvas()->RoundRect(r.Left, r.Top, r.Right, r.Bottom, ew, eh);
    std::vector<bool> black(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) black[size_t(y) * w + x] = IsBlack(b.ScanLine(y)[x]);
    return black;
  };
  // The outer ring.
  const auto ring = drawn(TRect(0, 0, w, h), w - 1, h - 1, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ring[size_t(y) * w + x]) at(x, y) = lowerRight(x, y, false) ? 2 : 1;
  // The body, from the middle outwards on each row up to the ring.
  for (int y = 1; y <= h - 2; ++y) {
    for (int x = w / 2 - 1; x >= 0 && at(x, y) == 0; --x) at(x, y) = 5;
    for (int x = w / 2; x < w && at(x, y) == 0; ++x) at(x, y) = 5;
  }
  // The inner ring: the last body pixel before the ring on each walk, and
  // the whole first and last rows and columns of the body.
  std::vector<bool> mark(fPattern.size(), false);
  auto body = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && at(x, y) == 5; };
  for (int y = 1; y <= h - 2; ++y) {
    const bool edgeRow = y == 1 || y == h - 2;
    for (int dir : {-1, 1}) {
      int x = dir < 0 ? w / 2 - 1 : w / 2, last = -1;
      for (; body(x, y); x += dir) {
        if (edgeRow) mark[size_t(y) * w + x] = true;
        last = x;
      }
      if (last >= 0) mark[size_t(y) * w + last] = true;
    }
  }
  for (int x = 1; x <= w - 2; ++x) {
    const bool edgeColumn = x == 1 || x == w - 2;
    for (int dir : {-1, 1}) {
      int y = dir < 0 ? h / 2 - 1 : h / 2, last = -1;
      for (; body(x, y); y += dir) {
        if (edgeColumn) mark[size_t(y) * w + x] = true;
        last = y;
      }
      if (last >= 0) mark[size_t(last) * w + x] = true;
    }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mark[size_t(y) * w + x]) at(x, y) = lowerRight(x, y, true) ? 4 : 3;
  // The dot, in the cell's own coordinates.
  const TRect dot = kvRectOffset(fDot, -fCircle.Left, -fCircle.Top);
  if (!dot.IsEmpty()) {
    const auto dots = drawn(dot, dot.Width(), dot.Height(), true);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (dots[size_t(y) * w + x]) at(x, y) = 6;
  }
  // The button mask: black inside the circle.
  fButtonMask = std::make_unique<TBitmap>(w, h);
  fButtonMask->Canvas()->Brush()->SetColor(clWhite);
  fButtonMask->Canvas()->FillRect(TRect(0, 0, w, h));
  fButtonMask->Canvas()->Brush()->SetColor(clBlack);
  fButtonMask->Canvas()->Pen()->SetColor(clBlack);
  fButtonMask->Canvas()->RoundRect(0, 0, w, h, w - 1, h - 1);
  fButtonMask->SetMonochrome(true);
}

namespace {

std::array<TColor, 7> RadioColorMap(TkvLookAndFeelKind AKind, TkvButtonState AState, bool AChecked,
                                    bool AHighlightWhenEnabled, bool AForceHighlight) {
  const bool disabled = AState == kvbsDisabled, hotOrPressed = AState == kvbsHot || AState == kvbsPressed;
  TColor body;
  if (AKind == lfOffice11) {
    body = AState == kvbsNormal ? clWindow
           : AState == kvbsHot  ? Office11SchemeColor(22)
           : AState == kvbsPressed ? Office11SchemeColor(24)
                                   : clBtnFace;
  } else if (disabled) {
    body = clBtnFace;
  } else if (AKind == lfUltraFlat) {
    body = AState == kvbsHot ? LightHighlightMixColor() : AState == kvbsPressed ? HighlightMixColor() : clWindow;
  } else {
    body = AState == kvbsPressed ? clBtnFace : clWindow;
  }
  TColor dot = body;
  if (AChecked) dot = disabled ? (AKind == lfOffice11 ? Office11SchemeColor(31) : clBtnShadow) : clWindowText;
  TColor ring = clBtnShadow;
  if (AKind == lfUltraFlat)
    ring = AForceHighlight || hotOrPressed || (AHighlightWhenEnabled && !disabled) ? clHighlight : clBtnShadow;
  else if (AKind == lfOffice11)
    ring = disabled ? Office11SchemeColor(31)
           : (AForceHighlight || AHighlightWhenEnabled || hotOrPressed) ? Office11SchemeColor(21)
                                                                        : clBtnText;
  std::array<TColor, 7> map{};
  map[0] = body;
  switch (AKind) {
    case lfFlat:
      map[1] = clBtnShadow;
      map[2] = clBtnHighlight;
      map[3] = map[4] = cl3DLight;
      break;
    case lfStandard:
      map[1] = clBtnShadow;
      map[2] = clBtnHighlight;
      map[3] = cl3DDkShadow;
      map[4] = cl3DLight;
      break;
    default:
      map[1] = map[2] = ring;
      map[3] = map[4] = body;
      break;
  }
  map[5] = body;
  map[6] = dot;
  return map;
}

}  // namespace

void TkvRadioButtonImageList::Prepare() {
  if (fImages->Count() > 0) return;
  const int w = fCellWidth, h = fCellHeight;
  for (int force = 0; force <= 1; ++force)
    for (int hwe = 0; hwe <= 1; ++hwe)
      for (int kind = 0; kind <= 3; ++kind)
        for (int checked = 0; checked <= 1; ++checked)
          for (int state = kvbsNormal; state <= kvbsDisabled; ++state) {
            const auto colors = RadioColorMap(TkvLookAndFeelKind(kind), TkvButtonState(state), checked, hwe, force);
            std::array<Cardinal, 7> pixels{};
            for (size_t i = 0; i < colors.size(); ++i) pixels[i] = ColorToPixel(colors[i]);
            std::vector<Cardinal> bits(size_t(w) * size_t(h));
            for (size_t i = 0; i < bits.size(); ++i) bits[i] = pixels[fPattern[i]];
            TBitmap glyph(w, h);
            glyph.SetPixelFormat(pf32bit);
            TBitmapInfoHeader info;
            info.biWidth = w;
            info.biHeight = -h;  // top-down
            SetDIBits(ScreenCanvas()->GetHandle(), glyph.Handle(), 0, UINT(h), bits.data(), &info, DIB_RGB_COLORS);
            const int index = fImages->Add(&glyph, fButtonMask.get());
            const int key = GlyphKey(TkvLookAndFeelKind(kind), TkvButtonState(state), checked, hwe, force);
            if (key >= int(fIndexMap.size())) fIndexMap.resize(size_t(key) + 1, -1);
            fIndexMap[size_t(key)] = index;
          }
}

void TkvRadioButtonImageList::Reset() {
  fImages->Clear();
  fIndexMap.clear();
  Prepare();
}

void TkvRadioButtonImageList::Draw(TkvCanvas* ACanvas, int X, int Y, TColor ABkColor, TkvLookAndFeelKind AKind,
                                   TkvButtonState AState, bool AChecked, bool AForceHighlight,
                                   bool AHighlightWhenEnabled) {
  if (AState == kvbsDefault) AState = kvbsNormal;
  const int key = GlyphKey(AKind, AState, AChecked, AHighlightWhenEnabled, AForceHighlight);
  if (key < 0 || key >= int(fIndexMap.size()) || fIndexMap[size_t(key)] < 0) return;
  const int index = fIndexMap[size_t(key)];
  if (ABkColor == clDefault) {
    fImages->Draw(ACanvas->Canvas(), X, Y, index, true);
    return;
  }
  TBitmap cell(fCellWidth, fCellHeight);
  cell.Canvas()->Brush()->SetColor(ABkColor);
  cell.Canvas()->FillRect(TRect(0, 0, fCellWidth, fCellHeight));
  fImages->Draw(cell.Canvas(), 0, 0, index, true);
  ACanvas->Draw(X, Y, &cell);
}

TkvRadioButtonImageList* SharedRadioButtonImages() {
  if (!gRadioImages) gRadioImages = std::make_unique<TkvRadioButtonImageList>();
  return gRadioImages.get();
}

void SystemPaletteChanged() {
  if (gRadioImages) gRadioImages->Reset();
}

void TkvExtendedStylePainters::Register(const String& AName, TkvLookAndFeelPainterClass APainter) {
  fItems.emplace_back(AName, APainter);
}

bool TkvExtendedStylePainters::FindPainterByName(const String& AName, TkvLookAndFeelPainterClass& APainter) const {
  for (const auto& [name, painter] : fItems)
    if (AnsiCompareText(name, AName) == 0) {
      APainter = painter;
      return true;
    }
  return false;
}

TkvExtendedStylePainters* ExtendedStylePainters() { return gExtendedPainters.get(); }

void kvLookAndFeelPaintersInitialization() {
  gExtendedPainters = std::make_unique<TkvExtendedStylePainters>();
  static const char* const kIndicators[] = {"KV_ARROWBITMAP",    "KV_EDITBITMAP",       "KV_INSERTBITMAP",
                                            "KV_MULTIDOTBITMAP", "KV_MULTIARROWBITMAP", "KV_FILTERBITMAP"};
  for (const char* name : kIndicators) {
    TBitmap b;
    b.LoadFromResourceName(name);  // a missing one raises the resource error
    if (!gIndicatorImages) gIndicatorImages = std::make_unique<TImageList>(nullptr, b.Width(), b.Height());
    gIndicatorImages->AddMasked(&b, clWhite);
  }
  RebuildScrollTrackBitmaps();
  gPaletteNotifier = std::make_unique<TSystemPaletteChangedNotifier>();
  gCheckGlyphSize = SystemCheckCell();
}

void kvLookAndFeelPaintersFinalization() {
  gPaletteNotifier.reset();
  gTrackNormal.reset();
  gTrackPressed.reset();
  gIndicatorImages.reset();
  gRadioImages.reset();
  gExtendedPainters.reset();
}
