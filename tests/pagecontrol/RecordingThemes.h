// The recording theme service installed as the visual style of a test, with
// theming as on the NT line's fifth version, and the plain platform back after.
#pragma once

#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/UxTheme.h"

class TRecordingThemes {
 public:
  TRecordingThemes() {
    qzThemeManagerFinalization();
    SetThemeService(&Service);
    TOSVersionInfo v;
    v.dwMajorVersion = 5;
    v.dwMinorVersion = 1;
    BindUxTheme(v);
    qzThemeManagerInitialization();
  }
  ~TRecordingThemes() { Remove(); }
  // Theming off again, as without the theme library.
  void Remove() {
    if (fRemoved) return;
    fRemoved = true;
    qzThemeManagerFinalization();
    SetThemeService(nullptr);
    qzUxThemeInitialization();
    qzThemeManagerInitialization();
  }
  TRecordingThemeService Service;

 private:
  bool fRemoved = false;
};
