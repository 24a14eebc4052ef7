// The default repository item per value type: what a grid column without an
// editor of its own edits and paints with.
#pragma once

#include "data/kvDataStorage.h"
#include "editors/more/kvEditRegisteredRepositoryItems.h"

// The registry keyed by the data controller's value type classes.
class TkvEditDataRegisteredRepositoryItems : public TkvEditRegisteredRepositoryItems {
  DECLARE_CLASS(TkvEditDataRegisteredRepositoryItems, TkvEditRegisteredRepositoryItems)
 public:
  using TkvEditRegisteredRepositoryItems::TkvEditRegisteredRepositoryItems;

  // The registry's operations with a value type class as the key.
  TkvEditRepositoryItem* GetItem(TkvValueTypeClass AValueTypeClass) {
    return TkvEditRegisteredRepositoryItems::GetItem(AValueTypeClass);
  }
  void RegisterItem(TkvValueTypeClass AValueTypeClass, Integer AVersion, TkvEditRepositoryItem* AItem) {
    TkvEditRegisteredRepositoryItems::RegisterItem(AValueTypeClass, AVersion, AItem);
  }
  void UnregisterItem(TkvValueTypeClass AValueTypeClass, Integer AVersion) {
    TkvEditRegisteredRepositoryItems::UnregisterItem(AValueTypeClass, AVersion);
  }
};

// The one registry of the process (owner none), made on first use.
TkvEditDataRegisteredRepositoryItems* GetDataRegisteredRepositoryItems();

// The start-up fills the registry with items of the default repository: a
// text item for every value type, a check box for Boolean, a currency item
// each for Currency and FMTBcd, a date item each for date-time and SQL
// time-stamp values. The shut-down takes them out and frees the registry; it
// runs before the editor framework's, which frees the items with the
// default repository.
void kvEditDataRegisteredRepositoryItemsInitialization();
void kvEditDataRegisteredRepositoryItemsFinalization();
