// The lookup editor's incremental search and stepping against in-memory
// datasets: a master table whose lookup field shows the name of a city.
#include <gtest/gtest.h>

#include "classic/editors/qzDBEdtr.h"
#include "memdata/qzmdaset.h"
#include "platform/gui/TextControl.h"
#include "tests/support/DataSetFields.h"

namespace {

class LookupEditTest : public testing::Test {
 protected:
  LookupEditTest() {
    cities = new TqzMemData(&owner);
    AddField<TIntegerField>(cities, &owner, "Id");
    AddField<TStringField>(cities, &owner, "Name", 20);
    cities->Open();
    int id = 1;
    for (const char* name : {"Abc", "Bonn", "Berlin", "O'Hara"}) {
      cities->Append();
      cities->FieldByName("Id")->SetAsInteger(id++);
      cities->FieldByName("Name")->SetAsString(name);
      cities->Post();
    }
    master = new TqzMemData(&owner);
    AddField<TIntegerField>(master, &owner, "Nr");
    cityId = AddField<TIntegerField>(master, &owner, "CityId");
    city = AddField<TStringField>(master, &owner, "City", 20);
    city->SetFieldKind(fkLookup);
    city->SetLookupDataSet(cities);
    city->SetLookupKeyFields("Id");
    city->SetLookupResultField("Name");
    city->SetKeyFields("CityId");
    master->Open();
    master->Append();
    master->FieldByName("Nr")->SetAsInteger(1);

    edit = std::make_unique<TqzInplaceLookupEdit>(nullptr);
    edit->SetTextControl(std::make_unique<TTextModel>(false));
    edit->SetLookupField(city);
  }
  void Type(char c) { edit->Perform(WM_CHAR, static_cast<unsigned char>(c), 0); }
  // A key as the window layer delivers it: the character's code, not a byte.
  void Type(char32_t c) { edit->Perform(WM_CHAR, WPARAM(c), 0); }
  void AddCities(std::initializer_list<const char*> names) {
    int id = cities->RecordCount() + 1;
    for (const char* name : names) {
      cities->Append();
      cities->FieldByName("Id")->SetAsInteger(id++);
      cities->FieldByName("Name")->SetAsString(name);
      cities->Post();
    }
  }
  std::pair<Integer, Integer> Sel() {
    Integer s = 0, e = 0;
    edit->GetSelRange(s, e);
    return {s, e};
  }

  TComponent owner{nullptr};
  TqzMemData* cities;
  TqzMemData* master;
  TIntegerField* cityId;
  TStringField* city;
  std::unique_ptr<TqzInplaceLookupEdit> edit;
};

}  // namespace

TEST_F(LookupEditTest, TypingCompletesAndStoresTheKey) {
  Type('a');
  EXPECT_EQ(edit->Text(), "Abc");
  EXPECT_EQ(cityId->AsInteger(), 1);
  EXPECT_EQ(Sel(), std::make_pair(Integer(1), Integer(3)));
  Type('b');
  EXPECT_EQ(edit->Text(), "Abc");
  EXPECT_EQ(Sel(), std::make_pair(Integer(2), Integer(3)));
  Type('x');  // matches nothing: the previous match stays
  EXPECT_EQ(edit->Text(), "Abc");
  EXPECT_EQ(Sel(), std::make_pair(Integer(2), Integer(3)));
  EXPECT_EQ(edit->SearchText(), "ab");
  EXPECT_TRUE(edit->GetModified());
}

TEST_F(LookupEditTest, SecondLetterChoosesAmongPrefixesAndEscapeEndsTheSearch) {
  Type('B');
  EXPECT_EQ(edit->Text(), "Bonn");
  Type('e');
  EXPECT_EQ(edit->Text(), "Berlin");
  EXPECT_EQ(cityId->AsInteger(), 3);
  edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(edit->Searching());
}

TEST_F(LookupEditTest, UnmatchedFirstLetterAndQuotesAreJustText) {
  Type('z');
  EXPECT_FALSE(edit->Searching());
  EXPECT_TRUE(cityId->IsNull());
  Type('o');
  Type('\'');
  EXPECT_EQ(edit->Text(), "O'Hara");
  EXPECT_EQ(cityId->AsInteger(), 4);
}

TEST_F(LookupEditTest, BackspaceShortensTheSearchOrClearsWithCanDeleteText) {
  Type('b');
  Type('e');
  edit->Perform(WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(edit->SearchText(), "b");
  EXPECT_EQ(edit->Text(), "Bonn");
  edit->SelectAll();
  edit->Perform(WM_CHAR, VK_BACK, 0);
  EXPECT_FALSE(cityId->IsNull()) << "without CanDeleteText the value stays";
  edit->SetCanDeleteText(true);
  edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  Type('b');
  EXPECT_EQ(edit->Text(), "Bonn");
  edit->SelectAll();
  edit->Perform(WM_CHAR, VK_BACK, 0);
  EXPECT_TRUE(cityId->IsNull());
}

TEST_F(LookupEditTest, SteppingMovesThroughTheListAndReadOnlyKeysRefuse) {
  cityId->SetAsInteger(2);
  edit->SelectPopupItem(1, false);
  EXPECT_EQ(cityId->AsInteger(), 3);
  edit->SelectPopupItem(-2, false);
  EXPECT_EQ(cityId->AsInteger(), 1);
  cityId->SetReadOnly(true);
  EXPECT_FALSE(edit->SetKeyValue(Variant(2)));
  EXPECT_EQ(cityId->AsInteger(), 1);
}

TEST_F(LookupEditTest, KeyValueModeWritesNoField) {
  edit->SetKeyValueMode(true);
  EXPECT_TRUE(edit->SetKeyValue(Variant(3)));
  EXPECT_EQ(edit->Text(), "Berlin");
  EXPECT_TRUE(cityId->IsNull());
  edit->ClearValue();
  EXPECT_TRUE(VarIsNull(edit->KeyValue()));
  EXPECT_EQ(edit->Text(), "");
}

TEST_F(LookupEditTest, UmlautsAndSharpSExtendAndShortenTheSearchByCharacters) {
  AddCities({"Kiel", "Köln", "Österreich", "Straße"});  // ids 5 to 8
  Type(U'k');
  EXPECT_EQ(edit->Text(), "Kiel");
  Type(U'ö');
  EXPECT_EQ(edit->SearchText(), "kö");
  EXPECT_EQ(edit->Text(), "Köln");
  EXPECT_EQ(cityId->AsInteger(), 6);
  EXPECT_EQ(Sel(), std::make_pair(Integer(2), Integer(4)));
  Type(U'l');
  EXPECT_EQ(Sel(), std::make_pair(Integer(3), Integer(4)));
  edit->Perform(WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(edit->SearchText(), "kö");
  EXPECT_EQ(edit->Text(), "Köln");
  EXPECT_EQ(Sel(), std::make_pair(Integer(2), Integer(4)));

  // A new search starts from what stands before the caret, in characters.
  edit->SetEditValue(Variant("Köln"));  // as the record shows it: no search running
  EXPECT_FALSE(edit->Searching());
  edit->SetSelRange(3, 4);
  edit->Perform(WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(edit->SearchText(), "Kö");
  EXPECT_EQ(edit->Text(), "Köln");

  edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  Type(U'ö');
  EXPECT_EQ(edit->Text(), "Österreich");
  EXPECT_EQ(cityId->AsInteger(), 7);
  EXPECT_EQ(Sel(), std::make_pair(Integer(1), Integer(10)));

  edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  for (char32_t c : std::u32string(U"straß")) Type(c);
  EXPECT_EQ(edit->Text(), "Straße");
  EXPECT_EQ(cityId->AsInteger(), 8);
  EXPECT_EQ(Sel(), std::make_pair(Integer(5), Integer(6)));
}
