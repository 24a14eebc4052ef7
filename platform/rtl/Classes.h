// Containers, string lists, persistent objects, components, collections, streams and the
// component filer of the runtime library: the object infrastructure the window, database and
// control layers build on.
#pragma once

#include "platform/rtl/Sets.h"
#include "platform/rtl/System.h"

#include <array>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class TStream;
class TFiler;
class TReader;
class TWriter;
class TComponent;
class TBasicAction;

DECLARE_EXCEPTION(EBitsError, Exception)

// ---------------------------------------------------------------------------
// TList: an ordered list of untyped pointers
// ---------------------------------------------------------------------------

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Returns < 0, 0 or > 0. The sort stays within bounds even when the compare is
// inconsistent (say, "-1 either way"); the order is then unspecified.
using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

class TList : public TObject {
  DECLARE_CLASS(TList, TObject)
 public:
  TList() = default;
  // Virtual calls do not reach a derived list from here: a list whose Clear or
  // Notify frees the items calls Clear() in its own destructor.
  ~TList() override;

  int Add(void* Item);
  virtual void Clear();
  void Delete(int Index);
  void Exchange(int Index1, int Index2);
  TList* Expand();
  void* Extract(void* Item);
  void* First() const;
  void* Last() const;
  int IndexOf(const void* Item) const;
  void Insert(int Index, void* Item);
  void Move(int CurIndex, int NewIndex);
  int Remove(const void* Item);
  void Pack();  // removes the nil entries
  void Sort(const TListSortCompare& Compare);

  int Count() const { return static_cast<int>(fItems.size()); }
  void SetCount(int NewCount);
  int Capacity() const { return fCapacity; }
  void SetCapacity(int NewCapacity);
  void* Items(int Index) const;
  void SetItems(int Index, void* Item);
  void* operator[](int Index) const { return Items(Index); }
  template <class T>
  T* ItemAs(int Index) const { return static_cast<T*>(Items(Index)); }
  void* const* List() const { return fItems.data(); }

 protected:
  virtual void Notify(void* Ptr, TListNotification Action);
  virtual void Grow();
  [[noreturn]] static void Error(const char* message, Int64 data);

 private:
  std::vector<void*> fItems;
  int fCapacity = 0;
};

// ---------------------------------------------------------------------------
// TBits: a growable array of bits
// ---------------------------------------------------------------------------

class TBits : public TObject {
  DECLARE_CLASS(TBits, TObject)
 public:
  TBits() = default;
  int Size() const { return static_cast<int>(fBits.size()); }
  void SetSize(int Value);
  // Reading beyond Size raises EBitsError; setting beyond it grows the array.
  bool Bits(int Index) const;
  void SetBits(int Index, bool Value);
  bool operator[](int Index) const { return Bits(Index); }
  int OpenBit() const;  // index of the first clear bit (Size when all are set)

 private:
  std::vector<bool> fBits;
};

// ---------------------------------------------------------------------------
// TPersistent
// ---------------------------------------------------------------------------

class TPersistent : public TObject {
  DECLARE_CLASS(TPersistent, TObject)
 public:
  TPersistent() = default;
  // Copies Source into this object; a class that does not know Source asks
  // Source->AssignTo, and the default of that raises EConvertError.
  virtual void Assign(const TPersistent* Source);
  virtual String GetNamePath() const;

 protected:
  virtual void AssignTo(TPersistent* Dest) const;
  virtual TPersistent* GetOwner() const { return nullptr; }
  // The named values a filer stores for the object. Properties are not
  // streamed by reflection here, so everything an object streams (plain
  // values, binary payloads such as "Data") is defined in this one place.
  virtual void DefineProperties(TFiler* Filer);
  [[noreturn]] void AssignError(const TPersistent* Source) const;

 private:
  friend class TFiler;
  friend class TReader;
  friend class TWriter;
};

using TPersistentClass = TClass;

// ---------------------------------------------------------------------------
// TStrings / TStringList
// ---------------------------------------------------------------------------

enum TDuplicates { dupIgnore, dupAccept, dupError };
// Horizontal alignment of text, shared by fields and controls.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Abstract list of strings with an object per line. Controls derive from it to
// expose their item lists; the protected virtuals are what such a list must
// provide (Get, GetCount, Insert, Delete, Clear) and may refine.
class TStrings : public TPersistent {
  DECLARE_CLASS(TStrings, TPersistent)
 public:
  TStrings() = default;

  virtual int Add(const String& S);
  virtual int AddObject(const String& S, TObject* AObject);
  void Append(const String& S) { Add(S); }
  virtual void AddStrings(const TStrings* Strings);
  void Assign(const TPersistent* Source) override;
  void BeginUpdate();
  void EndUpdate();
  virtual void Clear() = 0;
  virtual void Delete(int Index) = 0;
  virtual void Exchange(int Index1, int Index2);
  virtual void Insert(int Index, const String& S) = 0;
  virtual void InsertObject(int Index, const String& S, TObject* AObject);
  virtual int IndexOf(const String& S) const;
  int IndexOfName(const String& Name) const;
  int IndexOfObject(const TObject* AObject) const;
  virtual void Move(int CurIndex, int NewIndex);
  // Same strings in the same order, compared exactly.
  bool Equals(const TStrings* Strings) const;

  // UTF-8 text, CR LF after every line; reading accepts any line end and skips a byte-order mark.
  virtual void LoadFromFile(const String& FileName);
  virtual void SaveToFile(const String& FileName) const;
  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream) const;

  int Count() const { return GetCount(); }
  String Strings(int Index) const { return Get(Index); }
  void SetStrings(int Index, const String& S) { Put(Index, S); }
  String operator[](int Index) const { return Get(Index); }
  TObject* Objects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

  // "name=value" lines: the first line whose name matches (case-insensitively) wins.
  String Names(int Index) const;
  String Values(const String& Name) const;
  void SetValues(const String& Name, const String& Value);  // "" deletes the line
  String ValueFromIndex(int Index) const;
  void SetValueFromIndex(int Index, const String& Value);

  // Every line followed by CR LF; setting splits on CR LF, LF or CR.
  virtual String Text() const;
  virtual void SetText(const String& Value);
  String CommaText() const;
  void SetCommaText(const String& Value);
  String DelimitedText() const;
  void SetDelimitedText(const String& Value);
  char Delimiter() const { return fDelimiter; }
  void SetDelimiter(char Value) { fDelimiter = Value; }
  char QuoteChar() const { return fQuoteChar; }
  void SetQuoteChar(char Value) { fQuoteChar = Value; }
  char NameValueSeparator() const { return fNameValueSeparator; }
  void SetNameValueSeparator(char Value) { fNameValueSeparator = Value; }
  int UpdateCount() const { return fUpdateCount; }

 protected:
  virtual String Get(int Index) const = 0;
  virtual int GetCount() const = 0;
  virtual TObject* GetObject(int Index) const;
  virtual void Put(int Index, const String& S);
  virtual void PutObject(int Index, TObject* AObject);
  // Called when the first BeginUpdate starts and the last EndUpdate ends.
  virtual void SetUpdateState(bool Updating);
  virtual int CompareStrings(const String& S1, const String& S2) const;
  [[noreturn]] static void Error(const char* message, Int64 data);

 private:
  String Delimited(char delimiter, char quote) const;
  void SetDelimited(const String& value, char delimiter, char quote);

  int fUpdateCount = 0;
  char fDelimiter = ',';
  char fQuoteChar = '"';
  char fNameValueSeparator = '=';
};

class TStringList;
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

class TStringList : public TStrings {
  DECLARE_CLASS(TStringList, TStrings)
 public:
  TStringList() = default;
  ~TStringList() override;

  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Clear() override;
  void Delete(int Index) override;
  void Exchange(int Index1, int Index2) override;
  // Binary search; meaningful on a sorted list. Index is the match (the first
  // of equal strings) or the place where S would be inserted.
  virtual bool Find(const String& S, int& Index) const;
  int IndexOf(const String& S) const override;
  void Insert(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  virtual void Sort();
  // Stable: lines the compare calls equal keep their order.
  virtual void CustomSort(const TStringListSortCompare& Compare);
  // The stored string itself, without a copy (for loops over many lines);
  // valid until the list changes.
  const String& StringRef(int Index) const {
    CheckIndex(Index);
    return fList[static_cast<size_t>(Index)].string;
  }

  TDuplicates Duplicates() const { return fDuplicates; }
  void SetDuplicates(TDuplicates Value) { fDuplicates = Value; }
  bool Sorted() const { return fSorted; }
  void SetSorted(bool Value);
  bool CaseSensitive() const { return fCaseSensitive; }
  void SetCaseSensitive(bool Value);
  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  const TNotifyEvent& OnChanging() const { return fOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { fOnChanging = std::move(Value); }

 protected:
  virtual void Changed();
  virtual void Changing();
  String Get(int Index) const override;
  int GetCount() const override { return static_cast<int>(fList.size()); }
  TObject* GetObject(int Index) const override;
  void Put(int Index, const String& S) override;
  void PutObject(int Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const String& S1, const String& S2) const override;
  virtual void InsertItem(int Index, const String& S, TObject* AObject);

 private:
  struct Item {
    String string;
    TObject* object;
  };
  void CheckIndex(int Index) const;
  void SortBy(const TStringListSortCompare& Compare);

  std::vector<Item> fList;
  TDuplicates fDuplicates = dupIgnore;
  bool fSorted = false;
  bool fCaseSensitive = false;
  TNotifyEvent fOnChange;
  TNotifyEvent fOnChanging;
};

// ---------------------------------------------------------------------------
// TComponent
// ---------------------------------------------------------------------------

enum TOperation { opInsert, opRemove };

// ComponentState elements; csDesigning exists for the code that asks but is never set.
enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning, csUpdating, csFreeNotification };
constexpr TComponentStateItem SetHigh(TComponentStateItem) { return csFreeNotification; }
using TComponentState = TSet<TComponentStateItem>;

// Descriptor type of the component classes: the virtual constructor taking the owner.
class TComponentMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // Makes the component and runs its AfterConstruction (a step that raises
  // frees it again). Raises EAbstractError for classes without a
  // (TComponent* owner) constructor.
  virtual TComponent* Create(TComponent* AOwner) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TComponent*> && !std::is_abstract_v<C>)
      fCreate = [](TComponent* owner) -> TComponent* { return new C(owner); };
  }

 private:
  TComponent* (*fCreate)(TComponent*) = nullptr;
};

using TComponentClass = const TComponentMeta*;

class TComponent : public TPersistent {
  DECLARE_CLASS_META(TComponent, TPersistent, TComponentMeta)
 public:
  // An owner frees the component with itself. The owned components are freed
  // by this base destructor, after a derived class's members are gone: a
  // derived class whose owned components use it while they are freed calls
  // DestroyComponents() in its own destructor.
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  // The step after construction. A constructor reaches only its own class's
  // and its bases' virtual functions, so what a class asks of the most
  // derived one (the defaults a descendant sets, the kinds it names, its
  // answers to virtual questions) it does here, once every constructor is
  // done. The RTL's ways of making a component run it: the virtual
  // constructor TComponentMeta::Create (and with it the stream reader),
  // NewComponent<C>() and TApplication::CreateForm. Code that makes a
  // component with plain new, on the stack or by NewInstance calls it itself
  // before the component is used; a class whose construction may be finished
  // lazily (a control on getting a parent) calls it there too.
  //
  // It runs once: the base marks the component Constructed(). An override
  // begins with `if (Constructed()) return;`, then calls the inherited
  // version, then does its own part, so that every base has finished its part
  // before a descendant starts. A constructor does not set what a step sets:
  // the step comes after every constructor body.
  virtual void AfterConstruction();
  bool Constructed() const { return fConstructed; }

  // Marks this component and everything it owns csDestroying; the destructor
  // calls it before any owned component is freed. A derived destructor runs
  // before the base one, so one that must see the flag on itself calls
  // Destroying() first (owned components are marked by their owner in time).
  void Destroying();
  void DestroyComponents();
  TComponent* FindComponent(const String& AName) const;  // case-insensitive
  // Makes this component the owner of AComponent (taking it from its old owner).
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Each of the two components is told (Notification with opRemove) when the other one is freed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // A code-built tree behaves as one just read from a stream: BeginLoading
  // marks this component and all it owns csLoading; EndLoading calls Loaded on
  // each of them (this one first, then the owned ones in order).
  void BeginLoading();
  void EndLoading();

  // Component streaming: the component's defined properties and then its
  // children (GetChildren), read back with csReading set. An override that
  // wraps the inherited call wraps the reading of the children as well.
  virtual void WriteState(TWriter* Writer);
  virtual void ReadState(TReader* Reader);
  using TGetChildProc = std::function<void(TComponent* Child)>;
  // Hands the children to stream to Proc; none by default.
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
  // Owner of the children read (nullptr: the root) and their reader parent.
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return this; }
  virtual void SetChildOrder(TComponent* Child, int Order);
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }
  virtual void SetParentComponent(TComponent* Value);

  // Tells the component that AComponent joins or leaves its owner's tree or
  // one it asked FreeNotification for; the base passes it on to the owned ones.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // After loading (a stream, or EndLoading); the base clears csLoading.
  virtual void Loaded();
  // A component that already existed is updated by a stream read into it:
  // csUpdating from the start of its reading; once everything read is
  // loaded, the reader calls Updated, which the base ends by clearing it.
  void Updating() { fComponentState.Include(csUpdating); }
  virtual void Updated();

  const String& Name() const { return fName; }
  // Raises EComponentError for a name that is not an identifier or that
  // another component of the same owner already has.
  virtual void SetName(const String& NewName);
  TComponent* Owner() const { return fOwner; }
  int ComponentCount() const { return static_cast<int>(fComponents.size()); }
  TComponent* Components(int Index) const;
  int ComponentIndex() const;
  void SetComponentIndex(int Value);
  TComponentState ComponentState() const { return fComponentState; }
  NativeInt Tag() const { return fTag; }
  void SetTag(NativeInt Value) { fTag = Value; }
  String GetNamePath() const override { return fName; }

  // An action offered to this component as its target: the base lets the
  // action do its work when it handles this component, and answers whether it
  // did. A component with actions of its own (an editor and its data) tries
  // them when this answers False.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);

 protected:
  virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
  void ChangeName(const String& NewName);
  TPersistent* GetOwner() const override { return fOwner; }
  void SetComponentState(TComponentState State) { fComponentState = State; }

 private:
  friend class TReader;
  friend class TWriter;
  void DetachFreeNotify(TComponent* AComponent);
  void CollectTree(std::vector<TComponent*>& out);
  struct TNameIndex;
  void IndexName(TComponent* AComponent);
  void UnindexName(TComponent* AComponent);

  TComponent* fOwner = nullptr;
  String fName;
  NativeInt fTag = 0;
  TComponentState fComponentState;
  std::vector<TComponent*> fComponents;
  std::vector<TComponent*> fFreeNotifies;
  // Of an owner of many components: the owned ones by name folded to lower
  // case (nullptr for a name several of them share); made on the first
  // lookup, then kept up with every insert, removal and rename.
  std::unique_ptr<TNameIndex> fNameIndex;
  bool fConstructed = false;
};

// Makes a component of class C from the constructor's arguments and runs its
// AfterConstruction; a step that raises frees the component again (its owner
// lets it go).
template <class C, class... Args>
C* NewComponent(Args&&... AArgs) {
  static_assert(std::is_base_of_v<TComponent, C>);
  std::unique_ptr<C> made(new C(std::forward<Args>(AArgs)...));
  made->AfterConstruction();
  return made.release();
}

class TBasicActionLink;

// A command that looks for the component it works on: it is offered to
// targets until one takes it. The base handles no target. The links of its
// clients hear every change of it; an action that goes leaves its links
// without an action.
class TBasicAction : public TComponent {
  DECLARE_CLASS(TBasicAction, TComponent)
 public:
  using TComponent::TComponent;
  ~TBasicAction() override;
  virtual bool HandlesTarget(TObject* Target) { (void)Target; return false; }
  virtual void ExecuteTarget(TObject* Target) { (void)Target; }
  virtual void UpdateTarget(TObject* Target) { (void)Target; }
  // Fires OnExecute; False when it has none.
  virtual bool Execute();
  // The component whose click runs the action, while it runs.
  TComponent* ActionComponent() const { return fActionComponent; }
  void SetActionComponent(TComponent* Value) { fActionComponent = Value; }
  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);
  Integer ClientCount() const { return static_cast<Integer>(fClients.size()); }
  TBasicActionLink* Clients(Integer Index) const { return fClients.at(static_cast<size_t>(Index)); }
  const TNotifyEvent& OnExecute() const { return fOnExecute; }
  void SetOnExecute(TNotifyEvent Value);

 protected:
  // Every link hears it.
  virtual void Change();

 private:
  std::vector<TBasicActionLink*> fClients;
  TNotifyEvent fOnExecute;
  TComponent* fActionComponent = nullptr;
};

// What ties a client (a control, a menu item) to its action: it follows the
// action while it is set and hears each change of it (OnChange).
class TBasicActionLink : public TObject {
  DECLARE_CLASS(TBasicActionLink, TObject)
 public:
  explicit TBasicActionLink(TObject* AClient) { (void)AClient; }
  ~TBasicActionLink() override;
  TBasicAction* Action() const { return fAction; }
  virtual void SetAction(TBasicAction* Value);
  // Runs the action with AComponent as its action component; False when it did nothing.
  virtual bool Execute(TComponent* AComponent = nullptr);
  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

 protected:
  // The typed client of a link kind (called from the kind's constructor).
  virtual void AssignClient(TObject* AClient) { (void)AClient; }
  virtual void Change();

 private:
  friend class TBasicAction;
  TBasicAction* fAction = nullptr;
  TNotifyEvent fOnChange;
};

bool IsValidIdent(const String& Ident);

// ---------------------------------------------------------------------------
// TCollection / TCollectionItem
// ---------------------------------------------------------------------------

class TCollection;
class TCollectionItem;

// Descriptor type of the collection item classes: the virtual constructor taking the collection.
class TCollectionItemMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // Raises EAbstractError for classes without a (TCollection*) constructor.
  virtual TCollectionItem* Create(TCollection* Collection) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TCollection*> && !std::is_abstract_v<C>)
      fCreate = [](TCollection* collection) -> TCollectionItem* { return new C(collection); };
  }

 private:
  TCollectionItem* (*fCreate)(TCollection*) = nullptr;
};

using TCollectionItemClass = const TCollectionItemMeta*;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
  DECLARE_CLASS_META(TCollectionItem, TPersistent, TCollectionItemMeta)
 public:
  // Joins Collection's list with the next ID. The collection is told of the
  // new item (Notify, Update) by Add/Insert once the item is fully built, so
  // create items through them.
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;

  TCollection* Collection() const { return fCollection; }
  // Moves the item to another collection (a new ID there), or out of any with nullptr.
  virtual void SetCollection(TCollection* Value);
  int ID() const { return fID; }
  int Index() const;
  // Moves the item within its collection.
  virtual void SetIndex(int Value);
  virtual String DisplayName() const;
  virtual void SetDisplayName(const String& Value);
  String GetNamePath() const override;

 protected:
  // Tells the collection (Update with this item, or nullptr for all) unless it is updating.
  void Changed(bool AllItems);
  TPersistent* GetOwner() const override;

 private:
  friend class TCollection;
  TCollection* fCollection = nullptr;
  int fID = 0;
};

class TCollection : public TPersistent {
  DECLARE_CLASS(TCollection, TPersistent)
 public:
  // Items are freed by this base destructor; a derived collection whose items
  // use it while they are freed calls Clear() in its own destructor.
  explicit TCollection(TCollectionItemClass ItemClass);
  ~TCollection() override;

  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  // Items assigned one by one into new items of this collection's class.
  void Assign(const TPersistent* Source) override;
  virtual void BeginUpdate();
  virtual void EndUpdate();  // the last one reports a whole change
  TCollectionItem* FindItemID(int ID) const;

  int Count() const { return static_cast<int>(fItems.size()); }
  TCollectionItem* Items(int Index) const;
  void SetItems(int Index, const TCollectionItem* Value) { Items(Index)->Assign(Value); }
  template <class T>
  T* ItemAs(int Index) const { return static_cast<T*>(Items(Index)); }
  TCollectionItemClass ItemClass() const { return fItemClass; }
  int UpdateCount() const { return fUpdateCount; }
  String GetNamePath() const override;

 protected:
  // Called with the item that changed, or nullptr when the whole collection did.
  virtual void Update(TCollectionItem* Item);
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  void Added(TCollectionItem* Item);

  TCollectionItemClass fItemClass;
  std::vector<TCollectionItem*> fItems;
  int fUpdateCount = 0;
  int fNextID = 0;
};

// A collection whose GetOwner is the persistent object that holds it.
class TOwnedCollection : public TCollection {
  DECLARE_CLASS(TOwnedCollection, TCollection)
 public:
  TOwnedCollection(TPersistent* AOwner, TCollectionItemClass ItemClass)
      : TCollection(ItemClass), fOwner(AOwner) {}

 protected:
  TPersistent* GetOwner() const override { return fOwner; }

 private:
  TPersistent* fOwner;
};

// ---------------------------------------------------------------------------
// Streams
// ---------------------------------------------------------------------------

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// File modes of TFileStream; the share flags are accepted and ignored (POSIX
// has no mandatory sharing).
constexpr Word fmCreate = 0xFF00;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;

class TStream : public TObject {
  DECLARE_CLASS(TStream, TObject)
 public:
  TStream() = default;
  // Return the number of bytes moved; 0 at the end, never negative.
  virtual Int64 Read(void* Buffer, Int64 Count) = 0;
  virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
  // Returns the new position. Positions past the end are allowed.
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

  // Raise EReadError "Stream read error" / EWriteError "Stream write error"
  // when fewer than Count bytes move.
  void ReadBuffer(void* Buffer, Int64 Count);
  void WriteBuffer(const void* Buffer, Int64 Count);
  // Count 0 copies the whole of Source from its beginning.
  Int64 CopyFrom(TStream* Source, Int64 Count);
  // Component streaming in the filer's format (TWriter::WriteRootComponent,
  // TReader::ReadRootComponent).
  void WriteComponent(TComponent* Instance);
  TComponent* ReadComponent(TComponent* Instance);

  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
  virtual Int64 Size();
  // Raises EStreamError for streams that cannot change their size.
  virtual void SetSize(Int64 NewSize);
};

// A stream over one block of memory; the derived classes say whose memory.
class TCustomMemoryStream : public TStream {
  DECLARE_CLASS(TCustomMemoryStream, TStream)
 public:
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return fSize; }
  void SaveToStream(TStream* Stream) const;
  void SaveToFile(const String& FileName) const;
  const void* Memory() const { return fMemory; }

 protected:
  TCustomMemoryStream() = default;
  void SetPointer(const void* Ptr, Int64 Size);
  Int64 Pos() const { return fPosition; }
  void SetPos(Int64 Value) { fPosition = Value; }

 private:
  const Byte* fMemory = nullptr;
  Int64 fSize = 0;
  Int64 fPosition = 0;
};

class TMemoryStream : public TCustomMemoryStream {
  DECLARE_CLASS(TMemoryStream, TCustomMemoryStream)
 public:
  TMemoryStream() = default;
  Int64 Write(const void* Buffer, Int64 Count) override;
  void SetSize(Int64 NewSize) override;  // new bytes are zero
  void Clear();
  // Replace the content with the whole of Stream / the file; the position goes to 0.
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  void* Memory() { return fBuffer.data(); }
  using TCustomMemoryStream::Memory;

 protected:
  const TBytes& Buffer() const { return fBuffer; }

 private:
  void Resize(Int64 NewSize);
  TBytes fBuffer;
};

class TBytesStream : public TMemoryStream {
  DECLARE_CLASS(TBytesStream, TMemoryStream)
 public:
  TBytesStream() = default;
  explicit TBytesStream(const TBytes& Data);
  const TBytes& Bytes() const { return Buffer(); }
};

// A memory stream whose bytes read as a string (raw bytes, no conversion).
class TStringStream : public TMemoryStream {
  DECLARE_CLASS(TStringStream, TMemoryStream)
 public:
  explicit TStringStream(const String& AString = String());
  String DataString() const;
  String ReadString(Int64 Count);
  void WriteString(const String& AString);
};

// Reads bytes the caller keeps alive; writes and resizing are refused.
class TReadOnlyMemoryStream : public TCustomMemoryStream {
  DECLARE_CLASS(TReadOnlyMemoryStream, TCustomMemoryStream)
 public:
  TReadOnlyMemoryStream(const void* Data, Int64 Size);
  explicit TReadOnlyMemoryStream(const TBytes& Data) : TReadOnlyMemoryStream(Data.data(), static_cast<Int64>(Data.size())) {}
  Int64 Write(const void* Buffer, Int64 Count) override;
};

class TFileStream : public TStream {
  DECLARE_CLASS(TFileStream, TStream)
 public:
  // Raises EFCreateError / EFOpenError with the system's reason.
  TFileStream(const String& FileName, Word Mode);
  ~TFileStream() override;
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  void SetSize(Int64 NewSize) override;
  const String& FileName() const { return fFileName; }

 private:
  String fFileName;
  int fHandle = -1;
};

// ---------------------------------------------------------------------------
// The component filer
// ---------------------------------------------------------------------------

// Tag byte in front of every value. vaNull ends a list (and a property list,
// whose names are length-prefixed so that an empty name is the same 0 byte).
enum TValueType : Byte {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaInt64 = 19,
  vaDouble = 21,
};

// The 10-byte little-endian stream form of an extended value (x87 layout:
// 64-bit mantissa with explicit leading bit, 15-bit exponent, sign), built by
// hand so that it does not depend on the memory layout of long double.
std::array<Byte, 10> ExtendedToBytes(Extended Value);
Extended BytesToExtended(const Byte* Bytes);

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

class TFiler : public TObject {
  DECLARE_CLASS(TFiler, TObject)
 public:
  explicit TFiler(TStream* Stream) : fStream(Stream) {}

  // Called from DefineProperties: a reader calls ReadData when the property
  // being read has this name; a writer writes the property when HasData.
  virtual void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                              bool HasData) = 0;
  // A binary property: its bytes go through a memory stream.
  virtual void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                                    bool HasData) = 0;
  // An object the instance owns (a font, a picture, an options object): what
  // its own DefineProperties defines goes among the instance's properties
  // under "Name." and its own name ("OptionsView.GroupByBox"), objects in it
  // nesting further, and is read back into the same object. Nothing of it is
  // written without Stored.
  virtual void DefineNestedProperties(const String& Name, TPersistent* Object, bool Stored);

  TStream* Stream() const { return fStream; }
  TComponent* Root() const { return fRoot; }
  void SetRoot(TComponent* Value) { fRoot = Value; }
  // The object whose values a written one is compared with; there are no
  // inherited forms here, so it is always nullptr.
  TPersistent* Ancestor() const { return nullptr; }

 private:
  TStream* fStream;
  TComponent* fRoot = nullptr;
};

// Reads values from a stream. Every tag, count and length is checked against
// the bytes that are left; a stream that does not fit raises EReadError
// "Invalid stream format", a value of another kind than asked for raises
// EReadError "Invalid property value".
class TReader : public TFiler {
  DECLARE_CLASS(TReader, TFiler)
 public:
  explicit TReader(TStream* Stream) : TFiler(Stream) {}

  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;
  // Also reads the earlier form of a nested object: one property of its name
  // holding the list of the object's properties.
  void DefineNestedProperties(const String& Name, TPersistent* Object, bool Stored) override;

  TValueType ReadValue();
  TValueType NextValue();
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  void SkipValue();

  Integer ReadInteger();  // any integer kind that fits 32 bits
  Int64 ReadInt64();
  bool ReadBoolean();
  Extended ReadFloat();  // extended, double, single or an integer
  Single ReadSingle();
  Double ReadDouble();
  String ReadString();
  String ReadIdent();  // identifiers, and False/True/nil as their names
  String ReadSet();    // the element names, comma-separated
  TBytes ReadBinary();
  // Replaces the items of Collection with the stored ones.
  void ReadCollection(TCollection* Collection);

  // Reads a component written by TWriter::WriteRootComponent into Root, or
  // into a new instance of the stored class when Root is nullptr. Children are
  // created from the class registry (RegisterClass) with the root as owner;
  // every component read gets Loaded once all are read.
  TComponent* ReadRootComponent(TComponent* Root);
  // One component with its properties and children; Component nullptr makes it.
  TComponent* ReadComponent(TComponent* Component);
  // The properties and children of Instance (what TComponent::ReadState reads).
  void ReadData(TComponent* Instance);
  // May change the name a component read gets, before it is set.
  using TSetNameEvent = TEvent<void(TReader* Reader, TComponent* Component, String& Name)>;
  const TSetNameEvent& OnSetName() const { return fOnSetName; }
  void SetOnSetName(TSetNameEvent Value) { fOnSetName = std::move(Value); }

  // A property that names another component of the form. AResolve gets that
  // component once every component of the form exists, before any of them is
  // Loaded, or nullptr when none has the name (nor for "nil" or an empty
  // name). The name is looked up among the components of the reader's owner
  // of the moment, then of the root, then the root itself. AResolve is not
  // called when ARequester, the object whose property it is, is freed first.
  // Outside ReadRootComponent the name is looked up at once.
  using TReferenceFixup = std::function<void(TComponent* AComponent)>;
  // Reads the name (an identifier) and resolves it as AddReferenceFixup does.
  void ReadReference(TObject* ARequester, TReferenceFixup AResolve);
  void AddReferenceFixup(TObject* ARequester, const String& AName, TReferenceFixup AResolve);

  // Reads the named properties up to the end of their list. Each goes to the
  // DefineProperties of Instance; a name it does not define is skipped.
  void ReadProperties(TPersistent* Instance);
  // Told of every property that Instance does not define (by its dotted name
  // when it was meant for a nested object) before its value is stepped over.
  using TPropertyNotFoundEvent = TEvent<void(TReader* Reader, TPersistent* Instance, const String& Name)>;
  const TPropertyNotFoundEvent& OnPropertyNotFound() const { return fOnPropertyNotFound; }
  void SetOnPropertyNotFound(TPropertyNotFoundEvent Value) { fOnPropertyNotFound = std::move(Value); }

  TComponent* Owner() const { return fOwner; }
  void SetOwner(TComponent* Value) { fOwner = Value; }
  TComponent* Parent() const { return fParent; }
  void SetParent(TComponent* Value) { fParent = Value; }

 private:
  void Need(Int64 Count);
  Byte ReadByte();
  UInt64 ReadLE(int Bytes);
  String ReadPropName();
  String ReadLengthPrefixed();
  void ReadProperty(TPersistent* Instance);
  void SkipProperties();
  TComponent* FindReference(TComponent* AOwner, const String& AName) const;
  // Hands every pending reference its component, in the order they were read.
  void ResolveReferences();
  [[noreturn]] static void InvalidFormat();
  [[noreturn]] static void InvalidValue();

  String fPropName;
  bool fPropHandled = false;
  int fDepth = 0;
  TComponent* fOwner = nullptr;
  TComponent* fParent = nullptr;
  TSetNameEvent fOnSetName;
  TPropertyNotFoundEvent fOnPropertyNotFound;
  std::vector<TWeakRef<TComponent>> fLoaded;
  // The components read that existed before: they are updated, not made.
  std::vector<TWeakRef<TComponent>> fUpdated;
  struct TPendingReference {
    TWeakRef<TObject> Requester;
    TWeakRef<TComponent> Owner;
    String Name;
    TReferenceFixup Resolve;
  };
  // Set while a root component is read: references wait for the whole form.
  bool fDeferReferences = false;
  std::vector<TPendingReference> fReferences;
};

class TWriter : public TFiler {
  DECLARE_CLASS(TWriter, TFiler)
 public:
  explicit TWriter(TStream* Stream) : TFiler(Stream) {}

  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

  void WriteValue(TValueType Value);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  void WriteInteger(Int64 Value);  // the smallest integer kind that holds it
  void WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
  void WriteFloat(Extended Value);  // as the 10-byte extended
  void WriteSingle(Single Value);
  void WriteDouble(Double Value);
  void WriteString(const String& Value);
  void WriteIdent(const String& Ident);
  void WriteSet(const String& Names);
  void WriteBinary(const void* Data, Int64 Count);
  void WriteBinary(const TBytes& Data) { WriteBinary(Data.data(), static_cast<Int64>(Data.size())); }
  void WriteCollection(TCollection* Collection);

  // Writes the properties Instance defines, followed by the end of their list.
  void WriteProperties(TPersistent* Instance);
  // A component tree: class name, name, properties, children (each the same way).
  void WriteRootComponent(TComponent* Root);
  void WriteComponent(TComponent* Component);
  // The properties and children of Instance (what TComponent::WriteState writes).
  void WriteData(TComponent* Instance);

 private:
  void WriteLE(UInt64 Value, int Bytes);
  void WritePropName(const String& Name);
  void WriteLengthPrefixed(TValueType Type, const void* Data, Int64 Count);

  int fDepth = 0;
};

// A persistent object a component owns, stored by its own properties under
// dotted names (TFiler::DefineNestedProperties).
void DefineNestedProperty(TFiler* Filer, const String& Name, TPersistent* Object, bool Stored);

// ---------------------------------------------------------------------------
// TThread: a thread of the program's own
// ---------------------------------------------------------------------------

DECLARE_EXCEPTION(EThread, Exception)

// Execute runs in a new thread from Start on; the creating thread polls
// Finished or waits with WaitFor. A thread is always made suspended: a running
// Execute must not meet an object whose constructors have not all run. An
// exception that leaves Execute ends the thread and is kept as FatalException.
class TThread : public TObject {
  DECLARE_CLASS(TThread, TObject)
 public:
  TThread();
  // Terminates the thread and waits for it. A derived class whose Execute uses
  // members of its own calls Terminate and WaitFor in its destructor, before
  // those members go. A thread is never freed from its own Execute.
  ~TThread() override;

  // Raises EThread "Cannot call Start on a running or terminated thread" for a
  // thread that was started before.
  void Start();
  // Asks Execute to stop; it looks at Terminated and returns.
  void Terminate();
  // Waits until Execute has returned and answers ReturnValue. Raises EThread
  // when called from the thread itself; answers at once for an unstarted thread.
  Integer WaitFor();

  bool Started() const;
  bool Finished() const;
  Cardinal ThreadID() const;  // 0 until started
  Integer ReturnValue() const;
  // The exception that ended Execute, or null.
  std::exception_ptr FatalException() const;

 protected:
  virtual void Execute() = 0;
  bool Terminated() const;
  void SetReturnValue(Integer Value);

 private:
  struct Impl;
  std::unique_ptr<Impl> fImpl;
};
