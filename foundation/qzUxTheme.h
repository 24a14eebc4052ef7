// Binding of the visual-styles library: the program runs on systems without
// it. At start-up the library is taken only on a system of version 5.1 or
// later, and its entry points are bound by name; a name the library does not
// export stays unbound, and a call through it answers "unavailable" (a failed
// result, false or nil) instead of jumping anywhere.
#pragma once

#include "platform/gui/UxTheme.h"
#include "platform/rtl/SysUtils.h"

// Version 5.1 or later: a major version above 5, or 5 with a minor version other than 0.
bool IsThemeCapableVersion(Cardinal AMajor, Cardinal AMinor);

// The names bound, in binding order.
constexpr int UxThemeEntryPointCount = 47;
const char* UxThemeEntryPointName(int AIndex);
bool UxThemeEntryPointBound(const String& AName);

bool UxThemeLoaded();
bool ThemeCapableSystem();
// Version 5.1 or later, read once at start-up.
inline bool IsWinXPOrNewer() { return ThemeCapableSystem(); }

// Binds for a system of the given version (unit start-up passes the running
// one); UnbindUxTheme lets the library go.
void BindUxTheme(const TOSVersionInfo& AVersion);
void UnbindUxTheme();

void qzUxThemeInitialization();
void qzUxThemeFinalization();

// The entry points, under their own names, each calling through its binding.
namespace qzUxTheme {
HRESULT CloseThemeData(HTHEME ATheme);
HRESULT DrawThemeBackground(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& R, const TRect* AClipRect);
HRESULT DrawThemeEdge(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& R, UINT AEdge, UINT AFlags,
                      TRect* AContentRect);
HRESULT DrawThemeText(HTHEME ATheme, HDC ADC, int APart, int AState, const String& AText, int ACharCount,
                      DWORD AFlags, DWORD AFlags2, const TRect& R);
HRESULT DrawThemeParentBackground(HWND AWnd, HDC ADC, const TRect* R);
HRESULT GetCurrentThemeName(String& AFileName, String* AColorName, String* ASizeName);
HRESULT GetThemeBackgroundContentRect(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& ABounds,
                                      TRect& AContent);
HRESULT GetThemeBackgroundRegion(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& R, HRGN& ARegion);
HRESULT GetThemeColor(HTHEME ATheme, int APart, int AState, int AProp, COLORREF& AColor);
HRESULT GetThemePartSize(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect* R, THEMESIZE AKind,
                         TSize& ASize);
HRESULT HitTestThemeBackground(HTHEME ATheme, HDC ADC, int APart, int AState, DWORD AOptions, const TRect& R,
                               HRGN ARegion, TPoint P, Word& AHitCode);
bool IsAppThemed();
bool IsThemeActive();
bool IsThemeBackgroundPartiallyTransparent(HTHEME ATheme, int APart, int AState);
HTHEME OpenThemeData(HWND AWnd, const String& AClassList);
}  // namespace qzUxTheme

// DrawThemeBackground with a clip rectangle (nil allowed).
HRESULT ThemedDrawBackground(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& R, const TRect* AClipRect);
// The text is drawn as the library takes it (all text here is already Unicode).
HRESULT ThemedDrawText(HTHEME ATheme, HDC ADC, int APart, int AState, const String& AText, int ACharCount,
                       DWORD AFlags, DWORD AFlags2, const TRect& R);
HRESULT ThemedGetPartSize(HTHEME ATheme, HDC ADC, int APart, int AState, THEMESIZE ASizeKind, TSize& ASize);
HRESULT ThemedGetBackgroundContentRect(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& ABounds,
                                       TRect& AContent);
HRESULT ThemedGetColor(HTHEME ATheme, int APart, int AState, int AProp, COLORREF& AColor);
bool ThemedIsBackgroundPartiallyTransparent(HTHEME ATheme, int APart, int AState);
// Keeps the font selected into the DC across the parent's painting.
HRESULT ThemedDrawParentBackground(HWND AWnd, HDC ADC, const TRect& R);
