// The printing engine's settings that the printing system's forms read: the
// registry root under which form layouts and options are stored (empty in
// this program, so nothing is read or written), the look (0 at run time), the
// native-look flag, design mode (never here) and whether form layouts are saved.
#pragma once

#include "printing/base/qzBase.h"

class TqzPSEngine : public TBaseqzPSSingleton {
  DECLARE_CLASS(TqzPSEngine, TBaseqzPSSingleton)
 public:
  // The registry root; empty: nothing is stored.
  const String& GetRegistryPath() const { return fRegistryPath; }
  void SetRegistryPath(const String& Value) { fRegistryPath = Value; }
  // The run-time root beside it (design mode writes its values there too).
  const String& GetRealRegistryPath() const { return fRegistryPath; }
  Byte LookAndFeel() const { return fLookAndFeel; }
  void SetLookAndFeel(Byte Value) { fLookAndFeel = Value; }
  bool UseNativeLookAndFeel() const { return fUseNativeLookAndFeel; }
  void SetUseNativeLookAndFeel(bool Value) { fUseNativeLookAndFeel = Value; }
  bool IsDesigning() const { return false; }
  // Whether forms store their position and size under the registry root.
  bool SaveFormsPosition() const { return fSaveFormsPosition; }
  void SetSaveFormsPosition(bool Value) { fSaveFormsPosition = Value; }

 private:
  String fRegistryPath;
  Byte fLookAndFeel = 0;
  bool fUseNativeLookAndFeel = true;
  bool fSaveFormsPosition = true;
};

// The engine's settings (made on first use).
TqzPSEngine* PSEngine();
