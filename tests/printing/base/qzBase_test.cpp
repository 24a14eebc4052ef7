// Class lists, factories, nearest-ancestor class maps, the singleton life
// cycle and the update bracket.
#include "printing/base/qzBase.h"

#include <gtest/gtest.h>

namespace {

class TAnimal : public TObject {
  DECLARE_CLASS(TAnimal, TObject)
};
class TDog : public TAnimal {
  DECLARE_CLASS(TDog, TAnimal)
};
class TPuppy : public TDog {
  DECLARE_CLASS(TPuppy, TDog)
};
class TCat : public TAnimal {
  DECLARE_CLASS(TCat, TAnimal)
};
IMPLEMENT_CLASS(TAnimal)
IMPLEMENT_CLASS(TDog)
IMPLEMENT_CLASS(TPuppy)
IMPLEMENT_CLASS(TCat)

class TAnimalMap : public TqzCustomClassMapItem {
  DECLARE_CLASS_META(TAnimalMap, TqzCustomClassMapItem, TqzClassMapPair<TAnimal>)
};
class TDogMap : public TqzCustomClassMapItem {
  DECLARE_CLASS_META(TDogMap, TqzCustomClassMapItem, TqzClassMapPair<TDog>)
};
class TOtherDogMap : public TqzCustomClassMapItem {
  DECLARE_CLASS_META(TOtherDogMap, TqzCustomClassMapItem, TqzClassMapPair<TDog>)
};
IMPLEMENT_CLASS(TAnimalMap)
IMPLEMENT_CLASS(TDogMap)
IMPLEMENT_CLASS(TOtherDogMap)

std::vector<String> gLog;

class TCounter : public TBaseqzPSSingleton {
  DECLARE_CLASS(TCounter, TBaseqzPSSingleton)
 public:
  int Value = 0;

 protected:
  void InitializeInstance() override {
    gLog.push_back("init");
    // Its start-up may already ask for itself.
    EXPECT_EQ(InstanceOf(ClassType()), this);
  }
  void FinalizeInstance() override {
    gLog.push_back("final");
    throw EInvalidOperation("finalization fails");
  }
};
class TOtherCounter : public TCounter {
  DECLARE_CLASS(TOtherCounter, TCounter)
};
IMPLEMENT_CLASS(TCounter)
IMPLEMENT_CLASS(TOtherCounter)

class TNoted : public TqzBaseObject {
  DECLARE_CLASS(TNoted, TqzBaseObject)
 public:
  int Reports = 0;
  void Change() { Changed(); }

 protected:
  void DoChanged() override { ++Reports; }
};
IMPLEMENT_CLASS(TNoted)

}  // namespace

TEST(qzBase, ClassListsAndFactoriesKeepTheirOrder) {
  TqzClassList list;
  list.AddClass(TDog::StaticClass());
  list.AddClass(TCat::StaticClass());
  list.AddClass(TDog::StaticClass());         // checked: once
  list.AddClass(TDog::StaticClass(), false);  // unchecked: again
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetClass(1), TCat::StaticClass());
  TqzCustomClassFactory factory;
  factory.Register(TDog::StaticClass());
  factory.Register(TCat::StaticClass());
  factory.Register(TDog::StaticClass());
  ASSERT_EQ(factory.Count(), 2);
  EXPECT_EQ(factory.First(), TCat::StaticClass());  // the newest first
  factory.Unregister(TCat::StaticClass());
  EXPECT_EQ(factory.First(), TDog::StaticClass());
}

TEST(qzBase, AClassMapFindsTheItemOfTheNearestAncestor) {
  TqzCustomClassMaps maps;
  maps.Register(TAnimalMap::StaticClass());
  maps.Register(TDogMap::StaticClass());
  maps.Register(TObject::StaticClass());  // no map item: not taken
  EXPECT_EQ(maps.Count(), 2);
  struct TCase {
    TClass cls, expected;
  } cases[] = {{TAnimal::StaticClass(), TAnimalMap::StaticClass()},
               {TDog::StaticClass(), TDogMap::StaticClass()},
               {TPuppy::StaticClass(), TDogMap::StaticClass()},
               {TCat::StaticClass(), TAnimalMap::StaticClass()},
               {TObject::StaticClass(), nullptr},
               {nullptr, nullptr}};
  for (const TCase& c : cases) EXPECT_EQ(maps.PairByClass(c.cls), c.expected) << (c.cls ? c.cls->ClassName() : "nil");
  // Of two equally near items the later registered serves.
  maps.Register(TOtherDogMap::StaticClass());
  EXPECT_EQ(maps.PairByClass(TPuppy::StaticClass()), TOtherDogMap::StaticClass());
  maps.Unregister(TOtherDogMap::StaticClass());
  maps.Unregister(TDogMap::StaticClass());
  EXPECT_EQ(maps.PairByClass(TPuppy::StaticClass()), TAnimalMap::StaticClass());
  EXPECT_EQ(TqzCustomClassMapItem::PairClassOf(TqzCustomClassMapItem::StaticClass()), nullptr);
}

TEST(qzBase, PersistentClassesAreRegisteredForStreamingOnce) {
  {
    TqzPersistentClassList list;
    list.Add(TPuppy::StaticClass());
    list.Add(TPuppy::StaticClass());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(GetClass("TPuppy"), TPuppy::StaticClass());
    list.Remove(TPuppy::StaticClass());
    EXPECT_EQ(GetClass("TPuppy"), nullptr);
    list.Add(TCat::StaticClass());
  }
  EXPECT_EQ(GetClass("TCat"), nullptr);  // a list going away unregisters its classes
}

TEST(qzBase, ASingletonLivesFromItsFirstUseToItsRelease) {
  gLog.clear();
  EXPECT_EQ(TBaseqzPSSingleton::ExistingInstanceOf(TCounter::StaticClass()), nullptr);
  TCounter* a = TBaseqzPSSingleton::Instance<TCounter>();
  a->Value = 7;
  EXPECT_EQ(TBaseqzPSSingleton::Instance<TCounter>(), a);
  EXPECT_EQ(gLog, (std::vector<String>{"init"}));
  // A descendant is a singleton of its own.
  TOtherCounter* b = TBaseqzPSSingleton::Instance<TOtherCounter>();
  EXPECT_NE(static_cast<TCounter*>(b), a);
  // Released, even though its finalization fails; asked again, a new one.
  TBaseqzPSSingleton::ReleaseInstance<TCounter>();
  TBaseqzPSSingleton::ReleaseInstance<TCounter>();  // nothing left to free
  EXPECT_EQ(gLog, (std::vector<String>{"init", "init", "final"}));
  EXPECT_EQ(TBaseqzPSSingleton::Instance<TCounter>()->Value, 0);
  TBaseqzPSSingleton::ReleaseInstance<TCounter>();
  TBaseqzPSSingleton::ReleaseInstance<TOtherCounter>();
  EXPECT_THROW(TBaseqzPSSingleton::InstanceOf(TCat::StaticClass()), EInvalidOperation);
}

TEST(qzBase, AnUpdateBracketReportsOnceWhenItCloses) {
  TNoted noted;
  noted.Change();
  EXPECT_EQ(noted.Reports, 1);
  noted.BeginUpdate();
  noted.BeginUpdate();
  noted.Change();
  noted.Change();
  noted.EndUpdate();
  EXPECT_EQ(noted.Reports, 1);
  noted.EndUpdate();
  EXPECT_EQ(noted.Reports, 2);
  noted.BeginUpdate();
  noted.EndUpdate();  // nothing changed: nothing reported
  noted.BeginUpdate();
  noted.Change();
  noted.CancelUpdate();
  noted.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(noted.Reports, 2);
  EXPECT_FALSE(noted.IsLocked());
}
