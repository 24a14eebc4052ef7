#include "editors/more/kvEditDataRegisteredRepositoryItems.h"

#include "editors/more/kvEditRepositoryItems.h"

IMPLEMENT_CLASS(TkvEditDataRegisteredRepositoryItems)

namespace {

TkvEditDataRegisteredRepositoryItems* gDataRegisteredRepositoryItems = nullptr;

// Every start-up item has this version.
constexpr Integer kStartUpVersion = -1;

// The keyed start-up items, in the order they are registered.
struct TStartUpItem {
  TkvValueTypeClass ValueType;
  TkvEditRepositoryItemClass ItemClass;
};
const TStartUpItem kStartUpItems[] = {
    {TkvBooleanValueType::StaticClass(), TkvEditRepositoryCheckBoxItem::StaticClass()},
    {TkvCurrencyValueType::StaticClass(), TkvEditRepositoryCurrencyItem::StaticClass()},
    {TkvDateTimeValueType::StaticClass(), TkvEditRepositoryDateItem::StaticClass()},
    {TkvFMTBcdValueType::StaticClass(), TkvEditRepositoryCurrencyItem::StaticClass()},
    {TkvSQLTimeStampValueType::StaticClass(), TkvEditRepositoryDateItem::StaticClass()},
};

}  // namespace

TkvEditDataRegisteredRepositoryItems* GetDataRegisteredRepositoryItems() {
  if (!gDataRegisteredRepositoryItems) gDataRegisteredRepositoryItems = new TkvEditDataRegisteredRepositoryItems();
  return gDataRegisteredRepositoryItems;
}

void kvEditDataRegisteredRepositoryItemsInitialization() {
  TkvEditRepository* repository = GetDefaultEditRepository();
  TkvEditDataRegisteredRepositoryItems* registry = GetDataRegisteredRepositoryItems();
  registry->RegisterDefaultItem(kStartUpVersion, repository->CreateItem(TkvEditRepositoryTextItem::StaticClass()));
  // Each value type gets an item of its own.
  for (const TStartUpItem& entry : kStartUpItems)
    registry->RegisterItem(entry.ValueType, kStartUpVersion, repository->CreateItem(entry.ItemClass));
}

void kvEditDataRegisteredRepositoryItemsFinalization() {
  if (!gDataRegisteredRepositoryItems) return;
  gDataRegisteredRepositoryItems->UnregisterDefaultItem(kStartUpVersion);
  for (const TStartUpItem& entry : kStartUpItems)
    gDataRegisteredRepositoryItems->UnregisterItem(entry.ValueType, kStartUpVersion);
  FreeAndNil(gDataRegisteredRepositoryItems);
}
