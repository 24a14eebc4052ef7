// The data binding base of the editor controls.
#include "data/kvDataUtils.h"

#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomDataBinding)

TkvCustomDataBinding* TkvDataBindingMeta::Create(TPersistent* AOwner, TComponent* ADataComponent) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AOwner, ADataComponent);
}

TkvCustomDataBinding::TkvCustomDataBinding(TPersistent* AOwner, TComponent* ADataComponent)
    : fDataComponent(ADataComponent), fOwner(AOwner) {}

void TkvCustomDataBinding::DoDataChange(TObject* Sender, TObject* Data) {
  if (fOnDataChange) fOnDataChange(Sender, Data);
}

void TkvCustomDataBinding::DoDataSetChange(TObject* Sender, TObject* Data) {
  if (fOnDataSetChange) fOnDataSetChange(Sender, Data);
}

void TkvCustomDataBinding::DoUpdateData(TObject* Sender, TObject* Data) {
  if (fOnUpdateData) fOnUpdateData(Sender, Data);
}

void TkvCustomDataBinding::SetVisualControl(TObject* Value) {
  if (fVisualControl == Value) return;
  fVisualControl = Value;
  VisualControlChanged();
}

bool CompareDisplayText(const String& AText, const String& ASearchText, bool APrefix) {
  const String text = AnsiUpperCase(AText);
  const String search = AnsiUpperCase(ASearchText);
  if (search.empty() || !APrefix) return text == search;
  return text.size() >= search.size() && text.compare(0, search.size(), search) == 0;
}
