// A registry of repository items by key and version, with default items for
// the keys it does not know.
#pragma once

#include <vector>

#include "editors/kvEdit.h"
#include "foundation/kvClasses.h"

// An entry: the key is a class identity (none for a default entry).
struct TkvEditRegisteredRepositoryItemEntry {
  TClass Key = nullptr;
  Integer Version = 0;
  TkvEditRepositoryItem* Item = nullptr;
};
using TkvEditRegisteredRepositoryItemEntries = std::vector<TkvEditRegisteredRepositoryItemEntry>;

// Both lists are kept in descending order of key, then version; the registry
// listens to each item it holds and drops the entries of an item that goes.
class TkvEditRegisteredRepositoryItems : public TkvInterfacedPersistent, public IkvEditRepositoryItemListener {
  DECLARE_CLASS(TkvEditRegisteredRepositoryItems, TkvInterfacedPersistent)
 public:
  explicit TkvEditRegisteredRepositoryItems(TPersistent* AOwner = nullptr) : TkvInterfacedPersistent(AOwner) {}
  ~TkvEditRegisteredRepositoryItems() override;

  // IkvEditRepositoryItemListener
  void ItemRemoved(TkvEditRepositoryItem* Sender) override;
  void PropertiesChanged(TkvEditRepositoryItem* Sender) override;

  // The index of the new entry, or of the one already holding that key and
  // version (the item is then not registered); -1 for no item.
  virtual Integer AddEntry(TkvEditRegisteredRepositoryItemEntries& AEntries, TClass AKey,
                           TkvEditRepositoryItem* AItem, Integer AVersion);
  // A hook for each change of the lists or of a registered item's properties.
  virtual void Changed() {}
  // The default item of the highest version, or nil.
  virtual TkvEditRepositoryItem* GetDefaultItem();
  // The key's item of the highest version; the default item for no key or
  // an unknown one.
  virtual TkvEditRepositoryItem* GetItem(TClass AKey);
  virtual void RegisterDefaultItem(Integer AVersion, TkvEditRepositoryItem* AItem);
  virtual void RegisterItem(TClass AKey, Integer AVersion, TkvEditRepositoryItem* AItem);
  virtual void UnregisterDefaultItem(Integer AVersion);
  virtual void UnregisterItem(TClass AKey, Integer AVersion);

  const TkvEditRegisteredRepositoryItemEntries& Items() const { return fItems; }
  const TkvEditRegisteredRepositoryItemEntries& DefaultItems() const { return fDefaultItems; }
  bool Destroying() const { return fDestroying; }

 private:
  void DeleteEntry(TkvEditRegisteredRepositoryItemEntries& AEntries, size_t AIndex);
  bool Holds(const TkvEditRepositoryItem* AItem) const;
  void DeleteEntriesOf(TkvEditRegisteredRepositoryItemEntries& AEntries, const TkvEditRepositoryItem* AItem);

  TkvEditRegisteredRepositoryItemEntries fItems;
  TkvEditRegisteredRepositoryItemEntries fDefaultItems;
  bool fDestroying = false;
};
