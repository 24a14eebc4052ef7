// The button edit: the mask edit with embedded buttons the application reacts
// to through OnButtonClick, by default one ellipsis button. Buttons read from
// a form replace the default button instead of joining it.
#pragma once

#include "editors/kvMaskEdit.h"

class TkvCustomButtonEditProperties : public TkvCustomMaskEditProperties {
  DECLARE_CLASS(TkvCustomButtonEditProperties, TkvCustomMaskEditProperties)
 public:
  // The mask edit's settings and one ellipsis button, the default one.
  explicit TkvCustomButtonEditProperties(TPersistent* AOwner);
  TClass GetContainerClass() const override;
};

// The button edit's settings as forms stream them: the mask edit's but
// AlwaysShowBlanksAndLiterals, with the buttons, ViewStyle and ClickKey.
class TkvButtonEditProperties : public TkvCustomButtonEditProperties {
  DECLARE_CLASS(TkvButtonEditProperties, TkvCustomButtonEditProperties)
 public:
  explicit TkvButtonEditProperties(TPersistent* AOwner) : TkvCustomButtonEditProperties(AOwner) {}
  bool PublishesProperty(const String& AName) const override;
};

class TkvCustomButtonEdit : public TkvCustomMaskEdit {
  DECLARE_CLASS(TkvCustomButtonEdit, TkvCustomMaskEdit)
 public:
  explicit TkvCustomButtonEdit(TComponent* AOwner, bool AIsInplace = false);

 protected:
  TkvCustomButtonEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);
  // Only the popup border: the button styles apply.
  TkvContainerStyleValues GetUnusedStyleValues() const override { return 4096; }
};

class TkvButtonEdit : public TkvCustomButtonEdit {
  DECLARE_CLASS(TkvButtonEdit, TkvCustomButtonEdit)
 public:
  explicit TkvButtonEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvButtonEditProperties* Properties() const {
    return static_cast<TkvButtonEditProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvButtonEditProperties* Value) { Properties()->Assign(Value); }
  // The first read from a stream clears the own and the active buttons, so a
  // form gets exactly the buttons it stores.
  void ReadState(TReader* Reader) override;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fButtonsCleared = false;
};

// The unit's start-up: the button edit in the editor registry (no filter
// helper of its own: the mask edit's serves it).
void kvButtonEditInitialization();
