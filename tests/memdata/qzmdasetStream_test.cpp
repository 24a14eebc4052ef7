// The record stream reader of the in-memory dataset (fed by a small writer here, since the
// program has none), the "Data" property of the form resource, and the tab-separated text
// export and import.
#include "tests/memdata/MemDataFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

// Writes record streams byte by byte, little-endian, as a design tool would.
class StreamWriter {
 public:
  TBytes bytes;

  StreamWriter& Raw(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  template <class T>
  StreamWriter& Put(T value) {
    const Byte* p = reinterpret_cast<const Byte*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
    return *this;
  }
  StreamWriter& Version(double v) { return Raw("Ver").Put(v); }
  StreamWriter& Count(Integer n) { return Put(n); }
  StreamWriter& Entry(Integer size, Smallint code, std::string_view name) {
    Put(size).Put(code).Put(static_cast<Smallint>(name.size()));
    return Raw(name);
  }
  // A fixed-size value with its has-value byte.
  template <class T>
  StreamWriter& Fixed(const T& value, bool has = true) {
    Put(static_cast<Byte>(has ? 1 : 0));
    return Put(value);
  }
  StreamWriter& NullFixed(int size) {
    Put(Byte(0));
    bytes.insert(bytes.end(), static_cast<size_t>(size), Byte(0));
    return *this;
  }
  // A string from version 1.85 on: has-value byte, count, characters.
  StreamWriter& Text(std::string_view chars) { return Put(Byte(1)).Put(static_cast<Integer>(chars.size())).Raw(chars); }
  StreamWriter& WideText(std::u16string_view chars) {
    Put(Byte(1)).Put(static_cast<Integer>(chars.size()));
    for (char16_t c : chars) Put(c);
    return *this;
  }
  StreamWriter& NullText() { return Put(Byte(0)); }
  StreamWriter& Blob(std::string_view data) { return Put(static_cast<Integer>(data.size())).Raw(data); }
  size_t Size() const { return bytes.size(); }
};

template <class F>
F* Add(TDataSet* ds, TComponent* owner, const char* name, int size = 0) {
  return AddField<F>(ds, owner, name, size);
}

// A dataset with a field of every type the stream knows.
class MemDataStreamTest : public ::testing::Test {
 protected:
  MemDataStreamTest() {
    SetFormatSettings(TFormatSettings::German());
    ds = new TqzMemData(&owner);
    ds->SetName("mdStream");
    i = Add<TIntegerField>(ds, &owner, "I");
    s = Add<TSmallintField>(ds, &owner, "S");
    w = Add<TWordField>(ds, &owner, "W");
    b = Add<TBooleanField>(ds, &owner, "B");
    f = Add<TFloatField>(ds, &owner, "F");
    c = Add<TCurrencyField>(ds, &owner, "C");
    d = Add<TBCDField>(ds, &owner, "D", 4);
    da = Add<TDateField>(ds, &owner, "Da");
    ti = Add<TTimeField>(ds, &owner, "Ti");
    dt = Add<TDateTimeField>(ds, &owner, "DT");
    a = Add<TAutoIncField>(ds, &owner, "A");
    l = Add<TLargeintField>(ds, &owner, "L");
    ts = Add<TSQLTimeStampField>(ds, &owner, "TS");
    fb = Add<TFMTBCDField>(ds, &owner, "FB", 3);
    str = Add<TStringField>(ds, &owner, "Str", 10);
    ws = Add<TWideStringField>(ds, &owner, "WS", 5);
    m = Add<TMemoField>(ds, &owner, "M");
    bl = Add<TBlobField>(ds, &owner, "Bl");
  }

  static TBcd Bcd(const char* text) { return StrToBcd(text); }
  static TDateTime When() { return EncodeDate(2024, 3, 15) + EncodeTime(13, 45, 30, 0); }

  // The fixture: version 2.0, every type, a record of values and a record of nulls.
  // Boundaries[k] is the length of the stream that ends after k records.
  StreamWriter Fixture(std::vector<size_t>* Boundaries = nullptr) {
    StreamWriter out;
    out.Version(2.0).Count(18);
    out.Entry(4, 3, "I").Entry(2, 2, "S").Entry(2, 4, "W").Entry(2, 5, "B").Entry(8, 6, "F").Entry(8, 7, "C");
    out.Entry(34, 8, "D").Entry(4, 9, "Da").Entry(4, 10, "Ti").Entry(8, 11, "DT").Entry(4, 12, "A");
    out.Entry(8, 21, "L").Entry(16, 22, "TS").Entry(34, 23, "FB").Entry(10, 1, "Str").Entry(5, 20, "WS");
    out.Entry(0, 14, "M").Entry(0, 13, "Bl");
    if (Boundaries) Boundaries->push_back(out.Size());
    TTimeStamp stamp = DateTimeToTimeStamp(When());
    out.Fixed(Integer(42)).Fixed(Smallint(-7)).Fixed(Word(65535)).Fixed(Word(1)).Fixed(2.5).Fixed(12.25);
    out.Fixed(Bcd("1,5")).Fixed(stamp.Date).Fixed(stamp.Time).Fixed(TimeStampToMSecs(stamp)).Fixed(Integer(7));
    out.Fixed(Int64(1) << 40).Fixed(TSQLTimeStamp{2024, 3, 15, 13, 45, 30, 250}).Fixed(Bcd("123,456"));
    out.Text("Gr\xFC\xDF" "e").WideText(u"\u03A9mega").Blob("caf\xE9").Blob(std::string("\x00\x01\xFF", 3));
    if (Boundaries) Boundaries->push_back(out.Size());
    out.NullFixed(4).NullFixed(2).NullFixed(2).NullFixed(2).NullFixed(8).NullFixed(8).NullFixed(34).NullFixed(4);
    out.NullFixed(4).NullFixed(8).NullFixed(4).NullFixed(8).NullFixed(16).NullFixed(34);
    out.NullText().NullText().Blob("").Blob("");
    if (Boundaries) Boundaries->push_back(out.Size());
    return out;
  }

  void Load(const TBytes& bytes) {
    TBytesStream stream(bytes);
    ds->ReadRecordStream(&stream);
  }

  // Every value of every record as text, to tell whether anything changed.
  String Snapshot() {
    String out = IntToStr(ds->RecordCount()) + ":";
    if (!ds->Active()) return out + "closed";
    ds->First();
    while (!ds->Eof()) {
      for (int k = 0; k < ds->FieldCount(); ++k) out += ds->Fields()->Fields(k)->AsString() + "|";
      out += "\n";
      ds->Next();
    }
    return out;
  }

  TComponent owner{nullptr};
  TqzMemData* ds;
  TIntegerField* i;
  TSmallintField* s;
  TWordField* w;
  TBooleanField* b;
  TFloatField* f;
  TCurrencyField* c;
  TBCDField* d;
  TDateField* da;
  TTimeField* ti;
  TDateTimeField* dt;
  TAutoIncField* a;
  TLargeintField* l;
  TSQLTimeStampField* ts;
  TFMTBCDField* fb;
  TStringField* str;
  TWideStringField* ws;
  TMemoField* m;
  TBlobField* bl;
};

TEST_F(MemDataStreamTest, EveryValueTypeLoadsFromTheStream) {
  Load(Fixture().bytes);
  ASSERT_TRUE(ds->Active());
  ASSERT_EQ(2, ds->RecordCount());
  ds->First();
  EXPECT_EQ(1, ds->RecordNumberField()->AsInteger());
  EXPECT_EQ(42, i->AsInteger());
  EXPECT_EQ(-7, s->AsInteger());
  EXPECT_EQ(65535, w->AsInteger());
  EXPECT_TRUE(b->AsBoolean());
  EXPECT_EQ(2.5, f->AsFloat());
  EXPECT_EQ(12.25, c->AsFloat());
  EXPECT_EQ(0, BcdCompare(Bcd("1,5"), d->AsBCD()));
  EXPECT_EQ(EncodeDate(2024, 3, 15), da->AsDateTime());
  EXPECT_NEAR(EncodeTime(13, 45, 30, 0), ti->AsDateTime(), 1e-9);
  EXPECT_NEAR(When(), dt->AsDateTime(), 1e-9);
  EXPECT_EQ(7, a->AsInteger());
  EXPECT_EQ(Int64(1) << 40, l->AsLargeInt());
  EXPECT_EQ((TSQLTimeStamp{2024, 3, 15, 13, 45, 30, 250}), ts->AsSQLTimeStamp());
  EXPECT_EQ(0, BcdCompare(Bcd("123,456"), fb->AsBCD()));
  EXPECT_EQ("Grüße", str->AsString()) << "single-byte stream text becomes UTF-8";
  EXPECT_EQ("Ωmega", ws->AsString());
  EXPECT_EQ("café", m->AsString());
  EXPECT_EQ((TBytes{0x00, 0x01, 0xFF}), bl->AsBytes()) << "binary blobs stay bytes";

  ds->Next();
  EXPECT_EQ(2, ds->RecordNumberField()->AsInteger());
  for (TField* field : std::vector<TField*>{i, s, w, b, f, c, d, da, ti, dt, l, ts, fb, str, ws, m, bl})
    EXPECT_TRUE(field->IsNull()) << field->FieldName();
  EXPECT_EQ(8, a->AsInteger()) << "a null auto-increment value gets the next number";

  // Lookup hands the stored values out as Variants of their kinds.
  EXPECT_EQ(varInteger, VarType(ds->Lookup("I", 42, "S")));
  EXPECT_EQ(varDate, VarType(ds->Lookup("I", 42, "DT")));
  EXPECT_EQ(varInt64, VarType(ds->Lookup("I", 42, "L")));
  EXPECT_EQ(VarSQLTimeStamp(), VarType(ds->Lookup("I", 42, "TS")));
  EXPECT_EQ(varBytes, VarType(ds->Lookup("I", 42, "Bl")));
  EXPECT_TRUE(ds->Locate("TS", VarSQLTimeStampCreate(TSQLTimeStamp{2024, 3, 15, 13, 45, 30, 250}), {}));
  EXPECT_FALSE(ds->Locate("TS", VarSQLTimeStampCreate(TSQLTimeStamp{2024, 3, 15, 13, 45, 31, 0}), {}));
}

TEST_F(MemDataStreamTest, FormatsOfTheVersions) {
  auto* wide = Add<TStringField>(ds, &owner, "Long", 30);
  const String chars25 = "abcdefghijklmnopqrstuvwxy";
  struct Case {
    const char* what;
    std::function<void(StreamWriter&)> write;
    const char* expectI;
    const char* expectLong;
  } cases[] = {
      {"no signature: version 0, fixed values without has-value bytes, old strings",
       [&](StreamWriter& o) {
         o.Count(2).Entry(4, 3, "I").Entry(31, 1, "Long");
         o.Put(Integer(5)).Put(Integer(4)).Raw(String("abc\0", 4));
         o.Put(Integer(0)).Put(Integer(1)).Raw(String("\0", 1));
       },
       "5,0", "abc,-"},
      {"0.5 reads as 1: has-value bytes, old strings",
       [&](StreamWriter& o) {
         o.Version(0.5).Count(2).Entry(4, 3, "I").Entry(31, 1, "Long");
         o.Fixed(Integer(5)).Put(Integer(3)).Raw(String("xy\0", 3));
         o.NullFixed(4).Put(Integer(0));
       },
       "5,-", "xy,-"},
      {"1.85: has-value byte strings, ftString declares its value size (21 = 20 characters)",
       [&](StreamWriter& o) {
         o.Version(1.85).Count(2).Entry(4, 3, "I").Entry(21, 1, "Long");
         o.Fixed(Integer(1)).Text(chars25);
       },
       "1", "abcdefghijklmnopqrst"},
      {"1.905: ftString declares its field size (21 characters)",
       [&](StreamWriter& o) {
         o.Version(1.905).Count(2).Entry(4, 3, "I").Entry(21, 1, "Long");
         o.Fixed(Integer(1)).Text(chars25);
       },
       "1", "abcdefghijklmnopqrstu"},
      {"a NUL ends the text",
       [&](StreamWriter& o) {
         o.Version(2).Count(1).Entry(20, 1, "Long");
         o.Text(String("ab\0cd", 5));
       },
       "-", "ab"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    StreamWriter o;
    k.write(o);
    Load(o.bytes);
    String is, longs;
    ds->First();
    while (!ds->Eof()) {
      is += (is.empty() ? "" : ",") + (i->IsNull() ? String("-") : i->AsString());
      longs += (longs.empty() ? "" : ",") + (wide->IsNull() ? String("-") : wide->AsString());
      ds->Next();
    }
    EXPECT_EQ(k.expectI, is);
    EXPECT_EQ(k.expectLong, longs);
  }
}

TEST_F(MemDataStreamTest, SingleByteTextLongerInUtf8IsCutAtACharacterBoundary) {
  StreamWriter o;
  o.Version(2).Count(1).Entry(10, 1, "Str");
  o.Text("\xC4\xD6\xDC\xC4\xD6\xDC");  // six letters, twelve bytes in UTF-8
  o.Text("\x80 sign");
  Load(o.bytes);
  ds->First();
  EXPECT_EQ("ÄÖÜÄÖ", str->AsString()) << "ten bytes of storage";
  ds->Next();
  EXPECT_EQ("€ sign", str->AsString());
}

TEST_F(MemDataStreamTest, EntriesWithoutAMatchingFieldAreSkippedAndMissingFieldsStayNull) {
  StreamWriter o;
  o.Version(2).Count(4).Entry(4, 3, "Gone").Entry(8, 6, "I").Entry(6, 1, "Str").Entry(0, 13, "Old");
  // "I" is declared as a float here: its bytes do not feed the integer field.
  o.Fixed(Integer(99)).Fixed(1.5).Text("keep").Blob("zz");
  Load(o.bytes);
  ASSERT_EQ(1, ds->RecordCount());
  EXPECT_EQ("keep", str->AsString());
  EXPECT_TRUE(i->IsNull());
  EXPECT_TRUE(s->IsNull());
  EXPECT_TRUE(bl->IsNull());
}

TEST_F(MemDataStreamTest, LoadingNumbersRecordsInStreamOrderAndThenSorts) {
  ds->SetSortedField("I");
  StreamWriter o;
  o.Version(2).Count(1).Entry(4, 3, "I");
  for (Integer v : {30, 10, 20}) o.Fixed(v);
  Load(o.bytes);
  String ids, numbers;
  ds->First();
  while (!ds->Eof()) {
    ids += i->AsString() + " ";
    numbers += ds->RecordNumberField()->AsString() + " ";
    ds->Next();
  }
  EXPECT_EQ("10 20 30 ", ids);
  EXPECT_EQ("2 3 1 ", numbers);
  EXPECT_EQ(3, ds->LastRecordId());
}

TEST_F(MemDataStreamTest, EveryTruncationIsRefusedAndLeavesTheDatasetAsItWas) {
  ds->Open();
  ds->AppendRecord({Null(), 1});
  ds->AppendRecord({Null(), 2});
  const String before = Snapshot();
  std::vector<size_t> boundaries;
  TBytes full = Fixture(&boundaries).bytes;
  for (size_t length = 1; length < full.size(); ++length) {
    SCOPED_TRACE(length);
    TBytes cut(full.begin(), full.begin() + static_cast<long>(length));
    auto boundary = std::find(boundaries.begin(), boundaries.end(), length);
    if (boundary != boundaries.end()) {
      Load(cut);
      EXPECT_EQ(boundary - boundaries.begin(), ds->RecordCount()) << "a stream ending after a record loads";
      ds->Close();
      ds->Open();
      ds->AppendRecord({Null(), 1});
      ds->AppendRecord({Null(), 2});
      continue;
    }
    try {
      Load(cut);
      ADD_FAILURE() << "a truncated stream was accepted";
    } catch (const EReadError& e) {
      EXPECT_NE(nullptr, std::strstr(e.what(), "record stream is truncated")) << e.what();
    }
    ASSERT_EQ(before, Snapshot());
  }
}

TEST_F(MemDataStreamTest, MalformedCountsAndLengthsAreRefused) {
  struct Case {
    const char* what;
    std::function<void(StreamWriter&)> write;
    const char* message;
  } cases[] = {
      {"name longer than 255", [](StreamWriter& o) { o.Version(2).Count(1).Put(Integer(4)).Put(Smallint(3)).Put(Smallint(300)).Raw(String(300, 'n')); },
       "The data is incorrect"},
      {"negative name length", [](StreamWriter& o) { o.Version(2).Count(1).Put(Integer(4)).Put(Smallint(3)).Put(Smallint(-2)); },
       "The data is incorrect"},
      {"negative field count", [](StreamWriter& o) { o.Version(2).Count(-1); }, "negative field count"},
      {"field count beyond the stream", [](StreamWriter& o) { o.Version(2).Count(1000000).Entry(4, 3, "I"); },
       "truncated"},
      {"negative fixed size", [](StreamWriter& o) { o.Version(2).Count(1).Entry(-4, 3, "I").Fixed(Integer(1)); },
       "negative size"},
      {"negative string count", [](StreamWriter& o) { o.Version(2).Count(1).Entry(10, 1, "Str").Put(Byte(1)).Put(Integer(-5)); },
       "negative length"},
      {"string count beyond the stream", [](StreamWriter& o) { o.Version(2).Count(1).Entry(10, 1, "Str").Put(Byte(1)).Put(Integer(0x7FFFFFFF)).Raw("abc"); },
       "truncated"},
      {"blob count beyond the stream", [](StreamWriter& o) { o.Version(2).Count(1).Entry(0, 14, "M").Put(Integer(1000)).Raw("abc"); },
       "truncated"},
      {"version not a number", [](StreamWriter& o) { o.Version(std::nan("")).Count(0); }, "version"},
      {"two bytes", [](StreamWriter& o) { o.Raw("Ve"); }, "truncated"},
      {"decimal digit beyond 9",
       [](StreamWriter& o) {
         TBcd bad;
         bad.Precision = 2;
         bad.Fraction[0] = 0xAB;
         o.Version(2).Count(1).Entry(34, 8, "D").Fixed(bad);
       },
       "value of field 'D'"},
      {"time stamp of month 13",
       [](StreamWriter& o) { o.Version(2).Count(1).Entry(16, 22, "TS").Fixed(TSQLTimeStamp{2024, 13, 1, 0, 0, 0, 0}); },
       "value of field 'TS'"},
  };
  ds->Open();
  ds->AppendRecord({Null(), 1});
  const String before = Snapshot();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    StreamWriter o;
    k.write(o);
    try {
      Load(o.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
      EXPECT_NE(nullptr, std::strstr(e.what(), k.message)) << e.what();
    }
    EXPECT_EQ(before, Snapshot());
  }
}

// Records of fields that take no bytes would never reach the end of the stream.
TEST_F(MemDataStreamTest, ARecordThatTakesNoBytesIsRefused) {
  StreamWriter empty;
  empty.Count(1).Entry(0, 3, "I").Put(Byte(7));
  ASSERT_EQ(empty.Size(), 14u);
  StreamWriter two;
  two.Count(2).Entry(0, 3, "I").Entry(0, 2, "S").Raw("abc");
  ds->Open();
  ds->AppendRecord({Null(), 1});
  const String before = Snapshot();
  for (const TBytes& bytes : {empty.bytes, two.bytes}) {
    try {
      Load(bytes);
      ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
      EXPECT_NE(nullptr, std::strstr(e.what(), "record that takes no bytes")) << e.what();
    }
    EXPECT_EQ(before, Snapshot());
  }

  // The same bytes as the "Data" of a dataset in a form: the form is refused, not read for ever.
  ds->Persistent()->Data()->WriteBuffer(empty.bytes.data(), static_cast<Int64>(empty.Size()));
  TMemoryStream form;
  {
    TWriter writer(&form);
    ds->WriteState(&writer);
  }
  TComponent other{nullptr};
  auto* copy = new TqzMemData(&other);
  Add<TIntegerField>(copy, &other, "I");
  form.SetPosition(0);
  copy->BeginLoading();
  TReader reader(&form);
  copy->ReadState(&reader);
  copy->Persistent()->SetOption(poActive);
  copy->SetActive(true);
  EXPECT_THROW(copy->EndLoading(), EReadError);
  EXPECT_EQ(0, copy->RecordCount());
}

TEST_F(MemDataStreamTest, MutatedStreamsEitherLoadOrAreRefusedWhole) {
  const TBytes fixture = Fixture().bytes;
  std::mt19937 rng(2024);
  ds->Open();
  for (int round = 0; round < 3000; ++round) {
    TBytes bytes = fixture;
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < changes; ++k) bytes[rng() % bytes.size()] = static_cast<Byte>(rng());
    if (rng() % 4 == 0) bytes.resize(rng() % bytes.size());
    ds->AppendRecord({Null(), 1});
    const String before = Snapshot();
    try {
      Load(bytes);
    } catch (const EReadError&) {
      ASSERT_EQ(before, Snapshot()) << "round " << round;
    }
    // Whatever loaded can be shown and sorted.
    Snapshot();
    ds->SetSortedField(ds->Fields()->Fields(1 + static_cast<int>(rng() % 17))->FieldName());
  }
}

TEST_F(MemDataStreamTest, AStreamFillsAReadOnlyDatasetWithoutPostEvents) {
  int posts = 0;
  ds->SetReadOnly(true);
  ds->SetBeforePost(TDataSetNotifyEvent::Function([&](TDataSet*) { ++posts; }, &posts));
  ds->SetAfterPost(TDataSetNotifyEvent::Function([&](TDataSet*) { ++posts; }, &posts));
  Load(Fixture().bytes);
  EXPECT_EQ(2, ds->RecordCount());
  EXPECT_EQ(0, posts);
  EXPECT_FALSE(ds->CanModify());
}

TEST_F(MemDataStreamTest, TheDataPropertyTravelsWithTheFormAndLoadsOnOpenOrOnceAfterLoading) {
  TBytes fixture = Fixture().bytes;
  ds->Persistent()->Data()->WriteBuffer(fixture.data(), static_cast<Int64>(fixture.size()));
  TMemoryStream form;
  {
    TWriter writer(&form);
    ds->WriteState(&writer);
  }
  for (TqzMemPersistentOption option : {poActive, poLoad}) {
    SCOPED_TRACE(option);
    TComponent other{nullptr};
    auto* copy = new TqzMemData(&other);
    Add<TIntegerField>(copy, &other, "I");
    Add<TStringField>(copy, &other, "Str", 10);
    form.SetPosition(0);
    copy->BeginLoading();
    TReader reader(&form);
    copy->ReadState(&reader);
    copy->Persistent()->SetOption(option);
    copy->SetActive(true);
    EXPECT_FALSE(copy->Active()) << "opens once loading ends";
    copy->EndLoading();
    EXPECT_EQ(static_cast<Int64>(fixture.size()), copy->Persistent()->Data()->Size());
    ASSERT_TRUE(copy->Active());
    EXPECT_EQ(2, copy->RecordCount());
    EXPECT_EQ("Grüße", copy->Lookup("I", 42, "Str").AsString());
    copy->Close();
    copy->Open();
    EXPECT_EQ(option == poActive ? 2 : 0, copy->RecordCount()) << "poActive loads on every open, poLoad once";
  }
  TqzMemPersistent assigned(nullptr);
  assigned.Assign(ds->Persistent());
  EXPECT_EQ(static_cast<Int64>(fixture.size()), assigned.Data()->Size());
}

// ---------------------------------------------------------------------------
// Text export and import
// ---------------------------------------------------------------------------

class MemDataTextTest : public MemDataTest {
 protected:
  MemDataTextTest() {
    folder = std::filesystem::temp_directory_path() / ("qzmdaset_" + std::to_string(getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  ~MemDataTextTest() override { std::filesystem::remove_all(folder); }
  String File(const char* name) const { return (folder / name).string(); }
  static String Read(const String& path) {
    std::ifstream in(path, std::ios::binary);
    return String(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const String& path, const String& text) { std::ofstream(path, std::ios::binary) << text; }

  std::filesystem::path folder;
};

TEST_F(MemDataTextTest, ExportAndImportRoundTrip) {
  ds->Open();
  Add(1, "Grüße", 2.5, "not exported");
  Add(NoId, "no id", 0);
  Add(3, "", -1.25);
  ds->SetRecNo(2);
  ds->ExportTextRecords(File("out.txt"));
  EXPECT_EQ(2, ds->RecNo()) << "the cursor goes back to where it was";
  EXPECT_EQ("Id\tName\tAmount\r\n1\tGrüße\t2,5\r\n\tno id\t0\r\n3\t\t-1,25\r\n", Read(File("out.txt")));

  TComponent other{nullptr};
  auto* copy = new TqzMemData(&other);
  AddField<TIntegerField>(copy, &other, "Id");
  AddField<TFloatField>(copy, &other, "Amount");
  AddField<TStringField>(copy, &other, "Name", 20);
  copy->Open();
  copy->AppendRecord({Null(), 99});
  copy->ImportTextRecords(File("out.txt"));
  EXPECT_FALSE(copy->LoadingRecords());
  ASSERT_EQ(3, copy->RecordCount());
  copy->First();
  EXPECT_EQ("1 Grüße 2,5", copy->FieldByName("Id")->AsString() + " " + copy->FieldByName("Name")->AsString() + " " +
                               copy->FieldByName("Amount")->AsString());
  copy->Next();
  EXPECT_TRUE(copy->FieldByName("Id")->IsNull());
  copy->Next();
  EXPECT_TRUE(copy->FieldByName("Name")->IsNull());
  EXPECT_EQ(-1.25, copy->FieldByName("Amount")->AsFloat());
  EXPECT_EQ(3, copy->RecordNumberField()->AsInteger());
}

TEST_F(MemDataTextTest, ExportOfOnlyHiddenAndBlobFieldsWritesEmptyLines) {
  id->SetDataSet(nullptr);
  name->SetDataSet(nullptr);
  amount->SetDataSet(nullptr);
  ds->Open();
  ds->Append();
  note->SetAsString("x");
  ds->Post();
  ds->Append();
  ds->Post();
  ds->ExportTextRecords(File("blobs.txt"));
  EXPECT_EQ("\r\n\r\n\r\n", Read(File("blobs.txt")));
}

TEST_F(MemDataTextTest, ImportEdgeCases) {
  ds->Open();
  Add(1, "kept");
  Write(File("empty.txt"), "");
  ds->ImportTextRecords(File("empty.txt"));
  EXPECT_EQ(1, ds->RecordCount()) << "a file without lines changes nothing";

  Write(File("header.txt"), "Id\tName\r\n");
  ds->ImportTextRecords(File("header.txt"));
  EXPECT_EQ(0, ds->RecordCount()) << "only a header empties the dataset";

  Write(File("extra.txt"), "Name\tUnknown\tRecId\tNote\r\nabc\tx\t77\tmemo\td\te\r\n");
  ds->ImportTextRecords(File("extra.txt"));
  ASSERT_EQ(1, ds->RecordCount());
  EXPECT_EQ("abc", name->AsString());
  EXPECT_EQ(1, ds->RecordNumberField()->AsInteger()) << "calculated fields are not imported";
  EXPECT_TRUE(note->IsNull()) << "blob fields are not imported";

  ds->SetSortedField("Id");
  Write(File("bad.txt"), "Id\tName\r\n5\ta\r\n2\tb\r\nnot a number\tc\r\n3\td\r\n");
  EXPECT_THROW(ds->ImportTextRecords(File("bad.txt")), EConvertError);
  EXPECT_EQ(dsBrowse, ds->State()) << "the record that failed is cancelled";
  EXPECT_FALSE(ds->LoadingRecords());
  EXPECT_FALSE(ds->ControlsDisabled());
  EXPECT_EQ("2,5", Column("Id")) << "the lines before it stay, in sorted order";
  EXPECT_EQ("b,a", Column("Name"));
  EXPECT_EQ(1, ds->RecNo());
  Add(4, "e");
  EXPECT_EQ("2,4,5", Column("Id"));
}

}  // namespace
