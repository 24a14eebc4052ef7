// Repository items shared by editors and grid columns, the repository that
// holds them, and the registry of editor kinds.
#include <algorithm>

#include "editors/kvEdit.h"
#include "platform/rtl/Classes.h"

IMPLEMENT_CLASS(TkvEditRepositoryItem)
IMPLEMENT_CLASS(TkvEditRepository)

namespace {
TkvRegisteredClasses* gEditPropertiesRegistry = nullptr;
TkvEditRepository* gDefaultEditRepository = nullptr;
}  // namespace

TkvEditRepositoryItem::TkvEditRepositoryItem(TComponent* AOwner)
    : TkvEditRepositoryItem(AOwner, TkvCustomEditProperties::StaticClass()) {}

TkvEditRepositoryItem::TkvEditRepositoryItem(TComponent* AOwner, TkvCustomEditPropertiesClass APropertiesClass)
    : TComponent(AOwner), fProperties(APropertiesClass->Create(this)) {
  fProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TkvEditRepositoryItem::NotifyPropertiesChanged));
}

TkvEditRepositoryItem::~TkvEditRepositoryItem() {
  // A listener may leave the list while it hears of the item's end.
  for (size_t i = fListeners.size(); i-- > 0;) {
    if (i >= fListeners.size()) continue;
    fListeners[i]->ItemRemoved(this);
  }
  fListeners.clear();
  SetRepository(nullptr);
  fProperties->SetOnPropertiesChanged(nullptr);
  fProperties.reset();
}

void TkvEditRepositoryItem::NotifyPropertiesChanged(TObject* Sender) {
  (void)Sender;
  for (size_t i = fListeners.size(); i-- > 0;) {
    if (i >= fListeners.size()) continue;
    fListeners[i]->PropertiesChanged(this);
  }
}

void TkvEditRepositoryItem::AddListener(IkvEditRepositoryItemListener* AListener) {
  if (AListener && std::find(fListeners.begin(), fListeners.end(), AListener) == fListeners.end())
    fListeners.push_back(AListener);
}

void TkvEditRepositoryItem::RemoveListener(IkvEditRepositoryItemListener* AListener) {
  fListeners.erase(std::remove(fListeners.begin(), fListeners.end(), AListener), fListeners.end());
}

TkvCustomEditPropertiesClass TkvEditRepositoryItem::GetPropertiesClass() const {
  return fProperties ? fProperties->ClassType() : TkvCustomEditProperties::StaticClass();
}

void TkvEditRepositoryItem::GetShortClassName(String& AText) const {
  static const String kPrefix = "TkvEditRepository";
  const String name = ClassName();
  const size_t at = name.find(kPrefix);
  AText = at == String::npos ? String() : name.substr(at + kPrefix.size());
  if (fRepository) AText = fRepository->Name() + AText;
}

void TkvEditRepositoryItem::CopyPropertiesFrom(const TkvCustomEditProperties* AProperties) {
  fProperties->Assign(AProperties);
}

void TkvEditRepositoryItem::SetRepository(TkvEditRepository* Value) {
  if (Value == fRepository) return;
  TkvEditRepository* old = fRepository;
  fRepository = Value;
  if (old) old->RemoveItem(this);
  if (fRepository) fRepository->AddItem(this);
}

TComponent* TkvEditRepositoryItem::GetParentComponent() const { return fRepository; }

void TkvEditRepositoryItem::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  if (auto* repository = dynamic_cast<TkvEditRepository*>(Value)) SetRepository(repository);
}

void TkvEditRepositoryItem::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  if (auto* repository = dynamic_cast<TkvEditRepository*>(Reader->Parent())) SetRepository(repository);
}

TkvEditRepository::~TkvEditRepository() {
  while (!fItems.empty()) delete fItems.back();
}

TkvEditRepositoryItem* TkvEditRepository::CreateItem(TkvEditRepositoryItemClass AItemClass) {
  return CreateItemEx(AItemClass, this);
}

TkvEditRepositoryItem* TkvEditRepository::CreateItemEx(TkvEditRepositoryItemClass AItemClass, TComponent* AOwner) {
  TComponent* made = AItemClass->Create(AOwner);
  auto* item = dynamic_cast<TkvEditRepositoryItem*>(made);
  if (!item) {
    delete made;
    return nullptr;
  }
  item->SetRepository(this);
  return item;
}

void TkvEditRepository::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TkvEditRepositoryItem* item : fItems)
    if (item->Owner() == Root) Proc(item);
}

void TkvEditRepository::AddItem(TkvEditRepositoryItem* AItem) {
  if (std::find(fItems.begin(), fItems.end(), AItem) != fItems.end()) return;
  fItems.push_back(AItem);
  AItem->SetRepository(this);
}

void TkvEditRepository::RemoveItem(TkvEditRepositoryItem* AItem) {
  auto it = std::find(fItems.begin(), fItems.end(), AItem);
  if (it == fItems.end()) return;
  fItems.erase(it);
  if (AItem->Repository() == this) AItem->SetRepository(nullptr);
}

TkvRegisteredClasses* EditPropertiesRegistry() {
  if (!gEditPropertiesRegistry) {
    gEditPropertiesRegistry = new TkvRegisteredClasses(false);
    gEditPropertiesRegistry->SetSorted(true);
  }
  return gEditPropertiesRegistry;
}

TkvEditRepository* GetDefaultEditRepository() {
  if (!gDefaultEditRepository) gDefaultEditRepository = new TkvEditRepository(nullptr);
  return gDefaultEditRepository;
}

void kvEditRepositoryFinalization() {
  delete gEditPropertiesRegistry;
  gEditPropertiesRegistry = nullptr;
  TkvEditRepository* repository = gDefaultEditRepository;
  gDefaultEditRepository = nullptr;
  delete repository;
}
