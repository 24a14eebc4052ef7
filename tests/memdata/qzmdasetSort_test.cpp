// Sorting, Locate, Lookup, indexes and the filter of the in-memory dataset.
#include "tests/memdata/MemDataFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

class MemDataSortTest : public MemDataTest {
 protected:
  // Names with a null, duplicates and case differences, in this record order.
  void Fill() {
    ds->Open();
    Add(1, "delta");
    Add(2, "Alpha");
    Add(3, "");  // null
    Add(4, "charlie");
    Add(5, "alpha");
    Add(6, "Alpha");
    Add(7, "bravo");
  }

  // The records' ids in record order, and whether every neighbour pair keeps the order.
  bool SortedBy(const TqzMemField* d, bool descending, bool caseless) {
    for (int i = 1; i < ds->Storage()->StoredCount(); ++i) {
      int c = ds->CompareFieldValues(d->ValuePtr(i - 1), d->ValuePtr(i), caseless, d);
      bool nullFirst = !d->ValuePtr(i - 1) || !d->ValuePtr(i);
      if (nullFirst ? c > 0 : (descending ? c < 0 : c > 0)) return false;
    }
    return true;
  }
};

TEST_F(MemDataSortTest, SortPutsNullsFirstAndEqualKeysInRecordNumberOrder) {
  Fill();
  struct Case {
    TqzSortOptions options;
    const char* ids;
  } cases[] = {
      {{}, "3,5,2,6,7,4,1"},                         // a < A in the collation
      {{soDesc}, "3,1,4,7,2,6,5"},                     // nulls still first, then equal keys ascending
      {{soCaseInsensitive}, "3,2,5,6,7,4,1"},          // equal keys by record number
      {TqzSortOptions{soDesc, soCaseInsensitive}, "3,1,4,7,2,5,6"},
  };
  ds->SetSortedField("Name");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids);
    ds->SetSortOptions(c.options);
    EXPECT_EQ(c.ids, Column("Id"));
  }
  EXPECT_EQ(name, ds->SortField());
  ds->SetSortedField("Nothing");
  EXPECT_EQ(nullptr, ds->SortField());
}

// Every sortable type, random values with repeats and nulls, in all four option sets: each
// neighbour pair keeps the order of CompareFieldValues, nulls lead, and equal keys go by
// record number.
TEST_F(MemDataSortTest, EveryFieldTypeSortsInEveryDirectionWithEqualKeysByRecordNumber) {
  TComponent other{nullptr};
  auto* data = new TqzMemData(&other);
  std::vector<TField*> fields = {
      AddField<TSmallintField>(data, &other, "Small"),    AddField<TWordField>(data, &other, "Word"),
      AddField<TIntegerField>(data, &other, "Int"),       AddField<TLargeintField>(data, &other, "Large"),
      AddField<TBooleanField>(data, &other, "Bool"),      AddField<TFloatField>(data, &other, "Float"),
      AddField<TCurrencyField>(data, &other, "Money"),    AddField<TBCDField>(data, &other, "Bcd"),
      AddField<TFMTBCDField>(data, &other, "FmtBcd"),     AddField<TDateField>(data, &other, "Date"),
      AddField<TTimeField>(data, &other, "Time"),         AddField<TDateTimeField>(data, &other, "When"),
      AddField<TSQLTimeStampField>(data, &other, "Stamp"), AddField<TStringField>(data, &other, "Text", 12),
      AddField<TWideStringField>(data, &other, "Wide", 12),
  };
  data->Open();
  const char* const texts[] = {"apfel", "Äpfel", "Apfel", "zebra", "Zebra", "émile", "Ωmega", "10", "9", "a b"};
  std::mt19937 random(11);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int r = 0; r < 300; ++r) {
    data->Append();
    for (TField* field : fields) {
      if (pick(7) == 0) continue;  // null
      const int v = pick(9) - 4;
      switch (field->DataType()) {
        case ftWord: field->SetAsInteger(v + 4); break;
        case ftBoolean: field->SetAsBoolean(v > 0); break;
        case ftLargeint: field->SetAsLargeInt(Int64(v) << 40); break;
        case ftFloat: field->SetAsFloat(v == 4 ? std::nan("") : v / 4.0); break;
        case ftCurrency: case ftBCD: field->SetAsCurrency(Currency::FromDouble(v * 1.25)); break;
        case ftFMTBcd: field->SetAsBCD(StrToBcd(IntToStr(v * 1000003) + ",5")); break;
        case ftDate: case ftDateTime: field->SetAsDateTime(EncodeDate(2024, 3, 10) + v + (v & 1) * 0.25); break;
        case ftTime: field->SetAsDateTime(EncodeTime(12 + v, 30, 0, 0)); break;
        case ftTimeStamp: field->SetAsSQLTimeStamp(TSQLTimeStamp{2024, 3, 10, 12, static_cast<Word>(30 + v), 0, 0}); break;
        case ftString: case ftWideString: field->SetAsString(texts[v + 4]); break;
        default: field->SetAsInteger(v); break;
      }
    }
    data->Post();
  }
  const TqzMemField* number = data->Storage()->FindByField(data->RecordNumberField());
  auto RecordNumber = [](const TqzMemField* d, int i) {
    Integer n;
    std::memcpy(&n, d->ValuePtr(i), sizeof n);
    return n;
  };
  for (TField* field : fields) {
    const TqzMemField* d = data->Storage()->FindByField(field);
    for (TqzSortOptions options : {TqzSortOptions{}, TqzSortOptions{soDesc}, TqzSortOptions{soCaseInsensitive},
                                   TqzSortOptions{soDesc, soCaseInsensitive}}) {
      SCOPED_TRACE(field->FieldName() + " " + IntToStr(options.Bits()));
      data->SetSortedField(field->FieldName());
      data->SetSortOptions(options);
      ASSERT_EQ(300, data->Storage()->StoredCount());
      for (int i = 1; i < 300; ++i) {
        const Byte* a = d->ValuePtr(i - 1);
        const Byte* b = d->ValuePtr(i);
        const bool byNumber = RecordNumber(number, i - 1) < RecordNumber(number, i);
        bool inOrder;
        if (!a || !b) {
          inOrder = a ? false : (b ? true : byNumber);
        } else {
          int c = data->CompareFieldValues(a, b, options.Contains(soCaseInsensitive), d);
          inOrder = c == 0 ? byNumber : (options.Contains(soDesc) ? c > 0 : c < 0);
        }
        ASSERT_TRUE(inOrder) << "records " << i - 1 << " and " << i;
      }
    }
  }
}

TEST_F(MemDataSortTest, SortingKeepsTheCursorsPositionNumber) {
  Fill();
  ds->SetRecNo(2);
  EXPECT_EQ(2, id->AsInteger());
  ds->SetSortedField("Id");
  ds->SetSortOptions({soDesc});
  EXPECT_EQ(2, ds->RecNo());
  EXPECT_EQ(6, id->AsInteger()) << "another record sorted into the place";
}

TEST_F(MemDataSortTest, PostedRecordsMoveToTheirSortedPlaceOnlyWhenTheSortValueChanged) {
  Fill();
  ds->SetSortedField("Id");
  struct Edit {
    TqzSortOptions options;
    int from;       // id of the record edited
    int newId;      // its new id (0: edit the name instead)
    const char* ids;
  } edits[] = {
      {{}, 1, 9, "2,3,4,5,6,7,9"},
      {{}, 9, 0, "2,3,4,5,6,7,9"},
      {{}, 9, -5, "-5,2,3,4,5,6,7"},
      {{}, 4, 8, "-5,2,3,5,6,7,8"},
      {{soDesc}, 8, 1, "7,6,5,3,2,1,-5"},
      {{soDesc}, -5, 10, "10,7,6,5,3,2,1"},
      {{soDesc}, 3, 6, "10,7,6,6,5,2,1"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.ids);
    ds->SetSortOptions(e.options);
    ASSERT_TRUE(ds->Locate("Id", e.from, {}));
    ds->Edit();
    if (e.newId)
      id->SetAsInteger(e.newId);
    else
      name->SetAsString("renamed");
    ds->Post();
    EXPECT_EQ(e.ids, Column("Id"));
    EXPECT_EQ(e.newId ? e.newId : e.from, id->AsInteger()) << "the cursor follows the record";
  }
}

TEST_F(MemDataSortTest, AppendedRecordsTakeTheirSortedPlaceNullsFirstInBothDirections) {
  Fill();
  ds->SetSortedField("Id");
  Add(0, "zero");
  Add(-1, "");
  EXPECT_EQ("-1,0,1,2,3,4,5,6,7", Column("Id"));
  ds->SetSortOptions({soDesc});
  ds->Append();
  name->SetAsString("no id");
  ds->Post();
  Add(4, "four again");
  EXPECT_EQ("-,7,6,5,4,4,3,2,1,0,-1", Column("Id"));
}

TEST_F(MemDataSortTest, RandomEditsKeepTheRecordsSorted) {
  ds->Open();
  std::mt19937 rng(7);
  for (int i = 0; i < 60; ++i) Add(static_cast<int>(rng() % 20), "n" + IntToStr(static_cast<int>(rng() % 9)));
  for (TqzSortOptions options : {TqzSortOptions{}, TqzSortOptions{soDesc}, TqzSortOptions{soCaseInsensitive},
                                 TqzSortOptions{soDesc, soCaseInsensitive}}) {
    for (const char* field : {"Id", "Name"}) {
      SCOPED_TRACE(String(field) + " " + IntToStr(options.Bits()));
      ds->SetSortedField(field);
      ds->SetSortOptions(options);
      const TqzMemField* d = ds->Storage()->FindByField(ds->FieldByName(field));
      for (int step = 0; step < 40; ++step) {
        ds->SetRecNo(1 + static_cast<int>(rng() % 60));
        ds->Edit();
        if (step % 7 == 0)
          ds->FieldByName(field)->Clear();
        else if (String(field) == "Id")
          id->SetAsInteger(static_cast<int>(rng() % 25) - 2);
        else
          name->SetAsString((rng() % 2 ? "N" : "n") + IntToStr(static_cast<int>(rng() % 12)));
        ds->Post();
        ASSERT_TRUE(SortedBy(d, options.Contains(soDesc), options.Contains(soCaseInsensitive)));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Locate and Lookup
// ---------------------------------------------------------------------------

// Locate on the sorted number field right after a sort, after edits and after enough searches
// that the search reads the sorted keys again: always the first record in order holding the key.
TEST_F(MemDataSortTest, LocateOnTheSortedNumberFieldFindsTheFirstEqualRecordAcrossEdits) {
  ds->Open();
  std::mt19937 rng(5);
  for (int i = 0; i < 200; ++i) Add(static_cast<int>(rng() % 40), "n", static_cast<int>(rng() % 30) / 4.0);
  const TqzMemField* ids = ds->Storage()->FindByField(id);
  const TqzMemField* amounts = ds->Storage()->FindByField(amount);
  auto firstWith = [&](const TqzMemField* d, const Variant& key) {
    for (int i = 0; i < ds->Storage()->StoredCount(); ++i) {
      const Byte* v = d->ValuePtr(i);
      if (!v) continue;
      if (d == ids) {
        Integer stored;
        std::memcpy(&stored, v, sizeof stored);
        if (stored == key.AsInteger()) return i + 1;
      } else {
        double stored;
        std::memcpy(&stored, v, sizeof stored);
        if (stored == key.AsDouble()) return i + 1;
      }
    }
    return -1;
  };
  for (const char* field : {"Id", "Amount"}) {
    for (TqzSortOptions options : {TqzSortOptions{}, TqzSortOptions{soDesc}}) {
      SCOPED_TRACE(String(field) + " " + IntToStr(options.Bits()));
      ds->SetSortedField(field);
      ds->SetSortOptions(options);
      const TqzMemField* d = String(field) == "Id" ? ids : amounts;
      for (int round = 0; round < 6; ++round) {
        // A burst of searches: the first ones over changed records, the later ones over the keys.
        for (int k = 0; k < 150; ++k) {
          const Variant key = d == ids ? Variant(static_cast<int>(rng() % 44) - 2) : Variant(static_cast<int>(rng() % 34) / 4.0 - 0.5);
          ASSERT_EQ(firstWith(d, key), ds->LocateRecNo(field, key)) << VarToStr(key);
        }
        for (int e = 0; e < 5; ++e) {
          ds->SetRecNo(1 + static_cast<int>(rng() % ds->RecordCount()));
          if (e == 4) {
            ds->Delete();
            continue;
          }
          ds->Edit();
          if (e == 3)
            ds->FieldByName(field)->Clear();
          else
            ds->FieldByName(field)->SetAsFloat(static_cast<int>(rng() % 40));
          ds->Post();
        }
        Add(static_cast<int>(rng() % 40), "new", static_cast<int>(rng() % 30) / 4.0);
      }
    }
  }
  EXPECT_FALSE(ds->Locate("Id", "no number", {})) << "a key that does not convert matches nothing";

  // The field a name stood for is looked up again once it has another name.
  ds->SetSortedField("Id");
  ASSERT_TRUE(ds->Locate("Id", id->AsInteger(), {}));
  id->SetFieldName("Key");
  EXPECT_THROW(ds->Locate("Id", 1, {}), EDatabaseError);
  EXPECT_EQ(ds->LocateRecNo("KEY", id->AsInteger()), ds->LocateRecNo("Key", id->AsInteger()));
}

TEST_F(MemDataSortTest, LocateFindsByWholeTextPrefixAndCaseAsTheOptionsSay) {
  Fill();
  struct Case {
    const char* sorted;  // "" = no sort field
    const char* key;
    TLocateOptions options;
    int id;  // 0 = not found
  } cases[] = {
      {"", "alpha", {}, 5},
      {"", "ALPHA", {}, 0},
      {"", "ALPHA", {loCaseInsensitive}, 2},
      {"", "al", {}, 0},
      {"", "al", {loPartialKey}, 5},
      {"", "Al", {loPartialKey}, 2},
      {"", "AL", TLocateOptions{loPartialKey, loCaseInsensitive}, 2},
      {"", "alphas", {loPartialKey}, 0},
      {"Name", "alpha", {}, 5},
      {"Name", "Alpha", {}, 2},
      {"Name", "Al", {loPartialKey}, 2},
      {"Name", "b", {loPartialKey}, 7},
      {"Name", "al", {}, 0},
      {"Name", "zulu", {loPartialKey}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(String(c.sorted) + "/" + c.key + "/" + IntToStr(c.options.Bits()));
    ds->SetSortedField(c.sorted);
    ds->SetRecNo(ds->RecordCount());
    int before = id->AsInteger();
    bool found = ds->Locate("Name", c.key, c.options);
    EXPECT_EQ(c.id != 0, found);
    EXPECT_EQ(c.id != 0 ? c.id : before, id->AsInteger());
  }
}

TEST_F(MemDataSortTest, PartialKeyOnTheSortedFieldFindsTheFirstInSortOrderAndThroughAnIndexOnlyExactText) {
  ds->Open();
  Add(1, "abz");
  Add(2, "aby");
  Add(3, "ab");
  Add(4, "abx");
  ds->SetSortedField("Name");
  ds->SetSortOptions({soDesc});
  ASSERT_TRUE(ds->Locate("Name", "ab", {loPartialKey}));
  EXPECT_EQ(1, id->AsInteger()) << "first in the descending order that starts with the key";
  ds->SetSortOptions({});
  ASSERT_TRUE(ds->Locate("Name", "ab", {loPartialKey}));
  EXPECT_EQ(3, id->AsInteger());
  ASSERT_TRUE(ds->Locate("Name", "abx", {loPartialKey}));
  EXPECT_EQ(4, id->AsInteger());

  ds->SetSortedField("");
  TqzMemIndex* index = ds->Indexes()->Add();
  index->SetFieldName("name");
  EXPECT_EQ("Name", index->FieldName()) << "the field's own spelling";
  ASSERT_TRUE(ds->Locate("Name", "ab", {loPartialKey}));
  EXPECT_EQ(3, id->AsInteger());
  ds->First();
  EXPECT_FALSE(ds->Locate("Name", "a", {loPartialKey})) << "an index finds only the exact text";
  ASSERT_TRUE(ds->Locate("Name", "aby", {}));
  EXPECT_EQ(2, id->AsInteger());
  EXPECT_FALSE(index->Dirty());
  Add(5, "aaa");
  EXPECT_TRUE(index->Dirty());
  EXPECT_TRUE(ds->Locate("Name", "aaa", {}));
  EXPECT_THROW(index->SetFieldName("Unknown"), EDatabaseError);
  EXPECT_EQ("Name", index->FieldName()) << "keeps its field";
}

TEST_F(MemDataSortTest, AnIndexIsUsedOnlyWhenItComparesCaseAsTheLocateAsks) {
  Fill();
  TqzMemIndex* index = ds->Indexes()->Add();
  index->SetFieldName("Name");
  index->SetSortOptions({soCaseInsensitive});
  ASSERT_TRUE(ds->Locate("Name", "alpha", {}));
  EXPECT_EQ(5, id->AsInteger());
  ASSERT_TRUE(ds->Locate("Name", "ALPHA", {loCaseInsensitive}));
  EXPECT_EQ(2, id->AsInteger());
}

TEST_F(MemDataSortTest, IndexesTravelWithTheFormAndTakeTheirFieldAfterLoading) {
  TqzMemIndex* index = ds->Indexes()->Add();
  index->SetFieldName("Name");
  index->SetSortOptions({soDesc});
  TMemoryStream form;
  {
    TWriter writer(&form);
    ds->WriteState(&writer);
  }
  TComponent other{nullptr};
  auto* copy = new TqzMemData(&other);
  AddField<TStringField>(copy, &other, "Name", 20);
  form.SetPosition(0);
  copy->BeginLoading();
  TReader reader(&form);
  copy->ReadState(&reader);
  ASSERT_EQ(1, copy->Indexes()->Count());
  EXPECT_EQ(nullptr, copy->Indexes()->Items(0)->Field()) << "the name waits for the end of loading";
  copy->EndLoading();
  EXPECT_EQ("Name", copy->Indexes()->Items(0)->FieldName());
  EXPECT_EQ(copy->FieldByName("Name"), copy->Indexes()->Items(0)->Field());
  EXPECT_EQ(TqzSortOptions{soDesc}, copy->Indexes()->Items(0)->SortOptions());
}

TEST_F(MemDataSortTest, NullKeysFindNullValuesOnlyByScanning) {
  Fill();
  EXPECT_TRUE(ds->Locate("Name", Null(), {}));
  EXPECT_EQ(3, id->AsInteger());
  ds->SetSortedField("Name");
  ds->Last();
  EXPECT_FALSE(ds->Locate("Name", Null(), {})) << "the binary search never finds a null key";
  ds->SetSortedField("");
  ds->Indexes()->Add()->SetFieldName("Name");
  EXPECT_FALSE(ds->Locate("Name", Null(), {}));
}

TEST_F(MemDataSortTest, BinarySearchSkipsNullsWhatEverBytesTheyStillHold) {
  ds->Open();
  for (int i = 0; i < 6; ++i) Add(i, "x");
  // Two records were zero before they became null: their bytes still say 0 and 1.
  ds->First();
  for (int i = 0; i < 2; ++i) {
    ds->Edit();
    id->Clear();
    ds->Post();
    ds->Next();
  }
  Add(0, "real zero");
  ds->SetSortedField("Id");
  EXPECT_EQ("-,-,0,2,3,4,5", Column("Id"));
  ASSERT_TRUE(ds->Locate("Id", 0, {}));
  EXPECT_EQ("real zero", name->AsString());
  ASSERT_TRUE(ds->Locate("Id", 1, {loPartialKey}) == false);
  ds->SetSortOptions({soDesc});
  ASSERT_TRUE(ds->Locate("Id", 0, {}));
  EXPECT_EQ("real zero", name->AsString());
}

TEST_F(MemDataSortTest, SearchOverBytesOutOfOrderStaysInBounds) {
  ds->Open();
  for (int i = 0; i < 50; ++i) Add(i * 2, "n");
  ds->SetSortedField("Id");
  // Scramble the stored values behind the sort's back: the order no longer holds.
  std::mt19937 rng(3);
  const TqzMemField* d = ds->Storage()->FindByField(id);
  for (int i = 0; i < ds->Storage()->StoredCount(); ++i) {
    Integer v = static_cast<Integer>(rng() % 100);
    std::memcpy(ds->Storage()->StoredRecord(i) + d->ValueOffset(), &v, sizeof v);
  }
  for (int key = -5; key < 105; ++key) {
    bool found = ds->Locate("Id", key, {});
    if (found) {
      EXPECT_EQ(key, id->AsInteger());
    }
    ds->Locate("Id", key, {loPartialKey});
  }
  ds->SetSortOptions({soDesc});
  for (int key = -5; key < 105; ++key) ds->Locate("Id", key, {});
}

TEST_F(MemDataSortTest, NotANumberSortsAfterEveryNumberAndMatchesOnlyItself) {
  ds->Open();
  std::mt19937 rng(11);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int i = 0; i < 300; ++i) Add(i, "n", rng() % 3 == 0 ? nan : static_cast<double>(rng() % 50));
  for (TqzSortOptions options : {TqzSortOptions{}, TqzSortOptions{soDesc}}) {
    ds->SetSortOptions(options);
    ds->SetSortedField("Amount");
    EXPECT_EQ(300, ds->RecordCount());
    for (int key = -1; key < 52; ++key) {
      if (ds->Locate("Amount", static_cast<double>(key), {})) {
        EXPECT_EQ(key, amount->AsFloat());
      }
    }
    ASSERT_TRUE(ds->Locate("Amount", nan, {}));
    EXPECT_TRUE(std::isnan(amount->AsFloat()));
    ds->Last();
    EXPECT_EQ(options.Empty(), std::isnan(amount->AsFloat()));
    ds->SetSortedField("");
  }
}

TEST_F(MemDataSortTest, LocateOverSeveralFieldsWantsAnArrayOfKeys) {
  Fill();
  EXPECT_TRUE(ds->Locate("Name;Id", VarArrayOf({"Alpha", 6}), {}));
  EXPECT_EQ(6, id->AsInteger());
  EXPECT_FALSE(ds->Locate("Name;Id", VarArrayOf({"Alpha", 5}), {}));
  EXPECT_FALSE(ds->Locate("Name;Id", "Alpha", {})) << "not an array";
  EXPECT_TRUE(ds->Locate("Id", VarArrayOf({4}), {})) << "element 0 of an array for one field";
  EXPECT_EQ(4, id->AsInteger());
  EXPECT_FALSE(ds->Locate("Id", "no number", {}));
  EXPECT_EQ(5, ds->LocateRecNo("Id", 5));
  EXPECT_EQ(-1, ds->LocateRecNo("Id", 55));
  try {
    ds->Locate("Unknown", 1, {});
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(nullptr, std::strstr(e.what(), "Das Feld 'Unknown' wurde nicht gefunden"));
  }
  try {
    ds->Locate("", 1, {});
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("mdTest: Das Feld '' wurde nicht gefunden", e.what());
  }
}

TEST_F(MemDataSortTest, LookupAnswersValuesWithoutMovingAndAnArrayForSeveralNames) {
  Fill();
  Add(8, "eight", 8.5, "memo text");
  ds->SetRecNo(3);
  EXPECT_EQ(Variant("charlie"), ds->Lookup("Id", 4, "Name"));
  EXPECT_EQ(Variant(8.5), ds->Lookup("Name", "eight", "Amount"));
  EXPECT_EQ(Variant("memo text"), ds->Lookup("Id", 8, "Note"));
  EXPECT_TRUE(VarIsNull(ds->Lookup("Id", 99, "Name")));
  EXPECT_TRUE(VarIsNull(ds->Lookup("Id", 3, "Name")));
  Variant pair = ds->Lookup("Id", 7, "Name;NoSuchField");
  ASSERT_TRUE(VarIsArray(pair));
  EXPECT_EQ(0, VarArrayLowBound(pair, 1));
  EXPECT_EQ(1, VarArrayHighBound(pair, 1));
  EXPECT_EQ(Variant("bravo"), pair.GetElement(0));
  EXPECT_TRUE(VarIsNull(pair.GetElement(1)));
  EXPECT_TRUE(VarIsNull(ds->Lookup("Id", 7, " Name"))) << "names are not trimmed";
  EXPECT_EQ(3, ds->RecNo()) << "the cursor does not move";
}

// ---------------------------------------------------------------------------
// Filter
// ---------------------------------------------------------------------------

TEST_F(MemDataSortTest, FilterShowsAcceptedRecordsAndKeepsTheListCurrent) {
  Fill();
  int minimum = 3;
  ds->SetOnFilterRecord(TFilterRecordEvent::Function(
      [&](TDataSet*, bool& accept) { accept = id->AsInteger() >= minimum; }, &minimum));
  EXPECT_EQ(7, ds->RecordCount()) << "not filtered yet";
  ds->SetFiltered(true);
  EXPECT_TRUE(ds->FilterListActive());
  EXPECT_EQ(5, ds->RecordCount());
  EXPECT_EQ("3,4,5,6,7", Column("Id"));
  EXPECT_EQ(1, ds->RecNo());

  Add(1, "rejected");
  EXPECT_EQ(5, ds->RecordCount()) << "an appended record the filter rejects is not shown";
  Add(9, "accepted");
  EXPECT_EQ("3,4,5,6,7,9", Column("Id"));

  ds->SetRecNo(2);
  ds->Insert();
  id->SetAsInteger(20);
  ds->Post();
  EXPECT_EQ("3,20,4,5,6,7,9", Column("Id"));
  ds->Edit();
  id->SetAsInteger(0);
  ds->Post();
  EXPECT_EQ("3,4,5,6,7,9", Column("Id")) << "an edit the filter rejects hides the record";

  ds->SetRecNo(3);
  ds->Delete();
  EXPECT_EQ("3,4,6,7,9", Column("Id"));
  EXPECT_EQ(6, id->AsInteger());
  TBookmark hiddenOne = [&] {
    ds->SetFiltered(false);
    ds->Locate("Id", 1, {});
    TBookmark b = ds->GetBookmark();
    ds->SetFiltered(true);
    return b;
  }();
  EXPECT_FALSE(ds->BookmarkValid(hiddenOne));
  ds->Last();
  ds->Delete();
  EXPECT_EQ(7, id->AsInteger());

  ds->SetSortedField("Name");
  EXPECT_EQ(4, ds->RecordCount());
  ds->SetFiltered(false);
  EXPECT_FALSE(ds->FilterListActive());
  EXPECT_EQ(8, ds->RecordCount());
}

TEST_F(MemDataSortTest, LookupAndLocateWorkOverTheFilteredRecords) {
  Fill();
  ds->SetOnFilterRecord(TFilterRecordEvent::Function(
      [this](TDataSet*, bool& accept) { accept = id->AsInteger() % 2 == 0; }, this));
  ds->SetFiltered(true);
  EXPECT_EQ("2,4,6", Column("Id"));
  EXPECT_TRUE(ds->Locate("Id", 6, {}));
  EXPECT_EQ(3, ds->RecNo());
  EXPECT_FALSE(ds->Locate("Id", 5, {}));
  EXPECT_EQ(Variant("charlie"), ds->Lookup("Id", 4, "Name"));
  EXPECT_TRUE(VarIsNull(ds->Lookup("Id", 5, "Name")));
}

TEST_F(MemDataSortTest, AFilterSetWhileClosedTakesEffectOnOpen) {
  ds->SetOnFilterRecord(TFilterRecordEvent::Function([](TDataSet*, bool& accept) { accept = false; }, nullptr));
  ds->SetFiltered(true);
  ds->Open();
  EXPECT_TRUE(ds->FilterListActive());
  Add(1, "a");
  EXPECT_EQ(0, ds->RecordCount());
  EXPECT_TRUE(ds->IsEmpty());
}

}  // namespace

// A handler that reads a memo sees the memo of the record offered, not that of the cursor's
// record, both when the list is rebuilt and when a posted record is checked.
TEST_F(MemDataSortTest, AFilterReadingAMemoSeesTheRecordOffered) {
  ds->Open();
  Add(1, "a", 0, "keep");
  Add(2, "b", 0, "drop");
  Add(3, "c", 0, "other");
  ds->First();
  std::vector<String> seen;
  ds->SetOnFilterRecord(TFilterRecordEvent::Function(
      [&](TDataSet*, bool& accept) {
        seen.push_back(note->AsString());
        accept = note->AsString() == "keep";
      },
      &seen));
  ds->SetFiltered(true);
  EXPECT_EQ((std::vector<String>{"keep", "drop", "other"}), seen);
  EXPECT_EQ(1, ds->RecordCount());
  EXPECT_EQ("1", Column("Id"));
  seen.clear();
  Add(4, "d", 0, "keep");
  Add(5, "e", 0, "lose");
  EXPECT_EQ((std::vector<String>{"keep", "lose"}), seen);
  EXPECT_EQ("1,4", Column("Id"));
}
