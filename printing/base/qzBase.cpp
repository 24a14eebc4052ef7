// The printing system's class registries, singletons, update bracket and event system.
#include "printing/base/qzBase.h"

#include <algorithm>
#include <map>

#include "platform/gui/Forms.h"

IMPLEMENT_CLASS(TqzClassList)
IMPLEMENT_CLASS(TqzCustomClassFactory)
IMPLEMENT_CLASS(TqzCustomClassMapItem)
IMPLEMENT_CLASS(TqzCustomClassMaps)
IMPLEMENT_CLASS(TqzPersistentClassList)
IMPLEMENT_CLASS(TBaseqzPSSingleton)
IMPLEMENT_CLASS(TqzBaseObject)
IMPLEMENT_CLASS(TqzEvent)
IMPLEMENT_CLASS(TqzEventSubscriber)
IMPLEMENT_CLASS(TqzPSEventSystem)

// --- class lists, factories and maps --------------------------------------------

void TqzClassList::AddClass(TClass Class, bool Check) {
  if (!Class || (Check && IndexOf(Class) >= 0)) return;
  fClasses.push_back(Class);
}

void TqzClassList::RemoveClass(TClass Class) { std::erase(fClasses, Class); }

int TqzClassList::IndexOf(TClass Class) const {
  const auto it = std::find(fClasses.begin(), fClasses.end(), Class);
  return it == fClasses.end() ? -1 : int(it - fClasses.begin());
}

void TqzCustomClassFactory::Register(TClass Class) {
  if (!Class || fClasses.IndexOf(Class) >= 0) return;
  fClasses.InsertClass(0, Class);
}

void TqzCustomClassFactory::Unregister(TClass Class) { fClasses.RemoveClass(Class); }

TClass TqzCustomClassMapItem::PairClassOf(TClass ItemClass) {
  const auto* meta = dynamic_cast<const TqzCustomClassMapItemMeta*>(ItemClass);
  return meta ? meta->PairClass() : nullptr;
}

void TqzCustomClassMaps::Register(TClass ItemClass) {
  if (ItemClass && ItemClass->InheritsFrom(TqzCustomClassMapItem::StaticClass())) fItems.AddClass(ItemClass);
}

void TqzCustomClassMaps::Unregister(TClass ItemClass) { fItems.RemoveClass(ItemClass); }

TClass TqzCustomClassMaps::PairByClass(TClass Class) const {
  if (!Class) return nullptr;
  TClass best = nullptr;
  int bestDistance = -1;
  for (int i = fItems.Count() - 1; i >= 0; --i) {
    const TClass pair = TqzCustomClassMapItem::PairClassOf(fItems.GetClass(i));
    const int distance = pair ? Class->InheritanceDistance(pair) : -1;
    if (distance >= 0 && (bestDistance < 0 || distance < bestDistance)) {
      best = fItems.GetClass(i);
      bestDistance = distance;
    }
  }
  return best;
}

TqzPersistentClassList::~TqzPersistentClassList() {
  for (int i = 0; i < fClasses.Count(); ++i) UnRegisterClass(fClasses.GetClass(i));
}

void TqzPersistentClassList::Add(TClass Class) {
  if (!Class || fClasses.IndexOf(Class) >= 0) return;
  RegisterClass(Class);
  fClasses.AddClass(Class);
}

void TqzPersistentClassList::Remove(TClass Class) {
  if (fClasses.IndexOf(Class) < 0) return;
  fClasses.RemoveClass(Class);
  UnRegisterClass(Class);
}

// --- singletons ------------------------------------------------------------------------

namespace {
std::map<TClass, TBaseqzPSSingleton*>& Singletons() {
  static auto& map = *new std::map<TClass, TBaseqzPSSingleton*>;
  return map;
}
}  // namespace

TBaseqzPSSingleton* TBaseqzPSSingleton::InstanceOf(TClass Class) {
  if (TBaseqzPSSingleton* existing = ExistingInstanceOf(Class)) return existing;
  if (!Class || !Class->InheritsFrom(StaticClass())) throw EInvalidOperation("Not a singleton class");
  auto* instance = static_cast<TBaseqzPSSingleton*>(Class->NewInstance());
  // Known before it starts, so that its start-up may ask for itself.
  Singletons()[Class] = instance;
  try {
    instance->InitializeInstance();
  } catch (...) {
    Singletons().erase(Class);
    delete instance;
    throw;
  }
  return instance;
}

TBaseqzPSSingleton* TBaseqzPSSingleton::ExistingInstanceOf(TClass Class) {
  const auto it = Singletons().find(Class);
  return it == Singletons().end() ? nullptr : it->second;
}

void TBaseqzPSSingleton::ReleaseInstanceOf(TClass Class) {
  const auto it = Singletons().find(Class);
  if (it == Singletons().end()) return;
  TBaseqzPSSingleton* instance = it->second;
  Singletons().erase(it);
  try {
    instance->FinalizeInstance();
  } catch (...) {
    // shutdown goes on: the instance is freed all the same
  }
  delete instance;
}

// --- the update bracket -------------------------------------------------------------

void TqzBaseObject::BeginUpdate() { ++fUpdateCount; }

void TqzBaseObject::EndUpdate() {
  if (fUpdateCount == 0) return;
  if (--fUpdateCount == 0 && std::exchange(fChangedWhileLocked, false)) DoChanged();
}

void TqzBaseObject::CancelUpdate() {
  if (fUpdateCount == 0) return;
  if (--fUpdateCount == 0) fChangedWhileLocked = false;
}

void TqzBaseObject::Changed() {
  if (IsLocked()) fChangedWhileLocked = true;
  else DoChanged();
}

// --- events ----------------------------------------------------------------------------

TqzEventSubscriber::TqzEventSubscriber(std::initializer_list<TClass> EventClasses) : fEventClasses(EventClasses) {
  PSEventSystem()->RegisterSubscriber(this);
}

TqzEventSubscriber::~TqzEventSubscriber() {
  if (auto* system = static_cast<TqzPSEventSystem*>(
          TBaseqzPSSingleton::ExistingInstanceOf(TqzPSEventSystem::StaticClass())))
    system->UnregisterSubscriber(this);
}

bool TqzEventSubscriber::SupportsEvent(TClass EventClass) const {
  return EventClass && std::any_of(fEventClasses.begin(), fEventClasses.end(),
                                   [&](TClass c) { return c && EventClass->InheritsFrom(c); });
}

void TqzPSEventSystem::RegisterSubscriber(TqzEventSubscriber* Subscriber) {
  if (Subscriber && std::find(fSubscribers.begin(), fSubscribers.end(), Subscriber) == fSubscribers.end())
    fSubscribers.push_back(Subscriber);
}

void TqzPSEventSystem::UnregisterSubscriber(TqzEventSubscriber* Subscriber) { std::erase(fSubscribers, Subscriber); }

void TqzPSEventSystem::ProcessEvent(TqzEvent*& Event) {
  TqzEvent* event = std::exchange(Event, nullptr);
  if (!event) return;
  struct TFree {
    TqzEvent* E;
    ~TFree() { delete E; }
  } free{event};
  fEventClasses.AddClass(event->ClassType());
  const std::vector<TqzEventSubscriber*> order = fSubscribers;
  for (TqzEventSubscriber* s : order) {
    // A handler may have freed a subscriber further down the list.
    if (std::find(fSubscribers.begin(), fSubscribers.end(), s) == fSubscribers.end()) continue;
    if (!s->Enabled() || !s->SupportsEvent(event->ClassType())) continue;
    TqzEvent* outer = std::exchange(s->fActiveEvent, event);
    try {
      s->ReceiveEvent(event);
    } catch (...) {
      if (std::find(fSubscribers.begin(), fSubscribers.end(), s) != fSubscribers.end()) s->fActiveEvent = outer;
      if (!Application) throw;
      Application->HandleException(s);
      continue;
    }
    if (std::find(fSubscribers.begin(), fSubscribers.end(), s) != fSubscribers.end()) s->fActiveEvent = outer;
    if (event->Handled()) break;
  }
}

TqzPSEventSystem* PSEventSystem() { return TBaseqzPSSingleton::Instance<TqzPSEventSystem>(); }

void ProcessPSEvent(TqzEvent*& Event) { PSEventSystem()->ProcessEvent(Event); }

void qzBaseInitialization() {}

void qzBaseFinalization() { TBaseqzPSSingleton::ReleaseInstance<TqzPSEventSystem>(); }
