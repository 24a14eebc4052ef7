// The filter builder's rows and criteria over a fake link: rows written as
// criteria and read back, the operator a new condition starts with, the value
// slots an operator change keeps, the errors of incomplete rows and unknown
// items, filter files saved and loaded (every prefix and mutated files
// refused, the filter unchanged), and applying through a failing handler.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/kvFilterConsts.h"
#include "editors/more/kvFilterControl.h"
#include "foundation/kvVariants.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "tests/editors/more/FakeFilterLink.h"
#include "tests/support/TempDir.h"

namespace {

class FilterControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBounds(50, 50, 600, 400);
    Link = new TFakeFilterLink(Form);
    Link->AddItem("Name", TkvStringValueType::StaticClass());
    Link->AddItem("Alter", TkvIntegerValueType::StaticClass());
    Link->AddItem("Betrag", TkvIntegerValueType::StaticClass());
    Control = new TkvFilterControl(Form);
    Control->SetLinkComponent(Link);
  }
  void TearDown() override {
    delete Form;
    Application->ProcessMessages();
  }
  // A new condition on the item with the operator and the values (Null: none typed).
  TkvConditionViewInfo* AddCondition(int AItem, Byte AOperator, std::vector<Variant> AValues = {},
                                     std::vector<String> ATexts = {}) {
    Control->AddCondition(nullptr);
    auto* condition = static_cast<TkvConditionViewInfo*>(Control->FocusedRow());
    condition->SetItem(AItem);
    condition->Operator = AOperator;
    condition->AdjustValues(false);
    for (size_t i = 0; i < AValues.size(); ++i) {
      if (static_cast<Integer>(i) >= condition->Values.ValueCount()) condition->Values.AddValue();
      condition->Values.ValueAt(static_cast<Integer>(i))->Value = AValues[i];
      condition->Values.ValueAt(static_cast<Integer>(i))->ValueText =
          i < ATexts.size() ? ATexts[i] : VarToStr(AValues[i]);
    }
    return condition;
  }
  TkvFilterCriteriaItem* CriteriaCondition(int AIndex) const {
    return static_cast<TkvFilterCriteriaItem*>(Control->Criteria()->Root()->GetItem(AIndex));
  }
  String Saved() {
    TMemoryStream stream;
    Control->Criteria()->SaveToStream(&stream);
    return String(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  }

  TForm* Form = nullptr;
  TFakeFilterLink* Link = nullptr;
  TkvFilterControl* Control = nullptr;
};

TEST_F(FilterControlTest, RowsBecomeCriteriaAndCriteriaRowsAgain) {
  const Variant null = Variant::Null();
  struct Case {
    const char* name;
    int item;
    Byte op;
    std::vector<Variant> values;
    std::vector<String> texts;
    CriteriaOperator criteriaOperator;
    Variant value;
    String display;
    Byte readBack;
  };
  const Case cases[] = {
      {"equals nothing is the blank test", 1, boEquals, {null}, {""}, coEqual, null, "blank", boBlank},
      {"does not equal nothing", 1, boNotEquals, {null}, {""}, coNotEqual, null, "blank", boNotBlank},
      {"between in ascending order", 1, boBetween, {10, 5}, {"10", "5"}, coBetween, VarArrayOf({5, 10}), "5;10",
       boBetween},
      {"a tie takes the second first", 1, boBetween, {5, 5}, {"5", "fünf"}, coBetween, VarArrayOf({5, 5}), "fünf;5",
       boBetween},
      {"a list in its order", 2, boIn, {3, 1, 2}, {"3", "1", "2"}, coInList, VarArrayOf({3, 1, 2}), "3;1;2", boIn},
      {"a pattern", 0, boLike, {"Mü%"}, {"Mü%"}, coLike, "Mü%", "Mü%", boLike},
      {"an empty text shows blank", 0, boGreater, {""}, {""}, coGreater, "", "blank", boGreater},
      {"a date operator keeps no value", 1, boToday, {}, {}, coToday, null, "blank", boToday},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Control->Clear();
    AddCondition(c.item, c.op, c.values, c.texts);
    Control->BuildCriteria();
    ASSERT_EQ(Control->Criteria()->Root()->GetCount(), 1);
    TkvFilterCriteriaItem* written = CriteriaCondition(0);
    EXPECT_EQ(written->GetItemLink(), Link->Items[static_cast<size_t>(c.item)]->Link.get());
    EXPECT_EQ(written->OperatorKind(), c.criteriaOperator);
    EXPECT_EQ(VarCompareEx(written->Value(), c.value), 0) << VarToStr(written->Value());
    EXPECT_EQ(written->DisplayValue(), c.display);

    Control->RebuildRows();
    ASSERT_EQ(Control->RowCount(), 2);
    auto* read = static_cast<TkvConditionViewInfo*>(Control->RowList()[1]);
    EXPECT_EQ(read->ItemIndex, c.item);
    EXPECT_EQ(read->ItemText, Link->Items[static_cast<size_t>(c.item)]->Caption);
    EXPECT_EQ(read->Operator, c.readBack);
    if (c.op == boIn || c.op == boBetween) {
      ASSERT_EQ(read->Values.ValueCount(), static_cast<Integer>(c.values.size()));
      // The texts come from the ";"-separated display value, in the written order.
      String joined;
      for (Integer i = 0; i < read->Values.ValueCount(); ++i)
        joined += (i ? ";" : "") + read->Values.ValueAt(i)->ValueText;
      EXPECT_EQ(joined, c.display);
    }
  }
}

TEST_F(FilterControlTest, GroupsKeepTheirBoolOperatorsAndNesting) {
  AddCondition(0, boLike, {"A%"});
  Control->AddGroup();
  auto* group = static_cast<TkvGroupViewInfo*>(Control->RowList()[2]);
  group->BoolOperator = cjNotOr;
  auto* inner = static_cast<TkvConditionViewInfo*>(Control->FocusedRow());
  inner->SetItem(1);
  inner->Operator = boLess;
  inner->Values.ValueAt(0)->Value = 3;
  inner->Values.ValueAt(0)->ValueText = "3";
  Control->Root()->BoolOperator = cjOr;
  Control->BuildCriteria();
  TkvFilterCriteriaItemList* root = Control->Criteria()->Root();
  EXPECT_EQ(root->BoolOperatorKind(), cjOr);
  ASSERT_EQ(root->GetCount(), 2);
  ASSERT_TRUE(root->GetItem(1)->IsItemList());
  auto* list = static_cast<TkvFilterCriteriaItemList*>(root->GetItem(1));
  EXPECT_EQ(list->BoolOperatorKind(), cjNotOr);
  EXPECT_EQ(list->GetCount(), 1);
  Control->RebuildRows();
  ASSERT_EQ(Control->RowCount(), 4);
  EXPECT_EQ(Control->Root()->BoolOperator, cjOr);
  EXPECT_EQ(static_cast<TkvGroupViewInfo*>(Control->RowList()[2])->BoolOperator, cjNotOr);
  EXPECT_EQ(Control->RowList()[3]->Parent, Control->RowList()[2]);
  EXPECT_EQ(Control->RowList()[3]->Level, 0) << "levels are set by the layout";
}

TEST_F(FilterControlTest, ANewConditionStartsWithLikeOnTextAndTheLowestOperatorElse) {
  Control->AddCondition(nullptr);
  auto* text = static_cast<TkvConditionViewInfo*>(Control->FocusedRow());
  EXPECT_EQ(text->ItemIndex, 0);
  EXPECT_EQ(text->Operator, boLike) << "the string column offers the pattern";
  EXPECT_EQ(text->Values.ValueCount(), 1);
  text->SetItem(1);
  EXPECT_EQ(text->Operator, boEquals) << "a number column has no pattern";
  EXPECT_FALSE(text->SupportedOperators.Contains(boLike));
  EXPECT_TRUE(text->SupportedOperators.Contains(boNotIn)) << "the extended set";

  Control->SetSortItems(true);
  Control->AddCondition(nullptr);
  auto* sorted = static_cast<TkvConditionViewInfo*>(Control->FocusedRow());
  EXPECT_EQ(sorted->ItemText, "Alter") << "the first caption in order";
  EXPECT_EQ(sorted->ItemIndex, 1);

  Control->Criteria()->SetSupportsLike(false);
  Control->AddCondition(nullptr);
  Control->SetSortItems(false);
  Control->AddCondition(nullptr);
  auto* noLike = static_cast<TkvConditionViewInfo*>(Control->FocusedRow());
  EXPECT_FALSE(noLike->SupportedOperators.Contains(boLike)) << "criteria without LIKE";
  EXPECT_EQ(noLike->Operator, boEquals);
}

TEST_F(FilterControlTest, AdjustValuesFitsTheSlotsToTheOperator) {
  struct Case {
    const char* name;
    Byte from;
    int values;
    Byte to;
    bool keep;
    int expected;
    bool firstKept;
  };
  const Case cases[] = {
      {"in to equals keeps the first", boIn, 3, boEquals, true, 1, true},
      {"in to between keeps two", boIn, 3, boBetween, true, 2, true},
      {"equals to between adds an empty second", boEquals, 1, boBetween, true, 2, true},
      {"equals to in keeps its one", boEquals, 1, boNotIn, true, 1, true},
      {"in to not in keeps all", boIn, 3, boNotIn, true, 3, true},
      {"without keeping one empty slot", boIn, 3, boEquals, false, 1, false},
      {"without keeping two for a range", boEquals, 1, boNotBetween, false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Variant> values;
    for (int i = 0; i < c.values; ++i) values.push_back(i + 7);
    TkvConditionViewInfo* condition = AddCondition(1, c.from, values);
    condition->Operator = c.to;
    condition->AdjustValues(c.keep);
    ASSERT_EQ(condition->Values.ValueCount(), c.expected);
    EXPECT_EQ(VarIsNull(condition->Values.ValueAt(0)->Value), !c.firstKept);
    if (c.to == boBetween && c.values == 1) {
      EXPECT_TRUE(VarIsNull(condition->Values.ValueAt(1)->Value));
    }
  }
}

TEST_F(FilterControlTest, AnIncompleteRowIsNamedAndFocusedAndTheCriteriaStay) {
  AddCondition(0, boLike, {"A%"});
  Control->BuildCriteria();
  const String before = Saved();
  auto* broken = AddCondition(1, boEquals, {4});
  AddCondition(2, boEquals, {5});
  broken->ItemText.clear();
  try {
    Control->BuildCriteria();
    FAIL() << "no error";
  } catch (const EkvFilterControlError& e) {
    EXPECT_EQ(e.Message(), "The condition in row 3 lacks its item or operator");
  }
  EXPECT_EQ(Control->FocusedRow(), broken);
  EXPECT_EQ(Control->FocusedInfo().HitCode, fhcItem);
  EXPECT_EQ(Saved(), before) << "the previous criteria are not touched";
  EXPECT_FALSE(Control->IsValid());

  // Applying and saving do nothing then: neither the link nor the rows change.
  TMemoryStream stream;
  EXPECT_THROW(Control->SaveToStream(&stream), EkvFilterControlError);
  EXPECT_EQ(stream.Size(), 0);
  Link->Criteria.Clear();
  EXPECT_THROW(Control->ApplyFilter(), EkvFilterControlError);
  EXPECT_TRUE(Link->Criteria.IsEmpty());
  EXPECT_EQ(Control->RowCount(), 4) << "the user's rows stay";
}

TEST_F(FilterControlTest, CriteriaOnAnItemTheLinkLacksLeaveThePreviousRows) {
  AddCondition(0, boLike, {"A%"});
  AddCondition(1, boEquals, {4});
  TObject stranger;
  Control->Criteria()->AddItem(nullptr, &stranger, coEqual, 1, "1");
  try {
    Control->RebuildRows();
    FAIL() << "no error";
  } catch (const EkvFilterControlError& e) {
    EXPECT_EQ(e.Message(), "Can't build filter from source");
  }
  EXPECT_EQ(Control->RowCount(), 3) << "the rows as they were";
  EXPECT_EQ(static_cast<TkvConditionViewInfo*>(Control->RowList()[2])->ItemIndex, 1);

  auto* lonely = new TkvFilterControl(Form);
  lonely->Criteria()->AddItem(nullptr, Link->Items[0]->Link.get(), coEqual, 1, "1");
  EXPECT_THROW(lonely->RebuildRows(), EkvFilterControlError) << "no link items";
  EXPECT_EQ(lonely->RowCount(), 1);
}

TEST_F(FilterControlTest, ASavedFilterLoadsToTheSameBytes) {
  AddCondition(0, boLike, {"Mü%"});
  AddCondition(1, boBetween, {10, 5});
  AddCondition(2, boIn, {1, 2, 3});
  Control->AddGroup();
  auto* inner = static_cast<TkvConditionViewInfo*>(Control->FocusedRow());
  inner->SetItem(1);
  inner->Operator = boNotBlank;
  TMemoryStream first;
  Control->SaveToStream(&first);
  Control->Clear();
  first.SetPosition(0);
  Control->LoadFromStream(&first);
  EXPECT_EQ(Control->RowCount(), 6);
  TMemoryStream second;
  Control->SaveToStream(&second);
  ASSERT_EQ(first.Size(), second.Size());
  EXPECT_EQ(std::memcmp(first.Memory(), second.Memory(), static_cast<size_t>(first.Size())), 0);
  // The file is exactly the data layer's stream.
  TMemoryStream data;
  Control->Criteria()->SaveToStream(&data);
  EXPECT_EQ(data.Size(), first.Size());

  const String dir = MakeTestDir("filter");
  const String file = dir + "untitled.flt";
  Control->SaveToFile(file);
  Control->Clear();
  Control->LoadFromFile(file);
  EXPECT_EQ(Control->RowCount(), 6);
  EXPECT_THROW(Control->LoadFromFile(dir), EkvFilterControlError) << "a folder is no file";
  EXPECT_THROW(Control->LoadFromFile("/dev/zero"), EkvFilterControlError) << "nor is a device";
}

TEST_F(FilterControlTest, DamagedOrForeignFilterFilesAreRefusedAndChangeNothing) {
  AddCondition(0, boLike, {"Mü%"});
  AddCondition(1, boBetween, {10, 5});
  Control->AddGroup();
  AddCondition(2, boIn, {1, 2, 3});
  TMemoryStream good;
  Control->SaveToStream(&good);
  const String bytes(static_cast<const char*>(good.Memory()), static_cast<size_t>(good.Size()));
  Control->Clear();
  AddCondition(1, boGreater, {42});
  Control->BuildCriteria();
  const String before = Saved();
  const Integer rows = Control->RowCount();
  auto load = [&](const String& AData) {
    TMemoryStream stream;
    stream.Write(AData.data(), static_cast<Int64>(AData.size()));
    stream.SetPosition(0);
    try {
      Control->LoadFromStream(&stream);
    } catch (const EkvFilterControlError&) {
      return false;
    }
    return true;
  };
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    ASSERT_FALSE(load(bytes.substr(0, n))) << "a prefix is refused";
    ASSERT_EQ(Saved(), before);
    ASSERT_EQ(Control->RowCount(), rows);
  }
  EXPECT_FALSE(load(bytes + "x")) << "trailing bytes are foreign";
  EXPECT_FALSE(load("GIF89a and more of some picture"));
  // Every byte changed in turn: a refused file changes nothing, an accepted one is a whole filter.
  int refused = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    for (unsigned char flip : {0x01, 0x80, 0xFF}) {
      String mutated = bytes;
      mutated[i] = static_cast<char>(static_cast<unsigned char>(mutated[i]) ^ flip);
      Control->Clear();
      AddCondition(1, boGreater, {42});
      Control->BuildCriteria();
      if (load(mutated)) continue;
      ++refused;
      ASSERT_EQ(Saved(), before) << i;
      ASSERT_EQ(Control->RowCount(), rows) << i;
    }
  EXPECT_GT(refused, 0);
  EXPECT_TRUE(load(bytes));
  EXPECT_EQ(Control->RowCount(), 6);

  auto* lonely = new TkvFilterControl(Form);
  TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<Int64>(bytes.size()));
  stream.SetPosition(0);
  EXPECT_THROW(lonely->LoadFromStream(&stream), EkvFilterControlError) << "no items to build from";
}

TEST_F(FilterControlTest, ApplyingThroughAFailingHandlerStillReadsTheLinkBack) {
  AddCondition(1, boEquals, {4});
  int applied = 0;
  Control->SetOnApplyFilter(TNotifyEvent::Function(
      [&](TObject*) {
        ++applied;
        throw Exception("Anzeige fehlgeschlagen");
      },
      &applied));
  EXPECT_THROW(Control->ApplyFilter(), Exception);
  EXPECT_EQ(applied, 1);
  ASSERT_EQ(Link->Criteria.Root()->GetCount(), 1) << "the link took the filter";
  ASSERT_EQ(Control->RowCount(), 2) << "the rows come back from the link";
  EXPECT_NE(Control->RowList()[1]->Criteria, nullptr) << "rebuilt from the criteria";

  Control->SetOnApplyFilter(TNotifyEvent());
  Link->HasCriteria = false;
  AddCondition(2, boEquals, {5});
  Control->ApplyFilter();
  EXPECT_EQ(Control->RowCount(), 3) << "without link criteria nothing is applied";
}

TEST_F(FilterControlTest, TheLinkComponentAndItsCriteria) {
  Link->Criteria.AddItem(nullptr, Link->Items[2]->Link.get(), coLess, 7, "7");
  auto* fresh = new TkvFilterControl(Form);
  fresh->SetLinkComponent(Link);
  ASSERT_EQ(fresh->RowCount(), 2) << "the link's filter is read";
  EXPECT_EQ(static_cast<TkvConditionViewInfo*>(fresh->RowList()[1])->Operator, boLess);
  fresh->SetLinkComponent(Form) ;
  EXPECT_EQ(fresh->LinkComponent(), nullptr) << "a component without the interface counts as none";
  EXPECT_EQ(fresh->RowCount(), 1);
  fresh->SetLinkComponent(Link);
  delete Link;
  Link = nullptr;
  EXPECT_EQ(fresh->LinkComponent(), nullptr);
  EXPECT_FALSE(fresh->HasItems());
  Control->SetLinkComponent(nullptr);
}

TEST_F(FilterControlTest, TheFilterTextsNameTheItemsAsTheLinkDoes) {
  AddCondition(1, boGreater, {30}, {"30"});
  const String text = Control->GetFilterText();
  EXPECT_NE(text.find("FELD1"), String::npos) << text;
  EXPECT_NE(text.find("30"), String::npos) << text;
  const String caption = Control->GetFilterCaption();
  EXPECT_NE(caption.find("Alter"), String::npos) << caption;
}

TEST_F(FilterControlTest, AFormStoresOnlyTheSettingsThatDifferFromTheirDefaults) {
  auto stored = [&](TkvFilterControl* AControl) {
    TMemoryStream stream;
    stream.WriteComponent(AControl);
    return String(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  };
  const String plain = stored(Control);
  for (const char* name : {"FontBoolOperator", "FontItem", "FontCondition", "FontValue", "HotTrackOnUnfocused",
                           "NullString", "ShowLevelLines", "SortItems", "WantTabs"})
    EXPECT_EQ(plain.find(name), String::npos) << name << " at its default";

  Link->SetName("Verbindung");
  Control->SetName("Filter");
  Control->FontItem()->SetColor(clBlack);
  Control->FontValue()->SetStyle(TFontStyles{fsBold});
  Control->SetNullString("(leer)");
  Control->SetShowLevelLines(false);
  Control->SetSortItems(true);
  Control->SetWantTabs(true);
  Control->SetHotTrackOnUnfocused(false);
  TMemoryStream stream;
  stream.WriteComponent(Control);
  const String bytes(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  EXPECT_NE(bytes.find("FontItem"), String::npos);
  EXPECT_NE(bytes.find("FontValue"), String::npos);
  EXPECT_EQ(bytes.find("FontCondition"), String::npos) << "an untouched font";
  Control->SetName("");
  auto* read = new TkvFilterControl(Form);
  stream.SetPosition(0);
  stream.ReadComponent(read);
  EXPECT_EQ(ColorToRGB(read->FontItem()->Color()), ColorToRGB(clBlack)) << "a colour a fresh font has too";
  EXPECT_TRUE(read->FontItem()->Style().Contains(fsUnderline));
  EXPECT_EQ(ColorToRGB(read->FontValue()->Color()), ColorToRGB(clBlue));
  EXPECT_TRUE(read->FontValue()->Style().Contains(fsBold));
  EXPECT_EQ(read->NullString(), "(leer)");
  EXPECT_FALSE(read->ShowLevelLines());
  EXPECT_TRUE(read->SortItems());
  EXPECT_TRUE(read->WantTabs());
  EXPECT_FALSE(read->HotTrackOnUnfocused());
  EXPECT_EQ(read->LinkComponent(), Link) << "the link found by its name once the form is read";
}

}  // namespace
