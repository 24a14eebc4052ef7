// The system's visual styles. This platform has none: the built-in service
// answers every call "not themed" (no theme library, themes inactive, no theme
// data opens, every call on theme data fails), so every painter keeps its
// classic look. Tests install a recording service that offers themes and
// switches them on and off. Painting a parent's background into a child's
// device context needs no theme and works with any service.
#pragma once

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/gui/Messages.h"

struct HTHEME__;
using HTHEME = HTHEME__*;

using HRESULT = LongInt;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };

class TThemeService {
 public:
  virtual ~TThemeService() = default;
  // Whether a theme library is there at all (the binding the controls ask for).
  virtual bool ThemeLibraryAvailable() const { return false; }
  // Whether the theme library exports the entry point of that name (an older
  // library lacks some): with no library, none.
  virtual bool HasEntryPoint(const String& name) const { return ThemeLibraryAvailable() && !name.empty(); }
  virtual bool IsThemeActive() const { return false; }
  virtual bool IsAppThemed() const { return false; }
  // The theme data of a class list ("Button", "Header; Button" ...), or null.
  virtual HTHEME OpenThemeData(HWND, const String&) { return nullptr; }
  virtual HRESULT CloseThemeData(HTHEME) { return E_HANDLE; }
  virtual HRESULT DrawThemeBackground(HTHEME, HDC, int, int, const TRect&, const TRect*) { return E_HANDLE; }
  virtual HRESULT DrawThemeEdge(HTHEME, HDC, int, int, const TRect&, UINT, UINT, TRect*) { return E_HANDLE; }
  virtual HRESULT DrawThemeText(HTHEME, HDC, int, int, const String&, int, DWORD, DWORD, const TRect&) {
    return E_HANDLE;
  }
  virtual HRESULT GetThemeColor(HTHEME, int, int, int, COLORREF&) { return E_HANDLE; }
  virtual HRESULT GetThemePartSize(HTHEME, HDC, int, int, const TRect*, THEMESIZE, TSize&) { return E_HANDLE; }
  virtual HRESULT GetThemeBackgroundContentRect(HTHEME, HDC, int, int, const TRect&, TRect&) { return E_HANDLE; }
  virtual HRESULT GetThemeBackgroundRegion(HTHEME, HDC, int, int, const TRect&, HRGN&) { return E_HANDLE; }
  virtual bool IsThemeBackgroundPartiallyTransparent(HTHEME, int, int) { return false; }
  virtual HRESULT HitTestThemeBackground(HTHEME, HDC, int, int, DWORD, const TRect&, HRGN, TPoint, Word&) {
    return E_HANDLE;
  }
  // The visual style's file, colour and size names.
  virtual HRESULT GetCurrentThemeName(String&, String*, String*) { return E_FAIL; }
};

// The built-in service is the null one; nullptr restores it. The caller keeps ownership.
TThemeService& ThemeService();
void SetThemeService(TThemeService* service);

// The calls of the visual-styles library, through the installed service.
bool IsThemeActive();
bool IsAppThemed();
HTHEME OpenThemeData(HWND wnd, const String& classList);
HRESULT CloseThemeData(HTHEME theme);
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int partId, int stateId, const TRect& rect, const TRect* clipRect);
HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int partId, int stateId, const TRect& destRect, UINT edge, UINT flags,
                      TRect* contentRect);
HRESULT DrawThemeText(HTHEME theme, HDC dc, int partId, int stateId, const String& text, int charCount,
                      DWORD textFlags, DWORD textFlags2, const TRect& rect);
HRESULT GetThemeColor(HTHEME theme, int partId, int stateId, int propId, COLORREF& color);
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int partId, int stateId, const TRect* rect, THEMESIZE kind,
                         TSize& size);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int partId, int stateId, const TRect& bounds,
                                      TRect& content);
HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int partId, int stateId, const TRect& rect, HRGN& region);
bool IsThemeBackgroundPartiallyTransparent(HTHEME theme, int partId, int stateId);
HRESULT HitTestThemeBackground(HTHEME theme, HDC dc, int partId, int stateId, DWORD options, const TRect& rect,
                               HRGN region, TPoint pt, Word& hitCode);
HRESULT GetCurrentThemeName(String& fileName, String* colorName, String* sizeName);

// Paints what the parent shows under the child into the child's device
// context (rect: the part of the child's client area, nullptr for all of it):
// the parent gets WM_ERASEBKGND and WM_PRINTCLIENT with the DC moved to its own
// coordinates. The DC's state and selected objects are as before afterwards.
// E_FAIL for a window without parent.
HRESULT DrawThemeParentBackground(HWND child, HDC dc, const TRect* rect);

// A theme service for tests: themes on, every class list opens (unless
// refused), every call is recorded; colours, part sizes, content margins and
// transparent parts answer what was set. Switching themes on or off tells
// every window WM_THEMECHANGED, as the system does.
class TRecordingThemeService final : public TThemeService {
 public:
  TRecordingThemeService() = default;
  ~TRecordingThemeService() override;

  bool ThemeLibraryAvailable() const override { return true; }
  bool HasEntryPoint(const String& name) const override { return !name.empty() && !fMissing.count(name); }
  bool IsThemeActive() const override { return fActive; }
  bool IsAppThemed() const override { return fActive; }
  HTHEME OpenThemeData(HWND wnd, const String& classList) override;
  HRESULT CloseThemeData(HTHEME theme) override;
  HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int partId, int stateId, const TRect& rect,
                              const TRect* clipRect) override;
  HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int partId, int stateId, const TRect& destRect, UINT edge, UINT flags,
                        TRect* contentRect) override;
  HRESULT DrawThemeText(HTHEME theme, HDC dc, int partId, int stateId, const String& text, int charCount,
                        DWORD textFlags, DWORD textFlags2, const TRect& rect) override;
  HRESULT GetThemeColor(HTHEME theme, int partId, int stateId, int propId, COLORREF& color) override;
  HRESULT GetThemePartSize(HTHEME theme, HDC dc, int partId, int stateId, const TRect* rect, THEMESIZE kind,
                           TSize& size) override;
  HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int partId, int stateId, const TRect& bounds,
                                        TRect& content) override;
  HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int partId, int stateId, const TRect& rect,
                                   HRGN& region) override;
  bool IsThemeBackgroundPartiallyTransparent(HTHEME theme, int partId, int stateId) override;
  HRESULT HitTestThemeBackground(HTHEME theme, HDC dc, int partId, int stateId, DWORD options, const TRect& rect,
                                 HRGN region, TPoint pt, Word& hitCode) override;
  HRESULT GetCurrentThemeName(String& fileName, String* colorName, String* sizeName) override;

  // One entry per call: the call's name, the class list of its theme data,
  // part, state and rectangle (empty where the call has none).
  struct TCall {
    String Name;
    String ClassList;
    int Part = 0;
    int State = 0;
    TRect Rect;
    String Text;
    friend bool operator==(const TCall&, const TCall&) = default;
  };
  const std::vector<TCall>& Calls() const { return fCalls; }
  void ClearCalls() { fCalls.clear(); }
  // Theme data still open (opened and not closed).
  int OpenCount() const { return static_cast<int>(fOpen.size()); }

  void SetThemeActive(bool active);  // broadcasts WM_THEMECHANGED
  void RefuseClass(const String& classList) { fRefused.insert(classList); }
  void SetColor(int partId, int stateId, int propId, COLORREF color) { fColors[{partId, stateId, propId}] = color; }
  void SetPartSize(TSize size) { fPartSize = size; }
  void SetContentMargin(int margin) { fContentMargins = TRect(margin, margin, margin, margin); }
  // Content margins per side (left, top, right, bottom).
  void SetContentMargins(const TRect& margins) { fContentMargins = margins; }
  void SetPartiallyTransparent(int partId, int stateId) { fTransparent.insert({partId, stateId}); }
  void SetThemeFileName(const String& fileName) { fFileName = fileName; }
  void SetThemeColorName(const String& colorName) { fColorName = colorName; }
  // A library that does not export the entry point of that name.
  void RemoveEntryPoint(const String& name) { fMissing.insert(name); }

 private:
  const String* ClassOf(HTHEME theme) const;
  TRect Inside(const TRect& r) const {
    return TRect(r.Left + fContentMargins.Left, r.Top + fContentMargins.Top, r.Right - fContentMargins.Right,
                 r.Bottom - fContentMargins.Bottom);
  }
  HRESULT Record(const char* name, HTHEME theme, int partId, int stateId, const TRect& rect,
                 const String& text = String());

  bool fActive = true;
  std::map<HTHEME, String> fOpen;
  NativeUInt fNextTheme = 0x100;
  std::set<String> fRefused;
  std::map<std::tuple<int, int, int>, COLORREF> fColors;
  std::set<std::pair<int, int>> fTransparent;
  TSize fPartSize{13, 13};
  TRect fContentMargins{2, 2, 2, 2};
  String fFileName = "/themes/Classic/Classic.theme";
  String fColorName = "NormalColor";
  std::set<String> fMissing;
  std::vector<TCall> fCalls;
};
