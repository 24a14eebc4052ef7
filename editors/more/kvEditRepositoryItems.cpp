#include "editors/more/kvEditRepositoryItems.h"

IMPLEMENT_CLASS(TkvEditRepositoryTextItem)
IMPLEMENT_CLASS(TkvEditRepositoryButtonItem)
IMPLEMENT_CLASS(TkvEditRepositoryImageItem)
IMPLEMENT_CLASS(TkvEditRepositoryComboBoxItem)
IMPLEMENT_CLASS(TkvEditRepositoryMaskItem)
IMPLEMENT_CLASS(TkvEditRepositoryPopupItem)
IMPLEMENT_CLASS(TkvEditRepositoryCalcItem)
IMPLEMENT_CLASS(TkvEditRepositoryDateItem)
IMPLEMENT_CLASS(TkvEditRepositoryCurrencyItem)
IMPLEMENT_CLASS(TkvEditRepositorySpinItem)
IMPLEMENT_CLASS(TkvEditRepositoryMemoItem)
IMPLEMENT_CLASS(TkvEditRepositoryImageComboBoxItem)
IMPLEMENT_CLASS(TkvEditRepositoryBlobItem)
IMPLEMENT_CLASS(TkvEditRepositoryCheckBoxItem)
IMPLEMENT_CLASS(TkvEditRepositoryTimeItem)
IMPLEMENT_CLASS(TkvEditRepositoryMRUItem)
IMPLEMENT_CLASS(TkvEditRepositoryHyperLinkItem)
IMPLEMENT_CLASS(TkvEditRepositoryRadioGroupItem)

void TkvEditRepositoryImageComboBoxItem::Notification(TComponent* AComponent, TOperation Operation) {
  TkvEditRepositoryItem::Notification(AComponent, Operation);
  if (Operation != opRemove || ComponentState().Contains(csDestroying) || !AComponent) return;
  TkvImageComboBoxProperties* properties = Properties();
  if (properties->Images() == AComponent) properties->SetImages(nullptr);
  if (properties->LargeImages() == AComponent) properties->SetLargeImages(nullptr);
}

namespace {
TClass const kItemClasses[] = {
    TkvEditRepositoryItem::StaticClass(),
    TkvEditRepositoryTextItem::StaticClass(),
    TkvEditRepositoryButtonItem::StaticClass(),
    TkvEditRepositoryImageItem::StaticClass(),
    TkvEditRepositoryComboBoxItem::StaticClass(),
    TkvEditRepositoryMaskItem::StaticClass(),
    TkvEditRepositoryPopupItem::StaticClass(),
    TkvEditRepositoryCalcItem::StaticClass(),
    TkvEditRepositoryDateItem::StaticClass(),
    TkvEditRepositoryCurrencyItem::StaticClass(),
    TkvEditRepositorySpinItem::StaticClass(),
    TkvEditRepositoryMemoItem::StaticClass(),
    TkvEditRepositoryImageComboBoxItem::StaticClass(),
    TkvEditRepositoryBlobItem::StaticClass(),
    TkvEditRepositoryCheckBoxItem::StaticClass(),
    TkvEditRepositoryTimeItem::StaticClass(),
    TkvEditRepositoryMRUItem::StaticClass(),
    TkvEditRepositoryHyperLinkItem::StaticClass(),
    TkvEditRepositoryRadioGroupItem::StaticClass(),
};
}  // namespace

void kvEditRepositoryItemsInitialization() {
  for (TClass cls : kItemClasses) RegisterClass(cls);
}

void kvEditRepositoryItemsFinalization() {
  for (TClass cls : kItemClasses) UnRegisterClass(cls);
}
