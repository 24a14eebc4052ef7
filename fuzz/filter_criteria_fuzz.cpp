// The filter stream of filter files and stored filters: a criteria read from the bytes
// (directly, and through the file load that keeps the criteria on a refusal) builds its
// texts, tests records, and written again reads back to the same bytes.
#include "fuzz/FuzzSupport.h"

#include "data/kvFilter.h"

#include <map>

namespace {

class TItem : public TObject {
 public:
  TItem(int AID, String AName) : ID(AID), Name(std::move(AName)) {}
  int ID;
  String Name;
};

TItem gItems[] = {{0, "Name"}, {1, "Age"}, {2, "A;B"}, {5, ""}};

class TFuzzCriteria;

class TFuzzCondition : public TkvFilterCriteriaItem {
  DECLARE_CLASS(TFuzzCondition, TkvFilterCriteriaItem)
 public:
  using TkvFilterCriteriaItem::TkvFilterCriteriaItem;
  void GetDataValue(int ARecordIndex, Variant& AValue) const override;
  String GetFieldCaption() const override { return "C" + Item()->Name; }
  String GetFieldName() const override { return Item()->Name; }
  TItem* Item() const { return static_cast<TItem*>(GetItemLink()); }
};
IMPLEMENT_CLASS(TFuzzCondition)

class TFuzzCriteria : public TkvFilterCriteria {
 public:
  explicit TFuzzCriteria(Byte AVersion) { SetVersion(AVersion); }
  int GetIDByItemLink(TObject* AItemLink) const override { return static_cast<TItem*>(AItemLink)->ID; }
  void GetNameByItemLink(TObject* AItemLink, String& AText) const override {
    AText = static_cast<TItem*>(AItemLink)->Name;
  }
  TObject* GetItemLinkByID(int AID) const override {
    for (TItem& item : gItems)
      if (item.ID == AID) return &item;
    return nullptr;
  }
  TObject* GetItemLinkByName(const String& AName) const override {
    for (TItem& item : gItems)
      if (!item.Name.empty() && AnsiSameText(item.Name, AName)) return &item;
    return nullptr;
  }
  TkvFilterCriteriaItemClass GetItemClass() const override { return TFuzzCondition::StaticClass(); }
};

void TFuzzCondition::GetDataValue(int ARecordIndex, Variant& AValue) const {
  static const Variant values[] = {Variant::Null(), Variant(3), Variant("abc"), Variant(2.5),
                                   VarFromDateTime(46000.25), Variant(""), Variant(true)};
  AValue = values[static_cast<size_t>(ARecordIndex + Item()->ID) % std::size(values)];
}

TBytes Written(const TkvFilterCriteria& ACriteria) {
  TMemoryStream out;
  ACriteria.SaveToStream(&out);
  const Byte* p = static_cast<const Byte*>(out.Memory());
  return TBytes(p, p + out.Size());
}

void Exercise(TFuzzCriteria& ACriteria) {
  String text;
  fuzz::Refusable([&] { ACriteria.GetFilterText(text); });
  fuzz::Refusable([&] { ACriteria.GetFilterCaption(text); });
  for (int record = 0; record < 7; ++record) fuzz::Refusable([&] { ACriteria.AcceptsRecord(record); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const Byte version = static_cast<Byte>(1 + Data[0] % 3);
  TkvFilterCriteriaOptions options;
  for (int i = 0; i <= fcoIgnoreNull; ++i)
    if ((Data[0] >> (2 + i)) & 1) options.Include(static_cast<TkvFilterCriteriaOption>(i));
  ++Data, --Size;

  TFuzzCriteria read(version);
  read.SetOptions(options);
  TReadOnlyMemoryStream in(Data, static_cast<Int64>(Size));
  bool whole = true;
  try {
    read.ReadData(&in);
  } catch (const Exception&) {
    whole = false;
  }
  Exercise(read);
  const TBytes first = Written(read);
  TFuzzCriteria again(read.Version());
  TReadOnlyMemoryStream back(first);
  again.ReadData(&back);
  fuzz::Check(back.Position() == back.Size(), "a written filter is read to its end");
  fuzz::Check(Written(again) == first, "a written filter reads back the same");

  // The file load takes the tree only from a stream it read whole.
  TFuzzCriteria loaded(3);
  loaded.AddItem(nullptr, &gItems[0], coEqual, "kept", "kept");
  const TBytes before = Written(loaded);
  TReadOnlyMemoryStream file(Data, static_cast<Int64>(Size));
  bool loadedWhole = true;
  try {
    loaded.LoadFromStream(&file);
  } catch (const Exception&) {
    loadedWhole = false;
  }
  fuzz::Check(loadedWhole == whole, "the file load refuses what the reader refuses");
  if (!loadedWhole) fuzz::Check(Written(loaded) == before, "a refused file leaves the criteria as it was");
  Exercise(loaded);
  return 0;
}
