// The custom filter dialog over a fake link's criteria, shown modally through
// the scripted presenter: which filters it fits, what its lists, editors and
// radio buttons show for a filter, what OK writes (one condition, an AND or OR
// pair, a blank test, only this column's conditions replaced), that Cancel
// writes nothing, that an invalid value keeps it open on its editor, and the
// wildcards its editors accept and its hints show.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/kvFilterConsts.h"
#include "editors/more/kvFilterDialog.h"
#include "foundation/kvVariants.h"
#include "tests/editors/more/FakeFilterLink.h"
#include "tests/editors/more/ModalSteps.h"

namespace {

TkvFilterDialog* AsDialog(TCustomForm* AForm) {
  auto* dialog = dynamic_cast<TkvFilterDialog*>(AForm);
  EXPECT_NE(dialog, nullptr);
  return dialog;
}

class FilterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDialogPresenter(&Presenter);
    Link = new TFakeFilterLink(nullptr);
    Link->AddItem("Name", TkvStringValueType::StaticClass());
    Link->AddItem("Alter", TkvIntegerValueType::StaticClass());
  }
  void TearDown() override {
    delete Link;
    Application->ProcessMessages();
    SetDialogPresenter(nullptr);
  }
  TObject* Item(int AIndex) const { return Link->Items[static_cast<size_t>(AIndex)]->Link.get(); }
  TkvFilterCriteria* Criteria() { return &Link->Criteria; }
  TkvFilterCriteriaItemList* Root() { return Link->Criteria.Root(); }
  TkvFilterCriteriaItem* Add(TkvFilterCriteriaItemList* AList, int AItem, CriteriaOperator AOperator,
                             const Variant& AValue, const String& ADisplay = String()) {
    return Criteria()->AddItem(AList, Item(AItem), AOperator, AValue,
                               ADisplay.empty() && !VarIsArray(AValue) ? VarToStr(AValue) : ADisplay);
  }
  // The dialog for the item, with the steps run inside it; its answer.
  bool Show(int AItem, std::vector<TModalStepsPresenter::TStep> ASteps) {
    Presenter.Run(std::move(ASteps));
    return ShowCustomFilterDialog(Criteria(), Item(AItem), Link->Items[static_cast<size_t>(AItem)]->Properties.get(),
                                  nullptr, nullptr, Link->Items[static_cast<size_t>(AItem)]->ValueType,
                                  Link->Items[static_cast<size_t>(AItem)]->Caption);
  }
  String Stored() {
    TMemoryStream stream;
    Criteria()->SaveToStream(&stream);
    return String(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  }
  // A readable form of the tree: "AND(Name like M%; OR(Alter = 1; Alter = 2))".
  String Tree(const TkvFilterCriteriaItemList* AList) const {
    static const char* const joins[] = {"AND", "OR", "NOT AND", "NOT OR"};
    static const char* const ops[] = {"=", "<>", "<", "<=", ">", ">=", "like", "not like"};
    String text = String(joins[AList->BoolOperatorKind()]) + "(";
    for (int i = 0; i < AList->GetCount(); ++i) {
      if (i) text += "; ";
      const TkvCustomFilterCriteriaItem* child = AList->GetItem(i);
      if (child->IsItemList()) {
        text += Tree(static_cast<const TkvFilterCriteriaItemList*>(child));
        continue;
      }
      const auto* c = static_cast<const TkvFilterCriteriaItem*>(child);
      text += Link->Items[static_cast<size_t>(Link->IndexOf(c->GetItemLink()))]->Caption + " " +
              (c->OperatorKind() <= coNotLike ? ops[c->OperatorKind()] : "op" + IntToStr(c->OperatorKind())) + " " +
              (VarIsNull(c->Value()) ? String("null") : "'" + VarToStr(c->Value()) + "'") + " [" +
              c->DisplayValue() + "]";
    }
    return text + ")";
  }

  TModalStepsPresenter Presenter;
  TFakeFilterLink* Link = nullptr;
};

}  // namespace

TEST_F(FilterDialogTest, FitsFiltersOfSimpleConditionsOncePerItem) {
  enum Shape {
    Empty, RootOr, OneEqual, OneLike, OneBlank, Between, InList, Today, TwoItems, SameItemTwice, OrPair, AndPair,
    NotAndPair, ThreeInList, PairOfTwoItems, PairAndSameItemAtRoot, PairWithNestedList, PairWithBetween
  };
  struct Case {
    const char* name;
    Shape shape;
    bool exceeds;
  } const cases[] = {
      {"an empty filter", Empty, false},
      {"a root joined by OR", RootOr, true},
      {"one equal condition", OneEqual, false},
      {"one like condition", OneLike, false},
      {"a blank test", OneBlank, false},
      {"a between condition", Between, true},
      {"an in-list condition", InList, true},
      {"a date operator", Today, true},
      {"conditions on two items", TwoItems, false},
      {"two conditions on one item at the root", SameItemTwice, true},
      {"an OR pair on one item", OrPair, false},
      {"an AND pair on one item", AndPair, false},
      {"a NOT AND pair", NotAndPair, true},
      {"three conditions in a list", ThreeInList, true},
      {"a pair on two items", PairOfTwoItems, true},
      {"a pair and the same item at the root", PairAndSameItemAtRoot, true},
      {"a pair holding a list", PairWithNestedList, true},
      {"a pair with a between condition", PairWithBetween, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Criteria()->Clear();
    TkvFilterCriteriaItemList* root = Root();
    auto pair = [&](CriteriaJoin join) { return root->AddItemList(join); };
    switch (c.shape) {
      case Empty: break;
      case RootOr:
        root->SetBoolOperatorKind(cjOr);
        Add(root, 0, coEqual, "a");
        break;
      case OneEqual: Add(root, 1, coEqual, 4); break;
      case OneLike: Add(root, 0, coLike, "M%"); break;
      case OneBlank: Add(root, 0, coEqual, Variant::Null()); break;
      case Between: Add(root, 1, coBetween, VarArrayOf({1, 5})); break;
      case InList: Add(root, 1, coInList, VarArrayOf({1, 5})); break;
      case Today: Add(root, 1, coToday, Variant::Null()); break;
      case TwoItems:
        Add(root, 0, coLike, "M%");
        Add(root, 1, coGreater, 3);
        break;
      case SameItemTwice:
        Add(root, 1, coGreater, 3);
        Add(root, 1, coLess, 9);
        break;
      case OrPair:
      case AndPair:
      case NotAndPair: {
        auto* list = pair(c.shape == OrPair ? cjOr : c.shape == AndPair ? cjAnd : cjNotAnd);
        Add(list, 1, coGreater, 3);
        Add(list, 1, coLess, 9);
        Add(root, 0, coLike, "M%");
        break;
      }
      case ThreeInList: {
        auto* list = pair(cjOr);
        for (int v : {1, 2, 3}) Add(list, 1, coEqual, v);
        break;
      }
      case PairOfTwoItems: {
        auto* list = pair(cjOr);
        Add(list, 0, coEqual, "a");
        Add(list, 1, coEqual, 2);
        break;
      }
      case PairAndSameItemAtRoot: {
        auto* list = pair(cjOr);
        Add(list, 1, coEqual, 1);
        Add(list, 1, coEqual, 2);
        Add(root, 1, coGreater, 0);
        break;
      }
      case PairWithNestedList: {
        auto* list = pair(cjOr);
        Add(list, 1, coEqual, 1);
        Add(list->AddItemList(cjAnd), 1, coEqual, 2);
        break;
      }
      case PairWithBetween: {
        auto* list = pair(cjOr);
        Add(list, 1, coEqual, 1);
        Add(list, 1, coBetween, VarArrayOf({1, 5}));
        break;
      }
    }
    EXPECT_EQ(FilterExceedsCustomDialog(Criteria()), c.exceeds);
    EXPECT_EQ(IsFilterTooComplexForCustomDialog(Criteria()), c.exceeds);
  }
  EXPECT_FALSE(FilterExceedsCustomDialog(nullptr));
}

// What the dialog shows for a filter, then Cancel: nothing is written.
TEST_F(FilterDialogTest, ShowsTheColumnsConditionsAndCancelWritesNothing) {
  const String equals = "equals", like = "like", blank = "is blank";
  struct Case {
    const char* name;
    int item;
    std::function<void()> filter;
    String op1, value1, op2, value2;
    bool orChecked;
    bool hints;
  };
  const Variant null = Variant::Null();
  const Case cases[] = {
      {"a string column starts with like", 0, [] {}, like, "", "", "", false, true},
      {"a number column starts with equals", 1, [] {}, equals, "", "", "", false, false},
      {"another column's condition leaves the defaults", 1, [&] { Add(Root(), 0, coLike, "M%"); }, equals, "", "", "",
       false, false},
      {"one condition", 1, [&] { Add(Root(), 1, coGreater, 42); }, "is greater than", "42", "", "", false, false},
      {"a blank test", 0, [&] { Add(Root(), 0, coEqual, null); }, blank, "", "", "", false, false},
      {"an OR pair on the column", 0,
       [&] {
         Add(Root(), 1, coEqual, 7);
         auto* list = Root()->AddItemList(cjOr);
         Add(list, 0, coLike, "M%");
         Add(list, 0, coEqual, "Otto");
       },
       like, "M%", equals, "Otto", true, true},
      {"an AND pair", 1,
       [&] {
         auto* list = Root()->AddItemList(cjAnd);
         Add(list, 1, coGreaterEqual, 18);
         Add(list, 1, coLess, 65);
       },
       "is greater than or equal to", "18", "is less than", "65", false, false},
      // A list of two items (which the dialog does not fit) gives line 2
      // neither the other item's condition nor this one's again.
      {"a pair of two items", 1,
       [&] {
         auto* list = Root()->AddItemList(cjOr);
         Add(list, 0, coEqual, "Otto");
         Add(list, 1, coEqual, 3);
       },
       equals, "3", "", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Criteria()->Clear();
    c.filter();
    const String before = Stored();
    Presenter.ClearRequests();
    const bool ok = Show(c.item, {[&](TCustomForm* f) {
      TkvFilterDialog* d = AsDialog(f);
      EXPECT_EQ(d->Caption(), "Custom Filter");
      EXPECT_EQ(d->lblTitle->Caption(), "Show rows where:");
      EXPECT_EQ(d->lblColumnCaption->Caption(), Link->Items[static_cast<size_t>(c.item)]->Caption + " ");
      EXPECT_FALSE(d->lblColumnCaption->Transparent());
      EXPECT_EQ(d->rbAnd->Caption(), "AND");
      EXPECT_EQ(d->rbOr->Caption(), "OR");
      EXPECT_EQ(d->btnOK->Caption(), "OK");
      EXPECT_EQ(d->btnCancel->Caption(), "Cancel");
      EXPECT_EQ(d->cbOperator1->Text(), c.op1);
      EXPECT_EQ(d->cbOperator1->ItemIndex(), d->cbOperator1->Properties()->Items()->IndexOf(c.op1));
      EXPECT_EQ(d->cbOperator2->ItemIndex(), d->cbOperator2->Properties()->Items()->IndexOf(c.op2));
      EXPECT_EQ(VarToStr(d->ValueEdit1->EditValue()), c.value1);
      EXPECT_EQ(d->cbOperator2->Text(), c.op2);
      EXPECT_EQ(VarToStr(d->ValueEdit2->EditValue()), c.value2);
      EXPECT_EQ(d->rbOr->Checked(), c.orChecked);
      EXPECT_EQ(d->rbAnd->Checked(), !c.orChecked);
      EXPECT_EQ(d->lblSingle->Visible(), c.hints);
      EXPECT_EQ(d->lblSeries->Visible(), c.hints);
      EXPECT_EQ(d->lblSingle->Caption(), "Use _ to represent any single character");
      EXPECT_EQ(d->lblSeries->Caption(), "Use % to represent any series of characters");
      // On the place holders (their height the editors' own).
      for (int line : {1, 2}) {
        const TRect place = (line == 1 ? d->lblEdit1PlaceHolder : d->lblEdit2PlaceHolder)->BoundsRect();
        EXPECT_EQ(d->LineEdit(line)->BoundsRect().TopLeft(), place.TopLeft());
        EXPECT_EQ(d->LineEdit(line)->Width(), place.Width());
      }
      EXPECT_EQ(d->ValueEdit1->Owner(), d);
      d->ValueEdit1->SetEditValue("geändert");
      d->btnCancel->Click();
    }});
    EXPECT_FALSE(ok);
    EXPECT_EQ(Presenter.Done(), 1u);
    EXPECT_EQ(Stored(), before);
  }
}

TEST_F(FilterDialogTest, TheOperatorListsOfferTheHelpersOperatorsInOrder) {
  Presenter.ClearRequests();
  std::vector<String> first, second;
  Criteria()->SetSupportsLike(false);
  Show(0, {[&](TCustomForm* f) {
    TkvFilterDialog* d = AsDialog(f);
    for (int i = 0; i < d->cbOperator1->Properties()->Items()->Count(); ++i)
      first.push_back(d->cbOperator1->Properties()->Items()->Strings(i));
    for (int i = 0; i < d->cbOperator2->Properties()->Items()->Count(); ++i)
      second.push_back(d->cbOperator2->Properties()->Items()->Strings(i));
    EXPECT_EQ(d->cbOperator1->Properties()->DropDownRows(), 8);
    EXPECT_EQ(d->cbOperator2->Properties()->DropDownRows(), 9);
    EXPECT_EQ(d->cbOperator1->Properties()->DropDownListStyle(), lsFixedList);
    // Without like, a string column starts with equals.
    EXPECT_EQ(d->LineOperator(1), boEquals);
    EXPECT_EQ(d->LineOperator(2), boNone);
    // The tab order: each value editor right after its list, the radio buttons between the lines.
    const std::vector<TWinControl*> order{d->cbOperator1, d->ValueEdit1, d->rbAnd, d->rbOr,
                                          d->cbOperator2, d->ValueEdit2, d->btnOK, d->btnCancel};
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i]->TabOrder(), static_cast<int>(i)) << i;
    d->SetModalResult(mrCancel);
  }});
  const std::vector<String> operators{"equals", "does not equal", "is less than", "is less than or equal to",
                                      "is greater than", "is greater than or equal to", "is blank", "is not blank"};
  EXPECT_EQ(first, operators);
  std::vector<String> withEmpty{""};
  withEmpty.insert(withEmpty.end(), operators.begin(), operators.end());
  EXPECT_EQ(second, withEmpty);
}

// OK: the column's conditions are replaced by one condition or an AND or OR
// pair, a blank test is an equal test with Null shown as "blank", and the
// other columns' conditions stay.
TEST_F(FilterDialogTest, OkReplacesOnlyThisColumnsConditions) {
  struct Case {
    const char* name;
    int item;
    BuilderOperator op1;
    Variant value1;
    BuilderOperator op2;
    Variant value2;
    bool useOr;
    String tree;
  };
  const Variant null = Variant::Null();
  const Case cases[] = {
      {"one condition", 1, boGreater, 42, boNone, null, false,
       "AND(Name like 'M%' [M%]; Alter > '42' [42])"},
      {"an OR pair", 1, boLess, 18, boGreaterOrEqual, 65, true,
       "AND(Name like 'M%' [M%]; OR(Alter < '18' [18]; Alter >= '65' [65]))"},
      {"an AND pair", 1, boGreater, 1, boNotEquals, 7, false,
       "AND(Name like 'M%' [M%]; AND(Alter > '1' [1]; Alter <> '7' [7]))"},
      {"is blank", 1, boBlank, "abc", boNone, null, false, "AND(Name like 'M%' [M%]; Alter = null [blank])"},
      {"is not blank in a pair", 1, boEquals, 3, boNotBlank, 9, true,
       "AND(Name like 'M%' [M%]; OR(Alter = '3' [3]; Alter <> null [blank]))"},
      {"an empty text on a string column", 0, boEquals, "", boNone, null, false,
       "AND(Alter = '5' [5]; Name = '' [blank])"},
      {"nothing typed on a number column", 1, boEquals, null, boNone, null, false,
       "AND(Name like 'M%' [M%]; Alter = null [blank])"},
      {"a pattern", 0, boNotLike, "%er", boNone, null, false, "AND(Alter = '5' [5]; Name not like '%er' [%er])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Criteria()->Clear();
    // The root joined by OR before: the dialog joins its children by AND.
    Root()->SetBoolOperatorKind(cjOr);
    Add(Root(), 1 - c.item, c.item == 1 ? coLike : coEqual, c.item == 1 ? Variant("M%") : Variant(5));
    auto* old = Root()->AddItemList(cjOr);
    Add(old, c.item, coEqual, c.item == 1 ? Variant(100) : Variant("Alt"));
    Add(old, c.item, coEqual, c.item == 1 ? Variant(200) : Variant("Älter"));
    Presenter.ClearRequests();
    const bool ok = Show(c.item, {[&](TCustomForm* f) {
      TkvFilterDialog* d = AsDialog(f);
      d->SelectOperator(1, c.op1);
      d->ValueEdit1->SetEditValue(c.value1);
      d->SelectOperator(2, c.op2);
      d->ValueEdit2->SetEditValue(c.value2);
      (c.useOr ? d->rbOr : d->rbAnd)->SetChecked(true);
      d->btnOK->Click();
    }});
    EXPECT_TRUE(ok);
    EXPECT_EQ(Presenter.Messages(), std::vector<String>{});
    EXPECT_EQ(Tree(Root()), c.tree);
  }
}

// A value the column cannot take keeps the dialog open with its editor
// focused and the message shown; the filter stays as it was.
TEST_F(FilterDialogTest, AnInvalidValueKeepsTheDialogOpenOnItsEditor) {
  for (int line : {1, 2}) {
    SCOPED_TRACE(line);
    Criteria()->Clear();
    Add(Root(), 1, coEqual, 3);
    const String before = Stored();
    Presenter.ClearRequests();
    bool lookedAt = false;
    const bool ok = Show(1, {[&](TCustomForm* f) {
                               TkvFilterDialog* d = AsDialog(f);
                               d->SelectOperator(2, boLess);
                               d->ValueEdit2->SetEditValue(10);
                               d->LineEdit(line)->SetEditValue("zehn");
                               d->btnOK->Click();
                             },
                             [&](TCustomForm* f) {
                               TkvFilterDialog* d = AsDialog(f);
                               lookedAt = true;
                               EXPECT_TRUE(d->Visible());
                               EXPECT_EQ(Presenter.Messages(), std::vector<String>{"Invalid value."});
                               TWinControl* focused = d->ActiveControl();
                               EXPECT_TRUE(focused && (focused == d->LineEdit(line) ||
                                                       d->LineEdit(line)->ContainsControl(focused)))
                                   << (focused ? focused->ClassName() : "none");
                               d->btnCancel->Click();
                             }});
    EXPECT_TRUE(lookedAt);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Stored(), before);
  }
}

// The value a blank test's editor holds plays no part: it is not checked.
TEST_F(FilterDialogTest, ABlankTestTakesNoValueFromItsEditor) {
  Presenter.ClearRequests();
  const bool ok = Show(1, {[&](TCustomForm* f) {
    TkvFilterDialog* d = AsDialog(f);
    d->SelectOperator(1, boNotBlank);
    d->ValueEdit1->SetEditValue("zehn");
    d->btnOK->Click();
  }});
  EXPECT_TRUE(ok);
  EXPECT_EQ(Presenter.Messages(), std::vector<String>{});
  EXPECT_EQ(Tree(Root()), "AND(Alter <> null [blank])");
}

// A like operator lets its line's editor take the wildcards; any other takes
// them back, leaving what the column's editor accepts of its own.
TEST_F(FilterDialogTest, WildcardsComeAndGoWithTheLikeOperators) {
  auto* properties = static_cast<TkvCustomTextEditProperties*>(Link->Items[0]->Properties.get());
  TkvCharSet own;
  own.set('%');
  properties->SetValidChars(own);
  Criteria()->SetUnderscoreWildcard(U'?');
  Show(0, {[&](TCustomForm* f) {
    TkvFilterDialog* d = AsDialog(f);
    auto chars = [&](int line) {
      return static_cast<TkvCustomTextEditProperties*>(d->LineEdit(line)->ActiveProperties())->ValidChars();
    };
    EXPECT_EQ(d->lblSingle->Caption(), "Use ? to represent any single character");
    // Line 1 starts with like.
    EXPECT_TRUE(chars(1).test('%'));
    EXPECT_TRUE(chars(1).test('?'));
    EXPECT_FALSE(chars(2).test('?'));
    EXPECT_TRUE(d->lblSingle->Visible());
    d->SelectOperator(1, boEquals);
    EXPECT_TRUE(chars(1).test('%')) << "the column's own character stays";
    EXPECT_FALSE(chars(1).test('?'));
    EXPECT_FALSE(d->lblSingle->Visible());
    EXPECT_FALSE(d->lblSeries->Visible());
    d->SelectOperator(2, boNotLike);
    EXPECT_TRUE(chars(2).test('?'));
    EXPECT_TRUE(d->lblSingle->Visible());
    EXPECT_TRUE(d->lblSeries->Visible());
    d->SetModalResult(mrCancel);
  }});
}

TEST_F(FilterDialogTest, DoesNotOpenWithoutCriteriaOrHelper) {
  Presenter.ClearRequests();
  EXPECT_FALSE(ShowCustomFilterDialog(nullptr, Item(0), Link->Items[0]->Properties.get(), nullptr, nullptr,
                                      TkvStringValueType::StaticClass(), "Name"));
  // No helper is registered for the properties base class.
  TkvCustomEditProperties properties(nullptr);
  EXPECT_FALSE(ShowCustomFilterDialog(Criteria(), Item(0), &properties, nullptr, nullptr,
                                      TkvStringValueType::StaticClass(), "Name"));
  EXPECT_TRUE(Presenter.Requests().empty());
}

// The grid's font and look and feel: the form takes the font and grows with
// it; the lists, editors, radio buttons and buttons follow the look and feel.
TEST_F(FilterDialogTest, TakesTheGridsFontAndLookAndFeel) {
  TFont font;
  font.SetName("MS Sans Serif");
  font.SetSize(12);
  TkvLookAndFeel lookAndFeel(nullptr);
  Presenter.Run({[&](TCustomForm* f) {
    TkvFilterDialog* d = AsDialog(f);
    EXPECT_EQ(d->Font()->Size(), 12);
    EXPECT_GT(d->ClientWidth(), 414);
    EXPECT_GT(d->ClientHeight(), 175);
    for (TkvCustomEdit* edit : {static_cast<TkvCustomEdit*>(d->cbOperator1), static_cast<TkvCustomEdit*>(d->cbOperator2),
                                d->ValueEdit1, d->ValueEdit2})
      EXPECT_EQ(edit->GetStyle()->LookAndFeel()->Master(), &lookAndFeel);
    EXPECT_EQ(d->rbAnd->LookAndFeel()->Master(), &lookAndFeel);
    EXPECT_EQ(d->rbOr->LookAndFeel()->Master(), &lookAndFeel);
    EXPECT_EQ(d->btnOK->LookAndFeel()->Master(), &lookAndFeel);
    EXPECT_EQ(d->btnCancel->LookAndFeel()->Master(), &lookAndFeel);
    d->SetModalResult(mrCancel);
  }});
  EXPECT_FALSE(ShowCustomFilterDialog(Criteria(), Item(0), Link->Items[0]->Properties.get(), &font, &lookAndFeel,
                                      TkvStringValueType::StaticClass(), "Name"));
  EXPECT_EQ(Presenter.Done(), 1u);
}
