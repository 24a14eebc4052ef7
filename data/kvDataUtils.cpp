// The data binding base of the editor controls.
#include "data/kvDataUtils.h"

IMPLEMENT_CLASS(TkvCustomDataBinding)

TkvCustomDataBinding* TkvDataBindingMeta::Create(TPersistent* AOwner, TComponent* ADataComponent) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AOwner, ADataComponent);
}

TkvCustomDataBinding::TkvCustomDataBinding(TPersistent* AOwner, TComponent* ADataComponent)
    : fDataComponent(ADataComponent), fOwner(AOwner) {}

void TkvCustomDataBinding::DoDataChange(TObject* Sender, TObject* Data) {
  if (OnDataChange) OnDataChange(Sender, Data);
}

void TkvCustomDataBinding::DoDataSetChange(TObject* Sender, TObject* Data) {
  if (OnDataSetChange) OnDataSetChange(Sender, Data);
}

void TkvCustomDataBinding::DoUpdateData(TObject* Sender, TObject* Data) {
  if (OnUpdateData) OnUpdateData(Sender, Data);
}

void TkvCustomDataBinding::SetVisualControl(TObject* Value) {
  if (fVisualControl == Value) return;
  fVisualControl = Value;
  VisualControlChanged();
}
