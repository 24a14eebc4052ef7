// Object model: metaclasses with class methods, delegates, liveness links, units.
#include "platform/rtl/System.h"

#include <gtest/gtest.h>

namespace {

// A descriptor type with a class method, as the editor classes use them.
class TShapeMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual String Describe() const { return String("shape ") + ClassName(); }
};

class TShape : public TObject {
  DECLARE_CLASS_META(TShape, TObject, TShapeMeta)
 public:
  virtual int Corners() const { return 0; }
};
IMPLEMENT_CLASS(TShape)

class TSquareMeta : public TShapeMeta {
 public:
  using TShapeMeta::TShapeMeta;
  String Describe() const override { return "square " + TShapeMeta::Describe(); }
};

class TSquare : public TShape {
  DECLARE_CLASS_META(TSquare, TShape, TSquareMeta)
 public:
  int Corners() const override { return 4; }
};
IMPLEMENT_CLASS(TSquare)

class TBigSquare : public TSquare {
  DECLARE_CLASS(TBigSquare, TSquare)
};
IMPLEMENT_CLASS(TBigSquare)

TEST(MetaClass, ClassMethodsReachTheMostDerivedClass) {
  const TShapeMeta* cls = TBigSquare::StaticClass();
  EXPECT_STREQ(cls->ClassName(), "TBigSquare");
  EXPECT_EQ(cls->Describe(), "square shape TBigSquare");
  EXPECT_TRUE(cls->InheritsFrom(TShape::StaticClass()));
  EXPECT_FALSE(TShape::StaticClass()->InheritsFrom(TSquare::StaticClass()));
  EXPECT_EQ(cls->InheritanceDistance(TObject::StaticClass()), 3);
  EXPECT_EQ(TShape::StaticClass()->InheritanceDistance(TSquare::StaticClass()), -1);

  std::unique_ptr<TObject> obj(cls->NewInstance());
  ASSERT_TRUE(obj->Is<TBigSquare>());
  EXPECT_EQ(static_cast<TShape*>(obj.get())->Corners(), 4);
  EXPECT_EQ(obj->ClassType(), cls);
  EXPECT_TRUE(TBigSquare::StaticClass()->ClassNameIs("tbigsquare"));
}

TEST(MetaClass, RegistryFindsByNameCaseInsensitively) {
  RegisterClass(TSquare::StaticClass());
  EXPECT_EQ(GetClass("tsquare"), TSquare::StaticClass());
  EXPECT_EQ(GetClass("TCircle"), nullptr);
  EXPECT_THROW(FindClass("TCircle"), EClassNotFound);
  UnRegisterClass(TSquare::StaticClass());
  EXPECT_EQ(GetClass("TSquare"), nullptr);
}

struct Listener {
  int calls = 0;
  void OnEvent(TObject*) { ++calls; }
  void OnOther(TObject*) {}
};

TEST(Event, DelegatesCompareByObjectAndMember) {
  Listener a, b;
  TNotifyEvent ea(&a, &Listener::OnEvent), ea2(&a, &Listener::OnEvent);
  TNotifyEvent eb(&b, &Listener::OnEvent), eo(&a, &Listener::OnOther), none;
  EXPECT_TRUE(ea == ea2);
  EXPECT_FALSE(ea == eb);
  EXPECT_FALSE(ea == eo);
  EXPECT_FALSE(ea == none);
  EXPECT_TRUE(none == TNotifyEvent(nullptr));
  EXPECT_FALSE(Assigned(none));
  ea(nullptr);
  ea2(nullptr);
  EXPECT_EQ(a.calls, 2);
  int tag = 0, n = 0;
  auto f1 = TNotifyEvent::Function([&](TObject*) { ++n; }, &tag);
  auto f2 = TNotifyEvent::Function([&](TObject*) { n += 10; }, &tag);
  EXPECT_TRUE(f1 == f2);
  f2(nullptr);
  EXPECT_EQ(n, 10);
}

TEST(WeakRef, ClearedWhenTheObjectDies) {
  auto* obj = new TSquare;
  TWeakRef<TSquare> link(obj), other(obj);
  EXPECT_EQ(link.Get(), obj);
  delete obj;
  EXPECT_EQ(link.Get(), nullptr);
  EXPECT_FALSE(other);
  TWeakRef<TSquare> empty;
  EXPECT_FALSE(empty.Alive());
}

std::vector<String> gSteps;

TEST(UnitList, RunsForwardsAndFinalizesBackwardsOnlyWhatStarted) {
  gSteps.clear();
  {
    TUnitList units;
    units.Add("A", [] { gSteps.push_back("init A"); }, [] { gSteps.push_back("fini A"); });
    units.Add("B", [] { gSteps.push_back("init B"); }, [] { throw Exception("boom"); });
    units.Add("C", [] { throw Exception("C failed"); }, [] { gSteps.push_back("fini C"); });
    EXPECT_THROW(units.Initialize(), Exception);
    EXPECT_TRUE(units.Initialized("b"));
    EXPECT_FALSE(units.Initialized("C"));
  }
  EXPECT_EQ(gSteps, (std::vector<String>{"init A", "init B", "fini A"}));
}

TEST(UnitList, AUnitAddedByTwoListsRunsOnceAtItsFirstPlace) {
  gSteps.clear();
  {
    TUnitList units;
    auto addBase = [&] { units.Add("Base", [] { gSteps.push_back("init Base"); }, [] { gSteps.push_back("fini Base"); }); };
    addBase();
    units.Add("A", [] { gSteps.push_back("init A"); }, [] { gSteps.push_back("fini A"); });
    addBase();
    units.Add("base", [] { gSteps.push_back("init other"); }, nullptr);
    units.Add("B", [] { gSteps.push_back("init B"); }, nullptr);
    EXPECT_EQ(units.Names(), (std::vector<String>{"Base", "A", "B"}));
    units.Initialize();
  }
  EXPECT_EQ(gSteps, (std::vector<String>{"init Base", "init A", "init B", "fini A", "fini Base"}));
}

TEST(Assert, HookReceivesMessageAndLocation) {
  EXPECT_NO_THROW(Assert(true));
  try {
    Assert(false, "broken");
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_NE(e.Message().find("broken ("), String::npos);
    EXPECT_NE(e.Message().find("System_test.cpp, line"), String::npos);
  }
}

TEST(Currency, RoundsHalfToEven) {
  EXPECT_EQ(Currency::FromDouble(0.00025).Value, 2);
  EXPECT_EQ(Currency::FromDouble(0.00035).Value, 4);
  EXPECT_EQ((Currency::FromScaled(15000) * Currency::FromScaled(5)).Value, 8);  // 1.5 * 0.0005 = 0.00075
  EXPECT_EQ((Currency::FromInt(1) / Currency::FromInt(3)).Value, 3333);
  EXPECT_THROW(Currency::FromInt(1) / Currency(), EZeroDivide);
}

}  // namespace
