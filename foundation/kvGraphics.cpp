#include "foundation/kvGraphics.h"

#include <algorithm>
#include <cmath>

#include "foundation/kvGeometry.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvRegion)
IMPLEMENT_CLASS(TkvCanvas)
IMPLEMENT_CLASS(TScreenCanvas)
IMPLEMENT_CLASS(TkvScreenCanvas)

namespace {

TRect Intersect(const TRect& a, const TRect& b) {
  TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom));
  if (IsRectEmpty(r)) return TRect();
  return r;
}

constexpr int kGdiRegionOps[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};

std::unique_ptr<TkvScreenCanvas> gScreenCanvas;

}  // namespace

UINT TextFlagsToDrawTextFlags(Cardinal AFlags) {
  UINT r = 0;
  if (AFlags & kvtRight) r |= DT_RIGHT;
  if (AFlags & kvtHCenter) r |= DT_CENTER;
  if (AFlags & kvtBottom) r |= DT_BOTTOM;
  if (AFlags & kvtVCenter) r |= DT_VCENTER;
  if (AFlags & kvtSingleLine) r |= DT_SINGLELINE;
  if (AFlags & kvtNoClip) r |= DT_NOCLIP;
  if (AFlags & kvtExpandTabs) r |= DT_EXPANDTABS;
  if (!(AFlags & kvtShowPrefix)) r |= DT_NOPREFIX;
  if (AFlags & kvtWordBreak) {
    r |= DT_WORDBREAK;
    if (!(AFlags & kvtKeepWords)) r |= DT_EDITCONTROL;
  }
  if (AFlags & kvtEndEllipsis) r |= DT_END_ELLIPSIS;
  if (AFlags & kvtCalcOnly) r |= DT_CALCRECT;
  if (AFlags & kvtPathEllipsis) r |= DT_PATH_ELLIPSIS;
  return r;
}

// ---------------------------------------------------------------------------
// TkvRegion
// ---------------------------------------------------------------------------

TkvRegion::TkvRegion() : fHandle(CreateRectRgn(0, 0, 0, 0)) {}
TkvRegion::TkvRegion(HRGN AHandle) : fHandle(AHandle ? AHandle : CreateRectRgn(0, 0, 0, 0)) {}
TkvRegion::TkvRegion(const TRect& R) : fHandle(CreateRectRgnIndirect(R)) {}
TkvRegion::TkvRegion(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)
    : fHandle(CreateRectRgn(ALeft, ATop, ARight, ABottom)) {}
TkvRegion::~TkvRegion() { DeleteObject(fHandle); }

void TkvRegion::Combine(TkvRegion* ARegion, TkvRegionOperation AOperation, bool ADestroyRegion) {
  if (ARegion) {
    if (AOperation == roSet)
      CombineRgn(fHandle, ARegion->Handle(), nullptr, RGN_COPY);
    else
      CombineRgn(fHandle, fHandle, ARegion->Handle(), kGdiRegionOps[AOperation]);
  }
  if (ADestroyRegion && ARegion != this) delete ARegion;
}

bool TkvRegion::IsEmpty() const {
  TRect box;
  return GetRgnBox(fHandle, &box) == NULLREGION;
}

bool TkvRegion::IsEqual(const TkvRegion* ARegion) const { return ARegion && IsEqual(ARegion->Handle()); }

bool TkvRegion::IsEqual(HRGN ARegionHandle) const {
  if (!ARegionHandle) return false;
  TRect box;
  if (IsEmpty() && GetRgnBox(ARegionHandle, &box) == NULLREGION) return true;
  return EqualRgn(fHandle, ARegionHandle);
}

void TkvRegion::Offset(Integer DX, Integer DY) { OffsetRgn(fHandle, DX, DY); }
bool TkvRegion::PtInRegion(Integer X, Integer Y) const { return ::PtInRegion(fHandle, X, Y); }

// ---------------------------------------------------------------------------
// TkvCanvas: state
// ---------------------------------------------------------------------------

TkvCanvas::TkvCanvas(TCanvas* ACanvas) : fCanvas(ACanvas) {}
TkvCanvas::~TkvCanvas() = default;

void TkvCanvas::SetBrushColor(TColor AColor) {
  if (GetBrush()->Color() != AColor) GetBrush()->SetColor(AColor);
}

TPoint TkvCanvas::GetViewportOrg() const {
  TPoint p;
  GetViewportOrgEx(GetHandle(), &p);
  return p;
}

TPoint TkvCanvas::GetWindowOrg() const {
  TPoint p;
  GetWindowOrgEx(GetHandle(), &p);
  return p;
}

void TkvCanvas::SetWindowOrg(const TPoint& P) { SetWindowOrgEx(GetHandle(), P.X, P.Y, nullptr); }

TPoint TkvCanvas::GetDCOrigin() const {
  const TPoint v = GetViewportOrg(), w = GetWindowOrg();
  return TPoint(v.X - w.X, v.Y - w.Y);
}

void TkvCanvas::SaveDC() { fSavedDCs.push_back(::SaveDC(GetHandle())); }

void TkvCanvas::RestoreDC() {
  if (fSavedDCs.empty()) return;
  const int saved = fSavedDCs.back();
  fSavedDCs.pop_back();
  ::RestoreDC(GetHandle(), saved);
  fCanvas->Refresh();
}

void TkvCanvas::SaveState(TkvCanvasState& AState) {
  AState.BrushColor = GetBrush()->Color();
  AState.Font = std::make_shared<TFont>();
  AState.Font->Assign(GetFont());
  AState.FontColor = GetFont()->Color();
}

void TkvCanvas::RestoreState(const TkvCanvasState& AState) {
  GetBrush()->SetColor(AState.BrushColor);
  if (AState.Font) SetFont(AState.Font.get());
  GetFont()->SetColor(AState.FontColor);
}

void TkvCanvas::SaveState(TkvViewParams& AParams) {
  AParams.Color = GetBrush()->Color();
  AParams.Font = GetFont();
  AParams.TextColor = GetFont()->Color();
}

void TkvCanvas::RestoreState(const TkvViewParams& AParams) {
  GetBrush()->SetColor(AParams.Color);
  if (AParams.Font && AParams.Font != GetFont()) SetFont(AParams.Font);
  GetFont()->SetColor(AParams.TextColor);
}

void TkvCanvas::SetFontAngle(Integer AAngle) {
  TLogFont lf;
  GetObject(GetFont()->Handle(), lf);
  lf.lfEscapement = AAngle * 10;
  if (AAngle != 0) lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  GetFont()->SetHandle(CreateFontIndirect(lf));
}

void TkvCanvas::BeginPath() { ::BeginPath(GetHandle()); }
void TkvCanvas::EndPath() { ::EndPath(GetHandle()); }

// ---------------------------------------------------------------------------
// TkvCanvas: clipping
// ---------------------------------------------------------------------------

void TkvCanvas::ExcludeClipRect(const TRect& R) { ::ExcludeClipRect(GetHandle(), R.Left, R.Top, R.Right, R.Bottom); }

void TkvCanvas::IntersectClipRect(const TRect& R) {
  ::IntersectClipRect(GetHandle(), R.Left, R.Top, R.Right, R.Bottom);
}

TkvRegion* TkvCanvas::CopyClipRegion(bool AConsiderOrigin) {
  auto* result = new TkvRegion();
  if (GetClipRgn(GetHandle(), result->Handle()) != 1) SetRectRgn(result->Handle(), 0, 0, 30000, 30000);
  if (AConsiderOrigin) {
    const TPoint o = GetDCOrigin();
    result->Offset(-o.X, -o.Y);
  }
  return result;
}

void TkvCanvas::ApplyClipRegion(TkvRegion* ARegion, TkvRegionOperation AOperation, bool AConsiderOrigin,
                                bool ADestroyRegion) {
  if (!ARegion) return;
  if (AOperation == roSet) {
    const TPoint o = AConsiderOrigin ? GetDCOrigin() : TPoint(0, 0);
    ARegion->Offset(o.X, o.Y);
    SelectClipRgn(GetHandle(), ARegion->Handle());
    if (ADestroyRegion)
      delete ARegion;
    else
      ARegion->Offset(-o.X, -o.Y);
    return;
  }
  // The device combines the region with its clip in place (without a clip,
  // with all the device shows), not through a copy of the clip.
  const TPoint o = AConsiderOrigin ? GetDCOrigin() : TPoint(0, 0);
  ARegion->Offset(o.X, o.Y);
  ExtSelectClipRgn(GetHandle(), ARegion->Handle(), kGdiRegionOps[AOperation]);
  if (ADestroyRegion)
    delete ARegion;
  else
    ARegion->Offset(-o.X, -o.Y);
}

bool TkvCanvas::RectVisible(const TRect& R) const { return ::RectVisible(GetHandle(), R); }

// ---------------------------------------------------------------------------
// TkvCanvas: fills and frames
// ---------------------------------------------------------------------------

void TkvCanvas::FillRect(const TRect& R, TBitmap* ABitmap, bool AExcludeRect) {
  if (IsRectEmpty(R)) return;
  if (ABitmap && !ABitmap->Empty()) {
    const Integer w = ABitmap->Width(), h = ABitmap->Height();
    HDC dc = GetHandle();
    HDC src = ABitmap->Canvas()->Handle();
    // Floor division, so that the tiles line up also left of and above the origin.
    const Integer c0 = FloorDiv(R.Left, w), c1 = FloorDiv(R.Right - 1, w);
    const Integer r0 = FloorDiv(R.Top, h), r1 = FloorDiv(R.Bottom - 1, h);
    for (Integer c = c0; c <= c1; ++c)
      for (Integer r = r0; r <= r1; ++r) {
        const TRect part = Intersect(kvRectBounds(c * w, r * h, w, h), R);
        if (IsRectEmpty(part)) continue;
        BitBlt(dc, part.Left, part.Top, part.Width(), part.Height(), src, part.Left - c * w, part.Top - r * h,
               SRCCOPY);
      }
  } else {
    fCanvas->FillRect(R);
  }
  if (AExcludeRect) ApplyClipRegion(new TkvRegion(R), roSubtract, true, true);
}

void TkvCanvas::FillColor(const TRect& R, TColor AColor) {
  if (AColor == clNone) return;
  if (AColor != clDefault) SetBrushColor(AColor);
  FillRect(R);
}

void TkvCanvas::DrawEdges(const TRect& R, TColor AColor, bool AExcludeRect, TkvBorders ABorders, Integer AWidth) {
  if (IsRectEmpty(R)) return;
  if (AColor != clDefault) SetBrushColor(AColor);
  if (ABorders.Contains(bLeft))
    FillRect(TRect(R.Left, R.Top, std::min(R.Left + AWidth, R.Right), R.Bottom), nullptr, AExcludeRect);
  if (ABorders.Contains(bRight))
    FillRect(TRect(std::max(R.Right - AWidth, R.Left), R.Top, R.Right, R.Bottom), nullptr, AExcludeRect);
  if (ABorders.Contains(bTop))
    FillRect(TRect(R.Left, R.Top, R.Right, std::min(R.Top + AWidth, R.Bottom)), nullptr, AExcludeRect);
  if (ABorders.Contains(bBottom))
    FillRect(TRect(R.Left, std::max(R.Bottom - AWidth, R.Top), R.Right, R.Bottom), nullptr, AExcludeRect);
}

void TkvCanvas::FillRectWithBorders(const TRect& R, const TkvBackground& ABackground, bool AExcludeRect,
                                    Integer ABorderWidth, TColor ABorderColor, TkvBorders ABorders) {
  DrawEdges(R, ABorderColor, AExcludeRect, ABorders, ABorderWidth);
  TRect inner = R;
  if (ABorders.Contains(bLeft)) inner.Left += ABorderWidth;
  if (ABorders.Contains(bTop)) inner.Top += ABorderWidth;
  if (ABorders.Contains(bRight)) inner.Right -= ABorderWidth;
  if (ABorders.Contains(bBottom)) inner.Bottom -= ABorderWidth;
  // clNone as the background colour fills nothing (a bitmap still tiles).
  if (!ABackground.Bitmap && ABackground.Color == clNone) return;
  if (ABackground.Color != clNone && ABackground.Color != clDefault) SetBrushColor(ABackground.Color);
  FillRect(inner, ABackground.Bitmap, AExcludeRect);
}

void TkvCanvas::FrameRect(const TRect& R, TColor ALeftTopColor, Integer ALineWidth, TkvBorders ABorders,
                          TColor ARightBottomColor) {
  auto band = [&](const TRect& b, TColor color) {
    SetBrushColor(color);
    FillRect(b);
  };
  if (ABorders.Contains(bLeft)) band(TRect(R.Left, R.Top, R.Left + ALineWidth, R.Bottom), ALeftTopColor);
  if (ABorders.Contains(bTop)) band(TRect(R.Left, R.Top, R.Right, R.Top + ALineWidth), ALeftTopColor);
  if (ABorders.Contains(bRight)) band(TRect(R.Right - ALineWidth, R.Top, R.Right, R.Bottom), ARightBottomColor);
  if (ABorders.Contains(bBottom)) band(TRect(R.Left, R.Bottom - ALineWidth, R.Right, R.Bottom), ARightBottomColor);
}

void TkvCanvas::DrawComplexFrame(const TRect& R, bool ASunken, bool AOuter, TkvBorders ABorders) {
  if (ASunken) {
    if (AOuter)
      FrameRect(R, clBtnShadow, 1, ABorders, clBtnHighlight);
    else
      FrameRect(R, cl3DDkShadow, 1, ABorders, cl3DLight);
  } else {
    if (AOuter)
      FrameRect(R, cl3DLight, 1, ABorders, cl3DDkShadow);
    else
      FrameRect(R, clBtnHighlight, 1, ABorders, clBtnShadow);
  }
}

void TkvCanvas::DrawFocusRect(const TRect& R) {
  SetBrushColor(clWhite);
  GetFont()->SetColor(clBlack);
  fCanvas->DrawFocusRect(R);
}

void TkvCanvas::DrawFocusRectEx(const TRect& R, Integer ALineWidth) {
  TRect r = R;
  for (Integer i = 0; i < ALineWidth; ++i) {
    DrawFocusRect(r);
    r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
}

void TkvCanvas::InvertRect(const TRect& R) {
  fCanvas->SetCopyMode(DSTINVERT);
  fCanvas->CopyRect(R, fCanvas, R);
  fCanvas->SetCopyMode(SRCCOPY);
}

void TkvCanvas::FillRegion(HRGN ARegion, TColor AColor) {
  SetBrushColor(AColor);
  FillRgn(GetHandle(), ARegion, GetBrush()->Handle());
}

void TkvCanvas::FrameRegion(HRGN ARegion, TColor AColor, Integer AFrameWidth, Integer AFrameHeight) {
  SetBrushColor(AColor);
  FrameRgn(GetHandle(), ARegion, GetBrush()->Handle(), AFrameWidth, AFrameHeight);
}

void TkvCanvas::FillAndFrameRegion(HRGN ARegion, TColor AFillColor, Integer AFrameWidth, Integer AFrameHeight,
                                   TColor AFrameColor) {
  FillRegion(ARegion, AFillColor);
  FrameRegion(ARegion, AFrameColor, AFrameWidth, AFrameHeight);
}

void TkvCanvas::CopyRect(const TRect& ADest, TCanvas* ASource, const TRect& ASourceRect) {
  fCanvas->CopyRect(ADest, ASource, ASourceRect);
}
void TkvCanvas::Draw(Integer X, Integer Y, TGraphic* AGraphic) { fCanvas->Draw(X, Y, AGraphic); }
void TkvCanvas::LineTo(Integer X, Integer Y) { fCanvas->LineTo(X, Y); }
void TkvCanvas::MoveTo(Integer X, Integer Y) { fCanvas->MoveTo(X, Y); }
void TkvCanvas::Polygon(const std::vector<TPoint>& APoints) { fCanvas->Polygon(APoints); }
void TkvCanvas::Polyline(const std::vector<TPoint>& APoints) { fCanvas->Polyline(APoints); }

void TkvCanvas::PaintBitmapAt(Integer X, Integer Y, TColor ATransparentColor, bool ADrawTransparent, TBitmap* ABitmap) {
  if (!ABitmap || ABitmap->Empty()) return;
  if (!ADrawTransparent) {
    fCanvas->Draw(X, Y, ABitmap);
    return;
  }
  const TRect source(0, 0, ABitmap->Width(), ABitmap->Height());
  const TBrushStyle style = GetBrush()->Style();
  GetBrush()->SetStyle(bsClear);
  fCanvas->BrushCopy(kvRectOffset(source, X, Y), ABitmap, source,
                     ATransparentColor == clNone ? ABitmap->TransparentColor() : ATransparentColor);
  GetBrush()->SetStyle(style);
}

void TkvCanvas::DrawGlyph(Integer X, Integer Y, TBitmap* AGlyph, bool AEnabled, TColor ABackgroundColor) {
  if (!AGlyph || AGlyph->Empty()) return;
  const TRect source(0, 0, AGlyph->Width(), AGlyph->Height());
  if (AEnabled) {
    const TBrushStyle style = GetBrush()->Style();
    if (ABackgroundColor == clNone)
      GetBrush()->SetStyle(bsClear);
    else
      GetBrush()->SetColor(ABackgroundColor);
    fCanvas->BrushCopy(kvRectOffset(source, X, Y), AGlyph, source, AGlyph->TransparentColor());
    GetBrush()->SetStyle(style);
    return;
  }
  TImageList images(nullptr, AGlyph->Width(), AGlyph->Height());
  images.AddMasked(AGlyph, AGlyph->TransparentMode() == tmFixed ? AGlyph->TransparentColor() : clDefault);
  if (ABackgroundColor != clNone) {
    TBitmap back(AGlyph->Width(), AGlyph->Height());
    back.Canvas()->Brush()->SetColor(ABackgroundColor);
    back.Canvas()->FillRect(source);
    images.Draw(back.Canvas(), 0, 0, 0, false);
    fCanvas->Draw(X, Y, &back);
  } else {
    images.Draw(fCanvas, X, Y, 0, false);
  }
}

// ---------------------------------------------------------------------------
// TkvCanvas: text
// ---------------------------------------------------------------------------

TSize TkvCanvas::GetTextExtent(const String& AText) const {
  TSize size;
  GetTextExtentPoint32(GetHandle(), AText, &size);
  return size;
}

Integer TkvCanvas::GetTextLineHeight(const TFont* AFont) {
  SetFont(AFont);
  return TextHeight("Qq");
}

void TkvCanvas::MeasureText(const String& AText, TRect& R, Cardinal AFlags) {
  const Integer w = R.Width(), h = R.Height();
  const UINT format = (TextFlagsToDrawTextFlags(AFlags) & ~UINT(DT_VCENTER)) | DT_CALCRECT;
  if (w <= 0 && !AText.empty()) R.Right = R.Left + 1;
  if (::DrawText(GetHandle(), AText, R, format) == 0) R = TRect(R.Left, R.Top, R.Left, R.Top);
  Integer dx = 0, dy = 0;
  if (AFlags & kvtHCenter)
    dx = (w - R.Width()) / 2;
  else if (AFlags & kvtRight)
    dx = w - R.Width();
  if (AFlags & kvtVCenter)
    dy = (h - R.Height()) / 2;
  else if (AFlags & kvtBottom)
    dy = h - R.Height();
  R = kvRectOffset(R, dx, dy);
}

void TkvCanvas::AlignTextRectVertically(TRect& R, const String& AText, bool AKeepWords, bool AEnabled,
                                        bool AShowPrefix, bool AWordBreak, bool ABottom) {
  const Integer d = AEnabled ? 0 : 1;
  TRect m(0, 0, R.Width() - d, 0);
  Cardinal flags = kvtLeft | kvtTop;
  if (AWordBreak) flags |= kvtWordBreak;
  if (AShowPrefix) flags |= kvtShowPrefix;
  if (AKeepWords) flags |= kvtKeepWords;
  MeasureText(AText, m, flags);
  if (ABottom)
    R.Top = R.Bottom - m.Height() - d;
  else
    R.Top = (R.Top + R.Bottom - m.Height()) / 2;
}

void TkvCanvas::DrawText(const String& AText, const TRect& R, Cardinal AFlags, bool AEnabled) {
  if (AText.empty()) return;
  const bool useDrawText =
      !(AFlags & kvtSingleLine) || (AFlags & (kvtShowPrefix | kvtEndEllipsis | kvtPathEllipsis)) != 0;
  const TSize size = GetTextExtent(AText);
  if (R.Width() >= size.cx && R.Height() >= size.cy) AFlags |= kvtNoClip;
  TRect r = R;
  UINT format = 0;
  UINT options = 0;
  const Integer d = AEnabled ? 0 : 1;
  if (useDrawText) {
    if ((AFlags & (kvtBottom | kvtVCenter)) && !(AFlags & kvtSingleLine))
      AlignTextRectVertically(r, AText, AFlags & kvtKeepWords, AEnabled, AFlags & kvtShowPrefix,
                              AFlags & kvtWordBreak, AFlags & kvtBottom);
    format = TextFlagsToDrawTextFlags(AFlags);
  } else {
    if (size.cx < r.Width()) {
      if (AFlags & kvtRight)
        r.Left = r.Right - size.cx - d;
      else if (AFlags & kvtHCenter)
        r.Left = (r.Left + r.Right - size.cx) / 2;
    }
    if (size.cy < r.Height()) {
      if (AFlags & kvtBottom)
        r.Top = r.Bottom - size.cy - d;
      else if (AFlags & kvtVCenter)
        r.Top = (r.Top + r.Bottom - size.cy) / 2;
    }
    options = (AFlags & kvtNoClip) ? 0u : static_cast<UINT>(ETO_CLIPPED);
  }
  auto output = [&](const TRect& at) {
    HDC dc = GetHandle();
    if (useDrawText) {
      TRect t = at;
      ::DrawText(dc, AText, t, format);
    } else {
      ExtTextOut(dc, at.Left, at.Top, options, &at, AText, nullptr);
    }
  };
  const TBrushStyle style = GetBrush()->Style();
  const TColor color = GetFont()->Color();
  if (!AEnabled) {
    GetBrush()->SetStyle(bsClear);
    GetFont()->SetColor(clBtnHighlight);
    output(kvRectOffset(r, 1, 1));
    GetFont()->SetColor(clBtnShadow);
  }
  output(r);
  if (GetBrush()->Style() != style) GetBrush()->SetStyle(style);
  GetFont()->SetColor(color);
}

// ---------------------------------------------------------------------------
// Screen canvas
// ---------------------------------------------------------------------------

TScreenCanvas::~TScreenCanvas() {
  if (fDC) {
    SetHandle(nullptr);
    ReleaseDC(nullptr, fDC);
  }
}

void TScreenCanvas::CreateHandle() {
  if (!fDC) fDC = GetDC(nullptr);
  SetHandle(fDC);
}

TkvScreenCanvas::TkvScreenCanvas() : TkvCanvas(new TScreenCanvas) {}
TkvScreenCanvas::~TkvScreenCanvas() { delete Canvas(); }

TkvScreenCanvas* ScreenCanvas() {
  if (!gScreenCanvas) gScreenCanvas = std::make_unique<TkvScreenCanvas>();
  return gScreenCanvas.get();
}

// ---------------------------------------------------------------------------
// Text helpers
// ---------------------------------------------------------------------------

int DrawTextOnDC(HDC ADC, const String& AText, TRect& R, UINT AFormat) { return ::DrawText(ADC, AText, R, AFormat); }

BOOL ExtTextOutOnDC(HDC ADC, const String& AText, const TPoint& P, Integer ACount, UINT AOptions, const TRect* R) {
  const String text = ACount < 0 ? AText : Utf8LeftStr(AText, static_cast<size_t>(ACount));
  return ExtTextOut(ADC, P.X, P.Y, AOptions, R, text, nullptr);
}

TSize MeasureTextSize(HDC ADC, const String& AText) {
  TRect r;
  CalcTextRectForLines(ADC, AText, 1, r);
  return TSize(r.Width(), r.Height());
}

void CalcTextRectForLines(HDC ADC, const String& AText, Integer ALineCount, TRect& R, bool AFixHeight) {
  R = TRect();
  if (ALineCount <= 0) return;
  if (ALineCount == 1) {
    ::DrawText(ADC, AText, R, DT_CALCRECT | DT_SINGLELINE);
    return;
  }
  TSize line;
  GetTextExtentPoint32(ADC, "Wg", &line);
  const Integer target = ALineCount * line.cy;
  auto wrapped = [&](Integer width) {
    TRect r(0, 0, width, width == 1 ? 1 : 0);
    ::DrawText(ADC, AText, r, DT_CALCRECT | DT_WORDBREAK);
    return r;
  };
  Integer lo = wrapped(1).Right;
  TRect single;
  ::DrawText(ADC, AText, single, DT_CALCRECT | DT_SINGLELINE);
  Integer hi = single.Right;
  while (hi - lo > 1) {
    const Integer mid = (lo + hi) / 2;
    if (wrapped(mid).Height() > target)
      lo = mid;
    else
      hi = mid;
  }
  R = wrapped(lo);
  if (R.Height() > target) R = wrapped(hi);
  if (AFixHeight) R.Bottom = target;
}

TBitmapInfo GetBitmapObjectInfo(HBITMAP AHandle) {
  TBitmapInfo info;
  if (AHandle) GetObject(AHandle, info);
  return info;
}

TLogFont GetFontLogInfo(HFONT AHandle) {
  TLogFont lf;
  if (AHandle) GetObject(AHandle, lf);
  return lf;
}

bool IsFarEastCharsetText(TFontCharset ACharset, const String& AText) {
  // The system's default font charset here is the Western one.
  if (ACharset == DEFAULT_CHARSET) ACharset = ANSI_CHARSET;
  if (!AText.empty() && static_cast<unsigned char>(AText[0]) < 128) return false;
  return ACharset == GB2312_CHARSET || ACharset == CHINESEBIG5_CHARSET || ACharset == ARABIC_CHARSET;
}

// ---------------------------------------------------------------------------
// Parent background
// ---------------------------------------------------------------------------

namespace {

// Paints AControl (its own coordinates mapped so that its (0, 0) lies at
// AOrigin of the canvas's current logical space) clipped to AClip (in the
// control's coordinates), then, for the parent, its children before ATarget.
void PaintControlCopy(TWinControl* AControl, TControl* ATarget, TkvCanvas* ACanvas, const TPoint& AOrigin,
                      const TRect& AClip, bool AWithSiblings) {
  HDC dc = ACanvas->GetHandle();
  const int saved = ::SaveDC(dc);
  OffsetWindowOrgEx(dc, -AOrigin.X, -AOrigin.Y, nullptr);
  ::IntersectClipRect(dc, AClip.Left, AClip.Top, AClip.Right, AClip.Bottom);
  TRect box;
  if (GetClipBox(dc, &box) == NULLREGION) {
    ::RestoreDC(dc, saved);
    return;
  }
  AControl->SetControlState(AControl->ControlState() + TControlState{csPaintCopy});
  const bool isParent = ATarget->Parent() == AControl;
  if (!isParent) {
    TRect whole(0, 0, AControl->Width(), AControl->Height());
    const NativeInt exStyle = AControl->HandleAllocated() ? GetWindowLongPtr(AControl->Handle(), GWL_EXSTYLE) : 0;
    const NativeInt style = AControl->HandleAllocated() ? GetWindowLongPtr(AControl->Handle(), GWL_STYLE) : 0;
    if (exStyle & WS_EX_CLIENTEDGE)
      DrawEdge(dc, whole, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    else if (style & WS_BORDER)
      DrawEdge(dc, whole, BDR_RAISEDOUTER | BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | BF_MONO);
    ::IntersectClipRect(dc, whole.Left, whole.Top, whole.Right, whole.Bottom);
    OffsetWindowOrgEx(dc, -whole.Left, -whole.Top, nullptr);
  }
  ACanvas->Canvas()->Lock();
  AControl->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
  AControl->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  ACanvas->Canvas()->Unlock();
  if (AWithSiblings && isParent)
    for (int i = 0; i < AControl->ControlCount(); ++i) {
      TControl* child = AControl->Controls(i);
      if (child == ATarget) break;
      auto* win = dynamic_cast<TWinControl*>(child);
      if (!win || !win->Visible()) continue;
      PaintControlCopy(win, ATarget, ACanvas, TPoint(win->Left(), win->Top()),
                       TRect(0, 0, win->Width(), win->Height()), false);
    }
  AControl->SetControlState(AControl->ControlState() - TControlState{csPaintCopy});
  ::RestoreDC(dc, saved);
}

}  // namespace

void PaintParentBackground(TControl* AControl, TkvCanvas* ACanvas, const TRect& R, bool AWithSiblings) {
  if (!AControl || !AControl->Parent() || !ACanvas) return;
  // The parent's point (Left + x, Top + y) shows at the control's (x, y).
  const TRect inParent = kvRectOffset(R, AControl->Left(), AControl->Top());
  PaintControlCopy(AControl->Parent(), AControl, ACanvas, TPoint(-AControl->Left(), -AControl->Top()), inParent,
                   AWithSiblings);
}

void DrawThemeParentBackgroundEx(TControl* AControl, TkvCanvas* ACanvas, const TRect& R) {
  if (!AControl || !AControl->Parent() || !ACanvas) return;
  auto* win = dynamic_cast<TWinControl*>(AControl);
  if (!AControl->Parent()->DoubleBuffered() && win &&
      SUCCEEDED(ThemedDrawParentBackground(win->Handle(), ACanvas->GetHandle(), R)))
    return;
  // A double-buffered parent, a control without window, or no theme library to
  // ask: the parent paints itself into the canvas.
  PaintParentBackground(AControl, ACanvas, R, false);
}

void DrawThemeParentBackgroundOnCanvas(TControl* AControl, TCanvas* ACanvas, const TRect& R) {
  TkvCanvas canvas(ACanvas);
  DrawThemeParentBackgroundEx(AControl, &canvas, R);
}


// ---------------------------------------------------------------------------
// Bitmaps
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvColorList)
IMPLEMENT_CLASS(TkvBitmap)
IMPLEMENT_CLASS(TkvImageList)

namespace {

bool gSystemAlphaBlend = false;
std::vector<std::unique_ptr<TBrush>> gSystemBrushes;
std::unique_ptr<TBrush> gHalftoneBrush;
std::unique_ptr<TBitmap> gHalftonePattern;

Byte A(Cardinal p) { return Byte(p >> 24); }
Byte R(Cardinal p) { return Byte(p >> 16); }
Byte G(Cardinal p) { return Byte(p >> 8); }
Byte B(Cardinal p) { return Byte(p); }
Cardinal Pixel(Byte a, Byte r, Byte g, Byte b) {
  return (Cardinal(a) << 24) | (Cardinal(r) << 16) | (Cardinal(g) << 8) | Cardinal(b);
}
Byte Cap(double v) { return Byte(std::clamp(std::round(v), 0.0, 255.0)); }

Cardinal GreyByWeights(Cardinal p, double wr, double wg, double wb) {
  const Byte v = Cap(wr * R(p) + wg * G(p) + wb * B(p));
  return Pixel(A(p), v, v, v);
}

// The formula of a blend with per-pixel alpha and a constant alpha.
Cardinal BlendPixel(Cardinal dst, Cardinal src, Byte alpha) {
  const double c = alpha / 255.0, a = c * A(src), e = 1.0 - a / 255.0;
  auto ch = [&](Byte s, Byte d) { return Byte(std::min(255.0, std::round(c * s + e * d))); };
  return Pixel(Byte(std::min(255.0, std::round(a + e * A(dst)))), ch(R(src), R(dst)), ch(G(src), G(dst)),
               ch(B(src), B(dst)));
}

}  // namespace

Cardinal ColorToPixel(TColor AColor, Byte AAlpha) {
  const TColorRef rgb = ColorToRGB(AColor);
  return Pixel(AAlpha, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

bool TkvColorList::Contains(Cardinal APixel) const {
  const Cardinal c = APixel & 0xFFFFFF;
  return std::find(fItems.begin(), fItems.end(), c) != fItems.end();
}

TkvBitmap::TkvBitmap() {
  SetPixelFormat(pf32bit);
  Changed();
}

TkvBitmap::TkvBitmap(Integer AWidth, Integer AHeight) : TkvBitmap() {
  SetSize(std::max(0, AWidth), std::max(0, AHeight));
  ClearBlack();
}

TkvBitmap::TkvBitmap(const TRect& R) : TkvBitmap(R.Width(), R.Height()) {}

TkvBitmap::~TkvBitmap() = default;

void TkvBitmap::ClearBlack() {
  for (Integer y = 0; y < Height(); ++y) std::fill_n(ScanLine(y), Width(), 0u);
}

void TkvBitmap::Changed() {
  TBitmap::Changed();
  fInfo.biWidth = Width();
  fInfo.biHeight = Height();
}

void TkvBitmap::GetPixels(std::vector<Cardinal>& APixels) const {
  APixels.assign(size_t(Width()) * size_t(Height()), 0);
  TBitmapInfoHeader info = fInfo;
  if (!APixels.empty())
    GetDIBits(ScreenCanvas()->GetHandle(), Handle(), 0, UINT(Height()), APixels.data(), &info, DIB_RGB_COLORS);
}

void TkvBitmap::SetPixels(const std::vector<Cardinal>& APixels) {
  if (APixels.size() != size_t(Width()) * size_t(Height()) || APixels.empty()) return;
  SetDIBits(ScreenCanvas()->GetHandle(), Handle(), 0, UINT(Height()), APixels.data(), &fInfo, DIB_RGB_COLORS);
  Changed();
}

bool TkvBitmap::IsTransparentPixel(Cardinal APixel) const {
  return APixel == 0 || fTransparentPixels.Contains(APixel);
}

bool TkvBitmap::HasAlpha() const {
  bool notOpaque = false, notClear = false;
  for (Integer y = 0; y < Height(); ++y) {
    const Cardinal* row = const_cast<TkvBitmap*>(this)->ScanLine(y);
    for (Integer x = 0; x < Width(); ++x) {
      notOpaque = notOpaque || A(row[x]) != 255;
      notClear = notClear || A(row[x]) != 0;
    }
  }
  return notOpaque && notClear;
}

void TkvBitmap::Transform(TkvBitmapTransform AMode) {
  std::vector<Cardinal> pixels;
  GetPixels(pixels);
  const Cardinal shadow = ColorToPixel(clBtnShadow, 192);
  for (Cardinal& p : pixels) {
    const bool transparent = IsTransparentPixel(p);
    switch (AMode) {
      case btLight:
        if (!transparent) {
          auto up = [](Byte v) { return Byte(v + MulDiv(255 - v, 3, 10)); };
          p = Pixel(up(A(p)), up(R(p)), up(G(p)), up(B(p)));
        }
        break;
      case btDisabledGrey:
        if (!transparent) p = BlendPixel(GreyByWeights(p, 0.299, 0.587, 0.114), shadow, 238);
        break;
      case btAverageGrey:
        if (!transparent) {
          const Byte v = Byte((R(p) + G(p) + B(p)) / 3);
          p = Pixel(A(p), v, v, v);
        }
        break;
      case btOpaque: p |= 0xFF000000u; break;
      case btMask: p = transparent ? 0xFFFFFFFFu : 0u; break;
      case btGrey:
        if (!transparent) p = GreyByWeights(p, 0.299, 0.587, 0.114);
        break;
      case btGreyAlpha:
        if (!transparent) p = GreyByWeights(p, 0.0729, 0.7146, 0.2125);
        break;
      case btMakeOpaque:
        if (!transparent && A(p) == 0) p |= 0xFF000000u;
        break;
    }
  }
  SetPixels(pixels);
}

void TkvBitmap::CopyFrom(TBitmap* ASource, DWORD ARop) {
  if (!ASource) return;
  const Integer w = std::min(Width(), ASource->Width()), h = std::min(Height(), ASource->Height());
  // The raster operations of the bitmap work on all 32 bits, alpha included,
  // as they do on a device-independent bitmap.
  auto apply = [&](auto op) {
    for (Integer y = 0; y < h; ++y) {
      Cardinal* d = ScanLine(y);
      const Cardinal* s = ASource->ScanLine(y);
      for (Integer x = 0; x < w; ++x) d[x] = op(d[x], s[x]);
    }
    Changed();
  };
  switch (ARop) {
    case SRCCOPY: return apply([](Cardinal, Cardinal s) { return s; });
    case SRCPAINT: return apply([](Cardinal d, Cardinal s) { return d | s; });
    case SRCAND: return apply([](Cardinal d, Cardinal s) { return d & s; });
    case 0x00220326: return apply([](Cardinal d, Cardinal s) { return d & ~s; });
    default:
      BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), ASource->Canvas()->Handle(), 0, 0, ARop);
      Changed();
  }
}

void TkvBitmap::ApplyMask(TBitmap* AMask) { CopyFrom(AMask, 0x00220326); }

void TkvBitmap::AddOutline(TkvBitmap* AMask, Integer AOffset, TColor AColor) {
  if (!AMask) return;
  const Integer w = Width(), h = Height();
  // The colour where the mask marks the picture (the pattern AND NOT the mask), nothing elsewhere.
  TkvBitmap outline(w, h);
  const Cardinal colour = ColorToPixel(AColor);
  for (Integer y = 0; y < std::min(h, AMask->Height()); ++y)
    for (Integer x = 0; x < std::min(w, AMask->Width()); ++x) outline.ScanLine(y)[x] = colour & ~AMask->ScanLine(y)[x];
  outline.Transform(btMakeOpaque);
  for (Integer y = AOffset; y < h; ++y)
    for (Integer x = AOffset; x < w; ++x) ScanLine(y)[x] |= outline.ScanLine(y - AOffset)[x - AOffset];
  const Integer shift = AOffset / 2;
  if (shift > 0) {
    std::vector<Cardinal> pixels(size_t(w) * size_t(h), 0);
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x)
        if (x + shift < w && y + shift < h) pixels[size_t(y) * w + x] = ScanLine(y + shift)[x + shift];
    for (Integer y = 0; y < h; ++y) std::copy_n(pixels.data() + size_t(y) * w, w, ScanLine(y));
  }
  Changed();
}

void TkvBitmap::DrawTo(TBitmap* ATarget, const TRect& ADestRect, Byte AAlpha, bool ASmooth) {
  if (!ATarget) return;
  AlphaBlendRect(ATarget->Canvas()->Handle(), Canvas()->Handle(), ADestRect, TRect(0, 0, Width(), Height()), AAlpha,
                 ASmooth);
}

bool HasGlyph(const TBitmap* AGlyph) { return AGlyph && !AGlyph->Empty(); }

bool HasImage(TCustomImageList* AImageList, Integer AIndex) {
  return AImageList && AIndex >= 0 && AIndex < AImageList->Count();
}

void GetImageListBitmaps(TCustomImageList* AImageList, Integer AIndex, TBitmap* AMask, TBitmap* AImage) {
  TImageInfo info;
  if (!HasImage(AImageList, AIndex) || !ImageList_GetImageInfo(AImageList, AIndex, &info)) return;
  const TRect& r = info.rcImage;
  auto copyPart = [&](HBITMAP part, TBitmap* target) {
    if (!target || !part) return;
    TBitmap whole;
    whole.SetHandle(CopyImage(part, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    target->SetPixelFormat(pf32bit);
    target->SetSize(r.Width(), r.Height());
    BitBlt(target->Canvas()->Handle(), 0, 0, r.Width(), r.Height(), whole.Canvas()->Handle(), r.Left, r.Top, SRCCOPY);
  };
  copyPart(info.hbmMask, AMask);
  copyPart(info.hbmImage, AImage);
  // The info holds copies made for us: deleting them leaves the list's own bitmaps alone.
  DeleteObject(info.hbmImage);
  DeleteObject(info.hbmMask);
}

void DrawImage(HDC ADC, const TRect& ADestRect, const TRect& AImageRect, bool AUseGlyphTransparency,
               TColor ABackgroundColor, HBRUSH ABackgroundBrush, bool ASmooth, TkvImageDrawState AState,
               Integer AImageIndex, TCustomImageList* AImageList, TBitmap* AGlyph) {
  const bool glyph = HasGlyph(AGlyph);
  if (!glyph && !HasImage(AImageList, AImageIndex)) return;
  const Integer dw = ADestRect.Width(), dh = ADestRect.Height();
  if (dw <= 0 || dh <= 0) return;
  TkvBitmap back(dw, dh);
  if (ABackgroundBrush)
    ::FillRect(back.Canvas()->Handle(), TRect(0, 0, dw, dh), ABackgroundBrush);
  else
    BitBlt(back.Canvas()->Handle(), 0, 0, dw, dh, ADC, ADestRect.Left, ADestRect.Top, SRCCOPY);

  const Integer iw = glyph ? AGlyph->Width() : AImageList->Width();
  const Integer ih = glyph ? AGlyph->Height() : AImageList->Height();
  TkvBitmap image(iw, ih);
  if (glyph)
    image.CopyFrom(AGlyph);
  else
    GetImageListBitmaps(AImageList, AImageIndex, nullptr, &image);
  const bool alpha = image.HasAlpha();
  if (!alpha) image.Transform(btOpaque);

  TkvBitmap mask(iw, ih);
  mask.CopyFrom(&image);
  if (!alpha) {
    if (!glyph) {
      TkvBitmap listMask(iw, ih);
      GetImageListBitmaps(AImageList, AImageIndex, &listMask, nullptr);
      // White marks the transparent pixels: fully opaque white there, nothing elsewhere.
      for (Integer y = 0; y < listMask.Height(); ++y)
        for (Integer x = 0; x < listMask.Width(); ++x) {
          Cardinal& p = listMask.ScanLine(y)[x];
          p = (p & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu : 0u;
        }
      mask.ApplyMask(&listMask);
    }
    if (ABackgroundColor != clNone) mask.TransparentPixels()->Add(ABackgroundColor);
    if (AUseGlyphTransparency && glyph) mask.TransparentPixels()->Add(AGlyph->TransparentColor());
  }
  mask.Transform(btMask);
  image.ApplyMask(&mask);

  Byte constantAlpha = 255;
  switch (AState) {
    case idsNormal: break;
    case idsDisabled:
      if (alpha) {
        image.Transform(btGreyAlpha);
        constantAlpha = 151;
      } else {
        image.Transform(btDisabledGrey);
        image.AddOutline(&mask, 1, clBtnHighlight);
      }
      break;
    case idsFaded:
      image.Transform(btGrey);
      constantAlpha = 64;
      break;
    case idsGrayScale: image.Transform(btAverageGrey); break;
    case idsLight: image.Transform(btLight); break;
    case idsShadow: image.AddOutline(&mask, 2, clBtnShadow); break;
  }
  AlphaBlendRect(back.Canvas()->Handle(), image.Canvas()->Handle(), AImageRect, TRect(0, 0, iw, ih), constantAlpha,
                 ASmooth);
  BitBlt(ADC, ADestRect.Left, ADestRect.Top, dw, dh, back.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Lanczos-3 resampling
// ---------------------------------------------------------------------------

namespace {

float Sinc(float x) {
  if (x == 0.0f) return 1.0f;
  const float px = 3.14159265358979f * x;
  return std::sin(px) / px;
}

float Lanczos3(float x) { return std::fabs(x) < 3.0f ? Sinc(x) * Sinc(x / 3.0f) : 0.0f; }

struct TContributor {
  Integer Index;
  Integer Weight;
};

// Mirrors an index at the edges until it lies inside 0 .. m - 1, however far
// outside it starts (an input shorter than the filter's reach included).
Integer Reflect(Integer j, Integer m) {
  for (int guard = 0; guard < 64 && (j < 0 || j >= m); ++guard) j = j < 0 ? -j : 2 * m - 1 - j;
  return std::clamp(j, Integer(0), m - 1);
}

std::vector<std::vector<TContributor>> Contributors(Integer n, Integer m, float s) {
  std::vector<std::vector<TContributor>> result(size_t(std::max<Integer>(n, 0)));
  const float f = s < 1.0f ? 1.0f / s : 1.0f;
  const float r = 3.0f * f;
  for (Integer i = 0; i < n; ++i) {
    const float c = float(i) / s;
    for (Integer j = Integer(std::floor(c - r)); j <= Integer(std::ceil(c + r)); ++j) {
      const Integer w = Integer(std::lround(Lanczos3((c - float(j)) / f) / f * 256.0f));
      if (w != 0) result[size_t(i)].push_back({Reflect(j, m), w});
    }
  }
  return result;
}

Byte Channel(Int64 sum) { return sum < 0 ? 0 : Byte(std::min<Int64>(255, sum >> 8)); }

Cardinal Weighted(const std::vector<TContributor>& cs, const auto& at) {
  Int64 a = 0, r = 0, g = 0, b = 0;
  for (const TContributor& c : cs) {
    const Cardinal p = at(c.Index);
    a += Int64(c.Weight) * A(p);
    r += Int64(c.Weight) * R(p);
    g += Int64(c.Weight) * G(p);
    b += Int64(c.Weight) * B(p);
  }
  return Pixel(Channel(a), Channel(r), Channel(g), Channel(b));
}

float Scale(Integer target, Integer source) {
  if (target == 1 || source == 1) return float(target) / float(source);
  return float(target - 1) / float(source - 1);
}

}  // namespace

void ResampleBitmap(TBitmap* ASource, TBitmap* ATarget, bool) {
  if (!ASource || !ATarget) return;
  const Integer sw = ASource->Width(), sh = ASource->Height(), tw = ATarget->Width(), th = ATarget->Height();
  if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0) return;
  ASource->Canvas()->Lock();
  ATarget->Canvas()->Lock();
  std::vector<Cardinal> src(size_t(sw) * sh);
  TBitmapInfoHeader info;
  info.biWidth = sw;
  info.biHeight = sh;
  GetDIBits(ScreenCanvas()->GetHandle(), ASource->Handle(), 0, UINT(sh), src.data(), &info, DIB_RGB_COLORS);

  const auto horizontal = Contributors(tw, sw, Scale(tw, sw));
  std::vector<Cardinal> mid(size_t(tw) * sh);
  for (Integer y = 0; y < sh; ++y)
    for (Integer x = 0; x < tw; ++x)
      mid[size_t(y) * tw + x] =
          Weighted(horizontal[size_t(x)], [&](Integer j) { return src[size_t(y) * sw + size_t(j)]; });

  const auto vertical = Contributors(th, sh, Scale(th, sh));
  std::vector<Cardinal> out(size_t(tw) * th);
  for (Integer x = 0; x < tw; ++x)
    for (Integer y = 0; y < th; ++y)
      out[size_t(y) * tw + x] = Weighted(vertical[size_t(y)], [&](Integer j) { return mid[size_t(j) * tw + x]; });

  info.biWidth = tw;
  info.biHeight = th;
  SetDIBits(ScreenCanvas()->GetHandle(), ATarget->Handle(), 0, UINT(th), out.data(), &info, DIB_RGB_COLORS);
  ATarget->Canvas()->Unlock();
  ASource->Canvas()->Unlock();
}

// ---------------------------------------------------------------------------
// Blending
// ---------------------------------------------------------------------------

bool SystemAlphaBlendAvailable() { return gSystemAlphaBlend; }
void SetSystemAlphaBlendAvailable(bool AValue) { gSystemAlphaBlend = AValue; }

void BlendBitmaps(TBitmap* ADest, TBitmap* ASource, Byte AAlpha) {
  if (!ADest || !ASource) return;
  const Integer w = std::min(ADest->Width(), ASource->Width()), h = std::min(ADest->Height(), ASource->Height());
  if (gSystemAlphaBlend) {
    TBlendFunction blend;
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = AAlpha;
    blend.AlphaFormat = AC_SRC_ALPHA;
    AlphaBlend(ADest->Canvas()->Handle(), 0, 0, w, h, ASource->Canvas()->Handle(), 0, 0, w, h, blend);
    return;
  }
  for (Integer y = 0; y < h; ++y) {
    Cardinal* d = ADest->ScanLine(y);
    const Cardinal* s = ASource->ScanLine(y);
    for (Integer x = 0; x < w; ++x) d[x] = BlendPixel(d[x], s[x], AAlpha);
  }
}

void AlphaBlendRect(HDC ADestDC, HDC ASourceDC, const TRect& ADestRect, const TRect& ASourceRect, Byte AAlpha,
                    bool ASmooth) {
  const Integer dw = ADestRect.Width(), dh = ADestRect.Height(), sw = ASourceRect.Width(), sh = ASourceRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  TkvBitmap source(sw, sh), dest(dw, dh), stretched(dw, dh);
  BitBlt(source.Canvas()->Handle(), 0, 0, sw, sh, ASourceDC, ASourceRect.Left, ASourceRect.Top, SRCCOPY);
  BitBlt(dest.Canvas()->Handle(), 0, 0, dw, dh, ADestDC, ADestRect.Left, ADestRect.Top, SRCCOPY);
  if (!ASmooth || (dw == sw && dh == sh))
    StretchBlt(stretched.Canvas()->Handle(), 0, 0, dw, dh, source.Canvas()->Handle(), 0, 0, sw, sh, SRCCOPY);
  else
    ResampleBitmap(&source, &stretched, true);
  BlendBitmaps(&dest, &stretched, AAlpha);
  BitBlt(ADestDC, ADestRect.Left, ADestRect.Top, dw, dh, dest.Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TkvCanvas::DrawBlended(Integer X, Integer Y, TBitmap* ABackground, Byte AAlpha, TBitmap* ABitmap) {
  if (!HasGlyph(ABitmap)) return;
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  TkvBitmap temp(w, h);
  if (ABackground)
    temp.Canvas()->Draw(0, 0, ABackground);
  else
    BitBlt(temp.Canvas()->Handle(), 0, 0, w, h, GetHandle(), X, Y, SRCCOPY);
  if (gSystemAlphaBlend) {
    TBlendFunction blend;
    blend.SourceConstantAlpha = AAlpha;
    AlphaBlend(temp.Canvas()->Handle(), 0, 0, w, h, ABitmap->Canvas()->Handle(), 0, 0, w, h, blend);
  } else {
    for (Integer y = 0; y < h; ++y) {
      Cardinal* d = temp.ScanLine(y);
      const Cardinal* s = ABitmap->ScanLine(y);
      for (Integer x = 0; x < w; ++x) {
        auto ch = [&](Byte bg, Byte fg) { return Byte(MulDiv(bg, 255 - AAlpha, 255) + MulDiv(fg, AAlpha, 255)); };
        d[x] = Pixel(A(d[x]), ch(R(d[x]), R(s[x])), ch(G(d[x]), G(s[x])), ch(B(d[x]), B(s[x])));
      }
    }
  }
  BitBlt(GetHandle(), X, Y, w, h, temp.Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TkvCanvas::RotateBitmap(TBitmap* ABitmap, int AMode, bool AFlip) {
  if (!HasGlyph(ABitmap) || (AMode == 0 && !AFlip)) return;
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  std::vector<Cardinal> in(size_t(w) * h);
  for (Integer y = 0; y < h; ++y) std::copy_n(ABitmap->ScanLine(y), w, in.data() + size_t(y) * w);
  const bool turn = AMode == 1 || AMode == 2;
  const Integer nw = turn ? h : w, nh = turn ? w : h;
  std::vector<Cardinal> out(in.size());
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      Integer tx = x, ty = y;
      switch (AMode) {
        case 0: ty = h - 1 - y; break;
        case 1: tx = y; ty = AFlip ? x : w - 1 - x; break;
        case 2: tx = h - 1 - y; ty = AFlip ? w - 1 - x : x; break;
        default:
          if (AFlip) {
            tx = w - 1 - x;
          } else {
            tx = w - 1 - x;
            ty = h - 1 - y;
          }
          break;
      }
      out[size_t(ty) * nw + tx] = in[size_t(y) * w + x];
    }
  ABitmap->SetSize(nw, nh);
  for (Integer y = 0; y < nh; ++y) std::copy_n(out.data() + size_t(y) * nw, nw, ABitmap->ScanLine(y));
}

// ---------------------------------------------------------------------------
// Colours and brushes
// ---------------------------------------------------------------------------

TColor GetNearestScreenColor(TColor AColor) {
  return TColor(GetNearestColor(ScreenCanvas()->GetHandle(), ColorToRGB(AColor)));
}

TColor MixSystemColors(Integer AFacePercent, Integer AHighlightPercent, Integer AWindowPercent) {
  const TColorRef face = ColorToRGB(clBtnFace), highlight = ColorToRGB(clHighlight), window = ColorToRGB(clWindow);
  if (face == 0 || face == 0xFFFFFF) return TColor(highlight);
  auto mix = [&](Byte f, Byte h, Byte w) {
    return Byte(std::clamp(MulDiv(f, AFacePercent, 100) + MulDiv(h, AHighlightPercent, 100) +
                               MulDiv(w, AWindowPercent, 100),
                           0, 255));
  };
  return TColor(RGB(mix(GetRValue(face), GetRValue(highlight), GetRValue(window)),
                    mix(GetGValue(face), GetGValue(highlight), GetGValue(window)),
                    mix(GetBValue(face), GetBValue(highlight), GetBValue(window))));
}

TColor HighlightMixColor() { return GetNearestScreenColor(MixSystemColors(14, 44, 40)); }
TColor LightHighlightMixColor() { return GetNearestScreenColor(MixSystemColors(-2, 30, 72)); }

TBrush* SystemBrush(int AIndex) {
  return AIndex >= 0 && AIndex < int(gSystemBrushes.size()) ? gSystemBrushes[size_t(AIndex)].get() : nullptr;
}

TBrush* HalftoneBrush() { return gHalftoneBrush.get(); }

// ---------------------------------------------------------------------------
// TkvImageList
// ---------------------------------------------------------------------------

TkvImageList::TkvImageList(TComponent* AOwner) : TDragImageList(AOwner) {}
TkvImageList::TkvImageList(TComponent* AOwner, Integer AWidth, Integer AHeight)
    : TDragImageList(AOwner, AWidth, AHeight) {}

void TkvImageList::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<TCustomImageList*>(const_cast<TPersistent*>(Source));
  if (!source) {
    TDragImageList::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    TDragImageList::Assign(Source);
    Clear();
    for (Integer i = 0; i < source->Count(); ++i) {
      TBitmap image, mask;
      GetImageListBitmaps(source, i, &mask, &image);
      mask.SetMonochrome(true);
      ImageList_Add(this, image.Handle(), mask.Handle());
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvImageList::BeginUpdate() { ++fUpdateCount; }

void TkvImageList::EndUpdate() {
  if (fUpdateCount > 0) --fUpdateCount;
  Change();
}

void TkvImageList::Change() {
  if (fUpdateCount == 0) TDragImageList::Change();
}

Integer TkvImageList::AddImage(TBitmap* AImage, TBitmap* AMask) {
  const Integer index = ImageList_Add(this, AImage ? AImage->Handle() : nullptr, AMask ? AMask->Handle() : nullptr);
  Change();
  return index;
}

void TkvImageList::DoDraw(Integer AIndex, TCanvas* ACanvas, Integer X, Integer Y, UINT AStyle, bool AEnabled) {
  if (!fAlphaBlending) {
    TDragImageList::DoDraw(AIndex, ACanvas, X, Y, AStyle, AEnabled);
    return;
  }
  const TRect r(X, Y, X + Width(), Y + Height());
  ::DrawImage(ACanvas->Handle(), r, TRect(0, 0, Width(), Height()), false, clNone, nullptr, false,
            AEnabled ? idsNormal : idsDisabled, AIndex, this, nullptr);
}

void kvGraphicsInitialization() {
  for (int i = 0; i < SystemColorCount; ++i) {
    auto brush = std::make_unique<TBrush>();
    // The system's colour brush of that index, kept as a platform brush.
    brush->SetColor(TColorOf(0x80000000u | Cardinal(i)));
    gSystemBrushes.push_back(std::move(brush));
  }
  gHalftonePattern = std::make_unique<TBitmap>(8, 8);
  gHalftonePattern->SetMonochrome(true);
  for (Integer y = 0; y < 8; ++y) {
    const Byte bits = (y % 2 == 0) ? 0xAA : 0x55;
    for (Integer x = 0; x < 8; ++x)
      gHalftonePattern->ScanLine(y)[x] = (bits & (0x80 >> x)) ? 0xFFFFFFFFu : 0xFF000000u;
  }
  gHalftoneBrush = std::make_unique<TBrush>();
  gHalftoneBrush->SetBitmap(gHalftonePattern.get());
  // The platform offers alpha blending of its own.
  gSystemAlphaBlend = true;
}

void kvGraphicsFinalization() {
  gSystemAlphaBlend = false;
  gHalftoneBrush.reset();
  gHalftonePattern.reset();
  gSystemBrushes.clear();
  gScreenCanvas.reset();
}
