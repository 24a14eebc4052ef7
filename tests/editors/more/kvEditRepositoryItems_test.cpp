// The item kinds: each makes its own kind's properties and copies settings
// given to it into them.
#include <gtest/gtest.h>

#include <memory>

#include "editors/more/kvEditRepositoryItems.h"
#include "platform/gui/ImgList.h"

namespace {

struct TItemCase {
  TkvEditRepositoryItemClass ItemClass;
  TkvCustomEditPropertiesClass PropertiesClass;
};

template <class TItem, class TProperties>
TItemCase Case() {
  return {TItem::StaticClass(), TProperties::StaticClass()};
}

}  // namespace

TEST(EditRepositoryItems, EachKindMakesItsPropertiesAndCopiesWhatItIsGiven) {
  const TItemCase cases[] = {
      Case<TkvEditRepositoryTextItem, TkvTextEditProperties>(),
      Case<TkvEditRepositoryButtonItem, TkvButtonEditProperties>(),
      Case<TkvEditRepositoryImageItem, TkvImageProperties>(),
      Case<TkvEditRepositoryComboBoxItem, TkvComboBoxProperties>(),
      Case<TkvEditRepositoryMaskItem, TkvMaskEditProperties>(),
      Case<TkvEditRepositoryPopupItem, TkvPopupEditProperties>(),
      Case<TkvEditRepositoryCalcItem, TkvCalcEditProperties>(),
      Case<TkvEditRepositoryDateItem, TkvDateEditProperties>(),
      Case<TkvEditRepositoryCurrencyItem, TkvCurrencyEditProperties>(),
      Case<TkvEditRepositorySpinItem, TkvSpinEditProperties>(),
      Case<TkvEditRepositoryMemoItem, TkvMemoProperties>(),
      Case<TkvEditRepositoryImageComboBoxItem, TkvImageComboBoxProperties>(),
      Case<TkvEditRepositoryBlobItem, TkvBlobEditProperties>(),
      Case<TkvEditRepositoryCheckBoxItem, TkvCheckBoxProperties>(),
      Case<TkvEditRepositoryTimeItem, TkvTimeEditProperties>(),
      Case<TkvEditRepositoryMRUItem, TkvMRUEditProperties>(),
      Case<TkvEditRepositoryHyperLinkItem, TkvHyperLinkEditProperties>(),
      Case<TkvEditRepositoryRadioGroupItem, TkvRadioGroupProperties>(),
  };
  TkvEditRepository repository(nullptr);
  for (const TItemCase& c : cases) {
    SCOPED_TRACE(c.ItemClass->ClassName());
    // Found by name, as a form's streaming finds it.
    EXPECT_EQ(GetClass(c.ItemClass->ClassName()), c.ItemClass);
    auto* item = repository.CreateItem(c.ItemClass);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetPropertiesClass(), c.PropertiesClass);
    TkvCustomEditProperties* own = item->Properties();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->ClassType(), c.PropertiesClass);

    std::unique_ptr<TkvCustomEditProperties> given(c.PropertiesClass->Create(nullptr));
    given->SetReadOnly(true);
    item->CopyPropertiesFrom(given.get());
    EXPECT_EQ(item->Properties(), own);
    EXPECT_TRUE(own->ReadOnly());
    given.reset();
    EXPECT_TRUE(item->Properties()->ReadOnly());
  }
  EXPECT_EQ(GetClass("TkvEditRepositoryItem"), TkvEditRepositoryItem::StaticClass());
}

TEST(EditRepositoryItems, TheTypedPropertiesSetterCopiesIntoTheItemsOwnObject) {
  TkvEditRepositoryTextItem item(nullptr);
  TkvTextEditProperties* own = item.Properties();
  TkvTextEditProperties given(nullptr);
  given.SetReadOnly(true);
  given.SetMaxLength(7);
  item.SetProperties(&given);
  EXPECT_EQ(item.Properties(), own);
  EXPECT_NE(item.Properties(), &given);
  EXPECT_TRUE(own->ReadOnly());
  EXPECT_EQ(own->MaxLength(), 7);
}

TEST(EditRepositoryItems, AFreedImageListLeavesTheImageComboBoxItemWithoutImages) {
  for (const bool ownedByItem : {false, true}) {
    SCOPED_TRACE(ownedByItem ? "list owned by the item" : "list of its own");
    TkvEditRepositoryImageComboBoxItem item(nullptr);
    auto* images = new TCustomImageList(ownedByItem ? &item : nullptr);
    auto* large = new TCustomImageList(nullptr);
    item.Properties()->SetImages(images);
    item.Properties()->SetLargeImages(large);
    delete images;
    EXPECT_EQ(item.Properties()->Images(), nullptr);
    EXPECT_EQ(item.Properties()->LargeImages(), large);
    delete large;
    EXPECT_EQ(item.Properties()->LargeImages(), nullptr);
  }
}
