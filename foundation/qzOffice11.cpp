#include "foundation/qzOffice11.h"

#include <algorithm>
#include <array>
#include <memory>

#include "foundation/kvGraphics.h"
#include "foundation/qzThemeManager.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TEntry {
  int Index;
  TColorRef Blue, Olive, Silver;
};

// The entries of the scheme table that the controls read.
constexpr TEntry kSchemeTable[] = {
    {0, RGB(221, 236, 254), RGB(244, 247, 222), RGB(243, 244, 250)},
    {1, RGB(129, 169, 226), RGB(183, 198, 145), RGB(153, 151, 181)},
    {2, RGB(158, 190, 245), RGB(217, 217, 167), RGB(215, 215, 229)},
    {3, RGB(195, 218, 249), RGB(242, 240, 228), RGB(243, 243, 247)},
    {4, RGB(0, 53, 145), RGB(96, 119, 107), RGB(118, 116, 146)},
    {11, RGB(123, 164, 224), RGB(181, 196, 143), RGB(147, 145, 176)},
    {12, RGB(39, 65, 118), RGB(81, 94, 51), RGB(84, 84, 117)},
    {13, RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)},
    {14, RGB(106, 140, 203), RGB(96, 128, 88), RGB(110, 109, 143)},
    {15, RGB(241, 249, 255), RGB(244, 247, 222), RGB(255, 255, 255)},
    {16, RGB(42, 102, 201), RGB(116, 134, 94), RGB(122, 121, 153)},
    {18, RGB(0, 45, 150), RGB(117, 141, 94), RGB(124, 124, 148)},
    {21, RGB(0, 0, 128), RGB(63, 93, 56), RGB(75, 75, 111)},
    {22, RGB(255, 244, 204), RGB(255, 244, 204), RGB(255, 244, 204)},
    {23, RGB(255, 208, 145), RGB(255, 208, 145), RGB(255, 208, 145)},
    {24, RGB(255, 211, 142), RGB(255, 211, 142), RGB(255, 211, 142)},
    {25, RGB(254, 145, 78), RGB(254, 145, 78), RGB(254, 145, 78)},
    {30, RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)},
    {31, RGB(141, 141, 141), RGB(141, 141, 141), RGB(141, 141, 141)},
    {32, RGB(190, 218, 251), RGB(175, 186, 145), RGB(229, 229, 235)},
    {33, RGB(251, 230, 148), RGB(251, 230, 148), RGB(251, 230, 148)},
    {34, RGB(196, 218, 250), RGB(242, 241, 228), RGB(243, 243, 247)},
    {35, RGB(0, 45, 150), RGB(96, 128, 88), RGB(124, 124, 148)},
    {36, RGB(55, 104, 185), RGB(115, 137, 84), RGB(112, 111, 145)},
};

int gScheme = 0;
bool gThemed = false;
std::array<TColor, Office11SchemeEntryCount> gColors{};
TColor gWhite = 0, gHeaderMix = 0, gBorder = 0, gGroupBackground = 0, gGroupLine = 0;
int gAcquired = 0;
HBRUSH gDarkBrush = nullptr, gLightBrush = nullptr;
std::unique_ptr<TBitmap> gExpandMinus, gExpandPlus, gSubmenuExpand;

TColor Rgb(TColor c) { return TColor(ColorToRGB(c)); }

int DetectScheme() {
  if (!IsThemingAvailable()) return 0;
  String file, color, size;
  if (FAILED(qzUxTheme::GetCurrentThemeName(file, &color, &size))) return 0;
  const size_t slash = file.find_last_of("/\\");
  const String name = AnsiUpperCase(slash == String::npos ? file : file.substr(slash + 1));
  if (name != "LUNA.MSSTYLES" && name != "ROYALE.MSSTYLES") return 0;
  const String colorName = AnsiUpperCase(color);
  if (colorName == "NORMALCOLOR") return 1;
  if (colorName == "HOMESTEAD") return 2;
  if (colorName == "METALLIC") return 3;
  return 0;
}

void LoadClassic() {
  auto& c = gColors;
  c.fill(0);
  c[0] = GetMiddleColor(clBtnFace, clWindow, 22);
  c[1] = GetMiddleColor(clBtnFace, clWindow, 96);
  c[2] = Rgb(clBtnFace);
  c[3] = GetMiddleColor(clBtnFace, clWindow, 20);
  c[4] = Rgb(clBtnShadow);
  c[11] = Rgb(clBtnFace);
  c[12] = GetMiddleColor(clBtnShadow, clWindow, 76);
  c[13] = Rgb(clWindow);
  c[14] = GetMiddleColor(clBtnShadow, clWindow, 70);
  c[15] = Rgb(clWhite);
  c[16] = Rgb(clBtnShadow);
  c[18] = Rgb(clBtnShadow);
  c[21] = Rgb(clHighlight);
  c[22] = GetNearestScreenColor(MixSystemColors(-2, 30, 72));
  c[23] = c[22];
  c[24] = GetNearestScreenColor(MixSystemColors(14, 44, 40));
  c[25] = c[24];
  c[30] = Rgb(clBtnText);
  c[31] = Rgb(clGrayText);
  c[32] = Rgb(clBtnFace);
  c[33] = MixSystemColors(41, 11, 48);
  c[34] = c[2];
  c[35] = c[18];
  c[36] = Rgb(clBtnShadow);
}

void LoadColors() {
  gScheme = DetectScheme();
  gThemed = IsThemingAvailable() && gScheme != 0;
  if (gThemed) {
    gColors.fill(0);
    for (const TEntry& e : kSchemeTable)
      gColors[size_t(e.Index)] = TColor(gScheme == 1 ? e.Blue : gScheme == 2 ? e.Olive : e.Silver);
    gWhite = Rgb(clWhite);
    gHeaderMix = GetMiddleColor(gColors[4], gColors[11], 50);
    gGroupBackground = TColor(RGB(253, 238, 201));
    gGroupLine = gColors[11];
  } else {
    LoadClassic();
    gWhite = Rgb(clBtnHighlight);
    gHeaderMix = GetMiddleColor(clBtnShadow, clBtnFace, 50);
    gGroupBackground = Rgb(clBtnFace);
    gGroupLine = Rgb(clBtnShadow);
  }
  gBorder = gColors[18];
}

void FreeResources() {
  if (gDarkBrush) DeleteObject(gDarkBrush);
  if (gLightBrush) DeleteObject(gLightBrush);
  gDarkBrush = gLightBrush = nullptr;
  gExpandMinus.reset();
  gExpandPlus.reset();
  gSubmenuExpand.reset();
}

void BuildResources() {
  FreeResources();
  gDarkBrush = CreateSolidBrush(ColorToRGB(gColors[12]));
  gLightBrush = CreateSolidBrush(ColorToRGB(gColors[13]));
  gExpandMinus = std::make_unique<TBitmap>();
  gExpandMinus->LoadFromResourceName("QZEXPANDBUTTON_MINUS");
  gExpandPlus = std::make_unique<TBitmap>();
  gExpandPlus->LoadFromResourceName("QZEXPANDBUTTON_PLUS");
  // Kept recoloured into the gradient of entries 0 and 1 for the sub-menu arrows.
  gSubmenuExpand = std::make_unique<TBitmap>();
  gSubmenuExpand->LoadFromResourceName("QZSUBMENUEXPAND");
  const Integer h = gSubmenuExpand->Height();
  for (Integer y = 0; y < h; ++y) {
    const TColorRef a = ColorToRGB(gColors[0]), b = ColorToRGB(gColors[1]);
    auto mix = [&](Byte p, Byte q) { return Byte(p + (h > 1 ? MulDiv(y, int(q) - int(p), h - 1) : 0)); };
    const Cardinal pixel = 0xFF000000u | (Cardinal(mix(GetRValue(a), GetRValue(b))) << 16) |
                           (Cardinal(mix(GetGValue(a), GetGValue(b))) << 8) | mix(GetBValue(a), GetBValue(b));
    for (Integer x = 0; x < gSubmenuExpand->Width(); ++x) {
      Cardinal& p = gSubmenuExpand->ScanLine(y)[x];
      if ((p & 0xFFFFFF) == 0) p = pixel;
    }
  }
}

}  // namespace

int Office11Scheme() { return gScheme; }
bool IsSchemeThemed() { return gThemed; }
TColor Office11SchemeColor(int AEntry) {
  return AEntry >= 0 && AEntry < Office11SchemeEntryCount ? gColors[size_t(AEntry)] : 0;
}
TColor Office11SchemeWhite() { return gWhite; }
TColor Office11SchemeHeaderMix() { return gHeaderMix; }
TColor Office11SchemeBorderColor() { return gBorder; }
TColor Office11SchemeGroupBackground() { return gGroupBackground; }
TColor Office11SchemeGroupLine() { return gGroupLine; }
HBRUSH Office11SizeGripDarkBrush() { return gDarkBrush; }
HBRUSH Office11SizeGripLightBrush() { return gLightBrush; }
TBitmap* Office11ExpandButtonBitmap(bool AExpanded) { return AExpanded ? gExpandMinus.get() : gExpandPlus.get(); }

void AcquireSchemeColors() {
  if (gAcquired++ == 0) {
    LoadColors();
    BuildResources();
  }
}

void ReloadSchemeColors() {
  LoadColors();
  if (gAcquired > 0) BuildResources();
}

void ReleaseSchemeColors() {
  if (gAcquired == 0) return;
  if (--gAcquired == 0) FreeResources();
}

int SchemeColorsAcquired() { return gAcquired; }

TColor GetMiddleColor(TColor AColor1, TColor AColor2, int APercent) {
  const TColorRef a = ColorToRGB(AColor1), b = ColorToRGB(AColor2);
  auto mix = [&](Byte p, Byte q) {
    return Byte(std::min(255, MulDiv(p, APercent, 100) + MulDiv(q, 100 - APercent, 100)));
  };
  return GetNearestScreenColor(
      TColor(RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)))));
}

TColor ScaleColorPercent(TColor AColor, int APercent) {
  const TColorRef c = ColorToRGB(AColor);
  auto scale = [&](Byte v) { return Byte(std::clamp(int(Round(v * APercent / 100.0)), 0, 255)); };
  return TColor(RGB(scale(GetRValue(c)), scale(GetGValue(c)), scale(GetBValue(c))));
}

void FillSolidRect(HDC ADC, const TRect& R, TColor AColor) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
  ::FillRect(ADC, R, brush);
  DeleteObject(brush);
}

void FillGradientRect(HDC ADC, const TRect& R, TColor AColor1, TColor AColor2, bool AHorizontal) {
  const TColorRef c1 = ColorToRGB(AColor1), c2 = ColorToRGB(AColor2);
  if (c1 == c2) {
    FillSolidRect(ADC, R, TColor(c1));
    return;
  }
  const Integer start = AHorizontal ? R.Left : R.Top, end = AHorizontal ? R.Right : R.Bottom;
  const Integer extent = end - start;
  if (extent <= 0) return;
  const Integer n = std::min<Integer>(extent, 256);
  // One band (a single pixel) takes the first colour; MulDiv would divide by n - 1 = 0.
  auto part = [&](Byte a, Byte b, Integer i) { return Byte(int(a) + (n > 1 ? MulDiv(i, int(b) - int(a), n - 1) : 0)); };
  for (Integer i = 0; i < n; ++i) {
    const Integer from = start + MulDiv(i, extent, n);
    if (from >= end) break;
    const Integer to = start + MulDiv(i + 1, extent, n);
    if (to <= from) continue;
    const TColor color = TColor(RGB(part(GetRValue(c1), GetRValue(c2), i), part(GetGValue(c1), GetGValue(c2), i),
                                    part(GetBValue(c1), GetBValue(c2), i)));
    FillSolidRect(ADC, AHorizontal ? TRect(from, R.Top, to, R.Bottom) : TRect(R.Left, from, R.Right, to), color);
  }
}

void PaintOffice11SizeGrip(HDC ADC, const TRect& R) {
  HBRUSH dark = gDarkBrush, light = gLightBrush;
  HBRUSH ownDark = nullptr, ownLight = nullptr;
  if (!dark) dark = ownDark = CreateSolidBrush(ColorToRGB(gColors[12]));
  if (!light) light = ownLight = CreateSolidBrush(ColorToRGB(gColors[13]));
  for (int row = 0; row < 3; ++row) {
    const TRect band(R.Right - 12 + 4 * row, R.Bottom - 3 - 4 * row, R.Right, R.Bottom - 4 * row);
    const Integer w = band.Width();
    const Integer rest = w % 4;
    Integer x = band.Left + (rest < 2 ? rest : rest / 2);
    for (; x + 4 <= band.Right; x += 4) {
      ::FillRect(ADC, TRect(x + 1, band.Top + 1, x + 3, band.Top + 3), light);
      ::FillRect(ADC, TRect(x, band.Top, x + 2, band.Top + 2), dark);
    }
  }
  if (ownDark) DeleteObject(ownDark);
  if (ownLight) DeleteObject(ownLight);
}
