// The repository item of each editor kind: an item whose properties object is
// of that kind's properties class, for settings shared through a repository.
#pragma once

#include "editors/kvDropDownEdit.h"
#include "editors/kvEdit.h"
#include "editors/kvMaskEdit.h"
#include "editors/kvTextEdit.h"
#include "editors/more/kvBlobEdit.h"
#include "editors/more/kvButtonEdit.h"
#include "editors/more/kvCalc.h"
#include "editors/more/kvCalendar.h"
#include "editors/more/kvCheckBox.h"
#include "editors/more/kvCurrencyEdit.h"
#include "editors/more/kvHyperLinkEdit.h"
#include "editors/more/kvImage.h"
#include "editors/more/kvImageComboBox.h"
#include "editors/more/kvMRUEdit.h"
#include "editors/more/kvMemo.h"
#include "editors/more/kvRadioGroup.h"
#include "editors/more/kvSpinEdit.h"
#include "editors/more/kvTimeEdit.h"

// What every item kind adds to the item: its properties class, and
// Properties typed as that class; setting Properties copies the given settings
// into the item's own object.
template <class TProperties>
class TkvEditRepositoryTypedItem : public TkvEditRepositoryItem {
 public:
  TkvCustomEditPropertiesClass GetPropertiesClass() const override { return TProperties::StaticClass(); }
  TProperties* Properties() const { return static_cast<TProperties*>(TkvEditRepositoryItem::Properties()); }
  void SetProperties(const TProperties* Value) { CopyPropertiesFrom(Value); }

 protected:
  explicit TkvEditRepositoryTypedItem(TComponent* AOwner)
      : TkvEditRepositoryItem(AOwner, TProperties::StaticClass()) {}
};

#define KV_REPOSITORY_ITEM(Cls, TProperties)                                    \
  class Cls : public TkvEditRepositoryTypedItem<TProperties> {                  \
    DECLARE_CLASS(Cls, TkvEditRepositoryItem)                                   \
   public:                                                                      \
    explicit Cls(TComponent* AOwner) : TkvEditRepositoryTypedItem(AOwner) {} \
  };

KV_REPOSITORY_ITEM(TkvEditRepositoryTextItem, TkvTextEditProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryButtonItem, TkvButtonEditProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryImageItem, TkvImageProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryComboBoxItem, TkvComboBoxProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryMaskItem, TkvMaskEditProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryPopupItem, TkvPopupEditProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryCalcItem, TkvCalcEditProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryDateItem, TkvDateEditProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryCurrencyItem, TkvCurrencyEditProperties)
KV_REPOSITORY_ITEM(TkvEditRepositorySpinItem, TkvSpinEditProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryMemoItem, TkvMemoProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryBlobItem, TkvBlobEditProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryCheckBoxItem, TkvCheckBoxProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryTimeItem, TkvTimeEditProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryMRUItem, TkvMRUEditProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryHyperLinkItem, TkvHyperLinkEditProperties)
KV_REPOSITORY_ITEM(TkvEditRepositoryRadioGroupItem, TkvRadioGroupProperties)

#undef KV_REPOSITORY_ITEM

// Its properties forget an image list that is freed.
class TkvEditRepositoryImageComboBoxItem : public TkvEditRepositoryTypedItem<TkvImageComboBoxProperties> {
  DECLARE_CLASS(TkvEditRepositoryImageComboBoxItem, TkvEditRepositoryItem)
 public:
  explicit TkvEditRepositoryImageComboBoxItem(TComponent* AOwner) : TkvEditRepositoryTypedItem(AOwner) {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
};

// Registers the item classes for streaming; the shut-down takes them back.
void kvEditRepositoryItemsInitialization();
void kvEditRepositoryItemsFinalization();
