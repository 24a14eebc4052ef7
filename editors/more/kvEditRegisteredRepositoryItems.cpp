#include "editors/more/kvEditRegisteredRepositoryItems.h"

#include <algorithm>
#include <compare>

IMPLEMENT_CLASS(TkvEditRegisteredRepositoryItems)

namespace {

// Keys are told apart by identity only: the pointers' total order, never
// their difference as numbers.
std::strong_ordering CompareKeys(TClass A, TClass B) { return std::compare_three_way{}(A, B); }

std::strong_ordering CompareEntry(const TkvEditRegisteredRepositoryItemEntry& AEntry, TClass AKey, Integer AVersion) {
  if (const auto order = CompareKeys(AEntry.Key, AKey); order != 0) return order;
  return AEntry.Version <=> AVersion;
}

// The first entry that does not come before (AKey, AVersion) in the
// descending order: the place of that entry, or where it belongs.
size_t InsertionPoint(const TkvEditRegisteredRepositoryItemEntries& AEntries, TClass AKey, Integer AVersion) {
  const auto it = std::partition_point(AEntries.begin(), AEntries.end(), [&](const auto& entry) {
    return CompareEntry(entry, AKey, AVersion) > 0;
  });
  return static_cast<size_t>(it - AEntries.begin());
}

bool IsEntry(const TkvEditRegisteredRepositoryItemEntries& AEntries, size_t AIndex, TClass AKey, Integer AVersion) {
  return AIndex < AEntries.size() && CompareEntry(AEntries[AIndex], AKey, AVersion) == 0;
}

}  // namespace

TkvEditRegisteredRepositoryItems::~TkvEditRegisteredRepositoryItems() {
  fDestroying = true;
  while (!fDefaultItems.empty()) DeleteEntry(fDefaultItems, fDefaultItems.size() - 1);
  while (!fItems.empty()) DeleteEntry(fItems, fItems.size() - 1);
}

void TkvEditRegisteredRepositoryItems::ItemRemoved(TkvEditRepositoryItem* Sender) {
  DeleteEntriesOf(fDefaultItems, Sender);
  DeleteEntriesOf(fItems, Sender);
}

void TkvEditRegisteredRepositoryItems::PropertiesChanged(TkvEditRepositoryItem* Sender) {
  (void)Sender;
  Changed();
}

Integer TkvEditRegisteredRepositoryItems::AddEntry(TkvEditRegisteredRepositoryItemEntries& AEntries, TClass AKey,
                                                   TkvEditRepositoryItem* AItem, Integer AVersion) {
  if (!AItem) return -1;
  const size_t at = InsertionPoint(AEntries, AKey, AVersion);
  if (IsEntry(AEntries, at, AKey, AVersion)) return static_cast<Integer>(at);
  AEntries.insert(AEntries.begin() + static_cast<std::ptrdiff_t>(at), {AKey, AVersion, AItem});
  AItem->AddListener(this);
  Changed();
  return static_cast<Integer>(at);
}

void TkvEditRegisteredRepositoryItems::DeleteEntry(TkvEditRegisteredRepositoryItemEntries& AEntries, size_t AIndex) {
  TkvEditRepositoryItem* item = AEntries[AIndex].Item;
  AEntries.erase(AEntries.begin() + static_cast<std::ptrdiff_t>(AIndex));
  // An item held by another entry still has to tell us when it goes.
  if (!Holds(item)) item->RemoveListener(this);
  Changed();
}

bool TkvEditRegisteredRepositoryItems::Holds(const TkvEditRepositoryItem* AItem) const {
  const auto holds = [AItem](const auto& entry) { return entry.Item == AItem; };
  return std::any_of(fItems.begin(), fItems.end(), holds) ||
         std::any_of(fDefaultItems.begin(), fDefaultItems.end(), holds);
}

void TkvEditRegisteredRepositoryItems::DeleteEntriesOf(TkvEditRegisteredRepositoryItemEntries& AEntries,
                                                       const TkvEditRepositoryItem* AItem) {
  for (size_t i = AEntries.size(); i-- > 0;)
    if (AEntries[i].Item == AItem) DeleteEntry(AEntries, i);
}

TkvEditRepositoryItem* TkvEditRegisteredRepositoryItems::GetDefaultItem() {
  return fDefaultItems.empty() ? nullptr : fDefaultItems.front().Item;
}

TkvEditRepositoryItem* TkvEditRegisteredRepositoryItems::GetItem(TClass AKey) {
  if (AKey) {
    // The key's first entry in the descending order holds its highest version.
    const auto it = std::partition_point(fItems.begin(), fItems.end(),
                                         [AKey](const auto& entry) { return CompareKeys(entry.Key, AKey) > 0; });
    if (it != fItems.end() && it->Key == AKey) return it->Item;
  }
  return GetDefaultItem();
}

void TkvEditRegisteredRepositoryItems::RegisterDefaultItem(Integer AVersion, TkvEditRepositoryItem* AItem) {
  AddEntry(fDefaultItems, nullptr, AItem, AVersion);
}

void TkvEditRegisteredRepositoryItems::RegisterItem(TClass AKey, Integer AVersion, TkvEditRepositoryItem* AItem) {
  AddEntry(fItems, AKey, AItem, AVersion);
}

void TkvEditRegisteredRepositoryItems::UnregisterDefaultItem(Integer AVersion) {
  const size_t at = InsertionPoint(fDefaultItems, nullptr, AVersion);
  if (IsEntry(fDefaultItems, at, nullptr, AVersion)) DeleteEntry(fDefaultItems, at);
}

void TkvEditRegisteredRepositoryItems::UnregisterItem(TClass AKey, Integer AVersion) {
  const size_t at = InsertionPoint(fItems, AKey, AVersion);
  if (IsEntry(fItems, at, AKey, AVersion)) DeleteEntry(fItems, at);
}
