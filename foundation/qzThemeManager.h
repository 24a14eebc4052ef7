// One open theme handle per theme class, opened on first use and reused, the
// themes-active flag, and the theme changes: on WM_THEMECHANGED every cached
// handle is closed, the flag is read again and every subscriber is told in
// subscription order. Without the visual-styles library nothing opens.
#pragma once

#include "foundation/qzUxTheme.h"
#include "platform/rtl/Classes.h"

// The theme classes, numbered; a set of them is a mask with bit i for class i.
enum TqzThemeClass : int {
  totButton, totClock, totComboBox, totEdit, totExplorerBar, totHeader, totListView, totMenu, totPage,
  totProgress, totRebar, totScrollBar, totSpin, totStartPanel, totStatus, totTab, totTaskBand, totTaskBar,
  totToolBar, totToolTip, totTrackBar, totTrayNotify, totTreeView, totWindow
};
constexpr int ThemeClassCount = 24;
using TqzThemeClasses = Cardinal;
constexpr TqzThemeClasses ThemeClassBit(TqzThemeClass AClass) { return TqzThemeClasses(1) << AClass; }

// The class name OpenThemeData is given by default.
String ThemeClassName(TqzThemeClass AClass);

// The cached handle of the class (see the cache's rules); nil when themes are
// not available. AClassList nil: the list used before, else the class name.
HTHEME GetOpenTheme(TqzThemeClass AThemeClass, const String* AClassList = nullptr);
bool IsThemeClassAvailable(TqzThemeClass AThemeClass);
// Themes active and the library loaded, and every class of the set opens.
bool IsThemingAvailable(TqzThemeClasses AThemeClasses = 0);
// 1 when themes are not available, 0 without a cached handle, else the close's result.
HRESULT CloseThemeOfClass(TqzThemeClass AThemeClass);
// Closes every cached handle; the class lists stay for the next open.
void CloseAllThemes();
bool IsLunaOrRoyaleTheme();
// The names other controls call these by.
inline bool IsThemeKindAvailable(TqzThemeClass AThemeClass) { return IsThemeClassAvailable(AThemeClass); }
inline bool IsStandardVisualStyle() { return IsLunaOrRoyaleTheme(); }
bool AreThemesActive();
// The class list a class's cached handle was opened with (empty when none).
String CachedThemeClassList(TqzThemeClass AThemeClass);

// Tells its owner of theme changes while it lives.
class TqzThemeChangedNotificator : public TObject {
  DECLARE_CLASS(TqzThemeChangedNotificator, TObject)
 public:
  TqzThemeChangedNotificator();
  ~TqzThemeChangedNotificator() override;
  const TNotifyEvent& OnThemeChanged() const { return fOnThemeChanged; }
  void SetOnThemeChanged(TNotifyEvent Value) { fOnThemeChanged = std::move(Value); }

 private:
  TNotifyEvent fOnThemeChanged;
};

void qzThemeManagerInitialization();
void qzThemeManagerFinalization();
