// Lists, bits, persistent objects and component trees: ownership, names,
// notifications, destruction order and the loading phase.
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<String>* gLog = nullptr;

// Records what it sees: its destruction with the destroying state of its
// siblings, notifications and Loaded calls.
class TProbe : public TComponent {
  DECLARE_CLASS(TProbe, TComponent)
 public:
  explicit TProbe(TComponent* AOwner) : TComponent(AOwner) {}
  ~TProbe() override {
    if (gLog) gLog->push_back("free " + Name());
  }
  TComponent* peer = nullptr;
  std::vector<String> notes;
  bool sawLoading = false;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    notes.push_back(String(Operation == opInsert ? "insert " : "remove ") + AComponent->Name());
    if (Operation == opRemove && AComponent == peer) peer = nullptr;
  }
  void Loaded() override {
    sawLoading = ComponentState().Contains(csLoading);
    TComponent::Loaded();
    if (gLog) gLog->push_back("loaded " + Name());
  }
};
IMPLEMENT_CLASS(TProbe)

TProbe* Make(TComponent* owner, const String& name) {
  auto* p = new TProbe(owner);
  p->SetName(name);
  return p;
}

class ComponentTree : public testing::Test {
 protected:
  std::vector<String> log;
  void SetUp() override { gLog = &log; }
  void TearDown() override { gLog = nullptr; }
};

// Checks that every owned component already carries csDestroying when the first one is freed.
class TWatcher : public TComponent {
 public:
  explicit TWatcher(TComponent* AOwner) : TComponent(AOwner), home(AOwner) {}
  // The owner has already let go of this one; its remaining components must all be marked.
  ~TWatcher() override {
    checked = true;
    for (int i = 0; i < home->ComponentCount(); ++i)
      if (!(home->Components(i)->ComponentState().Contains(csDestroying))) allMarked = false;
  }
  TComponent* home;
  static inline bool allMarked = true;
  static inline bool checked = false;
};

TEST_F(ComponentTree, OwnerFreesOwnedComponentsAllMarkedFirst) {
  auto* root = Make(nullptr, "Root");
  Make(root, "A");
  auto* b = Make(root, "B");
  Make(b, "B1");
  ASSERT_EQ(root->ComponentCount(), 2);
  delete root;
  // The log is written by the derived destructor, before the base frees the
  // owned ones: the last owned first, each before its own children.
  EXPECT_EQ(log, (std::vector<String>{"free Root", "free B", "free B1", "free A"}));
}

TEST(Component, SiblingsAreMarkedDestroyingBeforeAnyIsFreed) {
  TWatcher::allMarked = true;
  auto* root = new TComponent(nullptr);
  new TComponent(root);
  new TComponent(root);
  new TWatcher(root);  // freed first, as the last one owned
  delete root;
  EXPECT_TRUE(TWatcher::checked);
  EXPECT_TRUE(TWatcher::allMarked);
}

TEST(Component, NamesAreCheckedAndUniqueAmongTheOwnersComponents) {
  TComponent root(nullptr);
  auto* a = Make(&root, "Edit1");
  auto* b = Make(&root, "Edit2");
  struct Case {
    const char* name;
    const char* error;
  };
  const Case cases[] = {
      {"1Edit", "Component name \"1Edit\" is not valid"},
      {"Edit 3", "Component name \"Edit 3\" is not valid"},
      {"Größe", "Component name \"Größe\" is not valid"},
      {"edit1", "A component named edit1 already exists"},
      {"EDIT1", "A component named EDIT1 already exists"},
      {"_ok3", nullptr},
      {"", nullptr},
      {"EDIT2", nullptr},  // a new spelling of its own name
  };
  for (const Case& c : cases) {
    try {
      b->SetName(c.name);
      EXPECT_EQ(c.error, nullptr) << c.name;
    } catch (const EComponentError& e) {
      ASSERT_NE(c.error, nullptr) << c.name;
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  EXPECT_EQ(b->Name(), "EDIT2");
  EXPECT_EQ(root.FindComponent("edit2"), b);
  EXPECT_EQ(root.FindComponent("EDIT1"), a);
  EXPECT_EQ(root.FindComponent(""), nullptr);
  // A component that arrives with a taken name is refused and stays where it was.
  TComponent other(nullptr);
  auto* c = Make(&other, "edit1");
  EXPECT_THROW(root.InsertComponent(c), EComponentError);
  EXPECT_EQ(c->Owner(), &other);
}

// Lookups by name answer the same for an owner of a few components (read one
// by one) and of many (found through an index kept with every insert, rename,
// move and free).
TEST(Component, LookupsByNameFollowEveryChangeForFewAndManyComponents) {
  for (int fillers : {0, 40}) {
    SCOPED_TRACE(fillers);
    TComponent root(nullptr), other(nullptr);
    for (int i = 0; i < fillers; ++i) Make(&root, "Filler" + std::to_string(i));
    auto* a = Make(&root, "Edit1");
    auto* b = Make(&root, "Edit2");
    EXPECT_EQ(root.FindComponent("EDIT1"), a);
    EXPECT_EQ(root.FindComponent("edit2"), b);
    EXPECT_EQ(root.FindComponent("Edit3"), nullptr);
    a->SetName("Memo");
    EXPECT_EQ(root.FindComponent("Edit1"), nullptr);
    EXPECT_EQ(root.FindComponent("mEMO"), a);
    EXPECT_THROW(b->SetName("memo"), EComponentError);
    b->SetName("Edit1");  // the old name is free again
    EXPECT_EQ(root.FindComponent("edit1"), b);
    other.InsertComponent(a);
    EXPECT_EQ(root.FindComponent("Memo"), nullptr);
    EXPECT_EQ(other.FindComponent("memo"), a);
    b->SetName("");
    EXPECT_EQ(root.FindComponent("Edit1"), nullptr);
    b->SetName("Memo");
    EXPECT_EQ(root.FindComponent("memo"), b);
    delete b;
    EXPECT_EQ(root.FindComponent("Memo"), nullptr);
    if (fillers) {
      EXPECT_NE(root.FindComponent("filler39"), nullptr);
    }
  }
}

// An owner that lets two components share a name finds the first of them in
// the owner's order, through the index too.
class TLenientOwner : public TComponent {
 public:
  using TComponent::TComponent;

 protected:
  void ValidateRename(TComponent*, const String&, const String&) override {}
};

TEST(Component, ASharedNameFindsTheFirstInOrder) {
  TLenientOwner root(nullptr);
  for (int i = 0; i < 40; ++i) Make(&root, "Filler" + std::to_string(i));
  auto* x = Make(&root, "Twin");
  auto* y = Make(&root, "twin");
  EXPECT_EQ(root.FindComponent("TWIN"), x);
  y->SetComponentIndex(0);
  EXPECT_EQ(root.FindComponent("TWIN"), y);
  y->SetName("Single");
  EXPECT_EQ(root.FindComponent("twin"), x);
  y->SetName("Twin");
  delete x;
  EXPECT_EQ(root.FindComponent("twin"), y);
  delete y;
  EXPECT_EQ(root.FindComponent("twin"), nullptr);
}

// A component freed with its owner looks for its siblings by name: the ones
// already freed are not found, the ones still to be freed are.
class TLookout : public TComponent {
 public:
  TLookout(TComponent* AOwner, std::vector<bool>& Found) : TComponent(AOwner), home(AOwner), found(Found) {}
  ~TLookout() override {
    found.push_back(home->FindComponent("Earlier") != nullptr);
    found.push_back(home->FindComponent("Later") != nullptr);
  }
  TComponent* home;
  std::vector<bool>& found;
};

TEST(Component, AComponentFreedWithItsOwnerFindsOnlyTheSiblingsLeft) {
  for (int fillers : {0, 40}) {
    SCOPED_TRACE(fillers);
    std::vector<bool> found;
    {
      TComponent root(nullptr);
      for (int i = 0; i < fillers; ++i) Make(&root, "Filler" + std::to_string(i));
      Make(&root, "Earlier");
      (new TLookout(&root, found))->SetName("Lookout");
      Make(&root, "Later");
      EXPECT_NE(root.FindComponent("lookout"), nullptr);
    }
    EXPECT_EQ(found, (std::vector<bool>{true, false}));
  }
}

TEST_F(ComponentTree, OwnershipMovesAndOwnerIsNotified) {
  auto* first = Make(nullptr, "First");
  auto* second = Make(nullptr, "Second");
  auto* child = Make(nullptr, "Child");
  first->InsertComponent(child);
  EXPECT_EQ(first->notes, (std::vector<String>{"insert Child"}));
  second->InsertComponent(child);
  EXPECT_EQ(child->Owner(), second);
  EXPECT_EQ(first->ComponentCount(), 0);
  EXPECT_EQ(first->notes.back(), "remove Child");
  EXPECT_EQ(second->notes.back(), "insert Child");
  EXPECT_EQ(child->ComponentIndex(), 0);
  auto* other = Make(second, "Other");
  other->SetComponentIndex(0);
  EXPECT_EQ(second->Components(0), other);
  EXPECT_THROW(second->Components(2), EListError);
  delete first;
  delete second;
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(ComponentTree, FreeNotificationWorksBothWays) {
  auto* a = Make(nullptr, "A");
  auto* b = Make(nullptr, "B");
  a->peer = b;
  b->peer = a;
  a->FreeNotification(b);
  delete b;
  EXPECT_EQ(a->peer, nullptr);
  EXPECT_EQ(a->notes, (std::vector<String>{"remove B"}));

  auto* c = Make(nullptr, "C");
  c->peer = a;
  c->FreeNotification(a);
  delete a;  // c learns of it, and a's link to c does not outlive a
  EXPECT_EQ(c->peer, nullptr);
  delete c;

  auto* d = Make(nullptr, "D");
  auto* e = Make(nullptr, "E");
  d->FreeNotification(e);
  d->RemoveFreeNotification(e);
  delete e;
  EXPECT_TRUE(d->notes.empty());
  delete d;
}

TEST_F(ComponentTree, OwnedComponentsHearOfAFreedSibling) {
  auto* root = Make(nullptr, "Root");
  auto* a = Make(root, "A");
  auto* b = Make(root, "B");
  a->peer = b;
  delete b;
  EXPECT_EQ(a->peer, nullptr);
  EXPECT_EQ(root->ComponentCount(), 1);
  delete root;
}

TEST_F(ComponentTree, LoadingPhaseCallsLoadedOnEveryComponent) {
  auto* root = Make(nullptr, "Root");
  auto* a = Make(root, "A");
  auto* b = Make(a, "B");
  root->BeginLoading();
  EXPECT_TRUE(b->ComponentState().Contains(csLoading));
  root->EndLoading();
  EXPECT_EQ(log, (std::vector<String>{"loaded Root", "loaded A", "loaded B"}));
  EXPECT_TRUE(b->sawLoading);
  EXPECT_FALSE(a->ComponentState().Contains(csLoading));
  EXPECT_FALSE(root->ComponentState().Contains(csDesigning));
  delete root;
}

TEST(Component, ClassReferenceCreatesWithOwner) {
  TComponent root(nullptr);
  TComponentClass cls = TProbe::StaticClass();
  TComponent* made = cls->Create(&root);
  EXPECT_TRUE(made->Is<TProbe>());
  EXPECT_EQ(made->Owner(), &root);
  EXPECT_STREQ(made->ClassName(), "TProbe");
}

// A base that asks its descendant in the step after construction, and a
// descendant with a part of its own there; what each did is recorded.
bool gStepFails = false;

class TStepBase : public TComponent {
  DECLARE_CLASS(TStepBase, TComponent)
 public:
  explicit TStepBase(TComponent* AOwner) : TComponent(AOwner) {}
  void AfterConstruction() override {
    if (Constructed()) return;
    TComponent::AfterConstruction();
    steps.push_back("base asks " + Kind());
  }
  virtual String Kind() const { return "base"; }
  std::vector<String> steps;
  // Streams the components it owns, as a form does.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (Components(i)->Owner() == Root) Proc(Components(i));
  }
};
IMPLEMENT_CLASS(TStepBase)

class TStepped : public TStepBase {
  DECLARE_CLASS(TStepped, TStepBase)
 public:
  explicit TStepped(TComponent* AOwner) : TStepBase(AOwner) {}
  void AfterConstruction() override {
    if (Constructed()) return;
    TStepBase::AfterConstruction();
    if (gStepFails) throw EComponentError("the step failed");
    steps.push_back("own part");
  }
  String Kind() const override { return "stepped"; }
};
IMPLEMENT_CLASS(TStepped)

// Every way the platform makes a component runs the step once, after the most
// derived constructor, bases first; plain new leaves it to the caller.
TEST(Component, TheStepAfterConstructionRunsOnceForEveryWayOfMakingOne) {
  const std::vector<String> done{"base asks stepped", "own part"};
  TStepBase root(nullptr);
  auto* byCode = NewComponent<TStepped>(&root);
  auto* byClass = static_cast<TStepped*>(TStepped::StaticClass()->Create(&root));
  auto* plain = new TStepped(&root);
  EXPECT_FALSE(plain->Constructed());
  EXPECT_TRUE(plain->steps.empty());
  plain->AfterConstruction();
  for (TStepped* made : {byCode, byClass, plain}) {
    EXPECT_TRUE(made->Constructed());
    made->AfterConstruction();
    EXPECT_EQ(made->steps, done);
  }

  RegisterClass(TStepped::StaticClass());
  byCode->SetName("Made1");
  TBytesStream stream;
  stream.WriteComponent(&root);
  TStepBase target(nullptr);
  TReadOnlyMemoryStream in(stream.Bytes());
  in.ReadComponent(&target);
  auto* read = dynamic_cast<TStepped*>(target.FindComponent("Made1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->steps, done);

  // A step that raises frees the component, and its owner lets it go.
  gStepFails = true;
  TStepBase failing(nullptr);
  EXPECT_THROW(NewComponent<TStepped>(&failing), EComponentError);
  EXPECT_THROW(TStepped::StaticClass()->Create(&failing), EComponentError);
  TReadOnlyMemoryStream again(stream.Bytes());
  EXPECT_THROW(again.ReadComponent(&failing), EComponentError);
  EXPECT_EQ(failing.ComponentCount(), 0);
  gStepFails = false;
  UnRegisterClass(TStepped::StaticClass());
}

// An action is taken by the first component it handles; the base action
// handles none, so a component answers False and its caller tries elsewhere.
TEST(Component, AnActionIsTakenOnlyByATargetItHandles) {
  struct TTargetedAction : TBasicAction {
    using TBasicAction::TBasicAction;
    TObject* Wanted = nullptr;
    std::vector<String> Log;
    bool HandlesTarget(TObject* Target) override { return Target == Wanted; }
    void ExecuteTarget(TObject*) override { Log.push_back("execute"); }
    void UpdateTarget(TObject*) override { Log.push_back("update"); }
  };
  TComponent a(nullptr), b(nullptr);
  TBasicAction plain(nullptr);
  EXPECT_FALSE(a.ExecuteAction(&plain));
  EXPECT_FALSE(a.UpdateAction(&plain));
  EXPECT_FALSE(a.ExecuteAction(nullptr));
  TTargetedAction action(nullptr);
  action.Wanted = &b;
  EXPECT_FALSE(a.ExecuteAction(&action));
  EXPECT_FALSE(a.UpdateAction(&action));
  EXPECT_TRUE(action.Log.empty());
  EXPECT_TRUE(b.ExecuteAction(&action));
  EXPECT_TRUE(b.UpdateAction(&action));
  EXPECT_EQ(action.Log, (std::vector<String>{"execute", "update"}));
}

// ---------------------------------------------------------------------------

TEST(List, EditingAndErrors) {
  int v[5];
  TList list;
  for (int& x : v) list.Add(&x);
  list.Exchange(0, 4);
  EXPECT_EQ(list.First(), &v[4]);
  list.Move(0, 2);
  EXPECT_EQ(list[2], &v[4]);
  EXPECT_EQ(list.IndexOf(&v[4]), 2);
  EXPECT_EQ(list.Remove(&v[4]), 2);
  EXPECT_EQ(list.Remove(&v[4]), -1);
  list.Insert(0, nullptr);
  list.Add(nullptr);
  EXPECT_EQ(list.Count(), 6);
  list.Pack();
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Last(), &v[0]);
  EXPECT_GE(list.Capacity(), list.Count());
  EXPECT_EQ(list.Extract(&v[1]), &v[1]);
  EXPECT_EQ(list.Count(), 3);

  struct Case {
    std::function<void()> op;
    const char* message;
  };
  const Case cases[] = {
      {[&] { list.Items(3); }, "List index out of bounds (3)"},
      {[&] { list.Delete(-1); }, "List index out of bounds (-1)"},
      {[&] { list.Insert(5, nullptr); }, "List index out of bounds (5)"},
      {[&] { list.Move(0, 3); }, "List index out of bounds (3)"},
      {[&] { list.SetCount(-2); }, "List count out of bounds (-2)"},
      {[&] { list.SetCapacity(1); }, "List capacity out of bounds (1)"},
  };
  for (const Case& c : cases) {
    try {
      c.op();
      ADD_FAILURE() << c.message;
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  TList empty;
  EXPECT_THROW(empty.First(), EListError);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(List, SortStaysInBoundsWithAnyCompare) {
  std::vector<int> values;
  for (int i = 0; i < 200; ++i) values.push_back((i * 7919) % 211);
  const std::pair<const char*, TListSortCompare> compares[] = {
      {"ascending", [](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); }},
      {"always less", [](void*, void*) { return -1; }},
      {"always greater", [](void*, void*) { return 1; }},
      {"random", [](void*, void*) { return std::rand() % 3 - 1; }},
  };
  for (const auto& [name, compare] : compares) {
    TList list;
    for (int& v : values) list.Add(&v);
    list.Sort(compare);
    EXPECT_EQ(list.Count(), 200) << name;
    std::set<void*> seen;
    for (int i = 0; i < list.Count(); ++i) seen.insert(list[i]);
    EXPECT_EQ(seen.size(), 200u) << name;  // a permutation: nothing lost or doubled
  }
  TList list;
  for (int& v : values) list.Add(&v);
  list.Sort(compares[0].second);
  for (int i = 1; i < list.Count(); ++i) EXPECT_LE(*list.ItemAs<int>(i - 1), *list.ItemAs<int>(i));
}

TEST(Bits, GrowOnSetAndFindTheFirstOpenBit) {
  TBits bits;
  EXPECT_EQ(bits.OpenBit(), 0);
  bits.SetBits(0, true);
  bits.SetBits(1, true);
  bits.SetBits(5, false);
  EXPECT_EQ(bits.Size(), 6);
  EXPECT_EQ(bits.OpenBit(), 2);
  EXPECT_TRUE(bits[1]);
  EXPECT_THROW(bits.Bits(6), EBitsError);
  EXPECT_THROW(bits.SetBits(-1, true), EBitsError);
  bits.SetSize(2);
  EXPECT_EQ(bits.OpenBit(), 2);
}

}  // namespace
