// A link component for the filter builder's tests, benchmarks and real-display
// test: items with captions, stream and field names, text properties and value
// types a test sets, and a filter criteria of its own that resolves the items.
#pragma once

#include <memory>
#include <vector>

#include "editors/more/kvFilterControl.h"
#include "editors/kvTextEdit.h"

class TFakeFilterLink;

// The link's own criteria: an item's ID is its index, its name its stream name.
class TFakeLinkCriteria : public TkvFilterCriteria {
 public:
  explicit TFakeLinkCriteria(TFakeFilterLink* ALink) : fLink(ALink) { SetVersion(3); }
  int GetIDByItemLink(TObject* AItemLink) const override;
  void GetNameByItemLink(TObject* AItemLink, String& AText) const override;
  TObject* GetItemLinkByID(int AID) const override;
  TObject* GetItemLinkByName(const String& AName) const override;

 private:
  TFakeFilterLink* fLink;
};

class TFakeFilterLink : public TComponent, public IkvFilterControl {
 public:
  struct TItem {
    String Caption;
    String StreamName;
    TkvValueTypeClass ValueType;
    std::unique_ptr<TObject> Link = std::make_unique<TObject>();
    std::unique_ptr<TkvCustomEditProperties> Properties;
  };

  explicit TFakeFilterLink(TComponent* AOwner) : TComponent(AOwner), Criteria(this) {}
  // A text item (value type nil: none).
  TItem& AddItem(const String& ACaption, TkvValueTypeClass AValueType) {
    auto item = std::make_unique<TItem>();
    item->Caption = ACaption;
    item->StreamName = "Spalte" + IntToStr(static_cast<int>(Items.size()));
    item->ValueType = AValueType;
    item->Properties = std::make_unique<TkvTextEditProperties>(nullptr);
    Items.push_back(std::move(item));
    return *Items.back();
  }
  int IndexOf(TObject* ALink) const {
    for (size_t i = 0; i < Items.size(); ++i)
      if (Items[i]->Link.get() == ALink) return static_cast<int>(i);
    return -1;
  }

  void ItemCaption(int AIndex, String& AText) override { AText = Items.at(static_cast<size_t>(AIndex))->Caption; }
  int ItemCount() override { return static_cast<int>(Items.size()); }
  TkvFilterCriteria* FilterCriteria() override { return HasCriteria ? &Criteria : nullptr; }
  TObject* ItemLinkAt(int AIndex) override { return Items.at(static_cast<size_t>(AIndex))->Link.get(); }
  void ItemStreamName(int AIndex, String& AText) override { AText = Items.at(static_cast<size_t>(AIndex))->StreamName; }
  void ItemFieldName(int AIndex, String& AText) override { AText = "FELD" + IntToStr(AIndex); }
  TkvCustomEditProperties* ItemProperties(int AIndex) override {
    return Items.at(static_cast<size_t>(AIndex))->Properties.get();
  }
  TkvValueTypeClass ItemValueType(int AIndex) override { return Items.at(static_cast<size_t>(AIndex))->ValueType; }

  std::vector<std::unique_ptr<TItem>> Items;
  TFakeLinkCriteria Criteria;
  bool HasCriteria = true;
};

inline int TFakeLinkCriteria::GetIDByItemLink(TObject* AItemLink) const { return fLink->IndexOf(AItemLink); }
inline void TFakeLinkCriteria::GetNameByItemLink(TObject* AItemLink, String& AText) const {
  const int i = fLink->IndexOf(AItemLink);
  AText = i >= 0 ? fLink->Items[static_cast<size_t>(i)]->StreamName : String();
}
inline TObject* TFakeLinkCriteria::GetItemLinkByID(int AID) const {
  return AID >= 0 && AID < static_cast<int>(fLink->Items.size()) ? fLink->Items[static_cast<size_t>(AID)]->Link.get()
                                                                  : nullptr;
}
inline TObject* TFakeLinkCriteria::GetItemLinkByName(const String& AName) const {
  for (const auto& item : fLink->Items)
    if (AnsiCompareText(item->StreamName, AName) == 0) return item->Link.get();
  return nullptr;
}
