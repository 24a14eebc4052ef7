// Filter edit helpers: the operator mapping both ways, captions through the
// caption hook, the registry's nearest-ancestor lookup and life, the base
// helper's operator sets and the check of typed filter values.
#include "editors/kvFilterControlUtils.h"

#include <gtest/gtest.h>

#include "data/kvFilterConsts.h"
#include "platform/rtl/Variants.h"

namespace {

TEST(FilterControlUtils, BuilderAndCriteriaOperatorsMapBothWays) {
  const int expected[37] = {0,  0,  1,  2,  3,  4,  5,  6,  7,  0,  1,  8,  9,  10, 11, 12, 13, 14, 15,
                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
  for (int b = 0; b <= boFuture; ++b) {
    EXPECT_EQ(BuilderToCriteriaOperator(b), expected[b]) << b;
    if (b != boNone) {
      EXPECT_EQ(CriteriaToBuilderOperator(expected[b], b == boBlank || b == boNotBlank), b) << b;
    }
  }
  EXPECT_EQ(BuilderToCriteriaOperator(0x80 + boLike), coLike) << "masked to 7 bits";
  for (int beyond : {37, 40, 127, 0x80 + 37})
    EXPECT_THROW(BuilderToCriteriaOperator(beyond), EkvFilterControlError) << beyond;
  EXPECT_EQ(CriteriaToBuilderOperator(coEqual, true), boBlank);
  EXPECT_EQ(CriteriaToBuilderOperator(coNotEqual, true), boNotBlank);
  EXPECT_EQ(CriteriaToBuilderOperator(coLike, true), boLike);
  EXPECT_EQ(CriteriaToBuilderOperator(coLike, false), boLike);
  EXPECT_EQ(CriteriaToBuilderOperator(coInFuture, false), boFuture);
  EXPECT_EQ(CriteriaToBuilderOperator(34, false), boNone);
  EXPECT_EQ(CriteriaToBuilderOperator(255, true), boNone);
  EXPECT_EQ(CriteriaToBuilderOperator(-1, false), boNone);
}

String Marked(const String& AText) { return "<" + AText + ">"; }

TEST(FilterControlUtils, CaptionsComeFromTheFilterThroughItsHook) {
  struct Case {
    int op;
    const char* caption;
  } cases[] = {{boNone, ""},          {boEquals, "equals"},       {boNotLike, "not like"},
               {boBlank, "is blank"}, {boNotBlank, "is not blank"}, {boBetween, "between"},
               {boNotIn, "not in"},   {boYesterday, "is yesterday"}, {boFuture, "is future"},
               {37, ""},              {40, ""},                   {-1, ""}};
  String caption = "x";
  for (const auto& c : cases) {
    BuilderOperatorCaption(c.op, caption);
    EXPECT_EQ(caption, c.caption) << c.op;
  }
  const TkvFilterCaptionHookProc saved = GetFilterCaptionHook();
  SetFilterCaptionHook(Marked);
  BuilderOperatorCaption(boLess, caption);
  EXPECT_EQ(caption, "<is less than>");
  SetFilterCaptionHook(saved);
}

// Properties classes of a small family, and helpers for them.
class TPropsA : public TObject {
  DECLARE_CLASS(TPropsA, TObject)
};
class TPropsB : public TPropsA {
  DECLARE_CLASS(TPropsB, TPropsA)
};
class TPropsC : public TPropsB {
  DECLARE_CLASS(TPropsC, TPropsB)
};
class TPropsD : public TPropsC {
  DECLARE_CLASS(TPropsD, TPropsC)
};
IMPLEMENT_CLASS(TPropsA)
IMPLEMENT_CLASS(TPropsB)
IMPLEMENT_CLASS(TPropsC)
IMPLEMENT_CLASS(TPropsD)

class TDateHelperMeta : public TkvFilterEditHelperMeta {
 public:
  using TkvFilterEditHelperMeta::TkvFilterEditHelperMeta;
  void GetOperatorSet(const TkvCustomEditProperties* p, TkvValueTypeClass v, BuilderOperatorSet& s,
                      bool x) const override {
    TkvFilterEditHelperMeta::GetOperatorSet(p, v, s, x);
    if (x) s += kvFilterDates;
  }
};
class TTextHelper : public TkvCustomFilterEditHelper {
  DECLARE_CLASS(TTextHelper, TkvCustomFilterEditHelper)
};
class TDateHelper : public TkvCustomFilterEditHelper {
  DECLARE_CLASS_META(TDateHelper, TkvCustomFilterEditHelper, TDateHelperMeta)
};
IMPLEMENT_CLASS(TTextHelper)
IMPLEMENT_CLASS(TDateHelper)

TEST(FilterControlUtils, TheRegistryFindsTheNearestRegisteredAncestorAndLivesWhileNotEmpty) {
  EXPECT_EQ(FilterEditsController()->GetHelperClass(TPropsB::StaticClass()), nullptr);
  FilterEditsController()->Register(TPropsB::StaticClass(), TTextHelper::StaticClass());
  ASSERT_TRUE(FilterEditsControllerExists());
  // Registered for TPropsB, the entry is kept under its parent TPropsA, so every
  // class derived from TPropsA finds it.
  TkvFilterEditsController* c = FilterEditsController();
  EXPECT_EQ(c->ItemClass(0), TPropsA::StaticClass());
  EXPECT_EQ(c->GetHelperClass(TPropsB::StaticClass()), TTextHelper::StaticClass());
  EXPECT_EQ(c->GetHelperClass(TPropsD::StaticClass()), TTextHelper::StaticClass());
  EXPECT_EQ(c->GetHelperClass(TPropsA::StaticClass()), nullptr) << "its parent TObject is not registered";
  c->Register(TPropsD::StaticClass(), TDateHelper::StaticClass());
  EXPECT_EQ(c->GetHelperClass(TPropsD::StaticClass()), TDateHelper::StaticClass()) << "a nearer registration";
  EXPECT_EQ(c->GetHelperClass(TPropsC::StaticClass()), TTextHelper::StaticClass());
  c->Unregister(TPropsD::StaticClass(), TDateHelper::StaticClass());
  EXPECT_TRUE(FilterEditsControllerExists());
  c->Unregister(TPropsB::StaticClass(), TTextHelper::StaticClass());
  EXPECT_FALSE(FilterEditsControllerExists()) << "freed as soon as it is empty";
  EXPECT_EQ(FilterEditsController()->Count(), 0) << "a later lookup makes an empty one";
  EXPECT_TRUE(FilterEditsControllerExists());
  kvFilterControlUtilsFinalization();  // which shut-down frees
  EXPECT_FALSE(FilterEditsControllerExists());
}

TEST(FilterControlUtils, TheBaseOffersComparisonsBlanksAndPatternsOnlyForStrings) {
  const TkvFilterEditHelperClass base = TkvCustomFilterEditHelper::StaticClass();
  BuilderOperatorSet set;
  base->GetOperatorSet(nullptr, nullptr, set, false);
  EXPECT_EQ(set, kvFilterComparisons + kvFilterBlanks);
  base->GetOperatorSet(nullptr, nullptr, set, true);
  EXPECT_EQ(set, kvFilterComparisons + kvFilterBlanks + kvFilterRangesAndLists);
  base->GetOperatorSet(nullptr, TkvIntegerValueType::StaticClass(), set, false);
  EXPECT_FALSE(set.Contains(boLike));
  base->GetOperatorSet(nullptr, TkvStringValueType::StaticClass(), set, false);
  EXPECT_EQ(set, kvFilterComparisons + kvFilterBlanks + kvFilterPatterns);
  base->GetOperatorSet(nullptr, TkvWideStringValueType::StaticClass(), set, true);
  EXPECT_TRUE(set.Contains(boNotLike));
  EXPECT_TRUE(set.Contains(boNotIn));
  EXPECT_FALSE(set.Contains(boToday));
  TDateHelper::StaticClass()->GetOperatorSet(nullptr, TkvIntegerValueType::StaticClass(), set, true);
  EXPECT_TRUE(set.Contains(boToday)) << "a helper's own descriptor answers";
  EXPECT_TRUE(base->CanEditValue(nullptr));
  EXPECT_FALSE(base->KeepsEditButtons());
  EXPECT_EQ(base->GetEditorClass(), nullptr);
  EXPECT_FALSE(base->FiltersByDisplayText());
  EXPECT_EQ(kvFilterDates.Count(), 22u);
  EXPECT_EQ(kvFilterLists, (BuilderOperatorSet{boIn, boNotIn}));
}

int gRejected = 0;
void NoteRejected(TkvCustomEdit*) { ++gRejected; }

TEST(FilterControlUtils, CheckFilterValueTakesWhatTheColumnCanHold) {
  SetFilterValueRejectedProc(NoteRejected);
  auto* edit = reinterpret_cast<TkvCustomEdit*>(&gRejected);  // only handed on
  const TkvValueTypeClass integer = TkvIntegerValueType::StaticClass();
  const TkvValueTypeClass text = TkvStringValueType::StaticClass();

  Variant v = String();
  EXPECT_NO_THROW(CheckFilterValue(edit, v, boEquals, nullptr, integer));
  EXPECT_TRUE(VarIsNull(v)) << "an empty text is Null for a column of numbers";
  v = String();
  CheckFilterValue(edit, v, boEquals, nullptr, text);
  EXPECT_EQ(VarToStr(v), "") << "and stays text for a column of texts";
  EXPECT_FALSE(VarIsNull(v));
  v = String("42");
  CheckFilterValue(edit, v, boEquals, nullptr, integer);
  EXPECT_EQ(VarType(v), varInteger) << "converted in place";
  v = String("abc");
  try {
    CheckFilterValue(edit, v, boEquals, nullptr, integer);
    ADD_FAILURE();
  } catch (const EkvFilterControlError& e) {
    EXPECT_EQ(String(e.Message()), "Invalid value");
  }
  EXPECT_EQ(gRejected, 1) << "the editor holding it was told";
  v = String("a%c");
  EXPECT_NO_THROW(CheckFilterValue(edit, v, boLike, nullptr, integer));
  EXPECT_NO_THROW(CheckFilterValue(edit, v, boNotLike, nullptr, integer));
  v = String("abc");
  EXPECT_NO_THROW(CheckFilterValue(edit, v, boEquals, nullptr, nullptr)) << "no value type: nothing to check";
  v = Variant::Null();
  EXPECT_NO_THROW(CheckFilterValue(edit, v, boEquals, nullptr, integer));
  v = String("abc");
  EXPECT_THROW(CheckFilterValue(nullptr, v, boLess, TTextHelper::StaticClass(), integer), EkvFilterControlError);
  EXPECT_EQ(gRejected, 1) << "no editor, nothing to tell";
  EXPECT_THROW(RaiseFilterControlError("x"), EkvFilterControlError);
  SetFilterValueRejectedProc(nullptr);
}

}  // namespace
