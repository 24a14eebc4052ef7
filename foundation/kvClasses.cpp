// Class registries, width distribution, liveness links, free notification, the
// most-recently-used list and the small helpers of the control library.
#include "foundation/kvClasses.h"

#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CLASS(TkvInterfacedPersistent)
IMPLEMENT_CLASS(TkvComponent)
IMPLEMENT_CLASS(TkvObjectList)
IMPLEMENT_CLASS(TkvOpenList)
IMPLEMENT_CLASS(TkvRegisteredClasses)
IMPLEMENT_CLASS(TkvRegisteredClassList)
IMPLEMENT_CLASS(TkvAutoWidthItem)
IMPLEMENT_CLASS(TkvAutoWidthObject)
IMPLEMENT_CLASS(TkvObjectLink)
IMPLEMENT_CLASS(TkvFreeNotificator)
IMPLEMENT_CLASS(TkvMRUItem)
IMPLEMENT_CLASS(TkvMRUItems)

// TkvComponent ------------------------------------------------------------------------

TkvComponent::~TkvComponent() { ResetObjectLinks(this); }

void TkvComponent::Loaded() {
  TComponent::Loaded();
  UpdateDesignLinks();
}

void TkvComponent::GetDesignLinkedComponents(std::vector<TComponent*>&) {}

void TkvComponent::UpdateDesignLinks() {
  if (!InDesignMode() || IsDestroying() || !Owner()) return;
  std::vector<TComponent*> list;
  GetDesignLinkedComponents(list);
  for (size_t i = 0; i < 3; ++i) fFakeComponentLinks[i] = i < list.size() ? list[i] : nullptr;
}

// Lists ----------------------------------------------------------------------------------

TkvObjectList::~TkvObjectList() { Clear(); }

void TkvObjectList::Clear() {
  for (int i = Count() - 1; i >= 0; --i) delete static_cast<TObject*>(Items(i));
  TList::Clear();
}

void TkvOpenList::PutItem(int Index, void* Item) {
  if (Count() <= Index) SetCount(Index + 1);
  SetItems(Index, Item);
}

void TkvOpenList::CopyTo(TList* Target) const {
  Target->SetCount(Count());
  for (int i = 0; i < Count(); ++i) Target->SetItems(i, Items(i));
}

// TkvRegisteredClasses --------------------------------------------------------------------

String TkvRegisteredClasses::Descriptions(int Index) const {
  const String& text = fItems.at(static_cast<size_t>(Index)).Text;
  return text.substr(0, text.find('|'));
}

IMPLEMENT_CLASS(TkvGridOpenTableItemList)

void CopyList(const TList* ASource, TList* ADest) {
  ADest->SetCount(ASource->Count());
  for (int i = 0; i < ASource->Count(); ++i) ADest->SetItems(i, ASource->Items(i));
}

String TkvRegisteredClasses::GetDescription(TClass AClass) const {
  const int index = IndexOf(AClass);
  return index < 0 ? String() : Descriptions(index);
}

int TkvRegisteredClasses::IndexOf(TClass AClass) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].Class == AClass) return static_cast<int>(i);
  return -1;
}

TClass TkvRegisteredClasses::FindByClassName(const String& AName) const {
  for (const Entry& e : fItems)
    if (AName == e.Class->ClassName()) return e.Class;
  return nullptr;
}

void TkvRegisteredClasses::Register(TClass AClass, const String& ADescription) {
  if (IndexOf(AClass) >= 0) return;
  fItems.push_back({ADescription, AClass});
  if (fSorted) Sort();
  if (fRegisterClasses) RegisterClass(AClass);
}

void TkvRegisteredClasses::Unregister(TClass AClass) {
  const int index = IndexOf(AClass);
  if (index >= 0) fItems.erase(fItems.begin() + index);
}

void TkvRegisteredClasses::SetSorted(bool Value) {
  if (fSorted == Value) return;
  fSorted = Value;
  if (fSorted) Sort();
}

int TkvRegisteredClasses::CompareItems(int Index1, int Index2) const {
  return AnsiCompareText(Descriptions(Index1), Descriptions(Index2));
}

void TkvRegisteredClasses::Sort() {
  // Sorts positions so that CompareItems, which works on indexes, sees the
  // entries where they were; then the entries are put in that order.
  std::vector<int> order(fItems.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return CompareItems(a, b) < 0; });
  std::vector<Entry> sorted;
  sorted.reserve(fItems.size());
  for (int i : order) sorted.push_back(fItems[static_cast<size_t>(i)]);
  fItems = std::move(sorted);
}

// TkvRegisteredClassList -----------------------------------------------------------------

bool TkvRegisteredClassList::Find(TClass AItemClass, int& Index) const {
  Index = -1;
  for (int i = Count() - 1; i >= 0; --i) {
    TClass item = fItems[static_cast<size_t>(i)].first;
    if (AItemClass->InheritsFrom(item)) {
      Index = i;
      return true;
    }
    if (item->InheritsFrom(AItemClass)) Index = i;
  }
  return false;
}

void TkvRegisteredClassList::Register(TClass AItemClass, TClass ARegisteredClass) {
  int index = -1;
  size_t position;
  if (Find(AItemClass, index)) {
    position = static_cast<size_t>(index) + 1;
  } else {
    position = index >= 0 ? static_cast<size_t>(index) : fItems.size();
  }
  fItems.insert(fItems.begin() + static_cast<std::ptrdiff_t>(position), {AItemClass, ARegisteredClass});
}

void TkvRegisteredClassList::Unregister(TClass AItemClass, TClass ARegisteredClass) {
  fItems.erase(std::remove(fItems.begin(), fItems.end(), std::make_pair(AItemClass, ARegisteredClass)), fItems.end());
}

TClass TkvRegisteredClassList::FindClass(TClass AItemClass) const {
  int index = -1;
  return Find(AItemClass, index) ? fItems[static_cast<size_t>(index)].second : nullptr;
}

// TkvAutoWidthObject -------------------------------------------------------------------------

TkvAutoWidthObject::TkvAutoWidthObject(int ACapacity) { fItems.reserve(static_cast<size_t>(std::max(ACapacity, 0))); }

TkvAutoWidthObject::~TkvAutoWidthObject() {
  for (TkvAutoWidthItem* item : fItems) delete item;
}

TkvAutoWidthItem* TkvAutoWidthObject::NewItem() {
  fItems.push_back(new TkvAutoWidthItem());
  return fItems.back();
}

int TkvAutoWidthObject::TotalWidth() const {
  int total = 0;
  for (const TkvAutoWidthItem* item : fItems) total += item->NaturalWidth;
  return total;
}

void TkvAutoWidthObject::Calculate() {
  int available = fAvailableSpace;
  int total = TotalWidth();
  for (TkvAutoWidthItem* item : fItems) {
    item->ResultWidth = -1;
    if (item->IsFixed) {
      item->ResultWidth = item->NaturalWidth;
      available -= item->NaturalWidth;
      total -= item->NaturalWidth;
    }
  }
  bool lastPass = false;
  while (total != 0) {
    const int passAvailable = available;
    const int passTotal = total;
    bool pinned = false;
    int sum = 0;
    for (TkvAutoWidthItem* item : fItems) {
      if (item->ResultWidth != -1) continue;
      const int share = MulDiv(sum + item->NaturalWidth, passAvailable, passTotal) - MulDiv(sum, passAvailable, passTotal);
      if (lastPass) {
        item->ResultWidth = share;
      } else if (item->MinimumWidth >= share) {
        item->ResultWidth = item->MinimumWidth;
        available -= item->MinimumWidth;
        total -= item->NaturalWidth;
        pinned = true;
      }
      sum += item->NaturalWidth;
    }
    if (lastPass) break;
    if (!pinned) lastPass = true;
  }
}

// Liveness links ----------------------------------------------------------------------------

namespace {

struct TLinkController {
  std::vector<TkvObjectLink*> links;
  int references = 0;
};
TLinkController* gLinkController = nullptr;

}  // namespace

TkvObjectLink* CreateObjectLink(TObject* AObject) {
  if (!gLinkController) gLinkController = new TLinkController();
  ++gLinkController->references;
  auto* link = new TkvObjectLink(AObject);
  gLinkController->links.push_back(link);
  return link;
}

void ReleaseObjectLink(TkvObjectLink* ALink) {
  if (!ALink) return;
  if (gLinkController && ALink->Ref) {
    auto& links = gLinkController->links;
    links.erase(std::remove(links.begin(), links.end(), ALink), links.end());
  }
  delete ALink;
  if (gLinkController && --gLinkController->references == 0) FreeAndNil(gLinkController);
}

void ResetObjectLinks(TObject* AObject) {
  if (!gLinkController) return;
  auto& links = gLinkController->links;
  for (TkvObjectLink* link : links)
    if (link->Ref == AObject) link->Ref = nullptr;
  links.erase(std::remove_if(links.begin(), links.end(), [](const TkvObjectLink* l) { return !l->Ref; }), links.end());
}

// TkvFreeNotificator ------------------------------------------------------------------------

void TkvFreeNotificator::AddSender(TComponent* ASender) {
  if (ASender) ASender->FreeNotification(this);
}

void TkvFreeNotificator::RemoveSender(TComponent* ASender) {
  if (ASender) ASender->RemoveFreeNotification(this);
}

void TkvFreeNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && fOnSenderFreed) fOnSenderFreed(AComponent);
}

// TkvMRUItems ------------------------------------------------------------------------------

void TkvMRUItems::Add(TkvMRUItem* AItem) {
  const int index = IndexOf(AItem);
  if (index >= 0) {
    TkvMRUItem* existing = fItems[static_cast<size_t>(index)];
    fItems.erase(fItems.begin() + index);
    fItems.insert(fItems.begin(), existing);
    if (existing != AItem) delete AItem;
    return;
  }
  fItems.insert(fItems.begin(), AItem);
  Trim();
}

void TkvMRUItems::Delete(int Index) {
  TkvMRUItem* item = fItems.at(static_cast<size_t>(Index));
  fItems.erase(fItems.begin() + Index);
  delete item;
  ItemsDeleted();
}

void TkvMRUItems::Clear() {
  if (fItems.empty()) return;
  std::vector<TkvMRUItem*> items;
  items.swap(fItems);
  for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
  ItemsDeleted();
}

int TkvMRUItems::IndexOf(const TkvMRUItem* AItem) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->Equals(AItem)) return static_cast<int>(i);
  return -1;
}

void TkvMRUItems::SetMaxCount(int Value) {
  Value = std::max(Value, 0);
  if (fMaxCount == Value) return;
  fMaxCount = Value;
  Trim();
}

void TkvMRUItems::Trim() {
  if (fMaxCount == 0 || GetCount() <= fMaxCount) return;
  while (GetCount() > fMaxCount) {
    delete fItems.back();
    fItems.pop_back();
  }
  ItemsDeleted();
}

// Texts ------------------------------------------------------------------------------------

String LocalizeDefaultText(const String& Text) { return Text; }

String LoadLocalizedResString(const char* const& ResourceString) { return LoadResString(&ResourceString); }

// Helpers ----------------------------------------------------------------------------------

namespace {
// Reaches the protected GetOwner of any persistent through a member pointer
// named from a derived class; the call stays virtual.
struct TPersistentOwnerAccess : TPersistent {
  static TPersistent* Of(const TPersistent* APersistent) {
    return (APersistent->*(&TPersistentOwnerAccess::GetOwner))();
  }
};
}  // namespace

TPersistent* ComponentOwnerOf(const TPersistent* APersistent) {
  return APersistent ? TPersistentOwnerAccess::Of(APersistent) : nullptr;
}

void RenameSubComponents(TComponent* AOwner, TComponent* ACaller, const String& ANewName,
                         TkvGetSubComponent AGetItem, int ACount, const String& AOldName) {
  if (!AOwner) return;  // no form inherits from an ancestor here
  for (int i = 0; i < ACount; ++i) {
    TComponent* item = AGetItem(AOwner, i);
    if (!item || item->Owner() != ACaller) continue;
    const String& name = item->Name();
    if (name.size() <= AOldName.size() || !SameText(name.substr(0, AOldName.size()), AOldName)) continue;
    try {
      item->SetName(ANewName + name.substr(AOldName.size()));
    } catch (const EComponentError&) {
      // a name the platform refuses keeps the old one
    }
  }
}

int CharByteLength(const String& Text, int Position) {
  if (Position < 1 || static_cast<size_t>(Position) > Text.size()) return 0;
  return static_cast<int>(Utf8CharSize(Text, static_cast<size_t>(Position) - 1));
}

bool StreamsEqual(TMemoryStream* Stream1, TMemoryStream* Stream2) {
  if (!Stream1 || !Stream2 || Stream1->Size() != Stream2->Size()) return false;
  const auto size = static_cast<size_t>(Stream1->Size());
  return size == 0 || std::memcmp(Stream1->Memory(), Stream2->Memory(), size) == 0;
}

int DivRoundUp(int A, int B) { return A / B + (A % B != 0 ? 1 : 0); }

int RangeMiddle(int Bound1, int Bound2) { return FloorDiv(Bound1 + Bound2, 2); }

TSize MakeSize(int AWidth, int AHeight) { return TSize(AWidth, AHeight); }
