// The base form of the printing system's dialogs and of the preview window:
// a help file, its options set up once the form is built, and its layout read
// from under the engine's registry root once the most derived constructor is
// done (so a derived form's controls exist then) and written there before it
// goes; with an empty root (this program) nothing is read or written.
#pragma once

#include "platform/gui/Forms.h"

class TCustomqzPSForm : public TForm {
  DECLARE_CLASS(TCustomqzPSForm, TForm)
 public:
  explicit TCustomqzPSForm(TComponent* AOwner);
  ~TCustomqzPSForm() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  const String& HelpFile() const { return fHelpFile; }
  void SetHelpFile(const String& Value) { fHelpFile = Value; }
  // The size grip: its corner is painted again when the form changes size.
  bool ShowSizeGrip() const { return fShowSizeGrip; }
  void SetShowSizeGrip(bool Value) { fShowSizeGrip = Value; }
  // The key the form's layout is stored under: <root>\<class name>; empty without a root.
  String RegistryKey() const;

  // The form values ("WindowState", "Left", "Top", "Width", "Height",
  // "ScreenWidth", "ScreenHeight") under the key, when the engine saves form
  // layouts. Derived forms call these first and then store their own values.
  virtual void LoadFromRegistry(const String& Key);
  virtual void SaveToRegistry(const String& Key);

 protected:
  virtual void InitializeFormOptions() {}
  void Resize() override;

 private:
  String fHelpFile, fKey;
  bool fShowSizeGrip = false;
  bool fSaved = false;
};
