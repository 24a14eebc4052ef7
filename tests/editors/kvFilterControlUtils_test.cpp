// Filter edit helpers: the operator mapping both ways, captions through the
// caption hook, the registry's nearest-ancestor lookup and life, the base
// helper's operator sets, the check of typed filter values, and the value
// editors: prepared properties, made or pooled editors, reading a value.
#include "editors/kvFilterControlUtils.h"
#include "editors/kvDropDownEdit.h"
#include "editors/kvMaskEdit.h"
#include "editors/kvTextEdit.h"

#include <gtest/gtest.h>

#include "ContainerFixtures.h"
#include "data/kvFilterConsts.h"
#include "editors/kvEdit.h"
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
  // The helpers registered at start-up stand aside: the registry starts empty.
  kvDropDownEditFinalization();
  kvMaskEditFinalization();
  kvTextEditFinalization();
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
  kvTextEditInitialization();
  kvMaskEditInitialization();
  kvDropDownEditInitialization();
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

// The value editors of these tests are real edit controls on a shown form.
class FilterValueEditTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    Edit = new TkvCustomEdit(Form);
    Edit->SetBounds(10, 10, 150, 24);
    Edit->SetParent(Form);
    Other = AddContainer(200, 10, 80, 24);
    ShowForm();
    Other->SetFocus();
    Pump();
  }
  TkvCustomEdit* Edit = nullptr;
  TTestContainer* Other = nullptr;
};

TEST_F(FilterValueEditTest, CheckFilterValueTakesWhatTheColumnCanHold) {
  const TkvValueTypeClass integer = TkvIntegerValueType::StaticClass();
  const TkvValueTypeClass text = TkvStringValueType::StaticClass();

  Variant v = String();
  EXPECT_NO_THROW(CheckFilterValue(Edit, v, boEquals, nullptr, integer));
  EXPECT_TRUE(VarIsNull(v)) << "an empty text is Null for a column of numbers";
  v = String();
  CheckFilterValue(Edit, v, boEquals, nullptr, text);
  EXPECT_EQ(VarToStr(v), "") << "and stays text for a column of texts";
  EXPECT_FALSE(VarIsNull(v));
  v = String("42");
  CheckFilterValue(Edit, v, boEquals, nullptr, integer);
  EXPECT_EQ(VarType(v), varInteger) << "converted in place";
  v = String("a%c");
  EXPECT_NO_THROW(CheckFilterValue(Edit, v, boLike, nullptr, integer));
  EXPECT_NO_THROW(CheckFilterValue(Edit, v, boNotLike, nullptr, integer));
  v = String("abc");
  EXPECT_NO_THROW(CheckFilterValue(Edit, v, boEquals, nullptr, nullptr)) << "no value type: nothing to check";
  v = Variant::Null();
  EXPECT_NO_THROW(CheckFilterValue(Edit, v, boEquals, nullptr, integer));
  EXPECT_FALSE(Edit->ModifiedAfterEnter()) << "accepted values leave the editor alone";
  EXPECT_FALSE(Edit->Focused());

  // Refused: the editor holding the value is marked and takes the focus.
  v = String("abc");
  try {
    CheckFilterValue(Edit, v, boEquals, nullptr, integer);
    ADD_FAILURE();
  } catch (const EkvFilterControlError& e) {
    EXPECT_EQ(String(e.Message()), "Invalid value");
  }
  Pump();
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  EXPECT_TRUE(Edit->Focused());

  // One that cannot take the focus now is only marked.
  Other->SetFocus();
  Pump();
  Edit->SetModifiedAfterEnter(false);
  Edit->SetVisible(false);
  EXPECT_THROW(CheckFilterValue(Edit, v, boLess, TTextHelper::StaticClass(), integer), EkvFilterControlError);
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  EXPECT_TRUE(Other->Focused());
  EXPECT_THROW(CheckFilterValue(nullptr, v, boLess, nullptr, integer), EkvFilterControlError) << "no editor";
  EXPECT_THROW(RaiseFilterControlError("x"), EkvFilterControlError);
}

// A helper whose values are typed into plain edit controls; with KeepButtons
// and KeepProvider its answers can be changed.
struct THelperAnswers {
  static inline bool KeepButtons = false;
  static inline bool KeepProvider = true;
};
class TEditHelperMeta : public TkvFilterEditHelperMeta {
 public:
  using TkvFilterEditHelperMeta::TkvFilterEditHelperMeta;
  TClass GetEditorClass() const override { return TkvCustomEdit::StaticClass(); }
  bool KeepsEditButtons() const override { return THelperAnswers::KeepButtons; }
  bool CanEditValue(const TkvCustomEditProperties*) const override { return THelperAnswers::KeepProvider; }
};
class TEditHelper : public TkvCustomFilterEditHelper {
  DECLARE_CLASS_META(TEditHelper, TkvCustomFilterEditHelper, TEditHelperMeta)
};
IMPLEMENT_CLASS(TEditHelper)

// A column's settings as a filter value editor must not take them.
struct TColumnSettings {
  TkvCustomEditProperties Properties{nullptr};
  TkvCustomEditDefaultValuesProvider Provider{nullptr};
  std::vector<String> Fired;
  TColumnSettings() {
    Properties.Alignment()->SetHorz(taRightJustify);
    Properties.Alignment()->SetVert(taVCenter);
    Properties.SetBeepOnError(true);
    Properties.Buttons()->Add();
    Properties.Buttons()->Add();
    Properties.SetReadOnly(true);
    Properties.SetValidateOnEnter(false);
    Properties.SetAutoSelect(false);
    Properties.SetDefaultValuesProvider(&Provider);
    Properties.SetOnButtonClick(TkvEditButtonClickEvent::Function([this](TObject*, Integer) { Fired.push_back("click"); }, this));
    Properties.SetOnChange(TNotifyEvent::Function([this](TObject*) { Fired.push_back("change"); }, this));
    Properties.SetOnEditValueChanged(TNotifyEvent::Function([this](TObject*) { Fired.push_back("value"); }, this));
    Properties.SetOnValidate(TkvEditValidateEvent::Function(
        [this](TObject*, Variant&, String&, bool&) { Fired.push_back("validate"); }, this));
  }
  ~TColumnSettings() { Properties.SetDefaultValuesProvider(nullptr); }
};

TEST(FilterValueEditors, PreparedPropertiesAreTheColumnsMadeFitForTypingAValue) {
  struct Case {
    bool KeepButtons, KeepProvider;
    int Buttons;
    bool HasProvider;
  } cases[] = {{false, true, 0, true}, {true, true, 2, true}, {false, false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.KeepButtons << c.KeepProvider);
    THelperAnswers::KeepButtons = c.KeepButtons;
    THelperAnswers::KeepProvider = c.KeepProvider;
    TColumnSettings column;
    TkvCustomEditProperties prepared(nullptr);
    TEditHelper::StaticClass()->PrepareProperties(&prepared, &column.Properties, c.KeepButtons);
    EXPECT_FALSE(prepared.AutoSelect()) << "the column's other settings are taken";
    EXPECT_EQ(prepared.Alignment()->Horz(), taLeftJustify);
    EXPECT_EQ(prepared.Alignment()->Vert(), taTopJustify);
    EXPECT_FALSE(prepared.BeepOnError());
    EXPECT_EQ(prepared.Buttons()->Count(), c.Buttons);
    EXPECT_FALSE(prepared.ReadOnly());
    EXPECT_TRUE(prepared.ValidateOnEnter());
    EXPECT_EQ(prepared.DefaultValuesProvider() != nullptr, c.HasProvider);
    EXPECT_FALSE(prepared.OnButtonClick());
    EXPECT_FALSE(prepared.OnChange());
    EXPECT_FALSE(prepared.OnEditValueChanged());
    EXPECT_FALSE(prepared.OnValidate());
    EXPECT_TRUE(column.Properties.OnChange()) << "the column keeps its handlers";
    EXPECT_TRUE(column.Properties.ReadOnly());
    prepared.SetDefaultValuesProvider(nullptr);
  }
  THelperAnswers::KeepButtons = false;
  THelperAnswers::KeepProvider = true;
}

TEST(FilterValueEditors, AValueEditorIsNewOrTheListsOwnAndPrepared) {
  TColumnSettings column;
  const TkvFilterEditHelperClass helper = TEditHelper::StaticClass();
  EXPECT_EQ(TkvCustomFilterEditHelper::StaticClass()->CreateValueEditor(&column.Properties, nullptr), nullptr)
      << "the base names no editor class";

  std::unique_ptr<TkvCustomEdit> own(helper->CreateValueEditor(&column.Properties, nullptr));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->ClassType(), TkvCustomEdit::StaticClass());
  EXPECT_EQ(own->Owner(), nullptr);
  EXPECT_FALSE(own->IsInplace());
  EXPECT_FALSE(own->ActiveProperties()->ReadOnly());
  EXPECT_TRUE(own->ActiveProperties()->ValidateOnEnter());
  EXPECT_EQ(own->ActiveProperties()->Buttons()->Count(), 0);

  TkvInplaceEditList list;
  TkvCustomEdit* pooled = helper->CreateValueEditor(&column.Properties, &list);
  ASSERT_NE(pooled, nullptr);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(pooled->IsInplace());
  EXPECT_EQ(list.PropertiesOf(0), nullptr) << "kept without properties of its own";
  EXPECT_TRUE(pooled->ActiveProperties()->ValidateOnEnter());
  EXPECT_EQ(helper->CreateValueEditor(&column.Properties, &list), pooled) << "the list's editor again";
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(column.Fired.empty()) << "preparing fires none of the column's handlers";
}

// The display text of the value: a column that shows numbers in brackets.
class TBracketProperties : public TkvCustomEditProperties {
  DECLARE_CLASS(TBracketProperties, TkvCustomEditProperties)
 public:
  using TkvCustomEditProperties::TkvCustomEditProperties;
  String GetDisplayText(const Variant& AValue, bool) override { return "[" + VarToStr(AValue) + "]"; }
};
IMPLEMENT_CLASS(TBracketProperties)

TEST(FilterValueEditors, TheValueIsTheEditorsAndItsTextThePropertiesDisplayText) {
  TkvCustomEdit edit(nullptr);
  TBracketProperties properties(nullptr);
  const TkvFilterEditHelperClass helper = TEditHelper::StaticClass();
  edit.SetEditValue(Variant("Größe"));
  Variant value;
  String text;
  helper->ReadEditValue(&edit, &properties, value, text);
  EXPECT_EQ(VarToStr(value), "Größe");
  EXPECT_EQ(text, "[Größe]");
  helper->WriteEditValue(&edit, &properties, Variant(7));
  EXPECT_EQ(VarToStr(edit.EditValue()), "Größe") << "the base writes nothing";
}

}  // namespace
