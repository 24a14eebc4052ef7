#include "pagecontrol/kvPCPainters.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "foundation/qzOffice11.h"
#include "foundation/qzThemeManager.h"
#include "pagecontrol/kvPCPaintersFactory.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvPCStandardPainter)
IMPLEMENT_CLASS(TkvPCButtonedPainter)
IMPLEMENT_CLASS(TkvPCButtonsPainter)
IMPLEMENT_CLASS(TkvPCFlatButtonsPainter)
IMPLEMENT_CLASS(TkvPCTabsPainter)
IMPLEMENT_CLASS(TkvPCFlatPainter)
IMPLEMENT_CLASS(TkvPCExtraFlatPainter)
IMPLEMENT_CLASS(TkvPCUltraFlatPainter)
IMPLEMENT_CLASS(TkvPCOffice11Painter)
IMPLEMENT_CLASS(TkvPCSlantedPainter)
IMPLEMENT_CLASS(TkvPCOneNotePainter)
IMPLEMENT_CLASS(TkvPaletteChangedNotifier)

namespace {

TColor gLightFaceColor = clBtnFace;
TkvPCOneNotePalette gOneNotePalette{clBtnShadow, clBtnShadow, TColor(RGB(10, 36, 106)), clBtnFace};
TkvPaletteChangedNotifier* gNotifier = nullptr;

TColor Rgb(TColor c) { return TColor(ColorToRGB(c)); }

// One ring of a rectangle: left and top in one colour, right and bottom in the other.
void DrawRing(TkvCanvas* C, const TRect& R, TColor ALeftTop, TColor ARightBottom, TkvBorders ASides = kvAllBorders) {
  if (R.IsEmpty()) return;
  if (ASides.Contains(bLeft)) C->FillColor(TRect(R.Left, R.Top, R.Left + 1, R.Bottom), ALeftTop);
  if (ASides.Contains(bTop)) C->FillColor(TRect(R.Left, R.Top, R.Right, R.Top + 1), ALeftTop);
  if (ASides.Contains(bRight)) C->FillColor(TRect(R.Right - 1, R.Top, R.Right, R.Bottom), ARightBottom);
  if (ASides.Contains(bBottom)) C->FillColor(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), ARightBottom);
}

TRect Deflate(const TRect& R, Integer D) { return TRect(R.Left + D, R.Top + D, R.Right - D, R.Bottom - D); }

// The gradients of one paint are the same few over and over (a row, a tab, a
// button, the page), so each is made once as a one-pixel strip and stretched
// over its rectangle in a single clipped copy.
using TGradientKey = std::tuple<TColorRef, TColorRef, Integer, bool>;
std::map<TGradientKey, std::unique_ptr<TBitmap>>& GradientStrips() {
  static std::map<TGradientKey, std::unique_ptr<TBitmap>> strips;
  return strips;
}

TBitmap* GradientStrip(TColor AColor1, TColor AColor2, Integer AExtent, bool AVertical) {
  auto& strips = GradientStrips();
  const TGradientKey key{ColorToRGB(AColor1), ColorToRGB(AColor2), AExtent, AVertical};
  if (auto it = strips.find(key); it != strips.end()) return it->second.get();
  if (strips.size() >= 256) strips.clear();
  auto strip = std::make_unique<TBitmap>();
  strip->SetPixelFormat(pf32bit);
  strip->SetSize(AVertical ? 1 : AExtent, AVertical ? AExtent : 1);
  FillGradientRect(strip->Canvas()->Handle(), TRect(0, 0, strip->Width(), strip->Height()), AColor1, AColor2, !AVertical);
  return (strips[key] = std::move(strip)).get();
}

// A two-colour gradient from the top (or left) to the bottom (or right).
void FillGradient(TkvCanvas* C, const TRect& R, TColor AColor1, TColor AColor2, bool AVertical) {
  if (R.IsEmpty()) return;
  if (ColorToRGB(AColor1) == ColorToRGB(AColor2)) {
    C->FillColor(R, AColor1);
    return;
  }
  TBitmap* strip = GradientStrip(AColor1, AColor2, AVertical ? R.Height() : R.Width(), AVertical);
  StretchBlt(C->GetHandle(), R.Left, R.Top, R.Width(), R.Height(), strip->Canvas()->Handle(), 0, 0, strip->Width(),
             strip->Height(), SRCCOPY);
}

bool IsTopOrBottom(TkvTabPosition P) { return P == tpTop || P == tpBottom; }

// Fills the caption or image bitmap that will be drawn at ABitmapRect with
// the piece of the gradient (first colour at the top or left of ATabRect)
// that lies under it, in the bitmap's own orientation before it is turned.
void FillBitmapWithGradientPiece(TBitmap* ABitmap, const TRect& ABitmapRect, const TRect& ATabRect, TColor AColor1,
                                 TColor AColor2, bool AVertical, TkvPCTextDirection ADirection) {
  TkvCanvas c(ABitmap->Canvas());
  switch (ADirection) {
    case tdHorizontal:
      FillGradient(&c, TRect(ATabRect.Left - ABitmapRect.Left, ATabRect.Top - ABitmapRect.Top,
                             ATabRect.Right - ABitmapRect.Left, ATabRect.Bottom - ABitmapRect.Top),
                   AColor1, AColor2, AVertical);
      break;
    case tdVertBottomToTop:  // upright y runs with the control's x, upright x against its y
      if (AVertical)
        FillGradient(&c, TRect(ABitmapRect.Bottom - ATabRect.Bottom, 0, ABitmapRect.Bottom - ATabRect.Top, ABitmap->Height()),
                     AColor2, AColor1, false);
      else
        FillGradient(&c, TRect(0, ATabRect.Left - ABitmapRect.Left, ABitmap->Width(), ATabRect.Right - ABitmapRect.Left),
                     AColor1, AColor2, true);
      break;
    case tdVertTopToBottom:  // upright y runs against the control's x, upright x with its y
      if (AVertical)
        FillGradient(&c, TRect(ATabRect.Top - ABitmapRect.Top, 0, ATabRect.Bottom - ABitmapRect.Top, ABitmap->Height()),
                     AColor1, AColor2, false);
      else
        FillGradient(&c, TRect(0, ABitmapRect.Right - ATabRect.Right, ABitmap->Width(), ABitmapRect.Right - ATabRect.Left),
                     AColor2, AColor1, true);
      break;
  }
}

}  // namespace

TColor LightFaceColor() { return gLightFaceColor; }

const TkvPCOneNotePalette& OneNotePalette() { return gOneNotePalette; }

void PickOneNotePalette() {
  switch (Office11Scheme()) {
    case 1:
      gOneNotePalette = {TColor(RGB(59, 97, 156)), TColor(RGB(0, 53, 154)), TColor(RGB(0, 0, 128)),
                         TColor(RGB(117, 166, 241))};
      break;
    case 2:
      gOneNotePalette = {TColor(RGB(96, 128, 88)), TColor(RGB(96, 119, 107)), TColor(RGB(63, 93, 56)),
                         TColor(RGB(176, 194, 140))};
      break;
    case 3:
      gOneNotePalette = {TColor(RGB(124, 124, 148)), TColor(RGB(118, 116, 146)), TColor(RGB(75, 75, 111)),
                         TColor(RGB(186, 185, 206))};
      break;
    default: gOneNotePalette = {clBtnShadow, clBtnShadow, TColor(RGB(10, 36, 106)), clBtnFace}; break;
  }
}

void TkvPaletteChangedNotifier::DoChanged() {
  PickOneNotePalette();
  TkvSystemPaletteChangedNotifier::DoChanged();
}

TPoint TurnTabPoint(const TPoint& P, const TRect& R, TkvTabRowKind ARowKind) {
  switch (ARowKind) {
    case trkTopLeading: return TPoint(R.Left + P.X, R.Top + P.Y);
    case trkTopTrailing: return TPoint(R.Left + P.X, R.Bottom - 1 - P.Y);
    case trkLeftLeading: return TPoint(R.Left + P.Y, R.Bottom - 1 - P.X);
    case trkLeftTrailing: return TPoint(R.Right - 1 - P.Y, R.Top + P.X);
  }
  return P;
}

TRect GrownTowardsPage(TRect R, TkvTabRowKind ARowKind) {
  switch (ARowKind) {
    case trkTopLeading: ++R.Bottom; break;
    case trkTopTrailing: --R.Top; break;
    case trkLeftLeading: ++R.Right; break;
    case trkLeftTrailing: --R.Left; break;
  }
  return R;
}

TRect TurnedRow(Integer AFromX, Integer AToX, Integer AY, const TRect& ABounds, TkvTabRowKind AKind) {
  const TPoint a = TurnTabPoint(TPoint(AFromX, AY), ABounds, AKind), b = TurnTabPoint(TPoint(AToX, AY), ABounds, AKind);
  return TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1);
}

void DrawTabPolyline(TkvCanvas* ACanvas, const std::vector<TPoint>& APoints, TColor AColor) {
  if (APoints.empty()) return;
  // Straight segments are filled as one rectangle each; a diagonal is set
  // pixel by pixel. Every point of the list, the last one too, is drawn.
  for (size_t i = 0; i + 1 < APoints.size(); ++i) {
    const TPoint a = APoints[i], b = APoints[i + 1];
    if (a.X == b.X || a.Y == b.Y) {
      ACanvas->FillColor(TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1),
                         AColor);
      continue;
    }
    const int steps = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
    for (int s = 0; s <= steps; ++s)
      ACanvas->SetPixel(a.X + (b.X - a.X) * s / steps, a.Y + (b.Y - a.Y) * s / steps, AColor);
  }
  if (APoints.size() == 1) ACanvas->SetPixel(APoints[0].X, APoints[0].Y, AColor);
}

namespace {
// Every pixel of the closed outline through the points.
template <class F>
void ForEachOutlinePixel(const std::vector<TPoint>& APoints, F&& AVisit) {
  for (size_t i = 0; i < APoints.size(); ++i) {
    const TPoint a = APoints[i], b = APoints[(i + 1) % APoints.size()];
    const int steps = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
    for (int s = 0; s <= steps; ++s)
      AVisit(a.X + (steps ? (b.X - a.X) * s / steps : 0), a.Y + (steps ? (b.Y - a.Y) * s / steps : 0));
  }
}
}  // namespace

namespace {
// The pixels of a tab's shape: those whose centres lie inside the closed
// polygon through the points, and the outline's own pixels (a polygon region
// would leave its right and bottom edges out); without the outline pixels
// for the inner region. Built as one region of row spans in one step, not
// pixel by pixel.
TkvRegion* CreateShapeRegion(const std::vector<TPoint>& APoints, bool AInner) {
  if (APoints.size() < 3) return new TkvRegion();
  Integer left = APoints[0].X, top = APoints[0].Y, right = left, bottom = top;
  for (const TPoint& p : APoints) {
    left = std::min(left, p.X);
    right = std::max(right, p.X);
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  const Integer w = right - left + 1, h = bottom - top + 1;
  // 0 outside, 1 inside, 2 on the outline.
  std::vector<unsigned char> mask(size_t(w) * size_t(h), 0);
  std::vector<double> crossings;
  for (Integer y = 0; y < h; ++y) {
    const double cy = top + y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < APoints.size(); ++i) {
      const TPoint a = APoints[i], b = APoints[(i + 1) % APoints.size()];
      if ((a.Y <= cy) == (b.Y <= cy)) continue;
      crossings.push_back(a.X + (cy - a.Y) * (b.X - a.X) / double(b.Y - a.Y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // A pixel is inside when its centre lies in [from, to), as for a polygon region.
      const Integer from = std::max<Integer>(0, Integer(std::ceil(crossings[i] - 0.5)) - left);
      const Integer to = std::min<Integer>(w, Integer(std::ceil(crossings[i + 1] - 0.5)) - left);
      for (Integer x = from; x < to; ++x) mask[size_t(y) * size_t(w) + size_t(x)] = 1;
    }
  }
  ForEachOutlinePixel(APoints, [&](int x, int y) { mask[size_t(y - top) * size_t(w) + size_t(x - left)] = 2; });
  const unsigned char wanted = AInner ? 1 : 0;
  std::vector<TPoint> corners;
  for (Integer y = 0; y < h; ++y) {
    const unsigned char* row = &mask[size_t(y) * size_t(w)];
    for (Integer x = 0; x < w;) {
      if (AInner ? row[x] != wanted : row[x] == 0) {
        ++x;
        continue;
      }
      Integer end = x;
      while (end < w && (AInner ? row[end] == wanted : row[end] != 0)) ++end;
      const Integer l = left + x, r = left + end, t = top + y;
      corners.insert(corners.end(), {TPoint(l, t), TPoint(r, t), TPoint(r, t + 1), TPoint(l, t + 1)});
      x = end;
    }
  }
  if (corners.empty()) return new TkvRegion();
  std::vector<int> counts(corners.size() / 4, 4);
  return new TkvRegion(CreatePolyPolygonRgn(corners.data(), counts.data(), int(counts.size()), WINDING));
}
}  // namespace

TkvRegion* CreateTabFigureRegion(const std::vector<TPoint>& APoints) { return CreateShapeRegion(APoints, false); }

TkvRegion* CreateTabInnerRegion(const std::vector<TPoint>& APoints) { return CreateShapeRegion(APoints, true); }

TColor ChangeColorBrightness(TColor AColor, int APercent) {
  const TColorRef c = ColorToRGB(AColor);
  auto up = [&](int v) { return std::clamp(v + (255 - v) * std::min(APercent, 100) / 100, 0, 255); };
  auto down = [&](int v) { return std::clamp(v * (100 + std::max(APercent, -100)) / 100, 0, 255); };
  auto f = [&](int v) { return APercent >= 0 ? up(v) : down(v); };
  return TColor(RGB(f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c))));
}

// ---------------------------------------------------------------------------
// TkvPCStandardPainter
// ---------------------------------------------------------------------------

namespace {
const TkvPCOffsets kImageOffsets[2][3] = {{{6, 1, 0, 0}, {6, -1, 0, 1}, {6, -1, 0, 1}},
                                          {{8, 1, 0, 3}, {7, -1, 0, 1}, {7, -1, 0, 1}}};
const TkvPCOffsets kTextOffsets[2][3] = {{{5, 1, 5, -1}, {6, 0, 4, 1}, {6, 0, 4, 1}},
                                         {{5, 1, 5, 2}, {6, 0, 4, 1}, {6, 0, 4, 1}}};
const TkvPCPair kContentOffsets[2][3] = {{{2, 2}, {3, 3}, {2, 2}}, {{4, 4}, {3, 3}, {4, 2}}};
const TkvPCPair kClippedOffsets[2][3] = {{{2, 2}, {3, 3}, {2, 2}}, {{4, 4}, {3, 3}, {3, 2}}};
const TkvPCPair kSpacing[3] = {{0, 0}, {3, 3}, {10, 3}};
}  // namespace

Integer TkvPCStandardPainter::GetTabWidthIndent(Integer AVisibleIndex) {
  TCustomImageList* images = ParentControl()->Images();
  const bool hasImages = images && images->Count() > 0;
  const bool tabHasImage =
      AVisibleIndex >= 0 && ParentControl()->GetTabImageIndex(ParentInfo()->VisibleTab(AVisibleIndex)->Index()) != -1;
  if (!hasImages || (!tabHasImage && !ParentInfo()->Rotate())) return 12;
  return ParentControl()->ImageList()->GetImageSize().cx + 2 * ParentInfo()->ImageBorder() + 18;
}

Integer TkvPCStandardPainter::GetMinTabNormalWidth(Integer AVisibleIndex) {
  return std::max(GetTabWidthIndent(AVisibleIndex), GetMinTabWidth());
}

Integer TkvPCStandardPainter::CalculateTabNormalWidth(TkvTab* ATab) {
  if (ParentInfo()->TabWidth() > 0) return ParentInfo()->TabWidth();
  const Integer v = ATab->GetVisibleIndex();
  Canvas()->SetFont(ParentInfo()->Font());
  return std::max(GetTabWidthIndent(v) + Canvas()->TextWidth(ATab->Caption()), GetMinTabNormalWidth(v));
}

Integer TkvPCStandardPainter::GetMinTabNormalHeight() { return PainterClass()->GetStyleKind() == 0 ? 18 : 20; }

Integer TkvPCStandardPainter::GetTabContentHeight() {
  Canvas()->SetFont(ParentInfo()->Font());
  Integer h = Canvas()->TextHeight("Zg") + 8;
  TCustomImageList* images = ParentControl()->Images();
  if (images && images->Count() > 0)
    h = std::max(h, ParentControl()->ImageList()->GetImageSize().cy + 2 * ParentInfo()->ImageBorder() + 6);
  return h;
}

Integer TkvPCStandardPainter::CalculateTabNormalHeight() {
  Integer h = std::max(GetTabContentHeight(), GetMinTabNormalHeight());
  TCustomImageList* images = ParentControl()->Images();
  if (ParentInfo()->Rotate() && images && images->Count() > 0 &&
      (h - ParentControl()->ImageList()->GetImageSize().cy) % 2 != 0)
    ++h;
  return std::max(h, ParentInfo()->TabHeight());
}

void TkvPCStandardPainter::GetDrawImageOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) {
  AOffsets = kImageOffsets[IsTabRaised(AVisibleIndex) ? 1 : 0][PainterClass()->GetStyleKind()];
}

void TkvPCStandardPainter::GetDrawImageWithoutTextOffsets(Integer, TkvPCPair& AOffsets) { AOffsets = {0, 0}; }

void TkvPCStandardPainter::GetDrawTextOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) {
  AOffsets = kTextOffsets[IsTabRaised(AVisibleIndex) ? 1 : 0][PainterClass()->GetStyleKind()];
}

void TkvPCStandardPainter::GetTabContentOffsets(Integer AVisibleIndex, TkvPCPair& AOffsets) {
  AOffsets = kContentOffsets[IsTabRaised(AVisibleIndex) ? 1 : 0][PainterClass()->GetStyleKind()];
}

void TkvPCStandardPainter::GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) {
  AOffsets = kClippedOffsets[IsTabRaised(AVisibleIndex) ? 1 : 0][PainterClass()->GetStyleKind()];
}

void TkvPCStandardPainter::GetTabsSpacing(TkvPCPair& ASpacing) { ASpacing = kSpacing[PainterClass()->GetStyleKind()]; }

bool TkvPCStandardPainter::IsTabRaised(Integer AVisibleIndex) {
  return AVisibleIndex != -1 && AVisibleIndex == ParentInfo()->SelectedTab();
}

TColor TkvPCStandardPainter::GetTabColor(Integer AVisibleIndex) {
  if (ParentInfo()->VisibleTab(AVisibleIndex)->Highlighted()) return clHighlight;
  const TColor c = GetTabBaseColor(AVisibleIndex);
  return c == clDefault ? clBtnFace : c;
}

TColor TkvPCStandardPainter::GetBackgroundColor() { return ParentInfo()->Color(); }

TColor TkvPCStandardPainter::GetButtonGlyphColor(TkvPCNavigatorButtonState AState) {
  return AState == nbsHot ? clHotLight : clBtnText;
}

Integer TkvPCStandardPainter::GetButtonWidth(TkvPCNavigatorButton AButton) {
  if (AButton == nbGoDialog) return IsVerticalRow() ? 13 : 12;
  return 20;
}

void TkvPCStandardPainter::GetButtonsOrder(TkvPCNavigatorButtons AButtons, std::vector<TkvPCNavigatorButton>& AQueue) {
  const TkvPCNavigatorPosition p = ParentInfo()->NavigatorPosition();
  const bool atEnd = IsVerticalRow() ? (p == npLeftBottom || p == npRightBottom) : (p == npRightTop || p == npRightBottom);
  const TkvPCNavigatorButton atTheEnd[] = {nbGoDialog, nbTopLeft, nbBottomRight, nbClose};
  const TkvPCNavigatorButton atTheStart[] = {nbClose, nbTopLeft, nbBottomRight, nbGoDialog};
  AQueue.clear();
  for (TkvPCNavigatorButton b : atEnd ? atTheEnd : atTheStart)
    if (AButtons.Contains(b)) AQueue.push_back(b);
}

Integer TkvPCStandardPainter::GetButtonsRegionLength(TkvPCNavigatorButtons AButtons) {
  std::vector<TkvPCNavigatorButton> queue;
  GetButtonsOrder(AButtons, queue);
  if (queue.empty()) return 0;
  Integer length = 0;
  for (size_t i = 0; i < queue.size(); ++i) {
    length += GetButtonWidth(queue[i]);
    if (i > 0) length += GetButtonsDistance(queue[i - 1], queue[i]);
  }
  return length + GetButtonsRegionWOffset() + GetButtonsRegionFromTabsOffset();
}

TRect TkvPCStandardPainter::CalculateButtonsRect(TkvPCNavigatorButtons AButtons) {
  std::vector<TkvPCNavigatorButton> queue;
  GetButtonsOrder(AButtons, queue);
  Integer l = 0;
  for (size_t i = 0; i < queue.size(); ++i) {
    l += GetButtonWidth(queue[i]);
    if (i > 0) l += GetButtonsDistance(queue[i - 1], queue[i]);
  }
  const Integer t = GetButtonHeight(), w = ParentInfo()->Width(), h = ParentInfo()->Height();
  const Integer ho = GetButtonsRegionHOffset(), wo = GetButtonsRegionWOffset();
  const TkvPCNavigatorPosition p = ParentInfo()->NavigatorPosition();
  const TkvTabPosition tp = ParentInfo()->TabPosition();
  if (IsTopOrBottom(tp)) {
    const Integer left = p == npRightTop || p == npRightBottom ? w - l - wo : wo;
    const Integer top = tp == tpTop ? ho : h - t - ho;
    return TRect(left, top, left + l, top + t);
  }
  const Integer left = tp == tpLeft ? ho : w - t - ho;
  const Integer top = p == npLeftBottom || p == npRightBottom ? h - l - wo : wo;
  return TRect(left, top, left + t, top + l);
}

void TkvPCStandardPainter::PlaceButtons(TkvPCNavigatorButtons AButtons) {
  fButtonQueue.clear();
  fNavigatorArea = TRect();
  if (AButtons.Empty()) return;
  fNavigatorArea = CalculateButtonsRect(AButtons);
  std::vector<TkvPCNavigatorButton> queue;
  GetButtonsOrder(AButtons, queue);
  const bool vertical = IsVerticalRow();
  Integer pos = vertical ? fNavigatorArea.Top : fNavigatorArea.Left;
  for (size_t i = 0; i < queue.size(); ++i) {
    if (i > 0) pos += GetButtonsDistance(queue[i - 1], queue[i]);
    const Integer len = GetButtonWidth(queue[i]);
    const TRect r = vertical ? TRect(fNavigatorArea.Left, pos, fNavigatorArea.Right, pos + len)
                             : TRect(pos, fNavigatorArea.Top, pos + len, fNavigatorArea.Bottom);
    fButtonQueue.push_back({queue[i], r});
    pos += len;
  }
}

TRect TkvPCStandardPainter::ButtonBounds(TkvPCNavigatorButton AButton) const {
  for (const TkvPCButtonInfo& b : fButtonQueue)
    if (b.Button == AButton) return b.Bounds;
  return TRect();
}

void TkvPCStandardPainter::CalculateTabsArea(TkvPCNavigatorButtons AButtons, TkvPCTabsAreaInfo& AInfo) {
  const Integer w = ParentInfo()->Width(), h = ParentInfo()->Height();
  TRect indent;
  GetTabsAreaIndent(indent);
  const TRect o = RotateOffsets(indent);
  TRect area(o.Left, o.Top, w - o.Right, h - o.Bottom);
  const Integer length = GetButtonsRegionLength(AButtons);
  const TkvPCNavigatorPosition p = ParentInfo()->NavigatorPosition();
  if (length > 0) {
    if (!IsVerticalRow()) {
      if (p == npRightTop || p == npRightBottom)
        area.Right -= length;
      else
        area.Left += length;
    } else {
      if (p == npLeftBottom || p == npRightBottom)
        area.Bottom -= length;
      else
        area.Top += length;
    }
  }
  if (ParentInfo()->FixedFrameWidth()) {
    TRect ext;
    GetButtonsRegionExtension(ext);
    const TRect e = RotateOffsets(ext);
    area = TRect(area.Left + e.Left, area.Top + e.Top, area.Right - e.Right, area.Bottom - e.Bottom);
  }
  TkvPCPair spacing;
  GetTabsSpacing(spacing);
  AInfo = TkvPCTabsAreaInfo();
  AInfo.TabsArea = area;
  AInfo.RowSpacing = spacing.Second;
  AInfo.AvailableLength = IsVerticalRow() ? area.Height() : area.Width();
  AInfo.StartPoint = area.TopLeft();
  AInfo.EndPoint = area.BottomRight();
  AdjustTabsArea(AInfo);
  PlaceButtons(AButtons);
}

bool TkvPCStandardPainter::GetButtonAtPoint(Integer X, Integer Y, TkvPCNavigatorButton& AButton) {
  for (const TkvPCButtonInfo& b : fButtonQueue)
    if (b.Bounds.Contains(TPoint(X, Y))) {
      AButton = b.Button;
      return true;
    }
  return false;
}

void TkvPCStandardPainter::GetGoDialogButtonBounds(TRect& R) { R = ButtonBounds(nbGoDialog); }

void TkvPCStandardPainter::RepaintButton(TkvPCNavigatorButton AButton, TkvPCNavigatorButtonState) {
  const TRect r = ButtonBounds(AButton);
  if (!r.IsEmpty()) ParentControl()->InvalidateRect(r, false);
}

void TkvPCStandardPainter::RepaintTab(Integer AVisibleIndex, TkvTabChangedType) {
  ParentInfo()->VisibleTab(AVisibleIndex)->ResetVerticalTextBitmap();
  InvalidateTab(AVisibleIndex);
}

void TkvPCStandardPainter::GetButtonColors(TkvPCNavigatorButton AButton, TColor& AGlyphColor, TColor& AGlyphPenColor,
                                           bool& AEnabled) {
  const TkvPCNavigatorButtonState state = ParentInfo()->NavigatorButtonState(AButton);
  AGlyphColor = AGlyphPenColor = GetButtonGlyphColor(state);
  AEnabled = ParentControl()->Enabled() && state != nbsDisabled;
}

void TkvPCStandardPainter::GetButtonGlyphOffset(TkvPCNavigatorButton AButton, TPoint& AOffset) {
  const TRect r = ButtonBounds(AButton);
  const bool vertical = IsVerticalRow();
  TSize s;
  switch (AButton) {
    case nbTopLeft:
    case nbBottomRight: s = vertical ? TSize{9, 5} : TSize{5, 9}; break;
    case nbGoDialog: s = TSize{7, 4}; break;
    case nbClose: s = vertical ? TSize{7, 8} : TSize{8, 7}; break;
  }
  AOffset = TPoint((r.Width() - s.cx) / 2, (r.Height() - s.cy) / 2 + (AButton == nbGoDialog ? 1 : 0));
  if (ParentInfo()->NavigatorButtonState(AButton) == nbsPressed) {
    if (AButton != nbGoDialog) ++AOffset.X;
    ++AOffset.Y;
  }
}

void TkvPCStandardPainter::DrawGlyph(TkvPCNavigatorButton AButton, const TRect& R, TColor AColor, TColor APenColor,
                                     bool AEnabled) {
  TkvCanvas* c = Canvas();
  TPoint off;
  GetButtonGlyphOffset(AButton, off);
  const bool vertical = IsVerticalRow();
  const bool fill = FillsGlyphs();
  auto span = [&](Integer x0, Integer y0, Integer x1, Integer y1, Integer dx, Integer dy, TColor fillColor,
                  TColor penColor) {
    // A horizontal or vertical run of pixels: the ends in the pen colour, the inside filled.
    c->FillColor(TRect(x0 + dx, y0 + dy, x1 + 1 + dx, y1 + 1 + dy), fill ? penColor : fillColor);
    c->SetPixel(x0 + dx, y0 + dy, penColor);
    c->SetPixel(x1 + dx, y1 + dy, penColor);
  };
  auto paint = [&](Integer dx, Integer dy, TColor fillColor, TColor penColor) {
    const Integer x = R.Left + off.X, y = R.Top + off.Y;
    switch (AButton) {
      case nbTopLeft:
      case nbBottomRight: {
        const bool previous = (AButton == nbTopLeft);
        if (!vertical) {
          for (Integer i = 0; i < 5; ++i) {
            const Integer col = previous ? x + i : x + 4 - i;
            span(col, y + 4 - i, col, y + 4 + i, dx, dy, fillColor, penColor);
          }
        } else {
          for (Integer i = 0; i < 5; ++i) {
            const Integer row = previous ? y + i : y + 4 - i;
            span(x + 4 - i, row, x + 4 + i, row, dx, dy, fillColor, penColor);
          }
        }
        break;
      }
      case nbGoDialog:
        for (Integer i = 0; i < 4; ++i) span(x + i, y + i, x + 6 - i, y + i, dx, dy, fillColor, penColor);
        break;
      case nbClose:
        if (UsesThinCloseCross()) {
          const Integer w = vertical ? 7 : 8, h = vertical ? 8 : 7;
          for (Integer k = 0; k < h; ++k) {
            const Integer a = x + k * (w - 2) / std::max(h - 1, 1);
            const Integer b = x + (w - 2) - k * (w - 2) / std::max(h - 1, 1);
            c->FillColor(TRect(a + dx, y + k + dy, a + 2 + dx, y + k + 1 + dy), penColor);
            c->FillColor(TRect(b + dx, y + k + dy, b + 2 + dx, y + k + 1 + dy), penColor);
          }
        } else {
          for (Integer k = 0; k < 9; ++k) {
            const Integer a = x + k, b = x + 8 - k;
            c->FillColor(TRect(std::max(a - 1, x) + dx, y + k + dy, std::min(a + 1, x + 8) + 1 + dx, y + k + 1 + dy),
                         penColor);
            c->FillColor(TRect(std::max(b - 1, x) + dx, y + k + dy, std::min(b + 1, x + 8) + 1 + dx, y + k + 1 + dy),
                         penColor);
          }
        }
        break;
    }
  };
  if (!AEnabled && EmbossesDisabledGlyphs()) {
    paint(1, 1, clBtnHighlight, clBtnHighlight);
    paint(0, 0, clBtnShadow, clBtnShadow);
  } else {
    paint(0, 0, AColor, APenColor);
  }
}

void TkvPCStandardPainter::FillButton(const TRect& R, TkvPCNavigatorButtonState AState) {
  Canvas()->FillColor(R, GetButtonFaceColor(AState));
}

void TkvPCStandardPainter::DrawButtonFrame(TRect& R, TkvPCNavigatorButtonState AState) {
  if (AState == nbsPressed) {
    DrawRing(Canvas(), R, clBtnShadow, clBtnHighlight);
    DrawRing(Canvas(), Deflate(R, 1), cl3DDkShadow, cl3DLight);
  } else {
    DrawRing(Canvas(), R, cl3DLight, cl3DDkShadow);
    DrawRing(Canvas(), Deflate(R, 1), clBtnHighlight, clBtnShadow);
  }
  R = Deflate(R, 2);
}

void TkvPCStandardPainter::DrawButton(TkvPCNavigatorButton AButton, const TRect& R) {
  const TkvPCNavigatorButtonState state = ParentInfo()->NavigatorButtonState(AButton);
  TRect inner = R;
  DrawButtonFrame(inner, state);
  FillButton(inner, state);
  TColor glyph, pen;
  bool enabled;
  GetButtonColors(AButton, glyph, pen, enabled);
  DrawGlyph(AButton, R, glyph, pen, enabled);
}

void TkvPCStandardPainter::DrawFrame(const TRect& R) {
  DrawRing(Canvas(), R, clBtnHighlight, cl3DDkShadow);
  DrawRing(Canvas(), Deflate(R, 1), cl3DLight, clBtnShadow);
}

void TkvPCStandardPainter::Paint() {
  TkvPCCustomPainter::Paint();
  PaintBackground();
}

void TkvPCStandardPainter::PaintBackground() {
  const TRect all(0, 0, ParentInfo()->Width(), ParentInfo()->Height());
  if (IsNativePainting() && ParentControl()->ControlStyle().Contains(csParentBackground))
    DrawThemeParentBackgroundEx(ParentControl(), Canvas(), all);
  else
    Canvas()->FillColor(all, GetBackgroundColor());
}

void TkvPCStandardPainter::PaintButtons() {
  for (const TkvPCButtonInfo& b : fButtonQueue) {
    if (!Canvas()->RectVisible(b.Bounds)) continue;
    if (SetClipRect(b.Bounds)) {
      DrawButton(b.Button, b.Bounds);
      RestoreClipRgn();
    }
    Canvas()->ExcludeClipRect(b.Bounds);
  }
}

void TkvPCStandardPainter::PaintTabs() {
  TkvCustomTabControl* control = ParentControl();
  for (Integer v = std::max(control->FirstVisibleTab(), 0); v <= control->LastVisibleTab(); ++v)
    if (ParentInfo()->VisibleTab(v)->IsVisibleOnScreen()) PaintTab(v);
}

void TkvPCStandardPainter::PaintFrame() {
  TRect r = GetPageFrameRect();
  const Integer m = GetMinPageFrameSize();
  if (r.Width() < m) r.Right = r.Left + m;
  if (r.Height() < m) r.Bottom = r.Top + m;
  DrawFrame(r);
}

bool TkvPCStandardPainter::OwnerDrawHandled(Integer AVisibleIndex) {
  TkvCustomTabControl* control = ParentControl();
  if (!control->OwnerDraw() || !control->OnDrawTab()) return false;
  bool defaultDraw = true;
  control->OnDrawTab()(control, ParentInfo()->VisibleTab(AVisibleIndex), defaultDraw);
  return !defaultDraw;
}

namespace {
// Combines a tab's clip region with the canvas clip; a plain rectangle goes
// straight to the clip (one region operation instead of three).
void CombineTabClip(TkvCanvas* ACanvas, TkvRegion* ARegion, TkvRegionOperation AOperation) {
  TRect box;
  if ((AOperation == roIntersect || AOperation == roSubtract) && GetRgnBox(ARegion->Handle(), &box) == SIMPLEREGION) {
    if (AOperation == roIntersect)
      ACanvas->IntersectClipRect(box);
    else
      ACanvas->ExcludeClipRect(box);
    delete ARegion;
    return;
  }
  ACanvas->ApplyClipRegion(ARegion, AOperation);
}
}  // namespace

void TkvPCStandardPainter::PaintTab(Integer AVisibleIndex) {
  TkvCanvas* c = Canvas();
  SaveClipRgn();
  try {
    CombineTabClip(c, GetTabClipRegion(AVisibleIndex), GetTabClipRegionOperation(AVisibleIndex));
    DrawTabContent(AVisibleIndex);
  } catch (...) {
    RestoreClipRgn();
    throw;
  }
  RestoreClipRgn();
  if (!DrawsContentLast(AVisibleIndex)) {
    DoAfterPaintTab(AVisibleIndex);
    CombineTabClip(c, GetTabClipRegion(AVisibleIndex), roSubtract);
  } else {
    // Only what of the content lies on the tab's visible part: a tab half under
    // the navigation buttons has its caption reach into the gaps between them.
    const TRect visible = ParentInfo()->VisibleTab(AVisibleIndex)->GetVisibleRect();
    for (const TRect& r : {ImageAndTextInfo().ImageRect, ImageAndTextInfo().TextRect}) {
      TRect shown;
      if (IntersectRect(shown, r, visible)) c->ExcludeClipRect(shown);
    }
  }
}

void TkvPCStandardPainter::DrawTabContent(Integer AVisibleIndex) {
  if (OwnerDrawHandled(AVisibleIndex)) return;
  if (IsNativePainting()) PrepareNativeTab(AVisibleIndex);
  DrawTabImageAndText(AVisibleIndex);
  DrawTab(AVisibleIndex);
}

TRect TkvPCStandardPainter::TabOuterRect(Integer AVisibleIndex, const TkvPCOffsets& AInsets) {
  // Insets given for an upright tab above the page (Top is the outer side, Bottom the page side).
  const TRect b = ParentInfo()->VisibleTab(AVisibleIndex)->GetBoundsRect();
  switch (ParentInfo()->VisibleTab(AVisibleIndex)->GetRowKind()) {
    case trkTopLeading: return TRect(b.Left + AInsets.Left, b.Top + AInsets.Top, b.Right - AInsets.Right, b.Bottom - AInsets.Bottom);
    case trkTopTrailing: return TRect(b.Left + AInsets.Left, b.Top + AInsets.Bottom, b.Right - AInsets.Right, b.Bottom - AInsets.Top);
    case trkLeftLeading: return TRect(b.Left + AInsets.Top, b.Top + AInsets.Right, b.Right - AInsets.Bottom, b.Bottom - AInsets.Left);
    case trkLeftTrailing: return TRect(b.Left + AInsets.Bottom, b.Top + AInsets.Left, b.Right - AInsets.Top, b.Bottom - AInsets.Right);
  }
  return b;
}

void TkvPCStandardPainter::DrawFocusRectOf(Integer AVisibleIndex, const TRect& R) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  if (!tab->GetRealEnabled() || AVisibleIndex != ParentInfo()->SelectedTab() || !ParentControl()->IsFocused()) return;
  if (SetClipRect(tab->GetVisibleRect())) {
    Canvas()->GetFont()->SetColor(ParentInfo()->Font()->Color());
    Canvas()->DrawFocusRect(R);
    RestoreClipRgn();
  }
}

// ---------------------------------------------------------------------------
// Button styles
// ---------------------------------------------------------------------------

void TkvPCButtonedPainter::GetTabsRectOffset(TRect& R) {
  TkvPCStandardPainter::GetTabsRectOffset(R);
  if (ParentInfo()->RowCount() > 0 && !ParentInfo()->HideTabs()) R.Top += 2;
}

TColor TkvPCButtonedPainter::GetTabColor(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  if (tab->Highlighted()) return clHighlight;
  if (tab->Color() != clDefault) return tab->Color();
  return AVisibleIndex == ParentInfo()->SelectedTab() ? clBtnHighlight : clBtnFace;
}

void TkvPCButtonedPainter::GetTabContentOffsets(Integer, TkvPCPair& AOffsets) {
  TCustomImageList* images = ParentControl()->Images();
  AOffsets = images && images->Count() > 0 ? TkvPCPair{3, 4} : TkvPCPair{4, 4};
}

void TkvPCButtonedPainter::GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) {
  GetTabContentOffsets(AVisibleIndex, AOffsets);
}

bool TkvPCButtonedPainter::IsTabRaised(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  return !tab->IsFocused() && (tab->IsPressed() || tab->Selected() || AVisibleIndex == ParentInfo()->SelectedTab());
}

void TkvPCButtonedPainter::GetButtonGlyphOffset(TkvPCNavigatorButton AButton, TPoint& AOffset) {
  const bool vertical = IsVerticalRow();
  switch (AButton) {
    case nbTopLeft: AOffset = vertical ? TPoint(5, 7) : TPoint(6, 5); break;
    case nbBottomRight: AOffset = vertical ? TPoint(5, 7) : TPoint(8, 5); break;
    case nbGoDialog: AOffset = vertical ? TPoint(6, 4) : TPoint(2, 8); break;
    case nbClose: AOffset = TPoint(5, 5); break;
  }
  if (ParentInfo()->NavigatorButtonState(AButton) == nbsPressed) {
    ++AOffset.X;
    ++AOffset.Y;
  }
}

bool TkvPCButtonsPainter::IsTabRaised(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  return tab->IsFocused() || tab->IsPressed() || tab->Selected() || AVisibleIndex == ParentInfo()->SelectedTab();
}

void TkvPCButtonsPainter::DrawTab(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect r = tab->GetBoundsRect();
  TkvCanvas* c = Canvas();
  if (IsTabRaised(AVisibleIndex)) {
    DrawRing(c, r, cl3DDkShadow, clBtnHighlight);
    DrawRing(c, Deflate(r, 1), clBtnShadow, cl3DLight);
  } else {
    DrawRing(c, r, clBtnHighlight, cl3DDkShadow);
    DrawRing(c, Deflate(r, 1), cl3DLight, clBtnShadow);
  }
  c->FillColor(Deflate(r, 2), GetTabColor(AVisibleIndex));
  DrawFocusRectOf(AVisibleIndex, Deflate(r, 3));
}

void TkvPCFlatButtonsPainter::DrawTab(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  TRect r = tab->GetBoundsRect();
  TkvCanvas* c = Canvas();
  TRect inner = r;
  if (!tab->IsFocused() && (tab->IsPressed() || tab->Selected() || AVisibleIndex == ParentInfo()->SelectedTab())) {
    DrawButtonFrame(inner, nbsPressed);
  } else if (tab->IsHot() || tab->IsFocused()) {
    DrawRing(c, r, clBtnHighlight, clBtnShadow);
    inner = Deflate(r, 1);
  }
  c->FillColor(inner, GetTabColor(AVisibleIndex));
  DrawFocusRectOf(AVisibleIndex, Deflate(r, 3));
}

void TkvPCFlatButtonsPainter::PaintTab(Integer AVisibleIndex) {
  TkvPCButtonedPainter::PaintTab(AVisibleIndex);
  TkvCustomTabControl* control = ParentControl();
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const Integer next = AVisibleIndex + 1;
  if (ParentInfo()->Rotate() || next > control->LastVisibleTab() ||
      ParentInfo()->VisibleTab(next)->Row() != tab->Row())
    return;
  TkvPCPair spacing;
  GetTabsSpacing(spacing);
  const TRect b = tab->GetBoundsRect();
  const bool vertical = IsVerticalRow();
  const bool reversed = control->IsReversedOrder();
  TRect area;
  if (!vertical)
    area = reversed ? TRect(b.Left - spacing.First, b.Top, b.Left, b.Bottom) : TRect(b.Right, b.Top, b.Right + spacing.First, b.Bottom);
  else
    area = reversed ? TRect(b.Left, b.Top - spacing.First, b.Right, b.Top) : TRect(b.Left, b.Bottom, b.Right, b.Bottom + spacing.First);
  TkvCanvas* c = Canvas();
  c->FillColor(area, ParentInfo()->Color());
  const Integer at = (spacing.First - 2) / 2;
  if (!vertical) {
    c->FillColor(TRect(area.Left + at, b.Top + 1, area.Left + at + 1, b.Bottom - 2), clBtnShadow);
    c->FillColor(TRect(area.Left + at + 1, b.Top + 1, area.Left + at + 2, b.Bottom - 2), clBtnHighlight);
  } else {
    c->FillColor(TRect(b.Left + 1, area.Top + at, b.Right - 2, area.Top + at + 1), clBtnShadow);
    c->FillColor(TRect(b.Left + 1, area.Top + at + 1, b.Right - 2, area.Top + at + 2), clBtnHighlight);
  }
  c->ExcludeClipRect(area);
}

// ---------------------------------------------------------------------------
// Tabs and Flat
// ---------------------------------------------------------------------------

bool TkvPCTabsPainter::IsMainStyleFor(TkvPCPainterClass, TkvLookAndFeel* ALookAndFeel) {
  const int kind = PCLookAndFeelStyleKind(ALookAndFeel);
  return kind == 1 || kind == 3;
}

bool TkvPCTabsPainter::IsDefaultStyleFor(TkvPCPainterClass, TkvLookAndFeel* ALookAndFeel) {
  return ALookAndFeel && ALookAndFeel->NativeStyle();
}

bool TkvPCTabsPainter::IsNativePainting() {
  TkvLookAndFeel* lf = ParentControl()->LookAndFeel();
  return lf && lf->NativeStyle() && IsThemingAvailable(ThemeClassBit(totTab)) && GetOpenTheme(totTab) != nullptr &&
         !ParentControl()->IsDestroying();
}

void TkvPCTabsPainter::GetTabCorrection(Integer AVisibleIndex, TkvPCOffsets& ACorrection) {
  ACorrection = TkvPCOffsets();
  if (AVisibleIndex == -1 || AVisibleIndex != ParentInfo()->SelectedTab()) return;
  switch (ParentInfo()->VisibleTab(AVisibleIndex)->GetRowKind()) {
    case trkTopLeading: ACorrection = {-2, -2, 2, 1}; break;
    case trkTopTrailing: ACorrection = {-2, -1, 2, 2}; break;
    case trkLeftLeading: ACorrection = {-2, -2, 1, 2}; break;
    case trkLeftTrailing: ACorrection = {-1, -2, 2, 2}; break;
  }
}

Integer TkvPCTabsPainter::CalculateTabNormalHeight() {
  const Integer h = GetTabContentHeight() - (ParentInfo()->Rotate() ? 2 : 3);
  return std::max({h, Integer(18), ParentInfo()->TabHeight()});
}

void TkvPCTabsPainter::GetDrawTextOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) {
  TkvPCStandardPainter::GetDrawTextOffsets(AVisibleIndex, AOffsets);
  const int o = ParentInfo()->VisibleTab(AVisibleIndex)->GetOrientation();
  if (o == 5 || o == 7 || o == 10) ++AOffsets.Bottom;
  TCustomImageList* images = ParentControl()->Images();
  if (AVisibleIndex == ParentInfo()->SelectedTab() && !(images && images->Count() > 0)) AOffsets.Left += 2;
}

void TkvPCTabsPainter::GetDrawImageOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) {
  TkvPCStandardPainter::GetDrawImageOffsets(AVisibleIndex, AOffsets);
  const int o = ParentInfo()->VisibleTab(AVisibleIndex)->GetOrientation();
  if (o == 5 || o == 7 || o == 10) ++AOffsets.Bottom;
}

void TkvPCTabsPainter::GetTabContentOffsets(Integer AVisibleIndex, TkvPCPair& AOffsets) {
  const bool selected = AVisibleIndex == ParentInfo()->SelectedTab();
  AOffsets = selected ? (ParentInfo()->Rotate() ? TkvPCPair{4, 5} : TkvPCPair{5, 5}) : TkvPCPair{3, 3};
  const int o = ParentInfo()->VisibleTab(AVisibleIndex)->GetOrientation();
  if (o == 3 || o == 6 || o == 11) std::swap(AOffsets.First, AOffsets.Second);
}

void TkvPCTabsPainter::GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) {
  GetTabContentOffsets(AVisibleIndex, AOffsets);
}

TColor TkvPCTabsPainter::GetTabColor(Integer AVisibleIndex) {
  if (ParentInfo()->VisibleTab(AVisibleIndex)->Highlighted()) return clHighlight;
  const TColor c = GetTabBaseColor(AVisibleIndex);
  return c == clDefault ? clBtnFace : c;
}

TkvRegion* TkvPCTabsPainter::GetTabClipRegion(Integer AVisibleIndex) {
  TRect r = ParentInfo()->VisibleTab(AVisibleIndex)->GetVisibleRect();
  if (AVisibleIndex == ParentInfo()->SelectedTab() && !r.IsEmpty()) {
    r = GrownTowardsPage(r, ParentInfo()->VisibleTab(AVisibleIndex)->GetRowKind());
  }
  return new TkvRegion(r);
}

TkvRegionOperation TkvPCTabsPainter::GetTabClipRegionOperation(Integer AVisibleIndex) {
  return AVisibleIndex == ParentInfo()->SelectedTab() ? roSet : roIntersect;
}

void TkvPCTabsPainter::GetNativeTabPartAndState(Integer AVisibleIndex, int& APart, int& AState) {
  TkvCustomTabControl* control = ParentControl();
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const bool selected = AVisibleIndex == ParentInfo()->SelectedTab();
  const Integer n = ParentInfo()->VisibleTabCount();
  bool first = AVisibleIndex == control->FirstVisibleTab() ||
               (AVisibleIndex > 0 && ParentInfo()->VisibleTab(AVisibleIndex - 1)->Row() != tab->Row());
  bool last = AVisibleIndex == n - 1;
  if (control->MultiLine() && !control->RaggedRight())
    last = last || ParentInfo()->VisibleTab(AVisibleIndex + 1)->Row() != tab->Row();
  if (selected && (!control->MultiLine() || control->RaggedRight())) last = false;
  if (ParentInfo()->FixedFrameWidth()) first = last = false;
  if (!selected)
    APart = first ? 2 : last ? 3 : 1;
  else
    APart = first ? 6 : last ? 7 : 5;
  AState = selected ? 3 : tab->IsHot() ? 2 : 1;
}

Integer TkvPCTabsPainter::GetButtonHeight() { return IsNativePainting() ? 17 : 20; }

Integer TkvPCTabsPainter::GetButtonWidth(TkvPCNavigatorButton AButton) {
  if (IsNativePainting()) {
    if (AButton != nbGoDialog) return 17;
    TSize s{0, 0};
    if (HTHEME theme = GetOpenTheme(totSpin); theme)
      ThemedGetPartSize(theme, Canvas()->GetHandle(), 2, 1, TS_TRUE, s);
    return s.cx > 0 ? s.cx : 17;
  }
  return TkvPCStandardPainter::GetButtonWidth(AButton);
}

void TkvPCTabsPainter::GetButtonGlyphOffset(TkvPCNavigatorButton AButton, TPoint& AOffset) {
  const bool vertical = IsVerticalRow();
  switch (AButton) {
    case nbTopLeft: AOffset = vertical ? TPoint(5, 7) : TPoint(6, 5); break;
    case nbBottomRight: AOffset = vertical ? TPoint(5, 7) : TPoint(8, 5); break;
    case nbGoDialog: AOffset = vertical ? TPoint(6, 4) : TPoint(2, 8); break;
    case nbClose: AOffset = TPoint(5, 5); break;
  }
  if (ParentInfo()->NavigatorButtonState(AButton) == nbsPressed) {
    ++AOffset.X;
    ++AOffset.Y;
  }
}

void TkvPCTabsPainter::AdjustTabsArea(TkvPCTabsAreaInfo& AInfo) {
  // Room for the selected tab's growth at each end of the row and on the outer side.
  const TkvTabPosition p = ParentInfo()->TabPosition();
  if (IsTopOrBottom(p)) {
    AInfo.StartPoint.X += 2;
    AInfo.EndPoint.X -= 2;
    if (p == tpTop) AInfo.StartPoint.Y += 2; else AInfo.EndPoint.Y -= 2;
  } else {
    AInfo.StartPoint.Y += 2;
    AInfo.EndPoint.Y -= 2;
    if (p == tpLeft) AInfo.StartPoint.X += 2; else AInfo.EndPoint.X -= 2;
  }
  AInfo.AvailableLength -= 4;
  const bool topOrLeft = p == tpTop || p == tpLeft;
  AInfo.BandAdjustment1 = topOrLeft ? 1 : 0;
  AInfo.BandAdjustment2 = topOrLeft ? 0 : -1;
}

void TkvPCTabsPainter::PaintTabs() {
  TkvCustomTabControl* control = ParentControl();
  const Integer selected = ParentInfo()->SelectedTab();
  if (selected != -1 && ParentInfo()->VisibleTab(selected)->IsVisibleOnScreen()) PaintTab(selected);
  for (Integer v = std::max(control->FirstVisibleTab(), 0); v <= control->LastVisibleTab(); ++v)
    if (v != selected && ParentInfo()->VisibleTab(v)->IsVisibleOnScreen()) PaintTab(v);
}

Integer TkvPCTabsPainter::GetFrameWidth() {
  // The grid's look keeps the visual style's pane at a fixed frame.
  return IsNativePainting() && ParentInfo()->FixedFrameWidth() ? 3 : 2;
}

void TkvPCTabsPainter::GetPageClientRectOffset(TRect& R) {
  HTHEME theme = IsNativePainting() && !ParentInfo()->FixedFrameWidth() && HasFrame() ? GetOpenTheme(totTab) : nullptr;
  TRect pane = GetPageFrameRect(), content;
  InflateRect(pane, 2, 2);
  if (!theme || FAILED(ThemedGetBackgroundContentRect(theme, Canvas()->GetHandle(), 9, 0, pane, content))) {
    TkvPCStandardPainter::GetPageClientRectOffset(R);
    return;
  }
  // The page client area is the content of the visual style's pane where
  // FillPageClientRect draws it: over the page frame grown by 2 pixels.
  const TRect s(content.Left - pane.Left - 2, content.Top - pane.Top - 2, pane.Right - content.Right - 2,
                pane.Bottom - content.Bottom - 2);
  TRect o;  // the screen's insets given as if the tabs were at the top
  switch (ParentInfo()->TabPosition()) {
    case tpTop: o = s; break;
    case tpBottom: o = TRect(s.Left, s.Bottom, s.Right, s.Top); break;
    case tpLeft: o = TRect(s.Top, s.Left, s.Bottom, s.Right); break;
    case tpRight: o = TRect(s.Top, s.Right, s.Bottom, s.Left); break;
  }
  GetTabsRectOffset(R);
  R = TRect(R.Left + o.Left, R.Top + o.Top, R.Right + o.Right, R.Bottom + o.Bottom);
}

void TkvPCTabsPainter::Paint() {
  if (!IsNativePainting()) {
    TkvPCStandardPainter::Paint();
    return;
  }
  const TRect all(0, 0, ParentInfo()->Width(), ParentInfo()->Height());
  fBackground = std::make_unique<TBitmap>();
  fBackground->SetPixelFormat(pf32bit);
  fBackground->SetSize(all.Width(), all.Height());
  if (ParentControl()->ControlStyle().Contains(csParentBackground)) {
    TkvCanvas background(fBackground->Canvas());
    DrawThemeParentBackgroundEx(ParentControl(), &background, all);
  } else {
    fBackground->Canvas()->Brush()->SetColor(ParentInfo()->Color());
    fBackground->Canvas()->FillRect(all);
  }
  try {
    // Tabs, buttons and page go first; what they leave shows the background.
    TkvPCCustomPainter::Paint();
    CopyBackground(Canvas()->Canvas(), all.TopLeft(), all);
  } catch (...) {
    fBackground.reset();
    throw;
  }
  fBackground.reset();
}

void TkvPCTabsPainter::CopyBackground(TCanvas* ACanvas, const TPoint& ADest, const TRect& R) {
  if (fBackground)
    ACanvas->CopyRect(TRect(ADest.X, ADest.Y, ADest.X + R.Width(), ADest.Y + R.Height()), fBackground->Canvas(), R);
  else
    DrawThemeParentBackgroundEx(ParentControl(), Canvas(), R);
}

void TkvPCTabsPainter::PaintFrame() {
  // The visual style's pane (FillPageClientRect) is frame and page in one.
  if (!IsNativePainting()) TkvPCStandardPainter::PaintFrame();
}

void TkvPCTabsPainter::FillPageClientRect() {
  if (!IsNativePainting()) {
    TkvPCStandardPainter::FillPageClientRect();
    return;
  }
  // The visual style's tab pane is the page, under a tab sheet as well.
  if (HTHEME theme = GetOpenTheme(totTab)) {
    TRect r = GetPageFrameRect();
    InflateRect(r, 2, 2);
    ThemedDrawBackground(theme, Canvas()->GetHandle(), 9, 0, r, nullptr);
  }
}

namespace {
// Whether a side of a turned tab faces up or to the left (the light sides).
bool FacesLight(TkvTabRowKind AKind, int ASide /* 0 near, 1 outer, 2 far */) {
  static const bool table[4][3] = {{true, true, false}, {true, false, false}, {false, true, true}, {true, false, false}};
  return table[AKind][ASide];
}
}  // namespace

void TkvPCTabsPainter::DrawTabBorder(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect b = tab->GetBoundsRect();
  const TkvTabRowKind kind = tab->GetRowKind();
  const bool vertical = IsVerticalRow();
  const Integer w = vertical ? b.Height() : b.Width(), h = vertical ? b.Width() : b.Height();
  auto turn = [&](std::initializer_list<TPoint> upright) {
    std::vector<TPoint> points;
    for (const TPoint& p : upright) points.push_back(TurnTabPoint(p, b, kind));
    return points;
  };
  auto colors = [&](int ASide, bool AOuter) {
    if (FacesLight(kind, ASide)) return AOuter ? clBtnHighlight : cl3DLight;
    return AOuter ? cl3DDkShadow : clBtnShadow;
  };
  TkvCanvas* c = Canvas();
  DrawTabPolyline(c, turn({{0, h - 1}, {0, 2}, {2, 0}}), colors(0, true));
  DrawTabPolyline(c, turn({{2, 0}, {w - 3, 0}}), colors(1, true));
  DrawTabPolyline(c, turn({{1, h - 1}, {1, 2}, {2, 1}}), colors(0, false));
  DrawTabPolyline(c, turn({{2, 1}, {w - 3, 1}}), colors(1, false));
  DrawTabPolyline(c, turn({{w - 1, h - 1}, {w - 1, 2}, {w - 2, 1}}), colors(2, true));
  DrawTabPolyline(c, turn({{w - 2, h - 1}, {w - 2, 2}}), colors(2, false));
}

void TkvPCTabsPainter::GetTabCornerColors(Integer AVisibleIndex, TColor& ANear, TColor& AFar) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  TkvCustomTabControl* control = ParentControl();
  const Integer k = control->LeadingRowCount(), rows = control->RowCount();
  const bool outermost = (k > 0 && tab->VisibleRow() == 0) || (k < rows && tab->VisibleRow() == rows - 1);
  if (outermost) {
    ANear = AFar = ParentInfo()->Color();
  } else {
    ANear = AFar = clBtnFace;
    if (AVisibleIndex == ParentInfo()->SelectedTab() && !ParentInfo()->Rotate()) {
      const bool first = AVisibleIndex == 0 || ParentInfo()->VisibleTab(AVisibleIndex - 1)->Row() != tab->Row();
      const bool last = AVisibleIndex == ParentInfo()->VisibleTabCount() - 1 ||
                        ParentInfo()->VisibleTab(AVisibleIndex + 1)->Row() != tab->Row();
      if (first) ANear = ParentInfo()->Color();
      if (last) AFar = ParentInfo()->Color();
    }
  }
  if (IsVerticalRow() && !ParentInfo()->Options().Contains(pcoTopToBottomText)) std::swap(ANear, AFar);
}

void TkvPCTabsPainter::DrawTabCorners(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect b = tab->GetBoundsRect();
  const TkvTabRowKind kind = tab->GetRowKind();
  const Integer w = IsVerticalRow() ? b.Height() : b.Width();
  TColor nearColor, farColor;
  GetTabCornerColors(AVisibleIndex, nearColor, farColor);
  for (const TPoint& p : {TPoint(0, 1), TPoint(0, 0), TPoint(1, 0)}) {
    const TPoint q = TurnTabPoint(p, b, kind);
    Canvas()->SetPixel(q.X, q.Y, nearColor);
  }
  for (const TPoint& p : {TPoint(w - 2, 0), TPoint(w - 1, 0), TPoint(w - 1, 1)}) {
    const TPoint q = TurnTabPoint(p, b, kind);
    Canvas()->SetPixel(q.X, q.Y, farColor);
  }
}

void TkvPCTabsPainter::JoinSelectedTabToPage(Integer AVisibleIndex, TColor ATabColor) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect b = tab->GetBoundsRect();
  const TkvTabRowKind kind = tab->GetRowKind();
  const bool vertical = IsVerticalRow();
  const Integer w = vertical ? b.Height() : b.Width(), h = vertical ? b.Width() : b.Height();
  const Integer controlLength = vertical ? ParentInfo()->Height() : ParentInfo()->Width();
  const TPoint nearEnd = TurnTabPoint(TPoint(0, h), b, kind), farEnd = TurnTabPoint(TPoint(w - 1, h), b, kind);
  const Integer nearAlong = vertical ? nearEnd.Y : nearEnd.X, farAlong = vertical ? farEnd.Y : farEnd.X;
  const bool atStart = std::min(nearAlong, farAlong) <= 0;
  const bool atEnd = std::max(nearAlong, farAlong) >= controlLength - 1;
  TkvCanvas* c = Canvas();
  auto put = [&](Integer x, TColor color) {
    const TPoint q = TurnTabPoint(TPoint(x, h), b, kind);
    c->SetPixel(q.X, q.Y, color);
  };
  const TPoint a = TurnTabPoint(TPoint(0, h), b, kind), z = TurnTabPoint(TPoint(w - 1, h), b, kind);
  c->FillColor(TRect(std::min(a.X, z.X), std::min(a.Y, z.Y), std::max(a.X, z.X) + 1, std::max(a.Y, z.Y) + 1), ATabColor);
  put(0, cl3DLight);
  put(1, cl3DLight);
  if (atStart) put(0, clBtnHighlight);
  if (atEnd) {
    put(w - 2, clBtnShadow);
    put(w - 1, cl3DDkShadow);
  }
}

namespace {
// How the upright tab of the visual style is turned for each orientation code
// (1 to 12): the bitmap transformation's kind and whether it mirrors.
struct TNativeTurn {
  int Kind;
  bool Mirror;
};
constexpr TNativeTurn kNativeTurns[13] = {{0, false}, {0, false}, {2, false}, {1, false}, {3, true},
                                          {0, true},  {1, true},  {3, false}, {0, false}, {2, false},
                                          {0, true},  {1, true},  {2, true}};


// Where a rectangle of the turned bitmap (of size ATurned) lies in the
// upright bitmap: the inverse of the canvas's bitmap transformation.
TRect UprightPartOf(const TRect& R, TSize ATurned, TNativeTurn ATurn) {
  const Integer nw = ATurned.cx, nh = ATurned.cy;
  auto back = [&](Integer tx, Integer ty) {
    switch (ATurn.Kind) {
      case 0: return ATurn.Mirror ? TPoint(tx, nh - 1 - ty) : TPoint(tx, ty);
      case 1: return TPoint(ATurn.Mirror ? ty : nh - 1 - ty, tx);
      case 2: return TPoint(ATurn.Mirror ? nh - 1 - ty : ty, nw - 1 - tx);
      default: return ATurn.Mirror ? TPoint(nw - 1 - tx, ty) : TPoint(nw - 1 - tx, nh - 1 - ty);
    }
  };
  const TPoint a = back(R.Left, R.Top), b = back(R.Right - 1, R.Bottom - 1);
  return TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1);
}
}  // namespace

TRect TkvPCTabsPainter::NativeTabRect(Integer AVisibleIndex) {
  // The selected tab's bitmap covers one more pixel towards the page.
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect b = tab->GetBoundsRect();
  return AVisibleIndex == ParentInfo()->SelectedTab() ? GrownTowardsPage(b, tab->GetRowKind()) : b;
}

TRect TkvPCTabsPainter::GetNativeTabUprightRect(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect s = NativeTabRect(AVisibleIndex), b = tab->GetBoundsRect();
  return UprightPartOf(TRect(b.Left - s.Left, b.Top - s.Top, b.Right - s.Left, b.Bottom - s.Top),
                       TSize{s.Width(), s.Height()}, kNativeTurns[tab->GetOrientation()]);
}

void TkvPCTabsPainter::PrepareNativeTab(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect b = NativeTabRect(AVisibleIndex);
  const TNativeTurn turn = kNativeTurns[tab->GetOrientation()];
  const bool quarter = turn.Kind == 1 || turn.Kind == 2;
  TBitmap* bitmap = tab->PaintBitmap();
  bitmap->SetSize(quarter ? b.Height() : b.Width(), quarter ? b.Width() : b.Height());
  const TRect upright(0, 0, bitmap->Width(), bitmap->Height());
  // Tabs on the top row lie on the control's background; the others on the parent's colour.
  const bool onParent = ParentInfo()->TabPosition() != tpTop || (ParentInfo()->MultiLine() && ParentInfo()->ScrollOpposite());
  TWinControl* parent = ParentControl()->Parent();
  if (!onParent && fBackground) {
    // Copied as it lies, then turned back so that the tab's own turn puts it in place.
    if (quarter) bitmap->SetSize(b.Width(), b.Height());
    CopyBackground(bitmap->Canvas(), TPoint(0, 0), b);
    if (quarter) Canvas()->RotateBitmap(bitmap, turn.Kind == 1 ? 2 : 1, false);
  } else {
    bitmap->Canvas()->Brush()->SetColor(onParent && parent ? parent->Color() : ParentInfo()->Color());
    bitmap->Canvas()->FillRect(upright);
  }
  int part, state;
  GetNativeTabPartAndState(AVisibleIndex, part, state);
  if (HTHEME theme = GetOpenTheme(totTab)) ThemedDrawBackground(theme, bitmap->Canvas()->Handle(), part, state, upright, nullptr);
}

void TkvPCTabsPainter::DrawNativeTab(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  TBitmap* bitmap = tab->PaintBitmap();
  const TNativeTurn turn = kNativeTurns[tab->GetOrientation()];
  if (turn.Kind != 0 || turn.Mirror) Canvas()->RotateBitmap(bitmap, turn.Kind, turn.Mirror);
  const TRect b = NativeTabRect(AVisibleIndex);
  Canvas()->Canvas()->Draw(b.Left, b.Top, bitmap);
}

void TkvPCTabsPainter::DrawTab(Integer AVisibleIndex) {
  if (IsNativePainting()) {
    DrawNativeTab(AVisibleIndex);
    return;
  }
  const TColor color = GetTabColor(AVisibleIndex);
  Canvas()->FillColor(TabOuterRect(AVisibleIndex, {2, 2, 2, 0}), color);
  DrawFocusRectOf(AVisibleIndex, TabOuterRect(AVisibleIndex, {3, 3, 3, 1}));
  DrawTabBorder(AVisibleIndex);
  DrawTabCorners(AVisibleIndex);
  if (AVisibleIndex == ParentInfo()->SelectedTab())
    JoinSelectedTabToPage(AVisibleIndex, ParentInfo()->FixedFrameWidth() ? clBtnFace : color);
}

void TkvPCTabsPainter::DrawButton(TkvPCNavigatorButton AButton, const TRect& R) {
  if (!IsNativePainting()) {
    TkvPCStandardPainter::DrawButton(AButton, R);
    return;
  }
  const TkvPCNavigatorButtonState s = ParentInfo()->NavigatorButtonState(AButton);
  const int state = s == nbsPressed ? 3 : s == nbsHot ? 2 : s == nbsDisabled ? 4 : 1;
  const bool vertical = IsVerticalRow();
  int part = 19;  // the window's small close button
  switch (AButton) {
    case nbTopLeft: part = vertical ? 1 : 4; break;       // up, or the horizontal down part
    case nbBottomRight: part = vertical ? 2 : 3; break;   // down, or the horizontal up part
    case nbGoDialog: part = vertical ? 2 : 3; break;
    default: break;
  }
  HTHEME theme = GetOpenTheme(AButton == nbClose ? totWindow : totSpin);
  if (!theme) return;
  if (ThemedIsBackgroundPartiallyTransparent(theme, part, state)) CopyBackground(Canvas()->Canvas(), R.TopLeft(), R);
  ThemedDrawBackground(theme, Canvas()->GetHandle(), part, state, R, nullptr);
}

bool TkvPCFlatPainter::IsMainStyleFor(TkvPCPainterClass, TkvLookAndFeel* ALookAndFeel) {
  return PCLookAndFeelStyleKind(ALookAndFeel) == 0;
}

Integer TkvPCFlatPainter::GetButtonWidth(TkvPCNavigatorButton AButton) {
  return TkvPCStandardPainter::GetButtonWidth(AButton) - 2;
}

void TkvPCFlatPainter::GetButtonGlyphOffset(TkvPCNavigatorButton AButton, TPoint& AOffset) {
  TkvPCTabsPainter::GetButtonGlyphOffset(AButton, AOffset);
  --AOffset.X;
  --AOffset.Y;
}

void TkvPCFlatPainter::DrawFrame(const TRect& R) { DrawRing(Canvas(), R, clBtnHighlight, clBtnShadow); }

void TkvPCFlatPainter::DrawButtonFrame(TRect& R, TkvPCNavigatorButtonState AState) {
  if (AState == nbsPressed)
    DrawRing(Canvas(), R, clBtnShadow, clBtnHighlight);
  else
    DrawRing(Canvas(), R, clBtnHighlight, clBtnShadow);
  R = Deflate(R, 1);
}

void TkvPCFlatPainter::DrawTabBorder(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect b = tab->GetBoundsRect();
  const TkvTabRowKind kind = tab->GetRowKind();
  const bool vertical = IsVerticalRow();
  const Integer w = vertical ? b.Height() : b.Width(), h = vertical ? b.Width() : b.Height();
  auto turn = [&](std::initializer_list<TPoint> upright) {
    std::vector<TPoint> points;
    for (const TPoint& p : upright) points.push_back(TurnTabPoint(p, b, kind));
    return points;
  };
  TkvCanvas* c = Canvas();
  DrawTabPolyline(c, turn({{0, h - 1}, {0, 2}, {2, 0}, {w - 3, 0}}), clBtnHighlight);
  DrawTabPolyline(c, turn({{w - 1, h - 1}, {w - 1, 2}, {w - 2, 1}}), clBtnShadow);
  const TColor inner = ChangeColorBrightness(GetTabColor(AVisibleIndex), 85);
  DrawTabPolyline(c, turn({{1, h - 1}, {1, 2}, {2, 1}, {w - 3, 1}}), inner);
  DrawTabPolyline(c, turn({{w - 2, h - 1}, {w - 2, 2}}), inner);
}

// ---------------------------------------------------------------------------
// ExtraFlat, UltraFlat, Office11
// ---------------------------------------------------------------------------

TColor TkvPCExtraFlatPainter::FaceOfUnselected() {
  return ParentInfo()->FixedFrameWidth() ? ParentInfo()->Color() : LightFaceColor();
}

Integer TkvPCExtraFlatPainter::GetTabWidthIndent(Integer AVisibleIndex) {
  if (AVisibleIndex < 0) return 0;
  if (ParentControl()->GetTabImageIndex(ParentInfo()->VisibleTab(AVisibleIndex)->Index()) == -1) return 0;
  return ParentControl()->ImageList()->GetImageSize().cx + 2 * ParentInfo()->ImageBorder() + 4;
}

Integer TkvPCExtraFlatPainter::CalculateTabNormalWidth(TkvTab* ATab) {
  if (ParentInfo()->TabWidth() > 0) return ParentInfo()->TabWidth();
  const Integer indent = GetTabWidthIndent(ATab->GetVisibleIndex());
  if (ATab->Caption().empty()) return indent + 12;
  Canvas()->SetFont(ParentInfo()->Font());
  return std::max(indent + Canvas()->TextWidth(ATab->Caption()) + 9, indent);
}

Integer TkvPCExtraFlatPainter::CalculateTabNormalHeight() {
  Integer h = std::max(GetTabContentHeight() - 3, Integer(17));
  if (ParentInfo()->TabHeight() - 4 >= 17) h = std::max(h, ParentInfo()->TabHeight() - 4);
  return h;
}

void TkvPCExtraFlatPainter::GetTabCorrection(Integer AVisibleIndex, TkvPCOffsets& ACorrection) {
  ACorrection = TkvPCOffsets();
  if (AVisibleIndex != -1 && AVisibleIndex == ParentInfo()->SelectedTab()) ACorrection = {-1, -1, 1, 1};
}

void TkvPCExtraFlatPainter::GetTabsSpacing(TkvPCPair& ASpacing) {
  ASpacing = {GetTabsDistance(), 6};
  if (ParentInfo()->Rotate()) std::swap(ASpacing.First, ASpacing.Second);
}

void TkvPCExtraFlatPainter::GetDrawImageOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) {
  AOffsets = AVisibleIndex == ParentInfo()->SelectedTab() ? TkvPCOffsets{3, 0, 0, 0} : TkvPCOffsets{2, 0, 0, 0};
}

void TkvPCExtraFlatPainter::GetDrawTextOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) {
  const bool selected = AVisibleIndex == ParentInfo()->SelectedTab();
  AOffsets = selected ? TkvPCOffsets{6, 2, 3, 0} : TkvPCOffsets{5, 2, 3, 0};
  const int o = ParentInfo()->VisibleTab(AVisibleIndex)->GetOrientation();
  if (o == 5 || o == 7 || o == 10) AOffsets.Top = AOffsets.Bottom = 0;
  TCustomImageList* images = ParentControl()->Images();
  if (images && images->Count() > 0) AOffsets.Left += selected ? 1 : 2;
}

void TkvPCExtraFlatPainter::GetTabContentOffsets(Integer AVisibleIndex, TkvPCPair& AOffsets) {
  AOffsets = AVisibleIndex == ParentInfo()->SelectedTab() ? TkvPCPair{3, 3} : TkvPCPair{2, 2};
}

void TkvPCExtraFlatPainter::GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) {
  GetTabContentOffsets(AVisibleIndex, AOffsets);
}

TColor TkvPCExtraFlatPainter::GetTabColor(Integer AVisibleIndex) {
  if (ParentInfo()->VisibleTab(AVisibleIndex)->Highlighted()) return clHighlight;
  const TColor c = GetTabBaseColor(AVisibleIndex);
  if (c != clDefault) return c;
  return AVisibleIndex == ParentInfo()->SelectedTab() ? clBtnFace : FaceOfUnselected();
}

TColor TkvPCExtraFlatPainter::GetPageColor() {
  return ParentInfo()->SelectedTab() == -1 ? clBtnFace : TkvPCStandardPainter::GetPageColor();
}

void TkvPCExtraFlatPainter::GetTabsRectOffset(TRect& R) {
  TkvPCStandardPainter::GetTabsRectOffset(R);
  if (ParentInfo()->RowCount() > 0 && !ParentInfo()->HideTabs() && ParentInfo()->HasRowsOnBothSides()) R.Bottom += 3;
}

void TkvPCExtraFlatPainter::GetPageClientRectOffset(TRect& R) {
  TkvPCStandardPainter::GetPageClientRectOffset(R);
  if (ParentInfo()->RowCount() > 0 && !ParentInfo()->HideTabs()) R.Top += 2;
}

void TkvPCExtraFlatPainter::CalculateTabsArea(TkvPCNavigatorButtons AButtons, TkvPCTabsAreaInfo& AInfo) {
  const Integer w = ParentInfo()->Width(), h = ParentInfo()->Height();
  TRect indent(6, 3, 6, 0);
  if (HasTabsFrame()) indent.Top += GetFrameWidth();
  const TRect o = RotateOffsets(indent);
  TRect area(o.Left, o.Top, w - o.Right, h - o.Bottom);
  const Integer length = GetButtonsRegionLength(AButtons);
  const TkvPCNavigatorPosition p = ParentInfo()->NavigatorPosition();
  if (length > 0) {
    if (!IsVerticalRow()) {
      if (p == npRightTop || p == npRightBottom) area.Right -= length; else area.Left += length;
    } else {
      if (p == npLeftBottom || p == npRightBottom) area.Bottom -= length; else area.Top += length;
    }
  }
  const TRect g = RotateOffsets(TRect(1, 1, 1, 0));
  area = TRect(area.Left - g.Left, area.Top - g.Top, area.Right + g.Right, area.Bottom + g.Bottom);
  TkvPCPair spacing;
  GetTabsSpacing(spacing);
  AInfo = TkvPCTabsAreaInfo();
  AInfo.TabsArea = area;
  AInfo.RowSpacing = (ParentInfo()->Rotate() ? spacing.First : spacing.Second) - 1;
  AInfo.AvailableLength = (IsVerticalRow() ? h : w) - length - 12;
  AInfo.StartPoint = area.TopLeft();
  AInfo.EndPoint = area.BottomRight();
  // The three row lines lie between the tabs and the page, inside the band.
  const TkvTabPosition tp = ParentInfo()->TabPosition();
  const bool topOrLeft = tp == tpTop || tp == tpLeft;
  AInfo.BandAdjustment1 = topOrLeft ? GetTabsRowDistance() : 0;
  AInfo.BandAdjustment2 = topOrLeft ? 0 : -GetTabsRowDistance();
  PlaceButtons(AButtons);
}

Integer TkvPCExtraFlatPainter::GetButtonsDistance(TkvPCNavigatorButton A, TkvPCNavigatorButton B) {
  const bool arrow1 = A == nbTopLeft || A == nbBottomRight, arrow2 = B == nbTopLeft || B == nbBottomRight;
  if ((A == nbGoDialog && arrow2) || (B == nbGoDialog && arrow1)) return 0;
  return 3;
}

void TkvPCExtraFlatPainter::GetButtonGlyphOffset(TkvPCNavigatorButton AButton, TPoint& AOffset) {
  const bool vertical = IsVerticalRow();
  switch (AButton) {
    case nbTopLeft: AOffset = vertical ? TPoint(2, 5) : TPoint(5, 2); break;
    case nbBottomRight: AOffset = vertical ? TPoint(2, 3) : TPoint(3, 2); break;
    case nbGoDialog:
      AOffset = TPoint(3, 4);
      if (ParentInfo()->NavigatorButtonState(AButton) == nbsPressed) ++AOffset.Y;
      break;
    case nbClose: AOffset = vertical ? TPoint(3, 2) : TPoint(2, 3); break;
  }
}

TColor TkvPCExtraFlatPainter::GetButtonFaceColor(TkvPCNavigatorButtonState AState) {
  return AState == nbsNormal || AState == nbsDisabled ? FaceOfUnselected() : clBtnFace;
}

void TkvPCExtraFlatPainter::GetButtonColors(TkvPCNavigatorButton AButton, TColor& AGlyphColor, TColor& AGlyphPenColor,
                                            bool& AEnabled) {
  const TkvPCNavigatorButtonState state = ParentInfo()->NavigatorButtonState(AButton);
  AEnabled = ParentControl()->Enabled() && state != nbsDisabled;
  if (AEnabled) {
    AGlyphColor = AGlyphPenColor = state == nbsPressed ? clBtnHighlight : clBtnText;
  } else {
    AGlyphPenColor = clBtnShadow;
    AGlyphColor = LightFaceColor();
  }
}

void TkvPCExtraFlatPainter::DrawButtonFrame(TRect& R, TkvPCNavigatorButtonState AState) {
  // At rest no frame: the face fills the ring too, over a hot frame painted before.
  if (AState == nbsPressed)
    DrawRing(Canvas(), R, clBtnShadow, clBtnHighlight);
  else if (AState == nbsHot)
    DrawRing(Canvas(), R, clBtnHighlight, clBtnShadow);
  else
    return;
  R = Deflate(R, 1);
}

void TkvPCExtraFlatPainter::PaintTabsAndPage() {
  // The page client rectangle leaves a strip next to the rows; it carries the selected row's colour to the page.
  if (ParentInfo()->RowCount() > 0 && !ParentInfo()->HideTabs()) Canvas()->FillColor(GetSelectedRowLineRect(), GetRowColor());
  PaintPageArea();
  if (!ParentInfo()->HideTabs()) {
    PaintButtons();
    PaintTabs();
  }
}

TRect TkvPCExtraFlatPainter::RowBand(Integer AVisibleRow) {
  const bool leading = AVisibleRow < ParentControl()->LeadingRowCount();
  TRect band = leading ? ParentInfo()->LeadingBand() : ParentInfo()->TrailingBand();
  // The row's own strip of the band: its tabs' extent across, with the row lines.
  TkvCustomTabControl* control = ParentControl();
  Integer nearSide = std::numeric_limits<Integer>::max(), farSide = std::numeric_limits<Integer>::min();
  for (Integer v = std::max(control->FirstVisibleTab(), 0); v <= control->LastVisibleTab(); ++v) {
    TkvTab* tab = ParentInfo()->VisibleTab(v);
    if (tab->VisibleRow() != AVisibleRow) continue;
    const TRect n = tab->GetNormalRect();
    nearSide = std::min(nearSide, IsVerticalRow() ? n.Left : n.Top);
    farSide = std::max(farSide, IsVerticalRow() ? n.Right : n.Bottom);
  }
  if (nearSide > farSide) return TRect();
  // A leading row lies before the page: its lines follow it; a trailing row's precede it.
  if (leading) farSide += GetTabsRowDistance(); else nearSide -= GetTabsRowDistance();
  TRect r = band;
  if (IsVerticalRow()) {
    r.Left = std::max(band.Left, nearSide);
    r.Right = std::min(band.Right, farSide);
  } else {
    r.Top = std::max(band.Top, nearSide);
    r.Bottom = std::min(band.Bottom, farSide);
  }
  r.Left = IsVerticalRow() ? r.Left : 0;
  r.Right = IsVerticalRow() ? r.Right : ParentInfo()->Width();
  if (IsVerticalRow()) {
    r.Top = 0;
    r.Bottom = ParentInfo()->Height();
  }
  return r;
}

TRect TkvPCExtraFlatPainter::GetTabRowRect(Integer AVisibleIndex, bool AWholeRow) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  if (AWholeRow) return RowBand(tab->VisibleRow());
  return tab->GetVisibleRect();
}

TRect TkvPCExtraFlatPainter::GetSelectedRowLineRect() {
  const TRect page = GetPageFrameRect();
  const Integer f = HasFrame() ? GetFrameWidth() : 0;
  switch (ParentInfo()->TabPosition()) {
    case tpTop: return TRect(page.Left + f, page.Top + f, page.Right - f, page.Top + f + 2);
    case tpBottom: return TRect(page.Left + f, page.Bottom - f - 2, page.Right - f, page.Bottom - f);
    case tpLeft: return TRect(page.Left + f, page.Top + f, page.Left + f + 2, page.Bottom - f);
    case tpRight: return TRect(page.Right - f - 2, page.Top + f, page.Right - f, page.Bottom - f);
  }
  return TRect();
}

bool TkvPCExtraFlatPainter::IsSelectedRow(Integer AVisibleRow) {
  const Integer selected = ParentInfo()->SelectedTab();
  if (selected != -1) return ParentInfo()->VisibleTab(selected)->VisibleRow() == AVisibleRow;
  const TkvTabPosition tp = ParentInfo()->TabPosition();
  const Integer k = ParentControl()->LeadingRowCount();
  return (tp == tpTop || tp == tpLeft) ? AVisibleRow == k - 1 : AVisibleRow == k;
}

TColor TkvPCExtraFlatPainter::GetRowColor() {
  const Integer selected = ParentInfo()->SelectedTab();
  if (selected == -1) return clBtnFace;
  return GetTabColor(selected);
}

void TkvPCExtraFlatPainter::FillTabBackground(TkvCanvas* ACanvas, const TRect& R, Integer AVisibleIndex) {
  ACanvas->FillColor(R, AVisibleIndex == -1 ? GetRowColor() : GetTabColor(AVisibleIndex));
}

void TkvPCExtraFlatPainter::DrawSeparator(const TRect& R) { Canvas()->FillColor(R, clBtnShadow); }

TRect TkvPCExtraFlatPainter::RowLineRect(const TRect& R, Integer ARow, int AIndex) {
  // Line 0 lies next to the tabs, line 2 next to the page.
  const bool leading = ARow < ParentControl()->LeadingRowCount();
  if (!IsVerticalRow())
    return leading ? TRect(R.Left, R.Bottom - 3 + AIndex, R.Right, R.Bottom - 2 + AIndex)
                   : TRect(R.Left, R.Top + 2 - AIndex, R.Right, R.Top + 3 - AIndex);
  return leading ? TRect(R.Right - 3 + AIndex, R.Top, R.Right - 2 + AIndex, R.Bottom)
                 : TRect(R.Left + 2 - AIndex, R.Top, R.Left + 3 - AIndex, R.Bottom);
}

void TkvPCExtraFlatPainter::DrawRowLines(const TRect& R, Integer ARow) {
  const TkvTabPosition tp = ParentInfo()->TabPosition();
  const TColor last = tp == tpBottom || tp == tpRight ? clBlack : clWhite;
  const TColor colors[3] = {clBtnFace, clBtnFace, last};
  for (int i = 0; i < 3; ++i) Canvas()->FillColor(RowLineRect(R, ARow, i), colors[i]);
}

void TkvPCExtraFlatPainter::PaintTabs() {
  TkvCustomTabControl* control = ParentControl();
  if (control->FirstVisibleTab() < 0) return;
  TkvCanvas* c = Canvas();
  const Integer selected = ParentInfo()->SelectedTab();
  const bool reversed = control->IsReversedOrder();
  TkvPCPair insets;
  GetSeparatorOffsets(insets);
  for (Integer row = 0; row < control->RowCount(); ++row) {
    const TRect band = RowBand(row);
    if (band.IsEmpty()) continue;
    SaveClipRgn();
    Integer previous = -1;
    std::vector<Integer> lastDrawn;
    std::vector<TRect> separators;
    for (Integer v = control->FirstVisibleTab(); v <= control->LastVisibleTab(); ++v) {
      TkvTab* tab = ParentInfo()->VisibleTab(v);
      if (tab->VisibleRow() != row || !tab->IsVisibleOnScreen()) continue;
      if (previous != -1 && previous != selected && v != selected) {
        const TRect a = ParentInfo()->VisibleTab(previous)->GetNormalRect();
        if (!IsVerticalRow()) {
          const Integer x = reversed ? a.Left - 1 : a.Right;
          separators.push_back(TRect(x, a.Top + insets.First, x + 1, a.Bottom - insets.Second));
        } else {
          const Integer y = reversed ? a.Top - 1 : a.Bottom;
          separators.push_back(TRect(a.Left + insets.First, y, a.Right - insets.Second, y + 1));
        }
      }
      PaintTab(v);
      if (DrawsContentLast(v)) lastDrawn.push_back(v);
      previous = v;
    }
    // The row's background fills what its tabs left of the band; the row
    // lines and the separators in the gaps between the tabs go over it.
    FillTabBackground(c, band, -1);
    DrawRowLines(band, row);
    for (const TRect& r : separators) DrawSeparator(r);
    RestoreClipRgn();
    for (Integer v : lastDrawn) DoAfterPaintTab(v);
    c->ExcludeClipRect(band);
  }
}

void TkvPCExtraFlatPainter::PaintFrame() {
  const TRect r = GetPageFrameRect();
  TkvBorders sides = kvAllBorders;
  switch (ParentInfo()->TabPosition()) {
    case tpTop: sides.Exclude(bTop); break;
    case tpBottom: sides.Exclude(bBottom); break;
    case tpLeft: sides.Exclude(bLeft); break;
    case tpRight: sides.Exclude(bRight); break;
  }
  DrawRing(Canvas(), r, clBtnHighlight, clBtnShadow, sides);
}

void TkvPCExtraFlatPainter::DrawSelectedTabOutline(const TRect& R) {
  const Integer selected = ParentInfo()->SelectedTab();
  TkvTab* tab = ParentInfo()->VisibleTab(selected);
  const TkvTabRowKind kind = tab->GetRowKind();
  const bool vertical = IsVerticalRow();
  const Integer w = vertical ? R.Height() : R.Width(), h = vertical ? R.Width() : R.Height();
  auto turn = [&](std::initializer_list<TPoint> upright) {
    std::vector<TPoint> points;
    for (const TPoint& p : upright) points.push_back(TurnTabPoint(p, R, kind));
    return points;
  };
  DrawTabPolyline(Canvas(), turn({{0, h - 1}, {0, 0}, {w - 2, 0}}), clWhite);
  DrawTabPolyline(Canvas(), turn({{w - 1, 0}, {w - 1, h - 1}}), clBlack);
  const TPoint join = SelectedTabJoin(R);
  Canvas()->SetPixel(join.X, join.Y, clBlack);
}

TPoint TkvPCExtraFlatPainter::SelectedTabJoin(const TRect& R) {
  TkvTab* tab = ParentInfo()->VisibleTab(ParentInfo()->SelectedTab());
  const bool vertical = IsVerticalRow();
  const Integer w = vertical ? R.Height() : R.Width(), h = vertical ? R.Width() : R.Height();
  return TurnTabPoint(TPoint(w - 1, h), R, tab->GetRowKind());
}

TkvRegion* TkvPCExtraFlatPainter::GetTabClipRegion(Integer AVisibleIndex) {
  TkvRegion* region = TkvPCStandardPainter::GetTabClipRegion(AVisibleIndex);
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  if (AVisibleIndex != ParentInfo()->SelectedTab()) return region;
  // The join lies one pixel towards the page, outside the tab's own rectangle;
  // it stays out while the far side is cut off by the row's end.
  const TPoint join = SelectedTabJoin(tab->GetBoundsRect());
  if (GrownTowardsPage(tab->GetVisibleRect(), tab->GetRowKind()).Contains(join))
    region->Combine(new TkvRegion(TRect(join.X, join.Y, join.X + 1, join.Y + 1)), roAdd);
  return region;
}

void TkvPCExtraFlatPainter::DrawTab(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect b = tab->GetBoundsRect();
  const bool selected = AVisibleIndex == ParentInfo()->SelectedTab();
  if (selected) DrawSelectedTabOutline(b);
  if (!DrawsContentLast(AVisibleIndex)) {
    if (selected) {
      FillTabBackground(Canvas(), TabOuterRect(AVisibleIndex, {1, 1, 1, 0}), AVisibleIndex);
    } else {
      DrawRing(Canvas(), b, GetRowColor(), GetRowColor());
      FillTabBackground(Canvas(), Deflate(b, 1), AVisibleIndex);
    }
  } else {
    FillTabBackground(Canvas(), b, AVisibleIndex);
  }
  if (selected) DrawFocusRectOf(AVisibleIndex, TabOuterRect(AVisibleIndex, {1, 1, 1, -1}));
}

void TkvPCExtraFlatPainter::RepaintTab(Integer AVisibleIndex, TkvTabChangedType AKind) {
  TkvPCStandardPainter::RepaintTab(AVisibleIndex, AKind);
  if (AKind != tctActive) return;
  const TRect row = GetTabRowRect(AVisibleIndex, true);
  if (AVisibleIndex != ParentInfo()->SelectedTab()) {
    if (!row.IsEmpty()) ParentControl()->InvalidateRect(row, false);
  } else {
    ParentControl()->InvalidateRect(GetSelectedRowLineRect(), false);
  }
}

bool TkvPCUltraFlatPainter::IsMainStyleFor(TkvPCPainterClass, TkvLookAndFeel* ALookAndFeel) {
  return PCLookAndFeelStyleKind(ALookAndFeel) == 2;
}

Integer TkvPCUltraFlatPainter::GetButtonWidth(TkvPCNavigatorButton AButton) {
  switch (AButton) {
    case nbGoDialog: return 11;
    case nbClose: return 14;
    default: return 15;
  }
}

Integer TkvPCUltraFlatPainter::GetButtonsDistance(TkvPCNavigatorButton A, TkvPCNavigatorButton B) {
  return A == nbClose || B == nbClose ? 3 : 1;
}

TColor TkvPCUltraFlatPainter::GetButtonFaceColor(TkvPCNavigatorButtonState AState) {
  switch (AState) {
    case nbsPressed: return clBtnShadow;
    case nbsHot: return clBtnFace;
    default: return FaceOfUnselected();
  }
}

void TkvPCUltraFlatPainter::GetButtonColors(TkvPCNavigatorButton AButton, TColor& AGlyphColor,
                                            TColor& AGlyphPenColor, bool& AEnabled) {
  TkvPCExtraFlatPainter::GetButtonColors(AButton, AGlyphColor, AGlyphPenColor, AEnabled);
  AGlyphColor = AGlyphPenColor;
}

void TkvPCUltraFlatPainter::DrawButtonFrame(TRect& R, TkvPCNavigatorButtonState AState) {
  const TColor c = AState == nbsPressed || AState == nbsHot ? OutlineColor() : clBtnShadow;
  DrawRing(Canvas(), R, c, c);
  R = Deflate(R, 1);
}

void TkvPCUltraFlatPainter::PaintFrame() {
  const TRect r = GetPageFrameRect();
  TkvBorders sides = kvAllBorders;
  switch (ParentInfo()->TabPosition()) {
    case tpTop: sides.Exclude(bTop); break;
    case tpBottom: sides.Exclude(bBottom); break;
    case tpLeft: sides.Exclude(bLeft); break;
    case tpRight: sides.Exclude(bRight); break;
  }
  DrawRing(Canvas(), r, clBtnShadow, clBtnShadow, sides);
}

void TkvPCUltraFlatPainter::DrawSelectedTabOutline(const TRect& R) {
  TkvTab* tab = ParentInfo()->VisibleTab(ParentInfo()->SelectedTab());
  const TkvTabRowKind kind = tab->GetRowKind();
  const bool vertical = IsVerticalRow();
  const Integer w = vertical ? R.Height() : R.Width(), h = vertical ? R.Width() : R.Height();
  std::vector<TPoint> points;
  for (const TPoint& p : {TPoint(0, h - 1), TPoint(0, 0), TPoint(w - 1, 0), TPoint(w - 1, h - 1)})
    points.push_back(TurnTabPoint(p, R, kind));
  points.push_back(SelectedTabJoin(R));
  DrawTabPolyline(Canvas(), points, OutlineColor());
}

void TkvPCUltraFlatPainter::DrawRowLines(const TRect& R, Integer ARow) {
  const TColor dark = OutlineColor();
  const bool selectedRow = IsSelectedRow(ARow);
  const TColor colors[3] = {clBtnFace, selectedRow ? clBtnFace : dark, selectedRow ? dark : clBtnFace};
  for (int i = 0; i < 3; ++i) Canvas()->FillColor(RowLineRect(R, ARow, i), colors[i]);
}

bool TkvPCOffice11Painter::IsMainStyleFor(TkvPCPainterClass, TkvLookAndFeel* ALookAndFeel) {
  return PCLookAndFeelStyleKind(ALookAndFeel) == 4;
}

// The Office 2003 colour set's entries the tabs use: the page pair is 0 and 1
// (the page, unselected tabs and rows), the selected pair 22 and 23 (the
// selected tab, a hot button), the pressed pair 24 and 25, the separator pair
// 14 and 15, the frame 21, the glyph 30 and the disabled glyph 31. Without an
// Office 2003 scheme these entries hold the mixes of system colours the
// classic scheme gives them.
TColor TkvPCOffice11Painter::PageColor1() { return Office11SchemeColor(0); }
TColor TkvPCOffice11Painter::PageColor2() { return Office11SchemeColor(1); }
TColor TkvPCOffice11Painter::SelectedColor1() { return Office11SchemeColor(22); }
TColor TkvPCOffice11Painter::SelectedColor2() { return Office11SchemeColor(23); }
TColor TkvPCOffice11Painter::PressedColor1() { return Office11SchemeColor(24); }
TColor TkvPCOffice11Painter::PressedColor2() { return Office11SchemeColor(25); }
TColor TkvPCOffice11Painter::SeparatorColor1() { return Office11SchemeColor(14); }
TColor TkvPCOffice11Painter::SeparatorColor2() { return Office11SchemeColor(15); }
TColor TkvPCOffice11Painter::FrameColor() { return Office11SchemeColor(21); }
TColor TkvPCOffice11Painter::GlyphColor() { return Office11SchemeColor(30); }
TColor TkvPCOffice11Painter::DisabledGlyphColor() { return Office11SchemeColor(31); }

void TkvPCOffice11Painter::FillGradient(TkvCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2) {
  if (!ParentInfo()->Options().Contains(pcoGradient)) {
    ACanvas->FillColor(R, GetMiddleColor(AColor1, AColor2, 50));
    return;
  }
  ::FillGradient(ACanvas, R, AColor1, AColor2, !IsVerticalRow());
}

void TkvPCOffice11Painter::GetTabsSpacing(TkvPCPair& ASpacing) {
  ASpacing = {2, 4};
  if (ParentInfo()->Rotate()) std::swap(ASpacing.First, ASpacing.Second);
}

void TkvPCOffice11Painter::GetSeparatorOffsets(TkvPCPair& AOffsets) {
  const TkvTabPosition tp = ParentInfo()->TabPosition();
  AOffsets = tp == tpTop || tp == tpLeft ? TkvPCPair{0, 2} : TkvPCPair{3, -1};
}

TColor TkvPCOffice11Painter::GetTabColor(Integer AVisibleIndex) {
  if (ParentInfo()->VisibleTab(AVisibleIndex)->Highlighted()) return clHighlight;
  return GetTabBaseColor(AVisibleIndex);
}

TColor TkvPCOffice11Painter::GetPageColor() {
  const Integer selected = ParentInfo()->SelectedTab();
  if (selected != -1 && ParentInfo()->TabPage(selected)) return ParentInfo()->PageColor(selected);
  return GetMiddleColor(PageColor1(), PageColor2(), 50);
}

bool TkvPCOffice11Painter::DrawsContentLast(Integer AVisibleIndex) {
  return AVisibleIndex != ParentInfo()->SelectedTab() && GetTabColor(AVisibleIndex) == clDefault;
}

bool TkvPCOffice11Painter::NeedsRedrawOnResize() {
  return ParentInfo()->Options().Contains(pcoGradient) && ParentInfo()->Options().Contains(pcoGradientClientArea);
}

bool TkvPCOffice11Painter::HasOppositeLine() {
  return !HasFrame() && ParentInfo()->RowCount() > 0 && !ParentInfo()->HideTabs() && ParentInfo()->HasRowsOnBothSides();
}

TRect TkvPCOffice11Painter::OppositeLineRect() {
  const TRect p = GetPageFrameRect();
  switch (ParentInfo()->TabPosition()) {
    case tpTop: return TRect(p.Left, p.Bottom - 1, p.Right, p.Bottom);
    case tpBottom: return TRect(p.Left, p.Top, p.Right, p.Top + 1);
    case tpLeft: return TRect(p.Right - 1, p.Top, p.Right, p.Bottom);
    case tpRight: return TRect(p.Left, p.Top, p.Left + 1, p.Bottom);
  }
  return TRect();
}

void TkvPCOffice11Painter::GetPageClientRectOffset(TRect& R) {
  TkvPCUltraFlatPainter::GetPageClientRectOffset(R);
  if (HasOppositeLine()) ++R.Bottom;
}

void TkvPCOffice11Painter::FillPageClientRect() {
  // Rows on both sides of an unframed page: a line in the frame colour
  // closes the page on the side opposite the tabs.
  if (HasOppositeLine()) Canvas()->FillColor(OppositeLineRect(), FrameColor());
  const TRect r = GetPageClientRect();
  TWinControl* page = ParentInfo()->ActivePageControl();
  if (page && !page->ParentColor()) {
    Canvas()->FillColor(r, page->Color());
    return;
  }
  const TkvPCOptions o = ParentInfo()->Options();
  if (o.Contains(pcoGradient) && o.Contains(pcoGradientClientArea))
    ::FillGradient(Canvas(), r, PageColor1(), PageColor2(), !IsVerticalRow());
  else
    Canvas()->FillColor(r, GetMiddleColor(PageColor1(), PageColor2(), 50));
}

void TkvPCOffice11Painter::PaintFrame() {
  TRect r = GetPageFrameRect();
  DrawRing(Canvas(), r, FrameColor(), FrameColor());
}

void TkvPCOffice11Painter::FillTabBackground(TkvCanvas* ACanvas, const TRect& R, Integer AVisibleIndex) {
  if (AVisibleIndex == -1) {
    FillGradient(ACanvas, R, PageColor1(), PageColor2());
    return;
  }
  const TColor color = GetTabColor(AVisibleIndex);
  const bool selected = AVisibleIndex == ParentInfo()->SelectedTab();
  if (color == clDefault) {
    if (selected)
      FillGradient(ACanvas, R, SelectedColor1(), SelectedColor2());
    else
      FillGradient(ACanvas, R, PageColor1(), PageColor2());
    return;
  }
  ACanvas->FillColor(R, color);
  if (!selected) {
    TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
    const bool beforePage = tab->GetRowKind() == trkTopLeading || tab->GetRowKind() == trkLeftLeading;
    const TPoint a = TurnTabPoint(TPoint(0, (IsVerticalRow() ? R.Width() : R.Height()) - 1), R, tab->GetRowKind());
    const TPoint b = TurnTabPoint(TPoint((IsVerticalRow() ? R.Height() : R.Width()) - 1,
                                         (IsVerticalRow() ? R.Width() : R.Height()) - 1),
                                  R, tab->GetRowKind());
    ACanvas->FillColor(TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1),
                       beforePage ? PageColor2() : PageColor1());
  }
}

TColor TkvPCOffice11Painter::GetRowColor() {
  const Integer selected = ParentInfo()->SelectedTab();
  if (selected != -1 && GetTabColor(selected) != clDefault) return GetTabColor(selected);
  if (!ParentInfo()->Options().Contains(pcoGradient)) return GetMiddleColor(SelectedColor1(), SelectedColor2(), 50);
  const TkvTabPosition tp = ParentInfo()->TabPosition();
  return tp == tpTop || tp == tpLeft ? SelectedColor2() : SelectedColor1();
}

void TkvPCOffice11Painter::PrepareTabBitmap(TBitmap* ABitmap, const TRect& ABitmapRect, Integer AVisibleIndex) {
  if (AVisibleIndex < 0 || ABitmapRect.IsEmpty()) return;
  const TColor color = GetTabColor(AVisibleIndex);
  if (color != clDefault) return;
  const TRect b = ParentInfo()->VisibleTab(AVisibleIndex)->GetBoundsRect();
  const bool selected = AVisibleIndex == ParentInfo()->SelectedTab();
  const TColor c1 = selected ? SelectedColor1() : PageColor1(), c2 = selected ? SelectedColor2() : PageColor2();
  if (!ParentInfo()->Options().Contains(pcoGradient)) {
    TkvCanvas(ABitmap->Canvas()).FillColor(TRect(0, 0, ABitmap->Width(), ABitmap->Height()), GetMiddleColor(c1, c2, 50));
    return;
  }
  FillBitmapWithGradientPiece(ABitmap, ABitmapRect, b, c1, c2, !IsVerticalRow(), TextDirection());
}

void TkvPCOffice11Painter::FillButton(const TRect& R, TkvPCNavigatorButtonState AState) {
  switch (AState) {
    case nbsPressed: FillGradient(Canvas(), R, PressedColor1(), PressedColor2()); break;
    case nbsHot: FillGradient(Canvas(), R, SelectedColor1(), SelectedColor2()); break;
    default: FillGradient(Canvas(), R, PageColor1(), PageColor2()); break;
  }
}

TColor TkvPCOffice11Painter::GetButtonFrameColor() { return FrameColor(); }

void TkvPCOffice11Painter::DrawButtonFrame(TRect& R, TkvPCNavigatorButtonState AState) {
  const bool disabled = AState == nbsDisabled || !ParentControl()->Enabled();
  const TColor c = disabled ? DisabledGlyphColor() : GetButtonFrameColor();
  DrawRing(Canvas(), R, c, c);
  R = Deflate(R, 1);
}

void TkvPCOffice11Painter::GetButtonColors(TkvPCNavigatorButton AButton, TColor& AGlyphColor, TColor& AGlyphPenColor,
                                           bool& AEnabled) {
  const TkvPCNavigatorButtonState state = ParentInfo()->NavigatorButtonState(AButton);
  AEnabled = ParentControl()->Enabled() && state != nbsDisabled;
  AGlyphColor = AGlyphPenColor = AEnabled ? GlyphColor() : DisabledGlyphColor();
}

void TkvPCOffice11Painter::DrawSeparator(const TRect& R) {
  const bool vertical = IsVerticalRow();
  Canvas()->FillColor(R, SeparatorColor1());
  const TRect second = vertical ? TRect(R.Left, R.Top + 1, R.Right, R.Bottom + 1) : TRect(R.Left + 1, R.Top, R.Right + 1, R.Bottom);
  Canvas()->FillColor(second, SeparatorColor2());
}

void TkvPCOffice11Painter::DrawRowLines(const TRect& R, Integer ARow) {
  Canvas()->FillColor(RowLineRect(R, ARow, 2), FrameColor());
}

// ---------------------------------------------------------------------------
// Slanted and OneNote
// ---------------------------------------------------------------------------

Integer TkvPCSlantedPainter::CalculateCutValue() {
  if (ParentInfo()->TabSlants()->Kind() == skCutCorner) return 6;
  return ParentControl()->Tabs()->NormalHeight() - 1;
}

TkvTabSlantPositions TkvPCSlantedPainter::GetSlantedSides() {
  TkvTabSlants* slants = ParentInfo()->TabSlants();
  if (slants->Kind() == skSlant && !ParentInfo()->Rotate()) return slants->Positions();
  return TkvTabSlantPositions();
}

void TkvPCSlantedPainter::GetImageRoom(Integer& AWidth, Integer& AHeight) {
  const TSize s = ParentControl()->ImageList()->GetImageSize();
  const Integer border = ParentInfo()->ImageBorder();
  AWidth = s.cx > 0 ? s.cx + 2 * border : 0;
  AHeight = s.cy > 0 ? s.cy + 2 * border : 0;
}

Integer TkvPCSlantedPainter::GetMinTabWidthBySlants() {
  if (ParentInfo()->Rotate()) return 0;
  TkvTabSlants* slants = ParentInfo()->TabSlants();
  const Integer n = Integer(slants->Positions().Contains(spLeft)) + Integer(slants->Positions().Contains(spRight));
  if (n == 0) return 8;
  if (slants->Kind() == skSlant) return fCutValue * n - 2 * n + 8;
  return fCutValue * n + (2 - n) + 4;
}

void TkvPCSlantedPainter::GetTabContentOffsets(Integer, TkvPCPair& AOffsets) {
  TkvTabSlants* slants = ParentInfo()->TabSlants();
  if (ParentInfo()->Rotate()) {
    AOffsets = {2, slants->Kind() == skCutCorner && !slants->Positions().Empty() ? 7 : 6};
    return;
  }
  const Integer side = slants->Kind() == skSlant ? fCutValue : 6;
  AOffsets = {slants->Positions().Contains(spLeft) ? side : 3, slants->Positions().Contains(spRight) ? side : 3};
}

void TkvPCSlantedPainter::GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) {
  GetTabContentOffsets(AVisibleIndex, AOffsets);
}

Integer TkvPCSlantedPainter::GetTabWidthIndent(Integer AVisibleIndex) {
  TkvPCPair content;
  GetTabContentOffsets(AVisibleIndex, content);
  Integer indent = content.First + content.Second;
  Integer roomWidth, roomHeight;
  GetImageRoom(roomWidth, roomHeight);
  const bool tabHasImage =
      AVisibleIndex >= 0 && ParentControl()->GetTabImageIndex(ParentInfo()->VisibleTab(AVisibleIndex)->Index()) != -1;
  if (tabHasImage || (ParentInfo()->Rotate() && roomWidth > 0)) indent += roomWidth;
  return std::max(indent, GetMinTabWidthBySlants());
}

Integer TkvPCSlantedPainter::CalculateTabNormalWidth(TkvTab* ATab) {
  if (!ATab->Visible()) return 0;
  if (ParentInfo()->TabWidth() > 0) return ParentInfo()->TabWidth();
  const Integer v = ATab->GetVisibleIndex();
  Canvas()->SetFont(ParentInfo()->Font());
  Integer w = GetTabWidthIndent(v) + Canvas()->TextWidth(ATab->Caption());
  TCustomImageList* images = ParentControl()->Images();
  if ((v >= 0 && ParentControl()->GetTabImageIndex(ATab->Index()) != -1) ||
      (images && images->Count() > 0 && ParentInfo()->Rotate()))
    w += 3;
  return std::max(w, GetTabWidthIndent(v));
}

Integer TkvPCSlantedPainter::CalculateTabNormalHeight() {
  Canvas()->SetFont(ParentInfo()->Font());
  TkvPCOffsets text, image;
  text = ParentInfo()->Rotate() ? TkvPCOffsets{0, 4, 0, 2} : TkvPCOffsets{0, 5, 0, 1};
  GetDrawImageOffsets(-1, image);
  Integer roomWidth, roomHeight;
  GetImageRoom(roomWidth, roomHeight);
  const Integer h = std::max(Canvas()->TextHeight("Zg") + text.Top + text.Bottom, roomHeight + image.Top + image.Bottom);
  return std::max(h, ParentInfo()->TabHeight());
}

void TkvPCSlantedPainter::GetTabsSpacing(TkvPCPair& ASpacing) {
  const TkvTabSlantPositions sides = GetSlantedSides();
  const Integer n = Integer(sides.Contains(spLeft)) + Integer(sides.Contains(spRight));
  ASpacing = {n == 0 ? 1 : -(fCutValue / 2) * n, -3};
  if (ParentInfo()->Rotate()) std::swap(ASpacing.First, ASpacing.Second);
}

void TkvPCSlantedPainter::GetDrawImageOffsets(Integer, TkvPCOffsets& AOffsets) {
  if (!ParentInfo()->Rotate()) {
    AOffsets = {0, 4, 0, 1};
    return;
  }
  TkvTabSlants* slants = ParentInfo()->TabSlants();
  const Integer v = slants->Kind() == skCutCorner && !slants->Positions().Empty() ? 3 : 2;
  AOffsets = {0, v, 0, v};
}

void TkvPCSlantedPainter::GetDrawTextOffsets(Integer, TkvPCOffsets& AOffsets) {
  AOffsets = ParentInfo()->Rotate() ? TkvPCOffsets{0, 4, 0, 2} : TkvPCOffsets{0, 5, 0, 1};
  TkvPCPair content;
  GetTabContentOffsets(-1, content);
  AOffsets.Left = content.First;
  AOffsets.Right = content.Second;
}

TColor TkvPCSlantedPainter::GetTabColor(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  if (tab->Highlighted()) return clHighlight;
  const TColor c = GetTabBaseColor(AVisibleIndex);
  if (c != clDefault) return c;
  return ParentInfo()->FixedFrameWidth() ? clBtnFace : ParentInfo()->Color();
}

TColor TkvPCSlantedPainter::GetPageColor() {
  const Integer selected = ParentInfo()->SelectedTab();
  if (ParentInfo()->FixedFrameWidth() && selected != -1) return GetTabColor(selected);
  return TkvPCStandardPainter::GetPageColor();
}

void TkvPCSlantedPainter::AdjustTabsArea(TkvPCTabsAreaInfo& AInfo) {
  const TkvTabSlantPositions sides = GetSlantedSides();
  const bool vertical = IsVerticalRow();
  if (sides.Contains(spLeft)) {
    if (!vertical) ++AInfo.StartPoint.X; else --AInfo.EndPoint.Y;
    --AInfo.AvailableLength;
  }
  if (sides.Contains(spRight)) {
    if (!vertical) --AInfo.EndPoint.X; else ++AInfo.StartPoint.Y;
    --AInfo.AvailableLength;
  }
}

Integer TkvPCSlantedPainter::GetButtonWidth(TkvPCNavigatorButton AButton) {
  switch (AButton) {
    case nbGoDialog: return 13;
    case nbClose: return 16;
    default: return 17;
  }
}

Integer TkvPCSlantedPainter::GetButtonsDistance(TkvPCNavigatorButton A, TkvPCNavigatorButton B) {
  return A == nbClose || B == nbClose ? 3 : 1;
}

TColor TkvPCSlantedPainter::GetButtonFaceColor(TkvPCNavigatorButtonState AState) {
  switch (AState) {
    case nbsHot: return GetMiddleColor(clBtnFace, clWhite, 35);
    case nbsPressed: return GetMiddleColor(clBtnFace, clBlack, 90);
    default: return clBtnFace;
  }
}

void TkvPCSlantedPainter::GetButtonColors(TkvPCNavigatorButton AButton, TColor& AGlyphColor, TColor& AGlyphPenColor,
                                          bool& AEnabled) {
  const TkvPCNavigatorButtonState state = ParentInfo()->NavigatorButtonState(AButton);
  AEnabled = ParentControl()->Enabled() && state != nbsDisabled;
  if (!AEnabled)
    AGlyphColor = clBtnShadow;
  else if (state == nbsPressed)
    AGlyphColor = GetMiddleColor(ParentInfo()->Color(), clWhite, 10);
  else
    AGlyphColor = clBtnText;
  AGlyphPenColor = AGlyphColor;
}

void TkvPCSlantedPainter::DrawButtonFrame(TRect& R, TkvPCNavigatorButtonState AState) {
  const TColor c = AState == nbsHot || AState == nbsPressed ? clBlack : clBtnShadow;
  DrawRing(Canvas(), R, c, c);
  R = Deflate(R, 1);
}

void TkvPCSlantedPainter::PaintFrame() {
  const TRect p = GetPageFrameRect();
  const TRect ring(p.Left - 1, p.Top - 1, p.Right + 1, p.Bottom + 1);
  DrawRing(Canvas(), ring, GetBorderColor(), GetBorderColor());
  // The page's edge row between the page rectangle and its client rectangle
  // is the page's too; the client rectangle follows (FillPageClientRect).
  const TRect client = GetPageClientRect();
  const TColor page = GetPageColor();
  TkvCanvas* c = Canvas();
  c->FillColor(TRect(p.Left, p.Top, p.Right, client.Top), page);
  c->FillColor(TRect(p.Left, client.Bottom, p.Right, p.Bottom), page);
  c->FillColor(TRect(p.Left, client.Top, client.Left, client.Bottom), page);
  c->FillColor(TRect(client.Right, client.Top, p.Right, client.Bottom), page);
  // The ring lies one pixel outside the page rectangle: kept from what is painted after.
  c->ExcludeClipRect(TRect(ring.Left, ring.Top, ring.Right, p.Top));
  c->ExcludeClipRect(TRect(ring.Left, p.Bottom, ring.Right, ring.Bottom));
  c->ExcludeClipRect(TRect(ring.Left, p.Top, p.Left, p.Bottom));
  c->ExcludeClipRect(TRect(p.Right, p.Top, ring.Right, p.Bottom));
}

std::vector<TPoint> TkvPCSlantedPainter::TabOutline(Integer AVisibleIndex, bool) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect b = tab->GetBoundsRect();
  const bool vertical = IsVerticalRow();
  const Integer w = vertical ? b.Height() : b.Width(), h = vertical ? b.Width() : b.Height();
  TkvTabSlants* slants = ParentInfo()->TabSlants();
  const bool cut = slants->Kind() == skCutCorner;
  const bool rotate = ParentInfo()->Rotate();
  auto slanted = [&](TkvTabSlantPosition side) { return slants->Positions().Contains(side) && (!rotate || cut); };
  std::vector<TPoint> up;
  // The left side from the page upwards, the top edge, the right side down to the page.
  const bool anyCut = cut && !slants->Positions().Empty();
  if (slanted(spLeft))
    up = cut ? std::vector<TPoint>{{0, h - 1}, {0, 6}, {6, 0}} : std::vector<TPoint>{{0, h - 1}, {h - 1, 0}};
  else if (anyCut)
    up = {{0, h - 1}, {0, 0}};
  else
    up = {{0, h - 1}, {0, 2}, {2, 0}};
  if (slanted(spRight))
    up.insert(up.end(), cut ? std::initializer_list<TPoint>{{w - 7, 0}, {w - 1, 6}, {w - 1, h - 1}}
                            : std::initializer_list<TPoint>{{w - h, 0}, {w - 1, h - 1}});
  else if (anyCut)
    up.insert(up.end(), {{w - 1, 0}, {w - 1, h - 1}});
  else
    up.insert(up.end(), {{w - 3, 0}, {w - 1, 2}, {w - 1, h - 1}});
  std::vector<TPoint> points;
  for (const TPoint& p : up) points.push_back(TurnTabPoint(p, b, tab->GetRowKind()));
  return points;
}

TkvRegion* TkvPCSlantedPainter::CreateTabRegion(Integer AVisibleIndex, bool AInner) {
  return AInner ? CreateTabInnerRegion(TabOutline(AVisibleIndex, false)) : CreateTabFigureRegion(TabOutline(AVisibleIndex, false));
}

const TkvRegion& TkvPCSlantedPainter::TabShape(Integer AVisibleIndex, bool AInner) {
  std::vector<TShape>& shapes = fShapes[AInner ? 1 : 0];
  if (size_t(AVisibleIndex) >= shapes.size()) shapes.resize(size_t(AVisibleIndex) + 1);
  TShape& shape = shapes[size_t(AVisibleIndex)];
  // Nothing moves while the tabs are painted: a shape found unchanged once in the pass holds.
  if (fHitTable && shape.Region && shape.Pass == fPass) return *shape.Region;
  std::vector<TPoint> outline = TabOutline(AVisibleIndex, AInner);
  if (!shape.Region || shape.Outline != outline) {
    shape.Region.reset(CreateTabRegion(AVisibleIndex, AInner));
    shape.Outline = std::move(outline);
  }
  if (fHitTable) shape.Pass = fPass;
  return *shape.Region;
}

namespace {
TkvRegion* CopyOf(const TkvRegion& ARegion) {
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(copy, ARegion.Handle(), nullptr, RGN_COPY);
  return new TkvRegion(copy);
}
}  // namespace

TkvRegion* TkvPCSlantedPainter::GetTabClipRegion(Integer AVisibleIndex) {
  TkvRegion* region = CopyOf(TabShape(AVisibleIndex, false));
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  TRect visible = tab->GetVisibleRect();
  if (AVisibleIndex == ParentInfo()->SelectedTab()) {
    visible = GrownTowardsPage(visible, tab->GetRowKind());
    const TRect b = tab->GetBoundsRect();
    const TPoint a = TurnTabPoint(TPoint(0, IsVerticalRow() ? b.Width() : b.Height()), b, tab->GetRowKind());
    const TPoint z = TurnTabPoint(TPoint((IsVerticalRow() ? b.Height() : b.Width()) - 1,
                                         IsVerticalRow() ? b.Width() : b.Height()),
                                  b, tab->GetRowKind());
    region->Combine(new TkvRegion(TRect(std::min(a.X, z.X), std::min(a.Y, z.Y), std::max(a.X, z.X) + 1,
                                        std::max(a.Y, z.Y) + 1)),
                    roAdd);
  }
  TRect box;
  GetRgnBox(region->Handle(), &box);
  // Mostly the whole tab is shown: nothing to cut.
  if (!(visible.Left <= box.Left && visible.Top <= box.Top && box.Right <= visible.Right && box.Bottom <= visible.Bottom))
    region->Combine(new TkvRegion(visible), roIntersect);
  return region;
}

Integer TkvPCSlantedPainter::DisplayedTabAt(Integer X, Integer Y) {
  TkvCustomTabControl* control = ParentControl();
  if (!fHitTable) return control->GetVisibleTabIndexAt(X, Y);
  const TPoint p(X, Y);
  for (const THitRow& row : fHitRows) {
    if (!row.Box.Contains(p)) continue;
    for (Integer v = row.First; v <= row.Last; ++v)
      if (fHitRects[size_t(v - control->FirstVisibleTab())].Contains(p) && IsPointInTab(v, X, Y)) return v;
  }
  return -1;
}

bool TkvPCSlantedPainter::IsPointInTab(Integer AVisibleIndex, Integer X, Integer Y) {
  if (!TabShape(AVisibleIndex, false).PtInRegion(X, Y)) return false;
  const Integer next = AVisibleIndex + 1;
  return !(next <= ParentControl()->LastVisibleTab() && next == ParentInfo()->SelectedTab() &&
           TabShape(next, false).PtInRegion(X, Y));
}

void TkvPCSlantedPainter::GetTabGradientColors(Integer AVisibleIndex, TColor& AFirst, TColor& ASecond) {
  const TColor c = GetTabColor(AVisibleIndex);
  if (ParentInfo()->VisibleTab(AVisibleIndex)->IsHot()) {
    AFirst = ChangeColorBrightness(c, 20);
    ASecond = c;
  } else {
    AFirst = ChangeColorBrightness(c, 13);
    ASecond = ScaleColorPercent(c, 90);
  }
}

void TkvPCSlantedPainter::FillTabGradient(TkvCanvas* ACanvas, const TRect& R, bool AVertical, Integer AVisibleIndex) {
  TColor first, second;
  GetTabGradientColors(AVisibleIndex, first, second);
  const TkvTabPosition tp = ParentInfo()->TabPosition();
  if (UsesHotGradient() && (tp == tpBottom || tp == tpRight)) std::swap(first, second);
  ::FillGradient(ACanvas, R, first, second, AVertical);
}

void TkvPCSlantedPainter::DrawTabOutline(Integer AVisibleIndex, const TRect&) {
  const std::vector<TPoint> outline = TabOutline(AVisibleIndex, false);
  DrawTabPolyline(Canvas(), outline, GetBorderColor());
  // The shape claims its foot row too (the polygon closes there): the row's
  // base line under a tab, the tab's colour under the selected one, which
  // joins the page.
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect b = tab->GetBoundsRect();
  const bool vertical = IsVerticalRow();
  const Integer w = vertical ? b.Height() : b.Width(), h = vertical ? b.Width() : b.Height();
  const TColor foot = AVisibleIndex == ParentInfo()->SelectedTab() ? GetTabColor(AVisibleIndex) : GetBorderColor();
  if (w > 2) Canvas()->FillColor(TurnedRow(1, w - 2, h - 1, b, tab->GetRowKind()), foot);
}

void TkvPCSlantedPainter::DrawTabHighlightBar(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  if (!tab->IsHot() && AVisibleIndex != ParentInfo()->SelectedTab()) return;
  const TRect b = tab->GetBoundsRect();
  const Integer thickness = GetFrameWidth() + 3;
  TRect bar;
  switch (tab->GetRowKind()) {
    case trkTopLeading: bar = TRect(b.Left, b.Top, b.Right, b.Top + thickness); break;
    case trkTopTrailing: bar = TRect(b.Left, b.Bottom - thickness, b.Right, b.Bottom); break;
    case trkLeftLeading: bar = TRect(b.Left, b.Top, b.Left + thickness, b.Bottom); break;
    case trkLeftTrailing: bar = TRect(b.Right - thickness, b.Top, b.Right, b.Bottom); break;
  }
  Canvas()->FillColor(bar, clHighlight);
  Canvas()->ExcludeClipRect(bar);
}

void TkvPCSlantedPainter::DrawTabPageSide(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect b = tab->GetBoundsRect();
  const bool vertical = IsVerticalRow();
  const Integer w = vertical ? b.Height() : b.Width(), h = vertical ? b.Width() : b.Height();
  const TColor color = GetTabColor(AVisibleIndex);
  if (w > 0) Canvas()->FillColor(TurnedRow(0, w - 1, h, b, tab->GetRowKind()), color);
  const TkvTabSlantPositions sides = GetSlantedSides();
  if (!sides.Contains(spLeft)) {
    const TPoint q = TurnTabPoint(TPoint(0, h), b, tab->GetRowKind());
    Canvas()->SetPixel(q.X, q.Y, GetBorderColor());
  }
  if (!sides.Contains(spRight)) {
    const TPoint q = TurnTabPoint(TPoint(w - 1, h), b, tab->GetRowKind());
    Canvas()->SetPixel(q.X, q.Y, GetBorderColor());
  }
}

void TkvPCSlantedPainter::DrawTab(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect b = tab->GetBoundsRect();
  const bool selected = AVisibleIndex == ParentInfo()->SelectedTab();
  SaveClipRgn();
  DrawTabOutline(AVisibleIndex, b);
  // The kept shape itself: the canvas moves it by its origin and back.
  Canvas()->ApplyClipRegion(const_cast<TkvRegion*>(&TabShape(AVisibleIndex, true)), roIntersect, true, false);
  DrawTabHighlightBar(AVisibleIndex);
  if (ParentInfo()->Options().Contains(pcoGradient) && (!selected || UsesHotGradient()))
    FillTabGradient(Canvas(), b, !IsVerticalRow(), AVisibleIndex);
  else
    Canvas()->FillColor(b, GetTabColor(AVisibleIndex));
  RestoreClipRgn();
  if (selected) DrawTabPageSide(AVisibleIndex);
  if (selected && ParentControl()->IsFocused() && !ImageAndTextInfo().TextRect.IsEmpty()) {
    TRect f = ImageAndTextInfo().TextRect;
    if (TextDirection() == tdHorizontal)
      f = TRect(f.Left - 3, f.Top - 2, f.Right + 3, f.Bottom + 2);
    else
      f = TRect(f.Left - 2, f.Top - 3, f.Right + 2, f.Bottom + 3);
    DrawFocusRectOf(AVisibleIndex, f);
  }
}

// What the slanted painters have painted of their tabs and page, each piece
// (a tab's clip region, a row's base line, what the page took) with its box,
// by row. A tab is painted under the clip it had at the start cut to its box,
// less what has been painted there before it: the same pixels as under a clip
// that collects every piece, which would grow with each tab and make every
// later clip operation dearer. The background follows row by row, each row's
// box less what was painted in it, and then in one fill where no row lies.
class TkvPCPaintedPieces {
 public:
  TkvPCPaintedPieces(TkvCanvas* ACanvas, Integer ARows)
      : fStart(ACanvas->CopyClipRegion()), fRows(size_t(std::max<Integer>(ARows, 0)) + 1) {}

  const TkvRegion& Start() const { return *fStart; }

  // The clip as it would be with every piece so far taken out of it, for
  // painting within R (a new region). A finished row goes out as what its
  // union has within R, a row being painted piece by piece.
  TkvRegion* ClipFor(const TRect& R) const {
    auto* clip = new TkvRegion(R);
    clip->Combine(fStart.get(), roIntersect, false);
    for (const TRow& row : fRows) {
      if (!Meets(row.Box, R)) continue;
      if (row.Union) {
        auto* part = new TkvRegion(R);
        part->Combine(row.Union.get(), roIntersect, false);
        clip->Combine(part, roSubtract);
        continue;
      }
      for (const TPiece& piece : row.Pieces)
        if (Meets(piece.Box, R)) clip->Combine(piece.Region.get(), roSubtract, false);
    }
    return clip;
  }

  // ARow: the piece's row, or -1 for one of no row.
  void Add(TkvRegion* ARegion, Integer ARow) {
    TRow& row = RowOf(ARow);
    TRect box;
    GetRgnBox(ARegion->Handle(), &box);
    UnionRect(row.Box, row.Box, box);
    if (row.Union) {
      row.Union->Combine(ARegion, roAdd);
      return;
    }
    row.Pieces.push_back({box, std::unique_ptr<TkvRegion>(ARegion)});
  }

  // The row's pieces become one union; what it gets later joins that.
  void FinishRow(Integer ARow) {
    TRow& row = RowOf(ARow);
    if (row.Union || row.Pieces.empty()) return;
    std::vector<std::unique_ptr<TkvRegion>> regions;
    for (TPiece& piece : row.Pieces) regions.push_back(std::move(piece.Region));
    row.Union = Joined(std::move(regions));
    row.Pieces.clear();
  }

  // The boxes of the rows (and of the pieces of no row) that hold a piece.
  std::vector<TRect> Boxes() const {
    std::vector<TRect> boxes;
    for (const TRow& row : fRows)
      if (!row.Box.IsEmpty()) boxes.push_back(row.Box);
    return boxes;
  }

  // The clip of the start less every piece (a new region).
  TkvRegion* ClipOutAll() {
    std::vector<std::unique_ptr<TkvRegion>> unions;
    for (size_t r = 0; r < fRows.size(); ++r) {
      FinishRow(Integer(r) + 1 == Integer(fRows.size()) ? -1 : Integer(r));
      if (fRows[r].Union) unions.push_back(std::move(fRows[r].Union));
    }
    auto* clip = CopyOf(*fStart);
    std::unique_ptr<TkvRegion> all = Joined(std::move(unions));
    if (all) clip->Combine(all.get(), roSubtract, false);
    return clip;
  }

 private:
  struct TPiece {
    TRect Box;
    std::unique_ptr<TkvRegion> Region;
  };
  struct TRow {
    TRect Box;
    std::vector<TPiece> Pieces;
    std::unique_ptr<TkvRegion> Union;
  };
  TRow& RowOf(Integer ARow) {
    return fRows[ARow >= 0 && size_t(ARow) + 1 < fRows.size() ? size_t(ARow) : fRows.size() - 1];
  }
  static bool Meets(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
  }
  // The union of the regions, joined in pairs: no union is walked once for
  // each region that joins it.
  static std::unique_ptr<TkvRegion> Joined(std::vector<std::unique_ptr<TkvRegion>> ARegions) {
    while (ARegions.size() > 1) {
      std::vector<std::unique_ptr<TkvRegion>> joined;
      for (size_t i = 0; i < ARegions.size(); i += 2) {
        if (i + 1 < ARegions.size()) ARegions[i]->Combine(ARegions[i + 1].get(), roAdd, false);
        joined.push_back(std::move(ARegions[i]));
      }
      ARegions = std::move(joined);
    }
    return ARegions.empty() ? nullptr : std::move(ARegions.front());
  }
  std::unique_ptr<TkvRegion> fStart;
  std::vector<TRow> fRows;
};

TkvPCSlantedPainter::~TkvPCSlantedPainter() = default;

void TkvPCSlantedPainter::Paint() {
  fPainted.reset();
  TkvPCStandardPainter::Paint();
  fPainted.reset();
}

void TkvPCSlantedPainter::PaintTabs() {
  TkvCustomTabControl* control = ParentControl();
  if (control->FirstVisibleTab() < 0) return;
  const Integer selected = ParentInfo()->SelectedTab();
  const Integer k = control->LeadingRowCount(), rows = control->RowCount();
  std::vector<std::vector<Integer>> byRow(size_t(std::max<Integer>(rows, 0)));
  for (Integer v = control->FirstVisibleTab(); v <= control->LastVisibleTab(); ++v) {
    TkvTab* tab = ParentInfo()->VisibleTab(v);
    if (tab->IsVisibleOnScreen() && tab->VisibleRow() >= 0 && tab->VisibleRow() < rows)
      byRow[size_t(tab->VisibleRow())].push_back(v);
  }
  // Nothing moves while the tabs are painted: where each one is shown is taken once.
  fHitRects.clear();
  fHitRows.clear();
  for (Integer v = control->FirstVisibleTab(); v <= control->LastVisibleTab(); ++v) {
    TkvTab* tab = ParentInfo()->VisibleTab(v);
    const TRect r = tab->GetVisibleRect();
    fHitRects.push_back(r);
    if (fHitRows.empty() || ParentInfo()->VisibleTab(fHitRows.back().First)->VisibleRow() != tab->VisibleRow())
      fHitRows.push_back({v, v, r});
    fHitRows.back().Last = v;
    UnionRect(fHitRows.back().Box, fHitRows.back().Box, r);
  }
  fHitTable = true;
  ++fPass;
  struct TForget {
    bool& Table;
    ~TForget() { Table = false; }
  } forget{fHitTable};
  fPainted = std::make_unique<TkvPCPaintedPieces>(Canvas(), rows);
  TkvPCPaintedPieces& painted = *fPainted;
  // As PaintTab does, under the clip the tab would have with every tab before it clipped out.
  auto paint = [&](Integer v) {
    std::unique_ptr<TkvRegion> region(GetTabClipRegion(v));
    TRect box;
    GetRgnBox(region->Handle(), &box);
    std::unique_ptr<TkvRegion> clip(painted.ClipFor(box));
    Canvas()->ApplyClipRegion(clip.get(), roSet, true, false);
    Canvas()->ApplyClipRegion(region.get(), roIntersect, true, false);
    DrawTabContent(v);
    Canvas()->ApplyClipRegion(clip.release(), roSet);
    DoAfterPaintTab(v);
    painted.Add(region.release(), ParentInfo()->VisibleTab(v)->VisibleRow());
  };
  if (selected != -1 && ParentInfo()->VisibleTab(selected)->IsVisibleOnScreen()) paint(selected);
  std::vector<Integer> order;
  for (Integer r = k - 1; r >= 0; --r) order.push_back(r);
  for (Integer r = k; r < rows; ++r) order.push_back(r);
  const TkvTabSlantPositions sides = GetSlantedSides();
  const bool vertical = IsVerticalRow();
  const Integer length = vertical ? ParentInfo()->Height() : ParentInfo()->Width();
  for (Integer row : order) {
    const std::vector<Integer>& tabs = byRow[size_t(row)];
    if (tabs.empty()) continue;
    for (Integer v : tabs)
      if (v != selected) paint(v);
    painted.FinishRow(row);
    // The row's base line along its page side, under the open feet of its
    // tabs: from the control's edge, or from the first tab's start when the
    // leading side is not slanted, to the other edge or the last tab's end.
    TkvTab* a = ParentInfo()->VisibleTab(tabs.front());
    TkvTab* z = ParentInfo()->VisibleTab(tabs.back());
    const TRect ab = a->GetBoundsRect(), zb = z->GetBoundsRect();
    const TkvTabRowKind kind = a->GetRowKind();
    const Integer across = vertical ? ab.Width() : ab.Height();
    const TPoint foot = TurnTabPoint(TPoint(0, across - 1), ab, kind);
    const Integer from = sides.Contains(spLeft) ? 0 : (vertical ? std::min(ab.Top, zb.Top) : std::min(ab.Left, zb.Left));
    const Integer to = sides.Contains(spRight) ? length
                                                : (vertical ? std::max(ab.Bottom, zb.Bottom) : std::max(ab.Right, zb.Right));
    const TRect line = vertical ? TRect(foot.X, from, foot.X + 1, to) : TRect(from, foot.Y, to, foot.Y + 1);
    if (line.IsEmpty()) continue;
    Canvas()->ApplyClipRegion(painted.ClipFor(line), roSet);
    Canvas()->FillColor(line, GetBorderColor());
    painted.Add(new TkvRegion(line), row);
  }
  // A style drawing its background natively needs the clip with every tab
  // taken out; else the page and the background follow the pieces.
  if (IsNativePainting()) {
    Canvas()->ApplyClipRegion(painted.ClipOutAll(), roSet);
    fPainted.reset();
    return;
  }
  Canvas()->ApplyClipRegion(CopyOf(painted.Start()), roSet);
}

void TkvPCSlantedPainter::PaintPageArea() {
  if (!fPainted) {
    TkvPCStandardPainter::PaintPageArea();
    return;
  }
  // The page and its frame lie within the page rectangle grown by the frame:
  // painted under the clip the pieces leave there, and what they take out of
  // it becomes a piece of its own.
  TRect area = GetPageFrameRect();
  InflateRect(area, 2, 2);
  std::unique_ptr<TkvRegion> before(fPainted->ClipFor(area));
  Canvas()->ApplyClipRegion(CopyOf(*before), roSet);
  TkvPCStandardPainter::PaintPageArea();
  std::unique_ptr<TkvRegion> after(Canvas()->CopyClipRegion());
  before->Combine(after.get(), roSubtract, false);
  fPainted->Add(before.release(), -1);
  Canvas()->ApplyClipRegion(CopyOf(fPainted->Start()), roSet);
}

void TkvPCSlantedPainter::PaintBackground() {
  if (!fPainted) {
    TkvPCStandardPainter::PaintBackground();
    return;
  }
  const TColor color = GetBackgroundColor();
  TkvCanvas* c = Canvas();
  std::unique_ptr<TkvRegion> rest(CopyOf(fPainted->Start()));
  for (const TRect& box : fPainted->Boxes()) {
    c->ApplyClipRegion(fPainted->ClipFor(box), roSet);
    c->FillColor(box, color);
    rest->Combine(new TkvRegion(box), roSubtract);
  }
  c->ApplyClipRegion(rest.release(), roSet);
  c->FillColor(TRect(0, 0, ParentInfo()->Width(), ParentInfo()->Height()), color);
}

void TkvPCSlantedPainter::PrepareTabBitmap(TBitmap* ABitmap, const TRect& ABitmapRect, Integer AVisibleIndex) {
  if (AVisibleIndex < 0 || ABitmapRect.IsEmpty() || !ParentInfo()->Options().Contains(pcoGradient)) return;
  const bool selected = AVisibleIndex == ParentInfo()->SelectedTab();
  if (selected && !UsesHotGradient()) return;
  TColor first, second;
  GetTabGradientColors(AVisibleIndex, first, second);
  const TkvTabPosition tp = ParentInfo()->TabPosition();
  if (UsesHotGradient() && (tp == tpBottom || tp == tpRight)) std::swap(first, second);
  FillBitmapWithGradientPiece(ABitmap, ABitmapRect, ParentInfo()->VisibleTab(AVisibleIndex)->GetBoundsRect(), first,
                              second, !IsVerticalRow(), TextDirection());
}

Integer TkvPCOneNotePainter::CalculateCutValue() { return ParentControl()->Tabs()->NormalHeight() + 2; }

void TkvPCOneNotePainter::GetTabsSpacing(TkvPCPair& ASpacing) { ASpacing = {5 - fCutValue, -3}; }

void TkvPCOneNotePainter::GetTabContentOffsets(Integer, TkvPCPair& AOffsets) {
  AOffsets = {fCutValue, 4};
  if (ParentInfo()->Options().Contains(pcoTopToBottomText)) std::swap(AOffsets.First, AOffsets.Second);
}

void TkvPCOneNotePainter::GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) {
  GetTabContentOffsets(AVisibleIndex, AOffsets);
}

void TkvPCOneNotePainter::GetDrawImageOffsets(Integer, TkvPCOffsets& AOffsets) { AOffsets = {0, 3, 0, 1}; }

void TkvPCOneNotePainter::GetDrawTextOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) {
  AOffsets = {0, 4, 0, 1};
  TkvPCPair content;
  GetTabContentOffsets(AVisibleIndex, content);
  AOffsets.Left = content.First;
  AOffsets.Right = content.Second;
}

void TkvPCOneNotePainter::GetButtonsRegionExtension(TRect& R) {
  R = ParentInfo()->FixedFrameWidth() ? TRect(0, 2, 0, 0) : TRect();
}

void TkvPCOneNotePainter::AdjustTabsArea(TkvPCTabsAreaInfo& AInfo) {
  if (!IsVerticalRow()) {
    AInfo.StartPoint.X += 4;
    AInfo.EndPoint.X -= 4;
  } else {
    AInfo.StartPoint.Y += 4;
    AInfo.EndPoint.Y -= 4;
  }
  AInfo.AvailableLength -= 8;
}

std::vector<TPoint> TkvPCOneNotePainter::TabOutline(Integer AVisibleIndex, bool AInner) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  TRect b = tab->GetBoundsRect();
  const bool vertical = IsVerticalRow();
  const TkvTabRowKind kind = tab->GetRowKind();
  std::vector<TPoint> up;
  if (!AInner) {
    // The shape: the rectangle grown by one on every side.
    const Integer w = (vertical ? b.Height() : b.Width()) + 2, h = (vertical ? b.Width() : b.Height()) + 2;
    b = TRect(b.Left - 1, b.Top - 1, b.Right + 1, b.Bottom + 1);
    const Integer l = 0, bb = h;
    // A row right of the page steps its foot; a row left of it rounds the far corner one pixel wider.
    if (kind == trkLeftTrailing)
      up = {{l - 1, bb - 1}, {l - 1, bb - 3}, {l + 2, bb - 3}, {l + h - 2, bb - h + 2}};
    else
      up = {{l, bb - 2}, {l + 1, bb - 2}, {l + h - 3, bb - h + 3}};
    up.push_back({l + h + 2, bb - h});
    if (kind == trkLeftLeading)
      up.insert(up.end(), {{l + w - 5, bb - h}, {l + w - 1, bb - h + 4}});
    else
      up.insert(up.end(), {{l + w - 4, bb - h}, {l + w - 1, bb - h + 3}});
    up.push_back({l + w - 1, bb - 1});
  } else {
    const Integer w = vertical ? b.Height() : b.Width(), h = vertical ? b.Width() : b.Height();
    up = {{2, h}, {h - 2, 3 + 1}, {h + 2, 1 + 1}, {w - 2, 1 + 1}, {w - 2, h}};
  }
  std::vector<TPoint> points;
  for (TPoint p : up) points.push_back(TurnTabPoint(p, b, kind));
  return points;
}

TkvRegion* TkvPCOneNotePainter::CreateTabRegion(Integer AVisibleIndex, bool AInner) {
  return CreateTabFigureRegion(TabOutline(AVisibleIndex, AInner));
}

TColor TkvPCOneNotePainter::ColorBeside(const TPoint& P) {
  const Integer v = DisplayedTabAt(P.X, P.Y);
  if (v == -1) return ParentInfo()->Color();
  const TColor c = GetTabColor(v);
  return c == clDefault ? ParentInfo()->Color() : c;
}

void TkvPCOneNotePainter::DrawTabOutline(Integer AVisibleIndex, const TRect& R) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TkvTabRowKind kind = tab->GetRowKind();
  const bool vertical = IsVerticalRow();
  const Integer w = vertical ? R.Height() : R.Width(), h = vertical ? R.Width() : R.Height();
  const TkvPCOneNotePalette& palette = OneNotePalette();
  const TColor tabColor = Rgb(GetTabColor(AVisibleIndex) == clDefault ? ParentInfo()->Color() : GetTabColor(AVisibleIndex));
  TColor outer, inner1, inner2;
  if (tab->IsHot()) {
    outer = inner1 = inner2 = palette.Hot;
  } else if (AVisibleIndex == ParentInfo()->SelectedTab()) {
    outer = palette.Border;
    inner1 = GetMiddleColor(clWhite, tabColor, 60);
    inner2 = GetMiddleColor(inner1, tabColor, 70);
  } else {
    outer = palette.UnselectedBorder;
    inner1 = GetMiddleColor(GetMiddleColor(clWhite, palette.Inner, 50), tabColor, 50);
    inner2 = GetMiddleColor(palette.Inner, tabColor, 50);
  }
  auto turn = [&](std::initializer_list<TPoint> upright) {
    std::vector<TPoint> points;
    for (const TPoint& p : upright) points.push_back(TurnTabPoint(p, R, kind));
    return points;
  };
  const Integer l = 0, b = h;
  TkvCanvas* c = Canvas();
  // The shape claims a pixel more than the outline on every side: what lies
  // there is the background (the clip is the shape).
  c->FillColor(TRect(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1), GetBackgroundColor());
  const TPoint foot = TurnTabPoint(TPoint(l, b - 1), R, kind);
  const TPoint besideFoot = TurnTabPoint(TPoint(l - 1, b - 1), R, kind);
  c->SetPixel(foot.X, foot.Y, GetMiddleColor(outer, ColorBeside(besideFoot), 25));
  DrawTabPolyline(c, turn({{l + 1, b - 1}, {l + h - 3, b - h + 3}, {l + h + 2, b - h}, {l + w - 3, b - h},
                           {l + w - 1, b - h + 2}, {l + w - 1, b - 1}}),
                  outer);
  const TPoint knee = TurnTabPoint(TPoint(l + h + 2, b - h), R, kind);
  const TPoint besideKnee = TurnTabPoint(TPoint(l + h + 1, b - h), R, kind);
  c->SetPixel(knee.X, knee.Y, GetMiddleColor(outer, ColorBeside(besideKnee), 60));
  DrawTabPolyline(c, turn({{l + 2, b - 1}, {l + h - 3, b - h + 4}, {l + h + 2, b - h + 1}, {l + w - 4, b - h + 1}}),
                  inner1);
  DrawTabPolyline(c, turn({{l + w - 3, b - h + 1}, {l + w - 2, b - h + 2}, {l + w - 2, b - 1}}), inner2);
}

void TkvPCOneNotePainter::DrawTabPageSide(Integer AVisibleIndex) {
  TkvTab* tab = ParentInfo()->VisibleTab(AVisibleIndex);
  const TRect b = tab->GetBoundsRect();
  const bool vertical = IsVerticalRow();
  const Integer w = vertical ? b.Height() : b.Width(), h = vertical ? b.Width() : b.Height();
  const bool selected = AVisibleIndex == ParentInfo()->SelectedTab();
  const TColor tabColor = GetTabColor(AVisibleIndex) == clDefault ? ParentInfo()->Color() : GetTabColor(AVisibleIndex);
  const TColor line = selected ? tabColor : GetBorderColor();
  for (Integer x = 0; x < w; ++x) {
    const TPoint q = TurnTabPoint(TPoint(x, h), b, tab->GetRowKind());
    Canvas()->SetPixel(q.X, q.Y, x == 0 ? GetMiddleColor(tabColor, GetBorderColor(), 50) : line);
  }
}

// ---------------------------------------------------------------------------
// Unit start-up
// ---------------------------------------------------------------------------

namespace {
TkvPCPainterClass const* RegisteredStyles() {
  static const TkvPCPainterClass styles[] = {
      TkvPCTabsPainter::StaticClass(),       TkvPCButtonsPainter::StaticClass(), TkvPCFlatButtonsPainter::StaticClass(),
      TkvPCExtraFlatPainter::StaticClass(),  TkvPCUltraFlatPainter::StaticClass(), TkvPCFlatPainter::StaticClass(),
      TkvPCOffice11Painter::StaticClass(),   TkvPCSlantedPainter::StaticClass(), TkvPCOneNotePainter::StaticClass()};
  return styles;
}
}  // namespace

void kvPCPaintersInitialization() {
  const TColorRef face = ColorToRGB(clBtnFace);
  gLightFaceColor = TColor(RGB(std::min(GetRValue(face) + 20, 255), std::min(GetGValue(face) + 20, 255),
                               std::min(GetBValue(face) + 20, 255)));
  PickOneNotePalette();
  if (!gNotifier) gNotifier = new TkvPaletteChangedNotifier;
  for (int i = 0; i < 9; ++i) RegisterPCPainterClass(RegisteredStyles()[i]);
}

void kvPCPaintersFinalization() {
  GradientStrips().clear();
  for (int i = 0; i < 9; ++i) UnregisterPCPainterClass(RegisteredStyles()[i]);
  delete gNotifier;
  gNotifier = nullptr;
}
