// Value types, value definitions and the record storage.
#include "data/kvDataStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct Registry : ::testing::Environment {
  void SetUp() override { kvDataStorageInitialization(); }
  void TearDown() override { kvDataStorageFinalization(); }
};
const auto* const gRegistry = ::testing::AddGlobalTestEnvironment(new Registry);

TBytes Bytes(TMemoryStream& s) {
  const auto* p = static_cast<const Byte*>(s.Memory());
  return TBytes(p, p + s.Size());
}

// Counts the instances alive, to see who frees the objects of an object column.
class TTracked : public TObject {
 public:
  static int Alive;
  TTracked() { ++Alive; }
  ~TTracked() override { --Alive; }
};
int TTracked::Alive = 0;

}  // namespace

TEST(ValueTypes, SizeCompareTextAndStreamFormOfEveryType) {
  struct Case {
    TkvValueTypeClass type;
    const char* name;
    int size;
    TVarType varType;
    Variant low, high;
    String lowText;
    TBytes lowStream;  // the value's stream form inside the record form
  };
  TBcd bcdLow = DoubleToBcd(1.5);
  TBcd bcdHigh = DoubleToBcd(12);
  const String bcdText = BcdToStr(bcdLow);
  TBytes bcdStream = {6, static_cast<Byte>(bcdText.size())};
  bcdStream.insert(bcdStream.end(), bcdText.begin(), bcdText.end());
  TMemoryStream dateForm;
  StreamWriteVariant(&dateForm, VarFromDateTime(EncodeDate(1999, 12, 31)));
  const Case cases[] = {
      {TkvStringValueType::StaticClass(), "String", 8, varString, Variant("Abc"), Variant("abc"), "Abc",
       {3, 0, 0, 0, 'A', 'b', 'c'}},
      {TkvWideStringValueType::StaticClass(), "WideString", 8, varOleStr, Variant(u"A"), Variant(u"\u00e4"), "A",
       {1, 0, 0, 0, 'A', 0}},
      {TkvSmallintValueType::StaticClass(), "Smallint", 2, varSmallint, Variant(-300), Variant(7), "-300", {0xD4, 0xFE}},
      {TkvIntegerValueType::StaticClass(), "Integer", 4, varInteger, Variant(-2000000000), Variant(2000000000),
       "-2000000000", {0x00, 0x6C, 0xCA, 0x88}},
      {TkvWordValueType::StaticClass(), "Word", 2, varWord, Variant(1), Variant(65535), "1", {1, 0}},
      {TkvBooleanValueType::StaticClass(), "Boolean", 1, varBoolean, Variant(false), Variant(true), "False", {0}},
      {TkvFloatValueType::StaticClass(), "Float", 8, varDouble, Variant(-1.0), Variant(0.5), "-1",
       {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xBF}},
      {TkvCurrencyValueType::StaticClass(), "Currency", 8, varCurrency, Variant(Currency::FromScaled(-5)),
       Variant(Currency::FromInt(3)), CurrToStr(Currency::FromScaled(-5)), {0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {TkvDateTimeValueType::StaticClass(), "DateTime", 8, varDate, VarFromDateTime(0.0), VarFromDateTime(1.0), "",
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {TkvLargeIntValueType::StaticClass(), "LargeInt", 8, varInt64, Variant(-1LL), Variant(1LL << 40), "-1",
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {TkvFMTBcdValueType::StaticClass(), "FMTBcd", 34, VarFMTBcd(), Variant(bcdLow), Variant(bcdHigh),
       BcdToStrF(bcdLow, TFloatFormat::ffGeneral, 0, 0), bcdStream},
      {TkvSQLTimeStampValueType::StaticClass(), "SQLTimeStamp", 16, VarSQLTimeStamp(),
       VarSQLTimeStampCreate(TSQLTimeStamp{1999, 12, 31, 0, 0, 0, 0}),
       VarSQLTimeStampCreate(TSQLTimeStamp{2000, 1, 1, 0, 0, 0, 0}), "", Bytes(dateForm)},
      {TkvVariantValueType::StaticClass(), "Variant", 8, varVariant, Variant(1), Variant(2), "1", {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.type->TypeName(), c.name);
    EXPECT_EQ(GetValueTypeClassList()->ItemByName(c.name), c.type);
    EXPECT_EQ(c.type->ValueSize(), c.size);
    EXPECT_EQ(c.type->VariantTypeCode(), c.varType);

    TkvDataStorage storage;
    TkvValueDef* def = storage.ValueDefs()->AddValueDef(c.type, true, nullptr, false);
    EXPECT_EQ(def->BufferSize(), 1 + c.size);
    storage.SetRecordCount(3);
    storage.StoreValueOf(0, def, c.low);
    storage.StoreValueOf(1, def, c.high);
    EXPECT_LT(storage.CompareOnDef(0, 1, def), 0);
    EXPECT_GT(storage.CompareOnDef(1, 0, def), 0);
    EXPECT_EQ(storage.CompareOnDef(0, 0, def), 0);
    EXPECT_LT(storage.CompareOnDef(2, 0, def), 0);  // Null first
    if (!c.lowText.empty()) {
      EXPECT_EQ(storage.TextOf(0, def), c.lowText);
    }

    TMemoryStream s;
    storage.StreamOutRecord(0, &s);
    TBytes expected = {0, 0};
    expected.insert(expected.end(), c.lowStream.begin(), c.lowStream.end());
    EXPECT_EQ(Bytes(s), expected);
    s.SetPosition(0);
    storage.StreamInRecord(2, &s);
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(storage.CompareOnDef(0, 2, def), 0);
  }
  EXPECT_EQ(TkvObjectValueType::StaticClass()->TypeName(), "Object");
  EXPECT_EQ(TkvCurrencyValueType::StaticClass()->GetVarType(), varCurrency);
  EXPECT_EQ(TkvObjectValueType::StaticClass()->ValueSize(), 8);
  EXPECT_EQ(GetValueTypeClassList()->ItemByName("string"), nullptr);
  EXPECT_EQ(GetValueTypeClassList()->Count(), 14);
}

// A value is accepted for a type when it is Null, has the type's variant type
// or can be cast to it in place; a failed cast answers False.
TEST(ValueTypes, CanConvertValueCastsInPlace) {
  struct Case {
    TkvValueTypeClass Type;
    Variant Value;
    bool Accepted;
    TVarType After;
  } cases[] = {
      {TkvIntegerValueType::StaticClass(), Variant::Null(), true, varNull},
      {TkvIntegerValueType::StaticClass(), Variant(7), true, varInteger},
      {TkvIntegerValueType::StaticClass(), Variant("12"), true, varInteger},
      {TkvIntegerValueType::StaticClass(), Variant("zwölf"), false, varString},
      {TkvStringValueType::StaticClass(), Variant(3), true, varString},
      {TkvBooleanValueType::StaticClass(), Variant("nein"), false, varString},
      {TkvVariantValueType::StaticClass(), Variant("x"), true, varString},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Type->TypeName() + " " + VarToStr(c.Value));
    EXPECT_EQ(c.Type->CanConvertValue(c.Value), c.Accepted);
    EXPECT_EQ(VarType(c.Value), c.After);
  }
  Variant twelve("12");
  ASSERT_TRUE(TkvIntegerValueType::StaticClass()->CanConvertValue(twelve));
  EXPECT_EQ(twelve.AsInt64(), 12);
}

TEST(ValueTypes, DefaultTexts) {
  TkvDataStorage storage;
  TkvValueDef* boolean = storage.ValueDefs()->AddValueDef(TkvBooleanValueType::StaticClass(), true, nullptr, false);
  TkvValueDef* date = storage.ValueDefs()->AddValueDef(TkvDateTimeValueType::StaticClass(), true, nullptr, false);
  storage.SetRecordCount(1);
  storage.StoreValueOf(0, boolean, Variant(true));
  storage.StoreValueOf(0, date, VarFromDateTime(EncodeDate(2024, 2, 29)));
  EXPECT_EQ(storage.TextOf(0, boolean), "True");
  EXPECT_EQ(storage.TextOf(0, date), DateTimeToStr(EncodeDate(2024, 2, 29)));
}

TEST(DataStorage, UnwrittenRecordsReadNull) {
  TkvDataStorage storage;
  TkvValueDef* def = storage.ValueDefs()->AddValueDef(TkvIntegerValueType::StaticClass(), true, nullptr, false);
  storage.SetRecordCount(3);
  EXPECT_TRUE(VarIsNull(storage.ValueOf(0, def)));
  EXPECT_EQ(storage.TextOf(0, def), "");
  EXPECT_EQ(storage.CompareOnDef(0, 1, def), 0);
  storage.StoreValueOf(2, def, Variant(-5));
  EXPECT_LT(storage.CompareOnDef(0, 2, def), 0);
  EXPECT_FALSE(storage.HasBuffer(0));
  TMemoryStream s;
  storage.StreamOutRecord(0, &s);
  EXPECT_EQ(Bytes(s), TBytes{1});  // a record without buffer takes one byte
  storage.SetRecordCount(-4);
  EXPECT_EQ(storage.RecordCount(), 0);
}

TEST(DataStorage, FailedConversionLeavesTheColumnUnchanged) {
  TkvDataStorage storage;
  TkvValueDef* def = storage.ValueDefs()->AddValueDef(TkvIntegerValueType::StaticClass(), true, nullptr, false);
  TkvValueDef* text = storage.ValueDefs()->AddValueDef(TkvStringValueType::StaticClass(), true, nullptr, false);
  storage.SetRecordCount(2);
  storage.StoreValueOf(0, def, Variant(5));
  EXPECT_THROW(storage.StoreValueOf(0, def, Variant("fünf")), EVariantError);
  EXPECT_EQ(storage.ValueOf(0, def).AsInteger(), 5);
  EXPECT_THROW(storage.StoreValueOf(1, def, Variant("x")), EVariantError);
  EXPECT_TRUE(VarIsNull(storage.ValueOf(1, def)));
  EXPECT_THROW(storage.StoreValueOf(1, text, VarArrayOf({1})), EVariantError);
  EXPECT_TRUE(VarIsNull(storage.ValueOf(1, text)));
  // Null releases the string and a new value creates it again.
  storage.StoreValueOf(1, text, Variant("eins"));
  storage.StoreValueOf(1, text, Variant::Null());
  EXPECT_TRUE(VarIsNull(storage.ValueOf(1, text)));
  storage.StoreValueOf(1, text, Variant("zwei"));
  EXPECT_EQ(storage.ValueOf(1, text).AsString(), "zwei");
}

TEST(DataStorage, ColumnsAddedAndRemovedWithRecordsPresent) {
  TTracked::Alive = 0;
  TkvDataStorage storage;
  TkvValueDefs* defs = storage.ValueDefs();
  TkvValueDef* a = defs->AddValueDef(TkvIntegerValueType::StaticClass(), true, nullptr, false);
  TkvValueDef* b = defs->AddValueDef(TkvStringValueType::StaticClass(), true, nullptr, true);
  storage.SetRecordCount(3);
  for (int i = 0; i < 3; ++i) {
    storage.StoreValueOf(i, a, Variant(i * 10));
    storage.StoreValueOf(i, b, Variant("r" + IntToStr(i)));
    storage.StoreTextOf(i, b, "t" + IntToStr(i));
  }
  EXPECT_EQ(a->Offset(), 1);
  EXPECT_EQ(b->Offset(), 6);
  EXPECT_EQ(defs->RecordSize(), 1 + 5 + 1 + 8 + 8);

  TkvValueDef* obj = defs->AddValueDef(TkvObjectValueType::StaticClass(), true, nullptr, false);
  TkvValueDef* c = defs->AddValueDef(TkvFloatValueType::StaticClass(), true, nullptr, false);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(storage.ValueOf(i, a).AsInteger(), i * 10);
    EXPECT_EQ(storage.ValueOf(i, b).AsString(), "r" + IntToStr(i));
    EXPECT_EQ(storage.TextOf(i, b), "t" + IntToStr(i));
    EXPECT_TRUE(VarIsNull(storage.ValueOf(i, c)));
    storage.StoreValueOf(i, obj, VarFromObject(new TTracked()));
    storage.StoreValueOf(i, c, Variant(i + 0.5));
  }
  EXPECT_EQ(TTracked::Alive, 3);
  // Storing Null or another object frees the one held; deleting a record frees its object.
  storage.StoreValueOf(0, obj, Variant::Null());
  EXPECT_EQ(TTracked::Alive, 2);
  storage.StoreValueOf(1, obj, VarFromObject(new TTracked()));
  EXPECT_EQ(TTracked::Alive, 2);
  storage.RemoveRecord(1);
  EXPECT_EQ(TTracked::Alive, 1);
  storage.InsertRecordAt(0);
  storage.StoreValueOf(0, obj, VarFromObject(new TTracked()));

  // Removing a column in the middle keeps the others and frees its objects.
  delete b;
  EXPECT_EQ(c->Offset(), 6 + 9);
  delete obj;
  EXPECT_EQ(TTracked::Alive, 0);
  EXPECT_EQ(storage.ValueOf(1, a).AsInteger(), 0);
  EXPECT_EQ(storage.ValueOf(1, c).AsDouble(), 0.5);
  EXPECT_EQ(storage.ValueOf(2, a).AsInteger(), 20);
  EXPECT_EQ(storage.ValueOf(2, c).AsDouble(), 2.5);
  // Only when no stored column remains are the buffers freed.
  delete a;
  EXPECT_TRUE(storage.HasBuffer(1));
  EXPECT_EQ(storage.ValueOf(2, c).AsDouble(), 2.5);
  delete c;
  EXPECT_FALSE(storage.HasBuffer(1));
  EXPECT_EQ(defs->RecordSize(), 1);
  EXPECT_EQ(storage.RecordCount(), 3);
}

TEST(DataStorage, InternalRecordsMirrorTheColumnsAndAreReused) {
  TkvDataStorage storage;
  TkvValueDef* def = storage.ValueDefs()->AddValueDef(TkvStringValueType::StaticClass(), true, nullptr, false);
  storage.SetRecordCount(1);
  storage.StoreValueOf(0, def, Variant("b"));
  EXPECT_EQ(storage.NewInternalRecord(), -1);
  EXPECT_EQ(storage.NewInternalRecord(), -2);
  storage.StoreValueOf(-2, def, Variant("a"));
  EXPECT_EQ(storage.ValueOf(-2, def).AsString(), "a");
  EXPECT_LT(storage.CompareOnDef(-2, 0, def), 0);
  EXPECT_GT(storage.CompareOnDef(0, -1, def), 0);
  storage.DropInternalRecord(-1);
  EXPECT_EQ(storage.NewInternalRecord(), -1);
  EXPECT_TRUE(VarIsNull(storage.ValueOf(-1, def)));
  EXPECT_EQ(storage.NewInternalRecord(), -3);
  // A column added later widens the internal records too.
  TkvValueDef* more = storage.ValueDefs()->AddValueDef(TkvIntegerValueType::StaticClass(), true, nullptr, false);
  storage.StoreValueOf(-2, more, Variant(9));
  EXPECT_EQ(storage.ValueOf(-2, def).AsString(), "a");
  EXPECT_EQ(storage.ValueOf(-2, more).AsInteger(), 9);
  // Removing every column keeps the internal records in use.
  delete def;
  delete more;
  EXPECT_EQ(storage.NewInternalRecord(), -4);
  bool cleared = false;
  storage.SetOnInternalRecordsCleared(TNotifyEvent::Function([&](TObject*) { cleared = true; }, &cleared));
  storage.ClearAll(false);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(storage.NewInternalRecord(), -1);
}

TEST(DataStorage, RecordStreamRoundTrip) {
  TkvDataStorage storage;
  TkvValueDefs* defs = storage.ValueDefs();
  TkvValueDef* wide = defs->AddValueDef(TkvWideStringValueType::StaticClass(), true, nullptr, false);
  TkvValueDef* number = defs->AddValueDef(TkvFloatValueType::StaticClass(), true, nullptr, true);
  TkvValueDef* skipped = defs->AddValueDef(TkvIntegerValueType::StaticClass(), true, nullptr, false);
  skipped->SetStreamStored(false);
  storage.SetRecordCount(4);
  const WideString text = u"\u0416\u00e4\U0001F600";  // outside any 8-bit code page
  storage.StoreValueOf(0, wide, Variant(text));
  storage.StoreValueOf(0, number, Variant(0.1));
  storage.StoreTextOf(0, number, "0,1");
  storage.StoreValueOf(0, skipped, Variant(3));
  storage.StoreTextOf(1, number, "leer");

  TMemoryStream s;
  for (int i = 0; i < 3; ++i) storage.StreamOutRecord(i, &s);
  // record 0: flag, wide (mark, count, 4 units), float (mark, 10 bytes, text), record 1, record 2
  EXPECT_EQ(s.Size(), (1 + 1 + 4 + 8 + 1 + 10 + 4 + 3) + (1 + 1 + 1 + 4 + 4) + 1);
  s.SetPosition(0);
  TkvDataStorage copy;
  TkvValueDef* wide2 = copy.ValueDefs()->AddValueDef(TkvWideStringValueType::StaticClass(), true, nullptr, false);
  TkvValueDef* number2 = copy.ValueDefs()->AddValueDef(TkvFloatValueType::StaticClass(), true, nullptr, true);
  TkvValueDef* skipped2 = copy.ValueDefs()->AddValueDef(TkvIntegerValueType::StaticClass(), true, nullptr, false);
  skipped2->SetStreamStored(false);
  copy.SetRecordCount(3);
  for (int i = 0; i < 3; ++i) copy.StreamInRecord(i, &s);
  EXPECT_EQ(copy.ValueOf(0, wide2).AsWideString(), text);
  EXPECT_EQ(copy.ValueOf(0, number2).AsDouble(), 0.1);
  EXPECT_EQ(copy.TextOf(0, number2), "0,1");
  EXPECT_TRUE(VarIsNull(copy.ValueOf(0, skipped2)));
  EXPECT_TRUE(VarIsNull(copy.ValueOf(1, number2)));
  EXPECT_EQ(copy.TextOf(1, number2), "leer");
  EXPECT_FALSE(copy.HasBuffer(2));

  // A damaged value raises and leaves its column as it was.
  const TBytes damaged = {0, 0, 0xFF, 0xFF, 0, 0, 'x'};
  TReadOnlyMemoryStream bad(damaged);
  EXPECT_THROW(copy.StreamInRecord(0, &bad), EReadError);
  EXPECT_EQ(copy.ValueOf(0, wide2).AsWideString(), text);
}

TEST(DataStorage, RecordIdsAndLayoutOptions) {
  TkvDataStorage storage;
  TkvValueDef* def = storage.ValueDefs()->AddValueDef(TkvIntegerValueType::StaticClass(), false, nullptr, false);
  storage.SetRecordCount(2);
  storage.StoreValueOf(0, def, Variant(1));
  storage.SetUseRecordIds(true);
  EXPECT_EQ(def->Offset(), 5);
  EXPECT_EQ(storage.RecordIdOf(0), 1);
  EXPECT_EQ(storage.RecordIdOf(1), 2);
  EXPECT_TRUE(VarIsNull(storage.ValueOf(0, def)));  // buffers released on a layout change
  EXPECT_EQ(storage.RecordIdOf(storage.AddRecord()), 3);
  storage.SetStoredDefsOnly(true);  // the definition does not wish to be stored
  EXPECT_EQ(def->BufferSize(), 0);
  storage.StoreValueOf(0, def, Variant(4));
  EXPECT_TRUE(VarIsNull(storage.ValueOf(0, def)));
  storage.SetRecordCount(0);
  EXPECT_EQ(storage.RecordIdOf(storage.AddRecord()), 1);
}

TEST(DataStorage, StreamedRecordIdsMoveTheCounterOnAndTheTopIdIsRefused) {
  // A record streamed with ids: the null flag, the id, the value's null flag, the value.
  auto record = [](Integer id) {
    TBytes bytes{0};
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<Byte>(static_cast<uint32_t>(id) >> (8 * i)));
    bytes.push_back(1);  // the value is null
    return bytes;
  };
  struct Case {
    Integer Id;
    bool Refused;
    Integer Next;  // the id of a record added afterwards
  } cases[] = {
      {5, false, 6},
      {1, false, 2},
      {2147483646, false, 2147483647},
      {2147483647, true, 2},  // the counter stays where it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Id);
    TkvDataStorage storage;
    storage.ValueDefs()->AddValueDef(TkvIntegerValueType::StaticClass(), true, nullptr, false);
    storage.SetUseRecordIds(true);
    storage.SetRecordCount(0);
    storage.SetRecordCount(1);
    const TBytes bytes = record(c.Id);
    TReadOnlyMemoryStream in(bytes);
    if (c.Refused) {
      EXPECT_THROW(storage.StreamInRecord(0, &in), EReadError);
    } else {
      storage.StreamInRecord(0, &in);
      EXPECT_EQ(storage.RecordIdOf(0), c.Id);
    }
    EXPECT_EQ(storage.RecordIdOf(storage.AddRecord()), c.Next);
  }
  // The last id is handed out once; a record after it gets none.
  TkvDataStorage storage;
  storage.ValueDefs()->AddValueDef(TkvIntegerValueType::StaticClass(), true, nullptr, false);
  storage.SetUseRecordIds(true);
  storage.SetRecordCount(1);
  TBytes bytes{0, 0xFE, 0xFF, 0xFF, 0x7F, 1};  // the id 2147483646
  TReadOnlyMemoryStream in(bytes);
  storage.StreamInRecord(0, &in);
  EXPECT_EQ(storage.RecordIdOf(storage.AddRecord()), 2147483647);
  EXPECT_THROW(storage.AddRecord(), EIntOverflow);
  EXPECT_EQ(storage.RecordCount(), 2) << "no record without an id";
}

TEST(DataStorage, RandomRecordStreamsNeverCorruptTheStore) {
  TkvDataStorage storage;
  TkvValueDefs* defs = storage.ValueDefs();
  defs->AddValueDef(TkvStringValueType::StaticClass(), true, nullptr, true);
  defs->AddValueDef(TkvWideStringValueType::StaticClass(), true, nullptr, false);
  defs->AddValueDef(TkvFloatValueType::StaticClass(), true, nullptr, false);
  defs->AddValueDef(TkvVariantValueType::StaticClass(), true, nullptr, false);
  storage.SetRecordCount(1);
  std::uint32_t seed = 11;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<Byte>(seed >> 24);
  };
  for (int round = 0; round < 3000; ++round) {
    TBytes bytes(next() % 40);
    for (Byte& b : bytes) b = next() % 8;
    TReadOnlyMemoryStream s(bytes);
    try {
      storage.StreamInRecord(0, &s);
    } catch (const EReadError&) {
    } catch (const EVariantError&) {
    }
    TMemoryStream out;  // whatever was read is a consistent record
    storage.StreamOutRecord(0, &out);
  }
}

namespace {

// Every stretch the storage names holds the records it says, where it says.
void ExpectRunsWhereTheRecordsAre(const TkvDataStorage& AStorage) {
  for (int r = 0; r < AStorage.RecordCount();) {
    const Byte* first = nullptr;
    std::size_t stride = 0;
    const int n = AStorage.RecordRun(r, first, stride);
    ASSERT_LE(n, AStorage.RecordCount() - r) << "record " << r;
    for (int k = 0; k < n; ++k)
      ASSERT_EQ(AStorage.RecordData(r + k), first + static_cast<std::size_t>(k) * stride) << "record " << r + k;
    // Asked from inside, the same stretch answers its rest.
    const Byte* middle = nullptr;
    if (n > 1) {
      EXPECT_EQ(AStorage.RecordRun(r + n / 2, middle, stride), n - n / 2) << "record " << r + n / 2;
      EXPECT_EQ(middle, first + static_cast<std::size_t>(n / 2) * stride);
    }
    r += std::max(n, 1);
  }
  const Byte* first = nullptr;
  std::size_t stride = 0;
  EXPECT_EQ(AStorage.RecordRun(-1, first, stride), 0);
  EXPECT_EQ(AStorage.RecordRun(AStorage.RecordCount(), first, stride), 0);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooledRecords = false;  // every buffer a heap block of its own
#else
constexpr bool kPooledRecords = true;
#endif

}  // namespace

TEST(DataStorage, RecordsWrittenInOrderLieOneAfterTheOtherAsLongAsTheyAre) {
  TkvDataStorage storage;
  TkvValueDef* def = storage.ValueDefs()->AddValueDef(TkvFloatValueType::StaticClass(), true, nullptr, false);
  storage.SetRecordCount(20000);
  for (int r = 0; r < 20000; ++r) storage.StoreFloatOf(r, def, r + 0.5);
  ExpectRunsWhereTheRecordsAre(storage);
  if (!kPooledRecords) GTEST_SKIP() << "buffers are heap blocks of their own";
  // A flag, a null flag and the double: ten bytes a record, in a few long stretches.
  int runs = 0;
  for (int r = 0; r < storage.RecordCount(); ++runs) {
    const Byte* first = nullptr;
    std::size_t stride = 0;
    const int n = storage.RecordRun(r, first, stride);
    if (r + n < storage.RecordCount()) {
      ASSERT_GT(n, 1000) << "record " << r;
    }
    EXPECT_EQ(stride, 10u);
    double value;
    std::memcpy(&value, first + def->Offset() + 1, sizeof(value));
    EXPECT_EQ(value, r + 0.5);
    r += n;
  }
  EXPECT_LE(runs, 5);
}

TEST(DataStorage, RecordRunsFollowEveryChangeOfTheRecords) {
  TkvDataStorage storage;
  TkvValueDefs* defs = storage.ValueDefs();
  TkvValueDef* number = defs->AddValueDef(TkvFloatValueType::StaticClass(), true, nullptr, false);
  TkvValueDef* extra = nullptr;
  std::uint32_t seed = 5;
  auto next = [&seed](int ABelow) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(ABelow));
  };
  auto fill = [&](int ACount) {
    for (int i = 0; i < ACount; ++i) storage.StoreFloatOf(storage.AddRecord(), number, i);
  };
  fill(3000);
  for (int round = 0; round < 400; ++round) {
    const int count = storage.RecordCount();
    const int at = count > 0 ? next(count) : 0;
    switch (next(11)) {
      case 0: fill(next(300)); break;
      case 1: storage.InsertRecordAt(at); break;
      case 2: if (count > 0) storage.RemoveRecord(at); break;
      case 3: storage.SetRecordCount(count - next(50)); break;
      case 4: storage.SetRecordCount(count + next(50)); break;
      case 5: if (count > 0) storage.StoreFloatOf(at, number, round); break;
      case 6:
        if (count > 0) {
          // A streamed record without a buffer lets go of the one it had.
          TBytes noBuffer{1};
          TReadOnlyMemoryStream s(noBuffer);
          storage.StreamInRecord(at, &s);
        }
        break;
      case 7:
        if (extra) {
          delete extra;
          extra = nullptr;
        } else {
          extra = defs->AddValueDef(TkvIntegerValueType::StaticClass(), true, nullptr, false);
        }
        break;
      case 8: storage.SetUseRecordIds(!storage.UseRecordIds()); break;
      case 9: storage.DropInternalRecord(storage.NewInternalRecord()); break;
      case 10: if (next(20) == 0) storage.ClearAll(next(2) == 0); break;
    }
    SCOPED_TRACE(::testing::Message() << "round " << round);
    ExpectRunsWhereTheRecordsAre(storage);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(DataStorage, StreamingOrder) {
  TkvDataStorage storage;
  TkvValueDef* first = storage.ValueDefs()->AddValueDef(TkvBooleanValueType::StaticClass(), true, nullptr, false);
  TkvValueDef* second = storage.ValueDefs()->AddValueDef(TkvSmallintValueType::StaticClass(), true, nullptr, false);
  storage.SetRecordCount(1);
  storage.StoreValueOf(0, first, Variant(true));
  storage.StoreValueOf(0, second, Variant(2));
  storage.BeginStreamOrder([&](const TkvValueDef* a, const TkvValueDef*) { return a == second; });
  EXPECT_EQ(storage.ValueDefs()->Items(0), second);
  TMemoryStream s;
  storage.StreamOutRecord(0, &s);
  storage.EndStreamOrder();
  EXPECT_EQ(storage.ValueDefs()->Items(0), first);
  EXPECT_EQ(Bytes(s), (TBytes{0, 0, 2, 0, 0, 1}));
}
