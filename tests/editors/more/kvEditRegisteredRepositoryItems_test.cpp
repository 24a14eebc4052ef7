// The registry of repository items by key and version, and the default items
// per value type that the start-up registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "editors/more/kvEditDataRegisteredRepositoryItems.h"
#include "editors/more/kvEditRepositoryItems.h"
#include "editors/more/kvMoreEditUnits.h"

namespace {

// Keys are identities only and never followed, so any address serves; these
// lie far apart, as classes of different modules may.
TClass KeyAt(std::uintptr_t AAddress) { return reinterpret_cast<TClass>(AAddress); }

struct EditRegistryTable : testing::Test {
  // The registry outlives the items: some hold it as a listener through
  // entries of a list of the test's own, which its end does not see.
  TkvEditRegisteredRepositoryItems Registry;
  TkvEditRepository Repository{nullptr};
  TkvEditRepositoryItem* NewItem() { return Repository.CreateItem(TkvEditRepositoryTextItem::StaticClass()); }
};

}  // namespace

TEST_F(EditRegistryTable, LooksUpByKeyAndFallsBackToTheDefaultItem) {
  const TClass near = KeyAt(0x1000);
  const TClass farAbove = KeyAt(0x1000 + (std::uintptr_t{1} << 32));  // differs only above 32 bits
  const TClass between = KeyAt(0x1000 + (std::uintptr_t{1} << 31));
  const TClass unknown = KeyAt(0x2000);
  EXPECT_EQ(Registry.GetItem(near), nullptr);  // nothing registered, no default

  TkvEditRepositoryItem* nearItem = NewItem();
  TkvEditRepositoryItem* farItem = NewItem();
  TkvEditRepositoryItem* betweenItem = NewItem();
  Registry.RegisterItem(farAbove, -1, farItem);
  Registry.RegisterItem(near, -1, nearItem);
  Registry.RegisterItem(between, -1, betweenItem);
  ASSERT_EQ(Registry.Items().size(), 3u);
  EXPECT_EQ(Registry.GetItem(unknown), nullptr);

  TkvEditRepositoryItem* fallback = NewItem();
  Registry.RegisterDefaultItem(-1, fallback);
  const struct {
    TClass Key;
    TkvEditRepositoryItem* Expected;
  } cases[] = {
      {near, nearItem}, {farAbove, farItem}, {between, betweenItem}, {unknown, fallback}, {nullptr, fallback},
  };
  for (const auto& c : cases) EXPECT_EQ(Registry.GetItem(c.Key), c.Expected) << c.Key;
  // Larger keys first.
  EXPECT_EQ(Registry.Items()[0].Key, farAbove);
  EXPECT_EQ(Registry.Items()[2].Key, near);
}

TEST_F(EditRegistryTable, ASecondItemForTheSameKeyAndVersionIsNotRegistered) {
  const TClass key = KeyAt(0x1000);
  TkvEditRepositoryItem* first = NewItem();
  TkvEditRepositoryItem* second = NewItem();
  TkvEditRegisteredRepositoryItemEntries entries;
  EXPECT_EQ(Registry.AddEntry(entries, KeyAt(0x3000), NewItem(), -1), 0);
  const Integer at = Registry.AddEntry(entries, key, first, -1);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(Registry.AddEntry(entries, key, second, -1), at);
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[static_cast<size_t>(at)].Item, first);
  EXPECT_EQ(second->ListenerCount(), 0);

  Registry.RegisterItem(key, -1, first);
  Registry.RegisterItem(key, -1, second);
  EXPECT_EQ(Registry.GetItem(key), first);
  EXPECT_EQ(Registry.Items().size(), 1u);
  EXPECT_EQ(Registry.AddEntry(entries, key, nullptr, 7), -1);
  EXPECT_EQ(entries.size(), 2u);
}

TEST_F(EditRegistryTable, TheHighestVersionOfAKeyAnswers) {
  const TClass key = KeyAt(0x1000);
  const TClass lower = KeyAt(0x0800);
  const TClass higher = KeyAt(0x1800);
  Registry.RegisterItem(lower, 100, NewItem());
  Registry.RegisterItem(higher, -100, NewItem());
  TkvEditRepositoryItem* byVersion[3] = {NewItem(), NewItem(), NewItem()};
  const Integer versions[3] = {-1, 5, 0};
  for (int i = 0; i < 3; ++i) Registry.RegisterItem(key, versions[i], byVersion[i]);
  EXPECT_EQ(Registry.GetItem(key), byVersion[1]);
  Registry.UnregisterItem(key, 4);  // no such version
  EXPECT_EQ(Registry.GetItem(key), byVersion[1]);
  Registry.UnregisterItem(key, 5);
  EXPECT_EQ(Registry.GetItem(key), byVersion[2]);
  Registry.UnregisterItem(key, 0);
  EXPECT_EQ(Registry.GetItem(key), byVersion[0]);
  Registry.UnregisterItem(key, -1);
  EXPECT_EQ(Registry.GetItem(key), nullptr);
  EXPECT_EQ(Registry.Items().size(), 2u);

  TkvEditRepositoryItem* defaults[2] = {NewItem(), NewItem()};
  Registry.RegisterDefaultItem(-1, defaults[0]);
  Registry.RegisterDefaultItem(3, defaults[1]);
  EXPECT_EQ(Registry.GetDefaultItem(), defaults[1]);
  Registry.UnregisterDefaultItem(3);
  EXPECT_EQ(Registry.GetItem(key), defaults[0]);
}

TEST_F(EditRegistryTable, AFreedItemLeavesEveryEntryItHeld) {
  const TClass first = KeyAt(0x1000);
  const TClass second = KeyAt(0x2000);
  TkvEditRepositoryItem* fallback = NewItem();
  Registry.RegisterDefaultItem(-1, fallback);

  TkvEditRepositoryItem* shared = NewItem();
  Registry.RegisterItem(first, -1, shared);
  Registry.RegisterItem(second, -1, shared);
  Registry.RegisterDefaultItem(0, shared);
  delete shared;
  EXPECT_EQ(Registry.GetItem(first), fallback);
  EXPECT_EQ(Registry.GetItem(second), fallback);
  EXPECT_EQ(Registry.DefaultItems().size(), 1u);

  // Taking one of its entries out keeps the registry listening for the other.
  TkvEditRepositoryItem* twice = NewItem();
  Registry.RegisterItem(first, -1, twice);
  Registry.RegisterItem(second, -1, twice);
  Registry.UnregisterItem(first, -1);
  EXPECT_EQ(twice->ListenerCount(), 1);
  delete twice;
  EXPECT_EQ(Registry.GetItem(second), fallback);
  EXPECT_TRUE(Registry.Items().empty());
}

TEST(EditRegisteredRepositoryItems, EitherMayGoFirstTheRegistryOrTheRepository) {
  for (const bool registryFirst : {true, false}) {
    SCOPED_TRACE(registryFirst ? "registry freed first" : "repository freed first");
    auto repository = std::make_unique<TkvEditRepository>(nullptr);
    auto registry = std::make_unique<TkvEditRegisteredRepositoryItems>();
    TkvEditRepositoryItem* item = repository->CreateItem(TkvEditRepositoryTextItem::StaticClass());
    registry->RegisterDefaultItem(-1, item);
    registry->RegisterItem(KeyAt(0x1000), -1, item);
    if (registryFirst) {
      registry.reset();
      EXPECT_EQ(item->ListenerCount(), 0);
      repository.reset();
    } else {
      repository.reset();
      EXPECT_EQ(registry->GetItem(KeyAt(0x1000)), nullptr);
      EXPECT_TRUE(registry->DefaultItems().empty());
      registry.reset();
    }
  }
}

TEST(EditDataRegisteredRepositoryItems, TheStartUpGivesSixDistinctItemsOfTheDefaultRepository) {
  TkvEditDataRegisteredRepositoryItems* registry = GetDataRegisteredRepositoryItems();
  const struct {
    TkvValueTypeClass ValueType;
    TkvEditRepositoryItemClass ItemClass;
  } cases[] = {
      {nullptr, TkvEditRepositoryTextItem::StaticClass()},
      {TkvBooleanValueType::StaticClass(), TkvEditRepositoryCheckBoxItem::StaticClass()},
      {TkvCurrencyValueType::StaticClass(), TkvEditRepositoryCurrencyItem::StaticClass()},
      {TkvDateTimeValueType::StaticClass(), TkvEditRepositoryDateItem::StaticClass()},
      {TkvFMTBcdValueType::StaticClass(), TkvEditRepositoryCurrencyItem::StaticClass()},
      {TkvSQLTimeStampValueType::StaticClass(), TkvEditRepositoryDateItem::StaticClass()},
  };
  std::set<TkvEditRepositoryItem*> distinct;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ItemClass->ClassName());
    TkvEditRepositoryItem* item = registry->GetItem(c.ValueType);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ClassType(), c.ItemClass);
    EXPECT_EQ(item->Repository(), GetDefaultEditRepository());
    distinct.insert(item);
  }
  EXPECT_EQ(distinct.size(), 6u);
  // Value types without an item of their own get the text item.
  EXPECT_EQ(registry->GetItem(TkvStringValueType::StaticClass()), registry->GetDefaultItem());
  EXPECT_EQ(registry->GetItem(TkvWideStringValueType::StaticClass()), registry->GetDefaultItem());
}

TEST(EditDataRegisteredRepositoryItems, TheUnitListFreesTheRegistryBeforeTheDefaultRepository) {
  TUnitList units;
  AddMoreEditorUnits(units);
  const auto names = units.Names();
  const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), String(name)) - names.begin(); };
  ASSERT_LT(at("kvEditDataRegisteredRepositoryItems"), static_cast<std::ptrdiff_t>(names.size()));
  // Shut-downs run from the last unit to the first.
  EXPECT_GT(at("kvEditDataRegisteredRepositoryItems"), at("kvEdit"));
  EXPECT_GT(at("kvEditDataRegisteredRepositoryItems"), at("kvEditRepositoryItems"));

  // Its shut-down leaves the items to the repository with no trace of the
  // registry on them, so the repository's freeing later calls on nothing.
  TkvEditRepository* repository = GetDefaultEditRepository();
  const Integer before = repository->Count();
  TkvEditDataRegisteredRepositoryItems* registry = GetDataRegisteredRepositoryItems();
  std::vector<TkvEditRepositoryItem*> startUp{registry->GetDefaultItem()};
  for (const auto& entry : registry->Items()) startUp.push_back(entry.Item);
  ASSERT_EQ(startUp.size(), 6u);
  kvEditDataRegisteredRepositoryItemsFinalization();
  EXPECT_EQ(repository->Count(), before);
  for (TkvEditRepositoryItem* item : startUp) EXPECT_EQ(item->ListenerCount(), 0);
  for (TkvEditRepositoryItem* item : startUp) delete item;
  kvEditDataRegisteredRepositoryItemsInitialization();
  EXPECT_EQ(repository->Count(), before);
  EXPECT_EQ(GetDataRegisteredRepositoryItems()->Items().size(), 5u);
}
