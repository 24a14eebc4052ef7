// The Office 2003 colour set: detected from the current visual style (blue,
// olive green or silver), or derived from the system colours when no standard
// style is active; the brushes and bitmaps built from it; colour mixing and
// gradient helpers.
#pragma once

#include "platform/gui/Gdi.h"
#include "platform/gui/Graphics.h"

constexpr int Office11SchemeEntryCount = 49;

// 0 classic, 1 blue, 2 olive green, 3 silver.
int Office11Scheme();
bool IsSchemeThemed();
// An entry of the colour set (an RGB value); the entries nothing reads are black.
TColor Office11SchemeColor(int AEntry);
TColor Office11SchemeWhite();
TColor Office11SchemeHeaderMix();
TColor Office11SchemeBorderColor();
TColor Office11SchemeGroupBackground();
TColor Office11SchemeGroupLine();
// The size grip's dots: entry 12 (dark) and entry 13 (light); nil while not acquired.
HBRUSH Office11SizeGripDarkBrush();
HBRUSH Office11SizeGripLightBrush();
TBitmap* Office11ExpandButtonBitmap(bool AExpanded);
constexpr TColor Office11ExpandButtonColor1 = RGB(158, 174, 191);  // top left corner
constexpr TColor Office11ExpandButtonColor2 = RGB(46, 70, 95);     // the other corners

void AcquireSchemeColors();
void ReloadSchemeColors();
void ReleaseSchemeColors();
int SchemeColorsAcquired();

// Per component AColor1 * APercent / 100 + AColor2 * (100 - APercent) / 100, snapped to the screen.
TColor GetMiddleColor(TColor AColor1, TColor AColor2, int APercent);
TColor ScaleColorPercent(TColor AColor, int APercent);
void FillGradientRect(HDC ADC, const TRect& R, TColor AColor1, TColor AColor2, bool AHorizontal);
// The same with the direction between the colours, as the editors and the grid call it.
inline void FillGradientRect(HDC ADC, const TRect& R, TColor AColor1, bool AHorizontal, TColor AColor2) {
  FillGradientRect(ADC, R, AColor1, AColor2, AHorizontal);
}
void FillSolidRect(HDC ADC, const TRect& R, TColor AColor);
void PaintOffice11SizeGrip(HDC ADC, const TRect& R);
