// The in-memory dataset's storage, cursor and editing: slot layout and the record-number
// field, strings cut to their size, bookmarks across inserts and deletes, read-only datasets,
// stored calculated values, blob streams and what a data link sees.
#include "tests/memdata/MemDataFixture.h"
#include "tests/support/HeadlessGui.h"

#include "memdata/qzmdaset.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST_F(MemDataTest, StoredRecordLaysOutOneSlotPerNonBlobFieldWithTheRecordNumberFirst) {
  ds->Open();
  TField* recId = ds->Fields()->Fields(0);
  EXPECT_EQ(recId, ds->RecordNumberField());
  EXPECT_EQ("RecId", recId->FieldName());
  EXPECT_EQ("RecId", recId->Name()) << "named after the dataset's name at construction (empty then)";
  EXPECT_EQ(fkCalculated, recId->FieldKind());
  EXPECT_FALSE(recId->Visible());

  struct Slot {
    const char* field;
    int slotOffset, valueSize;
  };
  // flag + value for each: RecId 1+4, Id 1+4, Name 1+21, Amount 1+8; the memo has no slot.
  const Slot slots[] = {{"RecId", 0, 4}, {"Id", 5, 4}, {"Name", 10, 21}, {"Amount", 32, 8}};
  TqzMemFields* storage = ds->Storage();
  ASSERT_EQ(4, storage->DescriptorCount());
  for (int i = 0; i < 4; ++i) {
    TqzMemField* d = storage->Descriptors(i);
    SCOPED_TRACE(slots[i].field);
    EXPECT_EQ(slots[i].field, d->BoundField()->FieldName());
    EXPECT_EQ(slots[i].slotOffset, d->SlotOffset());
    EXPECT_EQ(slots[i].slotOffset + 1, d->ValueOffset());
    EXPECT_EQ(slots[i].valueSize, d->ValueSize());
  }
  EXPECT_EQ(41, storage->StoredRecordSize());
  EXPECT_EQ(nullptr, storage->FindByField(note));
  EXPECT_TRUE(storage->Descriptors(0)->AutoIncrement());
  EXPECT_FALSE(storage->Descriptors(1)->AutoIncrement());

  Add(1, "a");
  EXPECT_EQ(4u, ds->GetBookmark().size()) << "the bookmark is the 4-byte record id";
}

TEST_F(MemDataTest, StringOfSize80TakesEightyTwoBytes) {
  name->SetDataSet(nullptr);
  auto* wide = AddField<TStringField>(ds, &owner, "Wide", 80);
  ds->Open();
  TqzMemField* d = ds->Storage()->FindByField(wide);
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(81, d->ValueSize());
  EXPECT_EQ(d->SlotOffset() + 82, ds->Storage()->StoredRecordSize()) << "the last slot";
}

TEST_F(MemDataTest, UnsupportedFieldTypesRefuseToOpen) {
  auto* bytes = AddField<TBytesField>(ds, &owner, "Raw", 4);
  try {
    ds->Open();
    FAIL() << "opened with a bytes field";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("mdTest: Unsupported field type: Raw", e.what());
  }
  EXPECT_FALSE(ds->Active());
  bytes->SetDataSet(nullptr);
  EXPECT_FALSE(ds->IsSupportedFieldType(ftVariant));
  EXPECT_FALSE(ds->IsSupportedFieldType(ftFixedChar));
  EXPECT_TRUE(ds->IsSupportedFieldType(ftTimeStamp));
  ds->Open();
  EXPECT_TRUE(ds->Active());
}

TEST_F(MemDataTest, TextsAreCutToTheFieldSizeInBytesAtACharacterBoundary) {
  ds->Open();
  struct Case {
    String in, stored;
  } cases[] = {
      {"abc", "abc"},
      {String(25, 'x'), String(20, 'x')},
      {String(19, 'a') + "ä", String(19, 'a')},  // the two bytes of ä do not fit
      {"äöüäöüäöüäöü", "äöüäöüäöüä"},            // 24 bytes: ten letters fit
      {"€uro€uro", "€uro€uro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    ds->Append();
    name->SetAsString(c.in);
    ds->Post();
    EXPECT_EQ(c.stored, name->AsString());
    const Byte* value = ds->Storage()->FindByField(name)->ValuePtr(ds->RecNo() - 1);
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(c.stored, String(reinterpret_cast<const char*>(value)));
  }
}

TEST_F(MemDataTest, NullKeepsTheOldValueBytesOnlyTheFlagTellsThemApart) {
  ds->Open();
  Add(1, "kept");
  ds->Edit();
  name->Clear();
  ds->Post();
  TqzMemField* d = ds->Storage()->FindByField(name);
  EXPECT_TRUE(name->IsNull());
  EXPECT_EQ(nullptr, d->ValuePtr(0));
  EXPECT_FALSE(d->HasValueAt(0));
  EXPECT_STREQ("kept", reinterpret_cast<const char*>(ds->Storage()->StoredRecord(0) + d->ValueOffset()));
}

TEST_F(MemDataTest, RecordNumbersFollowTheAutoIncrementRule) {
  ds->Open();
  TField* recId = ds->RecordNumberField();
  struct Step {
    int entered;  // -1: leave the shown number, -2: clear it
    int stored;
  } steps[] = {{-1, 1}, {-1, 2}, {-2, 3}, {10, 10}, {5, 11}, {-1, 12}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.entered);
    ds->Append();
    EXPECT_EQ(ds->Storage()->Descriptors(0)->HighestAutoValue() + 1, recId->AsInteger())
        << "a new record shows its number while it is edited";
    if (s.entered == -2) recId->Clear();
    if (s.entered >= 0) recId->SetAsInteger(s.entered);
    ds->Post();
    EXPECT_EQ(s.stored, recId->AsInteger());
  }
}

TEST_F(MemDataTest, AutoIncFieldsNumberLikeTheRecordNumber) {
  auto* serial = AddField<TAutoIncField>(ds, &owner, "Serial");
  ds->Open();
  Add(1, "a");
  Add(2, "b");
  ds->Append();
  serial->SetAsInteger(40);
  ds->Post();
  Add(3, "c");
  EXPECT_EQ("1,2,40,41", Column("Serial"));
}

TEST_F(MemDataTest, InsertedRecordDoesNotTakeTheBookmarkOfTheRecordItWasInsertedBefore) {
  ds->Open();
  Add(1, "a");
  Add(2, "b");
  Add(3, "c");
  ds->SetRecNo(2);
  TBookmark b = ds->GetBookmark();
  ds->Insert();
  id->SetAsInteger(9);
  ds->Post();
  EXPECT_EQ("1,9,2,3", Column("Id"));
  EXPECT_EQ(9, id->AsInteger()) << "the cursor is on the new record";
  ds->GotoBookmark(b);
  EXPECT_EQ(2, id->AsInteger());
  EXPECT_EQ(3, ds->RecNo());
  EXPECT_TRUE(ds->BookmarkValid(b));
  EXPECT_FALSE(ds->BookmarkValid(TBookmark{0x7F, 0, 0, 0}));
  try {
    ds->GotoBookmark(TBookmark{0x7F, 0, 0, 0});
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("mdTest: Bookmark not found", e.what());
  }
}

TEST_F(MemDataTest, DeletingTheLastRecordLeavesTheCursorOnTheNewLastOne) {
  ds->Open();
  Add(1, "a");
  Add(2, "b");
  Add(3, "c");
  ds->Last();
  ds->Delete();
  EXPECT_EQ(2, id->AsInteger());
  EXPECT_EQ(2, ds->RecNo());
  ds->First();
  ds->Delete();
  EXPECT_EQ(2, id->AsInteger());
  EXPECT_EQ(1, ds->RecordCount());
  ds->Delete();
  EXPECT_TRUE(ds->IsEmpty());
}

TEST_F(MemDataTest, RecNoBeforeTheFirstRecordIsOneAndSettingItIgnoresOutOfRangeValues) {
  ds->Open();
  EXPECT_EQ(0, ds->RecNo()) << "empty";
  Add(1, "a");
  Add(2, "b");
  ds->First();
  ds->Prior();
  EXPECT_TRUE(ds->Bof());
  EXPECT_EQ(1, ds->RecNo());
  ds->SetRecNo(2);
  EXPECT_EQ(2, id->AsInteger());
  ds->SetRecNo(0);
  ds->SetRecNo(3);
  EXPECT_EQ(2, ds->RecNo());
}

TEST_F(MemDataTest, InsertRecordAndAppendRecordPlaceTheirValues) {
  ds->Open();
  ds->AppendRecord({Null(), 1, "one"});
  ds->AppendRecord({Null(), 3, "three"});
  ds->SetRecNo(2);
  ds->InsertRecord({Null(), 2, "two"});
  EXPECT_EQ("1,2,3", Column("Id"));
  EXPECT_EQ("1,3,2", Column("RecId"));
}

TEST_F(MemDataTest, ReadOnlyRefusesEditsFromOutside) {
  ds->Open();
  Add(1, "a");
  ds->SetReadOnly(true);
  EXPECT_FALSE(ds->CanModify());
  EXPECT_THROW(ds->Edit(), EDatabaseError);
  EXPECT_THROW(ds->Append(), EDatabaseError);
}

TEST_F(MemDataTest, WritingOutsideAnEditStateIsRefused) {
  ds->Open();
  Add(1, "a");
  try {
    Integer v = 5;
    ds->SetFieldData(id, &v);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("mdTest: Datenmenge weder im Editier- noch im Einfügemodus", e.what());
  }
}

TEST_F(MemDataTest, OldValueIsTheStoredValueWhileEditing) {
  ds->Open();
  Add(1, "before", 2.5);
  ds->Edit();
  name->SetAsString("after");
  amount->SetAsFloat(7);
  EXPECT_EQ(Variant("before"), name->OldValue());
  EXPECT_EQ(Variant(2.5), amount->OldValue());
  EXPECT_EQ(Variant("after"), name->Value());
  ds->Post();
  EXPECT_EQ(Variant("after"), name->OldValue());
}

TEST_F(MemDataTest, WideStringsAreKeptAsUtf16AndCutWithoutSplittingAPair) {
  auto* wide = AddField<TWideStringField>(ds, &owner, "Wide", 3);
  ds->Open();
  ds->Append();
  wide->SetAsString("ab😀");  // the pair would take units 3 and 4
  ds->Post();
  EXPECT_EQ("ab", wide->AsString());
  ds->Edit();
  wide->SetAsString("x😀");
  ds->Post();
  EXPECT_EQ("x😀", wide->AsString());
  EXPECT_EQ(8, ds->Storage()->FindByField(wide)->ValueSize());
}

TEST_F(MemDataTest, CalculatedValuesAreStoredOnlyWhenAssignedDuringRefresh) {
  auto* label = AddField<TStringField>(ds, &owner, "Label", 30);
  label->SetFieldKind(fkCalculated);
  int pass = 0;
  std::vector<String> events;
  ds->SetOnCalcFields(TDataSetNotifyEvent::Function(
      [&](TDataSet*) { label->SetAsString("pass " + IntToStr(++pass)); }, &pass));
  ds->SetBeforeEdit(TDataSetNotifyEvent::Function([&](TDataSet*) { events.push_back("BeforeEdit"); }, &events));
  ds->SetAfterEdit(TDataSetNotifyEvent::Function([&](TDataSet*) { events.push_back("AfterEdit"); }, &events));
  ds->SetBeforePost(TDataSetNotifyEvent::Function([&](TDataSet*) { events.push_back("BeforePost"); }, &pass));
  ds->Open();
  Add(1, "a");
  EXPECT_TRUE(label->IsNull()) << "assigned in the platform's calculation pass: not stored";
  events.clear();
  ds->Refresh();
  EXPECT_FALSE(label->IsNull());
  String stored = label->AsString();
  EXPECT_EQ("BeforeEdit AfterEdit", [&] {
    String s;
    for (auto& e : events) s += (s.empty() ? "" : " ") + e;
    return s;
  }()) << "edit events fire during the refresh, post events do not";
  ds->Next();
  ds->First();
  EXPECT_EQ(stored, label->AsString()) << "stored values survive reading";
  EXPECT_FALSE(ds->LoadingRecords());
}

TEST_F(MemDataTest, BookmarksCompareByRecordIdOrBySortedPosition) {
  ds->Open();
  Add(1, "a");
  Add(2, "b");
  Add(3, "c");
  ds->First();
  TBookmark b1 = ds->GetBookmark();
  ds->Last();
  TBookmark b3 = ds->GetBookmark();
  struct Case {
    const TBookmark *x, *y;
    int expected;
  };
  const TBookmark none;
  for (const Case& c : {Case{&b1, &b3, -1}, Case{&b3, &b1, 1}, Case{&b1, &b1, 0}, Case{&none, &b1, 1},
                        Case{&b1, &none, -1}, Case{&none, &none, 0}})
    EXPECT_EQ(c.expected, ds->CompareBookmarks(*c.x, *c.y));
  ds->SetSortedField("Id");
  ds->SetSortOptions({soDesc});
  EXPECT_EQ(1, ds->CompareBookmarks(b1, b3)) << "by the records' places while sorted";
  ds->GotoBookmark(b1);
  EXPECT_EQ(1, id->AsInteger()) << "the id moved with its record";
}

TEST_F(MemDataTest, FreeingTheRecordNumberFieldDropsItAndTheTieBreak) {
  delete ds->RecordNumberField();
  EXPECT_EQ(nullptr, ds->RecordNumberField());
  ds->Open();
  EXPECT_EQ(3, ds->Storage()->DescriptorCount());
  Add(1, "b");
  Add(2, "a");
  Add(3, "b");
  ds->SetSortedField("Name");
  EXPECT_EQ("a,b,b", Column("Name"));
  EXPECT_EQ("2,1,3", Column("Id")) << "equal keys keep their relative order";
  ds->SetSortedField("Id");
  ds->SetSortOptions({soDesc});
  ds->SetSortedField("Name");
  EXPECT_EQ("3,1,2", Column("Id")) << "descending; the two b keep the order they had before this sort";
  ds->Insert();
  ds->Post();
  EXPECT_EQ(4, ds->RecordCount());
}

TEST_F(MemDataTest, RefreshStoresLookupValuesFromTheLookupDataset) {
  auto* codes = new TqzMemData(&owner);
  auto* code = AddField<TIntegerField>(codes, &owner, "Code");
  auto* text = AddField<TStringField>(codes, &owner, "Text", 10);
  auto* label = AddField<TStringField>(ds, &owner, "Label", 10);
  label->SetFieldKind(fkLookup);
  label->SetLookupDataSet(codes);
  label->SetKeyFields("Id");
  label->SetLookupKeyFields("Code");
  label->SetLookupResultField("Text");
  codes->Open();
  for (int k = 1; k <= 2; ++k) {
    codes->Append();
    code->SetAsInteger(k);
    text->SetAsString("text " + IntToStr(k));
    codes->Post();
  }
  ds->Open();
  Add(2, "a");
  Add(1, "b");
  Add(5, "c");
  ds->Refresh();
  EXPECT_EQ("text 2,text 1,-", Column("Label"));
  EXPECT_EQ(Variant("text 1"), ds->Lookup("Id", 1, "Label")) << "the value is stored with the record";
  EXPECT_EQ(ds->RecordCount(), ds->RecNo()) << "the refresh goes back to the record it started on";
}

// ---------------------------------------------------------------------------
// Blobs
// ---------------------------------------------------------------------------

TEST_F(MemDataTest, BlobValuesAreNullWhenEmptyAndTravelWithTheirRecord) {
  ds->Open();
  Add(1, "a");
  Add(2, "b", 0, "second note");
  ds->First();
  EXPECT_TRUE(note->IsNull());
  EXPECT_FALSE(ds->GetFieldData(note, nullptr));
  ds->Next();
  EXPECT_FALSE(note->IsNull());
  EXPECT_TRUE(ds->GetFieldData(note, nullptr));
  EXPECT_EQ("second note", note->AsString());
  ds->Edit();
  note->SetAsString("changed");
  ds->Cancel();
  EXPECT_EQ("second note", note->AsString()) << "a cancelled edit restores the stored value";
  ds->Edit();
  note->Clear();
  ds->Post();
  EXPECT_TRUE(note->IsNull());
  EXPECT_EQ(Null(), ds->Lookup("Id", 2, "Note"));
}

TEST_F(MemDataTest, BlobStreamReadsWritesAndSeeksOnlyWithinTheValue) {
  ds->Open();
  Add(1, "a", 0, "0123456789");
  ds->Edit();
  {
    auto stream = ds->CreateBlobStream(note, bmReadWrite);
    EXPECT_EQ(10, stream->Size());
    char buf[16] = {};
    EXPECT_EQ(6, stream->Seek(6, soBeginning));
    EXPECT_EQ(4, stream->Read(buf, 16));
    EXPECT_STREQ("6789", buf);
    EXPECT_EQ(0, stream->Read(buf, 1)) << "at the end";
    EXPECT_EQ(8, stream->Seek(-2, soEnd));
    EXPECT_EQ(4, stream->Write("ABCD", 4)) << "extends the value";
    EXPECT_EQ(12, stream->Size());
    struct Bad {
      Int64 offset;
      TSeekOrigin origin;
    } bad[] = {{-1, soBeginning}, {13, soBeginning}, {1, soEnd}, {-13, soEnd}, {-100, soCurrent}, {1, soCurrent}};
    for (const Bad& b : bad) {
      SCOPED_TRACE(b.offset);
      EXPECT_THROW(stream->Seek(b.offset, b.origin), EStreamError);
      EXPECT_EQ(12, stream->Position()) << "a refused seek keeps the position";
    }
  }
  ds->Post();
  EXPECT_EQ("01234567ABCD", note->AsString());

  auto reader = ds->CreateBlobStream(note, bmRead);
  EXPECT_EQ(0, reader->Write("x", 1)) << "a read stream writes nothing";
  EXPECT_EQ("01234567ABCD", note->AsString());
}

TEST_F(MemDataTest, BlobStreamForWritingNeedsAnEditStateAndAWritableField) {
  ds->Open();
  Add(1, "a", 0, "text");
  try {
    ds->CreateBlobStream(note, bmWrite);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("mdTest: Datenmenge weder im Editier- noch im Einfügemodus", e.what());
  }
  note->SetReadOnly(true);
  ds->Edit();
  try {
    ds->CreateBlobStream(note, bmWrite);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("mdTest: Feld 'Note' kann nicht verändert werden", e.what());
  }
  ds->Cancel();
  EXPECT_EQ("text", note->AsString());
}

// An error a field-change listener raises while a blob stream reports its value reaches the
// application's exception handler: it neither escapes the stream's destructor nor vanishes.
TEST_F(MemDataTest, AnErrorWhileABlobStreamReportsItsChangeReachesTheApplication) {
  StartHeadlessGui("memdata_tests");
  class RaisingLink : public TDataLink {
   protected:
    void RecordChanged(TField* Field) override {
      if (Field && Field->FieldName() == "Note") throw EDatabaseError("listener failed");
    }
  };
  TDataSource source(nullptr);
  RaisingLink link;
  source.SetDataSet(ds);
  link.SetDataSource(&source);
  ds->Open();
  Add(1, "a");
  std::vector<String> handled;
  TObject* sender = nullptr;
  Application->SetOnException(TExceptionEvent::Function(
      [&](TObject* s, const Exception& e) {
        sender = s;
        handled.push_back(e.Message());
      },
      &handled));
  ds->Edit();
  EXPECT_NO_THROW(note->SetAsString("written"));
  Application->SetOnException(nullptr);
  EXPECT_EQ(std::vector<String>{"listener failed"}, handled);
  EXPECT_EQ(ds, sender);
  ds->Post();
  EXPECT_EQ("written", note->AsString()) << "the value was stored all the same";
}

// The layout of the stored records is fixed at open: a field joins only a closed dataset.
TEST_F(MemDataTest, AFieldJoinsOnlyAClosedDataset) {
  ds->Open();
  Add(1, "a", 2.5);
  auto* extra = new TIntegerField(&owner);
  extra->SetFieldName("Extra");
  try {
    extra->SetDataSet(ds);
    FAIL() << "a field was added to the open dataset";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("mdTest: Cannot perform this operation on an open dataset", e.what());
  }
  EXPECT_EQ(nullptr, ds->FindField("Extra"));
  EXPECT_EQ(nullptr, ds->Storage()->FindByField(extra));
  ds->First();
  EXPECT_EQ(1, id->AsInteger());
  EXPECT_EQ("a", name->AsString());
  EXPECT_EQ(2.5, amount->AsFloat());
  ds->Close();
  extra->SetDataSet(ds);
  ds->Open();
  Add(2, "b");
  ds->Edit();
  extra->SetAsInteger(42);
  ds->Post();
  EXPECT_EQ(42, extra->AsInteger()) << "after reopening the field has its own storage";
}

// ---------------------------------------------------------------------------
// A data-aware consumer
// ---------------------------------------------------------------------------

TEST_F(MemDataTest, DataLinkSeesOpenScrollEditPostAndSortEvents) {
  TDataSource source(nullptr);
  RecordingLink link;
  source.SetDataSet(ds);
  link.SetDataSource(&source);
  ds->Open();
  EXPECT_EQ("Active", link.Take());
  Add(2, "b");
  Add(1, "a");
  link.Take();
  ds->First();
  EXPECT_EQ("DataSetChanged", link.Take());
  ds->Next();
  EXPECT_EQ("Scrolled(1)", link.Take());
  ds->Edit();
  EXPECT_EQ("Editing RecordChanged(nil)", link.Take());
  name->SetAsString("x");
  EXPECT_EQ("RecordChanged(Name)", link.Take());
  ds->Post();
  EXPECT_EQ("NotEditing DataSetChanged", link.Take());
  ds->SetSortedField("Id");
  EXPECT_EQ("DataSetChanged", link.Take()) << "one change for the whole sort";
  EXPECT_EQ("1,2", Column("Id"));
  link.Take();
  ds->SetSortedField("Id");
  EXPECT_EQ("", link.Take()) << "the same name does not sort again";
  ds->Close();
  EXPECT_EQ("Inactive", link.Take());
}

// The light road of an append and a post: a record posted into the active buffer is not
// read again, yet a control hears what it heard after the re-read, and the record stands as
// read: values, bookmark, record number, an edit of it. The same steps with an OnCalcFields
// handler (which makes the dataset read the record again) give the same events and values.
TEST_F(MemDataTest, APostedRecordIsHeardAndStandsAsIfReadAgain) {
  note->SetDataSet(nullptr);  // no blob: the post takes the light road
  struct TRun {
    String events, values;
  };
  auto run = [&](bool calcHandler) {
    TqzMemData data(&owner);
    auto* i = AddField<TIntegerField>(&data, &owner, "Id");
    auto* n = AddField<TStringField>(&data, &owner, "Name", 20);
    int calcs = 0;
    if (calcHandler) data.SetOnCalcFields(TDataSetNotifyEvent::Function([&](TDataSet*) { ++calcs; }, &calcs, &data));
    std::vector<String> posted;
    data.SetAfterPost(TDataSetNotifyEvent::Function(
        [&](TDataSet* d) { posted.push_back(d->FieldByName("Name")->AsString() + "@" + IntToStr(d->RecNo())); }, &posted,
        &data));
    TDataSource source(&owner);
    RecordingLink link;
    source.SetDataSet(&data);
    link.SetDataSource(&source);
    data.Open();
    link.Take();
    TRun out;
    // Each posted record's bookmark, taken at once, finds that record again.
    std::vector<TBookmark> marks;
    for (int k = 1; k <= 3; ++k) {
      data.Append();
      i->SetAsInteger(k * 10);
      n->SetAsString("Name" + IntToStr(k));
      data.Post();
      marks.push_back(data.GetBookmark());
    }
    out.events = link.Take();
    for (const TBookmark& mark : marks) {
      data.First();
      if (!data.BookmarkValid(mark)) {
        out.values += "(no bookmark) ";
        continue;
      }
      data.GotoBookmark(mark);
      out.values += n->AsString() + " ";
    }
    TBookmark second;
    data.First();
    data.Next();
    second = data.GetBookmark();
    data.Last();
    out.values += n->AsString() + " " + IntToStr(data.RecNo()) + " " + data.RecordNumberField()->AsString();
    data.GotoBookmark(second);
    out.values += " " + n->AsString();
    data.Edit();
    n->SetAsString("Zwei");
    data.Post();
    out.events += " | " + link.Take();
    out.values += " " + n->AsString() + " " + IntToStr(data.RecNo());
    for (const String& p : posted) out.values += " " + p;
    EXPECT_EQ(calcs > 0, calcHandler);
    data.Close();
    return out;
  };
  const TRun light = run(false), reread = run(true);
  EXPECT_EQ(light.events, reread.events);
  EXPECT_EQ(light.values, reread.values);
  EXPECT_EQ(light.values, "Name1 Name2 Name3 Name3 3 3 Name2 Zwei 2 Name1@1 Name2@2 Name3@3 Zwei@2");

  // Without a control: the record stands as well, and the same record located again is found.
  ds->Open();
  for (int k = 1; k <= 3; ++k) Add(k, "n" + IntToStr(k));
  EXPECT_EQ(ds->RecNo(), 3);
  EXPECT_EQ(name->AsString(), "n3");
  EXPECT_EQ(Column("Id"), "1,2,3");
  ds->SetSortedField("Id");
  EXPECT_TRUE(ds->Locate("Id", 2, {}));
  EXPECT_TRUE(ds->Locate("Id", 2, {}));
  EXPECT_EQ(name->AsString(), "n2");
  EXPECT_EQ(ds->RecNo(), 2);
}

// A field's write goes to its slot straight: OnValidate sees the new value and may refuse it,
// OnChange follows, a date and time keeps its value, and each field finds its own slot.
TEST_F(MemDataTest, AFieldsWriteIsValidatedStoredAndHeardLikeThePlatformsWrite) {
  auto* when = AddField<TDateTimeField>(ds, &owner, "When");
  ds->Open();
  std::vector<String> seen;
  name->SetOnValidate(TFieldNotifyEvent::Function(
      [&seen](TField* sender) {
        seen.push_back(sender->IsNull() ? String("-") : sender->AsString());
        if (sender->AsString() == "nein") throw EDatabaseError("abgelehnt");
      },
      &seen));
  int changes = 0;
  name->SetOnChange(TFieldNotifyEvent::Function([&changes](TField*) { ++changes; }, &changes));
  const TDateTime lastTick = EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 59, 999);
  for (int round = 0; round < 2; ++round) {  // the second round finds the slots remembered
    ds->Append();
    id->SetAsInteger(7 + round);
    name->SetAsString("ja");
    EXPECT_THROW(name->SetAsString("nein"), EDatabaseError);
    amount->SetAsFloat(2.5);
    when->SetAsDateTime(lastTick);
    ds->Post();
    EXPECT_EQ(name->AsString(), "ja");
    EXPECT_EQ(id->AsInteger(), 7 + round);
    EXPECT_EQ(amount->AsFloat(), 2.5);
    EXPECT_EQ(when->AsDateTime(), lastTick);
  }
  EXPECT_EQ(seen, (std::vector<String>{"ja", "nein", "ja", "nein"}));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(Column("Name"), "ja,ja");
  EXPECT_EQ(Column("Id"), "7,8");
}

// The required check follows a field's Required set while the dataset is open.
TEST_F(MemDataTest, AFieldMadeRequiredWhileOpenIsChecked) {
  ds->Open();
  Add(1, "");
  name->SetRequired(true);
  ds->Append();
  id->SetAsInteger(2);
  try {
    ds->Post();
    ADD_FAILURE() << "a record without its required value was posted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Feld 'Name' muß einen Wert haben");
  }
  EXPECT_EQ(ds->State(), dsInsert);
  name->SetRequired(false);
  ds->Post();
  EXPECT_EQ(Column("Id"), "1,2");
}

}  // namespace
