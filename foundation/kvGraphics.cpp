#include "foundation/kvGraphics.h"

#include <algorithm>

#include "foundation/kvGeometry.h"
#include "foundation/qzUxTheme.h"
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
  TkvRegion* clip = CopyClipRegion(AConsiderOrigin);
  clip->Combine(ARegion, AOperation, ADestroyRegion);
  ApplyClipRegion(clip, roSet, AConsiderOrigin, true);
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
  SetBrushColor(ABackground.Color);
  FillRect(inner, ABackground.Bitmap, AExcludeRect);
}

void TkvCanvas::FrameRect(const TRect& R, TColor ALeftTopColor, TColor ARightBottomColor, TkvBorders ABorders,
                          Integer ALineWidth) {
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
      FrameRect(R, clBtnShadow, clBtnHighlight, ABorders);
    else
      FrameRect(R, cl3DDkShadow, cl3DLight, ABorders);
  } else {
    if (AOuter)
      FrameRect(R, cl3DLight, cl3DDkShadow, ABorders);
    else
      FrameRect(R, clBtnHighlight, clBtnShadow, ABorders);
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
    options = (AFlags & kvtNoClip) ? 0 : ETO_CLIPPED;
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

void kvGraphicsInitialization() {}

void kvGraphicsFinalization() { gScreenCanvas.reset(); }
