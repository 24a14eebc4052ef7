// The recording theme service installed as the visual style of a test, with
// theming as on the NT line's fifth version, and the plain platform back after.
#pragma once

#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/UxTheme.h"

// Installs a theme service as the visual style, as on the NT line's fifth version.
inline void InstallRecordingThemes(TThemeService& AService) {
  qzThemeManagerFinalization();
  SetThemeService(&AService);
  TOSVersionInfo v;
  v.dwMajorVersion = 5;
  v.dwMinorVersion = 1;
  BindUxTheme(v);
  qzThemeManagerInitialization();
}

// Theming off again, as without the theme library.
inline void RemoveRecordingThemes() {
  qzThemeManagerFinalization();
  SetThemeService(nullptr);
  qzUxThemeInitialization();
  qzThemeManagerInitialization();
}

class TRecordingThemes {
 public:
  TRecordingThemes() { InstallRecordingThemes(Service); }
  ~TRecordingThemes() { Remove(); }
  // Theming off again, as without the theme library.
  void Remove() {
    if (fRemoved) return;
    fRemoved = true;
    RemoveRecordingThemes();
  }
  TRecordingThemeService Service;

 private:
  bool fRemoved = false;
};
