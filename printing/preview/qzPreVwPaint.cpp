// The preview's painting (page cells with frames, shadows and backgrounds,
// the owner's page content, the margin lines, the no-pages text) and its
// window in the three looks.
#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/UxTheme.h"
#include "foundation/qzThemeManager.h"
#include "printing/base/qzPSUtl.h"
#include "printing/preview/qzPreVw.h"

IMPLEMENT_CLASS(TqzPreviewPageBackground)

// --- the page background ---

TqzPreviewPageBackground::TqzPreviewPageBackground(TCustomqzPreview* APreview) : fPreview(APreview) {}

void TqzPreviewPageBackground::Paint(TCanvas* Canvas, const TRect& R) {
  const int zoom = fPreview ? fPreview->ZoomFactor() : 100;
  if (Mode() == bmPicture && PictureMode() == ppmCenter && zoom != 100 && HasPicture()) {
    TGraphic* g = Picture()->Graphic();
    const int w = std::max(1, g->Width() * zoom / 100), h = std::max(1, g->Height() * zoom / 100);
    if (!fBitmap) fBitmap = std::make_unique<TBitmap>();
    fBitmap->SetWidth(w);
    fBitmap->SetHeight(h);
    fBitmap->Canvas()->StretchDraw(TRect(0, 0, w, h), g);
    const int saved = SaveDC(Canvas->Handle());
    IntersectClipRect(Canvas->Handle(), R.Left, R.Top, R.Right, R.Bottom);
    Canvas->Draw(R.Left + (R.Width() - w) / 2, R.Top + (R.Height() - h) / 2, fBitmap.get());
    RestoreDC(Canvas->Handle(), saved);
    return;
  }
  TqzBackground::Paint(Canvas, R);
}

void TqzPreviewPageBackground::DoApply() {
  TqzBackground::DoApply();
  if (fPreview && !fPreview->IsUpdating()) fPreview->InvalidatePages();
}

void TqzPreviewPageBackground::DoChanged() {
  TqzBackground::DoChanged();
  if (fPreview && !fPreview->IsUpdating() && IsRepaintNeeded() && !IsLocked()) fPreview->InvalidatePages();
}

// --- colours and looks ---

TColor TCustomqzPreview::GetDefaultColor() const {
  if (fLookAndFeel != plfUltraFlat) return clBtnShadow;
  const TColorRef c = ColorToRGB(clBtnShadow);
  auto lighter = [](int v) { return v + (255 - v) / 3; };
  return TColor(RGB(Byte(lighter(GetRValue(c))), Byte(lighter(GetGValue(c))), Byte(lighter(GetBValue(c)))));
}

void TCustomqzPreview::SetPreviewColor(TColor Value) {
  fColorAssigned = Value != GetDefaultColor();
  SetColor(Value);
  Brush()->SetColor(GetColor());
  Invalidate();
}

void TCustomqzPreview::SetLookAndFeel(TqzPreviewLookAndFeel Value) {
  if (Value == fLookAndFeel) return;
  fLookAndFeel = Value;
  Brush()->SetColor(GetColor());
  if (HandleAllocated()) RecreateWnd();
}

void TCustomqzPreview::SetBorderStyle(TBorderStyle Value) {
  if (Value == fBorderStyle) return;
  fBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

// --- the window ---

void TCustomqzPreview::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (fScrollBars == ssVertical || fScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (fScrollBars == ssHorizontal || fScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  Params.WindowClassStyle = (Params.WindowClassStyle | CS_OWNDC) & ~UINT(CS_HREDRAW | CS_VREDRAW);
  if (fBorderStyle == bsSingle && fLookAndFeel == plfStandard) {
    Params.Style &= ~DWORD(WS_BORDER);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

void TCustomqzPreview::CreateWnd() {
  TCustomControl::CreateWnd();
  InitializeFlatSB(Handle());
  const NativeInt style = fLookAndFeel == plfStandard ? FSB_REGULAR_MODE
                          : fLookAndFeel == plfFlat   ? FSB_ENCARTA_MODE
                                                      : FSB_FLAT_MODE;
  FlatSB_SetScrollProp(Handle(), WSB_PROP_HSTYLE, style, false);
  FlatSB_SetScrollProp(Handle(), WSB_PROP_VSTYLE, style, false);
  fWindowDC = GetDC(Handle());
  UpdateLayout();
}

void TCustomqzPreview::DestroyWnd() {
  HideHints();
  if (fWindowDC) ReleaseDC(Handle(), fWindowDC);
  fWindowDC = nullptr;
  TCustomControl::DestroyWnd();
}

void TCustomqzPreview::NCPaint() {
  PaintWindowFrame(this, [this](HDC dc, TRect r) {
    DrawEdge(dc, r, BDR_SUNKENOUTER, BF_RECT | (fLookAndFeel == plfUltraFlat ? UINT(BF_FLAT) : 0u));
    const NativeInt style = GetWindowLongPtr(Handle(), GWL_STYLE);
    if ((style & WS_HSCROLL) && (style & WS_VSCROLL)) {
      const int sx = GetSystemMetrics(SM_CXVSCROLL), sy = GetSystemMetrics(SM_CYHSCROLL);
      TRect corner(r.Right - 1 - sx, r.Bottom - 1 - sy, r.Right - 1, r.Bottom - 1);
      FillRect(dc, corner, GetSysColorBrush(COLOR_BTNFACE));
    }
  });
}

// --- painting ---

void TCustomqzPreview::LayoutForPainting() {
  const int cw = ContentWidth(), ch = ContentHeight();
  if (fOptionsView.Contains(povAutoHideScrollBars)) {
    LayoutPages(fTopPos, cw + GetSystemMetrics(SM_CXVSCROLL), ch + GetSystemMetrics(SM_CXHSCROLL));
    if (ClientWidth() >= cw && ClientHeight() >= ch) return;
  }
  LayoutPages(fTopPos, cw, ch);
}

namespace {

// With visual styles on, a control inside a parent that asks for the parent's
// background shows what the parent paints where no page lies.
bool ShowsParentBackground(TWinControl* AControl) {
  return AreThemesActive() && AControl->Parent() && AControl->ControlStyle().Contains(csParentBackground);
}

// The parent's background in the region of the control's DC (clipped to it).
void DrawParentBackground(TWinControl* AControl, HDC DC, HRGN Region) {
  TRect box;
  if (GetRgnBox(Region, &box) == NULLREGION) return;
  const int saved = SaveDC(DC);
  ExtSelectClipRgn(DC, Region, RGN_AND);
  DrawThemeParentBackground(AControl->Handle(), DC, &box);
  RestoreDC(DC, saved);
}

}  // namespace

void TCustomqzPreview::FillBackground(HDC DC, HRGN Region) {
  if (ShowsParentBackground(this)) {
    DrawParentBackground(this, DC, Region);
    return;
  }
  HBRUSH brush = CreateSolidBrush(ColorToRGB(GetColor()));
  FillRgn(DC, Region, brush);
  DeleteObject(brush);
}

void TCustomqzPreview::Paint() {
  HDC dc = Canvas()->Handle();
  fPaintedPages.clear();
  const TRect client = ClientRect();
  if (PageCount() == 0) {
    Canvas()->Brush()->SetColor(GetColor());
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->FillRect(client);
    const String text = NoPagesText();
    if (text.empty()) return;
    Canvas()->Font()->Assign(Font());
    Canvas()->Font()->SetColor(clWindow);
    Canvas()->Brush()->SetStyle(bsClear);
    TRect measure = client;
    DrawText(dc, text, measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    TRect r = client;
    r.Top = client.Top + (client.Height() - measure.Height()) / 2;
    r.Bottom = r.Top + measure.Height();
    DrawText(dc, text, r, DT_WORDBREAK | DT_CENTER);
    return;
  }
  LayoutForPainting();
  TRect clip;
  GetClipBox(dc, &clip);
  HRGN rest = CreateRectRgnIndirect(clip);
  for (int i = 0; i < PageCount(); ++i) {
    const TRect site = Pages(i)->SiteBounds();
    TRect touch;
    if (site.Bottom <= client.Top || site.Top >= client.Bottom) continue;
    if (!IntersectRect(touch, site, clip)) continue;
    HRGN cell = CreateRectRgnIndirect(site);
    CombineRgn(rest, rest, cell, RGN_DIFF);
    DeleteObject(cell);
    if (IntersectRect(touch, Pages(i)->Bounds(), clip)) {
      fPaintedPages.push_back(i);
      DrawPageBackground(Pages(i)->Bounds(), i);
    }
    DrawPageFrame(dc, i);
  }
  FillBackground(dc, rest);
  DeleteObject(rest);
  for (int i : fPaintedPages) {
    const int saved = SaveDC(dc);
    DoDrawPageContent(Pages(i)->Bounds(), i);
    RestoreDC(dc, saved);
    if (i == fSelPageIndex && fOptionsView.Contains(povMargins)) DrawMargins(dc);
  }
}

void TCustomqzPreview::DrawPageBackground(const TRect& R, int PageIndex) {
  if (fOnDrawPageBackground) {
    fOnDrawPageBackground(this, Canvas(), R, PageIndex);
    return;
  }
  if (!fOptionsView.Contains(povDefaultDrawPageBackground)) return;
  TqzBackground* bg = fPageBackground.get();
  const bool fillFirst = bg->Mode() == bmNone || (bg->Mode() == bmPicture && (bg->PictureMode() == ppmCenter ||
                                                                              bg->PictureMode() == ppmProportional));
  if (fillFirst) {
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(clWindow);
    Canvas()->FillRect(R);
  }
  if (bg->Mode() != bmNone) bg->Paint(Canvas(), R);
}

void TCustomqzPreview::DrawPageFrame(HDC DC, int PageIndex) {
  TqzPreviewPage* page = Pages(PageIndex);
  const TRect B = page->Bounds(), S = page->SiteBounds();
  TRect F = B;
  InflateRect(F, 1, 1);
  HBRUSH text = GetSysColorBrush(COLOR_WINDOWTEXT);
  const bool selected = PageIndex == fSelPageIndex && fOptionsView.Contains(povPageSelection);
  if (!selected) {
    FrameRect(DC, F, text);
  } else {
    HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
    FrameRect(DC, F, highlight);
    if (fSelectionFrameWidth == 2) {
      InflateRect(F, 1, 1);
      FrameRect(DC, F, highlight);
    } else {
      TRect ring = B;
      for (int k = 0; k < fSelectionFrameWidth - 1; ++k) {
        FrameRect(DC, ring, highlight);
        InflateRect(ring, -1, -1);
      }
    }
  }
  HBRUSH back = CreateSolidBrush(ColorToRGB(GetColor()));
  auto fill = [&](int l, int t, int r, int b, HBRUSH brush) {
    if (r > l && b > t) FillRect(DC, TRect(l, t, r, b), brush);
  };
  // Above and left of the frame: the control's background, the parent's where it shows through.
  if (ShowsParentBackground(this)) {
    for (const TRect& strip : {TRect(S.Left, S.Top, S.Right, F.Top), TRect(S.Left, F.Top, F.Left, S.Bottom)})
      if (strip.Width() > 0 && strip.Height() > 0) DrawThemeParentBackground(Handle(), DC, &strip);
  } else {
    fill(S.Left, S.Top, S.Right, F.Top, back);
    fill(S.Left, F.Top, F.Left, S.Bottom, back);
  }
  TRect D = F;
  OffsetRect(D, 2, 2);
  // The notches where the shadow starts, then the shadow.
  fill(F.Left, F.Bottom, D.Left, D.Bottom, back);
  fill(F.Right, F.Top, D.Right, D.Top, back);
  fill(D.Left, F.Bottom, D.Right, D.Bottom, text);
  fill(F.Right, D.Top, D.Right, D.Bottom, text);
  // Below and right of the shadow.
  fill(S.Left, D.Bottom, S.Right, S.Bottom, back);
  fill(D.Right, S.Top, S.Right, D.Bottom, back);
  DeleteObject(back);
}
