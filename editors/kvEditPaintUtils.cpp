// Painting shared by the editors.
#include "editors/kvEditPaintUtils.h"

#include <algorithm>
#include <array>

#include "foundation/kvGeometry.h"
#include "foundation/qzOffice11.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/SysServices.h"

namespace {

// The native frame of a stand-alone editor: the theme's background outside the content.
void PaintNativeFrame(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo, HTHEME ATheme, bool AFillContent,
                      int AContentMode) {
  TkvCustomEditViewInfo* vi = AViewInfo;
  TRect content = vi->ClientRect;
  if (AContentMode == 0)
    ThemedGetBackgroundContentRect(ATheme, ACanvas->GetHandle(), 1, vi->NativeState, vi->Bounds, content);
  else if (AContentMode == 1)
    content = TRect(vi->Bounds.Left + 3, vi->Bounds.Top + 3, vi->ClientRect.Right - 1, vi->Bounds.Bottom - 3);
  ACanvas->SaveDC();
  ACanvas->ExcludeClipRect(content);
  ThemedDrawBackground(ATheme, ACanvas->GetHandle(), 1, vi->NativeState, vi->Bounds, nullptr);
  ACanvas->RestoreDC();
  if (vi->Transparent) return;
  if (AFillContent)
    FillRectWithColor(ACanvas, content, vi->BackgroundColor);
  else if (AContentMode != 2)
    FillRectAroundRect(ACanvas, content, vi->BorderRect, vi->BackgroundColor);
}

// Whether every button lies inside the border rectangle over its full height:
// then the background can leave the buttons out by filling between them, the
// pixels a clip around them would give, without the cost of the clip.
bool ButtonsSpanBorderRect(const TkvCustomEditViewInfo* AViewInfo) {
  const TRect& r = AViewInfo->BorderRect;
  for (const auto& button : AViewInfo->ButtonsInfo) {
    const TRect& b = button->VisibleBounds;
    if (b.IsEmpty()) continue;
    if (b.Top != r.Top || b.Bottom != r.Bottom || b.Left < r.Left || b.Right > r.Right) return false;
  }
  return true;
}

// R with the buttons left out: the ring around the border rectangle, then the spans between the buttons.
void FillAroundButtons(TkvCanvas* ACanvas, const TkvCustomEditViewInfo* AViewInfo, const TRect& R) {
  const TRect& inner = AViewInfo->BorderRect;
  if (R != inner) FillRectAroundRect(ACanvas, R, inner, AViewInfo->BackgroundColor);
  std::vector<std::pair<Integer, Integer>> spans;
  for (const auto& button : AViewInfo->ButtonsInfo)
    if (!button->VisibleBounds.IsEmpty()) spans.emplace_back(button->VisibleBounds.Left, button->VisibleBounds.Right);
  std::sort(spans.begin(), spans.end());
  Integer x = inner.Left;
  for (const auto& [left, right] : spans) {
    if (left > x) FillRectWithColor(ACanvas, TRect(x, inner.Top, left, inner.Bottom), AViewInfo->BackgroundColor);
    x = std::max(x, right);
  }
  if (x < inner.Right)
    FillRectWithColor(ACanvas, TRect(x, inner.Top, inner.Right, inner.Bottom), AViewInfo->BackgroundColor);
}

// The container's plain frame and shadow; in place the cell (or its padding), stand-alone the inside.
void PaintPlainFrame(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo, bool AFillContent, bool AAroundButtons) {
  TkvCustomEditViewInfo* vi = AViewInfo;
  vi->DrawPlainFrame(ACanvas);
  if (vi->Transparent) return;
  auto fill = [&](const TRect& R) {
    if (AAroundButtons)
      FillAroundButtons(ACanvas, vi, R);
    else
      FillRectWithColor(ACanvas, R, vi->BackgroundColor);
  };
  if (vi->IsInplace) {
    if (AFillContent)
      fill(vi->Bounds);
    else
      FillRectAroundRect(ACanvas, vi->Bounds, vi->BorderRect, vi->BackgroundColor);
  } else if (AFillContent) {
    fill(vi->BorderRect);
  }
}

}  // namespace

void PaintEditorBackground(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo, bool AFillContent,
                           int AContentMode) {
  TkvCustomEditViewInfo* vi = AViewInfo;
  const bool leaveButtons = !vi->ButtonsInfo.empty() && !vi->ButtonsInfo.front()->ThemeBackgroundPartlyTransparent;
  HTHEME theme = vi->NativeStyle ? GetOpenTheme(totEdit) : nullptr;
  const bool aroundButtons = leaveButtons && !theme && !vi->OnDrawBackground && ButtonsSpanBorderRect(vi);
  const bool clipButtons = leaveButtons && !aroundButtons;
  if (clipButtons) {
    ACanvas->SaveDC();
    for (const auto& button : vi->ButtonsInfo) ACanvas->ExcludeClipRect(button->VisibleBounds);
  }
  bool handled = false;
  if (vi->OnDrawBackground) vi->OnDrawBackground(vi, ACanvas, handled);
  if (!handled) {
    if (!theme)
      PaintPlainFrame(ACanvas, vi, AFillContent, aroundButtons);
    else if (!vi->IsInplace && vi->EditBorderStyle != TkvEditBorderStyle::ebsNone)
      PaintNativeFrame(ACanvas, vi, theme, AFillContent, AContentMode);
    else if (!vi->Transparent)
      FillRectWithColor(ACanvas, vi->Bounds, vi->BackgroundColor);
  }
  if (clipButtons) ACanvas->RestoreDC();
  vi->DrawButtons(ACanvas);
}

void DrawPolylineWithEndPoint(TkvCanvas* ACanvas, const std::vector<TPoint>& APoints, Integer ALastIndex,
                              bool AByRectangles, TColor AColor) {
  const Integer last = std::min<Integer>(ALastIndex, Integer(APoints.size()) - 1);
  if (last < 0) return;
  if (AByRectangles) {
    HBRUSH brush = GetSolidBrush(AColor);
    for (Integer i = 0; i < last; ++i) {
      const TPoint a = APoints[size_t(i)], b = APoints[size_t(i + 1)];
      FillRect(ACanvas->GetHandle(),
               TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1), brush);
    }
  } else {
    ACanvas->GetPen()->SetColor(AColor);
    ACanvas->Polyline(std::vector<TPoint>(APoints.begin(), APoints.begin() + last + 1));
  }
  ACanvas->SetPixel(APoints[size_t(last)].X, APoints[size_t(last)].Y, AColor);
}

void DrawEdgeLines(TkvCanvas* ACanvas, TRect& R, TkvBorders AEdges, TColor AColor) {
  const TRect r = R;
  const Integer right = r.Right - 1, bottom = r.Bottom - 1;
  auto line = [&](TPoint a, TPoint b) { DrawPolylineWithEndPoint(ACanvas, {a, b}, 1, false, AColor); };
  if (AEdges.Contains(bLeft)) {
    line(TPoint(r.Left, r.Top), TPoint(r.Left, bottom));
    ++R.Left;
  }
  if (AEdges.Contains(bRight)) {
    line(TPoint(right, r.Top), TPoint(right, bottom));
    --R.Right;
  }
  if (AEdges.Contains(bTop)) {
    line(TPoint(r.Left, r.Top), TPoint(right, r.Top));
    ++R.Top;
  }
  if (AEdges.Contains(bBottom)) {
    line(TPoint(r.Left, bottom), TPoint(right, bottom));
    --R.Bottom;
  }
}

TSize CalcArrowSize(TSize ASize, int ADirection) {
  const Integer s = std::min(ASize.cx, ASize.cy);
  Integer w = (s - 1) / 2;
  if (w % 2 == 0) ++w;
  const Integer h = w / 2 + 1;
  return ADirection <= 1 ? TSize{w, h} : TSize{h, w};
}

void DrawArrow(TkvCanvas* ACanvas, Integer ASize, const TRect& R, TColor AColor, bool APressed, bool ADouble,
               int ADirection) {
  if (ASize <= 0) return;
  const Integer n = ADouble ? 2 : 1;
  const bool vertical = ADirection <= 1;
  const Integer blockW = vertical ? 2 * ASize - 1 : n * ASize, blockH = vertical ? n * ASize : 2 * ASize - 1;
  Integer x = R.Left + (R.Right - R.Left - blockW) / 2, y = R.Top + (R.Bottom - R.Top - blockH) / 2;
  if (APressed) ++x, ++y;
  HDC dc = ACanvas->GetHandle();
  HBRUSH brush = GetSolidBrush(AColor);
  for (Integer k = 0; k < n; ++k) {
    for (Integer i = 0; i < ASize; ++i) {
      // Line i grows by one pixel on each side from the apex (up, left) or shrinks towards it (down, right).
      const Integer half = ADirection == 0 || ADirection == 2 ? i : ASize - 1 - i;
      if (vertical)
        FillRect(dc, TRect(x + ASize - 1 - half, y + i, x + ASize + half, y + i + 1), brush);
      else
        FillRect(dc, TRect(x + i, y + ASize - 1 - half, x + i + 1, y + ASize + half), brush);
    }
    if (vertical)
      y += ASize;
    else
      x += ASize;
  }
}

void DrawGlyph(TCanvas* ACanvas, Integer X, Integer Y, TBitmap* ABuffer, TColor ABkColor, bool AEnabled,
               TBitmap* AGlyph) {
  if (!IsGlyphNotEmpty(AGlyph)) return;
  const TRect source(0, 0, AGlyph->Width(), AGlyph->Height());
  if (AEnabled) {
    TCanvas* target = ABuffer ? ABuffer->Canvas() : ACanvas;
    TBrush* brush = target->Brush();
    const TBrushStyle style = brush->Style();
    if (ABuffer || ABkColor == clNone)
      brush->SetStyle(bsClear);
    else
      brush->SetColor(ABkColor);
    const TRect dest = ABuffer ? source : kvRectOffset(source, X, Y);
    target->BrushCopy(dest, AGlyph, source, AGlyph->TransparentColor());
    brush->SetStyle(style);
    if (ABuffer) ACanvas->Draw(X, Y, ABuffer);
    return;
  }
  TImageList images(nullptr, AGlyph->Width(), AGlyph->Height());
  images.AddMasked(AGlyph, AGlyph->TransparentColor());
  if (ABuffer) {
    images.Draw(ABuffer->Canvas(), 0, 0, 0, false);
    ACanvas->Draw(X, Y, ABuffer);
  } else if (ABkColor != clNone) {
    TBitmap back(AGlyph->Width(), AGlyph->Height());
    back.Canvas()->Brush()->SetColor(ABkColor);
    back.Canvas()->FillRect(source);
    images.Draw(back.Canvas(), 0, 0, 0, false);
    ACanvas->Draw(X, Y, &back);
  } else {
    images.Draw(ACanvas, X, Y, 0, false);
  }
}

void DrawGlyph(TkvCanvas* ACanvas, Integer X, Integer Y, TBitmap* ABuffer, TColor ABkColor, bool AEnabled,
               TBitmap* AGlyph) {
  DrawGlyph(ACanvas->Canvas(), X, Y, ABuffer, ABkColor, AEnabled, AGlyph);
}

void DrawImageListGlyph(TkvCanvas* ACanvas, TCustomImageList* AImages, Integer AIndex, TBitmap* ABuffer,
                        bool AEnabled, TColor ABkColor, const TRect& R) {
  if (!IsImageListUsable(AImages)) return;
  std::unique_ptr<TBitmap> own;
  TBitmap* bitmap = ABuffer;
  if (!bitmap) {
    own = std::make_unique<TBitmap>(AImages->Width(), AImages->Height());
    own->Canvas()->Brush()->SetColor(ABkColor);
    own->Canvas()->FillRect(TRect(0, 0, AImages->Width(), AImages->Height()));
    bitmap = own.get();
  }
  AImages->Draw(bitmap->Canvas(), 0, 0, AIndex, AEnabled);
  ACanvas->Canvas()->Draw(R.Left, R.Top, bitmap);
}

bool IsGlyphNotEmpty(TBitmap* AGlyph) {
  return AGlyph && !AGlyph->Empty() && AGlyph->Width() > 0 && AGlyph->Height() > 0;
}

bool IsImageListUsable(TCustomImageList* AImages) { return AImages && AImages->Width() > 0 && AImages->Height() > 0; }

TkvLookAndFeelPainterClass GetPainterClass(bool ANativeStyle, TkvLookAndFeelKind AKind) {
  if (ANativeStyle && IsThemingAvailable(0)) return TkvWinXPLookAndFeelPainter::Painter();
  return LookAndFeelPainterOfKind(AKind);
}

namespace {

HTHEME ButtonTheme(const TkvEditButtonViewInfo* AButton) {
  return GetOpenTheme(AButton->UseComboTheme ? totComboBox : totButton);
}

}  // namespace

void CalcEditButtonNativeInfo(TkvEditButtonViewInfo* AButtonViewInfo) {
  HTHEME theme = AButtonViewInfo->IsNative ? ButtonTheme(AButtonViewInfo) : nullptr;
  if (!theme) {
    AButtonViewInfo->NativePart = 0;
    AButtonViewInfo->ThemeBackgroundPartlyTransparent = false;
    AButtonViewInfo->NativeState = 0;
    return;
  }
  AButtonViewInfo->NativePart = 1;
  AButtonViewInfo->ThemeBackgroundPartlyTransparent =
      ThemedIsBackgroundPartiallyTransparent(theme, 1, AButtonViewInfo->NativeState);
  static constexpr int kThemeStates[] = {4, 1, 3, 2};  // disabled, normal, pressed, hot
  AButtonViewInfo->NativeState = kThemeStates[std::clamp(AButtonViewInfo->State, 0, 3)];
}

Integer CalcEditButtonWidth(TkvCanvas* ACanvas, const TkvEditButtonViewInfo* AButtonViewInfo) {
  Integer margins = 4;
  if (AButtonViewInfo->IsNative)
    if (HTHEME theme = ButtonTheme(AButtonViewInfo)) {
      const TRect r(0, 0, 100, 100);
      TRect content;
      if (ThemedGetBackgroundContentRect(theme, ACanvas->GetHandle(), 1, 1, r, content) == S_OK)
        margins = content.Left + (r.Right - content.Right);
    }
  if (AButtonViewInfo->Width >= 1) return std::max(AButtonViewInfo->Width, margins);
  const Integer scrollBar = GetSystemMetrics(SM_CYHSCROLL);
  switch (AButtonViewInfo->Kind) {
    case TkvEditButtonKind::bkGlyph:
      if (IsGlyphNotEmpty(AButtonViewInfo->Glyph)) return AButtonViewInfo->Glyph->Width() + margins;
      return scrollBar;
    case TkvEditButtonKind::bkText:
      return std::max(scrollBar, ACanvas->TextWidth(AButtonViewInfo->VisibleCaption) + margins + 3);
    default: return scrollBar;
  }
}

Integer CalcButtonContentVerticalOffset(TkvCanvas* ACanvas, TkvEditButtonStyle AButtonStyle, bool ANative) {
  if (ANative) {
    const TRect r(0, 0, 100, 100);
    if (HTHEME theme = GetOpenTheme(totButton)) {
      TRect content;
      if (ThemedGetBackgroundContentRect(theme, ACanvas->GetHandle(), 1, 1, r, content) == S_OK)
        return content.Top + (r.Bottom - content.Bottom);
    }
  }
  switch (AButtonStyle) {
    case TkvEditButtonStyle::btsDefault: return 0;
    case TkvEditButtonStyle::bts3D: return 4;
    default: return 2;
  }
}

Integer NativeInnerEditHeightCorrection(TkvCustomEditProperties* AProperties, bool AIsInplace) {
  return AIsInplace && AProperties && AProperties->Buttons()->Count() > 0 ? 1 : 0;
}

bool ViewDataHasShadow(const TkvCustomEditViewData* AViewData) {
  const TkvCustomEditStyle* style = AViewData->GetEditStyle();
  return style && style->Shadow() && !AViewData->IsNativeStyle(style->LookAndFeel());
}

TColor SystemHotTrackColor() { return TColor(0xFF000000u | COLOR_HOTLIGHT); }

TColor GetOffice11BorderColor(bool AHighlighted) { return AHighlighted ? Office11SchemeBorderColor() : clHighlight; }

TColor GetFlatButtonHighlightColor(bool APressed, bool AOffice11) {
  const TkvLookAndFeelPainterClass painter =
      AOffice11 ? TkvOffice11LookAndFeelPainter::Painter() : TkvUltraFlatLookAndFeelPainter::Painter();
  return painter->ButtonFaceColor(APressed ? kvbsPressed : kvbsHot);
}

namespace {

// Text engine bit, canvas bit.
constexpr std::pair<Cardinal, Cardinal> kFlagPairs[] = {{1, kvtHCenter},     {2, kvtRight},        {16, kvtVCenter},
                                                       {32, kvtBottom},     {512, kvtSingleLine}, {256, kvtWordBreak}};

}  // namespace

Cardinal TextFlagsToCanvasFlags(TkvTextOutFlags AFlags) {
  Cardinal result = 0;
  for (const auto& [text, canvas] : kFlagPairs)
    if (Cardinal(AFlags) & text) result |= canvas;
  return result;
}

TkvTextOutFlags CanvasFlagsToTextFlags(Cardinal AFlags) {
  Cardinal result = 0;
  for (const auto& [text, canvas] : kFlagPairs)
    if (AFlags & canvas) result |= text;
  return TkvTextOutFlags(result);
}
