// The base form of the printing system's dialogs and of the preview window:
// a help file, its options set up once the form is built, and its layout read
// from under the engine's registry root once the most derived constructor is
// done (so a derived form's controls exist then) and written there before it
// goes; with an empty root (this program) nothing is read or written.
#pragma once

#include "platform/gui/Forms.h"

// A control of a printing dialog made in code: owned by Owner, on Parent, with
// its name and bounds.
template <class C>
C* PlaceControl(TComponent* Owner, TWinControl* Parent, const char* Name, int L, int T, int W, int H) {
  auto* c = new C(Owner);
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(L, T, W, H);
  return c;
}

// The same, owned by the parent's owner (the parent itself when it has none).
template <class C>
C* PlaceControl(TWinControl* Parent, const char* Name, int L, int T, int W, int H) {
  return PlaceControl<C>(Parent->Owner() ? Parent->Owner() : static_cast<TComponent*>(Parent), Parent, Name, L, T, W, H);
}

class TCustomqzPSForm : public TForm {
  DECLARE_CLASS(TCustomqzPSForm, TForm)
 public:
  explicit TCustomqzPSForm(TComponent* AOwner);
  ~TCustomqzPSForm() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  const String& HelpFile() const { return fHelpFile; }
  void SetHelpFile(const String& Value) { fHelpFile = Value; }
  // The size grip: with the option on, a sizeable form in its normal state
  // draws it in its client area's bottom-right corner, and a press there
  // sizes the form from that corner. The corner is painted again when the
  // form changes size.
  bool ShowSizeGrip() const { return fShowSizeGrip; }
  void SetShowSizeGrip(bool Value);
  bool SizeGripShowing() const;
  // The key the form's layout is stored under: <root>\<class name>; empty without a root.
  String RegistryKey() const;

  // The form values ("WindowState", "Left", "Top", "Width", "Height",
  // "ScreenWidth", "ScreenHeight") under the key, when the engine saves form
  // layouts. Derived forms call these first and then store their own values.
  virtual void LoadFromRegistry(const String& Key);
  virtual void SaveToRegistry(const String& Key);

  void Dispatch(TMessage& Message) override;

 protected:
  virtual void InitializeFormOptions() {}
  void Paint() override;
  void Resize() override;

 private:
  void InvalidateSizeGrip();

  String fHelpFile, fKey;
  bool fShowSizeGrip = false;
  bool fSaved = false;
};
