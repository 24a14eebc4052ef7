// The data controller's summaries: footer and group summary items, summary
// groups linked to grouping items, the calculation over the filtered records
// and the texts of footers, group rows and group footers.
#include "data/kvCustomData.h"

#include "foundation/kvDataConsts.h"
#include "foundation/kvStoredSets.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <cstring>
#include <limits>

IMPLEMENT_CLASS(TkvCustomDataSummaryItem)
IMPLEMENT_CLASS(TkvDataSummaryItem)
IMPLEMENT_CLASS(TkvDataSummaryItems)
IMPLEMENT_CLASS(TkvDataFooterSummaryItems)
IMPLEMENT_CLASS(TkvDataGroupSummaryItems)
IMPLEMENT_CLASS(TkvDataSummaryGroupItemLink)
IMPLEMENT_CLASS(TkvDataSummaryGroupItemLinks)
IMPLEMENT_CLASS(TkvDataSummaryGroup)
IMPLEMENT_CLASS(TkvDataSummaryGroups)
IMPLEMENT_CLASS(TkvDataSummary)
IMPLEMENT_CLASS(TkvSortingBySummaryEngine)

namespace {

bool IsIntegerVarType(TVarType AType) {
  switch (AType & varTypeMask) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return true;
    default: return false;
  }
}

// Whether a value can be summed, averaged or ranked by a summary: numbers and
// dates; a text or any other value makes the summary unfit.
bool IsSummaryNumber(const Variant& AValue) {
  const TVarType type = VarType(AValue) & varTypeMask;
  if (IsIntegerVarType(type)) return true;
  switch (type) {
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varBoolean: return true;
    default: return type == VarFMTBcd() || type == VarSQLTimeStamp();
  }
}

bool IsExactVarType(TVarType AType) {
  const TVarType type = AType & varTypeMask;
  return IsIntegerVarType(type) || type == varCurrency || type == VarFMTBcd();
}

}  // namespace

// Items ---------------------------------------------------------------------------

TObject* TkvCustomDataSummaryItem::GetItemLink() const { return fField ? fField->Item() : nullptr; }

void TkvCustomDataSummaryItem::SetItemLink(TObject* Value) {
  if (GetItemLink() == Value && (Value || !fField)) return;
  TkvCustomDataController* controller = GetDataController();
  TkvCustomDataField* field = Value && controller ? controller->Fields()->FieldByItem(Value) : nullptr;
  TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  try {
    FieldChanging(field);
    fField = field;
  } catch (...) {
    if (collection) collection->EndUpdate();
    throw;
  }
  if (collection) collection->EndUpdate();
  Changed(true);
}

void TkvCustomDataSummaryItem::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TkvCustomDataSummaryItem*>(Source)) {
    SetItemLink(source->GetItemLink());
    return;
  }
  TCollectionItem::Assign(Source);
}

TkvDataSummaryItem::~TkvDataSummaryItem() {
  if (fSorted) {
    fSorted = false;
    if (TkvCustomDataController* controller = GetDataController()) controller->MarkSortingBySummaryChanged();
  }
}

void TkvDataSummaryItem::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvDataSummaryItem*>(Source);
  if (!source) {
    TkvCustomDataSummaryItem::Assign(Source);
    return;
  }
  TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  try {
    TkvCustomDataSummaryItem::Assign(Source);
    SetFormat(source->fFormat);
    SetKind(source->fKind);
    SetPosition(source->Position());
    SetSorted(source->fSorted);
    fOnGetText = source->fOnGetText;
  } catch (...) {
    if (collection) collection->EndUpdate();
    throw;
  }
  if (collection) collection->EndUpdate();
}

namespace {

const char* const kSummaryKindNames[] = {"skNone", "skSum", "skMin", "skMax", "skCount", "skAverage"};
const char* const kSummaryPositionNames[] = {"spGroup", "spFooter"};
const char* const kSummaryOptionNames[] = {"soNullIgnore", "soSelectedRecords", "soMultipleSelectedRecords"};

// An enumeration stored by its name; a name of no member leaves the value.
template <class E, std::size_t N>
void DefineEnumName(TFiler* Filer, const char* AName, const char* const (&ANames)[N], E AValue, bool AStored,
                    std::function<void(E)> ASet) {
  Filer->DefineProperty(
      AName,
      [&ANames, ASet](TReader* r) {
        const String name = r->ReadIdent();
        for (std::size_t i = 0; i < N; ++i)
          if (SameText(name, ANames[i])) ASet(static_cast<E>(i));
      },
      [&ANames, AValue](TWriter* w) { w->WriteIdent(ANames[static_cast<std::size_t>(AValue)]); }, AStored);
}

void DefineText(TFiler* Filer, const char* AName, const String& AValue, bool AStored,
                std::function<void(const String&)> ASet) {
  Filer->DefineProperty(
      AName, [ASet](TReader* r) { ASet(r->ReadString()); }, [AValue](TWriter* w) { w->WriteString(AValue); },
      AStored);
}

void DefineCollection(TFiler* Filer, const char* AName, TCollection* ACollection) {
  Filer->DefineProperty(
      AName, [ACollection](TReader* r) { r->ReadCollection(ACollection); },
      [ACollection](TWriter* w) { w->WriteCollection(ACollection); }, ACollection->Count() > 0);
}

}  // namespace

void TkvDataSummaryItem::DefineProperties(TFiler* Filer) {
  TkvCustomDataSummaryItem::DefineProperties(Filer);
  DefineText(Filer, "Format", fFormat, !fFormat.empty(), [this](const String& v) { SetFormat(v); });
  DefineEnumName<TkvSummaryKind>(Filer, "Kind", kSummaryKindNames, fKind, fKind != skNone,
                                 [this](TkvSummaryKind v) { SetKind(v); });
  DefineEnumName<TkvSummaryPosition>(Filer, "Position", kSummaryPositionNames, fPosition,
                                     IsPositionStored() && fPosition != spGroup,
                                     [this](TkvSummaryPosition v) { SetPosition(v); });
  Filer->DefineProperty(
      "Sorted", [this](TReader* r) { SetSorted(r->ReadBoolean()); }, [](TWriter* w) { w->WriteBoolean(true); },
      fSorted);
}

TkvDataSummaryItems* TkvDataSummaryItem::GetSummaryItems() const {
  return dynamic_cast<TkvDataSummaryItems*>(Collection());
}

TkvCustomDataController* TkvDataSummaryItem::GetDataController() const {
  TkvDataSummaryItems* items = GetSummaryItems();
  return items ? items->GetDataController() : nullptr;
}

bool TkvDataSummaryItem::CanCalculate() const {
  return Field() != nullptr || (fKind == skCount && Position() == spGroup);
}

bool TkvDataSummaryItem::IsPositionStored() const {
  TkvDataSummaryItems* items = GetSummaryItems();
  return items ? items->IsItemPositionStored(this) : true;
}

TkvSummaryPosition TkvDataSummaryItem::Position() const {
  TkvDataSummaryItems* items = GetSummaryItems();
  return items ? items->GetItemPosition(this) : fPosition;
}

void TkvDataSummaryItem::SetPosition(TkvSummaryPosition Value) {
  if (fPosition == Value) return;
  fPosition = Value;
  Changed(false);
}

void TkvDataSummaryItem::SetFormat(const String& Value) {
  if (fFormat == Value) return;
  fFormat = Value;
  Changed(false);
}

void TkvDataSummaryItem::SetKind(TkvSummaryKind Value) {
  if (fKind == Value) return;
  fKind = Value;
  Changed(true);
}

void TkvDataSummaryItem::SetSorted(bool Value) {
  TkvCustomDataController* controller = GetDataController();
  if (fSorted == Value || (controller && controller->GetSortingBySummaryItemIndex() != -1)) return;
  TkvDataSummaryItems* items = GetSummaryItems();
  if (items) items->BeginUpdate();
  try {
    if (items) items->SortedChanged(this, Value);
    fSorted = Value;
    if (controller) {
      controller->MarkSortingBySummaryChanged();
      controller->Changed(kvcfSorting);
    }
    Changed(true);
  } catch (...) {
    if (items) items->EndUpdate();
    throw;
  }
  if (items) items->EndUpdate();
}

// Summaries keep exact values exact, where the variant arithmetic would give a
// real number: an average, and a sum of integers past the 64-bit range. Their
// default formats stay those of the real number; every other value's are those
// of its own type.
TVarType TkvDataSummaryItem::FormatGroupVarType(const Variant& AValue) const {
  const TVarType type = VarType(AValue) & varTypeMask;
  if (type != VarFMTBcd()) return type;
  if (fKind == skAverage) return varDouble;
  const TkvCustomDataField* field = GetDataField();
  const TkvValueTypeClass valueType = field ? field->ValueTypeClass() : nullptr;
  if (fKind == skSum && valueType && IsIntegerVarType(valueType->VariantTypeCode())) return varDouble;
  return type;
}

void TkvDataSummaryItem::FormatValue(const Variant& AValue, bool AIsFooter, String& AText) {
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
    AText.clear();
  } else if (fKind == skNone) {
    AText = VarToStr(AValue);
  } else {
    const TVarType type = VarType(AValue) & varTypeMask;
    const bool isDate = type == varDate || type == VarSQLTimeStamp();
    String format = fFormat;
    if (format.empty()) {
      const int group = IsCurrencyValueType(FormatGroupVarType(AValue)) ? 1 : isDate ? 2 : 0;
      if (TkvDataSummaryItems* items = GetSummaryItems()) items->GetDefaultFormat(group, fKind, AIsFooter, format);
    }
    if (!IsSummaryNumber(AValue)) {
      AText = VarToStr(AValue);  // a value an OnSummary handler gave
    } else if (!isDate || fKind == skCount) {
      AText = IsExactVarType(type) ? FormatBcd(format, VarToBcd(AValue)) : FormatFloat(format, AValue.AsDouble());
    } else {
      const TDateTime value = VarToDateTime(AValue);
      const double whole = std::trunc(value);
      const bool hasTime = value != whole;
      if (!hasTime)
        AText = DateToStr(value);
      else if (whole != 0)
        AText = DateTimeToStr(value);
      else
        AText = TimeToStr(value);
      AText = format + AText;
    }
  }
  if (fOnGetText) fOnGetText(this, AValue, AIsFooter, AText);
}

// Item collections ---------------------------------------------------------------------

TkvDataSummaryItems* TkvDataSummaryItemsMeta::Create(TkvDataSummary* ASummary, TCollectionItemClass AItemClass) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ASummary, AItemClass);
}

TkvDataSummaryItems::TkvDataSummaryItems(TkvDataSummary* ASummary, TCollectionItemClass AItemClass)
    : TkvCollection(AItemClass), fSummary(ASummary) {}

TkvDataSummaryItems::~TkvDataSummaryItems() { Clear(); }

void TkvDataSummaryItems::Assign(const TPersistent* Source) {
  TkvCollection::Assign(Source);
  if (const auto* source = dynamic_cast<const TkvDataSummaryItems*>(Source)) AssignEvents(source);
}

TPersistent* TkvDataSummaryItems::GetOwner() const { return fSummary; }

TkvCustomDataController* TkvDataSummaryItems::GetDataController() const {
  return fSummary ? fSummary->DataController() : nullptr;
}

void TkvDataSummaryItems::Update(TCollectionItem* Item) {
  if (fSummary) fSummary->Changed(Item != nullptr);
}

bool TkvDataSummaryItems::IsItemPropertiesEmpty(int AWhich, const String& AFormat, bool ASorted,
                                                TkvSummaryKind AKind) const {
  switch (AWhich) {
    case 0: return AFormat.empty();
    case 1: return !ASorted;
    default: return AKind == skNone;
  }
}

void TkvDataSummaryItems::GetDefaultFormat(int AValueTypeGroup, TkvSummaryKind AKind, bool AIsFooter,
                                           String& AFormat) const {
  AFormat.clear();
  if (AKind == skNone) return;
  const char* prefix = nullptr;
  switch (AKind) {
    case skSum: prefix = "SUM="; break;
    case skMin: prefix = "MIN="; break;
    case skMax: prefix = "MAX="; break;
    case skAverage: prefix = "AVG="; break;
    default: break;
  }
  if (AKind == skCount) {
    AFormat = AIsFooter ? "0" : "COUNT=0";
    return;
  }
  // In the footer a sum carries no prefix; minimum, maximum and average keep theirs.
  const String p = (AKind == skSum && AIsFooter) ? String() : String(prefix);
  switch (AValueTypeGroup) {
    case 1: {
      const String currency = CurrencyDisplayFormat();
      AFormat = p + currency + ";" + p + "-" + currency;
      break;
    }
    case 2: AFormat = p; break;
    default: AFormat = p + "0.00;" + p + "-0.00"; break;
  }
}

TkvDataSummaryItem* TkvDataSummaryItems::FindItem(int AItemIndex, TkvSummaryPosition APosition, bool ACheckKind,
                                                  TkvSummaryKind AKind) const {
  TkvCustomDataController* controller = GetDataController();
  if (!controller || AItemIndex < 0 || AItemIndex >= controller->GetItemCount()) return nullptr;
  TkvCustomDataField* field = controller->GetItemField(AItemIndex);
  for (int i = 0; i < Count(); ++i) {
    TkvDataSummaryItem* item = GetItem(i);
    if (item->Field() == field && item->Position() == APosition && (!ACheckKind || item->Kind() == AKind))
      return item;
  }
  return nullptr;
}

TkvDataSummaryItem* TkvDataSummaryItems::AddItem(TObject* AItemLink, TkvSummaryPosition APosition,
                                                 TkvSummaryKind AKind, const String& AFormat) {
  BeginUpdate();
  TkvDataSummaryItem* item = nullptr;
  try {
    item = Add();
    item->SetItemLink(AItemLink);
    item->SetPosition(APosition);
    item->SetKind(AKind);
    item->SetFormat(AFormat);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

TkvDataSummaryItem* TkvDataSummaryItems::AddItemAt(int AItemIndex, TkvSummaryPosition APosition) {
  TkvCustomDataController* controller = GetDataController();
  controller->CheckItemIndex(AItemIndex);
  return AddItem(controller->GetItem(AItemIndex), APosition, skNone, String());
}

int TkvDataSummaryItems::IndexOfItemLink(const TObject* AItemLink) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetItemLink() == AItemLink) return i;
  return -1;
}

TkvDataSummaryItem* TkvDataSummaryItems::ItemOfItemLink(const TObject* AItemLink) const {
  const int index = IndexOfItemLink(AItemLink);
  return index < 0 ? nullptr : GetItem(index);
}

int TkvDataSummaryItems::IndexOfField(const TkvCustomDataField* AField) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Field() == AField) return i;
  return -1;
}

TkvDataSummaryItem* TkvDataSummaryItems::ItemOfField(const TkvCustomDataField* AField) const {
  const int index = IndexOfField(AField);
  return index < 0 ? nullptr : GetItem(index);
}

String TkvDataSummaryItems::GetItemFormat(int AItemIndex, TkvSummaryPosition APosition) const {
  TkvDataSummaryItem* item = FindItem(AItemIndex, APosition, false, skNone);
  return item ? item->Format() : String();
}

TkvSummaryKind TkvDataSummaryItems::GetItemKind(int AItemIndex, TkvSummaryPosition APosition) const {
  TkvDataSummaryItem* item = FindItem(AItemIndex, APosition, false, skNone);
  return item ? item->Kind() : skNone;
}

bool TkvDataSummaryItems::GetItemSorted(int AItemIndex, TkvSummaryPosition APosition) const {
  TkvDataSummaryItem* item = FindItem(AItemIndex, APosition, false, skNone);
  return item && item->Sorted();
}

template <class Apply>
void TkvDataSummaryItems::SetItemProperties(int AItemIndex, TkvSummaryPosition APosition, int AWhich,
                                            const String& AFormat, bool ASorted, TkvSummaryKind AKind,
                                            Apply AApply) {
  if (TkvDataSummaryItem* item = FindItem(AItemIndex, APosition, false, skNone)) {
    AApply(item);
    RemoveIfEmpty(item);
  } else if (!IsItemPropertiesEmpty(AWhich, AFormat, ASorted, AKind)) {
    // One change for the new item with its setting: the summary is
    // calculated once, not for the empty item first.
    if (fSummary) fSummary->BeginUpdate();
    try {
      AApply(AddItemAt(AItemIndex, APosition));
    } catch (...) {
      if (fSummary) fSummary->EndUpdate();
      throw;
    }
    if (fSummary) fSummary->EndUpdate();
  }
}

void TkvDataSummaryItems::SetItemFormat(int AItemIndex, TkvSummaryPosition APosition, const String& Value) {
  SetItemProperties(AItemIndex, APosition, 0, Value, false, skNone,
                    [&](TkvDataSummaryItem* item) { item->SetFormat(Value); });
}

void TkvDataSummaryItems::SetItemKind(int AItemIndex, TkvSummaryPosition APosition, TkvSummaryKind Value) {
  SetItemProperties(AItemIndex, APosition, 2, String(), false, Value,
                    [&](TkvDataSummaryItem* item) { item->SetKind(Value); });
}

void TkvDataSummaryItems::SetItemSorted(int AItemIndex, TkvSummaryPosition APosition, bool Value) {
  SetItemProperties(AItemIndex, APosition, 1, String(), Value, skNone,
                    [&](TkvDataSummaryItem* item) { item->SetSorted(Value); });
}

void TkvDataSummaryItems::RemoveIfEmpty(TkvDataSummaryItem* AItem) {
  if (AItem->Kind() == skNone && AItem->Format().empty() && !AItem->Sorted()) delete AItem;
}

void TkvDataGroupSummaryItems::SortedChanged(TkvDataSummaryItem* AItem, bool ASorted) {
  if (!ASorted) return;
  for (int i = 0; i < Count(); ++i) {
    TkvDataSummaryItem* other = GetItem(i);
    if (other != AItem && other->fSorted) {
      other->fSorted = false;
      break;
    }
  }
}

void TkvDataGroupSummaryItems::GetGroupSummaryText(const Variant& AValues, String& AText) {
  AText.clear();
  for (int i = 0; i < Count(); ++i) {
    TkvDataSummaryItem* item = GetItem(i);
    if (item->Position() != spGroup) continue;
    String part;
    const Variant value = Summary()->HasValueAt(AValues, i) ? AValues.GetElement(i) : Variant::Null();
    item->FormatValue(value, false, part);
    if (!AText.empty()) AText += fSeparator + " ";
    AText += part;
  }
  if (!AText.empty()) AText = fBeginText + AText + fEndText;
}

TkvDataSummaryItem* TkvDataGroupSummaryItems::GetSortedItem() const {
  TkvCustomDataController* controller = GetDataController();
  if (controller && controller->GetSortingBySummaryItemIndex() != -1)
    return ItemOfField(controller->GetItemField(controller->GetSortingBySummaryItemIndex()));
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Sorted()) return GetItem(i);
  return nullptr;
}

TPersistent* TkvDataGroupSummaryItems::GetOwner() const {
  return fOwnerGroup ? static_cast<TPersistent*>(fOwnerGroup) : TkvDataSummaryItems::GetOwner();
}

void TkvDataGroupSummaryItems::DefineProperties(TFiler* Filer) {
  TkvDataSummaryItems::DefineProperties(Filer);
  DefineText(Filer, "BeginText", fBeginText, fBeginText != "(", [this](const String& v) { SetBeginText(v); });
  DefineText(Filer, "EndText", fEndText, fEndText != ")", [this](const String& v) { SetEndText(v); });
  DefineText(Filer, "Separator", fSeparator, fSeparator != ",", [this](const String& v) { SetSeparator(v); });
}

void TkvDataGroupSummaryItems::SetBeginText(const String& Value) {
  if (fBeginText == Value) return;
  fBeginText = Value;
  ItemChanged();
}

void TkvDataGroupSummaryItems::SetEndText(const String& Value) {
  if (fEndText == Value) return;
  fEndText = Value;
  ItemChanged();
}

void TkvDataGroupSummaryItems::SetSeparator(const String& Value) {
  if (fSeparator == Value) return;
  fSeparator = Value;
  ItemChanged();
}

// Summary groups -----------------------------------------------------------------------

TkvDataSummaryGroup* TkvDataSummaryGroupItemLink::SummaryGroup() const {
  auto* links = dynamic_cast<TkvDataSummaryGroupItemLinks*>(Collection());
  return links ? links->SummaryGroup() : nullptr;
}

TkvCustomDataController* TkvDataSummaryGroupItemLink::GetDataController() const {
  TkvDataSummaryGroup* group = SummaryGroup();
  TkvDataSummary* summary = group ? group->Summary() : nullptr;
  return summary ? summary->DataController() : nullptr;
}

void TkvDataSummaryGroupItemLink::FieldChanging(TkvCustomDataField* AField) {
  TkvDataSummaryGroup* own = SummaryGroup();
  if (!AField || !own || !own->SummaryGroups()) return;
  // One item is linked to at most one summary group.
  TkvDataSummaryGroups* groups = own->SummaryGroups();
  for (int g = 0; g < groups->Count(); ++g) {
    TkvDataSummaryGroupItemLinks* links = groups->GetItem(g)->LinksIfCreated();
    if (!links) continue;
    for (int i = 0; i < links->Count(); ++i)
      if (links->GetItem(i) != this && links->GetItem(i)->Field() == AField) links->GetItem(i)->SetItemLink(nullptr);
  }
}

int TkvDataSummaryGroupItemLinks::IndexOfItemLink(const TObject* AItemLink) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetItemLink() == AItemLink) return i;
  return -1;
}

int TkvDataSummaryGroupItemLinks::IndexOfField(const TkvCustomDataField* AField) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Field() == AField) return i;
  return -1;
}

TkvDataSummaryGroupItemLink* TkvDataSummaryGroupItemLinks::ItemOfField(const TkvCustomDataField* AField) const {
  const int index = IndexOfField(AField);
  return index < 0 ? nullptr : GetItem(index);
}

void TkvDataSummaryGroupItemLinks::Update(TCollectionItem*) {
  if (TkvDataSummary* summary = fSummaryGroup->Summary()) summary->Changed(false);
}

TPersistent* TkvDataSummaryGroupItemLinks::GetOwner() const { return fSummaryGroup; }

TkvDataSummaryGroup::TkvDataSummaryGroup(TCollection* ACollection) : TCollectionItem(ACollection) {
  TkvDataSummary* summary = Summary();
  fSummaryItems = std::make_unique<TkvDataGroupSummaryItems>(
      summary, summary ? summary->GetSummaryItemClass() : TkvDataSummaryItem::StaticClass());
  fSummaryItems->SetOwnerGroup(this);
}

TkvDataSummaryGroup::~TkvDataSummaryGroup() {
  fSummaryItems.reset();
  fLinks.reset();
}

TkvDataSummaryGroups* TkvDataSummaryGroup::SummaryGroups() const {
  return dynamic_cast<TkvDataSummaryGroups*>(Collection());
}

TkvDataSummary* TkvDataSummaryGroup::Summary() const {
  TkvDataSummaryGroups* groups = SummaryGroups();
  return groups ? groups->Summary() : nullptr;
}

TkvDataSummaryGroupItemLinks* TkvDataSummaryGroup::GetLinks() {
  if (!fLinks) {
    TkvDataSummary* summary = Summary();
    fLinks = std::make_unique<TkvDataSummaryGroupItemLinks>(
        this, summary ? summary->GetGroupItemLinkClass() : TkvDataSummaryGroupItemLink::StaticClass());
  }
  return fLinks.get();
}

void TkvDataSummaryGroup::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  DefineCollection(Filer, "Links", GetLinks());
  DefineCollection(Filer, "SummaryItems", fSummaryItems.get());
  DefineNestedProperty(Filer, "SummaryItems", fSummaryItems.get(), true);
}

void TkvDataSummaryGroup::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvDataSummaryGroup*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  if (source->fLinks) GetLinks()->Assign(source->fLinks.get());
  fSummaryItems->Assign(source->fSummaryItems.get());
}

TkvDataSummaryGroup* TkvDataSummaryGroups::FindByItemLink(const TObject* AItemLink) const {
  for (int i = 0; i < Count(); ++i) {
    TkvDataSummaryGroupItemLinks* links = GetItem(i)->LinksIfCreated();
    if (links && links->IndexOfItemLink(AItemLink) >= 0) return GetItem(i);
  }
  return nullptr;
}

void TkvDataSummaryGroups::Update(TCollectionItem*) {
  if (fSummary) fSummary->Changed(false);
}

TPersistent* TkvDataSummaryGroups::GetOwner() const { return fSummary; }

// The summary --------------------------------------------------------------------------

TkvDataSummary* TkvDataSummaryMeta::Create(TkvCustomDataController* ADataController) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(ADataController);
}

TkvDataSummary::TkvDataSummary(TkvCustomDataController* ADataController) : fDataController(ADataController) {
  fDefaultGroupSummaryItems = std::make_unique<TkvDataGroupSummaryItems>(this, GetSummaryItemClass());
  fFooterSummaryItems = std::make_unique<TkvDataFooterSummaryItems>(this, GetSummaryItemClass());
  fSummaryGroups = std::make_unique<TkvDataSummaryGroups>(this);
  fFooterSummaryValues = Variant::Null();
}

void TkvDataSummary::RecreateItemCollections() {
  fDefaultGroupSummaryItems = std::make_unique<TkvDataGroupSummaryItems>(this, GetSummaryItemClass());
  fFooterSummaryItems = std::make_unique<TkvDataFooterSummaryItems>(this, GetSummaryItemClass());
}

TkvDataSummary::~TkvDataSummary() {
  fDestroying = true;
  fSummaryGroups.reset();
  fFooterSummaryItems.reset();
  fDefaultGroupSummaryItems.reset();
}

void TkvDataSummary::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  DefineCollection(Filer, "DefaultGroupSummaryItems", fDefaultGroupSummaryItems.get());
  DefineNestedProperty(Filer, "DefaultGroupSummaryItems", fDefaultGroupSummaryItems.get(), true);
  DefineCollection(Filer, "FooterSummaryItems", fFooterSummaryItems.get());
  DefineCollection(Filer, "SummaryGroups", fSummaryGroups.get());
  Filer->DefineProperty(
      "Options",
      [this](TReader* r) { SetOptions(SetFromNames<TkvSummaryOption>(r->ReadSet(), kSummaryOptionNames)); },
      [this](TWriter* w) { w->WriteSet(SetNames(fOptions, kSummaryOptionNames)); }, !fOptions.Empty());
}

void TkvDataSummary::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvDataSummary*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    fDefaultGroupSummaryItems->Assign(source->fDefaultGroupSummaryItems.get());
    fFooterSummaryItems->Assign(source->fFooterSummaryItems.get());
    fSummaryGroups->Assign(source->fSummaryGroups.get());
    SetOptions(source->fOptions);
    AssignEvents(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCollectionItemClass TkvDataSummary::GetGroupItemLinkClass() const {
  return fDataController ? fDataController->GetSummaryGroupItemLinkClass()
                         : TkvDataSummaryGroupItemLink::StaticClass();
}

TCollectionItemClass TkvDataSummary::GetSummaryItemClass() const {
  return fDataController ? fDataController->GetSummaryItemClass() : TkvDataSummaryItem::StaticClass();
}

void TkvDataSummary::InitSummaryValues(TkvDataSummaryItems* AItems, TkvDataSummaryCountValues& ACounts,
                                       TkvDataSummaryValues& AValues) {
  ACounts.assign(static_cast<size_t>(AItems->Count()), 0);
  AValues.assign(static_cast<size_t>(AItems->Count()), Variant());
}

void TkvDataSummary::CalculateRowRange(TkvDataSummaryItems* AItems, int AFirst, int ALast,
                                       TkvDataSummaryValues& AValues, TkvDataSummaryCountValues& ACounts) {
  const int count = AItems->Count();
  if (count == 0) return;
  // Without a handler a sum and an average of one field accumulate alike: the
  // later one takes the earlier one's accumulator instead of adding again.
  std::vector<int> twin(static_cast<size_t>(count), -1);
  if (!AItems->OnSummary())
    for (int j = 0; j < count; ++j) {
      TkvDataSummaryItem* b = AItems->GetItem(j);
      if ((b->Kind() != skSum && b->Kind() != skAverage) || !b->GetDataField()) continue;
      for (int i = 0; i < j && twin[static_cast<size_t>(j)] < 0; ++i) {
        TkvDataSummaryItem* a = AItems->GetItem(i);
        if ((a->Kind() == skSum || a->Kind() == skAverage) && a->GetDataField() == b->GetDataField() &&
            twin[static_cast<size_t>(i)] < 0)
          twin[static_cast<size_t>(j)] = i;
      }
    }
  // An item over a column of doubles, without a handler, sums the records'
  // bytes in place; from where it cannot (see SumFloatColumn) the record by
  // record road takes over. start[i]: the first position it still takes.
  std::vector<int> start(static_cast<size_t>(count), AFirst);
  bool anySlow = false;
  for (int i = 0; i < count; ++i) {
    if (twin[static_cast<size_t>(i)] >= 0) continue;
    if (!AItems->OnSummary())
      start[static_cast<size_t>(i)] = SumFloatColumn(AItems->GetItem(i), AFirst, ALast, ACounts[static_cast<size_t>(i)],
                                                     AValues[static_cast<size_t>(i)]);
    anySlow = anySlow || start[static_cast<size_t>(i)] <= ALast;
  }
  struct TForget {
    int& Record;
    ~TForget() { Record = -1; }
  } forget{fValuesRecord};
  for (int p = AFirst; anySlow && p <= ALast; ++p) {
    const int record = GetSummaryRecordIndex(p);
    if (record == -1) continue;
    fValuesRecord = record;
    fRecordValues.clear();
    for (int i = 0; i < count; ++i)
      if (twin[static_cast<size_t>(i)] < 0 && p >= start[static_cast<size_t>(i)])
        AccumulateValue(AItems->GetItem(i), record, ACounts[static_cast<size_t>(i)], AValues[static_cast<size_t>(i)]);
  }
  for (int j = 0; j < count; ++j)
    if (const int i = twin[static_cast<size_t>(j)]; i >= 0) {
      AValues[static_cast<size_t>(j)] = AValues[static_cast<size_t>(i)];
      ACounts[static_cast<size_t>(j)] = ACounts[static_cast<size_t>(i)];
    }
}

// The rules of AccumulateValue for the doubles of a stored float column,
// read from the records' bytes: a Null ignored or counted, the first value
// starting the accumulator, a Null accumulator staying Null, sums added in
// record order, minimum and maximum compared. A Null met by an empty sum
// starts it at the integer 0, whose later sums are exact ones: from that
// record on AccumulateValue goes on, as for every item that cannot take
// this road (its position is answered; ALast + 1 when all was done here).
namespace {
constexpr int kSumPrefetchDistance = 256;
}  // namespace

int TkvDataSummary::SumFloatColumn(TkvDataSummaryItem* AItem, int AFirst, int ALast, Integer& ACount,
                                   Variant& AAccumulator) {
  const TkvSummaryKind kind = AItem->Kind();
  TkvCustomDataField* field = AItem->GetDataField();
  TkvValueDef* def = field ? field->ValueDef() : nullptr;
  TkvDataStorage* storage = fDataController->DataStorage();
  // Without a handler such an item changes nothing.
  if (kind == skNone || !AItem->CanCalculate()) return ALast + 1;
  if (!def || !storage || def->Owner() != storage->ValueDefs() ||
      def->ValueTypeClass() != TkvFloatValueType::StaticClass())
    return AFirst;
  enum { Empty, Null, Value } state;
  double acc = 0;
  if (VarIsEmpty(AAccumulator))
    state = Empty;
  else if (VarIsNull(AAccumulator))
    state = Null;
  else if ((VarType(AAccumulator) & varTypeMask) == varDouble)
    state = Value, acc = AAccumulator.AsDouble();
  else
    return AFirst;
  const bool ignoreNull = fOptions.Contains(soNullIgnore);
  const int offset = def->Offset();
  const bool sized = def->BufferSize() > 0;
  const int records = storage->RecordCount();
  Integer count = ACount;
  int p = AFirst;
  const bool adds = kind == skSum || kind == skAverage;
  // ARecordAt gives the record at a position, -1 for none; AInRecordOrder:
  // the positions are the records. Inlined without a call, the accumulator
  // stays in a register.
  auto run = [&](auto ARecordAt, bool AInRecordOrder) {
    double sum = acc;
    for (; p <= ALast; ++p) {
      // A sum under way over stored values has nothing to decide but the
      // addition: its run goes without the branches below, up to the first
      // position that is no stored value.
      if (adds && state == Value && sized) {
        // Records in order whose bytes lie one after the other are read as
        // they lie in memory, without their pointers.
        while (AInRecordOrder && p <= ALast) {
          const Byte* data;
          std::size_t stride;
          const int n = std::min(storage->RecordRun(p, data, stride), ALast - p + 1);
          if (n <= 0) break;
          int k = 0;
          for (data += offset; k < n && data[0] != 0; ++k, data += stride) {
            // The hardware guesses no further than a page: what lies some
            // way ahead is asked for early.
            __builtin_prefetch(data + 2048);
            double value;
            std::memcpy(&value, data + 1, sizeof(value));
            sum += value;
          }
          p += k;
          count += k;
          if (k < n) break;
        }
        for (; p <= ALast; ++p) {
          // The records lie apart from their pointers: the one some way
          // ahead is asked for early, so that the run does not wait for
          // memory at every page the hardware cannot guess.
          if (p + kSumPrefetchDistance <= ALast) {
            const int ahead = ARecordAt(p + kSumPrefetchDistance);
            if (ahead >= 0 && ahead < records) __builtin_prefetch(storage->MainRecordData(ahead));
          }
          const int record = ARecordAt(p);
          const Byte* data = record >= 0 && record < records ? storage->MainRecordData(record) : nullptr;
          if (!data || data[offset] == 0) break;
          double value;
          std::memcpy(&value, data + offset + 1, sizeof(value));
          sum += value;
          ++count;
        }
        if (p > ALast) break;
      }
      const int record = ARecordAt(p);
      if (record < 0) continue;
      const Byte* data = record < records ? storage->MainRecordData(record) : nullptr;
      if (!data || !sized || data[offset] == 0) {
        if (ignoreNull) continue;
        if (state == Empty && adds) break;
        ++count;
        continue;
      }
      double value;
      std::memcpy(&value, data + offset + 1, sizeof(value));
      ++count;
      if (kind == skCount) continue;
      if (state == Value) {
        if (adds)
          sum += value;
        else if (kind == skMin ? value < sum : value > sum)
          sum = value;
      } else if (state == Empty) {
        state = Value;
        sum = value;
      }
    }
    acc = sum;
  };
  TkvCustomDataControllerInfo* info = fDataController->DataControllerInfo();
  if (!IsSelectedRecordsSummary() && ALast < info->RecordListCount()) {
    // In record order the positions are the records: the list is not read.
    if (info->IsRecordListInRecordOrder()) {
      run([](int APosition) { return APosition; }, true);
    } else {
      const int* list = info->RecordListData();
      run([list](int APosition) { return list[APosition]; }, false);
    }
  } else {
    run([this](int APosition) { return GetSummaryRecordIndex(APosition); }, false);
  }
  ACount = count;
  if (state == Value)
    AAccumulator = Variant(acc);
  else if (state == Null)
    AAccumulator = Variant::Null();
  return p;
}

Variant TkvDataSummary::RecordValue(int ARecordIndex, TkvCustomDataField* AField) {
  if (ARecordIndex != fValuesRecord) return fDataController->GetFieldValue(ARecordIndex, AField);
  for (const auto& [field, value] : fRecordValues)
    if (field == AField) return value;
  fRecordValues.emplace_back(AField, fDataController->GetFieldValue(ARecordIndex, AField));
  return fRecordValues.back().second;
}

bool TkvDataSummary::IsSelectedRecordsSummary() const {
  return fOptions.Contains(soSelectedRecords) ||
         (fOptions.Contains(soMultipleSelectedRecords) && fDataController->GetSelectedCount() > 1);
}

int TkvDataSummary::GetSummaryRecordIndex(int APosition) const {
  const int record = fDataController->GetFilteredRecordIndex(APosition);
  if (!IsSelectedRecordsSummary()) return record;
  if (fDataController->IsSingleSelection())
    return record == fDataController->GetFocusedRecordIndex() ? record : -1;
  return fDataController->GetSelection()->ContainsRecord(record) ? record : -1;
}

void TkvDataSummary::AccumulateValue(TkvDataSummaryItem* AItem, int ARecordIndex, Integer& ACount,
                                     Variant& AAccumulator) {
  if (!AItem->CanCalculate()) return;
  TkvCustomDataField* field = AItem->GetDataField();
  Variant value = field ? RecordValue(ARecordIndex, field) : Variant::Null();
  const TkvSummaryEvent& onSummary = AItem->GetSummaryItems()->OnSummary();
  if (onSummary) {
    TkvSummaryEventArguments arguments{ARecordIndex, AItem};
    TkvSummaryEventOutArguments out{value, AAccumulator, ACount, false};
    onSummary(AItem->GetSummaryItems(), arguments, out);
    value = out.RecordValue;
    AAccumulator = out.Accumulator;
    ACount = out.Count;
    if (out.Handled) return;
  }
  const TkvSummaryKind kind = AItem->Kind();
  if (kind == skNone) return;
  if (fOptions.Contains(soNullIgnore) && VarIsNull(value)) return;
  if (kind != skCount && !VarIsNull(value) && !IsSummaryNumber(value)) {
    // A value of another kind (a text): the summary has no value, and a Null
    // accumulator stays so for the values that follow.
    AAccumulator = Variant::Null();
    ++ACount;
    return;
  }
  if (VarIsEmpty(AAccumulator)) {
    if (kind == skCount) {
      // stays Empty
    } else if ((kind == skMin || kind == skMax) && VarIsNull(value)) {
      // a Null never becomes the minimum or maximum
    } else {
      AAccumulator = value;
      if (VarIsNull(AAccumulator) && (kind == skSum || kind == skAverage)) AAccumulator = 0;
    }
  } else if (!VarIsNull(value) && !VarIsNull(AAccumulator)) {
    switch (kind) {
      case skSum:
      case skAverage: AAccumulator = VarSumAdd(AAccumulator, value); break;
      case skMin:
        if (value < AAccumulator) AAccumulator = value;
        break;
      case skMax:
        if (value > AAccumulator) AAccumulator = value;
        break;
      default: break;
    }
  }
  ++ACount;
}

void TkvDataSummary::FinalizeValue(TkvDataSummaryItem* AItem, Variant& AAccumulator, Integer ACount) {
  if (!AItem->CanCalculate()) return;
  if (VarIsEmpty(AAccumulator)) AAccumulator = Variant::Null();
  switch (AItem->Kind()) {
    case skCount: AAccumulator = ACount; break;
    case skAverage:
      if (ACount > 0 && !VarIsNull(AAccumulator)) AAccumulator = VarSumAverage(AAccumulator, ACount);
      break;
    default: break;
  }
}

void TkvDataSummary::FinalizeValues(TkvDataSummaryItems* AItems, TkvDataSummaryCountValues& ACounts,
                                    Variant& AResult, TkvDataSummaryValues& AValues) {
  for (int i = 0; i < AItems->Count(); ++i)
    FinalizeValue(AItems->GetItem(i), AValues[static_cast<size_t>(i)], ACounts[static_cast<size_t>(i)]);
  if (AItems->Count() == 0) {
    AResult = Variant::Null();
    return;
  }
  AResult = VarArrayOf(AValues);
}

bool TkvDataSummary::HasValueAt(const Variant& AValues, int AIndex) const {
  return VarIsArray(AValues) && AIndex >= VarArrayLowBound(AValues, 1) && AIndex <= VarArrayHighBound(AValues, 1);
}

void TkvDataSummary::CalculateFooterValues() {
  TkvDataSummaryCountValues counts;
  TkvDataSummaryValues values;
  InitSummaryValues(fFooterSummaryItems.get(), counts, values);
  if (!fDataController->IsProviderBuffered())
    CalculateRowRange(fFooterSummaryItems.get(), 0, fDataController->GetFilteredRecordCount() - 1, values, counts);
  FinalizeValues(fFooterSummaryItems.get(), counts, fFooterSummaryValues, values);
}

void TkvDataSummary::CalculateGroupValues() {
  TkvDataGroups* groups = fDataController->DataControllerInfo()->Groups();
  const int levels = fDataController->DataControllerInfo()->GroupingFieldList()->Count();
  for (int level = 0; level < levels && level < groups->LevelCount(); ++level) {
    TkvDataSummaryItems* items = GetGroupSummaryItems(level);
    if (!items) continue;
    TkvDataSummaryCountValues counts;
    TkvDataSummaryValues values;
    int open = -1;
    for (int g = 0; g < groups->Count(); ++g) {
      const TkvDataGroupInfo& info = groups->Items(g);
      if (info.Level == level) {
        if (open >= 0) FinalizeValues(items, counts, groups->Items(open).SummaryValues, values);
        open = g;
        InitSummaryValues(items, counts, values);
      }
      if (open >= 0 && groups->IsLowestLevel(g)) CalculateRowRange(items, info.First, info.Last, values, counts);
    }
    if (open >= 0) FinalizeValues(items, counts, groups->Items(open).SummaryValues, values);
  }
}

void TkvDataSummary::UpdateGroupSummary() {
  CalculateGroupValues();
  DoAfterSummary();
}

void TkvDataSummary::Calculate() {
  UpdateFooterSummary();
  UpdateGroupSummary();
}

void TkvDataSummary::Changed(bool ADisplayOnly) {
  if (fInAfterSummary || fLockCount > 0) return;
  NotifyController(ADisplayOnly);
}

void TkvDataSummary::NotifyController(bool ADisplayOnly) {
  if (fDestroying || !fDataController) return;
  fDataController->SummaryChanged(ADisplayOnly);
}

void TkvDataSummary::DoAfterSummary() {
  if (!fOnAfterSummary) return;
  if (fDataController->IsLoading()) {
    fDataController->DeferAfterSummary();
    return;
  }
  FireAfterSummary();
}

void TkvDataSummary::FireAfterSummary() {
  if (!fOnAfterSummary || fDataController->IsPattern() || fDataController->IsStructureChanged()) return;
  fInAfterSummary = true;
  try {
    fOnAfterSummary(this);
  } catch (...) {
    fInAfterSummary = false;
    throw;
  }
  fInAfterSummary = false;
}

void TkvDataSummary::SetOptions(TkvSummaryOptions Value) {
  // The two selected-records options exclude each other: the one newly asked for wins.
  if (Value.Contains(soSelectedRecords) && Value.Contains(soMultipleSelectedRecords)) {
    if (fOptions.Contains(soSelectedRecords))
      Value.Exclude(soSelectedRecords);
    else
      Value.Exclude(soMultipleSelectedRecords);
  }
  if (fOptions == Value) return;
  fOptions = Value;
  Changed(false);
}

TkvDataSummaryItems* TkvDataSummary::GetGroupSummaryItems(int ALevel) const {
  const TkvGroupingFieldList* grouping = fDataController->DataControllerInfo()->GroupingFieldList();
  if (ALevel < 0 || ALevel >= grouping->Count()) return nullptr;
  TkvCustomDataField* field = grouping->Items(ALevel).Field;
  if (field && field->Item())
    if (TkvDataSummaryGroup* group = fSummaryGroups->FindByItemLink(field->Item())) return group->SummaryItems();
  return fDefaultGroupSummaryItems.get();
}

bool TkvDataSummary::HasGroupSummaryItems() const {
  if (fDefaultGroupSummaryItems->Count() > 0) return true;
  for (int i = 0; i < fSummaryGroups->Count(); ++i)
    if (fSummaryGroups->GetItem(i)->SummaryItems()->Count() > 0) return true;
  return false;
}

Variant TkvDataSummary::GetFooterSummaryValue(int AIndex) const {
  return HasValueAt(fFooterSummaryValues, AIndex) ? fFooterSummaryValues.GetElement(AIndex) : Variant::Null();
}

void TkvDataSummary::GetFooterSummaryText(int AIndex, String& AText) {
  AText.clear();
  if (AIndex < 0 || AIndex >= fFooterSummaryItems->Count()) return;
  fFooterSummaryItems->GetItem(AIndex)->FormatValue(GetFooterSummaryValue(AIndex), true, AText);
}

bool TkvDataSummary::GetGroupSummaryInfo(int ARowIndex, TkvDataSummaryItems*& AItems, Variant& AValues) {
  AItems = nullptr;
  AValues = Variant::Null();
  TkvCustomDataControllerInfo* info = fDataController->DataControllerInfo();
  if (ARowIndex < 0 || ARowIndex >= info->RowCount()) return false;
  int groupIndex = -1;
  if (info->Groups()->FindByRowIndex(ARowIndex, groupIndex) < 0 || groupIndex < 0) return false;
  const TkvDataGroupInfo& group = info->Groups()->Items(groupIndex);
  AItems = GetGroupSummaryItems(group.Level);
  AValues = group.SummaryValues;
  return AItems && AItems->Count() > 0 && VarIsArray(AValues);
}

void TkvDataSummary::GetGroupSummaryText(int ARowIndex, String& AText) {
  AText.clear();
  TkvDataSummaryItems* items = nullptr;
  Variant values;
  if (GetGroupSummaryInfo(ARowIndex, items, values)) items->GetGroupSummaryText(values, AText);
}

void TkvDataSummary::GetGroupFooterSummaryText(int ARowIndex, int ALevel, int AIndex, String& AText) {
  AText.clear();
  TkvCustomDataControllerInfo* info = fDataController->DataControllerInfo();
  if (ARowIndex < 0 || ARowIndex >= info->RowCount()) return;
  const int groupIndex = info->Groups()->GroupIndexByRowIndex(ARowIndex, ALevel);
  if (groupIndex < 0) return;
  TkvDataSummaryItems* items = GetGroupSummaryItems(ALevel);
  if (!items || AIndex < 0 || AIndex >= items->Count()) return;
  const Variant& values = info->Groups()->Items(groupIndex).SummaryValues;
  items->GetItem(AIndex)->FormatValue(HasValueAt(values, AIndex) ? values.GetElement(AIndex) : Variant::Null(), true,
                                      AText);
}

TkvDataSummaryItems* TkvDataSummary::GetSummaryItemsValues(TkvDataSummary* AOther, TkvDataSummaryItems* AItems) const {
  if (AItems == fFooterSummaryItems.get()) return AOther->fFooterSummaryItems.get();
  if (AItems == fDefaultGroupSummaryItems.get()) return AOther->fDefaultGroupSummaryItems.get();
  for (int i = 0; i < fSummaryGroups->Count(); ++i)
    if (fSummaryGroups->GetItem(i)->SummaryItems() == AItems)
      return i < AOther->fSummaryGroups->Count() ? AOther->fSummaryGroups->GetItem(i)->SummaryItems() : nullptr;
  return nullptr;
}

void TkvDataSummary::RemoveFieldItems(TkvCustomDataField* AField) {
  BeginUpdate();
  bool cleared = false;
  auto clearIn = [&](TkvDataSummaryItems* items) {
    for (int i = 0; i < items->Count(); ++i)
      if (items->GetItem(i)->Field() == AField) {
        items->GetItem(i)->ForgetField();
        cleared = true;
      }
  };
  clearIn(fFooterSummaryItems.get());
  clearIn(fDefaultGroupSummaryItems.get());
  for (int g = 0; g < fSummaryGroups->Count(); ++g) {
    TkvDataSummaryGroup* group = fSummaryGroups->GetItem(g);
    clearIn(group->SummaryItems());
    if (TkvDataSummaryGroupItemLinks* links = group->LinksIfCreated())
      for (int i = 0; i < links->Count(); ++i)
        if (links->GetItem(i)->Field() == AField) {
          links->GetItem(i)->ForgetField();
          cleared = true;
        }
  }
  if (cleared)
    EndUpdate();
  else
    CancelUpdate();
}

void TkvDataSummary::BeginUpdate() {
  fDataController->BeginUpdate();
  ++fLockCount;
}

void TkvDataSummary::EndUpdate() {
  --fLockCount;
  Changed(false);
  fDataController->EndUpdate();
}

void TkvDataSummary::CancelUpdate() {
  --fLockCount;
  fDataController->EndUpdate();
}

// The sorting-by-summary engine ---------------------------------------------------------

TkvSortingBySummaryEngine* TkvSortingBySummaryEngineMeta::Create(TkvCustomDataControllerInfo* AInfo) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AInfo);
}

TkvCustomDataController* TkvSortingBySummaryEngine::GetDataController() const { return fInfo->DataController(); }
