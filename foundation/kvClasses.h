// Small building blocks of the control library: a persistent that knows its
// owner, a component with design-time links, two class registries (classes
// with display texts; item classes mapped to registered classes along the
// inheritance), the distribution of an available width among items, liveness
// links, a component that reports the destruction of others, a most-recently-
// used list, list helpers, integer helpers and the lookup of user-visible texts.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

#include <vector>

// A persistent that answers the owner given to its constructor.
class TkvInterfacedPersistent : public TPersistent {
  DECLARE_CLASS(TkvInterfacedPersistent, TPersistent)
 public:
  explicit TkvInterfacedPersistent(TPersistent* AOwner) : fOwner(AOwner) {}

 protected:
  TPersistent* GetOwner() const override { return fOwner; }

 private:
  TPersistent* fOwner;
};

class TkvComponent : public TComponent {
  DECLARE_CLASS(TkvComponent, TComponent)
 public:
  explicit TkvComponent(TComponent* AOwner) : TComponent(AOwner) {}
  // Clears every liveness link to the component.
  ~TkvComponent() override;

  bool InDesignMode() const { return ComponentState().Contains(csDesigning); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  // Links that only let a designer show sub-components; never stored.
  TComponent* FakeComponentLink1() const { return fFakeComponentLinks[0]; }
  TComponent* FakeComponentLink2() const { return fFakeComponentLinks[1]; }
  TComponent* FakeComponentLink3() const { return fFakeComponentLinks[2]; }

 protected:
  void Loaded() override;
  virtual void GetDesignLinkedComponents(std::vector<TComponent*>& List);
  void UpdateDesignLinks();

 private:
  TComponent* fFakeComponentLinks[3] = {nullptr, nullptr, nullptr};
};

// Items kept at given positions (the grid's pending group, sort and item
// indexes): storing past the end grows the list with nil entries.
class TkvGridOpenTableItemList : public TList {
  DECLARE_CLASS(TkvGridOpenTableItemList, TList)
 public:
  // The platform's list index error outside the list.
  void* GetItem(int Index) const { return Items(Index); }
  void SetItem(int Index, void* AItem) {
    if (Index >= Count()) SetCount(Index + 1);
    SetItems(Index, AItem);
  }
};

// ADest gets the count and the entries of ASource.
void CopyList(const TList* ASource, TList* ADest);

// Frees its items (TObject instances) when it is cleared.
class TkvObjectList : public TList {
  DECLARE_CLASS(TkvObjectList, TList)
 public:
  TkvObjectList() = default;
  ~TkvObjectList() override;
  void Clear() override;
};

class TkvOpenList : public TList {
  DECLARE_CLASS(TkvOpenList, TList)
 public:
  TkvOpenList() = default;
  void* ItemAt(int Index) const { return Items(Index); }
  // Grows the list to Index + 1 when it is shorter.
  void PutItem(int Index, void* Item);
  // The target gets the same count and items.
  void CopyTo(TList* Target) const;
};

// Classes with display texts; a description is the stored text up to the first "|".
class TkvRegisteredClasses : public TObject {
  DECLARE_CLASS(TkvRegisteredClasses, TObject)
 public:
  explicit TkvRegisteredClasses(bool ARegisterClasses = false) : fRegisterClasses(ARegisterClasses) {}
  ~TkvRegisteredClasses() override { Clear(); }

  int Count() const { return static_cast<int>(fItems.size()); }
  String Descriptions(int Index) const;
  TClass Items(int Index) const { return fItems.at(static_cast<size_t>(Index)).Class; }
  String GetDescription(int Index) const { return Descriptions(Index); }
  // The description of a registered class; empty for one not registered.
  String GetDescription(TClass AClass) const;
  int IndexOf(TClass AClass) const;
  TClass FindByClassName(const String& AName) const;
  void Register(TClass AClass, const String& ADescription);
  void Unregister(TClass AClass);
  bool Sorted() const { return fSorted; }
  void SetSorted(bool Value);
  void Clear() { fItems.clear(); }

  virtual int CompareItems(int Index1, int Index2) const;
  virtual void Sort();

 private:
  struct Entry {
    String Text;
    TClass Class;
  };
  std::vector<Entry> fItems;
  bool fRegisterClasses;
  bool fSorted = false;
};

// Item classes mapped to registered classes; a lookup finds the nearest
// registered ancestor.
class TkvRegisteredClassList : public TObject {
  DECLARE_CLASS(TkvRegisteredClassList, TObject)
 public:
  TkvRegisteredClassList() = default;

  virtual bool Find(TClass AItemClass, int& Index) const;
  virtual void Register(TClass AItemClass, TClass ARegisteredClass);
  virtual void Unregister(TClass AItemClass, TClass ARegisteredClass);
  TClass FindClass(TClass AItemClass) const;
  int Count() const { return static_cast<int>(fItems.size()); }
  TClass ItemClass(int Index) const { return fItems.at(static_cast<size_t>(Index)).first; }
  TClass RegisteredClass(int Index) const { return fItems.at(static_cast<size_t>(Index)).second; }
  void Clear() { fItems.clear(); }

 private:
  std::vector<std::pair<TClass, TClass>> fItems;
};

// Distribution of an available width ---------------------------------------------

class TkvAutoWidthItem : public TObject {
  DECLARE_CLASS(TkvAutoWidthItem, TObject)
 public:
  TkvAutoWidthItem() = default;
  int MinimumWidth = 0;
  int NaturalWidth = 0;
  bool IsFixed = false;
  int ResultWidth = -1;  // -1 until calculated
  // The names the printing and the grid use for the same fields.
  int& Width = NaturalWidth;
  int& MinWidth = MinimumWidth;
  bool& Fixed = IsFixed;
  int& AutoWidth = ResultWidth;
};

class TkvAutoWidthObject : public TObject {
  DECLARE_CLASS(TkvAutoWidthObject, TObject)
 public:
  explicit TkvAutoWidthObject(int ACapacity);
  ~TkvAutoWidthObject() override;

  TkvAutoWidthItem* NewItem();
  int Count() const { return static_cast<int>(fItems.size()); }
  TkvAutoWidthItem* GetItem(int Index) const { return fItems.at(static_cast<size_t>(Index)); }
  int TotalWidth() const;
  int AvailableSpace() const { return fAvailableSpace; }
  void SetAvailableSpace(int Value) { fAvailableSpace = Value; }
  // Fixed items keep their widths; the others share the rest in proportion to
  // their natural widths (the shares add up exactly), an item whose share does
  // not exceed its minimum is pinned at the minimum and the rest shared again.
  void Calculate();

 private:
  int fAvailableSpace = 0;
  std::vector<TkvAutoWidthItem*> fItems;
};

// Liveness links -------------------------------------------------------------

// One object reference, cleared when ResetObjectLinks runs for the object.
class TkvObjectLink : public TObject {
  DECLARE_CLASS(TkvObjectLink, TObject)
 public:
  explicit TkvObjectLink(TObject* ARef) : Ref(ARef) {}
  TObject* Ref;
};

// A caller that may be destroyed during an operation takes a link to itself,
// runs the operation and reads the link's reference afterwards: nil means it
// was freed meanwhile.
TkvObjectLink* CreateObjectLink(TObject* AObject);
void ReleaseObjectLink(TkvObjectLink* ALink);
void ResetObjectLinks(TObject* AObject);

// Reports the destruction of the components it was given.
using TkvSenderFreedEvent = TEvent<void(TComponent* ASender)>;
class TkvFreeNotificator : public TComponent {
  DECLARE_CLASS(TkvFreeNotificator, TComponent)
 public:
  explicit TkvFreeNotificator(TComponent* AOwner) : TComponent(AOwner) {}
  void AddSender(TComponent* ASender);
  void RemoveSender(TComponent* ASender);
  const TkvSenderFreedEvent& OnSenderFreed() const { return fOnSenderFreed; }
  void SetOnSenderFreed(TkvSenderFreedEvent Value) { fOnSenderFreed = std::move(Value); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TkvSenderFreedEvent fOnSenderFreed;
};

// Most recently used ---------------------------------------------------------------

class TkvMRUItem : public TObject {
  DECLARE_CLASS(TkvMRUItem, TObject)
 public:
  virtual bool Equals(const TkvMRUItem* AItem) const = 0;

 protected:
  TkvMRUItem() = default;
};

// Owns its items, most recent first; MaxCount 0 keeps all.
class TkvMRUItems : public TObject {
  DECLARE_CLASS(TkvMRUItems, TObject)
 public:
  TkvMRUItems() = default;
  ~TkvMRUItems() override { Clear(); }

  // An equal item moves to the front and AItem is freed; otherwise AItem goes in front.
  void Add(TkvMRUItem* AItem);
  int GetCount() const { return static_cast<int>(fItems.size()); }
  TkvMRUItem* GetItem(int Index) const { return fItems.at(static_cast<size_t>(Index)); }
  void Delete(int Index);
  void Clear();
  int IndexOf(const TkvMRUItem* AItem) const;
  int MaxCount() const { return fMaxCount; }
  void SetMaxCount(int Value);

 protected:
  // After items went (deleted, cleared, trimmed); not from the destructor.
  virtual void ItemsDeleted() {}

 private:
  void Trim();
  std::vector<TkvMRUItem*> fItems;
  int fMaxCount = 0;
};

// Texts shown to the user pass through here so that a translation table can
// be put in; none is installed, so the default text is always the answer.
String LocalizeDefaultText(const String& Text);
String LoadLocalizedResString(const char* const& ResourceString);

// Helpers --------------------------------------------------------------------------

// The persistent's owner as it reports it (a component's owner, a collection's
// holder, the owner given to a TkvInterfacedPersistent); nil for nil.
TPersistent* ComponentOwnerOf(const TPersistent* APersistent);
using TkvGetSubComponent = TComponent* (*)(TComponent* AOwner, int Index);
// Items owned by Caller whose names are longer than OldName and start with it
// (ignoring case) get NewName in front of the rest of their names; a name the
// platform refuses is skipped.
void RenameSubComponents(TComponent* AOwner, TComponent* ACaller, const String& ANewName,
                         TkvGetSubComponent AGetItem, int ACount, const String& AOldName);
// Bytes of the character at the 1-based byte position.
int CharByteLength(const String& Text, int Position);
bool StreamsEqual(TMemoryStream* Stream1, TMemoryStream* Stream2);
int DivRoundUp(int A, int B);
// (Bound1 + Bound2) / 2 rounded toward minus infinity.
int RangeMiddle(int Bound1, int Bound2);
TSize MakeSize(int AWidth, int AHeight);
