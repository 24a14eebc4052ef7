// Colours, fonts, brushes, pens, the canvas and font substitution.
#include "platform/gui/Graphics.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <deque>

#include "platform/gui/GdiQt_p.h"
#include "platform/gui/SysServices.h"

namespace {

String Lower(const String& s) {
  String r = s;
  for (auto& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace

IMPLEMENT_CLASS(TGraphicsObject)
IMPLEMENT_CLASS(TFont)
IMPLEMENT_CLASS(TBrush)
IMPLEMENT_CLASS(TPen)
IMPLEMENT_CLASS(TCanvas)

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

bool IsSystemColor(TColor color) {
  const Cardinal c = Cardinal(color);
  return (c & 0xFF000000u) == 0x80000000u || (c & 0xFF000000u) == 0xFF000000u;
}

TColorRef ColorToRGB(TColor color) {
  if (IsSystemColor(color)) return GetSysColor(int(Cardinal(color) & 0xFF));
  return Cardinal(color) & 0xFFFFFF;
}

namespace {
struct TColorName {
  TColor color;
  const char* name;
};
constexpr TColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"}, {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"}, {clMenuBar, "clMenuBar"}, {clNone, "clNone"}, {clDefault, "clDefault"}};
}  // namespace

String ColorToString(TColor color) {
  for (auto& n : kColorNames)
    if (n.color == color) return n.name;
  static const char* hex = "0123456789ABCDEF";
  String s = "$";
  for (int shift = 28; shift >= 0; shift -= 4) s += hex[(Cardinal(color) >> shift) & 0xF];
  return s;
}

bool IdentToColor(const String& ident, TColor& color) {
  const String l = Lower(ident);
  for (auto& n : kColorNames)
    if (Lower(n.name) == l) {
      color = n.color;
      return true;
    }
  return false;
}

TColor StringToColor(const String& s) {
  TColor c = 0;
  if (IdentToColor(s, c)) return c;
  String t = s;
  int base = 10;
  if (!t.empty() && t[0] == '$') {
    base = 16;
    t = t.substr(1);
  } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t = t.substr(2);
  }
  if (t.empty()) throw EConvertError("'" + s + "' is not a valid integer value");
  bool negative = false;
  if (base == 10 && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t = t.substr(1);
  }
  Int64 v = 0;
  for (char ch : t) {
    const int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                  : base == 16 && std::isxdigit(static_cast<unsigned char>(ch)) ? std::tolower(ch) - 'a' + 10
                                                                                : -1;
    if (d < 0 || d >= base || v > 0xFFFFFFFFLL) throw EConvertError("'" + s + "' is not a valid integer value");
    v = v * base + d;
  }
  if (v > 0xFFFFFFFFLL) throw EConvertError("'" + s + "' is not a valid integer value");
  return TColor(Cardinal(negative ? -v : v));
}

// ---------------------------------------------------------------------------
// Graphics objects
// ---------------------------------------------------------------------------

void TGraphicsObject::Changed() {
  if (fOnChange) fOnChange(this);
}

TFont::TFont() {
  fLogFont.lfFaceName = "MS Sans Serif";
  fLogFont.lfHeight = -11;
}

TFont::~TFont() {
  if (fHandle) DeleteObject(fHandle);
}

void TFont::SetLogFont(const TLogFont& lf) {
  if (lf == fLogFont) return;
  fLogFont = lf;
  if (fHandle) DeleteObject(std::exchange(fHandle, nullptr));
  Changed();
}

void TFont::Assign(const TPersistent* source) {
  const auto* f = dynamic_cast<const TFont*>(source);
  if (!f) return TPersistent::Assign(source);
  if (f == this) return;
  if (f->fLogFont == fLogFont && f->fColor == fColor) return;
  fColor = f->fColor;
  if (fLogFont == f->fLogFont) {
    Changed();
    return;
  }
  fLogFont = f->fLogFont;
  if (fHandle) DeleteObject(std::exchange(fHandle, nullptr));
  Changed();
}

bool operator==(const TFont& a, const TFont& b) { return a.fLogFont == b.fLogFont && a.fColor == b.fColor; }

void TFont::SetName(const String& name) {
  if (name.empty()) return;
  TLogFont lf = fLogFont;
  lf.lfFaceName = name.substr(0, LF_FACESIZE - 1);
  SetLogFont(lf);
}

Integer TFont::Size() const {
  // -MulDiv(Height, 72, 96), rounded half away from zero.
  const Int64 p = Int64(fLogFont.lfHeight) * 72;
  const Int64 q = (std::abs(p) * 2 + FontPixelsPerInch) / (2 * FontPixelsPerInch);
  return Integer(p < 0 ? q : -q);
}

void TFont::SetSize(Integer points) {
  const Int64 p = Int64(points) * FontPixelsPerInch;
  const Int64 q = (std::abs(p) * 2 + 72) / 144;
  SetHeight(Integer(p < 0 ? q : -q));
}

void TFont::SetHeight(Integer height) {
  TLogFont lf = fLogFont;
  lf.lfHeight = height;
  SetLogFont(lf);
}

TFontStyles TFont::Style() const {
  TFontStyles s;
  if (fLogFont.lfWeight >= FW_BOLD) s.Include(fsBold);
  if (fLogFont.lfItalic) s.Include(fsItalic);
  if (fLogFont.lfUnderline) s.Include(fsUnderline);
  if (fLogFont.lfStrikeOut) s.Include(fsStrikeOut);
  return s;
}

void TFont::SetStyle(TFontStyles style) {
  TLogFont lf = fLogFont;
  lf.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style.Contains(fsItalic);
  lf.lfUnderline = style.Contains(fsUnderline);
  lf.lfStrikeOut = style.Contains(fsStrikeOut);
  SetLogFont(lf);
}

void TFont::SetColor(TColor color) {
  if (color == fColor) return;
  fColor = color;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  TLogFont lf = fLogFont;
  lf.lfCharSet = charset;
  SetLogFont(lf);
}

TFontPitch TFont::Pitch() const {
  switch (fLogFont.lfPitchAndFamily & 0x3) {
    case FIXED_PITCH: return fpFixed;
    case VARIABLE_PITCH: return fpVariable;
  }
  return fpDefault;
}

void TFont::SetPitch(TFontPitch pitch) {
  TLogFont lf = fLogFont;
  const Byte p = pitch == fpFixed ? FIXED_PITCH : pitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  lf.lfPitchAndFamily = Byte((lf.lfPitchAndFamily & ~0x3) | p);
  SetLogFont(lf);
}

void TFont::SetOrientation(Integer tenths) {
  TLogFont lf = fLogFont;
  lf.lfEscapement = lf.lfOrientation = tenths;
  SetLogFont(lf);
}

HFONT TFont::Handle() const {
  if (!fHandle) fHandle = CreateFontIndirect(fLogFont);
  return fHandle;
}

void TFont::SetHandle(HFONT font) {
  if (font == fHandle) return;
  if (fHandle) DeleteObject(fHandle);
  fHandle = font;
  if (font) fLogFont = font->LogFont();
  Changed();
}

TBrush::TBrush() = default;
TBrush::~TBrush() { FreeHandle(); }

void TBrush::FreeHandle() const {
  if (fHandle) DeleteObject(std::exchange(fHandle, nullptr));
}

void TBrush::Assign(const TPersistent* source) {
  const auto* b = dynamic_cast<const TBrush*>(source);
  if (!b) return TPersistent::Assign(source);
  if (b == this) return;
  fColor = b->fColor;
  fStyle = b->fStyle;
  fBitmap = b->fBitmap;
  FreeHandle();
  Changed();
}

void TBrush::SetColor(TColor color) {
  if (color == fColor && fStyle != bsClear && !fBitmap) return;
  fColor = color;
  fBitmap = nullptr;
  if (fStyle == bsClear) fStyle = bsSolid;
  FreeHandle();
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == fStyle && !fBitmap) return;
  fStyle = style;
  fBitmap = nullptr;
  FreeHandle();
  Changed();
}

void TBrush::SetBitmap(TBitmap* bitmap) {
  fBitmap = bitmap;
  FreeHandle();
  Changed();
}

HBRUSH TBrush::Handle() const {
  const COLORREF c = ColorToRGB(fColor);
  // A system colour is re-resolved on every use: a handle made before the
  // colour scheme changed is remade in the new colour (a selected one is only
  // released once the DC lets go of it).
  if (fHandle && !fBitmap && IsSystemColor(fColor) && c != fHandleRGB) FreeHandle();
  if (fHandle) return fHandle;
  if (fBitmap && fBitmap->Handle()) {
    fHandle = CreatePatternBrush(fBitmap->Handle());
    if (fHandle) return fHandle;
  }
  fHandleRGB = c;
  switch (fStyle) {
    case bsSolid: fHandle = CreateSolidBrush(c); break;
    case bsClear: fHandle = CreateBrushIndirect(TLogBrush{BS_NULL, 0, 0}); break;
    case bsHorizontal: fHandle = CreateHatchBrush(HS_HORIZONTAL, c); break;
    case bsVertical: fHandle = CreateHatchBrush(HS_VERTICAL, c); break;
    case bsFDiagonal: fHandle = CreateHatchBrush(HS_FDIAGONAL, c); break;
    case bsBDiagonal: fHandle = CreateHatchBrush(HS_BDIAGONAL, c); break;
    case bsCross: fHandle = CreateHatchBrush(HS_CROSS, c); break;
    case bsDiagCross: fHandle = CreateHatchBrush(HS_DIAGCROSS, c); break;
  }
  return fHandle;
}

void TBrush::SetHandle(HBRUSH brush) {
  if (brush == fHandle) return;
  FreeHandle();
  fHandle = brush;
  fBitmap = nullptr;
  if (brush) {
    const TLogBrush& lb = brush->LogBrush();
    fColor = TColor(lb.lbColor);
    fStyle = lb.lbStyle == BS_NULL ? bsClear : bsSolid;
    if (lb.lbStyle == BS_HATCHED) fStyle = TBrushStyle(int(bsHorizontal) + int(lb.lbHatch));
  }
  Changed();
}

TPen::TPen() = default;
TPen::~TPen() {
  if (fHandle) DeleteObject(fHandle);
}

void TPen::Assign(const TPersistent* source) {
  const auto* p = dynamic_cast<const TPen*>(source);
  if (!p) return TPersistent::Assign(source);
  if (p == this) return;
  fColor = p->fColor;
  fStyle = p->fStyle;
  fWidth = p->fWidth;
  fMode = p->fMode;
  if (fHandle) DeleteObject(std::exchange(fHandle, nullptr));
  Changed();
}

void TPen::SetColor(TColor color) {
  if (color == fColor) return;
  fColor = color;
  if (fHandle) DeleteObject(std::exchange(fHandle, nullptr));
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style == fStyle) return;
  fStyle = style;
  if (fHandle) DeleteObject(std::exchange(fHandle, nullptr));
  Changed();
}

void TPen::SetWidth(Integer width) {
  if (width < 0 || width == fWidth) return;
  fWidth = width;
  if (fHandle) DeleteObject(std::exchange(fHandle, nullptr));
  Changed();
}

void TPen::SetMode(TPenMode mode) {
  if (mode == fMode) return;
  fMode = mode;
  Changed();
}

HPEN TPen::Handle() const {
  const COLORREF c = ColorToRGB(fColor);
  if (fHandle && IsSystemColor(fColor) && c != fHandleRGB) DeleteObject(std::exchange(fHandle, nullptr));
  if (!fHandle) {
    static constexpr int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    fHandle = CreatePen(styles[int(fStyle)], fWidth, c);
    fHandleRGB = c;
  }
  return fHandle;
}

void TPen::SetHandle(HPEN pen) {
  if (pen == fHandle) return;
  if (fHandle) DeleteObject(fHandle);
  fHandle = pen;
  if (pen) {
    const TLogPen& lp = pen->LogPen();
    fColor = TColor(lp.lopnColor);
    fWidth = lp.lopnWidth.X;
    const UINT s = lp.lopnStyle & PS_STYLE_MASK;
    fStyle = s <= PS_INSIDEFRAME ? TPenStyle(s) : psSolid;
  }
  Changed();
}

int PenModeToROP2(TPenMode mode) {
  static constexpr int rop[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,       R2_COPYPEN, R2_NOTCOPYPEN,
                                R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                                R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  return rop[int(mode)];
}

// ---------------------------------------------------------------------------
// Canvas
// ---------------------------------------------------------------------------

TCanvas::TCanvas() : fFont(std::make_unique<TFont>()), fBrush(std::make_unique<TBrush>()), fPen(std::make_unique<TPen>()) {
  fFont->SetOnChange(TNotifyEvent(this, &TCanvas::ObjectChanged));
  fBrush->SetOnChange(TNotifyEvent(this, &TCanvas::ObjectChanged));
  fPen->SetOnChange(TNotifyEvent(this, &TCanvas::ObjectChanged));
}

TCanvas::~TCanvas() { DeselectObjects(); }

void TCanvas::ObjectChanged(TObject* sender) {
  // The changed object makes a new handle; the next call selects it.
  if (sender == fFont.get()) fSelFont = nullptr;
  if (sender == fBrush.get()) fSelBrush = nullptr;
  if (sender == fPen.get()) fSelPen = nullptr;
}

void TCanvas::DeselectObjects() {
  if (fHandle) {
    if (fOldFont) SelectObject(fHandle, fOldFont);
    if (fOldBrush) SelectObject(fHandle, fOldBrush);
    if (fOldPen) SelectObject(fHandle, fOldPen);
  }
  fOldFont = fOldBrush = fOldPen = nullptr;
  fSelFont = nullptr;
  fSelBrush = nullptr;
  fSelPen = nullptr;
}

HDC TCanvas::Handle() {
  RequireHandle();
  // GDI calls made on the handle see the canvas's font, brush and pen as its
  // own calls do; what is already selected stays as the caller may have set it.
  if (fFont->Handle() != fSelFont) RequireFont();
  if (fBrush->Handle() != fSelBrush) RequireBrush();
  if (fPen->Handle() != fSelPen) RequirePen();
  return fHandle;
}

void TCanvas::SetHandle(HDC dc) {
  if (dc == fHandle) return;
  DeselectObjects();
  fHandle = dc;
}

void TCanvas::Refresh() { DeselectObjects(); }

void TCanvas::RequireHandle() {
  if (!fHandle) CreateHandle();
  if (!fHandle) throw EInvalidOperation("Canvas does not allow drawing");
}

void TCanvas::RequireFont() {
  RequireHandle();
  HFONT h = fFont->Handle();
  if (h != fSelFont) {
    HGDIOBJ old = SelectObject(fHandle, h);
    if (!fOldFont) fOldFont = old;
    fSelFont = h;
  }
  SetTextColor(fHandle, ColorToRGB(fFont->Color()));
}

void TCanvas::RequireBrush() {
  RequireHandle();
  HBRUSH h = fBrush->Handle();
  if (h != fSelBrush) {
    HGDIOBJ old = SelectObject(fHandle, h);
    if (!fOldBrush) fOldBrush = old;
    fSelBrush = h;
  }
  if (fBrush->Style() == bsSolid) {
    SetBkColor(fHandle, ColorToRGB(fBrush->Color()));
    SetBkMode(fHandle, OPAQUE);
  } else {
    SetBkColor(fHandle, ~ColorToRGB(fBrush->Color()) & 0xFFFFFF);
    SetBkMode(fHandle, TRANSPARENT);
  }
}

void TCanvas::RequirePen() {
  RequireHandle();
  HPEN h = fPen->Handle();
  if (h != fSelPen) {
    HGDIOBJ old = SelectObject(fHandle, h);
    if (!fOldPen) fOldPen = old;
    fSelPen = h;
  }
  SetROP2(fHandle, PenModeToROP2(fPen->Mode()));
}

void TCanvas::Changing() {
  if (fOnChanging) fOnChanging(this);
}

void TCanvas::Changed() {
  if (fOnChange) fOnChange(this);
}

TPoint TCanvas::PenPos() {
  RequireHandle();
  TPoint p;
  GetCurrentPositionEx(fHandle, &p);
  return p;
}

TColor TCanvas::Pixels(Integer x, Integer y) {
  RequireHandle();
  const COLORREF c = GetPixel(fHandle, x, y);
  return c == CLR_INVALID ? TColor(-1) : TColor(c);
}

void TCanvas::SetPixels(Integer x, Integer y, TColor color) {
  Changing();
  RequirePen();
  SetPixel(fHandle, x, y, ColorToRGB(color));
  Changed();
}

TRect TCanvas::ClipRect() {
  RequireHandle();
  TRect r;
  GetClipBox(fHandle, &r);
  return r;
}

void TCanvas::MoveTo(Integer x, Integer y) {
  RequireHandle();
  MoveToEx(fHandle, x, y, nullptr);
}

void TCanvas::LineTo(Integer x, Integer y) {
  Changing();
  RequirePen();
  RequireBrush();
  ::LineTo(fHandle, x, y);
  Changed();
}

void TCanvas::Rectangle(Integer x1, Integer y1, Integer x2, Integer y2) {
  Changing();
  RequirePen();
  RequireBrush();
  ::Rectangle(fHandle, x1, y1, x2, y2);
  Changed();
}

void TCanvas::RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3) {
  Changing();
  RequirePen();
  RequireBrush();
  ::RoundRect(fHandle, x1, y1, x2, y2, x3, y3);
  Changed();
}

void TCanvas::Ellipse(Integer x1, Integer y1, Integer x2, Integer y2) {
  Changing();
  RequirePen();
  RequireBrush();
  ::Ellipse(fHandle, x1, y1, x2, y2);
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  Changing();
  RequirePen();
  RequireBrush();
  ::Polygon(fHandle, points.data(), int(points.size()));
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  Changing();
  RequirePen();
  RequireBrush();
  ::Polyline(fHandle, points.data(), int(points.size()));
  Changed();
}

void TCanvas::FillRect(const TRect& r) {
  Changing();
  RequireBrush();
  ::FillRect(fHandle, r, fBrush->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& r) {
  Changing();
  RequireBrush();
  ::FrameRect(fHandle, r, fBrush->Handle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& r) {
  Changing();
  RequireBrush();
  ::DrawFocusRect(fHandle, r);
  Changed();
}

void TCanvas::FloodFill(Integer x, Integer y, TColor color, TFillStyle style) {
  Changing();
  RequireBrush();
  QImage* img = DCImage(fHandle);
  if (img) {
    const TPoint start = fHandle->ToDevice(TPoint(x, y));
    const TRegionData visible = fHandle->Visible();
    const Cardinal key = ColorRefToPixel(ColorToRGB(color)) & 0xFFFFFF;
    auto at = [&](int px, int py) { return reinterpret_cast<Cardinal*>(img->scanLine(py))[px] & 0xFFFFFF; };
    auto fillable = [&](int px, int py) {
      if (!visible.Contains(px, py)) return false;
      return style == TFillStyle::fsSurface ? at(px, py) == key : at(px, py) != key;
    };
    // Collect the area first, then paint it with the brush.
    std::vector<std::vector<bool>> seen(img->height(), std::vector<bool>(img->width(), false));
    std::vector<TRegionData::Band> rows;
    std::deque<TPoint> todo;
    if (fillable(start.X, start.Y)) todo.push_back(start);
    std::vector<std::vector<std::pair<int, int>>> spans(img->height());
    while (!todo.empty()) {
      const TPoint p = todo.front();
      todo.pop_front();
      if (seen[p.Y][p.X]) continue;
      seen[p.Y][p.X] = true;
      spans[p.Y].emplace_back(p.X, p.X + 1);
      for (TPoint n : {TPoint(p.X + 1, p.Y), TPoint(p.X - 1, p.Y), TPoint(p.X, p.Y + 1), TPoint(p.X, p.Y - 1)})
        if (n.X >= 0 && n.Y >= 0 && n.X < img->width() && n.Y < img->height() && !seen[n.Y][n.X] && fillable(n.X, n.Y))
          todo.push_back(n);
    }
    TRegionData area;
    for (int row = 0; row < img->height(); ++row) {
      if (spans[row].empty()) continue;
      TRegionData line;
      std::sort(spans[row].begin(), spans[row].end());
      std::vector<std::pair<int, int>> merged;
      for (auto& s : spans[row])
        if (!merged.empty() && merged.back().second == s.first)
          merged.back().second = s.second;
        else
          merged.push_back(s);
      line.SetBands({TRegionData::Band{row, row + 1, merged}});
      area = gdi_detail::Combine(area, line, RGN_OR);
    }
    gdi_detail::FillRegionDevice(*fHandle, area, fBrush->Handle(), 0xF0);
  }
  Changed();
}

void TCanvas::TextOut(Integer x, Integer y, const String& text) {
  Changing();
  RequireFont();
  RequireBrush();
  ExtTextOut(fHandle, x, y, UINT(fTextFlags), nullptr, text, nullptr);
  MoveTo(x + TextWidth(text), y);
  Changed();
}

void TCanvas::TextRect(const TRect& r, Integer x, Integer y, const String& text) {
  Changing();
  RequireFont();
  RequireBrush();
  UINT options = ETO_CLIPPED | UINT(fTextFlags);
  if (fBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOut(fHandle, x, y, options, &r, text, nullptr);
  Changed();
}

void TCanvas::TextRect(TRect& r, String& text, TTextFormat formats) {
  UINT flags = 0;
  for (TTextFormats f : formats) {
    switch (f) {
      case TTextFormats::tfBottom: flags |= DT_BOTTOM; break;
      case TTextFormats::tfCalcRect: flags |= DT_CALCRECT; break;
      case TTextFormats::tfCenter: flags |= DT_CENTER; break;
      case TTextFormats::tfEditControl: flags |= DT_EDITCONTROL; break;
      case TTextFormats::tfEndEllipsis: flags |= DT_END_ELLIPSIS; break;
      case TTextFormats::tfPathEllipsis: flags |= DT_PATH_ELLIPSIS; break;
      case TTextFormats::tfExpandTabs: flags |= DT_EXPANDTABS; break;
      case TTextFormats::tfExternalLeading: flags |= DT_EXTERNALLEADING; break;
      case TTextFormats::tfLeft: break;
      case TTextFormats::tfModifyString: flags |= DT_MODIFYSTRING; break;
      case TTextFormats::tfNoClip: flags |= DT_NOCLIP; break;
      case TTextFormats::tfNoPrefix: flags |= DT_NOPREFIX; break;
      case TTextFormats::tfRight: flags |= DT_RIGHT; break;
      case TTextFormats::tfRtlReading: flags |= DT_RTLREADING; break;
      case TTextFormats::tfSingleLine: flags |= DT_SINGLELINE; break;
      case TTextFormats::tfTop: break;
      case TTextFormats::tfVerticalCenter: flags |= DT_VCENTER; break;
      case TTextFormats::tfWordBreak: flags |= DT_WORDBREAK; break;
    }
  }
  Changing();
  RequireFont();
  RequireBrush();
  DrawText(fHandle, text, r, flags);
  Changed();
}

TSize TCanvas::TextExtent(const String& text) {
  RequireFont();
  TSize s;
  GetTextExtentPoint32(fHandle, text, &s);
  return s;
}

void TCanvas::Draw(Integer x, Integer y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(this, r);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
  if (!source) return;
  Changing();
  RequireBrush();
  StretchBlt(fHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), source->Handle(), sourceRect.Left,
             sourceRect.Top, sourceRect.Width(), sourceRect.Height(), fCopyMode);
  Changed();
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap* source, const TRect& sourceRect, TColor transparent) {
  if (!source || source->Empty()) return;
  Changing();
  RequireBrush();
  ::FillRect(fHandle, dest, fBrush->Handle());
  HDC src = source->Canvas()->Handle();
  TransparentBlt(fHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), src, sourceRect.Left, sourceRect.Top,
                 sourceRect.Width(), sourceRect.Height(), ColorToRGB(transparent));
  Changed();
}

// ---------------------------------------------------------------------------
// Font substitution
// ---------------------------------------------------------------------------

namespace {
std::vector<std::pair<String, String>>& SubstituteTable() {
  static std::vector<std::pair<String, String>> table = {
      {"arial", "Liberation Sans"},           {"helvetica", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"},   {"microsoft sans serif", "Liberation Sans"},
      {"tahoma", "Liberation Sans"},          {"segoe ui", "Liberation Sans"},
      {"verdana", "Liberation Sans"},         {"ms shell dlg", "Liberation Sans"},
      {"ms shell dlg 2", "Liberation Sans"},  {"system", "Liberation Sans"},
      {"small fonts", "Liberation Sans"},     {"times new roman", "Liberation Serif"},
      {"times", "Liberation Serif"},          {"ms serif", "Liberation Serif"},
      {"courier new", "Liberation Mono"},     {"courier", "Liberation Mono"},
      {"fixedsys", "Liberation Mono"},        {"terminal", "Liberation Mono"},
      {"lucida console", "Liberation Mono"},  {"marlett", "DejaVu Sans"},
      {"wingdings", "DejaVu Sans"},           {"symbol", "DejaVu Sans"}};
  return table;
}
}  // namespace

String SubstituteFontName(const String& name) {
  const String l = Lower(name);
  for (auto& [from, to] : SubstituteTable())
    if (from == l) return to;
  return name;
}

void AddFontSubstitute(const String& name, const String& family) {
  const String l = Lower(name);
  for (auto& [from, to] : SubstituteTable())
    if (from == l) {
      to = family;
      return;
    }
  SubstituteTable().emplace_back(l, family);
}

std::vector<String> GetFontNames() {
  std::vector<String> names;
  if (qGuiApp)
    for (const QString& f : QFontDatabase::families()) names.push_back(f.toStdString());
  static const char* substituted[] = {"Arial", "Courier New", "MS Sans Serif", "Tahoma", "Times New Roman",
                                      "Verdana", "Segoe UI"};
  for (const char* s : substituted) names.emplace_back(s);
  std::sort(names.begin(), names.end(), [](const String& a, const String& b) { return Lower(a) < Lower(b); });
  names.erase(std::unique(names.begin(), names.end(), [](const String& a, const String& b) { return Lower(a) == Lower(b); }),
              names.end());
  return names;
}

QColor ColorToQColor(Integer color) { return ColorRefToQColor(ColorToRGB(color)); }
