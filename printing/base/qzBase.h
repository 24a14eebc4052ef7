// The printing system's class registries and object bases: lists of classes,
// class factories (the newest registration first), class maps that find the
// map item serving a class by its nearest registered ancestor, the list of
// classes registered for streaming, process-wide singletons, the update
// bracket of the printing system's objects, and the event system through
// which its parts tell each other of changes.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/rtl/Classes.h"

// --- class lists, factories and maps --------------------------------------------

class TqzClassList : public TObject {
  DECLARE_CLASS(TqzClassList, TObject)
 public:
  // Appends the class, unless Check is set and the class is in the list already.
  void AddClass(TClass Class, bool Check = true);
  void InsertClass(int Index, TClass Class) { fClasses.insert(fClasses.begin() + std::clamp(Index, 0, Count()), Class); }
  void RemoveClass(TClass Class);
  int IndexOf(TClass Class) const;
  TClass GetClass(int Index) const { return fClasses.at(size_t(Index)); }
  int Count() const { return int(fClasses.size()); }
  void Clear() { fClasses.clear(); }

 private:
  std::vector<TClass> fClasses;
};

// Classes a factory makes, the most recently registered first.
class TqzCustomClassFactory : public TObject {
  DECLARE_CLASS(TqzCustomClassFactory, TObject)
 public:
  // Inserts the class at the front unless it is there already.
  void Register(TClass Class);
  void Unregister(TClass Class);
  int Count() const { return fClasses.Count(); }
  TClass Items(int Index) const { return fClasses.GetClass(Index); }
  // The first registered class (the newest), nullptr when none.
  TClass First() const { return Count() ? Items(0) : nullptr; }

 private:
  TqzClassList fClasses;
};

// The class-method descriptor of a map item class: the class it serves.
class TqzCustomClassMapItemMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // nullptr in the base.
  virtual TClass PairClass() const { return nullptr; }
};

// A map item class that serves Pair (DECLARE_CLASS_META(C, Base, TqzClassMapPair<Pair>)).
template <class Pair, class Base = TqzCustomClassMapItemMeta>
class TqzClassMapPair : public Base {
 public:
  using Base::Base;
  TClass PairClass() const override { return Pair::StaticClass(); }
};

class TqzCustomClassMapItem : public TObject {
  DECLARE_CLASS_META(TqzCustomClassMapItem, TObject, TqzCustomClassMapItemMeta)
 public:
  static TClass PairClassOf(TClass ItemClass);
};

// Registered map item classes; a class is served by the item whose pair class
// is its nearest ancestor (itself first).
class TqzCustomClassMaps : public TObject {
  DECLARE_CLASS(TqzCustomClassMaps, TObject)
 public:
  void Register(TClass ItemClass);    // a map item class (TqzCustomClassMapItem or below)
  void Unregister(TClass ItemClass);
  int Count() const { return fItems.Count(); }
  TClass Items(int Index) const { return fItems.GetClass(Index); }
  // Searched from the last registered to the first: the item class whose pair
  // class is the nearest ancestor of Class (an exact match wins; among equally
  // near ones the later registered); nullptr when none.
  TClass PairByClass(TClass Class) const;

 private:
  TqzClassList fItems;
};

// The classes the printing system registers for component streaming.
class TqzPersistentClassList : public TObject {
  DECLARE_CLASS(TqzPersistentClassList, TObject)
 public:
  ~TqzPersistentClassList() override;
  // Registers the class for streaming (once).
  void Add(TClass Class);
  // Unregisters it.
  void Remove(TClass Class);
  int Count() const { return fClasses.Count(); }

 private:
  TqzClassList fClasses;
};

// --- singletons ------------------------------------------------------------------------

// A process-wide object per class: made on first use through Instance,
// InitializeInstance run then; ReleaseInstance runs FinalizeInstance and
// frees it (a unit's finalization does so for its singletons). A class is a
// singleton of its own, apart from its ancestors and descendants.
class TBaseqzPSSingleton : public TObject {
  DECLARE_CLASS(TBaseqzPSSingleton, TObject)
 public:
  // The instance of the class, made on first use (with its default constructor).
  static TBaseqzPSSingleton* InstanceOf(TClass Class);
  template <class C>
  static C* Instance() {
    return static_cast<C*>(InstanceOf(C::StaticClass()));
  }
  // The instance when there is one, else nullptr (never makes one).
  static TBaseqzPSSingleton* ExistingInstanceOf(TClass Class);
  // Frees the instance when there is one; never raises (a failing
  // FinalizeInstance still frees it).
  static void ReleaseInstanceOf(TClass Class);
  template <class C>
  static void ReleaseInstance() {
    ReleaseInstanceOf(C::StaticClass());
  }

 protected:
  virtual void InitializeInstance() {}
  virtual void FinalizeInstance() {}
};

// --- the update bracket -------------------------------------------------------------

// Counted update brackets: a change inside one is reported once, when the
// outermost EndUpdate closes it; CancelUpdate closes without reporting.
class TqzBaseObject : public TPersistent {
  DECLARE_CLASS(TqzBaseObject, TPersistent)
 public:
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  bool IsLocked() const { return fUpdateCount > 0; }

 protected:
  // Marks a change: reported at once outside a bracket, else when it closes.
  void Changed();
  // Reports a change (called outside brackets only).
  virtual void DoChanged() {}

 private:
  int fUpdateCount = 0;
  bool fChangedWhileLocked = false;
};

// --- events ----------------------------------------------------------------------------

// A printing-system event: made by its sender and handed to ProcessPSEvent,
// which delivers and frees it; nobody else frees or keeps it.
class TqzEvent : public TObject {
  DECLARE_CLASS(TqzEvent, TObject)
 public:
  explicit TqzEvent(TObject* ASender) : fSender(ASender) {}
  TObject* Sender() const { return fSender; }
  // A subscriber that marks the event handled stops its delivery.
  bool Handled() const { return fHandled; }
  void SetHandled(bool Value) { fHandled = Value; }

 private:
  TObject* fSender;
  bool fHandled = false;
};

// A receiver of the events of the classes it subscribes to (and their
// descendants), registered with the event system while it lives.
class TqzEventSubscriber : public TObject {
  DECLARE_CLASS(TqzEventSubscriber, TObject)
 public:
  explicit TqzEventSubscriber(std::initializer_list<TClass> EventClasses);
  ~TqzEventSubscriber() override;
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value) { fEnabled = Value; }
  bool SupportsEvent(TClass EventClass) const;
  const std::vector<TClass>& EventClasses() const { return fEventClasses; }
  // The event being delivered (nullptr outside a delivery).
  TqzEvent* ActiveEvent() const { return fActiveEvent; }

 protected:
  // Called for each delivered event of a subscribed class, ActiveEvent set.
  virtual void ReceiveEvent(TqzEvent* Event) = 0;

 private:
  friend class TqzPSEventSystem;
  std::vector<TClass> fEventClasses;
  bool fEnabled = true;
  TqzEvent* fActiveEvent = nullptr;
};

// Delivers events to the registered subscribers.
class TqzPSEventSystem : public TBaseqzPSSingleton {
  DECLARE_CLASS(TqzPSEventSystem, TBaseqzPSSingleton)
 public:
  void RegisterSubscriber(TqzEventSubscriber* Subscriber);
  void UnregisterSubscriber(TqzEventSubscriber* Subscriber);
  int SubscriberCount() const { return int(fSubscribers.size()); }
  // The event classes sent so far (each once).
  const TqzClassList& EventClasses() const { return fEventClasses; }
  // Delivers the event to every enabled subscriber that supports its class,
  // in the order they registered (one that registers meanwhile waits for the
  // next event; one freed meanwhile is skipped). A subscriber's exception
  // goes to the application's handler and the next one still receives the
  // event; an event marked handled goes no further. The event is freed and
  // the reference cleared, also when delivery fails.
  void ProcessEvent(TqzEvent*& Event);

 private:
  std::vector<TqzEventSubscriber*> fSubscribers;
  TqzClassList fEventClasses;
};

// The process-wide event system (made on first use).
TqzPSEventSystem* PSEventSystem();
// PSEventSystem()->ProcessEvent(Event).
void ProcessPSEvent(TqzEvent*& Event);

// Unit start-up and shutdown: shutdown frees the event system.
void qzBaseInitialization();
void qzBaseFinalization();
