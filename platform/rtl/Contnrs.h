// Lists of objects: TObjectList frees the objects it owns when they leave it.
#pragma once

#include "platform/rtl/Classes.h"

class TObjectList : public TList {
  DECLARE_CLASS(TObjectList, TList)
 public:
  explicit TObjectList(bool AOwnsObjects = true) : fOwnsObjects(AOwnsObjects) {}
  ~TObjectList() override;

  int Add(TObject* AObject) { return TList::Add(AObject); }
  void Insert(int Index, TObject* AObject) { TList::Insert(Index, AObject); }
  int IndexOf(const TObject* AObject) const { return TList::IndexOf(AObject); }
  int Remove(const TObject* AObject) { return TList::Remove(AObject); }
  // Takes the object out without freeing it.
  TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
  TObject* First() const { return static_cast<TObject*>(TList::First()); }
  TObject* Last() const { return static_cast<TObject*>(TList::Last()); }
  // Index of the first object of class AClass (or, not exact, of a descendant) from AStartAt on; -1 if none.
  int FindInstanceOf(TClass AClass, bool AExact = true, int AStartAt = 0) const;

  TObject* Items(int Index) const { return static_cast<TObject*>(TList::Items(Index)); }
  void SetItems(int Index, TObject* AObject) { TList::SetItems(Index, AObject); }
  TObject* operator[](int Index) const { return Items(Index); }
  template <class T>
  T* ItemAs(int Index) const { return static_cast<T*>(Items(Index)); }
  bool OwnsObjects() const { return fOwnsObjects; }
  void SetOwnsObjects(bool Value) { fOwnsObjects = Value; }

 protected:
  void Notify(void* Ptr, TListNotification Action) override;

 private:
  bool fOwnsObjects;
};
