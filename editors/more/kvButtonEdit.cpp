// The button edit: the default ellipsis button, the published settings, the
// buttons a stream replaces, and the registration.
#include "editors/more/kvButtonEdit.h"

#include "editors/kvEditConsts.h"

IMPLEMENT_CLASS(TkvCustomButtonEditProperties)
IMPLEMENT_CLASS(TkvButtonEditProperties)
IMPLEMENT_CLASS(TkvCustomButtonEdit)
IMPLEMENT_CLASS(TkvButtonEdit)

TkvCustomButtonEditProperties::TkvCustomButtonEditProperties(TPersistent* AOwner)
    : TkvCustomMaskEditProperties(AOwner) {
  BeginUpdate();
  TkvEditButton* button = Buttons()->Add();
  button->SetKind(TkvEditButtonKind::bkEllipsis);
  button->SetDefault(true);
  EndUpdate(false);
}

TClass TkvCustomButtonEditProperties::GetContainerClass() const { return TkvButtonEdit::StaticClass(); }

bool TkvButtonEditProperties::PublishesProperty(const String& AName) const {
  if (AName == "AlwaysShowBlanksAndLiterals" || AName == "HideCursor") return false;
  return AName == "Buttons" || AName == "ClickKey" || AName == "ViewStyle" || IsMaskEditPublishedProperty(AName);
}

TkvCustomButtonEdit::TkvCustomButtonEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomMaskEdit(AOwner, AIsInplace, TkvCustomButtonEditProperties::StaticClass()) {}

TkvCustomButtonEdit::TkvCustomButtonEdit(TComponent* AOwner, bool AIsInplace,
                                         TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomMaskEdit(AOwner, AIsInplace, APropertiesClass) {}

TkvButtonEdit::TkvButtonEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomButtonEdit(AOwner, AIsInplace, TkvButtonEditProperties::StaticClass()) {}

void TkvButtonEdit::ReadState(TReader* Reader) {
  if (!fButtonsCleared) {
    Properties()->Buttons()->Clear();
    ActiveProperties()->Buttons()->Clear();
    fButtonsCleared = true;
  }
  TkvCustomButtonEdit::ReadState(Reader);
}

void TkvButtonEdit::DefineProperties(TFiler* Filer) {
  TkvCustomButtonEdit::DefineProperties(Filer);
  DefineTextEditFace(Filer, this, Properties());
}

void kvButtonEditInitialization() {
  EditPropertiesRegistry()->Register(TkvButtonEditProperties::StaticClass(),
                                     LoadLocalizedResString(kvSButtonEditDescription));
}
