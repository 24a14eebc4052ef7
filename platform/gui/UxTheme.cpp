// The null theme service, the recording one for tests, and painting a
// parent's background into a child's device context.
#include "platform/gui/UxTheme.h"

#include "platform/gui/WinUser.h"

namespace {

TThemeService& NullThemeService() {
  static TThemeService service;
  return service;
}

TThemeService* gThemeService = nullptr;

}  // namespace

TThemeService& ThemeService() { return gThemeService ? *gThemeService : NullThemeService(); }
void SetThemeService(TThemeService* service) { gThemeService = service; }

bool IsThemeActive() { return ThemeService().IsThemeActive(); }
bool IsAppThemed() { return ThemeService().IsAppThemed(); }
HTHEME OpenThemeData(HWND wnd, const String& classList) { return ThemeService().OpenThemeData(wnd, classList); }
HRESULT CloseThemeData(HTHEME theme) { return ThemeService().CloseThemeData(theme); }

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int partId, int stateId, const TRect& rect, const TRect* clipRect) {
  return ThemeService().DrawThemeBackground(theme, dc, partId, stateId, rect, clipRect);
}

HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int partId, int stateId, const TRect& destRect, UINT edge, UINT flags,
                      TRect* contentRect) {
  return ThemeService().DrawThemeEdge(theme, dc, partId, stateId, destRect, edge, flags, contentRect);
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int partId, int stateId, const String& text, int charCount,
                      DWORD textFlags, DWORD textFlags2, const TRect& rect) {
  return ThemeService().DrawThemeText(theme, dc, partId, stateId, text, charCount, textFlags, textFlags2, rect);
}

HRESULT GetThemeColor(HTHEME theme, int partId, int stateId, int propId, COLORREF& color) {
  return ThemeService().GetThemeColor(theme, partId, stateId, propId, color);
}

HRESULT GetThemePartSize(HTHEME theme, HDC dc, int partId, int stateId, const TRect* rect, THEMESIZE kind,
                         TSize& size) {
  return ThemeService().GetThemePartSize(theme, dc, partId, stateId, rect, kind, size);
}

HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int partId, int stateId, const TRect& bounds,
                                      TRect& content) {
  return ThemeService().GetThemeBackgroundContentRect(theme, dc, partId, stateId, bounds, content);
}

HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int partId, int stateId, const TRect& rect, HRGN& region) {
  return ThemeService().GetThemeBackgroundRegion(theme, dc, partId, stateId, rect, region);
}

bool IsThemeBackgroundPartiallyTransparent(HTHEME theme, int partId, int stateId) {
  return ThemeService().IsThemeBackgroundPartiallyTransparent(theme, partId, stateId);
}

HRESULT HitTestThemeBackground(HTHEME theme, HDC dc, int partId, int stateId, DWORD options, const TRect& rect,
                               HRGN region, TPoint pt, Word& hitCode) {
  return ThemeService().HitTestThemeBackground(theme, dc, partId, stateId, options, rect, region, pt, hitCode);
}

HRESULT GetCurrentThemeName(String& fileName, String* colorName, String* sizeName) {
  return ThemeService().GetCurrentThemeName(fileName, colorName, sizeName);
}

HRESULT DrawThemeParentBackground(HWND child, HDC dc, const TRect* rect) {
  HWND parent = child ? GetParent(child) : nullptr;
  if (!parent || !dc || (GetWindowLongPtr(child, GWL_STYLE) & WS_CHILD) == 0) return E_FAIL;
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT), brush = GetCurrentObject(dc, OBJ_BRUSH),
          pen = GetCurrentObject(dc, OBJ_PEN);
  const int saved = SaveDC(dc);
  TRect area;
  GetClientRect(child, area);
  if (rect) IntersectRect(area, area, *rect);
  IntersectClipRect(dc, area.Left, area.Top, area.Right, area.Bottom);
  TPoint origin;
  MapWindowPoints(child, parent, &origin, 1);
  OffsetWindowOrgEx(dc, origin.X, origin.Y, nullptr);
  SendMessage(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  SendMessage(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  RestoreDC(dc, saved);
  SelectObject(dc, font);
  SelectObject(dc, brush);
  SelectObject(dc, pen);
  return S_OK;
}

// ---------------------------------------------------------------------------
// The recording service
// ---------------------------------------------------------------------------

TRecordingThemeService::~TRecordingThemeService() {
  if (gThemeService == this) gThemeService = nullptr;
}

const String* TRecordingThemeService::ClassOf(HTHEME theme) const {
  auto it = fOpen.find(theme);
  return it == fOpen.end() ? nullptr : &it->second;
}

HRESULT TRecordingThemeService::Record(const char* name, HTHEME theme, int partId, int stateId, const TRect& rect,
                                       const String& text) {
  const String* cls = ClassOf(theme);
  fCalls.push_back({name, cls ? *cls : String(), partId, stateId, rect, text});
  return cls && fActive ? S_OK : E_HANDLE;
}

HTHEME TRecordingThemeService::OpenThemeData(HWND, const String& classList) {
  fCalls.push_back({"OpenThemeData", classList, 0, 0, TRect(), String()});
  if (!fActive || fRefused.count(classList)) return nullptr;
  auto theme = reinterpret_cast<HTHEME>(fNextTheme++);
  fOpen[theme] = classList;
  return theme;
}

HRESULT TRecordingThemeService::CloseThemeData(HTHEME theme) {
  const HRESULT result = Record("CloseThemeData", theme, 0, 0, TRect());
  const bool known = fOpen.erase(theme) > 0;
  return known ? S_OK : result;
}

HRESULT TRecordingThemeService::DrawThemeBackground(HTHEME theme, HDC, int partId, int stateId, const TRect& rect,
                                                    const TRect*) {
  return Record("DrawThemeBackground", theme, partId, stateId, rect);
}

HRESULT TRecordingThemeService::DrawThemeEdge(HTHEME theme, HDC, int partId, int stateId, const TRect& destRect,
                                              UINT, UINT, TRect* contentRect) {
  const HRESULT result = Record("DrawThemeEdge", theme, partId, stateId, destRect);
  if (SUCCEEDED(result) && contentRect) {
    *contentRect = Inside(destRect);
  }
  return result;
}

HRESULT TRecordingThemeService::DrawThemeText(HTHEME theme, HDC, int partId, int stateId, const String& text, int,
                                              DWORD, DWORD, const TRect& rect) {
  return Record("DrawThemeText", theme, partId, stateId, rect, text);
}

HRESULT TRecordingThemeService::GetThemeColor(HTHEME theme, int partId, int stateId, int propId, COLORREF& color) {
  const HRESULT result = Record("GetThemeColor", theme, partId, stateId, TRect());
  if (FAILED(result)) return result;
  auto it = fColors.find({partId, stateId, propId});
  if (it == fColors.end()) return E_FAIL;
  color = it->second;
  return S_OK;
}

HRESULT TRecordingThemeService::GetThemePartSize(HTHEME theme, HDC, int partId, int stateId, const TRect* rect,
                                                 THEMESIZE, TSize& size) {
  const HRESULT result = Record("GetThemePartSize", theme, partId, stateId, rect ? *rect : TRect());
  if (SUCCEEDED(result)) size = fPartSize;
  return result;
}

HRESULT TRecordingThemeService::GetThemeBackgroundContentRect(HTHEME theme, HDC, int partId, int stateId,
                                                              const TRect& bounds, TRect& content) {
  const HRESULT result = Record("GetThemeBackgroundContentRect", theme, partId, stateId, bounds);
  if (SUCCEEDED(result)) {
    content = Inside(bounds);
  }
  return result;
}

HRESULT TRecordingThemeService::GetThemeBackgroundRegion(HTHEME theme, HDC, int partId, int stateId,
                                                         const TRect& rect, HRGN& region) {
  const HRESULT result = Record("GetThemeBackgroundRegion", theme, partId, stateId, rect);
  if (SUCCEEDED(result)) region = CreateRectRgnIndirect(rect);
  return result;
}

bool TRecordingThemeService::IsThemeBackgroundPartiallyTransparent(HTHEME theme, int partId, int stateId) {
  const HRESULT result = Record("IsThemeBackgroundPartiallyTransparent", theme, partId, stateId, TRect());
  return SUCCEEDED(result) && fTransparent.count({partId, stateId}) > 0;
}

HRESULT TRecordingThemeService::HitTestThemeBackground(HTHEME theme, HDC, int partId, int stateId, DWORD,
                                                       const TRect& rect, HRGN, TPoint pt, Word& hitCode) {
  const HRESULT result = Record("HitTestThemeBackground", theme, partId, stateId, rect);
  if (SUCCEEDED(result)) hitCode = rect.Contains(pt) ? 1 : 0;  // HTCLIENT or HTNOWHERE
  return result;
}

HRESULT TRecordingThemeService::GetCurrentThemeName(String& fileName, String* colorName, String* sizeName) {
  fCalls.push_back({"GetCurrentThemeName", String(), 0, 0, TRect(), String()});
  if (!fActive) return E_FAIL;
  fileName = fFileName;
  if (colorName) *colorName = fColorName;
  if (sizeName) *sizeName = "NormalSize";
  return S_OK;
}

void TRecordingThemeService::SetThemeActive(bool active) {
  if (fActive == active) return;
  fActive = active;
  SendMessage(HWND_BROADCAST, WM_THEMECHANGED, 0, 0);
}
