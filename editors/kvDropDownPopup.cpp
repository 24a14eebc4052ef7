// The drop-down popup window: its layout (frame, client edge, shadow, the
// system panel with grip and close button), painting, window region, size and
// position next to the editor, and the interactive resizing with the tracking
// rectangle on the screen.
#include <algorithm>

#include "editors/kvDropDownEdit.h"
#include "platform/gui/Overlay.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/UxTheme.h"

IMPLEMENT_CLASS(TkvCustomEditPopupWindowViewInfo)
IMPLEMENT_CLASS(TkvPopupEditPopupWindowViewInfo)
IMPLEMENT_CLASS(TkvCustomEditPopupWindow)
IMPLEMENT_CLASS(TkvComboBoxPopupWindow)
IMPLEMENT_CLASS(TkvPopupEditPopupWindow)

namespace {

using enum TkvEditPopupBorderStyle;

constexpr Integer kShadowSize = 3;
// The theme parts of the panel: the window's close button, the scroll bar's size box.
constexpr int kThemeCloseButtonPart = 18, kThemeSizeBoxPart = 10;

// One resize at a time, in one GUI thread.
TkvPopupSizingState gSizing;

constexpr Integer kFrameWidths[] = {0, 1, 4, 2};
constexpr Integer kClientEdgeWidths[] = {0, 2, 2, 1};

HTHEME OpenThemeIf(bool ANativeStyle, TqzThemeClass AClass) { return ANativeStyle ? GetOpenTheme(AClass) : nullptr; }

bool ThemePartSize(HTHEME ATheme, int APart, TSize& ASize) {
  ASize = TSize(0, 0);
  return ATheme && SUCCEEDED(GetThemePartSize(ATheme, nullptr, APart, 1, nullptr, TS_TRUE, ASize));
}

// An s-sized rectangle in corner k of R.
TRect CornerRect(const TRect& R, TkvPopupGripCorner ACorner, Integer AWidth, Integer AHeight) {
  TRect result = R;
  if (TkvCustomEditPopupWindowViewInfo::IsLeftCorner(ACorner))
    result.Right = result.Left + AWidth;
  else
    result.Left = result.Right - AWidth;
  if (TkvCustomEditPopupWindowViewInfo::IsTopCorner(ACorner))
    result.Bottom = result.Top + AHeight;
  else
    result.Top = result.Bottom - AHeight;
  return result;
}

Integer SizingZone() { return std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE)); }

}  // namespace

const TkvPopupSizingState& PopupSizingState() { return gSizing; }

TCursor PopupSizingCursor(int AHorzDirection, int AVertDirection) {
  if (AHorzDirection != 0 && AVertDirection != 0) return AHorzDirection == AVertDirection ? crSizeNWSE : crSizeNESW;
  if (AHorzDirection != 0) return crSizeWE;
  if (AVertDirection != 0) return crSizeNS;
  return crDefault;
}

// ---------------------------------------------------------------------------
// View info: layout
// ---------------------------------------------------------------------------

Integer TkvCustomEditPopupWindowViewInfo::FrameWidth() const {
  return NativeStyle ? 1 : kFrameWidths[size_t(PopupBorderStyle)];
}

Integer TkvCustomEditPopupWindowViewInfo::ClientEdgeWidth() const {
  if (!ClientEdge) return 0;
  return NativeStyle ? 2 : kClientEdgeWidths[size_t(PopupBorderStyle)];
}

Integer TkvCustomEditPopupWindowViewInfo::MinimalSysPanelHeight() {
  Integer m = SizingZone();
  if (SysPanelVisible && NativeStyle)
    if (HTHEME window = GetOpenTheme(totWindow)) {
      TSize size;
      if (ThemePartSize(window, kThemeCloseButtonPart, size)) m = std::max(m, Integer(size.cy));
      if (ThemePartSize(GetOpenTheme(totScrollBar), kThemeSizeBoxPart, size)) m = std::max(m, Integer(size.cy));
    }
  return m;
}

Integer TkvCustomEditPopupWindowViewInfo::GetSysPanelHeight() {
  const Integer m = MinimalSysPanelHeight();
  return MinSysPanelHeight > 0 && MinSysPanelHeight > m ? MinSysPanelHeight : m;
}

Integer TkvCustomEditPopupWindowViewInfo::SysPanelBandHeight() {
  if (!SysPanelVisible) return 0;
  return SysPanelHeight + (NativeStyle || PopupBorderStyle == epbsSingle ? 1 : 0);
}

void TkvCustomEditPopupWindowViewInfo::CalculateClientExtent(TRect& AExtent) {
  const Integer side = FrameWidth() + ClientEdgeWidth();
  AExtent = TRect(side, side, side, side);
  if (Shadow) {
    AExtent.Right += kShadowSize;
    AExtent.Bottom += kShadowSize;
  }
  if (SysPanelVisible) {
    SysPanelHeight = GetSysPanelHeight();
    (IsTopCorner(SizeGripCorner) ? AExtent.Top : AExtent.Bottom) += SysPanelBandHeight();
  } else {
    SysPanelHeight = 0;
  }
  SizingZoneWidth = SizingZone();
}

void TkvCustomEditPopupWindowViewInfo::GetClientExtent(TRect& AExtent) { CalculateClientExtent(AExtent); }

void TkvCustomEditPopupWindowViewInfo::Calculate() {
  TRect e;
  GetClientExtent(e);
  const TRect all(0, 0, Bounds.Width(), Bounds.Height());
  ClientRect = TRect(all.Left + e.Left, all.Top + e.Top, all.Right - e.Right, all.Bottom - e.Bottom);
  const Integer inset = FrameWidth() + (SysPanelVisible ? 0 : ClientEdgeWidth());
  FrameInnerRect = TRect(all.Left + inset, all.Top + inset, all.Right - inset, all.Bottom - inset);
  if (Shadow) {
    FrameInnerRect.Right -= kShadowSize;
    FrameInnerRect.Bottom -= kShadowSize;
  }
  CloseButtonThemeState =
      SysPanelVisible && NativeStyle && GetOpenTheme(totWindow) ? std::clamp<int>(CloseButtonState, 1, 3) : 0;
  SizeGripRect = SizeGripPaintRect = CloseButtonRect = TRect();
  if (!SysPanelVisible) return;
  const TkvPopupGripCorner k = SizeGripCorner;
  if (Sizeable) {
    const TSize s = SizeGripSize();
    SizeGripRect = CornerRect(FrameInnerRect, k, s.cx, s.cy);
    SizeGripPaintRect = SizeGripRect;
    if (IsLeftCorner(k))
      SizeGripPaintRect.Left += 2;
    else
      SizeGripPaintRect.Right -= 2;
    if (IsTopCorner(k))
      SizeGripPaintRect.Top += 2;
    else
      SizeGripPaintRect.Bottom -= 2;
  }
  if (!CloseButton) return;
  TRect r = FrameInnerRect;
  const TSize size = CloseButtonSize();
  const Integer w = size.cx, h = size.cy;
  const bool themed = CloseButtonThemeState != 0;
  if (!themed) {
    if (IsLeftCorner(k))
      r.Right -= 2;
    else
      r.Left += 2;
  }
  if (IsLeftCorner(k)) {
    r.Left = r.Right - w;
    OffsetRect(r, -1, 0);
  } else {
    r.Right = r.Left + w;
    OffsetRect(r, 1, 0);
  }
  const bool bottom = !IsTopCorner(k);
  if (themed) {
    const Integer d = SysPanelHeight - h;
    if (bottom) {
      r.Bottom -= d / 2;
      r.Top = r.Bottom - h;
    } else {
      r.Top += d / 2;
      r.Bottom = r.Top + h;
    }
  } else if (bottom) {
    r.Bottom -= 2;
    r.Top = r.Bottom - h;
  } else {
    r.Top += 2;
    r.Bottom = r.Top + h;
  }
  CloseButtonRect = r;
}

TSize TkvCustomEditPopupWindowViewInfo::SizeGripSize() {
  const Integer m = MinimalSysPanelHeight();
  TSize s(m - 2, m - 2);
  TSize box;
  if (ThemePartSize(OpenThemeIf(NativeStyle, totScrollBar), kThemeSizeBoxPart, box)) {
    s.cx = std::max(s.cx, box.cx + 2);
    s.cy = std::max(s.cy, box.cy + 2);
  }
  return s;
}

TSize TkvCustomEditPopupWindowViewInfo::CloseButtonSize() {
  if (!CloseButton) return TSize(0, 0);
  TSize part;
  if (SysPanelVisible && NativeStyle && ThemePartSize(GetOpenTheme(totWindow), kThemeCloseButtonPart, part))
    return part;
  const Integer m = MinimalSysPanelHeight();
  return TSize(m - 4, m - 4);
}

bool TkvCustomEditPopupWindowViewInfo::GetSizingDirection(Integer X, Integer Y) {
  gSizing.HorzDirection = gSizing.VertDirection = 0;
  const Integer w = Bounds.Width(), h = Bounds.Height();
  if (!Sizeable || X < 0 || Y < 0 || X >= w || Y >= h) return false;
  const TPoint p(X, Y);
  const TkvPopupGripCorner k = SizeGripCorner;
  const bool onGrip = SizeGripRect.Contains(p);
  if (FrameInnerRect.Contains(p) && !onGrip) return false;
  if (onGrip) {
    gSizing.HorzDirection = IsLeftCorner(k) ? -1 : 1;
    gSizing.VertDirection = IsTopCorner(k) ? -1 : 1;
    return true;
  }
  if (X < SizingZoneWidth && IsLeftCorner(k))
    gSizing.HorzDirection = -1;
  else if (X >= w - SizingZoneWidth && !IsLeftCorner(k))
    gSizing.HorzDirection = 1;
  if (Y < SizingZoneWidth && IsTopCorner(k))
    gSizing.VertDirection = -1;
  else if (Y >= h - SizingZoneWidth && !IsTopCorner(k))
    gSizing.VertDirection = 1;
  return true;
}

// ---------------------------------------------------------------------------
// View info: painting
// ---------------------------------------------------------------------------

void TkvCustomEditPopupWindowViewInfo::DrawFrame(TkvCanvas* ACanvas, TRect& R) {
  if (NativeStyle || PopupBorderStyle == epbsSingle) {
    ACanvas->FrameRect(R, clBtnText, 1, kvAllBorders);
  } else if (PopupBorderStyle == epbsFrame3D) {
    TRect r = R;
    ACanvas->DrawComplexFrame(r, cl3DLight, cl3DDkShadow);
    InflateRect(r, -1, -1);
    ACanvas->DrawComplexFrame(r, clBtnHighlight, clBtnShadow);
    InflateRect(r, -1, -1);
    ACanvas->FrameRect(r, ClientEdge ? clInactiveBorder : clBtnFace, 1, kvAllBorders);
    InflateRect(r, -1, -1);
    if (ClientEdge)
      ACanvas->FrameRect(r, clBtnFace, 1, kvAllBorders);
    else
      ACanvas->DrawComplexFrame(r, clBtnShadow, clBtnHighlight);
  } else if (PopupBorderStyle == epbsFlat) {
    TRect r = R;
    ACanvas->DrawComplexFrame(r, cl3DLight, cl3DDkShadow);
    InflateRect(r, -1, -1);
    ACanvas->DrawComplexFrame(r, clBtnHighlight, clBtnShadow);
  }
  const Integer w = FrameWidth();
  InflateRect(R, -w, -w);
}

void TkvPopupEditPopupWindowViewInfo::DrawFrame(TkvCanvas* ACanvas, TRect& R) {
  if (NativeStyle || PopupBorderStyle != epbsFrame3D) return TkvCustomEditPopupWindowViewInfo::DrawFrame(ACanvas, R);
  TRect r = R;
  ACanvas->DrawComplexFrame(r, cl3DLight, cl3DDkShadow);
  InflateRect(r, -1, -1);
  ACanvas->DrawComplexFrame(r, clBtnHighlight, clBtnShadow);
  InflateRect(r, -1, -1);
  ACanvas->FrameRect(r, clInactiveBorder, 1, kvAllBorders);
  InflateRect(r, -1, -1);
  ACanvas->FrameRect(r, clBtnFace, 1, kvAllBorders);
  InflateRect(R, -FrameWidth(), -FrameWidth());
}

void TkvCustomEditPopupWindowViewInfo::DrawCloseButton(TkvCanvas* ACanvas) {
  const auto state = static_cast<TkvButtonState>(std::clamp<int>(CloseButtonState, kvbsNormal, kvbsPressed));
  if (ExtendedPainter) {
    ACanvas->FillColor(CloseButtonRect, clBtnFace);
    ExtendedPainter->PaintFilterCloseButton(ACanvas, CloseButtonRect, state);
  } else if (CloseButtonThemeState != 0) {
    HTHEME theme = GetOpenTheme(totWindow);
    if (IsThemeBackgroundPartiallyTransparent(theme, kThemeCloseButtonPart, CloseButtonThemeState))
      ACanvas->FillColor(CloseButtonRect, clBtnFace);
    DrawThemeBackground(theme, ACanvas->GetHandle(), kThemeCloseButtonPart, CloseButtonThemeState, CloseButtonRect,
                        nullptr);
  } else {
    const TkvLookAndFeelPainterClass painter = NativeStyle && IsThemingAvailable(ThemeClassBit(totWindow))
                                                   ? TkvWinXPLookAndFeelPainter::Painter()
                                                   : LookAndFeelPainterOfKind(LookAndFeelKind);
    painter->PaintFilterCloseButton(ACanvas, CloseButtonRect, state);
  }
  ACanvas->ExcludeClipRect(CloseButtonRect);
}

void TkvCustomEditPopupWindowViewInfo::DrawSizeGrip(TkvCanvas* ACanvas) {
  const TRect& p = SizeGripPaintRect;
  ACanvas->FillColor(p, clBtnFace);
  if (ExtendedPainter) {
    ExtendedPainter->PaintSizeGrip(ACanvas, p, clBtnFace);
  } else {
    Integer gw = GetSystemMetrics(SM_CXVSCROLL), gh = GetSystemMetrics(SM_CYHSCROLL);
    HTHEME theme = OpenThemeIf(NativeStyle, totScrollBar);
    TSize box;
    if (ThemePartSize(theme, kThemeSizeBoxPart, box)) {
      gw = box.cx + 2;
      gh = box.cy + 2;
    } else {
      theme = nullptr;
    }
    const TkvPopupGripCorner k = SizeGripCorner;
    TRect g = CornerRect(p, k, gw, gh);
    // The two sides facing into the window come in by 2.
    if (IsLeftCorner(k))
      g.Right -= 2;
    else
      g.Left += 2;
    if (IsTopCorner(k))
      g.Bottom -= 2;
    else
      g.Top += 2;
    if (g.Width() > 0 && g.Height() > 0) {
      // The standard glyph points to the bottom right; it is drawn off screen
      // and copied mirrored so that it points into its corner.
      TBitmap glyph(g.Width(), g.Height());
      TRect local(0, 0, g.Width(), g.Height());
      TCanvas* c = glyph.Canvas();
      c->Brush()->SetColor(clBtnFace);
      c->FillRect(local);
      if (theme)
        DrawThemeBackground(theme, c->Handle(), kThemeSizeBoxPart, 1, local, nullptr);
      else
        DrawFrameControl(c->Handle(), local, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
      const bool mirrorX = IsLeftCorner(k), mirrorY = IsTopCorner(k);
      StretchBlt(ACanvas->GetHandle(), mirrorX ? g.Right - 1 : g.Left, mirrorY ? g.Bottom - 1 : g.Top,
                 mirrorX ? -g.Width() : g.Width(), mirrorY ? -g.Height() : g.Height(), c->Handle(), 0, 0, g.Width(),
                 g.Height(), SRCCOPY);
    }
  }
  ACanvas->ExcludeClipRect(p);
}

void TkvCustomEditPopupWindowViewInfo::DrawContent(TkvCanvas* ACanvas) {
  TRect r(0, 0, Bounds.Width(), Bounds.Height());
  if (Shadow) {
    r.Right -= kShadowSize;
    r.Bottom -= kShadowSize;
    DrawFrameShadow(ACanvas, r);
  }
  DrawFrame(ACanvas, r);
  const bool top = IsTopCorner(SizeGripCorner);
  const Integer edge = ClientEdgeWidth();
  if (SysPanelVisible && (PopupBorderStyle == epbsSingle || CloseButtonThemeState != 0)) {
    TRect line = ClientRect;
    if (ClientEdge) InflateRect(line, edge, edge);
    const Integer y = top ? line.Top - 1 : line.Bottom;
    // The line's end point is drawn too.
    ACanvas->FillColor(TRect(line.Left, y, line.Right + 1, y + 1), clBtnText);
  }
  if (ClientEdge) {
    TRect e = r;
    (top ? e.Top : e.Bottom) += (top ? 1 : -1) * SysPanelBandHeight();
    ACanvas->DrawComplexFrame(e, clBtnShadow, clBtnHighlight);
    if (NativeStyle || PopupBorderStyle != epbsFlat) {
      InflateRect(e, -1, -1);
      ACanvas->DrawComplexFrame(e, cl3DDkShadow, cl3DLight);
    }
  }
  if (SysPanelVisible) {
    if (Sizeable) DrawSizeGrip(ACanvas);
    if (!CloseButtonRect.IsEmpty()) DrawCloseButton(ACanvas);
  }
  ACanvas->FillColor(ClientRect, clBtnFace);
  if (SysPanelVisible)
    ACanvas->FillColor(top ? TRect(r.Left, r.Top, r.Right, r.Top + SysPanelHeight)
                           : TRect(r.Left, r.Bottom - SysPanelHeight, r.Right, r.Bottom),
                       clBtnFace);
}

// ---------------------------------------------------------------------------
// The popup window
// ---------------------------------------------------------------------------

TkvCustomEditPopupWindow::TkvCustomEditPopupWindow(TControl* AOwnerControl)
    : TkvCustomEditPopupWindow(AOwnerControl, std::make_unique<TkvCustomEditPopupWindowViewInfo>()) {}

TkvCustomEditPopupWindow::TkvCustomEditPopupWindow(TControl* AOwnerControl,
                                                   std::unique_ptr<TkvCustomEditPopupWindowViewInfo> AViewInfo)
    : TkvCustomPopupWindow(AOwnerControl, std::move(AViewInfo)) {
  EditViewInfo()->CloseButtonState = 1;
  EditViewInfo()->PopupBorderStyle = fPopupBorderStyle;
}

// A window freed in the middle of a resize ends it (the closing erased the tracking rectangle).
TkvCustomEditPopupWindow::~TkvCustomEditPopupWindow() {
  if (gSizing.Sizing && HandleAllocated() && GetCapture() == Handle()) gSizing.Sizing = false;
}

TkvPopupEditPopupWindow::TkvPopupEditPopupWindow(TControl* AOwnerControl)
    : TkvCustomEditPopupWindow(AOwnerControl, std::make_unique<TkvPopupEditPopupWindowViewInfo>()) {}

TkvCustomDropDownEdit* TkvCustomEditPopupWindow::Edit() const {
  return dynamic_cast<TkvCustomDropDownEdit*>(PopupOwner());
}

void TkvCustomEditPopupWindow::SetPopupBorderStyle(TkvEditPopupBorderStyle Value) {
  fPopupBorderStyle = Value;
  EditViewInfo()->PopupBorderStyle = Value;
}
void TkvCustomEditPopupWindow::SetClientEdge(bool Value) { fClientEdge = EditViewInfo()->ClientEdge = Value; }
void TkvCustomEditPopupWindow::SetCloseButton(bool Value) { fCloseButton = EditViewInfo()->CloseButton = Value; }
void TkvCustomEditPopupWindow::SetNativeStyle(bool Value) { fNativeStyle = EditViewInfo()->NativeStyle = Value; }
void TkvCustomEditPopupWindow::SetShadow(bool Value) { fShadow = EditViewInfo()->Shadow = Value; }
void TkvCustomEditPopupWindow::SetSizeable(bool Value) { fSizeable = EditViewInfo()->Sizeable = Value; }
void TkvCustomEditPopupWindow::SetSysPanelStyle(bool Value) {
  fSysPanelStyle = EditViewInfo()->SysPanelVisible = Value;
}

void TkvCustomEditPopupWindow::TakeOwnerBounds() {
  if (TkvCustomDropDownEdit* edit = Edit()) SetOwnerBounds(edit->GetPopupOwnerBounds());
}

void TkvCustomEditPopupWindow::CalculateClientArea() {
  TkvCustomEditPopupWindowViewInfo* vi = EditViewInfo();
  vi->Bounds = TRect(0, 0, Width(), Height());
  vi->Calculate();
  if (TkvCustomDropDownEdit* edit = Edit()) vi->LookAndFeelKind = edit->PopupLookAndFeel()->Kind();
  // No look and feel of this system carries a named painter.
  vi->ExtendedPainter = nullptr;
}

void TkvCustomEditPopupWindow::ForwardChar(WideChar Ch) {
  if (HWND focus = GetFocus()) SendMessage(focus, WM_CHAR, WPARAM(Ch), 0);
}

void TkvCustomEditPopupWindow::GetMinSize(TSize& ASize) {
  TkvCustomEditPopupWindowViewInfo* vi = EditViewInfo();
  TRect e;
  vi->GetClientExtent(e);
  ASize = TSize(e.Left + e.Right, e.Top + e.Bottom);
  if (fSizeable && fSysPanelStyle) ASize.cx += vi->CloseButtonSize().cx + vi->SizeGripSize().cx + 10;
}

void TkvCustomEditPopupWindow::InvalidateRect(const TRect& R) {
  if (HandleAllocated()) ::InvalidateRect(Handle(), &R, true);
}

void TkvCustomEditPopupWindow::Realign() {
  TakeOwnerBounds();
  CalculateClientArea();
  if (TkvCustomDropDownEdit* edit = Edit()) edit->PopupContentBoundsChanged(EditViewInfo()->ClientRect);
  Invalidate();
  Update();
}

void TkvCustomEditPopupWindow::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  const Integer w = Width(), h = Height();
  TRect frame(0, 0, w, h);
  if (fShadow) {
    frame.Right -= kShadowSize;
    frame.Bottom -= kShadowSize;
  }
  TRect cut;
  if (fShadow && TkvCustomEditPopupWindowViewInfo::IsTopCorner(EditViewInfo()->SizeGripCorner)) {
    TRect owner;
    GetOwnerScreenBounds(owner);
    cut = TRect(owner.Left - Left(), h - kShadowSize, owner.Right - kShadowSize - Left(), h);
  }
  ::UpdateWindowRegion(Handle(), frame, fNativeStyle, cut, fShadow);
}

void TkvCustomEditPopupWindow::DrawTrackingRect(const TRect& R) {
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  auto draw = [&](const TRect& ARect) {
    TRect r = ARect;
    if (fShadow) {
      r.Right -= kShadowSize;
      r.Bottom -= kShadowSize;
    }
    const Integer w = std::max(EditViewInfo()->FrameWidth(), Integer(2));
    for (Integer i = 0; i < w && r.Width() > 0 && r.Height() > 0; ++i) {
      DrawFocusRect(dc, r);
      InflateRect(r, -1, -1);
    }
  };
  if (!gSizing.TrackingRect.IsEmpty()) draw(gSizing.TrackingRect);
  gSizing.TrackingRect = TRect();
  if (gSizing.Sizing && !R.IsEmpty()) {
    draw(R);
    gSizing.TrackingRect = R;
  }
  if (!R.IsEmpty()) gSizing.LastTrackingRect = R;
  ReleaseDC(desktop, dc);
}

Integer TkvCustomEditPopupWindow::ShowPopup(TWinControl* AFocusedControl) {
  TkvCustomDropDownEdit* edit = Edit();
  if (edit && !edit->Visible()) edit->FinalizePopup();
  return TkvCustomPopupWindow::ShowPopup(AFocusedControl);
}

bool TkvCustomEditPopupWindow::IsSizeable() {
  TkvCustomDropDownEdit* edit = Edit();
  return edit && edit->ActiveDropDownProperties()->IsPopupSizeable();
}

void TkvCustomEditPopupWindow::CalculatePosition(TPoint& P) {
  TakeOwnerBounds();
  TkvCustomPopupWindow::CalculatePosition(P);
  TRect o, work;
  GetOwnerScreenBounds(o);
  GetMonitorWorkArea(P, work);
  const Integer w = Width(), h = Height();
  const bool anchoredRight = (AlignHorz() == pahRight && P.X + w == o.Right && P.X > work.Left) ||
                             P.X + w == o.Left || (P.X + w == work.Right && P.X < o.Right);
  const bool anchoredBottom = (AlignVert() == pavBottom && P.Y + h == o.Bottom && P.Y > work.Top) ||
                              P.Y + h == o.Top || (P.Y + h == work.Bottom && P.Y < o.Bottom);
  EditViewInfo()->SizeGripCorner = anchoredRight ? (anchoredBottom ? pgcTopLeft : pgcBottomLeft)
                                                 : (anchoredBottom ? pgcTopRight : pgcBottomRight);
  if (fShadow && anchoredBottom) P.Y += kShadowSize;
}

void TkvCustomEditPopupWindow::CalculateSize() {
  EditViewInfo()->SizeGripCorner = pgcBottomRight;
  TakeOwnerBounds();
  TRect e;
  EditViewInfo()->GetClientExtent(e);
  TSize m, c;
  GetMinSize(m);
  if (TkvCustomDropDownEdit* edit = Edit()) edit->GetPopupContentSize(c);
  Integer w = fPopupAutoSize ? e.Left + e.Right + c.cx : (fPopupWidth != 0 ? fPopupWidth : OwnerBounds().Width());
  if (fSizeable && fMinWidth > 0) w = std::max(w, fMinWidth);
  Integer h = fPopupAutoSize ? e.Top + e.Bottom + c.cy
                             : (fPopupHeight > 0 ? fPopupHeight : std::max(fMinHeight, Integer(m.cy)));
  if (fSizeable && fMinHeight > 0) h = std::max(h, fMinHeight);
  SetBounds(Left(), Top(), std::max(w, Integer(m.cx)), std::max(h, Integer(m.cy)));
}

void TkvComboBoxPopupWindow::CalculateSize() {
  EditViewInfo()->SizeGripCorner = pgcBottomRight;
  TakeOwnerBounds();
  TRect e;
  EditViewInfo()->GetClientExtent(e);
  TSize m, c;
  GetMinSize(m);
  TkvCustomDropDownEdit* edit = Edit();
  if (edit) edit->GetPopupContentSize(c);
  const bool userSized = Sizeable() && edit && edit->PopupUserSized();
  const Integer ownerWidth = OwnerBounds().Width();
  Integer w;
  if (userSized || (!PopupAutoSize() && PopupWidth() > 0))
    w = PopupWidth();
  else if (PopupAutoSize())
    w = std::max(Integer(c.cx + e.Left + e.Right), ownerWidth);
  else
    w = ownerWidth;
  if (Sizeable() && MinWidth() > 0) w = std::max(w, MinWidth());
  w = std::max(w, Integer(m.cx));
  Integer h = (!userSized && PopupHeight() == 0) || (!Sizeable() && PopupAutoSize()) ? c.cy + e.Top + e.Bottom
                                                                                      : PopupHeight();
  if (Sizeable() && MinHeight() > 0) h = std::max(h, MinHeight());
  h = std::max(h, Integer(m.cy));
  SetBounds(Left(), Top(), w, h);
}

void TkvCustomEditPopupWindow::DoClosed() {
  gSizing.Sizing = false;
  gSizing.CursorChanged = false;
  TkvCustomPopupWindow::DoClosed();
}

void TkvCustomEditPopupWindow::DoClosing() {
  TWeakRef<TkvCustomEditPopupWindow> alive(this);
  TkvCustomPopupWindow::DoClosing();
  if (alive) DrawTrackingRect(TRect());
}

void TkvCustomEditPopupWindow::DoCloseUp() {
  TkvCustomDropDownEdit* edit = Edit();
  if (!edit) return TkvCustomPopupWindow::DoCloseUp();
  const TModalResult result = ModalResult();
  edit->CloseDropDown(result == mrOk ? pcrEnter : result == mrCancel ? pcrCancel : pcrUnknown);
}

void TkvCustomEditPopupWindow::AdjustClientRect(TRect& Rect) {
  TRect e;
  EditViewInfo()->GetClientExtent(e);
  Rect = TRect(Rect.Left + e.Left, Rect.Top + e.Top, Rect.Right - e.Right, Rect.Bottom - e.Bottom);
}

bool TkvCustomEditPopupWindow::CanResize(Integer& NewWidth, Integer& NewHeight) {
  const auto same = [&] { return NewWidth == Width() && NewHeight == Height(); };
  TSize m;
  GetMinSize(m);
  if (fSizeable && !same()) {
    if (fMinWidth > 0) m.cx = std::max(Integer(m.cx), fMinWidth);
    if (fMinHeight > 0) m.cy = std::max(Integer(m.cy), fMinHeight);
    NewWidth = std::max(NewWidth, Integer(m.cx));
    NewHeight = std::max(NewHeight, Integer(m.cy));
  }
  TkvCustomDropDownEdit* edit = Edit();
  if (same() || !edit) return true;
  TkvCustomTextEditProperties* properties = edit->ActiveTextProperties();
  if (!properties->UseLookupData() || !properties->HasLookupPopup() || !edit->LookupData()) return true;
  TRect e;
  EditViewInfo()->GetClientExtent(e);
  TSize s(NewWidth - e.Left - e.Right, NewHeight - e.Top - e.Bottom);
  TRect work;
  GetMonitorWorkArea(TPoint(Left(), Top()), work);
  Integer room;
  if (TkvCustomEditPopupWindowViewInfo::IsTopCorner(EditViewInfo()->SizeGripCorner)) {
    TRect owner;
    GetOwnerScreenBounds(owner);
    room = owner.Top - work.Top;
  } else {
    room = work.Bottom - Top();
  }
  room -= e.Top + e.Bottom;
  if (edit->LookupData()->AdjustListSize(s, room)) {
    NewWidth = std::max(Integer(e.Left + e.Right + s.cx), Integer(m.cx));
    NewHeight = std::max(Integer(e.Top + e.Bottom + s.cy), Integer(m.cy));
  } else {
    NewWidth = Width();
    NewHeight = Height();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Close button and interactive resizing
// ---------------------------------------------------------------------------

void TkvCustomEditPopupWindow::SetCloseButtonState(Byte AState) {
  TkvCustomEditPopupWindowViewInfo* vi = EditViewInfo();
  if (vi->CloseButtonState == AState) return;
  vi->CloseButtonState = AState;
  if (vi->CloseButtonThemeState != 0) vi->CloseButtonThemeState = AState;
  InvalidateRect(vi->CloseButtonRect);
}

void TkvCustomEditPopupWindow::UpdateCloseButtonState(TShiftState AShift, Integer X, Integer Y) {
  TkvCustomEditPopupWindowViewInfo* vi = EditViewInfo();
  const bool inside = vi->CloseButtonRect.Contains(TPoint(X, Y));
  if (vi->CloseButtonState != 1) {
    if (!inside) SetCloseButtonState(1);
  } else if (inside && !AShift.Contains(ssLeft) && !AShift.Contains(ssRight) && !AShift.Contains(ssMiddle)) {
    SetCloseButtonState(2);
  }
}

void TkvCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomEditPopupWindow> alive(this);
  TkvCustomPopupWindow::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  TkvCustomEditPopupWindowViewInfo* vi = EditViewInfo();
  if (vi->CloseButtonRect.Contains(TPoint(X, Y))) {
    if (vi->CloseButtonState != 3) SetCloseButtonState(3);
    return;
  }
  if (!HandleAllocated() || GetCapture() != Handle() || !vi->GetSizingDirection(X, Y)) return;
  gSizing.GrabX = gSizing.HorzDirection == -1 ? X : Width() - X;
  gSizing.GrabY = gSizing.VertDirection == -1 ? Y : Height() - Y;
  gSizing.Sizing = true;
  SetCursor(PopupSizingCursor(gSizing.HorzDirection, gSizing.VertDirection));
  DrawTrackingRect(BoundsRect());
}

void TkvCustomEditPopupWindow::MouseMove(TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomEditPopupWindow> alive(this);
  TkvCustomPopupWindow::MouseMove(Shift, X, Y);
  if (!alive) return;
  if (gSizing.Sizing) return ResizeTo(X, Y);
  UpdateCloseButtonState(Shift, X, Y);
  if (EditViewInfo()->GetSizingDirection(X, Y)) {
    SetCursor(PopupSizingCursor(gSizing.HorzDirection, gSizing.VertDirection));
    gSizing.CursorChanged = true;
  } else if (gSizing.CursorChanged) {
    SetCursor(crDefault);
    gSizing.CursorChanged = false;
  }
}

void TkvCustomEditPopupWindow::ResizeTo(Integer X, Integer Y) {
  TkvCustomEditPopupWindowViewInfo* vi = EditViewInfo();
  const int hd = gSizing.HorzDirection, vd = gSizing.VertDirection;
  const Integer w = Width(), h = Height();
  Integer dx = X - (hd == -1 ? gSizing.GrabX : w - gSizing.GrabX);
  Integer dy = Y - (vd == -1 ? gSizing.GrabY : h - gSizing.GrabY);
  const TRect grip = vi->SizeGripRect;
  if (!grip.IsEmpty()) {
    // Inside the window, growing follows the pointer only over the grip it was taken by.
    const TPoint grab(hd == -1 ? gSizing.GrabX : w - gSizing.GrabX, vd == -1 ? gSizing.GrabY : h - gSizing.GrabY);
    const bool grabbedGrip = grip.Contains(grab);
    if (hd == 1 && dx > 0 && X <= w && !(grabbedGrip && grip.Left <= X && X < grip.Right)) dx = 0;
    if (vd == 1 && dy > 0 && Y <= h && !(grabbedGrip && grip.Top <= Y && Y < grip.Bottom)) dy = 0;
  }
  const TkvPopupGripCorner k = vi->SizeGripCorner;
  const bool left = TkvCustomEditPopupWindowViewInfo::IsLeftCorner(k), top = TkvCustomEditPopupWindowViewInfo::IsTopCorner(k);
  if (hd == 0 || (hd == 1 && left) || (hd == -1 && !left)) dx = 0;
  if (vd == 0 || (vd == 1 && top) || (vd == -1 && !top)) dy = 0;
  const TRect bounds = BoundsRect();
  TRect r = bounds;
  (hd == -1 ? r.Left : r.Right) += dx;
  (vd == -1 ? r.Top : r.Bottom) += dy;
  Integer nw = r.Width(), nh = r.Height();
  CanResize(nw, nh);
  if (nw == w && nh == h) return;
  r = bounds;
  if (left)
    r.Left = r.Right - nw;
  else
    r.Right = r.Left + nw;
  if (top)
    r.Top = r.Bottom - nh;
  else
    r.Bottom = r.Top + nh;
  TRect o;
  GetOwnerScreenBounds(o);
  r.Left = std::min(r.Left, o.Right - 1);
  r.Right = std::max(r.Right, o.Left + 1);
  TPoint cursor;
  GetCursorPos(cursor);
  TRect work;
  GetMonitorWorkArea(cursor, work);
  r = TRect(std::max(r.Left, work.Left), std::max(r.Top, work.Top), std::min(r.Right, work.Right),
            std::min(r.Bottom, work.Bottom));
  if (r == bounds) return;
  if (TkvCustomDropDownEdit* edit = Edit()) {
    edit->SetPopupUserSized(true);
    edit->SetPopupResizedWhileOpen(true);
  }
  DrawTrackingRect(r);
}

void TkvCustomEditPopupWindow::EndSizing(Integer X, Integer Y) {
  ReleaseCapture();
  gSizing.Sizing = false;
  DrawTrackingRect(TRect());
  const TRect r = gSizing.LastTrackingRect;
  if (!r.IsEmpty()) SetBounds(r.Left, r.Top, r.Width(), r.Height());
  Realign();
  SetCursor(EditViewInfo()->GetSizingDirection(X, Y)
                ? PopupSizingCursor(gSizing.HorzDirection, gSizing.VertDirection)
                : crDefault);
}

void TkvCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomEditPopupWindow> alive(this);
  TkvCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  if (gSizing.Sizing) return EndSizing(X, Y);
  if (EditViewInfo()->CloseButtonState != 3) return;
  TkvCustomDropDownEdit* edit = Edit();
  if (edit && CloseQuery() && alive) {
    edit->CloseDropDown(pcrUnknown);
    if (!alive || !Visible()) return;
  }
  if (alive) SetCloseButtonState(2);
}

void TkvCustomEditPopupWindow::PopupMouseLeave(TControl* AControl) {
  TkvCustomPopupWindow::PopupMouseLeave(AControl);
  SetCloseButtonState(1);
  SetCursor(crDefault);
}

void TkvCustomEditPopupWindow::Resize() {
  TkvCustomPopupWindow::Resize();
  UpdateWindowRegion();
}

void TkvCustomEditPopupWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case KM_FORWARDCHAR:
      // The whole character: a wide one must not lose its upper bits.
      if (HandleAllocated() && IsPopupWindowOpen(Handle())) ForwardChar(static_cast<WideChar>(Message.WParam));
      return;
    case KM_REPOPUP: ShowPopup(fFocusTarget); return;
    default: TkvCustomPopupWindow::WndProc(Message);
  }
}
