#include "foundation/qzUxTheme.h"

#include <array>

#include "platform/gui/Gdi.h"

namespace {

constexpr std::array<const char*, UxThemeEntryPointCount> kNames = {
    "CloseThemeData", "DrawThemeBackground", "DrawThemeEdge", "DrawThemeIcon", "DrawThemeParentBackground",
    "DrawThemeText", "DrawThemeTextEx", "EnableThemeDialogTexture", "GetCurrentThemeName",
    "GetThemeAppProperties", "GetThemeBackgroundContentRect", "GetThemeBackgroundRegion",
    "GetThemeBackgroundExtent", "GetThemeBool", "GetThemeColor", "GetThemeDocumentationProperty",
    "GetThemeEnumValue", "GetThemeFilename", "GetThemeFont", "GetThemeInt", "GetThemeIntList", "GetThemeMargins",
    "GetThemeMetric", "GetThemePartSize", "GetThemePosition", "GetThemePropertyOrigin", "GetThemeRect",
    "GetThemeString", "GetThemeSysBool", "GetThemeSysColor", "GetThemeSysColorBrush", "GetThemeSysFont",
    "GetThemeSysInt", "GetThemeSysSize", "GetThemeSysString", "GetThemeTextExtent", "GetThemeTextMetrics",
    "GetWindowTheme", "HitTestThemeBackground", "IsAppThemed", "IsThemeActive", "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent", "IsThemeDialogTextureEnabled", "OpenThemeData",
    "SetThemeAppProperties", "SetWindowTheme"};

bool gThemeCapable = false;
bool gLoaded = false;
std::array<bool, UxThemeEntryPointCount> gBound{};

int IndexOf(const char* name) {
  for (int i = 0; i < UxThemeEntryPointCount; ++i)
    if (String(kNames[static_cast<size_t>(i)]) == name) return i;
  return -1;
}

// Whether the call may go through: the library is loaded and exports the name.
bool Bound(const char* name) {
  const int i = IndexOf(name);
  return gLoaded && i >= 0 && gBound[static_cast<size_t>(i)];
}

}  // namespace

bool IsThemeCapableVersion(Cardinal AMajor, Cardinal AMinor) { return AMajor > 5 || (AMajor == 5 && AMinor != 0); }

const char* UxThemeEntryPointName(int AIndex) {
  return AIndex >= 0 && AIndex < UxThemeEntryPointCount ? kNames[static_cast<size_t>(AIndex)] : "";
}

bool UxThemeEntryPointBound(const String& AName) { return Bound(AName.c_str()); }
bool UxThemeLoaded() { return gLoaded; }
bool ThemeCapableSystem() { return gThemeCapable; }

void BindUxTheme(const TOSVersionInfo& AVersion) {
  UnbindUxTheme();
  gThemeCapable = IsThemeCapableVersion(AVersion.dwMajorVersion, AVersion.dwMinorVersion);
  if (!gThemeCapable || !ThemeService().ThemeLibraryAvailable()) return;
  gLoaded = true;
  for (size_t i = 0; i < kNames.size(); ++i) gBound[i] = ThemeService().HasEntryPoint(kNames[i]);
}

void UnbindUxTheme() {
  gLoaded = false;
  gBound.fill(false);
}

void qzUxThemeInitialization() {
  TOSVersionInfo version;
  GetVersionEx(version);
  BindUxTheme(version);
}

void qzUxThemeFinalization() {
  UnbindUxTheme();
  gThemeCapable = false;
}

namespace qzUxTheme {

HRESULT CloseThemeData(HTHEME ATheme) { return Bound("CloseThemeData") ? ::CloseThemeData(ATheme) : E_FAIL; }

HRESULT DrawThemeBackground(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& R, const TRect* AClipRect) {
  return Bound("DrawThemeBackground") ? ::DrawThemeBackground(ATheme, ADC, APart, AState, R, AClipRect) : E_FAIL;
}

HRESULT DrawThemeEdge(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& R, UINT AEdge, UINT AFlags,
                      TRect* AContentRect) {
  return Bound("DrawThemeEdge") ? ::DrawThemeEdge(ATheme, ADC, APart, AState, R, AEdge, AFlags, AContentRect)
                                : E_FAIL;
}

HRESULT DrawThemeText(HTHEME ATheme, HDC ADC, int APart, int AState, const String& AText, int ACharCount,
                      DWORD AFlags, DWORD AFlags2, const TRect& R) {
  return Bound("DrawThemeText")
             ? ::DrawThemeText(ATheme, ADC, APart, AState, AText, ACharCount, AFlags, AFlags2, R)
             : E_FAIL;
}

HRESULT DrawThemeParentBackground(HWND AWnd, HDC ADC, const TRect* R) {
  return Bound("DrawThemeParentBackground") ? ::DrawThemeParentBackground(AWnd, ADC, R) : E_FAIL;
}

HRESULT GetCurrentThemeName(String& AFileName, String* AColorName, String* ASizeName) {
  return Bound("GetCurrentThemeName") ? ::GetCurrentThemeName(AFileName, AColorName, ASizeName) : E_FAIL;
}

HRESULT GetThemeBackgroundContentRect(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& ABounds,
                                      TRect& AContent) {
  return Bound("GetThemeBackgroundContentRect")
             ? ::GetThemeBackgroundContentRect(ATheme, ADC, APart, AState, ABounds, AContent)
             : E_FAIL;
}

HRESULT GetThemeBackgroundRegion(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& R, HRGN& ARegion) {
  return Bound("GetThemeBackgroundRegion") ? ::GetThemeBackgroundRegion(ATheme, ADC, APart, AState, R, ARegion)
                                           : E_FAIL;
}

HRESULT GetThemeColor(HTHEME ATheme, int APart, int AState, int AProp, COLORREF& AColor) {
  return Bound("GetThemeColor") ? ::GetThemeColor(ATheme, APart, AState, AProp, AColor) : E_FAIL;
}

HRESULT GetThemePartSize(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect* R, THEMESIZE AKind,
                         TSize& ASize) {
  return Bound("GetThemePartSize") ? ::GetThemePartSize(ATheme, ADC, APart, AState, R, AKind, ASize) : E_FAIL;
}

HRESULT HitTestThemeBackground(HTHEME ATheme, HDC ADC, int APart, int AState, DWORD AOptions, const TRect& R,
                               HRGN ARegion, TPoint P, Word& AHitCode) {
  return Bound("HitTestThemeBackground")
             ? ::HitTestThemeBackground(ATheme, ADC, APart, AState, AOptions, R, ARegion, P, AHitCode)
             : E_FAIL;
}

bool IsAppThemed() { return Bound("IsAppThemed") && ::IsAppThemed(); }
bool IsThemeActive() { return Bound("IsThemeActive") && ::IsThemeActive(); }

bool IsThemeBackgroundPartiallyTransparent(HTHEME ATheme, int APart, int AState) {
  return Bound("IsThemeBackgroundPartiallyTransparent") &&
         ::IsThemeBackgroundPartiallyTransparent(ATheme, APart, AState);
}

HTHEME OpenThemeData(HWND AWnd, const String& AClassList) {
  return Bound("OpenThemeData") ? ::OpenThemeData(AWnd, AClassList) : nullptr;
}

}  // namespace qzUxTheme

HRESULT ThemedDrawBackground(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& R, const TRect* AClipRect) {
  return qzUxTheme::DrawThemeBackground(ATheme, ADC, APart, AState, R, AClipRect);
}

HRESULT ThemedDrawText(HTHEME ATheme, HDC ADC, int APart, int AState, const String& AText, int ACharCount,
                       DWORD AFlags, DWORD AFlags2, const TRect& R) {
  return qzUxTheme::DrawThemeText(ATheme, ADC, APart, AState, AText, ACharCount, AFlags, AFlags2, R);
}

HRESULT ThemedGetPartSize(HTHEME ATheme, HDC ADC, int APart, int AState, THEMESIZE ASizeKind, TSize& ASize) {
  return qzUxTheme::GetThemePartSize(ATheme, ADC, APart, AState, nullptr, ASizeKind, ASize);
}

HRESULT ThemedGetBackgroundContentRect(HTHEME ATheme, HDC ADC, int APart, int AState, const TRect& ABounds,
                                       TRect& AContent) {
  return qzUxTheme::GetThemeBackgroundContentRect(ATheme, ADC, APart, AState, ABounds, AContent);
}

HRESULT ThemedGetColor(HTHEME ATheme, int APart, int AState, int AProp, COLORREF& AColor) {
  return qzUxTheme::GetThemeColor(ATheme, APart, AState, AProp, AColor);
}

bool ThemedIsBackgroundPartiallyTransparent(HTHEME ATheme, int APart, int AState) {
  return qzUxTheme::IsThemeBackgroundPartiallyTransparent(ATheme, APart, AState);
}

HRESULT ThemedDrawParentBackground(HWND AWnd, HDC ADC, const TRect& R) {
  HGDIOBJ font = GetCurrentObject(ADC, OBJ_FONT);
  const HRESULT result = qzUxTheme::DrawThemeParentBackground(AWnd, ADC, &R);
  if (font) SelectObject(ADC, font);
  return result;
}
