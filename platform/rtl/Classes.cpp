// Lists, bits, persistent objects and components.
#include "platform/rtl/Classes.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <strings.h>

IMPLEMENT_CLASS(TList)
IMPLEMENT_CLASS(TBits)
IMPLEMENT_CLASS(TPersistent)
IMPLEMENT_CLASS(TComponent)
IMPLEMENT_CLASS(TBasicAction)
IMPLEMENT_CLASS(TBasicActionLink)

namespace {

constexpr int MaxListSize = std::numeric_limits<int>::max() / 16;

// Hoare partition with both scans bounded by the range: a compare that is not
// a strict weak order can give a strange order but never reads outside it.
// Recursing into the smaller part keeps the stack depth logarithmic.
void QuickSort(std::vector<void*>& items, int left, int right, const TListSortCompare& compare) {
  while (left < right) {
    int i = left;
    int j = right;
    void* pivot = items[static_cast<size_t>(left + (right - left) / 2)];
    do {
      while (i < right && compare(items[static_cast<size_t>(i)], pivot) < 0) ++i;
      while (j > left && compare(items[static_cast<size_t>(j)], pivot) > 0) --j;
      if (i <= j) {
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - left < right - i) {
      if (left < j) QuickSort(items, left, j, compare);
      left = i;
    } else {
      if (i < right) QuickSort(items, i, right, compare);
      right = j;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TList
// ---------------------------------------------------------------------------

TList::~TList() = default;

void TList::Error(const char* message, Int64 data) {
  throw EListError(String(message) + " (" + std::to_string(data) + ")");
}

int TList::Add(void* Item) {
  int index = Count();
  if (index == fCapacity) Grow();
  fItems.push_back(Item);
  if (Item) Notify(Item, lnAdded);
  return index;
}

void TList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

void TList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) Error("List index out of bounds", Index);
  void* item = fItems[static_cast<size_t>(Index)];
  fItems.erase(fItems.begin() + Index);
  if (item) Notify(item, lnDeleted);
}

void TList::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count()) Error("List index out of bounds", Index1);
  if (Index2 < 0 || Index2 >= Count()) Error("List index out of bounds", Index2);
  std::swap(fItems[static_cast<size_t>(Index1)], fItems[static_cast<size_t>(Index2)]);
}

TList* TList::Expand() {
  if (Count() == fCapacity) Grow();
  return this;
}

void* TList::Extract(void* Item) {
  int index = IndexOf(Item);
  if (index < 0) return nullptr;
  fItems.erase(fItems.begin() + index);
  Notify(Item, lnExtracted);
  return Item;
}

void* TList::First() const { return Items(0); }

void* TList::Last() const { return Items(Count() - 1); }

int TList::IndexOf(const void* Item) const {
  auto it = std::find(fItems.begin(), fItems.end(), Item);
  return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

void TList::Insert(int Index, void* Item) {
  if (Index < 0 || Index > Count()) Error("List index out of bounds", Index);
  if (Count() == fCapacity) Grow();
  fItems.insert(fItems.begin() + Index, Item);
  if (Item) Notify(Item, lnAdded);
}

void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (CurIndex < 0 || CurIndex >= Count()) Error("List index out of bounds", CurIndex);
  if (NewIndex < 0 || NewIndex >= Count()) Error("List index out of bounds", NewIndex);
  void* item = fItems[static_cast<size_t>(CurIndex)];
  fItems.erase(fItems.begin() + CurIndex);
  fItems.insert(fItems.begin() + NewIndex, item);
}

int TList::Remove(const void* Item) {
  int index = IndexOf(Item);
  if (index >= 0) Delete(index);
  return index;
}

void TList::Pack() {
  fItems.erase(std::remove(fItems.begin(), fItems.end(), nullptr), fItems.end());
}

void TList::Sort(const TListSortCompare& Compare) {
  if (Count() > 1) QuickSort(fItems, 0, Count() - 1, Compare);
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0 || NewCount > MaxListSize) Error("List count out of bounds", NewCount);
  if (NewCount > fCapacity) SetCapacity(NewCount);
  if (NewCount > Count()) {
    fItems.resize(static_cast<size_t>(NewCount), nullptr);
  } else {
    for (int i = Count() - 1; i >= NewCount; --i) Delete(i);
  }
}

void TList::SetCapacity(int NewCapacity) {
  if (NewCapacity < Count() || NewCapacity > MaxListSize) Error("List capacity out of bounds", NewCapacity);
  if (NewCapacity > fCapacity) fItems.reserve(static_cast<size_t>(NewCapacity));
  fCapacity = NewCapacity;
}

void* TList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) Error("List index out of bounds", Index);
  return fItems[static_cast<size_t>(Index)];
}

void TList::SetItems(int Index, void* Item) {
  if (Index < 0 || Index >= Count()) Error("List index out of bounds", Index);
  void* old = fItems[static_cast<size_t>(Index)];
  if (old == Item) return;
  fItems[static_cast<size_t>(Index)] = Item;
  if (old) Notify(old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

void TList::Notify(void*, TListNotification) {}

void TList::Grow() {
  int delta = fCapacity > 64 ? fCapacity / 4 : fCapacity > 8 ? 16 : 4;
  SetCapacity(std::min(MaxListSize, fCapacity + delta));
}

// ---------------------------------------------------------------------------
// TBits
// ---------------------------------------------------------------------------

void TBits::SetSize(int Value) {
  if (Value < 0 || Value > MaxListSize) throw EBitsError("Bits index out of range");
  fBits.resize(static_cast<size_t>(Value), false);
}

bool TBits::Bits(int Index) const {
  if (Index < 0 || Index >= Size()) throw EBitsError("Bits index out of range");
  return fBits[static_cast<size_t>(Index)];
}

void TBits::SetBits(int Index, bool Value) {
  if (Index < 0 || Index >= MaxListSize) throw EBitsError("Bits index out of range");
  if (Index >= Size()) SetSize(Index + 1);
  fBits[static_cast<size_t>(Index)] = Value;
}

int TBits::OpenBit() const {
  auto it = std::find(fBits.begin(), fBits.end(), false);
  return static_cast<int>(it - fBits.begin());
}

// ---------------------------------------------------------------------------
// TPersistent
// ---------------------------------------------------------------------------

void TPersistent::Assign(const TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) const { Dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* Source) const {
  String source = Source ? Source->ClassName() : "nil";
  throw EConvertError("Cannot assign a " + source + " to a " + ClassName());
}

String TPersistent::GetNamePath() const { return ClassName(); }

void TPersistent::DefineProperties(TFiler*) {}

// ---------------------------------------------------------------------------
// TComponent
// ---------------------------------------------------------------------------

TComponent* TComponentMeta::Create(TComponent* AOwner) const {
  if (!fCreate) throw EAbstractError(String("Class ") + ClassName() + " cannot be created by its class reference");
  std::unique_ptr<TComponent> made(fCreate(AOwner));
  made->AfterConstruction();
  return made.release();
}

bool IsValidIdent(const String& Ident) {
  if (Ident.empty()) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(Ident[0])) return false;
  return std::all_of(Ident.begin() + 1, Ident.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

void TComponent::AfterConstruction() { fConstructed = true; }

TComponent::~TComponent() {
  Destroying();
  while (!fFreeNotifies.empty()) {
    TComponent* peer = fFreeNotifies.back();
    fFreeNotifies.pop_back();
    peer->DetachFreeNotify(this);
    peer->Notification(this, opRemove);
  }
  DestroyComponents();
  if (fOwner) fOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
  if (fComponentState.Contains(csDestroying)) return;
  fComponentState.Include(csDestroying);
  for (TComponent* c : fComponents) c->Destroying();
}

void TComponent::DestroyComponents() {
  // Every owned component is marked first, so none of them sees a sibling
  // already freed without knowing that the tree is going away.
  for (TComponent* c : fComponents) c->Destroying();
  while (!fComponents.empty()) {
    TComponent* instance = fComponents.back();
    fComponents.pop_back();
    UnindexName(instance);
    instance->fOwner = nullptr;
    delete instance;
  }
}

namespace {

// Names compare as strcasecmp compares them: ASCII letters without case.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct TFoldedHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {
    size_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(Folded(c))) * 1099511628211ull;
    return h;
  }
};

struct TFoldedEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return Folded(x) == Folded(y);
           });
  }
};

// Below this many owned components a lookup reads them all.
constexpr size_t kIndexedFrom = 16;

}  // namespace

struct TComponent::TNameIndex {
  std::unordered_map<String, TComponent*, TFoldedHash, TFoldedEqual> byName;
};

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  if (!fNameIndex && fComponents.size() >= kIndexedFrom) {
    auto* self = const_cast<TComponent*>(this);
    self->fNameIndex = std::make_unique<TNameIndex>();
    for (TComponent* c : fComponents) self->IndexName(c);
  }
  if (fNameIndex) {
    // strcasecmp reads up to the first NUL.
    auto it = fNameIndex->byName.find(std::string_view(AName.c_str()));
    if (it == fNameIndex->byName.end()) return nullptr;
    if (it->second) return it->second;
  }
  for (TComponent* c : fComponents)
    if (::strcasecmp(c->fName.c_str(), AName.c_str()) == 0) return c;
  return nullptr;
}

void TComponent::IndexName(TComponent* AComponent) {
  if (!fNameIndex || AComponent->fName.empty()) return;
  auto [it, added] = fNameIndex->byName.emplace(AComponent->fName, AComponent);
  if (!added && it->second != AComponent) it->second = nullptr;  // shared: found in order
}

void TComponent::UnindexName(TComponent* AComponent) {
  if (!fNameIndex || AComponent->fName.empty()) return;
  auto it = fNameIndex->byName.find(std::string_view(AComponent->fName));
  if (it == fNameIndex->byName.end()) return;
  if (it->second == AComponent) {
    fNameIndex->byName.erase(it);
  } else if (!it->second) {
    // One of several leaves: the name maps to the one left if it is one.
    TComponent* left = nullptr;
    int count = 0;
    for (TComponent* c : fComponents)
      if (c != AComponent && ::strcasecmp(c->fName.c_str(), AComponent->fName.c_str()) == 0 && count++ == 0) left = c;
    if (count == 0) fNameIndex->byName.erase(it);
    else if (count == 1) it->second = left;
  }
}

void TComponent::ChangeName(const String& NewName) {
  if (fOwner) fOwner->UnindexName(this);
  fName = NewName;
  if (fOwner) fOwner->IndexName(this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->fOwner == this) return;
  ValidateRename(AComponent, String(), AComponent->fName);
  if (AComponent->fOwner) AComponent->fOwner->RemoveComponent(AComponent);
  fComponents.push_back(AComponent);
  AComponent->fOwner = this;
  IndexName(AComponent);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->fOwner != this) return;
  Notification(AComponent, opRemove);
  UnindexName(AComponent);
  auto it = std::find(fComponents.begin(), fComponents.end(), AComponent);
  if (it != fComponents.end()) fComponents.erase(it);
  AComponent->fOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  fComponentState.Include(csFreeNotification);
  if (std::find(fFreeNotifies.begin(), fFreeNotifies.end(), AComponent) != fFreeNotifies.end()) return;
  fFreeNotifies.push_back(AComponent);
  AComponent->FreeNotification(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  DetachFreeNotify(AComponent);
  AComponent->DetachFreeNotify(this);
}

void TComponent::DetachFreeNotify(TComponent* AComponent) {
  auto it = std::find(fFreeNotifies.begin(), fFreeNotifies.end(), AComponent);
  if (it != fFreeNotifies.end()) fFreeNotifies.erase(it);
}

void TComponent::CollectTree(std::vector<TComponent*>& out) {
  out.push_back(this);
  for (TComponent* c : fComponents) c->CollectTree(out);
}

void TComponent::BeginLoading() {
  std::vector<TComponent*> tree;
  CollectTree(tree);
  for (TComponent* c : tree) c->fComponentState.Include(csLoading);
}

void TComponent::EndLoading() {
  std::vector<TComponent*> tree;
  CollectTree(tree);
  // A Loaded handler may free a component of the tree; the links tell.
  std::vector<TWeakRef<TComponent>> links(tree.begin(), tree.end());
  for (auto& link : links) {
    TComponent* c = link.Get();
    if (!c || !c->fComponentState.Contains(csLoading)) continue;
    c->Loaded();
    if ((c = link.Get())) c->fComponentState.Exclude(csLoading);
  }
}

void TComponent::SetName(const String& NewName) {
  if (fName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("Component name \"" + NewName + "\" is not valid");
  if (fOwner)
    fOwner->ValidateRename(this, fName, NewName);
  else
    ValidateRename(nullptr, fName, NewName);
  ChangeName(NewName);
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  if (AComponent && ::strcasecmp(CurName.c_str(), NewName.c_str()) != 0) {
    TComponent* other = FindComponent(NewName);
    if (other && other != AComponent) throw EComponentError("A component named " + NewName + " already exists");
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return fComponents[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (!fOwner) return -1;
  auto& list = fOwner->fComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (!fOwner) return;
  int cur = ComponentIndex();
  if (cur < 0) return;
  auto& list = fOwner->fComponents;
  Value = std::clamp(Value, 0, static_cast<int>(list.size()) - 1);
  if (Value == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

void TComponent::Loaded() { fComponentState.Exclude(csLoading); }

void TComponent::Updated() { fComponentState.Exclude(csUpdating); }

// ---------------------------------------------------------------------------
// TBasicAction and its links
// ---------------------------------------------------------------------------

TBasicAction::~TBasicAction() {
  for (TBasicActionLink* link : fClients) link->fAction = nullptr;
  fClients.clear();
}

bool TBasicAction::Execute() {
  if (!fOnExecute) return false;
  fOnExecute(this);
  return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  if (Value && std::find(fClients.begin(), fClients.end(), Value) == fClients.end()) fClients.push_back(Value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  fClients.erase(std::remove(fClients.begin(), fClients.end(), Value), fClients.end());
}

void TBasicAction::SetOnExecute(TNotifyEvent Value) {
  if (fOnExecute == Value) return;
  fOnExecute = std::move(Value);
  Change();
}

void TBasicAction::Change() {
  // A client's handler may leave the action meanwhile.
  const std::vector<TBasicActionLink*> clients = fClients;
  for (TBasicActionLink* link : clients)
    if (std::find(fClients.begin(), fClients.end(), link) != fClients.end()) link->Change();
}

TBasicActionLink::~TBasicActionLink() {
  if (fAction) fAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (fAction == Value) return;
  if (fAction) fAction->UnRegisterChanges(this);
  fAction = Value;
  if (fAction) fAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!fAction) return false;
  const TWeakRef<TBasicAction> action(fAction);
  fAction->SetActionComponent(AComponent);
  try {
    const bool result = fAction->Execute();
    if (action) action->SetActionComponent(nullptr);
    return result;
  } catch (...) {
    if (action) action->SetActionComponent(nullptr);
    throw;
  }
}

void TBasicActionLink::Change() {
  if (auto handler = fOnChange) handler(fAction);
}

bool TComponent::ExecuteAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->ExecuteTarget(this);
  return true;
}

bool TComponent::UpdateAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->UpdateTarget(this);
  return true;
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Counting down with a bounds check each step: a handler may remove owned
  // components while the notice spreads.
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    if (i >= ComponentCount()) continue;
    fComponents[static_cast<size_t>(i)]->Notification(AComponent, Operation);
  }
}

void TComponent::SetChildOrder(TComponent*, int) {}

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

void TComponent::SetParentComponent(TComponent*) {}

// ---------------------------------------------------------------------------
// TCollection / TCollectionItem
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TCollectionItem)
IMPLEMENT_CLASS(TCollection)
IMPLEMENT_CLASS(TOwnedCollection)

TCollectionItem* TCollectionItemMeta::Create(TCollection* Collection) const {
  if (!fCreate) throw EAbstractError(String("Class ") + ClassName() + " cannot be created by its class reference");
  return fCreate(Collection);
}

TCollectionItem::TCollectionItem(TCollection* Collection) {
  if (Collection) Collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() {
  if (fCollection) fCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (fCollection == Value) return;
  if (fCollection) fCollection->RemoveItem(this);
  if (Value) {
    Value->InsertItem(this);
    Value->Added(this);
  }
}

int TCollectionItem::Index() const {
  if (!fCollection) return -1;
  auto& items = fCollection->fItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  int cur = Index();
  if (cur < 0 || cur == Value) return;
  auto& items = fCollection->fItems;
  if (Value < 0 || Value >= static_cast<int>(items.size()))
    throw EListError("List index out of bounds (" + std::to_string(Value) + ")");
  items.erase(items.begin() + cur);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

String TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayName(const String&) { Changed(false); }

String TCollectionItem::GetNamePath() const {
  if (!fCollection) return ClassName();
  return fCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

void TCollectionItem::Changed(bool AllItems) {
  if (fCollection && fCollection->fUpdateCount == 0) fCollection->Update(AllItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() const { return fCollection; }

TCollection::TCollection(TCollectionItemClass ItemClass) : fItemClass(ItemClass) {}

TCollection::~TCollection() {
  // No Update calls while the collection goes away.
  fUpdateCount = 1;
  Clear();
}

TCollectionItem* TCollection::Add() {
  TCollectionItem* item = fItemClass->Create(this);
  Added(item);
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  if (Index < 0 || Index > Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  BeginUpdate();
  TCollectionItem* item;
  try {
    item = Add();
    item->SetIndex(Index);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (fItems.empty()) return;
  BeginUpdate();
  try {
    while (!fItems.empty()) Delete(Count() - 1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TCollection*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    Clear();
    for (TCollectionItem* item : source->fItems) Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::BeginUpdate() { ++fUpdateCount; }

void TCollection::EndUpdate() {
  if (fUpdateCount == 0) return;
  --fUpdateCount;
  Changed();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : fItems)
    if (item->fID == ID) return item;
  return nullptr;
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return fItems[static_cast<size_t>(Index)];
}

String TCollection::GetNamePath() const {
  TPersistent* owner = GetOwner();
  return owner ? owner->GetNamePath() : String(ClassName());
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed() {
  if (fUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  fItems.push_back(Item);
  Item->fCollection = this;
  Item->fID = fNextID++;
}

void TCollection::Added(TCollectionItem* Item) {
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, cnExtracting);
  auto it = std::find(fItems.begin(), fItems.end(), Item);
  if (it != fItems.end()) fItems.erase(it);
  Item->fCollection = nullptr;
  Changed();
}
